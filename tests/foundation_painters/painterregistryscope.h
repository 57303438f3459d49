// The painters unit's registry replaced by an empty one of the test's own for
// a scope, and afterwards by a fresh registry with the built-in painters
// again. The root look-and-feel re-chooses its painter both times, so that no
// look-and-feel keeps a painter of a registry that is gone.
#pragma once

#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

namespace testsupport {

class TUnitPainterRegistryScope {
public:
    TUnitPainterRegistryScope() {
        FreeLookAndFeelPaintersManager();
        GetRootLookAndFeel()->NotifyAllChanged();
        CreateLookAndFeelPaintersManager();
    }
    ~TUnitPainterRegistryScope() {
        FreeLookAndFeelPaintersManager();
        GetRootLookAndFeel()->NotifyAllChanged();
        CreateLookAndFeelPaintersManager();
        RegisterBuiltInPainters();
        GetRootLookAndFeel()->NotifyAllChanged();
    }
    TUnitPainterRegistryScope(const TUnitPainterRegistryScope&) = delete;
    TUnitPainterRegistryScope& operator=(const TUnitPainterRegistryScope&) = delete;
};

}  // namespace testsupport
