// Hidden message windows for the internet components.
//
// Every internet component (sockets, the HTTP and mail clients) receives its
// asynchronous news - socket readiness, name-lookup results, timers, its own
// deferred work - as messages posted to a hidden window of the thread that
// made it. One hidden window serves up to 100 message numbers of one thread
// (1025..1124), so many components share it: each takes the numbers it needs
// from a handler (TNetWndHandler) of its thread, and a message reaches the
// component that holds its number on that window.
//
// Threads: a component, its window and its messages belong to the thread
// that attached it. The pool of handlers and the class registration are
// guarded by locks, so that components of several threads could coexist; in
// this program every component lives on the window thread.
#pragma once

#include "cdnet/netexception.h"
#include "platform/controls/messages.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/threads.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>

class TNetWndControl;
class TNetWndHandler;
class TNetWndHandlerList;

// The window class of the hidden windows.
inline constexpr const char* NetWndControlWindowClass = "NetWndControlWindowClass";
// How many message numbers one hidden window serves.
inline constexpr int NetWndMsgSlots = 100;

// An exception that escaped an event handler run from a component's message
// dispatch; CanClose (true when called) tells whether the component should
// then abort what it was doing.
using TNetBgExceptionEvent = std::function<void(TObject* sender, Exception& error, bool& canClose)>;

// ---------------------------------------------------------------------------
// TNetWndControl
// ---------------------------------------------------------------------------

// The base of the internet components. A component takes no window until it
// first needs one (GetHandle); it then holds MessageSlotCount message numbers
// on a hidden window of its thread until it is detached or freed.
class TNetWndControl : public TComponent {
    AE_CLASS(TNetWndControl, TComponent)
public:
    explicit TNetWndControl(TComponent* owner);
    // Gives the window up (FreeHandleOnce) and frees the owned components
    // while this object is still whole.
    ~TNetWndControl() override;
    void BeforeDestruction() override;

    // Queries ------------------------------------------------------------

    // The hidden window, attaching the component first when it has none.
    HWND GetHandle();
    // The hidden window, or nullptr when the component has none.
    HWND Handle() const { return handle_; }
    // The thread that attached the component; 0 when it has no window.
    std::uint32_t ThreadId() const { return threadId_; }
    // Set when the component's own message loop met WM_QUIT.
    bool Terminated() const { return terminated_; }
    TNetWndHandler* WndHandler() const { return wndHandler_; }
    // The number of the release message; 0 when none is taken.
    UINT MsgRelease() const { return msgRelease_; }
    // When set, PumpMessages pumps this thread's queue itself instead of
    // calling the application's message pump.
    bool MultiThreadedFlag() const { return multiThreaded_; }
    void SetMultiThreadedFlag(bool value) { multiThreaded_ = value; }

    // Virtual operations ---------------------------------------------------

    // Detaches the component once (the argument is not used).
    virtual void FreeHandleOnce(bool destroying);
    // WM_TIMER for a live TNetTimer: its OnTimer.
    virtual void HandleTimerMessage(TMessage& msg);
    // The component's dispatch: its release number, WM_TIMER, else the
    // default window procedure. Descendants handle their own numbers and
    // pass the rest on to this one.
    virtual void HandleMessage(TMessage& msg);
    // An Exception that escaped the dispatch: OnBgException (through
    // TriggerBgException), then AbortAfterException when CanClose stayed
    // true; an error of either is dropped.
    virtual void HandleEventException(Exception& error);
    virtual void TriggerBgException(Exception& error, bool& canClose);
    // The posted release: frees the component.
    virtual void HandleReleaseMessage();
    // Attaches the component to a handler and hidden window of the calling
    // thread, taking its message numbers. A failure gives back every number
    // taken, frees a handler left unused and leaves the component without
    // window, handler or thread, so a later GetHandle tries again.
    virtual void AllocateWindow();
    // Gives the numbers back and leaves the handler (freeing it when no
    // component is left on it).
    virtual void DeallocateWindow();
    // How many message numbers the component needs (1 here: its release).
    virtual int MessageSlotCount();
    // Takes the numbers: MsgRelease here. Descendants call this first and
    // then take theirs in a fixed order.
    virtual void AllocateMessageSlots();
    // Gives the numbers back. Descendants give theirs back first and then
    // call this.
    virtual void ReleaseMessageSlots();
    // What a component does after an event handler failed; nothing here.
    virtual void AbortAfterException();
    // Posts the release message: the component frees itself once the
    // current message (for instance its own event handler) has returned.
    virtual void Release();
    // Attaches to the calling thread; "Cannot attach when not detached"
    // when the component has a window.
    virtual void AttachToThread();
    // Detaches; "Cannot detach from another thread" when the calling thread
    // is not the one that attached the component.
    virtual void DetachFromThread();
    // GetMessage, translate and dispatch until WM_QUIT; then Terminated.
    virtual void RunMessageLoop();
    // One message of the thread's queue: false when there was none; WM_QUIT
    // sets Terminated and is not dispatched.
    virtual bool ProcessOneMessage();
    virtual void ProcessPendingMessages();
    // The application's ProcessMessages, or with MultiThreadedFlag
    // ProcessPendingMessages. Loops that wait for the network call it.
    virtual void PumpMessages();

    // Events -----------------------------------------------------------------

    TNetBgExceptionEvent OnBgException;

private:
    friend class TNetWndHandler;
    // The handler's way in: HandleMessage, with an escaping Exception turned
    // into HandleEventException; any other throwable passes on.
    void DeliverMessage(TMessage& msg);

    bool destroyingGuard_ = false;
    HWND handle_ = nullptr;
    std::uint32_t threadId_ = 0;
    bool terminated_ = false;
    bool multiThreaded_ = false;
    TNetWndHandler* wndHandler_ = nullptr;
    UINT msgRelease_ = 0;
};

// ---------------------------------------------------------------------------
// TNetWndHandler, its list and the pool
// ---------------------------------------------------------------------------

// One hidden window and the block of message numbers it serves. A slot holds
// the component that took its number, or is reserved: given back while a
// reply may still be on its way, so no component takes it again while the
// window exists and a message for it reaches no one.
class TNetWndHandler : public TObject {
    AE_CLASS(TNetWndHandler, TObject)
public:
    explicit TNetWndHandler(TNetWndHandlerList* ownerList);
    // Destroys the window when it still exists.
    ~TNetWndHandler() override;

    HWND Handle() const { return handle_; }
    UINT MsgLow() const { return msgLow_; }
    void SetMsgLow(UINT value) { msgLow_ = value; }
    // Slots held by components.
    int MsgCount() const { return msgCount_; }
    // Slots given back reserved.
    int ReservedCount() const { return reservedCount_; }
    TNetWndHandlerList* OwnerList() const { return ownerList_; }
    // The component holding slot i (0..99), nullptr when empty or reserved.
    TNetWndControl* MsgMap(int i) const { return slots_[static_cast<std::size_t>(i)].component; }
    bool IsReserved(int i) const { return slots_[static_cast<std::size_t>(i)].reserved; }

    // Creates the hidden window when there is none (registering the class
    // when needed).
    void AllocateWindow();
    // Empties every slot and destroys the window; unregisters the class with
    // the last hidden window.
    void DestroyHiddenWindow();
    // Takes the lowest free number for component (creating the window when
    // needed).
    UINT AllocateMessage(TNetWndControl* component);
    // Gives msg back (0: nothing) and sets it to 0. Messages of that number
    // still queued for the window are removed, so the next component to take
    // the number never receives them. The window goes with its last taken
    // number. Call on the window's thread.
    void ReleaseMessage(UINT& msg);
    // Gives msg back reserved: as ReleaseMessage, but the slot is not handed
    // out again while the window exists, and messages arriving for it reach
    // no component. Reserved slots do not keep the window alive.
    void ReleaseMessageReserved(UINT& msg);
    // Numbers neither taken nor reserved.
    int FreeSlotCount() const { return NetWndMsgSlots - msgCount_ - reservedCount_; }
    // The window's dispatch (below NetWindowProc). Nothing escapes it.
    void WndProc(TMessage& msg);
    // OnMessage, when assigned; whether it handled msg.
    bool TriggerMessage(TMessage& msg);
    void TriggerBgException(Exception& error, bool& canClose);

    // Offered every message that no slot or timer claims.
    std::function<void(TObject* sender, TMessage& msg, bool& handled)> OnMessage;
    // Told of an exception that escaped the dispatch.
    TNetBgExceptionEvent OnBgException;

private:
    struct Slot {
        TNetWndControl* component = nullptr;
        bool reserved = false;
    };
    // The slot of msg, checking the block and that the slot is taken.
    Slot& TakenSlot(UINT msg);
    void GiveBack(UINT& msg, bool reserve);

    HWND handle_ = nullptr;
    std::array<Slot, NetWndMsgSlots> slots_{};
    UINT msgLow_ = 0;
    int msgCount_ = 0;
    int reservedCount_ = 0;
    TNetWndHandlerList* ownerList_;
};

// The handlers of one thread, in creation order (the list does not own them;
// the pool frees them).
class TNetWndHandlerList : public TList {
    AE_CLASS(TNetWndHandlerList, TList)
public:
    explicit TNetWndHandlerList(std::uint32_t threadId) : threadId_(threadId) {}
    std::uint32_t ThreadId() const { return threadId_; }
    TNetWndHandler* Handler(int index) const { return static_cast<TNetWndHandler*>(Items(index)); }

private:
    std::uint32_t threadId_;
};

// The handler lists of every thread that attached a component.
class TNetWndHandlerPool : public TObject {
    AE_CLASS(TNetWndHandlerPool, TObject)
public:
    TNetWndHandlerPool() = default;
    ~TNetWndHandlerPool() override;

    // The first handler of the thread with neededMsgs free numbers, or a new
    // one (without window yet) whose block starts at 1025. Call with the pool
    // locked.
    TNetWndHandler* GetWndHandler(int neededMsgs, std::uint32_t threadId);
    // Takes handler out of its thread's list (dropping the list when empty),
    // frees it and sets the variable to nullptr. Call with the pool locked.
    void FreeWndHandler(TNetWndHandler*& handler);
    void Lock() { lock_.Enter(); }
    void Unlock() { lock_.Leave(); }

    // For tests: the thread's handler list, or nullptr.
    TNetWndHandlerList* ListOfThread(std::uint32_t threadId);

private:
    TList lists_;
    TCriticalSection lock_;
};

// The one pool, and the lock of the class registration and window count.
// Both are made at their first use and live to the end of the process, so
// that components freed late at exit still find them.
TNetWndHandlerPool& NetWndHandlerPool();
TCriticalSection& NetWndClassLock();

// ---------------------------------------------------------------------------
// TNetTimer
// ---------------------------------------------------------------------------

// A timer on its owner's hidden window. OnTimer runs (Sender: the timer)
// every Interval milliseconds while Enabled, Interval is not 0 and OnTimer is
// assigned. The platform's identifier of the timer is its address.
class TNetTimer : public TComponent {
    AE_CLASS(TNetTimer, TComponent)
public:
    // "NetTimer: Owner not assigned" when owner is nullptr.
    explicit TNetTimer(TNetWndControl* owner);
    // Kills the platform timer when the owner still has a window.
    ~TNetTimer() override;

    std::uint32_t Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    TNetWndControl* NetOwner() const { return netOwner_; }
    // The setters need an owner with a window ("NetTimer: No window
    // available"); Interval and Enabled do nothing when the value is
    // unchanged.
    void SetInterval(std::uint32_t value);
    void SetEnabled(bool value);
    void SetOnTimer(TNotifyEvent value);
    // Kills the platform timer and sets it again when it should run; "No
    // more timers" (and Enabled false) when the platform refuses.
    void UpdateTimer();

    // The live timer whose identifier is id, or nullptr. WM_TIMER's WParam is
    // looked up here, never read through: a timer freed while its message
    // waited is no longer found.
    static TNetTimer* FindLive(UINT_PTR id);

private:
    void RequireWindow();

    TNetWndControl* netOwner_;
    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
};
