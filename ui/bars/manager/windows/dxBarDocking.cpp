// The parts of the toolbar descriptions (TdxBar, TdxBars) and of the
// manager that need the dock sites and the toolbar windows: the four
// standard sites, the dock rows of the bars, and showing a docked bar's
// window (a floating one with the floating toolbars).

#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TdxBars: the standard dock sites
// ---------------------------------------------------------------------------

void TdxBars::CreateDockControls() {
    auto* parent = barManager_->GetOwnerControl();
    for (TdxBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom})
        dockControls_[style] = TdxDockControl::CreateStandard(parent, style, barManager_);
}

// The sites are made without an owner, so the collection frees them itself. Each slot is emptied
// before its site is freed, because a dying site leaves its manager and that path can come back to
// this array: it then finds no pointer to a half-destroyed site.
TdxBars::~TdxBars() {
    for (TdxDockControl*& dockControl : dockControls_) {
        TdxDockControl* site = dockControl;
        dockControl = nullptr;
        if (site) TObject::Free(site);
    }
}

int TdxBars::DockRowCount(TdxBar* bar) const {
    TdxDockControl* site = bar ? bar->GetRealDockControl() : nullptr;
    return site ? site->GetRowCount() : 0;
}

// Only empties the slot and frees nothing. A site placed on a form is in no slot, so the loop then
// changes nothing.
void TdxBars::ForgetDockControl(TdxDockControl* dockControl) {
    for (TdxDockControl*& slot : dockControls_)
        if (slot == dockControl) slot = nullptr;
}

void TdxBars::DockBar(TdxBarDockingStyle style, TdxDockControl* dockControl, TdxBarControl* barControl, TPoint point) {
    // A given site wins; the style is used only to look up a standard site when none is given.
    if (!dockControl) dockControl = GetDockControl(style);
    if (dockControl) dockControl->DockBar(barControl, point, true);
}

void TdxBars::UndockBar(TdxBarDockingStyle style, TdxDockControl* dockControl, TdxBarControl* barControl) {
    if (!dockControl) dockControl = GetDockControl(style);
    if (dockControl) dockControl->UndockBar(barControl, nullptr, true);
}

void TdxBars::RebuildControls() {
    for (int i = 0; i < Count(); ++i)
        if (TdxBarControl* window = dxBarToolbarWindow(Items(i))) window->Rebuild();
}

// ---------------------------------------------------------------------------
// TdxBarManager: the registry of dock sites
// ---------------------------------------------------------------------------

void TdxBarManager::AddDockControl(TWinControl* dockControl) {
    // A site is listed at most once, so the single Delete in RemoveDockControl is enough to take
    // it out.
    if (dockControl && dockControls_.IndexOf(dockControl) < 0) dockControls_.Add(dockControl);
}

void TdxBarManager::RemoveDockControl(TWinControl* dockControl) {
    const int index = dockControls_.IndexOf(dockControl);
    if (index < 0) return;
    auto* site = dynamic_cast<TdxDockControl*>(dockControl);
    // The list takes any window control. One that is not a TdxDockControl has no bars to detach
    // and is only unlisted, as is every site once the bars collection is gone.
    if (bars_ && site) {
        for (int i = 0; i < bars_->Count(); ++i) {
            TdxBar* bar = bars_->Items(i);
            if (bar->DockControl() == site) bar->SetDockControl(nullptr);
            if (bar->DockedDockControl() == site) bar->SetDockedDockControl(nullptr);
            // The window is asked for its site, not the bar: the bar's own pointer has just been
            // cleared, and a bar docked by style alone may never have had one.
            if (TdxBarControl* window = dxBarToolbarWindow(bar); window && window->DockControl() == site)
                bar->SetVisible(false);
        }
        bars_->ForgetDockControl(site);
    }
    // The position is looked up again because the setters above run other code, after which the
    // earlier index need not hold.
    dockControls_.Delete(dockControls_.IndexOf(dockControl));
    dockControl->SetParentColor(true);
}

// Every dock site takes its colour again and repaints its background and
// border; every toolbar window repaints its frame and client area.
void TdxBarManager::RefreshDockColors() {
    for (int i = 0; i < dockControls_.Count(); ++i) {
        TWinControl* dockControl = DockControlAt(i);
        if (auto* site = dynamic_cast<TdxDockControl*>(dockControl)) {
            // The colour comes first and the cached background goes after it, so that the next
            // paint builds the cache from the new colour.
            site->UpdateColor();
            site->ClearBackgroundCache();
        }
        // RDW_FRAME takes in the non-client area, where the border is drawn. The call only
        // invalidates; painting follows with the window's next paint message.
        if (dockControl->HandleAllocated())
            RedrawWindow(dockControl->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    }
    for (int i = 0; bars_ && i < bars_->Count(); ++i)
        if (TdxBarControl* window = dxBarToolbarWindow(bars_->Items(i)); window && window->HandleAllocated())
            window->RepaintWithFrame();
}

void TdxBarManager::UpdateBarWindowsStyle() {
    for (int i = 0; bars_ && i < bars_->Count(); ++i)
        if (TdxBarControl* window = dxBarToolbarWindow(bars_->Items(i)); window && window->HandleAllocated())
            window->UpdateStyle();
}

void TdxBarManager::RebuildBarWindows() {
    for (int i = 0; bars_ && i < bars_->Count(); ++i)
        if (TdxBarControl* window = dxBarToolbarWindow(bars_->Items(i)); window && window->HandleAllocated())
            window->RebuildBar(true);
}

void TdxBarManager::SetSunkenBorder(bool value) {
    if (sunkenBorder_ == value) return;
    sunkenBorder_ = value;
    for (int i = 0; i < dockControls_.Count(); ++i)
        if (auto* site = dynamic_cast<TdxDockControl*>(DockControlAt(i))) site->UpdateFrame();
}

// ---------------------------------------------------------------------------
// TdxBar: dock rows
// ---------------------------------------------------------------------------

TdxDockControl* TdxBar::GetRealDockControl() const {
    // The bar's explicit site comes before the standard site of its docking style. The result is
    // null without a manager or bars collection, so callers test it.
    if (dockControl_) return dockControl_;
    return barManager_ && barManager_->Bars() ? barManager_->Bars()->GetDockControl(dockingStyle_) : nullptr;
}

int TdxBar::Row() const {
    // While the bar stands in a row, the answer is that row's present index, not the stored
    // number. If the bar is in row 2 and row 0 is freed, this gives 1 although row_ still holds 2.
    if (dockRow_) {
        const int index = dockRow_->DockControl()->IndexOfRow(dockRow_);
        if (index >= 0) return index;
    }
    return row_;
}

void TdxBar::SetRow(int value) {
    value = std::max(value, 0);
    // An equal value ends the call only for a bar that already has a row; one without a row must
    // go on to join it.
    if (dockRow_ && value == Row()) return;
    row_ = value;
    TdxDockControl* site = GetRealDockControl();
    if (site) {
        TdxDockRow* row = nullptr;
        if (value >= site->GetRowCount()) {
            // A bracket (or the loaded layout) sets rows in any order: every
            // row up to the index exists. A stored layout (read from the
            // store, or the loaded one applied) makes no more rows than the
            // site can need (MakeStoredRow). One change alone adds one row.
            const bool applying = (barManager_->state_ & TdxBarManager::sApplyingLoadedState) != 0;
            const bool bracket = barManager_->IsUpdateLocked() || applying;
            if (applying || barManager_->IsLoadingLayout()) {
                row = site->GetRow(site->MakeStoredRow(value));
            } else {
                // With two rows and value 5, a change alone adds one row and the bar lands at
                // index 2. Inside a bracket the loop goes on until there are six rows, and the bar
                // gets index 5.
                row = site->AddRow();
                if (bracket)
                    while (site->GetRowCount() <= value) row = site->AddRow();
            }
        } else {
            row = site->GetRow(value);
        }
        // Leaving the old row can free it and shift the others, so the index is read back only
        // afterwards. A bar alone in row 0 that moves to row 1 ends with row_ 0.
        SetDockRow(row);
        // The row the bar stands in now: a value past the last row gives
        // the new last row.
        row_ = site->IndexOfRow(row);
    }
    MarkChanged();
    if (site) site->Realign();
}

void TdxBar::SetDockRow(TdxDockRow* row) {
    if (row == dockRow_ || (barManager_ && barManager_->IsDestroying())) return;
    // The old row is left before the new one lists the bar, so the bar is never in two rows. A
    // null row just takes the bar out.
    LeaveDockRow(true);
    dockRow_ = row;
    if (row) row->AddBar(this);
}

void TdxBar::LeaveDockRow(bool freeWhenEmpty) {
    TdxDockRow* row = dockRow_;
    if (!row) return;
    // Cleared before RemoveBar, which may free the row, so that the bar never points to a freed
    // row.
    dockRow_ = nullptr;
    row->RemoveBar(this, freeWhenEmpty);
}

// ---------------------------------------------------------------------------
// TdxBar: the toolbar window
// ---------------------------------------------------------------------------

TCustomdxBarControl* TdxBar::CreateBarControl() {
    if (!barManager_) return nullptr;
    // The manager becomes the window's owner. The cast is unchecked: GetControlClass must give
    // TdxBarControl or a descendant of it.
    auto* window = static_cast<TdxBarControl*>(GetControlClass()->CreateComponent(barManager_));
    window->SetBar(this);
    return window;
}

TdxBarControl* dxBarToolbarWindow(TdxBar* bar) {
    // Null for a null bar, a bar without a control, or a control that is not a TdxBarControl;
    // callers rely on this to skip such bars.
    return bar ? dynamic_cast<TdxBarControl*>(bar->Control()) : nullptr;
}

void TdxBar::ShowControl() {
    if (!barManager_ || !itemLinks_ || !visible_) return;
    if (dockingStyle_ == dsNone) {
        ShowFloatingControl();
        return;
    }
    TdxDockControl* site = GetRealDockControl();
    if (!site) return;
    if (!Control()) itemLinks_->CreateBarControl();
    TdxBarControl* window = dxBarToolbarWindow(this);
    if (!window) return;
    {
        window->BeginInternal();
        // The guard closes the internal bracket on an exception too, and at the end of this block,
        // before the window is shown.
        const TScopeGuard placed([window] { window->EndInternal(); });
        // Site and style are set before the handle is made, so they already hold while the window
        // is being created.
        window->SetDockControl(site);
        window->SetDockingStyle(dockingStyle_);
        window->HandleNeeded();
        // The stored docked place is in the site's client coordinates, while DockBar expects a
        // screen point.
        const TPoint point = site->ClientToScreen(TPoint{dockedLeft_, dockedTop_});
        barManager_->Bars()->DockBar(dockingStyle_, site, window, point);
    }
    // SW_SHOWNA shows the toolbar without taking the activation from the present window.
    ShowWindow(window->Handle(), SW_SHOWNA);
    barManager_->RemoveBarFromRestore(this);
}

void TdxBar::RebuildWindow() {
    if (TdxBarControl* window = dxBarToolbarWindow(this); window && window->HandleAllocated()) window->RebuildBar(false);
}

void TdxBar::RepaintWindow() {
    if (TdxBarControl* window = dxBarToolbarWindow(this); window && window->HandleAllocated())
        window->RepaintWithFrame();
}

// The frame is measured again (WM_NCCALCSIZE) and the links laid out in the
// new client area.
void TdxBar::RefreshWindowBorders() {
    TdxBarControl* window = dxBarToolbarWindow(this);
    if (!window || !window->HandleAllocated()) return;
    // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE. SWP_FRAMECHANGED forces the new
    // measurement even though the size stays the same, and it must precede the rebuild, which uses
    // the resulting client area.
    SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    window->RebuildBar(false);
    window->RepaintWithFrame();
}

void TdxBar::RefreshWindowFont() {
    TdxBarControl* window = dxBarToolbarWindow(this);
    if (!window || !window->HandleAllocated()) return;
    window->RefreshFont();
}

void TdxBar::ValueChanged() {
    MarkChanged();
    Changed(false);
}

void TdxBar::SetRotateWhenVertical(bool value) {
    if (rotateWhenVertical_ == value) return;
    rotateWhenVertical_ = value;
    RefreshWindowFont();
}

// Only a bar without borders docked at the bottom over the whole row has
// room for a grip.
void TdxBar::SetSizeGrip(bool value) {
    if (sizeGrip_ == value) return;
    sizeGrip_ = value;
    if (borderStyle_ == bbsNone && dockingStyle_ == dsBottom && wholeRow_) RefreshWindowBorders();
}

void TdxBar::SetOneOnRow(bool value) {
    // While a docked window of the site destroys its handle, the flag keeps its value, so column
    // counts taken in that time do not reach the bar.
    if (TdxDockControl* site = GetRealDockControl(); site && site->BarHandleDestroying()) return;
    oneOnRow_ = value;
}

void TdxBar::Updating() {
    TcxComponentCollectionItem::Updating();
    repositionPending_ = false;
}

void TdxBar::Updated() {
    // The base call comes first to end the updating state; otherwise Reposition would only set the
    // pending flag again.
    TcxComponentCollectionItem::Updated();
    if (!repositionPending_) return;
    repositionPending_ = false;
    Reposition();
}

void TdxBar::FreeControl() {
    TdxBarControl* window = dxBarToolbarWindow(this);
    if (!window) return;
    if (window->HandleAllocated()) window->HideWindow();
    TObject::Free(window);
}

void TdxBar::Reposition() {
    if (HasState(csUpdating)) {
        // Any number of changes inside an update bracket leave one flag, and Updated then moves
        // the window once.
        repositionPending_ = true;
        return;
    }
    TdxBarControl* window = dxBarToolbarWindow(this);
    // A window that is being moved or is saving its position is itself the source of the new
    // values, so it must not be placed from them.
    if (!window || !visible_ || window->SavingPosition() || window->Moving()) return;
    if (barManager_->Bars()->Moving()) return;
    if (window->IsDocked()) {
        // Undocking removes the old column without a layout (update is false); ShowControl then
        // docks the window again with a layout, so the site is arranged for the final state only.
        if (TdxDockControl* site = window->DockControl()) site->UndockBar(window, nullptr, false);
        ShowControl();
    } else if (window->HandleAllocated()) {
        PlaceFloatingWindow(window);
    }
}

void TdxBar::ReleaseWindowAndRow() {
    // The window goes first, while its row still exists; leaving the row afterwards may free it
    // when this was its last bar.
    FreeControl();
    LeaveDockRow(true);
}
