// A delay line for one channel: a ring of the last samples written, read back
// by age. Its length is a power of two so that wrapping is a mask.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dsp {

class DelayLine {
public:
    DelayLine() = default;
    // Room for samples up to MaxDelay writes old.
    explicit DelayLine(std::size_t MaxDelay) {
        std::size_t size = 1;
        while (size < MaxDelay + 1) size *= 2;
        buffer_.assign(size, 0.0f);
        mask_ = size - 1;
    }

    // The sample written Delay writes ago (1 is the last one written).
    float Read(std::size_t Delay) const { return buffer_[(pos_ - Delay) & mask_]; }
    // The signal Delay writes ago, Delay fractional and at least 2, from the
    // four samples around it (cubic Hermite interpolation).
    float ReadFractional(double Delay) const {
        // Delay is positive: the conversion truncates to its whole part.
        const std::size_t d = static_cast<std::size_t>(Delay);
        const float t = static_cast<float>(Delay - static_cast<double>(d));
        const float xm1 = Read(d - 1), x0 = Read(d), x1 = Read(d + 1),
                    x2 = Read(d + 2);
        // Hermite through x0 (t = 0) and x1 (t = 1), going back in time.
        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
        return ((c3 * t + c2) * t + c1) * t + x0;
    }
    void Write(float Value) {
        buffer_[pos_ & mask_] = Value;
        ++pos_;
    }
    // The largest magnitude held.
    float Peak() const {
        float p = 0;
        for (float v : buffer_) p = std::max(p, std::fabs(v));
        return p;
    }

private:
    std::vector<float> buffer_{0.0f};
    std::size_t mask_ = 0;
    std::size_t pos_ = 0;
};

// Values too small to hear are set to 0 in feedback loops, so that a decaying
// loop never reaches the slow denormal range.
inline float Flushed(float Value) { return std::fabs(Value) < 1e-20f ? 0.0f : Value; }

}  // namespace dsp
