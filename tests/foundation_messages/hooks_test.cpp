#include "messagesfixture.h"

#include "ui/foundation/popups/cxCustomPopupWindow.h"
#include "ui/foundation/messages/dxHooks.h"
#include "ui/foundation/messages/dxTouch.h"

#include "platform/controls/forms.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace messagestest;
using testsupport::PumpUntil;

namespace {

// What the subscribers saw of TestMessage1 (through the call-window-procedure
// hook), in call order.
std::string g_calls;
// What the subscribers leave in the shared result.
LRESULT g_resultToSet = 0;

bool IsTestMessage(int code, LPARAM lParam) {
    return code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(lParam)->message == TestMessage1;
}

void SubscriberA(int code, WPARAM, LPARAM lParam, LRESULT&) {
    if (IsTestMessage(code, lParam)) g_calls += "A";
}
void SubscriberB(int code, WPARAM, LPARAM lParam, LRESULT&) {
    if (IsTestMessage(code, lParam)) g_calls += "B";
}
void Raising(int code, WPARAM, LPARAM lParam, LRESULT&) {
    if (!IsTestMessage(code, lParam)) return;
    g_calls += "R";
    throw Exception(L"subscriber failed");
}
void SettingResult(int code, WPARAM, LPARAM lParam, LRESULT& result) {
    if (IsTestMessage(code, lParam)) result = g_resultToSet;
}
void Idle(int, WPARAM, LPARAM, LRESULT&) {}

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_resultToSet = 0;
        // The tests start from hooks without subscribers: the popups'
        // closing hooks, subscribed by the library's start, step aside,
        // and so does the touch unit's procedure on the
        // call-window-procedure hook.
        FinishCustomPopupUnit();
        FinishTouchUnit();
    }
    void TearDown() override {
        for (THookSubscriberProc proc : {&SubscriberA, &SubscriberB, &Raising, &SettingResult, &Idle})
            while (Subscribed(proc)) UnsubscribeHook(proc);
        StartTouchUnit();
        StartCustomPopupUnit();
    }
    static bool Subscribed(THookSubscriberProc proc) {
        for (int kind = 0; kind < SystemHookKindCount; ++kind)
            for (THookSubscriberProc p : Hook(static_cast<TdxSystemHookKind>(kind))->Subscribers())
                if (p == proc) return true;
        return false;
    }
    static TdxSystemHook* Hook(TdxSystemHookKind kind) { return HookControllerInstance()->HookObject(kind); }
    void Send() { SendMessageW(window.Handle(), TestMessage1, 0, 0); }

    RecordingWindow window;
};

TEST_F(HooksTest, NewestSubscriberIsCalledFirst) {
    SubscribeHook(hkCallWndProc, &SubscriberA);
    SubscribeHook(hkCallWndProc, &SubscriberB);
    Send();
    EXPECT_EQ(g_calls, "BA");
    EXPECT_EQ(window.received, std::vector<UINT>{TestMessage1});
}

TEST_F(HooksTest, RaisingSubscriberDoesNotStopTheOthers) {
    ExceptionRecorder recorder;
    SubscribeHook(hkCallWndProc, &SubscriberA);
    SubscribeHook(hkCallWndProc, &Raising);
    SubscribeHook(hkCallWndProc, &SubscriberB);
    Send();
    EXPECT_EQ(g_calls, "BRA");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], L"subscriber failed");
}

TEST_F(HooksTest, WindowsHookIsInstalledExactlyWhileTheKindHasSubscribers) {
    EXPECT_EQ(Hook(hkCallWndProc)->HookHandle(), nullptr);
    EXPECT_EQ(SubscribeHook(hkCallWndProc, &SubscriberA), 0);
    EXPECT_NE(Hook(hkCallWndProc)->HookHandle(), nullptr);
    EXPECT_EQ(SubscribeHook(hkCallWndProc, &SubscriberA), 1) << "a subscriber already there is added again";
    UnsubscribeHook(&SubscriberA);
    EXPECT_NE(Hook(hkCallWndProc)->HookHandle(), nullptr);
    Send();
    EXPECT_EQ(g_calls, "A");
    UnsubscribeHook(&SubscriberA);
    EXPECT_EQ(Hook(hkCallWndProc)->HookHandle(), nullptr);
    Send();
    EXPECT_EQ(g_calls, "A") << "no longer called";
    UnsubscribeHook(&SubscriberA);  // not subscribed: nothing
}

TEST_F(HooksTest, OneUnsubscribeRemovesAProcedureFromEveryKind) {
    SubscribeHook(hkKeyboard, &SubscriberA);
    SubscribeHook(hkCallWndProc, &SubscriberA);
    SubscribeHook(hkCBT, &SubscriberA);
    SubscribeHook(hkCBT, &Idle);
    UnsubscribeHook(&SubscriberA);
    EXPECT_TRUE(Hook(hkKeyboard)->Subscribers().empty());
    EXPECT_TRUE(Hook(hkCallWndProc)->Subscribers().empty());
    EXPECT_EQ(Hook(hkKeyboard)->HookHandle(), nullptr);
    EXPECT_EQ(Hook(hkCallWndProc)->HookHandle(), nullptr);
    EXPECT_EQ(Hook(hkCBT)->Subscribers(), std::vector<THookSubscriberProc>{&Idle});
    EXPECT_NE(Hook(hkCBT)->HookHandle(), nullptr) << "a kind left with subscribers stays installed";
}

// A hook of the test's own below the shared one answers 7; one above it
// records what the shared hook answered.
LRESULT g_sharedAnswer = -1;
HHOOK g_above = nullptr;
LRESULT CALLBACK Below(int code, WPARAM wParam, LPARAM lParam) {
    CallNextHookEx(nullptr, code, wParam, lParam);
    return IsTestMessage(code, lParam) ? 7 : 0;
}
LRESULT CALLBACK Above(int code, WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = CallNextHookEx(g_above, code, wParam, lParam);
    if (IsTestMessage(code, lParam)) g_sharedAnswer = answer;
    return answer;
}

TEST_F(HooksTest, DispatchAnswersTheSubscribersResultElseTheNextHooks) {
    struct Case {
        LRESULT set;
        LRESULT answered;
    };
    for (const Case c : {Case{1, 1}, Case{0, 7}}) {
        SCOPED_TRACE(c.set);
        g_resultToSet = c.set;
        g_sharedAnswer = -1;
        HHOOK below = SetWindowsHookExW(WH_CALLWNDPROC, &Below, nullptr, GetCurrentThreadId());
        SubscribeHook(hkCallWndProc, &SettingResult);
        g_above = SetWindowsHookExW(WH_CALLWNDPROC, &Above, nullptr, GetCurrentThreadId());
        Send();
        UnhookWindowsHookEx(g_above);
        UnsubscribeHook(&SettingResult);
        UnhookWindowsHookEx(below);
        EXPECT_EQ(g_sharedAnswer, c.answered);
    }
}

// The mouse messages the mouse kind saw, by target window.
std::vector<HWND> g_mouseMoves;
void MouseSubscriber(int code, WPARAM wParam, LPARAM lParam, LRESULT&) {
    if (code >= 0 && wParam == WM_MOUSEMOVE)
        g_mouseMoves.push_back(reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->hwnd);
}

TEST_F(HooksTest, MouseKindSeesAnInjectedMove) {
    g_mouseMoves.clear();
    TForm* form = TCustomForm::Make<TForm>(nullptr);
    form->SetBounds(100, 100, 300, 200);
    // Above other programs' windows, so the pointer is over this one.
    form->SetFormStyle(fsStayOnTop);
    form->Show();
    const HWND handle = form->Handle();
    // The window is on the screen where the pointer goes before anything is
    // injected.
    const TPoint target = form->ClientToScreen(TPoint{60, 40});
    EXPECT_TRUE(PumpUntil([&] { return GetAncestor(WindowFromPoint({target.x, target.y}), GA_ROOT) == handle; }));
    SubscribeHook(hkMouse, &MouseSubscriber);
    // Two moves to two points: a pointer already at one of them (left there
    // by an earlier run on the same display) still moves.
    for (const TPoint p : {TPoint{target.x + 20, target.y + 10}, target}) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof(input));
    }
    EXPECT_TRUE(PumpUntil([&] {
        for (HWND w : g_mouseMoves)
            if (w == handle) return true;
        return false;
    }));
    UnsubscribeHook(&MouseSubscriber);
    form->Free();
}

}  // namespace
