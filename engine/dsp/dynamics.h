// The dynamics effects: the compressor and the noise reduction (a downward
// expander). Both follow the level of the signal, measured over all channels
// together (the loudest channel counts), and give every channel the same
// gain, so the stereo image stays. They keep the length and run in blocks
// exactly as on the whole signal.
#pragma once

#include <memory>

#include "engine/dsp/dsp.h"

namespace dsp {

// Dynamic Range Compressor (preview id 1).
// - Threshold: dB of full scale, -40..0 (clamped). The level compared with
//   it is the RMS level over about 10 ms, so a full-scale sine measures -3 dB.
// - Rate: how much of the level above the threshold is taken away, 0..100 %
//   (clamped): the output level is Threshold + (level - Threshold) x
//   (1 - Rate / 100). 0 % changes nothing, 50 % is a 2:1 compressor, 100 % a
//   limiter that holds the level at the threshold. Below the threshold the
//   signal is untouched; there is no make-up gain.
// - Mix: the share of the compressed signal in percent, the rest being the
//   original; the program always passes 100.0. Clamped to 0..100.
// The gain follows a rising level within about 5 ms and recovers within
// about 100 ms.
struct CompressorParams {
    float Threshold = -10;
    float Rate = 50;
    float Mix = 100;
};
std::unique_ptr<Processor> MakeCompressor(const AudioFormat& Format,
                                          const CompressorParams& Params);

// Noise Reduction (preview id 9): a downward expander. Signal whose level is
// below the threshold is taken as noise and attenuated; louder signal passes
// unchanged.
// - Threshold: dB of full scale, -96..10 (clamped), compared with the
//   signal's level: its mean square over about 10 ms, which follows a rise
//   within half a millisecond, so it sits near the peaks (a sine measures close
//   to its peak level, noise a few dB above its RMS level).
// - Rate: how far noise is attenuated at most, 1..100 % (clamped): by Rate
//   percent of its amplitude, 20 log10(1 - Rate / 100) dB (99 % is -40 dB,
//   25 % -2.5 dB, 100 % silences it, -120 dB). The attenuation grows by 3 dB
//   for every dB the level lies below the threshold (a 1:4 expander) until it
//   reaches that limit, so the gain has no step at the threshold.
// - RmsTime: how fast the gain follows: the time constant in ms with which
//   the attenuation sets in once the level has fallen, 0..1000 (clamped); 0
//   follows at once. The gain lifts again within half a millisecond when the
//   level rises, and it looks 3 ms ahead, so it has opened when a sound starts
//   and the start is not cut (a stream holds those 3 ms back until Flush).
// "Cassette Noise Reduce" is (-13, 99, 55), "Voice Breath Reduce" (-30, 25,
// 30), "Expand -30dB" (-30, 100, 100).
struct NoiseReductionParams {
    float Threshold = -13;
    float Rate = 99;
    float RmsTime = 55;
};
std::unique_ptr<Processor> MakeNoiseReduction(const AudioFormat& Format,
                                              const NoiseReductionParams& Params);

}  // namespace dsp
