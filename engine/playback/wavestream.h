// Streaming sound between a wave device and a worker thread, in both
// directions, from these parts:
//   - TWaveOutHandle, TWaveInHandle, TEventHandle: the class library's
//     counted holders (THandleHolder) of the devices and of the event a
//     device signals;
//   - TWaveOutCalls, TWaveInCalls: the device calls of each direction;
//   - TWaveBufferRing: a ring of buffers the device owns while they are
//     queued (prepare, queue, take back in order, hand all back at a stop);
//   - TStallWatch: a device that returns no buffer for a while is lost;
//   - TWindowPoster: posting from the worker to the window thread, where
//     only what the current run posted is delivered;
//   - TWaveStream: the device, its done event, the worker, the ring, the
//     stall check and the posting put together. TWaveOutStream plays: the
//     array player (TAudioPlayer2) and the editor's playback engine
//     (TPlaybackEngine) both play through it. TWaveInStream records: the
//     recorder (TAudioRecord2) captures through it.
//
// Threads
//   Construct, call and destroy a stream (and a poster) on the window thread:
//   it makes a hidden window there. The worker calls the run's hooks on its
//   own thread; what it posts reaches the stream's owner on the window thread
//   while that thread pumps messages.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/controls/messages.h"
#include "platform/graphics/gdiholders.h"

// ---------------------------------------------------------------------------
// Holders
// ---------------------------------------------------------------------------

// The device and its done event in the class library's counted holders, so
// that LiveHandleCount(THandleKind::WaveOut / Event) shows what is still open.
namespace wave_detail {
struct CloseEvent {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
struct CloseWaveOut {
    void operator()(HWAVEOUT h) const { waveOutClose(h); }
};
struct CloseWaveIn {
    void operator()(HWAVEIN h) const { waveInClose(h); }
};
}  // namespace wave_detail

using TEventHandle = THandleHolder<HANDLE, THandleKind::Event, wave_detail::CloseEvent>;
using TWaveOutHandle = THandleHolder<HWAVEOUT, THandleKind::WaveOut, wave_detail::CloseWaveOut>;
using TWaveInHandle = THandleHolder<HWAVEIN, THandleKind::WaveIn, wave_detail::CloseWaveIn>;

// An auto-reset event, unsignalled; raises the system's error when none can
// be made.
TEventHandle MakeAutoResetEvent();

// The 16-bit PCM format of rate and channels.
WAVEFORMATEX Pcm16Format(int rate, int channels);

// ---------------------------------------------------------------------------
// The buffer ring
// ---------------------------------------------------------------------------

// The device calls of wave out. A queued buffer is one the device plays.
// Four buffers of a twentieth of a second are queued ahead of the device.
struct TWaveOutCalls {
    using Device = HWAVEOUT;
    using Holder = TWaveOutHandle;
    static constexpr bool kCapture = false;
    static constexpr std::size_t kBuffers = 4;
    static MMRESULT Open(Device* d, UINT id, const WAVEFORMATEX* format, HANDLE event) {
        return waveOutOpen(d, id, format, reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT);
    }
    static MMRESULT Prepare(Device d, WAVEHDR* h) { return waveOutPrepareHeader(d, h, sizeof *h); }
    static MMRESULT Queue(Device d, WAVEHDR* h) { return waveOutWrite(d, h, sizeof *h); }
    static void Unprepare(Device d, WAVEHDR* h) { waveOutUnprepareHeader(d, h, sizeof *h); }
    static void Reset(Device d) { waveOutReset(d); }
    // Playing begins with the first buffer queued.
    static MMRESULT Begin(Device) { return MMSYSERR_NOERROR; }
    static void Hold(Device d) { waveOutPause(d); }
    static void Restart(Device d) { waveOutRestart(d); }
    static MMRESULT Position(Device d, MMTIME* t) { return waveOutGetPosition(d, t, sizeof *t); }
};

// The same for wave in: a queued buffer is one the device fills. Eight
// buffers of a twentieth of a second (0.4 s) are queued ahead, so that the
// worker may be kept from running that long (a loaded machine) before the
// device has nowhere to put what it records. The worker never waits for the
// window thread, so a busy window thread costs no buffer.
struct TWaveInCalls {
    using Device = HWAVEIN;
    using Holder = TWaveInHandle;
    static constexpr bool kCapture = true;
    static constexpr std::size_t kBuffers = 8;
    static MMRESULT Open(Device* d, UINT id, const WAVEFORMATEX* format, HANDLE event) {
        return waveInOpen(d, id, format, reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT);
    }
    static MMRESULT Prepare(Device d, WAVEHDR* h) { return waveInPrepareHeader(d, h, sizeof *h); }
    static MMRESULT Queue(Device d, WAVEHDR* h) { return waveInAddBuffer(d, h, sizeof *h); }
    static void Unprepare(Device d, WAVEHDR* h) { waveInUnprepareHeader(d, h, sizeof *h); }
    static void Reset(Device d) { waveInReset(d); }
    // Recording begins once buffers are queued.
    static MMRESULT Begin(Device d) { return waveInStart(d); }
    static void Hold(Device d) { waveInStop(d); }
    static void Restart(Device d) { waveInStart(d); }
    static MMRESULT Position(Device d, MMTIME* t) { return waveInGetPosition(d, t, sizeof *t); }
};

// N buffers of 16-bit samples that go round through the device in order.
// The slot at Free() is filled by the caller and handed over with Queue();
// the device marks buffers done in the order they were queued, and TakeBack
// returns the oldest to the ring. A buffer's memory never moves while the
// device holds it. Used by one thread (the worker).
template <class Calls, std::size_t N>
class TWaveBufferRing {
public:
    struct Slot {
        std::vector<std::int16_t> pcm;
        float peakLeft = 0.0f, peakRight = 0.0f;  // what the owner measured in it
        WAVEHDR header{};
    };

    std::size_t Queued() const { return queued_; }
    bool Full() const { return queued_ == N; }
    // The slot to fill next (valid while not Full).
    Slot& Free() { return slots_[(oldest_ + queued_) % N]; }
    // Prepares the free slot's samples and gives them to the device; false
    // (and the slot not queued) when the device refuses.
    bool Queue(typename Calls::Device device) {
        Slot& slot = Free();
        slot.header = WAVEHDR{};
        slot.header.lpData = reinterpret_cast<LPSTR>(slot.pcm.data());
        slot.header.dwBufferLength = static_cast<DWORD>(slot.pcm.size() * sizeof(std::int16_t));
        if (Calls::Prepare(device, &slot.header) != MMSYSERR_NOERROR) return false;
        if (Calls::Queue(device, &slot.header) != MMSYSERR_NOERROR) {
            Calls::Unprepare(device, &slot.header);
            return false;
        }
        ++queued_;
        return true;
    }
    // The oldest queued slot, when the device is done with it (else nullptr).
    const Slot* OldestDone() const {
        if (queued_ == 0) return nullptr;
        const Slot& slot = slots_[oldest_];
        return (slot.header.dwFlags & WHDR_DONE) ? &slot : nullptr;
    }
    // Takes the oldest (done) slot back from the device.
    void TakeBack(typename Calls::Device device) {
        Calls::Unprepare(device, &slots_[oldest_].header);
        oldest_ = (oldest_ + 1) % N;
        --queued_;
    }
    // Makes the device hand every queued buffer back and takes them all,
    // oldest first; handedBack sees each before it is taken (a recording
    // device has marked what it put into each).
    template <class Visit>
    void TakeAllBack(typename Calls::Device device, Visit handedBack) {
        if (queued_ == 0) return;
        Calls::Reset(device);
        while (queued_ > 0) {
            handedBack(std::as_const(slots_[oldest_]));
            TakeBack(device);
        }
    }
    void TakeAllBack(typename Calls::Device device) {
        TakeAllBack(device, [](const Slot&) {});
    }

private:
    std::array<Slot, N> slots_{};
    std::size_t oldest_ = 0;
    std::size_t queued_ = 0;
};

// ---------------------------------------------------------------------------
// The stall check
// ---------------------------------------------------------------------------

// A device that has buffers but returns none for limitMs is taken as lost;
// time on hold (paused) does not count.
class TStallWatch {
public:
    explicit TStallWatch(ULONGLONG limitMs) : limitMs_(limitMs), last_(GetTickCount64()) {}
    // A buffer came back, or the device is on hold.
    void Progress() { last_ = GetTickCount64(); }
    bool Stalled() const { return GetTickCount64() - last_ > limitMs_; }

private:
    ULONGLONG limitMs_;
    ULONGLONG last_;
};

// ---------------------------------------------------------------------------
// Posting to the window thread
// ---------------------------------------------------------------------------

// Carries (code, value) pairs from any thread to handler on the window
// thread, through a hidden window made there. Each post carries the
// generation it was made for; NewGeneration drops everything posted for
// earlier ones, so that a late message of a stopped run raises nothing.
class TWindowPoster {
public:
    // Codes 0..kCodes-1.
    static constexpr unsigned kCodes = 16;

    explicit TWindowPoster(std::function<void(unsigned code, LPARAM value)> handler);
    ~TWindowPoster();
    TWindowPoster(const TWindowPoster&) = delete;
    TWindowPoster& operator=(const TWindowPoster&) = delete;

    unsigned Generation() const { return generation_; }
    // From now on, what was posted for earlier generations is dropped.
    unsigned NewGeneration() { return ++generation_; }
    // Any thread: handler(code, value) runs on the window thread if
    // generation is still current when the message arrives.
    void Post(unsigned generation, unsigned code, LPARAM value) const;

private:
    void Message(TMessage& message);

    std::function<void(unsigned, LPARAM)> handler_;
    std::atomic<unsigned> generation_{0};
    HWND window_ = nullptr;
};

// ---------------------------------------------------------------------------
// The wave stream
// ---------------------------------------------------------------------------

// A wave device of the direction Calls names, opened in a 16-bit PCM format
// and served by one worker thread per run through a ring of Calls::kBuffers
// buffers of a twentieth of a second each (at least 256 frames).
//   - Wave out: the run's fill hook gives float frames; the stream clips
//     them to full scale, converts them and measures each buffer's peaks
//     (left: channel 0; right: channel 1, or channel 0 in mono).
//   - Wave in: the stream queues empty buffers and hands each one the device
//     filled to the run's recorded hook, in order; at the end of the run the
//     device hands back the buffers it holds, the one it was filling with
//     what it had put into it, and they reach the hook too.
template <class Calls>
class TWaveStream {
public:
    static constexpr std::size_t kBuffers = Calls::kBuffers;
    // A device that returns no buffer for this long is taken as lost.
    static constexpr ULONGLONG kStallMs = 3000;
    // The code the stream posts at the end of each run (value: 1 when the
    // device failed, else 0); owners post their own codes above it.
    static constexpr unsigned kEndCode = 0;
    static constexpr unsigned kFirstOwnerCode = 1;

    // What one run does, called on the worker thread. Hooks left empty are
    // not called; each direction calls only its own.
    struct Run {
        // Wave out. Writes up to maxFrames interleaved frames to out; the
        // frames given (0: the end; the run ends when the device has played
        // the rest).
        std::function<std::int64_t(float* out, std::int64_t maxFrames)> fill;
        // Wave out: a buffer has been handed to the device.
        std::function<void()> queued;
        // Wave out: a buffer came back from the device: it has been heard.
        std::function<void(float peakLeft, float peakRight)> heard;
        // Wave out: after each wait for the device, the frames it has played
        // since the run started (-1 when it cannot tell).
        std::function<void(std::int64_t framesPlayed)> tick;
        // Wave in: values interleaved 16-bit samples (whole frames) the
        // device recorded, in the order recorded.
        std::function<void(const std::int16_t* pcm, std::size_t values)> recorded;
        // At the end, before the end is posted: whether the device failed,
        // and whether the run was stopped rather than ending by itself.
        std::function<void(bool failed, bool stopped)> finished;
    };

    // onPosted(code, value) receives on the window thread what the current
    // run posted, its end (kEndCode) included. What a run posted raises
    // nothing once a newer run started or Discard was called.
    explicit TWaveStream(std::function<void(unsigned code, LPARAM value)> onPosted);
    ~TWaveStream();
    TWaveStream(const TWaveStream&) = delete;
    TWaveStream& operator=(const TWaveStream&) = delete;

    // Opens a device (closing any open one first): device is the system's
    // device number, or WAVE_MAPPER for the default device. The device's
    // answer (MMSYSERR_NOERROR when open). Rate and channels are not checked
    // here.
    MMRESULT Open(int rate, int channels, UINT device = WAVE_MAPPER);
    // Stops the run and closes the device. Harmless when closed.
    void Close();
    bool IsOpen() const { return static_cast<bool>(device_); }
    // The format of the device last opened (kept when it is closed).
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }

    // Starts a run on the open device, stopping the one before, whose
    // posts are dropped.
    void Start(Run run);
    // Stops the run at once: the device hands its buffers back. Its end is
    // posted (stopped) unless discarded. Harmless without a run.
    void StopRun();
    // What the current run has posted and will post raises nothing.
    void Discard() { poster_.NewGeneration(); }
    // True from Start until the worker has finished.
    bool Running() const { return running_; }
    // The frames the device counted for the last run when it ended, just
    // before it handed its buffers back (-1: it did not say, or no run has
    // ended). A recording's hook has had at least as many.
    std::int64_t EndFrames() const { return endFrames_; }

    // Holds the device where it is (the stall check waits too) and goes on.
    void Pause();
    void Resume();

    // Worker thread, inside a hook: posts (code, value) for the current run.
    void Post(unsigned code, LPARAM value) const { poster_.Post(runGeneration_, code, value); }

private:
    using Ring = TWaveBufferRing<Calls, kBuffers>;

    void Work(Run run);
    // Fills the ring's free slots (wave out: from the fill hook; wave in:
    // empty buffers) and queues them; false when the device refused one.
    bool TopUp(Ring& ring, Run& run, bool& allGiven, std::vector<float>& frames);
    void Posted(unsigned code, LPARAM value);

    std::function<void(unsigned, LPARAM)> onPosted_;
    TEventHandle doneEvent_;  // signalled by the device when a buffer is done
    typename Calls::Holder device_;
    int rate_ = 0;
    int channels_ = 0;
    std::thread worker_;
    unsigned runGeneration_ = 0;  // of the run the worker serves
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> running_{false};
    std::atomic<std::int64_t> endFrames_{-1};
    TWindowPoster poster_;  // last: its window goes first, so no message arrives half-destroyed
};

using TWaveOutStream = TWaveStream<TWaveOutCalls>;
using TWaveInStream = TWaveStream<TWaveInCalls>;
extern template class TWaveStream<TWaveOutCalls>;
extern template class TWaveStream<TWaveInCalls>;
