// Echo and reverb.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/delays.h"
#include "tests/enginedsp/signals.h"

using namespace dsp;
using namespace dsptest;

namespace {

TEST(Echo, ImpulseResponseShowsTheCopiesAtTheDelayWithMixAndFeedback) {
    struct Case {
        float delayMs, mix, feedback;
        std::size_t delayFrames;
    };
    const Case cases[] = {
        {200, 70, 40, 8820},   // the factory setting
        {10, 50, 70, 441},
        {120, 50, 0, 5292},    // "Slapback": one copy only
        {0, 100, 50, 1},       // no delay is one sample
        {5000, 30, 100, 220500},
    };
    for (const Case& c : cases) {
        const std::size_t d = c.delayFrames, frames = 3 * d + d / 2 + 2;
        const Signal out =
            Whole([&] { return MakeEcho(kStereo, {c.delayMs, c.mix, c.feedback}); },
                  Impulse(0, frames, kStereo));
        ASSERT_EQ(out.size(), frames * 2);
        const double m = c.mix / 100, f = c.feedback / 100;
        for (std::size_t n = 0; n < frames; ++n) {
            double expected = 0;
            if (n == 0) expected = 1;
            else if (n % d == 0) expected = m * std::pow(f, double(n / d - 1));
            ASSERT_NEAR(out[2 * n], expected, 1e-6) << c.delayMs << " ms at frame " << n;
            ASSERT_NEAR(out[2 * n + 1], expected, 1e-6) << c.delayMs << " ms at frame " << n;
        }
    }
}

TEST(Echo, FlushWithTailRingsOutAndStopsWhenQuiet) {
    const AudioFormat mono{8000, 1};
    const std::size_t d = 800;  // 100 ms
    const auto echo = [&] { return MakeEcho(mono, {100, 50, 50}); };
    const Signal in = Impulse(0, d / 2, mono);
    const Signal cut = InBlocks(echo, in, mono, {100});
    EXPECT_EQ(cut.size(), in.size());
    const Signal tail = InBlocks(echo, in, mono, {100}, true);
    // The copies go on past the input: 0.5, 0.25, 0.125 ... until below -100 dB.
    ASSERT_GT(tail.size(), 10 * d);
    EXPECT_NEAR(tail[d], 0.5, 1e-6);
    EXPECT_NEAR(tail[4 * d], 0.5 * std::pow(0.5, 3), 1e-6);
    EXPECT_LT(tail.size(), 30 * d);
    // Copies that never fade stop after a minute.
    const Signal endless = InBlocks([&] { return MakeEcho(mono, {100, 50, 100}); }, in, mono,
                                    {100}, true);
    EXPECT_LE(endless.size(), in.size() + 61 * 8000);
    EXPECT_GE(endless.size(), in.size() + 59 * 8000);
}

TEST(Echo, ARingOutBeyondTheValueLimitIsRefused) {
    // Copies that never fade at 384 kHz and 16 channels would ring out for a
    // minute: 368,640,000 values, more than a 32-bit build may hold. There
    // the flush refuses it and leaves the output as it was; a 64-bit build
    // holds it, and the limit is not reached.
    const AudioFormat wide{384000, 16};
    if constexpr (kMaxValues >= std::size_t(60) * 384000 * 16) {
        GTEST_SKIP() << "the whole ring-out fits within this build's limit";
    } else {
        auto echo = MakeEcho(wide, {100, 50, 100});
        Signal out;
        echo->Process(Impulse(0, 100, wide), out);
        const Signal before = out;
        EXPECT_THROW(echo->Flush(out, true), EEffectRefused);
        EXPECT_EQ(out, before);
    }
}

TEST(Reverb, AddsADecayingTailAndLeavesTheSignalWithoutMix) {
    const Signal in = Impulse(0, 44100, kStereo);
    const auto tailEnergy = [&](const Signal& s, std::size_t from, std::size_t to) {
        return RmsDb(s, kStereo, 0, from, to);
    };
    const Signal room = Whole([] { return MakeReverb(kStereo, {30, 60, 60, 30, 11025, 8}); }, in);
    EXPECT_EQ(room[0], 1.0f);  // the original at full level
    const double early = tailEnergy(room, 100, 4410), late = tailEnergy(room, 22050, 44100);
    EXPECT_GT(early, -60) << "the reflections are there";
    EXPECT_LT(late, early - 20) << "and die away";

    // More feedback rings longer.
    const Signal longer = Whole([] { return MakeReverb(kStereo, {30, 60, 95, 30, 11025, 8}); }, in);
    EXPECT_GT(tailEnergy(longer, 22050, 44100), late + 10);

    // No mix, no effect.
    EXPECT_EQ(Whole([] { return MakeReverb(kStereo, {30, 0, 60, 30, 11025, 8}); }, in), in);
}

TEST(Reverb, LowReverbFrequencyDarkensTheTail) {
    const Signal in = Noise(0.5, 4410, kStereo);
    Signal padded = in;
    padded.resize(44100 * 2, 0.0f);
    const auto highShare = [&](float frequency) {
        const Signal out = Whole(
            [&] { return MakeReverb(kStereo, {50, 100, 80, 100, frequency, 0}); }, padded);
        // Energy of the tail above a few kHz against all of it, after the input.
        Signal tail = Channel(out, kStereo, 0, 8820, 44100);
        double all = 0, diff = 0;
        for (std::size_t i = 1; i < tail.size(); ++i) {
            all += double(tail[i]) * tail[i];
            diff += double(tail[i] - tail[i - 1]) * (tail[i] - tail[i - 1]);
        }
        return diff / all;
    };
    EXPECT_LT(highShare(500), highShare(22500) / 4);
}

TEST(Reverb, EveryPresetStaysBoundedAndItsTailEnds) {
    const ReverbParams presets[] = {
        {30, 60, 60, 30, 11025, 8}, {30, 60, 25, 60, 11025, 10}, {25, 40, 8, 40, 11025, 10},
        {4, 41, 28, 20, 11025, 10}, {4, 10, 97, 0, 11025, 10},   {15, 10, 28, 88, 11025, 10},
        {15, 11, 35, 92, 11025, 10}, {2, 10, 31, 59, 11025, 10}, {2, 10, 29, 61, 11025, 10},
    };
    const Signal in = Add(Sine(220, 0.5, 22050, kStereo), Noise(0.3, 22050, kStereo));
    for (const ReverbParams& p : presets) {
        const Signal out = InBlocks([&] { return MakeReverb(kStereo, p); }, in, kStereo, {4096}, true);
        EXPECT_TRUE(AllFinite(out));
        EXPECT_LT(PeakAbs(out), 4.0f);
        EXPECT_LT(out.size(), in.size() + 30 * 44100 * 2) << "the tail ends well before the cap";
    }
}

}  // namespace
