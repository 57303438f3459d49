// Shared helpers of the skin tests: skin bitmaps, class-library bitmaps and
// transition pictures with pixels given by the tests, and pixel probes.
#pragma once

#include "platform/rtl/inifiles.h"
#include "skin/skindata.h"
#include "skin/speffbmp.h"
#include "platform/controls/controls.h"
#include "platform/graphics/graphics.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace skintest {

// A pixel from its bytes.
constexpr std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

using PixelFn = std::function<std::uint32_t(int x, int y)>;

// A skin bitmap of width x height with pixel(x, y) in every place.
std::unique_ptr<TspBitmap> MakeSkinBitmap(int width, int height, const PixelFn& pixel);
// A 32-bit DIB TBitmap (pixels with their alpha) or a 24-bit one (alpha
// dropped) with pixel(x, y) in every place.
std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TPixelFormat format, const PixelFn& pixel);
// The pixel (x, y) of a 32-bit TBitmap, alpha included.
std::uint32_t BitmapPixel(TBitmap& bitmap, int x, int y);
// Every pixel of a skin bitmap, row by row.
std::vector<std::uint32_t> PixelsOf(TspBitmap& bitmap);

// A transition picture of width x height: channel (blue, green, red) of
// pixel (x, y) is channel(x, y, c), c = 0, 1, 2.
std::unique_ptr<TspEffectBmp> MakeEffectBitmap(int width, int height,
                                               const std::function<int(int x, int y, int c)>& channel);
// A transition picture of one grey level.
std::unique_ptr<TspEffectBmp> MakeFlatEffect(int width, int height, int level);
// Channel c of pixel (x, y).
int Channel(TspEffectBmp& bitmap, int x, int y, int c);
// Every channel of a transition picture, row by row.
std::vector<int> ChannelsOf(TspEffectBmp& bitmap);

bool SameRect(const TRect& a, const TRect& b);

// The bytes of an RCDATA resource of the test program.
std::string ResourceBytes(const wchar_t* name);

// The control's painting (PaintTo) in a 32-bit picture of its size.
std::unique_ptr<TBitmap> Painted(TWinControl* control);
// The colour (0x00BBGGRR) of pixel (x, y) of a picture.
COLORREF PixelOf(TBitmap* bitmap, int x, int y);

// The lParam of a mouse message at client point (x, y), negative ones too.
inline LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

// The recording skin (the RECORDSKIN resource), ready to be loaded.
std::unique_ptr<TspCompressedStoredSkin> RecordingSkin();

// An INI store in memory holding the given lines.
std::unique_ptr<TMemIniFile> IniOf(const std::vector<std::wstring>& lines);

}  // namespace skintest
