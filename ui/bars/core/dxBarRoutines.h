// The bar manager's process-wide state and the free routines every part of
// it calls: the lookups of forms, windows and bar windows, the keyboard, text
// and message routines, the menu sounds, the two font routines and the
// visual-style helpers. The lookups that need a manager are in
// manager/model/dxBarManager.h.
//
// Every lookup answers nil (or false) rather than failing: for nil
// arguments, windows without controls and controls without handles.
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/shortcuts.h"

#include <windows.h>
#include <uxtheme.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TcxObjectLink;

// ---------------------------------------------------------------------------
// Types the bar classes share
// ---------------------------------------------------------------------------

// When an item is shown.
enum TdxBarItemVisible { ivNever, ivInCustomizing, ivAlways };
// Their names in a stored form, in the order of the values.
inline constexpr const wchar_t* dxBarItemVisibleNames[] = {L"ivNever", L"ivInCustomizing", L"ivAlways"};

// The view levels of an item control, from the largest; a set of them has
// bit n for level n (ivlDefault is never in a set).
enum TdxBarItemViewLevel {
    ivlLargeIconWithText,
    ivlLargeControlOnly,
    ivlSmallIconWithText,
    ivlSmallIcon,
    ivlControlOnly,
    ivlDefault,
};
using TdxBarItemViewLevels = std::uint8_t;
constexpr TdxBarItemViewLevels ViewLevelBit(TdxBarItemViewLevel level) { return static_cast<TdxBarItemViewLevels>(1u << level); }

// The forms dxBarFormOfControl looks for.
enum TdxBarFormKind {
    bfkMain,             // the outermost form
    bfkMainOrMDIChild,   // the first MDI child form, else the outermost form
    bfkAny,              // the first form
};

// The cursor slots of Screen's cursor table that the bar unit fills: moving
// and copying an item in customizing mode, where it cannot be dropped, and
// over (and while dragging) the sizing edge of an item on a docked toolbar.
inline constexpr int crdxBarDrag = 1041;
inline constexpr int crdxBarDragCopy = 1042;
inline constexpr int crdxBarDragNoDrop = 1043;
inline constexpr int crdxBarEditSizing = 1044;

// ---------------------------------------------------------------------------
// Process-wide state
// ---------------------------------------------------------------------------

// Set when the bar unit's end begins: no shared object is made from then on
// and the pattern brush is not rebuilt.
extern bool dxBarFinalizing;
// The application is active (WM_ACTIVATEAPP, seen by the window-procedure
// hook); true at first.
extern bool dxBarApplicationActive;
// A window of this process was deactivated in favour of another process's
// window (set by the same hook, cleared by WM_ACTIVATEAPP).
extern bool dxBarLosingActivation;
// Set by a toolbar window while the mouse holds one of its caption buttons:
// the keyboard hook swallows every key meanwhile.
extern bool dxBarCaptionButtonCaptured;
// The keyboard hook's menu-key step for a release of Alt that a window
// control saw alone and passes on: while the control's editor held the
// keyboard the hook let that Alt go by, and the control has closed its bar
// chain since. Whether the release started keyboard navigation (then the
// control keeps it from the window). Set while the hooks are subscribed.
using TdxBarMenuKeyReleaseProc = bool (*)();
extern TdxBarMenuKeyReleaseProc dxBarMenuKeyReleaseProc;

// Highlighted glyphs may be drawn dark.
inline constexpr bool dxBarDarkGlyphsEnabled = true;

// The screen's colour depth (bits per pixel), read at the start and again
// on a system-colour change (dxBarReadScreenDepth).
extern int dxBarScreenBitsPerPixel;
// Reads dxBarScreenBitsPerPixel (ScreenBitsPerPixel of cxCanvas.h, which a
// test sets through the system-facts seam).
void dxBarReadScreenDepth();

// The 8 x 8 checkered pattern brush: the cells with x + y even have the
// button-face colour, the others the button-highlight colour. Nil before
// the bar unit starts and after it ends. Owned here: callers never free it.
HBRUSH dxBarHalftoneBrush();
// Builds the brush again from the system colours (the old one is deleted);
// nothing once the end has begun.
void dxBarCreateHalftoneBrush();
// Deletes the brush (the bar unit's end).
void dxBarDeleteHalftoneBrush();

// SetLayeredWindowAttributes of user32, bound through the run-time binder:
// nil where the system has none, and before the bar unit binds it or after
// it lets it go. Menus fade only where it exists.
using TdxBarSetLayeredWindowAttributes = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
TdxBarSetLayeredWindowAttributes dxBarSetLayeredWindowAttributes();
void dxBarBindFadeEntry();
void dxBarReleaseFadeEntry();

// ---------------------------------------------------------------------------
// Live bar windows
// ---------------------------------------------------------------------------


// ---------------------------------------------------------------------------
// Lookups of forms and windows
// ---------------------------------------------------------------------------

// The component itself or its first owner (up the Owner chain) that is a
// windowed control.
TWinControl* dxBarWindowedOwner(TComponent* component);
// From wnd up through the parents of child-style windows: the first parent
// window that a control owns; nil when the climb reaches a window that is
// not child-style first.
TWinControl* dxBarControlAboveChildWindow(HWND wnd);
// The control owning wnd, or the nearest parent window that a control owns.
TWinControl* dxBarControlAtOrAboveWindow(HWND wnd);
// Whether parentWnd is an owner or a parent of wnd, at any depth.
bool dxBarIsWindowBelow(HWND wnd, HWND parentWnd);
// From the control's window up through child-style windows: the form of
// kind (see TdxBarFormKind), or the last form met when the climb ends at a
// window that is not child-style. Nil when the control cannot have a handle.
TCustomForm* dxBarFormOfControl(TWinControl* control, TdxBarFormKind kind);
// dxBarFormOfControl (any form) of dxBarWindowedOwner(component).
TCustomForm* dxBarFormOfComponent(TComponent* component);
// Whether child is control or lies inside it: by their windows when both
// have handles (a control without a window by its parent's), else up the
// child's Parent chain.
bool dxBarIsParentOf(TWinControl* control, TControl* child);
// The custom popup window (TcxCustomPopupWindow) that the control lies in:
// climbing from the control's window through the parents of child-style
// windows, the control of the window reached, when that is not the
// control's own window and is such a popup. Nil while the control has no
// handle or is being destroyed. The climb does not go on from a bar window
// to its owner control's window, whatever includeSubMenuOwners says: the
// bar windows are the manager wing's, above this one, and no caller of the
// bars passes the flag.
TWinControl* dxBarGetParentPopupWindow(TWinControl* control, bool includeSubMenuOwners);
// The form owning the active window, when that window is really enabled (for
// an MDI parent form with an active MDI child, that child); nil otherwise.
TWinControl* dxBarCurrentActiveForm();
// The active MDI child window of the form window's MDI client; nil without
// one.
HWND dxBarActiveMDIChildOf(HWND form);
// The active MDI child window of the application's main form; nil without
// an MDI client.
HWND dxBarActiveMDIChildWindow();
// The form owning the active window ends its modes (SendCancelMode).
void dxBarCancelActiveFormMode();
// Activates the first ancestor of wnd that is not a child window.
void dxBarActivateTopWindow(HWND wnd);
// Whether the component's state says that an inherited part of a form is
// being loaded: loading and ancestor, not reading.
bool dxBarIsLoadingAncestor(TComponent* component);

// When link is set: the variable becomes nil first, then the link is
// released (RemoveObjectLink).
void dxBarDropObjectLink(TcxObjectLink*& link);
// The link's target; nil for a nil link or a cleared one.
TObject* dxBarObjectLinkTarget(TcxObjectLink* link);

// ---------------------------------------------------------------------------
// Windows, timers and screen areas
// ---------------------------------------------------------------------------

// A set handle: destroyed only with destroy, and the variable becomes 0
// either way.
void dxBarReleaseWindowHandle(HWND& wnd, bool destroy);
// A timer that is set is killed; timerID becomes 0 when that succeeded.
// Whether it was killed.
bool dxBarKillTimer(HWND wnd, UINT_PTR& timerID);
// width raised to minWidth.
void dxBarEnsureMinWidth(int& width, int minWidth);
// The work area and the whole bounds of the monitor nearest to p.
TRect dxBarWorkAreaAt(TPoint p);
TRect dxBarMonitorBoundsAt(TPoint p);
// The colour the screen shows for color.
TColor dxBarGetNearestColor(TColor color);
// A new empty bitmap (0 x 0, the device's pixel format) whose OnChange is
// onChange: the glyph of an item, a link, a bar or a caption button. The
// caller owns it.
TBitmap* dxBarCreateGlyphBitmap(TNotifyEvent onChange);

// ---------------------------------------------------------------------------
// Keyboard, text and messages
// ---------------------------------------------------------------------------

// Whether the key gives a visible character (MapVirtualKey): below 0x10000,
// not a blank and no control character.
bool dxBarIsPrintableKey(WORD virtualKey);
// Whether wnd is the focus window, or a child-style window whose parent
// passes the same test.
bool dxBarIsFocusInside(HWND wnd);
// The shortcut of a key message: 0 for key 0; otherwise the key plus scShift
// and scCtrl as those keys are down now (GetKeyState) and scAlt when bit 29
// of keyData (the context code) is set.
TShortCut dxBarShortCutFromKey(BYTE key, LPARAM keyData);
// Whether an owner window's message goes to every manager that lives in the
// window as well (WM_ACTIVATE, WM_SYSCOLORCHANGE, WM_ACTIVATEAPP,
// WM_CHILDACTIVATE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SYSCOMMAND,
// WM_MDIACTIVATE).
bool dxBarIsBroadcastMessage(UINT msg);

// The next message of the thread for a modal loop of the bars (a drag, a
// press held on a button, a menu's own loop); false when the loop is to
// end: on an error, or on WM_QUIT, which is posted again for the loop
// outside.
bool dxBarGetLoopMessage(MSG& msg);
// The shortcut's text as a hint shows it: " (Ctrl+O)"; empty without text.
std::wstring dxBarShortCutToHintText(TShortCut shortCut);
// The same for a shortcut already written as text: " (" + text + ")", empty
// for an empty text.
std::wstring dxBarShortCutTextToHintText(const std::wstring& text);
// Scans caption for "&": without deleteMarks the character after a mark is
// skipped, with it each mark is deleted. The answer is the 1-based position
// of the character that follows the last single mark ("&&" is a literal
// "&"), 0 when there is none. A mark that is the caption's last character is
// not examined (and stays).
int dxBarFindAccelCharPos(std::wstring& caption, bool deleteMarks);
// The caption without its accelerator marks (a trailing "&" dropped).
std::wstring dxBarRemoveAccelChars(const std::wstring& caption);
// Removes the first WM_CHAR queued for wnd; whether there was one.
bool dxBarRemoveQueuedChar(HWND wnd);
// The presses and double clicks of the left, right and middle buttons, in
// the client and the non-client area (not the X buttons).
bool dxBarIsButtonDownMessage(UINT msg);
// A nil window, or a window of another process.
bool dxBarIsForeignWindow(HWND wnd);
// Dispatches the mouse messages (WM_MOUSEFIRST to WM_MOUSEWHEEL) waiting in
// the queue, then returns. A WM_QUIT met on the way is posted again with its
// exit code, so that the application still ends.
void dxBarProcessMouseMessages();
// Dispatches the waiting mouse messages up to the first move or left-button
// release, which stay in the queue with whatever comes after them.
void dxBarProcessMouseMessagesBeforeMove();
// Dispatches the WM_PAINT messages waiting; a WM_QUIT met on the way is
// posted again as well.
void dxBarProcessPaintMessages();
// The application's message box with the application's title; its answer.
int dxBarShowMessage(const std::wstring& text, UINT flags);

// ---------------------------------------------------------------------------
// Menu sounds
// ---------------------------------------------------------------------------

// The menu sounds are played.
inline constexpr bool dxBarMenuSoundsEnabled = true;
// The sounds by number: the system sound aliases of a menu that opens and of
// a command, and no sound at all.
inline constexpr std::array<const wchar_t*, 3> dxBarMenuSounds{L"MenuPopup", L"MenuCommand", nullptr};
// Plays sound number (index and 0x7F) asynchronously (PlaySound with
// SND_ALIAS, SND_ASYNC, SND_NODEFAULT, SND_NOWAIT); the no-sound entry stops
// a playing sound. A number beyond the table plays nothing.
void dxBarPlaySound(int index);
// dxBarPlaySound(2): stops a playing sound (and loads the sound system).
void dxBarStopSound();

// ---------------------------------------------------------------------------
// Small conversions
// ---------------------------------------------------------------------------

TdxBarItemVisible dxBarBooleanToItemVisible(bool value);
// The separator of section paths in the bar layout store: "\" in the
// registry, "." in INI files and streams.
std::wstring dxBarSeparatorForStorage(bool useRegistry);
// The type information of an enumeration is its name table (the names a
// stored form writes, dxBarItemVisibleNames for one): the name of each value
// from the first to the last. A set's is the name table of its elements.
using TdxBarEnumTypeInfo = std::span<const wchar_t* const>;
struct TdxBarSetTypeInfo {
    TdxBarEnumTypeInfo elementType;
};
// The names of every value from the type's minimum to its maximum, in order.
std::vector<std::wstring> dxBarGetEnumNames(TdxBarEnumTypeInfo typeInfo);
// dxBarGetEnumNames of the set's element type.
std::vector<std::wstring> dxBarGetSetElementNames(const TdxBarSetTypeInfo& typeInfo);
// The application is active, not losing the activation to another process,
// and the thread has an active window.
bool dxBarAppHasFocus();
// The logical left (right) mouse button is down now (the swapped physical
// button when the buttons are swapped).
bool dxBarIsLeftButtonDown();
bool dxBarIsRightButtonDown();

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

// A font from the small-caption font of the non-client metrics; without
// useSystemFont its height becomes at most -11 and its face name that of
// font. The caller owns it.
TFontHandle dxBarCreateCaptionFont(TFont* font, bool useSystemFont);
// target takes a new font handle: an exact copy of source's, or with
// useIconTitleHeight source's with the height of the icon-title font, at
// most -11.
void dxBarAssignFont(TFont* source, TFont* target, bool useIconTitleHeight);

// ---------------------------------------------------------------------------
// Visual styles
// ---------------------------------------------------------------------------

// Theme states of an edit part.
enum : int { dxBarThemedEditNormal = 1, dxBarThemedEditDisabled = 4 };
// The window colour; in the disabled state the edit text part's fill colour
// when the theme gives one.
TColor dxBarThemedEditFill(HTHEME theme, int state);
// The edit text part's text colour in the state; without one the gray-text
// colour when disabled, else the window-text colour.
TColor dxBarThemedEditText(HTHEME theme, int state);
// The toolbar theme's fill colour (part 0, state 0); the button-face colour
// when visual styles are off or the theme gives none. The manager's themed
// toolbar brush has it.
TColor dxBarThemedToolbarFill();
// The true size of the window theme's small close button; 0 x 0 without
// visual styles.
TSize dxBarThemedCloseButtonExtent();
// The true size of the scroll-bar theme's size box (0 x 0 without visual
// styles), 2 more each way.
TSize dxBarThemedGripExtent();
// The highest view level in levels (searched from ivlControlOnly down); -1
// for an empty set.
int dxBarGetHighestViewLevel(TdxBarItemViewLevels levels);
