// What the four writers share: the samples they are given.
#include "engine/document/audioencoders.h"

#include <algorithm>
#include <cmath>

namespace {

// Finite and within full scale (false for NaN too).
bool Fit(float v) { return v >= -1.0f && v <= 1.0f; }

}  // namespace

void AudioEncoder::Write(const float* frames, std::int64_t count) {
    if (count <= 0) return;
    const std::size_t values = static_cast<std::size_t>(count) * static_cast<std::size_t>(channels_);
    if (std::all_of(frames, frames + values, Fit)) {
        Encode(frames, count);
        return;
    }
    clean_.resize(values);
    for (std::size_t i = 0; i < values; ++i) {
        const float v = frames[i];
        clean_[i] = Fit(v) ? v : !std::isfinite(v) ? 0.0f : v > 0 ? 1.0f : -1.0f;
    }
    Encode(clean_.data(), count);
}
