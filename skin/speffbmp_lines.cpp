// The pixel routines of the skin bitmaps: runs of 32-bit pixels (blue,
// green, red, alpha) blended, copied, keyed and filled, and the processor
// probe that picks the blend formula.
#include "skin/speffbmp.h"

#include <cpuid.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint32_t kAlphaMask = 0xFF000000u;
constexpr std::uint32_t kColourMask = 0x00FFFFFFu;

// The source's alpha plays no part: the key is compared on colour alone, and each copied pixel is
// made opaque.
void TransparentLineRun(const std::uint32_t* source, std::uint32_t* dest, int count) {
    for (int i = 0; i < count; ++i)
        if ((source[i] & kColourMask) != spKeyColor) dest[i] = source[i] | kAlphaMask;
}

void MoveLongsRun(const std::uint32_t* source, std::uint32_t* dest, int count) {
    // A negative count must stop here, as it would turn into a huge size_t. Source and destination
    // may overlap, thanks to memmove.
    if (source == dest || count <= 0) return;
    std::memmove(dest, source, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
}

void SetAlphaBytesRun(std::uint32_t* dest, int count, std::uint8_t alpha) {
    const std::uint32_t a = static_cast<std::uint32_t>(alpha) << 24;
    for (int i = 0; i < count; ++i) dest[i] = (dest[i] & kColourMask) | a;
}

void FillLongsRun(std::uint32_t* dest, int count, std::uint32_t value) {
    if (count > 0) std::fill(dest, dest + count, value);
}

// The pitch is counted in pixels, not bytes, and right and bottom are exclusive. The rectangle is
// not clipped, so it has to lie inside the bitmap; an empty or inverted one writes nothing.
void FillRectLongsRun(std::uint32_t* bits, int pitch, const TRect& rect, std::uint32_t value) {
    for (int y = rect.top; y < rect.bottom; ++y)
        FillLongsRun(bits + static_cast<std::ptrdiff_t>(y) * pitch + rect.left, rect.right - rect.left, value);
}

void SetRectAlphaBytesRun(std::uint32_t* bits, int pitch, const TRect& rect, std::uint8_t alpha) {
    for (int y = rect.top; y < rect.bottom; ++y)
        SetAlphaBytesRun(bits + static_cast<std::ptrdiff_t>(y) * pitch + rect.left, rect.right - rect.left, alpha);
}

// The alpha bytes of both the pixel and the key are ignored in the match. A matching pixel keeps
// its colour and gets alpha 0; the others keep their alpha.
void ClearKeyAlphaRun(std::uint32_t* dest, int count, std::uint32_t key) {
    for (int i = 0; i < count; ++i)
        if ((dest[i] & kColourMask) == (key & kColourMask)) dest[i] &= kColourMask;
}

}  // namespace

// The weights add up to 255 but the sum is divided by 256, so a mix comes out slightly darker: 200
// over 200 at alpha 128 gives 51000 >> 8 = 199. A mixed pixel gets alpha 255, whatever the
// destination had.
std::uint32_t BlendPixelPlain(std::uint32_t source, std::uint32_t dest) {
    const std::uint32_t a = source >> 24;
    if (a == 0) return dest;
    if (a == 255) return source;
    const std::uint32_t na = 255 - a;
    // Blue and red side by side in one word: each lane stays below 65536.
    const std::uint32_t redBlue = (((source & 0x00FF00FFu) * a + (dest & 0x00FF00FFu) * na) >> 8) & 0x00FF00FFu;
    const std::uint32_t green = (((source >> 8) & 0xFFu) * a + ((dest >> 8) & 0xFFu) * na) >> 8;
    return redBlue | green << 8 | kAlphaMask;
}

// Here the weights add up to 256, so 200 over 200 stays 200. The alpha byte is mixed like a
// colour: 128 over 255 gives (16384 + 32640) >> 8 = 191, where BlendPixelPlain gives 255. Each
// channel ends at 255 or less, so the shifted bytes cannot run into each other.
std::uint32_t BlendPixelMMX(std::uint32_t source, std::uint32_t dest) {
    const std::uint32_t a = source >> 24;
    if (a == 0) return dest;
    if (a == 255) return source;
    const std::uint32_t na = 256 - a;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = (source >> shift) & 0xFFu;
        const std::uint32_t d = (dest >> shift) & 0xFFu;
        result |= ((s * a + d * na) >> 8) << shift;
    }
    return result;
}

void BlendLinePlain(const std::uint32_t* source, std::uint32_t* dest, int count) {
    for (int i = 0; i < count; ++i) dest[i] = BlendPixelPlain(source[i], dest[i]);
}

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes: S x a + D x (256 - a) is at most
// 255 x 256, so it fits a lane. Alpha 0 gives D by the formula itself;
// alpha 255 is taken from the source by a mask.
void BlendLineMMX(const std::uint32_t* source, std::uint32_t* dest, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lane256 = _mm_set1_epi16(256);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // The unaligned load is needed because a run may start at any pixel, not just on a 16-byte
        // boundary.
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        const int zeroAlpha = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
        // Four pixels of alpha 0 leave the destination as it is, so it is neither read nor
        // written.
        if (zeroAlpha == 0xFFFF) continue;
        // The formula alone would not keep opaque pixels: at alpha 255, 255 over 0 gives 65025 >>
        // 8 = 254. The mask later picks the source for them.
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        const __m128i sLow = _mm_unpacklo_epi8(s, zero);
        const __m128i sHigh = _mm_unpackhi_epi8(s, zero);
        const __m128i dLow = _mm_unpacklo_epi8(d, zero);
        const __m128i dHigh = _mm_unpackhi_epi8(d, zero);
        // Each pixel's alpha sits in the highest of its four lanes; the two shuffles copy it over
        // the other three, one for the low pixel and one for the high.
        const __m128i aLow = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLow, 0xFF), 0xFF);
        const __m128i aHigh = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHigh, 0xFF), 0xFF);
        // The shift has to be the logical one, since a sum may exceed 32767 and would count as
        // negative in a signed shift.
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sLow, aLow), _mm_mullo_epi16(dLow, _mm_sub_epi16(lane256, aLow))), 8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sHigh, aHigh), _mm_mullo_epi16(dHigh, _mm_sub_epi16(lane256, aHigh))), 8);
        // The lanes are at most 255 by now, so packing does not saturate, and it restores the
        // pixel order that the unpacking split.
        const __m128i mixed = _mm_packus_epi16(low, high);
        const __m128i result = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), result);
    }
    // The last one to three pixels go through the scalar form of the same formula, so a pixel's
    // result does not depend on its place in the run.
    for (; i < count; ++i) dest[i] = BlendPixelMMX(source[i], dest[i]);
}
#else
void BlendLineMMX(const std::uint32_t* source, std::uint32_t* dest, int count) {
    for (int i = 0; i < count; ++i) dest[i] = BlendPixelMMX(source[i], dest[i]);
}
#endif

// The table starts with the plain blends, so it can be used before InitPixelRoutines. The entries
// are positional and must follow the order of the fields.
TspPixelRoutines spPixelRoutines = {
    BlendPixelPlain,  BlendLinePlain,   TransparentLineRun,   MoveLongsRun,     SetAlphaBytesRun,
    FillLongsRun,     FillRectLongsRun, SetRectAlphaBytesRun, ClearKeyAlphaRun,
};

bool CpuHasMMX() {
    // __get_cpuid answers false where the processor has no CPUID (the ID
    // flag of EFLAGS cannot be toggled) or no function 1.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    const unsigned family = (eax >> 8) & 15;
    // Bits 8 to 11 of EAX hold the family, and bit 23 of EDX reports MMX; both conditions must
    // hold.
    return family >= 5 && (edx & (1u << 23)) != 0;
}

// One answer selects both blend entries, because the two formulas round differently and single
// pixels must match whole lines. The assignments are not synchronised, so no other thread may be
// using the table meanwhile.
void InitPixelRoutines() {
    const bool mmx = CpuHasMMX();
    spPixelRoutines.BlendPixel = mmx ? BlendPixelMMX : BlendPixelPlain;
    spPixelRoutines.BlendLine = mmx ? BlendLineMMX : BlendLinePlain;
    spPixelRoutines.TransparentLine = TransparentLineRun;
    spPixelRoutines.MoveLongs = MoveLongsRun;
    spPixelRoutines.SetAlphaBytes = SetAlphaBytesRun;
    spPixelRoutines.FillLongs = FillLongsRun;
    spPixelRoutines.FillRectLongs = FillRectLongsRun;
    spPixelRoutines.SetRectAlphaBytes = SetRectAlphaBytesRun;
    spPixelRoutines.ClearKeyAlpha = ClearKeyAlphaRun;
}
