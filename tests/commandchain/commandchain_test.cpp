// The batch command chain on the real buffer transform: a file cut into
// one-second blocks gives what the same commands give on the whole file,
// the channels are handled as pairs where a command needs both, normalize
// uses one gain per file, and the three commands without an effect change
// the stream as their names say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audioops/commandchain.h"
#include "engine/effects/audiotransform.h"

namespace {

// Sends generated signals through TCommandChain on the real transform and checks the result
// against a reference or plain arithmetic. RunFile takes a Commands list, measures a peak for each
// Normalize through a separate chain, and then calls Feed, which opens the chain, passes the
// blocks and collects what End returns. Whole applies the same effect in a single call and serves
// as the reference for block-by-block output. Samples are interleaved floats; Channel and
// Interleave convert between that form and single channels.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// The commands of one list; the test owns their objects.
class Commands {
public:
    Commands& Add(const wchar_t* name, const TEffectValues& values) {
        const TBatchCommandDef* def = FindBatchCommand(name);
        // EXPECT and not ASSERT, because the ASSERT macros only work in functions returning void.
        // The name is narrowed character by character, which is enough for the plain ASCII command
        // names.
        EXPECT_NE(def, nullptr) << "no command " << std::string(name, name + std::wcslen(name));
        objects_.emplace_back(def->Make(values));
        // Borrowed pointer: objects_ owns the command, so the Commands object must live as long as
        // the chains built from its list.
        list_.push_back({def, objects_.back().get()});
        return *this;
    }
    const std::vector<TCommandChain::TChainCommand>& List() const { return list_; }

private:
    std::vector<TObjectPtr<TObject>> objects_;
    std::vector<TCommandChain::TChainCommand> list_;
};

// Rate and channel count are kept with the samples because commands can change both: a 44100 Hz
// stereo input may end as 22050 Hz mono.
struct FileResult {
    SampleArray samples;
    int rate = 0;
    int channels = 0;
};

// One file through the chain as the batch run drives it: the measuring pass
// of every Normalize command first, then the writing pass, in blocks of one
// second. The writing pass hands its blocks over, the measuring passes lend
// them.
enum class Blocks { Lent, HandedOver };

SampleArray Feed(TCommandChain& chain, const SampleArray& pcm, int rate, int channels, Blocks blocks = Blocks::Lent) {
    chain.Open(rate, channels);
    SampleArray out;
    // Counted in samples, not frames: 44100 for mono and 88200 for stereo. Blocks therefore hold
    // whole frames and a left sample always starts a stereo block.
    const std::size_t block = static_cast<std::size_t>(rate) * channels;
    // The last block may be short. A stereo signal of 3.6 s has 317520 samples and gives three
    // blocks of 88200 and one of 52920. An empty signal gives no block, only Open and End.
    for (std::size_t at = 0; at < pcm.size(); at += block) {
        SampleArray part(pcm.begin() + static_cast<std::ptrdiff_t>(at),
                         pcm.begin() + static_cast<std::ptrdiff_t>(std::min(pcm.size(), at + block)));
        const SampleArray done =
            blocks == Blocks::HandedOver ? chain.ApplyCommandChain(std::move(part)) : chain.ApplyCommandChain(part);
        out.insert(out.end(), done.begin(), done.end());
    }
    // Effects may hold samples back until they are flushed. Without this call the output would
    // lack its tail, and silence inserted at the end would be lost.
    const SampleArray rest = chain.End();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

FileResult RunFile(const Commands& commands, const SampleArray& pcm, int channels, int rate = kRate) {
    TAudioTransform2 transform;
    TCommandChain chain(transform, commands.List());
    // Each peak is set before the next measuring chain is made, because a later Normalize is
    // measured through the earlier ones and needs their gain.
    for (std::size_t index : chain.NormalizeCommands()) {
        TCommandChain measuring = chain.MeasuringChain(index);
        // The samples of a measuring pass are dropped; only its peak is used.
        Feed(measuring, pcm, rate, channels);
        chain.SetPeak(index, measuring.Peak());
    }
    FileResult result;
    result.samples = Feed(chain, pcm, rate, channels, Blocks::HandedOver);
    // Asked from the chain after the run, so that the values are those of the output and not of
    // the input.
    result.rate = chain.SampleRate();
    result.channels = chain.Channels();
    return result;
}

// A test signal: a tone with a little noise and a burst every 0.7 s, so
// that echoes and filters have something to carry over block boundaries.
SampleArray Signal(double seconds, double frequency, double amplitude, std::uint32_t seed) {
    const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
    SampleArray s(frames);
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < frames; ++i) {
        // A small generator in unsigned 32-bit arithmetic, where overflow wraps by definition. The
        // same seed gives the same signal on every run and platform.
        x = x * 1664525u + 1013904223u;
        // The shift leaves 24 bits, and dividing by 2^24 gives 0 up to just below 1, so the noise
        // lies between -0.05 and 0.05.
        const double noise = (static_cast<double>(x >> 8) / 16777216.0 - 0.5) * 0.1;
        // 30870 samples are 0.7 s at 44100 Hz. The burst is an offset of 0.3 on the first 2000
        // samples of each period, about 45 ms.
        const double burst = (i % 30870) < 2000 ? 0.3 : 0.0;
        // The parts add up to at most 0.6 + 0.05 + 0.3 = 0.95, so the signal stays below the given
        // amplitude: 0.5 gives a peak under 0.475.
        s[i] = static_cast<float>(amplitude * (std::sin(2 * kPi * frequency * i / kRate) * 0.6 + noise + burst));
    }
    return s;
}

// The left channel sets the length, so the right one must be at least as long. [1, 2] and [3, 4]
// become [1, 3, 2, 4].
SampleArray Interleave(const SampleArray& left, const SampleArray& right) {
    SampleArray out(left.size() * 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}

// Takes every sample at the channel's offset: channel 1 of [1, 3, 2, 4] is [3, 4].
SampleArray Channel(const SampleArray& interleaved, int channel, int channels = 2) {
    SampleArray out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += channels)
        out.push_back(interleaved[i]);
    return out;
}

float MaxDifference(const SampleArray& a, const SampleArray& b) {
    float m = 0;
    // Only the common length is compared, so tests check the sizes separately; a cut-off output
    // would otherwise pass.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) m = std::max(m, std::fabs(a[i] - b[i]));
    return m;
}

// The range is in samples of the array as given, so callers with interleaved stereo double their
// frame numbers. The end is limited to the size, and an empty range gives 0.
float PeakOf(const SampleArray& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float m = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) m = std::max(m, std::fabs(s[i]));
    return m;
}

// The effect of a command on a whole channel in one call.
SampleArray Whole(const wchar_t* name, const TEffectValues& values, SampleArray channel) {
    Commands c;
    c.Add(name, values);
    const TBatchCommandDef& def = *c.List()[0].Def;
    // A new transform for each call, so nothing kept from one channel can reach the next.
    TAudioTransform2 transform;
    transform.SetSampleRate(kRate);
    // The chain gives its single-channel contexts the same flag, so the reference runs with the
    // same setting.
    transform.SetOptionFlag(true);
    EXPECT_TRUE(EffectRow(def.Effect).ApplyBuffer(transform, channel, def.Values(*c.List()[0].Command)));
    return channel;
}

// Built once and shared by the tests. The length of 3.6 s is no whole number of blocks, so the
// last block is a partial one.
const SampleArray& StereoLeft() {
    static const SampleArray s = Signal(3.6, 440, 0.5, 1);
    return s;
}
// Frequency, level and seed all differ from the left channel, so swapped or mixed channels cannot
// go unnoticed.
const SampleArray& StereoRight() {
    static const SampleArray s = Signal(3.6, 660, 0.3, 2);
    return s;
}

struct EffectCase {
    const wchar_t* name;
    TEffectValues values;
    bool exact;  // speed and pitch: within a tolerance
};

TEST(CommandChain, BlockByBlockEqualsTheWholeFileForEveryEffect) {
    const EffectCase cases[] = {
        {L"Echo", {700, 50, 60}, true},  // the delay crosses every block boundary
        {L"Reverb", {120, 40, 50, 60, 3000, 4}, true},
        {L"High-Pass Filter", {300}, true},
        {L"Equalizer", {120, -60, 0, 30, 0, 0, -120, 60, 0, 0, 90, -30}, true},
        {L"Phaser", {40, 60, 50}, true},
        {L"Chorus", {30, 50, 40, 60, 30, 90}, true},
        {L"Flanger", {30, 50, 40, 60, 30, 90}, true},
        {L"Dynamic Range Compressor", {-20, 60}, true},
        {L"Noise Reduction", {-30, 90, 20}, true},
        {L"Pitch Change", {130}, false},
        {L"Speed Change", {80}, false},
    };
    const SampleArray pcm = Interleave(StereoLeft(), StereoRight());
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        Commands commands;
        commands.Add(c.name, c.values);
        const FileResult r = RunFile(commands, pcm, 2);
        EXPECT_EQ(r.channels, 2);
        EXPECT_EQ(r.rate, kRate);
        // Each channel gets its own reference, since these commands treat left and right
        // independently.
        const SampleArray wholeLeft = Whole(c.name, c.values, StereoLeft());
        const SampleArray wholeRight = Whole(c.name, c.values, StereoRight());
        const SampleArray left = Channel(r.samples, 0), right = Channel(r.samples, 1);
        // Lengths first: the loops below index both arrays by the size of the reference.
        ASSERT_EQ(left.size(), wholeLeft.size());
        ASSERT_EQ(right.size(), wholeRight.size());
        if (c.exact) {
            EXPECT_LE(MaxDifference(left, wholeLeft), 1e-6f);
            EXPECT_LE(MaxDifference(right, wholeRight), 1e-6f);
        } else {
            double diff = 0, energy = 0;
            for (std::size_t i = 0; i < wholeLeft.size(); ++i) {
                diff += double(left[i] - wholeLeft[i]) * (left[i] - wholeLeft[i]);
                energy += double(wholeLeft[i]) * wholeLeft[i];
            }
            // The squared error must stay below 1 % of the reference's energy, which means an RMS
            // error under a tenth of the signal's.
            EXPECT_LT(diff, energy * 0.01);
        }
    }
}

TEST(CommandChain, EchoAcrossBlockBoundariesHasNoStep) {
    // A steady tone: with the echo running on, the output around each
    // boundary changes no more than within a block.
    SampleArray tone(3 * kRate);
    // 200 Hz makes whole cycles in one second, so the tone crosses zero, where it is steepest,
    // exactly at the block boundaries.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(0.4 * std::sin(2 * kPi * 200 * i / kRate));
    Commands commands;
    commands.Add(L"Echo", {1300, 60, 50});
    const FileResult r = RunFile(commands, Interleave(tone, tone), 2);
    const SampleArray left = Channel(r.samples, 0);
    ASSERT_EQ(left.size(), tone.size());
    // The largest step between neighbours away from the boundaries is the yardstick; a lost or
    // restarted echo would make a bigger one at a boundary.
    float inside = 0;
    for (std::size_t i = 1; i < left.size(); ++i)
        if (i % kRate != 0) inside = std::max(inside, std::fabs(left[i] - left[i - 1]));
    for (std::size_t b = kRate; b < left.size(); b += kRate)
        EXPECT_LE(std::fabs(left[b] - left[b - 1]), inside * 1.01f) << "at " << b;
}

TEST(CommandChain, SpeedChange200HalvesTheLength) {
    Commands commands;
    commands.Add(L"Speed Change", {200});
    const FileResult r = RunFile(commands, Interleave(StereoLeft(), StereoRight()), 2);
    // Half the sample count gives the frames: 158760 going in must come out as 79380.
    EXPECT_EQ(r.samples.size() / 2, static_cast<std::size_t>(std::lround(StereoLeft().size() / 2.0)));
}

TEST(CommandChain, MixStereoSwapsTheChannels) {
    Commands commands;
    commands.Add(L"Mix Stereo Channels", {0, 100, 100, 0});
    const FileResult r = RunFile(commands, Interleave(StereoLeft(), StereoRight()), 2);
    // Exact equality is asked for, since shares of 0 and 100 must hand the samples over unaltered.
    EXPECT_EQ(MaxDifference(Channel(r.samples, 0), StereoRight()), 0.0f);
    EXPECT_EQ(MaxDifference(Channel(r.samples, 1), StereoLeft()), 0.0f);
    EXPECT_EQ(r.samples.size(), StereoLeft().size() * 2);
}

TEST(CommandChain, NormalizeUsesOneGainForTheWholeFileAndBothChannels) {
    // A loud second, a quiet second; the right channel at half the left.
    SampleArray left(2 * kRate), right(2 * kRate);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Peaks of about 0.4 and then 0.1. A gain worked out for each block would lift the quiet
        // second to full level as well.
        const double a = i < static_cast<std::size_t>(kRate) ? 0.4 : 0.1;
        left[i] = static_cast<float>(a * std::sin(2 * kPi * 300 * i / kRate));
        right[i] = left[i] * 0.5f;
    }
    Commands commands;
    commands.Add(L"Normalize", {100});
    const FileResult r = RunFile(commands, Interleave(left, right), 2);
    const SampleArray outLeft = Channel(r.samples, 0), outRight = Channel(r.samples, 1);
    ASSERT_EQ(outLeft.size(), left.size());
    // Taken from the left channel, the louder one, and measured because the sampled sine need not
    // hit its exact top. It comes to about 2.5, so the right channel peaks near 0.5.
    const float gain = 1.0f / PeakOf(left);
    EXPECT_NEAR(PeakOf(outLeft), 1.0f, 1e-5f);
    for (std::size_t i = 0; i < left.size(); i += 997) {
        EXPECT_NEAR(outLeft[i], left[i] * gain, 1e-5f);
        EXPECT_NEAR(outRight[i], right[i] * gain, 1e-5f);
    }
    // The quiet second stays a quarter of the loud one.
    EXPECT_NEAR(PeakOf(outLeft, kRate) / PeakOf(outLeft, 0, kRate), 0.25f, 1e-3f);

    // Below an Amplify 50 it measures what the Amplify gives.
    Commands after;
    // Amplify brings the peak of 0.4 down to 0.2, and Normalize then has to apply a gain of 4 to
    // reach 0.8. Measuring the untouched input would end at 0.4.
    after.Add(L"Amplify", {50}).Add(L"Normalize", {80});
    const FileResult a = RunFile(after, Interleave(left, right), 2);
    EXPECT_NEAR(PeakOf(a.samples), 0.8f, 1e-5f);
    // Each Normalize measures what the commands above it give, the earlier
    // Normalize with its own gain included.
    Commands twice;
    // Traced on the peak: 0.4 becomes 0.5, then 1.5 after Amplify, and the last gain of 0.6 gives
    // 0.9.
    twice.Add(L"Normalize", {50}).Add(L"Amplify", {300}).Add(L"Normalize", {90});
    const FileResult t = RunFile(twice, Interleave(left, right), 2);
    EXPECT_NEAR(PeakOf(t.samples), 0.9f, 1e-5f);
    // Guards the step above full scale: clipping at 1.0 between the commands would flatten only
    // the left channel and move this ratio away from one half.
    EXPECT_NEAR(PeakOf(Channel(t.samples, 1)) / PeakOf(Channel(t.samples, 0)), 0.5f, 1e-5f);
    // A silent file stays silent.
    const FileResult silent = RunFile(commands, SampleArray(2 * kRate * 2, 0.0f), 2);
    EXPECT_EQ(PeakOf(silent.samples), 0.0f);
    // Two seconds of two channels: 4 * 44100 samples, so silence is kept and not dropped.
    EXPECT_EQ(silent.samples.size(), static_cast<std::size_t>(4 * kRate));
}

TEST(CommandChain, MonoFileComesBackAsTwoChannels) {
    const SampleArray mono = Signal(2.5, 440, 0.3, 5);
    Commands commands;
    commands.Add(L"Amplify", {200});
    const FileResult r = RunFile(commands, mono, 1);
    EXPECT_EQ(r.channels, 2);
    ASSERT_EQ(r.samples.size(), mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        ASSERT_FLOAT_EQ(r.samples[2 * i], mono[i] * 2.0f);
        // The second channel must be an exact copy of the first, not merely close to it.
        ASSERT_EQ(r.samples[2 * i + 1], r.samples[2 * i]);
    }
}

TEST(CommandChain, EmptyListPassesTheFileUnchanged) {
    const SampleArray mono = Signal(1.5, 440, 0.3, 6);
    // Without a command a mono file stays mono, unlike in the test before, where a single Amplify
    // already makes it stereo.
    const FileResult r = RunFile(Commands(), mono, 1);
    EXPECT_EQ(r.channels, 1);
    EXPECT_EQ(r.samples, mono);
    const SampleArray stereo = Interleave(StereoLeft(), StereoRight());
    EXPECT_EQ(RunFile(Commands(), stereo, 2).samples, stereo);
    // Its peak is that of the blocks, lent or handed over.
    float peak = 0.0f;
    for (float v : stereo) peak = std::max(peak, std::fabs(v));
    TAudioTransform2 transform;
    // One chain serves both feeds, so opening it again after End must work and give the same
    // samples and peak.
    TCommandChain chain(transform, {});
    for (const Blocks blocks : {Blocks::Lent, Blocks::HandedOver}) {
        EXPECT_EQ(Feed(chain, stereo, kRate, 2, blocks), stereo);
        EXPECT_EQ(chain.Peak(), peak);
    }
}

TEST(CommandChain, InsertSilenceAtTheStartAndAtTheEnd) {
    const SampleArray pcm = Interleave(StereoLeft(), StereoRight());
    // 500 ms are 22050 frames, which is 44100 samples in the interleaved result.
    const std::size_t frames = StereoLeft().size(), half = kRate / 2;
    {
        Commands commands;
        commands.Add(L"Insert Silence At The Start", {500});
        const FileResult r = RunFile(commands, pcm, 2);
        ASSERT_EQ(r.samples.size(), (frames + half) * 2);
        EXPECT_EQ(PeakOf(r.samples, 0, half * 2), 0.0f);
        // After the silence the file must follow sample for sample, with nothing lost at the
        // joint.
        EXPECT_EQ(SampleArray(r.samples.begin() + half * 2, r.samples.end()), pcm);
    }
    {
        Commands commands;
        commands.Add(L"Insert Silence At The End", {500});
        const FileResult r = RunFile(commands, pcm, 2);
        ASSERT_EQ(r.samples.size(), (frames + half) * 2);
        EXPECT_EQ(SampleArray(r.samples.begin(), r.samples.begin() + frames * 2), pcm);
        EXPECT_EQ(PeakOf(r.samples, frames * 2), 0.0f);
    }
    {
        // An echo below rings out into the silence.
        Commands commands;
        // The silence is added first and then runs through the Echo below it, so the last repeats
        // sound in the inserted part while the total length stays the same.
        commands.Add(L"Insert Silence At The End", {500}).Add(L"Echo", {200, 50, 50});
        const FileResult r = RunFile(commands, pcm, 2);
        ASSERT_EQ(r.samples.size(), (frames + half) * 2);
        EXPECT_GT(PeakOf(r.samples, frames * 2), 0.01f);
    }
}

TEST(CommandChain, ConvertToMono22050KeepsToneAndDuration) {
    SampleArray tone(3 * kRate);
    // 1000 Hz is far below half of the new rate, 11025 Hz, so the conversion must keep the tone.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(0.5 * std::sin(2 * kPi * 1000 * i / kRate));
    Commands commands;
    commands.Add(L"Convert Sample Rate And Channel", {5, 1});
    const FileResult r = RunFile(commands, Interleave(tone, tone), 2);
    EXPECT_EQ(r.rate, 22050);
    EXPECT_EQ(r.channels, 1);
    ASSERT_EQ(r.samples.size(), static_cast<std::size_t>(3 * 22050));
    // Zero crossings of a 1000 Hz tone over the middle second: 2000.
    int crossings = 0;
    // A sine changes sign twice per cycle. The middle second keeps clear of the edges of the
    // signal, where a rate converter has fewer neighbours to work with.
    for (std::size_t i = 22050 + 1; i <= 2 * 22050; ++i)
        if ((r.samples[i - 1] < 0) != (r.samples[i] < 0)) ++crossings;
    EXPECT_NEAR(crossings, 2000, 2);
    EXPECT_NEAR(PeakOf(r.samples, 22050, 2 * 22050), 0.5f, 0.02f);
}

TEST(CommandChain, TwoEchoCommandsDifferFromOne) {
    const SampleArray pcm = Interleave(StereoLeft(), StereoRight());
    Commands one, two;
    one.Add(L"Echo", {300, 50, 40});
    // The second Echo works on the output of the first and needs state of its own; treating the
    // equal commands as one would make both results the same.
    two.Add(L"Echo", {300, 50, 40}).Add(L"Echo", {300, 50, 40});
    const FileResult a = RunFile(one, pcm, 2), b = RunFile(two, pcm, 2);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    EXPECT_GT(MaxDifference(a.samples, b.samples), 0.01f);
}

TEST(CommandChain, RefusedValuesNameTheCommand) {
    struct Case {
        const wchar_t* name;
        TEffectValues values;
    };
    // Values the commands must refuse. The largest int as milliseconds of silence would be about
    // 9.5e10 frames at 44100 Hz, far more than 32 bits can count.
    const Case cases[] = {
        {L"Speed Change", {0}},
        {L"Insert Silence At The Start", {2147483647}},
        {L"Insert Silence At The End", {-1}},
    };
    for (const Case& c : cases) {
        Commands commands;
        commands.Add(c.name, c.values);
        try {
            // Runs the file through Open, all blocks and End, so the test does not depend on the
            // stage at which a command refuses its values.
            RunFile(commands, Interleave(StereoLeft(), StereoRight()), 2);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // The quotes are part of the search, so the message must carry the full command name
            // set off from the rest of its text.
            EXPECT_NE(e.Message().find(std::wstring(L"\"") + c.name + L"\""), std::wstring::npos);
        }
    }
}

}  // namespace
