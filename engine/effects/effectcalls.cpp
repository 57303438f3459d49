/*
 * Turns the parameters of an effect into an EffectCall record: a name and a list of floats that
 * identify the call, plus a closure that builds the matching dsp::Processor later. No processor
 * exists until make runs with a format, so one record can build processors for several signals.
 * Effects that work without the signal's length go through the Call helper, while Fade and
 * Envelope fill the record themselves because their processors take the total frame count. Where
 * an effect reads more than the enabled channels or changes the length, scope and resultFrames are
 * set after the helper returns.
 */
#include "engine/effects/effectcalls.h"

#include "engine/dsp/channels.h"
#include "engine/dsp/delays.h"
#include "engine/dsp/dynamics.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/modulation.h"
#include "engine/dsp/timepitch.h"

namespace effectcalls {

namespace {

using dsp::AudioFormat;
using Made = std::unique_ptr<dsp::Processor>;

// A call whose processor does not need the signal's length.
template <typename Make>
EffectCall Call(const wchar_t* name, std::vector<float> values, Make make) {
    // Fields left alone here keep the struct's defaults: no length needed, ChannelScope::Enabled,
    // and an empty resultFrames, which means the length stays the same. An effect that differs
    // must set its field on the returned record.
    EffectCall call;
    call.name = name;
    call.values = std::move(values);
    // Adapts a maker that takes just the format to the two-argument signature of EffectCall::make.
    // The maker is captured by copy, because the closure runs after this function has returned.
    call.make = [make](const AudioFormat& format, std::uint64_t) -> Made { return make(format); };
    return call;
}

}  // namespace

EffectCall Amplify(float Gain) {
    return Call(L"ApplyAmplify", {Gain}, [=](const AudioFormat& f) { return dsp::MakeAmplify(f, Gain); });
}

EffectCall Normalize(float PeakLevel, int Flags) {
    // Flags becomes a float only in the identifying values, while the processor gets the original
    // int. A float holds every integer up to 16777216 exactly, so different flags below that stay
    // different.
    return Call(L"ApplyNormalize", {PeakLevel, float(Flags)},
                [=](const AudioFormat& f) { return dsp::MakeNormalize(f, PeakLevel, Flags); });
}

EffectCall Compressor(float Threshold, float Rate, float Mix) {
    return Call(L"ApplyCompressor", {Threshold, Rate, Mix}, [=](const AudioFormat& f) {
        // The braces fill the parameter struct by position. All three are floats, so swapping two
        // of them still compiles; keep this order equal to the struct's and to the list of values.
        return dsp::MakeCompressor(f, {Threshold, Rate, Mix});
    });
}

EffectCall HighPass(float Frequency, float Mix) {
    return Call(L"ApplyHighPass", {Frequency, Mix},
                [=](const AudioFormat& f) { return dsp::MakeHighPass(f, {Frequency, Mix}); });
}

EffectCall Equalizer(const FloatArray& Gains, const FloatArray& Frequencies) {
    std::vector<float> values(Gains.begin(), Gains.end());
    // Gains {1, 2} with Frequencies {100} gives 1, 2, 100, 2, while Gains {1} with Frequencies {2,
    // 100} gives 1, 2, 100, 1. Without the last number both calls would have the same values.
    values.insert(values.end(), Frequencies.begin(), Frequencies.end());
    // The length of the gains tells the two arrays apart in the values.
    values.push_back(float(Gains.size()));
    // The parameters are references, but [=] copies the FloatArray objects themselves into the
    // closure, so the caller's arrays need not live until make runs.
    return Call(L"ApplyEqualizer", std::move(values), [=](const AudioFormat& f) {
        return dsp::MakeEqualizer(f, Gains, Frequencies);
    });
}

EffectCall Echo(float DelayTime, float MixDepth, float FeedbackGain) {
    return Call(L"ApplyEcho", {DelayTime, MixDepth, FeedbackGain}, [=](const AudioFormat& f) {
        return dsp::MakeEcho(f, {DelayTime, MixDepth, FeedbackGain});
    });
}

EffectCall Reverb(float DelayTime, float MixDepth, float FeedbackGain, float ReverbGain,
                  float ReverbFrequency, int Taps) {
    return Call(L"ApplyReverb",
                {DelayTime, MixDepth, FeedbackGain, ReverbGain, ReverbFrequency, float(Taps)},
                [=](const AudioFormat& f) {
                    // Taps stays an int here, unlike in the values above, where float(Taps) is
                    // needed because the list holds floats.
                    return dsp::MakeReverb(
                        f, {DelayTime, MixDepth, FeedbackGain, ReverbGain, ReverbFrequency, Taps});
                });
}

EffectCall Reverse() {
    return Call(L"ApplyReverse", {}, [](const AudioFormat& f) { return dsp::MakeReverse(f); });
}

EffectCall Fade(float Initial, float Final) {
    EffectCall call;
    call.name = L"ApplyFade";
    call.values = {Initial, Final};
    // Built without the Call helper, which drops the length: the fade's processor takes the total
    // to spread its gain from Initial to Final.
    call.make = [=](const AudioFormat& f, std::uint64_t total) {
        return dsp::MakeFade(f, Initial, Final, total);
    };
    call.needsLength = true;
    return call;
}

EffectCall MixStereo(float LeftFromLeft, float LeftFromRight, float RightFromLeft,
                     float RightFromRight) {
    EffectCall call = Call(L"ApplyMixStereo", {LeftFromLeft, LeftFromRight, RightFromLeft, RightFromRight},
                           [=](const AudioFormat& f) {
                               return dsp::MakeMixStereo(f, LeftFromLeft, LeftFromRight,
                                                         RightFromLeft, RightFromRight);
                           });
    // Left and right each feed the other, so a disabled channel must still be read. With the
    // default scope the mix would miss its input.
    call.scope = ChannelScope::ReadAll;
    return call;
}

EffectCall NoiseReduction(float Threshold, float Rate, float RmsTime) {
    return Call(L"ApplyNoiseReduction", {Threshold, Rate, RmsTime}, [=](const AudioFormat& f) {
        return dsp::MakeNoiseReduction(f, {Threshold, Rate, RmsTime});
    });
}

EffectCall SpeedChange(float Speed) {
    EffectCall call = Call(L"ApplySpeedChange", {Speed},
                           [=](const AudioFormat& f) { return dsp::MakeSpeedChange(f, Speed); });
    // Changing the speed of some channels only would leave the document with channels of unequal
    // length.
    call.scope = ChannelScope::All;
    // Uses the same Speed as the processor, so the length announced to the caller and the
    // processor come from one value. Change both together.
    call.resultFrames = [=](std::uint64_t frames) { return dsp::SpeedChangeFrames(frames, Speed); };
    return call;
}

EffectCall PitchChange(float Pitch) {
    return Call(L"ApplyPitchChange", {Pitch},
                [=](const AudioFormat& f) { return dsp::MakePitchChange(f, Pitch); });
}

EffectCall Phaser(float DelayTime, float MixDepth, float FeedbackGain) {
    return Call(L"ApplyPhaser", {DelayTime, MixDepth, FeedbackGain}, [=](const AudioFormat& f) {
        return dsp::MakePhaser(f, {DelayTime, MixDepth, FeedbackGain});
    });
}

EffectCall Flanger(float DelayRate, float MixDepth, float FeedbackGain, float SweepDepth,
                   float SweepRate, float SweepPhase) {
    return Call(L"ApplyFlanger", {DelayRate, MixDepth, FeedbackGain, SweepDepth, SweepRate, SweepPhase},
                [=](const AudioFormat& f) {
                    return dsp::MakeFlanger(
                        f, {DelayRate, MixDepth, FeedbackGain, SweepDepth, SweepRate, SweepPhase});
                });
}

EffectCall Chorus(float DelayRate, float MixDepth, float FeedbackGain, float SweepDepth,
                  float SweepRate, float SweepPhase) {
    return Call(L"ApplyChorus", {DelayRate, MixDepth, FeedbackGain, SweepDepth, SweepRate, SweepPhase},
                [=](const AudioFormat& f) {
                    return dsp::MakeChorus(
                        f, {DelayRate, MixDepth, FeedbackGain, SweepDepth, SweepRate, SweepPhase});
                });
}

EffectCall Vibrato(float SweepDepth, float SweepRate, float SweepPhase) {
    return Call(L"ApplyVibrato", {SweepDepth, SweepRate, SweepPhase}, [=](const AudioFormat& f) {
        return dsp::MakeVibrato(f, {SweepDepth, SweepRate, SweepPhase});
    });
}

EffectCall PeakEQ(float Gain, float Frequency, float Steepness) {
    return Call(L"ApplyPeakEQ", {Gain, Frequency, Steepness}, [=](const AudioFormat& f) {
        return dsp::MakePeakEQ(f, {Gain, Frequency, Steepness});
    });
}

EffectCall Notch(float Frequency, float Steepness) {
    return Call(L"ApplyNotch", {Frequency, Steepness},
                [=](const AudioFormat& f) { return dsp::MakeNotch(f, {Frequency, Steepness}); });
}

EffectCall BandPass(float Frequency, float Steepness) {
    return Call(L"ApplyBandPass", {Frequency, Steepness},
                [=](const AudioFormat& f) { return dsp::MakeBandPass(f, {Frequency, Steepness}); });
}

EffectCall LowPass(float Frequency, float Steepness) {
    return Call(L"ApplyLowPass", {Frequency, Steepness},
                [=](const AudioFormat& f) { return dsp::MakeLowPass(f, {Frequency, Steepness}); });
}

EffectCall LowShelf(float Gain, float Frequency, float Steepness) {
    return Call(L"ApplyLowShelf", {Gain, Frequency, Steepness}, [=](const AudioFormat& f) {
        return dsp::MakeLowShelf(f, {Gain, Frequency, Steepness});
    });
}

EffectCall HighShelf(float Gain, float Frequency, float Steepness) {
    return Call(L"ApplyHighShelf", {Gain, Frequency, Steepness}, [=](const AudioFormat& f) {
        return dsp::MakeHighShelf(f, {Gain, Frequency, Steepness});
    });
}

EffectCall Invert() {
    // With no parameters the values stay empty, and the name alone identifies the call.
    return Call(L"ApplyInvert", {}, [](const AudioFormat& f) { return dsp::MakeInvert(f); });
}

EffectCall Envelope(const FloatArray& Factors) {
    EffectCall call;
    call.name = L"ApplyEnvelope";
    // The factors alone are enough to identify the call, since there is no second array to tell
    // apart, so no count is appended as the equalizer does.
    call.values.assign(Factors.begin(), Factors.end());
    call.make = [=](const AudioFormat& f, std::uint64_t total) {
        return dsp::MakeEnvelope(f, Factors, total);
    };
    // The caller has to supply the real total before the first block, because the factors are laid
    // over the whole signal.
    call.needsLength = true;
    return call;
}

}  // namespace effectcalls
