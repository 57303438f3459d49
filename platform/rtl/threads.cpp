#include "platform/rtl/threads.h"

#include <windows.h>

#include <deque>
#include <memory>

TNotifyEvent WakeMainThread;
std::function<void(std::exception_ptr error)> HandleQueuedException;

namespace {

// The thread that ran the program's static initialisation: the main thread.
const DWORD g_mainThreadID = GetCurrentThreadId();

constexpr UINT kWakeMessage = WM_APP + 0x3A1;
constexpr wchar_t kWakeWindowClass[] = L"AeThreadSynchronizeWindow";

struct SyncRequest {
    TThread* thread;
    TThreadMethod method;
    HANDLE done;  // set when a waiting caller may go on; nullptr for queued calls
    std::exception_ptr error;
};

struct SyncState {
    std::mutex lock;
    std::deque<std::shared_ptr<SyncRequest>> queue;
    // Signalled while calls wait; reset by CheckSynchronize.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> window{nullptr};
};

// Process-lifetime: threads may still queue calls while static objects go.
SyncState& Sync() {
    static auto* state = new SyncState;
    return *state;
}

LRESULT CALLBACK WakeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWakeMessage) {
        // Exceptions never cross the window procedure: a queued call's
        // failure goes to HandleQueuedException (or is dropped).
        try {
            CheckSynchronize(0);
        } catch (...) {
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The hidden window whose wake-up message runs queued calls; made on the
// main thread, once.
void EnsureWakeWindow() {
    SyncState& s = Sync();
    if (s.window || GetCurrentThreadId() != g_mainThreadID) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = WakeWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWakeWindowClass;
    RegisterClassW(&wc);
    s.window = CreateWindowExW(0, kWakeWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
}

void Enqueue(const std::shared_ptr<SyncRequest>& request) {
    SyncState& s = Sync();
    {
        std::lock_guard guard(s.lock);
        s.queue.push_back(request);
        SetEvent(s.event);
    }
    if (HWND window = s.window) PostMessageW(window, kWakeMessage, 0, 0);
    if (WakeMainThread) WakeMainThread(request->thread);
}

std::shared_ptr<SyncRequest> Dequeue() {
    SyncState& s = Sync();
    std::lock_guard guard(s.lock);
    if (s.queue.empty()) return nullptr;
    auto request = s.queue.front();
    s.queue.pop_front();
    return request;
}

}  // namespace

// ---------------------------------------------------------------------------
// Synchronisation with the main thread
// ---------------------------------------------------------------------------

std::uint32_t TThread::MainThreadID() { return g_mainThreadID; }

bool TThread::IsMainThread() { return GetCurrentThreadId() == g_mainThreadID; }

bool CheckSynchronize(int timeout) {
    if (!TThread::IsMainThread())
        throw EThread(L"CheckSynchronize called from a thread that is not the main thread");
    SyncState& s = Sync();
    if (timeout > 0)
        WaitForSingleObject(s.event, static_cast<DWORD>(timeout));
    else
        ResetEvent(s.event);
    bool ran = false;
    // One call at a time, so that a call that itself waits (and so runs this
    // again) or fails leaves the rest queued.
    while (auto request = Dequeue()) {
        ran = true;
        if (request->done) {
            try {
                request->method();
            } catch (...) {
                request->error = std::current_exception();
            }
            SetEvent(request->done);
        } else {
            try {
                request->method();
            } catch (...) {
                if (HandleQueuedException) HandleQueuedException(std::current_exception());
            }
        }
    }
    return ran;
}

void TThread::Synchronize(TThread* thread, const TThreadMethod& method) {
    if (IsMainThread()) {
        method();
        return;
    }
    auto request = std::make_shared<SyncRequest>();
    request->thread = thread;
    request->method = method;
    request->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!request->done) RaiseLastOSError();
    Enqueue(request);
    WaitForSingleObject(request->done, INFINITE);
    CloseHandle(request->done);
    if (request->error) std::rethrow_exception(request->error);
}

void TThread::Queue(TThread* thread, const TThreadMethod& method) {
    if (IsMainThread()) {
        method();
        return;
    }
    auto request = std::make_shared<SyncRequest>();
    request->thread = thread;
    request->method = method;
    request->done = nullptr;
    Enqueue(request);
}

void TThread::RemoveQueuedEvents(TThread* thread) {
    SyncState& s = Sync();
    std::lock_guard guard(s.lock);
    std::erase_if(s.queue, [&](const std::shared_ptr<SyncRequest>& r) {
        return r->thread == thread && !r->done;
    });
}

// ---------------------------------------------------------------------------
// TThread
// ---------------------------------------------------------------------------

TThread::TThread(bool createSuspended) : createSuspended_(createSuspended) {
    EnsureWakeWindow();
    DWORD id = 0;
    // Always made suspended, so that Execute cannot run before the object
    // is complete; AfterConstruction starts it when asked.
    handle_ = CreateThread(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, &id);
    if (!handle_) throw EThread(L"Thread creation error: %s", {SysErrorMessage(GetLastError())});
    threadID_ = id;
    suspended_ = true;
}

void TThread::AfterConstruction() {
    if (!createSuspended_) Start();
}

unsigned long __stdcall TThread::ThreadProc(void* parameter) {
    auto* thread = static_cast<TThread*>(parameter);
    if (!thread->terminated_) {
        try {
            thread->Execute();
        } catch (...) {
            thread->fatalException_ = std::current_exception();
        }
    }
    auto result = static_cast<DWORD>(thread->returnValue_);
    thread->finished_ = true;
    try {
        thread->DoTerminate();
    } catch (...) {
    }
    // Read after DoTerminate: a waiter on the main thread may have taken
    // the freeing on itself meanwhile.
    if (thread->freeOnTerminate_) thread->Free();
    return result;
}

void TThread::DoTerminate() {
    if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

void TThread::Start() {
    if (!suspended_ || finished_) throw EThread(L"Cannot call Start on a running or suspended thread");
    Resume();
}

void TThread::Resume() {
    if (!suspended_) return;
    suspended_ = false;
    ResumeThread(handle_);
}

std::uint32_t TThread::WaitFor() {
    if (IsMainThread()) {
        HANDLE handles[2] = {handle_, Sync().event};
        for (;;) {
            DWORD r = MsgWaitForMultipleObjects(2, handles, FALSE, 1000, QS_SENDMESSAGE);
            if (r == WAIT_FAILED) RaiseLastOSError();
            if (r == WAIT_OBJECT_0) break;
            if (r == WAIT_OBJECT_0 + 1) CheckSynchronize(0);
            if (r == WAIT_OBJECT_0 + 2) {
                // Peeking delivers the messages other threads sent.
                MSG msg;
                PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            }
        }
    } else {
        WaitForSingleObject(handle_, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeThread(handle_, &code);
    return code;
}

void TThread::EndThread() {
    if (!handle_) return;
    // Waited for even when Execute has finished: the worker still runs
    // DoTerminate and then reads the object, so it may not be freed under
    // it. A thread that has exited is waited for at once.
    if (GetCurrentThreadId() != threadID_) {
        freeOnTerminate_ = false;
        Terminate();
        Resume();
        WaitFor();
    }
}

void TThread::BeforeDestruction() {
    EndThread();
    TObject::BeforeDestruction();
}

TThread::~TThread() {
    EndThread();
    RemoveQueuedEvents(this);
    if (handle_) CloseHandle(handle_);
}

// ---------------------------------------------------------------------------
// TEvent
// ---------------------------------------------------------------------------

TEvent::TEvent(bool manualReset, bool initialState, const std::wstring& name)
    : handle_(CreateEventW(nullptr, manualReset, initialState,
                           name.empty() ? nullptr : name.c_str())) {
    if (!handle_) RaiseLastOSError();
}

TEvent::~TEvent() {
    if (handle_) CloseHandle(handle_);
}

TWaitResult TEvent::WaitFor(std::uint32_t timeout) {
    switch (WaitForSingleObject(handle_, timeout)) {
    case WAIT_OBJECT_0: return wrSignaled;
    case WAIT_TIMEOUT: return wrTimeout;
    case WAIT_ABANDONED: return wrAbandoned;
    default: lastError_ = GetLastError(); return wrError;
    }
}

void TEvent::SetEvent() { ::SetEvent(handle_); }

void TEvent::ResetEvent() { ::ResetEvent(handle_); }
