// The two classic painters with three-dimensional edges in the system's 3D
// colours. The Flat painter draws single-ring edges, the Standard painter
// two-ring raised and sunken edges; the native painter derives from the
// Standard one and falls back to its drawing where a theme cannot be used.
// What the two draw alike (headers, sort marks, footers, filter buttons,
// tabs and the button metrics) is written once, in the classic painter they
// both derive from (the Flat painter is not a Standard painter). They hold
// no state and add no operations of their own. Window thread only.
#pragma once

#include "ui/foundation/painters/cxLookAndFeelPainters.h"

// What the Flat and Standard painters draw alike; registered as neither.
class TcxClassicLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
public:
    int ButtonTextIndent() override;
    int ButtonPressedShift() override;
    bool ButtonsHotTrack() override;
    // A raised ring on every side; the pixels where it meets a neighbouring
    // header are blended into the face. borders is not read.
    void DrawHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors, TcxBorders borders) override;
    void DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) override;
    void DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) override;
    int HeaderFrameWidth() override;
    void SortMarkSize(TSize& size) override;
    void SummarySortMarkSize(TSize& size) override;
    int FooterFrameWidth() override;
    int FooterCellFrameWidth() override;
    int FooterCellSpacing() override;
    void DrawFooterFrame(TcxCanvas* canvas, const TRect& rect) override;
    void DrawFooterCellFrame(TcxCanvas* canvas, const TRect& rect) override;
    void DrawFilterDropButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool active) override;
    // rect is one side strip of a tab (side bLeft .. bBottom); the strip is
    // shortened where the tab's corners are and filled in the side's colour.
    void DrawTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                      bool vertical) override;
    void DrawTabAreaFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, bool vertical) override;
    int TabFrameWidth(bool vertical) override;
};

// Kind lfFlat, registered as "Flat", style id 0.
class TcxFlatLookAndFeelPainter : public TcxClassicLookAndFeelPainter {
public:
    std::wstring StyleName() override;
    int StyleId() override;
    int FrameWidth() override;
    int SeparatorWidth() override;
    // A sunken outer ring.
    void DrawControlFrame(TcxCanvas* canvas, const TRect& rect) override;
    int ButtonFrameWidth(TcxButtonState state) override;
    // A default button gets a black frame around its ring.
    void DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    // A plain button in color with the plus or minus; the box is then taken
    // out of the clip region.
    void DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color) override;
    int ExpandBoxSize() override;
    void DrawSectionFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, TcxButtonState state) override;
    // Buttons and thumb as plain buttons (hot drawn as normal, a disabled
    // thumb not at all), page areas in the scroll-bar patterns.
    void PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) override;
    void DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams,
                            bool horizontal) override;
    // Fills rect and draws a face-coloured line along its bottom, which rect
    // then no longer holds.
    void DrawRaisedPanel(TcxCanvas* canvas, TRect& rect) override;
    // Two frames, both taken out of the clip region.
    void DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled, int captionPosition,
                            TcxBorders borders) override;
    void DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawBevelBorder(TcxCanvas* canvas, const TRect& rect) override;
    // The light and the darkest outlines; the middle one is left out.
    void DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                             const std::vector<TPoint>& darkPoints,
                             const std::vector<TPoint>& darkestPoints) override;
    void DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect) override;
    TColor SplitterOuterColor(bool highlighted) override;
};

// Kind lfStandard, registered as "Standard", style id 1.
class TcxStandardLookAndFeelPainter : public TcxClassicLookAndFeelPainter {
public:
    std::wstring StyleName() override;
    int StyleId() override;
    TColor DefaultPaleBackgroundColor() override;
    int FrameWidth() override;
    // A sunken outer ring around a sunken inner one.
    void DrawControlFrame(TcxCanvas* canvas, const TRect& rect) override;
    int ButtonFrameWidth(TcxButtonState state) override;
    // Two rings; a default button gets a black frame around them, a pressed
    // one a black frame around a flat shadow ring.
    void DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    // A raised box filled in color (clDefault: the button face) with the
    // plus or minus; the box is then taken out of the clip region.
    void DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color) override;
    // Drawn by the registered Flat painter (found by its style id at every
    // call), or as the base draws it when none is registered.
    void DrawGroupExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TcxButtonState state) override;
    int ExpandBoxSize() override;
    void DrawSectionFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders, TcxButtonState state) override;
    int SectionFrameWidth(TcxButtonState state) override;
    // Arrow buttons are the system's scroll-bar frame controls under this
    // painter's border (hot drawn as normal), the thumb a raised button
    // (none when disabled), page areas the scroll-bar patterns. Nothing is
    // drawn outside rect.
    void PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) override;
    // A black frame on the sides without a neighbour, the header inside it,
    // then the arrows at its ends.
    void DrawHeaderWithArrows(TcxCanvas* canvas, const TRect& rect, const std::wstring& text, TcxBorders neighbors,
                              const ViewParams& viewParams, int arrows, int sideWidth,
                              const TcxCustomDrawCellEvent& onCustomDraw) override;
    void DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams,
                            bool horizontal) override;
    // An etched frame: shadow, and highlight one pixel right and down; both
    // are taken out of the clip region.
    void DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled, int captionPosition,
                            TcxBorders borders) override;
    void DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) override;
    void DrawBevelBorder(TcxCanvas* canvas, const TRect& rect) override;
    void DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                             const std::vector<TPoint>& darkPoints,
                             const std::vector<TPoint>& darkestPoints) override;
    void DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect) override;
    // One ring, sunken when pressed and raised when normal or hot; nothing
    // in the other states. The joins are not read.
    void DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, bool joinsLeft,
                           bool joinsRight) override;
};
