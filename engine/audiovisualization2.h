// The spectrum control of the frequency-analysis window: analyses and draws
// the samples handed to it. Samples follow engine/audiotypes.h.
#pragma once

#include <functional>

#include "engine/audiotypes.h"

class IAudioVisualization2 {
public:
    virtual ~IAudioVisualization2() = default;

    // Analyses and draws a block: interleaved samples of the channel count of
    // SetChannels, of which the first WindowArraySize frames are used (fewer
    // are padded with silence).
    virtual void DisplaySamples(const SampleArray& Data) = 0;
    // Channels of the blocks (1..8); 2 until set. The feeding window sets the
    // document's channel count; the display shows the channels' mean.
    virtual void SetChannels(int Channels) = 0;

    // --- Properties ------------------------------------------------------

    // 0 "Analog" (the waveform of the block), 1 "Linear", 2 "Normal", 3
    // "Fire", 4 "Glass", 5 "Kryptonite" (spectrum views).
    virtual int VisType() = 0;
    virtual void SetVisType(int Value) = 0;
    // Transform size in frames: 256, 1024 or 4096 (other values are rounded
    // to a power of two between 64 and 16384).
    virtual int WindowArraySize() = 0;
    virtual void SetWindowArraySize(int Value) = 0;
    // Window function: 0 Hann, 1 Hamming, 2 Blackman, 3 none.
    virtual int WindowFFTType() = 0;
    virtual void SetWindowFFTType(int Value) = 0;
    virtual void SetFont(const AudioFont& Font) = 0;

    // The mouse moved over the display: X, Y in pixels, XValue the frequency
    // in Hz (the sample number in the "Analog" view), YValue the level in dB.
    std::function<void(int X, int Y, int XValue, int YValue)> OnMouseMove;
};
