/*
 * Runs the library's units up and down as one ordered list. StartFoundation and FinishFoundation
 * work on the same list object, which keeps count of the units that have started. That count
 * drives the normal end as well as the clean-up after a failed start, so both go through
 * FinishStarted and take the units in reverse.
 */
#include "ui/foundation/foundation_units.h"

#include "platform/rtl/scopeguard.h"
#include "ui/foundation/controls/cxAccessibility.h"
#include "ui/foundation/dates/cxCalendarTables.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/messages/cxControlsUnit.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"
#include "ui/foundation/dates/cxFormatController.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/hints/cxHints.h"
#include "ui/foundation/core/cxLibraryStrings.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/painters/cxStyles.h"
#include "ui/foundation/messages/cxTimers.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/graphics/dxGDIPlusAPI.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/popups/dxShadowWindow.h"
#include "ui/foundation/hints/dxScreenTip.h"
#include "ui/foundation/graphics/dxDwmApi.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/foundation/messages/dxHooks.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/skins/dxSkinsCore.h"
#include "ui/foundation/core/dxThreadPool.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/messages/dxTouch.h"
#include "ui/foundation/graphics/dxUxTheme.h"

void TStartupList::Start() {
    // Set only after the whole list has started. A failed start therefore leaves it false with the
    // count back at 0, and a later Start begins again from the first unit.
    if (running_) return;
    // A unit that fails to start ends the ones started before it.
    TScopeGuard finishStarted([this] { FinishStarted(); });
    for (const TStartupUnit& unit : units_) {
        // A unit without a start still counts as started, so its end runs in its turn.
        if (unit.Start) unit.Start();
        // Counted only once the start has returned: if the third unit raises, the count is 2 and
        // the ends of the second and first run, but not the third's own.
        ++started_;
    }
    // From here the units stay up until Finish; without this the guard would end them all on
    // leaving.
    finishStarted.Dismiss();
    running_ = true;
}

void TStartupList::Finish() {
    if (!running_) return;
    // Cleared before the ends run, so a Finish called from within one of them returns at once, and
    // Started already answers false there.
    running_ = false;
    FinishStarted();
}

void TStartupList::FinishStarted() {
    while (started_ > 0) {
        // The count drops before the call and is then the index of the last started unit: with 3
        // started, units_[2] ends first, then units_[1] and units_[0].
        const TStartupUnit& unit = units_[--started_];
        if (unit.Finish) unit.Finish();
    }
}

namespace {

// Made on the first call rather than at program load, so the list does not depend on the order in
// which static objects are built.
TStartupList& FoundationUnits() {
    // The order is part of the behaviour: a unit must stand after those its start relies on, and
    // it then ends before them. The GDI+ classes, for example, follow the GDI+ binding, so what
    // they hold is freed while GDI+ is still up. Moving an entry changes both its start and its
    // end.
    static TStartupList units({
        {"dxCore", StartCoreUnit, FinishCoreUnit},
        {"dxThreadPool", StartThreadPoolUnit, FinishThreadPoolUnit},
        {"dxGDIPlusAPI", StartGdiPlusUnit, FinishGdiPlusUnit},
        {"cxGeometry", StartGeometryUnit, FinishGeometryUnit},
        {"dxGDIPlusClasses", StartGDIPlusClassesUnit, FinishGDIPlusClassesUnit},
        {"cxLibraryStrings", StartLibraryStringsUnit, FinishLibraryStringsUnit},
        {"cxGraphics", StartGraphicsUnit, FinishGraphicsUnit},
        {"dxUxTheme", StartUxThemeUnit, FinishUxThemeUnit},
        {"dxThemeManager", StartThemeManagerUnit, FinishThemeManagerUnit},
        {"dxOffice11", StartOffice11Unit, FinishOffice11Unit},
        {"dxSkinsCore", StartSkinsCoreUnit, FinishSkinsCoreUnit},
        {"cxLookAndFeelPainters", StartLookAndFeelPaintersUnit, FinishLookAndFeelPaintersUnit},
        {"cxLookAndFeels", StartLookAndFeelsUnit, FinishLookAndFeelsUnit},
        {"dxHooks", StartHooksUnit, FinishHooksUnit},
        {"cxCustomPopupWindow", StartCustomPopupUnit, FinishCustomPopupUnit},
        {"dxTouch", StartTouchUnit, FinishTouchUnit},
        {"dxFading", StartFadingUnit, FinishFadingUnit},
        {"cxDateUtils", StartDateUtilsUnit, FinishDateUtilsUnit},
        {"dxDwmApi", StartDwmApiUnit, FinishDwmApiUnit},
        {"cxTimers", StartTimersUnit, FinishTimersUnit},
        {"cxClasses", StartClassesUnit, FinishClassesUnit},
        {"cxStyles", StartStylesUnit, FinishStylesUnit},
        {"cxControlsCursors", StartControlCursorsUnit, FinishControlCursorsUnit},
        {"cxControls", StartControlsUnit, FinishControlsUnit},
        {"cxControlsBufferedPaint", StartControlBufferedPaintUnit, FinishControlBufferedPaintUnit},
        {"cxControlBase", StartControlBaseUnit, FinishControlBaseUnit},
        {"cxAccessibility", StartAccessibilityUnit, FinishAccessibilityUnit},
        {"cxHints", StartHintsUnit, FinishHintsUnit},
        {"dxShadowWindow", StartShadowWindowUnit, FinishShadowWindowUnit},
        {"dxScreenTip", StartScreenTipUnit, FinishScreenTipUnit},
        {"cxFormats", StartFormatsUnit, FinishFormatsUnit},
    });
    return units;
}

}  // namespace

void StartFoundation() { FoundationUnits().Start(); }

void FinishFoundation() { FoundationUnits().Finish(); }
