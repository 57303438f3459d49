/*
 * Draws an editable curve over a plot with numbered scales and samples it for callers. Points keep
 * X as a position u from 0 to 1 across the plot, so new X limits relabel the axis without moving
 * them. MakeLayout places the plot and its numbers; Paint uses it directly and the mouse handlers
 * through PlotRect, so both share one geometry. A left press takes or inserts a point and sets
 * dragging_, moves and the release go through DragTo, and a right press removes a point.
 */
#include "engine/editor/transformdisplay.h"

#include "engine/editor/audiofont.h"
#include "engine/editor/axisstep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMaxLineArraySize = 100000;
// How far from a point's centre a press still takes it, in pixels.
constexpr int kPointReach = 4;
// Half the side of a point's square.
constexpr int kPointRadius = 2;
// Space between the plot and the scales' numbers, and between two numbers.
constexpr int kLabelGap = 4;
constexpr int kLabelSpacing = 12;

// Digits after the point that a value of the given step needs (at most 9).
int DecimalsFor(double step) {
    // A step of 0.05 has -log10 = 1.3 and gets 2 digits. The 1e-9 keeps 0.1 at 1 digit when its
    // logarithm comes out a hair above 1. The negated test also sends NaN to 0 digits.
    if (step >= 1.0 || !(step > 0.0)) return 0;
    return std::min(9, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

std::wstring FormatValue(double value, int decimals) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", decimals, value);
    std::wstring result = text;
    // "-0" and "-0.0" read as zero.
    if (result[0] == L'-' && result.find_first_not_of(L"-0.") == std::wstring::npos) result.erase(0, 1);
    return result;
}

void CheckFinite(float value, const wchar_t* property) {
    // An infinite or NaN limit would spread through every pixel mapping and the step loops, so the
    // setters refuse it before storing.
    if (!std::isfinite(value)) throw EAudioError(L"%s must be a finite number.", {property});
}

}  // namespace

// ---------------------------------------------------------------------------
// Axis and layout
// ---------------------------------------------------------------------------

// The X axis as drawn: u = 0 at its left end, 1 at its right end.
class TAudioTransformDisplay2::Axis {
public:
    Axis(double lo, double hi, bool log) : lo_(lo), hi_(hi), log_(log) {}
    bool IsLog() const { return log_; }
    double Low() const { return lo_; }
    double High() const { return hi_; }
    // u of the value x; values left of a logarithmic axis' start give 0.
    double ToU(double x) const {
        // On an axis from 20 to 20000 the value 200 gives log(10) / log(1000), a third of the way.
        // The early 0 also keeps zero and negative values out of the logarithm.
        if (log_) return x <= lo_ ? 0.0 : std::min(1.0, std::log(x / lo_) / std::log(hi_ / lo_));
        // Not clamped, unlike the logarithmic case. An axis of no length maps everything to 0
        // instead of dividing by zero.
        return hi_ == lo_ ? 0.0 : (x - lo_) / (hi_ - lo_);
    }

private:
    double lo_, hi_;
    bool log_;
};

struct TAudioTransformDisplay2::Layout {
    struct Label {
        int at;  // the column (X) or row (Y) it marks
        std::wstring text;
    };
    TRect client{};
    TRect plot{};
    std::vector<Label> xLabels, yLabels;
    int textHeight = 0;
    // Two pixels each way are the least the pixel maps can take, as they divide by the width or
    // height minus one.
    bool drawable() const { return plot.right - plot.left >= 2 && plot.bottom - plot.top >= 2; }
};

TAudioTransformDisplay2::Axis TAudioTransformDisplay2::XAxis() const {
    // A logarithmic axis needs a positive range; from 0 (or below) it starts
    // three decades under its end. Without a positive end it stays linear.
    if (logScale_ && scaleXMax_ > 0.0f) {
        // With limits 0 and 20000 the axis starts at 20. A minimum at or above the maximum falls
        // through to the linear axis, which copes with empty and reversed ranges.
        double start = scaleXMin_ > 0.0f ? scaleXMin_ : scaleXMax_ / 1000.0;
        if (start < scaleXMax_) return Axis(start, scaleXMax_, true);
    }
    return Axis(scaleXMin_, scaleXMax_, false);
}

// Works in a fixed order: margins from the text height, then the Y numbers, whose width sets the
// plot's left edge, then the X numbers, which need the final plot width.
TAudioTransformDisplay2::Layout TAudioTransformDisplay2::MakeLayout(TCanvas& canvas) {
    Layout layout;
    layout.client = ClientRect();
    TRect inner = layout.client;
    if (borderStyle_ == 1) InflateRect(&inner, -1, -1);
    // Every measurement below depends on this font, and Paint goes on to draw its text with it.
    canvas.SetFont(TControl::Font());
    const int th = std::max(1, canvas.TextHeight(L"0"));
    layout.textHeight = th;
    const Axis x = XAxis();

    // Room for the scales: the X numbers under the plot, half a line above
    // and below it for the top and bottom Y numbers, half the widest X
    // number right of it.
    const int bottomMargin = scaleXVisible_ ? th + 2 * kLabelGap : scaleYVisible_ ? th / 2 + 1 : 0;
    const int topMargin = scaleYVisible_ ? th / 2 + 1 : 0;
    const int rightMargin = scaleXVisible_ ? canvas.TextWidth(FormatValue(x.High(), 0)) / 2 + 2 : 0;
    TRect plot{inner.left, inner.top + topMargin, inner.right - rightMargin, inner.bottom - bottomMargin};

    // Y numbers first: their width decides where the plot starts.
    const double yLow = YLow(), yHigh = YHigh();
    std::vector<double> yValues;
    const int plotHeight = plot.bottom - plot.top;
    if (yHigh > yLow && plotHeight >= 2) {
        // About one number for every two lines of text: a plot 200 pixels high with 13-pixel text
        // asks for 7 intervals.
        int count = std::max(1, plotHeight / (2 * th));
        double step = NiceAxisStep((yHigh - yLow) / count);
        // Multiplying a whole k by the step avoids the drift of repeated adding, and the tiny
        // slack keeps limits that fall on a step. From -1 to 1 by 0.5, k runs from -2 to 2 and
        // gives five numbers.
        for (double k = std::ceil(yLow / step - 1e-9); k * step <= yHigh + step * 1e-9; k += 1.0)
            yValues.push_back(k * step);
        int decimals = DecimalsFor(step);
        // The row is a placeholder, filled in below once the plot is known to be drawable.
        for (double v : yValues) layout.yLabels.push_back({0, FormatValue(v, decimals)});
    } else {
        // With equal limits both numbers land on the plot's middle row, where YToRow puts every
        // value then.
        yValues = {yLow, yHigh};
        for (double v : yValues) layout.yLabels.push_back({0, FormatValue(v, DecimalsFor(std::fabs(v)))});
    }
    if (scaleYVisible_) {
        int widest = 0;
        for (const auto& label : layout.yLabels) widest = std::max(widest, canvas.TextWidth(label.text));
        // Only the left edge moves here, so the height that the number count was based on still
        // holds.
        plot.left += widest + 2 * kLabelGap;
    }
    layout.plot = plot;
    // With no room for a plot the pixel maps must not be called, so the layout goes back without
    // any numbers.
    if (!layout.drawable()) {
        layout.yLabels.clear();
        return layout;
    }
    for (std::size_t i = 0; i < yValues.size(); ++i) layout.yLabels[i].at = YToRow(plot, yValues[i]);

    // X numbers: as dense as they fit side by side.
    const int plotWidth = plot.right - plot.left;
    auto column = [&](double value) { return UToColumn(plot, x.ToU(value)); };
    auto fits = [&](const std::vector<Layout::Label>& labels) {
        for (std::size_t i = 1; i < labels.size(); ++i) {
            int room = labels[i].at - labels[i - 1].at;
            // Numbers are centred on their columns, so half of each width lies between them:
            // widths 20 and 30 need 25 + 12 = 37 pixels.
            int need = (canvas.TextWidth(labels[i].text) + canvas.TextWidth(labels[i - 1].text)) / 2 + kLabelSpacing;
            if (room < need) return false;
        }
        return true;
    };
    if (x.IsLog()) {
        // 1, 2 and 5 times each power of ten; where they touch, the powers
        // of ten alone, every one that keeps its distance from the last.
        std::vector<Layout::Label> all, decades;
        // Starts at the power of ten at or below the low end and skips what falls outside. From 20
        // to 20000 the first e is 1, where 10 is dropped and 20 and 50 are kept.
        for (int e = static_cast<int>(std::floor(std::log10(x.Low()))); e <= std::ceil(std::log10(x.High())); ++e) {
            for (double m : {1.0, 2.0, 5.0}) {
                double v = m * std::pow(10.0, e);
                if (v < x.Low() * (1 - 1e-9) || v > x.High() * (1 + 1e-9)) continue;
                // Below 1 each power of ten needs one more digit: e = -2 prints 0.01 with two.
                Layout::Label label{column(v), FormatValue(v, std::max(0, -e))};
                all.push_back(label);
                if (m == 1.0 && (decades.empty() || fits({decades.back(), label}))) decades.push_back(label);
            }
        }
        layout.xLabels = fits(all) ? all : decades;
    } else if (x.High() > x.Low()) {
        // The width of the numbers depends on the step and the step on that width, so it starts
        // from a guess and tries again. On 400 pixels the guess allows 10 intervals; if the widest
        // number is 35 pixels, the next pass uses 47 and allows 8. After three passes the last set
        // stands.
        int extent = 40;
        for (int pass = 0; pass < 3; ++pass) {
            int count = std::max(1, plotWidth / extent);
            double step = NiceAxisStep((x.High() - x.Low()) / count);
            int decimals = DecimalsFor(step);
            layout.xLabels.clear();
            int widest = 0;
            for (double k = std::ceil(x.Low() / step - 1e-9); k * step <= x.High() + step * 1e-9; k += 1.0) {
                layout.xLabels.push_back({column(k * step), FormatValue(k * step, decimals)});
                widest = std::max(widest, canvas.TextWidth(layout.xLabels.back().text));
            }
            if (widest + kLabelSpacing <= extent) break;
            extent = widest + kLabelSpacing;
        }
    } else {
        // An empty or reversed range: its two ends only.
        int decimals = DecimalsFor(std::fabs(x.Low()));
        // The right edge of a rectangle is exclusive, so the last column of the plot is right - 1.
        layout.xLabels = {{plot.left, FormatValue(x.Low(), decimals)},
                          {plot.right - 1, FormatValue(x.High(), decimals)}};
    }
    return layout;
}

// The mouse handlers have no paint canvas at hand, so a one-pixel bitmap serves to measure the
// text. The layout is worked out anew on each call and so follows the current properties and
// client size.
TRect TAudioTransformDisplay2::PlotRect() {
    TBitmap measure(1, 1, pf32bit);
    return MakeLayout(*measure.Canvas()).plot;
}

// ---------------------------------------------------------------------------
// Construction and properties
// ---------------------------------------------------------------------------

TAudioTransformDisplay2::TAudioTransformDisplay2(TComponent* owner)
    : TCustomControl(owner),
      borderColor_(clBlack),
      backColor_(clBlack),
      gridColor_(MakeColor(112, 112, 112)),
      scaleColor_(clBtnFace),
      textColor_(clBtnText),
      curveColor_(MakeColor(64, 255, 64)),
      pointColor_(MakeColor(255, 255, 0)) {
    // Paint fills the whole client area first, which is what csOpaque promises.
    SetControlStyle(ControlStyle() | csOpaque);
    SetDoubleBuffered(true);
    SetBounds(0, 0, 300, 200);
}

TAudioTransformDisplay2::~TAudioTransformDisplay2() = default;

void TAudioTransformDisplay2::SetLineArraySize(int Value) {
    // Checked before storing, so a refused value leaves the old one in place. No repaint follows,
    // because this count shapes only what GetCurve returns; Paint samples once per pixel column.
    if (Value < 1 || Value > kMaxLineArraySize)
        throw EAudioError(L"The curve must have from 1 to %d points; %d was asked for.", {kMaxLineArraySize, Value});
    lineArraySize_ = Value;
}

// The order of the two limits is not checked, so they can be set one after the other. XAxis and
// MakeLayout handle a minimum at or above the maximum.
void TAudioTransformDisplay2::SetScaleXMin(float Value) {
    CheckFinite(Value, L"ScaleXMin");
    scaleXMin_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetScaleXMax(float Value) {
    CheckFinite(Value, L"ScaleXMax");
    scaleXMax_ = Value;
    Invalidate();
}

// The limits may be reversed: the top row always stands for the maximum as set, while YLow and
// YHigh sort the pair wherever a range is needed.
void TAudioTransformDisplay2::SetScaleYMin(float Value) {
    CheckFinite(Value, L"ScaleYMin");
    scaleYMin_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetScaleYMax(float Value) {
    CheckFinite(Value, L"ScaleYMax");
    scaleYMax_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetScaleXCaption(const std::wstring& Value) {
    scaleXCaption_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetScaleYCaption(const std::wstring& Value) {
    scaleYCaption_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetGridVisible(bool Value) {
    gridVisible_ = Value;
    Invalidate();
}

// Hiding a scale gives its margin back to the plot and also hides its caption, which Paint draws
// only with the scale.
void TAudioTransformDisplay2::SetScaleXVisible(bool Value) {
    scaleXVisible_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetScaleYVisible(bool Value) {
    scaleYVisible_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetLogScale(bool Value) {
    logScale_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetBorderStyle(int Value) {
    if (Value != 0 && Value != 1) throw EAudioError(L"BorderStyle must be 0 or 1, not %d.", {Value});
    borderStyle_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetSplineType(int Value) {
    if (Value != 0 && Value != 1) throw EAudioError(L"SplineType must be 0 or 1, not %d.", {Value});
    splineType_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetSplineSteepnes(int Value) {
    if (Value < 1 || Value > 100) throw EAudioError(L"SplineSteepnes must be from 1 to 100, not %d.", {Value});
    splineSteepnes_ = Value;
    Invalidate();
}

void TAudioTransformDisplay2::SetFont(const AudioFont& font) {
    TFont f;
    AssignAudioFont(f, font);
    TControl::SetFont(&f);
}

void TAudioTransformDisplay2::SetBorderColor(std::uint32_t color) {
    borderColor_ = color;
    Invalidate();
}

void TAudioTransformDisplay2::SetBackColor(std::uint32_t color) {
    backColor_ = color;
    Invalidate();
}

void TAudioTransformDisplay2::SetGridColor(std::uint32_t color) {
    gridColor_ = color;
    Invalidate();
}

// This colour fills the whole client area, so it is what shows around the plot behind the numbers.
void TAudioTransformDisplay2::SetScaleColor(std::uint32_t color) {
    scaleColor_ = color;
    Invalidate();
}

void TAudioTransformDisplay2::SetTextColor(std::uint32_t color) {
    textColor_ = color;
    Invalidate();
}

// Sets the colour of the curve itself; the plot's background belongs to SetBackColor.
void TAudioTransformDisplay2::SetColor(std::uint32_t color) {
    curveColor_ = color;
    Invalidate();
}

void TAudioTransformDisplay2::SetPointColor(std::uint32_t color) {
    pointColor_ = color;
    Invalidate();
}

// ---------------------------------------------------------------------------
// The curve
// ---------------------------------------------------------------------------

double TAudioTransformDisplay2::YLow() const { return std::min(scaleYMin_, scaleYMax_); }
double TAudioTransformDisplay2::YHigh() const { return std::max(scaleYMin_, scaleYMax_); }
// Points keep their own Y when the limits narrow, so values are clamped at the moment they are
// drawn, hit-tested or returned. std::clamp needs low <= high, which the sorted limits guarantee.
double TAudioTransformDisplay2::ClampY(double value) const { return std::clamp(value, YLow(), YHigh()); }

// Paint and GetCurve both evaluate through this, so the line on screen and the returned values
// follow the same settings.
CurveInterpolator TAudioTransformDisplay2::Interpolator() const {
    // Steepness 1 to 100 is a tension of 0.1 (nearly the cubic spline) to
    // 10 (nearly straight lines) per interval.
    return CurveInterpolator(shape_, splineType_ == 1 ? CurveKind::kSpline : CurveKind::kLines,
                             splineSteepnes_ / 10.0);
}

SampleArray TAudioTransformDisplay2::GetCurve() {
    const CurveInterpolator curve = Interpolator();
    const Axis axis = XAxis();
    const int n = lineArraySize_;
    SampleArray result(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double u = 0.0;
        // A single point is taken at u = 0, the left end, which also avoids dividing by n - 1 = 0.
        if (n > 1) {
            // Evenly over the X range; on a linear axis that is evenly over
            // the plot, whatever the range's values.
            double fraction = static_cast<double>(i) / (n - 1);
            // The samples are even in X, not in pixels. From 20 to 20000 with three points, the
            // middle one is X = 10010, at u of about 0.9. Where a logarithmic axis stands in for a
            // minimum of 0, samples left of its start take the value at u = 0.
            u = axis.IsLog() ? axis.ToU(scaleXMin_ + (static_cast<double>(scaleXMax_) - scaleXMin_) * fraction)
                             : fraction;
        }
        result[static_cast<std::size_t>(i)] = static_cast<float>(ClampY(curve(u)));
    }
    return result;
}

// ---------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------

TColor TAudioTransformDisplay2::Rgb(std::uint32_t color) { return ColorToRGB(color); }

// Dividing by the width minus one puts 0 and 1 exactly on the first and last columns; the width
// must be at least 2. Columns outside the plot count as its nearest edge.
double TAudioTransformDisplay2::ColumnToU(const TRect& plot, int x) {
    return std::clamp(static_cast<double>(x - plot.left) / (plot.right - plot.left - 1), 0.0, 1.0);
}

// The inverse of ColumnToU, rounded to the nearest column: in a plot 101 wide, u = 0.5 is 50
// columns from the left. It does not clamp, so u has to be in range already.
int TAudioTransformDisplay2::UToColumn(const TRect& plot, double u) {
    return plot.left + static_cast<int>(std::lround(u * (plot.right - plot.left - 1)));
}

double TAudioTransformDisplay2::RowToY(const TRect& plot, int y) const {
    // Rows grow downwards, so fraction 0 is the top row and gives the maximum. The height must be
    // at least 2.
    double fraction = std::clamp(static_cast<double>(y - plot.top) / (plot.bottom - plot.top - 1), 0.0, 1.0);
    return scaleYMax_ - fraction * (static_cast<double>(scaleYMax_) - scaleYMin_);
}

int TAudioTransformDisplay2::YToRow(const TRect& plot, double value) const {
    const int height = plot.bottom - plot.top;
    // Equal limits would divide by zero below, so every value goes to the middle row.
    if (scaleYMax_ == scaleYMin_) return plot.top + height / 2;
    // From -1 to 1 on 101 rows, the value 0.5 gives fraction 0.25 and lands 25 rows below the top.
    double fraction = (scaleYMax_ - value) / (static_cast<double>(scaleYMax_) - scaleYMin_);
    return std::clamp<int>(plot.top + static_cast<int>(std::lround(fraction * (height - 1))), plot.top,
                           plot.bottom - 1);
}

int TAudioTransformDisplay2::PointAt(const TRect& plot, int x, int y) const {
    // Returns -1 when no point is in reach. Among several the smallest dx + dy wins, and on a tie
    // the lower index.
    int best = -1, bestDistance = 0;
    for (int i = 0; i < shape_.Count(); ++i) {
        const CurvePoint& p = shape_.Point(i);
        int px = UToColumn(plot, p.u);
        // The same clamped row that Paint uses, so a point beyond the Y limits is picked up at the
        // edge where it is drawn.
        int py = YToRow(plot, ClampY(p.y));
        int dx = std::abs(x - px), dy = std::abs(y - py);
        if (dx > kPointReach || dy > kPointReach) continue;
        if (best < 0 || dx + dy < bestDistance) {
            best = i;
            bestDistance = dx + dy;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TAudioTransformDisplay2::Paint() {
    TCanvas& canvas = *Canvas();
    const Layout layout = MakeLayout(canvas);
    const TRect& plot = layout.plot;

    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Rgb(scaleColor_));
    canvas.FillRect(layout.client);
    if (borderStyle_ == 1) {
        canvas.Brush()->SetColor(Rgb(borderColor_));
        canvas.FrameRect(layout.client);
    }
    // The curve and grid code below relies on a plot of at least two pixels each way.
    if (!layout.drawable()) return;
    canvas.Brush()->SetColor(Rgb(backColor_));
    canvas.FillRect(plot);

    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetWidth(1);
    if (gridVisible_) {
        canvas.Pen()->SetColor(Rgb(gridColor_));
        for (const auto& label : layout.xLabels) {
            canvas.MoveTo(label.at, plot.top);
            // GDI leaves out the end pixel of a line, so ending at the exclusive bottom edge still
            // covers the last row.
            canvas.LineTo(label.at, plot.bottom);
        }
        for (const auto& label : layout.yLabels) {
            canvas.MoveTo(plot.left, label.at);
            canvas.LineTo(plot.right, label.at);
        }
    }

    // The numbers beside the plot, the captions inside it.
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetColor(Rgb(textColor_));
    const TRect& client = layout.client;
    if (scaleYVisible_) {
        // Right-aligned: each number ends kLabelGap pixels left of the plot and is centred on its
        // row.
        for (const auto& label : layout.yLabels)
            canvas.TextOut(plot.left - kLabelGap - canvas.TextWidth(label.text), label.at - layout.textHeight / 2,
                           label.text);
    }
    if (scaleXVisible_) {
        for (const auto& label : layout.xLabels) {
            int width = canvas.TextWidth(label.text);
            // Keeps the end numbers inside the client area. The inner max stops the upper bound
            // from dropping below the lower one when a number is wider than the control, which
            // std::clamp does not allow.
            int left = std::clamp<int>(label.at - width / 2, client.left, std::max<int>(client.left, client.right - width));
            canvas.TextOut(left, plot.bottom + kLabelGap, label.text);
        }
    }
    // The captions take the colour of the control's own font, the numbers that of textColor_.
    canvas.Font()->SetColor(Rgb(TControl::Font()->Color()));
    if (scaleYVisible_ && !scaleYCaption_.empty()) canvas.TextOut(plot.left + 3, plot.top + 2, scaleYCaption_);
    if (scaleXVisible_ && !scaleXCaption_.empty())
        canvas.TextOut(plot.right - 3 - canvas.TextWidth(scaleXCaption_), plot.bottom - 2 - layout.textHeight,
                       scaleXCaption_);
    // The point squares below are filled, so the brush must be solid again.
    canvas.Brush()->SetStyle(bsSolid);

    // The curve through every column, then the points on it.
    const CurveInterpolator curve = Interpolator();
    // One vertex per column. A drawable plot has at least two, so line.back() below is valid.
    std::vector<TPoint> line;
    line.reserve(static_cast<std::size_t>(plot.right - plot.left));
    for (int x = plot.left; x < plot.right; ++x) line.push_back({x, YToRow(plot, ClampY(curve(ColumnToU(plot, x))))});
    canvas.Pen()->SetColor(Rgb(curveColor_));
    canvas.Polyline(line);
    // Polyline does not draw its final pixel, so the last column is set by hand.
    canvas.SetPixels(line.back().x, line.back().y, Rgb(curveColor_));
    canvas.Brush()->SetColor(Rgb(pointColor_));
    for (int i = 0; i < shape_.Count(); ++i) {
        const CurvePoint& p = shape_.Point(i);
        int px = UToColumn(plot, p.u);
        int py = YToRow(plot, ClampY(p.y));
        // Right and bottom are exclusive; the + 1 makes a square of 5 by 5 pixels centred on the
        // point.
        canvas.FillRect(TRect{px - kPointRadius, py - kPointRadius, px + kPointRadius + 1, py + kPointRadius + 1});
    }
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TAudioTransformDisplay2::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    const TRect plot = PlotRect();
    if (plot.right - plot.left < 2 || plot.bottom - plot.top < 2) return;
    // Half a column apart: each point has a column of its own.
    const double minGap = 0.5 / (plot.right - plot.left - 1);
    // Looked up before anything is inserted, so a press near a point takes that point. The reach
    // extends past the plot's edge, which is why only inserting demands a press inside.
    int index = PointAt(plot, x, y);
    if (button == mbLeft) {
        if (index < 0) {
            TPoint at{x, y};
            if (!PtInRect(&plot, at)) return;
            index = shape_.Insert(ColumnToU(plot, x), ClampY(RowToY(plot, y)), minGap);
            // A negative index means no point was added, so there is nothing to redraw or drag.
            if (index < 0) return;
            Invalidate();
        }
        // Holds for a new point too, so the press that inserts it can go straight on to drag it.
        dragging_ = index;
    } else if (button == mbRight && index >= 0 && shape_.Remove(index)) {
        // dragging_ is an index into shape_ and may name another point once one is gone, so a drag
        // under way ends here.
        dragging_ = -1;
        Invalidate();
    }
}

void TAudioTransformDisplay2::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (dragging_ < 0) return;
    // The button came up where this control did not hear it.
    if (!(shift & ssLeft)) {
        // Without this the point would go on following the pointer with no button held.
        dragging_ = -1;
        return;
    }
    DragTo(x, y);
}

void TAudioTransformDisplay2::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && dragging_ >= 0) {
        // The release position counts as the last step of the drag, so it is applied before
        // dragging_ is cleared.
        DragTo(x, y);
        dragging_ = -1;
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

// Needs dragging_ to hold a valid index; both callers check that it is not negative. The plot is
// measured again on each step.
void TAudioTransformDisplay2::DragTo(int x, int y) {
    const TRect plot = PlotRect();
    if (plot.right - plot.left < 2 || plot.bottom - plot.top < 2) return;
    // End points lack a neighbour on one side, so looking up both is only possible for the points
    // between them.
    if (!shape_.IsEndPoint(dragging_)) {
        // A column of its own between its neighbours' columns.
        int left = UToColumn(plot, shape_.Point(dragging_ - 1).u) + 1;
        // Neighbours at columns 100 and 110 leave 101 to 109.
        int right = UToColumn(plot, shape_.Point(dragging_ + 1).u) - 1;
        // With no free column between the neighbours, left exceeds right, which std::clamp does
        // not allow. x then stays as it is, and Move gets the minimum gap to work with.
        if (left <= right) x = std::clamp(x, left, right);
    }
    // The gap is half a column, as for inserting: 0.005 in a plot 101 pixels wide.
    shape_.Move(dragging_, ColumnToU(plot, x), ClampY(RowToY(plot, y)), 0.5 / (plot.right - plot.left - 1));
    Invalidate();
}
