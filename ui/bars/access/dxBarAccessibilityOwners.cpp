// The helper classes the bar objects make their accessibility helpers of:
// the bodies of the owners' helper-class queries, which need the helpers.
#include "ui/bars/access/dxBarAccessibility.h"
#include "ui/bars/model/dxBarCaptionButtons.h"
#include "ui/bars/model/dxBarItemLinks.h"
#include "ui/bars/windows/dxBarButtonControls.h"
#include "ui/bars/windows/dxBarControl.h"
#include "ui/bars/windows/dxBarDockControl.h"
#include "ui/bars/windows/dxBarEditControls.h"
#include "ui/bars/windows/dxBarSubItemControl.h"
#include "ui/bars/windows/dxBarSubMenuControl.h"
#include "ui/bars/windows/dxBarToolbarControl.h"

// Answers, for each kind of bar object, which helper class stands for it in the accessibility
// tree; the bodies only hand back a class reference and create no helper. A class named here also
// belongs in RegisterBarAccessibilityHelpers and its withdrawal counterpart.
TClass TdxDockControl::GetAccessibilityHelperClass() { return TdxDockControlAccessibilityHelper::StaticClass(); }

TClass TCustomdxBarControl::GetAccessibilityHelperClass() {
    return TCustomdxBarControlAccessibilityHelper::StaticClass();
}

TClass TdxBarControl::GetAccessibilityHelperClass() { return TdxBarControlAccessibilityHelper::StaticClass(); }

// A toolbar window owns two helpers, its own and its mark's, so the mark needs a query apart from
// GetAccessibilityHelperClass.
TClass TdxBarControl::GetMarkAccessibilityHelperClass() {
    return TdxBarControlMarkAccessibilityHelper::StaticClass();
}

TClass TdxBarSubMenuControl::GetAccessibilityHelperClass() {
    return TdxBarSubMenuControlAccessibilityHelper::StaticClass();
}

TClass TdxBarCaptionButtons::GetAccessibilityHelperClass() {
    return TdxBarCaptionButtonsAccessibilityHelper::StaticClass();
}

TClass TdxBarCaptionButton::GetAccessibilityHelperClass() {
    return TdxBarCaptionButtonAccessibilityHelper::StaticClass();
}

TClass TdxBarItemLink::GetAccessibilityHelperClass() { return TdxBarItemLinkAccessibilityHelper::StaticClass(); }

TClass TdxBarItemControl::GetAccessibilityHelperClass() {
    return TdxBarItemControlAccessibilityHelper::StaticClass();
}

// This helper reports no drop-down and its DropDownByKeyboard returns false, so a control that
// opens something needs a more derived helper, as the two below have.
TClass TdxBarButtonLikeControl::GetAccessibilityHelperClass() {
    return TdxBarButtonLikeControlAccessibilityHelper::StaticClass();
}

// Whether a drop-down is reported depends on the button's style here, whereas the sub-item helper
// always reports one.
TClass TdxBarButtonControl::GetAccessibilityHelperClass() {
    return TdxBarButtonControlAccessibilityHelper::StaticClass();
}

TClass TdxBarSubItemControl::GetAccessibilityHelperClass() {
    return TdxBarSubItemControlAccessibilityHelper::StaticClass();
}

// Typing the key tip ends keyboard mode before selecting the control, so that its editor takes the
// focus.
TClass TdxBarWinControl::GetAccessibilityHelperClass() { return TdxBarWinControlAccessibilityHelper::StaticClass(); }
