// The buffer transform as the effect preview and the batch converter use it:
// every call is a complete signal with fresh state and the effect's length,
// its format is what it was told, refused values give no array, and a stream
// context cut into the batch converter's one-second blocks gives what the
// whole signal gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/effects/audiotransform.h"
#include "engine/dsp/channels.h"
#include "engine/dsp/delays.h"
#include "engine/dsp/dynamics.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/modulation.h"
#include "engine/dsp/timepitch.h"
#include "tests/enginedsp/signals.h"
#include "tests/enginefx/eventlog.h"

using namespace dsptest;

namespace {

const dsp::AudioFormat kMono{44100, 1};

// A transform with its events logged.
struct Transform {
    Transform() {
        t.OnTransformBlock = [this](int p) { log.Percent(p); };
        t.OnEndTransform = [this] { log.End(); };
    }
    TAudioTransform2 t;
    fxtest::EventLog log;
};

struct BufferCase {
    std::string name;
    // The call, in the preview's and the batch chain's argument order.
    std::function<bool(IAudioTransform2&, SampleArray&)> apply;
    // The effects core's processor for the same values.
    std::function<std::unique_ptr<dsp::Processor>(const dsp::AudioFormat&, std::uint64_t Frames)> expected;
    // Part of the families whose stream must equal the whole signal exactly.
    bool exactStream = true;
};

std::vector<BufferCase> AllBufferEffects() {
    using namespace dsp;
    return {
        {"amplify", [](auto& t, auto& d) { return t.ApplyAmplify(d, 150); },
         [](auto& f, auto) { return MakeAmplify(f, 150); }},
        {"normalize", [](auto& t, auto& d) { return t.ApplyNormalize(d, 80, -1); },
         [](auto& f, auto) { return MakeNormalize(f, 80, -1); }},
        {"compressor", [](auto& t, auto& d) { return t.ApplyCompressor(d, -20, 60, 100); },
         [](auto& f, auto) { return MakeCompressor(f, {-20, 60, 100}); }},
        {"high-pass", [](auto& t, auto& d) { return t.ApplyHighPass(d, 300, 100); },
         [](auto& f, auto) { return MakeHighPass(f, {300, 100}); }},
        {"equalizer", [](auto& t, auto& d) { return t.ApplyEqualizer(d, kGains, kCentres); },
         [](auto& f, auto) { return MakeEqualizer(f, kGains, kCentres); }},
        {"echo", [](auto& t, auto& d) { return t.ApplyEcho(d, 30, 60, 40); },
         [](auto& f, auto) { return MakeEcho(f, {30, 60, 40}); }},
        {"reverb", [](auto& t, auto& d) { return t.ApplyReverb(d, 40, 50, 60, 30, 8000, 6); },
         [](auto& f, auto) { return MakeReverb(f, {40, 50, 60, 30, 8000, 6}); }},
        {"fade", [](auto& t, auto& d) { return t.ApplyFade(d, 20, 90); },
         [](auto& f, auto n) { return MakeFade(f, 20, 90, n); }},
        {"mix stereo", [](auto& t, auto& d) { return t.ApplyMixStereo(d, 80, 20, 30, 70); },
         [](auto& f, auto) { return MakeMixStereo(f, 80, 20, 30, 70); }},
        {"noise reduction", [](auto& t, auto& d) { return t.ApplyNoiseReduction(d, -30, 90, 20); },
         [](auto& f, auto) { return MakeNoiseReduction(f, {-30, 90, 20}); }},
        {"speed", [](auto& t, auto& d) { return t.ApplySpeedChange(d, 150); },
         [](auto& f, auto) { return MakeSpeedChange(f, 150); }, false},
        {"pitch", [](auto& t, auto& d) { return t.ApplyPitchChange(d, 80); },
         [](auto& f, auto) { return MakePitchChange(f, 80); }, false},
        {"phaser", [](auto& t, auto& d) { return t.ApplyPhaser(d, 300, 30, 45); },
         [](auto& f, auto) { return MakePhaser(f, {300, 30, 45}); }},
        {"flanger", [](auto& t, auto& d) { return t.ApplyFlanger(d, 14, 50, 30, 99, 18, 40); },
         [](auto& f, auto) { return MakeFlanger(f, {14, 50, 30, 99, 18, 40}); }},
        {"chorus", [](auto& t, auto& d) { return t.ApplyChorus(d, 31, 45, 60, 25, 12, 90); },
         [](auto& f, auto) { return MakeChorus(f, {31, 45, 60, 25, 12, 90}); }},
        {"notch", [](auto& t, auto& d) { return t.ApplyNotch(d, 1000, 50); },
         [](auto& f, auto) { return MakeNotch(f, {1000, 50}); }},
        {"band-pass", [](auto& t, auto& d) { return t.ApplyBandPass(d, 2000, 60); },
         [](auto& f, auto) { return MakeBandPass(f, {2000, 60}); }},
        {"low-pass", [](auto& t, auto& d) { return t.ApplyLowPass(d, 3000, 70); },
         [](auto& f, auto) { return MakeLowPass(f, {3000, 70}); }},
        {"low shelf (gain first)", [](auto& t, auto& d) { return t.ApplyLowShelf(d, 8, 250, 30); },
         [](auto& f, auto) { return MakeLowShelf(f, {8, 250, 30}); }},
        {"high shelf (gain first)", [](auto& t, auto& d) { return t.ApplyHighShelf(d, -7, 5000, 80); },
         [](auto& f, auto) { return MakeHighShelf(f, {-7, 5000, 80}); }},
        {"peak EQ (gain first)", [](auto& t, auto& d) { return t.ApplyPeakEQ(d, -9, 1200, 40); },
         [](auto& f, auto) { return MakePeakEQ(f, {-9, 1200, 40}); }},
        {"vibrato", [](auto& t, auto& d) { return t.ApplyVibrato(d, 40, 15, 95); },
         [](auto& f, auto) { return MakeVibrato(f, {40, 15, 95}); }},
    };
}

Signal TestSignal(const dsp::AudioFormat& f, std::size_t frames) {
    return Add(Sine(440, 0.4, frames, f, 1.0), Noise(0.15, frames, f));
}

}  // namespace

TEST(BufferEffects, EveryCallIsACompleteSignalWithFreshStateAndTheEffectsLength) {
    const std::size_t frames = 30000;
    const Signal in = TestSignal(kStereo, frames);
    for (const BufferCase& c : AllBufferEffects()) {
        SCOPED_TRACE(c.name);
        Transform fx;
        fx.t.SetSampleRate(44100);
        fx.t.SetChannels(2);
        SampleArray data = in;
        ASSERT_TRUE(c.apply(fx.t, data));
        EXPECT_TRUE(fx.log.Complete());
        const Signal expected = Whole([&] { return c.expected(kStereo, frames); }, in);
        EXPECT_EQ(Differences(data, expected), 0u);
        const std::size_t length = c.name == "speed" ? dsp::SpeedChangeFrames(frames, 150) * 2 : in.size();
        EXPECT_EQ(data.size(), length);
        // The same call again on the same block gives the same samples: no
        // echo, filter or sweep state is carried from one call to the next.
        SampleArray again = in;
        ASSERT_TRUE(c.apply(fx.t, again));
        EXPECT_EQ(Differences(again, data), 0u);
    }
}

TEST(BufferEffects, ReadTheBlockInTheFormatTheyWereTold) {
    // The rate: an echo of 100 ms at 1000 Hz lies 100 frames on.
    TAudioTransform2 t;
    t.SetSampleRate(1000);
    t.SetChannels(1);
    SampleArray impulse = Impulse(0, 500, {1000, 1});
    ASSERT_TRUE(t.ApplyEcho(impulse, 100, 50, 0));
    EXPECT_FLOAT_EQ(impulse[100], 0.5f);
    EXPECT_FLOAT_EQ(impulse[99] + impulse[101] + impulse[200], 0.0f);

    // The channels: "Swap Channels" swaps an interleaved stereo block.
    t.SetSampleRate(44100);
    t.SetChannels(2);
    SampleArray stereo = {0.1f, 0.2f, 0.3f, 0.4f};
    ASSERT_TRUE(t.ApplyMixStereo(stereo, 0, 100, 100, 0));
    EXPECT_EQ(stereo, (SampleArray{0.2f, 0.1f, 0.4f, 0.3f}));

    // One channel (the batch chain's, or a mono document's): taken as both
    // sides, so swapping leaves it, "Full Mix" doubles it.
    for (bool optionFlag : {true, false}) {
        SCOPED_TRACE(optionFlag);
        t.SetChannels(optionFlag ? 2 : 1);
        t.SetOptionFlag(optionFlag);
        SampleArray one = {0.1f, 0.2f, 0.3f};
        ASSERT_TRUE(t.ApplyMixStereo(one, 0, 100, 100, 0));
        EXPECT_EQ(one, (SampleArray{0.1f, 0.2f, 0.3f}));
        ASSERT_TRUE(t.ApplyMixStereo(one, 100, 100, 100, 100));
        EXPECT_EQ(one, (SampleArray{0.2f, 0.4f, 0.6f}));
    }

    // A block that is not a whole number of frames is an error, not a
    // refusal: the block stays and the end event still comes.
    Transform fx;
    fx.t.SetChannels(2);
    SampleArray odd = {0.1f, 0.2f, 0.3f};
    EXPECT_THROW(fx.t.ApplyAmplify(odd, 50), EAudioError);
    EXPECT_EQ(odd, (SampleArray{0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(fx.log.Stopped());

    EXPECT_THROW(t.SetSampleRate(999), EAudioError);
    EXPECT_THROW(t.SetSampleRate(384001), EAudioError);
    EXPECT_THROW(t.SetChannels(0), EAudioError);
    EXPECT_THROW(t.SetChannels(9), EAudioError);
}

TEST(BufferEffects, RefusedValuesGiveNoArray) {
    const struct {
        const char* name;
        std::function<bool(IAudioTransform2&, SampleArray&)> apply;
    } refusals[] = {
        {"speed 0", [](auto& t, auto& d) { return t.ApplySpeedChange(d, 0); }},
        {"speed -1", [](auto& t, auto& d) { return t.ApplySpeedChange(d, -1); }},
        {"amplify NaN", [](auto& t, auto& d) { return t.ApplyAmplify(d, std::nanf("")); }},
        {"reverb infinite", [](auto& t, auto& d) { return t.ApplyReverb(d, HUGE_VALF, 50, 50, 50, 5000, 3); }},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        Transform fx;
        SampleArray data = TestSignal(kStereo, 1000);
        EXPECT_FALSE(r.apply(fx.t, data));
        EXPECT_TRUE(data.empty()) << "no array: the preview reports \"Preview Transform Buffer error.\"";
        EXPECT_TRUE(fx.log.Stopped());
    }
    // The extremes the dialogs allow are no refusal.
    Transform fx;
    SampleArray data = TestSignal(kStereo, 1000);
    EXPECT_TRUE(fx.t.ApplyAmplify(data, 999));
    EXPECT_TRUE(fx.t.ApplyNormalize(data, 500, -1));
    EXPECT_TRUE(fx.t.ApplyLowPass(data, 99999, 100));
    EXPECT_TRUE(fx.t.ApplyHighPass(data, 0, 100));
    EXPECT_TRUE(fx.t.ApplySpeedChange(data, 300));
    EXPECT_TRUE(AllFinite(data));
    EXPECT_FALSE(data.empty());
}

TEST(BufferEffects, ACallFromInsideAnEventIsRefused) {
    TAudioTransform2 t;
    int refused = 0;
    t.OnTransformBlock = [&](int percent) {
        if (percent != 50) return;
        SampleArray other = {0.5f, 0.5f};
        try {
            (void)t.ApplyAmplify(other, 200);
        } catch (const EAudioBusy&) {
            ++refused;
        }
        EXPECT_THROW(t.SetChannels(1), EAudioBusy);
    };
    SampleArray data = TestSignal(kStereo, 200000);
    EXPECT_TRUE(t.ApplyAmplify(data, 50));
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(t.ApplyAmplify(data, 50)) << "usable again afterwards";
}

TEST(BufferEffects, TheChannelHelpersSplitAndJoinStereo) {
    TAudioTransform2 t;
    const SampleArray stereo = {1, -1, 2, -2, 3, -3};
    EXPECT_EQ(t.ExtractLeftChannel(stereo), (SampleArray{1, 2, 3}));
    EXPECT_EQ(t.ExtractRightChannel(stereo), (SampleArray{-1, -2, -3}));
    EXPECT_EQ(t.InterleaveChannels({1, 2, 3}, {-1, -2, -3}), stereo);
    EXPECT_EQ(t.InterleaveChannels({1, 2}, {-1}), (SampleArray{1, -1, 2, 0})) << "the shorter is padded";
    EXPECT_EQ(t.MonoToStereo({1, 2}), (SampleArray{1, 1, 2, 2}));
    EXPECT_THROW(t.ExtractLeftChannel({1, 2, 3}), EAudioError);
    EXPECT_TRUE(t.MonoToStereo({}).empty());
}

// The batch converter's road: one channel at a time (SetOptionFlag), in
// one-second blocks, each command and channel with a stream context of its
// own, ended with a flush.
TEST(StreamContexts, OneSecondBlocksGiveWhatTheWholeSignalGives) {
    const std::size_t frames = 44100 * 7 / 2;  // a short last block
    const Signal channel = TestSignal(kMono, frames);
    for (const BufferCase& c : AllBufferEffects()) {
        if (c.name == "fade" || c.name == "mix stereo") continue;
        SCOPED_TRACE(c.name);
        TAudioTransform2 t;
        t.SetSampleRate(44100);
        t.SetOptionFlag(true);
        SampleArray whole = channel;
        ASSERT_TRUE(c.apply(t, whole));

        auto stream = t.OpenStream();
        fxtest::EventLog log;
        stream->OnTransformBlock = [&](int p) { log.Percent(p); };
        stream->OnEndTransform = [&] { log.End(); };
        SampleArray streamed;
        for (std::size_t at = 0; at < frames; at += 44100) {
            SampleArray block(channel.begin() + static_cast<std::ptrdiff_t>(at),
                              channel.begin() + static_cast<std::ptrdiff_t>(std::min(frames, at + 44100)));
            log.Clear();
            ASSERT_TRUE(c.apply(*stream, block));
            EXPECT_TRUE(log.Complete());
            streamed.insert(streamed.end(), block.begin(), block.end());
        }
        SampleArray rest;
        ASSERT_TRUE(stream->Flush(rest, false));
        streamed.insert(streamed.end(), rest.begin(), rest.end());

        ASSERT_EQ(streamed.size(), whole.size());
        if (c.exactStream) {
            EXPECT_EQ(Differences(streamed, whole), 0u);
        } else {
            double diff = 0, energy = 0;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                diff += double(streamed[i] - whole[i]) * (streamed[i] - whole[i]);
                energy += double(whole[i]) * whole[i];
            }
            EXPECT_LT(10 * std::log10(diff / energy + 1e-30), -60);
        }
    }
}

TEST(StreamContexts, FlushedFramesGoThroughTheLaterCommands) {
    // Noise reduction holds a few milliseconds back; in a chain with an
    // amplify after it, what it flushes must still be amplified.
    const std::size_t frames = 44100 * 5 / 2;
    const Signal channel = Add(Sine(300, 0.5, frames, kMono), Noise(0.01, frames, kMono));
    TAudioTransform2 t;
    t.SetOptionFlag(true);
    SampleArray whole = channel;
    ASSERT_TRUE(t.ApplyNoiseReduction(whole, -30, 90, 20));
    ASSERT_TRUE(t.ApplyAmplify(whole, 50));

    auto first = t.OpenStream(), second = t.OpenStream();
    SampleArray out;
    for (std::size_t at = 0; at < frames; at += 44100) {
        SampleArray block(channel.begin() + static_cast<std::ptrdiff_t>(at),
                          channel.begin() + static_cast<std::ptrdiff_t>(std::min(frames, at + 44100)));
        ASSERT_TRUE(first->ApplyNoiseReduction(block, -30, 90, 20));
        ASSERT_TRUE(second->ApplyAmplify(block, 50));
        out.insert(out.end(), block.begin(), block.end());
    }
    // The end of the file: each command's flush goes through the commands
    // after it, then they flush in turn.
    SampleArray held;
    ASSERT_TRUE(first->Flush(held, false));
    ASSERT_TRUE(second->ApplyAmplify(held, 50));
    SampleArray rest;
    ASSERT_TRUE(second->Flush(rest, false));
    held.insert(held.end(), rest.begin(), rest.end());
    out.insert(out.end(), held.begin(), held.end());
    EXPECT_EQ(Differences(out, whole), 0u);
}

TEST(StreamContexts, FlushWithTailGivesTheRingOut) {
    TAudioTransform2 t;
    t.SetSampleRate(1000);
    t.SetOptionFlag(true);
    auto stream = t.OpenStream();
    SampleArray block = Impulse(0, 100, {1000, 1});
    ASSERT_TRUE(stream->ApplyEcho(block, 300, 50, 50));
    EXPECT_EQ(block.size(), 100u);
    SampleArray tail;
    ASSERT_TRUE(stream->Flush(tail, true));
    ASSERT_GT(tail.size(), 300u);
    EXPECT_FLOAT_EQ(tail[200], 0.5f) << "the first echo, 300 ms after the impulse";
    EXPECT_FLOAT_EQ(tail[500], 0.25f);
    EXPECT_TRUE(AllFinite(tail));
    SampleArray again = {1};
    EXPECT_TRUE(stream->Flush(again, true));
    EXPECT_TRUE(again.empty()) << "a second flush gives nothing";
}

TEST(StreamContexts, KeepToOneEffectAndItsFormat) {
    TAudioTransform2 t;
    t.SetOptionFlag(true);
    auto stream = t.OpenStream();
    SampleArray block(100, 0.25f);
    // A refused first call leaves the context unused.
    EXPECT_FALSE(stream->ApplySpeedChange(block, 0));
    block.assign(100, 0.25f);
    ASSERT_TRUE(stream->ApplyEcho(block, 10, 50, 50));
    EXPECT_THROW(stream->ApplyEcho(block, 10, 50, 60), EAudioError) << "other values";
    EXPECT_THROW(stream->ApplyAmplify(block, 50), EAudioError) << "another effect";
    EXPECT_THROW(stream->SetSampleRate(22050), EAudioError) << "the format is fixed";
    EXPECT_THROW(stream->SetOptionFlag(false), EAudioError);
    SampleArray tail;
    ASSERT_TRUE(stream->Flush(tail, false));
    EXPECT_THROW(stream->ApplyEcho(block, 10, 50, 50), EAudioError) << "the stream has ended";

    // Fade shapes the whole signal and has no stream.
    auto fade = t.OpenStream();
    EXPECT_THROW(fade->ApplyFade(block, 0, 100), EAudioError);
    // A context takes the format of its transform when it is opened.
    t.SetSampleRate(1000);
    t.SetOptionFlag(false);
    t.SetChannels(2);
    auto stereo = t.OpenStream();
    SampleArray pair = {1, 0, 0, 0};
    ASSERT_TRUE(stereo->ApplyEcho(pair, 1, 50, 0));
    EXPECT_EQ(pair, (SampleArray{1, 0, 0.5f, 0})) << "one frame of delay at 1000 Hz, two channels";
}
