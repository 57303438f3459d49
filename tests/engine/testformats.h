// Generators of the formats beyond WAV for the engine's tests: AIFF and AIFC
// written byte by byte, Dialogic ADPCM by our own small encoder, and the
// codecs FFmpeg can encode (G.726, MPEG audio layer 2, WMA v1 and v2)
// through libavcodec directly, independently of the engine's writers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audiotypes.h"

namespace testformats {

enum class AiffEncoding { S8, S16, Float32 };

// AIFF (8 or 16 bit) or AIFC (32-bit float, "fl32").
void WriteAiff(const std::filesystem::path& path, AiffEncoding encoding, int rate, int channels,
               const SampleArray& samples);

// Dialogic/OKI 4-bit ADPCM of mono samples, the first sample of a byte in
// its high four bits (swapNibbles: in its low bits).
std::vector<std::uint8_t> EncodeOki(const SampleArray& mono, bool swapNibbles = false);

// G.726 codes of mono 8000 Hz samples, bitsPerCode 2..5, packed from the
// least significant bit of each byte upwards (highBitsFirst: from the most
// significant bit downwards).
std::vector<std::uint8_t> EncodeG726(const SampleArray& mono, int bitsPerCode, bool highBitsFirst = false);
// The same codes packed from the most significant bit downwards.
std::vector<std::uint8_t> RepackMsbFirst(const std::vector<std::uint8_t>& lsbFirst, int bitsPerCode);

// MPEG audio layer 2 frames (a complete .mp2 file).
std::vector<std::uint8_t> EncodeMp2(const SampleArray& samples, int rate, int channels, int kbps);

// An ASF file of WMA version 1 or 2.
void WriteWma(const std::filesystem::path& path, int version, const SampleArray& samples, int rate,
              int channels, int kbps);

}  // namespace testformats
