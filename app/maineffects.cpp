// The main window's effect commands: each makes sure there is a selection,
// shows its dialog (when it has one), and after OK applies the effect to the
// selection through the editor's transform with the values the dialog
// stored in the settings block. The editor keeps every operation undoable.
#include <algorithm>
#include <cmath>

#include "appmodel/globals.h"
#include "app/mainform.h"
#include "audioops/dialogutils.h"
#include "audioops/effectdialogs.h"
#include "audioops/equalizerdialogs.h"
#include "audioops/filterdialogs.h"
#include "audioops/valuedialogs.h"
#include "engine/editor/transformdisplay.h"
#include "platform/controls/actnlist.h"

void EqualizerArrays(SampleArray& gains, SampleArray& frequencies);  // mainpreview.cpp

// The envelope curve's points in dB as the editor's factors: 10^(v / 20).
SampleArray EnvelopeFactors(SampleArray curve) {
    for (float& v : curve) v = static_cast<float>(std::pow(10.0, static_cast<double>(v) / 20.0));
    return curve;
}

namespace {

float F(std::int32_t v) { return static_cast<float>(v); }

// The dialogs, owned by the main window, which is also their preview host.
template <class D>
TEffectForm* MakeDialog(TMainForm* form) {
    return TCustomForm::Make<D>(form, form);
}
TEffectForm* MakeNormalize(TMainForm* form) { return TCustomForm::Make<TNormalizeForm>(form); }

}  // namespace

void TMainForm::ApplyToSelection(const std::function<void(IAudioEditor2Transform&)>& apply) {
    apply(editor_->GetTransform());
    SetModified(true);
    if (TGlobalVars::OP_PlayAfterEdit) RunCommand(L"ActionPlay");
}

void TMainForm::RunEffect(TForm* dialog, bool preview, const std::function<void()>& load,
                          const std::function<void()>& store,
                          const std::function<void(IAudioEditor2Transform&)>& apply) {
    bool ok = true;
    if (dialog) {
        // The dialog goes, and a preview it left playing stops, whatever
        // happens in between.
        auto close = [this, dialog, preview] {
            if (preview && FPreviewing) StopPreview();
            dialog->Free();
        };
        try {
            CenterOnOwner(dialog, this);
            if (load) load();
            ok = parts_.Dialogs.Effect && parts_.Dialogs.Effect(*dialog);
            if (ok && store) store();
        } catch (...) {
            close();
            throw;
        }
        close();
    }
    if (ok) ApplyToSelection(apply);
}

void TMainForm::ActionEnvelopeExecute() {
    StopPlayback();
    EnsureSelection();
    auto* dialog = TCustomForm::Make<TEnvelopeForm>(this, this);
    SampleArray factors;
    bool ok = false;
    try {
        CenterOnOwner(dialog, this);
        dialog->SetRangeFromSelection();
        ok = parts_.Dialogs.Effect && parts_.Dialogs.Effect(*dialog);
        if (ok) {
            // The curve is drawn in dB; the editor takes factors.
            SampleArray curve = dialog->TD->GetCurve();
            curve.resize(static_cast<std::size_t>(std::max(0, dialog->TD->LineArraySize())));
            factors = EnvelopeFactors(std::move(curve));
        }
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    if (ok) ApplyToSelection([&factors](IAudioEditor2Transform& t) { t.ApplyEnvelope(factors); });
}

void TMainForm::ActionFadeOutAndTrimExecute() {
    StopPlayback();
    EnsureSelection();
    RunCommand(L"ActionFadeOut");
    RunCommand(L"ActionTrimEnd");
}

void TMainForm::BindEffectHandlers() {
    using G = TGlobalVars;
    using T = IAudioEditor2Transform;
    // A command: Stop and the selection first, then the dialog made by make
    // (none when make is empty) and on OK the editor operation.
    auto command = [this](TEffectForm* (*make)(TMainForm*), std::function<void(T&)> apply) {
        return [this, make, apply]() {
            StopPlayback();
            EnsureSelection();
            if (!make) {
                RunEffect(nullptr, false, nullptr, nullptr, apply);
                return;
            }
            TEffectForm* dialog = make(this);
            RunEffect(
                dialog, dialog->EffectId() > 0, [dialog] { dialog->LoadParams(); },
                [dialog] { dialog->StoreParams(); }, apply);
        };
    };
    auto action = [this](const wchar_t* name, std::function<void()> fn) {
        Act(name)->OnExecute = [fn](TObject*) { fn(); };
    };
    auto button = [this](const wchar_t* name, std::function<void()> fn) { handlers_[name] = std::move(fn); };

    action(L"ActionAmplify", command(&MakeDialog<TAmplifyForm>,
                                     [](T& t) { t.ApplyAmplify(F(G::DefAmplify)); }));
    action(L"ActionNormalize",
           command(&MakeNormalize,
                   [](T& t) { t.ApplyNormalize(F(G::DefNormalize), -1); }));
    action(L"ActionDynamicRangeCompressor",
           command(&MakeDialog<TDynamicRangeCompressorForm>, [](T& t) {
               t.ApplyCompressor(F(G::DefCompressorThreshold), F(G::DefCompressorRate), 100.0f);
           }));
    action(L"ActionHighPass", command(&MakeDialog<THighPassForm>,
                                      [](T& t) { t.ApplyHighPass(F(G::DefHighPass), 100.0f); }));
    action(L"ActionEqualizer", command(&MakeDialog<TEqualizerForm>, [](T& t) {
               SampleArray gains, frequencies;
               EqualizerArrays(gains, frequencies);
               t.ApplyEqualizer(gains, frequencies);
           }));
    action(L"ActionEcho", command(&MakeDialog<TEchoForm>, [](T& t) {
               t.ApplyEcho(F(G::DefEchoDelayTime), F(G::DefEchoMixDepth), F(G::DefEchoFeedbackGain));
           }));
    action(L"ActionReverb", command(&MakeDialog<TReverbForm>, [](T& t) {
               t.ApplyReverb(F(G::DefReverbDelayTime), F(G::DefReverbMixDepth), F(G::DefReverbFeedbackGain),
                             F(G::DefReverbGain), F(G::DefReverbFrequency), G::DefReverbTaps);
           }));
    action(L"ActionReverse", command(nullptr, [](T& t) { t.ApplyReverse(); }));
    action(L"ActionFadeIn", command(nullptr, [](T& t) { t.ApplyFade(0.0f, 100.0f); }));
    action(L"ActionFadeOut", command(nullptr, [](T& t) { t.ApplyFade(100.0f, 0.0f); }));
    action(L"ActionFadeOutAndTrim", [this] { ActionFadeOutAndTrimExecute(); });
    action(L"ActionCrossFade", command(&MakeDialog<TCossFadeForm>,
                                       [](T& t) { t.ApplyFade(F(G::DefFadeInt), F(G::DefFadeFin)); }));
    action(L"ActionEnvelope", [this] { ActionEnvelopeExecute(); });
    action(L"ActionMixStereo", command(&MakeDialog<TMixStereoForm>, [](T& t) {
               t.ApplyMixStereo(F(G::DefMixChanLL), F(G::DefMixChanLR), F(G::DefMixChanRL), F(G::DefMixChanRR));
           }));
    action(L"ActionNoiseReduction", command(&MakeDialog<TNoiseReductionForm>, [](T& t) {
               t.ApplyNoiseReduction(F(G::DefNoiseReductionThreshold), F(G::DefNoiseReductionRate),
                                     F(G::DefNoiseReductionRMSTime));
           }));
    action(L"ActionSpeedChange", command(&MakeDialog<TSpeedChangeForm>,
                                         [](T& t) { t.ApplySpeedChange(F(G::DefSpeedChange)); }));
    action(L"ActionPitchChange", command(&MakeDialog<TPitchChangeForm>,
                                         [](T& t) { t.ApplyPitchChange(F(G::DefPitchChange)); }));
    action(L"ActionPhaser", command(&MakeDialog<TPhaserForm>, [](T& t) {
               t.ApplyPhaser(F(G::DefPhaserDelayTime), F(G::DefPhaserMixDepth), F(G::DefPhaserFeedbackGain));
           }));
    action(L"ActionFlanger", command(&MakeDialog<TFlangerForm>, [](T& t) {
               t.ApplyFlanger(F(G::DefFlangerDelayRate), F(G::DefFlangerMixDepth), F(G::DefFlangerFeedbackGain),
                              F(G::DefFlangerSweepDepth), F(G::DefFlangerSweepRate), F(G::DefFlangerSweepPhase));
           }));
    action(L"ActionChorus", command(&MakeDialog<TChorusForm>, [](T& t) {
               t.ApplyChorus(F(G::DefChorusDelayRate), F(G::DefChorusMixDepth), F(G::DefChorusFeedbackGain),
                             F(G::DefChorusSweepDepth), F(G::DefChorusSweepRate), F(G::DefChorusSweepPhase));
           }));

    button(L"dxBarButtonVibratoClick", command(&MakeDialog<TVibratoForm>, [](T& t) {
               t.ApplyVibrato(F(G::VibratoSweepDepth), F(G::VibratoSweepRate), F(G::VibratoSweepPhase));
           }));
    button(L"dxBarButtonPeakEQClick", command(&MakeDialog<TPeakEQForm>, [](T& t) {
               t.ApplyPeakEQ(F(G::PeakEQGain), F(G::PeakEQFrequency), F(G::PeakEQSteepness));
           }));
    button(L"dxBarButtonNotchFilterClick", command(&MakeDialog<TNotchForm>, [](T& t) {
               t.ApplyNotch(F(G::NotchFrequency), F(G::NotchSteepness));
           }));
    button(L"dxBarButtonBandPassClick", command(&MakeDialog<TBandPassForm>, [](T& t) {
               t.ApplyBandPass(F(G::BandPassFrequency), F(G::BandPassSteepness));
           }));
    button(L"dxBarButtonLowPassClick", command(&MakeDialog<TLowPassForm>, [](T& t) {
               t.ApplyLowPass(F(G::LowPassFrequency), F(G::LowPassSteepness));
           }));
    // The editor takes the shelves' frequency first.
    button(L"dxBarButtonLowShelfClick", command(&MakeDialog<TLowShelfForm>, [](T& t) {
               t.ApplyLowShelf(F(G::LowShelfFrequency), F(G::LowShelfGain), F(G::LowShelfSteepness));
           }));
    button(L"dxBarButtonHighShelfClick", command(&MakeDialog<THighShelfForm>, [](T& t) {
               t.ApplyHighShelf(F(G::HighShelfFrequency), F(G::HighShelfGain), F(G::HighShelfSteepness));
           }));
    button(L"dxBarButtonInvertClick", command(nullptr, [](T& t) { t.ApplyInvert(); }));
    button(L"dxBarButtonCassetteNoiseReductionClick",
           command(nullptr, [](T& t) { t.ApplyNoiseReduction(-13.0f, 99.0f, 55.0f); }));
    button(L"dxBarButtonVoiceBreathNoiseReductionClick",
           command(nullptr, [](T& t) { t.ApplyNoiseReduction(-30.0f, 25.0f, 30.0f); }));
    button(L"dxBarButtonEffectClick", [this] { chrome_->PopupFromCursorPos(L"dxRibbonPopupMenuEffect"); });
}
