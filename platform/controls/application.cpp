/*
 * Runs the program's message loop and keeps the state it shares: title, main form, hidden window,
 * current hint and the control under the mouse. Run shows the main form and repeats HandleMessage,
 * which takes one message through ProcessMessage or, when the queue is empty, makes an idle pass
 * over mouse tracking, hints, actions and synchronized calls. Exceptions from these steps and from
 * the window procedure end in HandleException, so the loop goes on. The main form and mouse
 * control are held as plain pointers that Notification clears when the component goes, which works
 * only if they are changed through their setters.
 */
#include "platform/controls/forms.h"

#include "platform/controls/controls_detail.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/threads.h"

#include <ole2.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// TApplication
// ---------------------------------------------------------------------------

TApplication* TApplicationRef::operator->() const {
    // Process-lifetime: forms may still be freed while statics go.
    static auto* application = new TApplication();
    return application;
}

// The title starts as the program's file name without folder and last extension:
// C:\Tools\demo.v2.exe gives "demo.v2".
TApplication::TApplication() : TComponent(nullptr), icon_(std::make_unique<TIcon>()) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    auto slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    auto dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    title_ = name;
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES |
                                                ICC_HOTKEY_CLASS | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS |
                                                ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    // HandleException reads the exception being handled, so a stored one has to be thrown again
    // and caught here before it can be reported.
    HandleQueuedException = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            Application->HandleException(nullptr);
        }
    };
    // Without a handler the answer is false, which leaves the action unhandled at this level.
    ApplicationExecuteAction = [this](TBasicAction* action) {
        bool handled = false;
        if (OnActionExecute) OnActionExecute(action, handled);
        return handled;
    };
    ApplicationUpdateAction = [this](TBasicAction* action) {
        bool handled = false;
        if (OnActionUpdate) OnActionUpdate(action, handled);
        return handled;
    };
}

// The hints go first because Windows destroys owned windows together with their owner.
// OleUninitialize runs only to match an OleInitialize that succeeded.
TApplication::~TApplication() {
    FreeHints();
    if (handle_) DestroyWindow(handle_);
    if (comInitialized_) OleUninitialize();
}

namespace {
TInitProcedure g_initProc = nullptr;
}  // namespace

TInitProcedure InitProc() { return g_initProc; }

// Returns the procedure it replaces, so that the new one can call it and keep the chain whole.
// After Initialize has run, proc is called at once, since Initialize will not call it any more.
TInitProcedure ChainInitProc(TInitProcedure proc) {
    const TInitProcedure previous = g_initProc;
    g_initProc = proc;
    if (proc && Application->Initialized()) proc();
    return previous;
}

// Only stores the procedure, also after Initialize; unlike ChainInitProc it never runs it.
void SetInitProc(TInitProcedure proc) { g_initProc = proc; }

void TApplication::Initialize() {
    if (initialized_) return;
    // Set before the start-up procedure runs: a nested Initialize returns at once, and a
    // ChainInitProc made from inside that procedure runs its own procedure immediately.
    initialized_ = true;
    HRESULT hr = OleInitialize(nullptr);
    // S_FALSE, OLE being initialized on this thread already, counts as success too and needs its
    // own OleUninitialize.
    comInitialized_ = SUCCEEDED(hr);
    if (g_initProc) g_initProc();
}

// A C++ exception must not travel through the Windows code that calls this procedure, so it is
// reported here. The result is then whatever was set before the throw, 0 at first.
LRESULT CALLBACK TApplication::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    try {
        Application->WndProc(window, message);
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return message.Result;
}

// Creates the hidden window on first use. The class is registered once per process, and a failed
// registration is remembered, so later calls raise as well.
HWND TApplication::Handle() {
    if (handle_) return handle_;
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &TApplication::WindowProcedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TApplication";
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) RaiseLastOSError();
    // Windows sends messages to the window before this call returns, while handle_ is still null;
    // WndProc therefore works with the window it is passed.
    handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"TApplication", title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle_) RaiseLastOSError();
    return handle_;
}

void TApplication::WndProc(HWND window, TMessage& message) {
    switch (message.Msg) {
        case CM_APPKEYDOWN: message.Result = IsShortCut(message) ? 1 : 0; return;
        // The break matters: the message still goes on to DefWindowProcW after the state is
        // updated.
        case WM_ACTIVATEAPP: SetActiveState(message.WParam != 0); break;
        // A close request to every window of the program (a task manager's)
        // reaches this hidden window too. The program closes through its
        // main form, which is asked on its own; this window, which routes the
        // shortcuts and owns the hint windows, stays for as long as the
        // program runs, also when the main form's close is refused.
        case WM_CLOSE: message.Result = 0; return;
        default: break;
    }
    message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
}

void TApplication::SetMainForm(TCustomForm* form) {
    if (mainForm_ == form) return;
    TCustomForm* old = mainForm_;
    mainForm_ = form;
    // The field must hold the new form by now. ReleaseFreeNotification looks at the fields, and
    // would keep the link to the old form if it still found it there.
    ReleaseFreeNotification(old);
    if (mainForm_) mainForm_->FreeNotification(this);
}

// One free notification link serves every reference to a component: it
// stays while another field still refers to it.
void TApplication::ReleaseFreeNotification(TComponent* component) {
    if (!component || component == mainForm_ || component == mouseControl_ || HintRefersTo(component)) return;
    component->RemoveFreeNotification(this);
}

void TApplication::SetTitle(const std::wstring& value) {
    title_ = value;
    if (handle_) SetWindowTextW(handle_, value.c_str());
}

std::wstring TApplication::ExeName() const {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

// Repeated notices of the same state are dropped, so the handlers run once per change. The hint is
// cancelled before OnDeactivate sees the program inactive.
void TApplication::SetActiveState(bool value) {
    if (active_ == value) return;
    active_ = value;
    if (!value) CancelHint();
    if (value && OnActivate) OnActivate(this);
    if (!value && OnDeactivate) OnDeactivate(this);
}

// DoMouseIdle calls this on every idle pass; the comparison keeps OnHint or the hint action from
// running again while the text is unchanged.
void TApplication::SetHint(const std::wstring& value) {
    if (hint_ == value) return;
    hint_ = value;
    if (OnHint)
        OnHint(this);
    else
        SendHintAction();
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // The pointers are cleared directly instead of through the setters, as the component is on its
    // way out and needs no link removed.
    if (component == mainForm_) mainForm_ = nullptr;
    if (component == mouseControl_) mouseControl_ = nullptr;
    HintComponentRemoved(component);
}

// ---------------------------------------------------------------------------
// TApplication: the loop
// ---------------------------------------------------------------------------

void TApplication::Run() {
    terminated_ = false;
    if (mainForm_) mainForm_->Show();
    while (!terminated_) HandleMessage();
    // The run is over; a later one (a test's) starts afresh.
    terminated_ = false;
}

// Only posts the request. The loop ends when ProcessMessage takes WM_QUIT, which Windows hands out
// after the other posted messages in the queue.
void TApplication::Terminate() { PostQuitMessage(0); }

// Returns true when a message was taken, even if it was WM_QUIT or its handling threw, and false
// only for an empty queue. HandleMessage relies on this to decide when to go idle.
bool TApplication::ProcessMessage(MSG& msg) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    try {
        // A key hides the hint, also one that a shortcut takes.
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) CancelHint();
        bool handled = false;
        if (OnMessage) OnMessage(msg, handled);
        // OnMessage has the first say, then the control's own key handling, then normal dispatch.
        // A key taken by either of the first two is not translated, so it produces no character
        // message.
        if (!handled && !IsKeyMsg(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    } catch (...) {
        HandleException(this);
    }
    return true;
}

// Offers a key message to a control before it is dispatched; true means it was consumed. A running
// drag comes first, then the window with the mouse capture, then the nearest control window at or
// above the target. The climb lets a control see keys sent to an inner window that is not a
// control itself.
bool TApplication::IsKeyMsg(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    if (ae_detail::DragKeyMessage(msg)) return true;
    HWND window = GetCapture();
    if (!window) {
        window = msg.hwnd;
        while (window && !IsControlWindow(window)) window = GetParent(window);
    }
    TWinControl* control = FindControl(window);
    if (!control) return false;
    // The key message is sent shifted by CN_BASE, so a control can tell this early offer from the
    // real message. WM_KEYDOWN arrives as CN_BASE + WM_KEYDOWN, and a non-zero result stops the
    // dispatch.
    return control->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

bool TApplication::IsShortCut(TMessage& message) {
    if (!OnShortCut) return false;
    bool handled = false;
    OnShortCut(ShortCut(static_cast<unsigned>(message.WParam), KeyDataToShiftState(message.LParam)), handled);
    return handled;
}

void TApplication::HandleMessage() {
    MSG msg;
    if (!ProcessMessage(msg)) Idle(true);
}

// Drains the queue without an idle pass and without waiting, so it returns as soon as no message
// is left.
void TApplication::ProcessMessages() {
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::RunIdle() { Idle(false); }

// Makes one idle pass and then, if wait is set, sleeps until the next message. OnIdle can set done
// to false to get another pass soon; that pass skips the action updates and the sleep.
void TApplication::Idle(bool wait) {
    bool done = true;
    try {
        DoMouseIdle();
        if (OnIdle) OnIdle(this, done);
        if (done) DoActionIdle();
    } catch (...) {
        HandleException(this);
    }
    // Has its own try block so that an exception in the idle handlers does not hold up the calls
    // queued by other threads. If some were run, the loop looks for messages again before it
    // sleeps.
    try {
        if (CheckSynchronize()) done = false;
    } catch (...) {
        HandleException(this);
    }
    if (wait && done) WaitMessage();
}

void TApplication::SetMouseControl(TControl* control) {
    if (mouseControl_ == control) return;
    TControl* old = mouseControl_;
    mouseControl_ = control;
    ReleaseFreeNotification(old);
    if (mouseControl_) mouseControl_->FreeNotification(this);
}

void TApplication::DoMouseIdle() {
    CheckHintMouse();
    POINT p;
    TControl* control = GetCursorPos(&p) ? FindDragTarget(p, true) : nullptr;
    if (control != mouseControl_) {
        TControl* old = mouseControl_;
        // The new control is stored, with its free notification, before the old one is told. If
        // the leave handler frees the new control, Notification clears mouseControl_ and the test
        // below fails, so no freed pointer is used.
        SetMouseControl(control);
        if (old) old->Perform(CM_MOUSELEAVE);
        // The leave handler may have freed the new control.
        if (mouseControl_ == control && control) control->Perform(CM_MOUSEENTER);
    }
    // The hint is taken again on every pass: a control that shows parts of
    // its own (a toolbar's buttons) changes its hint while the pointer stays
    // over it.
    std::wstring hint;
    // The nearest control with a hint wins, from the one under the pointer up through its parents.
    // If none has one, the empty text clears the last hint.
    for (TControl* c = mouseControl_; c; c = c->Parent())
        if (!c->Hint().empty()) {
            hint = c->Hint();
            break;
        }
    SetHint(GetLongHint(hint));
}

void TApplication::DoActionIdle() {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        // HandleAllocated is asked first, so Handle is not called on a form without a window.
        // Hidden forms and those disabled, as behind a modal dialog, are passed over.
        if (form->HandleAllocated() && IsWindowVisible(form->Handle()) && IsWindowEnabled(form->Handle()))
            form->UpdateActions();
    }
}

// ---------------------------------------------------------------------------
// TApplication: errors and message boxes
// ---------------------------------------------------------------------------

bool TApplication::HelpCommand(WORD command, ULONG_PTR data) {
    bool callHelp = true;
    return OnHelp ? OnHelp(command, data, callHelp) : false;
}

bool TApplication::HelpContext(int context) { return HelpCommand(HELP_CONTEXT, static_cast<ULONG_PTR>(context)); }

// Must be called from inside a catch block; elsewhere there is no current exception and it returns
// without doing anything. EAbort ends silently. What is not an Exception is wrapped in one, so
// OnException and ShowException deal with a single type.
void TApplication::HandleException(TObject* sender) {
    std::exception_ptr error = std::current_exception();
    if (!error) return;
    auto report = [&](Exception& e) {
        try {
            if (OnException)
                OnException(sender, e);
            else
                ShowException(e);
        } catch (...) {
            // A failing handler must not take the loop down with it.
        }
    };
    try {
        std::rethrow_exception(error);
    } catch (EAbort&) {
    } catch (Exception& e) {
        report(e);
    } catch (std::exception& e) {
        Exception wrapped(UTF8Decode(e.what()));
        report(wrapped);
    } catch (...) {
        Exception wrapped(L"Unknown error");
        report(wrapped);
    }
}

void TApplication::ShowException(const Exception& error) {
    std::wstring message = error.Message();
    // Adds a full stop when the last character sorts after it, as letters and digits do: "File not
    // found" becomes "File not found.", while "Failed!" and a text that already ends in a full
    // stop stay as they are.
    if (!message.empty() && message.back() > L'.') message += L'.';
    MessageBox(message, title_, MB_OK | MB_ICONSTOP);
}

// The owner is the thread's active window, or else the main form if it has a window; failing both,
// the box has no owner. An empty caption is replaced by the title.
int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags) {
    HWND owner = GetActiveWindow();
    if (!owner && mainForm_ && mainForm_->HandleAllocated()) owner = mainForm_->Handle();
    return ShowMessageBox(owner, text, caption.empty() ? title_ : caption, flags);
}
