// Drawing skin bitmaps: stretches and copies between skin bitmaps, the
// three routes into a device context, drawing of class-library graphics.
#include "skin/speffbmp.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/sysutils.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace skintest;

namespace {

// Column x of the source row, in its blue byte, and row y in its green byte.
std::uint32_t Coordinates(int x, int y) { return Argb(255, 0, y, x); }

// The source columns (blue bytes) of row y of a stretch's destination.
std::vector<int> ColumnsOf(TspBitmap& bitmap, int y) {
    std::vector<int> columns;
    // The row is read straight from the pixels; the mask drops green, red and alpha, which leaves
    // the source column that Coordinates stored.
    for (int x = 0; x < bitmap.Width(); ++x) columns.push_back(static_cast<int>(*bitmap.PixelAddress(x, y) & 0xFF));
    return columns;
}

// The counterpart of ColumnsOf: it walks down column x and takes the green byte, where Coordinates
// keeps the source row.
std::vector<int> RowsOf(TspBitmap& bitmap, int x) {
    std::vector<int> rows;
    for (int y = 0; y < bitmap.Height(); ++y) rows.push_back(static_cast<int>(*bitmap.PixelAddress(x, y) >> 8 & 0xFF));
    return rows;
}

// --- Stretches between skin bitmaps ---------------------------------------------------

TEST(SkinBitmapStretch, ColumnTables) {
    struct Case {
        const char* name;
        int sourceWidth;
        // The right and bottom edges are exclusive, so Rect(1, 0, 5, 1) means columns 1 to 4.
        TRect src;
        int destWidth;
        std::vector<int> columns;
    };
    // With more than one destination column, column i takes left + i x (source width - 1) /
    // (destination width - 1), cut to a whole number, so the first and last columns meet the ends
    // of the source. A single column would divide by zero and takes (left + right - 1) div 2
    // instead: 4 onto 1 gives 3 div 2 = 1.
    const Case cases[] = {
        // One destination column takes the middle of the source run.
        {"5 onto 1", 5, Rect(0, 0, 5, 1), 1, {2}},
        {"4 onto 1", 4, Rect(0, 0, 4, 1), 1, {1}},
        {"columns 1 to 4 onto 1", 5, Rect(1, 0, 5, 1), 1, {2}},
        // (10 - 1) / (19 - 1) = 0.5.
        {"10 onto 19", 10, Rect(0, 0, 10, 1), 19, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9}},
        {"19 onto 10", 19, Rect(0, 0, 19, 1), 10, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
        // The factor 2 / 6 in single precision is a little above a third,
        // so 3 x factor and 6 x factor reach 1 and 2.
        {"3 onto 7", 3, Rect(0, 0, 3, 1), 7, {0, 0, 0, 1, 1, 1, 2}},
        {"columns 2 to 4 onto 7", 6, Rect(2, 0, 5, 1), 7, {2, 2, 2, 3, 3, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Coordinates gives alpha 255 and never the key colour here, so plain, blended and keyed
        // stretches must all deliver the source's columns, and one table serves the three modes.
        auto source = MakeSkinBitmap(c.sourceWidth, 1, Coordinates);
        for (TspDrawMode mode : {spdmPlain, spdmBlend, spdmKey}) {
            auto dest = MakeSkinBitmap(c.destWidth, 1, [](int, int) { return 0u; });
            const TRect dst = Rect(0, 0, c.destWidth, 1);
            (dest.get()->*spDrawRoutines.Stretch[mode])(dst, dst, c.src, source.get());
            EXPECT_EQ(ColumnsOf(*dest, 0), c.columns) << "mode " << mode;
        }
    }
}

TEST(SkinBitmapStretch, RowsScaleLikeColumnsAndTheClipCutsTheSameTable) {
    auto source = MakeSkinBitmap(10, 5, Coordinates);
    // Both directions have the factor 0.5, from 9 / 18 for the columns and 4 / 8 for the rows.
    auto whole = MakeSkinBitmap(19, 9, [](int, int) { return 0u; });
    whole->StretchFrom(Rect(0, 0, 19, 9), Rect(0, 0, 19, 9), Rect(0, 0, 10, 5), source.get());
    EXPECT_EQ(RowsOf(*whole, 0), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4}));
    auto oneRow = MakeSkinBitmap(3, 1, [](int, int) { return 0u; });
    oneRow->StretchFrom(Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), Rect(0, 1, 3, 5), source.get());
    EXPECT_EQ(RowsOf(*oneRow, 0), (std::vector<int>{2}));  // (1 + 5 - 1) div 2

    // A clip inside the destination rectangle draws exactly those pixels of
    // the whole stretch, and nothing else.
    const std::uint32_t untouched = Argb(1, 2, 3, 4);
    // The scale must come from the whole destination rectangle and not from the clip. Destination
    // column 5 still takes source column 2 and row 2 takes source row 1, although they are the
    // first ones drawn.
    auto clipped = MakeSkinBitmap(19, 9, [&](int, int) { return untouched; });
    const TRect clip = Rect(5, 2, 12, 7);
    clipped->StretchFrom(Rect(0, 0, 19, 9), clip, Rect(0, 0, 10, 5), source.get());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 19; ++x) {
            // The clip's right and bottom edges are exclusive too, so 7 x 5 pixels are drawn and
            // the others keep their old value.
            const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            EXPECT_EQ(*clipped->PixelAddress(x, y), inside ? *whole->PixelAddress(x, y) : untouched) << x << ", " << y;
        }
}

TEST(SkinBitmapStretch, BadRectanglesDrawNothing) {
    const std::uint32_t untouched = Argb(1, 2, 3, 4);
    auto source = MakeSkinBitmap(6, 4, Coordinates);
    struct Case {
        const char* name;
        TRect dst, clip, src;
    };
    // The source is 6 x 4 and the destination 8 x 8. A source rectangle that leaves its bitmap by
    // a single row or column cancels the whole stretch and is not trimmed, even when the sizes are
    // equal, as in the first case. The direct copies tested further down do trim.
    const Case cases[] = {
        {"source left of the source", Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Rect(-1, 0, 3, 4)},
        {"source above the source", Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Rect(0, -1, 4, 3)},
        {"source right of the source", Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Rect(3, 0, 7, 4)},
        {"source below the source", Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), Rect(0, 0, 6, 5)},
        {"empty source", Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Rect(2, 2, 2, 4)},
        {"empty clip", Rect(0, 0, 4, 4), Rect(2, 0, 2, 4), Rect(0, 0, 4, 4)},
        {"clip outside the bitmap", Rect(0, 0, 4, 4), Rect(8, 8, 12, 12), Rect(0, 0, 4, 4)},
        {"destination outside the bitmap", Rect(-9, 0, -1, 4), Rect(-9, 0, -1, 4), Rect(0, 0, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (TspDrawMode mode : {spdmPlain, spdmBlend, spdmKey}) {
            auto dest = MakeSkinBitmap(8, 8, [&](int, int) { return untouched; });
            (dest.get()->*spDrawRoutines.Stretch[mode])(c.dst, c.clip, c.src, source.get());
            const std::vector<std::uint32_t> pixels = PixelsOf(*dest);
            // All 64 pixels of the 8 x 8 destination must still hold the old value.
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), untouched), 64) << "mode " << mode;
        }
    }
}

TEST(SkinBitmapStretch, SameSizeCopiesPerMode) {
    // The key colour carries alpha 0, so the blend leaves the destination there for the sake of
    // the alpha, while the keyed copy leaves it for the sake of the colour.
    const std::uint32_t key = Argb(0, 127, 0, 127);
    const std::uint32_t half = Argb(128, 200, 100, 0);
    // The third pixel has alpha 0 and an ordinary colour, which separates the modes: plain copies
    // it as it is, blend ignores it, and the keyed copy writes it with alpha 255.
    auto source = MakeSkinBitmap(3, 1, [&](int x, int) { return x == 0 ? key : x == 1 ? half : Argb(0, 5, 6, 7); });
    const std::uint32_t back = Argb(40, 0, 100, 255);
    struct Case {
        TspDrawMode mode;
        std::vector<std::uint32_t> result;
    };
    // Alpha 128 takes the destination half way to the source in every channel, alpha included:
    // alpha from 40 towards 128 gives 84, red from 0 towards 200 gives 100, and blue from 255
    // towards 0 gives 127.5, cut to 127.
    const Case cases[] = {
        {spdmPlain, {key, half, Argb(0, 5, 6, 7)}},
        // MMX formula; alpha 0 leaves the destination.
        {spdmBlend, {back, Argb(84, 100, 100, 127), back}},
        // Key colour skipped, the rest written opaque.
        {spdmKey, {back, Argb(255, 200, 100, 0), Argb(255, 5, 6, 7)}},
    };
    for (const Case& c : cases) {
        auto dest = MakeSkinBitmap(5, 1, [&](int, int) { return back; });
        // Source columns 0 to 2 onto columns 1 to 3.
        (dest.get()->*spDrawRoutines.Stretch[c.mode])(Rect(1, 0, 4, 1), Rect(0, 0, 5, 1), Rect(0, 0, 3, 1),
                                                        source.get());
        // Columns 0 and 4 lie inside the clip but outside the destination rectangle, so they must
        // keep the background.
        std::vector<std::uint32_t> expected = {back};
        expected.insert(expected.end(), c.result.begin(), c.result.end());
        expected.push_back(back);
        EXPECT_EQ(PixelsOf(*dest), expected) << "mode " << c.mode;
    }
}

TEST(SkinBitmapStretch, SameSizeCopiesNeedPixelsOnBothSides) {
    auto sized = MakeSkinBitmap(2, 2, Coordinates);
    TspBitmap empty;
    // The three copies share one signature, which lets a single loop try each of them with the
    // empty bitmap first as destination and then as source.
    for (auto copy : {&TspBitmap::CopyRectFrom, &TspBitmap::BlendRectFrom, &TspBitmap::CopyRectTransparentFrom}) {
        for (auto [dest, source] : {std::pair{&empty, sized.get()}, std::pair{sized.get(), &empty}}) {
            try {
                (dest->*copy)(Rect(0, 0, 1, 1), 0, 0, source);
                // Reached only when the copy returned normally. ADD_FAILURE records the failure
                // without throwing, so the remaining combinations still run.
                ADD_FAILURE() << "nothing raised";
            } catch (const EAssertionFailed& e) {
                // The exception has to name the unit it came from, both in its own field and in
                // the message text.
                EXPECT_EQ(e.Unit(), L"spEffBmp");
                EXPECT_NE(e.Message().find(L"spEffBmp"), std::wstring::npos) << testsupport::Narrow(e.Message());
            }
        }
    }
}

TEST(SkinBitmapStretch, DirectSameSizeCopiesStayInsideBothBitmaps) {
    // Rectangles and source positions reaching past either bitmap copy only
    // what both have.
    auto source = MakeSkinBitmap(4, 4, Coordinates);
    struct Case {
        TRect rect;
        int sx, sy;
        std::vector<std::pair<int, int>> written;  // destination pixels copied
    };
    // Trimming one side moves the other along with it. In the first case the rectangle starts at
    // -1, so destination (0, 0) receives source (1, 1); in the third the source starts at -1, so
    // destination column 0 gets nothing and column 1 gets source column 0.
    const Case cases[] = {
        {Rect(-1, -1, 2, 2), 0, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // from (1, 1) on
        {Rect(2, 2, 9, 9), 3, 3, {{2, 2}}},                             // source ends after one pixel
        {Rect(0, 0, 2, 1), -1, 0, {{1, 0}}},                            // source starts at column 0
        {Rect(0, 0, 3, 3), 4, 0, {}},                                   // source column beyond the bitmap
    };
    for (const Case& c : cases) {
        auto dest = MakeSkinBitmap(3, 3, [](int, int) { return 0u; });
        dest->CopyRectFrom(c.rect, c.sx, c.sy, source.get());
        int written = 0;
        // Every source pixel has alpha 255 and is therefore never zero, not even the one for (0,
        // 0), so counting the non-zero pixels counts exactly the copied ones.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                if (*dest->PixelAddress(x, y) != 0) ++written;
        EXPECT_EQ(written, static_cast<int>(c.written.size()));
        for (auto [x, y] : c.written)
            EXPECT_EQ(*dest->PixelAddress(x, y), Coordinates(c.sx + x - c.rect.left, c.sy + y - c.rect.top))
                << x << ", " << y;
    }
}

// --- Onto another skin bitmap's canvas ------------------------------------------------

TEST(SkinBitmapDraw, OntoASkinBitmapsCanvasBlendsPixelToPixelAtItsWindowOrigin) {
    // The four alphas are 64, 128, 96 and 160, all partial, so each pixel needs real blending and
    // neither a plain copy nor a skip could pass.
    auto source = MakeSkinBitmap(2, 2, [](int x, int y) { return Argb(64 + 64 * x + 32 * y, 200, 100 * y, 50 * x); });
    source->SetAlphaBlend(true);
    const auto back = [](int x, int y) { return Argb(255, 10 * x, 20 * y, 30); };
    auto target = MakeSkinBitmap(6, 5, back);
    POINT old{};
    // Drawing positions are logical: the origin (2, 1) is subtracted from (3, 3), which gives
    // pixel (1, 2). Code that writes to the pixels directly has to apply this shift itself, since
    // GDI does it only for its own calls.
    SetWindowOrgEx(target->Canvas()->Handle(), 2, 1, &old);
    source->Draw(target->Canvas(), 3, 3);  // lands at (1, 2)
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool under = x >= 1 && x < 3 && y >= 2 && y < 4;
            const std::uint32_t expected =
                under ? BlendPixelMMX(*source->PixelAddress(x - 1, y - 2), back(x, y)) : back(x, y);
            // All 32 bits are compared, so the alpha byte must follow the blend formula as well.
            EXPECT_EQ(*target->PixelAddress(x, y), expected) << x << ", " << y;
        }
}

// --- Into device contexts -------------------------------------------------------------

// A 6 x 4 picture with the key colour, partial and full alphas. The key
// colour's alpha byte is 0: the system's TransparentBlt (under Wine) keys out
// only whole 32-bit values of 0x007F007F, where the pixel routes look at the
// colour alone.
std::uint32_t Mixed(int x, int y) {
    if ((x + y) % 3 == 0) return Argb(0, 127, 0, 127);
    // Column 0 has alpha 0 with ordinary colours, column 5 is opaque, and those between run from
    // 40 to 190. This way the blend meets both extremes, and the keyed routes have to draw pixels
    // whose alpha is 0.
    return Argb(x == 0 ? 0 : x == 5 ? 255 : 40 * x + 10 * y, 30 * x, 50 * y, 200 - 20 * x);
}

// Red depends on the column and green on the row, so a picture that lands one pixel off, or a
// border pixel that is overwritten, shows up.
std::uint32_t Background(int x, int y) { return Argb(255, 255 - 9 * x, 7 * y, 128); }

// The expected result of a keyed draw: the alpha byte is masked off before the comparison with the
// key, and any other colour is written opaque.
std::uint32_t KeyFormula(std::uint32_t s, std::uint32_t d) {
    return (s & 0xFFFFFFu) == spKeyColor ? d : (s | 0xFF000000u);
}

TEST(SkinBitmapDraw, EachRouteIntoADeviceContextMatchesItsFormula) {
    using Route = void (*)(TspBitmap*, HDC, const TRect&, const TRect&);
    struct Case {
        const char* name;
        // Null means going through Draw, where the bitmap's own flags select the route. The other
        // cases call one route directly, whatever Draw would have chosen.
        Route route;
        bool alphaBlend, transparent;
        // Gives the expected pixel from the source s and the old destination d, so one comparison
        // loop serves every route.
        std::uint32_t (*formula)(std::uint32_t s, std::uint32_t d);
    };
    const Case cases[] = {
        {"plain", nullptr, false, false, [](std::uint32_t s, std::uint32_t) { return s; }},
        {"blended", nullptr, true, false, &BlendPixelMMX},
        {"key colour, table's route", nullptr, false, true, &KeyFormula},
        {"key colour, TransparentBlt", &DrawTransparentBltToDC, false, true, &KeyFormula},
        {"key colour, pixel route", &DrawKeyedToDC, false, true, &KeyFormula},
        {"blended, called directly", &DrawBlendedToDC, true, false, &BlendPixelMMX},
        {"plain, called directly", &DrawPlainToDC, false, false, [](std::uint32_t s, std::uint32_t) { return s; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = MakeSkinBitmap(6, 4, Mixed);
        bitmap->SetAlphaBlend(c.alphaBlend);
        bitmap->SetTransparent(c.transparent);
        // At 9 x 7 the target leaves a border around the 6 x 4 picture at (2, 1), and the loop
        // checks that this border is untouched.
        auto target = MakeBitmap(9, 7, pf32bit, Background);
        const HDC dc = target->Canvas()->Handle();
        // Both branches describe the same area: Rect(2, 1, 8, 5) is the 6 x 4 source at its own
        // size, as Draw places it at (2, 1).
        if (c.route != nullptr)
            c.route(bitmap.get(), dc, Rect(2, 1, 8, 5), Rect(0, 0, 6, 4));
        else
            bitmap->Draw(dc, 2, 1);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool under = x >= 2 && x < 8 && y >= 1 && y < 5;
                const std::uint32_t expected = under ? c.formula(Mixed(x - 2, y - 1), Background(x, y)) : Background(x, y);
                // The screen-compatible routes keep colours; the alpha byte
                // is the system's affair there.
                EXPECT_EQ(BitmapPixel(*target, x, y) & 0xFFFFFFu, expected & 0xFFFFFFu) << x << ", " << y;
            }
    }
}

TEST(SkinBitmapDraw, TheReadBackBitmapIsKeptPerSizeAndGoesWithItsOwner) {
    // A blended bitmap drawn into a DC again and again: the bitmap that holds
    // the DC's pixels is made by the first draw, reused while the size stays,
    // made again for another size, and freed with the skin bitmap. Whatever
    // the previous draw left in it, each result is the formula's.
    const int bitmaps = LiveHandleCount(THandleKind::Bitmap), dcs = LiveHandleCount(THandleKind::MemoryDC);
    const std::size_t registered = SkinBitmapRegistry().size();
    auto bitmap = MakeSkinBitmap(6, 4, Mixed);
    bitmap->SetAlphaBlend(true);
    // Taken after the skin bitmap is made but before it is drawn, so whatever is added later
    // belongs to the read-back bitmap.
    const int ownBitmaps = LiveHandleCount(THandleKind::Bitmap), ownDCs = LiveHandleCount(THandleKind::MemoryDC);
    struct Case {
        const char* name;
        TPixelFormat format;
        int shade;  // the background's pixels differ from one case to the next
        int x, y;   // where the source's part lands
        TRect part; // of the source, drawn at its size
    };
    // The parts are 6 x 4 except for one of 4 x 3. Going to that size and back forces the
    // read-back bitmap to be replaced twice, and the changes between 32 and 24 bits show that the
    // depth of the DC does not matter.
    const Case cases[] = {
        {"first draw", pf32bit, 0, 2, 1, Rect(0, 0, 6, 4)},
        {"same size again", pf32bit, 40, 1, 2, Rect(0, 0, 6, 4)},
        {"same size, 24-bit DC", pf24bit, 80, 2, 1, Rect(0, 0, 6, 4)},
        {"another size", pf32bit, 120, 3, 2, Rect(1, 1, 5, 4)},
        {"the first size again", pf24bit, 160, 2, 1, Rect(0, 0, 6, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The multiplication repeats the shade in blue, green and red, so 40 becomes 0x282828 and
        // the alpha byte stays. With a new background each time, pixels left over from the
        // previous draw would give a wrong blend.
        const auto back = [&c](int x, int y) { return Background(x, y) ^ static_cast<std::uint32_t>(c.shade * 0x010101); };
        auto target = MakeBitmap(9, 7, c.format, back);
        const HDC dc = target->Canvas()->Handle();
        const int w = c.part.right - c.part.left, h = c.part.bottom - c.part.top;
        DrawBlendedToDC(bitmap.get(), dc, Rect(c.x, c.y, c.x + w, c.y + h), c.part);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool under = x >= c.x && x < c.x + w && y >= c.y && y < c.y + h;
                const std::uint32_t expected =
                    under ? BlendPixelMMX(Mixed(c.part.left + x - c.x, c.part.top + y - c.y), back(x, y)) : back(x, y);
                // GetPixel works for both depths and returns a COLORREF, which has red in its
                // lowest byte, so the expected value is put together again in that order.
                EXPECT_EQ(GetPixel(dc, x, y), RGB((expected >> 16) & 255, (expected >> 8) & 255, expected & 255))
                    << x << ", " << y;
            }
        // The target owns handles of its own and has to go before the counting, or they would be
        // taken for the read-back bitmap's.
        target.reset();
        // One more bitmap and one more memory DC after every draw: a replaced read-back bitmap
        // must have been freed and not merely forgotten.
        EXPECT_EQ(LiveHandleCount(THandleKind::Bitmap), ownBitmaps + 1);
        EXPECT_EQ(LiveHandleCount(THandleKind::MemoryDC), ownDCs + 1);
        EXPECT_EQ(SkinBitmapRegistry().size(), registered + 1);  // the skin bitmap alone
    }
    // Destroying the skin bitmap must release the read-back bitmap as well, which brings all three
    // counts back to their start.
    bitmap.reset();
    EXPECT_EQ(LiveHandleCount(THandleKind::Bitmap), bitmaps);
    EXPECT_EQ(LiveHandleCount(THandleKind::MemoryDC), dcs);
    EXPECT_EQ(SkinBitmapRegistry().size(), registered);
}

TEST(SkinBitmapDraw, StretchedRoutesAgreeAtTheCorners) {
    // GDI samples stretches its own way; the corners are the source's
    // corners whatever the sampling.
    using Route = void (*)(TspBitmap*, HDC, const TRect&, const TRect&);
    // The flag tells whether the route blends. It sets the bitmap's alpha mode and selects the
    // expected formula below.
    const std::pair<Route, bool> routes[] = {{&DrawPlainToDC, false}, {&DrawBlendedToDC, true},
                                             {&DrawKeyedToDC, false}, {&DrawTransparentBltToDC, false}};
    // Green is 10 or 60, so no corner is the key colour and the keyed routes draw all four. The
    // right column has alpha 100, which makes its blend differ from a plain copy.
    const auto corner = [](int x, int y) { return Argb(x == 0 ? 255 : 100, 40 + 100 * x, 10 + 50 * y, 90); };
    for (auto [route, blend] : routes) {
        auto bitmap = MakeSkinBitmap(2, 2, corner);
        bitmap->SetAlphaBlend(blend);
        bitmap->SetTransparent(!blend && route != &DrawPlainToDC);
        auto target = MakeBitmap(12, 10, pf32bit, Background);
        route(bitmap.get(), target->Canvas()->Handle(), Rect(1, 1, 11, 9), Rect(0, 0, 2, 2));
        const std::pair<int, int> corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (auto [cx, cy] : corners) {
            // The destination spans columns 1 to 10 and rows 1 to 8, because the edges 11 and 9
            // are exclusive.
            const int x = cx == 0 ? 1 : 10, y = cy == 0 ? 1 : 8;
            const std::uint32_t s = corner(cx, cy);
            const std::uint32_t expected = blend ? BlendPixelMMX(s, Background(x, y)) : s;
            EXPECT_EQ(BitmapPixel(*target, x, y) & 0xFFFFFFu, expected & 0xFFFFFFu) << x << ", " << y;
        }
        // Outside the destination rectangle nothing changed.
        EXPECT_EQ(BitmapPixel(*target, 0, 0), Background(0, 0));
        // Pixel (11, 9) touches the exclusive corner of the rectangle, so a stretch that is one
        // pixel too large in both directions would change it.
        EXPECT_EQ(BitmapPixel(*target, 11, 9), Background(11, 9));
    }
}

// Its address goes to Wrap, which stores the real function here for CountingTransparentBlt to
// call.
FARPROC realTransparentBlt = nullptr;
int transparentBltCalls = 0;

// Counts the call and passes every argument on, so the picture is still drawn by the system and
// can be checked against the formula.
BOOL WINAPI CountingTransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                                   UINT key) {
    ++transparentBltCalls;
    using Proc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(realTransparentBlt))(dst, x, y, w, h, src, sx, sy, sw, sh,
                                                                                key);
}

TEST(SkinBitmapDraw, TheKeyColourGoesThroughTransparentBltOrWithoutIt) {
    // The counts below mean something only if the keyed entry of the table is the TransparentBlt
    // route, so the test stops here when it is not.
    ASSERT_TRUE(IsTrueColorScreen());
    ASSERT_EQ(spDrawRoutines.ToDC[spdmKey], &DrawTransparentBltToDC);
    struct Case {
        const char* name;
        bool missing;
        int calls;
    };
    const Case cases[] = {{"bound", false, 1}, {"made missing", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBinderScript seam;
        // The counter is global, so it is cleared for each case.
        transparentBltCalls = 0;
        seam.Wrap(L"msimg32.dll", "TransparentBlt",
                  reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CountingTransparentBlt)), &realTransparentBlt);
        // With the function missing, the draw has to fall back to the pixel route: no call is
        // counted, yet the colours must come out the same.
        if (c.missing) seam.MakeMissing(L"msimg32.dll", "TransparentBlt");
        auto bitmap = MakeSkinBitmap(6, 4, Mixed);
        bitmap->SetTransparent(true);
        auto target = MakeBitmap(6, 4, pf32bit, Background);
        bitmap->Draw(target->Canvas(), 0, 0);
        EXPECT_EQ(transparentBltCalls, c.calls);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const std::uint32_t expected = KeyFormula(Mixed(x, y), Background(x, y));
                const std::uint32_t got = BitmapPixel(*target, x, y);
                EXPECT_EQ(got & 0xFFFFFFu, expected & 0xFFFFFFu) << x << ", " << y;
                // The pixel route writes what it draws opaque.
                if (c.missing) {
                    // Drawn pixels get alpha 255 from the pixel route and skipped ones keep the
                    // background's 255, so the alpha byte can be compared here as well.
                    EXPECT_EQ(got >> 24, expected >> 24) << x << ", " << y;
                }
            }
    }
}

// --- Graphics -------------------------------------------------------------------------

TEST(SkinBitmapDraw, DrawGraphicLeavesPixelsWhereTheGraphicIsMagenta) {
    // Magenta and ordinary colours alternate like a chessboard, so every drawn pixel has skipped
    // neighbours. The graphic has 24 bits and thus no alpha to hand over.
    const auto graphicPixel = [](int x, int y) { return (x + y) % 2 == 0 ? 0xFF00FFu : Argb(0, 10 * x, 20 * y, 5); };
    auto graphic = MakeBitmap(4, 3, pf24bit, graphicPixel);
    // Alpha 77 and the coordinates mark each pixel, so a skipped one must keep all its 32 bits.
    // For drawn pixels only the colour is compared.
    const auto own = [](int x, int y) { return Argb(77, 1, x, y); };
    auto bitmap = MakeSkinBitmap(4, 3, own);
    bitmap->DrawGraphic(graphic.get(), Rect(0, 0, 4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t got = *bitmap->PixelAddress(x, y);
            if ((x + y) % 2 == 0)
                EXPECT_EQ(got, own(x, y)) << x << ", " << y;
            else
                EXPECT_EQ(got & 0xFFFFFFu, graphicPixel(x, y)) << x << ", " << y;
        }

}

// A graphic of its own kind that paints only its left column, red.
class TLeftColumnGraphic : public TGraphic {
public:
    // Width and height, 3 x 2, are what the assigned bitmap takes as its own size.
    int GetWidth() override { return 3; }
    void SetWidth(int) override {}
    int GetHeight() override { return 2; }
    void SetHeight(int) override {}
    bool GetEmpty() override { return false; }
    // Painting is relative to the given rectangle, and columns 1 and 2 are left alone on purpose,
    // so the test can see what becomes of pixels the graphic does not touch.
    void Draw(TCanvas* canvas, const TRect& rect) override {
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(Rect(rect.left, rect.top, rect.left + 1, rect.bottom));
    }
    void LoadFromStream(TStream*) override {}
    void SaveToStream(TStream*) override {}
    void LoadFromClipboardFormat(std::uint16_t, HANDLE, HPALETTE) override {}
    void SaveToClipboardFormat(std::uint16_t&, HANDLE&, HPALETTE&) override {}
};

TEST(SkinBitmapAssignGraphic, AnotherGraphicIsDrawnOverTheNewPixelsWithAlpha255) {
    // What the graphic leaves magenta keeps the new section's zeros.
    TLeftColumnGraphic graphic;
    TspBitmap bitmap;
    // The graphic is no bitmap whose pixels could be copied, so Assign takes its size and lets it
    // draw itself.
    bitmap.Assign(&graphic);
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 2);
    // Alpha is 255 everywhere, also where nothing was painted: those pixels keep colour 0 and come
    // out as opaque black, not magenta.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(*bitmap.PixelAddress(x, y), x == 0 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 0)) << x << ", " << y;
    // Filling in the alpha bytes must not switch blending on.
    EXPECT_FALSE(bitmap.AlphaBlend());
}

}  // namespace
