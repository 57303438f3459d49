// Text to speech: turns text into a WAV file with one of the engine's own
// voices.
#pragma once

#include <functional>
#include <string>

#include "engine/audiotypes.h"

class ITextToAudio2 {
public:
    virtual ~ITextToAudio2() = default;

    // Voices are numbered from 0; GetVoiceName names the selected one.
    virtual int GetVoiceCount() = 0;
    virtual void SetVoiceIndex(int Index) = 0;
    virtual std::wstring GetVoiceName() = 0;
    // Selects the voice of that name (the VoiceName property); an unknown
    // name raises.
    virtual void SetVoiceName(const std::wstring& Name) = 0;
    // Rate and channels of the file.
    virtual void SetFormat(int SampleRate, int Channels) = 0;
    // Speaking rate -10 (slow) .. 10 (fast), 0 normal.
    virtual void SetRate(int Rate) = 0;
    // Volume 0..100.
    virtual void SetVolume(int Volume) = 0;
    // true asks for silent work: the component shows no window of its own.
    // The engine never shows one, so the flag is kept and changes nothing.
    virtual void SetOptionFlag(bool Silent) = 0;
    // Speaks Text into a new WAV file of BitsPerSample (8, 16, 24 or 32) and
    // returns when it is written; OnConvertBlock reports progress on the way.
    // OnEndConvert follows exactly once after a completed synthesis, and
    // never after Cancel or a failure (its handler takes the file as done).
    virtual void SynthesizeToFile(const std::wstring& Text, const std::wstring& FileName,
                                  int BitsPerSample) = 0;
    // Stops a running SynthesizeToFile (from a handler of its events, or of
    // a message handled while it runs); the file is then incomplete and
    // removed, the call returns and no OnEndConvert follows.
    virtual void Cancel() = 0;

    std::function<void(int Percent)> OnConvertBlock;
    std::function<void()> OnEndConvert;
};
