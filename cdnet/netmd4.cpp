/*
 * Computes the 16-byte MD4 digest of data added in one or more pieces. The context carries the
 * state words, the bit length and the partly filled block from call to call, while the shared
 * block routines hand each 64-byte block back to Transform. The order is Md4ContextInit, then
 * updates, then Md4ContextFinal; Md4Digest runs that sequence for a single text.
 */
#include "cdnet/netmd4.h"
#include "cdnet/netdigestblocks.h"

#include <algorithm>
#include <cstring>

namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void CheckInitialized(const TMD4Context& context) {
    if (!context.Initialized) throw MD4Exception("MD4 not initialized");
}

void Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
    std::uint32_t x[16];
    // Words are little-endian whatever the machine: bytes 01 02 03 04 give 0x04030201. The cast
    // keeps the top byte's shift out of signed arithmetic.
    for (int i = 0; i < 16; ++i)
        x[i] = block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // Picks the bit of y where x has a 1, and the bit of z where it has a 0.
    auto f = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); };
    // The majority of the three bits.
    auto g = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        return (x & y) | (x & z) | (y & z);
    };
    auto h = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };

    // Each round runs its step four times over the four words in turn.
    constexpr int kShifts1[4] = {3, 7, 11, 19};
    // The words keep their names and take turns as target, in the order a, d, c, b. Each step
    // reads the results of the steps before it, so the four lines cannot be reordered.
    for (int i = 0; i < 16; i += 4) {
        a = RotateLeft(a + f(b, c, d) + x[i], kShifts1[0]);
        d = RotateLeft(d + f(a, b, c) + x[i + 1], kShifts1[1]);
        c = RotateLeft(c + f(d, a, b) + x[i + 2], kShifts1[2]);
        b = RotateLeft(b + f(c, d, a) + x[i + 3], kShifts1[3]);
    }
    constexpr int kShifts2[4] = {3, 5, 9, 13};
    constexpr std::uint32_t kRound2 = 0x5A827999;
    // Takes the block words by columns: 0, 4, 8, 12, then 1, 5, 9, 13 and so on.
    for (int i = 0; i < 4; ++i) {
        a = RotateLeft(a + g(b, c, d) + x[i] + kRound2, kShifts2[0]);
        d = RotateLeft(d + g(a, b, c) + x[i + 4] + kRound2, kShifts2[1]);
        c = RotateLeft(c + g(d, a, b) + x[i + 8] + kRound2, kShifts2[2]);
        b = RotateLeft(b + g(c, d, a) + x[i + 12] + kRound2, kShifts2[3]);
    }
    constexpr int kShifts3[4] = {3, 9, 11, 15};
    constexpr int kOrder3[4] = {0, 2, 1, 3};
    constexpr std::uint32_t kRound3 = 0x6ED9EBA1;
    // With kOrder3 the block words come as 0, 8, 4, 12, then 2, 10, 6, 14, then 1, 9, 5, 13, then
    // 3, 11, 7, 15.
    for (int k : kOrder3) {
        a = RotateLeft(a + h(b, c, d) + x[k] + kRound3, kShifts3[0]);
        d = RotateLeft(d + h(a, b, c) + x[k + 8] + kRound3, kShifts3[1]);
        c = RotateLeft(c + h(d, a, b) + x[k + 4] + kRound3, kShifts3[2]);
        b = RotateLeft(b + h(c, d, a) + x[k + 12] + kRound3, kShifts3[3]);
    }

    // The sums wrap modulo 2^32, as the algorithm requires.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void Md4ContextInit(TMD4Context& context) {
    context = {};
    context.State[0] = 0x67452301;
    context.State[1] = 0xEFCDAB89;
    context.State[2] = 0x98BADCFE;
    context.State[3] = 0x10325476;
    context.Initialized = true;
}

void Md4ContextUpdate(TMD4Context& context, const void* bytes, std::size_t count) {
    CheckInitialized(context);
    context.BufferCount = DigestBlocksUpdate(context.BitCount, context.Buffer, context.BufferCount, bytes, count,
                                             [&](const std::uint8_t* block) { Transform(context.State, block); });
}

void Md4ContextUpdateString(TMD4Context& context, std::string_view text) {
    Md4ContextUpdate(context, text.data(), text.size());
}

TMD4Digest Md4ContextFinal(TMD4Context& context) {
    CheckInitialized(context);
    // The closing bytes pass through Md4ContextUpdate, which checks Initialized, so the context
    // may be cleared only after the digest is taken.
    const TMD4Digest digest =
        DigestBlocksFinal(context.BitCount, context.BufferCount, context.State,
                          [&](const void* data, std::size_t count) { Md4ContextUpdate(context, data, count); });
    context = {};
    return digest;
}

TMD4Digest Md4Digest(std::string_view text) {
    TMD4Context context;
    Md4ContextInit(context);
    Md4ContextUpdateString(context, text);
    return Md4ContextFinal(context);
}
