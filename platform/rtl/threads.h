// Threads and their meeting points with the main thread: the thread class
// with calls run on the main thread (Synchronize, Queue), a wait that keeps
// the main thread's windows alive, a critical section and events.
//
// The main thread is the one that started the program. Calls for it run
// when its message loop dispatches the library's wake-up message (to a
// hidden window made on the main thread with the first thread object), when
// it waits for a thread (WaitFor), or when it calls CheckSynchronize.
#pragma once

#include "platform/rtl/classes.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

// Misuse of a thread: "Cannot call Start on a running or suspended thread",
// "CheckSynchronize called from a thread that is not the main thread".
class EThread : public Exception {
public:
    using Exception::Exception;
};

using TThreadMethod = std::function<void()>;

// A thread running Execute. Made suspended, it runs once Start (or Resume)
// is called; made not suspended, it starts in AfterConstruction, after every
// constructor has run (Make does both steps). When Execute returns,
// DoTerminate runs OnTerminate on the main thread; with FreeOnTerminate the
// object then frees itself.
//
// Free (or delete) of a thread that still runs tells it to terminate and
// waits for it; derived classes whose Execute uses their own members end
// with Free, so that the wait comes while those members exist.
class TThread : public TObject {
    AE_CLASS(TThread, TObject)
public:
    explicit TThread(bool createSuspended);
    ~TThread() override;

    // new T(args...) followed by AfterConstruction.
    template <class T, class... Args>
    static T* Make(Args&&... args) {
        T* thread = new T(std::forward<Args>(args)...);
        thread->AfterConstruction();
        return thread;
    }

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Starts a thread made suspended; raises EThread otherwise.
    void Start();
    // Starts a thread made suspended; nothing when it runs.
    void Resume();
    // Asks Execute to end: Terminated becomes true.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits until the thread has ended and returns its ReturnValue. On the
    // main thread the wait keeps handling messages sent to its windows and
    // the calls queued for it, so that a thread that synchronizes or sends
    // messages cannot deadlock it.
    std::uint32_t WaitFor();

    bool FreeOnTerminate() const { return freeOnTerminate_; }
    void SetFreeOnTerminate(bool value) { freeOnTerminate_ = value; }
    // True once Execute has returned.
    bool Finished() const { return finished_; }
    bool Suspended() const { return suspended_; }
    std::uint32_t ThreadID() const { return threadID_; }
    void* Handle() const { return handle_; }
    // The exception that ended Execute, if one did.
    std::exception_ptr FatalException() const { return fatalException_; }

    // Told on the main thread after Execute (Sender: this thread).
    TNotifyEvent OnTerminate;

    // Runs method on the main thread and waits for it; an exception it
    // raises is raised again here. On the main thread it runs at once.
    void Synchronize(const TThreadMethod& method) { Synchronize(this, method); }
    static void Synchronize(TThread* thread, const TThreadMethod& method);
    // Has method run on the main thread without waiting (at once when
    // called on the main thread). Calls queued by a thread that is freed
    // before they run are dropped.
    void Queue(const TThreadMethod& method) { Queue(this, method); }
    static void Queue(TThread* thread, const TThreadMethod& method);
    static void RemoveQueuedEvents(TThread* thread);

    static std::uint32_t MainThreadID();
    static bool IsMainThread();

protected:
    virtual void Execute() = 0;
    // Runs OnTerminate on the main thread.
    virtual void DoTerminate();
    int ReturnValue() const { return returnValue_; }
    void SetReturnValue(int value) { returnValue_ = value; }

private:
    static unsigned long __stdcall ThreadProc(void* parameter);
    void EndThread();

    void* handle_ = nullptr;
    std::uint32_t threadID_ = 0;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> suspended_{false};
    std::atomic<bool> freeOnTerminate_{false};
    bool createSuspended_;
    int returnValue_ = 0;
    std::exception_ptr fatalException_;
};

// Runs the calls queued for the main thread, first waiting up to timeout
// milliseconds for one when timeout is positive. True when it ran any.
// Must be called on the main thread.
bool CheckSynchronize(int timeout = 0);

// Told (on the calling thread) whenever a call has been queued for the main
// thread, after the library has posted its own wake-up message. Nothing by
// default.
extern TNotifyEvent WakeMainThread;

// Told, inside a catch block, about an exception raised by a queued call
// when no one waits for it; by default such an exception is dropped.
extern std::function<void(std::exception_ptr error)> HandleQueuedException;

// ---------------------------------------------------------------------------
// Locks and events
// ---------------------------------------------------------------------------

// A lock that its holding thread may take again (each Enter needs a Leave).
class TCriticalSection : public TObject {
    AE_CLASS(TCriticalSection, TObject)
public:
    void Acquire() { mutex_.lock(); }
    void Release() { mutex_.unlock(); }
    void Enter() { Acquire(); }
    void Leave() { Release(); }
    bool TryEnter() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

inline constexpr std::uint32_t INFINITE_TIMEOUT = 0xFFFFFFFFu;

// A system event: manual-reset events stay signalled until ResetEvent;
// auto-reset ones release one waiter. A name shares the event across
// processes.
class TEvent : public TObject {
    AE_CLASS(TEvent, TObject)
public:
    explicit TEvent(bool manualReset = true, bool initialState = false,
                    const std::wstring& name = L"");
    ~TEvent() override;

    TWaitResult WaitFor(std::uint32_t timeout = INFINITE_TIMEOUT);
    void SetEvent();
    void ResetEvent();
    void* Handle() const { return handle_; }
    // The system error of the last wait that returned wrError.
    std::uint32_t LastError() const { return lastError_; }

private:
    void* handle_;
    std::uint32_t lastError_ = 0;
};

// An unnamed manual-reset event, made not signalled.
class TSimpleEvent : public TEvent {
    AE_CLASS(TSimpleEvent, TEvent)
public:
    TSimpleEvent() : TEvent(true, false) {}
};
