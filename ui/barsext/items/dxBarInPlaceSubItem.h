// Two sub-items whose content is generated instead of placed by the
// designer.
//
// TdxBarToolbarsListItem opens a menu listing the manager's toolbars, each a
// checked command that shows or hides its toolbar, then the customize
// command. The list is built anew at every opening (by the design
// controller's BuildToolbarsPopup), so it always shows the current toolbars
// and their visibility; nothing opens while the manager customizes.
//
// TdxBarInPlaceSubItem is a container of links that, in a menu, opens no
// menu of its own: its row shows an arrow, and while Expanded copies of its
// own links stand in the same menu right below the row. Changing Expanded
// rebuilds every menu window that shows a link of the item once, with
// OnBeforeCollapse before the content goes and OnAfterExpand after the
// menus show it. Right on the selected row expands it, Left collapses it,
// a click or double click toggles it, and the keyboard selection stays on
// the row. On a toolbar the item drops its links down as an ordinary
// sub-item does.
//
// Window thread only.
#pragma once

#include "ui/bars/access/dxBarAccessibility.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarContainerItemControl.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"

#include <functional>

// ---------------------------------------------------------------------------
// The toolbars list
// ---------------------------------------------------------------------------

class TdxBarToolbarsListItem : public TCustomdxBarSubItem {
    AE_CLASS(TdxBarToolbarsListItem, TCustomdxBarSubItem)
public:
    explicit TdxBarToolbarsListItem(TComponent* owner) : TCustomdxBarSubItem(owner) {}

    bool IsSameKind(TdxBarItem* item) override { return dynamic_cast<TdxBarToolbarsListItem*>(item) != nullptr; }
};

class TdxBarToolbarsListItemControl : public TdxBarSubItemControl {
    AE_CLASS(TdxBarToolbarsListItemControl, TdxBarSubItemControl)
    AE_CONSTRUCTORS(TdxBarToolbarsListItemControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarToolbarsListItemControl(TdxBarItemLink* link) : TdxBarSubItemControl(link) {}

    // Nothing while the manager customizes or while the list's menu is
    // open; otherwise the item's links become the manager's toolbars and
    // the customize command, shown by a new menu window of the manager.
    void CreateSubMenu() override;
};

// ---------------------------------------------------------------------------
// The in-place sub-item
// ---------------------------------------------------------------------------

class TdxBarInPlaceSubItem;

using TdxBarInPlaceSubItemEvent = std::function<void(TdxBarInPlaceSubItem* sender, TdxBarItemLink* link)>;

class TdxBarInPlaceSubItem : public TdxBarContainerItem {
    AE_CLASS(TdxBarInPlaceSubItem, TdxBarContainerItem)
public:
    explicit TdxBarInPlaceSubItem(TComponent* owner) : TdxBarContainerItem(owner) {}

    bool Expanded() const { return expanded_; }
    // Nothing when unchanged. Collapsing runs DoBeforeCollapse for every
    // link first; then, unless the item loads, every menu window that shows
    // a link of the item is rebuilt once (ExpandedChanging set meanwhile);
    // expanding runs DoAfterExpand for every link last.
    void SetExpanded(bool value);
    // Set while a change of Expanded rebuilds the menus.
    bool ExpandedChanging() const { return expandedChanging_; }
    // The command below the expanded block begins a group while the block
    // is shown.
    bool KeepBeginGroupWhileExpanded() const { return keepBeginGroupWhileExpanded_; }
    void SetKeepBeginGroupWhileExpanded(bool value) { keepBeginGroupWhileExpanded_ = value; }

    TdxBarInPlaceSubItemEvent OnAfterExpand;
    TdxBarInPlaceSubItemEvent OnBeforeCollapse;

    // --- TCustomdxBarContainerItem ---
    bool UsesSubMenu() override { return false; }
    // Only while expanded.
    void AddListedLinks(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData, int index) override;
    void BeginLinksFill() override;
    // Only when links were generated: expanded and not changing, or
    // collapsing now.
    void RemoveListedLinks(TdxBarContainerLinkData* linkData) override;
    bool IsContentAvailable() override { return true; }
    bool IsSameKind(TdxBarItem* item) override { return dynamic_cast<TdxBarInPlaceSubItem*>(item) != nullptr; }
    void DefinePublishedProperties(TFiler& filer) override;

protected:
    // OnAfterExpand, then UpdateBeginGroup (link, true).
    virtual void DoAfterExpand(TdxBarItemLink* link);
    // OnBeforeCollapse, then UpdateBeginGroup (link, false).
    virtual void DoBeforeCollapse(TdxBarItemLink* link);
    // With KeepBeginGroupWhileExpanded and outside toolbars: the link below
    // the expanded block (the next one while the manager designs, since
    // nothing is inserted then) begins a group or not.
    virtual void UpdateBeginGroup(TdxBarItemLink* link, bool value);

private:
    bool expanded_ = false;
    bool expandedChanging_ = false;
    bool keepBeginGroupWhileExpanded_ = false;
};

class TdxBarInPlaceSubItemControl : public TdxBarContainerItemControl {
    AE_CLASS(TdxBarInPlaceSubItemControl, TdxBarContainerItemControl)
    AE_CONSTRUCTORS(TdxBarInPlaceSubItemControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarInPlaceSubItemControl(TdxBarItemLink* link) : TdxBarContainerItemControl(link) {}

    // The control stands in a menu window.
    bool InMenu();

    // With full the item's Expanded; in a menu the painter's text size.
    void CalcDrawParams(bool full) override;
    // A menu row is the painter's in-place row (background with its bottom
    // line, caption, arrow); elsewhere a container control.
    void Draw(const TRect& r, int paintType) override;
    // One pixel more in a menu (the row's bottom line).
    int GetHeight() override;
    // In a menu the caption shift, the caption and the text size.
    int GetWidth() override;
    bool OpensSubMenu() override;
    bool HasSubMenu() override;
    bool IsInPlaceInMenu() override { return InMenu(); }
    // In a menu: the item's click, then Expanded toggles; the row stays
    // selected when it was. The menu rebuilds, so this control is gone
    // afterwards.
    void ControlClick(bool byMouse, int part) override;
    // In a menu Left while expanded and Right while collapsed.
    bool WantsKey(WORD key) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void DblClick() override;
    TClass GetDrawParamsClass() override { return TdxBarInPlaceSubItemControlDrawParams::StaticClass(); }
    TClass GetAccessibilityHelperClass() override;

protected:
    TdxBarInPlaceSubItem* InPlaceItem() const;
};

class TdxBarInPlaceSubItemControlAccessibilityHelper : public TdxBarSubItemControlAccessibilityHelper {
    AE_CLASS(TdxBarInPlaceSubItemControlAccessibilityHelper, TdxBarSubItemControlAccessibilityHelper)
    AE_CONSTRUCTORS(TdxBarInPlaceSubItemControlAccessibilityHelper, TConstructorArgs<TObject*>)
public:
    using TdxBarSubItemControlAccessibilityHelper::TdxBarSubItemControlAccessibilityHelper;
    // True in a menu (the row expands in place; nothing drops down), else
    // the sub-item's answer.
    bool DropDownByKeyboard() override;
};
