/*
 * Applies effects to arrays of samples, either to a complete signal in one call or block after
 * block in a stream context. The Apply methods pack their arguments into an EffectCall and pass it
 * to the virtual Run: TAudioTransform2 makes a new processor for every call, while TransformStream
 * keeps the one from its first call until it is flushed. Both run their work inside Guarded, which
 * holds busy_, translates errors and raises the events. The setters change format_ until a
 * stream's first successful start sets formatFixed_.
 */
#include "engine/effects/audiotransform.h"

#include <new>
#include <span>

#include "engine/dsp/channels.h"
#include "engine/document/progress.h"
#include "engine/effects/effectcalls.h"
#include "platform/rtl/scopeguard.h"

namespace audiotransform {

namespace {

using effectcalls::EffectCall;

// A stream context: one effect over one stream, block after block.
class TransformStream final : public BufferEffects<IAudioTransform2Stream> {
public:
    // The format is only a starting point: the setters can still change it until Run has made the
    // processor.
    explicit TransformStream(const BufferFormat& format) { format_ = format; }

    // Replaces Data with what the processor still holds; samples passed in are not processed, so
    // the last block has to go through an effect call first. A second flush, or one before any
    // effect call, gives an empty array. Afterwards Run refuses more audio, even if no effect ever
    // ran.
    bool Flush(SampleArray& Data, bool Tail) override {
        return Guarded(Data, [&](ProgressReporter&) {
            SampleArray out;
            if (processor_ && !flushed_) processor_->Flush(out, Tail);
            flushed_ = true;
            Data.swap(out);
        });
    }

private:
    bool Run(SampleArray& Data, const EffectCall& Call) override {
        return Guarded(Data, [&](ProgressReporter&) {
            // These checks stand inside Guarded, so a refused call is still followed by the end
            // event. They come before any work on Data, which keeps its samples when one of them
            // throws.
            if (flushed_)
                throw EAudioError(L"The stream has ended; a new stream context is needed for more audio.");
            // A stream cannot tell its total length in advance; the processor below is made with a
            // length of 0.
            if (Call.needsLength)
                throw EAudioError(L"%s shapes the whole signal and cannot run in a stream context.",
                                  {Call.name});
            // The running processor was built from the first call's values, so a later call must
            // repeat both name and values exactly. Changing a single parameter between blocks
            // throws here instead of being ignored.
            if (processor_ && (Call.name != name_ || Call.values != values_))
                throw EAudioError(L"This stream context runs %s with the values of its first call; "
                                  L"another call needs a context of its own.",
                                  {name_});
            if (!processor_) {
                processor_ = Call.make({format_.sampleRate, format_.blockChannels()}, 0);
                name_ = Call.name;
                values_ = Call.values;
                // Set only after make has succeeded. If make throws, processor_ stays null and the
                // caller can still change the format or choose another effect. From here on the
                // processor depends on the sample rate and channel count it was given.
                formatFixed_ = true;
            }
            // The output is gathered apart from the input and swapped in at the end, so Data
            // changes only once Process has returned.
            SampleArray out;
            out.reserve(Data.size());
            processor_->Process(Data, out);
            Data.swap(out);
        });
    }

    // Null until the first successful effect call; its presence is what marks the stream as
    // started.
    std::unique_ptr<dsp::Processor> processor_;
    // Name and values of the first call, against which later calls are compared.
    std::wstring name_;
    std::vector<float> values_;
    bool flushed_ = false;
};

// Runs a channel helper of the effects core with its errors as the
// component's.
template <typename F>
SampleArray Helper(F f) {
    // Only the error type is translated. The channel helpers do not go through Guarded, so they
    // raise no events and also work while an effect is running.
    try {
        return f();
    } catch (const dsp::EDspError& e) {
        throw EAudioError(e.Message());
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Format and the rules of a call
// ---------------------------------------------------------------------------

template <class I>
void BufferEffects<I>::SetSampleRate(int SampleRate) {
    // An event handler that runs during a call finds busy_ set, so it cannot change the format
    // under the running effect.
    if (busy_) throw EAudioBusy(L"The audio transform is busy with another operation.");
    if (SampleRate < 1000 || SampleRate > 384000)
        throw EAudioError(L"A sample rate of %d Hz is out of range (1000 to 384000).", {SampleRate});
    if (formatFixed_) throw EAudioError(L"The format of a stream cannot change once it has started.");
    format_.sampleRate = SampleRate;
}

template <class I>
void BufferEffects<I>::SetChannels(int Channels) {
    if (busy_) throw EAudioBusy(L"The audio transform is busy with another operation.");
    if (Channels < 1 || Channels > 8)
        throw EAudioError(L"A channel count of %d is out of range (1 to 8).", {Channels});
    // Throws even when the count is the one already set, unlike SetOptionFlag, which accepts an
    // unchanged value.
    if (formatFixed_) throw EAudioError(L"The format of a stream cannot change once it has started.");
    format_.channels = Channels;
}

template <class I>
void BufferEffects<I>::SetOptionFlag(bool SingleChannel) {
    if (busy_) throw EAudioBusy(L"The audio transform is busy with another operation.");
    // Setting the flag to its present value is allowed on a started stream, since nothing changes
    // for the processor.
    if (formatFixed_ && SingleChannel != format_.singleChannel)
        throw EAudioError(L"The format of a stream cannot change once it has started.");
    format_.singleChannel = SingleChannel;
}

// The new context takes over the format as it is now and nothing else: event handlers have to be
// set on it separately, and later format changes here do not reach it. It has its own busy_, so it
// can be used independently of this object.
template <class I>
std::unique_ptr<IAudioTransform2Stream> BufferEffects<I>::OpenStream() {
    return std::make_unique<TransformStream>(format_);
}

// Returns true with the result in Data, or false with Data emptied when the effect was refused or
// memory ran out. Other errors leave as exceptions, with those of the effects core turned into
// EAudioError.
template <class I>
bool BufferEffects<I>::Guarded(SampleArray& Data, const std::function<void(ProgressReporter&)>& Work) {
    // Stands before the guard is set up, so a nested call that is turned away neither clears busy_
    // for the running one nor raises an end event.
    if (busy_) throw EAudioBusy(L"The audio transform is busy with another operation.");
    busy_ = true;
    // The end event follows every call; after a failure, an error of its
    // handler does not hide the call's own (the guard drops it).
    TScopeGuard endAfterFailure([this] {
        // Cleared before the handler runs, so the handler may start the next effect.
        busy_ = false;
        if (this->OnEndTransform) this->OnEndTransform();
    });
    bool given = true;
    try {
        ProgressReporter progress(this->OnTransformBlock);
        progress.Report(0);
        Work(progress);
        progress.Done();
    } catch (const dsp::EEffectRefused&) {
        // Swapping with an empty temporary gives up the storage too, where clear would keep the
        // capacity.
        SampleArray().swap(Data);
        given = false;
    } catch (const std::bad_alloc&) {
        SampleArray().swap(Data);
        given = false;
    } catch (const dsp::EDspError& e) {
        throw EAudioError(e.Message());
    }
    // Without the dismissal the end event would come twice. From here an error thrown by the
    // handler reaches the caller, because the call itself has succeeded.
    endAfterFailure.Dismiss();
    busy_ = false;
    if (this->OnEndTransform) this->OnEndTransform();
    return given;
}

// ---------------------------------------------------------------------------
// Effects
// ---------------------------------------------------------------------------

template <class I>
bool BufferEffects<I>::ApplyAmplify(SampleArray& Data, float Gain) {
    // The effect methods share this form: effectcalls describes the effect, and Run of the
    // concrete class decides whether Data is a whole signal or the next block. The result is that
    // of Guarded.
    return Run(Data, effectcalls::Amplify(Gain));
}
template <class I>
bool BufferEffects<I>::ApplyNormalize(SampleArray& Data, float PeakLevel, int Flags) {
    return Run(Data, effectcalls::Normalize(PeakLevel, Flags));
}
template <class I>
bool BufferEffects<I>::ApplyCompressor(SampleArray& Data, float Threshold, float Rate, float Mix) {
    return Run(Data, effectcalls::Compressor(Threshold, Rate, Mix));
}
template <class I>
bool BufferEffects<I>::ApplyHighPass(SampleArray& Data, float Frequency, float Mix) {
    return Run(Data, effectcalls::HighPass(Frequency, Mix));
}
template <class I>
bool BufferEffects<I>::ApplyEqualizer(SampleArray& Data, const SampleArray& Gains,
                                      const SampleArray& Frequencies) {
    return Run(Data, effectcalls::Equalizer(Gains, Frequencies));
}
template <class I>
bool BufferEffects<I>::ApplyEcho(SampleArray& Data, float DelayTime, float MixDepth, float FeedbackGain) {
    return Run(Data, effectcalls::Echo(DelayTime, MixDepth, FeedbackGain));
}
template <class I>
bool BufferEffects<I>::ApplyReverb(SampleArray& Data, float DelayTime, float MixDepth,
                                   float FeedbackGain, float ReverbGain, float ReverbFrequency,
                                   int Taps) {
    // The first five arguments are all floats, so the compiler would not notice two of them
    // swapped; their order has to match the parameters of effectcalls::Reverb.
    return Run(Data, effectcalls::Reverb(DelayTime, MixDepth, FeedbackGain, ReverbGain,
                                         ReverbFrequency, Taps));
}
template <class I>
bool BufferEffects<I>::ApplyFade(SampleArray& Data, float Initial, float Final) {
    return Run(Data, effectcalls::Fade(Initial, Final));
}
template <class I>
bool BufferEffects<I>::ApplyMixStereo(SampleArray& Data, float LeftFromLeft, float LeftFromRight,
                                      float RightFromLeft, float RightFromRight) {
    return Run(Data, effectcalls::MixStereo(LeftFromLeft, LeftFromRight, RightFromLeft, RightFromRight));
}
template <class I>
bool BufferEffects<I>::ApplyNoiseReduction(SampleArray& Data, float Threshold, float Rate,
                                           float RmsTime) {
    return Run(Data, effectcalls::NoiseReduction(Threshold, Rate, RmsTime));
}
template <class I>
bool BufferEffects<I>::ApplySpeedChange(SampleArray& Data, float Speed) {
    return Run(Data, effectcalls::SpeedChange(Speed));
}
template <class I>
bool BufferEffects<I>::ApplyPitchChange(SampleArray& Data, float Pitch) {
    return Run(Data, effectcalls::PitchChange(Pitch));
}
template <class I>
bool BufferEffects<I>::ApplyPhaser(SampleArray& Data, float DelayTime, float MixDepth,
                                   float FeedbackGain) {
    return Run(Data, effectcalls::Phaser(DelayTime, MixDepth, FeedbackGain));
}
template <class I>
bool BufferEffects<I>::ApplyFlanger(SampleArray& Data, float DelayRate, float MixDepth,
                                    float FeedbackGain, float SweepDepth, float SweepRate,
                                    float SweepPhase) {
    // Six floats in a row: keep their order in step with effectcalls::Flanger, as a swap would
    // compile without a word.
    return Run(Data, effectcalls::Flanger(DelayRate, MixDepth, FeedbackGain, SweepDepth, SweepRate,
                                          SweepPhase));
}
template <class I>
bool BufferEffects<I>::ApplyChorus(SampleArray& Data, float DelayRate, float MixDepth,
                                   float FeedbackGain, float SweepDepth, float SweepRate,
                                   float SweepPhase) {
    return Run(Data, effectcalls::Chorus(DelayRate, MixDepth, FeedbackGain, SweepDepth, SweepRate,
                                         SweepPhase));
}
template <class I>
bool BufferEffects<I>::ApplyNotch(SampleArray& Data, float Frequency, float Steepness) {
    return Run(Data, effectcalls::Notch(Frequency, Steepness));
}
template <class I>
bool BufferEffects<I>::ApplyBandPass(SampleArray& Data, float Frequency, float Steepness) {
    return Run(Data, effectcalls::BandPass(Frequency, Steepness));
}
template <class I>
bool BufferEffects<I>::ApplyLowPass(SampleArray& Data, float Frequency, float Steepness) {
    return Run(Data, effectcalls::LowPass(Frequency, Steepness));
}
template <class I>
bool BufferEffects<I>::ApplyLowShelf(SampleArray& Data, float Gain, float Frequency, float Steepness) {
    return Run(Data, effectcalls::LowShelf(Gain, Frequency, Steepness));
}
template <class I>
bool BufferEffects<I>::ApplyHighShelf(SampleArray& Data, float Gain, float Frequency, float Steepness) {
    return Run(Data, effectcalls::HighShelf(Gain, Frequency, Steepness));
}
template <class I>
bool BufferEffects<I>::ApplyPeakEQ(SampleArray& Data, float Gain, float Frequency, float Steepness) {
    return Run(Data, effectcalls::PeakEQ(Gain, Frequency, Steepness));
}
template <class I>
bool BufferEffects<I>::ApplyVibrato(SampleArray& Data, float SweepDepth, float SweepRate,
                                    float SweepPhase) {
    return Run(Data, effectcalls::Vibrato(SweepDepth, SweepRate, SweepPhase));
}

// ---------------------------------------------------------------------------
// Channel helpers
// ---------------------------------------------------------------------------

template <class I>
SampleArray BufferEffects<I>::ExtractLeftChannel(const SampleArray& Data) {
    // Works on its arguments alone: format_ is not consulted, and the result is a new array while
    // Data stays as it is.
    return Helper([&] { return dsp::ExtractLeftChannel(Data); });
}
template <class I>
SampleArray BufferEffects<I>::ExtractRightChannel(const SampleArray& Data) {
    return Helper([&] { return dsp::ExtractRightChannel(Data); });
}
template <class I>
SampleArray BufferEffects<I>::InterleaveChannels(const SampleArray& Left, const SampleArray& Right) {
    return Helper([&] { return dsp::InterleaveChannels(Left, Right); });
}
template <class I>
SampleArray BufferEffects<I>::MonoToStereo(const SampleArray& Data) {
    return Helper([&] { return dsp::MonoToStereo(Data); });
}

// The member templates are defined in this source file, so other files can link only against the
// two versions made here. These lines must follow all the definitions, and a further interface
// would need a line of its own.
template class BufferEffects<IAudioTransform2>;
template class BufferEffects<IAudioTransform2Stream>;

}  // namespace audiotransform

// ---------------------------------------------------------------------------
// The transform: complete signals
// ---------------------------------------------------------------------------

bool TAudioTransform2::Run(SampleArray& Data, const effectcalls::EffectCall& Call) {
    // Effects that need the whole signal are not turned away here, because the processor is told
    // the length before it starts.
    return Guarded(Data, [&](ProgressReporter& progress) {
        const std::size_t channels = static_cast<std::size_t>(format_.blockChannels());
        // The length is in frames: 88200 values in two channels are 44100 frames. The division
        // drops an incomplete last frame, so 7 values in two channels count as 3. The processor
        // lives for this call only, so nothing carries over to the next signal.
        auto processor = Call.make({format_.sampleRate, format_.blockChannels()}, Data.size() / channels);
        // Percent becomes a fraction for the reporter, 50 giving 0.5. There is no separate output
        // to swap in as in a stream; ApplyWhole works on Data directly.
        processor->ApplyWhole(Data, [&](int percent) { progress.Report(percent / 100.0); });
    });
}
