// The effects core: every effect of the editor as a processor of interleaved
// 32-bit float samples, independent of the document and of the buffer
// interface that call it.
//
// Samples
//   Interleaved channels (left, right, left, right ... for stereo), full scale
//   -1.0 to +1.0; values beyond full scale are processed as they are. Finite
//   input gives finite output: a result that would overflow the float range
//   (a gain applied again and again) saturates at the largest finite float. Lengths
//   are in frames (one value per channel); a block must hold a whole number of
//   frames.
//
// Two ways to run an effect
//   - A complete signal with fresh state: make the processor and call
//     ApplyWhole on the data. The result has exactly the input length times
//     the effect's length ratio (1 for every effect but Speed Change); echoes
//     and reverberation that would ring on past the end are cut there.
//   - A stream in blocks: make the processor once per stream (per command and
//     channel in the batch converter), call Process with each block in order
//     and Flush at the end. The blocks' outputs followed by the flush equal the
//     complete-signal result (speed and pitch within a small tolerance); Flush
//     with Tail also appends the ring-out of echo and reverb.
//
// Parameters
//   Every effect takes its parameters in the units its dialog shows them
//   (percent, dB, ms, Hz, degrees), as floats. A parameter that the dialogs
//   hold in a slider is clamped to the slider's range (only a hand-edited
//   favourite can pass another value); a parameter typed into a bare edit
//   field is taken as it is, and each effect says what it does at the extremes.
//   Every value gives finite samples. Only values that would hang or exhaust
//   memory are refused with EEffectRefused (the document side raises it, the
//   buffer side returns no array). A parameter that is not a finite number is
//   refused too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/rtl/bufferpool.h"
#include "platform/rtl/sysutils.h"

namespace dsp {

// A call that breaks its contract: a format out of range, a block that is not
// a whole number of frames, arrays that do not fit together.
class EDspError : public Exception {
public:
    using Exception::Exception;
};
// Parameters that would make the effect hang or exhaust memory (a speed of 0,
// an output too large to hold). Nothing has been changed when it is raised.
class EEffectRefused : public EDspError {
public:
    using EDspError::EDspError;
};

// Rate and channel count of the samples an effect is given.
struct AudioFormat {
    int SampleRate = 44100;  // 1000..384000 Hz
    int Channels = 2;        // 1..16
};

// Raises EDspError when the format is out of range.
void CheckFormat(const AudioFormat& Format);

// The most values one call may produce or hold at once (a stream's buffer, a
// complete signal's result); more is refused with EEffectRefused. 2^30 values
// (4 GB) on 64-bit, 2^28 on 32-bit builds.
inline constexpr std::size_t kMaxValues = sizeof(void*) >= 8 ? std::size_t(1) << 30
                                                             : std::size_t(1) << 28;

// Raises EEffectRefused with Message when Values exceeds kMaxValues.
void CheckValues(double Values, const wchar_t* Message);

// Progress of ApplyWhole in percent (0..100), called between chunks of work.
using Progress = std::function<void(int Percent)>;

// One effect over one stream (the "stream context"). Made by the Make...
// functions of the effect headers with the format and the parameters; holds
// the effect's state between blocks. Not copyable; one stream per processor.
class Processor {
public:
    explicit Processor(const AudioFormat& Format);
    virtual ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    const AudioFormat& Format() const { return format_; }

    // Processes the next block of a stream and appends to Out what is ready
    // (effects with latency give less than they get until Flush). In must be
    // a whole number of frames (EDspError otherwise) and must not alias Out.
    void Process(std::span<const float> In, FloatArray& Out);

    // Ends the stream: appends the frames still held back, so that the stream
    // has given exactly its input length times the length ratio. With Tail,
    // echo and reverb then append their ring-out until it falls below -100 dB
    // (at most 60 seconds); a ring-out that would take Out beyond kMaxValues
    // is refused with EEffectRefused, Out left as it was before the tail.
    // The processor is spent afterwards.
    void Flush(FloatArray& Out, bool Tail = false);

    // Runs the effect over a complete signal with fresh state and replaces
    // Data by the result (see the top of this file). Call it on a new
    // processor only. Progress, when given, is reported as the work goes on.
    void ApplyWhole(FloatArray& Data, const Progress& OnProgress = {});

protected:
    std::size_t Channels() const { return static_cast<std::size_t>(format_.Channels); }
    double Rate() const { return format_.SampleRate; }

    // The block, Frames frames long; append the output to Out.
    virtual void DoProcess(const float* In, std::size_t Frames, FloatArray& Out) = 0;
    // Default: nothing held back, no tail.
    virtual void DoFlush(FloatArray& Out, bool Tail);
    // Default: Process in chunks of about a second, then Flush without tail,
    // the result written over Data as it comes; for effects whose result is
    // no longer than their input.
    virtual void DoApplyWhole(FloatArray& Data, const Progress& OnProgress);

private:
    AudioFormat format_;
    bool flushed_ = false;
};

// An effect that keeps the length and has no latency: it works on the
// samples in place, one frame after the other.
class InPlaceProcessor : public Processor {
public:
    using Processor::Processor;

protected:
    // Changes Frames frames of Data in place, continuing the stream.
    virtual void ProcessInPlace(float* Data, std::size_t Frames) = 0;
    // For effects with a ring-out: true while the state still holds sound
    // above -100 dB. Default false (nothing to ring out).
    virtual bool Ringing() const { return false; }

    void DoProcess(const float* In, std::size_t Frames, FloatArray& Out) override;
    void DoFlush(FloatArray& Out, bool Tail) override;
    void DoApplyWhole(FloatArray& Data, const Progress& OnProgress) override;
};

// Parameter checks shared by the effects.

// Raises EEffectRefused unless every value is a finite number.
void CheckFinite(std::initializer_list<float> Values);
// Value limited to [Low, High].
double Clamp(double Value, double Low, double High);

}  // namespace dsp
