// Floating toolbars: the bar's floating window at its stored place, the
// change between docked and floating (by a drag or a double click), the
// sizes a drag shows and where the cursor holds the window, sizing by the
// edges, the rescue of a window that left every work area, the floating
// hit test, the mark hint timer of a floating caption, and the manager's
// floating-bar side of activation and display changes.
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/messages/cxControls.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

namespace {

// EnumDisplayMonitors calls this once per monitor, with data carrying the address of the caller's
// vector. TRUE keeps the enumeration going, so a monitor whose information can't be read is
// skipped and the rest are still collected.
BOOL CALLBACK CollectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcWork);
    return TRUE;
}

// IntersectRect reports only a real overlap, so a window that merely abuts an area counts as
// outside: with an area ending at x = 1920, a window whose left is 1920 does not touch it. Work
// areas exclude the taskbar, so a window wholly behind it counts as outside too.
bool TouchesAnyWorkArea(const RECT& r) {
    std::vector<RECT> areas;
    EnumDisplayMonitors(nullptr, nullptr, CollectWorkArea, reinterpret_cast<LPARAM>(&areas));
    RECT common{};
    return std::any_of(areas.begin(), areas.end(), [&](const RECT& area) { return IntersectRect(&common, &r, &area); });
}

// Gives null for no site, for a standard dock and for a site of another class. A bar at a standard
// dock is therefore known by its docking style alone, and code that stores or compares a bar's
// site must pass it through here first.
TdxBarDockControl* PlacedSite(TdxDockControl* site) {
    return site && !site->IsStandardDock() ? dynamic_cast<TdxBarDockControl*>(site) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBar: the floating window
// ---------------------------------------------------------------------------

int TdxBar::GetBorderWidth(TdxBarDockingStyle style) const {
    TRect r{};
    // The painter fills r with the thickness of the frame on each side, not with a rectangle,
    // which is why the sides are added. A size grip is counted only for the bottom style.
    GetPainter()->CalcBarNonClientSize(const_cast<TdxBar*>(this), style, style == dsBottom && HasSizeGrip(), r);
    return r.left + r.right;
}

int TdxBar::GetBorderHeight(TdxBarDockingStyle style) const {
    TRect r{};
    GetPainter()->CalcBarNonClientSize(const_cast<TdxBar*>(this), style, style == dsBottom && HasSizeGrip(), r);
    return r.top + r.bottom;
}

void TdxBar::SetAlphaBlendValue(std::uint8_t value) {
    if (alphaBlendValue_ == value) return;
    alphaBlendValue_ = value;
    // An open window takes the new value at once. UpdateWindowEffects itself passes over a docked
    // window, so the value is merely stored for as long as the bar is docked.
    if (TdxBarControl* window = dxBarToolbarWindow(this)) window->UpdateWindowEffects();
    MarkChanged();
}

// Makes the bar's window if there is none, turns it into a floating one, places it and then
// decides whether it may be seen. The window can be left created but not shown.
void TdxBar::ShowFloatingControl() {
    if (!Control()) itemLinks_->CreateBarControl();
    TdxBarControl* window = dxBarToolbarWindow(this);
    if (!window) return;
    {
        window->BeginInternal();
        const TScopeGuard placed([window] { window->EndInternal(); });
        // Site and style are set before HandleNeeded, so that a handle created there is made for
        // the floating state. The guard ends the internal bracket at the close of this block,
        // before the window is shown.
        window->SetDockControl(nullptr);
        window->SetDockingStyle(dsNone);
        window->HandleNeeded();
        PlaceFloatingWindow(window);
    }
    TWinControl* owner = barManager_->GetOwnerControl();
    TCustomForm* form = owner ? dxBarFormOfControl(owner, bfkAny) : nullptr;
    const bool formActive = form && form->HandleAllocated() && barManager_->IsMainFormActive();
    // The owner must be visible in every case. Beyond that the window shows when bars do not hide
    // with an inactive form, during customizing, or while the main form is active. SW_SHOWNA
    // leaves the activation where it is, so showing a toolbar does not take it from the form.
    if (barManager_->IsOwnerVisible() &&
        (!barManager_->HideFloatingBarsWhenInactive() || barManager_->IsCustomizing() || formActive))
        ShowWindow(window->Handle(), SW_SHOWNA);
    // Runs whether or not the window was shown above.
    barManager_->RemoveBarFromRestore(this);
}

void TdxBar::PlaceFloatingWindow(TdxBarControl* window) {
    TSize size{};
    // GetDockedSize returns the outer size with the frame included, which is what SetWindowPos
    // expects, so nothing is added here.
    window->GetDockedSize(dsNone, size);
    window->BeginInternal();
    const TScopeGuard placed([window] { window->EndInternal(); });
    SetWindowPos(window->Handle(), nullptr, floatLeft_, floatTop_, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TdxBar::TakeWindowDocking(TdxBarDockingStyle style, TdxDockControl* dockControl) {
    // The site is reduced in the same way as the stored one before the comparison. Without that a
    // standard dock would look like a change on each call and would mark the bar changed and
    // notify the manager again.
    TdxBarDockControl* placed = style == dsNone ? nullptr : PlacedSite(dockControl);
    if (dockingStyle_ == style && dockControl_ == placed) return;
    dockingStyle_ = style;
    dockControl_ = placed;
    if (style == dsNone) LeaveDockRow(true);
    MarkChanged();
    // Called last, so that whoever the manager notifies finds the new style and site already in
    // the bar.
    if (barManager_) barManager_->DoBarDockingStyleChange(this);
}

void TdxBar::Redock(TdxBarDockingStyle style, TdxDockControl* dockControl) {
    // Read before the docking style is changed, so that the test below refers to the bar as it was
    // when the call began.
    const bool neverDocked = dockedDockingStyle_ == dsNone;
    // The bar is hidden for the whole change and shown again at the end, so the style, site and
    // row are all set before it reappears.
    SetVisible(false);
    if (style == dsNone) {
        SetDockingStyle(dsNone);
    } else {
        SetDockingStyleAndControl(style, PlacedSite(dockControl));
        // A bar docked for the first time has no earlier row to return to and gets one of its own
        // behind the present ones: with two rows at the site it asks for row 2. A bar that was
        // docked before keeps its row settings, and without a site no row is chosen.
        if (neverDocked && dockControl) {
            SetOneOnRow(true);
            SetRow(dockControl->GetRowCount());
        }
    }
    SetVisible(true);
}

// ---------------------------------------------------------------------------
// TdxBarControl: docked and floating
// ---------------------------------------------------------------------------

void TdxBarControl::SetMoving(bool value) {
    if (moving_ == value) return;
    moving_ = value;
    TdxBars* bars = GetBarManager()->Bars();
    // Registered before the rebuild below, because GetGrabPoint recognises the dragged window by
    // comparing it with MovingBarControl.
    if (bars) bars->SetMovingBarControl(value ? this : nullptr);
    // The cursor shows the move over the window while it is dragged.
    SetCursor(value ? crSizeAll : crDefault);
    // The position is saved once, when the drag ends, and not at its start.
    if (!value) SaveBarPosition();
    UpdateWindowEffects();
    Rebuild();
}

// The window is made again for the new state: the editors of windowed
// controls go and come with it, and the drag keeps running because the
// mouse is held by the manager's capture window, not by this one.
void TdxBarControl::ChangeDocking(TdxBarDockingStyle style, TdxDockControl* dockControl) {
    TdxBar* bar = Bar();
    if (!bar || !GetBarManager()->Bars() || IsDestroying()) return;
    // Must be asked before DestroyHandle, since the new window says nothing about whether the old
    // one was on the screen.
    const bool visible = HandleAllocated() && IsWindowVisible(Handle());
    {
        BeginInternal();
        const TScopeGuard unlock([this] { EndInternal(); });
        // The handle goes first and comes back last, so that the site and style change while no
        // window exists and the new one is created from the final values.
        DestroyHandle();
        SetDockControl(style == dsNone ? nullptr : dockControl);
        SetDockingStyle(style);
        HandleNeeded();
    }
    if (moving_)
        Rebuild();
    else
        RecalcFrame();
    if (visible) ShowWindow(Handle(), SW_SHOWNA);
}

void TdxBarControl::UpdateWindowEffects() {
    // Only a popup window can be layered; a docked window stays opaque.
    if (!HandleAllocated() || IsDocked() || IsPopupLevel()) return;
    // Without a bar the value is 255, which is fully opaque.
    SetWindowAlphaBlend(Handle(), Bar() ? Bar()->AlphaBlendValue() : 255);
}

// Measures the contents for the given style and then adds the frame of that same style, so size is
// the outer size. The window itself is not resized. Without a bar or links the present width and
// height are returned as they are.
void TdxBarControl::GetDockedSize(TdxBarDockingStyle style, TSize& size) {
    TdxBar* bar = Bar();
    // With this bit set the floating measure is returned whatever style was asked for.
    if (GetBehaviorOptions() & 128) style = dsNone;
    size = TSize{Width(), Height()};
    if (!bar || !ItemLinks()) return;
    const int frameWidth = bar->GetBorderWidth(style);
    const int frameHeight = bar->GetBorderHeight(style);
    // Measuring for another docking style may change how many recent links
    // the collection shows; the window keeps showing its own.
    TdxBarItemLinks* links = ItemLinks();
    const int shownRecent = links->RecentItemCount();
    // Runs on leaving the method, after size has been filled in. The view is calculated again only
    // if the measuring really changed the count.
    const TScopeGuard restore([this, links, shownRecent] {
        if (links->RecentItemCount() == shownRecent) return;
        links->SetRecentItemCount(shownRecent);
        CalcViewInfo();
    });
    if (style == dsNone) {
        // A bar that never floated lays its links out in one row.
        const int length = bar->FloatClientWidth() > 0 ? bar->FloatClientWidth() : GetMaxWidth(dsNone);
        CalcBarSize(dsNone, length, size);
    } else {
        TdxBars* bars = GetBarManager()->Bars();
        // The window's own site is used only when it is already docked with the style being
        // measured; for another style the collection's site for that style is taken.
        TdxDockControl* site = dockControl_ && DockingStyle() == style ? dockControl_ : bars->GetDockControl(style);
        const bool vertical = style == dsLeft || style == dsRight;
        const bool wholeRow = bar->WholeRow() && site;
        int length = vertical ? GetMaxHeight(style) : GetMaxWidth(style);
        // The frame is taken off here because it is added back at the end. At a site 800 wide with
        // a frame of 6 the length is 794, and the final width is 800 again.
        if (wholeRow) length = vertical ? site->ClientHeight() - frameHeight : site->ClientWidth() - frameWidth;
        if (vertical)
            CalcBarSizeAcross(style, length, size, false);
        else
            CalcBarSize(style, length, size);
        // The layout may need less than it was offered, so a whole-row bar is stretched to the
        // full length along its site. The other dimension keeps the measured value.
        if (wholeRow) (vertical ? size.cy : size.cx) = length;
    }
    size.cx += frameWidth;
    size.cy += frameHeight;
}

void TdxBarControl::GetGrabPoint(TdxBarDockingStyle style, TPoint& point) {
    TdxBars* bars = GetBarManager()->Bars();
    // In the style the drag began with, the window has the shape in which it was grabbed, so the
    // recorded offsets hold without scaling.
    if (bars && bars->MovingBarControl() == this && style == bars->MovingStartStyle()) {
        point = TPoint{GrabX.Offset, GrabY.Offset};
        return;
    }
    TSize size{};
    GetDockedSize(style, size);
    // The grab point keeps its relative place in the new size: grabbed at 50 of 200, a window that
    // becomes 120 wide is held at 30. The lower limit of 1 keeps the divisor from being zero.
    point = TPoint{MulDiv(size.cx, GrabX.Offset, std::max(GrabX.Extent, 1)),
                   MulDiv(size.cy, GrabY.Offset, std::max(GrabY.Extent, 1))};
}

void TdxBarControl::ToggleDocking() {
    TdxBar* bar = Bar();
    TdxBarManager* manager = GetBarManager();
    TdxBars* bars = manager->Bars();
    if (!bar || !bars || manager->IsDesigning()) return;
    TdxBarDockingStyle style = dsNone;
    TdxDockControl* site = nullptr;
    // A docked bar keeps the dsNone and null set above and so floats. A floating one returns to
    // its last docked style and site, or to the top when it has never been docked.
    if (!IsDocked()) {
        style = bar->DockedDockingStyle();
        site = bar->DockedDockControl();
        if (style == dsNone) style = dsTop;
        if (!site) site = bars->GetDockControl(style);
    }
    // Floating is put to the same test as docking, so a bar barred from dsNone stays docked.
    if (!manager->CanDocking(bar, style, site)) return;
    // The bar makes a new window: this one is gone afterwards.
    bar->Redock(style, site);
}

// ---------------------------------------------------------------------------
// TdxBarControl: sizes of a floating window
// ---------------------------------------------------------------------------

void TdxBarControl::HandleSizing(TMessage& message) {
    // The inherited handling comes first, because the rectangle in LParam is rewritten below and
    // that final version is the one the system uses.
    TdxBarDockedControl::WndProc(message);
    TdxBar* bar = Bar();
    if (IsDocked() || !bar) return;
    RECT& r = *reinterpret_cast<RECT*>(message.LParam);
    const int frameWidth = bar->GetBorderWidth(dsNone);
    const int frameHeight = bar->GetBorderHeight(dsNone);
    TSize size{};
    switch (message.WParam) {
        case WMSZ_LEFT:
        case WMSZ_RIGHT:
            // The dragged edge only proposes a width; the layout answers with the size it really
            // takes. If 300 is offered and the links fill 280, the window becomes 280 plus the
            // frame, and its height follows from the layout.
            CalcBarSize(dsNone, r.right - r.left - frameWidth, size);
            // The edge opposite the dragged one stays fixed, so the correction falls on the edge
            // under the cursor. Adjusting the other side would make the window creep during the
            // drag.
            if (message.WParam == WMSZ_LEFT)
                r.left = r.right - size.cx - frameWidth;
            else
                r.right = r.left + size.cx + frameWidth;
            r.bottom = r.top + size.cy + frameHeight;
            break;
        case WMSZ_TOP:
        case WMSZ_BOTTOM:
            // Here the height is proposed and the width follows, growing or shrinking at the right
            // edge while the left one stays.
            CalcBarSizeAcross(dsNone, r.bottom - r.top - frameHeight, size, false);
            r.right = r.left + size.cx + frameWidth;
            if (message.WParam == WMSZ_TOP)
                r.top = r.bottom - size.cy - frameHeight;
            else
                r.bottom = r.top + size.cy + frameHeight;
            break;
        default: {
            // Corners do not size the window.
            const TRect current = GetWindowRect();
            r = RECT{current.left, current.top, current.right, current.bottom};
            break;
        }
    }
    // The caption stays within reach.
    if (r.top < -15) OffsetRect(&r, 0, -15 - r.top);
    message.Result = 1;
}

void TdxBarControl::HandleGetMinMaxInfo(TMessage& message) {
    TdxBarDockedControl::WndProc(message);
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    // Written after the inherited handling so that these limits win. The small minimum lets a
    // short toolbar be narrower than the system allows an ordinary captioned window, and the large
    // maximum leaves the size to the layout.
    info->ptMinTrackSize = POINT{10, 10};
    info->ptMaxTrackSize = POINT{30000, 30000};
    info->ptMaxSize = POINT{30000, 30000};
    info->ptMaxPosition = POINT{30000, 30000};
}

void TdxBarControl::HandleWindowPosChanging(TMessage& message) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
    // Calls that neither move nor size, such as a pure change of order or visibility, are left
    // alone.
    if (!IsDocked() && HandleAllocated() && (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        const TRect current = GetWindowRect();
        // The position or size in the structure is not valid when its flag says it is unchanged,
        // so the window's present value stands in for it.
        const int x = (pos->flags & SWP_NOMOVE) ? current.left : pos->x;
        const int y = (pos->flags & SWP_NOMOVE) ? current.top : pos->y;
        const int width = (pos->flags & SWP_NOSIZE) ? current.right - current.left : pos->cx;
        const int height = (pos->flags & SWP_NOSIZE) ? current.bottom - current.top : pos->cy;
        const RECT bounds{x, y, x + width, y + height};
        // Only a window lying outside every work area is brought back. One that is partly visible
        // may hang over an edge.
        if (!TouchesAnyWorkArea(bounds)) {
            POINT cursor{};
            GetCursorPos(&cursor);
            const TRect area = dxBarWorkAreaAt(TPoint{cursor.x, cursor.y});
            int left = x, top = y;
            if (bounds.right <= area.left) left = area.left;
            if (bounds.bottom <= area.top) top = area.top;
            // With an area ending at 1920, a window 200 wide proposed at x = 2000 is placed at
            // 1720, wholly inside on that side. An axis that already overlaps the area keeps its
            // value.
            if (bounds.left >= area.right) left = area.right - width;
            if (bounds.top >= area.bottom) top = area.bottom - height;
            if (left != x || top != y) {
                pos->x = left;
                pos->y = top;
                // Without clearing the flag the system would ignore the new position when the call
                // was meant only to resize.
                pos->flags &= ~static_cast<UINT>(SWP_NOMOVE);
            }
        }
    }
    TdxBarDockedControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TdxBarControl: hit testing of a floating window
// ---------------------------------------------------------------------------

void TdxBarControl::FloatingHitTest(TMessage& message, LRESULT inherited, const TPoint& client) {
    // Sets two answers: message.Result tells the system what was hit, and hitTest_ keeps the bar's
    // own finer meaning. Edges, mark and buttons are sorted out only when the inherited test found
    // nothing; a client hit separates items from empty space, and other results pass through.
    const POINT pt{client.x, client.y};
    if (inherited == HTNOWHERE) {
        // The edges size the window: top first, then right, bottom, left.
        const TRect window = GetWindowRect();
        // The signed macros matter here, as screen coordinates are negative on a monitor left of
        // or above the primary one.
        const int x = GET_X_LPARAM(message.LParam) - window.left;
        const int y = GET_Y_LPARAM(message.LParam) - window.top;
        const int frameWidth = GetPainter()->GetFrameWidth();
        const int frameHeight = GetPainter()->GetFrameHeight();
        // Corner codes are not produced. A point in the top-left corner gives HTTOP, because the
        // top is tested first.
        int edge = HTNOWHERE;
        if (y < frameHeight)
            edge = HTTOP;
        else if (x >= window.right - window.left - frameWidth)
            edge = HTRIGHT;
        else if (y >= window.bottom - window.top - frameHeight)
            edge = HTBOTTOM;
        else if (x < frameWidth)
            edge = HTLEFT;
        if (edge != HTNOWHERE) {
            hitTest_ = edge;
            message.Result = edge;
            return;
        }
        // Past the edges the system is told it hit the client area, so presses arrive as client
        // messages and hitTest_ decides their meaning. Only the close button below may replace
        // this result.
        message.Result = HTCLIENT;
        // While customizing, the mark is not recognised and its place falls through to the tests
        // below, in the end to a drag.
        if (!IsCustomizing() && IsMarkVisible() && IsPointInMark(client)) {
            hitTest_ = htClient;
            return;
        }
        TRect close{};
        GetCloseButtonRect(close);
        if (PtInRect(&close, pt)) {
            // A painter that leaves the close button to the system has it
            // answer as one; otherwise the caption-button loop handles it.
            if (GetPainter()->BarCaptionHitTestsAsClient()) {
                hitTest_ = htClient;
                message.Result = HTCLOSE;
            } else {
                hitTest_ = htCloseButton;
            }
            return;
        }
        // The bar's own caption buttons take their press as the close
        // button does, through the caption-button loop, instead of a drag.
        if (TdxBarDockedControl::GetCaptionButtonAtPos(TPoint{x, y}) >= 0) {
            hitTest_ = htNone;
            return;
        }
        hitTest_ = htDrag;
        return;
    }
    if (inherited == HTCLIENT) {
        // A press on a control that counts or on an MDI button belongs to that part; elsewhere in
        // the client area it drags the window.
        const bool takesPress = ControlCounts(ItemControlAtPoint(client)) || IsPointOnMDIButton(client);
        hitTest_ = takesPress ? htNone : htDrag;
        message.Result = HTCLIENT;
        return;
    }
    hitTest_ = static_cast<int>(inherited);
    message.Result = inherited;
}

// ---------------------------------------------------------------------------
// TdxBarControl: the mark hint timer
// ---------------------------------------------------------------------------

void TdxBarControl::StartMarkHintTimer() {
    if (!HandleAllocated()) return;
    // Ticks every 50 milliseconds. Starting again with the same identifier replaces the running
    // timer, so repeated calls do not pile up.
    markHintTimer_ = SetTimer(Handle(), MarkHintTimerId, 50, nullptr);
}

void TdxBarControl::StopMarkHintTimer() {
    if (!markHintTimer_) return;
    if (HandleAllocated()) KillTimer(Handle(), MarkHintTimerId);
    markHintTimer_ = 0;
    // Only state 1 is reset; a mark in another state keeps it when the timer ends.
    if (markDrawState_ == 1) SetMarkState(0);
}

void TdxBarControl::HandleMarkHintTimer() {
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
    // Each tick asks for the cursor position afresh. The timer lives on while the window is
    // visible and the cursor is over the mark; the first tick that finds otherwise stops it.
    if (IsWindowVisible(Handle()) && IsPointInMark(p)) return;
    StopMarkHintTimer();
}

// ---------------------------------------------------------------------------
// TdxBarManager: floating bars
// ---------------------------------------------------------------------------

void TdxBarManager::ForEachFloatingWindow(const std::function<void(TdxBarControl*)>& step) {
    if (!bars_) return;
    // A step may hide windows; the list is taken first.
    std::vector<TdxBarControl*> windows;
    // The list holds plain pointers, so a step must not delete a window that is still to come.
    for (int i = 0; i < bars_->Count(); ++i) {
        TdxBar* bar = bars_->Items(i);
        TdxBarControl* window = dxBarToolbarWindow(bar);
        if (bar->Visible() && window && !window->IsDocked() && window->HandleAllocated()) windows.push_back(window);
    }
    for (TdxBarControl* window : windows) step(window);
}

void TdxBarManager::FitFloatingBarsIntoWorkArea() {
    TWinControl* owner = GetOwnerControl();
    if (!bars_ || !owner) return;
    // BoundsRect is relative to the parent for a child control, so the real screen rectangle
    // replaces it as soon as the owner has a handle. The owner's centre then chooses the work area
    // for all floating bars.
    TRect ownerBounds = owner->BoundsRect();
    if (owner->HandleAllocated()) ::GetWindowRect(owner->Handle(), &ownerBounds);
    const TRect area = dxBarWorkAreaAt(
        TPoint{ownerBounds.left + (ownerBounds.right - ownerBounds.left) / 2,
               ownerBounds.top + (ownerBounds.bottom - ownerBounds.top) / 2});
    for (int i = 0; i < bars_->Count(); ++i) {
        TdxBar* bar = bars_->Items(i);
        if (bar->DockingStyle() != dsNone) continue;
        TdxBarControl* window = dxBarToolbarWindow(bar);
        TRect r{};
        if (window && window->HandleAllocated()) {
            r = window->GetWindowRect();
        } else {
            // Without a window the outer rectangle is rebuilt from the stored position, the client
            // size and the floating frame, so hidden bars are corrected as well.
            r.left = bar->FloatLeft();
            r.top = bar->FloatTop();
            r.right = r.left + bar->FloatClientWidth() + bar->GetBorderWidth(dsNone);
            r.bottom = r.top + bar->FloatClientHeight() + bar->GetBorderHeight(dsNone);
        }
        const TRect before = r;
        // The order decides for a window larger than the area, where the later test wins and top
        // and left stay reachable. In an area from 0 to 1000 a window from 100 to 1300 first moves
        // to -200, then to 0, and overhangs at the bottom.
        if (r.bottom > area.bottom) OffsetRect(&r, 0, area.bottom - r.bottom);
        if (r.top < area.top) OffsetRect(&r, 0, area.top - r.top);
        if (r.right > area.right) OffsetRect(&r, area.right - r.right, 0);
        if (r.left < area.left) OffsetRect(&r, area.left - r.left, 0);
        if (EqualRect(&r, &before)) continue;
        if (window && window->HandleAllocated()) {
            SetWindowPos(window->Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            LockDesignerModified(true);
            const TScopeGuard unlock([this] { LockDesignerModified(false); });
            bar->SetFloatLeft(r.left);
            bar->SetFloatTop(r.top);
        }
    }
}

bool TdxBarManager::CanDocking(TdxBar* bar, TdxBarDockingStyle style, TdxDockControl* dockControl) {
    // Each style has its own bit in both masks, and either the bar or the manager can rule it out:
    // a style of value 2 is tested with 4.
    bool result = bar && !(bar->NotDocking() & (1 << style)) && !(NotDocking() & (1 << style));
    if (result && style != dsNone && dockControl) result = dockControl->CanDocking(bar);
    // The handler is called last and also when the answer is already false, even for a null bar,
    // so it must not assume a bar is there.
    if (OnDocking) OnDocking(bar, style, dockControl, result);
    return result;
}
