// The native painter: draws the library's chrome with the system's visual
// styles. Every themed operation asks the theme manager for the handle of its
// kind of themed object at each call (OpenCachedTheme) and, when there is
// none (visual styles off, or the class does not open), does what the
// Standard painter (or, where noted in the source, the base painter) does.
// DrawRaisedPanel, DrawRadioButton and RadioGlyphSize have no such fallback:
// without the theme they draw nothing and answer an empty size.
//
// The painter owns the two 12 x 12 zoom glyphs ("CX_ZOOMINBUTTONGLYPH" and
// "CX_ZOOMOUTBUTTONGLYPH"), loaded when it is made.
#pragma once

#include "ui/foundation/painters/cxLookAndFeelPaintersStandard.h"

#include <windows.h>
#include <uxtheme.h>

#include <memory>

// The push-button state of visual styles for a button state: Default 5,
// Normal 1, Hot 2, Pressed 3, Disabled 4.
int PushButtonThemeState(TcxButtonState state);

// The size of the small close button: the theme's size, except that on
// Windows 8 and later a size below 10 in either direction becomes 13 x 13.
TSize NativeSmallCloseButtonSize(const TSize& themeSize, bool windows8OrLater);

class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
public:
    TcxWinXPLookAndFeelPainter();
    ~TcxWinXPLookAndFeelPainter() override;

    // Identity and colours.
    void DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                                    TcxButtonState state) override;
    std::wstring StyleName() override;
    int StyleId() override;
    bool RedrawOnResize() override;
    TColor DefaultControlBorderColor() override;
    TColor DefaultPaleBackgroundColor() override;
    TColor DefaultColor105(int ignored, int kind) override;
    TColor DefaultColor107(int kind) override;

    // Arrows.
    void PaintArrow(TcxCanvas* canvas, const TRect& rect, TColor color, TcxArrowDirection direction) override;
    void DrawArrowButton(TcxCanvas* canvas, const TRect& rect, bool withFrame, TcxArrowDirection direction,
                         TcxButtonState state) override;
    void DrawArrowButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;

    // Frames and separators.
    int FrameWidth() override;
    int SeparatorWidth() override;
    void DrawControlFrame(TcxCanvas* canvas, const TRect& rect) override;
    // The kind follows the rectangle: a toolbar separator across a rectangle
    // wider than high, along one otherwise.
    void DrawSeparatorLine(TcxCanvas* canvas, const TRect& rect) override;

    // Buttons.
    int ButtonFrameWidth(TcxButtonState state) override;
    TColor ButtonFaceColor(TcxButtonState state) override;
    void ButtonFocusBounds(TcxCanvas* canvas, const TRect& rect, TRect& result) override;
    TColor ButtonGlyphColor(TcxButtonState state, TColor defaultColor) override;
    int ButtonTextIndent() override;
    int ButtonPressedShift() override;
    void DrawButton(TcxCanvas* canvas, const TRect& rect, const std::wstring& text, TcxButtonState state,
                    bool withFrame = true, TColor faceColor = clDefault, TColor textColor = clDefault,
                    bool wordWrap = false, int kind = 0) override;
    TColor ButtonTextColor(TcxButtonState state, TColor defaultColor) override;
    void DrawButtonFace(TcxCanvas* canvas, const TRect& rect, TColor faceColor, TcxButtonState state) override;
    void DrawCommandLinkGlyph(TcxCanvas* canvas, const TPoint& position, TcxButtonState state) override;
    void CommandLinkGlyphSize(TSize& size) override;
    void CommandLinkMargins(TRect& margins) override;

    // Expand boxes.
    void DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color) override;
    bool ExpandButtonDrawnFirst() override;
    void DrawGroupExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TcxButtonState state) override;
    void DrawSmallExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor frameColor,
                            TColor faceColor) override;
    int ExpandBoxSize() override;
    int GroupExpandBoxSize() override;
    bool ButtonsHotTrack() override;
    bool HitTestGroupExpandBox(const TRect& rect, const TPoint& point) override;
    int SmallExpandBoxSize() override;

    // Headers and sort marks.
    void DrawHeader(TcxCanvas* canvas, const TRect& rect, const TRect& textRect, TcxBorders neighbors,
                    TcxBorders borders, TcxButtonState state, TAlignment horzAlign, TcxAlignmentVert vertAlign,
                    bool multiLine, bool showEndEllipsis, const std::wstring& text, TFont* font, TColor textColor,
                    TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw, bool isLast = false,
                    bool reserved = false) override;
    void DrawHeaderPressed(TcxCanvas* canvas, const TRect& rect) override;
    void DrawHeaderControlSection(TcxCanvas* canvas, const TRect& rect, const TRect& textRect, int reserved,
                                  TcxBorders borders, TcxButtonState state, TAlignment horzAlign,
                                  TcxAlignmentVert vertAlign, bool multiLine, bool showEndEllipsis,
                                  const std::wstring& text, TFont* font, TColor textColor, TColor bkColor) override;
    void DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) override;
    void DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) override;
    int HeaderFrameWidth() override;
    int SectionFrameWidth(TcxButtonState state) override;
    void HeaderControlSectionContentRect(const TRect& rect, TcxButtonState state, TRect& result) override;
    bool IsHeaderHotTrackThemed() override;
    void SortMarkSize(TSize& size) override;

    // Grid cells and footers.
    void DrawStateCell(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, int reserved) override;
    void DrawStateCellWithBorder(TcxCanvas* canvas, const TRect& rect, int reserved, bool flag,
                                 TcxButtonState state) override;
    int FooterFrameWidth() override;
    int FooterCellFrameWidth() override;
    int FooterCellSpacing() override;
    bool FooterCellsDrawnFirst() override;
    void DrawFooterCell(TcxCanvas* canvas, const TRect& rect, TAlignment horzAlign, TcxAlignmentVert vertAlign,
                        bool multiLine, const std::wstring& text, TFont* font, TColor textColor, TColor bkColor,
                        const TcxCustomDrawCellEvent& onCustomDraw) override;
    void DrawFooterFrame(TcxCanvas* canvas, const TRect& rect) override;

    // Filter controls.
    void DrawFilterCloseBox(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawFilterDropButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool active) override;
    void FilterActivateBoxSize(TPoint& size) override;
    void FilterCloseBoxSize(TPoint& size) override;

    // Popups, hints and screen tips.
    void DrawPopupBorder(TcxCanvas* canvas, TRect& rect, bool active, int style) override;
    int PopupBorderWidth(int style) override;
    int PopupBorderIndent(int style) override;
    TColor PopupBorderColor() override;
    void FillHintBackground(TcxCanvas* canvas, const TRect& rect, TColor color) override;
    TColor ScreenTipDescriptionTextColor() override;
    TColor ScreenTipTitleTextColor() override;

    // Tabs.
    void DrawTab(TcxCanvas* canvas, const TRect& rect, const std::wstring& text, TcxButtonState state,
                 TcxBorders neighbors, bool vertical) override;
    void DrawTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                      bool vertical) override;
    void DrawTabAreaFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, bool vertical) override;
    bool DrawsTabsItself(bool vertical) override;
    bool TabsHotTrack(bool vertical) override;
    int TabFrameWidth(bool vertical) override;

    // Indicators.
    void DrawIndicatorHeader(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors, int kind, TColor bkColor,
                             const TcxCustomDrawCellEvent& onCustomDraw) override;

    // Scroll bars and size grip.
    int ScrollBarMinimalThumbSize(bool vertical) override;
    void PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) override;
    void GripSize(TSize& size) override;
    void DrawSizeGrip(TcxCanvas* canvas, const TRect& rect) override;

    // Small buttons.
    void SmallCloseButtonSize(TSize& size) override;
    void DrawSmallButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;

    // Navigation buttons, progress bars and splitters.
    void DrawHeaderWithArrows(TcxCanvas* canvas, const TRect& rect, const std::wstring& text, TcxBorders neighbors,
                              const ViewParams& viewParams, int arrows, int sideWidth,
                              const TcxCustomDrawCellEvent& onCustomDraw) override;
    void DrawProgressBar(TcxCanvas* canvas, const TRect& rect, bool transparent, const ViewParams& viewParams,
                         const TRect& progressRect) override;
    void DrawNavigatorButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams,
                            bool horizontal) override;
    void ProgressBarOffsets(TRect& offsets) override;

    // Zoom and back buttons.
    void PlusButtonSize(TSize& size) override;
    void MinusButtonSize(TSize& size) override;
    void DrawPlusButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawMinusButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void BackButtonSize(TSize& size) override;
    void DrawBackButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;

    // Panels.
    void DrawRaisedPanel(TcxCanvas* canvas, TRect& rect) override;
    void Offset283(TPoint& offset) override;
    void GlyphSize284(TSize& size) override;

    // Group boxes, check boxes and radio buttons.
    void DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled, int captionPosition,
                            TcxBorders borders) override;
    TColor GroupBoxCaptionColor(bool enabled, int captionPosition) override;
    int CheckBoxBorderSize() override;
    void CheckBoxSize(TSize& size) override;
    void DrawCheckMark(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, TcxCheckBoxState checkState,
                       TColor markColor) override;
    void DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawRadioButton(TcxCanvas* canvas, int x, int y, TcxButtonState state, bool checked, bool focused,
                         TColor bkColor, bool isDesigning) override;
    void RadioGlyphSize(TSize& size) override;

    // Content panels and the track bar.
    void DrawContentPanel(TcxCanvas* canvas, TWinControl* control, const TRect& rect, TColor color1,
                          TColor color2) override;
    void AdjustPanelRect(TcxCanvas* canvas, TRect& rect, bool horizontal, int ticksPosition) override;
    void DrawBevelPanel(TcxCanvas* canvas, const TRect& rect, TColor color, bool horizontal) override;
    void DrawBevelShape(TcxCanvas* canvas, const TRect& rect, TColor color, bool horizontal, int shape,
                        TcxButtonState state) override;

    // Drop-down and split buttons.
    TColor DefaultColor343() override;
    void Borders344(TRect& borders) override;
    void GroupButtonContentOffsets(bool isFirst, bool isLast, TRect& offsets) override;
    bool Value349() override;
    void Size353(TSize& size) override;
    void Borders354(TRect& borders) override;
    void DrawSplitLine(TcxCanvas* canvas, const TRect& rect, int editState, TcxBorders sides) override;
    void DrawSplitLineAlt(TcxCanvas* canvas, const TRect& rect, int index) override;
    void DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool joinsLeft,
                           bool joinsRight) override;
    void DrawToggleButtonFace(TcxCanvas* canvas, const TRect& rect, bool checked, TcxButtonState state) override;
    void DrawDropDownButtonFace(TcxCanvas* canvas, const TRect& rect, int part, TcxButtonState state) override;
    void DrawSplitButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawDropArrow(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawDropArrowAlt(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void FillGrayArea364(TcxCanvas* canvas, const TRect& rect) override;
    void Reserved365(TcxCanvas* canvas, const TRect& rect) override;

    // List popups.
    void DrawListPopupGutter(TcxCanvas* canvas, const TRect& rect) override;
    TColor ListPopupItemTextColor(bool selected) override;
    int ListPopupSeparatorSize() override;
    void DrawListPopupBorder(TcxCanvas* canvas, const TRect& rect, bool raised) override;
    void DrawListPopupSelection(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect) override;
    void DrawListPopupSeparator(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect) override;

    // Rounded panels and edge decorations.
    int PanelCornerRadius() override;
    void AuxBorderSize(int kind, TSize& size) override;
    void DrawEdgeFrame(TcxCanvas* canvas, const TRect& rect, bool flat, TColor color1, TColor color2) override;
    void DrawSidesFrame(TcxCanvas* canvas, const TRect& rect, int kind, TColor frameColor, TColor fillColor) override;

    // The operations this painter adds.
    // A push-button background in rect showing its rounded edges only on the
    // sides of sides (bLeft ..): the button is drawn into rect grown by the
    // content offsets, except by 1 on the sides of sides, and clipped to
    // rect. Nothing for Default, Disabled or an empty rect.
    virtual void NativeDrawThemedPart(TcxCanvas* canvas, const TRect& rect, TcxBorders sides, TcxButtonState state);
    // Theme text of partId in stateId into textRect in font (nullptr: the
    // canvas's) and textColor (clDefault: the font's); nothing for an empty
    // text. The two ignored arguments are not read.
    virtual void NativeDrawThemedText(TcxCanvas* canvas, HTHEME theme, int ignored1, TColor textColor, TFont* font,
                                      const std::wstring& text, bool showPrefix, bool showEndEllipsis,
                                      bool multiLine, TcxAlignmentVert vertAlign, TAlignment horzAlign,
                                      const TRect& textRect, int ignored2, int stateId, int partId);

    // The zoom glyphs (nullptr when the program lacks the resource).
    TBitmap* PlusGlyph() const { return plusGlyph_.get(); }
    TBitmap* MinusGlyph() const { return minusGlyph_.get(); }

private:
    void ZoomButtonSize(TBitmap* glyph, TSize& size);
    void DrawZoomButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, TBitmap* glyph);

    std::unique_ptr<TBitmap> plusGlyph_;
    std::unique_ptr<TBitmap> minusGlyph_;
};
