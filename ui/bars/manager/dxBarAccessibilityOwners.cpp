// The helper classes the bar objects make their accessibility helpers of:
// the owners' helper-class queries, each naming its class, which the access
// wing above registers (dxBarAccessibilityIntf.h).
#include "ui/bars/manager/dxBarAccessibilityIntf.h"
#include "ui/bars/manager/dxBarCaptionButtons.h"
#include "ui/bars/manager/dxBarItemLinks.h"
#include "ui/bars/manager/dxBarButtonControls.h"
#include "ui/bars/manager/dxBarControl.h"
#include "ui/bars/manager/dxBarDockControl.h"
#include "ui/bars/manager/dxBarEditControls.h"
#include "ui/bars/manager/dxBarSubItemControl.h"
#include "ui/bars/manager/dxBarSubMenuControl.h"
#include "ui/bars/manager/dxBarToolbarControl.h"

// The queries here find their class by name at the moment of the call, in the list that the access
// wing fills through dxBarRegisterAccessibilityHelperClass. The names are compared character by
// character with ClassName, so a helper class renamed there must be renamed here too; a mismatch
// compiles and gives nil. The answer goes to TdxBarAccessibilityHelperHolder::Get, which makes an
// instance of it at once, so the class must be registered before the first helper is requested.
TClass TdxDockControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxDockControlAccessibilityHelper");
}

TClass TCustomdxBarControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TCustomdxBarControlAccessibilityHelper");
}

TClass TdxBarControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarControlAccessibilityHelper");
}

// A toolbar window answers two queries: its own helper comes from the one above, and this one
// names the separate class for its mark.
TClass TdxBarControl::GetMarkAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarControlMarkAccessibilityHelper");
}

TClass TdxBarSubMenuControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarSubMenuControlAccessibilityHelper");
}

TClass TdxBarCaptionButtons::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarCaptionButtonsAccessibilityHelper");
}

TClass TdxBarCaptionButton::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarCaptionButtonAccessibilityHelper");
}

// A link and the control that shows it are separate owners with different helper classes, so a
// name must not be shared between this query and the next.
TClass TdxBarItemLink::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarItemLinkAccessibilityHelper");
}

TClass TdxBarItemControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarItemControlAccessibilityHelper");
}

TClass TdxBarButtonLikeControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarButtonLikeControlAccessibilityHelper");
}

TClass TdxBarButtonControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarButtonControlAccessibilityHelper");
}

TClass TdxBarSubItemControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarSubItemControlAccessibilityHelper");
}

TClass TdxBarWinControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarWinControlAccessibilityHelper");
}
