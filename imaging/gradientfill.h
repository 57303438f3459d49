// Two-colour gradient fills in ten layouts, computed with plain GDI (solid
// brushes, rectangles, polygons and block copies) on an off-screen bitmap,
// so they need no blending support of the system; the bands of the layouts
// that are bands across the whole picture (end and centre) are written
// straight into a canvas's pixels where its DC draws on a 32-bit DIB
// section, unclipped or clipped to one rectangle. And a top-to-bottom flip
// of a bitmap.
//
// Colours step per channel in 16.16 fixed point: a channel v is held as
// v << 16 and moves by ((target << 16) - (start << 16)) / n per step
// (division truncating toward zero); a step's colour is the top 16 bits of
// each channel. The colour count merges that many steps into one band
// (1: a new band wherever the colour changes).
//
// Window thread only.
#pragma once

#include "platform/graphics/graphics.h"

#include <windows.h>

#include <cstdint>

// The layouts. "Horizontal" ones have horizontal colour bands (the colour
// changes from top to bottom), "vertical" ones vertical bands. End: start
// colour at the top (left), stop colour at the bottom (right). Center:
// start at both edges, stop in the middle. Box: start at the edges, stop at
// the centre. Diagonal up: start at the bottom left, stop at the top right;
// down: start at the top left, stop at the bottom right.
enum TGradientDirection {
    gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox, gdVerticalEnd,
    gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox
};

// Fills bounds on canvas with the gradient from startColor to stopColor
// (system colours resolved). An empty bounds (no width or no height) draws
// nothing.
void BlendFill(TCanvas* canvas, const TRect& bounds, TGradientDirection layout, TColor startColor,
               TColor stopColor, std::uint8_t colorCount);

// The building blocks, drawing on dc from (0, 0) with the DC's brush
// replaced band by band, or their bands written into the pixels as
// BlendFill does (colours are plain RGB):

// A linear gradient in an 8-pixel strip. x != 0 makes it run along x (in
// rows 0 .. 8), else along y (in columns 0 .. 8), over size pixels. With the
// axis value a < 0 the stop colour is at size - 1 and position 0 is one step
// short of the start colour; with a >= 0 the stop colour is at a, the start
// colour at size - 1 and position 0 one step short of the start colour.
void BlendStrip(HDC dc, int x, int y, int size, COLORREF startColor, COLORREF stopColor,
                std::uint8_t colorCount);
// The top-left quarter of concentric rectangles: the stop colour at the
// centre ((width - 1) / 2, (height - 1) / 2), moving toward the start colour
// at (0, 0); the insets keep the centre band xInset and yInset longer.
// A picture at most 4 wide or high is one rectangle in the start colour.
void BlendBoxQuadrant(HDC dc, int width, int height, int xInset, int yInset, COLORREF startColor,
                      COLORREF stopColor, std::uint8_t colorCount);
// A diagonal gradient over width x height; width < 0 mirrors it left to
// right (and runs from the stop colour). Channels that the last steps carry
// past 0 or 255 are held at 0 or 255.
void BlendDiagonal(HDC dc, int width, int height, COLORREF startColor, COLORREF stopColor,
                   std::uint8_t colorCount);
// Fills totalWidth x totalHeight (edges measured from 0) by doubling copies
// of the block already drawn at (x, y).
void ReplicateBlock(HDC dc, int x, int y, int totalWidth, int totalHeight, int blockWidth, int blockHeight,
                    DWORD rasterOp);
// Completes a picture of width x height at (x, y) whose top-left quarter is
// drawn: the quarter mirrored downwards (stretched to half the width plus
// one), then the left half mirrored to the right.
void MirrorQuadrant(HDC dc, int x, int y, int width, int height, DWORD rasterOp);

// Replaces bitmap by its top-to-bottom mirror image (same size and pixel
// format).
void FlipBitmapVertically(TBitmap* bitmap);
