/*
 * Mixes the first two channels of a stream through four gains, and splits or joins whole blocks of
 * samples. The mixer works in place and keeps no history, so each frame's result depends on that
 * frame alone. The block helpers return new arrays and check their sizes before they allocate.
 */
#include "engine/dsp/channels.h"

#include <algorithm>

namespace dsp {

namespace {

class MixStereoProcessor final : public InPlaceProcessor {
public:
    MixStereoProcessor(const AudioFormat& Format, float LL, float LR, float RL, float RR)
        : InPlaceProcessor(Format), ll_(LL), lr_(LR), rl_(RL), rr_(RR) {}

protected:
    void ProcessInPlace(float* Data, std::size_t Frames) override {
        const std::size_t nch = Channels();
        if (nch == 1) {
            // The sum of all four gains is halved because the mono result is the mean of both
            // outputs: gains 0, 1, 1, 0 give g = 1.
            const float g = (ll_ + lr_ + rl_ + rr_) / 2;
            for (std::size_t n = 0; n < Frames; ++n) Data[n] *= g;
            return;
        }
        for (std::size_t n = 0; n < Frames; ++n) {
            float* f = Data + n * nch;
            // Both inputs are read before either output is stored; otherwise the new left would
            // leak into the right.
            const float l = f[0], r = f[1];
            f[0] = ll_ * l + lr_ * r;
            f[1] = rl_ * l + rr_ * r;
        }
    }

private:
    float ll_, lr_, rl_, rr_;
};

std::uint64_t Size(std::span<const float> Data) { return Data.size(); }

}  // namespace

std::unique_ptr<Processor> MakeMixStereo(const AudioFormat& Format, float LeftFromLeft,
                                         float LeftFromRight, float RightFromLeft,
                                         float RightFromRight) {
    CheckFinite({LeftFromLeft, LeftFromRight, RightFromLeft, RightFromRight});
    // Turns a percentage into a gain: 25 becomes 0.25, and 150 is held at 1.
    auto share = [](float v) { return static_cast<float>(Clamp(v, 0, 100) / 100); };
    return std::make_unique<MixStereoProcessor>(Format, share(LeftFromLeft), share(LeftFromRight),
                                                share(RightFromLeft), share(RightFromRight));
}

FloatArray MonoToStereo(std::span<const float> Data) {
    // The doubled length is formed in floating point, where it cannot wrap round as an integer
    // product could.
    CheckValues(2.0 * double(Data.size()), L"The block is too long to be made stereo.");
    FloatArray out(Data.size() * 2);
    for (std::size_t i = 0; i < Data.size(); ++i) out[2 * i] = out[2 * i + 1] = Data[i];
    return out;
}

FloatArray ExtractChannel(std::span<const float> Data, int Channels, int Index) {
    // Refusing Channels below 1 here also keeps the remainder below from dividing by zero.
    if (Channels < 1 || Index < 0 || Index >= Channels)
        throw EDspError(L"Channel %d of %d channels does not exist.", {Index, Channels});
    const std::size_t nch = static_cast<std::size_t>(Channels);
    if (Data.size() % nch != 0)
        throw EDspError(L"A block of %u values is not a whole number of %d-channel frames.",
                        {Size(Data), Channels});
    FloatArray out(Data.size() / nch);
    // Index 1 of the stereo block 1, 2, 3, 4 gives 2, 4; an empty block gives an empty result.
    for (std::size_t n = 0; n < out.size(); ++n) out[n] = Data[n * nch + std::size_t(Index)];
    return out;
}

FloatArray ExtractLeftChannel(std::span<const float> Data) {
    return ExtractChannel(Data, 2, 0);
}

FloatArray ExtractRightChannel(std::span<const float> Data) {
    return ExtractChannel(Data, 2, 1);
}

FloatArray InterleaveChannels(std::span<const float> Left, std::span<const float> Right) {
    const std::size_t frames = std::max(Left.size(), Right.size());
    CheckValues(2.0 * double(frames), L"The channels are too long to be interleaved.");
    // The zero fill is the padding: left 1, 2 with right 3 gives 1, 3, 2, 0.
    FloatArray out(frames * 2, 0.0f);
    for (std::size_t n = 0; n < Left.size(); ++n) out[2 * n] = Left[n];
    for (std::size_t n = 0; n < Right.size(); ++n) out[2 * n + 1] = Right[n];
    return out;
}

}  // namespace dsp
