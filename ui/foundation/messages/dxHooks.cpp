/*
 * Fans each of the thread's Windows hooks out to a list of subscribers. Windows calls one fixed
 * procedure per kind; these all go through DispatchKind, which finds the kind's object in the
 * controller, and DispatchHook, which calls the subscribers and then the next hook. The first
 * subscriber of a kind installs its hook and the last one to leave uninstalls it. Subscribing has
 * an effect only between StartHooksUnit and FinishHooksUnit.
 */
#include "ui/foundation/messages/dxHooks.h"

#include "platform/controls/forms.h"

#include <algorithm>

namespace {

TdxHookController* g_hookController = nullptr;

LRESULT DispatchKind(TdxSystemHookKind kind, int code, WPARAM wParam, LPARAM lParam) {
    // Other hooks of the thread must still get the call when there is no controller.
    if (!g_hookController) return CallNextHookEx(nullptr, code, wParam, lParam);
    return DispatchHook(g_hookController->HookObject(kind), code, wParam, lParam);
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    return DispatchKind(hkKeyboard, code, wParam, lParam);
}
LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    return DispatchKind(hkMouse, code, wParam, lParam);
}
LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    return DispatchKind(hkCallWndProc, code, wParam, lParam);
}
LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    return DispatchKind(hkGetMessage, code, wParam, lParam);
}
LRESULT CALLBACK CBTHook(int code, WPARAM wParam, LPARAM lParam) { return DispatchKind(hkCBT, code, wParam, lParam); }

struct THookKindInfo {
    int HookId;
    HOOKPROC Proc;
};

// Indexed by TdxSystemHookKind, so the rows must keep the enum's order: hkMouse is 1 and picks
// WH_MOUSE with MouseHook.
constexpr THookKindInfo HookKinds[SystemHookKindCount] = {
    {WH_KEYBOARD, &KeyboardHook},       {WH_MOUSE, &MouseHook}, {WH_CALLWNDPROC, &CallWndProcHook},
    {WH_GETMESSAGE, &GetMessageHook}, {WH_CBT, &CBTHook},
};

}  // namespace

void TdxSystemHook::Install() {
    if (hookHandle_) return;
    const THookKindInfo& info = HookKinds[kind_];
    // A null module with a thread id means a procedure of this process that hooks that thread
    // alone, so the first subscription must come from the window thread.
    hookHandle_ = SetWindowsHookExW(info.HookId, info.Proc, nullptr, GetCurrentThreadId());
}

void TdxSystemHook::Uninstall() {
    if (!hookHandle_) return;
    UnhookWindowsHookEx(hookHandle_);
    hookHandle_ = nullptr;
}

LRESULT DispatchHook(TdxSystemHook* hook, int code, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A subscriber may subscribe or unsubscribe while it is called: the
    // call goes through the list as it was when the hook was called.
    const std::vector<THookSubscriberProc> subscribers = hook->Subscribers();
    for (auto it = subscribers.rbegin(); it != subscribers.rend(); ++it) {
        // An exception must not leave through the system code that called the hook.
        try {
            (*it)(code, wParam, lParam, result);
        } catch (...) {
            Application->HandleException(hook);
        }
    }
    // The handle may be nullptr by now, if a subscriber removed the last subscription;
    // CallNextHookEx ignores this parameter.
    const LRESULT next = CallNextHookEx(hook->HookHandle(), code, wParam, lParam);
    // Subscribers A, B, C run as C, B, A on the same result: if C sets 1 and A sets it back to 0,
    // the next hook's result is returned.
    return result != 0 ? result : next;
}

TdxHookController::TdxHookController() {
    for (int kind = 0; kind < SystemHookKindCount; ++kind)
        hookObjects_[kind] = new TdxSystemHook(static_cast<TdxSystemHookKind>(kind));
}

TdxHookController::~TdxHookController() {
    for (TdxSystemHook*& hook : hookObjects_) {
        hook->Uninstall();
        FreeAndNil(hook);
    }
}

int TdxHookController::AddSubscriber(TdxSystemHookKind kind, THookSubscriberProc proc) {
    TdxSystemHook* hook = hookObjects_[kind];
    if (hook->subscribers_.empty()) hook->Install();
    hook->subscribers_.push_back(proc);
    // The position holds only until an earlier entry is removed: of A, B, C, C moves from 2 to 1
    // when A goes.
    return static_cast<int>(hook->subscribers_.size()) - 1;
}

void TdxHookController::RemoveSubscriber(THookSubscriberProc proc) {
    for (TdxSystemHook* hook : hookObjects_) {
        auto& subscribers = hook->subscribers_;
        // Finds the oldest entry only, so a procedure added twice to one kind needs two calls.
        auto it = std::find(subscribers.begin(), subscribers.end(), proc);
        if (it == subscribers.end()) continue;
        subscribers.erase(it);
        if (subscribers.empty()) hook->Uninstall();
    }
}

TdxHookController* HookControllerInstance() { return g_hookController; }

int SubscribeHook(TdxSystemHookKind kind, THookSubscriberProc proc) {
    return g_hookController ? g_hookController->AddSubscriber(kind, proc) : -1;
}

void UnsubscribeHook(THookSubscriberProc proc) {
    if (g_hookController) g_hookController->RemoveSubscriber(proc);
}

void StartHooksUnit() {
    if (!g_hookController) g_hookController = new TdxHookController;
}

void FinishHooksUnit() { FreeAndNil(g_hookController); }
