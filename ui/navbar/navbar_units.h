// The start and end of the navigation bar's units, for the program's
// start-up: each unit's start and end is one entry of a fixed list
// (TStartupList, ui/foundation/foundation_units.h), called explicitly; the
// ends run in the reverse order. The program calls StartNavBar after
// StartFoundation and FinishNavBar before FinishFoundation; every test
// program of the navigation bar does the same around its tests.
//
// The list, in order:
//   1. dxNavBarConsts: the product "Ostravane" and its 20 texts registered
//      with the resource-string repository; its end unregisters them;
//   2. dxNavBarViewsFactory: the views factory may be made (on its first
//      request); its end frees it with every view still registered, after
//      which it answers nullptr. The view units, which register their views,
//      start after it and end before it;
//   3. dxNavBarStyles: the style item class registered for stored forms;
//      its end unregisters it;
//   4. dxNavBar: the customize-form manager may be made (on its first
//      request); the drag, drag-copy and link cursors loaded from the
//      program's resources into the screen's cursor slots; its end frees
//      the manager, after which it answers nullptr, empties the slots and
//      destroys the cursors;
//   4a. dxNavBarCustomizeForm: the customization window's class registered
//      with the customize-form manager; its end unregisters it;
//   5. dxNavBarBaseViews: views 0 (BaseView) and 1 (FlatView) registered
//      with the views factory; its end unregisters them;
//   6. dxNavBarOfficeViews: views 2, 3 and 4 (Office1View, Office2View,
//      Office3View) registered; its end unregisters them;
//   then the explorer-bar views (8, 9), the Office11 explorer bar and
//   navigation pane (16, 13), and:
//   dxNavBarShellStyle: shell32 loaded and SHGetShellStyleHInstance bound
//      (none when missing); its end frees the library;
//   dxNavBarXPViews: views 6, 7 and 11 (XP1View, XP2View,
//      XPExplorerBarView) registered; its end unregisters them.
// Window thread only.
#pragma once

void StartNavBar();
void FinishNavBar();
