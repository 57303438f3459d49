// Drawing through the graphics classes against the same work in raw GDI
// calls, on the same 1000 x 600 32-bit DIB section, strings and font:
// 10,000 small rectangles filled and framed in eight colours, and 10,000
// short texts. Prints the best of five runs of each, their ratios and whether
// the goals are met: at most 1.15 x raw GDI for the rectangles, at most 1.1
// for all the drawing.
//
// Then the level meters' drawing: the gradient fill (top to bottom, red to
// green) of a meter's 7 x 246 and of a 1000 x 600 rectangle, and a meter's
// whole paint at 52 %, each beside msimg32's GradientFill of the same
// rectangle and colours (for the paint: the filled part's gradient and the
// empty part's black fill). Goal: at most 1.5 x GradientFill for the fills,
// each timed as the best of nine runs, run in turn with GradientFill's.
#include "bench/drawbench.h"
#include "imaging/RzPrgres.h"
#include "imaging/gradientfill.h"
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

using drawbench::BestOf5;
using drawbench::Texts;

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

    // --- The level meters ---
    const TColor top = MakeColor(255, 13, 20), bottom = MakeColor(0, 120, 20);
    auto gradientFill = [dc](const TRect& r, TColor from, TColor to) {
        auto channel = [](std::uint8_t v) { return static_cast<COLOR16>(v << 8); };
        TRIVERTEX vertices[2] = {
            {r.left, r.top, channel(ColorRed(from)), channel(ColorGreen(from)), channel(ColorBlue(from)), 0},
            {r.right, r.bottom, channel(ColorRed(to)), channel(ColorGreen(to)), channel(ColorBlue(to)), 0}};
        GRADIENT_RECT rect{0, 1};
        GradientFill(dc, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_V);
    };
    struct FillCase {
        const char* name;
        TRect rect;
        int repeats;
    } fills[] = {{"meter 7 x 246", Rect(0, 0, 7, 246), 2000}, {"1000 x 600", Rect(0, 0, 1000, 600), 20}};
    for (const FillCase& f : fills) {
        const auto [ours, system] = drawbench::BestOfPaired(
            [&] {
                for (int i = 0; i < f.repeats; ++i) BlendFill(canvas, f.rect, gdHorizontalEnd, top, bottom, 1);
            },
            [&] {
                for (int i = 0; i < f.repeats; ++i) gradientFill(f.rect, top, bottom);
            });
        const double ratio = ours / system;
        std::printf("graphics: gradient fill %s x %d: BlendFill %.2f ms, GradientFill %.2f ms, ratio %.3f "
                    "(goal at most 1.5: %s)\n",
                    f.name, f.repeats, ours, system, ratio, verdict(ratio, 1.5));
    }

    // A meter as the main window has it, painted whole at 52 % (128 of 246
    // rows filled) into the surface.
    TRzProgressBar meter(nullptr);
    meter.SetBarStyle(bsGradient);
    meter.SetGradientDirection(gdHorizontalEnd);
    meter.SetBarColor(top);
    meter.SetBarColorStop(bottom);
    meter.SetBackColor(clBlack);
    meter.SetBackColorStop(clBlack);
    meter.SetBorderOuter(fsNone);
    meter.SetThemeAware(false);
    meter.SetShowPercent(false);
    meter.SetBounds(0, 0, 7, 246);
    meter.SetPercent(52);
    constexpr int kPaints = 2000;
    const double paint = BestOf5([&] {
        for (int i = 0; i < kPaints; ++i) meter.Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    });
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const double system = BestOf5([&] {
        for (int i = 0; i < kPaints; ++i) {
            gradientFill(Rect(0, 118, 7, 246), top, bottom);
            const RECT empty{0, 0, 7, 118};
            FillRect(dc, &empty, black);
        }
    });
    std::printf("graphics: meter paint at 52 %% x %d: progress bar %.2f ms, GradientFill and a black fill %.2f ms, "
                "ratio %.3f\n",
                kPaints, paint, system, paint / system);
    return 0;
}
