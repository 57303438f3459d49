/*
 * Digests a message in 64-byte blocks, with all state in the caller's TSha1Context.
 * Sha1ContextReset must come first; Sha1ContextInput may then be called repeatedly and runs
 * ProcessMessageBlock whenever the buffer fills, and Sha1ContextResult pads the rest and reads out
 * the digest. HmacSha1 drives that sequence once for the inner hash and once for the outer, with
 * an extra round for a long key.
 */
#include "cdnet/netsha1.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBlockSize = 64;

// n must be from 1 to 31, since a shift by 32 is undefined; the calls here use 1, 5 and 30.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void ProcessMessageBlock(TSha1Context& context) {
    constexpr std::uint32_t kRoundConstants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    std::uint32_t w[80];
    // Words are loaded most significant byte first, whatever the machine's byte order. The first
    // byte is cast before its shift because moving it up by 24 could overflow a signed int.
    for (int t = 0; t < 16; ++t)
        w[t] = (static_cast<std::uint32_t>(context.MessageBlock[4 * t]) << 24) |
               (context.MessageBlock[4 * t + 1] << 16) | (context.MessageBlock[4 * t + 2] << 8) |
               context.MessageBlock[4 * t + 3];
    for (int t = 16; t < 80; ++t) w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = context.IntermediateHash[0], b = context.IntermediateHash[1],
                  c = context.IntermediateHash[2], d = context.IntermediateHash[3],
                  e = context.IntermediateHash[4];
    // Four phases of 20 rounds, each with its own mixing function and constant; t / 20 picks the
    // constant. The sums rely on unsigned arithmetic wrapping at 2^32.
    for (int t = 0; t < 80; ++t) {
        std::uint32_t mixed;
        if (t < 20) mixed = (b & c) | (~b & d);
        else if (t < 40) mixed = b ^ c ^ d;
        else if (t < 60) mixed = (b & c) | (b & d) | (c & d);
        else mixed = b ^ c ^ d;
        const std::uint32_t temp = RotateLeft(a, 5) + mixed + e + w[t] + kRoundConstants[t / 20];
        // The order matters: each variable takes its neighbour's old value before that neighbour
        // is overwritten.
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    // The result is added to the state from before the block, which chains each block to all
    // earlier ones.
    context.IntermediateHash[0] += a;
    context.IntermediateHash[1] += b;
    context.IntermediateHash[2] += c;
    context.IntermediateHash[3] += d;
    context.IntermediateHash[4] += e;
    context.MessageBlockIndex = 0;
}

// Appends 0x80, zeros and the length, and runs the last block or blocks.
void PadMessage(TSha1Context& context) {
    // There is always room for this byte, because Sha1ContextInput empties the buffer as soon as
    // it is full.
    context.MessageBlock[context.MessageBlockIndex++] = 0x80;
    // The length needs the last 8 bytes. A 55-byte message fills 56 with the marker and fits in
    // one block; a 56-byte message fills 57 and needs a second.
    if (context.MessageBlockIndex > 56) {
        std::fill(context.MessageBlock + context.MessageBlockIndex, context.MessageBlock + kBlockSize, 0);
        ProcessMessageBlock(context);
    }
    // After an extra block the index is 0 again, so this clears all 56 bytes.
    std::fill(context.MessageBlock + context.MessageBlockIndex, context.MessageBlock + 56, 0);
    for (int i = 0; i < 4; ++i) {
        context.MessageBlock[56 + i] = static_cast<std::uint8_t>(context.LengthHigh >> (24 - 8 * i));
        context.MessageBlock[60 + i] = static_cast<std::uint8_t>(context.LengthLow >> (24 - 8 * i));
    }
    ProcessMessageBlock(context);
}

}  // namespace

int Sha1ContextReset(TSha1Context* context) {
    if (!context) return kSha1Null;
    *context = {};
    context->IntermediateHash[0] = 0x67452301;
    context->IntermediateHash[1] = 0xEFCDAB89;
    context->IntermediateHash[2] = 0x98BADCFE;
    context->IntermediateHash[3] = 0x10325476;
    context->IntermediateHash[4] = 0xC3D2E1F0;
    return kSha1Success;
}

int Sha1ContextInput(TSha1Context* context, const void* data, std::size_t count) {
    // Tested before the pointers, so an empty input may come with a null pointer.
    if (count == 0) return kSha1Success;
    if (!context || !data) return kSha1Null;
    if (context->Computed) {
        context->Corrupted = kSha1StateError;
        return kSha1StateError;
    }
    if (context->Corrupted) return context->Corrupted;

    const auto* input = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        // The length in bits must stay below 2^64.
        const auto bits = static_cast<std::uint64_t>(count) << 3;
        const std::uint64_t length = (static_cast<std::uint64_t>(context->LengthHigh) << 32) | context->LengthLow;
        // The first test catches a count whose top three bits the shift to bits would lose, the
        // second a sum that wraps past 64 bits.
        if ((static_cast<std::uint64_t>(count) >> 61) != 0 || length + bits < length) {
            context->Corrupted = kSha1Null;
            break;
        }
        // Takes no more than the buffer still holds: 100 bytes into an empty buffer go as 64 and
        // then 36.
        const std::size_t take = std::min(count, kBlockSize - static_cast<std::size_t>(context->MessageBlockIndex));
        std::memcpy(context->MessageBlock + context->MessageBlockIndex, input, take);
        context->MessageBlockIndex += static_cast<int>(take);
        const std::uint64_t newLength = length + (static_cast<std::uint64_t>(take) << 3);
        context->LengthLow = static_cast<std::uint32_t>(newLength);
        context->LengthHigh = static_cast<std::uint32_t>(newLength >> 32);
        input += take;
        count -= take;
        if (context->MessageBlockIndex == static_cast<int>(kBlockSize)) ProcessMessageBlock(*context);
    }
    return kSha1Success;
}

int Sha1ContextResult(TSha1Context* context, TSha1Digest& digest) {
    if (!context) return kSha1Null;
    if (context->Corrupted) return context->Corrupted;
    // Padding runs only once; later calls find Computed set and read the same digest from
    // IntermediateHash, which the clearing below leaves alone.
    if (!context->Computed) {
        PadMessage(*context);
        std::fill(std::begin(context->MessageBlock), std::end(context->MessageBlock), 0);
        context->LengthLow = 0;
        context->LengthHigh = 0;
        context->Computed = true;
    }
    // Byte 5, for example, comes from word 1 shifted right by 16.
    for (int i = 0; i < 20; ++i)
        digest[i] = static_cast<std::uint8_t>(context->IntermediateHash[i / 4] >> (24 - 8 * (i % 4)));
    return kSha1Success;
}

TSha1Digest HmacSha1(const void* text, std::size_t textLength, const void* key, std::size_t keyLength) {
    std::uint8_t keyBlock[kBlockSize] = {};
    TSha1Context context;
    TSha1Digest digest;
    // A key above 64 bytes is replaced by its 20-byte digest; a key of exactly 64 is used as it
    // is, and shorter ones keep the zeros of keyBlock as padding.
    if (keyLength > kBlockSize) {
        Sha1ContextReset(&context);
        Sha1ContextInput(&context, key, keyLength);
        Sha1ContextResult(&context, digest);
        std::memcpy(keyBlock, digest.data(), digest.size());
    } else if (keyLength > 0) {
        std::memcpy(keyBlock, key, keyLength);
    }

    std::uint8_t pad[kBlockSize];
    for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = keyBlock[i] ^ 0x36;
    Sha1ContextReset(&context);
    Sha1ContextInput(&context, pad, kBlockSize);
    Sha1ContextInput(&context, text, textLength);
    TSha1Digest inner;
    Sha1ContextResult(&context, inner);

    // Built from keyBlock again, because pad still holds the inner variant.
    for (std::size_t i = 0; i < kBlockSize; ++i) pad[i] = keyBlock[i] ^ 0x5C;
    Sha1ContextReset(&context);
    Sha1ContextInput(&context, pad, kBlockSize);
    Sha1ContextInput(&context, inner.data(), inner.size());
    Sha1ContextResult(&context, digest);
    return digest;
}
