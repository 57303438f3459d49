/*
 * Plays a range of frames by describing it as the hooks of one wave-out run. On the worker thread
 * the hooks read frames, turn the device's count into a document position and post what changed.
 * The posts come back through Posted on the window thread, which raises the owner's events. The
 * hooks write only the atomics state_, position_ and failed_; lastError_ and the events belong to
 * the window thread.
 */
#include "engine/playback/playbackengine.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>
#include "platform/controls/controls.h"

namespace {

// Posted by the worker beside the stream's end.
constexpr unsigned kPositionCode = TWaveOutStream::kFirstOwnerCode;
constexpr unsigned kMeterCode = TWaveOutStream::kFirstOwnerCode + 1;  // value: left and right level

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
    // Tested after clamping, so a selection wholly past the end counts as none: 300..400 in 200
    // frames becomes 200..200, and the cursor decides.
    const bool selected = selStart < selEnd;
    switch (mode) {
    case 1: return selected ? Range{selStart, selEnd, false} : Range{cursor, length, false};
    case 2: return Range{selected ? selStart : cursor, length, false};
    case 3: return selected ? Range{selStart, selEnd, true} : Range{0, length, true};
    default: throw EAudioError(L"Unknown play mode.");
    }
}

int TPlaybackEngine::MeterLevel(float peak) {
    // Written as a negated test so that NaN also gives 0 and log10 never sees zero. A peak of 1.0
    // gives 100, 0.5 gives 94 and 0.1 gives 80.
    if (!(peak > 0.0f)) return 0;
    const double level = 100.0 + 20.0 * std::log10(static_cast<double>(peak));
    return level <= 0.0 ? 0 : static_cast<int>(std::lround(level));
}

TPlaybackEngine::TPlaybackEngine() : stream_([this](unsigned code, LPARAM value) { Posted(code, value); }) {}

// The hooks use members that are destroyed before stream_, so the worker has to be joined here,
// while they all still exist.
TPlaybackEngine::~TPlaybackEngine() { Stop(); }

void TPlaybackEngine::Start(FrameReader reader, int rate, int channels, Range range) {
    Stop();
    lastError_.clear();
    // Mode 1 gives such a range when the cursor stands at the end with nothing selected.
    if (range.to <= range.from) return;
    if (rate < 1000 || rate > 384000 || channels < 1 || channels > 8) throw EAudioError(kStartError);
    if (stream_.Open(rate, channels) != MMSYSERR_NOERROR) throw EAudioError(kStartError);

    position_ = range.from;
    failed_ = false;
    state_ = kPlayStarting;
    const std::int64_t length = range.to - range.from;
    auto readPos = std::make_shared<std::int64_t>(range.from);
    auto lastPosted = std::make_shared<std::int64_t>(-1);
    TWaveOutStream::Run run;
    run.fill = [this, reader = std::move(reader), range, readPos](float* out, std::int64_t maxFrames) -> std::int64_t {
        if (*readPos >= range.to) return 0;  // all read (a loop never gets here)
        const std::int64_t n = std::min(maxFrames, range.to - *readPos);
        reader(*readPos, n, out);
        *readPos += n;
        // The buffer before a loop's turn is cut short at range.to, and the next one starts at
        // range.from again.
        if (*readPos >= range.to && range.loop) *readPos = range.from;
        return n;
    };
    run.queued = [this] {
        int starting = kPlayStarting;
        // Runs for each buffer queued, but changes the state only while it is still starting, so a
        // pause made meanwhile is not overwritten.
        state_.compare_exchange_strong(starting, kPlayPlaying);
    };
    run.heard = [this](float left, float right) {
        stream_.Post(kMeterCode, MAKELPARAM(MeterLevel(left), MeterLevel(right)));
    };
    // Looping over 1000..6000, a count of 12500 gives 1000 + 12500 % 5000 = 3500. A count of -1
    // keeps the last position.
    run.tick = [this, range, length, lastPosted](std::int64_t heard) {
        if (heard >= 0)
            position_ = range.loop ? range.from + heard % length : std::min(range.from + heard, range.to);
        if (position_ != *lastPosted) {
            *lastPosted = position_;
            stream_.Post(kPositionCode, 0);
        }
    };
    run.finished = [this, range](bool failed, bool stopped) {
        if (stopped) return;  // Stop ends it and raises nothing
        // The last tick may have fallen short of the end. The stream calls this hook before it
        // posts the end, so Finish finds both values set.
        if (!failed) position_ = range.to;
        failed_ = failed;
    };
    stream_.Start(std::move(run));
}

void TPlaybackEngine::Stop() {
    stream_.Discard();  // what the worker posted raises nothing any more
    stream_.Close();
    state_ = kPlayStopped;
}

void TPlaybackEngine::Pause() {
    const int state = state_;
    if ((state != kPlayPlaying && state != kPlayStarting) || !stream_.IsOpen()) return;
    stream_.Pause();
    state_ = kPlayPaused;
}

void TPlaybackEngine::Resume() {
    if (state_ != kPlayPaused || !stream_.IsOpen()) return;
    state_ = kPlayPlaying;
    stream_.Resume();
}

void TPlaybackEngine::Posted(unsigned code, LPARAM value) {
    if (code == kPositionCode) {
        // The message carries no position; the owner reads Position(), which may already be newer
        // than the post.
        if (OnChangePlayPosition) OnChangePlayPosition();
    } else if (code == kMeterCode) {
        if (OnMeter) OnMeter(static_cast<int>(LOWORD(value)), static_cast<int>(HIWORD(value)));
    } else if (code == TWaveOutStream::kEndCode) {
        Finish();
    }
}

void TPlaybackEngine::Finish() {
    const std::int64_t at = position_;
    const bool failed = failed_;
    Stop();
    position_ = at;
    // Set after Stop, with the state already 0, so that OnEnd can read both.
    if (failed) lastError_ = kLostError;
    if (OnChangePlayPosition) OnChangePlayPosition();
    if (OnEnd) OnEnd();
}
