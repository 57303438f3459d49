/*
 * Runs the windowed side of a program: forms, the message loop and the screen. Application->Run
 * pulls messages from the thread's queue, offers keys to the controls first, dispatches the rest
 * to the window procedures, and does mouse, action and cross-thread work when the queue is empty.
 * A form turns the window messages it receives into events, focus changes and close requests, and
 * ShowModal runs a nested loop on the same Application. Forms register themselves with Screen on
 * construction and leave it on destruction, so Screen holds the list that idle processing walks.
 * Application and Screen keep plain pointers to forms and controls, which free notifications or
 * RemoveForm clear when the target goes.
 */
#include "platform/forms.h"

#include "platform/controls_detail.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/scopeguard.h"
#include "platform/stringlist.h"
#include "platform/threads.h"

#include <ole2.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* control, bool topForm) {
    // With topForm false, the nearest form at or above the control is returned, so a form passed
    // in returns itself. With topForm true, the climb goes to the outermost parent, and the result
    // is null if that root is not a form, even when a form lies in between.
    if (!control) return nullptr;
    if (!topForm) {
        for (TControl* c = control; c; c = c->Parent())
            if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
        return nullptr;
    }
    while (control->Parent()) control = control->Parent();
    return dynamic_cast<TCustomForm*>(control);
}

// A hint can carry two texts split at the first bar: "Save|Saves the file" gives "Save" here and
// "Saves the file" from GetLongHint. Without a bar both functions return the whole text.
std::wstring GetShortHint(const std::wstring& hint) {
    auto bar = hint.find(L'|');
    return bar == std::wstring::npos ? hint : hint.substr(0, bar);
}

// Only the first bar splits, so "a|b|c" gives "b|c".
std::wstring GetLongHint(const std::wstring& hint) {
    auto bar = hint.find(L'|');
    return bar == std::wstring::npos ? hint : hint.substr(bar + 1);
}

// ---------------------------------------------------------------------------
// TCustomForm: life
// ---------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TControlCanvas>()), icon_(std::make_unique<TIcon>()) {
    // The field is set directly, so a new form starts hidden without a visibility change being
    // announced. Its window is made later, when the form is first shown or something asks for the
    // handle.
    visible_ = false;
    SetControlStyle(ControlStyle() | csAcceptsControls | csSetCaption | csDoubleClicks);
    SetParentFont(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    canvas_->SetControl(this);
    // From here on Screen holds a plain pointer to the form, which RemoveForm must take out before
    // the memory goes.
    Screen->AddForm(this);
}

// BeforeDestruction normally has removed the form already. A second RemoveForm finds nothing to
// erase and raises no event, and this call covers a form whose destructor runs without that step.
TCustomForm::~TCustomForm() { Screen->RemoveForm(this); }

// OnCreate runs once construction is complete, so virtual calls reach the derived class. An
// exception from the handler is reported and not passed on, which means the form continues to
// exist after a failed OnCreate.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    try {
        DoCreate();
    } catch (...) {
        Application->HandleException(this);
    }
}

// The order matters: the form hides first, so OnHide still sees it whole, then OnDestroy runs, and
// only then is it withdrawn from Application and Screen. A throwing OnDestroy is reported, and the
// teardown goes on.
void TCustomForm::BeforeDestruction() {
    if (Visible()) Hide();
    try {
        DoDestroy();
    } catch (...) {
        Application->HandleException(this);
    }
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
    Screen->RemoveForm(this);
    TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != opRemove) return;
    // SetMenu, rather than a plain reset, also detaches the menu from the live window and redraws
    // the bar.
    if (menu_ && component == menu_) SetMenu(nullptr);
    if (component == activeControl_) activeControl_ = nullptr;
    if (component == focusedControl_) focusedControl_ = nullptr;
}

// ---------------------------------------------------------------------------
// TCustomForm: window
// ---------------------------------------------------------------------------

void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // The inherited styles suit a child control; a form is a top-level window that ShowWindow
    // reveals later, so these bits must go before the border styles are added.
    params.Style &= ~(WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP);
    params.WndParent = ParentWindow();
    // Without a parent window, a form is owned by the main form's window once that exists. Windows
    // keeps an owned window above its owner and hides it when the owner is minimized. The main
    // form itself gets no owner.
    if (!params.WndParent) {
        TCustomForm* main = Application->MainForm();
        if (main && main != this && main->HandleAllocated()) params.WndParent = main->handle_;
    }
    switch (borderStyle_) {
        case bsNone: params.Style |= WS_POPUP; break;
        case bsSingle: params.Style |= WS_CAPTION; break;
        case bsSizeable: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
        case bsDialog:
            params.Style |= WS_POPUP | WS_CAPTION;
            params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
            break;
        case bsToolWindow:
            params.Style |= WS_CAPTION;
            params.ExStyle |= WS_EX_TOOLWINDOW;
            break;
        case bsSizeToolWin:
            params.Style |= WS_CAPTION | WS_THICKFRAME;
            params.ExStyle |= WS_EX_TOOLWINDOW;
            break;
    }
    if (borderStyle_ != bsNone && (borderIcons_ & biSystemMenu)) params.Style |= WS_SYSMENU;
    // Only the two ordinary frames carry minimize and maximize boxes; dialogs and tool windows
    // ignore those border icons.
    bool minMax = borderStyle_ == bsSingle || borderStyle_ == bsSizeable;
    if (minMax && (borderIcons_ & biMinimize)) params.Style |= WS_MINIMIZEBOX;
    if (minMax && (borderIcons_ & biMaximize)) params.Style |= WS_MAXIMIZEBOX;
    // Windows does not show the help button beside a minimize or maximize box, so the style is set
    // only when neither was added above.
    if ((borderIcons_ & biHelp) && !(params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
        params.ExStyle |= WS_EX_CONTEXTHELP;
    if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
    // CW_USEDEFAULT lets Windows choose: poDefault leaves both place and size to it, and the other
    // two styles leave one of them.
    if (position_ == poDefault || position_ == poDefaultPosOnly) params.X = params.Y = CW_USEDEFAULT;
    if (position_ == poDefault || position_ == poDefaultSizeOnly) params.Width = params.Height = CW_USEDEFAULT;
}

// Each new window starts without menu or icon, so both are attached again here, also after a
// recreation.
void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    if (menu_) ::SetMenu(handle_, menu_->Handle());
    // The form's own icon wins, then the application's. If both are empty no message is sent and
    // Windows shows its default.
    HICON icon = !icon_->Empty() ? icon_->Handle() : (!Application->Icon()->Empty() ? Application->Icon()->Handle() : nullptr);
    if (icon) {
        SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

void TCustomForm::DestroyWindowHandle() {
    // The window would take its menu with it; the menu is the TMainMenu's.
    if (handle_ && menu_) ::SetMenu(handle_, nullptr);
    TWinControl::DestroyWindowHandle();
}

// Computes the border around an empty client area from the styles the window would get, so it
// works before a window exists. Left and top come out negative: a frame of {-8, -31, 8, 8} means
// 16 pixels of extra width and 39 of extra height. Having a menu adds one menu line.
TRect TCustomForm::FrameSize() {
    TCreateParams params;
    CreateParams(params);
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, params.Style, menu_ != nullptr, params.ExStyle);
    return r;
}

// Before the window exists the client area is the outer size less the frame. It stops at zero, so
// a form smaller than its frame does not report a negative size.
TRect TCustomForm::GetClientRect() {
    if (handle_) return TWinControl::GetClientRect();
    TRect frame = FrameSize();
    int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    return TRect{0, 0, std::max(0, Width() - frameWidth), std::max(0, Height() - frameHeight)};
}

// Without a window, the outer size is derived from the frame: with a frame of {-8, -31, 8, 8}, a
// client area of 300 by 200 gives bounds of 316 by 239.
void TCustomForm::SetClientSize(int width, int height) {
    if (handle_) {
        TWinControl::SetClientSize(width, height);
        return;
    }
    TRect frame = FrameSize();
    SetBounds(Left(), Top(), width + frame.right - frame.left, height + frame.bottom - frame.top);
}

void TCustomForm::PaintWindow(HDC dc) {
    ae_detail::PaintOnCanvas(*canvas_, dc, [this] { Paint(); });
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

// Border style and icons take effect only in CreateParams, so a change needs a new window. The
// equality test spares the rebuild when nothing changed.
void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    if (borderIcons_ == value) return;
    borderIcons_ = value;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    if (formStyle_ == value) return;
    formStyle_ = value;
    // Topmost order can be changed on a live window, so no recreation is needed. Without a window,
    // CreateParams picks up the new style later.
    if (handle_)
        SetWindowPos(handle_, value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The user can minimize or maximize the window without going through SetWindowState, so a visible
// window is asked directly. While the form is hidden or has no window, the stored state tells how
// it will next be shown, unless a hidden window itself reports being minimized or maximized.
TWindowState TCustomForm::WindowState() const {
    if (handle_) {
        if (IsIconic(handle_)) return wsMinimized;
        if (IsZoomed(handle_)) return wsMaximized;
        if (IsWindowVisible(handle_)) return wsNormal;
    }
    return windowState_;
}

// On a hidden form this only records the state, and VisibleChanged turns it into the right
// ShowWindow command. Calling ShowWindow here would reveal the form early.
void TCustomForm::SetWindowState(TWindowState value) {
    windowState_ = value;
    if (handle_ && IsWindowVisible(handle_))
        ShowWindow(handle_, value == wsMaximized ? SW_MAXIMIZE : value == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
}

// The form does not own the menu. It asks for a free notification so that Notification can drop
// the pointer when the menu is destroyed first.
void TCustomForm::SetMenu(TMainMenu* value) {
    if (menu_ == value) return;
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = value;
    if (menu_) menu_->FreeNotification(this);
    if (!handle_) return;
    ::SetMenu(handle_, menu_ ? menu_->Handle() : nullptr);
    DrawMenuBar(handle_);
}

// ---------------------------------------------------------------------------
// TCustomForm: showing and closing
// ---------------------------------------------------------------------------

void TCustomForm::Show() {
    SetVisible(true);
    // Making an already visible form visible changes nothing, so this step is what brings such a
    // form to the front and activates it.
    if (handle_) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TCustomForm::ApplyPosition() {
    auto centreOn = [this](const TRect& r) {
        // Half the spare room goes on each side: a 320 by 240 form on a 1920 by 1080 screen lands
        // at 800, 420. The rectangle's own origin is added, so areas that do not start at zero
        // work too.
        SetBounds(r.left + (r.right - r.left - Width()) / 2, r.top + (r.bottom - r.top - Height()) / 2, Width(),
                  Height());
    };
    TCustomForm* main = Application->MainForm();
    switch (position_) {
        case poScreenCenter: centreOn(TRect{0, 0, Screen->Width(), Screen->Height()}); break;
        case poDesktopCenter: centreOn(Screen->DesktopRect()); break;
        case poMainFormCenter:
        case poOwnerFormCenter: {
            // poOwnerFormCenter uses the owner if it is a form and otherwise falls back to the
            // main form. With no main form, or when the form would be centred on itself, the
            // screen is used instead.
            TCustomForm* over = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
            if (!over) over = main;
            if (over && over != this)
                centreOn(over->BoundsRect());
            else
                centreOn(TRect{0, 0, Screen->Width(), Screen->Height()});
            break;
        }
        // The remaining positions leave the bounds alone: they are either the designed ones or
        // chosen by Windows when the window was created.
        default: break;
    }
}

// Carries out a change of visibility. The window is created first, so OnShow can use it, and
// OnShow runs before the positioning, so a size set in the handler is taken into account when the
// form is centred. Hiding a form that has no window does nothing and raises no OnHide.
void TCustomForm::VisibleChanged() {
    if (Visible()) {
        HandleNeeded();
        DoShow();
        ApplyPosition();
        int command = windowState_ == wsMaximized   ? SW_SHOWMAXIMIZED
                      : windowState_ == wsMinimized ? SW_SHOWMINIMIZED
                                                    : SW_SHOWNORMAL;
        ShowWindow(handle_, command);
        // Styles set after the window was created may not have moved it in the topmost order, so
        // this is asserted again on each show, without activating or moving the form.
        if (formStyle_ == fsStayOnTop)
            SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (handle_) {
        DoHide();
        ShowWindow(handle_, SW_HIDE);
    }
}

// Besides storing the value this marks it as fresh. ShowModal leaves the result of a finished run
// stale, so the next run starts from mrNone, but a result set between the runs is kept and closes
// the dialog at once.
void TCustomForm::SetModalResult(TModalResult value) {
    modalResult_ = value;
    modalResultStale_ = false;
}

namespace {

// Carries the arguments and the result of the window enumeration through its single LPARAM.
struct TaskWindows {
    HWND except;
    std::vector<HWND> disabled;
};

BOOL CALLBACK DisableTaskWindow(HWND window, LPARAM data) {
    auto* d = reinterpret_cast<TaskWindows*>(data);
    // Only windows that were enabled are recorded. A window already disabled, by an outer dialog
    // for example, is left out and so stays disabled when the inner dialog ends.
    if (window != d->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        d->disabled.push_back(window);
    }
    return TRUE;
}

// Disables the visible, enabled top-level windows of the thread but except;
// the list to enable again.
std::vector<HWND> DisableTaskWindows(HWND except) {
    TaskWindows data{except, {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableTaskWindow, reinterpret_cast<LPARAM>(&data));
    return data.disabled;
}

void EnableTaskWindows(const std::vector<HWND>& windows) {
    for (HWND window : windows)
        if (IsWindow(window)) EnableWindow(window, TRUE);
}

}  // namespace

// Shows the form and runs a message loop until a modal result is set and CloseModal accepts it.
// The form must be hidden, enabled and not already modal. Other visible windows of the thread are
// disabled meanwhile, and the scope guard undoes everything even if an exception leaves the loop.
TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || modal_) throw EInvalidOperation(SCannotShowModal);
    // A window holding the mouse, such as one in the middle of a drag, is told to stop first;
    // otherwise it would go on receiving the mouse input meant for the dialog.
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    if (modalResultStale_) modalResult_ = mrNone;
    modalResultStale_ = false;
    HWND activeWindow = GetActiveWindow();
    HandleNeeded();
    // The dialog belongs to the window it was opened from.
    if (activeWindow && activeWindow != handle_ && IsControlWindow(activeWindow) && !ParentWindow())
        SetWindowLongPtrW(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(activeWindow));
    modal_ = true;
    std::vector<HWND> disabled = DisableTaskWindows(handle_);
    // The order counts: the dialog is hidden, the other windows are enabled, and only then is the
    // former one activated, as a disabled window cannot take input. That window may have been
    // destroyed during the run, hence the IsWindow test.
    const TScopeGuard restore([&] {
        if (handle_ && Visible()) Hide();
        EnableTaskWindows(disabled);
        if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
        modal_ = false;
        modalResultStale_ = true;
    });
    Show();
    while (true) {
        // WM_QUIT may be taken by this nested loop. The terminated flag stays set, so each
        // enclosing modal loop cancels in turn and Run then ends. A form that refuses to close is
        // asked again after the next pass.
        if (Application->Terminated()) modalResult_ = mrCancel;
        if (modalResult_ != mrNone) {
            CloseModal();
            // CloseModal puts the result back to mrNone when the closing is refused, in which case
            // the loop carries on.
            if (modalResult_ != mrNone) break;
        }
        Application->HandleMessage();
    }
    return modalResult_;
}

// Asks OnCloseQuery and then OnClose. A refusal by either leaves caNone, which clears the result
// and keeps the dialog open. caFree posts the release, so the form still exists while ShowModal
// unwinds and returns its result.
void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone)
        modalResult_ = mrNone;
    else if (action == caFree)
        Release();
}

// A modal form only gets mrCancel here; the loop in ShowModal then asks the close questions, so
// they are not asked twice. For other forms the query comes first, then OnClose may replace the
// action, and caNone stops the close.
void TCustomForm::Close() {
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the program whichever action was chosen, as long as it is not
    // caNone.
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
        case caHide: Hide(); break;
        case caMinimize: SetWindowState(wsMinimized); break;
        default: Release(); break;
    }
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Release() {
    // Posted to the window, so that the form goes once the message being
    // handled (and everything before it in the queue) is done.
    PostMessageW(Handle(), CM_RELEASE, 0, 0);
}

// ---------------------------------------------------------------------------
// TCustomForm: activation and focus
// ---------------------------------------------------------------------------

void TCustomForm::SetActive(bool value) {
    active_ = value;
    if (value) {
        // A form activated without an active control takes the first one that FindNextControl
        // offers, so the keyboard has somewhere to go.
        if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true, false);
        Screen->SetActiveForm(this);
        SetWindowFocus();
        Perform(CM_ACTIVATE);
    } else {
        Perform(CM_DEACTIVATE);
    }
}

// Focus falls back to the form's own window when there is no active control or it cannot take the
// focus at present.
void TCustomForm::SetWindowFocus() {
    HWND target = activeControl_ && activeControl_->CanFocus() ? activeControl_->Handle() : Handle();
    if (GetFocus() != target) ::SetFocus(target);
}

// Rejects the form itself, controls of another form and controls that cannot be focused; null
// clears the choice. While the form is loading, the focus test is skipped, since parents may not
// be visible yet, and no focus is moved. On an inactive form the control is only remembered until
// SetActive uses it.
void TCustomForm::SetActiveControl(TWinControl* control) {
    if (activeControl_ != control) {
        if (control && (control == this || GetParentForm(control) != this ||
                        (!(ComponentState() & csLoading) && !control->CanFocus())))
            throw EInvalidOperation(SCannotFocus);
        activeControl_ = control;
    }
    if (!(ComponentState() & csLoading) && active_ && handle_ && (!control || !control->Focused())) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
    // Read beforehand because setting the control can change it. On an inactive form
    // SetActiveControl has only stored the choice, so SetFocus must follow to bring the form in.
    bool wasActive = active_;
    SetActiveControl(control);
    if (!wasActive) SetFocus();
}

// Drops references to a control that is losing its place. On removal, focusedControl_ moves up to
// the parent, so a later SetFocusedControl starts its walk from a control that still belongs to
// the form.
void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    if (removing && focusedControl_ && control->ContainsControl(focusedControl_))
        focusedControl_ = control->Parent();
    if (activeControl_ && control->ContainsControl(activeControl_)) activeControl_ = nullptr;
}

// Moves the recorded focus to the control and tells the controls on the way. With Edit1 in PanelA
// and Edit2 in PanelB, going from Edit1 to Edit2 sends CM_EXIT to Edit1 and PanelA, then CM_ENTER
// to PanelB and Edit2. False means that a handler moved the focus elsewhere, or that the form is
// being destroyed.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    if (ComponentState() & csDestroying) return false;
    if (control != this) activeControl_ = control;
    Screen->SetActiveForm(this);
    Screen->SetActiveControl(control);
    // A handler below may move the focus and so enter this method again. The nested call raises
    // the counter, and the outer one sees the difference and stops, leaving the newer state in
    // place.
    int generation = ++focusGeneration_;
    // The controls the focus left hear CM_EXIT, innermost first.
    while (focusedControl_ && !focusedControl_->ContainsControl(control)) {
        TWinControl* leaving = focusedControl_;
        // Updated before the message goes out, so that a nested call finds the walk in a
        // consistent state.
        focusedControl_ = leaving->Parent();
        leaving->Perform(CM_EXIT);
        if (generation != focusGeneration_) return false;
    }
    // Those it entered hear CM_ENTER, outermost first.
    while (focusedControl_ != control) {
        // Climbs from the target to the ancestor directly below focusedControl_. When that is
        // null, as on the first focus, the climb ends at the outermost parent, which is entered
        // first.
        TWinControl* next = control;
        while (next->Parent() != focusedControl_ && next->Parent()) next = next->Parent();
        focusedControl_ = next;
        next->Perform(CM_ENTER);
        if (generation != focusGeneration_) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
    return true;
}

void TCustomForm::SendCancelMode(TControl* sender) {
    if (active_ && activeControl_ && activeControl_ != sender)
        activeControl_->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(sender));
}

// Setting the focus to a window of an inactive form makes Windows activate it, so the form must be
// visible and enabled. On an active form something is done only if no control is active and the
// form lacks the focus itself.
void TCustomForm::SetFocus() {
    if (!active_) {
        if (!(Visible() && Enabled())) throw EInvalidOperation(SCannotFocus);
        SetWindowFocus();
        return;
    }
    if (!activeControl_ && !Focused()) ::SetFocus(Handle());
}

bool TCustomForm::CanFocus() { return Visible() && Enabled(); }

// ---------------------------------------------------------------------------
// TCustomForm: shortcuts and actions
// ---------------------------------------------------------------------------

bool TCustomForm::IsShortCut(TShortCut shortCut) {
    if (shortCut == 0) return false;
    bool handled = false;
    if (OnShortCut) OnShortCut(shortCut, handled);
    if (handled) return true;
    if (menu_ && menu_->IsShortCut(shortCut)) return true;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)); list && list->IsShortCut(shortCut))
            return true;
    return false;
}

void TCustomForm::UpdateActions() {
    // The lists are copied first because update handlers may add or free components, which would
    // shift the indexes of a direct walk.
    std::vector<TCustomActionList*> lists;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* list = dynamic_cast<TCustomActionList*>(Components(i))) lists.push_back(list);
    for (TCustomActionList* list : lists) {
        // A list freed by an earlier list's update handler is skipped.
        bool stillOwned = false;
        for (int i = 0; i < ComponentCount() && !stillOwned; ++i) stillOwned = Components(i) == list;
        if (stillOwned) list->UpdateActions();
    }
}

// ---------------------------------------------------------------------------
// TCustomForm: messages
// ---------------------------------------------------------------------------

void TCustomForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintHandler(message); return;
        case WM_ACTIVATE:
            // Not the default handling: the focus goes to the active
            // control, not to the form.
            SetActive(LOWORD(message.WParam) != WA_INACTIVE);
            return;
        case WM_ACTIVATEAPP:
            // Every top-level window hears of the switch; SetActiveState ignores the repeats.
            Application->SetActiveState(message.WParam != 0);
            DefaultHandler(message);
            return;
        case WM_CLOSE: Close(); return;
        case WM_COMMAND:
            // Menu commands arrive with a zero LParam and a zero high word. Control notifications
            // carry a window handle and accelerators a high word of one, so both pass on to the
            // base class.
            if (message.LParam == 0 && HIWORD(message.WParam) == 0 && menu_ &&
                menu_->DispatchCommand(LOWORD(message.WParam)))
                return;
            break;
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
            if (MenuOwnerDrawMessage(message)) return;
            break;
        case WM_INITMENUPOPUP:
            if (menu_ && menu_->DispatchPopup(reinterpret_cast<HMENU>(message.WParam))) return;
            break;
        case WM_MENUSELECT: {
            TMenuItem* item = nullptr;
            // A high word of 0xFFFF reports that the menu has closed. The item then stays null and
            // the hint below is cleared.
            if (menu_ && HIWORD(message.WParam) != 0xFFFF) {
                bool isPopup = (HIWORD(message.WParam) & MF_POPUP) != 0;
                // For an item that opens a submenu, the low word is its position and not a command
                // id, so the submenu's handle is fetched and used for the search.
                item = menu_->FindItem(isPopup ? reinterpret_cast<UINT_PTR>(GetSubMenu(reinterpret_cast<HMENU>(message.LParam), LOWORD(message.WParam)))
                                               : LOWORD(message.WParam),
                                       isPopup ? fkHandle : fkCommand);
            }
            Application->SetHint(item ? GetLongHint(item->Hint()) : std::wstring());
            break;
        }
        case WM_SYSCOLORCHANGE:
            NotifyControls(CM_SYSCOLORCHANGE);
            DefaultHandler(message);
            return;
        case CM_ACTIVATE: Activate(); return;
        case CM_DEACTIVATE: Deactivate(); return;
        case CM_VISIBLECHANGED: VisibleChanged(); return;
        // Free destroys the form, so nothing after it may touch a member.
        case CM_RELEASE: Free(); return;
        case CM_DIALOGKEY: {
            auto key = static_cast<WORD>(message.WParam);
            TShiftState shift = KeyDataToShiftState(message.LParam);
            // Tab moves through the form's controls and Shift+Tab goes backwards. With Ctrl or Alt
            // held the key is left to the base class. A result of 1 marks the key as used.
            if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
                SelectNext(activeControl_, !(shift & ssShift), true);
                message.Result = 1;
                return;
            }
            if ((key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) && !(shift & (ssCtrl | ssAlt)) &&
                activeControl_ && activeControl_->Parent()) {
                // Arrow keys are handled by the parent of the active control, so they move among
                // its neighbours, as within a group of radio buttons.
                activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
                message.Result = 1;
                return;
            }
            break;
        }
        case CM_RECREATEWND: {
            // Visibility is read before the base class replaces the window, because the new one is
            // created hidden. SW_SHOWNA shows it again without taking the activation.
            bool showing = handle_ && IsWindowVisible(handle_);
            TWinControl::Dispatch(message);
            if (showing && handle_) ShowWindow(handle_, SW_SHOWNA);
            return;
        }
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TApplication
// ---------------------------------------------------------------------------

TApplication* TApplicationRef::operator->() const {
    // Process-lifetime: forms may still be freed while statics go.
    static auto* application = new TApplication();
    return application;
}

TApplication::TApplication() : TComponent(nullptr), icon_(std::make_unique<TIcon>()) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The title defaults to the program's file name without folder and extension. The folder goes
    // first, so a dot in it cannot be mistaken for the extension, and only the last dot counts:
    // "Report.v2.exe" gives "Report.v2".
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
    // HandleException works on the exception currently being handled, so the stored one is thrown
    // again to make it current.
    HandleQueuedException = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            Application->HandleException(nullptr);
        }
    };
    // These hooks give the application's events a chance at an action. They return false when no
    // handler is set or it does not claim the action.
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

TApplication::~TApplication() {
    if (handle_) DestroyWindow(handle_);
    if (comInitialized_) OleUninitialize();
}

// Repeated calls do nothing after a success. Only a successful OleInitialize, which includes
// S_FALSE, is noted, so the destructor balances it with exactly one OleUninitialize.
void TApplication::Initialize() {
    if (comInitialized_) return;
    HRESULT hr = OleInitialize(nullptr);
    comInitialized_ = SUCCEEDED(hr);
}

LRESULT CALLBACK TApplication::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    // C++ exceptions must not travel through the Windows code that called this procedure, so they
    // are reported here and the result keeps the value it has.
    try {
        Application->WndProc(window, message);
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return message.Result;
}

// Creates the application's own hidden, zero-sized window on first use. The class is registered
// once per process, and the outcome of that one attempt is kept. Failure to register or create
// raises an error, so a returned handle is not null.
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
    handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"TApplication", title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle_) RaiseLastOSError();
    return handle_;
}

// Takes the window as a parameter because Windows already sends messages during CreateWindowExW,
// before handle_ has been assigned.
void TApplication::WndProc(HWND window, TMessage& message) {
    switch (message.Msg) {
        case CM_APPKEYDOWN: message.Result = IsShortCut(message) ? 1 : 0; return;
        case WM_ACTIVATEAPP: SetActiveState(message.WParam != 0); break;
        default: break;
    }
    message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
}

// The free notification lets Notification clear the pointer if the form is destroyed while it is
// the main one.
void TApplication::SetMainForm(TCustomForm* form) {
    if (mainForm_ == form) return;
    if (mainForm_) mainForm_->RemoveFreeNotification(this);
    mainForm_ = form;
    if (mainForm_) mainForm_->FreeNotification(this);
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

void TApplication::SetActiveState(bool value) {
    // WM_ACTIVATEAPP reaches both the forms and the application window, and this test makes the
    // events fire once per real change.
    if (active_ == value) return;
    active_ = value;
    if (value && OnActivate) OnActivate(this);
    if (!value && OnDeactivate) OnDeactivate(this);
}

void TApplication::SetHint(const std::wstring& value) {
    if (hint_ == value) return;
    hint_ = value;
    if (OnHint) OnHint(this);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == mainForm_) mainForm_ = nullptr;
    if (component == mouseControl_) mouseControl_ = nullptr;
}

// ---------------------------------------------------------------------------
// TApplication: the loop
// ---------------------------------------------------------------------------

void TApplication::Run() {
    // A quit left over from before would otherwise end the loop at once. Without a main form the
    // loop still runs, until something posts WM_QUIT.
    terminated_ = false;
    if (mainForm_) mainForm_->Show();
    while (!terminated_) HandleMessage();
    // The run is over; a later one (a test's) starts afresh.
    terminated_ = false;
}

// Only posts the request. The flag changes when ProcessMessage takes WM_QUIT from the queue, so
// messages already posted are handled first.
void TApplication::Terminate() { PostQuitMessage(0); }

// Takes at most one message and returns false only if the queue was empty. WM_QUIT counts as a
// message, so callers look at the flag to learn of it. Errors from handlers are reported here and
// the loop survives them.
bool TApplication::ProcessMessage(MSG& msg) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    try {
        bool handled = false;
        if (OnMessage) OnMessage(msg, handled);
        if (!handled && !IsKeyMsg(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    } catch (...) {
        HandleException(this);
    }
    return true;
}

// Offers a key message to the controls before Windows translates it. True means it was used up,
// and then neither TranslateMessage nor DispatchMessageW runs, so a consumed key press produces no
// character either.
bool TApplication::IsKeyMsg(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    if (ae_detail::DragKeyMessage(msg)) return true;
    // The window that captured the mouse gets the key first. Otherwise the search climbs from the
    // focused window to the nearest one belonging to a control, since a control can contain inner
    // windows of its own.
    HWND window = GetCapture();
    if (!window) {
        window = msg.hwnd;
        while (window && !IsControlWindow(window)) window = GetParent(window);
    }
    TWinControl* control = FindControl(window);
    if (!control) return false;
    // The notification number is the message offset by CN_BASE, which lets a control tell this
    // advance offer from the real key message.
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

// Empties the queue without waiting or doing idle work. Handlers run inside the caller, so state
// the caller relies on may have changed on return.
void TApplication::ProcessMessages() {
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::RunIdle() { Idle(false); }

// Runs when the queue is empty. An OnIdle handler that sets done to false asks to be called again
// at once, which skips both the action updates and the wait.
void TApplication::Idle(bool wait) {
    bool done = true;
    try {
        DoMouseIdle();
        if (OnIdle) OnIdle(this, done);
        if (done) DoActionIdle();
    } catch (...) {
        HandleException(this);
    }
    // Has its own try block, so that a failing idle handler does not keep calls queued by other
    // threads waiting. If some were run, the loop looks at the queue again before it sleeps.
    try {
        if (CheckSynchronize()) done = false;
    } catch (...) {
        HandleException(this);
    }
    if (wait && done) WaitMessage();
}

void TApplication::SetMouseControl(TControl* control) {
    if (mouseControl_ == control) return;
    if (mouseControl_) mouseControl_->RemoveFreeNotification(this);
    mouseControl_ = control;
    if (mouseControl_) mouseControl_->FreeNotification(this);
}

// Finds the control under the mouse and sends leave and enter messages when it differs from the
// last one. While it stays the same, nothing is done, and the hint is not worked out again either.
void TApplication::DoMouseIdle() {
    POINT p;
    TControl* control = GetCursorPos(&p) ? FindDragTarget(p, true) : nullptr;
    if (control == mouseControl_) return;
    TControl* old = mouseControl_;
    // The new control is registered before any handler runs, so that Notification clears the field
    // if a handler frees it.
    SetMouseControl(control);
    if (old) old->Perform(CM_MOUSELEAVE);
    // The leave handler may have freed the new control.
    if (mouseControl_ == control && control) control->Perform(CM_MOUSEENTER);
    std::wstring hint;
    // The innermost control with a hint of its own supplies the text; controls without one inherit
    // from their parents. If none has a hint, the application hint becomes empty.
    for (TControl* c = mouseControl_; c; c = c->Parent())
        if (!c->Hint().empty()) {
            hint = c->Hint();
            break;
        }
    SetHint(GetLongHint(hint));
}

void TApplication::DoActionIdle() {
    // The count is read on each pass, because an update handler may free forms. Disabled windows
    // are skipped, which leaves out the forms behind a modal dialog.
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->HandleAllocated() && IsWindowVisible(form->Handle()) && IsWindowEnabled(form->Handle()))
            form->UpdateActions();
    }
}

// ---------------------------------------------------------------------------
// TApplication: errors and message boxes
// ---------------------------------------------------------------------------

void TApplication::HandleException(TObject* sender) {
    // Must be called from within a catch block; elsewhere there is no current exception and the
    // call does nothing. EAbort is swallowed silently, and errors of other types are wrapped so
    // that OnException receives an Exception in each case.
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
    // The test compares character codes: a message ending in a letter or digit sorts above the
    // full stop and gets one added, while one ending in "." or "!" is left as it is.
    if (!message.empty() && message.back() > L'.') message += L'.';
    MessageBox(message, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags) {
    // The box is owned by the active window, or by the main form if none is active, so that it
    // stays above it.
    HWND owner = GetActiveWindow();
    if (!owner && mainForm_ && mainForm_->HandleAllocated()) owner = mainForm_->Handle();
    return ShowMessageBox(owner, text, caption.empty() ? title_ : caption, flags);
}

// ---------------------------------------------------------------------------
// TMonitor, TScreen
// ---------------------------------------------------------------------------

namespace {
MONITORINFO InfoOf(HMONITOR monitor) {
    MONITORINFO info{};
    // Windows requires the size to be filled in before the call. The rest starts at zero, so if
    // the monitor is gone the rectangles read as empty.
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    return info;
}
}  // namespace

bool TMonitor::Primary() const { return (InfoOf(handle_).dwFlags & MONITORINFOF_PRIMARY) != 0; }

TRect TMonitor::BoundsRect() const { return InfoOf(handle_).rcMonitor; }

TRect TMonitor::WorkareaRect() const { return InfoOf(handle_).rcWork; }

// Created on first use and not deleted, so forms destroyed late in the shutdown can still call
// RemoveForm.
TScreen* TScreenRef::operator->() const {
    static auto* screen = new TScreen();
    return screen;
}

TScreen::TScreen() : TComponent(nullptr) {
    struct Standard {
        TCursor slot;
        const wchar_t* id;
    };
    // crDefault must stay first in the table, because Cursors falls back on the first entry for an
    // unknown slot.
    static const Standard standard[] = {
        {crDefault, IDC_ARROW},      {crArrow, IDC_ARROW},       {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},
        {crSizeNESW, IDC_SIZENESW},  {crSizeNS, IDC_SIZENS},     {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE},
        {crUpArrow, IDC_UPARROW},    {crHourGlass, IDC_WAIT},    {crDrag, IDC_ARROW},        {crNoDrop, IDC_NO},
        {crHSplit, IDC_SIZEWE},      {crVSplit, IDC_SIZENS},     {crMultiDrag, IDC_ARROW},   {crSQLWait, IDC_WAIT},
        {crNo, IDC_NO},              {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},      {crHandPoint, IDC_HAND},
        {crSizeAll, IDC_SIZEALL},
    };
    for (const Standard& s : standard) cursors_.emplace_back(s.slot, LoadCursorW(nullptr, s.id));
    // A null cursor makes Windows show no pointer at all.
    cursors_.emplace_back(crNone, nullptr);
}

TScreen::~TScreen() = default;

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::DesktopRect() const {
    // The virtual screen spans all monitors and its origin can be negative: with a second
    // 1920-wide monitor to the left, x is -1920, the width 3840 and the right edge 1920.
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return TRect{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

TRect TScreen::WorkAreaRect() const {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

int TScreen::PixelsPerInch() const {
    TWindowDC dc(nullptr);
    return GetDeviceCaps(dc.Get(), LOGPIXELSY);
}

namespace {
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
    return TRUE;
}

int CALLBACK AddFontFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
    // Vertical forms ("@name") are not fonts of their own.
    if (font->lfFaceName[0] != L'@') reinterpret_cast<TStringList*>(data)->Add(font->lfFaceName);
    return 1;
}
}  // namespace

// Enumerates the monitors afresh on each call, rebuilding the list and its numbering. The TMonitor
// objects live in monitorPool_, which is not pruned, so pointers handed out earlier stay valid and
// a handle seen before gets the same object.
int TScreen::MonitorCount() {
    std::vector<HMONITOR> handles;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&handles));
    monitors_.clear();
    for (HMONITOR h : handles) {
        auto it = std::find_if(monitorPool_.begin(), monitorPool_.end(),
                               [h](const std::unique_ptr<TMonitor>& m) { return m->Handle() == h; });
        if (it == monitorPool_.end()) {
            monitorPool_.push_back(std::make_unique<TMonitor>(h, 0));
            it = monitorPool_.end() - 1;
        }
        (*it)->number_ = static_cast<int>(monitors_.size());
        monitors_.push_back(it->get());
    }
    return static_cast<int>(monitors_.size());
}

TMonitor* TScreen::Monitors(int index) {
    // Enumerates only if that has not happened yet; otherwise the index refers to the list from
    // the last MonitorCount.
    if (monitors_.empty()) MonitorCount();
    if (index < 0 || index >= static_cast<int>(monitors_.size())) throw EListError(SListIndexError, {index});
    return monitors_[static_cast<std::size_t>(index)];
}

TMonitor* TScreen::FindMonitor(HMONITOR handle) {
    if (!handle) return nullptr;
    // Looks in the known list first and enumerates again on a miss, so a monitor attached since
    // then is found on the second pass. A null handle, as mdNull can yield, gives null.
    for (int pass = 0; pass < 2; ++pass) {
        for (TMonitor* m : monitors_)
            if (m->Handle() == handle) return m;
        MonitorCount();
    }
    return nullptr;
}

// The primary monitor has its top left corner at 0, 0 by definition in Windows.
TMonitor* TScreen::PrimaryMonitor() { return FindMonitor(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

namespace {
DWORD MonitorFlags(TMonitorDefaultTo defaultTo) {
    switch (defaultTo) {
        case mdNull: return MONITOR_DEFAULTTONULL;
        case mdPrimary: return MONITOR_DEFAULTTOPRIMARY;
        default: return MONITOR_DEFAULTTONEAREST;
    }
}
}  // namespace

TMonitor* TScreen::MonitorFromPoint(TPoint point, TMonitorDefaultTo defaultTo) {
    return FindMonitor(::MonitorFromPoint(point, MonitorFlags(defaultTo)));
}

TMonitor* TScreen::MonitorFromWindow(HWND window, TMonitorDefaultTo defaultTo) {
    return FindMonitor(::MonitorFromWindow(window, MonitorFlags(defaultTo)));
}

TMonitor* TScreen::MonitorFromRect(const TRect& rect, TMonitorDefaultTo defaultTo) {
    return FindMonitor(::MonitorFromRect(&rect, MonitorFlags(defaultTo)));
}

TCustomForm* TScreen::Forms(int index) const {
    if (index < 0 || index >= FormCount()) throw EListError(SListIndexError, {index});
    return forms_[static_cast<std::size_t>(index)];
}

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
    // Erasing by value does nothing when the form is not listed, which allows repeated calls.
    std::erase(forms_, form);
    if (activeForm_ == form) {
        activeForm_ = nullptr;
        if (OnActiveFormChange) OnActiveFormChange(this);
    }
    if (activeControl_ && GetParentForm(activeControl_) == form) activeControl_ = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
    if (activeForm_ == form) return;
    activeForm_ = form;
    // The most recently active form comes first.
    auto it = std::find(forms_.begin(), forms_.end(), form);
    // Moves the form to the front and keeps the order of the others: activating C in A, B, C gives
    // C, A, B. A null form is not found and leaves the list alone.
    if (it != forms_.end()) std::rotate(forms_.begin(), it, it + 1);
    if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* control) {
    if (activeControl_ == control) return;
    // The old control's notification is withdrawn before the new one is requested, so only the
    // current control reports its destruction here.
    if (activeControl_) activeControl_->RemoveFreeNotification(this);
    activeControl_ = control;
    if (activeControl_) activeControl_->FreeNotification(this);
    if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == activeControl_) activeControl_ = nullptr;
}

void TScreen::SetCursor(TCursor value) {
    if (cursor_ == value) return;
    cursor_ = value;
    // A cursor other than crDefault is set at once.
    if (value != crDefault) {
        ::SetCursor(Cursors(value));
        return;
    }
    // Back to the own cursor of the window under the mouse (when it is
    // one of this thread's).
    POINT p;
    if (!GetCursorPos(&p)) return;
    HWND window = WindowFromPoint(p);
    // The window is asked to choose its cursor as if the mouse had just moved, with the hit-test
    // result telling it which part the pointer is over. Without this the old shape would remain
    // until the next real mouse movement.
    if (window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), WM_MOUSEMOVE));
}

HCURSOR TScreen::Cursors(int index) const {
    for (auto& [slot, cursor] : cursors_)
        if (slot == index) return cursor;
    return cursors_.front().second;
}

// Replaces an existing slot or adds a new one. Null stands for the standard arrow. The handle
// being replaced is not destroyed here.
void TScreen::SetCursors(int index, HCURSOR cursor) {
    for (auto& entry : cursors_)
        if (entry.first == index) {
            entry.second = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
            return;
        }
    cursors_.emplace_back(index, cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW));
}

// The list is built on the first call and kept. Windows reports a family once for each character
// set it supports, so the list is sorted and ignores duplicates to hold each name once.
TStrings* TScreen::Fonts() {
    if (fonts_) return fonts_.get();
    auto list = std::make_unique<TStringList>();
    list->SetSorted(true);
    list->SetDuplicates(dupIgnore);
    TWindowDC dc(nullptr);
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc.Get(), &query, &AddFontFamily, reinterpret_cast<LPARAM>(list.get()), 0);
    fonts_ = std::move(list);
    return fonts_.get();
}

// Reads all three fonts together, so whichever getter is called first fills the other two as well.
// Hints use the status bar font.
void TScreen::ReadSystemFonts() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW icon{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0);
    auto make = [](const LOGFONTW& lf) {
        auto font = std::make_unique<TFont>();
        font->SetHandle(CreateFontIndirectW(&lf));
        return font;
    };
    hintFont_ = make(metrics.lfStatusFont);
    menuFont_ = make(metrics.lfMenuFont);
    iconFont_ = make(icon);
}

TFont* TScreen::HintFont() {
    if (!hintFont_) ReadSystemFonts();
    return hintFont_.get();
}

TFont* TScreen::MenuFont() {
    if (!menuFont_) ReadSystemFonts();
    return menuFont_.get();
}

TFont* TScreen::IconFont() {
    if (!iconFont_) ReadSystemFonts();
    return iconFont_.get();
}
