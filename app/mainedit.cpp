// The main window's edit commands: undo and redo, the clipboard, selection
// to the start or end and by typed times, mixing the clipboard or a file
// into the selection, repeating the selection, trimming, silencing,
// inserting silence or a file, and the channel buttons. What an editing
// command does around its routine (stop playback first, mark the document
// modified when it changed it, play when play-after-edit is set) is its
// row's Edit steps in the command table (app/maincommands.cpp); a routine
// that can be cancelled returns whether it changed the document.
#include <algorithm>
#include <memory>

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "app/mainform.h"
#include "engine/document/audioinformation.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"

void TMainForm::PlayAfterEdit() {
    if (TGlobalVars::OP_PlayAfterEdit) ActionPlayExecute();
}

void TMainForm::ActionUndoExecute() {
    editor_->Undo();
}

void TMainForm::ActionRedoExecute() {
    editor_->Redo();
}

void TMainForm::ActionCopyExecute() {
    FClipboardFilled = true;
    FClipboardLength = static_cast<std::int32_t>(editor_->GetPosition().GetSelectionEnd() -
                                                 editor_->GetPosition().GetSelectionStart());
    editor_->Copy();
}

void TMainForm::ActionCutExecute() {
    FClipboardFilled = true;
    FClipboardLength = static_cast<std::int32_t>(editor_->GetPosition().GetSelectionEnd() -
                                                 editor_->GetPosition().GetSelectionStart());
    editor_->Cut();
}

void TMainForm::ActionPasteExecute() {
    editor_->Paste();
}

void TMainForm::ActionDeleteExecute() {
    editor_->DeleteSelection();
}

void TMainForm::ActionSelectToStartExecute() {
    SelectToStart();
}

void TMainForm::ActionSelectToEndExecute() {
    SelectToEnd();
}

void TMainForm::ActionTrimStartExecute() {
    SelectToStart();
    editor_->DeleteSelection();
}

void TMainForm::ActionTrimEndExecute() {
    SelectToEnd();
    editor_->DeleteSelection();
}

void TMainForm::ActionSilenceSelectExecute() {
    editor_->GetTransform().ApplySilence();
}

// Read end, start and cursor first: the selection becomes [0, cursor +
// selection length], which with the cursor at the selection's start is
// [0, selection end], and [0, cursor] with nothing selected.
void TMainForm::SelectToStart() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t end = pos.GetSelectionEnd(), start = pos.GetSelectionStart();
    const std::int64_t cursor = pos.GetCursorPosition();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(0);
    pos.SetSelectionEnd(cursor + (end - start));
}

void TMainForm::SelectToEnd() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t end = pos.GetSelectionEnd(), start = pos.GetSelectionStart();
    const std::int64_t cursor = pos.GetCursorPosition();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(cursor + (end - start));
    pos.SetSelectionEnd(pos.GetLength());
}

void TMainForm::ActionSelectSpecifiedTimeExecute() {
    if (!parts_.Dialogs.SelectSpecifiedTime) return;
    IAudioEditor2Position& pos = editor_->GetPosition();
    std::int32_t startMs = ToInt32(pos.SamplesToMs(pos.GetSelectionStart()));
    std::int32_t endMs = ToInt32(pos.SamplesToMs(pos.GetSelectionEnd()));
    const std::int32_t lengthMs = ToInt32(pos.SamplesToMs(pos.GetLength()));
    if (!parts_.Dialogs.SelectSpecifiedTime(this, startMs, endMs, lengthMs)) return;
    FSelectStartMs = startMs;
    FSelectEndMs = endMs;
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(pos.MsToSamples(FSelectStartMs));
    pos.SetSelectionEnd(pos.MsToSamples(FSelectEndMs));
}

// Mix File (fromFile) and Paste Mix: the other audio is mixed into the
// selection; unless the selection may grow, a selection shorter than the
// other audio is first padded with silence to its length.
bool TMainForm::MixInto(bool fromFile) {
    std::wstring file;
    if (fromFile) {
        openDialog_->SetFileName(L"");
        openDialog_->SetInitialDir(TGlobalVars::LastOpenDir);
        if (!openDialog_->Execute(Handle())) return false;
        file = openDialog_->FileName();
    }
    if (!parts_.Dialogs.PasteMix) return false;
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t e = pos.GetSelectionEnd(), s = pos.GetSelectionStart();
    const bool increaseEnabled = pos.GetLength() != 0;
    if (!increaseEnabled) TGlobalVars::IncreaseSelection = false;
    std::wstring selectPart = IntToStr(TGlobalVars::SelectePartPercent);
    std::wstring audioInBuffer = IntToStr(TGlobalVars::AudioInBufferPercent);
    bool increase = TGlobalVars::IncreaseSelection;
    if (!parts_.Dialogs.PasteMix(this, selectPart, audioInBuffer, increase, increaseEnabled)) return false;
    if (fromFile) TGlobalVars::LastOpenDir = ExtractFilePath(file);
    TGlobalVars::SelectePartPercent = StrToInt(selectPart);
    TGlobalVars::AudioInBufferPercent = StrToInt(audioInBuffer);
    TGlobalVars::IncreaseSelection = increase;

    std::int64_t other = FClipboardLength;
    if (fromFile) {
        std::unique_ptr<IAudioInformation2> info(parts_.Dialogs.MakeAudioInfo ? parts_.Dialogs.MakeAudioInfo()
                                                                              : nullptr);
        if (!info) info = std::make_unique<TAudioInformation2>();
        info->ReadFile(file);
        other = info->GetLength();
    }
    if (!TGlobalVars::IncreaseSelection && e - s < other) {
        pos.SetSelectionActive(false);
        pos.SetCursorPosition(e);
        editor_->GetTransform().InsertSilence(pos.SamplesToMs(other - (e - s)));
        pos.SetSelectionActive(true);
        pos.SetSelectionStart(s);
        pos.SetSelectionEnd(s + other);
    }
    const float selectPercent = static_cast<float>(TGlobalVars::SelectePartPercent);
    const float otherPercent = static_cast<float>(TGlobalVars::AudioInBufferPercent);
    if (fromFile) editor_->MixFile(selectPercent, file, otherPercent);
    else editor_->PasteMix(selectPercent, otherPercent);
    return true;
}

bool TMainForm::ActionRepeatLoopExecute() {
    std::wstring times = L"1";
    if (!parts_.Dialogs.RepeatLoop || !parts_.Dialogs.RepeatLoop(this, times)) return false;
    EnsureSelection();
    const int n = StrToInt(times);
    if (n <= 0) return false;
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t length = pos.GetSelectionEnd() - pos.GetSelectionStart();
    const SampleArray data = editor_->GetSamples(length);
    editor_->BeginCompoundEdit();
    for (int i = 0; i < n; ++i) {
        const std::int64_t c = pos.GetCursorPosition();
        pos.SetCursorPosition(c + length);
        editor_->InsertSamples(data);
    }
    editor_->EndCompoundEdit();
    return true;
}

bool TMainForm::ActionTrimExecute() {
    IAudioEditor2Position& pos = editor_->GetPosition();
    const std::int64_t e = pos.GetSelectionEnd(), s = pos.GetSelectionStart();
    if (e == s) {
        Application->MessageBox(L"You must select an audio part before this operstion.", Application->Title(),
                                MB_OK | MB_ICONERROR);
        return false;
    }
    // The audio after the selection goes, then the audio before it, as one
    // undo step. Bookmarks and regions on the kept audio move with it (a
    // delete of everything and an insert of a copy would leave every one at
    // the end), and no copy of the selection is made.
    editor_->BeginCompoundEdit();
    pos.SetSelectionActive(true);
    pos.SetSelectionStart(e);
    pos.SetSelectionEnd(pos.GetLength());
    editor_->DeleteSelection();
    pos.SetSelectionStart(0);
    pos.SetSelectionEnd(s);
    editor_->DeleteSelection();
    ActionSelectAllExecute();
    editor_->EndCompoundEdit();
    return true;
}

bool TMainForm::InsertSilenceAt(int position) {
    std::wstring ms = IntToStr(TGlobalVars::InsertSilenceTime);
    if (!parts_.Dialogs.InsertSilence || !parts_.Dialogs.InsertSilence(this, ms)) return false;
    TGlobalVars::InsertSilenceTime = StrToInt(ms);
    if (TGlobalVars::InsertSilenceTime == 0) return false;
    IAudioEditor2Position& pos = editor_->GetPosition();
    pos.SetSelectionActive(false);
    if (position == 0) pos.SetCursorPosition(0);
    else if (position == 2) pos.SetCursorPosition(pos.GetLength());
    editor_->GetTransform().InsertSilence(TGlobalVars::InsertSilenceTime);
    return true;
}

bool TMainForm::InsertFileAt(int position) {
    openDialog_->SetFileName(L"");
    openDialog_->SetInitialDir(TGlobalVars::LastOpenDir);
    if (!openDialog_->Execute(Handle())) return false;
    const std::wstring file = openDialog_->FileName();
    IAudioEditor2Position& pos = editor_->GetPosition();
    pos.SetSelectionActive(false);
    if (position == 0) pos.SetCursorPosition(0);
    else if (position == 2) pos.SetCursorPosition(pos.GetLength());
    editor_->InsertFile(file);
    TGlobalVars::LastOpenDir = ExtractFilePath(file);
    return true;
}

void TMainForm::ChannelButton(bool left, bool right) {
    IAudioEditor2Channel& channel = editor_->GetChannel();
    channel.SelectChannel(1);
    channel.SetChannelEnabled(left);
    channel.SelectChannel(2);
    channel.SetChannelEnabled(right);
}
