// One shared set of the thread's Windows hooks: code that must see the
// keyboard, mouse and window messages of the window thread before their
// windows do subscribes a procedure to a hook kind instead of installing a
// hook of its own. A kind's Windows hook is installed while the kind has
// subscribers; the subscribers are called newest first and share one
// result. The hooks are thread hooks of the window thread. Window thread
// only.
#pragma once

#include "platform/rtl/classes.h"

#include <windows.h>

#include <array>
#include <vector>

// The hook kinds: keyboard (WH_KEYBOARD), mouse (WH_MOUSE), call window
// procedure (WH_CALLWNDPROC), get message (WH_GETMESSAGE), computer-based
// training (WH_CBT).
enum TdxSystemHookKind { hkKeyboard, hkMouse, hkCallWndProc, hkGetMessage, hkCBT };
inline constexpr int SystemHookKindCount = 5;

// A subscriber: gets the hook's code, WParam and LParam as they come (a
// negative code too) and the result shared by all subscribers of the call.
// Subscribers are told apart by address.
using THookSubscriberProc = void (*)(int code, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The hook of one kind and its subscribers, oldest first.
class TdxSystemHook : public TObject {
    AE_CLASS(TdxSystemHook, TObject)
public:
    explicit TdxSystemHook(TdxSystemHookKind kind) : kind_(kind) {}

    TdxSystemHookKind Kind() const { return kind_; }
    // The Windows hook, nullptr when not installed (or when installing
    // failed: the subscribers are then never called).
    HHOOK HookHandle() const { return hookHandle_; }
    const std::vector<THookSubscriberProc>& Subscribers() const { return subscribers_; }

    // Installs the kind's thread hook (SetWindowsHookExW).
    void Install();
    // Removes it (nothing when not installed).
    void Uninstall();

private:
    friend class TdxHookController;

    TdxSystemHookKind kind_;
    HHOOK hookHandle_ = nullptr;
    std::vector<THookSubscriberProc> subscribers_;
};

// Calls hook's subscribers newest first with one result, starting at 0 (an
// exception of a subscriber goes to Application->HandleException and the
// next one is still called), then CallNextHookEx in every case. The result
// when a subscriber left it non-zero, else CallNextHookEx's.
LRESULT DispatchHook(TdxSystemHook* hook, int code, WPARAM wParam, LPARAM lParam);

// The five hooks, one per kind.
class TdxHookController : public TObject {
    AE_CLASS(TdxHookController, TObject)
public:
    TdxHookController();
    // Uninstalls every hook still installed and frees the hooks.
    ~TdxHookController() override;

    TdxSystemHook* HookObject(TdxSystemHookKind kind) const { return hookObjects_[kind]; }

    // Installs the kind's hook when it has no subscriber yet, then appends
    // proc (one already there is appended again); its position.
    int AddSubscriber(TdxSystemHookKind kind, THookSubscriberProc proc);
    // Removes the first entry of proc from each kind; a kind left empty by
    // that is uninstalled. A procedure not subscribed: nothing.
    void RemoveSubscriber(THookSubscriberProc proc);

private:
    std::array<TdxSystemHook*, SystemHookKindCount> hookObjects_{};
};

// The controller: made by the hooks' unit start, freed by its end (nullptr
// outside).
TdxHookController* HookControllerInstance();

// The controller's AddSubscriber and RemoveSubscriber; nothing (-1) without
// a controller.
int SubscribeHook(TdxSystemHookKind kind, THookSubscriberProc proc);
void UnsubscribeHook(THookSubscriberProc proc);

void StartHooksUnit();
void FinishHooksUnit();
