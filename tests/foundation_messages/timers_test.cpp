/*
 * Checks that timers sharing one window run only while they are enabled and have a handler, and
 * that a tick reaching a stopped or freed timer calls nothing. Handlers count into local
 * variables, and the tests either pump messages until a count is reached or put WM_TIMER on the
 * shared window themselves. The timer's ID travels as the message's wParam, which ties a tick to
 * its timer.
 */
#include "ui/foundation/messages/cxTimers.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

// Ends a timer through its own Free instead of delete, so a TimerPtr can own what CreateTimer
// returns.
struct TimerDeleter {
    void operator()(TcxTimer* timer) const { timer->Free(); }
};
using TimerPtr = std::unique_ptr<TcxTimer, TimerDeleter>;

bool IsListedRunning(TcxTimer* timer) { return RunningTimerList()->IndexOf(timer) >= 0; }

TEST(Timers, TwoTimersOnTheSharedWindowBothTick) {
    // The counters come before the timers because locals die in reverse order: the handlers hold
    // references to them until the timers are freed.
    int fast = 0, slow = 0;
    TimerPtr a(CreateTimer(30, true, [&fast](TObject*) { ++fast; }));
    TimerPtr b(CreateTimer(70, true, [&slow](TObject*) { ++slow; }));
    EXPECT_TRUE(a->Running());
    EXPECT_TRUE(b->Running());
    EXPECT_TRUE(IsListedRunning(a.get()));
    EXPECT_TRUE(IsListedRunning(b.get()));
    // The ID is the object's address, so two live timers cannot have the same one.
    EXPECT_EQ(a->TimerID(), reinterpret_cast<UINT_PTR>(a.get()));
    EXPECT_TRUE(PumpUntil([&] { return fast >= 2 && slow >= 2; }, 20000));
}

TEST(Timers, StartOnlyWithAHandlerAndWhileEnabled) {
    TimerPtr timer(new TcxTimer(nullptr));
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000u);
    EXPECT_FALSE(timer->Running()) << "no handler: no system timer, even enabled";
    EXPECT_FALSE(IsListedRunning(timer.get()));

    timer->SetOnTimer([](TObject*) {});
    EXPECT_TRUE(timer->Running());
    timer->SetEnabled(false);
    EXPECT_FALSE(timer->Running());
    EXPECT_FALSE(IsListedRunning(timer.get()));
    timer->SetEnabled(true);
    EXPECT_TRUE(timer->Running());
    timer->SetOnTimer(nullptr);
    EXPECT_FALSE(timer->Running());
    EXPECT_FALSE(IsListedRunning(timer.get()));
}

TEST(Timers, IntervalZeroKeepsTheOldInterval) {
    TimerPtr timer(CreateTimer(250, true, [](TObject*) {}));
    timer->SetInterval(0);
    EXPECT_EQ(timer->Interval(), 250u);
    EXPECT_TRUE(timer->Running());
    timer->SetInterval(300);
    EXPECT_EQ(timer->Interval(), 300u);
}

TEST(Timers, CreateTimerRunsOnlyOnceItsHandlerIsSet) {
    int ticks = 0;
    TimerPtr disabled(CreateTimer(20, false, [&ticks](TObject*) { ++ticks; }));
    TimerPtr withoutHandler(CreateTimer(20, true, nullptr));
    EXPECT_FALSE(disabled->Running());
    EXPECT_FALSE(withoutHandler->Running());
    EXPECT_EQ(disabled->Interval(), 20u);
    // Several intervals pass without a tick.
    PumpFor(100);
    EXPECT_EQ(ticks, 0);
    withoutHandler->SetOnTimer([&ticks](TObject*) { ++ticks; });
    EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }));
}

TEST(Timers, QueuedTickOfAFreedTimerCallsNothing) {
    int live = 0, freed = 0;
    // An interval of a minute keeps genuine ticks away, so the counts come from the posted
    // messages.
    TimerPtr running(CreateTimer(60000, true, [&live](TObject*) { ++live; }));
    TimerPtr doomed(CreateTimer(60000, true, [&freed](TObject*) { ++freed; }));
    const HWND window = SharedTimerWindow()->Handle();
    PostMessageW(window, WM_TIMER, doomed->TimerID(), 0);
    PostMessageW(window, WM_TIMER, running->TimerID(), 0);
    doomed.reset();
    // The running timer's tick, posted after, shows that both have arrived.
    EXPECT_TRUE(PumpUntil([&] { return live == 1; }));
    EXPECT_EQ(freed, 0);
}

TEST(Timers, TickOfAStoppedTimerIsDropped) {
    int ticks = 0;
    TimerPtr timer(CreateTimer(60000, true, [&ticks](TObject*) { ++ticks; }));
    timer->SetEnabled(false);
    // SendMessageW returns only after the message has been handled, so the count can be checked at
    // once without pumping.
    SendMessageW(SharedTimerWindow()->Handle(), WM_TIMER, timer->TimerID(), 0);
    EXPECT_EQ(ticks, 0);
    timer->SetEnabled(true);
    SendMessageW(SharedTimerWindow()->Handle(), WM_TIMER, timer->TimerID(), 0);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
