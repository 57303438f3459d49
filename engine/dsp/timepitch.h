// Speed and pitch: the two effects that move sound in time. Both hold back
// some frames while a stream runs (Flush gives them), and in blocks they
// match the whole-signal result within a small tolerance rather than
// exactly.
#pragma once

#include <memory>

#include "engine/dsp/dsp.h"

namespace dsp {

// Speed Change (preview id 10): plays the sound faster or slower, so that
// length and pitch change together, as a tape or record played at another
// speed. Speed is in percent as typed (the dialog accepts 0 to 300): 200
// ("Double Speed") doubles the speed, halving the length and raising the
// pitch an octave; 70 ("Slow Down") makes it 1/0.7 times as long and lower.
// The result has round(input frames x 100 / Speed) frames. Speed is taken in
// steps of 0.001 % and limited to 1000 %. 0 and below are refused (the result
// would never end), as is a result longer than kMaxValues.
std::unique_ptr<Processor> MakeSpeedChange(const AudioFormat& Format, float Speed);

// The length ratio of MakeSpeedChange: output frames for Frames input frames.
std::uint64_t SpeedChangeFrames(std::uint64_t Frames, float Speed);

// Pitch Change (preview id 11): changes the pitch and keeps the length and
// the tempo (a time-stretching resampler). Pitch is in percent as typed (the
// dialog accepts 10 to 300) and is a ratio of periods, not of frequencies:
// the new pitch is the old one times 100 / Pitch. So values below 100 raise
// the pitch ("Helium" 60, "Soprano" 80) and values above lower it ("Alto"
// 140, "Bass" 170); 50 raises it an octave, 200 lowers it an octave, 100
// changes nothing. Values outside 10..300 are taken as the nearest of the two.
// The result has exactly the input's length. The time-stretcher works in
// sequences of a few hundredths of a second, and the sound may move by part
// of one: an octave up it comes about 25 ms early, an octave down about
// 10 ms late, less for smaller changes.
std::unique_ptr<Processor> MakePitchChange(const AudioFormat& Format, float Pitch);

}  // namespace dsp
