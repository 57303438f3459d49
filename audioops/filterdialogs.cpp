#include "audioops/filterdialogs.h"

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "platform/rtl/sysutils.h"

#include <string>
#include <vector>

namespace {
using G = TGlobalVars;
const int PresetFrequencies[] = {10000, 1000, 200};

// "<word> 10kHz", "<word> 1kHz", "<word> 200Hz", each with steepness 50 and
// (when there is a gain row) gain -10.
std::vector<TPresetDesign> FilterPresets(const std::wstring& word, bool gain) {
    std::vector<TPresetDesign> presets;
    for (const wchar_t* suffix : {L" 10kHz", L" 1kHz", L" 200Hz"})
        presets.push_back({word + suffix, gain ? std::vector<int>{50, -10} : std::vector<int>{50}});
    return presets;
}
}  // namespace

TFrequencyFilterForm::TFrequencyFilterForm(TComponent* owner, IEffectPreviewHost* host, const wchar_t* caption,
                                           int effectId, TFilterFields fields)
    : TSliderEffectForm(owner, host, caption, 338, fields.Gain ? 194 : 164, effectId,
                        FilterPresets(caption, fields.Gain != nullptr)),
      frequency_(fields.Frequency) {
    TLoadingBracket loading(this);
    LabelFrequency = PlaceLabel(this, this, L"Frequency (Hz):", 8, 12);
    LabelFrequency->SetName(L"LabelFrequency");
    LabelFrequency->SetCaption(L"Frequency (Hz):");
    EditFrequency = Place<TEdit>(this, this, 128, 8, 201, 21);
    EditFrequency->SetName(L"EditFrequency");
    EditFrequency->SetText(L"");
    EditFrequency->SetMaxLength(5);
    std::vector<TParamDesign> rows = {
        {L"Steepness", L"&Steepness (%):", 0, 100, L"0 %", L"100 %", 4, TFieldRule::Lenient, false, fields.Steepness}};
    if (fields.Gain)
        rows.push_back({L"Gain", L"&Gain (dB):", -90, 90, L"-90 dB", L"90 dB", 4, TFieldRule::Lenient, true,
                        fields.Gain});
    AddRows(rows, this, 32, 173, 160);
    FinishLayout(ClientHeight() - 76, true);
    EditFrequency->SetTabOrder(0);
    loading.Finish();
}

void TFrequencyFilterForm::LoadParams() {
    EditFrequency->SetText(IntToStr(*frequency_));
    TSliderEffectForm::LoadParams();
}

void TFrequencyFilterForm::StoreParams() {
    const int frequency = StrToInt(EditFrequency->Text());
    TSliderEffectForm::StoreParams();
    *frequency_ = frequency;
}

void TFrequencyFilterForm::EnableValueControls(bool enabled) {
    LabelFrequency->SetEnabled(enabled);
    EditFrequency->SetReadOnly(!enabled);
    TSliderEffectForm::EnableValueControls(enabled);
}

void TFrequencyFilterForm::ApplyPreset(int item) {
    EditFrequency->SetText(IntToStr(PresetFrequencies[item - 1]));
    TSliderEffectForm::ApplyPreset(item);
}

void TFrequencyFilterForm::ShowValues() {
    EditFrequency->SetNumbersOnly(true);
    TSliderEffectForm::ShowValues();
}

TNotchForm::TNotchForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"Notch Filter", 15, {&G::NotchFrequency, &G::NotchSteepness, nullptr}) {}

TBandPassForm::TBandPassForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"BandPass Filter", 16,
                           {&G::BandPassFrequency, &G::BandPassSteepness, nullptr}) {}

TLowPassForm::TLowPassForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"LowPass Filter", 17, {&G::LowPassFrequency, &G::LowPassSteepness, nullptr}) {
}

TLowShelfForm::TLowShelfForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"LowShelf Filter", 18,
                           {&G::LowShelfFrequency, &G::LowShelfSteepness, &G::LowShelfGain}) {}

THighShelfForm::THighShelfForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"HighShelf Filter", 19,
                           {&G::HighShelfFrequency, &G::HighShelfSteepness, &G::HighShelfGain}) {}

TPeakEQForm::TPeakEQForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"PeakEQ Filter", 20,
                           {&G::PeakEQFrequency, &G::PeakEQSteepness, &G::PeakEQGain}) {}

TVibratoForm::TVibratoForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Vibrato", 377, 213, 21,
                        {{L"Fast Vibrato", {40, 15, 95}}, {L"Robotic Voice", {70, 20, 90}},
                         {L"Slow Vibrato", {40, 1, 95}}}) {
    TLoadingBracket loading(this);
    AddRows({{L"SweepDepth", L"Sweep Depth (%):", 0, 100, L"0 %", L"100 %", 3, TFieldRule::Strict, false,
              &G::VibratoSweepDepth},
             {L"SweepRate", L"Sweep Frequency (hz):", 0, 50, L"0 hz", L"50 hz", 3, TFieldRule::Strict, false,
              &G::VibratoSweepRate},
             {L"SweepPhase", L"Sweep Phase (Deg):", 0, 359, L"0 Deg", L"359 Deg", 3, TFieldRule::Strict, false,
              &G::VibratoSweepPhase}},
            this, 8, ClientWidth() - 199, 192);
    FinishLayout(ClientHeight() - 76, true);
    loading.Finish();
}
