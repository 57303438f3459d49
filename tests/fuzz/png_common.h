// The two PNG readers' pictures as red, green, blue, alpha bytes, the kind
// of file on which the two must agree, and the PNG targets' mutation, for the
// PNG fuzz targets.
#pragma once

#include "imaging/GraphicLib.h"
#include "imaging/pngimage.h"
#include "tests/fuzz/fuzz_check.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool operator==(const Picture&) const = default;
};

inline std::uint32_t Field(const std::uint8_t* row, std::uint32_t x, int bits) {
    if (bits == 8) return row[x];
    const std::uint32_t perByte = 8u / bits;
    const int shift = 8 - bits - bits * static_cast<int>(x % perByte);
    return (row[x / perByte] >> shift) & ((1u << bits) - 1);
}

inline Picture PictureOf(const PngImageCore& image) {
    TChunkIHDR& h = image.HeaderChunk();
    Picture out{h.Width, h.Height, {}};
    out.rgba.reserve(std::size_t(h.Width) * h.Height * 4);
    for (std::uint32_t y = 0; y < h.Height; ++y) {
        const std::uint8_t* row = h.RowAddress(y);
        const std::uint8_t* alpha = h.AlphaRowAddress(y);
        for (std::uint32_t x = 0; x < h.Width; ++x) {
            RgbQuad c = h.Indexed ? h.Pixels.ColourTable[Field(row, x, h.Pixels.BitCount())]
                                  : RgbQuad{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
            out.rgba.insert(out.rgba.end(), {c.Red, c.Green, c.Blue, alpha ? alpha[x] : std::uint8_t(255)});
        }
    }
    return out;
}

inline Picture PictureOf(const DibImage& image) {
    Picture out{image.Width(), image.Height(), {}};
    out.rgba.reserve(std::size_t(image.Width()) * image.Height() * 4);
    for (std::uint32_t y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row = image.Row(y);
        for (std::uint32_t x = 0; x < image.Width(); ++x) {
            if (image.BitCount() <= 8) {
                const std::uint32_t index = Field(row, x, image.BitCount());
                const RgbQuad c = index < image.ColourTable.size() ? image.ColourTable[index] : RgbQuad{};
                out.rgba.insert(out.rgba.end(), {c.Red, c.Green, c.Blue, 255});
            } else {
                const std::size_t n = std::size_t(image.BitCount() / 8);
                const std::uint8_t* p = row + n * x;
                out.rgba.insert(out.rgba.end(), {p[2], p[1], p[0], n == 4 ? p[3] : std::uint8_t(255)});
            }
        }
    }
    return out;
}

inline std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Whether a file's header asks for more pixels than a fuzz run should make
// (the readers accept up to 1 GiB; running that for every input would only
// measure the allocator).
// Sides above 65535 stay in: both readers must refuse them at the header,
// before allocating (the runs limit what one allocation may take).
inline bool TooLargeToFuzz(std::string_view png) {
    if (png.size() < 24) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(png.data()) + 16;
    const std::uint32_t width = BigEndian32(h), height = BigEndian32(h + 4);
    return width <= 65535 && height <= 65535 && std::uint64_t(width) * height > (std::uint64_t(1) << 22);
}

// Whether the file has a gAMA chunk the readers take (4 bytes long): the
// first reader's pixels are then gamma-mapped, and a save maps them back
// through the inverse, which is not exact.
inline bool GammaInForce(std::string_view png) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = BigEndian32(bytes + at);
        if (png.substr(at + 4, 4) == "gAMA" && length == 4) return true;
        if (length > png.size()) break;
        at += 12 + std::size_t(length);
    }
    return false;
}

// Whether both readers must make the same pixels of a file they both load:
// 8-bit grey, RGB, indexed or RGBA samples, and none of the chunks the two
// treat in their own ways (gamma, transparency); a gAMA chunk of another
// length than 4 is ignored by both. Reader 2 drops the alpha of grey
// pictures; RGBA keeps it in both. The image data need not reach every row
// (a file cut short, a compressed stream that ends early): the rows it does
// not reach stay zero in both.
inline bool ReadersAgreeOn(std::string_view png) {
    if (png.size() < 33) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    const std::uint8_t depth = bytes[24], type = bytes[25];
    if (depth != 8 || !(type == 0 || type == 2 || type == 3 || type == 6)) return false;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = BigEndian32(bytes + at);
        const std::string_view code = png.substr(at + 4, 4);
        if ((code == "gAMA" && length == 4) || code == "tRNS") return false;
        if (length > png.size()) break;
        at += 12 + std::size_t(length);
    }
    return true;
}

// Puts the CRC of every whole chunk right (the last chunk may be cut short).
inline void FixChunkCrcs(std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::uint64_t length = BigEndian32(data + at);
        if (at + 12 + length > size) break;
        const auto crc = static_cast<std::uint32_t>(crc32(0, data + at + 4, static_cast<uInt>(4 + length)));
        std::uint8_t* field = data + at + 8 + length;
        for (int i = 0; i < 4; ++i) field[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + std::size_t(length);
    }
}

}  // namespace fuzz

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// The PNG targets' mutation: libFuzzer's own, then every chunk's CRC put
// right, in seven mutations of eight. A mutated chunk almost never matches
// its CRC, so the readers would refuse nearly every input at its first
// changed chunk and the fuzzing would stay at the surface; the eighth keeps
// the CRCs as mutated, for the refusals. Inputs are stored as mutated here,
// so a finding reproduces by reading its file as it is.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 != 0) fuzz::FixChunkCrcs(data, size);
    return size;
}
