// Shared helpers of the graphics tests: 32-bit drawing surfaces and pixel
// probes.
#pragma once

#include "platform/graphics/graphics.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace gt {

// A white 32-bit DIB of the given size.
inline std::unique_ptr<TBitmap> Surface(int width, int height, TColor fill = clWhite) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(width, height);
    b->Canvas()->Brush()->SetColor(fill);
    b->Canvas()->FillRect(Rect(0, 0, width, height));
    return b;
}

// The colour at (x, y) of a 32-bit bitmap, read from its scan line
// ($00BBGGRR, alpha dropped).
inline TColor PixelAt(TBitmap& b, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(b.ScanLine(y)) + 4 * x;
    return MakeColor(p[2], p[1], p[0]);
}

inline std::uint8_t AlphaAt(TBitmap& b, int x, int y) {
    return static_cast<const std::uint8_t*>(b.ScanLine(y))[4 * x + 3];
}

inline std::wstring Hex(TColor c) { return IntToHex(c, 6); }

using testsupport::MessageOf;

// The live handle counts of every kind, to compare before and after.
struct Counts {
    int n[static_cast<int>(THandleKind::Count)];
    Counts() {
        FreeIdleGraphicsObjects();
        for (int i = 0; i < static_cast<int>(THandleKind::Count); ++i) n[i] = LiveHandleCount(static_cast<THandleKind>(i));
    }
    std::wstring Diff(const Counts& other) const {
        std::wstring out;
        for (int i = 0; i < static_cast<int>(THandleKind::Count); ++i)
            if (n[i] != other.n[i])
                out += std::wstring(HandleKindName(static_cast<THandleKind>(i))) + L" " + IntToStr(n[i]) + L" -> " +
                       IntToStr(other.n[i]) + L"; ";
        return out;
    }
};

}  // namespace gt
