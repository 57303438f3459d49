// Decoded pixels in the layout of a device-independent bitmap, the form in
// which the picture classes hand them to the system: rows bottom-up, each row
// padded to a multiple of 4 bytes, pixels of 1, 4 or 8 bits indexing a colour
// table of blue, green, red, reserved entries, or 24 bits (blue, green, red)
// and 32 bits (blue, green, red, alpha) per pixel. The codecs write here; the
// bitmap classes copy from here or draw straight from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One colour-table entry, in the order a device-independent bitmap keeps it.
struct RgbQuad {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

class DibImage {
public:
    // The largest pixel block (or alpha plane) a codec allocates: 1 GiB.
    // Larger pictures are refused before anything is allocated, so that a
    // hostile header cannot make the process reserve or zero gigabytes.
    static constexpr std::uint64_t MaxBytes = std::uint64_t(1) << 30;

    // Bytes of one row: ((bitCount x width + 31) div 32) x 4, computed
    // without overflow.
    static std::uint64_t StrideFor(std::uint32_t width, int bitCount);

    // Makes an image of width x height pixels of bitCount bits, every byte
    // zero; the colour table is left as it is. Returns false and leaves the
    // image empty when the pixels would take more than MaxBytes or the memory
    // cannot be had.
    bool Allocate(std::uint32_t width, std::uint32_t height, int bitCount);
    // Frees the pixels and empties the colour table.
    void Clear();

    bool Empty() const { return bits_.empty(); }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    int BitCount() const { return bitCount_; }
    std::size_t Stride() const { return stride_; }

    // Row y counted from the top of the picture (stored at the bottom of the
    // block, as in a bottom-up bitmap). No range check.
    std::uint8_t* Row(std::uint32_t y) { return bits_.data() + stride_ * (height_ - 1 - y); }
    const std::uint8_t* Row(std::uint32_t y) const { return bits_.data() + stride_ * (height_ - 1 - y); }
    // The whole block, bottom row first.
    std::uint8_t* Bits() { return bits_.data(); }
    const std::uint8_t* Bits() const { return bits_.data(); }
    std::size_t ByteCount() const { return bits_.size(); }

    // Colours of the indexed pixels; entries past its end are black.
    std::vector<RgbQuad> ColourTable;

private:
    std::vector<std::uint8_t> bits_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    int bitCount_ = 0;
    std::size_t stride_ = 0;
};

// Resizes buffer to size zero bytes when size is at most DibImage::MaxBytes
// and the memory can be had; returns false otherwise (buffer is then empty).
bool AllocateZeroed(std::vector<std::uint8_t>& buffer, std::uint64_t size);
