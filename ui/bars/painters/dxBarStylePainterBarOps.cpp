// The flat and Office11 painters' rules for toolbar windows and dock sites:
// the docked border with its grip, the floating border, caption buttons,
// the mark, toolbar separators, the MDI buttons of the main menu bar, the
// toolbar and dock-site backgrounds. Office11 fills toolbars with a
// gradient across their thickness, rounds their ends against the dock
// site's gradient and draws a gradient mark with its figures; the flat
// style keeps one-pixel frames and stripes.
//
// The DC of the border and mark operations is the bar window's DC, in
// window coordinates; the backgrounds' OriginR is the bar's (or the dock
// site's) rectangle in the DC's coordinates.
#include "ui/bars/painters/dxBarOffice11Painter.h"

#include "platform/graphics/colors.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/painter/dxBarPainterSupport.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <algorithm>

using dxbar_painting::FillWith;
using dxbar_painting::FrameWith;

namespace {

// The palette's brushes by their slots (dxOffice11.h).
constexpr int BrushMenu = 5;

// Coordinates along a bar (a) and across it (c): x and y for a horizontal
// bar, exchanged for a vertical one.
struct TBarAxes {
    bool vertical = false;
    TRect Rect(int a0, int c0, int a1, int c1) const { return vertical ? TRect{c0, a0, c1, a1} : TRect{a0, c0, a1, c1}; }
    TPoint Point(int a, int c) const { return vertical ? TPoint{c, a} : TPoint{a, c}; }
    int A0(const TRect& r) const { return vertical ? r.top : r.left; }
    int A1(const TRect& r) const { return vertical ? r.bottom : r.right; }
    int C0(const TRect& r) const { return vertical ? r.left : r.top; }
    int C1(const TRect& r) const { return vertical ? r.right : r.bottom; }
};

void SetPixelColor(HDC dc, const TPoint& p, TColor color) { SetPixel(dc, p.x, p.y, ColorToRGB(color)); }

// The bar has no border of its own (bbsNone) or is the main menu bar.
bool IsBorderless(TdxBarControl* bar) {
    return bar->IsMainMenu() || (bar->Bar() && bar->Bar()->BorderStyle() == bbsNone);
}

// The window's rectangle in its dock site's client coordinates.
TRect RectInSite(TdxBarControl* bar, const TRect& r) { return RectOffset(r, bar->Left(), bar->Top()); }

// The dock site's background under part r of the bar window (window
// coordinates): the site's own background paint; without a site the start
// colour of the dock gradient.
void FillDockBackground(TdxBarControl* bar, HDC dc, const TRect& r) {
    if (IsRectEmpty(&r)) return;
    TdxDockControl* dock = bar->DockControl();
    if (!dock) {
        FillRectSolid(dc, r, Office11DockColor1());
        return;
    }
    dock->FillBackground(dc, r, dock->Color(), nullptr, RectInSite(bar, r));
}

// The dock site's gradient colour at x of its client area: plain for sites
// along the left and right edges.
TColor DockColorAt(TdxDockControl* dock, int x) {
    if (!dock) return Office11DockColor1();
    if (dock->Align() == alLeft) return Office11DockColor1();
    if (dock->Align() == alRight) return Office11DockColor2();
    return GradientColorAt(dock->ClientRect(), x, Office11DockColor1(), Office11DockColor2(), true);
}

// The toolbar gradient's colour at position c across a bar of thickness
// across (its inset by one).
TColor ToolbarColorAt(int c, int across) {
    return GradientColorAt(TRect{0, 1, 1, across - 1}, c, Office11BackgroundLight(), Office11BackgroundDark(), false);
}

// The mark's gradient colours by state (0 normal, 1 hot, 2 dropped).
void MarkColors(int state, TColor& start, TColor& end) {
    switch (state) {
        case 1:
            start = Office11MarkHotColor1();
            end = Office11MarkHotColor2();
            break;
        case 2:
            start = Office11MarkPressedColor1();
            end = Office11MarkPressedColor2();
            break;
        default:
            start = Office11MarkNormalColor1();
            end = Office11MarkNormalColor2();
    }
}

// A figure of the mark drawn twice: one pixel down and right in the
// figure's shadow colour, then in its own colour.
template <class Figure>
void DrawWithShadow(Figure figure) {
    figure(1, Office11MarkFigureShadowColor());
    figure(0, Office11MarkFigureColor());
}

// The bar's background fill of r in its client area (a separator band, the
// mark's strip, a menu bar button); a plain brush fill when the separator is
// drawn without its window.
void FillThroughBar(TdxBarControl* bar, HDC dc, const TRect& r, HBRUSH brush) {
    if (IsRectEmpty(&r)) return;
    if (bar)
        bar->DrawBackground(dc, r, true, clNone, brush);
    else if (brush)
        FillWith(dc, r, brush);
}

// The separator band r with the line offset m at both ends filled through
// the bar; horizontal: the line runs horizontally (a separator across a
// vertical bar). Answers the band inset by m.
TRect FillSeparatorEnds(TdxBarControl* bar, HDC dc, const TRect& r, HBRUSH brush, bool horizontal, int m) {
    if (horizontal) {
        FillThroughBar(bar, dc, TRect{r.left, r.top, r.right, r.top + m}, brush);
        FillThroughBar(bar, dc, TRect{r.left, r.bottom - m, r.right, r.bottom}, brush);
        return TRect{r.left, r.top + m, r.right, r.bottom - m};
    }
    FillThroughBar(bar, dc, TRect{r.left, r.top, r.left + m, r.bottom}, brush);
    FillThroughBar(bar, dc, TRect{r.right - m, r.top, r.right, r.bottom}, brush);
    return TRect{r.left + m, r.top, r.right - m, r.bottom};
}

}  // namespace

// ---------------------------------------------------------------------------
// The flat painter
// ---------------------------------------------------------------------------

// Button text for a hot or pressed caption button.
TColor TdxBarFlatPainter::GetCaptionGlyphColor(TdxBarControl* barControl, int state) {
    return state != 0 ? clBtnText : TdxBarPainter::GetCaptionGlyphColor(barControl, state);
}

// Dropped: the open button, joined to the mark's popup; hot: the selection
// frame over the selected brush; normal: a frame in brush over the bar's
// background.
void TdxBarFlatPainter::DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state,
                                           HBRUSH brush) {
    const TRect inside = RectInflate(r, -1, -1);
    switch (state) {
        case 2:
            DrawDroppedDownButton(barControl, dc, barControl->QuickPopup(), r);
            break;
        case 1:
            DrawSelectionFrame(dc, r);
            FillWith(dc, inside, barControl->GetSelectedBrush());
            break;
        default:
            if (brush) FrameWith(dc, r, brush);
            FillThroughBar(barControl, dc, inside, barControl->GetBackgroundBrush());
    }
}

// The caption text starts 2 pixels further in and ends at the mark button.
void TdxBarFlatPainter::AdjustCaptionTextStart(TdxBarControl* barControl, int& x, TRect& r) {
    dxbar_painting::CaptionTextBeforeMark(barControl, x, r);
}

// On a white face the hot mark's figures take the face colour.
int TdxBarFlatPainter::GetMarkArrowColorIndex(TdxBarControl* barControl) {
    if (IsWhiteButtonFace() && barControl->GetMarkDrawState() == 1) return COLOR_BTNFACE;
    return TdxBarPainter::GetMarkArrowColorIndex(barControl);
}

// The main menu bar and status bars keep the button face.
HBRUSH TdxBarFlatPainter::GetBarWindowBrush(TdxBarControl* barControl) {
    if (barControl && (barControl->IsMainMenu() || barControl->IsStatusBar())) return GetSysColorBrush(COLOR_BTNFACE);
    return GetToolbarBrush();
}

// The band on the bar's background and one line of button shadow across
// its middle.
void TdxBarFlatPainter::BarDrawEtchedEdge(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush,
                                          bool horizontal) {
    const TRect band = FillSeparatorEnds(barControl, dc, r, brush, horizontal, GetEtchedStripMargin());
    const TRect line = horizontal ? TRect{band.left, band.top, band.right, band.top + 1}
                                  : TRect{band.left, band.top, band.left + 1, band.bottom};
    FillWith(dc, line, GetSysColorBrush(COLOR_BTNSHADOW));
    if (horizontal)
        FillThroughBar(barControl, dc, TRect{band.left, band.top + 1, band.right, band.bottom}, brush);
    else
        FillThroughBar(barControl, dc, TRect{band.left + 1, band.top, band.right, band.bottom}, brush);
}

// The close button's face in the window's close-button state (0 normal, 1
// hot, 2 pressed), then a cross two pixels thick in the caption glyph colour
// of that state: the button inset by 3 and 4, made square on an even width.
void TdxBarFlatPainter::BarDrawCaptionButtons(TdxBarControl* barControl, HDC dc, const TRect& r) {
    const int state = barControl->CloseButtonState();
    DrawCaptionButtonFace(barControl, dc, r, state);
    TRect f{r.left + 3, r.top + 4, r.right - 3, r.bottom - 4};
    if (RectWidth(f) % 2 != 0) --f.right;
    f.bottom = f.top + RectWidth(f);
    const TPenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(GetCaptionGlyphColor(barControl, state))));
    const TSelectObject select(dc, pen.Get());
    const auto line = [dc](int x0, int y0, int x1, int y1) {
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
    };
    line(f.left, f.top, f.right - 1, f.bottom);
    line(f.left + 1, f.top, f.right, f.bottom);
    line(f.left, f.bottom - 1, f.right - 1, f.top - 1);
    line(f.left + 1, f.bottom - 1, f.right, f.top - 1);
}

// A frame in button face with its inner corners filled, then the grip:
// stripes one pixel apart, button shadow first, the others in brush.
void TdxBarFlatPainter::BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush) {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FrameWith(dc, r, face);
    TRect inner = RectInflate(r, -1, -1);
    for (const TPoint& corner : {TPoint{inner.left, inner.top}, TPoint{inner.right - 1, inner.top},
                                 TPoint{inner.left, inner.bottom - 1}, TPoint{inner.right - 1, inner.bottom - 1}})
        FillWith(dc, TRect{corner.x, corner.y, corner.x + 1, corner.y + 1}, face);
    inner = RectInflate(inner, -1, -1);
    if (!barControl->CanDock()) return;
    const TBarAxes axes{barControl->IsVertical()};
    const int start = axes.A0(inner) + (axes.vertical ? 1 : GetBarBorderExtra());
    const TRect strip = axes.Rect(start, axes.C0(inner) + 3, start + GetBarBorderSize(), axes.C1(inner) - 3);
    // Stripes along the bar (rows of a horizontal bar's strip), button
    // shadow first.
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    const int first = axes.vertical ? strip.left : strip.top;
    const int last = axes.vertical ? strip.right : strip.bottom;
    for (int i = first; i < last; ++i) {
        const TRect stripe = axes.vertical ? TRect{i, strip.top, i + 1, strip.bottom}
                                           : TRect{strip.left, i, strip.right, i + 1};
        FillWith(dc, stripe, (i - first) % 2 == 0 ? shadow : brush);
    }
}

void TdxBarFlatPainter::BarFrameFloatingWindow(TdxBarControl* /*barControl*/, HDC dc, const TRect& r,
                                               const TRect& clientR, HBRUSH brush) {
    DrawFloatingFrame(dc, r, clientR, brush);
}

void TdxBarFlatPainter::DrawFloatingFrame(HDC dc, const TRect& r, const TRect& clientR, HBRUSH brush) {
    TRect frame = r;
    FrameWith(dc, frame, FlatBorderBrush());
    frame = RectInflate(frame, -1, -1);
    FrameWith(dc, frame, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    frame = RectInflate(frame, -1, -1);
    for (; frame.left < clientR.left && !IsRectEmpty(&frame); frame = RectInflate(frame, -1, -1))
        FrameWith(dc, frame, brush);
}

// The mark button of the floating caption: a line in the caption colour
// right of it when the caption has a close button, the open button or the
// caption button face by the mark's state, then the arrow.
void TdxBarFlatPainter::BarDrawCaptionDropDown(TdxBarControl* barControl, HDC dc, const TRect& r) {
    if (barControl->HasCloseButton())
        FillRectSolid(dc, TRect{r.right, r.top, r.right + 1, r.bottom}, GetFloatingCaptionColor(barControl, true));
    const int state = barControl->GetMarkDrawState();
    if (state == 2)
        DrawDroppedDownButton(barControl, dc, barControl->QuickPopup(), r);
    else
        DrawCaptionButtonFace(barControl, dc, r, state);
    DrawCaptionDropDownGlyph(barControl, dc, r);
}

// A minimize (button 0), restore (1) or close (2) button of the main menu
// bar: the system's flat caption figure without its own frame, over the
// selected, pressed or pressed-selected brush in a selection frame when
// hot or pressed (states 2, 3, 4), else over the bar's background; state 1
// is disabled.
void TdxBarFlatPainter::DrawMenuBarWindowButton(TdxBarControl* barControl, int button, int state, HDC dc,
                                                const TRect& r) {
    const TRect inside = RectInflate(r, -1, -1);
    if (IsRectEmpty(&inside)) return;
    static const UINT kinds[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
    TBitmap figure;
    figure.SetSize(RectWidth(inside), RectHeight(inside));
    RECT whole{-1, -1, RectWidth(inside) + 1, RectHeight(inside) + 1};
    DrawFrameControl(figure.Canvas()->Handle(), &whole, DFC_CAPTION,
                     kinds[std::clamp(button, 0, 2)] | DFCS_FLAT | (state == 1 ? DFCS_INACTIVE : 0));
    switch (state) {
        case 2: FillWith(dc, inside, barControl->GetSelectedBrush()); break;
        case 3: FillWith(dc, inside, barControl->GetDownedBrush()); break;
        case 4: FillWith(dc, inside, barControl->GetDownedSelectedBrush()); break;
        default: FillThroughBar(barControl, dc, r, barControl->GetBackgroundBrush());
    }
    if (state >= 2) DrawSelectionFrame(dc, r);
    figure.SetTransparentColor(clBtnFace);
    figure.SetTransparent(true);
    TCanvas canvas;
    canvas.SetHandle(dc);
    const TScopeGuard release([&canvas] { canvas.SetHandle(nullptr); });
    canvas.Draw(inside.left, inside.top, &figure);
}

// ---------------------------------------------------------------------------
// The Office11 painter
// ---------------------------------------------------------------------------

// The mark's gradient by its state: across a borderless bar the whole mark;
// on a bordered toolbar after a two-pixel strip of the bar's background at
// its leading side, reaching two pixels past the mark across the bar, with
// the corner pixel blended into the toolbar gradient.
void TdxBarOffice11Painter::DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state,
                                               HBRUSH /*brush*/) {
    TColor start = clNone, end = clNone;
    MarkColors(state, start, end);
    const TBarAxes axes{barControl->IsVertical()};
    if (IsBorderless(barControl)) {
        FillSplitGradientRect(dc, r, start, end, axes.vertical);
        return;
    }
    const int a0 = axes.A0(r);
    const int c0 = axes.C0(r);
    FillThroughBar(barControl, dc, axes.Rect(a0, c0, a0 + 2, axes.C1(r)), barControl->GetBackgroundBrush());
    FillSplitGradientRect(dc, axes.Rect(a0 + 2, c0 - 2, axes.A1(r), axes.C1(r) + 2), start, end, axes.vertical);
    const int across = axes.vertical ? barControl->Width() : barControl->Height();
    SetPixelColor(dc, axes.Point(a0 + 1, c0),
                  MixColors(Office11MarkCornerColor(state), ToolbarColorAt(c0 + 2, across), 50));
}

// The customize figure (a bar over a small triangle) and, when links are
// hidden, the double chevron; each with its one-pixel shadow. On a
// borderless bar the figures sit 2 pixels further in.
void TdxBarOffice11Painter::DrawMark(TdxBarControl* barControl, HDC dc, const TRect& r) {
    const bool borderless = IsBorderless(barControl);
    const int o = borderless ? 2 : 0;
    const int p = borderless ? 1 : 0;
    const bool vertical = barControl->IsVertical();
    DrawWithShadow([&](int shift, TColor color) {
        if (!vertical) {
            const int x = r.right - o - 6 + shift, y = r.bottom - p - 8 + shift;
            FillRectSolid(dc, TRect{x, y, x + 5, y + 1}, color);
            const POINT triangle[3] = {{x, y + 3}, {x + 4, y + 3}, {x + 2, y + 5}};
            dxBarFillPolygon(dc, triangle, 2, color, color);
        } else {
            const int x = r.right - p - 8 + shift, y = r.bottom - o - 6 + shift;
            FillRectSolid(dc, TRect{x, y, x + 1, y + 5}, color);
            const POINT triangle[3] = {{x + 3, y}, {x + 3, y + 4}, {x + 5, y + 2}};
            dxBarFillPolygon(dc, triangle, 2, color, color);
        }
    });
    if (!barControl->Truncated) return;
    DrawWithShadow([&](int shift, TColor color) {
        const COLORREF rgb = ColorToRGB(color);
        for (int n = 0; n < 2; ++n) {
            if (!vertical) {
                const int x = r.right - o - 7 + 4 * n + shift, y = r.top - p + 3 + shift;
                SetPixel(dc, x, y, rgb);
                SetPixel(dc, x + 1, y + 1, rgb);
                SetPixel(dc, x, y + 2, rgb);
            } else {
                const int x = r.left - o + 3 + shift, y = r.bottom - p - 7 + 4 * n + shift;
                SetPixel(dc, x, y, rgb);
                SetPixel(dc, x + 1, y + 1, rgb);
                SetPixel(dc, x + 2, y, rgb);
            }
        }
    });
}

// The dock site's gradient, left to right (a site along the left or right
// edge in one colour), kept in the site's background picture until the site
// empties it, and copied from there.
void TdxBarOffice11Painter::DockFillBackground(TdxDockControl* dockControl, HDC dc, const TRect& r,
                                               const TRect& originR, const TRect& themeR, HBRUSH /*brush*/,
                                               TColor /*color*/) {
    TBitmap* cache = dockControl ? dockControl->BackgroundCache() : nullptr;
    if (!cache) return;
    if (cache->Empty()) {
        cache->SetSize(RectWidth(themeR), RectHeight(themeR));
        TColor first = Office11DockColor1(), last = Office11DockColor2();
        if (dockControl->Align() == alLeft) last = first;
        if (dockControl->Align() == alRight) first = last;
        FillLinearGradient(cache->Canvas()->Handle(), TRect{0, 0, RectWidth(themeR), RectHeight(themeR)}, first, last, true);
    }
    BitBlt(dc, r.left, r.top, RectWidth(r), RectHeight(r), cache->Canvas()->Handle(), originR.left, originR.top, SRCCOPY);
}

// A bordered docked toolbar: the bar's own rectangle inset by one across its
// thickness in the split gradient from the light to the dark background
// colour, across the bar. originR is r in window coordinates, so the bar's
// rectangle lies in r's coordinates where (0, 0) moves with r: the client
// area and the frame take one gradient, and every row of the client gets
// it.
void TdxBarOffice11Painter::BarFillDockedBackground(TdxBarControl* barControl, HDC dc, const TRect& r,
                                                    const TRect& originR, HBRUSH brush, TColor color) {
    if (IsBorderless(barControl) || barControl->HasBackgroundImage()) {
        TdxBarFlatPainter::BarFillDockedBackground(barControl, dc, r, originR, brush, color);
        return;
    }
    const TBarAxes axes{barControl->IsVertical()};
    const TRect bar = RectOffset(TRect{0, 0, barControl->Width(), barControl->Height()}, r.left - originR.left,
                                 r.top - originR.top);
    const TRect body = axes.Rect(axes.A0(bar), axes.C0(bar) + 1, axes.A1(bar), axes.C1(bar) - 1);
    const int saved = SaveDC(dc);
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    FillSplitGradientRect(dc, body, Office11BackgroundLight(), Office11BackgroundDark(), axes.vertical);
}

// A floating toolbar: the whole window in the linear gradient from the light
// to the dark background colour, top to bottom. originR is r in window
// coordinates, so the window lies in r's coordinates where (0, 0) moves
// with r: the frame, the client area and every item's background show one
// gradient.
void TdxBarOffice11Painter::BarFillFloatingBackground(TdxBarControl* barControl, HDC dc, const TRect& r,
                                                      const TRect& originR, HBRUSH brush, TColor color) {
    if (barControl->IsPopupLevel() || barControl->HasBackgroundImage()) {
        TdxBarFlatPainter::BarFillFloatingBackground(barControl, dc, r, originR, brush, color);
        return;
    }
    const TRect bar = RectOffset(TRect{0, 0, barControl->Width(), barControl->Height()}, r.left - originR.left,
                                 r.top - originR.top);
    const int saved = SaveDC(dc);
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    FillLinearGradient(dc, bar, Office11BackgroundLight(), Office11BackgroundDark(), false);
}

// The border line against the element the window opened from, in the menu
// colour, so that the window stays open towards it.
void TdxBarOffice11Painter::DrawOwnerJoinEdge(TCustomdxBarControl* barControl, HDC dc) {
    if (!barControl) return;
    TRect edge{};
    barControl->GetOwnerEdgeRect(false, edge);
    if (!IsRectEmpty(&edge)) FillWith(dc, edge, Office11Brush(BrushMenu));
}

// Two lines, dark and one pixel further light, across the band's middle,
// kept 3 pixels from the bar's edges.
void TdxBarOffice11Painter::BarDrawEtchedEdge(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush,
                                              bool horizontal) {
    FillThroughBar(barControl, dc, r, brush);
    const int m = GetEtchedStripMargin();
    if (horizontal) {
        const int y = r.top + m;
        FillRectSolid(dc, TRect{r.left + 3, y, r.right - 4, y + 1}, Office11SeparatorColorDark());
        FillRectSolid(dc, TRect{r.left + 4, y + 1, r.right - 3, y + 2}, Office11SeparatorColorLight());
    } else {
        const int x = r.left + m;
        FillRectSolid(dc, TRect{x, r.top + 3, x + 1, r.bottom - 4}, Office11SeparatorColorDark());
        FillRectSolid(dc, TRect{x + 1, r.top + 4, x + 2, r.bottom - 3}, Office11SeparatorColorLight());
    }
}

// Normal: the caption colour; hot and pressed: the selection frame over
// the first and the second hot colour.
void TdxBarOffice11Painter::DrawCaptionButtonFace(TdxBarControl* barControl, HDC dc, const TRect& r, int state) {
    if (state == 0) {
        FillRectSolid(dc, r, GetFloatingCaptionColor(barControl, true));
        return;
    }
    Office11DrawSelectionFrame(dc, r);
    FillRectSolid(dc, RectInflate(r, -1, -1), state == 1 ? Office11HotColor1() : Office11HotColor2());
}

// The docked toolbar's frame: the main menu bar shows the dock site at both
// ends; a bordered toolbar gets rounded ends against the dock site, its
// shadow line along the trailing and far edges and its grip dots.
void TdxBarOffice11Painter::BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH /*brush*/) {
    const TBarAxes axes{barControl->IsVertical()};
    const int a0 = axes.A0(r), a1 = axes.A1(r), c0 = axes.C0(r), c1 = axes.C1(r);
    const int e = GetBorderExtraWidth();
    if (barControl->IsMainMenu()) {
        FillDockBackground(barControl, dc, axes.Rect(a0, c0, a0 + 2, c1));
        FillDockBackground(barControl, dc, axes.Rect(a1 - 2, c0, a1, c1));
    } else if (!IsBorderless(barControl)) {
        // The leading band and the near row show the dock site; the column
        // inside the band continues the toolbar gradient.
        FillDockBackground(barControl, dc, axes.Rect(a0, c0, a0 + e, c1));
        FillDockBackground(barControl, dc, axes.Rect(a0 + e, c0, a1, c0 + 1));
        const TRect column = axes.Rect(a0 + e, c0 + 1, a0 + e + 1, c1 - 1);
        BarFillDockedBackground(barControl, dc, column, column, nullptr, clNone);
        // The body's corners: the outer pixel shows the dock site, the inner
        // one the corner colour, the two between are blended.
        const int b0 = a0 + e;
        const int top = c0 + 1;
        struct TCorner {
            int a, c, da, dc;
        };
        const TCorner corners[] = {{b0, top, 1, 1}, {a1 - 1, top, -1, 1}, {b0, c1 - 1, 1, -1}, {a1 - 1, c1 - 1, -1, -1}};
        for (const TCorner& k : corners) {
            FillDockBackground(barControl, dc, axes.Rect(k.a, k.c, k.a + 1, k.c + 1));
            const TColor dock = DockColorAt(barControl->DockControl(), axes.Point(k.a, k.c).x + barControl->Left());
            const bool leadingTop = k.da > 0 && k.dc > 0;
            const TColor blend = leadingTop ? MixColors(dock, ToolbarColorAt(k.c + k.dc, c1 - c0), 50)
                                            : MixColors(Office11ToolbarCornerColor(), dock, 50);
            SetPixelColor(dc, axes.Point(k.a + k.da, k.c), blend);
            SetPixelColor(dc, axes.Point(k.a, k.c + k.dc), blend);
            SetPixelColor(dc, axes.Point(k.a + k.da, k.c + k.dc), Office11ToolbarCornerColor());
        }
        // The shadow lines stop at a shown mark, which then forms the end:
        // its gradient, reaching past it across the bar, also covers the
        // frame's rows beside it, and the bottom line runs on under the
        // mark's leading strip to meet it. The frame is drawn in window
        // coordinates, the mark's rectangle is the client's.
        TRect mark{};
        if (barControl->IsMarkVisible()) mark = barControl->GetMarkRectInWindow();
        const int lineEnd = IsRectEmpty(&mark) ? a1 - 2 : axes.A0(mark) + 2;
        FillRectSolid(dc, axes.Rect(b0 + 2, c1 - 1, lineEnd, c1), Office11ToolbarShadowColor());
        if (IsRectEmpty(&mark))
            FillRectSolid(dc, axes.Rect(a1 - 1, top + 2, a1, c1 - 2), Office11ToolbarShadowColor());
        else
            DrawMarkBackground(barControl, dc, mark, barControl->GetMarkDrawState(), barControl->GetBackgroundBrush());
    }
    if (!barControl->CanDock()) return;
    const TRect inner = RectInflate(r, -2, -2);
    const int start = axes.A0(inner) + GetBarBorderExtra();
    DrawGripDots(barControl, dc, !axes.vertical,
                 axes.Rect(start, axes.C0(inner) + 3, start + GetBarBorderSize(), axes.C1(inner) - 3));
}

// A popup-level window: the menu border and frames in brush inwards; a
// floating toolbar: two rings of the floating border colour and an inner
// ring whose corners keep the outer colour.
void TdxBarOffice11Painter::BarFrameFloatingWindow(TdxBarControl* barControl, HDC dc, const TRect& r,
                                                   const TRect& clientR, HBRUSH brush) {
    TRect frame = r;
    if (barControl->IsPopupLevel()) {
        FrameRectSolid(dc, frame, Office11MenuBorderColor());
        for (frame = RectInflate(frame, -1, -1); frame.left < clientR.left && !IsRectEmpty(&frame);
             frame = RectInflate(frame, -1, -1))
            FrameWith(dc, frame, brush);
        return;
    }
    FrameRectSolid(dc, frame, Office11FloatingBorderColor());
    frame = RectInflate(frame, -1, -1);
    FrameRectSolid(dc, frame, Office11FloatingBorderColor());
    frame = RectInflate(frame, -1, -1);
    FrameRectSolid(dc, frame, Office11FloatingBorderInnerColor());
    for (const TPoint& corner : {TPoint{frame.left, frame.top}, TPoint{frame.right - 1, frame.top},
                                 TPoint{frame.left, frame.bottom - 1}, TPoint{frame.right - 1, frame.bottom - 1}})
        SetPixelColor(dc, corner, Office11FloatingBorderColor());
}

// The caption as the flat style draws it, its button area in the light
// background colour.
void TdxBarOffice11Painter::BarDrawFloatingCaption(TdxBarControl* barControl, HDC dc, const TRect& captionR,
                                                   const TRect& r2, HBRUSH /*brush*/) {
    const TBrushHandle light(CreateSolidBrush(ColorToRGB(Office11BackgroundLight())));
    TdxBarFlatPainter::BarDrawFloatingCaption(barControl, dc, captionR, r2, light.Get());
}

// The mark of a bordered toolbar reaches past its rectangle (the gradient
// and the corner pixel): the rectangle invalidated after a state change is
// enlarged to cover them.
void TdxBarOffice11Painter::BarInvalidateMarkOnChange(TdxBarControl* barControl, int part) {
    TdxBarFlatPainter::BarInvalidateMarkOnChange(barControl, part);
    if (IsBorderless(barControl) || !barControl->HandleAllocated()) return;
    TRect mark{};
    barControl->GetMarkRect(mark);
    if (IsRectEmpty(&mark)) return;
    if (barControl->IsVertical()) {
        --mark.left;
        ++mark.right;
        mark.bottom += 2;
    } else {
        --mark.top;
        mark.right += 2;
        ++mark.bottom;
    }
    // The mark lies in the window's frame: its rectangle is in window
    // coordinates.
    const TPoint offset = barControl->GetClientOffsetInWindow();
    OffsetRect(&mark, -offset.x, -offset.y);
    RedrawWindow(barControl->Handle(), &mark, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// A docked toolbar's mark lies in its frame: the frame is painted again.
void TdxBarOffice11Painter::BarInvalidateMark(TdxBarControl* barControl) {
    TdxBarFlatPainter::BarInvalidateMark(barControl);
    if (barControl->IsDocked() && barControl->HandleAllocated()) SendMessageW(barControl->Handle(), WM_NCPAINT, 1, 0);
}
