// The toolbar window's input: the toolbar base window's non-client press and
// caption-button hooks, the toolbar's messages (no focus, no activation, the
// double click on the mark), the mouse (hot tracking of the mark, presses on
// controls and the mark, the release on a disabled control), activation with
// the manager's focused bar window, Escape, and Ctrl+Tab from one toolbar to
// the next across the process's managers.
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSystemMenuItemControl.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/foundation/core/cxClasses.h"

#include <windowsx.h>

// ---------------------------------------------------------------------------
// TdxBarDockedControl
// ---------------------------------------------------------------------------

void TdxBarDockedControl::SetBar(TdxBar* bar) {
    bar_ = bar;
    SetItemLinks(bar ? bar->ItemLinks() : nullptr);
}

bool TdxBarDockedControl::ClosesMenusOnNCClick() { return dxBarGetParentPopupWindow(this, false) == nullptr; }

void TdxBarDockedControl::Resize() {
    TCustomdxBarControl::Resize();
    if (HasCaptionButtons()) CaptionButtonsLayoutChanged();
}

TdxBarItemControl* TdxBarDockedControl::ResizableControlAt(const TPoint& point) {
    if (!IsCustomizing()) return nullptr;
    TdxBarItemControl* control = GetDesignSelectedControl();
    return control && control->IsResizePoint(point) ? control : nullptr;
}

bool TdxBarDockedControl::StartItemResizing(const TPoint& point) {
    TdxBarItemControl* control = ResizableControlAt(point);
    if (!control) return false;
    resizingControl_ = control;
    control->BeginResize(point);
    SetCapture(Handle());
    return true;
}

void TdxBarDockedControl::StartDragDetect(const TPoint& point, bool wasDesignSelected) {
    if (wasDesignSelected && !resizingControl_ && StartItemResizing(point)) return;
    TCustomdxBarControl::StartDragDetect(point, wasDesignSelected);
}

void TdxBarDockedControl::EndItemResizing(bool accept) {
    TdxBarItemControl* control = resizingControl_;
    resizingControl_ = nullptr;
    if (control && HasItemControl(control)) control->EndResize(accept);
}

void TdxBarDockedControl::WndProc(TMessage& message) {
    const TPoint mouse{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (message.Msg) {
        case WM_MOUSEMOVE:
            if (resizingControl_) {
                if (HasItemControl(resizingControl_)) resizingControl_->ResizeTo(mouse);
                return;
            }
            break;
        case WM_LBUTTONUP:
            if (resizingControl_) {
                TcxObjectLife self(this);
                EndItemResizing(true);
                if (self.Alive() && GetCapture() == Handle()) ReleaseCapture();
                return;
            }
            break;
        case WM_CAPTURECHANGED:
            if (resizingControl_) EndItemResizing(false);
            break;
        case WM_SETCURSOR:
            if (LOWORD(message.LParam) == HTCLIENT && Screen) {
                POINT cursor{};
                GetCursorPos(&cursor);
                if (resizingControl_ || ResizableControlAt(ScreenToClient(TPoint{cursor.x, cursor.y}))) {
                    ::SetCursor(Screen->Cursors(crdxBarEditSizing));
                    message.Result = 1;
                    return;
                }
            }
            break;
        default: break;
    }
    if (message.Msg == WM_NCLBUTTONDOWN) {
        TcxObjectLife self(this);
        if (ClosesMenusOnNCClick()) {
            TCustomdxBarControl* active = dxBarActiveControl;
            if (active && active != this && active->IsMenuWindow()) active->GetBarManager()->HideAll();
        }
        if (!self.Alive()) return;
        // A press on a caption button (the bar's own, or the toolbar's
        // close button) holds the mouse until the release.
        const TPoint p = ScreenToWindow(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        if (const int index = GetCaptionButtonAtPos(p); index != -1 && Bar() && !IsDestroying()) {
            CaptionButtonPressLoop(index, p);
            return;
        }
    }
    TCustomdxBarControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TdxBarControl: caption buttons (the close button is -2)
// ---------------------------------------------------------------------------

int TdxBarControl::GetCaptionButtonAtPos(const TPoint& point) {
    TRect close{};
    GetCloseButtonRectInWindow(close);
    const POINT p{point.x, point.y};
    return PtInRect(&close, p) ? -2 : TdxBarDockedControl::GetCaptionButtonAtPos(point);
}

void TdxBarControl::CaptionButtonClick(int index) {
    if (index != -2) {
        TdxBarDockedControl::CaptionButtonClick(index);
        return;
    }
    TdxBar* bar = Bar();
    TdxBarManager* manager = GetBarManager();
    if (!bar) return;
    bar->SetVisible(false);
    manager->DesignerModified();
    manager->DoBarClose(bar);
}

void TdxBarControl::UpdateCaptionButtons(const TPoint& point, bool pressed, int index) {
    if (index != -2) {
        TdxBarDockedControl::UpdateCaptionButtons(point, pressed, index);
        return;
    }
    TRect close{};
    GetCloseButtonRectInWindow(close);
    const POINT p{point.x, point.y};
    const bool over = PtInRect(&close, p) != 0;
    SetCloseButtonState(pressed ? (over ? 2 : 1) : (over ? 1 : 0));
}

// ---------------------------------------------------------------------------
// TdxBarControl: mouse
// ---------------------------------------------------------------------------

bool TdxBarControl::IsMouseAway(bool checkUnmoved) {
    if (TdxBarDockedControl::IsMouseAway(checkUnmoved)) return true;
    if (IsDocked()) {
        // A docked toolbar ignores the mouse while neither its form nor a
        // window of the manager's owner is active.
        TCustomForm* form = GetParentForm();
        const HWND active = GetActiveWindow();
        TWinControl* owner = GetBarManager()->GetOwnerControl();
        const bool formActive = form && form->HandleAllocated() && form->Handle() == active;
        const bool ownerActive = owner && owner->HandleAllocated() && active &&
                                 (active == owner->Handle() || IsChild(active, owner->Handle()) ||
                                  GetAncestor(owner->Handle(), GA_ROOT) == active);
        if (!formActive && !ownerActive) return true;
    }
    // An open quick-customization popup that keeps the hot tracking while
    // it shows leaves the mouse to itself and its own menus.
    const TdxBarDesignController* controller = dxBarExistingDesignController();
    TdxBarPopupControl* popup = controller ? controller->QuickPopup : nullptr;
    if (popup && popup->KeepsHotTrackWhilePopup() && popup->HandleAllocated() && IsWindowVisible(popup->Handle()) &&
        popup != this && !popup->IsParentOf(this))
        return true;
    return false;
}

bool TdxBarControl::CanHotTrackAt(const TPoint& /*point*/, TdxBarItemControl* control) {
    return !IsActivated() || control;
}

void TdxBarControl::DoMouseDown(TMouseButton button, TShiftState shift, bool inClient, TdxBarItemControl* control,
                                const TPoint& point) {
    TcxObjectLife self(this);
    TdxBarManager* manager = GetBarManager();
    if (button == mbLeft && !manager->HideFloatingBarsWhenInactive() && !IsDocked() && !IsPopupLevel())
        if (TWinControl* owner = manager->GetOwnerControl(); owner && owner->HandleAllocated())
            SetForegroundWindow(GetAncestor(owner->Handle(), GA_ROOT));
    if (button == mbRight) ReleaseCapture();
    TdxBarDockedControl::DoMouseDown(button, shift, inClient, control, point);
    if (!self.Alive() || button != mbLeft) return;
    // A press on an enabled MDI button holds the mouse until the release.
    if (HasMDIButtonsArea() && !IsCustomizing()) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ::ScreenToClient(Handle(), &cursor);
        if (const int index = MDIButtonAt(TPoint{cursor.x, cursor.y}, MF_GRAYED | MF_DISABLED); index >= 0) {
            mdiPress_ = TMDIPress{true, true, index, index};
            DrawMDIButtons(1u << index, false);
            SetCapture(Handle());
            return;
        }
    }
    // A press on the drag grip, the caption, empty space or an inert
    // control drags the toolbar; the cursor keeps its place in the window.
    if (hitTest_ == htDrag) {
        if (!manager->Bars()) return;
        const TRect window = GetWindowRect();
        POINT cursor{};
        GetCursorPos(&cursor);
        GrabX = TGrab{cursor.x - window.left, window.right - window.left};
        GrabY = TGrab{cursor.y - window.top, window.bottom - window.top};
        manager->Bars()->MoveBar(this);
        return;
    }
    ToggleMark(point);
    if (!self.Alive()) return;
    if (!IsCustomizing() && !inClient) {
        POINT cursor{};
        GetCursorPos(&cursor);
        SendMessageW(Handle(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(hitTest_), MAKELPARAM(cursor.x, cursor.y));
    }
}

void TdxBarControl::DoMouseMove(TShiftState shift, const TPoint& point, TdxBarItemControl* control) {
    TcxObjectLife self(this);
    if (mdiPress_.Pressed) {
        TRect r{};
        GetMDIButtonRect(mdiPress_.PressedIndex, r);
        const POINT p{point.x, point.y};
        const bool over = PtInRect(&r, p) != 0;
        if (over != mdiPress_.Hot) {
            mdiPress_.Hot = over;
            DrawMDIButtons(1u << mdiPress_.PressedIndex, false);
        }
        return;
    }
    if (HasMDIButtonsArea()) {
        const bool wasHot = mdiPress_.Hot;
        const int oldIndex = mdiPress_.HotIndex;
        const int index = MDIButtonAt(point, MF_GRAYED);
        mdiPress_.Hot = index >= 0;
        if (index >= 0) mdiPress_.HotIndex = index;
        if (wasHot != mdiPress_.Hot || oldIndex != mdiPress_.HotIndex) {
            if (wasHot) MDIButtonFadingHelper(oldIndex)->StartFadeOut();
            if (mdiPress_.Hot) MDIButtonFadingHelper(mdiPress_.HotIndex)->StartFadeIn();
            DrawMDIButtons((1u << oldIndex) | (1u << mdiPress_.HotIndex), false);
        }
    }
    bool leftMark = false;
    if (!IsMouseAway(true) && HasCaptionButtons()) {
        const TRect client = GetClientRectInWindow();
        UpdateCaptionButtons(TPoint{point.x + client.left, point.y + client.top}, false, -1);
        if (!self.Alive()) return;
    }
    if (!IsMouseAway(true) && !dxBarActiveControl) {
        if (GetPainter()->BarShowsMarkArrow() && IsMarkVisible() && markDrawState_ != 2) {
            if (IsPointInMark(point))
                SetMarkState(1);
            else
                leftMark = true;
        }
        if (HasCloseButton() && GetPainter()->BarHotTracksCaptionButtons()) {
            TRect close{};
            GetCloseButtonRect(close);
            const POINT p{point.x, point.y};
            SetCloseButtonState(PtInRect(&close, p) ? 1 : 0);
        }
        if (!self.Alive()) return;
    }
    TdxBarDockedControl::DoMouseMove(shift, point, control);
    if (self.Alive() && leftMark && markDrawState_ == 1) SetMarkState(0);
}

void TdxBarControl::MouseLeave() {
    TcxObjectLife self(this);
    TdxBarDockedControl::MouseLeave();
    if (!self.Alive()) return;
    if (!IsActivated()) {
        SetCloseButtonState(0);
        if (HasMDIButtonsArea()) {
            mdiPress_.Hot = false;
            RedrawMDIButtons();
        }
    } else if (TdxBarItemControl* selected = GetSelectedControl(); selected && selected->IsButtonLike()) {
        selected->Repaint();
    }
}

void TdxBarControl::LButtonUp(const TPoint& point) {
    if (HasMDIButtonsArea() && mdiPress_.Pressed) {
        const int pressed = mdiPress_.PressedIndex;
        ReleaseCapture();
        mdiPress_.Pressed = false;
        mdiPress_.Hot = false;
        RedrawMDIButtons();
        TcxObjectLife self(this);
        TdxBarManager* manager = GetBarManager();
        TRect r{};
        GetMDIButtonRect(pressed, r);
        const POINT p{point.x, point.y};
        if (ShowsMDIButtons()) {
            if (MDIButtonAt(point, 0) == pressed) manager->ExecuteMDISystemCommand(pressed);
        } else if (PtInRect(&r, p)) {
            manager->DoCloseButtonClick();
        }
        if (!self.Alive()) return;
    }
    TdxBarDockedControl::LButtonUp(point);
}

// ---------------------------------------------------------------------------
// TdxBarControl: activation and selection
// ---------------------------------------------------------------------------

TCustomForm* TdxBarControl::GetActivationForm() {
    if (IsDocked() && dockControl_)
        if (TCustomForm* form = dxBarFormOfControl(dockControl_, bfkAny)) return form;
    return dxBarFormOfManager(GetBarManager(), bfkAny);
}

void TdxBarControl::SelectAndActivate(TdxBarItemControl* control) {
    TcxObjectLife self(this);
    TdxBarManager* manager = GetBarManager();
    // Another bar window under the cursor loses the mouse.
    POINT cursor{};
    GetCursorPos(&cursor);
    if (auto* under = dynamic_cast<TCustomdxBarControl*>(FindControl(WindowFromPoint(cursor))); under && under != this)
        under->DoMouseLeave();
    if (!self.Alive()) return;
    dxBarCancelActiveFormMode();
    focusBeforeActivation_ = GetFocus();
    // A shaped window inside a bar window that has the focus leaves the
    // windows' order alone.
    TCustomdxBarControl* parentBar = ParentBarControl();
    const bool shapedInFocusedParent = HasWindowRegion() && parentBar && parentBar->HandleAllocated() &&
                                       GetFocus() == parentBar->Handle();
    if (!IsCustomizing() && !dxBarGetParentPopupWindow(this, false) && !shapedInFocusedParent) {
        if (TCustomForm* form = GetActivationForm(); form && form->HandleAllocated())
            SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    if (!self.Alive()) return;
    // Without a control the first one that is not the system menu's.
    if (!control && ItemLinks()) {
        for (int i = 0; i < ItemLinks()->GetVisibleItemCount() && !control; ++i) {
            TdxBarItemControl* candidate = ItemLinks()->GetVisibleItem(i)->Control();
            if (!dynamic_cast<TSystemMenuSubItemControl*>(candidate)) control = candidate;
        }
    }
    TdxBarDockedControl::SelectAndActivate(control);
    if (!self.Alive() || manager->FocusedBarControl == this) return;
    RemoveObjectLink(previousFocusedBar_);
    previousFocusedBar_ = manager->FocusedBarControl ? AddObjectLink(manager->FocusedBarControl) : nullptr;
    manager->FocusedBarControl = this;
}

void TdxBarControl::DeselectAndDeactivate() {
    TcxObjectLife self(this);
    TdxBarManager* manager = GetBarManager();
    // The focused bar before this one comes back only while this toolbar
    // still is the focused bar (or none is): a toolbar that another one
    // has taken over from must not take that one's place away as it goes.
    if (manager->FocusedBarControl == this || !manager->FocusedBarControl) {
        TObject* previous = previousFocusedBar_ ? previousFocusedBar_->Target : nullptr;
        manager->FocusedBarControl = static_cast<TCustomdxBarControl*>(previous);
    }
    RemoveObjectLink(previousFocusedBar_);
    previousFocusedBar_ = nullptr;
    TdxBarDockedControl::DeselectAndDeactivate();
    if (!self.Alive()) return;
    if (ResetsFocusedBar()) manager->PostMouseMove(nullptr);
    // The focus goes back where it was before the toolbar took the keyboard.
    TCustomForm* form = GetParentForm();
    const HWND before = focusBeforeActivation_;
    focusBeforeActivation_ = nullptr;
    if (dxBarAppHasFocus() && form && form->HandleAllocated() && form->Handle() == GetActiveWindow() && before &&
        IsWindowVisible(before))
        ::SetFocus(before);
}

void TdxBarControl::SetIsActive(bool value) {
    TcxObjectLife self(this);
    if (!value) {
        if (IsCustomizing()) {
            SelectItemControl(nullptr);
            if (!self.Alive()) return;
        }
        TdxBarItemControl* selected = GetSelectedControl();
        if (IsActivated() && selected && selected->HasSplitDropDown() && selected->IsDroppedDownPart()) {
            selected->ControlInactivate(true);
            if (!self.Alive()) return;
        }
        if (PressedByMouse()) {
            SetPressedByMouse(false);
            if (!IsCustomizing()) LeaveFocusedMode();
            if (!self.Alive()) return;
        }
    }
    TdxBarDockedControl::SetIsActive(value);
    if (!value && self.Alive()) LeaveFocusedMode();
}

void TdxBarControl::DoCloseUp(std::uint8_t reason) {
    TcxObjectLife self(this);
    LeaveFocusedMode();
    if (self.Alive()) TdxBarDockedControl::DoCloseUp(reason);
}

void TdxBarControl::PressItemControl(TdxBarItemControl* control) {
    TcxObjectLife self(this);
    if (!control || !control->IsEnabled() || !control->CanHotTrack()) {
        ChangeActive(false);
        if (self.Alive()) TdxBarDockedControl::PressItemControl(control);
        return;
    }
    if (IsActivated() && ((GetBehaviorOptions() & 32) == 0 || GetBarManager()->FocusedBarControl == this)) {
        // The selected control takes the press as its own; any other control
        // (the keyboard moved the selection away from under the pointer) is
        // selected again first, before the toolbar counts as pressed, so
        // that the selection does not drop its menu down.
        bool handled = false;
        control->ControlUnclick(control == GetSelectedControl(), handled);
        if (!self.Alive() || handled) return;
    } else {
        SelectAndActivateControl(control);
        if (!self.Alive()) return;
    }
    if (IsActivated() && !control->IsWindowed()) SetPressedByMouse(true);
    // A control that follows the mouse from its press holds it until the
    // release.
    if (TdxBarItemControl* selected = GetSelectedControl(); selected && selected->CaptureMouseOnPress()) {
        SetPressedControl(control);
        SetCapture(Handle());
        control->Repaint();
        if (!self.Alive()) return;
    }
    TdxBarDockedControl::PressItemControl(control);
}

void TdxBarControl::DesignSelect(TdxBarItemControl* control, TMouseButton button, TShiftState shift) {
    TcxObjectLife self(this);
    if (!control) {
        ChangeActive(false);
        if (!self.Alive()) return;
    }
    TdxBarDockedControl::DesignSelect(control, button, shift);
}

void TdxBarControl::SelectItemControl(TdxBarItemControl* control) {
    TdxBarItemControl* old = GetSelectedControl();
    TcxObjectLife self(this);
    TdxBarDockedControl::SelectItemControl(control);
    if (!self.Alive()) return;
    TdxBarItemControl* now = GetSelectedControl();
    if (now == old || !now || now->ActiveState() || IsCustomizing() || !IsActivated()) return;
    // Moving the keyboard selection along an active toolbar activates each
    // control it reaches (a selection that makes the toolbar active is
    // followed by the press or click that made it).
    if (dynamic_cast<TdxBarSubItemControl*>(now))
        now->ControlClick(false, 0);
    else
        now->ControlActivate(true, false);
}

bool TdxBarControl::ProcessKeyDown(WORD key, TShiftState shift) {
    if (key == VK_ESCAPE) {
        CloseUpOnEscape();
        return true;
    }
    return TdxBarDockedControl::ProcessKeyDown(key, shift);
}

// ---------------------------------------------------------------------------
// Ctrl+Tab
// ---------------------------------------------------------------------------

namespace {

// The toolbar window of bar that can take the keyboard: visible, enabled
// and with a selectable link.
TdxBarControl* FocusableToolbar(TdxBar* bar) {
    TdxBarControl* window = dxBarToolbarWindow(bar);
    if (!window || !window->IsEnabledAndVisible() || !window->ItemLinks()) return nullptr;
    return window->ItemLinks()->FirstSelectableLink() ? window : nullptr;
}

}  // namespace

TCustomdxBarControl* TCustomdxBarControl::FindNextBarControl(bool goForward) {
    TCustomdxBarControl* root = dxBarGetRootBarControl(this);
    auto* toolbar = dynamic_cast<TdxBarControl*>(root);
    TdxBar* start = toolbar ? toolbar->Bar() : nullptr;
    TdxBarManagerList* list = dxBarManagerList();
    if (!start || !list || root->IsMenuWindow()) return nullptr;
    TdxBarManager* manager = start->BarManager();
    int managerIndex = list->IndexOf(manager);
    if (managerIndex < 0) return nullptr;
    int index = start->GetIndex();
    // Bars of this manager in the walk's direction, then the next managers
    // with bars, round the list, back to the start bar.
    for (;;) {
        index += goForward ? 1 : -1;
        while (index < 0 || index >= manager->Bars()->Count()) {
            managerIndex = (managerIndex + (goForward ? 1 : -1) + list->Count()) % list->Count();
            manager = list->GetManager(managerIndex);
            const int count = manager->Bars()->Count();
            if (count == 0) continue;
            index = goForward ? 0 : count - 1;
        }
        TdxBar* bar = manager->Bars()->Items(index);
        if (bar == start) return nullptr;
        if (TdxBarControl* found = FocusableToolbar(bar)) return found;
    }
}

void TCustomdxBarControl::FocusNextToolbar(bool goForward) {
    auto* next = dynamic_cast<TdxBarControl*>(FindNextBarControl(goForward));
    if (!next) return;
    TcxObjectLife target(next);
    if (TCustomdxBarControl* root = dxBarGetRootBarControl(this)) root->LeaveFocusedMode();
    if (!target.Alive()) return;
    TdxBarItemLink* link = next->ItemLinks()->FirstSelectableLink();
    if (link && link->Control()) next->SelectAndActivateControl(link->Control());
}
