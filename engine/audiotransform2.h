// The buffer-effects component: the effects of IAudioEditor2Transform applied
// to a block of samples the caller holds (the effect preview and the batch
// converter's command chain). Samples, units and errors follow
// engine/audiotypes.h; the effect parameters mean what they mean on
// IAudioEditor2Transform (engine/audioeditor2.h, and in full in the effects
// core's headers, engine/dsp/*.h), except that the shelves take the gain
// first here. The peak filter takes the gain first on both interfaces.
//
// Blocks
//   Every Apply call takes the block by reference and replaces it with the
//   result; the caller owns the block before and after. The block is read as
//   interleaved samples of the channel count of SetChannels, at the rate of
//   SetSampleRate; with SetOptionFlag(true) every block holds one channel
//   instead, whatever SetChannels says. A block that is not a whole number of
//   frames raises EAudioError and is left as it was.
//
// Complete signals and stream contexts
//   - A call on the transform itself treats its block as a complete signal
//     with fresh state (what every preview needs): the result has exactly
//     the block's length times the effect's length ratio, which is 1 for
//     every effect but the speed change (round(frames x 100 / Speed)
//     frames); echoes and reverberation are cut at the block's end.
//   - For a long stream cut into blocks (the batch converter's one-second
//     blocks, one channel at a time) the caller opens a stream context with
//     OpenStream, one per command and channel, and makes that command's calls
//     on the context, block after block. The first call fixes the context's
//     effect and values (a call of another effect, or with other values,
//     raises EAudioError). Each call gives what is ready: the latency of
//     pitch, speed and noise reduction is held back, and normalize and
//     reverse give nothing until the end. Flush ends the stream with what was
//     held back (with Tail also the ring-out of echo and reverb). The blocks'
//     results followed by the flush equal the complete-signal result of the
//     whole stream (speed and pitch within a small tolerance), so the stream
//     has given its total length times the ratio. A context copies the
//     format of the transform that opened it; its own Set... calls change it
//     only until its first Apply call.
//   - In a chain of commands, each command's flushed frames still go through
//     the later commands: at the end of a file, for the commands in order,
//     run what the earlier commands flushed through this command's context,
//     then flush it and pass all that on.
//
// Refusal
//   Values that would hang or exhaust memory (a speed of 0 % or below, a
//   result too large to hold, a stream of normalize or reverse too long to
//   hold) are refused: the call returns false and leaves the block empty, "no
//   array" (the preview then reports "Preview Transform Buffer error.").
//   Every other value inside or outside the dialogs' ranges gives finite
//   samples and true. A refused call on a stream context leaves the context
//   as it was.
//
// Events
//   While an Apply or Flush call runs, OnTransformBlock reports every whole
//   percent from 0 up in order (so at least once per 1 % of the work),
//   reaching 100 when the call succeeds; then OnEndTransform follows exactly
//   once, also after a refusal or a failure. A stream context raises its own
//   events. Handlers may pump messages; a call that reaches the same object
//   while one of its calls runs raises EAudioBusy and changes nothing.
#pragma once

#include <functional>
#include <memory>

#include "engine/audiotypes.h"

class IAudioTransform2Stream;

class IAudioTransform2 {
public:
    virtual ~IAudioTransform2() = default;

    // --- Format of the blocks --------------------------------------------

    // Rate of the blocks, 1000..384000 Hz (other values raise); 44100 until
    // set. The filters' corner frequencies and every time are measured at it.
    virtual void SetSampleRate(int SampleRate) = 0;
    // Channels of an interleaved block, 1..8 (other values raise); 2 until
    // set. The preview sets the document's channel count here.
    virtual void SetChannels(int Channels) = 0;
    // true: each block is one channel (the batch chain works on the left and
    // right channels separately); false (initially): blocks are interleaved
    // with the channels of SetChannels.
    virtual void SetOptionFlag(bool SingleChannel) = 0;

    // --- Stream contexts -------------------------------------------------

    // A new stream context of this transform's current format (see the top
    // of this file). The caller owns it.
    virtual std::unique_ptr<IAudioTransform2Stream> OpenStream() = 0;

    // --- Effects ---------------------------------------------------------
    // Each returns true with the result in Data, or false with Data empty
    // when the values are refused (see the top of this file).

    // Percent: 200 doubles, 0 silences.
    virtual bool ApplyAmplify(SampleArray& Data, float Gain) = 0;
    // Flags -1: one gain for all channels; any other value: each channel on
    // its own (a one-channel block is always on its own).
    virtual bool ApplyNormalize(SampleArray& Data, float PeakLevel, int Flags) = 0;
    virtual bool ApplyCompressor(SampleArray& Data, float Threshold, float Rate, float Mix) = 0;
    virtual bool ApplyHighPass(SampleArray& Data, float Frequency, float Mix) = 0;
    // Gains in units of 10 dB (the equalizer slider's tenths of a dB divided
    // by 100), centre frequencies in Hz; two arrays of one length (else
    // EAudioError).
    virtual bool ApplyEqualizer(SampleArray& Data, const SampleArray& Gains,
                                const SampleArray& Frequencies) = 0;
    virtual bool ApplyEcho(SampleArray& Data, float DelayTime, float MixDepth,
                           float FeedbackGain) = 0;
    virtual bool ApplyReverb(SampleArray& Data, float DelayTime, float MixDepth,
                             float FeedbackGain, float ReverbGain, float ReverbFrequency,
                             int Taps) = 0;
    // The gain runs from Initial to Final percent over the block. It needs
    // the length of the whole signal, so a stream context raises EAudioError.
    virtual bool ApplyFade(SampleArray& Data, float Initial, float Final) = 0;
    // A one-channel block (mono, or one channel of the batch chain) is taken
    // as both left and right, as it is played, and becomes the mean of the new
    // left and new right: the signal times (LL + LR + RL + RR) / 200. So
    // every preset but "Full Mix" leaves it unchanged (swapping a channel
    // with itself changes nothing) and "Full Mix" doubles it. Beyond two
    // channels the first two are mixed and the others kept.
    virtual bool ApplyMixStereo(SampleArray& Data, float LeftFromLeft, float LeftFromRight,
                                float RightFromLeft, float RightFromRight) = 0;
    virtual bool ApplyNoiseReduction(SampleArray& Data, float Threshold, float Rate,
                                     float RmsTime) = 0;
    // Changes the length: round(frames x 100 / Speed) frames.
    virtual bool ApplySpeedChange(SampleArray& Data, float Speed) = 0;
    virtual bool ApplyPitchChange(SampleArray& Data, float Pitch) = 0;
    virtual bool ApplyPhaser(SampleArray& Data, float DelayTime, float MixDepth,
                             float FeedbackGain) = 0;
    virtual bool ApplyFlanger(SampleArray& Data, float DelayRate, float MixDepth,
                              float FeedbackGain, float SweepDepth, float SweepRate,
                              float SweepPhase) = 0;
    virtual bool ApplyChorus(SampleArray& Data, float DelayRate, float MixDepth,
                             float FeedbackGain, float SweepDepth, float SweepRate,
                             float SweepPhase) = 0;
    virtual bool ApplyNotch(SampleArray& Data, float Frequency, float Steepness) = 0;
    virtual bool ApplyBandPass(SampleArray& Data, float Frequency, float Steepness) = 0;
    virtual bool ApplyLowPass(SampleArray& Data, float Frequency, float Steepness) = 0;
    // The shelves take the gain (dB) first here, the frequency first on
    // IAudioEditor2Transform.
    virtual bool ApplyLowShelf(SampleArray& Data, float Gain, float Frequency,
                               float Steepness) = 0;
    virtual bool ApplyHighShelf(SampleArray& Data, float Gain, float Frequency,
                                float Steepness) = 0;
    virtual bool ApplyPeakEQ(SampleArray& Data, float Gain, float Frequency,
                             float Steepness) = 0;
    virtual bool ApplyVibrato(SampleArray& Data, float SweepDepth, float SweepRate,
                              float SweepPhase) = 0;

    // --- Channel helpers (interleaved stereo <-> two single channels) ----
    // They raise no events and need no format.

    // The left (first) or right (second) channel of an interleaved stereo
    // block; an odd length raises EAudioError.
    virtual SampleArray ExtractLeftChannel(const SampleArray& Data) = 0;
    virtual SampleArray ExtractRightChannel(const SampleArray& Data) = 0;
    // Interleaves two single channels; a shorter one is padded with silence.
    virtual SampleArray InterleaveChannels(const SampleArray& Left, const SampleArray& Right) = 0;
    // Every value twice: a mono block as interleaved stereo.
    virtual SampleArray MonoToStereo(const SampleArray& Data) = 0;

    // --- Events ----------------------------------------------------------

    // Progress of one Apply or Flush call, 0..100, then OnEndTransform once
    // (see the top of this file).
    std::function<void(int Percent)> OnTransformBlock;
    std::function<void()> OnEndTransform;
};

// A stream context (see the top of this file): its Apply calls continue one
// stream of one effect, block after block.
class IAudioTransform2Stream : public IAudioTransform2 {
public:
    // Ends the stream: Data := the frames still held back, with Tail also the
    // ring-out of echo and reverb until it falls below -100 dB (at most 60
    // seconds). Empty for a context that never ran an effect. The context is
    // spent afterwards: a further Apply raises EAudioError, a further Flush
    // gives nothing. Returns false with Data empty when what was held is too
    // large to give.
    virtual bool Flush(SampleArray& Data, bool Tail) = 0;
};
