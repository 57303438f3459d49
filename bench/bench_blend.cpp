// bench_blend: the graphics unit's blending and resampling.
//
// `bench_blend time` prints two lines:
//   blend CX RAW: cxAlphaBlend of a 256 x 256 32-bit picture with soft alpha
//     onto a 1000 x 600 DIB section 1,000 times (the system path), and the
//     same 1,000 AlphaBlend calls on the same bitmaps; best of 7, in turns;
//   resample DW DH MS: ResampleBitmap with the Lanczos resampler of the
//     2000 x 1200 picture to DW x DH, best of 5.
// `bench_blend make DIR` writes that picture (picture.bmp) and a 1 x 1 one
// (pixel.bmp) for the reference tool.
#include "platform/graphics/graphics.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/foundation_units.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kDestWidth = 1000, kDestHeight = 600, kSource = 256, kBlends = 1000;
constexpr int kPictureWidth = 2000, kPictureHeight = 1200;

// Returns wall-clock milliseconds for one call of run. steady_clock cannot be set back, so the
// difference is never negative.
double Time(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// Premultiplied pixels whose alpha falls off towards the edges.
std::unique_ptr<TBitmap> MakeBlendSource() {
    TdxPixels pixels(kSource * kSource);
    for (int y = 0; y < kSource; ++y)
        for (int x = 0; x < kSource; ++x) {
            // Distance to the nearest border: 0 on the outermost pixels, 127 in the middle. Alpha
            // grows by 4 per pixel and is capped at 255 from 64 pixels inwards. At x = 10, y = 100
            // the distance is 10 and alpha 40.
            const int edge = std::min(std::min(x, y), std::min(kSource - 1 - x, kSource - 1 - y));
            const std::uint32_t a = static_cast<std::uint32_t>(std::min(255, edge * 4));
            // Each colour channel is scaled by alpha and so never exceeds it, as AC_SRC_ALPHA
            // requires. With alpha 40 at x = 10, y = 100, red is 40 * 10 / 256 = 1, green 15 and
            // blue 20.
            pixels[static_cast<std::size_t>(y * kSource + x)] =
                a << 24 | (a * static_cast<std::uint32_t>(x) / kSource) << 16 | (a * static_cast<std::uint32_t>(y) / kSource) << 8 | a / 2;
        }
    std::unique_ptr<TBitmap> bitmap = CreateSizedBitmap(kSource, kSource, pf32bit);
    WriteBitmapPixels(bitmap.get(), pixels, true);
    return bitmap;
}

// An opaque picture with gradients and fine stripes, top row first.
TdxPixels MakePicturePixels(int width, int height) {
    TdxPixels pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // max(1, ...) keeps a picture one pixel wide or high from dividing by zero; its
            // gradient is then 0.
            const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1));
            const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / std::max(1, height - 1));
            // Cells of 3 x 5 pixels alternate between 220 and 30, which puts hard edges next to
            // the smooth red and green gradients.
            const std::uint32_t b = ((x / 3 + y / 5) % 2) ? 220u : 30u;
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                0xFF000000u | r << 16 | g << 8 | b;
        }
    return pixels;
}

bool WriteBmp(const std::string& path, int width, int height) {
    const TdxPixels pixels = MakePicturePixels(width, height);
    // BMP rows are padded to a multiple of four bytes: width 1 gives 3 bytes rounded up to 4,
    // width 2000 gives 6000 with no padding.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;  // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    file.bfType = 0x4D42;
    // A 24-bit BMP has no colour table here, so the pixels follow the two headers directly.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&info, sizeof(info), 1, out);
    // Zero-filled once; the loop below overwrites only the first width * 3 bytes, so the padding
    // stays zero in every row.
    std::string row(static_cast<std::size_t>(stride), '\0');
    // The pixels are stored top row first and a positive biHeight means bottom row first, hence
    // the backward walk.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // The file wants blue, green, red; the alpha byte is dropped.
            row[static_cast<std::size_t>(x * 3)] = static_cast<char>(p & 0xFF);
            row[static_cast<std::size_t>(x * 3 + 1)] = static_cast<char>(p >> 8 & 0xFF);
            row[static_cast<std::size_t>(x * 3 + 2)] = static_cast<char>(p >> 16 & 0xFF);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0;
}

// Spreads the blends over the surface, the same sequence for both paths. The remainders keep x
// below 744 and y below 344, so the 256-pixel square always lies inside the destination and
// nothing is clipped. For i = 30, x = 1110 % 744 = 366 and y = 1590 % 344 = 214.
TRect Position(int i) {
    const int x = i * 37 % (kDestWidth - kSource), y = i * 53 % (kDestHeight - kSource);
    return TRect{x, y, x + kSource, y + kSource};
}

void TimeBlends() {
    BITMAPINFO info{};
    InitBitmapInfoHeader(info.bmiHeader, kDestWidth, kDestHeight, true);
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, dib);
    const std::unique_ptr<TBitmap> source = MakeBlendSource();
    const HDC sourceDC = source->Canvas()->Handle();
    const TRect all{0, 0, kSource, kSource};
    // The constant 200 multiplies the alpha of each pixel: 255 acts as 200, 40 as about 31. It
    // must equal the 200 passed to cxAlphaBlend, or the two timings compare different work.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
    double unit = 1e300, raw = 1e300;
    // Taking turns exposes both paths to the same changes in machine load, and the minimum
    // discards disturbed runs.
    for (int run = 0; run < 7; ++run) {
        unit = std::min(unit, Time([&] {
            for (int i = 0; i < kBlends; ++i) cxAlphaBlend(dc, sourceDC, Position(i), all, 200, false);
        }));
        raw = std::min(raw, Time([&] {
            for (int i = 0; i < kBlends; ++i) {
                const TRect r = Position(i);
                AlphaBlend(dc, r.left, r.top, kSource, kSource, sourceDC, 0, 0, kSource, kSource, blend);
            }
        }));
    }
    // The DIB has to leave the DC before it is deleted, since GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
    // Milliseconds per 1,000 blends, which reads equally as microseconds per blend.
    std::printf("blend %.2f %.2f\n", unit, raw);
}

// Both bitmaps are made before the clock starts, so only the resampling is timed, and all five
// runs write into the same destination.
void TimeResample(int width, int height) {
    std::unique_ptr<TBitmap> picture = CreateSizedBitmap(kPictureWidth, kPictureHeight, pf32bit);
    WriteBitmapPixels(picture.get(), MakePicturePixels(kPictureWidth, kPictureHeight), true);
    std::unique_ptr<TBitmap> dest = CreateSizedBitmap(width, height, pf32bit);
    double best = 1e300;
    for (int run = 0; run < 5; ++run) best = std::min(best, Time([&] { ResampleBitmap(picture.get(), dest.get(), true); }));
    std::printf("resample %d %d %.2f\n", width, height, best);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
        const std::string dir = argv[2];
        // Succeeds only if both files are written; a failure on the first skips the second. DIR
        // must exist, as fopen creates no directories.
        return WriteBmp(dir + "/picture.bmp", kPictureWidth, kPictureHeight) && WriteBmp(dir + "/pixel.bmp", 1, 1) ? 0 : 1;
    }
    if (argc != 2 || std::strcmp(argv[1], "time") != 0) {
        std::fprintf(stderr, "usage: bench_blend time | make DIR\n");
        return 2;
    }
    // The bitmaps live inside the timing functions, so they are released before FinishFoundation
    // runs.
    StartFoundation();
    TimeBlends();
    // One reduction to half size and one enlargement by 1.5, both keeping the picture's 5:3 shape.
    TimeResample(1000, 600);
    TimeResample(3000, 1800);
    FinishFoundation();
    return 0;
}
