/*
 * Turns BMP bytes into pixels and pixels back into BMP bytes. ReadHeaders checks the headers
 * against the data size and fills a Picture. DecodePixels then follows that Picture's offsets
 * without checking them again, so it needs the same data and a Picture from a call that returned
 * true. Output rows run bottom-up whatever the source order, and Write expects its rows in that
 * order too.
 */
#include "platform/graphics/bmpcodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bmp {

namespace {

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Decodes RLE8 or RLE4 pixels into a bottom-up picture of width x height
// (stride bytes per row); codes that run past a row or the picture end the
// decoding there.
void DecodeRLE(const std::uint8_t* src, std::size_t size, bool four, std::uint8_t* bits, int width, int height,
               int stride) {
    int x = 0, y = 0;  // y counts from the bottom row
    std::size_t i = 0;
    auto put = [&](int value) {
        // A pixel outside the picture is dropped without moving x, so the rest of an overlong run
        // is dropped too, until an end-of-line code sets x back to 0.
        if (x >= width || y >= height) return;
        std::uint8_t* row = bits + static_cast<std::size_t>(y) * stride;
        if (four) {
            std::uint8_t& b = row[x / 2];
            // Two pixels share a byte, the left one in the high half; the neighbour's half is
            // kept.
            b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F))
                        : static_cast<std::uint8_t>((b & 0x0F) | (value << 4));
        } else {
            row[x] = static_cast<std::uint8_t>(value);
        }
        ++x;
    };
    while (i + 1 < size && y < height) {
        int count = src[i], value = src[i + 1];
        i += 2;
        if (count > 0) {
            // An RLE4 run alternates the two halves of value: count 5 with 0x12 gives 1, 2, 1, 2,
            // 1.
            for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            // A skip moves right and up by the next two bytes; the pixels passed over keep the
            // zeros DecodePixels put there.
            if (i + 1 >= size) return;
            x += src[i];
            y += src[i + 1];
            i += 2;
        } else {
            // A literal stretch of value pixels, padded to an even length: 5 RLE4 pixels take 3
            // bytes and i moves by 4. Only the 3 must be present; if the pad is missing at the
            // end, i passes size and the loop stops.
            std::size_t bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > size) return;
            for (int k = 0; k < value; ++k)
                put(four ? ((k & 1) ? src[i + k / 2] & 0x0F : src[i + k / 2] >> 4) : src[i + k]);
            i += (bytes + 1) & ~std::size_t(1);
        }
    }
}

}  // namespace

// Rounds the bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so 4 units or 16
// bytes.
std::int64_t RowBytes(int width, int bits) { return ((std::int64_t(width) * bits + 31) / 32) * 4; }

bool ReadHeaders(const std::uint8_t* data, std::size_t size, bool withFileHeader, Picture& picture) {
    std::size_t pos = 0;
    std::size_t offBits = 0;
    if (withFileHeader) {
        if (size < 14 || data[0] != 'B' || data[1] != 'M') return false;
        offBits = Get32(data + 10);
        pos = 14;
    }
    // pos never exceeds size here or below, so the unsigned subtraction cannot wrap.
    if (size - pos < 4) return false;
    const std::uint8_t* h = data + pos;
    std::uint32_t headerSize = Get32(h);
    bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return false;
    // Must come before the field reads below, which go as far as byte 52 of the header.
    if (size - pos < headerSize) return false;
    std::int64_t width, height;
    int bits;
    std::uint32_t compression = kRgb, clrUsed = 0, sizeImage = 0;
    std::uint32_t masks[3] = {};
    if (core) {
        width = Get16(h + 4);
        height = Get16(h + 6);
        bits = Get16(h + 10);
    } else {
        width = static_cast<std::int32_t>(Get32(h + 4));
        height = static_cast<std::int32_t>(Get32(h + 8));
        bits = Get16(h + 14);
        compression = Get32(h + 16);
        sizeImage = Get32(h + 20);
        clrUsed = Get32(h + 32);
        if (headerSize >= 52)
            for (int i = 0; i < 3; ++i) masks[i] = Get32(h + 40 + 4 * i);
    }
    pos += headerSize;
    bool topDown = height < 0;
    // Taken in 64 bits, so a height of -2147483648 becomes 2147483648 without overflow and is
    // refused by the next check.
    height = std::abs(height);
    if (width <= 0 || height <= 0 || width > 0x7FFF'FFFF || height > 0x7FFF'FFFF) return false;
    bool rle = compression == kRle8 || compression == kRle4;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) return false;
    if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4) ||
        (compression == kBitFields && bits != 16 && bits != 32) ||
        (compression != kRgb && compression != kBitFields && !rle) || (rle && topDown))
        return false;
    // With a 40-byte header the masks follow it, so pos has to pass them before the colour table
    // is read.
    if (compression == kBitFields && headerSize == 40) {
        if (size - pos < 12) return false;
        for (int i = 0; i < 3; ++i) masks[i] = Get32(data + pos + 4 * i);
        pos += 12;
    }
    // The colour table.
    std::vector<Color> colors;
    // A count of zero means a full table up to 8 bits and no table above that.
    std::size_t entries = bits <= 8 ? (clrUsed ? clrUsed : 1u << bits) : clrUsed;
    if (entries > 256 && bits <= 8) return false;
    std::size_t entrySize = core ? 3 : 4;
    // Dividing the remaining bytes avoids a product that a huge entry count could overflow.
    if (entries > (size - pos) / entrySize) return false;
    if (bits <= 8) {
        // Keeps exactly 1 << bits colours, so every pixel value has an entry. A 4-bit picture with
        // 20 entries keeps 16, yet pos still passes all 20; a short table is filled up with black.
        for (std::size_t i = 0; i < entries && i < (1u << bits); ++i) {
            const std::uint8_t* e = data + pos + i * entrySize;
            colors.push_back(Color{e[0], e[1], e[2], 0});
        }
        while (colors.size() < (1u << bits)) colors.push_back(Color{0, 0, 0, 0});
    }
    pos += entries * entrySize;
    // The file header may leave a gap before the pixels but may not point back into the headers or
    // table; zero means the pixels follow directly.
    if (withFileHeader && offBits) {
        if (offBits < pos || offBits > size) return false;
        pos = offBits;
    }
    // Bit fields that leave a colour out describe no picture (the usual 5-5-5,
    // 5-6-5 and 8-8-8 fields have every mask).
    if (compression == kBitFields && (!masks[0] || !masks[1] || !masks[2])) return false;
    const std::uint64_t stride = static_cast<std::uint64_t>(RowBytes(static_cast<int>(width), bits));
    // Cannot wrap: the largest width and height at 32 bits give 4 * (2^31 - 1)^2, just under 2^64.
    // The limit below also makes stride fit an int.
    std::uint64_t imageBytes = stride * static_cast<std::uint64_t>(height);
    if (imageBytes > kMaxImageBytes) return false;
    std::size_t available = size - pos;
    if (!rle && available < imageBytes) return false;
    // The bytes of an RLE picture's codes: as many as its header says, when
    // the data holds them.
    const std::size_t codeBytes = sizeImage && sizeImage <= available ? sizeImage : available;
    // An RLE picture says its size without the bytes to back it: refused
    // before anything is allocated for it when it claims more pixels than
    // its codes can set and the left-out pixels allowed (bmpcodec.h).
    if (rle) {
        const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
        // For example, 100 code bytes can set 50 * 255 = 12750 pixels.
        const std::uint64_t settable = static_cast<std::uint64_t>(codeBytes / 2) * kMaxRlePixelsPerCode;
        if (pixels > settable + kMaxRleLeftOutPixels) return false;
    }

    // Written only once every check has passed, so a refused picture leaves the caller's Picture
    // unchanged.
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.bits = bits;
    picture.topDown = topDown;
    picture.compression = compression;
    std::copy(std::begin(masks), std::end(masks), picture.masks);
    picture.colors = std::move(colors);
    picture.stride = static_cast<int>(stride);
    picture.pixelOffset = pos;
    picture.pixelBytes = !rle ? static_cast<std::size_t>(imageBytes) : codeBytes;
    return true;
}

void DecodePixels(const std::uint8_t* data, const Picture& picture, std::uint8_t* out, int outStride) {
    const std::uint8_t* src = data + picture.pixelOffset;
    const std::size_t imageBytes = std::size_t(picture.stride) * picture.height;
    if (picture.compression == kRle8 || picture.compression == kRle4) {
        std::memset(out, 0, std::size_t(outStride) * picture.height);
        DecodeRLE(src, picture.pixelBytes, picture.compression == kRle4, out, picture.width, picture.height,
                  outStride);
    } else if (!picture.topDown) {
        // Copies all rows as one block, which requires outStride to equal picture.stride.
        std::memcpy(out, src, imageBytes);
    } else {
        // The first source row is the top one and goes last: with 3 rows, 0, 1, 2 land at 2, 1, 0.
        for (int r = 0; r < picture.height; ++r)
            std::memcpy(out + std::size_t(picture.height - 1 - r) * outStride, src + std::size_t(r) * picture.stride,
                        static_cast<std::size_t>(picture.stride));
    }
}

// Checks nothing: pixels must already hold rows padded to RowBytes.
std::vector<std::uint8_t> Write(int width, int height, int bits, const std::uint32_t* masks,
                                const std::vector<Color>& colors, const std::vector<std::uint8_t>& pixels,
                                bool withFileHeader) {
    std::vector<std::uint8_t> out;
    // Masks take the table's place, so colors is ignored when they are given.
    std::uint32_t tableBytes = masks ? 12 : static_cast<std::uint32_t>(colors.size() * 4);
    // With a file header and 256 colours this is 14 + 40 + 1024 = 1078.
    std::uint32_t offBits = (withFileHeader ? 14 : 0) + 40 + tableBytes;
    if (withFileHeader) {
        out.push_back('B');
        out.push_back('M');
        Put32(out, static_cast<std::uint32_t>(offBits + pixels.size()));
        Put32(out, 0);
        Put32(out, offBits);
    }
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, masks ? kBitFields : kRgb);
    Put32(out, static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, 0);
    // ReadHeaders takes zero as a full table, so at 8 bits or less without masks colors must not
    // be empty.
    Put32(out, masks ? 0 : static_cast<std::uint32_t>(colors.size()));
    Put32(out, 0);
    if (masks) {
        for (int i = 0; i < 3; ++i) Put32(out, masks[i]);
    } else {
        for (const Color& c : colors) {
            out.push_back(c.blue);
            out.push_back(c.green);
            out.push_back(c.red);
            out.push_back(0);
        }
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace bmp
