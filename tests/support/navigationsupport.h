// The small helpers the keyboard navigation tests share: the program's
// navigation controller, the helper behind an interface, and pumping with
// the tests' time limit.
#pragma once

#include "ui/bars/access/dxBarAccessibility.h"
#include "ui/bars/access/dxBarNavigationController.h"

#include "toolbarfixture.h"

#include <functional>

namespace navigation_support {

inline TdxBarNavigationController* Controller() { return dxBarGetNavigationController(); }

inline TdxBarAccessibilityHelper* Of(IdxBarAccessibilityHelper* object) {
    return TdxBarAccessibilityHelper::BarHelperOf(object);
}

inline bool PumpUntil(const std::function<bool()>& done) { return toolbar_fixture::PumpApplicationUntil(done, 3000); }

}  // namespace navigation_support
