/*
 * Ties the start and finish functions of the bars' units into one ordered list that the program
 * runs forwards at its start and backwards at its end.
 */
#include "ui/bars/bars_units.h"

#include "ui/bars/access/dxBarAccessibility.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/core/dxBarTiming.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/customize/dxBarSubMenuEditor.h"
#include "ui/bars/dxBarUnit.h"
#include "ui/bars/input/dxBarHooks.h"
#include "ui/bars/painters/dxBarFlatPainter.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/painters/dxBarStandardPainter.h"
#include "ui/foundation/foundation_units.h"

namespace {

// The list is built on the first call and kept for the rest of the program, so StartBars and
// FinishBars work on the same object. A unit that needs another one at its start has to stand
// below it, and then also finishes before it.
TStartupList& BarUnits() {
    static TStartupList units({
        {"dxBarStrs", StartBarTextsUnit, FinishBarTextsUnit},
        {"dxBarTiming", StartBarTimingUnit, FinishBarTimingUnit},
        {"dxBarAccessibility", RegisterBarAccessibilityHelpers, UnregisterBarAccessibilityHelpers},
        {"dxBarHooks", StartBarHooksUnit, FinishBarHooksUnit},
        {"dxBar", StartBarUnit, FinishBarUnit},
        {"dxBarPainter", RegisterBarPainters, UnregisterBarPainters},
        {"dxBarFlatPainter", RegisterStyleBarPainters, UnregisterStyleBarPainters},
        {"dxBarStandardPainter", RegisterClassicBarPainters, UnregisterClassicBarPainters},
        {"dxBarCustForm", StartBarCustomizingFormUnit, FinishBarCustomizingFormUnit},
        {"dxBarSubMenuEdit", StartBarSubMenuEditorUnit, FinishBarSubMenuEditorUnit},
    });
    return units;
}

}  // namespace

void StartBars() { BarUnits().Start(); }

void FinishBars() { BarUnits().Finish(); }
