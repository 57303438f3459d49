// Decoded pixels (DibImage) handed to GDI: the bitmap description of an
// image and a DIB section holding a copy of it. The picture classes that
// draw or convert decoded pictures share these.
#pragma once

#include "imaging/dibimage.h"
#include "platform/graphics/gdiholders.h"

#include <windows.h>

// A BITMAPINFO with room for a full colour table.
struct TDibInfo {
    BITMAPINFOHEADER Header{};
    RGBQUAD Colors[256]{};
    BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// The description of bottom-up pixels of width x height and bitCount bits
// as GDI takes it, with colourCount entries of table (bitCount <= 8): the
// colour-table size is colourCount, 0 (all 2^bitCount) when that is 0.
TDibInfo DibInfoFor(std::uint32_t width, std::uint32_t height, int bitCount, const RgbQuad* table,
                    std::uint32_t colourCount);

// The description of image as GDI takes it: bottom-up rows, no
// compression, and for 1, 4 and 8 bits per pixel a colour table of 2^bits
// entries (those past the end of image's table black).
TDibInfo DibInfoOf(const DibImage& image);

// A new DIB section of image's size, bit count and colours with a copy of
// its pixels, held for the caller; empty when image is empty or GDI cannot
// make the section.
TBitmapHandle CreateDibSectionOf(const DibImage& image);

// Draws the pixels of a device-independent bitmap (info, bits) stretched
// into rect on dc with the pixels of key (a plain colour) left out: a
// monochrome mask keeps the destination where the key is, and the picture,
// its key pixels blackened, is painted over the rest. False, drawing
// nothing, when GDI cannot make the bitmaps; nothing for an empty rect.
bool DrawDibColourKeyed(HDC dc, const RECT& rect, TDibInfo& info, const void* bits, COLORREF key);
