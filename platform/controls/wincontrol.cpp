/*
 * Gives a control a system window and keeps the two in step through creation, messages, layout,
 * painting and destruction. Asking for Handle creates missing windows from the topmost parent
 * down: CreateParams describes the window, RegisterControlClass registers its class and
 * CreateWindowHandle makes it. The first message ties the window to the control waiting in
 * g_creatingControl; later ones find the control in a table shared by the process. Text and bounds
 * are also held in the control, so a window can be destroyed and made again. Layout and painting
 * walk controls_, whose order is also the stacking order of windowless children.
 */
#include "platform/controls/controls.h"

#include "platform/controls/controls_detail.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Window procedures
// ---------------------------------------------------------------------------

// Every control window runs this procedure: the message goes to the
// control's WindowProc; an exception ends there and goes to the
// application's handler.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A window without an entry, such as one given away by ReleaseWindowHandle, still runs this
    // procedure and gets the system's default handling.
    TWinControl* control = ae_detail::ControlOfWindow(window);
    if (!control) return DefWindowProcW(window, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    try {
        control->WindowProc()(message);
    } catch (...) {
        Application->HandleException(control);
    }
    // The window's last message: its entry goes even when the control's
    // own procedure kept the message from the control.
    if (msg == WM_NCDESTROY) ae_detail::DetachControlWindow(window);
    // After an exception this is whatever Result held at the throw, 0 if nothing had set it.
    return message.Result;
}

// The class procedure of control windows: the first message attaches the
// window to the control being made and hands it on.
LRESULT CALLBACK ControlInitWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // CreateWindowExW sends its first messages on the calling thread before it returns, so the
    // control has to be waiting here already.
    TWinControl* control = ae_detail::g_creatingControl;
    if (!control) return DefWindowProcW(window, msg, wParam, lParam);
    // Cleared before the message is handled, because a handler may create another control's
    // window, which uses the same slot.
    ae_detail::g_creatingControl = nullptr;
    // Set from inside CreateWindowExW, so handlers of the creation messages already find handle_
    // filled.
    control->handle_ = window;
    ae_detail::AttachControlWindow(window, control);
    // Later messages go straight to ControlWindowProc; the one in hand was already delivered here
    // and is passed on by the call below.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlWindowProc));
    return ControlWindowProc(window, msg, wParam, lParam);
}

namespace ae_detail {

// One slot per thread, so windows being created on two threads at once cannot pick up each other's
// control.
thread_local TWinControl* g_creatingControl = nullptr;

namespace {

// The control windows of the process. Every message of a control window
// asks it for its control, and so does every hook that routes messages: a
// table of the process answers at once, where a window property of the
// system's is a request to the window server each time (under Wine).
// Windows of several threads share it, hence the lock. Never freed: windows
// may still get messages while the program's statics are destroyed.
struct TControlWindows {
    SRWLOCK lock = SRWLOCK_INIT;
    std::unordered_map<HWND, TWinControl*> controls;
};

TControlWindows& ControlWindows() {
    static auto* windows = new TControlWindows;
    return *windows;
}

}  // namespace

void AttachControlWindow(HWND window, TWinControl* control) {
    TControlWindows& windows = ControlWindows();
    AcquireSRWLockExclusive(&windows.lock);
    // Assignment replaces an entry already held under this handle value, which the system may use
    // again for a new window.
    windows.controls[window] = control;
    ReleaseSRWLockExclusive(&windows.lock);
}

// Removing a handle that is not in the table does nothing. That matters because HandleNcDestroy
// and the end of ControlWindowProc may both detach the same window.
void DetachControlWindow(HWND window) {
    TControlWindows& windows = ControlWindows();
    AcquireSRWLockExclusive(&windows.lock);
    windows.controls.erase(window);
    ReleaseSRWLockExclusive(&windows.lock);
}

// The lock covers the lookup and not the use of the result: it protects the table, not the
// lifetime of the control.
TWinControl* ControlOfWindow(HWND window) {
    TControlWindows& windows = ControlWindows();
    AcquireSRWLockShared(&windows.lock);
    const auto it = windows.controls.find(window);
    TWinControl* control = it == windows.controls.end() ? nullptr : it->second;
    ReleaseSRWLockShared(&windows.lock);
    return control;
}

// Registers params.WinClassName once and returns the procedure that handles what the control does
// not. CreateWnd keeps that in defWndProc_.
WNDPROC RegisterControlClass(const TCreateParams& params) {
    // The default procedure of each class this program registered.
    static auto* classes = new std::vector<std::pair<std::wstring, WNDPROC>>;
    // Names alone are compared. A later control with the same class name but another style or
    // cursor gets the class as it was first registered.
    for (auto& [name, proc] : *classes)
        if (name == params.WinClassName) return proc;
    WNDCLASSW wc = params.WindowClass;
    // Taken before the field is overwritten: for a class copied by CreateSubClass this is the
    // system control's own procedure.
    WNDPROC defaultProc = wc.lpfnWndProc ? wc.lpfnWndProc : &DefWindowProcW;
    wc.lpfnWndProc = &ControlInitWindowProc;
    // The pointer has to last only for the registration, since the system keeps its own copy of
    // the name.
    wc.lpszClassName = params.WinClassName.c_str();
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszMenuName = nullptr;
    if (!RegisterClassW(&wc)) RaiseLastOSError();
    classes->emplace_back(params.WinClassName, defaultProc);
    return defaultProc;
}

}  // namespace ae_detail

// ---------------------------------------------------------------------------
// TWinControl: life
// ---------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
    brush_.SetColor(Color());
}

// The loop ends only if each freed child takes itself out of controls_; the same holds in
// BeforeDestruction.
TWinControl::~TWinControl() {
    // Normally done by BeforeDestruction; here for a control deleted
    // without Free.
    while (!controls_.empty()) controls_.back()->Free();
    if (handle_) DestroyHandle();
}

void TWinControl::BeforeDestruction() {
    TComponent::BeforeDestruction();
    // Drag and focus are given up first, while the window and the parent links still exist. A form
    // does not defocus itself.
    ae_detail::CancelDragOf(this);
    if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, true);
    // The window goes while the control still is what it is, so that its
    // handlers see the last messages; then the children, then the parent.
    DestroyHandle();
    while (!controls_.empty()) controls_.back()->Free();
    TControl::BeforeDestruction();
}

// Reading this has an effect: it makes the window when there is none, and those of the parents
// with it.
HWND TWinControl::Handle() {
    HandleNeeded();
    return handle_;
}

void TWinControl::HandleNeeded() {
    if (handle_) return;
    // Climbs to the topmost parent first. Creating that one creates its windowed children through
    // CreateHandle, so this control may have its window on return, hence the second test.
    if (parent_) parent_->HandleNeeded();
    // The parent's window brings its children's along.
    if (!handle_) CreateHandle();
}

// The value counts only while there is no parent_; with one it is merely stored. Otherwise a child
// window moves to the new parent, a top-level window changes its owner, and a zero value destroys
// the window.
void TWinControl::SetParentWindow(HWND value) {
    if (parentWindow_ == value) return;
    parentWindow_ = value;
    if (parent_) return;
    if (handle_ && value && (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CHILD))
        ::SetParent(handle_, value);
    else if (handle_ && value)
        SetWindowLongPtrW(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(value));  // a popup's owner
    else if (handle_)
        DestroyHandle();
}

bool TWinControl::Showing() const { return handle_ && IsWindowVisible(handle_); }

void TWinControl::RecreateWnd() {
    // Sent as a message so that the control's own handler does the work. Without a window nothing
    // is needed: the next creation uses the current properties.
    if (handle_) Perform(CM_RECREATEWND);
}

// Starts from empty params, so an override calls this first and changes the result afterwards.
void TWinControl::CreateParams(TCreateParams& params) {
    params = TCreateParams{};
    params.Caption = TextStore();
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (ControlStyle() & csAcceptsControls) params.Style |= WS_CLIPCHILDREN;
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    params.X = Left();
    params.Y = Top();
    params.Width = Width();
    params.Height = Height();
    // Asking the parent for its Handle creates the parent's window if it is missing.
    params.WndParent = parent_ ? parent_->Handle() : parentWindow_;
    params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    params.WindowClass.lpfnWndProc = &DefWindowProcW;
    params.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    params.WinClassName = ClassName();
}

// Replaces the whole WindowClass that CreateParams filled in, cursor and style included, but
// leaves WinClassName alone, so the copy is registered under the control's own name.
void TWinControl::CreateSubClass(TCreateParams& params, const wchar_t* className) {
    WNDCLASSW wc{};
    if (!GetClassInfoW(nullptr, className, &wc)) {
        // The common controls register their classes when asked to.
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES |
                                                    ICC_HOTKEY_CLASS | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS |
                                                    ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&init);
        if (!GetClassInfoW(nullptr, className, &wc)) RaiseLastOSError();
    }
    // Our own class of the system's: its procedure becomes the default,
    // its extra bytes stay for it.
    wc.style &= ~(CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS);
    params.WindowClass = wc;
}

void TWinControl::CreateHandle() {
    if (handle_) return;
    CreateWnd();
    // Walks a copy because handlers that run during creation may add or remove children. Children
    // that have a window already are passed over.
    for (TControl* control : std::vector<TControl*>(controls_))
        if (auto* child = dynamic_cast<TWinControl*>(control); child && !child->handle_) child->CreateHandle();
    // Size and layout come last, when the children's windows exist and the client area can be
    // asked of the system.
    if (AutoSize()) AdjustSize();
    Realign();
}

// Overrides of CreateParams have their say first; then the class is registered, the window made,
// and the font, help context and real bounds are settled.
void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // The system would refuse a child window without a parent; this names the control in the error
    // instead.
    if (!params.WndParent && (params.Style & WS_CHILD)) throw EInvalidOperation(SParentRequired, {Name()});
    // A bordered child without Ctl3D gets a plain line for the sunken edge.
    const bool plainBorder = !ctl3D_ && (params.Style & WS_CHILD) && (params.ExStyle & WS_EX_CLIENTEDGE);
    if (plainBorder) {
        params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
        params.Style |= WS_BORDER;
    }
    // Must come before the window is made, which needs the registered class; defWndProc_ is then
    // also in place for messages sent during creation.
    defWndProc_ = ae_detail::RegisterControlClass(params);
    controlState_ |= csCreating;
    {
        // Clears the flag even when the creation throws, or the control would seem to be in
        // creation from then on.
        const TScopeGuard clearState([&] { controlState_ &= ~csCreating; });
        CreateWindowHandle(params);
    }
    // handle_ is filled by ControlInitWindowProc and not from a return value, so it is tested
    // separately.
    if (!handle_) RaiseLastOSError();
    if (plainBorder) {
        // Some system classes give themselves the sunken edge while their
        // window is made (Wine's hot-key control does); it goes again.
        const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE));
        if (exStyle & WS_EX_CLIENTEDGE) {
            SetWindowLongPtrW(handle_, GWL_EXSTYLE, exStyle & ~static_cast<DWORD>(WS_EX_CLIENTEDGE));
            // SWP_FRAMECHANGED makes the system work out the frame again; the changed style bits
            // alone would not show.
            SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    ApplyFont();
    // The help context travels with F1's help request (HELPINFO).
    if (HelpContext() != 0) SetWindowContextHelpId(handle_, static_cast<DWORD>(HelpContext()));
    // The system may have given the window another position or size than was asked for, so the
    // fields are read back from it.
    UpdateBounds();
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
    // Child windows get an identifier of their own, by which owner-drawn
    // controls are found while their window is made.
    static UINT nextId = 1;
    // For a window that is not a child this argument means a menu, so it stays null there.
    HMENU id = nullptr;
    if (params.Style & WS_CHILD) {
        id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextId));
        // Runs from 1 to 32767 and then starts again at 1, never giving 0. After a full round an
        // identifier can repeat.
        nextId = nextId >= 0x7FFF ? 1 : nextId + 1;
    }
    // A top-level window made visible would take the activation: it is made
    // hidden and shown without (a control's popup never activates itself;
    // forms show themselves).
    const bool showInactive = !(params.Style & WS_CHILD) && (params.Style & WS_VISIBLE);
    // For example, a popup with WS_VISIBLE is created without that bit and shown by the
    // SetWindowPos at the end, which does not activate it.
    const DWORD style = showInactive ? params.Style & ~static_cast<DWORD>(WS_VISIBLE) : params.Style;
    // Nothing may come between this and the creation call, since the next control window made on
    // this thread takes the slot.
    ae_detail::g_creatingControl = this;
    HWND window = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), style,
                                  params.X, params.Y, params.Width, params.Height, params.WndParent, id,
                                  GetModuleHandleW(nullptr), params.Param);
    // Normally empty by now; this covers a creation that failed before any message arrived, so
    // that no later window is tied to this control.
    ae_detail::g_creatingControl = nullptr;
    if (!window) RaiseLastOSError();
    if (showInactive)
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Destroying the parent window would end the child windows too, but without DestroyWnd having
// saved their texts. So the children go first, one by one, from a copy of the list.
void TWinControl::DestroyHandle() {
    if (!handle_) return;
    for (TControl* control : std::vector<TControl*>(controls_))
        if (auto* child = dynamic_cast<TWinControl*>(control)) child->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() {
    // Read while the window can still answer. CreateParams passes the stored text as the caption
    // when the window is made again.
    TextStore() = GetText();
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
    if (!handle_) return;
    controlState_ |= csDestroyingHandle;
    // Kept aside because handle_ may be cleared while DestroyWindow runs; the comparison below
    // then shows whether that happened.
    HWND window = handle_;
    // Has to precede DestroyWindow, after which the contexts would belong to a window that is
    // gone.
    ae_detail::FreeDeviceContexts(window);
    DestroyWindow(window);
    controlState_ &= ~csDestroyingHandle;
    // WM_NCDESTROY has let the window go; a window the system refused to
    // end is let go all the same.
    if (handle_ == window) HandleNcDestroy();
}

// Separates the window from the control without destroying it: the caller receives it and has to
// end it. Its later messages get default handling, and its text is not saved in the control.
HWND TWinControl::ReleaseWindowHandle() {
    const HWND window = handle_;
    if (!window) return nullptr;
    ae_detail::FreeDeviceContexts(window);
    HandleNcDestroy();
    return window;
}

// Forgets the window without destroying it; a second call finds handle_ null and does nothing.
void TWinControl::HandleNcDestroy() {
    if (handle_) ae_detail::DetachControlWindow(handle_);
    handle_ = nullptr;
}

// ---------------------------------------------------------------------------
// TWinControl: children
// ---------------------------------------------------------------------------

TControl* TWinControl::Controls(int index) const {
    // Accepts 0 to ControlCount() - 1; any other index throws, so callers need not test the result
    // for null.
    if (index < 0 || index >= ControlCount()) throw EListError(SListIndexError, {index});
    return controls_[static_cast<std::size_t>(index)];
}

// Adds control as the last child, which puts it on top of its windowless siblings. It does not
// take it out of another parent's lists; that must have been done before. A control that is here
// already is left as it is.
void TWinControl::InsertControl(TControl* control) {
    if (!control || control->parent_ == this) return;
    controls_.push_back(control);
    control->SetParentField(this);
    auto* child = dynamic_cast<TWinControl*>(control);
    // tabList_ holds the windowed children alone, since windowless ones cannot take the focus.
    if (child) tabList_.push_back(child);
    // These follow SetParentField so that the control can look at its new parent, and precede the
    // window so that it is created with the values taken over.
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
    control->Perform(CM_PARENTBIDIMODECHANGED);
    if (child) child->Perform(CM_PARENTCTL3DCHANGED);
    // While this control has no window the child gets none either; CreateHandle makes both later.
    if (child && handle_ && !(ComponentState() & csDestroying)) {
        if (child->handle_)
            ::SetParent(child->handle_, handle_);
        else
            child->CreateHandle();
    } else if (!child) {
        control->Invalidate();
    }
    control->UpdateAnchorRules();
    AlignControl(control);
    // The last argument tells joining (TRUE) from leaving (FALSE, in RemoveControl).
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), TRUE);
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    // Announced while control is still listed and still has its parent, so that handlers can
    // examine both.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), FALSE);
    if (auto* child = dynamic_cast<TWinControl*>(control)) {
        // The focus has to leave before the child's window is destroyed.
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(child, true);
        // A child window cannot outlive its place in the parent.
        if (!child->parentWindow_) child->DestroyHandle();
        std::erase(tabList_, child);
    } else {
        // Done before the parent link is cut, because a windowless control has its area redrawn in
        // the parent's window.
        control->Invalidate();
    }
    std::erase(controls_, control);
    control->SetParentField(nullptr);
    // The remaining aligned children close the gap; a parent being destroyed saves itself the
    // work.
    if (!(ComponentState() & csDestroying)) Realign();
}

// A control counts as containing itself, and null is contained nowhere.
bool TWinControl::ContainsControl(TControl* control) const {
    for (TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

// Searches from the last child back, so the one painted on top is found first. With allLevels it
// looks inside windowed children, and the deepest match wins.
TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls, bool allLevels) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* control = *it;
        bool windowed = control->IsWindowed();
        if (windowed && !allowWinControls && !allLevels) continue;
        if (!control->Visible() || (!control->Enabled() && !allowDisabled)) continue;
        TRect r = control->BoundsRect();
        if (!PtInRect(&r, pos)) continue;
        // The child's own coordinates: with a child at (20, 10), pos (30, 25) becomes (10, 15).
        TPoint local{pos.x - r.left, pos.y - r.top};
        if (windowed && allLevels) {
            TControl* inner = static_cast<TWinControl*>(control)->ControlAtPos(local, allowDisabled, allowWinControls, true);
            if (inner) return inner;
            // Here windowed children were entered only to look for windowless ones inside; the
            // windowed child itself is no valid answer.
            if (!allowWinControls) continue;
        }
        // A control may refuse a point within its bounds by answering 0; the search then goes on
        // with the controls beneath it.
        if (control->Perform(CM_HITTEST, 0, PointToLParam(local)) != 0) return control;
    }
    return nullptr;
}

// Offers one shared message to the children in turn until a handler leaves a nonzero Result, which
// also reaches the caller.
void TWinControl::Broadcast(TMessage& message) {
    for (TControl* control : std::vector<TControl*>(controls_)) {
        // A handler may have removed or freed a later child. The copied pointer is compared with
        // the live list before it is used.
        if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) continue;
        control->WindowProc()(message);
        if (message.Result != 0) return;
    }
}

// Like Broadcast, but with a fresh message for each child and no early stop: results are ignored.
void TWinControl::NotifyControls(UINT msg) {
    for (TControl* control : std::vector<TControl*>(controls_))
        if (std::find(controls_.begin(), controls_.end(), control) != controls_.end()) control->Perform(msg);
}

// Reveals focus rectangles and accelerator underlines in the form once the user presses Alt, Tab
// or an arrow key. Other keys leave them as they are.
void TWinControl::UpdateUIState(WORD key) {
    switch (key) {
        case VK_MENU:
        case VK_TAB:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: break;
        default: return;
    }
    TCustomForm* form = GetParentForm(this);
    if (!form || !form->HandleAllocated()) return;
    // Sent every time: the system passes the change to the windows of the
    // form only when something was hidden. (Asking WM_QUERYUISTATE first
    // would not do: some systems keep no state and always answer 0.)
    SendMessageW(form->Handle(), WM_CHANGEUISTATE,
                 MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

// ---------------------------------------------------------------------------
// TWinControl: focus and tab order
// ---------------------------------------------------------------------------

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

bool TWinControl::CanFocus() {
    TCustomForm* form = GetParentForm(this);
    // Each control from this one up to the form must be visible and enabled; the form itself is
    // not tested, so a hidden form does not prevent the answer true.
    for (TWinControl* c = this; c && c != form; c = c->parent_)
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    // A form has to do the focusing itself, so that it knows its active control. A control hosted
    // in a foreign window takes the focus directly, and one with neither is an error.
    if (TCustomForm* form = GetParentForm(this)) {
        form->FocusControl(this);
    } else if (parentWindow_) {
        ::SetFocus(Handle());
    } else {
        throw EInvalidOperation(SParentRequired, {Name()});
    }
}

// The place in the parent's tabList_, from 0; -1 without a parent or when not listed there.
int TWinControl::TabOrder() const {
    if (!parent_) return -1;
    auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    if (!parent_) return;
    auto& list = parent_->tabList_;
    int current = TabOrder();
    if (current < 0) return;
    // The list holds at least this control here, so the upper bound is never below 0.
    value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
    if (value == current) return;
    // value is the final place, counted after the removal. With A, B, C, D and A going to 2, the
    // erase leaves B, C, D and the insertion gives B, C, A, D.
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
}

void TWinControl::SetTabStop(bool value) {
    if (tabStop_ == value) return;
    tabStop_ = value;
    Perform(CM_TABSTOPCHANGED);
}

// Depth first: each child is followed by its own descendants before the next sibling. The list is
// added to, not cleared.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
    for (TWinControl* child : tabList_) {
        list.push_back(child);
        child->GetTabOrderList(list);
    }
}

// Goes round the flattened tab order once, from the neighbour of current, wrapping at the ends.
// checkParent limits the search to direct children. Null when nothing qualifies.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
    // With current not in the list, the search begins at an end: of 3 controls, start 2 going
    // forward tries 0 first, and start 0 going back tries 2 first.
    if (start == n) start = goForward ? n - 1 : 0;
    int i = start;
    // The test comes after the step, so start is looked at last. That lets a control at start be
    // chosen when current is not in the list.
    do {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TWinControl* c = list[static_cast<std::size_t>(i)];
        if (c != current && c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->parent_ == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // Going by tab stops searches all levels below; ignoring them keeps to the direct children.
    // Without a candidate the focus stays where it is.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

// ---------------------------------------------------------------------------
// TWinControl: bounds and alignment
// ---------------------------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // Without a window the fields are set directly; with one the system is asked, and the fields
    // follow from what it did.
    if (!handle_) {
        TControl::SetBounds(left, top, width, height);
        return;
    }
    // Adjusts width and height in place before the comparison, so a request that the constraints
    // reduce to the present bounds moves nothing.
    ApplyConstraints(width, height);
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    // WM_WINDOWPOSCHANGED brings the new bounds back (UpdateBounds).
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::ChangeScale(int m, int d) {
    // The control takes its new size first, so that the children, scaled
    // next, keep their places relative to it; the alignment waits for all.
    DisableAlign();
    // The guard also lifts the block when scaling throws; otherwise the control would never align
    // again.
    const TScopeGuard enableAlign([this] { EnableAlign(); });
    TControl::ChangeScale(m, d);
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(m, d);
}

void TWinControl::UpdateBounds() {
    if (!handle_) return;
    RECT r;
    // A minimised window reports the place of its icon, so the bounds it will be restored to are
    // taken instead.
    if (IsIconic(handle_)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(handle_, &placement);
        r = placement.rcNormalPosition;
    } else {
        GetWindowRect(handle_, &r);
        if (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD) {
            // Left and Top count from the parent's client area. A window at (120, 230)-(220, 260)
            // on the screen, in a parent whose client area starts at (100, 200), becomes (20,
            // 30)-(120, 60).
            if (HWND parent = GetParent(handle_)) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
        }
    }
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    // Ends the round trip that SetBounds began: unchanged bounds raise no further notice.
    if (r.left == Left() && r.top == Top() && width == Width() && height == Height()) return;
    bool sized = width != Width() || height != Height();
    // Written to the fields directly, since SetBounds would ask the system to move the window
    // again.
    left_ = r.left;
    top_ = r.top;
    width_ = width;
    height_ = height;
    BoundsChanged(sized);
}

TRect TWinControl::GetClientRect() {
    if (!handle_) return TControl::GetClientRect();
    RECT r;
    ::GetClientRect(handle_, &r);
    return r;
}

TPoint TWinControl::GetClientOrigin() {
    if (handle_) {
        POINT p{0, 0};
        ::ClientToScreen(handle_, &p);
        return p;
    }
    // Without a window the origin is worked out through the parent; with neither, the control's
    // own position is taken as a screen position.
    if (parent_) return TControl::GetClientOrigin();
    return TPoint{Left(), Top()};
}

void TWinControl::SetClientSize(int width, int height) {
    TRect client = GetClientRect();
    // The frame is the difference between outer and client size, and stays the same. At Width 200
    // with a client width of 184, asking for 300 gives 200 + 300 - 184 = 316.
    SetBounds(Left(), Top(), Width() + width - (client.right - client.left),
              Height() + height - (client.bottom - client.top));
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Alignment requests made during loading were only noted by AlignControl; they are met here in
    // one pass.
    if (controlState_ & csAlignmentNeeded) Realign();
}

// Calls nest, and each needs its EnableAlign. While the count is above 0, requests are noted and
// not carried out.
void TWinControl::DisableAlign() { ++alignLevel_; }

void TWinControl::EnableAlign() {
    // A surplus call is ignored, so the count cannot fall below 0 and hold back a later
    // DisableAlign.
    if (alignLevel_ > 0) --alignLevel_;
    if (alignLevel_ == 0 && (controlState_ & csAlignmentNeeded)) Realign();
}

// With no control named, none is preferred among children at equal positions.
void TWinControl::Realign() { AlignControl(nullptr); }

// Control is the child that caused the request, or null. The request is dropped during
// destruction, noted while alignment is off or loading runs, and otherwise carried out now.
void TWinControl::AlignControl(TControl* control) {
    if (ComponentState() & csDestroying) return;
    if (alignLevel_ > 0 || (ComponentState() & csLoading)) {
        controlState_ |= csAlignmentNeeded;
        return;
    }
    // Moving children makes them ask for alignment again. With the level raised, those requests
    // set csAlignmentNeeded instead of starting a nested pass.
    DisableAlign();
    controlState_ |= csAligning;
    const TScopeGuard endAlign([&] {
        // The flag goes before EnableAlign looks at it; requests made by this very pass would
        // otherwise start another one without end.
        controlState_ &= ~(csAligning | csAlignmentNeeded);
        EnableAlign();
    });
    TRect rect = GetClientRect();
    AlignControls(control, rect);
}

// For descendants that keep an edge of their client area free of aligned children; here the whole
// area is used.
void TWinControl::AdjustClientRect(TRect&) {}

// Lays aligned children along the sides of rect, each taking its strip from what is left, then
// places the anchored ones. In 400 by 300, a top child 30 high and a left child 100 wide leave
// (100, 30)-(400, 300) for alClient.
void TWinControl::AlignControls(TControl* control, TRect& rect) {
    AdjustClientRect(rect);
    auto inOrder = [&](TAlign align) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->Align() == align && c->Visible()) list.push_back(c);
        // Stable by position on the side, the control that asked first
        // among equals, so that a moved control takes its new place; but a
        // control that takes no room along the side stays nearest the edge
        // among equals: the others keep their places all the same, and an
        // empty dock site stays at the edge it serves.
        auto empty = [&](TControl* c) {
            return align == alLeft || align == alRight ? c->Width() == 0 : c->Height() == 0;
        };
        // Smaller keys lie nearer the edge. Bottom and right are negated for this: a lower edge at
        // 300 gives -300 and comes before one at 280 with -280.
        auto key = [&](TControl* c) {
            switch (align) {
                case alTop: return c->Top();
                case alBottom: return -(c->Top() + c->Height());
                case alLeft: return c->Left();
                case alRight: return -(c->Left() + c->Width());
                default: return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
            int ka = key(a), kb = key(b);
            if (ka != kb) return ka < kb;
            if (empty(a) != empty(b)) return empty(a);
            return a == control && b != control;
        });
        return list;
    };
    // The order decides the corners: top and bottom children span the full width, left and right
    // ones fit between them. Children with alClient all receive the same remaining area.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : inOrder(align)) {
            int left = rect.left, top = rect.top;
            int width = rect.right - rect.left, height = rect.bottom - rect.top;
            switch (align) {
                case alTop: height = c->Height(); break;
                case alBottom: height = c->Height(); top = rect.bottom - height; break;
                case alLeft: width = c->Width(); break;
                case alRight: width = c->Width(); left = rect.right - width; break;
                default: break;
            }
            // When the sides have used up the area the remainder can be negative, so the size
            // stops at 0.
            c->SetBounds(left, top, std::max(width, 0), std::max(height, 0));
            // The control's constraints may have kept it from the size it
            // was given: the rest of the area follows what it took.
            switch (align) {
                case alTop: rect.top = c->Top() + c->Height(); break;
                case alBottom: rect.bottom = c->Top(); break;
                case alLeft: rect.left = c->Left() + c->Width(); break;
                case alRight: rect.right = c->Left(); break;
                default: break;
            }
        }
    }
    // Anchored children come after the aligned ones. Those with the default anchors keep their
    // place when the parent changes size and are skipped.
    for (TControl* c : controls_) {
        if (c->Align() != alNone || c->Anchors() == AnchorsDefault) continue;
        int left = c->Left(), top = c->Top(), width = c->Width(), height = c->Height();
        c->AnchorToParent(left, top, width, height);
        c->SetBounds(left, top, width, height);
    }
}

void TWinControl::AdjustSize() {
    // Before there is a window the size is left alone; CreateHandle calls this again once there is
    // one.
    if (ComponentState() & csLoading || !handle_) return;
    TPoint size = AutoSizeExtent();
    SetBounds(Left(), Top(), size.x, size.y);
}

// ---------------------------------------------------------------------------
// TWinControl: painting
// ---------------------------------------------------------------------------

void TWinControl::Invalidate() { Perform(CM_INVALIDATE); }

void TWinControl::Update() {
    if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
    Invalidate();
    // Paints the invalid area now instead of waiting until the message queue is empty.
    Update();
}

// Goes to DefaultHandler directly and not through WindowProc, so that painting the background of
// the control does not enter its WM_PAINT handling again.
void TWinControl::PaintWindow(HDC dc) {
    TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    DefaultHandler(message);
}

// Paints the visible windowless children in list order, so later ones cover earlier ones. It
// begins at first, or with all when first is null; a first that is not a child paints none.
void TWinControl::PaintControls(HDC dc, TControl* first) {
    auto it = first ? std::find(controls_.begin(), controls_.end(), first) : controls_.begin();
    for (; it != controls_.end(); ++it) {
        TControl* control = *it;
        if (control->IsWindowed() || !control->Visible()) continue;
        TRect r = control->BoundsRect();
        if (!RectVisible(dc, &r)) continue;
        int saved = SaveDC(dc);
        POINT org;
        GetWindowOrgEx(dc, &org);
        // Moves the origin so that the child paints from (0, 0). With the origin at 0 and a child
        // at (20, 10) it becomes (-20, -10), which puts the child's zero point at (20, 10).
        SetWindowOrgEx(dc, org.x - r.left, org.y - r.top, nullptr);
        // Given in the child's coordinates, so it has to follow the change of origin.
        IntersectClipRect(dc, 0, 0, r.right - r.left, r.bottom - r.top);
        control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        // Takes back origin and clipping together, ready for the next sibling.
        RestoreDC(dc, saved);
    }
}

void TWinControl::SetParentBackground(bool value) {
    if (ParentBackground() == value) return;
    SetControlStyle(value ? ControlStyle() | csParentBackground : ControlStyle() & ~csParentBackground);
    Invalidate();
}

void TWinControl::PaintHandler(TMessage& message) {
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    PAINTSTRUCT ps{};
    // A DC in WParam means the caller wants the picture there; BeginPaint and EndPaint belong to a
    // paint request of the system alone.
    const bool began = !dc;
    if (began) dc = BeginPaint(handle_, &ps);
    const TScopeGuard endPaint([&] {
        if (began) EndPaint(handle_, &ps);
    });
    // The WM_PAINT performed below carries the memory DC, so on its return here began is false and
    // the direct route is taken: buffering does not nest.
    if (began && doubleBuffered_) {
        // Erase and paint into a bitmap of the paint rectangle, then copy
        // it out once.
        const RECT& r = ps.rcPaint;
        int width = r.right - r.left, height = r.bottom - r.top;
        if (width > 0 && height > 0) {
            TMemoryDC memory(CreateCompatibleDC(dc));
            TBitmapHandle bitmap(CreateCompatibleBitmap(dc, width, height));
            // Declared last and so undone first: the bitmap leaves the DC before either is
            // deleted.
            TSelectObject select(memory.Get(), bitmap.Get());
            // Lets painting code go on using client coordinates: with a paint rectangle starting
            // at (50, 40), that point lands on pixel (0, 0) of the bitmap.
            SetWindowOrgEx(memory.Get(), r.left, r.top, nullptr);
            auto wparam = reinterpret_cast<WPARAM>(memory.Get());
            Perform(WM_ERASEBKGND, wparam, static_cast<LPARAM>(wparam));
            Perform(WM_PAINT, wparam, 0);
            // BitBlt reads its source position in logical units, so the shift has to go before the
            // copy from (0, 0).
            SetWindowOrgEx(memory.Get(), 0, 0, nullptr);
            BitBlt(dc, r.left, r.top, width, height, memory.Get(), 0, 0, SRCCOPY);
        }
        return;
    }
    // Opaque windowless children paint their own area.
    int saved = SaveDC(dc);
    int clip = SIMPLEREGION;
    for (TControl* control : controls_) {
        if (control->IsWindowed() || !control->Visible() || !(control->ControlStyle() & csOpaque)) continue;
        TRect r = control->BoundsRect();
        // Taking these areas out of the control's own painting avoids flicker, as the child covers
        // them anyway.
        clip = ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
        if (clip == NULLREGION) break;
    }
    if (clip != NULLREGION) PaintWindow(dc);
    // The excluded areas must be open again before PaintControls, or the opaque children could not
    // paint in them.
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
}

// Draws the control and its visible windowed children into dc with the client area's corner at (x,
// y), whether or not anything is on the screen.
void TWinControl::PaintTo(HDC dc, int x, int y) {
    controlState_ |= csPaintCopy;
    int saved = SaveDC(dc);
    POINT org;
    GetWindowOrgEx(dc, &org);
    SetWindowOrgEx(dc, org.x - x, org.y - y, nullptr);
    TRect client = GetClientRect();
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    // Restores the DC and clears the paint-copy mark even when a handler throws.
    const TScopeGuard restore([&] {
        RestoreDC(dc, saved);
        controlState_ &= ~csPaintCopy;
    });
    // Background, then content, then the child windows on top. The children inherit origin and
    // clipping, so each is placed by its Left and Top and cut off at its parent's client area.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    for (TControl* control : controls_)
        if (auto* child = dynamic_cast<TWinControl*>(control); child && child->Visible())
            child->PaintTo(dc, child->Left(), child->Top());
}

void TWinControl::SetZOrder(bool topMost) {
    TControl::SetZOrder(topMost);
    if (handle_)
        SetWindowPos(handle_, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::ApplyFont() {
    // Goes to the class's default procedure and past the control's own WindowProc; FALSE asks for
    // no redraw.
    if (handle_) CallWindowProcW(defWndProc_, handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
}

std::wstring TWinControl::GetText() {
    // The stored text stands in while there is no window; DestroyWnd fills it just before the
    // window goes.
    if (!handle_) return TextStore();
    return TControl::GetText();
}
