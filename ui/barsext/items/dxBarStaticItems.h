// The information items: TdxBarStatic, a label with an optional glyph, a
// frame and a fixed or measured size, and TdxBarProgressItem, a static item
// that draws a progress bar after its caption. Neither takes input (a static
// can be made clickable with AllowClick); keyboard navigation skips both.
//
// Each link of such an item on a toolbar or in a menu gets an item control
// (TdxBarStaticControl, TdxBarProgressControl) that measures itself and
// paints through the bar painter: the frame and indents by the painter's
// DrawStaticControl, the caption and glyph by its DrawStaticContent, the bar
// by its DrawProgressBar.
//
// A progress bar whose painter draws it with a frame (ProgressDrawsThemed)
// repaints only the span between the old and the new filled length when the
// position moves; any other painter repaints the whole bar. With Max equal
// to Min the bar is empty.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

class TdxBarStatic : public TdxBarItem {
    AE_CLASS(TdxBarStatic, TdxBarItem)
public:
    // Caption centred, shown; no frame, measured size, not clickable.
    explicit TdxBarStatic(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    // Repaints the controls (not while loading).
    void SetAlignment(TAlignment value);
    bool AllowClick() const { return allowClick_; }
    void SetAllowClick(bool value) { allowClick_ = value; }
    TdxBarStaticBorderStyle BorderStyle() const { return borderStyle_; }
    // The measured size includes the frame: with both Width and Height fixed
    // the controls only repaint, else the bars are laid out again.
    void SetBorderStyle(TdxBarStaticBorderStyle value);
    // Fixed sizes (0: measured) and the empty space before and after the
    // content. A negative value is stored as 0; a change lays the bars out
    // again (not while loading).
    int Height() const { return height_; }
    void SetHeight(int value);
    int LeftIndent() const { return leftIndent_; }
    void SetLeftIndent(int value);
    int RightIndent() const { return rightIndent_; }
    void SetRightIndent(int value);
    // The item's Width, kept by the item base.
    void SetWidth(int value);

    // --- TdxBarItem ---
    bool CanClick() override { return allowClick_; }
    bool CanSelect(TdxBarItemLink* link) override;
    bool IsStaticItem() override { return true; }
    // The bars showing the item are laid out again (RebuildParentBars).
    void RepaintParentBars(int kinds) override { RebuildParentBars(kinds); }
    void WidthChanged() override;
    void DefinePublishedProperties(TFiler& filer) override;

private:
    enum TIndexedSize { isLeftIndent, isRightIndent, isWidth, isHeight };
    void SetIndexedSize(TIndexedSize index, int value);

    TAlignment alignment_ = taCenter;
    bool allowClick_ = false;
    TdxBarStaticBorderStyle borderStyle_ = sbsNone;
    int height_ = 0;
    int leftIndent_ = 0;
    int rightIndent_ = 0;
};

class TdxBarProgressItem : public TdxBarStatic {
    AE_CLASS(TdxBarProgressItem, TdxBarStatic)
public:
    // A lowered frame, the painter's colour, the range 0 to 100, step 10.
    explicit TdxBarProgressItem(TComponent* owner);

    // clDefault: the painter's progress colour.
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int Max() const { return max_; }
    // SetRange (min(value, Min), value).
    void SetMax(int value);
    int Min() const { return min_; }
    // SetRange (value, max(Max, value)).
    void SetMin(int value);
    int Position() const { return position_; }
    // Clamped to [Min, Max]; a changed position updates every control's bar.
    void SetPosition(int value);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool value);
    // Kept for the application; nothing here steps by it.
    int Step() const { return step_; }
    void SetStep(int value) { step_ = value; }

    // Stores both bounds. Outside loading Min follows a lower Max, and a
    // Position outside the range moves to the nearer bound; else the bars
    // are repainted.
    void SetRange(int newMin, int newMax);
    // Every control repaints its whole bar, or updates the filled span; not
    // while loading.
    void InvalidateBars();
    void UpdatePositions();

    void DefinePublishedProperties(TFiler& filer) override;

private:
    template <class Tell>
    void ForEachProgressControl(Tell tell);

    TColor color_ = clDefault;
    int max_ = 100;
    int min_ = 0;
    int position_ = 0;
    bool smooth_ = false;
    int step_ = 10;
};

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

class TdxBarStaticControl : public TdxBarCustomStaticControl {
    AE_CLASS(TdxBarStaticControl, TdxBarCustomStaticControl)
    AE_CONSTRUCTORS(TdxBarStaticControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarStaticControl(TdxBarItemLink* link) : TdxBarCustomStaticControl(link) {}

    TdxBarStatic* Static() const;

    // Whether something besides the caption and glyph is drawn (a progress
    // bar), which keeps a text line's height without either.
    virtual bool HasExtraContent() { return false; }
    virtual TAlignment GetTextAlignment();
    // The frame's width on each side for the item's border style.
    TRect GetBorderOffsets();
    // The measured width of the content, frame and indents (the item's
    // Width left aside).
    int MeasuredHorizontalWidth();
    // The bar window honours the item's Align for this control, else iaLeft.
    TdxBarItemAlign GetAlign();

    // --- TdxBarItemControl ---
    // With a fixed Width only a repaint; else the bar is laid out again.
    void CaptionChanged() override;
    bool CanClick() override;
    bool ClosesSubMenuOnClick() override;
    bool CanSelectByMouse() override;
    void CalcDrawParams(bool full) override;
    void Draw(const TRect& r, int paintType) override;
    void DrawContent(const TRect& r) override;
    int GetHeight() override;
    int GetWidth() override;
    int GetHorizontalHeight() override;
    int GetHorizontalWidth() override;
};

class TdxBarProgressControl : public TdxBarStaticControl {
    AE_CLASS(TdxBarProgressControl, TdxBarStaticControl)
    AE_CONSTRUCTORS(TdxBarProgressControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarProgressControl(TdxBarItemLink* link) : TdxBarStaticControl(link) {}

    TdxBarProgressItem* Progress() const;

    // The filled length drawn last, in pixels (kept where the painter
    // repaints only the changed span).
    int PrevPos() const { return prevPos_; }
    // The bar's rectangle in the bar window: at the far end of the item,
    // after the caption.
    TRect GetBarRect();
    int GetBarThickness();
    int GetBarLength();
    // The filled length for the item's position; 0 without a range.
    int GetPositionPixels();
    // The item's Color, else the painter's progress colour.
    virtual TColor GetBarColor();
    // The whole bar is repainted (not erased).
    void InvalidateBar();
    // The bar is brought to the item's position: only the changed span where
    // the painter frames its bar, else the whole bar.
    void UpdatePosition();

    // --- TdxBarStaticControl and the item control ---
    bool HasExtraContent() override { return true; }
    TAlignment GetTextAlignment() override { return taLeftJustify; }
    TdxBarItemViewLevels GetPossibleViewLevels() override;
    TClass GetDrawParamsClass() override { return TdxBarProgressControlDrawParams::StaticClass(); }
    void CalcDrawParams(bool full) override;
    void DrawContent(const TRect& r) override;
    int GetHorizontalHeight() override;
    int GetHorizontalWidth() override;

private:
    bool Rotated();

    int prevPos_ = 0;
};
