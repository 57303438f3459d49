/*
 * Draws control borders as nested one-pixel strokes, and derives their lighter and darker colours
 * by moving a colour's lightness on a 0 .. 240 scale. The stroke functions take a rectangle and
 * return what is left inside it, so layers are built by passing each result to the next call;
 * StrokeSides is the base of most of them. A side that is left out is neither drawn nor taken off
 * the rectangle. The last part holds process-wide display facts, button captions and glyphs, which
 * StartRzCommonUnit fills (except the glyphs, which callers put in) and FinishRzCommonUnit
 * empties.
 */
#include "imaging/RzCommon.h"

#include "platform/controls/buttons.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace {

// The table below is indexed by the style's value, so its rows must stay in the order of the
// enumeration. For the lowered, raised and button styles StrokeStyledSides draws double bevels
// with their own colours and does not use these pairs.
struct TStyleColors {
    TColor ul, lr;
};

// Upper-left and lower-right colours by frame style, fsNone .. fsFlatBold.
constexpr TStyleColors kStyleColors[] = {
    {clWindow, clWindow},           // fsNone
    {cl3DDkShadow, cl3DDkShadow},   // fsFlat
    {clBtnShadow, clBtnHighlight},  // fsGroove
    {clBtnHighlight, clBtnShadow},  // fsBump
    {clBtnShadow, clBtnHighlight},  // fsLowered
    {clNone, clNone},               // fsButtonDown
    {cl3DDkShadow, clBtnFace},      // fsRaised
    {clNone, clNone},               // fsButtonUp
    {clBtnShadow, clBtnHighlight},  // fsStatus
    {clBtnHighlight, clBtnShadow},  // fsPopup
    {clBtnShadow, clBtnShadow},     // fsFlatBold
};

// The range is exactly that of kStyleColors: a style that passes may index the table, and any
// other gets clNone from the two lookups.
bool IsFrameStyle(TFrameStyleEx style) { return style >= fsNone && style <= fsFlatBold; }

// Double bevels: outer upper-left, outer lower-right, inner upper-left,
// inner lower-right.
struct TDoubleBevel {
    TColor outerUL, outerLR, innerUL, innerLR;
};
constexpr TDoubleBevel kRaised{cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow};
constexpr TDoubleBevel kLowered{clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight};
constexpr TDoubleBevel kButtonUp{clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow};
// Both colours of each ring are equal, so a pressed button shows two plain nested frames without a
// light side.
constexpr TDoubleBevel kButtonDown{clBtnText, clBtnText, clBtnShadow, clBtnShadow};

TRect StrokeDoubleBevel(TCanvas* canvas, TRect bounds, const TDoubleBevel& bevel, TSides sides) {
    bounds = StrokeSides(canvas, bounds, bevel.outerUL, bevel.outerLR, sides);
    // Uses the rectangle the outer stroke returned, which puts the inner ring one pixel further in
    // on the drawn sides.
    return StrokeSides(canvas, bounds, bevel.innerUL, bevel.innerLR, sides);
}

void Line(TCanvas* canvas, int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// Pixels are set with a plain RGB value, so system colours such as clBtnShadow are resolved first.
// The pen is left as it was.
void Dot(TCanvas* canvas, int x, int y, TColor color) { canvas->SetPixels(x, y, ColorToRGB(color)); }

// The etched styles (groove and bump): a one-pixel frame in lr one pixel
// right of and below one in ul, the two frames a pixel apart. The corner
// pixels that neither frame reaches (where a side is left out) are set
// first, so the lines meet cleanly.
TRect StrokeEtchedSides(TCanvas* canvas, TRect bounds, TColor ul, TColor lr, TSides sides) {
    const bool left = sides & sdLeft, top = sides & sdTop, right = sides & sdRight, bottom = sides & sdBottom;
    const int l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
    if (right) Dot(canvas, r - 1, t, lr);
    else if (top) Dot(canvas, r - 1, t, ul);
    if (bottom) Dot(canvas, l, b - 1, lr);
    else if (left) Dot(canvas, l, b - 1, ul);
    if (top && !left) Dot(canvas, l, t + 1, lr);
    if (left && !top) Dot(canvas, l + 1, t, lr);
    if (bottom && !right) Dot(canvas, r - 1, b - 2, ul);
    if (right && !bottom) Dot(canvas, r - 2, b - 1, ul);
    StrokeSides(canvas, Rect(l + 1, t + 1, r, b), lr, lr, sides);
    // Drawn second, so ul wins where the frames cross. With all sides of a 10 x 10 rectangle at
    // 0,0, the lr verticals are at x = 1 and 9 and the ul ones at x = 0 and 8; the shared pixel
    // (1, 8) ends up ul.
    StrokeSides(canvas, Rect(l, t, r - 1, b - 1), ul, ul, sides);
    if (left) bounds.left += 2;
    if (top) bounds.top += 2;
    if (right) bounds.right -= 2;
    if (bottom) bounds.bottom -= 2;
    return bounds;
}

// Round to nearest, halves to even (the default rounding mode).
std::uint8_t RoundToByte(double value) {
    // Limited before the cast, because converting a double outside the byte's range is undefined.
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0));
}

bool fullColorDisplay = false;
int xpColorScheme = 0;
std::array<std::wstring, ButtonKindCount> buttonCaptions;
std::array<std::unique_ptr<TBitmap>, ButtonKindCount> buttonGlyphs;
bool rzCommonStarted = false;

}  // namespace

TColor FrameStyleULColor(TFrameStyle style) { return IsFrameStyle(style) ? kStyleColors[style].ul : clNone; }
TColor FrameStyleLRColor(TFrameStyle style) { return IsFrameStyle(style) ? kStyleColors[style].lr : clNone; }

// ---------------------------------------------------------------------------
// Colour arithmetic
// ---------------------------------------------------------------------------

void RgbToHsl240(TColor color, std::uint8_t& h, std::uint8_t& s, std::uint8_t& l) {
    const TColor rgb = ColorToRGB(color);
    const double r = ColorRed(rgb) / 255.0, g = ColorGreen(rgb) / 255.0, b = ColorBlue(rgb) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double lightness = (mx + mn) / 2;
    double hue = 0, saturation = 0;
    if (mx != mn) {
        const double d = mx - mn;
        // Neither divisor can be 0 here: mx + mn is 0 only for black and 2 - mx - mn only for
        // white, and both have mx == mn.
        saturation = lightness < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx) hue = (g - b) / d;
        else if (g == mx) hue = (b - r) / d + 2;
        else hue = (r - g) / d + 4;
        hue /= 6;
        // Hues between magenta and red come out negative and are moved up a full turn: RGB 255, 0,
        // 128 gives about -0.084, then 0.916, stored as 220.
        if (hue < 0) hue += 1;
    }
    h = RoundToByte(hue * 240);
    s = RoundToByte(saturation * 240);
    l = RoundToByte(lightness * 240);
}

TColor Hsl240ToRgb(std::uint8_t hIn, std::uint8_t sIn, std::uint8_t lIn) {
    // Hue is divided by 239, not by the 240 used when encoding, so 239 is a full turn and lands on
    // red again through the default case. A round trip is therefore not exact: pure blue encodes
    // as hue 160 and comes back as 4, 0, 255.
    const double h = hIn / 239.0, s = sIn / 240.0, l = lIn / 240.0;
    const double v = l < 0.5 ? l * (1 + s) : l + s - l * s;
    // Also keeps the division by v below from dividing by 0.
    if (v <= 0) return clBlack;
    // v is the highest channel and m the lowest. Within a sextant one channel moves between them:
    // mid1 rises from m to v as f grows, mid2 falls from v to m.
    const double m = 2 * l - v, sv = (v - m) / v, hx = h * 6;
    const int sextant = static_cast<int>(hx);
    const double f = hx - sextant, mid1 = m + v * sv * f, mid2 = v - v * sv * f;
    double r, g, b;
    switch (sextant) {
        case 1: r = mid2, g = v, b = m; break;
        case 2: r = m, g = v, b = mid1; break;
        case 3: r = m, g = mid2, b = v; break;
        case 4: r = mid1, g = m, b = v; break;
        case 5: r = v, g = m, b = mid2; break;
        default: r = v, g = mid1, b = m; break;
    }
    // A saturation or lightness past 240 can carry a channel below 0 as
    // well as above 1; both are limited, so no channel wraps.
    auto channel = [](double c) { return RoundToByte(std::clamp(c, 0.0, 1.0) * 255); };
    return MakeColor(channel(r), channel(g), channel(b));
}

// Lightness stops at 0, which is black. Grey 128 has lightness 120; shaded by 50 it becomes 70,
// which is grey 74.
TColor ShadeColor(TColor color, int amount) {
    std::uint8_t h, s, l;
    RgbToHsl240(color, h, s, l);
    return Hsl240ToRgb(h, s, static_cast<std::uint8_t>(std::max(l - amount, 0)));
}

TColor TintColor(TColor color, int amount) {
    std::uint8_t h, s, l;
    RgbToHsl240(color, h, s, l);
    // The limit is the byte's 255, not the scale's 240, so a light colour can go past white here;
    // Hsl240ToRgb limits the channels afterwards.
    return Hsl240ToRgb(h, s, static_cast<std::uint8_t>(std::min(l + amount, 255)));
}

TColor ShiftColorLightness(TColor color, int adjustment) {
    // Only the low byte of the amount counts: -300 shades by 44. Negating as unsigned keeps the
    // smallest int from overflowing.
    if (adjustment < 0) return ShadeColor(color, static_cast<std::uint8_t>(-static_cast<unsigned>(adjustment)));
    if (adjustment > 0) return TintColor(color, static_cast<std::uint8_t>(adjustment));
    return color;
}

// ---------------------------------------------------------------------------
// Border strokes
// ---------------------------------------------------------------------------

TRect StrokeSides(TCanvas* canvas, TRect bounds, TColor ulColor, TColor lrColor, TSides sides) {
    const int l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
    if (ulColor != clNone) {
        canvas->Pen()->SetColor(ulColor);
        if (sides & sdLeft) Line(canvas, l, t, l, b);
        if (sides & sdTop) Line(canvas, l, t, r, t);
    }
    if (lrColor != clNone) {
        canvas->Pen()->SetColor(lrColor);
        if (sides & sdRight) Line(canvas, r - 1, t, r - 1, b);
        if (sides & sdBottom) Line(canvas, l, b - 1, r, b - 1);
    }
    if (sides & sdLeft) ++bounds.left;
    if (sides & sdTop) ++bounds.top;
    if (sides & sdRight) --bounds.right;
    if (sides & sdBottom) --bounds.bottom;
    return bounds;
}

TRect StrokeBevel(TCanvas* canvas, TRect bounds, TColor ulColor, TColor lrColor, int width, TSides sides) {
    // StrokeSides sets only the pen's colour. A wider pen would spill over the neighbouring rings,
    // as each pass moves in by just one pixel. A width of 0 or less draws nothing and returns
    // bounds unchanged.
    canvas->Pen()->SetWidth(1);
    for (int i = 0; i < width; ++i) bounds = StrokeSides(canvas, bounds, ulColor, lrColor, sides);
    return bounds;
}

TRect StrokeDouble3D(TCanvas* canvas, TRect bounds, bool lowered, TSides sides) {
    return StrokeDoubleBevel(canvas, bounds, lowered ? kLowered : kRaised, sides);
}

TRect StrokeDoubleButton(TCanvas* canvas, TRect bounds, bool down, TSides sides) {
    return StrokeDoubleBevel(canvas, bounds, down ? kButtonDown : kButtonUp, sides);
}

TRect StrokeStyledSides(TCanvas* canvas, TRect bounds, TFrameStyle style, TSides sides) {
    const TColor ul = FrameStyleULColor(style), lr = FrameStyleLRColor(style);
    switch (style) {
        case fsFlat:
        case fsStatus:
        case fsPopup: return StrokeSides(canvas, bounds, ul, lr, sides);
        case fsLowered:
        case fsRaised: return StrokeDouble3D(canvas, bounds, style == fsLowered, sides);
        case fsButtonDown:
        case fsButtonUp: return StrokeDoubleButton(canvas, bounds, style == fsButtonDown, sides);
        case fsFlatBold: return StrokeBevel(canvas, bounds, ul, lr, 2, sides);
        case fsGroove:
        case fsBump: return StrokeEtchedSides(canvas, bounds, ul, lr, sides);
        // fsNone and any style not listed draw nothing and take no space, though fsNone has
        // colours in the table.
        default: return bounds;
    }
}

TRect StrokeShadedSides(TCanvas* canvas, TRect bounds, TColor faceColor, TFrameStyle style, TSides sides) {
    if (style == fsNone) return bounds;
    // Taken out first because a raised button uses a tint of 40 for its inner light edge, which
    // the shades below do not include.
    if (style == fsButtonDown || style == fsButtonUp)
        return StrokeShadedButtonSides(canvas, bounds, faceColor, style == fsButtonDown, sides);
    const TColor d50 = ShadeColor(faceColor, 50), d100 = ShadeColor(faceColor, 100);
    const TColor l50 = TintColor(faceColor, 50), l100 = TintColor(faceColor, 100);
    switch (style) {
        case fsFlat: return StrokeSides(canvas, bounds, d50, d50, sides);
        case fsStatus: return StrokeSides(canvas, bounds, d50, l100, sides);
        case fsPopup: return StrokeSides(canvas, bounds, l100, d50, sides);
        case fsFlatBold: return StrokeBevel(canvas, bounds, d50, d50, 2, sides);
        case fsLowered:
            return StrokeDoubleBevel(canvas, bounds, TDoubleBevel{d50, l100, d100, l50}, sides);
        case fsRaised:
            // The lowered bevel with each shade swapped for the tint of the same amount, and the
            // reverse.
            return StrokeDoubleBevel(canvas, bounds, TDoubleBevel{l50, d100, l100, d50}, sides);
        case fsGroove: return StrokeEtchedSides(canvas, bounds, d50, l100, sides);
        // Reached by fsBump, and by any other style not named above.
        default: return StrokeEtchedSides(canvas, bounds, l100, d50, sides);
    }
}

TRect StrokeShadedButtonSides(TCanvas* canvas, TRect bounds, TColor faceColor, bool down, TSides sides) {
    const TColor d50 = ShadeColor(faceColor, 50), d100 = ShadeColor(faceColor, 100);
    if (down) return StrokeDoubleBevel(canvas, bounds, TDoubleBevel{d100, d100, d50, d50}, sides);
    return StrokeDoubleBevel(
        canvas, bounds, TDoubleBevel{TintColor(faceColor, 100), d100, TintColor(faceColor, 40), d50}, sides);
}

TRect StrokeRoundedFlatSides(TCanvas* canvas, TRect bounds, TColor color, TSides sides) {
    const bool left = sides & sdLeft, top = sides & sdTop, right = sides & sdRight, bottom = sides & sdBottom;
    const int l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
    if (color != clNone) {
        canvas->Pen()->SetColor(color);
        // A line stops two pixels short only where it meets another drawn side; next to a side
        // left out it runs to the edge. On a 10 x 10 rectangle with all sides, the left line
        // covers y = 2 .. 7 and the dot at (1, 1) joins it to the top line, leaving (0, 0), (1, 0)
        // and (0, 1) untouched.
        const int y1 = top ? t + 2 : t, y2 = bottom ? b - 2 : b;
        const int x1 = left ? l + 2 : l, x2 = right ? r - 2 : r;
        if (left) Line(canvas, l, y1, l, y2);
        if (top) Line(canvas, x1, t, x2, t);
        if (right) Line(canvas, r - 1, y1, r - 1, y2);
        if (bottom) Line(canvas, x1, b - 1, x2, b - 1);
        if (left && top) Dot(canvas, l + 1, t + 1, color);
        if (top && right) Dot(canvas, r - 2, t + 1, color);
        if (right && bottom) Dot(canvas, r - 2, b - 2, color);
        if (left && bottom) Dot(canvas, l + 1, b - 2, color);
    }
    // Two pixels go from each drawn side, though the line is one pixel thick, because the corner
    // dots lie in the second ring.
    return Rect(left ? l + 2 : l, top ? t + 2 : t, right ? r - 2 : r, bottom ? b - 2 : b);
}

TRect StrokeBorderLayers(TCanvas* canvas, TRect bounds, TFrameStyleEx outerStyle, TFrameStyleEx innerStyle,
                         int bandWidth, TSides sides, int bevelWidth, TColor bandColor, TColor highlightColor,
                         TColor shadowColor, TColor flatColor, int flatAdjustment, TColor controlColor,
                         TColor parentColor) {
    // Shared by the flat styles of both borders. The work then goes from outside in: outer border,
    // band, inner border, each drawn in the rectangle the one before it left. bevelWidth affects
    // only fsPopup and fsStatus.
    const TColor flat = ShiftColorLightness(flatColor, flatAdjustment);
    TRect r = bounds;
    switch (outerStyle) {
        case fsFlat: r = StrokeBevel(canvas, r, flat, flat, 1, sides); break;
        case fsFlatBold: r = StrokeBevel(canvas, r, flat, flat, 2, sides); break;
        case fsFlatRounded: {
            // The cut corners show the parent outside and the band (or the
            // control) inside.
            const TRect inner = StrokeBevel(canvas, r, parentColor, parentColor, 1, sides);
            const TColor corner = bandWidth > 0 || innerStyle != fsNone ? bandColor : controlColor;
            StrokeBevel(canvas, inner, corner, corner, 1, sides);
            // Starts again from r, not from inner: the rounded frame goes over the two rings just
            // painted, which stay visible only where it leaves pixels out. Drawn earlier, it would
            // be covered by them.
            r = StrokeRoundedFlatSides(canvas, r, flat, sides);
            break;
        }
        case fsPopup: r = StrokeBevel(canvas, r, highlightColor, shadowColor, bevelWidth, sides); break;
        case fsStatus: r = StrokeBevel(canvas, r, shadowColor, highlightColor, bevelWidth, sides); break;
        default: r = StrokeStyledSides(canvas, r, outerStyle, sides); break;
    }
    if (bandWidth > 0) r = StrokeBevel(canvas, r, bandColor, bandColor, bandWidth, sides);
    switch (innerStyle) {
        case fsFlat:
            // A rectangle without its corner pixels, on all four sides.
            canvas->Pen()->SetColor(flat);
            Line(canvas, r.left, r.top + 1, r.left, r.bottom - 1);
            Line(canvas, r.left + 1, r.top, r.right - 1, r.top);
            Line(canvas, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
            Line(canvas, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
            // All four sides are taken off whatever sides says, to match the lines just drawn.
            return Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        case fsFlatBold: return StrokeBevel(canvas, r, flat, flat, 2, sides);
        case fsFlatRounded: {
            const TRect inner = StrokeBevel(canvas, r, bandColor, bandColor, 1, sides);
            StrokeBevel(canvas, inner, controlColor, controlColor, 1, sides);
            return StrokeRoundedFlatSides(canvas, r, flat, sides);
        }
        case fsStatus: return StrokeBevel(canvas, r, shadowColor, highlightColor, bevelWidth, sides);
        case fsPopup: return StrokeBevel(canvas, r, highlightColor, shadowColor, bevelWidth, sides);
        default: return StrokeStyledSides(canvas, r, innerStyle, sides);
    }
}

void StrokeControlFrame(TCanvas* canvas, int width, int height, TFrameStyle style, TColor controlColor,
                        TColor frameColor, TSides sides) {
    const TRect r = Rect(0, 0, width, height);
    // Clears the two outer pixels on all four sides, whatever sides says, so nothing of an earlier
    // frame shows through a thinner style or a side now left out. Two pixels are as deep as any
    // style drawn below.
    StrokeBevel(canvas, r, controlColor, controlColor, 2, sdAllSides);
    if (style == fsFlat) StrokeSides(canvas, r, frameColor, frameColor, sides);
    else if (style == fsFlatBold) StrokeBevel(canvas, r, frameColor, frameColor, 2, sides);
    else if (controlColor == clWindow) StrokeStyledSides(canvas, r, style, sides);
    else StrokeShadedSides(canvas, r, controlColor, style, sides);
}

void InvalidateNonClientFrame(HWND window, const TRect* rect) {
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    RECT clip;
    const int kind = GetClipBox(dc, &clip);
    ReleaseDC(window, dc);
    // An empty clip box (NULLREGION) means no part of the window is visible, and a failed call is
    // treated alike: nothing is redrawn. RDW_FRAME has an effect only together with
    // RDW_INVALIDATE. The painting itself comes later, with the window's next paint messages.
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) RedrawWindow(window, rect, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// ---------------------------------------------------------------------------
// Display facts, button captions, start-up
// ---------------------------------------------------------------------------

bool HasFullColorDisplay() {
    const TWindowDC screen(nullptr);
    // GetDeviceCaps gives -1 for devices of more than 8 bits per pixel, so palette displays count
    // as not full colour.
    return GetDeviceCaps(screen.Get(), NUMCOLORS) == -1;
}

int XPColorSchemeOfName(const std::wstring& name) {
    // Makes the comparison ignore case. Any name but the two below gives 0.
    const std::wstring upper = UpperCase(name);
    if (upper == L"HOMESTEAD") return 1;
    if (upper == L"METALLIC") return 2;
    return 0;
}

int ReadXPColorScheme() {
    TRegistryIniFile registry(L"\\Software\\Microsoft\\Windows\\CurrentVersion");
    return XPColorSchemeOfName(registry.ReadString(L"ThemeManager", L"ColorName", L""));
}

bool FullColorDisplay() { return fullColorDisplay; }
int XPColorScheme() { return xpColorScheme; }

const std::wstring& ButtonCaption(int kind) {
    // The function returns a reference, so an index out of range needs a string that outlives the
    // call.
    static const std::wstring none;
    return kind >= 0 && kind < ButtonKindCount ? buttonCaptions[kind] : none;
}

// Hands out the owning slot itself, so a caller can put a bitmap in; it is nullptr until then and
// again after FinishRzCommonUnit. Unlike ButtonCaption, this has no fallback: kind must be in
// range, which the assert checks only in builds that keep asserts.
std::unique_ptr<TBitmap>& ButtonGlyph(int kind) {
    assert(kind >= 0 && kind < ButtonKindCount);
    return buttonGlyphs[static_cast<std::size_t>(kind)];
}

void StartRzCommonUnit() {
    // Repeated calls do nothing, so the display facts and captions stay as first read until
    // FinishRzCommonUnit allows a new start.
    if (rzCommonStarted) return;
    fullColorDisplay = HasFullColorDisplay();
    xpColorScheme = ReadXPColorScheme();
    for (int kind = 0; kind < ButtonKindCount; ++kind)
        buttonCaptions[kind] = BitBtnCaption(static_cast<TBitBtnKind>(kind));
    rzCommonStarted = true;
}

void FinishRzCommonUnit() {
    if (!rzCommonStarted) return;
    // Frees the bitmaps at a known moment instead of during static destruction. References from
    // ButtonGlyph stay valid, but pointers to the bitmaps themselves do not.
    for (auto& glyph : buttonGlyphs) glyph.reset();
    for (auto& caption : buttonCaptions) caption.clear();
    rzCommonStarted = false;
}
