/*
 * Turns interleaved float audio into another rate and channel count through one libswresample
 * context, or just copies it when both formats are equal and no context exists. Convert feeds the
 * input in pieces, and Flush, called after the last Convert, drains what the resampler still
 * holds. Both hand their output to Emit, which appends it and counts it in outTotal_. Comparing
 * that count with the length computed from inTotal_ lets Convert and Flush cut surplus frames and
 * lets Flush fill a shortfall with silence.
 */
#include "engine/document/formatconverter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audiotypes.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

// Equal formats leave swr_ null, and that null is what passthrough(), Convert, Emit and Flush
// test.
FormatConverter::FormatConverter(int inRate, int inChannels, int outRate, int outChannels)
    : inRate_(inRate), inChannels_(inChannels), outRate_(outRate), outChannels_(outChannels) {
    if (inRate == outRate && inChannels == outChannels) return;
    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, inChannels);
    av_channel_layout_default(&outLayout, outChannels);
    int rc = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &inLayout,
                                 AV_SAMPLE_FMT_FLT, inRate, 0, nullptr);
    // The matrix must be set between allocating the context and swr_init, which fixes the mixing.
    // Two channels to one gives {0.5, 0.5}; one to two gives {1, 1}.
    if (rc >= 0 && (inChannels == 1 || outChannels == 1) && inChannels != outChannels) {
        // Copy one channel to every channel, or average every channel into one,
        // at unity gain (the layouts' defaults would lower the level by 3 dB).
        std::vector<double> matrix(static_cast<std::size_t>(inChannels * outChannels),
                                   inChannels == 1 ? 1.0 : 1.0 / inChannels);
        rc = swr_set_matrix(swr_, matrix.data(), inChannels);
    }
    if (rc >= 0) rc = swr_init(swr_);
    // A failure of any step above arrives here. The context is freed by hand because a throwing
    // constructor runs no destructor.
    if (rc < 0) {
        swr_free(&swr_);
        throw EAudioError(L"The audio cannot be converted from %d Hz, %d channels to %d Hz, %d channels.",
                          {inRate, inChannels, outRate, outChannels});
    }
}

FormatConverter::~FormatConverter() { swr_free(&swr_); }

// Rounds to the nearest frame: 1000 frames from 44100 to 48000 Hz are 1088.4, so 1088.
std::int64_t FormatConverter::OutputLength(std::int64_t count, int inRate, int outRate) {
    if (inRate == outRate) return count;
    return static_cast<std::int64_t>(
        std::llround(static_cast<long double>(count) * outRate / inRate));
}

void FormatConverter::Emit(const float* data, std::int64_t frames, SampleArray& out) {
    const std::size_t at = out.size();
    out.insert(out.end(), data, data + frames * outChannels_);
    outTotal_ += frames;
    if (!swr_) return;
    // Mixing and filtering sum values: near the largest float (a document
    // amplified until it saturated) a sum overflows. It stays finite: an
    // infinity becomes the largest float of its sign, a NaN (two overflows
    // of opposite signs met) 0.
    constexpr float kLargest = std::numeric_limits<float>::max();
    for (std::size_t i = at; i < out.size(); ++i)
        if (!std::isfinite(out[i])) out[i] = std::isnan(out[i]) ? 0.0f : out[i] > 0 ? kLargest : -kLargest;
}

// The whole count joins inTotal_ before the loop, so the limit below already covers all input of
// this call.
void FormatConverter::Convert(const float* in, std::int64_t count, SampleArray& out) {
    out.clear();
    inTotal_ += count;
    if (!swr_) {
        Emit(in, count, out);
        return;
    }
    while (count > 0) {
        // The library counts frames in int, so long input goes through in pieces of at most 65536
        // frames.
        const int n = static_cast<int>(std::min<std::int64_t>(count, 1 << 16));
        // An upper bound that includes frames still buffered from earlier calls, so the output of
        // this piece fits.
        const int capacity = swr_get_out_samples(swr_, n);
        buffer_.resize(static_cast<std::size_t>(capacity) * outChannels_);
        std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(buffer_.data())};
        const std::uint8_t* inPlanes[1] = {reinterpret_cast<const std::uint8_t*>(in)};
        const int made = swr_convert(swr_, outPlanes, capacity, inPlanes, n);
        if (made < 0) throw EAudioError(L"The audio conversion failed.");
        // Never emit beyond the length the whole input will have.
        const std::int64_t limit = OutputLength(inTotal_, inRate_, outRate_) - outTotal_;
        Emit(buffer_.data(), std::min<std::int64_t>(made, std::max<std::int64_t>(0, limit)), out);
        in += static_cast<std::size_t>(n) * inChannels_;
        count -= n;
    }
}

void FormatConverter::Flush(SampleArray& out) {
    out.clear();
    const std::int64_t total = OutputLength(inTotal_, inRate_, outRate_);
    if (swr_) {
        for (;;) {
            // At least 4096 frames of room, so that a result of 0 means the converter is empty and
            // not that the buffer was.
            const int capacity = std::max(swr_get_out_samples(swr_, 0), 4096);
            buffer_.resize(static_cast<std::size_t>(capacity) * outChannels_);
            std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(buffer_.data())};
            const int made = swr_convert(swr_, outPlanes, capacity, nullptr, 0);
            if (made < 0) throw EAudioError(L"The audio conversion failed.");
            if (made == 0) break;
            // Once the total is reached the loop goes on with a limit of 0, dropping the surplus
            // until the converter is empty.
            Emit(buffer_.data(), std::min<std::int64_t>(made, std::max<std::int64_t>(0, total - outTotal_)), out);
        }
    }
    // Pads with silence when the resampler made too few frames. In passthrough both totals are
    // equal and nothing is added.
    if (outTotal_ < total) {
        const std::size_t missing = static_cast<std::size_t>((total - outTotal_) * outChannels_);
        out.insert(out.end(), missing, 0.0f);
        outTotal_ = total;
    }
}
