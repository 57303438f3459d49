// The Office11 task pane's expand/collapse sign: the stored signs recoloured
// between two caption colours, drawn over a background.
#include "tests/support/viewstest.h"

#include "ui/navbar/views/dxNavBarExplorerViews.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"

#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Is;
using testsupport::Near;
using testsupport::RgbOf;
using viewstest::TCanvasOnDib;

constexpr COLORREF Background = RGB(10, 200, 30);
constexpr TColor Light = static_cast<TColor>(RGB(250, 220, 40));
constexpr TColor Dark = static_cast<TColor>(RGB(20, 40, 160));

class Office11SignTest : public ::testing::Test {
protected:
    void SetUp() override { AcquireOffice11TaskPaneColors(); }
    void TearDown() override { ReleaseOffice11TaskPaneColors(); }

    // The sign drawn at (2, 2) over the background.
    static void Draw(TCanvasOnDib& c, TdxNavBarObjectStates state) {
        c.canvas.Brush()->SetColor(static_cast<TColor>(Background));
        c.canvas.FillRect(TRect{0, 0, 20, 20});
        TdxNavBarOffice11SignPainter::Instance()->DrawSign(&c.canvas, TRect{2, 2, 18, 18}, clRed, Light, Dark,
                                                          state);
    }
};

TEST_F(Office11SignTest, TheBodyRunsBetweenTheColoursAndTheChevronsStayBlack) {
    ASSERT_NE(Office11CollapseSignBitmap(), nullptr);
    struct TCase {
        const char* name;
        TdxNavBarObjectStates state;
        TPoint chevron, body;  // in the sign: a chevron pixel, a body pixel on the same row
    };
    // Expanded: the collapse sign, chevrons pointing up (the tip at (7, 4));
    // collapsed: the expand sign, pointing down (the tip at (7, 6)).
    const TCase cases[] = {{"expanded", StateBit(sExpanded), {7, 4}, {5, 4}},
                           {"collapsed", {}, {5, 4}, {7, 4}}};
    for (const TCase& t : cases) {
        TCanvasOnDib c(20, 20);
        Draw(c, t.state);
        const auto at = [&](int x, int y) { return c.At(2 + x, 2 + y); };
        EXPECT_TRUE(Is(at(0, 0), Background)) << t.name << ": the transparent colour";
        EXPECT_TRUE(Is(at(15, 15), Background)) << t.name;
        EXPECT_TRUE(Is(at(t.chevron.x, t.chevron.y), RGB(0, 0, 0))) << t.name;
        EXPECT_FALSE(Is(at(t.body.x, t.body.y), RGB(0, 0, 0))) << t.name;
        // The top row is the brightest, the bottom row the darkest.
        EXPECT_TRUE(Is(at(5, 1), static_cast<COLORREF>(Light))) << t.name;
        EXPECT_TRUE(Is(at(5, 14), static_cast<COLORREF>(Dark))) << t.name;
        // A middle row lies strictly between them.
        const testsupport::TRgb mid = at(5, 7);
        EXPECT_LT(mid.r, GetRValue(Light)) << t.name;
        EXPECT_GT(mid.r, GetRValue(Dark)) << t.name;
        EXPECT_GT(mid.b, GetBValue(Light)) << t.name;
        EXPECT_LT(mid.b, GetBValue(Dark)) << t.name;
    }
}

TEST(Office11SignRecolour, AFlatBodyTakesTheFirstColour) {
    // A sign whose body has a single red value: magenta key, grey body and a
    // black pixel.
    TBitmap sign(4, 4, pf32bit);
    TdxPixels pixels(16);
    for (std::uint32_t& p : pixels) ColorToDIBPixel(static_cast<TColor>(RGB(128, 128, 128)), p);
    ColorToDIBPixel(static_cast<TColor>(RGB(255, 0, 255)), pixels[0]);
    ColorToDIBPixel(clBlack, pixels[5]);
    ASSERT_TRUE(WriteBitmapPixels(&sign, pixels, true));

    RecolorOffice11Sign(&sign, Light, Dark);

    ASSERT_TRUE(ReadBitmapPixels(&sign, pixels, true));
    EXPECT_EQ(DIBPixelToColor(pixels[0]), static_cast<TColor>(RGB(255, 0, 255)));
    EXPECT_EQ(DIBPixelToColor(pixels[5]), clBlack);
    for (int i : {1, 4, 10, 15}) EXPECT_EQ(DIBPixelToColor(pixels[static_cast<std::size_t>(i)]), Light) << i;
    EXPECT_TRUE(sign.Transparent());
    EXPECT_EQ(sign.TransparentColor(), static_cast<TColor>(RGB(255, 0, 255)));
}

// ---------------------------------------------------------------------------
// The Adv explorer bar's sign and caption button
// ---------------------------------------------------------------------------

class AdvSignTest : public ::testing::Test {
protected:
    void SetUp() override { AcquireAdvExplorerBarColors(); }
    void TearDown() override { ReleaseAdvExplorerBarColors(); }
};

TEST_F(AdvSignTest, TheChevronsTakeTheSignColourAndTheEdgeLetsTheBackgroundThrough) {
    ASSERT_NE(AdvCollapseSignBitmap(), nullptr);
    const COLORREF sign = RGB(200, 30, 40);
    struct TCase {
        const char* name;
        TdxNavBarObjectStates state;
        TPoint tip;  // the upper chevron's tip
    };
    const TCase cases[] = {{"expanded: pointing up", StateBit(sExpanded), {10, 6}},
                           {"collapsed: pointing down", {}, {10, 9}}};
    for (const TCase& t : cases) {
        TCanvasOnDib c(30, 30);
        c.canvas.Brush()->SetColor(static_cast<TColor>(Background));
        c.canvas.FillRect(TRect{0, 0, 30, 30});
        TdxNavBarAdvExplorerBarSignPainter::Instance()->DrawSign(&c.canvas, TRect{4, 4, 26, 26},
                                                                 static_cast<TColor>(sign), clNone, clNone, t.state);
        const auto at = [&](int x, int y) { return c.At(4 + x, 4 + y); };
        EXPECT_TRUE(Is(at(0, 0), Background)) << t.name << ": the magenta key";
        EXPECT_TRUE(Is(at(21, 21), Background)) << t.name;
        EXPECT_TRUE(Is(at(t.tip.x, t.tip.y), sign)) << t.name;
        EXPECT_TRUE(Is(at(4, 10), RGB(255, 255, 255))) << t.name << ": white stays white";
        // The grey edge (192 at (1, 10)) is mixed with the background by its
        // darkness.
        const TColor edge = MixColors(static_cast<TColor>(Background), static_cast<TColor>(RGB(192, 192, 192)),
                                      MulDiv(255 - 192, 100, 255));
        EXPECT_TRUE(Is(at(1, 10), static_cast<COLORREF>(edge))) << t.name;
        // Nothing drawn left of the rectangle.
        EXPECT_TRUE(Is(c.At(3, 14), Background)) << t.name;
    }
}

TEST(AdvButton, TheCaptionsTopCornersAreCut) {
    TCanvasOnDib c(40, 20);
    const COLORREF face = RGB(40, 90, 200);
    const TRect r{5, 5, 35, 15};
    TdxNavBarAdvExplorerButtonPainter::Instance()->DrawButton(&c.canvas, r, nullptr, static_cast<TColor>(face),
                                                              static_cast<TColor>(face), 255, 255, TdxBarStyleGradientMode::gmHorizontal,
                                                              clNone, {});
    const COLORREF white = RGB(255, 255, 255);
    const TPoint cut[] = {{5, 5}, {6, 5}, {5, 6}, {33, 5}, {34, 5}, {34, 6}};
    for (const TPoint& p : cut) EXPECT_TRUE(Is(c.At(p.x, p.y), white)) << p.x << ", " << p.y;
    const TPoint drawn[] = {{7, 5}, {6, 6}, {5, 7}, {32, 5}, {33, 6}, {34, 7}, {5, 14}, {34, 14}};
    for (const TPoint& p : drawn) EXPECT_TRUE(Is(c.At(p.x, p.y), face)) << p.x << ", " << p.y;
    // The clip region is given back: a fill afterwards reaches the corner.
    c.canvas.Brush()->SetColor(clBlack);
    c.canvas.FillRect(TRect{5, 5, 6, 6});
    EXPECT_TRUE(Is(c.At(5, 5), RGB(0, 0, 0)));
}

}  // namespace
