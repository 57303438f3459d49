// The Record command and the steps it shares with Text To Speech.
#include "app/mainrecord.h"

#include <windows.h>

#include <memory>

#include "app/mainform.h"
#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "audioops/recordcontrol.h"
#include "audioops/texttospeech.h"
#include "engine/document/audiofile.h"
#include "engine/playback/audiorecord.h"
#include "engine/speech/texttoaudio.h"
#include "platform/rtl/fileutils.h"

namespace {

// Tests put the speech file's program folder elsewhere.
std::wstring SpeechProgramFolderOverride;

// Holds both 44100, the fallback in RunCaptureCommand, and 48000, Record's limit, so a rate
// replaced or lowered there is still one of this list.
const int kCaptureRates[] = {6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000};

// Whether a new file can be made in folder (a read-only or full volume, a
// folder the user may not write in cannot).
bool CanCreateFileIn(const std::wstring& folder) {
    // A unique number of 0 makes GetTempFileNameW create the file and not merely name it, so
    // success proves that the folder can be written to. The probe file must then be deleted, or
    // each call would leave one behind.
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempFileNameW(folder.c_str(), L"rec", 0, name) == 0) return false;
    DeleteFileW(name);
    return true;
}

}  // namespace

// Only an exact match counts, so 0, negative and in-between rates such as 44000 are refused.
bool IsAcceptedCaptureRate(int sampleRate) {
    for (int rate : kCaptureRates)
        if (rate == sampleRate) return true;
    return false;
}

std::wstring RecordingFolder() {
    const std::wstring folder = AddTrailingBackslash(TGlobalVars::TempFolder);
    // The order matters: an empty setting creates nothing, a missing folder is made first, and
    // only an existing folder is probed with a file. A failure at any step leads to the system's
    // temporary folder.
    if (!TGlobalVars::TempFolder.empty() && (DirectoryExists(folder) || ForceDirectories(folder)) &&
        CanCreateFileIn(folder))
        return folder;
    return AddTrailingBackslash(TempPath());
}

bool RunRecordControlDialog(TCustomForm* owner, int& sampleRate, int& channels) {
    // Recorder and file writer are declared before the window, which is given both, so they are
    // destroyed after it.
    TAudioRecord2 record;
    TAudioFile2 file;
    std::unique_ptr<TRecordControlForm, TObjectFree> window(
        TCustomForm::Make<TRecordControlForm>(owner, record, file));
    CenterOnOwner(window.get(), owner);
    window->SampleRate = sampleRate;
    window->Channels = channels;
    const bool keep = window->ShowModal() == mrOk;
    // Copied back on cancel too. After OK, RunCaptureCommand makes a new document with these
    // values, so they have to match what was recorded.
    sampleRate = window->SampleRate;
    channels = window->Channels;
    return keep;
}

// Settles rate and channels, lets the command's window write a file, then inserts that file. A new
// document is made only after the window closed with OK and the file was found, so cancelling
// leaves no empty document behind.
void TMainForm::RunCaptureCommand(const TCaptureCommand& command) {
    StopPlayback();
    int rate = 0, channels = 0;
    if (FFileOpened) {
        IAudioEditor2FileInfo& info = editor_->GetFileInfo();
        rate = info.GetSampleRate();
        channels = info.GetChannels();
    } else {
        rate = TGlobalVars::OP_DefSample;
        channels = TGlobalVars::OP_DefChannel;
        if (TGlobalVars::OP_PromptNewFile) {
            // Shown as designed: neither preset from nor stored into the
            // New File command's choice.
            int index = -1, channelChoice = 0;
            if (!parts_.Dialogs.NewFile || !parts_.Dialogs.NewFile(this, index, channelChoice)) return;
            // An index outside 0 to 11, such as the initial -1, keeps the default rate. For
            // channels there is no such fallback: 1 gives mono, every other choice stereo.
            if (index >= 0 && index <= 11) rate = kNewFileRates[index];
            channels = channelChoice == 1 ? 1 : 2;
        }
    }
    // The fallback comes before the limit. With Record's limit of 48000, a 96000 document records
    // at 48000 and one at 7000 at 44100; without a limit, 96000 stays.
    if (!IsAcceptedCaptureRate(rate)) rate = 44100;
    if (channels != 1 && channels != 2) channels = 2;
    if (command.RateLimit > 0 && rate > command.RateLimit) rate = command.RateLimit;

    const std::wstring file = command.OutputFile();
    // An older file of the same name would pass the existence check below and be inserted as if
    // the window had just written it.
    RemoveFile(file);
    if (!command.Window || !command.Window(rate, channels)) {
        RemoveFile(file);
        return;
    }
    if (!FileExists(file)) {
        Application->MessageBox(command.MissingFileMessage.c_str(), Application->Title(), MB_OK | MB_ICONERROR);
        return;
    }
    if (!FFileOpened && !NewAudioFile(L"Untitled", rate, channels)) return;
    // The exception is passed on after the clean-up, so a failed insert neither leaves a file that
    // was to be deleted nor marks the document as modified.
    try {
        editor_->InsertFile(file);
    } catch (...) {
        if (command.DeleteAfterInsert) RemoveFile(file);
        throw;
    }
    SetModified(true);
    if (command.DeleteAfterInsert) RemoveFile(file);
}

void TMainForm::ActionRecordExecute() {
    TCaptureCommand command;
    command.RateLimit = 48000;
    command.OutputFile = [] {
        // The path goes into the global as well because the recording window writes to the file
        // named there. RunCaptureCommand calls this before Window, so the global is set in time.
        TGlobalVars::RecordingFile = RecordingFolder() + L"Recording.wav";
        return TGlobalVars::RecordingFile;
    };
    command.Window = [this](int& rate, int& channels) {
        // A dialog that is not set counts as a cancel.
        return parts_.Dialogs.Record && parts_.Dialogs.Record(this, rate, channels);
    };
    RunCaptureCommand(command);
}

std::wstring SpeechFolder() {
    const std::wstring folder = AddTrailingBackslash(
        SpeechProgramFolderOverride.empty() ? ExtractFilePath(Application->ExeName()) : SpeechProgramFolderOverride);
    // Unlike RecordingFolder, this never creates the folder; one that cannot take a file is simply
    // passed over.
    return CanCreateFileIn(folder) ? folder : AddTrailingBackslash(TempPath());
}

void SetSpeechProgramFolder(const std::wstring& folder) { SpeechProgramFolderOverride = folder; }

bool RunTextToSpeechDialog(TCustomForm* owner, int sampleRate, int channels, const std::wstring& outputFile) {
    std::unique_ptr<TTextToSpeechForm, TObjectFree> dialog(
        TCustomForm::Make<TTextToSpeechForm>(owner, std::make_unique<TTextToAudio2>()));
    CenterOnOwner(dialog.get(), owner);
    // The dialog gets its rate, channels and target before the modal loop starts. Nothing is
    // copied back, so the caller's own rate and channels stay valid for the insert.
    dialog->FSampleRate = sampleRate;
    dialog->FChannels = channels;
    dialog->FOutputFile = outputFile;
    return dialog->ShowModal() == mrOk;
}

void TMainForm::ActionTextToSpeechExecute() {
    // The folder is probed once and the path captured by both lambdas, so the dialog writes
    // exactly the file that is later checked, inserted and deleted.
    const std::wstring file = SpeechFolder() + L"SynthesizeSpeech.wav";
    TCaptureCommand command;
    command.OutputFile = [file] { return file; };
    command.Window = [this, file](int& rate, int& channels) {
        return parts_.Dialogs.TextToSpeech && parts_.Dialogs.TextToSpeech(this, rate, channels, file);
    };
    command.DeleteAfterInsert = true;
    command.MissingFileMessage = L"The speech file was not found.";
    RunCaptureCommand(command);
}
