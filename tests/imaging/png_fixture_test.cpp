// The PNG readers over every generated fixture: each file loads into the
// picture its reader is to make of it, or fails with the reader's error; the
// skin library's image never fails, and keeps what it read.
#include "imaging/imaging_units.h"
#include "imaging/sppngimage_graphic.h"
#include "tests/imaging/imaging_test_util.h"
#include "tests/imaging/png_fixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Needs four readable bytes at p. The longest result, "(255, 255, 255, 255)", takes 21 bytes with
// its terminator, so the buffer has room to spare.
std::string PixelText(const std::uint8_t* p) {
    char text[40];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", p[0], p[1], p[2], p[3]);
    return text;
}

// Compares a resolved picture with the fixture in two steps, first byte by byte where the fixture
// carries pixels, then by CRC. The checks here are non-fatal, so a wrong size and a wrong bit
// count show up in the same run.
void ExpectPixels(const Rgba& actual, const PngPixels& expected) {
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.bitCount, expected.bitCount) << "bits per pixel";
    // The loop below indexes expected.rgba by the size of the actual picture, so differing sizes
    // must end the comparison here or it could read past the fixture's bytes.
    if (actual.width != expected.width || actual.height != expected.height) return;
    if (expected.rgba != nullptr) {
        for (std::size_t i = 0; i < actual.bytes.size(); i += 4) {
            if (std::equal(actual.bytes.begin() + i, actual.bytes.begin() + i + 4, expected.rgba + i)) continue;
            std::size_t pixel = i / 4;
            // The position follows from the byte offset: in a picture 3 pixels wide, i = 20 is
            // pixel 5, reported as (2, 1).
            ADD_FAILURE() << "first wrong pixel at (" << pixel % actual.width << ", " << pixel / actual.width
                          << "): expected " << PixelText(expected.rgba + i) << ", got "
                          << PixelText(actual.bytes.data() + i);
            // One wrong pixel is enough; going on would flood the log, and the CRC would only
            // repeat the failure.
            return;
        }
    }
    // Runs for small pictures too, but for those without rgba it is the one check of colour and
    // alpha.
    auto crc = static_cast<std::uint32_t>(crc32(0, actual.bytes.data(), static_cast<uInt>(actual.bytes.size())));
    EXPECT_EQ(crc, expected.rgbaCrc) << "CRC of the resolved pixels";
}

// The parameter is an index into kPngFixtures, not a fixture, so each test looks its data up
// through Fixture().
class PngFixtureTest : public testing::TestWithParam<std::size_t> {
protected:
    const PngFixture& Fixture() const { return kPngFixtures[GetParam()]; }
    // A view over the fixture's own array, with an explicit size because PNG data contains zero
    // bytes.
    std::string_view Bytes() const {
        return {reinterpret_cast<const char*>(Fixture().data), Fixture().size};
    }
};

// A fixture that expects an error ends after the class and message are compared; the image is
// examined only after a load that raised nothing.
TEST_P(PngFixtureTest, FirstReader) {
    const Reader1Expectation& expected = Fixture().reader1;
    PngImageCore image;
    Outcome outcome = Capture([&] { LoadReader1(image, Bytes()); });
    if (expected.error != nullptr) {
        EXPECT_EQ(outcome.error, expected.error);
        EXPECT_EQ(outcome.message, expected.message);
        return;
    }
    ASSERT_EQ(outcome.error, "") << "unexpected error: " << UTF8Encode(outcome.message);
    ExpectPixels(ResolveReader1(image), expected.pixels);
    EXPECT_EQ(image.TransparencyKind(), expected.transparency) << "transparency kind";
    EXPECT_EQ(image.KeyColour(), expected.keyColour) << "key colour";
}

TEST_P(PngFixtureTest, SecondReader) {
    const Reader2Expectation& expected = Fixture().reader2;
    TColorManager manager;
    TImageProperties properties;
    // The test makes its own reader and hands it to the load, because the transparent colour is
    // asked of the reader afterwards and not of the image. The manager and properties are declared
    // first, so they outlive it.
    PngGraphicReader reader(manager, properties);
    DibImage image;
    Outcome outcome = Capture([&] { LoadReader2(image, Bytes(), &reader); });
    if (expected.error != nullptr) {
        EXPECT_EQ(outcome.error, expected.error);
        EXPECT_EQ(outcome.message, expected.message);
        return;
    }
    ASSERT_EQ(outcome.error, "") << "unexpected error: " << UTF8Encode(outcome.message);
    ExpectPixels(ResolveReader2(image), expected.pixels);
    EXPECT_EQ(reader.TransparencyColour(), expected.transparentColour) << "transparent colour";
}

// Since this reader must not raise, a damaged file is judged by what remains: the chunk count
// first, then the state that kind names. Only kind 2 goes on to the pixel checks.
TEST_P(PngFixtureTest, ThirdReader) {
    StartImaging();
    const Reader3Expectation& expected = Fixture().reader3;
    TspPngImage image;
    Outcome outcome = Capture([&] { LoadReader3(image, Bytes()); });
    ASSERT_EQ(outcome.error, "") << "the load raised: " << UTF8Encode(outcome.message);
    // For kind 0 the expected count is zero whatever the fixture's chunks field holds.
    EXPECT_EQ(image.ChunkList.Count(), expected.kind == 0 ? 0u : expected.chunks) << "chunks kept";
    TspPngLayerIHDR* header = image.HeaderChunk();
    switch (expected.kind) {
        case 0:
            EXPECT_TRUE(image.Empty());
            return;
        case 1: {
            // A header without pixels draws nothing and reads as black.
            ASSERT_NE(header, nullptr);
            EXPECT_FALSE(header->HasBitmap());
            TBitmap target(4, 4, pf24bit);
            target.Canvas()->Brush()->SetColor(clWhite);
            target.Canvas()->FillRect(Rect(0, 0, 4, 4));
            image.Draw(target.Canvas(), Rect(0, 0, 4, 4));
            EXPECT_EQ(target.Canvas()->Pixels(1, 1), clWhite);
            EXPECT_EQ(image.ReadPixel(0, 0), TColor(0));
            return;
        }
        default:
            break;
    }
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->HasBitmap());
    ExpectPixels(ResolveReader3(image), expected.pixels);

    // Where the first reader loads, both hold the same pixel bytes and alpha.
    if (Fixture().reader1.error != nullptr) return;
    // The file is loaded again with the first reader to compare raw storage, which the resolved
    // pixels above cannot show.
    PngImageCore first;
    LoadReader1(first, Bytes());
    TChunkIHDR& h = first.HeaderChunk();
    // Fatal, because the memcmp below uses one stride as the length for the rows of both images.
    ASSERT_EQ(header->Stride, h.Pixels.Stride());
    for (std::uint32_t y = 0; y < h.Height; ++y) {
        ASSERT_EQ(std::memcmp(header->RowAddress(y), h.RowAddress(y), h.Pixels.Stride()), 0) << "row " << y;
        if (h.AlphaRowAddress(y)) {
            ASSERT_EQ(std::memcmp(header->AlphaRowAddress(y), h.AlphaRowAddress(y), h.Width), 0) << "alpha row " << y;
        }
    }
}

// The range excludes its end, so the indices run from 0 to kPngFixtureCount - 1. Fixture names
// become part of the test names and so must be unique.
INSTANTIATE_TEST_SUITE_P(Fixtures, PngFixtureTest, testing::Range<std::size_t>(0, kPngFixtureCount),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::string(kPngFixtures[info.param].name);
                         });

}  // namespace
