// The application's hints: which control the mouse rests on, the pauses,
// the hint record, the one hint window, and the hint text sent to the forms
// as a THintAction.
#include "platform/controls/forms.h"

#include "platform/controls/extctrls.h"

#include <algorithm>

namespace {
// How often the mouse is looked at while a hint waits or shows, so that the
// hint also hides when the mouse leaves for a window of another program.
constexpr unsigned kHintTrackMs = 50;

enum THintTimerKind { htShow, htHide, htReshow, htTrack, htCount };

// The control whose hint the mouse over control asks for: the nearest one
// (itself or a parent) whose ShowHint is on. Hint windows ask for none.
TControl* HintTargetOf(TControl* control) {
    if (!control || control->InheritsFrom(THintWindow::StaticClass())) return nullptr;
    for (; control; control = control->Parent())
        if (control->ShowHint()) return control;
    return nullptr;
}

// A one-pixel rectangle at point: any move leaves it.
TRect PointRect(TPoint point) { return TRect{point.x, point.y, point.x + 1, point.y + 1}; }

bool IsHintWindowClass(THintWindowClass cls) { return cls && cls->InheritsFrom(THintWindow::StaticClass()); }

// rect (placed below the cursor) moved into the work area of the monitor at
// the cursor; when there is no room below the cursor it goes above it.
void KeepHintOnMonitor(TRect& rect, TPoint cursor) {
    TMonitor* monitor = Screen->MonitorFromPoint(cursor, mdNearest);
    const TRect area = monitor ? monitor->WorkareaRect() : Screen->WorkAreaRect();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int left = rect.left;
    int top = rect.top;
    if (top + height > area.bottom) top = cursor.y - height;
    left = std::max(std::min(left, static_cast<int>(area.right) - width), static_cast<int>(area.left));
    top = std::max(top, static_cast<int>(area.top));
    rect = TRect{left, top, left + width, top + height};
}
}  // namespace

// Where the mouse is in the hint's life:
//  Idle     no control with a hint under the mouse;
//  Waiting  the pause runs for control;
//  Shown    control's hint shows; leaving cursorRect hides it;
//  Resting  control's hint was asked for (and refused, cancelled or timed
//           out); leaving cursorRect starts the pause again.
struct TApplication::THintState {
    enum TPhase { Idle, Waiting, Shown, Resting };
    TColor color = clInfoBk;
    int pause = 500;
    int shortPause = 50;
    int hidePause = 2500;
    bool shortCuts = true;

    TPhase phase = Idle;
    TControl* control = nullptr;
    TRect cursorRect{};  // in control's client coordinates
    // A shown hint was hidden by the mouse moving on, at movedOffTick.
    bool movedOff = false;
    DWORD movedOffTick = 0;
    THintWindow* window = nullptr;
    // Made when first started (the timers' hidden window with them).
    TObjectPtr<TTimer> timers[htCount];
};

TApplication::THintState& TApplication::Hints() const {
    if (!hints_) hints_ = new THintState;
    return *hints_;
}

void TApplication::FreeHints() {
    if (!hints_) return;
    THintState* state = hints_;
    hints_ = nullptr;
    TObject::Free(state->window);
    delete state;
}

void TApplication::StartHintTimer(int which, int ms) {
    TObjectPtr<TTimer>& timer = Hints().timers[which];
    if (!timer) {
        if (ms <= 0) return;
        timer.reset(new TTimer(nullptr));
        timer->SetEnabled(false);
        timer->OnTimer = [this, which](TObject*) { HintTimer(which); };
    }
    timer->SetEnabled(false);
    if (ms <= 0) return;
    timer->SetInterval(static_cast<unsigned>(ms));
    timer->SetEnabled(true);
}

void TApplication::StopHintTimer(int which) {
    if (hints_ && hints_->timers[which]) hints_->timers[which]->SetEnabled(false);
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TColor TApplication::HintColor() const { return Hints().color; }
void TApplication::SetHintColor(TColor value) {
    Hints().color = value;
    if (hints_->window) hints_->window->SetColor(value);
}
int TApplication::HintPause() const { return Hints().pause; }
void TApplication::SetHintPause(int value) { Hints().pause = value; }
int TApplication::HintShortPause() const { return Hints().shortPause; }
void TApplication::SetHintShortPause(int value) { Hints().shortPause = value; }
int TApplication::HintHidePause() const { return Hints().hidePause; }
void TApplication::SetHintHidePause(int value) { Hints().hidePause = value; }
bool TApplication::HintShortCuts() const { return Hints().shortCuts; }
void TApplication::SetHintShortCuts(bool value) { Hints().shortCuts = value; }
THintWindow* TApplication::HintWindow() const { return hints_ ? hints_->window : nullptr; }

void TApplication::SetShowHint(bool value) {
    if (showHint_ == value) return;
    showHint_ = value;
    if (!value && hints_) {
        HideHintWindow();
        SetHintControl(nullptr);
        hints_->phase = THintState::Idle;
    }
}

// ---------------------------------------------------------------------------
// Following the mouse
// ---------------------------------------------------------------------------

void TApplication::HintMouseMessage(TControl* control, TMessage& message) {
    switch (message.Msg) {
        case WM_MOUSEMOVE:
            HintMouseAt(control, control->ClientToScreen(MousePos(message.LParam)));
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: CancelHint(); return;
        default: return;
    }
}

// The mouse is at screen over control (nullptr: over no control of ours).
void TApplication::HintMouseAt(TControl* control, TPoint screen) {
    if (control && control->InheritsFrom(THintWindow::StaticClass())) return;
    TControl* target = showHint_ ? HintTargetOf(control) : nullptr;
    if (!target && !hints_) return;
    THintState& h = Hints();
    if (target != h.control) {
        const DWORD now = GetTickCount();
        const bool quick = h.phase == THintState::Shown ||
                           (h.movedOff && now - h.movedOffTick <= static_cast<DWORD>(std::max(h.pause, 0)));
        if (h.phase == THintState::Shown) {
            h.movedOff = true;
            h.movedOffTick = now;
        }
        HideHintWindow();
        SetHintControl(target);
        if (target)
            WaitForHint(quick ? h.shortPause : h.pause);
        else
            h.phase = THintState::Idle;
        return;
    }
    if (!target) return;
    const TPoint point = target->ScreenToClient(screen);
    if (PtInRect(&h.cursorRect, point)) return;
    if (h.phase == THintState::Shown) {
        // On to another part of the control: its hint after the short pause.
        h.movedOff = true;
        h.movedOffTick = GetTickCount();
        HideHintWindow();
        WaitForHint(h.shortPause);
    } else if (h.phase == THintState::Resting) {
        WaitForHint(h.pause);
    }
}

// Looks where the mouse is now (the idle pass and the tracking timer).
void TApplication::CheckHintMouse() {
    if (!hints_ || (hints_->phase != THintState::Waiting && hints_->phase != THintState::Shown)) return;
    POINT cursor;
    if (!GetCursorPos(&cursor)) return;
    HintMouseAt(FindDragTarget(cursor, true), cursor);
}

void TApplication::WaitForHint(int pause) {
    THintState& h = Hints();
    h.phase = THintState::Waiting;
    StartHintTimer(htShow, std::max(pause, 1));
    StartHintTimer(htTrack, kHintTrackMs);
}

void TApplication::RestHint(const TRect& cursorRect) {
    THintState& h = Hints();
    h.phase = THintState::Resting;
    h.cursorRect = cursorRect;
    StopHintTimer(htTrack);
}

void TApplication::CancelHint() {
    if (!hints_) return;
    THintState& h = *hints_;
    HideHintWindow();
    h.movedOff = false;
    if (!h.control) {
        h.phase = THintState::Idle;
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    RestHint(PointRect(h.control->ScreenToClient(cursor)));
}

void TApplication::HideHintWindow() {
    THintState& h = Hints();
    for (int which = 0; which < htCount; ++which) StopHintTimer(which);
    if (h.window && h.window->IsShowing()) ShowWindow(h.window->Handle(), SW_HIDE);
}

void TApplication::HintTimer(int which) {
    THintState& h = Hints();
    StopHintTimer(which);
    switch (which) {
        case htShow: {
            if (h.phase != THintState::Waiting || !h.control) return;
            // Only when the mouse still rests on the control.
            POINT cursor;
            if (!GetCursorPos(&cursor)) return;
            if (HintTargetOf(FindDragTarget(cursor, true)) != h.control) {
                HintMouseAt(FindDragTarget(cursor, true), cursor);
                return;
            }
            ShowHintNow();
            return;
        }
        case htHide:
            if (h.phase != THintState::Shown) return;
            HideHintWindow();
            h.movedOff = false;
            RestHint(h.cursorRect);
            return;
        case htReshow:
            if (h.phase == THintState::Shown && h.control) ShowHintNow();
            return;
        case htTrack:
            CheckHintMouse();
            if (h.phase == THintState::Waiting || h.phase == THintState::Shown) StartHintTimer(htTrack, kHintTrackMs);
            return;
        default: return;
    }
}

// ---------------------------------------------------------------------------
// Showing
// ---------------------------------------------------------------------------

void TApplication::ShowHintNow() {
    THintState& h = Hints();
    TControl* control = h.control;
    POINT cursor{};
    GetCursorPos(&cursor);
    THintInfo info;
    info.HintControl = control;
    info.HintWindowClass = HintWindowClass;
    info.HintPos = TPoint{cursor.x, cursor.y + CursorHeightBelowHotSpot()};
    TMonitor* monitor = Screen->MonitorFromPoint(cursor, mdNearest);
    info.HintMaxWidth = monitor ? monitor->Width() : Screen->Width();
    info.HintColor = h.color;
    info.CursorRect = control->ClientRect();
    info.CursorPos = control->ScreenToClient(cursor);
    info.ReshowTimeout = 0;
    info.HideTimeout = h.hidePause;
    info.HintStr = GetShortHint(control->Hint());
    if (h.shortCuts && !info.HintStr.empty())
        if (auto* action = dynamic_cast<TCustomAction*>(control->Action()); action && action->ShortCut())
            info.HintStr += L" (" + ShortCutToText(action->ShortCut()) + L")";

    // The control and the handler may change the record; either may also
    // free the control, whose notification then ends the hint.
    bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    if (h.control != control) return;
    if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
    if (h.control != control) return;
    // A hint whose area does not hold the mouse has nothing to show there.
    if (!canShow || info.HintStr.empty() || !PtInRect(&info.CursorRect, info.CursorPos)) {
        HideHintWindow();
        RestHint(PointRect(info.CursorPos));
        return;
    }

    // One window, made anew when the record asks for another class.
    THintWindowClass cls = IsHintWindowClass(info.HintWindowClass) ? info.HintWindowClass : HintWindowClass;
    if (!IsHintWindowClass(cls)) cls = THintWindow::StaticClass();
    if (h.window && h.window->ClassType() != cls) {
        THintWindow* old = h.window;
        h.window = nullptr;
        old->Free();
    }
    if (!h.window) {
        h.window = static_cast<THintWindow*>(cls->CreateComponent(nullptr));
        h.window->FreeNotification(this);
    }
    THintWindow* window = h.window;
    window->SetColor(info.HintColor);
    window->SetBiDiMode(control->BiDiMode());
    // Measured while the record lives: HintData may point into it.
    TRect rect = window->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(&rect, info.HintPos.x, info.HintPos.y);
    KeepHintOnMonitor(rect, cursor);
    window->ActivateHint(rect, info.HintStr);
    if (h.control != control || h.window != window) return;

    h.phase = THintState::Shown;
    h.cursorRect = info.CursorRect;
    h.movedOff = false;
    StartHintTimer(htHide, info.HideTimeout);
    StartHintTimer(htReshow, info.ReshowTimeout);
    StartHintTimer(htTrack, kHintTrackMs);
}

// ---------------------------------------------------------------------------
// References
// ---------------------------------------------------------------------------

void TApplication::SetHintControl(TControl* control) {
    THintState& h = Hints();
    if (h.control == control) return;
    TControl* old = h.control;
    h.control = control;
    ReleaseFreeNotification(old);
    if (control) control->FreeNotification(this);
}

bool TApplication::HintRefersTo(const TComponent* component) const {
    return hints_ && (component == hints_->control || component == hints_->window);
}

// A control freed while its hint waits or shows ends the hint first.
void TApplication::HintComponentRemoved(TComponent* component) {
    if (!hints_) return;
    THintState& h = *hints_;
    if (component == h.window) {
        h.window = nullptr;
        if (h.phase == THintState::Shown) RestHint(h.cursorRect);
    }
    if (component == h.control) {
        HideHintWindow();
        h.control = nullptr;
        h.phase = THintState::Idle;
    }
}

// ---------------------------------------------------------------------------
// The hint text as an action
// ---------------------------------------------------------------------------

// Offered to the active form, then to the main form, until one takes it.
void TApplication::SendHintAction() {
    TObjectPtr<THintAction> action(new THintAction(nullptr));
    action->SetHint(hint_);
    const auto lParam = reinterpret_cast<LPARAM>(static_cast<TBasicAction*>(action.get()));
    TCustomForm* active = Screen->ActiveForm();
    if (active && active->Perform(CM_ACTIONEXECUTE, 0, lParam) != 0) return;
    if (mainForm_ && mainForm_ != active) mainForm_->Perform(CM_ACTIONEXECUTE, 0, lParam);
}
