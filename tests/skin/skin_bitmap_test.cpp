// The skin bitmap's sizes, pixels, flags, assignment, pixel routines and
// mask functions.
#include "skin/skin_units.h"
#include "skin/speffbmp.h"
#include "platform/rtl/sysutils.h"
#include "tests/skin/skin_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace skintest;

namespace {

// Exercises the skin bitmap from sizing to destruction, along with the shared tables of pixel and
// draw routines it relies on. Bitmaps are built from a per-pixel function, changed through one
// call, then read back pixel by pixel against values worked out by hand or by plain reference
// formulas. Many are filled by a function that gives neighbouring pixels different values, so a
// shifted, swapped or lost pixel shows up as a mismatch. The bitmap registry, the live handle
// counts and the routine tables are process-wide state, so the tests that disturb them compare
// with earlier counts or put them back.
std::uint32_t Numbered(int x, int y) { return Argb(0x80 + x, 10 * y + x, 2 * x, 3 * y); }

// --- Sizes ------------------------------------------------------------------------

TEST(SkinBitmapSize, ZeroSidesChangeNothingAndNegativeSidesCount) {
    // The expected sizes apply to the fresh bitmap only. A width of 0 stands for "still empty" and
    // also selects the cases in which the sized bitmap must keep its 3 x 2 pixels.
    struct Case {
        int width, height;
        int expectWidth, expectHeight;  // from a fresh bitmap
    };
    // A zero on either side wins over a negative on the other: -5 x 0 leaves the bitmap empty,
    // while -5 x -6 gives 5 x 6.
    const Case cases[] = {
        {0, 10, 0, 0}, {-5, 0, 0, 0}, {0, 0, 0, 0}, {-5, -6, 5, 6}, {5, -6, 5, 6}, {7, 3, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TspBitmap fresh;
        fresh.SetSize(c.width, c.height);
        EXPECT_EQ(fresh.Width(), c.expectWidth);
        EXPECT_EQ(fresh.Height(), c.expectHeight);
        EXPECT_EQ(fresh.Empty(), c.expectWidth == 0);
        // Having no device context and being empty go together, so the null check is compared with
        // the same condition as Empty().
        EXPECT_EQ(fresh.DC() == nullptr, c.expectWidth == 0);

        // On a bitmap that has pixels, a zero side keeps them all.
        auto sized = MakeSkinBitmap(3, 2, Numbered);
        sized->SetSize(c.width, c.height);
        if (c.expectWidth == 0) {
            EXPECT_EQ(sized->Width(), 3);
            EXPECT_EQ(sized->Height(), 2);
            EXPECT_EQ(*sized->PixelAddress(2, 1), Numbered(2, 1));
        }
    }
}

// The sign is dropped before the sizes are compared, so -5 x 6 on a 5 x 6 bitmap counts as no
// change. An unchanged device context shows that nothing was reallocated, and the pixels are
// compared with a newly built twin.
TEST(SkinBitmapSize, TheSameSizeAgainKeepsThePixels) {
    auto bitmap = MakeSkinBitmap(5, 6, Numbered);
    const HDC dc = bitmap->DC();
    bitmap->SetSize(-5, 6);
    EXPECT_EQ(bitmap->DC(), dc);
    EXPECT_EQ(PixelsOf(*bitmap), PixelsOf(*MakeSkinBitmap(5, 6, Numbered)));
}

TEST(SkinBitmapSize, ANewSizeGetsANewDeviceContextThatTheCanvasFollows) {
    auto bitmap = MakeSkinBitmap(4, 4, Numbered);
    // The canvas is fetched before the resize on purpose: callers may hold this pointer, so the
    // same object has to survive and pick up the new device context.
    TCanvas* canvas = bitmap->Canvas();
    EXPECT_EQ(canvas->Handle(), bitmap->DC());
    bitmap->SetSize(6, 2);
    EXPECT_EQ(bitmap->Width(), 6);
    EXPECT_EQ(bitmap->Height(), 2);
    EXPECT_EQ(bitmap->Canvas(), canvas);
    EXPECT_EQ(canvas->Handle(), bitmap->DC());
    // The canvas draws into the pixels.
    canvas->SetPixels(5, 1, MakeColor(1, 2, 3));
    // GDI may batch drawing calls, so the batch is flushed before the pixel memory is read
    // directly. The comparison masks out the top byte, because GDI colours carry no alpha and only
    // the colour channels are of interest.
    GdiFlush();
    EXPECT_EQ(*bitmap->PixelAddress(5, 1) & 0xFFFFFFu, 0x010203u);
}

TEST(SkinBitmapSize, PixelsThatCannotBeHadLeaveAnEmptyBitmap) {
    // 70000 x 70000 pixels need more than the 2 GB a 32-bit offset reaches;
    // a negative side of that size is the same size.
    const std::pair<int, int> sizes[] = {{70000, 70000}, {-70000, 70000}, {INT32_MIN, 3}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        auto bitmap = MakeSkinBitmap(4, 4, Numbered);
        // Creates the canvas first, so the failed resize happens while a canvas is attached to the
        // old device context. The later resize to 2 x 2 then checks that the canvas handle matches
        // the new one.
        bitmap->Canvas();
        const std::wstring message = testsupport::MessageOf<Exception>([&] { bitmap->SetSize(w, h); });
        EXPECT_EQ(message, L"Can't allocate the DIB handle");
        EXPECT_TRUE(bitmap->Empty());
        EXPECT_EQ(bitmap->Width(), 0);
        EXPECT_EQ(bitmap->Height(), 0);
        EXPECT_EQ(bitmap->DC(), nullptr);
        // A bitmap is listed in the registry only while it has pixels: the failure takes it out,
        // and the next successful SetSize enters it exactly once.
        EXPECT_EQ(std::count(SkinBitmapRegistry().begin(), SkinBitmapRegistry().end(), bitmap.get()), 0);
        // Nothing touches the pixels it no longer has.
        bitmap->SetPixel(0, 0, 1);
        // These calls have no expectation of their own; they pass by returning without touching
        // memory, since the bitmap has no pixel address to work on.
        bitmap->SetAlpha(9);
        bitmap->ClampColorsToAlpha();
        PremultiplyAlpha(bitmap.get());
        // And it can be sized again.
        bitmap->SetSize(2, 2);
        EXPECT_EQ(bitmap->Canvas()->Handle(), bitmap->DC());
        EXPECT_EQ(std::count(SkinBitmapRegistry().begin(), SkinBitmapRegistry().end(), bitmap.get()), 1);
    }
}

// --- Pixels and flags ---------------------------------------------------------------

TEST(SkinBitmapPixels, SetPixelWritesOnlyInsideTheBitmap) {
    struct Case {
        int x, y;
        bool written;
    };
    // The valid range is 0 to 3 for x and 0 to 2 for y. Each side is tested one step beyond both
    // ends, with the other coordinate valid, so a missing check on one side can't hide behind
    // another.
    const Case cases[] = {{0, 0, true}, {3, 2, true}, {4, 0, false}, {0, 3, false},
                          {-1, 0, false}, {0, -1, false}, {4, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        auto bitmap = MakeSkinBitmap(4, 3, [](int, int) { return 0u; });
        bitmap->SetPixel(c.x, c.y, 0xDEADBEEF);
        const std::vector<std::uint32_t> pixels = PixelsOf(*bitmap);
        // Counts over the whole bitmap instead of looking at one place, because an unchecked x of
        // 4 could land in a neighbouring row and still be inside the buffer.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xDEADBEEFu), c.written ? 1 : 0);
    }
    TspBitmap empty;
    empty.SetPixel(0, 0, 1);
    EXPECT_TRUE(empty.Empty());
}

TEST(SkinBitmapPixels, TheAlphaFlagFollowsPartialAlphas) {
    struct Case {
        std::vector<unsigned> alphas;
        bool flag;
    };
    // Only alphas from 1 to 254 raise the flag. Any mix of 0 and 255 leaves it off, and a single
    // partial value is enough wherever it stands: third of four, last of two or alone.
    const Case cases[] = {
        {{0, 255, 0, 255}, false}, {{255, 255}, false}, {{0, 0}, false},
        {{0, 255, 128, 0}, true},  {{255, 1}, true},    {{254}, true},
    };
    for (const Case& c : cases) {
        auto bitmap = MakeSkinBitmap(static_cast<int>(c.alphas.size()), 1,
                                     [&](int x, int) { return Argb(c.alphas[x], 9, 9, 9); });
        // Starts from the opposite of the expected flag, so UpdateAlphaFlag has to both set and
        // clear it; a call that did nothing would fail every case.
        bitmap->SetAlphaBlend(!c.flag);
        bitmap->UpdateAlphaFlag();
        EXPECT_EQ(bitmap->AlphaBlend(), c.flag) << "alphas starting " << c.alphas[0];
    }
    TspBitmap empty;
    empty.SetAlphaBlend(true);
    empty.UpdateAlphaFlag();
    EXPECT_FALSE(empty.AlphaBlend());
}

// The flags are added one after the other without clearing the first, so the last check has both
// set and shows that alpha blending takes precedence over the key colour.
TEST(SkinBitmapPixels, DrawModeFollowsTheFlags) {
    TspBitmap bitmap;
    EXPECT_EQ(bitmap.DrawMode(), spdmPlain);
    bitmap.SetTransparent(true);
    EXPECT_EQ(bitmap.DrawMode(), spdmKey);
    bitmap.SetAlphaBlend(true);
    EXPECT_EQ(bitmap.DrawMode(), spdmBlend);
}

TEST(SkinBitmapPixels, SetAlphaChangesOnlyTheAlphaBytes) {
    auto bitmap = MakeSkinBitmap(3, 2, Numbered);
    bitmap->SetAlpha(0x42);
    const std::vector<std::uint32_t> pixels = PixelsOf(*bitmap);
    // PixelsOf lists the pixels row by row, so with a width of 3 index 4 is x = 1, y = 1.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], (Numbered(i % 3, i / 3) & 0xFFFFFFu) | 0x42000000u);
}

TEST(SkinBitmapPixels, PremultiplyAndClampWorkPerChannel) {
    struct Case {
        std::uint32_t pixel;
        std::uint32_t premultiplied;  // Round(channel x alpha / 255)
        std::uint32_t clamped;        // min(channel, alpha)
    };
    const Case cases[] = {
        // 1 x 128 / 255 = 0.502 rounds up, 1 x 127 / 255 = 0.498 down.
        {Argb(128, 1, 1, 1), Argb(128, 1, 1, 1), Argb(128, 1, 1, 1)},
        {Argb(127, 1, 1, 1), Argb(127, 0, 0, 0), Argb(127, 1, 1, 1)},
        // 2 x 191 / 255 = 1.498, 2 x 192 / 255 = 1.506.
        {Argb(191, 2, 2, 2), Argb(191, 1, 1, 1), Argb(191, 2, 2, 2)},
        {Argb(192, 2, 2, 2), Argb(192, 2, 2, 2), Argb(192, 2, 2, 2)},
        // 128 x 128 / 255 = 64.25; 200 x 128 / 255 = 100.39; 255 x 128 / 255 = 128.
        {Argb(128, 255, 200, 128), Argb(128, 128, 100, 64), Argb(128, 128, 128, 128)},
        {Argb(255, 10, 20, 30), Argb(255, 10, 20, 30), Argb(255, 10, 20, 30)},
        {Argb(0, 10, 20, 30), Argb(0, 0, 0, 0), Argb(0, 0, 0, 0)},
        {Argb(1, 255, 0, 127), Argb(1, 1, 0, 0), Argb(1, 1, 0, 1)},
        {Argb(85, 3, 90, 84), Argb(85, 1, 30, 28), Argb(85, 3, 85, 84)},
    };
    const int n = static_cast<int>(std::size(cases));
    // Each case becomes one pixel of an n x 1 bitmap. Both routines change pixels in place, so
    // each needs its own copy of the input.
    auto premultiplied = MakeSkinBitmap(n, 1, [&](int x, int) { return cases[x].pixel; });
    auto clamped = MakeSkinBitmap(n, 1, [&](int x, int) { return cases[x].pixel; });
    PremultiplyAlpha(premultiplied.get());
    clamped->ClampColorsToAlpha();
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(*premultiplied->PixelAddress(i, 0), cases[i].premultiplied) << "case " << i;
        EXPECT_EQ(*clamped->PixelAddress(i, 0), cases[i].clamped) << "case " << i;
    }
}

// --- Masks --------------------------------------------------------------------------

TEST(SkinBitmapMask, AlphaComesFromTheMaskBrightnessAndIsZeroBeyondASmallerMask) {
    // The mask is 2 x 2 under a 4 x 3 bitmap: the other eight pixels get
    // alpha 0 instead of whatever lies after the mask's pixels.
    const std::uint32_t maskPixels[2][2] = {{Argb(0, 255, 255, 255), Argb(0, 10, 20, 31)},
                                            {Argb(77, 0, 0, 2), Argb(0, 100, 101, 102)}};
    // Brightness is the mean of the three colours, rounded down: (10 + 20 + 31) / 3 = 20.33 gives
    // 20, and (0 + 0 + 2) / 3 gives 0. The mask's own alpha plays no part, as the 77 shows.
    const unsigned alphas[2][2] = {{255, 20}, {0, 101}};
    auto mask = MakeSkinBitmap(2, 2, [&](int x, int y) { return maskPixels[y][x]; });
    auto bitmap = MakeSkinBitmap(4, 3, [](int, int) { return Argb(200, 200, 150, 100); });
    SetAlphaFromMask(bitmap.get(), mask.get());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // The old alpha of 200 must not survive anywhere: inside the mask it is replaced by
            // the brightness, outside by 0. The colours stay as they were, since this variant does
            // not premultiply.
            const unsigned alpha = x < 2 && y < 2 ? alphas[y][x] : 0;
            EXPECT_EQ(*bitmap->PixelAddress(x, y), Argb(alpha, 200, 150, 100)) << x << ", " << y;
        }

    auto premultiplied = MakeSkinBitmap(4, 3, [](int, int) { return Argb(200, 200, 150, 100); });
    SetAlphaFromMaskPremultiplied(premultiplied.get(), mask.get());
    // 200 x 20 / 255 = 15.69, 150 x 20 / 255 = 11.76, 100 x 20 / 255 = 7.84.
    EXPECT_EQ(*premultiplied->PixelAddress(1, 0), Argb(20, 16, 12, 8));
    EXPECT_EQ(*premultiplied->PixelAddress(0, 0), Argb(255, 200, 150, 100));
    // This pixel lies outside the mask. Its alpha becomes 0, and multiplying by that clears the
    // colours too, unlike in the plain variant above.
    EXPECT_EQ(*premultiplied->PixelAddress(3, 2), Argb(0, 0, 0, 0));

    // A mask without pixels leaves every pixel transparent.
    TspBitmap none;
    auto unmasked = MakeSkinBitmap(2, 1, [](int, int) { return Argb(255, 1, 2, 3); });
    SetAlphaFromMask(unmasked.get(), &none);
    EXPECT_EQ(PixelsOf(*unmasked), (std::vector<std::uint32_t>{Argb(0, 1, 2, 3), Argb(0, 1, 2, 3)}));
}

// --- Assignment ---------------------------------------------------------------------

TEST(SkinBitmapAssign, FromEachSourceClass) {
    // The alphas are 0, 128, 80 in the first row and 0, 40, 80 in the second. The partial ones
    // make the alpha flag go on whenever the source's alpha is taken over.
    const auto pixel = [](int x, int y) { return Argb(x == 1 && y == 0 ? 128 : 40 * x, 50 + x, 60 + y, 70); };
    struct Case {
        const char* name;
        std::function<void(TspBitmap&)> assign;
        bool keepsAlpha;
    };
    // The source bitmaps are temporaries that die at the end of each statement, so the checks
    // below read pixels the skin bitmap must hold itself.
    const Case cases[] = {
        {"32-bit DIB bitmap", [&](TspBitmap& b) { b.Assign(MakeBitmap(3, 2, pf32bit, pixel).get()); }, true},
        {"24-bit bitmap", [&](TspBitmap& b) { b.Assign(MakeBitmap(3, 2, pf24bit, pixel).get()); }, false},
        {"picture of a 32-bit bitmap",
         [&](TspBitmap& b) {
             TPicture picture;
             picture.SetGraphic(MakeBitmap(3, 2, pf32bit, pixel).get());
             b.Assign(&picture);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TspBitmap bitmap;
        c.assign(bitmap);
        ASSERT_EQ(bitmap.Width(), 3);
        ASSERT_EQ(bitmap.Height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Sources whose alpha is not taken over must come out opaque, with 255 in the top
                // byte and the colours unchanged. The alpha flag is then off, because no partial
                // alpha is left.
                const std::uint32_t expected = c.keepsAlpha ? pixel(x, y) : (pixel(x, y) | 0xFF000000u);
                EXPECT_EQ(*bitmap.PixelAddress(x, y), expected) << x << ", " << y;
            }
        EXPECT_EQ(bitmap.AlphaBlend(), c.keepsAlpha);
    }
}

TEST(SkinBitmapAssign, FromAnotherSkinBitmapCopiesPixelsNameAndFlags) {
    auto source = MakeSkinBitmap(3, 2, Numbered);
    source->SetName(L"button");
    source->SetAlphaBlend(true);
    source->SetTransparent(true);
    TspBitmap copy;
    copy.Assign(source.get());
    EXPECT_EQ(PixelsOf(copy), PixelsOf(*source));
    EXPECT_EQ(copy.Name(), L"button");
    EXPECT_TRUE(copy.AlphaBlend());
    EXPECT_TRUE(copy.Transparent());
    // Different device contexts show that the copy has its own drawing surface instead of sharing
    // the source's.
    EXPECT_NE(copy.DC(), source->DC());
}

TEST(SkinBitmapAssign, FromAnUnsupportedClassRaisesTheAssignmentError) {
    TspBitmap bitmap;
    TFont font;
    const std::wstring message = testsupport::MessageOf<EConvertError>([&] { bitmap.Assign(&font); });
    EXPECT_NE(message.find(L"Cannot assign"), std::wstring::npos) << testsupport::Narrow(message);
}

TEST(SkinBitmapAssign, ToABitmapOrPictureGivesA32BitCopy) {
    auto source = MakeSkinBitmap(3, 2, [](int x, int y) { return Argb(255, 10 * x, 20 * y, 7); });
    TBitmap bitmap;
    bitmap.Assign(source.get());
    TPicture picture;
    picture.Assign(source.get());
    // Both targets go through the same checks. The pixels are compared with all four bytes, so the
    // alpha of 255 has to arrive as well.
    for (TBitmap* target : {&bitmap, picture.Bitmap()}) {
        EXPECT_EQ(target->PixelFormat(), pf32bit);
        ASSERT_EQ(target->GetWidth(), 3);
        ASSERT_EQ(target->GetHeight(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(BitmapPixel(*target, x, y), *source->PixelAddress(x, y));
    }
}

// --- Pixel routines -----------------------------------------------------------------

// The two blend formulas written out per channel.
std::uint32_t PlainFormula(std::uint32_t s, std::uint32_t d) {
    const unsigned a = s >> 24;
    if (a == 0) return d;
    // This shortcut is needed for exactness: the weights add up to 255 but the sum is divided by
    // 256, so 255 x 255 shr 8 would turn a full channel into 254.
    if (a == 255) return s;
    std::uint32_t r = 0xFF000000u;
    // Addition binds tighter than the shifts, so the whole weighted sum is divided by 256 and then
    // moved back into its channel. With a = 128, source 0 over 255 gives 255 x 127 shr 8 = 126.
    // Alpha is left out of the loop because the result starts opaque.
    for (int sh = 0; sh < 24; sh += 8) r |= (((s >> sh) & 255) * a + ((d >> sh) & 255) * (255 - a)) >> 8 << sh;
    return r;
}

// Here the weights a and 256 - a add up to 256, so blending a colour with itself changes nothing,
// and source 0 over 255 at a = 128 gives 127 instead of 126. The loop also covers the alpha byte,
// so the result is not forced opaque.
std::uint32_t MMXFormula(std::uint32_t s, std::uint32_t d) {
    const unsigned a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t r = 0;
    for (int sh = 0; sh < 32; sh += 8) r |= (((s >> sh) & 255) * a + ((d >> sh) & 255) * (256 - a)) >> 8 << sh;
    return r;
}

TEST(SkinPixelRoutines, BlendFormulasAtTheirEdges) {
    struct Case {
        std::uint32_t s, d, plain, mmx;
    };
    // At a = 1 white over zero is rounded away: 255 x 1 shr 8 = 0. At a = 254 white over white
    // gives 65025 shr 8 = 254 in the plain blend, while the other keeps 255 in the colours.
    const Case cases[] = {
        {Argb(0, 255, 255, 255), Argb(10, 1, 2, 3), Argb(10, 1, 2, 3), Argb(10, 1, 2, 3)},
        {Argb(255, 9, 8, 7), Argb(10, 1, 2, 3), Argb(255, 9, 8, 7), Argb(255, 9, 8, 7)},
        // a = 128: the plain blend is opaque; MMX alpha := (128 x 128 + 40 x 128) shr 8 = 84.
        {Argb(128, 200, 100, 0), Argb(40, 0, 100, 255), Argb(255, 100, 99, 126), Argb(84, 100, 100, 127)},
        {Argb(1, 255, 255, 255), Argb(0, 0, 0, 0), Argb(255, 0, 0, 0), Argb(0, 0, 0, 0)},
        {Argb(254, 255, 255, 255), Argb(255, 255, 255, 255), Argb(255, 254, 254, 254), Argb(254, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.s >> 24));
        EXPECT_EQ(BlendPixelPlain(c.s, c.d), c.plain);
        EXPECT_EQ(BlendPixelMMX(c.s, c.d), c.mmx);
        // The line routines blend into their destination, so the buffer is loaded with the
        // destination pixel again before the second one runs.
        std::uint32_t line = c.d;
        BlendLinePlain(&c.s, &line, 1);
        EXPECT_EQ(line, c.plain);
        line = c.d;
        BlendLineMMX(&c.s, &line, 1);
        EXPECT_EQ(line, c.mmx);
    }
}

TEST(SkinPixelRoutines, BlendLinesMatchTheFormulasOnEveryRunLength) {
    // Runs of every length up to 13 starting at every offset, with alphas of
    // 0, 255 and between, so that whole groups and remainders are both met.
    std::vector<std::uint32_t> source, dest;
    for (std::uint32_t i = 0; i < 64; ++i) {
        // The test for 5 comes first, so i = 35 gets 0, not 255. For the other indexes below 64
        // the product never comes to 0 or 255 in its low byte: i = 1 gives 37 and i = 8 gives 40.
        const unsigned a = i % 5 == 0 ? 0 : i % 7 == 0 ? 255 : (i * 37) & 255;
        source.push_back(Argb(a, i * 11, 255 - i * 3, i * 29));
        dest.push_back(Argb(i * 13, i * 7, i * 5, 255 - i));
    }
    for (int offset = 0; offset < 4; ++offset)
        for (int count = 1; count <= 13; ++count) {
            std::vector<std::uint32_t> plain = dest, mmx = dest;
            BlendLinePlain(source.data() + offset, plain.data() + offset, count);
            BlendLineMMX(source.data() + offset, mmx.data() + offset, count);
            // All 64 pixels are checked after each run, though no run reaches past index 15, so a
            // write before the start or after the end is caught too.
            for (int i = 0; i < 64; ++i) {
                const bool inside = i >= offset && i < offset + count;
                EXPECT_EQ(plain[i], inside ? PlainFormula(source[i], dest[i]) : dest[i]) << offset << "+" << count;
                EXPECT_EQ(mmx[i], inside ? MMXFormula(source[i], dest[i]) : dest[i]) << offset << "+" << count;
            }
        }
}

// Compares the table entries with the functions themselves, so this holds only on a processor with
// MMX and while the skin units are started.
TEST(SkinPixelRoutines, TheProcessorPicksTheMMXFormula) {
    EXPECT_TRUE(CpuHasMMX());
    EXPECT_EQ(spPixelRoutines.BlendLine, &BlendLineMMX);
    EXPECT_EQ(spPixelRoutines.BlendPixel, &BlendPixelMMX);
}

TEST(SkinPixelRoutines, TransparentLineSkipsTheKeyColourWhateverItsAlpha) {
    // The first three pixels have the key's colours under three different alphas and must leave
    // the destination alone. The next and the last miss the key by one in blue and in red. Pixels
    // that are copied come out with alpha 255, even from an alpha of 0 or 9.
    const std::uint32_t source[] = {Argb(0, 127, 0, 127), Argb(255, 127, 0, 127), Argb(128, 127, 0, 127),
                                    Argb(0, 127, 0, 126), Argb(9, 1, 2, 3), Argb(255, 128, 0, 127)};
    const std::uint32_t dest[] = {Argb(1, 1, 1, 1), Argb(2, 2, 2, 2), Argb(3, 3, 3, 3),
                                  Argb(4, 4, 4, 4), Argb(5, 5, 5, 5), Argb(6, 6, 6, 6)};
    const std::uint32_t expected[] = {Argb(1, 1, 1, 1),     Argb(2, 2, 2, 2), Argb(3, 3, 3, 3),
                                      Argb(255, 127, 0, 126), Argb(255, 1, 2, 3), Argb(255, 128, 0, 127)};
    std::uint32_t result[6];
    std::copy(std::begin(dest), std::end(dest), result);
    spPixelRoutines.TransparentLine(source, result, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(result[i], expected[i]) << i;
}

TEST(SkinPixelRoutines, FillsMovesAndKeyAlphaOnRunsAndRectangles) {
    // A 4 x 3 buffer of numbered pixels.
    auto numbered = [] {
        std::vector<std::uint32_t> v(12);
        for (std::uint32_t i = 0; i < 12; ++i) v[i] = Argb(0x10 + i, i, i, i);
        return v;
    };
    std::vector<std::uint32_t> b = numbered();
    // The second argument is the row length in pixels, and the right and bottom edges are
    // exclusive. Rect(1, 1, 3, 3) therefore covers indexes 5, 6, 9 and 10.
    spPixelRoutines.FillRectLongs(b.data(), 4, Rect(1, 1, 3, 3), 0xAABBCCDD);
    for (int i = 0; i < 12; ++i) {
        const bool inside = i % 4 >= 1 && i % 4 < 3 && i / 4 >= 1;
        EXPECT_EQ(b[i], inside ? 0xAABBCCDDu : numbered()[i]) << "fill rect " << i;
    }
    b = numbered();
    spPixelRoutines.SetRectAlphaBytes(b.data(), 4, Rect(0, 0, 2, 1), 0x7);
    EXPECT_EQ(b[0], Argb(7, 0, 0, 0));
    EXPECT_EQ(b[1], Argb(7, 1, 1, 1));
    // Index 2 is just past the right edge and index 4 starts the row below, so the two together
    // check both exclusive edges.
    EXPECT_EQ(b[2], numbered()[2]);
    EXPECT_EQ(b[4], numbered()[4]);

    b = numbered();
    // Fills up to the very last element, with the pixel just before the run checked as well.
    spPixelRoutines.FillLongs(b.data() + 10, 2, 5);
    EXPECT_EQ(b[9], numbered()[9]);
    EXPECT_EQ(b[10], 5u);
    EXPECT_EQ(b[11], 5u);

    // Moves may overlap; a move onto itself changes nothing.
    b = numbered();
    // The source comes first, then the destination. They overlap by three pixels, and a simple
    // ascending copy would spread pixel 0 over the whole run instead of shifting 0 to 3 up by one.
    spPixelRoutines.MoveLongs(b.data(), b.data() + 1, 4);
    EXPECT_EQ(std::vector<std::uint32_t>(b.begin(), b.begin() + 6),
              (std::vector<std::uint32_t>{numbered()[0], numbered()[0], numbered()[1], numbered()[2], numbered()[3],
                                          numbered()[5]}));
    b = numbered();
    spPixelRoutines.MoveLongs(b.data(), b.data(), 12);
    EXPECT_EQ(b, numbered());

    std::uint32_t keyed[] = {Argb(200, 127, 0, 127), Argb(200, 127, 0, 128), Argb(0xFF, 127, 0, 127)};
    // The key is passed with an alpha of 0xFF, yet pixels with alpha 200 and 255 are both cleared,
    // so only the lower 24 bits are compared. The middle pixel differs by one in blue and keeps
    // its alpha.
    spPixelRoutines.ClearKeyAlpha(keyed, 3, 0xFF7F007F);
    EXPECT_EQ(keyed[0], Argb(0, 127, 0, 127));
    EXPECT_EQ(keyed[1], Argb(200, 127, 0, 128));
    EXPECT_EQ(keyed[2], Argb(0, 127, 0, 127));
}

// --- Life -----------------------------------------------------------------------------

TEST(SkinBitmapLife, HandlesComeBackAndTheRegistryEmpties) {
    const int bitmapsBefore = LiveHandleCount(THandleKind::Bitmap);
    const int dcsBefore = LiveHandleCount(THandleKind::MemoryDC);
    const std::size_t registeredBefore = SkinBitmapRegistry().size();
    {
        auto target = MakeBitmap(40, 40, pf32bit, [](int, int) { return 0u; });
        std::vector<std::unique_ptr<TspBitmap>> bitmaps;
        for (int i = 0; i < 100; ++i) {
            // Sizes run from 1 x 1 to 7 x 5. The two flags below follow i modulo 3, so blended,
            // keyed and plain bitmaps take turns and every draw mode is used.
            bitmaps.push_back(MakeSkinBitmap(1 + i % 7, 1 + i % 5, Numbered));
            bitmaps.back()->SetAlphaBlend(i % 3 == 0);
            bitmaps.back()->SetTransparent(i % 3 == 1);
            bitmaps.back()->Canvas();
            if (i > 0) bitmaps[i - 1]->Draw(bitmaps.back()->Canvas(), 0, 0);
            bitmaps.back()->Draw(target->Canvas(), i % 30, i % 20);
            // The 1 x 1 rectangle fits even the smallest of these bitmaps.
            bitmaps.back()->StretchDraw(target->Canvas()->Handle(), Rect(0, 0, 13, 9), Rect(0, 0, 1, 1));
        }
        EXPECT_EQ(SkinBitmapRegistry().size(), registeredBefore + 100);
        // Declared last in the block, so it is destroyed first, followed by the skin bitmaps and
        // then the target. The counts after the block include whatever handles any of them held.
        auto effect = std::make_unique<TspEffectBmp>(target->Handle());
        effect->Draw(target->Canvas()->Handle(), 0, 0);
    }
    EXPECT_EQ(LiveHandleCount(THandleKind::Bitmap), bitmapsBefore);
    EXPECT_EQ(LiveHandleCount(THandleKind::MemoryDC), dcsBefore);
    EXPECT_EQ(SkinBitmapRegistry().size(), registeredBefore);
    // Stricter than the line before: the registry must be completely empty, so a bitmap left over
    // from an earlier test fails here too.
    EXPECT_TRUE(SkinBitmapRegistry().empty());
}

TEST(SkinUnits, ASecondStartOrFinishChangesNothing) {
    StartSkin();  // the tests' environment started them already
    EXPECT_EQ(spPixelRoutines.BlendLine, &BlendLineMMX);
    FinishSkin();
    FinishSkin();
    EXPECT_EQ(spDrawRoutines.ToDC[spdmKey], &DrawKeyedToDC);
    {
        // Without the unit, a bitmap still draws its key colour by pixels.
        auto bitmap = MakeSkinBitmap(2, 1, [](int x, int) { return x == 0 ? Argb(0, 127, 0, 127) : Argb(0, 1, 2, 3); });
        bitmap->SetTransparent(true);
        auto target = MakeBitmap(2, 1, pf32bit, [](int, int) { return Argb(9, 9, 9, 9); });
        bitmap->Draw(target->Canvas(), 0, 0);
        EXPECT_EQ(BitmapPixel(*target, 0, 0), Argb(9, 9, 9, 9));
        EXPECT_EQ(BitmapPixel(*target, 1, 0) & 0xFFFFFFu, 0x010203u);
    }
    // Starts the units again, because the routine tables are shared with the other tests of the
    // process. The checks above are EXPECTs, which do not end the test on failure, so this line is
    // still reached.
    StartSkin();
    StartSkin();
    // Which keyed routine is installed depends on the screen's colour depth, so the expectation
    // asks the same question instead of assuming a true colour display.
    EXPECT_EQ(spDrawRoutines.ToDC[spdmKey], IsTrueColorScreen() ? &DrawTransparentBltToDC : &DrawKeyedToDC);
}

}  // namespace
