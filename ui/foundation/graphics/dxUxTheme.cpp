/*
 * Forwards themed drawing to the system's uxtheme functions through one library object that lives
 * from StartUxThemeUnit to FinishUxThemeUnit. A wrapper has UxThemeProc look its entry up by name,
 * calls it at once and keeps nothing, so that library object is the only changing state here.
 * UxThemeEntry reaches the same object by position in the name table. Outside the unit's lifetime
 * the lookups give nullptr, so the plain forwarding wrappers may run only between start and end.
 */
#include "ui/foundation/graphics/dxUxTheme.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "ui/foundation/core/dxCore_os.h"

#include <commctrl.h>

#include <memory>

// UxThemeEntry indexes this array, so position 0 is CloseThemeData and position 55
// EndPanningFeedback, and an inserted name shifts those behind it. Too many names fail to compile,
// but too few leave nullptr at the end, so UxThemeEntryCount has to change together with the list.
const std::array<const char*, UxThemeEntryCount> UxThemeEntryNames = {
    "CloseThemeData", "DrawThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "DrawThemeParentBackground",
    "DrawThemeText", "DrawThemeTextEx", "EnableThemeDialogTexture", "GetCurrentThemeName",
    "GetThemeAppProperties", "GetThemeBackgroundContentRect", "GetThemeBackgroundRegion",
    "GetThemeBackgroundExtent", "GetThemeBool", "GetThemeColor", "GetThemeDocumentationProperty",
    "GetThemeEnumValue", "GetThemeFilename", "GetThemeFont", "GetThemeInt", "GetThemeIntList", "GetThemeMargins",
    "GetThemeMetric", "GetThemePartSize", "GetThemePosition", "GetThemePropertyOrigin", "GetThemeRect",
    "GetThemeString", "GetThemeSysBool", "GetThemeSysColor", "GetThemeSysColorBrush", "GetThemeSysFont",
    "GetThemeSysInt", "GetThemeSysSize", "GetThemeSysString", "GetThemeTextExtent", "GetThemeTextMetrics",
    "GetWindowTheme", "HitTestThemeBackground", "IsAppThemed", "IsThemeActive", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "IsThemeDialogTextureEnabled", "OpenThemeData",
    "SetThemeAppProperties", "SetWindowTheme", "BeginBufferedPaint", "BufferedPaintClear", "BufferedPaintInit",
    "BufferedPaintSetAlpha", "BufferedPaintUnInit", "EndBufferedPaint", "BeginPanningFeedback",
    "UpdatePanningFeedback", "EndPanningFeedback"};

namespace {

// An object here does not mean that the DLL was found; ThemeLibraryLoaded asks the object itself
// for that.
std::unique_ptr<TRuntimeLibrary> uxTheme;

// Nothing checks F against the exported function, so a wrong signature compiles and breaks the
// call. AE_UXTHEME takes the type from the system header instead; its leading :: keeps it from
// picking the wrapper of the same name in dxUxTheme.
template <class F>
F UxThemeProc(const char* name) {
    return uxTheme ? uxTheme->Bind<F>(name) : nullptr;
}

// The entry of the system function of the same name.
#define AE_UXTHEME(name) UxThemeProc<decltype(&::name)>(#name)

using TBeginPanningFeedbackProc = BOOL(WINAPI*)(HWND);
using TUpdatePanningFeedbackProc = BOOL(WINAPI*)(HWND, LONG, LONG, BOOL);
using TEndPanningFeedbackProc = BOOL(WINAPI*)(HWND, BOOL);

}  // namespace

FARPROC UxThemeEntry(std::size_t index) {
    // The index is tested before the array is read, so 56 or more gives nullptr. The result is
    // untyped, and the caller has to cast it to the right signature.
    return uxTheme && index < UxThemeEntryCount ? uxTheme->Bind(UxThemeEntryNames[index]) : nullptr;
}

bool ThemeLibraryLoaded() { return uxTheme && uxTheme->Loaded(); }

namespace dxUxTheme {

HTHEME OpenThemeData(HWND window, LPCWSTR classList) { return AE_UXTHEME(OpenThemeData)(window, classList); }

HRESULT CloseThemeData(HTHEME theme) { return AE_UXTHEME(CloseThemeData)(theme); }

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
    return AE_UXTHEME(DrawThemeBackground)(theme, dc, part, state, rect, clip);
}

HRESULT DrawThemeBackgroundAlias(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
    // The dxUxTheme:: prefix is needed: RECT is a global type, so argument-dependent lookup would
    // also find the system's function of this name and make a bare call ambiguous.
    return dxUxTheme::DrawThemeBackground(theme, dc, part, state, rect, clip);
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                      DWORD flags2, const RECT* rect) {
    return AE_UXTHEME(DrawThemeText)(theme, dc, part, state, text, length, flags, flags2, rect);
}

HRESULT DrawThemeTextAnsi(HTHEME theme, HDC dc, int part, int state, const std::string& text, DWORD flags,
                          DWORD flags2, const RECT* rect) {
    const std::wstring wide = MultiByteToWideString(text, CP_ACP);
    // The length is that of the wide text. In a double-byte code page two bytes can become one
    // wide character, and passing 2 instead of 1 would read past the text.
    return dxUxTheme::DrawThemeText(theme, dc, part, state, wide.c_str(), static_cast<int>(wide.size()), flags, flags2, rect);
}

HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* destRect, UINT edge, UINT flags,
                      RECT* contentRect) {
    return AE_UXTHEME(DrawThemeEdge)(theme, dc, part, state, destRect, edge, flags, contentRect);
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds,
                                      RECT* contentRect) {
    return AE_UXTHEME(GetThemeBackgroundContentRect)(theme, dc, part, state, bounds, contentRect);
}

HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HRGN* region) {
    return AE_UXTHEME(GetThemeBackgroundRegion)(theme, dc, part, state, rect, region);
}

HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color) {
    return AE_UXTHEME(GetThemeColor)(theme, part, state, property, color);
}

HRESULT GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int property, const RECT* rect,
                        MARGINS* margins) {
    // The system's declaration takes the rectangle without const.
    return AE_UXTHEME(GetThemeMargins)(theme, dc, part, state, property, const_cast<RECT*>(rect), margins);
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) {
    return AE_UXTHEME(IsThemeBackgroundPartiallyTransparent)(theme, part, state);
}

HRESULT GetCurrentThemeName(LPWSTR fileName, int fileNameLength, LPWSTR colorName, int colorNameLength,
                            LPWSTR sizeName, int sizeNameLength) {
    return AE_UXTHEME(GetCurrentThemeName)(fileName, fileNameLength, colorName, colorNameLength, sizeName,
                                           sizeNameLength);
}

HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE sizeType,
                         SIZE* size) {
    // The cast only fits the parameter type; nullptr stays nullptr, which GetThemePartSizeNoRect
    // relies on.
    return AE_UXTHEME(GetThemePartSize)(theme, dc, part, state, const_cast<RECT*>(rect), sizeType, size);
}

HRESULT GetThemePartSizeAlias(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE sizeType,
                              SIZE* size) {
    return dxUxTheme::GetThemePartSize(theme, dc, part, state, rect, sizeType, size);
}

HRESULT GetThemePartSizeNoRect(HTHEME theme, HDC dc, int part, int state, THEMESIZE sizeType, SIZE* size) {
    return dxUxTheme::GetThemePartSize(theme, dc, part, state, nullptr, sizeType, size);
}

HRESULT BufferedPaintInit() { return AE_UXTHEME(BufferedPaintInit)(); }

HRESULT BufferedPaintUnInit() { return AE_UXTHEME(BufferedPaintUnInit)(); }

HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT format, BP_PAINTPARAMS* params,
                                HDC* bufferDC) {
    return AE_UXTHEME(BeginBufferedPaint)(target, rect, format, params, bufferDC);
}

HRESULT EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget) {
    return AE_UXTHEME(EndBufferedPaint)(buffer, updateTarget);
}

HRESULT BufferedPaintClear(HPAINTBUFFER buffer, const RECT* rect) {
    return AE_UXTHEME(BufferedPaintClear)(buffer, rect);
}

HRESULT BufferedPaintSetAlpha(HPAINTBUFFER buffer, const RECT* rect, BYTE alpha) {
    return AE_UXTHEME(BufferedPaintSetAlpha)(buffer, rect, alpha);
}

bool IsThemeActive() {
    // The condition tests whether a fact is set, not its value: a fact of false returns false here
    // and the system is not asked.
    if (std::optional<bool> fact = TSystemFactsScope::ThemesEnabled()) return *fact;
    auto active = AE_UXTHEME(IsThemeActive);
    return active && active();
}

bool BeginPanningFeedback(HWND window) {
    // The types of the three panning entries are written out by hand above, so they must be kept
    // equal to the exported signatures.
    auto begin = UxThemeProc<TBeginPanningFeedbackProc>("BeginPanningFeedback");
    return begin && begin(window);
}

bool UpdatePanningFeedback(HWND window, int overPanX, int overPanY, bool inInertia) {
    auto update = UxThemeProc<TUpdatePanningFeedbackProc>("UpdatePanningFeedback");
    return update && update(window, overPanX, overPanY, inInertia ? TRUE : FALSE);
}

bool EndPanningFeedback(HWND window, bool animateBack) {
    auto end = UxThemeProc<TEndPanningFeedbackProc>("EndPanningFeedback");
    return end && end(window, animateBack ? TRUE : FALSE);
}

}  // namespace dxUxTheme

#undef AE_UXTHEME

void StartUxThemeUnit() {
    InitCommonControls();
    uxTheme = std::make_unique<TRuntimeLibrary>(L"UxTheme.dll");
}

// Theme handles must be closed and buffered paints ended before this, because their wrappers need
// the bound entries. A second call does nothing.
void FinishUxThemeUnit() { uxTheme.reset(); }
