// The item controls of button items: the button-like base (drop-down
// arrow, the large-button measuring), the button (checked state, split
// drop-down part, pressed look), the large button (large glyph with its
// caption under or beside it, grey glyph until hot, fixed size), and the
// static controls (labels and separators). The drawing is the bar
// painter's; the controls compute what it draws from.
//
// Window thread only.
#pragma once

#include "ui/bars/model/dxBarItem.h"
#include "ui/bars/model/dxBarItemControl.h"

class TdxBarButton;

class TdxBarButtonLikeControl : public TdxBarItemControl {
    AE_CLASS(TdxBarButtonLikeControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TdxBarButtonLikeControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarButtonLikeControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}

    // The width of the drop-down arrow: a menu's arrow width in a menu, the
    // painter's elsewhere.
    virtual int GetArrowWidth();
    // The control is enabled, or its manager is designing.
    virtual bool CanActivate();

    bool IsButtonLike() override { return true; }
    void CalcDrawParams(bool full) override;
    void Draw(const TRect& r, int paintType) override;
    TClass GetDrawParamsClass() override { return TdxBarButtonLikeControlDrawParams::StaticClass(); }
    int GetDefaultLargeWidth() override;
    int GetLargeHeight() override;

protected:
    TdxBarButtonLikeControlDrawParams* ButtonDrawParams() const {
        return static_cast<TdxBarButtonLikeControlDrawParams*>(DrawParams());
    }
    // Whether the caption sits above or below the glyph of a large button.
    virtual bool CaptionUnderGlyph() { return true; }
};

class TdxBarButtonControl : public TdxBarButtonLikeControl {
    AE_CLASS(TdxBarButtonControl, TdxBarButtonLikeControl)
    AE_CONSTRUCTORS(TdxBarButtonControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarButtonControl(TdxBarItemLink* link) : TdxBarButtonLikeControl(link) {}

    // 0 no drop-down; 1 the whole button opens its menu (touch mode, small
    // view, not in a menu); 2 split: the arrow part opens the menu and the
    // main part clicks.
    virtual int GetDropDownKind();
    // The button draws pressed: pressed by the mouse on its main part, held
    // pressed while its click runs (not a checked button), or a whole-button
    // drop-down whose menu is open.
    bool IsPressedLook();

    // Whether the drop-down menu is open.
    bool MenuOpen = false;

    void CalcDrawParams(bool full) override;
    void CalcParts() override;
    int GetPartCount() override;
    void ExecuteAction(bool byMouse) override;
    bool CalcDrawSelected() override;
    TdxBarShownParts GetCaptionStructure() override;
    TdxBarShownParts GetViewLevelStructure() override;
    bool ClosesSubMenuOnClick() override;
    bool HasSplitDropDown() override;
    bool IsDroppedDownPart() override;
    int GetHeight() override;
    int GetWidth() override;
    int GetDefaultHeight() override;

protected:
    TdxBarButton* Button() const;
    // A toolbar's standard paint style refined: caption only when the
    // control has no image for its view size.
    virtual TdxBarItemPaintStyle RefinePaintStyle(TdxBarItemPaintStyle style);
    TdxBarItemPaintStyle GetEffectivePaintStyle();
    bool CaptionUnderGlyph() override;
};

class TdxBarLargeButtonControl : public TdxBarButtonControl {
    AE_CLASS(TdxBarLargeButtonControl, TdxBarButtonControl)
    AE_CONSTRUCTORS(TdxBarLargeButtonControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarLargeButtonControl(TdxBarItemLink* link) : TdxBarButtonControl(link) {}

    int GetArrowWidth() override;
    TdxBarShownParts GetCaptionStructure() override;
    int GetActualPaintStyle() override;
    TdxBarItemViewLevels GetPossibleViewLevels() override;
    bool UsesHotImage() override;
    int GetHorizontalHeight() override;
    int GetHorizontalWidth() override;
    bool IsRotated() override;

protected:
    TdxBarItemPaintStyle RefinePaintStyle(TdxBarItemPaintStyle /*style*/) override;
};

// A label: never clicked, selected only while customizing.
class TdxBarCustomStaticControl : public TdxBarItemControl {
    AE_CLASS(TdxBarCustomStaticControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TdxBarCustomStaticControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarCustomStaticControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}

    bool CanClick() override { return false; }
    bool CanSelect() override;
    void Draw(const TRect& r, int paintType) override;
    TdxBarShownParts GetCaptionStructure() override;
    TClass GetDrawParamsClass() override { return TdxBarStaticLikeControlDrawParams::StaticClass(); }
};

class TdxBarSeparatorControl : public TdxBarCustomStaticControl {
    AE_CLASS(TdxBarSeparatorControl, TdxBarCustomStaticControl)
    AE_CONSTRUCTORS(TdxBarSeparatorControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarSeparatorControl(TdxBarItemLink* link) : TdxBarCustomStaticControl(link) {}

    void Draw(const TRect& r, int paintType) override;
    void CalcTextColors(bool enabled, bool selected, bool flat, TColor& textColor, TColor& secondColor) override;
    void GetCaptionIndent(int part, TRect& r) override;
    int GetMenuItemSize() override { return 0; }
    int GetGlyphAreaWidth() override { return 0; }
    int GetMenuItemHeight() override;
    int GetMinWidth() override;
    int GetHorizontalHeight() override { return GetTextSize(); }
    int GetHorizontalWidth() override;
    TdxBarShownParts GetCaptionStructure() override;
    TClass GetDrawParamsClass() override { return TdxBarSeparatorControlDrawParams::StaticClass(); }
    // The separator is the first visible link of its window.
    bool FirstInBar();
};
