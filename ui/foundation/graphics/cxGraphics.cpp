#include "ui/foundation/graphics/cxGraphics.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/binder.h"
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
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Unit state
// ---------------------------------------------------------------------------

std::unique_ptr<TRuntimeLibrary> msimg32;
std::vector<std::unique_ptr<TBrush>> systemBrushes;
std::unique_ptr<TBrush> halftoneBrush;

using TAlphaBlendProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

// Looking the entry up by name costs more than blending a small glyph, so
// the real entry is looked up once (the first time no binder script exists)
// and kept until the unit finishes; while a script exists it is looked up at
// each call, so that the seam is followed.
std::atomic<bool> alphaBlendLooked{false};
std::atomic<TAlphaBlendProc> alphaBlendReal{nullptr};

TAlphaBlendProc AlphaBlendEntry() {
    if (!msimg32) return nullptr;
    if (TBinderScript::Current()) return msimg32->Bind<TAlphaBlendProc>("AlphaBlend");
    if (!alphaBlendLooked.load(std::memory_order_acquire)) {
        alphaBlendReal.store(msimg32->Bind<TAlphaBlendProc>("AlphaBlend"), std::memory_order_relaxed);
        alphaBlendLooked.store(true, std::memory_order_release);
    }
    return alphaBlendReal.load(std::memory_order_relaxed);
}

bool CallAlphaBlend(TAlphaBlendProc alphaBlend, HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect,
                    std::uint8_t alpha) {
    if (!alphaBlend) return false;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    return alphaBlend(destDC, destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), srcDC,
                      srcRect.left, srcRect.top, RectWidth(srcRect), RectHeight(srcRect), blend) != FALSE;
}

std::uint8_t Red(std::uint32_t quad) { return static_cast<std::uint8_t>(quad >> 16); }
std::uint8_t Green(std::uint32_t quad) { return static_cast<std::uint8_t>(quad >> 8); }
std::uint8_t Blue(std::uint32_t quad) { return static_cast<std::uint8_t>(quad); }
std::uint8_t AlphaOf(std::uint32_t quad) { return static_cast<std::uint8_t>(quad >> 24); }

struct TcxColorInfo {
    const char* Name;
    TColor Color;
};

// RGB(r, g, b) of a web colour written as 0xRRGGBB.
constexpr TColor Web(std::uint32_t rrggbb) {
    return (rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16;
}
constexpr TColor Sys(int index) { return clSystemColor | static_cast<TColor>(index); }

constexpr TcxColorInfo WebColors[] = {
    {"aliceblue", Web(0xF0F8FF)}, {"antiquewhite", Web(0xFAEBD7)}, {"aqua", Web(0x00FFFF)},
    {"aquamarine", Web(0x7FFFD4)}, {"azure", Web(0xF0FFFF)}, {"beige", Web(0xF5F5DC)},
    {"bisque", Web(0xFFE4C4)}, {"black", Web(0x000000)}, {"blanchedalmond", Web(0xFFEBCD)},
    {"blue", Web(0x0000FF)}, {"blueviolet", Web(0x8A2BE2)}, {"brown", Web(0xA52A2A)},
    {"burlywood", Web(0xDEB887)}, {"cadetblue", Web(0x5F9EA0)}, {"chartreuse", Web(0x7FFF00)},
    {"chocolate", Web(0xD2691E)}, {"coral", Web(0xFF7F50)}, {"cornflowerblue", Web(0x6495ED)},
    {"cornsilk", Web(0xFFF8DC)}, {"crimson", Web(0xDC143C)}, {"cyan", Web(0x00FFFF)},
    {"darkblue", Web(0x00008B)}, {"darkcyan", Web(0x008B8B)}, {"darkgoldenrod", Web(0xB8860B)},
    {"darkgray", Web(0xA9A9A9)}, {"darkgreen", Web(0x006400)}, {"darkkhaki", Web(0xBDB76B)},
    {"darkmagenta", Web(0x8B008B)}, {"darkolivegreen", Web(0x556B2F)}, {"darkorange", Web(0xFF8C00)},
    {"darkorchid", Web(0x9932CC)}, {"darkred", Web(0x8B0000)}, {"darksalmon", Web(0xE9967A)},
    {"darkseagreen", Web(0x8FBC8F)}, {"darkslateblue", Web(0x483D8B)}, {"darkslategray", Web(0x2F4F4F)},
    {"darkturquoise", Web(0x00CED1)}, {"darkviolet", Web(0x9400D3)}, {"deeppink", Web(0xFF1493)},
    {"deepskyblue", Web(0x00BFFF)}, {"dimgray", Web(0x696969)}, {"dodgerblue", Web(0x1E90FF)},
    {"firebrick", Web(0xB22222)}, {"floralwhite", Web(0xFFFAF0)}, {"forestgreen", Web(0x228B22)},
    {"fuchsia", Web(0xFF00FF)}, {"gainsboro", Web(0xDCDCDC)}, {"ghostwhite", Web(0xF8F8FF)},
    {"gold", Web(0xFFD700)}, {"goldenrod", Web(0xDAA520)}, {"gray", Web(0x808080)},
    {"green", Web(0x008000)}, {"greenyellow", Web(0xADFF2F)}, {"honeydew", Web(0xF0FFF0)},
    {"hotpink", Web(0xFF69B4)}, {"indianred", Web(0xCD5C5C)}, {"indigo", Web(0x4B0082)},
    {"ivory", Web(0xFFFFF0)}, {"khaki", Web(0xF0E68C)}, {"lavender", Web(0xE6E6FA)},
    {"lavenderblush", Web(0xFFF0F5)}, {"lawngreen", Web(0x7CFC00)}, {"lemonchiffon", Web(0xFFFACD)},
    {"lightblue", Web(0xADD8E6)}, {"lightcoral", Web(0xF08080)}, {"lightcyan", Web(0xE0FFFF)},
    {"lightgoldenrodyellow", Web(0xFAFAD2)}, {"lightgreen", Web(0x90EE90)}, {"lightgrey", Web(0xD3D3D3)},
    {"lightpink", Web(0xFFB6C1)}, {"lightsalmon", Web(0xFFA07A)}, {"lightseagreen", Web(0x20B2AA)},
    {"lightskyblue", Web(0x87CEFA)}, {"lightslategray", Web(0x778899)}, {"lightsteelblue", Web(0xB0C4DE)},
    {"lightyellow", Web(0xFFFFE0)}, {"lime", Web(0x00FF00)}, {"limegreen", Web(0x32CD32)},
    {"linen", Web(0xFAF0E6)}, {"magenta", Web(0xFF00FF)}, {"maroon", Web(0x800000)},
    {"mediumaquamarine", Web(0x66CDAA)}, {"mediumblue", Web(0x0000CD)}, {"mediumorchid", Web(0xBA55D3)},
    {"mediumpurple", Web(0x9370DB)}, {"mediumseagreen", Web(0x3CB371)}, {"mediumslateblue", Web(0x7B68EE)},
    {"mediumspringgreen", Web(0x00FA9A)}, {"mediumturquoise", Web(0x48D1CC)}, {"mediumvioletred", Web(0xC71585)},
    {"midnightblue", Web(0x191970)}, {"mintcream", Web(0xF5FFFA)}, {"mistyrose", Web(0xFFE4E1)},
    {"moccasin", Web(0xFFE4B5)}, {"navajowhite", Web(0xFFDEAD)}, {"navy", Web(0x000080)},
    {"oldlace", Web(0xFDF5E6)}, {"olive", Web(0x808000)}, {"olivedrab", Web(0x6B8E23)},
    {"orange", Web(0xFFA500)}, {"orangered", Web(0xFF4500)}, {"orchid", Web(0xDA70D6)},
    {"palegoldenrod", Web(0xEEE8AA)}, {"palegreen", Web(0x98FB98)}, {"paleturquoise", Web(0xAFEEEE)},
    {"palevioletred", Web(0xDB7093)}, {"papayawhip", Web(0xFFEFD5)}, {"peachpuff", Web(0xFFDAB9)},
    {"peru", Web(0xCD853F)}, {"pink", Web(0xFFC0CB)}, {"plum", Web(0xDDA0DD)},
    {"powderblue", Web(0xB0E0E6)}, {"purple", Web(0x800080)}, {"red", Web(0xFF0000)},
    {"rosybrown", Web(0xBC8F8F)}, {"royalblue", Web(0x4169E1)}, {"saddlebrown", Web(0x8B4513)},
    {"salmon", Web(0xFA8072)}, {"sandybrown", Web(0xF4A460)}, {"seagreen", Web(0x2E8B57)},
    {"seashell", Web(0xFFF5EE)}, {"sienna", Web(0xA0522D)}, {"silver", Web(0xC0C0C0)},
    {"skyblue", Web(0x87CEEB)}, {"slateblue", Web(0x6A5ACD)}, {"slategray", Web(0x708090)},
    {"snow", Web(0xFFFAFA)}, {"springgreen", Web(0x00FF7F)}, {"steelblue", Web(0x4682B4)},
    {"tan", Web(0xD2B48C)}, {"teal", Web(0x008080)}, {"thistle", Web(0xD8BFD8)},
    {"tomato", Web(0xFF6347)}, {"turquoise", Web(0x40E0D0)}, {"violet", Web(0xEE82EE)},
    {"wheat", Web(0xF5DEB3)}, {"white", Web(0xFFFFFF)}, {"whitesmoke", Web(0xF5F5F5)},
    {"yellow", Web(0xFFFF00)}, {"yellowgreen", Web(0x9ACD32)},
    // The system-colour keywords, as the system colours of the same meaning.
    {"activeborder", Sys(COLOR_ACTIVEBORDER)}, {"activecaption", Sys(COLOR_ACTIVECAPTION)},
    {"appworkspace", Sys(COLOR_APPWORKSPACE)}, {"background", Sys(COLOR_BACKGROUND)},
    {"buttonface", Sys(COLOR_BTNFACE)}, {"buttonhighlight", Sys(COLOR_BTNHIGHLIGHT)},
    {"buttonshadow", Sys(COLOR_BTNSHADOW)}, {"buttontext", Sys(COLOR_BTNTEXT)},
    {"captiontext", Sys(COLOR_CAPTIONTEXT)}, {"graytext", Sys(COLOR_GRAYTEXT)},
    {"highlight", Sys(COLOR_HIGHLIGHT)}, {"highlighttext", Sys(COLOR_HIGHLIGHTTEXT)},
    {"inactiveborder", Sys(COLOR_INACTIVEBORDER)}, {"inactivecaption", Sys(COLOR_INACTIVECAPTION)},
    {"inactivecaptiontext", Sys(COLOR_INACTIVECAPTIONTEXT)}, {"infobackground", Sys(COLOR_INFOBK)},
    {"infotext", Sys(COLOR_INFOTEXT)}, {"menu", Sys(COLOR_MENU)},
    {"menutext", Sys(COLOR_MENUTEXT)}, {"scrollbar", Sys(COLOR_SCROLLBAR)},
    {"threeddarkshadow", Sys(COLOR_3DDKSHADOW)}, {"threedface", Sys(COLOR_BTNFACE)},
    {"threedhighlight", Sys(COLOR_BTNHIGHLIGHT)}, {"threedlightshadow", Sys(COLOR_3DLIGHT)},
    {"threedshadow", Sys(COLOR_BTNSHADOW)}, {"window", Sys(COLOR_WINDOW)},
    {"windowframe", Sys(COLOR_WINDOWFRAME)}, {"windowtext", Sys(COLOR_WINDOWTEXT)},
};

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The nearest integer, ties to even (the FPU's default rounding).
int RoundEven(float value) { return static_cast<int>(std::nearbyintf(value)); }
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// ---------------------------------------------------------------------------
// The Lanczos-3 resampler
// ---------------------------------------------------------------------------

struct TContributor {
    int Index;
    int Weight;  // scaled by 256
};
using TContributors = std::vector<std::vector<TContributor>>;

float SinC(float x) {
    if (x == 0.0f) return 1.0f;
    const float px = x * 3.14159265358979f;
    return std::sin(px) / px;
}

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
    if (size <= 1) return 0;
    while (j < 0 || j >= size) j = j < 0 ? -j : 2 * size - 1 - j;
    return j;
}

float ResampleScale(int destSize, int sourceSize) {
    if (destSize == 1 || sourceSize == 1) return static_cast<float>(destSize) / static_cast<float>(sourceSize);
    return static_cast<float>(destSize - 1) / static_cast<float>(sourceSize - 1);
}

TContributors MakeContributors(int destSize, int sourceSize) {
    const float scale = ResampleScale(destSize, sourceSize);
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
            if (weight == 0) continue;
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
    int b = 0, g = 0, r = 0, a = 0;
    for (const TContributor& c : list) {
        const std::uint32_t p = base[static_cast<std::size_t>(c.Index) * step];
        b += static_cast<int>(p & 0xFF) * c.Weight;
        g += static_cast<int>(p >> 8 & 0xFF) * c.Weight;
        r += static_cast<int>(p >> 16 & 0xFF) * c.Weight;
        a += static_cast<int>(p >> 24) * c.Weight;
    }
    const auto channel = [](int sum) -> std::uint32_t { return sum < 0 ? 0u : static_cast<std::uint32_t>(std::min(255, sum >> 8)); };
    return channel(b) | channel(g) << 8 | channel(r) << 16 | channel(a) << 24;
}

void LanczosResample(TBitmap* source, TBitmap* dest) {
    const int sw = source->Width(), sh = source->Height();
    const int dw = dest->Width(), dh = dest->Height();
    TdxPixels in;
    if (!ReadBitmapPixels(source, in, true)) return;

    // Pass 1: every source row to the destination's width.
    TdxPixels between(static_cast<std::size_t>(dw) * static_cast<std::size_t>(sh));
    {
        const TContributors columns = MakeContributors(dw, sw);
        for (int y = 0; y < sh; ++y) {
            const std::uint32_t* row = &in[static_cast<std::size_t>(y) * static_cast<std::size_t>(sw)];
            for (int x = 0; x < dw; ++x)
                between[static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)] =
                    Convolve(columns[static_cast<std::size_t>(x)], row, 1);
        }
    }
    // Pass 2: every destination column to the destination's height.
    TdxPixels out(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    {
        const TContributors rows = MakeContributors(dh, sh);
        for (int x = 0; x < dw; ++x)
            for (int y = 0; y < dh; ++y)
                out[static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)] =
                    Convolve(rows[static_cast<std::size_t>(y)], &between[static_cast<std::size_t>(x)],
                             static_cast<std::size_t>(dw));
    }
    WriteBitmapPixels(dest, out, true);
}

// The blend of the software path without a system call.
void BlendPixels(TBitmap* dest, TBitmap* source, std::uint8_t alpha) {
    TdxPixels d, s;
    if (!ReadBitmapPixels(dest, d, true) || !ReadBitmapPixels(source, s, true) || d.size() != s.size()) return;
    for (std::size_t i = 0; i < d.size(); ++i) BlendPixel(s[i], d[i], alpha);
    WriteBitmapPixels(dest, d, true);
}

bool RectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

int DeviceBitsPerPixel(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES); }

}  // namespace

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

bool IsConcreteColor(TColor color) { return color != clNone && color != clDefault; }
bool SameColor(TColor a, TColor b) { return a == b; }
void SwapColors(TColor& a, TColor& b) { std::swap(a, b); }
std::uint32_t StripAlpha(std::uint32_t value) { return value & 0x00FFFFFFu; }

TColor GetNearestScreenColor(TColor color) {
    const TWindowDC screen(nullptr);
    return GetNearestColor(screen.Get(), ColorToRGB(color));
}

TColor MixSystemColors(std::int8_t btnFacePercent, std::int8_t highlightPercent, std::int8_t windowPercent) {
    const TColor face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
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

TColor ChangeColorLightness(TColor color, int percent) {
    double h = 0, s = 0, v = 0;
    TdxColorSpaceConverter::ColorToHSV(color, h, s, v);
    const auto clamp01 = [](double x) { return std::clamp(x, 0.0, 1.0); };
    if (percent >= 0) {
        if (s != 0) s = clamp01(s - s * percent / 100.0);
        v = clamp01(v + percent * (1.0 - v) / 100.0);
    } else {
        const int p = -percent;
        if (s != 0) s = clamp01(s + (1.0 - s) * p / 100.0);
        v = clamp01(v - p * v / 100.0);
    }
    return TdxColorSpaceConverter::HSVToColor(h, s, v);
}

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
        if (hue < 0) hue += 360.0;
    }
}

TColor TdxColorSpaceConverter::HSVToColor(double hue, double saturation, double value) {
    const int i = static_cast<int>(std::trunc(hue / 60.0)) % 6;
    const double f = hue / 60.0 - std::trunc(hue / 60.0);
    const int v = RoundEven(value * 255.0);
    const int p = RoundEven(v * (1.0 - saturation));
    const int q = RoundEven(v * (1.0 - f * saturation));
    const int t = RoundEven(v * (1.0 - (1.0 - f) * saturation));
    static constexpr int order[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    const int values[4] = {v, p, q, t};
    const int r = values[order[i][0]], g = values[order[i][1]], b = values[order[i][2]];
    const std::uint32_t quad = static_cast<std::uint32_t>(ClampByte(r)) << 16 |
                               static_cast<std::uint32_t>(ClampByte(g)) << 8 | ClampByte(b);
    return QuadToColor(quad) & 0x00FFFFFFu;
}

bool FindWebColor(std::string_view name, TColor& color) {
    for (const TcxColorInfo& info : WebColors)
        if (SameTextAscii(name, info.Name)) {
            color = info.Color;
            return true;
        }
    return false;
}

int WebColorCount() { return static_cast<int>(std::size(WebColors)); }

std::uint8_t ClampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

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

void cxAlphaBlend(HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha, bool smooth) {
    if (RectEmpty(destRect) || RectEmpty(srcRect)) return;
    const TAlphaBlendProc alphaBlend = AlphaBlendEntry();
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
        const TScopeGuard finish([canvas] { canvas->FinishPaint(); });
        canvas->SetInterpolation(static_cast<Gdiplus::InterpolationMode>(smooth ? 7 : 1));
        canvas->PaintBitmap(source.get(), destRect, alpha);
        return;
    }

    const std::unique_ptr<TBitmap> destCopy = CopyDCToBitmap(destDC, destRect);
    const std::unique_ptr<TBitmap> scaled = CreateBitmapForRect(destRect, pf32bit);
    if (smooth)
        ResampleBitmap(source.get(), scaled.get(), true);
    else
        StretchBitmap(scaled.get(), source.get());
    const TRect local{0, 0, RectWidth(destRect), RectHeight(destRect)};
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

void ResampleBitmap(TBitmap* source, TBitmap* dest, bool forceLanczos) {
    if (source->Width() <= 0 || source->Height() <= 0 || dest->Width() <= 0 || dest->Height() <= 0) return;
    TCanvas* sourceCanvas = source->Canvas();
    TCanvas* destCanvas = dest->Canvas();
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
    if (oldPalette) SelectPalette(destDC, oldPalette, TRUE);
}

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
                if (run > 0) addRun(x - run, x, y);
                run = 0;
            } else {
                ++run;
            }
        }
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

int ScaleToScreenDPI(int value) { return MulDiv(value, GetScreenDPI(), 96); }

TRect ScaleRectToScreenDPI(const TRect& rect) {
    return TRect{ScaleToScreenDPI(rect.left), ScaleToScreenDPI(rect.top), ScaleToScreenDPI(rect.right),
                 ScaleToScreenDPI(rect.bottom)};
}

TBrush* SystemBrushes(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= systemBrushes.size()) return nullptr;
    return systemBrushes[static_cast<std::size_t>(index)].get();
}

TBrush* HalftonePatternBrush() { return halftoneBrush.get(); }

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
    if (changeLink) changeLink->Change();
}

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

namespace {

std::unique_ptr<TBrush> MakeHalftoneBrush() {
    static constexpr WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const TBitmapHandle pattern(CreateBitmap(8, 8, 1, 1, rows));
    auto brush = std::make_unique<TBrush>();
    brush->SetHandle(CreatePatternBrush(pattern.Get()));
    return brush;
}

}  // namespace

void StartGraphicsUnit() {
    StartSharedCanvases();
    halftoneBrush = MakeHalftoneBrush();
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
    alphaBlendLooked = false;
    alphaBlendReal = nullptr;
    msimg32.reset();
    while (!systemBrushes.empty()) systemBrushes.pop_back();
    halftoneBrush.reset();
}
