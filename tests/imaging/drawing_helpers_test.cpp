// The small controls' drawing helpers: the colour arithmetic on its scale of
// 240, the border strokes of every frame style drawn into 32-bit bitmaps and
// probed at their edges, the progress bar's layered border, the edit
// control's frame, the non-client redraw, and the unit's start-up facts and
// button captions. System colours are read from the system at run time.
#include "imaging/RzCommon.h"
#include "imaging/imaging_units.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "tests/imaging/pixel_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Colour arithmetic
// ---------------------------------------------------------------------------

TEST(ColourArithmetic, RgbToHsl240) {
    // A full hue circle is 240 here, so pure green sits at 80 and pure blue at 160. Lightness is
    // the mean of the largest and smallest channel: for (255, 128, 128) that is 383 / 510 of 240,
    // which gives 180. Greys have neither hue nor saturation, and both are expected as 0.
    struct Case {
        TColor color;
        int h, s, l;
    } cases[] = {
        {MakeColor(255, 0, 0), 0, 240, 120},   {MakeColor(0, 0, 255), 160, 240, 120},
        {MakeColor(0, 255, 0), 80, 240, 120},  {clWhite, 0, 0, 240},
        {clBlack, 0, 0, 0},                    {MakeColor(128, 128, 128), 0, 0, 120},
        {MakeColor(255, 128, 128), 0, 240, 180},
    };
    for (const Case& c : cases) {
        // None of the expected values is 9, so an output that is left unwritten fails its check
        // instead of passing by chance.
        std::uint8_t h = 9, s = 9, l = 9;
        RgbToHsl240(c.color, h, s, l);
        EXPECT_EQ(h, c.h) << Hex(c.color);
        EXPECT_EQ(s, c.s) << Hex(c.color);
        EXPECT_EQ(l, c.l) << Hex(c.color);
    }
    // A system colour is resolved first.
    std::uint8_t h1, s1, l1, h2, s2, l2;
    RgbToHsl240(clBtnShadow, h1, s1, l1);
    RgbToHsl240(Sys(COLOR_BTNSHADOW), h2, s2, l2);
    // The bytes are widened to int so that a failure prints plain numbers, and one comparison
    // covers all three outputs.
    EXPECT_EQ(std::vector<int>({h1, s1, l1}), std::vector<int>({h2, s2, l2}));
}

TEST(ColourArithmetic, Hsl240ToRgbDividesTheHueBy239) {
    // The 4 of red comes from 160 / 239 = 0.66946, which is 0.00279 past two thirds; six times
    // that, scaled by 255, is 4.3. Only the hue is divided by 239: a lightness of 140 is 140 / 240
    // of 255, or 148.75, and rounds to 149. In the last row a lightness of 0.25 times (1 + 1.0625)
    // gives 0.5156, so the high channel is 131, and the low one is 0.5 - 0.5156, below 0.
    struct Case {
        int h, s, l;
        TColor expected;
    } cases[] = {
        {0, 240, 120, MakeColor(255, 0, 0)},
        // 160 / 239 is past two thirds of the circle: a touch of red.
        {160, 240, 120, MakeColor(4, 0, 255)},
        {80, 240, 120, MakeColor(0, 255, 2)},
        {0, 0, 240, clWhite},
        {0, 0, 0, clBlack},
        {0, 0, 140, MakeColor(149, 149, 149)},
        // A lightness past 240 is white, not a wrapped channel.
        {40, 100, 255, clWhite},
        // A saturation past 240 carries the low channel below 0: held at 0.
        {0, 255, 60, MakeColor(131, 0, 0)},
    };
    // The parameters are bytes, so the casts lose nothing: no table entry is above 255.
    for (const Case& c : cases)
        EXPECT_COLOR(Hsl240ToRgb(static_cast<std::uint8_t>(c.h), static_cast<std::uint8_t>(c.s),
                                 static_cast<std::uint8_t>(c.l)),
                     c.expected)
            << c.h << " " << c.s << " " << c.l;
}

TEST(ColourArithmetic, ShadeTintAndShift) {
    // White has a lightness of 240; shading by 100 leaves 140, the grey of the {0, 0, 140} row
    // above.
    EXPECT_COLOR(ShadeColor(clWhite, 100), MakeColor(149, 149, 149));
    // The lightness of (200, 30, 30) is 108, so taking 240 away would pass below 0; it is held
    // there, which is black.
    EXPECT_COLOR(ShadeColor(MakeColor(200, 30, 30), 240), clBlack);
    // Any colour tinted up to a lightness of 240 or more is white.
    for (TColor c : {MakeColor(255, 0, 0), MakeColor(10, 80, 200), clBtnFace, clBlack})
        for (int amount : {240, 255, 1000}) EXPECT_COLOR(TintColor(c, amount), clWhite) << Hex(c) << " " << amount;
    // Red has a lightness of 120, so 120 more reaches exactly 240 and the saturation no longer
    // matters.
    EXPECT_COLOR(TintColor(MakeColor(255, 0, 0), 120), clWhite);

    const TColor blue = MakeColor(0, 0, 255);  // does not come back as itself
    const TColor face = MakeColor(90, 140, 60);
    // The sign picks tint or shade and the low byte of the magnitude is the amount: 306 is 256 +
    // 50 and acts as 50, and -306 shades by 50. An adjustment of exactly 0 returns the colour
    // without any conversion, which is what tells the first blue row from the second.
    struct Case {
        TColor color;
        int adjustment;
        TColor expected;
    } cases[] = {
        {blue, 0, blue},
        {blue, 256, TintColor(blue, 0)},  // only the low byte: a round trip
        {face, 50, TintColor(face, 50)},
        {face, 256 + 50, TintColor(face, 50)},
        {face, -50, ShadeColor(face, 50)},
        {face, -(256 + 50), ShadeColor(face, 50)},
        {face, -30, ShadeColor(face, 30)},
    };
    // Keeps the two blue rows distinct. If a trip through hue, saturation and lightness gave blue
    // back unchanged, adjustments of 0 and 256 could not be told apart.
    EXPECT_NE(TintColor(blue, 0), blue);
    for (const Case& c : cases)
        EXPECT_COLOR(ShiftColorLightness(c.color, c.adjustment), c.expected) << c.adjustment;
    // Without a visible change at 50, the rows for face would also pass for a function that
    // returned its input.
    EXPECT_NE(ShadeColor(face, 50), face);
}

// ---------------------------------------------------------------------------
// Strokes
// ---------------------------------------------------------------------------

TEST(BorderStrokes, StrokeSidesShrinksByTheChosenSides) {
    // Each chosen side moves its own edge inward by one pixel and the others stay: left and bottom
    // turn (0, 0, 10, 10) into (1, 0, 10, 9). Right and bottom are exclusive, so the last pixel
    // column and row are 9.
    struct Case {
        TSides sides;
        TRect expected;
    } cases[] = {
        {sdAllSides, Rect(1, 1, 9, 9)},
        {sdTop, Rect(0, 1, 10, 10)},
        {sdLeft | sdBottom, Rect(1, 0, 10, 9)},
        {0, Rect(0, 0, 10, 10)},
    };
    for (const Case& c : cases) {
        TSurface s;
        EXPECT_EQ(RectText(StrokeSides(s.Canvas(), Rect(0, 0, 10, 10), clRed, clBlue, c.sides)),
                  RectText(c.expected));
    }
    // Upper-left sides first; the lower-right ones take the shared corners.
    TSurface s;
    StrokeSides(s.Canvas(), Rect(0, 0, 10, 10), clRed, clBlue, sdAllSides);
    // Red is the upper-left colour and blue the lower-right one. The corners (9, 0) and (0, 9)
    // belong to one side of each pair and show blue because those sides are drawn later; (0, 0)
    // lies between two red sides.
    EXPECT_COLOR(s.At(0, 5), clRed);
    EXPECT_COLOR(s.At(5, 0), clRed);
    EXPECT_COLOR(s.At(0, 0), clRed);
    EXPECT_COLOR(s.At(9, 5), clBlue);
    EXPECT_COLOR(s.At(5, 9), clBlue);
    EXPECT_COLOR(s.At(9, 0), clBlue);
    EXPECT_COLOR(s.At(0, 9), clBlue);
    // The stroke is one pixel thick, so the first pixel inside the returned rectangle must still
    // hold the surface's own colour.
    EXPECT_COLOR(s.At(1, 1), kUntouched);

    // clNone upper-left: only the right and bottom sides, all four shrink.
    TSurface n;
    EXPECT_EQ(RectText(StrokeSides(n.Canvas(), Rect(0, 0, 10, 10), clNone, clBlue, sdAllSides)),
              RectText(Rect(1, 1, 9, 9)));
    EXPECT_COLOR(n.At(0, 5), kUntouched);
    EXPECT_COLOR(n.At(5, 0), kUntouched);
    EXPECT_COLOR(n.At(9, 5), clBlue);
    EXPECT_COLOR(n.At(5, 9), clBlue);
}

// The colours of a style at its edges: the outer and inner ring on the
// left/top and on the right/bottom (kUntouched: not drawn there).
struct EdgeCase {
    // A row fits a 10 by 10 rectangle with all sides on. The result tells the thickness: one ring
    // leaves (1, 1, 9, 9), two leave (2, 2, 8, 8).
    TFrameStyleEx style;
    TColor outerUL, outerLR, innerUL, innerLR;
    TRect result;
};

// Probes sit at coordinate 5, the middle of each side, so the result does not depend on which side
// owns a corner. The fixed 8 and 9 mean the border must have been drawn at Rect(0, 0, 10, 10);
// another size needs its own probes.
void CheckEdges(TSurface& s, const EdgeCase& c, const TRect& got) {
    const std::string name = "style " + std::to_string(c.style);
    EXPECT_EQ(RectText(got), RectText(c.result)) << name;
    EXPECT_COLOR(s.At(0, 5), c.outerUL) << name << " outer left";
    EXPECT_COLOR(s.At(5, 0), c.outerUL) << name << " outer top";
    EXPECT_COLOR(s.At(9, 5), c.outerLR) << name << " outer right";
    EXPECT_COLOR(s.At(5, 9), c.outerLR) << name << " outer bottom";
    EXPECT_COLOR(s.At(1, 5), c.innerUL) << name << " inner left";
    EXPECT_COLOR(s.At(5, 1), c.innerUL) << name << " inner top";
    EXPECT_COLOR(s.At(8, 5), c.innerLR) << name << " inner right";
    EXPECT_COLOR(s.At(5, 8), c.innerLR) << name << " inner bottom";
}

TEST(BorderStrokes, EveryStyledSide) {
    // Read at run time because the user's theme decides them; a table of constants would hold on
    // some machines only.
    const TColor shadow = Sys(COLOR_BTNSHADOW), highlight = Sys(COLOR_BTNHIGHLIGHT), dark = Sys(COLOR_3DDKSHADOW),
                 light = Sys(COLOR_3DLIGHT), text = Sys(COLOR_BTNTEXT), x = kUntouched;
    const TRect one = Rect(1, 1, 9, 9), two = Rect(2, 2, 8, 8);
    // Several styles are mirror images: fsGroove and fsBump swap shadow and highlight, and so do
    // the one-pixel fsStatus and fsPopup. fsRaised and fsButtonUp share their lower-right colours
    // and differ only in which of light and highlight is on the outside at the upper left.
    const EdgeCase cases[] = {
        {fsNone, x, x, x, x, Rect(0, 0, 10, 10)},
        {fsFlat, dark, dark, x, x, one},
        {fsGroove, shadow, highlight, highlight, shadow, two},
        {fsBump, highlight, shadow, shadow, highlight, two},
        {fsLowered, shadow, highlight, dark, light, two},
        {fsButtonDown, text, text, shadow, shadow, two},
        {fsRaised, light, dark, highlight, shadow, two},
        {fsButtonUp, highlight, dark, light, shadow, two},
        {fsStatus, shadow, highlight, x, x, one},
        {fsPopup, highlight, shadow, x, x, one},
        {fsFlatBold, shadow, shadow, shadow, shadow, two},
    };
    for (const EdgeCase& c : cases) {
        // A fresh surface for each style, so pixels left by the previous one cannot satisfy a row
        // or spoil an expected kUntouched.
        TSurface s;
        const TRect got = StrokeStyledSides(s.Canvas(), Rect(0, 0, 10, 10), c.style, sdAllSides);
        CheckEdges(s, c, got);
    }
}

TEST(BorderStrokes, EveryShadedSide) {
    const TColor face = MakeColor(120, 160, 200);
    // In these names d is a shade and l a tint, followed by the amount. All of them derive from
    // the one face colour, so here no edge depends on the system's button colours.
    const TColor d50 = ShadeColor(face, 50), d100 = ShadeColor(face, 100), l50 = TintColor(face, 50),
                 l100 = TintColor(face, 100), l40 = TintColor(face, 40), x = kUntouched;
    const TRect one = Rect(1, 1, 9, 9), two = Rect(2, 2, 8, 8);
    // The layout follows the styled table, with 50 and 100 as the two strengths. fsButtonUp is the
    // exception, with a tint of 40 on its inner upper-left ring. fsFlatRounded is also accepted
    // and gives the same edges as fsBump.
    const EdgeCase cases[] = {
        {fsNone, x, x, x, x, Rect(0, 0, 10, 10)},
        {fsFlat, d50, d50, x, x, one},
        {fsStatus, d50, l100, x, x, one},
        {fsPopup, l100, d50, x, x, one},
        {fsFlatBold, d50, d50, d50, d50, two},
        {fsLowered, d50, l100, d100, l50, two},
        {fsRaised, l50, d100, l100, d50, two},
        {fsButtonDown, d100, d100, d50, d50, two},
        {fsButtonUp, l100, d100, l40, d50, two},
        {fsGroove, d50, l100, l100, d50, two},
        {fsBump, l100, d50, d50, l100, two},
        {fsFlatRounded, l100, d50, d50, l100, two},
    };
    for (const EdgeCase& c : cases) {
        TSurface s;
        const TRect got = StrokeShadedSides(s.Canvas(), Rect(0, 0, 10, 10), face, c.style, sdAllSides);
        CheckEdges(s, c, got);
    }
}

// The etched styles with sides left out: the corner pixels make the two
// frames meet.
TEST(BorderStrokes, EtchedCornersWithSidesLeftOut) {
    const TColor face = MakeColor(120, 160, 200);
    // The two colours of the shaded fsGroove row: ul for the outer upper-left lines, lr for the
    // lines one pixel further down and to the right.
    const TColor ul = ShadeColor(face, 50), lr = TintColor(face, 100), x = kUntouched;
    struct Probe {
        int x, y;
        TColor color;
    };
    // A groove amounts to two one-pixel frames, ul covering 0 to 8 and lr covering 1 to 9. With
    // the top side alone, those spans would leave (9, 0) and (0, 1) open, so both are probed for
    // the pixel that completes the line. Each result shrinks by 2 on the chosen sides only, and a
    // probe at a corner away from them must stay untouched.
    struct Case {
        TSides sides;
        TRect result;
        std::vector<Probe> probes;
    } cases[] = {
        {sdLeft | sdTop, Rect(2, 2, 10, 10), {{0, 0, ul}, {9, 0, ul}, {0, 9, ul}, {9, 1, lr}, {1, 9, lr}, {9, 9, x}}},
        {sdRight | sdBottom,
         Rect(0, 0, 8, 8),
         {{9, 0, lr}, {0, 9, lr}, {8, 0, ul}, {0, 8, ul}, {9, 9, lr}, {8, 8, ul}, {0, 0, x}}},
        {sdTop, Rect(0, 2, 10, 10), {{0, 0, ul}, {9, 0, ul}, {0, 1, lr}, {5, 1, lr}, {9, 1, lr}, {0, 9, x}}},
        {sdLeft, Rect(2, 0, 10, 10), {{0, 0, ul}, {1, 0, lr}, {0, 9, ul}, {1, 9, lr}, {9, 0, x}}},
        {sdBottom, Rect(0, 0, 10, 8), {{9, 8, ul}, {0, 8, ul}, {0, 9, lr}, {9, 9, lr}, {0, 0, x}}},
        {sdRight, Rect(0, 0, 8, 10), {{8, 9, ul}, {8, 0, ul}, {9, 0, lr}, {9, 9, lr}, {0, 0, x}}},
    };
    for (const Case& c : cases) {
        TSurface s;
        const TRect got = StrokeShadedSides(s.Canvas(), Rect(0, 0, 10, 10), face, fsGroove, c.sides);
        EXPECT_EQ(RectText(got), RectText(c.result)) << c.sides;
        // The probe's place goes into the message because one case has up to seven of them.
        for (const Probe& p : c.probes)
            EXPECT_COLOR(s.At(p.x, p.y), p.color) << "sides " << c.sides << " at " << p.x << ", " << p.y;
    }
    // The styled groove computes its corners the same way.
    TSurface styled;
    // (9, 0) is the far end of the outer line and (0, 1) the near end of the inner one, the two
    // pixels the offset frames do not reach by themselves.
    StrokeStyledSides(styled.Canvas(), Rect(0, 0, 10, 10), fsGroove, sdTop);
    EXPECT_COLOR(styled.At(9, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_COLOR(styled.At(0, 1), Sys(COLOR_BTNHIGHLIGHT));
}

TEST(BorderStrokes, RoundedFlatSidesCutTheCorners) {
    TSurface s;
    // Two pixels go on each side although the straight line is one pixel thick, since the corner
    // dots lie in the second ring.
    EXPECT_EQ(RectText(StrokeRoundedFlatSides(s.Canvas(), Rect(0, 0, 10, 10), clRed, sdAllSides)),
              RectText(Rect(2, 2, 8, 8)));
    // At the upper left, (0, 0), (1, 0) and (0, 1) stay open and a dot at (1, 1) joins the lines,
    // which start at coordinate 2 and end at 7. The other corners mirror this. (2, 2) is the first
    // pixel inside and is not filled.
    struct Probe {
        int x, y;
        TColor color;
    } probes[] = {
        {0, 0, kUntouched}, {1, 0, kUntouched}, {0, 1, kUntouched}, {2, 0, clRed},      {7, 0, clRed},
        {8, 0, kUntouched}, {9, 1, kUntouched}, {0, 2, clRed},      {9, 7, clRed},      {9, 8, kUntouched},
        {5, 9, clRed},      {1, 1, clRed},      {8, 1, clRed},      {8, 8, clRed},      {1, 8, clRed},
        {2, 2, kUntouched},
    };
    for (const Probe& p : probes) EXPECT_COLOR(s.At(p.x, p.y), p.color) << p.x << ", " << p.y;

    // Without neighbours a line runs to its ends and no corner is cut.
    TSurface top;
    // The top still takes two pixels from the rectangle, though with no corner there is no dot at
    // (1, 1).
    EXPECT_EQ(RectText(StrokeRoundedFlatSides(top.Canvas(), Rect(0, 0, 10, 10), clRed, sdTop)),
              RectText(Rect(0, 2, 10, 10)));
    EXPECT_COLOR(top.At(0, 0), clRed);
    EXPECT_COLOR(top.At(9, 0), clRed);
    EXPECT_COLOR(top.At(1, 1), kUntouched);
}

// ---------------------------------------------------------------------------
// Layered borders and the control frame
// ---------------------------------------------------------------------------

TEST(BorderLayers, TheProgressBarsDefaults) {
    // Outer fsLowered, inner fsNone, no band: the lowered double bevel.
    TSurface s;
    // Both flat colour arguments and the last two colours go unused by this combination: the edges
    // must match the fsLowered row of the styled strokes.
    const TRect got = StrokeBorderLayers(s.Canvas(), Rect(0, 0, 10, 10), fsLowered, fsNone, 0, sdAllSides, 1,
                                         clBtnFace, clBtnHighlight, clBtnShadow, clBtnShadow, 30, clWhite, clBtnFace);
    CheckEdges(s,
               {fsLowered, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT),
                Rect(2, 2, 8, 8)},
               got);
}

TEST(BorderLayers, FlatBandAndInnerFrame) {
    const TColor flat = MakeColor(100, 100, 160), band = MakeColor(0, 200, 0);
    // A negative adjustment shades, so the flat lines are expected 40 darker than the flat colour
    // itself.
    const TColor c = ShiftColorLightness(flat, -40);
    // Outer flat, a band 2 wide, inner flat.
    TSurface s(20, 20);
    TRect got = StrokeBorderLayers(s.Canvas(), Rect(0, 0, 20, 20), fsFlat, fsFlat, 2, sdAllSides, 1, band, clWhite,
                                   clBlack, flat, -40, clYellow, clRed);
    // The layers add up to 4 a side: 1 for the outer frame, 2 for the band and 1 for the inner
    // frame. On the left they are columns 0, 1 to 2 and 3; on the right 19, 17 to 18 and 16.
    EXPECT_EQ(RectText(got), RectText(Rect(4, 4, 16, 16)));
    EXPECT_COLOR(s.At(0, 10), c);
    EXPECT_COLOR(s.At(19, 10), c);
    EXPECT_COLOR(s.At(1, 10), band);
    EXPECT_COLOR(s.At(2, 10), band);
    EXPECT_COLOR(s.At(17, 10), band);
    EXPECT_COLOR(s.At(3, 10), c);
    EXPECT_COLOR(s.At(10, 3), c);
    EXPECT_COLOR(s.At(16, 10), c);
    EXPECT_COLOR(s.At(10, 16), c);
    EXPECT_COLOR(s.At(3, 3), kUntouched) << "the inner flat frame leaves its corners";
    EXPECT_COLOR(s.At(16, 16), kUntouched);
    // The interior is left alone, so whatever the caller paints there needs no particular order
    // with the border.
    EXPECT_COLOR(s.At(4, 4), kUntouched);

    // With the top side only, the outer border and band are on top, the
    // inner flat frame on all four sides.
    TSurface t(20, 20);
    got = StrokeBorderLayers(t.Canvas(), Rect(0, 0, 20, 20), fsFlat, fsFlat, 2, sdTop, 1, band, clWhite, clBlack,
                             flat, -40, clYellow, clRed);
    // The outer line and the band take 3 pixels off the top, leaving (0, 3, 20, 20). The inner
    // frame then takes 1 from every side, which gives (1, 4, 19, 19) and puts its left line in
    // column 0.
    EXPECT_EQ(RectText(got), RectText(Rect(1, 4, 19, 19)));
    EXPECT_COLOR(t.At(10, 0), c);
    EXPECT_COLOR(t.At(10, 2), band);
    EXPECT_COLOR(t.At(0, 10), c);
    EXPECT_COLOR(t.At(19, 10), c);
    EXPECT_COLOR(t.At(10, 19), c);
}

TEST(BorderLayers, StatusPopupAndRoundedOuterStyles) {
    const TColor flat = MakeColor(100, 100, 160), c = ShiftColorLightness(flat, 30);
    struct Case {
        // The bevel width repeats the ring, so a bevel of 3 on 20 pixels leaves (3, 3, 17, 17).
        // The highlight passed in is yellow and the shadow blue: fsStatus looks sunken, with
        // shadow at the upper left, and fsPopup is the reverse.
        TFrameStyleEx outer;
        int bevel;
        TColor ul, lr;
        TRect result;
    } cases[] = {
        {fsStatus, 2, clBlue, clYellow, Rect(2, 2, 18, 18)},
        {fsPopup, 3, clYellow, clBlue, Rect(3, 3, 17, 17)},
    };
    for (const Case& k : cases) {
        TSurface s(20, 20);
        const TRect got = StrokeBorderLayers(s.Canvas(), Rect(0, 0, 20, 20), k.outer, fsNone, 0, sdAllSides, k.bevel,
                                             clGreen, clYellow, clBlue, flat, 30, clWhite, clRed);
        EXPECT_EQ(RectText(got), RectText(k.result)) << k.outer;
        // Ring i is column i on the left and column 19 - i on the right; each ring is checked, not
        // just the outermost.
        for (int i = 0; i < k.bevel; ++i) {
            EXPECT_COLOR(s.At(i, 10), k.ul) << k.outer << " ring " << i;
            EXPECT_COLOR(s.At(19 - i, 10), k.lr) << k.outer << " ring " << i;
        }
        EXPECT_COLOR(s.At(k.bevel, 10), kUntouched);
    }
    // Rounded: the cut corners show the parent outside and the control
    // inside; the line and the corner dots are the shifted flat colour.
    TSurface r(20, 20);
    // The bevel width of 1 does not limit this style: it takes two pixels a side, as the rounded
    // strokes do.
    const TRect got = StrokeBorderLayers(r.Canvas(), Rect(0, 0, 20, 20), fsFlatRounded, fsNone, 0, sdAllSides, 1,
                                         clGreen, clYellow, clBlue, flat, 30, clWhite, clRed);
    EXPECT_EQ(RectText(got), RectText(Rect(2, 2, 18, 18)));
    EXPECT_COLOR(r.At(0, 0), clRed);
    EXPECT_COLOR(r.At(1, 0), clRed);
    EXPECT_COLOR(r.At(2, 0), c);
    EXPECT_COLOR(r.At(1, 1), c);
    EXPECT_COLOR(r.At(2, 1), clWhite);
    EXPECT_COLOR(r.At(18, 18), c);
    EXPECT_COLOR(r.At(19, 19), clRed);
}

TEST(ControlFrame, RepaintsTheTwoPixelBorderThenTheStyle) {
    const TColor control = MakeColor(240, 240, 100);
    // The row with sdTop shows the repaint: its left edge carries the control colour, not the
    // frame colour, although no line is drawn there. With fsLowered the control colour decides the
    // palette: clWindow uses the system's colours, another colour uses its own shades of 50 and
    // 100.
    struct Case {
        TFrameStyle style;
        TColor controlColor;
        TSides sides;
        TColor ring0Left, ring0Top, ring1Left;
    } cases[] = {
        {fsFlat, control, sdAllSides, clRed, clRed, control},
        {fsFlat, control, sdTop, control, clRed, control},
        {fsFlatBold, control, sdAllSides, clRed, clRed, clRed},
        {fsLowered, clWindow, sdAllSides, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW), Sys(COLOR_3DDKSHADOW)},
        {fsLowered, control, sdAllSides, ShadeColor(control, 50), ShadeColor(control, 50), ShadeColor(control, 100)},
        {fsNone, control, sdAllSides, control, control, control},
    };
    for (const Case& c : cases) {
        TSurface s(20, 20);
        StrokeControlFrame(s.Canvas(), 20, 20, c.style, c.controlColor, clRed, c.sides);
        const std::string name = "style " + std::to_string(c.style) + " sides " + std::to_string(c.sides);
        EXPECT_COLOR(s.At(0, 10), c.ring0Left) << name;
        EXPECT_COLOR(s.At(10, 0), c.ring0Top) << name;
        EXPECT_COLOR(s.At(1, 10), c.ring1Left) << name;
        // Column 2 lies past the two-pixel border and must not be touched, even by the repaint.
        EXPECT_COLOR(s.At(2, 10), kUntouched) << name;
    }
}

TEST(ControlFrame, NonClientRedrawOnlyWhenVisible) {
    Application->Initialize();
    TForm* form = TCustomForm::Make<TForm>(nullptr);
    // Made without an owner, so the test itself has to free it at the end.
    form->SetBounds(40, 40, 160, 100);
    // Asking for the handle gives a window while the form is still hidden, the state the first
    // half needs.
    HWND window = form->Handle();
    // Hidden: nothing is asked.
    ValidateRect(window, nullptr);
    InvalidateNonClientFrame(window, nullptr);
    // With a null rectangle GetUpdateRect only reports whether an update region exists, and FALSE
    // keeps it from sending an erase message.
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    // Shown and painted: the frame (and the client area) is invalid again.
    form->Show();
    // Showing a form queues paint work. Pumping, updating and validating empty the update region,
    // and the ASSERT below confirms it; otherwise the final check could pass on a leftover region.
    PumpMessages();
    UpdateWindow(window);
    ValidateRect(window, nullptr);
    ASSERT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    InvalidateNonClientFrame(window, nullptr);
    EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
    form->Free();
}

// ---------------------------------------------------------------------------
// Start-up: display facts and button captions
// ---------------------------------------------------------------------------

TEST(SmallControlsUnit, ColourSchemeNames) {
    // Case is ignored but blanks are not trimmed, so the name with a trailing space counts as
    // unknown. Unknown names give 0, the same as NormalColor.
    struct Case {
        const wchar_t* name;
        int scheme;
    } cases[] = {
        {L"HomeStead", 1}, {L"HOMESTEAD", 1}, {L"metallic", 2}, {L"Metallic", 2},
        {L"NormalColor", 0}, {L"", 0},      {L"Homestead ", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(XPColorSchemeOfName(c.name), c.scheme) << std::wstring(c.name).c_str();

    // The registry's answer, read here on its own.
    wchar_t value[128] = L"";
    // RegGetValueW counts in bytes, so this is the size of the array and not its number of
    // characters.
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", L"ColorName",
                     RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        value[0] = 0;
    EXPECT_EQ(ReadXPColorScheme(), XPColorSchemeOfName(value));
}

TEST(SmallControlsUnit, StartUpRecordsTheFactsAndLoadsTheCaptions) {
    // Ends the unit first, so that the captions seen later can only come from the StartImaging
    // below.
    FinishImaging();
    EXPECT_EQ(ButtonCaption(1), L"");
    StartImaging();
    // The test display has 24-bit colour.
    EXPECT_TRUE(HasFullColorDisplay());
    EXPECT_TRUE(FullColorDisplay());
    EXPECT_EQ(XPColorScheme(), ReadXPColorScheme());
    const wchar_t* captions[ButtonKindCount] = {L"",       L"OK",    L"Cancel", L"&Help",   L"&Yes", L"&No",
                                                L"&Close", L"Abort", L"&Retry", L"&Ignore", L"&All"};
    // The kind is the index into the table, so its order must follow the button kinds. Glyph slots
    // start out empty for each kind.
    for (int kind = 0; kind < ButtonKindCount; ++kind) {
        EXPECT_EQ(ButtonCaption(kind), captions[kind]) << kind;
        EXPECT_EQ(ButtonGlyph(kind), nullptr) << kind;
    }
    // One below the first kind and one past the last: an index out of range yields an empty
    // caption.
    EXPECT_EQ(ButtonCaption(-1), L"");
    EXPECT_EQ(ButtonCaption(ButtonKindCount), L"");

    // A glyph put into a slot is freed at the unit's end.
    ButtonGlyph(3) = std::make_unique<TBitmap>(4, 4, pf32bit);
    FinishImaging();
    EXPECT_EQ(ButtonGlyph(3), nullptr);
    EXPECT_EQ(ButtonCaption(3), L"");
    // Starting again after an end loads the captions anew, and leaves the unit started for the
    // tests that follow.
    StartImaging();
    EXPECT_EQ(ButtonCaption(3), L"&Help");
}

}  // namespace
