// Objects that receive window messages without being controls: the hidden
// message window with an overridable window procedure, the system controller
// that runs queued thread calls, the cache of system parameters that tells
// its listeners when the user changes them, the service that drops queued
// messages or swallows one message on its way to a window, and the guard of
// designer notifications. The message window, the system information and the
// messages controller are made on their first request and freed by the
// control unit's end (cxControlsUnit.h); once that end has begun their
// accessors answer nullptr, which callers must tolerate. Window thread only.
#pragma once

#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/controls/controls.h"
#include "platform/controls/messages.h"

#include <windows.h>

#include <cstdint>
#include <initializer_list>

// ---------------------------------------------------------------------------
// Message window
// ---------------------------------------------------------------------------

// A hidden message window (AllocateHWnd) whose messages go to the virtual
// WndProc. An exception WndProc raises ends the message there and goes to
// Application->HandleException with the message window as sender.
class TcxMessageWindow : public TcxIUnknownObject {
    AE_CLASS(TcxMessageWindow, TcxIUnknownObject)
public:
    TcxMessageWindow();
    // Releases the window (DeallocateHWnd).
    ~TcxMessageWindow() override;

    HWND Handle() const { return handle_; }

protected:
    // The base answers DefWindowProc of the window.
    virtual void WndProc(TMessage& message);

private:
    void MainWndProc(TMessage& message);

    HWND handle_ = nullptr;
};

// ---------------------------------------------------------------------------
// System controller
// ---------------------------------------------------------------------------

// The message of the system controller that runs the calls queued for the
// main thread (WM_APP + 102).
inline constexpr UINT DXM_SYNCHRONIZE = 0x8066;

// Runs the calls queued for the main thread when DXM_SYNCHRONIZE reaches its
// window. Only inside a library (IsLibrary) does it put its own wake-up
// handler into WakeMainThread, which posts that message, and restore the
// previous handler when freed; in the program the class library's own
// wake-up message does this and WakeMainThread is left alone.
class TcxSystemController : public TcxMessageWindow {
    AE_CLASS(TcxSystemController, TcxMessageWindow)
public:
    TcxSystemController();
    ~TcxSystemController() override;

protected:
    void WndProc(TMessage& message) override;

private:
    void WakeUp(TObject* sender);

    TNotifyEvent savedWakeMainThread_;
    bool hooked_ = false;
};

// ---------------------------------------------------------------------------
// System information
// ---------------------------------------------------------------------------

// Told by TdxSystemInfo that a system parameter changed: parameter is the
// set action of SystemParametersInfo (SPI_SETNONCLIENTMETRICS ...).
class IdxSystemInfoListener : public IInterface {
public:
    static constexpr TGUID IID{"{F137963E-6165-47F9-A4C7-96BB4EB91AE0}"};
    virtual void Changed(int parameter) = 0;

protected:
    ~IdxSystemInfoListener() = default;
};

// The size of the non-client metrics record that every Windows version
// accepts: NONCLIENTMETRICSW without its last field (iPaddedBorderWidth).
inline constexpr UINT NonClientMetricsSize = 500;

// The non-client metrics record of that size.
struct TdxNonClientMetrics {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
};
static_assert(sizeof(TdxNonClientMetrics) == NonClientMetricsSize, "the record every Windows version accepts");

// The system parameters the library reads, cached where they are read often
// (the drop-shadow flag, the non-client metrics) and refreshed when the
// system tells its top-level windows of a change (WM_SETTINGCHANGE with a
// set action in WParam); every such change is passed on to the listeners.
// The parameters are read through the system-facts seam (SystemParameter).
class TdxSystemInfo : public TcxMessageWindow {
    AE_CLASS(TdxSystemInfo, TcxMessageWindow)
public:
    TdxSystemInfo();
    ~TdxSystemInfo() override;

    // SystemParameter of action into buffer of size bytes; its success.
    // The records the action needs are prepared: SPI_GETICONTITLELOGFONT
    // passes the size of LOGFONTW, SPI_GETNONCLIENTMETRICS presets cbSize
    // (and passes) NonClientMetricsSize, SPI_GETANIMATION presets cbSize 8
    // (and passes 8). A buffer smaller than such a record fails at once,
    // untouched. On failure the buffer stays as the call left it.
    bool GetParameter(UINT action, void* buffer, UINT size);
    // For SPI_SETNONCLIENTMETRICS re-reads the cached non-client metrics,
    // for SPI_SETDROPSHADOW the drop-shadow flag; any other action changes
    // nothing.
    void RefreshParameter(UINT action);

    // The list holds a reference to each listener, in the order added.
    void AttachListener(IdxSystemInfoListener* listener);
    void DetachListener(IdxSystemInfoListener* listener);
    // Tells each listener, first to last.
    void BroadcastChange(int parameter);

    // Whether this is a remote session (SM_REMOTESESSION answers exactly 1).
    bool IsRemoteSession() const;

    bool IsDropShadow() const { return isDropShadow_; }
    const TdxNonClientMetrics& NonClientMetrics() const { return nonClientMetrics_; }

protected:
    void WndProc(TMessage& message) override;

private:
    TInterfaceList* listeners_ = nullptr;
    bool isDropShadow_ = false;
    TdxNonClientMetrics nonClientMetrics_{};
};

// ---------------------------------------------------------------------------
// Messages controller
// ---------------------------------------------------------------------------

// Drops queued messages, keeps the set of locked message identifiers and
// swallows the next message of a window.
class TdxMessagesController : public TObject {
    AE_CLASS(TdxMessagesController, TObject)
public:
    TdxMessagesController();
    // A swallow still pending is undone on a window that still has it.
    ~TdxMessagesController() override;

    // Removes the messages of window (0: every window of the thread and the
    // thread's own) in msgFirst..msgLast (msgLast 0: msgFirst alone) from
    // the queue: the first only, or with removeAll every one. Whether any
    // was removed. A WM_QUIT met on the way ends the search and is posted
    // again (it does not count as removed).
    bool RemoveMessages(HWND window, UINT msgFirst, UINT msgLast = 0, bool removeAll = false);

    // Each identifier is added (removed) once per occurrence: one locked
    // twice needs two unlocks.
    void LockMessages(std::initializer_list<UINT> messages);
    void UnlockMessages(std::initializer_list<UINT> messages);
    bool IsMessageLocked(UINT msg) const;

    // The next message to window is answered 1 without reaching it; the
    // window's procedure is back in place when that message has been
    // answered. Raises EdxException "dxLockMessage fails" while another
    // swallow is pending.
    void SwallowNextMessage(HWND window);
    // When msg is locked: swallows the next message of window and sets msg
    // to 0.
    void CheckLockedMessage(HWND window, UINT& msg);

private:
    static LRESULT CALLBACK SwallowWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    TList* lockedMessages_ = nullptr;
    WNDPROC savedWindowProc_ = nullptr;  // nullptr when no swallow is pending
    HWND swallowWindow_ = nullptr;
};

// ---------------------------------------------------------------------------
// Design controller
// ---------------------------------------------------------------------------

// The lock of the notifications to a form's designer: suppressed while the
// count is above 0.
class TcxDesignController : public TObject {
    AE_CLASS(TcxDesignController, TObject)
public:
    TcxDesignController() = default;

    void LockDesignerModified() { ++lockCount_; }
    // Never below 0.
    void UnlockDesignerModified() {
        if (lockCount_ > 0) --lockCount_;
    }
    bool IsDesignerModifiedLocked() const { return lockCount_ > 0; }
    // Tells form's designer of a change (NotifyDesignerModified), unless
    // locked or already telling it: a designer that changes the form while
    // it hears of a change hears of it once.
    void DesignerModified(TPersistent* form);

protected:
    std::int32_t lockCount_ = 0;
    std::uint8_t state_ = 0;  // bit 0: a notification is being delivered
};

// ---------------------------------------------------------------------------
// Single instances
// ---------------------------------------------------------------------------

// Made on the first call; nullptr once the control unit's end has begun.
TcxMessageWindow* cxMessageWindow();
TdxSystemInfo* dxSystemInfo();
TdxMessagesController* dxMessagesController();

// For the control unit's start and end (cxControlsUnit.cpp) only: the
// system controller, made at the start, and the freeing of each instance.
void CreateSystemControllerInstance();
void FreeSystemControllerInstance();
void FreeMessageWindowInstance();
void FreeMessagesControllerInstance();
void FreeSystemInfoInstance();
