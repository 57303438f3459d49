// The colour manager: description checks, converter choice, the row
// contract (mask, order, scaling, gamma) and palettes.
#include "imaging/GraphicColor.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A bad value is refused by the setter itself, before any row is converted. The table takes both
// ends of each range: 0 and 17 bits fail while 16 passes, 0 and 5 samples fail while 4 passes. An
// odd depth such as 3 bits is accepted here too.
TEST(ColourManager, DescriptionSettersCheckDepthAndSampleCount) {
    struct Case {
        const char* what;
        std::function<void(TColorManager&)> set;
        const wchar_t* error;  // nullptr: accepted
    } cases[] = {
        {"source bits 0", [](TColorManager& m) { m.SetSourceSampleBits(0); }, SInvalidColorDepth},
        {"target bits 17", [](TColorManager& m) { m.SetTargetSampleBits(17); }, SInvalidColorDepth},
        {"source bits 3", [](TColorManager& m) { m.SetSourceSampleBits(3); }, nullptr},
        {"target bits 16", [](TColorManager& m) { m.SetTargetSampleBits(16); }, nullptr},
        {"source samples 0", [](TColorManager& m) { m.SetSourceSamples(0); }, SInvalidSampleCount},
        {"target samples 5", [](TColorManager& m) { m.SetTargetSamples(5); }, SInvalidSampleCount},
        {"target samples 4", [](TColorManager& m) { m.SetTargetSamples(4); }, nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh manager, so a value set by one case cannot influence the next.
        TColorManager manager;
        Outcome outcome = Capture([&] { c.set(manager); });
        if (c.error) {
            EXPECT_EQ(outcome.error, "EColorConversionError") << c.what;
            EXPECT_EQ(outcome.message, c.error) << c.what;
        } else {
            EXPECT_EQ(outcome.error, "") << c.what;
        }
    }
    TColorManager manager;
    Bytes row = {1, 2, 3};
    Bytes target(3);
    // This conversion makes the manager choose its converter, which clears Changed. Without it the
    // checks below could not tell a setter's effect from the state of a manager that has not
    // converted yet.
    manager.ConvertRow({row.data()}, target.data(), 1, 0xFF);
    EXPECT_FALSE(manager.Changed());
    manager.SetSourceSampleBits(8);  // unchanged value
    EXPECT_FALSE(manager.Changed());
    // The default source is RGB, so this is a real change and the converter has to be chosen
    // again.
    manager.SetSourceScheme(SchemeBGR);
    EXPECT_TRUE(manager.Changed());
}

// Grey, grey with alpha and indexed form one group, and a pair that crosses its border gives
// SIndexedNotSupported. Two schemes outside the group that have no converter between them, such as
// CMY to BGR, give SConversionImpossible instead.
TEST(ColourManager, IndexedAndNonIndexedDescriptionsDoNotMix) {
    struct Case {
        ColourScheme source, target;
        const wchar_t* error;
    } cases[] = {
        {SchemeGreyAlpha, SchemeIndexed, nullptr},
        {SchemeGrey, SchemeGrey, nullptr},
        {SchemeGreyAlpha, SchemeRGB, SIndexedNotSupported},
        {SchemeRGB, SchemeGrey, SIndexedNotSupported},
        {SchemeIndexed, SchemeBGRA, SIndexedNotSupported},
        {SchemeCMY, SchemeBGR, SConversionImpossible},
        {SchemeRGB, SchemeCMYK, SConversionImpossible},
    };
    for (const Case& c : cases) {
        TColorManager manager;
        manager.SetSourceScheme(c.source);
        manager.SetTargetScheme(c.target);
        // Only grey with alpha gets the two samples it needs. The colour schemes keep a count of
        // 1, which is too small for them, yet the expected message is about the schemes: the pair
        // is judged before the sample counts.
        manager.SetSourceSamples(c.source == SchemeGreyAlpha ? 2 : 1);
        manager.SetTargetSamples(1);
        Bytes row(8), target(8);
        // The setters above run outside Capture because they accept any pair; the combination is
        // judged only when a row is converted.
        Outcome outcome = Capture([&] { manager.ConvertRow({row.data()}, target.data(), 1, 0xFF); });
        // A null error means the pair is accepted, which shows as an empty message.
        EXPECT_EQ(outcome.message, c.error ? c.error : L"") << int(c.source) << " -> " << int(c.target);
        // A refused pair of descriptions leaves the manager to choose again
        // next time; a pair without a converter was chosen (none).
        if (c.error == SIndexedNotSupported) {
            // The branch compares pointers, not texts, so the table has to hold the constant
            // itself and not a copy of its text.
            EXPECT_TRUE(manager.Changed());
        }
    }
}

// Source and target are counted separately: RGB with 2 samples fails on the source side, while BGR
// with 2 fails on the target side although its source has all 3.
TEST(ColourManager, ColourSchemesNeedTheirSampleCounts) {
    // A description whose sample counts are fewer than its colour scheme
    // reads or writes would have the converter run past the rows: it is
    // refused when the converter is chosen, and nothing is written.
    struct Case {
        ColourScheme source;
        std::uint8_t sourceSamples;
        ColourScheme target;
        std::uint8_t targetSamples;
        bool accepted;
    } cases[] = {
        {SchemeCIELab, 1, SchemeBGR, 3, false}, {SchemeCIELab, 3, SchemeBGR, 3, true},
        {SchemeRGB, 2, SchemeBGR, 3, false},    {SchemeRGBA, 3, SchemeBGRA, 4, false},
        {SchemeRGBA, 4, SchemeBGRA, 4, true},   {SchemeCMYK, 3, SchemeRGB, 3, false},
        {SchemeCMYK, 4, SchemeRGB, 3, true},    {SchemeYCbCr, 2, SchemeBGR, 3, false},
        {SchemePhotoYCC, 3, SchemeRGB, 3, true}, {SchemeBGR, 3, SchemeBGR, 2, false},
        {SchemeRGB, 3, SchemeBGRA, 3, false},   {SchemeRGB, 3, SchemeRGBA, 4, true},
        {SchemeGreyAlpha, 1, SchemeIndexed, 1, false}, {SchemeGreyAlpha, 2, SchemeIndexed, 1, true},
    };
    for (const Case& c : cases) {
        TColorManager manager;
        // Scheme and count are set one after the other, so the description may be inconsistent in
        // between, for example RGBA with the default 3 samples. That is allowed because the two
        // are compared only in ConvertRow.
        manager.SetSourceScheme(c.source);
        manager.SetSourceSamples(c.sourceSamples);
        manager.SetTargetScheme(c.target);
        manager.SetTargetSamples(c.targetSamples);
        // At the default 8 bits a sample is one byte, so these sizes hold exactly one pixel. The
        // filler 0xEE shows afterwards whether a refused conversion wrote to the target.
        Bytes row(c.sourceSamples, 100), target(c.targetSamples, 0xEE);
        // The rows are exactly as long as the description says.
        Outcome outcome = Capture([&] { manager.ConvertRow({row.data()}, target.data(), 1, 0xFF); });
        if (c.accepted) {
            EXPECT_EQ(outcome.error, "") << int(c.source) << " -> " << int(c.target);
        } else {
            EXPECT_EQ(outcome.message, SInvalidSampleCount) << int(c.source) << " -> " << int(c.target);
            EXPECT_EQ(target, Bytes(c.targetSamples, 0xEE));
            // The refusal leaves the choice pending, so a later call checks the description again
            // instead of using an unsuitable converter.
            EXPECT_TRUE(manager.Changed());
        }
    }
}

TEST(ColourManager, NoPixelsNeedNoRows) {
    // A count of 0 touches neither row, so rows without memory may be given;
    // the description is still checked.
    TColorManager manager;
    manager.SetSourceScheme(SchemeGrey);
    manager.SetTargetScheme(SchemeGrey);
    manager.SetSourceSamples(1);
    manager.SetTargetSamples(1);
    EXPECT_EQ(Capture([&] { manager.ConvertRow({nullptr}, nullptr, 0, 0xFF); }).error, "");
    // The source count is still 1 from above while Lab needs 3. The target gets its proper 3
    // samples below, so the source is the only reason for the refusal.
    manager.SetSourceScheme(SchemeCIELab);
    manager.SetTargetScheme(SchemeBGR);
    manager.SetTargetSamples(3);
    EXPECT_EQ(Capture([&] { manager.ConvertRow({nullptr}, nullptr, 0, 0xFF); }).message, SInvalidSampleCount);
}

TEST(ColourManager, DefaultConvertsRgbToBgrWithoutGamma) {
    TColorManager manager;
    Bytes row = {10, 20, 30, 128, 0, 255};
    Bytes target(6);
    manager.ConvertRow({row.data()}, target.data(), 2, 0xFF);
    // The second pixel shows that no gamma is applied: 128 stays 128, where the default gamma
    // table would make it 186.
    EXPECT_EQ(target, (Bytes{30, 20, 10, 255, 0, 128}));
}

TEST(ColourManager, GammaCorrectTargetPassesColoursThroughTheTable) {
    TColorManager manager;
    manager.SetGamma(1.0f, 2.2f);
    // The table exists without this flag, but the colours go through it only when the flag is set.
    manager.TargetFlags |= GammaCorrect;
    EXPECT_EQ(manager.GammaTable()[128], 186);  // round((128/255)^(1/2.2) x 255)
    Bytes row = {128, 0, 255};
    Bytes target(3);
    manager.ConvertRow({row.data()}, target.data(), 1, 0xFF);
    // The ends of the range map to themselves, so only the red 128 changes, and it lands last
    // because the target is BGR.
    EXPECT_EQ(target, (Bytes{255, 0, 186}));
    // Values not above 0 fall back to 1.0 and 2.2.
    manager.SetGamma(0, -1);
    EXPECT_EQ(manager.ImageGamma(), 1.0f);
    EXPECT_EQ(manager.ScreenGamma(), 2.2f);
    EXPECT_EQ(manager.GammaTable()[128], 186);
}

TEST(ColourManager, MaskPicksTheTargetPixelsAndConsumesSourcePixelsInOrder) {
    TColorManager manager;
    manager.SetSourceScheme(SchemeIndexed);
    manager.SetTargetScheme(SchemeIndexed);
    manager.SetSourceSamples(1);
    manager.SetTargetSamples(1);
    Bytes row = {7, 9};
    Bytes target(16, 0xEE);
    // The mask repeats every eight target pixels, its highest bit standing for the leftmost. 0x80
    // therefore picks pixels 0 and 8 of the 16. The count is in target pixels, so two source
    // pixels are enough, and skipped pixels keep their 0xEE.
    manager.ConvertRow({row.data()}, target.data(), 16, 0x80);
    Bytes expected(16, 0xEE);
    expected[0] = 7;
    expected[8] = 9;
    EXPECT_EQ(target, expected);

    // Packed 2-bit indices widened to 4 bits (v x 5), pass mask 0x55.
    manager.SetSourceSampleBits(2);
    manager.SetTargetSampleBits(4);
    Bytes packed = {0b11100100};  // 3, 2, 1, 0
    Bytes nibbles(4, 0);
    // 0x55 picks pixels 1, 3, 5 and 7. With two 4-bit pixels to a byte these are the low halves,
    // so the high halves stay 0. The factor 5 stretches the largest 2-bit value 3 to the largest
    // 4-bit value 15.
    manager.ConvertRow({packed.data()}, nibbles.data(), 8, 0x55);
    EXPECT_EQ(nibbles, (Bytes{0x0F, 0x0A, 0x05, 0x00}));
}

TEST(ColourManager, SixteenBitSamplesAreSwappedAndScaled) {
    TColorManager manager;
    manager.SetSourceScheme(SchemeRGBA);
    manager.SetTargetScheme(SchemeBGRA);
    manager.SetSourceSamples(4);
    manager.SetTargetSamples(4);
    manager.SetSourceSampleBits(16);
    manager.SourceFlags = SwapBytes;
    // The samples are stored high byte first. Scaling divides by 257, so 0xFF00 (65280) gives 254,
    // where merely taking the high byte would give 255.
    Bytes row = {0xFF, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x12, 0x34};
    Bytes target(4);
    manager.ConvertRow({row.data()}, target.data(), 1, 0xFF);
    // 0xFFFF -> 255, 0xFF00 -> 254, 0x80FF -> 128, alpha 0x1234 -> 18.
    EXPECT_EQ(target, (Bytes{128, 254, 255, 18}));

    TColorManager grey;
    grey.SetSourceScheme(SchemeGreyAlpha);
    grey.SetTargetScheme(SchemeIndexed);
    grey.SetSourceSamples(2);
    grey.SetTargetSamples(1);
    grey.SetSourceSampleBits(16);
    grey.SourceFlags = SwapBytes;
    Bytes greyRow = {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
    Bytes greyTarget(2);
    // The second grey sample is 0x00FF, and 255 / 257 is just under 1; the expected 0 shows that
    // scaling rounds down.
    grey.ConvertRow({greyRow.data()}, greyTarget.data(), 2, 0xFF);
    EXPECT_EQ(greyTarget, (Bytes{254, 0}));  // alpha samples stepped over
}

// The target keeps its default of 8-bit BGR, so the expected bytes are in the order blue, green,
// red. In YCbCr a chroma of 128 is neutral; for the red case, red is 76 + 1.402 x (255 - 128),
// about 254, and blue falls slightly below 0 and is held at 0. With the flags given, Lab also has
// its neutral chroma at 128.
TEST(ColourManager, OtherSourceSchemes) {
    struct Case {
        const char* what;
        ColourScheme scheme;
        std::uint8_t samples;
        ConversionFlags flags;
        Bytes source;
        Bytes bgr;
    } cases[] = {
        {"CMYK white", SchemeCMYK, 4, 0, {0, 0, 0, 0}, {255, 255, 255}},
        {"CMYK cyan", SchemeCMYK, 4, 0, {255, 0, 0, 0}, {255, 255, 0}},
        {"CMYK black key", SchemeCMYK, 4, 0, {0, 0, 0, 255}, {0, 0, 0}},
        {"YCbCr grey", SchemeYCbCr, 3, 0, {100, 128, 128}, {100, 100, 100}},
        {"YCbCr red", SchemeYCbCr, 3, 0, {76, 85, 255}, {0, 0, 254}},
        {"Lab white", SchemeCIELab, 3, LightnessPercent | ChromaBiased, {255, 128, 128}, {255, 255, 255}},
        {"Lab black", SchemeCIELab, 3, LightnessPercent | ChromaBiased, {0, 128, 128}, {0, 0, 0}},
        {"BGR source", SchemeBGR, 3, 0, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        TColorManager manager;
        manager.SetSourceScheme(c.scheme);
        manager.SetSourceSamples(c.samples);
        manager.SourceFlags = c.flags;
        Bytes target(3);
        manager.ConvertRow({c.source.data()}, target.data(), 1, 0xFF);
        EXPECT_EQ(target, c.bgr) << c.what;
    }
    // Planar sources: one pointer per sample plane.
    TColorManager planar;
    Bytes red = {1, 4}, green = {2, 5}, blue = {3, 6};
    Bytes target(6);
    // The description is the same default as for interleaved RGB; the three pointers alone make
    // the manager read one sample from each plane per pixel.
    planar.ConvertRow({red.data(), green.data(), blue.data()}, target.data(), 2, 0xFF);
    EXPECT_EQ(target, (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(ColourManager, PalettesAndPixelFormats) {
    TColorManager manager;
    manager.SetTargetSampleBits(4);
    manager.SetTargetSamples(1);
    TPaletteEntries ramp = manager.CreateGrayscalePalette(false);
    ASSERT_EQ(ramp.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        // 4 bits give 16 levels, and 255 / 15 = 17 spreads them evenly from black to white.
        auto level = static_cast<std::uint8_t>(17 * i);
        EXPECT_EQ(ramp[i], (PaletteEntry{level, level, level, 0}));
    }
    EXPECT_EQ(manager.CreateGrayscalePalette(true)[0], (PaletteEntry{255, 255, 255, 0}));
    manager.TargetFlags = GammaCorrect;
    // Entry 1 has the plain level 17, so with the flag set it has to equal the table's value for
    // 17.
    EXPECT_EQ(manager.CreateGrayscalePalette(false)[1].Red, manager.GammaTable()[17]);

    TColorManager colours;
    Bytes triples = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(colours.CreateColorPalette({triples.data()}, 0, 2, false),
              (TPaletteEntries{{1, 2, 3, 0}, {4, 5, 6, 0}}));
    // Option 1 steps four bytes per entry and ignores the fourth: bytes 1, 2, 3 and then 5, 6, 7
    // are read. The last argument swaps the first and third component, giving 3, 2, 1 and 7, 6, 5.
    EXPECT_EQ(colours.CreateColorPalette({triples.data()}, 1, 2, true),
              (TPaletteEntries{{3, 2, 1, 0}, {7, 6, 5, 0}}));
    colours.SourceFlags = SwapBytes;
    Bytes wide = {0xFF, 0xFF, 0x80, 0xFF, 0x00, 0xFF};
    // Option 4 reads 16-bit components, here high byte first: 0xFFFF, 0x80FF and 0x00FF become
    // 255, 128 and 0.
    EXPECT_EQ(colours.CreateColorPalette({wide.data()}, 4, 1, false), (TPaletteEntries{{255, 128, 0, 0}}));
    Bytes many(3 * 300, 7);
    // A palette is cut off at 256 entries, however many the caller asks for.
    EXPECT_EQ(colours.CreateColorPalette({many.data()}, 0, 300, false).size(), 256u);

    struct Format {
        std::uint8_t samples, bits;
        int pixelBits;
    } formats[] = {{1, 1, 1}, {1, 2, 4}, {1, 4, 4}, {1, 5, 0}, {1, 8, 8}, {1, 16, 8}, {3, 5, 15},
                   {3, 8, 24}, {4, 8, 32}, {4, 4, 0}, {2, 8, 0}};
    // A depth without a format of its own may get another one: 2 bits become 4, and 16-bit single
    // samples become 8. A result of 0 means no format fits, as for 5-bit single samples or two
    // samples per pixel.
    for (const Format& f : formats) {
        TColorManager m;
        m.SetTargetSamples(f.samples);
        m.SetTargetSampleBits(f.bits);
        EXPECT_EQ(m.PixelFormatFor(1), f.pixelBits) << int(f.samples) << " x " << int(f.bits);
    }
}

}  // namespace
