/*
 * Turns wheel turns and middle-button mouse moves into line or page steps of a control. Both
 * routes end in ScrollStepBy, which picks the scroll bar and scroll code and hands them to Scroll.
 * The wheel route steps at once, while the middle-button route runs its own message loop, where
 * mouse moves set a direction and speed and a thread timer spends them. The free functions at the
 * top hold the geometry and keep no state. The loop relies on mouse capture to stay alive and on
 * an object link to notice that the control has been freed.
 */
#include "ui/foundation/controls/cxControlScrolling.h"

#include "ui/foundation/core/cxClasses.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/scopeguard.h"

#include <windows.h>

#include <cstdlib>
#include <memory>

// ---------------------------------------------------------------------------
// Direction, speed and cursor
// ---------------------------------------------------------------------------

TcxMiddleButtonScrollingStep cxGetMiddleButtonScrollingStep(const TPoint& anchor, const TPoint& p, int anchorWidth,
                                                            bool canScrollHorizontally, bool canScrollVertically) {
    const int half = anchorWidth / 2;
    // The square [anchor - half, anchor - half + W) along each axis that may
    // scroll; an axis that may not scroll never leaves the zone, so that
    // moving along it (even onto another monitor) scrolls nothing.
    const auto inZone = [&](int value, int centre) { return value >= centre - half && value < centre - half + anchorWidth; };
    // An axis that may not scroll counts as inside, so with both flags false the function returns
    // the neutral step just below.
    const bool insideX = !canScrollHorizontally || inZone(p.x, anchor.x);
    const bool insideY = !canScrollVertically || inZone(p.y, anchor.y);
    TcxMiddleButtonScrollingStep step;
    if (insideX && insideY) return step;

    step.Moved = true;
    const int dY = std::abs(p.y - anchor.y);
    const int dX = std::abs(p.x - anchor.x);
    int distance;
    // Whichever axis wins lies at least half away from the anchor: a locked axis cannot have left
    // the zone, and with both free the larger distance is taken. The speed below therefore never
    // drops under 1.
    if (!canScrollHorizontally || (canScrollVertically && dY >= dX)) {
        step.Direction = p.y < anchor.y ? dirUp : dirDown;
        distance = dY;
    } else {
        step.Direction = p.x < anchor.x ? dirLeft : dirRight;
        distance = dX;
    }
    // With a width of 32, half is 16: a distance of 16 to the right gives 0 / 5 + 1 = 1, 40 gives
    // 24 / 5 + 1 = 5, and 71 gives 55 / 5 + 1 = 12, where the cap begins.
    step.Speed = (distance - half) / 5 + 1;
    if (step.Speed > cxMaxMiddleButtonScrollingSpeed) step.Speed = cxMaxMiddleButtonScrollingSpeed;
    return step;
}

TCursor cxGetMiddleButtonScrollingCursor(TcxDirection direction, bool canScrollHorizontally,
                                         bool canScrollVertically) {
    switch (direction) {
        case dirLeft: return crcxLeftScroll;
        case dirRight: return crcxRightScroll;
        case dirUp: return crcxUpScroll;
        case dirDown: return crcxDownScroll;
        default: break;
    }
    if (canScrollHorizontally && canScrollVertically) return crcxFullScroll;
    return canScrollHorizontally ? crcxHorScroll : crcxVerScroll;
}

const wchar_t* cxGetMiddleButtonScrollingBitmapName(bool canScrollHorizontally, bool canScrollVertically) {
    if (canScrollHorizontally && canScrollVertically) return L"CX_FULLSCROLLBITMAP";
    return canScrollHorizontally ? L"CX_HORSCROLLBITMAP" : L"CX_VERSCROLLBITMAP";
}

// ---------------------------------------------------------------------------
// TcxControl: scroll steps and the wheel
// ---------------------------------------------------------------------------

void TcxControl::ScrollStep(TcxDirection direction) { ScrollStepBy(direction, false); }

// Does nothing for dirNone, which the timer passes while the cursor rests in the neutral zone.
// Without scroll bars the step goes on only if CanScrollWithoutScrollBars allows that direction,
// and the position handed to Scroll is then 0.
void TcxControl::ScrollStepBy(TcxDirection direction, bool page) {
    if (direction == dirNone) return;
    const bool hasBars = HasScrollBars();
    if (!hasBars && !CanScrollWithoutScrollBars(direction)) return;
    const bool horizontal = direction == dirLeft || direction == dirRight;
    const TScrollBarKind kind = horizontal ? sbHorizontal : sbVertical;
    const bool back = direction == dirLeft || direction == dirUp;
    const int scrollCode = page ? (back ? SB_PAGEUP : SB_PAGEDOWN) : (back ? SB_LINEUP : SB_LINEDOWN);
    int pos = 0;
    if (hasBars) {
        if (IcxControlScrollBar* bar = horizontal ? HScrollBar() : VScrollBar()) pos = bar->GetPosition();
    }
    Scroll(kind, scrollCode, pos);
    Update();
}

// The inherited handler goes first and can consume the turn. After that only the sign of
// wheelDelta counts, so 120 and 240 scroll equally far; the distance comes from the system's line
// setting.
bool TcxControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    const TcxMouseWheelScrollingKind wheel = GetMouseWheelScrollingKind();
    if (wheel == mwskNone) return false;
    TcxDirection direction;
    if (wheel == mwskHorizontal)
        direction = wheelDelta >= 0 ? dirLeft : dirRight;
    else
        direction = wheelDelta >= 0 ? dirUp : dirDown;
    const int lines = Mouse->WheelScrollLines();
    // WHEEL_PAGESCROLL is the largest unsigned value, so it is cast to compare with the signed
    // count, where it appears as -1. It means one page rather than a number of lines.
    if (lines == static_cast<int>(WHEEL_PAGESCROLL)) {
        ScrollStepBy(direction, true);
        return true;
    }
    // A setting of 0 lines scrolls nothing, yet the turn is still reported as handled.
    for (int i = 0; i < lines; ++i) ScrollStep(direction);
    return true;
}

// ---------------------------------------------------------------------------
// TcxControl: scrolling by the middle button
// ---------------------------------------------------------------------------

namespace {

// Shows the anchor symbol in a round topmost popup of class "STATIC" owned
// by owner, centred on anchor, and draws it once with a one-pixel outline.
// The window is not painted again: the mode answers its WM_PAINT by
// validating it. nullptr when the system makes no window.
HWND ShowScrollingAnchor(HWND owner, const TPoint& anchor, TBitmap* bitmap) {
    const int width = bitmap->GetWidth();
    const int height = bitmap->GetHeight();
    const HWND window = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", nullptr, WS_POPUP, anchor.x - width / 2,
                                        anchor.y - height / 2, width, height, owner, nullptr, MainInstance(), nullptr);
    if (!window) return nullptr;
    // The right and bottom edges of an elliptic region are excluded, hence the extra pixel on each
    // side.
    TRegionHandle shape(CreateEllipticRgn(0, 0, width + 1, height + 1));
    // The window owns the region from here on.
    if (SetWindowRgn(window, shape.Get(), FALSE)) static_cast<void>(shape.Release());
    // Shown without activation, so that the focus stays where it was.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    const TWindowDC dc(window, TWindowDCArea::Whole);
    if (dc.Get()) {
        BitBlt(dc.Get(), 0, 0, width, height, bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
        // A second region is needed because the first one belongs to the system once SetWindowRgn
        // has succeeded.
        const TRegionHandle outline(CreateEllipticRgn(0, 0, width + 1, height + 1));
        FrameRgn(dc.Get(), outline.Get(), GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
    }
    return window;
}

void SetScrollingCursor(TCursor cursor) { SetCursor(Screen->Cursors(cursor)); }

}  // namespace

// Runs until capture is lost, a click, the wheel or Escape ends it, the control is freed, or the
// middle button is released after leaving the neutral zone. It returns only then, while other
// windows of the thread keep getting their messages.
void TcxControl::MiddleButtonScrolling() {
    if (!HasScrollBars()) return;
    const bool canScrollHorizontally = IsHScrollBarVisible();
    const bool canScrollVertically = IsVScrollBarVisible();
    if (!canScrollHorizontally && !canScrollVertically) return;

    // Kept in a local because Handle() can no longer be called once the control is gone.
    const HWND window = Handle();
    // A message the loop dispatches, or a scroll step, may free the control;
    // the loop and the clean-up then touch only what they hold themselves.
    TcxObjectLink* const life = AddObjectLink(this);
    HWND anchorWindow = nullptr;
    UINT_PTR timer = 0;
    middleButtonScrolling_ = true;
    // Runs on every exit, including an exception. It captures by reference, so it sees the timer
    // and window created later and skips those still null. The anchor window is tested with
    // IsWindow because Windows destroys an owned popup together with its owner.
    const TScopeGuard cleanUp([&] {
        if (GetCapture() == window) ReleaseCapture();
        if (timer) KillTimer(nullptr, timer);
        if (anchorWindow && IsWindow(anchorWindow)) DestroyWindow(anchorWindow);
        if (life->Target) middleButtonScrolling_ = false;
        RemoveObjectLink(life);
    });

    // A missing bitmap raises here, before anything else is set up.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(MainInstance(),
                                 cxGetMiddleButtonScrollingBitmapName(canScrollHorizontally, canScrollVertically));
    TPoint anchor{};
    GetCursorPos(&anchor);
    anchorWindow = ShowScrollingAnchor(window, anchor, bitmap.get());
    const int anchorWidth = bitmap->GetWidth();

    TcxDirection direction = dirNone;
    int speed = 1;
    unsigned counter = 0;
    bool moved = false;
    TPoint last = anchor;
    SetScrollingCursor(cxGetMiddleButtonScrollingCursor(direction, canScrollHorizontally, canScrollVertically));
    // A timer without a window posts WM_TIMER to the thread with a null hwnd; the returned id
    // tells it from other timers. Its ticks also wake GetMessageW, so a lost capture is noticed
    // soon.
    timer = SetTimer(nullptr, 0, cxMiddleButtonScrollingPeriod, nullptr);
    SetCapture(window);

    while (GetCapture() == window) {
        MSG msg{};
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // The program's own loop must still see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Validating ends the paint request, which would otherwise keep coming back. Dispatching
        // it would let the STATIC class paint over the symbol.
        if (msg.message == WM_PAINT && anchorWindow && msg.hwnd == anchorWindow) {
            ValidateRect(anchorWindow, nullptr);
            continue;
        }
        // A click or the wheel anywhere only ends scrolling.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSEWHEEL && msg.message != WM_MOUSEMOVE &&
            msg.message != WM_MBUTTONUP)
            break;
        bool done = false;
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_KEYUP: done = msg.wParam == VK_ESCAPE; break;
            case WM_TIMER:
                if (!msg.hwnd && msg.wParam == timer) {
                    ++counter;
                    // Speed 1 steps on every 12th tick, about 240 ms, and speed 12 on every tick,
                    // about 20 ms. Speed stays within 0 to 12, so the divisor is at least 1.
                    if (counter % static_cast<unsigned>(13 - speed) == 0) ScrollStep(direction);
                }
                break;
            case WM_MOUSEMOVE: {
                // The casts to short keep the sign: under capture the cursor may be left of or
                // above the window, and -5 would otherwise read as 65531. The point then becomes a
                // screen point, like the anchor.
                POINT pt{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
                ::ClientToScreen(msg.hwnd, &pt);
                const TPoint p = pt;
                if (p.x != last.x || p.y != last.y) {
                    const TcxMiddleButtonScrollingStep step = cxGetMiddleButtonScrollingStep(
                        anchor, p, anchorWidth, canScrollHorizontally, canScrollVertically);
                    direction = step.Direction;
                    speed = step.Speed;
                    // Stays true once set, even if the cursor returns to the neutral zone.
                    moved = moved || step.Moved;
                    SetScrollingCursor(
                        cxGetMiddleButtonScrollingCursor(direction, canScrollHorizontally, canScrollVertically));
                    last = p;
                }
                break;
            }
            // Press, drag and release ends the mode on release. A plain click without leaving the
            // zone keeps it running after the button is up, until something else ends it.
            case WM_MBUTTONUP: done = moved; break;
            default: break;
        }
        // The scroll step above may have freed the control, so this is checked before dispatching
        // and again afterwards.
        if (!life->Target) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // Tested after dispatch, so the Escape key or button release that ends the mode still
        // reaches its window.
        if (done || !life->Target) break;
    }
}
