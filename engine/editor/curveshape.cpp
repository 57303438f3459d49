#include "engine/editor/curveshape.h"

#include <algorithm>
#include <cmath>

CurveShape::CurveShape(double y) : points_{{0.0, y}, {1.0, y}} {}

int CurveShape::Insert(double u, double y, double minGap) {
    // The first point at or right of u; the new point goes before it.
    auto next = std::lower_bound(points_.begin(), points_.end(), u,
                                 [](const CurvePoint& p, double value) { return p.u < value; });
    if (next == points_.begin() || next == points_.end()) return -1;
    if (u - std::prev(next)->u < minGap || next->u - u < minGap) return -1;
    const auto index = next - points_.begin();
    points_.insert(next, CurvePoint{u, y});
    return static_cast<int>(index);
}

void CurveShape::Move(int index, double u, double y, double minGap) {
    CurvePoint& p = points_[static_cast<std::size_t>(index)];
    p.y = y;
    if (IsEndPoint(index)) return;
    double lo = points_[static_cast<std::size_t>(index) - 1].u + minGap;
    double hi = points_[static_cast<std::size_t>(index) + 1].u - minGap;
    if (lo <= hi) p.u = std::clamp(u, lo, hi);
}

bool CurveShape::Remove(int index) {
    if (index <= 0 || index >= Count() - 1) return false;
    points_.erase(points_.begin() + index);
    return true;
}

CurveInterpolator::CurveInterpolator(const CurveShape& shape, CurveKind kind, double tension)
    : kind_(kind), tension_(std::max(tension, 0.01)), sinhTension_(std::sinh(tension_)) {
    for (int i = 0; i < shape.Count(); ++i) points_.push_back(shape.Point(i));
    const std::size_t n = points_.size();
    curvature_.assign(n, 0.0);
    if (kind_ != CurveKind::kSpline || n < 3) return;

    // Slope continuity at each interior point i gives one row of a
    // tridiagonal system in the second derivatives z (z at the ends is 0):
    //   alpha h[i-1] z[i-1] + beta (h[i-1] + h[i]) z[i] + alpha h[i] z[i+1]
    //     = slope[i] - slope[i-1]
    // with alpha = 1/t^2 - 1/(t sinh t) and beta = coth(t)/t - 1/t^2 for the
    // tension t; t -> 0 gives the cubic spline's 1/6 and 1/3. beta > alpha,
    // so the system is diagonally dominant and solved without pivoting.
    const double t = tension_;
    const double alpha = 1.0 / (t * t) - 1.0 / (t * std::sinh(t));
    const double beta = 1.0 / (t * std::tanh(t)) - 1.0 / (t * t);
    const std::size_t m = n - 2;
    std::vector<double> diag(m), upper(m), rhs(m);
    auto h = [&](std::size_t i) { return points_[i + 1].u - points_[i].u; };
    auto slope = [&](std::size_t i) { return (points_[i + 1].y - points_[i].y) / h(i); };
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t i = k + 1;
        diag[k] = beta * (h(i - 1) + h(i));
        upper[k] = alpha * h(i);
        rhs[k] = slope(i) - slope(i - 1);
    }
    // Forward elimination (the lower diagonal of row k is alpha h[k]), then
    // back substitution.
    for (std::size_t k = 1; k < m; ++k) {
        const double factor = alpha * h(k) / diag[k - 1];
        diag[k] -= factor * upper[k - 1];
        rhs[k] -= factor * rhs[k - 1];
    }
    for (std::size_t k = m; k-- > 0;) {
        double z = rhs[k];
        if (k + 1 < m) z -= upper[k] * curvature_[k + 2];
        curvature_[k + 1] = z / diag[k];
    }
}

double CurveInterpolator::operator()(double u) const {
    if (!(u > points_.front().u)) return points_.front().y;
    if (u >= points_.back().u) return points_.back().y;
    auto next = std::upper_bound(points_.begin(), points_.end(), u,
                                 [](double value, const CurvePoint& p) { return value < p.u; });
    const std::size_t i = static_cast<std::size_t>(next - points_.begin()) - 1;
    const CurvePoint& a = points_[i];
    const CurvePoint& b = points_[i + 1];
    const double h = b.u - a.u;
    const double w = (u - a.u) / h;
    double value = a.y * (1.0 - w) + b.y * w;
    if (kind_ == CurveKind::kSpline) {
        // Between two points the spline is the straight line plus, for each
        // end, its second derivative times the hyperbolic bend that has
        // that second derivative at its own end and none at the other.
        const double t = tension_;
        const double bendA = std::sinh(t * (1.0 - w)) / sinhTension_ - (1.0 - w);
        const double bendB = std::sinh(t * w) / sinhTension_ - w;
        value += h * h / (t * t) * (curvature_[i] * bendA + curvature_[i + 1] * bendB);
    }
    return value;
}
