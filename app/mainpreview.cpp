// The main window's effect preview: the selection is taken from the editor,
// run through the buffer effects with the effect-table row whose preview
// kind the dialog stored in PreviewOperationTypes (with the values it stored
// just before), and played on the array player while the dialog stays open.
#include <windows.h>

#include "appmodel/effecttable.h"
#include "appmodel/globals.h"
#include "app/mainform.h"

void TMainForm::EnsurePreviewParts() {
    if (!audioTransform_) {
        if (!parts_.MakeAudioTransform) throw Exception(L"The effect preview has no buffer effects.");
        audioTransform_ = parts_.MakeAudioTransform();
        audioTransform_->OnTransformBlock = [this](int percent) { AudioTransformTransformBlock(percent); };
        audioTransform_->OnEndTransform = [this] { AudioTransformEndTransform(); };
    }
    if (!audioPlayer_) {
        if (!parts_.MakeAudioPlayer) throw Exception(L"The effect preview has no player.");
        audioPlayer_ = parts_.MakeAudioPlayer();
        audioPlayer_->OnEndPlay = [this] { AudioPlayerEndPlay(); };
    }
}

void TMainForm::StartPreview() {
    EnsurePreviewParts();
    IAudioEditor2FileInfo& info = editor_->GetFileInfo();
    const int channels = info.GetChannels();
    const int rate = info.GetSampleRate();
    audioPlayer_->SetFormat(rate, channels);
    audioPlayer_->OpenDevice();
    if (audioPlayer_->GetLastError() != 0) {
        Application->MessageBox(L"Starting audio device error.", Application->Title(), MB_OK | MB_ICONERROR);
        return;
    }
    // The effects measure frequencies and times at the document's rate and
    // read its interleaved channels; every call starts with fresh state.
    audioTransform_->SetOptionFlag(false);
    audioTransform_->SetSampleRate(rate);
    audioTransform_->SetChannels(channels);
    IAudioEditor2Position& pos = editor_->GetPosition();
    FPreviewLength = static_cast<std::int32_t>(pos.GetSelectionEnd() - pos.GetSelectionStart());
    if (PlayPreviewBlock()) FPreviewing = true;
}

void TMainForm::StopPreview() {
    if (audioPlayer_) audioPlayer_->Stop();
    FPreviewing = false;
}

bool TMainForm::PlayPreviewBlock() {
    SampleArray data = editor_->GetSamples(FPreviewLength);
    if (!PreviewTransform(data)) return false;
    audioPlayer_->PlayArray(data);
    return true;
}

bool TMainForm::PreviewTransform(SampleArray& data) {
    const TEffectRow* row = FindEffectByPreview(PreviewKindOf(TGlobalVars::PreviewOperationTypes));
    // No effect: the plain selection.
    const bool ok = !row || row->ApplyBuffer(*audioTransform_, data, row->Stored());
    if (ok) return true;
    data.clear();
    Application->MessageBox(L"Preview Transform Buffer error.", Application->Title(), MB_OK | MB_ICONERROR);
    StopPreview();
    return false;
}

void TMainForm::AudioTransformTransformBlock(int percent) {
    FTransformBusy = true;
    if (!progress_->Showing()) progress_->ShowCentered(this);
    progress_->SetPosition(percent);
    Application->ProcessMessages();
}

void TMainForm::AudioTransformEndTransform() {
    FTransformBusy = false;
    if (progress_->Showing()) progress_->HideCollapsed();
}

void TMainForm::AudioPlayerEndPlay() { StopPreview(); }
