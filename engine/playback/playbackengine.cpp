#include "engine/playback/playbackengine.h"

#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/controls/controls.h"

namespace {

// Posted by the worker to the hidden window; WParam: the playback's generation.
constexpr UINT kPositionMessage = WM_APP + 0x51;
constexpr UINT kMeterMessage = WM_APP + 0x52;  // LParam: left and right level
constexpr UINT kEndMessage = WM_APP + 0x53;
// Buffers on the device, each a twentieth of a second.
constexpr std::size_t kBuffers = 4;
// A playing device that returns no buffer for this long is taken as lost.
constexpr ULONGLONG kEngineStallMs = 3000;

const wchar_t kStartError[] = L"Starting audio device error.";
const wchar_t kLostError[] = L"The audio device stopped responding.";

}  // namespace

TPlaybackEngine::Range TPlaybackEngine::RangeForMode(int mode, std::int64_t cursor, std::int64_t selStart,
                                                     std::int64_t selEnd, std::int64_t length) {
    length = std::max<std::int64_t>(length, 0);
    const auto clamp = [length](std::int64_t v) { return std::clamp<std::int64_t>(v, 0, length); };
    cursor = clamp(cursor);
    selStart = clamp(selStart);
    selEnd = clamp(selEnd);
    if (selStart > selEnd) std::swap(selStart, selEnd);
    const bool selected = selStart < selEnd;
    switch (mode) {
    case 1: return selected ? Range{selStart, selEnd, false} : Range{cursor, length, false};
    case 2: return Range{selected ? selStart : cursor, length, false};
    case 3: return selected ? Range{selStart, selEnd, true} : Range{0, length, true};
    default: throw EAudioError(L"Unknown play mode.");
    }
}

int TPlaybackEngine::MeterLevel(float peak) {
    if (!(peak > 0.0f)) return 0;
    const double level = 100.0 + 20.0 * std::log10(static_cast<double>(peak));
    return level <= 0.0 ? 0 : static_cast<int>(std::lround(level));
}

TPlaybackEngine::TPlaybackEngine() {
    doneEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!doneEvent_) RaiseLastOSError();
    window_ = AllocateHWnd([this](TMessage& message) { Message(message); });
}

TPlaybackEngine::~TPlaybackEngine() {
    Stop();
    DeallocateHWnd(window_);
    CloseHandle(doneEvent_);
}

void TPlaybackEngine::Start(FrameReader reader, int rate, int channels, Range range) {
    Stop();
    lastError_.clear();
    if (range.to <= range.from) return;
    if (rate < 1000 || rate > 384000 || channels < 1 || channels > 8) throw EAudioError(kStartError);

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(doneEvent_), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR)
        throw EAudioError(kStartError);
    device_ = device;
    rate_ = rate;
    channels_ = channels;
    position_ = range.from;
    failed_ = false;
    state_ = kPlayStarting;
    worker_ = std::thread(&TPlaybackEngine::Work, this, std::move(reader), range, generation_.load());
}

void TPlaybackEngine::Stop() {
    ++generation_;  // what the worker posted raises nothing any more
    if (worker_.joinable()) {
        stopRequested_ = true;
        SetEvent(doneEvent_);
        worker_.join();
        stopRequested_ = false;
    }
    if (device_) {
        waveOutClose(device_);
        device_ = nullptr;
    }
    state_ = kPlayStopped;
}

void TPlaybackEngine::Pause() {
    int expected = state_;
    if ((expected != kPlayPlaying && expected != kPlayStarting) || !device_) return;
    waveOutPause(device_);
    state_ = kPlayPaused;
}

void TPlaybackEngine::Resume() {
    if (state_ != kPlayPaused || !device_) return;
    state_ = kPlayPlaying;
    waveOutRestart(device_);
}

void TPlaybackEngine::Work(FrameReader reader, Range range, unsigned generation) {
    const std::size_t channels = static_cast<std::size_t>(channels_);
    const std::int64_t chunkFrames = std::max(rate_ / 20, 256);
    const std::int64_t length = range.to - range.from;
    std::array<std::vector<std::int16_t>, kBuffers> buffers;
    std::array<WAVEHDR, kBuffers> headers{};
    std::array<std::pair<float, float>, kBuffers> peaks{};
    std::vector<float> frames(static_cast<std::size_t>(chunkFrames) * channels);

    std::int64_t readPos = range.from;
    bool allRead = false;
    std::size_t queued = 0, nextSlot = 0, oldestSlot = 0;
    ULONGLONG lastProgress = GetTickCount64();
    std::int64_t lastPosted = -1;
    bool failed = false;

    while (!stopRequested_) {
        while (!failed && !allRead && queued < kBuffers) {
            const std::int64_t n = std::min(chunkFrames, range.to - readPos);
            const std::size_t values = static_cast<std::size_t>(n) * channels;
            reader(readPos, n, frames.data());
            auto& pcm = buffers[nextSlot];
            pcm.resize(values);
            float left = 0.0f, right = 0.0f;
            for (std::size_t i = 0; i < values; ++i) {
                const float v = std::clamp(frames[i], -1.0f, 1.0f);
                pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
                float& peak = (channels > 1 && i % channels == 1) ? right : left;
                peak = std::max(peak, std::fabs(v));
            }
            peaks[nextSlot] = {left, channels > 1 ? right : left};
            readPos += n;
            if (readPos >= range.to) {
                if (range.loop) readPos = range.from;
                else allRead = true;
            }
            WAVEHDR& header = headers[nextSlot];
            header = WAVEHDR{};
            header.lpData = reinterpret_cast<LPSTR>(pcm.data());
            header.dwBufferLength = static_cast<DWORD>(values * sizeof(std::int16_t));
            if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
                failed = true;
                break;
            }
            if (waveOutWrite(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
                waveOutUnprepareHeader(device_, &header, sizeof header);
                failed = true;
                break;
            }
            nextSlot = (nextSlot + 1) % kBuffers;
            ++queued;
            int starting = kPlayStarting;
            state_.compare_exchange_strong(starting, kPlayPlaying);
        }
        if (failed || queued == 0) break;

        WaitForSingleObject(doneEvent_, 30);
        while (queued > 0 && (headers[oldestSlot].dwFlags & WHDR_DONE)) {
            waveOutUnprepareHeader(device_, &headers[oldestSlot], sizeof(WAVEHDR));
            PostMessageW(window_, kMeterMessage, generation,
                         MAKELPARAM(MeterLevel(peaks[oldestSlot].first), MeterLevel(peaks[oldestSlot].second)));
            oldestSlot = (oldestSlot + 1) % kBuffers;
            --queued;
            lastProgress = GetTickCount64();
        }
        MMTIME time{};
        time.wType = TIME_BYTES;
        if (waveOutGetPosition(device_, &time, sizeof time) == MMSYSERR_NOERROR && time.wType == TIME_BYTES) {
            const std::int64_t heard = static_cast<std::int64_t>(time.u.cb) / static_cast<std::int64_t>(channels * 2);
            position_ = range.loop ? range.from + heard % length : std::min(range.from + heard, range.to);
        }
        if (position_ != lastPosted) {
            lastPosted = position_;
            PostMessageW(window_, kPositionMessage, generation, 0);
        }
        if (state_ == kPlayPaused) lastProgress = GetTickCount64();
        else if (queued > 0 && GetTickCount64() - lastProgress > kEngineStallMs) failed = true;
        if (failed) break;
    }

    if (queued > 0) {
        waveOutReset(device_);
        for (; queued > 0; --queued, oldestSlot = (oldestSlot + 1) % kBuffers)
            waveOutUnprepareHeader(device_, &headers[oldestSlot], sizeof(WAVEHDR));
    }
    if (stopRequested_) return;  // Stop ends it and raises nothing
    if (!failed) position_ = range.to;
    failed_ = failed;
    PostMessageW(window_, kEndMessage, generation, 0);
}

void TPlaybackEngine::Message(TMessage& message) {
    if (message.Msg != kPositionMessage && message.Msg != kMeterMessage && message.Msg != kEndMessage) {
        message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
        return;
    }
    if (message.WParam != generation_) return;  // from a playback since stopped
    if (message.Msg == kPositionMessage) {
        if (OnChangePlayPosition) OnChangePlayPosition();
    } else if (message.Msg == kMeterMessage) {
        if (OnMeter) OnMeter(static_cast<int>(message.LParamLo()), static_cast<int>(message.LParamHi()));
    } else {
        Finish();
    }
}

void TPlaybackEngine::Finish() {
    const std::int64_t at = position_;
    const bool failed = failed_;
    Stop();
    position_ = at;
    if (failed) lastError_ = kLostError;
    if (OnChangePlayPosition) OnChangePlayPosition();
    if (OnEnd) OnEnd();
}
