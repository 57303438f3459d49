// The base painter's small controls and decorations: navigation buttons,
// header arrows, container borders, the progress bar and its text, markers,
// the clock face, the track bar, splitters, print-preview frames, the
// image-list glyph, selections, mark frames, edge decorations and the style
// details, drawn into 32-bit DIB sections and probed. System colours are set
// to distinct values through the system-facts seam.
#include "platform/graphics/imglist.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/skins/dxSkinsCore.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace painters_controls_test {

// The foundation's units are started once for the program by painters_test.cpp.

using testsupport::IsWhite;
using testsupport::HandlesLeftBy;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TRgb;
using testsupport::RgbOf;
using testsupport::Is;
using testsupport::SameRect;

// Checks the painter by drawing into a white DIB and reading single pixels back, so an expected
// colour tells which part of the drawing code reached that point. A test sets up system colours
// through TColors if it needs them, makes a painter and a TCanvasOnDib, calls a drawing method and
// probes the result through c.dib. Small painter subclasses override one virtual method to choose
// a colour, throw, record edge lines or name a style, which reaches branches the base painter does
// not take. Layout, colour-table and style-detail tests compare returned values instead. The last
// test runs the drawing calls again and counts the handles they leave.
constexpr COLORREF FaceRgb = RGB(200, 190, 180);
constexpr COLORREF ShadowRgb = RGB(100, 90, 80);
constexpr COLORREF HighlightRgb = RGB(250, 240, 10);
constexpr COLORREF TextRgb = RGB(10, 20, 160);
constexpr COLORREF DkShadowRgb = RGB(30, 60, 30);
constexpr COLORREF LightRgb = RGB(220, 250, 220);
constexpr COLORREF WindowRgb = RGB(240, 230, 250);
constexpr COLORREF WindowTextRgb = RGB(60, 0, 90);
constexpr COLORREF SelectionRgb = RGB(0, 120, 60);
// Pure colours for what the tests pass in themselves. None of the system colours above equals one
// of these or white, so a probe can tell a system colour from a caller's colour and from an
// untouched pixel. Green is what clLime draws, not the darker clGreen.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Green = RGB(0, 255, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

// A TColor value ($BBGGRR) as the colour of a pixel.
TRgb RgbOfColor(unsigned color) { return {int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)}; }
// The colour is given in blue, green, red order, so 0x800000 means {0, 0, 128}, navy, and 0x0000FF
// means red. The tolerance of 0 accepts only the exact value.
bool IsColor(TRgb p, unsigned color) { return Near(p, RgbOfColor(color), 0); }
bool Same(TRgb a, TRgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// System colours of their own for the lifetime of a test.
struct TColors {
    // Tests declare their TColors before the painter and the canvases. Locals are destroyed in
    // reverse order, so the overrides stay in force until the drawing objects are gone.
    TSystemFactsScope facts;
    TColors() {
        facts.SetSystemColor(COLOR_BTNFACE, FaceRgb);
        facts.SetSystemColor(COLOR_BTNSHADOW, ShadowRgb);
        facts.SetSystemColor(COLOR_BTNHIGHLIGHT, HighlightRgb);
        facts.SetSystemColor(COLOR_BTNTEXT, TextRgb);
        facts.SetSystemColor(COLOR_3DDKSHADOW, DkShadowRgb);
        facts.SetSystemColor(COLOR_3DLIGHT, LightRgb);
        facts.SetSystemColor(COLOR_WINDOW, WindowRgb);
        facts.SetSystemColor(COLOR_WINDOWTEXT, WindowTextRgb);
        facts.SetSystemColor(COLOR_HIGHLIGHT, SelectionRgb);
    }
};


// A COLORREF and a plain TColor both hold red in the low byte, so the cast keeps the colour. Tests
// use this to lay a background that differs from white, and afterwards to see whether the clip
// region lets drawing through everywhere.
void Fill(TCanvasOnDib& c, const TRect& r, COLORREF color) { c.canvas.FillRect(r, static_cast<TColor>(color)); }

// ---------------------------------------------------------------------------
// Navigation buttons
// ---------------------------------------------------------------------------

TEST(PainterNavigation, ArrowOfNextAndItsMirrorForPrevious) {
    TcxCustomLookAndFeelPainter p;
    // Points of the next arrow in a 7 x 7 square. Its slanted stroke starts at the left edge, is
    // two pixels wide per row and reaches x = 4 in the middle row, then returns to x = 0 at the
    // bottom. The off points lie right beside the stroke and would catch one that is too thick or
    // shifted.
    const TPoint on[] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {0, 6}};
    const TPoint off[] = {{2, 0}, {0, 1}, {5, 3}};
    for (const bool isNext : {true, false}) {
        TCanvasOnDib c(7, 7);
        p.DrawNavigationArrow(&c.canvas, TRect{0, 0, 7, 7}, isNext, clRed);
        // The previous arrow is the next one mirrored left to right.
        auto x = [&](int nextX) { return isNext ? nextX : 6 - nextX; };
        // For the previous arrow x is replaced by 6 - x, so the point (1, 0) is looked up at (5,
        // 0) and one table serves both directions.
        for (const TPoint& pt : on) EXPECT_TRUE(Is(c.dib.At(x(pt.x), pt.y), Red)) << isNext << " " << pt.x << "," << pt.y;
        for (const TPoint& pt : off) EXPECT_TRUE(IsWhite(c.dib.At(x(pt.x), pt.y))) << isNext << " " << pt.x << "," << pt.y;
        // The closing bar fills a whole column: x = 6 for the next arrow, x = 0 for the previous
        // one.
        for (int y = 0; y < 7; ++y) EXPECT_TRUE(Is(c.dib.At(x(6), y), Red)) << isNext << " row " << y;
    }
}

TEST(PainterNavigation, ButtonContentFramesTheSidesOfItsKind) {
    TColors colors;
    TcxCustomLookAndFeelPainter p;
    for (const bool pressed : {false, true}) {
        TCanvasOnDib c(20, 40);
        p.DrawNavigatorButtonContent(&c.canvas, TRect{0, 0, 20, 40}, TRect{6, 16, 13, 23}, true,
                                     pressed ? cxbsPressed : cxbsNormal);
        // The left column and the top row belong to the outer frame, which has the shadow colour
        // whether or not the button is pressed.
        EXPECT_TRUE(Is(c.dib.At(0, 20), ShadowRgb)) << pressed;
        EXPECT_TRUE(Is(c.dib.At(10, 0), ShadowRgb)) << pressed;
        EXPECT_TRUE(Is(c.dib.At(19, 20), FaceRgb)) << pressed;  // the open side
        // One pixel further in, the inner edge carries the pressed look: highlight when normal,
        // shadow when pressed.
        EXPECT_TRUE(Is(c.dib.At(1, 20), pressed ? ShadowRgb : HighlightRgb)) << pressed;
        // The arrow square starts at x = 6 and its bar is its seventh column, so the bar is at 6 +
        // 6 = 12.
        EXPECT_TRUE(Is(c.dib.At(12, 19), TextRgb)) << pressed;  // the arrow's closing column
    }
    // A previous button is open at the left.
    TCanvasOnDib previous(20, 40);
    p.DrawNavigatorButtonContent(&previous.canvas, TRect{0, 0, 20, 40}, TRect{6, 16, 13, 23}, false, cxbsNormal);
    EXPECT_TRUE(Is(previous.dib.At(0, 20), FaceRgb));
    EXPECT_TRUE(Is(previous.dib.At(19, 20), ShadowRgb));
    EXPECT_TRUE(Is(previous.dib.At(18, 20), FaceRgb));  // inner right edge: clBtnFace when not pressed
}

TEST(PainterNavigation, ButtonLayout) {
    TcxCustomLookAndFeelPainter p;
    // Input and expected output of one layout call. The rectangles are half-open, so {6, 46, 13,
    // 53} is a 7 x 7 arrow.
    struct TCase {
        const char* name;
        bool isNext, noText;
        TSize extent1, extent2;
        TRect bounds, expectedBounds, expectedArrow, expectedText;
    };
    // In the first case (100 - 33) / 2 rounds down to 33, the top of the button, and the arrow
    // starts 13 lower at 46. In the second the text of 50 exceeds the 48 available, so bounds grow
    // to -2 and 102 and the arrow moves up with them to -2 + 13 = 11. In the third both extents
    // fit into 48, so bounds stay as they were.
    const TCase cases[] = {
        // 6 + 3 x 7 + 6 = 33 high, centred; the arrow centred in it.
        {"next, no text", true, true, {50, 10}, {30, 10}, {0, 0, 20, 100}, {0, 33, 20, 66}, {6, 46, 13, 53}, {}},
        // The text area (2, 32, 20, 80) is 48 long, the text 50: 2 more on each end.
        {"next, long text", true, false, {50, 10}, {30, 10}, {0, 0, 20, 100}, {0, -2, 20, 102}, {7, 11, 14, 18},
         {2, 30, 20, 82}},
        {"previous, short text", false, false, {20, 10}, {30, 10}, {0, 0, 20, 100}, {0, 0, 20, 100},
         {5, 13, 12, 20}, {0, 32, 18, 80}},
    };
    for (const TCase& tc : cases) {
        // The call reads and changes bounds, so each case works on a copy. The text rectangle
        // starts out non-empty, so the first case shows that the call itself clears it when there
        // is no text.
        TRect arrow{}, text{1, 1, 2, 2}, bounds = tc.bounds;
        p.CalculateNavigationButtonLayout(tc.isNext, tc.noText, arrow, text, bounds, tc.extent1, tc.extent2);
        EXPECT_TRUE(SameRect(bounds, tc.expectedBounds)) << tc.name;
        EXPECT_TRUE(SameRect(arrow, tc.expectedArrow)) << tc.name;
        EXPECT_TRUE(SameRect(text, tc.expectedText)) << tc.name;
    }
}

// Returns clNone as the text colour, for which the button is expected to leave its text out.
struct TNoTextPainter : TcxCustomLookAndFeelPainter {
    TColor NavigationButtonTextColor(bool, TcxButtonState, TColor) override { return clNone; }
};

// The pixels of rect in the given colour, with the box they take.
struct TInk {
    // The box starts inside out, with left and top far to the right and below, so the first
    // matching pixel replaces all four sides. While count is 0 the box means nothing, so callers
    // check count before they measure it.
    int count = 0;
    TRect box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
};
// Scans rect without its right and bottom edges. The caller must keep rect inside the DIB, since
// every position in it is read.
TInk InkOf(const testsupport::TDib& dib, const TRect& rect, const std::function<bool(TRgb)>& isInk) {
    TInk ink;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (isInk(dib.At(x, y))) {
                ++ink.count;
                // Right and bottom take x + 1 and y + 1 to keep the box half-open: pixels (3, 4)
                // and (5, 4) give {3, 4, 6, 5}, three wide and one high. The explicit LONG is
                // needed because the box holds LONG values and x and y are int, which std::min
                // cannot deduce together.
                ink.box = TRect{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                                std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
            }
    return ink;
}

TEST(PainterNavigation, ButtonTextRunsAlongTheButton) {
    TColors colors;
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(24, 120);
    // Without smoothing, glyph pixels have exactly the text colour. Smoothed edges would be blends
    // that the comparison with Red passes over.
    c.canvas.GetFont()->SetQuality(fqNonAntialiased);
    c.canvas.GetFont()->SetColor(clRed);  // the text takes the font's colour
    const TRect textRect{2, 32, 24, 110};
    p.DrawNavigationButton(&c.canvas, TRect{0, 0, 24, 120}, TRect{8, 11, 15, 18}, textRect, L"Navigate", true,
                           cxbsNormal);
    const TInk ink = InkOf(c.dib, textRect, [](TRgb px) { return Is(px, Red); });
    // Stops the test here if nothing was drawn, because the box of an empty TInk cannot be
    // measured.
    ASSERT_GT(ink.count, 0);
    EXPECT_GT(RectHeight(ink.box), RectWidth(ink.box));  // turned: taller than wide

    // No text colour, no text; an empty text rectangle, no text either.
    TNoTextPainter none;
    TCanvasOnDib n(24, 120);
    none.DrawNavigationButton(&n.canvas, TRect{0, 0, 24, 120}, TRect{8, 11, 15, 18}, textRect, L"Navigate", true,
                              cxbsNormal);
    // The button paints its face under the text area, so any pixel there that is not the face
    // colour would be ink.
    EXPECT_EQ(InkOf(n.dib, textRect, [](TRgb px) { return !Is(px, FaceRgb); }).count, 0);
    TCanvasOnDib e(24, 120);
    p.DrawNavigationButton(&e.canvas, TRect{0, 0, 24, 120}, TRect{8, 11, 15, 18}, NullRect, L"Navigate", true,
                           cxbsNormal);
    // The scan still covers the usual text area although the call received NullRect, so text put
    // at the default place would be noticed.
    EXPECT_EQ(InkOf(e.dib, textRect, [](TRgb px) { return !Is(px, FaceRgb); }).count, 0);
}

TEST(PainterNavigation, HeaderEndArrows) {
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        int arrows;
        bool left, right;
    };
    // The value is a set of bits: 4 is the left arrow, 8 the right one, and 12 = 4 + 8 both.
    for (const TCase& tc : {TCase{12, true, true}, TCase{4, true, false}, TCase{8, false, true}, TCase{0, false, false}}) {
        TCanvasOnDib c(60, 16);
        p.DrawHeaderEndArrows(&c.canvas, TRect{0, 0, 60, 16}, tc.arrows, 5, clRed);
        // The probes mirror each other in the 60-pixel header: 8 from the left edge and 59 - 8 =
        // 51. The middle at 30 must stay untouched in every case.
        EXPECT_EQ(Is(c.dib.At(8, 8), Red), tc.left) << tc.arrows;
        EXPECT_EQ(Is(c.dib.At(51, 8), Red), tc.right) << tc.arrows;
        EXPECT_TRUE(IsWhite(c.dib.At(30, 8))) << tc.arrows;
    }
}

TEST(PainterNavigation, HeaderWithArrowsDrawsTheHeaderThenBothArrows) {
    TColors colors;
    TcxCustomLookAndFeelPainter p;
    TFont font;
    ViewParams params;
    params.Color = clLime;
    params.Font = &font;
    params.TextColor = clRed;
    TCanvasOnDib c(60, 16);
    p.DrawHeaderWithArrows(&c.canvas, TRect{0, 0, 60, 16}, L"", 0, params, 12, 5, nullptr);
    // The arrows come out in the window text colour although params asks for red text, so
    // params.TextColor does not reach them.
    EXPECT_TRUE(Is(c.dib.At(8, 8), WindowTextRgb));
    EXPECT_TRUE(Is(c.dib.At(51, 8), WindowTextRgb));
    EXPECT_TRUE(Is(c.dib.At(30, 8), Green));  // the header's background
    TCanvasOnDib text(60, 16);
    p.DrawHeaderWithArrows(&text.canvas, TRect{0, 0, 60, 16}, L"W", 0, params, 0, 5, nullptr);
    // This call passes 0 for the arrows, so what differs from green between x = 16 and 44 is the
    // letter. Any other colour counts, so smoothed glyph edges do not matter here.
    EXPECT_GT(InkOf(text.dib, TRect{16, 0, 44, 16}, [](TRgb px) { return !Is(px, Green); }).count, 0);
}

// ---------------------------------------------------------------------------
// Container borders
// ---------------------------------------------------------------------------

TEST(PainterContainerBorder, ByStyle) {
    TColors colors;
    TcxCustomLookAndFeelPainter p;
    struct TProbe {
        int x, y;
        COLORREF color;
    };
    // One border drawn on a 20 x 20 canvas, with points that must have a given colour and points
    // that must stay white. The white points lie just inside the border or on sides that were not
    // asked for.
    struct TCase {
        TcxContainerBorderStyle style;
        TcxBorders borders;
        int lineWidth;
        std::vector<TProbe> colored;
        std::vector<TPoint> white;
    };
    // A single border of width 2 colours pixels 0 and 1 and leaves 2 white. Flat and 3D borders
    // use system colours in two rings instead of the red passed in. With only left and top,
    // cbsFlat still puts the face colour at x = 18, while cbs3D leaves that column white. The last
    // three styles draw nothing at the probed corner, even with a line width of 2.
    const TCase cases[] = {
        {cbsSingle, cxBordersAll, 2, {{0, 0, Red}, {1, 1, Red}, {19, 19, Red}}, {{2, 2}, {10, 10}}},
        {cbsThick, cxBordersAll, 1, {{0, 0, Red}}, {{1, 1}}},
        {cbsFlat, cxBordersAll, 1, {{0, 5, ShadowRgb}, {19, 5, HighlightRgb}, {1, 5, FaceRgb}, {18, 5, FaceRgb}},
         {{2, 5}}},
        {cbs3D, cxBordersAll, 1, {{0, 5, ShadowRgb}, {1, 5, DkShadowRgb}, {18, 5, LightRgb}, {19, 5, HighlightRgb}},
         {{2, 5}}},
        {cbs3D, bLeft | bTop, 1, {{0, 5, ShadowRgb}, {1, 5, DkShadowRgb}}, {{19, 5}, {18, 5}, {5, 19}}},
        {cbsFlat, bLeft | bTop, 1, {{0, 5, ShadowRgb}, {18, 5, FaceRgb}}, {{19, 5}, {5, 19}}},
        {cbsNone, cxBordersAll, 2, {}, {{0, 0}, {1, 1}}},
        {cbsUltraFlat, cxBordersAll, 2, {}, {{0, 0}, {1, 1}}},
        {cbsOffice11, cxBordersAll, 2, {}, {{0, 0}, {1, 1}}},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(20, 20);
        p.DrawContainerBorder(&c.canvas, TRect{0, 0, 20, 20}, tc.borders, clRed, tc.lineWidth, tc.style);
        for (const TProbe& probe : tc.colored)
            EXPECT_TRUE(Is(c.dib.At(probe.x, probe.y), probe.color)) << tc.style << " " << probe.x << "," << probe.y;
        for (const TPoint& pt : tc.white) EXPECT_TRUE(IsWhite(c.dib.At(pt.x, pt.y))) << tc.style << " " << pt.x << "," << pt.y;
    }
}

// ---------------------------------------------------------------------------
// Progress bar and its text
// ---------------------------------------------------------------------------

TEST(PainterProgress, BarFrameInsideAndProgress) {
    TcxCustomLookAndFeelPainter p;
    ViewParams white;
    white.Color = clWhite;
    TCanvasOnDib c(20, 10);
    // The green ground separates pixels the painter fills with white from pixels it leaves alone;
    // on a fresh white DIB the two would look the same.
    Fill(c, TRect{0, 0, 20, 10}, Green);
    // With false as the third argument the inside is filled with the white of params. The bar
    // covers x = 1 to 7, so (4, 5) is on it and (15, 5) is beside it.
    p.DrawProgressBar(&c.canvas, TRect{0, 0, 20, 10}, false, white, TRect{1, 1, 8, 9});
    EXPECT_TRUE(IsColor(c.dib.At(0, 0), 0x808080));
    EXPECT_TRUE(IsColor(c.dib.At(19, 9), 0x808080));
    EXPECT_TRUE(IsWhite(c.dib.At(15, 5)));
    EXPECT_TRUE(IsColor(c.dib.At(4, 5), 0x800000));

    TCanvasOnDib t(20, 10);
    Fill(t, TRect{0, 0, 20, 10}, Green);
    p.DrawProgressBar(&t.canvas, TRect{0, 0, 20, 10}, true, white, TRect{1, 1, 8, 9});
    EXPECT_TRUE(IsColor(t.dib.At(0, 0), 0x808080));
    // With true the inside is not filled, so the green ground shows beside the bar, while frame
    // and bar are drawn as before.
    EXPECT_TRUE(Is(t.dib.At(15, 5), Green));
    EXPECT_TRUE(IsColor(t.dib.At(4, 5), 0x800000));
}

// A progress painter whose text colours are red over the progress and blue
// elsewhere.
struct TOverlapPainter : TcxCustomLookAndFeelPainter {
    TColor ProgressBarTextColorFor(bool overlapped) override { return overlapped ? clRed : clBlue; }
};
// Lets a drawing call end in an exception at the point where it asks for the text colour, so the
// test below can check the canvas after a failure.
struct TFailingTextPainter : TcxCustomLookAndFeelPainter {
    TColor ProgressBarTextColor() override { throw std::runtime_error("no colour"); }
};

constexpr int TextWidth = 80, TextHeight = 24;
const TRect ProgressTextRect{0, 0, TextWidth, TextHeight};
// The left half, x = 0 to 39. The text must be long enough to cross x = 40, because the tests
// expect glyph pixels on both sides of it.
const TRect ProgressFilled{0, 0, TextWidth / 2, TextHeight};
const std::wstring ProgressText = L"MW 88%";

// The glyph pixels of the text in the canvas's font: white on black.
void DrawGlyphMask(TCanvasOnDib& source, testsupport::TDib& mask) {
    TCanvas canvas;
    canvas.SetHandle(mask.DC());
    canvas.Brush()->SetColor(clBlack);
    // Filled while the brush is still solid. The brush is cleared only afterwards, so that TextOut
    // adds the glyph pixels without a background box.
    canvas.FillRect(TRect{0, 0, TextWidth, TextHeight});
    canvas.Font()->Assign(source.canvas.GetFont());
    // Copying the font alone is not enough: the mask needs hard edges whatever the source canvas
    // uses, because the test treats only pure white as a glyph.
    canvas.Font()->SetQuality(fqNonAntialiased);
    canvas.Font()->SetColor(clWhite);
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(0, 0, ProgressText);
    // The DC belongs to mask, so the canvas lets go of it before it is destroyed at the end of the
    // function.
    canvas.SetHandle(nullptr);
}

TEST(PainterProgress, TextInvertsItsPixelsOverBothParts) {
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(TextWidth, TextHeight);
    c.canvas.GetFont()->SetQuality(fqNonAntialiased);
    Fill(c, ProgressFilled, RGB(0, 0, 128));
    // A second canvas with the same fill and no text keeps the colours from before the drawing,
    // against which each pixel is compared.
    TCanvasOnDib before(TextWidth, TextHeight);
    Fill(before, ProgressFilled, RGB(0, 0, 128));
    // With clDefault and the base painter the text is not written in one colour; it inverts what
    // lies under it. Over the navy part {0, 0, 128} a glyph pixel becomes {255, 255, 127}, over
    // white it becomes black.
    p.DrawProgressBarText(&c.canvas, false, false, ProgressText, ProgressTextRect, ProgressFilled, clDefault);
    testsupport::TDib mask(TextWidth, TextHeight);
    // The mask puts the text at (0, 0), the corner where ProgressTextRect starts too. A glyph the
    // painter places one pixel away fails the comparison.
    DrawGlyphMask(c, mask);
    int glyphPixels = 0;
    for (int y = 0; y < TextHeight; ++y)
        for (int x = 0; x < TextWidth; ++x) {
            const TRgb was = before.dib.At(x, y), now = c.dib.At(x, y);
            const bool glyph = IsWhite(mask.At(x, y));
            glyphPixels += glyph;
            // An assertion that ends the test at the first wrong pixel; a shifted text would
            // otherwise report hundreds of the 1920 pixels.
            if (glyph)
                ASSERT_TRUE(Same(now, TRgb{255 - was.r, 255 - was.g, 255 - was.b})) << x << "," << y;
            else
                ASSERT_TRUE(Same(now, was)) << x << "," << y;
        }
    // If neither canvas had any text, each pixel would match and the loop would prove nothing, so
    // a minimum of glyph pixels is required.
    EXPECT_GT(glyphPixels, 20);
}

TEST(PainterProgress, OverlappedColourInsideTheFilledPart) {
    TOverlapPainter p;
    TCanvasOnDib c(TextWidth, TextHeight);
    c.canvas.GetFont()->SetQuality(fqNonAntialiased);
    p.DrawProgressBarText(&c.canvas, false, false, ProgressText, ProgressTextRect, ProgressFilled, clDefault);
    int red = 0, blue = 0;
    for (int y = 0; y < TextHeight; ++y)
        for (int x = 0; x < TextWidth; ++x) {
            const TRgb px = c.dib.At(x, y);
            // The canvas was not filled, so white is background and whatever remains is text.
            if (IsWhite(px)) continue;
            // The colour must change exactly at the edge of the filled part: x = 39 is red, x = 40
            // is blue, even within one letter.
            const bool inside = x < ProgressFilled.right;
            ASSERT_TRUE(Is(px, inside ? Red : Blue)) << x << "," << y;
            (inside ? red : blue) += 1;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);

    // Text outside the filled part is written once, in the normal colour.
    TCanvasOnDib d(TextWidth, TextHeight);
    d.canvas.GetFont()->SetQuality(fqNonAntialiased);
    // An empty filled rectangle leaves nothing to overlap, so the red colour must not appear at
    // all.
    p.DrawProgressBarText(&d.canvas, false, false, ProgressText, ProgressTextRect, TRect{0, 0, 0, 0}, clDefault);
    EXPECT_EQ(InkOf(d.dib, ProgressTextRect, [](TRgb px) { return Is(px, Red); }).count, 0);
    EXPECT_GT(InkOf(d.dib, ProgressTextRect, [](TRgb px) { return Is(px, Blue); }).count, 0);
}

TEST(PainterProgress, ExplicitColourOnlyWhenSolid) {
    // Draws the text with clLime as explicit colour and returns how many pixels took it. The third
    // argument of DrawProgressBarText is the solid flag under test.
    auto greenPixels = [](TcxCustomLookAndFeelPainter& p, bool solid) {
        TCanvasOnDib c(TextWidth, TextHeight);
        c.canvas.GetFont()->SetQuality(fqNonAntialiased);
        p.DrawProgressBarText(&c.canvas, false, solid, ProgressText, ProgressTextRect, ProgressFilled, clLime);
        return InkOf(c.dib, ProgressTextRect, [](TRgb px) { return Is(px, Green); }).count;
    };
    TcxCustomLookAndFeelPainter base;
    TOverlapPainter overlap;
    EXPECT_GT(greenPixels(base, true), 0);
    EXPECT_GT(greenPixels(overlap, true), 0);
    // Without solid, the overlap painter uses its own red and blue, and the base painter inverts
    // the white ground to black, so neither leaves a green pixel.
    EXPECT_EQ(greenPixels(overlap, false), 0);
    EXPECT_EQ(greenPixels(base, false), 0);
}

TEST(PainterProgress, VerticalTextRunsDownwardLeftOfItsRightEdge) {
    TOverlapPainter p;
    TCanvasOnDib c(40, 120);
    c.canvas.GetFont()->SetQuality(fqNonAntialiased);
    const TRect textRect{5, 5, 30, 115};
    p.DrawProgressBarText(&c.canvas, true, true, L"ABCDEF", textRect, NullRect, clRed);
    // Scans the whole canvas and not only textRect, so text that runs over the right edge of its
    // rectangle enters the box and fails the last check.
    const TInk ink = InkOf(c.dib, TRect{0, 0, 40, 120}, [](TRgb px) { return !IsWhite(px); });
    ASSERT_GT(ink.count, 0);
    EXPECT_GT(RectHeight(ink.box), RectWidth(ink.box));
    EXPECT_LE(ink.box.right, textRect.right);
}

// The escapement of the canvas font's handle.
int Escapement(TcxCanvas& canvas) {
    // Read from the GDI font itself rather than from the TFont, so it shows what the canvas would
    // really draw with. The unit is a tenth of a degree; 0 is ordinary horizontal text.
    LOGFONTW lf{};
    GetObjectW(canvas.GetFont()->Handle(), sizeof(lf), &lf);
    return lf.lfEscapement;
}

TEST(PainterProgress, CanvasStateComesBackAlsoAfterAFailure) {
    TcxCustomLookAndFeelPainter p;
    TFailingTextPainter failing;
    // The cast gives both list entries the same pointer type, without which the loop's list could
    // not be deduced.
    for (TcxCustomLookAndFeelPainter* painter : {&p, static_cast<TcxCustomLookAndFeelPainter*>(&failing)}) {
        TCanvasOnDib c(40, 120);
        TFont* font = c.canvas.GetFont();
        TBrush* brush = c.canvas.GetBrush();
        TPen* pen = c.canvas.GetPen();
        // Three colours that the drawing has no reason to leave behind, so a pen, brush or font
        // that is not restored shows up below.
        font->SetColor(clMaroon);
        brush->SetColor(clYellow);
        pen->SetColor(clTeal);
        const bool fails = painter == &failing;
        // Both endings are checked. Returning normally is an error for the failing painter, and an
        // exception is an error for the base painter, so the state checks below cannot pass for
        // the wrong reason.
        try {
            painter->DrawProgressBarText(&c.canvas, true, false, L"ABC", TRect{5, 5, 30, 115}, NullRect, clDefault);
            EXPECT_FALSE(fails);
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(fails);
        }
        // The same objects must still be selected, not equal copies, since callers may hold
        // pointers to them.
        EXPECT_EQ(c.canvas.GetFont(), font);
        EXPECT_EQ(c.canvas.GetBrush(), brush);
        EXPECT_EQ(c.canvas.GetPen(), pen);
        EXPECT_EQ(font->Color(), clMaroon) << fails;
        EXPECT_EQ(brush->Color(), clYellow) << fails;
        EXPECT_EQ(brush->Style(), bsSolid) << fails;
        EXPECT_EQ(pen->Color(), clTeal) << fails;
        // Vertical text needs a turned font. If it stayed selected, the next text drawn on this
        // canvas would run downward too.
        EXPECT_EQ(Escapement(c.canvas), 0) << fails;
    }
}

// ---------------------------------------------------------------------------
// Markers and the clock face
// ---------------------------------------------------------------------------

TEST(PainterMarkers, NotchAndDiamond) {
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(10, 12);
    p.DrawPolygonMarker(&c.canvas, TRect{0, 0, 10, 12}, clLime);
    // The outline is black and the colour passed in fills only the inside.
    EXPECT_TRUE(Is(c.dib.At(0, 2), 0));
    EXPECT_TRUE(Is(c.dib.At(4, 4), Green));
    EXPECT_TRUE(IsWhite(c.dib.At(4, 9)));  // the notch
    EXPECT_TRUE(IsWhite(c.dib.At(4, 1)));

    TCanvasOnDib d(9, 9);
    p.DrawGrayPolygonMarker(&d.canvas, TRect{0, 0, 9, 9});
    // The diamond takes no colour: the centre is grey, the top point at x = 4 has the black
    // outline, and the corners stay open.
    EXPECT_TRUE(IsColor(d.dib.At(4, 4), 0x808080));
    EXPECT_TRUE(Is(d.dib.At(4, 0), 0));
    EXPECT_TRUE(IsWhite(d.dib.At(0, 0)));
}

TEST(PainterClock, ThreeOClock) {
    TColors colors;
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(130, 130);
    // The time is the fraction of a day, so three o'clock is 3 / 24 = 0.125. In the probes
    // 0x808000 is teal, {0, 128, 128}, and 0xFFFF00 is aqua, {0, 255, 255}.
    p.DrawClockFace(&c.canvas, TRect{0, 0, 130, 130}, 3.0 / 24, clWhite);
    EXPECT_TRUE(IsColor(c.dib.At(90, 65), 0x808000));   // hour hand, to the right
    // Minute and second hand both point up and the red one is drawn last, so the minute hand is
    // still visible only beside it, at x = 64.
    EXPECT_TRUE(IsColor(c.dib.At(64, 55), 0x808000));   // minute hand, straight up
    EXPECT_TRUE(IsColor(c.dib.At(65, 55), 0x0000FF));   // second hand over it
    EXPECT_TRUE(IsColor(c.dib.At(65, 9), 0x0000FF));    // the second hand reaches 0.9 of the radius
    EXPECT_TRUE(IsWhite(c.dib.At(65, 7)));
    EXPECT_TRUE(IsWhite(c.dib.At(65, 100)));            // no hand below the centre's tail
    EXPECT_TRUE(IsWhite(c.dib.At(10, 10)));
    // The positions are counted clockwise from three o'clock in steps of 6 degrees: 0 is at the
    // right, 15 at the bottom, 45 at the top. Each dot has a teal and an aqua part.
    EXPECT_TRUE(IsColor(c.dib.At(128, 65), 0x808000));  // the dot of i = 0
    EXPECT_TRUE(IsColor(c.dib.At(127, 65), 0xFFFF00));
    EXPECT_TRUE(Is(c.dib.At(129, 65), TextRgb));
    EXPECT_TRUE(IsColor(c.dib.At(65, 2), 0x808000));    // the dot of i = 45 (top)
    // Only every fifth dot: i = 1 would be at (128, 72).
    EXPECT_TRUE(IsWhite(c.dib.At(128, 72)));
    // The dots' boxes do not stay out of the clip region.
    Fill(c, TRect{0, 0, 130, 130}, Green);
    EXPECT_TRUE(Is(c.dib.At(128, 65), Green));
}

TEST(PainterClock, HalfPastNineMovesTheHands) {
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(130, 130);
    // 9:30:00: the minute hand points down, the hour hand left and a
    // little up (195 degrees), the second hand up.
    p.DrawClockFace(&c.canvas, TRect{0, 0, 130, 130}, 9.5 / 24, clWhite);
    EXPECT_TRUE(IsColor(c.dib.At(65, 100), 0x808000));
    // At 9:30 the hour hand is 9.5 x 30 = 285 degrees past twelve, which is 195 clockwise from
    // three o'clock. About 24 pixels from the centre (65, 65) that gives 65 - 23 = 42 and 65 - 6 =
    // 59.
    EXPECT_TRUE(IsColor(c.dib.At(42, 59), 0x808000));
    // The place where the hour hand lies at three o'clock, which must be empty now.
    EXPECT_TRUE(IsWhite(c.dib.At(90, 65)));
}

// ---------------------------------------------------------------------------
// Track bar
// ---------------------------------------------------------------------------

struct TEdgesPainter : TcxCustomLookAndFeelPainter {
    // The point lists of the latest call. The override keeps them instead of drawing, so the
    // canvas shows only the body of the shape.
    std::vector<TPoint> light, dark, darkest;
    // Tells a shape that passes no edges from one that passes empty lists, and guards against a
    // second call replacing the first one's points.
    int calls = 0;
    void DrawBevelShapeEdges(TcxCanvas*, const std::vector<TPoint>& l, const std::vector<TPoint>& d,
                             const std::vector<TPoint>& k) override {
        ++calls;
        light = l;
        dark = d;
        darkest = k;
    }
};

::testing::AssertionResult SamePoints(const std::vector<TPoint>& a, const std::vector<TPoint>& b) {
    // Sizes are compared first, and the loop runs only while same holds, so b is never read past
    // its end. A failure prints both lists in full.
    bool same = a.size() == b.size();
    for (std::size_t i = 0; same && i < a.size(); ++i) same = a[i].x == b[i].x && a[i].y == b[i].y;
    if (same) return ::testing::AssertionSuccess();
    auto text = [](const std::vector<TPoint>& v) {
        std::string s;
        for (const TPoint& p : v) s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
        return s;
    };
    return ::testing::AssertionFailure() << text(a) << "is not " << text(b);
}

TEST(PainterTrackBar, ThumbEdgesByShape) {
    struct TCase {
        // Shape 0 has its point at the top, or at the left when horizontal is false. Shape 1 has
        // it at the bottom or at the right. Shape 2 is a plain rectangle and is tested separately.
        int shape;
        bool horizontal;
        // Edge lines from the outside inward: darkest, then dark; light is on the opposite side.
        // For the horizontal shape 0 the point is at (5, -1) and the slope runs 5 down to y = 4.
        // For the horizontal shape 1 it starts at 20 - 5 = 15 and ends at (5, 20).
        std::vector<TPoint> light, dark, darkest;
    };
    // All on (0, 0, 11, 20): half the width is 5, half the height 10.
    const TCase cases[] = {
        {0, true, {{0, 19}, {0, 4}, {5, -1}}, {{5, 0}, {10, 4}, {10, 18}, {0, 18}}, {{5, -1}, {11, 4}, {11, 19}, {0, 19}}},
        {0, false, {{10, 0}, {9, 0}, {-1, 10}}, {{0, 10}, {9, 19}, {9, 19}, {9, 0}}, {{-1, 10}, {9, 20}, {10, 20}, {10, 0}}},
        {1, true, {{11, 0}, {0, 0}, {0, 15}, {5, 20}}, {{5, 19}, {10, 15}, {10, 0}}, {{5, 20}, {11, 15}, {11, 0}}},
        {1, false, {{0, 20}, {0, 0}, {1, 0}, {11, 10}}, {{10, 10}, {1, 19}, {0, 19}}, {{11, 10}, {1, 20}, {0, 20}}},
    };
    for (const TCase& tc : cases) {
        TEdgesPainter p;
        TCanvasOnDib c(11, 20);
        p.DrawBevelShape(&c.canvas, TRect{0, 0, 11, 20}, clRed, tc.horizontal, tc.shape, cxbsNormal);
        // Ends the test if the hook was not called exactly once, since the lists would otherwise
        // be empty or come from a later call.
        ASSERT_EQ(p.calls, 1);
        EXPECT_TRUE(SamePoints(p.light, tc.light)) << tc.shape << tc.horizontal;
        EXPECT_TRUE(SamePoints(p.dark, tc.dark)) << tc.shape << tc.horizontal;
        EXPECT_TRUE(SamePoints(p.darkest, tc.darkest)) << tc.shape << tc.horizontal;
        EXPECT_TRUE(Is(c.dib.At(5, 10), Red)) << tc.shape << tc.horizontal;  // the body
    }
    // The pointed top leaves the corners beside the apex open.
    TEdgesPainter p;
    TCanvasOnDib c(11, 20);
    p.DrawBevelShape(&c.canvas, TRect{0, 0, 11, 20}, clRed, true, 0, cxbsNormal);
    // In the top row the shape is only as wide as its point, so both corners keep the background,
    // while (5, 1) just under the point is filled.
    EXPECT_TRUE(IsWhite(c.dib.At(0, 0)));
    EXPECT_TRUE(IsWhite(c.dib.At(10, 0)));
    EXPECT_TRUE(Is(c.dib.At(5, 1), Red));
}

TEST(PainterTrackBar, RectangularThumbTrackAndThumbRect) {
    TEdgesPainter p;
    TCanvasOnDib c(11, 20);
    p.DrawBevelShape(&c.canvas, TRect{0, 0, 11, 20}, clRed, true, 2, cxbsNormal);
    // The rectangular shape does not go through DrawBevelShapeEdges, and its colour reaches all
    // four corners.
    EXPECT_EQ(p.calls, 0);
    for (const TPoint& pt : {TPoint{0, 0}, TPoint{10, 0}, TPoint{0, 19}, TPoint{10, 19}})
        EXPECT_TRUE(Is(c.dib.At(pt.x, pt.y), Red)) << pt.x << "," << pt.y;

    TCanvasOnDib track(10, 10);
    // The panel is half-open: (1, 1) is filled and (9, 9) is already outside.
    p.DrawBevelPanel(&track.canvas, TRect{1, 1, 9, 9}, clLime, true);
    EXPECT_TRUE(Is(track.dib.At(1, 1), Green));
    EXPECT_TRUE(IsWhite(track.dib.At(9, 9)));

    TRect thumb{2, 3, 12, 13};
    // Moves the right and bottom edges out by one and keeps left and top, so 12 becomes 13 and 13
    // becomes 14.
    p.AdjustPanelRect(&c.canvas, thumb, true, 0);
    EXPECT_TRUE(SameRect(thumb, TRect{2, 3, 13, 14}));
}

// ---------------------------------------------------------------------------
// Splitters
// ---------------------------------------------------------------------------

TEST(PainterSplitter, GripPattern) {
    TColors colors;
    TcxCustomLookAndFeelPainter p;
    // Horizontal in (0, 0, 40, 9): centre 20, gaps at 15, 18, 21 and 24.
    auto inGap = [](int x, int shift) {
        // The gaps lie at centre - 5, - 2, + 1 and + 4. The inner line has the same gaps moved by
        // one pixel, which is what shift is for.
        for (const int gap : {15, 18, 21, 24})
            if (x == gap + shift) return true;
        return false;
    };
    for (const bool horizontal : {true, false}) {
        TCanvasOnDib c(horizontal ? 40 : 9, horizontal ? 9 : 40);
        // Larger than the canvas in one direction in either pass; GDI clips the rest.
        Fill(c, TRect{0, 0, 40, 40}, Green);
        p.PaintSplitter(&c.canvas, horizontal ? TRect{0, 0, 40, 9} : TRect{0, 0, 9, 40}, horizontal, false);
        // pixel(along, across) of the transposed picture for a vertical splitter
        auto at = [&](int along, int across) { return horizontal ? c.dib.At(along, across) : c.dib.At(across, along); };
        for (int x = 0; x < 40; ++x) {
            // The outer line runs from 0 to 38 and the inner line from 1 to 39, one row lower, so
            // together they look like small raised pieces.
            const bool outer = x <= 38 && !inGap(x, 0);
            EXPECT_EQ(Is(at(x, 4), ShadowRgb), outer) << horizontal << " outer " << x;
            EXPECT_EQ(Is(at(x, 4), Green), !outer) << horizontal << " outer " << x;
            const bool inner = x >= 1 && !inGap(x, 1);
            // The inner line is plain white and not the highlight system colour, which is set to
            // yellow here and would fail this check.
            EXPECT_EQ(IsWhite(at(x, 5)), inner) << horizontal << " inner " << x;
            EXPECT_TRUE(Is(at(x, 3), Green)) << horizontal << x;
            EXPECT_TRUE(Is(at(x, 6), Green)) << horizontal << x;
        }
    }
    // Eight pixels long: centre 4, the gaps at 2 and 5 fall inside, and no
    // piece reaches beyond the line's ends.
    TCanvasOnDib s(12, 9);
    Fill(s, TRect{0, 0, 12, 9}, Green);
    p.PaintSplitter(&s.canvas, TRect{0, 0, 8, 9}, true, false);
    // The gaps would be at -1, 2, 5 and 8, so only 2 and 5 cut the line. The shadow ends at x = 6,
    // one before the last pixel, as it ends at 38 in the longer splitter.
    const bool shadow[12] = {true, true, false, true, true, false, true, false, false, false, false, false};
    for (int x = 0; x < 12; ++x) EXPECT_EQ(Is(s.dib.At(x, 4), ShadowRgb), shadow[x]) << x;
    // The canvas is four pixels longer than the splitter, so a piece drawn past the end would land
    // on this green.
    for (int x = 8; x < 12; ++x) EXPECT_TRUE(Is(s.dib.At(x, 5), Green)) << x;
}

// ---------------------------------------------------------------------------
// Print preview, the colour table and the image-list glyph
// ---------------------------------------------------------------------------

TEST(PainterPreview, PageFrameAndShadow) {
    TColors colors;
    TcxCustomLookAndFeelPainter p;
    const TRect page{5, 5, 40, 50};
    {
        TCanvasOnDib c(50, 60);
        // With true and 0 the frame and the shadow use the window text colour and the page is
        // filled with the window colour. The frame stands off from the page, at (2, 2) for a page
        // at (5, 5), and the outermost pixels stay untouched.
        p.DrawPreviewPageFrame(&c.canvas, TRect{0, 0, 50, 60}, true, 0, page);
        EXPECT_TRUE(Is(c.dib.At(2, 2), WindowTextRgb));
        EXPECT_TRUE(Is(c.dib.At(48, 30), WindowTextRgb));  // the shadow
        EXPECT_TRUE(Is(c.dib.At(20, 20), WindowRgb));
        EXPECT_TRUE(IsWhite(c.dib.At(0, 0)));
        EXPECT_TRUE(IsWhite(c.dib.At(49, 30)));
        // The clip region is the caller's again.
        Fill(c, TRect{0, 0, 50, 60}, Green);
        for (const TPoint& pt : {TPoint{20, 20}, TPoint{2, 2}, TPoint{47, 57}, TPoint{0, 0}})
            EXPECT_TRUE(Is(c.dib.At(pt.x, pt.y), Green)) << pt.x << "," << pt.y;
    }
    TCanvasOnDib c(50, 60);
    // With false and 1 the corner of the whole area takes the selection colour and the page keeps
    // its background.
    p.DrawPreviewPageFrame(&c.canvas, TRect{0, 0, 50, 60}, false, 1, page);
    EXPECT_TRUE(Is(c.dib.At(0, 0), SelectionRgb));
    EXPECT_TRUE(IsWhite(c.dib.At(20, 20)));  // the page is not filled
}

TEST(PainterPreview, ColourTable) {
    TcxCustomLookAndFeelPainter p;
    // Inclusive index ranges that follow each other without a gap from 0 to 27, with colours in
    // blue, green, red order: 0x000080 is maroon and 0xFF0000 blue. Indexes on either side of the
    // table give clDefault.
    const struct {
        int from, to;
        unsigned color;
    } ranges[] = {{0, 2, 0x000080}, {3, 6, 0x0000FF}, {7, 18, 0xFF0000}, {19, 22, 0x0000FF},
                  {23, 25, 0x800000}, {26, 26, 0x0000FF}, {27, 27, 0xFF0000}};
    for (const auto& r : ranges)
        for (int i = r.from; i <= r.to; ++i) EXPECT_EQ(static_cast<unsigned>(p.Value340(i)), r.color) << i;
    EXPECT_EQ(p.Value340(28), clDefault);
    EXPECT_EQ(p.Value340(-1), clDefault);
}

TEST(PainterImageListGlyph, DisabledIsGreyWithoutBackground) {
    TCustomImageList list(nullptr, 8, 8);
    // Set before the picture is added, because the list has to keep its alpha channel for the
    // transparent pixel.
    list.SetColorDepth(cd32Bit);
    TcxBitmap32 picture(8, 8, true);
    // These pixels have alpha on top and then red, green, blue, so 0xFFFF0000 is opaque red, while
    // the TColor 0xFF0000 is blue.
    TdxPixels pixels(64, 0xFFFF0000);  // opaque red
    pixels[0] = 0;                     // one transparent pixel
    picture.SetPixels(pixels);
    ASSERT_EQ(list.Add(&picture, nullptr), 0);
    TcxCustomLookAndFeelPainter p;
    for (const bool enabled : {true, false}) {
        // Over white the picture shows red, or grey when disabled.
        TCanvasOnDib white(12, 12);
        p.DrawImageListGlyph(&white.canvas, &list, 0, enabled, TRect{2, 2, 10, 10}, 0);
        const TRgb centre = white.dib.At(6, 6);
        if (enabled) {
            EXPECT_TRUE(Is(centre, Red));
        } else {
            EXPECT_EQ(centre.r, centre.g);
            EXPECT_EQ(centre.g, centre.b);
            // White also has three equal parts, so equality alone would pass if nothing were
            // drawn. The limit of 200 separates the grey glyph from the white ground.
            EXPECT_LT(centre.r, 200);
        }
        // Over green the transparent pixel and the outside keep the green.
        TCanvasOnDib c(12, 12);
        Fill(c, TRect{0, 0, 12, 12}, Green);
        p.DrawImageListGlyph(&c.canvas, &list, 0, enabled, TRect{2, 2, 10, 10}, 0);
        // (1, 1) and (10, 10) are the nearest pixels diagonally outside the half-open target
        // rectangle.
        EXPECT_TRUE(Is(c.dib.At(1, 1), Green)) << enabled;
        EXPECT_TRUE(Is(c.dib.At(10, 10), Green)) << enabled;
        int green = 0;
        for (int y = 2; y < 10; ++y)
            for (int x = 2; x < 10; ++x) green += Is(c.dib.At(x, y), Green);
        // Of the 64 pixels only the transparent one may show the ground. Counting them avoids
        // depending on the corner where the first pixel of the bitmap ends up.
        EXPECT_EQ(green, 1) << enabled;
    }
}

// ---------------------------------------------------------------------------
// Selections and mark frames
// ---------------------------------------------------------------------------

TEST(PainterSelection, AlphaSelectionByFlags) {
    const TRgb white{255, 255, 255};
    // As red, green, blue this is {125, 162, 206}. It is the frame colour itself when framed is
    // set, and the base of the lighter and darker frames in most other cases.
    const TColor frame = static_cast<TColor>(0xCEA27D);
    struct TCase {
        const char* name;
        // The flags stand in the order selected, hot, pressed, framed.
        TcxAlphaSelectionFlags flags;
        // Left empty, {0, 0, 0}, when only the frame is checked; the loop skips the fill if red
        // and green are both 0.
        TRgb fill;      // at the centre
        TColor frame;   // at (0, 0) and (1, 1); clNone: none
    };
    const TCase cases[] = {
        {"none", {false, false, false, false}, white, clNone},
        {"selected pressed", {true, false, true, false}, {128, 147, 171}, ChangeColorLightness(frame, -20)},
        {"selected hot", {true, true, false, false}, {}, ChangeColorLightness(frame, 10)},
        {"selected", {true, false, false, false}, {}, ChangeColorLightness(frame, 80)},
        {"pressed", {false, false, true, false}, {}, ChangeColorLightness(frame, 20)},
        {"hot", {false, true, false, false}, {223, 228, 234}, static_cast<TColor>(0xFBD6B8)},
        {"framed", {false, false, false, true}, white, frame},
        {"framed selected pressed", {true, false, true, true}, {128, 147, 171}, frame},
    };
    for (const TCase& tc : cases) {
        TcxCustomLookAndFeelPainter p;
        TCanvasOnDib c(20, 20);
        p.DrawAlphaSelection(&c.canvas, TRect{0, 0, 20, 20}, tc.flags);
        if (tc.fill.r != 0 || tc.fill.g != 0) {
            // The fill is blended with the white ground, so a difference of 2 in a channel is
            // accepted for rounding.
            EXPECT_TRUE(Near(c.dib.At(10, 10), tc.fill, 2)) << tc.name;
        }
        if (tc.frame == clNone) {
            EXPECT_TRUE(IsWhite(c.dib.At(0, 0))) << tc.name;
        } else {
            EXPECT_TRUE(IsColor(c.dib.At(0, 0), static_cast<unsigned>(tc.frame))) << tc.name;
            EXPECT_TRUE(IsColor(c.dib.At(1, 1), static_cast<unsigned>(tc.frame))) << tc.name;
            // The frame is two pixels wide, so (2, 2) must already belong to the fill.
            EXPECT_FALSE(IsColor(c.dib.At(2, 2), static_cast<unsigned>(tc.frame))) << tc.name;
        }
    }
    // Pressed darkens the frame colour, hot lightens it.
    const TRgb pressed = RgbOfColor(static_cast<unsigned>(ChangeColorLightness(frame, -20)));
    const TRgb base = RgbOfColor(static_cast<unsigned>(frame));
    EXPECT_LT(pressed.r + pressed.g + pressed.b, base.r + base.g + base.b);
    // Every opacity brings the fill colour in a little more.
    int previous = 255 * 3 + 1;
    // The order matters, because each centre must be strictly darker than the one before:
    // selected, hot, pressed, selected and hot, selected and pressed. The starting value is 766,
    // one more than white's 765, so the first entry also passes only if it is not brighter than
    // white.
    for (const TcxAlphaSelectionFlags flags : {TcxAlphaSelectionFlags{true, false, false, true},
                                               TcxAlphaSelectionFlags{false, true, false, true},
                                               TcxAlphaSelectionFlags{false, false, true, true},
                                               TcxAlphaSelectionFlags{true, true, false, true},
                                               TcxAlphaSelectionFlags{true, false, true, true}}) {
        TcxCustomLookAndFeelPainter p;
        TCanvasOnDib c(20, 20);
        p.DrawAlphaSelection(&c.canvas, TRect{0, 0, 20, 20}, flags);
        const TRgb px = c.dib.At(10, 10);
        EXPECT_LT(px.r + px.g + px.b, previous);
        previous = px.r + px.g + px.b;
    }
}

TEST(PainterSelection, MarkFrames) {
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        // The second flag decides the outer colour before the others, then the fourth; the third
        // or the fifth alone gives the last colour. The first flag alone draws nothing.
        TcxMarkFrameFlags flags;
        unsigned outer;  // 0: nothing drawn
    };
    const TCase cases[] = {
        {{true, false, false, false, false}, 0},
        {{false, true, false, false, false}, 0x1048EF},
        {{false, true, true, true, true}, 0x1048EF},
        {{false, false, false, true, false}, 0x0022EF},
        {{false, false, true, true, false}, 0x0022EF},
        {{false, false, true, false, false}, 0x3694F2},
        {{false, false, false, false, true}, 0x3694F2},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(10, 10);
        p.DrawMarkFrames(&c.canvas, TRect{0, 0, 10, 10}, tc.flags);
        if (tc.outer == 0) {
            for (const TPoint& pt : {TPoint{0, 0}, TPoint{1, 1}}) EXPECT_TRUE(IsWhite(c.dib.At(pt.x, pt.y)));
            continue;
        }
        EXPECT_TRUE(IsColor(c.dib.At(0, 0), tc.outer)) << tc.outer;
        EXPECT_TRUE(IsColor(c.dib.At(9, 5), tc.outer)) << tc.outer;
        // The inner ring has the same colour in all cases that draw, and the outer ring is one
        // pixel wide. The centre stays untouched.
        EXPECT_TRUE(IsColor(c.dib.At(1, 1), 0x94E2FF)) << tc.outer;
        EXPECT_TRUE(IsColor(c.dib.At(8, 5), 0x94E2FF)) << tc.outer;
        EXPECT_TRUE(IsWhite(c.dib.At(5, 5))) << tc.outer;
    }
}

TEST(PainterSelection, GrayFrameAndHighlightArea) {
    TColors colors;
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(10, 10);
    Fill(c, TRect{0, 0, 10, 10}, Green);
    // The area comes out white although the highlight system colour is set to yellow, so the fill
    // does not depend on it.
    p.FillHighlightArea389(&c.canvas, TRect{2, 2, 8, 8});
    p.DrawGrayFrame(&c.canvas, TRect{0, 0, 10, 10});
    EXPECT_TRUE(Is(c.dib.At(0, 5), ShadowRgb));
    EXPECT_TRUE(Is(c.dib.At(9, 9), ShadowRgb));
    // The frame is one pixel wide, so the ground shows between it and the filled area.
    EXPECT_TRUE(Is(c.dib.At(1, 5), Green));
    EXPECT_TRUE(IsWhite(c.dib.At(5, 5)));
}

// ---------------------------------------------------------------------------
// Edge decorations
// ---------------------------------------------------------------------------

struct TRedEdgePainter : TcxCustomLookAndFeelPainter {
    void EdgeColors(TColor& dark, TColor& light) override {
        dark = clNone;
        light = clRed;
    }
};

TEST(PainterEdges, DecorationByKind) {
    TColors colors;
    struct TProbe {
        int x, y;
        bool dark;  // the dark edge colour (before any swap), else the light one
    };
    struct TCase {
        // Kinds 1 and 2 are a single and a double frame. Kinds 3 to 6 are a two-pixel line along
        // the top, bottom, left and right edge, 7 a vertical and 8 a horizontal line through the
        // middle. 0 and 9 lie outside the range and must draw nothing.
        int kind;
        std::vector<TProbe> probes;
        std::vector<TPoint> untouched;
    };
    const TCase cases[] = {
        {1, {{0, 5, true}, {5, 0, true}, {9, 5, false}, {5, 9, false}}, {{1, 5}, {5, 5}}},
        {2, {{0, 5, true}, {8, 5, true}, {1, 5, false}, {9, 5, false}, {5, 0, true}, {5, 1, false}}, {{5, 5}}},
        {3, {{5, 0, true}, {5, 1, false}}, {{5, 2}, {0, 5}}},
        {4, {{5, 8, true}, {5, 9, false}}, {{5, 7}, {0, 5}}},
        {5, {{0, 5, true}, {1, 5, false}}, {{2, 5}, {5, 0}}},
        {6, {{8, 5, true}, {9, 5, false}}, {{7, 5}, {5, 0}}},
        {7, {{4, 5, true}, {5, 5, false}}, {{3, 5}, {6, 5}, {0, 0}}},
        {8, {{5, 4, true}, {5, 5, false}}, {{5, 3}, {5, 6}, {0, 0}}},
        {0, {}, {{0, 0}, {5, 5}, {9, 9}, {0, 5}}},
        {9, {}, {{0, 0}, {5, 5}, {9, 9}, {0, 5}}},
    };
    TcxCustomLookAndFeelPainter p;
    for (const int inverted : {0, 1}) {
        for (const TCase& tc : cases) {
            TCanvasOnDib c(10, 10);
            p.DrawEdgeDecoration(&c.canvas, TRect{0, 0, 10, 10}, inverted, tc.kind);
            for (const TProbe& probe : tc.probes) {
                // Inverting swaps the two colours. For kind 3 the upper row at (5, 0) is shadow
                // normally and highlight when inverted, and the row below it the other way round.
                const bool dark = probe.dark != (inverted == 1);
                EXPECT_TRUE(Is(c.dib.At(probe.x, probe.y), dark ? ShadowRgb : HighlightRgb))
                    << "kind " << tc.kind << " inverted " << inverted << " at " << probe.x << "," << probe.y;
            }
            for (const TPoint& pt : tc.untouched)
                EXPECT_TRUE(IsWhite(c.dib.At(pt.x, pt.y))) << "kind " << tc.kind << " at " << pt.x << "," << pt.y;
        }
    }
    // With no dark colour the light one draws alone: a one-pixel frame, or
    // a filled strip.
    TRedEdgePainter red;
    // The result must be the same for both values: the swap may not make the missing colour the
    // one that is used.
    for (const int inverted : {0, 1}) {
        TCanvasOnDib frame(10, 10), strip(10, 10);
        red.DrawEdgeDecoration(&frame.canvas, TRect{0, 0, 10, 10}, inverted, 1);
        red.DrawEdgeDecoration(&strip.canvas, TRect{0, 0, 10, 10}, inverted, 3);
        for (const TPoint& pt : {TPoint{0, 5}, TPoint{9, 5}, TPoint{5, 0}, TPoint{5, 9}})
            EXPECT_TRUE(Is(frame.dib.At(pt.x, pt.y), Red)) << inverted << " " << pt.x << "," << pt.y;
        EXPECT_TRUE(IsWhite(frame.dib.At(1, 5)));
        for (const TPoint& pt : {TPoint{0, 0}, TPoint{5, 1}, TPoint{9, 1}})
            EXPECT_TRUE(Is(strip.dib.At(pt.x, pt.y), Red)) << inverted << " " << pt.x << "," << pt.y;
        // The strip covers rows 0 and 1, the two rows that otherwise have one colour each, and
        // stops before row 2.
        EXPECT_TRUE(IsWhite(strip.dib.At(5, 2)));
    }
}

// ---------------------------------------------------------------------------
// Style details
// ---------------------------------------------------------------------------

struct TOffice11Painter : TcxCustomLookAndFeelPainter {
    std::wstring StyleName() override { return L"Office11"; }
};

// The colour at the middle of a picture drawn at its own size.
TRgb CentreOf(TdxSmartImage& image) {
    const TSize size = image.ImageSize();
    testsupport::TDib dib(size.cx, size.cy);
    // The whole image is painted onto a DIB of its own size, so no scaling blends the centre
    // pixel. 255 is full opacity.
    image.PaintPart(dib.DC(), image.ImageRect(), 255, image.ImageRect());
    return dib.At(size.cx / 2, size.cy / 2);
}

TEST(PainterStyleDetails, BuiltInStylesShowTheirOwnIcons) {
    // A separate object reset to the default icons, as the reference for what a painter without a
    // style name must show.
    TdxSkinDetails defaults;
    defaults.ResetIcon(0);
    defaults.ResetIcon(1);

    TcxCustomLookAndFeelPainter base;
    TdxSkinDetails* details = base.GetStyleDetails();
    ASSERT_NE(details, nullptr);
    // The second call returns the same object, so the pointer stays good for the checks below and
    // the test does not free it.
    EXPECT_EQ(base.GetStyleDetails(), details);
    TdxSkinDetails* answered = nullptr;
    EXPECT_TRUE(base.GetDetails(answered));
    EXPECT_EQ(answered, details);
    EXPECT_TRUE(details->Name().empty());
    EXPECT_TRUE(details->DisplayName().empty());
    // The double ampersand is part of the stored text.
    EXPECT_EQ(details->GroupName(), L"Built-In Look && Feel Styles");
    for (int i = 0; i < 2; ++i) {
        // Icon 0 is the small one of 16 pixels and icon 1 the large one of 48.
        EXPECT_EQ(details->Icons(i).ImageSize().cx, i == 0 ? 16 : 48);
        EXPECT_TRUE(Same(CentreOf(details->Icons(i)), CentreOf(defaults.Icons(i)))) << i;
    }

    TOffice11Painter office;
    TdxSkinDetails* officeDetails = office.GetStyleDetails();
    ASSERT_NE(officeDetails, nullptr);
    EXPECT_EQ(officeDetails->Name(), L"Office11");
    const TRgb purple{0x8A, 0x4C, 0xC8};  // as make_style_icons.py draws the Office11 icons
    for (int i = 0; i < 2; ++i) {
        const TSize size = officeDetails->Icons(i).ImageSize();
        EXPECT_EQ(size.cx, i == 0 ? 16 : 48);
        EXPECT_EQ(size.cy, i == 0 ? 16 : 48);
        EXPECT_TRUE(Near(CentreOf(officeDetails->Icons(i)), purple, 0)) << i;
    }
}

TEST(PainterStyleDetails, EveryBuiltInStyleHasBothIcons) {
    for (const wchar_t* style : {L"FLAT", L"STANDARD", L"ULTRAFLAT", L"NATIVE", L"OFFICE11"})
        for (const wchar_t* suffix : {L"16", L"48"}) {
            const std::wstring name = std::wstring(L"CX_LOOKANDFEELSTYLEICON_") + style + suffix;
            // The null module name means the running executable, so the icons must be linked as
            // PNG resources into the test program itself. A style without its resource is reported
            // here by name.
            EXPECT_NE(FindResourceW(GetModuleHandleW(nullptr), name.c_str(), L"PNG"), nullptr)
                << std::string(name.begin(), name.end());
        }
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(PainterControlsHandles, DrawingLeavesNoHandleBehind) {
    TcxCustomLookAndFeelPainter p;
    // Its two text colours take DrawProgressBarText along another path than the inverted text of
    // the base painter, so both are measured.
    TOverlapPainter overlap;
    TCanvasOnDib c(130, 130);
    const TRect r{0, 0, 40, 24};
    ViewParams params;
    params.Color = clWhite;
    // The list, the picture and the canvas are made before the operations, so their own handles
    // are not charged to the drawing.
    TCustomImageList list(nullptr, 8, 8);
    list.SetColorDepth(cd32Bit);
    TcxBitmap32 picture(8, 8, true);
    picture.SetPixels(TdxPixels(64, 0xFFFF0000));
    list.Add(&picture, nullptr);
    // The lambdas hold references to the locals above, so they must run before this test returns.
    const std::vector<std::function<void()>> operations = {
        [&] { p.DrawNavigatorButtonContent(&c.canvas, r, TRect{2, 2, 9, 9}, true, cxbsPressed); },
        [&] { p.DrawNavigationButton(&c.canvas, TRect{0, 0, 24, 120}, TRect{8, 11, 15, 18}, TRect{2, 32, 24, 110}, L"Go", false, cxbsHot); },
        [&] { p.DrawHeaderEndArrows(&c.canvas, r, 12, 0, clRed); },
        [&] { p.DrawContainerBorder(&c.canvas, r, cxBordersAll, clRed, 2, cbs3D); },
        [&] { p.DrawContainerBorder(&c.canvas, r, cxBordersAll, clRed, 2, cbsFlat); },
        [&] { p.DrawProgressBar(&c.canvas, r, false, params, TRect{1, 1, 20, 23}); },
        [&] { p.DrawProgressBarText(&c.canvas, true, false, L"50%", r, TRect{0, 0, 20, 24}, clDefault); },
        [&] { overlap.DrawProgressBarText(&c.canvas, false, false, L"50%", r, TRect{0, 0, 20, 24}, clDefault); },
        [&] { p.DrawPolygonMarker(&c.canvas, r, clRed); },
        [&] { p.DrawGrayPolygonMarker(&c.canvas, r); },
        [&] { p.DrawClockFace(&c.canvas, TRect{0, 0, 130, 130}, 0.3, clWhite); },
        [&] { p.DrawBevelPanel(&c.canvas, r, clRed, true); },
        [&] {
            // Shapes 0 and 2 run horizontal and shape 1 vertical, so both orientations are covered
            // in one pass.
            for (int shape = 0; shape < 3; ++shape) p.DrawBevelShape(&c.canvas, r, clRed, shape != 1, shape, cxbsNormal);
        },
        [&] { p.PaintSplitter(&c.canvas, r, false, true); },
        [&] { p.DrawPreviewPageFrame(&c.canvas, TRect{0, 0, 50, 60}, true, 0, TRect{5, 5, 40, 50}); },
        [&] { p.DrawImageListGlyph(&c.canvas, &list, 0, false, TRect{0, 0, 8, 8}, 0); },
        [&] { p.DrawAlphaSelection(&c.canvas, r, TcxAlphaSelectionFlags{true, true, false, false}); },
        [&] { p.DrawMarkFrames(&c.canvas, r, TcxMarkFrameFlags{false, true, false, false, false}); },
        [&] { p.DrawGrayFrame(&c.canvas, r); },
        [&] {
            // Odd kinds are drawn inverted and even ones not, and kind 0 adds the case that draws
            // nothing.
            for (int kind = 0; kind <= 8; ++kind) p.DrawEdgeDecoration(&c.canvas, r, kind % 2, kind);
        },
    };
    EXPECT_EQ(HandlesLeftBy(operations), 0);
}

}  // namespace painters_controls_test
