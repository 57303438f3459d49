/*
 * Adds echo or reverberation to a stream in place, one channel at a time, with delay lines that
 * carry each channel's past from block to block. The echo feeds a single line back into itself.
 * The reverb takes early reflections from a tapped line, passes them through four damped loops
 * side by side and then two all-passes in a row, and adds the result to the dry signal. Within a
 * frame a line is read before it is written, which keeps the delays exact.
 */
#include "engine/dsp/delays.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/dsp/delayline.h"

namespace dsp {

namespace {

// Sound below this level (-100 dB) no longer counts as ringing.
constexpr float kQuiet = 1e-5f;

// 500 ms at 44100 Hz is 22050 frames. The minimum is 1 because age 0 would address the slot about
// to be overwritten, not a delayed sample.
std::size_t MsToFrames(double Ms, double Rate) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(Ms * Rate / 1000)));
}

class EchoProcessor final : public InPlaceProcessor {
public:
    EchoProcessor(const AudioFormat& Format, const EchoParams& Params)
        : InPlaceProcessor(Format),
          delay_(MsToFrames(Clamp(Params.DelayTime, 0, 5000), Rate())),
          mix_(static_cast<float>(Clamp(Params.MixDepth, 0, 100) / 100)),
          feedback_(static_cast<float>(Clamp(Params.FeedbackGain, 0, 100) / 100)),
          lines_(Channels(), DelayLine(delay_)) {}

protected:
    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t nch = Channels();
        for (std::size_t c = 0; c < nch; ++c) {
            DelayLine& line = lines_[c];
            float* p = Data + c;
            for (std::size_t n = 0; n < Frames; ++n, p += nch) {
                // The line holds the signal with its copies fed back; what
                // left it Delay ago is the next copy.
                const float x = *p, old = line.Read(delay_);
                // Only the feedback gain acts inside the loop; the mix gain is applied on the way
                // out. With both at 0.5, an impulse of 1 returns as 0.5 after one delay and 0.25
                // after two. At a feedback of 1 the copies do not fade.
                line.Write(Flushed(x + feedback_ * old));
                *p = x + mix_ * old;
            }
        }
    }
    bool Ringing() const override {
        // Peak covers the whole ring, which can be longer than the delay, so this may stay true a
        // little after the last audible copy. At mix 0 the floor of 1e-9 lets only a peak above
        // 10000 count.
        for (const DelayLine& line : lines_)
            if (line.Peak() * std::max(mix_, 1e-9f) > kQuiet) return true;
        return false;
    }

private:
    // Must stay declared before lines_, whose initialiser uses it.
    std::size_t delay_;
    float mix_, feedback_;
    std::vector<DelayLine> lines_;
};

// A feedback loop with a damping low-pass inside (one pass = Length frames).
struct Comb {
    DelayLine line;
    std::size_t length = 1;
    float damped = 0;

    float Process(float In, float Feedback, float Damp) {
        const float out = line.Read(length);
        // A one-pole low-pass: the new value is (1 - Damp) * out + Damp * the old one. Damp 0
        // passes out unchanged, and steady signals keep gain 1, so the loop gain does not exceed
        // Feedback.
        damped = Flushed(out + Damp * (damped - out));
        line.Write(In + Feedback * damped);
        return out;
    }
};

// A Schroeder all-pass: spreads an impulse into a dense train without
// colouring the spectrum.
struct AllPass {
    DelayLine line;
    std::size_t length = 1;

    float Process(float In, float Gain) {
        const float old = line.Read(length);
        // With Gain 0.6 an impulse comes out as -0.6 at once, 0.64 after one length and 0.384
        // after two.
        const float w = Flushed(In + Gain * old);
        line.Write(w);
        return old - Gain * w;
    }
};

class ReverbProcessor final : public InPlaceProcessor {
public:
    // The factor 0.98 on the feedback holds the loop gain below 1, so the tail dies away even at
    // 100 %.
    ReverbProcessor(const AudioFormat& Format, const ReverbParams& Params)
        : InPlaceProcessor(Format), mix_(float(Clamp(Params.MixDepth, 0, 100) / 100)),
          reverbGain_(float(Clamp(Params.ReverbGain, 0, 100) / 100)),
          feedback_(float(0.98 * Clamp(Params.FeedbackGain, 0, 100) / 100)) {
        const double rate = Rate();
        const std::size_t room = MsToFrames(Clamp(Params.DelayTime, 0, 1000), rate);
        const double cutoff = Clamp(Params.ReverbFrequency, 10, 22500);
        // A cutoff at or above half the rate switches damping off, as 22500 Hz does at 44100 Hz.
        // Lower cutoffs bring damp_ closer to 1 and darken the tail faster.
        damp_ = cutoff >= rate / 2 ? 0.0f
                                   : float(std::exp(-2 * std::numbers::pi * cutoff / rate));
        // The loops' level is scaled so that their sound has about the energy
        // of the signal whatever the feedback: an impulse leaves a loop with
        // energy 1 / (1 - g^2), and four uncorrelated loops add up.
        loopScale_ = float(std::sqrt(1 - double(feedback_) * feedback_) / 2);

        const int taps = std::clamp(Params.Taps, 0, 10);
        for (int k = 1; k <= taps; ++k) {
            // Spaces the taps evenly up to the room length: 1000 frames and 4 taps give 250, 500,
            // 750 and 1000. The minimum of 1 matters when the room has fewer frames than there are
            // taps.
            tapDelays_.push_back(std::max<std::size_t>(1, room * std::size_t(k) / std::size_t(taps)));
            tapGains_.push_back(float(std::pow(0.85, k)));
        }
        // Loop lengths between 1 and 1.5 times the room, at ratios that share
        // no simple fraction, a little longer in each further channel so the
        // channels do not ring alike; the all-passes are fixed.
        static constexpr std::array<double, kLoops> kRatios = {1.0, 1.137, 1.291, 1.467};
        const std::size_t spread = MsToFrames(0.5, rate);
        channels_.resize(Channels());
        for (std::size_t c = 0; c < channels_.size(); ++c) {
            ChannelState& s = channels_[c];
            s.taps = DelayLine(room);
            for (std::size_t j = 0; j < kLoops; ++j) {
                Comb& comb = s.combs[j];
                // A room of 1000 frames gives loops of 1000, 1137, 1291 and 1467. At 44100 Hz
                // spread is 22, so the second channel's loops are each 22 longer.
                comb.length = std::max<std::size_t>(1, std::size_t(std::lround(room * kRatios[j]))) + c * spread;
                // The line needs room for the full length: a read beyond the ring would wrap to a
                // newer sample and shorten the loop unnoticed.
                comb.line = DelayLine(comb.length);
            }
            const std::array<double, 2> allPassMs = {5.1, 1.7};
            for (std::size_t j = 0; j < 2; ++j) {
                s.allPasses[j].length = MsToFrames(allPassMs[j], rate) + c * spread / 4;
                s.allPasses[j].line = DelayLine(s.allPasses[j].length);
            }
        }
    }

protected:
    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t nch = Channels();
        for (std::size_t c = 0; c < nch; ++c) {
            ChannelState& s = channels_[c];
            float* p = Data + c;
            for (std::size_t n = 0; n < Frames; ++n, p += nch) {
                const float x = *p;
                float early = 0;
                // The taps are read before x is written, so a delay of 1 means the previous frame.
                for (std::size_t k = 0; k < tapDelays_.size(); ++k)
                    early += tapGains_[k] * s.taps.Read(tapDelays_[k]);
                s.taps.Write(x);
                // Without taps there are no early reflections, and the dry signal feeds the loops
                // directly.
                const float feed = tapDelays_.empty() ? x : early;
                float loops = 0;
                // All four loops get the same input and their outputs are summed, while the
                // all-passes below are chained, each taking the previous one's output.
                for (Comb& comb : s.combs) loops += comb.Process(feed, feedback_, damp_);
                float late = loops * loopScale_;
                for (AllPass& ap : s.allPasses) late = ap.Process(late, 0.6f);
                *p = x + mix_ * (early + reverbGain_ * late);
            }
        }
    }
    bool Ringing() const override {
        for (const ChannelState& s : channels_) {
            // Judges a channel by the loudest sample in any of its lines, scaled by the mix alone,
            // so the reverb gain does not shorten the ringing.
            float peak = s.taps.Peak();
            for (const Comb& comb : s.combs) peak = std::max(peak, comb.line.Peak());
            for (const AllPass& ap : s.allPasses) peak = std::max(peak, ap.line.Peak());
            if (peak * std::max(mix_, 1e-9f) > kQuiet) return true;
        }
        return false;
    }

private:
    static constexpr std::size_t kLoops = 4;
    struct ChannelState {
        DelayLine taps;
        std::array<Comb, kLoops> combs;
        std::array<AllPass, 2> allPasses;
    };

    float mix_, reverbGain_, feedback_;
    float damp_ = 0, loopScale_ = 1;
    // Runs parallel to tapGains_, one entry per tap.
    std::vector<std::size_t> tapDelays_;
    FloatArray tapGains_;
    std::vector<ChannelState> channels_;
};

}  // namespace

std::unique_ptr<Processor> MakeEcho(const AudioFormat& Format, const EchoParams& Params) {
    // Runs before construction, because the constructor turns the delay time into a frame count,
    // which has no meaning for NaN.
    CheckFinite({Params.DelayTime, Params.MixDepth, Params.FeedbackGain});
    return std::make_unique<EchoProcessor>(Format, Params);
}

std::unique_ptr<Processor> MakeReverb(const AudioFormat& Format, const ReverbParams& Params) {
    CheckFinite({Params.DelayTime, Params.MixDepth, Params.FeedbackGain, Params.ReverbGain,
                 Params.ReverbFrequency});
    return std::make_unique<ReverbProcessor>(Format, Params);
}

}  // namespace dsp
