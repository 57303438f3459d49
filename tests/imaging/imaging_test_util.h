// Helpers of the imaging tests: running a reader and capturing its error,
// and turning what each reader made into red, green, blue, alpha bytes.
#pragma once

#include "imaging/GraphicLib.h"
#include "imaging/pngimage.h"
#include "imaging/sppngimage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The exception class (as named in the code) and message of what f raised;
// an empty class when it raised nothing.
struct Outcome {
    std::string error;
    std::wstring message;
};
Outcome Capture(const std::function<void()>& f);

// A decoded picture as red, green, blue, alpha bytes, rows from the top.
struct Rgba {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitCount = 0;
    std::vector<std::uint8_t> bytes;
};

// Reader 1's pixels: the header chunk's bitmap through its colour table,
// alpha from the alpha plane (255 without one).
Rgba ResolveReader1(const PngImageCore& image);
// Reader 3's pixels: the header's pixels through its colour table (indexed
// colours past the PLTE entries black), alpha from the alpha plane (255
// without one). Empty without pixels.
Rgba ResolveReader3(const SpPngImageCore& image);
// Reader 2's pixels: through the colour table (entries past its end are
// black), alpha from 32-bit pixels (255 otherwise).
Rgba ResolveReader2(const DibImage& image);

// Loads bytes with reader 3 (which raises nothing of its own).
void LoadReader3(SpPngImageCore& image, std::string_view bytes);
// Loads bytes with reader 1 / reader 2.
void LoadReader1(PngImageCore& image, std::string_view bytes);
void LoadReader2(DibImage& image, std::string_view bytes, PngGraphicReader* reader = nullptr);

// Saves the image with reader 1's encoder.
std::string SaveReader1(PngImageCore& image);

// The bytes of the generated fixture called name (fails the test when there
// is none).
std::string_view FixtureBytes(const char* name);

// The chunks of a PNG file: type and data, in order (no checks).
struct RawChunk {
    std::string type;
    std::string data;
};
std::vector<RawChunk> SplitChunks(std::string_view png);

// A PNG file made here: the signature, IHDR, the chunks given, one IDAT of
// the rows (raw samples, each row filtered with type 0) and IEND.
std::string MakePng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
                    const std::vector<std::string>& rows, const std::vector<RawChunk>& chunks = {});
