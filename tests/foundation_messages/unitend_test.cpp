// The control unit's end, as the program's last test: this file is the
// last of the program's sources, and it starts the library's units itself.
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/messages/cxTimers.h"
#include "ui/foundation/messages/cxWindowProcs.h"
#include "ui/foundation/messages/dxHooks.h"
#include "ui/foundation/foundation_units.h"

#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/rtl/threads.h"
#include "tests/support/foundationenvironment.h"

#include <gtest/gtest.h>

namespace {

// The windows of the thread before the library's units start, once the
// program's start has made the windows that live as long as the program
// (the application's window and the system's windows of the thread, the
// class library's wake-up window).
int g_windowsAtStart = -1;

class WindowCountEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Application->Initialize();
        Application->Handle();
        CheckSynchronize(0);
        // The class library's shared timer window, made by the first TTimer
        // (the library's fader has one) and kept for the program's life.
        { TTimer first(nullptr); }
        g_windowsAtStart = ThreadWindowCount();
    }
};

// Registered before the units' start, so it counts first.
const bool windowsCounted = (::testing::AddGlobalTestEnvironment(new WindowCountEnvironment), true);
const bool foundationStarted = testsupport::AddFoundationEnvironment();

TEST(UnitEnd, AccessorsAnswerNullAndNoWindowIsLeft) {
    // Every lazily made service exists before the end.
    ASSERT_NE(cxMessageWindow(), nullptr);
    ASSERT_NE(dxSystemInfo(), nullptr);
    ASSERT_NE(dxMessagesController(), nullptr);
    ASSERT_NE(cxWindowProcController(), nullptr);
    ASSERT_NE(SharedTimerWindow(), nullptr);
    ASSERT_NE(HookControllerInstance(), nullptr);

    FinishFoundation();
    EXPECT_EQ(cxMessageWindow(), nullptr);
    EXPECT_EQ(dxSystemInfo(), nullptr);
    EXPECT_EQ(dxMessagesController(), nullptr);
    EXPECT_EQ(cxWindowProcController(), nullptr);
    EXPECT_EQ(SharedTimerWindow(), nullptr);
    EXPECT_EQ(RunningTimerList(), nullptr);
    EXPECT_EQ(HookControllerInstance(), nullptr);
    EXPECT_EQ(ThreadWindowCount(), g_windowsAtStart);
}

}  // namespace
