// The start and end of the extended bar items' units, for the program's
// start-up: one entry per unit in a fixed list (no static initialisers),
// ended in the reverse order. The program starts them after the control
// library's foundation and the bar manager (StartFoundation, StartBars) and
// finishes them before those (FinishBars, FinishFoundation); every test
// program of this library does the same around its tests
// (tests/support/barsextenvironment.h).
//
// The list, in order:
//   1. dxStatusBar: the text, container, keyboard-state and state-indicator
//      panel styles registered, in that order, among the panel-style
//      classes, and the container control with the class library; its end
//      unregisters them and frees the registry (statusbar/dxStatusBar.h).
//   2. dxBarExtItems: the extended item classes registered with their item
//      controls in the bar manager's item-class registry; its end
//      unregisters them in the same order (items/dxBarExtItems.h).
// Window thread only.
#pragma once

void StartBarsExt();
void FinishBarsExt();
