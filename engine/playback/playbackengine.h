// Playback of a document range through the default wave-out device, off the
// window thread: the part of the editor control that plays (Play modes 1 to
// 3, stop, pause, resume, the play state, the play position and the level
// meter).
//
// Threads
//   Construct, call and destroy the engine on the window thread; it makes a
//   hidden window there. Start opens the device on the calling thread (so a
//   refusing device is reported at once) and hands the rest to a worker
//   thread, which reads the frames through the reader, feeds the device and
//   posts the play position, the meter levels and the end to the hidden
//   window; OnChangePlayPosition, OnMeter and OnEnd are raised there, on the
//   window thread, while it pumps messages. Messages of a playback that has
//   since been stopped or restarted raise nothing.
//
// The reader
//   Is called on the worker thread with a position, a count of frames and
//   room for that many interleaved frames. The caller keeps what it reads
//   unchanged while the engine plays (the editor stops playback before it
//   edits).
//
// Position
//   Position() is the frame being heard. After Stop, or after playback
//   reached its end, it holds the frame playback stopped at (the end of the
//   range when it played to the end); the owner decides where its cursor
//   goes from there.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/audiotypes.h"
#include "engine/playback/wavestream.h"
#include "platform/controls/messages.h"

class TPlaybackEngine {
public:
    // What a Play mode plays: frames from..to, repeated when loop.
    struct Range {
        std::int64_t from = 0;
        std::int64_t to = 0;
        bool loop = false;
        bool operator==(const Range&) const = default;
    };
    // The range of Play(mode) for a document of length frames with that
    // cursor and selection (selStart == selEnd: nothing selected); every
    // position is clamped to the document. Mode 1 plays the selection, or
    // from the cursor to the end with nothing selected; 2 from the selection
    // start (the cursor with nothing selected) to the end; 3 the selection in
    // a loop, or the whole document in a loop with nothing selected. Another
    // mode raises EAudioError.
    static Range RangeForMode(int mode, std::int64_t cursor, std::int64_t selStart, std::int64_t selEnd,
                              std::int64_t length);

    using FrameReader = std::function<void(std::int64_t position, std::int64_t frames, float* out)>;

    TPlaybackEngine();
    ~TPlaybackEngine();
    TPlaybackEngine(const TPlaybackEngine&) = delete;
    TPlaybackEngine& operator=(const TPlaybackEngine&) = delete;

    // Stops what plays, then plays range (rate and channels of the frames
    // the reader gives). An empty range plays nothing and raises nothing. A
    // device that cannot be opened raises EAudioError "Starting audio device
    // error." and leaves the engine stopped.
    void Start(FrameReader reader, int rate, int channels, Range range);
    // Stops at once; nothing is raised. Harmless when stopped.
    void Stop();
    // Pause holds the device where it is (state 5); Resume goes on from
    // there. Each is harmless in any other state.
    void Pause();
    void Resume();
    // AudioPlayState: 0 stopped, 2 started but no buffer on the device yet,
    // 1 playing, 5 paused.
    int State() const { return state_; }
    std::int64_t Position() const { return position_; }
    // The message of the failure that last stopped playback ("" when none):
    // a device lost while playing stops playback with state 0 and OnEnd.
    const std::wstring& LastError() const { return lastError_; }

    std::function<void()> OnChangePlayPosition;
    // Peak levels of the buffer just heard: 100 plus its level in dB below
    // full scale, at least 0 (mono: both the same).
    std::function<void(int LevelLeft, int LevelRight)> OnMeter;
    // Playback ended by itself: the range was played, or the device failed.
    std::function<void()> OnEnd;

    // The meter value of a peak (0 to 1 and beyond).
    static int MeterLevel(float peak);

private:
    void Posted(unsigned code, LPARAM value);
    void Finish();

    TWaveOutStream stream_;
    std::atomic<int> state_{0};
    std::atomic<std::int64_t> position_{0};
    std::atomic<bool> failed_{false};
    std::wstring lastError_;
};
