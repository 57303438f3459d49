/*
 * Runs a toolbar window, docked as a child of a site or floating as an owned popup, and works out
 * its size and the places of its controls. CalcBarSize starts from a wanted width and
 * CalcBarSizeAcross from a wanted height, and both choose between wrapped rows and a single line.
 * They leave results behind in the links' recent count and the controls' StartsNewRow flags, so
 * the size calculated last shapes the next layout. Recalc lays the links out first and then
 * derives control bounds and separators from their rectangles. Moves of the window reach the bar
 * through SaveBarPosition.
 */
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "ui/bars/manager/windows/dxBarQuickCustomization.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace {

// Shows every link for the duration of a measurement, and the count the
// collection had afterwards.
class TRecentCountScope {
public:
    // GetMaxLength passes -1 to measure all links and GetMinLength passes 1 to measure a single
    // recent one. The destructor puts the earlier count back on every way out, and copying is
    // deleted because a second copy would restore twice.
    TRecentCountScope(TdxBarItemLinks* links, int count) : links_(links) { links_->SetRecentItemCount(count); }
    ~TRecentCountScope() { links_->RestoreRecentItemCount(); }
    TRecentCountScope(const TRecentCountScope&) = delete;
    TRecentCountScope& operator=(const TRecentCountScope&) = delete;

private:
    TdxBarItemLinks* links_;
};

bool IsVerticalStyle(TdxBarDockingStyle style) { return style == dsLeft || style == dsRight; }
bool IsHorizontalStyle(TdxBarDockingStyle style) { return style == dsTop || style == dsBottom; }

// Whether the links wrap into rows when the window is measured for style:
// a floating window always wraps them, also when it is measured while it
// is docked (a drag that pulls it off its site asks for its floating size
// before the window floats).
bool WrapsIn(TdxBarControl* window, TdxBarDockingStyle style) { return style == dsNone || window->CanWrapItems(); }

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarControl: creation and the window
// ---------------------------------------------------------------------------

void TdxBarControl::SetBar(TdxBar* bar) {
    TdxBarDockedControl::SetBar(bar);
    // The window starts in the bar's docking style, which CreateParams needs to choose between a
    // child and a popup window. A null bar leaves the style as it was.
    if (bar) SetDockingStyle(bar->DockingStyle());
}

TdxBarControl::TdxBarControl(TComponent* owner)
    : TdxBarDockedControl(owner), markFadingHelper_(std::make_unique<TdxBarControlMarkFadingHelper>(this)) {
    // The indexes 0 to 2 stand for the three MDI buttons that GetMDIButtonsSize makes room for.
    for (int i = 0; i < 3; ++i)
        mdiButtonFadingHelpers_[i] = std::make_unique<TdxBarControlMDIButtonFadingHelper>(this, i);
}

TdxBarControl::~TdxBarControl() { RemoveObjectLink(previousFocusedBar_); }

void TdxBarControl::BeforeDestruction() {
    if (GetBarManager()->FocusedBarControl == this) GetBarManager()->FocusedBarControl = nullptr;
    // The window leaves its site's rows whatever happens to the manager, so
    // that no column outlives its window.
    if (TdxDockControl* site = dockControl_) {
        // The column is removed from every row without a lookup, because GetDockColumn finds
        // nothing once the bar is gone or the window counts as floating. The site is updated once,
        // after the last row.
        for (int i = 0; i < site->GetRowCount(); ++i) site->GetRow(i)->RemoveCol(this);
        site->UpdateDock();
    }
    // Focused mode ends while the object is still whole, before the base class starts its own
    // teardown.
    LeaveFocusedMode();
    TdxBarDockedControl::BeforeDestruction();
}

void TdxBarControl::CreateParams(TCreateParams& params) {
    TdxBarDockedControl::CreateParams(params);
    params.ExStyle = 0;
    params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    // A docked style alone is not enough for a child window: without a site there is no parent,
    // and the window becomes a popup. For a popup the parent given here is its owner, and Windows
    // keeps an owned window above its owner.
    if (IsDocked() && dockControl_) {
        params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        params.WndParent = dockControl_->Handle();
    } else {
        params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        TWinControl* owner = GetBarManager()->GetOwnerControl();
        params.WndParent = owner ? owner->Handle() : nullptr;
    }
}

void TdxBarControl::CreateWnd() {
    TdxBarDockedControl::CreateWnd();
    SetWindowTextW(Handle(), GetCaption().c_str());
    // With 1 as WPARAM the frame is drawn in its active look, although the window is not
    // activated.
    SendMessageW(Handle(), WM_NCACTIVATE, 1, 0);
}

void TdxBarControl::HideWindow() {
    if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    // The selected control is told even when no window handle exists, so it can't go on believing
    // that its bar is visible.
    if (TdxBarItemControl* selected = GetSelectedControl()) selected->BarVisibilityChanged(false);
}

void TdxBarControl::HandleDestroy(TMessage& message) {
    // The timer belongs to the window handle, so it is stopped before the base class handles
    // WM_DESTROY.
    if (markHintTimer_) {
        KillTimer(Handle(), MarkHintTimerId);
        markHintTimer_ = 0;
    }
    // While the site's windows go, the bars keep their stored place.
    TdxDockControl* site = IsDocked() ? dockControl_ : nullptr;
    // The old value is kept and put back instead of false, so that a destruction nested in another
    // one does not end the outer one's protection early. While the flag is set SaveBarPosition
    // returns without storing a docked place.
    const bool wasDestroying = site && site->BarHandleDestroying();
    if (site) site->SetBarHandleDestroying(true);
    const TScopeGuard restore([site, wasDestroying] {
        if (site) site->SetBarHandleDestroying(wasDestroying);
    });
    TdxBarDockedControl::WndProc(message);
    // A window destroyed from outside (with its site or form) hides its bar
    // once the destruction is over, and its bar comes back with the new
    // window when the restore list runs.
    TdxBar* bar = Bar();
    TdxBarManager* manager = GetBarManager();
    // Only a destruction that came from outside gets here: a locked window, a popup level, a
    // window object being destroyed, a hidden bar or a closing manager needs no restoring. The bar
    // is listed for restoring first and then hidden later, not in the middle of this message.
    if (!IsInternallyLocked() && !IsPopupLevel() && !IsDestroying() && bar && bar->Visible() &&
        !manager->IsDestroying()) {
        manager->AddBarToRestore(bar);
        manager->HideBarLater(bar);
    }
}

// A case that returns has dealt with the message completely, or has called the base class itself
// at the point where it needed it. A case that breaks still passes the message to the base class
// at the end, so work placed before a break runs ahead of the inherited handling.
void TdxBarControl::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_DESTROY:
            HandleDestroy(message);
            return;
        case WM_SIZE:
            if (IsDestroying()) return;
            TdxBarDockedControl::WndProc(message);
            // The view info depends on the client size, so it is calculated after the base class
            // has processed the new size.
            CalcViewInfo();
            return;
        case WM_NCCALCSIZE:
            HandleNcCalcSize(message);
            return;
        case CM_FONTCHANGED:
            UpdateCanvasFont();
            if (HandleAllocated()) {
                CalcDrawingConsts();
                if (!IsInternallyLocked()) {
                    // Dropping the mouse selection can run code that destroys this window. The
                    // life guard is asked before Rebuild, and a dead object is left at once
                    // without touching a member or the base call below.
                    TcxObjectLife self(this);
                    SelectItemControlByMouse(nullptr);
                    if (!self.Alive()) return;
                    Rebuild();
                }
            }
            break;
        case CM_ENABLEDCHANGED:
            TdxBarDockedControl::WndProc(message);
            // The base class takes in the new enabled state first, so the rebuild already works
            // with it.
            if (!IsInternallyLocked()) Rebuild();
            return;
        case WM_NCHITTEST:
            HandleNcHitTest(message);
            return;
        case WM_GETDLGCODE:
            message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
            return;
        case WM_SETCURSOR:
            // Over the drag grip the pointer shows that the toolbar moves;
            // while it is dragged the move cursor stays wherever it goes.
            if (!moving_ && CanDock() && HandleAllocated()) {
                POINT cursor{};
                GetCursorPos(&cursor);
                const TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
                TRect grip{};
                GetGripRect(grip);
                // The grip rectangle starts out empty, and PtInRect finds no point in an empty
                // rectangle, so a toolbar for which no grip is filled in shows the default cursor
                // everywhere.
                SetCursor(PtInRect(&grip, POINT{p.x, p.y}) ? crSizeAll : crDefault);
            }
            break;
        case WM_SETFOCUS:
            // A toolbar never takes the focus.
            return;
        case WM_CANCELMODE:
            // Windows sends WM_CANCELMODE when a mouse operation must stop, for instance because a
            // dialog opens. The button press is dropped here without running its command, and the
            // buttons are redrawn in their normal state.
            if (mdiPress_.Pressed || mdiPress_.Hot) {
                ReleaseCapture();
                mdiPress_.Pressed = false;
                mdiPress_.Hot = false;
                RedrawMDIButtons();
            }
            break;
        case WM_GETOBJECT:
            // The request goes straight to Windows and past the base class.
            message.Result = DefWindowProcW(Handle(), message.Msg, message.WParam, message.LParam);
            return;
        case WM_SIZING:
            HandleSizing(message);
            return;
        case WM_GETMINMAXINFO:
            HandleGetMinMaxInfo(message);
            return;
        case WM_WINDOWPOSCHANGING:
            HandleWindowPosChanging(message);
            return;
        case WM_MOUSEACTIVATE:
            TdxBarDockedControl::WndProc(message);
            // A floating toolbar comes to the front without taking the
            // activation.
            if (!IsDocked() && !IsActivated()) SetWindowZOrder(Handle(), HWND_TOP, false);
            return;
        case WM_TIMER:
            if (message.WParam == MarkHintTimerId) {
                HandleMarkHintTimer();
                return;
            }
            break;
        case WM_DXBAR_RAISEFLOATING:
            // Through the topmost band, so that the window system restacks
            // the window even where it still counts it above its owner
            // while the display already shows the owner over it.
            // Under a topmost owner the window stays in the topmost band.
            if (!IsDocked() && IsWindowVisible(Handle())) {
                // The display's events already received (the exposure of
                // the raised owner above all) are handled first, so that
                // the window order they bring is the one restacked here.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
                // The window can be hidden or lose its handle during the call above, so both are
                // asked again before it is restacked.
                if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
                const HWND owner = GetWindow(Handle(), GW_OWNER);
                SetWindowZOrder(Handle(), HWND_TOPMOST, false);
                // Leaving the topmost band puts a window above all others that are not topmost, so
                // the two calls together bring it to the front of the normal band.
                if (!owner || !(GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST))
                    SetWindowZOrder(Handle(), HWND_NOTOPMOST, false);
            }
            return;
        case WM_LBUTTONDBLCLK:
            // A double click on the caption, the grip or empty space floats
            // or docks the toolbar; one on the mark toggles it.
            if (hitTest_ == htDrag) {
                ToggleDocking();
                return;
            }
            if (!SkipMouseClick) {
                // ToggleMark may end in the destruction of this window, so the base class sees the
                // message only if the object is still alive.
                TcxObjectLife self(this);
                ToggleMark(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
                if (!self.Alive()) return;
            }
            break;
        default: break;
    }
    TdxBarDockedControl::WndProc(message);
}

void TdxBarControl::RepaintItemControl(TdxBarItemControl* control) {
    if (!HandleAllocated() || !control) return;
    // GetItemRect gives the full row height, not just the control's own rectangle, so the strips
    // above and below a low control are repainted with it. The background is not erased first,
    // which avoids flicker.
    TRect r{};
    GetItemRect(control, r);
    InvalidateRect(Handle(), &r, FALSE);
}

void TdxBarControl::AssignFont() { SetFont(GetBarFont()); }

void TdxBarControl::RefreshFont() {
    AssignFont();
    // The message is sent by hand so that WndProc recalculates the drawing constants and rebuilds
    // even when the font object itself stayed the same and only its contents changed.
    Perform(CM_FONTCHANGED);
}

// ---------------------------------------------------------------------------
// TdxBarControl: queries
// ---------------------------------------------------------------------------

TdxDockCol* TdxBarControl::GetDockColumn() {
    // The column is searched for on each call and not cached, so it can't go stale when the site
    // rearranges its rows. The result is null for a floating window, and also for a docked one
    // that its site has not placed in a row yet.
    if (!IsDocked() || !Bar() || !dockControl_) return nullptr;
    for (int r = 0; r < dockControl_->GetRowCount(); ++r) {
        TdxDockRow* row = dockControl_->GetRow(r);
        for (int c = 0; c < row->GetColCount(); ++c)
            if (row->GetCol(c)->BarControl == this) return row->GetCol(c);
    }
    return nullptr;
}

int TdxBarControl::GetDockColumnIndex() {
    TdxDockCol* col = GetDockColumn();
    // A window without a column also gets 0, the index of a first column. A caller that has to
    // tell the two apart must ask GetDockColumn. GetDockRowIndex works the same way.
    return col ? col->DockRow->IndexOfCol(col) : 0;
}

int TdxBarControl::GetDockRowIndex() {
    TdxDockCol* col = GetDockColumn();
    return col ? dockControl_->IndexOfRow(col->DockRow) : 0;
}

bool TdxBarControl::CanDock() { return Bar() && Bar()->CanDock(); }
bool TdxBarControl::IsEnabledAndVisible() {
    return IsEnabledWindow() && IsWindowVisible(Handle());
}
bool TdxBarControl::CanWrapItems() { return !IsDocked() || (Bar() && Bar()->MultiLine()); }
TClass TdxBarControl::GetQuickControlClass() { return TdxBarQuickControl::StaticClass(); }
bool TdxBarControl::HasCloseButton() { return !IsDocked() && Bar() && Bar()->CanClose() && AllowsCloseButton(); }
bool TdxBarControl::HasMDIButtonsArea() {
    return ShowsMDIButtons() || (IsMainMenu() && GetBarManager()->ShowCloseButton());
}

void TdxBarControl::GetMDIButtonsSize(TSize& size) {
    // With buttons of 20 by 18, three of them take 3 * 20 + 2 = 62 by 18 in a horizontal bar and
    // 20 by 3 * 18 + 2 = 56 in a vertical one. When the MDI buttons are not shown, the area holds
    // a single button, the close button of the main menu.
    if (ShowsMDIButtons())
        size = IsVertical() ? TSize{mdiButtonWidth_, 3 * mdiButtonHeight_ + 2}
                            : TSize{3 * mdiButtonWidth_ + 2, mdiButtonHeight_};
    else
        size = TSize{mdiButtonWidth_, mdiButtonHeight_};
}

int TdxBarControl::GetMDIButtonsWidth() {
    TSize size{};
    GetMDIButtonsSize(size);
    return size.cx;
}

int TdxBarControl::GetMDIButtonsHeight() {
    TSize size{};
    GetMDIButtonsSize(size);
    return size.cy;
}

std::wstring TdxBarControl::GetCaption() { return Bar() ? Bar()->Caption() : std::wstring(); }
TFont* TdxBarControl::GetBarFont() { return Bar() ? Bar()->Font() : GetBarManager()->Font(); }
TFont* TdxBarControl::GetEditFont() {
    return Bar() && Bar()->UseOwnFont() ? Bar()->EditFont() : TdxBarDockedControl::GetEditFont();
}

TCustomForm* TdxBarControl::GetParentForm() {
    if (IsDocked() && dockControl_) return dockControl_->GetAnyForm();
    return TdxBarDockedControl::GetParentForm();
}

TColor TdxBarControl::GetCaptionColor() {
    const TdxBarManager* manager = GetBarManager();
    return GetPainter()->GetFloatingCaptionColor(this, manager && manager->IsMainFormActive());
}

TColor TdxBarControl::GetCaptionTextColor() { return GetPainter()->GetFloatingCaptionTextColor(this); }

void TdxBarControl::ClientToScreenPoint(const TPoint& point, TPoint& screen) { screen = ClientToScreen(point); }

void TdxBarControl::RefreshShadow() {
    if (TdxBarShadow* shadow = ShadowWindow()) shadow->Rebuild();
}

bool TdxBarControl::IsMainMenu() { return Bar() && Bar()->IsMainMenu(); }
bool TdxBarControl::IsStatusBar() {
    // There is no flag for a status bar; it is recognized by its look: no border, docked at the
    // bottom and filling the whole row. Changing one of these properties changes the answer.
    return Bar() && Bar()->BorderStyle() == bbsNone && DockingStyle() == dsBottom && Bar()->WholeRow();
}
bool TdxBarControl::IsTextRotated() { return IsVertical() && Bar() && Bar()->RotateWhenVertical(); }

bool TdxBarControl::IsMarkVisible() {
    TdxBar* bar = Bar();
    // The mark shows when links are cut off, or when the painter draws an arrow for quick
    // customizing and the bar allows it. ShowMark set to false overrules both.
    return bar && bar->ShowMark() && (Truncated || (GetPainter()->BarShowsMarkArrow() && bar->AllowQuickCustomizing()));
}

bool TdxBarControl::IsFlatView() { return IsDocked() || GetBarManager()->Style() != bmsFlat; }

bool TdxBarControl::UsesRestSpace(TdxBarItemControl* control) {
    TdxBar* bar = Bar();
    if (!bar || !bar->UseRestSpace() || !control || !ItemLinks()) return false;
    TdxBarItemLinks* links = ItemLinks();
    // The last link of the whole collection counts, not the last visible one. If that link is
    // hidden, no control takes the rest space.
    return links->Count() > 0 && control->ItemLink() == links->GetItem(links->Count() - 1);
}

int TdxBarControl::GetSeparatorSize() { return GetPainter()->GetEtchedStripSize(); }
TBitmap* TdxBarControl::GetBackgroundBitmap() { return Bar() ? Bar()->BackgroundBitmap() : nullptr; }
bool TdxBarControl::CanFade() { return GetPainter()->SupportsFading() && GetFader(); }

bool TdxBarControl::IsLocked() {
    const bool locked = TdxBarDockedControl::IsLocked();
    // This query has a side effect: a bar asked while it is locked is marked as changed, so that
    // the work skipped now can be caught up on after unlocking.
    if (locked && Bar()) Bar()->SetChangedMark(true);
    return locked;
}

void TdxBarControl::RequestAsyncRebuild() {
    // The message is posted, not sent, so the rebuild runs after the current message is done.
    // Floating windows and the standard style are left out.
    if (GetBarManager()->GetEffectiveStyle() != bmsStandard && IsDocked() && HandleAllocated())
        PostMessageW(Handle(), WM_DXBAR_REBUILD, 0, 0);
}


TdxBarItemControl* TdxBarControl::ControlOf(TdxBarItemLink* link) {
    // Measuring may come before the link has ever been shown, so the control is created on demand.
    // The result can still be null; ControlSize then counts the link as 0 by 0, and the layout
    // loops skip it.
    if (!link->Control()) link->CreateControl();
    return link->Control();
}

TSize TdxBarControl::ControlSize(TdxBarItemLink* link) {
    TdxBarItemControl* control = ControlOf(link);
    return control ? TSize{control->GetCalculatedWidth(), control->GetCalculatedHeight()} : TSize{};
}

// ---------------------------------------------------------------------------
// TdxBarControl: rebuilding, bounds and position
// ---------------------------------------------------------------------------

void TdxBarControl::DoRebuild(bool full) {
    TdxBarDockedControl::DoRebuild(full);
    // A docked window does not choose its own size; its site does that for all the windows in its
    // rows. A floating window sizes itself below.
    if (IsDocked()) {
        if (dockControl_) dockControl_->UpdateDock();
    } else if (HandleAllocated()) {
        // A floating window takes the size its links need at its width.
        TSize size{};
        // The present client width goes in as the wanted width, so a rebuild mainly changes the
        // height: links that no longer fit in a row wrap into another one. The width can still
        // move to what the rows really need.
        CalcBarSize(dsNone, ClientWidth(), size);
        SetClientSize(size.cx, size.cy);
    }
    CalcViewInfo();
    if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
    Invalidate();
    TdxBarManagerList* list = dxBarManagerList();
    TdxBarManager* customizing = list ? list->GetCustomizingManager() : nullptr;
    // Invalidate covers the client area only, so the frame has to be asked for separately. It is
    // redrawn while another manager is being customized, or when a custom background reaches into
    // it.
    if (customizing && customizing != GetBarManager())
        SendMessageW(Handle(), WM_NCPAINT, 1, 0);
    else if (HasCustomBackground())
        SendMessageW(Handle(), WM_NCPAINT, 0, 0);
}

void TdxBarControl::Repaint() {
    if (GetBarManager()->IsUpdateLocked()) {
        // Nothing is drawn during an update lock; the mark on the bar records that a repaint is
        // owed.
        if (Bar()) Bar()->SetChangedMark(true);
        return;
    }
    TdxBarDockedControl::Repaint();
}

void TdxBarControl::SetDockControl(TdxDockControl* value) {
    dockControl_ = value;
    UpdateDoubleBuffered();
}

void TdxBarControl::UpdateStyle() {
    UpdateDoubleClicks();
    CalcDrawingConsts();
    if (IsDocked()) {
        RecalcFrame();
    } else if (TdxBar* bar = Bar()) {
        // A floating window is made again.
        bar->SetVisible(false);
        bar->SetVisible(true);
    }
}

void TdxBarControl::ApplyNewBounds() {
    // Equal bounds are skipped because SetBounds would otherwise run through WindowPosChanged,
    // which saves the bar's position, for no change at all.
    const TRect current = BoundsRect();
    if (current.left == NewLeft && current.top == NewTop && current.right - current.left == NewWidth &&
        current.bottom - current.top == NewHeight)
        return;
    SetBounds(NewLeft, NewTop, NewWidth, NewHeight);
}

void TdxBarControl::RecalcFrame() {
    UpdateDoubleBuffered();
    UpdateFrame();
    Rebuild();
}

void TdxBarControl::UpdateFrame() {
    // Position, size and order all stay the same. SWP_FRAMECHANGED makes Windows send
    // WM_NCCALCSIZE again, which is how a changed border or grip takes effect; RecalcFrame
    // therefore calls this before it rebuilds the contents.
    if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TdxBarControl::SetDockingStyle(TdxBarDockingStyle style) {
    // Truncated describes the line in the old docking style and would keep the mark visible in the
    // new one, so it is cleared before the style changes. Setting the same style again keeps it.
    if (style != DockingStyle()) Truncated = false;
    TdxBarDockedControl::SetDockingStyle(style);
}

// The bar takes the window's docking style and site where the toolbar
// drag changes them (TdxBar::TakeWindowDocking), not here: the window moves
// and resizes several times while it changes sites, and the bar, told of
// each, would re-dock the window half way.
void TdxBarControl::WindowPosChanged(const WINDOWPOS& windowPos) {
    TdxBarDockedControl::WindowPosChanged(windowPos);
    if (Bar() && !IsInternallyLocked()) SaveBarPosition();
    const bool moved = !(windowPos.flags & SWP_NOMOVE);
    const bool sized = !(windowPos.flags & SWP_NOSIZE);
    // An open quick popup follows the mark as the window moves or resizes.
    if ((moved || sized) && quickPopup_) quickPopup_->OwnerMoved();
    // A status-bar-like toolbar that moved onto or off its parent's bottom
    // gains or loses its size grip.
    if (moved && !sized && Bar() && Bar()->HasSizeGrip() != hasSizeGrip_) RecalcFrame();
}

void TdxBarControl::SaveBarPosition() {
    TdxBar* bar = Bar();
    TdxBarManager* manager = GetBarManager();
    // Places passed through during a drag are not stored, and neither is the position of a hidden
    // bar, so the stored one remains the last place where the bar really stood.
    if (!bar || !bar->Visible() || moving_ || manager->IsDestroying()) return;
    savingPosition_ = true;
    manager->LockDesignerModified(true, true);
    // The guard covers the early return below as well. Without it the designer lock would stay on
    // and savingPosition_ would stay set.
    const TScopeGuard done([this, manager] {
        savingPosition_ = false;
        manager->LockDesignerModified(false, true);
    });
    if (IsDocked()) {
        if (!dockControl_ || dockControl_->BarHandleDestroying() || manager->IsCreatingBarWindows()) return;
        bar->SetDockedDockingStyle(DockingStyle());
        // A standard site is stored as null, since the docking style alone identifies it. Only a
        // dock control of another kind is stored by pointer.
        bar->SetDockedDockControl(dockControl_->IsStandardDock() ? nullptr
                                                                 : dynamic_cast<TdxBarDockControl*>(dockControl_));
        // Without a column the window is not placed yet, and its coordinates say nothing about the
        // row, so the stored left and top stay as they are.
        if (TdxDockCol* col = GetDockColumn()) {
            bar->SetOneOnRow(col->DockRow->GetColCount() == 1);
            bar->SetDockedLeft(Left());
            bar->SetDockedTop(Top());
        }
    } else {
        bar->SetFloatLeft(Left());
        bar->SetFloatTop(Top());
        bar->SetFloatClientWidth(ClientWidth());
        bar->SetFloatClientHeight(ClientHeight());
    }
}

// ---------------------------------------------------------------------------
// TdxBarControl: the row layout of the controls
// ---------------------------------------------------------------------------

void TdxBarControl::CalcDrawingConsts() {
    TdxBarDockedControl::CalcDrawingConsts();
    mdiButtonWidth_ = GetSystemMetrics(SM_CXMENUSIZE) - 2;
    mdiButtonHeight_ = GetSystemMetrics(SM_CYMENUSIZE) - 4;
    markExtent_ = GetPainter()->GetMarkSize(this);
    // The touch minimum is applied last, after each extent has its metric or painter value, and
    // every later size calculation reads the enlarged values.
    ApplyTouchMinSize(mdiButtonWidth_);
    ApplyTouchMinSize(mdiButtonHeight_);
    ApplyTouchMinSize(markExtent_);
}

void TdxBarControl::UpdateLayout() {
    // The items rectangle comes first because the positions are worked out inside it.
    CalcItemsRect();
    CalcControlsPositions(GetItemsOrientation(), 0);
}

// Centres the links rowFirst to rowLast across their row once its thickness is known. A control 16
// high in a row of 22 moves down by (22 - 16) / 2 = 3. In a vertical bar the rows grow from the
// right edge, so the same control moves by (16 - 22) / 2 = -3, to the left. Each link also stores
// the row thickness, which GetItemRect and the separators use.
void TdxBarControl::FinishRow(int rowFirst, int rowLast, int rowThick, bool vertical) {
    TdxBarItemLinks* links = ItemLinks();
    for (int i = rowFirst; i <= rowLast; ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        TRect r = link->ItemRect();
        if (vertical)
            OffsetRect(&r, (r.right - r.left - rowThick) / 2, 0);
        else
            OffsetRect(&r, 0, (rowThick - (r.bottom - r.top)) / 2);
        link->SetItemRect(r);
        link->SetRowHeight(rowThick);
    }
}

// Places the visible links one after the other along pos. With wrapping, a link that does not fit
// opens a new row; without it, the loop ends there and the remaining links get no place from this
// pass. The rules have to agree with CalcMultiLineSize and MeasureLine, which gave the window its
// size.
void TdxBarControl::CalcToolbarControlsPositions() {
    TdxBarItemLinks* links = ItemLinks();
    if (!links) return;
    const bool multi = CanWrapItems();
    const bool vertical = IsVertical();
    int avail = vertical ? ClientHeight() : ClientWidth();
    // The mark stands at the end of the line in a docked window only, so its room is taken off
    // before a link is placed.
    if (IsDocked()) avail -= GetMarkSize();
    int rowOffset = 0, rowFirst = 0, pos = 0, rowThick = 0, clientWidth = 0;
    if (multi) {
        // Vertical rows are placed from the right edge leftwards, so the client width is needed as
        // their starting point.
        if (vertical) clientWidth = ClientWidth();
    } else {
        // A single line is as thick as the window itself, known from the start, so each control
        // can be centred at once and FinishRow is not needed.
        rowThick = vertical ? ClientWidth() : ClientHeight();
        if (HasMDIButtonsArea()) avail -= vertical ? GetMDIButtonsHeight() : GetMDIButtonsWidth();
    }
    const int count = links->GetVisibleItemCount();
    int lastPlaced = -1;
    for (int i = 0; i < count; ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        TdxBarItemControl* control = ControlOf(link);
        if (!control) continue;
        control->LastInRow = false;
        int length = control->GetCalculatedWidth();
        int thick = control->GetCalculatedHeight();
        if (vertical) std::swap(length, thick);
        int sep = link->BeginGroup() && pos > 0 ? GetSeparatorSize() : 0;
        // With room for 100 and links of 40 each, the third would end at 120 and wraps. The first
        // link of a row is placed even if it is too long, because wrapping it again would not
        // help; in a single line WrapsWhenEmpty lifts that exception. StartsNewRow carries over
        // the breaks chosen by CalcMultiLineSize, which may come earlier than the length demands.
        if ((((pos > 0 || (!multi && WrapsWhenEmpty())) && pos + sep + length > avail)) ||
            (multi && control->StartsNewRow)) {
            if (!multi) break;
            if (lastPlaced >= 0) links->GetVisibleItem(lastPlaced)->Control()->LastInRow = true;
            if (lastPlaced >= rowFirst) FinishRow(rowFirst, lastPlaced, rowThick, vertical);
            rowFirst = i;
            // The separator of a group that opens a row moves between the rows: after a row 22
            // thick, a separator of 6 starts the next row at 28. Recalc draws its line in that
            // gap.
            rowOffset += rowThick + sep;
            pos = 0;
            sep = 0;
            rowThick = 0;
        }
        TRect r{};
        if (multi && vertical)
            r = TRect{clientWidth - rowOffset - thick, pos + sep, clientWidth - rowOffset, pos + sep + length};
        else if (multi)
            r = TRect{pos + sep, rowOffset, pos + sep + length, rowOffset + thick};
        else if (vertical)
            r = TRect{(rowThick - thick) / 2, pos + sep, (rowThick - thick) / 2 + thick, pos + sep + length};
        else
            r = TRect{pos + sep, (rowThick - thick) / 2, pos + sep + length, (rowThick - thick) / 2 + thick};

        const int align = control->GetAlign();
        if (align != iaLeft) {
            if (multi && HasMDIButtonsArea()) {
                const int mdi = vertical ? GetMDIButtonsHeight() : GetMDIButtonsWidth();
                // Room for the MDI buttons is reserved only if they still fit behind this control;
                // otherwise they need a row of their own, as in CalcMultiLineSize.
                if ((vertical ? r.bottom : r.right) + mdi <= avail) avail -= mdi;
            }
            const int end = vertical ? r.bottom : r.right;
            int shift = 0;
            // For a control that ends at 60 with room for 200, centring shifts it by (200 - 60) /
            // 2 = 70 and right alignment by 140. A client-aligned control is not shifted but
            // stretched.
            if (align == iaCenter) shift = (avail - end) / 2;
            if (align == iaRight) shift = avail - end;
            if (vertical)
                OffsetRect(&r, 0, shift);
            else
                OffsetRect(&r, shift, 0);
            if (align == iaClient) {
                LONG& rEnd = vertical ? r.bottom : r.right;
                const int start = vertical ? r.top : r.left;
                // The control is stretched to the end of the line but never below its minimum
                // width: from 60 it reaches 200 if there is room, while with room for only 80 and
                // a minimum of 40 it ends at 100.
                rEnd = std::max<LONG>(avail, start + control->GetMinWidth());
            }
            // An aligned control uses up the line, so a link after it no longer fits and wraps or
            // is cut off.
            pos = avail;
            if (i < count - 1) Truncated = true;
        } else {
            pos += sep + length;
        }
        link->SetItemRect(r);
        // While a wrapped row is still growing this is only a provisional height; FinishRow
        // overwrites it with the final one.
        link->SetRowHeight(rowThick);
        rowThick = std::max(rowThick, thick);
        lastPlaced = i;
    }
    // The loop marks the end of a row only when the next row opens, so the final row is closed
    // here. GetDropPosition depends on every row having its LastInRow control.
    if (lastPlaced >= 0) links->GetVisibleItem(lastPlaced)->Control()->LastInRow = true;
    if (multi && lastPlaced >= rowFirst) FinishRow(rowFirst, lastPlaced, rowThick, vertical);
}

void TdxBarControl::GetItemRect(TdxBarItemControl* control, TRect& r) {
    GetControlRect(control, r);
    if (!control || !control->ItemLink()) return;
    // Widens the control's rectangle to the full row thickness and so undoes the centring of
    // FinishRow: a control from 3 to 19 in a row of 22 becomes 0 to 22. A control without a link
    // keeps its own rectangle.
    const int rowHeight = control->ItemLink()->RowHeight();
    if (IsVertical()) {
        r.left -= (rowHeight - (r.right - r.left)) / 2;
        r.right = r.left + rowHeight;
    } else {
        r.top -= (rowHeight - (r.bottom - r.top)) / 2;
        r.bottom = r.top + rowHeight;
    }
}

bool TdxBarControl::GetDropPosition(const TPoint& point, TdxBarItemLink*& link, bool& before) {
    // The base class answers first; what follows handles the points it leaves open, such as the
    // empty space behind the last control of a row.
    if (TdxBarDockedControl::GetDropPosition(point, link, before)) return true;
    TdxBarItemLinks* links = ItemLinks();
    const TRect client = ClientRect();
    const POINT p{point.x, point.y};
    if (!links || !PtInRect(&client, p)) return false;
    const bool vertical = IsVertical();
    // The row under the point, found by the control that ends it.
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemControl* control = links->GetVisibleItem(i)->Control();
        if (!control || !control->LastInRow) continue;
        const TRect r = links->GetVisibleItem(i)->ItemRect();
        if (vertical ? point.x < r.left || point.x >= r.right : point.y < r.top || point.y >= r.bottom) continue;
        int target = i;
        before = vertical ? point.y < r.top : point.x < r.left;
        const int align = control->GetAlign();
        // A point ahead of the row's last control leads to the first link of that row: the walk
        // goes back until the link before it ends another row, or until index 0. A centred or
        // right-aligned control has empty space in front of it, so there the drop goes directly
        // before that control.
        if (before && align != iaCenter && align != iaRight) {
            while (target > 0) {
                TdxBarItemControl* previous = links->GetVisibleItem(target - 1)->Control();
                if (previous && previous->LastInRow) break;
                --target;
            }
        }
        link = links->GetVisibleItem(target);
        return true;
    }
    return false;
}

TRegionHandle TdxBarControl::CreateItemControlRegion(TdxBarItemControl* control) {
    TRect r{};
    GetItemRect(control, r);
    TRegionHandle region(CreateRectRgnIndirect(&r));
    int index = -1;
    // A control that begins a group owns the separator in front of it, so the region covers both
    // and they are handled as one.
    if (BarViewInfo() && BarViewInfo()->FindSeparatorOf(control, index)) {
        TRect separator{};
        TdxBarSeparatorKind kind{};
        BarViewInfo()->GetSeparator(index, separator, kind);
        const TRegionHandle extra(CreateRectRgnIndirect(&separator));
        CombineRgn(region.Get(), region.Get(), extra.Get(), RGN_OR);
    }
    return region;
}

// ---------------------------------------------------------------------------
// TdxBarControl: minimum, maximum and preferred sizes
// ---------------------------------------------------------------------------

int TdxBarControl::GetLargestControlSize(bool width, bool docked) {
    TdxBarItemLinks* links = ItemLinks();
    int size = 0;
    // The full list is used and not the visible one, so the result does not depend on the recent
    // count that happens to be set during a measurement.
    const int count = links ? links->GetFullItemCount() : 0;
    for (int i = 0; i < count; ++i)
        if (TdxBarItemControl* control = ControlOf(links->GetFullItem(i)))
            size = std::max(size, width ? control->GetCalculatedWidth() : control->GetCalculatedHeight());
    if (count == 0 && docked) {
        // An empty docked toolbar keeps the size of one glyph button.
        const int glyph = GetBarManager()->ImageOptions()->GlyphSize();
        size = width ? GetPainter()->CalcButtonWidthForGlyph(glyph, 0) : GetPainter()->CalcButtonHeightForGlyph(glyph, 0);
    }
    return size;
}

// The minimum and maximum sizes are mirror images: width for a toolbar
// docked at the top or bottom is what height is for one docked at the left
// or right. alongWidth picks the width.
int TdxBarControl::GetMinLength(TdxBarDockingStyle style, bool alongWidth) {
    TdxBarItemLinks* links = ItemLinks();
    // The style whose rows run along the measured extent.
    const bool rowsAlong = alongWidth ? IsHorizontalStyle(style) : IsVerticalStyle(style);
    auto sizeOf = [alongWidth](const TSize& s) { return static_cast<int>(alongWidth ? s.cx : s.cy); };
    const int mdi = HasMDIButtonsArea() ? (alongWidth ? GetMDIButtonsWidth() : GetMDIButtonsHeight()) : 0;
    int length = 0;
    // When rows run across the measured extent, or links can wrap, the window may shrink until one
    // control fills it, so the largest control decides.
    if (!rowsAlong || CanWrapItems() || !links) {
        length = std::max(GetLargestControlSize(alongWidth, style != dsNone), mdi);
        // A floating window must also have room for the mark and the close button in its caption,
        // and is never narrower than 51 before the margins are added.
        if (style == dsNone && alongWidth) {
            TSize button{};
            GetPainter()->GetCaptionButtonSize(button);
            length = std::max<int>(length, std::max<int>(GetMarkSize() + (HasCloseButton() ? button.cx : 0), 51));
        }
    } else {
        {
            // A single line can hide its links behind the mark, so the first link shown with a
            // recent count of 1 is enough. The inner block ends the scope here, before anything
            // else is measured.
            const TRecentCountScope oneRecent(links, 1);
            length = links->GetVisibleItemCount() > 0 ? sizeOf(ControlSize(links->GetVisibleItem(0)))
                                                      : GetLargestControlSize(alongWidth, true);
        }
        length += mdi;
    }
    TRect margins{};
    GetItemsMargins(margins);
    length += alongWidth ? margins.left + margins.right : margins.top + margins.bottom;
    // The mark takes room along the rows of a docked window.
    if (alongWidth ? IsDockedHorizontally() : IsVertical() && IsDocked()) length += GetMarkSize();
    // The touch minimum applies to the finished sum, with margins and mark included.
    ApplyTouchMinSize(length);
    return length;
}

int TdxBarControl::GetMaxLength(TdxBarDockingStyle style, bool alongWidth) {
    TdxBarItemLinks* links = ItemLinks();
    const bool rowsAlong = alongWidth ? IsHorizontalStyle(style) : IsVerticalStyle(style);
    const int mdi = HasMDIButtonsArea() ? (alongWidth ? GetMDIButtonsWidth() : GetMDIButtonsHeight()) : 0;
    int length = 0;
    if ((rowsAlong || WrapsIn(this, style)) && links) {
        // The longest useful length is one line with every link in it, so recently unused links
        // are shown while it is added up.
        const TRecentCountScope all(links, -1);
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemLink* link = links->GetVisibleItem(i);
            const TSize size = ControlSize(link);
            length += GetSeparatorSizeBefore(link) + (alongWidth ? size.cx : size.cy);
        }
        length += mdi;
        if (alongWidth ? IsDockedHorizontally() : IsVertical() && IsDocked()) length += GetMarkSize();
    } else {
        length = std::max(GetLargestControlSize(alongWidth, false), mdi);
    }
    TRect margins{};
    GetItemsMargins(margins);
    length += alongWidth ? margins.left + margins.right : margins.top + margins.bottom;
    // A bar with few or small links could come out shorter than its minimum; the maximum is raised
    // so that the two never cross.
    length = std::max(length, GetMinLength(style, alongWidth));
    ApplyTouchMinSize(length);
    return length;
}

int TdxBarControl::GetMinWidth(TdxBarDockingStyle style) { return GetMinLength(style, true); }
int TdxBarControl::GetMinHeight(TdxBarDockingStyle style) { return GetMinLength(style, false); }
int TdxBarControl::GetMaxWidth(TdxBarDockingStyle style) { return GetMaxLength(style, true); }
int TdxBarControl::GetMaxHeight(TdxBarDockingStyle style) { return GetMaxLength(style, false); }

void TdxBarControl::MeasureLine(int limit, bool vertical, TSize& size, bool& truncated) {
    // TReverseSize swaps the axes for a vertical line: X always runs along the line and Y across
    // it, so one loop serves both directions.
    TReverseSize line{TSize{}, vertical};
    truncated = false;
    TdxBarItemLinks* links = ItemLinks();
    for (int i = 0; links && i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        const int sep = link->BeginGroup() ? GetSeparatorSize() : 0;
        TReverseSize item{ControlSize(link), vertical};
        // The first link is accepted even if it is longer than the limit, so a line with links is
        // never measured as empty. The link that does not fit is left out of the size.
        if (line.X() + sep + item.X() > limit && i > 0) {
            truncated = true;
            break;
        }
        line.X() += sep + item.X();
        line.Y() = std::max<LONG>(line.Y(), item.Y());
    }
    size = line.Size;
}

// The single-line rule with length along the line: the recent links first.
void TdxBarControl::CalcSingleLineSize(TdxBarDockingStyle style, int length, bool vertical, TSize& size) {
    TdxBarItemLinks* links = ItemLinks();
    TReverseSize result{TSize{GetMinWidth(style), GetMinHeight(style)}, vertical};
    TReverseSize mdi{TSize{}, vertical};
    if (HasMDIButtonsArea()) GetMDIButtonsSize(mdi.Size);
    // The buttons, and below them the mark, come off the length first, so that links are measured
    // against the room they really get.
    length = std::max<int>(length, result.X()) - mdi.X();
    links->SetRecentItemCount(-1);
    if (links->GetVisibleItemCount() == 0) {
        size = result.Size;
        return;
    }
    length -= GetMarkSize();
    TReverseSize measured{TSize{}, vertical};
    bool truncated = false;
    // In these cases no link is preferred to another: they are taken in order until the line is
    // full, and the rest is cut off.
    if (!links->UsesRecentItems() || GetBarManager()->IsDesigning()) {
        MeasureLine(length, vertical, measured.Size, truncated);
    } else {
        const int total = links->GetVisibleItemCount();
        TSize previous{};
        bool allFit = true;
        // Recent links are added one at a time until the line overflows. With room for 100 and
        // three links of 40, one needs 40, two need 80 and three would need 120, so the count is
        // set to 2 and the size of 80 is kept. The count stays set afterwards and decides which
        // links the toolbar shows.
        for (int n = 1; n <= total; ++n) {
            links->SetRecentItemCount(n);
            TSize line{};
            MeasureLine(length, vertical, line, truncated);
            if (truncated) {
                allFit = false;
                links->SetRecentItemCount(n - 1);
                if (n == 1) {
                    measured.X() = result.X() - GetMarkSize();
                    measured.Y() = result.Y();
                } else {
                    measured.Size = previous;
                }
                break;
            }
            previous = line;
        }
        if (allFit) {
            // Everything fits, so the limit is removed altogether instead of staying at the
            // present total.
            links->SetRecentItemCount(-1);
            measured.Size = previous;
        }
    }
    // The room for the mark was taken off the length above and is added back here.
    result.X() = std::max<LONG>(result.X(), measured.X() + GetMarkSize());
    result.Y() = measured.Y();
    if (HasMDIButtonsArea()) {
        result.X() += mdi.X();
        result.Y() = std::max<LONG>(result.Y(), mdi.Y());
    }
    size = result.Size;
}

void TdxBarControl::CalcBarSize(TdxBarDockingStyle style, int length, TSize& size) {
    // Wrapping comes first because a floating window wraps in every case. A vertical bar that does
    // not wrap ignores the wanted width and reports its full height; the site decides how much of
    // that it gets. A horizontal one fits its recent links into the length. The recent count is
    // left as set, for the layout that follows.
    size = TSize{};
    if (!ItemLinks()) return;
    if (WrapsIn(this, style)) {
        ItemLinks()->SetRecentItemCount(-1);
        CalcWrappedSize(style, length, size, false, false);
    } else if (IsVerticalStyle(style)) {
        ItemLinks()->SetRecentItemCount(-1);
        size = TSize{GetMinWidth(style), GetMaxHeight(style)};
    } else if (IsHorizontalStyle(style)) {
        CalcSingleLineSize(style, length, false, size);
    }
    CalcViewInfo();
}

void TdxBarControl::CalcBarSizeAcross(TdxBarDockingStyle style, int length, TSize& size, bool bounded) {
    // The mirror image of CalcBarSize for a wanted height: here the vertical bar picks its recent
    // links to fit, and the horizontal one ignores the length and reports its full width.
    size = TSize{};
    if (!ItemLinks()) return;
    if (WrapsIn(this, style)) {
        ItemLinks()->SetRecentItemCount(-1);
        CalcWrappedSize(style, length, size, true, bounded);
    } else if (IsVerticalStyle(style)) {
        CalcSingleLineSize(style, length, true, size);
    } else if (IsHorizontalStyle(style)) {
        ItemLinks()->SetRecentItemCount(-1);
        size = TSize{GetMaxWidth(style), GetMinHeight(style)};
    }
    CalcViewInfo();
}

void TdxBarControl::CalcWrappedSize(TdxBarDockingStyle style, int length, TSize& size, bool acrossRows, bool bounded) {
    const bool vertical = IsVerticalStyle(style);
    auto layout = [&](int rowLength, TSize& result) {
        result = TSize{GetMinWidth(style), GetMinHeight(style)};
        CalcMultiLineSize(style, rowLength, result);
    };
    // The wanted extent runs along the rows when a width is given for horizontal rows or a height
    // for vertical ones. Then one layout is enough. In the other two cases a thickness is wanted,
    // and a row length that produces it has to be searched for.
    if (acrossRows == vertical) {
        layout(length, size);
        return;
    }
    // length is the wanted thickness: the rows are shortened until the
    // layout is that thick.
    int rowLength = vertical ? GetMaxHeight(style) : GetMaxWidth(style);
    // The search starts from the longest row, where all links share one line, and shortens it by
    // one pixel at a time. Three links of 40 by 22 start at 120 with a thickness of 22; at 119 the
    // third one wraps and the thickness becomes 44, which ends the search for a wanted 40.
    TSize current{};
    layout(rowLength, current);
    TSize remembered = current;
    int rememberedLength = rowLength;
    auto thickness = [vertical](const TSize& s) { return vertical ? s.cx : s.cy; };
    auto along = [vertical](const TSize& s) { return vertical ? s.cy : s.cx; };
    while (thickness(current) < length && rowLength > 0) {
        remembered = current;
        rememberedLength = rowLength;
        TSize next{};
        layout(rowLength - 1, next);
        // Below the shortest row the layout no longer changes.
        if (along(next) == along(current) && rowLength - 1 < along(current)) break;
        --rowLength;
        current = next;
    }
    // A bounded result must not outgrow the wanted thickness, so the last thinner layout is taken,
    // 22 in the example above. It has to be run again, not just remembered, because each layout
    // also sets the StartsNewRow flags of the controls.
    if (bounded && thickness(current) >= length) layout(rememberedLength, current);
    size = current;
}

// Breaks the links into rows and measures the result; size comes in holding the minimum. Groups
// are kept together where possible. With a limit of 100, links of 40, 30 and 40 and a separator of
// 6 before the second, the third would reach 116. The loop returns to the second, which opens a
// new row of 70. At a height of 22 the total is 22 + 6 + 22 = 50.
void TdxBarControl::CalcMultiLineSize(TdxBarDockingStyle style, int length, TSize& size) {
    const bool vertical = IsVerticalStyle(style);
    TReverseSize result{size, vertical};
    TReverseSize mdi{TSize{}, vertical};
    if (HasMDIButtonsArea()) GetMDIButtonsSize(mdi.Size);
    int limit = std::max<int>(length, result.X());
    if (style != dsNone) limit -= GetMarkSize();
    TdxBarItemLinks* links = ItemLinks();
    const int count = links->GetVisibleItemCount();
    int rowLength = 0, rowThick = 0, rows = 0, maxLength = 0;
    // These hold the latest group start in the current row, and the row's length and thickness
    // just before it, which is all that is needed to go back to that point.
    int groupLink = -1, groupRowLength = 0, groupRowThick = 0;
    bool canBreak = true, retry = false;
    for (int i = 0; i < count;) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        TdxBarItemControl* control = ControlOf(link);
        if (!control) {
            ++i;
            continue;
        }
        int sep = 0;
        // A group that already stands at the start of a row gets no separator and no return point,
        // since moving it to the next row would gain nothing.
        if (link->BeginGroup() && rowLength > 0) {
            sep = GetSeparatorSize();
            groupLink = i;
            groupRowLength = rowLength;
            groupRowThick = rowThick;
        }
        TReverseSize item{ControlSize(link), vertical};
        // Three things open a row: a link that does not fit, the repeated pass over a group start,
        // and a new group after a group that had to be split. In the last case canBreak is false,
        // so the next group does not continue behind the remains of the split one.
        if ((rowLength > 0 && rowLength + sep + item.X() > limit) || retry || (sep > 0 && !canBreak)) {
            control->StartsNewRow = true;
            canBreak = false;
            if (groupLink >= 0) {
                if (!retry) {
                    // The whole group moves to the next row.
                    i = groupLink;
                    rowLength = groupRowLength;
                    rowThick = groupRowThick;
                    groupLink = -1;
                    canBreak = true;
                    retry = true;
                    continue;
                }
                // The pass over the group start is complete; clearing retry ensures that the loop
                // goes back only once for each group and always moves on.
                canBreak = true;
                retry = false;
            }
            maxLength = std::max(maxLength, rowLength);
            rowLength = item.X();
            groupLink = -1;
            // The separator goes between the rows, as in CalcToolbarControlsPositions, and the
            // closed row is added to the thickness so far.
            rows += sep + rowThick;
            rowThick = 0;
        } else {
            // The flag is cleared explicitly, because a control may still carry a break from an
            // earlier layout or from before the loop went back.
            control->StartsNewRow = false;
            rowLength += sep + item.X();
        }
        rowThick = std::max<int>(rowThick, item.Y());
        ++i;
    }
    if (count > 0) result.Y() = rowThick + rows;
    if (HasMDIButtonsArea()) {
        // The MDI buttons stand behind the last row if they fit; otherwise they add a row of their
        // own.
        if (rowLength + mdi.X() > limit)
            result.Y() += mdi.Y();
        else
            rowLength += mdi.X();
    }
    // The last row was never closed inside the loop, so its length is compared separately with the
    // longest earlier one.
    result.X() = std::max<LONG>({result.X(), maxLength, rowLength});
    size = result.Size;
    CalcViewInfo();
}

// ---------------------------------------------------------------------------
// TdxBarControlViewInfo
// ---------------------------------------------------------------------------

void TdxBarControlViewInfo::Recalc() {
    auto* window = static_cast<TdxBarControl*>(BarControl());
    // The layout has to run first, as everything below reads the rectangles and row heights it
    // stores in the links.
    window->UpdateLayout();
    ResetLists();
    TdxBarItemLinks* links = window->ItemLinks();
    if (!links) return;
    const bool vertical = window->IsVertical();
    const int markSize = window->IsDocked() ? window->GetMarkSize() : 0;
    const int clientWidth = window->ClientWidth();
    const int clientHeight = window->ClientHeight();
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        TdxBarItemControl* control = link->Control();
        if (!control) continue;
        const TRect r = link->ItemRect();
        control->ViewInfo()->SetBounds(r);
        AppendControlViewInfo(control->ViewInfo());
        // A link behind the mark keeps its place in the list, without a
        // separator.
        if (!link->BeginGroup() || IsRectEmpty(&r)) continue;
        const int size = window->GetSeparatorSize();
        const int rowHeight = link->RowHeight();
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        TRect line{};
        // A group inside a column of a vertical bar, or one that opens a later row of a horizontal
        // bar, has its separator above it. In the remaining cases the separator stands beside the
        // control.
        const bool across = vertical ? r.top > 0 : (r.left == 0 && r.top > 0);
        if (across) {
            if (vertical) {
                const int left = r.left - (rowHeight - width) / 2;
                line = TRect{left, r.top - size, left + rowHeight, r.top};
            } else {
                // The line is placed from the edge of the row and not of the centred control. A
                // control 16 high at 31 in a row of 22, with a separator of 6, gives 31 - 3 - 6 =
                // 22, so the line fills 22 to 28, the gap left between the two rows.
                const int top = r.top - (rowHeight - height) / 2 - size;
                line = TRect{0, top, clientWidth - markSize, top + size};
            }
            AppendSeparator(line, skHorizontal, control);
        } else {
            if (vertical) {
                // In a vertical bar a group at the top of its column follows the column to its
                // right, so the line stands on the right side and runs the full height up to the
                // mark.
                const int left = r.right + (rowHeight - width) / 2;
                line = TRect{left, 0, left + size, clientHeight - markSize};
            } else {
                // Beside a control the line takes the height of the whole row, so separators in
                // one row are equally long whatever the heights of their controls.
                const int top = r.top - (rowHeight - height) / 2;
                line = TRect{r.left - size, top, r.left, top + rowHeight};
            }
            AppendSeparator(line, skVertical, control);
        }
    }
}
