// The design controller: the one process-wide object that coordinates the
// customizing of bars (the selection, deleting it, the menus of customizing
// mode) and keeps the internal items those menus and the generated entries
// of list items consist of. Internal items are items that are no user
// items: they leave their manager's item list and live in a list of their
// own, freed with it.
//
// dxBarDesignController makes it on first use; the bar unit's end frees it
// with its internal items, and from then on it answers nil.
//
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "ui/bars/manager/model/dxBarSelection.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include <cstdint>
#include <functional>
#include <string>

class TCustomdxBarControl;
class TdxBarCustomizingPopup;
class TdxBarItem;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBar;
class TdxBarManager;
class TdxBarPainter;
class TdxBarPopupControl;

class TdxBarDesignController : public TcxDesignController {
    AE_CLASS(TdxBarDesignController, TcxDesignController)
public:
    TdxBarDesignController();
    ~TdxBarDesignController() override;

    // Bar-window class -> design-helper class.
    TcxRegisteredClassList* HelperClasses() const { return helperClasses_.get(); }
    // The customize-mode editors in their registration order.
    TList* EditorClasses() const { return editorClasses_.get(); }
    // Tells of the end of the selected component.
    TcxFreeNotificator* FreeNotifier() const { return freeNotifier_.get(); }
    // The items made for this controller's menus (owned).
    TComponentList* MenuItems() const { return menuItems_.get(); }

    // Bit 0: a drag of items runs.
    std::uint8_t States = 0;
    // The state bit of a drag under way (a bar or a detaching menu).
    static constexpr std::uint8_t Dragging = 1;
    // The menus of customizing mode and the selection; they are kept by the
    // customizing code.
    TdxBarCustomizingPopup* Popup = nullptr;
    TCustomdxBarControl* PopupBarControl = nullptr;
    TdxBarItemLink* PopupLink = nullptr;
    TdxBarItemLinks* PopupLinks = nullptr;
    TdxBarManager* PopupManager = nullptr;
    TdxBarPopupControl* QuickPopup = nullptr;
    TNotifyEvent QuickPopupPrevDestroy;
    IdxBarSelectableItem* CurrentSelection = nullptr;

    // --- The menus of quick customization (their bodies live with the bar
    // windows, ui/bars/manager/windows/dxBarQuickCustomization.cpp) ---
    // A link with a new internal item of itemClass in links: caption,
    // onClick, Tag := bar, the link's data and group start.
    TdxBarItemLink* AddPopupEntry(TdxBarItemLinks* links, TClass itemClass, bool beginGroup, TObject* bar,
                                  TNotifyEvent onClick, const std::wstring& caption, TObject* data = nullptr);
    // Empties links, then one checked entry per toolbar of PopupManager
    // that can be closed, is not hidden and is not merged into another bar
    // (checked while visible; a click shows or hides it), then the
    // customize entry.
    void BuildToolbarsPopup(TdxBarItemLinks* links);
    // "&Customize..." when PopupManager allows customizing: enabled while
    // the manager is not customizing already.
    void AddCustomizeEntry(TdxBarItemLinks* links, TClass itemClass, bool beginGroup);
    // The sender's manager goes into customizing mode.
    void CustomizeEntryClick(TObject* sender);
    // The toolbar in the sender's Tag is shown or hidden.
    void ToolbarEntryClick(TObject* sender);
    // The list of manager's toolbars at the cursor (after the manager's
    // OnShowToolbarsPopup); nothing when it is empty.
    void ShowToolbarsPopup(TdxBarManager* manager, TdxBarPainter* painter);
    // The more-buttons popup of toolbar (a toolbar window), asked for at
    // point, the top-left corner of its mark on the screen. The popup
    // places itself against the whole mark.
    void ShowQuickCustomization(TCustomdxBarControl* toolbar, const TPoint& point);
    void AttachQuickPopup(TdxBarPopupControl* popup, TdxBarPainter* painter, const TPoint& point);
    // The quick popup's destroy notification.
    void QuickPopupDestroyed(TObject* sender);
    // A hidden toolbar of manager without quick customizing, for the
    // popups' own links.
    TdxBar* AddHiddenBar(TdxBarManager* manager);

    // --- The selection (held by the manager's designer) ---
    // item selects itself with operation; 1 (remove) then revalidates the
    // current selection, 0 and 2 make item the current selection.
    void Select(IdxBarSelectableItem* item, int operation);
    // Select with the object's selectable interface; an object without one
    // is selected by the manager's designer.
    void SelectPersistent(TPersistent* object, int operation, TdxBarManager* manager = nullptr);
    // Repaints the old and the new selection and watches the new one's end
    // when it is a component.
    void SetCurrentSelection(IdxBarSelectableItem* item);
    // Drops the current selection when it no longer reports itself selected
    // or the application lost the focus.
    void RevalidateSelection();
    // Drops the current selection when it is item (item is going); a
    // going link is no longer the popup's link either.
    void ForgetSelection(IdxBarSelectableItem* item);
    // Drops the popup's manager when it is manager (manager is going), with
    // the popup's links and window it set: they go with the manager.
    void ForgetManager(TdxBarManager* manager);
    bool IsCurrentSelection(IdxBarSelectableItem* item) const { return item && item == CurrentSelection; }
    bool IsPopupShown() const { return Popup != nullptr; }
    bool IsLinkPopupShown() const { return Popup && PopupLink; }
    bool IsPopupFor(IdxBarSelectableItem* item) const;
    // manager's designer selection, selectable objects only.
    void GetSelectables(TdxBarManager* manager, TdxObjectList* list);
    bool HasSingleSelection(TdxBarManager* manager);
    bool HasMultiObjectSelection(TdxBarManager* manager);
    // Whether a bar window paints the selection frame of item's link.
    bool NeedsSelectionFrame(IdxBarSelectableItem* item);
    // Whether a toolbar window selected in the designer is framed (else it
    // gets a dotted frame): the toolbar is the designer's only selected
    // object.
    bool NeedsBarSelectionFrame(TdxBar* bar);
    // PopupManager := the manager of the current selection, or the first
    // manager whose designer has a selectable object selected; nil.
    void FindSelectionManager();
    // A manager exists and, for keys, its owner control holds the focus.
    bool CanHandleKeys(TdxBarManager* manager, bool fromKeyboard);
    // Deletes the selection of the customized manager (run time: the
    // selected link, at once, reported not handled); whether handled.
    // Without deleteItems an item with several links asks first.
    bool DeleteSelected(bool deleteItems, bool fromKeyboard);
    bool CanDeleteSelected();
    // Esc: the last selected object moves the selection on; whether it did.
    bool HandleEscape();
    void NotifyDesignerModified();

    // --- The registries of customizing mode ---
    // The design helper (a TCustomdxBarControlDesignHelper class) that
    // shapes the link menu of barControlClass and its descendants.
    void RegisterDesignHelper(TClass barControlClass, TClass helperClass);
    // A customize-mode editor (a TdxBarControlEditor class) whose entry
    // adds new items at design time; kept in registration order.
    void RegisterEditor(TClass editorClass);
    // The helper class registered for PopupBarControl's class; nil.
    TClass GetPopupDesignHelper();
    // A link with a new item of itemClass (owned by PopupManager's owner,
    // in the "Default" category, named and captioned as new items are)
    // right after PopupLink in PopupLinks; nil without them.
    TdxBarItemLink* CreateItemAtPopupLink(TClass itemClass);

    // --- The customizing popup (the bodies live with the bar windows,
    // ui/bars/manager/windows/dxBarLinkMenu.cpp) ---
    // Fills the links of a popup being built; fillData is handed through.
    using TPopupFillProc = std::function<void(TObject* fillData, TdxBarItemLinks* links)>;
    // Builds a customizing popup for link of barControl and shows it at
    // the cursor; a popup that fill leaves empty is freed unshown.
    void ShowPopup(TdxBarManager* manager, TdxBarPainter* painter, TdxBarItemLink* link,
                   TCustomdxBarControl* barControl, const TPopupFillProc& fill, TObject* fillData);
    // The link menu of link, a link of barControl's links.
    void ShowLinkPopup(TCustomdxBarControl* barControl, TdxBarItemLink* link);
    // The popup's close-up and destroy handlers.
    void PopupClosed(TObject* sender);
    void PopupDestroyed(TObject* sender);
    // While the name edit of the link menu has the focus the popup and the
    // chain of bar windows of its link stay above other windows.
    void SetPopupTopmost(bool topmost);
    // The entries of the link menu: the editors' entries at design time,
    // then one group of entries per customizing action the selection and
    // the bar window's helper allow.
    void FillLinkPopup(TdxBarItemLinks* links);
    // An action entry's click: the high word of its Tag is the action, the
    // low byte the value.
    void PopupEntryClick(TObject* sender);
    // Every selected object copies PopupLink's setting of action.
    void ApplyToSelection(int action);
    // 0-4 toggle that level of PopupLink, 5 sets all five, 6-10 sets the
    // level value - 6 alone.
    void ApplyViewLevels(int value);
    // 0-2 set PopupLink's ButtonGroup; 3 groups and 4 ungroups the
    // selected links of PopupLinks.
    void ApplyButtonGroup(int value);
    // The name edit's accepted text: blank is refused with a message;
    // otherwise the item's caption (design time) or the link's own caption.
    void NameEditAccept(TObject* edit);
    // The down states of the view-level entries in links.
    void RefreshViewLevelEntries(TdxBarItemLinks* links);

    // Appends item to list (MenuItems when nil) and takes it out of its
    // manager's item list.
    void AddInternalItem(TdxBarItem* item, TComponentList* list = nullptr);
    // Frees every item of MenuItems.
    void ClearInternalItems();
    // Frees the item of the first link until links is empty (a link without
    // an item is freed itself).
    void FreeLinkItems(TdxBarItemLinks* links);

private:
    void ComponentFreed(TObject* sender);
    // The deletable objects of the selection (in selection order).
    void GetDeletables(TdxBarManager* manager, bool deleteItems, TdxObjectList* list);

    TObjectPtr<TcxRegisteredClassList> helperClasses_;
    TObjectPtr<TList> editorClasses_;
    TObjectPtr<TcxFreeNotificator> freeNotifier_;
    TObjectPtr<TComponentList> menuItems_;
    // The component of CurrentSelection whose end FreeNotifier watches.
    TComponent* selectionComponent_ = nullptr;
};

// Made on the first call; nil once the bar unit's end has begun.
TdxBarDesignController* dxBarDesignController();
// The controller when it has been made; never makes it.
TdxBarDesignController* dxBarExistingDesignController();
// For the bar unit's end: frees the controller and its internal items.
void dxBarFreeDesignController();
