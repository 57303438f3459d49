/*
 * Implements a scroll bar drawn and driven in code, usable inside a host window or as a control of
 * its own. Pure integer functions convert between scroll positions and thumb pixels; the view info
 * stores part rectangles with the hot and pressed part, the controller turns mouse and timer input
 * into scrolling, and the painter draws from the view info. The helper owns these three and holds
 * range and position, while TcxScrollBar forwards window messages and events to it. Layout is
 * cached, so Calculate must run after a change of bounds, kind, enabled state or look, before
 * painting or hit testing relies on it.
 */
#include "ui/foundation/controls/cxScrollBar.h"

#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "ui/foundation/messages/dxTouch.h"

#include "platform/controls/messages.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <limits>

// ---------------------------------------------------------------------------
// The arithmetic
// ---------------------------------------------------------------------------

namespace cxScrollBarMath {

// Computes a * b / c in 64 bits and rounds halves away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4,
// and -7 gives -4. A zero divisor or a result outside int returns -1, which callers cannot tell
// from a genuine -1.
int MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return -1;
    const std::int64_t product = a * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t p = product < 0 ? -product : product;
    const std::int64_t d = c < 0 ? -c : c;
    const std::int64_t q = (p + d / 2) / d;
    const std::int64_t result = negative ? -q : q;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(result);
}

// Works out thumb length and offset in pixels, measured from the start of the track. With a page
// size the length is proportional: range 0..100, page 10, track 200 gives 2000 / 101, rounded to
// 20. Without one the length is systemThumbSize. The early returns leave before Visible is set,
// which tells the caller to show no thumb.
TThumbPlace PlaceThumb(const TScrollRange& range, int trackLength, int minThumbSize, int systemThumbSize) {
    TThumbPlace thumb;
    const std::int64_t span = static_cast<std::int64_t>(range.Max) - range.Min;
    if (range.PageSize > 0) {
        int length = std::min(trackLength, MulDivRound(range.PageSize, trackLength, span + 1));
        if (trackLength < minThumbSize || span == 0) return thumb;
        length = std::max(length, minThumbSize);
        // The number of steps the thumb can travel. Max - PageSize + 1 is the last position that
        // still shows a full page, so 0..100 with page 10 has 91 steps. ScrollParamsValid keeps
        // this at 1 or more, so it can serve as the divisor below.
        const std::int64_t scrollRange = span + 1 - range.PageSize;
        // Positions past the last full page are drawn at the end of the track. In the example
        // above, 91 and 100 both give offset 180, where the 20 pixel thumb touches the end of the
        // 200 pixel track.
        const std::int64_t along = std::min<std::int64_t>(static_cast<std::int64_t>(range.Position) - range.Min,
                                                          scrollRange);
        thumb.Length = length;
        thumb.Offset = MulDivRound(trackLength - length, along, scrollRange);
    } else {
        thumb.Length = systemThumbSize;
        if (trackLength < systemThumbSize) return thumb;
        // Tested before the division: with a span of zero MulDivRound would return -1 and put the
        // thumb one pixel ahead of the track.
        if (trackLength == systemThumbSize || span == 0)
            thumb.Offset = 0;
        else
            thumb.Offset = MulDivRound(trackLength - systemThumbSize,
                                       static_cast<std::int64_t>(range.Position) - range.Min, span);
    }
    thumb.Visible = true;
    return thumb;
}

// Inverse of PlaceThumb, with the same step count. Range 0..100, page 10, track 200, thumb 20 and
// offset 180 give 91 * 180 / 180 = 91, so with a page size a drag ends at Max - PageSize + 1 and
// not at Max. A thumb that fills the track has no room to move and yields Min.
int PositionFromThumb(const TScrollRange& range, int trackLength, int thumbLength, int thumbOffset) {
    std::int64_t scrollRange = static_cast<std::int64_t>(range.Max) - range.Min;
    if (range.PageSize > 0) scrollRange += 1 - range.PageSize;
    const int free = trackLength - thumbLength;
    if (free == 0) return range.Min;
    return static_cast<int>(range.Min + static_cast<std::int64_t>(MulDivRound(scrollRange, thumbOffset, free)));
}

// Shortens a drag so that the thumb stays inside the track. With start 50, length 20 and track
// 17..183, a delta of -40 becomes -33 and a delta of 200 becomes 113. The end is checked second
// and therefore wins if the thumb does not fit.
int LimitThumbDelta(int delta, int savedStart, int thumbLength, int trackStart, int trackEnd) {
    if (savedStart + delta < trackStart) delta = trackStart - savedStart;
    if (savedStart + delta + thumbLength > trackEnd) delta = trackEnd - thumbLength - savedStart;
    return delta;
}

int ClampPosition(int position, int min, int max) { return std::max(min, std::min(position, max)); }

// Gives the position a scroll code asks for, limited to the range. The sum is 64-bit so that a
// step near the limits of int cannot wrap before the clamp: position 98 plus a page of 10 in
// 0..100 gives 100. Codes without a case, such as scTrack and scEndScroll, keep the current
// position. Min must not exceed Max, or std::clamp is undefined.
int PositionForCode(TScrollCode code, const TScrollRange& range, int smallChange, int largeChange) {
    std::int64_t position = range.Position;
    switch (code) {
    case scLineUp: position -= smallChange; break;
    case scLineDown: position += smallChange; break;
    case scPageUp: position -= largeChange; break;
    case scPageDown: position += largeChange; break;
    case scTop: position = range.Min; break;
    case scBottom: position = range.Max; break;
    default: break;
    }
    return static_cast<int>(std::clamp<std::int64_t>(position, range.Min, range.Max));
}

// Area in which a thumb drag stays in effect. The two margins swap with the orientation, so that
// DragToleranceAlong applies along the bar in both kinds.
TRect DragToleranceRect(const TRect& bounds, TScrollBarKind kind) {
    if (kind == sbHorizontal) return RectInflate(bounds, DragToleranceAlong, DragToleranceAcross);
    return RectInflate(bounds, DragToleranceAcross, DragToleranceAlong);
}

// A page size may equal Max - Min but not exceed it: with 0..100, 100 passes and 101 fails. The
// difference is taken in 64 bits because Max - Min can overflow int.
bool ScrollParamsValid(int min, int max, int pageSize) {
    return max >= min && static_cast<std::int64_t>(max) - min >= pageSize;
}

}  // namespace cxScrollBarMath

namespace {

bool IsArrowOrPage(TcxScrollBarPartKind part) {
    return part == sbpLineUp || part == sbpLineDown || part == sbpPageUp || part == sbpPageDown;
}

}  // namespace

// ---------------------------------------------------------------------------
// Fading
// ---------------------------------------------------------------------------

TcxScrollBarPartFadingHelper::TcxScrollBarPartFadingHelper(TcxScrollBarPartViewInfo* viewInfo)
    : viewInfo_(viewInfo) {}

// An unchanged state returns early, so the repeated calls made on mouse and scroll events do not
// ask for the same fade again.
void TcxScrollBarPartFadingHelper::UpdateState(TcxScrollBarPartState state) {
    if (state == lastState_) return;
    const TcxScrollBarPartState previous = lastState_;
    lastState_ = state;
    FadeOnStateChange(static_cast<std::uint8_t>(previous), static_cast<std::uint8_t>(state));
}

bool TcxScrollBarPartFadingHelper::IsFadingPossible() {
    return viewInfo_->ViewInfo()->ScrollBar()->Painter()->SupportsFading();
}

void TcxScrollBarPartFadingHelper::RepaintFadeFrame() {
    viewInfo_->ViewInfo()->ScrollBar()->InvalidateRect(viewInfo_->Bounds(), false);
}

// Renders the part in its normal and hot looks as the two ends of a fade. The images have their
// origin at zero, whereas the part's bounds are bar coordinates.
void TcxScrollBarPartFadingHelper::GetFadeImages(TBitmap*& normal, TBitmap*& hot) {
    const TRect& bounds = viewInfo_->Bounds();
    TcxScrollBarPainter* painter = viewInfo_->ViewInfo()->ScrollBar()->Painter();
    const TRect imageRect{0, 0, RectWidth(bounds), RectHeight(bounds)};
    auto draw = [&](TcxScrollBarPartState state) {
        auto image = std::make_unique<TcxBitmap32>(imageRect.right, imageRect.bottom, true);
        painter->DrawPart(image->GetcxCanvas(), imageRect, viewInfo_->Part(), state);
        // Ownership leaves with the raw pointer, so whoever receives normal and hot has to free
        // them.
        return image.release();
    };
    normal = draw(cxbsNormal);
    hot = draw(cxbsHot);
}

// ---------------------------------------------------------------------------
// View info
// ---------------------------------------------------------------------------

TcxScrollBarPartViewInfo::TcxScrollBarPartViewInfo(TcxScrollBarViewInfo* viewInfo, TcxScrollBarPartKind part)
    : viewInfo_(viewInfo), part_(part) {
    // The page areas get no fading helper, so FadingHelper() can be null and users of it have to
    // check.
    if (part == sbpLineUp || part == sbpLineDown || part == sbpThumbnail)
        fadingHelper_ = std::make_unique<TcxScrollBarPartFadingHelper>(this);
}

TcxScrollBarPartViewInfo::~TcxScrollBarPartViewInfo() = default;

// The order of the tests sets the priority. Disabled beats all else, and a thumb without hot
// tracking looks normal even while pressed. A pressed part looks pressed just while it is also the
// hot part: dragging off a held arrow shows it normal, and coming back shows it pressed again.
// During a press no other part lights up as hot.
TcxScrollBarPartState TcxScrollBarPartViewInfo::GetState() const {
    TcxScrollBarHelper* scrollBar = viewInfo_->ScrollBar();
    if (!scrollBar->Enabled()) return cxbsDisabled;
    if (part_ == sbpThumbnail && !scrollBar->Painter()->IsHotTrack()) return cxbsNormal;
    if (part_ != viewInfo_->HotPart()) return cxbsNormal;
    if (viewInfo_->PressedPart() != sbpNone) return viewInfo_->PressedPart() == part_ ? cxbsPressed : cxbsNormal;
    return cxbsHot;
}

void TcxScrollBarPartViewInfo::UpdateFadingState() {
    if (fadingHelper_) fadingHelper_->UpdateState(GetState());
}

// Slot i holds the part with enumerator value i + 1. Part() subtracts that 1 again, so it must be
// given one of the five real parts and not sbpNone.
TcxScrollBarViewInfo::TcxScrollBarViewInfo(TcxScrollBarHelper* scrollBar) : scrollBar_(scrollBar) {
    for (int i = 0; i < 5; ++i)
        parts_[static_cast<std::size_t>(i)] =
            std::make_unique<TcxScrollBarPartViewInfo>(this, static_cast<TcxScrollBarPartKind>(i + 1));
}

TcxScrollBarViewInfo::~TcxScrollBarViewInfo() = default;

// Uses the system thickness of a bar as the length of its arrow buttons, which makes them square
// on a bar of standard thickness.
int TcxScrollBarViewInfo::ArrowButtonExtent() {
    return GetSystemMetrics(kind_ == sbHorizontal ? SM_CYHSCROLL : SM_CXVSCROLL);
}

// Turns a span along the bar into a rectangle over its full thickness, so the layout code can work
// in one dimension for both orientations.
TRect TcxScrollBarViewInfo::AlongBar(int start, int end) const {
    const TRect& b = scrollBar_->BoundsRect();
    if (kind_ == sbHorizontal) return TRect{start, b.top, end, b.bottom};
    return TRect{b.left, start, b.right, end};
}

// Refreshes the cached kind, minimal thumb size and button length, then lays out all parts. The
// buttons come first because PlaceThumb reads the track limits from their bounds.
void TcxScrollBarViewInfo::Calculate() {
    kind_ = scrollBar_->Kind();
    minThumbSize_ = scrollBar_->Painter()->GetMinThumbSize();
    const TRect& b = scrollBar_->BoundsRect();
    length_ = kind_ == sbHorizontal ? RectWidth(b) : RectHeight(b);
    // On a short bar the buttons share the length: with 25 pixels and an extent of 17 they get 12
    // each and leave a track of 1.
    arrowButtonLength_ = std::min(length_ / 2, ArrowButtonExtent());
    const int start = kind_ == sbHorizontal ? b.left : b.top;
    Part(sbpLineUp)->SetBounds(AlongBar(start, start + arrowButtonLength_));
    const int shift = length_ - arrowButtonLength_;
    Part(sbpLineDown)->SetBounds(AlongBar(start + shift, start + shift + arrowButtonLength_));
    PlaceThumb();
}

// Puts the thumb where the current range and position say. Thumb and page areas are emptied first,
// so a disabled bar, or a track too short for a thumb, ends with these three parts neither drawn
// nor hit.
void TcxScrollBarViewInfo::PlaceThumb() {
    Part(sbpThumbnail)->SetBounds(NullRect);
    LayoutPageAreas();
    if (!scrollBar_->Enabled()) return;
    const int track = length_ - 2 * arrowButtonLength_;
    const int systemThumb = GetSystemMetrics(kind_ == sbHorizontal ? SM_CXHTHUMB : SM_CYVTHUMB);
    const cxScrollBarMath::TThumbPlace thumb =
        cxScrollBarMath::PlaceThumb(scrollBar_->Range(), track, minThumbSize_, systemThumb);
    if (!thumb.Visible) return;
    const int start = TrackStart() + thumb.Offset;
    Part(sbpThumbnail)->SetBounds(AlongBar(start, start + thumb.Length));
    LayoutPageAreas();
}

// The page areas fill the track on both sides of the thumb, so this has to run after each change
// of the thumb's bounds. Without a thumb both are empty, and a click on the track finds no part.
void TcxScrollBarViewInfo::LayoutPageAreas() {
    if (!HasThumb()) {
        Part(sbpPageUp)->SetBounds(NullRect);
        Part(sbpPageDown)->SetBounds(NullRect);
        return;
    }
    Part(sbpPageUp)->SetBounds(AlongBar(TrackStart(), ThumbStart()));
    Part(sbpPageDown)->SetBounds(AlongBar(ThumbStart() + ThumbLength(), TrackEnd()));
}

// Moves the thumb to a pixel without touching the scroll position. A drag needs this because
// several pixels may stand for one position, and PlaceThumb would make the thumb jump between
// them.
void TcxScrollBarViewInfo::MoveThumb(int start) {
    Part(sbpThumbnail)->SetBounds(AlongBar(start, start + ThumbLength()));
    LayoutPageAreas();
}

TcxScrollBarPartKind TcxScrollBarViewInfo::PartAtPoint(const TPoint& p) const {
    for (const auto& part : parts_)
        if (RectContainsXY(part->Bounds(), p.x, p.y)) return part->Part();
    return sbpNone;
}

void TcxScrollBarViewInfo::UpdateFadingStates() {
    for (const auto& part : parts_) part->UpdateFadingState();
}

TcxScrollBarPartViewInfo* TcxScrollBarViewInfo::Part(TcxScrollBarPartKind part) const {
    return parts_[static_cast<std::size_t>(part) - 1].get();
}

int TcxScrollBarViewInfo::TrackStart() const {
    const TRect& r = PartBounds(sbpLineUp);
    return kind_ == sbHorizontal ? r.right : r.bottom;
}

int TcxScrollBarViewInfo::TrackEnd() const {
    const TRect& r = PartBounds(sbpLineDown);
    return kind_ == sbHorizontal ? r.left : r.top;
}

int TcxScrollBarViewInfo::ThumbStart() const {
    const TRect& r = PartBounds(sbpThumbnail);
    return kind_ == sbHorizontal ? r.left : r.top;
}

int TcxScrollBarViewInfo::ThumbLength() const {
    const TRect& r = PartBounds(sbpThumbnail);
    return kind_ == sbHorizontal ? RectWidth(r) : RectHeight(r);
}

bool TcxScrollBarViewInfo::HasThumb() const { return !RectIsEmpty(PartBounds(sbpThumbnail)); }

// ---------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------

TcxScrollBarController::TcxScrollBarController(TcxScrollBarHelper* scrollBar)
    : scrollBar_(scrollBar), timer_(std::make_unique<TcxTimer>(nullptr)) {
    // The timer runs during arrow and page presses. Its interval doubles as a flag:
    // FirstRepeatInterval means that the current press has not repeated yet.
    timer_->SetEnabled(false);
    timer_->SetInterval(FirstRepeatInterval);
    timer_->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
}

TcxScrollBarController::~TcxScrollBarController() = default;

bool TcxScrollBarController::IsArrowOrPagePressed() const {
    return IsArrowOrPage(scrollBar_->ViewInfo()->PressedPart());
}

bool TcxScrollBarController::ThumbDragged() const {
    return scrollBar_->ViewInfo()->PressedPart() == sbpThumbnail;
}

// Asks the system for the pointer, since a timer tick brings no mouse coordinates, and converts it
// to the owner's client coordinates.
TPoint TcxScrollBarController::CursorPos() const {
    POINT p{0, 0};
    GetCursorPos(&p);
    TPoint result{p.x, p.y};
    scrollBar_->ScreenToClient(result);
    return result;
}

// Starts a press. A thumb press records the pointer, position and thumb corner that DragThumb
// measures from; an arrow or page press scrolls once at once and starts the repeat timer.
void TcxScrollBarController::MouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft) return;
    TcxScrollBarViewInfo* viewInfo = scrollBar_->ViewInfo();
    const TPoint p{x, y};
    const TcxScrollBarPartKind part = viewInfo->PartAtPoint(p);
    if (part == sbpNone) return;
    if (part == sbpThumbnail) {
        pressPoint_ = p;
        lastPoint_ = p;
        savedPosition_ = scrollBar_->Position();
        const TRect& thumb = viewInfo->PartBounds(sbpThumbnail);
        savedThumbTopLeft_ = TPoint{thumb.left, thumb.top};
        ScrollBy(scTrack);
    }
    viewInfo->SetPressedPart(part);
    // GetState shows a part as pressed when it is both pressed and hot, so both are set here
    // without waiting for a mouse move.
    viewInfo->SetHotPart(part);
    if (part != sbpThumbnail) {
        ScrollPart(part);
        timer_->SetInterval(FirstRepeatInterval);
        timer_->SetEnabled(true);
    }
    viewInfo->UpdateFadingStates();
    scrollBar_->Repaint();
}

// Repeats the scroll of a held arrow or page area. A press that has lost the mouse capture is
// ended as if released outside the bar. Paging stops once the thumb arrives under the pointer,
// because the part found there is no longer the pressed one; MouseMove starts the timer again when
// the pointer returns to that part.
void TcxScrollBarController::TimerTick(TObject*) {
    TcxScrollBarViewInfo* viewInfo = scrollBar_->ViewInfo();
    if (!scrollBar_->HasCapture() || !IsArrowOrPagePressed()) {
        EndPress(sbpNone);
        return;
    }
    if (timer_->Interval() == FirstRepeatInterval) timer_->SetInterval(RepeatInterval);
    const TcxScrollBarPartKind pressed = viewInfo->PressedPart();
    ScrollPart(pressed);
    // The page areas move with the thumb: the part under the cursor is
    // asked after the scroll.
    timer_->SetEnabled(viewInfo->PartAtPoint(CursorPos()) == pressed);
}

void TcxScrollBarController::MouseEnter(TObject*) {
    scrollBar_->ViewInfo()->UpdateFadingStates();
    if (scrollBar_->Painter()->IsHotTrack() || IsArrowOrPagePressed()) scrollBar_->Repaint();
}

void TcxScrollBarController::MouseLeave(TObject*) {
    TcxScrollBarViewInfo* viewInfo = scrollBar_->ViewInfo();
    // A drag goes on outside the bar, so the thumb stays hot and keeps its pressed look until the
    // button is released.
    if (!ThumbDragged()) viewInfo->SetHotPart(sbpNone);
    if (scrollBar_->Painter()->IsHotTrack() || IsArrowOrPagePressed()) scrollBar_->Invalidate();
    viewInfo->UpdateFadingStates();
}

void TcxScrollBarController::MouseMove(TShiftState, int x, int y) {
    const TPoint p{x, y};
    if (ThumbDragged()) {
        DragThumb(p);
        return;
    }
    TcxScrollBarViewInfo* viewInfo = scrollBar_->ViewInfo();
    const TcxScrollBarPartKind part = viewInfo->PartAtPoint(p);
    // Repeating pauses while the pointer is off the held part and resumes when it comes back.
    if (IsArrowOrPagePressed()) timer_->SetEnabled(part == viewInfo->PressedPart());
    if (part != viewInfo->HotPart()) {
        viewInfo->SetHotPart(part);
        viewInfo->UpdateFadingStates();
        if (scrollBar_->Painter()->IsHotTrack()) scrollBar_->Repaint();
    }
}

// Moves the thumb with the pointer and derives the position from the thumb. Unless tracking is
// unlimited, leaving the tolerance area takes the thumb and position back to their values at the
// press, though the press itself goes on.
void TcxScrollBarController::DragThumb(const TPoint& p) {
    TcxScrollBarViewInfo* viewInfo = scrollBar_->ViewInfo();
    const bool horizontal = viewInfo->Kind() == sbHorizontal;
    if (!scrollBar_->UnlimitedTracking()) {
        const TRect tolerance = cxScrollBarMath::DragToleranceRect(scrollBar_->BoundsRect(), viewInfo->Kind());
        if (!RectContainsXY(tolerance, p.x, p.y)) {
            // The thumb goes back to where the press found it; the pointer
            // counts as back at the press point, so that a return to any
            // other coordinate moves the thumb again.
            lastPoint_ = pressPoint_;
            // SetPosition places the thumb, repaints and reports the change. With an equal
            // position it would skip the repaint, yet the thumb may still have moved a few pixels,
            // so that case is handled by hand.
            if (scrollBar_->Position() != savedPosition_) {
                scrollBar_->SetPosition(savedPosition_);
            } else {
                viewInfo->PlaceThumb();
                scrollBar_->Repaint();
            }
            ScrollBy(scTrack);
            return;
        }
    }
    const int coordinate = horizontal ? p.x : p.y;
    // Movement across the bar alone changes nothing and must not cause a repaint or a scroll
    // event.
    if (coordinate == (horizontal ? lastPoint_.x : lastPoint_.y)) return;
    lastPoint_ = p;
    const int savedStart = horizontal ? savedThumbTopLeft_.x : savedThumbTopLeft_.y;
    // Measured from the press and not from the last move, so that overshoot does not add up. With
    // track 17..183, thumb 50..70 and a press at 60, pointers at 200 and 180 both hold the thumb
    // at 163; it leaves the end once the pointer is back below 173.
    const int delta = cxScrollBarMath::LimitThumbDelta(coordinate - (horizontal ? pressPoint_.x : pressPoint_.y),
                                                       savedStart, viewInfo->ThumbLength(), viewInfo->TrackStart(),
                                                       viewInfo->TrackEnd());
    viewInfo->MoveThumb(savedStart + delta);
    scrollBar_->Repaint();
    const int position = TrackedPosition();
    if (position != scrollBar_->Position()) {
        // SetPosition is avoided because it runs PlaceThumb, which would pull the thumb from the
        // pointer's pixel to the rounded one. The position is stored before ScrollBy, which
        // reports the current position for scTrack, and DoChange has to be called here since
        // SetScrollParams is bypassed.
        scrollBar_->StorePosition(position);
        ScrollBy(scTrack);
        scrollBar_->DoChange();
    }
}

int TcxScrollBarController::PositionFromThumb() const {
    const TcxScrollBarViewInfo* viewInfo = scrollBar_->ViewInfo();
    return cxScrollBarMath::PositionFromThumb(scrollBar_->Range(), viewInfo->TrackEnd() - viewInfo->TrackStart(),
                                              viewInfo->ThumbLength(), viewInfo->ThumbStart() - viewInfo->TrackStart());
}

// Position and pixels do not convert back exactly, so a thumb at its starting pixel returns the
// saved position. With range 0..1000, no page and 100 free pixels, position 503 is drawn at offset
// 50, which converts back to 500; a plain click on the thumb would otherwise scroll by 3.
int TcxScrollBarController::TrackedPosition() const {
    const TcxScrollBarViewInfo* viewInfo = scrollBar_->ViewInfo();
    const int savedStart = viewInfo->Kind() == sbHorizontal ? savedThumbTopLeft_.x : savedThumbTopLeft_.y;
    return viewInfo->ThumbStart() == savedStart ? savedPosition_ : PositionFromThumb();
}

void TcxScrollBarController::MouseUp(TMouseButton, TShiftState, int x, int y) {
    EndPress(scrollBar_->ViewInfo()->PartAtPoint(TPoint{x, y}));
}

// Ends a press for a release, a cancel or lost capture; part is what now lies under the pointer.
// Without a press it does nothing, so it can be called repeatedly. A drag is settled with
// scPosition before scEndScroll is sent.
void TcxScrollBarController::EndPress(TcxScrollBarPartKind part) {
    TcxScrollBarViewInfo* viewInfo = scrollBar_->ViewInfo();
    if (viewInfo->PressedPart() == sbpNone) return;
    if (ThumbDragged()) {
        scrollBar_->StorePosition(TrackedPosition());
        ScrollBy(scPosition);
    }
    timer_->SetEnabled(false);
    // Cleared before scEndScroll is sent, so a handler that cancels the mode again finds no press
    // and EndPress is not run twice. ThumbDragged() has to be asked above this point.
    viewInfo->SetPressedPart(sbpNone);
    viewInfo->SetHotPart(part);
    ScrollBy(scEndScroll);
    // The drag left the thumb on the pointer's pixel; this moves it to the exact place for the
    // final position.
    viewInfo->PlaceThumb();
    viewInfo->UpdateFadingStates();
    scrollBar_->Invalidate();
}

void TcxScrollBarController::ScrollPart(TcxScrollBarPartKind part) {
    switch (part) {
    case sbpLineUp: ScrollBy(scLineUp); break;
    case sbpLineDown: ScrollBy(scLineDown); break;
    case sbpThumbnail: ScrollBy(scTrack); break;
    case sbpPageUp: ScrollBy(scPageUp); break;
    case sbpPageDown: ScrollBy(scPageDown); break;
    default: break;
    }
}

// Common path for scrolling by mouse, timer and window message. The handler gets the proposed
// position by reference and may change it: writing back the current position cancels the step, and
// a value of 250 in 0..100 is cut to 100. scTrack stores the result without re-placing the thumb,
// while other codes go through SetPosition and its change event.
void TcxScrollBarController::ScrollBy(TScrollCode code) {
    const cxScrollBarMath::TScrollRange range = scrollBar_->Range();
    int position = cxScrollBarMath::PositionForCode(code, range, scrollBar_->SmallChange(), scrollBar_->LargeChange());
    scrollBar_->DoScroll(code, position);
    position = cxScrollBarMath::ClampPosition(position, range.Min, range.Max);
    if (position == scrollBar_->Position()) return;
    if (code == scTrack) {
        scrollBar_->StorePosition(position);
        scrollBar_->Repaint();
    } else {
        scrollBar_->SetPosition(position);
    }
}

// ---------------------------------------------------------------------------
// Painter
// ---------------------------------------------------------------------------

TcxScrollBarPainter::TcxScrollBarPainter(TcxScrollBarHelper* scrollBar) : scrollBar_(scrollBar) {}

// Looked up on each use, so a new look takes effect without recreating this object.
TcxCustomLookAndFeelPainter* TcxScrollBarPainter::LookAndFeelPainter() const { return scrollBar_->ActivePainter(); }

void TcxScrollBarPainter::DrawPart(TcxCanvas* canvas, const TRect& rect, TcxScrollBarPartKind part,
                                   TcxScrollBarPartState state) {
    LookAndFeelPainter()->PaintScrollBarPart(canvas, scrollBar_->Kind() == sbHorizontal, rect, part, state);
}

void TcxScrollBarPainter::DrawBackground(TcxCanvas* canvas, const TRect& rect) {
    LookAndFeelPainter()->DrawScrollBarBackground(canvas, rect, scrollBar_->Kind() == sbHorizontal);
}

void TcxScrollBarPainter::PaintPart(TcxCanvas* canvas, TcxScrollBarPartKind part) {
    TcxScrollBarPartViewInfo* info = scrollBar_->ViewInfo()->Part(part);
    if (RectIsEmpty(info->Bounds())) return;
    TcxScrollBarPartFadingHelper* fading = info->FadingHelper();
    // A frame drawn by a running fade replaces the normal drawing; the plain state is painted when
    // there is no helper or no frame to show.
    if (fading && fading->PaintFadeFrame(canvas->GetHandle(), info->Bounds())) return;
    DrawPart(canvas, info->Bounds(), part, info->GetState());
}

// Fading runs between the normal and hot looks, so it needs hot tracking, and it is limited to the
// native and skin styles.
bool TcxScrollBarPainter::SupportsFading() {
    if (!IsHotTrack()) return false;
    const int style = LookAndFeelPainter()->StyleId();
    return style == lfsNative || style == lfsSkin;
}

int TcxScrollBarPainter::GetMinThumbSize() {
    // This call takes a flag for vertical, while the two drawing calls above take one for
    // horizontal.
    return LookAndFeelPainter()->ScrollBarMinimalThumbSize(scrollBar_->Kind() == sbVertical);
}

bool TcxScrollBarPainter::IsHotTrack() { return LookAndFeelPainter()->ButtonsHotTrack(); }

void TcxScrollBarPainter::Paint(TcxCanvas* canvas) {
    DrawBackground(canvas, scrollBar_->BoundsRect());
    // Relies on the part enumerators being consecutive from sbpLineUp to sbpPageDown.
    for (int part = sbpLineUp; part <= sbpPageDown; ++part) PaintPart(canvas, static_cast<TcxScrollBarPartKind>(part));
}

// ---------------------------------------------------------------------------
// Helper
// ---------------------------------------------------------------------------

TcxScrollBarHelper::TcxScrollBarHelper(IcxScrollBarOwner* owner) : owner_(owner) {
    boundsRect_ = TRect{0, 0, 120, GetSystemMetrics(SM_CYHSCROLL)};
    CreateParts();
}

// The resets fix the order of destruction whatever the order of the fields: the controller and its
// timer go before the view info that a tick reads.
TcxScrollBarHelper::~TcxScrollBarHelper() {
    painter_.reset();
    controller_.reset();
    viewInfo_.reset();
}

// Replaces all three parts, dropping the old ones before building new ones. The new view info has
// no layout yet, so Calculate must follow before the bar is used.
void TcxScrollBarHelper::CreateParts() {
    painter_.reset();
    controller_.reset();
    viewInfo_.reset();
    viewInfo_.reset(GetViewInfoClass()->New<TcxScrollBarViewInfo, TcxScrollBarHelper*>(this));
    controller_.reset(GetControllerClass()->New<TcxScrollBarController, TcxScrollBarHelper*>(this));
    painter_.reset(GetPainterClass()->New<TcxScrollBarPainter, TcxScrollBarHelper*>(this));
}

void TcxScrollBarHelper::DoChange() {
    if (OnChange) OnChange(this);
}

void TcxScrollBarHelper::PaintOn(TcxCanvas* canvas) { painter_->Paint(canvas); }

TClass TcxScrollBarHelper::GetControllerClass() { return TcxScrollBarController::StaticClass(); }
TClass TcxScrollBarHelper::GetPainterClass() { return TcxScrollBarPainter::StaticClass(); }
TClass TcxScrollBarHelper::GetViewInfoClass() { return TcxScrollBarViewInfo::StaticClass(); }

TWinControl* TcxScrollBarHelper::OwnerControl() const { return owner_->GetControl(); }

// Lets range, position and bounds be set before the window exists; the drawing requests then do
// nothing.
bool TcxScrollBarHelper::OwnerWindowExists() const {
    TWinControl* control = OwnerControl();
    return control && control->HandleAllocated();
}

void TcxScrollBarHelper::Invalidate() { InvalidateRect(boundsRect_, false); }

void TcxScrollBarHelper::InvalidateRect(const TRect& rect, bool eraseBackground) {
    if (!OwnerWindowExists()) return;
    if (isNonClient_)
        RedrawNonClient(rect);
    else
        cxInvalidate(OwnerControl()->Handle(), rect, eraseBackground);
}

bool TcxScrollBarHelper::HasCapture() {
    TWinControl* control = OwnerControl();
    return control && GetCaptureControl() == control;
}

void TcxScrollBarHelper::ScreenToClient(TPoint& p) { p = OwnerControl()->ScreenToClient(p); }

void TcxScrollBarHelper::DoScroll(TScrollCode scrollCode, int& scrollPos) {
    if (OnScroll) OnScroll(this, scrollCode, scrollPos);
}

void TcxScrollBarHelper::Calculate() { viewInfo_->Calculate(); }

// Ends a press with no part under the pointer. A thumb drag keeps the position it has reached; the
// one from the press is not restored.
void TcxScrollBarHelper::CancelMode() { controller_->EndPress(sbpNone); }

void TcxScrollBarHelper::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    controller_->MouseDown(button, shift, x, y);
}
void TcxScrollBarHelper::MouseEnter(TObject* sender) { controller_->MouseEnter(sender); }
void TcxScrollBarHelper::MouseLeave(TObject* sender) { controller_->MouseLeave(sender); }
void TcxScrollBarHelper::MouseMove(TShiftState shift, int x, int y) { controller_->MouseMove(shift, x, y); }
void TcxScrollBarHelper::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    controller_->MouseUp(button, shift, x, y);
}

void TcxScrollBarHelper::Paint(TcxCanvas* canvas) { painter_->Paint(canvas); }

void TcxScrollBarHelper::PaintToDC(HDC dc) {
    if (RectIsEmpty(boundsRect_)) return;
    TcxBitmap bitmap(RectWidth(boundsRect_), RectHeight(boundsRect_));
    TcxCanvas* canvas = bitmap.GetcxCanvas();
    // Parts are painted in the owner's coordinates. With bounds starting at (300, 10) this origin
    // maps that point to pixel (0, 0) of the bitmap.
    canvas->SetWindowOrigin(TPoint{boundsRect_.left, boundsRect_.top});
    PaintOn(canvas);
    // BitBlt reads its source through the same mapping, so with the shifted origin it would start
    // at (-300, -10), outside the bitmap.
    canvas->SetWindowOrigin(TPoint{0, 0});
    BitBlt(dc, boundsRect_.left, boundsRect_.top, RectWidth(boundsRect_), RectHeight(boundsRect_),
           canvas->GetHandle(), 0, 0, SRCCOPY);
}

// Paints at once instead of waiting for the next paint message, so the bar keeps up with a drag or
// a repeating press.
void TcxScrollBarHelper::Repaint() {
    if (!OwnerWindowExists()) return;
    if (isNonClient_) {
        RedrawNonClient(boundsRect_);
        return;
    }
    Invalidate();
    OwnerControl()->Update();
}

void TcxScrollBarHelper::RedrawNonClient(const TRect& rect) {
    HWND wnd = OwnerControl()->Handle();
    RECT window{};
    GetWindowRect(wnd, &window);
    // The rectangle is relative to the window's corner, but RedrawWindow expects client
    // coordinates. The corner itself is converted and added: if it lies at (-8, -31) in client
    // coordinates, x = 300 becomes 292. RDW_FRAME makes the non-client area part of the redraw.
    POINT origin{window.left, window.top};
    ::ScreenToClient(wnd, &origin);
    RECT r = RectOffset(rect, origin.x, origin.y);
    RedrawWindow(wnd, &r, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

TcxCustomLookAndFeelPainter* TcxScrollBarHelper::ActivePainter() {
    return owner_->GetLookAndFeel()->GetThemedObjectPainter(totScrollBar);
}

// The one place where range, page size and position are set together. Bad limits throw before any
// field changes, while a position outside the range is clamped without an error: lowering Max from
// 100 to 50 at position 80 gives 50 and a change event.
void TcxScrollBarHelper::SetScrollParams(int min, int max, int position, int pageSize, bool redraw) {
    if (!cxScrollBarMath::ScrollParamsValid(min, max, pageSize))
        throw EInvalidOperation(L"Scrollbar property out of range");
    position = cxScrollBarMath::ClampPosition(position, min, max);
    if (min == min_ && max == max_ && pageSize == pageSize_ && position == position_) {
        redraw = false;
    } else {
        min_ = min;
        max_ = max;
        pageSize_ = pageSize;
    }
    const bool positionChanged = position != position_;
    if (positionChanged) position_ = position;
    // Runs even when no value changed, because a drag may have left the thumb off its exact place.
    viewInfo_->PlaceThumb();
    viewInfo_->UpdateFadingStates();
    if (redraw && OwnerWindowExists()) Repaint();
    // Comes last, so a handler sees consistent fields and layout and may set the position again.
    if (positionChanged) DoChange();
}

void TcxScrollBarHelper::SetMin(int value) { SetScrollParams(value, max_, position_, pageSize_); }
void TcxScrollBarHelper::SetMax(int value) { SetScrollParams(min_, value, position_, pageSize_); }
void TcxScrollBarHelper::SetPageSize(int value) { SetScrollParams(min_, max_, position_, value); }
void TcxScrollBarHelper::SetPosition(int value) { SetScrollParams(min_, max_, value, pageSize_); }

// Does not lay the bar out again, although PlaceThumb depends on the flag. The caller has to run
// Calculate afterwards, as TcxScrollBar does for CM_ENABLEDCHANGED.
void TcxScrollBarHelper::SetEnabled(bool value) {
    enabled_ = value;
    if (!value) CancelMode();
}

void TcxScrollBarHelper::SetVisible(bool value) {
    visible_ = value;
    if (!value) CancelMode();
}

// ---------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------

TcxScrollBar::TcxScrollBar(TComponent* owner) : TCustomControl(owner) {
    // Created before the helper, whose painter is fetched through the owner's look and feel.
    // Changes reported before the helper exists are ignored by LookAndFeelChanged.
    lookAndFeel_ = std::make_unique<TcxLookAndFeel>(this);
    lookAndFeel_->OnChanged = [this](TcxLookAndFeel* sender, TcxLookAndFeelValues changed) {
        LookAndFeelChanged(sender, changed);
    };
    helper_.reset(GetHelperClass()->New<TcxScrollBarHelper, IcxScrollBarOwner*>(this));
    helper_->OnScroll = [this](TObject*, TScrollCode code, int& position) { Scroll(code, position); };
    helper_->OnChange = [this](TObject*) { Changed(); };
    ctl3D_ = TCustomControl::Ctl3D();
    SetWidth(121);
    SetControlStyle(csCaptureMouse | csFramed | csOpaque);
    SetHeight(GetSystemMetrics(SM_CYHSCROLL));
    themeNotificator_ = std::make_unique<TdxThemeChangedNotificator>();
    themeNotificator_->OnThemeChanged = [this] { ThemeChanged(); };
    helper_->Calculate();
}

TcxScrollBar::~TcxScrollBar() {
    // Goes first because ThemeChanged uses the helper without a null check. The look and feel goes
    // last, since the helper draws through it.
    themeNotificator_.reset();
    helper_.reset();
    lookAndFeel_.reset();
}

bool TcxScrollBar::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

// The casts matter because obj is a void pointer: each interface base may sit at its own offset in
// the object. IInterface is answered through IdxSkinSupport, so both requests give the same
// pointer.
bool TcxScrollBar::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxScrollBarOwner::IID) {
        obj = static_cast<IcxScrollBarOwner*>(this);
        return true;
    }
    if (iid == IdxSkinSupport::IID || iid == IInterface::IID) {
        obj = static_cast<IdxSkinSupport*>(this);
        return true;
    }
    return TCustomControl::GetInterface(iid, obj);
}

void TcxScrollBar::ThemeChanged() {
    helper_->Calculate();
    RebuildScrollBarPatterns();
    Invalidate();
    if (Parent()) Parent()->Realign();
}

void TcxScrollBar::SetKind(TScrollBarKind value) {
    if (value == helper_->Kind()) return;
    helper_->SetKind(value);
    // While loading, the dimensions are left as they are. Otherwise width and height are swapped
    // to turn the bar, so 121 by 17 becomes 17 by 121.
    if (ComponentState() & csLoading)
        helper_->Calculate();
    else
        SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TcxScrollBar::SetLookAndFeel(TcxLookAndFeel* value) { lookAndFeel_->Assign(value); }

bool TcxScrollBar::Ctl3D() const { return TCustomControl::Ctl3D() || ctl3D_; }

void TcxScrollBar::SetCtl3D(bool value) {
    ctl3D_ = value;
    ApplyCtl3D(value);
}

// The comparison also ends the recursion between LookAndFeelChanged and CM_CTL3DCHANGED, since an
// equal value sends nothing.
void TcxScrollBar::ApplyCtl3D(bool value) {
    if (TCustomControl::Ctl3D() != value) TCustomControl::SetCtl3D(value);
}

void TcxScrollBar::Changed() {
    Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(static_cast<TObject*>(this)));
    if (OnChange) OnChange(this);
}

TClass TcxScrollBar::GetHelperClass() { return TcxScrollBarHelper::StaticClass(); }

// A skin turns the live 3D flag off, while ctl3D_ keeps the value to bring back later. Calculate
// is needed because the minimal thumb size belongs to the look.
void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
    if (!helper_) return;
    const bool remembered = ctl3D_;
    if (lookAndFeel_->SkinPainter() && TCustomControl::Ctl3D())
        ApplyCtl3D(false);
    else
        ApplyCtl3D(remembered);
    // Changing the live flag can bring CM_CTL3DCHANGED into Dispatch, which overwrites ctl3D_, so
    // the remembered value is put back.
    ctl3D_ = remembered;
    helper_->Calculate();
    Invalidate();
}

void TcxScrollBar::DrawScrollBar(TcxCanvas* canvas) { helper_->Paint(canvas); }

void TcxScrollBar::Scroll(TScrollCode scrollCode, int& scrollPos) {
    if (OnScroll) OnScroll(this, scrollCode, scrollPos);
}

// Draws into a bitmap and copies it in one step, so no half-painted bar shows. The client
// rectangle starts at (0, 0) and therefore serves as both source and target.
void TcxScrollBar::Paint() {
    const TRect client = ClientRect();
    if (!helper_ || RectIsEmpty(client)) return;
    TcxBitmap bitmap(RectWidth(client), RectHeight(client));
    DrawScrollBar(bitmap.GetcxCanvas());
    Canvas()->CopyRect(client, bitmap.Canvas(), client);
}

void TcxScrollBar::Resize() {
    TCustomControl::Resize();
    if (!helper_) return;
    // The bounds equal the client area, so mouse coordinates can be passed to the helper
    // unchanged. They must be set before Calculate reads them.
    helper_->SetBoundsRect(ClientRect());
    helper_->Calculate();
}

void TcxScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (helper_) helper_->MouseDown(button, shift, x, y);
}

void TcxScrollBar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (helper_) helper_->MouseMove(shift, x, y);
}

void TcxScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (helper_) helper_->MouseUp(button, shift, x, y);
}

void TcxScrollBar::Dispatch(TMessage& message) {
    // While the bar is being destroyed its helper is gone.
    if (!helper_) {
        TCustomControl::Dispatch(message);
        return;
    }
    switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        // The inherited handler fires OnMouseEnter / OnMouseLeave when the
        // sender is the bar itself.
        TObject* sender = message.LParam ? reinterpret_cast<TControl*>(message.LParam) : this;
        TCustomControl::Dispatch(message);
        if (message.Msg == CM_MOUSEENTER)
            helper_->MouseEnter(sender);
        else
            helper_->MouseLeave(sender);
        return;
    }
    case CM_CTL3DCHANGED:
        TCustomControl::Dispatch(message);
        ctl3D_ = TCustomControl::Ctl3D();
        LookAndFeelChanged(lookAndFeel_.get(), 0);
        return;
    case CM_ENABLEDCHANGED:
        TCustomControl::Dispatch(message);
        // Read after the inherited handling. Calculate then removes the thumb of a disabled bar or
        // brings it back.
        helper_->SetEnabled(Enabled());
        helper_->Calculate();
        Invalidate();
        return;
    case CM_SYSCOLORCHANGE:
        RebuildScrollBarPatterns();
        TCustomControl::Dispatch(message);
        return;
    case CM_VISIBLECHANGED:
        helper_->SetVisible(message.WParam != 0);
        TCustomControl::Dispatch(message);
        return;
    case CN_HSCROLL:
    case CN_VSCROLL:
        // Just the scroll code in the low word is used; PositionForCode starts from the stored
        // position, not from one carried by the message.
        helper_->Controller()->ScrollBy(static_cast<TScrollCode>(LOWORD(message.WParam)));
        return;
    case CN_CTLCOLORSCROLLBAR:
        RebuildScrollBarPatterns();
        message.Result = DefWindowProcW(Handle(), message.Msg, message.WParam, message.LParam);
        return;
    case WM_ERASEBKGND:
        // Reports the background as erased, because Paint covers the whole client area and erasing
        // first would flicker.
        message.Result = 1;
        return;
    case WM_GESTURENOTIFY:
        BlockAllGestures(Handle(), message);
        return;
    case WM_CANCELMODE:
        helper_->CancelMode();
        TCustomControl::Dispatch(message);
        return;
    default:
        TCustomControl::Dispatch(message);
    }
}
