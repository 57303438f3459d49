// Theme services: the system's visual styles (uxtheme), bound at run time
// through the binder, for the controls that draw themed parts themselves.
// Without the library, or with visual styles off, ThemesEnabled is false,
// no theme opens and drawing with an unopened theme changes nothing.
//
// Window thread only.
#pragma once

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"

#include <windows.h>
#include <uxtheme.h>

namespace ae_detail {
// Closes a theme through the bound CloseThemeData.
struct CloseThemeHandle {
    void operator()(HTHEME theme) const;
};
}  // namespace ae_detail

// An open theme of one class ("progress", "button", ...), closed with the
// holder; counted as THandleKind::Theme.
using TThemeHandle = THandleHolder<HTHEME, THandleKind::Theme, ae_detail::CloseThemeHandle>;

class TThemeServices {
public:
    // Whether controls draw with visual styles: uxtheme is there and both
    // IsThemeActive and IsAppThemed answer true (the system-facts seam may
    // answer instead). It does not ask the common-controls version.
    bool ThemesEnabled();
    // Opens the theme of classList for window (nullptr: no window); an empty
    // holder while themes are off or when no such class exists.
    TThemeHandle OpenTheme(HWND window, const wchar_t* classList);
    // Draws part in state into rect on dc (clipped to clip, when given);
    // whether it was drawn. Nothing happens without a theme.
    bool DrawElement(HTHEME theme, HDC dc, int part, int state, const TRect& rect, const TRect* clip = nullptr);
    // The area inside part's borders within rect; rect itself without a
    // theme or when the system gives no answer.
    TRect ContentRect(HTHEME theme, HDC dc, int part, int state, const TRect& rect);
};

// The one theme services object.
TThemeServices* ThemeServices();
