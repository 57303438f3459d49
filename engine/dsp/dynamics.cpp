#include "engine/dsp/dynamics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/dsp/fastmath.h"

namespace dsp {

namespace {

// The smoothing factor of a one-pole average with time constant Ms at Rate;
// 1 (no smoothing) for a time of 0.
double Smoothing(double Ms, double Rate) {
    return Ms > 0 ? 1 - std::exp(-1000.0 / (Ms * Rate)) : 1.0;
}

// The loudest channel's square of one frame.
inline double FramePower(const float* Frame, std::size_t Channels) {
    double p = 0;
    for (std::size_t c = 0; c < Channels; ++c) p = std::max(p, double(Frame[c]) * Frame[c]);
    return p;
}

// Level in dB of a mean square; silence is far below anything in use.
inline double PowerDb(double Power) { return 4.342944819032518 * FastLog(Power + 1e-30); }

// The amplitude factor of a gain in dB.
inline double AmplitudeOfDb(double Db) { return FastExp(0.11512925464970228 * Db); }

class CompressorProcessor final : public InPlaceProcessor {
public:
    CompressorProcessor(const AudioFormat& Format, const CompressorParams& Params)
        : InPlaceProcessor(Format), threshold_(Clamp(Params.Threshold, -40, 0)),
          rate_(Clamp(Params.Rate, 0, 100) / 100), mix_(Clamp(Params.Mix, 0, 100) / 100),
          rms_(Smoothing(10, Rate())), attack_(Smoothing(5, Rate())),
          release_(Smoothing(100, Rate())) {}

protected:
    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t nch = Channels();
        for (std::size_t n = 0; n < Frames; ++n) {
            float* f = Data + n * nch;
            power_ += rms_ * (FramePower(f, nch) - power_);
            const double level = PowerDb(power_);
            const double target = level > threshold_ ? -(level - threshold_) * rate_ : 0.0;
            gainDb_ += (target < gainDb_ ? attack_ : release_) * (target - gainDb_);
            const double g = 1 - mix_ + mix_ * AmplitudeOfDb(gainDb_);
            for (std::size_t c = 0; c < nch; ++c) f[c] = static_cast<float>(f[c] * g);
        }
    }

private:
    double threshold_, rate_, mix_;
    double rms_, attack_, release_;
    double power_ = 0;
    double gainDb_ = 0;
};

class NoiseReductionProcessor final : public Processor {
public:
    NoiseReductionProcessor(const AudioFormat& Format, const NoiseReductionParams& Params)
        : Processor(Format), threshold_(Clamp(Params.Threshold, -96, 10)),
          rise_(Smoothing(kRiseMs, Rate())), fall_(Smoothing(kFallMs, Rate())),
          close_(Smoothing(Clamp(Params.RmsTime, 0, 1000), Rate())),
          open_(Smoothing(kRiseMs, Rate())),
          lookAhead_(std::size_t(std::lround(kLookAheadMs * Rate() / 1000))),
          held_(lookAhead_ * Channels(), 0.0f) {
        const double rate = Clamp(Params.Rate, 1, 100) / 100;
        floorDb_ = rate < 1 ? std::max(-120.0, 20 * std::log10(1 - rate)) : -120.0;
        // The level at the threshold, a little above it so that every level
        // whose dB value is below the threshold lies below it too.
        thresholdPower_ = std::pow(10.0, threshold_ / 10) * (1 + 1e-9);
    }

protected:
    void DoProcess(const float* In, std::size_t Frames, FloatArray& Out) override {
        const std::size_t nch = Channels();
        // Every frame but those that fill the look-ahead is given back.
        const std::size_t waiting =
            position_ < lookAhead_ ? std::size_t(std::min<std::uint64_t>(lookAhead_ - position_, Frames)) : 0;
        const std::size_t at = Out.size();
        Out.resize(at + (Frames - waiting) * nch);
        float* out = Out.data() + at;
        // The smoothing factors picked by index, not by a branch: whether the
        // level rises or falls changes from frame to frame with the signal.
        const double level[2] = {fall_, rise_}, gain[2] = {open_, close_};
        for (std::size_t n = 0; n < Frames; ++n, ++position_) {
            const float* f = In + n * nch;
            const double p = FramePower(f, nch);
            power_ += level[p > power_] * (p - power_);
            // The gain meets the frame that entered lookAhead_ frames ago, so
            // it has opened by the time a sound starts; it starts open and
            // moves once the level has seen that far ahead.
            // The level decays towards zero in silence and the gain towards
            // 0 dB while the gate is open; both would end as subnormal
            // numbers, every operation on which is many times slower. Values
            // that small change no result (the level is read with 1e-30
            // added), so they are taken as zero.
            if (power_ < kNegligiblePower) power_ = 0;
            float* slot = held_.data() + slot_ * nch;
            if (position_ >= lookAhead_) {
                // The logarithm only below the threshold: at or above it the
                // target is 0 dB.
                double target = 0.0;
                if (power_ < thresholdPower_) {
                    const double below = threshold_ - PowerDb(power_);
                    target = below > 0 ? std::max(floorDb_, -3 * below) : 0.0;
                }
                gainDb_ += gain[target < gainDb_] * (target - gainDb_);
                if (gainDb_ > kNegligibleDb) gainDb_ = 0;
                // A gain this close to 0 dB rounds to a factor of exactly 1
                // as a float, so the exponential is only taken below it.
                const float g = gainDb_ < kUnityDb ? float(AmplitudeOfDb(gainDb_)) : 1.0f;
                for (std::size_t c = 0; c < nch; ++c) *out++ = slot[c] * g;
            }
            for (std::size_t c = 0; c < nch; ++c) slot[c] = f[c];
            if (++slot_ == lookAhead_) slot_ = 0;
        }
    }
    void DoFlush(FloatArray& Out, bool) override {
        const FloatArray silence(lookAhead_ * Channels(), 0.0f);
        DoProcess(silence.data(), lookAhead_, Out);
    }

private:
    // The level rises within half a millisecond and falls over about 10 ms;
    // the gain opens as fast as the level rises and looks 3 ms ahead, time
    // enough for both to settle before a sound starts.
    static constexpr double kRiseMs = 0.5, kFallMs = 10, kLookAheadMs = 3;
    // exp(0.1151 x -1e-7) = 1 - 1.2e-8, nearer to 1 than to the float below
    // it (1 - 6e-8): the factor of any gain above kUnityDb is 1.0f.
    static constexpr double kUnityDb = -1e-7;
    // Far below what changes a float result, far above the subnormals.
    static constexpr double kNegligibleDb = -1e-30, kNegligiblePower = 1e-60;

    double threshold_, rise_, fall_, close_, open_;
    double floorDb_, thresholdPower_;
    std::size_t lookAhead_;
    FloatArray held_;
    std::size_t slot_ = 0;  // the frame of held_ that entered lookAhead_ frames ago
    double power_ = 0, gainDb_ = 0;
    std::uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<Processor> MakeCompressor(const AudioFormat& Format,
                                          const CompressorParams& Params) {
    CheckFinite({Params.Threshold, Params.Rate, Params.Mix});
    return std::make_unique<CompressorProcessor>(Format, Params);
}

std::unique_ptr<Processor> MakeNoiseReduction(const AudioFormat& Format,
                                              const NoiseReductionParams& Params) {
    CheckFinite({Params.Threshold, Params.Rate, Params.RmsTime});
    return std::make_unique<NoiseReductionProcessor>(Format, Params);
}

}  // namespace dsp
