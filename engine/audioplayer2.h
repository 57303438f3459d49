// The array player: plays blocks of samples the caller hands it (the effect
// preview). Samples follow engine/audiotypes.h.
#pragma once

#include <functional>

#include "engine/audiotypes.h"

class IAudioPlayer2 {
public:
    virtual ~IAudioPlayer2() = default;

    // Rate and channels of the next OpenDevice.
    virtual void SetFormat(int SampleRate, int Channels) = 0;
    // Opens the default output device. Failure does not raise: it is left in
    // GetLastError, so that the caller can show its own message.
    virtual void OpenDevice() = 0;
    // 0 after a successful OpenDevice or PlayArray; otherwise the code of the
    // last failure (1 no device, 2 format refused, 3 device busy, 4 not open).
    virtual int GetLastError() = 0;
    // Starts playing a copy of Data (interleaved, in the format of SetFormat)
    // and returns at once; OnEndPlay follows when it has been played or
    // stopped. A block handed in while one plays replaces it.
    virtual void PlayArray(const SampleArray& Data) = 0;
    // Stops playing (OnEndPlay follows when a block was playing) and closes
    // the device.
    virtual void Stop() = 0;

    std::function<void()> OnEndPlay;
};
