// The glyphs of the toolbars' commands as the program's resources hold
// them: every command on a toolbar has a 16 and a 32 pixel picture with an
// alpha channel that shows something and leaves its surroundings clear, and
// no two commands' pictures look alike at either size.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/maincommands.h"
#include "app/mainmenus.h"
#include "platform/rtl/sysutils.h"

namespace {

// A glyph's pixels as the resource holds them: rows top to bottom of
// B, G, R, A bytes.
struct TGlyphPixels {
    int Size = 0;
    std::vector<std::uint8_t> Bgra;
    int Alpha(int x, int y) const { return Bgra[(y * Size + x) * 4 + 3]; }
    // The colour channel c (0 blue, 1 green, 2 red) over a white ground.
    int OnWhite(int x, int y, int c) const {
        const int a = Alpha(x, y);
        return (Bgra[(y * Size + x) * 4 + c] * a + 255 * (255 - a)) / 255;
    }
};

// The resource BARGLYPH<size>_<glyph>, read as a 32-bit picture; Size 0
// when the program has none or it is not size x size pixels of 32 bits.
TGlyphPixels LoadGlyph(const std::wstring& glyph, int size) {
    TGlyphPixels pixels;
    const std::wstring name = L"BARGLYPH" + std::to_wstring(size) + L"_" + glyph;
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return pixels;
    DIBSECTION dib{};
    if (GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBitsPixel == 32 &&
        dib.dsBm.bmWidth == size && std::abs(dib.dsBm.bmHeight) == size) {
        pixels.Size = size;
        pixels.Bgra.resize(static_cast<std::size_t>(size) * size * 4);
        const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
        const bool bottomUp = dib.dsBmih.biHeight > 0;
        for (int y = 0; y < size; ++y) {
            const std::uint8_t* row = bits + static_cast<std::size_t>(bottomUp ? size - 1 - y : y) * dib.dsBm.bmWidthBytes;
            std::copy(row, row + size * 4, pixels.Bgra.begin() + static_cast<std::ptrdiff_t>(y) * size * 4);
        }
    }
    DeleteObject(bitmap);
    return pixels;
}

// The glyphs of every entry of the three toolbars, by glyph name, with the
// caption of an entry that shows it.
std::map<std::wstring, std::wstring> ToolbarGlyphs(std::vector<std::wstring>& missing) {
    std::map<std::wstring, std::wstring> glyphs;
    const TMainBars bars = ComposeMainBars(MainCommands());
    for (const TBarMenu& bar : bars.Toolbars)
        for (const TBarEntry& entry : bar.Entries) {
            if (entry.Glyph.empty())
                missing.push_back(bar.Name + L": " + entry.Caption);
            else
                glyphs.emplace(entry.Glyph, entry.Caption);
        }
    return glyphs;
}

// How many pixels of two glyphs of one size, each over white, differ by
// more than a faint shade in some channel.
int DifferingPixels(const TGlyphPixels& a, const TGlyphPixels& b) {
    int differing = 0;
    for (int y = 0; y < a.Size; ++y)
        for (int x = 0; x < a.Size; ++x) {
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.OnWhite(x, y, c) - b.OnWhite(x, y, c)));
            differing += most > 48;
        }
    return differing;
}

TEST(BarGlyphsTest, EveryToolbarCommandHasAPictureAtBothSizesWithAlpha) {
    std::vector<std::wstring> missing;
    const auto glyphs = ToolbarGlyphs(missing);
    EXPECT_TRUE(missing.empty()) << "entries without a glyph, the first: " << UTF8Encode(missing.front());
    // File (24), Effect (28) and Transport (5), less the ones they share.
    EXPECT_GE(glyphs.size(), 50u);
    for (const auto& [glyph, caption] : glyphs)
        for (int size : {16, 32}) {
            const TGlyphPixels pixels = LoadGlyph(glyph, size);
            ASSERT_EQ(pixels.Size, size) << UTF8Encode(glyph) << " (" << UTF8Encode(caption) << ") at " << size;
            // Something drawn, and clear pixels around it: no tile over
            // the whole square (half a row's worth at least).
            int opaque = 0, clear = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    opaque += pixels.Alpha(x, y) >= 128;
                    clear += pixels.Alpha(x, y) == 0;
                }
            EXPECT_GE(opaque * 10, size * size) << UTF8Encode(glyph) << " at " << size << ": hardly drawn";
            EXPECT_GE(clear * 2, size) << UTF8Encode(glyph) << " at " << size << ": hardly any clear pixels";
        }
}

// Told apart at a glance: any two glyphs differ in a good number of
// pixels, at 16 pixels too.
TEST(BarGlyphsTest, NoTwoToolbarGlyphsLookAlike) {
    std::vector<std::wstring> missing;
    const auto glyphs = ToolbarGlyphs(missing);
    for (int size : {16, 32}) {
        std::vector<std::pair<std::wstring, TGlyphPixels>> loaded;
        for (const auto& entry : glyphs) loaded.emplace_back(entry.first, LoadGlyph(entry.first, size));
        const int least = size == 16 ? 8 : 24;
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            ASSERT_EQ(loaded[i].second.Size, size) << UTF8Encode(loaded[i].first);
            for (std::size_t j = i + 1; j < loaded.size(); ++j)
                EXPECT_GE(DifferingPixels(loaded[i].second, loaded[j].second), least)
                    << UTF8Encode(loaded[i].first) << " and " << UTF8Encode(loaded[j].first) << " at " << size;
        }
    }
}

}  // namespace
