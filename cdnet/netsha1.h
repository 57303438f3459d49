// The SHA-1 digest and HMAC-SHA1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using TSha1Digest = std::array<std::uint8_t, 20>;

// Result codes of the context operations.
constexpr int kSha1Success = 0;
constexpr int kSha1Null = 1;        // no context or no data; also a length past 2^64 bits
constexpr int kSha1StateError = 3;  // input after the result was taken

// One SHA-1 computation.
struct TSha1Context {
    std::uint32_t IntermediateHash[5];
    std::uint32_t LengthLow;   // message length in bits
    std::uint32_t LengthHigh;
    int MessageBlockIndex;     // fill count of MessageBlock
    std::uint8_t MessageBlock[64];
    bool Computed;
    int Corrupted;             // 0, or the code every further call returns
};

// Loads the initial state; kSha1Null when `context` is null.
int Sha1ContextReset(TSha1Context* context);
// Adds `count` bytes. A count of 0 does nothing; no context or no data gives
// kSha1Null; input after the result was taken marks the context corrupted
// with kSha1StateError; a corrupted context returns its code.
int Sha1ContextInput(TSha1Context* context, const void* data, std::size_t count);
// Finishes on the first call and gives the digest, most significant byte of
// each word first; a corrupted context returns its code.
int Sha1ContextResult(TSha1Context* context, TSha1Digest& digest);

// HMAC-SHA1 of `text` under `key`.
TSha1Digest HmacSha1(const void* text, std::size_t textLength, const void* key, std::size_t keyLength);
