// The library's timer component. Every running timer is a system timer on
// one shared hidden window whose identifier is the timer object's address;
// the window hands WM_TIMER back to the object and drops the ticks of timers
// that are no longer running, so a late tick of a stopped or freed timer is
// harmless. (A timer made later at a freed one's address may take one such
// stale tick as its own: one early tick.)
//
// The shared window and the list of running timers are made on their first
// request and freed by the timers' unit end (FinishTimersUnit), after which
// they answer nullptr and a timer no longer starts. Window thread only.
#pragma once

#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/rtl/classes.h"

#include <cstdint>

class TcxTimer;

// The shared window of the timers: WM_TIMER of a running timer calls its
// DoTimer; of any other identifier, nothing.
class TcxTimerWindow : public TcxMessageWindow {
    AE_CLASS(TcxTimerWindow, TcxMessageWindow)
public:
    TcxTimerWindow() = default;

protected:
    void WndProc(TMessage& message) override;
};

// A timer that runs (has a system timer) while it is Enabled and has an
// OnTimer handler. Any change restarts it, so the next tick comes a full
// Interval after the change. When the system refuses the timer it stays
// stopped, without an error.
class TcxTimer : public TComponent {
    AE_CLASS(TcxTimer, TComponent)
public:
    // Enabled, Interval 1000, no handler: not running.
    explicit TcxTimer(TComponent* owner);
    // Stops the timer.
    ~TcxTimer() override;

    bool Enabled() const { return enabled_; }
    // A change restarts the timer.
    void SetEnabled(bool value);
    std::uint32_t Interval() const { return interval_; }
    // A value that is not 0 and differs restarts the timer; 0 is ignored.
    void SetInterval(std::uint32_t value);
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    // Restarts the timer, also with the handler it already has (an empty
    // handler stops it).
    void SetOnTimer(TNotifyEvent handler);

    bool Running() const { return running_; }
    // The system timer's identifier: the object's address.
    UINT_PTR TimerID() const { return timerID_; }

protected:
    // Calls OnTimer with this timer.
    virtual void DoTimer();

private:
    friend class TcxTimerWindow;

    void StartTimer();
    void StopTimer();
    void SetTimerOn(bool value);
    void Restart();

    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    TNotifyEvent onTimer_;
    bool running_ = false;
    UINT_PTR timerID_;
};

// The timers' window and the list of running timers, made on the first call;
// nullptr once the timers' unit end has begun.
TcxTimerWindow* SharedTimerWindow();
TdxFastList* RunningTimerList();

// A timer without owner, given enabled, then interval, then handler (so it
// starts only at the last step). The caller frees it.
TcxTimer* CreateTimer(std::uint32_t interval, bool enabled, TNotifyEvent handler);

// Start: the shutdown flag cleared. End: the flag set, the running-timer
// list and the shared window freed.
void StartTimersUnit();
void FinishTimersUnit();
