/*
 * Finds the target to move to by filtering and ranking rectangles. Bounds are read from each
 * target at the time of the search, and nothing is kept between calls. A candidate is first tested
 * by the gap between facing edges, and its angle only settles equal gaps, so a near target far off
 * the axis beats a farther one straight ahead. A horizontal search that finds nothing may run a
 * second time with the source's rectangle moved.
 */
#include "ui/bars/core/dxBarKeyTips.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

// The bounds as 64-bit edges: a wrapped search moves them far outside the
// screen.
struct TKeyTipBounds {
    std::int64_t left, top, right, bottom;
    double CentreX() const { return (left + right) / 2.0; }
    double CentreY() const { return (top + bottom) / 2.0; }
};

TKeyTipBounds KeyTipBoundsOf(IdxBarKeyTipTarget* target) {
    const TRect r = target->GetScreenBounds();
    return {r.left, r.top, r.right, r.bottom};
}

// How far the line between the centres turns away from the direction, in
// degrees (0 to 180).
double KeyTipDeviation(const TKeyTipBounds& source, const TKeyTipBounds& candidate,
                       TcxAccessibilityNavigationDirection direction) {
    // Screen y grows downwards, so the angle runs clockwise: right is 0, down 90, left 180, up
    // 270. A candidate straight above gives -90, then 270, and 0 once andUp is subtracted.
    double angle = std::atan2(candidate.CentreY() - source.CentreY(), candidate.CentreX() - source.CentreX()) *
                   180.0 / std::numbers::pi;
    if (angle < 0) angle += 360;
    switch (direction) {
    case andLeft: angle -= 180; break;
    case andUp: angle -= 270; break;
    case andDown: angle -= 90; break;
    default: break;
    }
    // Takes the shorter way round the circle: for andRight an angle of 350 counts as 10.
    return angle >= 0 ? std::min(std::abs(angle), std::abs(angle - 360))
                      : std::min(std::abs(angle), std::abs(angle + 360));
}

// The gap between the facing edges; negative when the candidate is not
// wholly on that side.
std::int64_t KeyTipDistance(const TKeyTipBounds& source, const TKeyTipBounds& candidate,
                            TcxAccessibilityNavigationDirection direction) {
    switch (direction) {
    case andLeft: return source.left - candidate.right;
    case andUp: return source.top - candidate.bottom;
    case andRight: return candidate.left - source.right;
    default: return candidate.top - source.bottom;
    }
}

IdxBarKeyTipTarget* NearestKeyTipTarget(const TKeyTipBounds& source,
                                        const std::vector<IdxBarKeyTipTarget*>& candidates,
                                        TcxAccessibilityNavigationDirection direction) {
    IdxBarKeyTipTarget* best = nullptr;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    double bestDeviation = 0;
    for (IdxBarKeyTipTarget* candidate : candidates) {
        const TKeyTipBounds bounds = KeyTipBoundsOf(candidate);
        const std::int64_t distance = KeyTipDistance(source, bounds, direction);
        // Touching edges give 0 and still qualify. A source listed among its own candidates gives
        // minus its width or height, so it drops out here unless that is zero.
        if (distance < 0) continue;
        const double deviation = KeyTipDeviation(source, bounds, direction);
        if (!best || distance < bestDistance || (distance == bestDistance && deviation < bestDeviation)) {
            best = candidate;
            bestDistance = distance;
            bestDeviation = deviation;
        }
    }
    return best;
}

}  // namespace

IdxBarKeyTipTarget* dxBarGetNearestKeyTipTarget(IdxBarKeyTipTarget* source,
                                                const std::vector<IdxBarKeyTipTarget*>& candidates,
                                                TcxAccessibilityNavigationDirection direction, bool cycle) {
    if (!source || direction == andPrev || direction == andNext) return nullptr;
    TKeyTipBounds bounds = KeyTipBoundsOf(source);
    if (IdxBarKeyTipTarget* found = NearestKeyTipTarget(bounds, candidates, direction)) return found;
    if (!cycle || (direction != andLeft && direction != andRight)) return nullptr;
    // Start again from far beyond the other side of the row.
    constexpr std::int64_t farAway = 0x3FFFFFFF;
    // With andLeft, a source at 100..140 gets its right edge at farAway and keeps its width of 40,
    // so the candidate with the greatest right edge wins. The source itself, if listed, can now be
    // the answer.
    const std::int64_t shift = direction == andLeft ? farAway - bounds.right : -farAway - bounds.left;
    bounds.left += shift;
    bounds.right += shift;
    return NearestKeyTipTarget(bounds, candidates, direction);
}
