/*
 * Converts rows of pixels between sample widths, sample orders and colour spaces, and builds
 * palettes with the same gamma and byte-order settings. The setters only record the description of
 * source and target and mark it changed; the next ConvertRow has PrepareConversion check it and
 * store one row converter as a member pointer, which later rows reuse. The converters share the
 * flags, the gamma table and the chroma tables, and take a mask that picks the target pixels to
 * write. SetGamma builds its table from the sample widths in force, so it belongs after the width
 * setters, which do not rebuild it.
 */
#include "imaging/GraphicColor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Always throws, so code after a call to it relies on the check having passed and needs no return
// of its own.
void RaiseConversionError(const wchar_t* message) { throw EColorConversionError(message); }

namespace {

// A 16-bit sample as the machine reads it, byte-swapped when the data is
// big-endian.
std::uint32_t Read16(const std::uint8_t* p, bool swap) {
    // Without swap the low byte comes first, whatever the machine: bytes 0x34 0x12 give 0x1234,
    // with swap 0x3412.
    return swap ? (std::uint32_t(p[0]) << 8) | p[1] : p[0] | (std::uint32_t(p[1]) << 8);
}

void Write16(std::uint8_t* p, std::uint32_t v, bool swap) {
    if (swap) {
        p[0] = static_cast<std::uint8_t>(v >> 8);
        p[1] = static_cast<std::uint8_t>(v);
    } else {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    }
}

// The shift is done in 32 bits, so bits must stay below 32; the setters keep sample widths to
// 1..16.
std::uint32_t MaxOf(int bits) { return (std::uint32_t(1) << bits) - 1; }

// v of fromBits scaled to toBits, truncating.
std::uint32_t Scale(std::uint32_t v, int fromBits, int toBits) {
    if (fromBits == toBits) return v;
    // The product fits 32 bits for widths up to 16, since 65535 * 65535 is still below 2^32. The
    // full range maps to the full range: 8 to 16 bits multiplies by 257 (255 gives 65535), and 8
    // to 4 bits turns 200 into 200 * 15 / 255 = 11.
    return v * MaxOf(toBits) / MaxOf(fromBits);
}

// Takes 64 bits so that sums below 0 or above 255 arrive unwrapped and saturate instead of losing
// their high bits.
std::uint8_t Clamp8(std::int64_t v) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255)); }

// The field of bits bits at bit offset (most significant bit first) of a
// packed row; fields may cross byte boundaries.
std::uint32_t GetBits(const std::uint8_t* row, std::uint64_t offset, int bits) {
    std::uint32_t v = 0;
    // Collects one bit a turn, so a field needs no special case at a byte boundary. With bytes
    // 0x03 0x80, offset 6 and 4 bits, the bits read are 1, 1, 1, 0, which is 14.
    for (int i = 0; i < bits; ++i, ++offset) v = (v << 1) | ((row[offset >> 3] >> (7 - (offset & 7))) & 1u);
    return v;
}

void PutBits(std::uint8_t* row, std::uint64_t offset, int bits, std::uint32_t v) {
    // The highest bit of the field goes first, matching GetBits. Single bits are set or cleared in
    // place, so neighbouring fields in the same byte survive; masked rows depend on that for the
    // pixels they skip.
    for (int i = bits - 1; i >= 0; --i, ++offset) {
        std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (offset & 7));
        if ((v >> i) & 1u)
            row[offset >> 3] |= bit;
        else
            row[offset >> 3] &= static_cast<std::uint8_t>(~bit);
    }
}

// The mask bit of the next pixel: bit 7 first, rotating right.
std::uint8_t NextBit(std::uint8_t bit) { return bit == 1 ? 0x80 : static_cast<std::uint8_t>(bit >> 1); }

}  // namespace

// Fills the gamma table at once, so that a conversion with GammaCorrect set has a valid table even
// if SetGamma is never called.
TColorManager::TColorManager() { SetGamma(1.0f, 2.2f); }

void TColorManager::SetSourceSampleBits(std::uint8_t bits) {
    // The check comes before the assignment, so a refused width leaves the old description in
    // force. Setting the same value again does not force a new preparation.
    if (bits == 0 || bits > 16) RaiseConversionError(SInvalidColorDepth);
    if (bits != sourceSampleBits_) {
        sourceSampleBits_ = bits;
        changed_ = true;
    }
}

void TColorManager::SetTargetSampleBits(std::uint8_t bits) {
    if (bits == 0 || bits > 16) RaiseConversionError(SInvalidColorDepth);
    if (bits != targetSampleBits_) {
        targetSampleBits_ = bits;
        changed_ = true;
    }
}

void TColorManager::SetSourceSamples(std::uint8_t samples) {
    // At most 4 samples, the size of the per-pixel arrays in ConvertColourRow. Whether the count
    // suits the scheme is only checked in PrepareConversion, so the setters may be called in any
    // order among themselves.
    if (samples == 0 || samples > 4) RaiseConversionError(SInvalidSampleCount);
    if (samples != sourceSamples_) {
        sourceSamples_ = samples;
        changed_ = true;
    }
}

void TColorManager::SetTargetSamples(std::uint8_t samples) {
    if (samples == 0 || samples > 4) RaiseConversionError(SInvalidSampleCount);
    if (samples != targetSamples_) {
        targetSamples_ = samples;
        changed_ = true;
    }
}

// Any scheme is accepted here; a pair that cannot be converted shows up only at the next
// ConvertRow, when both sides are known.
void TColorManager::SetSourceScheme(ColourScheme scheme) {
    if (scheme != sourceScheme_) {
        sourceScheme_ = scheme;
        changed_ = true;
    }
}

void TColorManager::SetTargetScheme(ColourScheme scheme) {
    if (scheme != targetScheme_) {
        targetScheme_ = scheme;
        changed_ = true;
    }
}

// ---------------------------------------------------------------------------
// Gamma
// ---------------------------------------------------------------------------

void TColorManager::SetGamma(float imageGamma, float screenGamma) {
    // Zero, negative and NaN values fail the comparison and fall back to 1.0 and 2.2, which also
    // keeps the division below from meeting a zero.
    imageGamma_ = imageGamma > 0 ? imageGamma : 1.0f;
    screenGamma_ = screenGamma > 0 ? screenGamma : 2.2f;
    double exponent = 1.0 / (static_cast<double>(imageGamma_) * static_cast<double>(screenGamma_));
    std::uint32_t d = sourceSampleBits_ < 8 ? MaxOf(targetSampleBits_) : 255;
    std::uint32_t m = targetSampleBits_ < 8 ? MaxOf(targetSampleBits_) : 255;
    // A narrow source into a 16-bit target would ask for 65536 entries; the
    // table has 256.
    d = std::min<std::uint32_t>(d, 255);
    for (std::uint32_t i = 0; i <= d; ++i) {
        // The index is normalised to 0..1, raised to the exponent and stretched to the target's
        // maximum. With gammas 1.0 and 2.2 and 8 bits on both sides, entry 128 is
        // (128/255)^(1/2.2) * 255 = 186, while 0 and 255 stay put.
        double v = std::pow(static_cast<double>(i) / d, exponent) * m;
        gammaTable_[i] = Clamp8(Round(v));
    }
}

std::uint8_t TColorManager::Gamma8(std::uint32_t value) const {
    // The mask keeps the index inside the 256 entries; callers scale wider samples to 8 bits
    // first, as otherwise only the low byte would count.
    return (TargetFlags & GammaCorrect) ? gammaTable_[value & 0xFF] : static_cast<std::uint8_t>(value);
}

// ---------------------------------------------------------------------------
// Choosing the converter
// ---------------------------------------------------------------------------

void TColorManager::BuildYCCTables(int crOffset, int cbOffset) {
    double kr = lumaWeights_[0], kg = lumaWeights_[1], kb = lumaWeights_[2];
    // All four factors follow from the luma weights, of which the green one must not be zero.
    // Weights of 0.299, 0.587 and 0.114 give 1.402 for red, 1.772 for blue, and 0.714 and 0.344
    // for green.
    double fr = 2 - 2 * kr, fb = 2 - 2 * kb;
    double fgr = kr * fr / kg, fgb = kb * fb / kg;
    for (int i = 0; i < 256; ++i) {
        redFromCr_[i] = static_cast<std::int32_t>(Round(fr * (i - crOffset)));
        blueFromCb_[i] = static_cast<std::int32_t>(Round(fb * (i - cbOffset)));
        // The green parts are stored negated so that the converter only adds. With the weights
        // above, offset 128 and a Cr of 178, red gains 70 and green loses 36.
        greenFromCr_[i] = -static_cast<std::int32_t>(Round(fgr * (i - crOffset)));
        greenFromCb_[i] = -static_cast<std::int32_t>(Round(fgb * (i - cbOffset)));
    }
}

void TColorManager::PrepareConversion() {
    // Cleared first, so that a raise on the way, or a pair that no case below handles, cannot
    // leave the converter of an earlier description in use.
    rowConverter_ = nullptr;
    bool sourceIndexed = sourceScheme_ == SchemeIndexed || sourceScheme_ == SchemeGrey ||
                         sourceScheme_ == SchemeGreyAlpha;
    bool targetIndexed = targetScheme_ == SchemeIndexed || targetScheme_ == SchemeGrey;
    // Indexed and grey data form one family and colour the other, with no converter between them.
    // Grey with alpha counts as a source only: as a target it falls outside the first family, so a
    // grey source for it raises here.
    if (sourceIndexed != targetIndexed) RaiseConversionError(SIndexedNotSupported);

    auto hasAlpha = [](ColourScheme s) { return s == SchemeGreyAlpha || s == SchemeRGBA || s == SchemeBGRA; };
    // The alpha flags are derived from the schemes on both sides, overriding whatever the caller
    // put in that bit; the other flags are kept.
    SourceFlags = hasAlpha(sourceScheme_) ? (SourceFlags | AlphaPresent) : (SourceFlags & ~AlphaPresent);
    TargetFlags = hasAlpha(targetScheme_) ? (TargetFlags | AlphaPresent) : (TargetFlags & ~AlphaPresent);

    int sb = sourceSampleBits_, tb = targetSampleBits_;
    bool targetRgb = targetScheme_ == SchemeRGB || targetScheme_ == SchemeRGBA;
    bool targetBgr = targetScheme_ == SchemeBGR || targetScheme_ == SchemeBGRA;
    auto wide = [](int bits) { return bits == 8 || bits == 16; };
    switch (sourceScheme_) {
        // Indices and packed samples are handled as bit fields, 16-bit ones as byte pairs, hence
        // one converter for each of the four combinations.
        case SchemeIndexed:
            if (sb == 16 && tb == 16)
                rowConverter_ = &TColorManager::RowIndexed16To16;
            else if (sb == 16)
                rowConverter_ = &TColorManager::RowIndexed16ToNarrow;
            else if (tb == 16)
                rowConverter_ = &TColorManager::RowIndexedNarrowTo16;
            else
                rowConverter_ = &TColorManager::RowIndexedNarrow;
            break;
        // Below 16 bits on both sides grey is just a packed field, so it shares the index
        // converter. With 16 bits on one side the other needs at least 8: 16 to 4 bits finds no
        // converter, and ConvertRow raises.
        case SchemeGrey:
            if (sb != 16 && tb != 16)
                rowConverter_ = &TColorManager::RowIndexedNarrow;
            else if (sb >= 8 && tb >= 8)
                rowConverter_ = &TColorManager::RowGrey;
            break;
        case SchemeGreyAlpha:
            if (wide(sb) && wide(tb)) rowConverter_ = &TColorManager::RowGrey;
            break;
        case SchemeRGB:
        case SchemeRGBA:
            // At most one of the two conditions holds. When neither does, for example with a CMYK
            // target, the converter stays null and ConvertRow reports the conversion as
            // impossible.
            if (targetRgb) rowConverter_ = &TColorManager::RowRGBToRGB;
            if (targetBgr) rowConverter_ = &TColorManager::RowRGBToBGR;
            break;
        case SchemeBGR:
        case SchemeBGRA:
            if (targetRgb) rowConverter_ = &TColorManager::RowBGRToRGB;
            if (targetBgr) rowConverter_ = &TColorManager::RowBGRToBGR;
            break;
        case SchemeCMYK:
            if (targetRgb) rowConverter_ = &TColorManager::RowCMYKToRGB;
            if (targetBgr) rowConverter_ = &TColorManager::RowCMYKToBGR;
            break;
        case SchemeCIELab:
            if (targetRgb) rowConverter_ = &TColorManager::RowLabToRGB;
            if (targetBgr) rowConverter_ = &TColorManager::RowLabToBGR;
            break;
        case SchemeYCbCr:
        case SchemePhotoYCC:
            // The two schemes differ here only in the codes that stand for zero chroma, passed as
            // Cr then Cb. The tables are rebuilt in each preparation because both schemes share
            // them.
            if (sourceScheme_ == SchemeYCbCr)
                BuildYCCTables(128, 128);
            else
                BuildYCCTables(137, 156);
            if (targetRgb) rowConverter_ = &TColorManager::RowYCCToRGB;
            if (targetBgr) rowConverter_ = &TColorManager::RowYCCToBGR;
            break;
        default:
            break;
    }
    // The colour converters read 3 samples a pixel (4 with alpha and for
    // CMYK) and write 3 (4 with alpha); grey with alpha is read as 2 samples.
    // A description whose sample counts say fewer would have them run past
    // the rows.
    if (rowConverter_ != nullptr) {
        // One sample each way covers indexed and grey data; larger counts than needed are
        // accepted. An RGBA source for a BGR target, for example, needs 4 in and 3 out.
        int samplesIn = 1, samplesOut = 1;
        if (sourceScheme_ == SchemeGreyAlpha) {
            samplesIn = 2;
        } else if (!sourceIndexed) {
            samplesIn = sourceScheme_ == SchemeCMYK || (SourceFlags & AlphaPresent) ? 4 : 3;
            samplesOut = TargetFlags & AlphaPresent ? 4 : 3;
        }
        if (sourceSamples_ < samplesIn || targetSamples_ < samplesOut) {
            rowConverter_ = nullptr;
            RaiseConversionError(SInvalidSampleCount);
        }
    }
    // Also reached when no converter was found: later rows then skip the choice and raise straight
    // away, until a setter changes something.
    changed_ = false;
}

// Converts count pixels into target. The mask applies to target pixels, its top bit to the first,
// repeating every 8. A clear bit skips the target pixel without consuming a source pixel, so the
// source holds only the pixels to be written, as in an interlaced pass; 0xFF writes them all.
void TColorManager::ConvertRow(Sources sources, void* target, std::uint32_t count, std::uint8_t mask) {
    if (changed_) {
        // A failed preparation leaves no converter and the manager changed.
        rowConverter_ = nullptr;
        PrepareConversion();
    }
    if (rowConverter_ == nullptr) RaiseConversionError(SConversionImpossible);
    // No pixels: the rows may be empty (no memory at all behind them).
    if (count == 0) return;
    (this->*rowConverter_)(sources, static_cast<std::uint8_t*>(target), count, mask);
}

// ---------------------------------------------------------------------------
// Indexed and grey converters
// ---------------------------------------------------------------------------

void TColorManager::RowIndexedNarrow(Sources sources, std::uint8_t* target, std::uint32_t count,
                                     std::uint8_t mask) {
    const auto* source = static_cast<const std::uint8_t*>(*sources.begin());
    int sb = sourceSampleBits_, tb = targetSampleBits_;
    // With equal widths and nothing masked the packed bytes can be copied whole, rounded up to
    // full bytes: 5 pixels of 3 bits are 15 bits, so 2 bytes. The product is taken in 64 bits so
    // that long rows do not overflow.
    if (sb == tb && mask == 0xFF) {
        std::memcpy(target, source, static_cast<std::size_t>((std::uint64_t(count) * sb + 7) / 8));
        return;
    }
    std::uint64_t in = 0, out = 0;
    std::uint8_t bit = 0x80;
    // Both offsets count bits. The target offset moves for each pixel, the source offset only for
    // written ones: with mask 0x88, target pixels 0 and 4 take source pixels 0 and 1.
    for (std::uint32_t i = 0; i < count; ++i, out += tb, bit = NextBit(bit)) {
        if (!(mask & bit)) continue;
        PutBits(target, out, tb, Scale(GetBits(source, in, sb), sb, tb));
        in += sb;
    }
}

void TColorManager::RowIndexed16To16(Sources sources, std::uint8_t* target, std::uint32_t count,
                                     std::uint8_t mask) {
    const auto* source = static_cast<const std::uint8_t*>(*sources.begin());
    bool swap = SourceFlags & SwapBytes;
    // A plain copy is possible only when the byte order stays; swapped data has to pass through
    // the loop even with a full mask.
    if (mask == 0xFF && !swap) {
        std::memcpy(target, source, std::size_t(count) * 2);
        return;
    }
    std::uint8_t bit = 0x80;
    for (std::uint32_t i = 0; i < count; ++i, target += 2, bit = NextBit(bit)) {
        if (!(mask & bit)) continue;
        // Swapping while reading is enough: the value is then written low byte first, so
        // big-endian input comes out little-endian.
        Write16(target, Read16(source, swap), false);
        source += 2;
    }
}

void TColorManager::RowIndexed16ToNarrow(Sources sources, std::uint8_t* target, std::uint32_t count,
                                         std::uint8_t mask) {
    const auto* source = static_cast<const std::uint8_t*>(*sources.begin());
    bool swap = SourceFlags & SwapBytes;
    int tb = targetSampleBits_;
    std::uint64_t out = 0;
    std::uint8_t bit = 0x80;
    for (std::uint32_t i = 0; i < count; ++i, out += tb, bit = NextBit(bit)) {
        if (!(mask & bit)) continue;
        // Reads a whole 16-bit sample and packs the reduced value as a bit field: for an 8-bit
        // target 32768 becomes 32768 * 255 / 65535 = 127.
        PutBits(target, out, tb, Scale(Read16(source, swap), 16, tb));
        source += 2;
    }
}

void TColorManager::RowIndexedNarrowTo16(Sources sources, std::uint8_t* target, std::uint32_t count,
                                         std::uint8_t mask) {
    const auto* source = static_cast<const std::uint8_t*>(*sources.begin());
    int sb = sourceSampleBits_;
    bool swap = SourceFlags & SwapBytes;
    // Only the source is addressed by bits here; the target moves 2 bytes a pixel. A 4-bit sample
    // of 9 widens to 9 * 65535 / 15 = 39321.
    std::uint64_t in = 0;
    std::uint8_t bit = 0x80;
    for (std::uint32_t i = 0; i < count; ++i, target += 2, bit = NextBit(bit)) {
        if (!(mask & bit)) continue;
        Write16(target, Scale(GetBits(source, in, sb), sb, 16), swap);
        in += sb;
    }
}

void TColorManager::RowGrey(Sources sources, std::uint8_t* target, std::uint32_t count, std::uint8_t mask) {
    int sb = sourceSampleBits_, tb = targetSampleBits_;
    if ((sb != 8 && sb != 16) || (tb != 8 && tb != 16)) return;
    const auto* source = static_cast<const std::uint8_t*>(*sources.begin());
    bool swap = SourceFlags & SwapBytes;
    // The alpha sample of an interleaved grey-with-alpha source is stepped
    // over; given as planes, the grey plane holds grey samples only.
    const bool interleavedAlpha = (SourceFlags & AlphaPresent) && sources.size() == 1;
    // The step covers the alpha sample when there is one between the greys: 4 bytes a pixel for
    // interleaved 16-bit data, 2 for a plane. Alpha itself is dropped.
    std::size_t sourceStep = std::size_t(sb / 8) * (interleavedAlpha ? 2 : 1);
    std::size_t targetStep = std::size_t(tb / 8);
    std::uint8_t bit = 0x80;
    for (std::uint32_t i = 0; i < count; ++i, target += targetStep, bit = NextBit(bit)) {
        if (!(mask & bit)) continue;
        std::uint32_t v = sb == 16 ? Read16(source, swap) : source[0];
        v = Scale(v, sb, tb);
        if (tb == 16)
            Write16(target, v, false);
        else
            target[0] = static_cast<std::uint8_t>(v);
        source += sourceStep;
    }
}

// ---------------------------------------------------------------------------
// Colour converters
// ---------------------------------------------------------------------------

void TColorManager::ConvertColourRow(Sources sources, std::uint8_t* target, std::uint32_t count,
                                     std::uint8_t mask, ColourKind kind, bool sourceBgr, bool targetBgr) {
    // Serves all colour converters: each pixel's samples are gathered into s, turned into red,
    // green and blue by kind, put into the target's order and written. Alpha takes a separate path
    // at the end.
    int sb = sourceSampleBits_, tb = targetSampleBits_;
    if ((sb != 8 && sb != 16) || (tb != 8 && tb != 16)) return;
    bool swap = SourceFlags & SwapBytes;
    bool sourceAlpha = SourceFlags & AlphaPresent;
    bool targetAlpha = TargetFlags & AlphaPresent;
    // Alpha is carried over only between RGB kinds that both have it. A target with alpha is
    // otherwise still stepped by 4 samples, but its fourth sample keeps what the buffer held.
    bool copyAlpha = kind == ColourKind::Rgb && sourceAlpha && targetAlpha;
    int samples = kind == ColourKind::Cmyk ? 4 : (kind == ColourKind::Rgb && sourceAlpha ? 4 : 3);
    std::size_t sampleBytes = std::size_t(sb / 8), targetBytes = std::size_t(tb / 8);
    std::size_t targetPixel = targetBytes * (targetAlpha ? 4 : 3);

    // Interleaved: one pointer stepping over whole pixels; planar: one
    // pointer per sample, each stepping over one sample.
    bool planar = sources.size() > 1;
    // Pointers beyond the fourth are ignored. Too few planes for the kind end the call with the
    // row untouched, since the loop would otherwise read through null pointers.
    const std::uint8_t* planes[4] = {};
    int n = 0;
    for (const void* p : sources)
        if (n < 4) planes[n++] = static_cast<const std::uint8_t*>(p);
    if (planar && n < samples) return;
    const std::uint8_t* interleaved = planes[0];

    std::uint8_t bit = 0x80;
    for (std::uint32_t i = 0; i < count; ++i, target += targetPixel, bit = NextBit(bit)) {
        if (!(mask & bit)) continue;
        // Samples are widened to 32 bits first, so the arithmetic below is the same for
        // interleaved and planar input. The pointers move only after a pixel is read, and not at
        // all for masked ones.
        std::uint32_t s[4] = {};
        for (int k = 0; k < samples; ++k) {
            const std::uint8_t* p = planar ? planes[k] : interleaved + k * sampleBytes;
            s[k] = sb == 16 ? Read16(p, swap) : p[0];
        }
        if (planar)
            for (int k = 0; k < samples; ++k) planes[k] += sampleBytes;
        else
            interleaved += sampleBytes * samples;

        // rgb holds red, green, blue at the target's width.
        std::uint32_t rgb[3] = {};
        // For conversions that yield 8-bit values: a 16-bit target gets them times 257 (128 gives
        // 32896) and no gamma, an 8-bit target gets the gamma table.
        auto toTarget8 = [&](std::uint32_t v8, int k) {
            rgb[k] = tb == 16 ? Scale(v8, 8, 16) : Gamma8(v8);
        };
        switch (kind) {
            case ColourKind::Rgb: {
                // Brings the samples into red, green, blue order whatever the source's. A 16-bit
                // sample is reduced to 8 bits before the gamma lookup, because the table has 256
                // entries.
                std::uint32_t r = sourceBgr ? s[2] : s[0], g = s[1], b = sourceBgr ? s[0] : s[2];
                std::uint32_t c[3] = {r, g, b};
                for (int k = 0; k < 3; ++k)
                    rgb[k] = tb == 16 ? Scale(c[k], sb, 16) : Gamma8(Scale(c[k], sb, 8));
                break;
            }
            case ColourKind::Cmyk: {
                // Each ink is combined with black as 255 - c - k + c * k / 255, which is (255 - c)
                // * (255 - k) / 255 multiplied out. Ink 100 with black 50 gives 255 - 100 - 50 +
                // 19 = 124. The 16-bit form works at full width and reduces to 8 bits last.
                std::uint32_t key = s[3];
                for (int k = 0; k < 3; ++k) {
                    std::int64_t v;
                    if (sb == 8)
                        v = 255 - std::int64_t(s[k]) - key + std::int64_t(s[k]) * key / 255;
                    else
                        v = 255 - (std::int64_t(s[k]) + key - std::int64_t(s[k]) * key / 65535) * 255 / 65535;
                    toTarget8(Clamp8(v), k);
                }
                break;
            }
            case ColourKind::Lab: {
                double l = s[0];
                // Turns a lightness stored as 0..255 into the 0..100 that the formulas below
                // expect: 255 becomes 100. Without the flag the sample is taken as it stands.
                if (SourceFlags & LightnessPercent) l /= 2.55;
                double a, b;
                // Biased chroma has its zero at 128. Otherwise the low byte is a signed number:
                // 0xF6 is -10.
                if (SourceFlags & ChromaBiased) {
                    a = double(s[1]) - 128;
                    b = double(s[2]) - 128;
                } else {
                    a = static_cast<std::int8_t>(s[1] & 0xFF);
                    b = static_cast<std::int8_t>(s[2] & 0xFF);
                }
                double x, y, z;
                // Near black the cube law gives way to a straight line. The two meet at the limit:
                // 7.9996 / 903.3 and ((7.9996 + 16) / 116)^3 are both about 0.00886, so there is
                // no visible step.
                if (l < 7.9996) {
                    y = l / 903.3;
                    x = y + a / 3893.5;
                    z = y - b / 1557.4;
                } else {
                    double f = (l + 16) / 116;
                    x = std::pow(f + a / 500, 3);
                    y = f * f * f;
                    z = std::pow(f - b / 200, 3);
                }
                // x, y and z are relative to white, so the factors of each row add up to 1 or
                // nearly so: lightness 100 without chroma gives 1, 1, 1 and hence 255 in all
                // three. Colours outside the RGB range are clamped.
                std::uint8_t blue = Clamp8(Round(255 * (0.099 * x - 0.198 * y + 1.099 * z)));
                std::uint8_t green = Clamp8(Round(255 * (-0.952 * x + 1.893 * y + 0.059 * z)));
                std::uint8_t red = Clamp8(Round(255 * (2.998 * x - 1.458 * y - 0.541 * z)));
                // A 16-bit target receives the 8-bit result as it is.
                std::uint8_t c[3] = {red, green, blue};
                for (int k = 0; k < 3; ++k) rgb[k] = tb == 16 ? c[k] : Gamma8(c[k]);
                break;
            }
            case ColourKind::Ycc: {
                // With 16 bits on both sides the result is computed directly, keeping the full
                // width that the 256-entry tables would lose. The centres 40092 and 35209 are 156
                // and 137 times 257, the Photo YCC offsets widened to 16 bits.
                if (sb == 16 && tb == 16) {
                    double yy = 1.3584 * s[0];
                    double cb = double(s[1]) - 40092, cr = double(s[2]) - 35209;
                    auto clamp16 = [](double v) {
                        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(Round(v), 0, 65535));
                    };
                    rgb[2] = clamp16(yy + 2.2179 * cb);
                    rgb[1] = clamp16(yy - 0.9271435 * cr - 0.4302726 * cb);
                    rgb[0] = clamp16(yy + 1.8215 * cr);
                    break;
                }
                // All other width pairs work in 8 bits, as the chroma samples index the tables.
                // The sums can leave 0..255 and are clamped before the gamma lookup.
                std::int32_t yy = std::int32_t(Scale(s[0], sb, 8));
                std::uint32_t cb = Scale(s[1], sb, 8), cr = Scale(s[2], sb, 8);
                toTarget8(Clamp8(yy + redFromCr_[cr]), 0);
                toTarget8(Clamp8(yy + greenFromCb_[cb] + greenFromCr_[cr]), 1);
                toTarget8(Clamp8(yy + blueFromCb_[cb]), 2);
                break;
            }
        }
        // Every kind delivers red first, so the target's order is settled once, here.
        std::uint32_t ordered[3] = {rgb[0], rgb[1], rgb[2]};
        if (targetBgr) std::swap(ordered[0], ordered[2]);
        for (int k = 0; k < 3; ++k) {
            if (tb == 16)
                Write16(target + 2 * k, ordered[k], false);
            else
                target[k] = static_cast<std::uint8_t>(ordered[k]);
        }
        if (copyAlpha) {
            // Alpha is only scaled to the target's width and gets no gamma, being coverage rather
            // than light. At 16 bits it sits 6 bytes into the pixel, behind three samples.
            std::uint32_t alpha = Scale(s[3], sb, tb);
            if (tb == 16)
                Write16(target + 6, alpha, false);
            else
                target[3] = static_cast<std::uint8_t>(alpha);
        }
    }
}

// These wrappers give each combination the common signature that PrepareConversion stores as a
// member pointer. The two flags say whether the source and the target are in blue-first order.
void TColorManager::RowRGBToRGB(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Rgb, false, false);
}
void TColorManager::RowRGBToBGR(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Rgb, false, true);
}
void TColorManager::RowBGRToRGB(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Rgb, true, false);
}
void TColorManager::RowBGRToBGR(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Rgb, true, true);
}
// The source order flag has an effect for the RGB kind only, so it is false for CMYK, Lab and YCC.
void TColorManager::RowCMYKToRGB(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Cmyk, false, false);
}
void TColorManager::RowCMYKToBGR(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Cmyk, false, true);
}
void TColorManager::RowLabToRGB(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Lab, false, false);
}
void TColorManager::RowLabToBGR(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Lab, false, true);
}
void TColorManager::RowYCCToRGB(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Ycc, false, false);
}
void TColorManager::RowYCCToBGR(Sources s, std::uint8_t* t, std::uint32_t c, std::uint8_t m) {
    ConvertColourRow(s, t, c, m, ColourKind::Ycc, false, true);
}

// ---------------------------------------------------------------------------
// Palettes and pixel formats
// ---------------------------------------------------------------------------

TPaletteEntries TColorManager::CreateGrayscalePalette(bool minimumIsWhite) const {
    // One target pixel taken as an index decides the size, at most 256 entries. The setters refuse
    // zero bits and samples, so with values from them there are at least 2 entries and the
    // division below is valid.
    int bits = std::min(int(targetSampleBits_) * int(targetSamples_), 8);
    int count = 1 << bits;
    // For 4 bits that is 16 entries in steps of 255 / 15 = 17, from 0 to 255.
    int step = 255 / (count - 1);
    TPaletteEntries entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::uint8_t v = static_cast<std::uint8_t>(step * i);
        if (TargetFlags & GammaCorrect) v = gammaTable_[v];
        // The grey level, after gamma, is stored from the far end when the lowest index means
        // white; only the position changes.
        entries[minimumIsWhite ? count - 1 - i : i] = PaletteEntry{v, v, v, 0};
    }
    return entries;
}

TPaletteEntries TColorManager::CreateColorPalette(Sources sources, int dataFormat, int colourCount,
                                                  bool bgrOrder) const {
    // A negative count gives an empty palette and anything above 256 is cut to 256. The sources
    // must hold that many colours, as their length is not known here.
    int count = std::clamp(colourCount, 0, 256);
    // Formats 0, 1, 4 and 5 are interleaved, the others planar; 4 to 7 have 16-bit samples. An
    // unknown format or fewer than three planes for a planar one returns an empty palette instead
    // of raising.
    bool planar = dataFormat == 2 || dataFormat == 3 || dataFormat == 6 || dataFormat == 7;
    bool wide = dataFormat >= 4 && dataFormat <= 7;
    if (dataFormat < 0 || dataFormat > 7 || sources.size() < (planar ? 3u : 1u)) return {};
    const std::uint8_t* planes[3] = {};
    int n = 0;
    for (const void* p : sources)
        if (n < 3) planes[n++] = static_cast<const std::uint8_t*>(p);
    // Formats 1 and 5 have a fourth sample per colour, which is stepped over and not used.
    int stride = (dataFormat == 1 || dataFormat == 5) ? 4 : 3;
    std::size_t sampleBytes = wide ? 2 : 1;
    bool swap = SourceFlags & SwapBytes;

    auto component = [&](const std::uint8_t* p) {
        std::uint32_t v = wide ? Read16(p, swap) * 255 / 65535 : p[0];
        return Gamma8(v);
    };
    TPaletteEntries entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::uint8_t c[3];
        for (int k = 0; k < 3; ++k) {
            // In format 5, green of colour 2 is at (2 * 4 + 1) * 2 = 18 bytes; in format 6 it is 4
            // bytes into the second plane.
            const std::uint8_t* p = planar ? planes[k] + i * sampleBytes : planes[0] + (i * stride + k) * sampleBytes;
            c[k] = component(p);
        }
        entries[i] = bgrOrder ? PaletteEntry{c[2], c[1], c[0], 0} : PaletteEntry{c[0], c[1], c[2], 0};
    }
    return entries;
}

int TColorManager::PixelFormatFor(int side) const {
    // Side 0 asks about the source, any other value about the target.
    int bits = side == 0 ? sourceSampleBits_ : targetSampleBits_;
    int samples = side == 0 ? sourceSamples_ : targetSamples_;
    // Answers the pixel depth that can hold the data, 0 when none fits. Depths are rounded to what
    // is offered: single samples of 2 to 4 bits give 4, of 8 to 16 bits give 8, while 5 to 7 bits,
    // and two samples a pixel, give 0.
    switch (samples) {
        case 1:
            if (bits == 1) return 1;
            if (bits >= 2 && bits <= 4) return 4;
            if (bits >= 8 && bits <= 16) return 8;
            return 0;
        case 3:
            return bits <= 5 ? 15 : 24;
        case 4:
            return bits >= 8 ? 32 : 0;
        default:
            return 0;
    }
}
