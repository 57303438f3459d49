/*
 * Runs one file's samples through the list of batch commands as a pipeline of stages. Open checks
 * the settings, then turns the commands into stages in list order, carrying along the sample rate
 * that holds at each place. ApplyCommandChain splits a block into a left and a right array, lets
 * the stages rewrite both in turn and joins the result. End starts from two empty arrays and
 * flushes the stages in the same order, so that a tail given up by one still passes through those
 * after it. Peaks sit beside the commands by index, must be set before Open and are forgotten by
 * End.
 */
#include "audioops/commandchain.h"

#include "appmodel/effecttable.h"
#include "engine/document/formatconverter.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace commandchain {

// One command of the chain on the two channels of the stream.
struct ChainStage {
    // The stages are deleted through pointers to this base, which needs a virtual destructor.
    virtual ~ChainStage() = default;
    // The next part of the stream, replaced by what is ready.
    virtual void Apply(SampleArray& left, SampleArray& right) = 0;
    // The end of the stream: left and right hold what the earlier commands
    // flushed; they become that run through this command and followed by
    // what this command held back.
    virtual void Flush(SampleArray& left, SampleArray& right) = 0;
};

}  // namespace commandchain

namespace {

using commandchain::ChainStage;

// The Insert Silence dialog's largest silence time.
constexpr std::int32_t kChainMaxSilenceMs = 999999;

// Does not return, so callers use it as the whole failure branch of a test.
[[noreturn]] void ChainRefused(const TBatchCommandDef& def) {
    throw Exception(std::wstring(L"The batch command \"") + def.Name +
                    L"\" cannot run with its settings on this file.");
}

// The callers pass a separate array as from; inserting a vector into itself this way is undefined.
void ChainAppend(SampleArray& to, const SampleArray& from) { to.insert(to.end(), from.begin(), from.end()); }

// A stream context of the transform's family at rate: one channel per block,
// or two interleaved channels.
std::unique_ptr<IAudioTransform2Stream> ChainContext(IAudioTransform2& transform, int rate, bool pair) {
    std::unique_ptr<IAudioTransform2Stream> context = transform.OpenStream();
    context->SetSampleRate(rate);
    context->SetChannels(2);
    // The flag is the inverse of pair: set for a context that gets one channel per block, cleared
    // for one that gets interleaved frames. The channel count stays 2 in both cases.
    context->SetOptionFlag(!pair);
    return context;
}

// Compares characters exactly, case and spaces included. A Normalize entry under another name
// would be missing from NormalizeCommands and become a plain ChainEffectStage in Open.
bool IsNormalize(const TBatchCommandDef& def) { return def.Name == std::wstring(L"Normalize"); }
bool IsMixStereo(const TBatchCommandDef& def) { return def.Name == std::wstring(L"Mix Stereo Channels"); }



// An effect of the effect table with a context per channel.
class ChainEffectStage final : public ChainStage {
public:
    ChainEffectStage(IAudioTransform2& transform, const TBatchCommandDef& def, const TObject& command, int rate)
        : def_(def), row_(EffectRow(def.Effect)), values_(def.Values(command)),
          left_(ChainContext(transform, rate, false)), right_(ChainContext(transform, rate, false)) {}

    void Apply(SampleArray& left, SampleArray& right) override {
        Run(*left_, left);
        Run(*right_, right);
    }
    void Flush(SampleArray& left, SampleArray& right) override {
        // What the earlier commands flushed comes before the samples still held in the contexts,
        // so it is run through them first. With two empty arrays there is nothing to run, and the
        // contexts go straight to their flush.
        if (!left.empty() || !right.empty()) Apply(left, right);
        SampleArray restLeft, restRight;
        if (!left_->Flush(restLeft, false) || !right_->Flush(restRight, false)) ChainRefused(def_);
        ChainAppend(left, restLeft);
        ChainAppend(right, restRight);
    }

private:
    // Rewrites data in place. A false result ends the file with an exception.
    void Run(IAudioTransform2Stream& context, SampleArray& data) {
        if (!row_.ApplyBuffer(context, data, values_)) ChainRefused(def_);
    }

    // Definition and table row are held by reference and must outlive the stage.
    const TBatchCommandDef& def_;
    const TEffectRow& row_;
    TEffectValues values_;
    std::unique_ptr<IAudioTransform2Stream> left_, right_;
};

// A command on the pair: one context told two interleaved channels.
class ChainPairStage final : public ChainStage {
public:
    using Call = std::function<bool(IAudioTransform2Stream&, SampleArray&)>;
    ChainPairStage(IAudioTransform2& transform, const TBatchCommandDef& def, int rate, Call call)
        : transform_(transform), def_(def), context_(ChainContext(transform, rate, true)), call_(std::move(call)) {}

    void Apply(SampleArray& left, SampleArray& right) override {
        // The two arrays are joined for the call because the command needs both samples of a frame
        // at once, and split again so that the next stage finds separate channels.
        SampleArray pair = transform_.InterleaveChannels(left, right);
        if (!call_(*context_, pair)) ChainRefused(def_);
        Split(pair, left, right);
    }
    void Flush(SampleArray& left, SampleArray& right) override {
        if (!left.empty() || !right.empty()) Apply(left, right);
        SampleArray rest;
        if (!context_->Flush(rest, false)) ChainRefused(def_);
        if (rest.empty()) return;
        SampleArray restLeft, restRight;
        // Split overwrites its targets, so the rest goes to arrays of its own; left and right
        // already hold the output of Apply.
        Split(rest, restLeft, restRight);
        ChainAppend(left, restLeft);
        ChainAppend(right, restRight);
    }

private:
    void Split(const SampleArray& pair, SampleArray& left, SampleArray& right) {
        left = transform_.ExtractLeftChannel(pair);
        right = transform_.ExtractRightChannel(pair);
    }

    IAudioTransform2& transform_;
    const TBatchCommandDef& def_;
    std::unique_ptr<IAudioTransform2Stream> context_;
    // The work done on the interleaved pair, chosen in Open: the gain for Normalize, the table row
    // for Mix Stereo Channels. False means refused.
    Call call_;
};

// Silence before the first part of the stream (atStart) or after its end.
class ChainSilenceStage final : public ChainStage {
public:
    ChainSilenceStage(std::size_t frames, bool atStart) : frames_(frames), atStart_(atStart) {}

    void Apply(SampleArray& left, SampleArray& right) override {
        // Works once per file: with 3 frames a first block {0.5} becomes {0, 0, 0, 0.5}, and later
        // blocks pass unchanged. Silence for the end of the file leaves blocks alone here.
        if (!atStart_ || done_) return;
        done_ = true;
        left.insert(left.begin(), frames_, 0.0f);
        right.insert(right.begin(), frames_, 0.0f);
    }
    void Flush(SampleArray& left, SampleArray& right) override {
        if (atStart_) {
            Apply(left, right);  // a file without blocks still gets its silence
            return;
        }
        // Placed behind the tails flushed by the earlier commands, so the silence really comes
        // last. Later commands still process it as part of their own Flush.
        left.insert(left.end(), frames_, 0.0f);
        right.insert(right.end(), frames_, 0.0f);
    }

private:
    // Frames per channel, counted at the rate that holds at this place in the chain.
    std::size_t frames_;
    bool atStart_;
    bool done_ = false;
};

// The stream converted to another rate; mono: both channels their mean.
class ChainConvertStage final : public ChainStage {
public:
    ChainConvertStage(IAudioTransform2& transform, int inRate, int outRate, bool mono)
        : transform_(transform), converter_(inRate, 2, outRate, 2), mono_(mono) {}

    void Apply(SampleArray& left, SampleArray& right) override {
        const SampleArray pair = transform_.InterleaveChannels(left, right);
        SampleArray out;
        // The converter counts frames, not samples: 6 interleaved samples are 3 frames.
        converter_.Convert(pair.data(), static_cast<std::int64_t>(pair.size() / 2), out);
        Split(out, left, right);
    }
    void Flush(SampleArray& left, SampleArray& right) override {
        if (!left.empty() || !right.empty()) Apply(left, right);
        SampleArray rest, restLeft, restRight;
        converter_.Flush(rest);
        if (rest.empty()) return;
        Split(rest, restLeft, restRight);
        ChainAppend(left, restLeft);
        ChainAppend(right, restRight);
    }

private:
    void Split(const SampleArray& pair, SampleArray& left, SampleArray& right) {
        left = transform_.ExtractLeftChannel(pair);
        right = transform_.ExtractRightChannel(pair);
        if (!mono_) return;
        // Samples 0.8 and 0.2 both become 0.5. Two equal channels are kept instead of one, because
        // the later stages still expect a pair; the reduction to one channel is left to Output.
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = right[i] = (left[i] + right[i]) * 0.5f;
    }

    IAudioTransform2& transform_;
    FormatConverter converter_;
    bool mono_;
};

// SetOptionFlag(true) on the transform for the life of the object: every
// block of the chain is one channel.
class ChainOptionFlag {
public:
    explicit ChainOptionFlag(IAudioTransform2& transform) : transform_(transform) { transform_.SetOptionFlag(true); }
    ~ChainOptionFlag() {
        // Only a busy transform refuses the flag; the error that ended the
        // block (if any) is the one to report.
        try {
            transform_.SetOptionFlag(false);
        } catch (const std::exception&) {
        }
    }
    // A copy would clear the flag at its own end while the first object still relies on it.
    ChainOptionFlag(const ChainOptionFlag&) = delete;
    ChainOptionFlag& operator=(const ChainOptionFlag&) = delete;

private:
    IAudioTransform2& transform_;
};

}  // namespace

struct TCommandChain::Impl {
    IAudioTransform2* transform;
    std::vector<TChainCommand> commands;
    // The peak of each Normalize command's measuring pass; below 0: none.
    std::vector<float> peaks;
    // In list order, one per command. Filled by Open and taken away by End.
    std::vector<std::unique_ptr<commandchain::ChainStage>> stages;
    int inChannels = 2;
    int outRate = 44100;
    int outChannels = 2;
    float peak = 0.0f;
    bool open = false;

    // Uses up left when one channel is returned, so the callers pass arrays they no longer need.
    // The peak is taken from the magnitude, so -0.9 counts as 0.9; a NaN sample leaves it
    // unchanged, because the comparison inside max is false.
    SampleArray Output(SampleArray& left, SampleArray& right) {
        SampleArray out = outChannels == 1 ? std::move(left) : transform->InterleaveChannels(left, right);
        for (float v : out) peak = std::max(peak, std::fabs(v));
        return out;
    }
    void CheckOpen() const {
        if (!open) throw Exception(L"The command chain is not open for a file.");
    }
};

TCommandChain::TCommandChain(IAudioTransform2& transform, std::vector<TChainCommand> commands)
    : impl_(std::make_unique<Impl>()) {
    impl_->transform = &transform;
    impl_->commands = std::move(commands);
    // Zero is a valid measurement, that of a silent file, so a negative number marks a peak not
    // yet given.
    impl_->peaks.assign(impl_->commands.size(), -1.0f);
}

// Defined here, where Impl is a complete type; unique_ptr cannot delete it in the header.
TCommandChain::~TCommandChain() = default;
// A chain that was moved from has no Impl left and can only be destroyed or assigned to.
TCommandChain::TCommandChain(TCommandChain&&) noexcept = default;
TCommandChain& TCommandChain::operator=(TCommandChain&&) noexcept = default;

void TCommandChain::Open(int sampleRate, int channels) {
    Impl& d = *impl_;
    if (channels != 1 && channels != 2)
        throw Exception(L"The command chain takes one or two channels, not %d.", {channels});
    // Every value is checked before any context is opened.
    for (const TChainCommand& c : d.commands) {
        if (const auto* s0 = dynamic_cast<const TBatchInsertSilenceAtTheStart*>(c.Command)) {
            // Both limits, 0 and 999999 ms, are accepted.
            if (s0->SilenceTime < 0 || s0->SilenceTime > kChainMaxSilenceMs) ChainRefused(*c.Def);
        } else if (const auto* s1 = dynamic_cast<const TBatchInsertSilenceAtTheEnd*>(c.Command)) {
            if (s1->SilenceTime < 0 || s1->SilenceTime > kChainMaxSilenceMs) ChainRefused(*c.Def);
        } else if (const auto* cv = dynamic_cast<const TBatchConvertSampleType*>(c.Command)) {
            if (cv->SampleRateIndex >= BatchConvertRates().size() || cv->ChannelMode > 1) ChainRefused(*c.Def);
        }
    }
    // The transform gets the file's own rate; each context is given the rate at its place in the
    // chain when its stage is built.
    d.transform->SetSampleRate(sampleRate);
    d.stages.clear();
    // Stays false until all stages exist, so an exception further down leaves the chain closed.
    d.open = false;
    d.peak = 0.0f;
    d.inChannels = channels;
    d.outRate = sampleRate;
    d.outChannels = d.commands.empty() ? channels : 2;
    bool mono = false;
    for (std::size_t i = 0; i < d.commands.size(); ++i) {
        const TBatchCommandDef& def = *d.commands[i].Def;
        const TObject& command = *d.commands[i].Command;
        // The rate before this command. A conversion changes outRate below, which the commands
        // after it then see.
        const int rate = d.outRate;
        std::unique_ptr<ChainStage> stage;
        if (const auto* s0 = dynamic_cast<const TBatchInsertSilenceAtTheStart*>(&command)) {
            // 250 ms at 44100 Hz are 11025 frames, and 1 ms is 44.1, rounded to 44. The product is
            // formed in double because 999999 times 44100 does not fit into 32 bits.
            stage = std::make_unique<ChainSilenceStage>(
                static_cast<std::size_t>(std::llround(s0->SilenceTime * static_cast<double>(rate) / 1000.0)), true);
        } else if (const auto* s1 = dynamic_cast<const TBatchInsertSilenceAtTheEnd*>(&command)) {
            stage = std::make_unique<ChainSilenceStage>(
                static_cast<std::size_t>(std::llround(s1->SilenceTime * static_cast<double>(rate) / 1000.0)), false);
        } else if (const auto* cv = dynamic_cast<const TBatchConvertSampleType*>(&command)) {
            mono = cv->ChannelMode == 1;
            d.outRate = BatchConvertRates()[cv->SampleRateIndex];
            stage = std::make_unique<ChainConvertStage>(*d.transform, rate, d.outRate, mono);
        } else if (IsNormalize(def)) {
            const float peak = d.peaks[i];
            // End resets the peaks, so each file needs its own measurement before Open.
            if (peak < 0.0f) throw Exception(L"The Normalize command has not measured this file.");
            // With PeakLevel 90 and a peak of 0.5 the gain is 180 percent, which lifts 0.5 to 0.9.
            // The cast raises bad_cast if a command named Normalize is of another type.
            const float level = static_cast<float>(dynamic_cast<const TBatchNormalize&>(command).PeakLevel);
            // The document's normalize: PeakLevel percent of full scale over
            // the peak; a silent file keeps its (zero) samples.
            const float gain = peak > 0.0f ? level / peak : 100.0f;
            stage = std::make_unique<ChainPairStage>(
                *d.transform, def, rate,
                [gain](IAudioTransform2Stream& context, SampleArray& data) { return context.ApplyAmplify(data, gain); });
        } else if (IsMixStereo(def)) {
            const TEffectRow& row = EffectRow(def.Effect);
            const TEffectValues values = def.Values(command);
            // The lambda outlives this block, so it takes its own copy of values; row refers to
            // the entry that EffectRow returned.
            stage = std::make_unique<ChainPairStage>(
                *d.transform, def, rate, [&row, values](IAudioTransform2Stream& context, SampleArray& data) {
                    return row.ApplyBuffer(context, data, values);
                });
        } else {
            stage = std::make_unique<ChainEffectStage>(*d.transform, def, command, rate);
        }
        d.stages.push_back(std::move(stage));
    }
    if (!d.commands.empty()) d.outChannels = mono ? 1 : 2;
    d.open = true;
}

SampleArray TCommandChain::ApplyCommandChain(SampleArray&& block) {
    Impl& d = *impl_;
    d.CheckOpen();
    // The two overloads call each other on opposite conditions: this one passes on a list with
    // commands, the other an empty list. Both tests must stay opposite, or the calls would not
    // end.
    if (!d.commands.empty()) return ApplyCommandChain(static_cast<const SampleArray&>(block));
    for (float v : block) d.peak = std::max(d.peak, std::fabs(v));
    return std::move(block);
}

SampleArray TCommandChain::ApplyCommandChain(const SampleArray& block) {
    Impl& d = *impl_;
    d.CheckOpen();
    if (d.commands.empty()) return ApplyCommandChain(SampleArray(block));
    IAudioTransform2& t = *d.transform;
    // Lasts for this block and is cleared also when a stage raises.
    ChainOptionFlag flag(t);
    SampleArray left, right;
    if (d.inChannels == 1) {
        const SampleArray stereo = t.MonoToStereo(block);
        left = t.ExtractLeftChannel(stereo);
        right = t.ExtractRightChannel(stereo);
    } else {
        left = t.ExtractLeftChannel(block);
        right = t.ExtractRightChannel(block);
    }
    // A stage may change the length of both arrays, so the output need not be as long as the
    // block.
    for (auto& stage : d.stages) stage->Apply(left, right);
    return d.Output(left, right);
}

SampleArray TCommandChain::End() {
    Impl& d = *impl_;
    d.CheckOpen();
    // Closed before the flush: if a stage raises, the chain has to be opened again.
    d.open = false;
    std::fill(d.peaks.begin(), d.peaks.end(), -1.0f);
    // The contexts are spent whatever happens.
    const std::vector<std::unique_ptr<commandchain::ChainStage>> stages = std::move(d.stages);
    d.stages.clear();
    if (d.commands.empty()) return {};
    ChainOptionFlag flag(*d.transform);
    SampleArray left, right;
    // If the first stage gives up 100 frames, the second processes those 100 and appends its own
    // rest, and so on down the list.
    for (auto& stage : stages) stage->Flush(left, right);
    // The tail counts towards the peak too, so a measuring pass reads Peak after End.
    return d.Output(left, right);
}

int TCommandChain::SampleRate() const { return impl_->outRate; }
int TCommandChain::Channels() const { return impl_->outChannels; }

std::vector<std::size_t> TCommandChain::NormalizeCommands() const {
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < impl_->commands.size(); ++i)
        if (IsNormalize(*impl_->commands[i].Def)) result.push_back(i);
    return result;
}

TCommandChain TCommandChain::MeasuringChain(std::size_t index) const {
    // The index is a position in the command list, as NormalizeCommands returns it. For Normalize
    // at 0 and 2, index 2 gives a chain of commands 0 and 1.
    const std::size_t end = std::min(index, impl_->commands.size());
    TCommandChain chain(*impl_->transform, {impl_->commands.begin(), impl_->commands.begin() + end});
    // An earlier Normalize is part of the new chain, whose Open would raise without its peak. The
    // copy also means that the new chain's End leaves the peaks here alone.
    std::copy(impl_->peaks.begin(), impl_->peaks.begin() + end, chain.impl_->peaks.begin());
    return chain;
}

float TCommandChain::Peak() const { return impl_->peak; }

void TCommandChain::SetPeak(std::size_t index, float peak) {
    if (index >= impl_->peaks.size() || !IsNormalize(*impl_->commands[index].Def))
        throw Exception(L"No Normalize command at %d.", {static_cast<int>(index)});
    // Open turns the peak into a fixed gain, so a value set later has no effect on the file
    // already open.
    impl_->peaks[index] = peak;
}
