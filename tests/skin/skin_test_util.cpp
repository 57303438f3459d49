/*
 * Builds small pictures whose pixels the tests choose by a function, and reads pixels back from
 * skin bitmaps, plain bitmaps and transition pictures so that drawing can be compared with known
 * values. The factories hand their results to the caller as unique_ptr, and transition pictures
 * are made by way of a 24-bit bitmap. Static initialisers register the start and finish of the
 * skin units and ask for the check on leftover handles. Further helpers fetch resource bytes, INI
 * lines and the recording skin.
 */
#include "tests/skin/skin_test_util.h"

#include "platform/rtl/stringlist.h"
#include "platform/rtl/streams.h"
#include "skin/skin_units.h"
#include "tests/support/handlescheck.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace skintest {

namespace {

// The program starts the skin units before anything draws; so do the tests.
class SkinUnits : public ::testing::Environment {
public:
    void SetUp() override { StartSkin(); }
    void TearDown() override { FinishSkin(); }
};

// Runs during static initialisation, ahead of RUN_ALL_TESTS, because the environment must be
// registered by then. Google Test takes ownership of the object and deletes it.
[[maybe_unused]] const bool skinUnitsStarted = [] {
    ::testing::AddGlobalTestEnvironment(new SkinUnits);
    return true;
}();
[[maybe_unused]] const bool skinHandlesChecked = testsupport::CheckNoHandlesLeft(
    {{THandleKind::Bitmap, "bitmap"}, {THandleKind::MemoryDC, "memory DC"}});

}  // namespace

std::unique_ptr<TspBitmap> MakeSkinBitmap(int width, int height, const PixelFn& pixel) {
    auto bitmap = std::make_unique<TspBitmap>();
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *bitmap->PixelAddress(x, y) = pixel(x, y);
    return bitmap;
}

std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TPixelFormat format, const PixelFn& pixel) {
    auto bitmap = std::make_unique<TBitmap>(width, height, format);
    const int bytes = format == pf32bit ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixel(x, y);
            // Low byte first, the order of a DIB in memory: Argb(255, 1, 2, 3) is 0xFF010203 and
            // is stored as 3, 2, 1, then 255 if the format has a fourth byte.
            for (int i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<std::uint8_t>(p >> (8 * i));
        }
    }
    return bitmap;
}

std::uint32_t BitmapPixel(TBitmap& bitmap, int x, int y) {
    // GDI may batch drawing calls, so they are flushed before the bits are read straight from
    // memory.
    GdiFlush();
    return static_cast<const std::uint32_t*>(bitmap.ScanLine(y))[x];
}

std::vector<std::uint32_t> PixelsOf(TspBitmap& bitmap) {
    std::vector<std::uint32_t> pixels;
    GdiFlush();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(*bitmap.PixelAddress(x, y));
    return pixels;
}

std::unique_ptr<TspEffectBmp> MakeEffectBitmap(int width, int height,
                                               const std::function<int(int x, int y, int c)>& channel) {
    auto source = MakeBitmap(width, height, pf24bit, [&](int x, int y) {
        // Values belong in 0 to 255: a larger one would set bits of the next channel.
        return static_cast<std::uint32_t>(channel(x, y, 0) | channel(x, y, 1) << 8 | channel(x, y, 2) << 16);
    });
    return std::make_unique<TspEffectBmp>(source->Handle());
}

std::unique_ptr<TspEffectBmp> MakeFlatEffect(int width, int height, int level) {
    return MakeEffectBitmap(width, height, [level](int, int, int) { return level; });
}

int Channel(TspEffectBmp& bitmap, int x, int y, int c) { return bitmap.ScanLine(y)[3 * x + c]; }

std::vector<int> ChannelsOf(TspEffectBmp& bitmap) {
    std::vector<int> channels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width() * 3; ++x) channels.push_back(bitmap.ScanLine(y)[x]);
    return channels;
}

bool SameRect(const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::unique_ptr<TMemIniFile> IniOf(const std::vector<std::wstring>& lines) {
    auto ini = std::make_unique<TMemIniFile>(L"");
    TStringList list;
    for (const auto& line : lines) list.Add(line);
    ini->SetStrings(&list);
    return ini;
}

std::string ResourceBytes(const wchar_t* name) {
    TResourceStream stream(GetModuleHandleW(nullptr), name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    // The size is passed along because the bytes may contain zeros, which would end a C string.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

std::unique_ptr<TBitmap> Painted(TWinControl* control) {
    auto image = std::make_unique<TBitmap>(control->Width(), control->Height(), pf32bit);
    control->PaintTo(image->Canvas()->Handle(), 0, 0);
    return image;
}

// GetPixel gives CLR_INVALID outside the bitmap, which the mask turns into 0xFFFFFF, so a point
// out of range reads as white.
COLORREF PixelOf(TBitmap* bitmap, int x, int y) { return GetPixel(bitmap->Canvas()->Handle(), x, y) & 0xFFFFFF; }

std::unique_ptr<TspCompressedStoredSkin> RecordingSkin() {
    auto skin = std::make_unique<TspCompressedStoredSkin>(nullptr);
    const std::string bytes = ResourceBytes(L"RECORDSKIN");
    skin->CompressedData()->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end, so it goes back to the start for the reader.
    skin->CompressedData()->SetPosition(0);
    return skin;
}

}  // namespace skintest
