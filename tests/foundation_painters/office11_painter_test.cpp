// The Office-11 painter: its colours wired to the colour unit's names, its
// header frame, expand boxes and strips drawn into DIB sections and probed,
// the drawing it hands to a painter of the native style, and the
// registration of the two flat painters.
#include "platform/graphics/colors.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersOffice11.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersUltraFlat.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "tests/support/canvasfixture.h"
#include "tests/foundation_painters/painterregistryscope.h"
#include "tests/support/dibprobe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A namespace of its own: the program's test files are compiled together.
namespace office11_painter_tests {

using testsupport::IsWhite;
using testsupport::HandlesLeftBy;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TRgb;
using testsupport::RgbOf;
using testsupport::SameRect;

// A colour that the painters are not expected to produce here. It serves as a pre-filled ground,
// so a pixel still green proves that the drawing left it alone, and as the caller's own background
// for the header with arrows.
constexpr COLORREF Green = RGB(0, 255, 0);

// Resolves a symbolic system colour such as clBtnFace to its current RGB value. Two TColor values
// can differ as names and still paint the same pixel, so comparisons of what is visible have to go
// through this.
COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }
// Tolerance 0 means an exact match in the three channels. Probes therefore have to sit where the
// colour is known exactly, not in the middle of a gradient.
bool Is(TRgb p, TColor c) { return Near(p, RgbOf(Rgb(c)), 0); }


// The olive scheme, whose colours differ from the system-colour values
// (visual styles on, in the classic look too); the colours are computed
// again from the real facts afterwards.
struct TOliveScheme {
    // Held in an optional so that the destructor can end the scope at a moment of its choosing. A
    // plain member would be destroyed only after the destructor body, when the colours had already
    // been computed again from the substituted facts.
    std::optional<TSystemFactsScope> facts{std::in_place};
    TOliveScheme() {
        // The facts have to be in place before Office11RefreshColors, which computes the colours
        // from them. A fact changed after the refresh would not show in the colours until the next
        // one.
        facts->SetThemesEnabled(true);
        facts->SetThemeName(L"LUNA.MSSTYLES", L"HomeStead");
        facts->SetWindowsVersion(5, 1);
        Office11RefreshColors();
    }
    ~TOliveScheme() {
        // The order matters: the substituted facts go first, then the refresh reads the real ones.
        // In the opposite order the olive colours would leak into the tests that run afterwards.
        facts.reset();
        Office11RefreshColors();
    }
};

// The system colours alone (no scheme), computed for the test's lifetime.
struct TNoScheme {
    // An optional for the same reason as in TOliveScheme: it has to be gone before the closing
    // refresh.
    std::optional<TSystemFactsScope> facts{std::in_place};
    TNoScheme() {
        facts->SetThemeName(L"", L"");
        Office11RefreshColors();
    }
    ~TNoScheme() {
        // Drops the substituted facts before the colours are computed again, so that the next test
        // starts from the machine's own values.
        facts.reset();
        Office11RefreshColors();
    }
};

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

TEST(Office11PainterColours, EachOperationAnswersTheColourItNames) {
    TOliveScheme scheme;
    // Without the scheme in force many of the expected names below would fall back to system
    // colours, and a method wired to the wrong name could pass unnoticed. The test therefore stops
    // here if the scheme did not take.
    ASSERT_EQ(Office11Scheme(), 2);
    ASSERT_TRUE(Office11UsesSchemeColors());
    TcxOffice11LookAndFeelPainter p;
    // The painter's middle colour is the even mix of the two gradient ends. It is computed here
    // independently and then expected from three methods: the blend face, the secondary face and
    // the painter's own mid colour.
    const TColor mid = MixColors(Office11GradientLightColor(), Office11GradientDarkColor(), 50);
    struct TCase {
        const char* name;
        TColor actual, expected;
    };
    // The calls run while the table is being built, so scheme must already be alive at this point.
    // The expected side names the colour unit's functions instead of literal values: the test pins
    // which name a method answers with and leaves the values to the colour unit.
    const TCase cases[] = {
        {"HotTrackTextColor", p.HotTrackTextColor(), clHighlightText},
        {"DefaultShadowColor", p.DefaultShadowColor(), Office11ShadowColor()},
        {"DefaultHighlightColor", p.DefaultHighlightColor(), Office11HighlightColor()},
        {"DefaultFaceColor", p.DefaultFaceColor(), Office11FaceColor()},
        {"DefaultMidShadowColor", p.DefaultMidShadowColor(), Office11MidShadowColor()},
        {"DefaultGradientLightColor", p.DefaultGradientLightColor(), Office11GradientLightColor()},
        {"DefaultPanelColor", p.DefaultPanelColor(), Office11PanelColor()},
        {"DefaultDarkEdgeColor", p.DefaultDarkEdgeColor(), Office11MidShadowColor()},
        {"DefaultBlendFaceColor", p.DefaultBlendFaceColor(), mid},
        {"DefaultRaisedPanelColor", p.DefaultRaisedPanelColor(), Office11FaceColor()},
        {"DefaultSelectionColor", p.DefaultSelectionColor(), Office11SelectionColor()},
        {"DefaultSelectionTextColor", p.DefaultSelectionTextColor(), clWindowText},
        {"DefaultControlBorderColor", p.DefaultControlBorderColor(), Office11ControlBorderColor()},
        {"DefaultContentFaceColor", p.DefaultContentFaceColor(), Office11ContentFaceColor()},
        {"DefaultLightFaceColor", p.DefaultLightFaceColor(), Office11LightFaceColor()},
        {"DefaultWindowColor", p.DefaultWindowColor(), Office11LightFaceColor()},
        {"DefaultBackgroundFaceColor", p.DefaultBackgroundFaceColor(), Office11FaceColor()},
        {"DefaultBrightColor", p.DefaultBrightColor(), Office11ContentFaceColor()},
        {"DefaultSecondaryFaceColor", p.DefaultSecondaryFaceColor(), mid},
        {"ButtonFaceColor hot", p.ButtonFaceColor(cxbsHot), Office11HotColor()},
        {"ButtonFaceColor pressed", p.ButtonFaceColor(cxbsPressed), Office11PressedColor()},
        {"ButtonFaceColor disabled", p.ButtonFaceColor(cxbsDisabled), clBtnFace},
        {"ButtonFaceColor normal", p.ButtonFaceColor(cxbsNormal), Office11FaceColor()},
        {"ButtonGlyphColor pressed with a scheme", p.ButtonGlyphColor(cxbsPressed, clRed), Office11TextColor()},
        {"ButtonGlyphColor disabled", p.ButtonGlyphColor(cxbsDisabled, clRed), Office11DisabledTextColor()},
        {"ButtonGlyphColor normal", p.ButtonGlyphColor(cxbsNormal, clRed), Office11TextColor()},
        {"CheckBoxFaceColor hot", p.CheckBoxFaceColor(cxbsHot, cbsChecked), Office11HotColor()},
        {"RadioButtonFaceColor normal", p.RadioButtonFaceColor(cxbsNormal), clWindow},
        {"RadioButtonFaceColor pressed", p.RadioButtonFaceColor(cxbsPressed), Office11PressedColor()},
        {"SplitterInnerColor", p.SplitterInnerColor(false), Office11LineLightColor()},
        {"SplitterOuterColor highlighted", p.SplitterOuterColor(true), Office11HotFrameColor()},
        {"SplitterOuterColor", p.SplitterOuterColor(false), Office11LineDarkColor()},
        {"FooterSeparatorColor", p.FooterSeparatorColor(), Office11LineDarkColor()},
        {"UltraFlatFrameColor normal", p.UltraFlatFrameColor(cxbsNormal), Office11LineDarkColor()},
        {"UltraFlatFrameColor hot", p.UltraFlatFrameColor(cxbsHot), Office11HotFrameColor()},
        {"UltraFlatShadowColor", p.UltraFlatShadowColor(), p.Office11PainterLineColor()},
        {"UltraFlatTextColor", p.UltraFlatTextColor(), clBtnText},
        {"FrameHighlightColor", p.FrameHighlightColor(), Office11HotFrameColor()},
        {"Office11PainterDarkColor", p.Office11PainterDarkColor(), Office11GradientDarkColor()},
        {"Office11PainterLineColor", p.Office11PainterLineColor(), Office11LineDarkColor()},
        {"Office11PainterLightLineColor", p.Office11PainterLightLineColor(), Office11LineLightColor()},
        {"Office11PainterMidColor", p.Office11PainterMidColor(), mid},
    };
    // Compares the raw TColor values, not resolved RGB. A method that answered with the RGB value
    // of clWindowText in place of the symbolic name would fail, even though both paint the same
    // pixel.
    for (const TCase& tc : cases) EXPECT_EQ(tc.actual, tc.expected) << tc.name;
    // The scheme really differs from the system colours for these names.
    EXPECT_NE(Rgb(Office11FaceColor()), Rgb(clBtnFace));
    // Together with the face colour above, this shows that the scheme changes the values. If a
    // scheme colour equalled its system counterpart, answering with the system name could not be
    // told apart on screen.
    EXPECT_NE(Rgb(Office11LineDarkColor()), Rgb(clBtnShadow));
}

// The second argument of ButtonGlyphColor is the caller's default. Passing clRed makes it obvious
// if the painter ever returned that default instead of its own colour.
TEST(Office11PainterColours, PressedGlyphIsHighlightTextWithoutASchemeAndIgnoresTheDefault) {
    TNoScheme scheme;
    ASSERT_FALSE(Office11UsesSchemeColors());
    TcxOffice11LookAndFeelPainter p;
    // The scheme decides this one: the same call under the olive scheme answers Office11TextColor,
    // as the table in the first test expects.
    EXPECT_EQ(p.ButtonGlyphColor(cxbsPressed, clRed), clHighlightText);
    EXPECT_EQ(p.ButtonGlyphColor(cxbsNormal, clRed), Office11TextColor());
    // clDefault as the default gives the same answer as clRed did, so the argument has no
    // influence in either form.
    EXPECT_EQ(p.ButtonGlyphColor(cxbsHot, clDefault), Office11TextColor());
}

// Overrides a single virtual method, to see whether other answers of the painter are derived from
// it or fixed on their own.
class TRedTextPainter : public TcxOffice11LookAndFeelPainter {
public:
    TColor DefaultTextColor() override { return clRed; }
};

TEST(Office11PainterColours, ButtonTextColourAnswersTheTextColour) {
    TRedTextPainter p;
    // Red can come out here only if DefaultButtonTextColor calls the virtual DefaultTextColor. A
    // constant, or a call bound to the base class, would miss the override.
    EXPECT_EQ(p.DefaultButtonTextColor(), clRed);
    TcxOffice11LookAndFeelPainter plain;
    EXPECT_EQ(plain.DefaultButtonTextColor(), plain.DefaultTextColor());
}

TEST(Office11PainterColours, IdentityAndValues) {
    TcxOffice11LookAndFeelPainter p;
    EXPECT_EQ(p.StyleName(), L"Office11");
    // Written as a number on purpose of the check: it pins the value of the style id itself, which
    // a comparison with lfsOffice11 would not do if the enumerator moved.
    EXPECT_EQ(p.StyleId(), 4);
    EXPECT_TRUE(p.RedrawOnResize());
    EXPECT_EQ(p.SeparatorWidth(), 2);
    EXPECT_FALSE(p.ExpandButtonDrawnFirst());
    EXPECT_EQ(p.SmallExpandBoxSize(), 11);
    // Two neighbouring sides are passed in, yet the full set of borders comes back, so the
    // neighbours do not reduce the sides of a header.
    EXPECT_EQ(p.HeaderSides(bLeft | bTop), cxBordersAll);
    EXPECT_TRUE(p.IsHeaderHotTrackThemed());
    EXPECT_FALSE(p.UltraFlatStyleQuery());
    EXPECT_TRUE(p.UltraFlatBorderQuery()) << "kept from the ultra-flat painter";
    EXPECT_EQ(p.AuxBorderWidth(), 1);
    TSize aux;
    // The size comes back through the reference parameter, so aux is read only after this call has
    // filled it.
    p.AuxBorderSize(0, aux);
    EXPECT_EQ(aux.cx, 2);
    EXPECT_EQ(aux.cy, 2);
}

// ---------------------------------------------------------------------------
// Header frame
// ---------------------------------------------------------------------------

TEST(Office11PainterHeaders, FrameCornersAndColumns) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    // Short names for the four frame colours: a is the middle colour, d the dark end of the
    // gradient, l the dark line and h the light line. The probe tables below are written in these
    // letters.
    const TColor a = p.Office11PainterMidColor(), d = p.Office11PainterDarkColor(), l = p.Office11PainterLineColor(),
                 h = p.Office11PainterLightLineColor();
    struct TProbe {
        int x, y;
        TColor expected;
    };
    {
        // A fresh canvas for each block, so that a pixel left by one frame cannot satisfy a probe
        // of the next. The fixture's ground is white, which is what IsWhite relies on for
        // untouched pixels.
        TCanvasOnDib c(20, 10);
        p.DrawHeaderFrame(&c.canvas, TRect{0, 0, 20, 10}, 0, cxBordersAll);
        // In a 20 by 10 frame the last column is 19 and the last row 9. The top row is a, the
        // bottom row l, the right column l and the left column h, giving way to d at row 8. Where
        // the right column meets the top at (19, 0) and the row above the bottom at (19, 8), the
        // pixel is an even mix of the two colours that meet there.
        const TProbe probes[] = {{5, 0, a}, {0, 1, a}, {5, 9, l}, {19, 5, l}, {0, 5, h}, {0, 8, d},
                                 {19, 0, MixColors(a, l, 50)}, {19, 8, MixColors(d, l, 50)}};
        for (const TProbe& pr : probes)
            EXPECT_TRUE(Is(c.dib.At(pr.x, pr.y), pr.expected)) << "no neighbours, " << pr.x << "," << pr.y;
        // DrawHeaderFrame paints the frame alone; the inside stays as it was, because the
        // background is the task of the header drawing around it.
        EXPECT_TRUE(IsWhite(c.dib.At(10, 5)));
    }
    {
        TCanvasOnDib c(20, 10);
        // With neighbours on both sides the side columns no longer run the full height. Rows 1 and
        // 2 keep the face colour a, row 4 shows the line (h on the left, l on the right), row 7 is
        // a blend of a and d with weight 25, and row 8 is d. The result reads as a short divider
        // between sections.
        p.DrawHeaderFrame(&c.canvas, TRect{0, 0, 20, 10}, bLeft | bRight, cxBordersAll);
        const TProbe probes[] = {{0, 7, MixColors(a, d, 25)}, {19, 7, MixColors(a, d, 25)},
                                 {0, 2, a},
                                 {19, 2, a},
                                 {0, 1, a},
                                 {19, 1, a},
                                 {0, 8, d},
                                 {19, 8, d},
                                 {0, 4, h},
                                 {19, 4, l}};
        for (const TProbe& pr : probes)
            EXPECT_TRUE(Is(c.dib.At(pr.x, pr.y), pr.expected)) << "neighbours, " << pr.x << "," << pr.y;
    }
    {
        TCanvasOnDib c(20, 10);
        // The last argument selects the sides to draw. With bRight alone the top row and the left
        // column must stay white, while the right column is still drawn in its usual colour.
        p.DrawHeaderFrame(&c.canvas, TRect{0, 0, 20, 10}, 0, bRight);
        EXPECT_TRUE(IsWhite(c.dib.At(5, 0))) << "no top row";
        EXPECT_TRUE(IsWhite(c.dib.At(0, 5))) << "no left column";
        EXPECT_TRUE(Is(c.dib.At(19, 5), l));
    }
}

// ---------------------------------------------------------------------------
// Cells and headers
// ---------------------------------------------------------------------------

void DrawCell(TcxOffice11LookAndFeelPainter& p, TcxCanvas* c, TcxButtonState state, bool wholeBackground,
              const std::wstring& text = std::wstring(), const TcxCustomDrawCellEvent& onCustomDraw = {}) {
    // The geometry is fixed so that probes can be written as plain numbers: the cell covers
    // columns 5 to 24 and rows 5 to 19, the text area ends at row 15, and a white margin surrounds
    // both on a 30 by 30 canvas. Red is the text colour.
    p.DrawCellContent(c, TRect{5, 5, 25, 20}, TRect{6, 6, 24, 16}, state, taLeftJustify, vaTop, false, false, text,
                      nullptr, clRed, clYellow, onCustomDraw, wholeBackground);
}

// Right and bottom are exclusive, as in Windows rectangles, so an empty rectangle answers false.
// One exact pixel is enough, which suits text and glyphs: their shape depends on the font, but
// some pixel should carry the full colour.
bool AnyPixelIs(const TCanvasOnDib& c, const TRect& r, TColor color) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Is(c.dib.At(x, y), color)) return true;
    return false;
}

TEST(Office11PainterCells, HotCellIsLightWithAHotUnderlineReachingLeftOfIt) {
    TNoScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    // With both hot colours equal the underline has one known colour, so the probes below can
    // demand an exact match in its three rows.
    ASSERT_EQ(Office11HotColor(), Office11HotColor2());
    // The cell's fill and its underline must differ visibly, or the probes at rows 17 and 19 could
    // not tell where one ends and the other begins.
    ASSERT_NE(Rgb(Office11HotColor()), Rgb(Office11GradientLightColor()));
    TCanvasOnDib c(30, 30);
    DrawCell(p, &c.canvas, cxbsHot, false);
    struct TProbe {
        int x, y;
        std::optional<TColor> expected;  // none: white
    };
    // The cell is 5 to 24 by 5 to 19. The light fill reaches row 17 and the underline takes rows
    // 18 to 20, so it ends one row below the cell. It also starts at column 4, one to the left of
    // the cell, while (4, 17) above it stays white. Column 25, row 21 and row 4 mark the outer
    // limits.
    const TProbe probes[] = {{10, 10, Office11GradientLightColor()}, {10, 17, Office11GradientLightColor()},
                             {4, 18, Office11HotColor()},            {4, 20, Office11HotColor()},
                             {10, 19, Office11HotColor()},           {24, 20, Office11HotColor()},
                             {4, 17, std::nullopt},                  {25, 19, std::nullopt},
                             {10, 21, std::nullopt},                 {10, 4, std::nullopt}};
    for (const TProbe& pr : probes) {
        // Cases without a colour are checked with IsWhite, because they stand for pixels that must
        // not be touched at all.
        if (pr.expected)
            EXPECT_TRUE(Is(c.dib.At(pr.x, pr.y), *pr.expected)) << pr.x << "," << pr.y;
        else
            EXPECT_TRUE(IsWhite(c.dib.At(pr.x, pr.y))) << pr.x << "," << pr.y;
    }
}

TEST(Office11PainterCells, NormalCellEndsInAGradientUnlessTheWholeBackgroundIsAsked) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    const TColor mid = p.Office11PainterMidColor(), dark = p.Office11PainterDarkColor();
    // The check of the last row compares distances to these two colours and would mean nothing if
    // they were equal.
    ASSERT_NE(Rgb(mid), Rgb(dark));
    {
        TCanvasOnDib c(30, 30);
        DrawCell(p, &c.canvas, cxbsNormal, false);
        EXPECT_TRUE(Is(c.dib.At(10, 10), mid));
        EXPECT_TRUE(Is(c.dib.At(10, 16), mid)) << "the gradient starts at the first colour";
        // The last row lies between the two colours, nearer the dark one.
        const TRgb last = c.dib.At(10, 19), m = RgbOf(Rgb(mid)), d = RgbOf(Rgb(dark));
        // Laid out as arrays of int so that the three channels go through the same loop and the
        // differences can be negative before std::abs.
        const int lastRgb[] = {last.r, last.g, last.b}, midRgb[] = {m.r, m.g, m.b}, darkRgb[] = {d.r, d.g, d.b};
        // With mid at 100 and dark at 60, for example, the last row must lie between 60 and 100
        // and closer to 60, which means below 80. An exact value is not demanded, since a gradient
        // need not reach its end colour within the last row.
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(std::min(midRgb[i], darkRgb[i]), lastRgb[i]) << i;
            EXPECT_GE(std::max(midRgb[i], darkRgb[i]), lastRgb[i]) << i;
            // When both ends share a channel value, the two limits above already force the pixel
            // to that value. The strict comparison would then be 0 < 0 and fail wrongly, so it is
            // skipped.
            if (midRgb[i] != darkRgb[i]) {
                EXPECT_LT(std::abs(lastRgb[i] - darkRgb[i]), std::abs(lastRgb[i] - midRgb[i])) << i;
            }
        }
        EXPECT_TRUE(IsWhite(c.dib.At(10, 20))) << "no underline out of the hot state";
        EXPECT_TRUE(IsWhite(c.dib.At(4, 19)));
    }
    {
        TCanvasOnDib c(30, 30);
        // The state is pressed, not normal, and the expected colour is still the middle one: this
        // drawing has no face of its own for the pressed state.
        DrawCell(p, &c.canvas, cxbsPressed, true);
        EXPECT_TRUE(Is(c.dib.At(10, 10), mid));
        EXPECT_TRUE(Is(c.dib.At(10, 19), mid)) << "one colour to the bottom";
    }
}

TEST(Office11PainterCells, CustomDrawingKeepsTheBackgroundButNotTheText) {
    TNoScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    std::vector<TRect> asked;
    // Returning true tells the painter that the background is done. The handler paints nothing
    // itself, so the canvas stays white wherever the painter respects the answer.
    auto handler = [&](TcxCanvas*, const TRect& bounds) {
        asked.push_back(bounds);
        return true;
    };
    TCanvasOnDib c(30, 30);
    DrawCell(p, &c.canvas, cxbsNormal, false, L"WWW", handler);
    ASSERT_EQ(asked.size(), 1u);
    // The handler is asked once and receives the bounds of the cell, not the smaller text
    // rectangle 6, 6, 24, 16.
    EXPECT_TRUE(SameRect(asked[0], TRect{5, 5, 25, 20}));
    // Both probes lie below the text area, which ends at row 15. White here can therefore be
    // trusted to mean a skipped background, whatever pixels the font produced.
    EXPECT_TRUE(IsWhite(c.dib.At(10, 18)));
    EXPECT_TRUE(IsWhite(c.dib.At(23, 17)));
    EXPECT_TRUE(AnyPixelIs(c, TRect{6, 6, 24, 16}, clRed)) << "the text is drawn in its colour";
    // The brush has to be solid again once the text is drawn, or a later fill on the same canvas
    // would inherit a style its caller did not choose.
    EXPECT_EQ(c.canvas.GetBrush()->Style(), bsSolid);
}

TEST(Office11PainterCells, StateCellFillsItsWholeBackgroundWhenTheFlagIsClear) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    const TColor mid = p.Office11PainterMidColor();
    for (bool flag : {false, true}) {
        TCanvasOnDib c(20, 20);
        // The flag works the opposite way to the last argument of DrawCellContent: true asks for
        // the gradient at the bottom, false for one colour throughout.
        p.DrawStateCellWithBorder(&c.canvas, TRect{0, 0, 20, 20}, 0, flag, cxbsNormal);
        EXPECT_TRUE(Is(c.dib.At(10, 5), mid)) << flag;
        // Row 18 of 20 lies in the part where the gradient has left its first colour, while row 5
        // is above it in both runs. Comparing with !flag covers the two cases in one line.
        EXPECT_EQ(Is(c.dib.At(10, 18), mid), !flag) << flag;
    }
}

TEST(Office11PainterHeaders, HeaderDrawsItsOwnBackgroundAndIgnoresCustomDrawing) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    int calls = 0;
    TCanvasOnDib c(40, 20);
    p.DrawHeader(&c.canvas, TRect{0, 0, 40, 20}, TRect{2, 2, 38, 16}, 0, cxBordersAll, cxbsNormal, taLeftJustify,
                 vaTop, false, false, std::wstring(), nullptr, clBlack, clYellow,
                 [&](TcxCanvas*, const TRect&) {
                     // Counts the call and claims the background as drawn. If the header did
                     // consult the handler, the count would rise and the background could be left
                     // out, so either of the checks below would show it.
                     ++calls;
                     return true;
                 },
                 true, true);
    EXPECT_EQ(calls, 0);
    // The probe sits in the middle of the face, away from the frame, and the text is empty, so
    // nothing but the background can decide this pixel.
    EXPECT_TRUE(Is(c.dib.At(20, 8), p.Office11PainterMidColor()));
    EXPECT_TRUE(Is(c.dib.At(20, 19), p.Office11PainterLineColor())) << "the frame's bottom row";
}

TEST(Office11PainterHeaders, PressedSectionIsTheNormalOneInverted) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    auto draw = [&](TcxButtonState state) {
        // Built on the heap so that the lambda can hand the canvas back and both results stay
        // alive side by side for the comparison.
        auto c = std::make_unique<TCanvasOnDib>(40, 20);
        p.DrawHeaderControlSection(&c->canvas, TRect{0, 0, 40, 20}, TRect{2, 2, 38, 16}, 0, cxBordersAll, state,
                                   taLeftJustify, vaTop, false, false, std::wstring(), nullptr, clBlack, clYellow);
        return c;
    };
    const auto normal = draw(cxbsNormal), pressed = draw(cxbsPressed);
    // Anchors the normal drawing first. Without it, a section that drew nothing normally and plain
    // black when pressed would also count as inverted.
    EXPECT_TRUE(Is(normal->dib.At(20, 8), p.Office11PainterMidColor()));
    // One point in the face, then the top left corner, the right column and the bottom row: the
    // inversion must cover the frame as well as the face.
    for (const TPoint pt : {TPoint{20, 8}, TPoint{0, 0}, TPoint{39, 10}, TPoint{20, 19}}) {
        const TRgb n = normal->dib.At(pt.x, pt.y), q = pressed->dib.At(pt.x, pt.y);
        // Inversion replaces a channel value n by 255 - n, so 200 becomes 55 and white becomes
        // black. The tolerance is 0 because no rounding is involved.
        EXPECT_TRUE(Near(q, TRgb{255 - n.r, 255 - n.g, 255 - n.b}, 0))
            << pt.x << "," << pt.y;
    }
}

TEST(Office11PainterHeaders, HeaderWithArrowsFillsInsideTheBoundsAndCentresItsText) {
    TNoScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    // The empty braces clear the fields that are not set below, so the drawing does not depend on
    // leftover stack contents.
    ViewParams params{};
    params.Color = static_cast<TColor>(Green);
    params.TextColor = clRed;
    const TRect bounds{0, 0, 60, 14};
    {
        TCanvasOnDib c(60, 14);
        // Both arrows are requested and no custom drawing handler is passed. At 60 pixels wide,
        // the middle is free for the text and the left arrow is looked for in the first 14
        // columns.
        p.DrawHeaderWithArrows(&c.canvas, bounds, L"WW", 0, params, cxHeaderLeftArrow | cxHeaderRightArrow, 0, {});
        EXPECT_TRUE(IsWhite(c.dib.At(30, 0))) << "a pixel inside the bounds";
        // Column 18 lies between the left arrow's area and the range where the text is searched,
        // so it shows the plain background colour from params.
        EXPECT_TRUE(Is(c.dib.At(18, 7), static_cast<TColor>(Green)));
        EXPECT_TRUE(AnyPixelIs(c, TRect{20, 1, 40, 13}, clRed));
        // Text aligned to the left would put red pixels in these columns. The arrow found there by
        // the next check is in the window text colour, so it does not disturb this one.
        EXPECT_FALSE(AnyPixelIs(c, TRect{1, 1, 14, 13}, clRed)) << "the text is centred";
        EXPECT_TRUE(AnyPixelIs(c, TRect{0, 0, 14, 14}, clWindowText)) << "left arrow";
        EXPECT_EQ(c.canvas.GetBrush()->Style(), bsSolid);
    }
    {
        TCanvasOnDib c(60, 14);
        // With no text and no arrows the background is the one thing that could colour the probed
        // pixel, so white proves that the handler's answer was respected.
        p.DrawHeaderWithArrows(&c.canvas, bounds, std::wstring(), 0, params, 0, 0,
                               [](TcxCanvas*, const TRect&) { return true; });
        EXPECT_TRUE(IsWhite(c.dib.At(18, 7))) << "the handler drew the background";
    }
}

TEST(Office11PainterNavigator, ButtonFaceByStateFramedOnItsClosedSides) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    const TRect bounds{0, 0, 20, 12}, arrow{8, 4, 12, 8};
    struct TCase {
        bool isNext;
        TcxButtonState state;
        TColor face;
    };
    // The disabled button keeps the normal Office face here, although ButtonFaceColor answers
    // clBtnFace for the disabled state. The navigator must not be switched to that method without
    // a change in looks.
    const TCase cases[] = {{false, cxbsNormal, Office11FaceColor()},
                           {true, cxbsHot, Office11HotColor()},
                           {false, cxbsPressed, Office11PressedColor()},
                           {true, cxbsDisabled, Office11FaceColor()}};
    for (const TCase& k : cases) {
        TCanvasOnDib c(20, 12);
        p.DrawNavigatorButtonContent(&c.canvas, bounds, arrow, k.isNext, k.state);
        // The side facing the other button stays open: the right edge, column 19, for the next
        // button and the left edge, column 0, for the previous one. The opposite edge carries the
        // border.
        const int openX = k.isNext ? 19 : 0, closedX = k.isNext ? 0 : 19;
        // The point lies inside the border and outside the arrow rectangle 8, 4, 12, 8, so it
        // shows the bare face.
        EXPECT_TRUE(Is(c.dib.At(3, 3), k.face)) << k.isNext << " " << k.state;
        EXPECT_TRUE(Is(c.dib.At(openX, 6), k.face)) << k.isNext << " " << k.state;
        EXPECT_TRUE(Is(c.dib.At(closedX, 6), Office11ControlBorderColor())) << k.isNext << " " << k.state;
        EXPECT_TRUE(Is(c.dib.At(5, 0), Office11ControlBorderColor())) << k.isNext << " " << k.state;
        // The arrow's colour is taken from ButtonGlyphColor for the same state, so a change of the
        // glyph rule carries over to this check. The exact arrow shape is left open.
        EXPECT_TRUE(AnyPixelIs(c, arrow, p.ButtonGlyphColor(k.state, clDefault))) << k.isNext << " " << k.state;
    }
}

TEST(Office11PainterOthers, BevelShapeEdgesInTheButtonTextColour) {
    std::optional<TSystemFactsScope> facts{std::in_place};
    // An unusual value for the button text colour: black would also come out of a pen left at its
    // default, while this blue can come only from the system colour.
    facts->SetSystemColor(COLOR_BTNTEXT, RGB(10, 20, 160));
    TcxOffice11LookAndFeelPainter p;
    TCanvasOnDib c(10, 10);
    // Three groups of points are passed, at rows 1, 4 and 7. The first and the third appear in the
    // button text colour; nothing of the middle group reaches the canvas at the probed column.
    p.DrawBevelShapeEdges(&c.canvas, {TPoint{0, 1}, TPoint{8, 1}}, {TPoint{0, 4}, TPoint{8, 4}},
                          {TPoint{0, 7}, TPoint{8, 7}});
    EXPECT_TRUE(Is(c.dib.At(4, 1), RGB(10, 20, 160)));
    EXPECT_TRUE(IsWhite(c.dib.At(4, 4)));
    EXPECT_TRUE(Is(c.dib.At(4, 7), RGB(10, 20, 160)));
}

// ---------------------------------------------------------------------------
// Expand box
// ---------------------------------------------------------------------------

TEST(Office11PainterExpandBox, CornersMixWithTheBackgroundOfEachDraw) {
    TcxOffice11LookAndFeelPainter p;
    struct TCase {
        COLORREF background;
        TRgb topLeft, bottomRight;
    };
    // Going from white to black moves each listed channel by 191, about three quarters of 255, so
    // the background carries roughly that weight in a corner: 40 over black becomes 231 over
    // white. The white case is repeated after the black one to catch a box image that keeps the
    // corners mixed for an earlier background.
    const TCase cases[] = {{RGB(255, 255, 255), {231, 235, 239}, {203, 209, 215}},
                           {RGB(0, 0, 0), {40, 44, 48}, {12, 18, 24}},
                           {RGB(255, 255, 255), {231, 235, 239}, {203, 209, 215}}};
    for (bool expanded : {false, true})
        for (const TCase& tc : cases) {
            TCanvasOnDib c(11, 11);
            Fill(c, 11, 11, tc.background);
            // The red passed as the last argument must leave no trace in the corners, whose
            // expected values are shades of grey and blue.
            p.DrawExpandBox(&c.canvas, TRect{0, 0, 11, 11}, expanded, clRed);
            // One step of tolerance leaves room for rounding in the mix.
            EXPECT_TRUE(Near(c.dib.At(0, 0), tc.topLeft, 1)) << "expanded " << expanded;
            EXPECT_TRUE(Near(c.dib.At(10, 10), tc.bottomRight, 1)) << "expanded " << expanded;
            // The remaining corners share the colour of the bottom right one; the top left corner
            // alone is lighter.
            EXPECT_TRUE(Near(c.dib.At(0, 10), tc.bottomRight, 1));
            EXPECT_TRUE(Near(c.dib.At(10, 0), tc.bottomRight, 1));
        }
}

TEST(Office11PainterExpandBox, PlusAndMinusDifferAndTheSmallBoxIsTheSame) {
    TcxOffice11LookAndFeelPainter p;
    TCanvasOnDib plus(11, 11), minus(11, 11), small(11, 11);
    p.DrawExpandBox(&plus.canvas, TRect{0, 0, 11, 11}, false, clDefault);
    p.DrawExpandBox(&minus.canvas, TRect{0, 0, 11, 11}, true, clDefault);
    // Drawn with other colours than the large box and still expected to match it pixel for pixel,
    // so the colour arguments have no effect on the result.
    p.DrawSmallExpandBox(&small.canvas, TRect{0, 0, 11, 11}, false, clRed, clBlue);
    bool differ = false, same = true;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            // The marks must differ in at least one pixel, while the small collapsed box may not
            // differ from the large collapsed one in any. Both answers are gathered in one pass.
            differ = differ || !Near(plus.dib.At(x, y), minus.dib.At(x, y), 0);
            same = same && Near(plus.dib.At(x, y), small.dib.At(x, y), 0);
        }
    EXPECT_TRUE(differ);
    EXPECT_TRUE(same);
}

// ---------------------------------------------------------------------------
// Other drawing, one probe each
// ---------------------------------------------------------------------------

TEST(Office11PainterOthers, OneProbeEach) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    struct TCase {
        const char* name;
        std::function<void(TcxCanvas*)> draw;
        int x, y;
        TColor expected;
    };
    // The expected colours are worked out while the table is built, the drawing happens later in
    // the loop. Both fall within the lifetime of scheme, which has to outlast the loop. The
    // lambdas hold p by reference for the same reason.
    const TCase cases[] = {
        {"strip normal fills the hot colour",
         [&](TcxCanvas* c) { p.UltraFlatDrawButtonStrip(c, TRect{0, 0, 10, 10}, cxbsNormal, bLeft); }, 5, 5,
         Office11HotColor()},
        {"strip frames in the border colour",
         [&](TcxCanvas* c) { p.UltraFlatDrawButtonStrip(c, TRect{0, 0, 10, 10}, cxbsNormal, bLeft); }, 0, 5,
         Office11BorderColor()},
        {"strip disabled fills the mid colour",
         [&](TcxCanvas* c) { p.UltraFlatDrawButtonStrip(c, TRect{0, 0, 10, 10}, cxbsDisabled, 0); }, 5, 5,
         p.Office11PainterMidColor()},
        {"checked toggle draws the strip",
         [&](TcxCanvas* c) { p.DrawToggleButtonFace(c, TRect{0, 0, 10, 10}, true, cxbsNormal); }, 5, 5,
         Office11HotColor()},
        {"separator dark", [&](TcxCanvas* c) { p.DrawSeparatorLine(c, TRect{0, 0, 10, 2}); }, 0, 0,
         Office11LineDarkColor()},
        {"separator light", [&](TcxCanvas* c) { p.DrawSeparatorLine(c, TRect{0, 0, 10, 2}); }, 5, 1,
         Office11LineLightColor()},
        {"separator leaves (0, 1)", [&](TcxCanvas* c) { p.DrawSeparatorLine(c, TRect{0, 0, 10, 2}); }, 0, 1,
         static_cast<TColor>(Green)},
        {"separator leaves (9, 0)", [&](TcxCanvas* c) { p.DrawSeparatorLine(c, TRect{0, 0, 10, 2}); }, 9, 0,
         static_cast<TColor>(Green)},
        {"hot filter button frames in the hot frame colour",
         [&](TcxCanvas* c) { p.DrawFilterDropButton(c, TRect{0, 0, 10, 10}, cxbsHot, false); }, 0, 5,
         Office11HotFrameColor()},
        {"normal filter button frames in the line colour",
         [&](TcxCanvas* c) { p.DrawFilterDropButton(c, TRect{0, 0, 10, 10}, cxbsNormal, false); }, 0, 5,
         p.Office11PainterLineColor()},
        {"pressed filter button fills the pressed colour",
         [&](TcxCanvas* c) { p.DrawFilterDropButton(c, TRect{0, 0, 10, 10}, cxbsPressed, true); }, 1, 1,
         Office11PressedColor()},
        {"raised panel fills to the edge",
         [&](TcxCanvas* c) {
             // DrawRaisedPanel takes its rectangle by reference and could shrink it, so it needs a
             // variable of its own.
             TRect r{0, 0, 10, 10};
             p.DrawRaisedPanel(c, r);
             // A changed rectangle is turned into a red pixel at (0, 0), the very point this case
             // probes. One probe thus checks both the fill and that the rectangle comes back
             // unchanged.
             if (r.left != 0 || r.top != 0 || r.right != 10 || r.bottom != 10) c->FillRect(TRect{0, 0, 1, 1}, clRed);
         },
         0, 0, Office11FaceColor()},
        {"panel background first row", [&](TcxCanvas* c) { p.FillPanelBackground(c, TRect{0, 0, 10, 10}); }, 5, 0,
         Office11GradientLightColor()},
        {"control frame", [&](TcxCanvas* c) { p.DrawControlFrame(c, TRect{0, 0, 10, 10}); }, 0, 5,
         Office11BorderColor()},
        {"panel border", [&](TcxCanvas* c) { p.DrawPanelBorder(c, TRect{0, 0, 10, 10}); }, 9, 5,
         Office11ControlBorderColor()},
        {"split line ignores the index",
         [&](TcxCanvas* c) { p.DrawSplitLine(c, TRect{0, 0, 10, 10}, 1, bTop); }, 5, 0, Office11BorderColor()},
        {"button frame hot", [&](TcxCanvas* c) { p.DrawButtonFrame(c, TRect{0, 0, 10, 10}, cxbsHot); }, 0, 0,
         Office11HotFrameColor()},
        {"button frame disabled",
         [&](TcxCanvas* c) { p.DrawButtonFrame(c, TRect{0, 0, 10, 10}, cxbsDisabled); }, 0, 0,
         Office11DisabledTextColor()},
        {"button frame default: second ring",
         [&](TcxCanvas* c) { p.DrawButtonFrame(c, TRect{0, 0, 10, 10}, cxbsDefault); }, 1, 1, clWindowFrame},
        {"button frame normal", [&](TcxCanvas* c) { p.DrawButtonFrame(c, TRect{0, 0, 10, 10}, cxbsNormal); }, 0, 0,
         clBtnText},
        {"content panel one colour",
         [&](TcxCanvas* c) { p.DrawContentPanel(c, nullptr, TRect{0, 0, 10, 10}, clYellow, clDefault); }, 5, 9,
         clYellow},
        {"content panel gradient top",
         [&](TcxCanvas* c) { p.DrawContentPanel(c, nullptr, TRect{0, 0, 10, 10}, clYellow, clBlue); }, 5, 0,
         clYellow},
        {"rounded panel frame", [&](TcxCanvas* c) { p.DrawRoundedPanel(c, TRect{0, 0, 10, 10}); }, 0, 5,
         Office11BorderColor()},
        {"rounded panel top", [&](TcxCanvas* c) { p.DrawRoundedPanel(c, TRect{0, 0, 10, 10}); }, 5, 1,
         Office11LightFaceColor()},
        {"bevel", [&](TcxCanvas* c) { p.DrawBevelBorder(c, TRect{0, 0, 10, 10}); }, 0, 0, clBtnText},
        {"footer frame in the line colour", [&](TcxCanvas* c) { p.DrawFooterFrame(c, TRect{0, 0, 10, 10}); }, 9, 5,
         Office11LineDarkColor()},
        {"hot button without text", [&](TcxCanvas* c) { p.DrawButtonNoText(c, TRect{0, 0, 10, 10}, cxbsHot, clRed); },
         0, 0, Office11HotFrameColor()},
        {"list popup separator starts 8 right of the gutter",
         [&](TcxCanvas* c) { p.DrawListPopupSeparator(c, TRect{0, 0, 10, 10}, TRect{0, 0, 1, 10}); }, 9, 4,
         Office11LineDarkColor()},
        {"list popup separator not before",
         [&](TcxCanvas* c) { p.DrawListPopupSeparator(c, TRect{0, 0, 10, 10}, TRect{0, 0, 1, 10}); }, 8, 4,
         static_cast<TColor>(RGB(255, 255, 255))},
        {"list popup selection fill",
         [&](TcxCanvas* c) { p.DrawListPopupSelection(c, TRect{0, 0, 10, 10}, TRect{0, 0, 1, 10}); }, 5, 5,
         Office11HotColor()},
        {"list popup border raised",
         [&](TcxCanvas* c) { p.DrawListPopupBorder(c, TRect{0, 0, 10, 10}, true); }, 0, 5, Office11BorderColor()},
        {"list popup border fill",
         [&](TcxCanvas* c) { p.DrawListPopupBorder(c, TRect{0, 0, 10, 10}, true); }, 5, 5, Office11WindowColor()},
        {"gutter top-left",
         [&](TcxCanvas* c) { p.DrawListPopupGutter(c, TRect{0, 0, 10, 10}); }, 0, 5, Office11GradientLightColor()},
    };
    for (const TCase& tc : cases) {
        // A new canvas for each case, so that two cases drawing the same thing with different
        // probes stay independent.
        TCanvasOnDib c(10, 10);
        // True for names that begin with "separator", not for "list popup separator". The line
        // pair is staggered: dark starts at (0, 0) and leaves (9, 0), light leaves (0, 1). Green
        // shows those gaps even if a line colour were white. The list popup cases keep the white
        // ground that one of them expects at column 8: the gutter ends at 1, plus 8 gives 9 as the
        // first painted column.
        if (std::string(tc.name).rfind("separator", 0) == 0) Fill(c, 10, 10, Green);
        tc.draw(&c.canvas);
        EXPECT_TRUE(Is(c.dib.At(tc.x, tc.y), tc.expected)) << tc.name;
    }
}

TEST(Office11PainterOthers, SizeGripIsTheColourUnitsGripAndEdgesUseTheLinePair) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    TCanvasOnDib a(16, 16), b(16, 16);
    p.DrawSizeGrip(&a.canvas, TRect{0, 0, 16, 16});
    // The reference picture, painted straight to the device context with default colours. The
    // painter must add nothing of its own to it.
    Office11PaintSizeGrip(b.dib.DC(), TRect{0, 0, 16, 16}, clDefault, clDefault);
    // The second flag guards the first: two blank canvases would also be the same.
    bool same = true, drawn = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            same = same && Near(a.dib.At(x, y), b.dib.At(x, y), 0);
            drawn = drawn || !IsWhite(a.dib.At(x, y));
        }
    EXPECT_TRUE(same);
    EXPECT_TRUE(drawn);
    // Both variables start red, so an output parameter that was not written would show up in the
    // comparisons below.
    TColor dark = clRed, light = clRed;
    p.EdgeColors(dark, light);
    EXPECT_EQ(dark, Office11LineDarkColor());
    EXPECT_EQ(light, Office11LineLightColor());
}

// The sum of the channel differences, from 0 for equal colours to 765 for opposite ones such as
// yellow and blue. It is used to ask which of two colours a pixel is nearer to.
int Distance(TRgb a, TColor c) {
    const TRgb b = RgbOf(Rgb(c));
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(Office11PainterOthers, GradientsRunDownwards) {
    TOliveScheme scheme;
    TcxOffice11LookAndFeelPainter p;
    struct TCase {
        const char* name;
        std::function<void(TcxCanvas*)> draw;
        TColor top, bottom;
    };
    const TCase cases[] = {
        {"panel background", [&](TcxCanvas* c) { p.FillPanelBackground(c, TRect{0, 0, 10, 20}); },
         Office11GradientLightColor(), Office11GradientDarkColor()},
        {"content panel", [&](TcxCanvas* c) { p.DrawContentPanel(c, nullptr, TRect{0, 0, 10, 20}, clYellow, clBlue); },
         clYellow, clBlue},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(10, 20);
        tc.draw(&c.canvas);
        // With equal ends both distances would be the same and the strict comparisons below would
        // fail for a reason that has nothing to do with direction.
        ASSERT_NE(Rgb(tc.top), Rgb(tc.bottom)) << tc.name;
        // Asking for the nearer end settles the direction without demanding that the last row
        // reach the end colour exactly. A gradient drawn upwards or sideways would fail one of the
        // two checks.
        EXPECT_LT(Distance(c.dib.At(5, 19), tc.bottom), Distance(c.dib.At(5, 19), tc.top)) << tc.name;
        EXPECT_LT(Distance(c.dib.At(5, 0), tc.top), Distance(c.dib.At(5, 0), tc.bottom)) << tc.name;
    }
}

// ---------------------------------------------------------------------------
// Delegation to the painter of the native style
// ---------------------------------------------------------------------------

// Records what reaches it; style id 3.
class TNativeProbe : public TcxCustomLookAndFeelPainter {
public:
    // Kept outside the probe, in the test that reads it, because the probe itself is handed over
    // to the manager.
    struct TLog {
        std::vector<std::string> calls;
        TRect rect{};
        // The value -1 stands for no call so far, so a missing call cannot pass as the first
        // enumerator, which is often 0.
        int part = -1, state = -1;
        bool horizontal = false;
    };
    explicit TNativeProbe(TLog* log) : log_(log) {}
    std::wstring StyleName() override { return L"NativeProbe"; }
    // This id is what ties the probe to the delegation: the Office-11 painter is expected to look
    // for a painter registered under lfsNative.
    int StyleId() override { return lfsNative; }
    int ScrollBarMinimalThumbSize(bool vertical) override {
        log_->calls.push_back(vertical ? "thumb size vertical" : "thumb size");
        // Differs from 8, the size that the Office-11 painter answers without a native painter, so
        // the returned number alone shows who was asked.
        return 21;
    }
    // Stores the arguments and leaves the canvas alone. Any pixel that changes during the call
    // therefore comes from the caller.
    void PaintScrollBarPart(TcxCanvas*, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) override {
        log_->calls.push_back("scroll bar part");
        log_->horizontal = horizontal;
        log_->rect = rect;
        log_->part = part;
        log_->state = state;
    }
    void DrawNavigatorButton(TcxCanvas*, const TRect& rect, TcxButtonState state) override {
        log_->calls.push_back("navigator button");
        log_->rect = rect;
        log_->state = state;
    }
    void DrawGroupBoxBorder(TcxCanvas*, const TRect& rect, bool, int, TcxBorders) override {
        log_->calls.push_back("group box");
        log_->rect = rect;
    }
    // A colour that the fallback does not give, and a call that is not logged: the number of
    // entries in calls counts the border drawing alone.
    TColor GroupBoxCaptionColor(bool, int) override { return clFuchsia; }

private:
    // Not owned. The log belongs to the test and may go away before the probe does; that is
    // harmless as long as the probe has no destructor that writes to it.
    TLog* log_;
};

// A registry of the two flat painters alone (no native painter), for what
// the Office-11 painter draws on its own; the built-in registry comes back
// when the test ends.
struct TRegistryWithoutNative {
    // As a member it is set up before the constructor body runs, so the registrations below go
    // into the test's registry and not into the built-in one. Its destruction brings the built-in
    // one back.
    testsupport::TUnitPainterRegistryScope registry;
    TRegistryWithoutNative() {
        cxLookAndFeelPaintersManager()->Register(new TcxOffice11LookAndFeelPainter);
        cxLookAndFeelPaintersManager()->Register(new TcxUltraFlatLookAndFeelPainter);
        // Called once both painters are registered, so that whoever reacts to the change finds the
        // finished registry and not a half filled one.
        GetRootLookAndFeel()->NotifyAllChanged();
    }
};

TEST(Office11PainterDelegation, WithoutANativePainterScrollBarsAreTheUltraFlatOnes) {
    TRegistryWithoutNative registry;
    ASSERT_NE(cxLookAndFeelPaintersManager(), nullptr);
    TcxCustomLookAndFeelPainter* none = nullptr;
    // The premise of the whole test. With a native painter present, the comparisons below would
    // measure that painter instead of the ultra-flat rule.
    ASSERT_FALSE(cxLookAndFeelPaintersManager()->TryFindByStyle(lfsNative, none));
    TcxOffice11LookAndFeelPainter office;
    TcxUltraFlatLookAndFeelPainter flat;
    EXPECT_EQ(office.ScrollBarMinimalThumbSize(true), 8);
    // The ultra-flat rule, drawn with this painter's button colours.
    for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown})
        for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
            TCanvasOnDib a(17, 17), b(17, 17);
            office.PaintScrollBarPart(&a.canvas, true, TRect{0, 0, 17, 17}, part, state);
            // The qualified name skips the virtual dispatch and runs the ultra-flat version on the
            // same object. Colours are still asked from the Office-11 overrides, so equal pixels
            // mean equal rule and equal colours.
            office.TcxUltraFlatLookAndFeelPainter::PaintScrollBarPart(&b.canvas, true, TRect{0, 0, 17, 17}, part,
                                                                      state);
            bool same = true;
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 17; ++x) same = same && Near(a.dib.At(x, y), b.dib.At(x, y), 0);
            EXPECT_TRUE(same) << "part " << part << " state " << state;
        }
    // Page areas and the disabled thumb owe nothing to the colours: they are
    // the ultra-flat painter's own pixels.
    for (TcxScrollBarPart part : {sbpThumbnail, sbpPageUp, sbpPageDown})
        for (TcxButtonState state : {cxbsNormal, cxbsPressed, cxbsDisabled}) {
            // An enabled thumb takes the painter's own button colours, which differ between the
            // two painters, so just its disabled form can be compared here.
            if (part == sbpThumbnail && state != cxbsDisabled) continue;
            TCanvasOnDib a(17, 17), b(17, 17);
            office.PaintScrollBarPart(&a.canvas, true, TRect{0, 0, 17, 17}, part, state);
            // Drawn by a separate ultra-flat object this time, so neither the rule nor the colours
            // can come from the Office-11 class.
            flat.PaintScrollBarPart(&b.canvas, true, TRect{0, 0, 17, 17}, part, state);
            bool same = true;
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 17; ++x) same = same && Near(a.dib.At(x, y), b.dib.At(x, y), 0);
            EXPECT_TRUE(same) << "part " << part << " state " << state;
        }
}

TEST(Office11PainterDelegation, ANativePainterReceivesTheCallsWithTheirArguments) {
    TRegistryWithoutNative registry;
    TNativeProbe::TLog log;
    TcxOffice11LookAndFeelPainter p;
    TCanvasOnDib c(20, 20);
    // The probe is registered after p was constructed. The painter must therefore find the native
    // one at the time of a call; a lookup done once in its constructor would miss it.
    ASSERT_TRUE(cxLookAndFeelPaintersManager()->Register(new TNativeProbe(&log)));
    // The second round shows that delegation still works after the first use, with the log emptied
    // in between so that old entries cannot satisfy the checks.
    for (int round = 0; round < 2; ++round) {
        log = {};
        EXPECT_EQ(p.ScrollBarMinimalThumbSize(true), 21);
        // The four sides of the rectangle are different numbers, so swapped or adjusted
        // coordinates would be noticed.
        p.PaintScrollBarPart(&c.canvas, true, TRect{1, 2, 15, 16}, sbpPageDown, cxbsPressed);
        EXPECT_TRUE(log.horizontal);
        EXPECT_TRUE(SameRect(log.rect, TRect{1, 2, 15, 16}));
        EXPECT_EQ(log.part, sbpPageDown);
        EXPECT_EQ(log.state, cxbsPressed);
        p.DrawNavigatorButton(&c.canvas, TRect{3, 4, 10, 12}, cxbsHot);
        EXPECT_TRUE(SameRect(log.rect, TRect{3, 4, 10, 12}));
        EXPECT_EQ(log.state, cxbsHot);
        const std::vector<std::string> expected{"thumb size vertical", "scroll bar part", "navigator button"};
        // Comparing the complete list checks the order and that each call arrived exactly once,
        // with nothing else beside it.
        EXPECT_EQ(log.calls, expected) << "round " << round;
    }
    // White everywhere also shows that the Office-11 painter did not draw its own version in
    // addition to passing the call on.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_TRUE(IsWhite(c.dib.At(x, y))) << "the probe draws nothing";
}

TEST(Office11PainterDelegation, GroupBoxesGoToTheNativePainterOnlyWithButtonThemes) {
    TRegistryWithoutNative registry;
    TNativeProbe::TLog log;
    TcxOffice11LookAndFeelPainter p;
    ASSERT_TRUE(cxLookAndFeelPaintersManager()->Register(new TNativeProbe(&log)));
    {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(false);
        TCanvasOnDib c(10, 10);
        // Drawn with the top border alone, which is why the probe below looks at row 0.
        p.DrawGroupBoxBorder(&c.canvas, TRect{0, 0, 10, 10}, true, 0, bTop);
        EXPECT_TRUE(log.calls.empty());
        EXPECT_TRUE(Is(c.dib.At(5, 0), clHighlight)) << "the ultra-flat rule";
        EXPECT_EQ(p.GroupBoxCaptionColor(true, 0), clWindowText);
    }
    {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(true);
        // Switching themes on in the facts does not guarantee that button themes can be used on
        // the machine running the test. The answer is taken from the theme manager, and the
        // expectations follow it in both directions.
        const bool usable = AreThemesUsable(ThemedObjectTypeBit(totButton));
        TCanvasOnDib c(10, 10);
        p.DrawGroupBoxBorder(&c.canvas, TRect{0, 0, 10, 10}, true, 0, bTop);
        // The log is not cleared between the blocks. The count of 1 relies on the first block
        // having left it empty, as that block checks.
        EXPECT_EQ(log.calls.size(), usable ? 1u : 0u);
        EXPECT_EQ(p.GroupBoxCaptionColor(true, 0), usable ? clFuchsia : clWindowText);
    }
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

TEST(Office11PainterRegistration, BothFlatPaintersAreRegisteredAndChosenByKind) {
    TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager();
    ASSERT_NE(manager, nullptr);
    // One painter is fetched by name and the other by style id, and the lines below cross-check
    // with the opposite lookup that both ways lead to the same object.
    TcxCustomLookAndFeelPainter* flat = manager->PainterByName(L"UltraFlat");
    TcxCustomLookAndFeelPainter* office = manager->PainterByStyle(lfsOffice11);
    ASSERT_NE(dynamic_cast<TcxUltraFlatLookAndFeelPainter*>(flat), nullptr);
    ASSERT_NE(dynamic_cast<TcxOffice11LookAndFeelPainter*>(office), nullptr);
    EXPECT_EQ(manager->PainterByStyle(lfsUltraFlat), flat);
    // Written in lower case although StyleName answers "Office11", so the lookup by name must
    // ignore case.
    EXPECT_EQ(manager->PainterByName(L"office11"), office);
    EXPECT_EQ(GetRootLookAndFeel()->Painter(), flat);
    TcxLookAndFeel lf(nullptr);
    EXPECT_EQ(lf.Painter(), flat) << "inherits the root's kind";
    // An explicit kind takes over from the inherited one; the root itself is not touched, so no
    // clean-up is needed for later tests.
    lf.SetKind(lfOffice11);
    EXPECT_EQ(lf.Painter(), office);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(Office11PainterHandles, DrawingLeavesNoHandleBehind) {
    TcxOffice11LookAndFeelPainter p;
    auto drawAll = [&](TcxCanvas* c) {
        const TRect r{0, 0, 16, 16};
        // The five states are run through with the flags tied to the state, such as s == cxbsHot,
        // so that both values of a flag occur without a second loop.
        for (TcxButtonState s : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
            p.DrawButtonFrame(c, r, s);
            p.UltraFlatDrawButtonStrip(c, r, s, cxBordersAll);
            p.DrawNavigatorButton(c, r, s);
            p.DrawNavigatorButtonContent(c, r, TRect{4, 4, 12, 12}, s == cxbsHot, s);
            p.DrawCellContent(c, r, r, s, taCenter, vaCenter, false, true, L"Ab", nullptr, clBlack, clYellow, {},
                              s == cxbsPressed);
            p.DrawHeader(c, r, r, bLeft, cxBordersAll, s, taCenter, vaCenter, true, false, L"Ab", nullptr, clBlack,
                         clYellow, {});
            p.DrawHeaderControlSection(c, r, r, 0, cxBordersAll, s, taCenter, vaCenter, false, false, L"Ab",
                                       nullptr, clBlack, clYellow);
            p.DrawStateCellWithBorder(c, r, 0, s == cxbsHot, s);
            p.DrawFilterDropButton(c, r, s, s == cxbsHot);
            for (TcxScrollBarPart part : {sbpLineUp, sbpThumbnail, sbpPageUp})
                p.PaintScrollBarPart(c, false, r, part, s);
        }
        p.DrawControlFrame(c, r);
        p.DrawSeparatorLine(c, r);
        // The box is 11 by 11 and moved by 2 in both directions, which ends at 13 and still fits
        // the 16 by 16 canvas.
        p.DrawExpandBox(c, RectOffset(TRect{0, 0, 11, 11}, 2, 2), true, clDefault);
        p.DrawSmallExpandBox(c, TRect{0, 0, 11, 11}, false, clDefault, clDefault);
        // Drawn with and without neighbours, because the two cases build the side columns
        // differently and could each leave a pen or brush behind.
        p.DrawHeaderFrame(c, r, bLeft | bRight, cxBordersAll);
        p.DrawHeaderFrame(c, r, 0, cxBordersAll);
        p.DrawPanelBorder(c, r);
        // A copy, since DrawRaisedPanel wants a rectangle it may change and r is constant.
        TRect raised = r;
        p.DrawRaisedPanel(c, raised);
        p.DrawGroupBoxBorder(c, r, true, 0, cxBordersAll);
        p.DrawContentPanel(c, nullptr, r, clYellow, clBlue);
        // The single-colour form beside the gradient above, so that both ways of filling the panel
        // are counted.
        p.DrawContentPanel(c, nullptr, r, clYellow, clDefault);
        p.DrawBevelBorder(c, r);
        p.DrawRaisedBevelBorder(c, r);
        p.FillPanelBackground(c, r);
        p.DrawSplitLine(c, r, 0, cxBordersAll);
        p.DrawListPopupGutter(c, r);
        p.DrawRoundedPanel(c, r);
        p.DrawSizeGrip(c, r);
        p.DrawListPopupBorder(c, r, true);
        p.DrawListPopupSelection(c, r, TRect{0, 0, 2, 16});
        p.DrawListPopupSeparator(c, r, TRect{0, 0, 2, 16});
        p.DrawSortMark(c, r, true);
        p.DrawSummarySortMark(c, r, true);
        ViewParams params{};
        params.Color = clYellow;
        p.DrawHeaderWithArrows(c, r, L"Ab", 0, params, cxHeaderLeftArrow | cxHeaderRightArrow, 0, {});
        p.DrawBevelShapeEdges(c, {TPoint{0, 1}, TPoint{8, 1}}, {TPoint{0, 4}, TPoint{8, 4}},
                              {TPoint{0, 7}, TPoint{8, 7}});
    };
    // Created before the counting starts, so the canvas's own device context and bitmap do not
    // enter the result. What remains is what the drawing calls leave behind.
    TCanvasOnDib c(16, 16);
    EXPECT_EQ(HandlesLeftBy([&] { drawAll(&c.canvas); }), 0);
}

}  // namespace office11_painter_tests
