// The control library's canvas against the same work in raw GDI calls, on
// the same 1000 x 600 32-bit DIB section, strings and font: 10,000 small
// rectangles filled (FillRect with a colour) and framed (DrawFrame) in eight
// colours, and 10,000 short texts (DrawText, one line at the top-left of
// their rectangle). Prints the best of five runs of each, the ratios and
// whether the goal is met: at most 1.1 x raw GDI.
//
// The raw texts do the canvas's work: each text is measured
// (GetTextExtentPoint32W) to learn whether it fits its rectangle, and drawn
// with ExtTextOutW, clipped only when it does not fit. The time of
// ExtTextOutW alone is printed beside it for comparison.
#include "bench/drawbench.h"
#include "platform/graphics/graphics.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/foundation_units.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1000, kHeight = 600, kCount = 10000;
constexpr TColor kColors[8] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia, clNavy, clTeal};

TRect RectOf(int i) {
    const int x = (i * 37) % (kWidth - 60), y = (i * 53) % (kHeight - 16);
    return TRect{x, y, x + 56, y + 14};
}

using drawbench::BestOf5;
using drawbench::Texts;

}  // namespace

int main() {
    StartFoundation();
    {
        TBitmap surface;
        surface.SetPixelFormat(pf32bit);
        surface.SetSize(kWidth, kHeight);
        TCanvas* native = surface.Canvas();
        native->Font()->SetName(L"Tahoma");
        native->Font()->SetHeight(-11);
        TcxCanvas canvas(native);
        const std::vector<std::wstring> texts = Texts();

        auto canvasRects = [&] {
            for (int i = 0; i < kCount; ++i) {
                const TRect r = RectOf(i);
                canvas.FillRect(r, kColors[i % 8]);
                canvas.DrawFrame(r, kColors[(i + 3) % 8]);
            }
        };
        auto canvasTexts = [&] {
            canvas.GetBrush()->SetStyle(bsClear);
            for (int i = 0; i < kCount; ++i)
                canvas.DrawText(texts[i % texts.size()], RectOf(i), tfSingleLine | tfLeft | tfTop);
            canvas.GetBrush()->SetStyle(bsSolid);
        };

        // Raw GDI on the same DC, with the same font and one brush per
        // colour made beforehand.
        const HDC dc = canvas.GetHandle();
        const HFONT font = native->Font()->Handle();
        std::vector<HBRUSH> brushes;
        for (TColor c : kColors) brushes.push_back(CreateSolidBrush(c));
        auto rawRects = [&] {
            for (int i = 0; i < kCount; ++i) {
                const TRect r = RectOf(i);
                FillRect(dc, &r, brushes[i % 8]);
                FrameRect(dc, &r, brushes[(i + 3) % 8]);
            }
        };
        auto rawTexts = [&](bool measure) {
            const HGDIOBJ old = SelectObject(dc, font);
            const int mode = SetBkMode(dc, TRANSPARENT);
            for (int i = 0; i < kCount; ++i) {
                const TRect r = RectOf(i);
                const std::wstring& t = texts[i % texts.size()];
                UINT options = ETO_CLIPPED;
                if (measure) {
                    SIZE size{};
                    GetTextExtentPoint32W(dc, t.data(), static_cast<int>(t.size()), &size);
                    if (size.cx <= r.right - r.left && size.cy <= r.bottom - r.top) options = 0;
                }
                ExtTextOutW(dc, r.left, r.top, options, &r, t.data(), static_cast<UINT>(t.size()), nullptr);
            }
            SetBkMode(dc, mode);
            SelectObject(dc, old);
        };

        const double cr = BestOf5(canvasRects), rr = BestOf5(rawRects);
        const double ct = BestOf5(canvasTexts), rt = BestOf5([&] { rawTexts(true); });
        const double drawOnly = BestOf5([&] { rawTexts(false); });
        for (HBRUSH b : brushes) DeleteObject(b);

        auto verdict = [](double ratio) { return ratio <= 1.1 ? "met" : "NOT MET"; };
        const double rects = cr / rr, textRatio = ct / rt, all = (cr + ct) / (rr + rt);
        std::printf("canvas: %d rectangles filled and framed: TcxCanvas %.2f ms, raw GDI %.2f ms, ratio %.3f\n", kCount,
                    cr, rr, rects);
        std::printf("canvas: %d texts: TcxCanvas %.2f ms, raw GDI (measured and drawn) %.2f ms, ratio %.3f; "
                    "ExtTextOutW alone %.2f ms, ratio %.3f\n",
                    kCount, ct, rt, textRatio, drawOnly, ct / drawOnly);
        std::printf("canvas: all: TcxCanvas %.2f ms, raw GDI %.2f ms, ratio %.3f (goal at most 1.1: %s)\n", cr + ct,
                    rr + rt, all, verdict(all));
    }
    FinishFoundation();
    return 0;
}
