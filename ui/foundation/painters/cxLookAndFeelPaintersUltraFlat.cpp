/*
 * Draws controls flat: plain fills and thin frames, mostly one pixel wide, in system colours. A
 * drawing method takes its rectangle and state from the caller, asks a colour method such as
 * ButtonFaceColor or UltraFlatShadowColor what to use, and paints on the canvas at once. Those
 * colour methods are virtual, so a derived painter that overrides one recolours the drawing code
 * that asks it. The size methods report the room that the drawing code uses, so a width changed in
 * one place has to be changed in the other. States that need no special look go to
 * TcxCustomLookAndFeelPainter.
 */
#include "ui/foundation/painters/cxLookAndFeelPaintersUltraFlat.h"

#include "platform/graphics/colors.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"

#include <windows.h>

// The fill covers the whole of rect, edge included, so the frame has to come after it and the
// arrow last. A next button is left open on its right, the other kind on its left.
void TcxUltraFlatLookAndFeelPainter::DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect,
                                                                const TRect& arrowRect, bool isNext,
                                                                TcxButtonState state) {
    canvas->FillRect(rect, clBtnFace);
    // Just the hot state takes the shadow colour; a pressed or disabled button keeps the text
    // colour here.
    const TColor frame = state == cxbsHot ? UltraFlatShadowColor() : UltraFlatTextColor();
    // The open side joins the neighbouring button.
    canvas->DrawTwoColorFrame(rect, frame, frame, isNext ? (bLeft | bTop | bBottom) : (bTop | bRight | bBottom), 1);
    // clDefault leaves the arrow colour to ButtonGlyphColor: clHighlightText when pressed, the
    // base painter's choice otherwise.
    DrawNavigationArrow(canvas, arrowRect, isNext, ButtonGlyphColor(state, clDefault));
}

std::wstring TcxUltraFlatLookAndFeelPainter::StyleName() { return L"UltraFlat"; }
int TcxUltraFlatLookAndFeelPainter::StyleId() { return lfsUltraFlat; }
// DrawSplitterBorder asks this method, but DrawControlFrame and DrawSeparatorLine name clBtnShadow
// themselves, so an override does not reach those two.
TColor TcxUltraFlatLookAndFeelPainter::DefaultControlBorderColor() { return clBtnShadow; }
int TcxUltraFlatLookAndFeelPainter::FrameWidth() { return 1; }

void TcxUltraFlatLookAndFeelPainter::DrawControlFrame(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::DrawSeparatorLine(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, clBtnShadow);
}

// Buttons ------------------------------------------------------------------------

int TcxUltraFlatLookAndFeelPainter::ButtonFrameWidth(TcxButtonState state) { return state == cxbsDefault ? 2 : 1; }

// Hot and pressed take the system's track colours; default, normal and disabled go to the base
// painter.
TColor TcxUltraFlatLookAndFeelPainter::ButtonFaceColor(TcxButtonState state) {
    switch (state) {
    case cxbsHot:
        return GetHotTrackColor();
    case cxbsPressed:
        return GetPressedTrackColor();
    default:
        return TcxCustomLookAndFeelPainter::ButtonFaceColor(state);
    }
}

// The focus rectangle lies three pixels inside the button: 0,0,40,20 gives 3,3,37,17. A button of
// six pixels or less in either direction has nothing left after that, and then the whole of rect
// is used.
void TcxUltraFlatLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, const TRect& rect, TRect& result) {
    result = RectInflate(rect, -3, -3);
    if (RectIsEmpty(result)) result = rect;
}

// The caller's defaultColor is not looked at for a pressed button, since the glyph has to stand
// out from the pressed track colour.
TColor TcxUltraFlatLookAndFeelPainter::ButtonGlyphColor(TcxButtonState state, TColor defaultColor) {
    if (state == cxbsPressed) return clHighlightText;
    return TcxCustomLookAndFeelPainter::ButtonGlyphColor(state, defaultColor);
}

int TcxUltraFlatLookAndFeelPainter::ButtonTextIndent() { return 2; }
// Pressed content stays where it is; the change of face, frame and glyph colour is what shows the
// press.
int TcxUltraFlatLookAndFeelPainter::ButtonPressedShift() { return 0; }
// The state passed in is ignored, so a hot, pressed or disabled button also asks for its glyph in
// the normal state.
TcxButtonState TcxUltraFlatLookAndFeelPainter::ButtonGlyphState(TcxButtonState) { return cxbsNormal; }

void TcxUltraFlatLookAndFeelPainter::DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    switch (state) {
    case cxbsDefault:
        // Two nested one-pixel frames make up the width of 2 that ButtonFrameWidth reports for the
        // default state. With one of them missing, content laid out by that width would leave a
        // gap.
        canvas->DrawFrame(rect, clWindowFrame);
        canvas->DrawFrame(RectInflate(rect, -1, -1), clWindowFrame);
        break;
    case cxbsNormal:
        canvas->DrawFrame(rect, clBtnText);
        break;
    case cxbsDisabled:
        canvas->DrawFrame(rect, clBtnShadow);
        break;
    // Hot and pressed buttons come here, as does any state not named above.
    default:
        canvas->DrawFrame(rect, clHighlight);
        break;
    }
}

// Expand boxes -------------------------------------------------------------------

void TcxUltraFlatLookAndFeelPainter::DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                   TColor color) {
    // The frame takes the outermost pixel and the fill starts one pixel further in, so neither
    // covers the other; the cross goes on top of the fill. All of this has to happen before rect
    // leaves the clip region at the end, as later painting there does not show.
    canvas->DrawFrame(rect, clBtnShadow);
    canvas->FillRect(RectInflate(rect, -1, -1), color == clDefault ? clBtnFace : color);
    DrawPlusMinusCross(canvas, rect, expanded, clBtnText);
    // The box stays as drawn whatever the caller paints afterwards.
    canvas->ExcludeClipRect(rect);
}

// An odd size gives the cross a true middle: 11 less the two frame pixels leaves 9, with 4 on each
// side of the centre pixel.
int TcxUltraFlatLookAndFeelPainter::ExpandBoxSize() { return 11; }
bool TcxUltraFlatLookAndFeelPainter::ButtonsHotTrack() { return true; }

// Headers ------------------------------------------------------------------------

// The content goes first so that the frame, drawn a pixel inside the
// bounds, stays on top of it.
void TcxUltraFlatLookAndFeelPainter::DrawHeaderEx(TcxCanvas* canvas, const TRect& rect, const TRect& textRect,
                                                  TcxBorders neighbors, TcxBorders borders, TcxButtonState state,
                                                  TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine,
                                                  bool showEndEllipsis, const std::wstring& text, TFont* font,
                                                  TColor textColor, TColor bkColor,
                                                  const TcxCustomDrawCellEvent& onCustomDraw) {
    // The text rectangle shrinks by the same pixel as the frame below, so the text keeps its
    // distance from the frame that has moved inwards.
    DrawCellContent(canvas, rect, RectInflate(textRect, -1, -1), state, horzAlign, vertAlign, multiLine,
                    showEndEllipsis, text, font, textColor, bkColor, onCustomDraw);
    DrawHeaderFrame(canvas, RectInflate(rect, -1, -1), neighbors, borders);
}

// Left and top lines are optional, while right and bottom are drawn whatever borders says. With
// borders from HeaderSides, a header that has a left neighbour draws no left line and the
// neighbour's right line separates the two, so the line between them is not doubled.
void TcxUltraFlatLookAndFeelPainter::DrawHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders,
                                                     TcxBorders borders) {
    const TColor c = clBtnText;
    if (borders & bLeft) canvas->FillRect(TRect{rect.left, rect.top, rect.left + 1, rect.bottom}, c);
    if (borders & bTop) canvas->FillRect(TRect{rect.left, rect.top, rect.right, rect.top + 1}, c);
    // The right and bottom of a TRect lie just outside its area, so the last column starts at
    // right - 1: with right at 100 this fills column 99.
    canvas->FillRect(TRect{rect.right - 1, rect.top, rect.right, rect.bottom}, c);
    canvas->FillRect(TRect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, c);
}

void TcxUltraFlatLookAndFeelPainter::DrawSectionFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                      TcxButtonState state) {
    // clBlack is a fixed colour, unlike the system colours used for the other frames here, so an
    // enabled section's frame does not follow the user's colour scheme. Passing it for both
    // colours of the frame keeps the edge flat.
    const TColor c = state == cxbsDisabled ? clBtnShadow : clBlack;
    canvas->DrawTwoColorFrame(rect, c, c, borders, 1);
}

// Hot, pressed and disabled sections take the button face of their state.
void TcxUltraFlatLookAndFeelPainter::DrawHeaderControlSectionContent(TcxCanvas* canvas, const TRect& rect,
                                                                     const TRect& textRect, TcxButtonState state,
                                                                     TAlignment horzAlign,
                                                                     TcxAlignmentVert vertAlign, bool multiLine,
                                                                     bool showEndEllipsis, const std::wstring& text,
                                                                     TFont* font, TColor textColor, TColor bkColor) {
    // The comparison depends on the order of the state enum: hot, pressed and disabled have to
    // come after cxbsNormal. A state placed elsewhere in the enum would silently change which
    // background is used.
    const TColor background = state > cxbsNormal ? ButtonFaceColor(state) : bkColor;
    // Just the background is exchanged; the text colour goes on to the base painter as the caller
    // gave it.
    TcxCustomLookAndFeelPainter::DrawHeaderControlSectionContent(canvas, rect, textRect, state, horzAlign, vertAlign,
                                                                 multiLine, showEndEllipsis, text, font, textColor,
                                                                 background);
}

void TcxUltraFlatLookAndFeelPainter::DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) {
    // Both colours are the same, so the triangle has no light and dark edge.
    DrawSortTriangle(canvas, rect, clBtnShadow, clBtnShadow, ascending);
}

void TcxUltraFlatLookAndFeelPainter::DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) {
    DrawSummarySortTriangle(canvas, rect, clBtnShadow, clBtnShadow, ascending);
}

// Starts from the base painter's sides and takes away the left and top ones where a neighbour
// stands. If the base gives all four, a header with neighbours on the left and above keeps right
// and bottom, the two that DrawHeaderFrame draws anyway.
TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderSides(TcxBorders neighbors) {
    TcxBorders sides = TcxCustomLookAndFeelPainter::HeaderSides(neighbors);
    if (neighbors & bLeft) sides &= ~static_cast<TcxBorders>(bLeft);
    if (neighbors & bTop) sides &= ~static_cast<TcxBorders>(bTop);
    return sides;
}

// Equals the thickness of the strips that DrawHeaderFrame fills.
int TcxUltraFlatLookAndFeelPainter::HeaderFrameWidth() { return 1; }
void TcxUltraFlatLookAndFeelPainter::SortMarkSize(TSize& size) { size = TSize{7, 8}; }
void TcxUltraFlatLookAndFeelPainter::SummarySortMarkSize(TSize& size) { size = TSize{7, 9}; }
bool TcxUltraFlatLookAndFeelPainter::UltraFlatStyleQuery() { return true; }

// Footers ------------------------------------------------------------------------

TcxBorders TcxUltraFlatLookAndFeelPainter::FooterBorders() { return bRight | bBottom; }
int TcxUltraFlatLookAndFeelPainter::FooterFrameWidth() { return 1; }
int TcxUltraFlatLookAndFeelPainter::FooterCellFrameWidth() { return 1; }
int TcxUltraFlatLookAndFeelPainter::FooterCellSpacing() { return 2; }

// The sides are the ones FooterBorders returns, but they are written out here, so overriding
// FooterBorders alone does not change this frame. The empty ViewParams does no harm because
// DrawFooterPanel below ignores them; an override that reads them gets defaults from this call.
void TcxUltraFlatLookAndFeelPainter::DrawFooterFrame(TcxCanvas* canvas, const TRect& rect) {
    DrawFooterPanel(canvas, rect, bRight | bBottom, ViewParams{});
}

// Draws the border and nothing else, so the panel's background has to be painted by someone else.
void TcxUltraFlatLookAndFeelPainter::DrawFooterPanel(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                     const ViewParams&) {
    canvas->DrawFrame(rect, FooterSeparatorColor(), FooterSeparatorSize(), borders);
}

void TcxUltraFlatLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, FooterSeparatorColor());
}

// Filter controls ----------------------------------------------------------------

void TcxUltraFlatLookAndFeelPainter::DrawFilterDropButton(TcxCanvas* canvas, const TRect& rect,
                                                          TcxButtonState state, bool active) {
    // The frame uses the outer pixel; the face and the triangle share the rectangle one pixel
    // inside it.
    canvas->DrawFrame(rect, UltraFlatFrameColor(state));
    const TRect r = RectInflate(rect, -1, -1);
    canvas->FillRect(r, ButtonFaceColor(state));
    // An active filter shows a blue triangle in every state, even when pressed, where
    // ButtonGlyphColor would give clHighlightText.
    DrawButtonTriangle(canvas, r, active ? clBlue : ButtonGlyphColor(state, clDefault));
}

// One pixel taller than the base painter's box, with the same width; the size travels in a TPoint,
// x for the width and y for the height.
void TcxUltraFlatLookAndFeelPainter::FilterCloseBoxSize(TPoint& size) {
    TcxCustomLookAndFeelPainter::FilterCloseBoxSize(size);
    ++size.y;
}

// Tabs ---------------------------------------------------------------------------

void TcxUltraFlatLookAndFeelPainter::DrawTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side,
                                                  TcxBorders, bool vertical) {
    // rect is filled completely, so the caller has to pass the thin strip of one side and not the
    // bounds of the tab.
    TRect r = rect;
    // The far side of a tab gets the darker text colour: the right one for horizontal tabs and the
    // bottom one for vertical tabs. Every other side gets the shadow colour.
    if (!vertical && side == bRight) {
        // Stops short of the bottom corner by the frame's width: a strip from 0 to 20 is filled in
        // rows 0 to 18.
        r.bottom -= TabFrameWidth(vertical);
        canvas->FillRect(r, UltraFlatTextColor());
    } else if (vertical && side == bBottom) {
        canvas->FillRect(r, UltraFlatTextColor());
    } else {
        canvas->FillRect(r, UltraFlatShadowColor());
    }
}

void TcxUltraFlatLookAndFeelPainter::DrawTabAreaFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                      bool vertical) {
    const TColor c = UltraFlatShadowColor();
    // The thickness comes from TabFrameWidth, so the area's frame and the tab's corner stay in
    // step if a derived painter changes it.
    canvas->DrawTwoColorFrame(rect, c, c, borders, TabFrameWidth(vertical));
}

int TcxUltraFlatLookAndFeelPainter::TabFrameWidth(bool) { return 1; }

// Scroll bars --------------------------------------------------------------------

void TcxUltraFlatLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect,
                                                        TcxScrollBarPart part, TcxButtonState state) {
    // Nothing is drawn for a part without area, which saves the button and arrow code from such a
    // rectangle.
    if (RectIsEmpty(rect)) return;
    // A disabled thumb is left out altogether, so the track behind it stays visible.
    if (part == sbpThumbnail && state == cxbsDisabled) return;
    switch (part) {
    case sbpLineUp:
    case sbpLineDown:
    case sbpThumbnail:
        // The button goes first because it paints the ground on which the arrow is then drawn. It
        // gets no text, and clDefault leaves both colours to DrawButton.
        DrawButton(canvas, rect, std::wstring(), state, true, clDefault, clDefault, false);
        // The arrow's direction depends on the part and on whether the bar is horizontal; the
        // thumb has none.
        if (part != sbpThumbnail) DrawScrollArrow(canvas, rect, ArrowDirectionOfPart(horizontal, part), state);
        break;
    case sbpPageUp:
    case sbpPageDown:
        // Page areas know two looks, pressed and not pressed, so hot and disabled ones look like
        // normal ones.
        FillScrollBarPageArea(canvas, rect, state == cxbsPressed);
        break;
    default:
        break;
    }
}

// Navigation buttons, splitters and frames ---------------------------------------

void TcxUltraFlatLookAndFeelPainter::DrawNavigatorButton(TcxCanvas* canvas, const TRect& rect,
                                                         TcxButtonState state) {
    // The flag after the state is true just while the button is hot or pressed. PaintScrollBarPart
    // passes true in every state, so the two kinds of button can differ at rest.
    DrawButton(canvas, rect, std::wstring(), state, state == cxbsHot || state == cxbsPressed, clDefault, clDefault,
               false);
}

void TcxUltraFlatLookAndFeelPainter::DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect,
                                                        const ViewParams& viewParams, bool horizontal) {
    // Lines run along the two long sides, and the background is then filled between them. For a
    // horizontal splitter at 0,0,100,6 the lines take rows 0 and 5.
    const TColor c = DefaultControlBorderColor();
    TRect r = rect;
    if (horizontal) {
        canvas->FillRect(TRect{r.left, r.top, r.right, r.top + 1}, c);
        canvas->FillRect(TRect{r.left, r.bottom - 1, r.right, r.bottom}, c);
        // Moves in by one pixel across the splitter, so the fill spares the two lines, and out by
        // one along it: 0,0,100,6 becomes -1,1,101,5. The vertical case below swaps the two
        // directions.
        r = RectInflate(r, 1, -1);
    } else {
        canvas->FillRect(TRect{r.left, r.top, r.left + 1, r.bottom}, c);
        canvas->FillRect(TRect{r.right - 1, r.top, r.right, r.bottom}, c);
        r = RectInflate(r, -1, 1);
    }
    canvas->FillRectBackground(r, viewParams);
}

void TcxUltraFlatLookAndFeelPainter::DrawHighlightFrame(TcxCanvas* canvas, const TRect& rect, bool highlighted) {
    canvas->DrawFrame(rect, highlighted ? FrameHighlightColor() : clBtnShadow, 1, cxBordersAll, true);
}

void TcxUltraFlatLookAndFeelPainter::DrawButtonNoText(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                      TColor color) {
    // The caller's color is used for the normal and disabled states alone; default, hot and
    // pressed buttons take FrameHighlightColor.
    const bool plain = state == cxbsNormal || state == cxbsDisabled;
    canvas->DrawFrame(rect, plain ? color : FrameHighlightColor());
    canvas->FillRect(RectInflate(rect, -1, -1), ButtonFaceColor(state));
}

bool TcxUltraFlatLookAndFeelPainter::UltraFlatBorderQuery() { return true; }
int TcxUltraFlatLookAndFeelPainter::AuxBorderWidth() { return FrameWidth(); }

void TcxUltraFlatLookAndFeelPainter::DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled, int,
                                                        TcxBorders borders) {
    // Sides missing from borders are not drawn, which is the only way a caller can keep part of
    // the box open; the position of the caption is ignored.
    canvas->DrawFrame(rect, enabled ? clHighlight : clBtnShadow, 1, borders, true);
}

// Check boxes, radio buttons and bevels ------------------------------------------

void TcxUltraFlatLookAndFeelPainter::DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect,
                                                        TcxButtonState state) {
    // The outer ring is the same in every state.
    canvas->DrawFrame(rect, clBtnText);
    // The second ring takes the colour of the face, so it blends with the box and leaves a gap
    // between the frame and the mark. The method is not told whether the box is checked and asks
    // for the checked face.
    canvas->DrawFrame(RectInflate(rect, -1, -1), CheckBoxFaceColor(state, cbsChecked));
}

// The normal state uses the window colour, as an input field does, while the default and disabled
// states fall through to the button face.
TColor TcxUltraFlatLookAndFeelPainter::RadioButtonFaceColor(TcxButtonState state) {
    switch (state) {
    case cxbsNormal:
        return clWindow;
    case cxbsHot:
        return GetHotTrackColor();
    case cxbsPressed:
        return GetPressedTrackColor();
    default:
        return clBtnFace;
    }
}

void TcxUltraFlatLookAndFeelPainter::DrawBevelBorder(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, clWindowText);
}

void TcxUltraFlatLookAndFeelPainter::DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect) {
    // The same frame as in DrawBevelBorder: without light and dark edges, raised and lowered look
    // alike.
    canvas->DrawFrame(rect, clWindowText);
}

void TcxUltraFlatLookAndFeelPainter::DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                                                         const std::vector<TPoint>&,
                                                         const std::vector<TPoint>& darkestPoints) {
    // The unnamed second list holds the middle outline, which is not passed on.
    DrawBevelShapeOutlines(canvas, clWindowText, lightPoints, darkestPoints);
}

void TcxUltraFlatLookAndFeelPainter::DrawBevelShapeOutlines(TcxCanvas* canvas, TColor color,
                                                            const std::vector<TPoint>& lightPoints,
                                                            const std::vector<TPoint>& darkestPoints) {
    // The pen keeps this colour after the call, so code that draws with the canvas's pen later has
    // to set its own.
    canvas->GetPen()->SetColor(color);
    canvas->Polyline(lightPoints);
    canvas->Polyline(darkestPoints);
}

TColor TcxUltraFlatLookAndFeelPainter::SplitterOuterColor(bool highlighted) {
    return highlighted ? clHighlight : TcxCustomLookAndFeelPainter::SplitterOuterColor(highlighted);
}

// The base painter decides the length of the grip; its thickness is then forced to one pixel,
// which is cy for a horizontal splitter and cx for a vertical one.
void TcxUltraFlatLookAndFeelPainter::SplitterGripSize(bool horizontal, TSize& size) {
    TcxCustomLookAndFeelPainter::SplitterGripSize(horizontal, size);
    if (horizontal)
        size.cy = 1;
    else
        size.cx = 1;
}

void TcxUltraFlatLookAndFeelPainter::FillPreviewBackground(TcxCanvas* canvas, const TRect& rect) {
    // A system colour such as clBtnShadow is an identifier, so it has to be turned into real RGB
    // before its channels can be read.
    const COLORREF shadow = static_cast<COLORREF>(ColorToRGB(clBtnShadow));
    // Moves a channel a third of the way to 255, in whole numbers: 160 becomes 160 + 95 / 3 = 191,
    // 0 becomes 85 and 255 stays. The result cannot pass 255.
    auto lighten = [](int c) { return c + (255 - c) / 3; };
    const COLORREF c = RGB(lighten(GetRValue(shadow)), lighten(GetGValue(shadow)), lighten(GetBValue(shadow)));
    canvas->FillRect(rect, static_cast<TColor>(c));
}

// Drop-down and split buttons, list popups ----------------------------------------

int TcxUltraFlatLookAndFeelPainter::GroupButtonSeparatorSize() { return 1; }

void TcxUltraFlatLookAndFeelPainter::GroupButtonContentOffsets(bool isFirst, bool isLast, TRect& offsets) {
    // An outer side of the group gets 2 instead of 3: a first button has the offsets 2,3,3,3 and a
    // lone one 2,3,2,3. The pixel is taken off before scaling, so it grows with the screen's DPI.
    offsets = ScaleRectToScreenDPI(TRect{3 - (isFirst ? 1 : 0), 3, 3 - (isLast ? 1 : 0), 3});
}

void TcxUltraFlatLookAndFeelPainter::DrawSplitLine(TcxCanvas* canvas, const TRect& rect, int editState,
                                                   TcxBorders sides) {
    // The values 1 and 2 highlight the line; every other value, 0 and negative ones included,
    // gives the shadow colour.
    const TColor c = editState == 1 || editState == 2 ? clHighlight : clBtnShadow;
    canvas->DrawFrame(rect, c, 1, sides);
}

void TcxUltraFlatLookAndFeelPainter::DrawSplitLineAlt(TcxCanvas* canvas, const TRect& rect, int index) {
    // index is handed over as the edit state, so here too 1 and 2 give the highlighted line.
    DrawSplitLine(canvas, rect, index, bLeft);
}

void TcxUltraFlatLookAndFeelPainter::DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                       bool joinsLeft, bool joinsRight) {
    // Buttons at rest are not touched, so whatever background is already there stays.
    if (state == cxbsDefault || state == cxbsDisabled) return;
    // Top and bottom are not requested in any case. A button joined on its left gets just the
    // right line, and one joined on both sides gets the fill without lines.
    TcxBorders sides = 0;
    if (!joinsLeft) sides |= bLeft;
    if (!joinsRight) sides |= bRight;
    UltraFlatDrawButtonStrip(canvas, rect, state, sides);
}

void TcxUltraFlatLookAndFeelPainter::DrawToggleButtonFace(TcxCanvas* canvas, const TRect& rect, bool checked,
                                                          TcxButtonState state) {
    // A checked button is drawn in every state. Checked and default, it gets the normal face but
    // no line, since UltraFlatDrawButtonStrip frames just the normal, hot and pressed states.
    if (checked || (state != cxbsDefault && state != cxbsDisabled))
        UltraFlatDrawButtonStrip(canvas, rect, state, bLeft);
}

void TcxUltraFlatLookAndFeelPainter::DrawListPopupBorder(TcxCanvas* canvas, const TRect& rect, bool raised) {
    TRect r = rect;
    // Each ring moves the rectangle in by one pixel, so a raised popup at 0,0,100,50 has its
    // window colour in 2,2,98,48. Without the rings the fill covers all of rect.
    if (raised) {
        canvas->DrawFrame(r, clBtnShadow);
        r = RectInflate(r, -1, -1);
        canvas->DrawFrame(r, clBtnHighlight);
        r = RectInflate(r, -1, -1);
    }
    canvas->FillRect(r, clWindow);
}

void TcxUltraFlatLookAndFeelPainter::DrawListPopupGutter(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, clBtnFace);
}

void TcxUltraFlatLookAndFeelPainter::DrawListPopupSelection(TcxCanvas* canvas, const TRect& rect, const TRect&) {
    // The selection runs across the gutter as well, as the gutter's rectangle is ignored. The fill
    // covers the edge of rect, so the frame has to follow it.
    canvas->FillRect(rect, MixSystemColors(-2, 30, 72));
    canvas->DrawFrame(rect, clHighlight);
}

void TcxUltraFlatLookAndFeelPainter::DrawListPopupSeparator(TcxCanvas* canvas, const TRect& rect,
                                                            const TRect& gutterRect) {
    FillListPopupSeparator(canvas, rect, gutterRect, 4, clBtnShadow);
}

void TcxUltraFlatLookAndFeelPainter::FillListPopupSeparator(TcxCanvas* canvas, const TRect& rect,
                                                            const TRect& gutterRect, int indent, TColor color) {
    // Row of the line: an item from 10 to 15 gives (10 + 15 - 1) / 2 = 12, the middle of rows 10
    // to 14. For an even height it is the upper of the two middle rows.
    const int top = (rect.top + rect.bottom - 1) / 2;
    canvas->FillRect(TRect{gutterRect.right + indent, top, rect.right, top + 1}, color);
}

// Selected and plain items share this colour, so it has to stay readable on both the selection's
// fill and the popup's window colour.
TColor TcxUltraFlatLookAndFeelPainter::ListPopupItemTextColor(bool) { return clMenuText; }

void TcxUltraFlatLookAndFeelPainter::AuxBorderSize(int, TSize& size) { size = TSize{1, 1}; }

void TcxUltraFlatLookAndFeelPainter::EdgeColors(TColor& dark, TColor& light) {
    dark = clBtnShadow;
    // clNone stands for no light edge.
    light = clNone;
}

// The operations this painter adds ------------------------------------------------

TColor TcxUltraFlatLookAndFeelPainter::UltraFlatFrameColor(TcxButtonState state) {
    return state == cxbsNormal ? clBtnShadow : clHighlight;
}

void TcxUltraFlatLookAndFeelPainter::UltraFlatDrawButtonStrip(TcxCanvas* canvas, const TRect& rect,
                                                              TcxButtonState state, TcxBorders sides) {
    // The default state borrows the normal face, but the tests below look at the state as passed,
    // so it gets no frame.
    canvas->FillRect(rect, ButtonFaceColor(state == cxbsDefault ? cxbsNormal : state));
    TColor frame = clNone;
    if (state == cxbsNormal)
        frame = clBtnShadow;
    else if (state == cxbsHot || state == cxbsPressed)
        frame = clHighlight;
    // clNone serves here as the mark for no frame and is not meant to reach DrawFrame as a colour.
    if (frame != clNone) canvas->DrawFrame(rect, frame, 1, sides);
}

// The navigator button content and both tab frame methods ask for this colour; the other methods
// use clBtnShadow directly and do not follow an override.
TColor TcxUltraFlatLookAndFeelPainter::UltraFlatShadowColor() { return clBtnShadow; }
TColor TcxUltraFlatLookAndFeelPainter::UltraFlatTextColor() { return clBtnText; }
// DrawHighlightFrame and DrawButtonNoText ask for this colour. UltraFlatFrameColor and
// UltraFlatDrawButtonStrip name clHighlight themselves, so a painter that changes the highlight
// has to override those as well.
TColor TcxUltraFlatLookAndFeelPainter::FrameHighlightColor() { return clHighlight; }
