// A DIB section on white in a memory DC, for the drawing tests of the
// control library: drawn into through DC() and probed pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include "ui/foundation/core/dxCore_os.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace testsupport {

struct TRgb {
    int r, g, b;
};

// The colour of a 32-bit pixel value (0xAARRGGBB).
inline TRgb RgbOfQuad(std::uint32_t p) {
    return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
}

// The colour of a COLORREF.
inline TRgb RgbOf(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

inline ::testing::AssertionResult Near(TRgb actual, TRgb expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// Whether a pixel has exactly the colour c.
inline ::testing::AssertionResult Is(TRgb p, COLORREF c) { return Near(p, RgbOf(c), 0); }

inline ::testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
    if (EqualRect(&a, &b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom
                                         << ") is not (" << b.left << ", " << b.top << ", " << b.right << ", "
                                         << b.bottom << ")";
}

// A top-down DIB section of bitCount bits per pixel (At reads 32-bit ones).
class TDib {
public:
    TDib(int width, int height, int bitCount = 32) : width_(width), height_(height), bitCount_(bitCount) {
        BITMAPINFO info{};
        InitBitmapInfoHeader(info.bmiHeader, width, height, true);
        info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        Clear();
    }
    void Clear() const {
        const RECT all{0, 0, width_, height_};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~TDib() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    TDib(const TDib&) = delete;
    TDib& operator=(const TDib&) = delete;

    HDC DC() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return (width_ * bitCount_ / 8 + 3) & ~3; }
    TRgb At(int x, int y) const {
        GdiFlush();
        return RgbOfQuad(static_cast<const std::uint32_t*>(bits_)[y * width_ + x]);
    }
    std::string Bytes() const {
        GdiFlush();
        return std::string(static_cast<const char*>(bits_), static_cast<std::size_t>(Stride() * height_));
    }

    // A copy of this DIB's pixels in a DIB of its own.
    std::unique_ptr<TDib> Copy() const {
        auto copy = std::make_unique<TDib>(width_, height_, bitCount_);
        BitBlt(copy->DC(), 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
        return copy;
    }

private:
    int width_, height_, bitCount_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// Whether the two DIBs agree exactly over area (32-bit pixels); else how
// many pixels differ and where the first is.
inline ::testing::AssertionResult SameIn(const TDib& actual, const TDib& expected, const RECT& area) {
    int differ = 0;
    std::string first;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (!Near(actual.At(x, y), expected.At(x, y), 0) && ++differ == 1)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, first at " << first;
}

// The box around the pixels of area that answer true (the ink of a text, a
// glyph); empty (left >= right) when none does.
inline RECT BoxWhere(const TDib& dib, const RECT& area, const std::function<bool(TRgb)>& wanted) {
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (wanted(dib.At(x, y))) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

}  // namespace testsupport
