// bench_skin: times the skin bitmaps' blends.
//
//   bench_skin make FOLDER   writes the benchmark's pictures into FOLDER
//   bench_skin time FOLDER   times the blends on them, best of 5
//
// The pictures: a.bmp and b.bmp, 1000 x 600 24-bit (smooth shading), and
// a1.bmp and b1.bmp, their 1 x 1 counterparts for timing a tool's start-up.
//
// "time" prints two lines:
//
//   blend SKIN_MS ALPHABLEND_MS FRESH_MEMORY_MS
//   blendwith MS
//
// blend: a 1000 x 600 TspBitmap in alpha mode (a.bmp with an alpha ramp,
// premultiplied) drawn onto a 1000 x 600 device context (a 32-bit DIB
// section's memory DC holding b.bmp), beside msimg32's AlphaBlend of the
// same premultiplied pixels onto the same context; FRESH_MEMORY_MS is what
// making and first writing a temporary skin bitmap of that size costs, which
// the skin route pays on its first draw of a size only (it keeps that
// bitmap for the next draws of the size). blendwith:
// TspEffectBmp.BlendWith (K = 0.5) of a.bmp with b.bmp. bench/skin.sh runs
// it beside ImageMagick's blend of the same two pictures.
#include "skin/skin_units.h"
#include "skin/speffbmp.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/sysutils.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kRuns = 5;

double BestOf(const std::function<void()>& prepare, const std::function<void()>& run) {
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void WritePicture(const std::wstring& file, int width, int height, int seed) {
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(bitmap.ScanLine(y));
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>((x * 255 / kWidth + seed) & 255);
            row[3 * x + 1] = static_cast<std::uint8_t>((y * 255 / kHeight + 2 * seed) & 255);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) * 127 / (kWidth + kHeight) + 3 * seed) & 255);
        }
    }
    bitmap.SaveToFile(file);
}

int Make(const std::wstring& folder) {
    WritePicture(folder + L"\\a.bmp", kWidth, kHeight, 17);
    WritePicture(folder + L"\\b.bmp", kWidth, kHeight, 101);
    WritePicture(folder + L"\\a1.bmp", 1, 1, 17);
    WritePicture(folder + L"\\b1.bmp", 1, 1, 101);
    std::printf("made the pictures\n");
    return 0;
}

int Time(const std::wstring& folder) {
    TBitmap a, b;
    a.LoadFromFile(folder + L"\\a.bmp");
    b.LoadFromFile(folder + L"\\b.bmp");

    // The source: a.bmp with alpha growing left to right, every fifth
    // column opaque and every seventh clear, premultiplied.
    TspBitmap source;
    source.Assign(&a);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t alpha = x % 5 == 0 ? 255 : x % 7 == 0 ? 0 : x * 255 / kWidth;
            std::uint32_t* p = source.PixelAddress(x, y);
            *p = (*p & 0xFFFFFFu) | alpha << 24;
        }
    PremultiplyAlpha(&source);
    source.SetAlphaBlend(true);

    // The device context: b.bmp in a 32-bit DIB section of its own, made
    // again before every run.
    TBitmap target(kWidth, kHeight, pf32bit);
    TBitmap background(kWidth, kHeight, pf32bit);
    background.Canvas()->Draw(0, 0, &b);
    const auto reset = [&] {
        BitBlt(target.Canvas()->Handle(), 0, 0, kWidth, kHeight, background.Canvas()->Handle(), 0, 0, SRCCOPY);
        GdiFlush();
    };
    const HDC dc = target.Canvas()->Handle();
    const double skin = BestOf(reset, [&] {
        source.Draw(dc, 0, 0);
        GdiFlush();
    });
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const double alphaBlend = BestOf(reset, [&] {
        AlphaBlend(dc, 0, 0, kWidth, kHeight, source.DC(), 0, 0, kWidth, kHeight, blend);
        GdiFlush();
    });
    // What the skin bitmap's route spends on the fresh pixel memory of its
    // temporary bitmap alone, on the first draw of a size: a section of that
    // size made and written once per page.
    const double freshMemory = BestOf([] {}, [] {
        TspBitmap temp;
        temp.SetSize(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) *temp.PixelAddress(0, y) = 0;
    });
    std::printf("blend %.2f %.2f %.2f\n", skin, alphaBlend, freshMemory);

    std::unique_ptr<TspEffectBmp> own;
    const TspEffectBmp other(b.Handle());
    const double blendWith = BestOf([&] { own = std::make_unique<TspEffectBmp>(a.Handle()); },
                                    [&] { own->BlendWith(const_cast<TspEffectBmp*>(&other), 0.5); });
    std::printf("blendwith %.2f\n", blendWith);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_skin make FOLDER | time FOLDER\n");
        return 2;
    }
    StartSkin();
    int result = 2;
    try {
        const std::wstring command = argv[1];
        if (command == L"make") result = Make(argv[2]);
        if (command == L"time") result = Time(argv[2]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_skin: %s\n", e.what());
        result = 1;
    }
    FinishSkin();
    return result;
}
