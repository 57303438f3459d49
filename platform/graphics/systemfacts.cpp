/*
 * Answers questions about the system, such as its version, colours and resolution, and lets scope
 * objects replace the real answers while they live. Scopes form a chain from g_systemFacts outward
 * through outer_, and a query takes the first one that has the fact set. When none has, the static
 * members of TSystemFactsScope return nullopt and leave the next step to their caller, while the
 * free functions ask Windows themselves.
 */
#include "platform/graphics/systemfacts.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/binder.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The innermost living scope, or null when there is none.
TSystemFactsScope* g_systemFacts = nullptr;

// Whether path is a common-controls library of version 6 from the side-by-side
// store (...\winsxs\<arch>_microsoft.windows.common-controls_<key>_6.0.<...>\comctl32.dll).
bool IsSideBySideComCtl6(std::wstring path) {
    // Windows paths ignore case, so the by-value copy is lowered before it is compared with
    // lower-case text.
    CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
    if (path.find(L"\\winsxs\\") == std::wstring::npos) return false;
    const std::wstring marker = L"microsoft.windows.common-controls_";
    const std::size_t at = path.find(marker);
    if (at == std::wstring::npos) return false;
    // After the marker: the public key token, then the version.
    const std::size_t key = path.find(L'_', at + marker.size());
    if (key == std::wstring::npos) return false;
    const std::size_t version = key + 1;
    // For a name ending in <key>_6.0, version is the index of the 6. A 5 fails here, and the dot
    // required next limits the major version to one digit, so 60. fails too.
    if (version >= path.size() || path[version] < L'6' || path[version] > L'9') return false;
    return version + 1 < path.size() && path[version + 1] == L'.';
}

}  // namespace

// outer_ takes the old head before the body replaces it.
TSystemFactsScope::TSystemFactsScope() : outer_(g_systemFacts) { g_systemFacts = this; }

// Puts back the head found at construction, so scopes must end in the reverse order of their
// making; otherwise the chain could point to one already gone.
TSystemFactsScope::~TSystemFactsScope() { g_systemFacts = outer_; }

std::optional<bool> TSystemFactsScope::ThemesEnabled() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->themesEnabled_) return scope->themesEnabled_;
    return std::nullopt;
}

std::optional<HINSTANCE> TSystemFactsScope::ShellStyleInstance() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->shellStyleInstance_) return scope->shellStyleInstance_;
    return std::nullopt;
}

std::optional<bool> TSystemFactsScope::CompositionEnabled() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->compositionEnabled_) return scope->compositionEnabled_;
    return std::nullopt;
}

std::optional<TThemeName> TSystemFactsScope::ThemeName() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->themeName_) return scope->themeName_;
    return std::nullopt;
}

std::optional<int> TSystemFactsScope::ScreenBitsPerPixel() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->screenBitsPerPixel_) return scope->screenBitsPerPixel_;
    return std::nullopt;
}

std::optional<int> TSystemFactsScope::LocaleCalendarType() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->localeCalendarType_) return scope->localeCalendarType_;
    return std::nullopt;
}

TWindowsVersion WindowsVersion() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->windowsVersion_) return *scope->windowsVersion_;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A failed call gives a default-made TWindowsVersion. On success, Windows 8.1 and later report
    // 6.2 to a program whose manifest does not declare support for them.
    if (!GetVersionExW(&info)) return {};
#pragma GCC diagnostic pop
    return TWindowsVersion{static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
                           static_cast<int>(info.dwBuildNumber), info.dwPlatformId};
}

DWORD ComCtlVersion() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->comCtlVersion_) return *scope->comCtlVersion_;
    // The library the program's activation context gives: the version-6 one
    // when the manifest asks for it.
    static TRuntimeLibrary comctl32(L"comctl32.dll");
    DWORD version = 0;
    using DllGetVersionProc = HRESULT(WINAPI*)(DLLVERSIONINFO*);
    if (auto getVersion = comctl32.Bind<DllGetVersionProc>("DllGetVersion")) {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof(info);
        if (SUCCEEDED(getVersion(&info))) version = info.dwMajorVersion << 16 | (info.dwMinorVersion & 0xFFFF);
    }
    // When the reported version is lower, the path of the loaded library decides.
    if (version < ComCtlVersion6 && comctl32.Module()) {
        wchar_t path[MAX_PATH * 2];
        const DWORD length = GetModuleFileNameW(comctl32.Module(), path, MAX_PATH * 2);
        // A length equal to the buffer size means the path was cut off, and 0 means failure; both
        // leave version as it is.
        if (length > 0 && length < MAX_PATH * 2 && IsSideBySideComCtl6(std::wstring(path, length)))
            version = ComCtlVersion6;
    }
    return version;
}

// Within a scope the entries are searched from the last, so a colour added twice for one index
// gives the later value.
COLORREF SystemColor(int index) {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        for (auto it = scope->systemColors_.rbegin(); it != scope->systemColors_.rend(); ++it)
            if (it->first == index) return it->second;
    return GetSysColor(index);
}

int ScreenDPI() {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->screenDPI_) return *scope->screenDPI_;
    // Measured once, at the first call that no scope answers, then kept. Scopes are still asked
    // before it each time, so they take effect even after the measurement.
    static const int dpi = [] {
        TWindowDC dc(nullptr);
        return GetDeviceCaps(dc.Get(), LOGPIXELSY);
    }();
    return dpi;
}

int ProcessorCountFact() {
    // The test is for a value being present, not for its being nonzero, so a count of 0 set by a
    // scope is returned.
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        if (scope->processorCount_) return *scope->processorCount_;
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

// Answers from the newest matching entry of the innermost scope that has one, otherwise from
// Windows.
bool SystemParameter(UINT action, UINT uiParam, void* buffer, UINT size) {
    for (const TSystemFactsScope* scope = g_systemFacts; scope; scope = scope->outer_)
        for (auto it = scope->systemParameters_.rbegin(); it != scope->systemParameters_.rend(); ++it) {
            if (it->first != action) continue;
            // An entry without bytes stands for a failed query; the buffer is left untouched.
            if (!it->second) return false;
            const std::vector<unsigned char>& bytes = *it->second;
            // Copies no more than either side holds: 4 stored bytes into a 16-byte buffer change
            // the first 4 only. A null buffer still counts as success.
            if (buffer) std::memcpy(buffer, bytes.data(), std::min<std::size_t>(bytes.size(), size));
            return true;
        }
    // size limits only the copy above; here Windows goes by action and uiParam. The final 0 asks
    // for no profile update and no broadcast.
    return SystemParametersInfoW(action, uiParam, buffer, 0) != FALSE;
}
