// Drawing through the graphics classes against the same work in raw GDI
// calls, on the same 1000 x 600 32-bit DIB section, strings and font:
// 10,000 small rectangles filled and framed in eight colours, and 10,000
// short texts. Prints the best of five runs of each, their ratios and whether
// the goals are met: at most 1.15 x raw GDI for the rectangles, at most 1.1
// for all the drawing.
#include "platform/graphics/graphics.h"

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
    int x = (i * 37) % (kWidth - 20), y = (i * 53) % (kHeight - 12);
    return Rect(x, y, x + 16, y + 10);
}

std::vector<std::wstring> Texts() {
    std::vector<std::wstring> texts;
    for (int i = 0; i < 64; ++i) texts.push_back(L"0:0" + std::to_wstring(i % 10) + L"." + std::to_wstring(100 + i));
    return texts;
}

double BestOf5(const std::function<void()>& work) {
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        work();
        GdiFlush();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    TBitmap surface;
    surface.SetPixelFormat(pf32bit);
    surface.SetSize(kWidth, kHeight);
    TCanvas* canvas = surface.Canvas();
    canvas->Font()->SetName(L"Tahoma");
    canvas->Font()->SetHeight(-11);
    std::vector<std::wstring> texts = Texts();

    auto classesRects = [&] {
        for (int i = 0; i < kCount; ++i) {
            TRect r = RectOf(i);
            canvas->Brush()->SetColor(kColors[i % 8]);
            canvas->FillRect(r);
            canvas->Brush()->SetColor(kColors[(i + 3) % 8]);
            canvas->FrameRect(r);
        }
    };
    auto classesTexts = [&] {
        canvas->Brush()->SetStyle(bsClear);
        for (int i = 0; i < kCount; ++i) {
            TRect r = RectOf(i);
            canvas->TextOut(r.left, r.top, texts[i % texts.size()]);
        }
    };

    // Raw GDI on the same DC, with the same font and one brush per colour
    // made beforehand.
    HDC dc = canvas->Handle();
    HFONT font = canvas->Font()->Handle();
    std::vector<HBRUSH> brushes;
    for (TColor c : kColors) brushes.push_back(CreateSolidBrush(c));
    auto rawRects = [&] {
        for (int i = 0; i < kCount; ++i) {
            TRect r = RectOf(i);
            FillRect(dc, &r, brushes[i % 8]);
            FrameRect(dc, &r, brushes[(i + 3) % 8]);
        }
    };
    auto rawTexts = [&] {
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        for (int i = 0; i < kCount; ++i) {
            TRect r = RectOf(i);
            const std::wstring& t = texts[i % texts.size()];
            ExtTextOutW(dc, r.left, r.top, 0, nullptr, t.data(), static_cast<UINT>(t.size()), nullptr);
        }
        SelectObject(dc, old);
    };

    double cr = BestOf5(classesRects), rr = BestOf5(rawRects);
    double ct = BestOf5(classesTexts), rt = BestOf5(rawTexts);
    canvas->Brush()->SetStyle(bsSolid);
    for (HBRUSH b : brushes) DeleteObject(b);

    auto verdict = [](double ratio, double goal) { return ratio <= goal ? "met" : "NOT MET"; };
    const double rects = cr / rr, textsRatio = ct / rt, all = (cr + ct) / (rr + rt);
    std::printf("graphics: %d rectangles filled and framed: classes %.2f ms, raw GDI %.2f ms, ratio %.3f "
                "(goal at most 1.15: %s)\n",
                kCount, cr, rr, rects, verdict(rects, 1.15));
    std::printf("graphics: %d texts: classes %.2f ms, raw GDI %.2f ms, ratio %.3f\n", kCount, ct, rt, textsRatio);
    std::printf("graphics: all: classes %.2f ms, raw GDI %.2f ms, ratio %.3f (goal at most 1.1: %s)\n", cr + ct,
                rr + rt, all, verdict(all, 1.1));
    return 0;
}
