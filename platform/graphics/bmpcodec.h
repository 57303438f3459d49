// The BMP file form, read and written byte by byte: the file header, the core
// (12-byte) and info (40- to 124-byte) headers, colour tables, bit-field
// masks, uncompressed rows (bottom-up or top-down) and RLE8 / RLE4 runs.
//
// No <windows.h> and no exceptions: data that is not a BMP this reader takes
// is reported by the return value, and TBitmap (graphics.h), which makes the
// section and raises, is the only caller. So this unit also builds natively,
// where it is fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

// Compression codes of the info header.
inline constexpr std::uint32_t kRgb = 0;
inline constexpr std::uint32_t kRle8 = 1;
inline constexpr std::uint32_t kRle4 = 2;
inline constexpr std::uint32_t kBitFields = 3;

// The most pixel bytes a picture may have.
inline constexpr std::uint32_t kMaxImageBytes = 0x7FFFFFFF;

// The most pixels one RLE8 or RLE4 code sets: a run (two bytes) or an
// absolute stretch of 255 pixels.
inline constexpr std::uint64_t kMaxRlePixelsPerCode = 255;
// The most pixels an RLE8 or RLE4 picture may have beyond those its codes can
// set (kMaxRlePixelsPerCode per two bytes of codes). The codes that end a
// line, skip ahead or end the picture leave pixels out, and a picture mostly
// left out (a shape on a blank ground) is still a picture; but those codes
// let a few bytes claim any size, which the reader would have to allocate
// and clear. 4096 x 4096 pixels (16 MB at 8 bits) takes any such picture
// the size of a large screen; a larger one must bring the codes for its
// pixels.
inline constexpr std::uint64_t kMaxRleLeftOutPixels = std::uint64_t{4096} * 4096;

// One entry of a colour table, in the file's order.
struct Color {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
};

// Bytes of one row of width pixels of bits each, padded to four bytes
// (counted in 64 bits: a width a header gives can make more than an int).
std::int64_t RowBytes(int width, int bits);

// What the headers of a BMP say about its picture.
struct Picture {
    int width = 0;
    int height = 0;                    // rows (positive also when top-down)
    int bits = 0;                      // 1, 4, 8, 16, 24 or 32
    bool topDown = false;
    std::uint32_t compression = kRgb;  // kRgb, kRle8, kRle4 or kBitFields
    std::uint32_t masks[3] = {};       // red, green, blue bit fields
    std::vector<Color> colors;         // 1 << bits entries when bits <= 8
    int stride = 0;                    // bytes of one row: RowBytes(width, bits)
    std::size_t pixelOffset = 0;       // where the pixels start in the data
    std::size_t pixelBytes = 0;        // bytes from there that hold them
};

// Reads the headers and the colour table: of a file from its "BM" header
// (withFileHeader), or of a packed picture from its info header. False when
// they describe no picture this reader takes (an unknown header, depth or
// compression, zero or missing masks, a size beyond kMaxImageBytes, an RLE
// picture of more pixels than both kMaxRleLeftOutPixels and what its codes
// can set) or the data is too short for what they describe. Nothing is
// allocated for the pixels here: a refused picture costs only its headers.
bool ReadHeaders(const std::uint8_t* data, std::size_t size, bool withFileHeader, Picture& picture);

// The pixels of a picture ReadHeaders read from the same data, as bottom-up
// rows of outStride bytes (height rows at out). RLE codes that run past a
// row or the picture end the decoding there; pixels they leave out are 0
// (the height rows of outStride bytes are cleared first).
void DecodePixels(const std::uint8_t* data, const Picture& picture, std::uint8_t* out, int outStride);

// A BMP of bottom-up rows: the file header when withFileHeader, a 40-byte
// info header, then the three masks (when masks is not null; compression
// kBitFields) or the colour table, then the pixels.
std::vector<std::uint8_t> Write(int width, int height, int bits, const std::uint32_t* masks,
                                const std::vector<Color>& colors, const std::vector<std::uint8_t>& pixels,
                                bool withFileHeader);

}  // namespace bmp
