/*
 * Exercises the message windows and the controllers built on them by sending or posting real
 * window messages on the test's own thread and checking answers, queues and recorded calls. A sent
 * message has been handled when SendMessage returns, while a posted one waits until the test peeks
 * for it, and the tests choose between the two accordingly. RecordingWindow answers 42 for a
 * message that reaches it, which tells normal delivery from a swallowed message, answered with 1.
 * System settings are replaced through a TSystemFactsScope, so the machine's real settings stay as
 * they are. Application-wide handlers changed by a test are put back before it ends.
 */
#include "messagesfixture.h"

#include "ui/foundation/messages/cxMessageWindows.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/threads.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

using namespace messagestest;

namespace {

// ---------------------------------------------------------------------------
// Message window
// ---------------------------------------------------------------------------

TEST(MessageWindow, SentMessageReachesWndProc) {
    RecordingWindow window;
    ASSERT_TRUE(IsWindow(window.Handle()));
    // The window belongs to this thread, so the system calls its procedure directly and the
    // message is recorded by the time 42 comes back.
    EXPECT_EQ(SendMessageW(window.Handle(), TestMessage1, 0, 0), 42);
    EXPECT_EQ(window.received, std::vector<UINT>{TestMessage1});
}

TEST(MessageWindow, ExceptionGoesToTheApplicationWithTheWindowAsSender) {
    // Made before the window, so it is destroyed after it and the handler stays in place for the
    // window's whole life.
    ExceptionRecorder recorder;
    RecordingWindow window;
    // TestMessage3 makes WndProc throw. The exception has to be caught within the window's own
    // message handling and handed to the application, since it must not travel through the
    // system's SendMessage.
    SendMessageW(window.Handle(), TestMessage3, 0, 0);
    // The caller goes on: the window still answers.
    EXPECT_EQ(SendMessageW(window.Handle(), TestMessage1, 0, 0), 42);
    ASSERT_EQ(recorder.senders.size(), 1u);
    EXPECT_EQ(recorder.senders[0], &window);
    EXPECT_EQ(recorder.messages[0], L"window failed");
}

TEST(MessageWindow, WindowIsReleasedWithTheObject) {
    // Kept outside the block because the object, and with it Handle(), is gone when the check is
    // made.
    HWND handle;
    {
        RecordingWindow window;
        handle = window.Handle();
    }
    EXPECT_FALSE(IsWindow(handle));
}

// ---------------------------------------------------------------------------
// System controller
// ---------------------------------------------------------------------------

TEST(SystemController, LeavesWakeMainThreadAloneInAProgram) {
    std::atomic<int> wakes{0};
    const TNotifyEvent saved = WakeMainThread;
    WakeMainThread = [&wakes](TObject*) { ++wakes; };
    // Function objects cannot be compared with each other, so the type of the held target stands
    // in: the lambda's type is unique, and a different handler put in its place would show.
    const std::type_info& before = WakeMainThread.target_type();
    {
        TcxSystemController controller;
        EXPECT_EQ(WakeMainThread.target_type(), before);
        WakeMainThread(nullptr);
        EXPECT_EQ(wakes, 1) << "the test's handler is still the one called";
    }
    EXPECT_EQ(WakeMainThread.target_type(), before);
    // The test's handler refers to the local counter, so the saved one must return before the
    // counter goes away.
    WakeMainThread = saved;
}

TEST(SystemController, RunsQueuedCallsWhenItsMessageIsDispatched) {
    TcxSystemController controller;
    // Zero is never a valid thread id, so it can mean that the call has not run.
    std::atomic<DWORD> ranOn{0};
    std::thread worker([&ranOn] { TThread::Queue(nullptr, [&ranOn] { ranOn = GetCurrentThreadId(); }); });
    // Joining makes sure the call is in the queue before the check below, and that the worker has
    // ended without running it itself.
    worker.join();
    ASSERT_EQ(ranOn, 0u) << "nothing has run the queued call yet";
    ASSERT_TRUE(PostMessageW(controller.Handle(), DXM_SYNCHRONIZE, 0, 0));
    // Only the controller's message is dispatched: the class library's own
    // wake-up message stays queued.
    MSG msg;
    // The filter on both window and message picks out this one message, so the queued call can
    // only be run by the controller's handling of it.
    ASSERT_TRUE(PeekMessageW(&msg, controller.Handle(), DXM_SYNCHRONIZE, DXM_SYNCHRONIZE, PM_REMOVE));
    DispatchMessageW(&msg);
    // The call was queued by the worker but ran here, on the thread that dispatched the message.
    EXPECT_EQ(ranOn, GetCurrentThreadId());
}

// ---------------------------------------------------------------------------
// System information
// ---------------------------------------------------------------------------

// Records (its id, parameter) for each change into a shared log.
class Listener : public IdxSystemInfoListener {
public:
    // The log is held by reference, so two listeners write into one list and their order of
    // notification can be read from it.
    Listener(int id, std::vector<std::pair<int, int>>& log) : id_(id), log_(log) {}
    // Answers to the listener interface and to the base interface, with the same pointer for both;
    // for other ids it returns false and leaves obj alone.
    bool QueryInterface(const TGUID& iid, void*& obj) override {
        if (iid == IdxSystemInfoListener::IID || iid == IInterface::IID) {
            obj = static_cast<IdxSystemInfoListener*>(this);
            return true;
        }
        return false;
    }
    // There is no reference counting: the listeners are members of the fixture and live exactly as
    // long as it does, whatever the callers add or release.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void Changed(int parameter) override { log_.emplace_back(id_, parameter); }

private:
    int id_;
    std::vector<std::pair<int, int>>& log_;
};

// Copies a record into the byte form that SetSystemParameter takes, so the original may change or
// end afterwards.
std::vector<unsigned char> BytesOf(const void* data, std::size_t size) {
    auto* bytes = static_cast<const unsigned char*>(data);
    return {bytes, bytes + size};
}

class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the tests expect the first listener attached to be told first.
        info.AttachListener(&first);
        info.AttachListener(&second);
    }
    void TearDown() override {
        // The listeners are declared after info and so are destroyed before it; they are detached
        // here while still alive. One test has already detached the first listener, so detaching
        // it a second time must do no harm.
        info.DetachListener(&first);
        info.DetachListener(&second);
    }
    // Sent rather than posted: the cache is refreshed and the listeners are told before this
    // returns.
    LRESULT SettingChange(WPARAM action) {
        return SendMessageW(info.Handle(), WM_SETTINGCHANGE, action, 0);
    }

    TdxSystemInfo info;
    // Declared before the listeners, which take a reference to it when they are constructed.
    std::vector<std::pair<int, int>> log;
    Listener first{1, log};
    Listener second{2, log};
};

TEST_F(SystemInfoTest, SettingChangeRefreshesWatchedParametersAndTellsListenersInOrder) {
    const LONG realHeight = info.NonClientMetrics().lfCaptionFont.lfHeight;
    TdxNonClientMetrics changed = info.NonClientMetrics();
    // Picks a height sure to differ from the real one: -31 normally, but -33 when the machine
    // already uses -31. Without the difference a refresh could not be seen.
    changed.lfCaptionFont.lfHeight = realHeight == -31 ? -33 : -31;
    TSystemFactsScope facts;
    // From here on a fresh read gives the changed record, while info still holds the one it read
    // earlier. The height therefore tells whether a message caused a new read.
    facts.SetSystemParameter(SPI_GETNONCLIENTMETRICS, BytesOf(&changed, sizeof(changed)));

    SettingChange(0);
    EXPECT_TRUE(log.empty()) << "WParam 0 reaches no listener";
    EXPECT_EQ(info.NonClientMetrics().lfCaptionFont.lfHeight, realHeight);

    SettingChange(SPI_SETDESKWALLPAPER);
    EXPECT_EQ(info.NonClientMetrics().lfCaptionFont.lfHeight, realHeight) << "an action not watched reads nothing";
    // Listeners hear of an action even when the cache does not watch it, and the parameter they
    // get is the message's WParam.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, SPI_SETDESKWALLPAPER}, {2, SPI_SETDESKWALLPAPER}}));

    log.clear();
    // The watched action: the cache now takes the changed height, and both listeners are told as
    // before.
    EXPECT_EQ(SettingChange(SPI_SETNONCLIENTMETRICS), 0);
    EXPECT_EQ(info.NonClientMetrics().lfCaptionFont.lfHeight, changed.lfCaptionFont.lfHeight);
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, SPI_SETNONCLIENTMETRICS}, {2, SPI_SETNONCLIENTMETRICS}}));
}

TEST_F(SystemInfoTest, DropShadowFlagFollowsItsSetting) {
    // With both values tried, at least one differs from the machine's own setting, so a flag that
    // never moved would fail. The facts are scoped to one pass and are gone before the next.
    for (BOOL value : {TRUE, FALSE}) {
        TSystemFactsScope facts;
        facts.SetSystemParameter(SPI_GETDROPSHADOW, BytesOf(&value, sizeof(value)));
        SettingChange(SPI_SETDROPSHADOW);
        EXPECT_EQ(info.IsDropShadow(), value != FALSE);
    }
}

TEST_F(SystemInfoTest, DetachedListenerHearsNothing) {
    info.DetachListener(&first);
    SettingChange(SPI_SETDESKWALLPAPER);
    // Only the second listener's entry is there, so detaching one does not disturb the other.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{2, SPI_SETDESKWALLPAPER}}));
}

TEST_F(SystemInfoTest, WindowHearsTheSystemsAnnouncements) {
    // Changes are announced to top-level windows; a message-only window
    // (whose parent is not the desktop) would never hear them.
    EXPECT_EQ(GetAncestor(info.Handle(), GA_PARENT), GetDesktopWindow());
    // Being top-level, the window could appear on the screen, so it must stay hidden.
    EXPECT_FALSE(IsWindowVisible(info.Handle()));
}

TEST(SystemInfo, GetParameterFillsTheWideRecords) {
    TdxSystemInfo info;
    // Left zeroed with cbSize unset: the caller need not fill in the size, and the check below
    // shows that GetParameter did.
    TdxNonClientMetrics metrics{};
    ASSERT_TRUE(info.GetParameter(SPI_GETNONCLIENTMETRICS, &metrics, sizeof(metrics)));
    EXPECT_EQ(metrics.cbSize, NonClientMetricsSize);
    EXPECT_NE(metrics.lfCaptionFont.lfFaceName[0], L'\0');

    LOGFONTW font{};
    ASSERT_TRUE(info.GetParameter(SPI_GETICONTITLELOGFONT, &font, sizeof(font)));
    EXPECT_NE(font.lfFaceName[0], L'\0');

    // The same holds for this record, whose size field also starts at 0.
    ANIMATIONINFO animation{};
    EXPECT_TRUE(info.GetParameter(SPI_GETANIMATION, &animation, sizeof(animation)));
    EXPECT_EQ(animation.cbSize, sizeof(ANIMATIONINFO));

    // The cache holds the same wide record.
    EXPECT_EQ(info.NonClientMetrics().cbSize, NonClientMetricsSize);
    EXPECT_EQ(std::wstring(info.NonClientMetrics().lfCaptionFont.lfFaceName),
              std::wstring(metrics.lfCaptionFont.lfFaceName));
}

TEST(SystemInfo, GetParameterFailures) {
    TdxSystemInfo info;
    // A buffer smaller than the action's record is refused untouched.
    unsigned char small[60];
    // A recognisable pattern, so that a write would show. Sixty bytes are too few even for a
    // LOGFONTW, which takes 92, so both queries must refuse. The first and last bytes are then
    // checked.
    std::memset(small, 0xAB, sizeof(small));
    EXPECT_FALSE(info.GetParameter(SPI_GETNONCLIENTMETRICS, small, sizeof(small)));
    EXPECT_FALSE(info.GetParameter(SPI_GETICONTITLELOGFONT, small, sizeof(small)));
    EXPECT_EQ(small[0], 0xAB);
    EXPECT_EQ(small[59], 0xAB);

    // A failing query answers false, and the cache keeps what it had.
    const TdxNonClientMetrics before = info.NonClientMetrics();
    TSystemFactsScope facts;
    facts.SetSystemParameterFails(SPI_GETNONCLIENTMETRICS);
    TdxNonClientMetrics metrics{};
    EXPECT_FALSE(info.GetParameter(SPI_GETNONCLIENTMETRICS, &metrics, sizeof(metrics)));
    // Sends the watched action, so a refresh is tried and its query fails; the caption font must
    // come out unchanged.
    SendMessageW(info.Handle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(info.NonClientMetrics().lfCaptionFont.lfHeight, before.lfCaptionFont.lfHeight);
    EXPECT_EQ(std::memcmp(info.NonClientMetrics().lfCaptionFont.lfFaceName, before.lfCaptionFont.lfFaceName,
                          sizeof(before.lfCaptionFont.lfFaceName)),
              0);
}

TEST(SystemInfo, IsNotARemoteSession) { EXPECT_FALSE(dxSystemInfo()->IsRemoteSession()); }

// ---------------------------------------------------------------------------
// Messages controller
// ---------------------------------------------------------------------------

// The test messages still queued for window, in order (and removed).
std::vector<UINT> TakeQueued(HWND window) {
    // Peeking removes messages without dispatching them, so the window's own record stays empty
    // and only the queue's content is reported.
    std::vector<UINT> queued;
    MSG msg;
    while (PeekMessageW(&msg, window, TestMessage1, TestMessage3, PM_REMOVE)) queued.push_back(msg.message);
    return queued;
}

TEST(MessagesController, RemoveMessagesTable) {
    // For each row: what is posted, the range and mode asked for, the expected answer, and what
    // must remain in the queue in its original order.
    struct Case {
        const char* name;
        std::vector<UINT> posted;
        UINT first, last;
        bool removeAll;
        bool removed;
        std::vector<UINT> left;
    };
    // In the row "range, first only", messages 3, 2 and 1 are posted and the range is 1 to 2. The
    // first queued message within the range is 2, not the lowest number, so 3 and 1 are left.
    const Case cases[] = {
        {"first in range only", {TestMessage1, TestMessage1, TestMessage2}, TestMessage1, 0, false, true,
         {TestMessage1, TestMessage2}},
        {"last 0 stands for first", {TestMessage1, TestMessage2, TestMessage1}, TestMessage1, 0, true, true,
         {TestMessage2}},
        {"range, all", {TestMessage1, TestMessage3, TestMessage2}, TestMessage1, TestMessage2, true, true,
         {TestMessage3}},
        {"range, first only", {TestMessage3, TestMessage2, TestMessage1}, TestMessage1, TestMessage2, false, true,
         {TestMessage3, TestMessage1}},
        {"nothing in range", {TestMessage2, TestMessage3}, TestMessage1, 0, true, false,
         {TestMessage2, TestMessage3}},
    };
    RecordingWindow window;
    TdxMessagesController controller;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Posted, not sent, so that the messages wait in the queue for RemoveMessages.
        for (UINT msg : c.posted) PostMessageW(window.Handle(), msg, 0, 0);
        EXPECT_EQ(controller.RemoveMessages(window.Handle(), c.first, c.last, c.removeAll), c.removed);
        // Taking what is left also empties the queue, so no row starts with messages of the one
        // before.
        EXPECT_EQ(TakeQueued(window.Handle()), c.left);
    }
    EXPECT_TRUE(window.received.empty()) << "removed messages are not dispatched";
}

TEST(MessagesController, RemoveMessagesLeavesQuitQueued) {
    TdxMessagesController controller;
    PostQuitMessage(7);
    // The answer is false although a quit is pending, because the quit stays where it is.
    EXPECT_FALSE(controller.RemoveMessages(nullptr, WM_QUIT, 0, true));
    MSG msg;
    // Proves that the quit survived with its exit code 7, and takes it out so that no later
    // message loop in this program ends on it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(MessagesController, LockedTwiceNeedsTwoUnlocks) {
    TdxMessagesController controller;
    // Locks are counted per message and a repeat in the list counts too: CM_ACTIVATE stands at 2
    // and CM_DEACTIVATE at 1. The first unlock brings them to 1 and 0, the second brings
    // CM_ACTIVATE to 0.
    controller.LockMessages({CM_ACTIVATE, CM_DEACTIVATE, CM_ACTIVATE});
    EXPECT_TRUE(controller.IsMessageLocked(CM_ACTIVATE));
    EXPECT_FALSE(controller.IsMessageLocked(CM_ENTER));
    controller.UnlockMessages({CM_ACTIVATE, CM_DEACTIVATE});
    EXPECT_TRUE(controller.IsMessageLocked(CM_ACTIVATE));
    EXPECT_FALSE(controller.IsMessageLocked(CM_DEACTIVATE));
    controller.UnlockMessages({CM_ACTIVATE});
    EXPECT_FALSE(controller.IsMessageLocked(CM_ACTIVATE));
}

TEST(MessagesController, SwallowsExactlyTheNextMessage) {
    RecordingWindow window;
    TdxMessagesController controller;
    // The window's procedure is noted beforehand, since it must be the same again once the
    // swallowed message has come.
    const LONG_PTR procedure = GetWindowLongPtrW(window.Handle(), GWLP_WNDPROC);
    controller.SwallowNextMessage(window.Handle());
    // A second request while one is pending raises an exception; the first stays in force, as the
    // next send shows.
    EXPECT_EQ(testsupport::MessageOf<EdxException>([&] { controller.SwallowNextMessage(window.Handle()); }),
              L"dxLockMessage fails");
    // The answer 1 comes from the swallowing, not from the window, which would have answered 42
    // and recorded the message.
    EXPECT_EQ(SendMessageW(window.Handle(), TestMessage1, 0, 0), 1);
    EXPECT_TRUE(window.received.empty());
    EXPECT_EQ(GetWindowLongPtrW(window.Handle(), GWLP_WNDPROC), procedure);
    EXPECT_EQ(SendMessageW(window.Handle(), TestMessage2, 0, 0), 42);
    EXPECT_EQ(window.received, std::vector<UINT>{TestMessage2});
    // Nothing pending any more: another swallow may start.
    controller.SwallowNextMessage(window.Handle());
    EXPECT_EQ(SendMessageW(window.Handle(), TestMessage1, 0, 0), 1);
}

TEST(MessagesController, CheckLockedMessageSwallowsTheNextOneOfALockedMessage) {
    RecordingWindow window;
    TdxMessagesController controller;
    controller.LockMessages({CM_ACTIVATE});
    // A variable is needed because CheckLockedMessage may change it: it is left alone for an
    // unlocked message and set to 0 for a locked one.
    UINT msg = CM_DEACTIVATE;
    controller.CheckLockedMessage(window.Handle(), msg);
    EXPECT_EQ(msg, CM_DEACTIVATE);
    EXPECT_EQ(SendMessageW(window.Handle(), TestMessage1, 0, 0), 42) << "an unlocked message swallows nothing";

    msg = CM_ACTIVATE;
    controller.CheckLockedMessage(window.Handle(), msg);
    EXPECT_EQ(msg, 0u);
    // The swallowed message need not be the locked one: whatever reaches the window next is
    // dropped, here TestMessage2, so only TestMessage1 was recorded.
    EXPECT_EQ(SendMessageW(window.Handle(), TestMessage2, 0, 0), 1);
    EXPECT_EQ(window.received, std::vector<UINT>{TestMessage1});
}

TEST(MessagesController, FreeingUndoesAPendingSwallow) {
    RecordingWindow window;
    const LONG_PTR procedure = GetWindowLongPtrW(window.Handle(), GWLP_WNDPROC);
    {
        TdxMessagesController controller;
        // No message follows within the block, so the swallow is still pending when the controller
        // is destroyed.
        controller.SwallowNextMessage(window.Handle());
    }
    EXPECT_EQ(GetWindowLongPtrW(window.Handle(), GWLP_WNDPROC), procedure);
    // The window answers for itself again, so the first message after the controller's end is not
    // lost.
    EXPECT_EQ(SendMessageW(window.Handle(), TestMessage1, 0, 0), 42);
}

// ---------------------------------------------------------------------------
// Design controller
// ---------------------------------------------------------------------------

TEST(DesignController, LockCountNeverGoesBelowZero) {
    TcxDesignController controller;
    EXPECT_FALSE(controller.IsDesignerModifiedLocked());
    // The count runs 0, 0, 1 here: had the unlock gone to -1, the lock would only have returned it
    // to 0 and the next check would fail. It then goes to 2, 1 and 0, and is locked until the last
    // unlock.
    controller.UnlockDesignerModified();
    controller.LockDesignerModified();
    EXPECT_TRUE(controller.IsDesignerModifiedLocked()) << "the unlock at 0 left the count at 0";
    controller.LockDesignerModified();
    controller.UnlockDesignerModified();
    EXPECT_TRUE(controller.IsDesignerModifiedLocked());
    controller.UnlockDesignerModified();
    EXPECT_FALSE(controller.IsDesignerModifiedLocked());
}

TEST(SingleInstances, AreMadeOnceOnRequest) {
    TcxMessageWindow* window = cxMessageWindow();
    ASSERT_NE(window, nullptr);
    // The same pointer on a second request means that the first window is reused; the same is
    // checked for the other two instances.
    EXPECT_EQ(cxMessageWindow(), window);
    EXPECT_TRUE(IsWindow(window->Handle()));
    EXPECT_EQ(dxSystemInfo(), dxSystemInfo());
    ASSERT_NE(dxMessagesController(), nullptr);
    EXPECT_EQ(dxMessagesController(), dxMessagesController());
}

}  // namespace
