/*
 * Draws controls such as cells, headers, buttons, expand boxes and popups in the Office 11 look
 * and answers the colour and size queries that go with them. Colours are asked from the Office11
 * colour functions at each call, partly through a small set of derived colours defined at the end,
 * and no method here keeps a colour in a field. An operation is either painted here, passed to the
 * ultra-flat or custom base painter, or handed to the native painter when one is registered.
 * Within a method the order of drawing matters, since later fills, frames and pixels deliberately
 * cover earlier ones. The expand-box bitmaps are the one shared resource that drawing changes.
 */
#include "ui/foundation/painters/cxLookAndFeelPaintersOffice11.h"

#include "platform/graphics/colors.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"

#include <windows.h>

#include <array>

namespace {

// The painter of the native style, looked up at every call because it may
// be registered (or the registry remade) at any time.
TcxCustomLookAndFeelPainter* NativePainter() {
    // Stays null unless the lookup succeeds. Callers must test the result, because neither a
    // manager nor a native painter is guaranteed to exist.
    TcxCustomLookAndFeelPainter* painter = nullptr;
    TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager();
    if (manager && manager->TryFindByStyle(lfsNative, painter)) return painter;
    return nullptr;
}

// Stricter than NativePainter: themes must also be usable for buttons, otherwise the result is
// null even with a native painter registered. The group box border and its caption colour both use
// this test, so they switch to the native painter under the same condition.
TcxCustomLookAndFeelPainter* NativePainterForButtons() {
    return AreThemesUsable(ThemedObjectTypeBit(totButton)) ? NativePainter() : nullptr;
}

// Right and bottom edges are exclusive, so the rectangle is made one larger than the pixel's
// position: x 5, y 7 gives {5, 7, 6, 8}, which covers exactly one pixel.
void FillPixel(TcxCanvas* canvas, int x, int y, TColor color) { canvas->FillRect(TRect{x, y, x + 1, y + 1}, color); }

}  // namespace

TColor TcxOffice11LookAndFeelPainter::HotTrackTextColor() { return clHighlightText; }

// Cells ------------------------------------------------------------------------

// The background is a flat colour with a four-pixel gradient at the bottom
// (or one flat colour for the whole background); hot cells are light and
// get a hot underline reaching one pixel left of the cell.
void TcxOffice11LookAndFeelPainter::DrawCellContent(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect,
                                                    TcxButtonState state, TAlignment horzAlign,
                                                    TcxAlignmentVert vertAlign, bool multiLine,
                                                    bool showEndEllipsis, const std::wstring& text, TFont* font,
                                                    TColor textColor, TColor bkColor,
                                                    const TcxCustomDrawCellEvent& onCustomDraw,
                                                    bool wholeBackground) {
    const bool hot = state == cxbsHot;
    // A handler that returns true replaces the background only. The text and the hot underline
    // below are still drawn over whatever it painted.
    if (!onCustomDraw || !onCustomDraw(canvas, bounds)) {
        const TColor color1 = hot ? Office11GradientLightColor() : Office11PainterMidColor();
        // For a hot cell both ends have the same colour, so the bottom gradient comes out flat and
        // the underline alone sets the cell's lower edge apart.
        const TColor color2 = hot ? Office11GradientLightColor() : Office11PainterDarkColor();
        if (wholeBackground) {
            canvas->FillRect(bounds, color1);
        } else {
            // The flat part and the gradient share one row, and the gradient, drawn second, wins
            // it. With top 0 and bottom 20 the flat fill covers rows 0 to 16 and the gradient rows
            // 16 to 19, so no row is left unpainted between them.
            canvas->FillRect(TRect{bounds.left, bounds.top, bounds.right, bounds.bottom - 3}, color1);
            FillLinearGradient(canvas->GetHandle(), TRect{bounds.left, bounds.bottom - 4, bounds.right, bounds.bottom},
                               color1, color2, false);
        }
    }
    // The text alone, as every painter draws it: the handler that reports
    // the background as drawn keeps the base from filling it.
    TcxCustomLookAndFeelPainter::DrawCellContent(canvas, bounds, textRect, state, horzAlign, vertAlign, multiLine,
                                                 showEndEllipsis, text, font, textColor, bkColor,
                                                 [](TcxCanvas*, const TRect&) { return true; });
    // The underline comes last so that neither background nor text covers it. It is three rows
    // high and also reaches one row below the cell: with bottom 20 it takes rows 18, 19 and 20.
    // Repainting just the cell's own bounds therefore does not cover all that a hot cell has
    // drawn.
    if (hot)
        FillLinearGradient(canvas->GetHandle(), TRect{bounds.left - 1, bounds.bottom - 2, bounds.right, bounds.bottom + 1},
                           Office11HotColor(), Office11HotColor2(), false);
}

// The face fills the whole rectangle, so it has to come before the frame and the arrow. States
// other than hot and pressed, disabled included, share the plain face colour; a disabled button
// differs through the arrow colour from ButtonGlyphColor.
void TcxOffice11LookAndFeelPainter::DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect,
                                                               const TRect& arrowRect, bool isNext,
                                                               TcxButtonState state) {
    TColor face = Office11FaceColor();
    if (state == cxbsHot) face = Office11HotColor();
    else if (state == cxbsPressed) face = Office11PressedColor();
    canvas->FillRect(rect, face);
    const TColor frame = Office11ControlBorderColor();
    // One side is left without a line: the right one for the next button and the left one for the
    // previous button.
    canvas->DrawTwoColorFrame(rect, frame, frame, isNext ? (bLeft | bTop | bBottom) : (bTop | bRight | bBottom), 1);
    DrawNavigationArrow(canvas, arrowRect, isNext, ButtonGlyphColor(state, clDefault));
}

std::wstring TcxOffice11LookAndFeelPainter::StyleName() { return L"Office11"; }
int TcxOffice11LookAndFeelPainter::StyleId() { return lfsOffice11; }
// A gradient such as the one in FillPanelBackground is spread over the full rectangle, so a new
// size can change the colours of pixels that were already painted.
bool TcxOffice11LookAndFeelPainter::RedrawOnResize() { return true; }

// Default colours --------------------------------------------------------------

TColor TcxOffice11LookAndFeelPainter::DefaultShadowColor() { return Office11ShadowColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultHighlightColor() { return Office11HighlightColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultFaceColor() { return Office11FaceColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultButtonTextColor() { return DefaultTextColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultMidShadowColor() { return Office11MidShadowColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultGradientLightColor() { return Office11GradientLightColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultPanelColor() { return Office11PanelColor(); }
// Goes through DefaultMidShadowColor instead of naming the colour function again, so a change to
// the mid shadow carries over to the dark edge. DefaultWindowColor and DefaultBrightColor are tied
// to their sources in the same way.
TColor TcxOffice11LookAndFeelPainter::DefaultDarkEdgeColor() { return DefaultMidShadowColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultBlendFaceColor() { return Office11PainterMidColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultRaisedPanelColor() { return Office11FaceColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultSelectionColor() { return Office11SelectionColor(); }
// Selected text keeps the normal window text colour, unlike hot-tracked text, which uses
// clHighlightText. A change to the selection colour must therefore stay readable under
// clWindowText.
TColor TcxOffice11LookAndFeelPainter::DefaultSelectionTextColor() { return clWindowText; }
TColor TcxOffice11LookAndFeelPainter::DefaultControlBorderColor() { return Office11ControlBorderColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultContentFaceColor() { return Office11ContentFaceColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultLightFaceColor() { return Office11LightFaceColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultWindowColor() { return DefaultLightFaceColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultBackgroundFaceColor() { return Office11FaceColor(); }
TColor TcxOffice11LookAndFeelPainter::DefaultBrightColor() { return DefaultContentFaceColor(); }

// Frames and separators ----------------------------------------------------------

int TcxOffice11LookAndFeelPainter::SeparatorWidth() { return 2; }

void TcxOffice11LookAndFeelPainter::DrawControlFrame(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, Office11BorderColor());
}

// Draws a dark rectangle and then the same rectangle in the light colour moved by one pixel right
// and down. Taking one pixel off the right and bottom first keeps the moved copy inside rect. For
// {10, 0, 12, 20}, two wide as SeparatorWidth asks, the dark part is {10, 0, 11, 19} and the light
// part {11, 1, 12, 20}. In a wider rectangle the light copy covers most of the dark one and leaves
// just its top row and left column.
void TcxOffice11LookAndFeelPainter::DrawSeparatorLine(TcxCanvas* canvas, const TRect& rect) {
    const TRect r{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    canvas->FillRect(r, Office11LineDarkColor());
    canvas->FillRect(RectOffset(r, 1, 1), Office11LineLightColor());
}

// Buttons ------------------------------------------------------------------------

TColor TcxOffice11LookAndFeelPainter::ButtonFaceColor(TcxButtonState state) {
    switch (state) {
    case cxbsHot:
        return Office11HotColor();
    case cxbsPressed:
        return Office11PressedColor();
    case cxbsDisabled:
        return clBtnFace;
    default:
        return Office11FaceColor();
    }
}

// The colour passed by the caller is ignored. A pressed glyph gets clHighlightText only while
// scheme colours are not in use; with scheme colours it falls through to the ordinary text colour,
// as a hot or normal glyph does.
TColor TcxOffice11LookAndFeelPainter::ButtonGlyphColor(TcxButtonState state, TColor) {
    if (state == cxbsPressed && !Office11UsesSchemeColors()) return clHighlightText;
    return state == cxbsDisabled ? Office11DisabledTextColor() : Office11TextColor();
}

// Only the default button's frame is left to the ultra-flat painter. Hot and pressed buttons both
// reach the last branch and get the same hot frame.
void TcxOffice11LookAndFeelPainter::DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState state) {
    switch (state) {
    case cxbsDefault:
        TcxUltraFlatLookAndFeelPainter::DrawButtonFrame(canvas, rect, state);
        break;
    case cxbsNormal:
        canvas->DrawFrame(rect, clBtnText);
        break;
    case cxbsDisabled:
        canvas->DrawFrame(rect, Office11DisabledTextColor());
        break;
    default:
        canvas->DrawFrame(rect, Office11HotFrameColor());
        break;
    }
}

// Expand boxes -------------------------------------------------------------------

// The box is the colour unit's bitmap; its corner pixels are mixed with what
// lies under the box's corners so that the rounded look blends with any
// background.
void TcxOffice11LookAndFeelPainter::DrawExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor) {
    // The bitmap belongs to the colour unit: it is borrowed here, must not be freed, and is
    // changed in place below.
    TBitmap* bitmap = expanded ? Office11ExpandButtonMinusBitmap() : Office11ExpandButtonPlusBitmap();
    // Without a picture, or with nothing to cover, the box is skipped and the canvas stays
    // untouched.
    if (!bitmap || RectIsEmpty(rect)) return;
    const std::array<TColor, 2>& corners = Office11ExpandBoxCornerColors();
    auto under = [&](int x, int y, TColor fallback) {
        // GetPixel returns CLR_INVALID for a point outside the clipping region. The corner colour
        // then stands in for the background, so that it is mixed with itself and not with an
        // invalid value.
        const COLORREF c = GetPixel(canvas->GetHandle(), x, y);
        return c == CLR_INVALID ? fallback : static_cast<TColor>(c);
    };
    // Both samples must be read before DrawGraphic, which would otherwise have covered the
    // background with the box. Each mix starts from the stored corner colour and not from the
    // bitmap's current pixel, so repeated drawing of the shared bitmap does not add up earlier
    // backgrounds.
    const TColor topLeft = MixColors(corners[0], under(rect.left, rect.top, corners[0]), 25);
    const TColor bottomRight = MixColors(corners[1], under(rect.right - 1, rect.bottom - 1, corners[1]), 25);
    // The stored pictures have a palette; the mixed corners need true colour.
    if (bitmap->PixelFormat() != pf32bit) bitmap->SetPixelFormat(pf32bit);
    TCanvas* pixels = bitmap->Canvas();
    // All four corners are rewritten at every draw, which replaces what the previous box left in
    // the bitmap. The indices 0 and 10 are the first and last pixels of an 11 by 11 picture and
    // must change together with ExpandBoxSize. Just two background points are sampled, so the
    // bottom-right mix also serves the two remaining corners.
    pixels->SetPixels(0, 0, topLeft);
    pixels->SetPixels(10, 10, bottomRight);
    pixels->SetPixels(0, 10, bottomRight);
    pixels->SetPixels(10, 0, bottomRight);
    canvas->DrawGraphic(rect.left, rect.top, bitmap);
}

bool TcxOffice11LookAndFeelPainter::ExpandButtonDrawnFirst() { return false; }

void TcxOffice11LookAndFeelPainter::DrawSmallExpandBox(TcxCanvas* canvas, const TRect& rect, bool expanded, TColor,
                                                       TColor) {
    // Small boxes use the same full-size picture without scaling, which is why SmallExpandBoxSize
    // must return ExpandBoxSize. Both colours from the caller are dropped.
    DrawExpandBox(canvas, rect, expanded, clDefault);
}

int TcxOffice11LookAndFeelPainter::ExpandBoxSize() { return 11; }
int TcxOffice11LookAndFeelPainter::SmallExpandBoxSize() { return ExpandBoxSize(); }

// Headers ------------------------------------------------------------------------

// The base's header without custom drawing of the background.
void TcxOffice11LookAndFeelPainter::DrawHeader(TcxCanvas* canvas, const TRect& rect, const TRect& textRect,
                                               TcxBorders neighbors, TcxBorders borders, TcxButtonState state,
                                               TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine,
                                               bool showEndEllipsis, const std::wstring& text, TFont* font,
                                               TColor textColor, TColor bkColor, const TcxCustomDrawCellEvent&,
                                               bool isLast, bool) {
    // The caller's last flag is dropped along with the handler: the base gets an empty handler and
    // false whatever was passed. isLast does go through.
    TcxUltraFlatLookAndFeelPainter::DrawHeader(canvas, rect, textRect, neighbors, borders, state, horzAlign,
                                               vertAlign, multiLine, showEndEllipsis, text, font, textColor, bkColor,
                                               TcxCustomDrawCellEvent(), isLast, false);
}

// The light and dark columns are filled first and the single pixels of the
// corners after them, so that a column never covers a corner pixel.
void TcxOffice11LookAndFeelPainter::DrawHeaderFrame(TcxCanvas* canvas, const TRect& rect, TcxBorders neighbors,
                                                    TcxBorders borders) {
    const TColor a = Office11PainterMidColor();
    const TColor d = Office11PainterDarkColor();
    const TColor l = Office11PainterLineColor();
    const TColor h = Office11PainterLightLineColor();
    const int left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    // The top and bottom lines span the full width and come before the sides, whose corner pixels
    // may overwrite their ends.
    if (borders & bTop) canvas->FillRect(TRect{left, top, right, top + 1}, a);
    if (borders & bBottom) canvas->FillRect(TRect{left, bottom - 1, right, bottom}, l);
    if (borders & bLeft) {
        // Next to a neighbour the light column is shortened at both ends. With top 0 and bottom 20
        // it is filled on rows 2 to 16, then row 2 is recoloured, row 17 gets the mixed colour,
        // and rows 1 and 18 get the mid and dark colours. Without a neighbour the fill takes rows
        // 1 to 17 and only rows 1 and 18 are set apart.
        if (neighbors & bLeft) {
            canvas->FillRect(TRect{left, top + 2, left + 1, bottom - 3}, h);
            FillPixel(canvas, left, top + 2, a);
            FillPixel(canvas, left, bottom - 3, MixColors(a, d, 25));
        } else {
            canvas->FillRect(TRect{left, top + 1, left + 1, bottom - 2}, h);
        }
        FillPixel(canvas, left, top + 1, a);
        FillPixel(canvas, left, bottom - 2, d);
    }
    if (borders & bRight) {
        const int x = right - 1;
        // Mirrors the left side, but in the dark line colour: with top 0 and bottom 20 the column
        // fills rows 2 to 16, and rows 1, 2, 17 and 18 are set singly, so the line between two
        // headers stops short of their edges.
        if (neighbors & bRight) {
            canvas->FillRect(TRect{x, top + 2, right, bottom - 3}, l);
            FillPixel(canvas, x, top + 1, a);
            FillPixel(canvas, x, top + 2, a);
            FillPixel(canvas, x, bottom - 3, MixColors(a, d, 25));
            FillPixel(canvas, x, bottom - 2, d);
        } else {
            // At the outer end of a row of headers the line takes rows 1 to 17 for a height of 20.
            // Row 0, the end of the top line, and row 18 are softened with half mixes. The pixel
            // at row 0 is the reason the top line has to be drawn earlier.
            canvas->FillRect(TRect{x, top + 1, right, bottom - 2}, l);
            FillPixel(canvas, x, top, MixColors(a, l, 50));
            FillPixel(canvas, x, bottom - 2, MixColors(d, l, 50));
        }
    }
}

void TcxOffice11LookAndFeelPainter::DrawHeaderControlSection(TcxCanvas* canvas, const TRect& rect,
                                                             const TRect& textRect, int, TcxBorders borders,
                                                             TcxButtonState state, TAlignment horzAlign,
                                                             TcxAlignmentVert vertAlign, bool multiLine,
                                                             bool showEndEllipsis, const std::wstring& text,
                                                             TFont* font, TColor textColor, TColor bkColor) {
    // The section is always drawn as if it had a neighbour on the right and none on the left; the
    // integer argument has no influence on that.
    DrawHeader(canvas, rect, textRect, bRight, borders, state, horzAlign, vertAlign, multiLine, showEndEllipsis, text,
               font, textColor, bkColor, TcxCustomDrawCellEvent());
    // The pressed effect goes over the finished header, so it must follow DrawHeader.
    if (state == cxbsPressed) DrawHeaderPressed(canvas, rect);
}

// Uses the same dark and light line colours as the header frame, so the mark changes together with
// the lines around it.
void TcxOffice11LookAndFeelPainter::DrawSortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) {
    DrawSortTriangle(canvas, rect, Office11PainterLineColor(), Office11PainterLightLineColor(), ascending);
}

void TcxOffice11LookAndFeelPainter::DrawSummarySortMark(TcxCanvas* canvas, const TRect& rect, bool ascending) {
    DrawSummarySortTriangle(canvas, rect, Office11PainterLineColor(), Office11PainterLightLineColor(), ascending);
}

// The neighbours do not matter here: a header reports all four sides, and DrawHeaderFrame adapts
// its columns to the neighbours instead.
TcxBorders TcxOffice11LookAndFeelPainter::HeaderSides(TcxBorders) { return cxBordersAll; }
int TcxOffice11LookAndFeelPainter::HeaderFrameWidth() { return 1; }
bool TcxOffice11LookAndFeelPainter::IsHeaderHotTrackThemed() { return true; }
bool TcxOffice11LookAndFeelPainter::UltraFlatStyleQuery() { return false; }
// The state cell's border, then its background as a cell without text.
void TcxOffice11LookAndFeelPainter::DrawStateCellWithBorder(TcxCanvas* canvas, const TRect& rect, int, bool flag,
                                                            TcxButtonState state) {
    DrawStateCellBorder(canvas, rect, state, cxBordersAll);
    // The flag is inverted on the way: true asks for the gradient at the bottom, false for one
    // flat colour. A hot state cell also gets the underline, because DrawCellContent adds it
    // regardless of this choice.
    DrawCellContent(canvas, rect, rect, state, taLeftJustify, vaTop, false, false, std::wstring(), nullptr, clDefault,
                    clDefault, TcxCustomDrawCellEvent(), !flag);
}

TColor TcxOffice11LookAndFeelPainter::FooterSeparatorColor() { return Office11PainterLineColor(); }

// Scroll bars and navigator buttons: the native painter's when registered ---------

int TcxOffice11LookAndFeelPainter::ScrollBarMinimalThumbSize(bool vertical) {
    // The minimal size and the painted parts should come from the same painter, so a change to the
    // choice here belongs in PaintScrollBarPart as well. Without a native painter this falls back
    // to the custom base, while the painting falls back to the ultra-flat one.
    if (TcxCustomLookAndFeelPainter* native = NativePainter()) return native->ScrollBarMinimalThumbSize(vertical);
    return TcxCustomLookAndFeelPainter::ScrollBarMinimalThumbSize(vertical);
}

void TcxOffice11LookAndFeelPainter::PaintScrollBarPart(TcxCanvas* canvas, bool horizontal, const TRect& rect,
                                                       TcxScrollBarPart part, TcxButtonState state) {
    if (TcxCustomLookAndFeelPainter* native = NativePainter())
        native->PaintScrollBarPart(canvas, horizontal, rect, part, state);
    else
        TcxUltraFlatLookAndFeelPainter::PaintScrollBarPart(canvas, horizontal, rect, part, state);
}

void TcxOffice11LookAndFeelPainter::DrawSizeGrip(TcxCanvas* canvas, const TRect& rect) {
    Office11PaintSizeGrip(canvas->GetHandle(), rect, clDefault, clDefault);
}

void TcxOffice11LookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* canvas, const TRect& rect,
                                                         const std::wstring& text, TcxBorders,
                                                         const ViewParams& viewParams, int arrows, int sideWidth,
                                                         const TcxCustomDrawCellEvent& onCustomDraw) {
    // The handler and the background fill get the rectangle less one pixel on each side. That
    // outer pixel is not painted by this step, so a handler should not expect to own the whole of
    // rect.
    const TRect inner = RectInflate(rect, -1, -1);
    if (!onCustomDraw || !onCustomDraw(canvas, inner)) canvas->FillRectBackground(inner, viewParams);
    if (!text.empty()) {
        // A clear brush lets the text be drawn without filling the background behind it, which
        // would cover what the handler painted. It is set back to solid afterwards because later
        // fills on the same canvas need a solid brush.
        canvas->GetBrush()->SetStyle(bsClear);
        // The font has to be chosen before the colour is set, since the colour goes to the
        // canvas's current font. With no font given, the canvas keeps the one it has and only its
        // colour changes.
        if (viewParams.Font != nullptr) canvas->SetFont(viewParams.Font);
        canvas->GetFont()->SetColor(viewParams.TextColor);
        canvas->DrawText(text, inner, tfHCenter | tfVCenter | tfSingleLine);
        canvas->GetBrush()->SetStyle(bsSolid);
    }
    // The arrows come last and use the full rectangle, so they lie over the text where the two
    // meet.
    DrawHeaderEndArrows(canvas, rect, arrows, sideWidth, clWindowText);
}

void TcxOffice11LookAndFeelPainter::DrawPanelBorder(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, DefaultControlBorderColor());
}

void TcxOffice11LookAndFeelPainter::DrawNavigatorButton(TcxCanvas* canvas, const TRect& rect,
                                                        TcxButtonState state) {
    if (TcxCustomLookAndFeelPainter* native = NativePainter())
        native->DrawNavigatorButton(canvas, rect, state);
    else
        TcxUltraFlatLookAndFeelPainter::DrawNavigatorButton(canvas, rect, state);
}

// The rectangle is passed by reference but comes back unchanged: this look draws no edge, so
// nothing is taken off for the caller.
void TcxOffice11LookAndFeelPainter::DrawRaisedPanel(TcxCanvas* canvas, TRect& rect) {
    canvas->FillRect(rect, DefaultRaisedPanelColor());
}

int TcxOffice11LookAndFeelPainter::AuxBorderWidth() { return 1; }

void TcxOffice11LookAndFeelPainter::DrawGroupBoxBorder(TcxCanvas* canvas, const TRect& rect, bool enabled,
                                                       int captionPosition, TcxBorders borders) {
    if (TcxCustomLookAndFeelPainter* native = NativePainterForButtons())
        native->DrawGroupBoxBorder(canvas, rect, enabled, captionPosition, borders);
    else
        TcxUltraFlatLookAndFeelPainter::DrawGroupBoxBorder(canvas, rect, enabled, captionPosition, borders);
}

// Follows the same condition as DrawGroupBoxBorder so that caption and border agree. The fallbacks
// differ: the colour comes from the custom base, the border from the ultra-flat painter.
TColor TcxOffice11LookAndFeelPainter::GroupBoxCaptionColor(bool enabled, int captionPosition) {
    if (TcxCustomLookAndFeelPainter* native = NativePainterForButtons())
        return native->GroupBoxCaptionColor(enabled, captionPosition);
    return TcxCustomLookAndFeelPainter::GroupBoxCaptionColor(enabled, captionPosition);
}

// Check boxes, radio buttons, panels and bevels -----------------------------------

TColor TcxOffice11LookAndFeelPainter::CheckBoxFaceColor(TcxButtonState state, TcxCheckBoxState checkState) {
    // Hot, pressed and disabled boxes look like buttons whatever their check state. The check
    // state counts only in the remaining states, which the ultra-flat painter decides.
    if (state == cxbsHot || state == cxbsPressed || state == cxbsDisabled) return ButtonFaceColor(state);
    return TcxUltraFlatLookAndFeelPainter::CheckBoxFaceColor(state, checkState);
}

TColor TcxOffice11LookAndFeelPainter::RadioButtonFaceColor(TcxButtonState state) {
    // Only the normal state shows the window colour. cxbsDefault is not normal, so it gets the
    // button face.
    return state == cxbsNormal ? clWindow : ButtonFaceColor(state);
}

// clDefault means that a colour was not given. Without the first colour the parent's background
// shows and the second colour is ignored; with the first alone the panel is flat; with both it is
// a gradient. The first test must stay first, or clDefault could be used as a gradient end.
void TcxOffice11LookAndFeelPainter::DrawContentPanel(TcxCanvas* canvas, TWinControl* control, const TRect& rect,
                                                     TColor color1, TColor color2) {
    if (color1 == clDefault)
        DrawParentBackground(control, canvas, rect);
    else if (color2 == clDefault)
        canvas->FillRect(rect, color1);
    else
        FillLinearGradient(canvas->GetHandle(), rect, color1, color2, false);
}

void TcxOffice11LookAndFeelPainter::DrawBevelBorder(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, clBtnText);
}

void TcxOffice11LookAndFeelPainter::DrawRaisedBevelBorder(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, clBtnText);
}

// Light and darkest edges are outlined in one colour, in keeping with the single-line frames of
// the two bevel borders above. The middle list of points is not used.
void TcxOffice11LookAndFeelPainter::DrawBevelShapeEdges(TcxCanvas* canvas, const std::vector<TPoint>& lightPoints,
                                                        const std::vector<TPoint>&,
                                                        const std::vector<TPoint>& darkestPoints) {
    DrawBevelShapeOutlines(canvas, clBtnText, lightPoints, darkestPoints);
}

TColor TcxOffice11LookAndFeelPainter::SplitterInnerColor(bool) { return Office11LineLightColor(); }

TColor TcxOffice11LookAndFeelPainter::SplitterOuterColor(bool highlighted) {
    return highlighted ? Office11HotFrameColor() : Office11LineDarkColor();
}

void TcxOffice11LookAndFeelPainter::FillPanelBackground(TcxCanvas* canvas, const TRect& rect) {
    FillLinearGradient(canvas->GetHandle(), rect, Office11GradientLightColor(), Office11GradientDarkColor(), false);
}

TColor TcxOffice11LookAndFeelPainter::DefaultSecondaryFaceColor() { return Office11PainterMidColor(); }

void TcxOffice11LookAndFeelPainter::DrawSplitLine(TcxCanvas* canvas, const TRect& rect, int, TcxBorders sides) {
    canvas->DrawFrame(rect, Office11BorderColor(), 1, sides);
}

// A raised popup has two one-pixel rings, the second in the window colour, before the fill. For
// {0, 0, 100, 50} the rings lie at {0, 0, 100, 50} and {1, 1, 99, 49}, and the fill takes {2, 2,
// 98, 48}. A popup that is not raised has no frame and is filled to its edges.
void TcxOffice11LookAndFeelPainter::DrawListPopupBorder(TcxCanvas* canvas, const TRect& rect, bool raised) {
    TRect r = rect;
    if (raised) {
        canvas->DrawFrame(r, Office11BorderColor());
        r = RectInflate(r, -1, -1);
        canvas->DrawFrame(r, Office11WindowColor());
        r = RectInflate(r, -1, -1);
    }
    canvas->FillRect(r, Office11WindowColor());
}

// The fill covers the whole rectangle, so the selection frame has to follow it.
void TcxOffice11LookAndFeelPainter::DrawListPopupSelection(TcxCanvas* canvas, const TRect& rect, const TRect&) {
    canvas->FillRect(rect, Office11HotColor());
    Office11DrawSelectionFrame(canvas->GetHandle(), rect);
}

void TcxOffice11LookAndFeelPainter::DrawListPopupSeparator(TcxCanvas* canvas, const TRect& rect,
                                                           const TRect& gutterRect) {
    FillListPopupSeparator(canvas, rect, gutterRect, 8, Office11LineDarkColor());
}

void TcxOffice11LookAndFeelPainter::DrawListPopupGutter(TcxCanvas* canvas, const TRect& rect) {
    FillSplitGradientRect(canvas->GetHandle(), rect, Office11GradientLightColor(), Office11GradientDarkColor(),
                          true);
}

void TcxOffice11LookAndFeelPainter::DrawRoundedPanel(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, Office11BorderColor());
    // The gradient starts one pixel inside the rectangle, so the frame drawn before it stays
    // visible.
    FillLinearGradient(canvas->GetHandle(), RectInflate(rect, -1, -1), Office11LightFaceColor(),
                       Office11FaceColor(), false);
}

void TcxOffice11LookAndFeelPainter::AuxBorderSize(int, TSize& size) { size = TSize{2, 2}; }

// Hands out the same dark and light pair that DrawSeparatorLine uses, so edges drawn by a caller
// match the separators.
void TcxOffice11LookAndFeelPainter::EdgeColors(TColor& dark, TColor& light) {
    dark = Office11LineDarkColor();
    light = Office11LineLightColor();
}

// The ultra-flat painter's operations ----------------------------------------------

TColor TcxOffice11LookAndFeelPainter::UltraFlatFrameColor(TcxButtonState state) {
    // Every state but normal gets the hot frame, disabled and default included.
    return state == cxbsNormal ? Office11PainterLineColor() : Office11HotFrameColor();
}

void TcxOffice11LookAndFeelPainter::UltraFlatDrawButtonStrip(TcxCanvas* canvas, const TRect& rect,
                                                             TcxButtonState state, TcxBorders sides) {
    if (RectIsEmpty(rect)) return;
    // Both ends start out equal, so a state without its own case, such as disabled or default,
    // gives a flat strip in the mid colour.
    TColor from = Office11PainterMidColor(), to = from;
    switch (state) {
    case cxbsNormal:
        // The normal state is already filled with the hot colour; hot differs from it by running
        // on to the second hot colour, and pressed by starting from the checked colour.
        from = to = Office11HotColor();
        break;
    case cxbsHot:
        from = Office11HotColor();
        to = Office11HotColor2();
        break;
    case cxbsPressed:
        from = Office11CheckedColor();
        to = Office11HotColor();
        break;
    default:
        break;
    }
    FillSplitGradientRect(canvas->GetHandle(), rect, from, to, false);
    // The frame goes over the strip and only on the requested sides, so it must come after the
    // fill.
    canvas->DrawFrame(rect, Office11BorderColor(), 1, sides);
}

TColor TcxOffice11LookAndFeelPainter::UltraFlatShadowColor() { return Office11PainterLineColor(); }
TColor TcxOffice11LookAndFeelPainter::FrameHighlightColor() { return Office11HotFrameColor(); }

// The operations this painter adds -------------------------------------------------

TColor TcxOffice11LookAndFeelPainter::Office11PainterDarkColor() { return Office11GradientDarkColor(); }
TColor TcxOffice11LookAndFeelPainter::Office11PainterLineColor() { return Office11LineDarkColor(); }
TColor TcxOffice11LookAndFeelPainter::Office11PainterLightLineColor() { return Office11LineLightColor(); }

// Mixed anew at each call from the two gradient ends, so it always lies between the colours that
// FillPanelBackground uses at that moment.
TColor TcxOffice11LookAndFeelPainter::Office11PainterMidColor() {
    return MixColors(Office11GradientLightColor(), Office11GradientDarkColor(), 50);
}
