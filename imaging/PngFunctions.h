// Working on PNG pictures for image lists and buttons: the effects a
// disabled picture is drawn with (its alpha faded, its colours turned grey),
// drawing with those effects, and PNG pictures with alpha made from bitmaps,
// icons and image-list entries.
//
// Rounding: the effects scale with round-half-to-even, so that the same
// amount gives the same result on every pixel and every colour type.
//
// Window thread only.
#pragma once

#include "imaging/pngimage_graphic.h"
#include "imaging/sppngimage_graphic.h"
#include "platform/graphics/imglist.h"

#include <cstdint>
#include <memory>

// The effects applied to a disabled picture, fading first.
enum TPngOption : unsigned {
    pngBlendOnDisabled = 1u << 0,      // fade the alpha to about half
    pngGrayscaleOnDisabled = 1u << 1,  // turn the colours grey
};
using TPngOptions = unsigned;
inline constexpr TPngOptions DefaultPngOptions = pngBlendOnDisabled;

class TReader;
class TWriter;
// The stored form of the options: a set value of their names
// ("pngBlendOnDisabled", "pngGrayscaleOnDisabled"). An unknown name raises
// EReadError "Invalid property value".
void WritePngOptions(TWriter& writer, TPngOptions options);
TPngOptions ReadPngOptions(TReader& reader);

// --- Effects ------------------------------------------------------------------------

// Scales the picture's alpha by (amount + 1) / 256 in place.
// - RGB pictures get an alpha plane first (opaque), then are scaled.
// - Grey and indexed pictures become RGB pictures with alpha: every pixel's
//   alpha is amount, except that a colour-keyed picture's key pixels get 0
//   and an indexed picture with partial transparency scales each entry's
//   own alpha.
// - Grey and RGB pictures with alpha: every alpha is scaled, the pixels of
//   a key colour noted before the change get 0.
// An empty picture is left alone.
void FadePngImage(TPNGObject* png, std::uint8_t amount);
// The same for the skin library's picture.
void FadePngImage(TspPngImage* png, std::uint8_t amount);

// Moves the picture's colours toward grey (0.3 R + 0.59 G + 0.11 B): each
// component becomes round(C x (255 - amount) / 256) + round(grey x
// (amount + 1) / 256), modulo 256; amount 255 makes every component grey.
// Indexed pictures change their palette only; grey pictures, with or
// without alpha, and empty pictures are left alone. Alpha is untouched.
void GrayPngImage(TPNGObject* png, std::uint8_t amount);

// Draws the picture into rect as it draws itself; with options, a copy of
// it faded by 127 (pngBlendOnDisabled) and then greyed by 255
// (pngGrayscaleOnDisabled) is drawn instead. png is never changed.
void DrawPngWithOptions(TPNGObject* png, TCanvas* canvas, const TRect& rect, TPngOptions options);

// --- Conversions (each new picture belongs to the caller) -------------------------

// A PNG picture of a graphic:
// - a TPNGObject: a copy;
// - a transparent TBitmap: its pixels, alpha 0 where they equal its key
//   colour (the fixed TransparentColor, else the bottom-left pixel's);
// - any other TBitmap: its pixels, without an alpha plane;
// - a TIcon: the colour image, alpha 0 where the mask is not black; an icon
//   whose colour image has 32 bits per pixel and any alpha (read on Windows
//   XP or later only) gives that alpha instead;
// - any other graphic: a black opaque picture of its size.
std::unique_ptr<TPNGObject> PngFromGraphic(TGraphic* graphic);

// The pixels of image (as 8-bit RGB) with alpha from mask: the low byte
// (the red component) of the mask's pixel, or 255 minus it when inverted.
// Without a mask, or outside it, pixels are opaque.
std::unique_ptr<TPNGObject> PngFromBitmapAndMask(TBitmap* image, TBitmap* mask, bool inverted);

// The pixels of image with alpha 0 where the colour equals keyColour as it
// is given (a system colour is not resolved, so it matches nothing), 255
// elsewhere.
std::unique_ptr<TPNGObject> PngFromBitmapKeyColour(TBitmap* image, TColor keyColour);

// Fills png with entry index of imageList: from a PNG image list, a copy of
// the item's picture; from any other list, the entry's icon as RGB with
// alpha 255 where its mask is black and 0 elsewhere. A missing entry leaves
// png as it is.
void PngFromImageListEntry(TPNGObject* png, TCustomImageList* imageList, int index);

// Whether the system is Windows XP (NT 5.1) or later, from the system-facts
// seam: icons carry alpha from there on.
bool IsWindowsXPOrLater();

// --- Shared by the image lists -------------------------------------------------------

// The alpha of pixel (x, y) when the picture carries alpha per pixel (grey
// or RGB with alpha, or indexed with partial transparency): true with the
// value. False for opaque and colour-keyed pictures.
bool PngPixelAlpha(TPNGObject* png, int x, int y, std::uint8_t& alpha);

// The pixels of a bitmap as 32-bit blue, green, red, reserved values, rows
// from the top (width x height of them); empty when the system cannot read
// them. The bitmap must not be selected into a device context.
std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int width, int height);
