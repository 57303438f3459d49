// The curve-editor control of the Envelope dialog: the user draws a gain
// curve over an X range; the program reads the curve back. Colours are
// Windows colour references.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audiotypes.h"

class IAudioTransformDisplay2 {
public:
    virtual ~IAudioTransformDisplay2() = default;

    // The curve sampled at LineArraySize points spread evenly over
    // ScaleXMin..ScaleXMax, each the drawn Y value (dB in the Envelope dialog).
    virtual SampleArray GetCurve() = 0;

    // --- Properties ------------------------------------------------------

    virtual int LineArraySize() = 0;
    virtual void SetLineArraySize(int Value) = 0;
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
    virtual bool LogScale() = 0;
    virtual void SetLogScale(bool Value) = 0;
    // 0 no border, 1 single line.
    virtual int BorderStyle() = 0;
    virtual void SetBorderStyle(int Value) = 0;
    // 0 straight lines between the points, 1 a smooth spline through them;
    // SplineSteepnes (1..100) sets how tightly the spline follows the points.
    virtual int SplineType() = 0;
    virtual void SetSplineType(int Value) = 0;
    virtual int SplineSteepnes() = 0;
    virtual void SetSplineSteepnes(int Value) = 0;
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
