// The compressor and the noise reduction.
#include <gtest/gtest.h>

#include "engine/dsp/dynamics.h"
#include "tests/enginedsp/signals.h"

using namespace dsp;
using namespace dsptest;

namespace {

TEST(Compressor, LowersALoudToneAboveTheThresholdAndLeavesAQuietOne) {
    // A full-scale sine measures -3 dB RMS. Above the threshold the level
    // becomes Threshold + (level - Threshold) x (1 - Rate).
    struct Case {
        float threshold, rate;
        double amplitude, expectedChangeDb;
    };
    const Case cases[] = {
        {-20, 50, 1.0, -8.5},    // 17 dB above: half of it taken away
        {-10, 100, 1.0, -7},     // a limiter holds the threshold
        {-10, 0, 1.0, 0},        // rate 0 changes nothing
        {-20, 50, 0.05, 0},      // -29 dB RMS stays below the threshold
        {-40, 50, 0.5, -15.5},   // the dialog's lowest threshold
        {0, 100, 0.5, 0},        // nothing reaches 0 dB RMS
    };
    const std::size_t frames = 44100;
    for (const Case& c : cases) {
        const Signal in = Sine(1000, c.amplitude, frames, kStereo);
        const Signal out =
            Whole([&] { return MakeCompressor(kStereo, {c.threshold, c.rate, 100}); }, in);
        const double change = RmsDb(out, kStereo, 0, frames / 2, frames) -
                              RmsDb(in, kStereo, 0, frames / 2, frames);
        EXPECT_NEAR(change, c.expectedChangeDb, 0.5)
            << "threshold " << c.threshold << " rate " << c.rate << " amplitude " << c.amplitude;
    }
}

TEST(Compressor, MixZeroIsTheOriginal) {
    const Signal in = Sine(1000, 1.0, 4410, kStereo);
    EXPECT_EQ(Whole([] { return MakeCompressor(kStereo, {-30, 100, 0}); }, in), in);
}

// Half-second tone bursts at -9 dB RMS with half-second gaps; noise at about
// -55 dB RMS runs under everything.
struct Bursts {
    static constexpr std::size_t kSegment = 22050;
    Signal signal;

    Bursts() {
        const std::size_t frames = 6 * kSegment;
        signal = Noise(0.003, frames, kStereo, 7);
        const Signal tone = Sine(1000, 0.5, frames, kStereo);
        for (std::size_t seg = 0; seg < 6; seg += 2)
            for (std::size_t i = seg * kSegment * 2; i < (seg + 1) * kSegment * 2; ++i)
                signal[i] += tone[i];
    }
    // The settled part of segment Seg (bursts even, gaps odd): the gain
    // closes over the RMS time once a burst has ended, and opens a few ms
    // before the next one starts.
    static std::size_t From(std::size_t Seg) {
        return Seg * kSegment + (Seg % 2 ? kSegment / 2 : kSegment / 4);
    }
    static std::size_t To(std::size_t Seg) { return (Seg + 1) * kSegment - 441; }
};

TEST(NoiseReduction, LowersTheGapsBelowTheThresholdAndKeepsTheBursts) {
    struct Case {
        float threshold, rate, rmsTime;
        double minGapCutDb, maxGapCutDb;
    };
    const Case cases[] = {
        {-30, 90, 20, 10, 25},     // at most -20 dB
        {-40, 100, 100, 15, 40},   // "Expand -40dB": 3 dB for each dB below
        {-13, 99, 55, 30, 45},     // "Cassette Noise Reduce": at most -40 dB
        {-30, 25, 30, 2, 3},       // "Voice Breath Reduce": at most -2.5 dB
    };
    const Bursts b;
    for (const Case& c : cases) {
        const Signal out = Whole(
            [&] { return MakeNoiseReduction(kStereo, {c.threshold, c.rate, c.rmsTime}); },
            b.signal);
        ASSERT_TRUE(AllFinite(out));
        for (std::size_t seg = 0; seg < 6; ++seg) {
            const std::size_t from = Bursts::From(seg), to = Bursts::To(seg);
            for (int ch = 0; ch < 2; ++ch) {
                if (seg % 2 == 0) {
                    // The bursts (-6 dB peak level) lie above every threshold.
                    EXPECT_NEAR(ToneDb(out, kStereo, ch, 1000, from, to),
                                ToneDb(b.signal, kStereo, ch, 1000, from, to), 1)
                        << c.threshold << " burst " << seg;
                } else {
                    const double cut = RmsDb(b.signal, kStereo, ch, from, to) -
                                       RmsDb(out, kStereo, ch, from, to);
                    EXPECT_GE(cut, c.minGapCutDb) << c.threshold << " gap " << seg;
                    EXPECT_LE(cut, c.maxGapCutDb) << c.threshold << " gap " << seg;
                }
            }
        }
    }
}

TEST(NoiseReduction, SignalAboveTheThresholdPassesUnchanged) {
    const Signal in = Sine(440, 0.9, 8000, kStereo);
    EXPECT_EQ(Whole([] { return MakeNoiseReduction(kStereo, {-60, 100, 10}); }, in), in);
}

}  // namespace
