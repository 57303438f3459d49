// Shared pieces of the graphics unit's tests: a TcxCanvas over a white DIB
// section, a white-pixel test and the sum of the live handle counts.
#pragma once

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"

namespace testsupport {

inline bool IsWhite(TRgb p) { return p.r == 255 && p.g == 255 && p.b == 255; }

// A TcxCanvas over a class-library canvas on a white DIB section.
struct TCanvasOnDib {
    TDib dib;
    TCanvas native;
    TcxCanvas canvas{&native};
    TCanvasOnDib(int width, int height) : dib(width, height) { native.SetHandle(dib.DC()); }
    ~TCanvasOnDib() { native.SetHandle(nullptr); }
};

// Fills (0, 0, width, height) of the canvas with color.
inline void Fill(TCanvasOnDib& c, int width, int height, COLORREF color) {
    c.canvas.FillRect(TRect{0, 0, width, height}, static_cast<TColor>(color));
}


}  // namespace testsupport
