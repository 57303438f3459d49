// The block bookkeeping that the MD4 and MD5 digests share: the message is
// cut into 64-byte blocks, its length is counted in bits as two 32-bit
// halves (low first), and the end is padded with 0x80 and zeros to 56 bytes
// of the last block, followed by the length, low byte first.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Adds count bytes of data to a digest whose block buffer holds filled
// bytes: counts their bits in bitCount, fills the buffer and calls
// transform(buffer) on every full block. Returns the bytes the buffer holds
// afterwards.
template <class Transform>
std::size_t DigestBlocksUpdate(std::uint32_t (&bitCount)[2], std::uint8_t (&buffer)[64], std::size_t filled,
                               const void* data, std::size_t count, Transform transform) {
    const auto bits = static_cast<std::uint64_t>(count) << 3;
    const std::uint32_t low = bitCount[0];
    bitCount[0] += static_cast<std::uint32_t>(bits);
    bitCount[1] += static_cast<std::uint32_t>(bits >> 32) + (bitCount[0] < low ? 1 : 0);

    const auto* input = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const std::size_t take = std::min(count, sizeof buffer - filled);
        std::memcpy(buffer + filled, input, take);
        filled += take;
        input += take;
        count -= take;
        if (filled == sizeof buffer) {
            transform(buffer);
            filled = 0;
        }
    }
    return filled;
}

// Ends a digest whose block buffer holds filled bytes: adds the padding and
// the length through update(data, count), then returns the four state words
// low byte first.
template <class Update>
std::array<std::uint8_t, 16> DigestBlocksFinal(const std::uint32_t (&bitCount)[2], std::size_t filled,
                                               const std::uint32_t (&state)[4], Update update) {
    std::uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<std::uint8_t>(bitCount[0] >> (8 * i));
        length[i + 4] = static_cast<std::uint8_t>(bitCount[1] >> (8 * i));
    }
    static const std::uint8_t kPadding[64] = {0x80};
    update(kPadding, filled < 56 ? 56 - filled : 120 - filled);
    update(length, sizeof length);

    std::array<std::uint8_t, 16> digest;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<std::uint8_t>(state[i] >> (8 * k));
    return digest;
}
