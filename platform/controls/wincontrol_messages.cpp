/*
 * Takes the window messages of a windowed control. WndProc filters focus, capture and mouse
 * messages, and Dispatch routes the rest to handler methods, to TControl or to DefaultHandler,
 * which calls the window's own procedure. Requests that Windows sends to a parent about a child
 * window are reflected: performed on the child's control with CN_BASE added, where that control's
 * Dispatch answers them. Keys pass two stages: the CN_ key handlers offer them to menus, parents
 * and the form, and the ordinary key messages then raise the key events. Changes of font, colour
 * and border look travel down the tree of controls as CM_ messages.
 */
#include "platform/controls/controls.h"

#include "platform/controls/controls_detail.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------------------
// TWinControl: messages
// ---------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& message) {
    // A return ends the message here; a break lets it go on to TControl::WndProc.
    switch (message.Msg) {
        case WM_SETFOCUS:
            // When the form refuses the change of focus, the message goes no further, so the
            // control does not react as if it were focused.
            if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
            break;
        case WM_KILLFOCUS:
            // While csFocusing is set, the loss of focus is swallowed and the control does not
            // react to it.
            if (controlState_ & csFocusing) return;
            break;
        case WM_CANCELMODE: {
            TControl* capture = GetCaptureControl();
            // A windowless child captures the mouse through this window: GetCapture gives handle_,
            // while GetCaptureControl names the child. Windows can tell only the window, so the
            // cancel is passed on, and this control still handles it too.
            if (capture && capture != this && capture->Parent() == this && GetCapture() == handle_)
                capture->Perform(WM_CANCELMODE);
            break;
        }
        default:
            // The wheel messages lie inside the mouse range but carry screen coordinates, while
            // IsControlMouseMsg reads client ones, so they are left out and handled in Dispatch.
            if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST && message.Msg != WM_MOUSEWHEEL &&
                message.Msg != WM_MOUSEHWHEEL && IsControlMouseMsg(message)) {
                // A child that left the result at 0 still gets the system's default handling for
                // the window. handle_ is tested again because the child's handler may have
                // destroyed the window.
                if (message.Result == 0 && handle_)
                    DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
                return;
            }
            break;
    }
    TControl::WndProc(message);
}

// Offers a mouse message to the windowless child it belongs to and returns true when there was
// one, whatever the child's result.
bool TWinControl::IsControlMouseMsg(TMessage& message) {
    TControl* control = nullptr;
    // While this window holds the capture, the only child that can get the mouse is the one that
    // took the capture. If the control itself holds it, children under the pointer get nothing, so
    // a drag is not broken off when it crosses one.
    if (handle_ && GetCapture() == handle_) {
        TControl* capture = GetCaptureControl();
        if (capture && capture != this && capture->Parent() == this) control = capture;
    } else {
        control = ControlAtPos(MousePos(message.LParam), false);
    }
    if (!control) return false;
    // The child expects coordinates from its own corner: with a child at (10, 20), the point (35,
    // 50) arrives as (25, 30). The original message keeps its LParam for the default handling in
    // WndProc.
    TPoint p = MousePos(message.LParam);
    p.x -= control->Left();
    p.y -= control->Top();
    message.Result = control->Perform(message.Msg, message.WParam, PointToLParam(p));
    return true;
}

namespace {

// The window of the child that asks to be measured: a child window with
// that identifier, or a child control whose window was made a top-level
// one (a drop-down list) and still asks the window it was made in.
HWND MeasuredChildWindow(TWinControl& parent, int id) {
    if (HWND child = GetDlgItem(parent.Handle(), id)) return child;
    for (int i = 0; i < parent.ControlCount(); ++i) {
        auto* control = dynamic_cast<TWinControl*>(parent.Controls(i));
        if (control && control->HandleAllocated() && GetDlgCtrlID(control->Handle()) == id) return control->Handle();
    }
    return nullptr;
}

}  // namespace

// Sends a request back to the control whose window it is about: WM_COMMAND from a button arrives
// at the button's control as CN_BASE + WM_COMMAND. A window without a control, or this control's
// own, gets the default handling, which also keeps a control from reflecting to itself.
void TWinControl::ReflectToControl(TMessage& message, HWND child) {
    TWinControl* control = FindControl(child);
    if (control && control != this) {
        message.Result = control->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
        // A colour request the control left alone gets the default colours.
        if (message.Result == 0 && message.Msg >= WM_CTLCOLORMSGBOX && message.Msg <= WM_CTLCOLORSTATIC)
            DefaultHandler(message);
    } else {
        DefaultHandler(message);
    }
}

void TWinControl::Dispatch(TMessage& message) {
    // A case that returns has finished the message; one that breaks also gives it to
    // TControl::Dispatch at the end.
    switch (message.Msg) {
        case WM_PAINT: HandlePaint(message); return;
        case WM_PRINTCLIENT:
            if (!(message.LParam & PRF_CHECKVISIBLE) || Visible()) {
                // Printing the client area is a paint into a given DC. The DC goes in WParam,
                // which makes HandlePaint choose PaintHandler over the window's own painting.
                TMessage paint{WM_PAINT, message.WParam, 0, 0};
                Dispatch(paint);
            }
            return;
        case WM_PRINT: HandlePrint(message); return;
        case WM_ERASEBKGND: HandleEraseBackground(message); return;
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
            // The size is limited before the default handling and before the window changes, so a
            // size out of range is not shown first and corrected later. With SWP_NOSIZE, cx and cy
            // have no meaning and are left alone.
            if (!(pos->flags & SWP_NOSIZE)) ApplyConstraints(pos->cx, pos->cy);
            DefaultHandler(message);
            return;
        }
        case WM_WINDOWPOSCHANGED: HandleWindowPosChanged(message); return;
        case WM_SETCURSOR: HandleSetCursor(message); return;
        case WM_COMMAND:
            // LParam is the child window for a control's notification and zero for a menu item or
            // accelerator, which goes on to TControl::Dispatch.
            if (message.LParam) {
                ReflectToControl(message, reinterpret_cast<HWND>(message.LParam));
                return;
            }
            break;
        case WM_NOTIFY: ReflectToControl(message, reinterpret_cast<NMHDR*>(message.LParam)->hwndFrom); return;
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_CHARTOITEM:
        case WM_VKEYTOITEM:
            // A zero LParam in a scroll message means the window's own scroll bar, so there is no
            // child to reflect to.
            if (message.LParam) {
                ReflectToControl(message, reinterpret_cast<HWND>(message.LParam));
                return;
            }
            break;
        case WM_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
            // For a menu, hwndItem holds a menu handle and not a window, so it must not be looked
            // up as a control.
            if (draw->CtlType != ODT_MENU) {
                ReflectToControl(message, draw->hwndItem);
                return;
            }
            break;
        }
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
            if (measure->CtlType != ODT_MENU) {
                // This structure carries the child's identifier but no window handle, so the
                // window has to be searched for.
                ReflectToControl(message, MeasuredChildWindow(*this, static_cast<int>(measure->CtlID)));
                return;
            }
            break;
        }
        case WM_COMPAREITEM: ReflectToControl(message, reinterpret_cast<COMPAREITEMSTRUCT*>(message.LParam)->hwndItem); return;
        case WM_DELETEITEM: ReflectToControl(message, reinterpret_cast<DELETEITEMSTRUCT*>(message.LParam)->hwndItem); return;
        case CN_CTLCOLORMSGBOX:
        case CN_CTLCOLOREDIT:
        case CN_CTLCOLORLISTBOX:
        case CN_CTLCOLORBTN:
        case CN_CTLCOLORDLG:
        case CN_CTLCOLORSCROLLBAR:
        case CN_CTLCOLORSTATIC: HandleControlColor(message); return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // True from DoKeyDown means the key was used up. Otherwise the default handling sees
            // WParam as the event handlers left it, perhaps with another key.
            if (!DoKeyDown(message)) DefaultHandler(message);
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (!DoKeyUp(message)) DefaultHandler(message);
            return;
        case WM_CHAR:
            if (!DoKeyPress(message)) DefaultHandler(message);
            return;
        case WM_MOUSEWHEEL: HandleMouseWheel(message); return;
        case WM_CONTEXTMENU:
            if (ContextMenuToChild(message)) return;
            break;
        case WM_NCDESTROY:
            // The default handling comes first because it needs handle_; this is the last message
            // a window gets, so the control's own cleanup can follow it.
            DefaultHandler(message);
            HandleNcDestroy();
            return;
        case CM_ENABLEDCHANGED: HandleEnabledChanged(); return;
        case CM_VISIBLECHANGED: HandleVisibleChanged(); return;
        case CM_FONTCHANGED:
            ApplyFont();
            NotifyControls(CM_PARENTFONTCHANGED);
            break;
        case CM_COLORCHANGED:
            // brush_ is what HandleEraseBackground and HandleControlColor paint with, so it has to
            // follow the colour before anything is drawn again.
            brush_.SetColor(Color());
            NotifyControls(CM_PARENTCOLORCHANGED);
            break;
        case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
        case CM_BIDIMODECHANGED:
            NotifyControls(CM_PARENTBIDIMODECHANGED);
            break;
        case CM_CTL3DCHANGED: HandleCtl3DChanged(); return;
        case CM_PARENTCTL3DCHANGED:
            // The field is set directly, since SetCtl3D would clear parentCtl3D_ and end the
            // inheritance. CM_CTL3DCHANGED then notifies this control's own children, so the
            // change runs down the tree and stops where a control has its own value or already
            // agrees.
            if (parentCtl3D_ && parent_ && ctl3D_ != parent_->ctl3D_) {
                ctl3D_ = parent_->ctl3D_;
                Perform(CM_CTL3DCHANGED);
            }
            return;
        case CM_SYSCOLORCHANGE: NotifyControls(CM_SYSCOLORCHANGE); return;
        case CM_WININICHANGE: NotifyControls(CM_WININICHANGE); return;
        case CM_DIALOGKEY:
        case CM_DIALOGCHAR:
        case CM_FOCUSCHANGED:
            Broadcast(message);
            return;
        case CM_CHILDKEY:
            // Climbs from parent to parent through each one's window procedure, so any ancestor
            // can claim the key by setting a result. At the top the result stays as it is.
            if (parent_) parent_->WindowProc()(message);
            return;
        case CM_ENTER: DoEnter(); return;
        case CM_EXIT: DoExit(); return;
        case CM_RECREATEWND: HandleRecreateWnd(); return;
        case CM_INVALIDATE: HandleInvalidate(message); return;
        case CM_CURSORCHANGED: HandleCursorChanged(); return;
        case CN_KEYDOWN: HandleKeyMessage(message, false); return;
        case CN_SYSKEYDOWN: HandleKeyMessage(message, true); return;
        case CN_CHAR: HandleControlChar(message); return;
        case CN_SYSCHAR: HandleControlSysChar(message); return;
        default: break;
    }
    TControl::Dispatch(message);
}

// WM_PAINT: painted here when there are windowless children to draw, custom
// painting, a DC given or double buffering; otherwise by the window itself.
void TWinControl::HandlePaint(TMessage& message) {
    bool windowless = std::any_of(controls_.begin(), controls_.end(),
                                  [](TControl* c) { return !c->IsWindowed(); });
    // WParam holds a DC when the caller wants the painting done there, as WM_PRINTCLIENT does
    // above.
    if (windowless || (controlState_ & csCustomPaint) || message.WParam || doubleBuffered_)
        PaintHandler(message);
    else
        DefaultHandler(message);
}

// WM_PRINT.
void TWinControl::HandlePrint(TMessage& message) {
    // The frame by the default handling; the client area and each
    // child window at their places in the window, drawn here (not
    // every system offsets the client area or prints children).
    if (!handle_) return;
    auto dc = reinterpret_cast<HDC>(message.WParam);
    auto flags = static_cast<UINT>(message.LParam);
    if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(handle_)) return;
    if (flags & PRF_NONCLIENT) {
        // Only PRF_NONCLIENT is passed on, so the default handling draws the frame and leaves
        // client area and children to the code below.
        TMessage frame{WM_PRINT, message.WParam, PRF_NONCLIENT, 0};
        DefaultHandler(frame);
    }
    RECT self;
    GetWindowRect(handle_, &self);
    POINT client{0, 0};
    ::ClientToScreen(handle_, &client);
    TRect area = GetClientRect();
    // Runs paint with the origin moved by (dx, dy) and clipped to the given size, then restores
    // the DC. For a child 30 right and 40 down, an origin of (0, 0) becomes (-30, -40), so the
    // child's (0, 0) lands on (30, 40). The clip is set after the move because it is given in the
    // moved coordinates.
    auto at = [&](int dx, int dy, int width, int height, const std::function<void()>& paint) {
        int saved = SaveDC(dc);
        POINT org;
        GetWindowOrgEx(dc, &org);
        SetWindowOrgEx(dc, org.x - dx, org.y - dy, nullptr);
        IntersectClipRect(dc, 0, 0, width, height);
        paint();
        RestoreDC(dc, saved);
    };
    // The offset is the width of the frame: with the window's left edge at 100 and its client area
    // starting at 108, dx is 8.
    at(client.x - self.left, client.y - self.top, area.right, area.bottom, [&] {
        if (flags & PRF_ERASEBKGND) Perform(WM_ERASEBKGND, message.WParam, 0);
        if (flags & PRF_CLIENT) Perform(WM_PRINTCLIENT, message.WParam, flags);
    });
    if (!(flags & PRF_CHILDREN)) return;
    for (TControl* control : controls_) {
        auto* child = dynamic_cast<TWinControl*>(control);
        // Windowless children are passed over here, as they are drawn with the client area of
        // their parent.
        if (!child || !child->handle_ || !IsWindowVisible(child->handle_)) continue;
        RECT r;
        GetWindowRect(child->handle_, &r);
        at(r.left - self.left, r.top - self.top, r.right - r.left, r.bottom - r.top, [&] {
            // Visibility has just been tested, so the flag is dropped. The child handles its own
            // children the same way through PRF_CHILDREN.
            SendMessageW(child->handle_, WM_PRINT, message.WParam, flags & ~PRF_CHECKVISIBLE);
        });
    }
}

// WM_MOUSEWHEEL: OnMouseWheel and its kin, else the default handling.
void TWinControl::HandleMouseWheel(TMessage& message) {
    TShiftState shift = MouseKeysToShiftState(LOWORD(message.WParam));
    // The wheel distance is signed: one notch back is -120, which HIWORD gives as 65416, and the
    // cast to short makes it -120 again.
    if (!DoMouseWheel(shift, static_cast<short>(HIWORD(message.WParam)), MousePos(message.LParam)))
        DefaultHandler(message);
}

// WM_CONTEXTMENU: first to the child control under the point; true when
// that child took it.
bool TWinControl::ContextMenuToChild(TMessage& message) {
    TPoint screen = MousePos(message.LParam);
    // Windows sends (-1, -1) when the menu was asked for from the keyboard; there is no point to
    // look for a child at, so the control handles it itself.
    if (!(screen.x == -1 && screen.y == -1) && handle_) {
        TControl* control = ControlAtPos(ScreenToClient(screen), false);
        if (control && control->Perform(WM_CONTEXTMENU, message.WParam, message.LParam) != 0) {
            message.Result = 1;
            return true;
        }
    }
    return false;
}

// CN_CTLCOLOR*: the control's font colour and brush for its window.
void TWinControl::HandleControlColor(TMessage& message) {
    auto dc = reinterpret_cast<HDC>(message.WParam);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    SetBkColor(dc, ColorToRGB(brush_.Color()));
    // The system does not delete the brush it gets here, so brush_ keeps ownership and can hand
    // out the same handle at each request.
    message.Result = reinterpret_cast<LRESULT>(brush_.Handle());
}

// WM_ERASEBKGND: the client area in the control's colour, but for the
// visible opaque windowless children, which paint all of their area
// themselves (erasing under them would make them flicker).
void TWinControl::HandleEraseBackground(TMessage& message) {
    auto dc = reinterpret_cast<HDC>(message.WParam);
    const int saved = SaveDC(dc);
    // Starts as a region that is not empty, so that a control without opaque children is still
    // filled.
    int clip = SIMPLEREGION;
    for (TControl* control : controls_) {
        if (control->IsWindowed() || !control->Visible() || !(control->ControlStyle() & csOpaque)) continue;
        const TRect r = control->BoundsRect();
        clip = ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
        // Once the children cover the whole clip region, nothing is left to erase and the fill is
        // skipped.
        if (clip == NULLREGION) break;
    }
    if (clip != NULLREGION) {
        const TRect r = GetClientRect();
        FillRect(dc, &r, brush_.Handle());
    }
    // Undoes the excluded rectangles; otherwise the children could not paint through this DC
    // afterwards.
    RestoreDC(dc, saved);
    // Tells Windows that the background is done, so it is not erased again.
    message.Result = 1;
}

// CM_CTL3DCHANGED: the border is part of the window's style, so a child
// window with a border is made again; others stay as they are.
void TWinControl::HandleCtl3DChanged() {
    if (handle_) {
        // Asked of the creation parameters: some classes take the border
        // off their window's style and draw it themselves.
        TCreateParams params;
        CreateParams(params);
        if ((params.Style & WS_CHILD) && (params.ExStyle & WS_EX_CLIENTEDGE)) RecreateWnd();
    }
    NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::DefineCtl3D(TFiler& filer) {
    // Stored only when the value is the control's own and not taken from the parent. Reading goes
    // through SetCtl3D, which clears parentCtl3D_, so a loaded value stays independent as well.
    filer.DefineProperty(
        L"Ctl3D", [this](TReader& r) { SetCtl3D(r.ReadBoolean()); }, [this](TWriter& w) { w.WriteBoolean(ctl3D_); },
        !parentCtl3D_);
}

void TWinControl::DefineTabStop(TFiler& filer, bool classValue) {
    // classValue is the value to compare with: with classValue true, TabStop is written only when
    // it is false.
    filer.DefineProperty(
        L"TabStop", [this](TReader& r) { SetTabStop(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(tabStop_); }, tabStop_ != classValue);
}

// Read into loadedTabOrder_: the siblings after this one are not read yet,
// so the order can only be applied once the parent has all its children.
void TWinControl::DefineTabOrder(TFiler& filer) {
    const int order = TabOrder();
    filer.DefineProperty(
        L"TabOrder",
        [this](TReader& r) {
            const int value = r.ReadInteger();
            // A negative number is refused because -1 in loadedTabOrder_ stands for "none read",
            // and ReadState would pass over it.
            if (value < 0) throw EReadError(SInvalidPropertyValue);
            loadedTabOrder_ = value;
        },
        [order](TWriter& w) { w.WriteInteger(order); }, order >= 0);
}

// The children that read a TabOrder take their places in increasing order,
// so each one placed leaves the places before it as they are.
void TWinControl::ReadState(TReader& reader) {
    TControl::ReadState(reader);
    // Collected in a list of its own, since SetTabOrder can move entries of tabList_ while the
    // children are being placed. If A, B and C read 2, 0 and 1, B is placed first, then C, then A,
    // giving B, C, A.
    std::vector<TWinControl*> loaded;
    for (TWinControl* child : tabList_)
        if (child->loadedTabOrder_ >= 0) loaded.push_back(child);
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](TWinControl* a, TWinControl* b) { return a->loadedTabOrder_ < b->loadedTabOrder_; });
    for (TWinControl* child : loaded) {
        child->SetTabOrder(child->loadedTabOrder_);
        // Marks the value as used, so a later ReadState does not apply it again.
        child->loadedTabOrder_ = -1;
    }
}

void TWinControl::SetCtl3D(bool value) {
    // Setting the value ends the inheritance even when the value itself stays the same.
    parentCtl3D_ = false;
    if (ctl3D_ == value) return;
    ctl3D_ = value;
    Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool value) {
    if (parentCtl3D_ == value) return;
    parentCtl3D_ = value;
    // The flag must be set before this, because the handler in Dispatch takes the parent's value
    // only when parentCtl3D_ is true. Switching the flag off keeps the present value.
    if (value && parent_) Perform(CM_PARENTCTL3DCHANGED);
}

// CM_ENABLEDCHANGED.
void TWinControl::HandleEnabledChanged() {
    // The form gives up the focus before the window is disabled, so the keyboard is not left with
    // a window that takes no input.
    if (!Enabled() && parent_)
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
    if (handle_) EnableWindow(handle_, Enabled());
}

// CM_VISIBLECHANGED.
void TWinControl::HandleVisibleChanged() {
    if (handle_) {
        if (!Visible() && parent_)
            if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
        // Only shows or hides: the flags make Windows ignore the zero position and size, and keep
        // the stacking order and the active window as they are.
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (Visible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
}

// CM_RECREATEWND: a new window for the control, keeping the focus.
void TWinControl::HandleRecreateWnd() {
    if (!handle_) return;
    // Has to be asked before the old window goes, as the focus is lost with it.
    bool focused = Focused();
    controlState_ |= csRecreating;
    DestroyHandle();
    {
        // Clears csRecreating even when making the new window throws. The block ends before the
        // focus is set, so the focus messages no longer see the flag.
        const TScopeGuard clearState([&] { controlState_ &= ~csRecreating; });
        HandleNeeded();
    }
    if (focused && CanFocus()) ::SetFocus(handle_);
}

// CM_INVALIDATE.
void TWinControl::HandleInvalidate(TMessage& message) {
    if (handle_ && !(ComponentState() & csDestroying)) {
        // WParam 1 tells the parent to pass the message further up without invalidating its own
        // window; only WParam 0 does that.
        if (parent_) parent_->Perform(CM_INVALIDATE, 1);
        // An opaque control covers its whole area when it paints, so its background is not erased
        // first.
        if (message.WParam == 0) InvalidateRect(handle_, nullptr, !(ControlStyle() & csOpaque));
    }
}

// CM_CURSORCHANGED: the new cursor at once when the pointer is over the window.
void TWinControl::HandleCursorChanged() {
    // While a window has the capture, the pointer belongs to whatever it is doing and is left
    // alone. The message sent below has the form HandleSetCursor tests for: this window and
    // HTCLIENT.
    if (handle_ && GetCapture() == nullptr) {
        POINT p;
        GetCursorPos(&p);
        if (WindowFromPoint(p) == handle_) SendMessageW(handle_, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), HTCLIENT);
    }
}

// CN_CHAR: a character the control does not want goes to the form as a
// dialog character.
void TWinControl::HandleControlChar(TMessage& message) {
    // A result of 1 means the character was taken, 0 that the control is to get it. An edit
    // reports DLGC_WANTCHARS and keeps its letters, while a button does not, so a letter typed
    // there can act as a dialog character.
    message.Result = 1;
    TCustomForm* form = GetParentForm(this);
    if (!(SendMessageW(handle_, WM_GETDLGCODE, message.WParam, 0) & DLGC_WANTCHARS) && form &&
        form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
        return;
    message.Result = 0;
}

// CN_SYSCHAR.
void TWinControl::HandleControlSysChar(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    // Alt+Space opens the window's system menu, so the space is not offered to the form.
    message.Result = (message.WParam != VK_SPACE && form &&
                      form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
                         ? 1
                         : 0;
}

void TWinControl::DefaultHandler(TMessage& message) {
    if (handle_) {
        message.Result = CallWindowProcW(defWndProc_, handle_, message.Msg, message.WParam, message.LParam);
        return;
    }
    TControl::DefaultHandler(message);
}

void TWinControl::HandleWindowPosChanged(TMessage& message) {
    // The default handling sends WM_SIZE and WM_MOVE from this message, so UpdateBounds runs after
    // them.
    DefaultHandler(message);
    UpdateBounds();
}

void TWinControl::HandleSetCursor(TMessage& message) {
    // Frame parts, and child windows that pass the message up with their own handle in WParam, are
    // left to the default handling.
    if (reinterpret_cast<HWND>(message.WParam) == handle_ && LOWORD(message.LParam) == HTCLIENT) {
        // crDefault means "ask the next one": first the screen's cursor, then that of the
        // windowless child, then the control's own. If all give crDefault, the default handling
        // decides.
        TCursor cursor = Screen->Cursor();
        if (cursor == crDefault) {
            POINT p;
            GetCursorPos(&p);
            // A windowless child holding the mouse (a splitter being
            // dragged) keeps its pointer wherever the mouse goes.
            TControl* control = GetCaptureControl();
            if (!control || control->Parent() != this) control = ControlAtPos(ScreenToClient(p), false);
            if (control) cursor = control->Cursor();
            if (cursor == crDefault) cursor = Cursor();
        }
        if (cursor != crDefault) {
            ::SetCursor(Screen->Cursors(cursor));
            // A result of 1 stops the processing, so no other window replaces the cursor.
            message.Result = 1;
            return;
        }
    }
    DefaultHandler(message);
}

// ---------------------------------------------------------------------------
// TWinControl: keys
// ---------------------------------------------------------------------------

bool TWinControl::DoKeyDown(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    // With KeyPreview the form sees the key first and can use it up. It works on the same message,
    // so a key it changes reaches the control changed. The test form != this keeps a form from
    // previewing its own keys without end.
    if (form && form != this && form->KeyPreview() && form->DoKeyDown(message)) return true;
    if (ControlStyle() & csNoStdEvents) return false;
    // The handler gets the key by reference. Setting it to 0 uses it up; another value goes back
    // into WParam, so a handler that turns Enter (13) into Tab (9) makes the default handling see
    // 9.
    WORD key = static_cast<WORD>(message.WParam);
    KeyDown(key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyUp(message)) return true;
    if (ControlStyle() & csNoStdEvents) return false;
    WORD key = static_cast<WORD>(message.WParam);
    KeyUp(key, KeyDataToShiftState(message.LParam));
    message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyPress(message)) return true;
    if (ControlStyle() & csNoStdEvents) return false;
    // Here the key is a character and not a key code: a handler may turn 'a' into 'A', and the
    // default handling then gets 'A'.
    auto key = static_cast<wchar_t>(message.WParam);
    KeyPress(key);
    message.WParam = key;
    return key == 0;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(wchar_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// Tells whether the focused control keeps the key for itself, ahead of shortcuts and dialog keys.
// The control's own answer to CM_WANTSPECIALKEY comes first, then what its window reports for
// WM_GETDLGCODE.
bool TWinControl::WantsKey(WORD key, TShiftState shift) {
    if (Perform(CM_WANTSPECIALKEY, key) != 0) return true;
    if (!handle_) return false;
    // The window that has the focus answers: the control's own, or a
    // window inside it (the edit of a combo box).
    HWND focus = GetFocus();
    HWND target = focus && (focus == handle_ || IsChild(handle_, focus)) ? focus : handle_;
    auto code = static_cast<UINT>(SendMessageW(target, WM_GETDLGCODE, key, 0));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return true;
    // Arrows and Tab are settled by their own flags alone, so a control that takes characters does
    // not hold on to Tab by that.
    switch (key) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            return (code & DLGC_WANTARROWS) != 0;
        case VK_TAB: return (code & DLGC_WANTTAB) != 0;
        default: break;
    }
    // With Ctrl or Alt down the key is more likely a shortcut than text, so it is left to the
    // menus.
    if (shift & (ssCtrl | ssAlt)) return false;
    // An edit uses the editing keys itself.
    if ((code & DLGC_HASSETSEL) && (key == VK_HOME || key == VK_END || key == VK_DELETE || key == VK_BACK))
        return true;
    // A control that takes characters takes the keys that type one.
    if (code & DLGC_WANTCHARS) {
        // The mask removes the top bit, which marks a dead key. The A key gives 0x41 and is kept;
        // Enter gives 0x0D and F5 gives 0, both below 0x20, so they stay open to shortcuts and
        // dialog keys.
        UINT ch = MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0x7FFFFFFFu;
        if (ch >= 0x20) return true;
    }
    return false;
}

bool TWinControl::IsMenuKey(TMessage& message) {
    TShortCut shortCut = ShortCut(static_cast<unsigned>(message.WParam), KeyDataToShiftState(message.LParam));
    // The nearest menu wins: the control's popup menu, then those of its parents, then the form's
    // shortcuts, and last the application's window.
    for (TControl* c = this; c; c = c->Parent())
        if (TPopupMenu* menu = c->GetPopupMenu(); menu && menu->IsShortCut(shortCut)) return true;
    if (TCustomForm* form = GetParentForm(this); form && form->IsShortCut(shortCut)) return true;
    return SendMessageW(Application->Handle(), CM_APPKEYDOWN, message.WParam, message.LParam) != 0;
}

void TWinControl::HandleKeyMessage(TMessage& message, bool system) {
    // Set to 1 beforehand, so that each early return below reports the key as taken; 0 leaves it
    // to the control as an ordinary key message.
    message.Result = 1;
    auto key = static_cast<WORD>(message.WParam);
    UpdateUIState(key);
    TShiftState shift = KeyDataToShiftState(message.LParam);
    // What the focused control asks for is its own: no shortcut and no
    // dialog key takes it first.
    if (WantsKey(key, shift)) {
        message.Result = 0;
        return;
    }
    if (IsMenuKey(message)) return;
    // Starts at the control itself, whose Dispatch hands the message up the chain of parents;
    // LParam tells them which control the key came from.
    if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0) return;
    TCustomForm* form = GetParentForm(this);
    // Each system key is offered to the form as a dialog key, but of the plain keys just those
    // listed below. A plain F5 that no menu or parent took ends with result 0.
    bool dialogKey = system;
    switch (key) {
        case VK_TAB:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_RETURN:
        case VK_EXECUTE:
        case VK_ESCAPE:
        case VK_CANCEL:
            dialogKey = true;
            break;
        default: break;
    }
    if (dialogKey && form && form->Perform(CM_DIALOGKEY, key, message.LParam) != 0) return;
    message.Result = 0;
}
