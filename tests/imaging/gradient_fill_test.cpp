// The gradient fills in their ten layouts, drawn into 32-bit bitmaps and
// compared pixel for pixel where the 16.16 walk fixes them (ends, centres,
// stop and start colours), by symmetry where the layout mirrors, and for
// coverage where it does not; and the top-to-bottom flip.
#include "imaging/gradientfill.h"
#include "tests/imaging/pixel_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr TGradientDirection kAllLayouts[] = {gdDiagonalUp,     gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter,
                                              gdHorizontalBox,  gdVerticalEnd,  gdVerticalCenter, gdVerticalBox,
                                              gdSquareBox,      gdBigSquareBox};
constexpr TGradientDirection kBoxLayouts[] = {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox};

// A fill of width x height at (3, 5) on a surface with a margin around it.
struct TFill {
    TSurface surface;
    int width, height;
    TFill(int w, int h, TGradientDirection layout, TColor start, TColor stop, std::uint8_t count = 1)
        : surface(w + 6, h + 10), width(w), height(h) {
        BlendFill(surface.Canvas(), Bounds(3, 5, w, h), layout, start, stop, count);
    }
    TColor At(int x, int y) { return surface.At(3 + x, 5 + y); }
};

TEST(GradientFill, HorizontalEndStepsFromTheStopColourAtTheBottom) {
    TFill f(20, 100, gdHorizontalEnd, MakeColor(255, 0, 0), clBlack);
    EXPECT_COLOR(f.At(0, 99), clBlack);
    // 99 steps of (255 << 16) / 100 = 167116 from black.
    EXPECT_COLOR(f.At(0, 0), MakeColor(252, 0, 0));
    for (int y = 0; y < 100; ++y) {
        const int red = static_cast<int>((99 - y) * 167116 >> 16);
        EXPECT_COLOR(f.At(0, y), MakeColor(static_cast<std::uint8_t>(red), 0, 0)) << "row " << y;
        for (int x = 1; x < 20; ++x) ASSERT_EQ(f.At(x, y), f.At(0, y)) << "column " << x << " row " << y;
    }
    // Nothing outside the rectangle.
    EXPECT_COLOR(f.surface.At(2, 50), kUntouched);
    EXPECT_COLOR(f.surface.At(23, 50), kUntouched);
    EXPECT_COLOR(f.surface.At(10, 4), kUntouched);
    EXPECT_COLOR(f.surface.At(10, 105), kUntouched);
}

TEST(GradientFill, CentreLayoutsHaveTheStopColourInTheMiddle) {
    const TColor start = MakeColor(0, 40, 255), stop = MakeColor(255, 255, 0);
    for (int h : {40, 41}) {
        TFill f(10, h, gdHorizontalCenter, start, stop);
        EXPECT_COLOR(f.At(4, h / 2), stop) << h;
        EXPECT_COLOR(f.At(4, h - 1), start) << h;
        EXPECT_NE(f.At(4, 0), start) << "one step short of the start colour";
        EXPECT_NE(f.At(4, h / 2 - 1), stop);
        EXPECT_NE(f.At(4, h / 2 + 1), stop);
        for (int y = 0; y < h; ++y) ASSERT_EQ(f.At(9, y), f.At(0, y)) << y;
    }
    for (int w : {40, 41}) {
        TFill f(w, 10, gdVerticalCenter, start, stop);
        EXPECT_COLOR(f.At(w / 2, 4), stop) << w;
        EXPECT_COLOR(f.At(w - 1, 4), start) << w;
        for (int x = 0; x < w; ++x) ASSERT_EQ(f.At(x, 9), f.At(x, 0)) << x;
    }
    // The vertical end layout runs from left to right.
    TFill v(30, 12, gdVerticalEnd, start, stop);
    EXPECT_COLOR(v.At(29, 6), stop);
    EXPECT_NE(v.At(0, 6), stop);
    for (int x = 0; x < 30; ++x) ASSERT_EQ(v.At(x, 11), v.At(x, 0)) << x;
}

TEST(GradientFill, EmptyRectanglesDrawNothing) {
    for (TGradientDirection layout : kAllLayouts)
        for (const TRect& r : {Rect(5, 5, 5, 20), Rect(5, 5, 20, 5)}) {
            TSurface s(30, 30);
            BlendFill(s.Canvas(), r, layout, clRed, clBlue, 1);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x)
                    ASSERT_EQ(s.At(x, y), kUntouched) << "layout " << layout << " " << RectText(r);
        }
}

TEST(GradientFill, NarrowBoxesAreOneColour) {
    const TColor start = MakeColor(10, 200, 30);
    for (TGradientDirection layout : kBoxLayouts)
        for (auto [w, h] : {std::pair{4, 30}, std::pair{30, 4}, std::pair{3, 3}}) {
            TFill f(w, h, layout, start, clBlue);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(f.At(x, y), start) << "layout " << layout << " " << w << " x " << h;
        }
}

TEST(GradientFill, BoxLayoutsMirrorTheirQuarter) {
    const TColor start = MakeColor(0, 0, 255), stop = MakeColor(255, 200, 0);
    for (TGradientDirection layout : kBoxLayouts) {
        TFill f(40, 40, layout, start, stop);
        EXPECT_COLOR(f.At(19, 19), stop) << "layout " << layout;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(f.At(39 - x, y), f.At(x, y)) << "layout " << layout << " at " << x << ", " << y;
        // From the centre out the colour moves toward the start colour.
        EXPECT_LT(ColorRed(f.At(0, 0)), ColorRed(stop)) << "layout " << layout;
        EXPECT_GT(ColorBlue(f.At(0, 0)), ColorBlue(stop)) << "layout " << layout;
    }
}

// Close colours merge several steps into one band; the band still open
// when the walk passes the edges is drawn too, so no ring keeps the
// bitmap's earlier pixels.
TEST(GradientFill, BoxBandsReachTheEdges) {
    const TColor start = MakeColor(200, 0, 0), stop = MakeColor(196, 0, 0);
    for (TGradientDirection layout : kBoxLayouts) {
        TFill f(40, 40, layout, start, stop);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const TColor c = f.At(x, y);
                ASSERT_TRUE(ColorGreen(c) == 0 && ColorBlue(c) == 0 && ColorRed(c) >= 196 && ColorRed(c) <= 200)
                    << "layout " << layout << " at " << x << ", " << y << ": " << Hex(c);
            }
    }
}

TEST(GradientFill, DiagonalsPutTheirColoursInOppositeCorners) {
    // Up: start at the bottom left, stop at the top right; down: start at
    // the top left, stop at the bottom right. The far corner's band comes
    // after 2 (n / 2) steps of the walk of n = trunc(sqrt(w^2 + h^2)) + 1:
    // the stop colour itself when n is even and divides 255 << 16 (42 x 42:
    // n = 60), else one truncated step short of it.
    struct Case {
        int w, h;
        int farCorner, fadingChannel;  // the rising and the falling channel there
    } cases[] = {{42, 42, 255, 0}, {40, 32, 254, 0}, {40, 30, 250, 5}};
    for (const Case& c : cases) {
        TFill up(c.w, c.h, gdDiagonalUp, clBlack, clWhite);
        EXPECT_COLOR(up.At(0, c.h - 1), clBlack) << c.w << " x " << c.h;
        const auto v = static_cast<std::uint8_t>(c.farCorner);
        EXPECT_COLOR(up.At(c.w - 1, 0), MakeColor(v, v, v)) << c.w << " x " << c.h;
        TFill down(c.w, c.h, gdDiagonalDown, clRed, clBlue);
        EXPECT_COLOR(down.At(c.w - 1, c.h - 1), clBlue) << c.w << " x " << c.h;
        EXPECT_COLOR(down.At(0, 0), MakeColor(v, 0, static_cast<std::uint8_t>(c.fadingChannel))) << c.w << " x " << c.h;
    }

    // Every pixel is painted, with a colour between the two.
    for (TGradientDirection layout : {gdDiagonalUp, gdDiagonalDown})
        for (auto [w, h] : {std::pair{40, 30}, std::pair{7, 246}, std::pair{1, 1}, std::pair{250, 3}}) {
            TFill f(w, h, layout, clRed, clBlue);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const TColor c = f.At(x, y);
                    const int sum = ColorRed(c) + ColorBlue(c);
                    ASSERT_TRUE(ColorGreen(c) == 0 && sum >= 250 && sum <= 256)
                        << "layout " << layout << " " << w << " x " << h << " at " << x << ", " << y << ": " << Hex(c);
                }
        }
    // One colour fills the whole rectangle.
    TFill plain(9, 7, gdDiagonalDown, clLime, clLime);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(plain.At(x, y), clLime) << x << ", " << y;
}

TEST(GradientFill, ColourCountMergesSteps) {
    // A count of 4: every band but the last takes at least 4 rows.
    TFill f(8, 100, gdHorizontalEnd, MakeColor(255, 0, 0), clBlack, 4);
    std::vector<int> runs{1};
    for (int y = 98; y >= 0; --y) {
        if (f.At(0, y) == f.At(0, y + 1)) ++runs.back();
        else runs.push_back(1);
    }
    ASSERT_GT(runs.size(), 5u);
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) EXPECT_GE(runs[i], 4) << "band " << i;
    EXPECT_COLOR(f.At(0, 99), clBlack);
}

// Fills are computed on a bitmap kept from one fill to the next: what a
// larger fill in other colours left there never shows in the next one.
TEST(GradientFill, EarlierFillsLeaveNoTrace) {
    const TColor start = MakeColor(30, 60, 90), stop = MakeColor(220, 180, 10);
    auto litter = [](TColor a, TColor b) {
        TSurface s(300, 300);
        BlendFill(s.Canvas(), Rect(0, 0, 300, 300), gdDiagonalDown, a, b, 1);
    };
    for (TGradientDirection layout : kAllLayouts)
        for (auto [w, h] : {std::pair{37, 23}, std::pair{7, 246}, std::pair{64, 5}}) {
            litter(clRed, clBlue);
            TFill first(w, h, layout, start, stop);
            litter(clLime, clYellow);
            TFill second(w, h, layout, start, stop);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(first.At(x, y), second.At(x, y))
                        << "layout " << layout << " " << w << " x " << h << " at " << x << ", " << y;
        }
    // A fill larger than the kept bitmap gets one of its own, whole.
    TFill large(1500, 800, gdHorizontalEnd, start, stop);
    EXPECT_COLOR(large.At(1499, 799), stop);
    EXPECT_COLOR(large.At(0, 799), stop);
    EXPECT_EQ(large.At(1499, 0), large.At(0, 0));
    EXPECT_COLOR(large.surface.At(1503, 400), kUntouched);
}

// A surface like TSurface whose rows are stored top row first.
void MakeTopDown(TSurface& surface) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), surface.bitmap.GetWidth(), -surface.bitmap.GetHeight(), 1, 32, BI_RGB,
                    0, 0, 0, 0, 0};
    void* bits = nullptr;
    surface.bitmap.SetHandle(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    surface.Canvas()->Brush()->SetColor(kUntouched);
    surface.Canvas()->FillRect(Rect(0, 0, surface.bitmap.GetWidth(), surface.bitmap.GetHeight()));
}

// The bands are written straight into a 32-bit bitmap's pixels; a DC in
// the advanced graphics mode (here with no transform) gets them from a
// brush instead. Both give the same bytes, the zero top byte included, on
// bitmaps stored either row first.
TEST(GradientFill, WrittenBandsEqualBrushedBands) {
    struct Case {
        const char* name;
        int width, height;
        std::function<void(HDC)> draw;
    };
    const COLORREF from = RGB(250, 10, 3), to = RGB(7, 180, 240);
    const Case cases[] = {
        {"strip along y to the end", 8, 90, [&](HDC dc) { BlendStrip(dc, 0, -1, 90, from, to, 1); }},
        {"strip along y to the middle", 8, 91, [&](HDC dc) { BlendStrip(dc, 0, 45, 91, from, to, 1); }},
        {"strip along x to the end", 77, 8, [&](HDC dc) { BlendStrip(dc, -1, 0, 77, from, to, 4); }},
        {"strip along x to the middle", 77, 8, [&](HDC dc) { BlendStrip(dc, 38, 0, 77, from, to, 12); }},
        {"box quarter", 60, 40, [&](HDC dc) { BlendBoxQuadrant(dc, 60, 40, 0, 0, from, to, 1); }},
        {"box quarter with insets", 60, 40, [&](HDC dc) { BlendBoxQuadrant(dc, 60, 40, 15, 10, from, to, 3); }},
        {"box quarter past the bitmap", 20, 20, [&](HDC dc) { BlendBoxQuadrant(dc, 50, 30, 0, 7, from, to, 1); }},
    };
    auto bytes = [](TBitmap& b) {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < b.GetHeight(); ++y) {
            const auto* row = static_cast<const std::uint8_t*>(b.ScanLine(y));
            out.insert(out.end(), row, row + b.ScanLineSize());
        }
        return out;
    };
    for (const bool topDown : {false, true}) {
        for (const Case& c : cases) {
            TSurface written(c.width, c.height), brushed(c.width, c.height);
            if (topDown) {
                MakeTopDown(written);
                MakeTopDown(brushed);
            }
            c.draw(written.Canvas()->Handle());
            HDC dc = brushed.Canvas()->Handle();
            SetGraphicsMode(dc, GM_ADVANCED);
            c.draw(dc);
            SetGraphicsMode(dc, GM_COMPATIBLE);
            GdiFlush();
            const std::vector<std::uint8_t> a = bytes(written.bitmap), b = bytes(brushed.bitmap);
            ASSERT_EQ(a.size(), b.size()) << c.name;
            std::size_t differ = 0;
            while (differ < a.size() && a[differ] == b[differ]) ++differ;
            EXPECT_EQ(differ, a.size()) << c.name << (topDown ? ", stored top row first" : "")
                                        << ": first difference at byte " << differ;
        }
    }
}

void SelectRects(HDC dc, std::initializer_list<RECT> rects) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

// The strip layouts write their bands straight into a 32-bit target's
// pixels, within its clipping rectangle; a target that clips to more than
// one rectangle or moves its origin, and any target in the advanced
// graphics mode, gets a picture made elsewhere and copied. Both give the
// same pixels, and the target's bitmap hears of the change once.
TEST(GradientFill, StripsWrittenIntoTheTargetEqualTheCopiedPicture) {
    constexpr TGradientDirection strips[] = {gdHorizontalEnd, gdHorizontalCenter, gdVerticalEnd, gdVerticalCenter};
    struct Case {
        const char* name;
        TRect bounds;
        bool topDown;
        std::function<void(HDC)> prepare;
    };
    const Case cases[] = {
        {"whole", Rect(3, 5, 43, 35), false, nullptr},
        {"reversed bounds", Rect(43, 35, 3, 5), false, nullptr},
        {"past the edges", Rect(-7, -4, 60, 50), false, nullptr},
        {"stored top row first", Rect(3, 5, 43, 35), true, nullptr},
        {"clipped to a rectangle", Rect(3, 5, 43, 35), false, [](HDC dc) { SelectRects(dc, {{10, 8, 30, 20}}); }},
        {"clipped to two rectangles", Rect(3, 5, 43, 35), false,
         [](HDC dc) { SelectRects(dc, {{0, 0, 12, 12}, {20, 20, 50, 40}}); }},
        {"moved origin", Rect(3, 5, 43, 35), false, [](HDC dc) { SetViewportOrgEx(dc, 2, 3, nullptr); }},
    };
    const TColor start = MakeColor(250, 10, 3), stop = MakeColor(7, 180, 240);
    for (TGradientDirection layout : strips)
        for (const Case& c : cases) {
            TSurface written(50, 40), copied(50, 40);
            if (c.topDown) {
                MakeTopDown(written);
                MakeTopDown(copied);
            }
            for (TSurface* s : {&written, &copied})
                if (c.prepare) c.prepare(s->Canvas()->Handle());
            SetGraphicsMode(copied.Canvas()->Handle(), GM_ADVANCED);
            int changes = 0;
            written.bitmap.OnChange = [&](TObject*) { ++changes; };
            BlendFill(written.Canvas(), c.bounds, layout, start, stop, 3);
            BlendFill(copied.Canvas(), c.bounds, layout, start, stop, 3);
            EXPECT_EQ(changes, 1) << "layout " << layout << ", " << c.name;
            for (TSurface* s : {&written, &copied}) {
                HDC dc = s->Canvas()->Handle();
                SetGraphicsMode(dc, GM_COMPATIBLE);
                SelectClipRgn(dc, nullptr);
                SetViewportOrgEx(dc, 0, 0, nullptr);
            }
            int drawn = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 50; ++x) {
                    ASSERT_EQ(Hex(written.At(x, y)), Hex(copied.At(x, y)))
                        << "layout " << layout << ", " << c.name << ", at " << x << ", " << y;
                    if (written.At(x, y) != kUntouched) ++drawn;
                }
            EXPECT_GT(drawn, 0) << "layout " << layout << ", " << c.name;
        }
}

TEST(GradientFill, FlipBitmapVertically) {
    const TColor rows[] = {clRed, clLime, clBlue, clYellow};
    TBitmap bitmap(3, 4, pf32bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) bitmap.Canvas()->SetPixels(x, y, rows[y]);
    bitmap.Canvas()->SetPixels(0, 0, clWhite);
    FlipBitmapVertically(&bitmap);
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 4);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 3; ++x) EXPECT_COLOR(bitmap.Canvas()->Pixels(x, y), rows[3 - y]) << y;
    EXPECT_COLOR(bitmap.Canvas()->Pixels(0, 3), clWhite);
    EXPECT_COLOR(bitmap.Canvas()->Pixels(0, 0), clYellow);
}

}  // namespace
