// The theme manager: one open visual-styles handle per kind of themed object,
// kept until the theme or the system colours change; whether visual styles
// are usable now; and the relay of those changes to the look-and-feel
// objects, controls and bars that listen (TdxThemeChangedNotificator).
//
// The relay is a hidden top-level window (the class library's AllocateHWnd,
// taken out of the message-only layer so that the system's broadcasts of
// WM_THEMECHANGED and WM_SYSCOLORCHANGE reach it). On either message every
// cached handle is closed, ThemesActive is asked again and every listener
// is told, first to last; an exception of a listener goes to the
// application's exception handler and ends the relay of that message.
//
// The manager starts through the units loader (dxCore.h); without
// uxtheme.dll it creates nothing, and notificators made then join no list.
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"

#include <windows.h>
#include <uxtheme.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The kinds of themed objects, each with a default theme class name.
enum TdxThemedObjectType {
    totButton, totClock, totComboBox, totEdit, totExplorerBar, totHeader, totListBox, totListView, totMenu, totPage,
    totProgress, totRebar, totScrollBar, totSpin, totStartPanel, totStatus, totTab, totTaskBand, totTaskBar,
    totToolBar, totToolTip, totTrackBar, totTrayNotify, totTreeView, totWindow, totNavigation
};
constexpr int ThemedObjectTypeCount = 26;
// A set of kinds: bit n stands for kind n.
using TdxThemedObjectTypes = std::uint32_t;
constexpr TdxThemedObjectTypes ThemedObjectTypeBit(TdxThemedObjectType type) { return 1u << type; }

// The default class names, by kind ("Button", "Clock", ... "Navigation").
extern const std::array<const wchar_t*, ThemedObjectTypeCount> ThemedObjectClassNames;

// A kind's cache entry: the open handle (nullptr when closed) and the class
// list it was opened with (kept through a theme change).
struct TdxThemeData {
    HTHEME Theme = nullptr;
    std::wstring OpenedClassList;
};
const TdxThemeData& CachedThemeData(TdxThemedObjectType type);

// The last answer of IsThemeActive, asked at the start and on every theme
// change. The system-facts seam's "visual styles on" answers instead while
// a test sets it.
bool ThemesActive();

// False unless ThemesActive and uxtheme.dll is loaded; then, for an empty
// set, true; otherwise every kind of the set, from the lowest, must open
// (OpenCachedTheme with its cached or default class list), else false.
bool AreThemesUsable(TdxThemedObjectTypes types = 0);

// The kind's theme handle, or nullptr while themes are not usable or the
// class list has no theme. An open handle is answered when classList is
// nullptr or equal to the cached list (compared without regard to case);
// another list closes it and opens that one. Without classList the cached
// list is used when not empty, else the kind's default name. A failed open
// clears the cached list.
HTHEME OpenCachedTheme(TdxThemedObjectType type, const wchar_t* classList = nullptr);
// Closes the kind's handle and clears its class list; CloseThemeData's
// answer. 1 while themes are not usable (nothing is done), 0 when the kind
// has no handle.
HRESULT CloseCachedTheme(TdxThemedObjectType type);
// Closes every open handle; the class lists stay.
void CloseAllCachedThemes();

// A listener of theme and system-colour changes: made, it joins the list of
// listeners (when the manager runs); freed, it leaves it.
class TdxThemeChangedNotificator : public TObject {
    AE_CLASS(TdxThemeChangedNotificator, TObject)
public:
    TdxThemeChangedNotificator();
    ~TdxThemeChangedNotificator() override;

    std::function<void()> OnThemeChanged;
    // Fires OnThemeChanged when assigned.
    virtual void NotifyThemeChanged();
};

// The relay's window; nullptr while the manager is not running.
HWND ThemeChangedReceiverWindow();

// Registers the manager's start and end with the units loader, which runs
// the start at once; the end removes them again, which runs the end.
void StartThemeManagerUnit();
void FinishThemeManagerUnit();
