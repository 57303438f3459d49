/*
 * Computes the 16-byte MD5 digest of data added in one or more pieces. The shared block routines
 * gather the input into 64-byte blocks and call Transform for each, which folds the block into the
 * state words. The context stores no fill level for its buffer; that is worked out from the bit
 * count. Md5ContextInit must come before the first update, and again after Md5ContextFinal, which
 * leaves the state words zero.
 */
#include "cdnet/netmd5.h"
#include "cdnet/netdigestblocks.h"

#include <algorithm>
#include <cstring>

namespace {

// One addend for each of the 64 steps, indexed by the step number.
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Row is the round, column the step modulo 4: step 17 is in round 1, column 1, and rotates by 9.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Must stay above 0, or the loop in Md5UpdateLarge would never advance.
constexpr std::size_t kLargePiece = 16384;

std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
    std::uint32_t x[16];
    // Assembles little-endian words independently of the machine's byte order.
    for (int i = 0; i < 16; ++i)
        x[i] = block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t mixed;
        int word;
        // Each round visits all 16 block words once in its own order: round 1 starts with words 1,
        // 6, 11, round 2 with 5, 8, 11, and round 3 with 0, 7, 14.
        switch (round) {
        case 0: mixed = (b & c) | (~b & d); word = i; break;
        case 1: mixed = (d & b) | (~d & c); word = (5 * i + 1) % 16; break;
        case 2: mixed = b ^ c ^ d; word = (3 * i + 5) % 16; break;
        default: mixed = c ^ (b | ~d); word = (7 * i) % 16; break;
        }
        const std::uint32_t rotated = RotateLeft(a + mixed + kSines[i] + x[word], kShifts[round][i % 4]);
        // The words change roles after each step. The old b must reach c before b is increased;
        // after 64 steps, a multiple of four, each word is back in its own role.
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void Md5ContextInit(TMD5Context& context) {
    context = {};
    context.State[0] = 0x67452301;
    context.State[1] = 0xefcdab89;
    context.State[2] = 0x98badcfe;
    context.State[3] = 0x10325476;
}

void Md5ContextUpdate(TMD5Context& context, const void* data, std::size_t count) {
    // Bits divided by 8, modulo 64, give the bytes waiting in BufChar: after 100 bytes the count
    // is 800 bits, so 36 are waiting. The low half of the count is enough for this.
    DigestBlocksUpdate(context.Count, context.BufChar, (context.Count[0] >> 3) & 63, data, count,
                       [&](const std::uint8_t* block) { Transform(context.State, block); });
}

void Md5UpdateLarge(TMD5Context& context, const void* data, std::size_t count) {
    const auto* input = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const std::size_t piece = std::min(count, kLargePiece);
        Md5ContextUpdate(context, input, piece);
        input += piece;
        count -= piece;
    }
}

TMD5Digest Md5ContextFinal(TMD5Context& context) {
    const TMD5Digest digest =
        DigestBlocksFinal(context.Count, (context.Count[0] >> 3) & 63, context.State,
                          [&](const void* data, std::size_t count) { Md5ContextUpdate(context, data, count); });
    context = {};
    return digest;
}
