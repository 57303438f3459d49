// PNG files made by make_png_fixtures.py, each with what each of the PNG
// readers must make of it: an error (class and message) or a picture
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

// The third reader (the skin library's PNG image), which never raises: kind
// 0 when the image stays empty, 1 when it keeps a header without pixels, 2
// when it has pixels (rows it did not reach zero; indexed colours past the
// PLTE black). chunks is the number of chunks it keeps.
struct Reader3Expectation {
    int kind;
    std::uint32_t chunks;
    PngPixels pixels;
};

struct PngFixture {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
    Reader1Expectation reader1;
    Reader2Expectation reader2;
    Reader3Expectation reader3;
};

extern const PngFixture kPngFixtures[];
extern const std::size_t kPngFixtureCount;
