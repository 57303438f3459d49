// The look-and-feel painter: the drawing vocabulary every control of the
// library calls for its colours, sizes, frames, buttons and arrows. The base
// class answers every operation; the style painters override what they draw
// differently. A painter holds no state of its own apart from the lazily
// loaded back-button image, and is used from the window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include <memory>
#include <functional>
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

// A cell's custom drawing of its background: true when it painted the
// background itself, so that the painter leaves it alone.
using TcxCustomDrawCellEvent = std::function<bool(TcxCanvas* canvas, const TRect& bounds)>;
// A picture drawn into rect of canvas (DrawMirroredToCorner's procedure).
using TcxDrawProc = std::function<void(TcxCanvas* canvas, const TRect& rect)>;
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
// Lets drawProc draw a picture made for the bottom-right corner into a
// bitmap of rect's size and puts it into rect turned toward corner: over the
// pixels already there (backColor clNone) or over backColor. Without a
// procedure only the background is repainted.
void DrawMirroredToCorner(TcxCanvas* canvas, const TRect& rect, TColor backColor, const TcxDrawProc& drawProc,
                          TcxCorner corner);

// The unit's start loads the indicator images, makes the scroll-bar
// patterns and measures the check-box cell; its end frees the shared images.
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
    // The background (unless onCustomDraw painted it) and the text of a cell;
    // state and wholeBackground are for the style painters.
    virtual void DrawCellContent(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect, TcxButtonState state,
                                 TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine,
                                 bool showEndEllipsis, const std::wstring& text, TFont* font, TColor textColor,
                                 TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw,
                                 bool wholeBackground = false);
    // The funnel outline in a 6 x 6 box centred in rect.
    virtual void DrawFilterGlyph(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool active);
    // A navigation button's face, edges on the sides of its kind, and its
    // stepped arrow in arrowRect.
    virtual void DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                                            TcxButtonState state);
    virtual void FooterCellContentRect(const TRect& rect, TRect& result);
    virtual void FooterCellTextRect(const TRect& rect, TRect& result);
    virtual TColor FilterGlyphColor(TcxButtonState state, bool active);
    // A strip width wide through the centre of rect: across it (vertical)
    // or along it.
    virtual void CenteredStripRect(const TRect& rect, int width, bool vertical, TRect& result);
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
    // The button face with the group expand mark drawn turned: turn 0 none,
    // 1 and 2 the two quarter turns, 3 a half turn.
    virtual void DrawRotatedGroupExpandBox(TcxCanvas* canvas, const TRect& rect, int turn, bool expanded,
                                           TcxButtonState state);
    virtual bool ExpandButtonDrawnFirst();
    virtual void DrawGroupExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TcxButtonState state);
    // A one-pixel frame, the face unless faceColor is clDefault, the cross.
    virtual void DrawSmallExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor frameColor,
                                    TColor faceColor);
    virtual int ExpandBoxAreaSize();
    virtual int ExpandBoxSize();
    virtual int GroupExpandBoxSize();
    virtual bool ButtonsHotTrack();
    // Left and top edges are inside, right and bottom outside.
    virtual bool HitTestGroupExpandBox(const TRect& rect, const TPoint& point);
    virtual int SmallExpandBoxSize();

    // Headers and sort marks. Neighbors are the sides (bLeft .. bBottom) on
    // which another header touches this one. isLast and reserved are for the
    // style painters.
    virtual void DrawHeader(TcxCanvas* canvas, const TRect& rect, const TRect& textRect, TcxBorders neighbors,
                            TcxBorders borders, TcxButtonState state, TAlignment horzAlign, TcxAlignmentVert vertAlign,
                            bool multiLine, bool showEndEllipsis, const std::wstring& text, TFont* font,
                            TColor textColor, TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw,
                            bool isLast = false, bool reserved = false);
    virtual void DrawHeaderEx(TcxCanvas* canvas, const TRect& rect, const TRect& textRect, TcxBorders neighbors,
                              TcxBorders borders, TcxButtonState state, TAlignment horzAlign,
                              TcxAlignmentVert vertAlign, bool multiLine, bool showEndEllipsis,
                              const std::wstring& text, TFont* font, TColor textColor, TColor bkColor,
                              const TcxCustomDrawCellEvent& onCustomDraw);
    virtual void DrawHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors, TcxBorders borders);
    // Every pixel of rect inverted.
    virtual void DrawHeaderPressed(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawHeaderControlSection(TcxCanvas* canvas, const TRect& rect, const TRect& textRect, int reserved,
                                          TcxBorders borders, TcxButtonState state, TAlignment horzAlign,
                                          TcxAlignmentVert vertAlign, bool multiLine, bool showEndEllipsis,
                                          const std::wstring& text, TFont* font, TColor textColor, TColor bkColor);
    virtual void DrawSectionFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, TcxButtonState state);
    virtual void DrawHeaderControlSectionContent(TcxCanvas* canvas, const TRect& rect, const TRect& textRect,
                                                 TcxButtonState state, TAlignment horzAlign,
                                                 TcxAlignmentVert vertAlign, bool multiLine, bool showEndEllipsis,
                                                 const std::wstring& text, TFont* font, TColor textColor,
                                                 TColor bkColor);
    // Transparent text; disabled text is embossed.
    virtual void DrawHeaderControlSectionText(TcxCanvas* canvas, const TRect& textRect, TcxButtonState state,
                                              TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine,
                                              bool showEndEllipsis, const std::wstring& text, TFont* font,
                                              TColor textColor);
    // Side strips sideWidth wide from viewParams, the middle in color.
    virtual void DrawFooterStrip(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams, TColor color,
                                 int sideWidth);
    virtual void DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending);
    virtual void DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending);
    virtual TcxBorders HeaderSides(TcxBorders neighbors);
    virtual int HeaderFrameWidth();
    virtual void HeaderContentBounds(const TRect& rect, TcxBorders neighbors, TcxBorders borders, TRect& result);
    virtual void HeaderContentRect(const TRect& rect, TcxBorders borders, TRect& result);
    virtual bool IsHeaderHotTrack();
    virtual int HeaderHeight(int textHeight);
    virtual int SectionFrameWidth(TcxButtonState state);
    virtual void HeaderControlSectionTextRect(const TRect& rect, TcxButtonState state, TRect& result);
    virtual void HeaderControlSectionContentRect(const TRect& rect, TcxButtonState state, TRect& result);
    virtual int HeaderWidth(TcxCanvas* canvas, TcxBorders borders, const std::wstring& text, TFont* font);
    virtual bool IsHeaderHotTrackThemed();
    virtual void SortMarkAreaSize(TPoint& size);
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

    // Grid cells. The one-pixel frames of the state cells are taken out of
    // the clip region once painted, so that the fill after them leaves them
    // alone.
    virtual void DrawStateCell(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, int reserved);
    virtual void DrawStateCellWithBorder(TcxCanvas* canvas, const TRect& rect, int reserved, bool flag,
                                         TcxButtonState state);
    virtual void DrawStateCellBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, TcxBorders borders);
    virtual void DrawPlainStateCell(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, TcxButtonState state,
                                    int reserved);
    virtual void DrawCellExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TcxButtonState state);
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
    virtual void DrawFooterCell(TcxCanvas* canvas, const TRect& rect, TAlignment horzAlign,
                                TcxAlignmentVert vertAlign, bool multiLine, const std::wstring& text, TFont* font,
                                TColor textColor, TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw);
    virtual void DrawFooterCellContent(TcxCanvas* canvas, const TRect& rect, TAlignment horzAlign,
                                       TcxAlignmentVert vertAlign, bool multiLine, const std::wstring& text,
                                       TFont* font, TColor textColor, TColor bkColor,
                                       const TcxCustomDrawCellEvent& onCustomDraw);
    virtual void DrawFooterFrame(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawFooterPanel(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                 const ViewParams& viewParams);
    virtual void DrawFooterCellFrame(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawFooterBackground(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams);
    virtual void DrawFooterSeparator(TcxCanvas* canvas, const TRect& rect);

    // Filter controls (without the check box, the button and the glyph).
    virtual void DrawFilterCheckBox(TcxCanvas* canvas, const TRect& rect, TcxCheckBoxState checkState,
                                    TcxButtonState state);
    virtual void DrawFilterCloseBox(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawFilterDropButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool active);
    virtual void FillFilterPanel(TcxCanvas* canvas, const TRect& rect, TBitmap* bitmap, TColor color,
                                 bool transparent);
    virtual void DrawFilterButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool active);
    virtual void FilterActivateBoxSize(TPoint& size);
    virtual void FilterCloseBoxSize(TPoint& size);
    virtual void FilterDropButtonSize(TPoint& size);
    virtual void FilterSmartTagSize(TSize& size);

    // Windows, popups, hints and screen tips (values and fills). Popup
    // border styles: 0 none, 1 single, 2 sizeable, 3 dialog.
    virtual TColor WindowContentTextColor();
    virtual void FillWindowContent(TcxCanvas* canvas, const TRect& rect);
    // The rings of the style; rect shrinks past them (and by one more pixel).
    virtual void DrawPopupBorder(TcxCanvas* canvas, TRect& rect, bool active, int style);
    virtual int PopupBorderWidth(int style);
    virtual int PopupBorderIndent(int style);
    virtual bool PopupHasShadow();
    virtual TColor PopupBorderColor();
    virtual void FillHintBackground(TcxCanvas* canvas, const TRect& rect, TColor color);
    virtual TColor ScreenTipDescriptionTextColor();
    virtual TColor ScreenTipTitleTextColor();
    virtual int ScreenTipSeparatorHeight();
    virtual void DrawScreenTipWindow(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawScreenTipSeparator(TcxCanvas* canvas, const TRect& rect);

    // Tabs.
    virtual void DrawTab(TcxCanvas* canvas, const TRect& rect, const std::wstring& text, TcxButtonState state,
                         TcxBorders neighbors, bool vertical);
    virtual void DrawTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                              bool vertical);
    virtual void DrawTabAreaFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, bool vertical);
    virtual bool DrawsTabsItself(bool vertical);
    virtual bool TabsHotTrack(bool vertical);
    virtual int TabFrameWidth(bool vertical);

    // Indicators. Kinds 1 to 6 are the images of the indicator image list;
    // 0 is none. The header's neighbours are not read: it draws fixed sides.
    virtual void DrawCustomizationMark(TcxCanvas* canvas, const TRect& rect, TColor color);
    virtual void DrawRowIndicatorImage(TcxCanvas* canvas, const TRect& rect, int kind);
    virtual void DrawIndicatorHeader(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors, int kind,
                                     TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw);
    virtual void DrawIndicatorCell(TcxCanvas* canvas, const TRect& rect, int kind, TColor bkColor,
                                   const TcxCustomDrawCellEvent& onCustomDraw);
    virtual bool IndicatorHotTrack();

    // Scroll bars and size grip.
    virtual int ScrollBarMinimalThumbSize(bool vertical);
    virtual void DrawScrollBarBackground(TcxCanvas* canvas, const TRect& rect, bool horizontal);
    virtual void PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                                    TcxButtonState state);
    // Width of a vertical and height of a horizontal scroll bar.
    virtual void GripSize(TSize& size);
    // The system's size-grip frame control.
    virtual void DrawSizeGrip(TcxCanvas* canvas, const TRect& rect);
    virtual void DrawSizeGripAtCorner(TcxCanvas* canvas, const TRect& rect, TcxCorner corner, TColor backColor);
    virtual void SizeGripAreaSize(int reserved, TSize& size);
    virtual void DrawScrollBarArrow(TcxCanvas* canvas, const TRect& rect, TcxArrowDirection direction,
                                    TcxButtonState state);

    // Small buttons.
    virtual void SmallCloseButtonSize(TSize& size);
    virtual void DrawSmallButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawSmallCloseButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);

    // Navigation buttons and progress bars (values).
    // The arrow and text rectangles of a navigation button; Bounds may grow
    // to hold the longer of the two texts (given as extents).
    virtual void CalculateNavigationButtonLayout(bool isNext, bool noText, TRect& arrowRect, TRect& textRect,
                                                 TRect& bounds, const TSize& textExtent1, const TSize& textExtent2);
    // A header with its text centred, then the arrows of arrows
    // (cxHeaderLeftArrow, cxHeaderRightArrow) at its ends in clWindowText.
    virtual void DrawHeaderWithArrows(TcxCanvas* canvas, const TRect& rect, const std::wstring& text,
                                      TcxBorders neighbors, const ViewParams& viewParams, int arrows, int sideWidth,
                                      const TcxCustomDrawCellEvent& onCustomDraw);
    virtual void DrawPanelBorder(TcxCanvas* canvas, const TRect& rect);
    // A header without text; text, font and textColor are for the style
    // painters.
    virtual void DrawPlainHeader(TcxCanvas* canvas, const TRect& rect, TColor bkColor,
                                 const TcxCustomDrawCellEvent& onCustomDraw, const std::wstring& text = std::wstring(),
                                 TFont* font = nullptr, TColor textColor = clDefault);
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
    virtual void DrawGroupExpandBoxRotated(TcxCanvas* canvas, const TRect& rect, int turn, bool expanded,
                                           TcxButtonState state);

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
    virtual TColor CheckBoxFaceColor(TcxButtonState state, TcxCheckBoxState checkState);
    virtual void CheckBoxSize(TSize& size);
    virtual void DrawCheckMarkForState(TcxCanvas* canvas, const TRect& rect, TColor markColor, bool checked,
                                       TcxButtonState state);
    // The face (when the brush is solid) and, checked or grayed, the tick.
    virtual void DrawCheckMark(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                               TcxCheckBoxState checkState, TColor markColor);
    virtual void DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state);
    virtual void DrawCheckBoxForState(TcxCanvas* canvas, const TRect& rect, bool checked, TcxButtonState state);
    virtual void DrawCheckBox(TcxCanvas* canvas, const TRect& rect, TcxCheckBoxState checkState,
                              TcxButtonState state);
    // The shared radio-button image of this painter's look at (x, y).
    virtual void DrawRadioButton(TcxCanvas* canvas, int x, int y, TcxButtonState state, bool checked, bool focused,
                                 TColor bkColor, bool isDesigning);
    virtual TColor RadioButtonFaceColor(TcxButtonState state);
    virtual void RadioGlyphSize(TSize& size);
    // Kind 0: top and bottom lines, 1: left and right; left and top in
    // darkColor (clDefault: clBtnShadow), right and bottom in lightColor
    // (clDefault: clBtnHighlight).
    virtual void DrawEtchedFrame(TcxCanvas* canvas, const TRect& rect, int kind, TColor lightColor,
                                 TColor darkColor);
    virtual int EtchedFrameWidth();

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
    // joinsLeft / joinsRight: the face runs on into a neighbouring button.
    virtual void DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool joinsLeft,
                                   bool joinsRight);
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

    // List popups. The gutter is the image column at the items' left.
    // Raised: two rings; then the inside in clMenu.
    virtual void DrawListPopupBorder(TcxCanvas* canvas, const TRect& rect, bool raised);
    virtual void DrawListPopupSelection(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect);
    virtual void DrawListPopupSeparator(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect);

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
    virtual void DrawEmptyHeader(TcxCanvas* canvas, const TRect& rect);
    virtual void FillHighlightArea389(TcxCanvas* canvas, const TRect& rect);
    virtual int Value391();
    virtual void DrawAlphaSelection(TcxCanvas* canvas, const TRect& rect, const TcxAlphaSelectionFlags& flags);
    virtual void DrawGrayFrame(TcxCanvas* canvas, const TRect& rect);
    virtual TColor DefaultColor394();
    virtual void DrawMarkFrames(TcxCanvas* canvas, const TRect& rect, const TcxMarkFrameFlags& flags);

    virtual void AuxBorderSize(int kind, TSize& size);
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
    // A plus (collapsed) or minus (expanded) of single-pixel bars centred in
    // rect, each half as long as (width - 4) div 2.
    void DrawPlusMinusCross(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color);
    // Two two-pixel chevrons pointing up (expanded) or down, in
    // ButtonGlyphColor of the state.
    void DrawGroupExpandMark(TcxCanvas* canvas, const TRect& rect, bool expanded, TcxButtonState state);

    // The outline of a sort triangle (pointing up when ascending): the right
    // edge in lightColor, the left edge in darkColor, the base in lightColor
    // when ascending and darkColor when descending. Sized by SortMarkSize.
    void DrawSortTriangle(TcxCanvas* canvas, const TRect& rect, TColor darkColor, TColor lightColor, bool ascending);
    // A bar at rect's top (darkColor, with a lightColor row below it when
    // the colours differ) over a sort triangle two pixels lower. Sized by
    // SummarySortMarkSize.
    void DrawSummarySortTriangle(TcxCanvas* canvas, const TRect& rect, TColor darkColor, TColor lightColor,
                                 bool ascending);
    // The arrow of a scroll bar's button: the first part points up or left,
    // every other part down or right.
    static TcxArrowDirection ArrowDirectionOfPart(bool horizontal, TcxScrollBarPart part);
    // Splits a resizable popup's bounds (clientRect on entry) into its client
    // rectangle, the panel below or above it (by corner), the grip in the
    // corner's end of the panel and the close button at the other end.
    // borders and panelBorders hold the width of each side; panelHeight 0
    // takes the default height. A part not shown gets the empty rectangle.
    void LayoutPopupPanel(TRect& clientRect, TRect& panelRect, TRect& gripRect, TRect& closeButtonRect,
                          TcxCorner corner, const TRect& borders, const TRect& panelBorders, int panelHeight,
                          bool showCloseButton, bool showGrip);
    // Paints a resizable popup's non-client part into its window DC: the
    // frame in frameColor, the panel, the grip and the close button (pressed
    // when both flags are set, hot when one is). The two rectangles are in
    // screen coordinates.
    void DrawPopupWindowFrame(HWND window, bool hotFlag, bool downFlag, TcxCorner corner,
                              const TRect& closeButtonRect, const TRect& gripRect, TColor frameColor);
    // Arrows at the ends of bounds in squares as high as bounds: arrows holds
    // cxHeaderLeftArrow and cxHeaderRightArrow. sideWidth is not read.
    void DrawHeaderEndArrows(TcxCanvas* canvas, const TRect& bounds, int arrows, int sideWidth, TColor color);

private:
    // The back-button picture strip, loaded on first use.
    TdxSmartImage& BackButtonImage();
    // The panel of a resizable popup: its border lines in frameColor, the
    // grip, the close button and the window colour inside.
    void DrawPopupPanel(TcxCanvas* canvas, const TRect& panel, const TRect& panelBorders, TColor frameColor,
                        TcxButtonState buttonState, TcxCorner corner, const TRect& closeButtonRect,
                        const TRect& gripRect, bool showClose, bool showGrip);

    TdxSkinDetails* styleDetails_ = nullptr;
    TdxSmartImage* backButtonImage_ = nullptr;
};
