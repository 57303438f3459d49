#include "imaging/gradientfill.h"

#include "platform/graphics/gdiholders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

// The rows of a 32-bit DIB section that bands are written into directly,
// and the part of it that may be drawn on (the DC's clipping box).
struct TPixelRows {
    std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t rowStep = 0;
    int width = 0, height = 0;
    RECT clip{};
};

// Whether a section's rows, stride bytes apart from bits, are stored top row
// first. The system reports the height of such a section as positive too,
// so one pixel in the clipping box is asked for: its row, read from memory
// either way, tells (when both read the same, the one read top row first is
// changed for a moment). A box of one row in the middle is the same row
// either way.
bool StoredTopRowFirst(HDC dc, std::uint8_t* bits, std::ptrdiff_t stride, int height, const RECT& clip) {
    int y = clip.top;
    if (height - 1 - y == y) {
        if (clip.bottom - clip.top == 1) return true;
        ++y;
    }
    const int x = clip.left;
    auto* topFirst = reinterpret_cast<std::uint32_t*>(bits + y * stride) + x;
    const auto* bottomFirst = reinterpret_cast<const std::uint32_t*>(bits + (height - 1 - y) * stride) + x;
    auto asColor = [](std::uint32_t p) { return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF); };
    const std::uint32_t saved = *topFirst;
    if (asColor(saved) == asColor(*bottomFirst)) *topFirst = saved ^ 0xFF;
    const bool topRowFirst = GetPixel(dc, x, y) == asColor(*topFirst);
    *topFirst = saved;
    return topRowFirst;
}

// Whether dc draws on a 32-bit DIB section (BI_RGB or its bit fields) in
// device pixels, with no clipping but at most one rectangle: no mapping,
// world transform, moved origin or mirrored layout. Then rows is that
// section's, and the bands are written into its memory, as a brush per band
// or a copy of a picture made elsewhere costs far more than the band's
// pixels. Both ways give the same pixels: the colour with a zero top byte.
bool DirectRows(HDC dc, TPixelRows& rows) {
    DIBSECTION dib{};
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib) return false;
    if (dib.dsBm.bmBitsPixel != 32 || dib.dsBm.bmBits == nullptr || dib.dsBm.bmWidth <= 0) return false;
    if (dib.dsBmih.biCompression == BI_BITFIELDS &&
        !(dib.dsBitfields[0] == 0xFF0000 && dib.dsBitfields[1] == 0xFF00 && dib.dsBitfields[2] == 0xFF))
        return false;
    if (dib.dsBmih.biCompression != BI_RGB && dib.dsBmih.biCompression != BI_BITFIELDS) return false;
    POINT viewport{}, window{};
    if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) != GM_COMPATIBLE || GetLayout(dc) != 0 ||
        !GetViewportOrgEx(dc, &viewport) || !GetWindowOrgEx(dc, &window) || viewport.x != 0 || viewport.y != 0 ||
        window.x != 0 || window.y != 0)
        return false;
    RECT clip{};
    const int region = GetClipBox(dc, &clip);
    if (region == NULLREGION) clip = RECT{};
    else if (region != SIMPLEREGION) return false;
    rows.width = dib.dsBm.bmWidth;
    rows.height = std::abs(dib.dsBmih.biHeight);
    rows.clip = RECT{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0), std::min<LONG>(clip.right, rows.width),
                     std::min<LONG>(clip.bottom, rows.height)};
    auto* bits = static_cast<std::uint8_t*>(dib.dsBm.bmBits);
    const std::ptrdiff_t stride = dib.dsBm.bmWidthBytes;
    GdiFlush();  // GDI's earlier drawing on the bitmap lands first
    const bool bottomUp = dib.dsBmih.biHeight > 0 && !IsRectEmpty(&rows.clip) &&
                          !StoredTopRowFirst(dc, bits, stride, rows.height, rows.clip);
    rows.firstRow = bottomUp ? bits + (rows.height - 1) * stride : bits;
    rows.rowStep = bottomUp ? -stride : stride;
    return true;
}

std::uint32_t PixelOf(COLORREF color) {
    return (std::uint32_t{GetRValue(color)} << 16) | (std::uint32_t{GetGValue(color)} << 8) | GetBValue(color);
}

// Sets count pixels from p to pixel, sixteen at a time where it can (a copy
// of a fixed size the compiler turns into wide stores).
void FillPixels(std::uint32_t* p, int count, std::uint32_t pixel) {
    constexpr int kBlock = 16;
    std::uint32_t block[kBlock];
    std::fill_n(block, kBlock, pixel);
    for (; count >= kBlock; count -= kBlock, p += kBlock) std::memcpy(p, block, sizeof block);
    std::fill_n(p, count, pixel);
}

// Fills the bands of one gradient, each moved by origin: written into rows
// when there are rows (which GDI's earlier drawing has reached: whoever
// hands them over flushes), else with a solid brush per band on dc.
class TBandFiller {
public:
    TBandFiller(HDC dc, const TPixelRows* rows, POINT origin) : dc_(dc), rows_(rows), origin_(origin) {}

    void Fill(RECT rect, COLORREF color) {
        if (rect.left > rect.right) std::swap(rect.left, rect.right);
        if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
        rect = RECT{rect.left + origin_.x, rect.top + origin_.y, rect.right + origin_.x, rect.bottom + origin_.y};
        if (rows_ == nullptr) {
            FillSolid(dc_, rect, color);
            return;
        }
        const RECT& clip = rows_->clip;
        const int left = std::max<int>(rect.left, clip.left), right = std::min<int>(rect.right, clip.right);
        const int top = std::max<int>(rect.top, clip.top), bottom = std::min<int>(rect.bottom, clip.bottom);
        if (left >= right || top >= bottom) return;
        const std::uint32_t pixel = PixelOf(color);
        for (int y = top; y < bottom; ++y)
            FillPixels(reinterpret_cast<std::uint32_t*>(rows_->firstRow + y * rows_->rowStep) + left, right - left,
                       pixel);
    }

private:
    HDC dc_;
    const TPixelRows* rows_;
    POINT origin_;
};

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF color) {
    const TBrushHandle brush(CreateSolidBrush(color));
    const TSelectObject select(dc, brush.Get());
    Polygon(dc, points, count);
}

// The rows of a 32-bit DIB section bitmap, all of it drawn on. (A scan line
// makes the bitmap a DIB section, so its DC is taken after this.)
TPixelRows RowsOf(TBitmap& bitmap) {
    auto* first = static_cast<std::uint8_t*>(bitmap.ScanLine(0));
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    return {first, bitmap.ScanLineStep(), w, h, RECT{0, 0, w, h}};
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

// BlendStrip's strip, thickness pixels across instead of 8, moved by
// origin.
// The colours of a strip's positions (0 .. size - 1 along its axis), moved
// by origin, written into rows as thickness pixels across: row after row,
// each row one colour (along y) or a copy of the colours (along x).
void WriteStrip(const TPixelRows& rows, POINT origin, bool alongX, int thickness,
                const std::vector<std::uint32_t>& colours) {
    const int size = static_cast<int>(colours.size());
    const std::int64_t w = alongX ? size : thickness, h = alongX ? thickness : size;
    const int left = static_cast<int>(std::max<std::int64_t>(origin.x, rows.clip.left));
    const int right = static_cast<int>(std::min<std::int64_t>(origin.x + w, rows.clip.right));
    const int top = static_cast<int>(std::max<std::int64_t>(origin.y, rows.clip.top));
    const int bottom = static_cast<int>(std::min<std::int64_t>(origin.y + h, rows.clip.bottom));
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(rows.firstRow + y * rows.rowStep) + left;
        if (alongX)
            std::memcpy(row, colours.data() + (left - origin.x), static_cast<std::size_t>(right - left) * 4);
        else
            FillPixels(row, right - left, colours[static_cast<std::size_t>(y - origin.y)]);
    }
}

void BlendStripOn(HDC dc, const TPixelRows* rows, POINT origin, int thickness, int x, int y, int size,
                  COLORREF startColor, COLORREF stopColor, std::uint8_t colorCount) {
    const bool alongX = x != 0;
    const int a = alongX ? x : y;
    const int q = BandSteps(colorCount, 255);
    TBandFiller filler(dc, nullptr, origin);
    // With rows, the bands' colours are gathered by position and written
    // once the strip is complete, which keeps the walk and the writing
    // each in a tight loop of its own.
    std::vector<std::uint32_t> colours(rows ? static_cast<std::size_t>(std::max(size, 0)) : 0);
    // One pass walks from position farEnd down to nearEnd - 1; each band
    // fills [new position, band start) in the colour it began with.
    auto pass = [&](COLORREF from, COLORREF to, int farEnd, int nearEnd) {
        TColorWalk walk(from, to, farEnd - nearEnd + 1);
        if (rows && q == 0) {
            // Bands of one step at least, each as long as its colour lasts:
            // as a channel never walks back, position farEnd - k takes the
            // colour after k - 1 steps, with no band to follow.
            for (int position = farEnd - 1; position >= nearEnd - 1; --position) {
                if (position >= 0 && position < size)
                    colours[static_cast<std::size_t>(position)] = PixelOf(walk.Color());
                walk.Step();
            }
            return;
        }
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
            if (rows)
                std::fill(colours.begin() + std::clamp(position, 0, size),
                          colours.begin() + std::clamp(bandStart, 0, size), PixelOf(first));
            else
                filler.Fill(alongX ? RECT{position, 0, bandStart, thickness} : RECT{0, position, thickness, bandStart},
                            first);
        }
    };
    pass(stopColor, startColor, a < 0 ? size : a + 1, 1);
    if (a > 0) pass(startColor, stopColor, size, a + 2);
    if (rows) WriteStrip(*rows, origin, alongX, thickness, colours);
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
    TBandFiller filler(dc, rows, POINT{0, 0});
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
    TPixelRows rows;
    BlendStripOn(dc, DirectRows(dc, rows) ? &rows : nullptr, POINT{0, 0}, 8, x, y, size, startColor, stopColor,
                 colorCount);
}

void BlendBoxQuadrant(HDC dc, int width, int height, int xInset, int yInset, COLORREF startColor,
                      COLORREF stopColor, std::uint8_t colorCount) {
    TPixelRows rows;
    BlendBoxQuadrantOn(dc, DirectRows(dc, rows) ? &rows : nullptr, width, height, xInset, yInset, startColor,
                       stopColor, colorCount);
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

namespace {

bool IsStripLayout(TGradientDirection layout) {
    return layout == gdHorizontalEnd || layout == gdHorizontalCenter || layout == gdVerticalEnd ||
           layout == gdVerticalCenter;
}

// A strip layout over w x h, moved by origin: the bands run across the
// whole picture.
void BlendStripLayout(HDC dc, const TPixelRows* rows, POINT origin, TGradientDirection layout, int w, int h,
                      COLORREF start, COLORREF stop, std::uint8_t colorCount) {
    switch (layout) {
        case gdHorizontalEnd: BlendStripOn(dc, rows, origin, w, 0, -1, h, start, stop, colorCount); break;
        case gdHorizontalCenter: BlendStripOn(dc, rows, origin, w, 0, h / 2, h, start, stop, colorCount); break;
        case gdVerticalEnd: BlendStripOn(dc, rows, origin, h, -1, 0, w, start, stop, colorCount); break;
        case gdVerticalCenter: BlendStripOn(dc, rows, origin, h, w / 2, 0, w, start, stop, colorCount); break;
        default: break;
    }
}

}  // namespace

void BlendFill(TCanvas* canvas, const TRect& bounds, TGradientDirection layout, TColor startColor,
               TColor stopColor, std::uint8_t colorCount) {
    const int w = std::abs(bounds.right - bounds.left), h = std::abs(bounds.bottom - bounds.top);
    if (w == 0 || h == 0) return;
    const COLORREF start = ColorToRGB(startColor), stop = ColorToRGB(stopColor);
    // The bands of a strip layout go straight onto a canvas whose pixels
    // can be written, in place of a picture made elsewhere and copied over.
    if (IsStripLayout(layout) && canvas->CopyMode() == cmSrcCopy) {
        TPixelRows rows;
        if (DirectRows(canvas->Handle(), rows)) {
            canvas->DrawWith([&](HDC dc) {
                BlendStripLayout(dc, &rows, POINT{bounds.left, bounds.top}, layout, w, h, start, stop, colorCount);
            });
            return;
        }
    }
    std::unique_ptr<TBitmap> own;
    TPixelRows rows;
    TBitmap& bitmap = WorkBitmap(w, h, own, rows);
    HDC dc = bitmap.Canvas()->Handle();
    GdiFlush();  // the last fill's copies on the work bitmap land before its rows are written
    switch (layout) {
        case gdDiagonalUp:
        case gdDiagonalDown:
            if (start == stop) FillSolid(dc, RECT{0, 0, w, h}, start);
            else BlendDiagonal(dc, layout == gdDiagonalUp ? w : -w, h, start, stop, colorCount);
            break;
        case gdHorizontalEnd:
        case gdHorizontalCenter:
        case gdVerticalEnd:
        case gdVerticalCenter: BlendStripLayout(dc, &rows, POINT{0, 0}, layout, w, h, start, stop, colorCount); break;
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
