// The closing rules of the custom popups, applied by three thread hooks to
// every open popup at once: presses of a mouse button outside a popup, the
// system keys a popup lets through, and the activation, closing, hiding and
// gesture messages of the windows the popups belong to.
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/messages/dxHooks.h"

#include "platform/controls/messages.h"

namespace cxcustompopupwindow {

TcxPopupVisibleController* VisibleControllerIfAny();
void FreeVisibleController();
extern bool g_popupOpening;
HWND HandleOf(TControl* control);

namespace {

constexpr UINT WM_GESTURE_MESSAGE = 0x0119;
// Told to the active control of a form that lost the activation.
constexpr UINT CM_FORMDEACTIVATED = 0x8082;

HWND WindowOf(TControl* control) { return HandleOf(control); }

bool Destroying(TComponent* component) { return component && (component->ComponentState() & csDestroying); }

// An owner control that exists and is not being freed.
bool LiveOwner(TcxCustomPopupWindow* popup) {
    return popup->OwningControl() && !Destroying(popup->OwningControl());
}

TCustomForm* OwnerForm(TcxCustomPopupWindow* popup) {
    return popup->OwningControl() ? GetParentForm(popup->OwningControl()) : nullptr;
}

// Whether wnd belongs to the MDI frame of the MDI child form: the MDI client
// window, the frame or another of its children.
bool IsInSameMDIFrame(TCustomForm* form, HWND wnd) {
    if (!form || form->FormStyle() != fsMDIChild || !form->HandleAllocated()) return false;
    const HWND client = GetParent(form->Handle());
    const HWND frame = client ? GetParent(client) : nullptr;
    return IsControlWindow(FindControl(client), wnd, true) || IsControlWindow(FindControl(frame), wnd, true) ||
           (client && (wnd == client || IsChild(client, wnd))) || (frame && (wnd == frame || IsChild(frame, wnd)));
}

// Swallows the message being delivered to wnd. A swallow already pending
// (of another window) is left as it is.
void SwallowMessage(HWND wnd) {
    TdxMessagesController* messages = dxMessagesController();
    if (!messages) return;
    try {
        messages->SwallowNextMessage(wnd);
    } catch (const EdxException&) {
    }
}

// Closes the first popup of the list (oldest first, skipping popups being
// freed) that closeIt picks, and starts again from the first, until none is
// picked. stopAfterFirst ends the walk after the first pick.
template <class F>
void CloseWhere(F closeIt, bool stopAfterFirst = false) {
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    for (bool again = true; again && controller;) {
        again = false;
        for (int i = 0; i < controller->Count(); ++i) {
            TcxCustomPopupWindow* popup = controller->Items(i);
            if (Destroying(popup) || !closeIt(popup)) continue;
            popup->ClosePopup();
            again = !stopAfterFirst;
            break;
        }
    }
}

// A capturing popup that is not the active window: a click or gesture
// elsewhere is its own popups' business.
bool InactiveCapturing(TcxCustomPopupWindow* popup) { return popup->CaptureFocus() && !popup->Active(); }

void HandleNcActivate(HWND wnd) {
    if (g_popupOpening) {
        SwallowMessage(wnd);
        return;
    }
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    for (int i = 0; i < controller->Count(); ++i) {
        TCustomForm* form = OwnerForm(controller->Items(i));
        // The owner's form keeps its active caption while its popup is open.
        if (form && form->HandleAllocated() && form->Handle() == wnd) {
            SwallowMessage(wnd);
            return;
        }
    }
}

void HandleActivateApp() {
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    for (int i = 0; i < controller->Count(); ++i) {
        TCustomForm* form = OwnerForm(controller->Items(i));
        if (form && form->HandleAllocated()) PostMessageW(form->Handle(), WM_NCACTIVATE, FALSE, 0);
    }
    CloseWhere([](TcxCustomPopupWindow* popup) {
        return (!popup->CaptureFocus() || !popup->Active()) && popup->HandleAllocated() &&
               IsWindowEnabled(popup->Handle());
    });
}

void HandleClose(HWND wnd) {
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    for (int i = 0; i < controller->Count(); ++i) {
        TcxCustomPopupWindow* popup = controller->Items(i);
        if (Destroying(popup)) continue;
        if (popup->CaptureFocus()) {
            if (!popup->HandleAllocated() || popup->Handle() != wnd) continue;
            if (popup->CloseQuery()) popup->ClosePopup();
            // The popup stands for its owner's window: that closes too.
            if (!popup->IsOpen() && LiveOwner(popup))
                if (const HWND owner = WindowOf(popup->OwningControl()))
                    SendMessageW(FindOutermostParentWindow(owner), WM_CLOSE, 0, 0);
            return;
        }
        if (!LiveOwner(popup)) continue;
        TCustomForm* form = OwnerForm(popup);
        if (form && form->HandleAllocated() && form->Handle() != wnd) continue;
        popup->ClosePopup();
        return;
    }
}

void HandleHidden(HWND wnd) {
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    for (int i = 0; i < controller->Count(); ++i) {
        TcxCustomPopupWindow* popup = controller->Items(i);
        if (Destroying(popup) || !LiveOwner(popup) || !WindowOf(popup->OwningControl()) || !popup->HandleAllocated())
            continue;
        const HWND popupWindow = popup->Handle();
        if (popupWindow != wnd && !IsWindowOrPopupChildOf(wnd, popupWindow)) continue;
        // This popup and every popup opened after it, newest first.
        while (controller->Count() > i) {
            TcxCustomPopupWindow* last = controller->Items(controller->Count() - 1);
            last->ClosePopup();
            if (controller->IsOpen(last)) controller->Unregister(last);
        }
        return;
    }
}

void PopupCallWndProcHook(int code, WPARAM, LPARAM lParam, LRESULT&) {
    if (code != HC_ACTION) return;
    const auto* data = reinterpret_cast<const CWPSTRUCT*>(lParam);
    const HWND wnd = data->hwnd;
    UINT msg = data->message;
    if (TdxMessagesController* messages = dxMessagesController()) messages->CheckLockedMessage(wnd, msg);
    if (msg == WM_ACTIVATE && LOWORD(data->wParam) == WA_INACTIVE) {
        if (auto* form = dynamic_cast<TCustomForm*>(FindControl(wnd)))
            if (TWinControl* active = form->ActiveControl()) active->Perform(CM_FORMDEACTIVATED, 0, 0);
    }
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    if (!controller || !controller->HasOpenPopups()) return;
    switch (msg) {
        case WM_NCACTIVATE:
            if (!data->wParam) HandleNcActivate(wnd);
            break;
        case WM_ACTIVATEAPP:
            if (!data->wParam) HandleActivateApp();
            break;
        case WM_DESTROY:
            CloseWhere([wnd](TcxCustomPopupWindow* popup) {
                return popup->HandleAllocated() && popup->Handle() == wnd;
            }, true);
            break;
        case WM_CLOSE: HandleClose(wnd); break;
        case WM_SHOWWINDOW:
            if (!data->wParam) HandleHidden(wnd);
            break;
        case WM_WINDOWPOSCHANGED:
            CloseWhere([wnd](TcxCustomPopupWindow* popup) {
                return WindowOf(popup->OwningControl()) == wnd && !IsWindowVisible(wnd);
            });
            break;
        case WM_GESTURE_MESSAGE:
            CloseWhere([wnd](TcxCustomPopupWindow* popup) {
                return !InactiveCapturing(popup) && !IsControlWindow(popup, wnd, true);
            });
            break;
        default: break;
    }
}

void PopupGetMessageHook(int code, WPARAM wParam, LPARAM lParam, LRESULT&) {
    if (code != HC_ACTION || wParam != PM_REMOVE) return;
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (msg->message != WM_SYSKEYDOWN) return;
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    if (!controller || !controller->HasOpenPopups()) return;
    TcxCustomPopupWindow* newest = controller->Items(controller->Count() - 1);
    if (newest->CaptureFocus() && newest->RunsModalLoop()) return;
    if (!newest->AcceptsSysKey(msg->wParam)) msg->message = WM_NULL;
}

void PopupMouseHook(int code, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (code != HC_ACTION || !IsMouseButtonDownMessage(static_cast<UINT>(wParam))) return;
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    if (!controller || !controller->HasOpenPopups()) return;
    const auto* data = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    bool eat = false;
    CloseByClick(data->hwnd, data, static_cast<UINT>(wParam), eat);
    if (eat) result = 1;
}

// While a click closes a popup: the popup is deactivate-locked and the
// opening flag is set (the owner's form keeps its caption).
class TClickCloseBracket {
public:
    explicit TClickCloseBracket(TcxCustomPopupWindow* popup) : popup_(popup), saved_(g_popupOpening) {
        popup_->LockDeactivate(true);
        g_popupOpening = true;
    }
    ~TClickCloseBracket() {
        g_popupOpening = saved_;
        popup_->LockDeactivate(false);
    }
    TClickCloseBracket(const TClickCloseBracket&) = delete;
    TClickCloseBracket& operator=(const TClickCloseBracket&) = delete;

private:
    TcxCustomPopupWindow* popup_;
    bool saved_;
};

}  // namespace
}  // namespace cxcustompopupwindow

using namespace cxcustompopupwindow;

void CloseByClick(HWND wnd, const MOUSEHOOKSTRUCT* mouseData, UINT msg, bool& eat) {
    eat = false;
    TcxPopupVisibleController* controller = VisibleControllerIfAny();
    if (!controller) return;
    const TShiftState shift = KeyboardStateToShiftState();
    bool ownerClickSeen = false;
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < controller->Count(); ++i) {
            TcxCustomPopupWindow* popup = controller->Items(i);
            if (Destroying(popup) || InactiveCapturing(popup) || popup->IsDeactivateLocked() ||
                IsControlWindow(popup, wnd, true))
                continue;
            TWinControl* owner = popup->OwningControl();
            TCustomForm* form = OwnerForm(popup);
            auto* formPopup = dynamic_cast<TcxCustomPopupWindow*>(form);
            if (IsWindowInsideParentForm(owner, wnd) || (formPopup && !formPopup->IsOpen())) {
                bool onOwner = false;
                if (IsControlWindow(owner, wnd, true) && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) &&
                    mouseData) {
                    const TRect bounds = popup->GetOwnerScreenBounds();
                    onOwner = mouseData->pt.x >= bounds.left && mouseData->pt.x < bounds.right &&
                              mouseData->pt.y >= bounds.top && mouseData->pt.y < bounds.bottom;
                }
                if (onOwner) {
                    // The click goes on to the owner, which learns from
                    // ConsumeJustClosed that it closed the popup.
                    if (popup->EatsClosingClick(wnd, msg, mouseData, shift)) popup->ownerClickClosed_ = true;
                    ownerClickSeen = true;
                }
                {
                    const TClickCloseBracket closing(popup);
                    if (!onOwner) eat = popup->EatsClosingClick(wnd, msg, mouseData, shift) || eat;
                    popup->ClosePopup();
                }
                // A press meant for an owner that went with the close has
                // nowhere to go.
                if (ownerClickSeen && owner && (Destroying(owner) || !owner->Visible())) eat = true;
                again = true;
                break;
            }
            if (IsInSameMDIFrame(form, wnd)) {
                eat = popup->EatsClosingClick(wnd, msg, mouseData, shift) || eat;
                popup->ClosePopup();
                again = true;
                break;
            }
        }
    }
}

void StartCustomPopupUnit() {
    StartClassGroup(TControl::StaticClass());
    GroupDescendentsWith(TcxStyleController::StaticClass(), TControl::StaticClass());
    SubscribeHook(hkCallWndProc, &PopupCallWndProcHook);
    SubscribeHook(hkGetMessage, &PopupGetMessageHook);
    SubscribeHook(hkMouse, &PopupMouseHook);
    cxGetPopupOwnerWindowProc = &GetPopupOwnerWindow;
}

void FinishCustomPopupUnit() {
    cxGetPopupOwnerWindowProc = nullptr;
    UnsubscribeHook(&PopupCallWndProcHook);
    UnsubscribeHook(&PopupGetMessageHook);
    UnsubscribeHook(&PopupMouseHook);
    FreeVisibleController();
}
