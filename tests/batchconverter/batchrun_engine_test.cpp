// The batch run with the real engine on generated audio: failures reported
// one by one and retried, numbered output names, tags in every output
// format, the progress texts, stopping, the command chain (mono sources,
// Echo as the editor applies it, Normalize with its measuring pass, a
// Convert command over the format settings), an empty source, and an error
// inside the block loop that leaves no stray file behind.
#include "appmodel/effecttable.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/batchcommands.h"
#include "audioops/batchconverter.h"
#include "batchdialogfixture.h"
#include "engine/document/audiofile.h"
#include "engine/document/audioinformation.h"
#include "engine/editor/audioeditor.h"
#include "engine/effects/audiotransform.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/testaudio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using G = TGlobalVars;
using testsupport::Narrow;

// The engine's reader or writer with hooks before its reads, writes and
// opens (a hook may raise to stand for a failing disk).
class SpyAudioFile2 : public IAudioFile2 {
public:
    std::function<void()> BeforeRead, BeforeWrite, BeforeOpen;
    int Opens = 0;

    void OpenForReading(const std::wstring& f, int format, int mode) override {
        ++Opens;
        if (BeforeOpen) BeforeOpen();
        file_.OpenForReading(f, format, mode);
    }
    int GetFileChannels() override { return file_.GetFileChannels(); }
    int GetFileSampleRate() override { return file_.GetFileSampleRate(); }
    int GetFileBitRate() override { return file_.GetFileBitRate(); }
    std::int64_t GetLength() override { return file_.GetLength(); }
    SampleArray ReadSamples(int count) override {
        if (BeforeRead) BeforeRead();
        return file_.ReadSamples(count);
    }
    int GetPcmChannels() override { return file_.GetPcmChannels(); }
    int GetPcmSampleRate() override { return file_.GetPcmSampleRate(); }
    void SetInputFormat(int r, int c) override { file_.SetInputFormat(r, c); }
    void SetWavFormat(int r, int c, int b) override { file_.SetWavFormat(r, c, b); }
    void SetWavFormatLike(const std::wstring& f) override { file_.SetWavFormatLike(f); }
    void SetMp3CbrFormat(int r, int k, int c) override { file_.SetMp3CbrFormat(r, k, c); }
    void SetMp3EncoderFormat(IAudioFile2LameEnc& e) override { file_.SetMp3EncoderFormat(e); }
    void SetOggFormat(int r, int c, int k, int mn, int mx, int q) override { file_.SetOggFormat(r, c, k, mn, mx, q); }
    void SetWmaProfile(int p) override { file_.SetWmaProfile(p); }
    bool CanWriteMp3(int r, int k, int c) override { return file_.CanWriteMp3(r, k, c); }
    bool CanWriteOgg(int r, int c, int k, int mn, int mx) override { return file_.CanWriteOgg(r, c, k, mn, mx); }
    void CreateOutputFile(const std::wstring& f, int flags) override { file_.CreateOutputFile(f, flags); }
    void WriteSamples(const SampleArray& d) override {
        if (BeforeWrite) BeforeWrite();
        file_.WriteSamples(d);
    }
    void CloseFile() override { file_.CloseFile(); }
    void AbandonFile() override { file_.AbandonFile(); }
    void SetOptionFlag(bool f) override { file_.SetOptionFlag(f); }

private:
    TAudioFile2 file_;
};

// A file read back whole by the editor.
struct Decoded {
    int Rate = 0, Channels = 0;
    std::wstring Description;
    SampleArray Samples;
    std::wstring Title, Artist, Album, Comment;
    std::int64_t Frames() const { return Channels ? static_cast<std::int64_t>(Samples.size()) / Channels : 0; }
};

Decoded Decode(const std::wstring& path) {
    TAudioEditor2 editor;
    editor.OpenFile(path, 0);
    IAudioEditor2FileInfo& info = editor.GetFileInfo();
    return {info.GetSampleRate(), info.GetChannels(), info.GetFormatDescription(), testaudio::Contents(editor.document()),
            info.GetTitle(), info.GetArtist(), info.GetAlbum(), info.GetComment()};
}

float Peak(const SampleArray& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

// The names of the files in folder (not its subfolders), sorted.
std::set<std::wstring> FilesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder), ec))
        if (entry.is_regular_file()) names.insert(entry.path().filename().wstring());
    return names;
}

constexpr double k16BitStep = 1.0 / 32768.0;

class BatchRunEngineTest : public BatchDialogFixture {
protected:
    void SetUp() override {
        BatchDialogFixture::SetUp();
        out = folder + L"out\\";
        ForceDirectories(out);
        G::BatchFileSaveFolderUseTheSame = false;
        G::BatchFileSaveFolderpath = out;
    }
    void TearDown() override {
        Application->OnException = nullptr;
        BatchDialogFixture::TearDown();
    }

    // The dialog with the engine's components, the reader and the writer
    // behind spies.
    void MakeEngineBatch() {
        TBatchComponents components;
        auto r = std::make_unique<SpyAudioFile2>();
        auto w = std::make_unique<SpyAudioFile2>();
        reader = r.get();
        writer = w.get();
        components.AudioFileR = std::move(r);
        components.AudioFileW = std::move(w);
        components.AudioTransform = std::make_unique<TAudioTransform2>();
        components.LameEnc = std::make_unique<TAudioFile2LameEnc>();
        components.AudioInformation = std::make_unique<TAudioInformation2>();
        MakeBatch(std::move(components));
    }
    // A 16-bit WAV of samples in the test's folder; its path.
    std::wstring Wav(const std::wstring& name, int rate, int channels, const SampleArray& samples) {
        const std::wstring path = folder + name;
        testaudio::WriteWav(std::filesystem::path(path), testaudio::WavEncoding::S16, rate, channels, samples);
        return path;
    }
    std::wstring Tone(const std::wstring& name, double seconds, double frequency, int channels = 2, int rate = 44100) {
        return Wav(name, rate, channels,
                   testaudio::Tone(rate, channels, static_cast<std::int64_t>(seconds * rate), frequency, 0.4));
    }
    // Appends the command named name with values.
    void AddCommand(const wchar_t* name, const TEffectValues& values) {
        const auto& commands = BatchCommands();
        for (std::size_t row = 0; row < commands.size(); ++row) {
            if (commands[row].Name != std::wstring(name)) continue;
            batch->AddCommand(static_cast<int>(row));
            TListItem* item = batch->ListViewCommand->Items()->Item(batch->ListViewCommand->Items()->Count() - 1);
            TObject* old = static_cast<TObject*>(item->Data());
            item->SetData(commands[row].Make(values));
            TObject::Free(old);
            return;
        }
        ADD_FAILURE() << "no command " << Narrow(name);
    }
    void ConvertTo(int index) {
        G::BatchFileFormatUseTheSame = false;
        G::BatchFileFormatIndex = index;
    }
    void Finish() {
        batch->PageControl->SetActivePage(batch->TabSheetStep3);
        batch->UpdateActions();
        PumpMessages();
        ASSERT_TRUE(batch->ActionNext->Enabled());
        ClickControl(batch->ButtonNext);
        PumpMessages();
    }
    std::vector<std::wstring> Listed() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < batch->ListViewFiles->Items()->Count(); ++i)
            names.push_back(batch->ListViewFiles->Items()->Item(i)->Caption());
        return names;
    }
    std::vector<std::wstring> Boxes() const {
        std::vector<std::wstring> texts;
        for (const auto& box : script.MessageBoxes()) texts.push_back(box.Text);
        return texts;
    }

    std::wstring out;
    SpyAudioFile2* reader = nullptr;
    SpyAudioFile2* writer = nullptr;
};

std::wstring Transforming(const std::wstring& path) {
    return L"An error occurred while transforming file:\r\n\r\nThe file \"" + path +
           L"\" is damaged or the format is not supported.";
}
std::wstring Failed(const std::wstring& path) {
    return L"Something wasn't as expected! At least one error occurred while processing file: \"" + path + L"\"";
}

// ---------------------------------------------------------------------------
// Files that fail, numbered names, tags
// ---------------------------------------------------------------------------

// Three files, the second refused by the reader: it is reported, moved to
// the end and alone on step 1; the others are converted (and the first's
// output is not deleted by the second's failure); Finish again retries it.
TEST_F(BatchRunEngineTest, AFileTheReaderRefusesFailsAloneAndIsRetried) {
    ConvertTo(1);
    G::OutputMP3Type = 1;  // constant 128 kbit/s, stereo
    G::OutputMP3CBRBitRate = 8;
    G::OutputMP3Mode = 0;
    MakeEngineBatch();
    const std::wstring a = Tone(L"a.wav", 1.5, 440);
    const std::wstring b = folder + L"b.wav";
    testaudio::WriteBytes(std::filesystem::path(b), {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'});
    const std::wstring c = Tone(L"c.wav", 1.5, 880);
    for (const auto& path : {a, b, c}) batch->AddFile(path);
    ASSERT_EQ(Listed().size(), 3u);
    for (int i = 0; i < 3; ++i) script.AnswerMessageBox(IDOK);
    expectedBoxes = 3;
    Finish();

    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{Transforming(b), Failed(b),
                                                  L"Encoding finished. 1 file(s) not been encoded.\r\n\r\n"
                                                  L"2 file(s) converted, 0 skipped, 1 failed."}));
    EXPECT_EQ(script.MessageBoxes()[2].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(FilesIn(out), (std::set<std::wstring>{L"a.mp3", L"c.mp3"})) << "no other file in the output folder";
    for (const auto& [name, frequency] : {std::pair<std::wstring, double>{L"a.mp3", 440}, {L"c.mp3", 880}}) {
        const Decoded d = Decode(out + name);
        EXPECT_EQ(d.Rate, 44100) << Narrow(name);
        EXPECT_EQ(d.Channels, 2) << Narrow(name);
        EXPECT_NE(d.Description.find(L"Layer 3"), std::wstring::npos) << Narrow(d.Description);
        EXPECT_NEAR(testaudio::ToneFrequency(d.Samples, 2, 44100), frequency, frequency * 0.02) << Narrow(name);
        EXPECT_NEAR(static_cast<double>(d.Frames()), 1.5 * 44100, 0.05 * 44100) << Narrow(name);
    }
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"b.wav"});
    EXPECT_EQ(batch->Step(), 1);
    EXPECT_TRUE(batch->Stopped);
    EXPECT_FALSE(batch->GroupBoxProcessing->Visible());
    EXPECT_EQ(batch->ModalResult(), mrNone);
    EXPECT_TRUE(RemoveFile(a)) << "the reader let go of the sources";
    EXPECT_TRUE(RemoveFile(b));

    // Mended, the file converts on the next Finish, and the dialog closes.
    Tone(L"b.wav", 1.0, 660);
    Finish();
    ExpectAllConverted(1);
    EXPECT_EQ(script.MessageBoxes().size(), 4u);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(batch->ModalResult(), mrOk);
    EXPECT_NEAR(testaudio::ToneFrequency(Decode(out + L"b.mp3").Samples, 2, 44100), 660, 660 * 0.02);
}

// The end of a run names what it did. A folder of three: one converts, one
// is not an audio file and is skipped when the folder is added, one the
// reader refuses; the retry, with nothing skipped any more, closes the
// dialog after its own summary.
TEST_F(BatchRunEngineTest, TheEndOfARunCountsConvertedSkippedAndFailedFiles) {
    ConvertTo(1);
    MakeEngineBatch();
    const std::wstring in = folder + L"in\\";
    ForceDirectories(in);
    Tone(L"in\\good.wav", 1.0, 440);
    testaudio::WriteBytes(std::filesystem::path(in + L"notes.txt"), {'h', 'i'});
    const std::wstring bad = in + L"bad.wav";
    testaudio::WriteBytes(std::filesystem::path(bad), {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'});
    batch->AddFolder(in);
    ASSERT_EQ(Listed().size(), 2u);
    expectedBoxes = 3;
    Finish();
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{
                           Transforming(bad), Failed(bad),
                           L"Encoding finished. 1 file(s) not been encoded.\r\n\r\n"
                           L"1 file(s) converted, 1 skipped, 1 failed."}));
    EXPECT_EQ(batch->ModalResult(), mrNone);
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"bad.wav"});

    ASSERT_TRUE(RemoveFile(bad));
    Tone(L"in\\bad.wav", 1.0, 660);
    expectedBoxes = 4;
    Finish();
    ASSERT_EQ(script.MessageBoxes().size(), 4u);
    EXPECT_EQ(script.MessageBoxes()[3].Text, L"Encoding finished.\r\n\r\n1 file(s) converted, 0 skipped, 0 failed.");
    EXPECT_EQ(script.MessageBoxes()[3].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(batch->ModalResult(), mrOk);
    EXPECT_EQ(FilesIn(out), (std::set<std::wstring>{L"good.mp3", L"bad.mp3"}));
}

// With the same folder and the same format, the output takes a numbered
// name beside its source.
TEST_F(BatchRunEngineTest, SameFolderAndFormatNumberTheOutput) {
    G::BatchFileSaveFolderUseTheSame = true;
    MakeEngineBatch();
    TAudioEditor2 editor;
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Tone(44100, 2, 44100, 550, 0.4));
    editor.GetFileFormat().SetMp3CbrFormat(44100, 128, 2);
    const std::wstring a = folder + L"a.mp3";
    editor.SaveFile(a, false, kFormatMp3);
    const auto before = testaudio::ReadBytes(std::filesystem::path(a));
    batch->AddFile(a);
    Finish();
    ExpectAllConverted(1);
    EXPECT_EQ(FilesIn(folder), (std::set<std::wstring>{L"a.mp3", L"a(1).mp3"}));
    EXPECT_EQ(testaudio::ReadBytes(std::filesystem::path(a)), before) << "the source is untouched";
    const Decoded d = Decode(folder + L"a(1).mp3");
    EXPECT_EQ(d.Rate, 44100);
    EXPECT_NE(d.Description.find(L"128 kbps"), std::wstring::npos) << Narrow(d.Description);
    EXPECT_NEAR(testaudio::ToneFrequency(d.Samples, 2, 44100), 550, 11);
}

// The source's tags, non-ASCII text included, reach every output format.
TEST_F(BatchRunEngineTest, TagsAreCopiedIntoEveryFormat) {
    TAudioEditor2 editor;
    editor.NewFile(44100, 2);
    editor.InsertSamples(testaudio::Tone(44100, 2, 44100, 440, 0.4));
    IAudioEditor2FileInfo& info = editor.GetFileInfo();
    const std::wstring title = L"Sm\u00f8rrebr\u00f8d \u65e5\u672c \u2603";
    const std::wstring artist = L"\u0160\u0107\u00e9n\u00e1";
    info.SetTitle(title);
    info.SetArtist(artist);
    info.SetAlbum(L"\u00c0lbum");
    info.SetComment(L"\u00fcber");
    editor.GetFileFormat().SetWavFormat(44100, 2, 16);
    const std::wstring source = folder + L"tagged.wav";
    editor.SaveFile(source, false, kFormatWav);

    const wchar_t* const extensions[] = {L".wav", L".mp3", L".ogg", L".wma"};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(Narrow(extensions[index]));
        ConvertTo(index);
        MakeEngineBatch();
        batch->AddFile(source);
        Finish();
        ExpectAllConverted(1);
        const Decoded d = Decode(out + L"tagged" + extensions[index]);
        EXPECT_EQ(d.Title, title);
        EXPECT_EQ(d.Artist, artist);
        EXPECT_EQ(d.Album, L"\u00c0lbum");
        EXPECT_EQ(d.Comment, L"\u00fcber");
    }
}

// ---------------------------------------------------------------------------
// Progress and stopping
// ---------------------------------------------------------------------------

// While files are converted the labels name the file and its status, and
// the batch bar counts the files done: 33 % during the second of three.
TEST_F(BatchRunEngineTest, TheProgressTextsWhileRunning) {
    MakeEngineBatch();
    std::vector<std::wstring> paths;
    for (const wchar_t* name : {L"x.wav", L"y.wav", L"z.wav"}) paths.push_back(Tone(name, 2.5, 440));
    for (const auto& p : paths) batch->AddFile(p);
    struct Seen {
        std::wstring File, Status, Batch;
        int BatchBar, FileBar;
    };
    std::vector<Seen> seen;
    reader->BeforeRead = [&] {
        seen.push_back({batch->LabelProcessFileName->Caption(), batch->LabelLabelStatus->Caption(),
                        batch->LabelBatch->Caption(), batch->ProgressBarBatch->Position(),
                        batch->ProgressBar->Position()});
    };
    EXPECT_FALSE(batch->GroupBoxProcessing->Visible());
    Finish();
    ExpectAllConverted(3);
    ASSERT_FALSE(seen.empty());
    bool sawSecond = false, sawThird = false;
    for (const Seen& s : seen) {
        EXPECT_EQ(s.Status, L"Status = " + std::to_wstring(s.FileBar) + L"%");
        EXPECT_EQ(s.Batch, L"Batch = " + std::to_wstring(s.BatchBar) + L"%");
        if (s.File == L"Working on file 2 of 3: \"" + paths[1] + L"\"") {
            sawSecond = true;
            EXPECT_EQ(s.BatchBar, 33);
        }
        if (s.File == L"Working on file 3 of 3: \"" + paths[2] + L"\"") {
            sawThird = true;
            EXPECT_EQ(s.BatchBar, 67);
        }
    }
    EXPECT_TRUE(sawSecond);
    EXPECT_TRUE(sawThird);
    // At rest after the run; the file's row was cleared for the summary.
    EXPECT_EQ(batch->LabelBatch->Caption(), L"Batch = 0%");
    EXPECT_EQ(batch->ProgressBarBatch->Position(), 0);
    EXPECT_EQ(batch->LabelProcessFileName->Caption(), L"");
    EXPECT_FALSE(batch->GroupBoxProcessing->Visible());
    EXPECT_EQ(batch->ModalResult(), mrOk);
}

// Cancel answered Yes during a file: its output is deleted, it counts as
// failed, and the run ends before the next file.
TEST_F(BatchRunEngineTest, StoppingDeletesTheCurrentOutputAndEndsTheRun) {
    MakeEngineBatch();
    const std::wstring first = Tone(L"first.wav", 3.0, 440);
    const std::wstring second = Tone(L"second.wav", 1.0, 440);
    batch->AddFile(first);
    batch->AddFile(second);
    int reads = 0;
    reader->BeforeRead = [&] {
        if (++reads == 2) ClickControl(batch->ButtonCancelConverting);
    };
    script.AnswerMessageBox(IDYES);
    script.AnswerMessageBox(IDOK);
    expectedBoxes = 2;
    Finish();
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"Really want to stop convertion?", Failed(first)}));
    EXPECT_TRUE(FilesIn(out).empty()) << "the stopped file's output is gone and the next was not started";
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"second.wav", L"first.wav"}));
    EXPECT_TRUE(batch->Stopped);
    EXPECT_TRUE(RemoveFile(first)) << "the reader let go of the source";
}

// ---------------------------------------------------------------------------
// The command chain
// ---------------------------------------------------------------------------

// A mono WAV with Amplify 200 and the same format: a mono file of the
// source's length at twice the amplitude.
TEST_F(BatchRunEngineTest, AMonoSourceWithAmplifyStaysMono) {
    MakeEngineBatch();
    const SampleArray tone = testaudio::Quantized(testaudio::Tone(22050, 1, 22050 * 5 / 2, 300, 0.3), 16);
    const std::wstring source = Wav(L"mono.wav", 22050, 1, tone);
    batch->AddFile(source);
    AddCommand(L"Amplify", {200});
    Finish();
    ExpectAllConverted(1);
    const Decoded d = Decode(out + L"mono.wav");
    EXPECT_EQ(d.Rate, 22050);
    ASSERT_EQ(d.Channels, 1);
    ASSERT_EQ(d.Samples.size(), tone.size());
    double worst = 0;
    for (std::size_t i = 0; i < tone.size(); ++i) worst = std::max(worst, std::fabs(d.Samples[i] - 2.0 * tone[i]));
    EXPECT_LE(worst, 1.5 * k16BitStep);
}

// Echo over a three-second WAV gives what the editor's Echo gives on the
// whole document of that file: the same length, and no step where the
// one-second blocks meet.
TEST_F(BatchRunEngineTest, EchoEqualsTheEditorsEchoOnTheWholeFile) {
    MakeEngineBatch();
    const int rate = 44100;
    SampleArray signal = testaudio::Tone(rate, 2, rate * 3, 330, 0.3, 0.7);
    const SampleArray noise = testaudio::Noise(2, rate * 3, 7, 0.1);
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] += noise[i];
    const std::wstring source = Wav(L"echo.wav", rate, 2, testaudio::Quantized(signal, 16));
    batch->AddFile(source);
    const TEffectValues values = {250, 60, 45};
    AddCommand(L"Echo", values);
    Finish();
    ExpectAllConverted(1);

    TAudioEditor2 editor;
    editor.OpenFile(source, 0);
    IAudioEditor2Position& position = editor.GetPosition();
    position.SetSelectionActive(true);
    position.SetSelectionStart(0);
    position.SetSelectionEnd(position.GetLength());
    EffectRow(FindBatchCommand(L"Echo")->Effect).ApplyDocument(editor.GetTransform(), values);
    const SampleArray expected = testaudio::Contents(editor.document());

    const Decoded d = Decode(out + L"echo.wav");
    ASSERT_EQ(d.Channels, 2);
    ASSERT_EQ(d.Samples.size(), expected.size());
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double diff = std::fabs(d.Samples[i] - expected[i]);
        if (diff > worst) {
            worst = diff;
            at = i / 2;
        }
    }
    EXPECT_LE(worst, k16BitStep * 1.01) << "frame " << at;
}

// Normalize: the measuring pass finds the whole file's peak, the writing
// pass brings it to the level with one gain; the file's bar runs through
// the measuring pass (0 to 50) before the writing pass (50 to 100).
TEST_F(BatchRunEngineTest, NormalizeMeasuresTheWholeFileFirst) {
    MakeEngineBatch();
    const int rate = 44100;
    SampleArray signal = testaudio::Tone(rate, 2, rate * 3, 440, 0.2);
    // The loudest moment is in the last second, on the right channel.
    signal[2 * (rate * 5 / 2) + 1] = 0.5f;
    signal = testaudio::Quantized(signal, 16);
    const std::wstring source = Wav(L"norm.wav", rate, 2, signal);
    batch->AddFile(source);
    AddCommand(L"Normalize", {90});
    std::vector<std::pair<int, int>> bars;  // (pass, bar) at every read
    reader->BeforeRead = [&] { bars.emplace_back(reader->Opens, batch->ProgressBar->Position()); };
    Finish();
    ExpectAllConverted(1);

    const Decoded d = Decode(out + L"norm.wav");
    ASSERT_EQ(d.Samples.size(), signal.size());
    const double gain = 0.9 / Peak(signal);
    EXPECT_NEAR(Peak(d.Samples), 0.9, 2 * k16BitStep);
    for (std::size_t i : {std::size_t{1000}, std::size_t{2 * rate + 17}, signal.size() - 3})
        EXPECT_NEAR(d.Samples[i], signal[i] * gain, 2 * k16BitStep) << "value " << i;

    ASSERT_EQ(reader->Opens, 2) << "the file is read once more for the measuring pass";
    int previous = 0;
    bool measuringReachedHalf = false, writingReachedEnd = false;
    for (const auto& [pass, bar] : bars) {
        EXPECT_GE(bar, previous);
        previous = bar;
        if (pass == 1) {
            EXPECT_LE(bar, 50);
        }
        if (pass == 1 && bar == 50) measuringReachedHalf = true;
        if (pass == 2) {
            EXPECT_GE(bar, 50);
        }
        if (pass == 2 && bar == 100) writingReachedEnd = true;
    }
    EXPECT_TRUE(measuringReachedHalf);
    EXPECT_TRUE(writingReachedEnd);
}

// A Convert command to 22050 Hz mono with "convert to" WAV gives a 22050 Hz
// mono file, whatever rate and channels the WAV settings name (their bits
// stay).
TEST_F(BatchRunEngineTest, AConvertCommandWinsOverTheFormatSettings) {
    ConvertTo(0);
    G::OutputWAVType = 1;
    G::OutputWAVSampleType = 8;       // 48000 Hz
    G::OutputWAVMode = 0;             // stereo
    G::OutputWAVBitesPerSample = 2;   // 24 bits
    MakeEngineBatch();
    const std::wstring source = Tone(L"conv.wav", 2.0, 500);
    batch->AddFile(source);
    const auto& rates = BatchConvertRates();
    const int index = static_cast<int>(std::find(rates.begin(), rates.end(), 22050) - rates.begin());
    AddCommand(L"Convert Sample Rate And Channel", {index, 1});
    Finish();
    ExpectAllConverted(1);
    const Decoded d = Decode(out + L"conv.wav");
    EXPECT_EQ(d.Rate, 22050);
    EXPECT_EQ(d.Channels, 1);
    EXPECT_NE(d.Description.find(L"24 bit"), std::wstring::npos) << Narrow(d.Description);
    EXPECT_NEAR(static_cast<double>(d.Frames()), 2.0 * 22050, 0.01 * 22050);
    EXPECT_NEAR(testaudio::ToneFrequency(d.Samples, 1, 22050), 500, 10);
}

// A source without audio converts into an empty file.
TEST_F(BatchRunEngineTest, AnEmptySourceConverts) {
    MakeEngineBatch();
    const std::wstring source = Wav(L"empty.wav", 44100, 2, {});
    batch->AddFile(source);
    AddCommand(L"Amplify", {150});
    Finish();
    ExpectAllConverted(1);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(batch->ModalResult(), mrOk);
    const Decoded d = Decode(out + L"empty.wav");
    EXPECT_EQ(d.Samples.size(), 0u);
}

// ---------------------------------------------------------------------------
// Errors inside the block loop
// ---------------------------------------------------------------------------

// A read or a write that fails ends the run through the application's
// handler; the half-written output leaves no file behind, the source is
// let go, and the next Finish converts the files.
TEST_F(BatchRunEngineTest, AnErrorInTheBlockLoopLeavesNoStrayFile) {
    for (const bool failRead : {true, false}) {
        SCOPED_TRACE(failRead ? "read" : "write");
        ForceDirectories(out);
        MakeEngineBatch();
        int handled = 0;
        Application->OnException = [&](TObject*, Exception&) { ++handled; };
        const std::wstring one = Tone(L"one.wav", 3.0, 440);
        const std::wstring two = Tone(L"two.wav", 1.0, 440);
        batch->AddFile(one);
        batch->AddFile(two);
        int calls = 0;
        auto fail = [&] {
            if (++calls == 2) throw EAudioError(L"the disk went away");
        };
        (failRead ? reader->BeforeRead : writer->BeforeWrite) = fail;
        Finish();
        EXPECT_EQ(handled, 1);
        EXPECT_TRUE(FilesIn(out).empty()) << "no output and no temporary file";
        EXPECT_EQ(Listed(), (std::vector<std::wstring>{L"one.wav", L"two.wav"}));
        EXPECT_TRUE(batch->Stopped);
        EXPECT_FALSE(batch->GroupBoxProcessing->Visible());
        // The source can be moved: the reader let it go.
        EXPECT_TRUE(RenameFile(one, one + L".moved"));
        EXPECT_TRUE(RenameFile(one + L".moved", one));

        reader->BeforeRead = nullptr;
        writer->BeforeWrite = nullptr;
        Finish();
        ExpectAllConverted(2);
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(FilesIn(out), (std::set<std::wstring>{L"one.wav", L"two.wav"}));
        EXPECT_TRUE(Listed().empty());
        for (const auto& name : FilesIn(out)) RemoveFile(out + name);
    }
}

}  // namespace
