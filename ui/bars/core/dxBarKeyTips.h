// The direction search of keyboard navigation with key tips: from one bar
// object to the nearest of a list of others to its left, above, to its right
// or below. The objects are the bar accessibility helpers; the search only
// asks each for its bounds on the screen. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "ui/foundation/controls/cxAccessibility.h"

#include <vector>

// An object the search moves between: its bounds on the screen.
class IdxBarKeyTipTarget {
public:
    virtual TRect GetScreenBounds() = 0;

protected:
    ~IdxBarKeyTipTarget() = default;
};

// The candidate nearest to source in direction (andLeft, andUp, andRight,
// andDown; andPrev and andNext answer nil): of the candidates that lie
// wholly on that side of source, the one at the smallest distance between
// the facing edges, then the one whose centre deviates least from the
// direction, then the earlier in the list. With cycle, a left or right
// search that finds nothing starts again from beyond the opposite edge, so
// it wraps round the row. Nil when nothing qualifies.
IdxBarKeyTipTarget* dxBarGetNearestKeyTipTarget(IdxBarKeyTipTarget* source,
                                                const std::vector<IdxBarKeyTipTarget*>& candidates,
                                                TcxAccessibilityNavigationDirection direction, bool cycle);
