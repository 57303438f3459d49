// The graphics unit's window and painting routines: the common-controls
// version, child windows, printing a window or a control (with its children)
// into a canvas, a control's parent drawn behind it, the cursor's extent, and
// the design-time selection marker.
#include "platform/controls/hintwindow.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include <algorithm>
#include <vector>

namespace {

// Windows that PaintControlTo skips as children, at every depth of its recursion.
// DrawParentBackground adds an entry for the length of its call.
std::vector<HWND> paintExclusionList;
// The parents being painted behind one of their controls right now.
std::vector<TWinControl*> parentPaintGuard;

bool Contains(const std::vector<HWND>& list, HWND wnd) { return std::find(list.begin(), list.end(), wnd) != list.end(); }

// Where the client area lies inside the window.
TPoint ClientOffset(HWND wnd) {
    // The difference of two screen positions: a window at (100, 50) whose client area starts at
    // (108, 81) gives (8, 31), the widths of the left and top frame.
    RECT window{};
    GetWindowRect(wnd, &window);
    POINT client{0, 0};
    ClientToScreen(wnd, &client);
    return TPoint{client.x - window.left, client.y - window.top};
}

// child's window rectangle in the client coordinates of parent, or in its
// window coordinates with asWindow.
TRect ChildRectIn(HWND parent, HWND child, bool asWindow) {
    RECT r{};
    GetWindowRect(child, &r);
    // The two corners are mapped as two points. This gives client coordinates; with a frame offset
    // of (8, 31), a child at client (10, 5) is at (18, 36) in window coordinates.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    if (asWindow) {
        const TPoint offset = ClientOffset(parent);
        OffsetRect(&r, offset.x, offset.y);
    }
    return r;
}

TColor ScaleColor(TColor color, int percent) {
    // Expects a plain RGB value, since a system colour holds an index in its low byte. MulDiv
    // rounds to the nearest: 255 at 75 percent gives 191, and at 50 percent 128.
    return static_cast<TColor>(RGB(MulDiv(GetRValue(color), percent, 100), MulDiv(GetGValue(color), percent, 100),
                                   MulDiv(GetBValue(color), percent, 100)));
}

}  // namespace

DWORD GetComCtlVersion() { return ComCtlVersion(); }

bool IsComCtl6() { return GetComCtlVersion() >= ComCtlVersion6; }

void EnumChildWindowsOf(HWND wnd, std::vector<HWND>& list) {
    // The direct children in their Z order, as the system enumerates them.
    for (HWND child = GetWindow(wnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        list.push_back(child);
}

bool HasNonClientArea(HWND wnd) {
    RECT client{}, window{};
    GetClientRect(wnd, &client);
    GetWindowRect(wnd, &window);
    return client.right - client.left != window.right - window.left ||
           client.bottom - client.top != window.bottom - window.top;
}

void PrintWindowTo(HWND wnd, HDC dc, bool withNonClient, bool eraseBackground) {
    auto print = [&](HDC target, LPARAM flags) {
        if (eraseBackground)
            SendMessageW(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(target), reinterpret_cast<LPARAM>(target));
        SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(target), flags);
        // The child style is tested first because GetMenu's result is undefined for a child
        // window. WM_NCPAINT carries no DC here, so it goes to the window itself and not to
        // target.
        if ((flags & PRF_NONCLIENT) && !(GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD) && GetMenu(wnd))
            SendMessageW(wnd, WM_NCPAINT, 0, 0);
    };
    // Without a frame the client area is the whole window, so the shorter print is enough.
    if (!withNonClient || !HasNonClientArea(wnd)) {
        print(dc, PRF_CLIENT | PRF_ERASEBKGND);
        return;
    }
    POINT origin{};
    if (!GetWindowOrgEx(dc, &origin) || (origin.x == 0 && origin.y == 0)) {
        print(dc, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        return;
    }
    RECT r{};
    GetWindowRect(wnd, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const TMemoryDC memory(CreateCompatibleDC(dc));
    const TBitmapHandle bitmap(CreateCompatibleBitmap(dc, width, height));
    if (!memory || !bitmap) return;
    {
        const TSelectObject select(memory.Get(), bitmap.Get());
        print(memory.Get(), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        // The target (0, 0) is a logical point, so the moved origin still places the picture: a
        // window origin of (-30, -20) puts it 30 right and 20 down.
        BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
    }
}

void PaintControlTo(TWinControl* control, TcxCanvas* canvas, const TPoint& destPoint, const TRect& sourceRect,
                    bool paintChildren, bool asWindow) {
    if (!control || (control->ComponentState() & csDestroying) || !control->HandleAllocated()) return;
    const HWND wnd = control->Handle();
    // The origin and clip changes below belong to this level; the guard undoes them on every way
    // out, so that a recursive call leaves its caller's canvas as it was.
    canvas->PushDC();
    const TScopeGuard popDC([&] { canvas->PopDC(); });

    const TPoint origin = canvas->GetWindowOrigin();
    // Shifts the origin so that sourceRect's corner falls on destPoint. With origin 0, destPoint.x
    // 30 and sourceRect.left 10 it becomes -20, and logical 10 is shown at 30. The clip below is
    // set after this, in source coordinates.
    canvas->SetWindowOrigin(
        TPoint{origin.x - (destPoint.x - sourceRect.left), origin.y - (destPoint.y - sourceRect.top)});
    canvas->IntersectClipRect(sourceRect);
    auto windowRegion = std::make_unique<TcxRegion>();
    const int regionKind = GetWindowRgn(wnd, windowRegion->Handle());
    if (regionKind == SIMPLEREGION || regionKind == COMPLEXREGION)
        canvas->SetClipRegion(std::move(windowRegion), rcmIntersect, true);

    if (canvas->RectVisible(sourceRect)) {
        // The flag is cleared afterwards only if it was not set before, so a nested paint does not
        // end an outer one's csPaintCopy.
        const bool wasPaintCopy = (control->ControlState() & csPaintCopy) != 0;
        control->SetControlState(control->ControlState() | csPaintCopy);
        const TScopeGuard restoreState([&] {
            if (!wasPaintCopy) control->SetControlState(control->ControlState() & ~TControlState(csPaintCopy));
        });
        canvas->PushState();
        const TScopeGuard popState([&] { canvas->PopState(); });
        if (!asWindow) {
            const TPoint offset = ClientOffset(wnd);
            const TPoint at = canvas->GetWindowOrigin();
            // Shifts by the frame offset for the print alone: with (8, 31), what is printed at (8,
            // 31) lands on client (0, 0). The state is popped before the children are painted, as
            // their rectangles do not include this shift.
            canvas->SetWindowOrigin(TPoint{at.x + offset.x, at.y + offset.y});
        }
        canvas->NativeCanvas()->Lock();
        const TScopeGuard unlock([&] { canvas->NativeCanvas()->Unlock(); });
        PrintWindowTo(wnd, canvas->GetHandle(), asWindow, control->DoubleBuffered());
    }

    if (!paintChildren) return;
    std::vector<HWND> windows;
    // Starts with every direct child window. The loop below takes out those belonging to the
    // control's own children, which leaves the windows the class library has no control for.
    EnumChildWindowsOf(wnd, windows);
    for (int i = 0; i < control->ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(control->Controls(i));
        if (!child || !child->HandleAllocated()) continue;
        const HWND childWnd = child->Handle();
        // Removed before the visibility and exclusion tests; otherwise a hidden control would be
        // printed by the second loop.
        windows.erase(std::remove(windows.begin(), windows.end(), childWnd), windows.end());
        if (!child->Visible() || Contains(paintExclusionList, childWnd)) continue;
        const TRect r = ChildRectIn(wnd, childWnd, asWindow);
        if (!canvas->RectVisible(r)) continue;
        // Children are painted whole, frame included, so the source is the window rectangle moved
        // to (0, 0) and asWindow is true whatever this call was given.
        PaintControlTo(child, canvas, TPoint{r.left, r.top}, TRect{0, 0, r.right - r.left, r.bottom - r.top},
                       paintChildren, true);
    }
    for (HWND childWnd : windows) {
        if (Contains(paintExclusionList, childWnd)) continue;
        const TRect r = ChildRectIn(wnd, childWnd, asWindow);
        if (!canvas->RectVisible(r)) continue;
        const TPoint at = canvas->GetWindowOrigin();
        // Puts the window's own (0, 0) at its place in the parent. The origin is put back after
        // each window, because the next rectangle is relative to the parent again.
        canvas->SetWindowOrigin(TPoint{at.x - r.left, at.y - r.top});
        PrintWindowTo(childWnd, canvas->GetHandle(), true, false);
        canvas->SetWindowOrigin(at);
    }
}

void DrawParentBackground(TWinControl* control, TcxCanvas* canvas, const TRect& rect, bool paintChildren) {
    if (!control || !control->Parent()) return;
    TWinControl* parent = control->Parent();
    // Painting the parent can make one of its children ask for this background again; without the
    // check that would recurse without end.
    if (std::find(parentPaintGuard.begin(), parentPaintGuard.end(), parent) != parentPaintGuard.end()) return;
    const HWND wnd = control->Handle();
    parentPaintGuard.push_back(parent);
    paintExclusionList.push_back(wnd);
    // Each call removes its own two entries by value, even when painting throws, so the entries of
    // outer calls for other parents stay.
    const TScopeGuard leave([&] {
        paintExclusionList.erase(std::find(paintExclusionList.begin(), paintExclusionList.end(), wnd));
        parentPaintGuard.erase(std::find(parentPaintGuard.begin(), parentPaintGuard.end(), parent));
    });
    TRect mapped = rect;
    // The parent is painted without asWindow, so its source is in client coordinates. For a
    // frameless control at (40, 10), rect (0, 0, 100, 20) maps to (40, 10, 140, 30) and is painted
    // back at (0, 0).
    MapWindowPoints(wnd, parent->Handle(), reinterpret_cast<POINT*>(&mapped), 2);
    PaintControlTo(parent, canvas, TPoint{rect.left, rect.top}, mapped, paintChildren, false);
}

// This is the list itself, not a copy: a caller that adds a window must remove it again and leave
// other entries alone.
std::vector<HWND>& PaintExclusionList() { return paintExclusionList; }

// The class library's measure of the shown cursor (the lowest drawn row of
// its mask, less the hot spot) serves here too.
void GetCursorSizeBelowHotSpot(TSize& size) {
    size = TSize{GetSystemMetrics(SM_CXCURSOR), CursorHeightBelowHotSpot()};
}

void cxDrawDesignSelection(TcxCanvas* canvas, const TRect& rect, bool selected) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const TColor color = selected ? static_cast<TColor>(RGB(0xFF, 0x90, 0x90)) : static_cast<TColor>(RGB(0xA0, 0xFF, 0xA0));
    canvas->PushState();
    canvas->SetClipRegion(std::make_unique<TcxRegion>(rect), rcmSet, true);
    canvas->FillRect(rect, color);
    canvas->GetPen()->SetColor(ScaleColor(color, 75));
    // Lines run at 45 degrees, 3 pixels apart, and the clip cuts what sticks out. For a rect from
    // (0, 0) to (40, 20) the 60 lines reach 180, well past the 60 (width plus height) needed to
    // fill the far corner.
    const int count = MulDiv(std::max(rect.right, rect.bottom), 3, 2);
    for (int i = 1; i <= count; ++i) {
        canvas->MoveTo(rect.right - 3 * i, rect.top);
        canvas->LineTo(rect.right, rect.top + 3 * i);
    }
    canvas->DrawFrame(rect, ScaleColor(color, 50));
    canvas->PopState();
    // Done after PopState, which would otherwise bring back the clip without the exclusion. With
    // rect excluded, filling the shifted rectangle shows only a one-pixel edge at the right and
    // bottom.
    canvas->ExcludeClipRect(rect);
    const TRect shadow{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    canvas->FillRect(shadow, clBtnShadow);
    canvas->ExcludeClipRect(shadow);
}

// Must not run during DrawParentBackground, whose guard expects to find its entries still in both
// lists.
void FinishPaintLists() {
    paintExclusionList.clear();
    parentPaintGuard.clear();
}
