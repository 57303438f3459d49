// The compressor and the noise reduction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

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

// The gain law frame by frame, written plainly with the C library: the level
// follows the loudest channel's square (rising over 0.5 ms, falling over
// 10 ms), the gain aims 3 dB lower for each dB below the threshold (no lower
// than the floor), closing over the RMS time and opening over 0.5 ms, and
// meets the frame that entered 3 ms earlier.
Signal ReferenceNoiseReduction(const Signal& In, const NoiseReductionParams& P) {
    const double rate = kStereo.SampleRate;
    const auto smoothing = [&](double ms) { return 1 - std::exp(-1000.0 / (ms * rate)); };
    const double rise = smoothing(0.5), fall = smoothing(10), open = rise, close = smoothing(P.RmsTime);
    const double floorDb = std::max(-120.0, 20 * std::log10(1 - P.Rate / 100.0));
    const std::size_t lookAhead = std::size_t(std::lround(3 * rate / 1000));
    Signal padded = In;
    padded.resize(In.size() + lookAhead * 2, 0.0f);
    Signal out;
    double power = 0, gainDb = 0;
    for (std::size_t n = 0; n < padded.size() / 2; ++n) {
        const double p = std::max(double(padded[2 * n]) * padded[2 * n], double(padded[2 * n + 1]) * padded[2 * n + 1]);
        power += (p > power ? rise : fall) * (p - power);
        if (n < lookAhead) continue;
        const double below = P.Threshold - 10 * std::log10(power + 1e-30);
        const double target = below > 0 ? std::max(floorDb, -3 * below) : 0.0;
        gainDb += (target < gainDb ? close : open) * (target - gainDb);
        const float g = gainDb < 0 ? float(std::pow(10.0, gainDb / 20)) : 1.0f;
        for (std::size_t c = 0; c < 2; ++c) out.push_back(padded[2 * (n - lookAhead) + c] * g);
    }
    return out;
}

TEST(NoiseReduction, FollowsItsGainLawThroughTheThresholdAndDigitalSilence) {
    // A tone whose level sweeps from -80 dB up through the threshold to
    // -6 dB and back down, then a second of digital silence (the level
    // decays towards nothing), then the tone again at once.
    const std::size_t frames = 44100;
    const Signal tone = Sine(700, 1.0, 3 * frames, kStereo);
    Signal in(tone.size(), 0.0f);
    for (std::size_t n = 0; n < frames; ++n) {
        const double db = -80 + 74 * std::sin(std::numbers::pi * double(n) / double(frames));
        for (std::size_t c = 0; c < 2; ++c) in[2 * n + c] = float(tone[2 * n + c] * std::pow(10.0, db / 20));
    }
    for (std::size_t i = 4 * frames; i < tone.size(); ++i) in[i] = tone[i] * 0.5f;
    for (const NoiseReductionParams p : {NoiseReductionParams{-13, 99, 55}, NoiseReductionParams{-40, 50, 10}}) {
        const Signal out = Whole([&] { return MakeNoiseReduction(kStereo, p); }, in);
        const Signal expected = ReferenceNoiseReduction(in, p);
        ASSERT_EQ(out.size(), expected.size());
        // The same up to rounding: the gains may differ in the last place of
        // a float where the library's logarithm and exponential do.
        std::size_t off = 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            off += std::fabs(out[i] - expected[i]) > 2.5e-7f * std::fabs(expected[i]);
        EXPECT_EQ(off, 0u) << "threshold " << p.Threshold;
    }
}

TEST(NoiseReduction, SignalAboveTheThresholdPassesUnchanged) {
    const Signal in = Sine(440, 0.9, 8000, kStereo);
    EXPECT_EQ(Whole([] { return MakeNoiseReduction(kStereo, {-60, 100, 10}); }, in), in);
}

}  // namespace
