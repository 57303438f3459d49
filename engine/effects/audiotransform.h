// The engine's buffer-effects component: TAudioTransform2 implements
// IAudioTransform2 (engine/audiotransform2.h, where its contract is written)
// with the effects core (engine/dsp/); OpenStream hands out stream contexts
// of the same class family.
#pragma once

#include <memory>

#include "engine/audiotransform2.h"

namespace effectcalls {
struct EffectCall;
}
class ProgressReporter;

namespace audiotransform {

// The format of the blocks a transform is given.
struct BufferFormat {
    int sampleRate = 44100;
    int channels = 2;
    bool singleChannel = false;
    // Channels of one block.
    int blockChannels() const { return singleChannel ? 1 : channels; }
};

// The format and every call of a buffer transform, shared by the transform
// and its stream contexts. Each Apply call becomes an effect call that the
// derived class runs, on a complete signal or on a stream.
template <class Interface>
class BufferEffects : public Interface {
public:
    void SetSampleRate(int SampleRate) override;
    void SetChannels(int Channels) override;
    void SetOptionFlag(bool SingleChannel) override;
    std::unique_ptr<IAudioTransform2Stream> OpenStream() override;

    bool ApplyAmplify(SampleArray& Data, float Gain) override;
    bool ApplyNormalize(SampleArray& Data, float PeakLevel, int Flags) override;
    bool ApplyCompressor(SampleArray& Data, float Threshold, float Rate, float Mix) override;
    bool ApplyHighPass(SampleArray& Data, float Frequency, float Mix) override;
    bool ApplyEqualizer(SampleArray& Data, const SampleArray& Gains,
                        const SampleArray& Frequencies) override;
    bool ApplyEcho(SampleArray& Data, float DelayTime, float MixDepth, float FeedbackGain) override;
    bool ApplyReverb(SampleArray& Data, float DelayTime, float MixDepth, float FeedbackGain,
                     float ReverbGain, float ReverbFrequency, int Taps) override;
    bool ApplyFade(SampleArray& Data, float Initial, float Final) override;
    bool ApplyMixStereo(SampleArray& Data, float LeftFromLeft, float LeftFromRight,
                        float RightFromLeft, float RightFromRight) override;
    bool ApplyNoiseReduction(SampleArray& Data, float Threshold, float Rate, float RmsTime) override;
    bool ApplySpeedChange(SampleArray& Data, float Speed) override;
    bool ApplyPitchChange(SampleArray& Data, float Pitch) override;
    bool ApplyPhaser(SampleArray& Data, float DelayTime, float MixDepth, float FeedbackGain) override;
    bool ApplyFlanger(SampleArray& Data, float DelayRate, float MixDepth, float FeedbackGain,
                      float SweepDepth, float SweepRate, float SweepPhase) override;
    bool ApplyChorus(SampleArray& Data, float DelayRate, float MixDepth, float FeedbackGain,
                     float SweepDepth, float SweepRate, float SweepPhase) override;
    bool ApplyNotch(SampleArray& Data, float Frequency, float Steepness) override;
    bool ApplyBandPass(SampleArray& Data, float Frequency, float Steepness) override;
    bool ApplyLowPass(SampleArray& Data, float Frequency, float Steepness) override;
    bool ApplyLowShelf(SampleArray& Data, float Gain, float Frequency, float Steepness) override;
    bool ApplyHighShelf(SampleArray& Data, float Gain, float Frequency, float Steepness) override;
    bool ApplyPeakEQ(SampleArray& Data, float Gain, float Frequency, float Steepness) override;
    bool ApplyVibrato(SampleArray& Data, float SweepDepth, float SweepRate, float SweepPhase) override;

    SampleArray ExtractLeftChannel(const SampleArray& Data) override;
    SampleArray ExtractRightChannel(const SampleArray& Data) override;
    SampleArray InterleaveChannels(const SampleArray& Left, const SampleArray& Right) override;
    SampleArray MonoToStereo(const SampleArray& Data) override;

protected:
    // Runs one effect call on Data.
    virtual bool Run(SampleArray& Data, const effectcalls::EffectCall& Call) = 0;
    // The rules of every Apply and Flush call: refused while another call
    // runs; progress and the end event around Work; a refusal (or memory
    // running out) empties Data and returns false; other failures of the
    // effects core raise EAudioError.
    bool Guarded(SampleArray& Data, const std::function<void(ProgressReporter&)>& Work);

    BufferFormat format_;
    // A stream context's format is fixed by its first call.
    bool formatFixed_ = false;
    bool busy_ = false;
};

extern template class BufferEffects<IAudioTransform2>;
extern template class BufferEffects<IAudioTransform2Stream>;

}  // namespace audiotransform

class TAudioTransform2 final : public audiotransform::BufferEffects<IAudioTransform2> {
private:
    // Every call is a complete signal with fresh state.
    bool Run(SampleArray& Data, const effectcalls::EffectCall& Call) override;
};
