// The painter-drawn scroll bar: its arithmetic as tables, the view info of a
// windowless helper, the controller on a real bar driven with mouse
// messages and the real pointer (the repeat timer ticked by hand), its
// states and drawing probed in DIB sections, and its handle counts.
#include "tests/foundation_control/controltest.h"

#include "platform/graphics/systemfacts.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/controls/cxScrollBar.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/themerecorder.h"
#include "ui/foundation/controls/dxFading.h"

#include <vssym32.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace scrollbar_tests {

using cxScrollBarMath::TScrollRange;
using testsupport::LiveHandles;
using testsupport::Near;
using testsupport::RgbOf;
using testsupport::TDib;

// The scroll bar is tested from plain arithmetic up to live windows. The arithmetic tables need no
// object, and the helper tests use an owner without a window and read part rectangles after a
// calculation. The control tests place a real bar on a form, send it mouse messages, move the real
// pointer where the code reads it and call the timer handler directly. Scroll codes and change
// events are collected by handlers, so tests clear the codes between steps. The last tests switch
// on menu animation through replaced system facts to run fades and count handles.
int ArrowExtent() { return GetSystemMetrics(SM_CYHSCROLL); }

// A windowless owner: no window, a look-and-feel of its own.
class TOwner : public TcxIUnknownObject, public IcxScrollBarOwner {
public:
    TOwner() : lookAndFeel(nullptr) {}
    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    // No references are counted, because the owner lives as a member of the fixture.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // Answering null makes the helper work without a window, which is the case these tests are
    // about.
    TWinControl* GetControl() override { return nullptr; }
    TcxLookAndFeel* GetLookAndFeel() override { return &lookAndFeel; }
    TcxLookAndFeel lookAndFeel;
};

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

TEST(ScrollBarMath, PositionFromThumbRoundsToNearestAndAnswersMinForAFullTrack) {
    // The expected position is Min plus the scroll span times offset / (track - thumb), rounded.
    // The last position is Max - PageSize + 1 with a page and Max without one. For 0..99 with page
    // 10 the span is 90 over 90 free pixels, so offset 45 gives 45. A thumb as long as the track
    // leaves no free pixels to divide by, and Min is the answer.
    struct Case {
        TScrollRange range;
        int track, thumb, offset, expected;
    };
    const Case cases[] = {
        {{0, 99, 10, 0}, 100, 10, 45, 45},
        {{0, 99, 10, 0}, 100, 10, 90, 90},
        {{0, 99, 10, 0}, 100, 10, 0, 0},
        // 10 * 1 / 4 = 2.5: nearest, not truncated.
        {{0, 10, 0, 0}, 20, 16, 1, 3},
        // 10 * 3 / 4 = 7.5.
        {{0, 10, 0, 0}, 20, 16, 3, 8},
        {{-50, 50, 0, 0}, 110, 10, 50, -50 + 50},
        // The thumb fills the track.
        {{5, 20, 0, 0}, 30, 30, 0, 5},
        {{5, 20, 3, 0}, 30, 30, 0, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cxScrollBarMath::PositionFromThumb(c.range, c.track, c.thumb, c.offset), c.expected)
            << "range " << c.range.Min << ".." << c.range.Max << " page " << c.range.PageSize << " offset " << c.offset;
}

// With a page the thumb length is the page's share of the values: 10 of 100 on a 100 pixel track
// gives 10, and 1 of 1000 would give 0 and is raised to the minimum of 8. Without a page the
// system size is used, and position 5 of 10 lands at 83 / 2 = 41.5, rounded to 42. The full int
// range needs arithmetic wider than int, since its span alone exceeds INT_MAX.
TEST(ScrollBarMath, ThumbPlacementWithAndWithoutPage) {
    struct Case {
        TScrollRange range;
        int track, minThumb, systemThumb;
        bool visible;
        int offset, length;
    };
    const Case cases[] = {
        {{0, 99, 10, 45}, 100, 8, 17, true, 45, 10},
        {{0, 99, 10, 90}, 100, 8, 17, true, 90, 10},
        // A page too small for the track gives the minimal thumb.
        {{0, 999, 1, 0}, 100, 8, 17, true, 0, 8},
        // Positions past the last page keep the thumb at the end.
        {{0, 99, 10, 99}, 100, 8, 17, true, 90, 10},
        // One value, or a track shorter than the minimal thumb: no thumb.
        {{5, 5, 0, 5}, 100, 8, 17, true, 0, 17},
        {{5, 6, 1, 5}, 7, 8, 17, false, 0, 0},
        // Without a page the system thumb size, whatever the range.
        {{0, 10, 0, 5}, 100, 8, 17, true, 42, 17},
        {{0, 100000, 0, 100000}, 100, 8, 17, true, 83, 17},
        {{0, 100, 0, 0}, 16, 8, 17, false, 0, 0},
        {{0, 100, 0, 100}, 17, 8, 17, true, 0, 17},
        // The whole int range does not overflow.
        {{INT_MIN, INT_MAX, 0, 0}, 117, 8, 17, true, 50, 17},
    };
    for (const Case& c : cases) {
        const cxScrollBarMath::TThumbPlace thumb =
            cxScrollBarMath::PlaceThumb(c.range, c.track, c.minThumb, c.systemThumb);
        SCOPED_TRACE(testing::Message() << "range " << c.range.Min << ".." << c.range.Max << " page "
                                        << c.range.PageSize << " position " << c.range.Position);
        EXPECT_EQ(thumb.Visible, c.visible);
        // An invisible thumb has no meaningful place to compare.
        if (!c.visible) continue;
        EXPECT_EQ(thumb.Offset, c.offset);
        EXPECT_EQ(thumb.Length, c.length);
    }
}

TEST(ScrollBarMath, DragLimitsAndTolerance) {
    // Track 17..117, thumb 10 saved at 40.
    EXPECT_EQ(cxScrollBarMath::LimitThumbDelta(20, 40, 10, 17, 117), 20);
    // The thumb would start at 10, above the track's start of 17, so the move is cut to 17 - 40 =
    // -23.
    EXPECT_EQ(cxScrollBarMath::LimitThumbDelta(-30, 40, 10, 17, 117), -23);
    // The last start that keeps the whole thumb on the track is 117 - 10 = 107, which leaves a
    // move of 67.
    EXPECT_EQ(cxScrollBarMath::LimitThumbDelta(100, 40, 10, 17, 117), 67);
    const TRect bounds{0, 0, 17, 200};
    // The rectangle grows by 136 pixels on each side across the bar and by 34 at each end along
    // it. The horizontal case below swaps the two.
    EXPECT_TRUE(testsupport::SameRect(cxScrollBarMath::DragToleranceRect(bounds, sbVertical),
                                      TRect{-136, -34, 153, 234}));
    EXPECT_TRUE(testsupport::SameRect(cxScrollBarMath::DragToleranceRect(TRect{0, 0, 200, 17}, sbHorizontal),
                                      TRect{-34, -136, 234, 153}));
}

// ---------------------------------------------------------------------------
// The windowless helper
// ---------------------------------------------------------------------------

class ScrollBarHelperTest : public ::testing::Test {
protected:
    // Declared before the helper, which is given its address, so it is built first and destroyed
    // last.
    TOwner owner;
    TcxScrollBarHelper helper{&owner};
    std::vector<TScrollCode> codes;
    int changes = 0;

    // Setting the bounds does not lay out the parts by itself, so the calculation is asked for
    // once kind and bounds are both in place.
    void Place(TScrollBarKind kind, int length) {
        helper.SetKind(kind);
        const int a = ArrowExtent();
        helper.SetBoundsRect(kind == sbHorizontal ? TRect{0, 0, length, a} : TRect{0, 0, a, length});
        helper.Calculate();
    }
    // Returns a reference into the view info, so a test that compares before and after has to copy
    // the rectangle.
    const TRect& PartRect(TcxScrollBarPart part) { return helper.ViewInfo()->PartBounds(part); }
};

// The arrows take their extent at both ends, which leaves a track of exactly 100 pixels. With 100
// values and a page of 10, one position is one pixel, and the thumb covers 45 to 55 of the track.
TEST_F(ScrollBarHelperTest, HorizontalBarOfATrackOf100PlacesTheThumbByPosition) {
    const int a = ArrowExtent();
    Place(sbHorizontal, 100 + 2 * a);
    helper.SetScrollParams(0, 99, 45, 10);
    EXPECT_TRUE(testsupport::SameRect(PartRect(sbpLineUp), TRect{0, 0, a, a}));
    EXPECT_TRUE(testsupport::SameRect(PartRect(sbpLineDown), TRect{100 + a, 0, 100 + 2 * a, a}));
    EXPECT_TRUE(testsupport::SameRect(PartRect(sbpThumbnail), TRect{a + 45, 0, a + 55, a}));
    EXPECT_TRUE(testsupport::SameRect(PartRect(sbpPageUp), TRect{a, 0, a + 45, a}));
    EXPECT_TRUE(testsupport::SameRect(PartRect(sbpPageDown), TRect{a + 55, 0, a + 100, a}));
    // Position 90 is the last full page (99 - 10 + 1), so the thumb touches the end arrow and
    // nothing is left to page down into.
    helper.SetPosition(90);
    EXPECT_EQ(PartRect(sbpThumbnail).right, PartRect(sbpLineDown).left);
    EXPECT_TRUE(RectIsEmpty(PartRect(sbpPageDown)));
    EXPECT_EQ(helper.Controller()->PositionFromThumb(), 90);
    // Hit testing in the part order.
    EXPECT_EQ(helper.ViewInfo()->PartAtPoint(TPoint{0, 0}), sbpLineUp);
    // The thumb now covers 90 to 100 of the track, so 95 hits it.
    EXPECT_EQ(helper.ViewInfo()->PartAtPoint(TPoint{a + 95, 1}), sbpThumbnail);
    EXPECT_EQ(helper.ViewInfo()->PartAtPoint(TPoint{a + 5, 1}), sbpPageUp);
    // The bottom edge is not part of the bar: y equal to its height lies one pixel below.
    EXPECT_EQ(helper.ViewInfo()->PartAtPoint(TPoint{a + 5, a}), sbpNone);
}

TEST_F(ScrollBarHelperTest, NoPageGivesTheSystemThumbWhateverTheRange) {
    Place(sbVertical, 300);
    const int systemThumb = GetSystemMetrics(SM_CYVTHUMB);
    // The ranges run from two values to a million, and the thumb must not shrink with any of them.
    for (int max : {1, 50, 1000000}) {
        helper.SetScrollParams(0, max, max / 2, 0);
        const TRect& thumb = PartRect(sbpThumbnail);
        EXPECT_EQ(RectHeight(thumb), systemThumb) << "max " << max;
        EXPECT_EQ(RectWidth(thumb), ArrowExtent());
    }
}

TEST_F(ScrollBarHelperTest, ShortBarHasTwoHalfArrowsAndNoThumb) {
    // Makes sure that two full arrows do not fit into 20 pixels; otherwise the halving would not
    // take place.
    ASSERT_GT(ArrowExtent(), 10);
    Place(sbHorizontal, 20);
    helper.SetScrollParams(0, 100, 50, 0);
    // The arrows share the length equally, 10 pixels each, which leaves no track for a thumb or
    // page areas.
    EXPECT_EQ(RectWidth(PartRect(sbpLineUp)), 10);
    EXPECT_TRUE(testsupport::SameRect(PartRect(sbpLineDown), TRect{10, 0, 20, ArrowExtent()}));
    EXPECT_TRUE(RectIsEmpty(PartRect(sbpThumbnail)));
    EXPECT_TRUE(RectIsEmpty(PartRect(sbpPageUp)));
    EXPECT_TRUE(RectIsEmpty(PartRect(sbpPageDown)));
}

// Parameters are checked before any of them is stored. A page as large as the number of values is
// refused, such as 11 for 0..10, and so is a minimum above the maximum.
TEST_F(ScrollBarHelperTest, OutOfRangeParamsRaiseAndChangeNothing) {
    Place(sbHorizontal, 200);
    helper.SetScrollParams(10, 60, 20, 5);
    // Attached after the first valid call, so the counter sees only what follows.
    helper.OnChange = [&](TObject*) { ++changes; };
    // A copy, since the reference would show the rectangle as it is later.
    const TRect thumbBefore = PartRect(sbpThumbnail);
    struct Case {
        int min, max, position, page;
    };
    for (const Case c : {Case{0, 10, 5, 11}, Case{20, 10, 15, 0}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " page " << c.page);
        try {
            helper.SetScrollParams(c.min, c.max, c.position, c.page);
            // Reached only if the call did not raise.
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), L"Scrollbar property out of range");
        }
        // All four values are read back, because a half-stored set would mix old and new ones.
        EXPECT_EQ(helper.Min(), 10);
        EXPECT_EQ(helper.Max(), 60);
        EXPECT_EQ(helper.Position(), 20);
        EXPECT_EQ(helper.PageSize(), 5);
        EXPECT_TRUE(testsupport::SameRect(PartRect(sbpThumbnail), thumbBefore));
    }
    // 10..60 holds 51 values, so a page of 51 is refused by the single setter as well.
    EXPECT_THROW(helper.SetPageSize(51), EInvalidOperation);
    EXPECT_EQ(helper.PageSize(), 5);
    EXPECT_EQ(changes, 0);
    // A position outside the range is clamped, and reported once.
    helper.SetPosition(1000);
    EXPECT_EQ(helper.Position(), 60);
    EXPECT_EQ(changes, 1);
    // Clamps to 60 again, which equals the current position, so no second event follows.
    helper.SetPosition(1000);
    EXPECT_EQ(changes, 1);
    // The widest range is no overflow.
    EXPECT_NO_THROW(helper.SetScrollParams(INT_MIN, INT_MAX, 0, 5));
    EXPECT_EQ(helper.Max(), INT_MAX);
}

// The new position is clamped to the range, offered to OnScroll, which may alter it, and clamped
// again before it is stored. Line down from 50 offers 53; the owner adds 1000, and 1053 is cut to
// 100.
TEST_F(ScrollBarHelperTest, ScrollByEachCodeClampsTwiceAndTrackFiresNoChange) {
    Place(sbHorizontal, 200);
    helper.SetSmallChange(3);
    helper.SetLargeChange(20);
    struct Case {
        TScrollCode code;
        int start;
        int ownerAdds;  // what OnScroll adds to the proposed position
        int offered;    // the position OnScroll is offered
        int expected;
        bool changeEvent;
    };
    const Case cases[] = {
        {scLineUp, 50, 0, 47, 47, true},
        {scLineDown, 50, 0, 53, 53, true},
        {scPageUp, 50, 0, 30, 30, true},
        {scPageDown, 50, 0, 70, 70, true},
        {scPageUp, 10, 0, 0, 0, true},       // clamped before the owner
        {scPageDown, 95, 0, 100, 100, true},
        {scTop, 50, 0, 0, 0, true},
        {scBottom, 50, 0, 100, 100, true},
        {scPosition, 50, 0, 50, 50, false},  // unchanged: nothing happens
        {scEndScroll, 50, 7, 50, 57, true},
        {scLineDown, 50, 1000, 53, 100, true},  // clamped after the owner
        {scLineUp, 50, -1000, 47, 0, true},
        {scTrack, 50, 5, 50, 55, false},     // stored without a change event
        {scTrack, 50, 0, 50, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.start);
        // The handlers of the previous row refer to locals that no longer exist, and setting the
        // start position must not be counted, so both come off before the parameters change.
        helper.OnScroll = nullptr;
        helper.OnChange = nullptr;
        helper.SetScrollParams(0, 100, c.start, 0);
        // A value that no row offers, so a handler that was not called shows up.
        int offered = -1;
        TScrollCode seen = scEndScroll;
        changes = 0;
        helper.OnScroll = [&](TObject*, TScrollCode code, int& position) {
            seen = code;
            offered = position;
            // The position is passed by reference; what is written here is what the controller
            // goes on with.
            position += c.ownerAdds;
        };
        helper.OnChange = [&](TObject*) { ++changes; };
        helper.Controller()->ScrollBy(c.code);
        EXPECT_EQ(seen, c.code);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(helper.Position(), c.expected);
        EXPECT_EQ(changes, c.changeEvent ? 1 : 0);
    }
}

// A disabled bar keeps its arrows, drawn disabled, and loses the thumb and the page areas.
TEST_F(ScrollBarHelperTest, DisabledBarHasNoThumbAndDisabledParts) {
    Place(sbHorizontal, 200);
    helper.SetScrollParams(0, 100, 50, 10);
    ASSERT_FALSE(RectIsEmpty(PartRect(sbpThumbnail)));
    helper.SetEnabled(false);
    helper.Calculate();
    EXPECT_TRUE(RectIsEmpty(PartRect(sbpThumbnail)));
    EXPECT_TRUE(RectIsEmpty(PartRect(sbpPageUp)));
    for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown})
        EXPECT_EQ(helper.ViewInfo()->Part(part)->GetState(), cxbsDisabled) << part;
    // What a disabled bar draws: its arrows in state 4.
    const int a = ArrowExtent();
    // One bitmap takes the bar's own drawing, the other the same parts drawn directly through the
    // painter.
    TDib bar(200, a), direct(200, a);
    helper.PaintToDC(bar.DC());
    {
        testsupport::TCanvasOnDib reference(200, a);
        TcxCustomLookAndFeelPainter* painter = helper.ActivePainter();
        // Background first, then the two arrows over it and nothing else: if the bar drew a thumb
        // or a page area as well, the pixels would differ.
        painter->DrawScrollBarBackground(&reference.canvas, helper.BoundsRect(), true);
        painter->PaintScrollBarPart(&reference.canvas, true, PartRect(sbpLineUp), sbpLineUp, cxbsDisabled);
        painter->PaintScrollBarPart(&reference.canvas, true, PartRect(sbpLineDown), sbpLineDown, cxbsDisabled);
        // Copied out before the reference canvas and its bitmap go away at the end of the block.
        BitBlt(direct.DC(), 0, 0, 200, a, reference.dib.DC(), 0, 0, SRCCOPY);
    }
    for (int y = 0; y < a; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_TRUE(Near(bar.At(x, y), direct.At(x, y), 0)) << x << ", " << y;
}

// ---------------------------------------------------------------------------
// The control under the pointer
// ---------------------------------------------------------------------------

// A vertical bar 200 pixels long on a form on top, range 0..99, page 10.
class ScrollBarControlTest : public ::testing::Test {
protected:
    // The handlers are attached after the scroll parameters are set, so codes and changes start
    // empty. The scroll handler leaves the position as it is.
    void SetUp() override {
        // On top, so that no other window covers the bar where the real pointer is placed.
        form = controltest::MakeOnTopForm(500, 400);
        bar = new TcxScrollBar(form);
        bar->SetKind(sbVertical);
        bar->SetParent(form);
        bar->SetBounds(200, 40, ArrowExtent(), 200);
        bar->SetScrollParams(0, 99, 30, 10);
        bar->OnScroll = [this](TObject* sender, TScrollCode code, int&) {
            EXPECT_EQ(sender, bar);
            codes.push_back(code);
        };
        bar->OnChange = [this](TObject*) { ++changes; };
        controltest::ShowActive(form);
    }
    void TearDown() override {
        // A test that stopped in the middle of a press may still hold the mouse capture.
        if (GetCapture()) ReleaseCapture();
        form->Free();
    }

    TcxScrollBarViewInfo* ViewInfo() const { return bar->Helper()->ViewInfo(); }
    TcxScrollBarController* Controller() const { return bar->Helper()->Controller(); }
    TPoint Center(TcxScrollBarPart part) const {
        const TRect& r = ViewInfo()->PartBounds(part);
        return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Goes straight to the window procedure and returns when the message is handled. Negative
    // coordinates survive as their low 16 bits, which is how the drags to the left of the bar are
    // sent.
    void Send(UINT msg, TPoint p, WPARAM keys = 0) {
        SendMessageW(bar->Handle(), msg, keys, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    void Press(TPoint p) { Send(WM_LBUTTONDOWN, p, MK_LBUTTON); }
    void MoveMouse(TPoint p) { Send(WM_MOUSEMOVE, p, MK_LBUTTON); }
    void Release(TPoint p) { Send(WM_LBUTTONUP, p); }
    // Moves the real pointer, which the timer tick looks at; messages sent with Send do not move
    // it.
    void CursorAt(TPoint client) {
        const TPoint s = bar->ClientToScreen(client);
        SetCursorPos(s.x, s.y);
    }
    // Calls the timer's handler directly, so the repeat can be stepped without waiting for the
    // interval.
    void Tick() {
        TcxTimer* timer = Controller()->Timer();
        timer->OnTimer()(timer);
    }
    int ThumbTop() const { return ViewInfo()->PartBounds(sbpThumbnail).top; }

    TCustomForm* form = nullptr;
    TcxScrollBar* bar = nullptr;
    std::vector<TScrollCode> codes;
    int changes = 0;
};

// The press scrolls once at once, then the timer repeats, with 400 ms before the first repeat and
// 60 ms after that. It pauses while the pointer is off the arrow, and the release ends it with one
// scEndScroll.
TEST_F(ScrollBarControlTest, HeldArrowRepeatsWhileThePointerStaysOnIt) {
    const TPoint arrow = Center(sbpLineDown);
    // The real pointer has to rest on the arrow too, because a tick checks it and would otherwise
    // pause the repeat.
    CursorAt(arrow);
    Press(arrow);
    EXPECT_EQ(bar->Position(), 31);
    EXPECT_TRUE(bar->Helper()->HasCapture());
    TcxTimer* timer = Controller()->Timer();
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 400u);
    EXPECT_EQ(ViewInfo()->Part(sbpLineDown)->GetState(), cxbsPressed);

    Tick();
    EXPECT_EQ(bar->Position(), 32);
    EXPECT_EQ(timer->Interval(), 60u);
    EXPECT_TRUE(timer->Enabled());

    // Off the arrow the repeat pauses, and resumes when the pointer is back.
    const TPoint off = Center(sbpLineUp);
    // Only the message says that the pointer left; that is enough to stop the timer.
    MoveMouse(off);
    EXPECT_FALSE(timer->Enabled());
    MoveMouse(arrow);
    EXPECT_TRUE(timer->Enabled());
    // A tick with the cursor elsewhere still scrolls, then pauses.
    CursorAt(off);
    Tick();
    EXPECT_EQ(bar->Position(), 33);
    EXPECT_FALSE(timer->Enabled());
    CursorAt(arrow);
    MoveMouse(arrow);
    EXPECT_TRUE(timer->Enabled());
    Tick();
    EXPECT_EQ(bar->Position(), 34);
    EXPECT_TRUE(timer->Enabled());

    Release(arrow);
    EXPECT_FALSE(timer->Enabled());
    // Four line codes, one from the press and three from the ticks (31, 32, 33, 34), then the end
    // code. Each of the four steps also fired a change.
    EXPECT_EQ(codes, (std::vector<TScrollCode>{scLineDown, scLineDown, scLineDown, scLineDown, scEndScroll}));
    EXPECT_EQ(changes, 4);
    // A tick without the capture ends the press.
    Press(arrow);
    ReleaseCapture();
    // Cleared after the capture is released, so the end code found below comes from the tick. That
    // tick does not scroll any more.
    codes.clear();
    Tick();
    EXPECT_EQ(ViewInfo()->PressedPart(), sbpNone);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(codes, std::vector<TScrollCode>{scEndScroll});
}

// The drag moves the thumb by as many pixels as the mouse moved since the press, and the position
// is worked out from the thumb's place.
TEST_F(ScrollBarControlTest, ThumbDragSetsThePositionAndReleaseReportsIt) {
    const TPoint press = Center(sbpThumbnail);
    const int thumbTop = ThumbTop();
    const int track = ViewInfo()->TrackEnd() - ViewInfo()->TrackStart();
    // The pixels the thumb can travel, the divisor in the position formula.
    const int free = track - ViewInfo()->ThumbLength();
    Press(press);
    EXPECT_EQ(codes, std::vector<TScrollCode>{scTrack});
    codes.clear();
    MoveMouse(TPoint{press.x, press.y + 20});
    EXPECT_EQ(ThumbTop(), thumbTop + 20);
    const int offset = thumbTop + 20 - ViewInfo()->TrackStart();
    // 90 is the last position, 99 - 10 + 1. Min is 0, so nothing is added, and rounding goes to
    // the nearest as in PositionFromThumb.
    const int expected = static_cast<int>(std::lround(90.0 * offset / free));
    EXPECT_EQ(bar->Position(), expected);
    // Guards against a drag that leaves the starting position, which would prove nothing.
    EXPECT_NE(expected, 30);
    EXPECT_EQ(codes, std::vector<TScrollCode>{scTrack});
    EXPECT_EQ(changes, 1);
    codes.clear();
    Release(TPoint{press.x, press.y + 20});
    // The release reports the final position and then the end, and does not move the bar again.
    EXPECT_EQ(codes, (std::vector<TScrollCode>{scPosition, scEndScroll}));
    EXPECT_EQ(bar->Position(), expected);
    EXPECT_EQ(ViewInfo()->PressedPart(), sbpNone);
}

TEST_F(ScrollBarControlTest, ThumbDraggedBackToThePressPointReturnsToItsStart) {
    // More positions than pixels: a position whose thumb pixel alone stands
    // for a neighbouring position.
    bar->SetScrollParams(0, 999, 0, 10);
    // Sets one position after another until the thumb's pixel converts back to a different one.
    // The comma operator does the setting before each comparison, so the bar is left at the
    // position found. The bound is the last one, 999 - 10 + 1 = 990.
    int saved = 1;
    while (saved < 990 && (bar->SetPosition(saved), Controller()->PositionFromThumb() == saved)) ++saved;
    ASSERT_LT(saved, 990);
    const TPoint press = Center(sbpThumbnail);
    const int thumbTop = ThumbTop();
    Press(press);
    MoveMouse(TPoint{press.x, press.y + 20});
    // The drag must really leave the saved position, or the return below would not be tested.
    ASSERT_NE(bar->Position(), saved);
    MoveMouse(press);
    EXPECT_EQ(ThumbTop(), thumbTop);
    // The pixel alone would give the neighbouring position, so a thumb back at its starting place
    // has to bring back the saved value.
    EXPECT_EQ(bar->Position(), saved);
    Release(press);
    EXPECT_EQ(bar->Position(), saved);
    EXPECT_EQ(ThumbTop(), thumbTop);
}

// Leaving the tolerance puts the position and the thumb back to where the drag began, but the
// press goes on. The edge itself still counts as inside: x -136 keeps the drag and -137 undoes it.
// Unlimited tracking turns the check off.
TEST_F(ScrollBarControlTest, SidewaysDragBeyondTheToleranceRestoresThePosition) {
    struct Case {
        bool unlimited;
        int x;
        bool restored;
    };
    // The bar's left edge is x 0: the tolerance reaches 136 pixels to the left.
    for (const Case c : {Case{false, -136, false}, Case{false, -137, true}, Case{true, -137, false}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << (c.unlimited ? " unlimited" : ""));
        // The row before may have left the bar at its dragged position.
        bar->SetPosition(30);
        bar->SetUnlimitedTracking(c.unlimited);
        const TPoint press = Center(sbpThumbnail);
        const int thumbTop = ThumbTop();
        Press(press);
        MoveMouse(TPoint{press.x, press.y + 20});
        const int dragged = bar->Position();
        ASSERT_NE(dragged, 30);
        codes.clear();
        // Only x changes, so the move along the bar stays the same and the tolerance alone decides
        // the outcome.
        MoveMouse(TPoint{c.x, press.y + 20});
        if (c.restored) {
            EXPECT_EQ(bar->Position(), 30);
            EXPECT_EQ(ThumbTop(), thumbTop);
            EXPECT_EQ(codes, std::vector<TScrollCode>{scTrack});
            // Back inside at the dragged coordinate the thumb follows again.
            MoveMouse(TPoint{press.x, press.y + 20});
            EXPECT_EQ(bar->Position(), dragged);
        } else {
            EXPECT_EQ(bar->Position(), dragged);
            EXPECT_EQ(ThumbTop(), thumbTop + 20);
            // Same thumb place, same position: nothing is reported.
            EXPECT_TRUE(codes.empty());
        }
        // Ends the press, so the next row starts with none.
        Release(TPoint{press.x, press.y + 20});
    }
}

// While the thumb is dragged the mouse may leave the bar without ending the drag, so the thumb
// stays hot and pressed. Otherwise leaving clears the hot part and fires OnMouseLeave.
TEST_F(ScrollBarControlTest, LeavingClearsTheHotPartUnlessTheThumbIsDragged) {
    int leaves = 0;
    bar->OnMouseLeave = [&](TObject* sender) {
        EXPECT_EQ(sender, bar);
        ++leaves;
    };
    Send(WM_MOUSEMOVE, Center(sbpLineUp));
    EXPECT_EQ(ViewInfo()->HotPart(), sbpLineUp);
    bar->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(ViewInfo()->HotPart(), sbpNone);
    EXPECT_EQ(leaves, 1);
    // Leaves the button down, so the second leave happens in the middle of a drag.
    Press(Center(sbpThumbnail));
    bar->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(ViewInfo()->HotPart(), sbpThumbnail);
    EXPECT_EQ(ViewInfo()->PressedPart(), sbpThumbnail);
    Release(Center(sbpThumbnail));
}

// A press that is cut short ends as a release does: the pressed part is cleared, the timer stops
// and scEndScroll is reported.
TEST_F(ScrollBarControlTest, CancelModeEndsAPress) {
    const TPoint page = Center(sbpPageDown);
    CursorAt(page);
    Press(page);
    EXPECT_EQ(bar->Position(), 31);  // LargeChange 1
    EXPECT_TRUE(Controller()->Timer()->Enabled());
    codes.clear();
    SendMessageW(bar->Handle(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(ViewInfo()->PressedPart(), sbpNone);
    EXPECT_FALSE(Controller()->Timer()->Enabled());
    EXPECT_EQ(codes, std::vector<TScrollCode>{scEndScroll});
    // Disabling also ends a press.
    Press(page);
    // The press must end here as well, since the thumb and the page areas vanish with the disabled
    // state.
    bar->SetEnabled(false);
    EXPECT_EQ(ViewInfo()->PressedPart(), sbpNone);
    EXPECT_TRUE(RectIsEmpty(ViewInfo()->PartBounds(sbpThumbnail)));
}

// The bar takes scroll messages of both directions whatever its own kind. SB_BOTTOM goes to Max,
// 99, and not to the last full page at 90.
TEST_F(ScrollBarControlTest, ScrollMessagesAndKindSwap) {
    SendMessageW(bar->Handle(), CN_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(bar->Position(), 31);
    SendMessageW(bar->Handle(), CN_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(bar->Position(), 99);
    EXPECT_EQ(codes, (std::vector<TScrollCode>{scPageDown, scBottom}));

    bar->SetKind(sbHorizontal);
    bar->SetBounds(10, 10, 121, 30);
    // Changing the kind swaps width and height, so 121 by 30 becomes 30 by 121, and the parts are
    // laid out again along the new length.
    bar->SetKind(sbVertical);
    EXPECT_EQ(bar->Width(), 30);
    EXPECT_EQ(bar->Height(), 121);
    EXPECT_EQ(ViewInfo()->Kind(), sbVertical);
    EXPECT_EQ(ViewInfo()->Length(), 121);
    // Setting the kind it already has must not swap them back.
    bar->SetKind(sbVertical);
    EXPECT_EQ(bar->Width(), 30);
}

// Answering 1 tells the system that the background is taken care of, while the bar draws nothing
// until it paints.
TEST_F(ScrollBarControlTest, EraseAnswersOneAndLeavesThePixelsAlone) {
    TDib dib(40, 40);
    const RECT all{0, 0, 40, 40};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // Filled with a known colour, so any pixel the erase touched would change the bytes.
    FillRect(dib.DC(), &all, green);
    DeleteObject(green);
    const std::string before = dib.Bytes();
    EXPECT_EQ(SendMessageW(bar->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dib.DC()), 0), 1);
    EXPECT_EQ(dib.Bytes(), before);
}

// The page area is a checkerboard of two system colours, the face colour where x + y is even and
// the highlight colour where it is odd.
TEST_F(ScrollBarControlTest, UltraFlatPageAreaShowsThePattern) {
    // The native style would take the drawing over from the chosen kind, so it is switched off
    // first.
    bar->LookAndFeel()->SetNativeStyle(false);
    bar->LookAndFeel()->SetKind(lfUltraFlat);
    ASSERT_EQ(bar->Helper()->ActivePainter()->StyleId(), lfsUltraFlat);
    const TRect page = ViewInfo()->PartBounds(sbpPageDown);
    // Leaves room for the eight rows compared below.
    ASSERT_GT(RectHeight(page), 20);
    TDib dib(bar->Width(), bar->Height());
    bar->Helper()->PaintToDC(dib.DC());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // With equal colours the pattern could not be told from a plain fill.
    ASSERT_NE(face, light);
    for (int y = page.top; y < page.top + 8; ++y)
        for (int x = page.left; x < page.right; ++x)
            ASSERT_TRUE(Near(dib.At(x, y), RgbOf((x + y) % 2 == 0 ? face : light), 0)) << x << ", " << y;
}

TEST_F(ScrollBarControlTest, ThemeChangeRebuildsThePatternsAndRecalculates) {
    ASSERT_NE(ThemeChangedReceiverWindow(), nullptr);
    bar->LookAndFeel()->SetNativeStyle(false);
    bar->LookAndFeel()->SetKind(lfUltraFlat);
    // Bounds changed without a calculation: the theme change makes it.
    bar->Helper()->SetBoundsRect(TRect{0, 0, bar->Width(), 100});
    {
        TSystemFactsScope facts;
        facts.SetSystemColor(COLOR_BTNFACE, RGB(1, 2, 3));
        // Sent while the replaced colour is in force, so the pattern is rebuilt from it.
        SendMessageW(ThemeChangedReceiverWindow(), WM_SYSCOLORCHANGE, 0, 0);
        EXPECT_EQ(ViewInfo()->PartBounds(sbpLineDown).bottom, 100);
        const TRect page = ViewInfo()->PartBounds(sbpPageUp);
        ASSERT_GT(RectHeight(page), 1);
        TDib dib(bar->Width(), 100);
        bar->Helper()->PaintToDC(dib.DC());
        // Picks the first row in which x + y is even, a pixel of the face colour. With left 0 and
        // top 17, for example, the sum 17 is odd and the row becomes 18.
        const int y = page.top + ((page.left + page.top) % 2);
        EXPECT_TRUE(Near(dib.At(page.left, y), RgbOf(RGB(1, 2, 3)), 0));
    }
    // The real colours again.
    SendMessageW(ThemeChangedReceiverWindow(), WM_SYSCOLORCHANGE, 0, 0);
}

TEST_F(ScrollBarControlTest, PaintsAndTheirHandlesBalance) {
    const int before = LiveHandles();
    // The position changes with every round, so the thumb is drawn at different places, and the
    // number of handles must be the same at the end.
    for (int i = 0; i < 100; ++i) {
        bar->SetPosition(i % 90);
        bar->Repaint();
    }
    EXPECT_EQ(LiveHandles(), before);
}

// ---------------------------------------------------------------------------
// The native look: theme drawing and fading
// ---------------------------------------------------------------------------

TEST_F(ScrollBarControlTest, Office11ArrowsAreDrawnThroughTheScrollBarTheme) {
    bar->LookAndFeel()->SetNativeStyle(false);
    bar->LookAndFeel()->SetKind(lfOffice11);
    ASSERT_EQ(bar->Helper()->ActivePainter()->StyleId(), lfsOffice11);
    TDib dib(bar->Width(), bar->Height());
    std::vector<testsupport::TThemeCall> arrows;
    {
        // Records theme calls only while it lives, so it encloses just the one paint. The calls
        // wanted are copied out before it ends.
        testsupport::TThemeRecorder recorder;
        bar->Helper()->PaintToDC(dib.DC());
        for (const testsupport::TThemeCall& call : recorder.Draws())
            if (call.Part == SBP_ARROWBTN) arrows.push_back(call);
    }
    // Stops here if the count is wrong, since both entries are read by index below.
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_TRUE(testsupport::SameRect(arrows[0].Rect, ViewInfo()->PartBounds(sbpLineUp)));
    // Nothing is hot or pressed, so both arrows appear in their normal state, the upper one first.
    EXPECT_EQ(arrows[0].State, ABS_UPNORMAL);
    EXPECT_TRUE(testsupport::SameRect(arrows[1].Rect, ViewInfo()->PartBounds(sbpLineDown)));
    EXPECT_EQ(arrows[1].State, ABS_DOWNNORMAL);
    EXPECT_EQ(arrows[0].Result, S_OK);
}

// The system's menu-animation setting on, so that the fader runs.
struct TMenuAnimationOn {
    TSystemFactsScope facts;
    TMenuAnimationOn() { facts.SetSystemParameter(SPI_GETMENUANIMATION, {1, 0, 0, 0}); }
    ~TMenuAnimationOn() {
        // Running fades are dropped in the destructor body, which runs before the facts member is
        // destroyed and the setting goes back. The fader may not exist, hence the check.
        if (TdxFader* fader = FaderInstance()) fader->DropAll();
    }
};

class ScrollBarFadingTest : public ScrollBarControlTest {
protected:
    // Sends a move without a button, so the part under it becomes hot and not pressed.
    void Hover(TPoint p) { Send(WM_MOUSEMOVE, p); }
    // The object under which the fader files a fade of this arrow.
    TObject* ArrowFader() const { return ViewInfo()->Part(sbpLineDown)->FadingHelper(); }
    // A member of the fixture, so the setting is on before SetUp builds the form and lasts until
    // TearDown has freed it.
    TMenuAnimationOn animation;
};

// The arrow turns hot under both looks, but only the painter of the native style supports fading,
// so the fader holds an element for the arrow in that pass alone.
TEST_F(ScrollBarFadingTest, HotArrowFadesOnlyWithTheNativeStyle) {
    ASSERT_NE(FaderInstance(), nullptr);
    ASSERT_TRUE(FaderInstance()->CanAnimate());
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "ultra-flat");
        bar->LookAndFeel()->SetKind(lfUltraFlat);
        bar->LookAndFeel()->SetNativeStyle(native);
        EXPECT_EQ(bar->Helper()->Painter()->SupportsFading(), native);
        Hover(Center(sbpLineDown));
        EXPECT_EQ(ViewInfo()->Part(sbpLineDown)->GetState(), cxbsHot);
        TdxFadingElement* element = nullptr;
        EXPECT_EQ(FaderInstance()->FindElement(ArrowFader(), element), native);
        // The frame is what the bar paints while the fade runs.
        bar->Repaint();
        Hover(Center(sbpPageDown));
        EXPECT_EQ(ViewInfo()->Part(sbpLineDown)->GetState(), cxbsNormal);
        // Clears the fade started in this pass, so the next lookup can't find an old one.
        FaderInstance()->DropAll();
    }
}

TEST_F(ScrollBarFadingTest, FadesAndPaintsLeaveNoHandles) {
    bar->LookAndFeel()->SetNativeStyle(true);
    ASSERT_TRUE(bar->Helper()->Painter()->SupportsFading());
    // One round fades the arrow in by three steps and partly out by one, painting along the way.
    // The steps are called by hand, so no time passes.
    auto fadeOnce = [&] {
        Hover(Center(sbpLineDown));
        for (int i = 0; i < 3; ++i) FaderInstance()->TimerStep(nullptr);
        bar->Repaint();
        Hover(Center(sbpPageDown));
        FaderInstance()->TimerStep(nullptr);
        bar->Repaint();
    };
    // A first round outside the count lets anything that is created once and kept come into being
    // before the handles are counted.
    fadeOnce();
    FaderInstance()->DropAll();
    const int before = LiveHandles();
    for (int i = 0; i < 100; ++i) fadeOnce();
    TdxFadingElement* element = nullptr;
    // A fade is still running after the last round, which shows that the rounds really faded.
    EXPECT_TRUE(FaderInstance()->FindElement(ArrowFader(), element));
    // A running fade may hold handles of its own, so it is dropped before the final count, just as
    // it was before the first.
    FaderInstance()->DropAll();
    EXPECT_EQ(LiveHandles(), before);
}

}  // namespace scrollbar_tests
