// TColorManager: converts rows of pixel samples from a source description
// (colour scheme, bits per sample, samples per pixel, flags) into rows of a
// device-independent bitmap described by a target description, applying a
// gamma table on the way, and builds palettes. The second PNG reader owns one
// per picture.
//
// Palettes come back as lists of entries; turning them into a system palette
// object is the bitmap classes' business.
#pragma once

#include "platform/rtl/sysutils.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Colour schemes, in this order (converters test ranges of it).
enum ColourScheme : std::uint8_t {
    SchemeUnknown,
    SchemeIndexed,
    SchemeGrey,
    SchemeGreyAlpha,
    SchemeRGB,
    SchemeRGBA,
    SchemeBGR,
    SchemeBGRA,
    SchemeCMY,
    SchemeCMYK,
    SchemeCIELab,
    SchemeYCbCr,
    SchemePhotoYCC,
};

// Conversion flags, one set for the source side and one for the target.
enum ConversionFlag : std::uint8_t {
    AlphaPresent = 1,
    GammaCorrect = 2,
    SwapBytes = 4,         // 16-bit samples are big-endian
    LightnessPercent = 8,  // an L*a*b* lightness byte runs 0..255 and is divided by 2.55
    ChromaBiased = 16,     // a* and b* are stored with a bias of 128
};
using ConversionFlags = std::uint8_t;

// One palette entry, in the order of a logical palette (red, green, blue,
// flags).
struct PaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
using TPaletteEntries = std::vector<PaletteEntry>;

class EColorConversionError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const wchar_t* SInvalidColorDepth =
    L"Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
inline constexpr const wchar_t* SInvalidSampleCount =
    L"Sample count per pixel does not correspond to the given color scheme.";
inline constexpr const wchar_t* SIndexedNotSupported =
    L"Conversion between indexed and non-indexed pixel formats is not supported.";
inline constexpr const wchar_t* SConversionImpossible = L"Color conversion failed. Could not find a proper method.";

// Raises EColorConversionError with message.
[[noreturn]] void RaiseConversionError(const wchar_t* message);

class TColorManager {
public:
    // The row pointers of ConvertRow: one pointer for interleaved samples, or
    // one pointer per sample plane.
    using Sources = std::initializer_list<const void*>;

    // RGB 8-bit, 3 samples into BGR 8-bit, 3 samples; gamma table for image
    // gamma 1.0 and screen gamma 2.2; no flags.
    TColorManager();

    // --- Description --------------------------------------------------------
    // Bits per sample: 1 to 16 are accepted; 0 and above 16 raise
    // SInvalidColorDepth. A change marks the manager changed.
    std::uint8_t SourceSampleBits() const { return sourceSampleBits_; }
    void SetSourceSampleBits(std::uint8_t bits);
    std::uint8_t TargetSampleBits() const { return targetSampleBits_; }
    void SetTargetSampleBits(std::uint8_t bits);
    // Samples per pixel: 1 to 4 are accepted; 0 and above 4 raise
    // SInvalidSampleCount.
    std::uint8_t SourceSamples() const { return sourceSamples_; }
    void SetSourceSamples(std::uint8_t samples);
    std::uint8_t TargetSamples() const { return targetSamples_; }
    void SetTargetSamples(std::uint8_t samples);
    // Any scheme is accepted; the next ConvertRow decides whether a converter
    // exists.
    ColourScheme SourceScheme() const { return sourceScheme_; }
    void SetSourceScheme(ColourScheme scheme);
    ColourScheme TargetScheme() const { return targetScheme_; }
    void SetTargetScheme(ColourScheme scheme);
    // The flag sets, written directly by the user of the manager.
    ConversionFlags SourceFlags = 0;
    ConversionFlags TargetFlags = 0;
    // Whether the description changed since the converter was chosen.
    bool Changed() const { return changed_; }

    // --- Gamma ----------------------------------------------------------------
    // Rebuilds the gamma table at once for the current sample widths: values
    // not above 0 become 1.0 (image) and 2.2 (screen); entry i of the input
    // range d is round((i / d) ^ (1 / (image x screen)) x m), halves to even,
    // with d and m 255, or 2^TargetSampleBits - 1 when the source (for d) or
    // the target (for m) has fewer than 8 bits per sample.
    void SetGamma(float imageGamma, float screenGamma);
    float ImageGamma() const { return imageGamma_; }
    float ScreenGamma() const { return screenGamma_; }
    const std::array<std::uint8_t, 256>& GammaTable() const { return gammaTable_; }

    // --- Conversion -------------------------------------------------------------
    // Converts count target pixels. Bit 7 of mask stands for the first target
    // pixel, rotating right by one bit per pixel: a set bit converts the next
    // source pixel into the target pixel, a clear bit leaves the target pixel
    // as it is and the source where it is. The target always moves on by one
    // pixel. Chooses the converter first when the description changed; raises
    // EColorConversionError when the pair of descriptions has none, and
    // SInvalidSampleCount when a scheme needs more samples a pixel than
    // SourceSamples or TargetSamples say (grey with alpha 2; colours 3, or 4
    // for CMYK and with alpha). Rows must hold the samples the description
    // and count call for.
    void ConvertRow(Sources sources, void* target, std::uint32_t count, std::uint8_t mask);

    // --- Palettes -----------------------------------------------------------------
    // A grey ramp of 2^min(TargetSampleBits x TargetSamples, 8) entries in
    // steps of 255 div (count - 1), through the gamma table with GammaCorrect
    // in TargetFlags; minimumIsWhite reverses it.
    TPaletteEntries CreateGrayscalePalette(bool minimumIsWhite) const;
    // A palette of min(colourCount, 256) colours read from sources in
    // dataFormat: 0 interleaved 8-bit triples, 1 interleaved 8-bit quadruples
    // (fourth byte skipped), 2 and 3 three 8-bit planes, 4 and 5 interleaved
    // 16-bit triples and quadruples, 6 and 7 three 16-bit planes. Triples are
    // red, green, blue, or blue, green, red with bgrOrder. 8-bit components
    // pass through the gamma table with GammaCorrect in TargetFlags; 16-bit
    // ones are scaled to 8 bits (swapped with SwapBytes in SourceFlags) and
    // then the same.
    TPaletteEntries CreateColorPalette(Sources sources, int dataFormat, int colourCount, bool bgrOrder) const;

    // Bits per pixel of the platform pixel format that fits one side (0 the
    // source, 1 the target): with 1 sample 1 bit -> 1, 2 to 4 -> 4, 8 to 16
    // -> 8; with 3 samples 1 to 5 bits -> 15, other -> 24; with 4 samples of
    // at least 8 bits -> 32; everything else 0, the custom format.
    int PixelFormatFor(int side) const;

private:
    using RowConverter = void (TColorManager::*)(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);

    void PrepareConversion();
    void BuildYCCTables(int crOffset, int cbOffset);
    std::uint8_t Gamma8(std::uint32_t value) const;

    void RowIndexedNarrow(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowIndexed16To16(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowIndexed16ToNarrow(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowIndexedNarrowTo16(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowGrey(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowRGBToRGB(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowRGBToBGR(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowBGRToRGB(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowBGRToBGR(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowCMYKToRGB(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowCMYKToBGR(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowLabToRGB(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowLabToBGR(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowYCCToRGB(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);
    void RowYCCToBGR(Sources, std::uint8_t*, std::uint32_t, std::uint8_t);

    // The colour converters share one loop; kind picks the per-pixel rule.
    enum class ColourKind { Rgb, Cmyk, Lab, Ycc };
    void ConvertColourRow(Sources sources, std::uint8_t* target, std::uint32_t count, std::uint8_t mask,
                          ColourKind kind, bool sourceBgr, bool targetBgr);

    bool changed_ = true;
    std::uint8_t sourceSampleBits_ = 8;
    std::uint8_t targetSampleBits_ = 8;
    std::uint8_t sourceSamples_ = 3;
    std::uint8_t targetSamples_ = 3;
    float imageGamma_ = 1.0f;
    float screenGamma_ = 2.2f;
    std::array<std::uint8_t, 256> gammaTable_{};
    std::array<float, 3> lumaWeights_{0.299f, 0.587f, 0.114f};
    std::array<std::int32_t, 256> redFromCr_{};
    std::array<std::int32_t, 256> blueFromCb_{};
    std::array<std::int32_t, 256> greenFromCr_{};
    std::array<std::int32_t, 256> greenFromCb_{};
    ColourScheme sourceScheme_ = SchemeRGB;
    ColourScheme targetScheme_ = SchemeBGR;
    RowConverter rowConverter_ = nullptr;
};
