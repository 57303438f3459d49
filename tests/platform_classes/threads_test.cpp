// Threads: calls run on the main thread while it serves its message loop,
// a wait on the main thread that keeps serving messages and calls, the
// termination event, and the locks and events.
#include "platform/rtl/threads.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

// Serves the main thread's messages until done() or 10 seconds have passed.
using testsupport::PumpUntil;

// A thread that runs the function it is given.
class TWorker : public TThread {
public:
    TWorker(bool suspended, std::function<void(TWorker&)> body)
        : TThread(suspended), body_(std::move(body)) {}
    using TThread::ReturnValue;
    using TThread::SetReturnValue;
    bool IsTerminated() const { return Terminated(); }

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(TWorker&)> body_;
};

TEST(Threads, SynchronizeRunsOnTheMessageLoopOfTheMainThread) {
    const DWORD mainThread = GetCurrentThreadId();
    EXPECT_EQ(TThread::MainThreadID(), mainThread);
    std::vector<int> ranOn;  // touched only on the main thread
    std::atomic<int> seenByWorker{0};
    auto* worker = TThread::Make<TWorker>(false, [&](TWorker& self) {
        for (int i = 1; i <= 5; ++i) {
            self.Synchronize([&, i] { ranOn.push_back(GetCurrentThreadId() == mainThread ? i : -i); });
            seenByWorker = i;  // Synchronize returns after the call has run
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return worker->Finished(); }));
    EXPECT_EQ(ranOn, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(seenByWorker, 5);
    worker->Free();
}

TEST(Threads, AnExceptionOfASynchronizedCallReachesTheWorker) {
    std::wstring caught;
    auto* worker = TThread::Make<TWorker>(false, [&](TWorker& self) {
        try {
            self.Synchronize([] { throw EInvalidOperation(L"refused on the main thread"); });
        } catch (const EInvalidOperation& e) {
            caught = e.Message();
        }
        self.Synchronize([] { throw EAbort(); });  // ends Execute
    });
    worker->WaitFor();
    EXPECT_EQ(caught, L"refused on the main thread");
    ASSERT_TRUE(worker->FatalException());
    EXPECT_THROW(std::rethrow_exception(worker->FatalException()), EAbort);
    worker->Free();
}

// A window of the main thread that the worker sends messages to.
LRESULT CALLBACK CountingWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP + 1) return static_cast<LRESULT>(wp * 2);
    return DefWindowProcW(wnd, msg, wp, lp);
}

TEST(Threads, WaitForOnTheMainThreadServesSentMessagesAndCalls) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AeThreadsTestWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    std::vector<LRESULT> answers;
    int synchronized = 0;
    std::vector<int> queued;
    auto* worker = TThread::Make<TWorker>(false, [&](TWorker& self) {
        for (int i = 1; i <= 3; ++i) {
            answers.push_back(SendMessageW(window, WM_APP + 1, static_cast<WPARAM>(i), 0));
            self.Synchronize([&] { ++synchronized; });
            self.Queue([&, i] { queued.push_back(i); });
        }
        self.SetReturnValue(42);
    });
    EXPECT_EQ(worker->WaitFor(), 42u) << "the wait ends: nothing deadlocked";
    EXPECT_EQ(answers, (std::vector<LRESULT>{2, 4, 6}));
    EXPECT_EQ(synchronized, 3);
    // Queued calls run by the wait or, at the latest, by the message loop.
    EXPECT_TRUE(PumpUntil([&] { return queued.size() == 3; }));
    EXPECT_EQ(queued, (std::vector<int>{1, 2, 3}));
    worker->Free();
    DestroyWindow(window);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

class TSelfFreeing : public TWorker {
public:
    TSelfFreeing(std::atomic<int>* freed, std::function<void(TWorker&)> body)
        : TWorker(true, std::move(body)), freed_(freed) {}
    ~TSelfFreeing() override { ++*freed_; }

private:
    std::atomic<int>* freed_;
};

TEST(Threads, FreeOnTerminateAfterOnTerminateOnTheMainThread) {
    std::atomic<int> freed{0};
    DWORD terminatedOn = 0;
    TObject* sender = nullptr;
    auto* thread = new TSelfFreeing(&freed, [](TWorker&) {});
    thread->SetFreeOnTerminate(true);
    thread->OnTerminate = [&](TObject* s) {
        terminatedOn = GetCurrentThreadId();
        sender = s;
    };
    EXPECT_TRUE(thread->Suspended());
    TObject* expected = thread;
    thread->Start();
    ASSERT_TRUE(PumpUntil([&] { return freed == 1; }));
    EXPECT_EQ(terminatedOn, GetCurrentThreadId());
    EXPECT_EQ(sender, expected);
}

TEST(Threads, FreeTerminatesARunningThreadAndWaits) {
    std::atomic<bool> started{false}, sawTerminate{false};
    auto* thread = TThread::Make<TWorker>(false, [&](TWorker& self) {
        started = true;
        while (!self.IsTerminated()) Sleep(1);
        sawTerminate = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return started.load(); }));
    std::wstring error;
    try {
        thread->Start();
    } catch (const EThread& e) {
        error = e.Message();
    }
    EXPECT_EQ(error, L"Cannot call Start on a running or suspended thread");
    thread->Free();
    EXPECT_TRUE(sawTerminate);

    // A thread made suspended and never started ends without running Execute.
    std::atomic<bool> ran{false};
    auto* idle = new TWorker(true, [&](TWorker&) { ran = true; });
    idle->Free();
    EXPECT_FALSE(ran);
}

// A thread whose end is slow: its DoTerminate still runs on the worker
// after Finished has turned true.
class TSlowEnd : public TWorker {
public:
    explicit TSlowEnd(std::atomic<bool>* ended) : TWorker(false, [](TWorker&) {}), ended_(ended) {}

protected:
    void DoTerminate() override {
        // Real time: an end slow enough that Free is seen to wait for it.
        Sleep(300);
        *ended_ = true;
    }

private:
    std::atomic<bool>* ended_;
};

TEST(Threads, FreeAfterExecuteFinishedWaitsForTheEndOfTheWorker) {
    std::atomic<bool> ended{false};
    auto* thread = TThread::Make<TSlowEnd>(&ended);
    ASSERT_TRUE(PumpUntil([&] { return thread->Finished(); }));
    thread->Free();
    // Freed only once the worker was done with the object.
    EXPECT_TRUE(ended);
}

TEST(Threads, CheckSynchronizeBelongsToTheMainThread) {
    std::wstring error;
    auto* worker = TThread::Make<TWorker>(false, [&](TWorker&) {
        try {
            CheckSynchronize();
        } catch (const EThread& e) {
            error = e.Message();
        }
    });
    worker->WaitFor();
    worker->Free();
    EXPECT_EQ(error, L"CheckSynchronize called from a thread that is not the main thread");
    EXPECT_FALSE(CheckSynchronize()) << "nothing queued";
}

TEST(Threads, CriticalSectionAndEvents) {
    TCriticalSection lock;
    TSimpleEvent held, release;
    std::atomic<bool> otherGotIt{true};
    lock.Enter();
    lock.Enter();  // the holder may enter again
    auto* other = TThread::Make<TWorker>(false, [&](TWorker&) {
        otherGotIt = lock.TryEnter();
        held.SetEvent();
        release.WaitFor();
        lock.Enter();  // waits until the main thread leaves
        lock.Leave();
    });
    EXPECT_EQ(held.WaitFor(10000), wrSignaled);
    EXPECT_FALSE(otherGotIt);
    lock.Leave();
    lock.Leave();
    release.SetEvent();
    other->WaitFor();
    other->Free();

    TEvent autoReset(false, true);
    EXPECT_EQ(autoReset.WaitFor(0), wrSignaled);
    EXPECT_EQ(autoReset.WaitFor(0), wrTimeout) << "an auto-reset event releases one waiter";
    TSimpleEvent manual;
    manual.SetEvent();
    EXPECT_EQ(manual.WaitFor(0), wrSignaled);
    EXPECT_EQ(manual.WaitFor(0), wrSignaled);
    manual.ResetEvent();
    EXPECT_EQ(manual.WaitFor(10), wrTimeout);
}

}  // namespace
