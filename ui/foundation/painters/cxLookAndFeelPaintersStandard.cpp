/*
 * Paints the edges, buttons, marks and scroll-bar parts of two classic control styles straight
 * onto the canvas passed in, in the system colours. The drawing both styles share sits in
 * file-local helpers, which the common base class calls; the Flat and Standard painters override
 * the rest. Nearly every edge is built from one-pixel rings, nested by shrinking the rectangle
 * between calls. The width methods report how many pixels those rings take, so a change to a frame
 * has to be matched in its width method. Steps run from the outside in, with glyphs after the
 * faces they lie on, because later drawing covers earlier drawing. Expand boxes and group boxes
 * also leave the canvas with a smaller clip region.
 */
#include "ui/foundation/painters/cxLookAndFeelPaintersStandard.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"

#include <windows.h>

// A "ring" is a one-pixel two-colour frame: leftTop on the left and top
// sides, rightBottom on the right and bottom ones.

namespace {

// The thickness is fixed at one pixel. A two-ring edge comes from a second call on the Deflated
// rectangle: for a rect of 0,0,10,10 the inner ring runs along 1,1,9,9. Sides missing from borders
// are left unpainted.
void DrawRing(TcxCanvas* canvas, const TRect& rect, TColor leftTop, TColor rightBottom,
              TcxBorders borders = cxBordersAll) {
    canvas->DrawTwoColorFrame(rect, leftTop, rightBottom, borders, 1);
}

// Takes off exactly the thickness of one ring; a ring of another width would need another inset
// here.
TRect Deflated(const TRect& rect) { return RectInflate(rect, -1, -1); }

// The header frame both painters draw: a raised ring, whose corner pixels
// next to a neighbouring header take the face colour so that the two
// headers' rings run into each other.
void DrawClassicHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors) {
    // The ring has to come first, since the pixels set below overwrite parts of it.
    canvas->DrawEdge(rect, false, false);
    // The right and bottom of a rect lie just outside it, so bottom - 2 is the row directly above
    // the ring's lowest line. For a header with top 0 and bottom 20 the left column is opened at
    // rows 1 and 18.
    if (neighbors & bLeft) {
        canvas->SetPixel(rect.left, rect.top + 1, clBtnFace);
        canvas->SetPixel(rect.left, rect.bottom - 2, clBtnFace);
    }
    if (neighbors & bRight) {
        // The top right corner pixel takes the highlight, not the face colour, so that the light
        // top line runs through to the last column and on into the next header.
        canvas->SetPixel(rect.right - 1, rect.top, clBtnHighlight);
        canvas->SetPixel(rect.right - 1, rect.top + 1, clBtnFace);
        canvas->SetPixel(rect.right - 1, rect.bottom - 2, clBtnFace);
    }
}

// One side strip of a tab. The strip is cut back where it meets the tab's
// rounded corners; the strip on the tab's shadow side (right of a
// horizontal tab, bottom of a vertical one) is dark, the others light.
void DrawClassicTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side, TcxBorders borders, bool vertical) {
    // The corner cuts below are made on a copy, and the extra corner pixels are placed relative to
    // the strip as already cut, so they must follow the adjustments.
    TRect r = rect;
    TColor color = clBtnHighlight;
    if (vertical) {
        if (side == bLeft) {
            // A strip from 10 to 30 with bTop set and bBottom not set becomes 12 to 29. The two
            // pixels then go to rows 11 and 29, just beyond its ends and one column further in,
            // which rounds the corner.
            r.top += (borders & bTop) ? 2 : 1;
            r.bottom -= (borders & bBottom) ? 2 : 1;
            canvas->SetPixel(r.left + 1, r.top - 1, clBtnHighlight);
            canvas->SetPixel(r.left + 1, r.bottom, clBtnHighlight);
        } else if (side == bTop || side == bBottom) {
            // The first column is left free for the rounded corner on the left. The right strip of
            // a vertical tab matches neither branch and is filled uncut.
            if (borders & bLeft) ++r.left;
        }
        if (side == bBottom) color = clBtnShadow;
    } else {
        // The cut is uneven: two pixels at the top, where the corners are rounded, and one at the
        // bottom.
        if (side == bLeft || side == bRight) {
            if (borders & bTop) r.top += 2;
            if (borders & bBottom) --r.bottom;
        } else if (side == bTop) {
            // After the cut, left - 1 and right are the first and last columns of the original
            // strip. For a strip from 0 to 50, columns 1 to 48 are filled and the pixels one row
            // lower go to columns 0 and 49. A bottom strip is filled uncut.
            ++r.left;
            --r.right;
            canvas->SetPixel(r.left - 1, r.top + 1, clBtnHighlight);
            canvas->SetPixel(r.right, r.top + 1, clBtnHighlight);
        }
        if (side == bRight) color = clBtnShadow;
    }
    canvas->FillRect(r, color);
}

// A filter's drop button: sunken while pressed, raised otherwise, the face
// and the triangle (blue while the filter is active).
void DrawClassicFilterDropButton(TcxCustomLookAndFeelPainter* painter, TcxCanvas* canvas, const TRect& rect,
                                 TcxButtonState state, bool active) {
    // Any state other than pressed, disabled and hot included, gets the raised look.
    const bool pressed = state == cxbsPressed;
    canvas->DrawEdge(rect, pressed, pressed);
    const TRect r = Deflated(rect);
    // The face is filled before the triangle, which would otherwise be covered. The fill starts
    // one pixel in so that the edge stays visible.
    canvas->FillRect(r, clBtnFace);
    painter->DrawButtonTriangle(canvas, r, active ? clBlue : clBtnText);
}

// The two lines along a splitter's long sides (top and bottom rows of a
// horizontal one, left and right columns of a vertical one); answers the
// rectangle that is left, which reaches one pixel further along the
// splitter on each end.
TRect DrawSplitterLines(TcxCanvas* canvas, const TRect& rect, bool horizontal, TColor first, TColor last) {
    // For a horizontal rect of 0,0,100,6 the lines go to rows 0 and 5 and the result is
    // -1,1,101,5. That result can be passed in again to draw a second pair of lines inside the
    // first.
    if (horizontal) {
        canvas->FillRect(TRect{rect.left, rect.top, rect.right, rect.top + 1}, first);
        canvas->FillRect(TRect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, last);
        return RectInflate(rect, 1, -1);
    }
    canvas->FillRect(TRect{rect.left, rect.top, rect.left + 1, rect.bottom}, first);
    canvas->FillRect(TRect{rect.right - 1, rect.top, rect.right, rect.bottom}, last);
    return RectInflate(rect, -1, 1);
}

void DrawPolylineIn(TcxCanvas* canvas, TColor color, const std::vector<TPoint>& points) {
    // The colour stays set on the canvas pen after the call, so an outline drawn next has to set
    // its own.
    canvas->GetPen()->SetColor(color);
    canvas->Polyline(points);
}

// The system's scroll-bar frame control of an arrow button.
UINT ScrollArrowFrameControlState(bool horizontal, TcxScrollBarPart part, TcxButtonState state) {
    // The direction is chosen first and the state bits are added to it: a pressed sbpLineUp of a
    // horizontal bar gives DFCS_SCROLLLEFT | DFCS_FLAT. Any part other than sbpLineUp counts as
    // the down or right button, so only the two arrow parts may be passed.
    UINT flags;
    if (horizontal)
        flags = part == sbpLineUp ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    else
        flags = part == sbpLineUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
    if (state == cxbsDisabled) flags |= DFCS_INACTIVE;
    if (state == cxbsPressed) flags |= DFCS_FLAT;
    return flags;
}

// The border of an arrow button or the thumb: flat while an arrow button is
// pressed, raised in two rings otherwise (a pressed thumb stays raised).
void DrawStandardScrollButtonBorder(TcxCanvas* canvas, const TRect& rect, bool flat) {
    // Both forms cover two pixels on each side, the Standard painter's ButtonFrameWidth for a
    // normal button. The flat form needs its face-coloured inner ring to cover what was drawn
    // there before.
    if (flat) {
        DrawRing(canvas, rect, clBtnShadow, clBtnShadow);
        DrawRing(canvas, Deflated(rect), clBtnFace, clBtnFace);
    } else {
        DrawRing(canvas, rect, clBtnFace, cl3DDkShadow);
        DrawRing(canvas, Deflated(rect), clBtnHighlight, clBtnShadow);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TcxClassicLookAndFeelPainter
// ---------------------------------------------------------------------------

// Buttons ------------------------------------------------------------------------

int TcxClassicLookAndFeelPainter::ButtonTextIndent() { return 1; }
int TcxClassicLookAndFeelPainter::ButtonPressedShift() { return 1; }
bool TcxClassicLookAndFeelPainter::ButtonsHotTrack() { return false; }

// Headers ------------------------------------------------------------------------

void TcxClassicLookAndFeelPainter::DrawHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors,
                                                   TcxBorders) {
    DrawClassicHeaderFrame(canvas, rect, neighbors);
}

void TcxClassicLookAndFeelPainter::DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) {
    DrawSortTriangle(canvas, rect, clBtnShadow, clBtnHighlight, ascending);
}

void TcxClassicLookAndFeelPainter::DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) {
    DrawSummarySortTriangle(canvas, rect, clBtnShadow, clBtnHighlight, ascending);
}

// Stands for the single ring of DrawClassicHeaderFrame and has to change with it.
int TcxClassicLookAndFeelPainter::HeaderFrameWidth() { return 1; }
// The size is overwritten as a whole, so what the caller had in it does not matter. The summary
// mark is one pixel taller than this one.
void TcxClassicLookAndFeelPainter::SortMarkSize(TSize& size) { size = TSize{8, 7}; }
void TcxClassicLookAndFeelPainter::SummarySortMarkSize(TSize& size) { size = TSize{8, 8}; }

// Footers and filter controls ------------------------------------------------------

int TcxClassicLookAndFeelPainter::FooterFrameWidth() { return 1; }
int TcxClassicLookAndFeelPainter::FooterCellFrameWidth() { return 1; }
int TcxClassicLookAndFeelPainter::FooterCellSpacing() { return 1; }

void TcxClassicLookAndFeelPainter::DrawFooterFrame(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawEdge(rect, false, false);
}

// Both edge flags are the opposite of those in DrawFooterFrame, so that cells look sunken into a
// raised footer.
void TcxClassicLookAndFeelPainter::DrawFooterCellFrame(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawEdge(rect, true, true);
}

void TcxClassicLookAndFeelPainter::DrawFilterDropButton(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                        bool active) {
    // The painter passes itself along because the helper is a free function and needs its
    // DrawButtonTriangle.
    DrawClassicFilterDropButton(this, canvas, rect, state, active);
}

// Tabs ---------------------------------------------------------------------------

void TcxClassicLookAndFeelPainter::DrawTabFrame(TcxCanvas* canvas, const TRect& rect, TcxBorder side,
                                                TcxBorders borders, bool vertical) {
    DrawClassicTabFrame(canvas, rect, side, borders, vertical);
}

// The orientation is not read: which sides are drawn depends on borders alone, unlike in
// DrawTabFrame.
void TcxClassicLookAndFeelPainter::DrawTabAreaFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                    bool) {
    canvas->DrawEdge(rect, false, false, borders);
}

int TcxClassicLookAndFeelPainter::TabFrameWidth(bool) { return 1; }

// ---------------------------------------------------------------------------
// TcxFlatLookAndFeelPainter
// ---------------------------------------------------------------------------

std::wstring TcxFlatLookAndFeelPainter::StyleName() { return L"Flat"; }
// The Standard painter looks up a painter under this same id to draw its group expand boxes.
int TcxFlatLookAndFeelPainter::StyleId() { return lfsFlat; }
int TcxFlatLookAndFeelPainter::FrameWidth() { return 1; }
int TcxFlatLookAndFeelPainter::SeparatorWidth() { return 2; }

void TcxFlatLookAndFeelPainter::DrawControlFrame(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawEdge(rect, true, true);
}

// Buttons ------------------------------------------------------------------------

int TcxFlatLookAndFeelPainter::ButtonFrameWidth(TcxButtonState state) { return state == cxbsDefault ? 2 : 1; }

// The pixels used here must agree with ButtonFrameWidth: two for a default button, one for any
// other state. A default button at 0,0,20,10 has its black frame on that rect and its ring on
// 1,1,19,9, so the face begins at 2,2. Disabled and hot buttons get the same ring as normal ones.
void TcxFlatLookAndFeelPainter::DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    if (state == cxbsPressed) {
        DrawRing(canvas, rect, clBtnShadow, clBtnHighlight);
        return;
    }
    TRect r = rect;
    if (state == cxbsDefault) {
        canvas->DrawFrame(r, clBlack);
        r = Deflated(r);
    }
    DrawRing(canvas, r, clBtnHighlight, clBtnShadow);
}

// Expand boxes -------------------------------------------------------------------

void TcxFlatLookAndFeelPainter::DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor color) {
    DrawButton(canvas, rect, std::wstring(), cxbsNormal, true, color, clDefault);
    // The sign goes on after the button, whose face would cover it, and before the box leaves the
    // clip region, after which nothing more could be painted here.
    DrawPlusMinusCross(canvas, Deflated(rect), expanded, clBtnText);
    // The box stays as drawn whatever the caller paints afterwards.
    canvas->ExcludeClipRect(rect);
}

// Less its one-pixel frame, the box leaves a square of 9 by 9, which has a middle row and column
// for the sign.
int TcxFlatLookAndFeelPainter::ExpandBoxSize() { return 11; }

// Headers ------------------------------------------------------------------------

void TcxFlatLookAndFeelPainter::DrawSectionFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                 TcxButtonState state) {
    // Pressing only swaps the two colours; the ring stays one pixel wide and keeps to the sides in
    // borders.
    if (state == cxbsPressed)
        DrawRing(canvas, rect, clBtnShadow, clBtnHighlight, borders);
    else
        DrawRing(canvas, rect, clBtnHighlight, clBtnShadow, borders);
}

// Scroll bars --------------------------------------------------------------------

void TcxFlatLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect,
                                                   TcxScrollBarPart part, TcxButtonState state) {
    if (RectIsEmpty(rect)) return;
    if (part == sbpThumbnail && state == cxbsDisabled) return;
    // This has to precede the switch, because the state is handed on to DrawButton and
    // DrawScrollArrow. Only the local copy changes.
    if (state == cxbsHot) state = cxbsNormal;
    switch (part) {
    case sbpLineUp:
    case sbpLineDown:
    case sbpThumbnail: {
        DrawButton(canvas, rect, std::wstring(), state, true, clDefault, clDefault);
        if (part == sbpThumbnail) break;
        // The width of a normal button is used in every state, so the arrow's area does not change
        // with the state: a 16 by 16 button leaves it 14 by 14.
        const int w = ButtonFrameWidth(cxbsNormal);
        DrawScrollArrow(canvas, RectInflate(rect, -w, -w), ArrowDirectionOfPart(horizontal, part), state);
        break;
    }
    case sbpPageUp:
    case sbpPageDown:
        // Of the states, only pressed makes a difference to a page area.
        FillScrollBarPageArea(canvas, rect, state == cxbsPressed);
        break;
    default:
        break;
    }
}

// Splitters, panels and group boxes --------------------------------------------------

void TcxFlatLookAndFeelPainter::DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams,
                                                   bool horizontal) {
    const TRect r = DrawSplitterLines(canvas, rect, horizontal, clBtnHighlight, clBtnShadow);
    canvas->FillRectBackground(r, viewParams);
}

// The rect is both input and result: 0,0,100,30 is filled whole, gets the line in row 29 and comes
// back with a bottom of 29. A caller that still needs the full rect must keep its own copy.
void TcxFlatLookAndFeelPainter::DrawRaisedPanel(TcxCanvas* canvas, TRect& rect) {
    canvas->FillRect(rect, DefaultRaisedPanelColor());
    canvas->FillRect(TRect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, clBtnFace);
    --rect.bottom;
}

void TcxFlatLookAndFeelPainter::DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool, int,
                                                   TcxBorders borders) {
    // The outer frame is out of the clip region before the inner one is drawn. The inset applies
    // on every side, including those that borders leaves out.
    canvas->DrawFrame(rect, clBtnShadow, 1, borders, true);
    canvas->DrawFrame(Deflated(rect), clBtnHighlight, 1, borders, true);
}

// Check boxes and bevels -----------------------------------------------------------

void TcxFlatLookAndFeelPainter::DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    canvas->DrawEdge(rect, true, true);
    // The method is not told whether the box is checked, so the colour is always asked for as
    // checked and varies with the button state only. This ring brings the border to two pixels.
    canvas->DrawFrame(Deflated(rect), CheckBoxFaceColor(state, cbsChecked));
}

void TcxFlatLookAndFeelPainter::DrawBevelBorder(TcxCanvas* canvas, const TRect& rect) {
    DrawRing(canvas, rect, clBtnShadow, clBtnHighlight);
    // The face-coloured ring makes this bevel two pixels wide, as wide as the Standard painter's.
    DrawRing(canvas, Deflated(rect), clBtnFace, clBtnFace);
}

void TcxFlatLookAndFeelPainter::DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                                                    const std::vector<TPoint>&,
                                                    const std::vector<TPoint>& darkestPoints) {
    // The dark outline is drawn second, so it wins where the two share pixels.
    DrawPolylineIn(canvas, clBtnHighlight, lightPoints);
    DrawPolylineIn(canvas, clBtnShadow, darkestPoints);
}

void TcxFlatLookAndFeelPainter::DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect) {
    DrawRing(canvas, rect, clBtnHighlight, clBtnShadow);
}

TColor TcxFlatLookAndFeelPainter::SplitterOuterColor(bool highlighted) {
    // The base is named explicitly, since a plain call would come back to this override. It is
    // reached only with highlighted false.
    return highlighted ? cl3DDkShadow : TcxCustomLookAndFeelPainter::SplitterOuterColor(highlighted);
}

// ---------------------------------------------------------------------------
// TcxStandardLookAndFeelPainter
// ---------------------------------------------------------------------------

std::wstring TcxStandardLookAndFeelPainter::StyleName() { return L"Standard"; }
int TcxStandardLookAndFeelPainter::StyleId() { return lfsStandard; }
TColor TcxStandardLookAndFeelPainter::DefaultPaleBackgroundColor() { return clWindow; }
// Counts the two rings of DrawControlFrame, against the single edge of the Flat painter.
int TcxStandardLookAndFeelPainter::FrameWidth() { return 2; }

void TcxStandardLookAndFeelPainter::DrawControlFrame(TcxCanvas* canvas, const TRect& rect) {
    DrawRing(canvas, rect, clBtnShadow, clBtnHighlight);
    DrawRing(canvas, Deflated(rect), cl3DDkShadow, cl3DLight);
}

// Buttons ------------------------------------------------------------------------

int TcxStandardLookAndFeelPainter::ButtonFrameWidth(TcxButtonState state) { return state == cxbsDefault ? 3 : 2; }

// The total matches ButtonFrameWidth in each state. A normal button has two rings, a default one a
// black frame and two rings, which makes three pixels, and a pressed one a black frame and one
// ring, which makes two again.
void TcxStandardLookAndFeelPainter::DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    TRect r = rect;
    if (state == cxbsPressed || state == cxbsDefault) {
        canvas->DrawFrame(r, clBlack);
        r = Deflated(r);
    }
    if (state == cxbsPressed) {
        DrawRing(canvas, r, clBtnShadow, clBtnShadow);
        return;
    }
    DrawRing(canvas, r, clBtnHighlight, cl3DDkShadow);
    DrawRing(canvas, Deflated(r), cl3DLight, clBtnShadow);
}

// Expand boxes -------------------------------------------------------------------

void TcxStandardLookAndFeelPainter::DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                  TColor color) {
    // The left and top sides get one line, the right and bottom sides two, so the box looks raised
    // with its heavier edge on the shadow side.
    canvas->DrawEdge(rect, false, false, bLeft | bTop);
    canvas->DrawEdge(rect, false, true, bRight | bBottom);
    TRect r = Deflated(rect);
    canvas->DrawEdge(r, false, false, bRight | bBottom);
    // Makes room for the second line on the right and bottom. A box of 0,0,12,12 goes to 1,1,11,11
    // and then to 1,1,10,10, a 9 by 9 face, the same as in the Flat painter's smaller box.
    --r.right;
    --r.bottom;
    // The default colour is replaced here because the fill needs an actual one.
    canvas->FillRect(r, color == clDefault ? clBtnFace : color);
    DrawPlusMinusCross(canvas, r, expanded, clBtnText);
    // The box stays as drawn whatever the caller paints afterwards.
    canvas->ExcludeClipRect(rect);
}

void TcxStandardLookAndFeelPainter::DrawGroupExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                       TcxButtonState state) {
    // Must start as null: when there is no manager the lookup is skipped, and the null test
    // further down is what leads to the base's drawing. The lookup's own result is not examined.
    TcxCustomLookAndFeelPainter* flat = nullptr;
    if (TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager())
        manager->TryFindByStyle(lfsFlat, flat);
    // A painter registered under the Flat id that hands the box back here
    // would call itself without end; it gets the base's box instead.
    if (flat != nullptr && flat != this)
        flat->DrawGroupExpandBox(canvas, rect, expanded, state);
    else
        TcxCustomLookAndFeelPainter::DrawGroupExpandBox(canvas, rect, expanded, state);
}

int TcxStandardLookAndFeelPainter::ExpandBoxSize() { return 12; }

// Headers ------------------------------------------------------------------------

void TcxStandardLookAndFeelPainter::DrawSectionFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                     TcxButtonState state) {
    // A pressed section has one ring and any other two; SectionFrameWidth repeats this choice and
    // has to stay in step.
    if (state == cxbsPressed) {
        DrawRing(canvas, rect, clBtnShadow, clBtnShadow, borders);
        return;
    }
    DrawRing(canvas, rect, clBtnHighlight, cl3DDkShadow, borders);
    DrawRing(canvas, Deflated(rect), cl3DLight, clBtnShadow, borders);
}

int TcxStandardLookAndFeelPainter::SectionFrameWidth(TcxButtonState state) { return state == cxbsPressed ? 1 : 2; }

// Scroll bars --------------------------------------------------------------------

void TcxStandardLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect,
                                                       TcxScrollBarPart part, TcxButtonState state) {
    if (RectIsEmpty(rect)) return;
    if (part == sbpThumbnail && state == cxbsDisabled) return;
    if (state == cxbsHot) state = cxbsNormal;
    switch (part) {
    case sbpLineUp:
    case sbpLineDown: {
        const bool pressed = state == cxbsPressed;
        // A pressed button's glyph moves a pixel right and down; the frame
        // control is clipped to the button so that the move does not paint
        // over the neighbouring part.
        RECT r = pressed ? RectOffset(rect, 1, 1) : rect;
        // The narrower clip region is needed for the system call only, so it is restored right
        // after. Each push needs its pop, or later drawing would stay confined to this button.
        canvas->PushClipRegion();
        canvas->IntersectClipRect(rect);
        // For a pressed button at 0,0,16,16 the control is drawn at 1,1,17,17 and loses its last
        // row and column to the clip. The free row and column at 0 are covered by the border drawn
        // next.
        DrawFrameControl(canvas->GetHandle(), &r, DFC_SCROLL, ScrollArrowFrameControlState(horizontal, part, state));
        canvas->PopClipRegion();
        // Comes after the frame control because it replaces the edge which that control draws for
        // itself.
        DrawStandardScrollButtonBorder(canvas, rect, pressed);
        break;
    }
    case sbpThumbnail: {
        DrawStandardScrollButtonBorder(canvas, rect, false);
        // The width, two, equals the rings just drawn, so the fill meets them without a gap and
        // without covering them. A derived painter that changes ButtonFrameWidth also changes this
        // fill, but not the border.
        const int w = ButtonFrameWidth(cxbsNormal);
        canvas->FillRect(RectInflate(rect, -w, -w), clBtnFace);
        break;
    }
    case sbpPageUp:
    case sbpPageDown:
        FillScrollBarPageArea(canvas, rect, state == cxbsPressed);
        break;
    default:
        break;
    }
}

// Header with arrows, splitters and group boxes --------------------------------------

void TcxStandardLookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* canvas, const TRect& rect,
                                                         const std::wstring& text, TcxBorders neighbors,
                                                         const ViewParams& viewParams, int arrows, int sideWidth,
                                                         const TcxCustomDrawCellEvent& onCustomDraw) {
    // The black frame is left out on a side where another header follows.
    TcxBorders borders = cxBordersAll;
    // With a header on the left only, the black frame keeps its top, right and bottom sides.
    // Neighbours above or below are not considered.
    if (neighbors & bLeft) borders &= ~static_cast<TcxBorders>(bLeft);
    if (neighbors & bRight) borders &= ~static_cast<TcxBorders>(bRight);
    canvas->DrawFrame(rect, clBlack, 1, borders);
    // Inside it the header of this painter, whose ring runs on every side
    // (HeaderSides), so that its content stays inside the ring.
    TRect content{};
    // The content is worked out from the reduced borders, so it depends on the two lines that
    // clear the neighbouring sides.
    HeaderContentRect(rect, borders, content);
    DrawHeader(canvas, content, content, neighbors, HeaderSides(neighbors), cxbsNormal, taCenter, vaCenter, false,
               false, text, viewParams.Font, viewParams.TextColor, viewParams.Color, onCustomDraw);
    // The arrows are placed by the full rect, not the content, and come last so that the header
    // does not cover them.
    DrawHeaderEndArrows(canvas, rect, arrows, sideWidth, clWindowText);
}

void TcxStandardLookAndFeelPainter::DrawSplitterBorder(TcxCanvas* canvas, const TRect& rect,
                                                       const ViewParams& viewParams, bool horizontal) {
    // The second pair of lines is drawn in the rectangle the first one returns. For a horizontal
    // rect of 0,0,100,6 the pairs lie in rows 0 and 5, then 1 and 4, and the background fills rows
    // 2 and 3. A splitter four pixels thick is used up by the lines alone.
    TRect r = DrawSplitterLines(canvas, rect, horizontal, clBtnFace, cl3DDkShadow);
    r = DrawSplitterLines(canvas, r, horizontal, clBtnHighlight, clBtnShadow);
    canvas->FillRectBackground(r, viewParams);
}

void TcxStandardLookAndFeelPainter::DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool, int,
                                                       TcxBorders borders) {
    // One pixel is held back on the right and bottom so that the shifted highlight still ends
    // inside rect: 0,0,100,50 puts the shadow on 0,0,99,49 and the highlight on 1,1,100,50.
    const TRect r{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    canvas->DrawFrame(r, clBtnShadow, 1, borders, true);
    // The shadow frame is already out of the clip region, so it stays whole where the highlight
    // crosses it, as at 98,1 in a rect of 100 by 50.
    canvas->DrawFrame(RectOffset(r, 1, 1), clBtnHighlight, 1, borders, true);
}

// Check boxes, bevels and hot buttons ----------------------------------------------

void TcxStandardLookAndFeelPainter::DrawCheckBoxBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState) {
    // The two sunken edges lie one inside the other and take two pixels; the button state makes no
    // difference to them.
    canvas->DrawEdge(rect, true, false);
    canvas->DrawEdge(Deflated(rect), true, true);
}

void TcxStandardLookAndFeelPainter::DrawBevelBorder(TcxCanvas* canvas, const TRect& rect) {
    // These are the same rings in the same colours as in DrawControlFrame.
    DrawRing(canvas, rect, clBtnShadow, clBtnHighlight);
    DrawRing(canvas, Deflated(rect), cl3DDkShadow, cl3DLight);
}

void TcxStandardLookAndFeelPainter::DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                                                        const std::vector<TPoint>& darkPoints,
                                                        const std::vector<TPoint>& darkestPoints) {
    // The order runs from light to darkest, so the darker outline wins where two share pixels.
    // Unlike the Flat painter, this one also uses the middle outline.
    DrawPolylineIn(canvas, clBtnHighlight, lightPoints);
    DrawPolylineIn(canvas, clBtnShadow, darkPoints);
    DrawPolylineIn(canvas, cl3DDkShadow, darkestPoints);
}

void TcxStandardLookAndFeelPainter::DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect) {
    // The two rings are those of a normal button in DrawButtonFrame; a change to one look should
    // consider the other.
    DrawRing(canvas, rect, clBtnHighlight, cl3DDkShadow);
    DrawRing(canvas, Deflated(rect), cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::DrawHotButtonFace(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                      bool, bool) {
    if (RectIsEmpty(rect)) return;
    // A hot button gets a single ring in the highlight and shadow colours, thinner than the
    // two-ring edge of DrawButtonFrame. Only the ring is drawn; the area inside it is left as it
    // was.
    if (state == cxbsPressed)
        DrawRing(canvas, rect, clBtnShadow, clBtnHighlight);
    else if (state == cxbsNormal || state == cxbsHot)
        DrawRing(canvas, rect, clBtnHighlight, clBtnShadow);
}
