// The bar manager follows its owner form: the messages the
// call-window-procedure hook hands on (HandleOwnerMessage), the form's
// activation, the bars waiting for a recreated window, the help requests
// and the layout stored as the form goes (declared in
// ui/bars/manager/model/dxBarManager.h). While the bars are customized, the
// Customize dialog is shown and hidden with the form and takes the
// activation the disabled form is given.
#include "ui/bars/manager/model/dxBarManager.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxTimers.h"
#include "ui/foundation/popups/cxPopupWindow.h"

#include <algorithm>

namespace {

// The Customize dialog (ui/bars/customize), known by its class name since
// the windows stand below it: its own manager hears only WM_DESTROY.
bool IsCustomizeDialog(TWinControl* control) {
    for (TClass c = control->ClassType(); c; c = c->ClassParent())
        if (c->ClassName() == L"TdxBarCustomCustomizationForm") return true;
    return false;
}

// Whether wnd is the window of the open Customize dialog.
bool IsOpenCustomizeDialog(HWND wnd) {
    TdxBarCustomizingService* service = dxBarCustomizingService();
    return service && wnd && service->CustomizingFormWindow() == wnd;
}

// Whether any popup window of the library (a container's drop-down) is
// open: cancel mode then belongs to it, not to the bars.
bool IsPopupWindowOpen() {
    for (int i = 0; i < Screen->FormCount(); ++i) {
        auto* popup = dynamic_cast<TcxPopupWindow*>(Screen->Forms(i));
        if (popup && popup->HandleAllocated() && IsWindowVisible(popup->Handle())) return true;
    }
    return false;
}

// The active bar window when it belongs to manager; nil otherwise.
TCustomdxBarControl* ActiveBarOf(TdxBarManager* manager) {
    TCustomdxBarControl* active = dxBarActiveControl;
    return active && active->GetBarManager() == manager ? active : nullptr;
}

// Whether the window taking the activation (or the focus) leaves the bar
// window's chain: it is no window of the chain and its selected control
// does not claim it (its own drop-down), and the chain may close.
bool LosesActivationTo(TCustomdxBarControl* bar, HWND wnd) {
    TdxBarItemControl* selected = bar->GetSelectedControl();
    if (wnd && (bar->IsOwnWindow(wnd) || (selected && selected->IsChildWindow(wnd)))) return false;
    return bar->CanCloseChain();
}

HWND FormHandle(TCustomForm* form) { return form && form->HandleAllocated() ? form->Handle() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// The handler
// ---------------------------------------------------------------------------

bool TdxBarManager::OwnerIsCustomizeDialog() const {
    TWinControl* owner = GetOwnerControl();
    return owner && IsCustomizeDialog(owner);
}

void TdxBarManager::HandleOwnerMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* owner = GetOwnerControl();
    if (owner && (owner->HasState(csDestroying) || IsCustomizeDialog(owner))) {
        if (msg == WM_DESTROY && !IsDesigning()) StoreLayout();
        return;
    }
    if (!bars_) return;
    if (dxBarIsBroadcastMessage(msg))
        HandleBroadcastMessage(wnd, msg, wParam, lParam);
    else
        HandleDirectMessage(wnd, msg, wParam, lParam);
}

void TdxBarManager::StoreLayout() {
    // Once in the manager's life: an end of the program that stored the
    // layout before the window's destruction (the session ending) must not
    // store it again from the destruction.
    if (layoutStored_) return;
    layoutStored_ = true;
    // The owner (or the program) goes whatever happens: a store that fails
    // is reported as any error inside a window procedure is, and the other
    // store and the end go on.
    const auto store = [this](void (TdxBarManager::*save)(const std::wstring&), const std::wstring& name) {
        try {
            (this->*save)(name);
        } catch (...) {
            Application->HandleException(this);
        }
    };
    if (storeInRegistry_) store(&TdxBarManager::SaveToRegistry, registryPath_);
    if (storeInIniFile_) store(&TdxBarManager::SaveToIniFile, iniFileName_);
}

namespace {

// Shows (without activation) or hides wnd as the flags of a WINDOWPOS
// record show or hide its form.
void ShowOrHideWithForm(HWND wnd, UINT flags) {
    if (!wnd || !(flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) return;
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     ((flags & SWP_SHOWWINDOW) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// While customizing, the Customize dialog and the submenu editor are shown
// and hidden with the form.
void ShowCustomizingWindowsWithForm(TdxBarManager* manager, UINT flags) {
    TdxBarCustomizingService* service = dxBarCustomizingService();
    if (!manager->IsCustomizing() || !service || !service->CustomizingFormWindow()) return;
    dxBarCustomizeDialogFollowsForm(flags);
    ShowOrHideWithForm(service->SubMenuEditorWindow(), flags);
}

// Whether wnd is the dialog, a window in it or a window it owns.
bool IsInsideWindow(HWND wnd, HWND dialog) {
    for (HWND w = wnd; w; w = GetParent(w))
        if (w == dialog) return true;
    return false;
}

}  // namespace

void dxBarCustomizeDialogFollowsForm(UINT flags) {
    TdxBarCustomizingService* service = dxBarCustomizingService();
    ShowOrHideWithForm(service ? service->CustomizingFormWindow() : nullptr, flags);
}

void TdxBarManager::HandleBroadcastMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ACTIVATE: ActivationStep(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); break;
        case WM_SYSCOLORCHANGE:
            dxBarReadScreenDepth();
            dxBarCreateHalftoneBrush();
            SysColorChanged();
            break;
        case WM_ACTIVATEAPP: ApplicationActivationStep(wParam != 0); break;
        case WM_CHILDACTIVATE: SetMainFormActive(true, false, nullptr); break;
        case WM_WINDOWPOSCHANGING:
            if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) SetMainFormActive(false, true, nullptr);
            break;
        case WM_WINDOWPOSCHANGED:
            ShowCustomizingWindowsWithForm(this, reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
            if (!OwnerIsMDIChild() && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW))
                SetMainFormActive(true, true, nullptr);
            break;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE && IsDesigning()) HideAll();
            break;
        case WM_MDIACTIVATE: SetMainFormActive(reinterpret_cast<HWND>(lParam) == wnd, false, nullptr); break;
        default: break;
    }
}

void TdxBarManager::HandleDirectMessage(HWND /*wnd*/, UINT msg, WPARAM /*wParam*/, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            // The bars that went with the window come back with it, while
            // the form does not align its controls.
            TCustomForm* form = dxBarFormOfManager(this, bfkAny);
            if (!restoreList_ || !form) break;
            form->DisableAlign();
            state_ |= sRestoringBars;
            const TScopeGuard done([this, form] {
                if (restoreList_ && restoreList_->Count() == 0) restoreList_.reset();
                state_ &= ~sRestoringBars;
                form->EnableAlign();
            });
            for (int i = 0; i < dockControls_.Count(); ++i)
                if (TWinControl* dock = DockControlAt(i); CanAllocateControlHandle(dock)) dock->HandleNeeded();
            RestoreBars(nullptr);
            break;
        }
        case WM_DISPLAYCHANGE: FitFloatingBarsIntoWorkArea(); break;
        case WM_CANCELMODE: {
            if (IdxBarNavigationController* navigation = dxBarNavigationController())
                navigation->StopKeyTipsWaiting(false);
            const bool wasSet = (state_ & sCancelMode) != 0;
            state_ |= sCancelMode;
            const TScopeGuard restore([this, wasSet] {
                if (!wasSet) state_ &= ~sCancelMode;
            });
            if (!IsPopupWindowOpen())
                if (TCustomdxBarControl* active = ActiveBarOf(this); active && active->CanCloseChain()) HideAll();
            break;
        }
        case WM_HELP:
            if (!IsDesigning() && lParam) {
                const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
                if (info->iContextType == HELPINFO_WINDOW) HelpRequest(*info);
            }
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------

void TdxBarManager::SetMainFormActive(bool active, bool force, HWND wnd) {
    if (!force && mainFormActive_ == active) return;
    mainFormActive_ = active;
    UpdateFloatingBars(active, force, wnd);
}

// Floating toolbars show while the form is active and, with
// HideFloatingBarsWhenInactive, hide while it is not; an open bar window
// closes when the window taking the activation takes the focus from it.
void TdxBarManager::UpdateFloatingBars(bool active, bool force, HWND wnd) {
    TCustomForm* form = dxBarFormOfManager(this, bfkMain);
    if (!form || (state_ & sUpdatingFloatingBars)) return;
    state_ |= sUpdatingFloatingBars;
    const TScopeGuard done([this] { state_ &= ~sUpdatingFloatingBars; });
    const bool hides = hideFloatingBarsWhenInactive_ || force;
    if (!hides) ForEachFloatingWindow([](TdxBarControl* window) { window->RepaintWithFrame(); });
    if (active) {
        if (IsOwnerVisible() || OwnerIsMDIChild())
            ForEachFloatingWindow([](TdxBarControl* window) { ShowWindow(window->Handle(), SW_SHOWNA); });
        return;
    }
    if (wnd && GetParent(wnd) == FormHandle(form)) return;
    if (TCustomdxBarControl* bar = dxBarActiveControl; bar && LosesActivationTo(bar, wnd))
        bar->CloseUp(dxBarCloseUpWithoutChoice);
    // The key tips and the keyboard selection end with the form's
    // activation; a quick-customization popup left open closes.
    if (IdxBarNavigationController* navigation = dxBarNavigationController()) navigation->EndKeyboardMode();
    if (!hides) {
        TdxBarDesignController* controller = dxBarExistingDesignController();
        if (controller && controller->QuickPopup) controller->QuickPopup->HidePopup();
        return;
    }
    // A window of this program that is not a form (a hint, a popup), or the
    // Customize dialog of the bars being customized, leaves the bars where
    // they are.
    DWORD process = 0;
    if (wnd) GetWindowThreadProcessId(wnd, &process);
    if (wnd && process == GetCurrentProcessId() && wnd != Application->Handle() &&
        (!dynamic_cast<TCustomForm*>(FindControl(wnd)) || (IsCustomizing() && IsOpenCustomizeDialog(wnd))))
        return;
    ForEachFloatingWindow([](TdxBarControl* window) {
        if (IsWindowVisible(window->Handle())) window->HideWindow();
    });
    if (!force) SendMessageW(FormHandle(form), WM_NCACTIVATE, FALSE, 0);
}

void TdxBarManager::ActivationStep(WORD state, WORD minimized, HWND otherWnd) {
    state_ |= sActivating;
    const TScopeGuard done([this] { state_ &= ~sActivating; });
    TCustomForm* mainForm = dxBarFormOfManager(this, bfkMain);
    TCustomForm* form = dxBarFormOfManager(this, bfkMainOrMDIChild);
    if (!mainForm || !form) return;
    // Only the manager of the main form or of its active MDI child.
    if (form != mainForm && FormHandle(form) != dxBarActiveMDIChildOf(FormHandle(mainForm))) return;
    // The activation moving to a bar window of the same form changes
    // nothing; nor does one that the open window's selected control claims.
    if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(otherWnd)))
        if (dxBarFormOfManager(bar->GetBarManager(), bfkMain) == mainForm) return;
    if (TCustomdxBarControl* active = dxBarActiveControl)
        if (TdxBarItemControl* selected = active->GetSelectedControl(); selected && otherWnd && selected->IsChildWindow(otherWnd))
            return;
    const HWND mainWnd = FormHandle(mainForm);
    // A modal window of the form takes the activation from a form it
    // disables: the form still counts as active.
    const bool active = state != WA_INACTIVE || (otherWnd && otherWnd == mainWnd) ||
                        (mainFormActive_ && mainWnd && !IsWindowEnabled(mainWnd) && !IsDesigning());
    SetMainFormActive(active, false, otherWnd);
    // The form the Customize dialog disabled, given the activation from
    // outside the dialog, hands it on to the dialog (which leaves the form's
    // caption active).
    if (state != WA_INACTIVE && IsCustomizing() && !(state_ & sUpdatingFloatingBars) && FormHandle(form) &&
        !IsWindowEnabled(FormHandle(form)))
        if (TdxBarCustomizingService* service = dxBarCustomizingService())
            if (HWND dialog = service->CustomizingFormWindow(); dialog && !IsInsideWindow(otherWnd, dialog))
                SendMessageW(dialog, WM_ACTIVATE, MAKEWPARAM(state, minimized),
                             reinterpret_cast<LPARAM>(FormHandle(form)));
    // A floating toolbar belongs above the form that owns it, but under
    // Wine the form taking the focus is raised on the display over the
    // windows it owns, and the window order follows the display a little
    // later: the floating toolbars are raised again once the activation is
    // done, or they end up hidden behind the form and deaf to the mouse.
    if (state != WA_INACTIVE) FocusEnteredForm();
    if (state == WA_INACTIVE && otherWnd != mainWnd)
        if (TCustomdxBarControl* tracking = mouseTrackingBar_) tracking->DoMouseLeave();
}

// Under Wine without a window manager every focus change raises the
// focused window's top-level window on the display over the windows it
// owns, and the window order follows the display once Wine has handled the
// resulting exposure. So not only the form's activation from outside but
// every focus change into the form (the Customize dialog or a modal dialog
// closing hands the focus back without an activation the bars hear, a
// menu passes the focus back) would leave the floating toolbars behind the
// form and deaf to the mouse: each raises them again.
void TdxBarManager::FocusEnteredForm() {
    ForEachFloatingWindow([](TdxBarControl* window) {
        if (IsWindowVisible(window->Handle())) PostMessageW(window->Handle(), WM_DXBAR_RAISEFLOATING, 0, 0);
    });
}

void TdxBarManager::ApplicationActivationStep(bool active) {
    if (state_ & sCancelMode) return;
    TCustomForm* mainForm = dxBarFormOfManager(this, bfkMain);
    const HWND mainWnd = FormHandle(mainForm);
    if (!active) {
        if (mainFormActive_ && mainWnd && !IsWindowEnabled(mainWnd)) state_ |= sReactivatePending;
        SetMainFormActive(false, false, nullptr);
        HideAll();
        if (selectedItemControl_)
            if (TCustomdxBarControl* bar = selectedItemControl_->BarWindow(); bar && bar->HandleAllocated())
                SendMessageW(bar->Handle(), WM_MOUSELEAVE, 0, 0);
    } else if (state_ & sReactivatePending) {
        SetMainFormActive(true, false, nullptr);
        state_ &= ~sReactivatePending;
    }
}

void TdxBarManager::PostMouseMove(TCustomdxBarControl* barControl) {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return;
    auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(WindowFromPoint(cursor)));
    if (!bar || (barControl && bar != barControl) || !bar->HandleAllocated()) return;
    bar->ForgetLastCursorPos();
    ScreenToClient(bar->Handle(), &cursor);
    PostMessageW(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
}

// ---------------------------------------------------------------------------
// Bars to restore
// ---------------------------------------------------------------------------

void TdxBarManager::BeginRestoringBars() {
    if (!restoreList_) restoreList_.reset(new TList());
}

void TdxBarManager::AddBarToRestore(TdxBar* bar) {
    if (restoreList_ && restoreList_->IndexOf(bar) < 0) restoreList_->Add(bar);
}

void TdxBarManager::RemoveBarFromRestore(TdxBar* bar) {
    if (restoreList_) restoreList_->Remove(bar);
    std::erase(barsToHide_, bar);
}

bool TdxBarManager::IsBarToRestore(const TdxBar* bar) const {
    return restoreList_ && restoreList_->IndexOf(const_cast<TdxBar*>(bar)) >= 0;
}

void TdxBarManager::HideBarLater(TdxBar* bar) {
    if (!bar || std::find(barsToHide_.begin(), barsToHide_.end(), bar) != barsToHide_.end()) return;
    barsToHide_.push_back(bar);
    if (!hideTimer_) {
        auto* timer = new TcxTimer(nullptr);
        hideTimer_.reset(timer);
        timer->SetEnabled(false);
        timer->SetInterval(1);
        timer->SetOnTimer([this](TObject*) {
            static_cast<TcxTimer*>(hideTimer_.get())->SetEnabled(false);
            HideDestroyedBars();
        });
    }
    static_cast<TcxTimer*>(hideTimer_.get())->SetEnabled(true);
}

void TdxBarManager::HideDestroyedBars() {
    // Hiding runs user code (the visibility event): the list is taken first.
    std::vector<TdxBar*> bars;
    bars.swap(barsToHide_);
    // The bars keep their stored place: a row losing its windows one by one
    // would tell the last bar left in it that it stands alone.
    std::vector<bool> oneOnRow;
    for (TdxBar* bar : bars) oneOnRow.push_back(bar->OneOnRow());
    // A bar freed by an earlier bar's visibility event is no longer listed.
    const auto listed = [this](TdxBar* bar) {
        for (int i = 0; bars_ && i < bars_->Count(); ++i)
            if (bars_->Items(i) == bar) return true;
        return false;
    };
    for (TdxBar* bar : bars) {
        if (!listed(bar)) continue;
        TCustomdxBarControl* window = bar->Control();
        if (bar->Visible() && window && !window->HandleAllocated()) bar->SetVisible(false);
    }
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (listed(bars[i])) bars[i]->SetOneOnRow(oneOnRow[i]);
}

void TdxBarManager::RestoreBars(TdxDockControl* dockControl) {
    HideDestroyedBars();
    if (!restoreList_) return;
    // A bar shown leaves the list; showing it may take others out as well.
    for (int i = restoreList_->Count() - 1; i >= 0; --i) {
        if (i >= restoreList_->Count()) continue;
        auto* bar = static_cast<TdxBar*>(restoreList_->Items(i));
        // With no site named, a bar comes back once its own site (if any)
        // has its window again.
        TdxDockControl* site = bar->GetRealDockControl();
        if (dockControl ? site == dockControl : (site == nullptr || site->HandleAllocated())) {
            restoreList_->Remove(bar);
            bar->SetVisible(true);
        }
    }
    // A site's own window brought its bars back: with none left waiting,
    // the list goes (the owner's WM_CREATE frees it itself).
    if (dockControl && restoreList_ && restoreList_->Count() == 0) restoreList_.reset();
}

// ---------------------------------------------------------------------------
// Help
// ---------------------------------------------------------------------------

void TdxBarManager::HelpRequest(const HELPINFO& info) {
    if (TCustomdxBarControl* active = dxBarActiveControl) {
        if (TdxBarItemControl* selected = active->GetSelectedControl()) {
            HelpStep(selected, active);
            return;
        }
        // The nearest menu up the chain opened by an item with a help
        // context.
        for (TCustomdxBarControl* bar = active; bar; bar = TCustomdxBarControl::GetChainParent(bar)) {
            auto* menu = dynamic_cast<TdxBarSubMenuControl*>(bar);
            TdxBarItemControl* opener = menu ? menu->SubItem : nullptr;
            TdxBarItem* item = dxBarControlItem(opener);
            if (item && item->HelpContext() != 0) {
                HelpStep(opener, opener->BarWindow());
                return;
            }
        }
        return;
    }
    auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(static_cast<HWND>(info.hItemHandle)));
    if (!bar || !bar->HandleAllocated()) return;
    POINT p = info.MousePos;
    ScreenToClient(bar->Handle(), &p);
    HelpStep(bar->ItemControlAtPoint(TPoint{p.x, p.y}), bar);
}

void TdxBarManager::HelpStep(TdxBarItemControl* itemControl, TCustomdxBarControl* barControl) {
    TdxBarItem* item = dxBarControlItem(itemControl);
    const bool itemContext = item && item->HelpContext() != 0;
    const int context = itemContext ? item->HelpContext() : (barControl ? barControl->HelpContext() : 0);
    // The point under the item, while its window is still there.
    POINT below{};
    if (itemContext && barControl && barControl->HandleAllocated()) {
        const TRect r = itemControl->GetItemRect();
        below = POINT{(r.left + r.right) / 2, r.bottom};
        ClientToScreen(barControl->Handle(), &below);
    }
    HideAll();
    if (context == 0) return;
    TCustomForm* form = dxBarFormOfManager(this, bfkAny);
    if (form && (form->BorderIcons() & biHelp)) {
        if (itemContext) Application->HelpCommand(HELP_SETPOPUP_POS, MAKELONG(below.x, below.y));
        Application->HelpCommand(HELP_CONTEXTPOPUP, static_cast<ULONG_PTR>(context));
    } else {
        Application->HelpContext(context);
    }
}
