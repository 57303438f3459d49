// Glyph drawing against the same composition in raw GDI calls: a 16 x 16
// 32-bit alpha image of a TcxImageList drawn 10,000 times with its Draw
// (dmNormal) into a 1000 x 600 32-bit DIB section; the raw reference copies
// the background into a memory DC, blends the image onto it with AlphaBlend
// and copies the result back, which is the work done per glyph. Prints the
// best of nine runs of each, the two run in turn, and their ratio (goal at
// most 1.3), and, for information, ImageList_DrawEx (ILD_TRANSPARENT) of the
// same image: one system blit that composes nothing off screen.
#include "bench/drawbench.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxImageList.h"
#include "ui/foundation/foundation_units.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>

namespace {

constexpr int kWidth = 1000, kHeight = 600, kCount = 10000, kSize = 16;

TPoint PlaceOf(int i) { return {(i * 37) % (kWidth - kSize), (i * 53) % (kHeight - kSize)}; }

using drawbench::BestOf5;

}  // namespace

int main() {
    StartFoundation();
    {
        TBitmap surface;
        surface.SetPixelFormat(pf32bit);
        surface.SetSize(kWidth, kHeight);
        const HDC dc = surface.Canvas()->Handle();

        // A soft round image: premultiplied blue, alpha falling off outwards.
        TcxBitmap32 image(kSize, kSize);
        TdxPixels pixels(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
                const std::uint32_t a = d > 64 ? 0 : 255 - d * 3;
                pixels[static_cast<std::size_t>(y * kSize + x)] = a << 24 | a;
            }
        image.SetPixels(pixels);
        TcxImageList list(nullptr, kSize, kSize);
        list.Add(&image, nullptr);
        const HIMAGELIST handle = list.Handle();

        auto glyphs = [&] {
            for (int i = 0; i < kCount; ++i) {
                const TPoint p = PlaceOf(i);
                const TRect r = Bounds(p.x, p.y, kSize, kSize);
                list.Draw(surface.Canvas(), r, 0);
            }
        };

        // Raw GDI: the image in a memory DC once, a scratch DC for the
        // composition.
        const HDC imageDC = CreateCompatibleDC(dc);
        const HGDIOBJ oldImage = SelectObject(imageDC, image.ReleaseHandle());
        const HDC scratchDC = CreateCompatibleDC(dc);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kSize, kSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP scratch = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ oldScratch = SelectObject(scratchDC, scratch);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        auto raw = [&] {
            for (int i = 0; i < kCount; ++i) {
                const TPoint p = PlaceOf(i);
                BitBlt(scratchDC, 0, 0, kSize, kSize, dc, p.x, p.y, SRCCOPY);
                AlphaBlend(scratchDC, 0, 0, kSize, kSize, imageDC, 0, 0, kSize, kSize, blend);
                BitBlt(dc, p.x, p.y, kSize, kSize, scratchDC, 0, 0, SRCCOPY);
            }
        };
        auto system = [&] {
            for (int i = 0; i < kCount; ++i) {
                const TPoint p = PlaceOf(i);
                ImageList_DrawEx(handle, 0, dc, p.x, p.y, kSize, kSize, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
            }
        };

        const auto [g, r] = drawbench::BestOfPaired(glyphs, raw);
        const double s = BestOf5(system);
        DeleteObject(SelectObject(scratchDC, oldScratch));
        DeleteDC(scratchDC);
        DeleteObject(SelectObject(imageDC, oldImage));
        DeleteDC(imageDC);

        const double ratio = g / r;
        std::printf("glyphs: %d 16 x 16 alpha images: TcxImageList.Draw %.2f ms, raw GDI composition %.2f ms, "
                    "ratio %.3f (goal at most 1.3: %s); ImageList_DrawEx alone %.2f ms\n",
                    kCount, g, r, ratio, ratio <= 1.3 ? "met" : "NOT MET", s);
    }
    FinishFoundation();
    return 0;
}
