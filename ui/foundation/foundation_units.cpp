#include "ui/foundation/foundation_units.h"

#include "ui/foundation/cxAccessibility.h"
#include "ui/foundation/cxCalendarTables.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxControlBase.h"
#include "ui/foundation/cxControls.h"
#include "ui/foundation/cxControlsUnit.h"
#include "ui/foundation/cxCustomPopupWindow.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxHints.h"
#include "ui/foundation/cxLibraryStrings.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxStyles.h"
#include "ui/foundation/cxTimers.h"
#include "ui/foundation/dxCore.h"
#include "ui/foundation/dxGDIPlusAPI.h"
#include "ui/foundation/dxGDIPlusClasses.h"
#include "ui/foundation/dxShadowWindow.h"
#include "ui/foundation/dxScreenTip.h"
#include "ui/foundation/dxDwmApi.h"
#include "ui/foundation/dxFading.h"
#include "ui/foundation/dxHooks.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/foundation/dxSkinsCore.h"
#include "ui/foundation/dxThreadPool.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/foundation/dxTouch.h"
#include "ui/foundation/dxUxTheme.h"

void TStartupList::Start() {
    if (running_) return;
    try {
        for (const TStartupUnit& unit : units_) {
            if (unit.Start) unit.Start();
            ++started_;
        }
    } catch (...) {
        FinishStarted();
        throw;
    }
    running_ = true;
}

void TStartupList::Finish() {
    if (!running_) return;
    running_ = false;
    FinishStarted();
}

void TStartupList::FinishStarted() {
    while (started_ > 0) {
        const TStartupUnit& unit = units_[--started_];
        if (unit.Finish) unit.Finish();
    }
}

namespace {

TStartupList& FoundationUnits() {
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
