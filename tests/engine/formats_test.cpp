// The formats beyond WAV, MP3 and OGG: AIFF/AIFC, MPEG layer 2, WMA, files of
// many channels, the header-less formats by extension, WMA output with every
// profile, and the broken-file corpus for these formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <numbers>

#include "engine/editor/audioeditor.h"
#include "engine/document/audiodecoder.h"
#include "engine/document/audioencoders.h"
#include "engine/document/formatconverter.h"
#include "engine/document/rawformats.h"
#include "engine/speech/texttoaudio.h"
#include "tests/support/testaudio.h"
#include "tests/support/testsupport.h"
#include "tests/engine/testformats.h"

using testaudio::Contents;

namespace {

// Largest difference between two equally long sample arrays.
double MaxDifference(const SampleArray& a, const SampleArray& b) {
    double m = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) m = std::max(m, std::abs(double(a[i]) - b[i]));
    return m;
}

struct Expected {
    int rate, channels;
    double frequency;
    double seconds;  // length, within 0.1 s
};

void ExpectOpens(const std::wstring& path, const Expected& e, const wchar_t* description = nullptr) {
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), e.rate);
    EXPECT_EQ(editor.GetFileInfo().GetChannels(), e.channels);
    const SampleArray data = Contents(editor.document());
    EXPECT_NEAR(testaudio::ToneFrequency(data, e.channels, e.rate), e.frequency, e.frequency * 0.02);
    EXPECT_NEAR(testaudio::Rms(data, e.channels), 0.5 / std::sqrt(2.0), 0.07);
    EXPECT_NEAR(static_cast<double>(editor.GetPosition().GetLength()) / e.rate, e.seconds, 0.1);
    if (description) {
        EXPECT_EQ(editor.GetFileInfo().GetFormatDescription(), description);
    }
}

}  // namespace

// --- Formats with a header -------------------------------------------------------

TEST(OpenFormats, AiffOfEveryEncodingReadsBack) {
    using testformats::AiffEncoding;
    struct Case {
        const char* name;
        AiffEncoding encoding;
        int bits;  // the values come back exactly as the file stores them
        const wchar_t* file;
    };
    const SampleArray tone = testaudio::Tone(22050, 2, 22050, 500.0, 0.5, 0.3);
    for (const Case& c : {Case{"8-bit signed", AiffEncoding::S8, 8, L"tone8.aif"},
                          Case{"16-bit", AiffEncoding::S16, 16, L"tone16.aiff"},
                          Case{"32-bit float (AIFC)", AiffEncoding::Float32, 32, L"tonef.aifc"}}) {
        SCOPED_TRACE(c.name);
        const std::wstring path = testaudio::ScratchFile(c.file);
        testformats::WriteAiff(path, c.encoding, 22050, 2, tone);
        TAudioEditor2 editor;
        editor.OpenFile(path, 0);
        ASSERT_EQ(editor.GetFileInfo().GetChannels(), 2);
        EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), 22050);
        const SampleArray back = Contents(editor.document());
        ASSERT_EQ(back.size(), tone.size());
        if (c.bits == 32) {
            EXPECT_EQ(back, tone);
        } else {
            // 8-bit signed has no offset: the quantised values of 16 bits
            // shifted down are what must come back.
            const double step = c.bits == 8 ? 1.0 / 128 : 1.0 / 32768;
            EXPECT_LE(MaxDifference(back, tone), step / 2 + 1e-7);
        }
    }
}

TEST(OpenFormats, MpegLayer2WmaAndManyChannelsOpen) {
    const SampleArray stereo = testaudio::Tone(44100, 2, 2 * 44100, 1000.0, 0.5);
    const SampleArray mono = testaudio::Tone(22050, 1, 2 * 22050, 1000.0, 0.5);

    const std::wstring mp2 = testaudio::ScratchFile(L"tone.mp2");
    testaudio::WriteBytes(mp2, testformats::EncodeMp2(stereo, 44100, 2, 192));
    ExpectOpens(mp2, {44100, 2, 1000.0, 2.0});
    // The same stream under the other name the open dialog offers.
    const std::wstring mpga = testaudio::ScratchFile(L"tone.mpga");
    testaudio::WriteBytes(mpga, testformats::EncodeMp2(mono, 22050, 1, 64));
    ExpectOpens(mpga, {22050, 1, 1000.0, 2.0});

    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        const std::wstring wma = testaudio::ScratchFile(L"tone.wma");
        testformats::WriteWma(wma, version, stereo, 44100, 2, 128);
        ExpectOpens(wma, {44100, 2, 1000.0, 2.0});
    }
}

TEST(OpenFormats, MoreThanTwoChannelsAreMixedDownToStereo) {
    // 5.1: a tone on the front left, another on the front right, the centre
    // silent, full-scale noise on the low-frequency channel (which the mix
    // leaves out).
    const std::int64_t frames = 8000;
    const SampleArray left = testaudio::Tone(8000, 1, frames, 500.0, 0.5);
    const SampleArray right = testaudio::Tone(8000, 1, frames, 1000.0, 0.5);
    const SampleArray noise = testaudio::Noise(1, frames, 7, 1.0);
    SampleArray six(static_cast<std::size_t>(frames) * 6, 0.0f);
    for (std::int64_t f = 0; f < frames; ++f) {
        six[f * 6 + 0] = left[f];
        six[f * 6 + 1] = right[f];
        six[f * 6 + 3] = noise[f];
    }
    const std::wstring path = testaudio::ScratchFile(L"six.wav");
    testaudio::WriteWav(path, testaudio::WavEncoding::Float32, 8000, 6, six);
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    ASSERT_EQ(editor.GetFileInfo().GetChannels(), 2);
    EXPECT_EQ(editor.GetFileInfo().GetFormatDescription(), L"PCM 32 bit float, 8000 Hz, 6 Channels");
    const SampleArray back = Contents(editor.document());
    ASSERT_EQ(back.size(), static_cast<std::size_t>(frames) * 2);
    SampleArray l, r;
    for (std::int64_t f = 0; f < frames; ++f) {
        l.push_back(back[f * 2]);
        r.push_back(back[f * 2 + 1]);
    }
    EXPECT_NEAR(testaudio::ToneFrequency(l, 1, 8000), 500.0, 10.0);
    EXPECT_NEAR(testaudio::ToneFrequency(r, 1, 8000), 1000.0, 10.0);
    // Each side: its own channel plus the silent centre and its surround,
    // scaled by 1 / (1 + 0.707 + 1): nothing can clip.
    for (float v : back) EXPECT_LE(std::abs(v), 1.0f);
    EXPECT_NEAR(testaudio::Rms(l, 1), 0.5 / std::sqrt(2.0) / (2.0 + std::sqrt(0.5)), 0.01);
}

// Channels at the largest float, mixed down: the sums are taken in double and
// brought back into the float range, so nothing overflows to an infinity,
// for any channel count the file has.
TEST(OpenFormats, MixdownOfChannelsAtTheLargestFloatStaysFinite) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        int channels;
        float first, last, others;  // the channels' values in every frame
        float left, right;          // what every frame mixes to
    };
    // 5.1 (front, centre, low frequency, surround): the largest float on
    // the left front, its negative on the right surround; each side is
    // divided by 1 + 1 + 0.707.
    const auto side = static_cast<float>(kLargest / (2.0 + 0.70710678f));
    for (const Case& c : {Case{"16 channels", 16, -kLargest, -kLargest, -kLargest, -kLargest, -kLargest},
                          Case{"37 channels", 37, -kLargest, -kLargest, -kLargest, -kLargest, -kLargest},
                          Case{"6 channels, one up, one down", 6, kLargest, -kLargest, 0.0f, side, -side}}) {
        SCOPED_TRACE(c.name);
        constexpr std::int64_t frames = 64;
        SampleArray samples(static_cast<std::size_t>(frames * c.channels), c.others);
        for (std::int64_t f = 0; f < frames; ++f) {
            samples[static_cast<std::size_t>(f * c.channels)] = c.first;
            samples[static_cast<std::size_t>((f + 1) * c.channels - 1)] = c.last;
        }
        const std::wstring path = testaudio::ScratchFile(L"largest.wav");
        testaudio::WriteWav(path, testaudio::WavEncoding::Float32, 8000, c.channels, samples);
        TAudioEditor2 editor;
        editor.OpenFile(path, 0);
        ASSERT_EQ(editor.GetFileInfo().GetChannels(), 2);
        const SampleArray back = Contents(editor.document());
        ASSERT_EQ(back.size(), static_cast<std::size_t>(frames) * 2);
        for (std::size_t i = 0; i < back.size(); ++i) {
            ASSERT_TRUE(std::isfinite(back[i])) << "value " << i;
            ASSERT_FLOAT_EQ(back[i], i % 2 == 0 ? c.left : c.right) << "value " << i;
        }
    }
}

// An ordinary 5.1 file mixes as its channels weigh: each side is its front,
// its surround and 0.70710678 of the centre, divided by the sum of those
// weights, the low-frequency channel left out; summed in double and rounded
// once.
TEST(OpenFormats, AnOrdinarySixChannelFileMixesAsItsChannelsWeigh) {
    constexpr std::int64_t frames = 4000;
    const SampleArray six = testaudio::Quantized(testaudio::Noise(6, frames, 23, 0.9), 16);
    const std::wstring path = testaudio::ScratchFile(L"ordinary.wav");
    testaudio::WriteWav(path, testaudio::WavEncoding::S16, 8000, 6, six);
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    const SampleArray back = Contents(editor.document());
    ASSERT_EQ(back.size(), static_cast<std::size_t>(frames) * 2);
    const double centre = 0.70710678f;
    const double sum = 1.0 + centre + 1.0;
    for (std::int64_t f = 0; f < frames; ++f) {
        const float* u = &six[static_cast<std::size_t>(f * 6)];
        const auto left = static_cast<float>(u[0] * (1.0 / sum) + u[2] * (centre / sum) + u[4] * (1.0 / sum));
        const auto right = static_cast<float>(u[1] * (1.0 / sum) + u[2] * (centre / sum) + u[5] * (1.0 / sum));
        ASSERT_EQ(back[static_cast<std::size_t>(f * 2)], left) << "frame " << f;
        ASSERT_EQ(back[static_cast<std::size_t>(f * 2 + 1)], right) << "frame " << f;
    }
}

// The Musepack file the build made (tests/engine/make_musepack.sh), copied
// into the scratch folder; empty when the build machine had no encoder.
std::wstring MusepackFile() {
#ifdef AE_MUSEPACK_FILE
    std::wstring unix = UTF8Decode(AE_MUSEPACK_FILE);
    std::replace(unix.begin(), unix.end(), L'/', L'\\');
    const std::wstring copy = testaudio::ScratchFile(L"tone.mpc");
    std::filesystem::copy_file(L"Z:" + unix, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
#else
    return L"";
#endif
}

TEST(OpenFormats, Musepack) {
    const std::wstring path = MusepackFile();
    if (path.empty()) GTEST_SKIP() << "the build machine had no Musepack encoder (mpcenc)";
    ExpectOpens(path, {44100, 2, 1000.0, 2.0});
    // And damaged: cut short, or its header gone.
    const auto good = testaudio::ReadBytes(path);
    for (std::size_t keep : {good.size() / 2, std::size_t{24}}) {
        SCOPED_TRACE(keep);
        testaudio::WriteBytes(path, std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep)));
        TAudioEditor2 editor;
        try {
            editor.OpenFile(path, 0);
            EXPECT_LE(editor.GetPosition().GetLength(), 2 * 44100 + 4096);
        } catch (const EAudioError& e) {
            EXPECT_EQ(e.Message().rfind(L"cannot open", 0), 0u);
        }
    }
}

// --- Header-less formats ---------------------------------------------------------

TEST(HeaderlessFormats, EachExtensionDecodesWithItsParameters) {
    const SampleArray voice = testaudio::Tone(8000, 1, 16000, 440.0, 0.5);

    const std::wstring vox = testaudio::ScratchFile(L"call.vox");
    const auto oki = testformats::EncodeOki(voice);
    testaudio::WriteBytes(vox, oki);
    ExpectOpens(vox, {8000, 1, 440.0, 2.0}, L"Dialogic OKI ADPCM 4 bit, 8000 Hz, Mono");

    struct G726 {
        const wchar_t* name;
        int bits;
        const wchar_t* description;
    };
    for (const G726& g : {G726{L"call.g721", 4, L"G.726 ADPCM 32 kbps, 8000 Hz, Mono"},
                          G726{L"call.G726", 4, L"G.726 ADPCM 32 kbps, 8000 Hz, Mono"},
                          G726{L"call.g723", 3, L"G.726 ADPCM 24 kbps, 8000 Hz, Mono"}}) {
        SCOPED_TRACE(testaudio::Narrow(g.name));
        const std::wstring path = testaudio::ScratchFile(g.name);
        const auto codes = testformats::EncodeG726(voice, g.bits);
        testaudio::WriteBytes(path, codes);
        ExpectOpens(path, {8000, 1, 440.0, 2.0}, g.description);
        TAudioEditor2 editor;
        editor.OpenFile(path, 0);
        EXPECT_EQ(editor.GetPosition().GetLength(), static_cast<std::int64_t>(codes.size()) * 8 / g.bits);
    }

    // Raw: 16-bit little-endian stereo at 44100 Hz, exact.
    const SampleArray stereo = testaudio::Quantized(testaudio::Tone(44100, 2, 44100, 1000.0, 0.5, 1.0), 16);
    std::vector<std::uint8_t> raw;
    for (float v : stereo) {
        const auto s = static_cast<std::int16_t>(std::lround(v * 32768.0f));
        raw.push_back(static_cast<std::uint8_t>(s));
        raw.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    const std::wstring rawPath = testaudio::ScratchFile(L"dump.RAW");
    testaudio::WriteBytes(rawPath, raw);
    TAudioEditor2 editor;
    editor.OpenFile(rawPath, 0);
    EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), 44100);
    EXPECT_EQ(editor.GetFileInfo().GetChannels(), 2);
    EXPECT_EQ(Contents(editor.document()), stereo);
    EXPECT_EQ(editor.GetFileInfo().GetFormatDescription(), L"Raw PCM 16 bit, 44100 Hz, Stereo");
}

namespace {

// A speech-like signal at 8000 Hz: a voice of about 140 Hz whose pitch glides,
// with harmonics up to 3 kHz, in syllables of rising and falling loudness.
SampleArray SpeechLikeVoice(std::int64_t frames) {
    SampleArray out(static_cast<std::size_t>(frames));
    double phase = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 8000.0;
        phase += 2 * std::numbers::pi * 140.0 * (1.0 + 0.15 * std::sin(2 * std::numbers::pi * 1.3 * t)) / 8000.0;
        double v = 0;
        for (int k = 1; k * 140 < 3000; ++k) v += std::sin(k * phase + k) / (k * k);
        const double syllable = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 4.0 * t);
        out[static_cast<std::size_t>(i)] = static_cast<float>(0.4 * syllable * v);
    }
    return out;
}

// The correlation of two signals over their common length.
double SignalCorrelation(const SampleArray& a, const SampleArray& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

}  // namespace

// G.726 codes packed either way open as their audio at every rate: the
// packing is told from the first seconds (or the whole of a shorter file).
// Read the other way round the codes decode to something else, which shows
// that the fixtures of the two packings differ.
TEST(HeaderlessFormats, G726OfEitherPackingOpensAsItsAudio) {
    for (std::int64_t frames : {std::int64_t{24000}, std::int64_t{2000}}) {
        const SampleArray voice = SpeechLikeVoice(frames);
        for (int bits : {2, 3, 4, 5}) {
            for (bool highBitsFirst : {false, true}) {
                SCOPED_TRACE(std::to_string(frames) + " frames, " + std::to_string(bits * 8) + " kbit/s, " +
                             (highBitsFirst ? "high" : "low") + " bits first");
                const auto codes = testformats::EncodeG726(voice, bits, highBitsFirst);
                EXPECT_EQ(G726HighBitsFirst(codes.data(), codes.size(), bits), highBitsFirst);
                const SampleArray right = DecodeG726(codes.data(), codes.size(), bits, highBitsFirst);
                const SampleArray wrong = DecodeG726(codes.data(), codes.size(), bits, !highBitsFirst);
                EXPECT_GT(SignalCorrelation(right, voice), 0.95);
                EXPECT_LT(SignalCorrelation(wrong, voice), SignalCorrelation(right, voice) - 0.01);
                // The rates a file name gives: 24 and 32 kbit/s.
                if (bits != 3 && bits != 4) continue;
                const std::wstring path = testaudio::ScratchFile(bits == 3 ? L"speech.g723" : L"speech.g726");
                testaudio::WriteBytes(path, codes);
                TAudioEditor2 editor;
                editor.OpenFile(path, 0);
                const SampleArray back = Contents(editor.document());
                EXPECT_EQ(static_cast<std::int64_t>(back.size()), static_cast<std::int64_t>(codes.size()) * 8 / bits);
                EXPECT_GT(SignalCorrelation(back, voice), 0.95);
            }
        }
    }
}

// When both packings decode to the same audio, or to nothing that is audio,
// the low bits come first, as they did before the content decided.
TEST(HeaderlessFormats, G726PackingTiesGoToLowBitsFirst) {
    const std::vector<std::uint8_t> zeros(500, 0), sevens(500, 0x77);
    EXPECT_FALSE(G726HighBitsFirst(zeros.data(), zeros.size(), 4));
    EXPECT_FALSE(G726HighBitsFirst(sevens.data(), sevens.size(), 4));
    EXPECT_FALSE(G726HighBitsFirst(nullptr, 0, 3));
    EXPECT_TRUE(DecodeG726(nullptr, 0, 3, true).empty());
}

namespace {

// Signal to noise of decoded against source, in dB, over their common length.
double SignalToNoiseDb(const SampleArray& source, const SampleArray& decoded) {
    double signal = 1e-20, noise = 1e-20;
    for (std::size_t i = 0; i < std::min(source.size(), decoded.size()); ++i) {
        signal += double(source[i]) * source[i];
        noise += (double(source[i]) - decoded[i]) * (double(source[i]) - decoded[i]);
    }
    return 10.0 * std::log10(signal / noise);
}

// A sentence in the program's own voice, 8000 Hz mono.
SampleArray SpokenSentence() {
    TTextToAudio2 speech;
    speech.SetFormat(8000, 1);
    const std::wstring path = testaudio::ScratchFile(L"sentence.wav");
    speech.SynthesizeToFile(L"Please call me back this afternoon: the meeting has moved to half past three.", path, 16);
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    return Contents(editor.document());
}

struct PackingSignal {
    const char* name;
    SampleArray samples;  // 8000 Hz mono
    bool audio;           // false: noise or silence, which tell no packing
};

// Three seconds of each kind of signal the packing must be told on, at
// 8000 Hz, all below 3.6 kHz as a telephone's signal is.
std::vector<PackingSignal> PackingSignals() {
    constexpr int kRate = 8000;
    constexpr std::int64_t kFrames = 3 * kRate;
    const double pi = std::numbers::pi;
    auto make = [&](auto value) {
        SampleArray out(static_cast<std::size_t>(kFrames));
        for (std::int64_t i = 0; i < kFrames; ++i) out[static_cast<std::size_t>(i)] = static_cast<float>(value(i / double(kRate)));
        return out;
    };
    // A note with decaying harmonics, as a plucked or struck string sounds.
    auto note = [&](double t, double frequency, double start) {
        if (t < start) return 0.0;
        double v = 0;
        for (int k = 1; k * frequency < 3600; ++k) v += std::sin(2 * pi * k * frequency * (t - start)) / (k * k);
        return v * std::exp(-3.0 * (t - start));
    };
    std::vector<PackingSignal> out;
    out.push_back({"speech", SpokenSentence(), true});
    out.push_back({"chord", make([&](double t) {
                       double v = 0;
                       for (double f : {261.63, 329.63, 392.0})
                           for (int k = 1; k <= 4; ++k) v += std::sin(2 * pi * f * k * t) / (3.0 * k);
                       return 0.3 * v;
                   }), true});
    out.push_back({"music", make([&](double t) {
                       // A melody of eighth notes over a bass line, with a soft
                       // drum on every beat.
                       static const double melody[] = {523.25, 587.33, 659.26, 783.99, 659.26, 587.33, 523.25, 392.0};
                       const int step = static_cast<int>(t * 4);
                       const double beat = t - std::floor(t * 2) / 2;
                       const double drum = std::sin(2 * pi * 60 * beat) * std::exp(-25 * beat);
                       return 0.25 * note(t, melody[step % 8], step / 4.0) + 0.2 * note(t, step % 2 ? 98.0 : 130.81, (step / 2) / 2.0) +
                              0.3 * drum;
                   }), true});
    out.push_back({"tone", testaudio::Tone(kRate, 1, kFrames, 440.0, 0.5), true});
    out.push_back({"sweep", make([&](double t) {
                       // 100 Hz to 3500 Hz, rising exponentially.
                       const double rate = std::log(35.0) / 3.0;
                       return 0.5 * std::sin(2 * pi * 100.0 * (std::exp(rate * t) - 1.0) / rate);
                   }), true});
    out.push_back({"noise", testaudio::Noise(1, kFrames, 31, 0.3), false});
    out.push_back({"silence", SampleArray(static_cast<std::size_t>(kFrames), 0.0f), false});
    return out;
}

}  // namespace

// Every signal at every rate, packed either way: a file with audio opens in
// its own packing (as well as the same codes decoded in that packing by
// force); noise and silence open, and in the default packing, low bits
// first. 24 and 32 kbit/s are opened as ".g723" and ".g726" files; 16 and
// 40 kbit/s, which no extension names, go through the same decision.
TEST(HeaderlessFormats, G726PackingIsToldOnEverySignalAtEveryRate) {
    int files = 0, right = 0;
    for (const PackingSignal& s : PackingSignals()) {
        for (int bits : {2, 3, 4, 5}) {
            for (bool highBitsFirst : {false, true}) {
                SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(bits * 8) + " kbit/s, " +
                             (highBitsFirst ? "high" : "low") + " bits first");
                const auto codes = testformats::EncodeG726(s.samples, bits, highBitsFirst);
                const SampleArray forced = DecodeG726(codes.data(), codes.size(), bits, highBitsFirst);
                const bool told = G726HighBitsFirst(codes.data(), codes.size(), bits);
                SampleArray opened;
                if (bits == 3 || bits == 4) {
                    const std::wstring path = testaudio::ScratchFile(bits == 3 ? L"table.g723" : L"table.g726");
                    testaudio::WriteBytes(path, codes);
                    TAudioEditor2 editor;
                    editor.OpenFile(path, 0);
                    opened = Contents(editor.document());
                } else {
                    opened = DecodeG726(codes.data(), codes.size(), bits, told);
                }
                ASSERT_EQ(opened.size(), forced.size());
                if (!s.audio) {
                    EXPECT_FALSE(told);
                    continue;
                }
                ++files;
                const double own = SignalToNoiseDb(s.samples, forced);
                EXPECT_NEAR(SignalToNoiseDb(s.samples, opened), own, 1.0);
                // The fixtures are worth their name: the right packing
                // decodes the signal, the wrong one does not.
                EXPECT_GT(own, 8.0);
                EXPECT_LT(SignalToNoiseDb(s.samples, DecodeG726(codes.data(), codes.size(), bits, !highBitsFirst)),
                          own - 6.0);
                right += told == highBitsFirst;
            }
        }
    }
    std::cout << "G.726 packing: " << right << " of " << files << " files with audio told right\n";
}

namespace {

// The level of a signal in dB of full scale (RMS).
double LevelDb(const SampleArray& samples) {
    return 20.0 * std::log10(std::max(testaudio::Rms(samples, 1), 1e-10));
}

SampleArray AtLevel(SampleArray samples, double levelDb) {
    const double gain = std::pow(10.0, (levelDb - LevelDb(samples)) / 20.0);
    for (float& v : samples) v = static_cast<float>(v * gain);
    return samples;
}

SampleArray Joined(SampleArray first, const SampleArray& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct QuietSignal {
    std::string name;
    SampleArray samples;  // 8000 Hz mono
    bool noise;           // white noise throughout
};

// Quiet speech and hiss, and speech that starts late: after digital silence
// (of more than the minute the decision weighs, too) or after hiss.
std::vector<QuietSignal> QuietAndLateSignals() {
    constexpr std::int64_t kRate = 8000;
    const SampleArray sentence = SpokenSentence();
    std::vector<QuietSignal> out;
    for (int level : {-40, -50, -60, -70}) {
        out.push_back({"speech at " + std::to_string(level) + " dBFS", AtLevel(sentence, level), false});
        out.push_back({"noise at " + std::to_string(level) + " dBFS", AtLevel(testaudio::Noise(1, 5 * kRate, 17), level), true});
    }
    for (int seconds : {0, 5, 9, 20, 70})
        out.push_back({std::to_string(seconds) + " s of silence, then speech",
                       Joined(SampleArray(static_cast<std::size_t>(seconds * kRate), 0.0f), sentence), false});
    out.push_back({"9 s of hiss at -60 dBFS, then speech", Joined(AtLevel(testaudio::Noise(1, 9 * kRate, 23), -60), sentence),
                   false});
    return out;
}

}  // namespace

// Quiet recordings, and recordings whose sound starts late, coded at 24 and
// 32 kbit/s and packed either way, open as the same codes decoded in their
// own packing do: as loud, and as close to their audio. Codes of 3 bits read
// the wrong way decode to loud noise, tens of dB above a quiet recording.
// White noise at 32 kbit/s tells no packing (read the wrong way, its codes
// are the same noise, pair by pair swapped): it opens at its own level.
TEST(HeaderlessFormats, G726QuietAndLateStartingFilesOpenInTheirPacking) {
    for (const QuietSignal& s : QuietAndLateSignals()) {
        for (int bits : {3, 4}) {
            for (bool highBitsFirst : {false, true}) {
                SCOPED_TRACE(s.name + ", " + std::to_string(bits * 8) + " kbit/s, " + (highBitsFirst ? "high" : "low") +
                             " bits first");
                const auto codes = testformats::EncodeG726(s.samples, bits, highBitsFirst);
                const SampleArray forced = DecodeG726(codes.data(), codes.size(), bits, highBitsFirst);
                const SampleArray wrong = DecodeG726(codes.data(), codes.size(), bits, !highBitsFirst);
                const std::wstring path = testaudio::ScratchFile(bits == 3 ? L"quiet.g723" : L"quiet.g726");
                testaudio::WriteBytes(path, codes);
                TAudioEditor2 editor;
                editor.OpenFile(path, 0);
                const SampleArray opened = Contents(editor.document());
                ASSERT_EQ(opened.size(), forced.size());
                EXPECT_NEAR(LevelDb(opened), LevelDb(forced), 1.0)
                    << "the other packing decodes at " << LevelDb(wrong) << " dBFS";
                if (bits == 3 && s.name.find("then speech") == std::string::npos) {
                    EXPECT_GT(LevelDb(wrong), LevelDb(forced) + 20.0);
                }
                if (s.noise && bits == 4) continue;
                const double own = SignalToNoiseDb(s.samples, forced);
                EXPECT_NEAR(SignalToNoiseDb(s.samples, opened), own, 1.0);
                EXPECT_LT(SignalToNoiseDb(s.samples, wrong), own - 3.0);
            }
        }
    }
}

// The decision passes over the digital silence a stream starts with, however
// long, and then reads at most G726PackingPrefixBytes of it; where nothing in
// them tells the packing (silence, the same codes throughout, random bytes),
// the low bits come first, and such a file opens as its codes decode that
// way.
TEST(HeaderlessFormats, G726PackingReadsABoundedStart) {
    constexpr std::int64_t kRate = 8000;
    const SampleArray sentence = SpokenSentence();
    for (int bits : {3, 4}) {
        SCOPED_TRACE(std::to_string(bits * 8) + " kbit/s");
        const std::size_t prefix = G726PackingPrefixBytes(bits);
        ASSERT_EQ(prefix, static_cast<std::size_t>(kRate * kG726PackingPrefixSeconds * bits / 8));
        // Sound after silence of any length decides.
        for (int seconds : {kG726PackingPrefixSeconds - 2, kG726PackingPrefixSeconds + 1, 3 * kG726PackingPrefixSeconds}) {
            const auto codes = testformats::EncodeG726(
                Joined(SampleArray(static_cast<std::size_t>(seconds * kRate), 0.0f), sentence), bits, true);
            EXPECT_TRUE(G726HighBitsFirst(codes.data(), codes.size(), bits)) << seconds << " s of silence first";
        }
        // Sound after a minute of codes that tell nothing (random bytes,
        // after a little silence) is never read.
        {
            std::vector<std::uint8_t> codes =
                testformats::EncodeG726(SampleArray(static_cast<std::size_t>(2 * kRate), 0.0f), bits, true);
            std::uint32_t state = 777;
            for (std::size_t i = 0; i < prefix + static_cast<std::size_t>(bits) * 1000; ++i) {
                state = state * 1664525u + 1013904223u;
                codes.push_back(static_cast<std::uint8_t>(state >> 24));
            }
            const auto speech = testformats::EncodeG726(sentence, bits, true);
            codes.insert(codes.end(), speech.begin(), speech.end());
            EXPECT_FALSE(G726HighBitsFirst(codes.data(), codes.size(), bits)) << "speech after a minute of random codes";
        }
        // Streams of two minutes in which nothing tells.
        const std::size_t length = prefix * 2;
        std::vector<std::uint8_t> random(length);
        std::uint32_t state = 12345;
        for (auto& b : random) {
            state = state * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(state >> 24);
        }
        const SampleArray quiet(static_cast<std::size_t>(length * 8 / bits), 0.0f);
        const struct {
            const char* name;
            std::vector<std::uint8_t> bytes;
        } streams[] = {{"zeros", std::vector<std::uint8_t>(length, 0x00)},
                       {"0xFF", std::vector<std::uint8_t>(length, 0xFF)},
                       {"random bytes", random},
                       {"silence, low bits first", testformats::EncodeG726(quiet, bits, false)},
                       {"silence, high bits first", testformats::EncodeG726(quiet, bits, true)}};
        for (const auto& stream : streams) {
            SCOPED_TRACE(stream.name);
            EXPECT_FALSE(G726HighBitsFirst(stream.bytes.data(), stream.bytes.size(), bits));
            const std::wstring path = testaudio::ScratchFile(bits == 3 ? L"long.g723" : L"long.g726");
            testaudio::WriteBytes(path, stream.bytes);
            TAudioEditor2 editor;
            editor.OpenFile(path, 0);
            const SampleArray opened = Contents(editor.document());
            const SampleArray low = DecodeG726(stream.bytes.data(), stream.bytes.size(), bits, false);
            ASSERT_EQ(opened.size(), low.size());
            EXPECT_LT(MaxDifference(opened, low), 1e-6);
        }
    }
}

// Dialogic ADPCM keeps its fixed order: the first sample in the high four
// bits; codes packed the other way round decode to something else.
TEST(HeaderlessFormats, VoxTakesTheFirstSampleFromTheHighBits) {
    const SampleArray voice = testaudio::Tone(8000, 1, 8000, 1000.0, 0.5);
    // Whether the decoded audio follows the tone sample by sample (past the
    // codec's first adaptation). Swapped neighbours of a 1 kHz tone at 8 kHz
    // differ by about a third of full scale.
    auto decodes = [&](const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
        const std::wstring path = testaudio::ScratchFile(name);
        testaudio::WriteBytes(path, bytes);
        TAudioEditor2 editor;
        editor.OpenFile(path, 0);
        const SampleArray back = Contents(editor.document());
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = 800; i < back.size() && i < voice.size(); ++i, ++n)
            sum += (back[i] - voice[i]) * (back[i] - voice[i]);
        return n > 0 && std::sqrt(sum / static_cast<double>(n)) < 0.1;
    };
    EXPECT_TRUE(decodes(L"order.vox", testformats::EncodeOki(voice)));
    EXPECT_FALSE(decodes(L"order.vox", testformats::EncodeOki(voice, true)));
}

TEST(HeaderlessFormats, AFileWithAHeaderOpensByItsContentWhateverItsName) {
    const SampleArray tone = testaudio::Tone(16000, 1, 16000, 1000.0, 0.5);
    for (const wchar_t* name : {L"mislabelled.vox", L"mislabelled.raw", L"mislabelled.g726"}) {
        SCOPED_TRACE(testaudio::Narrow(name));
        const std::wstring path = testaudio::ScratchFile(name);
        testaudio::WriteWav(path, testaudio::WavEncoding::S16, 16000, 1, tone);
        ExpectOpens(path, {16000, 1, 1000.0, 1.0}, L"PCM 16 bit, 16000 Hz, Mono");
    }
}

// --- WMA output ------------------------------------------------------------------

TEST(SaveWma, EveryProfileWritesAFileThatOpensInItsFormat) {
    struct Case {
        int profile, rate, channels, kbps;
    };
    // 36 asks for 8 kbit/s, below the encoder's 24 kbit/s: written at 24.
    const Case cases[] = {{36, 8000, 1, 24},   {23, 22050, 2, 32}, {16, 44100, 1, 48}, {13, 44100, 2, 64},
                          {11, 44100, 2, 96},  {10, 44100, 2, 128}, {8, 44100, 2, 192}, {99, 44100, 2, 128}};
    TAudioEditor2 editor;
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Tone(44100, 2, 44100 * 3 / 2, 1000.0, 0.5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        const std::wstring path = testaudio::ScratchFile(L"profile.wma");
        editor.GetFileFormat().SetWmaProfile(c.profile);
        editor.SaveFile(path, false, kFormatWma);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        EXPECT_EQ(reader.GetFileInfo().GetSampleRate(), c.rate);
        EXPECT_EQ(reader.GetFileInfo().GetChannels(), c.channels);
        EXPECT_NE(reader.GetFileInfo().GetFormatDescription().find(Format(L"%d kbps", {c.kbps})), std::wstring::npos)
            << testaudio::Narrow(reader.GetFileInfo().GetFormatDescription());
        const SampleArray back = Contents(reader.document());
        EXPECT_NEAR(testaudio::ToneFrequency(back, c.channels, c.rate), 1000.0, 20.0);
        EXPECT_NEAR(static_cast<double>(reader.GetPosition().GetLength()) / c.rate, 1.5, 0.15);
    }
}

// A tone with a click at 1.000 s, saved in each lossy format and reopened:
// the audio keeps its length (within one frame), the click its place
// (within 1 ms) and its last frames their level. A WMA decoder drops two
// blocks at the start, the priming of the format's usual encoders, where
// FFmpeg's encoder primes one. Our WMA files start right for any such
// decoder, and name their priming and length in their header, by which ours
// reads them back exactly, also after their tags were rewritten; read
// without those names (as another program reads them) they start right and
// end in at most two blocks of silence. A WMA file that FFmpeg's encoder
// wrote alone reads as the decoder gives it: one block early.
TEST(SaveLossy, LengthAndPositionSurviveTheRoundTrip) {
    constexpr int kRate = 44100;
    constexpr std::int64_t kFrames = 2 * kRate + 1234;  // no whole number of blocks
    constexpr std::int64_t kClick = kRate;
    SampleArray source = testaudio::Tone(kRate, 2, kFrames, 440.0, 0.2);
    // A raised-cosine pulse of 0.5 ms peaking at 1.000 s, that every codec
    // keeps as a peak.
    constexpr int kHalfWidth = 11;
    for (int k = -kHalfWidth + 1; k < kHalfWidth; ++k) {
        const double w = std::cos(std::numbers::pi * k / (2.0 * kHalfWidth));
        for (int c = 0; c < 2; ++c)
            source[static_cast<std::size_t>((kClick + k) * 2 + c)] += static_cast<float>(0.75 * w * w);
    }
    struct Case {
        const char* name;
        int format;
        int wmaProfile;        // kFormatWma only
        int rate;              // of the file written
        bool foreign = false;   // written by FFmpeg directly, not by the editor
        bool retag = false;     // tags written into the file afterwards
        bool unnamed = false;   // its priming and length attributes renamed
    };
    const Case cases[] = {
        {"mp3", kFormatMp3, 0, 44100},
        {"ogg", kFormatOgg, 0, 44100},
        {"wma profile 10", kFormatWma, 10, 44100},
        {"wma profile 16 (mono)", kFormatWma, 16, 44100},
        {"wma profile 23 (22050 Hz)", kFormatWma, 23, 22050},
        {"wma profile 36 (8000 Hz)", kFormatWma, 36, 8000},
        {"wma, tags rewritten", kFormatWma, 10, 44100, false, true},
        {"wma read as another program reads it", kFormatWma, 10, 44100, false, false, true},
        {"wma of another writer", kFormatWma, 0, 44100, true},
    };
    TAudioEditor2 editor;
    editor.NewFile(kRate, 2);
    editor.InsertSamples(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wchar_t* ext = c.format == kFormatMp3 ? L"click.mp3" : c.format == kFormatOgg ? L"click.ogg" : L"click.wma";
        const std::wstring path = testaudio::ScratchFile(ext);
        if (c.foreign) {
            testformats::WriteWma(path, 2, source, kRate, 2, 128);
        } else {
            if (c.format == kFormatWma) editor.GetFileFormat().SetWmaProfile(c.wmaProfile);
            editor.SaveFile(path, false, c.format);
        }
        if (c.retag) {
            AudioTags tags;
            tags.title = L"Click";
            tags.album = L"Round trip";
            WriteTagsToFile(path, tags);
        }
        if (c.unnamed) {
            // One letter of each name changed, in place.
            std::vector<std::uint8_t> bytes = testaudio::ReadBytes(path);
            int renamed = 0;
            for (const char* name : {kWmaDelayAttribute, kWmaLengthAttribute}) {
                std::vector<std::uint8_t> utf16;
                for (const char* ch = name; *ch; ++ch) utf16.insert(utf16.end(), {static_cast<std::uint8_t>(*ch), 0});
                auto at = std::search(bytes.begin(), bytes.end(), utf16.begin(), utf16.end());
                if (at == bytes.end()) continue;
                at[2] = 'X';  // the second letter
                ++renamed;
            }
            ASSERT_EQ(renamed, 2);
            testaudio::WriteBytes(path, bytes);
        }
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        ASSERT_EQ(reader.GetFileInfo().GetSampleRate(), c.rate);
        if (c.retag) {
            EXPECT_EQ(reader.GetFileInfo().GetTitle(), L"Click");
        }
        const int channels = reader.GetFileInfo().GetChannels();
        const SampleArray back = Contents(reader.document());
        const std::int64_t length = reader.GetPosition().GetLength();
        // The other writer's file: its first block is dropped with the
        // priming.
        const std::int64_t shift = c.foreign ? -2048 : 0;
        const std::int64_t expected = FormatConverter::OutputLength(kFrames, kRate, c.rate);
        if (c.foreign) {
            // Nothing trimmed: whole blocks, as decoded.
            EXPECT_EQ(length % 2048, 0) << length;
        } else if (c.unnamed) {
            EXPECT_GE(length, expected);
            EXPECT_LE(length, expected + 2 * 2048);
        } else {
            EXPECT_LE(std::abs(length - expected), 1) << length << " frames, " << expected << " written";
        }
        std::int64_t peak = 0;
        for (std::int64_t f = 0; f < length; ++f)
            if (std::abs(back[static_cast<std::size_t>(f * channels)]) >
                std::abs(back[static_cast<std::size_t>(peak * channels)]))
                peak = f;
        const double clickMs = 1000.0 * static_cast<double>(peak - shift) / c.rate;
        EXPECT_NEAR(clickMs, 1000.0, 1.0) << "peak at frame " << peak;
        if (!c.foreign && !c.unnamed) {
            // The last frames keep the tone's level: the end was coded in
            // full, not faded out.
            const std::int64_t tail = std::min<std::int64_t>(length, c.rate / 40);
            const SampleArray end(back.end() - static_cast<std::ptrdiff_t>(tail * channels), back.end());
            EXPECT_NEAR(testaudio::Rms(end, channels), 0.2 / std::sqrt(2.0), 0.02);
        }
    }
}

// --- Broken files ------------------------------------------------------------------

TEST(BrokenFiles, DamagedFilesOfTheOtherFormatsOpenOrFailCleanly) {
    const SampleArray tone = testaudio::Tone(22050, 2, 22050, 1000.0, 0.5);
    std::vector<std::pair<std::wstring, std::vector<std::uint8_t>>> sources;
    {
        const std::wstring p = testaudio::ScratchFile(L"src.aiff");
        testformats::WriteAiff(p, testformats::AiffEncoding::S16, 22050, 2, tone);
        sources.emplace_back(L"aiff", testaudio::ReadBytes(p));
        const std::wstring w = testaudio::ScratchFile(L"src.wma");
        testformats::WriteWma(w, 2, tone, 22050, 2, 64);
        sources.emplace_back(L"wma", testaudio::ReadBytes(w));
        sources.emplace_back(L"mp2", testformats::EncodeMp2(tone, 22050, 2, 96));
    }
    for (const auto& [ext, good] : sources) {
        std::vector<std::vector<std::uint8_t>> variants = {
            std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
            std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
        };
        auto noisy = good;
        for (std::size_t i = noisy.size() / 4; i < noisy.size() * 3 / 4; ++i)
            noisy[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        variants.push_back(noisy);
        auto headless = good;
        std::fill(headless.begin(), headless.begin() + 16, 0);
        variants.push_back(headless);
        for (std::size_t i = 0; i < variants.size(); ++i) {
            SCOPED_TRACE(testaudio::Narrow(ext) + " variant " + std::to_string(i));
            const std::wstring path = testaudio::ScratchFile(L"broken." + ext);
            testaudio::WriteBytes(path, variants[i]);
            TAudioEditor2 editor;
            editor.NewFile(8000, 1);
            try {
                editor.OpenFile(path, 0);
                EXPECT_LE(editor.GetPosition().GetLength(), 2 * 22050) << "no more audio than was written";
            } catch (const EAudioError& e) {
                EXPECT_EQ(e.Message().rfind(L"cannot open \"" + path + L"\": ", 0), 0u) << testaudio::Narrow(e.Message());
                EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), 8000);
            }
        }
    }
    // Header-less files: any bytes are audio, but an empty file is not.
    for (const wchar_t* name : {L"empty.vox", L"empty.raw", L"empty.g723"}) {
        const std::wstring path = testaudio::ScratchFile(name);
        testaudio::WriteBytes(path, {});
        TAudioEditor2 editor;
        EXPECT_THROW(editor.OpenFile(path, 0), EAudioError);
    }
    // A raw dump cut inside a frame keeps its whole frames.
    const std::wstring odd = testaudio::ScratchFile(L"odd.raw");
    testaudio::WriteBytes(odd, std::vector<std::uint8_t>(4 * 100 + 3, 0x11));
    TAudioEditor2 editor;
    editor.OpenFile(odd, 0);
    EXPECT_EQ(editor.GetPosition().GetLength(), 100);
}

namespace {

// The audio decoder fuzz target's regression input of a file that asks for
// a huge allocation (tests/fuzz/make_seeds.py makes it): byte 0 picks the
// extension there, the rest is the file.
std::vector<std::uint8_t> HugeInfoWav() {
    std::wstring unix = UTF8Decode(AE_AUDIO_DECODER_INPUTS "/info_subchunk_of_841889841_bytes");
    std::replace(unix.begin(), unix.end(), L'/', L'\\');
    const std::vector<std::uint8_t> input = testaudio::ReadBytes(L"Z:" + unix);
    return input.empty() ? input : std::vector<std::uint8_t>(input.begin() + 1, input.end());
}

}  // namespace

// A 337-byte WAV file whose INFO sub-chunk says it holds 841,889,841 bytes:
// FFmpeg may not allocate that much, so the file is refused as damaged, with
// what every damaged file of its kind says, without taking the memory.
TEST(BrokenFiles, AFileThatAsksForAHugeAllocationIsRefusedAsDamaged) {
    const std::vector<std::uint8_t> huge = HugeInfoWav();
    ASSERT_EQ(huge.size(), 337u);
    const std::wstring path = testaudio::ScratchFile(L"info.wav");
    testaudio::WriteBytes(path, huge);
    // The same file without its LIST chunk: an ordinary damaged WAV (a
    // format and no data).
    std::vector<std::uint8_t> plain(huge.begin(), huge.begin() + 36);
    plain[4] = 28;
    std::fill(plain.begin() + 5, plain.begin() + 8, 0);
    const std::wstring plainPath = testaudio::ScratchFile(L"nodata.wav");
    testaudio::WriteBytes(plainPath, plain);
    auto reason = [](const std::wstring& file) {
        try {
            DecodeAudioFile(file, {});
        } catch (const EAudioError& e) {
            const std::wstring prefix = L"cannot open \"" + file + L"\": ";
            EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << testaudio::Narrow(e.Message());
            return e.Message().substr(prefix.size());
        }
        ADD_FAILURE() << testaudio::Narrow(file) << " opened";
        return std::wstring();
    };
    const std::wstring damaged = reason(plainPath);
    EXPECT_NE(damaged.find(L"the file is damaged"), std::wstring::npos) << testaudio::Narrow(damaged);

    const std::uint64_t before = testsupport::PrivateBytes();
    std::wstring refused;
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t peak = testsupport::PeakPrivateBytesDuring([&] { refused = reason(path); });
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(refused, damaged);
    EXPECT_LT(peak - std::min(peak, before), std::uint64_t{300} << 20) << "private bytes grew from " << before
                                                                        << " to " << peak;
    std::cout << "the 337-byte file was refused in " << took << " ms, private bytes " << before << " to " << peak
              << "\n";
}
