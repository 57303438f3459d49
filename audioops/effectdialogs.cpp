#include "audioops/effectdialogs.h"

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"

#include <vector>

namespace {
using G = TGlobalVars;
constexpr TFieldRule Lenient = TFieldRule::Lenient;
constexpr TFieldRule Strict = TFieldRule::Strict;

// The percentage row that most dialogs have.
TParamDesign Percent(const wchar_t* name, const wchar_t* caption, std::int32_t* field,
                     TFieldRule rule = Strict, int maxLength = 3) {
    return {name, caption, 0, 100, L"0 %", L"100 %", maxLength, rule, false, field};
}

TParamDesign DelayTime(std::int32_t* field, int max, const wchar_t* maxLabel) {
    return {L"DelayTime", L"&Delay Time:", 0, max, L"0 ms", maxLabel, 4, Lenient, false, field};
}
}  // namespace

TEchoForm::TEchoForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Echo", 342, 220, 5,
                        {{L"Echo", {200, 70, 40}},
                         {L"Slapback Left Channel", {120, 50, 0}},
                         {L"Slapback Right Channel", {60, 50, 0}},
                         {L"Large Cavern", {300, 25, 30}},
                         {L"Large Tunnel", {80, 70, 60}},
                         {L"Many Echoes", {500, 50, 70}},
                         {L"Phylarmonic hall", {340, 10, 70}},
                         {L"Psychodelic reverb", {750, 30, 70}},
                         {L"Small Cavern", {200, 70, 10}},
                         {L"Small Echo", {200, 70, 0}},
                         {L"Small Tunnel", {26, 60, 10}},
                         {L"Very Large Cavern", {360, 35, 50}}}) {
    TLoadingBracket loading(this);
    BuildRows({DelayTime(&G::DefEchoDelayTime, 5000, L"5000 ms"),
                 Percent(L"MixDepth", L"&Mix Depth:", &G::DefEchoMixDepth),
                 Percent(L"FeedbackGain", L"&Feedback &Gain:", &G::DefEchoFeedbackGain)});
    loading.Finish();
}

TCossFadeForm::TCossFadeForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Coss Fade", 356, 179, 7,
                        {{L"Full Fade In", {0, 100}},
                         {L"Soft Fade In 80%", {20, 100}},
                         {L"Soft Fade In 50%", {50, 100}},
                         {L"Full Fade Out", {100, 0}},
                         {L"Soft Fade Out 50%", {100, 50}},
                         {L"Soft Fade Out 80%", {100, 20}}}) {
    TLoadingBracket loading(this);
    BuildRows({Percent(L"Initial", L"Initial &Amplification:", &G::DefFadeInt),
                 Percent(L"Final", L"&Final Amplification:", &G::DefFadeFin)});
    loading.Finish();
}

TDynamicRangeCompressorForm::TDynamicRangeCompressorForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Dynamic Range Compressor", 335, 171, 1,
                        {{L"General Voice Level", {-10, 50}}, {L"TV / Radio Advertisement", {-6, 50}}},
                        {1, 0}) {
    TLoadingBracket loading(this);
    BuildRows({{L"Threshold", L"&Threshold:", -40, 0, L"-40 dB", L"0 dB", 4, Lenient, true,
                  &G::DefCompressorThreshold},
                 Percent(L"Rate", L"&Rate:", &G::DefCompressorRate)});
    loading.Finish();
}

namespace {
std::vector<TParamDesign> FlangerRows(std::int32_t* delayRate, std::int32_t* depth, std::int32_t* gain,
                 std::int32_t* sweepDepth, std::int32_t* sweepRate, std::int32_t* sweepPhase) {
    return {Percent(L"DelayRate", L"&Delay Rate (%):", delayRate, Lenient, 4),
                 Percent(L"MixDepth", L"Depth &Percent (%):", depth),
                 Percent(L"FeedbackGain", L"&Gain Percent (%):", gain),
                 Percent(L"SweepDepth", L"Sweep Depth (%):", sweepDepth),
                 Percent(L"SweepRate", L"Sweep Rate (%):", sweepRate),
                 {L"SweepPhase", L"Sweep Phase (Deg):", 0, 359, L"0 Deg", L"359 Deg", 3, Strict, false, sweepPhase}};
}
}  // namespace

TFlangerForm::TFlangerForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Flanger", 356, 329, 13,
                        {{L"Blur", {14, 50, 30, 99, 18, 40}},
                         {L"Classic Flanger", {14, 50, 30, 99, 10, 70}},
                         {L"Crying Flanger", {14, 35, 70, 99, 7, 70}},
                         {L"Deep Slow Flanger", {80, 70, 50, 10, 1, 20}},
                         {L"Fast Sweeping Loop", {100, 50, 85, 90, 30, 90}},
                         {L"Flanger-Vibrato", {6, 49, 10, 54, 53, 40}},
                         {L"Light Chorus", {70, 50, 1, 99, 0, 50}},
                         {L"Light Reflective Room", {100, 10, 90, 10, 10, 90}},
                         {L"Little Steel Balls", {100, 50, 85, 99, 100, 90}},
                         {L"Metal Bunker", {70, 45, 88, 99, 0, 50}},
                         {L"Old TV-Set", {14, 50, 75, 99, 0, 120}},
                         {L"Receiver", {100, 50, 85, 80, 15, 90}},
                         {L"Reflective Room", {14, 8, 41, 1, 42, 40}},
                         {L"Slow & Easy Flanger", {10, 50, 1, 99, 1, 35}},
                         {L"Slow Flanger", {3, 35, 10, 40, 4, 40}},
                         {L"Soft Spread", {15, 72, 18, 22, 11, 12}},
                         {L"Up & Down", {80, 50, 70, 10, 19, 20}}}) {
    TLoadingBracket loading(this);
    BuildRows(FlangerRows(&G::DefFlangerDelayRate, &G::DefFlangerMixDepth, &G::DefFlangerFeedbackGain,
                &G::DefFlangerSweepDepth, &G::DefFlangerSweepRate, &G::DefFlangerSweepPhase));
    loading.Finish();
}

TChorusForm::TChorusForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Chorus", 356, 329, 14,
                        {{L"Bathroom", {10, 20, 60, 0, 0, 90}},
                         {L"Bathroom with Light Flanger", {31, 45, 60, 25, 12, 90}},
                         {L"Cassete Tape Hard Stretched", {31, 45, 60, 90, 25, 0}},
                         {L"Cassete Tape Light Stretched", {8, 50, 25, 1, 25, 90}},
                         {L"Electronic Voice", {7, 60, 0, 15, 90, 90}},
                         {L"Flying Hard Flanger", {90, 50, 90, 2, 12, 90}},
                         {L"Psychedelic", {31, 70, 50, 1, 1, 90}},
                         {L"Simple Chorus", {7, 45, 2, 0, 1, 90}},
                         {L"Slow Metallic Flanger", {31, 45, 60, 12, 9, 120}},
                         {L"Stereo Chorus Left", {5, 30, 60, 2, 12, 90}},
                         {L"Stereo Chorus Right", {7, 30, 60, 3, 10, 90}}}) {
    TLoadingBracket loading(this);
    BuildRows(FlangerRows(&G::DefChorusDelayRate, &G::DefChorusMixDepth, &G::DefChorusFeedbackGain,
                &G::DefChorusSweepDepth, &G::DefChorusSweepRate, &G::DefChorusSweepPhase));
    loading.Finish();
}

TMixStereoForm::TMixStereoForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Mix Stereo Channels", 340, 317, 8,
                        {{L"50/50 Mixing", {50, 50, 50, 50}},
                         {L"Both = Left", {100, 0, 100, 0}},
                         {L"Both = Right", {0, 100, 0, 100}},
                         {L"Full Mix", {100, 100, 100, 100}},
                         {L"Less Stereo -20%", {80, 20, 20, 80}},
                         {L"Less Stereo -30%", {70, 30, 30, 70}},
                         {L"Swap Channels", {0, 100, 100, 0}}}) {
    TLoadingBracket loading(this);
    GroupBoxNewLeftChannel = Place<TGroupBox>(this, this, 8, 8, 324, 104);
    GroupBoxNewLeftChannel->SetCaption(L"New &Left Channel:");
    GroupBoxNewRightChannel = Place<TGroupBox>(this, this, 8, 120, 324, 104);
    GroupBoxNewRightChannel->SetCaption(L"New &Right Channel:");
    const int sliderLeft = 324 - 202;
    AddRows({Percent(L"NewLeftChannelLeft", L"&Left:", &G::DefMixChanLL),
                       Percent(L"NewLeftChannelRight", L"&R&ight:", &G::DefMixChanLR)},
            GroupBoxNewLeftChannel, 18, sliderLeft);
    AddRows({Percent(L"NewRightChannelLeft", L"&Left:", &G::DefMixChanRL),
                       Percent(L"NewRightChannelRight", L"&R&ight:", &G::DefMixChanRR)},
            GroupBoxNewRightChannel, 18, sliderLeft);
    // No OK handler: OK closes at once.
    FinishLayout(ClientHeight() - 76, false);
    loading.Finish();
}

TNoiseReductionForm::TNoiseReductionForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Noise Reduction", 391, 217, 9,
                        {{L"Cassette Noise Reduce", {-13, 99, 55}},
                         {L"Expand for Music", {-12, 40, 100}},
                         {L"Expand -30dB", {-30, 100, 100}},
                         {L"Expand -40dB", {-40, 100, 100}},
                         {L"Expand -50dB", {-50, 100, 100}},
                         {L"Soft Expand for Music", {-15, 20, 100}},
                         {L"Voice Breath Reduce", {-30, 25, 30}}}) {
    TLoadingBracket loading(this);
    BuildRows({{L"Threshold", L"&Threshold:", -96, 10, L"-96 dB", L"10 dB", 4, Lenient, true,
                  &G::DefNoiseReductionThreshold},
                 {L"Rate", L"&Rate:", 1, 100, L"1 %", L"100 %", 3, Strict, false, &G::DefNoiseReductionRate},
                 {L"RMSTime", L"&Root-Mean-Square Time:", 0, 1000, L"0 ms", L"1000 ms", 3, Strict, false,
                  &G::DefNoiseReductionRMSTime}});
    loading.Finish();
}

TPhaserForm::TPhaserForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Phaser", 343, 220, 12,
                        {{L"Gymnastic Hall", {300, 30, 45}},
                         {L"Large Hall", {239, 80, 85}},
                         {L"Shower Room", {60, 30, 60}},
                         {L"Stadium", {400, 25, 50}}}) {
    TLoadingBracket loading(this);
    BuildRows({DelayTime(&G::DefPhaserDelayTime, 5000, L"5000 ms"),
                 Percent(L"MixDepth", L"&Mix Depth:", &G::DefPhaserMixDepth),
                 Percent(L"FeedbackGain", L"&Feedback &Gain:", &G::DefPhaserFeedbackGain)});
    loading.Finish();
}

TReverbForm::TReverbForm(TComponent* owner, IEffectPreviewHost* host)
    : TSliderEffectForm(owner, host, L"Reverb", 413, 339, 6,
                        {{L"Allien Saying", {30, 60, 60, 30, 11025, 8}},
                         {L"Cellar", {30, 60, 25, 60, 11025, 10}},
                         {L"Metal", {25, 40, 8, 40, 11025, 10}},
                         {L"Metal Flanger", {4, 41, 28, 20, 11025, 10}},
                         {L"Metal Resonance (Second Metal Voice)", {4, 10, 97, 0, 11025, 10}},
                         {L"Room Left Channel", {15, 10, 28, 88, 11025, 10}},
                         {L"Room Right Channel", {15, 11, 35, 92, 11025, 10}},
                         {L"Small Room Left Channel", {2, 10, 31, 59, 11025, 10}},
                         {L"Small Room Right Channel", {2, 10, 29, 61, 11025, 10}}}) {
    TLoadingBracket loading(this);
    BuildRows({DelayTime(&G::DefReverbDelayTime, 1000, L"1000 ms"),
                 Percent(L"MixDepth", L"&Mix Depth:", &G::DefReverbMixDepth),
                 Percent(L"FeedbackGain", L"&Feedback &Gain:", &G::DefReverbFeedbackGain),
                 Percent(L"ReverbGain", L"&Reverb Gain:", &G::DefReverbGain),
                 {L"ReverbFrequency", L"Reverb &Frequency:", 10, 22500, L"10 Hz", L"22050 Hz", 3, Strict, false,
                  &G::DefReverbFrequency},
                 {L"Taps", L"Taps Before delay Feedback:", 0, 10, L"1", L"10", 3, Strict, false, &G::DefReverbTaps}});
    loading.Finish();
}
