/*
 * Joins bars into one another and lets an MDI parent's main menu take in the active child's. Merge
 * and Unmerge move item links and caption buttons between a holder and its guests, while each
 * bar's merge data records who holds whom and whether a guest was visible beforehand. Changes of
 * the active or maximized MDI child enter through MDIChildChanged, pass to the state helper, and
 * come back as MergeMenus, DoMerge and updates of the system-menu entry. Customizing saves and
 * undoes merges first and repeats them afterwards. The system-menu entry mirrors the child
 * window's own menu and sends picked commands back to it.
 */
#include "ui/bars/manager/model/dxBarMerging.h"

#include "platform/controls/forms.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/core/dxCore.h"

#include <algorithm>
#include <array>

// ---------------------------------------------------------------------------
// Merge data
// ---------------------------------------------------------------------------

TdxBarCustomMergeData::TdxBarCustomMergeData() {
    freeNotificator_.reset(new TcxFreeNotificator(nullptr));
    // The callback captures this, so the merge data must stay at one address for as long as the
    // notificator lives.
    freeNotificator_->OnComponentFreed = [this](TObject* sender) {
        FreeNotification(static_cast<TComponent*>(sender));
    };
}

TdxBarCustomMergeData::~TdxBarCustomMergeData() = default;

// Runs while the base class's notificator still exists, so the watched bars can be unregistered
// here; base members are destroyed only after this body.
TdxBarMergeData::~TdxBarMergeData() { ClearSavedMergedBars(); }

void TdxBarMergeData::FreeNotification(TComponent* component) {
    // Only the address is compared; the component is already on its way out, so its contents
    // aren't read.
    std::erase(SavedMergedBars, static_cast<TdxBar*>(component));
}

// With a list given, the merged bars are only copied into it and are not watched for destruction.
// With null they go to SavedMergedBars, where a bar freed before the remerge drops out through the
// free notification.
void TdxBarMergeData::SaveMergedBars(std::vector<TdxBar*>* list) {
    if (list) {
        list->insert(list->end(), MergedBars.begin(), MergedBars.end());
        return;
    }
    SavedMergedBars.insert(SavedMergedBars.end(), MergedBars.begin(), MergedBars.end());
    for (TdxBar* bar : SavedMergedBars) FreeNotificator()->AddSender(bar);
}

void TdxBarMergeData::ClearSavedMergedBars() {
    for (TdxBar* bar : SavedMergedBars) FreeNotificator()->RemoveSender(bar);
    SavedMergedBars.clear();
}

// ---------------------------------------------------------------------------
// TdxBar: merging
// ---------------------------------------------------------------------------

bool TdxBar::IsMerged() const { return mergeData_->MergedWith || !mergeData_->MergedBars.empty(); }

TdxBar* TdxBar::MergedWith() const { return mergeData_->MergedWith; }

// Writes both directions of the relation, the guest's holder and the holder's list, which the
// other methods rely on to agree. It moves no links and hides nothing; that is up to the caller.
void TdxBar::AttachMergedBar(TdxBar* bar) {
    bar->mergeData_->MergedWith = this;
    mergeData_->MergedBars.push_back(bar);
}

void TdxBar::DetachMergedBar(TdxBar* bar) {
    bar->mergeData_->MergedWith = nullptr;
    std::erase(mergeData_->MergedBars, bar);
}

void TdxBar::Merge(TdxBar* bar, bool saveVisibility) {
    // Merging is one level deep: a bar that is itself a guest can't take guests, and the check
    // further down refuses a guest that already holds some.
    if (MergedWith()) throw EdxException(GetResString(dxSBAR_CANTMERGEWITHMERGEDTOOLBAR));
    if (!bar || bar == this) throw EdxException(GetResString(dxSBAR_CANTMERGETOOLBAR));
    if (bar->MergedWith() == this)
        throw EdxException(Format(GetResString(dxSBAR_TOOLBARSALREADYMERGED), {bar->Caption(), caption_}));
    if (!bar->mergeData_->MergedBars.empty())
        throw EdxException(Format(GetResString(dxSBAR_TOOLBARHASMERGEDTOOLBARS), {bar->Caption()}));

    // A guest of another bar is taken from it first, without being shown in between. Its stored
    // visibility stays as the first merge recorded it.
    TdxBar* previousHolder = bar->MergedWith();
    if (previousHolder) previousHolder->Unmerge(bar, false);
    // Links assigned while the bar is being merged record it.
    dxBarSetMergingBar(bar);
    const TScopeGuard mergingEnds([] { dxBarSetMergingBar(nullptr); });
    // The relation is recorded before any links move, so code reached from the link merge already
    // sees the bar as merged.
    AttachMergedBar(bar);
    {
        if (barManager_) barManager_->BeginUpdate(true);
        // The guard closes the update at the end of this block, also when merging the links
        // throws, and so before the guest is hidden below.
        const TScopeGuard endUpdate([this] {
            if (barManager_) barManager_->EndUpdate(true, true);
        });
        if (itemLinks_ && bar->ItemLinks()) itemLinks_->MergeWith(bar->ItemLinks());
        captionButtons_->Merge(bar->CaptionButtons());
    }
    // Must read the visibility before the next line hides the bar. For a bar moving from one
    // holder to another it would read false, since the first merge hid it: a bar visible before
    // merging into A keeps true when it moves on to B.
    if (!previousHolder && saveVisibility) bar->mergeData_->VisibleBeforeMerging = bar->Visible();
    bar->SetVisibleKeepingMDIPosition(false);
}

// Releases one guest, or all of them when bar is null. A bar that isn't merged anywhere is
// ignored, while one held by a different bar raises an exception.
void TdxBar::Unmerge(TdxBar* bar, bool restoreVisibility) {
    if (bar == this) throw EdxException(GetResString(dxSBAR_CANTUNMERGETOOLBAR));
    if (bar && !bar->MergedWith()) return;
    if (bar && bar->MergedWith() != this)
        throw EdxException(Format(GetResString(dxSBAR_TOOLBARSARENOTMERGED), {bar->Caption(), caption_}));
    if (mergeData_->MergedBars.empty()) return;
    {
        if (barManager_) barManager_->BeginUpdate(true);
        const TScopeGuard endUpdate([this] {
            if (barManager_) barManager_->EndUpdate(true, true);
        });
        if (itemLinks_) itemLinks_->Unmerge(bar);
        captionButtons_->Unmerge(bar ? bar->CaptionButtons() : nullptr);
    }
    // The bars to release are copied first because DetachMergedBar erases from MergedBars. For a
    // full release the order is last merged, first released: guests 1, 2, 3 come off as 3, 2, 1.
    std::vector<TdxBar*> released;
    if (bar)
        released.push_back(bar);
    else
        released.assign(mergeData_->MergedBars.rbegin(), mergeData_->MergedBars.rend());
    for (TdxBar* each : released) {
        DetachMergedBar(each);
        // Comes after the detaching, so the bar no longer counts as merged while its visibility
        // changes.
        if (restoreVisibility) each->SetVisibleKeepingMDIPosition(each->mergeData_->VisibleBeforeMerging);
    }
}

// Releases the guests that belong to the given manager, or every guest when manager is null.
void TdxBar::UnmergeBarsOfManager(TdxBarManager* manager, bool restoreVisibility) {
    std::vector<TdxBar*>& merged = mergeData_->MergedBars;
    for (int i = static_cast<int>(merged.size()) - 1; i >= 0; --i) {
        // Walking backwards copes with the removal of the current bar. This check covers an
        // unmerge that shrinks the list further: if it drops from 4 to 1 at index 3, indexes 2 and
        // 1 are skipped and 0 is still handled.
        if (i >= static_cast<int>(merged.size())) continue;
        TdxBar* bar = merged[i];
        if (!manager || bar->BarManager() == manager) Unmerge(bar, restoreVisibility);
    }
}

void TdxBar::SaveMergedBars() { mergeData_->SaveMergedBars(nullptr); }

void TdxBar::RemergeSavedBars() {
    // Empties the saved list on every way out, including an exception from Merge, so an old list
    // isn't merged again next time.
    const TScopeGuard cleared([this] { mergeData_->ClearSavedMergedBars(); });
    // A copy: each merge may change what is watched.
    const std::vector<TdxBar*> saved = mergeData_->SavedMergedBars;
    for (TdxBar* bar : saved) {
        // A bar that went meanwhile left the list through the free
        // notification; the copy may still name it.
        const auto& now = mergeData_->SavedMergedBars;
        if (std::find(now.begin(), now.end(), bar) == now.end()) continue;
        // Bars of the same manager were shown for customizing, so their current visibility is
        // recorded afresh. Bars of other managers stayed hidden; recording that would replace the
        // remembered value with false and keep them hidden after the final unmerge.
        Merge(bar, bar->BarManager() == barManager_);
    }
}

// Changes the visibility while the owning MDI child form's recorded bounds briefly match its real
// window, then puts the recorded bounds back. Without an MDI child owner or a window handle, it is
// a plain SetVisible.
void TdxBar::SetVisibleKeepingMDIPosition(bool value) {
    if (value == visible_) return;
    auto* form = barManager_ && barManager_->OwnerIsMDIChild(false) ? dynamic_cast<TCustomForm*>(barManager_->Owner())
                                                                    : nullptr;
    if (!form || !form->HandleAllocated()) {
        SetVisible(value);
        return;
    }
    // Only the form's recorded bounds are set, never its window: the
    // control's own SetBounds keeps to the fields.
    const TRect remembered = form->BoundsRect();
    RECT real{};
    GetWindowRect(form->Handle(), &real);
    // GetWindowRect gives screen coordinates, but a child's bounds are relative to its parent. The
    // rectangle is converted as two points, top left and bottom right.
    MapWindowPoints(nullptr, GetParent(form->Handle()), reinterpret_cast<POINT*>(&real), 2);
    form->TControl::SetBounds(real.left, real.top, real.right - real.left, real.bottom - real.top);
    // Declared before SetVisible so that the remembered bounds return even if that call throws.
    const TScopeGuard restore([form, remembered] {
        form->TControl::SetBounds(remembered.left, remembered.top, remembered.right - remembered.left,
                                  remembered.bottom - remembered.top);
    });
    SetVisible(value);
}

// Cuts the bar out of every merge, as guest and as holder, then drops the merge data. Methods such
// as IsMerged and MergedWith dereference that data and must not be called afterwards;
// StoredVisible checks for it.
void TdxBar::ReleaseMerging() {
    if (TdxBar* holder = MergedWith()) holder->Unmerge(this, false);
    std::vector<TdxBar*>& merged = mergeData_->MergedBars;
    // Each pass detaches the last guest, which shortens the list and ends the loop. A guest gets
    // its visibility back only if it has a manager that isn't being destroyed.
    while (!merged.empty()) {
        TdxBar* bar = merged.back();
        TdxBarManager* manager = bar->BarManager();
        Unmerge(bar, manager && !manager->IsDestroying());
    }
    mergeData_.reset();
}

// Gives the visibility worth storing instead of the momentary one. A guest is hidden by its merge,
// so the value from before it counts; a hidden bar still counts as visible while it is in the
// manager's restore list.
bool TdxBar::StoredVisible() const {
    if (mergeData_ && mergeData_->MergedWith) return mergeData_->VisibleBeforeMerging;
    if (visible_) return true;
    return barManager_ && barManager_->restoreList_ && barManager_->restoreList_->IndexOf(const_cast<TdxBar*>(this)) >= 0;
}

// ---------------------------------------------------------------------------
// TdxBarManager: merging and the MDI state
// ---------------------------------------------------------------------------

void TdxBarManager::MergeMenus(TdxBarManager* childManager, TdxBarMergeOperation operation) {
    // Both managers need a main menu bar; otherwise nothing happens and OnMenuMerge isn't called
    // either.
    TdxBar* parentMenu = GetMainMenuBar();
    TdxBar* childMenu = childManager ? childManager->GetMainMenuBar() : nullptr;
    if (!parentMenu || !childMenu) return;
    if (operation == moMerge) {
        if (!OnMenuMerge) {
            parentMenu->Merge(childMenu);
            return;
        }
        OnMenuMerge(this, childManager, true);
        // The handler merged what it wanted; the child's menu only counts
        // as merged and hides.
        if (!childMenu->MergedWith()) {
            // Attaching directly bypasses Merge, so the visibility has to be recorded here, before
            // the menu is hidden below. If the handler called Merge itself, that call has already
            // recorded it.
            parentMenu->AttachMergedBar(childMenu);
            childMenu->mergeData_->VisibleBeforeMerging = childMenu->Visible();
        }
        childMenu->SetVisibleKeepingMDIPosition(false);
        return;
    }
    std::vector<TdxBar*> released;
    // The list is copied before Unmerge empties it. Visibility is held back until OnMenuMerge has
    // run, so the handler sees the bars released but not yet shown again.
    parentMenu->mergeData_->SaveMergedBars(&released);
    parentMenu->Unmerge(nullptr, false);
    if (OnMenuMerge) OnMenuMerge(this, childManager, false);
    for (TdxBar* bar : released) bar->SetVisibleKeepingMDIPosition(bar->mergeData_->VisibleBeforeMerging);
}

void TdxBarManager::DoMerge(TdxBarManager* childManager, TdxBarMergeOperation operation) {
    if (OnMerge) OnMerge(this, childManager, operation == moMerge);
}

// Compares the active MDI child with the one handled last and passes on at most one change: a
// different child, or a new maximized state of the same child. A switch that also changes the
// maximized state goes out as a switch alone, which already works with the new state.
void TdxBarManager::MDIChildChanged(HWND destroying) {
    HWND active = dxBarActiveMDIChildWindow();
    // The MDI client names a child until its window is gone; when no other
    // child is activated then, nothing else would end its merge and entry.
    if (active && active == destroying) active = nullptr;
    const HWND previous = lastActiveMDIChild_;
    const bool wasMaximized = mdiMaximized_;
    // Set before the helper is called, because its merge decisions ask the manager for the
    // maximized state.
    mdiMaximized_ = active && IsZoomed(active);
    BeginUpdate(false);
    // Runs after the helper has finished. One bar marked as changed is enough to end the update
    // normally; with none, the update is cancelled.
    const TScopeGuard finish([this] {
        bool changed = false;
        for (int i = 0; i < bars_->Count() && !changed; ++i) changed = bars_->Items(i)->ChangedMark();
        if (changed)
            EndUpdate(true, false);
        else
            CancelUpdate(false);
        // The main menu's window rebuilds its controls for the system-menu
        // entry and the MDI buttons.
        if (mdiMaximized_) PostMainMenuRebuild();
    });
    if (active != previous) {
        lastActiveMDIChild_ = active;
        mdiStateHelper_->ChildActivated(active, previous);
    } else if (wasMaximized != mdiMaximized_) {
        mdiStateHelper_->MaximizedChanged(active);
    }
}

// Unmerges in two ways. For customizing, every guest is released and saved for
// RemergeAfterCustomizing, and childManager is ignored. Otherwise only that manager's guests are
// released, with their visibility restored, or all guests if it is null.
void TdxBarManager::UnmergeForCustomizing(TdxBarManager* childManager, bool forCustomizing) {
    std::vector<TdxBar*> ownMerged;
    if (forCustomizing) {
        childManager = nullptr;
        // Collected before the loop below, since unmerging clears MergedWith and the manager's own
        // guests could no longer be told apart.
        for (int i = 0; i < bars_->Count(); ++i) {
            TdxBar* bar = bars_->Items(i);
            if (bar->MergedWith() && bar->MergedWith()->BarManager() == this) ownMerged.push_back(bar);
        }
    }
    for (int i = bars_->Count() - 1; i >= 0; --i) {
        TdxBar* bar = bars_->Items(i);
        // Saving must come before the unmerge, which empties the list being saved.
        if (forCustomizing) bar->SaveMergedBars();
        bar->UnmergeBarsOfManager(childManager, !forCustomizing);
    }
    // The manager's own merged bars show for customizing; the bars of other
    // managers stay hidden.
    for (TdxBar* bar : ownMerged) bar->SetVisibleKeepingMDIPosition(bar->mergeData_->VisibleBeforeMerging);
}

void TdxBarManager::RemergeAfterCustomizing() {
    for (int i = 0; i < bars_->Count(); ++i) bars_->Items(i)->RemergeSavedBars();
}

// Puts an entry for the child's system menu at the front of the main menu. Does nothing without a
// main menu with links, a child window, or a system menu on that window.
void TdxBarManager::AddMDISystemMenuItem(HWND childWindow) {
    TdxBar* mainMenu = GetMainMenuBar();
    if (!mainMenu || !mainMenu->ItemLinks() || !childWindow || !GetSystemMenu(childWindow, FALSE)) return;
    auto* item = new TSystemMenuSubItem(Owner());
    if (TdxBarDesignController* controller = dxBarDesignController())
        controller->AddInternalItem(item, mdiSystemMenuItems_.get());
    else
        mdiSystemMenuItems_->Add(item);
    // Only the window is stored; the entry's links are filled from its menu on each click.
    item->SetChildWindow(childWindow);
    TdxBarItemLink* link = mainMenu->ItemLinks()->Add();
    link->SetItem(item);
    link->SetIndex(0);
}

void TdxBarManager::ClearMDISystemMenuItems() {
    if (mdiSystemMenuItems_) mdiSystemMenuItems_->Clear();
}

// Index 0 minimizes, 1 restores and 2 closes the active MDI child; other indexes are ignored.
void TdxBarManager::ExecuteMDISystemCommand(int index) {
    static constexpr std::array<WPARAM, 3> commands{SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    if (index < 0 || index > 2) return;
    if (const HWND child = dxBarActiveMDIChildWindow()) SendMessageW(child, WM_SYSCOMMAND, commands[index], 0);
}

// ---------------------------------------------------------------------------
// TdxBarManagerMDIStateHelper
// ---------------------------------------------------------------------------

bool TdxBarManagerMDIStateHelper::ShouldMerge(TdxBarMDIStateChangeKind kind, bool alwaysMerge) const {
    // Deactivation never merges. Otherwise a merge needs a maximized child, or alwaysMerge.
    return kind != mdiDeactivated && (alwaysMerge || manager_->IsMDIMaximized());
}

bool TdxBarManagerMDIStateHelper::ShouldUnmerge(TdxBarMDIStateChangeKind kind) const {
    return kind == mdiDeactivated || (kind == mdiMaximizedChanged && !manager_->IsMDIMaximized());
}

// Returns true only when there is something to do and the child window has a bar manager; the two
// output values are meaningful only then. Activating a child that isn't maximized, without
// AlwaysMerge, is neither a merge nor an unmerge and returns false.
bool TdxBarManagerMDIStateHelper::GetMergeOperation(HWND child, TdxBarMDIStateChangeKind kind,
                                                    TdxBarMergeOperation& operation,
                                                    TdxBarManager*& childManager) const {
    childManager = nullptr;
    // With AlwaysMerge the maximized state never changes the merge.
    if (kind == mdiMaximizedChanged && manager_->AlwaysMerge()) return false;
    if (ShouldMerge(kind, manager_->AlwaysMerge()))
        operation = moMerge;
    else if (ShouldUnmerge(kind))
        operation = moUnmerge;
    else
        return false;
    childManager = child ? dxBarManagerOfWindow(child) : nullptr;
    return childManager != nullptr;
}

void TdxBarManagerMDIStateHelper::UpdateSystemMenuItem(TdxBarMDIStateChangeKind kind, HWND child) {
    if (!manager_->GetMainMenuBar()) return;
    // Passes false rather than AlwaysMerge: menus may merge with a normal-sized child, but the
    // system-menu entry appears only for a maximized one.
    if (ShouldMerge(kind, false))
        manager_->AddMDISystemMenuItem(child);
    else if (ShouldUnmerge(kind) && manager_->HasMDISystemMenuItems())
        manager_->ClearMDISystemMenuItems();
}

// Updates the system-menu entry first and independently of merging, so a child without a bar
// manager still gets its entry.
void TdxBarManagerMDIStateHelper::ProcessChild(HWND child, TdxBarMDIStateChangeKind kind) {
    UpdateSystemMenuItem(kind, child);
    TdxBarMergeOperation operation = moMerge;
    TdxBarManager* childManager = nullptr;
    if (!GetMergeOperation(child, kind, operation, childManager)) return;
    manager_->MergeMenus(childManager, operation);
    manager_->DoMerge(childManager, operation);
}

void TdxBarManagerMDIStateHelper::ChildActivated(HWND newChild, HWND oldChild) {
    TCustomForm* mainForm = Application->MainForm();
    const HWND mainWindow = mainForm && mainForm->HandleAllocated() ? mainForm->Handle() : nullptr;
    TdxBarMergeOperation operation = moMerge;
    TdxBarManager* childManager = nullptr;
    // A trial run to learn whether either child will cause a merge or unmerge; the outputs are
    // discarded and ProcessChild works them out again. Hidden windows are left out because
    // WM_SETREDRAW with TRUE would make them visible.
    const bool suspend = mainWindow && IsWindowVisible(mainWindow) &&
                         (GetMergeOperation(newChild, mdiActivated, operation, childManager) ||
                          GetMergeOperation(oldChild, mdiDeactivated, operation, childManager));
    if (suspend) SendMessageW(mainWindow, WM_SETREDRAW, FALSE, 0);
    const TScopeGuard resume([suspend, mainWindow] {
        if (!suspend) return;
        SendMessageW(mainWindow, WM_SETREDRAW, TRUE, 0);
        // Painting skipped while redraw was off isn't made up by turning it on again, so the frame
        // and all child windows are invalidated explicitly.
        RedrawWindow(mainWindow, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    });
    // The old child goes first, so its menus and system-menu entry are gone before the new child's
    // are added. In the reverse order, the deactivation would clear the new entry too.
    ProcessChild(oldChild, mdiDeactivated);
    ProcessChild(newChild, mdiActivated);
}

void TdxBarManagerMDIStateHelper::MaximizedChanged(HWND child) { ProcessChild(child, mdiMaximizedChanged); }

// ---------------------------------------------------------------------------
// TSystemMenuSubItem
// ---------------------------------------------------------------------------

void TSystemMenuSubItem::DirectClick() {
    // Rebuilt on every click, before the base class handles it, so the entries show which commands
    // the window currently enables or checks.
    RebuildItems();
    TCustomdxBarSubItem::DirectClick();
}

void TSystemMenuSubItem::RebuildItems() {
    if (TdxBarDesignController* controller = dxBarDesignController()) controller->ClearInternalItems();
    ItemLinks()->Clear();
    if (HMENU menu = childWindow_ ? GetSystemMenu(childWindow_, FALSE) : nullptr) FillLinks(ItemLinks(), menu);
}

// The entry's tag holds the command identifier copied from the system menu, so sending it as
// WM_SYSCOMMAND has the child window carry out its own command.
void TSystemMenuSubItem::EntryClick(TObject* sender) {
    if (auto* entry = dynamic_cast<TComponent*>(sender); entry && childWindow_)
        SendMessageW(childWindow_, WM_SYSCOMMAND, static_cast<WPARAM>(entry->Tag()), 0);
}

namespace {

// The module's pictures of the predefined popup-menu bitmaps 8 to 11
// (close, restore, maximize, minimize).
const wchar_t* PredefinedMenuGlyph(HBITMAP bitmap) {
    static constexpr std::array<const wchar_t*, 4> names{L"DXBARCLOSE", L"DXBARRESTORE", L"DXBARMAXIMIZE",
                                                         L"DXBARMINIMIZE"};
    const auto value = reinterpret_cast<std::uintptr_t>(bitmap);
    // The handle is a small number here, not a real bitmap: 9 gives index 1, the restore picture.
    // Any other value returns null, and the caller falls back to copying bitmaps.
    return value >= 8 && value <= 11 ? names[value - 8] : nullptr;
}

// Gives the glyph its own copy in the original size, leaving the source bitmap with the menu. If
// there is no source or the copy fails, the glyph stays as it was.
void TakeBitmapCopy(TBitmap* glyph, HBITMAP source) {
    if (!source) return;
    if (HBITMAP copy = static_cast<HBITMAP>(CopyImage(source, IMAGE_BITMAP, 0, 0, 0))) glyph->SetHandle(copy);
}

}  // namespace

// Translates a Windows menu into bar items and links, calling itself for submenus. Separators
// create no item but start a group at the next entry, so several in a row act as one and a
// trailing one has no effect.
void TSystemMenuSubItem::FillLinks(TdxBarItemLinks* links, HMENU menu) {
    TdxBarDesignController* controller = dxBarDesignController();
    bool beginGroup = false;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        std::wstring text(1024, L'\0');
        MENUITEMINFOW info{};
        // The item bitmap is unknown to Windows 95's smaller structure.
        info.cbSize = IsWin95 ? 44 : sizeof(MENUITEMINFOW);
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE;
        info.dwTypeData = text.data();
        info.cch = static_cast<UINT>(text.size());
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) continue;
        if (info.fType & MFT_SEPARATOR) {
            beginGroup = true;
            continue;
        }
        if (info.fType & MFT_BITMAP) {
            // For a bitmap entry Windows stores the bitmap handle in dwTypeData instead of filling
            // the buffer, so any text has to be fetched separately.
            text.assign(1024, L'\0');
            text.resize(std::max(0, GetMenuStringW(menu, static_cast<UINT>(position), text.data(), 1024, MF_BYPOSITION)));
        } else {
            text.resize(info.cch);
        }
        // Cuts the string at its first null character, so no padding from the buffer ends up in
        // the caption.
        text.resize(std::wcslen(text.c_str()));
        std::wstring caption = text;
        std::wstring shortCutText;
        // Menu text carries its shortcut after a tab: "Close\tAlt+F4" becomes the caption "Close"
        // and the shortcut text "Alt+F4".
        if (const auto tab = text.find(L'\t'); tab != std::wstring::npos) {
            caption = text.substr(0, tab);
            shortCutText = text.substr(tab + 1);
        }

        TdxBarItem* entry = nullptr;
        if (info.hSubMenu) {
            auto* subItem = new TdxBarSubItem(Owner());
            FillLinks(subItem->ItemLinks(), info.hSubMenu);
            entry = subItem;
        } else {
            auto* button = new TdxBarButton(Owner());
            if (info.fState & MFS_CHECKED) {
                button->SetButtonStyle(bsChecked);
                button->SetDown(true);
            }
            button->SetTag(static_cast<std::intptr_t>(info.wID));
            // The handler captures this sub-item, so entries must not be clicked once it has been
            // destroyed.
            button->SetOnClick([this](TObject* sender) { EntryClick(sender); });
            entry = button;
        }
        if (controller) controller->AddInternalItem(entry);
        entry->SetCaption(caption);
        entry->SetEnabled(!(info.fState & (MFS_GRAYED | MFS_DISABLED)));

        const HBITMAP itemBitmap = IsWin95 ? nullptr : info.hbmpItem;
        if (const wchar_t* name = PredefinedMenuGlyph(itemBitmap)) {
            entry->Glyph()->LoadFromResourceName(MainInstance(), name);
        } else {
            // Without a predefined picture, the check-mark bitmap for the current state is tried
            // first, then the entry's own bitmap, whose handle is in dwTypeData for bitmap
            // entries.
            TakeBitmapCopy(entry->Glyph(), (info.fState & MFS_CHECKED) ? info.hbmpChecked : info.hbmpUnchecked);
            if (entry->Glyph()->Empty() && (info.fType & MFT_BITMAP))
                TakeBitmapCopy(entry->Glyph(), reinterpret_cast<HBITMAP>(info.dwTypeData));
        }
        entry->SetShortCut(TextToShortCut(shortCutText));

        TdxBarItemLink* link = links->Add();
        link->SetBeginGroup(beginGroup);
        link->SetItem(entry);
        // Reset only after a link has taken the flag, so an entry skipped because its information
        // couldn't be read doesn't lose the separator before it.
        beginGroup = false;
    }
}
