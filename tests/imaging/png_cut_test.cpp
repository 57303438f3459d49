// PNG files cut short inside their image data, read by each of the three
// PNG readers: none raises, the pixels the bytes still in the file decode to
// are those of the whole file, and every other pixel stays zero. The
// pictures are made here: each row filtered with the next filter type in
// turn, deflated, and the compressed bytes spread over IDAT chunks of 500
// bytes; the files end after 40, 70 and 95 % of those bytes.
#include "imaging/GraphicLib_picture.h"
#include "imaging/imaging_units.h"
#include "platform/rtl/streams.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

// Named, so that the helpers stay apart from those of the files built with
// this one.
namespace pngcut {
namespace {

constexpr std::uint32_t kChunkBytes = 500;

// The passes of the rows: first row, first column, row step, column step.
struct Pass {
    std::uint32_t row, column, rowStep, columnStep;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                            {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
constexpr Pass kSequential[1] = {{0, 0, 1, 1}};

struct CutCase {
    const char* name;
    std::uint8_t colourType;  // 8-bit samples
    std::uint32_t width, height;
    bool interlaced;
    int percent;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

int Channels(std::uint8_t colourType) { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }

std::string BigEndian32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    const std::string typeAndData = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size()));
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + typeAndData + BigEndian32(static_cast<std::uint32_t>(crc));
}

std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// A row filtered with type, its filter byte first.
std::string Filtered(int type, const std::string& raw, const std::string& prior, std::size_t bpp) {
    std::string out(1, static_cast<char>(type));
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const int a = i >= bpp ? std::uint8_t(raw[i - bpp]) : 0, b = std::uint8_t(prior[i]),
                  c = i >= bpp ? std::uint8_t(prior[i - bpp]) : 0;
        const int predictor = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? Paeth(a, b, c) : 0;
        out += static_cast<char>(std::uint8_t(raw[i]) - predictor);
    }
    return out;
}

// A PNG picture made here, with where its compressed bytes lie.
struct MadeFile {
    std::string png;
    std::string compressed;
    std::vector<std::size_t> chunkDataAt;  // file offset of each IDAT chunk's data
    // The pixels of each row of image data, in file order: (x, y) pairs.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> rowPixels;
    std::vector<std::size_t> rowBytes;  // with the filter byte
};

MadeFile MakeFile(const CutCase& c) {
    const std::size_t channels = std::size_t(Channels(c.colourType));
    MadeFile made;
    std::string raw;
    std::uint32_t noise = 12345;
    auto sample = [&](std::uint32_t x, std::uint32_t y, std::size_t k) {
        noise = noise * 1103515245u + 12345u;
        return static_cast<char>((x * 9 + y * 5 + k * 60 + (noise >> 20) % 40) & 0xFF);
    };
    const std::vector<Pass> passes = c.interlaced ? std::vector<Pass>(std::begin(kAdam7), std::end(kAdam7))
                                                  : std::vector<Pass>(std::begin(kSequential), std::end(kSequential));
    int filter = 0;
    for (const Pass& pass : passes) {
        if (pass.column >= c.width) continue;
        std::string prior;
        for (std::uint32_t y = pass.row; y < c.height; y += pass.rowStep) {
            std::string row;
            made.rowPixels.emplace_back();
            for (std::uint32_t x = pass.column; x < c.width; x += pass.columnStep) {
                for (std::size_t k = 0; k < channels; ++k) row += sample(x, y, k);
                made.rowPixels.back().emplace_back(x, y);
            }
            if (prior.empty()) prior.assign(row.size(), '\0');
            raw += Filtered(filter, row, prior, channels);
            made.rowBytes.push_back(row.size() + 1);
            filter = (filter + 1) % 5;
            prior = row;
        }
    }
    made.compressed.resize(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = static_cast<uLongf>(made.compressed.size());
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(made.compressed.data()), &size,
                        reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6),
              Z_OK);
    made.compressed.resize(size);

    std::string header = BigEndian32(c.width) + BigEndian32(c.height);
    header += {8, static_cast<char>(c.colourType), 0, 0, static_cast<char>(c.interlaced ? 1 : 0)};
    made.png = std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header);
    for (std::size_t at = 0; at < made.compressed.size(); at += kChunkBytes) {
        made.chunkDataAt.push_back(made.png.size() + 8);
        made.png += Chunk("IDAT", made.compressed.substr(at, kChunkBytes));
    }
    made.png += Chunk("IEND", "");
    return made;
}

// The file cut after present compressed bytes.
std::string CutAfter(const MadeFile& made, std::size_t present) {
    const std::size_t chunk = std::min(present / kChunkBytes, made.chunkDataAt.size() - 1);
    return made.png.substr(0, made.chunkDataAt[chunk] + present - chunk * kChunkBytes);
}

// Which pixels (y x width + x) whole rows of the first present compressed
// bytes reach.
std::vector<bool> PixelsReached(const MadeFile& made, std::size_t present, std::uint32_t width,
                                std::uint32_t height) {
    std::size_t total = 0;
    for (std::size_t n : made.rowBytes) total += n;
    std::string out(total, '\0');
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(made.compressed.data()));
    z.avail_in = static_cast<uInt>(present);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_SYNC_FLUSH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);

    std::vector<bool> reached(std::size_t(width) * height, false);
    std::size_t used = 0;
    for (std::size_t r = 0; r < made.rowBytes.size() && used + made.rowBytes[r] <= produced; ++r) {
        used += made.rowBytes[r];
        for (auto [x, y] : made.rowPixels[r]) reached[std::size_t(y) * width + x] = true;
    }
    return reached;
}

// The stored bytes of each pixel (colour, then alpha where a plane holds
// it), rows from the top.
using Stored = std::vector<std::string>;

Stored StoredOf(const PngRaster& raster) {
    Stored out;
    const std::size_t size = std::size_t(raster.BitCount / 8);
    for (std::uint32_t y = 0; y < raster.Height; ++y)
        for (std::uint32_t x = 0; x < raster.Width; ++x) {
            std::string pixel(reinterpret_cast<const char*>(raster.Row(y)) + size * x, size);
            if (raster.Alpha) pixel += static_cast<char>(raster.AlphaRow(y)[x]);
            out.push_back(pixel);
        }
    return out;
}

Stored StoredOf(const DibImage& image) {
    Stored out;
    const std::size_t size = std::size_t(image.BitCount() / 8);
    for (std::uint32_t y = 0; y < image.Height(); ++y)
        for (std::uint32_t x = 0; x < image.Width(); ++x)
            out.emplace_back(reinterpret_cast<const char*>(image.Row(y)) + size * x, size);
    return out;
}

Stored Reader1(std::string_view bytes, PngImageCore& image) {
    const Outcome outcome = Capture([&] { LoadReader1(image, bytes); });
    EXPECT_EQ(outcome.error, "") << UTF8Encode(outcome.message);
    return outcome.error.empty() ? StoredOf(image.HeaderChunk().Raster()) : Stored{};
}

Stored Reader2(std::string_view bytes) {
    DibImage image;
    const Outcome outcome = Capture([&] { LoadReader2(image, bytes); });
    EXPECT_EQ(outcome.error, "") << UTF8Encode(outcome.message);
    return StoredOf(image);
}

Stored Reader3(std::string_view bytes) {
    SpPngImageCore image;
    LoadReader3(image, bytes);
    return image.HeaderChunk() ? StoredOf(image.Raster()) : Stored{};
}

void ExpectCutPicture(const Stored& whole, const Stored& cut, const std::vector<bool>& reached, std::uint32_t width) {
    ASSERT_EQ(cut.size(), whole.size());
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const std::string expected = reached[i] ? whole[i] : std::string(whole[i].size(), '\0');
        ASSERT_EQ(cut[i], expected) << "pixel (" << i % width << ", " << i / width << "), "
                                    << (reached[i] ? "decoded" : "not reached");
    }
}

class PngCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(PngCutTest, EveryReaderShowsTheRowsTheFileHolds) {
    StartImaging();
    const CutCase& c = GetParam();
    const MadeFile made = MakeFile(c);
    ASSERT_GE(made.chunkDataAt.size(), 4u) << "the data spans several chunks";
    const std::size_t present = made.compressed.size() * std::size_t(c.percent) / 100;
    const std::string cut = CutAfter(made, present);
    const std::vector<bool> reached = PixelsReached(made, present, c.width, c.height);
    const auto count = std::count(reached.begin(), reached.end(), true);
    ASSERT_GT(count, 0);
    ASSERT_LT(std::size_t(count), reached.size());

    {
        SCOPED_TRACE("reader 1");
        PngImageCore whole, part;
        ExpectCutPicture(Reader1(made.png, whole), Reader1(cut, part), reached, c.width);
        // The cut picture is a whole image: it ends with IEND and saves as a
        // file that loads to the same pixels.
        ASSERT_TRUE(part.HasHeaderChunk());
        const TChunk* last = part.ChunkList.ChunkAt(part.ChunkList.Count() - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(&last->ClassType(), &TChunkIEND::Class);
        PngImageCore again;
        EXPECT_EQ(Reader1(SaveReader1(part), again), StoredOf(part.HeaderChunk().Raster()));
    }
    {
        SCOPED_TRACE("reader 2");
        ExpectCutPicture(Reader2(made.png), Reader2(cut), reached, c.width);
    }
    {
        SCOPED_TRACE("reader 3");
        ExpectCutPicture(Reader3(made.png), Reader3(cut), reached, c.width);
    }
}

const CutCase kCutCases[] = {
    {"rgb_sequential_40", 2, 45, 37, false, 40},      {"rgb_sequential_70", 2, 45, 37, false, 70},
    {"rgb_sequential_95", 2, 45, 37, false, 95},      {"grey_sequential_40", 0, 70, 40, false, 40},
    {"grey_sequential_70", 0, 70, 40, false, 70},     {"grey_sequential_95", 0, 70, 40, false, 95},
    {"grey_alpha_sequential_40", 4, 50, 33, false, 40}, {"grey_alpha_sequential_70", 4, 50, 33, false, 70},
    {"grey_alpha_sequential_95", 4, 50, 33, false, 95}, {"rgba_adam7_40", 6, 39, 35, true, 40},
    {"rgba_adam7_70", 6, 39, 35, true, 70},           {"rgba_adam7_95", 6, 39, 35, true, 95},
    {"rgb_adam7_40", 2, 43, 29, true, 40},            {"rgb_adam7_70", 2, 43, 29, true, 70},
    {"rgb_adam7_95", 2, 43, 29, true, 95},
};

INSTANTIATE_TEST_SUITE_P(Cuts, PngCutTest, testing::ValuesIn(kCutCases),
                         [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// What the picture class makes of a file cut short: the bitmap of the
// whole picture's size, no error.
TEST(PngCutPicture, ThePictureClassLoadsACutFile) {
    const MadeFile made = MakeFile({"rgb", 2, 45, 37, false, 95});
    const std::string cut = CutAfter(made, made.compressed.size() * 95 / 100);
    TMemoryStream stream;
    stream.WriteBuffer(cut.data(), static_cast<int>(cut.size()));
    stream.SetPosition(0);
    TPNGGraphic graphic;
    const Outcome outcome = Capture([&] { graphic.LoadFromStream(&stream); });
    EXPECT_EQ(outcome.error, "") << UTF8Encode(outcome.message);
    EXPECT_EQ(graphic.Width(), 45);
    EXPECT_EQ(graphic.Height(), 37);
}

}  // namespace
}  // namespace pngcut
