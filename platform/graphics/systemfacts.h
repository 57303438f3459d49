// System facts: values the system reports that the code branches on, read
// through this one seam so that a test can run both sides of a branch. The
// program always reads the real values; a test sets a fact for the lifetime
// of a TSystemFactsScope, and the facts it does not set stay real.
//
// The facts: the Windows version, the common-controls version, whether
// visual styles are on (the answer of ThemeServices()->ThemesEnabled(),
// platform/controls/themes.h), the system colours and the screen's DPI.
// Two more are read only by the control library's theme units: whether
// desktop composition is on, and the current visual style's file and colour
// names (the system's answers come from dwmapi and uxtheme there).
// The processor count is read by the control library's thread-pool unit.
// The module of the shell's own style (the answer of shell32's
// SHGetShellStyleHInstance) is read by the navigation bar's shell-style
// resources.
// Every colour the class library resolves (ColorToRGB) and every DPI it
// scales by (ScreenPixelsPerInch, Screen->PixelsPerInch) comes from here.
// Entry points of optional libraries are not facts: the run-time binder's
// seam (platform/rtl/binder.h) makes them missing or wraps them.
//
// Tests never change the system's own settings (SetSysColors, system
// parameters): the test programs share one prefix and run side by side.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The current visual style as GetCurrentThemeName gives it: the theme
// file's path and the colour scheme's name.
struct TThemeName {
    std::wstring FileName;
    std::wstring ColorName;
};

struct TWindowsVersion {
    int Major = 0;
    int Minor = 0;
    int Build = 0;
    DWORD PlatformId = VER_PLATFORM_WIN32_NT;
};

// The version the system reports for this program (GetVersionExW; Wine
// reports the version it imitates: 6.1, build 7601, by default).
TWindowsVersion WindowsVersion();

// The version of the common-controls library this program has loaded:
// major in the high 16 bits, minor in the low ones. The version-6 library
// that the program's manifest selects reports 6.0 even where its own
// DllGetVersion answers lower (Wine's says 5.81); it is recognised by its
// place in the side-by-side store. 0 when the library gives no version.
DWORD ComCtlVersion();
inline constexpr DWORD ComCtlVersion6 = 0x00060000;

// The colour of system colour index (COLOR_BTNFACE ...), as GetSysColor
// answers it: 0x00BBGGRR.
COLORREF SystemColor(int index);

// The screen's vertical logical pixels per inch (LOGPIXELSY of the screen),
// read once from the system.
int ScreenDPI();

// The number of processors GetSystemInfo reports.
int ProcessorCountFact();

// A system parameter: SystemParametersInfoW(action, uiParam, buffer, 0),
// whose success it answers. buffer holds size bytes; an answer a scope set
// fills at most that many (the rest of the buffer stays as it was).
bool SystemParameter(UINT action, UINT uiParam, void* buffer, UINT size);

// While it exists, the facts set on it answer in place of the system's.
// Scopes nest: an inner scope's facts hide an outer one's, and the outer
// ones answer again when it ends.
class TSystemFactsScope {
public:
    TSystemFactsScope();
    ~TSystemFactsScope();
    TSystemFactsScope(const TSystemFactsScope&) = delete;
    TSystemFactsScope& operator=(const TSystemFactsScope&) = delete;

    void SetWindowsVersion(int major, int minor = 0, int build = 0, DWORD platformId = VER_PLATFORM_WIN32_NT) {
        windowsVersion_ = TWindowsVersion{major, minor, build, platformId};
    }
    void SetComCtlVersion(int major, int minor) {
        comCtlVersion_ = static_cast<DWORD>(major) << 16 | static_cast<DWORD>(minor & 0xFFFF);
    }
    void SetThemesEnabled(bool value) { themesEnabled_ = value; }
    // System colour index (COLOR_BTNFACE ...) answers value; the colours
    // not set stay the outer scope's or the system's.
    void SetSystemColor(int index, COLORREF value) { systemColors_.emplace_back(index, value); }
    void SetScreenDPI(int value) { screenDPI_ = value; }
    // SystemParameter of action succeeds with these bytes (a record as the
    // action fills it), or with SetSystemParameterFails it fails and fills
    // nothing. The actions not set stay the outer scope's or the system's.
    void SetSystemParameter(UINT action, std::vector<unsigned char> bytes) {
        systemParameters_.emplace_back(action, std::optional<std::vector<unsigned char>>(std::move(bytes)));
    }
    void SetSystemParameterFails(UINT action) { systemParameters_.emplace_back(action, std::nullopt); }
    void SetCompositionEnabled(bool value) { compositionEnabled_ = value; }
    void SetThemeName(const std::wstring& fileName, const std::wstring& colorName) {
        themeName_ = TThemeName{fileName, colorName};
    }
    // The screen's bits per pixel (BITSPIXEL of a screen DC), as the
    // control library's fader reads it.
    void SetScreenBitsPerPixel(int value) { screenBitsPerPixel_ = value; }
    // The CAL_* identifier of the thread locale's calendar
    // (LOCALE_ICALENDARTYPE), as the control library's date units read it.
    void SetLocaleCalendarType(int value) { localeCalendarType_ = value; }
    // The number of processors ProcessorCountFact answers.
    void SetProcessorCount(int value) { processorCount_ = value; }
    // The module of the shell's style (nullptr: the system has none).
    void SetShellStyleInstance(HINSTANCE value) { shellStyleInstance_ = value; }

    // The innermost answer set for a fact, or nothing (the system answers).
    static std::optional<bool> ThemesEnabled();
    static std::optional<bool> CompositionEnabled();
    static std::optional<TThemeName> ThemeName();
    static std::optional<int> ScreenBitsPerPixel();
    static std::optional<int> LocaleCalendarType();
    static std::optional<HINSTANCE> ShellStyleInstance();

private:
    friend TWindowsVersion WindowsVersion();
    friend DWORD ComCtlVersion();
    friend COLORREF SystemColor(int index);
    friend int ScreenDPI();
    friend bool SystemParameter(UINT action, UINT uiParam, void* buffer, UINT size);
    friend int ProcessorCountFact();
    std::optional<TWindowsVersion> windowsVersion_;
    std::optional<DWORD> comCtlVersion_;
    std::optional<bool> themesEnabled_;
    std::vector<std::pair<int, COLORREF>> systemColors_;  // the last one set for an index wins
    std::optional<int> screenDPI_;
    // The last one set for an action wins; no bytes: the call fails.
    std::vector<std::pair<UINT, std::optional<std::vector<unsigned char>>>> systemParameters_;
    std::optional<bool> compositionEnabled_;
    std::optional<TThemeName> themeName_;
    std::optional<int> screenBitsPerPixel_;
    std::optional<int> localeCalendarType_;
    std::optional<int> processorCount_;
    std::optional<HINSTANCE> shellStyleInstance_;
    TSystemFactsScope* outer_;
};
