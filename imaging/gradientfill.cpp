#include "imaging/gradientfill.h"

#include "platform/graphics/gdiholders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A colour walking from one colour toward another in n steps, each channel
// in 16.16 fixed point (64-bit, so no size can overflow it). Channels that
// walk past 0 or 255 read as 0 or 255.
class TColorWalk {
public:
    TColorWalk(COLORREF from, COLORREF to, std::int64_t n) {
        const int fromChannels[3] = {GetRValue(from), GetGValue(from), GetBValue(from)};
        const int toChannels[3] = {GetRValue(to), GetGValue(to), GetBValue(to)};
        for (int i = 0; i < 3; ++i) {
            value_[i] = std::int64_t{fromChannels[i]} << 16;
            step_[i] = n > 0 ? ((std::int64_t{toChannels[i]} << 16) - value_[i]) / n : 0;
        }
    }
    void Step() {
        for (int i = 0; i < 3; ++i) value_[i] += step_[i];
    }
    COLORREF Color() const {
        auto channel = [](std::int64_t v) { return static_cast<BYTE>(std::clamp<std::int64_t>(v >> 16, 0, 255)); };
        return RGB(channel(value_[0]), channel(value_[1]), channel(value_[2]));
    }

private:
    std::int64_t value_[3];
    std::int64_t step_[3];
};

// How many further steps a band takes at least before a colour change may
// end it: the colour count itself, or for counts above 8 the steps of one
// of count shares of divisor (255; 256 for the box layouts); minus one.
int BandSteps(std::uint8_t colorCount, int divisor) {
    int q = colorCount > 8 ? divisor / colorCount + 1 : colorCount;
    return std::max(q - 1, 0);
}

// Whether a band that began in first and took steps may take another.
bool BandGoesOn(const TColorWalk& walk, COLORREF first, int steps, int q) {
    return !(walk.Color() != first && steps > q);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    const TBrushHandle brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush.Get());
}

// Fills the bands of one gradient. A DC that draws on a 32-bit DIB section
// without clipping, mapping or moved origins (every bitmap BlendFill makes)
// gets its pixels written directly, as a brush per band costs far more than
// the band's pixels; any other DC gets a solid brush per band. Both give
// the same pixels: the colour with a zero top byte.
// The rows of a bitmap known to be such a DIB section, which spares the
// filler its questions to GDI (they cost more than a meter's whole fill).
struct TPixelRows {
    std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t rowStep = 0;
    int width = 0, height = 0;
};

class TBandFiller {
public:
    TBandFiller(HDC dc, const TPixelRows* rows) : dc_(dc) {
        if (rows) {
            GdiFlush();  // GDI's earlier drawing on the bitmap lands first
            firstRow_ = rows->firstRow;
            rowStep_ = rows->rowStep;
            width_ = rows->width;
            height_ = rows->height;
            return;
        }
        DIBSECTION dib{};
        HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
        if (bitmap == nullptr || GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib) return;
        if (dib.dsBm.bmBitsPixel != 32 || dib.dsBm.bmBits == nullptr || dib.dsBm.bmWidth <= 0) return;
        if (dib.dsBmih.biCompression == BI_BITFIELDS &&
            !(dib.dsBitfields[0] == 0xFF0000 && dib.dsBitfields[1] == 0xFF00 && dib.dsBitfields[2] == 0xFF))
            return;
        if (dib.dsBmih.biCompression != BI_RGB && dib.dsBmih.biCompression != BI_BITFIELDS) return;
        POINT viewport{}, window{};
        if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) != GM_COMPATIBLE || !GetViewportOrgEx(dc, &viewport) ||
            !GetWindowOrgEx(dc, &window) || viewport.x != 0 || viewport.y != 0 || window.x != 0 || window.y != 0)
            return;
        const TRegionHandle clip(CreateRectRgn(0, 0, 0, 0));
        if (GetClipRgn(dc, clip.Get()) != 0) return;
        GdiFlush();  // GDI's earlier drawing on the bitmap lands first
        width_ = dib.dsBm.bmWidth;
        height_ = dib.dsBm.bmHeight;
        const bool bottomUp = dib.dsBmih.biHeight > 0;
        auto* bits = static_cast<std::uint8_t*>(dib.dsBm.bmBits);
        const std::ptrdiff_t stride = dib.dsBm.bmWidthBytes;
        firstRow_ = bottomUp ? bits + (height_ - 1) * stride : bits;
        rowStep_ = bottomUp ? -stride : stride;
    }

    void Fill(RECT rect, COLORREF color) {
        if (firstRow_ == nullptr) {
            FillSolid(dc_, rect, color);
            return;
        }
        if (rect.left > rect.right) std::swap(rect.left, rect.right);
        if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
        const int left = std::max<int>(rect.left, 0), right = std::min<int>(rect.right, width_);
        const int top = std::max<int>(rect.top, 0), bottom = std::min<int>(rect.bottom, height_);
        if (left >= right || top >= bottom) return;
        const std::uint32_t pixel = (std::uint32_t{GetRValue(color)} << 16) | (std::uint32_t{GetGValue(color)} << 8) |
                                    GetBValue(color);
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(firstRow_ + y * rowStep_);
            std::fill(row + left, row + right, pixel);
        }
    }

private:
    HDC dc_;
    std::uint8_t* firstRow_ = nullptr;
    std::ptrdiff_t rowStep_ = 0;
    int width_ = 0, height_ = 0;
};

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF color) {
    const TBrushHandle brush(CreateSolidBrush(color));
    const TSelectObject select(dc, brush.Get());
    Polygon(dc, points, count);
}

// The rows of a 32-bit DIB section bitmap. (A scan line makes the bitmap a
// DIB section, so its DC is taken after this.)
TPixelRows RowsOf(TBitmap& bitmap) {
    auto* first = static_cast<std::uint8_t*>(bitmap.ScanLine(0));
    const std::ptrdiff_t step = bitmap.GetHeight() > 1 ? static_cast<std::uint8_t*>(bitmap.ScanLine(1)) - first
                                                       : std::ptrdiff_t{bitmap.ScanLineSize()};
    return {first, step, bitmap.GetWidth(), bitmap.GetHeight()};
}

// The 32-bit bitmap a fill is computed on, from (0, 0), and its rows. Making
// a bitmap and its DC costs far more than a meter's fill, so one bitmap is
// kept and reused (window thread only), grown to the largest fill up to
// kKeptPixels; a larger fill gets a bitmap of its own in own. Every layout
// paints each pixel of its width x height, so what an earlier fill left
// there never shows. Nothing but the fills draws on it, and they neither
// clip, map nor move its DC: the bands go straight into its rows.
TBitmap& WorkBitmap(int width, int height, std::unique_ptr<TBitmap>& own, TPixelRows& rows) {
    constexpr std::int64_t kKeptPixels = 1 << 20;
    static std::unique_ptr<TBitmap> kept;
    static TPixelRows keptRows;
    if (kept && width <= kept->GetWidth() && height <= kept->GetHeight()) {
        rows = keptRows;
        return *kept;
    }
    const int keptWidth = std::max(width, kept ? kept->GetWidth() : 0);
    const int keptHeight = std::max(height, kept ? kept->GetHeight() : 0);
    auto fresh = std::make_unique<TBitmap>();
    fresh->SetPixelFormat(pf32bit);
    if (std::int64_t{keptWidth} * keptHeight > kKeptPixels) {
        fresh->SetSize(width, height);
        own = std::move(fresh);
        rows = RowsOf(*own);
        return *own;
    }
    fresh->SetSize(keptWidth, keptHeight);
    kept = std::move(fresh);
    keptRows = rows = RowsOf(*kept);
    return *kept;
}

void BlendStripOn(HDC dc, const TPixelRows* rows, int x, int y, int size, COLORREF startColor, COLORREF stopColor,
                  std::uint8_t colorCount) {
    const bool alongX = x != 0;
    const int a = alongX ? x : y;
    const int q = BandSteps(colorCount, 255);
    TBandFiller filler(dc, rows);
    // One pass walks from position farEnd down to nearEnd - 1; each band
    // fills [new position, band start) in the colour it began with.
    auto pass = [&](COLORREF from, COLORREF to, int farEnd, int nearEnd) {
        TColorWalk walk(from, to, farEnd - nearEnd + 1);
        int position = farEnd;
        while (position >= nearEnd) {
            const int bandStart = position;
            const COLORREF first = walk.Color();
            int steps = 0;
            while (BandGoesOn(walk, first, steps, q) && position >= nearEnd) {
                --position;
                walk.Step();
                ++steps;
            }
            filler.Fill(alongX ? RECT{position, 0, bandStart, 8} : RECT{0, position, 8, bandStart}, first);
        }
    };
    pass(stopColor, startColor, a < 0 ? size : a + 1, 1);
    if (a > 0) pass(startColor, stopColor, size, a + 2);
}

void BlendBoxQuadrantOn(HDC dc, const TPixelRows* rows, int width, int height, int xInset, int yInset,
                        COLORREF startColor, COLORREF stopColor, std::uint8_t colorCount) {
    if (startColor == stopColor || width <= 4 || height <= 4) {
        FillSolid(dc, RECT{0, 0, width + 1, height + 1}, startColor);
        return;
    }
    const int hx = (width - 1) >> 1, hy = (height - 1) >> 1;
    const std::int64_t ax = hx - xInset, ay = hy - yInset;
    const std::int64_t n = std::max(ax, ay) + 1;
    const int q = BandSteps(colorCount, 256);
    TColorWalk walk(stopColor, startColor, n);
    TBandFiller filler(dc, rows);
    // The corner moves from (ax, ay) toward (0, 0) in 16.16 fixed point;
    // (px, py) is the corner where the previous band ended, first the
    // centre of the picture.
    std::int64_t x = ax << 16, y = ay << 16;
    const std::int64_t dx = (ax << 16) / n, dy = (ay << 16) / n;
    int px = hx + 1, py = hy + 1;
    // Draws the band between the previous corner and (cx, cy): the rows
    // above the previous corner, then the columns left of it. A corner past
    // an edge is held at 0, so a band that crosses the edge still reaches
    // it and no ring is left unpainted.
    auto drawBand = [&](COLORREF color) {
        const int cx = std::max(static_cast<int>(x >> 16), 0), cy = std::max(static_cast<int>(y >> 16), 0);
        if (cy != py) filler.Fill(RECT{cx, cy, hx + 1, py}, color);
        if (cx != px) filler.Fill(RECT{cx, py, px, hy + 1}, color);
        px = cx;
        py = cy;
    };
    // Every step moves the corner toward (0, 0) by at least one unit of
    // 1/65536 on the longer side, so the walk reaches (0, 0) well within
    // 2n + 2 steps for any picture narrower than 65536 x n; the bound only
    // stops a walk on a picture too wide for 16.16 steps.
    const std::int64_t maxSteps = 2 * n + 2;
    std::int64_t taken = 0;
    auto walkEnded = [&] { return (x < 0 && y < 0) || taken > maxSteps; };
    while (!walkEnded()) {
        const COLORREF first = walk.Color();
        int steps = 0;
        while (BandGoesOn(walk, first, steps, q) && !walkEnded()) {
            x -= dx;
            y -= dy;
            walk.Step();
            ++steps;
            ++taken;
        }
        drawBand(first);
    }
}

}  // namespace

void BlendStrip(HDC dc, int x, int y, int size, COLORREF startColor, COLORREF stopColor,
                std::uint8_t colorCount) {
    BlendStripOn(dc, nullptr, x, y, size, startColor, stopColor, colorCount);
}

void BlendBoxQuadrant(HDC dc, int width, int height, int xInset, int yInset, COLORREF startColor,
                      COLORREF stopColor, std::uint8_t colorCount) {
    BlendBoxQuadrantOn(dc, nullptr, width, height, xInset, yInset, startColor, stopColor, colorCount);
}

void BlendDiagonal(HDC dc, int width, int height, COLORREF startColor, COLORREF stopColor,
                   std::uint8_t colorCount) {
    const bool up = width > 0;
    const std::int64_t a = std::abs(static_cast<std::int64_t>(width)), h = height;
    const int x0 = up ? 0 : static_cast<int>(a), x1 = up ? static_cast<int>(a) : 0;
    const std::int64_t n = static_cast<std::int64_t>(std::sqrt(static_cast<double>(a * a + h * h))) + 1;
    const std::int64_t half = std::max<std::int64_t>(n / 2, 1);
    TColorWalk walk(up ? startColor : stopColor, up ? stopColor : startColor, n);
    // (A step of at least 1/65536 down keeps a picture too wide for 16.16
    // steps from walking forever.)
    const std::int64_t dx = (up ? 1 : -1) * ((a << 16) / half), dy = std::max<std::int64_t>((h << 16) / half, 1);
    const int q = BandSteps(colorCount, 255);
    const int bottom = height;

    // The bands are polygons without outline.
    const TSelectObject pen(dc, GetStockObject(NULL_PEN));
    std::int64_t x = 0, y = 0;
    int px = 0, py = 0;
    // Takes the steps of one band; the colour it began with.
    auto band = [&] {
        const COLORREF first = walk.Color();
        int steps = 0;
        while (BandGoesOn(walk, first, steps, q) && y >= 0) {
            x += dx;
            y -= dy;
            walk.Step();
            ++steps;
        }
        return first;
    };

    // First sweep: band edges from the near side (x0, Y) to the bottom
    // (X, H), from the corner (x0, H) up to the diagonal (x0, 0)-(x1, H).
    x = std::int64_t{x0} << 16;
    y = h << 16;
    px = x0;
    py = bottom;
    for (;;) {
        const COLORREF color = band();
        if (y < 0) {
            const POINT last[] = {{x0, 0}, {x0, py}, {px, bottom}, {x1, bottom}};
            FillPolygon(dc, last, 4, color);
            break;
        }
        const int cx = static_cast<int>(x >> 16), cy = static_cast<int>(y >> 16);
        if (cy < py || cx != px) {
            const POINT points[] = {{x0, cy}, {x0, py}, {px, bottom}, {cx, bottom}};
            FillPolygon(dc, points, 4, color);
            py = cy;
            px = cx;
        }
    }

    // Second sweep, the colour going on: band edges from the top (X, 0) to
    // the far side (x1, Y), from the diagonal to the corner (x1, 0).
    x = std::int64_t{x0} << 16;
    y = h << 16;
    px = x0;
    py = bottom;
    for (;;) {
        const COLORREF color = band();
        if (y < 0) {
            const POINT last[] = {{px, 0}, {x1, 0}, {x1, py}};
            FillPolygon(dc, last, 3, color);
            break;
        }
        const int cx = static_cast<int>(x >> 16), cy = static_cast<int>(y >> 16);
        if (cx != px || cy < py) {
            const POINT points[] = {{cx, 0}, {px, 0}, {x1, py}, {x1, cy}};
            FillPolygon(dc, points, 4, color);
            px = cx;
            py = cy;
        }
    }
}

void ReplicateBlock(HDC dc, int x, int y, int totalWidth, int totalHeight, int blockWidth, int blockHeight,
                    DWORD rasterOp) {
    if (blockWidth <= 0 || blockHeight <= 0) return;
    int w = blockWidth, h = blockHeight;
    auto widthDone = [&] { return x + w >= totalWidth; };
    auto heightDone = [&] { return y + h >= totalHeight; };
    bool heightNext = !heightDone();
    while (!(widthDone() && heightDone())) {
        if (heightNext && !heightDone()) {
            const int copy = std::min(h, totalHeight - (y + h));
            BitBlt(dc, x, y + h, w, copy, dc, x, y, rasterOp);
            h += copy;
            heightNext = widthDone();
        } else if (!widthDone()) {
            const int copy = std::min(w, totalWidth - (x + w));
            BitBlt(dc, x + w, y, copy, h, dc, x, y, rasterOp);
            w += copy;
            heightNext = !heightDone();
        } else {
            heightNext = true;
        }
    }
}

void MirrorQuadrant(HDC dc, int x, int y, int width, int height, DWORD rasterOp) {
    const int hw = width >> 1, hh = height >> 1, odd = hw & 1;
    StretchBlt(dc, x, y + height - 1, hw + 1, -hh, dc, x, y, hw, hh, rasterOp);
    StretchBlt(dc, x + width - 1, y, -(hw + odd), height, dc, x, y, hw - odd, height, rasterOp);
}

void BlendFill(TCanvas* canvas, const TRect& bounds, TGradientDirection layout, TColor startColor,
               TColor stopColor, std::uint8_t colorCount) {
    const int w = std::abs(bounds.right - bounds.left), h = std::abs(bounds.bottom - bounds.top);
    if (w == 0 || h == 0) return;
    std::unique_ptr<TBitmap> own;
    TPixelRows rows;
    TBitmap& bitmap = WorkBitmap(w, h, own, rows);
    HDC dc = bitmap.Canvas()->Handle();
    const COLORREF start = ColorToRGB(startColor), stop = ColorToRGB(stopColor);
    switch (layout) {
        case gdDiagonalUp:
        case gdDiagonalDown:
            if (start == stop) FillSolid(dc, RECT{0, 0, w, h}, start);
            else BlendDiagonal(dc, layout == gdDiagonalUp ? w : -w, h, start, stop, colorCount);
            break;
        case gdHorizontalEnd:
            BlendStripOn(dc, &rows, 0, -1, h, start, stop, colorCount);
            ReplicateBlock(dc, 0, 0, w, h, 8, h, SRCCOPY);
            break;
        case gdHorizontalCenter:
            BlendStripOn(dc, &rows, 0, h / 2, h, start, stop, colorCount);
            ReplicateBlock(dc, 0, 0, w, h, 8, h, SRCCOPY);
            break;
        case gdVerticalEnd:
            BlendStripOn(dc, &rows, -1, 0, w, start, stop, colorCount);
            ReplicateBlock(dc, 0, 0, w, h, w, 8, SRCCOPY);
            break;
        case gdVerticalCenter:
            BlendStripOn(dc, &rows, w / 2, 0, w, start, stop, colorCount);
            ReplicateBlock(dc, 0, 0, w, h, w, 8, SRCCOPY);
            break;
        case gdHorizontalBox:
            FillSolid(dc, RECT{0, 0, w, h}, start);
            BlendBoxQuadrantOn(dc, &rows, w, h, w >> 2, 0, start, stop, colorCount);
            MirrorQuadrant(dc, 0, 0, w, h, SRCCOPY);
            break;
        case gdVerticalBox:
            BlendBoxQuadrantOn(dc, &rows, w, h, 0, h >> 2, start, stop, colorCount);
            MirrorQuadrant(dc, 0, 0, w, h, SRCCOPY);
            break;
        case gdSquareBox:
            FillSolid(dc, RECT{0, 0, w, h}, start);
            BlendBoxQuadrantOn(dc, &rows, w, h, 0, 0, start, stop, colorCount);
            MirrorQuadrant(dc, 0, 0, w, h, SRCCOPY);
            break;
        case gdBigSquareBox:
            BlendBoxQuadrantOn(dc, &rows, w, h, w >> 2, h >> 2, start, stop, colorCount);
            MirrorQuadrant(dc, 0, 0, w, h, SRCCOPY);
            break;
    }
    canvas->CopyRect(Bounds(bounds.left, bounds.top, w, h), bitmap.Canvas(), Rect(0, 0, w, h));
}

void FlipBitmapVertically(TBitmap* bitmap) {
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    if (w == 0 || h == 0) return;
    TBitmap copy;
    copy.Assign(bitmap);
    HDC source = bitmap->Canvas()->Handle(), target = copy.Canvas()->Handle();
    for (int row = 0; row < h; ++row) BitBlt(target, 0, h - 1 - row, w, 1, source, 0, row, SRCCOPY);
    bitmap->Assign(&copy);
}
