/*
 * Runs a form's life: its window is made from the border, icon and position settings, then shown,
 * activated, run modally, closed and released. Window messages enter through Dispatch, which
 * either finishes them or passes them on to TWinControl. SetVisible leads to VisibleChanged, and
 * Close to CloseQuery and then DoClose, while ShowModal loops on modalResult_ until CloseModal
 * accepts it. Two fields follow the focus: activeControl_ is the control to focus when the form is
 * active, and focusedControl_ marks how far the enter and exit messages have got. Menus, controls
 * and the popup parent are held as plain pointers, which Notification clears when their objects
 * go.
 */
#include "platform/controls/forms.h"

#include "platform/controls/controls_detail.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/threads.h"
#include "platform/rtl/scopeguard.h"

#include <ole2.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* control, bool topForm) {
    // With topForm false the search starts at control itself, so a form passed in is its own
    // answer. With topForm true the walk goes on to the root, past forms embedded in other forms.
    if (!control) return nullptr;
    if (!topForm) {
        for (TControl* c = control; c; c = c->Parent())
            if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
        return nullptr;
    }
    while (control->Parent()) control = control->Parent();
    // The root need not be a form: a control not yet placed on one gives nullptr here.
    return dynamic_cast<TCustomForm*>(control);
}

// A hint holds a short and a long text split at the first bar: "Save|Writes the file" gives
// "Save". Without a bar the whole text serves as both.
std::wstring GetShortHint(const std::wstring& hint) {
    auto bar = hint.find(L'|');
    return bar == std::wstring::npos ? hint : hint.substr(0, bar);
}

// "Save|Writes the file" gives "Writes the file", and "Save|" gives an empty text, not "Save".
std::wstring GetLongHint(const std::wstring& hint) {
    auto bar = hint.find(L'|');
    return bar == std::wstring::npos ? hint : hint.substr(bar + 1);
}

// ---------------------------------------------------------------------------
// TCustomForm: life
// ---------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TControlCanvas>()), icon_(std::make_unique<TIcon>()) {
    visible_ = false;
    SetControlStyle(ControlStyle() | csAcceptsControls | csSetCaption | csDoubleClicks);
    SetParentFont(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    canvas_->SetControl(this);
    Screen->AddForm(this);
}

// The form is normally off the list since BeforeDestruction. This call covers a constructor of a
// derived class that throws, where the base destructor runs on its own and Screen would keep a
// dead pointer.
TCustomForm::~TCustomForm() { Screen->RemoveForm(this); }

// OnCreate runs after the constructors, so the handler sees the complete object. An exception from
// it is reported and the form stays alive.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    try {
        DoCreate();
    } catch (...) {
        Application->HandleException(this);
    }
}

// The order matters: hiding comes first so that OnHide still finds a whole form, then OnDestroy
// runs, and then the global references go. An exception from OnDestroy is reported and does not
// stop the destruction.
void TCustomForm::BeforeDestruction() {
    if (Visible()) Hide();
    try {
        DoDestroy();
    } catch (...) {
        Application->HandleException(this);
    }
    // Other forms read MainForm when they centre themselves or hand over their owned windows, so
    // it must not go on pointing here.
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
    // Going through SetMenu also takes the menu off the window, which clearing the pointer alone
    // would not do.
    if (menu_ && component == menu_) SetMenu(nullptr);
    if (component == activeControl_) activeControl_ = nullptr;
    if (component == focusedControl_) focusedControl_ = nullptr;
    if (component == popupParent_) {
        // Its window has gone (and handed this one to the main form).
        popupParent_ = nullptr;
        // For a top-level window GWLP_HWNDPARENT sets the owner. A child form is left out because
        // it has a parent in place of an owner.
        if (handle_ && !IsChildForm())
            SetWindowLongPtrW(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(OwnerWindow()));
    }
}

// ---------------------------------------------------------------------------
// TCustomForm: window
// ---------------------------------------------------------------------------

void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // A child form keeps the child window the base made (in its parent, at
    // its bounds, visible when the form is); a top-level form shows itself.
    const bool child = IsChildForm();
    // WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX. Left over
    // from the base, they would give the form boxes that borderIcons_ did not ask for.
    params.Style &= ~static_cast<DWORD>(WS_GROUP | WS_TABSTOP);
    if (!child) {
        // WS_VISIBLE goes too, because VisibleChanged shows the window itself, after OnShow and
        // the positioning.
        params.Style &= ~static_cast<DWORD>(WS_CHILD | WS_VISIBLE);
        params.WndParent = OwnerWindow();
    }
    switch (borderStyle_) {
        case bsNone:
            // A window with neither WS_POPUP nor WS_CHILD is an overlapped one, to which the
            // system gives a caption even when none is asked for.
            if (!child) params.Style |= WS_POPUP;
            break;
        case bsSingle: params.Style |= WS_CAPTION; break;
        case bsSizeable: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
        case bsDialog:
            // WS_POPUP and WS_CHILD exclude each other, so a child dialog form gets the caption
            // and frame alone.
            params.Style |= (child ? 0 : WS_POPUP) | WS_CAPTION;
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
    // WS_SYSMENU needs WS_CAPTION, which each border style above except bsNone has set.
    if (borderStyle_ != bsNone && (borderIcons_ & biSystemMenu)) params.Style |= WS_SYSMENU;
    bool minMax = borderStyle_ == bsSingle || borderStyle_ == bsSizeable;
    if (minMax && (borderIcons_ & biMinimize)) params.Style |= WS_MINIMIZEBOX;
    if (minMax && (borderIcons_ & biMaximize)) params.Style |= WS_MAXIMIZEBOX;
    // Windows does not combine the help button with minimize or maximize boxes. The test reads the
    // style built so far, so it must follow the two lines above.
    if ((borderIcons_ & biHelp) && !(params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
        params.ExStyle |= WS_EX_CONTEXTHELP;
    if (child) return;
    if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
    if (position_ == poDefault || position_ == poDefaultPosOnly) params.X = params.Y = CW_USEDEFAULT;
    if (position_ == poDefault || position_ == poDefaultSizeOnly) params.Width = params.Height = CW_USEDEFAULT;
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    // The flag told of the previous window. It is reset before ApplyAlphaBlend works on the new
    // one.
    layeredByAlphaBlend_ = false;
    ApplyAlphaBlend();
    // The forms this one is the popup parent of belong to the new window.
    HandOverOwnedWindows(handle_);
    if (menu_) ::SetMenu(handle_, menu_->Handle());
    // The form's own icon wins, then the application's. With neither, no WM_SETICON is sent.
    HICON icon = !icon_->Empty() ? icon_->Handle() : (!Application->Icon()->Empty() ? Application->Icon()->Handle() : nullptr);
    if (icon) {
        SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

void TCustomForm::DestroyWindowHandle() {
    // The window would take its menu with it; the menu is the TMainMenu's.
    if (handle_ && menu_) ::SetMenu(handle_, nullptr);
    // And the windows it owns: those of the forms it is the popup parent of
    // go to the main form meanwhile (back again when this window is made
    // anew).
    if (handle_) {
        // nullptr is handed over when this is the main form itself or when the main form has no
        // window. HandleAllocated is asked first so that no window gets made during the
        // destruction.
        TCustomForm* main = Application->MainForm();
        HandOverOwnedWindows(main && main != this && main->HandleAllocated() ? main->handle_ : nullptr);
    }
    TWinControl::DestroyWindowHandle();
}

// Measures the frame without a window, by growing an empty client area with the styles
// CreateParams would use. Left and top come out negative: {-8, -31, 8, 8} means a frame 16 wide
// and 39 high in all.
TRect TCustomForm::FrameSize() {
    TCreateParams params;
    CreateParams(params);
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, params.Style, menu_ != nullptr, params.ExStyle);
    return r;
}

TRect TCustomForm::GetClientRect() {
    if (handle_) return TWinControl::GetClientRect();
    // Before the window exists the client area is worked out from the bounds: 320 x 240 less a
    // frame of 16 x 39 gives 304 x 201. The result stays at 0 when the frame is larger than the
    // form.
    TRect frame = FrameSize();
    int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    return TRect{0, 0, std::max(0, Width() - frameWidth), std::max(0, Height() - frameHeight)};
}

void TCustomForm::SetClientSize(int width, int height) {
    if (handle_) {
        TWinControl::SetClientSize(width, height);
        return;
    }
    // The reverse of GetClientRect: a client width of 304 with frame edges at -8 and 8 gives
    // bounds 304 + 8 + 8 = 320 wide.
    TRect frame = FrameSize();
    SetBounds(Left(), Top(), width + frame.right - frame.left, height + frame.bottom - frame.top);
}

void TCustomForm::PaintWindow(HDC dc) {
    ae_detail::PaintOnCanvas(*canvas_, dc, [this] { Paint(); });
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (borderStyle_ == value) return;
    borderStyle_ = value;
    // Border and icons are turned into window styles in CreateParams, so a change takes effect by
    // making the window anew.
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
    // Staying on top can be changed on a live window, so it is not recreated here. Without a
    // window, CreateParams picks the new style up later.
    if (handle_)
        SetWindowPos(handle_, value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The live window is asked first, because the user can minimize or maximize it without going
// through SetWindowState. The stored state answers when there is no window, or a hidden one that
// is neither minimized nor maximized.
TWindowState TCustomForm::WindowState() const {
    if (handle_) {
        if (IsIconic(handle_)) return wsMinimized;
        if (IsZoomed(handle_)) return wsMaximized;
        if (IsWindowVisible(handle_)) return wsNormal;
    }
    return windowState_;
}

// On a hidden form the state is just stored, and VisibleChanged applies it at the next showing.
// ShowWindow here would make the form appear too early.
void TCustomForm::SetWindowState(TWindowState value) {
    windowState_ = value;
    if (handle_ && IsWindowVisible(handle_))
        ShowWindow(handle_, value == wsMaximized ? SW_MAXIMIZE : value == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
}

void TCustomForm::SetMenu(TMainMenu* value) {
    if (menu_ == value) return;
    // The notifications move along with the pointer, so that Notification hears when the current
    // menu is freed and no longer hears of the old one.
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
    // Making the form visible comes first, since that creates the window. The call after it then
    // raises the form, which also brings forward one that was already visible but covered; a child
    // form is raised without being activated.
    SetVisible(true);
    if (handle_)
        SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | (IsChildForm() ? SWP_NOACTIVATE : 0));
}

void TCustomForm::ApplyPosition() {
    // Centres at the current size: a 320 x 240 form on a 1920 x 1080 screen gets left 800 and top
    // 420.
    auto centreOn = [this](const TRect& r) {
        SetBounds(r.left + (r.right - r.left - Width()) / 2, r.top + (r.bottom - r.top - Height()) / 2, Width(),
                  Height());
    };
    TCustomForm* main = Application->MainForm();
    switch (position_) {
        case poScreenCenter: centreOn(TRect{0, 0, Screen->Width(), Screen->Height()}); break;
        case poDesktopCenter: centreOn(Screen->DesktopRect()); break;
        case poMainFormCenter:
        case poOwnerFormCenter: {
            // The owner counts only if it is a form; otherwise the main form is used. With no main
            // form, or when this is the main form, the screen is used.
            TCustomForm* over = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
            if (!over) over = main;
            if (over && over != this)
                centreOn(over->BoundsRect());
            else
                centreOn(TRect{0, 0, Screen->Width(), Screen->Height()});
            break;
        }
        default: break;
    }
}

void TCustomForm::VisibleChanged() {
    if (Visible() && IsChildForm()) {
        // Shown like a control of its parent: where it is, not activated.
        HandleNeeded();
        DoShow();
        ShowWindow(handle_, SW_SHOWNA);
    } else if (Visible()) {
        // OnShow runs when the window exists but is not yet shown. A handler may therefore resize
        // the form, and ApplyPosition centres it at the final size before it appears.
        HandleNeeded();
        DoShow();
        ApplyPosition();
        MoveToDefaultMonitor();
        int command = windowState_ == wsMaximized   ? SW_SHOWMAXIMIZED
                      : windowState_ == wsMinimized ? SW_SHOWMINIMIZED
                                                    : SW_SHOWNORMAL;
        ShowWindow(handle_, command);
        if (formStyle_ == fsStayOnTop)
            SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (handle_) {
        // OnHide runs while the window is still on the screen.
        DoHide();
        ShowWindow(handle_, SW_HIDE);
    }
}

// Clearing the stale mark lets a result set before ShowModal, or in OnShow, count. The loop then
// tries to close before it handles a message.
void TCustomForm::SetModalResult(TModalResult value) {
    modalResult_ = value;
    modalResultStale_ = false;
}

namespace {

// Travels through EnumThreadWindows as its LPARAM: the window to spare goes in, the windows really
// disabled come out.
struct TaskWindows {
    HWND except;
    std::vector<HWND> disabled;
};

BOOL CALLBACK DisableTaskWindow(HWND window, LPARAM data) {
    auto* d = reinterpret_cast<TaskWindows*>(data);
    // A window that is already disabled is not recorded, so it stays disabled afterwards. With
    // nested dialogs the inner one thus does not enable what the outer one has disabled.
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
    // A window on the list may have been destroyed while the dialog ran.
    for (HWND window : windows)
        if (IsWindow(window)) EnableWindow(window, TRUE);
}

}  // namespace

// Runs its own message loop until a result is accepted, with the thread's other visible windows
// disabled. It throws for a form that is visible, disabled or already modal.
TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || modal_) throw EInvalidOperation(SCannotShowModal);
    // Ends a drag or other mouse capture in progress, whose window would otherwise keep getting
    // the mouse input meant for the dialog.
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    // A result left from the previous run would close the dialog at once. One set by
    // SetModalResult since then is not stale and is kept.
    if (modalResultStale_) modalResult_ = mrNone;
    modalResultStale_ = false;
    // Read before the dialog is shown, because showing it changes the active window.
    HWND activeWindow = GetActiveWindow();
    HandleNeeded();
    // The dialog belongs to the window it was opened from.
    if (activeWindow && activeWindow != handle_ && IsControlWindow(activeWindow) && !ParentWindow() && !popupParent_)
        SetWindowLongPtrW(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(activeWindow));
    modal_ = true;
    std::vector<HWND> disabled = DisableTaskWindows(handle_);
    // Runs on a normal return and on an exception alike, so the other windows do not stay
    // disabled. They are enabled before the old window is activated, because a disabled window
    // cannot take the focus.
    const TScopeGuard restore([&] {
        if (handle_ && Visible()) Hide();
        EnableTaskWindows(disabled);
        if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
        modal_ = false;
        modalResultStale_ = true;
    });
    Show();
    while (true) {
        // The end of the application counts as a cancel, so nested modal loops unwind too.
        if (Application->Terminated()) modalResult_ = mrCancel;
        if (modalResult_ != mrNone) {
            CloseModal();
            // CloseModal puts the result back to mrNone when the closing is refused, and the loop
            // then goes on.
            if (modalResult_ != mrNone) break;
        }
        Application->HandleMessage();
    }
    return modalResult_;
}

void TCustomForm::CloseModal() {
    // Starting from caNone makes a refusal by CloseQuery the same as an OnClose that sets caNone.
    // For caHide nothing is done here, as the guard in ShowModal hides the form.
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

void TCustomForm::Close() {
    // A modal form just gets a result here. The loop in ShowModal then calls CloseModal, which
    // asks CloseQuery, so the question is not put twice.
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the program, whichever action other than caNone OnClose chose.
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
        // The first activation picks a control to focus. Later ones reuse activeControl_, which
        // deactivation leaves in place, so the focus returns to where it was.
        if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true, false);
        Screen->SetActiveForm(this);
        // The focus moves before CM_ACTIVATE, so OnActivate runs with the focus already placed.
        SetWindowFocus();
        Perform(CM_ACTIVATE);
    } else {
        Perform(CM_DEACTIVATE);
    }
}

void TCustomForm::SetWindowFocus() {
    // The form's own window takes the focus when there is no active control or it cannot be
    // focused just now, for example while disabled.
    HWND target = activeControl_ && activeControl_->CanFocus() ? activeControl_->Handle() : Handle();
    if (GetFocus() != target) ::SetFocus(target);
}

// On an inactive form this only records the control, and SetActive focuses it later. While the
// form is loading, CanFocus is not asked, as the controls may not be ready yet. A control of
// another form, or the form itself, throws.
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
    // Read before the change. On an active form SetActiveControl has already moved the focus;
    // otherwise SetFocus must bring it to this form.
    bool wasActive = active_;
    SetActiveControl(control);
    if (!wasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    // The mark moves up to the parent, so that the next SetFocusedControl does not send CM_EXIT to
    // a control that is being removed.
    if (removing && focusedControl_ && control->ContainsControl(focusedControl_))
        focusedControl_ = control->Parent();
    if (activeControl_ && control->ContainsControl(activeControl_)) activeControl_ = nullptr;
}

// Moves the focus mark from the old control to the new one. Going from A in panel P to B in panel
// Q, CM_EXIT goes to A and P, then CM_ENTER to Q and B; the form contains both and hears neither.
// The answer is false when the form is being destroyed or a handler moved the focus again.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    if (ComponentState() & csDestroying) return false;
    if (control != this) activeControl_ = control;
    Screen->SetActiveForm(this);
    Screen->SetActiveControl(control);
    // Each call takes a new number. If a handler below moves the focus, the nested call raises it,
    // say from 5 to 6, and the outer call sees the difference and stops, leaving the newer state
    // alone.
    int generation = ++focusGeneration_;
    // The controls the focus left hear CM_EXIT, innermost first.
    while (focusedControl_ && !focusedControl_->ContainsControl(control)) {
        TWinControl* leaving = focusedControl_;
        // The mark moves before the message is sent, so a nested call from the handler starts from
        // the right place and does not send CM_EXIT to this control again.
        focusedControl_ = leaving->Parent();
        leaving->Perform(CM_EXIT);
        if (generation != focusGeneration_) return false;
    }
    // Those it entered hear CM_ENTER, outermost first.
    while (focusedControl_ != control) {
        // Climbs from the target to the control just below the mark, one level per round. With no
        // mark yet, the climb ends at the outermost parent.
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

// An inactive form must be visible and enabled, or this throws. An active one with an active
// control needs nothing, since the focus already follows that control.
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
    // 0 means no shortcut. Otherwise OnShortCut is asked first and can take the key before the
    // menu, and the menu before the action lists the form owns.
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

namespace {
// The visible action clients (csActionClient) in control and below it,
// depth first; the children of a hidden control are skipped with it.
void CollectActionClients(TControl* control, TComponentList& clients) {
    if (!control->Visible()) return;
    if (control->ControlStyle() & csActionClient) clients.Add(control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
        for (int i = 0; i < windowed->ControlCount(); ++i) CollectActionClients(windowed->Controls(i), clients);
}
}  // namespace

void TCustomForm::UpdateActions() {
    // Each action is updated once in the pass, by its list or by the first
    // client that asks.
    const TActionUpdatePass pass;
    // The lists are gathered first because an update handler may add or free components, which
    // would upset a loop over Components.
    std::vector<TCustomActionList*> lists;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* list = dynamic_cast<TCustomActionList*>(Components(i))) lists.push_back(list);
    for (TCustomActionList* list : lists) {
        // A list freed by an earlier list's update handler is skipped.
        bool stillOwned = false;
        // Compares pointers without following them, since the list may already be freed.
        for (int i = 0; i < ComponentCount() && !stillOwned; ++i) stillOwned = Components(i) == list;
        if (stillOwned) list->UpdateActions();
    }
    // Then the action clients: a control that shows an action (or, like a
    // dock site or a navigation bar, the actions of its items) updates it.
    // The list drops a client freed by an earlier client's update.
    TComponentList clients(false);
    CollectActionClients(this, clients);
    while (clients.Count() > 0) {
        auto* client = static_cast<TControl*>(clients.Items(0));
        // Taken off before the call, so the loop moves on even if the client frees itself or
        // others while updating.
        clients.Delete(0);
        client->InitiateAction();
    }
}

// ---------------------------------------------------------------------------
// TCustomForm: messages
// ---------------------------------------------------------------------------

namespace {

// A help request for a window (F1 in a control of the form) asks the
// application for the help context of the control, or of its nearest
// parent that has one; true when there was one.
bool FormHelpRequest(const HELPINFO& info) {
    if (info.iContextType != HELPINFO_WINDOW) return false;
    TControl* control = nullptr;
    // The window may be an inner one that belongs to no control, so the search climbs the window
    // parents until a control is found.
    for (auto window = static_cast<HWND>(info.hItemHandle); window && !control; window = GetParent(window))
        control = FindControl(window);
    while (control && control->HelpContext() == 0) control = control->Parent();
    if (!control) return false;
    Application->HelpContext(control->HelpContext());
    return true;
}

// Offers action to the visible controls inside container, depth first,
// until one takes it.
bool OfferActionToChildren(TWinControl* container, TBasicAction* action) {
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* control = container->Controls(i);
        if (!control->Visible()) continue;
        if (control->ExecuteAction(action)) return true;
        if (auto* inner = dynamic_cast<TWinControl*>(control); inner && OfferActionToChildren(inner, action))
            return true;
    }
    return false;
}
}  // namespace

// A case that returns has finished the message; one that breaks lets TWinControl handle it at the
// end.
void TCustomForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT: PaintHandler(message); return;
        case CM_ACTIONEXECUTE: {
            // The form's controls first, then the form itself; 1: taken.
            auto* action = reinterpret_cast<TBasicAction*>(message.LParam);
            message.Result = action && (OfferActionToChildren(this, action) || ExecuteAction(action)) ? 1 : 0;
            return;
        }
        case WM_ACTIVATE:
            // Not the default handling: the focus goes to the active
            // control, not to the form.
            SetActive(LOWORD(message.WParam) != WA_INACTIVE);
            return;
        case WM_ACTIVATEAPP:
            Application->SetActiveState(message.WParam != 0);
            DefaultHandler(message);
            return;
        case WM_CLOSE: Close(); return;
        case WM_COMMAND:
            // A menu choice has a zero LParam and a zero high word. A control's notification
            // carries its window in LParam, and an accelerator has 1 in the high word.
            if (message.LParam == 0 && HIWORD(message.WParam) == 0 && menu_ &&
                menu_->DispatchCommand(LOWORD(message.WParam)))
                return;
            break;
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
            if (MenuOwnerDrawMessage(message)) return;
            break;
        case WM_HELP:
            if (FormHelpRequest(*reinterpret_cast<const HELPINFO*>(message.LParam))) {
                message.Result = TRUE;
                return;
            }
            break;
        case WM_INITMENUPOPUP:
            if (menu_ && menu_->DispatchPopup(reinterpret_cast<HMENU>(message.WParam))) return;
            break;
        case WM_MENUSELECT: {
            TMenuItem* item = nullptr;
            // A high word of 0xFFFF comes when the menu closes. The item then stays nullptr and
            // the hint is cleared.
            if (menu_ && HIWORD(message.WParam) != 0xFFFF) {
                bool isPopup = (HIWORD(message.WParam) & MF_POPUP) != 0;
                // For a submenu the low word is its position, not a command id, so the item is
                // found by the submenu's handle.
                item = menu_->FindItem(isPopup ? reinterpret_cast<UINT_PTR>(GetSubMenu(reinterpret_cast<HMENU>(message.LParam), LOWORD(message.WParam)))
                                               : LOWORD(message.WParam),
                                       isPopup ? fkHandle : fkCommand);
            }
            Application->SetHint(item ? GetLongHint(item->Hint()) : std::wstring());
            break;
        }
        case WM_SYSCOLORCHANGE:
            // Windows sends this to top-level windows only, so the form passes it on to its
            // controls.
            NotifyControls(CM_SYSCOLORCHANGE);
            DefaultHandler(message);
            return;
        case WM_SETTINGCHANGE:  // also WM_WININICHANGE, the same number
            NotifyControls(CM_WININICHANGE);
            DefaultHandler(message);
            return;
        case CM_ACTIVATE: Activate(); return;
        case CM_DEACTIVATE: Deactivate(); return;
        case CM_VISIBLECHANGED: VisibleChanged(); return;
        // The form no longer exists after Free, so nothing may touch it before the return.
        case CM_RELEASE: Free(); return;
        case CM_DIALOGKEY: {
            auto key = static_cast<WORD>(message.WParam);
            TShiftState shift = KeyDataToShiftState(message.LParam);
            // Tab moves forward and Shift+Tab backward. With Ctrl or Alt held the key is left to
            // the base.
            if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
                SelectNext(activeControl_, !(shift & ssShift), true);
                message.Result = 1;
                return;
            }
            if ((key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) && !(shift & (ssCtrl | ssAlt)) &&
                activeControl_ && activeControl_->Parent()) {
                // Arrow keys move among the controls of the active control's own parent: right and
                // down forward, left and up backward.
                activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
                message.Result = 1;
                return;
            }
            break;
        }
        case CM_RECREATEWND: {
            // Noted before the base replaces the window. A top-level window is created without
            // WS_VISIBLE, so it must be shown again, here without activating it and without a
            // second OnShow.
            bool showing = handle_ && IsWindowVisible(handle_);
            TWinControl::Dispatch(message);
            if (showing && handle_) ShowWindow(handle_, SW_SHOWNA);
            return;
        }
        default: break;
    }
    TWinControl::Dispatch(message);
}
