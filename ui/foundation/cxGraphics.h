// The control library's graphics unit: colours and their mixing, alpha
// blending with a software fallback, bitmap and device-context routines, a
// Lanczos-3 resampler, the screen DPI and the shared brushes. These are
// routines over the class library's graphics (TBitmap, TCanvas handles,
// ColorToRGB), not graphics classes of their own.
//
// Colours are TColor ($00BBGGRR, system colours $FF0000nn). Alpha colours
// and 32-bit pixels are 0xAARRGGBB (bytes B, G, R, A in memory).
//
// Window thread only: the unit's state (the AlphaBlend binding, the brushes)
// is not locked.
#pragma once

#include "platform/graphics/colors.h"
#include "platform/graphics/graphics.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string_view>

class TChangeLink;
class TComponent;
class TCustomImageList;

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

// False for clNone and clDefault, true for every other colour.
bool IsConcreteColor(TColor color);
bool SameColor(TColor a, TColor b);
void SwapColors(TColor& a, TColor& b);
// The value without its alpha byte.
std::uint32_t StripAlpha(std::uint32_t value);

// The colour the screen shows for color (GetNearestColor on the desktop DC);
// system colours are resolved first. NearestScreenColor is the same routine.
TColor GetNearestScreenColor(TColor color);
inline TColor NearestScreenColor(TColor color) { return GetNearestScreenColor(color); }

// The button face, highlight and window colours mixed by signed percentages:
// each channel is the sum of MulDiv(channel, percent, 100) of the three,
// clamped to 0..255. When the button face is pure black or pure white the
// mix would be meaningless, and the highlight colour is answered instead.
TColor MixSystemColors(std::int8_t btnFacePercent, std::int8_t highlightPercent, std::int8_t windowPercent);
// The nearest screen colours of the mixes for pressed (14, 44, 40) and hot
// (-2, 30, 72) buttons.
TColor GetPressedTrackColor();
TColor GetHotTrackColor();

// The colour lighter (percent > 0) or darker (percent < 0) in HSV: lighter
// moves the value towards 1 and the saturation towards 0, darker the value
// towards 0 and the saturation towards 1; a grey stays grey.
TColor ChangeColorLightness(TColor color, int percent);

// Hue (0 to below 360 degrees), saturation and value (0 to 1) of a colour.
class TdxColorSpaceConverter {
public:
    static void ColorToHSV(TColor color, double& hue, double& saturation, double& value);
    static TColor HSVToColor(double hue, double saturation, double value);
};

// The colour of a web colour name (the 140 colour keywords, with "lightgrey",
// and 28 system-colour keywords), found case-insensitively; false when the
// name is unknown (color is then left alone).
bool FindWebColor(std::string_view name, TColor& color);
// How many names the web-colour table holds.
int WebColorCount();

std::uint8_t ClampByte(int value);

// Draws the alpha colour over one 32-bit pixel with a constant alpha, in
// single precision, rounding ties to even (as the system's blend does).
void BlendPixel(std::uint32_t color, std::uint32_t& pixel, std::uint8_t alpha);

// ---------------------------------------------------------------------------
// Alpha blending
// ---------------------------------------------------------------------------

// The system's AlphaBlend (source over, per-pixel source alpha with the
// constant alpha); false when the entry is missing or the call fails.
bool SystemAlphaBlend(HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha);

// Blends srcRect of the source (a 32-bit picture with premultiplied alpha)
// into destRect. Nothing when either rectangle is empty. The system call is
// used unless this is the 32-bit program on 64-bit Windows, Windows 9x, the
// entry is missing, or smooth is asked for between different sizes; then the
// source is scaled (Lanczos when smooth) and blended in software.
void cxAlphaBlend(HDC destDC, HDC srcDC, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha = 255,
                  bool smooth = false);
void cxAlphaBlend(TBitmap* dest, TBitmap* src, const TRect& destRect, const TRect& srcRect, std::uint8_t alpha = 255,
                  bool smooth = false);
// The whole 32-bit source blended into destRect.
void cxBlendBitmap(TBitmap* dest, TBitmap* src32, const TRect& destRect, std::uint8_t alpha, bool smooth);

// ---------------------------------------------------------------------------
// Bitmaps and device contexts
// ---------------------------------------------------------------------------

// BitBlt of destRect's size from srcTopLeft.
void cxCopyDCRect(HDC destDC, HDC srcDC, const TRect& destRect, DWORD rop, const TPoint& srcTopLeft);
// A new bitmap of that pixel format and size (the caller owns it).
std::unique_ptr<TBitmap> CreateSizedBitmap(int width, int height, TPixelFormat format);
std::unique_ptr<TBitmap> CreateBitmapForRect(const TRect& rect, TPixelFormat format);
std::unique_ptr<TBitmap> CreateBitmapForSize(const TSize& size, TPixelFormat format);
// A new 32-bit bitmap of srcRect's size, black, with that area of srcDC.
std::unique_ptr<TBitmap> CopyDCToBitmap(HDC srcDC, const TRect& srcRect);
// The whole source stretched onto the whole destination (SRCCOPY).
void StretchBitmap(TBitmap* dest, TBitmap* source);
// The whole source scaled onto the whole destination: the system's halftone
// stretch on NT, else (or with forceLanczos) a Lanczos-3 resampler whose
// edge pixels repeat mirrored. Nothing when either has a zero side.
void ResampleBitmap(TBitmap* source, TBitmap* dest, bool forceLanczos);
bool RectsSameSize(const TRect& a, const TRect& b);
// Copies the bitmap from srcPoint into destRect with rop, realizing the
// bitmap's palette on a palette device.
void DrawBitmapToDC(HDC destDC, TBitmap* bitmap, const TRect& destRect, const TPoint& srcPoint, DWORD rop);
// The region of the pixels whose colour (alpha dropped) differs from
// transparentColor; the caller owns it. 0 when every pixel is transparent.
HRGN CreateRegionFromBitmap(TBitmap* bitmap32, TColor transparentColor);
bool PointInRegion(HRGN region, const TPoint& point);

// ---------------------------------------------------------------------------
// DPI and brushes
// ---------------------------------------------------------------------------

// The screen's pixels per inch, as the class library gives them
// (ScreenPixelsPerInch), for both directions.
void GetScreenPixelsPerInch(TSize& size);
int GetScreenDPI();
int ScaleToScreenDPI(int value);
TRect ScaleRectToScreenDPI(const TRect& rect);

inline constexpr int SystemBrushCount = 31;
// The brush of system colour index (0 to 30); its handle is the system's
// own (GetSysColorBrush) and is never deleted. nullptr before the unit
// starts or after it ends.
TBrush* SystemBrushes(int index);
// A brush of alternating pixels (an 8 x 8 pattern of $AA and $55 rows).
TBrush* HalftonePatternBrush();

// Points field at value: the old list loses owner's free notification and
// the change link, the new one gets both; the link fires (also for nullptr).
// Nothing when value is already the field's list.
void SetImageListRef(TCustomImageList* value, TCustomImageList*& field, TChangeLink* changeLink, TComponent* owner);

// ---------------------------------------------------------------------------
// The unit's start and end (foundation_units.h)
// ---------------------------------------------------------------------------

// Binds msimg32's AlphaBlend and makes the brushes; the end frees them.
void StartGraphicsUnit();
void FinishGraphicsUnit();
