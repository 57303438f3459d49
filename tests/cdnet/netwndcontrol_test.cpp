// Hidden message windows: message numbers and windows shared by components,
// dispatch to the right component, freeing from inside a handler, errors of
// handlers, the thread's own message loop, and timers.
#include "cdnet/netwndcontrol.h"
#include "tests/cdnet/plumbing_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using plumbing::HiddenClassRegistered;
using plumbing::HiddenWindowCount;
using plumbing::PumpThroughMarker;
using plumbing::TSlotComponent;
using plumbing::TSlotComponentPtr;
using testsupport::MessageOf;

namespace {

// ---------------------------------------------------------------------------
// Message numbers and windows
// ---------------------------------------------------------------------------

// One step of a creation sequence: make a component needing `arg` numbers
// (kMake, or kMakeFails with "No more free message"), or free the component
// made at step `arg`. After the step the thread has `windows` hidden windows.
enum StepKind { kMake, kMakeFails, kFree };
struct Step {
    StepKind kind;
    int arg;
    UINT firstMsg;     // kMake: its release number
    int sameWindowAs;  // kMake: the step whose window it shares; -1 a new window
    bool windowGone;   // kFree: its window is destroyed
    int windows;
};
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

const Sequence kSequences[] = {
    {"two seven-number components share a window",
     {{kMake, 7, 1025, -1, false, 1}, {kMake, 7, 1032, 0, false, 1}}},
    {"a component needing more than any handler has free gets its own window",
     {{kMake, 7, 1025, -1, false, 1},
      {kMake, 95, 1025, -1, false, 2},
      {kMake, 5, 1032, 0, false, 2},
      {kFree, 1, 0, 0, true, 1}}},
    {"numbers given back are taken again, lowest first",
     {{kMake, 7, 1025, -1, false, 1},
      {kMake, 7, 1032, 0, false, 1},
      {kFree, 0, 0, 0, false, 1},
      {kMake, 3, 1025, 1, false, 1}}},
    {"the last component of a window takes the window and the class with it",
     {{kMake, 1, 1025, -1, false, 1}, {kFree, 0, 0, 0, true, 0}, {kMake, 1, 1025, -1, false, 1}}},
    {"a component needing 101 numbers fails and leaves nothing behind",
     {{kMake, 7, 1025, -1, false, 1}, {kMakeFails, 101, 0, 0, false, 1}, {kMake, 7, 1032, 0, false, 1}}},
};

TEST(NetWndControl, CreationSequencesShareNumbersAndWindows) {
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        ASSERT_EQ(HiddenWindowCount(), 0);
        std::vector<TSlotComponentPtr> made;
        std::vector<HWND> windows;
        for (std::size_t s = 0; s < sequence.steps.size(); ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            const Step& step = sequence.steps[s];
            switch (step.kind) {
            case kMake: {
                made.emplace_back(new TSlotComponent(step.arg));
                const HWND window = made.back()->GetHandle();
                windows.push_back(window);
                EXPECT_NE(window, nullptr);
                EXPECT_EQ(made.back()->MsgRelease(), step.firstMsg);
                EXPECT_EQ(made.back()->WndHandler()->MsgLow(), 1025u);
                if (step.sameWindowAs >= 0) {
                    EXPECT_EQ(window, windows[static_cast<std::size_t>(step.sameWindowAs)]);
                } else {
                    for (std::size_t k = 0; k + 1 < made.size(); ++k)
                        if (made[k] && made[k]->Handle()) {
                            EXPECT_NE(window, made[k]->Handle());
                        }
                }
                break;
            }
            case kMakeFails: {
                made.emplace_back(new TSlotComponent(step.arg));
                windows.push_back(nullptr);
                TSlotComponent& failed = *made.back();
                EXPECT_EQ(MessageOf<ENetException>([&] { failed.GetHandle(); }), L"No more free message");
                EXPECT_EQ(failed.Handle(), nullptr);
                EXPECT_EQ(failed.WndHandler(), nullptr);
                EXPECT_EQ(failed.ThreadId(), 0u);
                EXPECT_EQ(failed.MsgRelease(), 0u);
                break;
            }
            case kFree: {
                const HWND window = windows[static_cast<std::size_t>(step.arg)];
                made[static_cast<std::size_t>(step.arg)].reset();
                EXPECT_EQ(IsWindow(window) == FALSE, step.windowGone);
                break;
            }
            }
            EXPECT_EQ(HiddenWindowCount(), step.windows);
            EXPECT_EQ(HiddenClassRegistered(), step.windows > 0);
        }
        made.clear();
        EXPECT_EQ(HiddenWindowCount(), 0);
        EXPECT_FALSE(HiddenClassRegistered());
    }
}

TEST(NetWndControl, GivingBackChecksTheNumber) {
    TSlotComponentPtr component(new TSlotComponent(3));
    component->GetHandle();
    TNetWndHandler& handler = *component->WndHandler();
    UINT zero = 0;
    handler.ReleaseMessage(zero);
    EXPECT_EQ(handler.MsgCount(), 3);
    struct Case {
        UINT msg;
        const wchar_t* error;
    };
    for (const Case& c : {Case{1030, L"Msg not registered"}, Case{1124, L"Msg not registered"},
                          Case{1125, L"Msg value out of bound"}, Case{1024, L"Msg value out of bound"},
                          Case{WM_TIMER, L"Msg value out of bound"}}) {
        SCOPED_TRACE(c.msg);
        UINT msg = c.msg;
        EXPECT_EQ(MessageOf<ENetException>([&] { handler.ReleaseMessage(msg); }), c.error);
        EXPECT_EQ(msg, c.msg);
    }
    EXPECT_EQ(handler.MsgCount(), 3);
    UINT own = component->Own().at(1);
    handler.ReleaseMessage(own);
    EXPECT_EQ(own, 0u);
    EXPECT_EQ(handler.MsgCount(), 2);
    component->Own().at(1) = 0;
}

TEST(NetWndControl, ComponentsOfAnotherThreadGetTheirOwnWindow) {
    TSlotComponentPtr here(new TSlotComponent(7));
    const HWND hereWindow = here->GetHandle();
    HWND thereWindow = nullptr;
    UINT thereFirst = 0;
    int thereWindows = -1;
    int hereWindowsSeenThere = -1;
    std::wstring detachError;
    std::thread worker([&] {
        TSlotComponentPtr there(new TSlotComponent(7));
        thereWindow = there->GetHandle();
        thereFirst = there->MsgRelease();
        thereWindows = HiddenWindowCount();
        hereWindowsSeenThere = HiddenWindowCount(here->ThreadId());
        detachError = MessageOf<ENetException>([&] { here->DetachFromThread(); });
    });
    worker.join();
    EXPECT_NE(thereWindow, nullptr);
    EXPECT_NE(thereWindow, hereWindow);
    EXPECT_EQ(thereFirst, 1025u);
    EXPECT_EQ(thereWindows, 1);
    EXPECT_EQ(hereWindowsSeenThere, 1);
    EXPECT_EQ(detachError, L"Cannot detach from another thread");
    // The refused detach left the component as it was.
    EXPECT_EQ(here->Handle(), hereWindow);
    EXPECT_TRUE(IsWindow(hereWindow));
    EXPECT_FALSE(IsWindow(thereWindow));
}

TEST(NetWndControl, AttachAndDetachOnTheOwnThread) {
    TSlotComponentPtr component(new TSlotComponent(1));
    component->AttachToThread();
    const HWND window = component->Handle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(component->ThreadId(), GetCurrentThreadId());
    EXPECT_EQ(MessageOf<ENetException>([&] { component->AttachToThread(); }), L"Cannot attach when not detached");
    component->DetachFromThread();
    EXPECT_EQ(component->Handle(), nullptr);
    EXPECT_EQ(component->ThreadId(), 0u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(HiddenWindowCount(), 0);
}

// ---------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------

TEST(NetWndControl, ReleaseInsideAHandlerFreesAfterItReturns) {
    bool destroyed = false;
    auto* component = new TSlotComponent(2);
    component->destroyed = &destroyed;
    std::vector<std::string> order;
    component->OnOwnMessage = [&](TMessage&) {
        component->Release();
        order.push_back(destroyed ? "freed inside" : "alive after Release");
    };
    const HWND window = component->GetHandle();
    PostMessageA(window, component->Own().at(0), 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return destroyed; }));
    EXPECT_EQ(order, std::vector<std::string>{"alive after Release"});
    EXPECT_EQ(HiddenWindowCount(), 0);
}

TEST(NetWndControl, AnExceptionOfAHandlerReachesOnBgException) {
    TSlotComponentPtr component(new TSlotComponent(2));
    std::vector<std::wstring> seen;
    bool letClose = true;
    component->OnBgException = [&](TObject* sender, Exception& error, bool& canClose) {
        EXPECT_EQ(sender, component.get());
        EXPECT_TRUE(canClose);
        seen.push_back(error.Message());
        canClose = letClose;
    };
    component->OnOwnMessage = [](TMessage&) { throw EConvertError(L"bad reply"); };
    component->GetHandle();
    PostMessageA(component->Handle(), component->Own().at(0), 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.at(0), L"bad reply");
    EXPECT_EQ(component->aborts, 1);

    letClose = false;
    PostMessageA(component->GetHandle(), component->Own().at(0), 0, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(component->aborts, 1);
}

TEST(NetWndControl, OtherThrowablesEndInTheHandlersWndProc) {
    TSlotComponentPtr component(new TSlotComponent(3));
    bool componentHeard = false;
    component->OnBgException = [&](TObject*, Exception&, bool&) { componentHeard = true; };
    component->GetHandle();
    std::vector<std::wstring> handlerSaw;
    component->WndHandler()->OnBgException = [&](TObject* sender, Exception& error, bool&) {
        EXPECT_EQ(sender, component->WndHandler());
        handlerSaw.push_back(error.Message());
    };
    component->OnOwnMessage = [&](TMessage& msg) {
        if (msg.Msg == component->Own().at(1)) throw std::runtime_error("not an Exception");
    };
    PostMessageA(component->Handle(), component->Own().at(1), 0, 0);
    // The loop goes on: the marker behind it arrives.
    EXPECT_TRUE(PumpThroughMarker(*component));
    EXPECT_EQ(handlerSaw, std::vector<std::wstring>{L"not an Exception"});
    EXPECT_FALSE(componentHeard);
    EXPECT_EQ(component->aborts, 0);
    component->WndHandler()->OnBgException = nullptr;
}

TEST(NetWndControl, TheThreadsOwnMessageLoop) {
    std::vector<UINT> seenAfterQuit;
    bool firstResult = false, terminatedAtQuit = false, secondResult = false, emptyResult = true;
    bool loopTerminated = false;
    std::thread worker([&] {
        TSlotComponentPtr component(new TSlotComponent(2));
        component->GetHandle();
        component->ProcessPendingMessages();
        PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
        PostMessageA(component->Handle(), component->Own().at(0), 0, 0);
        firstResult = component->ProcessOneMessage();
        terminatedAtQuit = component->Terminated();
        seenAfterQuit = component->received;
        secondResult = component->ProcessOneMessage();
        emptyResult = component->ProcessOneMessage();

        TSlotComponentPtr looping(new TSlotComponent(1));
        looping->GetHandle();
        PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
        looping->RunMessageLoop();
        loopTerminated = looping->Terminated();
    });
    worker.join();
    EXPECT_TRUE(firstResult);
    EXPECT_TRUE(terminatedAtQuit);
    EXPECT_TRUE(seenAfterQuit.empty());
    EXPECT_TRUE(secondResult);
    EXPECT_FALSE(emptyResult);
    EXPECT_TRUE(loopTerminated);
}

// A component gives its numbers back while messages posted to them are still
// queued; the next component to take those numbers on the same window must
// not receive them (a stale release would free it).
TEST(NetWndControl, QueuedMessagesDieWithTheirNumber) {
    TSlotComponentPtr keeper(new TSlotComponent(2));
    keeper->GetHandle();
    auto* first = new TSlotComponent(2);
    const HWND window = first->GetHandle();
    const UINT release = first->MsgRelease();
    const UINT own = first->Own().at(0);
    first->Release();
    PostMessageA(window, own, 0, 0);
    TObject::Free(first);

    bool destroyed = false;
    TSlotComponentPtr second(new TSlotComponent(2));
    second->destroyed = &destroyed;
    EXPECT_EQ(second->GetHandle(), window);
    EXPECT_EQ(second->MsgRelease(), release);
    EXPECT_EQ(second->Own().at(0), own);
    ASSERT_TRUE(PumpThroughMarker(*keeper));
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(second->received.empty());
}

// A number given back reserved stays out of use while its window exists; a
// late reply to it reaches no one, and it does not keep the window alive.
TEST(NetWndControl, ReservedNumbersStayOutOfUse) {
    TSlotComponentPtr keeper(new TSlotComponent(2));
    const HWND window = keeper->GetHandle();
    TSlotComponentPtr looking(new TSlotComponent(2));
    looking->GetHandle();
    UINT lookup = looking->Own().at(0);
    ASSERT_EQ(lookup, 1028u);
    TNetWndHandler& handler = *keeper->WndHandler();
    std::vector<UINT> unclaimed;
    handler.OnMessage = [&](TObject*, TMessage& msg, bool&) { unclaimed.push_back(msg.Msg); };
    handler.ReleaseMessageReserved(lookup);
    looking->Own().at(0) = 0;
    EXPECT_EQ(lookup, 0u);
    EXPECT_TRUE(handler.IsReserved(1028 - 1025));
    EXPECT_EQ(handler.MsgCount(), 3);
    EXPECT_EQ(handler.FreeSlotCount(), 96);

    TSlotComponentPtr next(new TSlotComponent(1));
    EXPECT_EQ(next->GetHandle(), window);
    EXPECT_EQ(next->MsgRelease(), 1029u);

    PostMessageA(window, 1028, 0, 0);
    ASSERT_TRUE(PumpThroughMarker(*keeper));
    for (TSlotComponent* c : {keeper.get(), looking.get(), next.get()})
        EXPECT_EQ(std::count(c->received.begin(), c->received.end(), 1028u), 0);
    EXPECT_TRUE(unclaimed.empty());
    handler.OnMessage = nullptr;

    next.reset();
    looking.reset();
    keeper.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(HiddenWindowCount(), 0);
}

// ---------------------------------------------------------------------------
// TNetTimer
// ---------------------------------------------------------------------------

TEST(NetTimer, FiresAtItsInterval) {
    TSlotComponentPtr owner(new TSlotComponent(1));
    owner->GetHandle();
    auto* timer = new TNetTimer(owner.get());
    EXPECT_EQ(timer->Interval(), 1000u);
    EXPECT_TRUE(timer->Enabled());
    int ticks = 0;
    timer->SetInterval(20);
    timer->SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, timer);
        ++ticks;
    });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ticks >= 3; }));
}

// Stopping kills the platform timer: KillTimer then finds none.
TEST(NetTimer, IntervalZeroAndNoEventStopIt) {
    TSlotComponentPtr owner(new TSlotComponent(1));
    const HWND window = owner->GetHandle();
    struct Case {
        const char* name;
        void (*stop)(TNetTimer&);
    };
    const Case cases[] = {
        {"Interval 0", [](TNetTimer& t) { t.SetInterval(0); }},
        {"OnTimer cleared", [](TNetTimer& t) { t.SetOnTimer(nullptr); }},
        {"Enabled false", [](TNetTimer& t) { t.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* timer = new TNetTimer(owner.get());
        int ticks = 0;
        timer->SetInterval(10);
        timer->SetOnTimer([&](TObject*) { ++ticks; });
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ticks >= 1; }));
        c.stop(*timer);
        EXPECT_FALSE(KillTimer(window, reinterpret_cast<UINT_PTR>(timer)));
        TObject::Free(timer);
    }
}

TEST(NetTimer, NeedsAnOwnerWithAWindow) {
    EXPECT_EQ(MessageOf<ENetException>([] { new TNetTimer(nullptr); }), L"NetTimer: Owner not assigned");
    TSlotComponentPtr owner(new TSlotComponent(1));
    auto* timer = new TNetTimer(owner.get());
    struct Case {
        const char* name;
        void (*set)(TNetTimer&);
    };
    const Case cases[] = {
        {"Enabled", [](TNetTimer& t) { t.SetEnabled(false); }},
        {"Interval", [](TNetTimer& t) { t.SetInterval(5); }},
        {"OnTimer", [](TNetTimer& t) { t.SetOnTimer([](TObject*) {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf<ENetException>([&] { c.set(*timer); }), L"NetTimer: No window available");
    }
    EXPECT_EQ(owner->Handle(), nullptr);
    // Unchanged values need no window.
    timer->SetEnabled(true);
    timer->SetInterval(1000);
}

// A tick queued for a timer that was then freed must not reach it.
TEST(NetTimer, AFreedTimersTickReachesNoOne) {
    TSlotComponentPtr owner(new TSlotComponent(2));
    const HWND window = owner->GetHandle();
    int ticks = 0;
    auto* timer = new TNetTimer(owner.get());
    timer->SetInterval(600000);
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    const auto id = reinterpret_cast<UINT_PTR>(timer);
    TObject::Free(timer);
    EXPECT_EQ(TNetTimer::FindLive(id), nullptr);
    PostMessageA(window, WM_TIMER, id, 0);
    ASSERT_TRUE(PumpThroughMarker(*owner));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(std::count(owner->received.begin(), owner->received.end(), UINT(WM_TIMER)), 0);
}

TEST(NetTimer, OwnedTimersGoWithTheirOwner) {
    auto* owner = new TSlotComponent(1);
    const HWND window = owner->GetHandle();
    auto* timer = new TNetTimer(owner);
    timer->SetInterval(600000);
    timer->SetOnTimer([](TObject*) {});
    const auto id = reinterpret_cast<UINT_PTR>(timer);
    TObject::Free(owner);
    EXPECT_EQ(TNetTimer::FindLive(id), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
