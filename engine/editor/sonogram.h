// The spectral view's picture: for every pixel column of a view, the
// magnitude spectrum of each channel around the column's frames
// (SpectrumTransform over a Hann window), low frequencies at the bottom, coloured from
// a weak to a strong colour through a middle one. The picture of the last
// view is kept: redrawing the same range of the same audio at the same size
// (a moving cursor, a new selection) costs a copy.
//
// No <windows.h>.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/document/sampleblocks.h"

class SpectrumTransform;

class Sonogram {
public:
    struct Request {
        SampleRope samples;
        int channels = 1;
        std::int64_t start = 0, end = 0;  // the view's frames
        int width = 0;                    // pixel columns
        int laneHeight = 0;               // pixel rows of each channel
        // 0x00RRGGBB: the colours of the weakest, a middle and the strongest
        // level.
        std::uint32_t weak = 0, middle = 0, strong = 0;
        bool operator==(const Request&) const = default;
    };

    Sonogram();
    ~Sonogram();
    Sonogram(const Sonogram&) = delete;
    Sonogram& operator=(const Sonogram&) = delete;

    // The picture: width x (laneHeight x channels) pixels 0x00RRGGBB, row by
    // row from the top, channel 1's lane first. From the cache when the
    // request equals the last one.
    const std::vector<std::uint32_t>& Render(const Request& request);
    // Whether the last Render came from the cache.
    bool lastFromCache() const { return lastFromCache_; }
    // The FFT length used for a lane of this height.
    static int TransformSize(int laneHeight);

private:
    std::unique_ptr<SpectrumTransform> transform_;
    bool valid_ = false;
    bool lastFromCache_ = false;
    Request last_;
    std::vector<std::uint32_t> pixels_;
};
