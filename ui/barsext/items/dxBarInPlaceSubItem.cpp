/*
 * Builds a menu of toolbars on demand, and lets a sub-item show its links inside the menu that
 * holds it. A click or an arrow key on such a row ends in SetExpanded, which rebuilds the menus
 * showing the item; the container hooks add or remove the copied links according to expanded_ and
 * expandedChanging_. The order matters: the flag changes between the collapse handlers and the
 * rebuild, and the expand handlers run last. Since a rebuild makes the controls anew, the click
 * handler goes on with locals and lifetime watches.
 */
#include "ui/barsext/items/dxBarInPlaceSubItem.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/core/cxClasses.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------
// TdxBarToolbarsListItemControl
// ---------------------------------------------------------------------------

void TdxBarToolbarsListItemControl::CreateSubMenu() {
    TdxBarManager* manager = GetBarManager();
    auto* item = dynamic_cast<TCustomdxBarSubItem*>(GetItem());
    if (!manager || manager->IsCustomizing() || !item) return;
    TdxBarItemLinks* links = item->ItemLinks();
    if (!links || links->BarControl()) return;
    TdxBarDesignController* controller = dxBarDesignController();
    if (!controller) return;
    // The build call takes no manager, so the controller must be told first whose toolbars are
    // meant.
    controller->PopupManager = manager;
    controller->BuildToolbarsPopup(links);
    auto* menu = TCustomdxBarControl::Make<TdxBarSubMenuControl>(manager);
    // Links and menu are tied both ways; the links' side is what the test above finds while the
    // menu is open.
    links->SetBarControl(menu);
    menu->SetItemLinks(links);
}

// ---------------------------------------------------------------------------
// TdxBarInPlaceSubItem
// ---------------------------------------------------------------------------

void TdxBarInPlaceSubItem::SetExpanded(bool value) {
    if (expanded_ == value) return;
    // Runs before the flag changes, while the copied links still stand in the menus and positions
    // below them can be counted.
    if (!value)
        for (int i = 0; i < GetLinkCount(); ++i) DoBeforeCollapse(GetLinks(i));
    expanded_ = value;
    if (!IsLoading()) {
        expandedChanging_ = true;
        // The guard clears the flag also when a rebuild throws, as RemoveListedLinks depends on
        // it.
        const TScopeGuard changed([this] { expandedChanging_ = false; });
        // A menu showing several links of the item is rebuilt once.
        std::vector<TCustomdxBarControl*> menus;
        for (int i = 0; i < GetLinkCount(); ++i) {
            auto* menu = dynamic_cast<TdxBarSubMenuControl*>(GetLinks(i)->GetBarControl());
            if (menu && std::find(menus.begin(), menus.end(), menu) == menus.end()) menus.push_back(menu);
        }
        for (TCustomdxBarControl* menu : menus) menu->Rebuild();
    }
    // Only after the rebuild do the copies stand in the menus, so that UpdateBeginGroup can count
    // past them.
    if (value)
        for (int i = 0; i < GetLinkCount(); ++i) DoAfterExpand(GetLinks(i));
}

void TdxBarInPlaceSubItem::DoAfterExpand(TdxBarItemLink* link) {
    if (OnAfterExpand) OnAfterExpand(this, link);
    UpdateBeginGroup(link, true);
}

void TdxBarInPlaceSubItem::DoBeforeCollapse(TdxBarItemLink* link) {
    if (OnBeforeCollapse) OnBeforeCollapse(this, link);
    UpdateBeginGroup(link, false);
}

void TdxBarInPlaceSubItem::UpdateBeginGroup(TdxBarItemLink* link, bool value) {
    if (!keepBeginGroupWhileExpanded_ || !link) return;
    TdxBarItemLinks* links = link->GetItemLinks();
    if (!links) return;
    IdxBarLinksOwner* owner = links->LinksOwner();
    // On a toolbar no copies are inserted after the item, so there is no block to set off.
    if (dynamic_cast<TdxBar*>(owner ? owner->GetInstance() : nullptr) ||
        dynamic_cast<TdxBarControl*>(links->BarControl()))
        return;
    TdxBarManager* manager = BarManager();
    // The copies follow the item's link: at index 2 with 3 links of its own they take 3 to 5, and
    // the link after the block is 2 + 3 + 1 = 6. While designing it is simply 3.
    const int index = manager && manager->IsDesigning() ? link->Index() + 1
                                                         : link->Index() + ItemLinks()->Count() + 1;
    // The block may be the last thing in the menu; then no link follows it.
    if (index < links->Count()) links->GetItem(index)->SetBeginGroup(value);
}

void TdxBarInPlaceSubItem::AddListedLinks(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData, int index) {
    if (expanded_) TdxBarContainerItem::AddListedLinks(links, linkData, index);
}

void TdxBarInPlaceSubItem::BeginLinksFill() {
    if (expanded_) TdxBarContainerItem::BeginLinksFill();
}

void TdxBarInPlaceSubItem::RemoveListedLinks(TdxBarContainerLinkData* linkData) {
    // While expanding, both flags are set and the menu was still filled without copies, so there
    // is nothing to remove. When collapsed and idle both are clear, with the same result.
    if (expanded_ != expandedChanging_) TdxBarContainerItem::RemoveListedLinks(linkData);
}

void TdxBarInPlaceSubItem::DefinePublishedProperties(TFiler& filer) {
    TdxBarContainerItem::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Expanded", [this](TReader& r) { SetExpanded(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(expanded_); }, expanded_);
    // Written whatever its value, unlike Expanded, which is left out when false.
    filer.DefineProperty(
        L"KeepBeginGroupWhileExpanded", [this](TReader& r) { SetKeepBeginGroupWhileExpanded(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(keepBeginGroupWhileExpanded_); }, true);
}

// ---------------------------------------------------------------------------
// TdxBarInPlaceSubItemControl
// ---------------------------------------------------------------------------

TdxBarInPlaceSubItem* TdxBarInPlaceSubItemControl::InPlaceItem() const {
    return dynamic_cast<TdxBarInPlaceSubItem*>(GetItem());
}

bool TdxBarInPlaceSubItemControl::InMenu() { return dynamic_cast<TdxBarSubMenuControl*>(BarWindow()) != nullptr; }

void TdxBarInPlaceSubItemControl::CalcDrawParams(bool full) {
    TdxBarContainerItemControl::CalcDrawParams(full);
    auto* params = static_cast<TdxBarInPlaceSubItemControlDrawParams*>(DrawParams());
    if (full)
        if (TdxBarInPlaceSubItem* item = InPlaceItem()) params->Expanded = item->Expanded();
    // Set on partial passes too, as GetWidth adds this size without computing it.
    if (params->LayoutKind == dxBarPaintTypeMenu) params->TextSize = GetPainter()->GetInPlaceSubItemTextSize(params);
}

void TdxBarInPlaceSubItemControl::Draw(const TRect& r, int paintType) {
    if (paintType == dxBarPaintTypeMenu)
        GetPainter()->DrawInPlaceSubItem(DrawParams(), r);
    else
        TdxBarContainerItemControl::Draw(r, paintType);
}

int TdxBarInPlaceSubItemControl::GetHeight() { return TdxBarContainerItemControl::GetHeight() + (InMenu() ? 1 : 0); }

int TdxBarInPlaceSubItemControl::GetWidth() {
    if (!InMenu()) return TdxBarContainerItemControl::GetWidth();
    auto* params = static_cast<TdxBarInPlaceSubItemControlDrawParams*>(DrawParams());
    return GetPainter()->GetInPlaceSubItemCaptionShift() + GetCaptionHeight() + params->TextSize;
}

bool TdxBarInPlaceSubItemControl::OpensSubMenu() { return !InMenu(); }

bool TdxBarInPlaceSubItemControl::HasSubMenu() { return !InMenu() && TdxBarContainerItemControl::HasSubMenu(); }

void TdxBarInPlaceSubItemControl::ControlClick(bool byMouse, int part) {
    // The inherited click may run handlers that destroy this control, so no member is touched
    // before the check.
    TcxObjectLife self(this);
    TdxBarContainerItemControl::ControlClick(byMouse, part);
    if (!self.Alive() || !InMenu()) return;
    TdxBarInPlaceSubItem* item = InPlaceItem();
    if (!item) return;
    // Toggling rebuilds the menu, which makes its controls anew: what the
    // selection is found by again is taken now.
    TCustomdxBarControl* menu = BarWindow();
    TdxBarItemLink* origin = ItemLink()->CopiedFrom();
    // Here -1 means there is no selection to restore: the row was not selected, or its link is not
    // in the menu's own list.
    const int index = IsSelected() && ItemLink()->GetItemLinks() == menu->ItemLinks() ? ItemLink()->Index() : -1;
    TcxObjectLife menuLife(menu);
    TcxObjectLife itemLife(item);
    item->DirectClick();
    // The click handlers may have freed the item.
    if (!itemLife.Alive()) return;
    // From here this control may be gone, so only the locals are used.
    item->SetExpanded(!item->Expanded());
    if (!menuLife.Alive() || index < 0) return;
    TdxBarItemLinks* links = menu->ItemLinks();
    if (!links || index >= links->Count()) return;
    TdxBarItemLink* link = links->GetItem(index);
    // An expanded block stands below its row, which keeps the row's index; comparing the origin
    // confirms that the link found there still stands for the same one.
    if (link->CopiedFrom() == origin && link->Control()) menu->SelectItemControl(link->Control());
}

bool TdxBarInPlaceSubItemControl::WantsKey(WORD key) {
    if (!InMenu()) return TdxBarContainerItemControl::WantsKey(key);
    TdxBarInPlaceSubItem* item = InPlaceItem();
    const bool expanded = item && item->Expanded();
    return (key == VK_LEFT && expanded) || (key == VK_RIGHT && !expanded);
}

void TdxBarInPlaceSubItemControl::KeyDown(WORD& key, TShiftState /*shift*/) {
    // The state is not looked at here: ControlClick only toggles, and it is WantsKey that pairs
    // Left with an expanded row and Right with a collapsed one.
    if (key == VK_LEFT || key == VK_RIGHT) ControlClick(false, key);
}

void TdxBarInPlaceSubItemControl::DblClick() {
    // Windows sends a double click in place of the second press, so it is handled as one more
    // click and toggles again.
    if (IsEnabled()) ControlClick(true, HotPart());
}

TClass TdxBarInPlaceSubItemControl::GetAccessibilityHelperClass() {
    return TdxBarInPlaceSubItemControlAccessibilityHelper::StaticClass();
}

// ---------------------------------------------------------------------------
// TdxBarInPlaceSubItemControlAccessibilityHelper
// ---------------------------------------------------------------------------

bool TdxBarInPlaceSubItemControlAccessibilityHelper::DropDownByKeyboard() {
    // Asked in a menu first: the sub-item's answer opens a drop-down, which
    // the row does not have there.
    TdxBarItemControl* control = Control();
    if (control && control->BarWindow() && control->BarWindow()->GetBarKind() == dxBarKindMenu) return true;
    return TdxBarSubItemControlAccessibilityHelper::DropDownByKeyboard();
}
