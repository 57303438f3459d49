// The Mouse object, mouse capture, lookups from windows to controls, hidden
// helper windows, window counts, and the painted controls (TControlCanvas,
// TGraphicControl, TCustomControl).
#include "platform/controls/controls.h"

#include "platform/controls/controls_detail.h"
#include "platform/controls/forms.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <set>

// ---------------------------------------------------------------------------
// Mouse and capture
// ---------------------------------------------------------------------------

TMouse* TMouseRef::operator->() const {
    // One object for the whole process, made at first use.
    static TMouse mouse;
    return &mouse;
}

HWND TMouse::Capture() const { return GetCapture(); }

void TMouse::SetCapture(HWND value) {
    // A null window means release, as there is no window to hand the capture to.
    if (value)
        ::SetCapture(value);
    else
        ReleaseCapture();
}

TPoint TMouse::CursorPos() const {
    // Starts at zero so that a failed query gives (0, 0) instead of stray values.
    POINT p{};
    GetCursorPos(&p);
    return p;
}

void TMouse::SetCursorPos(TPoint value) { ::SetCursorPos(value.x, value.y); }

int TMouse::WheelScrollLines() const {
    // Three lines is the answer when the query leaves the variable untouched. The setting for a
    // page at a time, WHEEL_PAGESCROLL, is UINT_MAX and comes out as -1, so callers must expect a
    // negative count.
    UINT lines = 3;
    SystemParameter(SPI_GETWHEELSCROLLLINES, 0, &lines, sizeof lines);
    return static_cast<int>(lines);
}

bool TMouse::MousePresent() const { return GetSystemMetrics(SM_MOUSEPRESENT) != 0; }

bool TMouse::WheelPresent() const { return GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0; }

namespace {
// The windowless control that holds the capture through its parent.
TControl* g_captureControl = nullptr;
}  // namespace

// Windows knows only which window has the capture, so a windowless control is recognised by
// g_captureControl together with its parent's window.
TControl* GetCaptureControl() {
    HWND capture = GetCapture();
    if (!capture) {
        // Nothing on this thread has the capture any more, so the remembered control is out of
        // date and is forgotten.
        g_captureControl = nullptr;
        return nullptr;
    }
    TWinControl* window = FindControl(capture);
    // The parent is compared because the capture may have moved to another window since; the
    // remembered control then no longer counts and the window's own control is returned.
    if (window && g_captureControl && g_captureControl->Parent() == window) return g_captureControl;
    return window;
}

void SetCaptureControl(TControl* control) {
    // Cleared before the release, so that handlers called by it do not find the old control still
    // named.
    g_captureControl = nullptr;
    ReleaseCapture();
    if (!control) return;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        SetCapture(windowed->Handle());
        return;
    }
    // Without a parent there is no window to capture for it; the earlier capture has been released
    // all the same.
    if (!control->Parent()) return;
    // SetCapture first: it tells the window that had the capture, whose
    // handler may clear g_captureControl.
    SetCapture(control->Parent()->Handle());
    g_captureControl = control;
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

TWinControl* FindControl(HWND window) { return window ? ae_detail::ControlOfWindow(window) : nullptr; }

bool IsControlWindow(HWND window) { return FindControl(window) != nullptr; }

TWinControl* FindVCLWindow(TPoint pos) {
    // Climbs until a window belongs to a control, so a foreign child window inside a control leads
    // to that control. For an owned popup GetParent gives the owner, and the search goes on there.
    for (HWND window = WindowFromPoint(pos); window; window = GetParent(window))
        if (TWinControl* control = FindControl(window)) return control;
    return nullptr;
}

TControl* FindDragTarget(TPoint pos, bool allowDisabled) {
    TWinControl* window = FindVCLWindow(pos);
    if (!window) return nullptr;
    // ControlAtPos may find a child, such as a windowless one, that WindowFromPoint cannot see;
    // where it finds none, the window's control is itself the target.
    TControl* control = window->ControlAtPos(window->ScreenToClient(pos), allowDisabled);
    return control ? control : window;
}

// ---------------------------------------------------------------------------
// Hidden helper windows
// ---------------------------------------------------------------------------

LRESULT ae_detail::CallWindowMethod(const TWndMethod& method, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Result starts at 0, which is what the system gets when method raises before setting it.
    TMessage message{msg, wParam, lParam, 0};
    try {
        method(message);
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return message.Result;
}

namespace {

constexpr wchar_t kUtilWindowClass[] = L"AeUtilWindow";

LRESULT CALLBACK UtilWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A utility window is never shown and never takes the activation, not
    // even when ReceiveBroadcasts makes it top-level (moving a window to the
    // top activates it unless the move says otherwise).
    if (msg == WM_WINDOWPOSCHANGING && lParam) reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOACTIVATE;
    // Null while CreateWindowExW is still running and again once DeallocateHWnd has begun; those
    // messages get the default handling. With a method set, nothing is passed on, so the method
    // must call DefWindowProcW itself where it wants that.
    auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!method) return DefWindowProcW(window, msg, wParam, lParam);
    return ae_detail::CallWindowMethod(*method, msg, wParam, lParam);
}

void RegisterUtilWindowClass() {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &UtilWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kUtilWindowClass;
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) RaiseLastOSError();
}

}  // namespace

// Makes a message-only window whose messages go to method. The copy on the heap belongs to the
// window, so the window must be given back with DeallocateHWnd; a plain DestroyWindow would leave
// the copy behind.
HWND AllocateHWnd(TWndMethod method) {
    RegisterUtilWindowClass();
    HWND window = CreateWindowExW(0, kUtilWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) RaiseLastOSError();
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethod(std::move(method))));
    return window;
}

// Message-only windows get no broadcasts; without the HWND_MESSAGE parent the window is top-level
// and does.
void ReceiveBroadcasts(HWND window) { SetParent(window, nullptr); }

void DeallocateHWnd(HWND window) {
    if (!window) return;
    // The method is let go first: it hears nothing of the window's end.
    auto* method = reinterpret_cast<TWndMethod*>(SetWindowLongPtrW(window, GWLP_USERDATA, 0));
    // Windows destroys a window only on the thread that created it, so DeallocateHWnd must be
    // called there.
    DestroyWindow(window);
    delete method;
}

// ---------------------------------------------------------------------------
// Window counts
// ---------------------------------------------------------------------------

namespace {
BOOL CALLBACK AddChildWindow(HWND child, LPARAM data) {
    reinterpret_cast<std::set<HWND>*>(data)->insert(child);
    return TRUE;
}

BOOL CALLBACK AddThreadWindow(HWND window, LPARAM data) {
    reinterpret_cast<std::set<HWND>*>(data)->insert(window);
    // EnumChildWindows goes down through all levels by itself, so AddChildWindow needs no
    // recursion. The set counts a window once, even if it is met twice.
    EnumChildWindows(window, &AddChildWindow, data);
    return TRUE;
}
}  // namespace

int ThreadWindowCount() {
    std::set<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), &AddThreadWindow, reinterpret_cast<LPARAM>(&windows));
    // Message-only windows are not among the thread's top-level windows.
    DWORD thread = GetCurrentThreadId();
    // Each search continues behind the window found last. The walk covers message-only windows of
    // other threads and processes too, hence the thread test.
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr))
        if (GetWindowThreadProcessId(window, nullptr) == thread) windows.insert(window);
    return static_cast<int>(windows.size());
}

// ---------------------------------------------------------------------------
// TControlCanvas
// ---------------------------------------------------------------------------

namespace {
// Canvases holding a window DC taken outside a paint cycle; the oldest
// gives its DC back when too many are held, and all of a window's give
// them back before the window goes.
std::vector<TControlCanvas*>& HeldCanvases() {
    // The pointers are not owned: a canvas enters in CreateHandle and leaves in FreeHandle, which
    // its destructor calls, so no entry outlives its canvas.
    static std::vector<TControlCanvas*> list;
    return list;
}
// With four canvases in the list, the next CreateHandle first frees the front one, and the list is
// back at four after the new entry.
constexpr std::size_t kHeldCanvasLimit = 4;
}  // namespace

namespace ae_detail {
void FreeDeviceContexts(HWND window) {
    // Walks a copy, because FreeHandle erases the canvas from the list and would upset the loop.
    for (TControlCanvas* canvas : std::vector<TControlCanvas*>(HeldCanvases()))
        if (canvas->Window() == window) canvas->FreeHandle();
}
}  // namespace ae_detail

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* value) {
    if (control_ == value) return;
    // Lets go of the DC of the former control; the next drawing then gets one for the new control.
    FreeHandle();
    control_ = value;
}

void TControlCanvas::FreeHandle() {
    // Only a DC the canvas took itself is given back. One lent by PaintOnCanvas leaves windowDC_
    // empty, so this call does not disturb a paint under way.
    if (!windowDC_) return;
    // The canvas is taken off the DC first, so that it never points at one already released.
    SetHandle(nullptr);
    windowDC_.reset();
    window_ = nullptr;
    std::erase(HeldCanvases(), this);
}

void TControlCanvas::CreateHandle() {
    if (!control_) return;
    auto& held = HeldCanvases();
    if (held.size() >= kHeldCanvasLimit) held.front()->FreeHandle();
    if (auto* windowed = dynamic_cast<TWinControl*>(control_)) {
        // Kept so that FreeDeviceContexts can find the canvases of a window that is about to go.
        window_ = windowed->Handle();
        windowDC_ = std::make_unique<TWindowDC>(window_);
    } else {
        TWinControl* parent = control_->Parent();
        if (!parent) throw EInvalidOperation(SParentRequired, {control_->Name()});
        window_ = parent->Handle();
        windowDC_ = std::make_unique<TWindowDC>(window_);
        HDC dc = windowDC_->Get();
        // A windowless control draws on its parent's DC, shifted so that its own corner is (0, 0).
        // At Left 30 and Top 20, a point drawn at (5, 5) lands at (35, 25) in the parent.
        SetViewportOrgEx(dc, control_->Left(), control_->Top(), nullptr);
        // Given in the shifted coordinates, so it must follow the origin change. It keeps the
        // control from drawing over its parent and siblings: 100 by 50 at (30, 20) limits it to 30
        // to 130 across and 20 to 70 down.
        IntersectClipRect(dc, 0, 0, control_->Width(), control_->Height());
    }
    // Entered only after the steps that can raise, so a canvas that got no DC is not listed.
    held.push_back(this);
    SetHandle(windowDC_->Get());
}

// ---------------------------------------------------------------------------
// TGraphicControl, TCustomControl
// ---------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TControlCanvas>()) {
    canvas_->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& message) {
    // The DC to paint on comes in WParam; a WM_PAINT without one goes on to TControl.
    if (message.Msg == WM_PAINT && message.WParam) {
        ae_detail::PaintOnCanvas(*canvas_, reinterpret_cast<HDC>(message.WParam), [this] { Paint(); });
        return;
    }
    TControl::Dispatch(message);
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TControlCanvas>()) {
    canvas_->SetControl(this);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Dispatch(TMessage& message) {
    if (message.Msg == WM_PAINT) {
        // The flag is up for the whole of the inherited handling. The guard removes just this bit
        // from the state as it is then, so other changes made meanwhile stay, and does so also
        // when painting raises.
        SetControlState(ControlState() | csCustomPaint);
        const TScopeGuard endPaint([this] { SetControlState(ControlState() & ~csCustomPaint); });
        TWinControl::Dispatch(message);
        return;
    }
    TWinControl::Dispatch(message);
}

void TCustomControl::PaintWindow(HDC dc) {
    ae_detail::PaintOnCanvas(*canvas_, dc, [this] { Paint(); });
}

void ae_detail::PaintOnCanvas(TControlCanvas& canvas, HDC dc, const std::function<void()>& paint) {
    canvas.Lock();
    // Set up right after the lock, so every way out takes the borrowed DC off the canvas before
    // others can lock it.
    const TScopeGuard giveBack([&] {
        canvas.SetHandle(nullptr);
        canvas.Unlock();
    });
    // Gives back any window DC the canvas still holds before the lent one takes its place;
    // afterwards FreeHandle has nothing to do until the paint ends.
    canvas.FreeHandle();
    canvas.SetHandle(dc);
    paint();
}
