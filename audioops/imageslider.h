// The bitmap slider of the effect, filter and output-format dialogs. Its
// look comes from four bitmaps (a thumb and a ruler for each orientation;
// by default the resources "W95_HTB", "W95_HRL", "W95_VTB", "W95_VRL"): the
// ruler is stretched to the control by tiling its middle between two end
// caps, the thumb is drawn over it transparently, and tick marks below (or
// beside) it. Value is an integer in [MinValue, MaxValue]; the user drags
// the thumb, presses the ruler beside it (one step, then one every 400 ms)
// or uses the arrow, Home and End keys. OnChange fires on every change of
// Value, OnChanged at the end of a user gesture.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "platform/graphics/graphics.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

enum TSliderOrientation { soHorizontal, soVertical };

enum TSliderOption : unsigned {
    soShowFocus = 1u << 0,
    soShowPoints = 1u << 1,
    soSmooth = 1u << 2,
    soRulerOpaque = 1u << 3,
    soThumbOpaque = 1u << 4,
};
using TSliderOptions = unsigned;

inline constexpr TSliderOptions SliderDefaultOptions = soShowFocus | soShowPoints | soSmooth;

// Image indices of SetImage / GetImage.
enum TSliderImage { siHThumb = 0, siHRuler = 1, siVThumb = 2, siVRuler = 3 };

// All state and behaviour of the slider.
class TImageCustomSlider : public TCustomControl {
    AE_CLASS(TImageCustomSlider, TCustomControl)
public:
    explicit TImageCustomSlider(TComponent* owner);
    ~TImageCustomSlider() override;

    // Properties ----------------------------------------------------------
    TBitmap* ImageHThumb() { return GetImage(siHThumb); }
    TBitmap* ImageHRuler() { return GetImage(siHRuler); }
    TBitmap* ImageVThumb() { return GetImage(siVThumb); }
    TBitmap* ImageVRuler() { return GetImage(siVRuler); }
    void SetImageHThumb(TBitmap* value) { SetImage(siHThumb, value); }
    void SetImageHRuler(TBitmap* value) { SetImage(siHRuler, value); }
    void SetImageVThumb(TBitmap* value) { SetImage(siVThumb, value); }
    void SetImageVRuler(TBitmap* value) { SetImage(siVRuler, value); }
    // The image of index; nullptr restores the default resource bitmap.
    TBitmap* GetImage(int index) const { return images_[index].get(); }
    void SetImage(int index, TBitmap* bitmap);
    // Whether the image of index was supplied (not the default).
    bool IsImageStored(int index) const { return (userImages_ & (1u << index)) != 0; }
    unsigned UserImages() const { return userImages_; }

    int Increment() const { return increment_; }
    // Raises "Value must be between %d and %d" (1 and MaxValue - MinValue)
    // for a value outside that range, unless a stored design is read.
    void SetIncrement(int value);
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int value) { SetMinMax(value, maxValue_); }
    void SetMaxValue(int value) { SetMinMax(minValue_, value); }
    // An empty or inverted range is ignored (unless a design is read).
    void SetMinMax(int minValue, int maxValue);
    int NumThumbStates() const { return numThumbStates_; }
    void SetNumThumbStates(int value);
    TSliderOrientation Orientation() const { return orientation_; }
    // Swaps width and height (unless loading or updating).
    void SetOrientation(TSliderOrientation value);
    int EdgeSize() const { return edgeSize_; }
    // Ignored unless twice the value is less than the current ruler
    // image's length.
    void SetEdgeSize(int value);
    TSliderOptions Options() const { return options_; }
    void SetOptions(TSliderOptions value);
    TBevelCut BevelStyle() const { return bevelStyle_; }
    void SetBevelStyle(TBevelCut value);
    int BevelWidth() const { return bevelWidth_; }
    int Value() const { return value_; }
    // Clamps, moves the thumb and fires OnChange when the value changed.
    void SetValue(int value);

    // Tick marks of step on the canvas (for OnDrawPoints handlers).
    void DrawPoints(int step, int pointHeight, int extremePointHeight);

    // Layout, read by tests and owner-drawn ticks.
    TRect ThumbRect() const { return thumbRect_; }
    TPoint RulerOrigin() const { return rulerOrigin_; }
    TBitmap* Ruler() const { return ruler_.get(); }
    TRect PointsRect() const { return pointsRect_; }
    bool Sliding() const { return sliding_; }
    bool ThumbDown() const { return thumbDown_; }
    bool MousePressed() const { return mousePressed_; }
    bool TimerActive() const { return timerActive_; }
    int RulerLength() const;
    int ValueToOffset(int value) const;
    int OffsetToValue(int offset) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanged;
    TNotifyEvent OnDrawPoints;

    void Dispatch(TMessage& message) override;
    void DefineProperties(TFiler& filer) override;

protected:
    // Virtual operations, in this order.
    virtual bool CanModify() { return true; }
    virtual TRect GetSliderRect() const;
    virtual int GetSliderValue() const { return value_; }
    virtual void RecalcLayout();
    virtual void RangeChanged() {}
    virtual void ThumbMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void ThumbMouseMove(TShiftState shift, int x, int y);
    virtual void ThumbMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DrawThumb(TPoint origin, bool pressed);
    // Fire OnChange / OnChanged.
    virtual void Change();
    virtual void Changed();

    void Loaded() override;
    void AlignControls(TControl* control, TRect& rect) override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    // A new size lays the ruler and thumb out again (unless a design is read).
    void Resize() override;

private:
    void CreateElements();
    void BuildRuler(const TRect& r);
    void ImageChanged();
    int Inset() const { return bevelStyle_ != bvNone ? bevelWidth_ : 0; }
    int BaseOffset() const;
    TBitmap* ThumbImage() const;
    int ThumbStateWidth() const;
    int SnapThumbOffset(int offset) const;
    void SetThumbOffset(int offset);
    void InvalidateThumb();
    void StepValue(int code);
    int HitDirection(int x, int y) const;
    void TrackStep();
    void StopTracking();
    void PaintPoints(int step, int extremeHeight, int pointHeight);
    void PaintMessage(TMessage& message);

    unsigned userImages_ = 0;
    std::array<std::unique_ptr<TBitmap>, 4> images_;
    int edgeSize_ = 2;
    std::unique_ptr<TBitmap> ruler_;
    bool inPaint_ = false;
    TPoint rulerOrigin_{0, 0};
    TRect thumbRect_{0, 0, 0, 0};
    bool thumbDown_ = false;
    int numThumbStates_ = 2;
    TRect pointsRect_{0, 0, 0, 0};
    TSliderOrientation orientation_ = soHorizontal;
    TSliderOptions options_ = SliderDefaultOptions;
    TBevelCut bevelStyle_ = bvNone;
    int bevelWidth_ = 1;
    int minValue_ = 0;
    int maxValue_ = 100;
    int increment_ = 10;
    int value_ = 0;
    int hitOffset_ = 0;
    bool isFocused_ = false;
    bool sliding_ = false;
    bool mousePressed_ = false;
    bool timerActive_ = false;
    TPoint mousePos_{0, 0};
    int clickDirection_ = 0;
    bool creating_ = false;
};

// The slider the dialogs place; it adds nothing to the custom slider.
class TImageSlider : public TImageCustomSlider {
    AE_CLASS(TImageSlider, TImageCustomSlider)
public:
    explicit TImageSlider(TComponent* owner) : TImageCustomSlider(owner) {}
};
