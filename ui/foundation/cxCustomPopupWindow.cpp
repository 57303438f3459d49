/*
 * Turns controls into window handles and answers questions about their relation, activation and
 * visibility through the Windows API. HandleOf yields null for a control without a window, and the
 * tests built on it then answer false. The activity tests look beyond a form's own window, since
 * the active window may be a main form or an outer host. Locking messages and disabling windows
 * come in pairs, the second call undoing the first.
 */
#include "ui/foundation/cxCustomPopupWindow.h"

#include "ui/foundation/cxMessageWindows.h"

#include "platform/controls/messages.h"

bool ContainerPopupFlag = false;

namespace cxcustompopupwindow {

// HandleAllocated is asked first, so Handle is read only when the window already exists.
HWND HandleOf(TControl* control) {
    auto* windowed = dynamic_cast<TWinControl*>(control);
    return windowed && windowed->HandleAllocated() ? windowed->Handle() : nullptr;
}

bool IsRelatedWindow(HWND window, HWND wnd) {
    // IsChild is false for the window itself, hence the separate equality test.
    return window && wnd && (wnd == window || IsChild(window, wnd));
}

bool IsChildWindow(HWND wnd) { return (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_CHILD) != 0; }

}  // namespace cxcustompopupwindow

using namespace cxcustompopupwindow;

bool IsSameWindow(TControl* control, HWND wnd) {
    const HWND handle = HandleOf(control);
    return handle && handle == wnd;
}

bool IsControlWindow(TControl* control, HWND wnd, bool allowRelated) {
    return IsSameWindow(control, wnd) || (allowRelated && IsRelatedWindow(HandleOf(control), wnd));
}

bool IsWindowInsideParentForm(TControl* control, HWND wnd) {
    if (!control) return false;
    TCustomForm* form = GetParentForm(control);
    if (!form) return false;
    const HWND formWindow = HandleOf(form);
    if (IsRelatedWindow(formWindow, wnd)) return true;
    if (!formWindow || form->Parent()) return false;
    // A form whose window was put inside another program's window: the
    // outermost window of that chain of child windows counts as its form.
    HWND outer = formWindow;
    // WS_CHILD is tested before GetParent because for a popup window GetParent can answer the
    // owner, and the climb would then leave the chain of child windows.
    while (IsChildWindow(outer)) {
        const HWND parent = GetParent(outer);
        if (!parent) break;
        outer = parent;
    }
    // An unchanged outer window was already tested above.
    return outer != formWindow && IsRelatedWindow(outer, wnd);
}

HWND FindOutermostParentWindow(HWND wnd) {
    while (wnd && IsChildWindow(wnd)) wnd = GetParent(wnd);
    return wnd;
}

bool IsTheActiveWindow(HWND wnd) { return wnd == GetActiveWindow(); }

bool IsActiveMDIChild(TCustomForm* form) {
    if (!form || form->FormStyle() != fsMDIChild || !form->HandleAllocated()) return false;
    TCustomForm* main = Application->MainForm();
    if (!main || main->FormStyle() != fsMDIForm || !main->HandleAllocated() || !IsTheActiveWindow(main->Handle()))
        return false;
    // An MDI child's window lives in the MDI client window, which knows the
    // active one.
    const HWND client = GetParent(form->Handle());
    return client && reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, 0)) == form->Handle();
}

bool IsTopLevelAncestorActive(TCustomForm* form) {
    // MDI children are left out because their outermost window is the main form's, which can be
    // active while another child is in front.
    if (!form || form->FormStyle() == fsMDIChild || !form->HandleAllocated()) return false;
    return IsTheActiveWindow(FindOutermostParentWindow(form->Handle()));
}

bool IsFormActive(TCustomForm* form) {
    if (!form || !form->HandleAllocated()) return false;
    return IsTheActiveWindow(form->Handle()) || IsActiveMDIChild(form) || IsTopLevelAncestorActive(form);
}

bool IsMouseButtonDownMessage(UINT msg) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK: return true;
        default: return false;
    }
}

void LockPopupMessages(bool lock) {
    TdxMessagesController* controller = dxMessagesController();
    // Nothing to lock once the control unit has ended.
    if (!controller) return;
    if (lock)
        controller->LockMessages({CM_ACTIVATE, CM_DEACTIVATE});
    else
        controller->UnlockMessages({CM_ACTIVATE, CM_DEACTIVATE});
}

void DisableAndListWindow(TList* list, HWND wnd) {
    // A window that is already disabled is not listed, so EnableListedWindows will not enable
    // something that was disabled before. A repeated call adds nothing while the window stays
    // disabled.
    if (!list || !IsWindowEnabled(wnd)) return;
    list->Add(wnd);
    EnableWindow(wnd, FALSE);
}

void EnableListedWindows(TList* list) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        const HWND wnd = static_cast<HWND>(list->Items(i));
        // Windows destroyed since they were listed are skipped; the list itself keeps its entries.
        if (IsWindow(wnd)) EnableWindow(wnd, TRUE);
    }
}

bool IsWindowShown(TControl* control) {
    const HWND handle = HandleOf(control);
    return handle && IsWindowVisible(handle);
}
