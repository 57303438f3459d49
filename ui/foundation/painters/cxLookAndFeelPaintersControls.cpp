// The base painter's small controls: navigation buttons with their stepped
// arrow and turned text, arrows at the ends of a header, container borders,
// the progress bar and its text, the polygon markers, the analogue clock
// face, the track bar's track and thumb, splitter grips, print-preview page
// frames and the image-list glyph.
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/core/cxGeometry.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double value) {
    // Because floor rounds downward, the fraction is never negative, even for values below zero.
    // So 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The test against 0.0 also catches negative
    // odd floors, for which fmod returns -1.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double result = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) result += 1.0;
    return static_cast<int>(result);
}

constexpr double Pi = 3.14159265358979323846;

}  // namespace

// Navigation buttons -----------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawNavigatorButtonContent(TcxCanvas* canvas, const TRect& rect,
                                                             const TRect& arrowRect, bool isNext,
                                                             TcxButtonState state) {
    // Previous buttons are framed on the top, right and bottom, next buttons
    // on the left, top and bottom; the open side joins the neighbour.
    const TcxBorders sides = isNext ? (bLeft | bTop | bBottom) : (bTop | bRight | bBottom);
    canvas->FillRect(rect, clBtnFace);
    canvas->DrawFrame(rect, clBtnShadow, 1, sides);
    // The inner frame moves in by one pixel on the three framed sides only. The open side keeps
    // its edge, so the bevel runs on to the neighbour without a gap.
    TRect r = RectInflate(rect, 0, -1);
    if (isNext)
        ++r.left;
    else
        --r.right;
    const bool pressed = state == cxbsPressed;
    // Pressing reverses the bevel: the shadow takes the place of the highlight, and the button
    // looks sunken.
    canvas->DrawTwoColorFrame(r, pressed ? clBtnShadow : clBtnHighlight, pressed ? clBtnHighlight : clBtnFace, sides);
    DrawNavigationArrow(canvas, arrowRect, isNext, ButtonGlyphColor(state, clDefault));
}

void TcxCustomLookAndFeelPainter::DrawNavigationArrow(TcxCanvas* canvas, const TRect& rect, bool isNext,
                                                      TColor color) {
    // Two bars two pixels wide walk from the top and bottom rows toward the
    // middle, one pixel sideways per row, and meet at the point; a column
    // of full height closes the arrow at its far side.
    canvas->SetBrushColor(color);
    // For a height of 7 there are 4 steps: the upper bar covers rows 0 to 3 and the lower one rows
    // 6 to 3, so both end on the middle row. For a height of 6 there are 3 steps, and the bars end
    // on the neighbouring rows 2 and 3.
    const int steps = (RectHeight(rect) + 1) / 2;
    const int dx = isNext ? 1 : -1;
    TRect top = isNext ? TRect{rect.left, rect.top, rect.left + 2, rect.top + 1}
                       : TRect{rect.right - 2, rect.top, rect.right, rect.top + 1};
    TRect bottom = RectOffset(top, 0, RectHeight(rect) - 1);
    for (int i = 0; i < steps; ++i) {
        // The colour was put into the brush above, and the fills pass clDefault instead of naming
        // it again.
        canvas->FillRect(top, clDefault);
        canvas->FillRect(bottom, clDefault);
        top = RectOffset(top, dx, 1);
        bottom = RectOffset(bottom, dx, -1);
    }
    const TRect column = isNext ? TRect{rect.right - 1, rect.top, rect.right, rect.bottom}
                                : TRect{rect.left, rect.top, rect.left + 1, rect.bottom};
    canvas->FillRect(column, clDefault);
}

void TcxCustomLookAndFeelPainter::CalculateNavigationButtonLayout(bool isNext, bool noText, TRect& arrowRect,
                                                                  TRect& textRect, TRect& bounds,
                                                                  const TSize& textExtent1,
                                                                  const TSize& textExtent2) {
    TRect borders{};
    bool hasTextArea = false;
    TSize arrow{};
    NavigationButtonSizes(isNext, borders, hasTextArea, arrow);
    // The arrow gets a strip three times its own height, which leaves one arrow height free above
    // and below it.
    const int arrowArea = 3 * arrow.cy;
    if (noText || !hasTextArea) {
        // An empty text rectangle tells DrawNavigationButton to write no text. The bounds are also
        // changed for the caller: with borders of 1 and an arrow 7 high, the button becomes 23
        // high around its old centre.
        textRect = NullRect;
        bounds = RectCenterVert(bounds, borders.top + arrowArea + borders.bottom);
        arrowRect = RectCenterBox(bounds, arrow.cx, arrow.cy);
        return;
    }
    const TRect content = RectDeflateByMargins(bounds, borders);
    arrowRect = RectCenterBox(RectSetHeight(content, arrowArea), arrow.cx, arrow.cy);
    // The text starts five pixels below the arrow strip and ends two arrow heights above the
    // content's bottom. With content from 0 to 100 and an arrow 7 high, it runs from 26 to 86.
    textRect = TRect{content.left, content.top + arrowArea + 5, content.right, content.bottom - 2 * arrow.cy};
    // The text runs along the button: a longer text makes the button taller.
    const int growth = std::max(textExtent1.cx, textExtent2.cx) - RectHeight(textRect);
    if (growth >= 1) {
        // The top and the bottom edge each move outward by the whole growth. The arrow moves up by
        // the same amount, so it keeps its distance from the top of the button and from the text.
        arrowRect = RectOffset(arrowRect, 0, -growth);
        textRect = RectInflate(textRect, 0, growth);
        bounds = RectInflate(bounds, 0, growth);
    }
}

void TcxCustomLookAndFeelPainter::DrawNavigationButton(TcxCanvas* canvas, const TRect& bounds, const TRect& arrowRect,
                                                       const TRect& textRect, const std::wstring& text, bool isNext,
                                                       TcxButtonState state) {
    DrawNavigatorButtonContent(canvas, bounds, arrowRect, isNext, state);
    // A text colour of clNone suppresses the text as an empty rectangle does. The frame and the
    // arrow are already drawn by then.
    if (RectIsEmpty(textRect) || NavigationButtonTextColor(isNext, state, clDefault) == clNone) return;
    const TColor color = NavigationButtonTextColor(isNext, state, canvas->GetFont()->Color());
    cxDrawRotatedText(canvas->NativeCanvas(), text, textRect, raPlus90, color,
                      TextFlagsToDrawTextFlags(tfHCenter | tfVCenter | tfSingleLine));
}

void TcxCustomLookAndFeelPainter::DrawHeaderWithArrows(TcxCanvas* canvas, const TRect& rect, const std::wstring& text,
                                                       TcxBorders neighbors, const ViewParams& viewParams, int arrows,
                                                       int sideWidth, const TcxCustomDrawCellEvent& onCustomDraw) {
    DrawHeader(canvas, rect, rect, neighbors, HeaderSides(neighbors), cxbsNormal, taCenter, vaCenter, false, false,
               text, viewParams.Font, viewParams.TextColor, viewParams.Color, onCustomDraw);
    // The arrows come after the header so that its background does not cover them. They use
    // clWindowText, not the text colour from viewParams.
    DrawHeaderEndArrows(canvas, rect, arrows, sideWidth, clWindowText);
}

void TcxCustomLookAndFeelPainter::DrawHeaderEndArrows(TcxCanvas* canvas, const TRect& bounds, int arrows, int,
                                                      TColor color) {
    // Each arrow gets a square as wide as the header is high. In a header of 100 by 20 they lie at
    // 0 to 20 and 80 to 100. The two flags are tested separately, so both arrows can be shown at
    // once.
    const int side = RectHeight(bounds);
    if ((arrows & cxHeaderLeftArrow) != 0)
        PaintArrow(canvas, TRect{bounds.left, bounds.top, bounds.left + side, bounds.bottom}, color, adLeft);
    if ((arrows & cxHeaderRightArrow) != 0)
        PaintArrow(canvas, TRect{bounds.right - side, bounds.top, bounds.right, bounds.bottom}, color, adRight);
}

// Container borders -------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawContainerBorder(TcxCanvas* canvas, const TRect& rect, TcxBorders borders,
                                                      TColor color, int lineWidth, TcxContainerBorderStyle style) {
    switch (style) {
        case cbsSingle:
        case cbsThick:
            // Single and thick borders are drawn alike; the difference lies in the line width the
            // caller passes.
            canvas->DrawFrame(rect, color, lineWidth);
            break;
        case cbsFlat:
            canvas->DrawEdge(rect, true, true, borders);
            // The second ring lies one pixel further in, so a flat border is two pixels deep, as
            // the 3D one is.
            canvas->DrawFrame(RectInflate(rect, -1, -1), clBtnFace);
            break;
        case cbs3D:
            canvas->DrawEdge(rect, true, true, borders);
            canvas->DrawEdge(RectInflate(rect, -1, -1), true, false, borders);
            break;
        default:
            break;
    }
}

// Progress bars and markers -------------------------------------------------------

namespace {

// DrawGrayPolygonMarker fills its diamond with this colour too, so a change here affects both.
constexpr TColor ProgressFrameColor = static_cast<TColor>(0x808080);
constexpr TColor ProgressColor = static_cast<TColor>(0x800000);

}  // namespace

void TcxCustomLookAndFeelPainter::DrawProgressBar(TcxCanvas* canvas, const TRect& rect, bool transparent,
                                                  const ViewParams& viewParams, const TRect& progressRect) {
    canvas->DrawFrame(rect, ProgressFrameColor);
    if (!transparent) canvas->FillRectBackground(RectInflate(rect, -1, -1), viewParams);
    // The filled part is painted exactly as given and is not clipped to the frame, so the caller
    // must keep progressRect inside it.
    canvas->FillRect(progressRect, ProgressColor);
}

namespace {

// The text at the progress text's anchor: the right edge of textRect for
// text running downward, its left edge otherwise.
void WriteProgressText(TCanvas* canvas, bool vertical, const std::wstring& text, const TRect& textRect) {
    // Text turned by 270 degrees has the tops of its letters toward the right and extends to the
    // left of its anchor, hence the right edge.
    canvas->TextOut(vertical ? textRect.right : textRect.left, textRect.top, text);
}

}  // namespace

void TcxCustomLookAndFeelPainter::DrawProgressBarText(TcxCanvas* canvas, bool vertical, bool solid,
                                                      const std::wstring& text, const TRect& textRect,
                                                      const TRect& filledRect, TColor color, int) {
    canvas->PushState();
    // The state is popped on every way out, including the early returns. The font, brush and clip
    // changes below are therefore not undone one by one.
    const TScopeGuard restore([&] { canvas->PopState(); });
    if (vertical) canvas->SetFontAngle(270);
    // The caller's colour counts only for solid text. In the other modes the painter's own colours
    // must apply, because the text may cross the edge of the filled part.
    if (color == clDefault || !solid) color = ProgressBarTextColor();
    TCanvas* native = canvas->NativeCanvas();
    native->Font()->SetColor(color);
    native->Brush()->SetStyle(bsClear);

    if (solid) {
        WriteProgressText(native, vertical, text, textRect);
        return;
    }
    // clDefault as the colour over the filled part means that the painter names none, and this
    // selects the inverting mode.
    if (ProgressBarTextColorFor(true) == clDefault) {
        // White text on black combined by XOR: every glyph pixel shows the
        // inverse of what lies under it, over the filled and the empty part.
        const int width = RectWidth(textRect), height = RectHeight(textRect);
        if (width <= 0 || height <= 0) return;
        TBitmap mask(width, height, pf32bit);
        TCanvas* maskCanvas = mask.Canvas();
        maskCanvas->Brush()->SetColor(clBlack);
        maskCanvas->FillRect(TRect{0, 0, width, height});
        maskCanvas->Font()->Assign(native->Font());
        // Smoothed edges would put grey pixels into the mask, and XOR with grey flips only some of
        // the bits, giving stray colours around the letters. The setting must follow Assign, which
        // would overwrite it.
        maskCanvas->Font()->SetQuality(fqNonAntialiased);
        maskCanvas->Font()->SetColor(clWhite);
        maskCanvas->Brush()->SetStyle(bsClear);
        // The mask begins at 0, 0, so the rectangle is moved there: {30, 5, 80, 20} becomes {0, 0,
        // 50, 15}. Text that reaches beyond textRect is cut off in this mode, because the mask is
        // no larger.
        WriteProgressText(maskCanvas, vertical, text, RectOffset(textRect, -textRect.left, -textRect.top));
        BitBlt(canvas->GetHandle(), textRect.left, textRect.top, width, height, maskCanvas->Handle(), 0, 0,
               SRCINVERT);
        return;
    }
    TRect overlap{};
    // Where the text does not touch the filled part, a single pass in the colour set above is
    // enough.
    if (!RectIntersect(overlap, textRect, filledRect)) {
        WriteProgressText(native, vertical, text, textRect);
        return;
    }
    // The normal colour everywhere except over the progress, where the text
    // is written again, clipped to it, in the overlapped colour.
    const int width = RectWidth(overlap), height = RectHeight(overlap);
    TBitmap saved(width, height, pf32bit);
    // This copy has to be taken before the first writing. Putting it back removes the
    // normal-coloured letters from the overlap, so that their smoothed edges do not show through
    // the second text. For text from 40 to 80 and a bar from 0 to 60, the saved part is 40 to 60.
    BitBlt(saved.Canvas()->Handle(), 0, 0, width, height, canvas->GetHandle(), overlap.left, overlap.top, SRCCOPY);
    native->Font()->SetColor(ProgressBarTextColorFor(false));
    WriteProgressText(native, vertical, text, textRect);
    BitBlt(canvas->GetHandle(), overlap.left, overlap.top, width, height, saved.Canvas()->Handle(), 0, 0, SRCCOPY);
    // The second text is written at the same anchor as the first and only clipped, so letters cut
    // by the edge of the bar continue without a shift.
    canvas->IntersectClipRect(overlap);
    native->Font()->SetColor(ProgressBarTextColorFor(true));
    WriteProgressText(native, vertical, text, textRect);
}

void TcxCustomLookAndFeelPainter::DrawPolygonMarker(TcxCanvas* canvas, const TRect& rect, TColor color) {
    // All six points are passed to Polygon, so BuildNotchPolygon has to set each of them. The
    // diamond below works the same way with four.
    TPoint points[6];
    BuildNotchPolygon(rect, points);
    canvas->GetPen()->SetColor(clBlack);
    canvas->SetBrushColor(color);
    canvas->Polygon(std::vector<TPoint>(std::begin(points), std::end(points)));
}

void TcxCustomLookAndFeelPainter::DrawGrayPolygonMarker(TcxCanvas* canvas, const TRect& rect) {
    TPoint points[4];
    BuildDiamondPolygon(rect, points);
    canvas->GetPen()->SetColor(clBlack);
    canvas->SetBrushColor(ProgressFrameColor);
    canvas->Polygon(std::vector<TPoint>(std::begin(points), std::end(points)));
}

// Clock face ------------------------------------------------------------------

namespace {

// The hour and minute hands are filled with this colour as well as the dots.
constexpr TColor ClockDotColor = static_cast<TColor>(0x808000);
constexpr TColor ClockDotLightColor = static_cast<TColor>(0xFFFF00);
constexpr TColor ClockSecondHandColor = static_cast<TColor>(0x0000FF);

// Holds the centre and the two radii of the ellipse that carries the dots. They stay fractional
// until At rounds, so a face of odd size is not pushed off its centre by early rounding.
struct TClockGeometry {
    double cx, cy, rx, ry;
    // The scales are in pixels, not shares of the radius, so callers multiply by rx and ry
    // themselves. Since y grows downward, angle 0 points to three o'clock and growing angles run
    // clockwise.
    TPoint At(double angle, double scaleX, double scaleY) const {
        return TPoint{RoundHalfEven(cx + scaleX * std::cos(angle)), RoundHalfEven(cy + scaleY * std::sin(angle))};
    }
};

// A hand as a filled four-point path: tip, side, tail, other side.
void FillClockHand(HDC dc, const TClockGeometry& g, double angle, double width, double tail, double tip) {
    // Tip and tail are shares of the radii and grow with the face, while the width is in pixels: a
    // width of 9 puts each side point 4.5 pixels from the centre at any size.
    const TPoint points[4] = {
        g.At(angle, tip * g.rx, tip * g.ry),
        g.At(angle + Pi / 2, width / 2, width / 2),
        g.At(angle + Pi, tail * g.rx, tail * g.ry),
        g.At(angle + 3 * Pi / 2, width / 2, width / 2),
    };
    // Between BeginPath and EndPath the polygon is only recorded. FillPath then fills it with the
    // brush selected in the device context and draws no outline, so the pen does not thicken the
    // hand.
    BeginPath(dc);
    Polygon(dc, points, 4);
    EndPath(dc);
    FillPath(dc);
}

}  // namespace

void TcxCustomLookAndFeelPainter::DrawClockFace(TcxCanvas* canvas, const TRect& rect, TDateTime time,
                                                TColor bkColor) {
    const double width = RectWidth(rect), height = RectHeight(rect);
    // The two pixels taken off the radii leave room for the dots, which reach one pixel beyond
    // their centre. In a face from 0 to 100 the radius is 48, and the rightmost dot covers 97 to
    // 99.
    const TClockGeometry g{rect.left + width / 2, rect.top + height / 2, width / 2 - 2, height / 2 - 2};
    // The dots keep their boxes out of the clip region while the face and
    // the hands are drawn; the caller's clip region comes back at the end.
    canvas->PushClipRegion();
    const TScopeGuard restoreClip([&] { canvas->PopClipRegion(); });
    TPen* pen = canvas->GetPen();
    // Steps of five minutes give twelve dots, beginning at three o'clock and going clockwise.
    for (int i = 0; i < 60; i += 5) {
        const TPoint p = g.At(i * 2 * Pi / 60, g.rx, g.ry);
        canvas->SetPixel(p.x, p.y, ClockDotColor);
        pen->SetColor(ClockDotLightColor);
        canvas->Polyline({TPoint{p.x - 1, p.y + 1}, TPoint{p.x - 1, p.y - 1}, TPoint{p.x, p.y - 1}});
        pen->SetColor(clBtnText);
        canvas->Polyline({TPoint{p.x, p.y + 1}, TPoint{p.x + 1, p.y + 1}, TPoint{p.x + 1, p.y - 1}});
        canvas->ExcludeClipRect(TRect{p.x - 1, p.y - 1, p.x + 2, p.y + 2});
    }
    // The background is filled after the dots; it spares them only because their boxes were taken
    // out of the clip region first.
    canvas->FillRect(rect, bkColor);

    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(time, hour, minute, second, msec);
    canvas->SetBrushColor(ClockDotColor);
    pen->SetColor(ClockDotColor);
    // The hands are drawn with plain GDI calls on the handle, which use whatever the device
    // context holds. The brush and pen set above must therefore be selected into it first.
    canvas->NativeCanvas()->SelectObjects();
    const HDC dc = canvas->GetHandle();
    // The hour hand turns once in 43200 seconds. Subtracting 10800, three hours, makes up for
    // angle 0 pointing to three o'clock: 6:00 gives 10800 / 43200, a quarter turn on from there,
    // straight down. Minutes and seconds are included, so the hand moves on between the hours.
    FillClockHand(dc, g, ((hour % 12) * 3600 + minute * 60 + second - 10800) * 2 * Pi / 43200, 9, 0.15, 0.75);
    // The same reckoning over 3600 seconds, with 900 for a quarter of an hour: minute 15 gives
    // angle 0.
    FillClockHand(dc, g, (minute * 60 + second - 900) * 2 * Pi / 3600, 7, 0.2, 0.85);
    // Second 0 gives minus a quarter turn, which points straight up. This hand is drawn last and
    // so lies over the other two.
    const double secondAngle = (second - 15) * 2 * Pi / 60;
    const TPoint centre{RoundHalfEven(g.cx), RoundHalfEven(g.cy)};
    pen->SetColor(ClockSecondHandColor);
    canvas->MoveTo(centre.x, centre.y);
    const TPoint end = g.At(secondAngle, 0.9 * g.rx, 0.9 * g.ry);
    canvas->LineTo(end.x, end.y);
}

// Track bar ---------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::AdjustPanelRect(TcxCanvas*, TRect& rect, bool, int) {
    ++rect.right;
    ++rect.bottom;
}

void TcxCustomLookAndFeelPainter::DrawBevelPanel(TcxCanvas* canvas, const TRect& rect, TColor color, bool) {
    // The fill covers the whole rectangle, so the border has to follow it.
    canvas->FillRect(rect, color);
    DrawBevelBorder(canvas, rect);
}

void TcxCustomLookAndFeelPainter::DrawBevelShape(TcxCanvas* canvas, const TRect& rect, TColor color,
                                                 bool horizontal, int shape, TcxButtonState) {
    canvas->GetPen()->SetColor(color);
    canvas->SetBrushColor(color);
    if (shape == 2) {
        canvas->FillRect(rect, color);
        DrawRaisedBevelBorder(canvas, rect);
        return;
    }
    // Shapes 0 and 1 are the pointed ones and 2 is the plain rectangle handled above. Any other
    // value draws nothing.
    if (shape != 0 && shape != 1) return;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Half the extent across the pointing direction also serves as the depth of the point, which
    // gives slopes of about 45 degrees. An upward shape 11 wide at 0, 0 has m = 5, its apex at (5,
    // 0) and its shoulders at row 4.
    const int m = (horizontal ? RectWidth(rect) : RectHeight(rect)) / 2;
    // The body is a closed polygon, while the other three are open lines for the edges. The light
    // line follows the left and top sides, and the darkest one runs a pixel outside the dark one.
    std::vector<TPoint> body, light, dark, darkest;
    if (shape == 0 && horizontal) {  // apex at the top
        const int y = t + m - 1;
        body = {{r - 1, b - 2}, {l + 1, b - 2}, {l + 1, y}, {l + m, t}, {r - 1, y}};
        light = {{l, b - 1}, {l, y}, {l + m, t - 1}};
        dark = {{l + m, t}, {r - 1, y}, {r - 1, b - 2}, {l, b - 2}};
        darkest = {{l + m, t - 1}, {r, y}, {r, b - 1}, {l, b - 1}};
    } else if (shape == 0) {  // apex at the left
        const int a = l + m - 1, y = t + m;
        body = {{r - 2, b - 1}, {r - 2, t + 1}, {a, t + 1}, {l, y}, {a, b - 1}};
        light = {{r - 1, t}, {a, t}, {l - 1, y}};
        dark = {{l, y}, {a, b - 1}, {r - 2, b - 1}, {r - 2, t}};
        darkest = {{l - 1, y}, {a, b}, {r - 1, b}, {r - 1, t}};
    } else if (horizontal) {  // apex at the bottom
        const int y = b - m;
        body = {{r - 1, t + 1}, {l + 1, t + 1}, {l + 1, y}, {l + m, b - 1}, {r - 1, y}};
        light = {{r, t}, {l, t}, {l, y}, {l + m, b}};
        dark = {{l + m, b - 1}, {r - 1, y}, {r - 1, t}};
        darkest = {{l + m, b}, {r, y}, {r, t}};
    } else {  // apex at the right
        const int x = r - m, y = t + m;
        body = {{l + 1, b - 1}, {l + 1, t + 1}, {x, t + 1}, {r - 1, y}, {x, b - 1}};
        light = {{l, b}, {l, t}, {x, t}, {r, y}};
        dark = {{r - 1, y}, {x, b - 1}, {l, b - 1}};
        darkest = {{r, y}, {x, b}, {l, b}};
    }
    canvas->Polygon(body);
    DrawBevelShapeEdges(canvas, light, dark, darkest);
}

// The base painter draws no edges, so its pointed thumbs show only the flat body filled by
// DrawBevelShape.
void TcxCustomLookAndFeelPainter::DrawBevelShapeEdges(TcxCanvas*, const std::vector<TPoint>&,
                                                      const std::vector<TPoint>&, const std::vector<TPoint>&) {}

// Splitters -----------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::PaintSplitter(TcxCanvas* canvas, const TRect& rect, bool horizontal,
                                                bool highlighted) {
    TSize grip{};
    SplitterGripSize(horizontal, grip);
    // The grip's thickness across the splitter decides between one line and two.
    const bool twoLines = (horizontal ? grip.cy : grip.cx) > 1;
    // The line along the splitter, in coordinates along it: its start, its
    // end (shortened by a pixel), the centre of the unshortened line, and
    // its place across.
    const int start = horizontal ? rect.left : rect.top;
    const int fullEnd = horizontal ? rect.right : rect.bottom;
    // The pixel held back leaves room for the second line, which is shifted by one along the
    // splitter and would otherwise run past its end.
    const int end = fullEnd - 1;
    const int centre = (start + fullEnd) / 2;
    const int across = horizontal ? RectCenterVert(rect, 1).top : RectCenterHorz(rect, 1).left;
    // Five pieces with one-pixel gaps at centre - 5, - 2, + 1 and + 4,
    // clipped to the line's ends.
    const int pieces[5][2] = {{start, centre - 5},     {centre - 4, centre - 2}, {centre - 1, centre + 1},
                              {centre + 2, centre + 4}, {centre + 5, end}};
    auto drawPattern = [&](int shift, TColor color) {
        for (const auto& piece : pieces) {
            // On a short splitter the outer pieces can turn out empty or reversed. With a line
            // from 0 to 8 the first is 0 to -1 and the last 9 to 7; both are skipped, and the
            // middle ones are cut to the ends.
            const int from = std::max(piece[0], start) + shift, to = std::min(piece[1], end) + shift;
            if (from >= to) continue;
            const int line = across + shift;
            canvas->FillRect(horizontal ? TRect{from, line, to, line + 1} : TRect{line, from, line + 1, to}, color);
        }
    };
    drawPattern(0, SplitterOuterColor(highlighted));
    if (twoLines) drawPattern(1, SplitterInnerColor(highlighted));
}

// Print preview ----------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawPreviewPageFrame(TcxCanvas* canvas, const TRect& rect, bool selected, int kind,
                                                       const TRect& pageRect) {
    canvas->PushClipRegion();
    const TScopeGuard restoreClip([&] { canvas->PopClipRegion(); });
    // Two pixels are kept free at the right and bottom for the shadow, which is the frame moved by
    // 2. For a rectangle from 0 to 100 the frame is 0 to 98 and the shadow 2 to 100.
    TRect frame{rect.left, rect.top, rect.right - 2, rect.bottom - 2};
    if (selected) canvas->FillRect(pageRect, clWindow);
    if (kind == 0) frame = RectInflate(frame, -1, -1);
    // The page has to be filled before it is excluded. From here on it is protected, so filling
    // the whole frame leaves only a border around the page.
    canvas->ExcludeClipRect(pageRect);
    canvas->FillRect(frame, kind == 1 ? clHighlight : clWindowText);
    // With the frame excluded as well, the moved rectangle shows only as a strip along the right
    // and bottom edges.
    canvas->ExcludeClipRect(frame);
    canvas->FillRect(RectOffset(frame, 2, 2), clWindowText);
}

TColor TcxCustomLookAndFeelPainter::Value340(int index) {
    // The table's length and the bound in the return below must be changed together.
    static const TColor colors[28] = {
        static_cast<TColor>(0x000080), static_cast<TColor>(0x000080), static_cast<TColor>(0x000080),
        static_cast<TColor>(0x0000FF), static_cast<TColor>(0x0000FF), static_cast<TColor>(0x0000FF),
        static_cast<TColor>(0x0000FF), static_cast<TColor>(0xFF0000), static_cast<TColor>(0xFF0000),
        static_cast<TColor>(0xFF0000), static_cast<TColor>(0xFF0000), static_cast<TColor>(0xFF0000),
        static_cast<TColor>(0xFF0000), static_cast<TColor>(0xFF0000), static_cast<TColor>(0xFF0000),
        static_cast<TColor>(0xFF0000), static_cast<TColor>(0xFF0000), static_cast<TColor>(0xFF0000),
        static_cast<TColor>(0xFF0000), static_cast<TColor>(0x0000FF), static_cast<TColor>(0x0000FF),
        static_cast<TColor>(0x0000FF), static_cast<TColor>(0x0000FF), static_cast<TColor>(0x800000),
        static_cast<TColor>(0x800000), static_cast<TColor>(0x800000), static_cast<TColor>(0x0000FF),
        static_cast<TColor>(0xFF0000),
    };
    // An index outside the table answers clDefault instead of reading past it.
    return index >= 0 && index < 28 ? colors[index] : clDefault;
}

// Image-list glyph ---------------------------------------------------------------------

void TcxCustomLookAndFeelPainter::DrawImageListGlyph(TcxCanvas* canvas, TCustomImageList* imageList, int,
                                                     bool enabled, const TRect& rect, int imageIndex) {
    // Being disabled changes only the draw mode. The picture comes from the image list by index,
    // so no bitmap is passed; DrawRotatedGroupExpandBox uses the same call the other way round,
    // with a bitmap and index -1.
    DrawGlyphOrImage(canvas->GetHandle(), rect, rect, false, clNone, nullptr, false,
                     enabled ? dmNormal : dmDisabled, imageIndex, imageList, nullptr);
}
