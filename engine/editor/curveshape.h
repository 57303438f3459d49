// The shape behind the curve editor (engine/editor/transformdisplay.h): control
// points over a unit axis, joined by straight lines or by a spline under
// tension. No window here; the control maps the unit axis to its plot and
// its scale.
#pragma once

#include <cstddef>
#include <vector>

// A control point: u from 0 (the axis' left end) to 1 (its right end), y in
// the caller's units (decibels in the curve editor).
struct CurvePoint {
    double u = 0.0;
    double y = 0.0;
};

// The points of a curve, ordered by u with u strictly increasing. The first
// point stands at u 0 and the last at u 1, always: they can be moved up and
// down but neither sideways nor away.
class CurveShape {
public:
    // A flat curve at y: the two end points only.
    explicit CurveShape(double y = 0.0);

    // --- Queries ---------------------------------------------------------
    int Count() const { return static_cast<int>(points_.size()); }
    // index from 0 to Count() - 1.
    const CurvePoint& Point(int index) const { return points_[static_cast<std::size_t>(index)]; }
    bool IsEndPoint(int index) const { return index == 0 || index == Count() - 1; }

    // --- Changes ---------------------------------------------------------
    // Inserts a point at (u, y) where it belongs and returns its index, or
    // -1 (nothing changes) when u is not at least minGap away from both
    // points around it (which also refuses u at or beyond the ends).
    int Insert(double u, double y, double minGap);
    // Moves point index to (u, y): an end point takes y only; an interior
    // point's u is kept at least minGap inside its neighbours (where they
    // leave no such room it stays where it is sideways).
    void Move(int index, double u, double y, double minGap);
    // Removes an interior point; an end point stays and false is returned.
    bool Remove(int index);

private:
    std::vector<CurvePoint> points_;
};

// How the points are joined.
enum class CurveKind {
    kLines,   // straight lines from point to point
    kSpline,  // a smooth curve through every point (see CurveInterpolator)
};

// The curve through a shape's points as a function of u, fixed when made
// (a later change of the shape needs a new interpolator).
//
// The spline is a natural spline under tension: between two points it
// mixes a straight line with hyperbolic sines, its slope and curvature are
// continuous across the points, and it has no curvature at the ends.
// tension (taken as at least 0.01) is the product of the tension and the
// width of each interval: near 0 the curve is the ordinary cubic spline,
// which swings widely past points that change direction; around 3 it bends
// near the points and runs nearly straight between them; at 10 it is
// hardly told from straight lines. As tension is relative to each
// interval, points close together bend as tightly as points far apart.
class CurveInterpolator {
public:
    CurveInterpolator(const CurveShape& shape, CurveKind kind, double tension);

    // The curve at u; below 0 the first point's value, above 1 the last's.
    double operator()(double u) const;

private:
    std::vector<CurvePoint> points_;
    // The spline's second derivatives at the points (all zero for lines).
    std::vector<double> curvature_;
    CurveKind kind_;
    double tension_;
    double sinhTension_;
};
