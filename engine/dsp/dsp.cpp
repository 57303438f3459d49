#include "engine/dsp/dsp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dsp {

namespace {

// Work between two progress reports and between two ring-out checks.
constexpr std::size_t kChunkFrames = 65536;
// The longest ring-out a flush appends, in seconds.
constexpr double kMaxTailSeconds = 60.0;

// Keeps every result finite, whatever the effect did with input near the
// float range (a gain, a filter's or an echo's sum of large values): a value
// that overflowed becomes the largest finite float of its sign, one that
// became no number (an overflow met another) 0.
void Saturate(float* data, std::size_t count) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < count; ++i) {
        const float v = data[i];
        if (std::isfinite(v)) continue;
        data[i] = std::isnan(v) ? 0.0f : v > 0 ? kLargest : -kLargest;
    }
}

}  // namespace

void CheckFormat(const AudioFormat& Format) {
    if (Format.SampleRate < 1000 || Format.SampleRate > 384000)
        throw EDspError(L"Sample rate %d Hz is out of range (1000 to 384000).",
                        {Format.SampleRate});
    if (Format.Channels < 1 || Format.Channels > 16)
        throw EDspError(L"Channel count %d is out of range (1 to 16).", {Format.Channels});
}

void CheckValues(double Values, const wchar_t* Message) {
    if (!(Values <= static_cast<double>(kMaxValues))) throw EEffectRefused(Message);
}

void CheckFinite(std::initializer_list<float> Values) {
    for (float v : Values)
        if (!std::isfinite(v)) throw EEffectRefused(L"An effect parameter is not a number.");
}

double Clamp(double Value, double Low, double High) {
    return std::min(std::max(Value, Low), High);
}

// ---------------------------------------------------------------------------
// Processor
// ---------------------------------------------------------------------------

Processor::Processor(const AudioFormat& Format) : format_(Format) { CheckFormat(Format); }

Processor::~Processor() = default;

void Processor::Process(std::span<const float> In, FloatArray& Out) {
    if (In.size() % Channels() != 0)
        throw EDspError(L"A block of %u values is not a whole number of %d-channel frames.",
                        {static_cast<std::uint64_t>(In.size()), format_.Channels});
    if (flushed_) throw EDspError(L"The stream has already been flushed.");
    if (In.empty()) return;
    const std::size_t at = Out.size();
    DoProcess(In.data(), In.size() / Channels(), Out);
    Saturate(Out.data() + at, Out.size() - at);
}

void Processor::Flush(FloatArray& Out, bool Tail) {
    if (flushed_) return;
    flushed_ = true;
    const std::size_t at = Out.size();
    DoFlush(Out, Tail);
    Saturate(Out.data() + at, Out.size() - at);
}

void Processor::ApplyWhole(FloatArray& Data, const Progress& OnProgress) {
    if (Data.size() % Channels() != 0)
        throw EDspError(L"A block of %u values is not a whole number of %d-channel frames.",
                        {static_cast<std::uint64_t>(Data.size()), format_.Channels});
    if (flushed_) throw EDspError(L"The stream has already been flushed.");
    DoApplyWhole(Data, OnProgress);
    Saturate(Data.data(), Data.size());
    flushed_ = true;
    if (OnProgress) OnProgress(100);
}

void Processor::DoFlush(FloatArray&, bool) {}

void Processor::DoApplyWhole(FloatArray& Data, const Progress& OnProgress) {
    // The result is written over the signal as it comes, into the frames
    // already read: a second buffer of the signal's size would cost more
    // than many effects' own work, its memory being touched for the first
    // time. The effects that come here give no more than they have been
    // given (an effect with a longer result has its own).
    const std::size_t nch = Channels();
    const std::size_t frames = Data.size() / nch;
    FloatArray out;
    std::size_t placed = 0;  // values of the result written into Data
    const auto place = [&](std::size_t Room) {
        if (out.size() > Room - placed) throw EDspError(L"The effect gave more samples than it was given.");
        std::copy(out.begin(), out.end(), Data.begin() + std::ptrdiff_t(placed));
        placed += out.size();
    };
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunkFrames, frames - done);
        out.clear();
        DoProcess(Data.data() + done * nch, n, out);
        done += n;
        place(done * nch);
        if (OnProgress) OnProgress(static_cast<int>(done * 100 / frames));
    }
    out.clear();
    DoFlush(out, false);
    place(Data.size());
    Data.resize(placed);
}

// ---------------------------------------------------------------------------
// InPlaceProcessor
// ---------------------------------------------------------------------------

void InPlaceProcessor::DoProcess(const float* In, std::size_t Frames, FloatArray& Out) {
    const std::size_t at = Out.size();
    Out.insert(Out.end(), In, In + Frames * Channels());
    ProcessInPlace(Out.data() + at, Frames);
}

void InPlaceProcessor::DoFlush(FloatArray& Out, bool Tail) {
    if (!Tail) return;
    const std::size_t chunk = static_cast<std::size_t>(Format().SampleRate);
    const std::size_t maxFrames = static_cast<std::size_t>(kMaxTailSeconds * Rate());
    const std::size_t start = Out.size();
    for (std::size_t done = 0; done < maxFrames && Ringing(); done += chunk) {
        const std::size_t at = Out.size();
        // The ring-out is held to the same limit as every other result; when
        // it would pass it, Out goes back to what it held before the tail.
        if (!(static_cast<double>(at) + static_cast<double>(chunk * Channels()) <=
              static_cast<double>(kMaxValues))) {
            Out.resize(start);
            throw EEffectRefused(L"The ring-out would make the sound too long to hold in memory.");
        }
        Out.resize(at + chunk * Channels(), 0.0f);
        ProcessInPlace(Out.data() + at, chunk);
    }
}

void InPlaceProcessor::DoApplyWhole(FloatArray& Data, const Progress& OnProgress) {
    const std::size_t frames = Data.size() / Channels();
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunkFrames, frames - done);
        ProcessInPlace(Data.data() + done * Channels(), n);
        done += n;
        if (OnProgress) OnProgress(static_cast<int>(done * 100 / frames));
    }
}

}  // namespace dsp
