/*
 * Implements popup forms that belong to an owner control, together with the window tests that
 * decide what counts as inside them. ShowPopup settles size and position, enters the popup in a
 * shared open list, shows it, picks a focus target and may then run a message loop; ClosePopup
 * takes it off the list before hiding it. A popup counts as open while it is listed, whatever its
 * visibility. The relation tests go from a window to its popup and on to that popup's owner
 * control, so nested popups belong to the control that opened them. Activation messages are locked
 * while a popup closes, and Deactivate honours that lock, so one close does not set off others.
 */
#include "ui/foundation/popups/cxCustomPopupWindow.h"

#include "platform/rtl/scopeguard.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include "platform/controls/messages.h"

#include <algorithm>

bool ContainerPopupFlag = false;

namespace cxcustompopupwindow {

HWND HandleOf(TControl* control) {
    // The cast gives nullptr for a null control and for one without a window class of its own.
    // Callers rely on nullptr meaning "no window yet", so HandleAllocated is asked before Handle.
    auto* windowed = dynamic_cast<TWinControl*>(control);
    return windowed && windowed->HandleAllocated() ? windowed->Handle() : nullptr;
}

bool IsRelatedWindow(HWND window, HWND wnd) {
    // The equality test is needed here because IsWindowOrPopupChildOf answers false for two equal
    // windows.
    return window && wnd && (wnd == window || IsWindowOrPopupChildOf(window, wnd));
}

bool IsChildWindow(HWND wnd) { return (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_CHILD) != 0; }

}  // namespace cxcustompopupwindow

using namespace cxcustompopupwindow;

bool IsSameWindow(TControl* control, HWND wnd) {
    const HWND handle = HandleOf(control);
    // Without the test of handle, a control that has no window would match a null wnd, such as
    // GetCapture's answer when nothing holds the capture.
    return handle && handle == wnd;
}

bool IsControlWindow(TControl* control, HWND wnd, bool allowRelated) {
    return IsSameWindow(control, wnd) || (allowRelated && IsRelatedWindow(HandleOf(control), wnd));
}

bool IsWindowInsideParentForm(TControl* control, HWND wnd) {
    if (!control) return false;
    TCustomForm* form = GetParentForm(control);
    if (!form) return false;
    const HWND formWindow = HandleOf(form);
    if (IsRelatedWindow(formWindow, wnd)) return true;
    if (!formWindow || form->Parent()) return false;
    // A form whose window was put inside another program's window: the
    // outermost window of that chain of child windows counts as its form.
    HWND outer = formWindow;
    while (IsChildWindow(outer)) {
        const HWND parent = GetParent(outer);
        // Stopping before outer is overwritten keeps it at the last real window, so the comparison
        // below does not get a null handle.
        if (!parent) break;
        outer = parent;
    }
    // When outer is still formWindow there is no host window to try, and that window has already
    // been tested above.
    return outer != formWindow && IsRelatedWindow(outer, wnd);
}

HWND FindOutermostParentWindow(HWND wnd) {
    while (wnd && IsChildWindow(wnd)) wnd = GetParent(wnd);
    return wnd;
}

bool IsTheActiveWindow(HWND wnd) { return wnd == GetActiveWindow(); }

bool IsActiveMDIChild(TCustomForm* form) {
    if (!form || form->FormStyle() != fsMDIChild || !form->HandleAllocated()) return false;
    TCustomForm* main = Application->MainForm();
    // GetActiveWindow answers a top-level window, so an MDI child cannot be the active window
    // itself. The main form has to be active, and the MDI client has to name this child.
    if (!main || main->FormStyle() != fsMDIForm || !main->HandleAllocated() || !IsTheActiveWindow(main->Handle()))
        return false;
    // An MDI child's window lives in the MDI client window, which knows the
    // active one.
    const HWND client = GetParent(form->Handle());
    return client && reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, 0)) == form->Handle();
}

bool IsTopLevelAncestorActive(TCustomForm* form) {
    // MDI children are left out because the walk up from any of them ends at the same main window,
    // which would make all of them count as active at once.
    if (!form || form->FormStyle() == fsMDIChild || !form->HandleAllocated()) return false;
    return IsTheActiveWindow(FindOutermostParentWindow(form->Handle()));
}

bool IsFormActive(TCustomForm* form) {
    if (!form || !form->HandleAllocated()) return false;
    return IsTheActiveWindow(form->Handle()) || IsActiveMDIChild(form) || IsTopLevelAncestorActive(form);
}

bool IsMouseButtonDownMessage(UINT msg) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK: return true;
        default: return false;
    }
}

void LockPopupMessages(bool lock) {
    TdxMessagesController* controller = dxMessagesController();
    // Nothing to lock once the control unit has ended.
    if (!controller) return;
    if (lock)
        controller->LockMessages({CM_ACTIVATE, CM_DEACTIVATE});
    else
        controller->UnlockMessages({CM_ACTIVATE, CM_DEACTIVATE});
}

void DisableAndListWindow(TList* list, HWND wnd) {
    // Windows that are already disabled stay off the list, so EnableListedWindows does not later
    // enable one that somebody else had disabled.
    if (!list || !IsWindowEnabled(wnd)) return;
    list->Add(wnd);
    EnableWindow(wnd, FALSE);
}

void EnableListedWindows(TList* list) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        const HWND wnd = static_cast<HWND>(list->Items(i));
        // A window can be destroyed between the two calls. The list keeps its entries, so the
        // caller has to empty it before using it for another round.
        if (IsWindow(wnd)) EnableWindow(wnd, TRUE);
    }
}

bool IsWindowShown(TControl* control) {
    const HWND handle = HandleOf(control);
    return handle && IsWindowVisible(handle);
}

bool IsWindowOrPopupChildOf(HWND parentWnd, HWND wnd) {
    if (!parentWnd || !wnd || parentWnd == wnd) return false;
    // Popups owned by controls inside popups form a chain; a chain that
    // loops back on itself ends the search instead of running forever.
    for (int step = 0; step < 64; ++step) {
        // Equality can hold only after a hop, since equal windows were refused above. Example:
        // popup A holds an edit that owns popup B. For parentWnd A and wnd B, step 0 finds no
        // child relation and GetPopupOwnerHandle replaces wnd with the edit; in step 1 IsChild(A,
        // edit) is true.
        if (wnd == parentWnd || IsChild(parentWnd, wnd)) return true;
        if (!GetPopupOwnerHandle(wnd)) return false;
    }
    return false;
}

// Makes a single hop from a popup to its owner and changes wnd only when it answers true. It asks
// for IcxPopupWindowOwner rather than a class, so any form offering that interface takes part in
// the chain.
bool GetPopupOwnerHandle(HWND& wnd) {
    if (!wnd) return false;
    auto* owner = Supports<IcxPopupWindowOwner>(FindControl(GetAncestor(wnd, GA_ROOT)));
    if (!owner) return false;
    const HWND handle = HandleOf(owner->GetOwnerControl());
    if (!handle) return false;
    wnd = handle;
    return true;
}

HWND GetPopupOwnerWindow(HWND wnd) {
    // The walk stops at the first popup found and does not go on to that popup's own owner. For a
    // popup inside a popup the result is therefore a control of the outer popup. If the owner
    // control has no window, the original wnd is returned, not the popup's.
    for (HWND w = wnd; w; w = GetParent(w)) {
        if (auto* popup = dynamic_cast<TcxCustomPopupWindow*>(FindControl(w))) {
            const HWND handle = HandleOf(popup->OwningControl());
            return handle ? handle : wnd;
        }
    }
    return wnd;
}

// ---------------------------------------------------------------------------
// The open list
// ---------------------------------------------------------------------------

namespace cxcustompopupwindow {

TcxPopupVisibleController* g_visibleController = nullptr;

}  // namespace cxcustompopupwindow

bool TcxPopupVisibleController::IsOpen(const TcxCustomPopupWindow* popup) const {
    for (TcxCustomPopupWindow* p : items_)
        if (p == popup) return true;
    return false;
}

// Does not look for duplicates, and Unregister removes one entry only, so callers must ask IsOpen
// first, as ShowPopup and CreateHandle do.
void TcxPopupVisibleController::Register(TcxCustomPopupWindow* popup) { items_.push_back(popup); }

void TcxPopupVisibleController::Unregister(TcxCustomPopupWindow* popup) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (*it == popup) {
            items_.erase(it);
            return;
        }
}

TcxPopupVisibleController* GetPopupVisibleController() {
    if (!g_visibleController) g_visibleController = new TcxPopupVisibleController;
    return g_visibleController;
}

namespace cxcustompopupwindow {

// The list as it is, without making one.
TcxPopupVisibleController* VisibleControllerIfAny() { return g_visibleController; }

void FreeVisibleController() { FreeAndNil(g_visibleController); }

// A bracket that counts a popup as deactivate-locked.
class TDeactivateLock {
public:
    // The locks are counted, so brackets may nest. The popup must outlive the bracket, because the
    // destructor calls back into it.
    explicit TDeactivateLock(TcxCustomPopupWindow* popup) : popup_(popup) { popup_->LockDeactivate(true); }
    ~TDeactivateLock() { popup_->LockDeactivate(false); }
    TDeactivateLock(const TDeactivateLock&) = delete;
    TDeactivateLock& operator=(const TDeactivateLock&) = delete;

private:
    TcxCustomPopupWindow* popup_;
};

// A bracket that locks CM_ACTIVATE and CM_DEACTIVATE.
class TPopupMessagesLock {
public:
    TPopupMessagesLock() { LockPopupMessages(true); }
    ~TPopupMessagesLock() { LockPopupMessages(false); }
    TPopupMessagesLock(const TPopupMessagesLock&) = delete;
    TPopupMessagesLock& operator=(const TPopupMessagesLock&) = delete;
};

}  // namespace cxcustompopupwindow

// ---------------------------------------------------------------------------
// TcxCustomPopupWindow
// ---------------------------------------------------------------------------

TcxCustomPopupWindow::TcxCustomPopupWindow(TWinControl* ownerControl) {
    SetFormStyle(fsNormal);
    SetKeyPreview(true);
    owningControl_ = ownerControl;
    // While this constructor runs, the virtual class operations resolve to this class, so the
    // parts made here are the base ones. A descendant's own choice takes effect only when its
    // constructor calls CreateStyleParts again.
    CreateStyleParts();
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
    ClearObjectLinks(this);
    // VisibleControllerIfAny is used so that a popup destroyed after the list was freed does not
    // make a new one. Leaving the list a second time, after BeforeDestruction, does nothing.
    if (auto* controller = VisibleControllerIfAny()) controller->Unregister(this);
    frameViewInfo_.reset();
    if (containerStyle_) containerStyle_->OnChanged = nullptr;
    containerStyle_.reset();
}

void TcxCustomPopupWindow::BeforeDestruction() {
    // A modal loop running for the popup ends as soon as the popup goes.
    ClearObjectLinks(this);
    // The popup leaves the list before the inherited teardown, so IsOpen is already false while
    // that runs and ClosePopup returns early.
    if (auto* controller = VisibleControllerIfAny()) controller->Unregister(this);
    TcxPopupWindow::BeforeDestruction();
}

void TcxCustomPopupWindow::CreateStyleParts() {
    // The view info goes first because UpdateStyle handed it a raw pointer to the style. OnChanged
    // captures this popup and is cleared before the old style is released, so that its release
    // cannot call StyleChanged.
    frameViewInfo_.reset();
    if (containerStyle_) containerStyle_->OnChanged = nullptr;
    containerStyle_.reset(GetStyleClass()->New<TcxContainerStyle, TPersistent*, bool, TcxContainerStyle*, int>(
        this, false, nullptr, 0));
    containerStyle_->OnChanged = [this](TObject* sender) { StyleChanged(sender); };
    frameViewInfo_.reset(static_cast<TcxContainerViewInfo*>(GetViewInfoClass()->Create()));
    frameViewInfo_->UpdateStyle(containerStyle_.get());
}

bool TcxCustomPopupWindow::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IcxPopupWindowOwner::IID) {
        obj = static_cast<IcxPopupWindowOwner*>(this);
        return true;
    }
    return TcxPopupWindow::GetInterface(iid, obj);
}

void TcxCustomPopupWindow::DoClosed() {
    if (OnAfterClose) OnAfterClose(this);
}

void TcxCustomPopupWindow::DoClosing() {
    if (OnBeforeClose) OnBeforeClose(this);
}

void TcxCustomPopupWindow::DoShowed() {
    if (OnAfterShow) OnAfterShow(this);
}

void TcxCustomPopupWindow::DoShowing() {
    if (OnBeforeShow) OnBeforeShow(this);
}

bool TcxCustomPopupWindow::AcceptsSysKey(WPARAM key) {
    // Relies on the virtual-key codes from VK_PRIOR (0x21) to VK_DOWN (0x28) being contiguous:
    // page up, page down, end, home, left, up, right, down.
    return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_F4;
}

void TcxCustomPopupWindow::DoModalClose() { ClosePopup(); }

bool TcxCustomPopupWindow::EatsClosingClick(HWND, UINT, const MOUSEHOOKSTRUCT*, TShiftState) { return false; }

void TcxCustomPopupWindow::StyleChanged(TObject*) {}

TClass TcxCustomPopupWindow::GetStyleClass() { return TcxContainerStyle::StaticClass(); }

TClass TcxCustomPopupWindow::GetViewInfoClass() { return TcxContainerViewInfo::StaticClass(); }

void TcxCustomPopupWindow::MouseEnter(TControl*) {}

void TcxCustomPopupWindow::MouseLeave(TControl*) {}

// Reading clears the flag, so one closing click is reported to one caller once.
bool TcxCustomPopupWindow::ConsumeJustClosed() {
    const bool result = ownerClickClosed_;
    ownerClickClosed_ = false;
    return result;
}

bool TcxCustomPopupWindow::IsOpen() const {
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    return controller && controller->IsOpen(this);
}

// A counter, so calls must be paired: two locks give 2, and after one unlock the popup is still
// locked at 1.
void TcxCustomPopupWindow::LockDeactivate(bool lock) { deactivationLocks_ += lock ? 1 : -1; }

bool TcxCustomPopupWindow::HasMouseCapture() { return HandleAllocated() && GetCapture() == Handle(); }

bool TcxCustomPopupWindow::OwnerShowing() { return IsWindowShown(owningControl_); }

void TcxCustomPopupWindow::SetCaptureFocus(bool value) {
    // CreateParams picks the window style from takesFocus_, so an existing window has to be made
    // again; without one, the new value waits for the first creation. The open state is read
    // before ClosePopup changes it. When the popup now takes the focus and runs a modal loop, the
    // ShowPopup at the end does not return until that loop ends.
    if (takesFocus_ == value) return;
    takesFocus_ = value;
    if (!HandleAllocated()) return;
    const bool wasOpen = IsOpen();
    TWinControl* target = focusTarget_;
    if (wasOpen) ClosePopup();
    RecreateWnd();
    if (wasOpen) ShowPopup(target);
}

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------

void TcxCustomPopupWindow::CreateParams(TCreateParams& params) {
    TcxPopupWindow::CreateParams(params);
    if (takesFocus_) {
        TCustomForm* form = owningControl_ ? GetParentForm(owningControl_) : nullptr;
        // When the owner control sits on this very popup, its form is the popup itself, which
        // cannot be the parent of its own window.
        if (form == this) form = nullptr;
        if (form) params.WndParent = form->Handle();
        params.Style = (params.Style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
        // The topmost style is given only on request, and with an owner form only if that form is
        // topmost too.
        if (wantsTopMost_ && (!form || (GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)))
            params.ExStyle |= WS_EX_TOPMOST;
    } else {
        // Assigned rather than combined: the inherited style bits are dropped, and only
        // WS_CLIPCHILDREN is added below.
        params.Style = WS_CHILD;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        if (!params.WndParent)
            if (TcxMessageWindow* messageWindow = cxMessageWindow()) params.WndParent = messageWindow->Handle();
    }
    params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
    TcxPopupWindow::CreateWnd();
    // The tool window was made inside a parent only because a child window
    // needs one; it lives on the desktop.
    if (!takesFocus_) ::SetParent(Handle(), nullptr);
}

void TcxCustomPopupWindow::CreateHandle() {
    TcxPopupVisibleController* controller = GetPopupVisibleController();
    // ShowPopup registers the popup before its window is made. In that case nothing is added here
    // and the guard leaves the entry alone; otherwise the popup would drop off the list in the
    // middle of opening.
    const bool registers = !controller->IsOpen(this);
    if (registers) controller->Register(this);
    const TScopeGuard unregister([&] {
        if (registers) controller->Unregister(this);
    });
    TcxPopupWindow::CreateHandle();
}

void TcxCustomPopupWindow::AdjustClientRect(TRect& rect) { rect = frameViewInfo_->ContentRect; }

void TcxCustomPopupWindow::Paint() { frameViewInfo_->Draw(cxCanvas()); }

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

namespace cxcustompopupwindow {

bool g_popupOpening = false;

// Sets the opening flag for a while.
class TOpeningFlag {
public:
    // The earlier value is kept so that openings can nest: a popup opened from another's
    // OnBeforeShow leaves the flag set when it is done, until the outer opening ends.
    TOpeningFlag() : saved_(g_popupOpening) { g_popupOpening = true; }
    ~TOpeningFlag() { g_popupOpening = saved_; }
    TOpeningFlag(const TOpeningFlag&) = delete;
    TOpeningFlag& operator=(const TOpeningFlag&) = delete;

private:
    bool saved_;
};

bool IsSysKeyEndingModalLoop(WPARAM key) { return key == VK_RETURN || key == VK_MENU || key == VK_SPACE; }

}  // namespace cxcustompopupwindow

bool PopupOpening() { return g_popupOpening; }

void TcxCustomPopupWindow::ShowPopup(TWinControl* focusedControl) {
    if (IsOpen() || !OwnerShowing()) return;
    // Has to be set before Show, because Dispatch strips SWP_SHOWWINDOW from position changes
    // while it is false.
    openAllowed_ = true;
    InitPopup();
    // FitIntoWorkArea and SetBounds read Width and Height, so the size is settled before the
    // position.
    CalculateSize();
    TPoint p{};
    CalculatePosition(p);
    FitIntoWorkArea(p);
    {
        const TOpeningFlag opening;
        // Registered before DoShowing, so handlers already find the popup open and a nested
        // ShowPopup on it returns at once.
        GetPopupVisibleController()->Register(this);
        DoShowing();
        SetBounds(p.x, p.y, Width(), Height());
        Show();
        if (takesFocus_) {
            // A control that cannot take the focus or is not a tab stop is passed over for the
            // popup's first tab stop, and failing that for the popup itself.
            if (focusedControl && focusedControl->CanFocus() && focusedControl->TabStop())
                focusTarget_ = focusedControl;
            else if (TWinControl* first = FindNextControl(nullptr, true, true, false))
                focusTarget_ = first;
            else
                focusTarget_ = this;
        } else {
            focusTarget_ = focusedControl;
        }
        if (focusTarget_ && focusTarget_->CanFocus())
            focusTarget_->SetFocus();
        else if (!focusTarget_ && CanFocus())
            SetFocus();
        TCustomForm* form = owningControl_ ? GetParentForm(owningControl_) : nullptr;
        // A normal popup over a topmost form would open beneath it, so it follows the form's
        // level. A tool window, or a popup whose owner form is missing or has no window, goes
        // topmost. SWP_NOACTIVATE keeps this call from changing the activation.
        const bool topMost = !takesFocus_ || !form || !form->HandleAllocated() ||
                             (GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        SetWindowPos(Handle(), topMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
    // A result left from an earlier opening would otherwise end the loop below in its first round.
    SetModalResult(mrNone);
    DoShowed();
    if (!takesFocus_ || !runsModalLoop_) return;

    // The popup may be freed by a message handled in the loop. The test therefore captures only
    // the link, and the popup's members are used only after running() has found the target still
    // there.
    TcxObjectLink* link = AddObjectLink(this);
    auto running = [link] {
        auto* popup = static_cast<TcxCustomPopupWindow*>(link->Target);
        return popup && popup->Visible() && !Application->Terminated();
    };
    const TScopeGuard removeLink([&] { RemoveObjectLink(link); });
    while (running()) {
        MSG msg{};
        // Alt alone, Alt+Space and Alt+Enter are taken out of the queue and dropped, so they do
        // not reach a menu behind the popup; the loop itself goes on. With both filter bounds
        // equal, PeekMessageW picks out WM_SYSKEYDOWN alone.
        if (PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
            IsSysKeyEndingModalLoop(msg.wParam))
            PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
        if (ModalResult() != mrNone) {
            // A refused close resets the result; left set, it would make CloseQuery run again in
            // each round.
            if (CloseQuery())
                DoModalClose();
            else
                SetModalResult(mrNone);
            // Closing may have freed or hidden the popup: no wait for
            // another message then.
            if (!running()) break;
        }
        Application->HandleMessage();
    }
}

void TcxCustomPopupWindow::FitIntoWorkArea(TPoint& position) {
    if (!CanShrinkToWorkArea()) return;
    int w = Width(), h = Height();
    const TRect owner = GetOwnerScreenBounds();
    // The monitor is chosen by the owner's top left corner, not by the proposed position, which
    // may lie on a neighbouring one.
    const TRect a = GetMonitorWorkArea(TPoint{owner.left, owner.top});
    // Cutting the size by the amount moved keeps the far edge in place. With a.left 0, x -30 and
    // width 200, x becomes 0 and the width 170, so the right edge stays at 170.
    if (position.x < a.left) {
        w -= a.left - position.x;
        position.x = a.left;
    }
    if (position.y < a.top) {
        h -= a.top - position.y;
        position.y = a.top;
    }
    h = std::min(h, static_cast<int>(a.bottom - position.y));
    SetWidth(std::min(static_cast<int>(a.right - position.x), w));
    SetHeight(h);
    // Applies when SetHeight did not end at the height asked for. Moving the top by the difference
    // keeps the bottom edge: at top 0, with 140 asked and 160 obtained, y becomes -20 and the
    // bottom stays at 140.
    if (Height() != h && position.y == a.top) position.y += h - Height();
}

TRect TcxCustomPopupWindow::GetOwnerScreenBounds() {
    TRect r = AnchorBounds();
    const HWND ownerWindow = HandleOf(owningControl_);
    if (ownerWindow && IsChildWindow(ownerWindow) && AnchorParent()) {
        const TPoint topLeft = AnchorParent()->ClientToScreen(TPoint{r.left, r.top});
        const TPoint bottomRight = AnchorParent()->ClientToScreen(TPoint{r.right, r.bottom});
        r = TRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    return r;
}

void TcxCustomPopupWindow::ClosePopup() {
    // Cleared even when the popup is not open, so that later position changes cannot show its
    // window until ShowPopup allows it again.
    openAllowed_ = false;
    if (!IsOpen()) return;
    {
        const TPopupMessagesLock locked;
        // Leaving the list first makes a nested ClosePopup, from a handler or from the hiding
        // itself, return at once. The message lock around it keeps Deactivate from closing the
        // remaining popups when hiding hands the activation on.
        GetPopupVisibleController()->Unregister(this);
        DoClosing();
        // The window is already invisible when Hide runs, so a VisibleChanged it brings about gets
        // past the IsWindowVisible test and can return the focus to the owner.
        if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
        Hide();
        DoClosed();
        // Also releases a capture held by a child window or by a popup nested in this one. With no
        // capture at all the test is false.
        if (IsControlWindow(this, GetCapture(), true)) SetCaptureControl(nullptr);
    }
    if (GetPopupVisibleController()->HasOpenPopups() || !owningControl_) return;
    TCustomForm* form = GetParentForm(owningControl_);
    if (form && form != this && form->HandleAllocated() && form->FormStyle() != fsMDIForm && !form->Active())
        SendMessageW(form->Handle(), WM_NCACTIVATE, FALSE, 0);
}

void TcxCustomPopupWindow::VisibleChanged() {
    TcxPopupWindow::VisibleChanged();
    if (!takesFocus_ || !owningControl_) return;
    if (HandleAllocated() && IsWindowVisible(Handle())) return;
    TCustomForm* form = GetParentForm(owningControl_);
    // Focus on a control of the form or in another window is left alone; only focus resting on the
    // bare form window is handed to the owner control.
    if (!form || form == this || !form->HandleAllocated() || GetFocus() != form->Handle()) return;
    if (owningControl_->CanFocus() && !(form->ComponentState() & csDesigning)) owningControl_->SetFocus();
}

// ---------------------------------------------------------------------------
// Activation, keys and focus
// ---------------------------------------------------------------------------

void TcxCustomPopupWindow::Deactivate() {
    if (deactivationLocks_ != 0) return;
    // The form hears of its deactivation directly, not through a message
    // the messages controller could swallow: the popup honours the lock of
    // CM_DEACTIVATE itself (a popup closing hands the activation on).
    TdxMessagesController* messages = dxMessagesController();
    if (messages && messages->IsMessageLocked(CM_DEACTIVATE)) return;
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    if (!controller || !controller->HasOpenPopups()) return;
    // The window taking the activation: while the form hears of its
    // deactivation the system may still answer the form for the active one.
    const HWND active = activatingWindow_ ? activatingWindow_ : GetActiveWindow();
    // Runs from newest to oldest. With A, B and C open and B taking the activation, C is closed,
    // then B is recognised and the method returns, leaving A and B open.
    for (int i = controller->Count() - 1; i >= 0; --i) {
        // Closing one popup can make others leave the list too. If three were open and closing the
        // last removed two, index 1 is past the end and is skipped.
        if (i >= controller->Count()) continue;
        TcxCustomPopupWindow* popup = controller->Items(i);
        // The window that took the activation is an open popup: the popups
        // opened after it are closed, it and the older ones stay.
        if (popup->HandleAllocated() && popup->Handle() == active) return;
        if (popup->Enabled() && !popup->IsDeactivateLocked()) popup->ClosePopup();
    }
    // Reached when no listed popup took the activation. It closes this popup even if the loop
    // passed it over as disabled; ClosePopup does nothing if it is already closed.
    if (controller->HasOpenPopups()) ClosePopup();
}

void TcxCustomPopupWindow::KeyDown(WORD& key, TShiftState shift) {
    if (key == VK_ESCAPE && IsOpen() && HasMouseCapture()) {
        SetCaptureControl(nullptr);
        // A zero key marks Esc as handled. With the capture gone, the next Esc goes on to the
        // inherited handling.
        key = 0;
        return;
    }
    TcxPopupWindow::KeyDown(key, shift);
}

bool TcxCustomPopupWindow::IsShortCut(TShortCut shortCut) {
    if (TcxPopupWindow::IsShortCut(shortCut)) return true;
    TCustomForm* form = owningControl_ ? GetParentForm(owningControl_) : nullptr;
    // Comparing with this prevents endless recursion when the owner control sits on the popup
    // itself. If the owner's form is another popup, its override passes the shortcut further up.
    return form && form != this && form->IsShortCut(shortCut);
}

bool TcxCustomPopupWindow::Focused() const {
    auto* self = const_cast<TcxCustomPopupWindow*>(this);
    return IsOpen() && takesFocus_ && IsControlWindow(self, GetFocus(), true);
}

bool TcxCustomPopupWindow::CanFocus() { return Visible(); }

bool TcxCustomPopupWindow::SetFocusedControl(TWinControl* control) {
    // Moving the focus can change the activation; under the lock Deactivate returns early, so the
    // popups stay open.
    const TPopupMessagesLock locked;
    return TcxPopupWindow::SetFocusedControl(control);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

namespace cxcustompopupwindow {

// Private messages: close the popup and give the owner the focus; open it
// again with the same focus target.
constexpr UINT CM_CLOSEPOPUPTOOWNER = 0x807D;
constexpr UINT CM_REOPENPOPUP = 0x807E;

}  // namespace cxcustompopupwindow

void TcxCustomPopupWindow::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_ACTIVATE:
            if (LOWORD(message.WParam) == WA_INACTIVE) {
                // LParam names the window being activated but may be null, in which case
                // Deactivate falls back to GetActiveWindow. The guard clears the field so that a
                // later Deactivate does not compare with an old handle.
                activatingWindow_ = reinterpret_cast<HWND>(message.LParam);
                const TScopeGuard clearActivating([this] { activatingWindow_ = nullptr; });
                TcxPopupWindow::Dispatch(message);
                return;
            }
            break;
        case WM_ACTIVATEAPP:
            // The hooks close popups when the application is deactivated.
            return;
        case WM_ERASEBKGND:
            if (!ErasesBackground()) {
                message.Result = 1;
                return;
            }
            break;
        case WM_WINDOWPOSCHANGING:
            if (!openAllowed_) reinterpret_cast<WINDOWPOS*>(message.LParam)->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
            break;
        case CM_RECREATEWND:
            // Making the window again now would give a new window to an object that is being
            // destroyed.
            if (ComponentState() & csDestroying) {
                message.Result = 1;
                return;
            }
            break;
        case CM_MOUSEENTER:
            TcxPopupWindow::Dispatch(message);
            MouseEnter(message.LParam ? reinterpret_cast<TControl*>(message.LParam) : this);
            return;
        case CM_MOUSELEAVE:
            TcxPopupWindow::Dispatch(message);
            MouseLeave(message.LParam ? reinterpret_cast<TControl*>(message.LParam) : this);
            return;
        case CM_CLOSEPOPUPTOOWNER: {
            TdxMessagesController* messages = dxMessagesController();
            // Closing and handing back the focus would otherwise raise enter and exit
            // notifications. The deactivate lock below does not hinder ClosePopup, which does not
            // test it; it only stops Deactivate.
            if (messages) messages->LockMessages({CM_ENTER, CM_EXIT});
            const TScopeGuard unlock([messages] {
                if (messages) messages->UnlockMessages({CM_ENTER, CM_EXIT});
            });
            const TDeactivateLock locked(this);
            ClosePopup();
            if (const HWND owner = HandleOf(owningControl_)) SendMessageW(owner, WM_SETFOCUS, 0, 0);
            return;
        }
        // ClosePopup leaves focusTarget_ as it was, so the target of the last opening is still
        // available here.
        case CM_REOPENPOPUP: ShowPopup(focusTarget_); return;
        default: break;
    }
    TcxPopupWindow::Dispatch(message);
}
