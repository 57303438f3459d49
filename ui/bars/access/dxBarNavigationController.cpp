/*
 * Routes keyboard input for the bars: a key goes first to the key tips, then to the selected
 * object or its parent, and only then moves the selection. HandleKey is that path; WantsKey
 * answers beforehand whether a key would be taken. Key tips pass from waiting (waitingRoot_ and
 * the timer) to showing (keyTipContainer_, the list and typed_), and ShowKeyTips is the one place
 * that changes the container. Helpers are held as plain pointers without a reference, so
 * ForgetObject has to clear them when an object goes. One controller and one menu-key flag serve
 * the whole program.
 */
#include "ui/bars/access/dxBarNavigationController.h"
#include "platform/rtl/scopeguard.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxTimers.h"

#include <cwctype>

namespace {

TdxBarNavigationController* controller = nullptr;
// Read when the waiting timer fires: key tips show then only if the flag is still set. Stopping
// the wait, ending keyboard mode and handling a key while key tips wait all clear it.
bool menuKeyPending = false;

TdxBarAccessibilityHelper* Of(IdxBarAccessibilityHelper* object) {
    return TdxBarAccessibilityHelper::BarHelperOf(object);
}

// Compares the helper objects behind the interface pointers, not the pointers themselves. Two
// nulls count as the same, which lets ShowKeyTips do nothing when no key tips show and none are
// asked for.
bool SameObject(IdxBarAccessibilityHelper* a, IdxBarAccessibilityHelper* b) { return Of(a) == Of(b); }

std::wstring UpperCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// An empty prefix matches every text, so with nothing typed yet each key tip still counts as a
// candidate.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Null for a null container and for one without key-tip windows; callers then skip the window work
// but may still match keys.
IdxBarKeyTipWindowsManager* WindowsManagerOf(IdxBarAccessibilityHelper* container) {
    IdxBarKeyTipWindowsManager* manager = nullptr;
    if (container && container->SupportsKeyTips(manager)) return manager;
    return nullptr;
}

// A key tip's window, made by manager when it has none yet.
void MakeKeyTipWindow(TdxBarKeyTipData& data, IdxBarKeyTipWindowsManager* manager) {
    // A window that exists is kept, so RefreshKeyTips can run over the whole list again after each
    // typed character.
    if (data.Window || !manager) return;
    data.Window = manager->CreateKeyTipWindow(UpperCase(data.KeyTip).c_str(), data.BasePoint, data.HorzAlign,
                                              data.VertAlign, data.Flags);
}

void DropKeyTipWindow(TdxBarKeyTipData& data, IdxBarKeyTipWindowsManager* manager) {
    if (data.Window && manager) manager->DestroyKeyTipWindow(data.Window);
    // Clearing the pointer lets MakeKeyTipWindow build a new window when the key tip matches
    // again, as after a step back to a shorter text.
    data.Window = nullptr;
}

// Runs action with the bar manager's selection-change counter raised while
// both objects belong to it.
template <typename Action>
void WithSelectionLock(IdxBarAccessibilityHelper* a, IdxBarAccessibilityHelper* b, Action action) {
    TdxBarManager* manager = nullptr;
    if (a && b) {
        TdxBarManager* first = a->GetBarManager();
        // With a null object, or with objects of different managers, action still runs but no
        // counter is raised.
        if (first && first == b->GetBarManager()) manager = first;
    }
    if (manager) ++manager->SelectionChangeLockCount;
    // The guard lowers the counter on every way out, an exception from action included.
    const TScopeGuard unlock([manager] {
        if (manager) --manager->SelectionChangeLockCount;
    });
    action();
}

}  // namespace

// ---------------------------------------------------------------------------
// The program's controller and the unit flag
// ---------------------------------------------------------------------------

TdxBarNavigationController* dxBarGetNavigationController() { return controller; }

void dxBarCreateNavigationController() {
    if (controller) return;
    controller = new TdxBarNavigationController;
    dxBarSetNavigationController(controller);
}

void dxBarFreeNavigationController() {
    if (!controller) return;
    // Uninstalled before the delete, so that code run by the destructor while it drops key tips
    // finds no installed controller. Another controller installed meanwhile is left in place.
    if (dxBarNavigationController() == controller) dxBarSetNavigationController(nullptr);
    delete controller;
    controller = nullptr;
}

bool dxBarMenuKeyPending() { return menuKeyPending; }
void dxBarSetMenuKeyPending(bool value) { menuKeyPending = value; }

IdxBarAccessibilityHelper* dxBarGetKeyTipContainer(HWND wnd) {
    // A bar window's helper is the key-tip container of its controls.
    if (TCustomdxBarControl* active = dxBarCurrentBarControl()) return active->IAccessibilityHelper();
    IdxBarAccessibilityHelper* container = nullptr;
    // The hook answers through the reference argument and is asked only when no bar window is
    // active; leaving container null passes the question on to the main menu.
    if (dxBarGetKeyTipContainerHook) dxBarGetKeyTipContainerHook(wnd, container);
    if (container) return container;
    TdxBarManager* manager = wnd ? dxBarManagerOfWindow(wnd) : nullptr;
    TCustomdxBarControl* mainMenu = manager ? manager->GetMainMenuControl() : nullptr;
    return mainMenu ? mainMenu->IAccessibilityHelper() : nullptr;
}

void dxBarCancelKeyTipLevel(IdxBarAccessibilityHelper* container) {
    if (TdxBarAccessibilityHelper* helper = Of(container)) helper->KeyTipsEscape();
}

// ---------------------------------------------------------------------------
// TdxBarNavigationController
// ---------------------------------------------------------------------------

TdxBarNavigationController::~TdxBarNavigationController() {
    ShowKeyTips(nullptr, L"");
    StopKeyTipsWaiting(false);
}

void TdxBarNavigationController::StartKeyTipsWaiting(IdxBarAccessibilityHelper* root) {
    if (!root) throw EdxException(L"");
    if (waitingRoot_ && !SameObject(waitingRoot_, root)) throw EdxException(L"");
    // A second call with the same root keeps the running timer and the time already waited, and
    // key tips already showing need no wait.
    if (KeyTipsShown() || waitingRoot_) return;
    retiredTimer_.reset();
    waitingRoot_ = root;
    timer_ = std::make_unique<TcxTimer>(nullptr);
    timer_->SetInterval(KeyTipsWaitingTime);
    timer_->SetOnTimer([this](TObject* sender) { KeyTipsTimerFired(sender); });
    timer_->SetEnabled(true);
}

void TdxBarNavigationController::StopKeyTipsWaiting(bool show) {
    menuKeyPending = false;
    if (!waitingRoot_) return;
    FreeKeyTipsTimer();
    // The root is taken out of waitingRoot_ before ShowKeyTips runs, so the controller is not both
    // waiting and showing for the same container.
    IdxBarAccessibilityHelper* root = waitingRoot_;
    waitingRoot_ = nullptr;
    if (show) ShowKeyTips(root, L"");
}

void TdxBarNavigationController::KeyTipsTimerFired(TObject*) {
    // Tells FreeKeyTipsTimer, which both branches below can reach, that the timer's own handler is
    // on the stack.
    timerFiring_ = true;
    const TScopeGuard fired([this] { timerFiring_ = false; });
    // When the menu key is no longer pending, only the timer goes. waitingRoot_ stays, so
    // IsKeyTipsPending remains true and typed keys can still match the root's key tips without any
    // being shown.
    if (menuKeyPending)
        StopKeyTipsWaiting(true);
    else
        FreeKeyTipsTimer();
}

void TdxBarNavigationController::FreeKeyTipsTimer() {
    if (!timer_) return;
    // Disabled first, because a timer moved to retiredTimer_ lives on and must not fire again.
    timer_->SetEnabled(false);
    // A timer freed from its own handler is kept until the next waiting
    // starts or the controller goes: its handler is still running.
    if (timerFiring_)
        retiredTimer_ = std::move(timer_);
    else
        timer_.reset();
}

void TdxBarNavigationController::EnterNavigationMode(IdxBarAccessibilityHelper* root) {
    IdxBarAccessibilityHelper* selectionRoot = root ? root->GetSelectionRoot() : nullptr;
    if (!selectionRoot) return;
    // Set before Select, so that anything called back during the selection already sees navigation
    // mode.
    navigationMode_ = true;
    selectionRoot->Select(false);
}

TCustomdxBarControl* TdxBarNavigationController::GetNavigatingBarWindow() {
    TCustomdxBarControl* bar = dxBarCurrentBarControl();
    if (!bar) {
        TdxBarDesignController* design = dxBarDesignController();
        return design ? design->QuickPopup : nullptr;
    }
    // An active bar that is unusable gives null here; the quick-customization popup stands in only
    // when no bar is active at all.
    if (!bar->HandleAllocated() || !IsWindowReallyEnabled(bar->Handle()) || bar->IsCustomizing()) return nullptr;
    return bar;
}

bool TdxBarNavigationController::IsNavigatingBarWindow(TCustomdxBarControl* bar) {
    return navigationMode_ && bar && bar == GetNavigatingBarWindow();
}

IdxBarAccessibilityHelper* TdxBarNavigationController::GetSelectedObject() {
    DropStaleSelection();
    // The bar window's own selected control goes before the stored selection, which counts only
    // when there is no such control.
    if (TCustomdxBarControl* bar = GetNavigatingBarWindow())
        if (TdxBarItemControl* control = bar->GetSelectedControl()) return control->IAccessibilityHelper();
    return selectedObject_;
}

IdxBarAccessibilityHelper* TdxBarNavigationController::GetSelectionParent() {
    DropStaleSelection();
    if (TCustomdxBarControl* bar = GetNavigatingBarWindow()) return bar->IAccessibilityHelper();
    return selectedParent_;
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool TdxBarNavigationController::IsArrowOrTabKey(WORD key) {
    // The virtual-key codes for Left, Up, Right and Down are consecutive, so one range test covers
    // the four. GetKeyState is negative while a key is down, hence Ctrl+Tab is not taken.
    return (key >= VK_LEFT && key <= VK_DOWN) || (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0);
}

TcxAccessibilityNavigationDirection TdxBarNavigationController::KeyToDirection(WORD key, TShiftState shift) {
    switch (key) {
    case VK_LEFT: return andLeft;
    case VK_UP: return andUp;
    case VK_RIGHT: return andRight;
    case VK_DOWN: return andDown;
    // Tab and any other key without a direction of its own go right, or left with Shift.
    default: return (shift & ssShift) ? andLeft : andRight;
    }
}

bool TdxBarNavigationController::IsControllerKey(WORD key) {
    if (IsArrowOrTabKey(key)) return true;
    IdxBarAccessibilityHelper* parent = GetSelectionParent();
    if (key == VK_MENU || key == VK_F10) {
        TdxBarDesignController* design = dxBarDesignController();
        // Alt and F10 belong to the controller only while no bar window is active and no
        // quick-customization popup is open. F10 also needs a selection parent whose manager uses
        // it for the menu.
        const bool free = !dxBarCurrentBarControl() && !(design && design->QuickPopup);
        if (key == VK_MENU) return free;
        TdxBarManager* manager = parent ? parent->GetBarManager() : nullptr;
        return free && manager && manager->UseF10ForMenu();
    }
    // Other keys are the object's decision: the selected one is asked, or the parent when nothing
    // is selected.
    IdxBarAccessibilityHelper* target = GetSelectedObject();
    if (!target) target = parent;
    return target && target->IsNavigationKeyFor(key);
}

// The bar window an object of the bars lies in (nil for other objects or
// once its owner is gone).
static TCustomdxBarControl* BarWindowOf(IdxBarAccessibilityHelper* object) {
    TdxBarAccessibilityHelper* helper = Of(object);
    if (!helper || !helper->IsOwnerObjectLive()) return nullptr;
    if (auto* bar = dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(helper)) return bar->BarControl();
    if (auto* control = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(helper))
        return control->Control()->BarWindow();
    return nullptr;
}

void TdxBarNavigationController::DropStaleSelection() {
    TCustomdxBarControl* bar = BarWindowOf(selectedObject_);
    // An object outside the bar windows gives no bar here and keeps its selection. Object and
    // parent are dropped together, so a parent of a closed window cannot receive the next key.
    if (bar && !bar->IsActivated()) selectedObject_ = selectedParent_ = nullptr;
}

bool TdxBarNavigationController::WantsKey(WORD key, TShiftState shift) {
    DropStaleSelection();
    if (IsControllerKey(key))
        if (IdxBarAccessibilityHelper* parent = GetSelectionParent(); parent && parent->AllowsChildNavigation(key))
            return true;
    // Reached also when the selection parent refuses a controller key, so key tips get a second
    // chance at it.
    if (IsKeyTipsPending() || KeyTipsShown()) return IsKeyTipKey(key, shift);
    return false;
}

// Only asks: the match results are thrown away, and MatchKeyTip stays silent on a miss unless
// HandleKey is running.
bool TdxBarNavigationController::IsKeyTipKey(WORD key, TShiftState shift) {
    bool partial = false;
    TNotifyEvent handler;
    return MatchKeyTip(key, shift, partial, handler);
}

std::wstring TdxBarNavigationController::KeyToText(WORD key) {
    const wchar_t c = VirtualKeyToChar(key);
    return c ? std::wstring(1, c) : std::wstring();
}

void TdxBarNavigationController::HandleKey(WORD key, TShiftState shift, IdxBarAccessibilityHelper* parent,
                                           IdxBarAccessibilityHelper* selected) {
    // A menu passes Left and Right on to its menu bar from inside a key
    // being handled: the flag is restored, not cleared, at the end.
    const bool wasHandling = handling_;
    handling_ = true;
    const TScopeGuard done([this, wasHandling] { handling_ = wasHandling; });
    DropStaleSelection();
    if (IsKeyTipsPending()) {
        menuKeyPending = false;
        bool partial = false;
        TNotifyEvent handler;
        // A match without partial is a printable key that no key tip starts with. It is swallowed
        // here, after the beep from MatchKeyTip, and does not reach navigation.
        if (MatchKeyTip(key, shift, partial, handler)) {
            if (partial) {
                ProcessKeyTipKey(key, shift);
                StopKeyTipsWaiting(false);
            }
            return;
        }
    } else if (KeyTipsShown() && key != VK_ESCAPE) {
        bool partial = false;
        TNotifyEvent handler;
        if (MatchKeyTip(key, shift, partial, handler)) {
            if (partial) ProcessKeyTipKey(key, shift);
            return;
        }
        // A key that is no key-tip key, such as an arrow, ends the key tips and then goes on as a
        // navigation key.
        HideKeyTips();
    }
    // Looked up only now, because running or hiding key tips above may have changed the selection.
    if (!selected) selected = GetSelectedObject();
    if (!parent) parent = GetSelectionParent();
    IdxBarAccessibilityHelper* target = selected ? selected : parent;
    if (key == VK_ESCAPE && KeyTipsShown()) {
        EscapeKeyTips();
        return;
    }
    if (!target) return;
    if (key == VK_MENU || key == VK_ESCAPE || key == VK_F10) {
        WORD processed = key;
        // Esc is offered to the target first, so it can back out of something of its own; Alt and
        // F10 end the selection at once.
        if (key == VK_ESCAPE && target->ProcessNavigationKey(processed, shift)) return;
        target->Unselect(nullptr);
        return;
    }
    // The target gets a copy, so that the tests on key below see the key that was pressed.
    WORD processed = key;
    if (target->ProcessNavigationKey(processed, shift)) return;
    IdxBarAccessibilityHelper* next = nullptr;
    // With nothing selected, any key the parent left alone picks the parent's default object for
    // that direction: Left asks with andLeft, Tab with andRight.
    if (!selected) {
        if (TdxBarAccessibilityHelper* parentHelper = Of(parent))
            if (TdxBarAccessibilityHelper* found =
                    parentHelper->GetDefaultSelectableObject(KeyToDirection(key, shift)))
                next = found->AsBarHelper();
    } else if (key == VK_TAB) {
        selected->GetNextSelectableObject(shift, next);
    } else if (key >= VK_LEFT && key <= VK_DOWN) {
        selected->NavigateFrom(KeyToDirection(key, shift), next);
    }
    // Any other key the selected object left alone moves nothing.
    ChangeSelection(key == VK_TAB, next, selected);
}

void TdxBarNavigationController::ChangeSelection(bool byTab, IdxBarAccessibilityHelper* newObject,
                                                 IdxBarAccessibilityHelper* oldObject) {
    // No target, or the object already selected, leaves everything as it is; HandleKey relies on
    // this when the navigation found no next object.
    if (!newObject || newObject == oldObject) return;
    if (!oldObject) oldObject = GetSelectedObject();
    // The old object is unselected first and told which object follows. The lock covers both
    // steps, so the manager's counter stays raised in the moment between them when nothing is
    // selected.
    WithSelectionLock(oldObject, newObject, [&] {
        if (oldObject) oldObject->Unselect(newObject);
        newObject->Select(byTab);
    });
}

// ---------------------------------------------------------------------------
// Key tips
// ---------------------------------------------------------------------------

bool TdxBarNavigationController::MatchKeyTip(WORD key, TShiftState shift, bool& partial, TNotifyEvent& handler) {
    partial = false;
    handler = nullptr;
    if (KeyTipsShown() && key == VK_ESCAPE) return true;
    // Without Alt a printable key counts as a key-tip key even if nothing matches, which keeps it
    // from reaching navigation. With Alt down only a real match makes the result true.
    bool result = dxBarIsPrintableKey(key) && !(shift & ssAlt);
    std::vector<TdxBarKeyTipData*> temporary;
    // The collected entries go on every return. The handler is an object copied into the caller's
    // variable, so it outlives them.
    const TScopeGuard freeTemporary([&temporary] {
        for (TdxBarKeyTipData* data : temporary) delete data;
    });
    const std::vector<TdxBarKeyTipData*>* list = &keyTips_;
    std::wstring text = typed_;
    // While key tips only wait, keyTips_ is empty, so the root's key tips are collected just for
    // this test and the text starts afresh.
    if (!KeyTipsShown()) {
        if (TdxBarAccessibilityHelper* root = Of(waitingRoot_)) root->CollectKeyTips(temporary);
        list = &temporary;
        text.clear();
    }
    // A key without a character ends here: searched with the text typed so
    // far it would match every key tip shown, and Shift or an arrow would
    // count as a key-tip key.
    if (!dxBarIsPrintableKey(key)) return false;
    text += UpperCase(KeyToText(key));
    bool found = false;
    for (TdxBarKeyTipData* data : *list) {
        const std::wstring tip = UpperCase(data->KeyTip);
        // The search ends at the first enabled key tip that fits. With typed_ "F" and the key A
        // the text is "FA": if "FA" comes first its handler is returned, but if "FAB" comes before
        // it, the handler stays null and the key tips only narrow.
        if (data->Enabled && StartsWith(tip, text)) {
            partial = true;
            result = true;
            if (tip == text) handler = data->OnExecute;
            found = true;
            break;
        }
    }
    // Callers that merely ask, such as IsKeyTipKey from WantsKey, run outside HandleKey and must
    // not sound.
    if (!found && handling_) MessageBeep(MB_OK);
    return result;
}

void TdxBarNavigationController::ProcessKeyTipKey(WORD key, TShiftState shift) {
    bool partial = false;
    TNotifyEvent handler;
    MatchKeyTip(key, shift, partial, handler);
    if (handler) {
        // The waiting ends before the handler runs, since the handler may execute an item that
        // changes the bars or starts key tips of its own.
        waitingRoot_ = nullptr;
        FreeKeyTipsTimer();
        handler(nullptr);
        return;
    }
    // Key tips already showing narrow in place; otherwise the waiting root becomes the container
    // and its waiting ends.
    IdxBarAccessibilityHelper* container = keyTipContainer_;
    if (!container) {
        container = waitingRoot_;
        waitingRoot_ = nullptr;
        FreeKeyTipsTimer();
    }
    ShowKeyTips(container, typed_ + KeyToText(key));
}

void TdxBarNavigationController::FreeKeyTipList() {
    for (TdxBarKeyTipData* data : keyTips_) delete data;
    keyTips_.clear();
}

void TdxBarNavigationController::ShowKeyTips(IdxBarAccessibilityHelper* container, const std::wstring& typed) {
    if (!SameObject(container, keyTipContainer_)) {
        // The windows go before the list, because the entries hold the only pointers to them. The
        // old container still has to answer here, as it supplies the manager.
        if (IdxBarKeyTipWindowsManager* oldManager = WindowsManagerOf(keyTipContainer_)) {
            oldManager->BeginUpdate();
            for (TdxBarKeyTipData* data : keyTips_) DropKeyTipWindow(*data, oldManager);
            oldManager->EndUpdate();
        }
        FreeKeyTipList();
        keyTipContainer_ = container;
        // Cleared before typed is read, so typed must not refer to typed_ itself.
        typed_.clear();
        if (!container) return;
        typed_ = UpperCase(typed);
        if (TdxBarAccessibilityHelper* helper = Of(container)) helper->CollectKeyTips(keyTips_);
        RefreshKeyTips();
        return;
    }
    if (!container) return;
    // For the same container only a changed text matters; a repeated call with equal text leaves
    // the windows untouched.
    if (UpperCase(typed) != typed_) {
        typed_ = UpperCase(typed);
        RefreshKeyTips();
    }
}

void TdxBarNavigationController::RefreshKeyTips() {
    IdxBarKeyTipWindowsManager* manager = WindowsManagerOf(keyTipContainer_);
    if (!manager) return;
    // Every change of the windows is one batch of the manager.
    manager->BeginUpdate();
    for (TdxBarKeyTipData* data : keyTips_) {
        // An entry that is not visible gets no window, yet MatchKeyTip can still match it, since
        // that looks at Enabled alone.
        if (!data->Visible) continue;
        // With "F" typed, the window of "H" goes and that of "FA" stays; with nothing typed, each
        // visible key tip has a window.
        if (!typed_.empty() && !StartsWith(UpperCase(data->KeyTip), typed_))
            DropKeyTipWindow(*data, manager);
        else
            MakeKeyTipWindow(*data, manager);
    }
    manager->EndUpdate();
}

void TdxBarNavigationController::HideKeyTips() {
    StopKeyTipsWaiting(false);
    ShowKeyTips(nullptr, L"");
}

// The container's helper decides what a step back means; the key tips are not hidden from here.
void TdxBarNavigationController::EscapeKeyTips() { dxBarCancelKeyTipLevel(keyTipContainer_); }

// ---------------------------------------------------------------------------
// Ending and forgetting
// ---------------------------------------------------------------------------

void TdxBarNavigationController::UnselectCurrent() {
    if (selectedObject_) selectedObject_->Unselect(nullptr);
}

void TdxBarNavigationController::EndKeyboardMode() {
    menuKeyPending = false;
    // The hint is hidden while an object is still selected, because the manager is reached through
    // it.
    if (IdxBarAccessibilityHelper* selected = GetSelectedObject())
        if (TdxBarManager* manager = selected->GetBarManager()) manager->HideHint();
    UnselectCurrent();
    // UnselectCurrent handles only the stored object. The navigating bar's own selected control,
    // or whatever is still reported as selected, is ended here.
    if (IdxBarAccessibilityHelper* selected = GetSelectedObject()) selected->Unselect(nullptr);
    HideKeyTips();
}

void TdxBarNavigationController::ForgetObject(IdxBarAccessibilityHelper* object) {
    if (!object) return;
    if (SameObject(object, selectedObject_)) selectedObject_ = nullptr;
    // Losing the parent drops the selected object too, whereas losing only the selected object
    // keeps the parent, from which the next key can pick a default.
    if (SameObject(object, selectedParent_)) selectedObject_ = selectedParent_ = nullptr;
    if (SameObject(object, waitingRoot_)) StopKeyTipsWaiting(false);
    // This still asks the object for its windows manager, so ForgetObject has to be called while
    // the object can answer.
    if (SameObject(object, keyTipContainer_)) ShowKeyTips(nullptr, L"");
}
