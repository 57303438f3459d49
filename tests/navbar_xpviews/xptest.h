// What the tests of the views in the look of the visual styles share: the
// module in the form of the shell's style that the build puts beside the
// test program, loaded for a test.
#pragma once

#include "platform/graphics/colors.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/binder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xptest {

// The colour of a web colour written 0xRRGGBB.
constexpr TColor Web(std::uint32_t rrggbb) {
    return (rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16;
}

// The test module's path: beside this program.
inline std::wstring ShellStyleModulePath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring result(path, length);
    result.erase(result.find_last_of(L"\\/") + 1);
    return result + L"navbar_xpshellstyle.dll";
}

// A font as a style text should leave it.
struct TFontCase {
    const char* Name;
    TFont* Font;
    int Size;
    TColor Color;
    bool Bold;
    bool Underline;
};

inline void ExpectFonts(const std::vector<TFontCase>& cases) {
    for (const TFontCase& c : cases) {
        ASSERT_NE(c.Font, nullptr) << c.Name;
        EXPECT_EQ(c.Font->Size(), c.Size) << c.Name;
        EXPECT_EQ(c.Font->Color(), c.Color) << c.Name;
        EXPECT_EQ((c.Font->Style() & fsBold) != 0, c.Bold) << c.Name;
        EXPECT_EQ((c.Font->Style() & fsUnderline) != 0, c.Underline) << c.Name;
    }
}

inline std::unique_ptr<TRuntimeLibrary> LoadShellStyleModule() {
    return std::make_unique<TRuntimeLibrary>(ShellStyleModulePath());
}

}  // namespace xptest
