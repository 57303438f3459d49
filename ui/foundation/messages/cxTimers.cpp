/*
 * Drives all timer objects from one hidden window and one list of the timers now running, both
 * made on demand. The setters end in Restart, which stops and then starts; a start calls SetTimer
 * with the object's address as identifier and enters the object in the list if the system accepts.
 * WM_TIMER comes back through the window's WndProc, which looks the identifier up in that list
 * before DoTimer calls the handler.
 */
#include "ui/foundation/messages/cxTimers.h"

#include <utility>

namespace {
bool g_timersFinalizing = false;
TcxTimerWindow* g_timerWindow = nullptr;
TdxFastList* g_runningTimers = nullptr;
}  // namespace

TcxTimerWindow* SharedTimerWindow() {
    if (!g_timerWindow && !g_timersFinalizing) g_timerWindow = new TcxTimerWindow;
    return g_timerWindow;
}

TdxFastList* RunningTimerList() {
    if (!g_runningTimers && !g_timersFinalizing) g_runningTimers = new TdxFastList;
    return g_runningTimers;
}

void TcxTimerWindow::WndProc(TMessage& message) {
    if (message.Msg != WM_TIMER) {
        TcxMessageWindow::WndProc(message);
        return;
    }
    // The identifier becomes an object only when it is a running timer's.
    TdxFastList* running = RunningTimerList();
    void* id = reinterpret_cast<void*>(message.WParam);
    if (running && running->IndexOf(id) >= 0) static_cast<TcxTimer*>(id)->DoTimer();
}

TcxTimer::TcxTimer(TComponent* owner) : TComponent(owner), timerID_(reinterpret_cast<UINT_PTR>(this)) {}

TcxTimer::~TcxTimer() { StopTimer(); }

void TcxTimer::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Restart();
}

void TcxTimer::SetInterval(std::uint32_t value) {
    if (value == 0 || value == interval_) return;
    interval_ = value;
    Restart();
}

void TcxTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    Restart();
}

void TcxTimer::DoTimer() {
    if (onTimer_) onTimer_(this);
}

void TcxTimer::StartTimer() {
    if (!enabled_ || running_ || !onTimer_) return;
    TcxTimerWindow* window = SharedTimerWindow();
    if (!window) return;
    SetTimerOn(SetTimer(window->Handle(), timerID_, interval_, nullptr) != 0);
}

void TcxTimer::StopTimer() {
    if (!running_) return;
    // The timer leaves the list first: KillTimer does not take back a WM_TIMER already queued, and
    // WndProc must find no entry for it.
    SetTimerOn(false);
    // Reads the variable, not SharedTimerWindow, so that stopping cannot make a window.
    if (g_timerWindow) KillTimer(g_timerWindow->Handle(), timerID_);
}

void TcxTimer::SetTimerOn(bool value) {
    if (running_ == value) return;
    if (TdxFastList* running = RunningTimerList()) {
        if (value)
            running->Add(this);
        else
            running->Remove(this);
    }
    // Changes even when the list is gone, as for a timer freed after the unit end.
    running_ = value;
}

void TcxTimer::Restart() {
    StopTimer();
    StartTimer();
}

TcxTimer* CreateTimer(std::uint32_t interval, bool enabled, TNotifyEvent handler) {
    auto* timer = new TcxTimer(nullptr);
    timer->SetEnabled(enabled);
    timer->SetInterval(interval);
    timer->SetOnTimer(std::move(handler));
    return timer;
}

void StartTimersUnit() { g_timersFinalizing = false; }

void FinishTimersUnit() {
    // Set first, so that no request during the two frees makes either object anew.
    g_timersFinalizing = true;
    FreeAndNil(g_runningTimers);
    FreeAndNil(g_timerWindow);
}
