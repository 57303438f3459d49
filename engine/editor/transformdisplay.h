// The engine's curve editor: TAudioTransformDisplay2 implements
// IAudioTransformDisplay2 (engine/audiotransformdisplay2.h, where its
// contract is written) as a windowed control of the class library that
// draws a curve over a grid and lets the user shape it with the mouse.
//
// Look, from the back to the front:
// - The whole client area in ScaleColor, a single line around it in
//   BorderColor with BorderStyle 1.
// - The plot in BackColor: the area right of the Y scale and above the X
//   scale (each only while visible), with a small margin where the end
//   labels need it.
// - With GridVisible, a line in GridColor across the plot at every labelled
//   value of each scale.
// - The scales' numbers in TextColor on ScaleColor: Y left of the plot, X
//   under it, at round steps (1, 2 or 5 times a power of ten) as dense as
//   the labels fit; with LogScale the X labels stand at 1, 2 and 5 times the
//   powers of ten, thinned out where they would touch.
// - The captions in the font's colour inside the plot: the Y caption at its
//   top-left corner, the X caption at its bottom-right corner, each with its
//   scale.
// - The curve in Color, one pixel wide, through every column of the plot.
// - The points: 5 x 5 squares in PointColor centred on them.
// Every text is in the font (SetFont); colours may be system colours
// (clSystemColor | COLOR_...).
//
// The mouse, in the plot:
// - A left press on a point (within 4 pixels of its centre) takes it, and
//   the point follows the mouse until the button comes up (the control holds
//   the mouse capture meanwhile). The two end points move up and down only;
//   an interior point stays at least one pixel inside its neighbours. Points
//   never leave the plot.
// - A left press elsewhere in the plot adds a point there and takes it, so
//   press, drag and release places a new point. No point is added in a
//   column that already holds one.
// - A right press on an interior point removes it; the end points stay.
// Nothing else (keys, wheel, presses on the scales) changes the curve.
#pragma once

#include "engine/audiotransformdisplay2.h"
#include "engine/editor/curveshape.h"
#include "platform/controls/controls.h"

class TAudioTransformDisplay2 : public TCustomControl, public IAudioTransformDisplay2 {
    AE_CLASS(TAudioTransformDisplay2, TCustomControl)
public:
    // 300 x 200 pixels; a flat curve at 0 dB with 1024 points over 0 to
    // 22050, Y from -20 to 20, grid and both scales visible, no captions, no
    // border, a spline of steepness 32; green curve and yellow points on
    // black, grey grid (112, 112, 112), scales in the button face colour
    // with the button text colour.
    explicit TAudioTransformDisplay2(TComponent* owner = nullptr);
    ~TAudioTransformDisplay2() override;

    // --- The curve ---------------------------------------------------------
    SampleArray GetCurve() override;

    // --- Properties (see IAudioTransformDisplay2) ---------------------------
    int LineArraySize() override { return lineArraySize_; }
    void SetLineArraySize(int Value) override;
    float ScaleXMin() override { return scaleXMin_; }
    void SetScaleXMin(float Value) override;
    float ScaleXMax() override { return scaleXMax_; }
    void SetScaleXMax(float Value) override;
    float ScaleYMin() override { return scaleYMin_; }
    void SetScaleYMin(float Value) override;
    float ScaleYMax() override { return scaleYMax_; }
    void SetScaleYMax(float Value) override;
    std::wstring ScaleXCaption() override { return scaleXCaption_; }
    void SetScaleXCaption(const std::wstring& Value) override;
    std::wstring ScaleYCaption() override { return scaleYCaption_; }
    void SetScaleYCaption(const std::wstring& Value) override;
    bool GridVisible() override { return gridVisible_; }
    void SetGridVisible(bool Value) override;
    bool ScaleXVisible() override { return scaleXVisible_; }
    void SetScaleXVisible(bool Value) override;
    bool ScaleYVisible() override { return scaleYVisible_; }
    void SetScaleYVisible(bool Value) override;
    bool LogScale() override { return logScale_; }
    void SetLogScale(bool Value) override;
    int BorderStyle() override { return borderStyle_; }
    void SetBorderStyle(int Value) override;
    int SplineType() override { return splineType_; }
    void SetSplineType(int Value) override;
    int SplineSteepnes() override { return splineSteepnes_; }
    void SetSplineSteepnes(int Value) override;
    // The control's Font (TControl::Font) takes the face, size, colour and
    // style. TControl's SetFont(TFont*) stays available beside it.
    void SetFont(const AudioFont& Font) override;
    using TControl::SetFont;
    void SetBorderColor(std::uint32_t Color) override;
    void SetBackColor(std::uint32_t Color) override;
    void SetGridColor(std::uint32_t Color) override;
    void SetScaleColor(std::uint32_t Color) override;
    void SetTextColor(std::uint32_t Color) override;
    // The curve's colour. This hides TControl::SetColor for callers that
    // hold the control by its own class; the control paints its whole area
    // itself, so TControl's Color is not shown anyway.
    void SetColor(std::uint32_t Color) override;
    void SetPointColor(std::uint32_t Color) override;

    // --- For tests ---------------------------------------------------------
    // The points as the user left them (u across the X axis, y in Y units).
    const CurveShape& Shape() const { return shape_; }
    // Where the plot stands in the client area at the current size, font and
    // settings: its left column is ScaleXMin, its right column (right - 1)
    // ScaleXMax, its top row ScaleYMax and its bottom row (bottom - 1)
    // ScaleYMin.
    TRect PlotRect();

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    struct Layout;
    class Axis;

    // The plot and the scales' labels for the client area, measured in the
    // font on canvas.
    Layout MakeLayout(TCanvas& canvas);
    // The X axis as drawn: linear, or logarithmic from LogStart().
    Axis XAxis() const;
    CurveInterpolator Interpolator() const;
    // The Y range, lowest first, and a value brought into it.
    double YLow() const;
    double YHigh() const;
    double ClampY(double value) const;
    // Pixel and curve coordinates within plot.
    static double ColumnToU(const TRect& plot, int x);
    static int UToColumn(const TRect& plot, double u);
    double RowToY(const TRect& plot, int y) const;
    int YToRow(const TRect& plot, double value) const;
    // The point within 4 pixels of (x, y), nearest first; -1 when none.
    int PointAt(const TRect& plot, int x, int y) const;
    // Moves the point being dragged to the mouse at (x, y), kept inside the
    // plot.
    void DragTo(int x, int y);
    // The stored colours as RGB for drawing.
    static TColor Rgb(std::uint32_t color);

    CurveShape shape_;
    // The point that follows the mouse, or -1.
    int dragging_ = -1;

    int lineArraySize_ = 1024;
    float scaleXMin_ = 0.0f, scaleXMax_ = 22050.0f;
    float scaleYMin_ = -20.0f, scaleYMax_ = 20.0f;
    std::wstring scaleXCaption_, scaleYCaption_;
    bool gridVisible_ = true, scaleXVisible_ = true, scaleYVisible_ = true;
    bool logScale_ = false;
    int borderStyle_ = 0;
    int splineType_ = 1;
    int splineSteepnes_ = 32;
    std::uint32_t borderColor_, backColor_, gridColor_, scaleColor_, textColor_, curveColor_, pointColor_;
};
