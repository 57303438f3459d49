// The filter dialogs of the effect family: Notch, BandPass, LowPass,
// LowShelf, HighShelf and PeakEQ, and Vibrato. Their values live in settings
// fields that are never written to the settings file, so they hold only for
// the run. The six frequency filters type their frequency into a bare edit
// field (EditFrequency: up to five digits, stored as typed, no range) above
// the steepness row (0-100 %, lenient) and, in the shelf and peak filters,
// the gain row (-90-90 dB, lenient, signed key filter).
#pragma once

#include "audioops/effectform.h"

#include <cstdint>

class TFrequencyFilterForm : public TSliderEffectForm {
    AE_CLASS(TFrequencyFilterForm, TSliderEffectForm)
public:
    TLabel* LabelFrequency = nullptr;
    TEdit* EditFrequency = nullptr;

    // The frequency text, then the sliders.
    void LoadParams() override;
    // The frequency text, then the sliders.
    void SetValues(const TEffectValues& values) override;
    // The frequency text converted (an empty field raises, so that storing
    // writes nothing), and the sliders.
    TEffectValues Values() override;

protected:
    // frequency: the settings field of the typed frequency; gain: a gain row
    // below the steepness row.
    TFrequencyFilterForm(TComponent* owner, IEffectPreviewHost* host, const wchar_t* caption, const TEffectRow& row,
                         std::int32_t* frequency, bool gain);

    void EnableValueControls(bool enabled) override;
    void ShowValues() override;

private:
    std::int32_t* frequency_;
};

class TNotchForm : public TFrequencyFilterForm {
    AE_CLASS(TNotchForm, TFrequencyFilterForm)
public:
    TNotchForm(TComponent* owner, IEffectPreviewHost* host);
};

class TBandPassForm : public TFrequencyFilterForm {
    AE_CLASS(TBandPassForm, TFrequencyFilterForm)
public:
    TBandPassForm(TComponent* owner, IEffectPreviewHost* host);
};

class TLowPassForm : public TFrequencyFilterForm {
    AE_CLASS(TLowPassForm, TFrequencyFilterForm)
public:
    TLowPassForm(TComponent* owner, IEffectPreviewHost* host);
};

class TLowShelfForm : public TFrequencyFilterForm {
    AE_CLASS(TLowShelfForm, TFrequencyFilterForm)
public:
    TLowShelfForm(TComponent* owner, IEffectPreviewHost* host);
};

class THighShelfForm : public TFrequencyFilterForm {
    AE_CLASS(THighShelfForm, TFrequencyFilterForm)
public:
    THighShelfForm(TComponent* owner, IEffectPreviewHost* host);
};

class TPeakEQForm : public TFrequencyFilterForm {
    AE_CLASS(TPeakEQForm, TFrequencyFilterForm)
public:
    TPeakEQForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Vibrato": sweep depth 0-100 %, sweep frequency 0-50 Hz,
// sweep phase 0-359 degrees, all strict.
class TVibratoForm : public TSliderEffectForm {
    AE_CLASS(TVibratoForm, TSliderEffectForm)
public:
    TVibratoForm(TComponent* owner, IEffectPreviewHost* host);
};
