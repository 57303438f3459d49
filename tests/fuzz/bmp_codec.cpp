// The BMP codec over fuzzed files, as a file (with its "BM" header) and as
// a packed picture (from the info header). Checks: a picture the headers
// accept decodes within the bytes it was given; an RLE picture they accept
// claims no more pixels than its codes can set and the reader's bound of
// left-out pixels; what it decodes to, written again by the codec and read
// back, gives the same size, depth, colour table, masks and pixels; data
// that is no picture is refused by the return value, never by a fault.
#include <cstdint>
#include <vector>

#include "platform/graphics/bmpcodec.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// RLE pictures say their size without the bytes to back it, up to the
// left-out pixels the reader allows; larger ones than this (the same code
// over more rows) are read only as headers here, which keeps the runs fast.
constexpr std::uint64_t kMaxDecoded = 1u << 20;

std::vector<std::uint8_t> Decode(const std::uint8_t* data, const bmp::Picture& picture) {
    std::vector<std::uint8_t> pixels(std::size_t(picture.stride) * picture.height);
    bmp::DecodePixels(data, picture, pixels.data(), picture.stride);
    return pixels;
}

void Check(const std::uint8_t* data, std::size_t size, bool withFileHeader) {
    bmp::Picture picture;
    if (!bmp::ReadHeaders(data, size, withFileHeader, picture)) return;
    FUZZ_CHECK(picture.width > 0 && picture.height > 0);
    FUZZ_CHECK(picture.stride == bmp::RowBytes(picture.width, picture.bits) && picture.stride % 4 == 0);
    FUZZ_CHECK(std::uint64_t(picture.stride) * 8 >= std::uint64_t(picture.width) * picture.bits);
    FUZZ_CHECK(picture.pixelOffset <= size && picture.pixelBytes <= size - picture.pixelOffset,
               "pixels at %zu, %zu bytes, of %zu", picture.pixelOffset, picture.pixelBytes, size);
    FUZZ_CHECK(picture.bits > 8 || picture.colors.size() == (1u << picture.bits));
    const std::uint64_t imageBytes = std::uint64_t(picture.stride) * picture.height;
    FUZZ_CHECK(imageBytes <= bmp::kMaxImageBytes);
    // An RLE picture's codes set at most kMaxRlePixelsPerCode pixels per two
    // bytes; beyond those it may only leave kMaxRleLeftOutPixels out.
    if (picture.compression == bmp::kRle8 || picture.compression == bmp::kRle4) {
        const std::uint64_t pixels = std::uint64_t(picture.width) * picture.height;
        FUZZ_CHECK(pixels <= picture.pixelBytes / 2 * bmp::kMaxRlePixelsPerCode + bmp::kMaxRleLeftOutPixels,
                   "an RLE picture of %d x %d from %zu bytes of codes", picture.width, picture.height,
                   picture.pixelBytes);
    }
    if (imageBytes > kMaxDecoded) return;

    const std::vector<std::uint8_t> pixels = Decode(data, picture);
    const bool fields = picture.compression == bmp::kBitFields;
    const std::vector<std::uint8_t> again =
        bmp::Write(picture.width, picture.height, picture.bits, fields ? picture.masks : nullptr, picture.colors,
                   pixels, withFileHeader);
    bmp::Picture copy;
    FUZZ_CHECK(bmp::ReadHeaders(again.data(), again.size(), withFileHeader, copy),
               "the written picture (%d x %d, %d bits) is refused", picture.width, picture.height, picture.bits);
    FUZZ_CHECK(copy.width == picture.width && copy.height == picture.height && copy.bits == picture.bits);
    FUZZ_CHECK(!copy.topDown && copy.compression == (fields ? bmp::kBitFields : bmp::kRgb));
    if (fields)
        for (int i = 0; i < 3; ++i) FUZZ_CHECK(copy.masks[i] == picture.masks[i]);
    FUZZ_CHECK(copy.colors.size() == picture.colors.size());
    for (std::size_t i = 0; i < copy.colors.size(); ++i) {
        const bmp::Color &a = copy.colors[i], &b = picture.colors[i];
        FUZZ_CHECK(a.blue == b.blue && a.green == b.green && a.red == b.red, "colour %zu differs", i);
    }
    FUZZ_CHECK(Decode(again.data(), copy) == pixels, "the pixels differ after writing and reading");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(data, size, true);
    Check(data, size, false);
    return 0;
}
