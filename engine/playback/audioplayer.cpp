#include "engine/playback/audioplayer.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/controls/controls.h"

namespace {

// Posted by the worker to the hidden window; WParam: the block's generation.
constexpr UINT kEndPlayMessage = WM_APP + 0x41;
// Buffers queued ahead on the device, each a twentieth of a second.
constexpr std::size_t kQueuedBuffers = 4;
// A device that returns no buffer for this long is taken as lost.
constexpr ULONGLONG kStallMs = 3000;

std::int16_t ToPcm16(float value) {
    const float clipped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
}

int OpenErrorCode(MMRESULT result) {
    switch (result) {
    case MMSYSERR_NOERROR: return TAudioPlayer2::kNoError;
    case WAVERR_BADFORMAT: return TAudioPlayer2::kFormatRefused;
    case MMSYSERR_ALLOCATED: return TAudioPlayer2::kDeviceBusy;
    default: return TAudioPlayer2::kNoDevice;
    }
}

}  // namespace

TAudioPlayer2::TAudioPlayer2() {
    doneEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!doneEvent_) RaiseLastOSError();
    window_ = AllocateHWnd([this](TMessage& message) { EndMessage(message); });
}

TAudioPlayer2::~TAudioPlayer2() {
    ++generation_;  // nothing is raised any more
    StopWorker();
    if (device_) waveOutClose(device_);
    DeallocateHWnd(window_);
    CloseHandle(doneEvent_);
}

void TAudioPlayer2::SetFormat(int SampleRate, int Channels) {
    rate_ = SampleRate;
    channels_ = Channels;
}

void TAudioPlayer2::OpenDevice() {
    if (rate_ < 1000 || rate_ > 384000 || channels_ < 1 || channels_ > 8) {
        lastError_ = kFormatRefused;
        return;
    }
    if (device_ && openRate_ == rate_ && openChannels_ == channels_) {
        lastError_ = kNoError;
        return;
    }
    if (device_) Stop();

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels_);
    format.nSamplesPerSec = static_cast<DWORD>(rate_);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels_ * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    HWAVEOUT device = nullptr;
    const MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format,
                                        reinterpret_cast<DWORD_PTR>(doneEvent_), 0, CALLBACK_EVENT);
    lastError_ = OpenErrorCode(result);
    if (result != MMSYSERR_NOERROR) return;
    device_ = device;
    openRate_ = rate_;
    openChannels_ = channels_;
}

void TAudioPlayer2::PlayArray(const SampleArray& Data) {
    if (!device_) {
        lastError_ = kNotOpen;
        return;
    }
    // The block played so far is replaced; its end is not raised.
    ++generation_;
    StopWorker();

    const std::size_t values = Data.size() - Data.size() % static_cast<std::size_t>(openChannels_);
    std::vector<std::int16_t> pcm(values);
    std::transform(Data.begin(), Data.begin() + static_cast<std::ptrdiff_t>(values), pcm.begin(), ToPcm16);
    lastError_ = kNoError;
    playing_ = true;
    worker_ = std::thread(&TAudioPlayer2::Work, this, std::move(pcm), generation_);
}

void TAudioPlayer2::Stop() {
    StopWorker();
    if (device_) {
        waveOutClose(device_);
        device_ = nullptr;
    }
}

void TAudioPlayer2::StopWorker() {
    if (!worker_.joinable()) return;
    stopRequested_ = true;
    SetEvent(doneEvent_);
    worker_.join();
    stopRequested_ = false;
}

void TAudioPlayer2::Work(std::vector<std::int16_t> pcm, unsigned generation) {
    const std::size_t chunkValues =
        static_cast<std::size_t>(std::max(openRate_ / 20, 256)) * static_cast<std::size_t>(openChannels_);
    const std::size_t chunks = (pcm.size() + chunkValues - 1) / chunkValues;
    std::vector<WAVEHDR> headers(chunks);
    std::size_t first = 0;  // oldest buffer still on the device
    std::size_t next = 0;   // next buffer to queue
    bool failed = false;
    ULONGLONG lastProgress = GetTickCount64();

    while (!stopRequested_) {
        while (!failed && next < chunks && next - first < kQueuedBuffers) {
            WAVEHDR& header = headers[next];
            const std::size_t offset = next * chunkValues;
            header.lpData = reinterpret_cast<LPSTR>(pcm.data() + offset);
            header.dwBufferLength =
                static_cast<DWORD>(std::min(chunkValues, pcm.size() - offset) * sizeof(std::int16_t));
            if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
                failed = true;
                break;
            }
            if (waveOutWrite(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
                waveOutUnprepareHeader(device_, &header, sizeof header);
                failed = true;
                break;
            }
            ++next;
        }
        if (failed || first == chunks) break;
        WaitForSingleObject(doneEvent_, 50);
        while (first < next && (headers[first].dwFlags & WHDR_DONE)) {
            waveOutUnprepareHeader(device_, &headers[first], sizeof(WAVEHDR));
            ++first;
            lastProgress = GetTickCount64();
        }
        if (first < next && GetTickCount64() - lastProgress > kStallMs) {
            failed = true;
            break;
        }
    }

    if (first < next) {
        // Stopped, or the device failed: it hands every buffer back.
        waveOutReset(device_);
        for (; first < next; ++first) waveOutUnprepareHeader(device_, &headers[first], sizeof(WAVEHDR));
    }
    if (failed) lastError_ = kNoDevice;
    playing_ = false;
    PostMessageW(window_, kEndPlayMessage, generation, 0);
}

void TAudioPlayer2::EndMessage(TMessage& message) {
    if (message.Msg != kEndPlayMessage) {
        message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
        return;
    }
    // The end of a block a newer one replaced raises nothing.
    if (message.WParam != generation_) return;
    if (worker_.joinable()) worker_.join();  // it has finished: it posted this
    if (OnEndPlay) {
        const auto handler = OnEndPlay;
        handler();
    }
}
