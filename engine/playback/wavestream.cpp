/*
 * Runs a wave device from a worker thread and carries its news to the window thread. Start
 * launches Work, which in each round fills and queues free buffers through TopUp, waits for the
 * device, takes finished buffers back and calls the run's hooks. Posts travel as window messages
 * stamped with the run's generation, and Message drops those of an outdated one. StopRun and Close
 * join the worker before the device or its format may change, which is why the worker reads those
 * without a lock.
 */
#include "engine/playback/wavestream.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/controls.h"
#include "platform/rtl/sysutils.h"

namespace {

// Posted to the poster's window: kPostBase + code; WParam the generation.
constexpr UINT kPostBase = WM_APP + 0x40;

}  // namespace

TEventHandle MakeAutoResetEvent() {
    // Auto-reset: several buffers finishing close together may leave just one signal, so a waiter
    // must check every buffer and not count wake-ups.
    TEventHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!event) RaiseLastOSError();
    return event;
}

WAVEFORMATEX Pcm16Format(int rate, int channels) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    // One frame in bytes: stereo gives 4, and at 44100 frames a second 176400 bytes a second.
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

// ---------------------------------------------------------------------------
// TWindowPoster
// ---------------------------------------------------------------------------

TWindowPoster::TWindowPoster(std::function<void(unsigned code, LPARAM value)> handler)
    : handler_(std::move(handler)) {
    window_ = AllocateHWnd([this](TMessage& message) { Message(message); });
}

TWindowPoster::~TWindowPoster() { DeallocateHWnd(window_); }

void TWindowPoster::Post(unsigned generation, unsigned code, LPARAM value) const {
    // Posting does not wait for the window thread, so the worker keeps feeding the device while
    // that thread is busy or blocked in a join.
    PostMessageW(window_, kPostBase + code, generation, value);
}

void TWindowPoster::Message(TMessage& message) {
    if (message.Msg < kPostBase || message.Msg >= kPostBase + kCodes) {
        message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
        return;
    }
    // Compared on arrival, so messages already in the queue are dropped too once the generation
    // moves on.
    if (message.WParam != generation_) return;  // posted for a run since dropped
    if (handler_) handler_(message.Msg - kPostBase, message.LParam);
}

// ---------------------------------------------------------------------------
// TWaveStream
// ---------------------------------------------------------------------------

template <class Calls>
TWaveStream<Calls>::TWaveStream(std::function<void(unsigned code, LPARAM value)> onPosted)
    : onPosted_(std::move(onPosted)),
      doneEvent_(MakeAutoResetEvent()),
      poster_([this](unsigned code, LPARAM value) { Posted(code, value); }) {}

template <class Calls>
TWaveStream<Calls>::~TWaveStream() {
    Discard();  // nothing is raised any more
    // Joins the worker, which posts through poster_ and uses the device; both must outlive it.
    Close();
}

template <class Calls>
MMRESULT TWaveStream<Calls>::Open(int rate, int channels, UINT device) {
    Close();
    const WAVEFORMATEX format = Pcm16Format(rate, channels);
    typename Calls::Device opened = nullptr;
    const MMRESULT result = Calls::Open(&opened, device, &format, doneEvent_.Get());
    if (result != MMSYSERR_NOERROR) return result;
    // The holder takes the handle only after a successful open. After a refusal the stream stays
    // closed and keeps the earlier rate and channels.
    device_.Reset(opened);
    rate_ = rate;
    channels_ = channels;
    return result;
}

template <class Calls>
void TWaveStream<Calls>::Close() {
    // Has to come first: the worker still uses the raw handle, and a wave device refuses to close
    // while it holds buffers.
    StopRun();
    device_.Reset();
}

template <class Calls>
void TWaveStream<Calls>::Start(Run run) {
    StopRun();
    // This and the fields below are set before the thread exists, so the worker sees them from its
    // first step.
    runGeneration_ = poster_.NewGeneration();
    paused_ = false;
    running_ = true;
    endFrames_ = -1;
    worker_ = std::thread(&TWaveStream::Work, this, std::move(run));
}

template <class Calls>
void TWaveStream<Calls>::StopRun() {
    if (worker_.joinable()) {
        stopRequested_ = true;
        // Wakes the worker from its wait at once. If it had already ended, the signal stays set
        // and merely cuts short the first wait of the next run.
        SetEvent(doneEvent_.Get());
        // The window thread blocks here, so no hook may wait for that thread.
        worker_.join();
        stopRequested_ = false;
    }
    paused_ = false;
}

template <class Calls>
void TWaveStream<Calls>::Pause() {
    if (!device_ || paused_) return;
    Calls::Hold(device_.Get());
    paused_ = true;
}

template <class Calls>
void TWaveStream<Calls>::Resume() {
    if (!device_ || !paused_) return;
    // While on hold the worker renews the stall clock each round, so time spent paused is not
    // counted once this is cleared.
    paused_ = false;
    Calls::Restart(device_.Get());
}

template <class Calls>
void TWaveStream<Calls>::Posted(unsigned code, LPARAM value) {
    // The worker posted its end last: it has finished.
    if (code == kEndCode && worker_.joinable()) worker_.join();
    if (onPosted_) onPosted_(code, value);
}

template <class Calls>
bool TWaveStream<Calls>::TopUp(Ring& ring, Run& run, bool& allGiven, std::vector<float>& frames) {
    const auto device = device_.Get();
    const std::size_t channels = static_cast<std::size_t>(channels_);
    const std::int64_t chunkFrames = static_cast<std::int64_t>(frames.size() / channels);
    while (!allGiven && !ring.Full()) {
        auto& slot = ring.Free();
        if constexpr (Calls::kCapture) {
            // Full size each time, since the device may fill all of it. The slot is free here, so
            // its memory may move.
            slot.pcm.resize(frames.size());
        } else {
            const std::int64_t n =
                run.fill ? std::clamp<std::int64_t>(run.fill(frames.data(), chunkFrames), 0, chunkFrames) : 0;
            if (n == 0) {
                // Remembered across calls: fill is not asked again after it gave 0, while the
                // queued buffers play out.
                allGiven = true;
                break;
            }
            const std::size_t values = static_cast<std::size_t>(n) * channels;
            slot.pcm.resize(values);
            float left = 0.0f, right = 0.0f;
            for (std::size_t i = 0; i < values; ++i) {
                const float v = std::clamp(frames[i], -1.0f, 1.0f);
                // Scaling by 32767 keeps both signs within 16 bits: -1.0 gives -32767 and 0.5
                // gives 16384.
                slot.pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
                float& peak = (channels > 1 && i % channels == 1) ? right : left;
                peak = std::max(peak, std::fabs(v));
            }
            slot.peakLeft = left;
            slot.peakRight = channels > 1 ? right : left;
        }
        if (!ring.Queue(device)) return false;
        if (run.queued) run.queued();
    }
    return true;
}

template <class Calls>
void TWaveStream<Calls>::Work(Run run) {
    const auto device = device_.Get();
    const std::size_t channels = static_cast<std::size_t>(channels_);
    // At 44100 this is 2205 frames; at 4000 the minimum of 256 replaces 200.
    const std::int64_t chunkFrames = std::max(rate_ / 20, 256);
    // What a buffer the device filled holds: whole frames of what it recorded.
    const auto handOver = [&](const typename Ring::Slot& slot) {
        if (!run.recorded) return;
        const std::size_t values = std::min<std::size_t>(slot.header.dwBytesRecorded / sizeof(std::int16_t),
                                                         slot.pcm.size());
        // Drops an incomplete frame: 4411 bytes in stereo are 2205 values, of which 2204 are
        // handed over. A buffer without one whole frame is skipped.
        if (values >= channels) run.recorded(slot.pcm.data(), values - values % channels);
    };
    // The frames the device has played or recorded in this run (-1 when it
    // cannot tell).
    const auto framesCounted = [&]() -> std::int64_t {
        MMTIME time{};
        time.wType = TIME_BYTES;
        // A device may answer in another unit than the one asked for, so the type is checked
        // again. In stereo 8820 bytes are 2205 frames.
        if (Calls::Position(device, &time) != MMSYSERR_NOERROR || time.wType != TIME_BYTES) return -1;
        return static_cast<std::int64_t>(time.u.cb) / static_cast<std::int64_t>(channels * 2);
    };
    // Lives on this thread's stack, so the device must have given back every buffer before Work
    // returns.
    Ring ring;
    std::vector<float> frames(static_cast<std::size_t>(chunkFrames) * channels);
    TStallWatch stall(kStallMs);
    bool allGiven = false;
    bool begun = false;
    bool failed = false;

    while (!stopRequested_) {
        if (!TopUp(ring, run, allGiven, frames)) {
            failed = true;
            break;
        }
        // Playback ends here once fill has given 0 and the last buffer is back. Capture never sets
        // allGiven, so it ends by a stop or a failure.
        if (ring.Queued() == 0) break;
        if (!begun) {
            begun = true;
            if (Calls::Begin(device) != MMSYSERR_NOERROR) {
                failed = true;
                break;
            }
        }

        // The limit is shorter than a buffer, so ticks, stop requests and the stall check go on
        // even when the device signals nothing.
        WaitForSingleObject(doneEvent_.Get(), 30);
        while (const auto* slot = ring.OldestDone()) {
            if constexpr (Calls::kCapture) handOver(*slot);
            else if (run.heard) run.heard(slot->peakLeft, slot->peakRight);
            // Only after the hook has used the slot, as it may be refilled from now on.
            ring.TakeBack(device);
            stall.Progress();
        }
        if (run.tick) run.tick(framesCounted());
        if (paused_) stall.Progress();
        else if (ring.Queued() > 0 && stall.Stalled()) failed = true;
        if (failed) break;
    }

    // Stopped, or the device failed: it hands every buffer back. What a
    // recording device had put into them is still the recording.
    endFrames_ = framesCounted();
    // Must follow the count above, because resetting the device sets its position back to zero.
    // Playback buffers taken back here do not reach the heard hook.
    if constexpr (Calls::kCapture) ring.TakeAllBack(device, handOver);
    else ring.TakeAllBack(device);
    const bool stopped = stopRequested_;
    if (run.finished) run.finished(failed, stopped);
    running_ = false;
    // Last, because the window thread joins this worker as soon as it handles the message.
    Post(kEndCode, failed ? 1 : 0);
}

// The member definitions are visible only here, so a further Calls type needs its own line.
template class TWaveStream<TWaveOutCalls>;
template class TWaveStream<TWaveInCalls>;
