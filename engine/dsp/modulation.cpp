#include "engine/dsp/modulation.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/dsp/delayline.h"
#include "engine/dsp/fastmath.h"
#include "engine/dsp/levels.h"

namespace dsp {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The oscillator's angle at frame Position for Cycles per frame, starting
// at Offset radians. Computed from the frame number, not accumulated, so
// that it is the same whichever blocks the stream comes in.
inline double SweepAngle(std::int64_t Position, double CyclesPerFrame, double Offset) {
    const double cycles = double(Position) * CyclesPerFrame;
    return kTwoPi * (cycles - std::floor(cycles)) + Offset;
}

// The sweeps are computed a block of frames ahead of the delay lines that
// use them, which keeps both loops short.
constexpr std::size_t kSweepBlock = 256;
// The sweep is computed afresh at every kSweepAnchor-th frame of the stream
// and turned on from there frame by frame.
constexpr std::int64_t kSweepAnchor = 64;

// sin of the oscillator's angle (SweepAngle) for Count frames from frame
// Start. Between two anchors the angle is advanced by a rotation through one
// frame's angle, four multiplications instead of a sine; each value stays
// within about a hundred units in the last place of the sine computed
// directly, far below what a float sample holds, and, anchored to the
// stream's frame numbers, is the same whichever blocks the stream comes in.
void SweepSines(double* Out, std::size_t Count, std::int64_t Start, double CyclesPerFrame,
                double Offset) {
    const double step = kTwoPi * CyclesPerFrame;
    const double cosStep = FastCos(step), sinStep = FastSin(step);
    std::int64_t n = Start - ((Start % kSweepAnchor) + kSweepAnchor) % kSweepAnchor;
    for (std::size_t i = 0; i < Count;) {
        const double angle = SweepAngle(n, CyclesPerFrame, Offset);
        double s = FastSin(angle), c = FastCos(angle);
        for (const std::int64_t end = n + kSweepAnchor; n < end && i < Count; ++n) {
            if (n >= Start) Out[i++] = s;
            const double next = s * cosStep + c * sinStep;
            c = c * cosStep - s * sinStep;
            s = next;
        }
    }
}

double Percent(float Value) { return Clamp(Value, 0, 100) / 100; }
double PhaseRadians(float Degrees) { return Clamp(Degrees, 0, 359) * std::numbers::pi / 180; }

class PhaserProcessor final : public InPlaceProcessor {
public:
    PhaserProcessor(const AudioFormat& Format, const PhaserParams& Params)
        : InPlaceProcessor(Format), mix_(float(Percent(Params.MixDepth))),
          feedback_(float(0.9 * Percent(Params.FeedbackGain))), channels_(Channels()) {
        const double period = Clamp(Params.DelayTime, 0, 5000) / 1000 * Rate();
        cyclesPerFrame_ = period >= 1 ? 1 / period : 0;
        high_ = std::min(4000.0, 0.45 * Rate());
    }

protected:
    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t nch = Channels();
        const float norm = 1 / (1 + mix_);
        for (std::size_t n = 0; n < Frames; ++n, ++position_) {
            // The turning frequency moves every 16 frames, counted from the
            // start of the stream.
            if (position_ % 16 == 0) coefficient_ = Coefficient();
            float* f = Data + n * nch;
            for (std::size_t c = 0; c < nch; ++c) {
                ChannelState& s = channels_[c];
                float v = f[c] + feedback_ * s.last;
                for (float& z : s.stages) {
                    // First-order all-pass (a + 1/z) / (1 + a/z).
                    const float y = coefficient_ * v + z;
                    z = Flushed(v - coefficient_ * y);
                    v = y;
                }
                s.last = v;
                f[c] = (f[c] + mix_ * v) * norm;
            }
        }
    }

private:
    static constexpr double kLow = 200;

    float Coefficient() const {
        // Still: the geometric middle; sweeping: from the bottom up and back,
        // evenly on a logarithmic scale.
        const double position =
            cyclesPerFrame_ > 0
                ? (1 - FastCos(SweepAngle(std::int64_t(position_), cyclesPerFrame_, 0))) / 2
                : 0.5;
        const double f = kLow * std::pow(high_ / kLow, position);
        const double t = std::tan(std::numbers::pi * f / Rate());
        return float((t - 1) / (t + 1));
    }

    struct ChannelState {
        std::array<float, 6> stages{};
        float last = 0;
    };

    float mix_, feedback_;
    double cyclesPerFrame_ = 0, high_ = 4000;
    std::vector<ChannelState> channels_;
    std::uint64_t position_ = 0;
    float coefficient_ = 0;
};

// A swept delay added to the signal: the flanger and the chorus.
class SweptDelayProcessor final : public InPlaceProcessor {
public:
    SweptDelayProcessor(const AudioFormat& Format, const FlangerParams& Params, double MinMs,
                        double MaxMs)
        : InPlaceProcessor(Format), mix_(float(Percent(Params.MixDepth))),
          feedback_(float(0.95 * Percent(Params.FeedbackGain))),
          depth_(Percent(Params.SweepDepth)),
          cyclesPerFrame_(10 * Percent(Params.SweepRate) / Rate()),
          phase_(PhaseRadians(Params.SweepPhase)) {
        middle_ = (MinMs + (MaxMs - MinMs) * Percent(Params.DelayRate)) / 1000 * Rate();
        const std::size_t longest = std::size_t(middle_ * (1 + depth_)) + 4;
        lines_.assign(Channels(), DelayLine(longest));
    }

protected:
    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t nch = Channels();
        // Copies the compiler can keep in registers: the stores to the
        // samples could otherwise change the members, as far as it knows.
        const float mix = mix_, feedback = feedback_, norm = 1 / (1 + mix_);
        const double middle = middle_, depth = depth_;
        std::array<double, kSweepBlock> sines;
        for (std::size_t from = 0; from < Frames; from += kSweepBlock) {
            const std::size_t count = std::min(kSweepBlock, Frames - from);
            for (std::size_t c = 0; c < nch; ++c) {
                SweepSines(sines.data(), count, std::int64_t(position_ + from), cyclesPerFrame_,
                           phase_ * double(c));
                DelayLine& line = lines_[c];
                float* p = Data + from * nch + c;
                for (std::size_t n = 0; n < count; ++n, p += nch) {
                    const double delay = std::max(2.0, middle * (1 + depth * sines[n]));
                    const float copy = line.ReadFractional(delay);
                    line.Write(Flushed(*p + feedback * copy));
                    *p = (*p + mix * copy) * norm;
                }
            }
        }
        position_ += Frames;
    }

private:
    float mix_, feedback_;
    double depth_, cyclesPerFrame_, phase_;
    double middle_ = 2;
    std::vector<DelayLine> lines_;
    std::uint64_t position_ = 0;
};

// Vibrato: only the swept delay is heard. The delay swings around a fixed
// middle, and the output is taken that middle later, so the sound stays in
// place; the stream therefore holds back the middle delay until Flush.
class VibratoProcessor final : public Processor {
public:
    VibratoProcessor(const AudioFormat& Format, double SwingFrames, double CyclesPerFrame,
                     double Phase)
        : Processor(Format), swing_(SwingFrames), cyclesPerFrame_(CyclesPerFrame),
          phase_(Phase), latency_(std::size_t(std::ceil(SwingFrames)) + 2),
          lines_(Channels(), DelayLine(latency_ + std::size_t(std::ceil(SwingFrames)) + 4)) {}

protected:
    void DoProcess(const float* In, std::size_t Frames, FloatArray& Out) override {
        const std::size_t nch = Channels();
        sines_.resize(nch * kSweepBlock);
        for (std::size_t from = 0; from < Frames; from += kSweepBlock) {
            const std::size_t count = std::min(kSweepBlock, Frames - from);
            // The output for an input frame belongs latency_ frames back.
            const std::int64_t at = std::int64_t(position_) - std::int64_t(latency_);
            for (std::size_t c = 0; c < nch; ++c)
                SweepSines(sines_.data() + c * kSweepBlock, count, at, cyclesPerFrame_, phase_ * double(c));
            for (std::size_t n = 0; n < count; ++n, ++position_) {
                const bool keep = position_ >= latency_;
                const float* f = In + (from + n) * nch;
                for (std::size_t c = 0; c < nch; ++c) {
                    DelayLine& line = lines_[c];
                    line.Write(f[c]);
                    const double delay = double(latency_) + swing_ * sines_[c * kSweepBlock + n];
                    // Written before reading, so the delay counts from 1 here.
                    if (keep) Out.push_back(line.ReadFractional(delay + 1));
                }
            }
        }
    }
    void DoFlush(FloatArray& Out, bool) override {
        // Exactly the held-back frames come out of latency_ more frames.
        const FloatArray silence(latency_ * Channels(), 0.0f);
        DoProcess(silence.data(), silence.size() / Channels(), Out);
    }

private:
    double swing_, cyclesPerFrame_, phase_;
    std::size_t latency_;
    std::vector<DelayLine> lines_;
    std::vector<double> sines_;  // kSweepBlock per channel
    std::uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<Processor> MakePhaser(const AudioFormat& Format, const PhaserParams& Params) {
    CheckFinite({Params.DelayTime, Params.MixDepth, Params.FeedbackGain});
    return std::make_unique<PhaserProcessor>(Format, Params);
}

std::unique_ptr<Processor> MakeFlanger(const AudioFormat& Format, const FlangerParams& Params) {
    CheckFinite({Params.DelayRate, Params.MixDepth, Params.FeedbackGain, Params.SweepDepth,
                 Params.SweepRate, Params.SweepPhase});
    return std::make_unique<SweptDelayProcessor>(Format, Params, 0.0, 10.0);
}

std::unique_ptr<Processor> MakeChorus(const AudioFormat& Format, const FlangerParams& Params) {
    CheckFinite({Params.DelayRate, Params.MixDepth, Params.FeedbackGain, Params.SweepDepth,
                 Params.SweepRate, Params.SweepPhase});
    return std::make_unique<SweptDelayProcessor>(Format, Params, 5.0, 40.0);
}

std::unique_ptr<Processor> MakeVibrato(const AudioFormat& Format, const VibratoParams& Params) {
    CheckFormat(Format);
    CheckFinite({Params.SweepDepth, Params.SweepRate, Params.SweepPhase});
    const double depth = Percent(Params.SweepDepth) * (std::exp2(2.0 / 12) - 1);
    const double rate = Clamp(Params.SweepRate, 0, 50);
    if (depth == 0 || rate == 0) return MakeAmplify(Format, 100);
    // A delay swinging as A sin(2 pi f t) bends the pitch by up to 2 pi f A.
    const double swingSeconds = std::min(depth / (kTwoPi * rate), 0.2);
    return std::make_unique<VibratoProcessor>(Format, swingSeconds * Format.SampleRate,
                                              rate / Format.SampleRate,
                                              PhaseRadians(Params.SweepPhase));
}

}  // namespace dsp
