// The caption buttons with their toolbar window: the hint a hot button
// shows, its layout and position; and the toolbar base window's side of the
// buttons: finding, tracking, pressing and clicking them.

#include "ui/bars/manager/model/dxBarCaptionButtons.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include <windowsx.h>

// ---------------------------------------------------------------------------
// TdxBarCaptionButton: the toolbar window
// ---------------------------------------------------------------------------

TCustomdxBarControl* TdxBarCaptionButton::GetParent() {
    // The button finds its window through its collection's bar. A missing collection, bar or
    // control gives null, so each caller here tests the result.
    auto* buttons = dynamic_cast<TdxBarCaptionButtons*>(Collection());
    TdxBar* bar = buttons ? buttons->Bar() : nullptr;
    return bar ? bar->Control() : nullptr;
}

void TdxBarCaptionButton::SetState(std::uint32_t value) {
    // Setting the state it already has must not show the hint again or report a change, so mouse
    // moves within one button cost nothing. A new state shows the hint when it is hot and takes it
    // away otherwise.
    if (state_ == value) return;
    state_ = value;
    if (TCustomdxBarControl* window = GetParent())
        window->UpdateHint(state_ == dxCaptionButtonHot, std::wstring(), this);
    Changed(false);
}

TPoint TdxBarCaptionButton::GetHintPosition(const TPoint& cursorPos, int hintHeight) {
    TCustomdxBarControl* window = GetParent();
    return window ? window->CalcHintPositionFor(rect_, cursorPos, hintHeight) : cursorPos;
}

TdxBarCustomHintViewInfo* TdxBarCaptionButton::CreateHintViewInfo(const std::wstring& hint,
                                                                  const std::wstring& shortCut) {
    TCustomdxBarControl* window = GetParent();
    return window ? window->CreateHintViewInfoFor(hint, screenTip_, shortCut) : nullptr;
}

// ---------------------------------------------------------------------------
// TdxBarDockedControl: the bar's caption buttons
// ---------------------------------------------------------------------------

int TdxBarDockedControl::GetCaptionButtonAtPos(const TPoint& point) {
    return bar_ ? bar_->CaptionButtons()->GetButtonAt(point) : -1;
}

bool TdxBarDockedControl::HasCaptionButtons() { return bar_ && bar_->CaptionButtons()->Count() > 0; }

void TdxBarDockedControl::CaptionButtonClick(int index) {
    TcxObjectLife self(this);
    BeforeCaptionButtonClick();
    // BeforeCaptionButtonClick may free this window or part it from its bar, so both are tested
    // again before the buttons are touched. The index is then checked against the current count,
    // which also rejects the -1 that stands for no button.
    if (!self.Alive() || !bar_) return;
    TdxBarCaptionButtons* buttons = bar_->CaptionButtons();
    if (index >= 0 && index < buttons->Count()) buttons->Items(index)->Click();
}

void TdxBarDockedControl::UpdateCaptionButtons(const TPoint& point, bool pressed, int /*index*/) {
    if (bar_) bar_->CaptionButtons()->UpdateStates(point, pressed);
}

TPoint TdxBarDockedControl::ScreenToWindow(const TPoint& screen) {
    const TRect window = GetWindowRect();
    // The result counts from the window's outer corner, not its client area. With the window at
    // (100, 50), the screen point (130, 60) becomes (30, 10).
    return TPoint{screen.x - window.left, screen.y - window.top};
}

void TdxBarDockedControl::MouseLeave() {
    TcxObjectLife self(this);
    TCustomdxBarControl::MouseLeave();
    // No button stays hot once the mouse has left.
    if (self.Alive() && HasCaptionButtons()) UpdateCaptionButtons(TPoint{-1, -1}, false, -1);
}

// The mouse is held on the button at index until it is released: the button
// looks pressed while the cursor is over it, and a release over the same
// button clicks it.
void TdxBarDockedControl::CaptionButtonPressLoop(int index, const TPoint& point) {
    TcxObjectLife self(this);
    TdxBarManager* manager = GetBarManager();
    if (manager && !manager->HideFloatingBarsWhenInactive())
        if (TWinControl* owner = manager->GetOwnerControl(); owner && owner->HandleAllocated())
            SetForegroundWindow(GetAncestor(owner->Handle(), GA_ROOT));
    if (!self.Alive()) return;
    TPoint last = point;
    bool clicked = false;
    {
        const HWND wnd = Handle();
        UpdateCaptionButtons(point, true, index);
        SetCapture(wnd);
        dxBarCaptionButtonCaptured = true;
        // Runs however the block is left, and so before the click below: the flag, the capture and
        // the pressed look are undone by the time CaptionButtonClick starts. The capture is
        // released only if this window still has it, since another window may have taken it
        // meanwhile.
        const TScopeGuard finish([&] {
            dxBarCaptionButtonCaptured = false;
            if (GetCapture() == wnd) ReleaseCapture();
            if (self.Alive()) UpdateCaptionButtons(last, false, index);
        });
        MSG msg{};
        // The loop ends without a click when the window is freed, when the capture goes elsewhere
        // or when no further message comes. Any message dispatched below can cause the first two,
        // hence the test on each round.
        while (self.Alive() && GetCapture() == wnd) {
            if (!dxBarGetLoopMessage(msg)) break;
            if (msg.hwnd == wnd && msg.message == WM_MOUSEMOVE) {
                last = ScreenToWindow(TPoint{msg.pt.x, msg.pt.y});
                UpdateCaptionButtons(last, true, index);
            } else if (msg.message == WM_LBUTTONUP) {
                last = ScreenToWindow(TPoint{msg.pt.x, msg.pt.y});
                // The release counts only over the button first pressed: pressing button 0 and
                // letting go over button 1 leaves clicked false.
                clicked = GetCaptionButtonAtPos(last) == index;
                break;
            } else {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    // The click comes last because its handler may free the window; nothing of the window is used
    // after it.
    if (clicked && self.Alive()) CaptionButtonClick(index);
}
