// Merging of toolbars and the MDI state of a manager.
//
// A toolbar can take in the links and caption buttons of another toolbar
// (also one of another manager) and give them back later; the taken-in bar
// hides meanwhile. TdxBarMergeData is the merge state each bar keeps: the
// bars merged into it, the bar it is merged into, and the bars remembered
// while the Customize dialog has them released.
//
// TdxBarManagerMDIStateHelper decides, for the manager of an MDI parent
// form, when the active child's main menu is merged into the manager's main
// menu (at activation with AlwaysMerge, else while the child is maximized)
// and when the small system-menu entry of a maximized child is shown.
//
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include <cstdint>
#include <vector>

class TdxBar;
class TdxBarManager;

// ---------------------------------------------------------------------------
// Merge data
// ---------------------------------------------------------------------------

class TdxBarCustomMergeData : public TObject {
    AE_CLASS(TdxBarCustomMergeData, TObject)
public:
    TdxBarCustomMergeData();
    ~TdxBarCustomMergeData() override;

    // Told when a watched component goes.
    virtual void FreeNotification(TComponent* component) = 0;

    TcxFreeNotificator* FreeNotificator() const { return freeNotificator_.get(); }
    // The bar's Visible when it was first merged into another bar.
    bool VisibleBeforeMerging = false;

private:
    TObjectPtr<TcxFreeNotificator> freeNotificator_;
};

class TdxBarMergeData : public TdxBarCustomMergeData {
    AE_CLASS(TdxBarMergeData, TdxBarCustomMergeData)
public:
    TdxBarMergeData() = default;
    ~TdxBarMergeData() override;

    // A saved bar that goes leaves the saved list.
    void FreeNotification(TComponent* component) override;
    // Appends the merged bars, in order, to list; with nil to the saved
    // bars, which are then watched until they are merged again or cleared.
    void SaveMergedBars(std::vector<TdxBar*>* list);
    void ClearSavedMergedBars();
    int GetSavedMergedBarCount() const { return static_cast<int>(SavedMergedBars.size()); }
    TdxBar* GetSavedMergedBars(int index) const { return SavedMergedBars.at(index); }

    // The bars merged into this bar, in merge order.
    std::vector<TdxBar*> MergedBars;
    // Bars to merge again after customizing.
    std::vector<TdxBar*> SavedMergedBars;
    // The bar this bar is merged into; nil when none.
    TdxBar* MergedWith = nullptr;
};

// ---------------------------------------------------------------------------
// MDI state
// ---------------------------------------------------------------------------

enum TdxBarMDIStateChangeKind : std::uint8_t { mdiActivated, mdiDeactivated, mdiMaximizedChanged };
// Merge operations of the manager's MergeMenus.
enum TdxBarMergeOperation : std::uint8_t { moMerge, moUnmerge };

class TdxBarManagerMDIStateHelper : public TObject {
    AE_CLASS(TdxBarManagerMDIStateHelper, TObject)
public:
    explicit TdxBarManagerMDIStateHelper(TdxBarManager* manager) : manager_(manager) {}

    TdxBarManager* BarManager() const { return manager_; }

    // Another child became active: the old child's state ends (its menu
    // unmerged, its system-menu entry freed) before the new child's begins,
    // under one suspension of the main form's redraw when either changes
    // the merge.
    void ChildActivated(HWND newChild, HWND oldChild);
    // The active child was maximized or restored.
    void MaximizedChanged(HWND child);

    // The steps, open for the tests of the rules.
    void ProcessChild(HWND child, TdxBarMDIStateChangeKind kind);
    bool ShouldMerge(TdxBarMDIStateChangeKind kind, bool alwaysMerge) const;
    bool ShouldUnmerge(TdxBarMDIStateChangeKind kind) const;
    // Whether the change merges or unmerges the child's manager's main menu;
    // childManager is the manager of the child window.
    bool GetMergeOperation(HWND child, TdxBarMDIStateChangeKind kind, TdxBarMergeOperation& operation,
                           TdxBarManager*& childManager) const;
    void UpdateSystemMenuItem(TdxBarMDIStateChangeKind kind, HWND child);

private:
    TdxBarManager* manager_;
};

// ---------------------------------------------------------------------------
// The system-menu entry of a maximized MDI child
// ---------------------------------------------------------------------------

// Shows the child's icon at the front of the main menu; opening it rebuilds
// its entries from the child's system menu (a button per command, a
// sub-item per submenu), whose clicks send the command to the child.
class TSystemMenuSubItem : public TCustomdxBarSubItem {
    AE_CLASS(TSystemMenuSubItem, TCustomdxBarSubItem)
public:
    explicit TSystemMenuSubItem(TComponent* owner) : TCustomdxBarSubItem(owner) {}

    HWND ChildWindow() const { return childWindow_; }
    void SetChildWindow(HWND value) { childWindow_ = value; }

    // Rebuilds the entries, then opens as any sub-item.
    void DirectClick() override;
    // The entries of the previous opening go (with every internal item of
    // the design controller) and the links are filled anew from the child's
    // current system menu.
    void RebuildItems();
    // Sends the entry's command (its Tag) to the child.
    void EntryClick(TObject* sender);

private:
    void FillLinks(TdxBarItemLinks* links, HMENU menu);

    HWND childWindow_ = nullptr;
};
