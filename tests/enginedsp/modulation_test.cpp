// Phaser, flanger, chorus and vibrato.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/dsp/modulation.h"
#include "tests/enginedsp/signals.h"

using namespace dsp;
using namespace dsptest;

namespace {

// The name only labels failure messages. The factory is called once by each Whole run, so a preset
// builds its processor when it is tested, not when the list is made.
struct Preset {
    std::string name;
    Factory make;
};

// The lambdas capture p by copy, which they must: the parameter tables are locals and are gone
// once the list has been returned.
std::vector<Preset> AllPresets() {
    std::vector<Preset> presets;
    const PhaserParams phasers[] = {{300, 30, 45}, {239, 80, 85}, {60, 30, 60}, {400, 25, 50}};
    for (const PhaserParams& p : phasers)
        presets.push_back({"phaser " + std::to_string(int(p.DelayTime)),
                           [=] { return MakePhaser(kStereo, p); }});
    const FlangerParams flangers[] = {
        {14, 50, 30, 99, 18, 40}, {14, 50, 30, 99, 10, 70}, {14, 35, 70, 99, 7, 70},
        {80, 70, 50, 10, 1, 20},  {100, 50, 85, 90, 30, 90}, {6, 49, 10, 54, 53, 40},
        {70, 50, 1, 99, 0, 50},   {100, 10, 90, 10, 10, 90}, {100, 50, 85, 99, 100, 90},
        {70, 45, 88, 99, 0, 50},  {14, 50, 75, 99, 0, 120},  {100, 50, 85, 80, 15, 90},
        {14, 8, 41, 1, 42, 40},   {10, 50, 1, 99, 1, 35},    {3, 35, 10, 40, 4, 40},
        {15, 72, 18, 22, 11, 12}, {80, 50, 70, 10, 19, 20},
    };
    for (const FlangerParams& p : flangers)
        presets.push_back({"flanger " + std::to_string(int(p.DelayRate)) + "/" +
                               std::to_string(int(p.SweepRate)),
                           [=] { return MakeFlanger(kStereo, p); }});
    // Choruses take the same parameter struct as flangers, so the compiler cannot tell the two
    // tables apart; only the factory called makes the difference.
    const FlangerParams choruses[] = {
        {10, 20, 60, 0, 0, 90}, {31, 45, 60, 25, 12, 90}, {31, 45, 60, 90, 25, 0},
        {8, 50, 25, 1, 25, 90}, {7, 60, 0, 15, 90, 90},   {90, 50, 90, 2, 12, 90},
        {31, 70, 50, 1, 1, 90}, {7, 45, 2, 0, 1, 90},     {31, 45, 60, 12, 9, 120},
        {5, 30, 60, 2, 12, 90}, {7, 30, 60, 3, 10, 90},
    };
    for (const FlangerParams& p : choruses)
        presets.push_back({"chorus " + std::to_string(int(p.DelayRate)) + "/" +
                               std::to_string(int(p.SweepDepth)),
                           [=] { return MakeChorus(kStereo, p); }});
    const VibratoParams vibratos[] = {{40, 15, 95}, {70, 20, 90}, {40, 1, 95}};
    for (const VibratoParams& p : vibratos)
        presets.push_back({"vibrato " + std::to_string(int(p.SweepRate)),
                           [=] { return MakeVibrato(kStereo, p); }});
    return presets;
}

TEST(Modulation, EveryPresetChangesTheSignalAndStaysBoundedAndFinite) {
    const Signal in = Add(Sine(440, 0.4, 44100, kStereo), Noise(0.2, 44100, kStereo));
    for (const Preset& p : AllPresets()) {
        const Signal out = Whole(p.make, in);
        ASSERT_EQ(out.size(), in.size()) << p.name;
        EXPECT_TRUE(AllFinite(out)) << p.name;
        // The input peaks below about 0.6, so an output beyond about 2.4 fails even when it is
        // finite.
        EXPECT_LT(PeakAbs(out), 4 * PeakAbs(in)) << p.name;
        // Energy of the change against energy of the input. The limit of -30 dB is a thousandth of
        // the energy, or about 3 % in amplitude. An untouched signal gives log10(0), minus
        // infinity, and fails as it should.
        double diff = 0, energy = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            diff += double(out[i] - in[i]) * (out[i] - in[i]);
            energy += double(in[i]) * in[i];
        }
        EXPECT_GT(10 * std::log10(diff / energy), -30) << p.name << " left the signal as it was";
    }
}

// Compared sample for sample, so the dry signal must come through a zero mix without even a
// rounding difference.
TEST(Modulation, WithoutMixPhaserFlangerAndChorusLeaveTheSignal) {
    const Signal in = Noise(0.5, 5000, kStereo);
    EXPECT_EQ(Whole([] { return MakePhaser(kStereo, {300, 0, 45}); }, in), in);
    EXPECT_EQ(Whole([] { return MakeFlanger(kStereo, {14, 0, 30, 99, 18, 40}); }, in), in);
    EXPECT_EQ(Whole([] { return MakeChorus(kStereo, {10, 0, 60, 0, 0, 90}); }, in), in);
}

TEST(Flanger, StillDelayCancelsTheToneWhosHalfPeriodItIs) {
    // Delay rate 50 % is 5 ms: with no sweep and no feedback, output =
    // (signal + signal 5 ms later) / 2, which cancels 100 Hz and keeps 200 Hz.
    const auto still = [] { return MakeFlanger(kStereo, {50, 100, 0, 0, 0, 0}); };
    // At 100 Hz a period is 10 ms, so 5 ms puts the copy in opposite phase; at 200 Hz it is a
    // whole period and the two add. The -200 is only a marker that picks the "below -40 dB" check.
    for (const auto& [frequency, expectedDb] : {std::pair{100.0, -200.0}, std::pair{200.0, 0.0}}) {
        const Signal out = Whole(still, Sine(frequency, 0.5, 22050, kStereo));
        // Measuring starts at 100 ms, well after the 5 ms delay has filled. Subtracting the level
        // of the input's 0.5 (about -6 dB) makes the result relative to the input.
        const double db = ToneDb(out, kStereo, 0, frequency, 4410, 22050) - ToDb(0.5);
        if (expectedDb < -100)
            EXPECT_LT(db, -40) << frequency;
        else
            EXPECT_NEAR(db, expectedDb, 0.1) << frequency;
    }
}

TEST(Phaser, TheNotchesMoveWithTheSweep) {
    // A still phaser (delay time 0) gives a tone one steady level; a sweeping
    // one makes the level rise and fall.
    const Signal in = Sine(1000, 0.5, 44100, kStereo);
    const auto swing = [&](float period) {
        const Signal out = Whole([&] { return MakePhaser(kStereo, {period, 100, 0}); }, in);
        double low = 0, high = -300;
        // Each window is 50 ms, 50 whole periods of the tone, so the RMS level does not wobble
        // with the window's position and only the effect can move it.
        for (std::size_t from = 4410; from + 2205 <= 44100; from += 2205) {
            const double db = RmsDb(out, kStereo, 0, from, from + 2205);
            low = std::min(low, db), high = std::max(high, db);
        }
        return high - low;
    };
    EXPECT_LT(swing(0), 0.5);
    EXPECT_GT(swing(500), 10);
}

TEST(Vibrato, SwingsThePitchAroundTheTone) {
    // 100 % depth at 1 Hz swings a 1 kHz tone between about 878 and 1122 Hz.
    const AudioFormat mono{44100, 1};
    const Signal out = Whole([&] { return MakeVibrato(mono, {100, 1, 0}); },
                             Sine(1000, 0.5, 2 * 44100, mono));
    double low = 1e9, high = 0;
    // Windows of 46 ms are short against the 1 s swing, so the pitch hardly moves within one, and
    // the two seconds cover two full swings.
    for (std::size_t from = 0; from + 2048 <= 2 * 44100; from += 1024) {
        const double f = PeakFrequency(out, mono, 0, from, from + 2048);
        low = std::min(low, f), high = std::max(high, f);
    }
    EXPECT_NEAR(high, 1122, 25);
    EXPECT_NEAR(low, 878, 25);
    // Rate 0 or depth 0 leave the signal unchanged.
    const Signal in = Noise(0.5, 1000, kStereo);
    EXPECT_EQ(Whole([] { return MakeVibrato(kStereo, {40, 0, 95}); }, in), in);
    EXPECT_EQ(Whole([] { return MakeVibrato(kStereo, {0, 15, 95}); }, in), in);
}

TEST(Vibrato, DoesNotShiftTheSoundInTime) {
    // Output frame j takes the input from j - A sin(2 pi f j / rate): a click
    // lands where the swing puts it, and where the swing is 0 it stays.
    const AudioFormat mono{44100, 1};
    // Peak shift in frames. Reading at j - A sin(2 pi j / rate) changes the pitch by at most 2 pi
    // A / rate, which is set to two semitones up, 0.1225; that gives A of about 859 frames.
    const double swing = (std::exp2(2.0 / 12) - 1) / (2 * std::numbers::pi) * 44100;
    for (std::size_t click : {std::size_t(22050), std::size_t(11025), std::size_t(33075)}) {
        const Signal out = Whole([&] { return MakeVibrato(mono, {100, 1, 0}); },
                                 Impulse(click, 44100, mono));
        // The landing frame appears on both sides of the equation, so it is found by iteration.
        // The right side's slope is at most 0.1225, so each round cuts the error at least
        // eightfold. A click at 11025 settles near 11878, one at 33075 near 32222, and 22050
        // stays.
        double expected = double(click);
        for (int i = 0; i < 20; ++i)
            expected = double(click) + swing * std::sin(2 * std::numbers::pi * expected / 44100);
        std::size_t at = 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (std::fabs(out[i]) > std::fabs(out[at])) at = i;
        EXPECT_NEAR(double(at), expected, 2) << click;
    }
}

}  // namespace
