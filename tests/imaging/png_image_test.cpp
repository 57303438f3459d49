// The PNG image object's chunk model and its encoder: what a load keeps,
// chunk placement, and files written by the encoder read back by both
// readers.
#include "platform/rtl/streams.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Types are listed in list order, so comparing with an expected vector checks the position of each
// chunk as well as its presence.
std::vector<std::string> ChunkTypes(const PngImageCore& image) {
    std::vector<std::string> types;
    for (std::uint32_t i = 0; i < image.ChunkList.Count(); ++i) types.push_back(image.ChunkList.ChunkAt(i)->TypeCode);
    return types;
}

// The counterpart of ChunkTypes for encoded bytes: it splits the file itself, so it shows what was
// written and not what the model holds.
std::vector<std::string> FileChunkTypes(std::string_view png) {
    std::vector<std::string> types;
    for (const RawChunk& c : SplitChunks(png)) types.push_back(c.type);
    return types;
}

// The inflated image data of a file (all IDAT chunks in order).
std::string ImageData(std::string_view png) {
    // The IDAT payloads are pieces of one zlib stream and may be cut at any byte, so they have to
    // be joined before inflating; a single piece is not a valid stream.
    std::string packed;
    for (const RawChunk& c : SplitChunks(png))
        if (c.type == "IDAT") packed += c.data;
    // The 4 MiB buffer is the upper bound for test images. uncompress takes its size in and puts
    // the real length out through the same variable, and it reports an error when the data would
    // not fit.
    std::string out(1 << 22, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    // Cutting to the real length lets callers compare data.size() with the row count times the
    // bytes in a row.
    out.resize(size);
    return out;
}

TEST(PngImage, EmptyImage) {
    PngImageCore image;
    EXPECT_TRUE(image.GetEmpty());
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_EQ(image.GetHeight(), 0u);
    // Resizing needs a header to work on; without one it raises an error and does not create an
    // image of the asked size.
    Outcome resize = Capture([&] { image.SetWidth(10); });
    EXPECT_EQ(resize.error, "EPngError");
    EXPECT_EQ(resize.message, EPngErrorCannotResizeText);
    Outcome header = Capture([&] { image.HeaderChunk(); });
    EXPECT_EQ(header.error, "EPNGHeaderNotPresent");
    EXPECT_EQ(header.message, L"This operation is not valid because the current image contains no valid header.");
    Outcome add = Capture([&] { image.AddChunkOfClass(TChunktEXt::Class); });
    EXPECT_EQ(add.message, L"It's not allowed to add a new chunk because the current image is invalid.");
}

TEST(PngImage, LoadKeepsOneImageDataChunkDropsChrmAndKeepsUnknownAncillaryChunks) {
    PngImageCore image;
    // The same object is loaded again and again in this test, so each list below also shows that a
    // load replaces the chunks of the one before.
    LoadReader1(image, FixtureBytes("idat_three_chunks_one_empty"));
    EXPECT_EQ(ChunkTypes(image), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    LoadReader1(image, FixtureBytes("chrm_text_ztxt_time"));
    EXPECT_EQ(ChunkTypes(image), (std::vector<std::string>{"IHDR", "tEXt", "zTXt", "tIME", "IDAT", "IEND"}));
    // The cast is unchecked and relies on index 1 being the tEXt chunk, as in the list compared
    // just above.
    auto* text = static_cast<TChunktEXt*>(image.ChunkList.ChunkAt(1));
    EXPECT_EQ(text->Keyword, "Author");
    EXPECT_EQ(text->Text, "Someone");
    auto* ztext = image.ChunkList.FindChunk<TChunkzTXt>();
    EXPECT_EQ(ztext->Keyword, "Comment");
    EXPECT_EQ(ztext->Text, "compressed text");
    auto* time = image.ChunkList.FindChunk<TChunktIME>();
    EXPECT_EQ(time->Year, 2000);
    EXPECT_EQ(time->Second, 5);
    // tEXt is found as the first chunk of its class or a descendant.
    EXPECT_EQ(image.ChunkList.FindChunk<TChunktEXt>(), text);

    LoadReader1(image, FixtureBytes("unknown_ancillary_kept"));
    std::string saved = SaveReader1(image);
    std::vector<RawChunk> chunks = SplitChunks(saved);
    // Stopping here on a mismatch protects the access to chunks[1] below.
    ASSERT_EQ(FileChunkTypes(saved), (std::vector<std::string>{"IHDR", "teST", "IDAT", "IEND"}));
    EXPECT_EQ(chunks[1].data, "anything");

    // The saved zTXt and tEXt read back.
    LoadReader1(image, FixtureBytes("chrm_text_ztxt_time"));
    // A second object is loaded from the saved bytes, so its texts and chunk order can have come
    // only from the file.
    PngImageCore again;
    LoadReader1(again, SaveReader1(image));
    EXPECT_EQ(again.ChunkList.FindChunk<TChunkzTXt>()->Text, "compressed text");
    EXPECT_EQ(ChunkTypes(again), ChunkTypes(image));
}

TEST(PngImage, FailedLoadKeepsTheChunksReadSoFar) {
    PngImageCore image;
    EXPECT_EQ(Capture([&] { LoadReader1(image, FixtureBytes("bad_crc_plte")); }).error, "EPngInvalidCRC");
    // The list ends at PLTE, without IDAT and IEND: the checksum error stops the load but does not
    // roll back the chunks already taken in.
    EXPECT_EQ(ChunkTypes(image), (std::vector<std::string>{"IHDR", "gAMA", "PLTE"}));
    EXPECT_EQ(Capture([&] { LoadReader1(image, FixtureBytes("ihdr_not_first")); }).error, "EPNGIHDRNotFirst");
    // The header left by the previous failed load is gone too, so a load that fails before it has
    // a header of its own leaves an empty image and not the old one.
    EXPECT_TRUE(image.GetEmpty());
}

TEST(PngImage, AddChunkOfClassPlacesChunksAndRefusesDuplicates) {
    PngImageCore image;
    LoadReader1(image, FixtureBytes("ct3_d8_seq"));
    ASSERT_EQ(ChunkTypes(image), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
    // The chunks are added in the order tEXt, tRNS, gAMA, yet the expected list has gAMA before
    // PLTE, tRNS between PLTE and IDAT, and tEXt just before IEND. The place therefore follows
    // from the class and not from the order of the calls.
    image.AddChunkOfClass(TChunktEXt::Class);
    image.AddChunkOfClass(TChunktRNS::Class);
    image.AddChunkOfClass(TChunkgAMA::Class);
    EXPECT_EQ(ChunkTypes(image), (std::vector<std::string>{"IHDR", "gAMA", "PLTE", "tRNS", "IDAT", "tEXt", "IEND"}));
    // The classes cover both chunks added above and chunks that came with the file. The same
    // message is expected for optional ones such as gAMA as for critical ones such as IHDR.
    for (const TChunkClass* cls : {&TChunkgAMA::Class, &TChunktRNS::Class, &TChunkIHDR::Class, &TChunkIDAT::Class,
                                   &TChunkPLTE::Class, &TChunkIEND::Class}) {
        Outcome outcome = Capture([&] { image.AddChunkOfClass(*cls); });
        EXPECT_EQ(outcome.message, EPngErrorExistentCriticalText) << cls->Name;
    }
    image.DeleteChunk(image.ChunkList.FindChunk<TChunktRNS>());
    EXPECT_EQ(image.ChunkList.FindChunk<TChunktRNS>(), nullptr);

    // Without PLTE, tRNS goes before the image data.
    LoadReader1(image, FixtureBytes("ct2_d8_seq"));
    image.AddChunkOfClass(TChunktRNS::Class);
    EXPECT_EQ(ChunkTypes(image), (std::vector<std::string>{"IHDR", "tRNS", "IDAT", "IEND"}));
}

TEST(PngImage, AssignFromPngCopiesChunksAndPixels) {
    PngImageCore source;
    LoadReader1(source, FixtureBytes("gamma_100000_indexed8"));
    // The added tRNS has a payload of one byte, so the copy has to carry a chunk that was made
    // after the load, and TransparencyKind, compared at the end, depends on it.
    source.AddChunkOfClass(TChunktRNS::Class)->ResizePayload(1);
    source.DeflateLevel = 3;
    PngImageCore copy;
    copy.AssignFromPng(source);
    EXPECT_EQ(ChunkTypes(copy), ChunkTypes(source));
    // Equal chunk types alone would not show that the pixels came along, so both images are
    // resolved to RGBA and compared byte by byte.
    EXPECT_EQ(ResolveReader1(copy).bytes, ResolveReader1(source).bytes);
    EXPECT_EQ(copy.DeflateLevel, 3);
    EXPECT_EQ(copy.GammaMap[100], 100);  // the gamma tables are not copied
    // The source's table maps 100 to another value. Without this check the line above would also
    // pass for a copied table that happened to be the identity.
    EXPECT_NE(source.GammaMap[100], 100);
    EXPECT_EQ(copy.TransparencyKind(), source.TransparencyKind());
}

TEST(PngImage, TransparencyChangesOfTheChunkModel) {
    PngImageCore image;
    LoadReader1(image, FixtureBytes("ct2_d8_seq"));
    // An RGB image gets a real alpha plane: the header changes to colour type 6 and the plane
    // starts at 255, so the image still looks opaque although its kind is now tkAlpha.
    image.AddAlphaPlane();
    EXPECT_EQ(image.HeaderChunk().ColorType, 6);
    EXPECT_EQ(image.TransparencyKind(), tkAlpha);
    EXPECT_EQ(image.AlphaRowAddress(3)[5], 255);

    LoadReader1(image, FixtureBytes("ct3_d4_seq"));
    EXPECT_EQ(image.TransparencyKind(), tkOpaque);
    // An indexed image has no room for an alpha plane, so the same call adds a tRNS chunk instead,
    // with one entry for each index a 4-bit pixel can hold: 2^4 = 16.
    image.AddAlphaPlane();
    auto* trns = image.ChunkList.FindChunk<TChunktRNS>();
    ASSERT_NE(trns, nullptr);
    EXPECT_EQ(trns->DataSize(), 16u);
    EXPECT_EQ(image.TransparencyKind(), tkAlpha);

    // A key colour that is not in the colour table makes entry 0 the
    // transparent one.
    trns->SetKeyColour(0x00FEFDFC);
    EXPECT_TRUE(trns->KeyOnly);
    EXPECT_EQ(trns->Data, (std::vector<std::uint8_t>{0}));
    EXPECT_EQ(image.TransparencyKind(), tkColourKey);
    // The key colour is looked up through the colour table: it reads as the colour of entry 0, not
    // as the colour passed to SetKeyColour.
    RgbQuad first = image.HeaderChunk().Pixels.ColourTable[0];
    EXPECT_EQ(image.KeyColour(), first.Red | (first.Green << 8) | (first.Blue << 16));
}

// Files written by the encoder, read back by both readers.
struct RoundTrip {
    const char* fixture;
    // A combination of fk flags: the filters the encoder may choose from for each row.
    std::uint8_t filterSet;
    // What the encoder is told to write, 0 for plain rows or 1 for Adam7. It is independent of how
    // the fixture itself is stored.
    std::uint8_t interlacing;
};

class EncoderRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(EncoderRoundTrip, BothReadersReadBackThePixels) {
    const RoundTrip& c = GetParam();
    PngImageCore image;
    LoadReader1(image, FixtureBytes(c.fixture));
    // The reference pixels, the colour type and the gamma flag are taken before the encoder runs,
    // so nothing it does to the image can slip into the expected values.
    Rgba original = ResolveReader1(image);
    int colourType = image.HeaderChunk().ColorType;
    bool gamma = image.ChunkList.FindChunk<TChunkgAMA>() != nullptr;
    image.FilterSet = c.filterSet;
    image.Interlacing = c.interlacing;
    std::string saved = SaveReader1(image);

    PngImageCore first;
    LoadReader1(first, saved);
    // Reader 1 has to match in all four channels, and this comparison also covers the files with
    // gAMA, which leave the test before reader 2.
    EXPECT_EQ(ResolveReader1(first).bytes, original.bytes) << "reader 1";
    EXPECT_EQ(first.HeaderChunk().InterlaceMethod, c.interlacing);

    // Reader 2 scales 16-bit samples by 255 div 65535; the encoder writes the
    // kept byte b as b x 257, which scales back to b. It drops grey alpha and
    // has its own gamma, so only files without gAMA compare.
    if (gamma) return;
    DibImage picture;
    LoadReader2(picture, saved);
    Rgba second = ResolveReader2(picture);
    ASSERT_EQ(second.bytes.size(), original.bytes.size());
    for (std::size_t i = 0; i < original.bytes.size(); i += 4) {
        // Alpha is compared with the original for colour type 6 alone. A grey-alpha pixel with
        // alpha 128 is expected back with its three colour bytes unchanged but with alpha 255.
        std::uint8_t alpha = colourType == 6 ? original.bytes[i + 3] : 255;
        ASSERT_TRUE(std::equal(original.bytes.begin() + i, original.bytes.begin() + i + 3, second.bytes.begin() + i) &&
                    second.bytes[i + 3] == alpha)
            << "reader 2, pixel " << i / 4;
    }
}

// The cases span the five PNG colour types. Several fixtures change their row order on the way,
// such as ct0_d16_adam7 written plain and ct2_d8_seq written interlaced, so the encoder cannot
// pass by keeping the order it was given.
INSTANTIATE_TEST_SUITE_P(
    Files, EncoderRoundTrip,
    testing::Values(RoundTrip{"ct0_d8_seq", fkSub, 0}, RoundTrip{"ct0_d16_adam7", fkSub, 0},
                    RoundTrip{"ct2_d8_seq", fkNone | fkSub | fkUp | fkAverage | fkPaeth, 1},
                    RoundTrip{"ct2_d16_seq", fkPaeth, 0}, RoundTrip{"ct3_d8_adam7", fkUp | fkAverage, 1},
                    RoundTrip{"ct3_d1_seq", fkSub, 1}, RoundTrip{"ct4_d8_seq", fkAverage, 0},
                    RoundTrip{"ct4_d16_seq", fkNone, 1}, RoundTrip{"ct6_d8_adam7", fkSub | fkPaeth, 0},
                    RoundTrip{"ct6_d16_seq", fkNone | fkSub | fkUp | fkAverage | fkPaeth, 1},
                    RoundTrip{"ct0_d2_seq", fkSub, 0}, RoundTrip{"gamma_100000_rgb8", fkSub, 0},
                    RoundTrip{"gamma_220000_rgba16", fkUp, 1}));

TEST(PngEncoder, SixteenBitSamplesAreWrittenAsTheKeptByteTimes257) {
    PngImageCore image;
    LoadReader1(image, FixtureBytes("ct2_d16_seq"));
    // Without filtering, the inflated rows hold the samples themselves behind each filter byte, so
    // they can be compared directly.
    image.FilterSet = fkNone;
    std::string data = ImageData(SaveReader1(image));
    // Row 0 starts with white (0xFFFF), then 0, 0xFF00, 0x80FF, 0x00FF, each
    // in all three channels; their kept bytes are FF, 00, FF, 80, 00.
    std::vector<std::uint8_t> expected = {0};
    // A pixel takes six bytes, three channels of two bytes, and both bytes of a sample equal the
    // kept one: 0x80FF is kept as 0x80 and written as 0x80 x 257 = 0x8080. With the leading filter
    // byte 0, five pixels make 1 + 5 x 6 = 31 bytes.
    for (std::uint8_t kept : {0xFF, 0x00, 0xFF, 0x80, 0x00}) expected.insert(expected.end(), 6, kept);
    ASSERT_GE(data.size(), expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + 31), expected);

    DibImage picture;
    LoadReader2(picture, SaveReader1(image));
    const std::uint8_t* row = picture.Row(0);
    // The kept 255 is written as 255 x 257 = 65535, and reader 2 turns that into 65535 x 255 div
    // 65535 = 255. A sample written as 0xFF00 would come out darker.
    EXPECT_EQ(row[0], 255);  // white stays white
    EXPECT_EQ(row[2], 255);
}

TEST(PngEncoder, TwoBitImagesAreWrittenWithFourBits) {
    PngImageCore image;
    LoadReader1(image, FixtureBytes("seventeen_wide_grey_2bit"));
    Rgba original = ResolveReader1(image);
    std::string saved = SaveReader1(image);
    EXPECT_EQ(image.HeaderChunk().BitDepth, 4);
    // The IHDR data starts with width and height at four bytes each, so the bit depth is byte 8.
    EXPECT_EQ(static_cast<std::uint8_t>(SplitChunks(saved)[0].data[8]), 4);
    PngImageCore again;
    LoadReader1(again, saved);
    // The shown greys survive the change of depth. The 2-bit value 2 stands for 2 x 85 = 170; as a
    // 4-bit value it becomes 10, and 10 x 17 is 170 again.
    EXPECT_EQ(ResolveReader1(again).bytes, original.bytes);
    DibImage picture;
    LoadReader2(picture, saved);
    Rgba second = ResolveReader2(picture);
    EXPECT_EQ(second.bytes, original.bytes);  // 4-bit grey v x 5 shows as v x 85 in both
}

TEST(PngEncoder, FilterChoice) {
    // Rows whose bytes and whose Sub and Up differences never repeat a
    // neighbour: with {Sub, Up} nothing scores, so filter 0 is written.
    PngImageCore image;
    LoadReader1(image, FixtureBytes("ct0_d8_seq"));
    TChunkIHDR& h = image.HeaderChunk();
    // Along a row the Sub difference is 2x - 1 + y and the Up difference is 6y - 3 + x. They grow
    // by 2 and by 1 with each step, so two neighbouring differences are never equal, even after
    // wrapping to a byte.
    for (std::uint32_t y = 0; y < h.Height; ++y)
        for (std::uint32_t x = 0; x < h.Width; ++x) h.RowAddress(y)[x] = std::uint8_t(x * x + 3 * y * y + x * y);
    struct Case {
        std::uint8_t filterSet;
        char expected;
    } cases[] = {{fkSub | fkUp, 0}, {fkNone, 0}, {0, 0}, {fkPaeth, 4}, {fkSub, 1}};
    // Sub together with Up falls back to filter 0 on these rows, but Sub alone is written as 1 and
    // Paeth alone as 4: a set of one filter is used without asking whether it helps. The empty set
    // behaves like fkNone.
    for (const Case& c : cases) {
        image.FilterSet = c.filterSet;
        std::string data = ImageData(SaveReader1(image));
        // One byte per pixel and one filter byte per row, so the filter byte of row y lies at y x
        // (Width + 1). This holds for output that is not interlaced.
        ASSERT_EQ(data.size(), std::size_t(h.Height) * (h.Width + 1));
        for (std::uint32_t y = 0; y < h.Height; ++y)
            EXPECT_EQ(data[y * (h.Width + 1)], c.expected) << "filter set " << int(c.filterSet) << ", row " << y;
    }
    // A constant ramp: Sub gives repeated ones and wins against Up's first
    // row (the ramp itself); later rows tie with Up and keep Sub.
    for (std::uint32_t y = 0; y < h.Height; ++y)
        for (std::uint32_t x = 0; x < h.Width; ++x) h.RowAddress(y)[x] = std::uint8_t(10 + 2 * x);
    image.FilterSet = fkNone | fkSub | fkUp | fkAverage | fkPaeth;
    std::string data = ImageData(SaveReader1(image));
    for (std::uint32_t y = 0; y < h.Height; ++y) EXPECT_EQ(data[y * (h.Width + 1)], 1) << "row " << y;
}

TEST(PngEncoder, ImageDataIsWrittenInChunksOfIdatLimitBytes) {
    PngImageCore image;
    LoadReader1(image, FixtureBytes("idat_checksum_after_65535_bytes"));
    Rgba original = ResolveReader1(image);
    image.FilterSet = fkNone;
    image.DeflateLevel = 0;  // stored: the stream is a little longer than the pixels
    // Two limits at or below 65535 and two above it: the first pair has to split the stream, the
    // second pair has to leave it in one chunk.
    for (std::uint32_t limit : {0u, 65535u, 70000u, 100000u}) {
        image.SetIdatLimit(limit);
        std::string saved = SaveReader1(image);
        std::vector<std::size_t> sizes;
        for (const RawChunk& c : SplitChunks(saved))
            if (c.type == "IDAT") sizes.push_back(c.data.size());
        // Mirrors the lower bound of SetIdatLimit: 0 is raised to 65535, while 70000 is taken as
        // given.
        std::uint32_t expectedLimit = limit < 65535 ? 65535 : limit;
        ASSERT_FALSE(sizes.empty());
        // Each chunk but the last must be filled exactly to the limit. The sum i + 1 is compared
        // so that nothing is subtracted from an unsigned size.
        for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], expectedLimit) << "limit " << limit;
        EXPECT_LE(sizes.back(), expectedLimit);
        // This pins the stored stream between the limits: longer than 65535 bytes, so it splits
        // there, and at most 70000, so it then fits into one chunk.
        EXPECT_EQ(sizes.size() > 1, expectedLimit < 70000) << "limit " << limit;
        PngImageCore again;
        LoadReader1(again, saved);
        EXPECT_EQ(ResolveReader1(again).bytes, original.bytes);
    }
}

}  // namespace

namespace {

TEST(PngStreams, ReadersAndEncoderWorkOnClassLibraryStreams) {
    std::string_view bytes = FixtureBytes("bytes_after_iend");
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end, so the stream has to be rewound before the image can
    // be read from it.
    stream.SetPosition(0);
    PngImageCore image;
    StreamSource source(stream);
    image.LoadFromStream(source);
    // The image ends with its IEND chunk; what follows is not read.
    EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(bytes.size() - std::string_view("trailing bytes").size()));

    TMemoryStream saved;
    StreamSink sink(saved);
    image.SaveToStream(sink);
    std::string written(static_cast<const char*>(saved.Memory()), static_cast<std::size_t>(saved.Size()));
    // Saving through a class library stream gives the same bytes as the helper, and encoding the
    // same image twice gives the same file.
    EXPECT_EQ(written, SaveReader1(image));

    // The sink has moved the position to the end, so the second reader would find no data without
    // this.
    saved.SetPosition(0);
    TColorManager manager;
    TImageProperties properties;
    PngGraphicReader reader(manager, properties);
    DibImage picture;
    StreamSource savedSource(saved);
    reader.LoadFromStream(savedSource, picture);
    // Both readers must agree on the pixels, although one read the original file and the other
    // what the encoder made of it.
    EXPECT_EQ(ResolveReader2(picture).bytes, ResolveReader1(image).bytes);
}

}  // namespace
