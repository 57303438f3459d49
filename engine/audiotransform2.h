// The buffer-effects component: the effects of IAudioEditor2Transform applied
// to a block of samples the caller holds (the effect preview and the batch
// converter's command chain). Samples, units and errors follow
// engine/audiotypes.h; the effect parameters mean what they mean on
// IAudioEditor2Transform, except that the shelves and the peak filter take
// the gain first here.
//
// Every Apply call takes the block by reference and may replace it with a
// block of another length (speed change, for one); the caller owns the block
// before and after. The block is read as interleaved samples of the channel
// count of SetChannels, at the rate of SetSampleRate; with SetOptionFlag(true)
// every block holds one channel instead, whatever SetChannels says.
#pragma once

#include <functional>

#include "engine/audiotypes.h"

class IAudioTransform2 {
public:
    virtual ~IAudioTransform2() = default;

    // --- Format of the blocks --------------------------------------------

    // Rate of the blocks, 1000..384000 Hz (other values raise); 44100 until
    // set.
    virtual void SetSampleRate(int SampleRate) = 0;
    // Channels of an interleaved block, 1..8 (other values raise); 2 until
    // set. The preview sets the document's channel count here.
    virtual void SetChannels(int Channels) = 0;
    // true: each block is one channel (the batch chain works on the left and
    // right channels separately); false (initially): blocks are interleaved
    // with the channels of SetChannels.
    virtual void SetOptionFlag(bool SingleChannel) = 0;

    // --- Effects ---------------------------------------------------------

    virtual void ApplyAmplify(SampleArray& Data, float Gain) = 0;
    // Flags -1: one gain for all channels; 0: each channel on its own.
    virtual void ApplyNormalize(SampleArray& Data, float PeakLevel, int Flags) = 0;
    virtual void ApplyCompressor(SampleArray& Data, float Threshold, float Rate, float Mix) = 0;
    virtual void ApplyHighPass(SampleArray& Data, float Frequency, float Mix) = 0;
    virtual void ApplyEqualizer(SampleArray& Data, const SampleArray& Gains,
                                const SampleArray& Frequencies) = 0;
    virtual void ApplyEcho(SampleArray& Data, float DelayTime, float MixDepth,
                           float FeedbackGain) = 0;
    virtual void ApplyReverb(SampleArray& Data, float DelayTime, float MixDepth,
                             float FeedbackGain, float ReverbGain, float ReverbFrequency,
                             int Taps) = 0;
    virtual void ApplyFade(SampleArray& Data, float Initial, float Final) = 0;
    virtual void ApplyMixStereo(SampleArray& Data, float LeftFromLeft, float LeftFromRight,
                                float RightFromLeft, float RightFromRight) = 0;
    virtual void ApplyNoiseReduction(SampleArray& Data, float Threshold, float Rate,
                                     float RmsTime) = 0;
    virtual void ApplySpeedChange(SampleArray& Data, float Speed) = 0;
    virtual void ApplyPitchChange(SampleArray& Data, float Pitch) = 0;
    virtual void ApplyPhaser(SampleArray& Data, float DelayTime, float MixDepth,
                             float FeedbackGain) = 0;
    virtual void ApplyFlanger(SampleArray& Data, float DelayRate, float MixDepth,
                              float FeedbackGain, float SweepDepth, float SweepRate,
                              float SweepPhase) = 0;
    virtual void ApplyChorus(SampleArray& Data, float DelayRate, float MixDepth,
                             float FeedbackGain, float SweepDepth, float SweepRate,
                             float SweepPhase) = 0;
    virtual void ApplyNotch(SampleArray& Data, float Frequency, float Steepness) = 0;
    virtual void ApplyBandPass(SampleArray& Data, float Frequency, float Steepness) = 0;
    virtual void ApplyLowPass(SampleArray& Data, float Frequency, float Steepness) = 0;
    virtual void ApplyLowShelf(SampleArray& Data, float Gain, float Frequency,
                               float Steepness) = 0;
    virtual void ApplyHighShelf(SampleArray& Data, float Gain, float Frequency,
                                float Steepness) = 0;
    virtual void ApplyPeakEQ(SampleArray& Data, float Gain, float Frequency,
                             float Steepness) = 0;
    virtual void ApplyVibrato(SampleArray& Data, float SweepDepth, float SweepRate,
                              float SweepPhase) = 0;

    // --- Channel helpers (interleaved stereo <-> two single channels) ----

    // The left (first) or right (second) channel of an interleaved stereo
    // block; an odd length raises.
    virtual SampleArray ExtractLeftChannel(const SampleArray& Data) = 0;
    virtual SampleArray ExtractRightChannel(const SampleArray& Data) = 0;
    // Interleaves two single channels; a shorter one is padded with silence.
    virtual SampleArray InterleaveChannels(const SampleArray& Left, const SampleArray& Right) = 0;
    // Every value twice: a mono block as interleaved stereo.
    virtual SampleArray MonoToStereo(const SampleArray& Data) = 0;

    // --- Events ----------------------------------------------------------

    // Progress of one Apply call, 0..100 (raised only by effects that take
    // long enough to need it), then OnEndTransform once.
    std::function<void(int Percent)> OnTransformBlock;
    std::function<void()> OnEndTransform;
};
