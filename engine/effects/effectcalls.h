// One effect call of the two transform interfaces (IAudioEditor2Transform on
// the document, IAudioTransform2 on a block), as the effects core needs it:
// which effect, its values, how to make its processor, and what it needs of
// the signal. Both interfaces build their calls here, so the document and a
// block get the same effect for the same values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dsp/dsp.h"

namespace effectcalls {

// Which channels of a document an effect reads (it changes only the enabled
// ones, except where said).
enum class ChannelScope {
    // The enabled channels only, as a signal of their own: a disabled
    // channel neither changes nor steers the effect (a compressor's level,
    // a normalizer's peak).
    Enabled,
    // Every channel, because the effect mixes them; only the enabled
    // channels take the result.
    ReadAll,
    // Every channel, enabled or not: the effect changes the length, and all
    // channels of a document keep one length.
    All,
};

struct EffectCall {
    // The call's name ("ApplyEcho") and values, so that a stream context can
    // tell a different call from its own.
    std::wstring name;
    std::vector<float> values;
    // The processor for a signal of Format; TotalFrames is the length of the
    // whole signal (used by the effects that need it, see NeedsLength).
    std::function<std::unique_ptr<dsp::Processor>(const dsp::AudioFormat& Format,
                                                  std::uint64_t TotalFrames)>
        make;
    // The effect shapes its gain over the whole signal (fade, envelope), so
    // it must know the length before the first block.
    bool needsLength = false;
    ChannelScope scope = ChannelScope::Enabled;
    // Frames of the result for a signal of Frames frames; empty: the effect
    // keeps the length.
    std::function<std::uint64_t(std::uint64_t Frames)> resultFrames;
};

EffectCall Amplify(float Gain);
EffectCall Normalize(float PeakLevel, int Flags);
EffectCall Compressor(float Threshold, float Rate, float Mix);
EffectCall HighPass(float Frequency, float Mix);
EffectCall Equalizer(const FloatArray& Gains, const FloatArray& Frequencies);
EffectCall Echo(float DelayTime, float MixDepth, float FeedbackGain);
EffectCall Reverb(float DelayTime, float MixDepth, float FeedbackGain, float ReverbGain,
                  float ReverbFrequency, int Taps);
EffectCall Reverse();
EffectCall Fade(float Initial, float Final);
EffectCall MixStereo(float LeftFromLeft, float LeftFromRight, float RightFromLeft,
                     float RightFromRight);
EffectCall NoiseReduction(float Threshold, float Rate, float RmsTime);
EffectCall SpeedChange(float Speed);
EffectCall PitchChange(float Pitch);
EffectCall Phaser(float DelayTime, float MixDepth, float FeedbackGain);
EffectCall Flanger(float DelayRate, float MixDepth, float FeedbackGain, float SweepDepth,
                   float SweepRate, float SweepPhase);
EffectCall Chorus(float DelayRate, float MixDepth, float FeedbackGain, float SweepDepth,
                  float SweepRate, float SweepPhase);
EffectCall Vibrato(float SweepDepth, float SweepRate, float SweepPhase);
// Gain first, as both interfaces pass it.
EffectCall PeakEQ(float Gain, float Frequency, float Steepness);
EffectCall Notch(float Frequency, float Steepness);
EffectCall BandPass(float Frequency, float Steepness);
EffectCall LowPass(float Frequency, float Steepness);
// Gain first here; the document interface passes the frequency first and
// swaps them.
EffectCall LowShelf(float Gain, float Frequency, float Steepness);
EffectCall HighShelf(float Gain, float Frequency, float Steepness);
EffectCall Invert();
EffectCall Envelope(const FloatArray& Factors);

}  // namespace effectcalls
