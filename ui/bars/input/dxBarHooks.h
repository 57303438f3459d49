// The bar manager's global hooks. Bar windows never take the focus, so the
// keys and clicks meant for them, and the messages of the forms they live
// on, reach them through three thread hooks subscribed to the hook
// controller (ui/foundation/messages/dxHooks.h) while at least one manager
// is registered (dxBarRegisterManager, manager/model/dxBarManager.h): the first
// registration subscribes them, the last unregistration releases them.
//
// - The keyboard hook hands keys to the active bar window, swallows a key
//   whose key-down it swallowed on the way up as well, starts keyboard
//   navigation on Alt and F10, and runs shortcuts and Alt+letter
//   accelerators of the bars and popup menus whatever control has the
//   focus, each exactly once.
// - The mouse hook closes the open chain of bar windows on a press outside
//   it (the press still reaches its target unless the closing hid it), and
//   a press ends the keyboard's navigation and key tips.
// - The call-window-procedure hook keeps the application's activation flags
//   (dxBarApplicationActive, dxBarLosingActivation) and hands every message
//   of a window that owns a manager to TdxBarManager::HandleOwnerMessage,
//   the broadcast ones to the managers that live inside the window too.
//
// Each procedure is called by the hook controller, which hands an
// exception of a procedure to Application->HandleException: no exception
// crosses the system's frames. A non-zero result swallows the input.
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/shortcuts.h"

#include <windows.h>

class IdxBarAccessibilityHelper;
class TdxBarManager;

// The procedures as the hook controller calls them (THookSubscriberProc).
void dxBarKeyboardHook(int code, WPARAM wParam, LPARAM lParam, LRESULT& result);
void dxBarMouseHook(int code, WPARAM wParam, LPARAM lParam, LRESULT& result);
void dxBarCallWndProcHook(int code, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The keyboard state the hooks keep between calls.
// A key-down the keyboard hook swallowed: its key-up is swallowed as well.
bool dxBarHasEatenKey();
WORD dxBarEatenKey();
// The menu-key flag (Alt went down alone, its release starts keyboard
// navigation of the main menu; a mouse press clears it) is
// dxBarMenuKeyPending of access/dxBarNavigationController.h.

// The manager the keys of the focus window go to: the manager owning the
// focus window or the nearest child-style window above it; else the
// active form's; else the main form's when that manager allows calls from
// another form; else (not asking for a key-tip container) the first manager
// whose main form is the active window's form. Nil when none, or when the
// manager found is customizing or its owner window is disabled. With
// askKeyTipContainer the managers are found through the key-tip containers
// of the windows, and keyTipContainer (when given) receives the container
// the manager was found through (nil otherwise).
TdxBarManager* dxBarFindManagerForKeyboard(bool askKeyTipContainer,
                                           IdxBarAccessibilityHelper** keyTipContainer = nullptr);
// Runs the first item of the bars and popup menus that executes shortCut:
// first the popup menus linked to the focused control (the popup-menu links
// of the manager that owns it); then from manager's owner window up through
// child-style windows, each window's
// manager tries its main-menu bar, its other visible bars with a window and
// its popup menus; then the other managers of manager's form in list order.
// Whether an item executed it.
bool dxBarExecuteShortCut(TdxBarManager* manager, TShortCut shortCut);

// The unit's start and end: the hooks are registered with the manager list
// as its hook service (dxBarRegisterHookService), and withdrawn.
void StartBarHooksUnit();
void FinishBarHooksUnit();
