// TPNGObject as a picture: drawing by transparency kind into a 32-bit DIB,
// conversions to and from TBitmap, pixel access, the palette, the clipboard
// form and the stored "Data".
#include "imaging/pngimage_graphic.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The colour the tests draw on: red 40, green 80, blue 160.
constexpr TColor kBackground = MakeColor(40, 80, 160);

// Takes ints so that bytes above 127 can be written as plain numbers: 255 is stored as the byte
// 0xFF. Zero bytes are appended like any other, where a string built from a plain literal would
// end at the first one.
std::string ByteText(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

void Load(TPNGObject& png, std::string_view bytes) {
    MemorySource source(bytes);
    png.LoadFromStream(source);
}

// A 32-bit bitmap filled with colour.
void Fill(TBitmap& surface, TColor colour) {
    // FillRect leaves out the right and bottom edges, so Width and Height cover the whole bitmap.
    // The tests call Fill again between two drawings, because blending depends on what is already
    // there.
    surface.Canvas()->Brush()->SetColor(colour);
    surface.Canvas()->FillRect(Rect(0, 0, surface.Width(), surface.Height()));
}

// Reads the bitmap's memory directly and works for pf32bit alone: four bytes per pixel, stored
// blue, green, red, so red is p[2].
TColor PixelAt(TBitmap& surface, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(surface.ScanLine(y)) + 4 * x;
    return MakeColor(p[2], p[1], p[0]);
}

// Gives failures readable components. Just red, green and blue take part, so a difference in the
// top byte of a TColor goes unnoticed by EXPECT_COLOUR.
std::string ColourText(TColor c) {
    return "(" + std::to_string(ColorRed(c)) + ", " + std::to_string(ColorGreen(c)) + ", " +
           std::to_string(ColorBlue(c)) + ")";
}

// A macro and not a function, so a failure is reported at the line of the caller, and callers can
// append their own text with <<.
#define EXPECT_COLOUR(actual, expected) EXPECT_EQ(ColourText(actual), ColourText(expected))

// --- Drawing ------------------------------------------------------------------------

// Three pixels: opaque, alpha 128, alpha 0, in the three ways an image can
// carry alpha.
struct AlphaCase {
    const char* name;
    std::string png;
    TColor opaque;  // the first pixel's colour
    TColor half;    // the second pixel blended over kBackground
};

// Traced for green at 128: red (0 + 127 x 40 + 255) shr 8 = 5335 shr 8 = 20, green (32640 + 10160
// + 255) shr 8 = 168, blue (0 + 20320 + 255) shr 8 = 80. The added 255 makes the ends exact: alpha
// 0 gives back d and alpha 255 gives s.
std::vector<AlphaCase> AlphaCases() {
    // Blending: out = (a x s + (255 - a) x d + 255) shr 8. Green (0, 255, 0)
    // at 128 over (40, 80, 160) gives (20, 168, 80); grey 100 gives
    // (70, 90, 130).
    return {
        {"rgba", MakePng(3, 1, 8, 6, {ByteText({255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0})}), MakeColor(255, 0, 0),
         MakeColor(20, 168, 80)},
        {"grey_alpha", MakePng(3, 1, 8, 4, {ByteText({200, 255, 100, 128, 50, 0})}), MakeColor(200, 200, 200),
         MakeColor(70, 90, 130)},
        {"indexed_partial", MakePng(3, 1, 8, 3, {ByteText({0, 1, 2})},
                                    {{"PLTE", ByteText({255, 0, 0, 0, 255, 0, 0, 0, 255})}, {"tRNS", ByteText({255, 128, 0})}}),
         MakeColor(255, 0, 0), MakeColor(20, 168, 80)},
    };
}

TEST(PngObjectDrawing, AlphaIsBlendedOverTheCanvasAtTheImagesOwnSize) {
    for (const AlphaCase& c : AlphaCases()) {
        SCOPED_TRACE(c.name);
        TPNGObject png;
        Load(png, c.png);
        ASSERT_EQ(png.TransparencyKind(), tkAlpha);
        EXPECT_TRUE(png.Transparent());

        TBitmap surface(8, 4, pf32bit);
        Fill(surface, kBackground);
        // The three pixels land on x = 2, 3 and 4 of row 1. The last has alpha 0 and leaves the
        // background; the points to the left and below show that nothing outside the image is
        // touched.
        surface.Canvas()->Draw(2, 1, &png);
        EXPECT_COLOUR(PixelAt(surface, 2, 1), c.opaque);
        EXPECT_COLOUR(PixelAt(surface, 3, 1), c.half);
        EXPECT_COLOUR(PixelAt(surface, 4, 1), kBackground);
        EXPECT_COLOUR(PixelAt(surface, 1, 1), kBackground);
        EXPECT_COLOUR(PixelAt(surface, 2, 2), kBackground);

        // Into a rectangle twice its size: still at its own size.
        Fill(surface, kBackground);
        // The rectangle is 6 x 2 for an image of 3 x 1. Stretched, the opaque pixel would also
        // cover x = 3, the blended one would reach x = 5 and row 2 would be painted, so these are
        // the points that tell the two behaviours apart.
        surface.Canvas()->StretchDraw(Rect(2, 1, 8, 3), &png);
        EXPECT_COLOUR(PixelAt(surface, 2, 1), c.opaque);
        EXPECT_COLOUR(PixelAt(surface, 3, 1), c.half);
        EXPECT_COLOUR(PixelAt(surface, 5, 1), kBackground);
        EXPECT_COLOUR(PixelAt(surface, 2, 2), kBackground);
    }
}

TEST(PngObjectDrawing, ColourKeyLeavesTheKeyedPixelsOutAndStretches) {
    // red, key, blue / key, white, key; the key is green.
    const std::vector<std::string> rgbRows = {ByteText({255, 0, 0, 0, 255, 0, 0, 0, 255}),
                                              ByteText({0, 255, 0, 255, 255, 255, 0, 255, 0})};
    // In an RGB image tRNS holds three 16-bit samples, high byte first, so 0, 0, 0, 255, 0, 0 is
    // red 0, green 255, blue 0. In the indexed case the second byte belongs to entry 1, which is
    // green; entries 2 and 3 have no tRNS byte and stay opaque.
    struct Case {
        const char* name;
        std::string png;
    } cases[] = {
        {"rgb_key", MakePng(3, 2, 8, 2, rgbRows, {{"tRNS", ByteText({0, 0, 0, 255, 0, 0})}})},
        // One tRNS entry below 255: a key, not alpha.
        {"indexed_one_key", MakePng(3, 2, 8, 3, {ByteText({0, 1, 2}), ByteText({1, 3, 1})},
                                    {{"PLTE", ByteText({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255})},
                                     {"tRNS", ByteText({255, 0})}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPNGObject png;
        Load(png, c.png);
        ASSERT_EQ(png.TransparencyKind(), tkColourKey);
        EXPECT_COLOUR(png.KeyColour(), MakeColor(0, 255, 0));

        TBitmap surface(8, 6, pf32bit);
        Fill(surface, kBackground);
        surface.Canvas()->Draw(1, 1, &png);
        // Keyed positions expect the background unchanged, not a blend of it: a key either draws a
        // pixel or leaves it out.
        const TColor expected[2][3] = {{MakeColor(255, 0, 0), kBackground, MakeColor(0, 0, 255)},
                                       {kBackground, MakeColor(255, 255, 255), kBackground}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_COLOUR(PixelAt(surface, 1 + x, 1 + y), expected[y][x]) << x << "," << y;

        Fill(surface, kBackground);
        // Unlike alpha images, keyed ones follow the rectangle: 6 x 4 for an image of 3 x 2, so
        // each pixel becomes a block of 2 x 2. The point at offset (4, 2) belongs to
        // expected[1][2], a keyed pixel.
        surface.Canvas()->StretchDraw(Rect(1, 1, 7, 5), &png);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_COLOUR(PixelAt(surface, 1 + x, 1 + y), expected[y / 2][x / 2]) << x << "," << y;
        // The right edge 7 is not part of the rectangle.
        EXPECT_COLOUR(PixelAt(surface, 7, 1), kBackground);
    }
}

TEST(PngObjectDrawing, OpaqueImagesFillTheRectangle) {
    TPNGObject png;
    Load(png, MakePng(2, 1, 8, 2, {ByteText({255, 0, 0, 0, 0, 255})}));
    ASSERT_EQ(png.TransparencyKind(), tkOpaque);
    EXPECT_FALSE(png.Transparent());
    TBitmap surface(6, 3, pf32bit);
    Fill(surface, kBackground);
    // The rectangle spans x 1 to 4 and y 0 to 1, so each of the two pixels covers two columns and
    // both rows: red on 1 and 2, blue on 3 and 4. Column 5 and row 2 are the excluded edges.
    surface.Canvas()->StretchDraw(Rect(1, 0, 5, 2), &png);
    EXPECT_COLOUR(PixelAt(surface, 1, 0), MakeColor(255, 0, 0));
    EXPECT_COLOUR(PixelAt(surface, 2, 1), MakeColor(255, 0, 0));
    EXPECT_COLOUR(PixelAt(surface, 3, 0), MakeColor(0, 0, 255));
    EXPECT_COLOUR(PixelAt(surface, 4, 1), MakeColor(0, 0, 255));
    EXPECT_COLOUR(PixelAt(surface, 5, 0), kBackground);
    EXPECT_COLOUR(PixelAt(surface, 1, 2), kBackground);
}

TEST(PngObjectDrawing, EmptyImagesDrawNothingAndBadPaletteIndicesFail) {
    TBitmap surface(4, 2, pf32bit);
    Fill(surface, kBackground);
    TPNGObject empty;
    // An object that has loaded nothing answers false here and raises no header error, unlike
    // ReadPixel, which needs a header.
    EXPECT_FALSE(empty.Transparent());
    // Draw is called on the object itself, so a canvas that skips empty pictures cannot hide a
    // failure in it.
    empty.Draw(surface.Canvas(), Rect(0, 0, 4, 2));
    EXPECT_COLOUR(PixelAt(surface, 0, 0), kBackground);

    // Index 5 of a two-entry palette, in an image with partial alpha (two
    // tRNS entries below 255).
    TPNGObject png;
    Load(png, MakePng(2, 1, 8, 3, {ByteText({0, 5})},
                      {{"PLTE", ByteText({255, 0, 0, 0, 255, 0})}, {"tRNS", ByteText({255, 128, 10})}}));
    ASSERT_EQ(png.TransparencyKind(), tkAlpha);
    // The first pixel is valid and opaque red, yet (0, 0) must still show the background
    // afterwards: an index error further along the row leaves the canvas without a partly drawn
    // image.
    Outcome outcome = Capture([&] { surface.Canvas()->Draw(0, 0, &png); });
    EXPECT_EQ(outcome.error, "EPngError");
    EXPECT_EQ(outcome.message, L"There is no such palette entry.");
    EXPECT_COLOUR(PixelAt(surface, 0, 0), kBackground);
}

// --- Pixels -------------------------------------------------------------------------

// Each pixel of the opaque kinds (every grey and palette depth, RGB, with
// and without gamma) reads as the colour the image draws it in.
TEST(PngObjectPixels, ReadPixelGivesTheDrawnColour) {
    const char* fixtures[] = {"ct0_d1_seq",       "ct0_d2_seq",        "ct0_d4_adam7",         "ct0_d8_seq",
                              "ct0_d16_seq",      "ct3_d1_seq",        "ct3_d2_adam7",         "ct3_d4_seq",
                              "ct3_d8_seq",       "ct2_d8_seq",        "ct2_d16_adam7",        "gamma_100000_rgb8",
                              "gamma_100000_grey4", "gamma_100000_indexed8", "gamma_after_plte_indexed4"};
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        TPNGObject png;
        Load(png, FixtureBytes(name));
        ASSERT_EQ(png.TransparencyKind(), tkOpaque);
        // The surface is not filled first. An opaque image covers each pixel, so what lay below
        // cannot influence the comparison.
        TBitmap surface(png.Width(), png.Height(), pf32bit);
        surface.Canvas()->Draw(0, 0, &png);
        // Counts the wrong pixels but reports just the first, since the increment runs only after
        // a mismatch. The whole TColor is compared here, not only its three components.
        int wrong = 0;
        for (int y = 0; y < png.Height(); ++y)
            for (int x = 0; x < png.Width(); ++x)
                if (png.ReadPixel(x, y) != PixelAt(surface, x, y) && wrong++ == 0)
                    ADD_FAILURE() << "at (" << x << ", " << y << "): read " << ColourText(png.ReadPixel(x, y))
                                  << ", drawn " << ColourText(PixelAt(surface, x, y));
    }
}

TEST(PngObjectPixels, OutsideTheImageReadsBlackAndWritesNothing) {
    std::string row(400 * 3, '\x7F');
    // Pixel 300 starts at byte 3 x 300 = 900. Its column lies beyond 255, so a column cut to one
    // byte would read pixel 44 instead and give grey 127.
    row[900] = 1, row[901] = 2, row[902] = 3;
    TPNGObject png;
    Load(png, MakePng(400, 1, 8, 2, {row}));
    EXPECT_COLOUR(png.ReadPixel(300, 0), MakeColor(1, 2, 3));
    // Column 400 and row 1 are the first ones outside the image; columns 0 to 399 and row 0 are
    // valid.
    EXPECT_EQ(png.ReadPixel(400, 0), 0u);
    EXPECT_EQ(png.ReadPixel(-1, 0), 0u);
    EXPECT_EQ(png.ReadPixel(0, 1), 0u);
    // Comparing complete files catches a stray write anywhere in the image, not just at a pixel
    // the test thinks of looking at.
    std::string before = SaveReader1(png);
    png.WritePixel(400, 0, clWhite);
    png.WritePixel(0, -1, clWhite);
    EXPECT_EQ(SaveReader1(png), before);

    TPNGObject empty;
    // Without a header there are no bounds to be outside of, so the read raises an error where a
    // loaded image would answer black.
    EXPECT_EQ(Capture([&] { empty.ReadPixel(0, 0); }).error, "EPNGHeaderNotPresent");
}

TEST(PngObjectPixels, WritePixelStoresWhatEachFormatCanHold) {
    // The colour read back is the nearest one the format can hold. One-bit grey has 0 and 255, so
    // 200 becomes 255; four-bit grey has the multiples of 17, so a colour around 50 becomes 3 x 17
    // = 51.
    struct Case {
        const char* fixture;
        TColor written;
        TColor read;  // clNone: the nearest colour-table entry, found here
    } cases[] = {
        {"ct2_d8_seq", MakeColor(10, 20, 30), MakeColor(10, 20, 30)},
        {"ct6_d8_seq", MakeColor(10, 20, 30), MakeColor(10, 20, 30)},
        {"ct4_d8_seq", MakeColor(77, 1, 2), MakeColor(77, 77, 77)},  // the red component
        {"ct0_d1_seq", MakeColor(200, 200, 200), MakeColor(255, 255, 255)},
        {"ct0_d4_seq", MakeColor(50, 52, 48), MakeColor(51, 51, 51)},
        {"ct3_d4_seq", clNone, clNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TPNGObject png;
        Load(png, FixtureBytes(c.fixture));
        TColor written = c.written, read = c.read;
        // The palette is known only once the fixture is loaded, so this case is marked with clNone
        // and filled in here.
        if (written == clNone) {
            // A colour next to entry 5 of the palette gives entry 5.
            RgbQuad e = png.HeaderChunk().Pixels.ColourTable[5];
            // Flipping the lowest bit of red moves it by exactly one in either direction and
            // cannot leave the range: 255 becomes 254 and 0 becomes 1. The colour is then not in
            // the table as such and has to be matched.
            written = MakeColor(e.Red ^ 1, e.Green, e.Blue);
            read = MakeColor(e.Red, e.Green, e.Blue);
        }
        // At four bits, pixels 4 and 5 share a byte, so a write that replaced the whole byte would
        // change this neighbour. AlphaRowAddress is null for images without an alpha plane, hence
        // the test before indexing.
        TColor neighbour = png.ReadPixel(4, 3), alpha = png.AlphaRowAddress(3) ? png.AlphaRowAddress(3)[5] : 0;
        png.WritePixel(5, 3, written);
        EXPECT_COLOUR(png.ReadPixel(5, 3), read);
        EXPECT_COLOUR(png.ReadPixel(4, 3), neighbour);
        if (png.AlphaRowAddress(3)) {
            // Writing a colour does not touch the alpha of the pixel.
            EXPECT_EQ(png.AlphaRowAddress(3)[5], alpha);
        }
    }

    // System colours are stored as the colour they stand for.
    TPNGObject png;
    Load(png, FixtureBytes("ct2_d8_seq"));
    png.WritePixel(0, 0, clBtnFace);
    EXPECT_COLOUR(png.ReadPixel(0, 0), ColorToRGB(clBtnFace));
}

TEST(PngObjectPixels, PaletteOfGreyAndIndexedImages) {
    TPNGObject png;
    // With no image loaded the answer is a null handle and not an error.
    EXPECT_EQ(png.GetPalette(), nullptr);
    Load(png, FixtureBytes("ct0_d4_seq"));
    HPALETTE palette = png.GetPalette();
    ASSERT_NE(palette, nullptr);
    // A second call returns the same handle, so the palette is kept by the image; the test does
    // not delete it.
    EXPECT_EQ(png.GetPalette(), palette);
    PALETTEENTRY entries[256];
    // The palette has 256 entries even for a 4-bit image. Entries 0 to 15 hold the grey ramp in
    // steps of 17: entry 1 is 17 and entry 15 is 255.
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
    EXPECT_EQ(entries[1].peRed, 17);
    EXPECT_EQ(entries[15].peGreen, 255);

    // SetPalette: the colours change and the image's palette is made anew;
    // the palette given stays the caller's.
    TPNGObject indexed;
    Load(indexed, FixtureBytes("ct3_d4_seq"));
    // Asking once makes the image create its palette, so SetPalette has an old one to replace;
    // without this call a stale handle could not show up below.
    indexed.GetPalette();
    // LOGPALETTE already contains one entry, so the buffer holds one more than the 16 that are
    // used.
    std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 16);
    auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
    log->palVersion = 0x300;
    log->palNumEntries = 16;
    // Red falls while blue rises, so each entry has its own colour and a wrong index is noticed:
    // entry 0 is (255, 7, 0), entry 15 is (0, 7, 255).
    for (int i = 0; i < 16; ++i) log->palPalEntry[i] = PALETTEENTRY{BYTE(255 - 17 * i), 7, BYTE(17 * i), 0};
    HPALETTE mine = CreatePalette(log);
    // Two pixels share a byte at four bits, the left one in the high half, so the shift gives the
    // index of pixel (0, 0).
    int index = indexed.HeaderChunk().RowAddress(0)[0] >> 4;
    indexed.SetPalette(mine);
    EXPECT_COLOUR(indexed.ReadPixel(0, 0), MakeColor(255 - 17 * index, 7, 17 * index));
    HPALETTE after = indexed.GetPalette();
    ASSERT_EQ(GetPaletteEntries(after, 0, 256, entries), 256u);
    EXPECT_EQ(entries[index].peRed, 255 - 17 * index);
    EXPECT_EQ(entries[index].peBlue, 17 * index);
    PALETTEENTRY still;
    // Reading an entry succeeds only while the handle is alive, which shows that SetPalette did
    // not take it over. The test then deletes it itself.
    EXPECT_EQ(GetPaletteEntries(mine, 0, 1, &still), 1u);
    DeleteObject(mine);

    TPNGObject rgb;
    Load(rgb, FixtureBytes("ct2_d8_seq"));
    EXPECT_EQ(rgb.GetPalette(), nullptr);
}

// --- Conversions ----------------------------------------------------------------------

TEST(PngObjectConversion, IntoABitmapInTheImagesOwnFormat) {
    // The bitmap format follows the stored pixels: 16-bit grey has been reduced to a byte per
    // sample and gives pf8bit. An RGBA image gives pf24bit, so its alpha is not carried over.
    struct Case {
        const char* fixture;
        TPixelFormat format;
    } cases[] = {
        {"ct0_d1_seq", pf1bit}, {"ct3_d4_seq", pf4bit}, {"ct0_d16_seq", pf8bit}, {"ct3_d8_seq", pf8bit},
        {"ct2_d8_seq", pf24bit}, {"ct6_d8_seq", pf24bit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TPNGObject png;
        Load(png, FixtureBytes(c.fixture));
        TBitmap bitmap;
        bitmap.Assign(&png);
        EXPECT_EQ(bitmap.PixelFormat(), c.format);
        ASSERT_EQ(bitmap.Width(), png.Width());
        ASSERT_EQ(bitmap.Height(), png.Height());
        // This holds for the RGBA fixture too: an alpha plane does not make the bitmap
        // transparent, a colour key does, as shown further down.
        EXPECT_FALSE(bitmap.Transparent());
        int wrong = 0;
        for (int y = 0; y < png.Height(); ++y)
            for (int x = 0; x < png.Width(); ++x)
                if (bitmap.Canvas()->Pixels(x, y) != png.ReadPixel(x, y) && wrong++ == 0)
                    ADD_FAILURE() << "at (" << x << ", " << y << ")";
    }

    // A 16-bit grey image gives an 8-bit bitmap with the grey ramp.
    TPNGObject grey;
    Load(grey, FixtureBytes("ct0_d16_seq"));
    TBitmap bitmap;
    bitmap.Assign(&grey);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(bitmap.GetPalette(), 0, 256, entries), 256u);
    for (int i : {0, 1, 128, 255}) EXPECT_EQ(entries[i].peRed, i);

    // A colour key makes the bitmap transparent with that colour.
    TPNGObject keyed;
    Load(keyed, FixtureBytes("trns_rgb8"));
    // The bitmap still holds the grey image; assigning again has to replace its format and palette
    // and to set its transparency.
    bitmap.Assign(&keyed);
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_EQ(bitmap.TransparentColor(), keyed.KeyColour());

    TPNGObject empty;
    // An empty image cannot become a bitmap and raises an error. The other direction differs:
    // assigning an empty bitmap to a TPNGObject succeeds and empties it.
    Outcome outcome = Capture([&] { bitmap.Assign(&empty); });
    EXPECT_EQ(outcome.error, "EConvertError");
    EXPECT_EQ(outcome.message, L"Cannot assign a TPNGObject to a TBitmap");
}

TEST(PngObjectConversion, FromABitmapAndBackThroughAFile) {
    struct Case {
        TPixelFormat format;
        std::uint8_t bitDepth, colourType;
    } cases[] = {
        {pf1bit, 1, 3}, {pf4bit, 4, 3}, {pf8bit, 8, 3}, {pf24bit, 8, 2}, {pf32bit, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // A width of 7 ends a row inside a byte at one and at four bits, so the padding of the
        // rows is exercised as well.
        TBitmap bitmap(7, 3, c.format);
        TColor colours[] = {clBlack, clWhite, clRed, clBlue, clLime};
        // A 1-bit bitmap can hold only two colours. With five, each row is shifted by two: row 0
        // starts black, white, red and row 1 starts red, blue, lime, so mixed-up rows are noticed.
        int count = c.format == pf1bit ? 2 : 5;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) bitmap.Canvas()->SetPixels(x, y, colours[(x + 2 * y) % count]);

        TPNGObject png;
        // Set before Assign, so the check below shows that taking over a bitmap keeps this
        // setting. The file is then written interlaced, and with a height of 3 the Adam7 pass that
        // starts at row 4 is empty.
        png.Interlacing = 1;
        png.Assign(&bitmap);
        const TChunkIHDR& header = png.HeaderChunk();
        EXPECT_EQ(header.BitDepth, c.bitDepth);
        EXPECT_EQ(header.ColorType, c.colourType);
        EXPECT_EQ(png.Interlacing, 1);
        auto* palette = png.ChunkList.FindChunk<TChunkPLTE>();
        if (c.colourType == 3) {
            ASSERT_NE(palette, nullptr);
            // The palette is written at full size for the depth, 2, 16 or 256 entries, however few
            // of the colours the pixels use.
            EXPECT_EQ(palette->EntryCount, 1u << c.bitDepth);
        } else {
            EXPECT_EQ(palette, nullptr);
        }
        EXPECT_EQ(png.TransparencyKind(), tkOpaque);

        // Saved and read again by the picture reader: the same pixels.
        TMemoryStream file;
        png.SaveToStream(&file);
        TPNGObject again;
        // Saving has moved the position to the end, so the file must be rewound before it is read.
        file.SetPosition(0);
        again.LoadFromStream(&file);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 7; ++x) {
                // The expected colour is read from the bitmap and not taken from the colours
                // array, so it is the colour the bitmap's own format really stored.
                TColor expected = bitmap.Canvas()->Pixels(x, y);
                EXPECT_COLOUR(png.ReadPixel(x, y), expected) << x << "," << y;
                EXPECT_COLOUR(again.ReadPixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(PngObjectConversion, TransparentAndEmptyBitmaps) {
    TBitmap bitmap(4, 2, pf24bit);
    Fill(bitmap, clRed);
    bitmap.Canvas()->SetPixels(1, 1, clLime);
    bitmap.SetTransparentColor(clLime);
    // The colour alone names the key; this flag makes the bitmap transparent, and both are set
    // before Assign turns them into a colour key.
    bitmap.SetTransparent(true);
    TPNGObject png;
    png.Assign(&bitmap);
    EXPECT_EQ(png.TransparencyKind(), tkColourKey);
    EXPECT_COLOUR(png.KeyColour(), clLime);
    TBitmap surface(4, 2, pf32bit);
    Fill(surface, kBackground);
    surface.Canvas()->Draw(0, 0, &png);
    // The lime pixel is left out when drawn, while its red neighbour covers the background.
    EXPECT_COLOUR(PixelAt(surface, 1, 1), kBackground);
    EXPECT_COLOUR(PixelAt(surface, 0, 1), clRed);

    TBitmap empty;
    // The object still holds the image from above, so this shows that assigning an empty bitmap
    // clears it.
    png.Assign(&empty);
    EXPECT_TRUE(png.Empty());
}

TEST(PngObjectConversion, ClipboardFormIsABitmapOfTheDrawnImage) {
    TPNGObject png;
    Load(png, FixtureBytes("ct2_d8_seq"));
    std::uint16_t format = 0;
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    // All three variables are filled in by the call. The handles then belong to the caller, and
    // the palette may stay null.
    png.SaveToClipboardFormat(format, data, palette);
    EXPECT_EQ(format, CF_BITMAP);
    ASSERT_NE(data, nullptr);

    TPNGObject pasted;
    pasted.LoadFromClipboardFormat(format, data, palette);
    // The handles are deleted before the pixels are compared, so pasted must have made its own
    // copy of the bitmap.
    DeleteObject(data);
    if (palette) DeleteObject(palette);
    EXPECT_EQ(pasted.HeaderChunk().ColorType, 2);
    for (int y = 0; y < png.Height(); ++y)
        for (int x = 0; x < png.Width(); ++x) ASSERT_EQ(pasted.ReadPixel(x, y), png.ReadPixel(x, y)) << x << "," << y;
}

TEST(PngObjectConversion, StoredDataIsThePngFile) {
    TPNGObject png;
    Load(png, FixtureBytes("chrm_text_ztxt_time"));
    TMemoryStream data;
    png.WriteData(&data);
    std::string bytes(static_cast<const char*>(data.Memory()), static_cast<std::size_t>(data.Size()));
    // Equality with the plain saved file shows that WriteData puts no length or other prefix in
    // front of it; the first eight bytes are already the PNG signature.
    EXPECT_EQ(bytes, SaveReader1(png));
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    TPNGObject read;
    data.SetPosition(0);
    read.ReadData(&data);
    // Equality is asked of the object that was read, and the text below shows that a chunk that
    // does not affect the picture survives as well.
    EXPECT_TRUE(read.Equals(&png));
    EXPECT_EQ(read.ChunkList.FindChunk<TChunktEXt>()->Text, "Someone");
}

}  // namespace
