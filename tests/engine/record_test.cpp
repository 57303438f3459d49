// The recorder: silence skipping on made-up input, then devices, lines and
// recording on the sound server of the test session, where tones played
// through wave out into the null sink are recorded from its monitor (the
// default input), and blocks are written through the file writer's
// recording mode as the recording window writes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/tx.h>
}

#include "engine/document/audiofile.h"
#include "engine/editor/audioeditor.h"
#include "engine/playback/audiorecord.h"
#include "tests/support/testaudio.h"

namespace {

using testsupport::OwnSoundServer;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;
using testsupport::RunOnMachine;

constexpr int kRate = 44100;
constexpr double kToneHz = 1000.0;

// --- Silence skipping on made-up input ---------------------------------------------

// Windows of 10 ms at 1000 Hz mono (10 frames), written one letter each:
// 'L' loud (-6 dB), 'q' quiet (-60 dB), '0' digital silence.
SampleArray Windows(const std::string& pattern) {
    SampleArray values;
    for (char c : pattern) {
        const float v = c == 'L' ? 0.5f : c == 'q' ? 0.001f : 0.0f;
        for (int i = 0; i < 10; ++i) values.push_back(i % 2 ? -v : v);
    }
    return values;
}

std::string Letters(const SampleArray& values) {
    std::string pattern;
    for (std::size_t at = 0; at < values.size(); at += 10) {
        const float v = std::fabs(values[at]);
        pattern += v > 0.1f ? 'L' : v > 0.0f ? 'q' : '0';
    }
    return pattern;
}

TEST(SilenceGate, DeliversSoundWithItsAttackAndReleaseOnly) {
    struct Case {
        const char* name;
        TSilenceGate::Settings settings;
        const char* input;
        const char* delivered;
    };
    // Attack 30 ms (3 windows) at -45 dB, release 50 ms (5 windows) at -45 dB.
    const TSilenceGate::Settings on{true, -45, 30, -45, 50};
    const Case cases[] = {
        {"skipping off", {false, -45, 30, -45, 50}, "00LLq00", "00LLq00"},
        {"a burst shorter than the attack is silence", on, "000LL0000LL000", ""},
        {"the attack's windows belong to the sound", on, "0000LLLLL0000000000", "LLLLL00000"},
        {"a pause shorter than the release keeps going", on, "LLLL0000LLLL000000", "LLLL0000LLLL00000"},
        {"quiet input is below -45 dB", on, "qqqqLLLqqqqqqqq", "LLLqqqqq"},
        {"two sounds, each with its tail", on, "00LLL0000000000LLL000000000", "LLL00000LLL00000"},
        {"a level of 0 dB is never reached", {true, 0, 10, 0, 10}, "LLLLLL", ""},
        {"times of 0 act on one window", {true, -45, 0, -45, 0}, "0L0L00", "L0L0"},
        {"levels apart: attack -20 dB, release -70 dB", {true, -20, 10, -70, 20}, "qqLqqqq00q", "Lqqqq00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSilenceGate gate;
        gate.Start(c.settings, 1000, 1);
        const SampleArray input = Windows(c.input);
        std::vector<float> out;
        // In uneven pieces, as the device hands them over.
        for (std::size_t at = 0; at < input.size(); at += 7)
            gate.Process(input.data() + at, std::min<std::size_t>(7, input.size() - at), out);
        gate.Finish(out);
        EXPECT_EQ(Letters(SampleArray(out.begin(), out.end())), c.delivered);
    }
}

TEST(SilenceGate, TheEndJudgesThePartWindowAndDropsAnUnconfirmedAttack) {
    const TSilenceGate::Settings on{true, -45, 30, -45, 50};
    TSilenceGate gate;
    std::vector<float> out;
    gate.Start(on, 1000, 2);
    const SampleArray loud(2 * 45, 0.5f);  // 4.5 windows of stereo
    gate.Process(loud.data(), loud.size(), out);
    gate.Finish(out);
    EXPECT_EQ(out.size(), loud.size()) << "sound delivered to the last frame";

    out.clear();
    gate.Start(on, 1000, 2);
    gate.Process(loud.data(), 2 * 15, out);  // 1.5 windows: not yet confirmed
    gate.Finish(out);
    EXPECT_TRUE(out.empty());
}

TEST(SilenceGate, SettingsAreClamped) {
    TAudioRecord2 recorder;
    struct Case {
        int level, time;
        int level2, time2;
    };
    for (const Case& c : {Case{-91, -5, -90, 0}, Case{1, 70000, 0, 60000}, Case{-45, 100, -45, 100}}) {
        recorder.SetSilenceAttackLevel(c.level);
        recorder.SetSilenceReleaseLevel(c.level);
        recorder.SetSilenceAttackTime(c.time);
        recorder.SetSilenceReleaseTime(c.time);
        EXPECT_EQ(recorder.SilenceSettings().attackLevel, c.level2) << c.level;
        EXPECT_EQ(recorder.SilenceSettings().releaseLevel, c.level2) << c.level;
        EXPECT_EQ(recorder.SilenceSettings().attackTime, c.time2) << c.time;
        EXPECT_EQ(recorder.SilenceSettings().releaseTime, c.time2) << c.time;
    }
}

// --- Analysis of what was recorded ----------------------------------------------------

// The frequency of the strongest bin of channel 0 over the first 2^14 frames
// (or fewer, a power of two), and the width of one bin.
std::pair<double, double> PeakFrequency(const SampleArray& values, int channels) {
    const std::size_t frames = values.size() / static_cast<std::size_t>(channels);
    int n = 1 << 14;
    while (static_cast<std::size_t>(n) > frames && n > 256) n /= 2;
    std::vector<float> in(static_cast<std::size_t>(n) + 2);
    for (int i = 0; i < n; ++i) in[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i * channels)];
    std::vector<AVComplexFloat> out(static_cast<std::size_t>(n / 2 + 1));
    AVTXContext* context = nullptr;
    av_tx_fn run = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&context, &run, AV_TX_FLOAT_RDFT, 0, n, &scale, AV_TX_UNALIGNED) < 0) return {0.0, 0.0};
    run(context, out.data(), in.data(), sizeof(float));
    av_tx_uninit(&context);
    std::size_t best = 1;
    for (std::size_t k = 1; k < out.size(); ++k)
        if (std::hypot(out[k].re, out[k].im) > std::hypot(out[best].re, out[best].im)) best = k;
    const double bin = static_cast<double>(kRate) / n;
    return {static_cast<double>(best) * bin, bin};
}

// The highest absolute value of each 10 ms window of channel 0.
std::vector<float> WindowPeaks(const SampleArray& values, int channels) {
    const std::size_t window = kRate / 100 * static_cast<std::size_t>(channels);
    std::vector<float> peaks;
    for (std::size_t at = 0; at + window <= values.size(); at += window) {
        float peak = 0.0f;
        for (std::size_t i = at; i < at + window; i += static_cast<std::size_t>(channels))
            peak = std::max(peak, std::fabs(values[i]));
        peaks.push_back(peak);
    }
    return peaks;
}

// Whether the windows are loud from some window within the first second to
// the last: a tone that may begin after the recording, with no gap.
bool ToneWithoutGap(const std::vector<float>& peaks) {
    const auto loud = [](float p) { return p > 0.05f; };
    const auto onset = std::find_if(peaks.begin(), peaks.end(), loud);
    return onset != peaks.end() && onset - peaks.begin() < 100 && std::all_of(onset, peaks.end(), loud);
}

// Runs of loud windows (peak above 0.05), in windows.
std::vector<int> LoudRuns(const std::vector<float>& peaks) {
    std::vector<int> runs;
    int run = 0;
    for (float p : peaks) {
        if (p > 0.05f) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) runs.push_back(run);
    return runs;
}

SampleArray ReadWav(const std::wstring& path) {
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    return testaudio::Contents(editor.document());
}

// --- On the sound server ------------------------------------------------------------

// Plays a block of samples (44100 Hz stereo) into the sink with the sound
// server's own player (paplay), started from the machine's shell. Under
// Wine, wave out falls behind now and then on a loaded machine, and the
// short silences it leaves would be recorded faithfully; what is tested here
// is that the recorder loses nothing of a source that has no gap.
class TonePlayer {
public:
    ~TonePlayer() { Stop(); }
    bool Play(const SampleArray& samples) {
        Stop();
        static int plays = 0;
        const std::wstring file = testaudio::ScratchFile(L"play" + std::to_wstring(++plays) + L".wav");
        testaudio::WriteWav(file, testaudio::WavEncoding::S16, kRate, 2, samples);
        const std::string path = testsupport::UnixPath(file);
        if (path.empty()) return false;
        const std::string base = testsupport::MachineTempStem("recordtest") + "-" + std::to_string(plays);
        pidFile_ = base + ".pid";
        doneFile_ = L"Z:" + std::wstring(base.begin(), base.end()) + L".done";
        std::replace(doneFile_.begin(), doneFile_.end(), L'/', L'\\');
        // The player's own process id is kept, so that Stop ends exactly it.
        playing_ = RunOnMachine("sh -c 'paplay \"" + path + "\" & echo $! >" + pidFile_ + "; wait $!; touch " +
                                base + ".done' >/dev/null 2>&1 & for i in $(seq 200); do test -s " + pidFile_ +
                                " && break; sleep 0.05; done; test -s " + pidFile_);
        return playing_;
    }
    bool Ended() const { return !playing_ || GetFileAttributesW(doneFile_.c_str()) != INVALID_FILE_ATTRIBUTES; }
    void Stop() {
        if (!playing_) return;
        if (!Ended()) RunOnMachine("kill $(cat " + pidFile_ + ")");
        PumpUntil([&] { return Ended(); }, 5000);
        RunOnMachine("rm -f " + pidFile_);
        DeleteFileW(doneFile_.c_str());
        playing_ = false;
    }

private:
    bool playing_ = false;
    std::string pidFile_;
    std::wstring doneFile_;
};

// A recorder whose blocks are written through the file writer's recording
// mode, as the recording window does, with a player for the tones.
struct Recording : ::testing::Test {
    TAudioRecord2 recorder;
    TonePlayer player;
    TAudioFile2 writer;
    std::vector<std::size_t> sizes;
    std::vector<DWORD> threads;
    SampleArray recorded;
    std::function<void()> onBlock;  // runs in the handler after the block is written
    ULONGLONG since = 0;  // when the device began recording

    void SetUp() override {
        if (recorder.GetDeviceCount() == 0) GTEST_SKIP() << "no recording device: is the sound server running?";
        recorder.OnEndArrayRecord = [this] {
            const SampleArray block = recorder.GetRecordedBlock();
            sizes.push_back(block.size());
            threads.push_back(GetCurrentThreadId());
            recorded.insert(recorded.end(), block.begin(), block.end());
            writer.WriteSamples(block);
            if (onBlock) onBlock();
        };
    }

    void TearDown() override {
        recorder.StopRecording();
        player.Stop();
    }

    // Plays samples (44100 Hz stereo) into the sink.
    void Play(const SampleArray& samples) { ASSERT_TRUE(player.Play(samples)) << "paplay did not start"; }

    // The recording window's start: the file first, then the recorder in the
    // file's format with blocks of 200 ms.
    void Start(const std::wstring& file) {
        writer.SetWavFormat(kRate, 2, 16);
        writer.CreateOutputFile(file, 1);
        recorder.SetFormat(writer.GetPcmSampleRate(), writer.GetPcmChannels());
        recorder.SetBufferSize(recorder.GetBufferSizeForMs(200));
        recorder.StartRecording();
        ASSERT_EQ(recorder.GetLastError(), 0);
        ASSERT_TRUE(recorder.Recording());
    }

    // Waits until the device delivers (under Wine it may take a second or
    // two after the start on a loaded machine) and notes when it began.
    void WaitForTheDevice() {
        ASSERT_TRUE(PumpUntil([&] { return recorder.RecordedFrames() > 0; }, 15000)) << "the device records nothing";
        since = GetTickCount64() - static_cast<ULONGLONG>(recorder.RecordedFrames() * 1000 / kRate);
    }
    // Milliseconds since the device began recording.
    ULONGLONG Recorded() const { return GetTickCount64() - since; }

    void Stop() {
        recorder.StopRecording();
        writer.CloseFile();
    }

    // The blocks (or the file) of a recording without silence skipping,
    // stopped elapsed ms after the device began: they hold every frame the device counted, and
    // its length agrees with the time. It is at most a block longer; it may
    // be shorter by what the sound server still held when the capture
    // stopped, which grows on a loaded machine: with eight cores busy three
    // times over it came to just over half a second. Frames lost between the
    // device and the file are caught by the device's own count above.
    void ExpectTheRecordedTime(const SampleArray& wav, ULONGLONG elapsed) {
        const std::int64_t frames = static_cast<std::int64_t>(wav.size() / 2);
        ASSERT_GT(recorder.DeviceFrames(), 0) << "the device counts what it records";
        EXPECT_GE(frames, recorder.DeviceFrames()) << "every frame the device counted reached the file";
        const double seconds = static_cast<double>(frames) / kRate;
        EXPECT_LE(seconds, elapsed / 1000.0 + 0.2) << "at most a block more than the time recorded";
        EXPECT_GE(seconds, elapsed / 1000.0 - 1.0) << "the time recorded, less the sound server's latency";
    }
};

TEST_F(Recording, DevicesHaveNamesAndTheDefaultIsOneOfThem) {
    const int count = recorder.GetDeviceCount();
    ASSERT_GE(count, 1);
    const int current = recorder.GetCurrentDevice();
    EXPECT_GE(current, 1);
    EXPECT_LE(current, count);
    std::vector<std::wstring> names;
    for (int d = 1; d <= count; ++d) {
        recorder.SelectDevice(d);
        names.push_back(recorder.GetDeviceName());
        EXPECT_FALSE(names.back().empty()) << "device " << d;
    }
    recorder.SelectDevice(0);
    EXPECT_EQ(recorder.GetDeviceName(), names[static_cast<std::size_t>(current - 1)]) << "0 selects the default";
    recorder.SetFormat(44100, 2);
    EXPECT_TRUE(recorder.GetDeviceUsable()) << "the default records 44100 Hz stereo";
    recorder.SetFormat(44100, 0);
    EXPECT_FALSE(recorder.GetDeviceUsable()) << "no device records no channels";

    for (int wrong : {count + 1, -1}) {
        try {
            recorder.SelectDevice(wrong);
            ADD_FAILURE() << "device " << wrong << " was taken";
        } catch (const EAudioError& e) {
            EXPECT_EQ(e.Message(), Format(L"There is no recording device %d: the devices are numbered from 1 to %d.",
                                          {wrong, count}));
        }
    }
    EXPECT_EQ(recorder.GetDeviceName(), names[static_cast<std::size_t>(current - 1)]) << "a refusal changes nothing";
}

TEST_F(Recording, EachDeviceHasOneSourceLineAndItsVolumeReadsBack) {
    for (int d = 1; d <= recorder.GetDeviceCount(); ++d) {
        SCOPED_TRACE(d);
        recorder.SelectDevice(d);
        const int lines = recorder.GetLineCount();
        ASSERT_GE(lines, 1);
        int sources = 0;
        for (int l = 1; l <= lines; ++l) {
            recorder.SelectLine(l);
            EXPECT_FALSE(recorder.GetLineName().empty()) << "line " << l;
            if (recorder.GetLineIsSource()) ++sources;
        }
        EXPECT_EQ(sources, 1);
        EXPECT_THROW(recorder.SelectLine(lines + 1), EAudioError);
        EXPECT_THROW(recorder.SelectLine(0), EAudioError);

        for (int l = 1; l <= lines; ++l) {
            recorder.SelectLine(l);
            recorder.SetLineIsSource(true);
            EXPECT_TRUE(recorder.GetLineIsSource());
            if (!recorder.GetLineHasVolume()) continue;
            const int step = recorder.LineVolumeStep();
            ASSERT_GE(step, 1);
            const int old = recorder.GetLineVolume();
            for (int value : {20000, 65535, 0}) {
                recorder.SetLineVolume(value);
                EXPECT_NEAR(recorder.GetLineVolume(), value, step) << "set " << value;
            }
            recorder.SetLineVolume(old);
            EXPECT_NEAR(recorder.GetLineVolume(), old, step) << "restored";
        }
    }
}

// A tone played into the sink and recorded for about two seconds: blocks of
// 200 ms on the window thread, in order, and a WAV file of the recorded time
// holding the tone without a gap. A copy of the file taken while recording
// is a valid WAV of everything written until then.
TEST_F(Recording, BlocksOfATone) {
    const std::wstring file = testaudio::ScratchFile(L"tone.wav");
    const std::wstring copy = testaudio::ScratchFile(L"tone-copy.wav");
    Play(testaudio::Tone(kRate, 2, kRate * 10, kToneHz));
    std::size_t writtenAtCopy = 0;
    onBlock = [&] {
        if (sizes.size() != 5) return;
        testaudio::WriteBytes(copy, testaudio::ReadBytes(file));
        writtenAtCopy = recorded.size();
    };
    Start(file);
    WaitForTheDevice();
    PumpUntil([&] { return Recorded() >= 2000; }, 5000);
    const ULONGLONG elapsed = Recorded();
    Stop();

    const std::size_t block = static_cast<std::size_t>(recorder.GetBufferSizeForMs(200));
    EXPECT_EQ(block, static_cast<std::size_t>(kRate / 5 * 2));
    ASSERT_GE(sizes.size(), 2u);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], block) << "block " << i;
    EXPECT_GT(sizes.back(), 0u);
    EXPECT_LE(sizes.back(), block);
    EXPECT_EQ(threads, std::vector<DWORD>(threads.size(), GetCurrentThreadId()));

    const SampleArray wav = ReadWav(file);
    ASSERT_EQ(wav.size(), recorded.size()) << "every block reached the file";
    ExpectTheRecordedTime(wav, elapsed);
    const auto [frequency, bin] = PeakFrequency(wav, 2);
    EXPECT_NEAR(frequency, kToneHz, bin);
    const std::vector<float> peaks = WindowPeaks(wav, 2);
    EXPECT_TRUE(ToneWithoutGap(peaks)) << ::testing::PrintToString(LoudRuns(peaks));

    ASSERT_GT(writtenAtCopy, 0u);
    EXPECT_EQ(ReadWav(copy).size(), writtenAtCopy) << "the copy holds everything written until it was taken";
}

// The window thread blocked for a second inside a block handler, with no
// message processing at all: nothing recorded meanwhile is lost.
TEST_F(Recording, AWindowThreadBlockedForASecondLosesNothing) {
    const std::wstring file = testaudio::ScratchFile(L"blocked.wav");
    Play(testaudio::Tone(kRate, 2, kRate * 10, kToneHz));
    onBlock = [&] {
        // Real time: the window thread is kept from every message for a second.
        if (sizes.size() == 2) Sleep(1000);
    };
    Start(file);
    WaitForTheDevice();
    PumpUntil([&] { return Recorded() >= 2500; }, 6000);
    const ULONGLONG elapsed = Recorded();
    Stop();

    const SampleArray wav = ReadWav(file);
    ExpectTheRecordedTime(wav, elapsed);
    const std::vector<float> peaks = WindowPeaks(wav, 2);
    EXPECT_TRUE(ToneWithoutGap(peaks)) << ::testing::PrintToString(LoudRuns(peaks));
}

// A block handler that pumps messages (a modal message box) lets the next
// notices in: their blocks follow once it returns, never nested inside it,
// and still in order.
TEST_F(Recording, AHandlerThatPumpsMessagesGetsNoBlockNested) {
    const std::wstring file = testaudio::ScratchFile(L"pumping.wav");
    Play(testaudio::Tone(kRate, 2, kRate * 10, kToneHz));
    int depth = 0, deepest = 0;
    onBlock = [&] {
        const int at = static_cast<int>(sizes.size());
        ++depth;
        deepest = std::max(deepest, depth);
        // Real time, so that notices of later blocks arrive while it pumps.
        if (at == 2) PumpFor(800);
        --depth;
    };
    Start(file);
    WaitForTheDevice();
    PumpUntil([&] { return Recorded() >= 2000; }, 6000);
    const ULONGLONG elapsed = Recorded();
    Stop();

    EXPECT_EQ(deepest, 1) << "a block was raised inside the handler of another";
    ASSERT_GE(sizes.size(), 6u);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], sizes[0]) << "block " << i;
    const SampleArray wav = ReadWav(file);
    ExpectTheRecordedTime(wav, elapsed);
    const std::vector<float> peaks = WindowPeaks(wav, 2);
    EXPECT_TRUE(ToneWithoutGap(peaks)) << ::testing::PrintToString(LoudRuns(peaks));
}

// Tone 0.5 s, silence 2 s, tone 0.5 s, recorded from before the first tone
// until a second after the second with the default settings: each tone with
// its attack and its 300 ms tail.
TEST_F(Recording, SilenceSkippingKeepsEachToneWithItsTail) {
    SampleArray sequence = testaudio::Tone(kRate, 2, kRate / 2, kToneHz);
    sequence.resize(sequence.size() + static_cast<std::size_t>(kRate * 2 * 2), 0.0f);
    const SampleArray tone = testaudio::Tone(kRate, 2, kRate / 2, kToneHz);
    sequence.insert(sequence.end(), tone.begin(), tone.end());

    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipping" : "not skipping");
        sizes.clear();
        recorded.clear();
        recorder.SetSkipSilence(skip);
        recorder.SetSilenceAttackLevel(-45);
        recorder.SetSilenceAttackTime(100);
        recorder.SetSilenceReleaseLevel(-45);
        recorder.SetSilenceReleaseTime(300);
        Start(testaudio::ScratchFile(skip ? L"skipped.wav" : L"whole.wav"));
        WaitForTheDevice();
        Play(sequence);
        ASSERT_TRUE(PumpUntil([&] { return player.Ended(); }, 10000));
        // A second of input past the end of the sequence reaches the blocks.
        const std::int64_t atEnd = recorder.RecordedFrames();
        ASSERT_TRUE(PumpUntil([&] { return recorder.RecordedFrames() >= atEnd + kRate; }, 10000));
        const ULONGLONG elapsed = Recorded();
        Stop();

        const std::vector<int> runs = LoudRuns(WindowPeaks(recorded, 2));
        ASSERT_EQ(runs.size(), 2u) << "two tones";
        // Both tones whole: the start of the second is there.
        for (int run : runs) EXPECT_NEAR(run, 50, 3);
        if (skip) {
            EXPECT_NEAR(static_cast<double>(recorded.size() / 2) / kRate, 1.6, 0.2);
        } else {
            ExpectTheRecordedTime(recorded, elapsed);
        }
    }
}

// The sink unloaded while recording ends the capture without a hang; the
// blocks recorded before are kept and the last error says what happened.
TEST_F(Recording, ADeviceLostWhileRecordingEndsTheCapture) {
    if (!OwnSoundServer()) GTEST_SKIP() << "needs the private sound server of scripts/session";
    if (!RunOnMachine("pactl info >/dev/null")) GTEST_SKIP() << "pactl cannot be run from here";
    Play(testaudio::Tone(kRate, 2, kRate * 10, kToneHz));
    Start(testaudio::ScratchFile(L"lost.wav"));
    WaitForTheDevice();
    ASSERT_TRUE(PumpUntil([&] { return sizes.size() >= 3; }));
    const bool removed = RunOnMachine("pactl unload-module module-null-sink");
    if (removed) {
        EXPECT_TRUE(PumpUntil([&] { return !recorder.Recording(); }, 20000));
    }
    const std::size_t blocks = sizes.size();
    const bool restored = RunOnMachine(
        "pactl load-module module-null-sink sink_name=ae_null sink_properties=device.description=ae_null "
        ">/dev/null && pactl set-default-sink ae_null && pactl set-default-source ae_null.monitor");
    ASSERT_TRUE(removed);
    ASSERT_TRUE(restored) << "the null sink could not be put back";

    EXPECT_FALSE(recorder.Recording());
    EXPECT_NE(recorder.GetLastError(), 0);
    EXPECT_GE(blocks, 3u);
    // The capture's end closed its worker, so all it posted is queued.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(sizes.size(), blocks) << "nothing is raised after the end";
    recorder.StopRecording();  // what the window does next: harmless
    writer.CloseFile();
    const SampleArray wav = ReadWav(testaudio::ScratchFile(L"lost.wav"));
    EXPECT_EQ(wav.size(), recorded.size()) << "every block delivered reached the file";
    const std::vector<int> runs = LoudRuns(WindowPeaks(wav, 2));
    ASSERT_FALSE(runs.empty());
    EXPECT_GE(*std::max_element(runs.begin(), runs.end()), 30) << "the tone recorded before the loss";

    // With the sink back, recording works again.
    player.Stop();
    sizes.clear();
    recorded.clear();
    Start(testaudio::ScratchFile(L"after.wav"));
    EXPECT_TRUE(PumpUntil([&] { return !sizes.empty(); }, 15000));
    Stop();
}

// Runs only in the child that NoSoundServerIsAClearError starts, whose
// environment points at a sound server that does not exist.
TEST(RecordingChild, DISABLED_WithoutSoundServer) {
    TAudioRecord2 recorder;
    int blocks = 0;
    recorder.OnEndArrayRecord = [&] { ++blocks; };
    EXPECT_EQ(recorder.GetDeviceCount(), 0);
    EXPECT_EQ(recorder.GetCurrentDevice(), 0);
    recorder.SelectDevice(0);
    EXPECT_EQ(recorder.GetDeviceName(), L"");
    EXPECT_FALSE(recorder.GetDeviceUsable());
    EXPECT_EQ(recorder.GetLineCount(), 0);
    EXPECT_THROW(recorder.SelectDevice(1), EAudioError);
    recorder.StartRecording();
    EXPECT_EQ(recorder.GetLastError(), TAudioRecord2::kNoDevice);
    EXPECT_FALSE(recorder.Recording());
    recorder.StopRecording();
    EXPECT_EQ(blocks, 0);
}

// A second Wine process of this program with a sound server that does not
// exist (and Wine's other sound drivers off): no device, and a start that
// fails with an error, never a hang (the time limit turns one into a failure).
TEST(RecordingErrors, NoSoundServerIsAClearError) {
    if (!testsupport::UnderWine()) GTEST_SKIP() << "runs only under Wine";
    EXPECT_TRUE(testsupport::RunWithoutSoundServer("RecordingChild.DISABLED_WithoutSoundServer"))
        << "the child failed, or hung and was stopped";
}

// No device and no event is left open after a recording.
TEST(RecordingHandles, TheDeviceIsClosedAfterStopAndTheRecorderGoes) {
    {
        TAudioRecord2 recorder;
        if (recorder.GetDeviceCount() == 0) {
            GTEST_SKIP() << "no recording device";
        }
        recorder.SetFormat(kRate, 1);
        recorder.StartRecording();
        ASSERT_EQ(recorder.GetLastError(), 0);
        EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 1);
        ASSERT_TRUE(PumpUntil([&] { return recorder.RecordedFrames() > 0; }, 15000)) << "the device records";
        recorder.StopRecording();
        EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0) << "StopRecording closes the device";
        recorder.StartRecording();
        ASSERT_EQ(recorder.GetLastError(), 0);
    }  // destroyed while recording
    EXPECT_EQ(LiveHandleCount(THandleKind::WaveIn), 0);
    EXPECT_EQ(LiveHandleCount(THandleKind::Event), 0);
}

}  // namespace
