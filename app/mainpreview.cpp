// The main window's effect preview: the selection is taken from the editor,
// run through the buffer effects with the effect the dialog named in
// PreviewOperationTypes (and the values it stored just before), and played
// on the array player while the dialog stays open.
#include <windows.h>

#include "appmodel/globals.h"
#include "app/mainform.h"

namespace {

// The equalizer's centre frequencies, in Hz.
const float kEqualizerFrequencies[12] = {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000};

}  // namespace

// The equalizer's two arrays of 12 values: the gains (the bands' tenths of a
// dB divided by 100) and the centre frequencies. The effect commands share it.
void EqualizerArrays(SampleArray& gains, SampleArray& frequencies) {
    const std::int32_t bands[12] = {TGlobalVars::EqualizerBuf1,  TGlobalVars::EqualizerBuf2,
                                    TGlobalVars::EqualizerBuf3,  TGlobalVars::EqualizerBuf4,
                                    TGlobalVars::EqualizerBuf5,  TGlobalVars::EqualizerBuf6,
                                    TGlobalVars::EqualizerBuf7,  TGlobalVars::EqualizerBuf8,
                                    TGlobalVars::EqualizerBuf9,  TGlobalVars::EqualizerBuf10,
                                    TGlobalVars::EqualizerBuf11, TGlobalVars::EqualizerBuf12};
    gains.assign(12, 0.0f);
    frequencies.assign(kEqualizerFrequencies, kEqualizerFrequencies + 12);
    for (int i = 0; i < 12; ++i) gains[static_cast<std::size_t>(i)] = static_cast<float>(bands[i]) / 100.0f;
}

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
    using G = TGlobalVars;
    auto f = [](std::int32_t v) { return static_cast<float>(v); };
    IAudioTransform2& t = *audioTransform_;
    bool ok = true;
    switch (G::PreviewOperationTypes) {
        case 1: ok = t.ApplyCompressor(data, f(G::DefCompressorThreshold), f(G::DefCompressorRate), 100.0f); break;
        case 2: ok = t.ApplyAmplify(data, f(G::DefAmplify)); break;
        case 3: ok = t.ApplyHighPass(data, f(G::DefHighPass), 100.0f); break;
        case 4: {
            SampleArray gains, frequencies;
            EqualizerArrays(gains, frequencies);
            ok = t.ApplyEqualizer(data, gains, frequencies);
            break;
        }
        case 5:
            ok = t.ApplyEcho(data, f(G::DefEchoDelayTime), f(G::DefEchoMixDepth), f(G::DefEchoFeedbackGain));
            break;
        case 6:
            ok = t.ApplyReverb(data, f(G::DefReverbDelayTime), f(G::DefReverbMixDepth), f(G::DefReverbFeedbackGain),
                               f(G::DefReverbGain), f(G::DefReverbFrequency), G::DefReverbTaps);
            break;
        case 7: ok = t.ApplyFade(data, f(G::DefFadeInt), f(G::DefFadeFin)); break;
        case 8:
            ok = t.ApplyMixStereo(data, f(G::DefMixChanLL), f(G::DefMixChanLR), f(G::DefMixChanRL),
                                  f(G::DefMixChanRR));
            break;
        case 9:
            ok = t.ApplyNoiseReduction(data, f(G::DefNoiseReductionThreshold), f(G::DefNoiseReductionRate),
                                       f(G::DefNoiseReductionRMSTime));
            break;
        case 10: ok = t.ApplySpeedChange(data, f(G::DefSpeedChange)); break;
        case 11: ok = t.ApplyPitchChange(data, f(G::DefPitchChange)); break;
        case 12:
            ok = t.ApplyPhaser(data, f(G::DefPhaserDelayTime), f(G::DefPhaserMixDepth), f(G::DefPhaserFeedbackGain));
            break;
        case 13:
            ok = t.ApplyFlanger(data, f(G::DefFlangerDelayRate), f(G::DefFlangerMixDepth),
                                f(G::DefFlangerFeedbackGain), f(G::DefFlangerSweepDepth), f(G::DefFlangerSweepRate),
                                f(G::DefFlangerSweepPhase));
            break;
        case 14:
            ok = t.ApplyChorus(data, f(G::DefChorusDelayRate), f(G::DefChorusMixDepth), f(G::DefChorusFeedbackGain),
                               f(G::DefChorusSweepDepth), f(G::DefChorusSweepRate), f(G::DefChorusSweepPhase));
            break;
        case 15: ok = t.ApplyNotch(data, f(G::NotchFrequency), f(G::NotchSteepness)); break;
        case 16: ok = t.ApplyBandPass(data, f(G::BandPassFrequency), f(G::BandPassSteepness)); break;
        case 17: ok = t.ApplyLowPass(data, f(G::LowPassFrequency), f(G::LowPassSteepness)); break;
        // The buffer interface takes the shelves' gain first.
        case 18:
            ok = t.ApplyLowShelf(data, f(G::LowShelfGain), f(G::LowShelfFrequency), f(G::LowShelfSteepness));
            break;
        case 19:
            ok = t.ApplyHighShelf(data, f(G::HighShelfGain), f(G::HighShelfFrequency), f(G::HighShelfSteepness));
            break;
        case 20: ok = t.ApplyPeakEQ(data, f(G::PeakEQGain), f(G::PeakEQFrequency), f(G::PeakEQSteepness)); break;
        case 21:
            ok = t.ApplyVibrato(data, f(G::VibratoSweepDepth), f(G::VibratoSweepRate), f(G::VibratoSweepPhase));
            break;
        default: break;  // no effect: the plain selection
    }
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
