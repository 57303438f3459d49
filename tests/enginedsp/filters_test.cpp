// The filters: what they pass, what they cut, and their ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/dsp/filters.h"
#include "tests/enginedsp/signals.h"

using namespace dsp;
using namespace dsptest;

namespace {

// Gain in dB the effect gives a steady tone of Frequency (measured on both
// channels after the filter has settled).
double GainDb(const std::function<std::unique_ptr<Processor>()>& Make, double Frequency,
              const AudioFormat& Format = kStereo) {
    // One second of signal. Only its second half is measured, which leaves the filter half a
    // second to settle.
    const std::size_t frames = std::size_t(Format.SampleRate);
    const Signal out = Whole(Make, Sine(Frequency, 0.5, frames, Format));
    // Subtracting the level of the 0.5 input tone turns the measured output level into a gain, so
    // an untouched tone gives 0 dB.
    const double left = ToneDb(out, Format, 0, Frequency, frames / 2, frames) - ToDb(0.5);
    // The last channel stands for the right one. In a mono format it is the same channel as the
    // left, and the comparison below then holds trivially.
    const double right = ToneDb(out, Format, Format.Channels - 1, Frequency, frames / 2, frames) -
                         ToDb(0.5);
    // A difference between the channels fails the calling test but does not stop it; the left gain
    // is still returned.
    EXPECT_NEAR(left, right, 1e-3) << "channels differ at " << Frequency << " Hz";
    return left;
}

// One filter setting with a frequency it must keep and those it must cut. minCutDb is a positive
// number and is negated when compared, so 30 asks for a gain of -30 dB or less.
struct SlopeCase {
    std::string name;
    Factory make;
    double passFrequency;              // must stay within 1 dB
    std::vector<double> stopFrequencies;  // each at least minCutDb down
    double minCutDb;
};

TEST(Filters, CutAnOctavePastTheCornerByWhatTheSteepnessPromisesAndKeepThePassBand) {
    // The inner lambda is returned and runs after this call has ended, so it has to copy
    // steepness; a reference would dangle.
    const auto lowPass = [](float steepness) {
        return [=] { return MakeLowPass(kStereo, {1000, steepness}); };
    };
    const auto bandPass = [](float steepness) {
        return [=] { return MakeBandPass(kStereo, {1000, steepness}); };
    };
    // Band-pass edges are 707 and 1414 Hz; an octave past them 354 and 2828.
    const SlopeCase cases[] = {
        {"low-pass 0 %", lowPass(0), 250, {2000}, 6},
        {"low-pass 50 %", lowPass(50), 250, {2000}, 30},
        {"low-pass 100 %", lowPass(100), 250, {2000}, 48},
        {"high-pass", [] { return MakeHighPass(kStereo, {2000, 100}); }, 8000, {1000}, 24},
        {"band-pass 0 %", bandPass(0), 1000, {354, 2828}, 6},
        {"band-pass 50 %", bandPass(50), 1000, {354, 2828}, 30},
        {"band-pass 100 %", bandPass(100), 1000, {354, 2828}, 48},
    };
    // The low-pass and band-pass cuts follow 6 dB per octave for each order: orders 1, 5 and 8
    // give 6, 30 and 48 dB. The high-pass has no steepness; its second value is the mix, and its
    // row asks for 24 dB.
    for (const SlopeCase& c : cases) {
        EXPECT_NEAR(GainDb(c.make, c.passFrequency), 0, 1) << c.name;
        for (double f : c.stopFrequencies)
            EXPECT_LE(GainDb(c.make, f), -c.minCutDb) << c.name << " at " << f << " Hz";
    }
    // The order follows the steepness slider in whole steps.
    EXPECT_EQ(OrderFromSteepness(0), 1);
    // Halfway between orders 1 and 8 lies 4.5, so this pins the middle of the slider to the upper
    // neighbour.
    EXPECT_EQ(OrderFromSteepness(50), 5);
    EXPECT_EQ(OrderFromSteepness(100), 8);
}

TEST(Filters, NotchRemovesItsFrequencyAndLeavesTheRest) {
    for (float steepness : {0.0f, 50.0f, 100.0f}) {
        const auto notch = [=] { return MakeNotch(kStereo, {1000, steepness}); };
        // The tone sits exactly on the notch, so the same depth is asked at each steepness. How
        // wide the notch is shows only in the two checks that follow.
        EXPECT_LE(GainDb(notch, 1000), -40) << steepness;
        // The narrower the notch, the closer to it the signal is left alone.
        const double away = steepness == 0 ? 4 : 2;
        // The further doubling puts the test tones at 8000 and 125 Hz for steepness 0, three
        // octaves away, and at 4000 and 250 Hz otherwise, two octaves away.
        EXPECT_NEAR(GainDb(notch, 1000 * away * 2), 0, 1) << steepness;
        EXPECT_NEAR(GainDb(notch, 1000 / away / 2), 0, 1) << steepness;
    }
}

TEST(Filters, ShelvesAndPeakTakeTheirGainWhereTheyShould) {
    struct Case {
        std::string name;
        Factory make;
        double frequency, expectedDb;
    };
    // The gain comes first in these parameters, before the frequency. The shelves are measured
    // four octaves from their corner, where the gain should have levelled out: 1000 / 16 = 62.5
    // Hz, 1000 x 16 = 16000 Hz and 500 / 16 = 31.25 Hz.
    const Case cases[] = {
        {"low shelf below", [] { return MakeLowShelf(kStereo, {-10, 1000, 100}); }, 62.5, -10},
        {"low shelf above", [] { return MakeLowShelf(kStereo, {-10, 1000, 100}); }, 16000, 0},
        {"low shelf +12", [] { return MakeLowShelf(kStereo, {12, 500, 50}); }, 31.25, 12},
        {"high shelf above", [] { return MakeHighShelf(kStereo, {-10, 1000, 100}); }, 16000, -10},
        {"high shelf below", [] { return MakeHighShelf(kStereo, {-10, 1000, 100}); }, 62.5, 0},
        {"peak centre", [] { return MakePeakEQ(kStereo, {6, 1000, 50}); }, 1000, 6},
        {"peak far", [] { return MakePeakEQ(kStereo, {6, 1000, 50}); }, 10000, 0},
        {"peak cut", [] { return MakePeakEQ(kStereo, {-90, 1000, 100}); }, 1000, -90},
    };
    // The -90 dB cut is the strictest row: it leaves about 0.000016 of the 0.5 tone, and even that
    // must be right within 1 dB.
    for (const Case& c : cases)
        EXPECT_NEAR(GainDb(c.make, c.frequency), c.expectedDb, 1) << c.name;
}

TEST(Equalizer, OneBandRaisesItsToneAndLeavesADistantOneAlone) {
    const std::vector<float> frequencies = {31.25f, 62.5f, 125, 250, 500, 1000,
                                            2000, 4000, 6000, 9000, 12000, 16000};
    struct Case {
        std::size_t band;
        float gain;  // slider value / 100
        double distant;
    };
    // The distant tones lie three or four octaves from the raised band, except in the last row,
    // where 1000 Hz is about two and a half octaves below 6000 Hz.
    const Case cases[] = {{5, 1.2f, 125}, {5, -1.2f, 8000}, {0, 1.2f, 500}, {11, 1.2f, 2000},
                          {8, 1.8f, 1000}};
    for (const Case& c : cases) {
        std::vector<float> gains(12, 0.0f);
        gains[c.band] = c.gain;
        const auto eq = [&] { return MakeEqualizer(kStereo, gains, frequencies); };
        // A gain of 1 stands for 10 dB, so 1.2 must raise the band's own tone by 12 dB and 1.8 by
        // 18 dB.
        EXPECT_NEAR(GainDb(eq, frequencies[c.band]), c.gain * 10, 1) << "band " << c.band;
        EXPECT_NEAR(GainDb(eq, c.distant), 0, 1) << "band " << c.band << " at " << c.distant;
    }
    // All bands flat is the identity; mismatched arrays are an error.
    const Signal noise = Noise(0.5, 1000, kStereo);
    const std::vector<float> flat(12, 0.0f);
    // Compared for exact equality: flat bands must not even leave rounding errors in the samples.
    EXPECT_EQ(Whole([&] { return MakeEqualizer(kStereo, flat, frequencies); }, noise), noise);
    // Eleven gains against twelve frequencies. The factory itself must throw, before any signal is
    // processed.
    EXPECT_THROW(MakeEqualizer(kStereo, std::vector<float>(11, 0.0f), frequencies), EDspError);
}

TEST(Filters, TypedFrequencyExtremesGiveDefinedResults) {
    // 0 and 99999 Hz as typed, and exactly the Nyquist frequency.
    enum Expect { Unchanged, Silent, Gain10 };
    struct Case {
        std::string name;
        Factory make;
        Expect expect;
    };
    // A corner at 0 has the whole spectrum above it, and one at 99999 Hz has all of it below. Each
    // filter therefore treats everything alike: a low shelf at 99999 raises it all, while a high
    // shelf there has nothing left to raise. Notches and peaks at either extreme touch nothing.
    const Case cases[] = {
        {"low-pass 99999", [] { return MakeLowPass(kStereo, {99999, 50}); }, Unchanged},
        {"low-pass Nyquist", [] { return MakeLowPass(kStereo, {22050, 100}); }, Unchanged},
        {"low-pass 0", [] { return MakeLowPass(kStereo, {0, 50}); }, Silent},
        {"high-pass 0", [] { return MakeHighPass(kStereo, {0, 100}); }, Unchanged},
        {"high-pass 99999", [] { return MakeHighPass(kStereo, {99999, 100}); }, Silent},
        {"band-pass 0", [] { return MakeBandPass(kStereo, {0, 50}); }, Silent},
        {"band-pass 99999", [] { return MakeBandPass(kStereo, {99999, 50}); }, Silent},
        {"notch 0", [] { return MakeNotch(kStereo, {0, 50}); }, Unchanged},
        {"notch 99999", [] { return MakeNotch(kStereo, {99999, 50}); }, Unchanged},
        {"low shelf 0", [] { return MakeLowShelf(kStereo, {10, 0, 50}); }, Unchanged},
        {"low shelf 99999", [] { return MakeLowShelf(kStereo, {10, 99999, 50}); }, Gain10},
        {"high shelf 0", [] { return MakeHighShelf(kStereo, {10, 0, 50}); }, Gain10},
        {"high shelf 99999", [] { return MakeHighShelf(kStereo, {10, 99999, 50}); }, Unchanged},
        {"peak 0", [] { return MakePeakEQ(kStereo, {10, 0, 50}); }, Unchanged},
        {"peak 99999", [] { return MakePeakEQ(kStereo, {10, 99999, 50}); }, Unchanged},
    };
    const Signal in = Noise(0.5, 4000, kStereo);
    for (const Case& c : cases) {
        const Signal out = Whole(c.make, in);
        // Stops the test on a wrong length, since the loop below indexes out by the size of in.
        ASSERT_EQ(out.size(), in.size()) << c.name;
        // Comparing sample by sample is stricter than measuring a gain: a delay, a phase shift or
        // a transient at the start would fail too. Gain10 is +10 dB, a factor of 10^0.5 or about
        // 3.162.
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double expected = c.expect == Unchanged ? in[i]
                                    : c.expect == Silent  ? 0.0
                                                          : in[i] * std::pow(10.0, 0.5);
            ASSERT_NEAR(out[i], expected, 1e-5) << c.name << " at " << i;
        }
    }
    // A band-pass whose upper edge passes the Nyquist frequency becomes a
    // high-pass from its lower edge (20000 / sqrt 2 = 14142 Hz).
    const auto high = [] { return MakeBandPass(kStereo, {20000, 50}); };
    EXPECT_NEAR(GainDb(high, 19000), 0, 1);
    // 7000 Hz is about an octave below the 14142 Hz edge, and steepness 50 means order 5, hence 30
    // dB.
    EXPECT_LE(GainDb(high, 7000), -30);
}

TEST(Filters, HighPassMixBlendsTheOriginalBackIn) {
    // The program always passes 100 (only the filtered signal); 0 is the
    // original, 50 half of each.
    const Signal in = Noise(0.5, 3000, kStereo);
    // With a mix of 0 the output must equal the input exactly, with no trace of the filter.
    EXPECT_EQ(Whole([] { return MakeHighPass(kStereo, {2000, 0}); }, in), in);
    const Signal full = Whole([] { return MakeHighPass(kStereo, {2000, 100}); }, in);
    // Each call to Whole gets its own factory and the same input, so sample i of the three signals
    // belongs to the same moment and the blend can be checked directly.
    const Signal half = Whole([] { return MakeHighPass(kStereo, {2000, 50}); }, in);
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(half[i], 0.5 * full[i] + 0.5 * in[i], 1e-6);
}

}  // namespace
