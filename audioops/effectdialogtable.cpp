/*
 * Ties the effect commands to the dialogs that serve them. Each dialog class gets a factory of one
 * common signature, taking owner and preview host and returning a TEffectForm, and
 * RegisterEffectDialogs files these factories under the command names. An effect's dialog can then
 * be created through its command without naming the class.
 */
#include "audioops/effectdialogtable.h"

#include "appmodel/effecttable.h"
#include "audioops/effectdialogs.h"
#include "audioops/equalizerdialogs.h"
#include "audioops/filterdialogs.h"
#include "audioops/valuedialogs.h"

namespace {

template <class D>
TEffectForm* Make(TComponent* owner, IEffectPreviewHost* host) {
    // The result must convert to TEffectForm*, so a class that does not derive from it fails to
    // compile when it is registered below.
    return TCustomForm::Make<D>(owner, host);
}
// The normalize dialog has no preview and so no host.
TEffectForm* MakeNormalize(TComponent* owner, IEffectPreviewHost*) { return TCustomForm::Make<TNormalizeForm>(owner); }

}  // namespace

void RegisterEffectDialogs() {
    RegisterEffectDialog(L"ActionAmplify", &Make<TAmplifyForm>);
    RegisterEffectDialog(L"ActionNormalize", &MakeNormalize);
    RegisterEffectDialog(L"ActionDynamicRangeCompressor", &Make<TDynamicRangeCompressorForm>);
    RegisterEffectDialog(L"ActionHighPass", &Make<THighPassForm>);
    RegisterEffectDialog(L"ActionEqualizer", &Make<TEqualizerForm>);
    RegisterEffectDialog(L"ActionEcho", &Make<TEchoForm>);
    RegisterEffectDialog(L"ActionReverb", &Make<TReverbForm>);
    RegisterEffectDialog(L"ActionCrossFade", &Make<TCossFadeForm>);
    RegisterEffectDialog(L"ActionMixStereo", &Make<TMixStereoForm>);
    RegisterEffectDialog(L"ActionNoiseReduction", &Make<TNoiseReductionForm>);
    RegisterEffectDialog(L"ActionSpeedChange", &Make<TSpeedChangeForm>);
    RegisterEffectDialog(L"ActionPitchChange", &Make<TPitchChangeForm>);
    RegisterEffectDialog(L"ActionPhaser", &Make<TPhaserForm>);
    RegisterEffectDialog(L"ActionFlanger", &Make<TFlangerForm>);
    RegisterEffectDialog(L"ActionChorus", &Make<TChorusForm>);
    // The strings are lookup keys, not captions. From here on they follow another naming pattern,
    // but they too must match the command in the effect table letter by letter.
    RegisterEffectDialog(L"dxBarButtonVibratoClick", &Make<TVibratoForm>);
    RegisterEffectDialog(L"dxBarButtonPeakEQClick", &Make<TPeakEQForm>);
    RegisterEffectDialog(L"dxBarButtonNotchFilterClick", &Make<TNotchForm>);
    RegisterEffectDialog(L"dxBarButtonBandPassClick", &Make<TBandPassForm>);
    RegisterEffectDialog(L"dxBarButtonLowPassClick", &Make<TLowPassForm>);
    RegisterEffectDialog(L"dxBarButtonLowShelfClick", &Make<TLowShelfForm>);
    RegisterEffectDialog(L"dxBarButtonHighShelfClick", &Make<THighShelfForm>);
}
