// TRzProgressBar: a windowless control that shows a percentage as a bar,
// solid, in segments (LED) or as a gradient, inside a layered border, with
// an optional text of the percentage or of parts complete.
//
// The control paints its whole area (csOpaque, so its parent never erases
// under it) into one off-screen bitmap and copies that to the screen once:
// changing Percent repaints at once without flicker. With ThemeAware set
// and visual styles on it draws the system's "progress" elements instead of
// its border and solid bar.
//
// Vertical bars grow from the bottom, horizontal ones from the left; the
// orientation follows the shape whenever the bounds change (taller than
// wide is vertical). A Percent of 100 or more shows a full bar.
//
// Every setter stores a changed value and repaints at once (FlatColor,
// FlatColorAdjustment and ThemeAware invalidate: the repaint comes later);
// an unchanged value does nothing.
//
// Window thread only.
#pragma once

#include "imaging/RzCommon.h"
#include "imaging/gradientfill.h"
#include "platform/controls/controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum TBarStyle { bsTraditional, bsLED, bsGradient };
enum TOrientation { orHorizontal, orVertical };

using TProgressChangeEvent = std::function<void(TObject* sender, int percent)>;

class TRzCustomProgressBar : public TGraphicControl, public IRzFrameControllerNotify {
    AE_CLASS(TRzCustomProgressBar, TGraphicControl)
public:
    // 200 x 24, horizontal, bsTraditional, percent text on.
    explicit TRzCustomProgressBar(TComponent* owner);
    // Leaves its frame controller's list.
    ~TRzCustomProgressBar() override;

    // --- Frame controller ---
    // Called by the linked controller for every push: with the controller's
    // FrameVisible on, the chosen settings among FrameStyle (BorderOuter),
    // FrameColor (FlatColor, with no adjustment), Color (BackColor) and
    // ParentColor are taken; then the bar invalidates.
    virtual void FrameControllerChanged() override;
    TRzFrameController* FrameController() const { return frameController_; }
    // Leaves the old controller's list and joins the new one's (which
    // pushes everything to the bar); cleared when the controller is freed.
    virtual void SetFrameController(TRzFrameController* value);
    // Which controller settings the bar follows (all sixteen by default).
    TRzFrameControllerNotifications FrameControllerNotifications() const { return frameControllerNotifications_; }
    void SetFrameControllerNotifications(TRzFrameControllerNotifications value) {
        frameControllerNotifications_ = value & fccAll;
    }

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }  // owned by its owner, not counted
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;
    void Notification(TComponent* component, TOperation operation) override;
    void DefinePublishedProperties(TFiler& filer) override;

    // --- The value ---
    std::uint16_t Percent() const { return percent_; }
    // Stores a changed value, fires OnChange, repaints at once. No upper
    // limit: 100 and more show a full bar.
    virtual void SetPercent(std::uint16_t value);
    // Parts mode: TotalParts (0 .. 2147483647) resets PartsComplete and
    // Percent to 0 when it changes (not while loading). PartsComplete is
    // held to at most TotalParts and, with TotalParts not 0, sets Percent to
    // the rounded share (halves to even).
    std::uint32_t PartsComplete() const { return partsComplete_; }
    virtual void SetPartsComplete(std::uint32_t value);
    std::uint32_t TotalParts() const { return totalParts_; }
    virtual void SetTotalParts(std::uint32_t value);

    // --- Look ---
    TBarStyle BarStyle() const { return barStyle_; }
    // Also turns ShowPercent off and InteriorOffset to 1 for bsLED, and
    // ShowPercent on and InteriorOffset to 0 for the other styles.
    virtual void SetBarStyle(TBarStyle value);
    TOrientation Orientation() const { return orientation_; }
    virtual void SetOrientation(TOrientation value);
    // The filled part (and the text's colour over the empty part; it is
    // also the font's colour).
    TColor BarColor() const { return barColor_; }
    virtual void SetBarColor(TColor value);
    TColor BarColorStop() const { return barColorStop_; }
    // The empty part (and the text's colour over the filled part).
    TColor BackColor() const { return backColor_; }
    virtual void SetBackColor(TColor value);
    TColor BackColorStop() const { return backColorStop_; }
    TGradientDirection GradientDirection() const { return gradientDirection_; }
    // Segments of the LED style (1 .. 100).
    int NumSegments() const { return numSegments_; }
    virtual void SetNumSegments(int value);
    // Gap between border and bar, drawn in BackColor.
    std::uint8_t InteriorOffset() const { return interiorOffset_; }
    virtual void SetInteriorOffset(std::uint8_t value);
    bool ShowPercent() const { return showPercent_; }
    virtual void SetShowPercent(bool value);
    // The text shows "complete / total" instead of the percentage.
    bool ShowParts() const { return showParts_; }
    virtual void SetShowParts(bool value);

    // --- Border ---
    TFrameStyleEx BorderOuter() const { return borderOuter_; }
    virtual void SetBorderOuter(TFrameStyleEx value);
    TFrameStyleEx BorderInner() const { return borderInner_; }
    virtual void SetBorderInner(TFrameStyleEx value);
    // The solid band between the two borders, in BorderColor.
    int BorderWidth() const { return borderWidth_; }
    virtual void SetBorderWidth(int value);
    // Background under the borders and colour of the band.
    TColor BorderColor() const { return borderColor_; }
    virtual void SetBorderColor(TColor value);
    // Width (1 ..) of the fsStatus and fsPopup bevels.
    int BevelWidth() const { return bevelWidth_; }
    virtual void SetBevelWidth(int value);
    // Base colour of the flat border styles, shifted in lightness by
    // FlatColorAdjustment (negative darker).
    TColor FlatColor() const { return flatColor_; }
    virtual void SetFlatColor(TColor value);
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    virtual void SetFlatColorAdjustment(int value);
    // Use the visual style when one is active.
    bool ThemeAware() const { return themeAware_; }
    virtual void SetThemeAware(bool value);

    // --- Events ---
    // After every change of Percent, with the new value.
    TProgressChangeEvent OnChange;

    // The orientation follows the new shape.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    virtual void Change();
    void Paint() override;

    // The filled and empty parts of r for the solid and gradient styles.
    void BarRects(const TRect& r, TRect& filled, TRect& empty) const;
    // The text of the bar ("" without ShowPercent).
    std::wstring BarText() const;

    std::uint16_t percent_ = 0;
    TBarStyle barStyle_ = bsTraditional;
    TOrientation orientation_ = orHorizontal;
    TColor barColor_ = clHighlight;
    TColor barColorStop_ = clHotLight;
    TColor backColor_ = clWhite;
    TColor backColorStop_ = clBtnFace;
    TGradientDirection gradientDirection_ = gdHorizontalCenter;
    int numSegments_ = 20;
    std::uint8_t interiorOffset_ = 0;
    bool showPercent_ = true;
    bool showParts_ = false;
    std::uint32_t partsComplete_ = 0;
    std::uint32_t totalParts_ = 0;
    TFrameStyleEx borderOuter_ = fsLowered;
    TFrameStyleEx borderInner_ = fsNone;
    int borderWidth_ = 0;
    TColor borderColor_ = clBtnFace;
    int bevelWidth_ = 1;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    bool themeAware_ = true;
    TRzFrameController* frameController_ = nullptr;
    TRzFrameControllerNotifications frameControllerNotifications_ = fccAll;

private:
    void PaintThemedLed(TCanvas* canvas, const TRect& r, int percent);
    void PaintSegments(TCanvas* canvas, const TRect& r, int percent);
    void PaintText(TCanvas* canvas, const TRect& r, const TRect& clip, const std::wstring& text);
    // The bitmap each paint is composed in, kept between paints: making a
    // bitmap and its DC costs far more than painting a meter.
    TCanvas* PaintBuffer(int width, int height);

    std::unique_ptr<TBitmap> buffer_;
};

// The progress bar with its gradient's second colours and layout.
class TRzProgressBar : public TRzCustomProgressBar {
    AE_CLASS(TRzProgressBar, TRzCustomProgressBar)
public:
    explicit TRzProgressBar(TComponent* owner) : TRzCustomProgressBar(owner) {}

    // Second colour of the filled part in the gradient style.
    virtual void SetBarColorStop(TColor value);
    // Second colour of the empty part in the gradient style.
    virtual void SetBackColorStop(TColor value);
    // The gradient's layout (gdHorizontalEnd: BarColor at the top of a
    // vertical bar's filled part, BarColorStop at its bottom).
    virtual void SetGradientDirection(TGradientDirection value);
};
