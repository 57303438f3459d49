#include "engine/playback/audioplayer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>
#include "platform/controls/controls.h"

namespace {

int OpenErrorCode(MMRESULT result) {
    switch (result) {
    case MMSYSERR_NOERROR: return TAudioPlayer2::kNoError;
    case WAVERR_BADFORMAT: return TAudioPlayer2::kFormatRefused;
    case MMSYSERR_ALLOCATED: return TAudioPlayer2::kDeviceBusy;
    default: return TAudioPlayer2::kNoDevice;
    }
}

}  // namespace

TAudioPlayer2::TAudioPlayer2() : stream_([this](unsigned code, LPARAM value) { Posted(code, value); }) {}

TAudioPlayer2::~TAudioPlayer2() {
    stream_.Discard();  // nothing is raised any more
    stream_.Close();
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
    if (stream_.IsOpen() && stream_.Rate() == rate_ && stream_.Channels() == channels_) {
        lastError_ = kNoError;
        return;
    }
    // The block playing in the old format ends (and its end is raised).
    lastError_ = OpenErrorCode(stream_.Open(rate_, channels_));
}

void TAudioPlayer2::PlayArray(const SampleArray& Data) {
    if (!stream_.IsOpen()) {
        lastError_ = kNotOpen;
        return;
    }
    // The player's own copy of whole frames; a trailing part frame is dropped.
    const std::size_t channels = static_cast<std::size_t>(stream_.Channels());
    auto block = std::make_shared<SampleArray>(
        Data.begin(), Data.end() - static_cast<std::ptrdiff_t>(Data.size() % channels));
    auto next = std::make_shared<std::size_t>(0);  // the next value to play
    lastError_ = kNoError;
    // The block played so far is replaced; its end is not raised.
    TWaveOutStream::Run run;
    run.fill = [block, next, channels](float* out, std::int64_t maxFrames) {
        const std::size_t values =
            std::min(block->size() - *next, static_cast<std::size_t>(maxFrames) * channels);
        std::copy_n(block->data() + *next, values, out);
        *next += values;
        return static_cast<std::int64_t>(values / channels);
    };
    run.finished = [this](bool failed, bool) {
        if (failed) lastError_ = kNoDevice;
    };
    stream_.Start(std::move(run));
}

void TAudioPlayer2::Stop() {
    // A block stopped while playing raises its end.
    stream_.Close();
}

void TAudioPlayer2::Posted(unsigned code, LPARAM) {
    if (code != TWaveOutStream::kEndCode) return;
    if (OnEndPlay) {
        const auto handler = OnEndPlay;
        handler();
    }
}
