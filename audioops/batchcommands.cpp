/*
 * Holds the table that turns a command name into the functions that make, read, preset and
 * describe its object. Values travel as a plain list of whole numbers: Defaults or an edit dialog
 * supplies them, Make stores them in a new object, Values reads them back and Text formats them.
 * The position in that list is what links these functions, so a command's member order, its format
 * text and its effect's parameter rows have to agree.
 */
#include "audioops/batchcommands.h"

#include "appmodel/globals.h"
#include "platform/rtl/sysutils.h"

#include <type_traits>

namespace {

using V = TEffectValues;

// A command of class C whose fields, in order, are the members M.
template <class C, auto... M>
TObject* MakeFields(const V& values) {
    // Checked before the object is made, so nothing needs freeing when the list is too short.
    // Surplus values are ignored.
    if (values.size() < sizeof...(M)) throw Exception(L"Too few values for a batch command.");
    auto* command = new C;
    // The fold over the comma operator runs from left to right, so the first member in M takes
    // values[0], the second values[1] and so on. The cast narrows to the member's own type: 257
    // for a byte field is stored as 1.
    std::size_t i = 0;
    ((command->*M = static_cast<std::remove_reference_t<decltype(command->*M)>>(values[i++])), ...);
    return command;
}

template <class C, auto... M>
V FieldValues(const TObject& object) {
    // A reference cast throws std::bad_cast when the object belongs to another command.
    const C& command = dynamic_cast<const C&>(object);
    return {static_cast<std::int32_t>(command.*M)...};
}

TObject* MakeEqualizer(const V& values) {
    auto* command = new TBatchEqualizer;
    // The object exists before this check because its Bands array tells how many values are
    // needed; hence the delete before the throw.
    if (values.size() < command->Bands.size()) {
        delete command;
        throw Exception(L"Too few values for a batch command.");
    }
    for (std::size_t i = 0; i < command->Bands.size(); ++i) command->Bands[i] = values[i];
    return command;
}

V EqualizerValues(const TObject& object) {
    const auto& command = dynamic_cast<const TBatchEqualizer&>(object);
    return V(command.Bands.begin(), command.Bands.end());
}

// The settings text: format with the values, one "%d" each.
std::wstring FormatValues(const wchar_t* format, const V& v) {
    // The arguments are a braced list whose length is fixed where it is written, hence one case
    // per count. A command with a new number of values, such as 5, needs a case here or its text
    // throws.
    switch (v.size()) {
        case 1: return Format(format, {v[0]});
        case 2: return Format(format, {v[0], v[1]});
        case 3: return Format(format, {v[0], v[1], v[2]});
        case 4: return Format(format, {v[0], v[1], v[2], v[3]});
        case 6: return Format(format, {v[0], v[1], v[2], v[3], v[4], v[5]});
        default: throw Exception(L"No settings text for %d values.", {static_cast<int>(v.size())});
    }
}

// The texts, one function per format (the table holds plain functions).
template <const wchar_t* const* Fmt>
std::wstring BatchText(const V& values) {
    // Fmt is the address of a format constant, since a string literal itself cannot be a template
    // argument.
    return FormatValues(*Fmt, values);
}

const wchar_t* const SilenceFormat = L"Silence Time (ms) = %d";
// In these formats "%%" prints one percent sign and takes no value: a gain of 120 reads "Amplify
// Gain (%) = 120".
const wchar_t* const AmplifyFormat = L"Amplify Gain (%%) = %d";
const wchar_t* const NormalizeFormat = L"Normalize Peak Level (%%) = %d";
const wchar_t* const HighPassFormat = L"Frequency (Hz) = %d";
// Serves Echo and Phaser, which list their three members in the same order.
const wchar_t* const EchoFormat = L"Delay Time (ms) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %d";
// No separator before "Reverb Gain": the text has always read that way.
const wchar_t* const ReverbFormat =
    L"Delay Time (ms) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %dReverb Gain (%%) = %d, Reverb "
    L"Frequency: (Hz) = %d, Taps Before delay Feedback = %d";
const wchar_t* const NoiseReductionFormat =
    L"Threshold (dB) = %d, Rate (%%) = %d, Root-Mean-Square Time (ms) = %d";
const wchar_t* const SpeedFormat = L"Speed Adjust (%%) = %d";
const wchar_t* const PitchFormat = L"Pitch Adjust (%%) = %d";
const wchar_t* const CompressorFormat = L"Threshold (dB) = %d, Rate (%%) = %d";
const wchar_t* const MixStereoFormat =
    L"New Left Channel, Left (%%) = %d, New Left Channel, Right (%%) = %d, New Right Channel, Left (%%) = %d, "
    L"New Right Channel, Right (%%) = %d";
// Serves Flanger and Chorus, which list their six members in the same order.
const wchar_t* const FlangerFormat =
    L"Delay Rate (%%) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %d, Sweep Depth (%%) = %d, Sweep Rate "
    L"(%%) = %d, Sweep Phase (Deg) = %d";

// The band values stay out of the text, so editing them does not change what the list shows.
std::wstring EqualizerText(const V&) { return L"Click on Settings to view or change."; }

// Has to match BatchConvertRates() entry by entry, since the same index picks from both.
const wchar_t* const RateTexts[] = {L"96000", L"88200", L"48000", L"44100", L"32000",
                                    L"22050", L"16000", L"11025", L"8000",  L"6000"};

std::wstring ConvertText(const V& values) {
    // at() throws std::out_of_range when a value is missing. The defaults {3, 0} give "Convert
    // Sample Rate = 44100, Convert Channel = Stereo".
    const std::int32_t index = values.at(0);
    // An index outside the list (no dialog gives one) shows as its number.
    const std::wstring rate =
        index >= 0 && index < static_cast<std::int32_t>(std::size(RateTexts)) ? RateTexts[index] : IntToStr(index);
    return L"Convert Sample Rate = " + rate +
           (values.at(1) == 0 ? L", Convert Channel = Stereo" : L", Convert Channel = Mono");
}

// Read at the moment a command is added, so a later change of the setting leaves commands already
// in the list alone.
V SilenceDefaults() { return {TGlobalVars::InsertSilenceTime}; }
V ConvertDefaults() { return {3, 0}; }

// The defaults of an effect command: its row's settings fields.
template <const wchar_t* const* Command>
V EffectDefaults() {
    return EffectRow(*Command).Stored();
}

// The names are variables because their addresses serve as template arguments below; their text is
// the key passed to EffectRow.
const wchar_t* const Amplify = L"ActionAmplify";
const wchar_t* const Normalize = L"ActionNormalize";
const wchar_t* const HighPass = L"ActionHighPass";
const wchar_t* const Equalizer = L"ActionEqualizer";
const wchar_t* const Echo = L"ActionEcho";
const wchar_t* const Reverb = L"ActionReverb";
const wchar_t* const NoiseReduction = L"ActionNoiseReduction";
const wchar_t* const SpeedChange = L"ActionSpeedChange";
const wchar_t* const PitchChange = L"ActionPitchChange";
const wchar_t* const Compressor = L"ActionDynamicRangeCompressor";
const wchar_t* const MixStereo = L"ActionMixStereo";
const wchar_t* const Phaser = L"ActionPhaser";
const wchar_t* const Flanger = L"ActionFlanger";
const wchar_t* const Chorus = L"ActionChorus";

template <const wchar_t* const* Command, class C, auto... M>
TBatchCommandDef EffectCommand(const wchar_t* name, std::wstring (*text)(const V&)) {
    // Make and Values are built from the same member list M, which keeps storing and reading in
    // one order.
    return {name, TBatchDialog::Effect, *Command, &MakeFields<C, M...>, &FieldValues<C, M...>,
            &EffectDefaults<Command>, text};
}

using E = TBatchEcho;
using R = TBatchReverb;
using F = TBatchFlanger;
using Ch = TBatchChorus;

std::vector<TBatchCommandDef> MakeCommands() {
    using S0 = TBatchInsertSilenceAtTheStart;
    using S1 = TBatchInsertSilenceAtTheEnd;
    using NR = TBatchNoiseReduction;
    using MS = TBatchMixStereoChannels;
    using Ph = TBatchPhaser;
    using CT = TBatchConvertSampleType;
    // A row's position is its index in the picker, so Amplify is row 2. The members named in a row
    // have to stand in the order of the "%d" places in its format.
    return {
        {L"Insert Silence At The Start", TBatchDialog::InsertSilence, nullptr, &MakeFields<S0, &S0::SilenceTime>,
         &FieldValues<S0, &S0::SilenceTime>, &SilenceDefaults, &BatchText<&SilenceFormat>},
        {L"Insert Silence At The End", TBatchDialog::InsertSilence, nullptr, &MakeFields<S1, &S1::SilenceTime>,
         &FieldValues<S1, &S1::SilenceTime>, &SilenceDefaults, &BatchText<&SilenceFormat>},
        EffectCommand<&Amplify, TBatchAmplify, &TBatchAmplify::Gain>(L"Amplify", &BatchText<&AmplifyFormat>),
        EffectCommand<&Normalize, TBatchNormalize, &TBatchNormalize::PeakLevel>(L"Normalize",
                                                                                &BatchText<&NormalizeFormat>),
        EffectCommand<&HighPass, TBatchHighPass, &TBatchHighPass::Frequency>(L"High-Pass Filter",
                                                                             &BatchText<&HighPassFormat>),
        {L"Equalizer", TBatchDialog::Effect, Equalizer, &MakeEqualizer, &EqualizerValues,
         &EffectDefaults<&Equalizer>, &EqualizerText},
        EffectCommand<&Echo, E, &E::DelayTime, &E::MixDepth, &E::FeedbackGain>(L"Echo", &BatchText<&EchoFormat>),
        EffectCommand<&Reverb, R, &R::DelayTime, &R::MixDepth, &R::FeedbackGain, &R::ReverbGain,
                      &R::ReverbFrequency, &R::Taps>(L"Reverb", &BatchText<&ReverbFormat>),
        EffectCommand<&NoiseReduction, NR, &NR::Threshold, &NR::Rate, &NR::RmsTime>(
            L"Noise Reduction", &BatchText<&NoiseReductionFormat>),
        EffectCommand<&SpeedChange, TBatchSpeedChange, &TBatchSpeedChange::Speed>(L"Speed Change",
                                                                                  &BatchText<&SpeedFormat>),
        EffectCommand<&PitchChange, TBatchPitchChange, &TBatchPitchChange::Pitch>(L"Pitch Change",
                                                                                  &BatchText<&PitchFormat>),
        EffectCommand<&Compressor, TBatchCompressor, &TBatchCompressor::Threshold, &TBatchCompressor::Rate>(
            L"Dynamic Range Compressor", &BatchText<&CompressorFormat>),
        {L"Convert Sample Rate And Channel", TBatchDialog::ConvertSampleRate, nullptr,
         &MakeFields<CT, &CT::SampleRateIndex, &CT::ChannelMode>, &FieldValues<CT, &CT::SampleRateIndex, &CT::ChannelMode>,
         &ConvertDefaults, &ConvertText},
        EffectCommand<&MixStereo, MS, &MS::LeftFromLeft, &MS::LeftFromRight, &MS::RightFromLeft,
                      &MS::RightFromRight>(L"Mix Stereo Channels", &BatchText<&MixStereoFormat>),
        EffectCommand<&Phaser, Ph, &Ph::DelayTime, &Ph::MixDepth, &Ph::FeedbackGain>(L"Phaser",
                                                                                    &BatchText<&EchoFormat>),
        EffectCommand<&Flanger, F, &F::DelayRate, &F::MixDepth, &F::FeedbackGain, &F::SweepDepth, &F::SweepRate,
                      &F::SweepPhase>(L"Flanger", &BatchText<&FlangerFormat>),
        EffectCommand<&Chorus, Ch, &Ch::DelayRate, &Ch::MixDepth, &Ch::FeedbackGain, &Ch::SweepDepth,
                      &Ch::SweepRate, &Ch::SweepPhase>(L"Chorus", &BatchText<&FlangerFormat>),
    };
}

}  // namespace

const std::array<int, 10>& BatchConvertRates() {
    static const std::array<int, 10> rates = {96000, 88200, 48000, 44100, 32000, 22050, 16000, 11025, 8000, 6000};
    return rates;
}

const std::vector<TBatchCommandDef>& BatchCommands() {
    // Built once, on the first call, and unchanged after that, so pointers handed out by
    // FindBatchCommand stay valid.
    static const std::vector<TBatchCommandDef> commands = MakeCommands();
    return commands;
}

const TBatchCommandDef* FindBatchCommand(const std::wstring& name) {
    // The first match wins, so a name may stand in the table just once.
    for (const TBatchCommandDef& def : BatchCommands())
        if (name == def.Name) return &def;
    return nullptr;
}
