// The start and end of the bar manager's units, for the program's start-up.
// Each unit's start and end is one entry of a fixed list (TStartupList of
// ui/foundation/foundation_units.h), called explicitly (no static
// initialisers); the ends run in the reverse order. The program calls
// StartBars right after StartFoundation, whose units the bars stand on, and
// FinishBars right before FinishFoundation. Every test program of the bars
// does the same around its tests (tests/support/barsenvironment.h).
//
// The list, in order (each unit that arrives takes its place here):
//   1. the texts (core/dxBarStrs.h): the product "Varnholt" with its 204
//      texts registered; its end unregisters it;
//   2. the timing helpers (core/dxBarTiming.h): their start count; the end
//      frees the unit's object slot;
//   3. the bar unit (dxBarUnit.h): the process-wide objects of the bars
//      made, the item classes registered, the cursors loaded and the
//      start-up hook chained; its end frees them in its own order.
// Window thread only.
#pragma once

void StartBars();
void FinishBars();
