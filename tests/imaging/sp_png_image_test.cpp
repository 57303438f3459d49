// The skin library's PNG image: what it keeps of unusual files, resizing,
// scaled alpha drawing, painting on its surface, palettes and key colours,
// the bitmap formats it converts to, and the operations it does not have.
#include "imaging/imaging_units.h"
#include "imaging/sppngimage_graphic.h"
#include "tests/imaging/imaging_test_util.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tests load PNG bytes, from named fixtures or built by MakePng, and examine the image through
// its pixels, alpha rows, chunks, palette and drawings on 24-bit bitmaps. Gradient writes a
// picture whose colours tell the position of a pixel, and GradientColour gives the colour to
// expect there, so a shifted or badly scaled picture shows at once. The saving tests go round:
// SaveToStream into a StringSink, then either a second load compared by resolved pixels or a look
// at the chunks written. StartImaging runs once before them all.
class SpPngImageTest : public testing::Test {
protected:
    static void SetUpTestSuite() { StartImaging(); }
};

void Load(TspPngImage& image, std::string_view bytes) { LoadReader3(image, bytes); }

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

// A width x height RGBA picture whose pixel (x, y) is (4x, 4y, 0x80) with
// alpha alphaOf(x, y).
template <class AlphaOf>
std::string Gradient(std::uint32_t width, std::uint32_t height, AlphaOf alphaOf) {
    // The colours tell pixels apart up to 64 columns and rows: 4 x 63 = 252 still fits a byte,
    // while column 64 would wrap to 0 and look like column 0.
    std::vector<std::string> rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < width; ++x)
            row += {static_cast<char>(4 * x), static_cast<char>(4 * y), '\x80', static_cast<char>(alphaOf(x, y))};
        rows.push_back(row);
    }
    return MakePng(width, height, 8, 6, rows);
}

TColor GradientColour(std::uint32_t x, std::uint32_t y) {
    // The casts cut to a byte just as the char casts in Gradient do, so the two agree even past
    // 63.
    return MakeColor(static_cast<std::uint8_t>(4 * x), static_cast<std::uint8_t>(4 * y), 0x80);
}

std::vector<std::uint8_t> AlphaRow(TspPngImage& image, std::uint32_t y, std::uint32_t count) {
    // The bytes are copied out, so the result outlives a resize that remakes the pixels. An image
    // without alpha gives an empty vector, and a comparison then fails instead of reading through
    // null. The count must not exceed the image's width.
    const std::uint8_t* row = image.AlphaRowAddress(y);
    return row ? std::vector<std::uint8_t>(row, row + count) : std::vector<std::uint8_t>{};
}

TEST_F(SpPngImageTest, BytesThatAreNoPngLeaveAnEmptyImage) {
    // Nothing at all, plain text, the first seven of the signature's eight bytes, and a fixture
    // with a wrong signature. The 7 is the length of the literal, given outright.
    for (std::string bytes : {std::string(), std::string("GIF89a, not a PNG at all"),
                              std::string("\x89PNG\r\n\x1a", 7), std::string(FixtureBytes("bad_signature"))}) {
        TspPngImage image;
        // A good picture goes in first, so the test shows that the failed load drops what was
        // there, not merely that a new image is empty.
        Load(image, FixtureBytes("ct2_d8_seq"));
        ASSERT_FALSE(image.Empty());
        EXPECT_NO_THROW(Load(image, bytes));
        EXPECT_TRUE(image.Empty()) << bytes.size() << " bytes";
        EXPECT_EQ(image.Width(), 0);
    }
}

// A second header, naming a picture of 540 MB, ends the file as a header
// that is not the first does: the image is empty, and nothing was made for
// the second header's size. (The image core itself: its pixels are heap
// memory, which the private bytes count as soon as it is made.)
TEST_F(SpPngImageTest, ASecondHeaderIsRefusedBeforeAnythingIsMadeForIt) {
    SpPngImageCore image;
    const std::uint64_t before = testsupport::PrivateBytes();
    const std::uint64_t peak =
        testsupport::PeakPrivateBytesDuring([&] { LoadReader3(image, FixtureBytes("second_ihdr_of_540_mb")); });
    EXPECT_EQ(image.HeaderChunk(), nullptr);
    // The inner min keeps the unsigned difference from wrapping: a peak below the starting value
    // gives peak - peak = 0. The limit is 20 x 1,048,576 = 20,971,520 bytes, far under the 540 MB
    // the second header names.
    EXPECT_LT(peak - std::min(peak, before), std::uint64_t{20} << 20) << "private bytes grew from " << before << " to "
                                                                       << peak;
}

TEST_F(SpPngImageTest, AnUnknownCriticalChunkIsKeptAndWrittenBack) {
    TspPngImage image;
    Load(image, FixtureBytes("unknown_critical"));
    ASSERT_EQ(image.Width(), 9);
    StringSink saved;
    image.SaveToStream(saved);
    bool found = false;
    // The chunk is looked for in the saved bytes, not in the image's own list, so it must have
    // been written out with its data unchanged.
    for (const RawChunk& c : SplitChunks(saved.Bytes))
        if (c.type == "TEST") found = c.data == "anything";
    EXPECT_TRUE(found);
    TspPngImage again;
    Load(again, saved.Bytes);
    EXPECT_EQ(ResolveReader3(again).bytes, ResolveReader3(image).bytes);
}

TEST_F(SpPngImageTest, SavedImagesLoadWithTheSamePixels) {
    // The names cover interlaced and plain files, several colour types and depths, and
    // transparency, since saving has to bring all of these back to the same pixels.
    for (const char* name : {"ct0_d2_adam7", "ct3_d8_seq", "ct4_d16_adam7", "ct6_d16_seq", "trns_indexed_two_partial",
                             "chrm_text_ztxt_time"}) {
        TspPngImage image;
        Load(image, FixtureBytes(name));
        StringSink saved;
        image.SaveToStream(saved);
        TspPngImage again;
        Load(again, saved.Bytes);
        EXPECT_EQ(ResolveReader3(again).bytes, ResolveReader3(image).bytes) << name;
        EXPECT_EQ(again.TransparencyKind(), image.TransparencyKind()) << name;
    }
}

TEST_F(SpPngImageTest, PhysicalSizeRoundTripsOnlyFromNineBytes) {
    struct Case {
        std::string data;
        std::uint32_t x, y;
        std::uint8_t unit;
    };
    // Two big-endian 32-bit numbers and a unit byte: 0x0B13 = 2835, 0x0EC4 = 3780, unit 1. The
    // length 9 is needed because the text starts with a zero byte and would otherwise be taken as
    // empty.
    const std::string nine("\x00\x00\x0B\x13\x00\x00\x0E\xC4\x01", 9);
    // The second case lacks the unit byte. The chunk stays in the list, but all three fields are
    // 0, although both sizes are there in full.
    for (const Case& c : {Case{nine, 2835, 3780, 1}, Case{nine.substr(0, 8), 0, 0, 0}}) {
        TspPngImage image;
        Load(image, MakePng(2, 1, 8, 0, {Zeros(2)}, {{"pHYs", c.data}}));
        auto* layer = image.ChunkList.FindChunk<TspPngLayerpHYs>();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->PixelsPerUnitX, c.x);
        EXPECT_EQ(layer->PixelsPerUnitY, c.y);
        EXPECT_EQ(layer->UnitSpecifier, c.unit);
        // The short chunk is checked for its fields alone; what is written for it is left open
        // here.
        if (c.data.size() != 9) continue;
        StringSink saved;
        image.SaveToStream(saved);
        std::string written;
        for (const RawChunk& chunk : SplitChunks(saved.Bytes))
            if (chunk.type == "pHYs") written = chunk.data;
        EXPECT_EQ(written, nine);
    }
}

TEST_F(SpPngImageTest, ChunksAreAddedAtTheirPlaceAndCriticalOrSecondOnesRefused) {
    TspPngImage image;
    // The place of a new chunk is found relative to the header and the end, so an image that has
    // neither takes none.
    EXPECT_EQ(image.AddChunkOfClass(TspPngLayertEXt::Class), nullptr) << "no header, no end";
    // Two pixels of an indexed picture with two black palette entries. The list starts as IHDR 0,
    // PLTE 1, IDAT 2, IEND 3.
    Load(image, MakePng(2, 1, 8, 3, {Zeros(2)}, {{"PLTE", Zeros(6)}}));
    for (const TspPngLayerClass* cls : {&TspPngLayerIHDR::Class, &TspPngLayerIDAT::Class, &TspPngLayerPLTE::Class,
                                        &TspPngLayerIEND::Class})
        EXPECT_EQ(image.AddChunkOfClass(*cls), nullptr) << cls->Name;
    struct Case {
        const TspPngLayerClass* cls;
        int index;  // where it lands in IHDR, PLTE, IDAT, IEND and what was added before
    };
    // The order of the cases matters, as each index counts the chunks added before. pHYs lands at
    // 1 behind IHDR; gAMA also at 1, pushing pHYs to 2 and PLTE to 3; tRNS at 4, between PLTE and
    // IDAT; tEXt at 6, between IDAT at 5 and IEND.
    for (const Case& c : {Case{&TspPngLayerpHYs::Class, 1}, Case{&TspPngLayergAMA::Class, 1},
                          Case{&TspPngLayertRNS::Class, 4}, Case{&TspPngLayertEXt::Class, 6}}) {
        TspPngLayer* added = image.AddChunkOfClass(*c.cls);
        ASSERT_NE(added, nullptr) << c.cls->Name;
        EXPECT_EQ(added->ListIndex(), c.index) << c.cls->Name;
        // Text chunks may occur more than once in a PNG, so a second tEXt is not expected to be
        // refused.
        if (c.cls != &TspPngLayertEXt::Class) {
            EXPECT_EQ(image.AddChunkOfClass(*c.cls), nullptr) << "a second one";
        }
    }
}

TEST_F(SpPngImageTest, HalfTheWidthKeepsTheLeftHalfOfPixelsAndAlpha) {
    TspPngImage image;
    // The alphas run from 0 to 30 x 7 + 2 = 212, fit a byte and are all different, so a row or
    // column taken from the wrong place cannot pass unseen.
    Load(image, Gradient(8, 3, [](auto x, auto y) { return 30 * x + y; }));
    std::vector<std::vector<std::uint8_t>> alpha;
    // Taken before the resize, which replaces the pixels. Row 1, for example, must keep 1, 31, 61,
    // 91.
    for (std::uint32_t y = 0; y < 3; ++y) alpha.push_back(AlphaRow(image, y, 4));
    image.SetWidth(4);
    ASSERT_EQ(image.Width(), 4);
    ASSERT_EQ(image.Height(), 3);
    for (std::uint32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(AlphaRow(image, y, 4), alpha[y]) << "row " << y;
        for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(image.ReadPixel(int(x), int(y)), GradientColour(x, y));
    }
    // Column 4 existed before the resize; reading it now gives 0 and raises nothing.
    EXPECT_EQ(image.ReadPixel(4, 0), TColor(0)) << "outside the new width";
}

TEST_F(SpPngImageTest, ANewAreaIsZeroAndOpaque) {
    TspPngImage image;
    // Alpha 7 everywhere differs from the 255 expected in the new area, so kept and new pixels
    // cannot be confused.
    Load(image, Gradient(4, 4, [](auto, auto) { return 7; }));
    image.ChangeSize(6, 5);
    ASSERT_EQ(image.Width(), 6);
    ASSERT_EQ(image.Height(), 5);
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 6; ++x) {
            // Pixel (3, 3) is old and keeps colour (12, 12, 128) with alpha 7; (4, 0) and (0, 4)
            // are new, with colour 0 and alpha 255.
            const bool old = x < 4 && y < 4;
            EXPECT_EQ(image.ReadPixel(int(x), int(y)), old ? GradientColour(x, y) : TColor(0)) << x << ", " << y;
            EXPECT_EQ(image.AlphaRowAddress(y)[x], old ? 7 : 255) << x << ", " << y;
        }
    }
    // A zero or negative side leaves the image as it is, so the size of 6 x 5 from above still
    // stands.
    for (auto [w, h] : {std::pair{0, 3}, std::pair{3, -1}}) {
        image.ChangeSize(w, h);
        EXPECT_EQ(image.Width(), 6);
        EXPECT_EQ(image.Height(), 5);
    }
}

TEST_F(SpPngImageTest, AlphaPicturesAreScaledToTheRectangleByNearestPixel) {
    TspPngImage image;
    // Full alpha keeps the target's own content out of the result, so the drawn colours can be
    // compared directly.
    Load(image, Gradient(64, 64, [](auto, auto) { return 255; }));
    TBitmap target(128, 32, pf24bit);
    image.Draw(target.Canvas(), Rect(0, 0, 128, 32));
    // Column c shows source column c / 2, row r source row r / 0.5.
    struct Probe {
        int c, r;
    };
    // Probe (37, 13) shows source column 37 / 2 = 18 and row 2 x 13 = 26, so colour (72, 104,
    // 128). Columns 0 and 1 both show source column 0; the odd source rows are skipped.
    for (Probe p : {Probe{0, 0}, Probe{1, 0}, Probe{2, 1}, Probe{37, 13}, Probe{64, 16}, Probe{127, 31}})
        EXPECT_EQ(target.Canvas()->Pixels(p.c, p.r), GradientColour(p.c / 2, 2 * p.r)) << p.c << ", " << p.r;

    // At its own size (the rectangle inverted) each pixel lands on its own.
    TBitmap same(64, 64, pf24bit);
    // Left and top are greater than right and bottom here; the picture must still come out upright
    // and not mirrored.
    image.Draw(same.Canvas(), Rect(64, 64, 0, 0));
    for (Probe p : {Probe{0, 0}, Probe{63, 0}, Probe{5, 40}, Probe{63, 63}})
        EXPECT_EQ(same.Canvas()->Pixels(p.c, p.r), GradientColour(p.c, p.r)) << p.c << ", " << p.r;
}

TEST_F(SpPngImageTest, WhatIsPaintedOnTheSurfaceIsWhatThePixelsHold) {
    TspPngImage image;
    Load(image, MakePng(8, 8, 8, 2, std::vector<std::string>(8, Zeros(24))));
    ASSERT_NE(image.DrawSurface()->Handle(), nullptr);
    const TColor paint = MakeColor(10, 200, 30);
    image.DrawSurface()->Brush()->SetColor(paint);
    // The right and bottom edges are not filled, so the painted pixels are 2 to 4 both ways. That
    // is why (4, 2) has the colour and (5, 5) is still black.
    image.DrawSurface()->FillRect(Rect(2, 2, 5, 5));
    EXPECT_EQ(image.ReadPixel(3, 3), paint);
    EXPECT_EQ(image.ReadPixel(4, 2), paint);
    EXPECT_EQ(image.ReadPixel(1, 1), TColor(0));
    EXPECT_EQ(image.ReadPixel(5, 5), TColor(0));
    TBitmap target(8, 8, pf24bit);
    image.Draw(target.Canvas(), Rect(0, 0, 8, 8));
    EXPECT_EQ(target.Canvas()->Pixels(3, 3), paint);

    // The surface follows the pixels when they are made anew.
    image.SetWidth(10);
    image.DrawSurface()->Brush()->SetColor(clWhite);
    // Column 9 exists only since the widening to 10, so a surface still tied to the old pixels
    // could not reach it.
    image.DrawSurface()->FillRect(Rect(9, 0, 10, 1));
    EXPECT_EQ(image.ReadPixel(9, 0), clWhite);
    image.Assign(nullptr);
    EXPECT_TRUE(image.Empty());
    // An empty image still gives out its surface object, but without a handle behind it.
    EXPECT_FALSE(image.DrawSurface()->HandleAllocated());
}

TEST_F(SpPngImageTest, GreyAndIndexedImagesHaveTheirPaletteInTheHeader) {
    struct Case {
        std::string png;
        std::vector<TColor> entries;
    };
    std::vector<TColor> ramp;
    // Four bits give 16 greys spread over the full range: 17 x 15 = 255, and entry 5 is 85.
    for (int i = 0; i < 16; ++i) ramp.push_back(MakeColor(17 * i, 17 * i, 17 * i));
    // Three entries of three bytes. Two bits could name four colours, but the palette must have
    // the three that the file gives, with no filler.
    const std::string plte("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9);
    for (const Case& c : {Case{MakePng(2, 1, 4, 0, {Zeros(1)}), ramp},
                          Case{MakePng(2, 1, 2, 3, {Zeros(1)}, {{"PLTE", plte}}),
                               {MakeColor(0x10, 0x20, 0x30), MakeColor(0x40, 0x50, 0x60), MakeColor(0x70, 0x80, 0x90)}}}) {
        TspPngImage image;
        Load(image, c.png);
        HPALETTE palette = image.GetPalette();
        ASSERT_NE(palette, nullptr);
        PALETTEENTRY entries[256];
        // The call returns how many entries it copied, which is the palette's real size, as 256 is
        // the most a PNG palette holds.
        const UINT count = GetPaletteEntries(palette, 0, 256, entries);
        ASSERT_EQ(count, c.entries.size());
        ASSERT_EQ(image.HeaderChunk()->ColourTableSize, c.entries.size());
        for (UINT i = 0; i < count; ++i) {
            EXPECT_EQ(MakeColor(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), c.entries[i]) << i;
            const RgbQuad& t = image.HeaderChunk()->ColourTable[i];
            EXPECT_EQ(MakeColor(t.Red, t.Green, t.Blue), c.entries[i]) << i;
        }
    }
    TspPngImage rgb;
    Load(rgb, FixtureBytes("ct2_d8_seq"));
    EXPECT_EQ(rgb.GetPalette(), nullptr);
}

TEST_F(SpPngImageTest, KeyColoursAreTheColoursTheKeyedPixelsShow) {
    for (const char* name : {"trns_grey8", "trns_grey1", "trns_grey4_adam7", "trns_rgb8", "gamma_and_trns_grey8",
                             "gamma_and_trns_rgb8", "trns_indexed_one_key", "trns_grey16", "trns_rgb16"}) {
        TspPngImage image;
        Load(image, FixtureBytes(name));
        // The expected key is not written out: another reader, PngImageCore, loads the same bytes,
        // and the two must name the same colour.
        PngImageCore first;
        LoadReader1(first, FixtureBytes(name));
        EXPECT_EQ(image.TransparencyKind(), tkColourKey) << name;
        EXPECT_EQ(image.KeyColour(), first.KeyColour()) << name;
    }
    // A grey key of 0x40 names the ramp's entry 0x40.
    TspPngImage grey;
    // The key is a two-byte big-endian sample, 0x0040. Its first byte is zero, hence the explicit
    // length.
    Load(grey, MakePng(2, 1, 8, 0, {Zeros(2)}, {{"tRNS", std::string("\x00\x40", 2)}}));
    EXPECT_EQ(grey.KeyColour(), MakeColor(0x40, 0x40, 0x40));
}

TEST_F(SpPngImageTest, BitmapFormatsFollowTheTableAndOthersRaise) {
    struct Case {
        std::uint8_t depth, colourType;
        std::string trns;
        TPixelFormat format;
    };
    // Alphas 16 and 32 are neither clear nor opaque, which a single key colour cannot express. The
    // one-bit indexed case that uses them therefore expects pf24bit.
    const std::string twoPartial("\x10\x20", 2);
    // Two-bit grey goes up to pf4bit, as there is no two-bit bitmap format. Eight bits depend on
    // the colour type: indexed gives pf8bit, grey gives pf24bit.
    for (const Case& c : {Case{1, 0, "", pf1bit}, Case{2, 0, "", pf4bit}, Case{4, 3, "", pf4bit},
                          Case{8, 0, "", pf24bit}, Case{16, 0, "", pf24bit}, Case{16, 2, "", pf24bit},
                          Case{8, 3, "", pf8bit}, Case{8, 6, "", pf24bit}, Case{8, 4, "", pf24bit},
                          Case{1, 3, twoPartial, pf24bit}}) {
        // The row must have the length the format calls for: two pixels take 1 byte at one bit
        // grey, 12 bytes at 16-bit RGB and 8 bytes at 8-bit RGBA.
        const std::uint32_t rowBytes = EncodedRowBytes(2, c.colourType, c.depth);
        std::vector<RawChunk> chunks;
        if (!c.trns.empty()) chunks.push_back({"tRNS", c.trns});
        TspPngImage image;
        Load(image, MakePng(2, 1, c.depth, c.colourType, {Zeros(rowBytes)}, chunks));
        EXPECT_EQ(image.PixelFormatForBitmap(), c.format) << int(c.depth) << " bits, colour type " << int(c.colourType);
    }
    for (const char* name : {"forbidden_ct7_d8", "empty_file"}) {
        TspPngImage image;
        Load(image, FixtureBytes(name));
        // A try block instead of EXPECT_THROW, so that the message can be checked too; it has to
        // be empty.
        try {
            image.PixelFormatForBitmap();
            ADD_FAILURE() << name << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), L"") << name;
        }
    }
}

TEST_F(SpPngImageTest, AConvertedBitmapGetsThePictureDrawnOverIt) {
    TspPngImage image;
    // Alpha 0 on the left pixel, 255 on the right.
    Load(image, Gradient(2, 1, [](auto x, auto) { return x == 0 ? 0 : 255; }));
    TBitmap bitmap(2, 1, pf24bit);
    bitmap.Canvas()->Brush()->SetColor(clBlue);
    bitmap.Canvas()->FillRect(Rect(0, 0, 2, 1));
    // The bitmap already has the picture's size and a blue fill. Assign must draw over that fill
    // without clearing it first, or the left pixel would lose its blue.
    bitmap.Assign(&image);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clBlue) << "the content under a clear pixel stays";
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), GradientColour(1, 0));
}

TEST_F(SpPngImageTest, TheClipboardOperationsAreNotAvailable) {
    TspPngImage image;
    Load(image, FixtureBytes("ct2_d8_seq"));
    // SaveToClipboardFormat takes variables to fill, so these three must exist even though the
    // call is expected to raise.
    std::uint16_t format = 0;
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    EXPECT_THROW(image.SaveToClipboardFormat(format, data, palette), EAbstractError);
    EXPECT_THROW(image.LoadFromClipboardFormat(CF_BITMAP, nullptr, nullptr), EAbstractError);
    EXPECT_EQ(image.Width(), 13) << "the image is untouched";
}

TEST_F(SpPngImageTest, AssigningNothingEmptiesAndAssigningACopyKeepsThePixels) {
    TspPngImage image;
    Load(image, FixtureBytes("ct4_d8_seq"));
    TspPngImage copy;
    copy.Assign(&image);
    EXPECT_EQ(ResolveReader3(copy).bytes, ResolveReader3(image).bytes);
    // The source is emptied after the copy was made. The copy keeping its width of 13 shows that
    // it does not depend on the source any longer.
    image.Assign(nullptr);
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(copy.Width(), 13);
}

}  // namespace
