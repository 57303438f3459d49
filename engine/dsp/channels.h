// Channel effects and the buffer helpers that split and join channels.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/dsp/dsp.h"

namespace dsp {

// Mix Stereo Channels: new left = LeftFromLeft % of the left channel +
// LeftFromRight % of the right; new right = RightFromLeft % of the left +
// RightFromRight % of the right (the dialog's four sliders, 0..100, clamped).
// "Swap Channels" (0, 100, 100, 0) swaps them; "Full Mix" (100 x 4) gives
// both channels the sum, which may exceed full scale and is kept as it is.
// - More than two channels: the first two are mixed, the others unchanged.
// - One channel: it is taken as both left and right (as it is played), and
//   the result is the mean of the new left and new right, that is the signal
//   times (LL + LR + RL + RR) / 200. So every preset but "Full Mix" leaves a
//   mono signal unchanged, and "Full Mix" doubles it.
std::unique_ptr<Processor> MakeMixStereo(const AudioFormat& Format, float LeftFromLeft,
                                         float LeftFromRight, float RightFromLeft,
                                         float RightFromRight);

// --- Buffer helpers --------------------------------------------------------

// A mono block as interleaved stereo: every value twice.
FloatArray MonoToStereo(std::span<const float> Data);
// Channel Index (0-based) of an interleaved block of Channels channels.
// EDspError when Data is not a whole number of frames or Index is out of
// range.
FloatArray ExtractChannel(std::span<const float> Data, int Channels, int Index);
// The left (first) and right (second) channel of interleaved stereo; an odd
// length raises EDspError.
FloatArray ExtractLeftChannel(std::span<const float> Data);
FloatArray ExtractRightChannel(std::span<const float> Data);
// Two single channels interleaved as stereo; the shorter one is padded with
// silence to the longer one's length.
FloatArray InterleaveChannels(std::span<const float> Left, std::span<const float> Right);

}  // namespace dsp
