// The drawing resources the views share and the element painters, drawn
// into 32-bit bitmaps: the shading functions, the two-ring frame, the pixel
// and ARGB conversions, the message font, the counting rule of resource
// groups, and the backgrounds with and without GDI+.
#include "tests/support/viewstest.h"

#include "ui/navbar/views/dxNavBarElementPainters.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/foundation_units.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/navbar/navbar_units.h"

#include "platform/graphics/systemfacts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::Is;
using testsupport::Near;
using testsupport::RgbOf;
using viewstest::Rgb;
using viewstest::TCanvasOnDib;

// ---------------------------------------------------------------------------
// Shading, frames and conversions
// ---------------------------------------------------------------------------

TEST(NavBarGraphics, ShadingFunctionsScaleTowardsBlackAndFadeTowardsWhite) {
    struct TCase {
        const char* Name;
        TColor (*Shade)(TColor);
        TColor Color;
        COLORREF Expected;
    };
    // Channels chosen so that no result falls on a half.
    const TColor scaled = RGB(100, 150, 200);
    // The distances to white are 150, 100 and 50, so keeping 20 percent of them gives 255 - 30 =
    // 225, 255 - 20 = 235 and 255 - 10 = 245.
    const TColor faded = RGB(105, 155, 205);
    // The number in a function's name is the percentage kept, not the amount taken away:
    // ScaleColor20 turns a channel of 100 into 20, and FadeColor80 keeps 80 percent of the
    // distance to white, 255 - 120 = 135 for a channel of 105. Black has nothing left to scale and
    // white nothing left to fade, so both come back unchanged.
    for (const TCase& c : {
             TCase{"ScaleColor20", ScaleColor20, scaled, RGB(20, 30, 40)},
             TCase{"ScaleColor60", ScaleColor60, scaled, RGB(60, 90, 120)},
             TCase{"ScaleColor70", ScaleColor70, scaled, RGB(70, 105, 140)},
             TCase{"FadeColor20", FadeColor20, faded, RGB(225, 235, 245)},
             TCase{"FadeColor40", FadeColor40, faded, RGB(195, 215, 235)},
             TCase{"FadeColor70", FadeColor70, faded, RGB(150, 185, 220)},
             TCase{"FadeColor80", FadeColor80, faded, RGB(135, 175, 215)},
             TCase{"ScaleColor20 of black", ScaleColor20, clBlack, RGB(0, 0, 0)},
             TCase{"FadeColor20 of white", FadeColor20, clWhite, RGB(255, 255, 255)},
         })
        EXPECT_EQ(static_cast<COLORREF>(c.Shade(c.Color)), c.Expected) << c.Name;
    // A system colour is resolved first.
    const COLORREF face = Rgb(clBtnFace);
    // A system colour's value is an index with a marker, not three channels, so scaling it
    // unresolved would give nonsense. The expected side resolves the colour at run time, which
    // keeps the check independent of the machine's colour scheme.
    EXPECT_EQ(static_cast<COLORREF>(ScaleColor20(clBtnFace)),
              static_cast<COLORREF>(ScaleColor20(static_cast<TColor>(face))));
}

TEST(NavBarGraphics, DoubleFrameDrawsTwoRingsAndSkipsPairsInNone) {
    struct TCase {
        const char* Name;
        TColor OuterLT, OuterRB, InnerLT, InnerRB;
    };
    // The colours of a ring come in two pairs, left/top and right/bottom, and a pair in clNone
    // must leave its sides undrawn without disturbing the other pair or the other ring.
    for (const TCase& c : {TCase{"all four", clRed, clBlue, clLime, clYellow},
                           TCase{"inner right/bottom none", clRed, clBlue, clLime, clNone},
                           TCase{"outer left/top none", clNone, clBlue, clLime, clYellow},
                           TCase{"inner none", clRed, clBlue, clNone, clNone}}) {
        TCanvasOnDib target(12, 12);
        // The right and bottom of the rectangle are exclusive, so the outer ring lies on
        // coordinates 1 and 10 and the inner one on 2 and 9. The 12 x 12 bitmap leaves a margin of
        // one pixel in which a stray line would show.
        DrawDoubleFrame(&target.canvas, TRect{1, 1, 11, 11}, c.OuterLT, c.OuterRB, c.InnerLT, c.InnerRB);
        // A colour of clNone stands for the untouched white bitmap, so the same check serves sides
        // that were skipped and points that lie off the rings.
        auto expect = [&](int x, int y, TColor color) {
            EXPECT_TRUE(Is(target.At(x, y), color == clNone ? RGB(255, 255, 255) : Rgb(color)))
                << c.Name << " at " << x << ", " << y;
        };
        // Sides are probed at their middle, because at a corner the left/top and right/bottom
        // colours meet and the test does not fix which of them wins.
        expect(1, 6, c.OuterLT);   // outer left
        expect(6, 1, c.OuterLT);   // outer top
        expect(10, 6, c.OuterRB);  // outer right
        expect(6, 10, c.OuterRB);  // outer bottom
        expect(2, 6, c.InnerLT);
        expect(6, 2, c.InnerLT);
        expect(9, 6, c.InnerRB);
        expect(6, 9, c.InnerRB);
        expect(0, 6, clNone);  // outside
        expect(6, 6, clNone);  // inside both rings
    }
}

TEST(NavBarGraphics, PixelAndARGBConversions) {
    // Colours with three different channels reveal a red and blue swap, which black and white
    // cannot.
    for (TColor color : {static_cast<TColor>(RGB(1, 2, 3)), static_cast<TColor>(RGB(255, 0, 128)), clBlack,
                         clWhite}) {
        std::uint32_t pixel = 0xAA000000u;
        ColorToDIBPixel(color, pixel);
        EXPECT_EQ(pixel >> 24, 0xAAu) << "the fourth byte is kept";
        // The marker 0xAA is still in the pixel here, so the way back must ignore the fourth byte
        // for the colours to be equal.
        EXPECT_EQ(DIBPixelToColor(pixel), color);
    }
    std::uint32_t pixel = 0;
    // A TColor holds red in its lowest byte and a DIB pixel holds blue there, so the conversion
    // swaps the two: 0x00030201 becomes 0x00010203.
    ColorToDIBPixel(RGB(1, 2, 3), pixel);
    EXPECT_EQ(pixel, 0x00010203u) << "blue in byte 0, green in 1, red in 2";

    EXPECT_EQ(MakeARGB(1, 2, 3, 4), 0x01020304u);
    EXPECT_EQ(ARGBRed(0x01020304u), 2);
    EXPECT_EQ(ARGBGreen(0x01020304u), 3);
    EXPECT_EQ(ARGBBlue(0x01020304u), 4);
    // A TColor has no alpha of its own, so the conversion supplies 255, fully opaque. Unlike the
    // TColor, the result has red above blue.
    EXPECT_EQ(ColorToARGB(RGB(1, 2, 3)), 0xFF010203u);
    const COLORREF face = Rgb(clBtnFace);
    EXPECT_EQ(ColorToARGB(clBtnFace), MakeARGB(255, GetRValue(face), GetGValue(face), GetBValue(face)));
}

TEST(NavBarGraphics, MessageFontComesFromTheSystemOrTheDefaultGuiFont) {
    {
        TdxNonClientMetrics metrics{};
        metrics.cbSize = sizeof(metrics);
        metrics.lfMessageFont.lfHeight = -17;
        wcscpy_s(metrics.lfMessageFont.lfFaceName, L"Courier New");
        std::vector<unsigned char> bytes(sizeof(metrics));
        // The parameter is handed over as raw bytes, laid out just as the system call would fill
        // the caller's structure.
        std::memcpy(bytes.data(), &metrics, sizeof(metrics));
        TSystemFactsScope facts;
        facts.SetSystemParameter(SPI_GETNONCLIENTMETRICS, bytes);
        TFont font;
        SetSystemMessageFont(&font);
        EXPECT_EQ(font.Name(), L"Courier New");
        EXPECT_EQ(font.Height(), -17);
    }
    {
        TSystemFactsScope facts;
        // With the query failing, the font has to be taken from the stock GUI font. Its expected
        // name and height are read from that object below instead of being written out, since they
        // can differ between systems.
        facts.SetSystemParameterFails(SPI_GETNONCLIENTMETRICS);
        LOGFONTW stock{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
        TFont font;
        SetSystemMessageFont(&font);
        EXPECT_EQ(font.Name(), std::wstring(stock.lfFaceName));
        EXPECT_EQ(font.Height(), static_cast<int>(stock.lfHeight));
        // A stock object is shared and belongs to the system, so the font takes over the
        // description and makes its own handle from it.
        EXPECT_NE(font.Handle(), GetStockObject(DEFAULT_GUI_FONT)) << "a handle of the font's own";
    }
}

TEST(NavBarGraphics, ResourceGroupsLoadOnTheFirstAcquireAndFreeOnTheLastRelease) {
    int loads = 0, frees = 0, values = 0;
    // The callbacks are, in order, load, free and recompute the plain values. A refresh runs the
    // third whatever the count is, but frees and loads again only while somebody holds the group.
    TdxNavBarResourceGroup group([&] { ++loads; }, [&] { ++frees; }, [&] { ++values; });
    // The numbers are running totals after the step, not what the step itself adds.
    struct TStep {
        const char* Name;
        std::function<void()> Act;
        int Count, Loads, Frees, Values;
    };
    // All steps act on one group, so their order matters and a new step shifts the totals of those
    // after it. The refresh while held leaves the count at 2, so the holders still owe two
    // releases. The release at 0 must not take the count below zero, or the next acquire would not
    // bring it to 1.
    const std::vector<TStep> steps{
        {"a refresh at 0 reloads no bitmap", [&] { group.Refresh(); }, 0, 0, 0, 1},
        {"the first acquire loads", [&] { group.Acquire(); }, 1, 1, 0, 1},
        {"a second acquire counts", [&] { group.Acquire(); }, 2, 1, 0, 1},
        {"a refresh while held frees and loads", [&] { group.Refresh(); }, 2, 2, 1, 2},
        {"a release that is not the last", [&] { group.Release(); }, 1, 2, 1, 2},
        {"the last release frees", [&] { group.Release(); }, 0, 2, 2, 2},
        {"a release at 0 does nothing", [&] { group.Release(); }, 0, 2, 2, 2},
        {"acquired again, loaded afresh", [&] { group.Acquire(); }, 1, 3, 2, 2},
    };
    for (const TStep& step : steps) {
        step.Act();
        EXPECT_EQ(group.Count(), step.Count) << step.Name;
        EXPECT_EQ(loads, step.Loads) << step.Name;
        EXPECT_EQ(frees, step.Frees) << step.Name;
        EXPECT_EQ(values, step.Values) << step.Name;
    }
}

// ---------------------------------------------------------------------------
// Backgrounds
// ---------------------------------------------------------------------------

// A 4 x 4 picture: the left half red, the right half blue.
std::unique_ptr<TPicture> HalvesPicture() {
    TBitmap bitmap(4, 4, pf24bit);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    // FillRect leaves out the right and bottom edges, so red covers columns 0 and 1 and blue
    // columns 2 and 3.
    bitmap.Canvas()->FillRect(TRect{0, 0, 2, 4});
    bitmap.Canvas()->Brush()->SetColor(clBlue);
    bitmap.Canvas()->FillRect(TRect{2, 0, 4, 4});
    auto picture = std::make_unique<TPicture>();
    picture->SetBitmap(&bitmap);
    return picture;
}

// The area the background tests fill within a 30 x 20 bitmap.
const TRect Area{3, 3, 23, 13};

void DrawArea(TCanvasOnDib& target, TPicture* picture, TColor color1, TColor color2, std::uint8_t alpha1,
              std::uint8_t alpha2, TdxBarStyleGradientMode mode = TdxBarStyleGradientMode::gmHorizontal) {
    // Erasing is switched off here, so a pixel that neither the picture nor the colours reach
    // stays white and can be told apart.
    TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(&target.canvas, Area, picture, false, clNone, color1,
                                                                 color2, alpha1, alpha2, mode);
}

// The picture tiled from the area's top-left and clipped to the area.
void ExpectTiledPicture(const TCanvasOnDib& target, const char* name) {
    // The tile column is (x - 3) % 4. Tiles laid from the bitmap's own corner would put column 3,
    // which is blue, at this point.
    EXPECT_TRUE(Is(target.At(3, 3), RGB(255, 0, 0))) << name;
    EXPECT_TRUE(Is(target.At(5, 3), RGB(0, 0, 255))) << name;
    EXPECT_TRUE(Is(target.At(7, 8), RGB(255, 0, 0))) << name << ": the second tile";
    // The area is five tiles wide and two and a half high: x 22 is column 19 % 4 = 3, and y 12 is
    // row 9 % 4 = 1 of a tile whose lower two rows are clipped.
    EXPECT_TRUE(Is(target.At(22, 12), RGB(0, 0, 255))) << name << ": the last column, cut";
    EXPECT_TRUE(Is(target.At(23, 5), RGB(255, 255, 255))) << name << ": nothing right of the area";
    EXPECT_TRUE(Is(target.At(5, 13), RGB(255, 255, 255))) << name << ": nothing below the area";
}

// A dragged group's drop target over the area in clHighlight at alpha 60.
void DrawDropTargetGroup(TCanvasOnDib& target) {
    // Both ends of the gradient have the same colour and alpha, so with GDI+ the result is one
    // even tint, whatever the mode. Without GDI+ the same call draws a solid frame instead, as a
    // later test checks.
    TdxNavBarCustomDropTargetGroupPainter::Instance()->DrawTargetSelection(
        &target.canvas, Area, clHighlight, clHighlight, 60, 60, TdxBarStyleGradientMode::gmVertical);
}

TEST(NavBarDropTargets, TheGroupTargetBlendsItsColourWithGdiPlusAndTheLinkMarkIsAFilledPolygon) {
    // The blend expected below exists only on the GDI+ path, so the test stops here if that path
    // cannot be taken.
    ASSERT_TRUE(IsGdiPlusAvailable());
    {
        TCanvasOnDib target(30, 20);
        DrawDropTargetGroup(target);
        const COLORREF h = Rgb(clHighlight);
        // Ordinary blending over white: alpha 60 leaves 255 - 60 = 195 parts of what lies beneath,
        // so a channel of 0 becomes 195 and one of 255 stays 255. The division truncates, hence
        // the comparison with a tolerance.
        const auto blend = [](int over, int under) { return static_cast<BYTE>((over * 60 + under * 195) / 255); };
        const COLORREF mixed = RGB(blend(GetRValue(h), 255), blend(GetGValue(h), 255), blend(GetBValue(h), 255));
        for (TPoint p : {TPoint{3, 3}, TPoint{12, 8}, TPoint{22, 12}})
            EXPECT_TRUE(Near(target.At(p.x, p.y), RgbOf(mixed))) << p.x << ", " << p.y;
        EXPECT_TRUE(Is(target.At(23, 8), RGB(255, 255, 255))) << "nothing outside";
    }
    {
        // Arrow heads 8 high at both ends of a line from x 2 to x 27 at y 10.
        TCanvasOnDib target(30, 20);
        // The points come as two triangles, each with its tip first: the left one has its base on
        // x 2 and its tip at x 8, the right one its base on x 27 and its tip at x 21. The tips are
        // joined by a line along y 10.
        TdxNavBarCustomDropTargetLinkPainter::Instance()->DrawTargetMark(
            &target.canvas, TPoint{8, 10}, TPoint{2, 6}, TPoint{2, 14}, TPoint{21, 10}, TPoint{27, 6},
            TPoint{27, 14}, clRed);
        for (TPoint p : {TPoint{2, 7}, TPoint{2, 13}, TPoint{4, 10}, TPoint{15, 10}, TPoint{26, 10}, TPoint{27, 12}})
            EXPECT_TRUE(Is(target.At(p.x, p.y), RGB(255, 0, 0))) << p.x << ", " << p.y;
        // Two pixels above and below the joining line and one pixel left of the left base must
        // stay untouched.
        for (TPoint p : {TPoint{15, 8}, TPoint{15, 12}, TPoint{1, 10}})
            EXPECT_TRUE(Is(target.At(p.x, p.y), RGB(255, 255, 255))) << p.x << ", " << p.y;
    }
}

TEST(NavBarBackground, PicturesAndColoursAsATable) {
    auto picture = HalvesPicture();
    {
        TCanvasOnDib target(30, 20);
        DrawArea(target, picture.get(), clNone, clNone, 255, 255);
        ExpectTiledPicture(target, "colours in clNone show the picture");
    }
    {
        TCanvasOnDib target(30, 20);
        DrawArea(target, picture.get(), clLime, clLime, 255, 255);
        // The picture would show red at the first point and blue at the other two, so green at all
        // three means that nothing of it comes through.
        for (TPoint p : {TPoint{3, 3}, TPoint{5, 3}, TPoint{22, 12}})
            EXPECT_TRUE(Is(target.At(p.x, p.y), RGB(0, 255, 0))) << "equal opaque colours cover the picture";
        EXPECT_TRUE(Is(target.At(2, 3), RGB(255, 255, 255)));
    }
    {
        TCanvasOnDib target(30, 20);
        TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(
            &target.canvas, Area, nullptr, true, clYellow, clNone, clNone, 255, 255,
            TdxBarStyleGradientMode::gmHorizontal);
        EXPECT_TRUE(Is(target.At(10, 10), RGB(255, 255, 0))) << "without a picture the erase colour";
    }
    if (IsGdiPlusAvailable()) {
        // Wide enough that the first and last columns are within 2 of the
        // two colours.
        TCanvasOnDib target(600, 10);
        TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(
            &target.canvas, TRect{0, 0, 600, 10}, nullptr, false, clNone, clBlack, clWhite, 255, 255,
            TdxBarStyleGradientMode::gmHorizontal);
        EXPECT_TRUE(Near(target.At(0, 5), RgbOf(RGB(0, 0, 0)))) << "GDI+: the first column";
        EXPECT_TRUE(Near(target.At(599, 5), RgbOf(RGB(255, 255, 255)))) << "GDI+: the last column";
        // The ends alone would not show a gradient between them; a third and two thirds of the way
        // along, the red channel should be near 85 and 170.
        EXPECT_LT(target.At(200, 5).r, target.At(400, 5).r) << "GDI+: lighter to the right";
    }
}

TEST(NavBarBackground, WithoutGdiPlusTheSoftwareGradientDrawsAndTwoZeroAlphasLeaveThePicture) {
    testsupport::WithoutGdiPlus([] {
        // Checked first, because the expectations below describe the fallback and would mean
        // nothing if GDI+ were still in use.
        EXPECT_FALSE(IsGdiPlusAvailable());
        {
            TCanvasOnDib target(30, 20);
            DrawDropTargetGroup(target);
            // The points lie on both pixels of the frame: 3 and 4 at the left and top, 21 and 22
            // at the right, 11 and 12 at the bottom. The colour is exact here, as the fallback
            // does not blend with alpha 60.
            for (TPoint p : {TPoint{3, 3}, TPoint{4, 4}, TPoint{22, 12}, TPoint{21, 11}, TPoint{12, 3}})
                EXPECT_TRUE(Is(target.At(p.x, p.y), Rgb(clHighlight))) << "the drop target's frame " << p.x << ", " << p.y;
            EXPECT_TRUE(Is(target.At(5, 5), RGB(255, 255, 255))) << "inside the 2-pixel frame";
        }
        auto picture = HalvesPicture();
        {
            TCanvasOnDib target(30, 20);
            DrawArea(target, picture.get(), clBlack, clWhite, 0, 0);
            ExpectTiledPicture(target, "both alphas 0");
        }
        {
            TCanvasOnDib target(30, 20);
            // The alphas only decide whether the fallback draws at all; they do not weaken its
            // colours. The black end has alpha 0 and still comes out solid black.
            DrawArea(target, picture.get(), clBlack, clWhite, 0, 255);
            EXPECT_TRUE(Is(target.At(3, 5), RGB(0, 0, 0))) << "one alpha above 0: the software gradient";
            EXPECT_TRUE(Is(target.At(22, 5), RGB(255, 255, 255)));
        }
    });
}

TEST(NavBarBackground, SoftwareGradientSteps) {
    using TdxBarStyleGradientMode::gmHorizontal, TdxBarStyleGradientMode::gmVertical,
        TdxBarStyleGradientMode::gmForwardDiagonal, TdxBarStyleGradientMode::gmBackwardDiagonal;
    {
        // With 1000 columns for 256 levels, each level has room for about four columns, so none
        // has to be skipped.
        testsupport::TDib dib(1000, 10);
        TdxNavBarCustomBackgroundPainter::FillSoftwareGradient(dib.DC(), TRect{0, 0, 1000, 10}, RGB(0, 0, 0),
                                                               RGB(255, 255, 255), gmHorizontal);
        // The step is taken over the width less one, 999 here, so that the last column reaches the
        // second colour in full; 255 * 999 / 1000 would fall short of it.
        EXPECT_TRUE(Is(dib.At(0, 0), RGB(0, 0, 0))) << "the first column exactly the first colour";
        EXPECT_TRUE(Is(dib.At(999, 9), RGB(255, 255, 255))) << "the last column exactly the second";
        // Black to white keeps the three channels equal, so counting the distinct values of red
        // counts the colours.
        std::set<int> columns;
        for (int x = 0; x < 1000; ++x) {
            columns.insert(dib.At(x, 0).r);
            EXPECT_EQ(dib.At(x, 0).r, dib.At(x, 9).r) << "columns are uniform, at " << x;
        }
        EXPECT_EQ(columns.size(), 256u) << "256 columns";
    }
    // A single column or row has nothing to step over: its offset is 0 (a
    // zero divisor would make it one less, 255 for black). The backward
    // diagonal starts half-way in a single row, as the columns' part of its
    // step is the whole difference there.
    struct TCase {
        const char* Name;
        TRect R;
        TdxBarStyleGradientMode Mode;
        COLORREF Expected;
    };
    // In the backward diagonal the columns' part runs from the right, so the left end of a single
    // row has the whole difference from the columns and 0 from the rows. The mean of the two is
    // half of 200, 100 and 50, which gives 100, 50 and 25.
    for (const TCase& c : {TCase{"one column, horizontal", {2, 0, 3, 10}, gmHorizontal, RGB(0, 0, 0)},
                           TCase{"one row, vertical", {0, 2, 10, 3}, gmVertical, RGB(0, 0, 0)},
                           TCase{"one column, forward diagonal", {2, 0, 3, 10}, gmForwardDiagonal, RGB(0, 0, 0)},
                           TCase{"one column, backward diagonal", {2, 0, 3, 10}, gmBackwardDiagonal, RGB(0, 0, 0)},
                           TCase{"one row, backward diagonal", {0, 2, 10, 3}, gmBackwardDiagonal, RGB(100, 50, 25)},
                           TCase{"one pixel", {4, 4, 5, 5}, gmForwardDiagonal, RGB(0, 0, 0)}}) {
        testsupport::TDib dib(10, 10);
        TdxNavBarCustomBackgroundPainter::FillSoftwareGradient(dib.DC(), c.R, RGB(0, 0, 0), RGB(200, 100, 50),
                                                               c.Mode);
        EXPECT_TRUE(Is(dib.At(c.R.left, c.R.top), c.Expected)) << c.Name;
    }
    {
        // The other direction still steps in a single column.
        testsupport::TDib dib(10, 10);
        // Ten rows make nine steps, so row 9 gets 200 * 9 / 9 = 200 and the second colour is
        // reached exactly, although the single column offers no step across.
        TdxNavBarCustomBackgroundPainter::FillSoftwareGradient(dib.DC(), TRect{0, 0, 1, 10}, RGB(0, 0, 0),
                                                               RGB(200, 100, 50), gmVertical);
        EXPECT_TRUE(Is(dib.At(0, 0), RGB(0, 0, 0)));
        EXPECT_TRUE(Is(dib.At(0, 9), RGB(200, 100, 50)));
    }
    {
        testsupport::TDib dib(10, 10);
        // One colour is given as a system colour and the other as its resolved value, so they are
        // equal only once both are resolved.
        TdxNavBarCustomBackgroundPainter::FillSoftwareGradient(dib.DC(), TRect{0, 0, 10, 10}, clBtnFace,
                                                               static_cast<TColor>(Rgb(clBtnFace)), gmVertical);
        EXPECT_TRUE(Is(dib.At(3, 7), Rgb(clBtnFace))) << "one colour: a solid fill";
    }
}

}  // namespace
