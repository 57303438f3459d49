/*
 * Paints controls and windows through off-screen buffers, runs a modal drag-detection loop, and
 * answers questions about windows, controls, designers and popup menus. Both glass entry points
 * end in DrawWindowBufferedOnGlass, which draws straight on the target when it gets no buffer. The
 * rectangle helpers build on GetWindowRectOrEmpty, so a failed query becomes zeros. The shared
 * state is a map from root component to designer, a replaceable designing test and a popup-owner
 * hook, all without locking. Cleanup of paints, buffers and capture sits in destructors, so the
 * order in which those locals are declared matters.
 */
#include "ui/foundation/messages/cxControls.h"

#include "ui/foundation/graphics/dxDwmApi.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include "platform/controls/themes.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/shortcuts.h"

#include <cstdlib>
#include <map>
#include <string_view>

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

bool GetControlUpdateRegion(TWinControl* control, HRGN region) {
    const TWindowsVersion version = WindowsVersion();
    // The region is left as the caller made it, and PaintControlBuffered then draws without a
    // clip.
    if (version.Major == 6 && version.Minor == 1 && !IsCompositionEnabled()) return false;
    const int kind = GetUpdateRgn(control->Handle(), region, FALSE);
    // NULLREGION (nothing to update) and ERROR both count as having no region.
    return kind == SIMPLEREGION || kind == COMPLEXREGION;
}

namespace {

// BeginPaint and EndPaint as a pair.
class TPaintScope {
public:
    explicit TPaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~TPaintScope() { EndPaint(window_, &paint_); }
    // A copy would call EndPaint a second time for the same paint.
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

    HDC DC() const { return dc_; }
    const RECT& PaintRect() const { return paint_.rcPaint; }

private:
    HWND window_;
    // Must stay declared above dc_. Members are initialised in declaration order, and the
    // BeginPaint call that sets dc_ fills this structure; the other way round, the zeroing here
    // would wipe rcPaint.
    PAINTSTRUCT paint_{};
    HDC dc_;
};

}  // namespace

void PaintControlBuffered(TWinControl* control) {
    const HWND window = control->Handle();
    TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    // Read before the paint scope opens, because BeginPaint validates the window and leaves the
    // update region empty. GetUpdateRgn also needs an existing region to write into, hence the
    // empty one above.
    const bool clipped = GetControlUpdateRegion(control, region.Get());
    TPaintScope paint(window);
    const RECT& r = paint.PaintRect();
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // Made from the paint DC, not from the memory DC: a fresh memory DC holds a monochrome bitmap,
    // and a bitmap compatible with it would have no colours.
    TBitmapHandle bitmap(CreateCompatibleBitmap(paint.DC(), width, height));
    TMemoryDC memory(CreateCompatibleDC(paint.DC()));
    // The memory DC's state is saved so that the bitmap, origin and clip are
    // undone before the DC goes, also when a handler raises.
    struct TRestore {
        HDC dc;
        int saved;
        ~TRestore() { RestoreDC(dc, saved); }
    } restore{memory.Get(), SaveDC(memory.Get())};
    // Selected after SaveDC, so RestoreDC puts the old bitmap back and this one is free to be
    // deleted.
    SelectObject(memory.Get(), bitmap.Get());
    // Lets the handlers draw in client coordinates on a bitmap no larger than rcPaint. With
    // rcPaint starting at (40, 10), client point (40, 10) lands on bitmap pixel (0, 0).
    SetWindowOrgEx(memory.Get(), r.left, r.top, nullptr);
    if (clipped) {
        // Clip regions are in device units and ignore the window origin, so the region is shifted
        // by hand. With r.left at 40, a part from 40 to 90 becomes 0 to 50.
        OffsetRgn(region.Get(), -r.left, -r.top);
        SelectClipRgn(memory.Get(), region.Get());
    }
    const auto dc = reinterpret_cast<WPARAM>(memory.Get());
    control->Perform(WM_ERASEBKGND, dc, static_cast<LPARAM>(dc));
    control->Perform(WM_PAINT, dc, 0);
    // The source point is logical too: (r.left, r.top) in the memory DC is bitmap pixel (0, 0)
    // because of the origin set above.
    BitBlt(paint.DC(), r.left, r.top, width, height, memory.Get(), r.left, r.top, SRCCOPY);
}

// Looks the name up in the table at each call, so a later change of the binding is seen. A name
// that is not in the table answers false.
bool IsUxThemeEntryBound(const char* name) {
    for (std::size_t i = 0; i < UxThemeEntryCount; ++i)
        if (std::string_view(UxThemeEntryNames[i]) == name) return UxThemeEntry(i) != nullptr;
    return false;
}

namespace {

// All four are required together: a buffer that was begun but could not be cleared or ended would
// be of no use.
bool BufferedPaintBound() {
    return IsUxThemeEntryBound("BeginBufferedPaint") && IsUxThemeEntryBound("EndBufferedPaint") &&
           IsUxThemeEntryBound("BufferedPaintClear") && IsUxThemeEntryBound("BufferedPaintSetAlpha");
}

}  // namespace

void DrawWindowBufferedOnGlass(HWND window, HDC dc, const RECT& bounds, bool paintBlackOpaque) {
    if (IsRectEmpty(&bounds)) return;
    HDC bufferDC = nullptr;
    HPAINTBUFFER buffer = nullptr;
    // The entry is asked for first: the wrappers call it without a test.
    if (BufferedPaintBound()) buffer = dxUxTheme::BeginBufferedPaint(dc, &bounds, BPBF_TOPDOWNDIB, nullptr, &bufferDC);
    // Reached when an entry is unbound and also when BeginBufferedPaint itself fails. The handlers
    // then draw directly on dc, and paintBlackOpaque has no effect.
    if (!buffer) {
        SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        return;
    }
    // The buffer is ended also when a handler raises.
    struct TEnd {
        HWND window;
        HPAINTBUFFER buffer;
        ~TEnd() {
            // The focus is read once so that HideCaret and ShowCaret stay paired; hiding is
            // cumulative, and an unmatched call would leave the caret hidden.
            const bool focused = GetFocus() == window;
            if (focused) HideCaret(window);
            // TRUE copies the buffer to the target DC, so this is the moment the drawing becomes
            // visible.
            dxUxTheme::EndBufferedPaint(buffer, TRUE);
            if (focused) ShowCaret(window);
        }
    } end{window, buffer};
    dxUxTheme::BufferedPaintClear(buffer, &bounds);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(bufferDC), reinterpret_cast<LPARAM>(bufferDC));
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bufferDC), PRF_CLIENT);
    // Plain GDI drawing leaves the alpha byte at 0, which shows as see-through on glass. The alpha
    // is therefore set after the handlers have drawn; set before, their drawing would clear it
    // again.
    if (!paintBlackOpaque) dxUxTheme::BufferedPaintSetAlpha(buffer, &bounds, 255);
}

// Draws at once, outside BeginPaint, so a pending update region is not validated.
// PaintWindowUpdateOnGlass is the variant for answering WM_PAINT.
void DrawWindowClientOnGlass(HWND window, bool paintBlackOpaque) {
    TWindowDC dc(window);
    RECT bounds{};
    GetClientRect(window, &bounds);
    DrawWindowBufferedOnGlass(window, dc.Get(), bounds, paintBlackOpaque);
}

void PaintWindowUpdateOnGlass(HWND window, bool paintBlackOpaque) {
    TPaintScope paint(window);
    DrawWindowBufferedOnGlass(window, paint.DC(), paint.PaintRect(), paintBlackOpaque);
}

// An ordinary erase message does not use LParam. The direct fallback of DrawWindowBufferedOnGlass
// sends equal values as well, so true does not prove that a buffer is in use.
bool IsBufferedEraseMessage(const TMessage& message) {
    return message.WParam == static_cast<WPARAM>(message.LParam);
}

// ---------------------------------------------------------------------------
// Mouse capture and keys
// ---------------------------------------------------------------------------

int CaptureDragDetect(HWND window, TPoint p) {
    const int threshold = Mouse->DragThreshold();
    // PtInRect leaves out the right and bottom edges. With a threshold of 5 around x = 100,
    // positions 95 to 104 stay inside, while 94 and 105 count as a drag.
    RECT dragRect{p.x - threshold, p.y - threshold, p.x + threshold, p.y + threshold};
    SetCapture(window);
    // The starting value is also the answer when the capture is lost, GetMessage fails or WM_QUIT
    // arrives.
    int result = cxDragCancelled;
    struct TRelease {
        HWND window;
        ~TRelease() {
            // Releases only its own capture; a window that took the capture in the meantime keeps
            // it.
            if (GetCapture() == window) ReleaseCapture();
        }
    } release{window};
    bool done = false;
    // The capture is tested at each pass because a dispatched message may have moved it elsewhere.
    while (!done && GetCapture() == window) {
        MSG msg{};
        // No window filter: messages for the thread's other windows are taken and dispatched too,
        // so their handlers can run before this function returns.
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // Posted again because this loop has consumed the message, and the outer loop needs it
            // to end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_ESCAPE) {
                result = cxDragCancelled;
                done = true;
            }
            break;
        case WM_MOUSEMOVE:
            if (msg.hwnd == window) {
                // The words are taken unsigned, as the loop always did.
                POINT pt{LOWORD(msg.lParam), HIWORD(msg.lParam)};
                ClientToScreen(window, &pt);
                if (!PtInRect(&dragRect, pt)) {
                    result = cxDragDragged;
                    done = true;
                }
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            result = cxDragReleased;
            done = true;
            break;
        default:
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return result;
}

wchar_t VirtualKeyToChar(WORD key) {
    const UINT scanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    BYTE state[256]{};
    if (!GetKeyboardState(state)) return 0;
    wchar_t chars[4]{};
    // A dead key gives a negative count and a key without a character gives 0, so both end as 0
    // here.
    return ToUnicode(key, scanCode, state, chars, 4, 0) == 1 ? chars[0] : 0;
}

// The high bit, the sign of the result, means the key is down. This is the state at this moment,
// not the state when the current message was queued.
bool IsCtrlPressed() { return GetAsyncKeyState(VK_CONTROL) < 0; }

bool IsNonControlChar(wchar_t c) { return c > 31; }

WORD ShiftStateToKeyFlags(TShiftState shift) {
    WORD flags = 0;
    if (shift & ssShift) flags |= MK_SHIFT;
    if (shift & ssCtrl) flags |= MK_CONTROL;
    if (shift & ssLeft) flags |= MK_LBUTTON;
    if (shift & ssRight) flags |= MK_RBUTTON;
    if (shift & ssMiddle) flags |= MK_MBUTTON;
    return flags;
}

// Strict on both sides: with a threshold of 5, an offset of 4 is within and 5 is not, in either
// direction. CaptureDragDetect differs slightly, as its left and top edges at exactly 5 still
// count as inside.
bool PointInDragThreshold(TPoint origin, int x, int y) {
    const int threshold = Mouse->DragThreshold();
    return std::abs(x - origin.x) < threshold && std::abs(y - origin.y) < threshold;
}

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

void SetWindowAlphaBlend(HWND window, BYTE alpha) {
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (alpha < 255) {
        // The layered style has to be there first, since SetLayeredWindowAttributes fails on a
        // window without it.
        if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
        SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
    } else if (exStyle & WS_EX_LAYERED) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        // Once the style is gone the window no longer has its layered image, so the frame and all
        // children are asked to draw again.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

bool HasWindowStyle(HWND window, LONG_PTR style) {
    // Every bit of style must be set. WS_CAPTION consists of two bits, so a window with only
    // WS_BORDER answers false for it.
    return (GetWindowLongPtrW(window, GWL_STYLE) & style) == style;
}

WNDPROC ReplaceWindowProc(HWND window, WNDPROC proc) {
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

LONG_PTR ModifyWindowLong(HWND window, LONG_PTR value, int mode, int index) {
    // Any index other than 0 means the extended style.
    const int systemIndex = index == 0 ? GWL_STYLE : GWL_EXSTYLE;
    // With a current style of 5 and value 4, or gives 5, remove gives 1, and any other mode writes
    // 4 without reading the old bits.
    LONG_PTR result = value;
    if (mode == cxModifyOr)
        result = GetWindowLongPtrW(window, systemIndex) | value;
    else if (mode == cxModifyRemove)
        result = GetWindowLongPtrW(window, systemIndex) & ~value;
    return SetWindowLongPtrW(window, systemIndex, result);
}

bool IsChildStyleWindow(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0; }

bool IsSameOrChildWindow(HWND parent, HWND window) {
    // Without the test of parent, two null handles would compare as the same window.
    return parent && (window == parent || IsChild(parent, window));
}

bool IsAncestorWindow(HWND ancestor, HWND window) {
    if (!ancestor) return false;
    // A window is not its own ancestor here. GetParent answers the owner for an owned popup, so
    // the walk also passes through owners, which IsChild does not do.
    for (HWND w = GetParent(window); w; w = GetParent(w))
        if (w == ancestor) return true;
    return false;
}

bool IsWindowReallyEnabled(HWND window) {
    if (!IsWindowEnabled(window)) return false;
    HWND w = window;
    // Disabling a parent does not change the child's own enabled state, so each level is asked.
    // The walk ends at the first window without the child style; that window's owner is not looked
    // at.
    while (IsChildStyleWindow(w)) {
        w = GetParent(w);
        if (!w) break;
        if (!IsWindowEnabled(w)) return false;
    }
    return true;
}

bool IsControlWindowVisible(TWinControl* control) {
    // HandleAllocated comes before Handle, so the query does not create a window. IsWindowVisible
    // also requires the parents to be visible.
    return control && control->HandleAllocated() && IsWindowVisible(control->Handle());
}

TWinControl* FindControlOfWindow(HWND window) {
    // Climbs from inner windows that belong to no control, such as the edit inside a combo box, to
    // the control around them. GA_PARENT does not follow owners, so a popup does not lead to its
    // owner's control.
    for (HWND w = window; w; w = GetAncestor(w, GA_PARENT))
        if (TWinControl* control = FindControl(w)) return control;
    return nullptr;
}

TCustomForm* FindParentFormOfWindow(HWND window) {
    TWinControl* control = FindControlOfWindow(window);
    return control ? GetParentForm(control) : nullptr;
}

HWND DeepestWindowFromPoint(TPoint p) {
    HWND window = WindowFromPoint(p);
    if (!window) return nullptr;
    for (;;) {
        const TPoint local = MapWindowPoint(nullptr, window, p);
        // Looks only at direct children, hence one round for each level with the point converted
        // anew. It answers the window itself when no child is hit, which ends the descent.
        // Disabled children are not skipped.
        HWND child = ChildWindowFromPointEx(window, local, CWP_SKIPINVISIBLE);
        if (!child || child == window) return window;
        window = child;
    }
}

void SetWindowZOrder(HWND window, HWND insertAfter, bool activate, UINT extraFlags) {
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | extraFlags;
    if (!activate) flags |= SWP_NOACTIVATE;
    SetWindowPos(window, insertAfter, 0, 0, 0, 0, flags);
}

TPoint GetCursorPosOrInvalid() {
    POINT p{};
    if (!GetCursorPos(&p)) return Point(-1, -1);
    return p;
}

TRect GetClientRectOrEmpty(HWND window) {
    RECT r{};
    if (!GetClientRect(window, &r)) return TRect{};
    return r;
}

TRect GetWindowRectOrEmpty(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return TRect{};
    return r;
}

TRect GetControlWindowRect(TWinControl* control) {
    return control && control->HandleAllocated() ? GetWindowRectOrEmpty(control->Handle()) : TRect{};
}

namespace {
// Keeps the size: (100, 50, 300, 200) becomes (0, 0, 200, 150). An empty rectangle from a failed
// query stays empty.
TRect MovedToOrigin(TRect r) {
    OffsetRect(&r, -r.left, -r.top);
    return r;
}
}  // namespace

TRect GetWindowSizeRect(HWND window) { return MovedToOrigin(GetWindowRectOrEmpty(window)); }

TRect GetControlWindowSizeRect(TWinControl* control) { return MovedToOrigin(GetControlWindowRect(control)); }

// The thickness of the frame at the left and top: a window at (100, 50) whose client area starts
// at screen point (108, 81) gives (8, 31).
TPoint GetClientOffsetInWindow(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const TRect r = GetWindowRectOrEmpty(window);
    return Point(origin.x - r.left, origin.y - r.top);
}

TPoint MapWindowPoint(HWND from, HWND to, TPoint p, bool client) {
    if (client) {
        POINT pt{p.x, p.y};
        MapWindowPoints(from, to, &pt, 1);
        return pt;
    }
    // A null handle fails the query and yields a zero origin, so it stands for the screen, as it
    // does for MapWindowPoints. From a window at (100, 50) to one at (30, 20), point (5, 5)
    // becomes (75, 35).
    const TRect fromRect = GetWindowRectOrEmpty(from);
    const TRect toRect = GetWindowRectOrEmpty(to);
    return Point(p.x + fromRect.left - toRect.left, p.y + fromRect.top - toRect.top);
}

TRect MapWindowRect(HWND from, HWND to, const TRect& r, bool client) {
    // Only the top left corner is mapped; the rectangle is then shifted by the same distance, so
    // its size cannot change.
    const TPoint topLeft = MapWindowPoint(from, to, Point(r.left, r.top), client);
    TRect result = r;
    OffsetRect(&result, topLeft.x - r.left, topLeft.y - r.top);
    return result;
}

TRect GetMonitorWorkArea(TPoint p) {
    HMONITOR monitor = MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    // GetMonitorInfo fails unless the size is filled in first.
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return Screen->WorkAreaRect();
    return info.rcWork;
}

void FitRectToMonitorWorkArea(TRect& r, TPoint p) {
    const TRect area = GetMonitorWorkArea(p);
    if (r.right > area.right) OffsetRect(&r, area.right - r.right, 0);
    if (r.bottom > area.bottom) OffsetRect(&r, 0, area.bottom - r.bottom);
    // Runs after the right and bottom corrections so that it has the last word. In an area from 0
    // to 1000, a rectangle from 200 to 1400 first moves to -200 to 1000, then to 0 to 1200.
    if (r.left < area.left) OffsetRect(&r, area.left - r.left, 0);
    if (r.top < area.top) OffsetRect(&r, 0, area.top - r.top);
}

bool CanAllocateControlHandle(TControl* control) {
    if (!control) return false;
    auto* windowed = dynamic_cast<TWinControl*>(control);
    // Asked before the destroying state: a handle that already exists is enough, even while the
    // control is going away.
    if (windowed && windowed->HandleAllocated()) return true;
    if (control->HasState(csDestroying)) return false;
    if (windowed && windowed->ParentWindow()) return true;
    // The parent needs a handle of its own first, so the question climbs the chain. A form at the
    // top without a parent depends on the application's window instead.
    if (control->Parent()) return CanAllocateControlHandle(control->Parent());
    return dynamic_cast<TCustomForm*>(control) && Application->HandleAllocated();
}

// ---------------------------------------------------------------------------
// Controls and components
// ---------------------------------------------------------------------------

TPoint ControlClientToParent(TControl* control, TPoint p, TWinControl* parent) {
    return control->ClientToParent(p, parent);
}

void PerformUpToForm(TControl* control, UINT msg) {
    // Parent is read after Perform returns, so a handler must not free the control it runs on, and
    // one that changes the parent changes the rest of the walk.
    for (TControl* c = control; c && !dynamic_cast<TCustomForm*>(c); c = c->Parent()) c->Perform(msg, 0, 0);
}

namespace {
bool IsFormOfStyle(TComponent* component, TFormStyle style) {
    auto* form = dynamic_cast<TCustomForm*>(component);
    // A form in the designer answers false whatever its FormStyle says.
    return form && !form->HasState(csDesigning) && form->FormStyle() == style;
}
}  // namespace

bool IsMDIChildForm(TComponent* component) { return IsFormOfStyle(component, fsMDIChild); }

bool IsMDIParentForm(TComponent* component) { return IsFormOfStyle(component, fsMDIForm); }

TComponent* FindOwnedComponent(TComponent* owner, const TMetaClass* componentClass) {
    // Searches directly owned components only, in index order, and accepts descendants of the
    // class. The owner must not be null.
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (owner->Components(i)->InheritsFrom(componentClass)) return owner->Components(i);
    return nullptr;
}

std::wstring StripAccelChars(const std::wstring& s, bool underscoreTrailing) {
    std::wstring result;
    result.reserve(s.size());
    // Taking the next character along with the ampersand is what turns a doubled one into a single
    // literal. "Save && E&xit&" gives "Save & Exit_", or "Save & Exit" without underscoreTrailing.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != L'&') {
            result += s[i];
        } else if (i + 1 < s.size()) {
            result += s[++i];
        } else if (underscoreTrailing) {
            result += L'_';
        }
    }
    return result;
}

std::wstring GetFullComponentName(TComponent* component) {
    std::wstring name = component->Name();
    // Edit1 in Frame1 in Form1 gives "Form1.Frame1.Edit1" when Form1's owner has no name. An
    // unnamed owner ends the walk even if a named one lies above it.
    for (TComponent* owner = component->Owner(); owner && !owner->Name().empty(); owner = owner->Owner())
        name = owner->Name() + L"." + name;
    return name;
}

bool AreVisualStylesEnabled() { return ThemeServices()->ThemesEnabled(); }

namespace {
std::map<TComponent*, IcxRootDesigner*>& RootDesigners() {
    // Created at the first call, so the map can be used while other units are still starting. It
    // holds bare pointers and owns neither side.
    static std::map<TComponent*, IcxRootDesigner*> designers;
    return designers;
}
}  // namespace

void SetRootDesigner(TComponent* root, IcxRootDesigner* designer) {
    if (designer)
        RootDesigners()[root] = designer;
    else
        RootDesigners().erase(root);
}

IcxRootDesigner* FindRootDesigner(TPersistent* persistent) {
    TPersistent* root = persistent;
    // Only the outermost owner is looked up; a designer set for a component in the middle of the
    // chain is not found. A null argument falls through to nullptr.
    for (TPersistent* owner = root ? root->GetOwner() : nullptr; owner; owner = owner->GetOwner()) root = owner;
    auto* component = dynamic_cast<TComponent*>(root);
    if (!component) return nullptr;
    const auto it = RootDesigners().find(component);
    return it == RootDesigners().end() ? nullptr : it->second;
}

namespace {
TcxDesigningTest g_designingTest = nullptr;
}  // namespace

void SetDesigningTest(TcxDesigningTest test) { g_designingTest = test; }

void NotifyDesignerModified(TPersistent* persistent) {
    constexpr TComponentState blocking = csLoading | csWriting | csDestroying;
    auto* component = dynamic_cast<TComponent*>(persistent);
    // Persistent objects that are not components stop here, although FindRootDesigner could
    // resolve them through their owners.
    if (!component || component->HasState(blocking)) return;
    if (!(g_designingTest ? g_designingTest(component) : component->HasState(csDesigning))) return;
    // A child may be finished while a parent is still loading or already going, so the whole
    // parent chain has to be free of these states.
    if (auto* control = dynamic_cast<TControl*>(component))
        for (TControl* parent = control->Parent(); parent; parent = parent->Parent())
            if (parent->HasState(blocking)) return;
    if (IcxRootDesigner* designer = FindRootDesigner(persistent)) designer->Modified();
}

bool IsPopupMenuComponent(TComponent* component) {
    return dynamic_cast<TPopupMenu*>(component) || Supports<IcxPopupMenu>(component);
}

bool IsPopupMenuShortCut(TComponent* menu, TMessage& message) {
    // The interface takes precedence here and in ShowPopupMenu, so a TPopupMenu that also
    // implements it is handled through the interface.
    if (IcxPopupMenu* popup = Supports<IcxPopupMenu>(menu)) return popup->IsShortCut(message);
    if (auto* popupMenu = dynamic_cast<TPopupMenu*>(menu))
        return popupMenu->IsShortCut(
            ShortCut(static_cast<unsigned>(message.WParam), KeyDataToShiftState(message.LParam)));
    return false;
}

bool ShowPopupMenu(TControl* control, TComponent* menu, int x, int y) {
    if (IcxPopupMenu* popup = Supports<IcxPopupMenu>(menu)) {
        // No AutoPopup test on this path: a menu with the interface is shown in every case.
        popup->Popup(x, y);
        return true;
    }
    auto* popupMenu = dynamic_cast<TPopupMenu*>(menu);
    if (!popupMenu || !popupMenu->AutoPopup()) return false;
    // Set before Popup, so that the menu's handlers can already tell which control it was opened
    // for.
    popupMenu->SetPopupComponent(control);
    popupMenu->Popup(x, y);
    return true;
}

// Null until the popup unit publishes its routine, so test it before each call.
TcxGetPopupOwnerWindowProc cxGetPopupOwnerWindowProc = nullptr;
