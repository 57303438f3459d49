// The part of the core unit that asks the system: the version flags'
// computation, the pixels of bitmaps, colours, code pages and locale texts.
// Window thread only.
#pragma once

#include "ui/foundation/core/dxCore.h"

#include "platform/graphics/graphics.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Sets the seventeen version flags of dxCore.h from the system-facts seam's
// Windows version and, for IsWow64, from kernel32's IsWow64Process (bound at
// run time; false when it is missing or fails). StartCoreUnit calls it; a
// test that sets another version through the seam calls it again.
void ComputeWindowsVersionFlags();

// The LPARAM of a mouse message at point: x in the low word, y in the high.
LPARAM MakeLParamFromPoint(const TPoint& point);

// The locale's text for item without its terminating zero; defaultValue when
// the locale has none.
std::wstring GetLocaleInfoString(LCID locale, LCTYPE item, const std::wstring& defaultValue);

// The colour resolved to RGB (system colours through ColorToRGB) as a 32-bit
// pixel with alpha: 0xAARRGGBB, bytes B, G, R, A in memory. QuadToColor
// (dxCore.h) is its inverse for plain colours.
std::uint32_t ColorToQuad(TColor color, std::uint8_t alpha);

// ---------------------------------------------------------------------------
// Bitmap pixels
// ---------------------------------------------------------------------------

// One pixel per entry, 0xAARRGGBB (bytes B, G, R, A).
using TdxPixels = std::vector<std::uint32_t>;

// Bits per pixel of the bitmap's format; for pfDevice and pfCustom, of the
// device its canvas draws on.
int GetBitmapBitsPerPixel(TBitmap* bitmap);
// A zeroed BITMAPINFOHEADER for 32-bit BI_RGB rows of width x height; the
// height is negated for rows top-down.
void InitBitmapInfoHeader(BITMAPINFOHEADER& header, int width, int height, bool topDown);
// Sizes pixels to Width x Height and reads the bitmap's rows into it, top row
// first when topDown, else bottom row first. False for an empty bitmap, or
// when a row could not be read (its entries are then zero).
bool ReadBitmapPixels(TBitmap* bitmap, TdxPixels& pixels, bool topDown);
// Writes pixels (in ReadBitmapPixels' order) into the bitmap in one call.
// False, and nothing written, for an empty bitmap or fewer than Width x
// Height entries.
bool WriteBitmapPixels(TBitmap* bitmap, const TdxPixels& pixels, bool topDown);
// Where a 32-bit DIB section's rows lie in memory, to read and write them in
// place: Row(i) is row i's first pixel, the top row first when topDown.
struct TdxDibRows {
    std::uint8_t* top = nullptr;
    std::ptrdiff_t step = 0;
    int height = 0;
    bool topDown = true;

    std::uint32_t* Row(int i) const {
        const int picture = topDown ? i : height - 1 - i;
        return reinterpret_cast<std::uint32_t*>(top + step * picture);
    }
};
// The rows of a non-empty 32-bit DIB section (true); false, and rows left
// alone, for any other bitmap, which ReadBitmapPixels and WriteBitmapPixels
// convert.
bool GetDibRows(TBitmap* bitmap, bool topDown, TdxDibRows& rows);
// Whether the bitmap has 32 bits per pixel and a pixel with a non-zero alpha.
bool BitmapHasAlpha(TBitmap* bitmap);
// Sets every pixel of a 32-bit DIB section bitmap to value in place. False,
// and nothing written, for an empty bitmap or one of another kind.
bool FillBitmapPixels(TBitmap* bitmap, std::uint32_t value);

// ---------------------------------------------------------------------------
// Code pages
// ---------------------------------------------------------------------------

// 8-bit text in codePage (0: the system's ANSI code page; CP_UTF8) to UTF-16
// and back. length is in bytes (characters for the wide text); -1 takes the
// text up to its terminating zero. A null text gives an empty one.
// Characters the code page cannot hold become its default character.
std::wstring MultiByteToWideStringEx(const char* text, UINT codePage, int length);
std::string WideToMultiByteStringEx(const wchar_t* text, UINT codePage, int length);
// The whole text.
std::wstring MultiByteToWideString(std::string_view text, UINT codePage);
std::string WideToMultiByteString(std::wstring_view text, UINT codePage);
