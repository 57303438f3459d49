// The speech object with the program's own voices: voices, formats and
// durations beside the synthesizer's native program, rate and volume,
// progress and the end event, cancelling and staying responsive while it
// speaks, a missing or damaged data folder, a folder path outside the code
// page, bad paths and bad text.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/audiotypes.h"
#include "engine/document/audiofile.h"
#include "engine/speech/speechtext.h"
#include "engine/speech/texttoaudio.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/testaudio.h"
#include "tests/support/testsupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Narrow;

std::wstring MessageOf(const std::function<void()>& f) { return testsupport::MessageOf<EAudioError>(f); }
const std::wstring kNothingRaised = L"(nothing raised)";

// A WAV file read back: its format, bits and samples.
struct SpeechFile {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    SampleArray samples;
    // Samples are interleaved, so the count is divided by the channels first: 88200 samples in 2
    // channels at 44100 Hz last 1 second. An object that was never filled has no channels and
    // gives 0.
    double Seconds() const {
        return channels ? static_cast<double>(samples.size()) / channels / rate : 0.0;
    }
};

// Takes the bits from the header's bytes, since the samples arrive as floats whatever the file
// holds. Returns 0 when no complete format chunk lies within the first 4096 bytes.
int WavBits(const std::wstring& path) {
    // The header's chunks come first; the format chunk is among them.
    std::vector<std::uint8_t> bytes(4096);
    std::ifstream in(fs::path(path), std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer must shrink it to what was read, because the loop below takes
    // its bounds from the size.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // The first 12 bytes are "RIFF", a length and "WAVE"; chunks follow, each with a 4-byte name
    // and a 4-byte length. The condition keeps both inside the buffer.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        // The length is stored low byte first. The top byte is made unsigned before the shift by
        // 24, as it could otherwise run into the sign bit of an int.
        const std::uint32_t size = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) |
                                   (static_cast<std::uint32_t>(bytes[at + 7]) << 24);
        if (std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                       "fmt ") &&
            at + 24 <= bytes.size())
            return bytes[at + 22] | (bytes[at + 23] << 8);
        // Chunks start at even offsets, so an odd length has a padding byte behind it: a body of 5
        // bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return 0;
}

SpeechFile ReadSpeech(const std::wstring& path) {
    SpeechFile out;
    TAudioFile2 reader;
    reader.OpenForReading(path, 0, 1);
    out.rate = reader.GetFileSampleRate();
    out.channels = reader.GetFileChannels();
    // The file is read in blocks until an empty one marks its end, so its length need not be known
    // beforehand.
    for (;;) {
        const SampleArray block = reader.ReadSamples(65536);
        if (block.empty()) break;
        out.samples.insert(out.samples.end(), block.begin(), block.end());
    }
    reader.CloseFile();
    out.bits = WavBits(path);
    return out;
}

// The share of the first channel's energy between 200 and 4000 Hz, from
// spectra of frames spread over the file.
double SpeechBandShare(const SpeechFile& file) {
    // The bins are rate / 1024 apart, about 21.5 Hz at 22050 Hz. The transform is computed
    // directly, bin by bin, which is affordable for 12 frames.
    constexpr int kSize = 1024;
    const std::size_t frames = file.samples.size() / static_cast<std::size_t>(file.channels);
    double band = 0, total = 0;
    for (int f = 0; f < 12; ++f) {
        const std::size_t start = frames * static_cast<std::size_t>(f) / 12;
        // The starts only grow, so once a frame no longer fits, no later one will. A file of fewer
        // than 1024 frames is not measured at all and gives 0.
        if (start + kSize > frames) break;
        // Bin 0 is left out so that a constant offset in the samples does not count as energy. The
        // upper half would only mirror the lower one.
        for (int bin = 1; bin < kSize / 2; ++bin) {
            double re = 0, im = 0;
            for (int n = 0; n < kSize; ++n) {
                // The step by the channel count picks the first sample of each interleaved frame.
                const double v = file.samples[(start + static_cast<std::size_t>(n)) * static_cast<std::size_t>(file.channels)];
                const double phase = 2 * std::numbers::pi * bin * n / kSize;
                re += v * std::cos(phase);
                im -= v * std::sin(phase);
            }
            const double energy = re * re + im * im;
            // At 22050 Hz bin 9 lies at 193.8 Hz, outside the band, and bin 10 at 215.3 Hz, inside
            // it.
            const double hz = static_cast<double>(bin) * file.rate / kSize;
            total += energy;
            if (hz >= 200 && hz <= 4000) band += energy;
        }
    }
    // Silence has no energy to divide by and counts as a share of 0, which fails the tests' lower
    // limit.
    return total > 0 ? band / total : 0.0;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return ExcludeTrailingPathDelimiter(ExtractFilePath(path));
}

// Under Wine, drive Z: shows the Unix root by default, so /data/x becomes Z:\data\x. The paths
// come from the build's definitions in Unix form.
std::wstring MachinePath(const char* unixPath) {
    std::wstring path = UTF8Decode(unixPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return L"Z:" + path;
}

// The texts of tests/speech/reference_texts.tsv by name: {voice, text}.
const std::map<std::string, std::pair<std::string, std::wstring>>& ReferenceTexts() {
    // The file is read once, on the first call, and the later calls share the map.
    static const auto texts = [] {
        std::map<std::string, std::pair<std::string, std::wstring>> out;
        std::ifstream in(fs::path(MachinePath(AE_SPEECH_TEXTS)));
        std::string line;
        while (std::getline(in, line)) {
            const auto tab1 = line.find('\t');
            const auto tab2 = line.find('\t', tab1 + 1);
            // A line without two tabs is skipped. If the first tab is missing, tab1 + 1 wraps
            // round to 0 and the second search starts at the beginning, which does no harm because
            // this check drops the line anyway.
            if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
            // The text is all that follows the second tab, further tabs included. If a name occurs
            // twice, the later line wins.
            out[line.substr(0, tab1)] = {line.substr(tab1 + 1, tab2 - tab1 - 1), UTF8Decode(line.substr(tab2 + 1))};
        }
        return out;
    }();
    return texts;
}

std::wstring Text(const std::string& name) {
    const auto& texts = ReferenceTexts();
    const auto it = texts.find(name);
    // A missing name is recorded as a failure, but an empty text is returned so that the calling
    // test can go on without touching the end iterator.
    if (it == texts.end()) ADD_FAILURE() << "no reference text " << name;
    return it == texts.end() ? std::wstring() : it->second.second;
}

// The duration of the native program's reference file; negative when the
// build machine had no native program.
double ReferenceSeconds(const std::string& name) {
#ifdef AE_SPEECH_REFS
    return ReadSpeech(MachinePath(AE_SPEECH_REFS) + L"\\" + UTF8Decode(name) + L".wav").Seconds();
#else
    (void)name;
    // Callers compare durations only when the reference is above 0, so without reference files the
    // other checks still run.
    return -1;
#endif
}

// The index of the voice whose name ends in "(code)".
int VoiceOf(TTextToAudio2& speech, const std::string& code) {
    // The texts say "en" where the voice's name ends in "(en-gb)". Other codes are used as they
    // are: "de" looks for "(de)" and finds "German (de)".
    const std::wstring tail = L"(" + UTF8Decode(code == "en" ? "en-gb" : code) + L")";
    for (int i = 0; i < speech.GetVoiceCount(); ++i) {
        // Only the selected voice's name can be asked for, so the search changes the selection.
        // The voice that is found stays selected; after a failed search the last one does.
        speech.SetVoiceIndex(i);
        const std::wstring name = speech.GetVoiceName();
        // The size is compared first, as the unsigned subtraction would wrap round for a name
        // shorter than the tail.
        if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) return i;
    }
    ADD_FAILURE() << "no voice for " << code;
    return 0;
}

// Events of one object, counted.
struct Events {
    std::vector<int> percents;
    int ends = 0;
    // The handlers keep a pointer to this object, so it must live as long as they may be called.
    // Tests that want their own progress handler assign it after Bind, which leaves the counting
    // of ends in place.
    void Bind(TTextToAudio2& speech) {
        speech.OnConvertBlock = [this](int percent) { percents.push_back(percent); };
        speech.OnEndConvert = [this] { ++ends; };
    }
};

// A text of many sentences, long enough to speak for minutes.
std::wstring LongText(int sentences) {
    std::wstring text;
    for (int i = 0; i < sentences; ++i)
        text += L"This is sentence number " + std::to_wstring(i + 1) + L" of a long text read aloud. ";
    return text;
}

// The files left in a folder.
std::set<std::wstring> FilesIn(const fs::path& folder) {
    std::set<std::wstring> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().wstring());
    return out;
}

fs::path FreshFolder(const std::wstring& name) {
    const fs::path folder = testaudio::ScratchFolder() / name;
    // Files of an earlier run would otherwise show up in FilesIn and spoil the checks for an empty
    // folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

double Rms(const SpeechFile& file) { return testaudio::Rms(file.samples, file.channels); }

// --- Voices ----------------------------------------------------------------

TEST(SpeechVoices, OwnVoicesWithNamesSelectedByIndexAndName) {
    TTextToAudio2 speech;
    const int count = speech.GetVoiceCount();
    ASSERT_GE(count, 20) << Narrow(speech.VoicesError());
    EXPECT_EQ(speech.GetVoiceName(), L"English (en-gb)");  // a new object speaks English
    std::set<std::wstring> names;
    for (int i = 0; i < count; ++i) {
        speech.SetVoiceIndex(i);
        const std::wstring name = speech.GetVoiceName();
        EXPECT_FALSE(name.empty());
        // SetVoiceName selects by name alone, so two voices with the same name could not be told
        // apart.
        EXPECT_TRUE(names.insert(name).second) << "twice: " << Narrow(name);
    }
    speech.SetVoiceIndex(0);
    EXPECT_EQ(speech.GetVoiceName(), L"English (en-gb)");
    for (const wchar_t* name : {L"English-us (en-us)", L"German (de)", L"Greek (el)"}) {
        ASSERT_TRUE(names.count(name)) << Narrow(name);
        speech.SetVoiceName(name);
        EXPECT_EQ(speech.GetVoiceName(), name);
    }
    // The message must contain the name that was asked for, so that the user can see what was not
    // found.
    EXPECT_NE(MessageOf([&] { speech.SetVoiceName(L"Klingon (tlh)"); }).find(L"Klingon"), std::wstring::npos);
    EXPECT_EQ(speech.GetVoiceName(), L"Greek (el)");  // unchanged by the refusal
    // Valid indexes run from 0 to count - 1, so count itself is the first one too high.
    for (int bad : {-1, count, count + 5})
        EXPECT_THROW(speech.SetVoiceIndex(bad), EAudioError) << bad;
}

// --- Formats and durations ---------------------------------------------------

struct FormatCase {
    int rate, channels, bits;
};

TEST(SpeechFormats, FileOfTheSetFormatNotSilentAsLongAsTheNativeProgram) {
    const double reference = ReferenceSeconds("sentence");
    for (const FormatCase c : {FormatCase{22050, 1, 16}, FormatCase{44100, 2, 16}, FormatCase{8000, 1, 16},
                               FormatCase{44100, 2, 24}, FormatCase{22050, 1, 8}, FormatCase{48000, 1, 32}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bits");
        TTextToAudio2 speech;
        speech.SetFormat(c.rate, c.channels);
        const std::wstring path = testaudio::ScratchFile(L"format.wav");
        // A file left by an earlier round could otherwise be mistaken for the result of this one.
        fs::remove(path);
        speech.SynthesizeToFile(Text("sentence"), path, c.bits);
        const SpeechFile file = ReadSpeech(path);
        EXPECT_EQ(file.rate, c.rate);
        EXPECT_EQ(file.channels, c.channels);
        EXPECT_EQ(file.bits, c.bits);
        EXPECT_GT(Rms(file), 0.02);
        // Noise spread evenly over the spectrum at 44100 Hz would have only about 3800 / 22050 =
        // 17 percent of its energy in this band. At 8000 Hz the band covers nearly the whole
        // spectrum, so there the check says little.
        EXPECT_GT(SpeechBandShare(file), 0.6);
        if (c.channels == 2) {  // the mono voice on both channels
            // Finds the largest gap between the left and right sample of a frame; one differing
            // frame is enough to fail, where an average could hide it.
            double difference = 0;
            for (std::size_t i = 0; i + 1 < file.samples.size(); i += 2)
                difference = std::max(difference, static_cast<double>(std::abs(file.samples[i] - file.samples[i + 1])));
            EXPECT_LT(difference, 1e-3);
        }
        if (reference > 0) {
            // Durations are compared in seconds, so one reference serves every sample rate and
            // channel count. The tolerance is 5 percent either way.
            EXPECT_NEAR(file.Seconds() / reference, 1.0, 0.05) << file.Seconds() << " s vs " << reference;
        }
    }
}

TEST(SpeechFormats, DurationGrowsWithTheTextAndFollowsOtherLanguages) {
    TTextToAudio2 speech;
    std::map<std::string, double> seconds;
    for (const std::string name : {"sentence", "longer", "german"}) {
        // The object is shared by the three texts, so the voice is set for each; otherwise the
        // German text would be read by the voice of the text before.
        speech.SetVoiceIndex(VoiceOf(speech, ReferenceTexts().at(name).first));
        const std::wstring path = testaudio::ScratchFile(UTF8Decode(name) + L".wav");
        fs::remove(path);
        speech.SynthesizeToFile(Text(name), path, 16);
        seconds[name] = ReadSpeech(path).Seconds();
        const double reference = ReferenceSeconds(name);
        if (reference > 0) {
            EXPECT_NEAR(seconds[name] / reference, 1.0, 0.05) << name;
        }
    }
    EXPECT_GT(seconds["longer"], seconds["sentence"] * 2);
}

TEST(SpeechFormats, FormatsAndBitsTheWriterCannotTakeRaise) {
    TTextToAudio2 speech;
    // The pairs go past the limits on both sides: rates too low, too high and negative, and
    // channel counts of 0 and 9.
    for (const auto& [rate, channels] : std::vector<std::pair<int, int>>{{999, 1}, {400000, 2}, {44100, 0}, {44100, 9}, {-1, 1}})
        EXPECT_THROW(speech.SetFormat(rate, channels), EAudioError) << rate << " " << channels;
    const std::wstring path = testaudio::ScratchFile(L"bits.wav");
    fs::remove(path);
    for (int bits : {0, 12, 20, 64})
        EXPECT_NE(MessageOf([&] { speech.SynthesizeToFile(L"bits", path, bits); }).find(L"bits per sample"),
                  std::wstring::npos)
            << bits;
    // The refusal must come before anything is written, so not even an empty file may remain.
    EXPECT_FALSE(fs::exists(path));
}

// --- Rate and volume ------------------------------------------------------------

TEST(SpeechRate, RatesOrderDurationsByTheDocumentedFactors) {
    EXPECT_EQ(TTextToAudio2::WordsPerMinute(-10), 80);
    EXPECT_EQ(TTextToAudio2::WordsPerMinute(0), 175);
    EXPECT_EQ(TTextToAudio2::WordsPerMinute(10), 450);
    // Rates beyond the ends are clamped: -99 counts as -10 and gives the same 80 words.
    EXPECT_EQ(TTextToAudio2::WordsPerMinute(-99), 80);
    std::map<int, double> seconds;
    for (int rate : {-10, 0, 10}) {
        // A new object for each rate keeps settings from carrying over; the text and voice are the
        // same, so only the rate can change the duration.
        TTextToAudio2 speech;
        speech.SetRate(rate);
        const std::wstring path = testaudio::ScratchFile(L"rate.wav");
        fs::remove(path);
        speech.SynthesizeToFile(Text("longer"), path, 16);
        seconds[rate] = ReadSpeech(path).Seconds();
    }
    EXPECT_GT(seconds[-10], seconds[0]);
    EXPECT_GT(seconds[0], seconds[10]);
    // The measured ratio is divided by the class's own factor and must come within 10 percent of
    // 1. The factors are constants of their own, so a change to the words per minute has to be
    // matched there.
    EXPECT_NEAR(seconds[-10] / seconds[0] / TTextToAudio2::kSlowestDurationFactor, 1.0, 0.10);
    EXPECT_NEAR(seconds[10] / seconds[0] / TTextToAudio2::kFastestDurationFactor, 1.0, 0.10);
}

TEST(SpeechVolume, HalfVolumeIsSixDecibelsLower) {
    std::map<int, double> rms;
    for (int volume : {100, 50}) {
        TTextToAudio2 speech;
        speech.SetVolume(volume);
        const std::wstring path = testaudio::ScratchFile(L"volume.wav");
        fs::remove(path);
        speech.SynthesizeToFile(Text("sentence"), path, 16);
        rms[volume] = Rms(ReadSpeech(path));
    }
    // Half the amplitude is 20 * log10(0.5) = -6.02 dB; one decibel is allowed either way.
    EXPECT_NEAR(20 * std::log10(rms[50] / rms[100]), -6.0, 1.0);
}

// --- Events, cancelling, staying responsive --------------------------------------

TEST(SpeechEvents, ProgressRisesToAHundredThenOneEnd) {
    TTextToAudio2 speech;
    Events events;
    events.Bind(speech);
    int endsBeforeLastPercent = -1;
    // Replaces the progress handler set by Bind, while the end handler stays. Each report
    // overwrites the number of ends seen so far, so after the run the variable belongs to the last
    // report: 0 means the end event came after it.
    speech.OnConvertBlock = [&](int percent) {
        events.percents.push_back(percent);
        endsBeforeLastPercent = events.ends;
    };
    const std::wstring path = testaudio::ScratchFile(L"events.wav");
    fs::remove(path);
    speech.SynthesizeToFile(LongText(12), path, 16);
    ASSERT_FALSE(events.percents.empty());
    // Equal neighbours pass this check, so a percentage may be reported twice, but it may not
    // fall.
    EXPECT_TRUE(std::is_sorted(events.percents.begin(), events.percents.end()));
    EXPECT_EQ(events.percents.back(), 100);
    EXPECT_GE(events.percents.size(), 3u);  // steps on the way, not only the end
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(endsBeforeLastPercent, 0);
    EXPECT_TRUE(fs::exists(path));
}

TEST(SpeechCancel, CancelFromAProgressEventLeavesNoFileAndNoEnd) {
    const fs::path folder = FreshFolder(L"cancel");
    TTextToAudio2 speech;
    Events events;
    events.Bind(speech);
    speech.OnConvertBlock = [&](int percent) {
        events.percents.push_back(percent);
        // Cancels from inside the object's own event, while SynthesizeToFile is still on the
        // stack. That call then returns normally: cancelling is not reported as an error.
        speech.Cancel();
    };
    const std::wstring path = (folder / L"cancelled.wav").wstring();
    speech.SynthesizeToFile(LongText(300), path, 16);
    EXPECT_EQ(events.ends, 0);
    ASSERT_EQ(events.percents.size(), 1u);  // stopped at the first report
    // With 300 sentences the first report comes early. A high value would mean that most of the
    // work was done before the handler had a chance to cancel.
    EXPECT_LT(events.percents[0], 50);
    EXPECT_TRUE(FilesIn(folder).empty());  // neither the file nor a temporary one
    // The object speaks again afterwards.
    speech.OnConvertBlock = nullptr;
    // Cancel applies only to the call it stopped, so this one runs to its end. The end handler
    // from Bind is still set and brings the count to 1.
    speech.SynthesizeToFile(Text("sentence"), path, 16);
    EXPECT_EQ(events.ends, 1);
    EXPECT_TRUE(fs::exists(path));
}

// A window of the test's own: a posted message reaches it only through the
// thread's message loop.
TTextToAudio2* cancelTarget = nullptr;
// The window procedure is a plain function and cannot capture anything, so the test shares its
// state with it through these variables.
int cancelMessages = 0;
// Messages from WM_APP upwards are left to applications, so no system message has this number.
constexpr UINT kCancelMessage = WM_APP + 30;

LRESULT CALLBACK CancelWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == kCancelMessage) {
        ++cancelMessages;
        // Runs on the thread that is inside SynthesizeToFile, when that call lets waiting messages
        // through.
        if (cancelTarget) cancelTarget->Cancel();
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

TEST(SpeechCancel, PostedMessageIsHandledDuringTheCallAndItsCancelStopsIt) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CancelWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SpeechCancelTestWindow";
    RegisterClassW(&wc);
    // A message-only window is never shown and gets no broadcasts, but posted messages reach it
    // like any other window.
    HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    const fs::path folder = FreshFolder(L"posted");
    TTextToAudio2 speech;
    Events events;
    events.Bind(speech);
    cancelTarget = &speech;
    cancelMessages = 0;
    // Nothing in the test fetches messages between here and the call below, so the message can
    // only be handled while SynthesizeToFile runs.
    PostMessageW(window, kCancelMessage, 0, 0);  // as a Cancel button's click waits in the queue
    const DWORD start = GetTickCount();
    speech.SynthesizeToFile(LongText(300), (folder / L"posted.wav").wstring(), 16);
    const DWORD took = GetTickCount() - start;
    // Cleared while speech still exists, so that a late message could not reach a destroyed
    // object.
    cancelTarget = nullptr;
    DestroyWindow(window);
    EXPECT_EQ(cancelMessages, 1);
    EXPECT_EQ(events.ends, 0);
    // The message may be handled before the first progress report, so having no report at all is
    // fine too.
    EXPECT_TRUE(events.percents.empty() || events.percents.back() < 50);
    EXPECT_TRUE(FilesIn(folder).empty());
    EXPECT_LT(took, 30000u) << "300 sentences were spoken to the end";
}

TEST(SpeechResponsive, ClassLibraryTimerKeepsFiringDuringALongSynthesis) {
    TTextToAudio2 speech;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    int ticks = 0;
    // Stays -1 until the first report, so the handler below stores the tick count just once.
    int ticksAtFirstPercent = -1;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    speech.OnConvertBlock = [&](int) {
        if (ticksAtFirstPercent < 0) ticksAtFirstPercent = ticks;
    };
    const std::wstring path = testaudio::ScratchFile(L"timer.wav");
    fs::remove(path);
    // Switched on right before the call: its ticks arrive through the message loop, so they can be
    // counted only if the synthesis lets messages through.
    timer.SetEnabled(true);
    speech.SynthesizeToFile(LongText(40), path, 16);
    timer.SetEnabled(false);
    EXPECT_GE(ticks, 3);
    EXPECT_GT(ticks, ticksAtFirstPercent);  // ticks came while it spoke, not only before it
}

TEST(SpeechBusy, SecondSynthesisFromAHandlerIsRefusedAndTheFirstCompletes) {
    // Two separate objects are needed to show that the limit of one synthesis at a time holds
    // across objects and not just within one.
    TTextToAudio2 first, second;
    fs::remove(testaudio::ScratchFile(L"second.wav"));
    Events events;
    events.Bind(first);
    std::wstring refusal;
    bool busyType = false;
    first.OnConvertBlock = [&](int percent) {
        events.percents.push_back(percent);
        // The attempts are made at the first report only; later ones are just recorded, so the
        // first synthesis can finish undisturbed.
        if (events.percents.size() != 1) return;
        try {
            second.SynthesizeToFile(L"second", testaudio::ScratchFile(L"second.wav"), 16);
        } catch (const EAudioBusy& e) {
            // The refusal is caught within the handler, so it does not pass through the first
            // synthesis, and it is noted here to be checked after that has ended.
            busyType = true;
            refusal = e.Message();
        }
        // The object that is speaking refuses a second call in the same way.
        EXPECT_THROW(first.SynthesizeToFile(L"again", testaudio::ScratchFile(L"again.wav"), 16), EAudioBusy);
    };
    const std::wstring path = testaudio::ScratchFile(L"busy.wav");
    fs::remove(path);
    first.SynthesizeToFile(LongText(10), path, 16);
    EXPECT_TRUE(busyType);
    EXPECT_FALSE(refusal.empty());
    EXPECT_FALSE(fs::exists(testaudio::ScratchFile(L"second.wav")));
    EXPECT_EQ(events.ends, 1);
    EXPECT_TRUE(fs::exists(path));
    // Once the first has ended, the second speaks.
    second.SynthesizeToFile(L"second", testaudio::ScratchFile(L"second.wav"), 16);
    EXPECT_TRUE(fs::exists(testaudio::ScratchFile(L"second.wav")));
}

// --- The data folder ---------------------------------------------------------------

TEST(SpeechData, MissingOrDamagedDataLeavesNoVoicesWithTheReason) {
    const fs::path empty = FreshFolder(L"nodata");
    const fs::path damaged = FreshFolder(L"damaged");
    fs::copy(fs::path(ProgramFolder()) / L"espeak-data", damaged / L"espeak-data", fs::copy_options::recursive);
    {
        // The inner block closes the file, so the garbage is on disk before an object opens the
        // folder.
        std::ofstream phondata(damaged / L"espeak-data" / L"phondata", std::ios::binary | std::ios::trunc);
        phondata << "garbage, not phoneme data";
    }
    const fs::path truncated = FreshFolder(L"truncated");
    fs::copy(fs::path(ProgramFolder()) / L"espeak-data", truncated / L"espeak-data", fs::copy_options::recursive);
    // The file still exists but has no content, which must be told apart from a missing folder and
    // from wrong content.
    fs::resize_file(truncated / L"espeak-data" / L"phontab", 0);
    const struct {
        fs::path parent;
        const wchar_t* reason;
    } cases[] = {{empty, L"missing"}, {damaged, L"damaged"}, {truncated, L"empty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.parent.wstring()));
        // The second argument is the folder that contains espeak-data, not espeak-data itself.
        TTextToAudio2 speech(nullptr, c.parent.wstring());
        // Creating the object does not raise. It has no voices, keeps the reason in VoicesError,
        // and each call below that needs a voice raises with that same reason.
        EXPECT_EQ(speech.GetVoiceCount(), 0);
        EXPECT_NE(speech.VoicesError().find(c.reason), std::wstring::npos) << Narrow(speech.VoicesError());
        for (const auto& call : std::vector<std::function<void()>>{
                 [&] { speech.SetVoiceIndex(0); }, [&] { speech.GetVoiceName(); },
                 [&] { speech.SetVoiceName(L"English (en-gb)"); },
                 [&] { speech.SynthesizeToFile(L"x", (c.parent / L"x.wav").wstring(), 16); }}) {
            const std::wstring message = MessageOf(call);
            EXPECT_NE(message.find(c.reason), std::wstring::npos) << Narrow(message);
        }
        EXPECT_FALSE(fs::exists(c.parent / L"x.wav"));
    }
    // The program's own folder speaks again after them.
    TTextToAudio2 speech;
    // The earlier objects used other folders, so neither the choice of folder nor its failure may
    // stick to the process.
    EXPECT_GT(speech.GetVoiceCount(), 0);
    const std::wstring path = testaudio::ScratchFile(L"after.wav");
    fs::remove(path);
    speech.SynthesizeToFile(Text("sentence"), path, 16);
    EXPECT_GT(Rms(ReadSpeech(path)), 0.02);
}

TEST(SpeechData, FolderWithGreekLettersSpeaksThroughItsShortPath) {
    const fs::path parent = FreshFolder(L"\u03A6\u03C9\u03BD\u03AD\u03C2 \u03C0\u03C1\u03BF\u03B3\u03C1\u03AC\u03BC\u03BC\u03B1\u03C4\u03BF\u03C2");
    fs::copy(fs::path(ProgramFolder()) / L"espeak-data", parent / L"espeak-data", fs::copy_options::recursive);
    TTextToAudio2 speech(nullptr, parent.wstring());
    ASSERT_GT(speech.GetVoiceCount(), 20) << Narrow(speech.VoicesError());
    // The sound file's own name is Greek as well, so writing and reading back are tested with such
    // a path too.
    const std::wstring path = (parent / L"\u03BB\u03CC\u03B3\u03BF\u03C2.wav").wstring();
    speech.SynthesizeToFile(Text("sentence"), path, 16);
    const SpeechFile file = ReadSpeech(path);
    EXPECT_GT(Rms(file), 0.02);
    const double reference = ReferenceSeconds("sentence");
    if (reference > 0) {
        EXPECT_NEAR(file.Seconds() / reference, 1.0, 0.05);
    }
}

// --- Files and text ------------------------------------------------------------------

TEST(SpeechFiles, UnwritablePathRaisesAndLeavesNoFile) {
    TTextToAudio2 speech;
    const fs::path folder = FreshFolder(L"unwritable");
    // The first path lacks its parent folder; the second contains < and >, which Windows does not
    // allow in file names.
    for (const std::wstring& path : {(folder / L"no such folder" / L"a.wav").wstring(), folder.wstring() + L"\\bad<name>.wav"}) {
        Events events;
        events.Bind(speech);
        const std::wstring message = MessageOf([&] { speech.SynthesizeToFile(L"unwritable", path, 16); });
        EXPECT_NE(message.find(L"cannot save"), std::wstring::npos) << Narrow(message);
        EXPECT_EQ(events.ends, 0);
    }
    // Also covers a temporary file that might have been started before the failure.
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST(SpeechFiles, ExistingFileIsReplacedOnlyByACompleteOne) {
    const fs::path folder = FreshFolder(L"replace");
    const fs::path path = folder / L"speech.wav";
    // Three bytes that are no WAV file, so the comparison after the cancelled call shows the old
    // content untouched byte for byte.
    testaudio::WriteBytes(path, {'o', 'l', 'd'});
    TTextToAudio2 speech;
    speech.OnConvertBlock = [&](int) { speech.Cancel(); };
    speech.SynthesizeToFile(LongText(50), path.wstring(), 16);
    EXPECT_EQ(testaudio::ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));  // cancelled: kept
    speech.OnConvertBlock = nullptr;
    speech.SynthesizeToFile(Text("sentence"), path.wstring(), 16);
    EXPECT_GT(Rms(ReadSpeech(path.wstring())), 0.02);
    // Nothing but the finished file may remain, so temporary files of both the cancelled and the
    // completed call must be gone.
    EXPECT_EQ(FilesIn(folder), std::set<std::wstring>{L"speech.wav"});
}

TEST(SpeechText, MarkupIsSpokenAsText) {
    TTextToAudio2 speech;
    std::map<std::string, double> seconds;
    for (const std::string name : {"markup_tag", "markup_speak", "letter"}) {
        const std::wstring path = testaudio::ScratchFile(L"markup.wav");
        fs::remove(path);
        speech.SynthesizeToFile(Text(name), path, 16);
        seconds[name] = ReadSpeech(path).Seconds();
        // The references make sure the marks are read the way the native program reads them as
        // plain text, not merely that something is spoken.
        const double reference = ReferenceSeconds(name);
        if (reference > 0) {
            EXPECT_NEAR(seconds[name] / reference, 1.0, 0.05) << name;
        }
    }
    // Read as markup, "<speak>x</speak>" would be the letter alone, and
    // "a<b>c" "ac".
    EXPECT_GT(seconds["markup_speak"], seconds["letter"] * 2);
    EXPECT_GT(seconds["markup_tag"], 1.0);
}

TEST(SpeechText, AnyTypedTextIsSpokenOrSkippedNeverACrash) {
    // The text with the zero character is given its length, 6 + 1 + 5 = 12, since the constructor
    // would otherwise stop after "before". The lone surrogate is built from its number because a
    // string literal cannot hold one.
    const std::wstring cases[] = {
        L"",
        L"\r\n\r\n\r\n",
        L"   \t  ",
        std::wstring(L"before\0after", 12),
        L"\U0001F600 \U0001F680 \uFFFD \uE000",
        std::wstring(1, static_cast<wchar_t>(0xD800)) + L" lone surrogate",
        L"\u4E2D\u6587\u6587\u672C \u0639\u0631\u0628\u064A \u0C24\u0C46\u0C32\u0C41\u0C17\u0C41",
        L"<?xml version=\"1.0\"?><speak><voice name=\"x\">&amp; &lt; &#9999999;</voice>",
        L"\x01\x02\x07\x1B[31m",
        L"1234567890123456789012345678901234567890 3.14159 1,000,000 $5 10% @#^*~|",
    };
    TTextToAudio2 speech;
    for (const std::wstring& text : cases) {
        SCOPED_TRACE(Narrow(text.substr(0, 40)));
        Events events;
        events.Bind(speech);
        const std::wstring path = testaudio::ScratchFile(L"anytext.wav");
        fs::remove(path);
        speech.SynthesizeToFile(text, path, 16);
        // Even an empty text counts as a finished synthesis: it fires the end event and leaves a
        // readable file.
        EXPECT_EQ(events.ends, 1);
        const SpeechFile file = ReadSpeech(path);
        // No format was set, so this is the default rate.
        EXPECT_EQ(file.rate, 22050);
        // ASSERT stops at the first bad sample instead of reporting thousands. A value that is not
        // a number fails the comparison as well.
        for (float v : file.samples) ASSERT_LE(std::abs(v), 1.0f);
    }
    // A sentence after them still speaks normally.
    speech.OnConvertBlock = nullptr;
    speech.OnEndConvert = nullptr;
    const std::wstring path = testaudio::ScratchFile(L"anytext.wav");
    fs::remove(path);
    speech.SynthesizeToFile(Text("sentence"), path, 16);
    const double reference = ReferenceSeconds("sentence");
    if (reference > 0) {
        EXPECT_NEAR(ReadSpeech(path).Seconds() / reference, 1.0, 0.05);
    }
}

TEST(SpeechText, TextForTheSynthesizerKeepsCharactersAndBreaksLongRuns) {
    // Input is UTF-16 and output UTF-8. A surrogate pair becomes one character of four bytes, and
    // a surrogate without its partner becomes U+FFFD, the bytes ef bf bd. Control characters turn
    // into one space each, except tab and line ends, which are kept.
    const struct {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"a<b>c & d", "a<b>c & d"},
        {u"\u00e9t\u00e9 \u4e2d", "\xc3\xa9t\xc3\xa9 \xe4\xb8\xad"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {std::u16string(u"a\0b\x01\x7f\x85" u"c", 7), "a b   c"},
        {u"tab\tline\r\nend", "tab\tline\r\nend"},
        {std::u16string(1, char16_t(0xD800)) + u"x" + std::u16string(1, char16_t(0xDC00)),
         "\xef\xbf\xbdx\xef\xbf\xbd"},
        {std::u16string(100, u'a'), std::string(48, 'a') + " " + std::string(48, 'a') + " aaaa"},
        {std::u16string(48, u'b') + u" " + std::u16string(48, u'b'), std::string(48, 'b') + " " + std::string(48, 'b')},
    };
    // A run without spaces is broken after 48 characters: 100 letters come out as 48, 48 and 4
    // with spaces between. A run of exactly 48 followed by a space gets no second space, because
    // the count starts anew at each one.
    for (const auto& c : cases) EXPECT_EQ(PlainSpeechText(c.in), c.out) << c.out;
}

TEST(SpeechText, VeryLongWordIsSpoken) {
    TTextToAudio2 speech;
    Events events;
    events.Bind(speech);
    const std::wstring path = testaudio::ScratchFile(L"longword.wav");
    fs::remove(path);
    // Broken into runs of 48, the word makes 417 pieces, the last one of 32 letters.
    speech.SynthesizeToFile(std::wstring(20000, L'a'), path, 16);
    EXPECT_EQ(events.ends, 1);
    const SpeechFile file = ReadSpeech(path);
    // The lower limit on the duration shows that the word was really read on and not cut off after
    // its first pieces.
    EXPECT_GT(file.Seconds(), 30.0);
}

}  // namespace
