// The curve editor control: the default curve, mouse editing through
// messages sent to its window, straight lines against the spline, the
// number of curve points, the logarithmic axis and what it paints.
#include "engine/editor/transformdisplay.h"

#include "platform/controls/forms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr TColor kCurve = MakeColor(64, 255, 64);
constexpr TColor kPoint = MakeColor(255, 255, 0);
constexpr TColor kGrid = MakeColor(112, 112, 112);
constexpr TColor kCaption = MakeColor(168, 220, 248);
constexpr TColor kBorder = MakeColor(200, 0, 0);

// A curve editor set up as the Envelope dialog shows it, on a form that is
// never shown (the messages go to its window all the same).
class CurveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 260);
        td = new TAudioTransformDisplay2(form);
        td->SetParent(form);
        td->SetBounds(8, 0, 545, 200);
        td->SetFont(AudioFont{L"Tahoma", 7, kCaption});
        td->SetScaleXCaption(L"smpl");
        td->SetScaleYCaption(L"dB");
        plot = td->PlotRect();
        width = plot.right - plot.left;
        height = plot.bottom - plot.top;
        ASSERT_GT(width, 400);
        ASSERT_GT(height, 120);
    }
    void TearDown() override { form->Free(); }

    // The pixel of (u across the plot, y in dB) and back.
    int Column(double u) const { return plot.left + static_cast<int>(std::lround(u * (width - 1))); }
    int Row(double dB) const { return plot.top + static_cast<int>(std::lround((20.0 - dB) / 40.0 * (height - 1))); }
    double UAt(int column) const { return static_cast<double>(column - plot.left) / (width - 1); }
    double DbAt(int row) const { return 20.0 - 40.0 * (row - plot.top) / (height - 1); }

    void Send(UINT msg, WPARAM keys, int x, int y) { SendMessageW(td->Handle(), msg, keys, MAKELPARAM(x, y)); }
    void Press(int x, int y) { Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
    void DragTo(int x, int y) { Send(WM_MOUSEMOVE, MK_LBUTTON, x, y); }
    void Release(int x, int y) { Send(WM_LBUTTONUP, 0, x, y); }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    void RightClick(int x, int y) {
        Send(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
        Send(WM_RBUTTONUP, 0, x, y);
    }

    // The curve with one value per plot column.
    SampleArray CurvePerColumn() {
        td->SetLineArraySize(width);
        return td->GetCurve();
    }

    TForm* form = nullptr;
    TAudioTransformDisplay2* td = nullptr;
    TRect plot{};
    int width = 0, height = 0;
};

// Straight lines through points given as (u, dB), sampled at n points.
std::vector<double> LinesThrough(const std::vector<CurvePoint>& points, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        double u = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        std::size_t k = 1;
        while (k + 1 < points.size() && points[k].u < u) ++k;
        const CurvePoint& a = points[k - 1];
        const CurvePoint& b = points[k];
        out.push_back(a.y + (b.y - a.y) * (u - a.u) / (b.u - a.u));
    }
    return out;
}

TEST_F(CurveTest, DefaultCurveIsFlatAtZeroDecibels) {
    EXPECT_EQ(td->LineArraySize(), 1024);
    SampleArray curve = td->GetCurve();
    ASSERT_EQ(curve.size(), 1024u);
    for (float v : curve) ASSERT_EQ(v, 0.0f);
    // Both splines and lines through two points at 0 are flat; a range
    // without 0 holds the curve at its nearer edge.
    td->SetScaleYMin(3.0f);
    td->SetScaleYMax(12.0f);
    for (float v : td->GetCurve()) ASSERT_EQ(v, 3.0f);
}

// Mouse gestures, each from the default curve, and the points they leave.
// Positions are (u across the plot, dB); the expected points are where the
// pixels of those positions lie.
struct Step {
    enum Kind { kPress, kMove, kRelease, kClick, kRightClick } kind;
    double u, dB;
    int dx = 0;  // pixels added to the column
};
// An expected point: where the mouse put it (the pixel of u + dx and dB),
// or, for an end point the gesture left alone, exactly at dB.
struct Expected {
    double u, dB;
    int dx = 0;
    bool untouched = false;
};
const Expected kLeftUntouched{0, 0, 0, true}, kRightUntouched{1, 0, 0, true};
struct GestureCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expected> expected;
};

TEST_F(CurveTest, MouseGesturesAddMoveAndRemovePoints) {
    using S = Step;
    const GestureCase cases[] = {
        {"a click on empty space adds a point",
         {{S::kClick, 0.5, 10}},
         {kLeftUntouched, {0.5, 10}, kRightUntouched}},
        {"press, drag and release places a new point where it is released",
         {{S::kPress, 0.25, 0}, {S::kMove, 0.4, -5}, {S::kRelease, 0.3, -10}},
         {kLeftUntouched, {0.3, -10}, kRightUntouched}},
        {"a press within reach of a point takes it instead of adding one",
         {{S::kClick, 0.5, 0}, {S::kPress, 0.5, 0, 3}, {S::kRelease, 0.6, 12}},
         {kLeftUntouched, {0.6, 12}, kRightUntouched}},
        {"an end point moves up and down only",
         {{S::kPress, 0, 0}, {S::kRelease, 0.2, 15}},
         {{0, 15}, kRightUntouched}},
        {"the right end point too",
         {{S::kPress, 1, 0}, {S::kRelease, 0.7, -8}},
         {kLeftUntouched, {1, -8}}},
        {"a point dragged past its neighbour stops a column before it",
         {{S::kClick, 0.3, 5}, {S::kClick, 0.6, -5}, {S::kPress, 0.3, 5}, {S::kRelease, 0.9, 5}},
         {kLeftUntouched, {0.6, 5, -1}, {0.6, -5}, kRightUntouched}},
        {"a point dragged beyond the plot stays on its edge",
         {{S::kClick, 0.5, 0}, {S::kPress, 0.5, 0}, {S::kRelease, 0.5, 30}},
         {kLeftUntouched, {0.5, 20}, kRightUntouched}},
        {"a right click removes an interior point",
         {{S::kClick, 0.5, 10}, {S::kClick, 0.7, -10}, {S::kRightClick, 0.5, 10}},
         {kLeftUntouched, {0.7, -10}, kRightUntouched}},
        {"a right click on an end point or on empty space changes nothing",
         {{S::kRightClick, 0, 0}, {S::kRightClick, 1, 0}, {S::kRightClick, 0.5, 10}},
         {kLeftUntouched, kRightUntouched}},
        {"moving the mouse without a point taken changes nothing",
         {{S::kMove, 0.5, 10}, {S::kRelease, 0.5, 10}},
         {kLeftUntouched, kRightUntouched}},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* fresh = new TAudioTransformDisplay2(form);
        fresh->SetParent(form);
        fresh->SetBounds(8, 0, 545, 200);
        fresh->SetFont(AudioFont{L"Tahoma", 7, kCaption});
        fresh->SetScaleXCaption(L"smpl");
        fresh->SetScaleYCaption(L"dB");
        fresh->SetSplineType(0);
        td->Free();
        td = fresh;
        ASSERT_EQ(td->PlotRect().left, plot.left);

        for (const Step& s : c.steps) {
            int x = Column(s.u) + s.dx, y = Row(s.dB);
            switch (s.kind) {
                case Step::kPress: Press(x, y); break;
                case Step::kMove: DragTo(x, y); break;
                case Step::kRelease: Release(x, y); break;
                case Step::kClick: Click(x, y); break;
                case Step::kRightClick: RightClick(x, y); break;
            }
        }
        std::vector<CurvePoint> expected;
        for (const Expected& e : c.expected) {
            int row = std::clamp(Row(e.dB), static_cast<int>(plot.top), static_cast<int>(plot.bottom) - 1);
            expected.push_back({UAt(Column(e.u) + e.dx), e.untouched ? e.dB : DbAt(row)});
        }
        const CurveShape& shape = td->Shape();
        ASSERT_EQ(shape.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < shape.Count(); ++i) {
            EXPECT_NEAR(shape.Point(i).u, expected[static_cast<std::size_t>(i)].u, 1e-9) << "point " << i;
            EXPECT_NEAR(shape.Point(i).y, expected[static_cast<std::size_t>(i)].y, 1e-4) << "point " << i;
        }
        SampleArray curve = td->GetCurve();
        std::vector<double> lines = LinesThrough(expected, td->LineArraySize());
        ASSERT_EQ(curve.size(), lines.size());
        for (std::size_t i = 0; i < curve.size(); ++i) ASSERT_NEAR(curve[i], lines[i], 1e-4) << "sample " << i;
    }
}

TEST_F(CurveTest, PressesOutsideThePlotAddNothing) {
    Click(plot.left - 10, Row(10));          // on the Y scale
    Click(Column(0.5), plot.bottom + 5);     // on the X scale
    Click(Column(0.5), Row(0) + 14);         // in the plot: this one counts
    EXPECT_EQ(td->Shape().Count(), 3);
}

// Two interior points, one up and one down, each on a column of its own.
class ShapeTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        Click(Column(1.0 / 3), Row(10));
        Click(Column(2.0 / 3), Row(-10));
        ASSERT_EQ(td->Shape().Count(), 4);
        for (int i = 0; i < 4; ++i) cols.push_back(Column(td->Shape().Point(i).u) - plot.left);
    }
    std::vector<int> cols;  // sample index of each point in CurvePerColumn
};

TEST_F(ShapeTest, LinesAreStraightAndTheSplineIsSmoothThroughTheSamePoints) {
    td->SetSplineType(0);
    SampleArray lines = CurvePerColumn();
    td->SetSplineType(1);
    SampleArray spline = CurvePerColumn();
    for (int i = 0; i < 4; ++i) {
        std::size_t at = static_cast<std::size_t>(cols[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(lines[at], td->Shape().Point(i).y, 1e-4) << "lines miss point " << i;
        EXPECT_NEAR(spline[at], td->Shape().Point(i).y, 1e-4) << "spline misses point " << i;
    }
    // Lines: constant steps within a segment, a kink at the point. Spline:
    // the step left of the point matches the step right of it, and it
    // leaves the straight line between the points.
    std::size_t p = static_cast<std::size_t>(cols[1]);
    auto stepAt = [](const SampleArray& c, std::size_t i) { return c[i + 1] - c[i]; };
    EXPECT_NEAR(stepAt(lines, p - 20), stepAt(lines, p - 5), 1e-4);
    EXPECT_GT(std::fabs(stepAt(lines, p) - stepAt(lines, p - 1)), 0.1);
    EXPECT_LT(std::fabs(stepAt(spline, p) - stepAt(spline, p - 1)), 0.02);
    double apart = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) apart = std::max(apart, std::fabs(double(spline[i]) - lines[i]));
    EXPECT_GT(apart, 0.5);
}

TEST_F(ShapeTest, SteeperSplinesKeepCloserToStraightLines) {
    td->SetSplineType(0);
    SampleArray lines = CurvePerColumn();
    td->SetSplineType(1);
    double previous = std::numeric_limits<double>::infinity();
    for (int steepness : {1, 10, 32, 100}) {
        td->SetSplineSteepnes(steepness);
        SampleArray spline = CurvePerColumn();
        double apart = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            apart = std::max(apart, std::fabs(double(spline[i]) - lines[i]));
        EXPECT_LT(apart, previous) << "steepness " << steepness;
        previous = apart;
    }
    EXPECT_LT(previous, 1.5) << "steepness 100 is nearly straight";
}

TEST_F(ShapeTest, TheCurveNeverLeavesTheYRange) {
    // A loose spline swings past a point at the top of the range.
    Press(Column(1.0 / 3), Row(10));
    Release(Column(1.0 / 3), Row(20));
    td->SetSplineSteepnes(1);
    int atTop = 0;
    for (float v : CurvePerColumn()) {
        ASSERT_LE(v, 20.0f);
        ASSERT_GE(v, -20.0f);
        if (v == 20.0f) ++atTop;
    }
    EXPECT_GE(atTop, 3) << "the swing past the point is held at the top";
}

TEST_F(CurveTest, CurveSizesFromOneToOneHundredThousand) {
    td->SetSplineType(0);
    Press(Column(0), Row(0));
    Release(Column(0), Row(10));  // the left end at 10 dB, a line down to 0
    const double left = DbAt(Row(10));
    struct {
        int size;
        std::vector<double> expected;  // at a few indices: first, middle, last
    } cases[] = {
        {1, {left}},                               // the value at ScaleXMin
        {2, {left, 0.0}},                          // both ends
        {3, {left, left / 2, 0.0}},
        {100000, {left, left * (1 - 49999.5 / 99999), 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        td->SetLineArraySize(c.size);
        EXPECT_EQ(td->LineArraySize(), c.size);
        SampleArray curve = td->GetCurve();
        ASSERT_EQ(curve.size(), static_cast<std::size_t>(c.size));
        EXPECT_NEAR(curve.front(), c.expected.front(), 1e-4);
        EXPECT_NEAR(curve.back(), c.expected.back(), 1e-4);
        if (c.expected.size() == 3) {
            double middle = (curve[(curve.size() - 1) / 2] + curve[curve.size() / 2]) / 2.0;
            EXPECT_NEAR(middle, c.expected[1], 1e-4);
        }
    }
}

TEST_F(CurveTest, BadPropertyValuesRaiseAndChangeNothing) {
    td->SetLineArraySize(500);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        const char* name;
        std::function<void()> set;
    } cases[] = {
        {"LineArraySize 0", [&] { td->SetLineArraySize(0); }},
        {"LineArraySize -1", [&] { td->SetLineArraySize(-1); }},
        {"LineArraySize 100001", [&] { td->SetLineArraySize(100001); }},
        {"LineArraySize INT_MIN", [&] { td->SetLineArraySize(INT_MIN); }},
        {"SplineSteepnes 0", [&] { td->SetSplineSteepnes(0); }},
        {"SplineSteepnes 101", [&] { td->SetSplineSteepnes(101); }},
        {"SplineType 2", [&] { td->SetSplineType(2); }},
        {"BorderStyle -1", [&] { td->SetBorderStyle(-1); }},
        {"ScaleXMin NaN", [&] { td->SetScaleXMin(nan); }},
        {"ScaleXMax infinite", [&] { td->SetScaleXMax(inf); }},
        {"ScaleYMin NaN", [&] { td->SetScaleYMin(nan); }},
        {"ScaleYMax infinite", [&] { td->SetScaleYMax(-inf); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.set(), EAudioError);
        EXPECT_EQ(td->LineArraySize(), 500);
        EXPECT_EQ(td->SplineSteepnes(), 32);
        EXPECT_EQ(td->SplineType(), 1);
        EXPECT_EQ(td->BorderStyle(), 0);
        EXPECT_EQ(td->ScaleXMin(), 0.0f);
        EXPECT_EQ(td->ScaleXMax(), 22050.0f);
        EXPECT_EQ(td->ScaleYMin(), -20.0f);
        EXPECT_EQ(td->ScaleYMax(), 20.0f);
    }
    EXPECT_EQ(td->GetCurve().size(), 500u);
}

TEST_F(CurveTest, ANewXRangeStretchesTheCurveWithTheAxis) {
    td->SetSplineType(0);
    Click(Column(0.25), Row(10));
    SampleArray before = td->GetCurve();
    // As the Envelope dialog does for a selection: the range of samples.
    td->SetScaleXMax(5000000.0f);
    td->SetScaleXMin(1000000.0f);
    EXPECT_EQ(td->PlotRect().left, plot.left) << "the Y scale is unchanged";
    EXPECT_EQ(td->GetCurve(), before);
}

TEST_F(CurveTest, OnALogarithmicAxisTheCurveIsShapedAsDrawn) {
    td->SetSplineType(0);
    td->SetScaleXMin(20.0f);
    td->SetScaleXMax(20000.0f);
    td->SetLogScale(true);
    plot = td->PlotRect();
    width = plot.right - plot.left;
    // A point a third across: 200 Hz on an axis of three decades.
    Click(Column(1.0 / 3), Row(10));
    const double u = td->Shape().Point(1).u, peak = DbAt(Row(10));
    const double pointHz = 20.0 * std::pow(1000.0, u);
    td->SetLineArraySize(19981);  // one value per hertz from 20 to 20000
    SampleArray curve = td->GetCurve();
    auto at = [&](double hz) { return curve[static_cast<std::size_t>(std::lround(hz - 20))]; };
    EXPECT_NEAR(at(pointHz), peak, 0.02);
    // Halfway across the plot between 20 Hz and the point: the geometric
    // mean of their frequencies, not the arithmetic one.
    EXPECT_NEAR(at(std::sqrt(20.0 * pointHz)), peak / 2, 0.05);
    EXPECT_GT(std::fabs(at((20.0 + pointHz) / 2) - peak / 2), 1.0);
    EXPECT_NEAR(at(20), 0.0, 1e-4);
    EXPECT_NEAR(at(20000), 0.0, 1e-4);

    // From 0 the axis starts three decades below its end: values under
    // that start take the left end's value.
    td->SetScaleXMin(0.0f);
    td->SetLineArraySize(22051);
    td->SetScaleXMax(22050.0f);
    curve = td->GetCurve();
    EXPECT_NEAR(curve[22], 0.0, 1e-4);
    EXPECT_NEAR(curve[static_cast<std::size_t>(std::lround(22.05 * std::pow(1000.0, u)))], peak, 0.05);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

class PaintTest : public CurveTest {
protected:
    // The control painted into a 32-bit bitmap.
    std::unique_ptr<TBitmap> Paint() {
        auto bitmap = std::make_unique<TBitmap>(td->Width(), td->Height(), pf32bit);
        td->PaintTo(bitmap->Canvas()->Handle(), 0, 0);
        return bitmap;
    }
    static int CountColour(TBitmap& b, const TRect& r, TColor colour) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (b.Canvas()->Pixels(x, y) == colour) ++n;
        return n;
    }
};

TEST_F(PaintTest, TheCurveRunsThroughEveryColumnAtItsValue) {
    Click(Column(0.3), Row(12));
    Click(Column(0.7), Row(-15));
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        td->SetSplineType(type);
        SampleArray curve = CurvePerColumn();
        auto bitmap = Paint();
        for (int i = 0; i < width; ++i) {
            int x = plot.left + i;
            bool nearPoint = false;
            for (int k = 0; k < td->Shape().Count(); ++k)
                nearPoint |= std::abs(x - Column(td->Shape().Point(k).u)) <= 3;
            if (nearPoint) continue;
            // The line from this column to the next covers the rows between
            // their values; the value's own row is among them.
            int row = Row(curve[static_cast<std::size_t>(i)]);
            bool found = false;
            for (int y = row - 1; y <= row + 1; ++y) found |= bitmap->Canvas()->Pixels(x, y) == kCurve;
            ASSERT_TRUE(found) << "no curve colour near row " << row << " in column " << x;
            // Far above and below it, no curve.
            for (int y : {row - 30, row + 30}) {
                if (y > plot.top && y < plot.bottom - 1) {
                    ASSERT_NE(bitmap->Canvas()->Pixels(x, y), kCurve) << "column " << x << " row " << y;
                }
            }
        }
        // The points in their colour, the end points included.
        for (int k = 0; k < td->Shape().Count(); ++k) {
            const CurvePoint& p = td->Shape().Point(k);
            EXPECT_EQ(bitmap->Canvas()->Pixels(Column(p.u), Row(p.y)), kPoint) << "point " << k;
        }
    }
}

TEST_F(PaintTest, GridScalesCaptionsAndBorderInTheirColours) {
    td->SetBorderColor(kBorder);
    auto bitmap = Paint();
    const TColor scale = ColorToRGB(clBtnFace), text = ColorToRGB(clBtnText);
    // No border: the scale colour reaches the corner.
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), scale);
    // Grid lines across the plot: whole rows and columns in the grid colour
    // (the 0 dB row carries the curve).
    int gridRows = 0, gridColumns = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
        if (CountColour(*bitmap, TRect{plot.left, y, plot.right, y + 1}, kGrid) > width * 3 / 4) ++gridRows;
    for (int x = plot.left; x < plot.right; ++x)
        if (CountColour(*bitmap, TRect{x, plot.top, x + 1, plot.bottom}, kGrid) > height * 3 / 4) ++gridColumns;
    EXPECT_GE(gridRows, 3);
    EXPECT_GE(gridColumns, 3);
    // Numbers in the text colour on both scales.
    EXPECT_GT(CountColour(*bitmap, TRect{0, plot.top, plot.left, plot.bottom}, text), 20);
    EXPECT_GT(CountColour(*bitmap, TRect{plot.left, plot.bottom, plot.right, td->Height()}, text), 20);
    // Captions in the font's colour in the plot's corners.
    EXPECT_GT(CountColour(*bitmap, TRect{plot.left, plot.top, plot.left + 30, plot.top + 20}, kCaption), 5);
    EXPECT_GT(CountColour(*bitmap, TRect{plot.right - 40, plot.bottom - 20, plot.right, plot.bottom}, kCaption), 5);

    // Without grid, scales and captions the plot is back colour and curve.
    td->SetGridVisible(false);
    td->SetScaleXVisible(false);
    td->SetScaleYVisible(false);
    td->SetBorderStyle(1);
    plot = td->PlotRect();
    EXPECT_EQ(plot.left, 1);
    EXPECT_EQ(plot.bottom, td->Height() - 1);
    bitmap = Paint();
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), kBorder);
    EXPECT_EQ(bitmap->Canvas()->Pixels(td->Width() - 1, td->Height() - 1), kBorder);
    const TRect inside{plot.left, plot.top, plot.right, plot.bottom};
    const int all = (plot.right - plot.left) * (plot.bottom - plot.top);
    EXPECT_EQ(CountColour(*bitmap, inside, clBlack) + CountColour(*bitmap, inside, kCurve) +
                  CountColour(*bitmap, inside, kPoint),
              all);
}

TEST_F(PaintTest, EmptyAndReversedRangesStillGiveAndDrawTheCurve) {
    struct {
        float xMin, xMax, yMin, yMax;
        float value;  // of the default curve
    } cases[] = {
        {100, 100, -20, 20, 0},   // no X span
        {500, 100, -20, 20, 0},   // X reversed
        {0, 22050, 5, 5, 5},      // a single Y value
        {0, 22050, 20, -20, 0},   // Y reversed
        {0, 0, 0, 0, 0},          // nothing at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xMin << ".." << c.xMax << ", " << c.yMin << ".." << c.yMax);
        td->SetScaleXMin(c.xMin);
        td->SetScaleXMax(c.xMax);
        td->SetScaleYMin(c.yMin);
        td->SetScaleYMax(c.yMax);
        for (float v : td->GetCurve()) ASSERT_EQ(v, c.value);
        plot = td->PlotRect();
        ASSERT_GT(plot.right - plot.left, 400);
        auto bitmap = Paint();
        EXPECT_GE(CountColour(*bitmap, plot, kCurve), (plot.right - plot.left) * 9 / 10);
    }
}

TEST_F(PaintTest, LogarithmicAxisLabelsItsDecades) {
    td->SetScaleXMin(20.0f);
    td->SetScaleXMax(20000.0f);
    td->SetLogScale(true);
    plot = td->PlotRect();
    auto bitmap = Paint();
    // A grid column at 100, 1000 and 10000 Hz: a third of the way apart.
    for (double hz : {100.0, 1000.0, 10000.0}) {
        int x = plot.left + static_cast<int>(std::lround(std::log10(hz / 20.0) / 3.0 * (plot.right - plot.left - 1)));
        EXPECT_GT(CountColour(*bitmap, TRect{x, plot.top, x + 1, plot.bottom}, kGrid), (plot.bottom - plot.top) / 2)
            << hz << " Hz";
    }
}

}  // namespace
