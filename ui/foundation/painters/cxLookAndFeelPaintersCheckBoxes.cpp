// The base painter's check boxes, radio buttons, etched frames and expand
// boxes (the plus/minus cross, the small expand box and the group expand
// box with its double chevron, also drawn turned for vertical groups).
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"

#include <windows.h>

namespace {

// The face of a check box in the Normal state by check state, and in the
// other states by state.
constexpr TColor NormalCheckBoxFaceColors[3] = {clWindow, clWindow, clBtnFace};
// The array is indexed directly by the button state, so its order must follow the enumeration.
// CheckBoxFaceColor answers the Normal state from the table above, which depends on the check
// state instead.
constexpr TColor CheckBoxFaceColors[5] = {clWindow, clWindow, clWindow, clBtnFace, clBtnFace};

// The radio image kind of each style id (flat, standard, ultra-flat,
// native, Office11, skin).
constexpr int RadioKindOfStyle[6] = {0, 1, 2, 1, 3, 2};

}  // namespace

// Expand boxes -------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawPlusMinusCross(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                     TColor color) {
    // For a box nine pixels wide at 0, cx is 4 and d is 2, so the bar covers columns 2 to 6. The
    // extra 1 at the far end is needed because a filled rectangle leaves out its right and bottom
    // edges. Both bars take their length from the width, so the arms stay equal in a box that is
    // not square.
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    const int d = (rect.right - rect.left - 4) / 2;
    canvas->SetBrushColor(color);
    canvas->FillRect(TRect{cx - d, cy, cx + d + 1, cy + 1});
    if (!expanded) canvas->FillRect(TRect{cx, cy - d, cx + 1, cy + d + 1});
}

void TcxCustomLookAndFeelPainter::DrawGroupExpandMark(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                      TcxButtonState state) {
    constexpr int S = 3;  // half-width steps of a chevron seven pixels wide
    canvas->GetPen()->SetColor(ButtonGlyphColor(state, clDefault));
    // The mark is centred as a block seven columns wide and eight rows high, whatever the size of
    // the box. In a box 20 wide at 0, x0 is 6.
    const int x0 = (rect.left + rect.right - 7) / 2;
    const int y0 = (rect.top + rect.bottom - 8) / 2;
    // The sign turns the chevrons: the apex lies at y - 3 * g, so they point up when expanded and
    // down when collapsed.
    const int g = expanded ? 1 : -1;
    // Two rows per chevron, one pixel apart; the chevrons lie 4 rows apart.
    for (int i = 0; i < 4; ++i) {
        // The four strokes start at rows 0, 1, 4 and 5. An expanded mark is moved down by three
        // because its apex lies above the row it starts from.
        int y = y0 + i + (i >= 2 ? 2 : 0);
        if (expanded) y += S;
        // Of each pair of strokes one is full width (p = 0) and one is a pixel shorter at both
        // ends (p = 1), nested on the inner side of the first. The order swaps when collapsed,
        // because the inner side is then the upper one.
        int p = i % 2;
        if (!expanded) p = 1 - p;
        // A polyline does not paint its last point, so the right arm is given one step more than
        // it shows. With p = 0 the end is x0 + 7 and the last painted column is x0 + 6, level with
        // the left end.
        canvas->Polyline({TPoint{x0 + p, y - g * p}, TPoint{x0 + S, y - S * g},
                          TPoint{x0 + 2 * S + 1 - p, y + (1 - p) * g}});
    }
}

void TcxCustomLookAndFeelPainter::DrawRotatedGroupExpandBox(TcxCanvas* canvas, const TRect& rect, int turn,
                                                            bool expanded, TcxButtonState state) {
    DrawButton(canvas, rect, std::wstring(), state, true);
    static const TcxRotationAngle angles[4] = {ra0, raPlus90, raMinus90, ra180};
    // A turn outside 0 to 3 draws the mark unturned instead of reading past the table.
    const TcxRotationAngle angle = turn >= 0 && turn < 4 ? angles[turn] : ra0;
    const bool quarter = angle == raPlus90 || angle == raMinus90;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    // The mark is drawn upright and then turned, so for a quarter turn the bitmap starts with its
    // sides exchanged. A box of 20 by 10 gets a bitmap of 10 by 20, which is 20 by 10 again after
    // Rotate and fits the rectangle.
    TcxBitmap bitmap(quarter ? height : width, quarter ? width : height);
    const TRect area = bitmap.GetBoundsRect();
    bitmap.GetcxCanvas()->FillRect(area, ButtonFaceColor(state));
    DrawGroupExpandMark(bitmap.GetcxCanvas(), area, expanded, state);
    bitmap.Rotate(angle);
    DrawGlyphOrImage(canvas->GetHandle(), rect, rect, false, clNone, nullptr, false, dmNormal, -1, nullptr, &bitmap);
}

void TcxCustomLookAndFeelPainter::DrawGroupExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                     TcxButtonState state) {
    // The button goes first because its face would cover the mark. The empty text leaves the
    // middle free for the chevrons.
    DrawButton(canvas, rect, std::wstring(), state, true, clDefault, clDefault);
    DrawGroupExpandMark(canvas, rect, expanded, state);
}

void TcxCustomLookAndFeelPainter::DrawSmallExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                     TColor frameColor, TColor faceColor) {
    canvas->DrawFrame(rect, frameColor);
    // With clDefault the inside is left as it was, and only the frame and the cross are painted.
    // The fill stops one pixel short so that it does not cover the frame.
    if (faceColor != clDefault) canvas->FillRect(RectInflate(rect, -1, -1), faceColor);
    DrawPlusMinusCross(canvas, rect, expanded, clBtnText);
}

int TcxCustomLookAndFeelPainter::ExpandBoxAreaSize() {
    int size = ExpandBoxSize();
    ApplyTouchMinSize(size);
    return size;
}

bool TcxCustomLookAndFeelPainter::HitTestGroupExpandBox(const TRect& rect, const TPoint& point) {
    // PtInRect counts the left and top edges as inside and the right and bottom edges as outside.
    // A box from 0 to 10 is hit at 0 but not at 10.
    return PtInRect(&rect, point) != FALSE;
}

void TcxCustomLookAndFeelPainter::DrawCellExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded,
                                                    TcxButtonState state) {
    DrawGroupExpandBox(canvas, rect, expanded, state);
}

void TcxCustomLookAndFeelPainter::DrawGroupExpandBoxRotated(TcxCanvas* canvas, const TRect& rect, int turn,
                                                            bool expanded, TcxButtonState state) {
    DrawRotatedGroupExpandBox(canvas, rect, turn, expanded, state);
}

// Check boxes ----------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawFilterCheckBox(TcxCanvas* canvas, const TRect& rect,
                                                     TcxCheckBoxState checkState, TcxButtonState state) {
    const TRect r = rect;
    // Only two looks are possible here: a grayed state fails the comparison and is drawn as
    // unchecked.
    DrawCheckBoxForState(canvas, r, checkState == cbsChecked, state);
}

TColor TcxCustomLookAndFeelPainter::CheckBoxFaceColor(TcxButtonState state, TcxCheckBoxState checkState) {
    // The check state matters only in the Normal state, where a grayed box gets the button face.
    // Both lookups are range-checked and fall back to clWindow.
    if (state == cxbsNormal)
        return checkState >= cbsUnchecked && checkState <= cbsGrayed ? NormalCheckBoxFaceColors[checkState]
                                                                     : clWindow;
    return state >= cxbsDefault && state <= cxbsDisabled ? CheckBoxFaceColors[state] : clWindow;
}

void TcxCustomLookAndFeelPainter::DrawCheckMarkForState(TcxCanvas* canvas, const TRect& rect, TColor markColor,
                                                        bool checked, TcxButtonState state) {
    DrawCheckMark(canvas, rect, state, checked ? cbsChecked : cbsUnchecked, markColor);
}

void TcxCustomLookAndFeelPainter::DrawCheckMark(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                TcxCheckBoxState checkState, TColor markColor) {
    // A caller that set a clear brush keeps its background.
    if (canvas->GetBrush()->Style() == bsSolid) canvas->FillRect(rect, CheckBoxFaceColor(state, checkState));
    // An unchecked box is finished once its face is filled. A grayed box gets the same tick as a
    // checked one and differs only by its colours.
    if (checkState == cbsUnchecked) return;
    // In a square from 0 to 9, w is 7, h is 5 and x0 is 3. The first stroke then runs from (1, 3)
    // down to (3, 5) and up towards (8, 0), both arms at 45 degrees, and the other two repeat it
    // one and two rows lower.
    const int w = rect.right - rect.left - 2;
    const int h = rect.bottom - rect.top - 4;
    const int x0 = (rect.left + rect.right) / 2 - 1;
    canvas->GetPen()->SetColor(markColor);
    // Three strokes one row apart make a tick three pixels thick.
    for (int k = 0; k < 3; ++k) {
        const int y = (rect.top + rect.bottom + h) / 2 - 2 + k;
        canvas->Polyline({TPoint{x0 - (w / 2 - 1), y - h / 2}, TPoint{x0, y}, TPoint{x0 + w / 2 + 2, y - h}});
    }
}

void TcxCustomLookAndFeelPainter::DrawCheckBoxForState(TcxCanvas* canvas, const TRect& rect, bool checked,
                                                       TcxButtonState state) {
    const TRect r = rect;
    DrawCheckBox(canvas, r, checked ? cbsChecked : cbsUnchecked, state);
}

void TcxCustomLookAndFeelPainter::DrawCheckBox(TcxCanvas* canvas, const TRect& rect, TcxCheckBoxState checkState,
                                               TcxButtonState state) {
    TRect r = rect;
    DrawCheckBoxBorder(canvas, r, state);
    const int border = CheckBoxBorderSize();
    // The inset keeps the face fill in DrawCheckMark off the border just drawn. That call is made
    // for unchecked boxes too, since it is the one that paints the face.
    r = RectInflate(r, -border, -border);
    const TColor markColor = state == cxbsDisabled || checkState == cbsGrayed ? clGrayText : clBtnText;
    DrawCheckMark(canvas, r, state, checkState, markColor);
}

// Radio buttons ----------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawRadioButton(TcxCanvas* canvas, int x, int y, TcxButtonState state,
                                                  bool checked, bool focused, TColor bkColor, bool isDesigning) {
    const int style = StyleId();
    // Several styles share images: styles 1 and 3 both give kind 1. A style id outside the table
    // uses the kind of lfsStandard.
    const int kind = style >= 0 && style < 6 ? RadioKindOfStyle[style] : RadioKindOfStyle[lfsStandard];
    // The images exist for the four drawn states; Default looks Normal.
    if (state == cxbsDefault) state = cxbsNormal;
    RadioButtonImages()->DrawRadio(canvas, x, y, bkColor, kind, state, checked, focused, isDesigning);
}

TColor TcxCustomLookAndFeelPainter::RadioButtonFaceColor(TcxButtonState state) {
    return state == cxbsPressed || state == cxbsDisabled ? clBtnFace : clWindow;
}

// The size comes from the same image set that DrawRadioButton paints from, so the measured and the
// drawn size agree.
void TcxCustomLookAndFeelPainter::RadioGlyphSize(TSize& size) { RadioButtonImages()->ImageSize(size); }

// Etched frames ------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawEtchedFrame(TcxCanvas* canvas, const TRect& rect, int kind,
                                                  TColor lightColor, TColor darkColor) {
    // clDefault means that the caller leaves the choice to the painter, so it has to be replaced
    // before the frame is drawn.
    if (darkColor == clDefault) darkColor = clBtnShadow;
    if (lightColor == clDefault) lightColor = clBtnHighlight;
    // Kind 1 draws the two upright sides, and every other value the top and bottom ones.
    const TcxBorders sides = kind == 1 ? (bLeft | bRight) : (bTop | bBottom);
    canvas->DrawTwoColorFrame(rect, darkColor, lightColor, sides);
}

int TcxCustomLookAndFeelPainter::EtchedFrameWidth() { return 2; }
