// The base painter's translucent selection, coloured mark frames and the
// edge decorations built on its two edge colours.
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"

#include <utility>

namespace {

constexpr TColor SelectionFillColor = static_cast<TColor>(0x582801);
constexpr TColor SelectionFrameColor = static_cast<TColor>(0xCEA27D);
constexpr TColor SelectionHotFrameColor = static_cast<TColor>(0xFBD6B8);
constexpr TColor MarkFrameColor1 = static_cast<TColor>(0x1048EF);
constexpr TColor MarkFrameColor3 = static_cast<TColor>(0x0022EF);
constexpr TColor MarkFrameColorOther = static_cast<TColor>(0x3694F2);
constexpr TColor MarkInnerFrameColor = static_cast<TColor>(0x94E2FF);

// Pressed outranks hot in both rows, and each selected value is higher than its unselected
// counterpart. Zero means there is nothing to fill.
int SelectionOpacity(const TcxAlphaSelectionFlags& flags) {
    if (flags.Selected) return flags.Pressed ? 128 : flags.Hot ? 96 : 16;
    return flags.Pressed ? 64 : flags.Hot ? 32 : 0;
}

// clNone when the flags ask for no frame.
TColor SelectionFrame(const TcxAlphaSelectionFlags& flags) {
    // Framed is tested first and gives the plain frame colour whatever the other flags say. Below
    // it selected outranks pressed, and pressed outranks hot.
    if (flags.Framed) return SelectionFrameColor;
    if (flags.Selected)
        return ChangeColorLightness(SelectionFrameColor, flags.Pressed ? -20 : flags.Hot ? 10 : 80);
    if (flags.Pressed) return ChangeColorLightness(SelectionFrameColor, 20);
    return flags.Hot ? SelectionHotFrameColor : clNone;
}

}  // namespace

void TcxCustomLookAndFeelPainter::FillHighlightArea389(TcxCanvas* canvas, const TRect& rect) {
    canvas->FillRect(rect, clWhite);
}

void TcxCustomLookAndFeelPainter::DrawAlphaSelection(TcxCanvas* canvas, const TRect& rect,
                                                     const TcxAlphaSelectionFlags& flags) {
    const int opacity = SelectionOpacity(flags);
    // The translucent fill needs GDI+ and is left out when that is not available, while the frame
    // is still drawn. With Framed as the sole flag the opacity is 0, so only the two-pixel frame
    // appears; with no flags set nothing is drawn.
    if (opacity != 0 && !RectIsEmpty(rect) && GdiPlusAvailable())
        GpFillRect(canvas->GetHandle(), rect, SelectionFillColor, static_cast<std::uint8_t>(opacity));
    const TColor frame = SelectionFrame(flags);
    if (frame != clNone) canvas->DrawFrame(rect, frame, 2);
}

void TcxCustomLookAndFeelPainter::DrawGrayFrame(TcxCanvas* canvas, const TRect& rect) {
    canvas->DrawFrame(rect, DefaultColor388());
}

void TcxCustomLookAndFeelPainter::DrawMarkFrames(TcxCanvas* canvas, const TRect& rect,
                                                 const TcxMarkFrameFlags& flags) {
    // With at least one flag set there are two nested rings, and the flags choose only the outer
    // colour. M1 outranks M3, and M2 or M4 without either of those gives the third colour.
    if (!flags.M1 && !flags.M2 && !flags.M3 && !flags.M4) return;
    canvas->DrawFrame(rect, flags.M1 ? MarkFrameColor1 : flags.M3 ? MarkFrameColor3 : MarkFrameColorOther);
    canvas->DrawFrame(RectInflate(rect, -1, -1), MarkInnerFrameColor);
}

// DrawEdgeDecoration gets its colours here, so a painter can restyle the decorations by overriding
// this alone. An override may set either output to clNone to get single-colour edges.
void TcxCustomLookAndFeelPainter::EdgeColors(TColor& dark, TColor& light) {
    dark = clBtnShadow;
    light = clBtnHighlight;
}

// Draws one ring in color2 if color1 is clNone, and one two-colour ring if flat. Otherwise two
// rings overlap, shifted by a pixel: for 0, 0, 10, 10 color1 frames 1, 1, 10, 10 and color2 frames
// 0, 0, 9, 9. color2 is drawn second and wins where they cross.
void TcxCustomLookAndFeelPainter::DrawEdgeFrame(TcxCanvas* canvas, const TRect& rect, bool flat, TColor color1,
                                                TColor color2) {
    if (color1 == clNone) {
        canvas->DrawFrame(rect, color2);
    } else if (flat) {
        canvas->DrawTwoColorFrame(rect, color2, color1);
    } else {
        canvas->DrawFrame(TRect{rect.left + 1, rect.top + 1, rect.right, rect.bottom}, color1);
        canvas->DrawFrame(TRect{rect.left, rect.top, rect.right - 1, rect.bottom - 1}, color2);
    }
}

void TcxCustomLookAndFeelPainter::DrawSidesFrame(TcxCanvas* canvas, const TRect& rect, int kind, TColor frameColor,
                                                 TColor fillColor) {
    // Without a frame colour the strip is filled whole in the one colour left, and kind is not
    // looked at. Otherwise kind 0 draws the top and bottom lines and kind 1 the left and right
    // ones; other kinds draw nothing.
    if (frameColor == clNone) {
        canvas->FillRect(rect, fillColor);
        return;
    }
    if (kind == 0) {
        canvas->DrawFrame(rect, fillColor, 1, bTop);
        canvas->DrawFrame(rect, frameColor, 1, bBottom);
    } else if (kind == 1) {
        canvas->DrawFrame(rect, fillColor, 1, bLeft);
        canvas->DrawFrame(rect, frameColor, 1, bRight);
    }
}

// Fetches the size and colours through AuxBorderSize and EdgeColors, orders the colours, then
// draws by kind. Only the value 1 inverts.
void TcxCustomLookAndFeelPainter::DrawEdgeDecoration(TcxCanvas* canvas, const TRect& rect, int inverted, int kind) {
    TSize size{};
    AuxBorderSize(kind, size);
    TColor c1 = clNone, c2 = clNone;
    EdgeColors(c1, c2);
    if (inverted == 1) std::swap(c1, c2);
    // clNone always ends in the second colour.
    if (c1 == clNone) std::swap(c1, c2);
    // Kinds 1 and 2 frame the whole rectangle, flat or as two shifted rings. Kinds 3 to 6 draw a
    // strip along the top, bottom, left and right edge. Kind 7 is an upright strip in the middle
    // and kind 8 a level one. Other values draw nothing.
    switch (kind) {
        case 1:
        case 2:
            DrawEdgeFrame(canvas, rect, kind == 1, c2, c1);
            break;
        case 3:
            DrawSidesFrame(canvas, RectSetHeight(rect, size.cy), 0, c2, c1);
            break;
        case 4:
            DrawSidesFrame(canvas, RectSetBottomHeight(rect, rect.bottom, size.cy), 0, c2, c1);
            break;
        case 5:
            DrawSidesFrame(canvas, RectSetWidth(rect, size.cx), 1, c2, c1);
            break;
        case 6:
            DrawSidesFrame(canvas, RectSetRightWidth(rect, rect.right, size.cx), 1, c2, c1);
            break;
        case 7:
            DrawSidesFrame(canvas, RectCenterHorz(rect, size.cx), 1, c2, c1);
            break;
        case 8:
            DrawSidesFrame(canvas, RectCenterVert(rect, size.cy), 0, c2, c1);
            break;
        default:
            break;
    }
}
