// The item controls of button items: the button-like base (drop-down
// arrow, the large-button measuring), the button (checked state, split
// drop-down part, pressed look), the large button (large glyph with its
// caption under or beside it, grey glyph until hot, fixed size), and the
// static controls (labels and separators). The drawing is the bar
// painter's; the controls compute what it draws from.
//
// Window thread only.
#pragma once

#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"

class TdxBarButton;

class TdxBarButtonLikeControl : public TdxBarItemControl {
    AE_CLASS(TdxBarButtonLikeControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TdxBarButtonLikeControl, TConstructorArgs<TdxBarItemLink*>)
public:
    TClass GetAccessibilityHelperClass() override;  // its accessibility helper (ui/bars/access)
    explicit TdxBarButtonLikeControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}

    // The width of the drop-down arrow: a menu's arrow width in a menu, the
    // painter's elsewhere.
    virtual int GetArrowWidth();
    // The control is enabled, or its manager is designing.
    virtual bool CanActivate();
    // A press on the control: the bar window goes into its pressed mode.
    virtual void DoPress(bool byMouse);
    // The open drop-down menu window; nil here.
    virtual TCustomdxBarControl* GetSubMenuControl() { return nullptr; }
    // The caption's Flat and Selected flags for the painter.
    virtual bool UsesFlatCaption();
    virtual bool UsesSelectedCaption();
    // Stops what is pending for the control, closes its open drop-down
    // menu window (with the menus it opened, not the window holding the
    // control) when closeMenu, and repaints.
    virtual void CloseDropDown(bool closeMenu);
    // Opens the drop-down: the button's and the sub-item's own; nothing here.
    virtual void DoDropDown(bool /*byMouse*/) {}

    // The next menu the control opens is shown with the manager's menu
    // animation: set when the mouse selects or presses the control, cleared
    // when the keyboard selects a sub-item and once a menu took it.
    bool AnimateNextDropDown = false;

    // The controls waiting to be activated and to be inactivated (one of
    // each in the process); nil when none.
    static TdxBarButtonLikeControl* PendingActivation();
    static TdxBarButtonLikeControl* PendingDeactivation();
    // How long a control waits, in milliseconds.
    static constexpr unsigned DelayedActivationInterval = 400;

    void BeforeDestruction() override;
    bool IsButtonLike() override { return true; }
    bool CanFade() override;
    void GetFadingImages(TBitmap*& normal, TBitmap*& hot) override;
    bool IsDrawnSelected() override;
    void ControlActivate(bool immediately, bool byMouse) override;
    void ControlInactivate(bool immediately) override;
    void ControlUnclick(bool byMouse, bool& handled) override;
    bool WantsKey(WORD key) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void CalcDrawParams(bool full) override;
    void Draw(const TRect& r, int paintType) override;
    TClass GetDrawParamsClass() override { return TdxBarButtonLikeControlDrawParams::StaticClass(); }
    int GetDefaultLargeWidth() override;
    int GetLargeHeight() override;

protected:
    // Opens the drop-down now: a pending inactivation of another control is
    // carried out first.
    void DropDownNow(bool byMouse);
    // Waits DelayedActivationInterval before activating or inactivating.
    void ScheduleActivation();
    void ScheduleDeactivation();
    // Forgets whatever is pending for this control.
    void StopPending();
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
    TClass GetAccessibilityHelperClass() override;  // its accessibility helper (ui/bars/access)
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

    void DoPress(bool byMouse) override;
    // The drop-down menu's open window; nil without a menu.
    TCustomdxBarControl* GetSubMenuControl() override;
    // Opens the drop-down menu beside or below the control; nothing when it
    // is open already, the control is disabled, the drop-down is disabled
    // or the button has no menu.
    void DoDropDown(bool byMouse) override;
    bool UsesFlatCaption() override;
    bool UsesSelectedCaption() override;
    void CloseDropDown(bool closeMenu) override;
    void CalcDrawParams(bool full) override;
    void CalcParts() override;
    int GetPartCount() override;
    void ControlClick(bool byMouse, int part) override;
    void ControlUnclick(bool byMouse, bool& handled) override;
    void ExecuteAction(bool byMouse) override;
    bool CalcDrawSelected() override;
    TdxBarShownParts GetCaptionStructure() override;
    TdxBarShownParts GetViewLevelStructure() override;
    bool ClosesSubMenuOnClick() override;
    bool HasSplitDropDown() override;
    // The drop-down menu's window exists.
    bool HasDropDownPart() override { return GetSubMenuControl() != nullptr; }
    bool IsDroppedDownPart() override;
    // Only in the more-buttons popup, and not while its menu is open.
    bool CaptureMouseOnPress() override;
    int GetHeight() override;
    int GetWidth() override;
    int GetDefaultHeight() override;
    // A new paint style changes what the button shows and so its size.
    void PaintStyleChanged() override;
    // The paint style the control shows: the link's, refined on a toolbar.
    TdxBarItemPaintStyle GetEffectivePaintStyle();

protected:
    TdxBarButton* Button() const;
    // A toolbar's standard paint style refined: caption only when the
    // control has no image for its view size.
    virtual TdxBarItemPaintStyle RefinePaintStyle(TdxBarItemPaintStyle style);
    bool CaptionUnderGlyph() override;
};

class TdxBarLargeButtonControl : public TdxBarButtonControl {
    AE_CLASS(TdxBarLargeButtonControl, TdxBarButtonControl)
    AE_CONSTRUCTORS(TdxBarLargeButtonControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarLargeButtonControl(TdxBarItemLink* link) : TdxBarButtonControl(link) {}

    int GetArrowWidth() override;
    void HotGlyphChanged() override { LargeGlyphChanged(); }
    void LargeGlyphChanged() override;
    // For the large view size the hot glyph (HotGlyph, else the manager's
    // HotImages at HotImageIndex) when hot is asked for, else the large one
    // (LargeGlyph, else the large image list at LargeImageIndex), each
    // falling back on the other.
    bool GetGlyphInfo(int viewSize, int& imageIndex, TCustomImageList*& images, TBitmap*& glyph,
                      bool hot = false) override;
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
    // The draw parameters, of the class GetDrawParamsClass names.
    virtual TdxBarStaticLikeControlDrawParams* GetDrawParams() {
        return static_cast<TdxBarStaticLikeControlDrawParams*>(DrawParams());
    }

    // What stands inside the frame, in r: the painter's caption and glyph
    // here; the painter's DrawStaticControl calls it after the frame.
    virtual void DrawContent(const TRect& r);
};

class TdxBarSeparatorControl : public TdxBarCustomStaticControl {
    AE_CLASS(TdxBarSeparatorControl, TdxBarCustomStaticControl)
    AE_CONSTRUCTORS(TdxBarSeparatorControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarSeparatorControl(TdxBarItemLink* link) : TdxBarCustomStaticControl(link) {}

    void CalcDrawParams(bool full) override;
    void Draw(const TRect& r, int paintType) override;
    // Without a style font of its own the caption is bold (the base puts
    // the font back).
    void CreateStyleFont(TFont* font, int style, LOGFONTW& saved, bool& savedSet) override;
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
