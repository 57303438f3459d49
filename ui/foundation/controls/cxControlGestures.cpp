/*
 * Turns finger movement in pixels into scroll positions. GestureScroll first asks the control for
 * IdxPixelScrollable; when it answers, TdxScrollHelper moves the content pixel by pixel. Otherwise
 * each axis adds its delta to a remainder kept in the control, and GesturePanStep spends whole
 * units of it as position steps. Both paths report the unclamped target for the over-pan feedback
 * before they clamp and move, since a clamped target no longer tells how far the pan went past the
 * end.
 */
#include "ui/foundation/controls/cxControlGestures.h"

#include "ui/foundation/controls/cxControlScrollBars.h"
#include "ui/foundation/controls/dxGestureHelper.h"

#include <algorithm>

namespace {

// The pixels per position step when the bar gives no page, and the most.
constexpr int MaxPanUnit = 30;

}  // namespace

// ---------------------------------------------------------------------------
// TcxControl
// ---------------------------------------------------------------------------

void TcxControl::GestureScroll(int deltaX, int deltaY) {
    if (IdxPixelScrollable* pixels = Supports<IdxPixelScrollable>(static_cast<TObject*>(this))) {
        TdxScrollHelper::PanBy(pixels, deltaX, deltaY);
        return;
    }
    GestureScrollAxis(sbHorizontal, deltaX, panRemainderX_, deltaX, deltaY);
    GestureScrollAxis(sbVertical, deltaY, panRemainderY_, deltaX, deltaY);
}

void TcxControl::GestureScrollAxis(TScrollBarKind kind, int delta, int& remainder, int deltaX, int deltaY) {
    // An axis that cannot gesture-scroll hands the raw delta to DoGesturePan and leaves its
    // remainder untouched.
    if (!CanGestureScroll(kind)) {
        DoGesturePan(kind, delta);
        return;
    }
    IcxControlScrollBar* bar = kind == sbHorizontal ? HScrollBar() : VScrollBar();
    if (!bar) return;
    const bool visible = kind == sbHorizontal ? IsHScrollBarVisible() : IsVScrollBarVisible();
    // A bar that shows must also be enabled. With hidden scroll bars there is no shown bar to go
    // by, so valid data are enough.
    const bool pans = (visible && bar->GetEnabled()) || (HasHiddenScrollBars() && bar->GetData()->IsValid);
    if (!pans) return;
    remainder += delta;
    GesturePanStep(kind, remainder, deltaX, deltaY);
}

void TcxControl::GesturePanStep(TScrollBarKind kind, int& remainder, int deltaX, int deltaY) {
    IcxControlScrollBar* bar = kind == sbHorizontal ? HScrollBar() : VScrollBar();
    int min, max, pageSize, position;
    // Hidden bars are read from their data: ApplyBarData passes a range on only while the data say
    // Visible, so the bar's own numbers may be old.
    if (HasHiddenScrollBars()) {
        const TcxScrollBarData& data = *bar->GetData();
        min = data.Min;
        max = data.Max;
        pageSize = data.PageSize;
        position = data.Position;
    } else {
        min = bar->GetMin();
        max = bar->GetMax();
        pageSize = bar->GetPageSize();
        position = bar->GetPosition();
    }
    // The last position a bar reaches is the one that shows its page at the
    // end of the range: Max - PageSize + 1 (not counted from 0).
    const int upperLimit = max - pageSize + 1;
    int unit = MaxPanUnit;
    // A client 400 wide with a page of 20 gives 20 pixels per position; a page of 10 would give 40
    // and is cut to 30. The test also keeps a page of 0 out of the division.
    if (pageSize != 0) {
        const int extent = kind == sbHorizontal ? ClientWidth() : ClientHeight();
        // A client smaller than the page still moves a position per pixel.
        unit = std::clamp(extent / pageSize, 1, MaxPanUnit);
    }
    // A positive delta lowers the position. With position 10, unit 20 and remainder 45, two steps
    // give 8 and 5 pixels stay; -45 gives 12 and leaves -5. Less than one unit changes nothing, so
    // slow pans add up over several calls.
    int newPos = position - remainder / unit;
    if (newPos == position) return;
    remainder %= unit;
    UpdateGestureOverpan(kind, newPos, min, upperLimit, deltaY, deltaX);
    // With Min 0, Max 99 and a page of 10 the limit is 90, so a target of 93 ends at 90. Min is
    // applied last and wins should the limit lie below it.
    newPos = std::max(min, std::min(newPos, upperLimit));
    GestureScrollTo(kind, newPos);
    Update();
}

// ---------------------------------------------------------------------------
// TdxScrollHelper
// ---------------------------------------------------------------------------

namespace {

// Whether the control's windowed bar of kind shows and is enabled.
bool IsPixelAxisActive(TcxControl* control, TScrollBarKind kind) {
    if (kind == sbHorizontal) return control->IsHScrollBarVisible() && control->HScrollBar()->GetEnabled();
    return control->IsVScrollBarVisible() && control->VScrollBar()->GetEnabled();
}

// The last content position along each axis: the content's extent less the
// client bounds' (negative when the content is smaller).
TSize PixelScrollLimit(IdxPixelScrollable* control) {
    const TSize content = control->GetContentSize();
    const TRect bounds = control->GetInstance()->GetClientBounds();
    return TSize{content.cx - (bounds.right - bounds.left), content.cy - (bounds.bottom - bounds.top)};
}

}  // namespace

void TdxScrollHelper::PanBy(IdxPixelScrollable* control, int deltaX, int deltaY) {
    TcxControl* instance = control->GetInstance();
    const bool activeX = IsPixelAxisActive(instance, sbHorizontal);
    const bool activeY = IsPixelAxisActive(instance, sbVertical);
    // A zeroed delta makes the target the current position, so the axis stays put while the other
    // one pans.
    if (!activeX) deltaX = 0;
    if (!activeY) deltaY = 0;
    const TPoint target{control->GetLeftPos() - deltaX, control->GetTopPos() - deltaY};
    const TSize limit = PixelScrollLimit(control);
    if (TdxGestureHelper* helper = instance->GestureHelper()) {
        // Content 1000 wide in a client of 400 has the limit 600. From 590 a delta of -30 reports
        // 620 here, and MoveTo then stops at 600.
        if (activeX && deltaX != 0) helper->CheckOverPan(sbHorizontal, target.x, 0, limit.cx, deltaX, deltaY);
        if (activeY && deltaY != 0) helper->CheckOverPan(sbVertical, target.y, 0, limit.cy, deltaX, deltaY);
    }
    MoveTo(control, target.x, target.y);
}

void TdxScrollHelper::MoveTo(IdxPixelScrollable* control, int x, int y) {
    TcxControl* instance = control->GetInstance();
    const TSize limit = PixelScrollLimit(control);
    x = std::max(0, std::min<int>(x, limit.cx));
    y = std::max(0, std::min<int>(y, limit.cy));
    // Besides saving a repaint, this return ends the recursion through Revalidate.
    if (x == control->GetLeftPos() && y == control->GetTopPos()) return;
    control->SetLeftPos(x);
    control->SetTopPos(y);
    if (!instance->HandleAllocated()) return;
    instance->CheckUpdateScrollBars();
    // Updating the bars can change the client bounds and with them the limit, so the stored
    // positions are clamped once more before the repaint.
    Revalidate(control);
    instance->Invalidate();
    instance->Update();
}

void TdxScrollHelper::Revalidate(IdxPixelScrollable* control) {
    MoveTo(control, control->GetLeftPos(), control->GetTopPos());
}
