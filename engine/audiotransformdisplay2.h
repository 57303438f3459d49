// The curve-editor control of the Envelope dialog: the user draws a gain
// curve over an X range; the program reads the curve back. Colours are
// Windows colour references; system colours (clSystemColor | COLOR_...) are
// taken too.
//
// The curve is a row of points joined by straight lines or a spline. Its
// two end points stand at ScaleXMin and ScaleXMax for good: they move up and
// down only and cannot be removed; the points between are added, moved and
// removed with the mouse (engine/editor/transformdisplay.h says how). A new control
// has the end points only, at 0: a flat curve at 0 dB.
//
// The points are kept as positions across the drawn X axis, not as X
// values: a new X range or a change of LogScale stretches the curve with the
// axis, so the curve a user drew before the range was set (as the Envelope
// dialog sets it to the selection) keeps its shape.
//
// The curve never leaves the Y range: where a spline swings past it, and
// where a point lies outside a range made smaller, the curve is held at the
// range's edge.
//
// A setter given a value it does not take raises EAudioError and changes
// nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audiotypes.h"

class IAudioTransformDisplay2 {
public:
    virtual ~IAudioTransformDisplay2() = default;

    // The curve sampled at LineArraySize points spread evenly over
    // ScaleXMin..ScaleXMax, each the drawn Y value (dB in the Envelope dialog):
    // the first at ScaleXMin, the last at ScaleXMax (with one point, the
    // value at ScaleXMin alone). On a logarithmic axis the points are still
    // evenly spaced in X; those left of the axis' start take the value at
    // its start.
    virtual SampleArray GetCurve() = 0;

    // --- Properties ------------------------------------------------------

    // 1 to 100000 (other values raise); 1024 at first.
    virtual int LineArraySize() = 0;
    virtual void SetLineArraySize(int Value) = 0;
    // The ranges take any finite values (NaN and infinities raise), in any
    // order while a caller sets both ends: an empty or reversed X range is
    // labelled at its two ends only; an empty Y range holds the curve at that
    // one value.
    virtual float ScaleXMin() = 0;
    virtual void SetScaleXMin(float Value) = 0;
    virtual float ScaleXMax() = 0;
    virtual void SetScaleXMax(float Value) = 0;
    virtual float ScaleYMin() = 0;
    virtual void SetScaleYMin(float Value) = 0;
    virtual float ScaleYMax() = 0;
    virtual void SetScaleYMax(float Value) = 0;
    virtual std::wstring ScaleXCaption() = 0;
    virtual void SetScaleXCaption(const std::wstring& Value) = 0;
    virtual std::wstring ScaleYCaption() = 0;
    virtual void SetScaleYCaption(const std::wstring& Value) = 0;
    virtual bool GridVisible() = 0;
    virtual void SetGridVisible(bool Value) = 0;
    virtual bool ScaleXVisible() = 0;
    virtual void SetScaleXVisible(bool Value) = 0;
    virtual bool ScaleYVisible() = 0;
    virtual void SetScaleYVisible(bool Value) = 0;
    // The X axis logarithmic. It starts at ScaleXMin, or three decades below
    // ScaleXMax when ScaleXMin is 0 or less; with ScaleXMax 0 or less it
    // stays linear.
    virtual bool LogScale() = 0;
    virtual void SetLogScale(bool Value) = 0;
    // 0 no border, 1 single line (other values raise).
    virtual int BorderStyle() = 0;
    virtual void SetBorderStyle(int Value) = 0;
    // 0 straight lines between the points, 1 a smooth spline through them
    // (other values raise); SplineSteepnes (1..100, others raise) sets how
    // tightly the spline follows the points: 1 swings widely past them, 100
    // runs nearly straight from point to point.
    virtual int SplineType() = 0;
    virtual void SetSplineType(int Value) = 0;
    virtual int SplineSteepnes() = 0;
    virtual void SetSplineSteepnes(int Value) = 0;
    // The texts' face, size and style; the font's colour draws the captions,
    // TextColor the scales' numbers.
    virtual void SetFont(const AudioFont& Font) = 0;
    virtual void SetBorderColor(std::uint32_t Color) = 0;
    virtual void SetBackColor(std::uint32_t Color) = 0;
    virtual void SetGridColor(std::uint32_t Color) = 0;
    virtual void SetScaleColor(std::uint32_t Color) = 0;
    virtual void SetTextColor(std::uint32_t Color) = 0;
    // The curve's colour.
    virtual void SetColor(std::uint32_t Color) = 0;
    virtual void SetPointColor(std::uint32_t Color) = 0;
};
