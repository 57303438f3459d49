/*
 * Brings the navigation bar up and down from one fixed table, in which each row pairs a unit's
 * name with its start and finish functions. StartNavBar and FinishNavBar hold no logic of their
 * own: both fetch the same table through NavBarUnits and hand the work to TStartupList. The
 * position of a row is therefore the whole statement of which unit depends on which.
 */
#include "ui/navbar/navbar_units.h"

#include "ui/foundation/foundation_units.h"
#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/customize/dxNavBarCustomizeForm.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/views/dxNavBarBaseViews.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"
#include "ui/navbar/views/dxNavBarOffice12Views.h"
#include "ui/navbar/views/dxNavBarOfficeViews.h"
#include "ui/navbar/views/dxNavBarShellStyle.h"
#include "ui/navbar/views/dxNavBarVSToolBoxViews.h"
#include "ui/navbar/views/dxNavBarVistaViews.h"
#include "ui/navbar/views/dxNavBarXPViews.h"

namespace {

TStartupList& NavBarUnits() {
    // The list is a function-local static, built on the first call, so it does not depend on the
    // order in which the program's globals are initialized. A new row must stand below the units
    // it uses: a view unit goes after dxNavBarViewsFactory, because its start registers with that
    // factory.
    static TStartupList units({
        {"dxNavBarConsts", StartNavBarConstsUnit, FinishNavBarConstsUnit},
        {"dxNavBarViewsFactory", StartNavBarViewsFactoryUnit, FinishNavBarViewsFactoryUnit},
        {"dxNavBarStyles", StartNavBarStylesUnit, FinishNavBarStylesUnit},
        {"dxNavBarCollns", StartNavBarCollnsUnit, FinishNavBarCollnsUnit},
        {"dxNavBar", StartNavBarUnit, FinishNavBarUnit},
        {"dxNavBarCustomizeForm", StartNavBarCustomizeFormUnit, FinishNavBarCustomizeFormUnit},
        {"dxNavBarBaseViews", StartNavBarBaseViewsUnit, FinishNavBarBaseViewsUnit},
        {"dxNavBarOfficeViews", StartNavBarOfficeViewsUnit, FinishNavBarOfficeViewsUnit},
        {"dxNavBarVSToolBoxViews", StartNavBarVSToolBoxViewsUnit, FinishNavBarVSToolBoxViewsUnit},
        {"dxNavBarExplorerViews", StartNavBarExplorerViewsUnit, FinishNavBarExplorerViewsUnit},
        {"dxNavBarOffice11Views", StartNavBarOffice11ViewsUnit, FinishNavBarOffice11ViewsUnit},
        {"dxNavBarShellStyle", StartNavBarShellStyleUnit, FinishNavBarShellStyleUnit},
        {"dxNavBarXPViews", StartNavBarXPViewsUnit, FinishNavBarXPViewsUnit},
        {"dxNavBarOffice12Views", StartNavBarOffice12ViewsUnit, FinishNavBarOffice12ViewsUnit},
        {"dxNavBarVistaViews", StartNavBarVistaViewsUnit, FinishNavBarVistaViewsUnit},
    });
    // Returned by reference, so that the finish acts on the same list object the start used.
    return units;
}

}  // namespace

void StartNavBar() { NavBarUnits().Start(); }

void FinishNavBar() { NavBarUnits().Finish(); }
