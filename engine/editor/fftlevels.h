// The amplitude spectrum of a block of samples: FFmpeg's real FFT over a
// window function. The spectral view of the editor (engine/editor/sonogram.h)
// and the spectrum control (engine/editor/audiovisualization.h) both analyse
// through it.
//
// Levels are amplitudes relative to full scale: a full-scale sine whose
// frequency lies on a bin centre reads 1.0 (0 dB) in that bin, whatever the
// window (the window's coherent gain is divided out). Between bin centres
// the reading falls by the window's scalloping loss, and some of the tone
// leaks into the neighbouring bins as the window's side lobes say: least
// with Blackman, then Hann, then Hamming, most with no window at all.
//
// No <windows.h>.
#pragma once

#include <memory>
#include <vector>

// The window functions, numbered as the spectrum control's WindowFFTType.
enum class SpectrumWindow : int { Hann = 0, Hamming = 1, Blackman = 2, None = 3 };

class SpectrumTransform {
public:
    SpectrumTransform();
    ~SpectrumTransform();
    SpectrumTransform(const SpectrumTransform&) = delete;
    SpectrumTransform& operator=(const SpectrumTransform&) = delete;

    // Sets the transform size (a power of two, at least 4) and the window.
    // Costs nothing when both are as before. Raises std::bad_alloc when
    // FFmpeg cannot set the transform up.
    void Prepare(int size, SpectrumWindow window);
    int Size() const { return size_; }
    // The bins of the spectrum: Size() / 2 + 1, from 0 Hz to half the rate.
    int Bins() const { return size_ / 2 + 1; }

    // Windows block (Size() values, left unchanged) and writes the amplitude
    // of every bin to amplitudes (Bins() values). Not checked, for speed: the
    // two arrays' sizes.
    void Amplitudes(const float* block, float* amplitudes);

private:
    struct Fft;
    std::unique_ptr<Fft> fft_;
    int size_ = 0;
    SpectrumWindow window_ = SpectrumWindow::Hann;
    std::vector<float> weights_;  // the window, scaled so a full-scale sine reads 1
    std::vector<float> input_;
};
