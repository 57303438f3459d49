// What every effect shares: a stream in blocks gives what the whole signal
// gives, and every effect stays finite at the ends of its ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/dsp/channels.h"
#include "engine/dsp/delays.h"
#include "engine/dsp/dynamics.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/modulation.h"
#include "engine/dsp/timepitch.h"
#include "tests/enginedsp/signals.h"

using namespace dsp;
using namespace dsptest;

namespace {

// Twelve centres, so each gain list passed with them has twelve entries too: gains just below, and
// top and bottom in the range test.
const FloatArray kBandCentres = {31.25f, 62.5f, 125, 250, 500, 1000,
                                 2000, 4000, 6000, 9000, 12000, 16000};

// An effect under test: the name tells which one failed, and the factory lets the same settings be
// built again for each run.
struct Named {
    std::string name;
    Factory make;
};

// Effects that must give exactly the same samples in blocks as at once.
std::vector<Named> ExactStreamEffects(const AudioFormat& f, std::size_t TotalFrames) {
    // Static because the equalizer's lambda outlives this function. A static is not captured by
    // [=] but referred to, so a plain reference to it stays valid.
    static const FloatArray gains = {0.3f, 1.2f, -0.5f, 0, 0.8f, -1.8f,
                                     1.8f, 0.4f, -0.2f, 0.6f, 1.0f, -1.0f};
    // Each entry must keep the signal's length, as the tests using this list compare sizes. Fade
    // and envelope are given TotalFrames because their gain at a frame depends on where the end
    // is, which a stream cannot know in advance. Normalize and reverse need the last sample before
    // they can give their first, so they exercise Flush the most.
    return {
        {"high-pass", [=] { return MakeHighPass(f, {200, 100}); }},
        {"low-pass", [=] { return MakeLowPass(f, {3000, 100}); }},
        {"band-pass", [=] { return MakeBandPass(f, {1000, 50}); }},
        {"notch", [=] { return MakeNotch(f, {1000, 50}); }},
        {"low shelf", [=] { return MakeLowShelf(f, {-10, 200, 50}); }},
        {"high shelf", [=] { return MakeHighShelf(f, {6, 5000, 80}); }},
        {"peak", [=] { return MakePeakEQ(f, {-10, 1000, 50}); }},
        {"equalizer", [=] { return MakeEqualizer(f, gains, kBandCentres); }},
        {"echo", [=] { return MakeEcho(f, {30, 70, 40}); }},
        {"reverb", [=] { return MakeReverb(f, {30, 60, 60, 30, 11025, 8}); }},
        {"phaser", [=] { return MakePhaser(f, {300, 30, 45}); }},
        {"flanger", [=] { return MakeFlanger(f, {14, 50, 30, 99, 18, 40}); }},
        {"chorus", [=] { return MakeChorus(f, {31, 45, 60, 25, 12, 90}); }},
        {"vibrato", [=] { return MakeVibrato(f, {40, 15, 95}); }},
        {"compressor", [=] { return MakeCompressor(f, {-20, 50, 100}); }},
        {"noise reduction", [=] { return MakeNoiseReduction(f, {-30, 90, 20}); }},
        {"amplify", [=] { return MakeAmplify(f, 150); }},
        {"normalize", [=] { return MakeNormalize(f, 90, -1); }},
        {"fade", [=] { return MakeFade(f, 20, 100, TotalFrames); }},
        {"envelope", [=] { return MakeEnvelope(f, std::vector<float>{1, 0.2f, 2}, TotalFrames); }},
        {"mix stereo", [=] { return MakeMixStereo(f, 80, 20, 20, 80); }},
        {"invert", [=] { return MakeInvert(f); }},
        {"reverse", [=] { return MakeReverse(f); }},
    };
}

// Equality is exact, so an effect must carry filter memories, delay lines and sweep positions over
// block borders without any rounding that depends on the block size.
TEST(Streams, BlocksGiveExactlyWhatTheWholeSignalGives) {
    // Odd block sizes, a single frame among them, and the batch's second.
    const std::vector<std::vector<std::size_t>> blockings = {{44100}, {1, 7, 4096, 333}, {1000}};
    for (const AudioFormat& f : {kStereo, AudioFormat{22050, 1}}) {
        // One and a half seconds: 66150 stereo frames, which blocks of 44100 split into 44100 and
        // 22050. The mono signal has 33075 frames and goes through that blocking in one piece,
        // while the smaller sizes still cut it.
        const std::size_t frames = std::size_t(f.SampleRate) * 3 / 2;
        // The 0.3 radians between the channels, and noise drawn per sample, make left and right
        // differ, so swapped or merged channels show up as differences.
        const Signal in = Add(Sine(440, 0.5, frames, f, 0.3), Noise(0.2, frames, f));
        for (const Named& e : ExactStreamEffects(f, frames)) {
            const Signal whole = Whole(e.make, in);
            ASSERT_EQ(whole.size(), in.size()) << e.name;
            for (const auto& blocks : blockings) {
                const Signal streamed = InBlocks(e.make, in, f, blocks);
                ASSERT_EQ(streamed.size(), whole.size()) << e.name;
                // Differences are counted and reported once per blocking; a check on each sample
                // could print thousands of lines for one broken effect.
                std::size_t differ = 0;
                for (std::size_t i = 0; i < whole.size(); ++i) differ += streamed[i] != whole[i];
                EXPECT_EQ(differ, 0u) << e.name << " in blocks of " << blocks.front()
                                      << " on " << f.Channels << " channel(s)";
            }
        }
    }
}

// Here the lengths must agree exactly but the samples only closely, so the test compares the
// energy of the difference with that of the whole-signal result.
TEST(Streams, SpeedAndPitchInBlocksMatchTheWholeSignalClosely) {
    const std::size_t frames = 3 * 44100;
    const Signal in = Add(Sine(440, 0.5, frames, kStereo, 0.3), Noise(0.1, frames, kStereo));
    const Named effects[] = {
        {"speed 200", [] { return MakeSpeedChange(kStereo, 200); }},
        {"speed 70", [] { return MakeSpeedChange(kStereo, 70); }},
        {"pitch 60", [] { return MakePitchChange(kStereo, 60); }},
        {"pitch 170", [] { return MakePitchChange(kStereo, 170); }},
    };
    for (const Named& e : effects) {
        const Signal whole = Whole(e.make, in);
        // The 132300 frames take two full rounds of the three sizes (45335 frames each) and a last
        // block cut to 41630. A single frame is thus followed by a large block twice.
        const Signal streamed = InBlocks(e.make, in, kStereo, {44100, 1234, 1});
        ASSERT_EQ(streamed.size(), whole.size()) << e.name;
        double diff = 0, energy = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            diff += double(streamed[i] - whole[i]) * (streamed[i] - whole[i]);
            energy += double(whole[i]) * whole[i];
        }
        // -60 dB is a millionth of the energy, a thousandth in amplitude. The 1e-30 keeps the
        // logarithm finite when both results are identical.
        EXPECT_LT(10 * std::log10(diff / energy + 1e-30), -60) << e.name;
    }
}

// Flush ends a processor's life as a stream: the held-back samples come out, and a later Process
// throws instead of starting again.
TEST(Streams, OneBlockAtATimeGivesNothingBackAfterFlush) {
    auto echo = MakeEcho(kStereo, {10, 50, 50});
    Signal out;
    // 200 samples are 100 stereo frames. After Flush the output has the same 200, so the echoes
    // that would ring on past the end are not added here.
    echo->Process(Signal(200, 0.5f), out);
    echo->Flush(out);
    EXPECT_EQ(out.size(), 200u);
    EXPECT_THROW(echo->Process(Signal(2, 0.5f), out), EDspError);
    EXPECT_THROW(echo->Process(Signal(3, 0.5f), out), EDspError);  // half a frame
    // Effects with latency give it back in Flush.
    auto pitch = MakePitchChange(kStereo, 80);
    Signal shifted;
    pitch->Process(Signal(20000, 0.1f), shifted);
    // Part of the 10000 frames is still inside the processor at this point. The checks fix both
    // halves of the rule: less than the input before Flush, exactly its length after.
    EXPECT_LT(shifted.size(), 20000u);
    pitch->Flush(shifted);
    EXPECT_EQ(shifted.size(), 20000u);
}

// An effect that gives more than it was given: the whole-signal run, which
// writes the result over the signal as it comes, refuses it instead of
// writing beyond what it has read.
class Doubling final : public Processor {
public:
    using Processor::Processor;

protected:
    // Frames counts frames, not samples, hence the factor Channels(). The block is appended to Out
    // twice, leaving what is already there in place.
    void DoProcess(const float* In, std::size_t Frames, FloatArray& Out) override {
        Out.insert(Out.end(), In, In + Frames * Channels());
        Out.insert(Out.end(), In, In + Frames * Channels());
    }
};

TEST(WholeSignal, AResultLongerThanTheInputIsRefusedNotWrittenOver) {
    // 500 stereo frames go in and 1000 would come out, so the result outgrows the data read
    // whatever block size the run uses.
    Signal data(1000, 0.25f);
    Doubling effect(kStereo);
    EXPECT_THROW(effect.ApplyWhole(data), EDspError);
}

// Asks only for finite, non-empty output. Levels are not bounded, since settings such as 999 %
// amplification are meant to go far beyond full scale.
TEST(RangeEnds, EveryEffectGivesFiniteSamplesAtTheEndsOfItsRanges) {
    const AudioFormat f = kStereo;
    const std::vector<float> top(12, 1.8f), bottom(12, -1.8f);
    // The names repeat the settings in the order they are passed; "100 x 5/359" stands for five
    // times 100 and then 359. Keep name and values in step, as the name is all a failure shows.
    const Named cases[] = {
        {"amplify 999", [=] { return MakeAmplify(f, 999); }},
        {"amplify 0", [=] { return MakeAmplify(f, 0); }},
        {"normalize 500", [=] { return MakeNormalize(f, 500, -1); }},
        {"normalize 0", [=] { return MakeNormalize(f, 0, 0); }},
        {"compressor -40/100", [=] { return MakeCompressor(f, {-40, 100, 100}); }},
        {"compressor 0/0", [=] { return MakeCompressor(f, {0, 0, 100}); }},
        {"high-pass 9999", [=] { return MakeHighPass(f, {9999, 100}); }},
        {"high-pass 1", [=] { return MakeHighPass(f, {1, 100}); }},
        {"equalizer +18", [=] { return MakeEqualizer(f, top, kBandCentres); }},
        {"equalizer -18", [=] { return MakeEqualizer(f, bottom, kBandCentres); }},
        {"echo 5000/100/100", [=] { return MakeEcho(f, {5000, 100, 100}); }},
        {"echo 0/100/100", [=] { return MakeEcho(f, {0, 100, 100}); }},
        {"reverb 1000/100/100/100/22500/10", [=] { return MakeReverb(f, {1000, 100, 100, 100, 22500, 10}); }},
        {"reverb 0/100/100/100/10/0", [=] { return MakeReverb(f, {0, 100, 100, 100, 10, 0}); }},
        {"fade 100/0", [=] { return MakeFade(f, 100, 0); }},
        {"mix 100 x 4", [=] { return MakeMixStereo(f, 100, 100, 100, 100); }},
        {"noise reduction 10/100/0", [=] { return MakeNoiseReduction(f, {10, 100, 0}); }},
        {"noise reduction -96/1/1000", [=] { return MakeNoiseReduction(f, {-96, 1, 1000}); }},
        {"speed 300", [=] { return MakeSpeedChange(f, 300); }},
        {"speed 1", [=] { return MakeSpeedChange(f, 1); }},
        {"pitch 10", [=] { return MakePitchChange(f, 10); }},
        {"pitch 300", [=] { return MakePitchChange(f, 300); }},
        {"phaser 5000/100/100", [=] { return MakePhaser(f, {5000, 100, 100}); }},
        {"phaser 0/100/100", [=] { return MakePhaser(f, {0, 100, 100}); }},
        {"phaser 1/100/100", [=] { return MakePhaser(f, {1, 100, 100}); }},
        {"flanger 100 x 5/359", [=] { return MakeFlanger(f, {100, 100, 100, 100, 100, 359}); }},
        {"flanger 0 x 6", [=] { return MakeFlanger(f, {0, 0, 0, 0, 0, 0}); }},
        {"flanger 0/100/100/100/100/0", [=] { return MakeFlanger(f, {0, 100, 100, 100, 100, 0}); }},
        {"chorus 100 x 5/359", [=] { return MakeChorus(f, {100, 100, 100, 100, 100, 359}); }},
        {"chorus 0/100/100/100/100/0", [=] { return MakeChorus(f, {0, 100, 100, 100, 100, 0}); }},
        {"notch 1/100", [=] { return MakeNotch(f, {1, 100}); }},
        {"notch 22049/0", [=] { return MakeNotch(f, {22049, 0}); }},
        {"band-pass 1/100", [=] { return MakeBandPass(f, {1, 100}); }},
        {"band-pass 15000/100", [=] { return MakeBandPass(f, {15000, 100}); }},
        {"low-pass 1/100", [=] { return MakeLowPass(f, {1, 100}); }},
        {"low-pass 22049/100", [=] { return MakeLowPass(f, {22049, 100}); }},
        {"low shelf 90/1/0", [=] { return MakeLowShelf(f, {90, 1, 0}); }},
        {"low shelf -90/22049/100", [=] { return MakeLowShelf(f, {-90, 22049, 100}); }},
        {"high shelf 90/22049/0", [=] { return MakeHighShelf(f, {90, 22049, 0}); }},
        {"high shelf -90/1/100", [=] { return MakeHighShelf(f, {-90, 1, 100}); }},
        {"peak 90/1/100", [=] { return MakePeakEQ(f, {90, 1, 100}); }},
        {"peak -90/22049/0", [=] { return MakePeakEQ(f, {-90, 22049, 0}); }},
        {"vibrato 100/50/359", [=] { return MakeVibrato(f, {100, 50, 359}); }},
        {"vibrato 100/1/0", [=] { return MakeVibrato(f, {100, 1, 0}); }},
    };
    // Full-scale noise and a loud low tone, the hardest inputs for feedback.
    const std::size_t frames = 2 * 44100;
    // Two halves of 0.5 add up to a peak of at most 1, so the input itself stays within full
    // scale.
    const Signal in = Add(Noise(0.5, frames, f), Sine(50, 0.5, frames, f));
    for (const Named& c : cases) {
        const Signal out = Whole(c.make, in);
        EXPECT_TRUE(AllFinite(out)) << c.name;
        // AllFinite is true for an empty signal, so an effect that returned nothing would pass
        // without this check. Length is not compared because the speed changes alter it.
        EXPECT_FALSE(out.empty()) << c.name;
    }
}

// Lengths at which loops, windows and delays barely start or never run at all. The output must
// still have exactly the input's length.
TEST(RangeEnds, EmptyAndOneFrameSignalsKeepTheirLength) {
    for (std::size_t frames : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
        const Signal in = Noise(0.5, frames, kStereo);
        // Rebuilt for each length because fade and envelope take the frame total. With one frame
        // there is no distance between first and last, so a line worked out as n / (frames - 1)
        // would divide by zero.
        std::vector<Named> effects = ExactStreamEffects(kStereo, frames);
        effects.push_back({"pitch", [] { return MakePitchChange(kStereo, 60); }});
        effects.push_back({"speed 100", [] { return MakeSpeedChange(kStereo, 100); }});
        for (const Named& e : effects) {
            const Signal out = Whole(e.make, in);
            EXPECT_EQ(out.size(), in.size()) << e.name << " on " << frames << " frames";
            EXPECT_TRUE(AllFinite(out)) << e.name;
            // With no frames InBlocks never calls Process and goes straight to Flush, so this also
            // covers flushing a processor that has had no input.
            EXPECT_EQ(InBlocks(e.make, in, kStereo, {1}).size(), in.size()) << e.name;
        }
        // Half speed is kept out of the list because it doubles the length: 3 frames are 6 samples
        // and must give 12, and an empty signal must stay empty.
        const Signal slow = Whole([] { return MakeSpeedChange(kStereo, 50); }, in);
        EXPECT_EQ(slow.size(), 2 * in.size());
    }
}

// The factories must accept these values: an exception thrown while building or running an effect
// would fail the test. Compare MakeEnvelope, which does refuse a factor that is not a number.
TEST(RangeEnds, ValuesBeyondTheSlidersAreClampedNotRefused) {
    // A hand-edited favourite may pass anything; feedback beyond 100 % must
    // not grow without end.
    const std::size_t frames = 44100;
    const Signal in = Noise(0.5, frames, kStereo);
    const Named cases[] = {
        {"echo feedback 500", [] { return MakeEcho(kStereo, {10, 100, 500}); }},
        {"echo delay 1e9", [] { return MakeEcho(kStereo, {1e9f, 50, 50}); }},
        {"reverb feedback 500", [] { return MakeReverb(kStereo, {10, 100, 500, 100, 11025, 99}); }},
        {"flanger feedback 500", [] { return MakeFlanger(kStereo, {50, 100, 500, 100, 100, 0}); }},
        {"phaser feedback 500", [] { return MakePhaser(kStereo, {100, 100, 500}); }},
        {"speed 1e6", [] { return MakeSpeedChange(kStereo, 1e6f); }},
        {"pitch -5", [] { return MakePitchChange(kStereo, -5); }},
        {"vibrato rate 1e6", [] { return MakeVibrato(kStereo, {100, 1e6f, 0}); }},
    };
    for (const Named& c : cases) {
        const Signal out = Whole(c.make, in);
        EXPECT_TRUE(AllFinite(out)) << c.name;
        // Finite is not enough here, as runaway feedback can take long to overflow a float. Taken
        // at face value, 500 % multiplies by 5 on each pass, and a sample of 0.5 would reach 312.5
        // after four, beyond this limit.
        EXPECT_LT(PeakAbs(out), 100.0f) << c.name;
    }
}

}  // namespace
