// System facts: values the system reports that the code branches on, read
// through this one seam so that a test can run both sides of a branch. The
// program always reads the real values; a test sets a fact for the lifetime
// of a TSystemFactsScope, and the facts it does not set stay real.
//
// The facts: the Windows version, the common-controls version, and whether
// visual styles are on (the answer of ThemeServices()->ThemesEnabled(),
// themes.h). Entry points of optional libraries are not facts: the run-time
// binder's seam (platform/rtl/binder.h) makes them missing or wraps them.
#pragma once

#include <windows.h>

#include <optional>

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

    // The innermost answer set for a fact, or nothing (the system answers).
    static std::optional<bool> ThemesEnabled();

private:
    friend TWindowsVersion WindowsVersion();
    friend DWORD ComCtlVersion();
    std::optional<TWindowsVersion> windowsVersion_;
    std::optional<DWORD> comCtlVersion_;
    std::optional<bool> themesEnabled_;
    TSystemFactsScope* outer_;
};
