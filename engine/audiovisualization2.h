// The spectrum control of the frequency-analysis window: analyses and draws
// the samples handed to it. Samples follow engine/audiotypes.h.
//
// The picture (engine/editor/audiovisualization.h says how each view looks):
// a plot with a level axis left of it and a frequency axis (sample numbers
// in the "Analog" view) under it, labelled in the control's font. The
// spectrum views run from 0 dB of full scale at the top (a full-scale sine
// reads 0 dB at its peak) to -100 dB at the bottom, and in frequency up to
// half the sample rate of SetSampleRate.
//
// A setter given a value it does not take raises EAudioError and changes
// nothing.
#pragma once

#include <functional>

#include "engine/audiotypes.h"

class IAudioVisualization2 {
public:
    virtual ~IAudioVisualization2() = default;

    // Analyses and draws a block: interleaved samples of the channel count of
    // SetChannels, of which the first WindowArraySize frames are used (fewer
    // are padded with silence; a last incomplete frame is ignored). An empty
    // array clears the picture: the axes alone, no trace and no spectrum.
    virtual void DisplaySamples(const SampleArray& Data) = 0;
    // Channels of the blocks (1..8); 2 until set. The feeding window sets the
    // document's channel count; the display shows the channels' mean.
    virtual void SetChannels(int Channels) = 0;
    // Sample rate of the blocks in Hz (1000..384000); 44100 until set. It
    // places the frequencies: the axis runs to half of it.
    virtual void SetSampleRate(int SampleRate) = 0;

    // --- Properties ------------------------------------------------------

    // 0 "Analog" (the waveform of the block), 1 "Linear", 2 "Normal", 3
    // "Fire", 4 "Glass", 5 "Kryptonite" (spectrum views).
    virtual int VisType() = 0;
    virtual void SetVisType(int Value) = 0;
    // Transform size in frames: 256, 1024 or 4096 (other values are rounded
    // to the nearest power of two between 64 and 16384).
    virtual int WindowArraySize() = 0;
    virtual void SetWindowArraySize(int Value) = 0;
    // Window function: 0 Hann, 1 Hamming, 2 Blackman, 3 none.
    virtual int WindowFFTType() = 0;
    virtual void SetWindowFFTType(int Value) = 0;
    virtual void SetFont(const AudioFont& Font) = 0;

    // The mouse moved over the display: X, Y in pixels, XValue the frequency
    // in Hz (the sample number in the "Analog" view), YValue the level in dB
    // of full scale at the mouse's height (both of the point of the plot
    // nearest the mouse).
    std::function<void(int X, int Y, int XValue, int YValue)> OnMouseMove;
};
