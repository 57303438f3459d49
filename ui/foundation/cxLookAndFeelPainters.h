// The look-and-feel painter: the drawing vocabulary every control of the
// library calls for its colours, sizes, frames, buttons and arrows. The base
// class answers every operation; the style painters override what they draw
// differently. A painter holds no state of its own apart from the lazily
// loaded back-button image, and is used from the window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxGraphics.h"

#include <memory>
#include <string>
#include <vector>

class TdxSkinDetails;
class TdxSmartImage;
class TWinControl;
class TCustomImageList;

// ---------------------------------------------------------------------------
// Value types shared by the painter's operations
// ---------------------------------------------------------------------------

enum TcxButtonState { cxbsDefault = 0, cxbsNormal = 1, cxbsHot = 2, cxbsPressed = 3, cxbsDisabled = 4 };
enum TcxCheckBoxState { cbsUnchecked = 0, cbsChecked = 1, cbsGrayed = 2 };
enum TcxArrowDirection { adUp = 0, adDown = 1, adLeft = 2, adRight = 3 };
enum TcxCorner { coTopLeft = 0, coTopRight = 1, coBottomLeft = 2, coBottomRight = 3 };
enum TcxScrollBarPart { sbpNone = 0, sbpLineUp = 1, sbpLineDown = 2, sbpThumbnail = 3, sbpPageUp = 4, sbpPageDown = 5 };
enum TcxContainerBorderStyle { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11 };
enum TcxLookAndFeelStyle { lfsFlat = 0, lfsStandard = 1, lfsUltraFlat = 2, lfsNative = 3, lfsOffice11 = 4, lfsSkin = 5 };

// The three corners of an arrow: base corner, apex, other base corner.
using TcxArrowPoints = TPoint[3];

// The flags of a translucent selection, and of the coloured mark frames
// (M0 is not consulted).
struct TcxAlphaSelectionFlags {
    bool Selected = false, Hot = false, Pressed = false, Framed = false;
};
struct TcxMarkFrameFlags {
    bool M0 = false, M1 = false, M2 = false, M3 = false, M4 = false;
};
// The arrows at the ends of a header (bit values).
enum : int { cxHeaderLeftArrow = 4, cxHeaderRightArrow = 8 };

// ---------------------------------------------------------------------------
// The painters unit's routines
// ---------------------------------------------------------------------------

// The cell of the system's check-box bitmap: its width div 4 by its height
// div 3, measured by MeasureCheckBoxGlyph at the unit's start.
extern TSize CheckBoxCellSize;
void MeasureCheckBoxGlyph();

// Touch mode of the look-and-feel settings; off at start.
extern bool LookAndFeelTouchMode;
// In touch mode a positive size grows to at least 27 pixels at the screen's
// DPI; other sizes, and every size outside touch mode, stay as they are.
void ApplyTouchMinSize(int& size);
void ApplyTouchMinSizeXY(TSize& size);

// Six points of a notch marker, four of a diamond (see the definitions).
void BuildNotchPolygon(const TRect& rect, TPoint (&points)[6]);
void BuildDiamondPolygon(const TRect& rect, TPoint (&points)[4]);
// The ellipse filling rect in the canvas's current pen and brush.
void DrawEllipseInRect(TCanvas* canvas, const TRect& rect);

// The unit's start measures the check-box cell; its end has nothing to undo.
void StartLookAndFeelPaintersUnit();
void FinishLookAndFeelPaintersUnit();

// ---------------------------------------------------------------------------
// The painter
// ---------------------------------------------------------------------------

class TcxCustomLookAndFeelPainter : public TPersistent {
public:
    TcxCustomLookAndFeelPainter();
    ~TcxCustomLookAndFeelPainter() override;

    // Identity and style details.
    // A new details object naming this style, with its two icons.
    virtual TdxSkinDetails* CreateStyleDetails();
    // The details, made by CreateStyleDetails on the first call and kept.
    virtual TdxSkinDetails* GetStyleDetails();
    virtual TColor HotTrackTextColor();
    virtual void FillBackground(TcxCanvas* canvas, const TRect& rect, TBitmap* bitmap, TColor color, bool transparent);
    virtual void DrawButtonTriangle(TcxCanvas* canvas, const TRect& rect, TColor color);
    // A navigation button's face, edges on the sides of its kind, and its
    // stepped arrow in arrowRect.
    virtual void DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                                            TcxButtonState state);
    virtual void FooterCellContentRect(const TRect& rect, TRect& result);
    virtual void FooterCellTextRect(const TRect& rect, TRect& result);
    virtual bool GetCustomData(void*& data);
    virtual bool GetDetails(TdxSkinDetails*& details);
    virtual bool IsInternal();
    virtual std::wstring StyleName();
    virtual int StyleId();
    virtual bool RedrawOnResize();

    // Colours.
    virtual TColor ContentColor();
    virtual TColor ContentEvenRowColor();
    virtual TColor ContentOddRowColor();
    virtual TColor ContentTextColor();
    virtual TColor StateColorForFlag(bool flag);
    virtual TColor StateColor(int state);
    virtual TColor StateTextColorForFlag(bool flag);
    virtual TColor StateTextColor(int state);
    virtual TColor DefaultShadowColor();
    virtual TColor DefaultHighlightColor();
    virtual TColor DefaultColor31();
    virtual TColor DefaultFaceColor();
    virtual TColor DefaultButtonTextColor();
    virtual TColor DefaultColor34();
    virtual TColor DefaultMidShadowColor();
    virtual TColor DefaultColor36();
    virtual TColor DefaultGradientLightColor();
    virtual TColor DefaultPanelColor();
    virtual TColor DefaultColor39();
    virtual TColor DefaultDarkEdgeColor();
    virtual TColor DefaultBlendFaceColor();
    virtual TColor DefaultColor42();
    virtual TColor DefaultColor43();
    virtual TColor DefaultColor44();
    virtual TColor DefaultColor45();
    virtual TColor DefaultColor46();
    virtual TColor DefaultColor47();
    virtual TColor DefaultColor48();
    virtual TColor DefaultColor49();
    virtual TColor DefaultColor50();
    virtual TColor DefaultColor51();
    virtual TColor DefaultColor52();
    virtual TColor DefaultColor53();
    virtual TColor DefaultColor54();
    virtual TColor DefaultColor55();
    virtual TColor DefaultColor56();
    virtual TColor DefaultColor57();
    virtual TColor DefaultColor58();
    virtual TColor DefaultRaisedPanelColor();
    virtual TColor HotTextColor(bool hot);
    virtual TColor DefaultColor61();
    virtual TColor DefaultColor62();
    virtual TColor DefaultSelectionColor();
    virtual TColor DefaultSelectionTextColor();
    virtual TColor DefaultColor65();
    virtual TColor DefaultColor66();
    virtual TColor DefaultColor67();
    virtual TColor DefaultColor68();
    virtual TColor DefaultColor69();
    virtual TColor DefaultColor70();
    virtual TColor DefaultControlBorderColor();
    virtual TColor DefaultColor72();
    virtual TColor DefaultContentFaceColor();
    virtual TColor DefaultColor74(int index);
    virtual TColor DefaultColor75();
    virtual TColor DefaultColor76();
    virtual TColor DefaultColor77();
    virtual TColor DefaultColor78();
    virtual TColor DefaultPaleBackgroundColor();
    virtual TColor DefaultColor80();
    virtual TColor DefaultColor81();
    virtual TColor DefaultColor82();
    virtual TColor DefaultHotColor();
    virtual TColor DefaultColor84();
    virtual TColor DefaultLightFaceColor();
    virtual TColor DefaultColor86();
    virtual TColor DefaultColor87();
    virtual TColor DefaultWindowColor();
    virtual TColor DefaultBackgroundFaceColor();
    virtual TColor DefaultBrightColor();
    virtual TColor DefaultColor91();
    virtual TColor DefaultColor92();
    virtual TColor DefaultColor93();
    virtual TColor DefaultColor94();
    virtual TColor DefaultColor95();
    virtual TColor DefaultColor96();
    virtual TColor DefaultColor97();
    virtual TColor DefaultColor98();
    virtual TColor DefaultColor99();
    virtual TColor DefaultColor100();
    virtual TColor DefaultColor101();
    virtual TColor DefaultColor102();
    virtual TColor DefaultColor103();
    virtual TColor DefaultColor104();
    virtual TColor DefaultColor105(int ignored, int kind);
    virtual TColor DefaultColor106();
    virtual TColor DefaultColor107(int kind);
    virtual TColor DefaultColor108(bool flag);
    virtual TColor DefaultColor109(bool flag);

    // Arrows.
    virtual void PaintArrow(TcxCanvas* canvas, const TRect& rect, TColor color, TcxArrowDirection direction);
    virtual void DrawArrowButton(TcxCanvas* canvas, const TRect& rect, bool withFrame, TcxArrowDirection direction,
                                 TcxButtonState state);
    virtual void DrawArrowButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawCollapseArrows(TcxCanvas* canvas, const TRect& rect, int lineWidth, TColor color);
    virtual void DrawScrollArrow(TcxCanvas* canvas, const TRect& rect, TcxArrowDirection direction,
                                 TcxButtonState state);

    // Control frames and separators.
    virtual int FrameWidth();
    virtual int SeparatorWidth();
    virtual void DrawControlFrame(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawContainerBorder(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, TColor color,
                                     int lineWidth, TcxContainerBorderStyle style);
    virtual void DrawSeparatorLine(TcxCanvas* canvas, const TRect& rect);

    // Buttons.
    virtual int ButtonFrameWidth(TcxButtonState state);
    virtual TColor ButtonFaceColor(TcxButtonState state);
    virtual TColor ButtonNoteTextColor(TcxButtonState state, TColor defaultColor);
    virtual void ButtonFocusBounds(TcxCanvas* canvas, const TRect& rect, TRect& result);
    virtual TColor ButtonGlyphColor(TcxButtonState state, TColor defaultColor);
    virtual int ButtonTextIndent();
    virtual int ButtonPressedShift();
    virtual TcxButtonState ButtonGlyphState(TcxButtonState state);
    virtual void DrawButton(TcxCanvas* canvas, const TRect& rect, const std::wstring& text, TcxButtonState state,
                            bool withFrame = true, TColor faceColor = clDefault, TColor textColor = clDefault,
                            bool wordWrap = false, int kind = 0);
    virtual TColor ButtonTextColor(TcxButtonState state, TColor defaultColor);
    virtual void DrawButtonFace(TcxCanvas* canvas, const TRect& rect, TColor faceColor, TcxButtonState state);
    // The command-link arrow of "CX_COMMANDLINKGLYPH" at position; the hot
    // state draws the strip's second picture.
    virtual void DrawCommandLinkGlyph(TcxCanvas* canvas, const TPoint& position, TcxButtonState state);
    virtual void CommandLinkGlyphSize(TSize& size);
    virtual void CommandLinkMargins(TRect& margins);
    virtual void DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);

    // Expand boxes (sizes).
    virtual void DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color);
    virtual bool ExpandButtonDrawnFirst();
    virtual int ExpandBoxSize();
    virtual int GroupExpandBoxSize();
    virtual bool ButtonsHotTrack();
    virtual int SmallExpandBoxSize();

    // Headers and sort marks. Neighbors are the sides on which another
    // header touches this one.
    virtual void DrawHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors, TcxBorders borders);
    virtual void DrawSectionFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, TcxButtonState state);
    virtual void DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending);
    virtual void DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending);
    virtual TcxBorders HeaderSides(TcxBorders neighbors);
    virtual int HeaderFrameWidth();
    virtual bool IsHeaderHotTrack();
    virtual int SectionFrameWidth(TcxButtonState state);
    virtual void HeaderControlSectionTextRect(const TRect& rect, TcxButtonState state, TRect& result);
    virtual void HeaderControlSectionContentRect(const TRect& rect, TcxButtonState state, TRect& result);
    virtual bool IsHeaderHotTrackThemed();
    virtual void SortMarkSize(TSize& size);
    virtual void SummarySortMarkSize(TSize& size);
    virtual void FillHeaderBackground(TcxCanvas* canvas, const TRect& rect, TBitmap* bitmap, TColor color,
                                      bool transparent);
    virtual bool UltraFlatStyleQuery();
    virtual TColor DefaultColor173(bool flag);
    virtual TColor DefaultColor174();
    virtual TColor DefaultColor175();
    virtual bool IsHotTrack176();
    virtual TColor DefaultColor177();
    virtual TColor DefaultColor178();

    // Grid cells (values).
    virtual void GetCellContentRect(const TRect& ignored, TRect& rect);
    virtual void GetCellTextRect(const TRect& ignored, TRect& rect);
    virtual int CellOffset();
    virtual int ChartBorderSize();

    // Footers (values, the frames and the separator).
    virtual TcxBorders FooterBorders();
    virtual int FooterFrameWidth();
    virtual int FooterCellFrameWidth();
    virtual int FooterCellSpacing();
    virtual bool FooterCellsDrawnFirst();
    virtual TColor FooterSeparatorColor();
    virtual int FooterSeparatorSize();
    virtual void DrawFooterFrame(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawFooterCellFrame(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawFooterSeparator(TcxCanvas* canvas, const TRect& rect);

    // Filter controls (without the check box, the button and the glyph).
    virtual void DrawFilterCloseBox(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawFilterDropButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool active);
    virtual void FillFilterPanel(TcxCanvas* canvas, const TRect& rect, TBitmap* bitmap, TColor color,
                                 bool transparent);
    virtual void FilterActivateBoxSize(TPoint& size);
    virtual void FilterCloseBoxSize(TPoint& size);
    virtual void FilterDropButtonSize(TPoint& size);
    virtual void FilterSmartTagSize(TSize& size);

    // Small buttons.
    virtual void SmallCloseButtonSize(TSize& size);
    virtual void DrawSmallButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawSmallCloseButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);

    // Windows, popups, hints and screen tips (values and fills). Popup
    // border styles: 0 none, 1 single, 2 sizeable, 3 dialog.
    virtual TColor WindowContentTextColor();
    virtual void FillWindowContent(TcxCanvas* canvas, const TRect& rect);
    virtual int PopupBorderWidth(int style);
    virtual int PopupBorderIndent(int style);
    virtual bool PopupHasShadow();
    virtual TColor PopupBorderColor();
    virtual void FillHintBackground(TcxCanvas* canvas, const TRect& rect, TColor color);
    virtual TColor ScreenTipDescriptionTextColor();
    virtual TColor ScreenTipTitleTextColor();
    virtual int ScreenTipSeparatorHeight();

    // Tabs.
    virtual void DrawTab(TcxCanvas* canvas, const TRect& rect, const std::wstring& text, TcxButtonState state,
                         TcxBorders neighbors, bool vertical);
    virtual void DrawTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                              bool vertical);
    virtual void DrawTabAreaFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, bool vertical);
    virtual bool DrawsTabsItself(bool vertical);
    virtual bool TabsHotTrack(bool vertical);
    virtual int TabFrameWidth(bool vertical);

    // Indicators.
    virtual bool IndicatorHotTrack();

    // Scroll bars.
    virtual int ScrollBarMinimalThumbSize(bool vertical);
    virtual void PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                                    TcxButtonState state);

    // Navigation buttons and progress bars (values).
    // The arrow and text rectangles of a navigation button; Bounds may grow
    // to hold the longer of the two texts (given as extents).
    virtual void CalculateNavigationButtonLayout(bool isNext, bool noText, TRect& arrowRect, TRect& textRect,
                                                 TRect& bounds, const TSize& textExtent1, const TSize& textExtent2);
    virtual void DrawPanelBorder(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawProgressBar(TcxCanvas* canvas, const TRect& rect, bool transparent, const ViewParams& viewParams,
                                 const TRect& progressRect);
    virtual void DrawPolygonMarker(TcxCanvas* canvas, const TRect& rect, TColor color);
    virtual void DrawGrayPolygonMarker(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawNavigationButton(TcxCanvas* canvas, const TRect& bounds, const TRect& arrowRect,
                                      const TRect& textRect, const std::wstring& text, bool isNext,
                                      TcxButtonState state);
    virtual void DrawNavigationArrow(TcxCanvas* canvas, const TRect& rect, bool isNext, TColor color);
    virtual void DrawNavigatorButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams,
                                    bool horizontal);
    virtual void ProgressBarOffsets(TRect& offsets);
    virtual TColor NavigationButtonTextColor(bool isNext, TcxButtonState state, TColor defaultColor);
    virtual void NavigationButtonSizes(bool isNext, TRect& borders, bool& hasTextArea, TSize& arrowSize);

    // Edit buttons.
    virtual void DrawEditButton(TcxCanvas* canvas, const TRect& rect, int kind, TcxButtonState state, int position);
    virtual void DrawEditButtonGlyph(TcxCanvas* canvas, const TRect& rect, int kind, TcxButtonState state,
                                     int position);
    virtual int EditButtonTextIndent();
    virtual void EditButtonMinSize(TSize& size);
    virtual TColor EditButtonCaptionColor();
    virtual TColor ContainerBorderColor(bool highlighted);
    virtual int EditButtonColorOfKind(int kind);

    // Clock face (size).
    virtual void ClockFaceSize(TSize& size);
    // Sixty dots (every fifth drawn), then the hour, minute and second hands
    // of time on bkColor.
    virtual void DrawClockFace(TcxCanvas* canvas, const TRect& rect, TDateTime time, TColor bkColor);

    // Zoom buttons.
    virtual void PlusButtonSize(TSize& size);
    virtual void MinusButtonSize(TSize& size);
    virtual void DrawPlusButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawMinusButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);

    // Back button: one of the four state pictures stacked in "CX_BACKBUTTON".
    virtual void BackButtonSize(TSize& size);
    virtual void DrawBackButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);

    // Miscellaneous panels.
    virtual void DrawRaisedPanel(TcxCanvas* canvas, TRect& rect);
    virtual void DrawHighlightFrame(TcxCanvas* canvas, const TRect& rect, bool highlighted);
    virtual void DrawButtonNoText(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, TColor color);
    // Image imageIndex of the list in rect, greyed when not enabled, over
    // what the canvas shows.
    virtual void DrawImageListGlyph(TcxCanvas* canvas, TCustomImageList* imageList, int ignored, bool enabled,
                                    const TRect& rect, int imageIndex);
    virtual bool UltraFlatBorderQuery();
    virtual int AuxBorderWidth();
    virtual void Margins281(TRect& margins);
    virtual void GlyphSize282(TSize& size);
    virtual void Offset283(TPoint& offset);
    virtual void GlyphSize284(TSize& size);
    virtual void Reserved285(int value);
    virtual void Reserved286(int value);
    // The text of a progress bar at textRect (turned to run downward when
    // vertical); unless solid, the part over filledRect is drawn so that it
    // shows against the progress. reserved is not read.
    virtual void DrawProgressBarText(TcxCanvas* canvas, bool vertical, bool solid, const std::wstring& text,
                                     const TRect& textRect, const TRect& filledRect, TColor color, int reserved = 0);
    virtual void ProgressBarTextRect(const TRect& ignored, TRect& rect);
    virtual TColor ProgressBarTextColor();
    virtual TColor ProgressBarTextColorFor(bool overlapped);
    virtual void DrawContentPanelBody(TcxCanvas* canvas, const TRect& rect, const TRect& rect2);
    virtual void Reserved292(TcxCanvas* canvas, TWinControl* control, bool flag, const TRect& rect);
    virtual void Reserved293(int value1, int value2);

    // Group boxes.
    virtual void DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled, int captionPosition,
                                    TcxBorders borders);
    virtual void GroupBoxBorderWidths(bool hasCaption, int captionPosition, TRect& widths);
    virtual int GroupBoxCaptionTail(int captionPosition);
    virtual TColor GroupBoxCaptionColor(bool enabled, int captionPosition);
    virtual bool GroupBoxCaptionOverBorder(int captionPosition);
    virtual bool GroupBoxTransparent(bool isCaption, int captionPosition);

    // Check boxes (sizes).
    virtual void CheckButtonAreaSize(TSize& size);
    virtual int CheckBoxBorderSize();
    virtual void CheckBoxSize(TSize& size);
    virtual void DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);

    // Panels.
    virtual void DrawContentPanel(TcxCanvas* canvas, TWinControl* control, const TRect& rect, TColor color1,
                                  TColor color2);
    virtual void DrawPanelFrame(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawEmptyPanel(TcxCanvas* canvas, TWinControl* control, bool flag);
    virtual void FillPanel(TcxCanvas* canvas, const TRect& rect, bool ignored);
    virtual void PanelContentOffsets(TRect& offsets);
    virtual TColor PanelCaptionColor();

    // Track bar: the track's and the thumb's borders and the thumb's size.
    // Thumb shapes: 0 pointed toward the top (or left), 1 toward the bottom
    // (or right), 2 rectangular.
    virtual void AdjustPanelRect(TcxCanvas* canvas, TRect& rect, bool horizontal, int ticksPosition);
    virtual void DrawBevelPanel(TcxCanvas* canvas, const TRect& rect, TColor color, bool horizontal);
    virtual void DrawBevelBorder(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawBevelShape(TcxCanvas* canvas, const TRect& rect, TColor color, bool horizontal, int shape,
                                TcxButtonState state);
    virtual void DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                                     const std::vector<TPoint>& darkPoints,
                                     const std::vector<TPoint>& darkestPoints);
    virtual void DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect);
    virtual void BevelShapeSize(int ignored, TSize& size);

    // Splitters.
    virtual TColor DefaultColor328();
    virtual int Value329();
    virtual TColor SplitterInnerColor(bool highlighted);
    virtual TColor SplitterOuterColor(bool highlighted);
    virtual void PaintSplitter(TcxCanvas* canvas, const TRect& rect, bool horizontal, bool highlighted);
    virtual void SplitterGripSize(bool horizontal, TSize& size);

    // Panel backgrounds, print preview and label boxes.
    virtual TColor PanelBackgroundColor();
    virtual void FillPanelBackground(TcxCanvas* canvas, const TRect& rect);
    virtual void FillColorRect(TcxCanvas* canvas, const TRect& rect, TColor color);
    virtual void Offsets337(TRect& offsets);
    virtual void FillPreviewBackground(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawPreviewPageFrame(TcxCanvas* canvas, const TRect& rect, bool selected, int kind,
                                      const TRect& pageRect);
    // The colour of index 0 to 27.
    virtual TColor Value340(int index);
    virtual TColor DefaultSecondaryFaceColor();
    // A framed box with a centred caption; clNone fills with the panel
    // colour, and a font, when given, becomes the canvas's.
    virtual void DrawLabelBox(TcxCanvas* canvas, const TRect& rect, TColor color, TFont* font,
                              const std::wstring& text);
    virtual TColor DefaultColor343();
    virtual void Borders344(TRect& borders);
    virtual int GroupButtonSeparatorSize();

    // Drop-down and split buttons.
    virtual void GroupButtonContentOffsets(bool isFirst, bool isLast, TRect& offsets);
    virtual int DropDownButtonBaseWidth();
    virtual int DropDownButtonWidth();
    virtual bool Value349();
    virtual int ScaledSize350();
    virtual TColor DropArrowColor(TcxButtonState state);
    virtual void Offsets352(TRect& offsets);
    virtual void Size353(TSize& size);
    virtual void Borders354(TRect& borders);
    virtual void DrawSplitLine(TcxCanvas* canvas, const TRect& rect, int editState, TcxBorders sides);
    virtual void DrawSplitLineAlt(TcxCanvas* canvas, const TRect& rect, int index);
    virtual void DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, int part, bool isHot, TcxButtonState state);
    virtual void DrawToggleButtonFace(TcxCanvas* canvas, const TRect& rect, bool checked, TcxButtonState state);
    virtual void DrawDropDownGlyph(TcxCanvas* canvas, const TRect& rect, bool ignored, TcxButtonState state);
    virtual void DrawDropDownButtonFace(TcxCanvas* canvas, const TRect& rect, int part, TcxButtonState state);
    virtual void DrawSplitButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawDropArrow(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawDropArrowAlt(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void FillGrayArea364(TcxCanvas* canvas, const TRect& rect);
    virtual void Reserved365(TcxCanvas* canvas, const TRect& rect);

    // List popups.
    virtual void DrawListPopupGutter(TcxCanvas* canvas, const TRect& rect);
    virtual int ListPopupBorderSize();
    virtual void ListPopupImageOffsets(TRect& offsets);
    virtual TColor ListPopupItemTextColor(bool selected);
    virtual void ListPopupTextOffsets(TRect& offsets);
    virtual int ListPopupSeparatorSize();

    // Glyph buttons and rounded panels.
    virtual void Margins375(int kind, TRect& margins);
    virtual void GlyphSize376(int kind, TSize& size);
    virtual void Margins377(TRect& margins);
    virtual int PanelCornerRadius();
    virtual TColor TextColor379();
    virtual TColor DefaultColor380();
    virtual void DrawRoundedPanel(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawGlyphButton(TcxCanvas* canvas, const TRect& rect, bool pressed, int kind, TcxButtonState state);
    virtual void DrawShadowFrame(TcxCanvas* canvas, const TRect& rect);

    // Selection and edge decorations.
    virtual void Margins384(TRect& margins);
    virtual TColor DefaultColor385();
    virtual TColor DefaultColor386();
    virtual TColor DefaultColor387();
    virtual TColor DefaultColor388();
    virtual void FillHighlightArea389(TcxCanvas* canvas, const TRect& rect);
    virtual int Value391();
    virtual void DrawAlphaSelection(TcxCanvas* canvas, const TRect& rect, const TcxAlphaSelectionFlags& flags);
    virtual void DrawGrayFrame(TcxCanvas* canvas, const TRect& rect);
    virtual TColor DefaultColor394();
    virtual void DrawMarkFrames(TcxCanvas* canvas, const TRect& rect, const TcxMarkFrameFlags& flags);

    virtual void AuxBorderSize(TSize& size);
    virtual void EdgeColors(TColor& dark, TColor& light);
    virtual void DrawEdgeFrame(TcxCanvas* canvas, const TRect& rect, bool flat, TColor color1, TColor color2);
    // Kind 0: lines on the top and bottom, 1: on the left and right;
    // frameColor clNone fills rect with fillColor instead.
    virtual void DrawSidesFrame(TcxCanvas* canvas, const TRect& rect, int kind, TColor frameColor, TColor fillColor);
    // Kinds: 1 flat frame, 2 etched frame, 3 top, 4 bottom, 5 left, 6 right
    // strip, 7 vertical and 8 horizontal strip in the centre; inverted 1
    // swaps the two edge colours.
    virtual void DrawEdgeDecoration(TcxCanvas* canvas, const TRect& rect, int inverted, int kind);

    // Colours of the text and of the size grip's area.
    virtual TColor DefaultTextColor();
    virtual TColor DefaultSizeGripAreaColor();

    // The corners of an arrow in rect (see the definition); arrowSize 0
    // derives the size from rect and stores it back.
    void ComputeArrowPoints(const TRect& rect, TcxArrowPoints& points, TcxArrowDirection direction,
                            bool proportional, int& arrowSize);
    void ComputeArrowPoints(const TRect& rect, TcxArrowPoints& points, TcxArrowDirection direction,
                            bool proportional);
    // A two-pixel-wide diagonal cross centred in rect.
    void DrawCloseCross(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, TColor color);
    // A push-pin of three pieces (head, collar, needle).
    void DrawPinGlyph(TcxCanvas* canvas, const TRect& rect, bool vertical, TColor color);
    // Arrows at the ends of bounds in squares as high as bounds: arrows holds
    // cxHeaderLeftArrow and cxHeaderRightArrow. sideWidth is not read.
    void DrawHeaderEndArrows(TcxCanvas* canvas, const TRect& bounds, int arrows, int sideWidth, TColor color);

private:
    // The back-button picture strip, loaded on first use.
    TdxSmartImage& BackButtonImage();

    TdxSkinDetails* styleDetails_ = nullptr;
    TdxSmartImage* backButtonImage_ = nullptr;
};
