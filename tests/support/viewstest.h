// What the tests of the navigation bar's painting share: a 32-bit bitmap
// with a canvas on it, and the navigation bar's units around the program
// (the views they register included).
#pragma once

#include "platform/graphics/graphics.h"
#include "tests/support/dibprobe.h"
#include "tests/support/navbarenvironment.h"

#include <windows.h>

namespace viewstest {

// The units around the program's tests, added once.
inline const bool unitsStarted = testsupport::AddNavBarEnvironment();

// A DIB section on white with a class-library canvas drawing into it.
class TCanvasOnDib {
public:
    TCanvasOnDib(int width, int height) : dib(width, height) { canvas.SetHandle(dib.DC()); }
    ~TCanvasOnDib() { canvas.SetHandle(nullptr); }
    TCanvasOnDib(const TCanvasOnDib&) = delete;
    TCanvasOnDib& operator=(const TCanvasOnDib&) = delete;

    testsupport::TRgb At(int x, int y) const { return dib.At(x, y); }

    testsupport::TDib dib;
    TCanvas canvas;
};

// The colour as the screen resolves it (system colours included).
inline COLORREF Rgb(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

}  // namespace viewstest
