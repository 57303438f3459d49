// The drop shadow's record of a bar window's bounds and the seam between a
// popup and the element that opened it.
#include "ui/bars/core/dxBarShadow.h"
#include "ui/bars/manager/windows/dxBarShadowWindows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace bars_shadow_test {

// Table-driven checks of two functions that compare an opener's rectangle with a popup's, and of a
// TdxBarShadow object that records both. Right and bottom lie just outside a rectangle, so two
// rectangles share an edge when one's right or bottom equals the other's left or top and their
// ranges along that edge overlap. A SCOPED_TRACE names the case at hand, and Show prints the
// coordinates where an EqualRect comparison fails.
std::string Show(const TRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// ---------------------------------------------------------------------------
// Whether a window touches its opener
// ---------------------------------------------------------------------------

struct TouchCase {
    const char* name;
    TRect opener;
    TRect window;
    bool touches;
};

TEST(BarShadowGeometry, TouchesOwnerBoundsOnlyAlongASharedEdge) {
    // In "below" the opener's bottom 30 equals the window's top 30, and the x ranges 10..50 and
    // 20..120 overlap. In "corner only" both edges coincide, yet the ranges 10..50 and 50..100
    // have no pixel in common, so that does not count as touching.
    const TouchCase cases[] = {
        {"below", {10, 10, 50, 30}, {20, 30, 120, 90}, true},
        {"above", {10, 100, 50, 120}, {0, 40, 80, 100}, true},
        {"right", {10, 10, 50, 30}, {50, 0, 120, 60}, true},
        {"left", {100, 10, 150, 30}, {20, 20, 100, 80}, true},
        {"corner only", {10, 10, 50, 30}, {50, 30, 100, 80}, false},
        {"below, ranges apart", {10, 10, 50, 30}, {50, 30, 90, 60}, false},
        {"one pixel gap", {10, 10, 50, 30}, {20, 31, 120, 90}, false},
        {"overlapping", {10, 10, 50, 30}, {20, 20, 120, 90}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.touches, dxBarTouchesOwnerBounds(c.opener, c.window));
    }
}

// ---------------------------------------------------------------------------
// The opener edge
// ---------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    TRect opener;
    TRect window;
    // Given to dxBarOwnerEdgeRect as an argument: true makes the strip a row, false a column.
    bool horizontal;
    TRect inWindow;   // forParent False
    TRect forParent;  // forParent True
};

TEST(BarShadowGeometry, OwnerEdgeIsTheInsetStripAgainstTheOpener) {
    const TRect window{90, 70, 290, 370};
    // First case traced: the opener spans x 100..160 and the window 90..290, so the common part is
    // 100..160, or 101..159 less a pixel at each end. Minus the window's left, 90, that is 11..69.
    // The window is 200 by 300, so its last row is 299..300.
    const EdgeCase cases[] = {
        // A popup hanging below a button narrower than itself: the top row,
        // cut to the button's width less a pixel at each end.
        {"below a narrow opener", {100, 50, 160, 70}, window, true, {11, 0, 69, 1}, {101, 69, 159, 70}},
        // A button wider than the popup: the window's own width is the limit.
        {"below a wide opener", {40, 50, 400, 70}, window, true, {1, 0, 199, 1}, {91, 69, 289, 70}},
        {"above the opener", {100, 370, 160, 390}, window, true, {11, 299, 69, 300}, {101, 370, 159, 371}},
        // Beside the opener the strip is a column.
        {"right of the opener", {10, 100, 90, 120}, window, false, {0, 31, 1, 49}, {89, 101, 90, 119}},
        {"left of the opener", {290, 100, 370, 120}, window, false, {199, 31, 200, 49}, {290, 101, 291, 119}},
        {"no opener", {0, 0, 0, 0}, window, true, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"apart from the opener", {100, 40, 160, 60}, window, true, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRect inWindow = dxBarOwnerEdgeRect(c.opener, c.window, c.horizontal, false);
        // With true the strip is one pixel outside the window, on the opener's side, in the
        // coordinates both input rectangles use: row 69..70 above a window whose top is 70.
        const TRect forParent = dxBarOwnerEdgeRect(c.opener, c.window, c.horizontal, true);
        EXPECT_TRUE(EqualRect(&inWindow, &c.inWindow)) << Show(inWindow) << " expected " << Show(c.inWindow);
        EXPECT_TRUE(EqualRect(&forParent, &c.forParent)) << Show(forParent) << " expected " << Show(c.forParent);
    }
}

// ---------------------------------------------------------------------------
// The shadow's record
// ---------------------------------------------------------------------------

TEST(BarShadow, RecordsBoundsAndTheDirectionOfTheSharedEdge) {
    struct Case {
        const char* name;
        TRect owner;
        bool horizontal;
    };
    const TRect bar{90, 70, 290, 370};
    const Case cases[] = {
        {"no element", {0, 0, 0, 0}, true},
        {"element above", {100, 50, 160, 70}, true},
        {"element below", {100, 370, 160, 390}, true},
        {"element to the left", {10, 100, 90, 120}, false},
        {"element to the right", {290, 100, 370, 120}, false},
    };
    // One shadow serves the whole table, so each SetBounds has to replace what the case before
    // left, the edge direction included.
    TdxBarShadow shadow(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shadow.SetBounds(c.owner, bar);
        EXPECT_EQ(c.horizontal, shadow.IsEdgeHorizontal());
        EXPECT_TRUE(EqualRect(&shadow.OwnerBounds(), &c.owner)) << Show(shadow.OwnerBounds());
        EXPECT_TRUE(EqualRect(&shadow.BarBounds(), &bar)) << Show(shadow.BarBounds());
    }
    // Recording bounds five times must not have shown the shadow.
    EXPECT_FALSE(shadow.Visible());
    shadow.SetVisible(true);
    EXPECT_TRUE(shadow.Visible());
    shadow.SetVisible(false);
    EXPECT_FALSE(shadow.Visible());
}

}  // namespace bars_shadow_test
