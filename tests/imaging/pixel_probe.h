// Helpers of the drawing tests: a 32-bit bitmap filled with a colour no
// drawing uses, pixels and rectangles written so that a failure reads
// "(253, 13, 20)", and the system's colours read at run time.
#pragma once

#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

inline constexpr TColor kUntouched = MakeColor(255, 0, 255);

// A 32-bit bitmap filled with kUntouched, to draw on and probe.
struct TSurface {
    TBitmap bitmap;
    explicit TSurface(int width = 10, int height = 10) {
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(width, height);
        bitmap.Canvas()->Brush()->SetColor(kUntouched);
        bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
    }
    TCanvas* Canvas() { return bitmap.Canvas(); }
    TColor At(int x, int y) { return bitmap.Canvas()->Pixels(x, y); }
};

inline TColor Sys(int index) { return static_cast<TColor>(GetSysColor(index)); }

inline std::string Hex(TColor c) {
    char text[24];
    std::snprintf(text, sizeof text, "(%u, %u, %u)", ColorRed(c), ColorGreen(c), ColorBlue(c));
    return text;
}

#define EXPECT_COLOR(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))

inline std::string RectText(const TRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}
