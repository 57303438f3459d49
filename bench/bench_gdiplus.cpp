// bench_gdiplus: times drawing a 48 x 48 PNG picture with alpha through the
// GDI+ picture classes beside the bare GDI+ calls.
//
// Both routes draw the same decoded image 10,000 times into a 1000 x 600
// 32-bit DIB section, at positions spread over it: once as a TdxPNGImage
// drawn by the class library's canvas (TCanvas::Draw, which goes through the
// shared GDI+ paint canvas), once with GdipCreateFromHDC, GdipDrawImageRectI
// and GdipDeleteGraphics for every draw. Best of 7 runs each, taken in turns;
// prints both
// times, the ratio and whether it meets the goal of at most 1.1.
#include "platform/graphics/graphics.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/foundation_units.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kPicture = 48;
constexpr int kDraws = 10000;
constexpr int kRuns = 7;

double Time(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// The best of kRuns runs of each, taken in turns, so that a busy machine
// slows both alike.
void BestOfBoth(const std::function<void()>& first, const std::function<void()>& second, double& firstBest,
                double& secondBest) {
    firstBest = secondBest = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        firstBest = std::min(firstBest, Time(first));
        secondBest = std::min(secondBest, Time(second));
    }
}

TPoint Position(int i) { return Point(i * 37 % (kWidth - kPicture), i * 53 % (kHeight - kPicture)); }

// A 48 x 48 PNG with soft alpha edges, made through GDI+'s own encoder.
void MakePicture(TdxPNGImage& picture) {
    TdxPixels pixels(kPicture * kPicture);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            const int edge = std::min(std::min(x, y), std::min(kPicture - 1 - x, kPicture - 1 - y));
            const std::uint32_t alpha = static_cast<std::uint32_t>(std::min(255, edge * 32));
            const std::uint32_t red = alpha * static_cast<std::uint32_t>(x) / kPicture;
            const std::uint32_t green = alpha * static_cast<std::uint32_t>(y) / kPicture;
            pixels[static_cast<std::size_t>(y * kPicture + x)] = alpha << 24 | red << 16 | green << 8 | alpha / 2;
        }
    TdxGPImage source(kPicture, kPicture, pixels, true);
    TMemoryStream png;
    source.EncodeToStream(&png, TdxImageFormat::Png);
    png.SetPosition(0);
    picture.LoadFromStream(&png);
}

}  // namespace

int main() {
    StartFoundation();
    if (!GdiPlusAvailable()) {
        std::fprintf(stderr, "bench_gdiplus: GDI+ is not available\n");
        return 1;
    }
    BITMAPINFO info{};
    InitBitmapInfoHeader(info.bmiHeader, kWidth, kHeight, true);
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, dib);
    double classes = 0, flat = 0;
    {
        TdxPNGImage picture;
        MakePicture(picture);
        TCanvas canvas;
        canvas.SetHandle(dc);
        picture.Width();  // decoded once, before either route runs
        Gdiplus::GpImage* image = picture.ObtainGpImage();
        BestOfBoth(
            [&] {
                for (int i = 0; i < kDraws; ++i) {
                    const TPoint at = Position(i);
                    canvas.Draw(at.x, at.y, &picture);
                }
            },
            [&] {
                for (int i = 0; i < kDraws; ++i) {
                    const TPoint at = Position(i);
                    Gdiplus::GpGraphics* graphics = nullptr;
                    GdiPlus.GdipCreateFromHDC(dc, &graphics);
                    GdiPlus.GdipDrawImageRectI(graphics, image, at.x, at.y, kPicture, kPicture);
                    GdiPlus.GdipDeleteGraphics(graphics);
                }
            },
            classes, flat);
        canvas.SetHandle(nullptr);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
    FinishFoundation();

    const double ratio = classes / std::max(flat, 0.01);
    std::printf("A 48 x 48 PNG with alpha drawn %d times into 1000 x 600, best of %d, milliseconds.\n", kDraws, kRuns);
    std::printf("%-44s %9.2f\n", "TdxPNGImage on the class library's canvas", classes);
    std::printf("%-44s %9.2f\n", "GDI+ flat calls, same decoded image", flat);
    std::printf("%-44s %9.2f  %s\n", "ratio", ratio, ratio > 1.1 ? "NOT MET (goal <= 1.1)" : "met (goal <= 1.1)");
    return 0;
}
