// Opening and saving files: WAV of every encoding, MP3 and Ogg Vorbis in
// every output setting the dialogs can produce, a generated corpus of broken
// files, and saves that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include <windows.h>

#include "engine/document/samplememory.h"
#include "engine/editor/audioeditor.h"
#include "platform/rtl/scopeguard.h"
#include "tests/support/testaudio.h"

using testaudio::Contents;
using testaudio::WavEncoding;

namespace {

constexpr int kRate = 44100;

// A document of a 1 kHz tone, the channels 90 degrees apart, `seconds` long.
void MakeToneDocument(TAudioEditor2& editor, double seconds, int rate = kRate, int channels = 2) {
    editor.NewFile(rate, channels);
    // The cast cuts off a fraction of a frame. Two seconds at 44100 Hz give 88200 frames.
    editor.InsertSamples(testaudio::Tone(rate, channels, static_cast<std::int64_t>(seconds * rate), 1000.0, 0.5,
                                         0.0));
    editor.GetPosition().SetCursorPosition(0);
}

void ExpectTone(const TAudioEditor2& editor, double frequency = 1000.0) {
    const SampleArray data = Contents(editor.document());
    const int channels = editor.document().channels();
    EXPECT_NEAR(testaudio::ToneFrequency(data, channels, editor.document().sampleRate()), frequency,
                frequency * 0.01);
    EXPECT_NEAR(testaudio::Rms(data, channels), 0.5 / std::sqrt(2.0), 0.06);
}

// Counts the direct entries of the folder whatever their names, so a leftover temporary file is
// found without knowing what it is called.
std::size_t FilesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++n;
    }
    return n;
}

}  // namespace

// --- WAV ---------------------------------------------------------------------

TEST(OpenWav, EveryEncodingReadsBack) {
    struct Case {
        const char* name;
        WavEncoding encoding;
        int bits;          // > 0: bit-exact against the quantised values
        double tolerance;  // otherwise the largest difference allowed
    };
    // A row with bits of 0 is compared by tolerance, so the float row with 0.0 must still match
    // exactly. The 32-bit row allows 2^-24, one step of a float between 0.5 and 1. Rows above 0.01
    // also switch the source from noise to the tone.
    const Case cases[] = {
        {"8-bit", WavEncoding::U8, 8, 0},
        {"16-bit", WavEncoding::S16, 16, 0},
        {"24-bit", WavEncoding::S24, 24, 0},
        {"32-bit", WavEncoding::S32, 0, std::ldexp(1.0, -24)},
        {"float", WavEncoding::Float32, 0, 0.0},
        {"A-law", WavEncoding::ALaw, 0, 0.02},
        {"mu-law", WavEncoding::MuLaw, 0, 0.02},
        {"IMA ADPCM", WavEncoding::ImaAdpcm, 0, 0.05},
    };
    const SampleArray noise = testaudio::Noise(2, 5000, 3, 0.4);
    const SampleArray tone = testaudio::Tone(kRate, 2, 5000, 440.0, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Noise shows exactness; the lossy encodings get a tone they can follow.
        const SampleArray& source = c.tolerance > 0.01 ? tone : noise;
        // Each encoding overwrites the same scratch file, and the editor that read the previous
        // one is gone by then because it lives inside the loop body.
        const std::wstring path = testaudio::ScratchFile(L"encoding.wav");
        testaudio::WriteWav(path, c.encoding, kRate, 2, source);
        TAudioEditor2 editor;
        editor.OpenFile(path, 0);
        EXPECT_EQ(editor.GetFileInfo().GetChannels(), 2);
        EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), kRate);
        const SampleArray got = Contents(editor.document());
        // 5000 frames do not fill five blocks, which hold 5085, so the result may be longer than
        // the source. The exact size check and the sample comparison below are skipped for this
        // encoding, and its tolerance of 0.05 serves only to choose the tone.
        if (c.encoding == WavEncoding::ImaAdpcm) {
            // Whole blocks of 1017 frames: the last one is padded.
            ASSERT_GE(got.size(), source.size());
            EXPECT_NEAR(testaudio::ToneFrequency(got, 2, kRate), 440.0, 2.0);
            continue;
        }
        // An ASSERT, because the loop below indexes source with positions taken from got.
        ASSERT_EQ(got.size(), source.size());
        if (c.bits > 0) {
            EXPECT_EQ(got, testaudio::Quantized(source, c.bits));
        } else {
            double worst = 0;
            // One operand is widened to double first, so the subtraction itself adds no float
            // rounding to a difference that may be as small as 2^-24.
            for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::fabs(double(got[i]) - source[i]));
            EXPECT_LE(worst, c.tolerance);
        }
    }
}

TEST(OpenWav, ContentDecidesNotTheName) {
    const std::wstring path = testaudio::ScratchFile(L"really a wave.mp3");
    testaudio::WriteWav(path, WavEncoding::S16, 8000, 1, testaudio::Tone(8000, 1, 800, 500.0));
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    EXPECT_EQ(editor.GetPosition().GetLength(), 800);
    // The description is the real proof: it names PCM at the rate that was written, although the
    // extension says MP3.
    EXPECT_EQ(editor.GetFileInfo().GetFormatDescription(), L"PCM 16 bit, 8000 Hz, Mono");
}

TEST(OpenWav, HeaderThatOverstatesTheLengthOpensWhatIsThere) {
    const std::wstring path = testaudio::ScratchFile(L"overstated.wav");
    // The last argument is the length the header claims. The file really holds 1000 stereo frames
    // of 16 bits, 4000 bytes of audio, and the reader has to settle for those.
    testaudio::WriteWav(path, WavEncoding::S16, kRate, 2, testaudio::Tone(kRate, 2, 1000, 440.0), 50000000);
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    EXPECT_EQ(editor.GetPosition().GetLength(), 1000);
}

TEST(SaveWav, EveryBitDepthRoundTrips) {
    const SampleArray noise = testaudio::Noise(2, 3000, 9, 0.7);
    for (int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        // The noise is first rounded to values the depth can hold, so saving has nothing left to
        // round and the reopened samples can be compared for equality. At 32 bits the plain noise
        // is used and a tolerance takes over.
        const SampleArray source = bits < 32 ? testaudio::Quantized(noise, bits) : noise;
        TAudioEditor2 editor;
        editor.NewFile(kRate, 2);
        editor.InsertSamples(source);
        // The format is set before saving: SaveFile receives only the kind of file, and rate,
        // channels and depth come from here.
        editor.GetFileFormat().SetWavFormat(kRate, 2, bits);
        const std::wstring path = testaudio::ScratchFile(L"bits.wav");
        editor.SaveFile(path, false, kFormatWav);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        const SampleArray got = Contents(reader.document());
        ASSERT_EQ(got.size(), source.size());
        if (bits < 32) {
            EXPECT_EQ(got, source) << "bit-exact";
        } else {
            double worst = 0;
            for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::fabs(double(got[i]) - source[i]));
            EXPECT_LE(worst, std::ldexp(1.0, -24));
        }
    }
}

TEST(SaveWav, ConvertsRateAndChannelsAndClipsBeyondFullScale) {
    TAudioEditor2 editor;
    MakeToneDocument(editor, 1.0);
    editor.GetPosition().SetCursorPosition(0);
    // Two values are one stereo frame, so the document is now 44101 frames long. The cursor at 0
    // puts this frame in front of the tone, where the end of the test looks for it.
    editor.InsertSamples({1.5f, -1.5f});  // beyond full scale: clipped, not wrapped
    struct Case {
        int rate, channels, bits;
        std::int64_t length;
    };
    // The lengths are 44101 frames scaled by the rate and rounded to the nearest: 44101 * 22050 /
    // 44100 = 22050.5 gives 22051, at 96000 Hz 96002.18 gives 96002, and at 8000 Hz 8000.18 gives
    // 8000.
    for (const Case& c : {Case{22050, 1, 16, 22051}, Case{96000, 2, 24, 96002}, Case{8000, 1, 8, 8000}}) {
        SCOPED_TRACE(c.rate);
        editor.GetFileFormat().SetWavFormat(c.rate, c.channels, c.bits);
        const std::wstring path = testaudio::ScratchFile(L"converted.wav");
        editor.SaveFile(path, false, kFormatWav);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        EXPECT_EQ(reader.GetFileInfo().GetSampleRate(), c.rate);
        EXPECT_EQ(reader.GetFileInfo().GetChannels(), c.channels);
        EXPECT_EQ(reader.GetPosition().GetLength(), c.length);
        // The tone has to stay at 1000 Hz at the new rate. Samples written unconverted under a new
        // rate in the header would shift it, to 500 Hz at 22050.
        EXPECT_NEAR(testaudio::ToneFrequency(Contents(reader.document()), c.channels, c.rate), 1000.0, 10.0);
    }
    // Back to the document's own rate and channel count, so that neither resampling nor mixing
    // changes the first frame before it is clipped.
    editor.GetFileFormat().SetWavFormat(kRate, 2, 16);
    const std::wstring path = testaudio::ScratchFile(L"clipped.wav");
    editor.SaveFile(path, false, kFormatWav);
    TAudioEditor2 reader;
    reader.OpenFile(path, 0);
    const SampleArray first = reader.GetSamples(1);
    // 16 bits reach from -32768 to 32767, so the two limits differ. 1.5 becomes 32767 and reads
    // back as 32767 / 32768, while -1.5 becomes -32768 and reads back as -1. Had 1.5 wrapped,
    // 49152 would have turned into -16384, or -0.5.
    EXPECT_EQ(first[0], 32767 / 32768.0f);
    EXPECT_EQ(first[1], -1.0f);
}

TEST(SaveWav, SelectionOnlyWritesTheSelection) {
    TAudioEditor2 editor;
    MakeToneDocument(editor, 1.0);
    editor.GetPosition().SetSelectionActive(true);
    editor.GetPosition().SetSelectionStart(1000);
    // The end is exclusive: 5410 - 1000 = 4410 frames, a tenth of a second out of the whole one.
    editor.GetPosition().SetSelectionEnd(5410);
    editor.GetFileFormat().SetWavFormat(kRate, 2, 16);
    const std::wstring path = testaudio::ScratchFile(L"selection.wav");
    editor.SaveFile(path, true, kFormatWav);
    TAudioEditor2 reader;
    reader.OpenFile(path, 0);
    EXPECT_EQ(reader.GetPosition().GetLength(), 4410);
}

// --- MP3 ---------------------------------------------------------------------

TEST(SaveMp3, EverySettingTheDialogsProduceWritesAFileThatOpens) {
    // Each case changes the editor's file format through apply, either directly or by way of the
    // encoder settings. The rate and channels are those expected in the reopened file, which need
    // not be the ones asked for.
    struct Case {
        std::string name;
        std::function<void(TAudioEditor2&, TAudioEditor2LameEnc&)> apply;
        int rate, channels;
    };
    // The refused case asks for 23000 Hz and must come out at 22050. Its bit rate of 150 is not
    // looked up afterwards; it only has to give a file that opens.
    std::vector<Case> cases = {
        {"constant 192 stereo", [](auto& e, auto&) { e.GetFileFormat().SetMp3CbrFormat(44100, 192, 2); }, 44100, 2},
        {"constant 32 mono", [](auto& e, auto&) { e.GetFileFormat().SetMp3CbrFormat(44100, 32, 1); }, 44100, 1},
        {"constant 320 stereo", [](auto& e, auto&) { e.GetFileFormat().SetMp3CbrFormat(44100, 320, 2); }, 44100, 2},
        {"constant, refused rate and bit rate clamped",
         [](auto& e, auto&) { e.GetFileFormat().SetMp3CbrFormat(23000, 150, 2); }, 22050, 2},
        {"variable by quality, joint stereo, Xing",
         [](auto& e, auto& lame) {
             lame.SetChannels(2);
             lame.SetStereoMode(2);
             lame.SetVbrMaxBitRate(320);
             lame.SetVbrMinBitRate(32);
             lame.SetVbrMode(0);
             lame.SetVbrQuality(9 - 2);
             lame.SetWriteXingHeader(true);
             lame.SetCrcChecksum(false);
             // The encoder object is filled in completely before it is handed over, here and in
             // the cases below, so no case depends on whether later changes to it would still
             // count.
             e.GetFileFormat().SetMp3EncoderFormat(lame);
         },
         44100, 2},
        {"variable by quality, no Xing, checksums",
         [](auto& e, auto& lame) {
             lame.SetChannels(2);
             lame.SetStereoMode(1);
             lame.SetVbrMode(0);
             lame.SetVbrQuality(0);
             lame.SetWriteXingHeader(false);
             lame.SetCrcChecksum(true);
             e.GetFileFormat().SetMp3EncoderFormat(lame);
         },
         44100, 2},
        {"average bit rate, dual channels, minimum above maximum",
         [](auto& e, auto& lame) {
             lame.SetChannels(2);
             lame.SetStereoMode(4);
             // The limits are reversed on purpose, 256 above 64. The save must cope with that and
             // still produce the tone at the expected rate.
             lame.SetVbrMaxBitRate(64);
             lame.SetVbrMinBitRate(256);
             lame.SetVbrMode(4);
             lame.SetAbrBitRate(192);
             e.GetFileFormat().SetMp3EncoderFormat(lame);
         },
         44100, 2},
        {"variable mono",
         [](auto& e, auto& lame) {
             lame.SetChannels(1);
             lame.SetVbrMode(0);
             lame.SetVbrQuality(9);
             e.GetFileFormat().SetMp3EncoderFormat(lame);
         },
         44100, 1},
    };
    // The eleven presets: MPEG 2.5 presets at 11025 Hz, MPEG 2 at 22050 Hz.
    const int presetRates[11] = {11025, 11025, 22050, 22050, 44100, 44100, 44100, 44100, 44100, 44100, 44100};
    // Both tables are indexed with the preset number less one. Preset 4, for example, is expected
    // at 22050 Hz in stereo.
    const int presetChannels[11] = {1, 1, 1, 2, 1, 2, 2, 2, 2, 2, 2};
    // The lambda takes p by value because it runs in the loop further down, when this p no longer
    // exists.
    for (int p = 1; p <= 11; ++p)
        cases.push_back({"preset " + std::to_string(p),
                         [p](auto& e, auto& lame) {
                             lame.SetPreset(p);
                             e.GetFileFormat().SetMp3EncoderFormat(lame);
                         },
                         presetRates[p - 1], presetChannels[p - 1]});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The editor and the encoder are made anew for each case, so no setting is carried over
        // from the one before.
        TAudioEditor2 editor;
        // Two seconds should reopen as 88200 frames at 44100 Hz and as 22050 at 11025 Hz. The
        // allowance below is 2904 frames at every rate, since the codec's delay is counted in
        // frames and not in time.
        MakeToneDocument(editor, 2.0);
        TAudioEditor2LameEnc lame;
        c.apply(editor, lame);
        const std::wstring path = testaudio::ScratchFile(L"out.mp3");
        editor.SaveFile(path, false, kFormatMp3);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        EXPECT_EQ(reader.GetFileInfo().GetSampleRate(), c.rate);
        EXPECT_EQ(reader.GetFileInfo().GetChannels(), c.channels);
        // Within the encoder's delay and padding (two frames of 1152).
        EXPECT_NEAR(static_cast<double>(reader.GetPosition().GetLength()), 2.0 * c.rate, 2 * 1152 + 600);
        ExpectTone(reader);
    }
}

TEST(SaveMp3, TheLengthHeaderGivesTheExactLength) {
    TAudioEditor2 editor;
    MakeToneDocument(editor, 3.0);
    editor.GetFileFormat().SetMp3CbrFormat(44100, 128, 2);
    const std::wstring path = testaudio::ScratchFile(L"exact.mp3");
    editor.SaveFile(path, false, kFormatMp3);
    TAudioEditor2 reader;
    reader.OpenFile(path, 0);
    // 132300 frames with no margin, unlike the test above: the delay and padding that the encoder
    // adds must be removed again on opening.
    EXPECT_EQ(reader.GetPosition().GetLength(), 3 * 44100);
    EXPECT_NE(reader.GetFileInfo().GetFormatDescription().find(L"MPEG 1 Layer 3, 128 kbps"), std::wstring::npos)
        << testaudio::Narrow(reader.GetFileInfo().GetFormatDescription());
}

TEST(SaveMp3, TheDocumentDescribesTheFileItWasWrittenTo) {
    const std::wstring wav = testaudio::ScratchFile(L"described.wav");
    testaudio::WriteWav(wav, WavEncoding::S16, 44100, 2, testaudio::Tone(44100, 2, 44100, 440.0));
    TAudioEditor2 editor;
    editor.OpenFile(wav, 0);
    const std::wstring opened = editor.GetFileInfo().GetFormatDescription();
    // An ASSERT, since the later comparison with the opened text would prove little if the
    // starting description were already wrong.
    ASSERT_EQ(opened, L"PCM 16 bit, 44100 Hz, Stereo");
    editor.GetFileFormat().SetMp3CbrFormat(44100, 128, 2);
    // Only a selection written: the document is still what it was.
    editor.GetPosition().SetSelectionActive(true);
    editor.GetPosition().SetSelectionStart(0);
    // Half of the 44100 frames. The partial save also uses the MP3 format, so the flag for the
    // selection is what keeps the description from changing.
    editor.GetPosition().SetSelectionEnd(22050);
    editor.SaveFile(testaudio::ScratchFile(L"part.mp3"), true, kFormatMp3);
    EXPECT_EQ(editor.GetFileInfo().GetFormatDescription(), opened);
    // The whole document written: it is that file now, described as opening
    // it describes it.
    const std::wstring mp3 = testaudio::ScratchFile(L"described.mp3");
    editor.SaveFile(mp3, false, kFormatMp3);
    TAudioEditor2 reader;
    reader.OpenFile(mp3, 0);
    EXPECT_EQ(editor.GetFileInfo().GetFormatDescription(), reader.GetFileInfo().GetFormatDescription());
    // The comparison above would also pass if both descriptions were wrong in the same way, so the
    // text itself is pinned here too.
    EXPECT_NE(editor.GetFileInfo().GetFormatDescription().find(L"MPEG 1 Layer 3, 128 kbps"), std::wstring::npos)
        << testaudio::Narrow(editor.GetFileInfo().GetFormatDescription());
}

// --- Ogg Vorbis ---------------------------------------------------------------

TEST(SaveOgg, BitRatesAndQualitiesTheDialogsProduceWriteFilesThatOpen) {
    // A case sets either a bit rate, with quality -1, or a quality, with a bit rate of 0. Quality
    // counts in tenths of a percent. A rate and channel count of 0 take over those of the
    // document.
    struct Case {
        const char* name;
        int rate, channels, kbps, quality;
        int expectRate, expectChannels;
    };
    const Case cases[] = {
        {"preset 64 mono", 44100, 1, 64, -1, 44100, 1},
        {"preset 320 stereo", 44100, 2, 320, -1, 44100, 2},
        {"average 350 stereo", 44100, 2, 350, -1, 44100, 2},
        {"average 350 mono (above the mono range)", 44100, 1, 350, -1, 44100, 1},
        {"average 16 stereo (below the range)", 44100, 2, 16, -1, 44100, 2},
        {"quality 10 (1%)", 44100, 2, 0, 10, 44100, 2},
        {"quality 600 (60%)", 44100, 2, 0, 600, 44100, 2},
        {"quality 1000 (100%)", 44100, 1, 0, 1000, 44100, 1},
        {"source rate kept", 0, 0, 0, 500, 48000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAudioEditor2 editor;
        // The case without a rate gets a document at 48000 Hz, so that falling back to the usual
        // 44100 would be noticed.
        MakeToneDocument(editor, 2.0, c.rate == 0 ? 48000 : kRate);
        editor.GetFileFormat().SetOggFormat(c.rate, c.channels, c.kbps, 0, 0, c.quality);
        const std::wstring path = testaudio::ScratchFile(L"out.ogg");
        editor.SaveFile(path, false, kFormatOgg);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        EXPECT_EQ(reader.GetFileInfo().GetSampleRate(), c.expectRate);
        EXPECT_EQ(reader.GetFileInfo().GetChannels(), c.expectChannels);
        // The length must be exact, 88200 frames at 44100 Hz and 96000 at 48000, with no allowance
        // as for MP3.
        EXPECT_EQ(reader.GetPosition().GetLength(), 2 * c.expectRate);
        ExpectTone(reader);
    }
}

namespace {

// The frame offset at which two signals line up best, from -range to range
// (b[i + offset] against a[i], over a's first frames of channel 0).
int BestLag(const SampleArray& a, const SampleArray& b, int channels, std::int64_t frames, int range) {
    int best = 0;
    // Lower than any sum that can occur here, so the first lag tried is always taken.
    double bestSum = -1e300;
    for (int lag = -range; lag <= range; ++lag) {
        double sum = 0;
        for (std::int64_t i = 0; i < frames; ++i) {
            const std::int64_t j = i + lag;
            // Frames that fall outside b add nothing. The first signal is not checked, so the
            // caller must pass at least the given number of frames in a.
            if (j < 0 || j * channels >= static_cast<std::int64_t>(b.size())) continue;
            sum += double(a[static_cast<std::size_t>(i * channels)]) * b[static_cast<std::size_t>(j * channels)];
        }
        // On a tie the earlier lag stays. Two silent signals therefore give -range and not 0, so
        // silence cannot pass for a perfect match.
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// A stereo signal whose every stretch is unlike the next, for finding lags:
// a chirp from 200 Hz up, the channels a quarter turn apart, with noise,
// whose correlation with itself peaks sharply.
SampleArray Chirp(std::int64_t frames) {
    // The noise is the base onto which the chirp is added. Its seed is fixed, so the signal is the
    // same on each run.
    SampleArray out = testaudio::Noise(2, frames, 5, 0.1);
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The phase is the integral of the frequency, which is 200 + 800 * t: 200 Hz at the start,
        // 1000 Hz after one second. Multiplying that frequency by t instead would make the chirp
        // rise twice as fast.
        const double phase = 2 * 3.14159265358979 * (200.0 * t + 400.0 * t * t);
        out[static_cast<std::size_t>(2 * i)] += static_cast<float>(0.3 * std::sin(phase));
        out[static_cast<std::size_t>(2 * i + 1)] += static_cast<float>(0.3 * std::cos(phase));
    }
    return out;
}

// The Ogg pages' checksum (polynomial 0x04C11DB7, most significant bit
// first, no reflection).
std::uint32_t OggCrc(const std::uint8_t* data, std::size_t size) {
    // The register starts at 0 and is returned without a final inversion, as the Ogg format asks;
    // common CRC-32 routines do both differently.
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The byte enters at the top and is shifted out bit by bit, with the polynomial applied
        // whenever a set bit leaves. For the single byte 0x01 seven shifts bring the bit to the
        // top, and the eighth leaves exactly 0x04C11DB7.
        crc ^= std::uint32_t(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The Ogg file with every audio page's granule position lowered by frames:
// the stream then names its first frames as the encoder's start trim.
std::vector<std::uint8_t> WithStartTrim(std::vector<std::uint8_t> ogg, std::int64_t frames) {
    // Walks from page to page. A page is a header of 27 bytes, a table whose entry count is in
    // byte 26, and a body as long as the entries add up to: entries 255 and 10 make 27 + 2 + 265 =
    // 294 bytes. The sizes are taken from the pages themselves, so the input must be a complete
    // Ogg file.
    for (std::size_t at = 0; at + 27 <= ogg.size();) {
        std::uint8_t* page = &ogg[at];
        std::size_t body = 0;
        for (std::size_t i = 0; i < page[26]; ++i) body += page[27 + i];
        const std::size_t size = 27 + page[26] + body;
        std::int64_t granule;
        // Copied rather than read through a pointer, because the field may lie at an unaligned
        // address. Its little-endian bytes are in the order of the Windows machine.
        std::memcpy(&granule, page + 6, 8);
        // Header pages carry position 0, and -1 marks a page on which no packet ends. Both have to
        // stay as they are.
        if (granule > 0) {
            granule -= frames;
            std::memcpy(page + 6, &granule, 8);
        }
        // The checksum is defined over the page with its own field set to zero, so the field is
        // cleared first. Without a new checksum a decoder would drop the changed page as damaged.
        std::memset(page + 22, 0, 4);
        const std::uint32_t crc = OggCrc(page, size);
        std::memcpy(page + 22, &crc, 4);
        at += size;
    }
    return ogg;
}

}  // namespace

// A document saved as Ogg Vorbis reopens exactly as long as it was, its
// frames where they were (the first and last frames lined up with the
// source, within the codec's error), whether its audio fits one page or many.
TEST(SaveOgg, LengthAndPlaceAreExactAtEveryLength) {
    for (const double seconds : {1.0, 0.05, 60.0}) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        // Rounded, because a product such as 0.05 * 44100 may come out a hair below 2205 and a
        // cast would then lose a frame.
        const auto frames = static_cast<std::int64_t>(std::llround(seconds * kRate));
        const SampleArray source = Chirp(frames);
        TAudioEditor2 editor;
        editor.NewFile(kRate, 2);
        editor.InsertSamples(source);
        editor.GetFileFormat().SetOggFormat(kRate, 2, 0, 0, 0, 800);
        const std::wstring path = testaudio::ScratchFile(L"exact.ogg");
        editor.SaveFile(path, false, kFormatOgg);
        TAudioEditor2 reader;
        reader.OpenFile(path, 0);
        // An ASSERT, since the windows and the loop below read both arrays from their ends and
        // need them equally long.
        ASSERT_EQ(reader.GetPosition().GetLength(), frames);
        const SampleArray back = Contents(reader.document());
        // Lag 0 at both ends: the best match of the first (last) 1024
        // frames lies where they were.
        const std::int64_t window = std::min<std::int64_t>(frames, 1024);
        // The window is shorter than the signal, and 64 frames either way are searched, so a start
        // misplaced by even one frame gives a lag other than 0.
        EXPECT_EQ(BestLag(source, back, 2, window, 64), 0);
        // Two values per frame: the last 1024 frames are 2048 values.
        const std::ptrdiff_t tail = static_cast<std::ptrdiff_t>(2 * window);
        EXPECT_EQ(BestLag(SampleArray(source.end() - tail, source.end()), SampleArray(back.end() - tail, back.end()), 2,
                          window, 64),
                  0);
        double first = 0, last = 0;
        // The lag says nothing about level, so the first and last 200 values, 100 frames at each
        // end, are also compared one by one. An end that was faded, muted or padded would show
        // here.
        for (std::size_t i = 0; i < 200; ++i) {
            first = std::max(first, std::fabs(double(back[i]) - source[i]));
            last = std::max(last, std::fabs(double(back[back.size() - 1 - i]) - source[source.size() - 1 - i]));
        }
        EXPECT_LT(first, 0.05);
        EXPECT_LT(last, 0.05);
    }
}

// A stream whose first page's granule position is less than what its
// packets decode to starts that many frames later: the frames before are the
// encoder's start trim.
TEST(SaveOgg, TheStreamsStartTrimIsApplied) {
    const std::int64_t frames = 5 * kRate;
    TAudioEditor2 editor;
    editor.NewFile(kRate, 2);
    editor.InsertSamples(Chirp(frames));
    const std::wstring path = testaudio::ScratchFile(L"whole.ogg");
    editor.SaveFile(path, false, kFormatOgg);
    TAudioEditor2 whole;
    whole.OpenFile(path, 0);
    // The comparison is made with the decoded file and not with the chirp. Both files hold the
    // same packets, so the codec's error cancels out and the samples can be required to be
    // identical.
    const SampleArray all = Contents(whole.document());
    constexpr std::int64_t kTrim = 300;
    const std::wstring trimmedPath = testaudio::ScratchFile(L"trimmed.ogg");
    // Lowering every position by 300 takes the end from 220500 to 220200, while the packets still
    // decode to as much audio as before. The 300 surplus frames must be dropped at the start.
    testaudio::WriteBytes(trimmedPath, WithStartTrim(testaudio::ReadBytes(path), kTrim));
    TAudioEditor2 trimmed;
    trimmed.OpenFile(trimmedPath, 0);
    ASSERT_EQ(trimmed.GetPosition().GetLength(), frames - kTrim);
    const SampleArray rest = Contents(trimmed.document());
    // 300 frames are 600 values in stereo. Had the reader cut the end instead, the length would
    // still be right but this comparison would fail.
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), all.begin() + 2 * kTrim));
}

// --- Broken files ---------------------------------------------------------------

namespace {

// The patches below rely on the header's layout: the first chunk after the RIFF header is the
// format chunk at byte 12, with the encoding at 20, the channels at 22 and the rate at 24.
std::vector<std::uint8_t> ValidWav() {
    const std::wstring path = testaudio::ScratchFile(L"valid.wav");
    testaudio::WriteWav(path, WavEncoding::S16, kRate, 2, testaudio::Tone(kRate, 2, 4410, 440.0));
    return testaudio::ReadBytes(path);
}

// The bytes come in by value, so the valid file stays usable for the next case. The length does
// not change, and the patch must fit inside.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::initializer_list<std::uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> out(size);
    for (auto& b : out) {
        // The unsigned product wraps at 2^32 by definition, which makes the bytes the same on each
        // run. The top byte is used because the low bits of such a generator repeat after short
        // periods.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

}  // namespace

TEST(BrokenFiles, EachGivesAnErrorAndLeavesTheOpenDocumentIntact) {
    const std::vector<std::uint8_t> wav = ValidWav();
    const std::string text = "This is not audio, it is a note to myself.\r\n";
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    // The multi-byte fields are little-endian: 200, 0 is 200 channels, and 0x34, 0x12 is encoding
    // 0x1234. The patched files are complete apart from the one field, so each tests a single
    // check of the reader.
    std::vector<Case> cases = {
        {"empty", {}},
        {"one byte", {0x52}},
        {"text", std::vector<std::uint8_t>(text.begin(), text.end())},
        {"WAV cut inside its header", std::vector<std::uint8_t>(wav.begin(), wav.begin() + 30)},
        {"WAV with 0 channels", Patched(wav, 22, {0, 0})},
        {"WAV with 200 channels", Patched(wav, 22, {200, 0})},
        {"WAV with rate 0", Patched(wav, 24, {0, 0, 0, 0})},
        {"WAV with an unknown encoding", Patched(wav, 20, {0x34, 0x12})},
        {"WAV without its format chunk", Patched(wav, 12, {'j', 'u', 'n', 'k'})},
    };
    // Files of 25000 to 100000 bytes, with the seed also setting the size.
    for (std::uint32_t seed = 1; seed <= 4; ++seed)
        cases.push_back({"random " + std::to_string(seed), RandomBytes(seed * 25000, seed)});
    // The first twelve bytes are genuine, so the file is taken for a WAV and the search for chunks
    // has to work its way through random names and sizes.
    cases.push_back({"RIFF header then random",
                     [&] {
                         auto b = RandomBytes(20000, 99);
                         std::copy(wav.begin(), wav.begin() + 12, b.begin());
                         return b;
                     }()});

    TAudioEditor2 editor;
    MakeToneDocument(editor, 0.1);
    // The marker and the undo step left by the insert are state that a successful open would
    // replace. A reader that cleared them before it had the new file would be caught by the checks
    // in the loop.
    editor.GetMarkers().AddMarker(100, 0, L"kept", L"Bookmark", 0, 0, 0, 0, 0);
    const SampleArray before = Contents(editor.document());
    int ends = 0;
    editor.OnEndOperation = [&] { ++ends; };
    // One editor goes through all the cases, so each failed open must also leave it fit for the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = testaudio::ScratchFile(L"broken.wav");
        testaudio::WriteBytes(path, c.bytes);
        ends = 0;
        try {
            editor.OpenFile(path, 0);
            ADD_FAILURE() << "opened";
        } catch (const EAudioError& e) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix. The reason after the colon may differ from case to case.
            EXPECT_EQ(e.Message().rfind(L"cannot open \"" + path + L"\": ", 0), 0u) << testaudio::Narrow(e.Message());
        }
        // The end event must come exactly once even though the open threw; a window that waits for
        // it would otherwise stay busy.
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(Contents(editor.document()), before);
        EXPECT_TRUE(editor.CanUndo());
        EXPECT_EQ(editor.GetMarkers().GetMarkerCount(), 1);
    }
}

TEST(OpenWav, OutOfMemoryIsReportedAndKeepsTheOpenDocument) {
    TAudioEditor2 editor;
    MakeToneDocument(editor, 0.1);
    editor.GetMarkers().AddMarker(100, 0, L"kept", L"Bookmark", 0, 0, 0, 0, 0);
    const SampleArray before = Contents(editor.document());
    const std::wstring path = testaudio::ScratchFile(L"twenty.wav");
    // 882000 frames of two floats are 7056000 bytes in memory, far above the one megabyte that
    // will be allowed.
    const std::int64_t frames = 20LL * kRate;
    testaudio::WriteWav(path, WavEncoding::S16, kRate, 2, testaudio::Tone(kRate, 2, frames, 440.0));
    // No kept buffer to fall back on, and fresh memory for a megabyte more
    // than is in use: the file needs seven.
    samplememory::Trim();
    // Read after everything else has been allocated and the spare buffers have been given up, so
    // the limit is exactly 1048576 bytes above what is in use.
    samplememory::SetLimitForTests(samplememory::GetCounts().liveBytes + (1 << 20));
    {
        // The limit is shared by the whole process. The guard lifts it on every way out of the
        // block, and the block ends before the file is opened again.
        const TScopeGuard unlimited([] { samplememory::SetLimitForTests(0); });
        try {
            editor.OpenFile(path, 0);
            ADD_FAILURE() << "opened";
        } catch (const EAudioError& e) {
            EXPECT_EQ(e.Message(), L"cannot open \"" + path + L"\": not enough memory");
        }
        EXPECT_EQ(Contents(editor.document()), before);
        EXPECT_TRUE(editor.CanUndo());
        EXPECT_EQ(editor.GetMarkers().GetMarkerCount(), 1);
    }
    // The same file opens once the limit is gone, which shows that memory was the only obstacle
    // and that the failed attempt left nothing in the way.
    editor.OpenFile(path, 0);
    EXPECT_EQ(editor.GetPosition().GetLength(), frames);
}

// Damaged audio inside a recognisable file either opens (what can be decoded)
// or fails cleanly; it never crashes or hangs.
TEST(BrokenFiles, DamagedCompressedAudioOpensOrFailsCleanly) {
    TAudioEditor2 source;
    MakeToneDocument(source, 2.0);
    std::vector<std::vector<std::uint8_t>> files;
    // Four damaged versions are made of each format: the first half, the first 200 bytes, random
    // bytes over the middle, and a start of 64 zero bytes.
    for (int format : {kFormatMp3, kFormatOgg}) {
        const std::wstring path = testaudio::ScratchFile(L"damaged.bin");
        source.SaveFile(path, false, format);
        const auto good = testaudio::ReadBytes(path);
        files.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)));
        files.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 200));
        auto noisy = good;
        const auto noise = RandomBytes(noisy.size() / 2, 5);
        // Noise half as long as the file is laid from the first quarter on, so a file of 32000
        // bytes is overwritten from 8000 to 24000 and keeps its start and end.
        std::copy(noise.begin(), noise.end(), noisy.begin() + static_cast<std::ptrdiff_t>(noisy.size() / 4));
        files.push_back(noisy);
        auto headless = good;
        std::fill(headless.begin(), headless.begin() + 64, 0);
        files.push_back(headless);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The number in a failure message tells the file: 0 to 3 are the MP3 versions, 4 to 7 the
        // Ogg ones, each in the order they were added above.
        SCOPED_TRACE(i);
        const std::wstring path = testaudio::ScratchFile(L"damaged.bin");
        testaudio::WriteBytes(path, files[i]);
        TAudioEditor2 editor;
        // The document starts at 8000 Hz, unlike the 44100 Hz of the files, so after a failed open
        // the rate shows whether the old document is still there.
        editor.NewFile(8000, 1);
        try {
            editor.OpenFile(path, 0);
            EXPECT_GE(editor.GetFileInfo().GetChannels(), 1);
            // 88200 frames were written and 132300 are allowed, which leaves room for codec
            // padding but not for a length taken from damaged data.
            EXPECT_LE(editor.GetPosition().GetLength(), 3 * kRate) << "no more audio than was written";
        } catch (const EAudioError& e) {
            EXPECT_EQ(e.Message().rfind(L"cannot open", 0), 0u);
            EXPECT_EQ(editor.GetFileInfo().GetSampleRate(), 8000);
        }
    }
}

// --- Failed saves ---------------------------------------------------------------

TEST(FailedSave, AnInterruptedSaveLeavesTheOldFileAndNoTemporaryFile) {
    // A folder of its own, so that the count of entries is not disturbed by the scratch files of
    // other tests.
    const auto folder = testaudio::ScratchFolder() / "interrupted";
    std::filesystem::create_directories(folder);
    const std::wstring path = (folder / L"song.wav").wstring();
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    testaudio::WriteBytes(path, old);
    TAudioEditor2 editor;
    MakeToneDocument(editor, 2.0);
    for (int format : {kFormatWav, kFormatMp3, kFormatOgg}) {
        SCOPED_TRACE(format);
        // The exception is thrown out of the progress event, in the middle of writing. It relies
        // on exactly 50 being reported; otherwise the save would finish and EXPECT_THROW would
        // fail.
        editor.OnBlockOperation = [](int percent) {
            if (percent == 50) throw EAudioError(L"stopped halfway");
        };
        EXPECT_THROW(editor.SaveFile(path, false, format), EAudioError);
        EXPECT_EQ(testaudio::ReadBytes(path), old);
        EXPECT_EQ(FilesIn(folder), 1u) << "the temporary file is removed";
    }
    // The handler is removed so that the last save can run past the halfway point.
    editor.OnBlockOperation = nullptr;
    editor.SaveFile(path, false, kFormatWav);
    // The old content is three bytes long, so a size above 100 can only come from the new file.
    EXPECT_GT(testaudio::ReadBytes(path).size(), 100u) << "a complete save replaces the old file";
    EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(FailedSave, AMissingFolderOrALockedTargetFailsWithTheReason) {
    TAudioEditor2 editor;
    MakeToneDocument(editor, 0.2);
    const std::wstring missing = testaudio::ScratchFile(L"no such folder\\x.wav");
    try {
        editor.SaveFile(missing, false, kFormatWav);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const EAudioError& e) {
        // Only the start of the message is fixed, up to the colon after the path.
        EXPECT_EQ(e.Message().rfind(L"cannot save \"" + missing + L"\": ", 0), 0u) << testaudio::Narrow(e.Message());
    }
    // A target held open without sharing cannot be replaced: the save fails
    // and the file keeps its content.
    const std::wstring locked = testaudio::ScratchFile(L"locked.wav");
    testaudio::WriteBytes(locked, {'o', 'l', 'd'});
    // A share mode of 0 keeps everyone else from opening the file, for reading, writing or
    // deleting, until the handle is closed.
    HANDLE handle = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_THROW(editor.SaveFile(locked, false, kFormatWav), EAudioError);
    // Closed before the content is checked, since ReadBytes could not open the file while this
    // handle is held.
    CloseHandle(handle);
    EXPECT_EQ(testaudio::ReadBytes(locked), (std::vector<std::uint8_t>{'o', 'l', 'd'}));

    // The folder exists and nothing holds the target, so the refusal has to come from the format
    // number 3.
    EXPECT_THROW(editor.SaveFile(testaudio::ScratchFile(L"x.xyz"), false, 3), EAudioError);
}
