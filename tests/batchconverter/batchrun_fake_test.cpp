// The batch run against the recording fakes: the output format chosen for
// each kind of source and each "convert to" format, the output folder and
// name, the writer's input format with a command chain, the progress on
// sources whose length the reader reports as 0 or as more than 32-bit
// arithmetic holds, an error inside the block loop (reader and writer
// closed, the application's handler reached, the dialog usable again), and
// a folder without a free output name.
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/batchconverter.h"
#include "batchdialogfixture.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using G = TGlobalVars;
using Calls = std::vector<std::wstring>;
using testsupport::Narrow;

// Makes a file of a few bytes (and its folders).
void MakeFileAt(const std::wstring& path) {
    ForceDirectories(ExtractFilePath(path));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << Narrow(path);
    DWORD written = 0;
    WriteFile(h, "RIFF", 4, &written, nullptr);
    CloseHandle(h);
}

// The calls that choose the writer's output format.
bool IsFormatCall(const std::wstring& text) {
    for (const wchar_t* prefix : {L"IAudioFile2.SetWav", L"IAudioFile2.SetMp3", L"IAudioFile2.SetOgg",
                                  L"IAudioFile2.SetWma", L"IAudioFile2.CanWrite", L"IAudioFile2LameEnc."})
        if (text.rfind(prefix, 0) == 0) return true;
    return false;
}

class BatchRunFakeTest : public BatchDialogFixture {
protected:
    void TearDown() override {
        SetUniqueFileNameCheck({});
        Application->OnException = nullptr;
        BatchDialogFixture::TearDown();
    }

    std::wstring Source(const std::wstring& relative) {
        MakeFileAt(folder + relative);
        return folder + relative;
    }
    // What the reader says of every source.
    void Reader(int rate, int channels, int bitRate, std::int64_t length = 0) {
        log.AnswerAlways(L"AudioFileR:IAudioFile2.GetFileSampleRate", std::int64_t{rate});
        log.AnswerAlways(L"AudioFileR:IAudioFile2.GetFileChannels", std::int64_t{channels});
        log.AnswerAlways(L"AudioFileR:IAudioFile2.GetFileBitRate", std::int64_t{bitRate});
        log.AnswerAlways(L"AudioFileR:IAudioFile2.GetPcmSampleRate", std::int64_t{rate});
        log.AnswerAlways(L"AudioFileR:IAudioFile2.GetPcmChannels", std::int64_t{channels});
        log.AnswerAlways(L"AudioFileR:IAudioFile2.GetLength", length);
    }
    // The reader's blocks: count blocks of values values each, then the end.
    void Blocks(int count, int values) {
        for (int i = 0; i < count; ++i) log.Answer(L"AudioFileR:IAudioFile2.ReadSamples", SampleArray(values, 0.25f));
    }
    Calls FormatCalls() const {
        Calls calls;
        for (const FakeCall& c : log.calls())
            if ((c.object == L"AudioFileW" || c.object == L"LameEnc") && IsFormatCall(c.Text()))
                calls.push_back(c.Text());
        return calls;
    }
    Calls TextsOf(const wchar_t* object) const { return log.TextsOf(object); }
    void AddCommand(const wchar_t* name) {
        for (int row = 0; row < static_cast<int>(BatchCommands().size()); ++row)
            if (BatchCommands()[static_cast<std::size_t>(row)].Name == std::wstring(name)) batch->AddCommand(row);
    }
    // ConvertFile as a run calls it (a run is going on: not stopped).
    bool Convert(const std::wstring& source, const std::wstring& outputFolder) {
        batch->Stopped = false;
        const bool converted = batch->ConvertFile(source, outputFolder);
        batch->Stopped = true;
        return converted;
    }
    void ToStepThree() {
        batch->PageControl->SetActivePage(batch->TabSheetStep3);
        batch->UpdateActions();
        PumpMessages();
    }
    // Presses "&Finish" as a person would: errors go to the application's
    // handler, which counts them here.
    void Finish() {
        ToStepThree();
        ASSERT_TRUE(batch->ActionNext->Enabled());
        ClickControl(batch->ButtonNext);
        PumpMessages();
    }
    void CountErrors() {
        Application->OnException = [this](TObject*, Exception& e) {
            ++handled;
            lastError = e.Message();
        };
    }
    int handled = 0;
    std::wstring lastError;
};

// ---------------------------------------------------------------------------
// The output format of one file
// ---------------------------------------------------------------------------

struct FormatCase {
    const char* What;
    std::wstring Name;  // the source's name
    int Rate, Channels, BitRate;
    std::function<void(FakeAudioLog&)> Script;  // reader answers beyond the format
    std::function<void()> Settings;             // changes to the defaults
    Calls Expected;
    std::wstring Output;  // the output's name
};

TEST_F(BatchRunFakeTest, TheOutputFormatOfEachSourceAndEachChoice) {
    const auto mp3Accepted = [](bool ok) {
        return [ok](FakeAudioLog& l) { l.AnswerAlways(L"IAudioFile2.CanWriteMp3", ok); };
    };
    const auto oggAccepted = [](bool ok) {
        return [ok](FakeAudioLog& l) { l.AnswerAlways(L"IAudioFile2.CanWriteOgg", ok); };
    };
    const auto none = [](FakeAudioLog&) {};
    const auto same = [] {};
    const auto convertTo = [](int index, std::function<void()> more = [] {}) {
        return [index, more] {
            G::BatchFileFormatUseTheSame = false;
            G::BatchFileFormatIndex = index;
            more();
        };
    };
    std::vector<FormatCase> cases = {
        {"same WAV", L"a.wav", 22050, 1, 352800, none, same, {L"IAudioFile2.SetWavFormatLike(\"@a.wav\")"}, L"a(1).wav"},
        {"same MP3, accepted", L"b.mp3", 32000, 1, 96000, mp3Accepted(true), same,
         {L"IAudioFile2.CanWriteMp3(32000, 96, 1)", L"IAudioFile2.SetMp3CbrFormat(32000, 96, 1)"}, L"b(1).mp3"},
        {"same MP3, refused", L"b.mp3", 32000, 1, 97000, mp3Accepted(false), same,
         {L"IAudioFile2.CanWriteMp3(32000, 97, 1)", L"IAudioFile2.SetMp3CbrFormat(44100, 128, 2)"}, L"b(1).mp3"},
        {"same OGG, accepted", L"c.ogg", 48000, 2, 160000, oggAccepted(true), same,
         {L"IAudioFile2.CanWriteOgg(48000, 2, 160, 0, 0)", L"IAudioFile2.SetOggFormat(48000, 2, 160, 0, 0, -1)"},
         L"c(1).ogg"},
        {"same OGG, refused", L"c.ogg", 48000, 2, 9000000, oggAccepted(false), same,
         {L"IAudioFile2.CanWriteOgg(48000, 2, 9000, 0, 0)", L"IAudioFile2.SetOggFormat(44100, 2, 128, 0, 0, -1)"},
         L"c(1).ogg"},
        {"upper-case WAV: the MP3 settings (preset index 8)", L"A.WAV", 44100, 2, 1411200, none, same,
         {L"IAudioFile2LameEnc.SetPreset(9)", L"IAudioFile2.SetMp3EncoderFormat(LameEnc)"}, L"A.mp3"},
        {"another extension: the MP3 settings", L"d.aiff", 44100, 2, 1411200, none, same,
         {L"IAudioFile2LameEnc.SetPreset(9)", L"IAudioFile2.SetMp3EncoderFormat(LameEnc)"}, L"d.mp3"},
        {"convert to WAV, specified", L"e.mp3", 44100, 2, 128000, none,
         convertTo(0,
                   [] {
                       G::OutputWAVType = 1;
                       G::OutputWAVSampleType = 8;
                       G::OutputWAVMode = 1;
                       G::OutputWAVBitesPerSample = 2;
                   }),
         {L"IAudioFile2.SetWavFormat(48000, 1, 24)"}, L"e.wav"},
        {"convert to MP3, constant rate", L"f.wav", 44100, 2, 1411200, none,
         convertTo(1,
                   [] {
                       G::OutputMP3Type = 1;
                       G::OutputMP3CBRBitRate = 13;
                       G::OutputMP3Mode = 3;
                   }),
         {L"IAudioFile2.SetMp3CbrFormat(44100, 320, 1)"}, L"f.mp3"},
        {"convert to OGG, preset 0", L"g.wav", 44100, 2, 1411200, none,
         convertTo(2, [] { G::OutputOGGPresets = 0; }), {L"IAudioFile2.SetOggFormat(44100, 1, 64, 0, 0, -1)"},
         L"g.ogg"},
        {"convert to WMA, preset 1", L"h.wav", 44100, 2, 1411200, none,
         convertTo(3, [] { G::OutputWMAPresets = 1; }), {L"IAudioFile2.SetWmaProfile(23)"}, L"h.wma"},
    };
    // WMA by the source's bit rate: at each threshold and just above it.
    const struct {
        int upTo, profile, above;
    } wma[] = {{10000, 36, 23}, {34000, 23, 16}, {50000, 16, 13}, {66000, 13, 11}, {98000, 11, 10}, {130000, 10, 8}};
    for (const auto& w : wma)
        for (const int delta : {0, 1})
            cases.push_back({"same WMA", L"w.wma", 44100, 2, w.upTo + delta, none, same,
                             {L"IAudioFile2.SetWmaProfile(" + std::to_wstring(delta ? w.above : w.profile) + L")"},
                             L"w(1).wma"});

    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::string(c.What) + ", bit rate " + std::to_string(c.BitRate));
        SetDefaultSettings();
        G::BatchFileSaveFolderpath = folder + L"out\\";
        c.Settings();
        MakeBatch();
        log = FakeAudioLog();
        Reader(c.Rate, c.Channels, c.BitRate);
        c.Script(log);
        // The output goes beside the source: when the format stays, the
        // source itself holds the name and the output is numbered.
        const std::wstring source = Source(c.Name);
        ASSERT_TRUE(Convert(source, folder));
        Calls expected;
        for (std::wstring call : c.Expected) expected.push_back(StringReplace(call, L"@", folder, rfReplaceAll));
        EXPECT_EQ(FormatCalls(), expected);
        const Calls writer = TextsOf(L"AudioFileW");
        EXPECT_NE(std::find(writer.begin(), writer.end(), L"IAudioFile2.CreateOutputFile(\"" + folder + c.Output + L"\", 0)"),
                  writer.end())
            << "output " << Narrow(c.Output);
        RemoveFile(source);
    }
}

// The folder the output goes to: the save folder only when "save to" is
// chosen and it names an existing folder (spaces around it trimmed).
TEST_F(BatchRunFakeTest, TheOutputFolder) {
    ForceDirectories(folder + L"out");
    MakeFileAt(folder + L"plain.txt");
    const std::wstring source = folder + L"in\\";
    const struct {
        const char* What;
        bool Same;
        std::wstring Chosen;
        std::wstring Expected;
    } cases[] = {
        {"same folder", true, folder + L"out\\", source},
        {"save to", false, folder + L"out\\", folder + L"out\\"},
        {"save to, spaces around", false, L"  " + folder + L"out  ", folder + L"out"},
        {"save to an empty text", false, L"   ", source},
        {"save to a missing folder", false, folder + L"missing\\", source},
        {"save to a file", false, folder + L"plain.txt", source},
    };
    MakeBatch();
    for (const auto& c : cases) {
        G::BatchFileSaveFolderUseTheSame = c.Same;
        G::BatchFileSaveFolderpath = c.Chosen;
        EXPECT_EQ(batch->OutputFolderFor(source), c.Expected) << c.What;
    }

    // Through a run: the output is made in the save folder.
    G::BatchFileSaveFolderpath = folder + L"out";
    G::BatchFileSaveFolderUseTheSame = false;
    MakeBatch();
    Reader(44100, 2, 1411200);
    batch->AddFile(Source(L"in\\song.wav"));
    Finish();
    ExpectAllConverted(1);
    const Calls writer = TextsOf(L"AudioFileW");
    EXPECT_NE(std::find(writer.begin(), writer.end(),
                        L"IAudioFile2.CreateOutputFile(\"" + folder + L"out\\song.wav\", 0)"),
              writer.end());
    EXPECT_EQ(batch->ListViewFiles->Items()->Count(), 0);
    EXPECT_EQ(batch->ModalResult(), mrOk);
}

// With a command, a mono source's blocks reach the writer as the two
// channels the chain makes of them, and the writer is told so before the
// first block; without one the reader's format stands.
TEST_F(BatchRunFakeTest, TheWritersInputFormatIsWhatTheChainGives) {
    for (const bool withCommand : {false, true}) {
        SCOPED_TRACE(withCommand ? "Amplify" : "no command");
        MakeBatch();
        log = FakeAudioLog();
        if (withCommand) AddCommand(L"Amplify");
        Reader(8000, 1, 128000);
        Blocks(2, 8000);
        const std::wstring source = Source(L"mono.wav");
        ASSERT_TRUE(Convert(source, folder + L"out\\"));
        const Calls writer = TextsOf(L"AudioFileW");
        Calls expected = {L"IAudioFile2.SetWavFormatLike(\"" + source + L"\")",
                          L"IAudioFile2.SetInputFormat(8000, 1)",
                          L"IAudioFile2.CreateOutputFile(\"" + folder + L"out\\mono.wav\", 0)",
                          L"IAudioFile2.SetInputFormat(8000, 1)"};
        if (withCommand) expected.push_back(L"IAudioFile2.SetInputFormat(8000, 2)");
        for (int i = 0; i < 2; ++i)
            expected.push_back(withCommand ? L"IAudioFile2.WriteSamples([])" : L"IAudioFile2.WriteSamples([8000 values])");
        expected.push_back(L"IAudioFile2.CloseFile()");
        EXPECT_EQ(writer, expected);
        // The chain was opened at the reader's rate.
        const Calls transform = TextsOf(L"AudioTransform");
        EXPECT_NE(std::find(transform.begin(), transform.end(), L"IAudioTransform2.SetSampleRate(8000)"),
                  transform.end());
    }
}

// ---------------------------------------------------------------------------
// Progress
// ---------------------------------------------------------------------------

// The file's bar is computed in 64 bits (a reported length of 30,000,000
// frames: the bar reads 50 halfway and stays within 0..100), and a reader
// that reports a length of 0 leaves it at 0 until the end.
TEST_F(BatchRunFakeTest, TheFileBarOnLongAndLengthlessSources) {
    const struct {
        const char* What;
        std::int64_t Length;
        int Blocks;
        int HalfwayPercent;  // after Blocks / 2 blocks
    } cases[] = {
        {"30,000,000 frames", 30000000, 80, 50},
        {"length 0", 0, 6, 0},
    };
    constexpr int kRate = 375000;  // mono: one block is 375,000 frames
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        log = FakeAudioLog();
        MakeBatch();
        Reader(kRate, 1, kRate * 16, c.Length);
        const std::wstring source = Source(L"long.wav");
        std::vector<int> bars;
        std::vector<std::wstring> statuses;
        int reads = 0;
        log.OnCall(L"AudioFileR:IAudioFile2.ReadSamples", [&] {
            // The bar as the previous block left it.
            if (reads > 0) {
                bars.push_back(batch->ProgressBar->Position());
                statuses.push_back(batch->LabelLabelStatus->Caption());
            }
            if (reads++ < c.Blocks) log.Answer(L"AudioFileR:IAudioFile2.ReadSamples", SampleArray(kRate, 0.1f));
        });
        ASSERT_TRUE(Convert(source, folder));
        ASSERT_EQ(bars.size(), static_cast<std::size_t>(c.Blocks));
        EXPECT_EQ(bars[static_cast<std::size_t>(c.Blocks / 2 - 1)], c.HalfwayPercent);
        EXPECT_EQ(statuses[static_cast<std::size_t>(c.Blocks / 2 - 1)],
                  L"Status = " + std::to_wstring(c.HalfwayPercent) + L"%");
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_GE(bars[i], 0) << "block " << i;
            EXPECT_LE(bars[i], 100) << "block " << i;
            if (i > 0) {
                EXPECT_GE(bars[i], bars[i - 1]) << "block " << i;
            }
            if (c.Length == 0) {
                EXPECT_EQ(bars[i], 0) << "block " << i;
            }
        }
        // At rest again after the file.
        EXPECT_EQ(batch->ProgressBar->Position(), 0);
        EXPECT_EQ(batch->LabelLabelStatus->Caption(), L"Status = 0%");
        EXPECT_EQ(batch->LabelProcessFileName->Caption(), L"...");
        RemoveFile(source);
    }
}

// Behind the summary at the end of a run no file is being worked on: the
// file's bar and both its labels are cleared (they were left at "..." and
// "Status = 0%" below "Batch = 100%"), whether the last file converted or
// failed. The next run starts from the designed texts.
TEST_F(BatchRunFakeTest, TheFilesRowIsClearedBehindTheSummary) {
    const struct {
        const char* What;
        bool LastFails;
        std::wstring Summary;
    } cases[] = {
        {"every file converted", false, L"Encoding finished.\r\n\r\n2 file(s) converted, 0 skipped, 0 failed."},
        {"the last file failed", true,
         L"Encoding finished. 1 file(s) not been encoded.\r\n\r\n1 file(s) converted, 0 skipped, 1 failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        log = FakeAudioLog();
        MakeBatch();
        Reader(8000, 2, 256000, 16000);
        batch->AddFile(Source(L"first.wav"));
        const std::wstring last = Source(L"last.wav");
        batch->AddFile(last);
        if (c.LastFails) RemoveFile(last);
        Blocks(1, 16000);
        const std::size_t before = script.MessageBoxes().size();
        expectedBoxes = before + (c.LastFails ? 3 : 1);
        Finish();
        const auto& boxes = script.MessageBoxes();
        ASSERT_EQ(boxes.size(), expectedBoxes);
        EXPECT_EQ(boxes.back().Text, c.Summary);
        EXPECT_EQ(batch->ProgressBar->Position(), 0);
        EXPECT_EQ(batch->LabelProcessFileName->Caption(), L"");
        EXPECT_EQ(batch->LabelLabelStatus->Caption(), L"");
        if (!c.LastFails) continue;

        // Finish again: the first block is read under the designed texts.
        MakeFileAt(last);
        std::vector<std::wstring> shown;
        log.OnCall(L"AudioFileR:IAudioFile2.ReadSamples", [&] {
            if (shown.empty())
                shown = {batch->LabelProcessFileName->Caption(), batch->LabelLabelStatus->Caption()};
        });
        ++expectedBoxes;
        Finish();
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"...", L"Status = 0%"}));
        EXPECT_EQ(batch->ModalResult(), mrOk);
    }
}

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

// An error in the block loop (the reader failing on the second block, or
// the writer failing) ends the run through the application's handler, with
// the reader closed and the writer ended without completing its file; the
// dialog is idle again and a second Finish converts the files.
TEST_F(BatchRunFakeTest, AnErrorInTheBlockLoopClosesBothAndEndsTheRun) {
    const struct {
        const char* What;
        const wchar_t* Failing;
        int Call;  // which call of it fails (1 = the first)
    } cases[] = {
        {"the reader on its second block", L"AudioFileR:IAudioFile2.ReadSamples", 2},
        {"the writer", L"AudioFileW:IAudioFile2.WriteSamples", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        log = FakeAudioLog();
        MakeBatch();
        CountErrors();
        handled = 0;
        Reader(8000, 2, 256000);
        batch->AddFile(Source(L"one.wav"));
        batch->AddFile(Source(L"two.wav"));
        log.AnswerAlways(L"AudioFileR:IAudioFile2.ReadSamples", SampleArray(16000, 0.5f));
        int calls = 0;
        const std::wstring failing = c.Failing;
        log.OnCall(failing, [&] {
            if (++calls == c.Call) log.Fail(failing, L"the disk went away");
        });
        Finish();

        EXPECT_EQ(handled, 1);
        EXPECT_EQ(lastError, L"the disk went away");
        const Calls reader = TextsOf(L"AudioFileR");
        const Calls writer = TextsOf(L"AudioFileW");
        ASSERT_FALSE(reader.empty());
        ASSERT_FALSE(writer.empty());
        EXPECT_EQ(reader.back(), L"IAudioFile2.CloseFile()");
        EXPECT_EQ(writer.back(), L"IAudioFile2.AbandonFile()");
        EXPECT_EQ(std::count(writer.begin(), writer.end(), L"IAudioFile2.CloseFile()"), 0)
            << "the half-written file is not completed";
        EXPECT_EQ(log.Count(L"IAudioInformation2.WriteTags"), 0);
        // Idle again, both files still listed, nothing converted.
        EXPECT_TRUE(batch->Stopped);
        EXPECT_FALSE(batch->GroupBoxProcessing->Visible());
        EXPECT_EQ(batch->ListViewFiles->Items()->Count(), 2);
        EXPECT_EQ(batch->LabelBatch->Caption(), L"Batch = 0%");
        EXPECT_EQ(batch->ModalResult(), mrNone);
        EXPECT_TRUE(batch->ComboBoxFormat->Enabled() == batch->RadioButtonutputFormatConvertTo->Checked());
        EXPECT_TRUE(batch->ButtonCancel->Enabled());
        EXPECT_TRUE(batch->ButtonNext->Default());

        // Finish again: both files convert.
        log.OnCall(failing, [] {});
        calls = 1000;
        log.AnswerAlways(L"AudioFileR:IAudioFile2.ReadSamples", SampleArray());
        Finish();
        ExpectAllConverted(2);
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(batch->ListViewFiles->Items()->Count(), 0);
        EXPECT_EQ(batch->ModalResult(), mrOk);
        EXPECT_EQ(log.Count(L"IAudioInformation2.WriteTags"), 2);
    }
}

// Without a free name in the output folder the file fails as an output that
// cannot be made (named without a number), nothing is written over, the
// reader lets the source go, and the run goes on to the next file.
TEST_F(BatchRunFakeTest, NoFreeOutputNameFailsTheFileAndTheRunGoesOn) {
    MakeBatch();
    Reader(44100, 2, 1411200);
    batch->AddFile(Source(L"full.wav"));
    batch->AddFile(Source(L"other.wav"));
    // Every candidate for "full" exists.
    SetUniqueFileNameCheck([](const std::wstring& path) { return ExtractFileName(path).rfind(L"full", 0) == 0; });
    script.AnswerMessageBox(IDOK);
    script.AnswerMessageBox(IDOK);
    script.AnswerMessageBox(IDOK);
    expectedBoxes = 3;
    Finish();
    const auto& boxes = script.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].Text, L"An error occurred while creating file \"" + folder + L"full.wav\"");
    EXPECT_EQ(boxes[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(boxes[1].Text, L"Something wasn't as expected! At least one error occurred while processing file: \"" +
                                 folder + L"full.wav\"");
    EXPECT_EQ(boxes[2].Text,
              L"Encoding finished. 1 file(s) not been encoded.\r\n\r\n1 file(s) converted, 0 skipped, 1 failed.");
    EXPECT_EQ(boxes[2].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    const Calls writer = TextsOf(L"AudioFileW");
    EXPECT_EQ(std::count_if(writer.begin(), writer.end(),
                            [](const std::wstring& t) { return t.rfind(L"IAudioFile2.CreateOutputFile", 0) == 0; }),
              1)
        << "only the other file's output";
    EXPECT_NE(std::find(writer.begin(), writer.end(), L"IAudioFile2.CreateOutputFile(\"" + folder + L"other.wav\", 0)"),
              writer.end());
    // The reader closed the refused file before the next one was opened.
    const Calls reader = TextsOf(L"AudioFileR");
    const auto firstOpen = std::find(reader.begin(), reader.end(), L"IAudioFile2.OpenForReading(\"" + folder + L"full.wav\", 0, 1)");
    ASSERT_NE(firstOpen, reader.end());
    const auto secondOpen = std::find(reader.begin(), reader.end(), L"IAudioFile2.OpenForReading(\"" + folder + L"other.wav\", 0, 1)");
    ASSERT_NE(secondOpen, reader.end());
    EXPECT_NE(std::find(firstOpen, secondOpen, L"IAudioFile2.CloseFile()"), secondOpen);
    ASSERT_EQ(batch->ListViewFiles->Items()->Count(), 1);
    EXPECT_EQ(batch->ListViewFiles->Items()->Item(0)->Caption(), L"full.wav");
    EXPECT_EQ(batch->Step(), 1);
}

// Stopping: Cancel asks, No goes on, Yes ends the file as failed after its
// block, its output is deleted and the run ends.
TEST_F(BatchRunFakeTest, CancelAsksAndYesStopsAfterTheBlock) {
    MakeBatch();
    Reader(8000, 2, 256000);
    batch->AddFile(Source(L"first.wav"));
    batch->AddFile(Source(L"second.wav"));
    const std::wstring output = folder + L"first(1).wav";
    // The source itself holds the name: the output is numbered.
    log.AnswerAlways(L"AudioFileR:IAudioFile2.ReadSamples", SampleArray(16000, 0.5f));
    int reads = 0;
    // The writer fake makes no file: the output is made when it "closes".
    log.OnCall(L"AudioFileW:IAudioFile2.CloseFile", [&] { MakeFileAt(output); });
    log.OnCall(L"AudioFileR:IAudioFile2.ReadSamples", [&] {
        ++reads;
        if (reads == 2 || reads == 3) ClickControl(batch->ButtonCancelConverting);
    });
    script.AnswerMessageBox(IDNO);
    script.AnswerMessageBox(IDYES);
    script.AnswerMessageBox(IDOK);
    expectedBoxes = 3;
    Finish();
    const auto& boxes = script.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].Text, L"Really want to stop convertion?");
    EXPECT_EQ(boxes[0].Buttons(), static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes[0].Icon(), static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(boxes[1].Text, L"Really want to stop convertion?");
    EXPECT_EQ(boxes[2].Text, L"Something wasn't as expected! At least one error occurred while processing file: \"" +
                                 folder + L"first.wav\"");
    EXPECT_EQ(reads, 3) << "the file ends after the block during which Yes was answered";
    EXPECT_FALSE(FileExists(output)) << "the stopped file's output is deleted";
    EXPECT_EQ(log.Count(L"IAudioInformation2.WriteTags"), 0);
    // The second file was not started; the stopped one went to the end.
    ASSERT_EQ(batch->ListViewFiles->Items()->Count(), 2);
    EXPECT_EQ(batch->ListViewFiles->Items()->Item(0)->Caption(), L"second.wav");
    EXPECT_EQ(batch->ListViewFiles->Items()->Item(1)->Caption(), L"first.wav");
    EXPECT_TRUE(batch->Stopped);
    EXPECT_EQ(batch->ModalResult(), mrNone);
}

}  // namespace
