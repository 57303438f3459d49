// The input half of the base bar window: which control is selected, how
// the window becomes the active one and how a chain of open windows closes,
// the keys that move the selection, close the chain or pick an entry by its
// accelerator, and the manager's operations for the selection and the
// closing of its windows. Every call that may free the window (an item's
// click, a control's inactivation) is followed by a check that the window
// is still alive; when it is gone the rest is skipped quietly.
#include "ui/bars/manager/windows/dxBarControl.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/messages/cxControls.h"

// ---------------------------------------------------------------------------
// The manager's operations
// ---------------------------------------------------------------------------

void TdxBarManager::SelectItemControl(TdxBarItemControl* control) {
    if (control == selectedItemControl_) return;
    if (IsCustomizing() && selectedItemControl_ &&
        (!control || control->BarWindow() != selectedItemControl_->BarWindow())) {
        TdxBarItemControl* old = selectedItemControl_;
        // A selection moving into a menu that the old selection opened keeps
        // that menu open: deselecting the opener would close the menu under
        // the press, and its entries could never be selected or dragged.
        TCustomdxBarControl* bar = old->BarWindow();
        if (bar && !(control && bar->IsParentOf(control->BarWindow()))) bar->SelectItemControlByMouse(nullptr);
        // The menu the submenu editor keeps open, opened by no other bar
        // window, closes as the selection goes to another window (which
        // is never it or a menu it opened, so it is not the caller).
        TdxBarCustomizingService* service = dxBarCustomizingService();
        TdxBarItemLinks* edited = service ? service->SubMenuEditorLinks() : nullptr;
        if (control && bar && edited && edited->BarControl() == bar && !bar->ParentBarControl() &&
            !bar->IsParentOf(control->BarWindow()))
            bar->CloseUp(dxBarCloseUpWithoutChoice);
    }
    selectedItemControl_ = control;
}

void TdxBarManager::BeginMouseTracking(TCustomdxBarControl* bar) {
    if (!bar || mouseTrackingBar_ == bar) return;
    if (TCustomdxBarControl* previous = mouseTrackingBar_) previous->DoMouseLeave();
    if (mouseTrackingBar_) EndMouseTracking(mouseTrackingBar_);
    mouseTrackingBar_ = bar;
    if (bar->HandleAllocated()) ::BeginMouseTracking(bar, bar->ClientRect(), bar->TrackingCaller());
}

void TdxBarManager::EndMouseTracking(TCustomdxBarControl* bar) {
    if (!bar || mouseTrackingBar_ != bar) return;
    mouseTrackingBar_ = nullptr;
    ::StopMouseTracking(bar->TrackingCaller());
}

void TdxBarManager::HideAll() {
    TCustomdxBarControl* active = dxBarActiveControl;
    if (active && active->GetBarManager() == this) active->CloseUp(dxBarCloseUpWithoutChoice);
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

TdxBarItemControl* TCustomdxBarControl::GetSelectedControl() const {
    return dxBarLinkControl(focusedLink_);
}

bool TCustomdxBarControl::HasItemControl(TdxBarItemControl* control) const {
    return control && links_ && links_->HasControl(control);
}

void TCustomdxBarControl::ForgetLink(TdxBarItemLink* link) {
    if (focusedLink_ == link) focusedLink_ = nullptr;
    if (hotLink_ == link) hotLink_ = nullptr;
}

void TCustomdxBarControl::SelectedControlDestroyed(TdxBarItemLink* link) {
    if (!link || focusedLink_ != link) return;
    if (!HandleAllocated() || IsDestroying()) {
        ForgetLink(link);
        return;
    }
    // The control is already gone from its link, so this is the part of a
    // selection of nothing that needs no old control: its hint and the
    // window's hint go with it.
    focusedLink_ = nullptr;
    if (GetBehaviorOptions() & 64) pressedByMouse_ = false;
    SelectionFollows(nullptr);
}

namespace {

// Raises the manager's selection-change lock for the scope when both
// controls exist.
class TSelectionChangeLock {
public:
    TSelectionChangeLock(TdxBarManager* manager, bool on) : manager_(on ? manager : nullptr) {
        if (manager_) ++manager_->SelectionChangeLockCount;
    }
    ~TSelectionChangeLock() {
        if (manager_) --manager_->SelectionChangeLockCount;
    }
    TSelectionChangeLock(const TSelectionChangeLock&) = delete;
    TSelectionChangeLock& operator=(const TSelectionChangeLock&) = delete;

private:
    TdxBarManager* manager_;
};

// A window control whose editor has the focus: the mouse leaves it
// selected, so that what is typed there stays until Enter or Esc.
bool IsEditingControl(TdxBarItemControl* control) {
    auto* edit = dynamic_cast<TdxBarWinControl*>(control);
    return edit && edit->Focused();
}

}  // namespace

void TCustomdxBarControl::SelectItemControl(TdxBarItemControl* control) {
    if (!HandleAllocated() || IsDestroying()) return;
    TdxBarItemControl* old = GetSelectedControl();
    if (control == old) return;
    const TSelectionChangeLock lock(manager_, old && control);
    if (old && old->ActiveState()) {
        TcxObjectLife self(this);
        old->ControlInactivate(true);
        if (!self.Alive()) return;
    }
    // A sub-item chosen by the keyboard opens its menu without animation.
    if (auto* subItem = dynamic_cast<TdxBarSubItemControl*>(control)) subItem->AnimateNextDropDown = false;
    if (control) control->SetMouseSelected(false);
    DoSelectItemControl(control);
    SelectedControlChanged(control);
}

void TCustomdxBarControl::SelectItemControlByMouse(TdxBarItemControl* control) {
    // A window navigated from the keyboard may keep its selection from the
    // mouse.
    if (GetBehaviorOptions() & 64)
        if (IdxBarNavigationController* navigation = dxBarNavigationController();
            navigation && navigation->IsNavigatingBarWindow(this))
            return;
    TdxBarItemControl* old = GetSelectedControl();
    if (control == old || IsEditingControl(old)) return;
    TcxObjectLife self(this);
    {
        const TSelectionChangeLock lock(manager_, old && control);
        if (old && old->ActiveState()) {
            old->ControlInactivate(false);
            if (!self.Alive()) return;
        }
        if (control) control->SetMouseSelected(true);
        DoSelectItemControl(control);
    }
    if (!self.Alive() || !control || GetSelectedControl() != control) return;
    if (auto* buttonLike = dynamic_cast<TdxBarButtonLikeControl*>(control)) buttonLike->AnimateNextDropDown = true;
    // A split drop-down that a customization drag passes over opens only
    // for a dragged item its own item accepts. The interface that decides
    // is known only by its GUID ({1CB4E538-769E-45F4-9BE3-20814F440106}):
    // nothing says what it asks, and no item answers it, so no such
    // control is activated while a drag is under way.
    if (manager_->IsDragging() && control->HasSplitDropDown()) return;
    control->ControlActivate(false, true);
}

void TCustomdxBarControl::SelectAndDropDown(TdxBarItemControl* control) {
    TcxObjectLife self(this);
    SelectItemControl(control);
    if (!self.Alive() || !control || GetSelectedControl() != control) return;
    if (auto* buttonLike = dynamic_cast<TdxBarButtonLikeControl*>(control)) buttonLike->DoDropDown(false);
}

void TCustomdxBarControl::DoSelectItemControl(TdxBarItemControl* control) {
    TdxBarItemControl* old = GetSelectedControl();
    if (control == old) return;
    // A control selected in another window closes the quick-customization
    // popup that leaves the hot tracking to the other windows while it
    // shows, unless the popup is the active window (its own menu is open).
    if (control)
        if (const TdxBarDesignController* controller = dxBarExistingDesignController())
            if (TdxBarPopupControl* popup = controller->QuickPopup;
                popup && popup != this && !popup->KeepsHotTrackWhilePopup() && !popup->IsActivated() &&
                popup->HandleAllocated() && IsWindowVisible(popup->Handle()))
                popup->HidePopup();
    focusedLink_ = dxBarControlLink(control);
    if (GetBehaviorOptions() & 64) pressedByMouse_ = false;
    if (IsCustomizing()) {
        TcxObjectLife self(this);
        manager_->SelectItemControl(control);
        if (!self.Alive()) return;
    } else {
        manager_->SetSelectedItemControl(control);
    }
    if (old && HasItemControl(old)) RepaintItemControl(old);
    if (control) RepaintItemControl(control);
    SelectionFollows(control);
}

void TCustomdxBarControl::SelectionFollows(TdxBarItemControl* control) {
    if (!control) SetCursor(crDefault);
    // The hint follows the selection (off a control, the hint goes with the
    // quick-show period running).
    if (control || IsMenuWindow() || GetMarkDrawState() == 0) {
        TcxObjectLife self(this);
        UpdateHint(true, std::wstring(), control);
        if (!self.Alive()) return;
    }
    std::wstring hint;
    if (control && (control->IsEnabled() || manager_->ShowHintForDisabledItems()))
        hint = GetLongHint(control->GetHint());
    SetHint(hint);
    // A popup menu that runs its own message loop keeps the program from
    // its idle hint updates: the program's hint follows the selection here.
    if (TCustomdxBarControl* root = dxBarGetRootBarControl(this); root && root->IsMenuWindow() && root->ItemLinks())
        if (auto* popup = dynamic_cast<TdxBarCustomPopupMenu*>(root->ItemLinks()->GetOwnerObject());
            popup && popup->InOwnMessageLoop())
            Application->SetHint(hint);
}

void TCustomdxBarControl::ClickSelectedControl() {
    TdxBarItemControl* control = GetSelectedControl();
    if (!control) return;
    if (IdxBarNavigationController* navigation = dxBarNavigationController();
        navigation && (navigation->IsKeyTipsPending() || navigation->KeyTipsShown()))
        navigation->EndKeyboardMode();
    control->Click(false, 0);
}

bool TCustomdxBarControl::SendKeyToSelectedControl(WORD& key, TShiftState shift) {
    TdxBarItemControl* control = GetSelectedControl();
    if (!control || !control->IsEnabled() || !control->WantsKey(key)) return false;
    control->KeyDown(key, shift);
    return true;
}

// ---------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------

bool TCustomdxBarControl::CanBeActive() {
    return dxBarAppHasFocus() || IsEnabledWindow() || IsCustomizing();
}

void TCustomdxBarControl::ChangeActive(bool value) {
    manager_->HideHint();
    if (value != activated_ && CanBeActive())
        SetIsActive(value);
    else if (!value && IsCustomizing())
        SetIsActive(false);
}

void TCustomdxBarControl::SetIsActive(bool value) {
    if (value) {
        // A new chain of bar windows starts: its menus show their recent
        // entries first again (all of them while customizing).
        if (!dxBarActiveControl) dxBarSetMenusExpanded(IsCustomizing());
        previousActive_ = dxBarActiveControl;
        dxBarActiveControl = this;
        activated_ = true;
        if (!IsCustomizing() && links_) links_->UpdateItemActionLinks();
        return;
    }
    activated_ = false;
    if (IsCustomizing()) {
        focusedLink_ = nullptr;
    } else {
        TcxObjectLife self(this);
        SelectItemControl(nullptr);
        if (!self.Alive()) return;
    }
    if (dxBarActiveControl == this) {
        TCustomdxBarControl* previous = previousActive_;
        dxBarActiveControl = dxBarIsBarControlAlive(previous) && previous->IsActivated() ? previous : nullptr;
    }
    previousActive_ = nullptr;
    // The last active bar window closing ends keyboard navigation.
    if (!dxBarActiveControl)
        if (IdxBarNavigationController* navigation = dxBarNavigationController()) navigation->LeaveNavigationMode();
}

void TCustomdxBarControl::SelectAndActivate(TdxBarItemControl* control) {
    TcxObjectLife self(this);
    SelectItemControl(control);
    if (self.Alive()) ChangeActive(true);
}

void TCustomdxBarControl::DeselectAndDeactivate() {
    TcxObjectLife self(this);
    SelectItemControl(nullptr);
    if (self.Alive()) ChangeActive(false);
}

// The window that is active for the keyboard leaves that mode. Only a
// toolbar ever becomes the manager's focused bar window, so asking for that
// would leave an active menu active: Enter in it would no longer click.
void TCustomdxBarControl::LeaveFocusedMode() {
    if (activated_ && dxBarActiveControl == this) DeselectAndDeactivate();
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

void TCustomdxBarControl::CloseUp(std::uint8_t reason) {
    if (HasStateFlag(sfClosingUp)) return;
    closeUpReason_ = reason;
    SetStateFlag(sfClosingUp, true);
    TcxObjectLife self(this);
    const TScopeGuard clear([this, &self] {
        if (self.Alive()) SetStateFlag(sfClosingUp, false);
    });
    DoCloseUp(reason);
}

void TCustomdxBarControl::DoCloseUp(std::uint8_t /*reason*/) {
    TcxObjectLife self(this);
    ChangeActive(false);
    if (self.Alive() && parentBar_) parentBar_->CloseUp(closeUpReason_);
}

void TCustomdxBarControl::HideOnEscape() {
    closeUpReason_ = dxBarCloseUpEscape;
    HideWindow();
}

bool TCustomdxBarControl::CanCloseChain() {
    if (TdxBarItemControl* control = GetSelectedControl())
        if (!control->CanCloseBarChain()) return false;
    return !childBar_ || childBar_->CanCloseChain();
}

bool TCustomdxBarControl::AllowsMessage(TdxBarManager* manager, HWND wnd) {
    // The dialog's own bars follow its activation even while an editor of
    // the bars being customized keeps other managers' messages out.
    if (IsCustomizing() && manager && (!HandleAllocated() || wnd != Handle()))
        if (TdxBarCustomizingService* service = dxBarCustomizingService())
            if (const HWND dialog = service->CustomizingFormWindow()) {
                TWinControl* owner = manager->GetOwnerControl();
                if (owner && owner->HandleAllocated() && owner->Handle() == dialog) return true;
            }
    TdxBarItemControl* control = GetSelectedControl();
    return !control || control->AllowsBarMessage(manager);
}

void TCustomdxBarControl::AfterEditorClosed(TdxBarItemControl* control) {
    if (GetBehaviorOptions() & 2)
        DoSelectItemControl(control);
    else
        CloseUpOnEscape();
}

void TCustomdxBarControl::PassFocus() {
    // While customizing, the Customize dialog takes the focus; the window
    // stays above everything meanwhile, so that the dialog's activation
    // does not cover it.
    if (IsCustomizing())
        if (TdxBarCustomizingService* service = dxBarCustomizingService())
            if (const HWND dialog = service->CustomizingFormWindow(); dialog && HandleAllocated()) {
                constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
                SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
                ::SetFocus(dialog);
                if (HandleAllocated()) SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
                return;
            }
    TWinControl* owner = manager_->GetOwnerControl();
    if (!owner || !owner->HandleAllocated()) return;
    HWND target = IsWindowVisible(owner->Handle()) ? owner->Handle() : GetWindow(owner->Handle(), GW_HWNDNEXT);
    if (target) ::SetFocus(target);
}

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

namespace {

// The key a vertical window works with: its arrows turned by a quarter.
WORD TurnedArrow(WORD key) {
    switch (key) {
    case VK_LEFT: return VK_UP;
    case VK_UP: return VK_LEFT;
    case VK_RIGHT: return VK_DOWN;
    case VK_DOWN: return VK_RIGHT;
    default: return key;
    }
}

}  // namespace

bool TCustomdxBarControl::ProcessNavigationKey(WORD& key, TShiftState shift) {
    if (IsVertical()) key = TurnedArrow(key);
    WORD move = key;
    if (IsMenuWindow()) {
        if (key == VK_LEFT || key == VK_RIGHT)
            move = 0;
        else if (key == VK_UP)
            move = VK_LEFT;
        else if (key == VK_DOWN)
            move = VK_RIGHT;
    }
    TdxBarItemControl* selected = GetSelectedControl();
    TdxBarItemLink* selectedLink = dxBarControlLink(selected);
    bool clickWindowed = false;
    bool clickAlways = false;
    if (move == VK_TAB) {
        if (shift & ssCtrl) {
            FocusNextToolbar((shift & ssShift) == 0);
            return true;
        }
        move = (shift & ssShift) ? VK_LEFT : VK_RIGHT;
        clickWindowed = true;
        clickAlways = (shift & ssShift) != 0;
    }
    if (key == VK_F10) {
        if (!manager_->UseF10ForMenu()) return false;
        key = VK_MENU;
    }
    if (key == VK_MENU) {
        key = 0;
        CloseUp(dxBarCloseUpWithoutChoice);
        return true;
    }
    if (!links_) return false;
    TdxBarItemLink* target = nullptr;
    switch (move) {
    case VK_LEFT:
        target = selectedLink ? links_->PrevLink(selectedLink) : links_->FirstSelectableLink();
        break;
    case VK_RIGHT:
        target = selectedLink ? links_->NextLink(selectedLink) : links_->FirstSelectableLink();
        break;
    case VK_HOME:
        target = links_->FirstSelectableLink();
        break;
    case VK_END:
        target = links_->LastSelectableLink();
        break;
    case VK_UP:
    case VK_DOWN:
    case 0:
        return false;
    default:
        if (!dxBarIsPrintableKey(key)) return false;
        {
            bool ambiguous = false;
            TdxBarItemLink* found = FindEnabledLinkByAccelerator(key, shift, ambiguous, selectedLink);
            if (!found || !found->Control()) return false;
            AcceleratorSelect(found->Control(), ambiguous);
        }
        return true;
    }
    TdxBarItemControl* targetControl = dxBarLinkControl(target);
    TcxObjectLife self(this);
    if (targetControl) SelectItemControl(targetControl);
    if (!self.Alive() || !clickWindowed) return targetControl != nullptr;
    TdxBarItemControl* now = GetSelectedControl();
    const bool click = now && now->IsWindowed() && (targetControl || clickAlways);
    if (click) now->Click(false, 0);
    return targetControl || click;
}

bool TCustomdxBarControl::ProcessKeyDown(WORD key, TShiftState /*shift*/) {
    if (key != VK_RETURN || !GetSelectedControl()) return false;
    ClickSelectedControl();
    return true;
}

TdxBarItemLink* TCustomdxBarControl::FindLinkByAccelerator(WORD key, TShiftState shift, TdxBarItemLink* after) {
    if (!links_) return nullptr;
    // With nothing selected the base (menu) search starts after the last
    // link, so that its first link is looked at first; a toolbar's own
    // search starts at its first selectable link.
    if (!after && !dynamic_cast<TdxBarControlItemLinks*>(links_) && links_->GetFullItemCount() > 0)
        after = links_->GetFullItem(links_->GetFullItemCount() - 1);
    return links_->FindLinkByAcceleratorNoAlt(key, shift, after);
}

TdxBarItemLink* TCustomdxBarControl::FindEnabledLinkByAccelerator(WORD key, TShiftState shift, bool& ambiguous,
                                                                  TdxBarItemLink* after) {
    ambiguous = false;
    TdxBarItemLink* link = FindLinkByAccelerator(key, shift, after);
    if (!link) return nullptr;
    TdxBarItemLink* next = FindLinkByAccelerator(key, shift, link);
    ambiguous = next && next != link;
    return link->Item() && link->Item()->GetEnabled() ? link : nullptr;
}

void TCustomdxBarControl::AcceleratorSelect(TdxBarItemControl* control, bool ambiguous) {
    TcxObjectLife self(this);
    SelectItemControl(control);
    if (self.Alive() && !ambiguous && HandleAllocated()) SendMessageW(Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

void TCustomdxBarControl::HandleKeyDown(TMessage& message) {
    TcxObjectLife self(this);
    TCustomControl::WndProc(message);
    if (!self.Alive() || !dxBarActiveControl) return;
    WORD key = static_cast<WORD>(message.WParam);
    HandleKey(key, KeyDataToShiftState(message.LParam));
}

bool TCustomdxBarControl::HandleKey(WORD& key, TShiftState shift) {
    TcxObjectLife self(this);
    const bool moved = ProcessNavigationKey(key, shift);
    if (!self.Alive() || !dxBarActiveControl) return moved;
    if (SendKeyToSelectedControl(key, shift)) return true;
    return ProcessKeyDown(key, shift) || moved;
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

namespace {

constexpr TPoint InvalidPoint{-1, -1};

bool IsInvalidPoint(const TPoint& p) { return p.x == -1 && p.y == -1; }

// point in the coordinates of the control's rectangle.
TPoint ControlPoint(TdxBarItemControl* control, const TPoint& point) {
    const TRect r = control->GetItemRect();
    return TPoint{point.x - r.left, point.y - r.top};
}

}  // namespace

IcxMouseTrackingCaller* TCustomdxBarControl::TrackingCaller() {
    if (!trackingCaller_) trackingCaller_ = std::make_unique<TTrackingCaller>(this);
    return trackingCaller_.get();
}

TRect TCustomdxBarControl::GetTrackingRect() {
    if (!HandleAllocated()) return BoundsRect();
    RECT window{};
    ::GetWindowRect(Handle(), &window);
    return TRect{window.left, window.top, window.right, window.bottom};
}

bool TCustomdxBarControl::IsPointInside(const TPoint& point) {
    if (!HandleAllocated()) return false;
    POINT screen{point.x, point.y};
    ::ClientToScreen(Handle(), &screen);
    if (manager_->FocusedBarControl == this) {
        const TRect tracking = GetTrackingRect();
        return PtInRect(&tracking, screen) != 0;
    }
    HWND under = WindowFromPoint(screen);
    return under == Handle() || ItemControlAtPoint(point) != nullptr;
}

bool TCustomdxBarControl::IsMouseAway(bool checkUnmoved) {
    if (IsCustomizing() || !HandleAllocated() || !IsWindowVisible(Handle())) return true;
    POINT cursor{};
    GetCursorPos(&cursor);
    if (checkUnmoved && cursor.x == lastCursorPos_.x && cursor.y == lastCursorPos_.y) return true;
    RECT window{};
    ::GetWindowRect(Handle(), &window);
    return !PtInRect(&window, cursor);
}

void TCustomdxBarControl::TrackHotLink(TdxBarItemLink* link, const TPoint& point, TShiftState shift) {
    TcxObjectLife self(this);
    if (link != hotLink_) {
        if (hotLink_ && hotLink_->Control()) hotLink_->Control()->MouseLeave();
        if (!self.Alive()) return;
        hotLink_ = link;
        // The controls find their parts from window coordinates.
        if (link && link->Control()) {
            link->Control()->MouseEnter(point.x, point.y);
            if (!self.Alive()) return;
        }
    }
    if (hotLink_ && hotLink_->Control()) hotLink_->Control()->MouseMove(shift, point.x, point.y);
}

void TCustomdxBarControl::MouseEnter(TShiftState shift, const TPoint& point, TdxBarItemControl* control) {
    TcxObjectLife self(this);
    manager_->BeginMouseTracking(this);
    if (!self.Alive()) return;
    TrackHotLink(dxBarControlLink(control), point, shift);
    if (self.Alive()) SetMouseOverState(1);
}

void TCustomdxBarControl::DoMouseLeave() {
    lastCursorPos_ = InvalidPoint;
    if (manager_->IsMouseTracking(this) && !LocksMouseLeave()) {
        manager_->EndMouseTracking(this);
        MouseLeave();
    }
}

void TCustomdxBarControl::LeaveMouseTrackingForKeys() {
    TcxObjectLife self(this);
    keepSelectionOnLeave_ = true;
    const TScopeGuard reset([&] {
        if (self.Alive()) keepSelectionOnLeave_ = false;
    });
    DoMouseLeave();
}

void TCustomdxBarControl::MouseLeave() {
    TcxObjectLife self(this);
    SetMouseOverState(0);
    TrackHotLink(nullptr, InvalidPoint, 0);
    if (!self.Alive()) return;
    if (GetMarkDrawState() == 1) SetMarkState(0);
    TdxBarItemControl* selected = GetSelectedControl();
    if (keepSelectionOnLeave_ || pressedControl_ || !selected || selected->IsDroppedDownPart() || IsCustomizing())
        return;
    SelectItemControlByMouse(nullptr);
}

void TCustomdxBarControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TcxObjectLife self(this);
    TCustomControl::MouseDown(button, shift, x, y);
    if (!self.Alive()) return;
    const TPoint point{x, y};
    TdxBarItemControl* control = ItemControlAtPoint(point);
    if ((IsInvalidPoint(lastCursorPos_) || manager_->MouseTrackingBar() != this) && !IsCustomizing()) {
        MouseEnter(shift, point, control);
        if (!self.Alive()) return;
        control = ItemControlAtPoint(point);
    }
    if ((shift & ssDouble) && control && control == GetSelectedControl() && control->HandlesDblClick()) {
        ItemControlDblClick(control);
        return;
    }
    const TRect client = ClientRect();
    DoMouseDown(button, shift & ~static_cast<TShiftState>(ssDouble), PtInRect(&client, point) != 0, control, point);
}

void TCustomdxBarControl::DoMouseDown(TMouseButton button, TShiftState shift, bool inClient,
                                      TdxBarItemControl* control, const TPoint& point) {
    if (IsCustomizing() && control && !control->IsOwnManagerControl()) return;
    TcxObjectLife self(this);
    if (!IsMouseAway(false) && control) {
        const TPoint p = ControlPoint(control, point);
        control->MouseDown(button, shift, p.x, p.y);
        if (!self.Alive()) return;
    }
    TdxBarItemControl* designSelectedBefore = GetDesignSelectedControl();
    if (IsCustomizing()) {
        DesignSelect(control, button, shift);
        if (!self.Alive()) return;
    }
    if (button == mbLeft)
        LeftButtonDown(shift, point, inClient, designSelectedBefore, control);
    else if (button == mbRight)
        RightButtonDown(shift, point, inClient, designSelectedBefore, control);
}

// A press while customizing: the window becomes the active one with the
// control selected; a left press on the selected control toggles it (a
// sub-item's menu opens on one press and closes on the next), a right
// press inactivates it; then the design controller selects the control's
// link, or with no control the window's design object.
void TCustomdxBarControl::DesignSelect(TdxBarItemControl* control, TMouseButton button, TShiftState shift) {
    TcxObjectLife self(this);
    IdxBarSelectableItem* item = nullptr;
    if (control) {
        TcxObjectLife controlLife(control);
        SelectAndActivateControl(control);
        if (!self.Alive() || !controlLife.Alive()) return;
        item = control->ItemLink();
        if (button == mbLeft) {
            const bool showsControls = !barViewInfo_ || barViewInfo_->ControlViewInfoCount() > 0;
            if (showsControls && control->IsOwnManagerControl()) {
                if (control == GetSelectedControl()) {
                    if (control->ActiveState())
                        control->ControlInactivate(true);
                    else
                        control->ControlActivate(true, true);
                    if (!self.Alive() || !controlLife.Alive()) return;
                    manager_->SelectItemControl(control);
                    if (!self.Alive() || !controlLife.Alive()) return;
                }
                SelectItemControlByMouse(control);
            }
        } else if (button == mbRight) {
            if (TdxBarItemControl* selected = GetSelectedControl()) selected->ControlInactivate(true);
            if (!self.Alive() || !controlLife.Alive()) return;
            if (control == GetSelectedControl()) manager_->SelectItemControl(control);
            if (!self.Alive() || !controlLife.Alive()) return;
            SelectItemControl(control);
        }
        if (!self.Alive() || !controlLife.Alive()) return;
    } else {
        item = dxBarSelectionInterface(GetDesignObject());
    }
    TdxBarDesignController* controller = dxBarDesignController();
    if (!controller || !item) return;
    controller->Select(item, GetSelectionOperation(button, button == mbRight ? 0 : shift, item));
}

int TCustomdxBarControl::GetSelectionOperation(TMouseButton button, TShiftState shift, IdxBarSelectableItem* item) {
    if (!item) return 2;
    if (button == mbRight) {
        TdxBarDesignController* controller = dxBarDesignController();
        const bool complex = controller && controller->HasMultiObjectSelection(item->OwnerManager());
        return item->IsSelected() && !complex ? 0 : 2;
    }
    if (button == mbLeft && (shift & ssShift) && !(shift & ssCtrl)) return item->IsSelected() ? 1 : 0;
    return 2;
}

void TCustomdxBarControl::LeftButtonDown(TShiftState /*shift*/, const TPoint& point, bool /*inClient*/,
                                         TdxBarItemControl* designSelectedBefore, TdxBarItemControl* control) {
    if (!IsCustomizing())
        PressItemControl(control);
    else
        StartDragDetect(point, designSelectedBefore == GetDesignSelectedControl());
}

void TCustomdxBarControl::RightButtonDown(TShiftState /*shift*/, const TPoint& /*point*/, bool /*inClient*/,
                                          TdxBarItemControl* /*designSelectedBefore*/, TdxBarItemControl* control) {
    TcxObjectLife self(this);
    // A right press off the selected control ends the focused mode of a
    // toolbar (the manager's focused bar window); a menu, a context menu
    // above all, stays active, so that the release runs the row pressed.
    if (control != GetSelectedControl() && manager_->FocusedBarControl == this) LeaveFocusedMode();
    if (self.Alive() && ContextMenuOnPress(true)) ShowCustomizePopup(control);
}

void TCustomdxBarControl::ItemControlDblClick(TdxBarItemControl* control) {
    if (manager_->IsDesigning()) {
        if (TdxBarItem* item = control->GetItem()) item->ShowDefaultEventHandler();
        return;
    }
    // A double click on the opener of a menu that shows its expand mark
    // expands that menu.
    if (auto* buttonLike = dynamic_cast<TdxBarButtonLikeControl*>(control); buttonLike && control->HasSubMenu())
        if (TCustomdxBarControl* menu = buttonLike->GetSubMenuControl();
            menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) && menu->IsMarkVisible()) {
            menu->SetMarkState(2);
            return;
        }
    control->DblClick();
}

void TCustomdxBarControl::PressItemControl(TdxBarItemControl* control) {
    if (!control || !control->IsEnabled() || !control->CanHotTrack()) return;
    TcxObjectLife self(this);
    SelectItemControl(control);
    if (!self.Alive()) return;
    manager_->HideHint();
    auto* buttonLike = dynamic_cast<TdxBarButtonLikeControl*>(GetSelectedControl());
    if (buttonLike && buttonLike == control) {
        buttonLike->AnimateNextDropDown = true;
        MakeItemControlFullyVisible(control);
    }
    control->ControlClick(true, 0);
    // A button's own drop-down took the flag or did not open: it is not
    // kept for a later one.
    if (!self.Alive() || !HasItemControl(control)) return;
    if (auto* button = dynamic_cast<TdxBarButtonControl*>(GetSelectedControl())) button->AnimateNextDropDown = false;
}

void TCustomdxBarControl::MouseMove(TShiftState shift, int x, int y) {
    TcxObjectLife self(this);
    TCustomControl::MouseMove(shift, x, y);
    if (!self.Alive() || IsDestroying()) return;
    const TPoint point{x, y};
    if (IsDragStarted(point)) return;
    if (IsInvalidPoint(lastCursorPos_) && !IsMouseAway(true)) {
        MouseEnter(shift, point, ItemControlAtPoint(point));
        if (!self.Alive()) return;
    }
    DoMouseMove(shift, point, ItemControlAtPoint(point));
}

void TCustomdxBarControl::DoMouseMove(TShiftState shift, const TPoint& point, TdxBarItemControl* control) {
    if (IsMouseAway(true)) return;
    TcxObjectLife self(this);
    TrackHotLink(dxBarControlLink(control), point, shift);
    if (!self.Alive() || IsEditingControl(manager_->SelectedItemControl())) return;
    if (control && !control->CanSelectByMouse()) control = nullptr;
    if (CanHotTrackAt(point, control) && !pressedControl_ && (control || !ChildBarControl()))
        SelectItemControlByMouse(control);
}

void TCustomdxBarControl::MouseMoved(TShiftState /*shift*/, int x, int y) {
    if (IsMouseAway(true) && IsMouseAway(false)) DoMouseLeave();
    if (!IsMouseAway(true)) {
        // The position this move reports, not where the cursor is now: a move
        // handled late (one posted to re-evaluate the hot control) must not
        // mark the newer position as seen, or the real move that reports it
        // is taken for no move and the hot control stays the old one.
        POINT reported{x, y};
        ::ClientToScreen(Handle(), &reported);
        lastCursorPos_ = TPoint{reported.x, reported.y};
    }
}

void TCustomdxBarControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TcxObjectLife self(this);
    TCustomControl::MouseUp(button, shift, x, y);
    if (!self.Alive()) return;
    const TPoint point{x, y};
    const TRect client = ClientRect();
    DoMouseUp(button, shift, PtInRect(&client, point) != 0, ItemControlAtPoint(point), point);
}

void TCustomdxBarControl::DoMouseUp(TMouseButton button, TShiftState shift, bool /*inClient*/,
                                    TdxBarItemControl* control, const TPoint& point) {
    TcxObjectLife self(this);
    if (!IsMouseAway(false) && control) {
        const TPoint p = ControlPoint(control, point);
        control->MouseUp(button, shift, p.x, p.y);
    }
    if (self.Alive() && button == mbRight && ContextMenuOnPress(false)) ShowCustomizePopup(control);
}

void TCustomdxBarControl::LButtonUp(const TPoint& point) {
    if (dragPending_) {
        // A customizing press released before the drag began: the end of
        // the capture forgets the item and link held for the drag (and so
        // does this, when the window no longer held the capture).
        ReleaseCapture();
        if (dragPending_) {
            manager_->SetDraggingItem(nullptr);
            manager_->SetDraggingLink(nullptr);
            dragPending_ = false;
        }
        return;
    }
    TdxBarItemControl* pressed = pressedControl_;
    if (pressed) ReleaseCapture();
    TcxObjectLife self(this);
    const TRect client = ClientRect();
    TdxBarItemControl* control = ItemControlAtPoint(point);
    if (PtInRect(&client, point) && activated_ && !IsCustomizing() && control && control->CanHotTrack()) {
        if (control->IsEnabled() && control == GetSelectedControl()) {
            // A window control's editor hears the release too.
            if (auto* edit = dynamic_cast<TdxBarWinControl*>(control))
                if (const HWND editor = edit->GetWindowHandle(); editor && IsWindow(editor)) {
                    POINT p{point.x, point.y};
                    ::MapWindowPoints(Handle(), editor, &p, 1);
                    SendMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
                    if (!self.Alive()) return;
                }
            control->ExecuteAction(true);
        } else if (!control->IsEnabled() && control != GetSelectedControl() && dynamic_cast<TdxBarControl*>(this)) {
            // A toolbar window: a docked or floating toolbar, or the More
            // Buttons popup of its mark.
            TdxBarItemControl* selected = GetSelectedControl();
            if (!(selected && selected->HasSplitDropDown() && selected->IsDroppedDownPart()))
                CloseUp(dxBarCloseUpWithoutChoice);
        }
    }
    if (pressed && self.Alive()) CloseUp(dxBarCloseUpWithoutChoice);
}

bool TCustomdxBarControl::ContextMenuOnPress(bool onPress) {
    const bool bit8 = (GetBehaviorOptions() & 256) != 0;
    const bool p = (!bit8 && !IsPopupLevel()) || IsCustomizing();
    return onPress ? p : bit8 && !p;
}

void TCustomdxBarControl::AdjustHintPos(TPoint& pos, int hintHeight) {
    const int y = pos.y + ScaleToScreenDPI(20);
    const TRect workArea = dxBarWorkAreaAt(pos);
    if (y + hintHeight > workArea.bottom) {
        POINT origin{0, 0};
        if (HandleAllocated()) ::ClientToScreen(Handle(), &origin);
        pos.y = origin.y - hintHeight;
    } else {
        pos.y = y;
    }
}
