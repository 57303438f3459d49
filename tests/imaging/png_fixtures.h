// PNG files made by make_png_fixtures.py, each with what each of the two
// PNG readers must make of it: an error (class and message) or a picture
// (size, bits per pixel, the colour and alpha of every pixel, transparency).
#pragma once

#include <cstddef>
#include <cstdint>

// Resolved pixels are red, green, blue, alpha bytes, rows from the top. Big
// pictures carry only the CRC-32 of those bytes (rgba is nullptr then).
struct PngPixels {
    std::uint32_t width;
    std::uint32_t height;
    int bitCount;
    const std::uint8_t* rgba;
    std::uint32_t rgbaCrc;
};

// The first reader (the PNG image object). error is the exception class,
// nullptr when the file loads. transparency: 0 opaque, 1 colour key, 2 alpha.
struct Reader1Expectation {
    const char* error;
    const wchar_t* message;
    PngPixels pixels;
    int transparency;
    std::uint32_t keyColour;
};

// The second reader (the picture-format reader). transparentColour is
// 0x1FFFFFFF when the picture has none.
struct Reader2Expectation {
    const char* error;
    const wchar_t* message;
    PngPixels pixels;
    std::uint32_t transparentColour;
};

struct PngFixture {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
    Reader1Expectation reader1;
    Reader2Expectation reader2;
};

extern const PngFixture kPngFixtures[];
extern const std::size_t kPngFixtureCount;
