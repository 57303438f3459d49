/*
 * Wraps the system track bar, up-down and progress bar. Settings live in fields: a setter stores
 * the value and passes it on if there is a window, and CreateWnd sends them all to a new one.
 * Settings that are window styles take effect by recreating the window. The controls differ in how
 * they treat the position: the track bar keeps its field current and raises OnChange for moves by
 * code and by the user alike, the up-down refreshes its field from the window on reading, and the
 * progress bar asks the window each time.
 */
#include "platform/controls/comctrls.h"

#include "platform/controls/forms.h"

#include <commctrl.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// TTrackBar
// ---------------------------------------------------------------------------

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TTrackBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, TRACKBAR_CLASSW);
    // TBS_AUTOTICKS is what gives the tick frequency its effect.
    params.Style |= TBS_AUTOTICKS | (orientation_ == trVertical ? TBS_VERT : TBS_HORZ);
}

void TTrackBar::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    // The range goes before the position, because the control limits a position to the range it
    // has. Redrawing is left to the last message.
    SendMessageW(window, TBM_SETRANGEMIN, FALSE, min_);
    SendMessageW(window, TBM_SETRANGEMAX, FALSE, max_);
    SendMessageW(window, TBM_SETTICFREQ, static_cast<WPARAM>(frequency_), 0);
    SendMessageW(window, TBM_SETLINESIZE, 0, lineSize_);
    SendMessageW(window, TBM_SETPAGESIZE, 0, pageSize_);
    SendMessageW(window, TBM_SETPOS, TRUE, position_);
}

void TTrackBar::SetMin(int value) {
    if (min_ == value) return;
    min_ = value;
    // Raises the maximum along with the minimum, since std::clamp in SetPosition needs min_ <=
    // max_. From 0..10, a minimum of 20 gives 20..20.
    if (max_ < min_) max_ = min_;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETRANGEMIN, TRUE, min_);
    // Brings the old position into the new range, which can raise OnChange.
    SetPosition(position_);
}

void TTrackBar::SetMax(int value) {
    if (max_ == value) return;
    max_ = value;
    // The mirror of SetMin: from 0..10, a maximum of -5 gives -5..-5.
    if (min_ > max_) min_ = max_;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, max_);
    SetPosition(position_);
}

void TTrackBar::SetPosition(int value) {
    value = std::clamp(value, min_, max_);
    // Sent before the comparison, so the thumb is put right even when position_ itself doesn't
    // change.
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETPOS, TRUE, value);
    if (position_ == value) return;
    position_ = value;
    Changed();
}

void TTrackBar::SetFrequency(int value) {
    frequency_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(value), 0);
}

void TTrackBar::SetLineSize(int value) {
    lineSize_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETLINESIZE, 0, value);
}

void TTrackBar::SetPageSize(int value) {
    pageSize_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), TBM_SETPAGESIZE, 0, value);
}

void TTrackBar::SetOrientation(TTrackBarOrientation value) {
    if (orientation_ == value) return;
    orientation_ = value;
    // Turning the bar swaps its width and height, 150 by 45 becoming 45 by 150. While loading, the
    // bounds are left as they are.
    if (!(ComponentState() & csLoading)) SetBounds(Left(), Top(), Height(), Width());
    RecreateWnd();
}

void TTrackBar::Changed() {
    if (OnChange) OnChange(this);
}

void TTrackBar::Dispatch(TMessage& message) {
    if (message.Msg == CN_HSCROLL || message.Msg == CN_VSCROLL) {
        int pos = static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0));
        // Some scroll messages, such as the one that ends a drag, bring no new position; comparing
        // keeps OnChange to real changes.
        if (pos != position_) {
            position_ = pos;
            Changed();
        }
        return;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TUpDown
// ---------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner) {
    // As wide as a vertical scroll bar and as high as two of its arrow buttons.
    SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL) * 2);
    SetColor(clBtnFace);
}

void TUpDown::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, UPDOWN_CLASSW);
    // Makes the control write its position into the text of its associate.
    params.Style |= UDS_SETBUDDYINT;
    if (associate_) params.Style |= UDS_ALIGNRIGHT;
    if (arrowKeys_) params.Style |= UDS_ARROWKEYS;
    if (wrap_) params.Style |= UDS_WRAP;
    if (!thousands_) params.Style |= UDS_NOTHOUSANDS;
    if (orientation_ == udHorizontal) params.Style |= UDS_HORZ;
}

void TUpDown::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    SendMessageW(window, UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    // A single entry with a delay of 0 seconds keeps the step the same however long the button is
    // held.
    UDACCEL accel{0, static_cast<UINT>(increment_)};
    SendMessageW(window, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    // The associate is attached before the position is set, so that the position also reaches its
    // text.
    if (associate_) SendMessageW(window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_->Handle()), 0);
    SendMessageW(window, UDM_SETPOS32, 0, position_);
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The associate is being destroyed. The pointer is dropped, and the window is told to let go
    // of it unless this control is going away too.
    if (operation == opRemove && component == associate_) {
        associate_ = nullptr;
        if (HandleAllocated() && !(ComponentState() & csDestroying)) SendMessageW(Handle(), UDM_SETBUDDY, 0, 0);
    }
}

void TUpDown::SetAssociate(TWinControl* value) {
    if (associate_ == value) return;
    // Notifications are moved from the old associate to the new one; Notification relies on them
    // to learn of its end.
    if (associate_) associate_->RemoveFreeNotification(this);
    associate_ = value;
    if (associate_) associate_->FreeNotification(this);
    // CreateParams and CreateWnd then choose the alignment and attach the new associate.
    RecreateWnd();
}

void TUpDown::SetMin(int value) {
    min_ = value;
    // One message sets both ends, so the unchanged maximum goes along.
    if (HandleAllocated()) SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

void TUpDown::SetMax(int value) {
    max_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

int TUpDown::Position() {
    // The user can move the position in the window, so the field is refreshed on each read.
    if (HandleAllocated()) position_ = static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
    return position_;
}

void TUpDown::SetPosition(int value) {
    // The minimum may lie above the maximum, which reverses the arrows, so the bounds are sorted
    // for std::clamp. With min 10 and max 0, 15 becomes 10.
    position_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    if (HandleAllocated()) SendMessageW(Handle(), UDM_SETPOS32, 0, position_);
}

void TUpDown::SetIncrement(int value) {
    increment_ = value;
    if (!HandleAllocated()) return;
    UDACCEL accel{0, static_cast<UINT>(increment_)};
    SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

// Orientation is a window style, as are wrap, arrow keys and thousands below, so each of these
// setters recreates the window when the value changes.
void TUpDown::SetOrientation(TUDOrientation value) {
    if (orientation_ == value) return;
    orientation_ = value;
    RecreateWnd();
}

void TUpDown::SetWrap(bool value) {
    if (wrap_ == value) return;
    wrap_ = value;
    RecreateWnd();
}

void TUpDown::SetArrowKeys(bool value) {
    if (arrowKeys_ == value) return;
    arrowKeys_ = value;
    RecreateWnd();
}

void TUpDown::SetThousands(bool value) {
    if (thousands_ == value) return;
    thousands_ = value;
    RecreateWnd();
}

void TUpDown::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CN_NOTIFY:
            if (reinterpret_cast<NMHDR*>(message.LParam)->code == UDN_DELTAPOS) {
                bool allow = true;
                if (OnChanging) OnChanging(this, allow);
                // UDN_DELTAPOS comes before the position changes, and a TRUE result stops the
                // change.
                message.Result = allow ? FALSE : TRUE;
                return;
            }
            break;
        case CN_HSCROLL:
        case CN_VSCROLL:
            if (LOWORD(message.WParam) == SB_THUMBPOSITION) {
                // Must be read before Position(), which overwrites position_. Going from 5 to 6
                // reports btNext, and from 6 to 5 btPrev.
                int old = position_;
                int now = Position();
                if (now != old && OnClick) OnClick(this, now > old ? btNext : btPrev);
            }
            return;
        default: break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------
// TProgressBar
// ---------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 16); }

void TProgressBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, PROGRESS_CLASSW);
    if (orientation_ == pbVertical) params.Style |= PBS_VERTICAL;
    if (smooth_) params.Style |= PBS_SMOOTH;
}

void TProgressBar::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = Handle();
    // The range comes first, or the position would be limited to the control's default range.
    SendMessageW(window, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    SendMessageW(window, PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
    SendMessageW(window, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::DestroyWnd() {
    // StepIt moves the bar in the window without touching position_, so the value is fetched
    // before the window goes.
    position_ = Position();
    TWinControl::DestroyWnd();
}

void TProgressBar::SetMin(int value) {
    min_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

void TProgressBar::SetMax(int value) {
    max_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

int TProgressBar::Position() {
    return HandleAllocated() ? static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0)) : position_;
}

void TProgressBar::SetPosition(int value) {
    // The upper bound is never below min_, as std::clamp requires. If min_ is 50 while max_ is
    // still 10, the position becomes 50.
    position_ = std::clamp(value, min_, std::max(min_, max_));
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetStep(int value) {
    step_ = value;
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETSTEP, static_cast<WPARAM>(value), 0);
}

void TProgressBar::StepIt() {
    if (HandleAllocated())
        SendMessageW(Handle(), PBM_STEPIT, 0, 0);
    else
        StepBy(step_);
}

// Goes through SetPosition, so the result stays in range: 95 plus 10 in 0..100 gives 100.
void TProgressBar::StepBy(int delta) { SetPosition(Position() + delta); }

// Like smoothness below, this is a style applied by CreateParams, so the window is recreated.
void TProgressBar::SetOrientation(TProgressBarOrientation value) {
    if (orientation_ == value) return;
    orientation_ = value;
    RecreateWnd();
}

void TProgressBar::SetSmooth(bool value) {
    if (smooth_ == value) return;
    smooth_ = value;
    RecreateWnd();
}
