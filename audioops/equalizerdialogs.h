// The Equalizer and Envelope dialogs.
//
// "Equalizer": twelve vertical band sliders, -180 to 180 in
// tenths of a decibel (the scale shows -18, 0 and 18 dB), stored in
// EqualizerBuf1 ... EqualizerBuf12; no edit fields. Double-clicking a scale
// label puts every band at its level.
//
// "Envelope": the curve editor on which the user draws a gain curve in dB
// over the selection; no settings, presets or preview. The caller reads the
// curve from TD after OK.
#pragma once

#include "audioops/effectform.h"
#include "engine/editor/transformdisplay.h"

#include <array>

class TEqualizerForm : public TEffectForm {
    AE_CLASS(TEqualizerForm, TEffectForm)
public:
    TEqualizerForm(TComponent* owner, IEffectPreviewHost* host);

    static constexpr int BandCount = 12;
    TGroupBox* GroupBoxEqualizer;
    TGroupBox* GroupBoxSelectPresets;
    std::array<TImageSlider*, BandCount> Band{};       // Band1 ... Band12
    std::array<TLabel*, BandCount> LabelBand{};        // "31" ... "16k"
    TLabel* Label18dB;   // "18 dB", top
    TLabel* Label10dB;   // "0 dB", middle
    TLabel* Label18dB2;  // "-18 dB", bottom

    void LoadParams() override;
    void SetValues(const TEffectValues& values) override;
    TEffectValues Values() override;

    void Label10dBDblClick(TObject* sender);
    void Label18dBDblClick(TObject* sender);
    void Label18dB2DblClick(TObject* sender);

protected:
    void EnableValueControls(bool enabled) override;

private:
    void SetAllBands(int value);
};

class TEnvelopeForm : public TForm {
    AE_CLASS(TEnvelopeForm, TForm)
public:
    TEnvelopeForm(TComponent* owner, IEffectPreviewHost* host);

    TAudioTransformDisplay2* TD;
    TButton* ButtonOK;
    TButton* ButtonCancel;
    TButton* ButtonHelp;
    TButton* ButtonSetFlat;  // hidden, without action
    TBevel* Bevel;

    // The curve display's X range := the host document's selection (start
    // to end, in samples), moved so that the minimum never exceeds the
    // maximum on the way. Called before the dialog is shown.
    void SetRangeFromSelection();

    // Font fix-up; the display at (8, 0), 545 x 200, Tahoma 7 in light blue,
    // grid on, X caption "smpl", 100000 curve points.
    void FormShow(TObject* sender);
    void ButtonHelpClick(TObject* sender);

private:
    IEffectPreviewHost* host_;
};
