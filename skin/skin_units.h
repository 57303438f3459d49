// The start and end of the skin engine's units, for the program's start-up
// (after StartImaging, before the main window). The units start in a fixed
// order, called explicitly (no static initialisers):
//   1. the skin bitmaps: processor probe, msimg32 binding, pixel and
//      drawing routine tables (speffbmp).
//   2. the skin utilities: user32's optional entries and dwmapi (sputils).
// FinishSkin ends them in the reverse order, before FinishImaging. Both are
// window thread only; a second StartSkin (or FinishSkin) without the other
// between them does nothing.
#pragma once

void StartSkin();
void FinishSkin();
