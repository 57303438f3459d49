/*
 * Lets many components of a thread receive messages through shared hidden windows. Attaching a
 * component asks the pool for a handler of the calling thread with enough free numbers, creates
 * the window if needed and takes the numbers. A message then travels from NetWindowProc to the
 * handler's WndProc, which finds the component by number, or by live timer for WM_TIMER, and calls
 * its DeliverMessage. Detaching gives the numbers back; the last one closes the window and the
 * handler is freed. The pool, the window count with its class registration, and the set of live
 * timers each have their own lock.
 */
#include "cdnet/netwndcontrol.h"

#include "cdnet/netlibrary.h"
#include "platform/rtl/scopeguard.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace {

// The first number of every block: WM_USER + 1.
constexpr UINT kFirstBlockMsg = WM_USER + 1;

// The process-wide state of the hidden windows besides the pool: the number
// of hidden windows that exist (guarded by NetWndClassLock) and the cell new
// handlers take their first number from (guarded by the pool's lock).
int g_windowCount = 0;
UINT g_nextBlock = 0;

[[noreturn]] void RaiseNet(const std::string& message) { throw ENetException(message); }

HINSTANCE ProgramInstance() { return NetLibrary::GetModuleHandleA(nullptr); }

// The live timers, by identifier. Made at first use and kept to the end of
// the process, as the pool is.
struct LiveTimers {
    // Guards ids, since timers may be created, freed and looked up on different threads.
    std::mutex lock;
    std::unordered_set<UINT_PTR> ids;
};
LiveTimers& Timers() {
    static LiveTimers* timers = new LiveTimers;
    return *timers;
}

UINT_PTR TimerId(const TNetTimer* timer) { return reinterpret_cast<UINT_PTR>(timer); }

}  // namespace

// The procedure of every hidden window: the message goes to the window's
// handler. No C++ exception leaves it into the system's frames.
LRESULT CALLBACK NetWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The extra window memory starts as zero and is filled once CreateWindowExA has returned, so
    // messages sent during creation take the default path. DestroyHiddenWindow clears it again for
    // those sent during destruction.
    auto* handler = reinterpret_cast<TNetWndHandler*>(NetLibrary::GetWindowLongPtrA(window, 0));
    if (!handler) return NetLibrary::DefWindowProcA(window, msg, wParam, lParam);
    // The message lives in this frame, so its Result can still be read after a component has freed
    // itself and its handler in WndProc.
    TMessage message{msg, wParam, lParam, 0};
    try {
        handler->WndProc(message);
    } catch (...) {
        // The handler's own error report failed; the message ends here.
    }
    return message.Result;
}

TNetWndHandlerPool& NetWndHandlerPool() {
    static TNetWndHandlerPool* pool = new TNetWndHandlerPool;
    return *pool;
}

TCriticalSection& NetWndClassLock() {
    static TCriticalSection* lock = new TCriticalSection;
    return *lock;
}

// ---------------------------------------------------------------------------
// TNetWndControl
// ---------------------------------------------------------------------------

TNetWndControl::TNetWndControl(TComponent* owner) : TComponent(owner) {}

// Virtual calls made from here reach this class's versions, not a descendant's. A descendant's own
// numbers are therefore given back by the earlier call in BeforeDestruction, after which
// FreeHandleOnce does nothing here.
TNetWndControl::~TNetWndControl() {
    FreeHandleOnce(true);
    // Owned timers read this component as they go; free them while it is
    // still whole.
    DestroyComponents();
}

void TNetWndControl::BeforeDestruction() {
    FreeHandleOnce(true);
    TComponent::BeforeDestruction();
}

// The first call decides the component's thread: a component without a window is attached to
// whichever thread asks.
HWND TNetWndControl::GetHandle() {
    if (!handle_) AllocateWindow();
    return handle_;
}

void TNetWndControl::FreeHandleOnce(bool) {
    // The guard stays set for good, so this is for a component that is going away; use
    // DetachFromThread for one that will be attached again.
    if (destroyingGuard_) return;
    destroyingGuard_ = true;
    DeallocateWindow();
}

void TNetWndControl::HandleTimerMessage(TMessage& msg) {
    // KillTimer leaves WM_TIMER messages already queued where they are, so the timer named here
    // may have been freed in the meantime.
    TNetTimer* timer = TNetTimer::FindLive(msg.WParam);
    if (!timer || !timer->OnTimer()) return;
    // A copy: the handler may free the timer that holds the event.
    const TNotifyEvent onTimer = timer->OnTimer();
    onTimer(timer);
}

void TNetWndControl::HandleMessage(TMessage& msg) {
    // Without the test for 0, a component that holds no release number would take message 0
    // (WM_NULL) as its release and free itself.
    if (msgRelease_ != 0 && msg.Msg == msgRelease_)
        HandleReleaseMessage();
    else if (msg.Msg == WM_TIMER)
        HandleTimerMessage(msg);
    else
        msg.Result = NetLibrary::DefWindowProcA(GetHandle(), msg.Msg, msg.WParam, msg.LParam);
}

// A throwable that is not an Exception goes on to TNetWndHandler::WndProc, which wraps it and
// reports it through the handler's own OnBgException.
void TNetWndControl::DeliverMessage(TMessage& msg) {
    try {
        HandleMessage(msg);
    } catch (Exception& error) {
        HandleEventException(error);
    }
}

void TNetWndControl::HandleEventException(Exception& error) {
    // Starts true, so a component without OnBgException still aborts. The event and the abort have
    // separate try blocks so that a failing event does not prevent the abort.
    bool canClose = true;
    if (OnBgException) {
        try {
            TriggerBgException(error, canClose);
        } catch (...) {
        }
    }
    if (canClose) {
        try {
            AbortAfterException();
        } catch (...) {
        }
    }
}

void TNetWndControl::TriggerBgException(Exception& error, bool& canClose) {
    if (OnBgException) OnBgException(this, error, canClose);
}

// The object is gone after this call. HandleMessage, DeliverMessage and the handler's WndProc
// touch no member on their way back.
void TNetWndControl::HandleReleaseMessage() { Free(); }

void TNetWndControl::AllocateWindow() {
    if (handle_) return;
    threadId_ = NetLibrary::GetCurrentThreadId();
    TNetWndHandlerPool& pool = NetWndHandlerPool();
    // The pool's lock is taken before the class lock, which the handler enters when it creates or
    // destroys its window. Code that needs both must keep this order, or two threads could block
    // each other.
    pool.Lock();
    const TScopeGuard unlock([&] { pool.Unlock(); });
    try {
        // MessageSlotCount must cover all the numbers AllocateMessageSlots will take: the handler
        // is chosen by it, and too low a count can end in "No more free message".
        if (!wndHandler_) wndHandler_ = pool.GetWndHandler(MessageSlotCount(), threadId_);
        wndHandler_->AllocateWindow();
        handle_ = wndHandler_->Handle();
        AllocateMessageSlots();
    } catch (...) {
        // Nothing of a failed attach stays behind: the numbers taken go back
        // (with the window, when they were its only ones) and a handler left
        // without components goes.
        try {
            // Numbers not yet taken are 0 and are skipped by GiveBack, so this also works after
            // taking only some of them.
            ReleaseMessageSlots();
        } catch (...) {
        }
        // If no number was taken, no release has closed the window; the handler's destructor does
        // it then.
        if (wndHandler_ && wndHandler_->MsgCount() <= 0) pool.FreeWndHandler(wndHandler_);
        wndHandler_ = nullptr;
        handle_ = nullptr;
        threadId_ = 0;
        throw;
    }
}

void TNetWndControl::DeallocateWindow() {
    if (!handle_) return;
    TNetWndHandlerPool& pool = NetWndHandlerPool();
    pool.Lock();
    const TScopeGuard unlock([&] { pool.Unlock(); });
    // Must come before wndHandler_ is cleared, since the numbers go back through it. Reserved
    // slots do not count in MsgCount, so they do not keep the handler.
    ReleaseMessageSlots();
    if (wndHandler_ && wndHandler_->MsgCount() <= 0) pool.FreeWndHandler(wndHandler_);
    handle_ = nullptr;
    wndHandler_ = nullptr;
    threadId_ = 0;
}

int TNetWndControl::MessageSlotCount() { return 1; }

void TNetWndControl::AllocateMessageSlots() { msgRelease_ = wndHandler_->AllocateMessage(this); }

void TNetWndControl::ReleaseMessageSlots() {
    if (wndHandler_) wndHandler_->ReleaseMessage(msgRelease_);
}

void TNetWndControl::AbortAfterException() {}

void TNetWndControl::Release() { NetLibrary::PostMessageA(GetHandle(), msgRelease_, 0, 0); }

void TNetWndControl::AttachToThread() {
    if (handle_) RaiseNet("Cannot attach when not detached");
    AllocateWindow();
}

void TNetWndControl::DetachFromThread() {
    // A component without a window has thread 0 and raises here too. The thread matters because
    // Windows lets a window be destroyed only by the thread that created it, and the queue cleared
    // in GiveBack is the calling thread's.
    if (NetLibrary::GetCurrentThreadId() != threadId_) RaiseNet("Cannot detach from another thread");
    DeallocateWindow();
}

void TNetWndControl::RunMessageLoop() {
    MSG msg;
    // GetMessageA returns 0 for WM_QUIT and -1 for an error; "> 0" ends the loop on both, and
    // Terminated is set either way.
    while (NetLibrary::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        NetLibrary::TranslateMessage(&msg);
        NetLibrary::DispatchMessageA(&msg);
    }
    terminated_ = true;
}

bool TNetWndControl::ProcessOneMessage() {
    MSG msg;
    if (!NetLibrary::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    // Counts as a processed message, so ProcessPendingMessages goes on until the queue is empty. A
    // loop that waits by pumping has to check Terminated itself.
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    NetLibrary::TranslateMessage(&msg);
    NetLibrary::DispatchMessageA(&msg);
    return true;
}

void TNetWndControl::ProcessPendingMessages() {
    while (ProcessOneMessage()) {
    }
}

void TNetWndControl::PumpMessages() {
    if (multiThreaded_)
        ProcessPendingMessages();
    else
        NetLibrary::Application()->ProcessMessages();
}

// ---------------------------------------------------------------------------
// TNetWndHandler
// ---------------------------------------------------------------------------

TNetWndHandler::TNetWndHandler(TNetWndHandlerList* ownerList) : ownerList_(ownerList) {}

TNetWndHandler::~TNetWndHandler() { DestroyHiddenWindow(); }

void TNetWndHandler::AllocateWindow() {
    if (handle_) return;
    // Held over the class check, the creation and the count. Otherwise another thread closing the
    // last window could unregister the class between the check and CreateWindowExA.
    TCriticalSection& classLock = NetWndClassLock();
    classLock.Enter();
    const TScopeGuard unlock([&] { classLock.Leave(); });
    const HINSTANCE instance = ProgramInstance();
    WNDCLASSA wndClass{};
    if (!NetLibrary::GetClassInfoA(instance, NetWndControlWindowClass, &wndClass)) {
        wndClass = WNDCLASSA{};
        wndClass.lpfnWndProc = NetWindowProc;
        wndClass.cbWndExtra = sizeof(LONG_PTR);  // the owning handler
        wndClass.hInstance = instance;
        wndClass.lpszClassName = NetWndControlWindowClass;
        if (!NetLibrary::RegisterClassA(&wndClass))
            RaiseNet("Unable to register TNetWndControl hidden window class. Error #" +
                     NetLibrary::IntToStr(NetLibrary::GetLastError()) + ".");
    }
    // Without WS_VISIBLE the window is never shown, and WS_EX_TOOLWINDOW keeps it off the taskbar.
    handle_ = NetLibrary::CreateWindowExA(WS_EX_TOOLWINDOW, NetWndControlWindowClass, "", WS_POPUP, 0, 0, 0, 0,
                                          nullptr, nullptr, instance, nullptr);
    if (!handle_) {
        // Read before UnregisterClassA, which may replace the thread's last error.
        const DWORD error = NetLibrary::GetLastError();
        // The class stays registered only while a hidden window exists.
        if (g_windowCount <= 0) NetLibrary::UnregisterClassA(NetWndControlWindowClass, instance);
        RaiseNet("Unable to create TNetWndControl hidden window.  Error #" + NetLibrary::IntToStr(error) + ".");
    }
    NetLibrary::SetWindowLongPtrA(handle_, 0, reinterpret_cast<LONG_PTR>(this));
    ++g_windowCount;
}

void TNetWndHandler::DestroyHiddenWindow() {
    if (!handle_) return;
    // Slots and the window's handler pointer are cleared before DestroyWindow, so the messages it
    // sends reach no component. Reservations end here as well: a new window starts with all 100
    // numbers free.
    slots_ = {};
    msgCount_ = 0;
    reservedCount_ = 0;
    NetLibrary::SetWindowLongPtrA(handle_, 0, 0);
    NetLibrary::DestroyWindow(handle_);
    handle_ = nullptr;
    TCriticalSection& classLock = NetWndClassLock();
    classLock.Enter();
    const TScopeGuard unlock([&] { classLock.Leave(); });
    // Counted down after DestroyWindow, because a class cannot be unregistered while one of its
    // windows exists.
    if (--g_windowCount <= 0) {
        g_windowCount = 0;
        NetLibrary::UnregisterClassA(NetWndControlWindowClass, ProgramInstance());
    }
}

UINT TNetWndHandler::AllocateMessage(TNetWndControl* component) {
    if (msgLow_ < 1024) RaiseNet("MsgLow not defined");
    // Counts taken slots alone. With 40 taken and 60 reserved this test passes, the loop finds
    // nothing and the raise after it reports the full block.
    if (msgCount_ >= NetWndMsgSlots) RaiseNet("No more free message");
    for (int i = 0; i < NetWndMsgSlots; ++i) {
        Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.component || slot.reserved) continue;
        // The window first, so that a failure leaves the slot free.
        AllocateWindow();
        slot.component = component;
        ++msgCount_;
        return msgLow_ + static_cast<UINT>(i);
    }
    RaiseNet("No more free message");
}

TNetWndHandler::Slot& TNetWndHandler::TakenSlot(UINT msg) {
    if (msgLow_ < 1024) RaiseNet("MsgLow not defined");
    // With msgLow_ 1025 the block is 1025..1124, so 1028 is slot 3 and 1125 is out of bounds.
    if (msg < msgLow_ || msg >= msgLow_ + NetWndMsgSlots) RaiseNet("Msg value out of bound");
    Slot& slot = slots_[msg - msgLow_];
    if (!slot.component) RaiseNet("Msg not registered");
    return slot;
}

void TNetWndHandler::GiveBack(UINT& msg, bool reserve) {
    if (msg == 0) return;
    Slot& slot = TakenSlot(msg);
    // Messages already posted under this number must not reach the next
    // component to take it.
    if (handle_) {
        MSG queued;
        while (NetLibrary::PeekMessageA(&queued, handle_, msg, msg, PM_REMOVE)) {
        }
    }
    slot.component = nullptr;
    slot.reserved = reserve;
    --msgCount_;
    if (reserve) ++reservedCount_;
    // Clears the caller's variable, so giving the same number back twice does nothing the second
    // time.
    msg = 0;
    if (msgCount_ == 0) DestroyHiddenWindow();
}

void TNetWndHandler::ReleaseMessage(UINT& msg) { GiveBack(msg, false); }

void TNetWndHandler::ReleaseMessageReserved(UINT& msg) { GiveBack(msg, true); }

void TNetWndHandler::WndProc(TMessage& msg) {
    try {
        // The block's numbers come first. A taken slot gets its message, a reserved one swallows
        // it with Result 0, and a free one lets it fall through to OnMessage and the default
        // procedure.
        if (msg.Msg >= msgLow_ && msg.Msg < msgLow_ + NetWndMsgSlots) {
            const Slot& slot = slots_[msg.Msg - msgLow_];
            // The component may free itself (and with it this handler)
            // while it handles the message: nothing here is touched after.
            if (slot.component) return slot.component->DeliverMessage(msg);
            if (slot.reserved) return;
        }
        if (msg.Msg == WM_TIMER) {
            // The window is shared, so the timer's owner, not the window, tells which component
            // the tick belongs to.
            if (TNetTimer* timer = TNetTimer::FindLive(msg.WParam)) return timer->NetOwner()->DeliverMessage(msg);
        }
        if (!TriggerMessage(msg)) msg.Result = NetLibrary::DefWindowProcA(handle_, msg.Msg, msg.WParam, msg.LParam);
    } catch (Exception& error) {
        // The event's signature needs this variable; its value is not read afterwards, as the
        // handler has nothing of its own to abort.
        bool canClose = true;
        TriggerBgException(error, canClose);
    } catch (std::exception& error) {
        Exception wrapped(UTF8Decode(error.what()));
        bool canClose = true;
        TriggerBgException(wrapped, canClose);
    } catch (...) {
        Exception wrapped(L"Unknown exception in a hidden window's message handler");
        bool canClose = true;
        TriggerBgException(wrapped, canClose);
    }
}

bool TNetWndHandler::TriggerMessage(TMessage& msg) {
    bool handled = false;
    if (OnMessage) OnMessage(this, msg, handled);
    return handled;
}

void TNetWndHandler::TriggerBgException(Exception& error, bool& canClose) {
    if (OnBgException) OnBgException(this, error, canClose);
}

// ---------------------------------------------------------------------------
// TNetWndHandlerPool
// ---------------------------------------------------------------------------

TNetWndHandlerPool::~TNetWndHandlerPool() {
    for (int i = 0; i < lists_.Count(); ++i) {
        auto* list = static_cast<TNetWndHandlerList*>(lists_[i]);
        for (int j = 0; j < list->Count(); ++j) TObject::Free(list->Handler(j));
        TObject::Free(list);
    }
}

TNetWndHandlerList* TNetWndHandlerPool::ListOfThread(std::uint32_t threadId) {
    // A thread has at most one list, because GetWndHandler adds one only when this search finds
    // none.
    for (int i = lists_.Count() - 1; i >= 0; --i) {
        auto* list = static_cast<TNetWndHandlerList*>(lists_[i]);
        if (list->ThreadId() == threadId) return list;
    }
    return nullptr;
}

TNetWndHandler* TNetWndHandlerPool::GetWndHandler(int neededMsgs, std::uint32_t threadId) {
    TNetWndHandlerList* list = ListOfThread(threadId);
    if (!list) {
        list = new TNetWndHandlerList(threadId);
        lists_.Add(list);
    }
    // The first handler with room is shared. One with 97 numbers taken and 2 reserved has 1 free,
    // so a component needing 2 gets another handler.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Handler(i)->FreeSlotCount() >= neededMsgs) return list->Handler(i);
    auto* handler = new TNetWndHandler(list);
    // Nothing advances the cell: every block is 1025..1124, told apart by
    // its window.
    if (g_nextBlock <= 1024 || g_nextBlock >= 65435) g_nextBlock = kFirstBlockMsg;
    // Has to be set before the first AllocateMessage, which raises for a block start below 1024.
    handler->SetMsgLow(g_nextBlock);
    list->Add(handler);
    return handler;
}

void TNetWndHandlerPool::FreeWndHandler(TNetWndHandler*& handler) {
    if (!handler) return;
    // Read while the handler still exists. The handler leaves the list before it is freed, so the
    // pool does not hold a pointer to a dead one.
    TNetWndHandlerList* list = handler->OwnerList();
    list->Remove(handler);
    if (list->Count() == 0) {
        lists_.Remove(list);
        TObject::Free(list);
    }
    FreeAndNil(handler);
}

// ---------------------------------------------------------------------------
// TNetTimer
// ---------------------------------------------------------------------------

TNetTimer::TNetTimer(TNetWndControl* owner) : TComponent(owner), netOwner_(owner) {
    // No platform timer starts here. A new timer is enabled at 1000 ms but has no event, so with
    // those defaults it starts when SetOnTimer assigns one.
    if (!owner) RaiseNet("NetTimer: Owner not assigned");
    LiveTimers& timers = Timers();
    const std::lock_guard<std::mutex> lock(timers.lock);
    timers.ids.insert(TimerId(this));
}

TNetTimer::~TNetTimer() {
    // UpdateTimer calls GetHandle, which would attach a detached owner again; the thread test
    // prevents that. With enabled_ false, UpdateTimer just kills the platform timer.
    if (netOwner_ && netOwner_->ThreadId() != 0) {
        enabled_ = false;
        try {
            UpdateTimer();
        } catch (...) {
        }
    }
    LiveTimers& timers = Timers();
    const std::lock_guard<std::mutex> lock(timers.lock);
    timers.ids.erase(TimerId(this));
}

TNetTimer* TNetTimer::FindLive(UINT_PTR id) {
    LiveTimers& timers = Timers();
    // The lock covers the lookup alone. The caller must make sure that the timer is not freed by
    // another thread while it uses the result.
    const std::lock_guard<std::mutex> lock(timers.lock);
    return timers.ids.count(id) ? reinterpret_cast<TNetTimer*>(id) : nullptr;
}

void TNetTimer::RequireWindow() {
    // Without this check, GetHandle in UpdateTimer would silently attach the owner to the calling
    // thread.
    if (netOwner_->ThreadId() == 0) RaiseNet("NetTimer: No window available");
}

void TNetTimer::SetInterval(std::uint32_t value) {
    if (value == interval_) return;
    RequireWindow();
    interval_ = value;
    UpdateTimer();
}

void TNetTimer::SetEnabled(bool value) {
    if (value == enabled_) return;
    RequireWindow();
    enabled_ = value;
    UpdateTimer();
}

void TNetTimer::SetOnTimer(TNotifyEvent value) {
    RequireWindow();
    // There is no test for an unchanged value here, so each assignment restarts the running
    // interval.
    onTimer_ = std::move(value);
    UpdateTimer();
}

void TNetTimer::UpdateTimer() {
    const HWND window = netOwner_->GetHandle();
    // Timer identifiers are kept per window, and this window may serve many components; using the
    // object's address keeps their timers apart.
    NetLibrary::KillTimer(window, TimerId(this));
    if (interval_ != 0 && enabled_ && onTimer_) {
        if (!NetLibrary::SetTimer(window, TimerId(this), interval_, nullptr)) {
            // Cleared before raising so that Enabled tells the truth and a later SetEnabled(true)
            // counts as a change and tries again.
            enabled_ = false;
            RaiseNet("No more timers");
        }
    }
}
