// The delay effects: echo and reverb. They keep the length (what would ring
// on past the end is cut on a complete signal, and given by Flush with Tail
// in a stream), have no latency and run in blocks exactly as on the whole
// signal. The original signal always stays at full level; the effect is
// added to it.
#pragma once

#include <memory>

#include "engine/dsp/dsp.h"

namespace dsp {

// Echo (preview id 5): copies of the signal, one every DelayTime.
// - DelayTime: ms from the signal to its first copy and between copies,
//   0..5000 (clamped); 0 is one sample.
// - MixDepth: level of the first copy in percent of the signal, 0..100
//   (clamped).
// - FeedbackGain: level of each further copy in percent of the copy before,
//   0..100 (clamped); 0 gives a single copy, 100 copies that never fade.
// So an impulse gives 1 at 0, MixDepth at DelayTime, MixDepth x FeedbackGain
// at twice the delay, MixDepth x FeedbackGain^2 at three times, and so on.
// "Many Echoes" is (500, 50, 70), "Slapback Left Channel" (120, 50, 0).
struct EchoParams {
    float DelayTime = 200;
    float MixDepth = 70;
    float FeedbackGain = 40;
};
std::unique_ptr<Processor> MakeEcho(const AudioFormat& Format, const EchoParams& Params);

// Reverb (preview id 6): early reflections and a reverberating tail added to
// the signal: output = signal + MixDepth % x (early reflections + ReverbGain %
// x reverberation).
// - DelayTime: the size of the room in ms, 0..1000 (clamped): the early
//   reflections spread over it, and the four feedback loops of the
//   reverberation are 1 to 1.5 times as long (short times sound metallic,
//   as the "Metal" presets want; 0 is one sample).
// - MixDepth: level of the whole effect in percent of the signal, 0..100.
// - FeedbackGain: how long the reverberation lasts, 0..100 % (clamped): the
//   share of the sound each loop passes round again, at most 0.98 so that it
//   always dies away. 0 gives no reverberation, only the loops' first pass.
// - ReverbGain: level of the reverberation against the early reflections,
//   0..100 %.
// - ReverbFrequency: Hz above which the reverberation is damped on every
//   pass round the loops (the dialog's 10..22500, clamped; at or above the
//   Nyquist frequency nothing is damped). Lower sounds darker.
// - Taps: number of early reflections, 0..10 (clamped), evenly spread up to
//   DelayTime, each quieter than the one before; they are heard and also feed
//   the loops ("taps before delay feedback"). 0: no early reflections, the
//   loops are fed by the signal itself.
// The reverberation's level is kept about the same whatever FeedbackGain is.
struct ReverbParams {
    float DelayTime = 30;
    float MixDepth = 60;
    float FeedbackGain = 60;
    float ReverbGain = 30;
    float ReverbFrequency = 11025;
    int Taps = 8;
};
std::unique_ptr<Processor> MakeReverb(const AudioFormat& Format, const ReverbParams& Params);

}  // namespace dsp
