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
    PostMessageW(window_, kPostBase + code, generation, value);
}

void TWindowPoster::Message(TMessage& message) {
    if (message.Msg < kPostBase || message.Msg >= kPostBase + kCodes) {
        message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
        return;
    }
    if (message.WParam != generation_) return;  // posted for a run since dropped
    if (handler_) handler_(message.Msg - kPostBase, message.LParam);
}

// ---------------------------------------------------------------------------
// TWaveOutStream
// ---------------------------------------------------------------------------

TWaveOutStream::TWaveOutStream(std::function<void(unsigned code, LPARAM value)> onPosted)
    : onPosted_(std::move(onPosted)),
      doneEvent_(MakeAutoResetEvent()),
      poster_([this](unsigned code, LPARAM value) { Posted(code, value); }) {}

TWaveOutStream::~TWaveOutStream() {
    Discard();  // nothing is raised any more
    Close();
}

MMRESULT TWaveOutStream::Open(int rate, int channels) {
    Close();
    const WAVEFORMATEX format = Pcm16Format(rate, channels);
    HWAVEOUT device = nullptr;
    const MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format,
                                        reinterpret_cast<DWORD_PTR>(doneEvent_.Get()), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) return result;
    device_.Reset(device);
    rate_ = rate;
    channels_ = channels;
    return result;
}

void TWaveOutStream::Close() {
    StopRun();
    device_.Reset();
}

void TWaveOutStream::Start(Run run) {
    StopRun();
    runGeneration_ = poster_.NewGeneration();
    paused_ = false;
    running_ = true;
    worker_ = std::thread(&TWaveOutStream::Work, this, std::move(run));
}

void TWaveOutStream::StopRun() {
    if (worker_.joinable()) {
        stopRequested_ = true;
        SetEvent(doneEvent_.Get());
        worker_.join();
        stopRequested_ = false;
    }
    paused_ = false;
}

void TWaveOutStream::Pause() {
    if (!device_ || paused_) return;
    waveOutPause(device_.Get());
    paused_ = true;
}

void TWaveOutStream::Resume() {
    if (!device_ || !paused_) return;
    paused_ = false;
    waveOutRestart(device_.Get());
}

void TWaveOutStream::Posted(unsigned code, LPARAM value) {
    // The worker posted its end last: it has finished.
    if (code == kEndCode && worker_.joinable()) worker_.join();
    if (onPosted_) onPosted_(code, value);
}

void TWaveOutStream::Work(Run run) {
    const HWAVEOUT device = device_.Get();
    const std::size_t channels = static_cast<std::size_t>(channels_);
    const std::int64_t chunkFrames = std::max(rate_ / 20, 256);
    TWaveBufferRing<TWaveOutCalls, kBuffers> ring;
    std::vector<float> frames(static_cast<std::size_t>(chunkFrames) * channels);
    TStallWatch stall(kStallMs);
    bool allGiven = false;
    bool failed = false;

    while (!stopRequested_) {
        while (!allGiven && !ring.Full()) {
            const std::int64_t n = run.fill ? std::clamp<std::int64_t>(run.fill(frames.data(), chunkFrames), 0, chunkFrames) : 0;
            if (n == 0) {
                allGiven = true;
                break;
            }
            auto& slot = ring.Free();
            const std::size_t values = static_cast<std::size_t>(n) * channels;
            slot.pcm.resize(values);
            float left = 0.0f, right = 0.0f;
            for (std::size_t i = 0; i < values; ++i) {
                const float v = std::clamp(frames[i], -1.0f, 1.0f);
                slot.pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
                float& peak = (channels > 1 && i % channels == 1) ? right : left;
                peak = std::max(peak, std::fabs(v));
            }
            slot.peakLeft = left;
            slot.peakRight = channels > 1 ? right : left;
            if (!ring.Queue(device)) {
                failed = true;
                break;
            }
            if (run.queued) run.queued();
        }
        if (failed || ring.Queued() == 0) break;

        WaitForSingleObject(doneEvent_.Get(), 30);
        while (const auto* slot = ring.OldestDone()) {
            if (run.heard) run.heard(slot->peakLeft, slot->peakRight);
            ring.TakeBack(device);
            stall.Progress();
        }
        if (run.tick) {
            MMTIME time{};
            time.wType = TIME_BYTES;
            const bool known = waveOutGetPosition(device, &time, sizeof time) == MMSYSERR_NOERROR &&
                               time.wType == TIME_BYTES;
            run.tick(known ? static_cast<std::int64_t>(time.u.cb) / static_cast<std::int64_t>(channels * 2) : -1);
        }
        if (paused_) stall.Progress();
        else if (ring.Queued() > 0 && stall.Stalled()) failed = true;
        if (failed) break;
    }

    // Stopped, or the device failed: it hands every buffer back.
    ring.TakeAllBack(device);
    const bool stopped = stopRequested_;
    if (run.finished) run.finished(failed, stopped);
    running_ = false;
    Post(kEndCode, failed ? 1 : 0);
}
