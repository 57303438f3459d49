// The geometry of a bar window against the element that opened it: whether
// the two touch, and the seam between them. The shadow windows themselves
// are in ui/bars/manager/windows/dxBarShadowWindows.h.
#pragma once

#include "platform/graphics/graphics.h"

// Whether a window with bounds window lies against the element with bounds
// opener: one lies directly above or below the other with overlapping
// horizontal ranges, or directly beside it with overlapping vertical ranges.
bool dxBarTouchesOwnerBounds(const TRect& opener, const TRect& window);

// The one-pixel segment of the window's edge that lies against its opener,
// one pixel shorter than the shared part at each end: in window coordinates,
// or, with forParent, moved one pixel outward (onto the opener's side) and
// given in the coordinates the window's bounds are in. edgeHorizontal tells
// whether the shared edge runs horizontally (the opener is above or below).
// Empty when opener is empty or the two do not touch.
TRect dxBarOwnerEdgeRect(const TRect& opener, const TRect& window, bool edgeHorizontal, bool forParent);
