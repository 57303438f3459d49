// The appliers of the output formats: each turns the stored indexes of one
// format (TGlobalVars) into numbers through the value tables (funcs.h) and
// hands them to a format target, or for MP3 in the preset and variable
// modes to the MP3 settings object and then the target. Two targets take
// them with the same calls: the editor's file-format interface (the next
// IAudioEditor2::SaveFile, format code 1 WAV, 2 MP3, 6 OGG, 11 WMA, writes
// with them) and the streaming writer IAudioFile2 (the next
// CreateOutputFile). Nothing is validated: an index outside a table takes
// its fallback or sets nothing. Engine failures are raised.
#pragma once

#include "appmodel/funcs.h"
#include "appmodel/globals.h"

#include <cstdint>

class IAudioEditor2;
class IAudioEditor2LameEnc;
class IAudioFile2;
class IAudioFile2LameEnc;

// The editor's document format.
void ApplyWavOutputFormat(IAudioEditor2& editor);
void ApplyMp3OutputFormat(IAudioEditor2& editor, IAudioEditor2LameEnc& lameEnc);
void ApplyOggOutputFormat(IAudioEditor2& editor);
void ApplyWmaOutputFormat(IAudioEditor2& editor);

// The streaming writer's output format.
void ApplyWavOutputFormat(IAudioFile2& writer);
void ApplyMp3OutputFormat(IAudioFile2& writer, IAudioFile2LameEnc& lameEnc);
void ApplyOggOutputFormat(IAudioFile2& writer);
void ApplyWmaOutputFormat(IAudioFile2& writer);

// The appliers over any target with the format calls SetWavFormat,
// SetMp3CbrFormat, SetMp3EncoderFormat(lameEnc), SetOggFormat and
// SetWmaProfile (the two above, or a caller's wrapper around one of them).
namespace outputformats {

template <class Target>
void ApplyWav(Target& format) {
    if (TGlobalVars::OutputWAVType == 0) {
        switch (TGlobalVars::OutputWAVPersets) {
            case 0: format.SetWavFormat(22050, 2, 16); break;
            case 2: format.SetWavFormat(96000, 2, 16); break;
            default: format.SetWavFormat(44100, 2, 16); break;  // preset 1 and any other
        }
        return;
    }
    format.SetWavFormat(SampleRateFromIndex(TGlobalVars::OutputWAVSampleType),
                        ChannelsFromModeIndex(TGlobalVars::OutputWAVMode),
                        BitsPerSampleFromIndex(TGlobalVars::OutputWAVBitesPerSample));
}

template <class Target, class LameEnc>
void ApplyMp3(Target& format, LameEnc& lameEnc) {
    if (TGlobalVars::OutputMP3Type == 0) {
        // Presets 0..10 are the encoder's presets 1..11; a larger index
        // leaves the previous settings in force.
        if (TGlobalVars::OutputMP3Presets <= 10) {
            lameEnc.SetPreset(TGlobalVars::OutputMP3Presets + 1);
            format.SetMp3EncoderFormat(lameEnc);
        }
        return;
    }
    if (TGlobalVars::OutputMP3CBR) {
        format.SetMp3CbrFormat(44100, Mp3CbrBitRateFromIndex(TGlobalVars::OutputMP3CBRBitRate),
                               Mp3ChannelsFromModeIndex(TGlobalVars::OutputMP3Mode));
        return;
    }
    switch (TGlobalVars::OutputMP3Mode) {
        case 0:
            lameEnc.SetChannels(2);
            lameEnc.SetStereoMode(1);
            break;
        case 1:
            lameEnc.SetChannels(2);
            lameEnc.SetStereoMode(2);
            break;
        case 2:
            lameEnc.SetChannels(2);
            lameEnc.SetStereoMode(4);
            break;
        case 3: lameEnc.SetChannels(1); break;
        default: break;
    }
    lameEnc.SetVbrMaxBitRate(Mp3VbrMaxBitRateFromIndex(TGlobalVars::OutputMP3VBRBitRateMax));
    lameEnc.SetVbrMinBitRate(Mp3VbrMinBitRateFromIndex(TGlobalVars::OutputMP3VBRBitRateMin));
    if (TGlobalVars::OutputMP3QualityLevel) {
        lameEnc.SetVbrMode(0);
        // The dialog's level 0 (high) .. 9 (low) is the encoder's quality
        // 9 .. 0, computed in 16 bits.
        lameEnc.SetVbrQuality(
            static_cast<std::int16_t>(9u - static_cast<std::uint32_t>(TGlobalVars::OutputMP3QualityLevelValue)));
    } else {
        lameEnc.SetVbrMode(4);
        lameEnc.SetAbrBitRate(Mp3AbrBitRateFromIndex(TGlobalVars::OutputMP3ABRBitRate));
    }
    lameEnc.SetWriteXingHeader(TGlobalVars::OutputMP3WriteXING);
    lameEnc.SetCrcChecksum(TGlobalVars::OutputMP3Checksum);
    format.SetMp3EncoderFormat(lameEnc);
}

template <class Target>
void ApplyOgg(Target& format) {
    if (TGlobalVars::OutputOGGType == 0) {
        static const int presetRates[] = {64, 96, 128, 160, 192, 256, 320};
        const std::uint8_t preset = TGlobalVars::OutputOGGPresets;
        if (preset <= 6) format.SetOggFormat(44100, preset == 0 ? 1 : 2, presetRates[preset], 0, 0, -1);
        return;
    }
    if (TGlobalVars::OutputOGGType != 1) return;
    const int channels = ChannelsFromModeIndex(TGlobalVars::OutputOGGMode);
    if (TGlobalVars::OutputOGGABR) {
        format.SetOggFormat(44100, channels, OggBitRateFromIndex(TGlobalVars::OutputOGGABRBitRate), 0, 0, -1);
    } else {
        // The dialog's percent times ten, passed in 16 bits.
        const auto quality =
            static_cast<std::int16_t>(static_cast<std::uint32_t>(TGlobalVars::OutputOGGQualityValue) * 10u);
        format.SetOggFormat(44100, channels, 0, 0, 0, quality);
    }
}

template <class Target>
void ApplyWma(Target& format) {
    static const int profiles[] = {36, 23, 16, 13, 11, 10, 8};
    if (TGlobalVars::OutputWMAPresets <= 6) format.SetWmaProfile(profiles[TGlobalVars::OutputWMAPresets]);
}

}  // namespace outputformats
