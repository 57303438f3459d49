// The effects of IAudioEditor2Transform on the editor's document, through the
// effects core (engine/dsp/). TAudioEditor2's transform view derives from
// DocumentTransform and adds silence; the contract is written in
// engine/audioeditor2.h.
//
// How an effect meets the document
//   - It runs on the selection, read from the document's sample blocks a
//     chunk at a time and built into new blocks, so an hour of audio is never
//     held twice in one array. The result replaces the selection as one undo
//     step (or as part of the open compound edit); undo gives back the very
//     blocks it replaced. An empty selection changes nothing.
//   - It is a long operation of the editor: OnBlockOperation with every
//     percent, then OnEndOperation once, also when it fails; refused while
//     another long operation runs; the document changes only at its end.
//   - Channel selection: the enabled channels are processed as a signal of
//     their own (a disabled channel neither changes nor steers a compressor,
//     normalizer or noise reduction); Mix Stereo reads every channel and
//     writes only the enabled ones; Speed Change changes every channel,
//     since all channels of a document keep one length.
//   - Values the effects core refuses (a speed of 0 %, a result beyond the
//     document's limit) raise EAudioError with the reason, and the document
//     stays as it was.
#pragma once

#include "engine/audioeditor2.h"

class TAudioEditor2;

namespace effectcalls {
struct EffectCall;
enum class ChannelScope;
}

class DocumentTransform : public IAudioEditor2Transform {
public:
    explicit DocumentTransform(TAudioEditor2& editor) : editor_(editor) {}

    void ApplyAmplify(float Gain) override;
    void ApplyNormalize(float PeakLevel, int Flags) override;
    void ApplyCompressor(float Threshold, float Rate, float Mix) override;
    void ApplyHighPass(float Frequency, float Mix) override;
    void ApplyEqualizer(const SampleArray& Gains, const SampleArray& Frequencies) override;
    void ApplyEcho(float DelayTime, float MixDepth, float FeedbackGain) override;
    void ApplyReverb(float DelayTime, float MixDepth, float FeedbackGain, float ReverbGain,
                     float ReverbFrequency, int Taps) override;
    void ApplyReverse() override;
    void ApplyFade(float Initial, float Final) override;
    void ApplyMixStereo(float LeftFromLeft, float LeftFromRight, float RightFromLeft,
                        float RightFromRight) override;
    void ApplyNoiseReduction(float Threshold, float Rate, float RmsTime) override;
    void ApplySpeedChange(float Speed) override;
    void ApplyPitchChange(float Pitch) override;
    void ApplyPhaser(float DelayTime, float MixDepth, float FeedbackGain) override;
    void ApplyFlanger(float DelayRate, float MixDepth, float FeedbackGain, float SweepDepth,
                      float SweepRate, float SweepPhase) override;
    void ApplyChorus(float DelayRate, float MixDepth, float FeedbackGain, float SweepDepth,
                     float SweepRate, float SweepPhase) override;
    void ApplyVibrato(float SweepDepth, float SweepRate, float SweepPhase) override;
    void ApplyPeakEQ(float Gain, float Frequency, float Steepness) override;
    void ApplyNotch(float Frequency, float Steepness) override;
    void ApplyBandPass(float Frequency, float Steepness) override;
    void ApplyLowPass(float Frequency, float Steepness) override;
    void ApplyLowShelf(float Frequency, float Gain, float Steepness) override;
    void ApplyHighShelf(float Frequency, float Gain, float Steepness) override;
    void ApplyInvert() override;
    void ApplyEnvelope(const SampleArray& Factors) override;

private:
    // Runs the effect over the selection as a long operation.
    void Run(const effectcalls::EffectCall& Call);
    // The frame of every effect (see the source).
    template <typename Body>
    void Effect(effectcalls::ChannelScope Scope, Body body);

    TAudioEditor2& editor_;
};
