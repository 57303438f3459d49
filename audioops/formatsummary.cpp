/*
 * Turns stored output settings into the texts shown in the format dialogs. One group of functions
 * looks up the two-line description of a preset by slider position, the other builds a one-line
 * summary of the specified settings from the current TGlobalVars fields. Both rest on fixed tables
 * indexed by the stored position, with bounds-checked lookups, so an out-of-range setting yields a
 * null pointer, a fallback word or an empty part instead of a read past the table.
 */
#include "audioops/formatsummary.h"

#include "appmodel/globals.h"
#include "platform/rtl/sysutils.h"

#include <iterator>

namespace {
// The position in each preset table is the slider value that gets stored. Inserting or reordering
// entries changes the meaning of saved positions, and a new length also needs a new MaxValue in
// the dialog's design.
const TPresetText WavPresets[] = {
    {L"FM Quality", L"22,050 Hz, 16 bits, Stereo"},
    {L"CD Quality", L"44,100 Hz, 16 bits, Stereo"},
    {L"Hi-Fi Quality", L"96,000 Hz, 16 bits, Stereo"},
};
const TPresetText Mp3Presets[] = {
    {L"Phone Quality", L"[MPEG 2.5, Layer 3, 16kbps, Mono]"},
    {L"Shortwave Quality", L"[MPEG 2.5, Layer 3, 24kbps, Mono]"},
    {L"AM Quality", L"[MPEG 2, Layer 3, 32kbps, Mono]"},
    {L"FM Quality", L"[MPEG 2, Layer 3, 96kbps, Joint Stereo]"},
    {L"Voice Quality", L"[MPEG 1, Layer 3, 64kbps, Mono]"},
    {L"Radio Quality", L"[MPEG 1, Layer 3, 112kbps, Joint Stereo]"},
    {L"Tape Quality", L"[MPEG 1, Layer 3, 128kbps, Joint Stereo]"},
    {L"Hi-Fi Quality", L"[MPEG 1, Layer 3, 160kbps, Joint Stereo]"},
    {L"CD Quality", L"[MPEG 1, Layer 3, 192kbps, Stereo]"},
    {L"Studio Quality", L"[MPEG 1, Layer 3, 256kbps, Stereo]"},
    {L"Super Quality!", L"[MPEG 1, Layer 3, 320kbps, Stereo]"},
};
const TPresetText OggPresets[] = {
    {L"Voice Quality", L"64 kbps, Mono"},     {L"FM Quality", L"96 kbps, Stereo"},
    {L"Tape Quality", L"128 kbps, Stereo"},   {L"Hi-Fi Quality", L"160 kbps, Stereo"},
    {L"CD Quality", L"192 kbps, Stereo"},     {L"Studio Quality", L"256 kbps, Stereo"},
    {L"Best Quality", L"320 kbps, Stereo"},
};
const TPresetText WmaPresets[] = {
    {L"Phone Quality", L"[WMA, 8 kbps, 8,000 Hz, Mono]"},
    {L"FM Quality", L"[WMA, 32 kbps, 22,050 Hz, Stereo]"},
    {L"High Quality Mono", L"[WMA, 48 kbps, 44,100 Hz, Mono]"},
    {L"Radio Quality", L"[WMA, 64 kbps, 44,100 Hz, Stereo]"},
    {L"Tape Quality", L"[WMA, 96 kbps, 44,100 Hz, Stereo]"},
    {L"CD Quality", L"[WMA, 128 kbps, 44,100 Hz, Stereo]"},
    {L"Studio Quality", L"[WMA, 192 kbps, 44,100 Hz, Stereo]"},
};

// Must keep the order of the rate lists filled by FillMp3Rates, since the settings hold only the
// position.
const wchar_t* const Mp3Rates[] = {L"32",  L"40",  L"48",  L"56",  L"64",  L"80",  L"96",
                                   L"112", L"128", L"160", L"192", L"224", L"256", L"320"};
const wchar_t* const Mp3Modes[] = {L"Stereo", L"Joint Stereo", L"Dual Channels", L"Mono"};
// Written with thousands separators, unlike the dialog's list, but in the same order; entry 7 is
// 44,100 Hz in both.
const wchar_t* const WavRates[] = {L"8,000 Hz",  L"11,025 Hz", L"12,000 Hz", L"16,000 Hz", L"22,050 Hz",
                                   L"24,000 Hz", L"32,000 Hz", L"44,100 Hz", L"48,000 Hz", L"96,000 Hz"};
const wchar_t* const WavBits[] = {L"8 bits", L"16 bits", L"24 bits", L"32 bits"};
const wchar_t* const OggRates[] = {L"64", L"96", L"128", L"160", L"192", L"256", L"350"};

// The table length is deduced from the array, so the bounds follow when entries are added. The
// result points into a static table: it stays valid for the whole run and must not be freed.
template <class T, std::size_t N>
const T* Entry(const T (&table)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? &table[index] : nullptr;
}

// Entry returns a pointer to the table's string pointer, hence the dereference; the fallback is
// used for an index outside the table.
template <std::size_t N>
std::wstring Text(const wchar_t* const (&table)[N], int index, const wchar_t* fallback) {
    auto entry = Entry(table, index);
    return entry ? *entry : fallback;
}
}  // namespace

// These four have the signature the setup dialogs expect for their preset lookup. Null means there
// is no such preset, and the dialog then leaves its labels alone.
const TPresetText* WavPresetText(int value) { return Entry(WavPresets, value); }
const TPresetText* Mp3PresetText(int value) { return Entry(Mp3Presets, value); }
const TPresetText* OggPresetText(int value) { return Entry(OggPresets, value); }
const TPresetText* WmaPresetText(int value) { return Entry(WmaPresets, value); }

// The unit is appended even when the index is out of range, which leaves just "kbps".
std::wstring Mp3BitRateText(int index) { return Text(Mp3Rates, index, L"") + L"kbps"; }
std::wstring Mp3VbrMinBitRateText(int index) {
    // The limit is 13 and not 14 because the minimum list has no 320 entry; index 12 is 256.
    return (index >= 0 && index < 13 ? std::wstring(Mp3Rates[index]) : std::wstring()) + L"kbps";
}
std::wstring Mp3VbrMaxBitRateText(int index) {
    // The maximum list starts at 40, so its index is one behind the table: 0 gives 40 and 12 gives
    // 320. The limit of 13 also keeps index + 1 within the 14 entries.
    return (index >= 0 && index < 13 ? std::wstring(Mp3Rates[index + 1]) : std::wstring()) + L"kbps";
}
std::wstring Mp3ModeName(int index) { return Text(Mp3Modes, index, L""); }

std::wstring WavSettingsSummary() {
    std::wstring channels = TGlobalVars::OutputWAVMode == 0   ? L"Stereo"
                            : TGlobalVars::OutputWAVMode == 1 ? L"Mono"
                                                              : L"Unknow";
    // Rate index 7, depth index 1 and mode 0 give "WAV, 44,100 Hz, 16 bits, Stereo".
    return Format(L"WAV, %s, %s, %s", {Text(WavRates, TGlobalVars::OutputWAVSampleType, L"Unknow Hz"),
                                       Text(WavBits, TGlobalVars::OutputWAVBitesPerSample, L"Unknow bits"),
                                       channels});
}

std::wstring Mp3SettingsSummary() {
    std::wstring mode = Mp3ModeName(TGlobalVars::OutputMP3Mode);
    std::wstring text;
    // Constant rate needs only rate and mode: rate index 8 with mode 1 gives "MPEG 1, Layer 3,
    // 128kbps, Joint Stereo".
    if (TGlobalVars::OutputMP3CBR) {
        text = Mp3BitRateText(TGlobalVars::OutputMP3CBRBitRate) + L", " + mode;
    } else {
        std::wstring quality = TGlobalVars::OutputMP3QualityLevel
                                   ? Format(L"Quality %d", {TGlobalVars::OutputMP3QualityLevelValue})
                                   : Format(L"Average %s", {Mp3BitRateText(TGlobalVars::OutputMP3ABRBitRate)});
        // With minimum index 0, maximum index 12, quality level 2 and mode 0, this part reads
        // "Variable 32kbps - 320kbps, Quality 2, Stereo".
        text = Format(L"Variable %s - %s, %s, %s",
                      {Mp3VbrMinBitRateText(TGlobalVars::OutputMP3VBRBitRateMin),
                       Mp3VbrMaxBitRateText(TGlobalVars::OutputMP3VBRBitRateMax), quality, mode});
        // Mentioned only for variable rate, even if the flag is still set from an earlier choice;
        // the checksum note below applies to both kinds.
        if (TGlobalVars::OutputMP3WriteXING) text += L", XING compatible variable bit rate header";
    }
    if (TGlobalVars::OutputMP3Checksum) text += L", Checksum on";
    return L"MPEG 1, Layer 3, " + text;
}

std::wstring OggSettingsSummary() {
    // Any mode other than 0 counts as mono, whereas the WAV summary has a separate text for
    // unknown modes.
    std::wstring mode = TGlobalVars::OutputOGGMode != 0 ? L"Mono" : L"Stereo";
    if (TGlobalVars::OutputOGGABR)
        return Format(L"Average Bit Rate: %s kbps, %s", {Text(OggRates, TGlobalVars::OutputOGGABRBitRate, L"Unknow"), mode});
    // The doubled percent sign prints a single one: a quality of 75 in stereo gives "Variable bit
    // rate 75%, Stereo".
    return Format(L"Variable bit rate %d%%, %s", {TGlobalVars::OutputOGGQualityValue, mode});
}
