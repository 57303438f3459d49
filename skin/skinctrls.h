// The base of the skinned controls. A skinned control finds its description
// in a TspSkinData by SkinDataName at every paint, draws into an off-screen
// bitmap (the skin image, or a plain default look while the skin has no
// such description) and can blend that image with what its parent shows
// behind it. TspSkinCustomControl adds the resizable image: a source
// rectangle cut at four corner points and composed at the control's size
// (nine parts, three parts in a row or a column, or fixed), the window
// clipped to a mask picture, a default font and a default size.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/graphics/graphics.h"
#include "platform/controls/stdctrls.h"
#include "skin/skindata.h"
#include "skin/sputils.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TCustomImageList;

// Sent by a skinned control to its children when the image behind them
// changed (wParam and lParam 0).
inline constexpr UINT WM_PARENTIMAGECHANGED = WM_USER + 260;

class TspSkinControl : public TCustomControl {
    AE_CLASS(TspSkinControl, TCustomControl)
public:
    explicit TspSkinControl(TComponent* owner);
    ~TspSkinControl() override;

    // Properties
    std::wstring HintTitle;
    int HintImageIndex = 0;
    TCustomImageList* HintImageList() const { return hintImageList_; }
    void SetHintImageList(TCustomImageList* value);
    // Draw the default look while there is no description.
    bool DrawDefault = true;
    TspSkinData* SkinData() const { return skinData_; }
    std::wstring AreaName;
    const std::wstring& SkinDataName() const { return skinDataName_; }
    bool AlphaBlend() const { return alphaBlend_; }
    std::uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
    bool UseSkinCursor = false;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // Store and repaint.
    virtual void SetAlphaBlend(bool value);
    virtual void SetAlphaBlendValue(std::uint8_t value);
    // The element index: -1 without a container, while it is Empty, or when
    // it has no description named SkinDataName.
    virtual void LoadSkinElement();
    // Stores the container; a filled one (outside the designer) is applied.
    virtual void SetSkinData(TspSkinData* value);
    // Only stored: the next lookup takes it.
    virtual void SetSkinDataName(const std::wstring& value);
    // The unskinned and the skinned look, into bitmap (nothing here).
    virtual void DrawDefaultImage(TBitmap* bitmap);
    virtual void DrawSkinImage(TBitmap* bitmap);
    // Looks the description up again, sets the cursor and repaints.
    virtual void ApplySkinData();
    virtual void ClearSkinElement();
    // With AlphaBlend: repaint and tell the children.
    virtual void ParentImageChanged();

    // State
    int SkinElementIndex() const { return index_; }
    int SkinCursorIndex() const { return cursorIndex_; }
    bool InPaint() const { return inPaint_; }
    // Whether a window region of the mask is set.
    bool HasSkinRegion() const { return regionSet_; }

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    // Steps after the lookup: the image of the control's size, drawn or
    // blended with the parent's image.
    void PaintImage();
    // Draws image of the control's size, or blends it with the parent's.
    void PresentImage(TBitmap& image);
    // Sends WM_PARENTIMAGECHANGED to each windowed child, dispatches it to
    // the others.
    void NotifyChildrenParentImageChanged();
    // The cursor of the element (UseSkinCursor only).
    void ApplySkinCursor();

    bool inPaint_ = false;
    bool regionSet_ = false;
    int cursorIndex_ = -1;
    int index_ = -1;

private:
    TCustomImageList* hintImageList_ = nullptr;
    TspSkinData* skinData_ = nullptr;
    std::wstring skinDataName_;
    bool alphaBlend_ = false;
    std::uint8_t alphaBlendValue_ = 200;
};

// How a skin image is fitted to the control's size.
enum : int {
    spResizeNone = -1,   // no source rectangle
    spResizeFixed = 0,   // the control takes the source's size
    spResizeBoth = 1,    // nine parts
    spResizeWidth = 2,   // three parts side by side
    spResizeHeight = 3,  // three parts stacked
};

class TspSkinCustomControl : public TspSkinControl {
    AE_CLASS(TspSkinCustomControl, TspSkinControl)
public:
    explicit TspSkinCustomControl(TComponent* owner);
    ~TspSkinCustomControl() override;

    // Properties
    TFont* DefaultFont() const { return defaultFont_.get(); }
    void SetDefaultFont(TFont* value);
    bool UseSkinFont = true;
    int DefaultWidth() const { return defaultWidth_; }
    // Without a description, a value above 0 becomes the width.
    void SetDefaultWidth(int value);
    int DefaultHeight() const { return defaultHeight_; }
    void SetDefaultHeight(int value);

    // Operations
    virtual void DefaultFontChanged();
    // Fits a requested size to ResizeMode and moves the geometry with it.
    virtual void AdjustSize(int& width, int& height);
    // Sets the region of the mask picture, or removes it.
    virtual void UpdateRegion();
    // Composes source's rectangle sr into target by ResizeMode.
    void ComposeElementImage(TBitmap* target, TBitmap* source, const TRect& sr);

    void LoadSkinElement() override;
    void DrawDefaultImage(TBitmap* bitmap) override;
    void DrawSkinImage(TBitmap* bitmap) override;
    void ApplySkinData() override;
    void SetBounds(int left, int top, int width, int height) override;

    // The element geometry (copied by LoadSkinElement, moved by AdjustSize).
    TPoint LTPoint{}, RTPoint{}, LBPoint{}, RBPoint{};
    TRect SkinRect{0, 0, 0, 0};
    TRect ClRect{0, 0, 0, 0};
    TPoint NewLTPoint{}, NewRTPoint{}, NewLBPoint{}, NewRBPoint{};
    TRect NewClRect{0, 0, 0, 0};
    TBitmap* Picture = nullptr;
    TBitmap* MaskPicture = nullptr;
    int ResizeMode = spResizeNone;
    bool StretchEffect = false, LeftStretch = false, TopStretch = false, RightStretch = false,
         BottomStretch = false;
    std::uint8_t StretchType = 0;

protected:
    void Paint() override;
    // WM_ERASEBKGND outside the control's own painting: the control is then
    // the background of a transparent child, so its image goes into the
    // given context. True when it painted (Result set).
    bool PaintIntoEraseContext(TMessage& message);
    // The focusing click of a focusable control (canFocus): a left press
    // or double click on the unfocused control first takes the focus, with
    // clicks suppressed meanwhile; the press is dropped when the focus did
    // not arrive, and so is a command notification made while focusing.
    // True when message is to be dropped.
    bool DropForFocusingClick(TMessage& message, bool canFocus);

private:
    std::unique_ptr<TFont> defaultFont_;
    bool clicksSuppressed_ = false;
    int defaultWidth_ = 0;
    int defaultHeight_ = 0;
};

class TTimer;

// The part of r inside picture; empty without a picture, so that no
// rectangle of a description is read outside its picture.
TRect SkinRectInPicture(const TRect& r, TBitmap* picture);

// The owner's painting of a gauge's filled part: the canvas, the area the
// filled part lies in and the filled rectangle of the value.
using TspGaugePaintEvent = std::function<void(TCanvas* Cnvs, const TRect& AProgressArea, const TRect& AProgressRect)>;

// A progress gauge: the element image with a filled image over the part
// that corresponds to Value, an optional caption (text and percent) and an
// optional frame animation of the filled part.
class TspSkinGauge : public TspSkinCustomControl {
    AE_CLASS(TspSkinGauge, TspSkinCustomControl)
public:
    explicit TspSkinGauge(TComponent* owner);
    ~TspSkinGauge() override;

    // Properties
    int ProgressAnimationPause() const { return progressAnimationPause_; }
    // A negative pause is ignored.
    void SetProgressAnimationPause(int value);
    bool UseSkinSize = true;
    bool TextAlphaBlend() const { return textAlphaBlend_; }
    void SetTextAlphaBlend(bool value);
    std::uint8_t TextAlphaBlendValue() const { return textAlphaBlendValue_; }
    void SetTextAlphaBlendValue(std::uint8_t value);
    const std::wstring& ProgressText() const { return progressText_; }
    void SetProgressText(const std::wstring& value);
    bool ShowProgressText() const { return showProgressText_; }
    void SetShowProgressText(bool value);
    bool ShowPercent() const { return showPercent_; }
    void SetShowPercent(bool value);
    int MinValue() const { return minValue_; }
    // Moves Value into the new range without an event.
    void SetMinValue(int value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);
    int Value() const { return value_; }
    // Clamped to MinValue .. MaxValue; only a change repaints.
    void SetValue(int value);
    bool Vertical() const { return vertical_; }
    void SetVertical(bool value);
    TspGaugePaintEvent OnGaugePaint;

    // The filled part of area for the current value.
    TRect CalcProgressRect(const TRect& area) const;
    // The whole percent of the value in the range, 0 for an empty range.
    int Percent() const;
    // The caption: ProgressText and the percent as they are shown.
    std::wstring CaptionText() const;

    void StartProgressAnimation();
    void StopProgressAnimation();
    bool ProgressAnimationRunning() const { return frameTimer_ != nullptr; }
    int ProgressAnimationFrame() const { return frameCounter_; }

    void LoadSkinElement() override;
    void AdjustSize(int& width, int& height) override;
    void DrawSkinImage(TBitmap* bitmap) override;
    void DrawDefaultImage(TBitmap* bitmap) override;
    void ApplySkinData() override;
    void Dispatch(TMessage& message) override;

    // The element data of the description.
    TRect ProgressRect{0, 0, 0, 0};
    TRect ProgressArea{0, 0, 0, 0};
    TRect NewProgressArea{0, 0, 0, 0};
    int BeginOffset = 0;
    int EndOffset = 0;
    std::wstring FontName;
    TFontStyles FontStyle{};
    int FontHeight = 0;
    TColor FontColor = clBlack;
    bool ProgressTransparent = false;
    TColor ProgressTransparentColor = clBlack;
    bool ProgressStretch = false;
    TRect ProgressAnimationSkinRect{0, 0, 0, 0};
    int ProgressAnimationCountFrames = 0;
    int ProgressAnimationTimerInterval = 0;

protected:
    void Paint() override;

private:
    void DrawFilledImage(TBitmap* bitmap, const TRect& progress);
    void DrawCaption(TCanvas* canvas, int width, int height);
    void DrawCaptionBlended(TBitmap* bitmap);
    void StartFrames();
    TRect AnimationFrame(int frame) const;
    bool ShowsCaption() const { return showProgressText_ || showPercent_; }

    int progressAnimationPause_ = 1000;
    bool textAlphaBlend_ = false;
    std::uint8_t textAlphaBlendValue_ = 200;
    std::wstring progressText_;
    bool showProgressText_ = false;
    bool showPercent_ = false;
    int minValue_ = 0;
    int maxValue_ = 100;
    int value_ = 50;
    bool vertical_ = false;
    std::unique_ptr<TTimer> pauseTimer_;
    std::unique_ptr<TTimer> frameTimer_;
    int frameCounter_ = 0;
};

// A slider: the element image as its track, an optional active track image
// on the minimum's side of the thumb, and a thumb image that the mouse
// drags, a click can move and (while focusable) the arrow keys and the
// wheel step.
class TspSkinTrackBar : public TspSkinCustomControl {
    AE_CLASS(TspSkinTrackBar, TspSkinCustomControl)
public:
    explicit TspSkinTrackBar(TComponent* owner);
    ~TspSkinTrackBar() override;

    // Properties
    bool JumpWhenClick = false;
    bool CanFocused() const { return canFocused_; }
    // TabStop follows.
    void SetCanFocused(bool value);
    bool MouseSupport = true;
    int MinValue() const { return minValue_; }
    // Moves Value into the new range without an event.
    void SetMinValue(int value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);
    int Value() const { return value_; }
    // Clamped to MinValue .. MaxValue; a change repaints and fires OnChange.
    void SetValue(int value);
    bool Vertical() const { return vertical_; }
    void SetVertical(bool value);
    TNotifyEvent OnChange;
    // At the end of a drag and after a key or wheel step.
    TNotifyEvent OnLastChange;
    TNotifyEvent OnStartDragButton;

    // The thumb's rectangle in track rectangle r for the current value;
    // sets TrackStart, TrackEnd and ThumbOffset.
    TRect CalcThumbRect(const TRect& r);
    // The value of a thumb centre offset from TrackStart (last computed).
    int ValueFromOffset(int offset) const;
    bool Dragging() const { return dragging_; }

    void LoadSkinElement() override;
    void AdjustSize(int& width, int& height) override;
    void DrawSkinImage(TBitmap* bitmap) override;
    void DrawDefaultImage(TBitmap* bitmap) override;
    void Dispatch(TMessage& message) override;

    // The element data of the description.
    TRect ActiveSkinRect{0, 0, 0, 0};
    TRect TrackArea{0, 0, 0, 0};
    TRect NewTrackArea{0, 0, 0, 0};
    TRect ButtonRect{0, 0, 0, 0};
    TRect ActiveButtonRect{0, 0, 0, 0};
    bool ButtonTransparent = false;
    TColor ButtonTransparentColor = clBlack;

    // Run-time geometry.
    TRect ThumbRect{0, 0, 0, 0};
    int TrackStart = 0;
    int TrackEnd = 0;
    int ThumbOffset = 0;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    // The thumb and track positions as the next paint computes them.
    void UpdateThumbGeometry();
    // Value + delta, then OnLastChange.
    void StepValue(int delta);
    bool FocusedForDraw() const;

    bool canFocused_ = false;
    int minValue_ = 0;
    int maxValue_ = 100;
    int value_ = 50;
    bool vertical_ = false;
    bool dragging_ = false;
    int dragStartPos_ = 0;
    int dragStartOffset_ = 0;
};

// The transition of kind from picture from towards picture to at fraction
// k (taken into 0 .. 1), into from.
void ApplyMorphTransition(TspEffectBmp& from, TspEffectBmp& to, TspMorphKind kind, double k);

// The fade of a control between its normal look (position 0) and its
// active look (position 1). While the control can morph (active), each tick
// of a 20 ms timer moves the position one step towards the look the control
// wants and repaints it; otherwise a start only invalidates the control and
// a tick sets the position to its end. The timer is made on first use and
// only stopped, never freed, when the fade ends, as a tick may end it from
// its own handler.
class TspMorph {
public:
    TspMorph(TControl* control, std::function<bool()> active, std::function<bool()> wanted);
    ~TspMorph();
    TspMorph(const TspMorph&) = delete;
    TspMorph& operator=(const TspMorph&) = delete;

    double Position() const { return position_; }
    void SetPosition(double value) { position_ = value; }
    bool Running() const;
    void StartOrRepaint();
    void Stop();
    // One tick (what the timer runs).
    void Step();

    // One step of position toward the active look (wanted) or back: 0.2
    // added in extended precision and stored as a double, so the positions
    // run 0.2, 0.4, 0.6, 0.7999..., 0.9999..., 1.2. Past its end the
    // position is set to exactly 1 or 0 and the answer is false: the fade
    // is over.
    static bool Advance(double& position, bool wanted);

private:
    TControl* control_;
    std::function<bool()> active_;
    std::function<bool()> wanted_;
    double position_ = 0.0;
    std::unique_ptr<TTimer> timer_;
};

// A check box or, with Radio, a radio button drawn from a skin: flat (the
// check image and caption over the parent's background) or framed (the
// element image with the check image and caption in their areas, fading
// between its normal and active images).
class TspSkinCheckRadioBox : public TspSkinCustomControl {
    AE_CLASS(TspSkinCheckRadioBox, TspSkinCustomControl)
public:
    explicit TspSkinCheckRadioBox(TComponent* owner);
    ~TspSkinCheckRadioBox() override;

    // Properties
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value);
    TCheckBoxState State() const { return state_; }
    // Checked follows; repaints and fires OnClick.
    void SetState(TCheckBoxState value);
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    bool UseSkinFontColor = true;
    bool CanFocused() const { return canFocused_; }
    // TabStop follows.
    void SetCanFocused(bool value);
    bool Radio() const { return radio_; }
    void SetRadio(bool value);
    bool Checked() const { return checked_; }
    // A grayed box stays grayed when unchecked; checking unchecks the
    // checked boxes of the same group under the same parent. Fires OnClick,
    // except for a radio box being unchecked.
    void SetChecked(bool value);
    int GroupIndex = 0;
    bool Flat() const { return flat_; }
    void SetFlat(bool value);

    // A check box flips; an unchecked radio box becomes checked.
    virtual void ToggleChecked();

    // State
    bool MouseIn() const { return mouseIn_; }
    double MorphPosition() const { return morph_.Position(); }
    bool MorphRunning() const { return morph_.Running(); }
    bool MorphingActive() const;

    void LoadSkinElement() override;
    void AdjustSize(int& width, int& height) override;
    void DrawSkinImage(TBitmap* bitmap) override;
    void DrawDefaultImage(TBitmap* bitmap) override;
    void ApplySkinData() override;
    void ParentImageChanged() override;
    void Dispatch(TMessage& message) override;

    // The element data of the description.
    std::wstring FontName;
    TFontStyles FontStyle{};
    int FontHeight = 0;
    TColor FontColor = clBlack;
    TColor ActiveFontColor = clBlack;
    TColor FrameFontColor = clBlack;
    TColor UnEnabledFontColor = clBlack;
    TRect ActiveSkinRect{0, 0, 0, 0};
    bool Morphing = false;
    TspMorphKind MorphKind{};
    TRect CheckImageArea{0, 0, 0, 0};
    TRect NewCheckImageArea{0, 0, 0, 0};
    TRect TextArea{0, 0, 0, 0};
    TRect NewTextArea{0, 0, 0, 0};
    TRect CheckImagePos{0, 0, 0, 0};
    TRect CheckImageRect{0, 0, 0, 0};
    TRect UnCheckImageRect{0, 0, 0, 0};
    TRect ActiveCheckImageRect{0, 0, 0, 0};
    TRect ActiveUnCheckImageRect{0, 0, 0, 0};
    TRect UnEnabledCheckImageRect{0, 0, 0, 0};
    TRect UnEnabledUnCheckImageRect{0, 0, 0, 0};
    TRect GrayedCheckImageRect{0, 0, 0, 0};
    TRect ActiveGrayedCheckImageRect{0, 0, 0, 0};

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    // The action's Checked follows into the box.
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TObject* sender, bool checkDefaults) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyUp(WORD& key, TShiftState shift) override;

private:
    bool FocusedForDraw() const;
    void PaintFlat();
    // The check image of the current state at (x, y) of canvas.
    void DrawCheckImage(TCanvas* canvas, int x, int y);
    // The box of the looks without an element.
    void DrawDefaultBox(TCanvas* canvas);
    void DrawFramedImage(TBitmap* bitmap, const TRect& source, bool active);
    // The caption font of the current look into canvas.
    void SelectCaptionFont(TCanvas* canvas);

    bool wordWrap_ = false;
    bool allowGrayed_ = false;
    TCheckBoxState state_ = cbUnchecked;
    TCustomImageList* images_ = nullptr;
    int imageIndex_ = 0;
    bool canFocused_ = true;
    bool radio_ = false;
    bool checked_ = false;
    bool flat_ = true;
    bool mouseIn_ = false;
    bool pressed_ = false;
    TspMorph morph_{this, [this] { return MorphingActive() && SkinElementIndex() != -1; },
                    [this] { return mouseIn_ || FocusedForDraw(); }};
};

class TspLayerManager;

// Posted by a skinned button to itself to show and to hide its glow.
inline constexpr UINT WM_SHOWGLOW = WM_USER + 400;
inline constexpr UINT WM_HIDEGLOW = WM_USER + 401;

// The number of glyphs side by side in a button's Glyph.
using TspNumGlyphs = int;

// The owner's painting of a button's caption area; clearing DrawDefault
// leaves out the glyph and the caption.
using TspButtonPaintEvent =
    std::function<void(TObject* Sender, TCanvas* Cnvs, const TRect& R, bool ADown, bool AMouseIn, bool& DrawDefault)>;

// A push button drawn from a skin: an image for each state (normal,
// active under the mouse, down, focused, disabled), a fade or slide between
// the normal and the active image, a frame animation, a glow window around
// it, a glyph or an image-list image beside the caption, default and cancel
// keys with a modal result, groups of toggle buttons, a checked mode and
// auto-repeat while held.
class TspSkinButton : public TspSkinCustomControl {
    AE_CLASS(TspSkinButton, TspSkinCustomControl)
public:
    explicit TspSkinButton(TComponent* owner);
    ~TspSkinButton() override;

    // Properties
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool CheckedMode() const { return checkedMode_; }
    // Set: GroupIndex becomes -1; cleared with GroupIndex -1: it becomes 0.
    void SetCheckedMode(bool value);
    TCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TCustomImageList* value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    bool AlwaysShowLayeredFrame = false;
    bool UseSkinSize = true;
    bool UseSkinFontColor = true;
    bool RepeatMode = false;
    int RepeatInterval = 100;
    bool AllowAllUp = false;
    bool CanFocused() const { return canFocused_; }
    // TabStop follows.
    void SetCanFocused(bool value);
    bool Down() const { return down_; }
    // A group's button going down releases the others of its group.
    void SetDown(bool value);
    int GroupIndex() const { return groupIndex_; }
    // A value other than 0 makes the button not focusable.
    void SetGroupIndex(int value);
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value);
    TspNumGlyphs NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(TspNumGlyphs value);
    int Margin() const { return margin_; }
    // Values below -1 are ignored.
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    TspButtonLayout Layout() const { return layout_; }
    void SetLayout(TspButtonLayout value);
    bool Cancel = false;
    bool Default() const { return default_; }
    // Tells the form's controls, so that each knows whether Enter is its.
    void SetDefault(bool value);
    TModalResult ModalResult = mrNone;
    TspButtonPaintEvent OnPaint;

    // The button's click: the form's modal result, then OnClick or the
    // action.
    virtual void ExecuteClick();
    // The state image of source s into bitmap.
    virtual void DrawButtonImage(TBitmap* bitmap, const TRect& s, bool down, bool in);

    // State
    bool MouseIn() const { return mouseIn_; }
    bool DefaultActive() const { return defaultActive_; }
    double MorphPosition() const { return morph_.Position(); }
    bool MorphRunning() const { return morph_.Running(); }
    bool MorphingActive() const;
    bool EffectsActive() const;
    bool FrameAnimationRunning() const;
    int AnimationFrame() const { return frame_; }
    bool RepeatRunning() const;
    // The repeat timer's current interval (0 while none runs).
    unsigned RepeatTimerInterval() const;
    TspLayerManager* GlowManager() const { return glow_.get(); }

    void LoadSkinElement() override;
    void AdjustSize(int& width, int& height) override;
    void DrawSkinImage(TBitmap* bitmap) override;
    void DrawDefaultImage(TBitmap* bitmap) override;
    void ApplySkinData() override;
    void ClearSkinElement() override;
    void Dispatch(TMessage& message) override;

    // The element data of the description.
    std::wstring FontName;
    TFontStyles FontStyle{};
    int FontHeight = 0;
    TColor FontColor = clBlack;
    TColor ActiveFontColor = clBlack;
    TColor DownFontColor = clBlack;
    TColor DisabledFontColor = clBlack;
    TRect ActiveSkinRect{0, 0, 0, 0};
    TRect DownSkinRect{0, 0, 0, 0};
    TRect DisabledSkinRect{0, 0, 0, 0};
    TRect FocusedSkinRect{0, 0, 0, 0};
    bool Morphing = false;
    TspMorphKind MorphKind{};
    TRect AnimateSkinRect{0, 0, 0, 0};
    int FrameCount = 0;
    int AnimateInterval = 25;
    bool ShowFocus = false;
    TRect MenuMarkerRect{0, 0, 0, 0};
    TRect MenuMarkerActiveRect{0, 0, 0, 0};
    TRect MenuMarkerDownRect{0, 0, 0, 0};
    TRect MenuMarkerFlatRect{0, 0, 0, 0};
    TColor MenuMarkerTransparentColor = clBlack;
    int GlowLayerPictureIndex = -1;
    int GlowLayerMaskPictureIndex = -1;
    int GlowLayerOffsetLeft = 0, GlowLayerOffsetRight = 0, GlowLayerOffsetTop = 0, GlowLayerOffsetBottom = 0;
    int GlowLayerShowOffsetX = 0, GlowLayerShowOffsetY = 0;
    int GlowLayerAlphaBlendValue = 255;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void CreateWnd() override;
    // The action's image index follows into the button.
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TObject* sender, bool checkDefaults) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool FocusedForDraw() const;
    // The image of the current state (no morph frame) into bitmap.
    void DrawStateImage(TBitmap* bitmap);
    // The caption font of the current look into canvas, its colour too.
    void SelectCaptionFont(TCanvas* canvas, bool down, bool in);
    void DrawGlyphAndCaption(TCanvas* canvas, const TRect& r, bool down, bool in);
    int GlyphNumber(bool down, bool in) const;
    bool CanAnimate() const;
    void StartFrameAnimation(bool forward);
    void StopFrameAnimation();
    void FrameStep();
    TRect FrameRect(int frame) const;
    void StartRepeat();
    void StopRepeat();
    void RepeatTick();
    bool GlowAllowed() const;
    void ShowGlow();
    void HideGlow();

    bool transparent_ = false;
    bool checkedMode_ = false;
    TCustomImageList* imageList_ = nullptr;
    int imageIndex_ = -1;
    bool canFocused_ = true;
    bool down_ = false;
    int groupIndex_ = 0;
    std::unique_ptr<TBitmap> glyph_;
    TspNumGlyphs numGlyphs_ = 1;
    int margin_ = -1;
    int spacing_ = 1;
    TspButtonLayout layout_ = blGlyphLeft;
    bool default_ = false;

    bool mouseIn_ = false;
    bool mouseButtonHeld_ = false;
    bool downOnPress_ = false;
    bool secondPress_ = false;
    bool defaultActive_ = false;
    TspMorph morph_{this, [this] { return MorphingActive() && SkinElementIndex() != -1; },
                    [this] { return mouseIn_ || FocusedForDraw(); }};
    std::unique_ptr<TTimer> frameTimer_;
    int frame_ = 0;
    bool frameForward_ = true;
    std::unique_ptr<TTimer> repeatTimer_;
    bool repeatClicking_ = false;
    std::unique_ptr<TspLayerManager> glow_;
};
