/*
 * Draws themed parts through uxtheme functions that are looked up by name at run time, so the
 * program needs no import of that library. Each call binds its function first and falls back to a
 * plain answer when the lookup fails: false, an empty holder or the rectangle passed in. OpenTheme
 * asks ThemesEnabled before it opens anything, and its holder closes the theme through the same
 * library object.
 */
#include "platform/controls/themes.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"

namespace {

// Made on first use and kept for the life of the program; the theme functions here share it.
const TRuntimeLibrary& UxTheme() {
    static TRuntimeLibrary library(L"uxtheme.dll");
    return library;
}

using IsThemeActiveProc = BOOL(WINAPI*)();
using IsAppThemedProc = BOOL(WINAPI*)();
using OpenThemeDataProc = HTHEME(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataProc = HRESULT(WINAPI*)(HTHEME);
using DrawThemeBackgroundProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
using GetThemeBackgroundContentRectProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, RECT*);

}  // namespace

// Without a bound CloseThemeData nothing happens here, which is why OpenTheme checks that function
// before it opens a theme.
void ae_detail::CloseThemeHandle::operator()(HTHEME theme) const {
    if (auto close = UxTheme().Bind<CloseThemeDataProc>("CloseThemeData")) close(theme);
}

// An answer from the facts scope wins before uxtheme is touched; otherwise both functions must be
// found and both must return nonzero.
bool TThemeServices::ThemesEnabled() {
    if (std::optional<bool> fact = TSystemFactsScope::ThemesEnabled()) return *fact;
    auto active = UxTheme().Bind<IsThemeActiveProc>("IsThemeActive");
    auto appThemed = UxTheme().Bind<IsAppThemedProc>("IsAppThemed");
    return active && appThemed && active() && appThemed();
}

TThemeHandle TThemeServices::OpenTheme(HWND window, const wchar_t* classList) {
    if (!classList || !ThemesEnabled()) return TThemeHandle();
    auto open = UxTheme().Bind<OpenThemeDataProc>("OpenThemeData");
    // A theme that could not be closed again is not opened.
    if (!open || !UxTheme().Bind("CloseThemeData")) return TThemeHandle();
    return TThemeHandle(open(window, classList));
}

// False also covers a failure code from the system, so a caller can draw a plain part instead.
bool TThemeServices::DrawElement(HTHEME theme, HDC dc, int part, int state, const TRect& rect, const TRect* clip) {
    if (!theme || !dc) return false;
    auto draw = UxTheme().Bind<DrawThemeBackgroundProc>("DrawThemeBackground");
    return draw && SUCCEEDED(draw(theme, dc, part, state, &rect, clip));
}

TRect TThemeServices::ContentRect(HTHEME theme, HDC dc, int part, int state, const TRect& rect) {
    if (!theme) return rect;
    auto content = UxTheme().Bind<GetThemeBackgroundContentRectProc>("GetThemeBackgroundContentRect");
    // Only a successful call lets this copy out; on failure the caller gets rect itself and not a
    // half-written result.
    RECT result = rect;
    if (!content || FAILED(content(theme, dc, part, state, &rect, &result))) return rect;
    return TRect{result.left, result.top, result.right, result.bottom};
}

TThemeServices* ThemeServices() {
    static TThemeServices services;
    return &services;
}
