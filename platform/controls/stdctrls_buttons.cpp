/*
 * Wraps the system's BUTTON window class as push buttons, check boxes, radio buttons and group
 * boxes. Style bits set in CreateParams choose the kind, while state lives in fields, so it can be
 * set before a window exists and is handed over once there is one. For the first three, a mouse
 * click arrives as CN_COMMAND and an accelerator as CM_DIALOGCHAR, and both lead to the same
 * Click, Toggle or SetChecked. A key that was used sets message.Result to 1. Check and radio marks
 * are moved by this code, not by the system.
 */
#include "platform/controls/stdctrls.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TCustomButton
// ---------------------------------------------------------------------------

TCustomButton::TCustomButton(TComponent* owner) : TWinControl(owner) {
    // csClickEvents is left out: Click is called from the BN_CLICKED notification in Dispatch.
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TCustomButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    // The style follows active_, not default_: a default button stays plain while another button
    // has the focus.
    params.Style |= active_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TCustomButton::SetButtonStyle(bool isDefault) {
    if (HandleAllocated())
        SendMessageW(Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TCustomButton::SetDefault(bool value) {
    if (default_ == value) return;
    default_ = value;
    TCustomForm* form = GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    // Same rule as in CM_FOCUSCHANGED. With no form or no focused control the cast yields null, so
    // the default button counts as active. A focused button stays active even when value is false.
    active_ = focused == this || (default_ && !dynamic_cast<TCustomButton*>(focused));
    SetButtonStyle(active_);
}

void TCustomButton::Click() {
    // The modal result is set before the inherited click, so code run from there can still replace
    // it.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TWinControl::Click();
}

void TCustomButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            if (HIWORD(message.WParam) == BN_CLICKED) Click();
            return;
        case CM_DIALOGKEY: {
            auto key = message.WParam;
            // Enter belongs to the active button, which need not be the default one; Esc belongs
            // to the cancel button wherever the focus is. Held shift keys rule both out.
            bool mine = (key == VK_RETURN && active_) || (key == VK_ESCAPE && cancel_);
            if (mine && KeyDataToShiftState(message.LParam) == 0 && CanFocus()) {
                Click();
                message.Result = 1;
            }
            return;
        }
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                Click();
                message.Result = 1;
            }
            return;
        case CM_FOCUSCHANGED: {
            auto* focused = reinterpret_cast<TWinControl*>(message.LParam);
            // With a default OK and a plain Cancel: focusing Cancel makes it active and OK
            // inactive; moving on to an edit turns that round, since an edit is no TCustomButton.
            // Thus Enter presses the focused button, or else the default one.
            bool active = focused == this || (default_ && !dynamic_cast<TCustomButton*>(focused));
            if (active != active_) {
                active_ = active;
                SetButtonStyle(active_);
            }
            return;
        }
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TCustomCheckBox, TRadioButton, TCustomGroupBox
// ---------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    // BS_3STATE is not an automatic style: the system reports the click but leaves the mark alone,
    // so Toggle must set it. BS_AUTO3STATE would change the mark a second time.
    params.Style |= BS_3STATE;
    if (alignment_ == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::CreateWnd() {
    TWinControl::CreateWnd();
    // A new window starts unchecked, so the stored state is sent to it; this also restores the
    // mark after RecreateWnd.
    SendMessageW(Handle(), BM_SETCHECK, state_, 0);
}

void TCustomCheckBox::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    RecreateWnd();
}

// Click runs for a change made by code as well as by the user, and only when the state really
// changes. The field and the window are updated first, so click code sees the new state.
void TCustomCheckBox::SetState(TCheckBoxState value) {
    if (state_ == value) return;
    state_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, state_, 0);
    Click();
}

// With allowGrayed_ the cycle is unchecked, grayed, checked, unchecked; without it, grayed is
// skipped. A box grayed by code still leaves that state, going to checked.
void TCustomCheckBox::Toggle() {
    switch (state_) {
        case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
        case cbChecked: SetState(cbUnchecked); break;
        case cbGrayed: SetState(cbChecked); break;
    }
}

void TCustomCheckBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            if (HIWORD(message.WParam) == BN_CLICKED) Toggle();
            return;
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                SetFocus();
                Toggle();
                message.Result = 1;
            }
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 113, 17);
    SetColor(clBtnFace);
}

void TRadioButton::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    // Not automatic either: SetChecked sets the mark and clears the siblings.
    params.Style |= BS_RADIOBUTTON;
    if (alignment_ == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd() {
    TWinControl::CreateWnd();
    SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    RecreateWnd();
}

// Turning a button on clears the other radio buttons of the same parent, so a parent holds one
// group. The nested SetChecked(false) calls return before the sibling loop and Click, so there is
// no endless recursion and only the newly checked button clicks.
void TRadioButton::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    // The tab stop moves with the mark, so Tab enters the group at its checked button.
    SetTabStop(value);
    if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!value) return;
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    Click();
}

void TRadioButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_COMMAND:
            if (HIWORD(message.WParam) == BN_CLICKED) SetChecked(true);
            if (HIWORD(message.WParam) == BN_DOUBLECLICKED) DblClick();
            return;
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                SetFocus();
                // Does nothing if the button is already checked, so no second Click follows.
                SetChecked(true);
                message.Result = 1;
            }
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
    SetBounds(0, 0, 185, 105);
    SetColor(clBtnFace);
}

void TCustomGroupBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    params.Style |= BS_GROUPBOX;
}

// Keeps children clear of the caption and frame. With a text height of 13, a rectangle of (0, 0,
// 185, 105) becomes (2, 15, 183, 103).
void TCustomGroupBox::AdjustClientRect(TRect& rect) {
    TDesktopCanvas canvas;
    canvas.SetFont(Font());
    rect.top += canvas.TextHeight(L"0");
    InflateRect(&rect, -2, -2);
}

void TCustomGroupBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<wchar_t>(message.WParam), Caption()) && CanFocus()) {
                // The box passes its accelerator on to a control found inside it. The key counts
                // as used even when there is none.
                if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
                message.Result = 1;
                return;
            }
            break;
        case WM_NCHITTEST:
            // The system's group box lets the mouse through; this one is a
            // container that takes it.
            message.Result = HTCLIENT;
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}
