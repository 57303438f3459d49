// The modulation effects: phaser, flanger, chorus and vibrato. Each sweeps
// something with a slow oscillator (a sine); they keep the length and run in
// blocks exactly as on the whole signal. Where a sweep phase is given it is
// the oscillator's offset between channels: the first channel starts at 0
// degrees, the second at SweepPhase, the third at twice that, so a mono
// signal ignores it and 180 puts the two sides of a stereo signal in
// opposition. Percent parameters are clamped to 0..100, phases to 0..359.
#pragma once

#include <memory>

#include "engine/dsp/dsp.h"

namespace dsp {

// Phaser (preview id 12): six all-pass stages whose turning frequency sweeps
// between 200 Hz and 4 kHz (at most 45 % of the sample rate); mixed with the
// original they cut moving notches into the spectrum.
// - DelayTime: the time of one full sweep, down and up, in ms, 0..5000
//   (clamped); 0 holds the notches still at the middle of the range (about
//   900 Hz). "Gymnastic Hall" is 300 ms, "Stadium" 400 ms.
// - MixDepth: depth of the notches: output = (signal + MixDepth % x phased) /
//   (1 + MixDepth %); 0 leaves the signal unchanged, 100 cuts the notches
//   through.
// - FeedbackGain: share of the phased sound fed back into the stages, 0..100 %
//   (up to 0.9), which sharpens the notches into resonant peaks.
struct PhaserParams {
    float DelayTime = 300;
    float MixDepth = 30;
    float FeedbackGain = 45;
};
std::unique_ptr<Processor> MakePhaser(const AudioFormat& Format, const PhaserParams& Params);

// Flanger (preview id 13) and Chorus (preview id 14): a delayed copy whose
// delay sweeps, added to the signal. They share their parameters and differ
// in the delay range: the flanger's short delay (up to 10 ms) makes sweeping
// comb notches, the chorus's longer one (5 to 40 ms) a second voice.
// - DelayRate: the middle delay in percent of the range: flanger 0..100 % is
//   0..10 ms, chorus 5..40 ms.
// - MixDepth: level of the delayed copy: output = (signal + MixDepth % x
//   copy) / (1 + MixDepth %).
// - FeedbackGain: share of the copy fed back into the delay, 0..100 % (up to
//   0.95); high values ring metallically.
// - SweepDepth: how far the delay swings around its middle, in percent of
//   it: 99 % sweeps from almost 0 to almost twice the middle, 0 holds it.
// - SweepRate: speed of the sweep, 0..100 % is 0..10 sweeps per second.
// - SweepPhase: the channel offset of the sweep in degrees (see above).
// The delay never falls below two samples.
struct FlangerParams {
    float DelayRate = 14;
    float MixDepth = 50;
    float FeedbackGain = 30;
    float SweepDepth = 99;
    float SweepRate = 18;
    float SweepPhase = 40;
};
std::unique_ptr<Processor> MakeFlanger(const AudioFormat& Format, const FlangerParams& Params);
std::unique_ptr<Processor> MakeChorus(const AudioFormat& Format, const FlangerParams& Params);

// Vibrato (preview id 21): the pitch swings up and down around the original
// (only the swung signal is heard), without shifting the sound in time.
// - SweepDepth: the widest pitch swing, 0..100 % of two semitones (12.2 %).
// - SweepRate: swings per second, 0..50 Hz (clamped); 0 leaves the signal
//   unchanged, as does a depth of 0. The delay behind the swing is at most
//   200 ms, which limits the depth of swings slower than about 0.1 Hz.
// - SweepPhase: the channel offset of the swing in degrees (see above).
// "Fast Vibrato" is (40, 15, 95), "Slow Vibrato" (40, 1, 95).
struct VibratoParams {
    float SweepDepth = 40;
    float SweepRate = 15;
    float SweepPhase = 95;
};
std::unique_ptr<Processor> MakeVibrato(const AudioFormat& Format, const VibratoParams& Params);

}  // namespace dsp
