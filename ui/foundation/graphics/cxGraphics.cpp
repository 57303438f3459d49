/*
 * Blends, resizes and copies bitmaps through GDI, builds regions from them, and supplies colour
 * arithmetic, DPI scaling and shared brushes. cxAlphaBlend chooses between the system's AlphaBlend
 * entry, GDI+ and a software path that copies both sides, scales the source and blends it into the
 * destination's copy. That path's smooth scaling comes from ResampleBitmap, whose Lanczos filter
 * works on rows of pixels and splits large jobs over threads. The library handle, its cached entry
 * and the brushes are unit state: StartGraphicsUnit fills them and FinishGraphicsUnit drops them,
 * so calls that need them belong between the two.
 */
#include "ui/foundation/graphics/cxGraphics.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/imglist.h"
#include "platform/graphics/screeninfodc.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/bufferpool.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Unit state
// ---------------------------------------------------------------------------

std::unique_ptr<TRuntimeLibrary> msimg32;
// Indexed by system colour number: StartGraphicsUnit pushes the brushes in that order, and
// SystemBrushes hands out pointers that stay owned here.
std::vector<std::unique_ptr<TBrush>> systemBrushes;
std::unique_ptr<TBrush> halftoneBrush;

using TAlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

// Looking the entry up by name costs more than blending a small glyph, so
// the real entry is looked up once (the first time no binder script exists)
// and kept until the unit finishes; while a script exists it is looked up at
// each call, so that the seam is followed.
std::atomic<bool> alphaBlendLooked{false};
// Kept apart from the flag above so that a lookup that yielded null also counts as done and is not
// repeated.
std::atomic<TAlphaBlendProc> alphaBlendReal{nullptr};

// Null before StartGraphicsUnit and after FinishGraphicsUnit, which sends cxAlphaBlend down a path
// that does not need the entry.
TAlphaBlendProc AlphaBlendEntry() {
    if (!msimg32) return nullptr;
    if (TBinderScript::Current()) return msimg32->Bind<TAlphaBlendProc>("AlphaBlend");
    if (!alphaBlendLooked.load(std::memory_order_acquire)) {
        alphaBlendReal.store(msimg32->Bind<TAlphaBlendProc>("AlphaBlend"), std::memory_order_relaxed);
        // The release store comes after the pointer's store and pairs with the acquire load above:
        // a thread that sees the flag set also sees the pointer. Two threads may both do the first
        // lookup, which costs time but stores the same entry.
        alphaBlendLooked.store(true, std::memory_order_release);
    }
    return alphaBlendReal.load(std::memory_order_relaxed);
}

// AC_SRC_ALPHA makes GDI read the source's colour channels as already multiplied by their alpha;
// the alpha argument then scales the whole source on top of that. False means either no entry or a
// failed call, and the software path uses that answer to fall back to BlendPixels.
bool CallAlphaBlend(TAlphaBlendProc alphaBlend, HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect,
                    std::uint8_t alpha) {
    if (!alphaBlend) return false;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    return alphaBlend(destDC, destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), srcDC,
                      srcRect.left, srcRect.top, RectWidth(srcRect), RectHeight(srcRect), blend) != FALSE;
}

// A quad holds alpha, red, green and blue from the top byte down: 0x80FF4020 has alpha 0x80, red
// 0xFF, green 0x40 and blue 0x20. A TColor keeps red in its lowest byte instead, so colours go
// through ColorToQuad before these are used.
std::uint8_t Red(std::uint32_t quad) { return static_cast<std::uint8_t>(quad >> 16); }
std::uint8_t Green(std::uint32_t quad) { return static_cast<std::uint8_t>(quad >> 8); }
std::uint8_t Blue(std::uint32_t quad) { return static_cast<std::uint8_t>(quad); }
std::uint8_t AlphaOf(std::uint32_t quad) { return static_cast<std::uint8_t>(quad >> 24); }

// The nearest integer, ties to even (the FPU's default rounding).
int RoundEven(float value) { return static_cast<int>(std::nearbyintf(value)); }
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// ---------------------------------------------------------------------------
// The Lanczos-3 resampler
// ---------------------------------------------------------------------------

struct TContributor {
    // Already mirrored into the source, so Convolve can use it without a bounds check. The same
    // index may occur more than once in a list.
    int Index;
    int Weight;  // scaled by 256
};
using TContributors = std::vector<std::vector<TContributor>>;

float SinC(float x) {
    // The limit at 0, where the quotient below would be 0 / 0.
    if (x == 0.0f) return 1.0f;
    const float px = x * 3.14159265358979f;
    return std::sin(px) / px;
}

// The kernel is 1 at 0 and falls below zero between 1 and 2: at 1.5 it is about -0.212 * 0.637 =
// -0.135. Those negative lobes sharpen edges and are the reason Convolve has to clamp its sums.
float Lanczos3(float x) {
    x = std::fabs(x);
    if (x >= 3.0f) return 0.0f;
    return SinC(x) * SinC(x / 3.0f);
}

// The source index j mirrored into 0 .. size - 1: -j below 0, 2 size - 1 - j
// at or above size, again until it lies inside. A single mirroring is not
// enough when the kernel is wider than the row (one or two source pixels
// enlarged, or a reduction to a few pixels).
int MirrorIndex(int j, int size) {
    // With a size of 0 no index lies inside and the loop below would not end. For size 4, index -1
    // becomes 1 and index 4 becomes 3; for size 2, index -3 becomes 3 and then 0.
    if (size <= 1) return 0;
    while (j < 0 || j >= size) j = j < 0 ? -j : 2 * size - 1 - j;
    return j;
}

// Maps the first and last destination pixels onto the first and last source pixels: from 4 to 7
// pixels the scale is 6 / 3 = 2, so destination pixel 6 is centred on source pixel 3. With a
// single pixel on either side that formula would divide by zero or give a scale of 0, hence the
// plain ratio. Both sizes must be positive, which ResampleBitmap checks.
float ResampleScale(int destSize, int sourceSize) {
    if (destSize == 1 || sourceSize == 1) return static_cast<float>(destSize) / static_cast<float>(sourceSize);
    return static_cast<float>(destSize - 1) / static_cast<float>(sourceSize - 1);
}

// Builds, for each destination pixel, the list of source pixels and weights that Convolve sums.
// The lists depend on the two sizes alone, so one set serves all rows of a pass.
TContributors MakeContributors(int destSize, int sourceSize) {
    const float scale = ResampleScale(destSize, sourceSize);
    // When reducing, the kernel is widened so that each source pixel still counts. From 9 to 5
    // pixels the scale is 0.5, the width 2 and the radius 6: destination pixel 2 is centred on 4
    // and looks at indices -2 to 10, of which -2 is mirrored to 2 and 10 to 7.
    const float width = scale >= 1.0f ? 1.0f : 1.0f / scale;
    const float radius = 3.0f * width;
    TContributors result(static_cast<std::size_t>(destSize));
    for (int i = 0; i < destSize; ++i) {
        const float centre = static_cast<float>(i) / scale;
        auto& list = result[static_cast<std::size_t>(i)];
        list.reserve(static_cast<std::size_t>(2.0f * radius + 1.0f));
        const int first = static_cast<int>(std::floor(centre - radius));
        const int last = static_cast<int>(std::ceil(centre + radius));
        float total = 0.0f;
        for (int j = first; j <= last; ++j) total += Lanczos3((centre - static_cast<float>(j)) / width) / width;
        // The kernel's samples do not sum to exactly 1 between source pixels,
        // so they are scaled to sum to 256 and the rounding left over goes to
        // the largest weight: a uniform picture stays that colour.
        const float norm = total != 0.0f ? 256.0f / total : 256.0f;
        int sum = 0;
        std::size_t largest = 0;
        for (int j = first; j <= last; ++j) {
            const int weight = RoundEven(Lanczos3((centre - static_cast<float>(j)) / width) / width * norm);
            // Dropping zero weights shortens the inner loop of Convolve. When enlarging, a pixel
            // centred exactly on a source pixel keeps just that one contributor with weight 256,
            // and so copies it.
            if (weight == 0) continue;
            // The size before the push is the index the new entry is about to get. For the first
            // entry, largest is already 0.
            if (!list.empty() && weight > list[largest].Weight) largest = list.size();
            list.push_back({MirrorIndex(j, sourceSize), weight});
            sum += weight;
        }
        if (!list.empty()) list[largest].Weight += 256 - sum;
    }
    return result;
}

// One output pixel from the contributors over the pixels at base + index *
// step.
std::uint32_t Convolve(const std::vector<TContributor>& list, const std::uint32_t* base, std::size_t step) {
    // Alpha is filtered like the colours, so pixels whose colours are multiplied by alpha stay
    // consistent apart from rounding and clamping. The step selects the direction: 1 walks along a
    // row, the row width walks down a column.
    int b = 0, g = 0, r = 0, a = 0;
    for (const TContributor& c : list) {
        const std::uint32_t p = base[static_cast<std::size_t>(c.Index) * step];
        b += static_cast<int>(p & 0xFF) * c.Weight;
        g += static_cast<int>(p >> 8 & 0xFF) * c.Weight;
        r += static_cast<int>(p >> 16 & 0xFF) * c.Weight;
        a += static_cast<int>(p >> 24) * c.Weight;
    }
    // The weights sum to 256, so shifting by 8 undoes their scale: a uniform 200 gives 200 * 256
    // >> 8 = 200. Negative lobes can push a sum below 0 or above 255 next to sharp edges, and
    // without the clamp the excess would spill into the neighbouring channels.
    const auto channel = [](int sum) -> std::uint32_t { return sum < 0 ? 0u : static_cast<std::uint32_t>(std::min(255, sum >> 8)); };
    return channel(b) | channel(g) << 8 | channel(r) << 16 | channel(a) << 24;
}

// The most threads a resampling uses; 0: one per core.
std::atomic<int> resampleThreadLimit{0};

// body(first, last) over the rows [0, count), split into contiguous ranges
// run side by side on up to one thread per core. A small job (fewer than
// about 2 million kernel taps) stays on the calling thread: starting threads
// would cost more than it saves.
template <typename TBody>
void ForRowRanges(int count, std::size_t tapsPerRow, const TBody& body) {
    constexpr std::size_t kTapsPerThread = 1u << 21;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (const int limit = resampleThreadLimit.load(std::memory_order_relaxed); limit > 0)
        threads = std::min(threads, static_cast<unsigned>(limit));
    // Work is counted in kernel taps: 1080 rows of 11520 taps are 12441600, which divided by
    // 2097152 allows at most 5 threads. There are also never more threads than rows, so no range
    // is empty.
    const std::size_t work = static_cast<std::size_t>(count) * std::max<std::size_t>(tapsPerRow, 1);
    threads = static_cast<unsigned>(std::min<std::size_t>(
        {threads, static_cast<std::size_t>(count), std::max<std::size_t>(1, work / kTapsPerThread)}));
    // Also covers a count of 0, where threads is 0 and rangeStart would divide by it.
    if (threads <= 1) {
        body(0, count);
        return;
    }
    // The product is formed in 64 bits so that it cannot overflow. 10 rows over 4 threads start at
    // 0, 2, 5 and 7; each range ends where the next begins, so every row is handled exactly once.
    const auto rangeStart = [count, threads](unsigned i) {
        return static_cast<int>(static_cast<long long>(count) * i / threads);
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    // Every started thread is joined on every path, also when starting a
    // later one fails.
    const TScopeGuard join([&workers] {
        // The guard is declared after the vector and so runs before the vector is destroyed;
        // destroying a thread that is still joinable would end the process. Joining before the
        // return also keeps the reference to body valid for the workers.
        for (std::thread& worker : workers) worker.join();
    });
    for (unsigned i = 1; i < threads; ++i)
        workers.emplace_back([&body, first = rangeStart(i), last = rangeStart(i + 1)] { body(first, last); });
    // The calling thread does the first range itself, which is why one thread fewer is started. An
    // exception thrown by body on a worker would end the process, so a body must not let one out
    // there.
    body(0, rangeStart(1));
}

std::size_t TapCount(const TContributors& contributors) {
    std::size_t taps = 0;
    for (const auto& list : contributors) taps += list.size();
    return taps;
}

// The pixels of a bitmap, top row first: a 32-bit DIB section's own rows in
// place, any other bitmap's through a converted copy.
class TPixelRows {
public:
    // Pass read as false when every pixel is going to be overwritten: a converted copy then starts
    // as zeros instead of being read from the bitmap. The bitmap is only borrowed and must outlive
    // this object.
    TPixelRows(TBitmap* bitmap, bool read) : bitmap_(bitmap) {
        if (GetDibRows(bitmap, true, rows_)) return;
        copied_ = true;
        if (read)
            ok_ = ReadBitmapPixels(bitmap, copy_, true);
        else
            copy_.assign(static_cast<std::size_t>(bitmap->Width()) * static_cast<std::size_t>(bitmap->Height()), 0u);
    }
    // The row index is not checked. Threads may call this side by side as long as each writes to
    // its own rows.
    std::uint32_t* Row(int i) {
        return copied_ ? &copy_[static_cast<std::size_t>(i) * static_cast<std::size_t>(bitmap_->Width())] : rows_.Row(i);
    }
    // False when a converted copy could not be read whole.
    bool Ok() const { return ok_; }
    // Writes a converted copy back into its bitmap.
    void Store() {
        // Rows used in place were written directly into the bitmap, so there is nothing to do for
        // them. A caller that leaves this out loses its changes whenever a copy was made.
        if (copied_) WriteBitmapPixels(bitmap_, copy_, true);
    }

private:
    TBitmap* bitmap_;
    TdxDibRows rows_;
    TdxPixels copy_;
    bool copied_ = false;
    bool ok_ = true;
};

// Two passes: every source row to the destination's width, then the
// destination's rows from those. Both work row by row, so that neighbouring
// pixels read neighbouring memory, with a large picture's rows split over
// threads. The pixels are read and written in place where the bitmaps are
// 32-bit DIB sections, and the rows between the passes are a pooled buffer:
// under a heap that maps large blocks freshly, faulting in new pages costs
// more than the arithmetic.
void LanczosResample(TBitmap* source, TBitmap* dest) {
    const int sw = source->Width(), sh = source->Height();
    const int dw = dest->Width(), dh = dest->Height();
    const auto width = static_cast<std::size_t>(dw);
    TPixelRows in(source, true);
    // Leaves the destination untouched when the source cannot be read.
    if (!in.Ok()) return;
    // Destination width by source height: 100 x 80 resized to 50 x 40 goes through 50 x 80 pixels.
    std::vector<std::uint32_t, bufferpool::Allocator<std::uint32_t>> between(width * static_cast<std::size_t>(sh));
    {
        const TContributors columns = MakeContributors(dw, sw);
        ForRowRanges(sh, TapCount(columns), [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                const std::uint32_t* row = in.Row(y);
                std::uint32_t* target = &between[static_cast<std::size_t>(y) * width];
                for (std::size_t x = 0; x < width; ++x) target[x] = Convolve(columns[x], row, 1);
            }
        });
    }
    TPixelRows out(dest, false);
    {
        const TContributors rows = MakeContributors(dh, sh);
        // The taps of one output row are the average list length times the width: 480 taps over 40
        // rows at width 50 make 480 * 50 / 40 = 600. The height is not 0 here because
        // ResampleBitmap returns early for empty bitmaps.
        ForRowRanges(dh, TapCount(rows) * width / static_cast<std::size_t>(dh), [&](int first, int last) {
            for (int y = first; y < last; ++y) {
                const auto& list = rows[static_cast<std::size_t>(y)];
                std::uint32_t* target = out.Row(y);
                // Starts at column x of the first intermediate row and steps a whole row at a
                // time, so the contributor indices are source row numbers.
                for (std::size_t x = 0; x < width; ++x) target[x] = Convolve(list, &between[x], width);
            }
        });
    }
    out.Store();
}

// The blend of the software path without a system call.
void BlendPixels(TBitmap* dest, TBitmap* source, std::uint8_t alpha) {
    TdxPixels d, s;
    // Both pictures must have the same number of pixels, since they are paired by index;
    // otherwise, or when either cannot be read, the destination stays as it was.
    if (!ReadBitmapPixels(dest, d, true) || !ReadBitmapPixels(source, s, true) || d.size() != s.size()) return;
    for (std::size_t i = 0; i < d.size(); ++i) BlendPixel(s[i], d[i], alpha);
    WriteBitmapPixels(dest, d, true);
}

// Inverted rectangles count as empty too, so cxAlphaBlend does not mirror a picture.
bool RectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Colour depth may be spread over planes: 4 planes of 1 bit make 4 bits per pixel.
int DeviceBitsPerPixel(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES); }

}  // namespace

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

bool IsConcreteColor(TColor color) { return color != clNone && color != clDefault; }
// Compares the stored values, so a system colour differs from a plain colour that looks the same
// on screen.
bool SameColor(TColor a, TColor b) { return a == b; }
void SwapColors(TColor& a, TColor& b) { std::swap(a, b); }
std::uint32_t StripAlpha(std::uint32_t value) { return value & 0x00FFFFFFu; }

// System colours are resolved first, because GetNearestColor expects a real RGB value. On a
// palette device the result is the closest colour it can show.
TColor GetNearestScreenColor(TColor color) {
    const TScreenInfoDC screen;
    return GetNearestColor(screen.Get(), ColorToRGB(color));
}

// Adds percentages of three system colours channel by channel. A percentage may be negative and
// the three need not add up to 100, so each sum is clamped. With -2, 30 and 72 percent, channel
// values 240, 0 and 255 give -5 + 0 + 184 = 179.
TColor MixSystemColors(std::int8_t btnFacePercent, std::int8_t highlightPercent, std::int8_t windowPercent) {
    const TColor face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
    // A black or white button face is not mixed at all; the highlight colour is returned as it is.
    if (face == 0x000000 || face == 0xFFFFFF) return highlight;
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto part = [shift](TColor c, int percent) { return MulDiv(static_cast<int>(c >> shift & 0xFF), percent, 100); };
        const int sum = part(face, btnFacePercent) + part(highlight, highlightPercent) + part(window, windowPercent);
        result |= static_cast<TColor>(ClampByte(sum)) << shift;
    }
    return result;
}

TColor GetPressedTrackColor() { return GetNearestScreenColor(MixSystemColors(14, 44, 40)); }
TColor GetHotTrackColor() { return GetNearestScreenColor(MixSystemColors(-2, 30, 72)); }

// Moves the colour the given percentage of the way towards white, or towards black when negative.
// At 50 a saturation of 0.8 and value of 0.5 become 0.4 and 0.75; at -50 they become 0.9 and 0.25.
// 100 gives white and -100 black.
TColor ChangeColorLightness(TColor color, int percent) {
    double h = 0, s = 0, v = 0;
    TdxColorSpaceConverter::ColorToHSV(color, h, s, v);
    const auto clamp01 = [](double x) { return std::clamp(x, 0.0, 1.0); };
    if (percent >= 0) {
        if (s != 0) s = clamp01(s - s * percent / 100.0);
        v = clamp01(v + percent * (1.0 - v) / 100.0);
    } else {
        const int p = -percent;
        // A grey has saturation 0 and the placeholder hue 0, which is red. Raising its saturation
        // would tint it, so greys are only darkened.
        if (s != 0) s = clamp01(s + (1.0 - s) * p / 100.0);
        v = clamp01(v - p * v / 100.0);
    }
    return TdxColorSpaceConverter::HSVToColor(h, s, v);
}

// Hue comes out in degrees from 0 up to 360, saturation and value from 0 to 1. Black has no
// defined saturation and greys no defined hue; both get 0, which also avoids dividing by zero.
void TdxColorSpaceConverter::ColorToHSV(TColor color, double& hue, double& saturation, double& value) {
    const std::uint32_t quad = ColorToQuad(color, 0);
    const int r = Red(quad), g = Green(quad), b = Blue(quad);
    const int maxc = std::max({r, g, b}), minc = std::min({r, g, b});
    value = maxc / 255.0;
    saturation = value != 0 ? 1.0 - static_cast<double>(minc) / maxc : 0.0;
    if (maxc == minc) {
        hue = 0;
    } else {
        const double range = maxc - minc;
        if (r == maxc)
            hue = 60.0 * (g - b) / range;
        else if (g == maxc)
            hue = 60.0 * (b - r) / range + 120.0;
        else
            hue = 60.0 * (r - g) / range + 240.0;
        // Reds that lean towards blue come out negative: 255, 0, 128 gives 60 * -128 / 255, about
        // -30, which is turned into 330.
        if (hue < 0) hue += 360.0;
    }
}

TColor TdxColorSpaceConverter::HSVToColor(double hue, double saturation, double value) {
    // The hue circle has six sectors of 60 degrees, and the remainder makes 360 the same as 0. The
    // hue must not be negative, or the index would fall outside the table below.
    const int i = static_cast<int>(std::trunc(hue / 60.0)) % 6;
    const double f = hue / 60.0 - std::trunc(hue / 60.0);
    const int v = RoundEven(value * 255.0);
    const int p = RoundEven(v * (1.0 - saturation));
    const int q = RoundEven(v * (1.0 - f * saturation));
    const int t = RoundEven(v * (1.0 - (1.0 - f) * saturation));
    // Each row tells which of v, p, q and t goes to red, green and blue in that sector. Hue 90 at
    // full saturation and value is sector 1 with f = 0.5: v is 255, p is 0 and q is 128, so the
    // row 2, 0, 1 gives the colour 128, 255, 0.
    static constexpr int order[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    const int values[4] = {v, p, q, t};
    const int r = values[order[i][0]], g = values[order[i][1]], b = values[order[i][2]];
    const std::uint32_t quad = static_cast<std::uint32_t>(ClampByte(r)) << 16 |
                               static_cast<std::uint32_t>(ClampByte(g)) << 8 | ClampByte(b);
    return QuadToColor(quad) & 0x00FFFFFFu;
}

std::uint8_t ClampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Lays a colour whose channels are already multiplied by its alpha over the pixel, with alpha
// scaling the whole colour. Half-transparent red 0x80800000 over opaque white at alpha 255 keeps
// 127 / 255 of the white: red 128 + 127 = 255, green and blue 127, alpha 255. An alpha of 0 leaves
// the pixel unchanged.
void BlendPixel(std::uint32_t color, std::uint32_t& pixel, std::uint8_t alpha) {
    const float k = static_cast<float>(alpha) / 255.0f;
    const float a = k * static_cast<float>(AlphaOf(color));
    const float r = 1.0f - a / 255.0f;
    const auto mix = [k, r](std::uint8_t c, std::uint8_t p) -> std::uint32_t {
        const float sum = k * static_cast<float>(c) + static_cast<float>(p) * r;
        return ClampByte(RoundEven(sum));
    };
    const float alphaSum = a + r * static_cast<float>(AlphaOf(pixel));
    pixel = mix(Blue(color), Blue(pixel)) | mix(Green(color), Green(pixel)) << 8 | mix(Red(color), Red(pixel)) << 16 |
            static_cast<std::uint32_t>(ClampByte(RoundEven(alphaSum))) << 24;
}

// ---------------------------------------------------------------------------
// Alpha blending
// ---------------------------------------------------------------------------

bool SystemAlphaBlend(HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha) {
    return CallAlphaBlend(AlphaBlendEntry(), destDC, srcDC, destRect, srcRect, alpha);
}

// The source's colours must be multiplied by their alpha, as AlphaBlend and BlendPixel both
// expect. Empty rectangles draw nothing.
void cxAlphaBlend(HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha, bool smooth) {
    if (RectEmpty(destRect) || RectEmpty(srcRect)) return;
    const TAlphaBlendProc alphaBlend = AlphaBlendEntry();
    // The direct call is used unless the picture has to be resized smoothly; with equal sizes the
    // smooth flag makes no difference here.
    if (!IsWow64 && !IsWin9x && alphaBlend && !(smooth && !RectsSameSize(destRect, srcRect))) {
        CallAlphaBlend(alphaBlend, destDC, srcDC, destRect, srcRect, alpha);
        return;
    }

    const std::unique_ptr<TBitmap> source = CopyDCToBitmap(srcDC, srcRect);
    if (IsWow64) {
        // Without GDI+ nothing is drawn here.
        if (!GdiPlusAvailable()) return;
        TdxGPPaintCanvas* canvas = SharedPaintCanvas();
        canvas->StartPaint(destDC, destRect);
        // The paint canvas is shared, so the guard ends the painting even when PaintBitmap throws.
        const TScopeGuard finish([canvas] { canvas->FinishPaint(); });
        canvas->SetInterpolation(static_cast<Gdiplus::InterpolationMode>(smooth ? 7 : 1));
        canvas->PaintBitmap(source.get(), destRect, alpha);
        return;
    }

    // Blending happens in memory and the finished picture reaches the destination in one copy.
    // Both bitmaps take their size from destRect, which is what BlendPixels relies on.
    const std::unique_ptr<TBitmap> destCopy = CopyDCToBitmap(destDC, destRect);
    const std::unique_ptr<TBitmap> scaled = CreateBitmapForRect(destRect, pf32bit);
    if (smooth)
        ResampleBitmap(source.get(), scaled.get(), true);
    else
        StretchBitmap(scaled.get(), source.get());
    const TRect local{0, 0, RectWidth(destRect), RectHeight(destRect)};
    // This looks the entry up again and gets false when it is missing or the call fails; the
    // software blend then does the same job on the same two bitmaps.
    if (!SystemAlphaBlend(destCopy->Canvas()->Handle(), scaled->Canvas()->Handle(), local, local, alpha))
        BlendPixels(destCopy.get(), scaled.get(), alpha);
    cxCopyDCRect(destDC, destCopy->Canvas()->Handle(), destRect, SRCCOPY, TPoint{0, 0});
}

void cxAlphaBlend(TBitmap* dest, TBitmap* src, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha,
                  bool smooth) {
    cxAlphaBlend(dest->Canvas()->Handle(), src->Canvas()->Handle(), destRect, srcRect, alpha, smooth);
}

void cxBlendBitmap(TBitmap* dest, TBitmap* src32, const TRect& destRect, std::uint8_t alpha, bool smooth) {
    cxAlphaBlend(dest, src32, destRect, TRect{0, 0, src32->Width(), src32->Height()}, alpha, smooth);
}

// ---------------------------------------------------------------------------
// Bitmaps and device contexts
// ---------------------------------------------------------------------------

bool cxCopyDCRect(HDC destDC, HDC srcDC, const TRect& destRect, DWORD rop, const TPoint& srcTopLeft) {
    return BitBlt(destDC, destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), srcDC, srcTopLeft.x,
           srcTopLeft.y, rop) != FALSE;
}

std::unique_ptr<TBitmap> CreateSizedBitmap(int width, int height, TPixelFormat format) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    return bitmap;
}

std::unique_ptr<TBitmap> CreateBitmapForRect(const TRect& rect, TPixelFormat format) {
    return CreateSizedBitmap(RectWidth(rect), RectHeight(rect), format);
}

std::unique_ptr<TBitmap> CreateBitmapForSize(const TSize& size, TPixelFormat format) {
    return CreateSizedBitmap(size.cx, size.cy, format);
}

// The result has the size of srcRect with its corner moved to 0, 0: a rectangle from 10, 20 to 42,
// 36 gives a 32 x 16 bitmap. It is blackened first because the copy's outcome is not checked, so a
// failed copy leaves black rather than undefined pixels.
std::unique_ptr<TBitmap> CopyDCToBitmap(HDC srcDC, const TRect& srcRect) {
    std::unique_ptr<TBitmap> bitmap = CreateBitmapForRect(srcRect, pf32bit);
    const HDC dc = bitmap->Canvas()->Handle();
    PatBlt(dc, 0, 0, bitmap->Width(), bitmap->Height(), BLACKNESS);
    cxCopyDCRect(dc, srcDC, TRect{0, 0, bitmap->Width(), bitmap->Height()}, SRCCOPY, TPoint{srcRect.left, srcRect.top});
    return bitmap;
}

void StretchBitmap(TBitmap* dest, TBitmap* source) {
    StretchBlt(dest->Canvas()->Handle(), 0, 0, dest->Width(), dest->Height(), source->Canvas()->Handle(), 0, 0,
               source->Width(), source->Height(), SRCCOPY);
}

// Negative limits become 0, which means one thread per core. A resampling already under way keeps
// its thread count.
void SetResampleThreadLimit(int limit) { resampleThreadLimit.store(std::max(0, limit), std::memory_order_relaxed); }

void ResampleBitmap(TBitmap* source, TBitmap* dest, bool forceLanczos) {
    // The scale and the work per row divide by these sizes, so empty bitmaps have to stop here.
    if (source->Width() <= 0 || source->Height() <= 0 || dest->Width() <= 0 || dest->Height() <= 0) return;
    TCanvas* sourceCanvas = source->Canvas();
    TCanvas* destCanvas = dest->Canvas();
    // Both canvases stay locked while their handles and pixel rows are in use, and the guard
    // releases them in reverse order on every path.
    sourceCanvas->Lock();
    destCanvas->Lock();
    const TScopeGuard unlock([&] {
        destCanvas->Unlock();
        sourceCanvas->Unlock();
    });
    if (IsWinNT && !forceLanczos) {
        const HDC dc = destCanvas->Handle();
        const int oldMode = SetStretchBltMode(dc, HALFTONE);
        POINT oldOrigin{};
        // Windows requires the brush origin to be set after switching to HALFTONE, or the brush
        // pattern may be misaligned. Mode and origin are both put back, since the device context
        // belongs to the bitmap's canvas.
        SetBrushOrgEx(dc, 0, 0, &oldOrigin);
        StretchBlt(dc, 0, 0, dest->Width(), dest->Height(), sourceCanvas->Handle(), 0, 0, source->Width(),
                   source->Height(), SRCCOPY);
        SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
        SetStretchBltMode(dc, oldMode);
    } else {
        LanczosResample(source, dest);
    }
}

bool RectsSameSize(const TRect& a, const TRect& b) {
    return RectWidth(a) == RectWidth(b) && RectHeight(a) == RectHeight(b);
}

void DrawBitmapToDC(HDC destDC, TBitmap* bitmap, const TRect& destRect, const TPoint& srcPoint, DWORD rop) {
    const HPALETTE palette = bitmap->GetPalette();
    HPALETTE oldPalette = nullptr;
    // Only devices of 8 bits or fewer draw through a palette; on others the selection is skipped
    // and oldPalette stays null.
    if (palette && DeviceBitsPerPixel(destDC) <= 8) {
        oldPalette = SelectPalette(destDC, palette, TRUE);
        RealizePalette(destDC);
    }
    if (IsWin9x && DeviceBitsPerPixel(destDC) == 32 && GetBitmapBitsPerPixel(bitmap) < 32) {
        // Such a device reads the fourth byte; a copy with alpha bytes 0
        // keeps stale bytes out of it.
        const std::unique_ptr<TBitmap> copy = CreateBitmapForRect(destRect, pf32bit);
        const TRect local{0, 0, RectWidth(destRect), RectHeight(destRect)};
        cxCopyDCRect(copy->Canvas()->Handle(), bitmap->Canvas()->Handle(), local, SRCCOPY, srcPoint);
        TdxPixels pixels;
        if (ReadBitmapPixels(copy.get(), pixels, true)) {
            for (std::uint32_t& p : pixels) p = StripAlpha(p);
            WriteBitmapPixels(copy.get(), pixels, true);
        }
        cxCopyDCRect(destDC, copy->Canvas()->Handle(), destRect, rop, TPoint{0, 0});
    } else {
        cxCopyDCRect(destDC, bitmap->Canvas()->Handle(), destRect, rop, srcPoint);
    }
    // Gives the caller's device context its own palette back, so that the bitmap's palette does
    // not stay selected after drawing.
    if (oldPalette) SelectPalette(destDC, oldPalette, TRUE);
}

// Covers every pixel whose colour differs from the transparent one, ignoring alpha. Each row is
// cut into runs of such pixels, and each run becomes a rectangle one pixel high that is merged
// into the region. A bitmap that cannot be read gives null.
HRGN CreateRegionFromBitmap(TBitmap* bitmap32, TColor transparentColor) {
    TdxPixels pixels;
    if (!ReadBitmapPixels(bitmap32, pixels, true)) return nullptr;
    const std::uint32_t transparent = StripAlpha(ColorToQuad(transparentColor, 0));
    const int width = bitmap32->Width(), height = bitmap32->Height();
    TRegionHandle region;
    const auto addRun = [&region](int left, int right, int y) {
        TRegionHandle run(CreateRectRgn(left, y, right, y + 1));
        if (!region) {
            region = std::move(run);
            return;
        }
        CombineRgn(region.Get(), region.Get(), run.Get(), RGN_OR);
    };
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
        int run = 0;
        for (int x = 0; x < width; ++x) {
            if (StripAlpha(row[x]) == transparent) {
                // The run ended just before x, and a region's right edge is exclusive: with pixels
                // 1 and 2 opaque, at x = 3 run is 2 and the rectangle goes from 1 to 3.
                if (run > 0) addRun(x - run, x, y);
                run = 0;
            } else {
                ++run;
            }
        }
        // A run that reaches the right edge meets no transparent pixel to close it, so it is added
        // here.
        if (run > 0) addRun(width - run, width, y);
    }
    // The caller owns the region.
    return region.Release();
}

bool PointInRegion(HRGN region, const TPoint& point) { return PtInRegion(region, point.x, point.y) != FALSE; }

// ---------------------------------------------------------------------------
// DPI and brushes
// ---------------------------------------------------------------------------

void GetScreenPixelsPerInch(TSize& size) {
    const int dpi = ScreenPixelsPerInch();
    size = TSize{dpi, dpi};
}

int GetScreenDPI() { return ScreenPixelsPerInch(); }

// Sizes are given for 96 DPI. MulDiv rounds to the nearest integer, so 5 becomes 6 at 120 DPI and
// 8 at 144.
int ScaleToScreenDPI(int value) { return MulDiv(value, GetScreenDPI(), 96); }

// Scales the edges, not the size, so neighbouring rectangles still touch. The width can therefore
// differ from a scaled width: at 120 DPI the edges 2 and 4 become 3 and 5, a width of 2, while
// ScaleToScreenDPI(2) is 3.
TRect ScaleRectToScreenDPI(const TRect& rect) {
    return TRect{ScaleToScreenDPI(rect.left), ScaleToScreenDPI(rect.top), ScaleToScreenDPI(rect.right),
                 ScaleToScreenDPI(rect.bottom)};
}

// The brush stays owned by the unit and lives until FinishGraphicsUnit. An index out of range
// gives null, as does any index while the unit is not started.
TBrush* SystemBrushes(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= systemBrushes.size()) return nullptr;
    return systemBrushes[static_cast<std::size_t>(index)].get();
}

TBrush* HalftonePatternBrush() { return halftoneBrush.get(); }

// Moves the field from one list to another together with its change link and the owner's free
// notification. The link and the owner may each be null. Setting the list already held does
// nothing, not even a Change call.
void SetImageListRef(TCustomImageList* value, TCustomImageList*& field, TChangeLink* changeLink, TComponent* owner) {
    if (value == field) return;
    if (field) {
        if (owner) field->RemoveFreeNotification(owner);
        // A list being freed has let go of its links before its free
        // notifications reach the owner (whose handler may come here): the
        // link no longer names it, and the list is no longer whole.
        if (changeLink && changeLink->Sender() == field) field->UnRegisterChanges(changeLink);
    }
    field = value;
    if (value) {
        if (changeLink) value->RegisterChanges(changeLink);
        if (owner) value->FreeNotification(owner);
    }
    // Comes last so that a handler finds the field already pointing at the new list, and runs for
    // a null value too so that the owner can react to losing its list.
    if (changeLink) changeLink->Change();
}

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

namespace {

std::unique_ptr<TBrush> MakeHalftoneBrush() {
    static constexpr WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // The pattern bitmap is needed only until CreatePatternBrush returns. Being monochrome, the
    // brush paints with the text and background colours of the device context it is used on.
    const TBitmapHandle pattern(CreateBitmap(8, 8, 1, 1, rows));
    auto brush = std::make_unique<TBrush>();
    brush->SetHandle(CreatePatternBrush(pattern.Get()));
    return brush;
}

}  // namespace

void StartGraphicsUnit() {
    StartSharedCanvases();
    halftoneBrush = MakeHalftoneBrush();
    // Starting again replaces the brushes instead of appending a second set behind the first.
    systemBrushes.clear();
    for (int i = 0; i < SystemBrushCount; ++i) {
        auto brush = std::make_unique<TBrush>();
        brush->SetHandle(GetSysColorBrush(i));
        systemBrushes.push_back(std::move(brush));
    }
    msimg32 = std::make_unique<TRuntimeLibrary>(L"msimg32.dll");
    RegisterBitmapClasses();
}

void FinishGraphicsUnit() {
    FinishSharedCanvases();
    FinishPaintLists();
    FreeGlyphBitmaps();
    // The cached entry points into msimg32, so it is forgotten before the library object goes; a
    // later start then looks it up afresh. No blend may still be running on another thread at this
    // point.
    alphaBlendLooked = false;
    alphaBlendReal = nullptr;
    msimg32.reset();
    while (!systemBrushes.empty()) systemBrushes.pop_back();
    halftoneBrush.reset();
}
