/*
 * Receives messages through hidden windows and controls the delivery of messages to other windows.
 * A message enters at MainWndProc, which contains exceptions, and goes on to the virtual WndProc,
 * where a derived class handles its own message and leaves the rest to the base. A changed setting
 * refreshes the cache before listeners hear of it. The messages controller has no window: it
 * exchanges another window's procedure for one message and finds its state again through a
 * file-level pointer. Apart from the system controller, the single instances are made on request
 * until the finalization flag is set.
 */
#include "ui/foundation/messages/cxMessageWindows.h"

#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxControlsUnit.h"

#include "platform/controls/forms.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/threads.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// TcxMessageWindow
// ---------------------------------------------------------------------------

TcxMessageWindow::TcxMessageWindow() {
    // The handler captures this object's address, so the window must not outlive the object; the
    // destructor releases it.
    handle_ = AllocateHWnd([this](TMessage& message) { MainWndProc(message); });
}

// Derived parts are already destroyed here, so a message delivered during this call could reach
// only the base WndProc, not an override that uses freed members.
TcxMessageWindow::~TcxMessageWindow() { DeallocateHWnd(handle_); }

void TcxMessageWindow::WndProc(TMessage& message) {
    message.Result = DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
}

void TcxMessageWindow::MainWndProc(TMessage& message) {
    try {
        WndProc(message);
    } catch (...) {
        // An exception must not pass through the Windows code that called the window procedure.
        // The message then returns whatever Result held when WndProc threw.
        Application->HandleException(this);
    }
}

// ---------------------------------------------------------------------------
// TcxSystemController
// ---------------------------------------------------------------------------

TcxSystemController::TcxSystemController() {
    if (IsLibrary()) {
        savedWakeMainThread_ = WakeMainThread;
        WakeMainThread = [this](TObject* sender) { WakeUp(sender); };
        hooked_ = true;
    }
}

TcxSystemController::~TcxSystemController() {
    // Runs before the base destructor releases the window, so the hook is gone before its target
    // handle is.
    if (hooked_) WakeMainThread = savedWakeMainThread_;
}

// Posted rather than sent: the thread that queued the call does not wait here, and the work runs
// when the window's own thread takes the message from its queue.
void TcxSystemController::WakeUp(TObject*) { PostMessageW(Handle(), DXM_SYNCHRONIZE, 0, 0); }

void TcxSystemController::WndProc(TMessage& message) {
    if (message.Msg == DXM_SYNCHRONIZE)
        CheckSynchronize(0);
    else
        TcxMessageWindow::WndProc(message);
}

// ---------------------------------------------------------------------------
// TdxSystemInfo
// ---------------------------------------------------------------------------

TdxSystemInfo::TdxSystemInfo() : listeners_(new TInterfaceList) {
    ReceiveBroadcasts(Handle());
    // Windows reports only changes, so the starting values have to be read here.
    RefreshParameter(SPI_SETDROPSHADOW);
    RefreshParameter(SPI_SETNONCLIENTMETRICS);
}

TdxSystemInfo::~TdxSystemInfo() { FreeAndNil(listeners_); }

// Actions not named in the switch go through with uiParam 0 and no check of buffer or size, so
// their callers must pass a buffer that fits. SPI_GETDROPSHADOW, for example, is called with a
// BOOL and its size.
bool TdxSystemInfo::GetParameter(UINT action, void* buffer, UINT size) {
    UINT uiParam = 0;
    switch (action) {
    case SPI_GETICONTITLELOGFONT:
        if (!buffer || size < sizeof(LOGFONTW)) return false;
        uiParam = sizeof(LOGFONTW);
        break;
    case SPI_GETNONCLIENTMETRICS:
        // The documented call passes the record's size in uiParam as well.
        if (!buffer || size < NonClientMetricsSize) return false;
        *static_cast<UINT*>(buffer) = NonClientMetricsSize;
        uiParam = NonClientMetricsSize;
        break;
    case SPI_GETANIMATION:
        if (!buffer || size < sizeof(ANIMATIONINFO)) return false;
        *static_cast<UINT*>(buffer) = sizeof(ANIMATIONINFO);
        uiParam = sizeof(ANIMATIONINFO);
        break;
    default:
        break;
    }
    return SystemParameter(action, uiParam, buffer, size);
}

// Takes the set action, as WM_SETTINGCHANGE carries it, and reads through the matching get action.
void TdxSystemInfo::RefreshParameter(UINT action) {
    switch (action) {
    case SPI_SETNONCLIENTMETRICS:
        GetParameter(SPI_GETNONCLIENTMETRICS, &nonClientMetrics_, sizeof(nonClientMetrics_));
        break;
    case SPI_SETDROPSHADOW: {
        // If the read fails without writing, the flag becomes false; the previous value is not
        // kept.
        BOOL value = FALSE;
        GetParameter(SPI_GETDROPSHADOW, &value, sizeof(value));
        isDropShadow_ = value != FALSE;
        break;
    }
    default:
        break;
    }
}

void TdxSystemInfo::AttachListener(IdxSystemInfoListener* listener) {
    if (listeners_) listeners_->Add(listener);
}

void TdxSystemInfo::DetachListener(IdxSystemInfoListener* listener) {
    if (listeners_) listeners_->Remove(listener);
}

void TdxSystemInfo::BroadcastChange(int parameter) {
    // A listener may detach itself (or another) while it is told.
    for (int i = 0; listeners_ && i < listeners_->Count(); ++i)
        if (auto* listener = Supports<IdxSystemInfoListener>(listeners_->Items(i))) listener->Changed(parameter);
}

bool TdxSystemInfo::IsRemoteSession() const { return GetSystemMetrics(SM_REMOTESESSION) == 1; }

void TdxSystemInfo::WndProc(TMessage& message) {
    if (message.Msg == WM_SETTINGCHANGE && message.WParam != 0) {
        const auto action = static_cast<UINT>(message.WParam);
        // Refreshing comes first so that a listener reading the cached values from Changed gets
        // the new ones.
        RefreshParameter(action);
        BroadcastChange(static_cast<int>(action));
        message.Result = 0;
    } else {
        TcxMessageWindow::WndProc(message);
    }
}

// ---------------------------------------------------------------------------
// TdxMessagesController
// ---------------------------------------------------------------------------

namespace {

// The controller whose swallow is pending: the swallow procedure is a plain
// window procedure and finds it here.
TdxMessagesController* g_swallowOwner = nullptr;

// TList stores pointers, so the identifier itself is kept as the pointer value; it is compared and
// must not be dereferenced.
void* MessageEntry(UINT msg) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(msg)); }

}  // namespace

TdxMessagesController::TdxMessagesController() : lockedMessages_(new TList) {}

TdxMessagesController::~TdxMessagesController() {
    // The old procedure goes back only while the swallow procedure is still the window's current
    // one. If other code has subclassed the window since, writing here would cut that code out.
    if (savedWindowProc_ && IsWindow(swallowWindow_) &&
        GetWindowLongPtrW(swallowWindow_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SwallowWindowProc))
        SetWindowLongPtrW(swallowWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedWindowProc_));
    if (g_swallowOwner == this) g_swallowOwner = nullptr;
    FreeAndNil(lockedMessages_);
}

bool TdxMessagesController::RemoveMessages(HWND window, UINT msgFirst, UINT msgLast, bool removeAll) {
    // A call with 0x0113 and 0 searches 0x0113..0x0113. If both are 0, PeekMessageW applies no
    // filter and takes messages of every kind.
    if (msgLast == 0) msgLast = msgFirst;
    bool result = false;
    MSG msg;
    while (PeekMessageW(&msg, window, msgFirst, msgLast, PM_REMOVE)) {
        // PeekMessageW returns WM_QUIT whatever the filter. It is posted again with its exit code
        // so the main loop still ends, and the loop must break here or it would fetch the same
        // message again without end.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        result = true;
        if (!removeAll) break;
    }
    return result;
}

void TdxMessagesController::LockMessages(std::initializer_list<UINT> messages) {
    for (UINT msg : messages) lockedMessages_->Add(MessageEntry(msg));
}

void TdxMessagesController::UnlockMessages(std::initializer_list<UINT> messages) {
    for (UINT msg : messages) lockedMessages_->Remove(MessageEntry(msg));
}

bool TdxMessagesController::IsMessageLocked(UINT msg) const { return lockedMessages_->IndexOf(MessageEntry(msg)) >= 0; }

void TdxMessagesController::SwallowNextMessage(HWND window) {
    // There is room for one saved procedure only; a second swap would overwrite it and the first
    // window could not be restored.
    if (savedWindowProc_) throw EdxException(L"dxLockMessage fails");
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowWindowProc)));
    if (!previous) return;  // not a window of this process: nothing swapped
    savedWindowProc_ = previous;
    swallowWindow_ = window;
    g_swallowOwner = this;
}

LRESULT CALLBACK TdxMessagesController::SwallowWindowProc(HWND window, UINT, WPARAM, LPARAM) {
    TdxMessagesController* owner = g_swallowOwner;
    if (owner && owner->savedWindowProc_) {
        // The procedure is restored before the answer is returned, so the following message takes
        // the normal way. Clearing savedWindowProc_ is what marks the swallow as done and allows
        // the next one; g_swallowOwner may stay set.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(owner->savedWindowProc_));
        owner->savedWindowProc_ = nullptr;
        owner->swallowWindow_ = nullptr;
    }
    return 1;
}

void TdxMessagesController::CheckLockedMessage(HWND window, UINT& msg) {
    if (!IsMessageLocked(msg)) return;
    // Comes before msg is cleared: if a pending swallow makes this throw, the caller's msg keeps
    // its value. Afterwards msg is 0, which is WM_NULL.
    SwallowNextMessage(window);
    msg = 0;
}

// ---------------------------------------------------------------------------
// Single instances
// ---------------------------------------------------------------------------

namespace {
TcxSystemController* g_systemController = nullptr;
TcxMessageWindow* g_messageWindow = nullptr;
TdxSystemInfo* g_systemInfo = nullptr;
TdxMessagesController* g_messagesController = nullptr;
}  // namespace

// Between the start of the unit's end and the freeing of the instance, this still returns the
// existing one; nullptr comes only when there is none and none may be made.
TcxMessageWindow* cxMessageWindow() {
    if (!g_messageWindow && !ControlsUnitFinalizing()) g_messageWindow = new TcxMessageWindow;
    return g_messageWindow;
}

TdxSystemInfo* dxSystemInfo() {
    if (!g_systemInfo && !ControlsUnitFinalizing()) g_systemInfo = new TdxSystemInfo;
    return g_systemInfo;
}

TdxMessagesController* dxMessagesController() {
    if (!g_messagesController && !ControlsUnitFinalizing()) g_messagesController = new TdxMessagesController;
    return g_messagesController;
}

void CreateSystemControllerInstance() {
    // A repeated start keeps the existing controller, so WakeMainThread is not hooked twice.
    if (!g_systemController) g_systemController = new TcxSystemController;
}

void FreeSystemControllerInstance() { FreeAndNil(g_systemController); }
void FreeMessageWindowInstance() { FreeAndNil(g_messageWindow); }
void FreeMessagesControllerInstance() { FreeAndNil(g_messagesController); }
void FreeSystemInfoInstance() { FreeAndNil(g_systemInfo); }

// ---------------------------------------------------------------------------
// TcxDesignController
// ---------------------------------------------------------------------------

void TcxDesignController::DesignerModified(TPersistent* form) {
    if (IsDesignerModifiedLocked() || (state_ & 1) != 0) return;
    state_ |= 1;
    // The guard clears the bit even when the notification throws; otherwise every later change
    // would be taken for a nested one and dropped. The other bits of state_ are left as they are.
    const TScopeGuard clear([this] { state_ &= ~1; });
    NotifyDesignerModified(form);
}
