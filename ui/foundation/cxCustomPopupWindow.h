// The window helpers of the library's popups and of the bar manager: which
// window belongs to a control or its form, which form is active, the mouse
// button presses that close popups, the activation messages locked while a
// popup closes, and the list of windows disabled around a modal loop.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"

#include <windows.h>

// A window related to another one below is that window itself or one of its
// children (at any depth).

// Whether control is a windowed control with a handle and that handle is wnd.
bool IsSameWindow(TControl* control, HWND wnd);
// IsSameWindow, or with allowRelated, wnd is related to the control's
// window. (Not to be confused with IsControlWindow(HWND) of the class
// library, which asks whether a window belongs to any control of the
// program.)
bool IsControlWindow(TControl* control, HWND wnd, bool allowRelated);
// False without a control or a form it is on. True when wnd is related to
// that (outermost) form's window; for a form without a parent control whose
// window is a child of other windows, also when wnd is, or is a child of,
// the outermost of those.
bool IsWindowInsideParentForm(TControl* control, HWND wnd);
// The first window from wnd upward that is not a child window (nullptr for
// nullptr).
HWND FindOutermostParentWindow(HWND wnd);
// wnd is GetActiveWindow().
bool IsTheActiveWindow(HWND wnd);
// The form is an MDI child and the active MDI child of the application's
// main form, which is active.
bool IsActiveMDIChild(TCustomForm* form);
// The form is not an MDI child and the first window from its own upward
// that is not a child window is active.
bool IsTopLevelAncestorActive(TCustomForm* form);
// The form has a handle and its window is active, or one of the two tests
// above holds.
bool IsFormActive(TCustomForm* form);
// The presses and double clicks of the left, right and middle buttons, in
// the client area and in the non-client area.
bool IsMouseButtonDownMessage(UINT msg);
// Locks (true) or unlocks (false) CM_ACTIVATE and CM_DEACTIVATE in the
// messages controller: forms do not hear of activation changes meanwhile.
// Locks nest; each lock needs its unlock.
void LockPopupMessages(bool lock);
// When wnd is enabled: adds it to list and disables it.
void DisableAndListWindow(TList* list, HWND wnd);
// Enables every window of list that still exists (nullptr: nothing).
void EnableListedWindows(TList* list);
// The control has a handle and its window is visible.
bool IsWindowShown(TControl* control);

// Read by the bar manager; nothing sets it.
extern bool ContainerPopupFlag;
