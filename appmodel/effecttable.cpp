/*
 * Holds one table that describes each audio effect: its command, the global fields that keep its
 * settings, its presets, and the calls that run it on the document or on a block of samples. The
 * table is built on first use and then searched linearly; the pointers handed out lead into it. A
 * row's values travel as a plain vector in the order of its Params, which its presets and both
 * calls must share. Numbers stored with a favorite may come in another order, and FavoriteValues
 * rearranges them before ApplyStoredEffect runs the effect. After the build, RegisterEffectDialog
 * is what still changes a row.
 */
#include "appmodel/effecttable.h"

#include "appmodel/globals.h"
#include "engine/audioeditor2.h"
#include "engine/audiotransform2.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstddef>

namespace {

using G = TGlobalVars;
using V = TEffectValues;
using D = IAudioEditor2Transform;
using B = IAudioTransform2;

// The index is not checked, so a call may only read positions its row has in Params. Stored,
// Defaults and FavoriteValues size their vectors from Params and so fit; a vector built elsewhere
// must have the same length.
float F(const V& v, std::size_t i) { return static_cast<float>(v[i]); }

// The equalizer's centre frequencies, in Hz.
const float kEqualizerFrequencies[12] = {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000};

// The row keeps the address of the field, not its value, so a later change of the setting is seen
// through the table.
TEffectParamRow Percent(const wchar_t* name, std::int32_t* field, std::int32_t def) {
    return {name, field, 0, 100, def};
}

// The filters' presets: "<caption> 10kHz", "1kHz" and "200Hz", each with
// steepness 50 and (with a gain) gain -10, as values in the order given by
// make(frequency).
template <class Make>
std::vector<TEffectPreset> FilterPresets(const std::wstring& caption, Make make) {
    return {{caption + L" 10kHz", make(10000)}, {caption + L" 1kHz", make(1000)}, {caption + L" 200Hz", make(200)}};
}
// For rows whose Params are frequency, then steepness: the 1kHz entry becomes {1000, 50}.
std::vector<TEffectPreset> PlainFilterPresets(const std::wstring& caption) {
    return FilterPresets(caption, [](int f) { return std::vector<int>{f, 50}; });
}
// Frequency, gain, steepness.
std::vector<TEffectPreset> ShelfPresets(const std::wstring& caption) {
    return FilterPresets(caption, [](int f) { return std::vector<int>{f, -10, 50}; });
}

// Shared by the flanger and the chorus, which have the same six parameters with different fields
// and defaults. All six pointers have the same type, so the compiler does not notice two of them
// swapped; d must list the defaults in the order of the pointers.
std::vector<TEffectParamRow> FlangerParams(std::int32_t* delayRate, std::int32_t* depth, std::int32_t* gain,
                                           std::int32_t* sweepDepth, std::int32_t* sweepRate,
                                           std::int32_t* sweepPhase, const std::array<std::int32_t, 6>& d) {
    return {Percent(L"DelayRate", delayRate, d[0]),   Percent(L"MixDepth", depth, d[1]),
            Percent(L"FeedbackGain", gain, d[2]),     Percent(L"SweepDepth", sweepDepth, d[3]),
            Percent(L"SweepRate", sweepRate, d[4]),   {L"SweepPhase", sweepPhase, 0, 359, d[5]}};
}

// Position i ties together the name, the field and entry i of kEqualizerFrequencies: Band6 is the
// one at 1000 Hz. The values are hundredths, which EqualizerArrays divides, so -180 to 180 stands
// for gains of -1.8 to 1.8.
std::vector<TEffectParamRow> EqualizerParams() {
    std::int32_t* const fields[12] = {&G::EqualizerBuf1, &G::EqualizerBuf2,  &G::EqualizerBuf3,
                                      &G::EqualizerBuf4, &G::EqualizerBuf5,  &G::EqualizerBuf6,
                                      &G::EqualizerBuf7, &G::EqualizerBuf8,  &G::EqualizerBuf9,
                                      &G::EqualizerBuf10, &G::EqualizerBuf11, &G::EqualizerBuf12};
    static const wchar_t* const names[12] = {L"Band1", L"Band2", L"Band3",  L"Band4",  L"Band5",  L"Band6",
                                             L"Band7", L"Band8", L"Band9", L"Band10", L"Band11", L"Band12"};
    std::vector<TEffectParamRow> params;
    for (int i = 0; i < 12; ++i) params.push_back({names[i], fields[i], -180, 180, 0});
    return params;
}

// Twelve values each, in band order and in the hundredths of EqualizerParams. In "Basic Low Boost"
// the second value, 55, gives a gain of 0.55 at 62.5 Hz.
std::vector<TEffectPreset> EqualizerPresets() {
    return {
        {L"Basic Low Boost", {30, 55, 30, 15, 0, 0, 0, 0, 0, 0, 0, 0}},
        {L"Basic High Boost", {0, 0, 0, 0, 0, 0, 10, 20, 30, 40, 50, 60}},
        {L"1960s", {-50, -180, -50, 0, -30, 80, 0, 75, 45, 30, 15, 0}},
        {L"Classic V", {0, 20, -30, -55, -90, -80, -60, -50, -20, 10, 10, 0}},
        {L"Basic Mid Boost", {0, 0, 0, 0, 15, 30, 30, 15, 0, 0, 0, 0}},
        {L"Basic High Cut", {0, 0, 0, 0, 0, 0, -15, -30, -45, -60, -75, -90}},
        {L"Basic Low Cut", {-20, -50, -35, -20, -10, 0, 0, 0, 0, 0, 0, 0}},
        {L"Basic Mid Cut", {0, 0, 0, 0, -20, -40, -40, -10, 0, 0, 0, 0}},
        {L"Ghetto Fab (Attention: extreme  bass boost)", {120, 140, 120, 65, 0, 0, 0, 0, 0, 0, 0, 0}},
        {L"Lo Fi", {-180, -180, -180, -90, 90, 90, 90, -90, -180, -180, -180, -180}},
        {L"Raver Neighhor", {0, 10, 20, 0, -50, -90, -140, -180, -180, -180, -180, -180}},
        {L"Telephonic", {-180, -180, 0, 0, 0, 0, -40, -100, -160, -180, -180, -180}},
        {L"Just Bass", {0, 0, 0, 0, -50, -110, -180, -180, -180, -180, -180, -180}},
        {L"Just Treble", {-180, -180, -180, -180, -130, -50, 0, 0, 0, 0, 0, 0}},
        {L"1k Notch", {0, 0, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0}},
        {L"Vocal Presence Boost", {0, 0, 0, 0, 0, 10, 25, 10, 0, 0, 0, 0}},
        {L"Vocal Presence Cut", {0, 0, 0, 0, 0, -10, -25, -10, 0, 0, 0, 0}},
        {L"Remove Sub-Bass", {-180, -50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {L"Notch Every 2nd Octave", {-180, 90, -180, 90, -180, 90, -180, 90, -180, 90, -180, 90}},
        {L"AM Radio", {-55, -180, 0, -115, 20, -10, -40, -70, -100, -130, -160, -180}},
    };
}

// The 23 effects a favorite can run, by the name the favorites file gives
// them, with the order of their parameter text where it is not the rows'.
void NameFavoriteEffects(std::vector<TEffectRow>& table) {
    // Command finds the row, and the other two members are copied into it.
    struct TName {
        const wchar_t* Command;
        const wchar_t* Favorite;
        // Entry j is the position in Params that receives the j-th stored number; an empty list
        // means the order is the same. A list that is not empty needs one entry per parameter and
        // each position once.
        std::vector<std::size_t> TextOrder;
    };
    const TName names[] = {
        {L"ActionEcho", L"Echo", {}},
        {L"dxBarButtonVibratoClick", L"Vibrato", {}},
        {L"ActionReverb", L"Reverb", {}},
        {L"ActionAmplify", L"Amplify", {}},
        {L"ActionCrossFade", L"Fade", {}},
        {L"ActionNormalize", L"Normalize", {}},
        {L"ActionDynamicRangeCompressor", L"Compressor", {}},
        {L"ActionChorus", L"Chorus", {}},
        {L"ActionFlanger", L"Flanger", {}},
        {L"ActionPhaser", L"Phaser", {}},
        {L"ActionSpeedChange", L"Speed Change", {}},
        {L"ActionPitchChange", L"Pitch Change", {}},
        // Rows: gain, frequency, steepness.
        {L"dxBarButtonPeakEQClick", L"PeakEQ", {1, 2, 0}},
        {L"dxBarButtonNotchFilterClick", L"Notch Filter", {}},
        {L"dxBarButtonBandPassClick", L"Band Pass", {}},
        {L"dxBarButtonLowPassClick", L"Low Pass", {}},
        {L"ActionHighPass", L"High Pass", {}},
        // Rows: frequency, gain, steepness.
        {L"dxBarButtonLowShelfClick", L"Low Shelf", {0, 2, 1}},
        {L"dxBarButtonHighShelfClick", L"High Shelf", {0, 2, 1}},
        {L"ActionMixStereo", L"Mix Stereo", {}},
        {L"dxBarButtonInvertClick", L"Invert", {}},
        {L"ActionReverse", L"Reverse", {}},
        {L"ActionNoiseReduction", L"Noise Reduction", {}},
    };
    // The comparison is by content, as both sides are plain character pointers otherwise. A
    // command without a row is passed over silently, so a renamed command must be changed here
    // too. Rows missing from the list, such as the equalizer's, get no favorite name, and
    // FindFavoriteEffect skips them.
    for (const TName& name : names)
        for (TEffectRow& row : table)
            if (std::wstring(row.Command) == name.Command) {
                row.Favorite = name.Favorite;
                row.TextOrder = name.TextOrder;
            }
}

std::vector<TEffectRow> MakeTable() {
    using K = TPreviewKind;
    // Each row lists the command, the method's name, the preview kind, the parameters, the
    // presets, the document call and the block call. Inserting or moving a parameter means
    // changing the presets, the indices in both calls and any TextOrder of that row together.
    std::vector<TEffectRow> t;
    // The preset labels show the scale: 50 is half the volume and 200 is double.
    t.push_back({L"ActionAmplify", L"ApplyAmplify", K::Amplify,
                 {{L"Gain", &G::DefAmplify, 0, 999, 25}},
                 {{L"Quarter Volume", {25}}, {L"Half Volume", {50}}, {L"Double Volume", {200}},
                  {L"Triple Volume", {300}}},
                 [](D& d, const V& v) { d.ApplyAmplify(F(v, 0)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyAmplify(s, F(v, 0)); }});
    // The normalize dialog has no preview.
    t.push_back({L"ActionNormalize", L"ApplyNormalize", K::None,
                 {{L"PeakLevel", &G::DefNormalize, 0, 500, 100}},
                 {{L"Very Soft Audio Level", {20}}, {L"Soft Audio Level", {40}}, {L"Normal Audio Level", {75}},
                  {L"Maximun Audio Level", {100}}},
                 [](D& d, const V& v) { d.ApplyNormalize(F(v, 0), -1); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyNormalize(s, F(v, 0), -1); }});
    // The user sets two values; the third argument is fixed at 100 and must be the same in both
    // calls, or a block would sound different from the document.
    t.push_back({L"ActionDynamicRangeCompressor", L"ApplyCompressor", K::Compressor,
                 {{L"Threshold", &G::DefCompressorThreshold, -40, 0, -10}, Percent(L"Rate", &G::DefCompressorRate, 50)},
                 {{L"General Voice Level", {-10, 50}}, {L"TV / Radio Advertisement", {-6, 50}}},
                 [](D& d, const V& v) { d.ApplyCompressor(F(v, 0), F(v, 1), 100.0f); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyCompressor(s, F(v, 0), F(v, 1), 100.0f); }});
    // The frequency is the only setting, again with a fixed 100 behind it. Its range ends at 9999,
    // unlike the 99999 of the filters further down.
    t.push_back({L"ActionHighPass", L"ApplyHighPass", K::HighPass,
                 {{L"Frequency", &G::DefHighPass, 0, 9999, 200}},
                 {{L"General Audio Cleanup", {200}}, {L"Radio / Telephone Quality Audio", {4000}}},
                 [](D& d, const V& v) { d.ApplyHighPass(F(v, 0), 100.0f); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyHighPass(s, F(v, 0), 100.0f); }});
    // The twelve band values are not passed one by one: both calls first turn them into an array
    // of gains and an array of frequencies.
    t.push_back({L"ActionEqualizer", L"ApplyEqualizer", K::Equalizer, EqualizerParams(), EqualizerPresets(),
                 [](D& d, const V& v) {
                     SampleArray gains, frequencies;
                     EqualizerArrays(v, gains, frequencies);
                     d.ApplyEqualizer(gains, frequencies);
                 },
                 [](B& b, SampleArray& s, const V& v) {
                     SampleArray gains, frequencies;
                     EqualizerArrays(v, gains, frequencies);
                     return b.ApplyEqualizer(s, gains, frequencies);
                 }});
    // Delay, mix depth and feedback, in this order in the parameters, the presets and the calls:
    // "Small Tunnel" runs ApplyEcho with 26, 60 and 10.
    t.push_back({L"ActionEcho", L"ApplyEcho", K::Echo,
                 {{L"DelayTime", &G::DefEchoDelayTime, 0, 5000, 200}, Percent(L"MixDepth", &G::DefEchoMixDepth, 70),
                  Percent(L"FeedbackGain", &G::DefEchoFeedbackGain, 40)},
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
                  {L"Very Large Cavern", {360, 35, 50}}},
                 [](D& d, const V& v) { d.ApplyEcho(F(v, 0), F(v, 1), F(v, 2)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyEcho(s, F(v, 0), F(v, 1), F(v, 2)); }});
    // The sixth value, Taps, is passed on as a whole number, while the five before it go through
    // F.
    t.push_back({L"ActionReverb", L"ApplyReverb", K::Reverb,
                 {{L"DelayTime", &G::DefReverbDelayTime, 0, 1000, 30}, Percent(L"MixDepth", &G::DefReverbMixDepth, 60),
                  Percent(L"FeedbackGain", &G::DefReverbFeedbackGain, 60),
                  Percent(L"ReverbGain", &G::DefReverbGain, 30),
                  {L"ReverbFrequency", &G::DefReverbFrequency, 10, 22500, 11025},
                  {L"Taps", &G::DefReverbTaps, 0, 10, 8}},
                 {{L"Allien Saying", {30, 60, 60, 30, 11025, 8}},
                  {L"Cellar", {30, 60, 25, 60, 11025, 10}},
                  {L"Metal", {25, 40, 8, 40, 11025, 10}},
                  {L"Metal Flanger", {4, 41, 28, 20, 11025, 10}},
                  {L"Metal Resonance (Second Metal Voice)", {4, 10, 97, 0, 11025, 10}},
                  {L"Room Left Channel", {15, 10, 28, 88, 11025, 10}},
                  {L"Room Right Channel", {15, 11, 35, 92, 11025, 10}},
                  {L"Small Room Left Channel", {2, 10, 31, 59, 11025, 10}},
                  {L"Small Room Right Channel", {2, 10, 29, 61, 11025, 10}}},
                 [](D& d, const V& v) { d.ApplyReverb(F(v, 0), F(v, 1), F(v, 2), F(v, 3), F(v, 4), v[5]); },
                 [](B& b, SampleArray& s, const V& v) {
                     return b.ApplyReverb(s, F(v, 0), F(v, 1), F(v, 2), F(v, 3), F(v, 4), v[5]);
                 }});
    // Without parameters the value vector is empty, and the call ignores it. The null block call
    // makes the block form of ApplyStoredEffect throw for this row.
    t.push_back({L"ActionReverse", L"ApplyReverse", K::None, {}, {},
                 [](D& d, const V&) { d.ApplyReverse(); }, nullptr});
    // Runs the same method as ActionCrossFade with its ends fixed at 0 and 100, so it needs no
    // dialog values and leaves DefFadeInt and DefFadeFin untouched.
    t.push_back({L"ActionFadeIn", L"ApplyFade", K::None, {}, {},
                 [](D& d, const V&) { d.ApplyFade(0.0f, 100.0f); },
                 [](B& b, SampleArray& s, const V&) { return b.ApplyFade(s, 0.0f, 100.0f); }});
    // The same with the ends exchanged, from 100 down to 0.
    t.push_back({L"ActionFadeOut", L"ApplyFade", K::None, {}, {},
                 [](D& d, const V&) { d.ApplyFade(100.0f, 0.0f); },
                 [](B& b, SampleArray& s, const V&) { return b.ApplyFade(s, 100.0f, 0.0f); }});
    // The first value is the level at the start and the second the level at the end, so a rising
    // pair fades in and a falling pair fades out. This is the row that favorites know as "Fade".
    t.push_back({L"ActionCrossFade", L"ApplyFade", K::Fade,
                 {Percent(L"Initial", &G::DefFadeInt, 50), Percent(L"Final", &G::DefFadeFin, 50)},
                 {{L"Full Fade In", {0, 100}},
                  {L"Soft Fade In 80%", {20, 100}},
                  {L"Soft Fade In 50%", {50, 100}},
                  {L"Full Fade Out", {100, 0}},
                  {L"Soft Fade Out 50%", {100, 50}},
                  {L"Soft Fade Out 80%", {100, 20}}},
                 [](D& d, const V& v) { d.ApplyFade(F(v, 0), F(v, 1)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyFade(s, F(v, 0), F(v, 1)); }});
    // The first two values build the new left channel from the old left and right, the last two
    // the new right channel. "Swap Channels", {0, 100, 100, 0}, therefore takes the left wholly
    // from the right and the right wholly from the left.
    t.push_back({L"ActionMixStereo", L"ApplyMixStereo", K::MixStereo,
                 {Percent(L"NewLeftChannelLeft", &G::DefMixChanLL, 50),
                  Percent(L"NewLeftChannelRight", &G::DefMixChanLR, 50),
                  Percent(L"NewRightChannelLeft", &G::DefMixChanRL, 50),
                  Percent(L"NewRightChannelRight", &G::DefMixChanRR, 50)},
                 {{L"50/50 Mixing", {50, 50, 50, 50}},
                  {L"Both = Left", {100, 0, 100, 0}},
                  {L"Both = Right", {0, 100, 0, 100}},
                  {L"Full Mix", {100, 100, 100, 100}},
                  {L"Less Stereo -20%", {80, 20, 20, 80}},
                  {L"Less Stereo -30%", {70, 30, 30, 70}},
                  {L"Swap Channels", {0, 100, 100, 0}}},
                 [](D& d, const V& v) { d.ApplyMixStereo(F(v, 0), F(v, 1), F(v, 2), F(v, 3)); },
                 [](B& b, SampleArray& s, const V& v) {
                     return b.ApplyMixStereo(s, F(v, 0), F(v, 1), F(v, 2), F(v, 3));
                 }});
    // The numbers of "Cassette Noise Reduce" and "Voice Breath Reduce" are written again in two
    // rows near the end of the table; a change to either preset has to be made there as well.
    t.push_back({L"ActionNoiseReduction", L"ApplyNoiseReduction", K::NoiseReduction,
                 {{L"Threshold", &G::DefNoiseReductionThreshold, -96, 10, -13},
                  {L"Rate", &G::DefNoiseReductionRate, 1, 100, 99},
                  {L"RMSTime", &G::DefNoiseReductionRMSTime, 0, 1000, 55}},
                 {{L"Cassette Noise Reduce", {-13, 99, 55}},
                  {L"Expand for Music", {-12, 40, 100}},
                  {L"Expand -30dB", {-30, 100, 100}},
                  {L"Expand -40dB", {-40, 100, 100}},
                  {L"Expand -50dB", {-50, 100, 100}},
                  {L"Soft Expand for Music", {-15, 20, 100}},
                  {L"Voice Breath Reduce", {-30, 25, 30}}},
                 [](D& d, const V& v) { d.ApplyNoiseReduction(F(v, 0), F(v, 1), F(v, 2)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyNoiseReduction(s, F(v, 0), F(v, 1), F(v, 2)); }});
    // The value is a percentage by its presets, with 200 as double speed. The range starts at 1
    // and so leaves out 0, but neither Store nor FavoriteValues checks ranges.
    t.push_back({L"ActionSpeedChange", L"ApplySpeedChange", K::SpeedChange,
                 {{L"Speed", &G::DefSpeedChange, 1, 300, 100}},
                 {{L"Double Speed", {200}}, {L"Slow Down", {70}}, {L"Speed Up", {150}}},
                 [](D& d, const V& v) { d.ApplySpeedChange(F(v, 0)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplySpeedChange(s, F(v, 0)); }});
    // By the preset labels a smaller number gives a higher voice: "Helium" is 60 and "Bass" is
    // 170.
    t.push_back({L"ActionPitchChange", L"ApplyPitchChange", K::PitchChange,
                 {{L"Pitch", &G::DefPitchChange, 10, 300, 100}},
                 {{L"Alto", {140}}, {L"Bass", {170}}, {L"Helium", {60}}, {L"Soprano", {80}}},
                 [](D& d, const V& v) { d.ApplyPitchChange(F(v, 0)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyPitchChange(s, F(v, 0)); }});
    // The defaults are the numbers of the first preset, "Gymnastic Hall": 300, 30 and 45.
    t.push_back({L"ActionPhaser", L"ApplyPhaser", K::Phaser,
                 {{L"DelayTime", &G::DefPhaserDelayTime, 0, 5000, 300}, Percent(L"MixDepth", &G::DefPhaserMixDepth, 30),
                  Percent(L"FeedbackGain", &G::DefPhaserFeedbackGain, 45)},
                 {{L"Gymnastic Hall", {300, 30, 45}},
                  {L"Large Hall", {239, 80, 85}},
                  {L"Shower Room", {60, 30, 60}},
                  {L"Stadium", {400, 25, 50}}},
                 [](D& d, const V& v) { d.ApplyPhaser(F(v, 0), F(v, 1), F(v, 2)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyPhaser(s, F(v, 0), F(v, 1), F(v, 2)); }});
    // The braces at the end of the FlangerParams call are the defaults, the same six numbers as
    // the "Blur" preset. The sixth, the phase, may go up to 359, while the others stop at 100.
    t.push_back({L"ActionFlanger", L"ApplyFlanger", K::Flanger,
                 FlangerParams(&G::DefFlangerDelayRate, &G::DefFlangerMixDepth, &G::DefFlangerFeedbackGain,
                               &G::DefFlangerSweepDepth, &G::DefFlangerSweepRate, &G::DefFlangerSweepPhase,
                               {14, 50, 30, 99, 18, 40}),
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
                  {L"Up & Down", {80, 50, 70, 10, 19, 20}}},
                 [](D& d, const V& v) { d.ApplyFlanger(F(v, 0), F(v, 1), F(v, 2), F(v, 3), F(v, 4), F(v, 5)); },
                 [](B& b, SampleArray& s, const V& v) {
                     return b.ApplyFlanger(s, F(v, 0), F(v, 1), F(v, 2), F(v, 3), F(v, 4), F(v, 5));
                 }});
    // Uses the flanger's parameter layout with fields of its own, so the settings of the two
    // effects stay apart. The defaults equal the "Bathroom" preset.
    t.push_back({L"ActionChorus", L"ApplyChorus", K::Chorus,
                 FlangerParams(&G::DefChorusDelayRate, &G::DefChorusMixDepth, &G::DefChorusFeedbackGain,
                               &G::DefChorusSweepDepth, &G::DefChorusSweepRate, &G::DefChorusSweepPhase,
                               {10, 20, 60, 0, 0, 90}),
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
                  {L"Stereo Chorus Right", {7, 30, 60, 3, 10, 90}}},
                 [](D& d, const V& v) { d.ApplyChorus(F(v, 0), F(v, 1), F(v, 2), F(v, 3), F(v, 4), F(v, 5)); },
                 [](B& b, SampleArray& s, const V& v) {
                     return b.ApplyChorus(s, F(v, 0), F(v, 1), F(v, 2), F(v, 3), F(v, 4), F(v, 5));
                 }});
    // Only the depth is a 0 to 100 value here; the rate stops at 50 and the phase at 359. The
    // defaults equal "Fast Vibrato".
    t.push_back({L"dxBarButtonVibratoClick", L"ApplyVibrato", K::Vibrato,
                 {Percent(L"SweepDepth", &G::VibratoSweepDepth, 40), {L"SweepRate", &G::VibratoSweepRate, 0, 50, 15},
                  {L"SweepPhase", &G::VibratoSweepPhase, 0, 359, 95}},
                 {{L"Fast Vibrato", {40, 15, 95}}, {L"Robotic Voice", {70, 20, 90}}, {L"Slow Vibrato", {40, 1, 95}}},
                 [](D& d, const V& v) { d.ApplyVibrato(F(v, 0), F(v, 1), F(v, 2)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyVibrato(s, F(v, 0), F(v, 1), F(v, 2)); }});
    // The filters' frequency is typed (up to five digits, no range of its own).
    // The peak filter takes the gain first on both interfaces.
    t.push_back({L"dxBarButtonPeakEQClick", L"ApplyPeakEQ", K::PeakEQ,
                 {{L"Gain", &G::PeakEQGain, -90, 90, -10}, {L"Frequency", &G::PeakEQFrequency, 0, 99999, 10000},
                  Percent(L"Steepness", &G::PeakEQSteepness, 50)},
                 FilterPresets(L"PeakEQ Filter", [](int f) { return std::vector<int>{-10, f, 50}; }),
                 [](D& d, const V& v) { d.ApplyPeakEQ(F(v, 0), F(v, 1), F(v, 2)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyPeakEQ(s, F(v, 0), F(v, 1), F(v, 2)); }});
    // This row, the band pass and the low pass share one layout, frequency then steepness, which
    // is what PlainFilterPresets produces.
    t.push_back({L"dxBarButtonNotchFilterClick", L"ApplyNotch", K::Notch,
                 {{L"Frequency", &G::NotchFrequency, 0, 99999, 10000}, Percent(L"Steepness", &G::NotchSteepness, 50)},
                 PlainFilterPresets(L"Notch Filter"),
                 [](D& d, const V& v) { d.ApplyNotch(F(v, 0), F(v, 1)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyNotch(s, F(v, 0), F(v, 1)); }});
    t.push_back({L"dxBarButtonBandPassClick", L"ApplyBandPass", K::BandPass,
                 {{L"Frequency", &G::BandPassFrequency, 0, 99999, 10000},
                  Percent(L"Steepness", &G::BandPassSteepness, 50)},
                 PlainFilterPresets(L"BandPass Filter"),
                 [](D& d, const V& v) { d.ApplyBandPass(F(v, 0), F(v, 1)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyBandPass(s, F(v, 0), F(v, 1)); }});
    t.push_back({L"dxBarButtonLowPassClick", L"ApplyLowPass", K::LowPass,
                 {{L"Frequency", &G::LowPassFrequency, 0, 99999, 10000},
                  Percent(L"Steepness", &G::LowPassSteepness, 50)},
                 PlainFilterPresets(L"LowPass Filter"),
                 [](D& d, const V& v) { d.ApplyLowPass(F(v, 0), F(v, 1)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyLowPass(s, F(v, 0), F(v, 1)); }});
    // The shelves: frequency first on the document, gain first on a block.
    t.push_back({L"dxBarButtonLowShelfClick", L"ApplyLowShelf", K::LowShelf,
                 {{L"Frequency", &G::LowShelfFrequency, 0, 99999, 10000}, {L"Gain", &G::LowShelfGain, -90, 90, -10},
                  Percent(L"Steepness", &G::LowShelfSteepness, 50)},
                 ShelfPresets(L"LowShelf Filter"),
                 [](D& d, const V& v) { d.ApplyLowShelf(F(v, 0), F(v, 1), F(v, 2)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyLowShelf(s, F(v, 1), F(v, 0), F(v, 2)); }});
    // The exchanged indices in the block call are intended. The 1kHz preset {1000, -10, 50}
    // reaches the document as 1000, -10, 50 and a block as -10, 1000, 50; the types would not
    // reveal a mix-up.
    t.push_back({L"dxBarButtonHighShelfClick", L"ApplyHighShelf", K::HighShelf,
                 {{L"Frequency", &G::HighShelfFrequency, 0, 99999, 10000}, {L"Gain", &G::HighShelfGain, -90, 90, -10},
                  Percent(L"Steepness", &G::HighShelfSteepness, 50)},
                 ShelfPresets(L"HighShelf Filter"),
                 [](D& d, const V& v) { d.ApplyHighShelf(F(v, 0), F(v, 1), F(v, 2)); },
                 [](B& b, SampleArray& s, const V& v) { return b.ApplyHighShelf(s, F(v, 1), F(v, 0), F(v, 2)); }});
    // Like ActionReverse, this row has no values and no block call, though a favorite can name it.
    t.push_back({L"dxBarButtonInvertClick", L"ApplyInvert", K::None, {}, {},
                 [](D& d, const V&) { d.ApplyInvert(); }, nullptr});
    // Two noise reduction presets as commands of their own, without dialog.
    t.push_back({L"dxBarButtonCassetteNoiseReductionClick", L"ApplyNoiseReduction", K::None, {}, {},
                 [](D& d, const V&) { d.ApplyNoiseReduction(-13.0f, 99.0f, 55.0f); },
                 [](B& b, SampleArray& s, const V&) { return b.ApplyNoiseReduction(s, -13.0f, 99.0f, 55.0f); }});
    // The numbers are those of the "Voice Breath Reduce" preset. They are constants, so the
    // command neither reads nor changes the noise reduction settings the user keeps.
    t.push_back({L"dxBarButtonVoiceBreathNoiseReductionClick", L"ApplyNoiseReduction", K::None, {}, {},
                 [](D& d, const V&) { d.ApplyNoiseReduction(-30.0f, 25.0f, 30.0f); },
                 [](B& b, SampleArray& s, const V&) { return b.ApplyNoiseReduction(s, -30.0f, 25.0f, 30.0f); }});
    // Has to come after the last row, since it looks for its commands among the rows already
    // present.
    NameFavoriteEffects(t);
    return t;
}

// The table is built by the first caller, once. No row is added or removed afterwards, and that
// keeps the row pointers returned by the searches valid until the program ends.
std::vector<TEffectRow>& Table() {
    static std::vector<TEffectRow> table = MakeTable();
    return table;
}

}  // namespace

// Puts a favorite's stored numbers into the order of the row's parameters. For PeakEQ, with the
// order {1, 2, 0}, stored numbers starting 1000, 50, -10 become {-10, 1000, 50}: the first goes to
// position 1, the second to 2, the third to 0. Stored numbers beyond the row's parameters are
// ignored.
TEffectValues FavoriteValues(const TEffectRow& row, const std::array<std::int32_t, 10>& stored) {
    // Stops the loop below from reading past the ten stored numbers; the equalizer with its twelve
    // bands ends here.
    if (row.Params.size() > stored.size())
        throw Exception(std::wstring(L"The effect ") + row.Command + L" has more values than a favorite holds.");
    TEffectValues values(row.Params.size());
    for (std::size_t j = 0; j < values.size(); ++j)
        values[row.TextOrder.empty() ? j : row.TextOrder[j]] = stored[j];
    return values;
}

const TEffectRow* FindFavoriteEffect(const std::wstring& name) {
    for (const TEffectRow& row : Table())
        if (row.Favorite && name == row.Favorite) return &row;
    return nullptr;
}

std::int32_t PreviewNumber(TPreviewKind kind) { return static_cast<std::int32_t>(kind); }

// The reverse of PreviewNumber for numbers from outside. The check relies on Compressor having the
// lowest and Vibrato the highest number of the usable kinds; a new kind beyond either would come
// back as None. Numbers between them are converted without a further check.
TPreviewKind PreviewKindOf(std::int32_t number) {
    if (number < PreviewNumber(TPreviewKind::Compressor) || number > PreviewNumber(TPreviewKind::Vibrato))
        return TPreviewKind::None;
    return static_cast<TPreviewKind>(number);
}

// Reads the global fields at the moment of the call; the result is a copy that does not follow
// later changes.
TEffectValues TEffectRow::Stored() const {
    TEffectValues values;
    for (const TEffectParamRow& p : Params) values.push_back(*p.Field);
    return values;
}

// Only reports the defaults; a caller that wants them in force passes them to Store.
TEffectValues TEffectRow::Defaults() const {
    TEffectValues values;
    for (const TEffectParamRow& p : Params) values.push_back(p.Default);
    return values;
}

// Const although it changes settings, because it writes through the pointers in Params and not
// into the row. A short vector sets the first fields and leaves the rest: two values for the
// reverb change DelayTime and MixDepth only. Surplus values are ignored, and nothing is clamped to
// the row's range.
void TEffectRow::Store(const TEffectValues& values) const {
    for (std::size_t i = 0; i < Params.size() && i < values.size(); ++i) *Params[i].Field = values[i];
}

// The label must match exactly, spelling included. The pointer leads into the row's own list, and
// null means there is no such preset.
const TEffectPreset* TEffectRow::FindPreset(const std::wstring& label) const {
    for (const TEffectPreset& preset : Presets)
        if (preset.Label == label) return &preset;
    return nullptr;
}

// Gives callers the table read-only, which leaves changes to RegisterEffectDialog.
const std::vector<TEffectRow>& EffectTable() { return Table(); }

// For commands that may not be effects at all: the answer is then null.
const TEffectRow* FindEffect(const std::wstring& command) {
    for (const TEffectRow& row : Table())
        if (command == row.Command) return &row;
    return nullptr;
}

// For commands that must have a row; a misspelt name throws here instead of giving the caller a
// null pointer.
const TEffectRow& EffectRow(const std::wstring& command) {
    const TEffectRow* row = FindEffect(command);
    if (!row) throw Exception(L"No effect is named \"" + command + L"\".");
    return *row;
}

const TEffectRow* FindEffectByPreview(TPreviewKind kind) {
    // Several rows carry None, so without this line a search for it would return the first of
    // them, ActionNormalize, as if it were a match.
    if (kind == TPreviewKind::None) return nullptr;
    for (const TEffectRow& row : Table())
        if (row.Preview == kind) return &row;
    return nullptr;
}

// Enters the dialog for a command into its row. A second call for the same command replaces the
// first dialog, and an unknown command throws.
void RegisterEffectDialog(const std::wstring& command, TEffectDialogFactory dialog) {
    for (TEffectRow& row : Table())
        if (command == row.Command) {
            row.Dialog = dialog;
            return;
        }
    throw Exception(L"No effect is named \"" + command + L"\".");
}

// Runs the effect with the favorite's own numbers and leaves the global settings as they are. The
// numbers are arranged before the call, so a row with too many values throws before the document
// is touched.
void ApplyStoredEffect(const TEffectRow& row, IAudioEditor2Transform& transform,
                       const std::array<std::int32_t, 10>& stored) {
    row.ApplyDocument(transform, FavoriteValues(row, stored));
}

bool ApplyStoredEffect(const TEffectRow& row, IAudioTransform2& transform, SampleArray& data,
                       const std::array<std::int32_t, 10>& stored) {
    // ActionReverse and dxBarButtonInvertClick have a null here although favorites can name them,
    // so a caller working on blocks must expect this exception.
    if (!row.ApplyBuffer)
        throw Exception(std::wstring(L"The effect ") + row.Command + L" has no block form.");
    return row.ApplyBuffer(transform, data, FavoriteValues(row, stored));
}

// Turns band values into the two arrays of the equalizer calls, always twelve entries each. Bands
// that are missing keep a gain of 0 and surplus ones are dropped; a band of 55 becomes 0.55. Old
// contents of both arrays are replaced.
void EqualizerArrays(const TEffectValues& bands, SampleArray& gains, SampleArray& frequencies) {
    gains.assign(12, 0.0f);
    frequencies.assign(kEqualizerFrequencies, kEqualizerFrequencies + 12);
    for (std::size_t i = 0; i < 12 && i < bands.size(); ++i) gains[i] = static_cast<float>(bands[i]) / 100.0f;
}

// The same for the settings now in the global fields. It finds them through the table, so the
// equalizer's row must keep its command name.
void EqualizerArrays(SampleArray& gains, SampleArray& frequencies) {
    EqualizerArrays(EffectRow(L"ActionEqualizer").Stored(), gains, frequencies);
}
