/*
 * Starts and finishes the listed units through one function-local static list, built on first use,
 * so FinishBarsExt works on the same object that StartBarsExt ran.
 */
#include "ui/barsext/barsext_units.h"

#include "ui/barsext/items/dxBarExtItems.h"
#include "ui/barsext/statusbar/dxStatusBar.h"
#include "ui/foundation/foundation_units.h"

namespace {

TStartupList& BarsExtUnits() {
    static TStartupList units({
        {"dxStatusBar", StartStatusBarUnit, FinishStatusBarUnit},
        {"dxBarExtItems", StartBarExtItemsUnit, FinishBarExtItemsUnit},
    });
    return units;
}

}  // namespace

void StartBarsExt() { BarsExtUnits().Start(); }

void FinishBarsExt() { BarsExtUnits().Finish(); }
