// Mix stereo channels and the buffer helpers.
#include <gtest/gtest.h>

#include "engine/dsp/channels.h"
#include "tests/enginedsp/signals.h"

using namespace dsp;
using namespace dsptest;

namespace {

// Checks a two-channel mixer and the buffer helpers by working out the expected samples
// independently of the code under test. The mixer tests hand Whole a factory and a noise signal,
// then compare the output frame by frame with the weighted input channels. Mono and four-channel
// formats cover the layouts besides stereo. The stereo test also builds and takes apart its
// signals with the helpers, so its result depends on them as well as on the mixer.
TEST(MixStereo, PresetsMixTheChannelsAsTheirNamesSay) {
    // Left and right carry different noise, so each output channel shows
    // exactly how much of each input it took.
    const std::size_t frames = 500;
    // Both signals are generated as mono, so each holds one value per frame and can be indexed by
    // n below.
    const Signal left = Noise(0.5, frames, {44100, 1}, 1), right = Noise(0.5, frames, {44100, 1}, 2);
    const Signal in = InterleaveChannels(left, right);
    struct Case {
        const char* name;
        // Percentages, output channel first and input channel second: lr is the share of right in
        // the left output. With 80, 20, 20, 80, a frame of 0.5 and 0 becomes 0.4 and 0.1.
        float ll, lr, rl, rr;
    };
    const Case cases[] = {
        {"50/50 Mixing", 50, 50, 50, 50},   {"Both = Left", 100, 0, 100, 0},
        {"Both = Right", 0, 100, 0, 100},   {"Full Mix", 100, 100, 100, 100},
        {"Less Stereo -20%", 80, 20, 20, 80}, {"Swap Channels", 0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        const Signal out = Whole([&] { return MakeMixStereo(kStereo, c.ll, c.lr, c.rl, c.rr); }, in);
        for (std::size_t n = 0; n < frames; ++n) {
            ASSERT_NEAR(out[2 * n], (c.ll * left[n] + c.lr * right[n]) / 100, 1e-6) << c.name;
            ASSERT_NEAR(out[2 * n + 1], (c.rl * left[n] + c.rr * right[n]) / 100, 1e-6) << c.name;
        }
    }
    // Swapping is exact, and twice gives the original back.
    const auto swap = [] { return MakeMixStereo(kStereo, 0, 100, 100, 0); };
    const Signal swapped = Whole(swap, in);
    EXPECT_EQ(ExtractLeftChannel(swapped), right);
    EXPECT_EQ(ExtractRightChannel(swapped), left);
    EXPECT_EQ(Whole(swap, swapped), in);
}

TEST(MixStereo, MonoIsTakenAsBothChannelsAndGivesTheirMean) {
    const AudioFormat mono{44100, 1};
    const Signal in = Noise(0.5, 300, mono);
    struct Case {
        // The gain is the sum of the four percentages over 200, the mean of both outputs: 100, 0,
        // 0, 0 gives 0.5.
        float ll, lr, rl, rr, gain;
    };
    const Case cases[] = {{0, 100, 100, 0, 1},  {50, 50, 50, 50, 1}, {100, 0, 100, 0, 1},
                          {100, 100, 100, 100, 2}, {100, 0, 0, 0, 0.5}};
    for (const Case& c : cases) {
        const Signal out = Whole([&] { return MakeMixStereo(mono, c.ll, c.lr, c.rl, c.rr); }, in);
        for (std::size_t n = 0; n < in.size(); ++n) ASSERT_NEAR(out[n], in[n] * c.gain, 1e-6);
    }
}

TEST(MixStereo, LeavesChannelsBeyondTheSecondAlone) {
    const AudioFormat four{44100, 4};
    const Signal in = Noise(0.5, 100, four);
    const Signal out = Whole([&] { return MakeMixStereo(four, 0, 100, 100, 0); }, in);
    for (std::size_t n = 0; n < 100; ++n) {
        EXPECT_EQ(out[4 * n], in[4 * n + 1]);
        EXPECT_EQ(out[4 * n + 1], in[4 * n]);
        EXPECT_EQ(out[4 * n + 2], in[4 * n + 2]);
        EXPECT_EQ(out[4 * n + 3], in[4 * n + 3]);
    }
}

TEST(ChannelHelpers, SplitAndJoinStereo) {
    const Signal stereo = {1, -1, 2, -2, 3, -3};
    EXPECT_EQ(ExtractLeftChannel(stereo), (Signal{1, 2, 3}));
    EXPECT_EQ(ExtractRightChannel(stereo), (Signal{-1, -2, -3}));
    EXPECT_EQ(InterleaveChannels(ExtractLeftChannel(stereo), ExtractRightChannel(stereo)), stereo);
    EXPECT_EQ(MonoToStereo(Signal{1, 2}), (Signal{1, 1, 2, 2}));
    // The shorter channel is padded with silence.
    EXPECT_EQ(InterleaveChannels(Signal{1, 2, 3}, Signal{9}), (Signal{1, 9, 2, 0, 3, 0}));
    EXPECT_EQ(InterleaveChannels(Signal{}, Signal{}), Signal{});
    // An odd length is no stereo block; a missing channel does not exist.
    EXPECT_THROW(ExtractLeftChannel(Signal{1, 2, 3}), EDspError);
    // Channel indices count from 0, so 2 is the first one outside a stereo block.
    EXPECT_THROW(ExtractChannel(stereo, 2, 2), EDspError);
    // With three channels, index 2 picks the last value of each frame.
    EXPECT_EQ(ExtractChannel(Signal{1, 2, 3, 4, 5, 6}, 3, 2), (Signal{3, 6}));
}

}  // namespace
