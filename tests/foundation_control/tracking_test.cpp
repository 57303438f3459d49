// Mouse tracking with the real pointer: a caller that answers the point
// test, a plain caller by its bounds, a control that becomes disabled, a
// second start for a tracked caller, and the caller untracked after leaving.
#include "tests/foundation_control/controltest.h"

namespace {

using controltest::ControlFixture;
using controltest::TrackingCaller;

class MouseTrackingTest : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        // The class library sends its own leave messages (LParam 0) as the
        // pointer moves; only the tracker's carry the control.
        control->OnMouseLeaveMessage = [this](LPARAM lParam) {
            if (lParam == reinterpret_cast<LPARAM>(control)) log.push_back("CM_MOUSELEAVE(control)");
        };
        MoveTo(Point(100, 50));
    }
    void TearDown() override {
        StopMouseTracking(&caller);
        StopMouseTracking(&plain);
        ControlFixture::TearDown();
    }
    // The pointer at a client point of the control.
    void MoveTo(TPoint client) {
        const TPoint p = control->ClientToScreen(client);
        SetCursorPos(p.x, p.y);
        PumpMessages();
    }

    std::vector<std::string> log;
    TrackingCaller caller{log, true};
    TrackingCaller plain{log, false};
};

TEST_F(MouseTrackingTest, PointCallerLeavesWhenItsTestFails) {
    BeginMouseTracking(control, Rect(0, 0, 200, 100), &caller);
    ASSERT_TRUE(IsCallerTracked(&caller));
    // Several ticks of the tracking timer pass without a leave.
    testsupport::PumpFor(60);
    EXPECT_EQ(caller.Leaves, 0);
    caller.Inside = false;
    EXPECT_TRUE(PumpUntil([&] { return caller.Leaves > 0; }));
    EXPECT_EQ(caller.Leaves, 1);
    EXPECT_FALSE(IsCallerTracked(&caller));
    // The pointer is still over the control: no leave message for it.
    EXPECT_EQ(log, std::vector<std::string>{"MouseLeave"});
}

TEST_F(MouseTrackingTest, PlainCallerLeavesWhenThePointerLeavesItsBounds) {
    // Bounds: the left half of the control; the pointer moves to its right half.
    BeginMouseTracking(control, Rect(0, 0, 100, 100), &plain);
    MoveTo(Point(50, 50));
    // Several ticks of the tracking timer pass without a leave.
    testsupport::PumpFor(60);
    EXPECT_EQ(plain.Leaves, 0);
    MoveTo(Point(150, 50));
    EXPECT_TRUE(PumpUntil([&] { return plain.Leaves > 0; }));
    EXPECT_FALSE(IsCallerTracked(&plain));
}

TEST_F(MouseTrackingTest, PlainCallerLeavesWhenThePointerLeavesTheControl) {
    BeginMouseTracking(control, Rect(0, 0, 200, 100), &plain);
    // Several ticks of the tracking timer pass without a leave.
    testsupport::PumpFor(60);
    EXPECT_EQ(plain.Leaves, 0);
    // Onto the form, outside the control.
    MoveTo(Point(100, 150));
    EXPECT_TRUE(PumpUntil([&] { return plain.Leaves > 0; }));
    EXPECT_EQ(log, (std::vector<std::string>{"CM_MOUSELEAVE(control)", "MouseLeave"}));
}

TEST_F(MouseTrackingTest, DisabledControlGetsTheLeaveMessageBeforeTheCaller) {
    BeginMouseTracking(control, Rect(0, 0, 200, 100), &caller);
    // Several ticks of the tracking timer pass without a leave.
    testsupport::PumpFor(60);
    ASSERT_EQ(caller.Leaves, 0);
    control->SetEnabled(false);
    EXPECT_TRUE(PumpUntil([&] { return caller.Leaves > 0; }));
    EXPECT_EQ(log, (std::vector<std::string>{"CM_MOUSELEAVE(control)", "MouseLeave"}));
    EXPECT_FALSE(IsCallerTracked(&caller));
}

TEST_F(MouseTrackingTest, SecondStartKeepsTheFirstTimerAndBounds) {
    BeginMouseTracking(control, Rect(0, 0, 200, 100), &plain);
    TMouseTrackingTimer* first = FindMouseTrackingTimer(&plain);
    ASSERT_NE(first, nullptr);
    const TRect bounds = first->Bounds();
    // Client bounds are kept in screen coordinates.
    const TPoint origin = control->ClientToScreen(Point(0, 0));
    EXPECT_EQ(bounds.left, origin.x);
    EXPECT_EQ(bounds.bottom, origin.y + 100);
    BeginMouseTracking(control, Rect(0, 0, 10, 10), &plain);
    EXPECT_EQ(FindMouseTrackingTimer(&plain), first);
    EXPECT_TRUE(EqualRect(&first->Bounds(), &bounds));
    EXPECT_EQ(first->Interval(), 10u);
}

TEST_F(MouseTrackingTest, StopFreesTheTimerAndForgetsTheCaller) {
    BeginMouseTracking(control, Rect(0, 0, 200, 100), &plain);
    BeginMouseTracking(nullptr, Rect(0, 0, 10, 10), &caller);
    StopMouseTracking(&plain);
    EXPECT_FALSE(IsCallerTracked(&plain));
    EXPECT_TRUE(IsCallerTracked(&caller));
    EXPECT_EQ(FindMouseTrackingTimer(&caller)->Control(), nullptr);
    StopMouseTracking(&plain);  // nothing when not tracked
    // Several ticks of the tracking timer pass without a leave.
    testsupport::PumpFor(60);
    EXPECT_EQ(plain.Leaves, 0);
}

}  // namespace
