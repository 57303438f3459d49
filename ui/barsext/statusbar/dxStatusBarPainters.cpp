/*
 * Draws a status bar and its panels in five looks and supplies the metrics the layout needs for
 * each of them. Drawing starts with DrawBorder, which paints the frame and shrinks the rectangle
 * it is given; DrawPanel then nests in the same way, from the bevel through the panel's own
 * handler to the style's content. Metrics and drawing are separate methods that have to agree: a
 * look that changes what DrawBorder or DrawPanelBorder takes off must also change GetBorderWidths
 * or GetPanelBorderWidths. The painters hold no fields, so whatever varies comes from the bar, the
 * panel and the canvas passed in. The themed look asks for the theme on each call and falls back
 * to the base painter's result, so losing the theme at run time needs no switch of painter.
 */
#include "ui/barsext/statusbar/dxStatusBarPainters.h"

#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"

namespace {

// The theme's parts of a status bar: the bar, the pane between panels, the
// gripper.
constexpr int StatusPartBar = 0;
constexpr int StatusPartPane = 1;
constexpr int StatusPartGripper = 3;

// The true size of a part of the status-bar theme, measured on the screen;
// false without the theme or a size.
bool StatusPartSize(int part, SIZE& size) {
    // The theme is asked for on every call and not kept, so a switch of visual styles shows at the
    // next measurement.
    HTHEME theme = OpenCachedTheme(totStatus);
    if (!theme) return false;
    const TWindowDC screen(nullptr);
    size = SIZE{};
    // An empty size counts as a failure too, so callers fall back to the base metrics instead of
    // laying out a part of zero width.
    return SUCCEEDED(dxUxTheme::GetThemePartSize(theme, screen.Get(), part, 0, nullptr, TS_TRUE, &size)) &&
           size.cx > 0 && size.cy > 0;
}

// A part of the status-bar theme over rect; false without the theme.
bool DrawStatusPart(TcxCanvas* canvas, int part, const TRect& rect) {
    HTHEME theme = OpenCachedTheme(totStatus);
    return theme && SUCCEEDED(dxUxTheme::DrawThemeBackground(theme, canvas->GetHandle(), part, 0, &rect, nullptr));
}

// Margins are four widths, not a rectangle: (0, 0, 50, 20) with margins (1, 1, 1, 1) becomes (1,
// 1, 49, 19). Nothing stops a small rect from turning inside out.
void Deflate(TRect& rect, const TRect& margins) {
    rect.left += margins.left;
    rect.top += margins.top;
    rect.right -= margins.right;
    rect.bottom -= margins.bottom;
}

}  // namespace

// A copy of the area (A), the system's grip drawn on button face (B), and
// the mask of B's face pixels (C): A OR NOT C whitens A where the grip has
// dots, B OR C whitens B's face, and A AND B leaves the dots over A.
void DrawSizeGripTransparent(HDC dc, const TRect& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // An empty area has nothing to copy, and the bitmaps below need a positive size.
    if (width <= 0 || height <= 0) return;

    // The bitmap is made compatible with dc, not with the memory DC, because a new memory DC holds
    // a monochrome bitmap and would yield another one. Keep the order bitmap, DC, selection:
    // locals are destroyed in reverse, and GDI does not delete a bitmap that is still selected
    // into a DC.
    const TBitmapHandle area(CreateCompatibleBitmap(dc, width, height));
    const TMemoryDC areaDC(CreateCompatibleDC(dc));
    const TSelectObject areaSelected(areaDC.Get(), area.Get());
    BitBlt(areaDC.Get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);

    const TBitmapHandle grip(CreateCompatibleBitmap(dc, width, height));
    const TMemoryDC gripDC(CreateCompatibleDC(dc));
    const TSelectObject gripSelected(gripDC.Get(), grip.Get());
    RECT all{0, 0, width, height};
    DrawFrameControl(gripDC.Get(), &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);

    // The face colour the system has just drawn the grip with.
    const TBitmapHandle mask(CreateBitmap(width, height, 1, 1, nullptr));
    const TMemoryDC maskDC(CreateCompatibleDC(dc));
    const TSelectObject maskSelected(maskDC.Get(), mask.Get());
    // When a colour bitmap is copied to a monochrome one, pixels equal to the source DC's
    // background colour become 1 and the others 0. The face colour must therefore be set on gripDC
    // before this copy.
    SetBkColor(gripDC.Get(), GetSysColor(COLOR_BTNFACE));
    BitBlt(maskDC.Get(), 0, 0, width, height, gripDC.Get(), 0, 0, SRCCOPY);

    // The mask's 1 bits become white, its 0 bits black in colour copies.
    for (HDC target : {areaDC.Get(), gripDC.Get()}) {
        // For a monochrome source, BitBlt takes the two colours from the destination DC. This also
        // replaces the face colour set on gripDC above, so it has to follow the making of the
        // mask.
        SetTextColor(target, RGB(0, 0, 0));
        SetBkColor(target, RGB(255, 255, 255));
    }
    // One face pixel with background 336699: the mask is FFFFFF, so the area keeps 336699, the
    // grip becomes FFFFFF and the AND gives 336699. One dot pixel of 808080: the mask is 000000,
    // so the area becomes FFFFFF, the grip keeps 808080 and the AND gives 808080.
    BitBlt(areaDC.Get(), 0, 0, width, height, maskDC.Get(), 0, 0, MERGEPAINT);
    BitBlt(gripDC.Get(), 0, 0, width, height, maskDC.Get(), 0, 0, SRCPAINT);
    BitBlt(areaDC.Get(), 0, 0, width, height, gripDC.Get(), 0, 0, SRCAND);
    // The screen is written once, with the finished picture, so no half-combined state shows.
    BitBlt(dc, rect.left, rect.top, width, height, areaDC.Get(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// TdxStatusBarPainter
// ---------------------------------------------------------------------------

TdxStatusBarPainterClass TdxStatusBarPainter::Instance() {
    // Created at the first call and shared by all bars. Each painter class needs an Instance of
    // its own, since an inherited one would return the parent's object and so the parent's look.
    static const TdxStatusBarPainter painter;
    return &painter;
}

void TdxStatusBarPainter::DrawContainerControl(TdxStatusBarContainerPanelStyle* style) const {
    TdxStatusBarContainerControl* container = style->Container();
    TdxCustomStatusBar* bar = style->StatusBar();
    if (!container || !bar) return;
    TcxCanvas* canvas = container->ControlCanvas();
    // The bar's client bounds in the container's coordinates.
    TRect r = bar->GetClientBounds();
    // A container at (100, 4) in a bar of (0, 0, 400, 24) gets (-100, -4, 300, 20). The border is
    // drawn for the whole bar and cut by the container's canvas, so a gradient or themed
    // background lines up with the bar around it.
    OffsetRect(&r, -container->Left(), -container->Top());
    DrawBorder(bar, canvas, r);
    // The fill follows the border because it covers the container's whole client area; painters
    // with an empty FillPanelBackground leave the bar's background showing.
    FillPanelBackground(bar, style->Owner(), container->GetClientBounds(), canvas);
}

void TdxStatusBarPainter::AdjustTextColor(TdxCustomStatusBar*, TColor&, bool) const {}

TRect TdxStatusBarPainter::GetBorderWidths(TdxCustomStatusBar* bar) const {
    const int width = bar->BorderWidth();
    // Must equal what DrawBorder takes off rect. With a BorderWidth of 3 and a top line of 2 this
    // is (3, 5, 3, 3).
    return TRect{width, GetTopLineHeight(bar) + width, width, width};
}

TSize TdxStatusBarPainter::GetSizeGripAreaSize() const { return TSize{16, 16}; }

TSize TdxStatusBarPainter::GetAuxiliarySize() const { return TSize{12, 12}; }

int TdxStatusBarPainter::GetAuxiliaryValue() const { return 0; }

bool TdxStatusBarPainter::PanelsUnderSizeGrip(TdxCustomStatusBar*) const { return true; }

TRect TdxStatusBarPainter::GetPanelBorderWidths(TdxStatusBarPanelBevel) const { return TRect{0, 0, 0, 0}; }

TRect TdxStatusBarPainter::GetContentMargins(TdxCustomStatusBar*, bool hasBorder) const {
    return hasBorder ? TRect{1, 0, 1, 0} : TRect{0, 0, 0, 0};
}

int TdxStatusBarPainter::DefaultSeparatorWidth() const { return 2; }

int TdxStatusBarPainter::GetSeparatorWidth(TdxCustomStatusBar*) const { return DefaultSeparatorWidth(); }

TRect TdxStatusBarPainter::GetSizeGripMargins(TdxCustomStatusBar*) const { return TRect{1, 1, 1, 1}; }

int TdxStatusBarPainter::GetTopLineHeight(TdxCustomStatusBar*) const { return 2; }

void TdxStatusBarPainter::DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& rect) const {
    const int topLine = GetTopLineHeight(bar);
    // The top line is drawn even when BorderWidth is 0, which is why the early return comes after
    // it.
    FillBackground(bar, canvas, TRect{rect.left, rect.top, rect.right, rect.top + topLine});
    rect.top += topLine;
    const int width = bar->BorderWidth();
    if (width <= 0) return;
    const TColor color = bar->Color();
    // Each band is cut off rect before the next is drawn, so the corners belong to the top and
    // bottom bands. For (0, 0, 200, 30), a top line of 2 and a width of 3, the inside left over is
    // (3, 5, 197, 27).
    canvas->FillRect(TRect{rect.left, rect.top, rect.right, rect.top + width}, color);
    rect.top += width;
    canvas->FillRect(TRect{rect.left, rect.bottom - width, rect.right, rect.bottom}, color);
    rect.bottom -= width;
    canvas->FillRect(TRect{rect.left, rect.top, rect.left + width, rect.bottom}, color);
    rect.left += width;
    canvas->FillRect(TRect{rect.right - width, rect.top, rect.right, rect.bottom}, color);
    rect.right -= width;
}

void TdxStatusBarPainter::DrawEmptyPanel(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const {
    TRect inner = rect;
    DrawPanelBorder(bar, dxpbLowered, inner, canvas);
    FillPanelBackground(bar, nullptr, inner, canvas);
}

void TdxStatusBarPainter::DrawPanel(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel, const TRect& rect,
                                    TcxCanvas* canvas) const {
    if (!panel) {
        DrawEmptyPanel(bar, canvas, rect);
        return;
    }
    // A hidden panel gets neither bevel nor handler call, only the fill, and as nullptr is passed
    // the fill takes the bar's colour and not the style's.
    if (!panel->Visible()) {
        FillPanelBackground(bar, nullptr, rect, canvas);
        return;
    }
    canvas->PushState();
    // Restores the canvas on every way out, including the return after a handler that did the
    // drawing and an exception thrown by it.
    const TScopeGuard popState([canvas] { canvas->PopState(); });
    TRect inner = rect;
    DrawPanelBorder(bar, GetPanelBevel(panel), inner, canvas);
    bool done = false;
    if (panel->OnDrawPanel) panel->OnDrawPanel(panel, canvas, inner, done);
    if (done) return;
    if (TdxStatusBarPanelStyle* style = panel->PanelStyle()) {
        // Excluded only now, so the bevel and OnDrawPanel may still draw under the grip, while the
        // style's content may not.
        canvas->ExcludeClipRect(bar->ViewInfo()->GetSizeGripClipRect());
        style->DrawContent(canvas, inner, this);
    } else {
        FillPanelBackground(bar, panel, inner, canvas);
    }
}

void TdxStatusBarPainter::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel, TRect&, TcxCanvas*) const {}

void TdxStatusBarPainter::DrawPanelSeparator(TdxCustomStatusBar*, TcxCanvas*, const TRect&) const {}

void TdxStatusBarPainter::DrawSimplePanel(TdxCustomStatusBar* bar, const std::wstring& text, const TRect& rect,
                                          TcxCanvas* canvas) const {
    TRect inner = rect;
    DrawPanelBorder(bar, dxpbLowered, inner, canvas);
    // Without text only the border is drawn, and the canvas state is left untouched.
    if (text.empty()) return;
    canvas->PushState();
    const TScopeGuard popState([canvas] { canvas->PopState(); });
    canvas->ExcludeClipRect(bar->ViewInfo()->GetSizeGripClipRect());
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetFont(bar->Font());
    TColor color = bar->Font()->Color();
    // The painter chooses first; the bar is asked only if the colour is still clDefault
    // afterwards. The text panel style keeps the same order.
    AdjustTextColor(bar, color, true);
    if (color == clDefault) bar->AdjustDefaultTextColor(color, true);
    canvas->GetFont()->SetColor(color);
    inner.left += 2;
    inner.right -= 2;
    canvas->DrawText(text, inner, tfSingleLine | tfLeft | tfVCenter, bar->Enabled());
}

void TdxStatusBarPainter::DrawSizeGrip(TdxCustomStatusBar*, TcxCanvas* canvas, const TRect& rect) const {
    DrawSizeGripTransparent(canvas->GetHandle(), rect);
}

void TdxStatusBarPainter::FillBackground(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const {
    canvas->FillRect(rect, bar->Color());
}

void TdxStatusBarPainter::FillPanelBackground(TdxCustomStatusBar*, TdxStatusBarPanel*, const TRect&,
                                              TcxCanvas*) const {}

TdxStatusBarPanelBevel TdxStatusBarPainter::GetPanelBevel(TdxStatusBarPanel* panel) const {
    if (!panel) return dxpbLowered;
    // A style that draws its own borders gets no bevel from the painter, otherwise it would be
    // framed twice. AdjustWidth leaves out the border's 2 pixels for such a style as well.
    if (panel->PanelStyle() && panel->PanelStyle()->HasOwnBorders()) return dxpbNone;
    return panel->Bevel();
}

TColor TdxStatusBarPainter::GetPanelColor(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel) const {
    if (panel && panel->PanelStyle()) return panel->PanelStyle()->Color();
    return bar->Color();
}

TRect TdxStatusBarPainter::AdjustPanelTextRect(TdxCustomStatusBar*, TdxStatusBarPanel*, const TRect& rect) const {
    return rect;
}

// ---------------------------------------------------------------------------
// TdxStatusBarStandardPainter
// ---------------------------------------------------------------------------

TdxStatusBarPainterClass TdxStatusBarStandardPainter::Instance() {
    static const TdxStatusBarStandardPainter painter;
    return &painter;
}

TRect TdxStatusBarStandardPainter::GetPanelBorderWidths(TdxStatusBarPanelBevel bevel) const {
    return bevel == dxpbNone ? TRect{0, 0, 0, 0} : TRect{2, 2, 2, 2};
}

void TdxStatusBarStandardPainter::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel bevel, TRect& rect,
                                                  TcxCanvas* canvas) const {
    if (bevel == dxpbNone) return;
    // BF_ADJUST makes DrawEdge itself shrink rect to the inside of the edge, so no Deflate follows
    // here.
    DrawEdge(canvas->GetHandle(), &rect, bevel == dxpbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
             BF_RECT | BF_ADJUST);
}

void TdxStatusBarStandardPainter::DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas,
                                                     const TRect& rect) const {
    canvas->FillRect(rect, bar->Color());
}

void TdxStatusBarStandardPainter::FillPanelBackground(TdxCustomStatusBar* bar, TdxStatusBarPanel* panel,
                                                      const TRect& rect, TcxCanvas* canvas) const {
    // The colour comes from the virtual GetPanelColor, so a descendant can change the colour
    // without replacing the fill.
    canvas->FillRect(rect, GetPanelColor(bar, panel));
}

// ---------------------------------------------------------------------------
// TdxStatusBarFlatPainter
// ---------------------------------------------------------------------------

TdxStatusBarPainterClass TdxStatusBarFlatPainter::Instance() {
    static const TdxStatusBarFlatPainter painter;
    return &painter;
}

TRect TdxStatusBarFlatPainter::GetPanelBorderWidths(TdxStatusBarPanelBevel bevel) const {
    return bevel == dxpbNone ? TRect{0, 0, 0, 0} : TRect{1, 1, 1, 1};
}

void TdxStatusBarFlatPainter::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel bevel, TRect& rect,
                                              TcxCanvas* canvas) const {
    if (bevel == dxpbNone) return;
    // DrawFrame leaves rect as the outer bounds; Deflate then takes off the width that the layout
    // reserved.
    canvas->DrawFrame(rect, clBtnShadow);
    Deflate(rect, GetPanelBorderWidths(bevel));
}

// ---------------------------------------------------------------------------
// TdxStatusBarOffice11Painter
// ---------------------------------------------------------------------------

TdxStatusBarPainterClass TdxStatusBarOffice11Painter::Instance() {
    static const TdxStatusBarOffice11Painter painter;
    return &painter;
}

TRect TdxStatusBarOffice11Painter::GetBorderWidths(TdxCustomStatusBar*) const { return TRect{1, 1, 1, 1}; }

TRect TdxStatusBarOffice11Painter::GetPanelBorderWidths(TdxStatusBarPanelBevel bevel) const {
    return bevel == dxpbNone ? TRect{0, 0, 0, 0} : TRect{1, 1, 1, 1};
}

TRect TdxStatusBarOffice11Painter::GetSizeGripMargins(TdxCustomStatusBar*) const { return TRect{0, 1, 0, 1}; }

void TdxStatusBarOffice11Painter::DrawBorder(TdxCustomStatusBar*, TcxCanvas* canvas, TRect& rect) const {
    // The gradient covers the inside as well as the edge. Panels of this look are not filled, so
    // it is their background and has to be drawn before them.
    FillSplitGradientRect(canvas->GetHandle(), rect, Office11BackgroundLight(), Office11BackgroundDark(), false);
    InflateRect(&rect, -1, -1);
}

void TdxStatusBarOffice11Painter::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel bevel, TRect& rect,
                                                  TcxCanvas* canvas) const {
    if (bevel == dxpbNone) return;
    canvas->DrawFrame(rect, MixColors(Office11BackgroundDark(), clBlack, 90));
    Deflate(rect, GetPanelBorderWidths(bevel));
}

void TdxStatusBarOffice11Painter::DrawPanelSeparator(TdxCustomStatusBar*, TcxCanvas*, const TRect&) const {}

void TdxStatusBarOffice11Painter::DrawSizeGrip(TdxCustomStatusBar*, TcxCanvas* canvas, const TRect& rect) const {
    Office11PaintSizeGrip(canvas->GetHandle(), rect, clDefault, clDefault);
}

// ---------------------------------------------------------------------------
// TdxStatusBarXPPainter
// ---------------------------------------------------------------------------

TdxStatusBarPainterClass TdxStatusBarXPPainter::Instance() {
    static const TdxStatusBarXPPainter painter;
    return &painter;
}

TRect TdxStatusBarXPPainter::GetBorderWidths(TdxCustomStatusBar* bar) const {
    // The theme draws the frame within the bar part, so only the top line is reserved, and the
    // bar's BorderWidth is ignored.
    return TRect{0, GetTopLineHeight(bar), 0, 0};
}

TSize TdxStatusBarXPPainter::GetSizeGripAreaSize() const {
    SIZE size{};
    if (!StatusPartSize(StatusPartGripper, size)) return TdxStatusBarPainter::GetSizeGripAreaSize();
    return TSize{size.cx, size.cy};
}

int TdxStatusBarXPPainter::DefaultSeparatorWidth() const {
    SIZE size{};
    if (!StatusPartSize(StatusPartPane, size)) return TdxStatusBarPainter::DefaultSeparatorWidth();
    // Only the width of the pane part matters, as the gap runs over the panel area's height.
    // Without the theme the result is the base's 2.
    return size.cx;
}

TRect TdxStatusBarXPPainter::GetSizeGripMargins(TdxCustomStatusBar*) const { return TRect{1, 0, 1, 0}; }

// Without the theme the bar is filled plainly, keeping the widths the
// layout took.
void TdxStatusBarXPPainter::DrawBorder(TdxCustomStatusBar* bar, TcxCanvas* canvas, TRect& rect) const {
    // The part covers the whole bar, inside included; panels of this look have no fill, so it
    // stays visible behind their text.
    if (!DrawStatusPart(canvas, StatusPartBar, rect)) FillBackground(bar, canvas, rect);
    rect.top += GetTopLineHeight(bar);
}

void TdxStatusBarXPPainter::DrawPanelSeparator(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const {
    // The base draws nothing here, so without the theme the gap keeps the plain fill from
    // DrawBorder.
    if (!DrawStatusPart(canvas, StatusPartPane, rect)) TdxStatusBarPainter::DrawPanelSeparator(bar, canvas, rect);
}

void TdxStatusBarXPPainter::DrawSizeGrip(TdxCustomStatusBar* bar, TcxCanvas* canvas, const TRect& rect) const {
    if (!DrawStatusPart(canvas, StatusPartGripper, rect)) TdxStatusBarPainter::DrawSizeGrip(bar, canvas, rect);
}
