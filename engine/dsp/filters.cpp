/*
 * Builds the filter effects as one processor type that runs a chain of biquad sections, then a
 * plain gain, then a blend with the unfiltered input. Each factory checks the format and the
 * numbers, sorts the frequency into below, inside or above the usable band, and designs sections
 * when it lies inside. Outside the band it falls back to a processor with no sections, whose gain
 * alone gives pass-through, silence or a flat level change. The sections are fixed at
 * construction; what changes from block to block lives in the processor's chain and its copy of
 * the input.
 */
#include "engine/dsp/filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/dsp/biquad.h"

namespace dsp {

namespace {

// A chain of sections, then a plain gain, then the mix with the original.
class FilterProcessor final : public InPlaceProcessor {
public:
    // With an empty section list the processor is a pure gain, which is how the out-of-band cases
    // are built. Gain is a linear factor, not dB, and Mix a share from 0 to 1, not percent.
    FilterProcessor(const AudioFormat& Format, std::vector<Biquad> Sections, double Gain = 1,
                    double Mix = 1)
        : InPlaceProcessor(Format), chain_(std::move(Sections), Channels()), gain_(Gain),
          mix_(Mix) {}

protected:
    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t n = Frames * Channels();
        // The chain overwrites Data, so the original has to be copied before it runs. At a mix of
        // 1 the copy is not needed and is skipped.
        if (mix_ != 1) dry_.assign(Data, Data + n);
        chain_.Process(Data, Frames);
        if (gain_ != 1) {
            const float g = static_cast<float>(gain_);
            for (std::size_t i = 0; i < n; ++i) Data[i] *= g;
        }
        if (mix_ != 1) {
            // The two weights add up to 1: a mix of 0.25 gives a quarter of the filtered sample
            // plus three quarters of the original.
            const float wet = static_cast<float>(mix_), dry = static_cast<float>(1 - mix_);
            for (std::size_t i = 0; i < n; ++i) Data[i] = wet * Data[i] + dry * dry_[i];
        }
    }

private:
    BiquadChain chain_;
    double gain_;
    double mix_;
    // The current block's input, filled only when mix_ is not 1 and overwritten by the next block.
    FloatArray dry_;
};

// No sections, a gain of 1 and a mix of 1, so both sample loops are skipped.
std::unique_ptr<Processor> Unchanged(const AudioFormat& Format) {
    return std::make_unique<FilterProcessor>(Format, std::vector<Biquad>{});
}

std::unique_ptr<Processor> Silence(const AudioFormat& Format) {
    return std::make_unique<FilterProcessor>(Format, std::vector<Biquad>{}, 0.0);
}

// Where a frequency stands for a design: below the band (0 or less), inside
// it, or at the Nyquist frequency or above. Frequencies within a hair of the
// Nyquist frequency count as at it, where the designs lose their precision.
enum class Place { Below, Inside, Above };

Place Where(double Frequency, double Rate) {
    if (Frequency <= 0) return Place::Below;
    if (Frequency >= Rate / 2 * 0.999) return Place::Above;
    return Place::Inside;
}

// Applied after Where has judged the raw value: 0.5 Hz counts as Inside and is then designed as 1
// Hz, while 0 never gets this far.
double DesignFrequency(double Frequency) { return std::max(Frequency, 1.0); }

// Amplitude ratio for a level in dB: 20 dB gives 10, -20 dB gives 0.1.
double FromDb(double Db) { return std::pow(10.0, Db / 20); }

}  // namespace

// The clamp comes first, so the order stays within 1..8 whatever is passed. lround takes halves
// away from zero: 50 gives 3.5, which rounds to 4, hence order 5.
int OrderFromSteepness(float Steepness) {
    return 1 + static_cast<int>(std::lround(Clamp(Steepness, 0, 100) * 7 / 100));
}

// Each sixth of the slider doubles Q, so equal steps narrow the band by equal ratios; the clamp
// keeps Q within 0.5..32.
double QFromSteepness(float Steepness) {
    return 0.5 * std::exp2(Clamp(Steepness, 0, 100) * 6 / 100);
}

// The 0.1 offset keeps the slope above zero at the slider's low end; 50 gives 0.55.
double ShelfSlopeFromSteepness(float Steepness) {
    return 0.1 + 0.9 * Clamp(Steepness, 0, 100) / 100;
}

std::unique_ptr<Processor> MakeHighPass(const AudioFormat& Format, const HighPassParams& Params) {
    CheckFormat(Format);
    CheckFinite({Params.Frequency, Params.Mix});
    const double rate = Format.SampleRate, mix = Clamp(Params.Mix, 0, 100) / 100;
    switch (Where(Params.Frequency, rate)) {
    case Place::Below:
        return Unchanged(Format);
    case Place::Above:
        // The filtered part is silent here, but the mix still applies: at Mix 25 the original
        // remains at 0.75 of its level.
        return std::make_unique<FilterProcessor>(Format, std::vector<Biquad>{}, 0.0, mix);
    case Place::Inside:
        break;
    }
    return std::make_unique<FilterProcessor>(
        Format, ButterworthHighPass(4, DesignFrequency(Params.Frequency), rate), 1.0, mix);
}

std::unique_ptr<Processor> MakeLowPass(const AudioFormat& Format, const LowPassParams& Params) {
    CheckFormat(Format);
    CheckFinite({Params.Frequency, Params.Steepness});
    const double rate = Format.SampleRate;
    switch (Where(Params.Frequency, rate)) {
    case Place::Below:
        return Silence(Format);
    case Place::Above:
        return Unchanged(Format);
    case Place::Inside:
        break;
    }
    return std::make_unique<FilterProcessor>(
        Format,
        ButterworthLowPass(OrderFromSteepness(Params.Steepness),
                           DesignFrequency(Params.Frequency), rate));
}

std::unique_ptr<Processor> MakeBandPass(const AudioFormat& Format, const BandPassParams& Params) {
    CheckFormat(Format);
    CheckFinite({Params.Frequency, Params.Steepness});
    const double rate = Format.SampleRate;
    const int order = OrderFromSteepness(Params.Steepness);
    if (Params.Frequency <= 0) return Silence(Format);
    const double centre = DesignFrequency(Params.Frequency);
    // Dividing and multiplying by sqrt 2 puts the edges a factor of 2 apart: a centre of 1000 Hz
    // gives about 707 and 1414 Hz.
    const double low = centre / std::numbers::sqrt2, high = centre * std::numbers::sqrt2;
    // The lower edge must be tested first, because whenever it is past the limit the upper one is
    // too. At 44100 the high-pass takes over from a centre of about 15576 Hz and silence from
    // about 31152 Hz.
    if (Where(low, rate) == Place::Above) return Silence(Format);
    if (Where(high, rate) == Place::Above)
        return std::make_unique<FilterProcessor>(Format, ButterworthHighPass(order, low, rate));
    return std::make_unique<FilterProcessor>(Format,
                                             ButterworthBandPass(order, low, high, rate));
}

std::unique_ptr<Processor> MakeNotch(const AudioFormat& Format, const NotchParams& Params) {
    CheckFormat(Format);
    CheckFinite({Params.Frequency, Params.Steepness});
    const double rate = Format.SampleRate;
    if (Where(Params.Frequency, rate) != Place::Inside) return Unchanged(Format);
    return std::make_unique<FilterProcessor>(
        Format, std::vector<Biquad>{NotchSection(DesignFrequency(Params.Frequency),
                                                 QFromSteepness(Params.Steepness), rate)});
}

std::unique_ptr<Processor> MakeLowShelf(const AudioFormat& Format, const LowShelfParams& Params) {
    CheckFormat(Format);
    CheckFinite({Params.Gain, Params.Frequency, Params.Steepness});
    const double rate = Format.SampleRate, gain = Clamp(Params.Gain, -90, 90);
    switch (Where(Params.Frequency, rate)) {
    case Place::Below:
        return Unchanged(Format);
    case Place::Above:
        // The shelf designs take the gain in dB, whereas the processor's own gain is linear, hence
        // the conversion: -10 dB becomes about 0.316.
        return std::make_unique<FilterProcessor>(Format, std::vector<Biquad>{}, FromDb(gain));
    case Place::Inside:
        break;
    }
    return std::make_unique<FilterProcessor>(
        Format, std::vector<Biquad>{LowShelfSection(DesignFrequency(Params.Frequency),
                                                    ShelfSlopeFromSteepness(Params.Steepness),
                                                    gain, rate)});
}

std::unique_ptr<Processor> MakeHighShelf(const AudioFormat& Format,
                                         const HighShelfParams& Params) {
    CheckFormat(Format);
    CheckFinite({Params.Gain, Params.Frequency, Params.Steepness});
    const double rate = Format.SampleRate, gain = Clamp(Params.Gain, -90, 90);
    switch (Where(Params.Frequency, rate)) {
    case Place::Below:
        // The cases are swapped against the low shelf: with the corner below the band, the whole
        // signal lies above it and takes the gain.
        return std::make_unique<FilterProcessor>(Format, std::vector<Biquad>{}, FromDb(gain));
    case Place::Above:
        return Unchanged(Format);
    case Place::Inside:
        break;
    }
    return std::make_unique<FilterProcessor>(
        Format, std::vector<Biquad>{HighShelfSection(DesignFrequency(Params.Frequency),
                                                     ShelfSlopeFromSteepness(Params.Steepness),
                                                     gain, rate)});
}

std::unique_ptr<Processor> MakePeakEQ(const AudioFormat& Format, const PeakEQParams& Params) {
    CheckFormat(Format);
    CheckFinite({Params.Gain, Params.Frequency, Params.Steepness});
    const double rate = Format.SampleRate, gain = Clamp(Params.Gain, -90, 90);
    // A peak of 0 dB changes nothing, so no section is run for it.
    if (Where(Params.Frequency, rate) != Place::Inside || gain == 0) return Unchanged(Format);
    return std::make_unique<FilterProcessor>(
        Format, std::vector<Biquad>{PeakingSection(DesignFrequency(Params.Frequency),
                                                   QFromSteepness(Params.Steepness), gain,
                                                   rate)});
}

std::unique_ptr<Processor> MakeEqualizer(const AudioFormat& Format, std::span<const float> Gains,
                                         std::span<const float> Frequencies) {
    CheckFormat(Format);
    // The loops below index both spans with one counter, so the lengths must agree before anything
    // is read.
    if (Gains.size() != Frequencies.size())
        throw EDspError(L"The equalizer has %u gains but %u frequencies.",
                        {static_cast<std::uint64_t>(Gains.size()),
                         static_cast<std::uint64_t>(Frequencies.size())});
    if (Gains.size() > 64)
        throw EDspError(L"The equalizer takes at most 64 bands, not %u.",
                        {static_cast<std::uint64_t>(Gains.size())});
    for (std::size_t i = 0; i < Gains.size(); ++i) CheckFinite({Gains[i], Frequencies[i]});

    const double rate = Format.SampleRate;
    std::vector<Biquad> sections;
    for (std::size_t i = 0; i < Gains.size(); ++i) {
        const double gainDb = Clamp(Gains[i], -1.8, 1.8) * 10;
        const double f = Frequencies[i];
        // A skipped band adds no section, but its centre still counts as a neighbour below, so
        // moving one band's gain never alters another band's width.
        if (gainDb == 0 || Where(f, rate) != Place::Inside) continue;
        // Octaves to the nearest other centre below and above; the band
        // reaches halfway to each (one octave wide for octave-spaced bands).
        double below = 0, above = 0;
        for (std::size_t j = 0; j < Frequencies.size(); ++j) {
            const double other = Frequencies[j];
            // Centres at or below 0 have no logarithm and are left out. A centre equal to this one
            // gives 0 octaves and matches neither test below.
            if (j == i || !(other > 0)) continue;
            const double octaves = std::log2(other / DesignFrequency(f));
            if (octaves < 0 && (below == 0 || -octaves < below)) below = -octaves;
            if (octaves > 0 && (above == 0 || octaves < above)) above = octaves;
        }
        // With neighbours on both sides the width is the mean of the two distances; an end band
        // has one side at 0 and takes the other. In the program's list, 4000 Hz has 1 octave below
        // and 0.585 above, so about 0.79.
        double width = below > 0 && above > 0 ? (below + above) / 2 : std::max(below, above);
        if (width == 0) width = 1;
        // The limits hold Q between about 0.67 (two octaves) and 8.65 (a sixth of an octave),
        // however far apart or close the centres are.
        width = Clamp(width, 1.0 / 6, 2);
        const double spread = std::exp2(width);
        // Q from a bandwidth in octaves: one octave gives sqrt 2 / 1 = 1.41, and 0.585 octaves, a
        // ratio of 1.5, gives 1.22 / 0.5 = 2.45.
        const double q = std::sqrt(spread) / (spread - 1);
        sections.push_back(PeakingSection(DesignFrequency(f), q, gainDb, rate));
    }
    return std::make_unique<FilterProcessor>(Format, std::move(sections));
}

}  // namespace dsp
