// Drawing helpers of the slider unit: a bitmap drawn with one colour left
// out, the inclusive point-in-rectangle test and the palette-relative colour.
#pragma once

#include "platform/graphics/graphics.h"

#include <windows.h>

// Draws the source rectangle (srcX, srcY, srcW, srcH) of bitmap onto dest
// at (x, y), stretched to w x h. transparent clNone copies opaquely with the
// canvas's copy mode; clDefault takes the bitmap's bottom-left pixel; any
// other colour leaves the destination unchanged under the source pixels of
// that colour. A monochrome bitmap's transparent colour is white.
void DrawMaskedBitmap(TCanvas* dest, int x, int y, int w, int h, TBitmap* bitmap, int srcX, int srcY,
                      int srcW, int srcH, TColor transparent);

// Whether point lies in rect, all four edges included.
bool PointInsideRect(const TPoint& point, const TRect& rect);

// The colour as a palette-relative value (its RGB value with 0x02000000).
COLORREF ToPaletteColor(TColor color);
