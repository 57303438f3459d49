// The item control: what the user sees and clicks of one item link in one
// bar window. A link makes its control when its bar window lays it out and
// frees it when the link goes or the window is rebuilt. The control holds
// the per-link state (hot part, pressed, active, selected by mouse or by
// keyboard), the draw parameters the bar painter draws from, its layout in
// the window (the view info) and the cached image of its glyph; the bar
// window asks it how large it is, gives it a rectangle and tells it to paint
// there.
//
// The links and items reach their controls through this header; the
// bodies are in dxBarItemControl.cpp, in the same wing as the bar windows
// that own the controls, since most of them ask the control's window. Every concrete control (the
// buttons, the sub-items, the edits and combos) overrides the virtual
// operations below, declared in their table order. The base control
// measures itself (view levels, glyph source, style font, heights and
// widths) and paints in its style font (Paint; Draw itself is the concrete
// controls'), a click runs its item's click (ExecuteAction), and its hint is
// the item's short hint and shortcut, which a bound action may rewrite or
// refuse; while the painter supports fading, a control that turns hot or
// cold starts a fade on the fader. A control that has no bar window (the
// model works without windows) ignores the notifications of its link and
// item.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/core/dxBarDrawing.h"
#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "ui/bars/manager/model/dxBarHintClients.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/windows/dxBarViewInfo.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/hints/dxScreenTip.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TcxAlphaBitmap;
class TcxCanvas;
class TCustomdxBarControl;
class TdxBarCustomHintViewInfo;
class TdxBarItem;
class TdxBarItemControl;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBarManager;
class TdxBarPainter;
class TdxFader;

// What of a control a view level shows: its glyph, its caption.
using TdxBarShownParts = std::uint8_t;
inline constexpr TdxBarShownParts dxBarShownGlyph = 1;
inline constexpr TdxBarShownParts dxBarShownCaption = 2;

// How an item control is laid out and drawn: 0 on a toolbar with
// horizontal text, 1 in a menu, 2 on a toolbar with rotated text.
inline constexpr int dxBarPaintTypeToolbar = 0;
inline constexpr int dxBarPaintTypeMenu = 1;
inline constexpr int dxBarPaintTypeRotated = 2;

// ---------------------------------------------------------------------------
// Draw parameters
// ---------------------------------------------------------------------------

// What the painter draws a control from; the control computes it
// (CalcDrawParams) before measuring and before each paint.
class TdxBarItemControlDrawParams : public TObject {
    AE_CLASS(TdxBarItemControlDrawParams, TObject)
    AE_CONSTRUCTORS(TdxBarItemControlDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    explicit TdxBarItemControlDrawParams(TdxBarItemControl* ownerControl) : OwnerControl(ownerControl) {}

    // 0 small glyphs, 1 large icons on a toolbar, 2 the large view. A new
    // value drops the control's cached glyph image.
    std::uint8_t GlyphScale() const { return glyphScale_; }
    void SetGlyphScale(std::uint8_t value);

    TdxBarItemControl* OwnerControl;
    TcxCanvas* DrawCanvas = nullptr;
    std::wstring CaptionText;
    std::wstring DescriptionText;
    std::wstring ShortCutText;
    int LayoutKind = dxBarPaintTypeToolbar;
    TdxBarShownParts ShownParts = 0;
    bool EnabledLook = false;
    bool Selectable = false;
    bool SelectedLook = false;
    bool DropDownOpen = false;
    bool HasDropDownStyle = false;
    int HotPart = -1;
    bool InCustomizing = false;
    bool PressedLook = false;
    bool KeyboardSelected = false;
    TSize GlyphAreaSize{};

private:
    std::uint8_t glyphScale_ = 0;
};

// The draw parameters of the kinds of controls; each kind adds its fields
// with its controls.
class TdxBarButtonLikeControlDrawParams : public TdxBarItemControlDrawParams {
    AE_CLASS(TdxBarButtonLikeControlDrawParams, TdxBarItemControlDrawParams)
    AE_CONSTRUCTORS(TdxBarButtonLikeControlDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    using TdxBarItemControlDrawParams::TdxBarItemControlDrawParams;
    // The button is down (checked); its caption and glyph shift as pressed.
    bool DownLook = false;
    // The drop-down arrow's width (the split part) and size.
    int ArrowWidth = 0;
    int ArrowHeight = 0;
    // What the button's content keeps free on each side.
    TRect ContentMargins{};
    // The drop-down part is drawn beside the button (a split button).
    bool DropDownPartShown = false;
    // A sunken frame around the button.
    bool LoweredFrame = false;
    // The button draws no drop-down arrow although it has a drop-down.
    bool NoArrow = false;
    // The link's place in a button group.
    std::uint8_t GroupPosition = 0;
    // The button face is drawn open: pressed, or a whole-button drop-down
    // whose menu is open.
    bool OpenLook = false;
    // The drop-down part may open its menu (the item's DropDownEnabled).
    bool DropDownUsable = false;
    // A flat look whose drop-down part is open: the glyph area is drawn with
    // the open button's rectangle.
    bool FlatOpenLook = false;
    // The glyph is drawn in grey scale (a large button until it is hot).
    bool GrayGlyph = false;
    // The Selected and Flat flags of the caption's colours and drawing.
    bool FlatCaption = false;
    bool SelectedCaption = false;
};

class TdxBarEditLikeControlDrawParams : public TdxBarItemControlDrawParams {
    AE_CLASS(TdxBarEditLikeControlDrawParams, TdxBarItemControlDrawParams)
    AE_CONSTRUCTORS(TdxBarEditLikeControlDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    using TdxBarItemControlDrawParams::TdxBarItemControlDrawParams;
    // The control's editor window has the focus.
    bool EditorFocused = false;
    // The control's own second state (no control of this library sets it):
    // the edit frame then spans the whole item and keeps its enabled look.
    bool ReservedHook = false;
    // Where the caption stands: 0 between the glyph and the edit part, 1 at
    // the right of the edit part (the link's ViewLayout; 0 in menus).
    std::uint8_t ViewLayout = 0;
};

// The frame of a static control.
enum TdxBarStaticBorderStyle : std::uint8_t { sbsNone, sbsLowered, sbsRaised, sbsEtched, sbsBump };

class TdxBarStaticLikeControlDrawParams : public TdxBarItemControlDrawParams {
    AE_CLASS(TdxBarStaticLikeControlDrawParams, TdxBarItemControlDrawParams)
    AE_CONSTRUCTORS(TdxBarStaticLikeControlDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    using TdxBarItemControlDrawParams::TdxBarItemControlDrawParams;
    TdxBarStaticBorderStyle BorderStyle = sbsNone;
    // The frame's width on each side (the painter's GetStaticBorderWidths).
    TRect BorderWidths{};
    TAlignment Alignment = taLeftJustify;
};

class TdxBarSeparatorControlDrawParams : public TdxBarStaticLikeControlDrawParams {
    AE_CLASS(TdxBarSeparatorControlDrawParams, TdxBarStaticLikeControlDrawParams)
    AE_CONSTRUCTORS(TdxBarSeparatorControlDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    using TdxBarStaticLikeControlDrawParams::TdxBarStaticLikeControlDrawParams;
    // The separator is the first visible link of its window.
    bool FirstInBar = false;
};

class TdxBarColorComboControlDrawParams : public TdxBarEditLikeControlDrawParams {
    AE_CLASS(TdxBarColorComboControlDrawParams, TdxBarEditLikeControlDrawParams)
    AE_CONSTRUCTORS(TdxBarColorComboControlDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    using TdxBarEditLikeControlDrawParams::TdxBarEditLikeControlDrawParams;
    // The ellipsis (custom-colour) button is pressed.
    bool ButtonPressed = false;
    // The item asks for the ellipsis button.
    bool ShowsEllipsisButton = true;
};

class TdxBarSpinEditDrawParams : public TdxBarEditLikeControlDrawParams {
    AE_CLASS(TdxBarSpinEditDrawParams, TdxBarEditLikeControlDrawParams)
    AE_CONSTRUCTORS(TdxBarSpinEditDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    using TdxBarEditLikeControlDrawParams::TdxBarEditLikeControlDrawParams;
    // The part of the spin button being pressed (3 up, 4 down), -1 for none.
    int PressedButton = -1;
    // The arrows' size (the painter's CalcSpinArrowSize).
    int ArrowWidth = 0;
    int ArrowHeight = 0;
};

class TdxBarProgressControlDrawParams : public TdxBarStaticLikeControlDrawParams {
    AE_CLASS(TdxBarProgressControlDrawParams, TdxBarStaticLikeControlDrawParams)
    AE_CONSTRUCTORS(TdxBarProgressControlDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    using TdxBarStaticLikeControlDrawParams::TdxBarStaticLikeControlDrawParams;
    int Min = 0;
    int Max = 100;
    int Position = 0;
    // One solid bar; else segments with gaps.
    bool Smooth = false;
};

class TdxBarInPlaceSubItemControlDrawParams : public TdxBarButtonLikeControlDrawParams {
    AE_CLASS(TdxBarInPlaceSubItemControlDrawParams, TdxBarButtonLikeControlDrawParams)
    AE_CONSTRUCTORS(TdxBarInPlaceSubItemControlDrawParams, TConstructorArgs<TdxBarItemControl*>)
public:
    using TdxBarButtonLikeControlDrawParams::TdxBarButtonLikeControlDrawParams;
    // The item's links are shown below the row (the arrow points down).
    bool Expanded = false;
    // In a menu, the menu's text size, kept free at the row's right.
    int TextSize = 0;
};

// ---------------------------------------------------------------------------
// TdxBarItemControlViewInfo
// ---------------------------------------------------------------------------

// The layout of one control in its bar window: its bounds and the view
// levels it may take, with its width per level measured once on demand.
class TdxBarItemControlViewInfo : public TcxInterfacedPersistent, public IdxBarItemControlViewInfo {
    AE_CLASS(TdxBarItemControlViewInfo, TcxInterfacedPersistent)
    AE_CONSTRUCTORS(TdxBarItemControlViewInfo, TConstructorArgs<TdxBarItemControl*>)
public:
    // PermittedLevels: the control's possible levels within the link's
    // allowed ones (all possible levels when the two share none);
    // LowestLevel: the most compact possible level (255 when none);
    // GroupLevel: the most compact permitted level, LowestLevel when that
    // is ivlLargeIconWithText.
    explicit TdxBarItemControlViewInfo(TdxBarItemControl* ownerControl);
    // Leaves its bar window's layout list unless the window is being
    // destroyed.
    ~TdxBarItemControlViewInfo() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TdxBarItemControl* OwnerControl() const { return ownerControl_; }
    TdxBarItemViewLevels PermittedLevels() const { return permittedLevels_; }
    // The control's possible levels when the view info was made.
    TdxBarItemViewLevels PossibleLevels() const { return possibleLevels_; }
    int LowestLevel() const { return lowestLevel_; }
    int GroupLevel() const { return groupLevel_; }
    TdxBarItemViewLevel CurrentLevel() const { return currentLevel_; }
    void SetCurrentLevel(TdxBarItemViewLevel value) { currentLevel_ = value; }
    const TRect& BoundsRect() const { return boundsRect_; }
    void SetBoundsRect(const TRect& value) { boundsRect_ = value; }
    // Where the painter drew the control's image last.
    const TRect& ImageBounds() const { return imageBounds_; }
    void SetImageBounds(const TRect& value) { imageBounds_ = value; }
    // The control's width at level, measured once (with CurrentLevel set
    // to level meanwhile). Raises EdxException "Testing! The level is not
    // allowed" for a level outside PermittedLevels.
    int GetWidth(TdxBarItemViewLevel level);
    void ClearWidthCache();

    // IdxBarItemControlViewInfo
    TdxBarItemControl* GetControl() override { return ownerControl_; }
    TRect GetBounds() override { return boundsRect_; }
    void SetBounds(const TRect& bounds) override { boundsRect_ = bounds; }

private:
    TdxBarItemControl* ownerControl_;
    TdxBarItemViewLevels possibleLevels_ = 0;
    TdxBarItemViewLevels permittedLevels_ = 0;
    int lowestLevel_ = 255;
    int groupLevel_ = 255;
    TdxBarItemViewLevel currentLevel_ = ivlDefault;
    TRect boundsRect_{};
    TRect imageBounds_{};
    struct CachedWidth {
        bool valid = false;
        int width = 0;
    };
    CachedWidth widths_[ivlDefault]{};
};

// ---------------------------------------------------------------------------
// TdxCachedImageOptions
// ---------------------------------------------------------------------------

// The glyph a control drew last, with what it was drawn from: reused while
// the control asks for the same glyph (or, without one, the same image of
// the same image list) at the same size, in the same enabled state and
// drawing mode. The image keeps the glyph's own transparency as alpha, so
// that it can be laid over any background.
class TdxCachedImageOptions : public TObject {
    AE_CLASS(TdxCachedImageOptions, TObject)
public:
    // What a glyph is drawn from.
    struct TRequest {
        bool Enabled = true;
        TCustomImageList* Images = nullptr;
        int ImageIndex = -1;
        TBitmap* Glyph = nullptr;
        TSize Size{};
        int DrawMode = 0;
    };
    // Draws the glyph into the DC at the rectangle given (0, 0, Size).
    using TDrawProc = std::function<void(HDC dc, const TRect& r)>;

    TdxCachedImageOptions();
    ~TdxCachedImageOptions() override;

    TcxAlphaBitmap* Image() const { return image_; }
    bool Valid() const { return valid_; }
    void Invalidate() { valid_ = false; }
    bool IsValidFor(const TRequest& request) const;
    // Draws the glyph through draw into the image (on black and on white,
    // whose difference gives each pixel's coverage), remembers the request
    // and lets the glyph bitmap give back its handle.
    void Fill(const TRequest& request, const TDrawProc& draw);
    // The image blended into r of the DC.
    void Draw(HDC dc, const TRect& r);
    // How often the image was drawn anew.
    int BuildCount() const { return buildCount_; }

private:
    TcxAlphaBitmap* image_;
    bool valid_ = false;
    TRequest request_;
    int buildCount_ = 0;
};

// ---------------------------------------------------------------------------
// TdxBarKeyTipData
// ---------------------------------------------------------------------------

// One key tip of a bar object: its text, where it stands and how it is
// aligned there, and the window shown for it (nil while none is).
struct TdxBarKeyTipData {
    std::wstring KeyTip;
    TPoint BasePoint{};
    std::uint8_t HorzAlign = 0;
    std::uint8_t VertAlign = 0;
    std::uint8_t Flags = 0;
    HWND Window = nullptr;
    bool Visible = false;
    bool Enabled = false;
    TNotifyEvent OnExecute;  // what typing the key tip runs
};

// ---------------------------------------------------------------------------
// TdxBarItemControl
// ---------------------------------------------------------------------------

class TdxBarItemControl : public TcxIUnknownObject,
                          public IdxFadingObject,
                          public IdxBarHintClient,
                          public IdxBarCustomHintSupport,
                          public IdxBarHintSource {
    AE_CLASS(TdxBarItemControl, TcxIUnknownObject)
    AE_CONSTRUCTORS(TdxBarItemControl, TConstructorArgs<TdxBarItemLink*>)
public:
    // --- Accessibility: the helper, made on the first request from
    // GetAccessibilityHelperClass and released with this object (the
    // classes' bodies are in ui/bars/access) ---
    IdxBarAccessibilityHelper* IAccessibilityHelper() {
        return accessibilityHelper_.Get(GetAccessibilityHelperClass(), this);
    }
    // The virtual constructor: the link, its bar window, the draw
    // parameters, the cached image and the view info (at the level the
    // window gives new controls, ivlDefault), hot part -1, the full draw
    // parameters.
    // The sub-objects are made by AfterConstruction, which the class
    // reference's New runs (they come from the descendant's classes).
    explicit TdxBarItemControl(TdxBarItemLink* link);
    ~TdxBarItemControl() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;
    // IdxFadingObject: CanFade, RepaintForFading, GetFadingImages.
    bool IsFadingPossible() override { return CanFade(); }
    void RepaintFadeFrame() override { RepaintForFading(); }
    void GetFadeImages(TBitmap*& normal, TBitmap*& hot) override { GetFadingImages(normal, hot); }
    // IdxBarHintClient: GetHintInfo with the shortcut as " (text)",
    // IsEnabled, CalcHintPosition and CreateHintViewInfo (below).
    bool GetHintText(bool& flag, std::wstring& text, std::wstring& shortCut) override;
    bool IsHintEnabled() override { return IsEnabled(); }
    TPoint GetHintPosition(const TPoint& cursorPos, int hintHeight) override {
        return CalcHintPosition(cursorPos, hintHeight);
    }
    // IdxBarCustomHintSupport: the bar window, and IsHintAllowed.
    TControl* GetHintControl() override;
    bool SupportsCustomHint() override { return IsHintAllowed(); }
    // IdxBarHintSource: the item's action and screen tip (after its
    // OnGetScreenTip), and the shortcut as " (text)".
    TBasicAction* GetAction() override;
    TdxScreenTip* GetScreenTip() override;
    void GetShortCut(std::wstring& text) override;

    // --- Virtual operations, in the order of their table ---
    virtual bool CanFade();  // 1
    virtual void RepaintForFading();  // 2
    virtual void GetFadingImages(TBitmap*& normal, TBitmap*& hot);  // 3
    virtual bool GetHintInfo(bool& actionRefused, std::wstring& hint, std::wstring& shortCut);  // 4
    virtual TdxBarCustomHintViewInfo* CreateHintViewInfo(const std::wstring& hint, const std::wstring& shortCut) override;  // 5
    virtual bool IsEnabled();  // 6
    virtual TPoint CalcHintPosition(const TPoint& cursorPos, int hintHeight);  // 7
    virtual bool IsHintAllowed();  // 8
    virtual bool IsDrawnSelected();  // 9
    virtual TdxFader* GetFader();  // 10
    virtual void RebuildBar();  // 11
    virtual void CaptionChanged();  // 12
    virtual void EnabledChanged();  // 13
    virtual void GlyphChanged();  // 14
    virtual void HotGlyphChanged();  // 15
    virtual void ImageChanged();  // 16
    virtual void LargeGlyphChanged();  // 17
    virtual void PaintStyleChanged();  // 18
    virtual void ShortCutChanged();  // 19
    virtual void UpdateState();  // 20
    virtual void ValueChanged();  // 21
    virtual void SetControlVisible(bool visible);  // 22
    virtual void SizeChanged();  // 23
    virtual void WidthChanged();  // 24
    virtual void BarWindowDestroying();  // 25
    virtual bool IsButtonLike();  // 26
    virtual bool CanClick();  // 27
    virtual bool IsOwnManagerControl();  // 28
    virtual bool AllowsBarMessage(TdxBarManager* manager);  // 29
    virtual bool CanCloseBarChain();  // 30
    virtual bool CanSelectByMouse();  // 31
    virtual bool CanSelect();  // 32
    virtual int GetPartAt(const TPoint& point);  // 33
    virtual void Click(bool byMouse, int part);  // 34
    virtual void ControlActivate(bool immediately, bool byMouse);  // 35
    virtual void ControlInactivate(bool immediately);  // 36
    virtual void ControlClick(bool byMouse, int part);  // 37
    virtual void ExecuteAction(bool byMouse);  // 38
    // handled: whether the control consumed the release (the base leaves it
    // false, so that the caller carries on).
    virtual void ControlUnclick(bool byMouse, bool& handled);  // 39
    virtual bool CalcDrawSelected();  // 40
    virtual bool WantsKey(WORD key);  // 41
    virtual TClass GetAccessibilityHelperClass();  // 42
    virtual TdxBarItemViewLevels GetPossibleViewLevels();  // 43
    virtual TdxBarShownParts GetViewLevelStructure();  // 44
    virtual TdxBarShownParts GetCaptionStructure();  // 45
    virtual int GetPaintStyle();  // 46
    virtual int GetActualPaintStyle();  // 47
    virtual int GetParentOrientation();  // 48
    virtual int GetPartCount();  // 49
    virtual TClass GetViewInfoClass();  // 50
    virtual bool UsesHotImage();  // 51
    virtual std::wstring GetCaption();  // 52
    virtual TObject* GetHostedControl();  // 53
    virtual void CalcTextColors(bool enabled, bool selected, bool flat, TColor& textColor, TColor& secondColor);  // 54
    virtual TClass GetDrawParamsClass();  // 55
    virtual std::wstring GetHint();  // 56
    virtual void GetHintAndShortCut(std::wstring& hint, std::wstring& shortCut);  // 57
    virtual int GetMenuItemSize();  // 58
    virtual TdxBarPainter* GetPainter();  // 59
    virtual TShortCut GetShortCut();  // 60
    virtual int GetTextAreaOffset();  // 61
    virtual void CalcStyleTextColor(bool enabled, bool selected, bool flat, TColor& textColor, TColor& secondColor);  // 62
    virtual TCustomImageList* GetImages(int viewSize);  // 63
    virtual TBitmap* GetGlyph();  // 64
    virtual TCustomImageList* GetHotImages();  // 65
    virtual bool IsGlyphDrawnEnabled();  // 66
    virtual int GetImageIndex();  // 67
    virtual TBitmap* GetLargeGlyph();  // 68
    virtual int GetLargeImageIndex();  // 69
    virtual void CalcDrawParams(bool full);  // 70
    virtual void CalcParts();  // 71
    virtual void DrawCaptionFontSetup();  // 72
    virtual void UpdateBackgroundBrush();  // 73
    virtual void Draw(const TRect& r, int paintType);  // 74
    virtual bool CanDrawCaption();  // 75
    virtual void CreateStyleFont(TFont* font, int style, LOGFONTW& saved, bool& savedSet);  // 76
    virtual void SelectStyleFont(const LOGFONTW& saved, bool savedSet);  // 77
    virtual bool HasDropDownPart();  // 78
    virtual void GetEditRect(TRect& r);  // 79
    virtual int GetCaptionHeight();  // 80
    // hot: the source of the control's hot look is asked for (the large
    // button's hot glyph); the base has one source for both.
    virtual bool GetGlyphInfo(int viewSize, int& imageIndex, TCustomImageList*& images, TBitmap*& glyph,
                              bool hot = false);  // 81
    virtual int GetActualImageIndexFor(int viewSize);  // 82
    virtual void GetGlyphSize(int viewSize, TSize& size);  // 83
    virtual void GetCaptionIndent(int part, TRect& r);  // 84
    virtual int GetCaptionWidth();  // 85
    virtual int GetEditWidth();  // 86
    virtual int GetGlyphAreaWidth();  // 87
    virtual int GetCaptionOffsetInMenu();  // 88
    virtual int GetHeight();  // 89
    virtual int GetWidth();  // 90
    virtual int GetDefaultWidth();  // 91
    virtual int GetDefaultLargeWidth();  // 92
    virtual int GetMenuItemHeight();  // 93
    virtual int GetMenuItemWidth();  // 94
    virtual int GetMinHeight();  // 95
    virtual int GetMinWidth();  // 96
    virtual int GetLargeHeight();  // 97
    virtual int GetDefaultHeight();  // 98
    virtual int GetHorizontalHeight();  // 99
    virtual int GetHorizontalWidth();  // 100
    virtual bool IsOnVerticalBar();  // 101
    virtual bool HasHint();  // 102
    virtual bool IsMenuAnimated();  // 103
    virtual bool CanHotTrack();  // 104
    virtual bool IsChildWindow(HWND wnd);  // 105
    virtual bool ClosesSubMenuOnClick();  // 106
    virtual bool HasSplitDropDown();  // 107
    virtual int ReservedHookA();  // 108
    virtual bool HasSubMenu();  // 109
    virtual int ReservedHookB();  // 110
    virtual bool IsInPlaceInMenu();  // 111
    virtual bool IsInMainMenuBar();  // 112
    virtual bool IsRotated();  // 113
    virtual int ReservedHookC();  // 114
    virtual bool CaptureMouseOnPress();  // 115
    virtual void BeginResize(const TPoint& point);  // 116
    virtual bool IsResizePoint(const TPoint& point);  // 117
    virtual void EndResize(bool accept);  // 118
    virtual void ResizeTo(const TPoint& point);  // 119
    // 120: the virtual constructor, above.
    virtual bool IsWindowed();  // 121
    virtual bool IsDroppedDownPart();  // 122
    virtual void Repaint();  // 123
    virtual void InvalidateRect(const TRect& r);  // 124

    // --- Input from the bar windows ---
    virtual void DblClick() {}
    virtual bool HandlesDblClick();
    virtual void KeyDown(WORD& /*key*/, TShiftState /*shift*/) {}
    virtual void KeyUp(WORD& /*key*/, TShiftState /*shift*/) {}
    virtual void KeyPress(wchar_t& /*key*/) {}
    virtual void MouseDown(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter(int x, int y);
    virtual void MouseLeave();
    virtual void MouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}

    // Told by a bar window when it shows (true) or hides (false) while this
    // is its selected control; nothing here.
    virtual void BarVisibilityChanged(bool /*visible*/) {}

    // --- Used by the bar windows and the descendants ---
    TdxBarItemLink* ItemLink() const { return ownerLink_; }
    TCustomdxBarControl* BarWindow() const { return barWindow_; }
    TdxBarItem* GetItem() const;
    TdxBarManager* GetBarManager() const;
    TdxBarItemControlDrawParams* DrawParams() const { return drawParams_; }
    TdxBarItemControlViewInfo* ViewInfo() const { return viewInfo_; }
    TdxCachedImageOptions* GlyphCache() const { return glyphCache_; }
    // The target canvas while drawing into another canvas, else the bar
    // window's.
    TcxCanvas* GetCanvas() const;
    // The rectangle the bar window gave the link.
    TRect GetItemRect() const;
    // The item's alignment (a TdxBarItemAlign) when it is iaLeft or the bar
    // window lays its centred, right and client-aligned controls out apart
    // (behaviour option bit 4), else iaLeft; iaLeft without an item.
    int GetAlign() const;
    int HotPart() const { return hotPart_; }
    void SetHotPartIndex(int value);
    bool PressedState() const { return pressedState_; }
    void SetPressed(bool value);
    // The control is its bar window's selected control, and enabled or
    // selected by the keyboard.
    bool IsSelected();
    // Enabled, the left button down and the cursor inside the control's
    // rectangle in its bar window.
    bool IsMouseButtonDownInside();
    // The bar window is no menu, so it stays open after a click.
    bool ParentStaysOpenOnClick() const;
    // The control shows pressed while its click runs: the button item's
    // UnclickAfterDoing, true for other items.
    bool GetUnclickAfterDoing() const;
    // Whether the control is the active one of its bar window (its menu
    // open, its editor focused).
    bool ActiveState() const { return activeState_; }
    bool MouseSelected() const { return mouseSelected_; }
    void SetMouseSelected(bool value) { mouseSelected_ = value; }
    bool BeingDestroyed() const { return beingDestroyed_; }
    const std::vector<TRect>& PartRects() const { return partRects_; }
    // The background brush made from the item style's colour (static items
    // only; nil without one), else the bar window's.
    HBRUSH StyleBrush() const { return styleBrush_.Get(); }
    // Puts brush in place of the style brush and hands the old one back: a
    // painter's background for one drawing step.
    TBrushHandle ExchangeStyleBrush(TBrushHandle brush) {
        std::swap(styleBrush_, brush);
        return brush;
    }
    HBRUSH GetBkBrush() const;
    // The item's style (slot 0) assigns a font.
    bool HasStyleFont() const;
    // The caption line height: the bar window's text size measured in the
    // style font when the style assigns one, else the bar window's.
    int GetTextSize();
    // Text extents in the style font; the height is that of "Zq".
    int GetTextWidth(const std::wstring& text);
    int GetTextHeight();
    // A size's cx (width) or cy (height), swapped on a rotated toolbar.
    int GetOrientedWidth(const TSize& size);
    int GetOrientedHeight(const TSize& size);
    // The control ends a row of a toolbar, begins a new one (the toolbar's
    // layout writes and reads them).
    bool LastInRow = false;
    bool StartsNewRow = false;
    // A menu row beyond the collection's recent entries while the menu shows
    // everything, and the first row of a run of such rows or of recent ones
    // (the menu window writes them before it measures itself).
    bool ShownAsNonRecent() const { return shownAsNonRecent_; }
    void SetShownAsNonRecent(bool value) { shownAsNonRecent_ = value; }
    bool StartsRecentGroup = false;
    // The item has an image for the view size and the view shows the glyph.
    bool HasVisibleGlyph(int viewSize, TdxBarShownParts viewStructure);
    // Whether GetGlyphInfo reports a glyph source for the view size.
    bool HasImage(int viewSize);
    // Whether the bar window's kind is among kinds (bit 1 << GetBarKind)
    // and the window may be laid out again now: not while this control is
    // the selected control of the active bar window.
    bool ParentBarRebuildable(int kinds);
    // The bar window lays out and recreates all its controls (this one
    // included).
    void RebuildParentBar();
    // CalcDrawParams (false), then CalcParts.
    void UpdateCalculations();
    // The width and height the bar window lays the control out with.
    int GetCalculatedHeight();
    int GetCalculatedWidth();
    // Paints the control into r of canvas: nothing for an empty rectangle;
    // the canvas's state is kept, and the draw parameters point at the bar
    // window's canvas again afterwards, also when drawing fails.
    void Paint(TcxCanvas* canvas, const TRect& r, int paintType);
    // While the control is painted (Paint) and its fade runs: the fade's
    // current frame over the rectangle the control is painted in, clipped
    // to clip; whether a frame was drawn. The painter asks for it where the
    // fading look stands for a part's own drawing. Nothing is drawn while
    // the control draws the images its fade runs between.
    bool PaintFadingImage(HDC dc, const TRect& clip);
    // Drops the cached glyph image (with clearViewInfo also the view info's
    // measured widths).
    void InvalidateCachedImage(bool clearViewInfo);

protected:
    void SetActiveState(bool value) { activeState_ = value; }
    // CalcParts of a control with parts of its own sets them here.
    void SetPartRect(int index, const TRect& r) { partRects_.at(static_cast<std::size_t>(index)) = r; }

protected:
    // The manager's large image list, or its disabled one for a disabled
    // control when set.
    TCustomImageList* LargeImageList();
    // The look a fade runs to: drawn selected with a hot part (from the
    // draw parameters, what the control was drawn with).
    bool IsFadeHot() const;
    // The bar window allows its controls to fade, a fader exists and the
    // painter supports fading.
    bool IsFadingAllowed();
    // Set while the control draws the images its fade runs between, so that
    // the painter does not draw the running fade's frame into them.
    bool drawingFadingImages_ = false;

private:
    TdxBarAccessibilityHelperHolder accessibilityHelper_;
    class TStyleFontScope;
    // Whether the large image list applies for the view size (view size 2,
    // or large icons on a toolbar drawn from the large list), and the small
    // list.
    bool LargeImagesApply(int viewSize);
    TCustomImageList* SmallImageList();
    // The width of the description block of a large menu item (its longest
    // line, in the style font).
    int GetDescriptionWidth();

    TdxBarItemLink* ownerLink_;
    TCustomdxBarControl* barWindow_;
    TdxBarItemControlDrawParams* drawParams_ = nullptr;
    TdxCachedImageOptions* glyphCache_ = nullptr;
    TdxBarItemControlViewInfo* viewInfo_ = nullptr;
    TBrushHandle styleBrush_;
    int captionLineHeight_ = 0;
    TcxCanvas* targetCanvas_ = nullptr;
    // The rectangle Paint draws the control in; empty outside Paint.
    TRect paintRect_{};
    std::vector<TRect> partRects_;
    int hotPart_ = -1;
    bool pressedState_ = false;
    bool activeState_ = false;
    bool mouseSelected_ = false;
    bool shownAsNonRecent_ = false;
    bool beingDestroyed_ = false;
};

// dxBarDrawGlyph (core/dxBarDrawing.h) for an item control: the glyph comes
// from the control's glyph cache, which is drawn again only when the glyph,
// the image, the size, the enabled state or the drawing mode changed (and
// not at all when the manager does not cache glyphs); nil draws as
// dxBarDrawGlyph.
void dxBarDrawItemGlyph(TdxBarItemControl* control, HDC dc, HBRUSH brush, const TRect& itemRect,
                        const TRect& glyphRect, TBitmap* glyph, TCustomImageList* imageList, int imageIndex,
                        TColor backgroundColor, const TdxBarGlyphState& state, bool smooth,
                        bool useGlyphTransparency);
