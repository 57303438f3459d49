// The slider dialogs of the effect family: Echo, Coss Fade, Dynamic Range
// Compressor, Flanger, Chorus, Mix Stereo Channels, Noise Reduction, Phaser
// and Reverb. Each is a TSliderEffectForm with its own rows on its
// effect-table row, which holds the fields, ranges, presets and preview kind;
// the values are the settings block's Def... fields, which last from run to
// run. Parameter i of a dialog is Param(i) in the order its
// constructor lists them; the controls are also found by their names
// (Control<TImageSlider>(L"ImageSliderDelayTime")).
#pragma once

#include "audioops/effectform.h"

// "Echo": delay time 0-5000 ms (lenient), mix depth and
// feedback gain 0-100 % (strict).
class TEchoForm : public TSliderEffectForm {
    AE_CLASS(TEchoForm, TSliderEffectForm)
public:
    TEchoForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Coss Fade": initial and final amplification 0-100 %.
class TCossFadeForm : public TSliderEffectForm {
    AE_CLASS(TCossFadeForm, TSliderEffectForm)
public:
    TCossFadeForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Dynamic Range Compressor": threshold -40-0 dB (lenient,
// signed), rate 0-100 %. Its presets set the rate before the threshold.
class TDynamicRangeCompressorForm : public TSliderEffectForm {
    AE_CLASS(TDynamicRangeCompressorForm, TSliderEffectForm)
public:
    TDynamicRangeCompressorForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Flanger" and "Chorus": delay rate (lenient), depth,
// gain, sweep depth, sweep rate 0-100 % and sweep phase 0-359 degrees.
class TFlangerForm : public TSliderEffectForm {
    AE_CLASS(TFlangerForm, TSliderEffectForm)
public:
    TFlangerForm(TComponent* owner, IEffectPreviewHost* host);
};

class TChorusForm : public TSliderEffectForm {
    AE_CLASS(TChorusForm, TSliderEffectForm)
public:
    TChorusForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Mix Stereo Channels": the new left and the new right
// channel, each from left and right, 0-100 %. Its OK closes at once: a field
// whose text was not taken yet keeps its slider's last value.
class TMixStereoForm : public TSliderEffectForm {
    AE_CLASS(TMixStereoForm, TSliderEffectForm)
public:
    TMixStereoForm(TComponent* owner, IEffectPreviewHost* host);
    TGroupBox* GroupBoxNewLeftChannel;
    TGroupBox* GroupBoxNewRightChannel;
};

// "Noise Reduction": threshold -96-10 dB (lenient, signed),
// rate 1-100 %, root-mean-square time 0-1000 ms (three typed digits; 1000
// only through the slider).
class TNoiseReductionForm : public TSliderEffectForm {
    AE_CLASS(TNoiseReductionForm, TSliderEffectForm)
public:
    TNoiseReductionForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Phaser": Echo's rows on the Def Phaser fields.
class TPhaserForm : public TSliderEffectForm {
    AE_CLASS(TPhaserForm, TSliderEffectForm)
public:
    TPhaserForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Reverb": delay time 0-1000 ms (lenient), mix depth,
// feedback gain and reverb gain 0-100 %, reverb frequency 10-22500 Hz (three
// typed digits; higher ones through the slider or a preset) and taps 0-10.
class TReverbForm : public TSliderEffectForm {
    AE_CLASS(TReverbForm, TSliderEffectForm)
public:
    TReverbForm(TComponent* owner, IEffectPreviewHost* host);
};
