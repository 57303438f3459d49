// Second-order filter sections and the designs the filter effects are made
// of. Coefficients and state are doubles, so that low corners at high rates
// keep their shape.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace dsp {

// One section, normalised so that a0 is 1:
//   y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]
// A first-order section has b2 = a2 = 0.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // The complex response at the normalised angular frequency W (radians per
    // sample, 0..pi).
    std::complex<double> Response(double W) const;
    // The section scaled so that its magnitude at W is 1.
    Biquad NormalisedAt(double W) const;
};

// A chain of sections run over interleaved samples, with one state per
// channel. Processing continues the stream where the last block ended.
class BiquadChain {
public:
    BiquadChain() = default;
    BiquadChain(std::vector<Biquad> Sections, std::size_t Channels);

    bool Empty() const { return sections_.empty(); }
    // Magnitude of the whole chain at W (radians per sample).
    double Magnitude(double W) const;

    // Filters Frames interleaved frames of Channels channels in place.
    void Process(float* Data, std::size_t Frames);

private:
    std::vector<Biquad> sections_;
    std::size_t channels_ = 0;
    // Two state values per section and channel (transposed direct form II),
    // channel-major so one channel's chain is contiguous.
    std::vector<double> state_;
};

// --- Designs -----------------------------------------------------------------
// Frequencies are in Hz at the rate Rate and must lie strictly between 0 and
// Rate / 2; the callers handle the ends. Butterworth designs are made from
// the analog prototype by the bilinear transform with the corners pre-warped,
// so the corners fall where they are asked for.

// Butterworth low-pass of Order (1..8): -3 dB at Corner, falling 6 dB per
// octave and order above it; unity gain at 0 Hz.
std::vector<Biquad> ButterworthLowPass(int Order, double Corner, double Rate);
// Butterworth high-pass of Order (1..8), the mirror of the low-pass.
std::vector<Biquad> ButterworthHighPass(int Order, double Corner, double Rate);
// Butterworth band-pass from a low-pass prototype of Order (1..8): flat
// between Low and High (-3 dB there), unity at their geometric mean, skirts
// at least 6 dB per octave and order steep.
std::vector<Biquad> ButterworthBandPass(int Order, double Low, double High, double Rate);

// Second-order sections of the common cookbook forms. Q is the quality
// (centre frequency over bandwidth); Slope the shelf slope (0 < Slope <= 1,
// 1 the steepest without overshoot); gains in dB.
Biquad PeakingSection(double Centre, double Q, double GainDb, double Rate);
Biquad NotchSection(double Centre, double Q, double Rate);
Biquad LowShelfSection(double Corner, double Slope, double GainDb, double Rate);
Biquad HighShelfSection(double Corner, double Slope, double GainDb, double Rate);

}  // namespace dsp
