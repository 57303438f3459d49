/*
 * Changes the level or the order of samples, in two ways. Constant gains, fades and envelopes work
 * on each block in place, the latter two by counting frames across blocks to know where they are
 * in the signal. Normalizing and reversing depend on the end of the signal, so in a stream they
 * collect the input, give nothing until the flush and then transform it all at once. The factories
 * at the end check the numbers and turn percent into factors where needed.
 */
#include "engine/dsp/levels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace dsp {

namespace {

// Every sample times one factor.
class GainProcessor final : public InPlaceProcessor {
public:
    GainProcessor(const AudioFormat& Format, float Gain) : InPlaceProcessor(Format), gain_(Gain) {}

protected:
    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t n = Frames * Channels();
        // Filling gives a clean +0 everywhere; multiplying by 0 would turn negative samples into
        // -0 and infinite ones into NaN.
        if (gain_ == 0) {
            std::fill(Data, Data + n, 0.0f);
            return;
        }
        for (std::size_t i = 0; i < n; ++i) Data[i] *= gain_;
    }

private:
    float gain_;
};

// An effect that needs the whole signal: a stream is held until Flush.
class WholeSignalProcessor : public Processor {
public:
    using Processor::Processor;

protected:
    // Transforms the complete signal in place.
    virtual void Transform(FloatArray& Data) = 0;

    // Gives no output: the unnamed array stays untouched, and the samples wait in held_. The size
    // is checked before the insert, so a refused block is not added.
    void DoProcess(const float* In, std::size_t Frames, FloatArray&) override {
        CheckValues(static_cast<double>(held_.size()) + static_cast<double>(Frames * Channels()),
                    L"The stream is too long to be held in memory for this effect.");
        held_.insert(held_.end(), In, In + Frames * Channels());
    }
    // Appends to Out rather than replacing it, then empties held_ so that the samples are not
    // given out a second time.
    void DoFlush(FloatArray& Out, bool) override {
        Transform(held_);
        Out.insert(Out.end(), held_.begin(), held_.end());
        held_ = {};
    }
    // The complete signal is already at hand here, so held_ is bypassed.
    void DoApplyWhole(FloatArray& Data, const Progress&) override { Transform(Data); }

private:
    FloatArray held_;
};

// Finds the peaks in one pass and scales in a second. With peaks of 0.5 and 0.25 and a level of 1,
// linked channels both get a gain of 2, while unlinked ones get 2 and 4.
class NormalizeProcessor final : public WholeSignalProcessor {
public:
    NormalizeProcessor(const AudioFormat& Format, float PeakLevel, bool Linked)
        : WholeSignalProcessor(Format), level_(std::max(0.0, double(PeakLevel)) / 100),
          linked_(Linked) {}

protected:
    void Transform(FloatArray& Data) override {
        const std::size_t nch = Channels();
        FloatArray peaks(nch, 0.0f);
        // Samples are interleaved, so i % nch is the channel. A NaN sample leaves the peak as it
        // was, because std::max keeps its first argument when the comparison fails.
        for (std::size_t i = 0; i < Data.size(); ++i)
            peaks[i % nch] = std::max(peaks[i % nch], std::fabs(Data[i]));
        if (linked_) std::fill(peaks.begin(), peaks.end(), *std::max_element(peaks.begin(), peaks.end()));
        // A peak below the smallest normal float is silence: its gain would
        // overflow. A gain beyond the float range (a level far above full
        // scale over a tiny peak) is applied in double, so that the samples
        // stay finite; the usual gains are applied in float.
        std::vector<double> gains(nch, 1.0);
        bool wide = false;
        for (std::size_t c = 0; c < nch; ++c) {
            if (peaks[c] >= std::numeric_limits<float>::min()) gains[c] = level_ / peaks[c];
            // Since peaks are at least about 1.18e-38 here, this takes a level_ above about 4 (400
            // percent): 5 / 1.18e-38 is over the float limit of 3.4e38. One such channel switches
            // all of them to the double loop.
            wide = wide || gains[c] > std::numeric_limits<float>::max();
        }
        if (wide) {
            for (std::size_t i = 0; i < Data.size(); i += nch)
                for (std::size_t c = 0; c < nch; ++c) Data[i + c] = static_cast<float>(Data[i + c] * gains[c]);
            return;
        }
        const FloatArray narrow(gains.begin(), gains.end());
        for (std::size_t i = 0; i < Data.size(); i += nch)
            for (std::size_t c = 0; c < nch; ++c) Data[i + c] *= narrow[c];
    }

private:
    // The target peak as a factor, 1 being full scale.
    double level_;
    bool linked_;
};

class ReverseProcessor final : public WholeSignalProcessor {
public:
    using WholeSignalProcessor::WholeSignalProcessor;

protected:
    void Transform(FloatArray& Data) override {
        const std::size_t nch = Channels(), frames = Data.size() / nch;
        // Swaps frames from both ends inwards. With 5 frames it swaps 0 and 4, then 1 and 3, and
        // stops at the middle one. Testing a + 1 < b before lowering b also keeps the unsigned b
        // from wrapping on an empty signal.
        for (std::size_t a = 0, b = frames; a + 1 < b; ++a) {
            --b;
            std::swap_ranges(Data.begin() + a * nch, Data.begin() + (a + 1) * nch,
                             Data.begin() + b * nch);
        }
    }
};

// A gain that changes over the signal: Gain(position, total) per frame.
class ShapeProcessor : public InPlaceProcessor {
public:
    ShapeProcessor(const AudioFormat& Format, std::uint64_t TotalFrames)
        : InPlaceProcessor(Format), total_(TotalFrames) {}

protected:
    virtual double GainAt(std::uint64_t Position, std::uint64_t Total) const = 0;

    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t nch = Channels();
        for (std::size_t n = 0; n < Frames; ++n, ++position_) {
            // Past the announced end the position is held at the last frame, so the gain stays at
            // its final value instead of running on beyond it.
            const float g = static_cast<float>(GainAt(std::min(position_, last()), total_));
            for (std::size_t c = 0; c < nch; ++c) Data[n * nch + c] *= g;
        }
    }
    void DoApplyWhole(FloatArray& Data, const Progress& OnProgress) override {
        // The real length replaces the one given at construction, and must be set before the base
        // class starts asking for gains.
        total_ = Data.size() / Channels();
        InPlaceProcessor::DoApplyWhole(Data, OnProgress);
    }

private:
    // The guard keeps a total of 0 from wrapping around to a huge position.
    std::uint64_t last() const { return total_ > 0 ? total_ - 1 : 0; }

    std::uint64_t total_;
    // Frames handled so far; it carries on from block to block, so the curve does not restart with
    // each one.
    std::uint64_t position_ = 0;
};

class FadeProcessor final : public ShapeProcessor {
public:
    FadeProcessor(const AudioFormat& Format, float Initial, float Final, std::uint64_t Total)
        : ShapeProcessor(Format, Total), initial_(Clamp(Initial, 0, 100) / 100),
          final_(Clamp(Final, 0, 100) / 100) {}

protected:
    double GainAt(std::uint64_t Position, std::uint64_t Total) const override {
        // With fewer than two frames there is no line to follow, and Total - 1 would be 0 or wrap
        // around.
        if (Total < 2) return initial_;
        // Dividing by Total - 1 puts the last frame exactly at the end: from 0 to 1 over 5 frames,
        // position 2 gives 2 / 4 = 0.5.
        return initial_ + (final_ - initial_) * double(Position) / double(Total - 1);
    }

private:
    double initial_, final_;
};

class EnvelopeProcessor final : public ShapeProcessor {
public:
    EnvelopeProcessor(const AudioFormat& Format, std::span<const float> Factors,
                      std::uint64_t Total)
        : ShapeProcessor(Format, Total), factors_(Factors.begin(), Factors.end()) {}

protected:
    double GainAt(std::uint64_t Position, std::uint64_t Total) const override {
        // A single factor must leave here, since size() - 2 below would wrap. front() relies on
        // MakeEnvelope never passing an empty list.
        if (factors_.size() == 1 || Total < 2) return factors_.front();
        // The position measured in factors: with 3 factors over 5 frames, position 1 gives 0.5,
        // halfway between the first two.
        const double x = double(Position) * double(factors_.size() - 1) / double(Total - 1);
        // At the last frame x equals size() - 1, and k + 1 would fall outside the array; held one
        // lower, k gives t = 1 and so exactly the last factor.
        const std::size_t k = std::min(static_cast<std::size_t>(x), factors_.size() - 2);
        const double t = x - double(k);
        return factors_[k] + (double(factors_[k + 1]) - factors_[k]) * t;
    }

private:
    FloatArray factors_;
};

}  // namespace

std::unique_ptr<Processor> MakeAmplify(const AudioFormat& Format, float Gain) {
    CheckFinite({Gain});
    return std::make_unique<GainProcessor>(Format, Gain / 100.0f);
}

std::unique_ptr<Processor> MakeNormalize(const AudioFormat& Format, float PeakLevel, int Flags) {
    CheckFinite({PeakLevel});
    return std::make_unique<NormalizeProcessor>(Format, PeakLevel, Flags == -1);
}

std::unique_ptr<Processor> MakeFade(const AudioFormat& Format, float Initial, float Final,
                                    std::uint64_t TotalFrames) {
    CheckFinite({Initial, Final});
    return std::make_unique<FadeProcessor>(Format, Initial, Final, TotalFrames);
}

std::unique_ptr<Processor> MakeEnvelope(const AudioFormat& Format, std::span<const float> Factors,
                                        std::uint64_t TotalFrames) {
    for (float f : Factors) CheckFinite({f});
    // An envelope without factors becomes a constant gain of 100 percent, because
    // EnvelopeProcessor needs at least one.
    if (Factors.empty()) return MakeAmplify(Format, 100);
    return std::make_unique<EnvelopeProcessor>(Format, Factors, TotalFrames);
}

std::unique_ptr<Processor> MakeInvert(const AudioFormat& Format) {
    // GainProcessor takes a plain factor, so this is -1, not -100 percent.
    return std::make_unique<GainProcessor>(Format, -1.0f);
}

std::unique_ptr<Processor> MakeSilence(const AudioFormat& Format) {
    return std::make_unique<GainProcessor>(Format, 0.0f);
}

std::unique_ptr<Processor> MakeReverse(const AudioFormat& Format) {
    return std::make_unique<ReverseProcessor>(Format);
}

}  // namespace dsp
