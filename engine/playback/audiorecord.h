// The recorder: TAudioRecord2 implements IAudioRecord2 (engine/audiorecord2.h,
// where its contract is written) on winmm's wave input and mixer.
//
// Devices
//   The wave-input devices, numbered from 1 in the system's order. The
//   default device is the one the system prefers for recording (1 when it
//   does not say). Under Wine with PulseAudio the first device, "PulseAudio",
//   follows the server's default source; one device per source follows it.
//
// Lines
//   The source lines connected to the recording destination of the selected
//   device's mixer. The line recorded from is the one the destination's
//   selector (a multiplexer or mixer control) selects; a destination without
//   a selector records every line, and each answers true to GetLineIsSource.
//   When the mixer offers no source line, the destination itself is the one
//   line. The volume is the line's volume control, 0..65535 mapped linearly
//   onto the control's range. A control whose range is empty, or that takes
//   values but reports none (a read leaves the value untouched), counts as
//   none; a source line without a volume of its own then takes the
//   destination's, the level of everything the device records.
//   Wine's mixer gives each capture device one destination, "Master
//   Volume", with one source line of the same name and no selector. Both
//   have a volume control (0..65535 in 192 steps) and a mute control, but
//   only the destination's volume reports its value: it is the capture
//   volume of the device's source, and the source line uses it.
//
// Capture
//   16-bit PCM at the rate and channels of SetFormat (1000..384000 Hz, 1..8
//   channels; others are refused with code 2 at the start), through a
//   TWaveInStream: a worker thread keeps eight buffers of a twentieth of a
//   second queued on the device and moves what the device filled into a
//   queue of its own, from which the window thread takes it when the
//   worker's notice arrives. The worker never waits for the window thread:
//   while the window thread is busy (a repaint, a message box, a handler that
//   does not return for seconds) the recording grows in that queue, and
//   nothing is lost; it is delivered in order once the window thread pumps
//   again (meanwhile the queue grows by 350 KB a second at 44100 Hz
//   stereo). A device that returns no buffer for three seconds is taken as
//   lost. Under Wine with PulseAudio the device begins delivering a moment
//   after the start (0.1 s when idle, up to two seconds measured on a
//   loaded machine); what sounded before that is not recorded.
//
// Blocks
//   OnEndArrayRecord is raised on the window thread for every block of
//   SetBufferSize values (rounded down to whole frames, at least one frame),
//   in the order recorded; StopRecording raises the last, shorter one. A
//   handler that pumps messages while more blocks are due does not get them
//   nested: they follow, in order, once it returns.
//
// Silence skipping
//   The level is measured in windows of 10 ms: the highest absolute sample
//   of any channel in the window, in dB of full scale. Sound starts when the
//   windows of the attack time (at least one window) have each reached the
//   attack level, and those windows are delivered as the start of the sound;
//   it ends when the windows of the release time (at least one) have each
//   stayed below the release level, and those windows are delivered as its
//   tail. Nothing between is delivered. Levels are clamped to -90..0 dB and
//   times to 0..60000 ms. The settings take effect at the next
//   StartRecording; a start begins in silence.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audiorecord2.h"
#include "engine/playback/wavestream.h"

// Silence skipping over a stream of interleaved frames (the rules above).
class TSilenceGate {
public:
    struct Settings {
        bool skip = false;
        int attackLevel = -45;  // dB of full scale
        int attackTime = 100;   // ms
        int releaseLevel = -45;
        int releaseTime = 300;
    };
    static int ClampLevel(int level);
    static int ClampTime(int milliseconds);

    // Begins a recording in silence, with settings clamped.
    void Start(const Settings& settings, int rate, int channels);
    // Appends to out what of values (whole frames) is delivered.
    void Process(const float* values, std::size_t count, std::vector<float>& out);
    // The end of the recording: the incomplete window is judged as a window
    // of its own, and audio not yet confirmed as sound is dropped.
    void Finish(std::vector<float>& out);

private:
    void Judge(std::vector<float>& out);

    Settings settings_;
    std::size_t channels_ = 1;
    std::size_t windowValues_ = 1;
    float attackLinear_ = 0.0f;
    float releaseLinear_ = 0.0f;
    int attackWindows_ = 1;
    int releaseWindows_ = 1;
    bool sound_ = false;
    int run_ = 0;                 // windows in a row that count towards the next change
    std::vector<float> window_;   // the window being filled
    std::vector<float> held_;     // in silence: the windows of the attack so far
};

class TAudioRecord2 : public IAudioRecord2 {
public:
    // Last error codes (GetLastError).
    enum : int { kNoError = 0, kNoDevice = 1, kFormatRefused = 2, kDeviceBusy = 3 };

    TAudioRecord2();
    ~TAudioRecord2() override;
    TAudioRecord2(const TAudioRecord2&) = delete;
    TAudioRecord2& operator=(const TAudioRecord2&) = delete;

    void SetFormat(int SampleRate, int Channels) override;
    int GetCurrentDevice() override;
    int GetDeviceCount() override;
    void SelectDevice(int Device) override;
    bool GetDeviceUsable() override;
    std::wstring GetDeviceName() override;

    int GetLineCount() override;
    void SelectLine(int Line) override;
    std::wstring GetLineName() override;
    bool GetLineIsSource() override;
    void SetLineIsSource(bool IsSource) override;
    bool GetLineHasVolume() override;
    int GetLineVolume() override;
    void SetLineVolume(int Volume) override;

    void SetSkipSilence(bool Skip) override { silence_.skip = Skip; }
    void SetSilenceAttackLevel(int Level) override { silence_.attackLevel = TSilenceGate::ClampLevel(Level); }
    void SetSilenceAttackTime(int Milliseconds) override { silence_.attackTime = TSilenceGate::ClampTime(Milliseconds); }
    void SetSilenceReleaseLevel(int Level) override { silence_.releaseLevel = TSilenceGate::ClampLevel(Level); }
    void SetSilenceReleaseTime(int Milliseconds) override {
        silence_.releaseTime = TSilenceGate::ClampTime(Milliseconds);
    }

    int GetBufferSizeForMs(int Milliseconds) override;
    void SetBufferSize(int Values) override;
    void StartRecording() override;
    void StopRecording() override;
    int GetLastError() override { return lastError_; }
    SampleArray GetRecordedBlock() override { return block_; }

    // What one step of the selected line's volume control changes of
    // GetLineVolume (1 when the control does not say; 0 without a volume).
    int LineVolumeStep();
    // The silence settings as clamped.
    const TSilenceGate::Settings& SilenceSettings() const { return silence_; }
    // True from a successful StartRecording until StopRecording or the loss
    // of the device.
    bool Recording() const { return capturing_; }
    // Frames the device has recorded since the last StartRecording, skipped
    // silence included, as far as they have reached the window thread.
    std::int64_t RecordedFrames() const { return recordedFrames_; }
    // The frames the device counted when the last capture ended (-1 when it
    // did not say): all of them reached the blocks, skipped silence aside.
    std::int64_t DeviceFrames() const { return stream_.EndFrames(); }

private:
    struct Line {
        std::wstring name;
        DWORD id = 0;
        bool hasVolume = false;
        DWORD volumeControl = 0;
        DWORD volumeMin = 0, volumeMax = 0;
        DWORD volumeSteps = 0;  // as the control reports them
    };
    // The recording destination's selector control, when it has one.
    struct Selector {
        bool present = false;
        bool single = true;  // a multiplexer (one line at a time)
        DWORD control = 0;
        std::vector<DWORD> lineIds;  // of each of its items
    };

    // The system's number of the selected device (0-based); -1 for none.
    int DeviceId() const { return device_ - 1; }
    void ReadLines();
    const Line* SelectedLine();
    std::vector<BOOL> SelectorValues();
    void Posted(unsigned code, LPARAM value);
    // Moves what the worker recorded through the gate into blocks.
    void Drain();
    // Ends the capture: everything recorded becomes blocks, the last one
    // possibly shorter, and they are raised.
    void Finish();
    void Deliver();

    int rate_ = 44100;
    int channels_ = 2;
    int device_ = 0;  // selected device number; 0 before a selection
    bool deviceChosen_ = false;
    int blockValues_ = 0;  // as set; 0: a tenth of a second
    std::atomic<int> lastError_{kNoError};
    TSilenceGate::Settings silence_;

    // Lines of the selected device, read on first use after a selection.
    bool linesRead_ = false;
    UINT mixer_ = 0;
    std::vector<Line> lines_;
    Selector selector_;
    int line_ = 0;  // selected line number; 0 for none

    // Capture.
    bool capturing_ = false;
    TSilenceGate gate_;
    std::mutex pendingLock_;
    std::vector<float> pending_;  // recorded by the worker, not yet taken
    std::atomic<bool> noticePosted_{false};
    std::vector<float> passed_;   // through the gate, not yet a whole block
    std::size_t blockSize_ = 0;   // values per block of the current recording
    std::int64_t recordedFrames_ = 0;
    std::deque<SampleArray> ready_;
    bool delivering_ = false;
    SampleArray block_;
    TWaveInStream stream_;  // last: it goes (and its worker ends) first
};
