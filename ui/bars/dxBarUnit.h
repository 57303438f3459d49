// The bar unit's start and end: the process-wide objects every manager, bar
// window, menu and item shares, made in a fixed order when the program
// starts (StartBars, bars_units.h) and freed in the unit's own order at its
// end. Both act once: a second start before an end, or an end without a
// start, does nothing.
//
// The start, in order:
//   1. the shutting-down flag (dxBarFinalizing) cleared;
//   2. the bar classes registered for streaming (TdxBar, TdxBarGroup,
//      TdxBarScreenTip), so that a stored form can name them;
//   3. SetLayeredWindowAttributes bound (dxBarSetLayeredWindowAttributes);
//   4. the manager list made (dxBarManagerList);
//   5. the screen's colour depth read (dxBarScreenBitsPerPixel);
//   6. the pattern brush built (dxBarHalftoneBrush);
//   7. the list of live bar windows made (dxBarControls);
//   8. the keyboard-navigation controller made (dxBarGetNavigationController);
//   9. the manager's item classes registered with their item controls
//      (dxBarUnitItemRegistrations, in that order);
//  10. the customize-mode editors and the bar windows' design helpers
//      registered with the design controller (dxBarRegisterLinkMenuClasses);
//  11. the four cursors loaded from the program's resources into Screen's
//      cursor table (crdxBarDrag ... crdxBarEditSizing of dxBarRoutines.h);
//      a program without them gets the arrow there;
//  12. dxBarInitProcHook chained into the program's start-up procedure
//      (InitProc, platform/controls/forms.h), which runs it at once when the
//      application is initialised already.
//
// The end, in order:
//   1. the shutting-down flag set: from now on the item-class registry is not
//      made again and the pattern brush not rebuilt;
//   2. the keyboard-navigation controller, the
//      list of live bar windows, the item-class registry (its records and
//      class registrations with it) and the design controller with its
//      internal items freed (the shared flat painter is freed by the style
//      painters' unit, UnregisterStyleBarPainters, which ends before this
//      one);
//   3. the pattern brush deleted;
//   4. the managers' shared hint window with its timers freed, when it is
//      left, and the manager list freed;
//   5. what is left let go: the cursors (their slots back to the arrow), the
//      start-up procedure given back when the unit's hook is still the one
//      installed, and SetLayeredWindowAttributes.
//
// Window thread only.
#pragma once

#include "platform/rtl/classes.h"

#include <vector>

// One of the manager's own item classes, with the class of its item
// controls and whether the lists of item kinds offer it.
struct TdxBarItemRegistration {
    TClass (*ItemClass)();
    TClass (*ControlClass)();
    bool Listed;
};
// The item classes the start registers, in their order.
const std::vector<TdxBarItemRegistration>& dxBarUnitItemRegistrations();

// The unit's hook in the program's start-up procedure: runs the procedure
// installed before it (when there was one), then stops any playing sound
// (dxBarStopSound), which loads the sound system before the first menu opens.
void dxBarInitProcHook();

void StartBarUnit();
void FinishBarUnit();
