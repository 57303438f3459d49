// The layout rule that places a PNG glyph and a caption on a button.
//
// Window thread only.
#pragma once

#include "imaging/pngimage_graphic.h"
#include "platform/controls/buttons.h"

#include <string>

// Places a picture of png's size and the caption in clientRect:
// - textFlags are the DrawText flags the caption is measured with; DT_RIGHT
//   (right-to-left alignment) swaps blGlyphLeft and blGlyphRight;
// - without a caption or a picture, spacing is 0;
// - margin -1 centres: with spacing -1 too, margin and spacing are a third
//   each of the room left along the layout's axis; with a given spacing,
//   margin is half of what is left (truncated);
// - a given margin with spacing -1 puts the caption in the middle of what is
//   left beside the picture;
// - the picture is centred across the axis (rounded down and right), the
//   caption too (rounded up and left);
// - down or pressed moves both by one pixel right and down.
// Positions are in clientRect's coordinates. png may be nullptr (no picture).
void LayoutPngGlyph(TCanvas* canvas, TPNGObject* png, const TRect& clientRect, UINT textFlags, TPoint& textPos,
                    TPoint& glyphPos, int spacing, int margin, TButtonLayout layout, const std::wstring& caption,
                    bool down, bool pressed);
