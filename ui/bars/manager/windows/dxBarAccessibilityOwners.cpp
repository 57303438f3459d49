// The helper classes the bar objects make their accessibility helpers of:
// the owners' helper-class queries, each naming its class, which the access
// wing above registers (dxBarAccessibilityIntf.h).
#include "ui/bars/manager/model/dxBarAccessibilityIntf.h"
#include "ui/bars/manager/model/dxBarCaptionButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

// Ties each bar object type to its accessibility helper by a string instead of a class reference.
// Every query hands one wide literal to dxBarAccessibilityHelperClass and returns the answer
// unchanged, with no caching, test or state here. The literal is ordinary text to the compiler, so
// renaming a helper class means changing its literal by hand too.
TClass TdxDockControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxDockControlAccessibilityHelper");
}

TClass TCustomdxBarControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TCustomdxBarControlAccessibilityHelper");
}

TClass TdxBarControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarControlAccessibilityHelper");
}

// A second query on the same owner, independent of GetAccessibilityHelperClass. Its literal puts
// Mark between the owner's name and the AccessibilityHelper suffix; the other literals here join
// the two directly.
TClass TdxBarControl::GetMarkAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarControlMarkAccessibilityHelper");
}

TClass TdxBarSubMenuControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarSubMenuControlAccessibilityHelper");
}

TClass TdxBarCaptionButtons::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarCaptionButtonsAccessibilityHelper");
}

// Differs from the TdxBarCaptionButtons literal by a single "s", so a slip between the two still
// compiles and asks for the other's helper.
TClass TdxBarCaptionButton::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarCaptionButtonAccessibilityHelper");
}

TClass TdxBarItemLink::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarItemLinkAccessibilityHelper");
}

TClass TdxBarItemControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarItemControlAccessibilityHelper");
}

TClass TdxBarButtonLikeControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarButtonLikeControlAccessibilityHelper");
}

// Names its helper outright and calls no other query, so editing the TdxBarButtonLikeControl
// literal leaves this result as it is.
TClass TdxBarButtonControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarButtonControlAccessibilityHelper");
}

TClass TdxBarSubItemControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarSubItemControlAccessibilityHelper");
}

TClass TdxBarWinControl::GetAccessibilityHelperClass() {
    return dxBarAccessibilityHelperClass(L"TdxBarWinControlAccessibilityHelper");
}
