#include "ui/bars/input/dxBarHooks.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/access/dxBarNavigationController.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarPopupMenuLinks.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/dxHooks.h"

#include <vector>

namespace {

// The keyboard state kept between calls of the keyboard hook.
bool g_hasEatenKey = false;
WORD g_eatenKey = 0;
// Set while the mouse hook closes bar windows for a press outside them:
// a press that the closing itself causes is not handled again.
bool g_handlingOutsideClick = false;

constexpr LRESULT Swallowed = 1;

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

// The key data of a keyboard hook: bit 31 clear while the key goes down,
// bit 30 set when it was down before, bit 29 set with Alt held.
bool IsKeyGoingDown(LPARAM keyData) { return (static_cast<DWORD>(keyData) & 0x80000000u) == 0; }
bool WasKeyDown(LPARAM keyData) { return (static_cast<DWORD>(keyData) & 0x40000000u) != 0; }
bool IsAltContext(LPARAM keyData) { return (static_cast<DWORD>(keyData) & 0x20000000u) != 0; }

// Swallows the key; a key-down is remembered, so that its key-up is
// swallowed too.
void SwallowKey(WORD key, LPARAM keyData, LRESULT& result) {
    if (IsKeyGoingDown(keyData)) {
        g_hasEatenKey = true;
        g_eatenKey = key;
    }
    result = Swallowed;
}

// The active bar window exists, has a window and that window is enabled.
bool CurrentBarControlUsable() {
    TCustomdxBarControl* bar = dxBarActiveControl;
    return bar && bar->HandleAllocated() && IsWindowReallyEnabled(bar->Handle());
}

bool IsItemDragging() {
    const TdxBarDesignController* controller = dxBarDesignController();
    return controller && (controller->States & 1) != 0;
}

// The windows from wnd up through the parents of child-style windows.
template <class Visit>
void ForWindowAndChildStyleParents(HWND wnd, Visit visit) {
    for (HWND w = wnd; w; w = IsChildStyleWindow(w) ? GetParent(w) : nullptr)
        if (visit(w)) return;
}

// The managers of manager's form after manager, in list order, going round
// once (each manager at most once, manager itself not).
std::vector<TdxBarManager*> OtherManagersOnForm(TdxBarManager* manager) {
    std::vector<TdxBarManager*> managers;
    TdxBarManagerList* list = dxBarManagerList();
    if (!list) return managers;
    TdxBarManager* next = list->GetNextManagerOnForm(manager, true);
    for (int i = 0; i < list->Count() && next != manager; ++i) {
        for (TdxBarManager* seen : managers)
            if (seen == next) return managers;
        managers.push_back(next);
        next = list->GetNextManagerOnForm(next, true);
    }
    return managers;
}

bool IsRegistered(TdxBarManager* manager) {
    TdxBarManagerList* list = dxBarManagerList();
    return list && list->IndexOf(manager) >= 0;
}

// ---------------------------------------------------------------------------
// Shortcuts and accelerators
// ---------------------------------------------------------------------------

// One manager's part of the shortcut search: its main-menu bar, its other
// bars that show a window, then its popup menus.
bool ManagerExecutesShortCut(TdxBarManager* manager, TShortCut shortCut) {
    TdxBar* mainMenu = manager->GetMainMenuBar();
    if (mainMenu && mainMenu->ItemLinks() && mainMenu->ItemLinks()->IsShortCut(shortCut)) return true;
    // A bar waiting in the restore list of its manager (its window went
    // with a window being made again) answers as if it showed.
    std::vector<TdxBarItemLinks*> barLinks;
    for (int i = 0; i < manager->Bars()->Count(); ++i) {
        TdxBar* bar = manager->Bars()->Items(i);
        TCustomdxBarControl* window = bar->Control();
        const bool shown = bar->Visible() && window && window->HandleAllocated() && IsWindowVisible(window->Handle());
        if (bar != mainMenu && bar->ItemLinks() && (shown || manager->IsBarToRestore(bar)))
            barLinks.push_back(bar->ItemLinks());
    }
    for (TdxBarItemLinks* links : barLinks)
        if (links->IsShortCut(shortCut)) return true;
    // An item's click may add or free popup menus: they are asked as they
    // stood.
    std::vector<TdxBarCustomPopupMenuComponent*> menus;
    for (int i = 0; i < manager->PopupMenus()->Count(); ++i)
        if (auto* menu = dynamic_cast<TdxBarCustomPopupMenuComponent*>(manager->PopupMenus()->Items(i)))
            menus.push_back(menu);
    for (TdxBarCustomPopupMenuComponent* menu : menus)
        if (menu->ItemLinks()->IsShortCut(shortCut)) return true;
    return false;
}

// One manager's part of the accelerator search: the main menu's links
// while it shows a window, then the other visible bars.
TdxBarItemLink* ManagerLinkByAccelerator(TdxBarManager* manager, WORD key, TShiftState shift) {
    TdxBar* mainMenu = manager->GetMainMenuBar();
    if (mainMenu && mainMenu->ItemLinks() && manager->GetMainMenuControl())
        if (TdxBarItemLink* link = mainMenu->ItemLinks()->FindLinkByAccelerator(key, shift, nullptr)) return link;
    for (int i = 0; i < manager->Bars()->Count(); ++i) {
        TdxBar* bar = manager->Bars()->Items(i);
        if (bar == mainMenu || !bar->Visible() || !bar->ItemLinks()) continue;
        if (TdxBarItemLink* link = bar->ItemLinks()->FindLinkByAccelerator(key, shift, nullptr)) return link;
    }
    return nullptr;
}

// The first link whose caption's accelerator is key (shift without Alt):
// from manager's owner window up through child-style windows, then the
// other managers of its form.
TdxBarItemLink* FindLinkByAccelerator(TdxBarManager* manager, WORD key, TShiftState shift) {
    TdxBarItemLink* found = nullptr;
    TWinControl* owner = manager->GetOwnerControl();
    if (owner && owner->HandleAllocated())
        ForWindowAndChildStyleParents(owner->Handle(), [&](HWND w) {
            if (TdxBarManager* windowManager = dxBarManagerOfWindow(w))
                found = ManagerLinkByAccelerator(windowManager, key, shift);
            return found != nullptr;
        });
    if (found) return found;
    for (TdxBarManager* other : OtherManagersOnForm(manager))
        if ((found = ManagerLinkByAccelerator(other, key, shift))) return found;
    return nullptr;
}

// The shortcut step of a key-down: a shortcut of the bars runs its item;
// otherwise, with Alt held, a caption accelerator selects its item control
// (and clicks it when no other link of its list has the same accelerator).
void ShortCutStep(TdxBarManager* manager, WORD key, LPARAM keyData, LRESULT& result) {
    if (dxBarExecuteShortCut(manager, dxBarShortCutFromKey(static_cast<BYTE>(key), keyData))) {
        SwallowKey(key, keyData, result);
        return;
    }
    if (!IsAltContext(keyData)) return;
    const TShiftState shift = KeyboardStateToShiftState() & ~static_cast<TShiftState>(ssAlt);
    TdxBarItemLink* link = FindLinkByAccelerator(manager, key, shift);
    if (!link || !link->Item() || !link->Item()->GetEnabled()) return;
    TdxBarItemControl* control = link->Control();
    TCustomdxBarControl* bar = control ? control->BarWindow() : nullptr;
    if (!bar) return;
    SwallowKey(key, keyData, result);
    TdxBarItemLinks* links = link->GetItemLinks();
    TdxBarItemLink* next = links ? links->FindLinkByAccelerator(key, shift, link) : link;
    TcxObjectLife barLife(bar);
    if (bar->GetSelectedControl() != control || next != link) {
        bar->SelectAndActivateControl(control);
        if (!barLife.Alive()) return;
    }
    if (next != link || bar->GetSelectedControl() != control) return;
    if (dynamic_cast<TdxBarSubItemControl*>(control)) bar->SetPressedByMouse(true);
    control->Click(false, 0);
}

// ---------------------------------------------------------------------------
// The keyboard hook
// ---------------------------------------------------------------------------

// Esc and Delete (Ctrl+Delete deleting the items too, without asking) act
// on the customizing selection; whether the design controller handled the
// key (swallowed then).
bool ControllerTakesKey(WORD key, LRESULT& result, LPARAM keyData) {
    TdxBarDesignController* controller = dxBarDesignController();
    if (!controller) return false;
    const bool handled = key == VK_ESCAPE ? controller->HandleEscape()
                                          : controller->DeleteSelected(GetKeyState(VK_CONTROL) < 0, true);
    if (handled) SwallowKey(key, keyData, result);
    return handled;
}

// The keys the bars take before anything else; whether the key was handled
// (result says whether it was swallowed).
bool DispatchKey(WORD key, LPARAM keyData, LRESULT& result) {
    const bool down = IsKeyGoingDown(keyData);
    if (g_hasEatenKey && key == g_eatenKey && !down) {
        g_hasEatenKey = false;
        result = Swallowed;
        return true;
    }
    if (IsItemDragging()) return false;
    // The keys of the navigation controller's current mode go to it.
    TdxBarNavigationController* navigation = dxBarGetNavigationController();
    const TShiftState shift = KeyboardStateToShiftState();
    if (navigation && navigation->WantsKey(key, shift)) {
        SwallowKey(key, keyData, result);
        if (down) navigation->HandleKey(key, shift);
        return true;
    }
    // Alt+Space and printable keys end keyboard navigation while key tips
    // wait or show, and go on.
    if (navigation && (navigation->IsKeyTipsPending() || navigation->KeyTipsShown()) &&
        ((key == VK_SPACE && shift == ssAlt) || dxBarIsPrintableKey(key)))
        navigation->EndKeyboardMode();
    if (CurrentBarControlUsable() && !dxBarActiveControl->IsCustomizing()) {
        TCustomdxBarControl* bar = dxBarActiveControl;
        TdxBarItemControl* selected = bar->GetSelectedControl();
        // An in-place editor with the focus gets its keys itself.
        if (selected && selected->IsWindowed() && IsChild(bar->Handle(), GetFocus())) return false;
        if (!bar->WantsKey(key, KeyDataToShiftState(keyData))) return false;
        SwallowKey(key, keyData, result);
        SendMessageW(bar->Handle(), down ? WM_KEYDOWN : WM_KEYUP, key, keyData);
        // A key-down that closed the last bar window keeps its key-up
        // swallowed; otherwise the key-up goes to the bar window as well.
        // The key counts as held until its key-up comes through this hook:
        // the asynchronous key state can lag behind the queued input (or
        // run ahead of it), and a key-up let through here would reach the
        // focused control without its key-down.
        if (dxBarActiveControl || !down) g_hasEatenKey = false;
        return true;
    }
    // Without an active bar window: Alt for an open quick-customization
    // popup, Esc for a bar window's capture, Esc and Delete for the design
    // controller. (A key-tip target took its keys through the navigation
    // controller above.)
    switch (key) {
    case VK_MENU: {
        // Alt closes the quick-customization popup while no bar window is
        // active.
        TdxBarDesignController* controller = dxBarDesignController();
        TdxBarPopupControl* popup = controller ? controller->QuickPopup : nullptr;
        if (dxBarActiveControl || !popup) return false;
        SwallowKey(key, keyData, result);
        popup->HidePopup();
        if (GetKeyState(VK_MENU) >= 0) g_hasEatenKey = false;
        return true;
    }
    case VK_ESCAPE: {
        TCustomdxBarControl* bar = dxBarActiveControl;
        if (bar && bar->HandleAllocated() && GetCapture() == bar->Handle()) {
            ReleaseCapture();
            SwallowKey(key, keyData, result);
            return true;
        }
        return down && ControllerTakesKey(key, result, keyData);
    }
    case VK_DELETE: return down && ControllerTakesKey(key, result, keyData);
    default: return false;
    }
}

// Alt and F10 start keyboard navigation of the key-tip container (the main
// menu bar); any other key-down goes to the shortcut step.
void MenuKeyStep(WORD key, LPARAM keyData, LRESULT& result) {
    const bool menuKeyCandidate = key == VK_F10 || key == VK_MENU;
    // The container is the one the search found the manager through (an
    // inner window's container may belong to the form's manager).
    IdxBarAccessibilityHelper* container = nullptr;
    TdxBarManager* manager = dxBarFindManagerForKeyboard(menuKeyCandidate, &container);
    if (!manager) return;
    TdxBarNavigationController* navigation = dxBarGetNavigationController();
    IdxBarKeyTipWindowsManager* windows = nullptr;
    const bool keyTips = container && container->SupportsKeyTips(windows);
    const TShiftState shift = KeyboardStateToShiftState();
    const bool f10ForMenu = key == VK_F10 && shift == 0 && manager->UseF10ForMenu();
    if (IsKeyGoingDown(keyData)) {
        const bool menuKey = (key == VK_MENU && !(shift & ssCtrl)) || f10ForMenu;
        if (menuKey && !(g_hasEatenKey && g_eatenKey == key)) {
            if (WasKeyDown(keyData)) return;
            manager->HideHint();
            dxBarSetMenuKeyPending(true);
            if (navigation && keyTips) navigation->StartKeyTipsWaiting(container);
        } else {
            if (navigation) navigation->StopKeyTipsWaiting(false);
            ShortCutStep(manager, key, keyData, result);
        }
        return;
    }
    if (!WasKeyDown(keyData)) return;
    if ((key == VK_MENU && dxBarMenuKeyPending()) || f10ForMenu) {
        dxBarSetMenuKeyPending(false);
        result = Swallowed;
        if (!navigation) return;
        navigation->EnterNavigationMode(container);
        if (keyTips) navigation->StopKeyTipsWaiting(true);
    } else if (navigation) {
        navigation->StopKeyTipsWaiting(false);
    }
}

// A key going down closes the design controller's quick-customization
// popup, and goes on, unless the popup works with it: a key of the
// navigation controller (which moves in the popup while no bar window is
// active), any key while a bar window is active (the popup's own menu has
// the keyboard then), a modifier held for a key to come, and Alt, which the
// key-dispatch step takes to close the popup. A key held since before the
// popup opened (the Enter or Space that opened it) repeats without closing it.
void CloseQuickPopupOnKey(WORD key, LPARAM keyData) {
    if (!IsKeyGoingDown(keyData) || WasKeyDown(keyData) || dxBarActiveControl) return;
    TdxBarDesignController* controller = dxBarDesignController();
    TdxBarPopupControl* popup = controller ? controller->QuickPopup : nullptr;
    if (!popup) return;
    switch (key) {
    case VK_MENU:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
        return;
    default:
        break;
    }
    TdxBarNavigationController* navigation = dxBarGetNavigationController();
    if (navigation && navigation->WantsKey(key, KeyboardStateToShiftState())) return;
    popup->HidePopup();
}

// A window control's lone Alt release, passed on once the control closed
// its bar chain: marked as the menu key's release, it runs the menu-key
// step as a release seen by the hook does.
bool PassedMenuKeyRelease() {
    if (GetCapture()) return false;
    constexpr LPARAM release = static_cast<LPARAM>(0xC0000001u);  // up, was down, once
    LRESULT result = 0;
    dxBarSetMenuKeyPending(true);
    MenuKeyStep(VK_MENU, release, result);
    dxBarSetMenuKeyPending(false);
    return result != 0;
}

// ---------------------------------------------------------------------------
// The mouse hook
// ---------------------------------------------------------------------------

bool IsButtonUpToSwallow(UINT msg) {
    return msg == WM_RBUTTONUP || msg == WM_NCRBUTTONUP || msg == WM_MBUTTONUP || msg == WM_NCMBUTTONUP;
}

// Whether wnd lies in the chain of bar windows of the active bar window:
// a window of the chain (or of its children) is inside; the window a menu
// was opened from is inside too, and the press on it is passed on to the
// active bar window.
bool IsInsideActiveChain(TCustomdxBarControl* active, HWND wnd, bool& passOn) {
    passOn = false;
    if ((!active->HandleAllocated() || !IsWindowEnabled(active->Handle())) && !active->GetBarManager()->IsCustomizing())
        return true;
    TCustomdxBarControl* root = dxBarGetRootBarControl(active);
    for (TCustomdxBarControl* bar = active; bar; bar = bar->ParentBarControl()) {
        if (bar->IsOwnWindow(wnd)) return true;
        if (bar->IsOwnerWindow(wnd)) {
            passOn = true;
            return true;
        }
        if (bar == root) break;
    }
    return false;
}

// Whether a release over wnd concerns an item control: the bar window that
// owns wnd has a selected control; or, while a window holds the capture, the
// active bar window's selected control is a combo with its list open (the
// release belongs to the drop-down, wherever the capture sends it).
bool ItemControlConcerned(HWND wnd) {
    auto* bar = dynamic_cast<TCustomdxBarControl*>(dxBarControlAtOrAboveWindow(wnd));
    if (bar && bar->GetSelectedControl()) return true;
    if (!GetCapture() || !dxBarActiveControl) return false;
    auto* combo = dynamic_cast<TCustomdxBarComboControl*>(dxBarActiveControl->GetSelectedControl());
    return combo && combo->ListOpen();
}

// A press outside the active chain of bar windows closes it (and the chain
// that becomes active then, and so on); a right or middle release outside
// it is swallowed.
bool IsWindowOf(TCustomdxBarControl* bar, HWND wnd) {
    return bar && bar->HandleAllocated() && wnd && (wnd == bar->Handle() || IsChild(bar->Handle(), wnd));
}

// The quick-customization popup, while it is not the active bar window,
// closes on a press outside it and the menus it opened; a left press on its
// toolbar is left to the toolbar (its mark toggles the popup).
void CloseQuickPopupOnPress(UINT msg, const MOUSEHOOKSTRUCT& info) {
    if (!dxBarIsButtonDownMessage(msg)) return;
    TdxBarDesignController* controller = dxBarDesignController();
    TdxBarPopupControl* popup = controller ? controller->QuickPopup : nullptr;
    if (!popup || dxBarActiveControl == popup || !popup->IsTransient()) return;
    for (TCustomdxBarControl* bar = popup; bar; bar = bar->ChildBarControl())
        if (IsWindowOf(bar, info.hwnd)) return;
    const bool right = msg == WM_RBUTTONDOWN || msg == WM_NCRBUTTONDOWN;
    if (!right && IsWindowOf(popup->ParentBarControl(), info.hwnd)) return;
    popup->HidePopup();
}

void HandleOutsideClick(UINT msg, const MOUSEHOOKSTRUCT& info, LRESULT& result) {
    if (g_handlingOutsideClick || !dxBarActiveControl) return;
    g_handlingOutsideClick = true;
    const TScopeGuard done([] { g_handlingOutsideClick = false; });
    bool passOn = false;
    if (IsButtonUpToSwallow(msg)) {
        if (!ItemControlConcerned(info.hwnd) && !IsInsideActiveChain(dxBarActiveControl, info.hwnd, passOn))
            result = Swallowed;
        return;
    }
    if (IsItemDragging() || !dxBarIsButtonDownMessage(msg)) return;
    for (TCustomdxBarControl* active = dxBarActiveControl; active;) {
        if (IsInsideActiveChain(active, info.hwnd, passOn)) {
            if (passOn) active->HookedMouseDown(info.hwnd, msg, info);
            return;
        }
        active->CloseUp(dxBarCloseUpWithoutChoice);
        if (info.hwnd && !IsWindowVisible(info.hwnd)) result = Swallowed;
        TCustomdxBarControl* now = dxBarActiveControl;
        if (now == active) return;
        active = now;
    }
}

// A press ends the keyboard's work with the bars: the object the keyboard
// selected (a toolbar's mark, say, which no bar window's activation holds)
// is unselected, and key tips waiting or shown go, so that the arrows and
// Enter no longer act on it after the mouse took over.
void EndKeyboardModeOnPress(UINT msg) {
    if (!dxBarIsButtonDownMessage(msg)) return;
    TdxBarNavigationController* navigation = dxBarGetNavigationController();
    if (!navigation) return;
    if (navigation->GetSelectedObject() || navigation->IsKeyTipsPending() || navigation->KeyTipsShown())
        navigation->EndKeyboardMode();
}

// The mouse keys down now, as a mouse message carries them.
WPARAM MouseKeyFlagsNow() {
    WPARAM flags = 0;
    if (GetAsyncKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
    if (GetAsyncKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
    if (GetAsyncKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
    if (GetAsyncKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
    if (GetAsyncKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
    return flags;
}

// A move over a child window of a bar window (an in-place editor) is a move
// over the bar window as well. The quick-customization popup is given no
// hot-state update of its own first: no such update is defined, and the
// popup follows the pointer through its own mouse messages.
void ForwardMoveOverChild(const MOUSEHOOKSTRUCT& info) {
    if (!info.hwnd || !IsChildStyleWindow(info.hwnd)) return;
    TCustomdxBarControl* bar = nullptr;
    ForWindowAndChildStyleParents(GetParent(info.hwnd), [&](HWND w) {
        bar = dynamic_cast<TCustomdxBarControl*>(FindControl(w));
        return bar != nullptr;
    });
    if (!bar || !bar->HandleAllocated()) return;
    POINT p = info.pt;
    ::ScreenToClient(bar->Handle(), &p);
    bar->Perform(WM_MOUSEMOVE, MouseKeyFlagsNow(), MAKELPARAM(p.x, p.y));
}

// ---------------------------------------------------------------------------
// Mouse input while the Customize dialog is open
// ---------------------------------------------------------------------------

// The client mouse messages and their non-client counterparts lie this far
// apart (WM_MOUSEMOVE and WM_NCMOUSEMOVE, up to the middle button's double
// click).
constexpr UINT ClientToNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

bool IsClientMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }
bool IsNonClientMouseMessage(UINT msg) { return msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK; }

HWND CustomizeDialogWindow() {
    TdxBarCustomizingService* service = dxBarCustomizingService();
    return service ? service->CustomizingFormWindow() : nullptr;
}

// The manager the open Customize dialog works on; nil without the dialog.
TdxBarManager* ManagerOfCustomizeDialog() {
    if (!CustomizeDialogWindow()) return nullptr;
    TdxBarManagerList* list = dxBarManagerList();
    return list ? list->GetCustomizingManager() : nullptr;
}

HWND OwnerWindowOf(TdxBarManager* manager) {
    TWinControl* owner = manager->GetOwnerControl();
    return owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
}

// The deepest visible window at the screen point p, from wnd down through
// its child windows, disabled ones included (the system stops at a disabled
// window; the user still points at what lies in it).
HWND DeepestWindowAt(HWND wnd, POINT p) {
    for (;;) {
        POINT c = p;
        ::ScreenToClient(wnd, &c);
        HWND child = ChildWindowFromPointEx(wnd, c, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == wnd) return wnd;
        wnd = child;
    }
}

// A manager in a child-style window whose form the Customize dialog
// disabled: the mouse over that window is reported to an enabled ancestor,
// as a client message. It is taken as the mouse over the owner window with
// the hit-test code of a disabled window, for the bar window search below.
void RedirectToChildStyleOwner(UINT& msg, MOUSEHOOKSTRUCT& info) {
    TdxBarManager* manager = ManagerOfCustomizeDialog();
    if (!manager || !info.hwnd) return;
    const HWND owner = OwnerWindowOf(manager);
    if (!owner || !IsChildStyleWindow(owner)) return;
    const HWND under = DeepestWindowAt(info.hwnd, info.pt);
    if (under != owner && !IsChild(owner, under)) return;
    if (IsClientMouseMessage(msg)) msg -= ClientToNonClientOffset;
    info.hwnd = owner;
    info.wHitTestCode = HTERROR;
}

// The mouse over a window the Customize dialog disabled (hit-test code
// HTERROR) while the dialog, or the customized form, is the active window:
// the bar window of the customized manager under the cursor takes over the
// message and sets its cursor. Answers that bar window, nil when none does.
TCustomdxBarControl* RedirectToBarUnderCursor(UINT msg, MOUSEHOOKSTRUCT& info) {
    if (!info.hwnd || static_cast<int>(info.wHitTestCode) != HTERROR || dxBarIsForeignWindow(info.hwnd)) return nullptr;
    TdxBarManager* manager = ManagerOfCustomizeDialog();
    if (!manager) return nullptr;
    const HWND active = GetActiveWindow();
    const HWND owner = OwnerWindowOf(manager);
    if (!active || (active != CustomizeDialogWindow() && active != owner && !(owner && IsChild(active, owner))))
        return nullptr;
    const HWND under = DeepestWindowAt(info.hwnd, info.pt);
    TList* bars = dxBarControls();
    for (int i = 0; bars && i < bars->Count(); ++i) {
        auto* bar = static_cast<TCustomdxBarControl*>(bars->Items(i));
        if (bar->GetBarManager() != manager || !bar->HandleAllocated() || !IsWindowVisible(bar->Handle())) continue;
        if (under != bar->Handle() && !IsChild(bar->Handle(), under)) continue;
        const HWND wnd = bar->Handle();
        info.hwnd = wnd;
        info.wHitTestCode = static_cast<UINT>(SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(info.pt.x, info.pt.y)));
        const UINT clientMsg = IsNonClientMouseMessage(msg) ? msg + ClientToNonClientOffset : msg;
        SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd),
                     MAKELPARAM(static_cast<WORD>(info.wHitTestCode), static_cast<WORD>(clientMsg)));
        return bar;
    }
    return nullptr;
}

// Hands a redirected message to its bar window as a client message; a
// press brings the Customize dialog to the front.
void SendRedirectedMessage(TCustomdxBarControl* bar, UINT msg, const MOUSEHOOKSTRUCT& info) {
    if (IsNonClientMouseMessage(msg)) msg += ClientToNonClientOffset;
    if (msg != WM_MOUSEMOVE)
        if (HWND dialog = CustomizeDialogWindow()) SetForegroundWindow(dialog);
    if (!bar->HandleAllocated()) return;
    POINT p = info.pt;
    ::ScreenToClient(bar->Handle(), &p);
    SendMessageW(bar->Handle(), msg, MouseKeyFlagsNow(), MAKELPARAM(p.x, p.y));
}

// ---------------------------------------------------------------------------
// The call-window-procedure hook
// ---------------------------------------------------------------------------

// The window whose manager hears of msg for wnd: wnd itself, except that a
// help request while a bar window is active goes to the active manager's
// form when that manager does not live in wnd's form.
HWND RoutingTarget(HWND wnd, UINT msg) {
    if (msg != WM_HELP || !dxBarActiveControl) return wnd;
    TdxBarManager* active = dxBarActiveControl->GetBarManager();
    TCustomForm* form = dxBarFormOfControl(dxBarControlAtOrAboveWindow(wnd), bfkAny);
    if (form && form->HandleAllocated() && dxBarManagerLivesIn(active, form->Handle())) return wnd;
    TCustomForm* activeForm = dxBarFormOfManager(active, bfkAny);
    return activeForm && activeForm->HandleAllocated() ? activeForm->Handle() : wnd;
}

// The activation messages, on which a manager closes the active bar
// window's chain.
bool IsActivationMessage(UINT msg) {
    switch (msg) {
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_CHILDACTIVATE:
        case WM_MDIACTIVATE:
        case WM_CANCELMODE: return true;
        default: return false;
    }
}

// Whether manager hears an activation message for wnd: while a bar window
// is active its chain decides (an in-place editor with the focus keeps its
// chain open against another manager whose form is not the active one).
bool ChainLetsPass(TdxBarManager* manager, HWND wnd, UINT msg) {
    TCustomdxBarControl* active = dxBarActiveControl;
    return !active || !IsActivationMessage(msg) || active->AllowsMessage(manager, wnd);
}

// A child of the main form's MDI client was activated, deactivated or
// destroyed: the main form's manager follows.
void NoteMDIChildChange(HWND wnd, bool destroying) {
    TCustomForm* mainForm = Application->MainForm();
    if (!mainForm || !mainForm->HandleAllocated()) return;
    const HWND client = FindWindowExW(mainForm->Handle(), nullptr, L"MDICLIENT", nullptr);
    if (!client || GetParent(wnd) != client) return;
    if (TdxBarManager* manager = dxBarManagerOfWindow(mainForm->Handle()); manager && !manager->IsDestroying())
        manager->MDIChildChanged(destroying ? wnd : nullptr);
}

// The main form, an MDI parent, was shown or hidden: with no popup menu
// showing, the Customize dialog follows it.
void FollowMDIMainForm(HWND wnd, LPARAM windowPos) {
    TCustomForm* mainForm = Application->MainForm();
    if (!mainForm || !mainForm->HandleAllocated() || mainForm->Handle() != wnd) return;
    if (!FindWindowExW(wnd, nullptr, L"MDICLIENT", nullptr) || dxBarIsAnyPopupMenuShowing()) return;
    dxBarCustomizeDialogFollowsForm(reinterpret_cast<const WINDOWPOS*>(windowPos)->flags);
}

void RouteMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE) {
        // Activation passing between a window and its own parent means
        // nothing to the bars.
        const auto other = reinterpret_cast<HWND>(lParam);
        if (other && (GetParent(wnd) == other || GetParent(other) == wnd) && !dxBarIsForeignWindow(wnd) &&
            !dxBarIsForeignWindow(other))
            return;
    }
    const HWND target = RoutingTarget(wnd, msg);
    TdxBarManager* manager = dxBarManagerOfWindow(target);
    if (!manager && msg == WM_ACTIVATE)
        if (HWND parent = GetParent(target); parent && IsWindowVisible(parent)) manager = dxBarManagerOfWindow(parent);
    if (manager && ChainLetsPass(manager, target, msg)) manager->HandleOwnerMessage(target, msg, wParam, lParam);
    if (!dxBarIsBroadcastMessage(msg)) return;
    TdxBarManagerList* list = dxBarManagerList();
    if (!list) return;
    // A handler may free managers: the others are taken as they stood and
    // each is asked only while it is still registered.
    std::vector<TdxBarManager*> others;
    for (int i = 0; i < list->Count(); ++i) {
        TdxBarManager* other = list->GetManager(i);
        TWinControl* owner = other->GetOwnerControl();
        if (owner && owner->HandleAllocated() && owner->Handle() != target && dxBarManagerLivesIn(other, target) &&
            dxBarFormOfManager(other, bfkMain))
            others.push_back(other);
    }
    for (TdxBarManager* other : others)
        if (IsRegistered(other) && ChainLetsPass(other, target, msg)) other->HandleOwnerMessage(target, msg, wParam, lParam);
}

}  // namespace

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

namespace {

// The input wing's hooks as the manager list subscribes and releases them.
class THookService final : public TdxBarHookService {
public:
    void SubscribeHooks() override {
        SubscribeHook(hkKeyboard, dxBarKeyboardHook);
        SubscribeHook(hkMouse, dxBarMouseHook);
        SubscribeHook(hkCallWndProc, dxBarCallWndProcHook);
        dxBarMenuKeyReleaseProc = PassedMenuKeyRelease;
    }
    void ReleaseHooks() override {
        dxBarMenuKeyReleaseProc = nullptr;
        UnsubscribeHook(dxBarCallWndProcHook);
        UnsubscribeHook(dxBarMouseHook);
        UnsubscribeHook(dxBarKeyboardHook);
    }
};

THookService hookService;

}  // namespace

void StartBarHooksUnit() { dxBarRegisterHookService(&hookService); }

void FinishBarHooksUnit() { dxBarRegisterHookService(nullptr); }

// ---------------------------------------------------------------------------
// The hook procedures
// ---------------------------------------------------------------------------

void dxBarKeyboardHook(int code, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (code == HC_NOREMOVE) return;
    const WORD key = static_cast<WORD>(wParam);
    if (code >= 0) CloseQuickPopupOnKey(key, lParam);
    if (dxBarCaptionButtonCaptured) {
        SwallowKey(key, lParam, result);
        return;
    }
    if (code < 0 || key == VK_PROCESSKEY) return;
    if (DispatchKey(key, lParam, result)) return;
    if (!GetCapture()) MenuKeyStep(key, lParam, result);
}

void dxBarMouseHook(int code, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    auto msg = static_cast<UINT>(wParam);
    if (code == HC_ACTION && dxBarIsButtonDownMessage(msg)) {
        // A press leaves the navigation mode and forgets a pending menu key.
        if (TdxBarNavigationController* navigation = dxBarGetNavigationController())
            navigation->LeaveNavigationMode();
        dxBarSetMenuKeyPending(false);
    }
    const auto* record = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    if (code < 0 || !record) return;
    if (record->hwnd && GetCapture() == record->hwnd && msg != WM_RBUTTONUP) return;
    // The rest works on a copy that the Customize dialog's redirections may
    // change: its forms are disabled, and the bar windows on them still take
    // the mouse.
    MOUSEHOOKSTRUCT info = *record;
    RedirectToChildStyleOwner(msg, info);
    TCustomdxBarControl* redirectedTo = RedirectToBarUnderCursor(msg, info);
    // The bar window may go while the outside click closes menus.
    TcxObjectLink* redirected = redirectedTo ? AddObjectLink(redirectedTo) : nullptr;
    const TScopeGuard forget([&] { RemoveObjectLink(redirected); });
    HandleOutsideClick(msg, info, result);
    CloseQuickPopupOnPress(msg, info);
    EndKeyboardModeOnPress(msg);
    if (redirected) {
        if (auto* bar = static_cast<TCustomdxBarControl*>(redirected->Target)) SendRedirectedMessage(bar, msg, info);
        result = Swallowed;
        return;
    }
    if (msg == WM_MOUSEMOVE) ForwardMoveOverChild(info);
}

void dxBarCallWndProcHook(int code, WPARAM /*wParam*/, LPARAM lParam, LRESULT& /*result*/) {
    if (code < 0 || !lParam) return;
    const auto& record = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (record.message == WM_ACTIVATE && LOWORD(record.wParam) == WA_INACTIVE) {
        const auto other = reinterpret_cast<HWND>(record.lParam);
        if (other && dxBarIsForeignWindow(other)) dxBarLosingActivation = true;
    } else if (record.message == WM_ACTIVATEAPP) {
        dxBarLosingActivation = false;
        dxBarApplicationActive = record.wParam != 0;
        // A selection made before the application lost the activation is
        // dropped.
        if (TdxBarDesignController* controller = dxBarExistingDesignController()) controller->RevalidateSelection();
    }
    RouteMessage(record.hwnd, record.message, record.wParam, record.lParam);
    // The focus entering a form: its floating toolbars stay above it.
    if (record.message == WM_SETFOCUS)
        if (TdxBarManager* manager = dxBarManagerOfWindow(GetAncestor(record.hwnd, GA_ROOT));
            manager && IsRegistered(manager) && !manager->IsDestroying())
            manager->FocusEnteredForm();
    // The Customize dialog follows an MDI main form, whose window the
    // managers of its children do not hear.
    if (record.message == WM_WINDOWPOSCHANGED && record.lParam) FollowMDIMainForm(record.hwnd, record.lParam);
    if (record.message == WM_DESTROY || record.message == WM_CHILDACTIVATE || record.message == WM_MDIACTIVATE)
        NoteMDIChildChange(record.hwnd, record.message == WM_DESTROY);
}

// ---------------------------------------------------------------------------
// Keyboard state and searches
// ---------------------------------------------------------------------------

bool dxBarHasEatenKey() { return g_hasEatenKey; }
WORD dxBarEatenKey() { return g_eatenKey; }

namespace {

// The manager of wnd or of the nearest child-style window above it; asking
// for the key-tip container, the manager of the first container found
// there, and that container in container.
TdxBarManager* ManagerAtOrAbove(HWND wnd, bool askKeyTipContainer, IdxBarAccessibilityHelper*& container) {
    TdxBarManager* manager = nullptr;
    container = nullptr;
    ForWindowAndChildStyleParents(wnd, [&](HWND w) {
        if (askKeyTipContainer) {
            container = dxBarGetKeyTipContainer(w);
            manager = container ? container->GetBarManager() : nullptr;
        } else {
            manager = dxBarManagerOfWindow(w);
        }
        return manager != nullptr;
    });
    if (!manager) container = nullptr;
    return manager;
}

TdxBarManager* FormWindowManager(TWinControl* form, bool askKeyTipContainer, IdxBarAccessibilityHelper*& container) {
    container = nullptr;
    return form && form->HandleAllocated() ? ManagerAtOrAbove(form->Handle(), askKeyTipContainer, container)
                                           : nullptr;
}

}  // namespace

TdxBarManager* dxBarFindManagerForKeyboard(bool askKeyTipContainer, IdxBarAccessibilityHelper** keyTipContainer) {
    if (keyTipContainer) *keyTipContainer = nullptr;
    IdxBarAccessibilityHelper* container = nullptr;
    TdxBarManager* manager = ManagerAtOrAbove(GetFocus(), askKeyTipContainer, container);
    if (!manager) manager = FormWindowManager(dxBarCurrentActiveForm(), askKeyTipContainer, container);
    if (!manager) {
        TCustomForm* mainForm = Application->MainForm();
        if (mainForm && mainForm->HandleAllocated() && IsWindowReallyEnabled(mainForm->Handle()))
            if (TdxBarManager* main = FormWindowManager(mainForm, askKeyTipContainer, container);
                main && main->AllowCallFromAnotherForm())
                manager = main;
        if (!manager) container = nullptr;
    }
    if (!manager && !askKeyTipContainer) {
        const HWND active = GetActiveWindow();
        TWinControl* control = active && IsWindowReallyEnabled(active) ? FindControl(active) : nullptr;
        auto* form = dynamic_cast<TCustomForm*>(control);
        if (form && dxBarFormMappingProc) form = dxBarFormMappingProc(form);
        if (form)
            if (TdxBarManagerList* list = dxBarManagerList())
                for (int i = 0; i < list->Count() && !manager; ++i)
                    if (dxBarFormOfManager(list->GetManager(i), bfkMain) == form) manager = list->GetManager(i);
    }
    if (!manager || manager->IsCustomizing()) return nullptr;
    // While a toolbar of the form holds the keyboard (an in-place editor on
    // it has the focus) the keys are that toolbar's.
    if (manager->FocusedBarControl) return nullptr;
    for (TdxBarManager* other : OtherManagersOnForm(manager))
        if (other->FocusedBarControl) return nullptr;
    TWinControl* owner = manager->GetOwnerControl();
    if (!owner || !owner->HandleAllocated() || !IsWindowReallyEnabled(owner->Handle())) return nullptr;
    if (keyTipContainer) *keyTipContainer = container;
    return manager;
}

bool dxBarExecuteShortCut(TdxBarManager* manager, TShortCut shortCut) {
    if (!manager || shortCut == 0) return false;
    // First the popup-menu links of the focused control, in the manager
    // that owns it.
    if (TWinControl* focused = dxBarControlAtOrAboveWindow(GetFocus()))
        if (TdxBarManager* focusManager = dxBarManagerOfComponent(focused))
            if (TdxBarPopupMenuLinks* links = focusManager->PopupMenuLinks();
                links && links->ExecuteShortCut(focused, shortCut))
                return true;
    bool executed = false;
    TWinControl* owner = manager->GetOwnerControl();
    if (owner && owner->HandleAllocated())
        ForWindowAndChildStyleParents(owner->Handle(), [&](HWND w) {
            if (TdxBarManager* windowManager = dxBarManagerOfWindow(w))
                executed = ManagerExecutesShortCut(windowManager, shortCut);
            return executed;
        });
    if (executed) return true;
    for (TdxBarManager* other : OtherManagersOnForm(manager))
        if (IsRegistered(other) && ManagerExecutesShortCut(other, shortCut)) return true;
    return false;
}
