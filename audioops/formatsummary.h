// The texts of the output-format dialogs: the preset descriptions shown
// beside each preset slider, and the one-line summaries of the specified
// settings, built from the output-format fields of the settings block.
#pragma once

#include <string>

// The two description lines of a preset slider's value.
struct TPresetText {
    const wchar_t* First;
    const wchar_t* Second;
};

// The preset tables by slider value; nullptr when value is outside.
const TPresetText* WavPresetText(int value);
const TPresetText* Mp3PresetText(int value);
const TPresetText* OggPresetText(int value);
const TPresetText* WmaPresetText(int value);

// "32kbps" ... "320kbps" (14 rates); "kbps" alone outside the list.
std::wstring Mp3BitRateText(int index);
// The variable-rate minimum list "32kbps" ... "256kbps" and maximum list
// "40kbps" ... "320kbps" (13 each).
std::wstring Mp3VbrMinBitRateText(int index);
std::wstring Mp3VbrMaxBitRateText(int index);
// "Stereo", "Joint Stereo", "Dual Channels", "Mono"; empty outside.
std::wstring Mp3ModeName(int index);

// "WAV, 44,100 Hz, 16 bits, Stereo" from the stored WAV settings.
std::wstring WavSettingsSummary();
// "MPEG 1, Layer 3, 192kbps, Stereo" and its variable-rate forms.
std::wstring Mp3SettingsSummary();
// "Variable bit rate 60%, Stereo" or "Average Bit Rate: 192 kbps, Stereo".
std::wstring OggSettingsSummary();
