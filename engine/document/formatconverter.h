// Converts interleaved float audio from one rate and channel count to
// another (libswresample). One channel to several copies it to each; several
// to one averages them; other channel counts are mixed by their standard
// layouts. The output of a whole stream has exactly
// round(input frames x output rate / input rate) frames, so lengths do not
// drift with the resampler's filter delay.
// Finite input gives finite output, also near the largest float.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audiotypes.h"

struct SwrContext;

class FormatConverter {
public:
    FormatConverter(int inRate, int inChannels, int outRate, int outChannels);
    ~FormatConverter();
    FormatConverter(const FormatConverter&) = delete;
    FormatConverter& operator=(const FormatConverter&) = delete;

    int outRate() const { return outRate_; }
    int outChannels() const { return outChannels_; }
    // True when input and output formats are equal (Convert only copies).
    bool passthrough() const { return swr_ == nullptr; }

    // Converts count input frames; out receives the output frames (replacing
    // its contents).
    void Convert(const float* in, std::int64_t count, SampleArray& out);
    // The frames still inside the converter at the end of the stream,
    // trimmed or padded to the exact total length.
    void Flush(SampleArray& out);

    // Frames that count input frames become.
    static std::int64_t OutputLength(std::int64_t count, int inRate, int outRate);

private:
    void Emit(const float* data, std::int64_t frames, SampleArray& out);

    int inRate_, inChannels_, outRate_, outChannels_;
    SwrContext* swr_ = nullptr;
    std::int64_t inTotal_ = 0;
    std::int64_t outTotal_ = 0;
    SampleArray buffer_;
};
