// The start and end of the extended bar items' units, for the program's
// start-up: one entry per unit in a fixed list (no static initialisers),
// ended in the reverse order. The program starts them after the control
// library's foundation (StartFoundation) and finishes them before it
// (FinishFoundation); every test program of this library does the same
// around its tests.
//
// The list, in order (each unit that arrives takes its place here):
//   1. dxStatusBar: the text, container, keyboard-state and state-indicator
//      panel styles registered, in that order, among the panel-style
//      classes, and the container control with the class library; its end
//      unregisters them and frees the registry (statusbar/dxStatusBar.h).
// Window thread only.
#pragma once

void StartBarsExt();
void FinishBarsExt();
