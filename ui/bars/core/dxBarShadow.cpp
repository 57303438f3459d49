/*
 * Works out where a bar window and the element that opened it meet. The touch test compares the
 * raw bounds, and the edge routine runs it first, so the geometry after it can assume a shared
 * edge. That geometry is written once, for an edge that runs horizontally; a vertical edge is
 * handled by swapping the axes on the way in and again on the way out. Nothing is kept between
 * calls, and both rectangles must be in the same coordinates.
 */
#include "ui/bars/core/dxBarShadow.h"

#include <windows.h>

#include <algorithm>

namespace {

// Swaps the x and y axes, so a left edge becomes a top edge. Applying it twice gives the first
// rectangle back, which is what lets dxBarOwnerEdgeRect undo it at the end.
TRect Transposed(const TRect& r) { return TRect{r.top, r.left, r.bottom, r.right}; }

}  // namespace

bool dxBarTouchesOwnerBounds(const TRect& opener, const TRect& window) {
    const TRect& o = opener;
    const TRect& w = window;
    // The edges must be equal, so a gap or an overlap of one pixel does not count as touching. The
    // range tests are strict: rectangles that meet only at a corner share no edge and fail both
    // this test and the next.
    const bool aboveOrBelow = (o.bottom == w.top || o.top == w.bottom) && o.left < w.right && w.left < o.right;
    const bool beside = (o.right == w.left || o.left == w.right) && o.top < w.bottom && w.top < o.bottom;
    return aboveOrBelow || beside;
}

TRect dxBarOwnerEdgeRect(const TRect& opener, const TRect& window, bool edgeHorizontal, bool forParent) {
    if (IsRectEmpty(&opener) || !dxBarTouchesOwnerBounds(opener, window)) return TRect{};
    // Both rectangles relative to the window's top left corner, and turned
    // so that the shared edge runs horizontally.
    TRect r{0, 0, window.right - window.left, window.bottom - window.top};
    // Works on a copy, since opener is const, and shifts it by the window's origin so that it can
    // be compared with r, which starts at 0, 0.
    TRect o = opener;
    OffsetRect(&o, -window.left, -window.top);
    if (!edgeHorizontal) {
        r = Transposed(r);
        o = Transposed(o);
    }
    // r.top is 0 here, so this asks whether the opener ends exactly where the window begins. As
    // the two are known to touch, the other branch takes the opposite edge, which is the bottom
    // one, or the right one when the axes are swapped.
    if (r.top == o.bottom) {  // the opener is above
        r.bottom = r.top + 1;
        if (forParent) OffsetRect(&r, 0, -1);
    } else {
        r.top = r.bottom - 1;
        if (forParent) OffsetRect(&r, 0, 1);
    }
    // Trims the segment to the shared range, less one pixel at each end. With window 100, 50, 300,
    // 200 and opener 120, 30, 180, 50, the opener is 20, -20, 80, 0 relative to the window, and
    // the result runs from 21 to 79. A shared part of two pixels or fewer leaves right at or
    // before left, which IsRectEmpty counts as empty.
    r.left = std::max(o.left + 1, r.left + 1);
    r.right = std::min(o.right - 1, r.right - 1);
    // The axes are swapped back before the window's origin is added, because left and top are
    // offsets along the real axes. In the example above, forParent gives 121, 49, 179, 50.
    if (!edgeHorizontal) r = Transposed(r);
    if (forParent) OffsetRect(&r, window.left, window.top);
    return r;
}
