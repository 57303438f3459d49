// The Record command with the recording window scripted: the rate and
// channel rules, the New Sample dialog without a document, the recording
// file (deleted before the window, after a cancel; kept and inserted on OK;
// in the system's temporary folder when the set one cannot be made), a
// missing file, and the welcome dialog's choice 2; and end to end, a tone
// recorded from the null sink's monitor into the document.
#include <windows.h>
#include <mmsystem.h>

#include <cmath>
#include <numbers>

#include "app/mainrecord.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "appshell_test_util.h"
#include "audioops/recordcontrol.h"
#include "engine/playback/wavestream.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/fileutils.h"
#include "tests/support/testaudio.h"
#include "tests/support/testsupport.h"

namespace {

class RecordCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        TGlobalVars::TempFolder = Scratch() + L"temp\\";
    }
    // The window writes a file of a few bytes where it was told to.
    static void WriteRecording() {
        HANDLE h = CreateFileW(TGlobalVars::RecordingFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                               nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, "RIFF", 4, &written, nullptr);
        CloseHandle(h);
    }
    // Opens a document of that rate and channel count.
    void OpenWith(int rate, int channels) {
        OpenDocument(Touch(L"doc.wav"));
        log.AnswerAlways(L"IAudioEditor2FileInfo.GetSampleRate", std::int64_t{rate});
        log.AnswerAlways(L"IAudioEditor2FileInfo.GetChannels", std::int64_t{channels});
    }
};

TEST_F(RecordCommandTest, TheWindowRecordsAtTheDocumentsFormatWithinTheRules) {
    struct Case {
        const char* name;
        int rate, channels;      // the document's
        int wantRate, wantChannels;
    };
    const Case cases[] = {
        {"96000 Hz records at 48000", 96000, 2, 48000, 2},
        {"44056 Hz is not accepted", 44056, 2, 44100, 2},
        {"six channels record in stereo", 44100, 6, 44100, 2},
        {"mono 22050 as it is", 22050, 1, 22050, 1},
        {"6000 Hz as it is", 6000, 1, 6000, 1},
        {"48000 Hz as it is", 48000, 2, 48000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWith(c.rate, c.channels);
        int shownRate = 0, shownChannels = 0;
        dialogs.record = [&](int& rate, int& channels) {
            shownRate = rate;
            shownChannels = channels;
            return false;
        };
        Run(L"ActionRecord");
        EXPECT_EQ(shownRate, c.wantRate);
        EXPECT_EQ(shownChannels, c.wantChannels);
    }
}

TEST_F(RecordCommandTest, WithoutADocumentTheDefaultsOrTheNewSampleChoiceAreUsed) {
    TGlobalVars::OP_DefSample = 32000;
    TGlobalVars::OP_DefChannel = 1;
    TGlobalVars::DefNewFileSampleRate = 5;
    std::vector<std::pair<int, int>> shown;
    dialogs.record = [&](int& rate, int& channels) {
        shown.emplace_back(rate, channels);
        return false;
    };
    // Without the prompt: the window at once with the defaults.
    TGlobalVars::OP_PromptNewFile = false;
    Run(L"ActionRecord");
    EXPECT_TRUE(dialogs.newFileShownWith.empty());
    // With it: New Sample as designed (nothing preset, nothing stored); its
    // 96000 Hz mono records at 48000.
    TGlobalVars::OP_PromptNewFile = true;
    dialogs.newFileRateIndex = 0;
    dialogs.newFileChannels = 1;
    Run(L"ActionRecord");
    ASSERT_EQ(dialogs.newFileShownWith.size(), 1u);
    EXPECT_EQ(dialogs.newFileShownWith[0], std::make_pair(-1, 0));
    EXPECT_EQ(TGlobalVars::DefNewFileSampleRate, 5);
    // Cancelled: no window.
    dialogs.newFileOk = false;
    Run(L"ActionRecord");
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{32000, 1}, {48000, 1}}));
}

TEST_F(RecordCommandTest, TheFileIsDeletedBeforeTheWindowAndAfterACancel) {
    OpenWith(44100, 2);
    ForceDirectories(TGlobalVars::TempFolder);
    const std::wstring file = TGlobalVars::TempFolder + L"Recording.wav";
    TGlobalVars::RecordingFile = file;
    WriteRecording();
    bool existedAtShow = true;
    dialogs.record = [&](int&, int&) {
        existedAtShow = FileExists(TGlobalVars::RecordingFile);
        WriteRecording();
        return false;
    };
    Run(L"ActionRecord");
    EXPECT_EQ(TGlobalVars::RecordingFile, file);
    EXPECT_FALSE(existedAtShow);
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(log.Count(L"IAudioEditor2.InsertFile"), 0);
    EXPECT_EQ(form->EditorTag(), 11);
}

TEST_F(RecordCommandTest, OkInsertsAtTheCursorAndMarksTheDocumentModified) {
    OpenWith(44100, 2);
    dialogs.record = [&](int&, int&) {
        WriteRecording();
        return true;
    };
    Run(L"ActionRecord");
    const std::wstring file = TGlobalVars::TempFolder + L"Recording.wav";
    EXPECT_EQ(LastCall(L"IAudioEditor2.InsertFile"), L"IAudioEditor2.InsertFile(\"" + file + L"\")");
    EXPECT_EQ(form->EditorTag(), 10);
    EXPECT_TRUE(FileExists(file)) << "kept until the next recording";
}

TEST_F(RecordCommandTest, OkWithoutADocumentMakesUntitledInTheWindowsFinalFormat) {
    TGlobalVars::OP_PromptNewFile = false;
    TGlobalVars::OP_DefSample = 96000;
    TGlobalVars::OP_DefChannel = 2;
    dialogs.record = [&](int& rate, int& channels) {
        EXPECT_EQ(rate, 48000);
        channels = 1;  // as the window left them
        WriteRecording();
        return true;
    };
    Run(L"ActionRecord");
    EXPECT_EQ(LastCall(L"IAudioEditor2.NewFile"), L"IAudioEditor2.NewFile(48000, 1)");
    EXPECT_EQ(form->FFileName, L"Untitled");
    EXPECT_EQ(log.Count(L"IAudioEditor2.InsertFile"), 1);
    EXPECT_EQ(form->EditorTag(), 10);
}

TEST_F(RecordCommandTest, AMissingRecordingFileIsReportedAndChangesNothing) {
    OpenWith(44100, 2);
    TDialogScript script;
    dialogs.record = [&](int&, int&) { return true; };
    Run(L"ActionRecord");
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"The recording file was not found.");
    EXPECT_EQ(log.Count(L"IAudioEditor2.InsertFile"), 0);
    EXPECT_EQ(form->EditorTag(), 11);
}

TEST_F(RecordCommandTest, ATempFolderThatCannotBeMadeRecordsIntoTheSystemsTemporaryFolder) {
    OpenWith(44100, 2);
    // A regular file where a parent folder would have to be.
    const std::wstring blocker = Touch(L"blocker");
    TGlobalVars::TempFolder = blocker + L"\\temp\\";
    dialogs.record = [&](int&, int&) { return false; };
    Run(L"ActionRecord");
    EXPECT_EQ(TGlobalVars::RecordingFile, AddTrailingBackslash(TempPath()) + L"Recording.wav");
    EXPECT_FALSE(DirectoryExists(TGlobalVars::TempFolder));
    // A folder that can be made is made, with its parents.
    TGlobalVars::TempFolder = Scratch() + L"a\\b\\temp\\";
    Run(L"ActionRecord");
    EXPECT_EQ(TGlobalVars::RecordingFile, Scratch() + L"a\\b\\temp\\Recording.wav");
    EXPECT_TRUE(DirectoryExists(TGlobalVars::TempFolder));
}

TEST_F(RecordCommandTest, TheWelcomeDialogsSecondChoiceRecords) {
    int shown = 0;
    TGlobalVars::OP_PromptNewFile = false;
    dialogs.record = [&](int&, int&) {
        ++shown;
        return false;
    };
    dialogs.welcomeOk = true;
    dialogs.welcomeChoice = 2;
    form->ShowWelcome();
    EXPECT_EQ(shown, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// End to end: the real editor, recorder, writer and window on the null
// sink's monitor
// ---------------------------------------------------------------------------

namespace {

class RecordEndToEndTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        realEditor = true;
        Make();
        TGlobalVars::TempFolder = Scratch() + L"temp\\";
    }
};

// The size of a file, 0 when it cannot be read.
std::uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// The RMS and frequency of the loudest 100 ms of a stereo take at 44100 Hz.
std::pair<double, double> LoudestTenth(const SampleArray& take) {
    constexpr std::size_t kTenth = 2 * 4410;
    double bestRms = 0, frequency = 0;
    for (std::size_t at = 0; at + kTenth <= take.size(); at += kTenth) {
        const SampleArray part(take.begin() + static_cast<std::ptrdiff_t>(at),
                               take.begin() + static_cast<std::ptrdiff_t>(at + kTenth));
        const double rms = testaudio::Rms(part, 2);
        if (rms > bestRms) {
            bestRms = rms;
            frequency = testaudio::ToneFrequency(part, 2, 44100);
        }
    }
    return {bestRms, frequency};
}

TEST_F(RecordEndToEndTest, RecordATonePlayedIntoTheSinkAndKeepItInTheDocument) {
    ASSERT_TRUE(testsupport::RunOnMachine("pactl set-sink-volume @DEFAULT_SINK@ 100% && "
                                          "pactl set-source-volume @DEFAULT_SOURCE@ 100%"));
    const std::wstring silence = Scratch() + L"silence.wav";
    testaudio::WriteWav(silence, testaudio::WavEncoding::S16, 44100, 2, SampleArray(2 * 44100, 0.0f));
    ASSERT_TRUE(form->OpenAudioFile(silence));
    IAudioEditor2& editor = form->AudioEditor();
    const std::int64_t cursor = editor.GetPosition().GetCursorPosition();
    dialogs.record = [this](int& rate, int& channels) { return RunRecordControlDialog(form, rate, channels); };
    bool drove = false;
    PostCall([&] {
        auto* window = dynamic_cast<TRecordControlForm*>(form->FindComponent(L"RecordControlForm"));
        ASSERT_NE(window, nullptr);
        drove = true;
        window->ActionRecord->Execute();
        EXPECT_TRUE(window->Recording);
        // Under Wine the device may deliver only a second or two after the
        // start: the tone plays once the file has begun to grow.
        const std::wstring& file = TGlobalVars::RecordingFile;
        ASSERT_TRUE(testsupport::PumpUntil([&] { return FileSize(file) > 44; }, 15000)) << "nothing recorded";
        const DWORD began = GetTickCount() - static_cast<DWORD>((FileSize(file) - 44) * 1000 / 176400);
        // 1 s of a 1 kHz tone at half of full scale, played by the sound
        // server's own player (wave out may fall behind on a loaded machine).
        const std::wstring tone = Scratch() + L"tone.wav";
        testaudio::WriteWav(tone, testaudio::WavEncoding::S16, 44100, 2, testaudio::Tone(44100, 2, 44100, 1000.0));
        ASSERT_TRUE(testsupport::RunOnMachine("paplay '" + testsupport::UnixPath(tone) + "'", 20000));
        // The file (whose header the writer keeps current) then holds
        // everything up to a moment after the tone, 176400 bytes a second.
        const double seconds = (GetTickCount() - began) / 1000.0 + 0.3;
        EXPECT_TRUE(testsupport::PumpUntil([&] { return FileSize(file) >= 44 + seconds * 176400; }, 20000))
            << "the recording did not grow to " << seconds << " s";
        window->ActionKeep->Execute();
    });
    Run(L"ActionRecord");
    ASSERT_TRUE(drove);
    EXPECT_EQ(form->EditorTag(), 10);
    const std::int64_t recorded = editor.GetPosition().GetLength() - 44100;
    ASSERT_GT(recorded, 44100) << "more than the tone recorded";
    const SampleArray take = editor.GetSamplesFrom(cursor, recorded);
    const auto [rms, frequency] = LoudestTenth(take);
    EXPECT_GT(rms, 0.2) << "the tone's RMS is about 0.35";
    EXPECT_NEAR(frequency, 1000.0, 50.0);
    // The silence goes on after the take.
    const SampleArray after = editor.GetSamplesFrom(cursor + recorded, 4410);
    EXPECT_LT(testaudio::Rms(after, 2), 0.01);
}

}  // namespace
