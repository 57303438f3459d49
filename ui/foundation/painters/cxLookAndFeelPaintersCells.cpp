// The base painter's cells, headers, header-control sections, sort marks,
// footers, grid state cells and row indicators.
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"

#include <windows.h>

namespace painter_cells {

// The library's text flags of a cell's alignments and text options.
TcxTextFlags CellTextFlags(TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine, bool showEndEllipsis) {
    // Starts from no flags and adds one per axis, so an alignment outside the listed values adds
    // nothing for its axis.
    TcxTextFlags flags = 0;
    switch (horzAlign) {
        case taLeftJustify: flags |= tfLeft; break;
        case taRightJustify: flags |= tfRight; break;
        case taCenter: flags |= tfHCenter; break;
    }
    switch (vertAlign) {
        case vaTop: flags |= tfTop; break;
        case vaBottom: flags |= tfBottom; break;
        case vaCenter: flags |= tfVCenter; break;
    }
    // Wrapping and single line exclude each other, so exactly one of the two flags is always set.
    flags |= multiLine ? tfWordBreak : tfSingleLine;
    if (showEndEllipsis) flags |= tfEndEllipsis;
    return flags;
}

// Font (when given) and then its colour for the text to come.
void TakeFont(TcxCanvas* canvas, TFont* font, TColor textColor) {
    // The font goes first because the colour is applied to whatever font the canvas holds at that
    // moment. A null font keeps the current one and changes only its colour.
    if (font != nullptr) canvas->SetFont(font);
    canvas->GetFont()->SetColor(textColor);
}

// One stroke in color from the pen position to (x, y), (x, y) excluded.
void LineInColor(TcxCanvas* canvas, TColor color, int x, int y) {
    canvas->GetPen()->SetColor(color);
    canvas->LineTo(x, y);
}

// The outline of a sort triangle w wide and h high with its apex on row y
// and its centre column x: the right edge in colorA, the left edge in
// colorB, the base in colorA pointing up and colorB pointing down.
void DrawTriangleOutline(TcxCanvas* canvas, int x, int y, int w, int h, bool ascending, TColor colorA,
                         TColor colorB) {
    // g turns row offsets around: when pointing up the base lies at y + h - 1, when pointing down
    // at y - (h - 1), with the apex on row y in both cases.
    const int g = ascending ? 1 : -1;
    const int a = w / 2;
    // The mark covers columns x - b to x + a, which is w columns for either parity: w = 7 gives a
    // = 3, b = 3, and w = 8 gives a = 4, b = 3. With an even w the right edge ends at x + 1, so
    // the apex is two pixels wide.
    const int b = w % 2 == 0 ? a - 1 : a;
    canvas->GetPen()->SetColor(colorA);
    // The pen path runs from just above the right corner up to the apex, back down to that corner,
    // along the base, up the left edge and down again. Each stroke starts where the last one
    // ended, so the order of the calls cannot be changed. For w = 7, h = 4 pointing up, the points
    // are (x+3, y+2), (x, y), (x+3, y+3), (x-3, y+3), (x, y), (x-3, y+3).
    canvas->MoveTo(x + a, y + (h - 2) * g);
    LineInColor(canvas, colorA, x + a - b, y);
    LineInColor(canvas, colorA, x + a, y + (h - 1) * g);
    LineInColor(canvas, ascending ? colorA : colorB, x - b, y + (h - 1) * g);
    LineInColor(canvas, colorB, x, y);
    // The end point is not painted, so an even w aims one row past the base: with h = 4 pointing
    // up the target is y + 4 and the last painted row is y + 3.
    LineInColor(canvas, colorB, x - b, y + (h - w % 2) * g);
}

// The centre column of a sort mark w wide in rect.
int SortMarkX(const TRect& rect, int w) {
    int x = (rect.left + rect.right) / 2;
    // An even mark has one more column right of x than left of it, so x moves back by one. In a
    // rect from 0 to 20 with w = 8, x becomes 9 and the mark covers columns 6 to 13, leaving six
    // free on each side.
    if (w % 2 == 0) --x;
    return x;
}

}  // namespace painter_cells

// Cells ---------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawCellContent(TcxCanvas* canvas, const TRect& bounds, const TRect& textRect,
                                                  TcxButtonState, TAlignment horzAlign, TcxAlignmentVert vertAlign,
                                                  bool multiLine, bool showEndEllipsis, const std::wstring& text,
                                                  TFont* font, TColor textColor, TColor bkColor,
                                                  const TcxCustomDrawCellEvent& onCustomDraw, bool) {
    // A handler that returns true has replaced the background fill only; the text below is still
    // drawn over its output. An unset handler or a false result gives the plain fill.
    if (!onCustomDraw || !onCustomDraw(canvas, bounds)) {
        canvas->SetBrushColor(bkColor);
        canvas->FillRect(bounds);
    }
    // Leaving here means an empty text never touches the brush style, the font, textRect or
    // textColor. The indicator and empty headers rely on this when they pass a null font and
    // clNone.
    if (text.empty()) return;
    // A clear brush lets the text sit on the background just painted, including one from a custom
    // handler, without filling behind the glyphs.
    canvas->GetBrush()->SetStyle(bsClear);
    painter_cells::TakeFont(canvas, font, textColor);
    canvas->DrawText(text, textRect, painter_cells::CellTextFlags(horzAlign, vertAlign, multiLine, showEndEllipsis));
    // The style is set to solid rather than to a remembered value, so callers get a solid brush
    // back whatever they had before.
    canvas->GetBrush()->SetStyle(bsSolid);
}

// Cuts a strip of the given width out of the middle of rect, keeping the full extent along the
// other axis. The second edge is centre + width - half instead of centre + half, so an odd width
// is not lost to rounding: width 5 around centre 10 gives 8 to 13.
void TcxCustomLookAndFeelPainter::CenteredStripRect(const TRect& rect, int width, bool vertical, TRect& result) {
    result = rect;
    const int half = width / 2;
    const TPoint centre = RectCenter(rect);
    if (vertical) {
        result.left = centre.x - half;
        result.right = centre.x + width - half;
    } else {
        result.top = centre.y - half;
        result.bottom = centre.y + width - half;
    }
}

// Headers -------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawHeader(TcxCanvas* canvas, const TRect& rect, const TRect& textRect,
                                             TcxBorders neighbors, TcxBorders borders, TcxButtonState state,
                                             TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine,
                                             bool showEndEllipsis, const std::wstring& text, TFont* font,
                                             TColor textColor, TColor bkColor,
                                             const TcxCustomDrawCellEvent& onCustomDraw, bool, bool) {
    // The frame is painted first and the content then fills the area inside the given borders.
    // neighbors affects only the frame; textRect is passed on as it came, so the caller must
    // already have placed it inside the header.
    DrawHeaderFrame(canvas, rect, neighbors, borders);
    TRect content{};
    HeaderContentRect(rect, borders, content);
    DrawCellContent(canvas, content, textRect, state, horzAlign, vertAlign, multiLine, showEndEllipsis, text, font,
                    textColor, bkColor, onCustomDraw);
}

// Forwards to DrawHeader and leaves that method's last two flags at their defaults.
void TcxCustomLookAndFeelPainter::DrawHeaderEx(TcxCanvas* canvas, const TRect& rect, const TRect& textRect,
                                               TcxBorders neighbors, TcxBorders borders, TcxButtonState state,
                                               TAlignment horzAlign, TcxAlignmentVert vertAlign, bool multiLine,
                                               bool showEndEllipsis, const std::wstring& text, TFont* font,
                                               TColor textColor, TColor bkColor,
                                               const TcxCustomDrawCellEvent& onCustomDraw) {
    DrawHeader(canvas, rect, textRect, neighbors, borders, state, horzAlign, vertAlign, multiLine, showEndEllipsis,
               text, font, textColor, bkColor, onCustomDraw);
}

// Inverts the pixels already on the canvas, so the header must be painted before this call, and a
// second call on the same rect brings the original look back.
void TcxCustomLookAndFeelPainter::DrawHeaderPressed(TcxCanvas* canvas, const TRect& rect) {
    canvas->SetCopyMode(cmDstInvert);
    // The destination-invert mode ignores the source pixels, which is why the canvas can be named
    // as its own source.
    canvas->CopyRect(rect, canvas->NativeCanvas(), rect);
    // Without this reset, later copies on the same canvas would go on inverting instead of
    // copying.
    canvas->SetCopyMode(cmSrcCopy);
}

// Like DrawHeader, frame first and content second, but the content rect depends on the button
// state instead of on the borders, and there is no custom draw handler. The int parameter is
// ignored.
void TcxCustomLookAndFeelPainter::DrawHeaderControlSection(TcxCanvas* canvas, const TRect& rect,
                                                           const TRect& textRect, int, TcxBorders borders,
                                                           TcxButtonState state, TAlignment horzAlign,
                                                           TcxAlignmentVert vertAlign, bool multiLine,
                                                           bool showEndEllipsis, const std::wstring& text,
                                                           TFont* font, TColor textColor, TColor bkColor) {
    DrawSectionFrame(canvas, rect, borders, state);
    TRect content{};
    HeaderControlSectionContentRect(rect, state, content);
    DrawHeaderControlSectionContent(canvas, content, textRect, state, horzAlign, vertAlign, multiLine,
                                    showEndEllipsis, text, font, textColor, bkColor);
}

void TcxCustomLookAndFeelPainter::DrawHeaderControlSectionContent(TcxCanvas* canvas, const TRect& rect,
                                                                  const TRect& textRect, TcxButtonState state,
                                                                  TAlignment horzAlign, TcxAlignmentVert vertAlign,
                                                                  bool multiLine, bool showEndEllipsis,
                                                                  const std::wstring& text, TFont* font,
                                                                  TColor textColor, TColor bkColor) {
    // The background is filled over the whole content rect before the text, since the text is
    // drawn with a clear brush and paints no background of its own.
    canvas->SetBrushColor(bkColor);
    canvas->FillRect(rect);
    TRect textBounds{};
    // The caller's textRect is adjusted for the state here, so code that calls
    // DrawHeaderControlSectionText directly has to pass a rectangle that is already adjusted.
    HeaderControlSectionTextRect(textRect, state, textBounds);
    DrawHeaderControlSectionText(canvas, textBounds, state, horzAlign, vertAlign, multiLine, showEndEllipsis, text,
                                 font, textColor);
}

void TcxCustomLookAndFeelPainter::DrawHeaderControlSectionText(TcxCanvas* canvas, const TRect& textRect,
                                                               TcxButtonState state, TAlignment horzAlign,
                                                               TcxAlignmentVert vertAlign, bool multiLine,
                                                               bool showEndEllipsis, const std::wstring& text,
                                                               TFont* font, TColor textColor) {
    // Besides keeping the background, the clear brush matters for disabled text: the second pass
    // must not wipe out the first.
    canvas->GetBrush()->SetStyle(bsClear);
    if (!text.empty()) {
        if (font != nullptr) canvas->SetFont(font);
        const TcxTextFlags flags = painter_cells::CellTextFlags(horzAlign, vertAlign, multiLine, showEndEllipsis);
        if (state == cxbsDisabled) {
            // Disabled text is embossed: a highlight copy one pixel right and down, then the
            // shadow copy at the real position. The order matters, because the shadow copy has to
            // lie on top. textColor is not used in this state.
            canvas->GetFont()->SetColor(clBtnHighlight);
            canvas->DrawText(text, RectOffset(textRect, 1, 1), flags);
            canvas->GetFont()->SetColor(clBtnShadow);
            canvas->DrawText(text, textRect, flags);
        } else {
            canvas->GetFont()->SetColor(textColor);
            canvas->DrawText(text, textRect, flags);
        }
    }
    canvas->GetBrush()->SetStyle(bsSolid);
}

// Splits the strip into two side pieces that show the view's background and a middle piece in
// color. A rect from 0 to 100 with sideWidth 10 is painted as 0 to 10, 10 to 90 and 90 to 100.
void TcxCustomLookAndFeelPainter::DrawFooterStrip(TcxCanvas* canvas, const TRect& rect, const ViewParams& viewParams,
                                                  TColor color, int sideWidth) {
    canvas->FillRectBackground(TRect{rect.left, rect.top, rect.left + sideWidth, rect.bottom}, viewParams);
    const TRect middle{rect.left + sideWidth, rect.top, rect.right - sideWidth, rect.bottom};
    // The middle has no width left once the two sides together reach the width of rect, and then
    // only the sides are painted.
    if (!RectIsEmpty(middle)) canvas->FillRect(middle, color);
    canvas->FillRectBackground(TRect{rect.right - sideWidth, rect.top, rect.right, rect.bottom}, viewParams);
}

// The outward counterpart of HeaderContentRect: it grows rect by the frame width on each bordered
// side, except on sides that HeaderSides reports for the neighbours. With a frame of 1, borders
// left and right, and the left side reported, only right moves, by 1.
void TcxCustomLookAndFeelPainter::HeaderContentBounds(const TRect& rect, TcxBorders neighbors, TcxBorders borders,
                                                      TRect& result) {
    result = rect;
    const int w = HeaderFrameWidth();
    const TcxBorders grown = borders & ~HeaderSides(neighbors);
    if (grown & bLeft) result.left -= w;
    if (grown & bTop) result.top -= w;
    if (grown & bRight) result.right += w;
    if (grown & bBottom) result.bottom += w;
}

// Insets rect by the frame width on each bordered side; a side without a border stays in place, so
// the content reaches the edge there. With a frame of 1 and all borders, (0, 0, 50, 20) becomes
// (1, 1, 49, 19).
void TcxCustomLookAndFeelPainter::HeaderContentRect(const TRect& rect, TcxBorders borders, TRect& result) {
    result = rect;
    const int w = HeaderFrameWidth();
    if (borders & bLeft) result.left += w;
    if (borders & bTop) result.top += w;
    if (borders & bRight) result.right -= w;
    if (borders & bBottom) result.bottom -= w;
}

// Counts both the top and bottom frame whatever borders are drawn later, plus 4 pixels of padding:
// text 13 high with a frame of 1 gives 19. ApplyTouchMinSize then gets the value by reference and
// may change it.
int TcxCustomLookAndFeelPainter::HeaderHeight(int textHeight) {
    int height = textHeight + 2 * HeaderFrameWidth() + 4;
    ApplyTouchMinSize(height);
    return height;
}

// Measures with the given font, or with the canvas's current one when font is null. A given font
// stays set on the canvas afterwards.
int TcxCustomLookAndFeelPainter::HeaderWidth(TcxCanvas* canvas, TcxBorders borders, const std::wstring& text,
                                             TFont* font) {
    if (font != nullptr) canvas->SetFont(font);
    int width = canvas->GetTextWidth(text) + 4;
    // A right frame takes the frame width off again (it is not added).
    if (borders & bLeft) width += HeaderFrameWidth();
    if (borders & bRight) width -= HeaderFrameWidth();
    return width;
}

// Only the height comes from the mark itself. The width is a fixed 16, or 20 in touch mode, and
// does not follow a change of the mark's width.
void TcxCustomLookAndFeelPainter::SortMarkAreaSize(TPoint& size) {
    TSize mark{};
    SortMarkSize(mark);
    size = TPoint{LookAndFeelTouchMode ? 20 : 16, mark.cy};
}

// Centres the mark in rect. y is the apex row, which is the top row of an ascending mark and the
// bottom row of a descending one, so both directions cover the same rows: in a rect from 0 to 20
// with h = 4, ascending starts at 8 and goes down to 11, descending starts at 11 and goes up to 8.
void TcxCustomLookAndFeelPainter::DrawSortTriangle(TcxCanvas* canvas, const TRect& rect, TColor darkColor,
                                                   TColor lightColor, bool ascending) {
    TSize mark{};
    SortMarkSize(mark);
    const int w = mark.cx, h = mark.cy;
    const int y = ascending ? (rect.top + rect.bottom - h) / 2 : (rect.top + rect.bottom + h) / 2 - 1;
    painter_cells::DrawTriangleOutline(canvas, painter_cells::SortMarkX(rect, w), y, w, h, ascending, lightColor, darkColor);
}

void TcxCustomLookAndFeelPainter::DrawSummarySortTriangle(TcxCanvas* canvas, const TRect& rect, TColor darkColor,
                                                          TColor lightColor, bool ascending) {
    TSize mark{};
    SummarySortMarkSize(mark);
    // Two rows of the mark's height are set aside for the bar above the triangle, so the triangle
    // itself is that much lower.
    const int w = mark.cx, h = mark.cy - 2;
    const int x = painter_cells::SortMarkX(rect, w);
    const int a = w / 2;
    const int b = w % 2 == 0 ? a - 1 : a;
    canvas->GetPen()->SetColor(darkColor);
    canvas->MoveTo(x - b, rect.top);
    // The extra column is needed because LineTo leaves out its end point; the bar then covers x -
    // b to x + a, the same columns as the triangle's base.
    canvas->LineTo(x + a + 1, rect.top);
    // A second, light row under the dark one gives the bar relief. With equal colours it would
    // only thicken the bar, so it is skipped.
    if (darkColor != lightColor) {
        canvas->GetPen()->SetColor(lightColor);
        canvas->MoveTo(x - b, rect.top + 1);
        canvas->LineTo(x + a + 1, rect.top + 1);
    }
    // Same centring as in DrawSortTriangle but two rows further down, to make room for the bar. In
    // a rect from 0 to 20 with h = 4, both directions cover rows 10 to 13.
    const int y = ascending ? (rect.top + rect.bottom - h) / 2 + 2 : (rect.top + rect.bottom + h) / 2 + 1;
    painter_cells::DrawTriangleOutline(canvas, x, y, w, h, ascending, lightColor, darkColor);
}

// Grid cells ----------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawStateCell(TcxCanvas* canvas, const TRect& rect, TcxButtonState state, int) {
    // DefaultHotColor marks the pressed state here, while DrawStateCellWithBorder uses it for the
    // hot one, so the two methods are not interchangeable. States without a case of their own get
    // the panel colour.
    switch (state) {
        case cxbsHot:
            canvas->DrawFrame(rect, clBtnShadow, 1, cxBordersAll, true);
            canvas->FillRect(rect, clGradientInactiveCaption);
            break;
        case cxbsPressed: canvas->FillRect(rect, DefaultHotColor()); break;
        case cxbsDisabled: canvas->FillRect(rect, clInactiveCaption); break;
        default: canvas->FillRect(rect, DefaultPanelColor()); break;
    }
}

void TcxCustomLookAndFeelPainter::DrawStateCellWithBorder(TcxCanvas* canvas, const TRect& rect, int, bool,
                                                          TcxButtonState state) {
    DrawStateCellBorder(canvas, rect, state, cxBordersAll);
    // Pressed has no case here and looks like a normal cell. A hot cell gets the same colour for
    // border and fill.
    switch (state) {
        case cxbsHot: canvas->FillRect(rect, DefaultHotColor()); break;
        case cxbsDisabled: canvas->FillRect(rect, clInactiveCaption); break;
        default: canvas->FillRect(rect, DefaultPanelColor()); break;
    }
}

void TcxCustomLookAndFeelPainter::DrawStateCellBorder(TcxCanvas* canvas, const TRect& rect, TcxButtonState state,
                                                      TcxBorders borders) {
    canvas->DrawFrame(rect, state == cxbsHot ? DefaultHotColor() : clBtnShadow, 1, borders, true);
}

// The state reaches only the border; the inside has the panel colour even when the cell is hot or
// disabled.
void TcxCustomLookAndFeelPainter::DrawPlainStateCell(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                     TcxButtonState state, int) {
    DrawStateCellBorder(canvas, rect, state, borders);
    canvas->FillRect(rect, DefaultPanelColor());
}

// Footers -------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawFooterCell(TcxCanvas* canvas, const TRect& rect, TAlignment horzAlign,
                                                 TcxAlignmentVert vertAlign, bool multiLine,
                                                 const std::wstring& text, TFont* font, TColor textColor,
                                                 TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw) {
    DrawFooterCellFrame(canvas, rect);
    DrawFooterCellContent(canvas, rect, horzAlign, vertAlign, multiLine, text, font, textColor, bkColor,
                          onCustomDraw);
}

void TcxCustomLookAndFeelPainter::DrawFooterCellContent(TcxCanvas* canvas, const TRect& rect, TAlignment horzAlign,
                                                        TcxAlignmentVert vertAlign, bool multiLine,
                                                        const std::wstring& text, TFont* font, TColor textColor,
                                                        TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw) {
    // Both rectangles are derived from the outer cell rect, not from one another, so callers pass
    // the full cell including its frame. The text never gets an end ellipsis.
    TRect content{}, textRect{};
    FooterCellContentRect(rect, content);
    FooterCellTextRect(rect, textRect);
    DrawCellContent(canvas, content, textRect, cxbsNormal, horzAlign, vertAlign, multiLine, false, text, font,
                    textColor, bkColor, onCustomDraw);
}

void TcxCustomLookAndFeelPainter::DrawFooterPanel(TcxCanvas* canvas, const TRect& rect, TcxBorders,
                                                  const ViewParams&) {
    // The separator takes its height off the top of rect and the frame starts on the very next
    // row, so the two do not overlap: for rows 0 to 30 and a separator of 2, they get 0 to 2 and 2
    // to 30.
    const int separator = FooterSeparatorSize();
    DrawFooterSeparator(canvas, TRect{rect.left, rect.top, rect.right, rect.top + separator});
    DrawFooterFrame(canvas, TRect{rect.left, rect.top + separator, rect.right, rect.bottom});
}

void TcxCustomLookAndFeelPainter::DrawFooterBackground(TcxCanvas* canvas, const TRect& rect,
                                                       const ViewParams& viewParams) {
    if (!RectIsEmpty(rect)) canvas->FillRectBackground(rect, viewParams);
}

// Indicators ----------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawCustomizationMark(TcxCanvas* canvas, const TRect& rect, TColor color) {
    // The 6 stands for a margin of 3 pixels on each side: the lines below end at rect.left + 3 +
    // width, which equals rect.right - 3. They start at rect.left + 5, so rect must be more than 8
    // wide for them to run to the right.
    const int width = RectWidth(rect) - 6;
    canvas->GetPen()->SetColor(color);
    for (int i = 0; i < 5; ++i) {
        // Five lines two rows apart span 9 rows, and that block is centred. For a rect from 0 to
        // 20 the rows are 5, 7, 9, 11 and 13, with a dot in front of the first, third and fifth.
        const int y = (rect.top + rect.bottom - 9) / 2 + 2 * i;
        if (i % 2 == 0) canvas->SetPixel(rect.left + 3, y, color);
        canvas->MoveTo(rect.left + 5, y);
        canvas->LineTo(rect.left + 3 + width, y);
    }
}

// kind counts from 1, with 0 or less meaning no image, while the list counts from 0, hence kind -
// 1 in the draw call. A kind equal to Count() is therefore still valid.
void TcxCustomLookAndFeelPainter::DrawRowIndicatorImage(TcxCanvas* canvas, const TRect& rect, int kind) {
    TImageList* images = IndicatorImages();
    // The null test has to come before Count(). A missing list or a kind past its end draws
    // nothing, leaving just the header background.
    if (kind <= 0 || images == nullptr || kind > images->Count()) return;
    images->Draw(canvas->NativeCanvas(), (rect.left + rect.right - images->Width()) / 2,
                 (rect.top + rect.bottom - images->Height()) / 2, kind - 1);
}

void TcxCustomLookAndFeelPainter::DrawIndicatorHeader(TcxCanvas* canvas, const TRect& rect, TcxBorders, int kind,
                                                      TColor bkColor, const TcxCustomDrawCellEvent& onCustomDraw) {
    // Passing the empty text makes DrawCellContent stop after the background, so the null font and
    // clNone are never used. Only the sides that HeaderSides gives for top and bottom count as
    // borders.
    DrawHeader(canvas, rect, rect, 0, HeaderSides(bTop | bBottom), cxbsNormal, taLeftJustify, vaTop, false, false,
               std::wstring(), nullptr, clNone, bkColor, onCustomDraw);
    // The image has to follow the header, whose background fill would otherwise cover it.
    DrawRowIndicatorImage(canvas, rect, kind);
}

// Differs from DrawIndicatorHeader in having all borders and in going through DrawHeaderEx; here
// too the image is drawn last, over the background.
void TcxCustomLookAndFeelPainter::DrawIndicatorCell(TcxCanvas* canvas, const TRect& rect, int kind, TColor bkColor,
                                                    const TcxCustomDrawCellEvent& onCustomDraw) {
    DrawHeaderEx(canvas, rect, rect, 0, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false,
                 std::wstring(), nullptr, clNone, bkColor, onCustomDraw);
    DrawRowIndicatorImage(canvas, rect, kind);
}

void TcxCustomLookAndFeelPainter::DrawPlainHeader(TcxCanvas* canvas, const TRect& rect, TColor bkColor,
                                                  const TcxCustomDrawCellEvent& onCustomDraw, const std::wstring&,
                                                  TFont*, TColor) {
    // Left and right are reported as neighbours while all borders are asked for, so the content is
    // inset on all four sides. The caller's text, font and text colour are ignored; any text has
    // to come from onCustomDraw.
    DrawHeader(canvas, rect, rect, bLeft | bRight, cxBordersAll, cxbsNormal, taLeftJustify, vaCenter, false, false,
               std::wstring(), nullptr, clNone, bkColor, onCustomDraw);
}

void TcxCustomLookAndFeelPainter::DrawEmptyHeader(TcxCanvas* canvas, const TRect& rect) {
    // NullRect can serve as the text rectangle because the empty text is never drawn. The empty
    // event makes DrawCellContent fill the background itself, with DefaultColor42.
    DrawHeader(canvas, rect, NullRect, 0, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false,
               std::wstring(), nullptr, clNone, DefaultColor42(), TcxCustomDrawCellEvent());
}
