// The screen's pixels of a screen rectangle, for tests that check what a
// window really shows.
#pragma once

#include <windows.h>

#include <vector>

namespace testsupport {

// The screen's pixels in r (screen coordinates), row by row.
inline std::vector<COLORREF> ScreenPixels(const RECT& r) {
    std::vector<COLORREF> pixels;
    HDC screen = GetDC(nullptr);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(GetPixel(screen, x, y));
    ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace testsupport
