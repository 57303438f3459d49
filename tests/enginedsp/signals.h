// Generated test signals and the measurements the effect tests make on them.
// Signals are interleaved float samples, like everything the effects take.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/dsp/dsp.h"

namespace dsptest {

using Signal = FloatArray;

// The format most tests use.
inline const dsp::AudioFormat kStereo{44100, 2};

// The equalizer's test bands: centres in Hz and their gains in dB.
inline const FloatArray kCentres = {31.25f, 62.5f, 125, 250, 500, 1000,
                                    2000, 4000, 6000, 9000, 12000, 16000};
inline const FloatArray kGains = {0.3f, 1.2f, -0.5f, 0, 0.8f, -1.8f,
                                  1.8f, 0.4f, -0.2f, 0.6f, 1.0f, -1.0f};

// --- Generators ---------------------------------------------------------------

// A sine of Frequency Hz and Amplitude, the same on every channel (or with
// the channel's phase advanced by ChannelPhase radians per channel).
Signal Sine(double Frequency, double Amplitude, std::size_t Frames, const dsp::AudioFormat& Format,
            double ChannelPhase = 0);
// White noise, uniform in [-Amplitude, Amplitude], from a fixed seed.
Signal Noise(double Amplitude, std::size_t Frames, const dsp::AudioFormat& Format,
             unsigned Seed = 1);
// One frame of Amplitude at frame At on every channel, silence elsewhere.
Signal Impulse(std::size_t At, std::size_t Frames, const dsp::AudioFormat& Format,
               float Amplitude = 1.0f);
// Sum of two signals of the same size.
Signal Add(const Signal& A, const Signal& B);

// --- Measurements ------------------------------------------------------------

std::size_t Frames(const Signal& S, const dsp::AudioFormat& Format);
// One channel of frames [From, To).
Signal Channel(const Signal& S, const dsp::AudioFormat& Format, int Index, std::size_t From = 0,
               std::size_t To = static_cast<std::size_t>(-1));
// RMS level in dB (full-scale sine is -3 dB) of one channel over [From, To).
double RmsDb(const Signal& S, const dsp::AudioFormat& Format, int Index, std::size_t From,
             std::size_t To);
// Amplitude in dB of the Frequency component of one channel over [From, To)
// (least-squares fit of a sine; use many periods).
double ToneDb(const Signal& S, const dsp::AudioFormat& Format, int Index, double Frequency,
              std::size_t From, std::size_t To);
// The strongest frequency of one channel over [From, To), in Hz (FFT with a
// Hann window, the peak interpolated between bins).
double PeakFrequency(const Signal& S, const dsp::AudioFormat& Format, int Index, std::size_t From,
                     std::size_t To);
// How many samples of two signals differ (the larger size when the sizes do).
std::size_t Differences(const Signal& a, const Signal& b);
// Largest magnitude; true when every sample is a finite number.
float PeakAbs(const Signal& S);
bool AllFinite(const Signal& S);
double ToDb(double Amplitude);

// --- Running effects ---------------------------------------------------------

using Factory = std::function<std::unique_ptr<dsp::Processor>()>;
// The effect over the complete signal (ApplyWhole on a new processor).
Signal Whole(const Factory& Make, Signal Data);
// The effect over the signal cut into blocks of the given sizes in turn
// (repeated until the signal is used up), then flushed.
Signal InBlocks(const Factory& Make, const Signal& Data, const dsp::AudioFormat& Format,
                const std::vector<std::size_t>& BlockFrames, bool Tail = false);

}  // namespace dsptest
