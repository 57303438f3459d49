// The recorder: captures from a sound-card input and hands the audio over in
// blocks. Devices and lines are numbered from 1. Samples follow
// engine/audiotypes.h.
//
// A device lost while recording (unplugged, its sound server gone) ends the
// capture: every block recorded up to the loss is still raised through
// OnEndArrayRecord, the last one possibly shorter, and GetLastError answers
// the device's error (1). Nothing else is raised and there is no event for
// it: the caller, which reads GetLastError only after a start, goes on as if
// recording until it stops, and keeps everything recorded up to the loss.
#pragma once

#include <functional>
#include <string>

#include "engine/audiotypes.h"

class IAudioRecord2 {
public:
    virtual ~IAudioRecord2() = default;

    // --- Format and devices ----------------------------------------------

    // Rate and channels of the blocks (and of the capture).
    virtual void SetFormat(int SampleRate, int Channels) = 0;
    // The default input device (0 when there is none).
    virtual int GetCurrentDevice() = 0;
    virtual int GetDeviceCount() = 0;
    // Makes a device the one the Get/Set calls and the recording use; 0
    // selects the default input device. A number past the count raises.
    virtual void SelectDevice(int Device) = 0;
    // Whether the selected device can record in the current format.
    virtual bool GetDeviceUsable() = 0;
    virtual std::wstring GetDeviceName() = 0;

    // --- Input lines of the selected device ------------------------------

    virtual int GetLineCount() = 0;
    // A number outside 1..GetLineCount raises.
    virtual void SelectLine(int Line) = 0;
    virtual std::wstring GetLineName() = 0;
    // Whether the selected line is the one recorded from; setting it makes it
    // the recording source.
    virtual bool GetLineIsSource() = 0;
    virtual void SetLineIsSource(bool IsSource) = 0;
    virtual bool GetLineHasVolume() = 0;
    // Volume 0..65535.
    virtual int GetLineVolume() = 0;
    virtual void SetLineVolume(int Volume) = 0;

    // --- Skipping silence ------------------------------------------------

    // With skipping on, recording pauses while the input stays below the
    // release level for the release time and resumes once it rises above the
    // attack level for the attack time. Levels in dB of full scale as the
    // settings hold them (-45 means 45 dB below full scale), clamped to
    // -90..0; times in milliseconds.
    virtual void SetSkipSilence(bool Skip) = 0;
    virtual void SetSilenceAttackLevel(int Level) = 0;
    virtual void SetSilenceAttackTime(int Milliseconds) = 0;
    virtual void SetSilenceReleaseLevel(int Level) = 0;
    virtual void SetSilenceReleaseTime(int Milliseconds) = 0;

    // --- Recording -------------------------------------------------------

    // Size of a block of Milliseconds in the current format, in values.
    virtual int GetBufferSizeForMs(int Milliseconds) = 0;
    // Values per block delivered through OnEndArrayRecord.
    virtual void SetBufferSize(int Values) = 0;
    // Start and stop capturing. Failures do not raise; they are left in
    // GetLastError. StopRecording raises the last, shorter block before it
    // returns.
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;
    // 0 when the last StartRecording worked; otherwise 1 no device (also
    // after the device was lost while recording), 2 format refused, 3 device
    // busy.
    virtual int GetLastError() = 0;
    // The block announced by the last OnEndArrayRecord (empty when none).
    virtual SampleArray GetRecordedBlock() = 0;

    // A block has been recorded (on the window thread).
    std::function<void()> OnEndArrayRecord;
};
