// Speed change and pitch change.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/timepitch.h"
#include "tests/enginedsp/signals.h"

using namespace dsp;
using namespace dsptest;

namespace {

TEST(SpeedChange, ChangesLengthAndPitchTogether) {
    struct Case {
        float speed;
        std::size_t frames;  // of a 2-second input
        double frequency;    // of a 1 kHz tone
    };
    const Case cases[] = {
        {200, 44100, 2000},   // "Double Speed"
        {70, 126000, 700},    // "Slow Down"
        {150, 58800, 1500},   // "Speed Up"
        {50, 176400, 500},
        {300, 29400, 3000},   // the dialog's top
    };
    const Signal in = Sine(1000, 0.5, 88200, kStereo);
    for (const Case& c : cases) {
        const Signal out = Whole([&] { return MakeSpeedChange(kStereo, c.speed); }, in);
        ASSERT_EQ(Frames(out, kStereo), c.frames) << c.speed;
        EXPECT_EQ(SpeedChangeFrames(88200, c.speed), c.frames);
        const std::size_t n = c.frames;
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NEAR(PeakFrequency(out, kStereo, ch, n / 4, 3 * n / 4), c.frequency,
                        c.frequency * 0.002)
                << c.speed;
            // The tone keeps its level away from the ends.
            EXPECT_NEAR(ToneDb(out, kStereo, ch, c.frequency, n / 4, 3 * n / 4), ToDb(0.5), 0.2);
        }
    }
}

TEST(SpeedChange, RefusesWhatWouldNeverEndOrNotFitInMemory) {
    EXPECT_THROW(MakeSpeedChange(kStereo, 0), EEffectRefused);
    EXPECT_THROW(MakeSpeedChange(kStereo, -50), EEffectRefused);
    EXPECT_THROW(MakeSpeedChange(kStereo, NAN), EEffectRefused);
    EXPECT_THROW(MakeSpeedChange(kStereo, 0.0001f), EEffectRefused);  // rounds to 0
    // A million frames at 0.001 % would be a hundred billion frames.
    Signal big(2000000, 0.25f);
    const Signal copy = big;
    EXPECT_THROW(MakeSpeedChange(kStereo, 0.001f)->ApplyWhole(big), EEffectRefused);
    EXPECT_EQ(big, copy) << "a refused call changes nothing";
    // 100 % is the identity; the dialog's 0 is refused but 1 % works.
    const Signal noise = Noise(0.5, 1000, kStereo);
    EXPECT_EQ(Whole([] { return MakeSpeedChange(kStereo, 100); }, noise), noise);
    const Signal slow = Whole([] { return MakeSpeedChange(kStereo, 1); }, noise);
    EXPECT_EQ(Frames(slow, kStereo), 100000u);
    EXPECT_TRUE(AllFinite(slow));
}

TEST(SpeedAndPitch, KeepEveryChannelApart) {
    // Channel k carries its own tone; after the change each channel still
    // carries its own, moved by the ratio.
    for (int channels : {1, 3, 6}) {
        const AudioFormat f{48000, channels};
        const std::size_t frames = 48000;
        Signal in(frames * std::size_t(channels));
        for (int c = 0; c < channels; ++c) {
            const Signal tone = Sine(400.0 + 150 * c, 0.5, frames, {48000, 1});
            for (std::size_t n = 0; n < frames; ++n) in[n * std::size_t(channels) + std::size_t(c)] = tone[n];
        }
        const Signal fast = Whole([&] { return MakeSpeedChange(f, 150); }, in);
        const Signal high = Whole([&] { return MakePitchChange(f, 80); }, in);
        ASSERT_EQ(Frames(fast, f), 32000u);
        ASSERT_EQ(Frames(high, f), frames);
        for (int c = 0; c < channels; ++c) {
            const double tone = 400.0 + 150 * c;
            EXPECT_NEAR(PeakFrequency(fast, f, c, 8000, 24000), tone * 1.5, tone * 0.005)
                << channels << " channels, channel " << c;
            EXPECT_NEAR(PeakFrequency(high, f, c, 12000, 36000), tone * 1.25, tone * 0.01)
                << channels << " channels, channel " << c;
        }
    }
}

TEST(PitchChange, BelowHundredRaisesTheToneAndTheLengthStays) {
    struct Case {
        float pitch;
        double frequency;  // of a 600 Hz tone
    };
    const Case cases[] = {
        {50, 1200}, {200, 300},            // an octave up, an octave down
        {60, 1000}, {80, 750},             // "Helium", "Soprano"
        {140, 600 / 1.4}, {170, 600 / 1.7},  // "Alto", "Bass"
    };
    const std::size_t frames = 2 * 44100;
    const Signal in = Sine(600, 0.5, frames, kStereo);
    for (const Case& c : cases) {
        const Signal out = Whole([&] { return MakePitchChange(kStereo, c.pitch); }, in);
        ASSERT_EQ(Frames(out, kStereo), frames) << c.pitch;
        EXPECT_TRUE(AllFinite(out));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(PeakFrequency(out, kStereo, ch, frames / 4, 3 * frames / 4), c.frequency,
                        c.frequency * 0.01)
                << c.pitch;
    }
}

TEST(PitchChange, KeepsTheSoundWhereItWasWithinAProcessingSequence) {
    // A tone that starts and ends inside the signal starts and ends at about
    // the same places after the change; the time-stretcher works in sequences
    // of a few hundredths of a second, which bounds how far it can move.
    const AudioFormat mono{44100, 1};
    for (float pitch : {50.0f, 80.0f, 140.0f, 200.0f}) {
        for (std::size_t start : {std::size_t(22050), std::size_t(30000)}) {
            Signal in(88200, 0.0f);
            const Signal tone = Sine(500, 0.5, 22050, mono);
            std::copy(tone.begin(), tone.end(), in.begin() + std::ptrdiff_t(start));
            const Signal out = Whole([&] { return MakePitchChange(mono, pitch); }, in);
            std::size_t onset = 0, end = out.size() - 1;
            while (onset < out.size() && std::fabs(out[onset]) < 0.1f) ++onset;
            while (end > 0 && std::fabs(out[end]) < 0.1f) --end;
            EXPECT_NEAR(double(onset), double(start), 0.04 * 44100) << pitch;
            EXPECT_NEAR(double(end), double(start + 22050), 0.04 * 44100) << pitch;
        }
    }
}

TEST(PitchChange, WorksAtEveryAcceptedRate) {
    // Above 192 kHz the change works as below it: the tone moves by the same
    // ratio and stays in place, and the length stays.
    for (int rate : {96000, 192000, 192001, 300000, 384000}) {
        const AudioFormat f{rate, 1};
        const std::size_t frames = std::size_t(rate) / 2;
        Signal in(frames, 0.0f);
        const Signal tone = Sine(1000, 0.5, frames / 2, f);
        std::copy(tone.begin(), tone.end(), in.begin() + std::ptrdiff_t(frames / 4));
        for (float pitch : {50.0f, 200.0f}) {
            const Signal out = Whole([&] { return MakePitchChange(f, pitch); }, in);
            ASSERT_EQ(out.size(), frames) << rate << " Hz, " << pitch;
            EXPECT_TRUE(AllFinite(out));
            EXPECT_NEAR(PeakFrequency(out, f, 0, 3 * frames / 8, 5 * frames / 8), 1000 * 100 / pitch,
                        1000 * 100 / pitch * 0.01)
                << rate << " Hz, " << pitch;
            std::size_t onset = 0;
            while (onset < out.size() && std::fabs(out[onset]) < 0.1f) ++onset;
            // Within the stretcher's longest sequence (90 ms), as at any rate.
            EXPECT_NEAR(double(onset), double(frames / 4), 0.06 * rate) << rate << " Hz, " << pitch;
        }
    }
}

TEST(PitchChange, LengthIsExactAtLowRatesAndInAnyBlocks) {
    // At low rates the time-stretcher hands out a whole sequence before it
    // has been given one; the result still has exactly the input's length,
    // whole or in blocks of any size.
    for (int rate : {1000, 2000, 8000}) {
        const AudioFormat f{rate, 2};
        for (float pitch : {10.0f, 50.0f, 150.0f, 300.0f}) {
            for (std::size_t frames : {std::size_t(1), std::size_t(7), std::size_t(100), std::size_t(1500)}) {
                const Signal in = Noise(0.5, frames, f);
                const Factory make = [&] { return MakePitchChange(f, pitch); };
                const Signal whole = Whole(make, in);
                EXPECT_EQ(Frames(whole, f), frames) << rate << " Hz, " << pitch << ", " << frames;
                EXPECT_TRUE(AllFinite(whole));
                for (const std::vector<std::size_t>& blocks :
                     {std::vector<std::size_t>{1}, std::vector<std::size_t>{3, 50}, std::vector<std::size_t>{999}})
                    EXPECT_EQ(Frames(InBlocks(make, in, f, blocks), f), frames)
                        << rate << " Hz, " << pitch << ", " << frames << " in blocks of " << blocks[0];
            }
        }
    }
}

}  // namespace
