/*
 * Opens the menu of a container item and gives its generated links back when the menu closes.
 * CreateSubMenu ties a new menu window to the container's own link collection and lets the
 * container fill it, recording the generated links in the window's link data. On close-up the
 * container removes the links named in that record, and the window's destructor asks it to clear
 * its entries. The window holds the container through an object link, so it can tell when the
 * container has gone first.
 */
#include "ui/bars/manager/windows/dxBarContainerItemControl.h"

#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/core/cxClasses.h"

// ---------------------------------------------------------------------------
// TContainerItemSubMenuControl
// ---------------------------------------------------------------------------

TContainerItemSubMenuControl::TContainerItemSubMenuControl(TComponent* owner)
    : TdxBarSubMenuControl(owner), containerLinkData_(new TdxBarContainerLinkData()) {}

TContainerItemSubMenuControl::~TContainerItemSubMenuControl() {
    delete containerLinkData_;
    // Nulled because the steps below still call out of this half-destroyed window.
    containerLinkData_ = nullptr;
    // The entries made for this window go before the container's next fill.
    if (TCustomdxBarContainerItem* item = ContainerItem()) item->RequestClearItemList();
    RemoveObjectLink(containerItem_);
}

TCustomdxBarContainerItem* TContainerItemSubMenuControl::ContainerItem() const {
    return containerItem_ ? static_cast<TCustomdxBarContainerItem*>(containerItem_->Target) : nullptr;
}

void TContainerItemSubMenuControl::SetContainerItem(TCustomdxBarContainerItem* value) {
    // The old link is removed before the new one is made, so one window holds one object link at a
    // time.
    RemoveObjectLink(containerItem_);
    containerItem_ = AddObjectLink(value);
}

void TContainerItemSubMenuControl::NotifyCloseUp() {
    // The links are taken back before the inherited close-up, so its handlers already see the
    // container without them.
    if (TCustomdxBarContainerItem* item = ContainerItem()) item->RemoveListedLinks(containerLinkData_);
    TdxBarSubMenuControl::NotifyCloseUp();
}

// ---------------------------------------------------------------------------
// TdxBarContainerItemControl
// ---------------------------------------------------------------------------

TCustomdxBarContainerItem* TdxBarContainerItemControl::ContainerItem() const {
    return dynamic_cast<TCustomdxBarContainerItem*>(GetItem());
}

void TdxBarContainerItemControl::CreateSubMenu() {
    TdxBarManager* manager = GetBarManager();
    TCustomdxBarContainerItem* item = ContainerItem();
    if (!manager || manager->IsCustomizing() || !item) return;
    TdxBarItemLinks* links = item->ItemLinks();
    // An open window keeps its links: a second one would generate them twice.
    if (!links || links->BarControl()) return;
    auto* menu = TCustomdxBarControl::Make<TContainerItemSubMenuControl>(manager);
    // The links learn of their window before the fill, so links generated by FillSubMenuLinks are
    // added to a collection that already has it. The opening link must also be in the record by
    // then, as the container receives that record.
    links->SetBarControl(menu);
    menu->SetItemLinks(links);
    menu->SetContainerItem(item);
    menu->ContainerLinkData()->ItemLink = ItemLink();
    item->FillSubMenuLinks(links, menu->ContainerLinkData(), 0);
}

void TdxBarContainerItemControl::Draw(const TRect& r, int paintType) {
    if (paintType == dxBarPaintTypeMenu)
        GetPainter()->DrawMenuButtonRow(DrawParams(), r);
    else
        TdxBarSubItemControl::Draw(r, paintType);
}

bool TdxBarContainerItemControl::CalcDrawSelected() {
    return TdxBarSubItemControl::CalcDrawSelected() && !BarWindow()->IsCustomizing();
}

std::wstring TdxBarContainerItemControl::GetCaption() {
    std::wstring text = TdxBarSubItemControl::GetCaption();
    TCustomdxBarContainerItem* item = ContainerItem();
    // A container captioned Files reads (Files) in a menu, but plain Files on a toolbar.
    if (BarWindow()->GetBarKind() == dxBarKindToolbar || !item || !item->UsesSubMenu()) return text;
    return L"(" + text + L")";
}

bool TdxBarContainerItemControl::HasSubMenu() {
    TdxBarManager* manager = GetBarManager();
    return !(manager && manager->IsCustomizing());
}
