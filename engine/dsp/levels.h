// The level effects: amplify, normalize, fades and envelope, invert, silence
// and reverse. None changes the length.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/dsp/dsp.h"

namespace dsp {

// Amplify: every sample times Gain / 100. Gain is in percent as typed (the
// dialog accepts 0 to 999): 100 leaves the signal unchanged, 200 doubles it,
// 0 silences it; any finite value is taken (a negative one also inverts).
std::unique_ptr<Processor> MakeAmplify(const AudioFormat& Format, float Gain);

// Normalize: scales the signal so that its highest peak (largest absolute
// sample) reaches PeakLevel percent of full scale (the dialog accepts 0 to
// 500; 500 makes the peak five times full scale, which is kept as it is). A
// negative level counts as 0. A silent signal stays as it is; so does one
// whose peak is below the smallest normal float (a denormal).
// - Flags -1 (what the program passes): one gain for all channels, so the
//   balance stays; any other value: each channel is scaled on its own.
// Normalize needs the whole signal before it can give the first sample: in a
// stream everything is held until Flush (refused beyond kMaxValues).
std::unique_ptr<Processor> MakeNormalize(const AudioFormat& Format, float PeakLevel, int Flags);

// Fade (Fade In is 0 -> 100, Fade Out 100 -> 0, Cross Fade the dialog's two
// values): the gain runs in a straight line from Initial percent at the first
// frame to Final percent at the last, over the whole signal; both are the
// Cross Fade dialog's sliders and clamped to 0..100. A stream must say its
// length in TotalFrames (the gain stays at Final past it); ApplyWhole uses
// the signal's own length.
std::unique_ptr<Processor> MakeFade(const AudioFormat& Format, float Initial, float Final,
                                    std::uint64_t TotalFrames = 0);

// Envelope: Factors are gains (1.0 unchanged) spread evenly over the signal,
// the first at the first frame and the last at the last frame, with straight
// lines between them (one factor is a constant gain; none leaves the signal
// unchanged). The program passes 100000 factors made from the curve drawn in
// dB. TotalFrames as for MakeFade. A factor that is not finite is refused.
std::unique_ptr<Processor> MakeEnvelope(const AudioFormat& Format, std::span<const float> Factors,
                                        std::uint64_t TotalFrames = 0);

// Invert: every sample's sign flipped.
std::unique_ptr<Processor> MakeInvert(const AudioFormat& Format);

// Silence: every sample 0, the length kept.
std::unique_ptr<Processor> MakeSilence(const AudioFormat& Format);

// Reverse: the frames in the opposite order (the channels of a frame stay
// together). In a stream everything is held until Flush (refused beyond
// kMaxValues).
std::unique_ptr<Processor> MakeReverse(const AudioFormat& Format);

}  // namespace dsp
