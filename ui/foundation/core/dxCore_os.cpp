/*
 * Wraps the Windows calls behind the core unit's version flags, bitmap pixels, colours and texts.
 * The pixel functions share one decision: a 32-bit DIB section is accessed directly in memory
 * through TdxDibRows, while reading or writing other bitmaps goes through GetDIBits or SetDIBits
 * with a 32-bit header, so callers see one pixel layout. FillBitmapPixels and GetDibRows have no
 * such conversion and answer false instead. The code page functions read IsWinNT, so StartCoreUnit
 * has to run before them.
 */
#include "ui/foundation/core/dxCore_os.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"

#include <algorithm>
#include <cstring>

// Later flags are built from earlier ones, so the order of the assignments matters. Version 6.1 on
// the NT platform gives IsWin7 and IsWin7OrLater, but not IsWin8OrLater; version 10.0 matches no
// single-version flag and still sets every NT "OrLater" flag.
void ComputeWindowsVersionFlags() {
    const TWindowsVersion version = WindowsVersion();
    const int major = version.Major, minor = version.Minor;
    IsWin9x = version.PlatformId == VER_PLATFORM_WIN32_WINDOWS;
    IsWin95 = IsWin9x && minor == 0;
    IsWin98 = IsWin9x && minor == 10;
    IsWinMe = IsWin9x && minor == 90;
    IsWinNT = version.PlatformId == VER_PLATFORM_WIN32_NT;
    IsWin2000 = IsWinNT && major == 5 && minor == 0;
    IsWin2000OrLater = IsWinNT && major >= 5;
    // Both 5.1 and 5.2 count as XP here.
    IsWinXP = IsWinNT && major == 5 && minor > 0;
    IsWinXPOrLater = IsWinNT && major >= 5 && !IsWin2000;
    IsWin2000OrXP = IsWin2000 || IsWinXP;
    IsWinVista = IsWinNT && major == 6 && minor == 0;
    IsWinVistaOrLater = IsWinNT && major >= 6;
    IsWin7 = IsWinNT && major == 6 && minor == 1;
    // Defined by exclusion: from major 6 on, only 6.0 is left out. IsWin8OrLater below removes 6.1
    // in the same way.
    IsWin7OrLater = IsWinVistaOrLater && !IsWinVista;
    IsWin8 = IsWinNT && major == 6 && minor == 2;
    IsWin8OrLater = IsWin7OrLater && !IsWin7;

    TRuntimeLibrary kernel32(L"kernel32.dll");
    using IsWow64ProcessProc = BOOL(WINAPI*)(HANDLE, PBOOL);
    BOOL wow64 = FALSE;
    auto isWow64Process = kernel32.Bind<IsWow64ProcessProc>("IsWow64Process");
    // Evaluated left to right: the pointer is tested before the call, and wow64 is read only after
    // the call has filled it.
    IsWow64 = isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

void StartCoreUnit() { ComputeWindowsVersionFlags(); }

LPARAM MakeLParamFromPoint(const TPoint& point) {
    // Masking to 16 bits keeps negative coordinates as two's complement words: the point (-1, 5)
    // gives 0x0005FFFF. A reader must sign-extend each word to get them back.
    return MAKELPARAM(static_cast<WORD>(point.x & 0xFFFF), static_cast<WORD>(point.y & 0xFFFF));
}

std::wstring GetLocaleInfoString(LCID locale, LCTYPE item, const std::wstring& defaultValue) {
    // With a zero buffer size the call only reports the length needed, counted in characters and
    // including the terminating zero.
    const int length = GetLocaleInfoW(locale, item, nullptr, 0);
    if (length <= 0) return defaultValue;
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    const int read = GetLocaleInfoW(locale, item, text.data(), length);
    if (read <= 0) return defaultValue;
    // Drops that terminating zero, which std::wstring would otherwise count as part of the text.
    // read is at least 1 here, so the size cannot go negative.
    text.resize(static_cast<std::size_t>(read - 1));
    return text;
}

std::uint32_t ColorToQuad(TColor color, std::uint8_t alpha) {
    const TColor rgb = ColorToRGB(color);
    // TColor keeps red in the lowest byte and the pixel keeps blue there, so the two swap while
    // green stays. Colour 0x00112233 with alpha 0xFF becomes 0xFF332211.
    return static_cast<std::uint32_t>(alpha) << 24 | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

// ---------------------------------------------------------------------------
// Bitmap pixels
// ---------------------------------------------------------------------------

int GetBitmapBitsPerPixel(TBitmap* bitmap) {
    switch (bitmap->PixelFormat()) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    // 15-bit pixels are stored in 16-bit words, so the storage size is reported.
    case pf15bit: return 16;
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    case pfDevice:
    case pfCustom: break;
    }
    return GetDeviceCaps(bitmap->Canvas()->Handle(), BITSPIXEL);
}

void InitBitmapInfoHeader(BITMAPINFOHEADER& header, int width, int height, bool topDown) {
    std::memset(&header, 0, sizeof(header));
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    // A negative height is how a DIB header states that the top row comes first. At 32 bits each
    // row is exactly width * 4 bytes without padding, so the rows match a contiguous TdxPixels.
    header.biHeight = topDown ? -height : height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
}

namespace {

// A 32-bit DIB section's rows are read and written in place: no device
// context and no conversion, which for small pictures costs many times the
// copy itself.
bool IsPlain32BitDib(TBitmap* bitmap) { return bitmap->HandleType() == bmDIB && bitmap->PixelFormat() == pf32bit; }

// Where the rows lie in memory. Each scan line asks the system to finish its
// pending drawing first, a round trip that costs more than copying a small
// row, so only the first is asked for and the rest are stepped to.
TdxDibRows DibRows(TBitmap* bitmap, int height, bool topDown) {
    TdxDibRows rows;
    rows.top = static_cast<std::uint8_t*>(bitmap->ScanLine(0));
    // The signed step leads from one picture row to the next. Row() turns the index round for
    // bottom-up order: with height 4, Row(0) is picture row 3.
    rows.step = bitmap->ScanLineStep();
    rows.height = height;
    rows.topDown = topDown;
    return rows;
}

}  // namespace

bool GetDibRows(TBitmap* bitmap, bool topDown, TdxDibRows& rows) {
    if (!IsPlain32BitDib(bitmap) || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return false;
    rows = DibRows(bitmap, bitmap->GetHeight(), topDown);
    return true;
}

bool ReadBitmapPixels(TBitmap* bitmap, TdxPixels& pixels, bool topDown) {
    const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    // Runs before the empty check, so an empty bitmap also leaves pixels empty instead of holding
    // an earlier picture.
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (width == 0 || height == 0) return false;
    if (IsPlain32BitDib(bitmap)) {
        const TdxDibRows rows = DibRows(bitmap, height, topDown);
        // Copied row by row because the step through the bitmap may run opposite to the order
        // wanted in pixels.
        for (int i = 0; i < height; ++i)
            std::memcpy(pixels.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width), rows.Row(i),
                        static_cast<std::size_t>(width) * 4);
        return true;
    }
    BITMAPINFO info{};
    InitBitmapInfoHeader(info.bmiHeader, width, height, topDown);
    const HBITMAP handle = bitmap->Handle();
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    // GetDIBits returns the number of scan lines read, and zero means failure. Any other result
    // ends the read here.
    if (GetDIBits(dc.Get(), handle, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != 0)
        return true;
    // Row by row; a row that fails is read once more through a zeroed buffer.
    bool ok = true;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    for (int i = 0; i < height; ++i) {
        const UINT scanLine = static_cast<UINT>(topDown ? height - 1 - i : i);
        std::uint32_t* target = pixels.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
        if (GetDIBits(dc.Get(), handle, scanLine, 1, target, &info, DIB_RGB_COLORS) != 0) continue;
        // Clears what the previous failed row left in the shared buffer. If the second read fails
        // too, zeros are copied over the target and the loop goes on, so one bad row does not cost
        // the others.
        std::fill(row.begin(), row.end(), 0u);
        if (GetDIBits(dc.Get(), handle, scanLine, 1, row.data(), &info, DIB_RGB_COLORS) == 0) ok = false;
        std::copy(row.begin(), row.end(), target);
    }
    return ok;
}

bool WriteBitmapPixels(TBitmap* bitmap, const TdxPixels& pixels, bool topDown) {
    const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (width == 0 || height == 0) return false;
    // Both paths below read width * height entries, so a shorter vector would be read past its
    // end. Extra entries are ignored.
    if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return false;
    if (IsPlain32BitDib(bitmap)) {
        const TdxDibRows rows = DibRows(bitmap, height, topDown);
        for (int i = 0; i < height; ++i)
            std::memcpy(rows.Row(i), pixels.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width),
                        static_cast<std::size_t>(width) * 4);
        return true;
    }
    BITMAPINFO info{};
    InitBitmapInfoHeader(info.bmiHeader, width, height, topDown);
    const HBITMAP handle = bitmap->Handle();
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    // SetDIBits converts from the 32-bit rows to the bitmap's own format, so colours may lose
    // precision in shallower bitmaps.
    return SetDIBits(dc.Get(), handle, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != 0;
}

bool BitmapHasAlpha(TBitmap* bitmap) {
    // Formats below 32 bits have no alpha byte, so they are answered without reading a pixel.
    if (GetBitmapBitsPerPixel(bitmap) < 32) return false;
    if (IsPlain32BitDib(bitmap)) {
        const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
        if (width == 0 || height == 0) return false;
        const TdxDibRows rows = DibRows(bitmap, height, true);
        for (int i = 0; i < height; ++i) {
            const std::uint32_t* row = rows.Row(i);
            // The alpha is the top byte: 0x01000000 counts, 0x00FFFFFF does not. The scan stops at
            // the first row with a match.
            if (std::any_of(row, row + width, [](std::uint32_t p) { return (p >> 24) != 0; })) return true;
        }
        return false;
    }
    // Reached by 32-bit bitmaps that are not DIB sections, such as a device bitmap on a 32-bit
    // display; these need a converted copy. Row order does not affect the answer.
    TdxPixels pixels;
    ReadBitmapPixels(bitmap, pixels, false);  // rows it could not read stay zero
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
}

bool FillBitmapPixels(TBitmap* bitmap, std::uint32_t value) {
    const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (width == 0 || height == 0 || !IsPlain32BitDib(bitmap)) return false;
    const TdxDibRows rows = DibRows(bitmap, height, true);
    // value is stored as it is, in the 0xAARRGGBB layout ColorToQuad produces. Row order is
    // irrelevant, since all rows get the same value.
    for (int i = 0; i < height; ++i) std::fill_n(rows.Row(i), width, value);
    return true;
}

// ---------------------------------------------------------------------------
// Code pages
// ---------------------------------------------------------------------------

std::wstring MultiByteToWideString(std::string_view text, UINT codePage) {
    // The 9x family has no UTF-8 in its system conversions.
    if (!IsWinNT && codePage == CP_UTF8) return UTF8Decode(text);
    return AnsiDecode(text, codePage);
}

std::string WideToMultiByteString(std::wstring_view text, UINT codePage) {
    // The same exception as in the other direction, so both conversions of a UTF-8 text use the
    // same pair of routines.
    if (!IsWinNT && codePage == CP_UTF8) return UTF8Encode(text);
    return AnsiEncode(text, codePage);
}

std::wstring MultiByteToWideStringEx(const char* text, UINT codePage, int length) {
    // Tested first because building a string_view from a null pointer is undefined. Any negative
    // length means up to the terminator; otherwise exactly length bytes are taken, embedded zeros
    // included, and no terminator is needed.
    if (!text) return {};
    return MultiByteToWideString(
        length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length)), codePage);
}

std::string WideToMultiByteStringEx(const wchar_t* text, UINT codePage, int length) {
    // The same rules as above, with length counted in wchar_t units, so a surrogate pair counts as
    // two.
    if (!text) return {};
    return WideToMultiByteString(
        length < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<std::size_t>(length)), codePage);
}
