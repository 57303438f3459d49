/*
 * Opens visual-style handles on first request and keeps them in a table indexed by kind, so
 * callers share one handle per kind. A request first passes AreThemesUsable, which combines the
 * active flag with the presence of the library, and only then reads or fills the table. A change
 * message to the receiver window empties the table, renews the flag and then calls the listeners,
 * whose next requests reopen handles under the new theme. InitThemeManager has to run before the
 * stored flag can become true or a listener can register.
 */
#include "ui/foundation/graphics/dxThemeManager.h"

#include "platform/controls/controls.h"
#include "platform/controls/themes.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/sysutils.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/dxUxTheme.h"

#include <algorithm>
#include <memory>
#include <vector>

// Indexed by TdxThemedObjectType, so the order must match the enum: totTab is 16 and entry 16 is
// "Tab".
const std::array<const wchar_t*, ThemedObjectTypeCount> ThemedObjectClassNames = {
    L"Button", L"Clock",     L"ComboBox", L"Edit",     L"ExplorerBar", L"Header",     L"ListBox",
    L"ListView", L"Menu",    L"Page",     L"Progress", L"Rebar",       L"ScrollBar",  L"Spin",
    L"StartPanel", L"Status", L"Tab",     L"TaskBand", L"TaskBar",     L"ToolBar",    L"ToolTip",
    L"TrackBar", L"TrayNotify", L"TreeView", L"Window", L"Navigation"};

namespace {

// A cache entry: the handle in a counted holder, closed by hand so that
// CloseThemeData's answer can be given back.
struct TCachedTheme {
    TThemeHandle Theme;
    // Data.Theme mirrors the handle owned by Theme for readers of CachedThemeData; change both
    // together.
    TdxThemeData Data;
};

std::array<TCachedTheme, ThemedObjectTypeCount> themeCache;
bool themesActive = false;
HWND receiverWindow = nullptr;
// Null while the manager is not running, which is what the notificators test before joining or
// leaving.
std::unique_ptr<std::vector<TdxThemeChangedNotificator*>> listeners;

HRESULT CloseEntry(TCachedTheme& entry) {
    entry.Data.Theme = nullptr;
    // Release gives up ownership, so the holder does not close the handle a second time. The class
    // list is left to the caller.
    const HTHEME theme = entry.Theme.Release();
    // A library taken away under an open handle leaves nothing to close it with.
    return ThemeLibraryLoaded() ? dxUxTheme::CloseThemeData(theme) : E_HANDLE;
}

void ThemeChanged(TMessage& message, HWND window) {
    // Old handles go first and the flag is renewed before the listeners run, so a listener that
    // asks for a handle gets one opened under the new state.
    CloseAllCachedThemes();
    message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
    themesActive = dxUxTheme::IsThemeActive();
    if (listeners) {
        // By position: a listener may be made or freed while told.
        for (std::size_t i = 0; i < listeners->size(); ++i) (*listeners)[i]->NotifyThemeChanged();
    }
    message.Result = 0;
}

void ReceiverWndProc(TMessage& message) {
    const HWND window = receiverWindow;
    switch (message.Msg) {
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
        ThemeChanged(message, window);
        break;
    default:
        message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
    }
}

void InitThemeManager() {
    if (!ThemeLibraryLoaded()) return;
    themesActive = dxUxTheme::IsThemeActive();
    receiverWindow = AllocateHWnd(&ReceiverWndProc);
    ReceiveBroadcasts(receiverWindow);
    listeners = std::make_unique<std::vector<TdxThemeChangedNotificator*>>();
}

void FinalizeThemeManager() {
    if (receiverWindow) {
        themesActive = false;
        DeallocateHWnd(std::exchange(receiverWindow, nullptr));
    }
    // Still closes handles with themesActive already false, because this path does not ask
    // AreThemesUsable as CloseCachedTheme does.
    CloseAllCachedThemes();
    for (TCachedTheme& entry : themeCache) entry.Data.OpenedClassList.clear();
    listeners.reset();
}

}  // namespace

const TdxThemeData& CachedThemeData(TdxThemedObjectType type) { return themeCache[type].Data; }

bool ThemesActive() {
    if (std::optional<bool> fact = TSystemFactsScope::ThemesEnabled()) return *fact;
    return themesActive;
}

bool AreThemesUsable(TdxThemedObjectTypes types) {
    if (!ThemesActive() || !ThemeLibraryLoaded()) return false;
    // The shift binds before the &: a set of 5 tests kinds 0 and 2. Handles opened here stay
    // cached, even when a later kind fails.
    for (int type = 0; type < ThemedObjectTypeCount; ++type)
        if ((types & 1u << type) && !OpenCachedTheme(static_cast<TdxThemedObjectType>(type))) return false;
    return true;
}

HTHEME OpenCachedTheme(TdxThemedObjectType type, const wchar_t* classList) {
    // Called with the empty set, which opens nothing, so the mutual call with AreThemesUsable ends
    // here.
    if (!AreThemesUsable()) return nullptr;
    TCachedTheme& entry = themeCache[type];
    if (entry.Theme) {
        if (!classList || AnsiUpperCase(classList) == AnsiUpperCase(entry.Data.OpenedClassList))
            return entry.Theme.Get();
        CloseCachedTheme(type);
    }
    // A list that survived a theme change is reused: a kind last opened with "A;B" reopens with
    // "A;B" when no list is passed. After a failed open the list is empty, so the next such call
    // falls back to the default name.
    std::wstring list = classList                            ? std::wstring(classList)
                        : !entry.Data.OpenedClassList.empty() ? entry.Data.OpenedClassList
                                                              : std::wstring(ThemedObjectClassNames[type]);
    entry.Theme.Reset(dxUxTheme::OpenThemeData(nullptr, list.c_str()));
    entry.Data.Theme = entry.Theme.Get();
    if (entry.Theme)
        entry.Data.OpenedClassList = std::move(list);
    else
        entry.Data.OpenedClassList.clear();
    return entry.Data.Theme;
}

HRESULT CloseCachedTheme(TdxThemedObjectType type) {
    if (!AreThemesUsable()) return 1;
    TCachedTheme& entry = themeCache[type];
    if (!entry.Theme) return 0;
    // Unlike CloseAllCachedThemes, this forgets the list, so the next open without one starts from
    // the default name.
    entry.Data.OpenedClassList.clear();
    return CloseEntry(entry);
}

void CloseAllCachedThemes() {
    for (TCachedTheme& entry : themeCache)
        if (entry.Theme) CloseEntry(entry);
}

TdxThemeChangedNotificator::TdxThemeChangedNotificator() {
    if (ThemeLibraryLoaded() && listeners) listeners->push_back(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
    // Whenever the list exists, so that no freed listener stays in it.
    if (listeners) std::erase(*listeners, this);
}

void TdxThemeChangedNotificator::NotifyThemeChanged() {
    if (OnThemeChanged) OnThemeChanged();
}

HWND ThemeChangedReceiverWindow() { return receiverWindow; }

void StartThemeManagerUnit() { UnitsLoaderInstance()->RegisterUnit(&InitThemeManager, &FinalizeThemeManager); }

void FinishThemeManagerUnit() { UnitsLoaderInstance()->RemoveUnit(&FinalizeThemeManager); }
