/*
 * Builds the filter dialogs and the vibrato dialog on top of the slider form. The filters share
 * one class, which adds a typed frequency to the slider rows and overrides loading, reading,
 * filling and enabling so that the field takes part in each. The frequency's settings pointer does
 * double duty: it supplies the stored value and, through IndexOf, finds the parameter's place in
 * the value list. Vibrato needs no typed field and uses slider rows alone.
 */
#include "audioops/filterdialogs.h"

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "platform/rtl/sysutils.h"

#include <string>
#include <vector>

// The frequency pointer must be the settings field of one of the row's parameters, or IndexOf has
// nothing to match. The gain row adds 30 pixels of height.
TFrequencyFilterForm::TFrequencyFilterForm(TComponent* owner, IEffectPreviewHost* host, const wchar_t* caption,
                                           const TEffectRow& row, std::int32_t* frequency, bool gain)
    : TSliderEffectForm(owner, host, caption, 338, gain ? 194 : 164, row), frequency_(frequency) {
    TLoadingBracket loading(this);
    LabelFrequency = PlaceLabel(this, this, L"Frequency (Hz):", 8, 12);
    LabelFrequency->SetName(L"LabelFrequency");
    LabelFrequency->SetCaption(L"Frequency (Hz):");
    EditFrequency = Place<TEdit>(this, this, 128, 8, 201, 21);
    EditFrequency->SetName(L"EditFrequency");
    EditFrequency->SetText(L"");
    // Five characters let the user type at most 99999.
    EditFrequency->SetMaxLength(5);
    // Each name must equal that of a parameter in the table row, which supplies the slider's range
    // and settings field.
    std::vector<TParamDesign> rows = {
        {L"Steepness", L"&Steepness (%):", L"0 %", L"100 %", 4, TFieldRule::Lenient, false}};
    if (gain) rows.push_back({L"Gain", L"&Gain (dB):", L"-90 dB", L"90 dB", 4, TFieldRule::Lenient, true});
    AddRows(rows, this, 32, 173, 160);
    // The presets start at 164 - 76 = 88 without gain and at 194 - 76 = 118 with it, below the
    // gain row at 72.
    FinishLayout(ClientHeight() - 76, true);
    EditFrequency->SetTabOrder(0);
    loading.Finish();
}

void TFrequencyFilterForm::LoadParams() {
    EditFrequency->SetText(IntToStr(*frequency_));
    TSliderEffectForm::LoadParams();
}

TEffectValues TFrequencyFilterForm::Values() {
    // Conversion comes first, so an empty or non-numeric field raises here and StoreParams writes
    // nothing.
    const int frequency = StrToInt(EditFrequency->Text());
    TEffectValues values = TSliderEffectForm::Values();
    // The slider form leaves 0 in this entry because the frequency has no slider; the typed number
    // replaces it.
    values[IndexOf(frequency_)] = frequency;
    return values;
}

void TFrequencyFilterForm::EnableValueControls(bool enabled) {
    LabelFrequency->SetEnabled(enabled);
    EditFrequency->SetReadOnly(!enabled);
    TSliderEffectForm::EnableValueControls(enabled);
}

void TFrequencyFilterForm::SetValues(const TEffectValues& values) {
    const std::size_t k = IndexOf(frequency_);
    // A list too short to hold the frequency leaves the typed text unchanged.
    if (k < values.size()) EditFrequency->SetText(IntToStr(values[k]));
    TSliderEffectForm::SetValues(values);
}

void TFrequencyFilterForm::ShowValues() {
    EditFrequency->SetNumbersOnly(true);
    TSliderEffectForm::ShowValues();
}

// The table row and the settings field passed here must belong to the same effect; the last
// argument decides whether there is a gain slider.
TNotchForm::TNotchForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"Notch Filter", EffectRow(L"dxBarButtonNotchFilterClick"),
                           &TGlobalVars::NotchFrequency, false) {}

TBandPassForm::TBandPassForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"BandPass Filter", EffectRow(L"dxBarButtonBandPassClick"),
                           &TGlobalVars::BandPassFrequency, false) {}

TLowPassForm::TLowPassForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"LowPass Filter", EffectRow(L"dxBarButtonLowPassClick"),
                           &TGlobalVars::LowPassFrequency, false) {}

TLowShelfForm::TLowShelfForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"LowShelf Filter", EffectRow(L"dxBarButtonLowShelfClick"),
                           &TGlobalVars::LowShelfFrequency, true) {}

THighShelfForm::THighShelfForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"HighShelf Filter", EffectRow(L"dxBarButtonHighShelfClick"),
                           &TGlobalVars::HighShelfFrequency, true) {}

TPeakEQForm::TPeakEQForm(TComponent* owner, IEffectPreviewHost* host)
    : TFrequencyFilterForm(owner, host, L"PeakEQ Filter", EffectRow(L"dxBarButtonPeakEQClick"),
                           &TGlobalVars::PeakEQFrequency, true) {}

TVibratoForm::TVibratoForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Vibrato", 377, 213, EffectRow(L"dxBarButtonVibratoClick")) {
    TLoadingBracket loading(this);
    // The strict rule makes a cleared field raise at once instead of just turning red. The sliders
    // start at 377 - 199 = 178 and end at 370, and the rows lie at 8, 48 and 88, above the presets
    // at 137.
    AddRows({{L"SweepDepth", L"Sweep Depth (%):", L"0 %", L"100 %", 3, TFieldRule::Strict, false},
             {L"SweepRate", L"Sweep Frequency (hz):", L"0 hz", L"50 hz", 3, TFieldRule::Strict, false},
             {L"SweepPhase", L"Sweep Phase (Deg):", L"0 Deg", L"359 Deg", 3, TFieldRule::Strict, false}},
            this, 8, ClientWidth() - 199, 192);
    FinishLayout(ClientHeight() - 76, true);
    loading.Finish();
}
