// The filter effects: high-pass, low-pass, band-pass, notch, the two
// shelves, the peak filter and the 12-band equalizer. All keep the length,
// have no latency and no tail worth keeping, and run in blocks exactly as on
// the whole signal.
//
// Frequencies (Hz) are taken as typed (the filter dialogs accept 0 to 99999):
// a frequency at or above half the sample rate (the Nyquist frequency) or at
// or below 0 is no error; each filter says what it does there. Frequencies
// between 0 and 1 Hz act as 1 Hz.
#pragma once

#include <memory>
#include <span>

#include "engine/dsp/dsp.h"

namespace dsp {

// Steepness, the filter dialogs' slider (0..100 %), means:
// - for the low-pass and band-pass filters the order of the Butterworth
//   filter, 1 + round(Steepness x 7 / 100): 0 % is order 1 (6 dB per octave),
//   50 % order 5 (30 dB per octave), 100 % order 8 (48 dB per octave). A tone
//   one octave past the corner is at least 6 dB x order down.
int OrderFromSteepness(float Steepness);
// - for the notch and the peak filter the narrowness, as the quality Q =
//   0.5 x 2^(Steepness x 6 / 100): 0 % is Q 0.5 (about 2.5 octaves wide), 50 %
//   Q 4 (a third of an octave), 100 % Q 32.
double QFromSteepness(float Steepness);
// - for the shelves the slope of the transition, 0.1 + 0.9 x Steepness / 100:
//   0 % spreads it over several octaves, 100 % is the steepest second-order
//   shelf without overshoot (12 dB per octave at most).
double ShelfSlopeFromSteepness(float Steepness);

// High-pass filter ("High-Pass Filter", preview id 3): a 4th-order
// Butterworth high-pass (24 dB per octave), -3 dB at Frequency.
// - Frequency: 0 or less passes the signal unchanged; at or above the
//   Nyquist frequency nothing passes (silence).
// - Mix: the share of the filtered signal in percent, the rest being the
//   original: the program always passes 100.0 (only the filtered signal).
//   Clamped to 0..100.
struct HighPassParams {
    float Frequency = 200;
    float Mix = 100;
};
std::unique_ptr<Processor> MakeHighPass(const AudioFormat& Format, const HighPassParams& Params);

// Low-pass filter: Butterworth, -3 dB at Frequency, order from Steepness.
// Frequency 0 or less passes nothing (silence); at or above the Nyquist
// frequency the signal passes unchanged.
struct LowPassParams {
    float Frequency = 10000;
    float Steepness = 50;
};
std::unique_ptr<Processor> MakeLowPass(const AudioFormat& Format, const LowPassParams& Params);

// Band-pass filter: a Butterworth band-pass one octave wide centred on
// Frequency (flat from Frequency / sqrt 2 to Frequency x sqrt 2, -3 dB at
// those edges), its skirts of the order Steepness gives. Where the upper edge
// reaches the Nyquist frequency it is a high-pass from the lower edge; where
// the lower edge does, or Frequency is 0 or less, nothing passes (silence).
struct BandPassParams {
    float Frequency = 10000;
    float Steepness = 50;
};
std::unique_ptr<Processor> MakeBandPass(const AudioFormat& Format, const BandPassParams& Params);

// Notch filter: removes Frequency completely, with a width set by Steepness
// (steeper is narrower). Frequency 0 or less, or at or above the Nyquist
// frequency, leaves the signal unchanged.
struct NotchParams {
    float Frequency = 10000;
    float Steepness = 50;
};
std::unique_ptr<Processor> MakeNotch(const AudioFormat& Format, const NotchParams& Params);

// Low shelf: every frequency well below Frequency is raised (or lowered) by
// Gain dB, frequencies well above it are unchanged; Frequency is the middle
// of the transition (half the gain in dB). Gain is clamped to -90..90 dB.
// Frequency 0 or less leaves the signal unchanged; at or above the Nyquist
// frequency the whole signal takes the gain.
struct LowShelfParams {
    float Gain = -10;
    float Frequency = 10000;
    float Steepness = 50;
};
std::unique_ptr<Processor> MakeLowShelf(const AudioFormat& Format, const LowShelfParams& Params);

// High shelf: the mirror of the low shelf; frequencies well above Frequency
// take Gain dB. Frequency 0 or less gives the whole signal the gain; at or
// above the Nyquist frequency the signal is unchanged.
struct HighShelfParams {
    float Gain = -10;
    float Frequency = 10000;
    float Steepness = 50;
};
std::unique_ptr<Processor> MakeHighShelf(const AudioFormat& Format,
                                         const HighShelfParams& Params);

// Peak EQ: raises (or lowers) the band around Frequency by Gain dB (clamped
// to -90..90), its width set by Steepness (steeper is narrower); far from it
// the signal is unchanged. Frequency 0 or less, or at or above the Nyquist
// frequency, leaves the signal unchanged.
struct PeakEQParams {
    float Gain = -10;
    float Frequency = 10000;
    float Steepness = 50;
};
std::unique_ptr<Processor> MakePeakEQ(const AudioFormat& Format, const PeakEQParams& Params);

// Equalizer: one peak filter per band, all in a chain. Gains[i] is band i's
// gain in units of 10 dB, because the dialog's slider value (tenths of a dB,
// -180..180) arrives divided by 100: 1.2 is +12 dB, -1.8 is -18 dB; clamped
// to -1.8..1.8. Frequencies[i] is band i's centre in Hz (the program passes
// 31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000).
// Each band is as wide as the distance to its neighbouring centres (one
// octave for octave-spaced bands), so a band raises its own centre by its
// gain and leaves distant frequencies alone. Bands at 0 Hz or below, at or
// above the Nyquist frequency, or with a gain of 0 do nothing. The two arrays
// must have the same length, at most 64 bands (EDspError otherwise).
std::unique_ptr<Processor> MakeEqualizer(const AudioFormat& Format, std::span<const float> Gains,
                                         std::span<const float> Frequencies);

}  // namespace dsp
