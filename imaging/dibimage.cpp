/*
 * Sizes and allocates zeroed pixel blocks: Allocate takes its row size from StrideFor and its
 * memory from AllocateZeroed, and sets the dimensions only once both fit.
 */
#include "imaging/dibimage.h"

#include <new>

std::uint64_t DibImage::StrideFor(std::uint32_t width, int bitCount) {
    // Widening before the product avoids 32-bit overflow; 3 pixels of 24 bits give 103 / 32 * 4 =
    // 12 bytes.
    return (static_cast<std::uint64_t>(bitCount) * width + 31) / 32 * 4;
}

bool AllocateZeroed(std::vector<std::uint8_t>& buffer, std::uint64_t size) {
    buffer.clear();
    if (size > DibImage::MaxBytes) return false;
    try {
        buffer.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        buffer = {};
        return false;
    }
    return true;
}

bool DibImage::Allocate(std::uint32_t width, std::uint32_t height, int bitCount) {
    bits_ = {};
    width_ = height_ = 0;
    bitCount_ = 0;
    stride_ = 0;
    std::uint64_t stride = StrideFor(width, bitCount);
    // The product is checked against the limit before it is formed.
    if (height != 0 && stride > MaxBytes / height) return false;
    // A zero width or height asks for 0 bytes, which succeeds with an empty block.
    if (!AllocateZeroed(bits_, stride * height)) return false;
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    stride_ = static_cast<std::size_t>(stride);
    return true;
}

void DibImage::Clear() {
    bits_ = {};
    width_ = height_ = 0;
    bitCount_ = 0;
    stride_ = 0;
    ColourTable.clear();
}
