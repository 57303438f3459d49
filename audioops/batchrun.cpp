// The batch converter's run: RunBatch over the listed files, ConvertFile
// for one of them, the output format of a file and the Processing Files
// group.
#include "audioops/batchconverter.h"

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "appmodel/outputformats.h"
#include "audioops/commandchain.h"
#include "audioops/dialogutils.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The writer as the output-format appliers see it: every call goes to the
// writer and is remembered, so that a Convert command can change the rate
// and channels of the format set last.
class TRememberedWriterFormat {
public:
    using TSet = TBatchConverterForm::TOutputFormatSet;
    TRememberedWriterFormat(IAudioFile2& writer, TSet& set) : writer_(writer), set_(set) {}

    void SetWavFormat(int rate, int channels, int bits) {
        writer_.SetWavFormat(rate, channels, bits);
        set_ = {};
        set_.Kind = TSet::Wav;
        set_.SampleRate = rate;
        set_.Channels = channels;
        set_.BitsPerSample = bits;
    }
    void SetMp3CbrFormat(int rate, int kbps, int channels) {
        writer_.SetMp3CbrFormat(rate, kbps, channels);
        set_ = {};
        set_.Kind = TSet::Mp3Cbr;
        set_.SampleRate = rate;
        set_.Channels = channels;
        set_.KBitRate = kbps;
    }
    void SetMp3EncoderFormat(IAudioFile2LameEnc& encoder) {
        writer_.SetMp3EncoderFormat(encoder);
        set_ = {};
        set_.Kind = TSet::Mp3Encoder;
    }
    void SetOggFormat(int rate, int channels, int kbps, int minKbps, int maxKbps, int quality) {
        writer_.SetOggFormat(rate, channels, kbps, minKbps, maxKbps, quality);
        set_ = {};
        set_.Kind = TSet::Ogg;
        set_.SampleRate = rate;
        set_.Channels = channels;
        set_.KBitRate = kbps;
        set_.MinKBitRate = minKbps;
        set_.MaxKBitRate = maxKbps;
        set_.Quality = quality;
    }
    void SetWmaProfile(int profile) {
        writer_.SetWmaProfile(profile);
        set_ = {};
        set_.Kind = TSet::Wma;
    }

private:
    IAudioFile2& writer_;
    TSet& set_;
};

// The rate and channel count the last "Convert Sample Rate And Channel"
// command of the chain gives the stream; none without such a command.
struct TConvertedFormat {
    int SampleRate;
    int Channels;
};
std::optional<TConvertedFormat> ConvertedFormat(const std::vector<TBatchConverterForm::TChainCommand>& commands) {
    std::optional<TConvertedFormat> format;
    for (const auto& c : commands)
        if (const auto* convert = dynamic_cast<const TBatchConvertSampleType*>(c.Command))
            if (convert->SampleRateIndex < BatchConvertRates().size())
                format = TConvertedFormat{BatchConvertRates()[convert->SampleRateIndex],
                                          convert->ChannelMode == 1 ? 1 : 2};
    return format;
}

// The bits per sample of an uncompressed source from its bit rate; 16 when
// the rate tells none of 8, 16, 24 and 32.
int SourceBitsPerSample(IAudioFile2& reader) {
    const std::int64_t perSecond =
        static_cast<std::int64_t>(reader.GetFileSampleRate()) * std::max(reader.GetFileChannels(), 1);
    if (perSecond <= 0) return 16;
    const std::int64_t bits = reader.GetFileBitRate() / perSecond;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32 ? static_cast<int>(bits) : 16;
}

// The WMA profile a source of that bit rate (bit/s) is written with.
int WmaProfileForBitRate(int bitRate) {
    static const struct {
        int upTo;
        int profile;
    } steps[] = {{10000, 36}, {34000, 23}, {50000, 16}, {66000, 13}, {98000, 11}, {130000, 10}};
    for (const auto& step : steps)
        if (bitRate <= step.upTo) return step.profile;
    return 8;
}

// Closes a component on the way out of an error, which stays the one
// reported.
template <class F>
void Quietly(F close) {
    try {
        close();
    } catch (...) {
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Output format
// ---------------------------------------------------------------------------

void TBatchConverterForm::ApplyWavOutputFormat() {
    TRememberedWriterFormat writer(*AudioFileW, outputFormat_);
    outputformats::ApplyWav(writer);
}

void TBatchConverterForm::ApplyMp3OutputFormat() {
    TRememberedWriterFormat writer(*AudioFileW, outputFormat_);
    outputformats::ApplyMp3(writer, *LameEnc);
}

void TBatchConverterForm::ApplyOggOutputFormat() {
    TRememberedWriterFormat writer(*AudioFileW, outputFormat_);
    outputformats::ApplyOgg(writer);
}

void TBatchConverterForm::ApplyWmaOutputFormat() {
    TRememberedWriterFormat writer(*AudioFileW, outputFormat_);
    outputformats::ApplyWma(writer);
}

std::wstring TBatchConverterForm::ChooseOutputFormat(const std::wstring& source) {
    outputFormat_ = {};
    if (!TGlobalVars::BatchFileFormatUseTheSame) {
        switch (TGlobalVars::BatchFileFormatIndex) {
            case 0: ApplyWavOutputFormat(); return L".wav";
            case 2: ApplyOggOutputFormat(); return L".ogg";
            case 3: ApplyWmaOutputFormat(); return L".wma";
            default: ApplyMp3OutputFormat(); return L".mp3";
        }
    }
    IAudioFile2& reader = *AudioFileR;
    IAudioFile2& writer = *AudioFileW;
    TRememberedWriterFormat format(writer, outputFormat_);
    const int rate = reader.GetFileSampleRate();
    const int channels = reader.GetFileChannels();
    const int bitRate = reader.GetFileBitRate();
    // The extension compared exactly: an upper-case ".WAV" is written as MP3.
    const std::wstring ext = ExtractFileExt(source);
    if (ext == L".wav") {
        writer.SetWavFormatLike(source);
        outputFormat_ = {};
        outputFormat_.Kind = TOutputFormatSet::Wav;
        outputFormat_.SampleRate = rate;
        outputFormat_.Channels = channels;
        outputFormat_.BitsPerSample = SourceBitsPerSample(reader);
        return L".wav";
    }
    if (ext == L".mp3") {
        if (writer.CanWriteMp3(rate, bitRate / 1000, channels))
            format.SetMp3CbrFormat(rate, bitRate / 1000, channels);
        else
            format.SetMp3CbrFormat(44100, 128, 2);
        return L".mp3";
    }
    if (ext == L".ogg") {
        if (writer.CanWriteOgg(rate, channels, bitRate / 1000, 0, 0))
            format.SetOggFormat(rate, channels, bitRate / 1000, 0, 0, -1);
        else
            format.SetOggFormat(44100, 2, 128, 0, 0, -1);
        return L".ogg";
    }
    if (ext == L".wma") {
        format.SetWmaProfile(WmaProfileForBitRate(bitRate));
        return L".wma";
    }
    ApplyMp3OutputFormat();
    return L".mp3";
}

void TBatchConverterForm::ApplyConvertedFormat(int sampleRate, int channels) {
    IAudioFile2& writer = *AudioFileW;
    TRememberedWriterFormat format(writer, outputFormat_);
    const TOutputFormatSet set = outputFormat_;
    switch (set.Kind) {
        case TOutputFormatSet::Wav: format.SetWavFormat(sampleRate, channels, set.BitsPerSample); break;
        case TOutputFormatSet::Mp3Cbr:
            if (writer.CanWriteMp3(sampleRate, set.KBitRate, channels))
                format.SetMp3CbrFormat(sampleRate, set.KBitRate, channels);
            break;
        case TOutputFormatSet::Mp3Encoder:
            // The encoder's presets and variable rates encode at the rate
            // the writer is given; only the channel count is the encoder's.
            LameEnc->SetChannels(channels);
            format.SetMp3EncoderFormat(*LameEnc);
            break;
        case TOutputFormatSet::Ogg:
            if (writer.CanWriteOgg(sampleRate, channels, set.KBitRate, set.MinKBitRate, set.MaxKBitRate))
                format.SetOggFormat(sampleRate, channels, set.KBitRate, set.MinKBitRate, set.MaxKBitRate,
                                    set.Quality);
            break;
        case TOutputFormatSet::Wma:  // a profile fixes rate and channels
        case TOutputFormatSet::None: break;
    }
}

// ---------------------------------------------------------------------------
// The Processing Files group
// ---------------------------------------------------------------------------

void TBatchConverterForm::EnableSettings(bool enable) {
    for (TControl* control : std::initializer_list<TControl*>{
             RadioButtonutputFormatUseTheSame, RadioButtonutputFormatConvertTo, ComboBoxFormat,
             RadioButtonOutputFolderUseTheSame, RadioButtonOutputFolderSaveTo, EditFolder, ButtonCancel})
        control->SetEnabled(enable);
    for (TAction* action : {ActionFormatSettings, ActionSaveToFolderSelection, ActionBack, ActionNext})
        action->SetEnabled(enable);
    if (enable) {
        ApplyFormatEnabling();
        ApplyFolderEnabling();
        ActionListUpdate();
    }
    ButtonCancelConverting->SetDefault(!enable);
    ButtonNext->SetDefault(enable);
    GroupBoxProcessing->SetVisible(!enable);
    if (!enable && ButtonCancelConverting->CanFocus()) ButtonCancelConverting->SetFocus();
}

void TBatchConverterForm::ButtonCancelConvertingClick(TObject*) {
    if (Stopped) return;
    if (Application->MessageBox(L"Really want to stop convertion?", Application->Title(),
                                MB_YESNO | MB_ICONQUESTION) == IDYES)
        Stopped = true;
}

void TBatchConverterForm::ShowFileProgress(int percent, const std::wstring& source) {
    ProgressBar->SetPosition(percent);
    LabelProcessFileName->SetCaption(Format(L"Working on file %d of %d: \"%s\"",
                                            {DoneFiles + FailedFiles + 1, TotalFiles, source}));
    LabelLabelStatus->SetCaption(Format(L"Status = %d%%", {ProgressBar->Position()}));
}

void TBatchConverterForm::ResetFileProgress() {
    ProgressBar->SetPosition(0);
    LabelProcessFileName->SetCaption(L"...");
    LabelLabelStatus->SetCaption(L"Status = 0%");
}

void TBatchConverterForm::ClearFileProgress() {
    ProgressBar->SetPosition(0);
    LabelProcessFileName->SetCaption(L"");
    LabelLabelStatus->SetCaption(L"");
}

// ---------------------------------------------------------------------------
// The list during a run
// ---------------------------------------------------------------------------

std::wstring TBatchConverterForm::OutputFolderFor(const std::wstring& folder) const {
    if (TGlobalVars::BatchFileSaveFolderUseTheSame) return folder;
    const std::wstring chosen = Trim(TGlobalVars::BatchFileSaveFolderpath);
    if (chosen.empty() || !DirectoryExists(chosen)) return folder;
    return chosen;
}

namespace {

// The index of the listed file of that name and folder; -1 when none is.
int FindListedFile(TListView* list, const std::wstring& name, const std::wstring& folder) {
    TListItems* items = list->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const auto* file = static_cast<const TBatchFileItem*>(items->Item(i)->Data());
        if (file && file->FileName == name && file->Folder == folder) return i;
    }
    return -1;
}

}  // namespace

void TBatchConverterForm::RemoveConvertedFile(const std::wstring& name, const std::wstring& folder) {
    const int index = FindListedFile(ListViewFiles, name, folder);
    if (index < 0) return;
    TListItem* item = ListViewFiles->Items()->Item(index);
    auto* file = static_cast<TObject*>(item->Data());
    item->SetData(nullptr);
    ListViewFiles->Items()->Delete(index);
    TObject::Free(file);
}

void TBatchConverterForm::MoveFileToEnd(const std::wstring& name, const std::wstring& folder) {
    const int index = FindListedFile(ListViewFiles, name, folder);
    if (index < 0) return;
    TListItems* items = ListViewFiles->Items();
    TListItem* old = items->Item(index);
    TListItem* copy = items->Add();
    copy->SetCaption(old->Caption());
    copy->SetImageIndex(old->ImageIndex());
    for (int i = 0; i < old->SubItems()->Count(); ++i) copy->SubItems()->Add(old->SubItems()->Strings(i));
    // The file item goes with the copy.
    copy->SetData(old->Data());
    old->SetData(nullptr);
    items->Delete(index);
}

// ---------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------

void TBatchConverterForm::RunBatch() {
    Stopped = false;
    ResetFileProgress();
    EnableSettings(false);
    const TScopeGuard end([this] {
        Stopped = true;
        EnableSettings(true);
        ProgressBarBatch->SetPosition(0);
        LabelBatch->SetCaption(L"Batch = 0%");
    });

    TListItems* items = ListViewFiles->Items();
    TotalFiles = items->Count();
    DoneFiles = 0;
    FailedFiles = 0;
    std::optional<std::wstring> firstFailed;
    while (items->Count() > 0) {
        const auto* file = static_cast<const TBatchFileItem*>(items->Item(0)->Data());
        if (!file) break;
        const std::wstring name = file->FileName;
        const std::wstring folder = file->Folder;
        CurrentSource = AddTrailingBackslash(folder) + name;
        const std::wstring outputFolder = AddTrailingBackslash(OutputFolderFor(folder));
        if ((firstFailed && CurrentSource == *firstFailed) || Stopped) break;

        CurrentOutput.clear();
        outputCreated_ = false;
        if (ConvertFile(CurrentSource, outputFolder)) {
            RemoveConvertedFile(name, folder);
            ++DoneFiles;
        } else {
            ShowErrorMessage(Format(
                L"Something wasn't as expected! At least one error occurred while processing file: \"%s\"",
                {CurrentSource}));
            MoveFileToEnd(name, folder);
            if (outputCreated_) RemoveFile(CurrentOutput);
            ++FailedFiles;
            if (!firstFailed) firstFailed = CurrentSource;
        }

        const double done = static_cast<double>(DoneFiles + FailedFiles) / TotalFiles * 100.0;
        ProgressBarBatch->SetPosition(static_cast<int>(std::nearbyint(done)));
        LabelBatch->SetCaption(Format(L"Batch = %d%%", {ProgressBarBatch->Position()}));

        if (DoneFiles + FailedFiles == TotalFiles) {
            // Every file went through: no file is being worked on behind the
            // summary, so its row is cleared rather than left at rest.
            ClearFileProgress();
            // The run says what it did, also when the dialog then closes.
            const std::wstring counts = Format(L"%d file(s) converted, %d skipped, %d failed.",
                                               {DoneFiles, SkippedFiles, FailedFiles});
            SkippedFiles = 0;
            if (FailedFiles > 0) {
                Application->MessageBox(
                    Format(L"Encoding finished. %d file(s) not been encoded.", {FailedFiles}) + L"\r\n\r\n" + counts,
                    Application->Title(), MB_OK | MB_ICONINFORMATION);
                PageControl->SetActivePage(TabSheetStep1);
                if (Visible() && ListViewFiles->CanFocus()) ListViewFiles->SetFocus();
            } else {
                Application->MessageBox(L"Encoding finished.\r\n\r\n" + counts, Application->Title(),
                                        MB_OK | MB_ICONINFORMATION);
                SetModalResult(mrOk);
            }
        }
    }
}

bool TBatchConverterForm::ConvertFile(const std::wstring& source, const std::wstring& outputFolder) {
    IAudioFile2& reader = *AudioFileR;
    IAudioFile2& writer = *AudioFileW;
    CurrentOutput.clear();
    outputCreated_ = false;
    if (!FileExists(source)) {
        ShowErrorMessage(Format(L"File do not exist: %s", {source}));
        return false;
    }

    // The source opened and its output format chosen (a Convert command's
    // rate and channels over it). A source whose format cannot be taken
    // for its output (a ".wav" that holds no WAV) fails here like one the
    // reader refuses, with the reader closed.
    const std::vector<TChainCommand> commands = CommandChain();
    int sourceChannels = 0;
    std::wstring ext;
    try {
        reader.OpenForReading(source, 0, 1);
        sourceChannels = reader.GetFileChannels();
        ext = ChooseOutputFormat(source);
        if (const auto converted = ConvertedFormat(commands))
            ApplyConvertedFormat(converted->SampleRate, converted->Channels);
    } catch (const std::exception&) {
        Quietly([&] { reader.CloseFile(); });
        ShowErrorMessage(Format(
            L"An error occurred while transforming file:\r\n\r\nThe file \"%s\" is damaged or the format is not "
            L"supported.",
            {source}));
        return false;
    }
    if (sourceChannels < 1) sourceChannels = 1;
    const int rate = reader.GetPcmSampleRate();
    const int channels = reader.GetPcmChannels();

    TCommandChain chain(*AudioTransform, commands);

    // From here on the reader is open and, after CreateOutputFile, so is
    // the writer: an error leaves neither open nor a half-written file.
    try {
        writer.SetInputFormat(rate, channels);
        AudioTransform->SetSampleRate(rate);

        const std::wstring outputName = ChangeFileExt(ExtractFileName(source), ext);
        try {
            CurrentOutput = UniqueFileName(outputName, outputFolder);
            writer.CreateOutputFile(CurrentOutput, 0);
        } catch (const std::exception&) {
            // No free name reports the name that was wanted.
            if (CurrentOutput.empty()) CurrentOutput = AddTrailingBackslash(outputFolder) + outputName;
            const std::wstring output = CurrentOutput;
            CurrentOutput.clear();
            reader.CloseFile();
            ShowErrorMessage(Format(L"An error occurred while creating file \"%s\"", {output}));
            return false;
        }
        outputCreated_ = true;
        writer.SetInputFormat(rate, channels);
        ProgressBar->SetPosition(0);

        // Every measuring pass of a Normalize command and the writing pass
        // take an equal share of the file's bar.
        const std::vector<std::size_t> normalize = chain.NormalizeCommands();
        const std::int64_t passes = static_cast<std::int64_t>(normalize.size()) + 1;
        std::int64_t pass = 0;
        const int blockValues = channels * rate;
        // One pass over the file: every block to consume; false when the
        // user stopped (the writer and the reader then closed).
        auto readPass = [&](auto consume) {
            if (pass > 0) {
                reader.CloseFile();
                reader.OpenForReading(source, 0, 1);
            }
            std::int64_t position = 0;
            for (;;) {
                SampleArray block = reader.ReadSamples(blockValues);
                if (block.empty()) return true;
                const std::int64_t values = static_cast<std::int64_t>(block.size());
                consume(block);
                block = SampleArray();
                // The percentage in 64 bits; a reader that knows no length
                // leaves the bar at the start of the pass.
                const std::int64_t length = reader.GetLength();
                position = std::min(position + values / sourceChannels, std::max<std::int64_t>(length, 0));
                const std::int64_t percent = length > 0 ? position * 100 / length : 0;
                ShowFileProgress(static_cast<int>((pass * 100 + percent) / passes), source);
                Application->ProcessMessages();
                if (Stopped) {
                    writer.CloseFile();
                    reader.CloseFile();
                    ResetFileProgress();
                    return false;
                }
            }
        };

        for (std::size_t index : normalize) {
            TCommandChain measuring = chain.MeasuringChain(index);
            measuring.Open(rate, channels);
            if (!readPass([&](const SampleArray& block) { measuring.ApplyCommandChain(block); })) return false;
            measuring.End();
            chain.SetPeak(index, measuring.Peak());
            ++pass;
        }

        chain.Open(rate, channels);
        // With commands the writer takes what the chain gives (two channels
        // for a mono source, the rate of a Convert command) and converts it
        // to the output format.
        if (!commands.empty()) writer.SetInputFormat(chain.SampleRate(), chain.Channels());
        if (!readPass([&](SampleArray& block) { writer.WriteSamples(chain.ApplyCommandChain(std::move(block))); }))
            return false;

        const SampleArray rest = chain.End();
        if (!rest.empty()) writer.WriteSamples(rest);
        ProgressBar->SetPosition(100);
        writer.CloseFile();
        reader.CloseFile();
        ResetFileProgress();
        AudioInformation->ReadFile(source);
        AudioInformation->WriteTags(CurrentOutput);
        return true;
    } catch (...) {
        Quietly([&] { reader.CloseFile(); });
        Quietly([&] { writer.AbandonFile(); });
        throw;
    }
}
