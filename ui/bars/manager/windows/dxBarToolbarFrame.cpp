// The toolbar window on screen: its frame (border and drag grip from the
// painter, or the size grip of a status-bar-like toolbar), hit testing of
// the frame and the controls, painting of the frame and of the client area
// (controls, separators, MDI buttons and the mark), the mark with its
// states and the fading helpers of the mark and of the MDI buttons.
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <windowsx.h>

// ---------------------------------------------------------------------------
// Frame geometry
// ---------------------------------------------------------------------------

void TdxBarControl::GetGripRect(TRect& r) {
    // Client coordinates: the docked drag grip sits in the frame before the client area, so its
    // side is negative. A vertical bar has it above (y from -100 to 0), a horizontal one to the
    // left (x from -100 to 0). Floating or borderless bars get an empty rectangle.
    r = TRect{};
    if (!IsDocked() || !Bar() || Bar()->BorderStyle() == bbsNone) return;
    r = IsVertical() ? TRect{-100, -100, 100, 0} : TRect{-100, -100, 0, 100};
}

// The grip begins at the right edge of the client area, so it lies in the border, and its bottom
// is level with the client bottom. With a 300 x 22 client and a 12 x 12 grip the result is {300,
// 10, 312, 22}.
void TdxBarControl::GetSizeGripRect(TRect& r) {
    TSize grip{};
    GetPainter()->GetSizeGripSize(GetBarManager(), grip);
    r.left = ClientWidth();
    r.right = r.left + grip.cx;
    r.bottom = ClientHeight();
    r.top = r.bottom - grip.cy;
}

// The painter works in window coordinates; subtracting the client offset turns the result into
// client coordinates. A caption above the client area therefore has a negative top: with an offset
// of (3, 20), a top of 3 becomes -17.
void TdxBarControl::GetCaptionRect(TRect& r) {
    GetPainter()->GetFloatingCaptionRect(this, GetWindowRectAtOrigin(), r);
    const TPoint offset = GetClientOffsetInWindow();
    OffsetRect(&r, -offset.x, -offset.y);
}

// Takes a square of the small caption height at the right end of the caption, then fits the
// painter's button size into it when that is smaller. With a side of 16 and a caption {0, -17,
// 200, -1} the square is {184, -17, 200, -1}. Without a close button the result is empty.
void TdxBarControl::GetCloseButtonRect(TRect& r) {
    r = TRect{};
    if (!HasCloseButton()) return;
    TRect caption{};
    GetCaptionRect(caption);
    const int side = GetPainter()->GetSmallCaptionHeight();
    r = TRect{caption.right - side, caption.top, caption.right, caption.top + side};
    TSize button{};
    GetPainter()->GetCaptionButtonSize(button);
    if (button.cx < side || button.cy < side) r = RectCenterBox(r, button.cx, button.cy);
}

void TdxBarControl::GetCloseButtonRectInWindow(TRect& r) {
    GetCloseButtonRect(r);
    // An empty rectangle must stay at zero; callers take it as "no button".
    if (IsRectEmpty(&r)) return;
    const TPoint offset = GetClientOffsetInWindow();
    OffsetRect(&r, offset.x, offset.y);
}

void TdxBarControl::GetMarkRect(TRect& r) { GetPainter()->GetMarkRect(this, r); }

TRect TdxBarControl::GetMarkScreenRect() {
    TRect r{};
    GetMarkRect(r);
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

TRect TdxBarControl::GetMarkRectInWindow() {
    TRect r{};
    GetMarkRect(r);
    const TPoint offset = GetClientOffsetInWindow();
    OffsetRect(&r, offset.x, offset.y);
    return r;
}

void TdxBarControl::GetClientOffset(TPoint& point) {
    const TRect r = GetClientRectInWindow();
    point = TPoint{r.left, r.top};
}

// Limits the base rectangle to the client area of the dock site, both in screen coordinates. When
// the two don't overlap, IntersectRect leaves an empty rectangle.
TRect TdxBarControl::GetTrackingRect() {
    TRect r = TdxBarDockedControl::GetTrackingRect();
    if (IsDocked() && dockControl_ && dockControl_->HandleAllocated()) {
        TRect site = dockControl_->ClientRect();
        const TPoint origin = dockControl_->ClientToScreen(TPoint{0, 0});
        OffsetRect(&site, origin.x, origin.y);
        IntersectRect(&r, &r, &site);
    }
    return r;
}

bool TdxBarControl::IsPointInMark(const TPoint& point) {
    TRect mark{};
    GetMarkRect(mark);
    const POINT p{point.x, point.y};
    return PtInRect(&mark, p) != 0;
}

// Tells whether a control takes the mouse for itself. While customizing, even one that can't be
// hot tracked does; null never does, so callers may pass the result of a failed lookup.
bool TdxBarControl::ControlCounts(TdxBarItemControl* control) {
    return control && (IsCustomizing() || control->CanHotTrack());
}

// ---------------------------------------------------------------------------
// Non-client area
// ---------------------------------------------------------------------------

void TdxBarControl::HandleNcCalcSize(TMessage& message) {
    // The base handler runs first because the borders are taken off the rectangle it leaves
    // behind.
    TdxBarDockedControl::WndProc(message);
    if (!Bar()) return;
    // Kept for HandleNcHitTest and DrawNonClientParts, so that both agree with the borders
    // computed here. A change of the bar's setting reaches them with the next WM_NCCALCSIZE.
    hasSizeGrip_ = Bar()->HasSizeGrip();
    TRect borders{};
    GetPainter()->CalcBarNonClientSize(Bar(), DockingStyle(), hasSizeGrip_, borders);
    // With a nonzero WParam, Windows passes NCCALCSIZE_PARAMS, whose first rectangle becomes the
    // client area; otherwise LParam points to a plain RECT.
    RECT& r = message.WParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                             : *reinterpret_cast<RECT*>(message.LParam);
    r.left += borders.left;
    r.top += borders.top;
    r.right -= borders.right;
    r.bottom -= borders.bottom;
    // A window smaller than its borders would get an inverted client area. With a width of 5 and
    // borders of 3 on each side, left is 3 and right is 2, so right is raised to 3 and the width
    // becomes 0.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
}

// Sorts the point into hitTest_, which holds this class's own finding, and message.Result, which
// tells Windows how to deliver the mouse. The two often differ: a drag area is htDrag here but
// HTCLIENT to Windows.
void TdxBarControl::HandleNcHitTest(TMessage& message) {
    TdxBarDockedControl::WndProc(message);
    const LRESULT inherited = message.Result;
    // With this option bit set the inherited answer stands unchanged, and none of the drag or size
    // areas below apply.
    if (GetBehaviorOptions() & 128) {
        hitTest_ = static_cast<int>(inherited);
        return;
    }
    hitTest_ = htNone;
    // The signed macros matter: screen coordinates are negative on monitors to the left of or
    // above the primary one.
    const TPoint p = ScreenToClient(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
    if (!IsDocked()) {
        FloatingHitTest(message, inherited, p);
        return;
    }
    TdxBarItemControl* control = inherited == HTCLIENT ? ItemControlAtPoint(p) : nullptr;
    // Goes on only for HTNOWHERE or for client area without a control that counts. All else keeps
    // its inherited code in hitTest_ but is reported as HTCLIENT, so that presses arrive as
    // ordinary client mouse messages.
    if (!(inherited == HTNOWHERE || (inherited == HTCLIENT && !ControlCounts(control)))) {
        hitTest_ = static_cast<int>(inherited);
        message.Result = HTCLIENT;
        return;
    }
    // Same side as in GetGripRect: before the client area along the bar, for example x = -4 in a
    // horizontal bar.
    const bool onGrip = IsVertical() ? p.y < 0 : p.x < 0;
    // Over an MDI button or the visible mark hitTest_ stays htNone and the inherited result
    // stands, so a press there doesn't count as the start of a drag.
    if (!onGrip && (ControlCounts(control) || IsPointOnMDIButton(p) || (IsMarkVisible() && IsPointInMark(p))))
        return;
    TRect sizeGrip{};
    GetSizeGripRect(sizeGrip);
    const POINT pt{p.x, p.y};
    if (hasSizeGrip_ && PtInRect(&sizeGrip, pt)) {
        hitTest_ = htSizeGrip;
        // HTBOTTOMRIGHT lets Windows itself run the resizing from that corner.
        message.Result = HTBOTTOMRIGHT;
        return;
    }
    // What remains drags the bar: the grip, empty client area and controls that don't count.
    // HTCLIENT instead of HTCAPTION keeps Windows from starting its own move loop.
    hitTest_ = htDrag;
    message.Result = HTCLIENT;
}

// A frame exists only where the window is larger than its client area in at least one direction.
bool TdxBarControl::PaintsNonClient() {
    if (IsDestroying() || !HandleAllocated()) return false;
    const TRect window = GetWindowRect();
    return ClientWidth() != window.right - window.left || ClientHeight() != window.bottom - window.top;
}

// While another manager is customizing, hands out a memory DC so that the frame and its hatch are
// composed off screen. ncBitmap_ is also the signal for PaintNonClient that this path was taken,
// hence the reset before the ordinary return. EndNCPaint must follow to release it all.
HDC TdxBarControl::BeginNCPaint(HRGN region) {
    ncBitmap_.Reset();
    ncClipRegion_.Reset();
    if (!GetBarManager()->IsOtherManagerCustomizing()) return TdxBarDockedControl::BeginNCPaint(region);
    const TRect window = GetWindowRect();
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    TRegionHandle clip(CreateRectRgn(0, 0, width, height));
    // Windows passes 1 for "the whole frame". A real update region is in screen coordinates, so a
    // copy is moved to the window origin; the region passed in stays unaltered.
    if (region && region != reinterpret_cast<HRGN>(1)) {
        const TRegionHandle update(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(update.Get(), region, nullptr, RGN_COPY);
        OffsetRgn(update.Get(), -window.left, -window.top);
        CombineRgn(clip.Get(), clip.Get(), update.Get(), RGN_AND);
    }
    const TRect client = GetClientRectInWindow();
    const TRegionHandle clientRegion(CreateRectRgnIndirect(&client));
    // Cutting out the client area keeps the final copy to the window from overwriting the
    // controls.
    CombineRgn(clip.Get(), clip.Get(), clientRegion.Get(), RGN_DIFF);
    {
        const TWindowDC screen(nullptr);
        // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap,
        // and a bitmap compatible with it would be monochrome too.
        ncBitmap_.Reset(CreateCompatibleBitmap(screen.Get(), width, height));
        ncBitmapDC_.Reset(CreateCompatibleDC(screen.Get()));
    }
    ncClipRegion_ = std::move(clip);
    // The former bitmap is remembered because ours can't be deleted while it is selected.
    // SelectClipRgn copies the region, so ncClipRegion_ stays ours and serves again in
    // PaintNonClient.
    ncOldBitmap_ = SelectObject(ncBitmapDC_.Get(), ncBitmap_.Get());
    SelectClipRgn(ncBitmapDC_.Get(), ncClipRegion_.Get());
    return ncBitmapDC_.Get();
}

void TdxBarControl::PaintNonClient(HDC dc) {
    DrawNonClientParts(dc);
    // No bitmap means dc was the ordinary one and the parts are already where they belong.
    if (!ncBitmap_) return;
    // The hatch of another manager's customizing covers the whole frame;
    // then the picture goes to the window.
    SelectClipRgn(dc, ncClipRegion_.Get());
    dxBarDrawHatch(dc, GetWindowRectAtOrigin());
    const TWindowDC window(Handle(), TWindowDCArea::Whole);
    // The window DC needs the same clipping, since its area includes the client area. Both DCs
    // start at the window's top-left corner, so the copy needs no shift.
    SelectClipRgn(window.Get(), ncClipRegion_.Get());
    const TRect r = GetWindowRectAtOrigin();
    BitBlt(window.Get(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
}

// A DC that BeginNCPaint didn't make here goes back to the base class. For our own, the order
// counts: deselect the bitmap, delete the DC, then delete the bitmap.
void TdxBarControl::EndNCPaint(HDC dc) {
    if (!ncBitmapDC_ || dc != ncBitmapDC_.Get()) {
        TdxBarDockedControl::EndNCPaint(dc);
        return;
    }
    if (ncOldBitmap_) SelectObject(ncBitmapDC_.Get(), ncOldBitmap_);
    ncOldBitmap_ = nullptr;
    ncBitmapDC_.Reset();
    ncBitmap_.Reset();
    ncClipRegion_.Reset();
}

// A painter that handles the whole frame takes over completely. Otherwise a floating or bordered
// bar gets background and border, a borderless docked status bar its top indent and size grip, and
// any other borderless docked bar nothing.
void TdxBarControl::DrawNonClientParts(HDC dc) {
    TdxBarPainter* painter = GetPainter();
    if (painter->BarPaintsNonClientArea()) {
        painter->BarDrawNonClientArea(this, dc);
        return;
    }
    TdxBar* bar = Bar();
    if (!bar) return;
    const TRect r = GetWindowRectAtOrigin();
    HBRUSH brush = GetBackgroundBrush();
    if (!IsDocked() || bar->BorderStyle() != bbsNone) {
        const TRect client = GetClientRectInWindow();
        {
            const int saved = SaveDC(dc);
            // Restoring at the end of this block lifts the exclusion of the client area, so the
            // caption below is drawn with the clipping the DC came with.
            const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
            ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
            DrawBackground(dc, r, false, clNone, brush);
            if (IsDocked())
                painter->BarDrawDockedBorder(this, dc, r, brush);
            else
                painter->BarFrameFloatingWindow(this, dc, r, client, brush);
        }
        if (!IsDocked() && AllowsCloseButton()) {
            TRect caption{};
            painter->GetFloatingCaptionRect(this, r, caption);
            painter->BarDrawFloatingCaption(this, dc, caption, caption, brush);
        }
    } else if (IsStatusBar()) {
        painter->BarFillTopIndent(this, dc, r, brush);
        if (hasSizeGrip_) painter->BarDrawSizeGrip(this, dc, r, brush);
    }
}

void TdxBarControl::UpdateCaption() {
    if (!HandleAllocated()) return;
    SetWindowTextW(Handle(), GetCaption().c_str());
    // Sent at once, since the caption is part of the frame drawn here. The zero region counts as
    // the whole frame in BeginNCPaint.
    SendMessageW(Handle(), WM_NCPAINT, 0, 0);
}

void TdxBarControl::SetCloseButtonState(int state) {
    if (state == closeButtonState_) return;
    // The state is stored even without a window, so that a later painting can use it. With a
    // window the button is drawn directly, without invalidating the frame.
    closeButtonState_ = state;
    if (!HandleAllocated()) return;
    TRect r{};
    GetCloseButtonRectInWindow(r);
    const TWindowDC dc(Handle(), TWindowDCArea::Whole);
    GetPainter()->BarDrawCaptionButtons(this, dc.Get(), r);
}

// ---------------------------------------------------------------------------
// MDI buttons of a main menu bar
// ---------------------------------------------------------------------------

TdxBarControl::TMDIPress TdxBarControl::mdiPress_;

// Says whether all three buttons are shown. When it is false, the other MDI methods deal with
// index 2 alone, which is why their loops start at 2 and their sets are 4 instead of 7.
bool TdxBarControl::ShowsMDIButtons() {
    if (!IsMainMenu() || !GetBarManager()->IsMDIMaximized()) return false;
    const HWND child = dxBarActiveMDIChildWindow();
    return child && GetSystemMenu(child, FALSE);
}

// Index 1 is enabled in every case, and so is index 2 when it stands alone. Otherwise the child's
// system menu decides: a button is disabled when its command is missing (GetMenuState gives -1) or
// has one of the caller's flags.
bool TdxBarControl::IsMDIButtonEnabled(int index, UINT flags) {
    if (index == 1 || (index == 2 && !ShowsMDIButtons())) return true;
    static constexpr UINT commands[3] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    const HWND child = dxBarActiveMDIChildWindow();
    const HMENU menu = child ? GetSystemMenu(child, FALSE) : nullptr;
    if (!menu) return false;
    const UINT state = GetMenuState(menu, commands[index], MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & flags);
}

// Skips disabled buttons and gives -1 when none is hit. IsPointOnMDIButton, by contrast, counts
// disabled ones too, so a press on a greyed button doesn't drag the bar.
int TdxBarControl::MDIButtonAt(const TPoint& point, UINT flags) {
    const POINT p{point.x, point.y};
    for (int index = ShowsMDIButtons() ? 0 : 2; index <= 2; ++index) {
        if (!IsMDIButtonEnabled(index, flags)) continue;
        TRect r{};
        GetMDIButtonRect(index, r);
        if (PtInRect(&r, p)) return index;
    }
    return -1;
}

namespace {

// 0 is normal, 1 disabled, 2 hot, 3 pressed with the pointer elsewhere and 4 pressed under the
// pointer. Disabled wins over the rest.
int MDIButtonState(bool enabled, bool hot, bool pressed) {
    if (!enabled) return 1;
    if (pressed) return hot ? 4 : 3;
    return hot ? 2 : 0;
}

}  // namespace

// mdiPress_ is static, so all toolbars share one hot and pressed record.
int TdxBarControl::MDIButtonDrawState(int index) {
    return MDIButtonState(IsMDIButtonEnabled(index, MF_GRAYED), mdiPress_.Hot && mdiPress_.HotIndex == index,
                          mdiPress_.Pressed && mdiPress_.PressedIndex == index);
}

// Bit n of the set stands for button n: 7 is all three, 4 only index 2. Nothing is excluded from
// clipping, as no background fill follows.
void TdxBarControl::RedrawMDIButtons() { DrawMDIButtons(ShowsMDIButtons() ? 7u : 4u, false); }

// Computes the place as if the bar were horizontal, with "along" its length and "across" its
// thickness, and turns the result at the end for a vertical bar. In a docked bar the mark keeps
// the end of the row for itself.
void TdxBarControl::GetMDIButtonRect(int index, TRect& r) {
    const bool vertical = IsVertical();
    int along = vertical ? ClientHeight() : ClientWidth();
    if (IsDocked()) along -= GetMarkSize();
    const int across = vertical ? ClientWidth() : ClientHeight();
    const int w = vertical ? mdiButtonHeight_ : mdiButtonWidth_;
    const int t = vertical ? mdiButtonWidth_ : mdiButtonHeight_;
    const int areaLength = vertical ? GetMDIButtonsHeight() : GetMDIButtonsWidth();
    int y = (across - t) / 2;
    TdxBarItemLinks* links = ItemLinks();
    const int count = links ? links->GetVisibleItemCount() : 0;
    if (CanWrapItems() && count > 0) {
        // In the band at the far side when the last row leaves it free, else
        // centred in the last row.
        bool bandFree = true;
        // Walks back through the last row only, stopping at the item that ends the row before it.
        // An item reaching into the outer t pixels takes the band; in a vertical bar that band is
        // at the left, because of the turn below.
        for (int i = count - 1; i >= 0; --i) {
            TdxBarItemLink* link = links->GetVisibleItem(i);
            if (i < count - 1 && link->Control() && link->Control()->LastInRow) break;
            const TRect item = link->ItemRect();
            if (vertical ? item.left < t : item.bottom > across - t) bandFree = false;
        }
        // With across 46, t 18 and a row height of 22, a free band gives y = 28; otherwise y = 46
        // - 2 - 18 = 26, the middle of the last row.
        y = bandFree ? across - t : across - (links->GetVisibleItem(count - 1)->RowHeight() - t) / 2 - t;
    }
    // The last button stands 2 pixels apart. With along 400, w 18 and an area of 56, the buttons
    // start at 344, 362 and 382, and the last one ends at 400.
    int x = ShowsMDIButtons() ? along - areaLength + index * w + (index == 2 ? 2 : 0) : along - w;
    r = TRect{x, y, x + w, y + t};
    // A quarter turn: the position along the bar becomes y, and the far side becomes the left.
    // With across 46, {382, 26, 400, 44} turns into {2, 382, 20, 400}.
    if (vertical) r = TRect{across - r.bottom, r.left, across - r.top, r.right};
}

bool TdxBarControl::IsPointOnMDIButton(const TPoint& point) {
    if (!HasMDIButtonsArea()) return false;
    const POINT p{point.x, point.y};
    for (int index = ShowsMDIButtons() ? 0 : 2; index <= 2; ++index) {
        TRect r{};
        GetMDIButtonRect(index, r);
        if (PtInRect(&r, p)) return true;
    }
    return false;
}

void TdxBarControl::DrawMDIButton(int index, bool hot, bool pressed) {
    TRect r{};
    GetMDIButtonRect(index, r);
    GetPainter()->DrawMenuBarWindowButton(this, index, MDIButtonState(IsMDIButtonEnabled(index, MF_GRAYED), hot, pressed),
                                          GetCanvas()->GetHandle(), r);
}

void TdxBarControl::DrawMDIButtons(unsigned set, bool exclude) {
    for (int index = 0; index <= 2; ++index) {
        if (!(set & (1u << index))) continue;
        TRect r{};
        GetMDIButtonRect(index, r);
        // A running fade supplies the picture; only without one is the button drawn in its current
        // state.
        if (!mdiButtonFadingHelpers_[index]->PaintFadeFrame(GetCanvas()->GetHandle(), r))
            DrawMDIButton(index, mdiPress_.Hot && index == mdiPress_.HotIndex,
                          mdiPress_.Pressed && index == mdiPress_.PressedIndex);
        // Keeps the background fill that may follow in PaintBar from covering the button.
        if (exclude) GetCanvas()->ExcludeClipRect(r);
    }
}

// ---------------------------------------------------------------------------
// Mark
// ---------------------------------------------------------------------------

// The mark reached by keyboard navigation looks hot.
int TdxBarControl::GetMarkDrawState() {
    IdxBarAccessibilityHelper* mark = markAccessibilityHelper_.Made();
    IdxBarNavigationController* navigation = dxBarNavigationController();
    if (mark && navigation && navigation->GetSelectedObject() == mark) return 1;
    return markDrawState_;
}

std::wstring TdxBarControl::GetMarkCaption() { return GetResString(dxSBAR_MOREBUTTONS); }

bool TdxBarControl::AllowsQuickCustomizing() { return Bar() && Bar()->AllowQuickCustomizing(); }

bool TdxBarControl::AllowsCustomizing() {
    return TdxBarDockedControl::AllowsCustomizing() || (Bar() && Bar()->AllowCustomizing());
}

bool TdxBarControl::HasCaptionMark() { return GetPainter()->BarShowsMarkArrow() && IsMarkVisible(); }

void TdxBarControl::InvalidateMark() {
    if (HandleAllocated()) GetPainter()->BarInvalidateMark(this);
}

// States are 0 normal, 1 hot and 2 open with the quick popup. Customizing freezes the state. The
// popup is shown or freed here, and either may destroy this toolbar, so no member is touched
// afterwards until self says it is alive.
void TdxBarControl::SetMarkState(int state) {
    if (IsCustomizing() || state == markDrawState_) return;
    const int old = markDrawState_;
    // Stored before the popup and hint calls, so a nested call asking for the same state returns
    // at once.
    markDrawState_ = state;
    StopMarkHintTimer();
    if (state == 2) {
        // The popup places itself against the whole mark; it is asked for
        // at the mark's top-left corner.
        const TRect mark = GetMarkScreenRect();
        TcxObjectLife self(this);
        if (TdxBarDesignController* controller = dxBarDesignController()) {
            controller->ShowQuickCustomization(this, TPoint{mark.left, mark.top});
            if (!self.Alive()) return;
            quickPopup_ = controller->QuickPopup;
        }
    } else {
        // Leaving 2 frees the open quick popup first.
        if (TdxBarPopupControl* popup = quickPopup_) {
            // Cleared before Free, so that code run during the destruction doesn't find the dying
            // popup through this field.
            quickPopup_ = nullptr;
            TcxObjectLife self(this);
            popup->Free();
            if (!self.Alive()) return;
        }
        if (state == 1) {
            if (!IsDocked()) StartMarkHintTimer();
            ShowMarkHint();
        }
        else if (!GetSelectedControl())
            GetBarManager()->HideHint();
    }
    // Asked after the change, so the new state counts: going from 0 to 1 fades in and from 1 to 0
    // fades out, while opening to 2 normally shows at once because IsFadingPossible refuses state
    // 2.
    if (markFadingHelper_->IsFadingPossible()) {
        if (old == 1) markFadingHelper_->BeginFadeOut();
        if (old == 0) markFadingHelper_->BeginFadeIn();
    }
    InvalidateMark();
}

void TdxBarControl::ToggleMark(const TPoint& point) {
    // Closing goes to 1, not 0, because the point is still on the mark and it should look hot.
    if (HasCaptionMark() && IsPointInMark(point)) SetMarkState(markDrawState_ == 2 ? 1 : 2);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

HBRUSH TdxBarControl::GetBackgroundBrush() { return GetPainter()->GetBarWindowBrush(this); }

// A docked toolbar without its own painter or a parent bar follows its dock site. When the site
// has none, the base class chooses.
TdxBarPainter* TdxBarControl::GetPainter() {
    if (!OwnPainter() && !ParentBarControl() && dockControl_)
        if (TdxBarPainter* painter = dockControl_->GetPainter()) return painter;
    return TdxBarDockedControl::GetPainter();
}

// The dock site answers first: its picture or its own background shows
// through the toolbar.
bool TdxBarControl::HasBackgroundImage() {
    TdxBar* bar = Bar();
    return (dockControl_ && dockControl_->HasBackgroundImage()) || (bar && !bar->BackgroundBitmap()->Empty()) ||
           !GetBarManager()->Backgrounds()->Bar()->Empty();
}

bool TdxBarControl::HasCustomBackground() {
    TdxBar* bar = Bar();
    if (bar && (bar->Color() != clDefault || !bar->BackgroundBitmap()->Empty())) return true;
    const bool siteBackground = dockControl_ && dockControl_->HasCustomBackground();
    return !(GetBarManager()->Backgrounds()->Bar()->Empty() && !siteBackground &&
             !GetPainter()->BarPaintsNonClientArea());
}

void TdxBarControl::DrawBackground(HDC dc, const TRect& r, bool shiftByClientOffset, TColor color, HBRUSH brush) {
    // Neither brush nor colour: the toolbar's own background.
    if (!brush && color == clNone) brush = GetBackgroundBrush();
    // r is where to draw, origin is the same area in window coordinates. Client painting asks for
    // the shift so that a pattern runs on from the frame without a seam: with an offset of (3,
    // 20), {0, 0, 50, 22} becomes {3, 20, 53, 42}. Frame painting already uses window coordinates.
    TRect origin = r;
    if (shiftByClientOffset) {
        TPoint offset{};
        GetClientOffset(offset);
        OffsetRect(&origin, offset.x, offset.y);
    }
    GetPainter()->BarDrawBackground(this, dc, r, origin, brush, color);
}

void TdxBarControl::Paint() {
    TcxCanvas* canvas = GetCanvas();
    const TRegionHandle saved(CreateRectRgn(0, 0, 0, 0));
    // GetClipRgn gives 1 only when a clip region is set, and it needs an existing region to fill.
    // Without one, selecting null before the hatch removes all clipping, as it was at the start.
    const bool hadClip = GetClipRgn(canvas->GetHandle(), saved.Get()) == 1;
    PaintBar();
    if (GetBarManager()->IsOtherManagerCustomizing()) {
        SelectClipRgn(canvas->GetHandle(), hadClip ? saved.Get() : nullptr);
        dxBarDrawHatch(canvas->GetHandle(), ClientRect());
    }
}

void TdxBarControl::PaintBar() {
    TdxBarItemLinks* links = ItemLinks();
    if (links && !GetBarManager()->IsDesigning()) {
        // A window control of a link that is not shown goes out of sight.
        for (int i = 0; i < links->GetFullItemCount(); ++i) {
            TdxBarItemLink* link = links->GetFullItem(i);
            if (link->Item() && link->Item()->IsContainerOfControl() && link->GetVisibleIndex() < 0)
                link->Item()->HideControl(link->Control());
        }
    }
    TcxCanvas* canvas = GetCanvas();
    {
        canvas->PushClipRegion();
        // Undoes all the exclusions made by the parts below, even when painting throws.
        const TScopeGuard pop([canvas] { canvas->PopClipRegion(); });
        // Normally the background comes last and fills only what the separators, MDI buttons and
        // mark have left in the clip region, which avoids flicker. A painter that covers the whole
        // window fills first, and the parts are drawn over it.
        const bool whole = GetPainter()->BarPaintsNonClientArea();
        if (whole) DrawBarBackground();
        PaintItemControls();
        DrawSeparators();
        if (HasMDIButtonsArea()) DrawMDIButtons(ShowsMDIButtons() ? 7u : 4u, true);
        if (IsDocked() && IsMarkVisible()) DrawMark();
        if (!whole) DrawBarBackground();
    }
    // Drawn after the clip region is restored, so that the frame lies over the controls instead of
    // being cut by them.
    DrawDesignFrame(canvas->GetHandle());
}

void TdxBarControl::DrawDesignFrame(HDC dc) {
    TdxBar* bar = Bar();
    if (!bar || !GetBarManager()->IsDesigning() || !bar->IsDesignSelected()) return;
    TdxBarDesignController* controller = dxBarDesignController();
    if (controller && controller->NeedsBarSelectionFrame(bar))
        dxBarDoubleFrame(dc, ClientRect(), COLOR_WINDOWTEXT);
    else
        dxBarDottedFrame(dc, ClientRect());
}

void TdxBarControl::DrawBarBackground() { GetPainter()->BarFillClientArea(this); }

void TdxBarControl::DrawSeparators() {
    TCustomdxBarControlViewInfo* viewInfo = BarViewInfo();
    if (!viewInfo) return;
    for (int i = 0; i < viewInfo->CountSeparators(); ++i) {
        TRect r{};
        TdxBarSeparatorKind kind{};
        viewInfo->GetSeparator(i, r, kind);
        DrawSeparator(r, kind == skHorizontal);
        GetCanvas()->ExcludeClipRect(r);
    }
}

void TdxBarControl::DrawSeparator(const TRect& r, bool horizontal) {
    GetPainter()->BarDrawEtchedEdge(this, GetCanvas()->GetHandle(), r, GetBackgroundBrush(), horizontal);
}

void TdxBarControl::DrawMark() {
    TRect r{};
    GetMarkRect(r);
    GetPainter()->BarDrawMark(this, GetCanvas(), r, GetMarkDrawState());
    GetCanvas()->ExcludeClipRect(r);
}

// ---------------------------------------------------------------------------
// Fading helpers
// ---------------------------------------------------------------------------

namespace {

// The two images of a fade of r (moved to the origin), each drawn by draw
// into its own 32-bit bitmap; opaque when the painter asks for it. Nothing
// without the painter's fading interface.
template <class Draw>
void MakeFadeImages(TdxBarControl* owner, const TRect& r, TBitmap*& normal, TBitmap*& hot, Draw draw) {
    // Both results are cleared first, so a caller gets either two images or two nulls.
    normal = nullptr;
    hot = nullptr;
    void* fading = nullptr;
    if (!owner->GetPainter()->GetInterface(IdxBarFadingPainter::IID, fading)) return;
    auto* painter = static_cast<IdxBarFadingPainter*>(fading);
    const TRect bounds{0, 0, r.right - r.left, r.bottom - r.top};
    // The unique pointers free the images if creating or drawing one throws. At the end, release
    // hands both to the caller, who then owns them.
    auto normalImage = std::make_unique<TcxBitmap32>(bounds, true);
    auto hotImage = std::make_unique<TcxBitmap32>(bounds, true);
    // draw gets 0 for the normal and 1 for the hot image; each caller maps these numbers to its
    // painter's own states.
    draw(normalImage->Canvas()->Handle(), bounds, 0);
    draw(hotImage->Canvas()->Handle(), bounds, 1);
    if (painter->UsesOpaqueFadeImages()) {
        normalImage->MakeOpaque();
        hotImage->MakeOpaque();
    }
    normal = normalImage.release();
    hot = hotImage.release();
}

}  // namespace

bool TdxBarControlMarkFadingHelper::IsFadingPossible() {
    return owner_->CanFade() && owner_->IsMarkVisible() && owner_->GetMarkDrawState() != 2;
}

void TdxBarControlMarkFadingHelper::RepaintFadeFrame() { owner_->InvalidateMark(); }

void TdxBarControlMarkFadingHelper::GetFadeImages(TBitmap*& normal, TBitmap*& hot) {
    TRect r{};
    owner_->GetMarkRect(r);
    void* fading = nullptr;
    // This may stay null, but the function below uses it only when called, and MakeFadeImages
    // doesn't call it without the same interface.
    owner_->GetPainter()->GetInterface(IdxBarFadingPainter::IID, fading);
    MakeFadeImages(owner_, r, normal, hot, [this, fading](HDC dc, const TRect& bounds, int state) {
        static_cast<IdxBarFadingPainter*>(fading)->DrawMarkState(owner_, dc, state, bounds);
    });
}

bool TdxBarControlMDIButtonFadingHelper::IsFadingPossible() {
    return owner_->CanFade() && owner_->HasMDIButtonsArea();
}

void TdxBarControlMDIButtonFadingHelper::RepaintFadeFrame() {
    if (!owner_->HandleAllocated()) return;
    TRect r{};
    owner_->GetMDIButtonRect(button_, r);
    // Only the button's own rectangle is invalidated; DrawMDIButtons then picks up the next fade
    // frame during painting.
    InvalidateRect(owner_->Handle(), &r, TRUE);
}

void TdxBarControlMDIButtonFadingHelper::GetFadeImages(TBitmap*& normal, TBitmap*& hot) {
    TRect r{};
    owner_->GetMDIButtonRect(button_, r);
    MakeFadeImages(owner_, r, normal, hot, [this](HDC dc, const TRect& bounds, int state) {
        // Hot is 2 in the numbering of MDIButtonState, unlike the mark's 1, so the image number is
        // translated.
        owner_->GetPainter()->DrawMenuBarWindowButton(owner_, button_, state == 1 ? 2 : 0, dc, bounds);
    });
}

// The check is made here, so callers may start a fade without asking first; nothing happens when
// fading is impossible.
void TdxBarControlMDIButtonFadingHelper::StartFadeIn() {
    if (IsFadingPossible()) BeginFadeIn();
}

void TdxBarControlMDIButtonFadingHelper::StartFadeOut() {
    if (IsFadingPossible()) BeginFadeOut();
}
