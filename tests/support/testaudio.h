// Test audio made by the tests themselves: tones, impulses, noise, silence,
// and WAV files of every encoding the engine reads, written byte by byte
// here (independently of the engine's own writer). Also a scratch folder per
// test program and small helpers to read a document back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audiotypes.h"
#include "tests/support/testsupport.h"

class AudioDocument;

namespace testaudio {

// Interleaved frames of a sine tone (every channel the same unless
// phaseStep moves each next channel by that many radians).
SampleArray Tone(int rate, int channels, std::int64_t frames, double frequency,
                 double amplitude = 0.5, double phaseStep = 0.0);
// Pseudo-random noise in [-amplitude, amplitude], reproducible from seed.
SampleArray Noise(int channels, std::int64_t frames, std::uint32_t seed, double amplitude = 0.5);
// A ramp whose frame f holds (f + 1) / 1000 on channel 0 and its negative on
// channel 1: every frame is recognisable after cutting and pasting.
SampleArray Ramp(int channels, std::int64_t frames);
// Impulses of value 0.9 every `period` frames.
SampleArray Impulses(int channels, std::int64_t frames, std::int64_t period);

// Values quantised exactly as an integer format of that many bits stores
// them (8 unsigned, 16, 24), so that a bit-exact round trip can be checked.
SampleArray Quantized(const SampleArray& samples, int bits);

enum class WavEncoding { U8, S16, S24, S32, Float32, ALaw, MuLaw, ImaAdpcm };

// Writes a stereo 16-bit WAV file of a 440 Hz tone lasting seconds at rate
// and returns its path.
std::wstring WriteToneFile(const std::wstring& path, double seconds, int rate = 44100);

// Writes a complete WAV file. dataSizeOverride, when not -1, is written as
// the data chunk's size instead of the real one (a lying header).
void WriteWav(const std::filesystem::path& path, WavEncoding encoding, int rate, int channels,
              const SampleArray& samples, std::int64_t dataSizeOverride = -1);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The frequency of the strongest tone of channel 0, from zero crossings of
// the middle half of the samples.
double ToneFrequency(const SampleArray& samples, int channels, int rate);
// Root mean square of channel 0.
double Rms(const SampleArray& samples, int channels);

// The document's audio (all of it), interleaved.
SampleArray Contents(const AudioDocument& document);

// A message in UTF-8 for test output (the shared one).
using testsupport::Narrow;

// A folder of its own for this test program's files, removed at exit.
using testsupport::ScratchFile;
using testsupport::ScratchFolder;

}  // namespace testaudio
