// The units' end with a mouse tracker still running, as the program's last
// test: this file is the last of the program's sources.
#include "tests/foundation_control/controltest.h"

#include "ui/foundation/foundation_units.h"

namespace {

TEST(ControlUnitEnd, StopsAndFreesARunningTrackerWithoutRaising) {
    std::vector<std::string> log;
    controltest::TrackingCaller caller(log, true);
    BeginMouseTracking(nullptr, Rect(0, 0, 10, 10), &caller);
    ASSERT_TRUE(IsCallerTracked(&caller));
    EXPECT_NO_THROW(FinishFoundation());
    EXPECT_EQ(MouseTrackersStoppedAtEnd(), 1);
    EXPECT_FALSE(IsCallerTracked(&caller));
    // The caller was not told: the program is ending.
    EXPECT_EQ(caller.Leaves, 0);
    // Once the end began, tracking refuses new callers.
    BeginMouseTracking(nullptr, Rect(0, 0, 10, 10), &caller);
    EXPECT_FALSE(IsCallerTracked(&caller));
    // The cursor slots are put back.
    EXPECT_EQ(Screen->Cursors(crcxFirstCursor), LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace
