// The second PNG reader beyond the fixture table: stream acceptance, the
// properties it reads first, progress reports, and loads into a reused
// picture.
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Report {
    ProgressStage stage;
    int percent;
    bool redraw;
    ProgressRect area;
    std::wstring message;
};

TEST(PngGraphic, AcceptsStreamWantsMoreThanTheSignatureAndRestoresThePosition) {
    TColorManager manager;
    TImageProperties properties;
    PngGraphicReader reader(manager, properties);
    std::string signature = "\x89PNG\r\n\x1a\n";
    std::string prefixed = "xx" + signature + "x";
    MemorySource exact(signature);
    EXPECT_FALSE(reader.AcceptsStream(exact));
    EXPECT_EQ(exact.Position(), 0u);
    MemorySource longer(prefixed);
    longer.Seek(2);
    EXPECT_TRUE(reader.AcceptsStream(longer));
    EXPECT_EQ(longer.Position(), 2u);
    longer.Seek(0);
    EXPECT_FALSE(reader.AcceptsStream(longer));
    EXPECT_EQ(longer.Position(), 0u);
}

TEST(PngGraphic, ReadPropertiesDescribesThePicture) {
    TColorManager manager;
    TImageProperties properties;
    PngGraphicReader reader(manager, properties);
    MemorySource rgba(FixtureBytes("gamma_220000_rgba16"));
    ASSERT_TRUE(reader.ReadProperties(rgba));
    EXPECT_EQ(properties.Width, 9u);
    EXPECT_EQ(properties.Height, 5u);
    EXPECT_EQ(properties.Scheme, SchemeRGBA);
    EXPECT_EQ(properties.Samples, 4);
    EXPECT_EQ(properties.SampleBits, 16);
    EXPECT_EQ(properties.PixelBits, 64);
    EXPECT_TRUE(properties.HasAlpha);
    EXPECT_FALSE(properties.Interlaced);
    EXPECT_EQ(properties.Compression, ctLZ77);
    EXPECT_EQ(properties.Flags, BigEndianSamples);
    EXPECT_FLOAT_EQ(properties.StoredGamma, 2.2f);

    MemorySource grey(FixtureBytes("ct0_d2_adam7"));
    ASSERT_TRUE(reader.ReadProperties(grey));
    EXPECT_EQ(properties.Scheme, SchemeGrey);
    EXPECT_TRUE(properties.Interlaced);
    EXPECT_FALSE(properties.HasAlpha);
    EXPECT_EQ(properties.StoredGamma, 1.0f);

    // Sides above 65535 are refused at the header, as the first reader
    // refuses them, before any bitmap is made.
    for (const char* refused : {"zero_width", "ihdr_short", "ihdr_not_first", "bad_signature", "width_ffffffff",
                                "width_65536", "height_65536", "size_6094880x32_rgba"}) {
        MemorySource source(FixtureBytes(refused));
        EXPECT_FALSE(reader.ReadProperties(source)) << refused;
    }
}

TEST(PngGraphic, ReportsProgressRowByRow) {
    TColorManager manager;
    TImageProperties properties;
    PngGraphicReader reader(manager, properties);
    std::vector<Report> reports;
    reader.OnProgress = [&](ProgressStage stage, std::uint8_t percent, bool redraw, const ProgressRect& area,
                            const std::wstring& message) {
        reports.push_back({stage, percent, redraw, area, message});
    };
    DibImage image;
    LoadReader2(image, FixtureBytes("gamma_45455_rgb8"), &reader);  // 9 x 5, sequential
    ASSERT_EQ(reports.size(), 3u + 5u + 1u);
    EXPECT_EQ(reports[0].stage, ProgressStage::Starting);
    EXPECT_EQ(reports[0].message, L"Preparing...");
    EXPECT_EQ(reports[0].area, (ProgressRect{0, 0, 9, 1}));
    EXPECT_EQ(reports[1].stage, ProgressStage::Ending);
    EXPECT_EQ(reports[2].stage, ProgressStage::Starting);
    EXPECT_EQ(reports[2].message, L"Transfering...");
    const int percents[] = {0, 20, 40, 60, 80};
    for (int y = 0; y < 5; ++y) {
        const Report& r = reports[3 + y];
        EXPECT_EQ(r.stage, ProgressStage::Running);
        EXPECT_EQ(r.percent, percents[y]);
        EXPECT_TRUE(r.redraw);
        EXPECT_EQ(r.area, (ProgressRect{0, y, 9, y + 1}));
    }
    EXPECT_EQ(reports.back().stage, ProgressStage::Ending);
    // A gAMA of 45455 with the screen's 2.2 corrects nothing.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(manager.GammaTable()[i], i);

    // A failed load still reports its end.
    reports.clear();
    EXPECT_EQ(Capture([&] { LoadReader2(image, FixtureBytes("bad_crc_idat"), &reader); }).error, "EInvalidGraphic");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().stage, ProgressStage::Ending);
}

TEST(PngGraphic, AReusedPictureStartsEveryLoadAfresh) {
    // The same picture loaded alone and after one with a gamma chunk.
    DibImage alone;
    LoadReader2(alone, FixtureBytes("ct2_d8_seq"));
    TColorManager manager;
    TImageProperties properties;
    PngGraphicReader reader(manager, properties);
    DibImage image;
    LoadReader2(image, FixtureBytes("gamma_100000_rgb8"), &reader);
    EXPECT_EQ(properties.Flags & GammaUsed, GammaUsed);
    EXPECT_TRUE(manager.TargetFlags & GammaCorrect);
    LoadReader2(image, FixtureBytes("ct2_d8_seq"), &reader);
    EXPECT_EQ(ResolveReader2(image).bytes, ResolveReader2(alone).bytes);
    EXPECT_EQ(properties.Flags & GammaUsed, 0);
    EXPECT_FALSE(manager.TargetFlags & GammaCorrect);

    // A 4-bit grey picture leaves narrow sample widths behind; the next
    // picture's gamma table is still built for 8 bits.
    DibImage gammaAlone;
    LoadReader2(gammaAlone, FixtureBytes("gamma_100000_grey4"));
    LoadReader2(image, FixtureBytes("ct0_d4_seq"), &reader);
    LoadReader2(image, FixtureBytes("gamma_100000_grey4"), &reader);
    EXPECT_EQ(ResolveReader2(image).bytes, ResolveReader2(gammaAlone).bytes);
}

TEST(PngGraphic, RgbaPicturesBecomeThirtyTwoBitsWithStraightAlpha) {
    DibImage image;
    LoadReader2(image, FixtureBytes("one_pixel_rgba"));
    ASSERT_EQ(image.BitCount(), 32);
    // The first pixel of every fixture picture has all samples at full scale.
    const std::uint8_t* p = image.Row(0);
    EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4), (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

}  // namespace
