// The hooks' life and the call-window-procedure hook: the bars' three
// procedures are subscribed exactly while a manager is registered (the
// foundation's own subscribers stay, and with them the Windows hooks), many
// registrations leave the subscriber lists as they were, the activation
// flags follow WM_ACTIVATEAPP and WM_ACTIVATE, and the messages of a window
// reach the manager that owns it (the broadcast ones also a manager living
// inside it).
#include "hooksfixture.h"

#include "../support/barsenvironment.h"

#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/input/dxBarHooks.h"
#include "ui/foundation/messages/dxHooks.h"

#include <algorithm>
#include <array>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace hooks_test {

namespace {

struct THookKind {
    TdxSystemHookKind Kind;
    THookSubscriberProc BarProc;
};
const std::array<THookKind, 3> kBarHooks{{
    {hkKeyboard, dxBarKeyboardHook},
    {hkMouse, dxBarMouseHook},
    {hkCallWndProc, dxBarCallWndProcHook},
}};

std::vector<THookSubscriberProc> Subscribers(TdxSystemHookKind kind) {
    return HookControllerInstance()->HookObject(kind)->Subscribers();
}

int CountOf(TdxSystemHookKind kind, THookSubscriberProc proc) {
    const auto list = Subscribers(kind);
    return static_cast<int>(std::count(list.begin(), list.end(), proc));
}

// A manager that records the messages handed to it.
class TRecordingManager : public TdxBarManager {
    AE_CLASS(TRecordingManager, TdxBarManager)
public:
    explicit TRecordingManager(TComponent* owner) : TdxBarManager(owner) {}
    struct TRecord {
        HWND Wnd;
        UINT Msg;
    };
    std::vector<TRecord> messages;
    void HandleOwnerMessage(HWND wnd, UINT msg, WPARAM, LPARAM) override { messages.push_back({wnd, msg}); }
    int Count(HWND wnd, UINT msg) const {
        return static_cast<int>(
            std::count_if(messages.begin(), messages.end(), [&](const TRecord& r) { return r.Wnd == wnd && r.Msg == msg; }));
    }
};

}  // namespace

TEST(BarHooks, AreSubscribedExactlyWhileAManagerIsRegistered) {
    ASSERT_EQ(dxBarManagerList()->Count(), 0);
    std::array<std::vector<THookSubscriberProc>, 3> before;
    for (std::size_t i = 0; i < kBarHooks.size(); ++i) {
        before[i] = Subscribers(kBarHooks[i].Kind);
        EXPECT_EQ(CountOf(kBarHooks[i].Kind, kBarHooks[i].BarProc), 0) << "kind " << kBarHooks[i].Kind;
    }
    // The foundation's popup window and touch unit keep the mouse and
    // call-window-procedure hooks installed before any manager exists.
    EXPECT_NE(HookControllerInstance()->HookObject(hkMouse)->HookHandle(), nullptr);
    EXPECT_NE(HookControllerInstance()->HookObject(hkCallWndProc)->HookHandle(), nullptr);

    TObjectPtr<TForm> form1(TCustomForm::Make<TForm>(nullptr));
    TObjectPtr<TForm> form2(TCustomForm::Make<TForm>(nullptr));
    auto* first = new TdxBarManager(form1.get());
    for (std::size_t i = 0; i < kBarHooks.size(); ++i) {
        const TdxSystemHookKind kind = kBarHooks[i].Kind;
        EXPECT_EQ(CountOf(kind, kBarHooks[i].BarProc), 1) << "kind " << kind;
        // Subscribed last, so called first (before the popup window's).
        EXPECT_EQ(Subscribers(kind).back(), kBarHooks[i].BarProc) << "kind " << kind;
        EXPECT_NE(HookControllerInstance()->HookObject(kind)->HookHandle(), nullptr) << "kind " << kind;
    }
    auto* second = new TdxBarManager(form2.get());
    for (const THookKind& hook : kBarHooks) EXPECT_EQ(CountOf(hook.Kind, hook.BarProc), 1) << "kind " << hook.Kind;

    delete first;
    for (const THookKind& hook : kBarHooks) EXPECT_EQ(CountOf(hook.Kind, hook.BarProc), 1) << "kind " << hook.Kind;
    delete second;
    for (std::size_t i = 0; i < kBarHooks.size(); ++i)
        EXPECT_EQ(Subscribers(kBarHooks[i].Kind), before[i]) << "kind " << kBarHooks[i].Kind;
    EXPECT_EQ(HookControllerInstance()->HookObject(hkKeyboard)->HookHandle() != nullptr,
              !Subscribers(hkKeyboard).empty());
    EXPECT_NE(HookControllerInstance()->HookObject(hkMouse)->HookHandle(), nullptr);
    EXPECT_NE(HookControllerInstance()->HookObject(hkCallWndProc)->HookHandle(), nullptr);
}

TEST(BarHooks, AHundredRegistrationsLeaveTheSubscriberListsUnchanged) {
    std::array<std::vector<THookSubscriberProc>, 3> before;
    for (std::size_t i = 0; i < kBarHooks.size(); ++i) before[i] = Subscribers(kBarHooks[i].Kind);
    TObjectPtr<TForm> keeper(TCustomForm::Make<TForm>(nullptr));
    auto* kept = new TdxBarManager(keeper.get());
    for (int i = 0; i < 100; ++i) {
        TObjectPtr<TForm> form(TCustomForm::Make<TForm>(nullptr));
        delete new TdxBarManager(form.get());
        // Registering the manager again changes nothing either.
        dxBarRegisterManager(kept);
    }
    for (const THookKind& hook : kBarHooks) EXPECT_EQ(CountOf(hook.Kind, hook.BarProc), 1) << "kind " << hook.Kind;
    EXPECT_EQ(dxBarManagerList()->Count(), 1);
    delete kept;
    for (std::size_t i = 0; i < kBarHooks.size(); ++i)
        EXPECT_EQ(Subscribers(kBarHooks[i].Kind), before[i]) << "kind " << kBarHooks[i].Kind;
}

TEST(BarHooks, TheActivationFlagsFollowTheMessagesOfTheForms) {
    FormFixture f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(dxBarAppHasFocus());

    SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(dxBarApplicationActive);
    EXPECT_FALSE(dxBarAppHasFocus());
    SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(dxBarApplicationActive);
    EXPECT_TRUE(dxBarAppHasFocus());

    // Deactivated in favour of a window of another process (the desktop
    // window belongs to the system's process), until the application is
    // told of its activation again; a window of the process is no loss.
    const HWND foreign = GetDesktopWindow();
    ASSERT_TRUE(dxBarIsForeignWindow(foreign));
    SendMessageW(f.form->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(f.target->Handle()));
    EXPECT_FALSE(dxBarLosingActivation);
    SendMessageW(f.form->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(foreign));
    EXPECT_TRUE(dxBarLosingActivation);
    EXPECT_FALSE(dxBarAppHasFocus());
    SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_FALSE(dxBarLosingActivation);
    EXPECT_TRUE(dxBarAppHasFocus());
}

TEST(BarHooks, MessagesOfAWindowReachTheManagerThatOwnsItAndBroadcastsTheManagersInside) {
    TObjectPtr<TForm> outer(TCustomForm::Make<TForm>(nullptr));
    outer->SetBounds(50, 50, 500, 400);
    TObjectPtr<TForm> inner(TCustomForm::Make<TForm>(nullptr));
    inner->SetParent(outer.get());
    inner->SetBounds(10, 10, 200, 150);
    auto* outerManager = new TRecordingManager(outer.get());
    auto* innerManager = new TRecordingManager(inner.get());
    outer->HandleNeeded();
    inner->HandleNeeded();
    const HWND outerWnd = outer->Handle();
    const HWND innerWnd = inner->Handle();

    struct TCase {
        UINT Msg;
        bool InnerHearsOuter;
    };
    for (const TCase& c : {TCase{WM_SYSCOLORCHANGE, true}, TCase{WM_WINDOWPOSCHANGED, true}, TCase{WM_NULL, false},
                           TCase{WM_SETTINGCHANGE, false}}) {
        outerManager->messages.clear();
        innerManager->messages.clear();
        WINDOWPOS pos{};
        pos.hwnd = outerWnd;
        pos.flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
        SendMessageW(outerWnd, c.Msg, 0, c.Msg == WM_WINDOWPOSCHANGED ? reinterpret_cast<LPARAM>(&pos) : 0);
        EXPECT_EQ(outerManager->Count(outerWnd, c.Msg), 1) << "message " << c.Msg;
        EXPECT_EQ(innerManager->Count(outerWnd, c.Msg), c.InnerHearsOuter ? 1 : 0) << "message " << c.Msg;
        // The inner form's messages go to its own manager only.
        outerManager->messages.clear();
        SendMessageW(innerWnd, WM_NULL, 0, 0);
        EXPECT_EQ(innerManager->Count(innerWnd, WM_NULL), 1);
        EXPECT_TRUE(outerManager->messages.empty());
    }

    // Activation passing between a window and its own parent is nobody's.
    innerManager->messages.clear();
    outerManager->messages.clear();
    SendMessageW(innerWnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(outerWnd));
    EXPECT_EQ(innerManager->Count(innerWnd, WM_ACTIVATE), 0);
    SendMessageW(innerWnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(innerManager->Count(innerWnd, WM_ACTIVATE), 1);

    // A freed manager hears nothing more; the others go on hearing.
    outerManager->messages.clear();
    delete innerManager;
    SendMessageW(outerWnd, WM_SYSCOLORCHANGE, 0, 0);
    SendMessageW(innerWnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(outerManager->Count(outerWnd, WM_SYSCOLORCHANGE), 1);
    EXPECT_EQ(outerManager->Count(innerWnd, WM_SYSCOLORCHANGE), 0);
}

}  // namespace hooks_test
