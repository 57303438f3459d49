// The array player: plays a block of samples through the default wave-out
// device on a thread of its own, so that the window thread never waits for
// the sound card.
//
// Threads
//   Construct, call and destroy the player on the window thread: it makes a
//   hidden window there (AllocateHWnd). Unlike the other components, PlayArray
//   returns at once; the worker thread feeds the device and, when the block
//   has been played or stopped, posts a message to the hidden window, so that
//   OnEndPlay is raised on the window thread while it pumps messages.
//   OnEndPlay is raised only for the block last started: the end of a block
//   that a newer PlayArray replaced is dropped, so that a late end message
//   never stops the playback that followed.
//
// Format
//   SetFormat names rate and channels; the device receives 16-bit PCM,
//   values beyond full scale clipped. A rate outside 1000 to 384000 Hz or a
//   channel count outside 1 to 8 is refused by OpenDevice with code 2 before
//   the device is asked.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audioplayer2.h"
#include "engine/playback/wavestream.h"
#include "platform/controls/messages.h"

class TAudioPlayer2 : public IAudioPlayer2 {
public:
    // Last error codes (GetLastError).
    enum : int { kNoError = 0, kNoDevice = 1, kFormatRefused = 2, kDeviceBusy = 3, kNotOpen = 4 };

    TAudioPlayer2();
    ~TAudioPlayer2() override;
    TAudioPlayer2(const TAudioPlayer2&) = delete;
    TAudioPlayer2& operator=(const TAudioPlayer2&) = delete;

    void SetFormat(int SampleRate, int Channels) override;
    // Opening again while open in the same format keeps the device and its
    // playback; in another format the device is closed and opened anew.
    void OpenDevice() override;
    int GetLastError() override { return lastError_; }
    void PlayArray(const SampleArray& Data) override;
    void Stop() override;

    // True while the worker plays a block.
    bool Playing() const { return stream_.Running(); }
    // True between a successful OpenDevice and Stop.
    bool DeviceOpen() const { return stream_.IsOpen(); }

private:
    void Posted(unsigned code, LPARAM value);

    int rate_ = 44100;
    int channels_ = 2;
    std::atomic<int> lastError_{kNoError};  // also set by the worker when the device fails
    TWaveOutStream stream_;
};
