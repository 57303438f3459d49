// The MD5 digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using TMD5Digest = std::array<std::uint8_t, 16>;

// One MD5 computation (88 bytes): the state words, the message length in bits
// as low and high halves, and the block buffer.
struct TMD5Context {
    std::uint32_t State[4];
    std::uint32_t Count[2];
    std::uint8_t BufChar[64];
};

// Zeroes the context and loads the initial state.
void Md5ContextInit(TMD5Context& context);
// Adds `count` bytes.
void Md5ContextUpdate(TMD5Context& context, const void* data, std::size_t count);
// Adds `count` bytes in pieces of at most 16384 bytes; the digest is the same
// as with Md5ContextUpdate.
void Md5UpdateLarge(TMD5Context& context, const void* data, std::size_t count);
// Pads, appends the length and returns the digest; the context is cleared.
TMD5Digest Md5ContextFinal(TMD5Context& context);
