// Amplify, normalize, fades, envelope, invert, silence and reverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/dsp/levels.h"
#include "tests/enginedsp/signals.h"

using namespace dsp;
using namespace dsptest;

namespace {

TEST(Amplify, ScalesEverySampleByThePercentage) {
    struct Case {
        float gain;
        float factor;
    };
    const Case cases[] = {{200, 2}, {50, 0.5f}, {100, 1}, {0, 0}, {999, 9.99f}, {-100, -1}};
    const Signal in = Sine(440, 0.4, 2000, kStereo);
    for (const Case& c : cases) {
        const Signal out = Whole([&] { return MakeAmplify(kStereo, c.gain); }, in);
        ASSERT_EQ(out.size(), in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], in[i] * c.factor, 1e-6) << "gain " << c.gain << " at " << i;
    }
}

TEST(Normalize, BringsThePeakToTheLevel) {
    // Left peaks at 0.5, right at 0.25.
    Signal in = Sine(300, 0.5, 4410, kStereo);
    for (std::size_t i = 1; i < in.size(); i += 2) in[i] *= 0.5f;
    struct Case {
        float level;
        int flags;
        float leftPeak, rightPeak;
    };
    const Case cases[] = {
        {100, -1, 1.0f, 0.5f},   // one gain: the balance stays
        {75, -1, 0.75f, 0.375f},
        {500, -1, 5.0f, 2.5f},   // the dialog's top value, beyond full scale
        {100, 0, 1.0f, 1.0f},    // each channel on its own
        {20, 0, 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        const Signal out = Whole([&] { return MakeNormalize(kStereo, c.level, c.flags); }, in);
        EXPECT_NEAR(PeakAbs(Channel(out, kStereo, 0)), c.leftPeak, 1e-5) << c.level << "/" << c.flags;
        EXPECT_NEAR(PeakAbs(Channel(out, kStereo, 1)), c.rightPeak, 1e-5) << c.level << "/" << c.flags;
    }
}

TEST(Normalize, LeavesSilenceSilent) {
    const Signal silence(1000, 0.0f);
    EXPECT_EQ(Whole([] { return MakeNormalize(kStereo, 100, -1); }, silence), silence);
}

TEST(Normalize, TinyPeaksGiveFiniteSamples) {
    // A peak below the smallest normal float counts as silence (its gain
    // would overflow to infinity, and 0 x infinity is not a number); a peak
    // just above it, even at a level far beyond full scale, still gives
    // finite samples.
    const AudioFormat mono{44100, 1};
    const Signal denormal = {1e-40f, -1e-40f, 5e-41f, 0.0f};
    for (int flags : {-1, 0}) {
        EXPECT_EQ(Whole([&] { return MakeNormalize(mono, 100, flags); }, denormal), denormal);
        EXPECT_EQ(InBlocks([&] { return MakeNormalize(mono, 100, flags); }, denormal, mono, {1}), denormal);
    }
    const float smallest = std::numeric_limits<float>::min();
    const Signal tiny = {smallest, -smallest / 2, 0.0f};
    const Signal atFive = Whole([] { return MakeNormalize(AudioFormat{44100, 1}, 500, -1); }, tiny);
    EXPECT_TRUE(AllFinite(atFive));
    EXPECT_NEAR(atFive[0], 5.0f, 1e-6);
    EXPECT_NEAR(atFive[1], -2.5f, 1e-6);
    const Signal huge = Whole([] { return MakeNormalize(AudioFormat{44100, 1}, 3e38f, -1); }, tiny);
    EXPECT_TRUE(AllFinite(huge));
    EXPECT_FLOAT_EQ(huge[0], 3e36f);
    // A denormal channel beside a normal one stays as it is when each is
    // scaled on its own.
    const Signal mixed = {0.5f, 1e-40f, -0.25f, 0.0f};
    EXPECT_EQ(Whole([&] { return MakeNormalize(kStereo, 100, 0); }, mixed), (Signal{1.0f, 1e-40f, -0.5f, 0.0f}));
}

TEST(Fade, GainRunsInAStraightLineFromFirstToLastFrame) {
    struct Case {
        float initial, final;
    };
    const Case cases[] = {{0, 100}, {100, 0}, {20, 100}, {100, 50}, {50, 50}};
    const std::size_t frames = 1001;
    const Signal in(frames * 2, 0.5f);
    for (const Case& c : cases) {
        const Signal out = Whole([&] { return MakeFade(kStereo, c.initial, c.final); }, in);
        for (std::size_t n : {std::size_t(0), std::size_t(250), std::size_t(500), frames - 1}) {
            const double t = double(n) / double(frames - 1);
            const double gain = (c.initial + (c.final - c.initial) * t) / 100;
            EXPECT_NEAR(out[2 * n], 0.5 * gain, 1e-6) << c.initial << "->" << c.final << " at " << n;
            EXPECT_NEAR(out[2 * n + 1], 0.5 * gain, 1e-6);
        }
    }
}

TEST(Envelope, FactorsAreSpreadOverTheSignalWithStraightLinesBetween) {
    const std::size_t frames = 2001;
    const Signal in(frames, 1.0f);
    const AudioFormat mono{44100, 1};
    const std::vector<float> factors = {1.0f, 0.1f, 2.0f};
    const Signal out = Whole([&] { return MakeEnvelope(mono, factors); }, in);
    EXPECT_NEAR(out[0], 1.0, 1e-6);
    EXPECT_NEAR(out[500], 0.55, 1e-6);   // halfway between the first two points
    EXPECT_NEAR(out[1000], 0.1, 1e-6);
    EXPECT_NEAR(out[1500], 1.05, 1e-6);
    EXPECT_NEAR(out[2000], 2.0, 1e-6);

    // One factor is a constant gain; none changes nothing.
    const std::vector<float> one = {0.5f};
    EXPECT_NEAR(Whole([&] { return MakeEnvelope(mono, one); }, in)[1234], 0.5, 1e-7);
    EXPECT_EQ(Whole([&] { return MakeEnvelope(mono, {}); }, in), in);
    // A factor that is no number is refused.
    const std::vector<float> bad = {1.0f, NAN};
    EXPECT_THROW(MakeEnvelope(mono, bad), EEffectRefused);
}

TEST(Invert, FlipsTheSignAndTwiceIsTheIdentity) {
    const Signal in = Noise(0.7, 999, kStereo);
    const Signal once = Whole([] { return MakeInvert(kStereo); }, in);
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(once[i], -in[i]);
    EXPECT_EQ(Whole([] { return MakeInvert(kStereo); }, once), in);
}

TEST(Silence, ZeroesEverySampleAndKeepsTheLength) {
    const Signal out = Whole([] { return MakeSilence(kStereo); }, Noise(1, 777, kStereo));
    EXPECT_EQ(out, Signal(777 * 2, 0.0f));
}

TEST(Reverse, ReversesFramesKeepingChannelsTogetherAndTwiceIsTheIdentity) {
    const Signal in = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(Whole([] { return MakeReverse(kStereo); }, in), (Signal{5, 6, 3, 4, 1, 2}));
    const Signal noise = Noise(1, 12345, kStereo);
    const Signal twice = Whole([] { return MakeReverse(kStereo); },
                               Whole([] { return MakeReverse(kStereo); }, noise));
    EXPECT_EQ(twice, noise);
}

}  // namespace
