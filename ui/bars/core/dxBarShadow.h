// The drop shadow of a bar window and the seam between a popup bar window
// and the element that opened it.
//
// TdxBarShadow keeps what the bar window tells it (its bounds, the bounds of
// the element it opened from, and whether it is shown) and which way the
// edge shared with that element runs. It shows no shadow windows yet: the
// bar windows already drive it on every move, and the geometry they read
// back (IsEdgeHorizontal) is final. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

class TCustomdxBarControl;  // the base window of toolbars and menus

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

class TdxBarShadow : public TObject {
    AE_CLASS(TdxBarShadow, TObject)
public:
    explicit TdxBarShadow(TCustomdxBarControl* owner) : owner_(owner) {}

    // The element's bounds (empty when the shadow need not leave out a
    // shared edge) and the bar window's bounds, both on the screen.
    void SetBounds(const TRect& ownerBounds, const TRect& barBounds);
    void SetVisible(bool visible) { visible_ = visible; }

    TCustomdxBarControl* Owner() const { return owner_; }
    const TRect& OwnerBounds() const { return ownerBounds_; }
    const TRect& BarBounds() const { return barBounds_; }
    bool Visible() const { return visible_; }
    // The edge shared with the element runs horizontally: there is no
    // element, or the window hangs directly below or above it.
    bool IsEdgeHorizontal() const { return horizontal_; }

private:
    TCustomdxBarControl* owner_;
    TRect ownerBounds_{};
    TRect barBounds_{};
    bool horizontal_ = true;
    bool visible_ = false;
};
