// The Office-11 painter: vertical face gradients, a light and dark line pair
// for separators and the scheme colours of the Office-11 colour unit
// (dxOffice11.h). It keeps the ultra-flat painter's geometry. Scroll bars
// and navigator buttons (and, while button themes are usable, group boxes)
// go to the painter of the native style when one is registered. The colour
// unit's brushes and expand-box bitmaps are those the look-and-feels unit
// holds for the program's lifetime; without them expand boxes draw nothing.
#pragma once

#include "ui/foundation/painters/cxLookAndFeelPaintersUltraFlat.h"

// Restyles the inherited painters by overriding three kinds of member: queries for colours, sizes
// and flags, small drawing steps, and whole drawing routines. Control stays with the caller or a
// base routine, which reaches these members through virtual dispatch, so a changed answer here
// also alters inherited drawing that asks for it. The class declares no fields, so whatever a call
// needs comes in through its arguments or from state held elsewhere. The virtual colour queries at
// the end let a further derived painter change those answers without touching this class.
class TcxOffice11LookAndFeelPainter : public TcxUltraFlatLookAndFeelPainter {
public:
    TColor HotTrackTextColor() override;
    // C++ takes a default argument from the static type of the call, not from the override that
    // runs. The default of wholeBackground therefore has to equal the one in the base declaration,
    // or the same call would pass different values through a base and a derived pointer.
    void DrawCellContent(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect, TcxButtonState state,
                         TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine, bool showEndEllipsis,
                         const std::wstring& text, TFont* font, TColor textColor, TColor bkColor,
                         const TcxCustomDrawCellEvent& onCustomDraw, bool wholeBackground = false) override;
    void DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                                    TcxButtonState state) override;
    std::wstring StyleName() override;
    int StyleId() override;
    bool RedrawOnResize() override;
    // The Default colour queries reach only the drawing that asks for them. In the base painter
    // DrawGrayFrame asks a virtual query for its colour, while DrawListPopupBorder and
    // DrawListPopupSeparator have system colours written into them. A routine of the second sort
    // does not follow a change made here and needs an override of its own.
    TColor DefaultShadowColor() override;
    TColor DefaultHighlightColor() override;
    TColor DefaultFaceColor() override;
    TColor DefaultButtonTextColor() override;
    TColor DefaultMidShadowColor() override;
    TColor DefaultGradientLightColor() override;
    TColor DefaultPanelColor() override;
    TColor DefaultDarkEdgeColor() override;
    TColor DefaultBlendFaceColor() override;
    TColor DefaultRaisedPanelColor() override;
    TColor DefaultSelectionColor() override;
    TColor DefaultSelectionTextColor() override;
    TColor DefaultControlBorderColor() override;
    TColor DefaultContentFaceColor() override;
    TColor DefaultLightFaceColor() override;
    TColor DefaultWindowColor() override;
    TColor DefaultBackgroundFaceColor() override;
    TColor DefaultBrightColor() override;
    int SeparatorWidth() override;
    void DrawControlFrame(TcxCanvas* canvas, const TRect& rect) override;
    void DrawSeparatorLine(TcxCanvas* canvas, const TRect& rect) override;
    TColor ButtonFaceColor(TcxButtonState state) override;
    TColor ButtonGlyphColor(TcxButtonState state, TColor defaultColor) override;
    void DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color) override;
    bool ExpandButtonDrawnFirst() override;
    void DrawSmallExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor frameColor,
                            TColor faceColor) override;
    int ExpandBoxSize() override;
    int SmallExpandBoxSize() override;
    // isLast and reserved have defaults, which are bound at compile time from the type the call is
    // made through. Keep them equal to those of the base declaration.
    void DrawHeader(TcxCanvas* canvas, const TRect& rect, const TRect& textRect, TcxBorders neighbors,
                    TcxBorders borders, TcxButtonState state, TAlignment horzAlign, TcxAlignmentVert vertAlign,
                    bool multiLine, bool showEndEllipsis, const std::wstring& text, TFont* font, TColor textColor,
                    TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw, bool isLast = false,
                    bool reserved = false) override;
    void DrawHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors, TcxBorders borders) override;
    void DrawHeaderControlSection(TcxCanvas* canvas, const TRect& rect, const TRect& textRect, int reserved,
                                  TcxBorders borders, TcxButtonState state, TAlignment horzAlign,
                                  TcxAlignmentVert vertAlign, bool multiLine, bool showEndEllipsis,
                                  const std::wstring& text, TFont* font, TColor textColor, TColor bkColor) override;
    void DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) override;
    void DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) override;
    TcxBorders HeaderSides(TcxBorders neighbors) override;
    int HeaderFrameWidth() override;
    bool IsHeaderHotTrackThemed() override;
    bool UltraFlatStyleQuery() override;
    void DrawStateCellWithBorder(TcxCanvas* canvas, const TRect& rect, int reserved, bool flag,
                                 TcxButtonState state) override;
    TColor FooterSeparatorColor() override;
    int ScrollBarMinimalThumbSize(bool vertical) override;
    // The base painter sends more than one request through this member. DrawScrollBarBackground
    // arrives as sbpPageUp in the normal state, and DrawScrollBarArrow arrives as sbpLineUp or
    // sbpLineDown with horizontal worked out from the arrow's direction. A down arrow, for
    // example, comes in as horizontal false and sbpLineDown.
    void PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) override;
    // The base DrawSizeGripAtCorner calls this with a temporary bitmap's canvas and a rectangle
    // that starts at 0, 0, then turns the result toward the wanted corner. The grip must therefore
    // be drawn for the bottom-right corner, on the canvas that is passed in and inside rect.
    void DrawSizeGrip(TcxCanvas* canvas, const TRect& rect) override;
    void DrawHeaderWithArrows(TcxCanvas* canvas, const TRect& rect, const std::wstring& text, TcxBorders neighbors,
                              const ViewParams& viewParams, int arrows, int sideWidth,
                              const TcxCustomDrawCellEvent& onCustomDraw) override;
    void DrawPanelBorder(TcxCanvas* canvas, const TRect& rect) override;
    void DrawNavigatorButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    // The rectangle is a writable reference, unlike in the neighbouring drawing members, so a
    // caller that needs its original bounds afterwards has to keep a copy.
    void DrawRaisedPanel(TcxCanvas* canvas, TRect& rect) override;
    int AuxBorderWidth() override;
    void DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled, int captionPosition,
                            TcxBorders borders) override;
    TColor GroupBoxCaptionColor(bool enabled, int captionPosition) override;
    TColor CheckBoxFaceColor(TcxButtonState state, TcxCheckBoxState checkState) override;
    TColor RadioButtonFaceColor(TcxButtonState state) override;
    void DrawContentPanel(TcxCanvas* canvas, TWinControl* control, const TRect& rect, TColor color1,
                          TColor color2) override;
    void DrawBevelBorder(TcxCanvas* canvas, const TRect& rect) override;
    void DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect) override;
    void DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                             const std::vector<TPoint>& darkPoints,
                             const std::vector<TPoint>& darkestPoints) override;
    TColor SplitterInnerColor(bool highlighted) override;
    TColor SplitterOuterColor(bool highlighted) override;
    void FillPanelBackground(TcxCanvas* canvas, const TRect& rect) override;
    TColor DefaultSecondaryFaceColor() override;
    void DrawSplitLine(TcxCanvas* canvas, const TRect& rect, int editState, TcxBorders sides) override;
    // Replaces both halves of the base work, the two bevel rings of a raised popup and the fill of
    // the area inside them. An override that drew only the border would leave the interior
    // unpainted.
    void DrawListPopupBorder(TcxCanvas* canvas, const TRect& rect, bool raised) override;
    void DrawListPopupGutter(TcxCanvas* canvas, const TRect& rect) override;
    // The base versions of this member and of DrawListPopupSeparator ignore gutterRect and paint
    // across the full width of rect. The argument matters only to an override that treats the
    // gutter strip differently.
    void DrawListPopupSelection(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect) override;
    void DrawListPopupSeparator(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect) override;
    void DrawRoundedPanel(TcxCanvas* canvas, const TRect& rect) override;
    // The base DrawEdgeDecoration asks for this size before it draws a decoration of the given
    // kind. It takes cy as the strip height for kinds 3, 4 and 8 and cx as the strip width for
    // kinds 5, 6 and 7. Kinds 1 and 2 frame the whole rectangle and use neither.
    void AuxBorderSize(int kind, TSize& size) override;
    // Returns the pair from which DrawEdgeDecoration builds its edges, dark first and light
    // second. Swapping the two outputs would have the same effect as asking for the inverted
    // decoration. Either one may be clNone, which turns the two-colour edge into a single-colour
    // one.
    void EdgeColors(TColor& dark, TColor& light) override;
    TColor UltraFlatFrameColor(TcxButtonState state) override;
    void UltraFlatDrawButtonStrip(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                  TcxBorders sides) override;
    TColor UltraFlatShadowColor() override;
    TColor FrameHighlightColor() override;

    // The operations this painter adds.
    virtual TColor Office11PainterDarkColor();
    // The dark line colour most of the drawing uses.
    virtual TColor Office11PainterLineColor();
    virtual TColor Office11PainterLightLineColor();
    // Half-way between the gradient's light and dark colours.
    virtual TColor Office11PainterMidColor();
};
