// A stream whose format changes midway: a chained Ogg file (Ogg Vorbis
// streams of different rates one after another). The decoder brings every
// part to the format fixed by the first; each part must come out as long as
// it is when converted on its own and join the next without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/document/audiodecoder.h"
#include "engine/editor/audioeditor.h"
#include "engine/document/formatconverter.h"
#include "tests/support/testaudio.h"

namespace {

constexpr double kFrequency = 441.0;
constexpr double kAmplitude = 0.5;

// An Ogg Vorbis file of one second of a mono tone at rate, faded in and out
// over its first and last 50 ms, so that the parts join without a step of
// their own.
std::vector<std::uint8_t> TonePart(int rate, const std::wstring& name) {
    SampleArray tone = testaudio::Tone(rate, 1, rate, kFrequency, kAmplitude);
    const std::size_t fade = static_cast<std::size_t>(rate / 20);
    for (std::size_t i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(0.5 - 0.5 * std::cos(3.14159265358979 * static_cast<double>(i) / fade));
        tone[i] *= gain;
        tone[tone.size() - 1 - i] *= gain;
    }
    TAudioEditor2 editor;
    editor.NewFile(rate, 1);
    editor.InsertSamples(tone);
    editor.GetFileFormat().SetOggFormat(rate, 1, 0, 0, 0, 1000);
    const std::wstring path = testaudio::ScratchFile(name);
    editor.SaveFile(path, false, kFormatOgg);
    return testaudio::ReadBytes(path);
}

SampleArray Samples(const DecodedAudio& audio) {
    SampleArray samples(static_cast<std::size_t>(RopeLength(audio.samples) * audio.channels));
    RopeRead(audio.samples, audio.channels, 0, RopeLength(audio.samples), samples.data());
    return samples;
}

}  // namespace

TEST(ChainedOgg, PartsOfAnotherRateAreConvertedWholeWithoutSeams) {
    // 44100 Hz, then 32000 Hz (a ratio whose frames do not convert to whole
    // numbers), then 44100 Hz again: two changes of format.
    struct Part {
        int rate;
        const wchar_t* name;
    };
    const Part parts[] = {{44100, L"a.ogg"}, {32000, L"b.ogg"}, {44100, L"c.ogg"}};
    std::vector<std::uint8_t> chained;
    // Each part decoded on its own and converted whole to the first part's
    // rate, one after another: what the chained file must decode to.
    SampleArray expected;
    for (const Part& part : parts) {
        const auto bytes = TonePart(part.rate, part.name);
        chained.insert(chained.end(), bytes.begin(), bytes.end());
        const DecodedAudio alone = DecodeAudioFile(testaudio::ScratchFile(part.name), {});
        ASSERT_EQ(alone.sampleRate, part.rate);
        FormatConverter converter(part.rate, 1, parts[0].rate, 1);
        const SampleArray own = Samples(alone);
        SampleArray converted, rest;
        converter.Convert(own.data(), static_cast<std::int64_t>(own.size()), converted);
        converter.Flush(rest);
        expected.insert(expected.end(), converted.begin(), converted.end());
        expected.insert(expected.end(), rest.begin(), rest.end());
    }
    const std::wstring path = testaudio::ScratchFile(L"chained.ogg");
    testaudio::WriteBytes(path, chained);

    const DecodedAudio audio = DecodeAudioFile(path, {});
    ASSERT_EQ(audio.sampleRate, 44100);
    ASSERT_EQ(audio.channels, 1);
    const std::int64_t changes = 2;
    const SampleArray samples = Samples(audio);
    EXPECT_NEAR(static_cast<double>(samples.size()), static_cast<double>(expected.size()),
                static_cast<double>(changes))
        << "each part as long as it is converted whole";
    // Sample for sample the parts as converted whole: a converter that
    // started afresh within a part would differ around every restart.
    double differs = 0.0;
    std::size_t where = 0;
    for (std::size_t i = 0; i < std::min(samples.size(), expected.size()); ++i) {
        if (std::fabs(samples[i] - expected[i]) > differs) {
            differs = std::fabs(samples[i] - expected[i]);
            where = i;
        }
    }
    EXPECT_LT(differs, 1e-3) << "at frame " << where;

    // The tone's own largest step from one sample to the next; the decoded
    // audio may step a little more (the codec's error), never by a click.
    const double ownStep = 2.0 * 3.14159265358979 * kFrequency * kAmplitude / 44100.0;
    double largest = 0.0;
    std::size_t at = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double step = std::fabs(samples[i] - samples[i - 1]);
        if (step > largest) {
            largest = step;
            at = i;
        }
    }
    EXPECT_LE(largest, 1.1 * ownStep) << "a step of " << largest << " at frame " << at << " of "
                                       << samples.size();
    // The tone goes on through the parts at its level (the fades take a
    // little of it).
    EXPECT_NEAR(testaudio::Rms(samples, 1), kAmplitude / std::sqrt(2.0), 0.03);
}

// The tags of a chained file are its first stream's: the later streams'
// own tags, which the reading meets on the way, replace nothing.
TEST(ChainedOgg, TagsAreTheFirstStreams) {
    std::vector<std::uint8_t> chained;
    for (const wchar_t* title : {L"First stream", L"Second stream"}) {
        TAudioEditor2 editor;
        editor.NewFile(22050, 1);
        editor.InsertSamples(testaudio::Tone(22050, 1, 22050, kFrequency, kAmplitude));
        editor.GetFileInfo().SetTitle(title);
        editor.GetFileInfo().SetArtist(title);
        const std::wstring path = testaudio::ScratchFile(L"titled.ogg");
        editor.SaveFile(path, false, kFormatOgg);
        const auto bytes = testaudio::ReadBytes(path);
        chained.insert(chained.end(), bytes.begin(), bytes.end());
    }
    const std::wstring path = testaudio::ScratchFile(L"titles.ogg");
    testaudio::WriteBytes(path, chained);
    TAudioEditor2 reader;
    reader.OpenFile(path, 0);
    EXPECT_EQ(reader.GetPosition().GetLength(), 2 * 22050);
    EXPECT_EQ(reader.GetFileInfo().GetTitle(), L"First stream");
    EXPECT_EQ(reader.GetFileInfo().GetArtist(), L"First stream");
    EXPECT_EQ(DecodeAudioFile(path, {}).tags.title, L"First stream");
}
