// The control library's binding of the visual-styles library (uxtheme.dll),
// loaded by name at the unit's start through the class library's run-time
// binder, so that the program runs where the library is missing. The class
// library's ThemeServices binds the same library on its own; within the
// control library everything that draws themed parts goes through here.
//
// The wrappers call the bound entry with the same arguments and return its
// answer. They do not test the entry for nullptr, for speed: a caller asks
// AreThemesUsable (dxThemeManager.h) first. Only IsThemeActive and the three
// panning-feedback wrappers are safe without the entry (they answer false).
// Entries are bound at each call, so that the binder's test seam is followed.
//
// The unit's start calls InitCommonControls (also without uxtheme.dll), then
// loads the library; its end frees it. Window thread only.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <array>
#include <cstddef>
#include <string>

// The bound names, in binding order.
constexpr std::size_t UxThemeEntryCount = 56;
extern const std::array<const char*, UxThemeEntryCount> UxThemeEntryNames;
// The entry at that position of UxThemeEntryNames; nullptr while the
// library is not loaded or lacks the name.
FARPROC UxThemeEntry(std::size_t index);

// Whether uxtheme.dll was loaded at the unit's start (and is not made
// missing by the binder's seam).
bool ThemeLibraryLoaded();

namespace dxUxTheme {

HTHEME OpenThemeData(HWND window, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
// clip may be nullptr. The alias forwards unchanged.
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeBackgroundAlias(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                      DWORD flags2, const RECT* rect);
// 8-bit text (the system code page), drawn as wide text through DrawThemeText.
HRESULT DrawThemeTextAnsi(HTHEME theme, HDC dc, int part, int state, const std::string& text, DWORD flags,
                          DWORD flags2, const RECT* rect);
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* destRect, UINT edge, UINT flags,
                      RECT* contentRect);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                      RECT* contentRect);
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HRGN* region);
HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color);
HRESULT GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int property, const RECT* rect,
                        MARGINS* margins);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
HRESULT GetCurrentThemeName(LPWSTR fileName, int fileNameLength, LPWSTR colorName, int colorNameLength,
                            LPWSTR sizeName, int sizeNameLength);
// rect may be nullptr. The alias forwards unchanged; NoRect passes nullptr.
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE sizeType,
                         SIZE* size);
HRESULT GetThemePartSizeAlias(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE sizeType,
                              SIZE* size);
HRESULT GetThemePartSizeNoRect(HTHEME theme, HDC dc, int part, int state, THEMESIZE sizeType, SIZE* size);

// Buffered painting (the windowed controls').
HRESULT BufferedPaintInit();
HRESULT BufferedPaintUnInit();
HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT format, BP_PAINTPARAMS* params,
                                HDC* bufferDC);
HRESULT EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget);
HRESULT BufferedPaintClear(HPAINTBUFFER buffer, const RECT* rect);
HRESULT BufferedPaintSetAlpha(HPAINTBUFFER buffer, const RECT* rect, BYTE alpha);

// Safe without the entry. IsThemeActive answers the system-facts seam's
// "visual styles on" when a test set it, else the system (false without
// the entry). The panning-feedback wrappers answer whether the call
// returned non-zero, false without the entry.
bool IsThemeActive();
bool BeginPanningFeedback(HWND window);
bool UpdatePanningFeedback(HWND window, int overPanX, int overPanY, bool inInertia);
bool EndPanningFeedback(HWND window, bool animateBack);

}  // namespace dxUxTheme

void StartUxThemeUnit();
void FinishUxThemeUnit();
