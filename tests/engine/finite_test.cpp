// Samples no file can hold: a document with a NaN, an infinity, a value far
// beyond full scale or a denormal saves in every format through both writers
// (the editor's save and the file writer) without stopping the program, and
// the file reopens finite and within full scale; a float file holding such
// values opens with 0 in place of each non-finite one; Amplify applied until
// the samples would overflow leaves them finite, and the result saves as MP3
// and converts to another format finite.
// A save that fails says which file and why, leaves the document as it was
// and no temporary file behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/document/audiofile.h"
#include "engine/editor/audioeditor.h"
#include "tests/support/testaudio.h"

using testaudio::Contents;
using testaudio::Narrow;

namespace {

constexpr int kOddRate = 44100;
constexpr std::int64_t kOddFrames = kOddRate / 2;
constexpr std::int64_t kOddFrame = kOddFrames / 2 + 17;
constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 440 Hz stereo tone of the amplitude, with one odd value in both channels
// of one frame when odd is set.
struct OddDocument {
    const char* name;
    double amplitude;
    bool odd;
    float value;
};

SampleArray OddSamples(const OddDocument& d) {
    SampleArray s = testaudio::Tone(kOddRate, 2, kOddFrames, 440.0, d.amplitude);
    if (d.odd) s[kOddFrame * 2] = s[kOddFrame * 2 + 1] = d.value;
    return s;
}

// One output format, set on the editor's format object or on the file
// writer (their setters are the same).
struct OutputCase {
    const char* name;
    int code;  // kFormatWav, ...
    int wavBits;
    const wchar_t* extension;
};

template <class FormatSetter>
void SetOutput(FormatSetter& f, const OutputCase& o) {
    if (o.code == kFormatWav) f.SetWavFormat(kOddRate, 2, o.wavBits);
    else if (o.code == kFormatMp3) f.SetMp3CbrFormat(kOddRate, 128, 2);
    else if (o.code == kFormatOgg) f.SetOggFormat(kOddRate, 2, 0, 0, 0, 500);
    else f.SetWmaProfile(10);
}

std::filesystem::path Folder(const char* name) {
    const std::filesystem::path folder = testaudio::ScratchFolder() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// Names of the files in the folder that a save left under a temporary name.
std::string Leftovers(const std::filesystem::path& folder) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == L".tmp") names += entry.path().filename().string() + " ";
    return names;
}

double Peak(const SampleArray& s) {
    double peak = 0;
    for (float v : s) peak = std::max(peak, double(std::fabs(v)));
    return peak;
}

bool AllFinite(const SampleArray& s) {
    return std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); });
}

// Bit for bit, so that NaNs compare too.
bool SameBits(const SampleArray& a, const SampleArray& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The lossy codecs ring where a clipped wave turns: a tone clipped at full
// scale decodes with overshoots a little beyond it. A NaN written as a
// burst, as an encoder once made of it, lies far beyond.
constexpr double kLossyOvershoot = 1.3;

// A reopened file of an odd document: finite, within full scale (integer
// WAV exactly, the lossy formats up to their ringing), each odd value
// stored as the writers store it: not finite as 0, beyond full scale as
// full scale.
void ExpectStoredRight(const SampleArray& back, const OddDocument& d, const OutputCase& o) {
    ASSERT_TRUE(AllFinite(back));
    if (o.code != kFormatWav) {
        // (Their lengths are checked elsewhere; Ogg Vorbis files reopen at
        // exactly their length.)
        ASSERT_GE(back.size(), static_cast<std::size_t>(kOddFrames));
        if (o.code == kFormatOgg) {
            EXPECT_EQ(back.size(), static_cast<std::size_t>(kOddFrames * 2));
        }
        EXPECT_LE(Peak(back), d.amplitude > 1 || std::fabs(d.value) > 1 ? kLossyOvershoot : 0.75);
        // Away from the odd frame the tone is there at its level (clipped
        // hard, nearly a square wave of full scale).
        const SampleArray start(back.begin(), back.begin() + kOddFrames / 2);
        EXPECT_NEAR(testaudio::Rms(start, 2), d.amplitude > 1 ? 1.0 : d.amplitude / std::sqrt(2.0), 0.1);
        return;
    }
    ASSERT_EQ(back.size(), static_cast<std::size_t>(kOddFrames * 2));
    EXPECT_LE(Peak(back), 1.0);
    const SampleArray tone = testaudio::Tone(kOddRate, 2, kOddFrames, 440.0, d.amplitude);
    // Integer PCM: every value is the source's, clipped, within a step.
    const double step = o.wavBits == 16 ? 1.0 / 32768 : 1e-6;
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (d.odd && i / 2 == static_cast<std::size_t>(kOddFrame)) continue;
        const double want = std::clamp(double(tone[i]), -1.0, 1.0);
        if (std::fabs(back[i] - want) > step) {
            ADD_FAILURE() << "value " << i << " is " << back[i] << ", not " << want;
            break;
        }
    }
    if (d.odd) {
        const double want = !std::isfinite(d.value) ? 0.0 : std::clamp(double(d.value), -1.0, 1.0);
        EXPECT_NEAR(back[kOddFrame * 2], want, step);
        EXPECT_NEAR(back[kOddFrame * 2 + 1], want, step);
    }
}

const OddDocument kDocuments[] = {
    {"one NaN", 0.5, true, kNaN},
    {"one +infinity", 0.5, true, kInf},
    {"one -infinity", 0.5, true, -kInf},
    {"one 1e30", 0.5, true, 1e30f},
    {"one denormal", 0.5, true, 1e-40f},
    {"peak 100 x full scale", 100.0, false, 0},
};

const OutputCase kOutputs[] = {
    {"wav 16 bit", kFormatWav, 16, L".wav"},
    {"wav 32 bit", kFormatWav, 32, L".wav"},
    {"mp3", kFormatMp3, 0, L".mp3"},
    {"ogg", kFormatOgg, 0, L".ogg"},
    {"wma", kFormatWma, 0, L".wma"},
};

SampleArray Reopen(const std::wstring& path) {
    TAudioEditor2 reader;
    reader.OpenFile(path, 0);
    return Contents(reader.document());
}

}  // namespace

TEST(FiniteSamples, OddDocumentsSaveInEveryFormatAndReopenFinite) {
    const auto folder = Folder("odd");
    for (const OddDocument& d : kDocuments) {
        TAudioEditor2 editor;
        editor.NewFile(kOddRate, 2);
        editor.InsertSamples(OddSamples(d));
        for (const OutputCase& o : kOutputs) {
            SCOPED_TRACE(std::string(d.name) + ", " + o.name);
            const std::wstring path = (folder / (L"saved" + std::wstring(o.extension))).wstring();
            SetOutput(editor.GetFileFormat(), o);
            // Stops the test program when an encoder meets what it cannot
            // take.
            editor.SaveFile(path, false, o.code);
            ExpectStoredRight(Reopen(path), d, o);
            EXPECT_EQ(Leftovers(folder), "");
        }
    }
}

TEST(FiniteSamples, TheFileWriterTakesOddBlocksInEveryFormat) {
    const auto folder = Folder("writer");
    for (const OddDocument& d : kDocuments) {
        for (const OutputCase& o : kOutputs) {
            SCOPED_TRACE(std::string(d.name) + ", " + o.name);
            const std::wstring path = (folder / (L"written" + std::wstring(o.extension))).wstring();
            TAudioFile2 writer;
            SetOutput(writer, o);
            writer.SetInputFormat(kOddRate, 2);
            writer.CreateOutputFile(path, 1);
            writer.WriteSamples(OddSamples(d));
            writer.CloseFile();
            ExpectStoredRight(Reopen(path), d, o);
            EXPECT_EQ(Leftovers(folder), "");
        }
    }
}

// The whole file is encoded, and only putting it in place fails (the
// target's name is a folder's): the error names the file and the reason,
// the document keeps its samples and its history, the encoded temporary
// file is removed.
TEST(FiniteSamples, ASaveThatFailsLeavesTheDocumentAndNoTemporaryFile) {
    const auto folder = Folder("failing");
    for (const OddDocument& d : kDocuments) {
        TAudioEditor2 editor;
        editor.NewFile(kOddRate, 2);
        editor.InsertSamples(OddSamples(d));
        const SampleArray before = Contents(editor.document());
        for (const OutputCase& o : kOutputs) {
            SCOPED_TRACE(std::string(d.name) + ", " + o.name);
            const std::filesystem::path target = folder / (L"taken" + std::wstring(o.extension));
            std::filesystem::create_directories(target);
            SetOutput(editor.GetFileFormat(), o);
            try {
                editor.SaveFile(target.wstring(), false, o.code);
                ADD_FAILURE() << "saved over a folder";
            } catch (const EAudioError& e) {
                const std::wstring head = L"cannot save \"" + target.wstring() + L"\": ";
                EXPECT_EQ(e.Message().rfind(head, 0), 0u) << Narrow(e.Message());
                EXPECT_GT(e.Message().size(), head.size() + 3) << Narrow(e.Message());
            }
            EXPECT_TRUE(SameBits(Contents(editor.document()), before));
            EXPECT_TRUE(editor.document().CanUndo());
            EXPECT_EQ(Leftovers(folder), "");
            EXPECT_TRUE(std::filesystem::is_directory(target));
        }
    }
}

// A float WAV file (32 and 64 bit) holding values no audio should: each that
// is not finite opens as 0, the finite ones as they are (a double beyond the
// float range as the largest float), the rest of the file unchanged.
TEST(FiniteSamples, AFloatFileOpensWithZeroForEachValueThatIsNotFinite) {
    const double odd[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e30, 1e-40, 2.0, -0.25, 1e300, -1e300, -0.0};
    const float want32[] = {0, 0, 0, 1e30f, 1e-40f, 2.0f, -0.25f, 0, 0, -0.0f};  // 1e300 is +inf as a float
    const float want64[] = {0, 0, 0, 1e30f, 1e-40f, 2.0f, -0.25f, kLargest, -kLargest, -0.0f};
    const SampleArray tone = testaudio::Tone(8000, 1, 800, 440.0, 0.5);
    const std::size_t at = 300;
    // 32 bit: the test writer's own files, mono and stereo (the odd values
    // then fall on both channels).
    for (const int channels : {1, 2}) {
        const SampleArray wave = testaudio::Tone(8000, channels, 800, 440.0, 0.5);
        SampleArray samples = wave;
        for (std::size_t i = 0; i < std::size(odd); ++i) samples[at + i] = static_cast<float>(odd[i]);
        const std::wstring path = testaudio::ScratchFile(L"odd32.wav");
        testaudio::WriteWav(path, testaudio::WavEncoding::Float32, 8000, channels, samples);
        const SampleArray back = Reopen(path);
        ASSERT_EQ(back.size(), wave.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            const bool isOdd = i >= at && i < at + std::size(odd);
            // Bit for bit: a finite value keeps its sign, also a zero's.
            EXPECT_TRUE(SameBits({back[i]}, {isOdd ? want32[i - at] : wave[i]}))
                << "32 bit, " << channels << " channels, value " << i << ": " << back[i];
        }
    }
    // 64 bit: a plain header (format 3, IEEE float) and the doubles.
    {
        std::vector<double> values(tone.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = i >= at && i < at + std::size(odd) ? odd[i - at] : tone[i];
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(values.size() * 8);
        std::vector<std::uint8_t> bytes(44 + dataBytes);
        std::size_t at4 = 0;
        auto put = [&](std::uint32_t v, int n) {
            for (int k = 0; k < n; ++k) bytes[at4++] = static_cast<std::uint8_t>(v >> (8 * k));
        };
        auto tag = [&](const char* t) {
            std::memcpy(&bytes[at4], t, 4);
            at4 += 4;
        };
        tag("RIFF"), put(36 + dataBytes, 4), tag("WAVE"), tag("fmt "), put(16, 4);
        put(3, 2), put(1, 2), put(8000, 4), put(8000 * 8, 4), put(8, 2), put(64, 2);
        tag("data"), put(dataBytes, 4);
        std::memcpy(&bytes[at4], values.data(), dataBytes);
        const std::wstring path = testaudio::ScratchFile(L"odd64.wav");
        testaudio::WriteBytes(path, bytes);
        const SampleArray back = Reopen(path);
        ASSERT_EQ(back.size(), tone.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            const bool isOdd = i >= at && i < at + std::size(odd);
            EXPECT_EQ(back[i], isOdd ? want64[i - at] : tone[i]) << "64 bit, value " << i;
        }
    }
}

// 999 % forty times takes a full-scale tone to about 1e40 times: every
// sample that would overflow stops at the largest float, and the document
// saves as MP3, a clipped tone.
TEST(FiniteSamples, AmplifyFortyTimesStaysFiniteAndSavesAsMp3) {
    TAudioEditor2 editor;
    editor.NewFile(kOddRate, 2);
    editor.InsertSamples(testaudio::Tone(kOddRate, 2, kOddRate, 440.0, 1.0));
    auto& pos = editor.GetPosition();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(0);
    pos.SetSelectionEnd(kOddRate);
    for (int i = 0; i < 40; ++i) editor.GetTransform().ApplyAmplify(999);
    const SampleArray amplified = Contents(editor.document());
    ASSERT_TRUE(AllFinite(amplified));
    EXPECT_EQ(Peak(amplified), kLargest);
    // The tone's peaks saturate, its zero crossings keep their signs.
    const SampleArray tone = testaudio::Tone(kOddRate, 2, kOddRate, 440.0, 1.0);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        if (std::fabs(tone[i]) > 0.5f && std::fabs(amplified[i]) != kLargest) {
            ADD_FAILURE() << "value " << i << " is " << amplified[i];
            break;
        }
        if (tone[i] != 0 && (tone[i] > 0) != (amplified[i] > 0)) {
            ADD_FAILURE() << "value " << i << " changed its sign";
            break;
        }
    }

    const auto folder = Folder("amplified");
    const std::wstring path = (folder / L"amplified.mp3").wstring();
    editor.GetFileFormat().SetMp3CbrFormat(kOddRate, 128, 2);
    editor.SaveFile(path, false, kFormatMp3);
    EXPECT_EQ(Leftovers(folder), "");
    const SampleArray back = Reopen(path);
    ASSERT_TRUE(AllFinite(back));
    EXPECT_LE(Peak(back), kLossyOvershoot);
    // A tone clipped this hard is nearly a square wave: RMS about full scale.
    EXPECT_NEAR(testaudio::Rms(back, 2), 1.0, 0.1);
    EXPECT_NEAR(testaudio::ToneFrequency(back, 2, kOddRate), 440.0, 10.0);

    // Converted to another rate and to mono, the saturated tone stays finite
    // (the resampler's sums of such values overflow).
    editor.ConvertFormat(48000, 1);
    const SampleArray converted = Contents(editor.document());
    ASSERT_TRUE(AllFinite(converted));
    EXPECT_EQ(Peak(converted), kLargest);
}
