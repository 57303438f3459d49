/*
 * Renders a spectrogram column by column: frames around the column's centre are read from the
 * rope, split by channel, transformed, and reduced to one colour per row. The row-to-bin table is
 * built once per picture, before the column loop. Render keeps its last request and pixels, and an
 * equal request returns them without any analysis.
 */
#include "engine/editor/sonogram.h"

#include "engine/editor/fftlevels.h"

#include <algorithm>
#include <cmath>

namespace {

// Levels below this many dB under full scale take the weakest colour.
constexpr float kFloorDb = 100.0f;

// Blends each colour byte on its own and rounds, so 0x00 to 0xFF at t = 0.5 gives 128. The top
// byte of the result is 0.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, float t) {
    auto channel = [&](int shift) {
        const float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
        return static_cast<std::uint32_t>(std::lround(x + (y - x) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace

Sonogram::Sonogram() : transform_(std::make_unique<SpectrumTransform>()) {}
Sonogram::~Sonogram() = default;

int Sonogram::TransformSize(int laneHeight) {
    // Doubles until there is at least one bin per row: 300 rows need 600 samples and get 1024.
    // Lanes over 2048 rows stay at 4096 and repeat bins.
    int n = 256;
    while (n < 2 * laneHeight && n < 4096) n *= 2;
    return n;
}

const std::vector<std::uint32_t>& Sonogram::Render(const Request& request) {
    if (valid_ && request == last_) {
        lastFromCache_ = true;
        return pixels_;
    }
    lastFromCache_ = false;
    // Cleared while drawing, so an exception partway leaves no unfinished picture to be served as
    // cached.
    valid_ = false;
    const int width = std::max(0, request.width), lane = std::max(0, request.laneHeight);
    const int channels = std::max(1, request.channels);
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(lane * channels), request.weak);
    const std::int64_t length = RopeLength(request.samples);
    if (width == 0 || lane == 0 || length == 0 || request.end <= request.start) {
        last_ = request;
        valid_ = true;
        return pixels_;
    }

    const int n = TransformSize(lane);
    transform_->Prepare(n, SpectrumWindow::Hann);
    // The bin at half the rate is not shown, but Amplitudes still writes it, hence bins + 1 values
    // in magnitude.
    const int bins = n / 2;
    // The bins each row of a lane shows (row 0 at the top: the highest).
    std::vector<int> firstBin(static_cast<std::size_t>(lane)), lastBin(static_cast<std::size_t>(lane));
    // With 300 rows and 512 bins the bottom row shows bin 0 and the top row bins 510 and 511. The
    // lo + 1 gives a row its one bin where rows outnumber bins.
    for (int y = 0; y < lane; ++y) {
        const int lo = static_cast<int>(static_cast<std::int64_t>(lane - 1 - y) * bins / lane);
        const int hi = static_cast<int>(static_cast<std::int64_t>(lane - y) * bins / lane);
        firstBin[static_cast<std::size_t>(y)] = lo;
        lastBin[static_cast<std::size_t>(y)] = std::max(lo + 1, hi);
    }

    std::vector<float> frames(static_cast<std::size_t>(n * channels));
    std::vector<float> input(static_cast<std::size_t>(n));
    std::vector<float> magnitude(static_cast<std::size_t>(bins + 1));
    const double span = static_cast<double>(request.end - request.start);

    for (int x = 0; x < width; ++x) {
        const std::int64_t centre =
            request.start + static_cast<std::int64_t>((x + 0.5) * span / width);
        const std::int64_t first = centre - n / 2;
        const std::int64_t from = std::max<std::int64_t>(0, first);
        const std::int64_t to = std::min<std::int64_t>(length, first + n);
        // Whatever the rope does not cover stays silent. With centre 50 and n = 256, first is -78,
        // so the read starts at frame 0 and lands 78 frames into the buffer.
        std::fill(frames.begin(), frames.end(), 0.0f);
        if (to > from)
            RopeRead(request.samples, channels, from, to - from,
                     frames.data() + static_cast<std::size_t>((from - first) * channels));
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < n; ++i)
                input[static_cast<std::size_t>(i)] = frames[static_cast<std::size_t>(i * channels + c)];
            transform_->Amplitudes(input.data(), magnitude.data());
            for (int y = 0; y < lane; ++y) {
                float peak = 0.0f;
                for (int k = firstBin[static_cast<std::size_t>(y)]; k < lastBin[static_cast<std::size_t>(y)]; ++k)
                    peak = std::max(peak, magnitude[static_cast<std::size_t>(k)]);
                // The 1e-9 keeps the logarithm away from zero. A level of -50 dB gives t = 0.5,
                // exactly the middle colour.
                const float db = 20.0f * std::log10(std::max(peak, 1e-9f));
                const float t = std::clamp((db + kFloorDb) / kFloorDb, 0.0f, 1.0f);
                const std::uint32_t colour = t < 0.5f ? Mix(request.weak, request.middle, t * 2.0f)
                                                      : Mix(request.middle, request.strong, (t - 0.5f) * 2.0f);
                pixels_[static_cast<std::size_t>(c * lane + y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] = colour;
            }
        }
    }
    last_ = request;
    valid_ = true;
    return pixels_;
}
