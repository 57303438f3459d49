/*
 * Describes the slider dialogs mostly as data: each constructor names its row of the effect table,
 * gives a caption and a client size, and lists the parameter rows for the base class to build. The
 * parameter name is the link between the two: the base class looks it up in the effect row to find
 * the settings field and the range, and throws if it is missing there. The order of the rows sets
 * the parameter indexes. Rows are added between a TLoadingBracket and its Finish() call.
 */
#include "audioops/effectdialogs.h"

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"

#include <vector>

namespace {
// A strict field converts its text with StrToInt, which throws on text that is no number. A
// lenient one uses TryStrToInt, turns such text red while typing and replaces it with the minimum
// when the field is left.
constexpr TFieldRule Lenient = TFieldRule::Lenient;
constexpr TFieldRule Strict = TFieldRule::Strict;

// The percentage row that most dialogs have.
TParamDesign Percent(const wchar_t* name, const wchar_t* caption, TFieldRule rule = Strict, int maxLength = 3) {
    // The two range texts are captions only; the slider's limits come from the effect table, so
    // both places must agree. Three characters just fit "100", and the final false makes the field
    // take digits only.
    return {name, caption, L"0 %", L"100 %", maxLength, rule, false};
}

// Only the caption of the maximum differs between the callers; four characters fit both 5000 and
// 1000.
TParamDesign DelayTime(const wchar_t* maxLabel) {
    return {L"DelayTime", L"&Delay Time:", L"0 ms", maxLabel, 4, Lenient, false};
}
}  // namespace

TEchoForm::TEchoForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Echo", 342, 220, EffectRow(L"ActionEcho")) {
    TLoadingBracket loading(this);
    // Rows start at 8 and follow every 40 pixels, and the presets stand at the client height less
    // 76, here 144. The third row starts at 88 with its range captions at 111, so a further row
    // needs a taller dialog.
    BuildRows({DelayTime(L"5000 ms"),
                 Percent(L"MixDepth", L"&Mix Depth:"),
                 Percent(L"FeedbackGain", L"&Feedback &Gain:")});
    loading.Finish();
}

TCossFadeForm::TCossFadeForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Coss Fade", 356, 179, EffectRow(L"ActionCrossFade")) {
    TLoadingBracket loading(this);
    BuildRows({Percent(L"Initial", L"Initial &Amplification:"),
                 Percent(L"Final", L"&Final Amplification:")});
    loading.Finish();
}

// The numbers in {1, 0} are positions in the BuildRows list below. Reordering or adding rows means
// changing them too, because a parameter missing from this order is not set by SetValues.
TDynamicRangeCompressorForm::TDynamicRangeCompressorForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Dynamic Range Compressor", 335, 171,
                        EffectRow(L"ActionDynamicRangeCompressor"), {1, 0}) {
    TLoadingBracket loading(this);
    BuildRows({{L"Threshold", L"&Threshold:", L"-40 dB", L"0 dB", 4, Lenient, true},
                 Percent(L"Rate", L"&Rate:")});
    loading.Finish();
}

namespace {
// Shared by Flanger and Chorus. The names are looked up in each dialog's own effect row, so both
// rows of the table must hold all six parameters.
std::vector<TParamDesign> FlangerRows() {
    return {Percent(L"DelayRate", L"&Delay Rate (%):", Lenient, 4),
                 Percent(L"MixDepth", L"Depth &Percent (%):"),
                 Percent(L"FeedbackGain", L"&Gain Percent (%):"),
                 Percent(L"SweepDepth", L"Sweep Depth (%):"),
                 Percent(L"SweepRate", L"Sweep Rate (%):"),
                 {L"SweepPhase", L"Sweep Phase (Deg):", L"0 Deg", L"359 Deg", 3, Strict, false}};
}
}  // namespace

TFlangerForm::TFlangerForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Flanger", 356, 329, EffectRow(L"ActionFlanger")) {
    TLoadingBracket loading(this);
    BuildRows(FlangerRows());
    loading.Finish();
}

TChorusForm::TChorusForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Chorus", 356, 329, EffectRow(L"ActionChorus")) {
    TLoadingBracket loading(this);
    BuildRows(FlangerRows());
    loading.Finish();
}

TMixStereoForm::TMixStereoForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Mix Stereo Channels", 340, 317, EffectRow(L"ActionMixStereo")) {
    TLoadingBracket loading(this);
    GroupBoxNewLeftChannel = Place<TGroupBox>(this, this, 8, 8, 324, 104);
    GroupBoxNewLeftChannel->SetCaption(L"New &Left Channel:");
    GroupBoxNewRightChannel = Place<TGroupBox>(this, this, 8, 120, 324, 104);
    GroupBoxNewRightChannel->SetCaption(L"New &Right Channel:");
    // The 202 that BuildRows takes off the client width is taken off the group box width here: the
    // sliders start at 122 and the edit fields at 78, counted from the box's left edge.
    const int sliderLeft = 324 - 202;
    // Both calls append to one parameter list, so the indexes run on from 0 and 1 in this box to 2
    // and 3 in the next. Each call aligns only its own rows.
    AddRows({Percent(L"NewLeftChannelLeft", L"&Left:"),
                       Percent(L"NewLeftChannelRight", L"&R&ight:")},
            GroupBoxNewLeftChannel, 18, sliderLeft);
    AddRows({Percent(L"NewRightChannelLeft", L"&Left:"),
                       Percent(L"NewRightChannelRight", L"&R&ight:")},
            GroupBoxNewRightChannel, 18, sliderLeft);
    // No OK handler: OK closes at once.
    FinishLayout(ClientHeight() - 76, false);
    loading.Finish();
}

TNoiseReductionForm::TNoiseReductionForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Noise Reduction", 391, 217, EffectRow(L"ActionNoiseReduction")) {
    TLoadingBracket loading(this);
    BuildRows({{L"Threshold", L"&Threshold:", L"-96 dB", L"10 dB", 4, Lenient, true},
                 {L"Rate", L"&Rate:", L"1 %", L"100 %", 3, Strict, false},
                 {L"RMSTime", L"&Root-Mean-Square Time:", L"0 ms", L"1000 ms", 3, Strict, false}});
    loading.Finish();
}

TPhaserForm::TPhaserForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Phaser", 343, 220, EffectRow(L"ActionPhaser")) {
    TLoadingBracket loading(this);
    BuildRows({DelayTime(L"5000 ms"),
                 Percent(L"MixDepth", L"&Mix Depth:"),
                 Percent(L"FeedbackGain", L"&Feedback &Gain:")});
    loading.Finish();
}

TReverbForm::TReverbForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Reverb", 413, 339, EffectRow(L"ActionReverb")) {
    TLoadingBracket loading(this);
    // The sixth row starts at 8 + 5 * 40 = 208 and its range captions at 231, above the presets at
    // 339 - 76 = 263.
    BuildRows({DelayTime(L"1000 ms"),
                 Percent(L"MixDepth", L"&Mix Depth:"),
                 Percent(L"FeedbackGain", L"&Feedback &Gain:"),
                 Percent(L"ReverbGain", L"&Reverb Gain:"),
                 {L"ReverbFrequency", L"Reverb &Frequency:", L"10 Hz", L"22050 Hz", 3, Strict, false},
                 {L"Taps", L"Taps Before delay Feedback:", L"1", L"10", 3, Strict, false}});
    loading.Finish();
}
