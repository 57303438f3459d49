#include "engine/dsp/timepitch.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <vector>

#include <soundtouch/SoundTouch.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "engine/dsp/levels.h"

namespace dsp {

namespace {

// Speed as the ratio InRate : OutRate of a resampling: the input is read as
// if it had InRate frames per second and written at OutRate.
struct SpeedRatio {
    std::int64_t in = 1, out = 1;
};

constexpr double kMaxSpeed = 1000;

SpeedRatio RatioOf(float Speed) {
    // In steps of 0.001 %: Speed / 100 = in / out with out = 100000.
    SpeedRatio r;
    r.in = std::llround(std::min<double>(Speed, kMaxSpeed) * 1000);
    r.out = 100000;
    if (r.in <= 0)
        throw EEffectRefused(L"A speed of %g %% cannot be applied: the sound would never end.",
                             {double(Speed)});
    const std::int64_t g = std::gcd(r.in, r.out);
    r.in /= g;
    r.out /= g;
    return r;
}

// Frames x out / in, rounded to the nearest.
std::uint64_t Scale(std::uint64_t Frames, const SpeedRatio& R) {
    const std::uint64_t in = std::uint64_t(R.in), out = std::uint64_t(R.out);
    return Frames / in * out + (Frames % in * out + in / 2) / in;
}

// Makes the stream's total exactly Expected frames: drops frames from the end
// of Out (only those appended since From) or pads it with silence.
void FitTotal(FloatArray& Out, std::size_t From, std::uint64_t Given,
              std::uint64_t Expected, std::size_t Channels) {
    if (Given > Expected) {
        const std::size_t extra = std::size_t(Given - Expected) * Channels;
        Out.resize(Out.size() - std::min(extra, Out.size() - From));
    } else if (Given < Expected) {
        Out.resize(Out.size() + std::size_t(Expected - Given) * Channels, 0.0f);
    }
}

class SpeedProcessor final : public Processor {
public:
    SpeedProcessor(const AudioFormat& Format, const SpeedRatio& Ratio)
        : Processor(Format), ratio_(Ratio) {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, Format.Channels);
        // The rates only set the ratio; the smallest pair that gives it keeps
        // the resampler's filter bank small.
        const int err = swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_FLT, int(Ratio.out),
                                            &layout, AV_SAMPLE_FMT_FLT, int(Ratio.in), 0, nullptr);
        av_channel_layout_uninit(&layout);
        if (err < 0 || !swr_ || swr_init(swr_) < 0) {
            swr_free(&swr_);
            throw EEffectRefused(L"The speed change cannot be prepared.");
        }
    }
    ~SpeedProcessor() override { swr_free(&swr_); }

protected:
    void DoProcess(const float* In, std::size_t Frames, FloatArray& Out) override {
        inFrames_ += Frames;
        Convert(In, Frames, Out);
    }
    void DoFlush(FloatArray& Out, bool) override {
        const std::size_t from = Out.size();
        Convert(nullptr, 0, Out);
        FitTotal(Out, from, outFrames_, Scale(inFrames_, ratio_), Channels());
    }
    void DoApplyWhole(FloatArray& Data, const Progress& OnProgress) override {
        const double frames = double(Data.size() / Channels());
        const double values = frames * double(ratio_.out) / double(ratio_.in) * double(Channels());
        CheckValues(values, L"The speed change would make the sound too long to hold in memory.");
        // A result no longer than the signal is written over it (see
        // Processor); a longer one is built in a buffer of its final size.
        if (ratio_.out <= ratio_.in) {
            Processor::DoApplyWhole(Data, OnProgress);
            return;
        }
        FloatArray out;
        out.reserve(std::size_t(values) + 64 * Channels());
        const std::size_t total = Data.size() / Channels();
        for (std::size_t done = 0; done < total;) {
            const std::size_t n = std::min<std::size_t>(total - done, 1 << 16);
            DoProcess(Data.data() + done * Channels(), n, out);
            done += n;
            if (OnProgress) OnProgress(int(done * 100 / total));
        }
        DoFlush(out, false);
        Data.swap(out);
    }

private:
    // Feeds Frames frames (none: drains the resampler) and appends the output.
    void Convert(const float* In, std::size_t Frames, FloatArray& Out) {
        const std::size_t nch = Channels();
        for (std::size_t done = 0;;) {
            // At most 64k frames per call keeps the counts in int and the
            // scratch buffer small.
            const std::size_t n = std::min<std::size_t>(Frames - done, 1 << 16);
            const int room = swr_get_out_samples(swr_, int(n)) + 16;
            CheckValues(double(Out.size()) + double(room) * double(nch),
                        L"The speed change would make the sound too long to hold in memory.");
            if (scratch_.size() < std::size_t(room) * nch) scratch_.resize(std::size_t(room) * nch);
            auto* dst = reinterpret_cast<std::uint8_t*>(scratch_.data());
            const auto* src = reinterpret_cast<const std::uint8_t*>(In ? In + done * nch : nullptr);
            const int got = swr_convert(swr_, &dst, room, In ? &src : nullptr, int(n));
            if (got < 0) throw EDspError(L"The speed change failed.");
            Out.insert(Out.end(), scratch_.begin(), scratch_.begin() + std::ptrdiff_t(got) * std::ptrdiff_t(nch));
            outFrames_ += std::uint64_t(got);
            done += n;
            if (In ? done >= Frames : got == 0) break;
        }
    }

    SpeedRatio ratio_;
    SwrContext* swr_ = nullptr;
    FloatArray scratch_;
    std::uint64_t inFrames_ = 0, outFrames_ = 0;
};

// The highest rate the time-stretcher takes. Its sequence, seek window and
// overlap are set in milliseconds; above this rate it is told half the rate
// and twice the durations, which gives the same lengths in frames.
constexpr int kMaxStretchRate = 192000;

class PitchProcessor final : public Processor {
public:
    PitchProcessor(const AudioFormat& Format, double Factor) : Processor(Format) {
        try {
            const bool halved = Format.SampleRate > kMaxStretchRate;
            stretch_.setSampleRate(unsigned(halved ? (Format.SampleRate + 1) / 2 : Format.SampleRate));
            stretch_.setChannels(unsigned(Format.Channels));
            stretch_.setPitch(Factor);
            if (halved)
                for (int setting : {SETTING_SEQUENCE_MS, SETTING_SEEKWINDOW_MS, SETTING_OVERLAP_MS})
                    stretch_.setSetting(setting, 2 * stretch_.getSetting(setting));
        } catch (const std::exception&) {
            throw EDspError(L"The pitch change cannot be prepared.");
        }
        buffer_.resize(4096 * Channels());
    }

protected:
    void DoProcess(const float* In, std::size_t Frames, FloatArray& Out) override {
        inFrames_ += Frames;
        for (std::size_t done = 0; done < Frames;) {
            const std::size_t n = std::min<std::size_t>(Frames - done, 1 << 16);
            stretch_.putSamples(In + done * Channels(), unsigned(n));
            done += n;
            Receive(Out);
        }
    }
    void DoFlush(FloatArray& Out, bool) override {
        const std::size_t from = Out.size();
        stretch_.flush();
        Receive(Out);
        // What the stretcher gave beyond the input's length is dropped.
        held_ = {};
        FitTotal(Out, from, outFrames_, inFrames_, Channels());
    }

private:
    // Appends what the stretcher has ready, but never more than the input so
    // far: at low rates it can deliver a whole sequence before it has been
    // given one, and those frames wait in held_ until input catches up (or
    // are dropped at the end), so that the length stays exact.
    void Receive(FloatArray& Out) {
        const std::size_t nch = Channels();
        auto emit = [&](const float* data, std::size_t frames) {
            const std::size_t n = std::min<std::uint64_t>(frames, inFrames_ - outFrames_);
            Out.insert(Out.end(), data, data + n * nch);
            outFrames_ += n;
            return n;
        };
        if (!held_.empty()) {
            const std::size_t n = emit(held_.data(), held_.size() / nch);
            held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(n * nch));
        }
        const unsigned room = unsigned(buffer_.size() / nch);
        for (unsigned got; (got = stretch_.receiveSamples(buffer_.data(), room)) > 0;) {
            const std::size_t n = held_.empty() ? emit(buffer_.data(), got) : 0;
            held_.insert(held_.end(), buffer_.begin() + std::ptrdiff_t(n * nch),
                         buffer_.begin() + std::ptrdiff_t(got * nch));
        }
    }

    soundtouch::SoundTouch stretch_;
    FloatArray buffer_;
    FloatArray held_;
    std::uint64_t inFrames_ = 0, outFrames_ = 0;
};

}  // namespace

std::uint64_t SpeedChangeFrames(std::uint64_t Frames, float Speed) {
    return Scale(Frames, RatioOf(Speed));
}

std::unique_ptr<Processor> MakeSpeedChange(const AudioFormat& Format, float Speed) {
    CheckFormat(Format);
    CheckFinite({Speed});
    const SpeedRatio ratio = RatioOf(Speed);
    if (ratio.in == ratio.out) return MakeAmplify(Format, 100);
    return std::make_unique<SpeedProcessor>(Format, ratio);
}

std::unique_ptr<Processor> MakePitchChange(const AudioFormat& Format, float Pitch) {
    CheckFormat(Format);
    CheckFinite({Pitch});
    const double pitch = Clamp(Pitch, 10, 300);
    if (pitch == 100) return MakeAmplify(Format, 100);
    return std::make_unique<PitchProcessor>(Format, 100 / pitch);
}

}  // namespace dsp
