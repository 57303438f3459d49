// The drop shadow of a floating bar window or an open menu: up to two
// shadow windows placed behind the bar window, down and right of it. Part 0
// shadows the bar window; part 1, when a menu hangs from an element of a
// toolbar (a button or the toolbar's mark), shadows that element, and the
// two are joined so that one shadow runs round the element and the menu.
// The shadow is d pixels wide: 4 with layered shadow windows, else 2.
//
// The bar window passes its bounds on every move and shows or hides the
// shadow with itself. Window thread only.
#pragma once

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "ui/bars/core/dxBarShadow.h"
#include "ui/foundation/popups/dxShadowWindow.h"

#include <windows.h>

class TCustomdxBarControl;
class TdxBarShadow;

// One shadow window of a bar shadow, owned by the bar window.
class TdxBarShadowPart : public TdxCustomShadowWindow {
    AE_CLASS(TdxBarShadowPart, TdxCustomShadowWindow)
public:
    explicit TdxBarShadowPart(TdxBarShadow* shadow);
    TdxBarShadow* Shadow() const { return shadow_; }
    // The window's bounds; shown there while the shadow is visible.
    void SetPartBounds(const TRect& r);

private:
    TdxBarShadow* shadow_;
};

class TdxBarShadow : public TObject {
    AE_CLASS(TdxBarShadow, TObject)
public:
    explicit TdxBarShadow(TCustomdxBarControl* owner) : owner_(owner) {}
    ~TdxBarShadow() override;

    // The bounds of the element the window opened from (empty when the
    // shadow is not joined to one) and the bar window's bounds, both on
    // the screen. A visible shadow whose size or element changed is built
    // again; otherwise only part 0 moves.
    void SetBounds(const TRect& ownerBounds, const TRect& barBounds);
    // Shown: the parts are built; hidden: the parts are hidden and kept.
    void SetVisible(bool visible);
    void Rebuild();
    void FreeParts();
    // 4 pixels with layered shadow windows, else 2.
    int GetShadowSize() const;

    TCustomdxBarControl* Owner() const { return owner_; }
    const TRect& OwnerBounds() const { return ownerBounds_; }
    const TRect& BarBounds() const { return barBounds_; }
    bool Visible() const { return visible_; }
    // The edge shared with the element runs horizontally: there is no
    // element, or the window hangs directly below or above it.
    bool IsEdgeHorizontal() const { return horizontal_; }
    // Part 0 (the bar window's) or 1 (the element's); nil when absent.
    TdxBarShadowPart* Part(int index) const { return parts_[index]; }

private:
    void Build();
    // The bar window's shape at the origin: its window region, else its
    // bounds; empty without a handle.
    TRegionHandle CreateOwnerRegion() const;
    // Takes both regions.
    void CreatePart(int index, const TRect& r, TRegionHandle shadow, TRegionHandle owner);

    TCustomdxBarControl* owner_;
    TRect ownerBounds_{};
    TRect barBounds_{};
    bool horizontal_ = true;
    TdxBarShadowPart* parts_[2] = {nullptr, nullptr};
    bool visible_ = false;
};
