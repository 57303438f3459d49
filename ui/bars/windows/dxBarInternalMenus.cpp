/*
 * Builds the menu windows that own their list of item links: the constructor makes the list and
 * the destructor frees it. The customizing popup shows without animation and hands that list to
 * the bar manager.
 */
#include "ui/bars/windows/dxBarInternalMenus.h"

#include "ui/bars/model/dxBarItemLinks.h"
#include "ui/bars/model/dxBarManager.h"

TdxBarInternalSubMenuControl::TdxBarInternalSubMenuControl(TComponent* owner)
    : TdxBarSubMenuControl(owner), ownLinks_(new TdxBarInternalItemLinks(GetBarManager(), this)) {
    SetItemLinks(ownLinks_);
}

// The window has let its links go (BeforeDestruction) by now.
TdxBarInternalSubMenuControl::~TdxBarInternalSubMenuControl() { TObject::Free(ownLinks_); }

TdxBarCustomizingPopup::TdxBarCustomizingPopup(TComponent* owner) : TdxBarInternalSubMenuControl(owner) {
    ShowAnimation = false;
}

void TdxBarCustomizingPopup::DoShow() { GetBarManager()->DoShowCustomizingPopup(ItemLinks()); }
