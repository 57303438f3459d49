#include "engine/editor/documenttransform.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/editor/audioeditor.h"
#include "engine/effects/effectcalls.h"
#include "engine/document/progress.h"

using effectcalls::ChannelScope;
using effectcalls::EffectCall;

namespace {

// Frames read from the document at a time.
constexpr std::int64_t kEffectChunkFrames = 65536;

// Which channels of the document an effect reads and which take its result.
struct ChannelMap {
    int channels = 0;        // of the document
    std::vector<int> read;   // read by the effect, in order (its signal's channels)
    std::uint32_t write = 0; // bit c: channel c takes the result

    int readCount() const { return static_cast<int>(read.size()); }
    // Every channel read and written: the effect's output is the new audio.
    bool whole() const {
        return readCount() == channels && write == (1u << channels) - 1u;
    }
};

ChannelMap MapFor(ChannelScope scope, int channels, std::uint32_t enabled) {
    ChannelMap map;
    map.channels = channels;
    map.write = scope == ChannelScope::All ? (1u << channels) - 1u : enabled;
    for (int c = 0; c < channels; ++c)
        if (scope != ChannelScope::Enabled || (enabled & (1u << c))) map.read.push_back(c);
    return map;
}

// Runs the processor over frames [from, from + frames) of the document and
// gives the new audio for that range: the processor's output in the channels
// that take it, the document's own samples in the others.
class RangeProcessor {
public:
    RangeProcessor(const DocumentState& state, const ChannelMap& map, std::int64_t from,
                   std::int64_t frames)
        : state_(state), map_(map), from_(from), frames_(frames),
          original_(state.samples, state.channels, from, frames) {}

    SampleRope Run(dsp::Processor& processor, std::int64_t resultFrames,
                   const std::function<void(double)>& progress) {
        const int nch = map_.channels, k = map_.readCount();
        RopeReader reader(state_.samples, nch, from_, frames_);
        RopeBuilder builder(nch, resultFrames);
        FloatArray in(static_cast<std::size_t>(kEffectChunkFrames * nch)), sub, out;
        for (std::int64_t done = 0; done < frames_;) {
            // A chunk inside one block is read where it lies; one across
            // blocks, or silence, is copied together.
            std::int64_t n = std::min(kEffectChunkFrames, frames_ - done);
            const float* samples = reader.ReadInPlace(n);
            if (!samples) {
                n = reader.Read(in.data(), n);
                samples = in.data();
            }
            if (n == 0) break;
            std::span<const float> input(samples, static_cast<std::size_t>(n * nch));
            if (k != nch) {
                sub.resize(static_cast<std::size_t>(n * k));
                for (std::int64_t f = 0; f < n; ++f)
                    for (int j = 0; j < k; ++j)
                        sub[static_cast<std::size_t>(f * k + j)] =
                            samples[static_cast<std::size_t>(f * nch + map_.read[static_cast<std::size_t>(j)])];
                input = sub;
            }
            out.clear();
            processor.Process(input, out);
            Emit(out, builder);
            done += n;
            if (progress) progress(static_cast<double>(done) / static_cast<double>(frames_));
        }
        out.clear();
        processor.Flush(out, false);
        Emit(out, builder);
        return builder.Finish();
    }

private:
    // Appends the processor's output, merged with the untouched channels.
    void Emit(const FloatArray& out, RopeBuilder& builder) {
        const int nch = map_.channels, k = map_.readCount();
        const std::int64_t n = static_cast<std::int64_t>(out.size()) / k;
        if (n == 0) return;
        if (map_.whole()) {
            builder.Append(out.data(), n);
            return;
        }
        // The effect keeps the length here, so the original frames at the
        // output's position are there to merge with.
        merged_.resize(static_cast<std::size_t>(n * nch));  // every value read next
        original_.Read(merged_.data(), n);
        for (std::int64_t f = 0; f < n; ++f)
            for (int j = 0; j < k; ++j) {
                const int c = map_.read[static_cast<std::size_t>(j)];
                if (map_.write & (1u << c))
                    merged_[static_cast<std::size_t>(f * nch + c)] = out[static_cast<std::size_t>(f * k + j)];
            }
        builder.Append(merged_.data(), n);
    }

    const DocumentState& state_;
    const ChannelMap& map_;
    std::int64_t from_, frames_;
    RopeReader original_;
    std::vector<float> merged_;
};

// A gain per channel (the normalizer's second pass), computed the way the
// effects core's normalizer computes it.
class ChannelGains final : public dsp::InPlaceProcessor {
public:
    ChannelGains(const dsp::AudioFormat& format, std::vector<float> gains)
        : InPlaceProcessor(format), gains_(std::move(gains)) {}

protected:
    void ProcessInPlace(float* data, std::size_t frames) override {
        const std::size_t nch = Channels();
        for (std::size_t i = 0; i < frames * nch; i += nch)
            for (std::size_t c = 0; c < nch; ++c) data[i + c] *= gains_[c];
    }

private:
    std::vector<float> gains_;
};

// The frames [from, from + frames) in reverse order in the channels that
// take the result, the document's own samples in the others. Read from the
// end a chunk at a time, so nothing is held whole.
SampleRope ReverseRange(const DocumentState& state, const ChannelMap& map, std::int64_t from,
                        std::int64_t frames, const std::function<void(double)>& progress) {
    const int nch = state.channels;
    RopeReader original(state.samples, nch, from, frames);
    RopeBuilder builder(nch, frames);
    std::vector<float> mirror(static_cast<std::size_t>(kEffectChunkFrames * nch)),
        chunk(static_cast<std::size_t>(kEffectChunkFrames * nch));
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t n = std::min(kEffectChunkFrames, frames - done);
        // Output frames [done, done + n) come from [frames - done - n, frames - done).
        RopeRead(state.samples, nch, from + frames - done - n, n, mirror.data());
        original.Read(chunk.data(), n);
        for (std::int64_t f = 0; f < n; ++f) {
            const float* src = mirror.data() + (n - 1 - f) * nch;
            float* dst = chunk.data() + f * nch;
            for (int c = 0; c < nch; ++c)
                if (map.write & (1u << c)) dst[c] = src[c];
        }
        builder.Append(chunk.data(), n);
        done += n;
        if (progress) progress(static_cast<double>(done) / static_cast<double>(frames));
    }
    return builder.Finish();
}

}  // namespace

// ---------------------------------------------------------------------------
// Running an effect on the selection
// ---------------------------------------------------------------------------

// The frame of every effect: a long operation of the editor that computes
// the selection's new audio aside (Body gives it, or nullptr for no change)
// and replaces the selection with it at the end, as one undo step. Errors of
// the effects core become the component's errors.
template <typename Body>
void DocumentTransform::Effect(ChannelScope scope, Body body) {
    TAudioEditor2& editor = editor_;
    editor.RequireIdle();
    editor.RequireDocument();
    editor.RunLongOperation([&](ProgressReporter& progress) -> std::function<void()> {
        try {
            AudioDocument& doc = editor.doc_;
            const DocumentState state = doc.state();
            const ChannelMap map = MapFor(scope, state.channels, doc.EnabledChannels());
            SampleRope result = body(state, map, progress);
            if (!result) return nullptr;
            auto shared = std::make_shared<SampleRope>(std::move(result));
            AudioDocument* target = &doc;
            return [target, shared] { target->ReplaceSelection(*shared); };
        } catch (const dsp::EDspError& e) {
            throw EAudioError(e.Message());
        }
    });
}

void DocumentTransform::Run(const EffectCall& Call) {
    Effect(Call.scope, [&](const DocumentState& state, const ChannelMap& map,
                           ProgressReporter& progress) -> SampleRope {
        const std::int64_t from = state.selStart, frames = state.selEnd - state.selStart;
        // Made before anything else, so that refused values are refused also
        // with nothing selected.
        auto processor = Call.make({state.sampleRate, map.readCount()}, static_cast<std::uint64_t>(frames));
        if (frames == 0) return nullptr;
        std::int64_t resultFrames = frames;
        if (Call.resultFrames) {
            const std::uint64_t n = Call.resultFrames(static_cast<std::uint64_t>(frames));
            const std::int64_t others = RopeLength(state.samples) - frames;
            if (n > static_cast<std::uint64_t>(TAudioEditor2::kMaxDocumentFrames - others))
                throw EAudioError(L"%s would make the document longer than %d frames.",
                                  {Call.name, TAudioEditor2::kMaxDocumentFrames});
            resultFrames = static_cast<std::int64_t>(n);
        }
        RangeProcessor range(state, map, from, frames);
        return range.Run(*processor, resultFrames, progress.Stage(0.0, 1.0));
    });
}

// ---------------------------------------------------------------------------
// The effects
// ---------------------------------------------------------------------------

void DocumentTransform::ApplyAmplify(float Gain) { Run(effectcalls::Amplify(Gain)); }

// The effects core's normalizer holds the whole signal; on a document it is
// two passes over the blocks instead (the peaks, then the gains), with the
// same gains, so an hour of audio never has to fit into one array.
void DocumentTransform::ApplyNormalize(float PeakLevel, int Flags) {
    Effect(ChannelScope::Enabled, [&](const DocumentState& state, const ChannelMap& map,
                                      ProgressReporter& progress) -> SampleRope {
        dsp::CheckFinite({PeakLevel});
        const std::int64_t from = state.selStart, frames = state.selEnd - state.selStart;
        if (frames == 0) return nullptr;
        const int nch = state.channels, k = map.readCount();
        std::vector<float> peaks(static_cast<std::size_t>(k), 0.0f);
        {
            RopeReader reader(state.samples, nch, from, frames);
            std::vector<float> chunk(static_cast<std::size_t>(kEffectChunkFrames * nch));
            const auto stage = progress.Stage(0.0, 0.4);
            std::int64_t done = 0;
            while (const std::int64_t n = reader.Read(chunk.data(), kEffectChunkFrames)) {
                for (std::int64_t f = 0; f < n; ++f)
                    for (int j = 0; j < k; ++j) {
                        const float v = std::fabs(chunk[static_cast<std::size_t>(
                            f * nch + map.read[static_cast<std::size_t>(j)])]);
                        peaks[static_cast<std::size_t>(j)] = std::max(peaks[static_cast<std::size_t>(j)], v);
                    }
                done += n;
                stage(static_cast<double>(done) / static_cast<double>(frames));
            }
        }
        if (Flags == -1) std::fill(peaks.begin(), peaks.end(), *std::max_element(peaks.begin(), peaks.end()));
        const double level = std::max(0.0, double(PeakLevel)) / 100;
        std::vector<float> gains(static_cast<std::size_t>(k), 1.0f);
        for (std::size_t j = 0; j < gains.size(); ++j)
            if (peaks[j] > 0) gains[j] = static_cast<float>(level / peaks[j]);
        ChannelGains processor({state.sampleRate, k}, std::move(gains));
        RangeProcessor range(state, map, from, frames);
        return range.Run(processor, frames, progress.Stage(0.4, 1.0));
    });
}

void DocumentTransform::ApplyCompressor(float Threshold, float Rate, float Mix) {
    Run(effectcalls::Compressor(Threshold, Rate, Mix));
}

void DocumentTransform::ApplyHighPass(float Frequency, float Mix) { Run(effectcalls::HighPass(Frequency, Mix)); }

void DocumentTransform::ApplyEqualizer(const SampleArray& Gains, const SampleArray& Frequencies) {
    Run(effectcalls::Equalizer(Gains, Frequencies));
}

void DocumentTransform::ApplyEcho(float DelayTime, float MixDepth, float FeedbackGain) {
    Run(effectcalls::Echo(DelayTime, MixDepth, FeedbackGain));
}

void DocumentTransform::ApplyReverb(float DelayTime, float MixDepth, float FeedbackGain,
                                    float ReverbGain, float ReverbFrequency, int Taps) {
    Run(effectcalls::Reverb(DelayTime, MixDepth, FeedbackGain, ReverbGain, ReverbFrequency, Taps));
}

// The effects core's reverse holds the whole signal; on a document the
// blocks are read from the end instead.
void DocumentTransform::ApplyReverse() {
    Effect(ChannelScope::Enabled, [&](const DocumentState& state, const ChannelMap& map,
                                      ProgressReporter& progress) -> SampleRope {
        const std::int64_t frames = state.selEnd - state.selStart;
        if (frames == 0) return nullptr;
        return ReverseRange(state, map, state.selStart, frames, progress.Stage(0.0, 1.0));
    });
}

void DocumentTransform::ApplyFade(float Initial, float Final) { Run(effectcalls::Fade(Initial, Final)); }

void DocumentTransform::ApplyMixStereo(float LeftFromLeft, float LeftFromRight, float RightFromLeft,
                                       float RightFromRight) {
    Run(effectcalls::MixStereo(LeftFromLeft, LeftFromRight, RightFromLeft, RightFromRight));
}

void DocumentTransform::ApplyNoiseReduction(float Threshold, float Rate, float RmsTime) {
    Run(effectcalls::NoiseReduction(Threshold, Rate, RmsTime));
}

void DocumentTransform::ApplySpeedChange(float Speed) { Run(effectcalls::SpeedChange(Speed)); }

void DocumentTransform::ApplyPitchChange(float Pitch) { Run(effectcalls::PitchChange(Pitch)); }

void DocumentTransform::ApplyPhaser(float DelayTime, float MixDepth, float FeedbackGain) {
    Run(effectcalls::Phaser(DelayTime, MixDepth, FeedbackGain));
}

void DocumentTransform::ApplyFlanger(float DelayRate, float MixDepth, float FeedbackGain,
                                     float SweepDepth, float SweepRate, float SweepPhase) {
    Run(effectcalls::Flanger(DelayRate, MixDepth, FeedbackGain, SweepDepth, SweepRate, SweepPhase));
}

void DocumentTransform::ApplyChorus(float DelayRate, float MixDepth, float FeedbackGain,
                                    float SweepDepth, float SweepRate, float SweepPhase) {
    Run(effectcalls::Chorus(DelayRate, MixDepth, FeedbackGain, SweepDepth, SweepRate, SweepPhase));
}

void DocumentTransform::ApplyVibrato(float SweepDepth, float SweepRate, float SweepPhase) {
    Run(effectcalls::Vibrato(SweepDepth, SweepRate, SweepPhase));
}

void DocumentTransform::ApplyPeakEQ(float Gain, float Frequency, float Steepness) {
    Run(effectcalls::PeakEQ(Gain, Frequency, Steepness));
}

void DocumentTransform::ApplyNotch(float Frequency, float Steepness) {
    Run(effectcalls::Notch(Frequency, Steepness));
}

void DocumentTransform::ApplyBandPass(float Frequency, float Steepness) {
    Run(effectcalls::BandPass(Frequency, Steepness));
}

void DocumentTransform::ApplyLowPass(float Frequency, float Steepness) {
    Run(effectcalls::LowPass(Frequency, Steepness));
}

// The document interface passes the shelves' frequency first.
void DocumentTransform::ApplyLowShelf(float Frequency, float Gain, float Steepness) {
    Run(effectcalls::LowShelf(Gain, Frequency, Steepness));
}

void DocumentTransform::ApplyHighShelf(float Frequency, float Gain, float Steepness) {
    Run(effectcalls::HighShelf(Gain, Frequency, Steepness));
}

void DocumentTransform::ApplyInvert() { Run(effectcalls::Invert()); }

void DocumentTransform::ApplyEnvelope(const SampleArray& Factors) { Run(effectcalls::Envelope(Factors)); }
