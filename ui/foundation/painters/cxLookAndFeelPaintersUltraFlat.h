// The ultra-flat painter: flat one-pixel frames without 3D edges, hot and
// pressed buttons in the system's hot-track colours. The Office-11 painter
// keeps its geometry and replaces its colours. Holds no state.
#pragma once

#include "ui/foundation/painters/cxLookAndFeelPainters.h"

// A derived painter can work at two levels: replace a colour method and keep the drawing, or
// replace a drawing method outright. Not every drawing method asks a colour method, as several
// name a system colour directly, so check the body before relying on a colour override. Size
// methods and the drawing that uses them have to be overridden together.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
public:
    void DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                                    TcxButtonState state) override;
    std::wstring StyleName() override;
    int StyleId() override;
    TColor DefaultControlBorderColor() override;
    int FrameWidth() override;
    void DrawControlFrame(TcxCanvas* canvas, const TRect& rect) override;
    void DrawSeparatorLine(TcxCanvas* canvas, const TRect& rect) override;
    // Has to match the thickness that DrawButtonFrame draws for the same state.
    int ButtonFrameWidth(TcxButtonState state) override;
    // Also colours filter buttons, the faces in DrawButtonNoText, button strips and the header
    // sections that are hot, pressed or disabled, so an override reaches well beyond plain
    // buttons.
    TColor ButtonFaceColor(TcxButtonState state) override;
    // result comes back empty only if rect itself is empty.
    void ButtonFocusBounds(TcxCanvas* canvas, const TRect& rect, TRect& result) override;
    TColor ButtonGlyphColor(TcxButtonState state, TColor defaultColor) override;
    int ButtonTextIndent() override;
    int ButtonPressedShift() override;
    TcxButtonState ButtonGlyphState(TcxButtonState state) override;
    void DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    // Pass clDefault to get the button face inside the box. On return rect is cut out of the
    // canvas's clip region.
    void DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color) override;
    int ExpandBoxSize() override;
    bool ButtonsHotTrack() override;
    void DrawHeaderEx(TcxCanvas* canvas, const TRect& rect, const TRect& textRect, TcxBorders neighbors,
                      TcxBorders borders, TcxButtonState state, TAlignment horzAlign, TcxAlignmentVert vertAlign,
                      bool multiLine, bool showEndEllipsis, const std::wstring& text, TFont* font, TColor textColor,
                      TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw) override;
    // neighbors has no effect here; the caller says through borders whether the left and top lines
    // are wanted.
    void DrawHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors, TcxBorders borders) override;
    void DrawSectionFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, TcxButtonState state) override;
    // bkColor counts just for the states at rest, as the others bring their own background.
    void DrawHeaderControlSectionContent(TcxCanvas* canvas, const TRect& rect, const TRect& textRect,
                                         TcxButtonState state, TAlignment horzAlign, TcxAlignmentVert vertAlign,
                                         bool multiLine, bool showEndEllipsis, const std::wstring& text, TFont* font,
                                         TColor textColor, TColor bkColor) override;
    void DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) override;
    void DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) override;
    // Takes the sides on which another header adjoins and returns the sides to draw.
    TcxBorders HeaderSides(TcxBorders neighbors) override;
    int HeaderFrameWidth() override;
    void SortMarkSize(TSize& size) override;
    void SummarySortMarkSize(TSize& size) override;
    bool UltraFlatStyleQuery() override;
    TcxBorders FooterBorders() override;
    int FooterFrameWidth() override;
    int FooterCellFrameWidth() override;
    int FooterCellSpacing() override;
    void DrawFooterFrame(TcxCanvas* canvas, const TRect& rect) override;
    // viewParams has no effect in this painter.
    void DrawFooterPanel(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                         const ViewParams& viewParams) override;
    void DrawFooterCellFrame(TcxCanvas* canvas, const TRect& rect) override;
    // active means more than the state for the triangle's colour, but does not change the frame or
    // the face.
    void DrawFilterDropButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool active) override;
    void FilterCloseBoxSize(TPoint& size) override;
    // side and vertical together choose the colour; borders is ignored.
    void DrawTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                      bool vertical) override;
    void DrawTabAreaFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, bool vertical) override;
    int TabFrameWidth(bool vertical) override;
    // Leaves the canvas as it is for an empty rect, a disabled thumb and any part other than the
    // line buttons, the page areas and the thumb.
    void PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) override;
    void DrawNavigatorButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    // The background reaches one pixel past both ends of rect, so a caller that minds this has to
    // clip.
    void DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams,
                            bool horizontal) override;
    void DrawHighlightFrame(TcxCanvas* canvas, const TRect& rect, bool highlighted) override;
    // color is for the frame; the face depends on the state alone.
    void DrawButtonNoText(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, TColor color) override;
    bool UltraFlatBorderQuery() override;
    int AuxBorderWidth() override;
    void DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled, int captionPosition,
                            TcxBorders borders) override;
    // Draws the two outer rings; the inside of the box and the mark are left to the caller.
    void DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    TColor RadioButtonFaceColor(TcxButtonState state) override;
    void DrawBevelBorder(TcxCanvas* canvas, const TRect& rect) override;
    void DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect) override;
    void DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                             const std::vector<TPoint>& darkPoints,
                             const std::vector<TPoint>& darkestPoints) override;
    TColor SplitterOuterColor(bool highlighted) override;
    // size is first filled by the base painter, so nothing has to be set beforehand.
    void SplitterGripSize(bool horizontal, TSize& size) override;
    void FillPreviewBackground(TcxCanvas* canvas, const TRect& rect) override;
    int GroupButtonSeparatorSize() override;
    // offsets comes back in screen pixels, already scaled, so the caller must not scale it again.
    // Its four members are distances from the sides and not a position.
    void GroupButtonContentOffsets(bool isFirst, bool isLast, TRect& offsets) override;
    void DrawSplitLine(TcxCanvas* canvas, const TRect& rect, int editState, TcxBorders sides) override;
    void DrawSplitLineAlt(TcxCanvas* canvas, const TRect& rect, int index) override;
    // joinsLeft and joinsRight each suppress the line on that side, so that neighbours look like
    // one strip.
    void DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool joinsLeft,
                           bool joinsRight) override;
    // Unlike DrawHotButtonFace, this one also draws at rest when checked, and it asks for the left
    // line whatever stands beside the button.
    void DrawToggleButtonFace(TcxCanvas* canvas, const TRect& rect, bool checked, TcxButtonState state) override;
    void DrawListPopupBorder(TcxCanvas* canvas, const TRect& rect, bool raised) override;
    void DrawListPopupGutter(TcxCanvas* canvas, const TRect& rect) override;
    void DrawListPopupSelection(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect) override;
    // Draws the line alone; the item's background has to be there already.
    void DrawListPopupSeparator(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect) override;
    TColor ListPopupItemTextColor(bool selected) override;
    void AuxBorderSize(int kind, TSize& size) override;
    // A caller has to be ready for clNone in light.
    void EdgeColors(TColor& dark, TColor& light) override;

    // The operations this painter adds.
    // clBtnShadow for the normal state, clHighlight for every other.
    virtual TColor UltraFlatFrameColor(TcxButtonState state);
    // The face of the state (default and normal alike) framed on sides in
    // the state's frame colour (none for the default and disabled states).
    virtual void UltraFlatDrawButtonStrip(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                          TcxBorders sides);
    // The three colours below are separate virtual methods so that a derived painter can exchange
    // them without repeating the drawing code that asks for them.
    virtual TColor UltraFlatShadowColor();
    virtual TColor UltraFlatTextColor();
    virtual TColor FrameHighlightColor();

protected:
    // The light and the darkest outlines of a bevel shape in color; the
    // middle outline is left out.
    static void DrawBevelShapeOutlines(TcxCanvas* canvas, TColor color, const std::vector<TPoint>& lightPoints,
                                       const std::vector<TPoint>& darkestPoints);
    // A one-pixel strip centred in the item's height, from indent pixels
    // right of the gutter to the item's right edge.
    static void FillListPopupSeparator(TcxCanvas* canvas, const TRect& rect, const TRect& gutterRect, int indent,
                                       TColor color);
};
