/*
 * Implements the bar items that open a menu, and the containers whose entries are generated while
 * a menu shows them. A sub-item owns its link collection and answers for it through an embedded
 * links owner, which also makes the menu window. A container's fill fetches data through
 * OnGetData, drops entries made for older data and adds links recorded per menu; RemoveListedLinks
 * frees them again. The two calls must be paired, because the count of open fills decides when
 * data is fetched anew. A data change rebuilds the placed links, or just leaves the clear request
 * for the next fill when filling is not allowed.
 */
#include "ui/bars/manager/model/dxBarSubItems.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

// ---------------------------------------------------------------------------
// TCustomdxBarSubItem
// ---------------------------------------------------------------------------

TCustomdxBarSubItem::TCustomdxBarSubItem(TComponent* owner) : TdxBarButtonLikeItem(owner) {
    // The collection keeps a pointer to linksOwner_, which is declared before itemLinks_ and
    // therefore exists before it and outlives it.
    itemLinks_.reset(new TdxBarSubMenuControlItemLinks(BarManager(), &linksOwner_));
    SetShowCaption(true);
}

// The links are freed in the body, while this is still a whole sub-item that linksOwner_ can pass
// calls on to.
TCustomdxBarSubItem::~TCustomdxBarSubItem() { itemLinks_.reset(); }

void TCustomdxBarSubItem::BeforeDestruction() {
    // Drops the free notification on the bar while the item is still intact, so the bar keeps no
    // reference to a freed item.
    SetDetachingBar(-1);
    TdxBarButtonLikeItem::BeforeDestruction();
}

// The links-owner interface comes from the embedded object, whose QueryInterface leads back here,
// so either side can reach the other's interfaces. Nothing is counted: its _AddRef and _Release
// just return -1.
bool TCustomdxBarSubItem::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarLinksOwner::IID) {
        obj = static_cast<IdxBarLinksOwner*>(&linksOwner_);
        return true;
    }
    return TdxBarButtonLikeItem::GetInterface(iid, obj);
}

void TCustomdxBarSubItem::SetBarSize(int value) { barSize_ = std::max(value, 0); }

// The bar itself is held and asked for its index, so no stored number can go stale when bars are
// added or removed.
int TCustomdxBarSubItem::DetachingBar() const { return detachingBar_ ? detachingBar_->GetIndex() : -1; }

void TCustomdxBarSubItem::SetDetachingBar(int value) {
    TdxBars* bars = BarManager() ? BarManager()->Bars() : nullptr;
    // With 3 bars the valid values are 0 to 2; 3 or -5 becomes -1, which releases the bar held so
    // far.
    if (value < -1 || !bars || value >= bars->Count()) value = -1;
    TdxBar* bar = value >= 0 ? bars->Items(value) : nullptr;
    if (bar == detachingBar_) return;
    // The notification moves with the reference: the old bar stops reporting to this item before
    // the new one starts, and an unchanged bar returned above.
    if (detachingBar_) detachingBar_->RemoveFreeNotification(this);
    detachingBar_ = bar;
    if (detachingBar_) detachingBar_->AddFreeNotification(this);
}

void TCustomdxBarSubItem::Notification(TComponent* component, TOperation operation) {
    TdxBarButtonLikeItem::Notification(component, operation);
    // The bar is going away, so the pointer is just cleared; without this DetachingBar would call
    // into a freed bar.
    if (operation == opRemove && component && component == detachingBar_) detachingBar_ = nullptr;
}

bool TCustomdxBarSubItem::CanAddItemLink(TdxBarItem* item, std::wstring& errorText) {
    errorText.clear();
    if (!item || !item->CanBePlacedOn(1, errorText)) return false;
    auto* own = dynamic_cast<TdxBarItemLinks*>(item->GetItemLinks());
    // Besides the item itself, a menu whose links lead back to this one is refused. If A's menu
    // holds B, adding A to B finds B's links owner inside A's links and fails; allowing it would
    // let the menus nest without end.
    if (item == this || (own && own->ContainsOwner(&linksOwner_))) {
        errorText = GetResString(dxSBAR_RECURSIVEMENUS);
        return false;
    }
    return true;
}

void TCustomdxBarSubItem::DoPaintBar(TCanvas* canvas, const TRect& rect) {
    if (OnPaintBar) OnPaintBar(this, canvas, rect);
}

void TCustomdxBarSubItem::DoDetaching() {
    if (OnDetaching) OnDetaching(this);
}

void TCustomdxBarSubItem::DoPopup() {
    if (OnPopup) OnPopup(this);
}

void TCustomdxBarSubItem::DoCloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

// The menu's links go with the item to its new manager.
void TCustomdxBarSubItem::BarManagerChanged() { itemLinks_->SetBarManager(BarManager()); }

TdxBarCustomizingActions TCustomdxBarSubItem::AllowedActions() {
    TdxBarCustomizingActions actions = TdxBarButtonLikeItem::AllowedActions();
    // 0x200 is bit 9, so action 9 joins the inherited set while designing.
    if (IsDesigning()) actions |= 0x200;
    return actions;
}

void TCustomdxBarSubItem::GetLinksSectionName(const std::wstring& baseSection, std::wstring& name) {
    // The item's name keeps sections apart: base "Menu." and an item named File give
    // "Menu.SubItem_File".
    name = baseSection + L"SubItem_" + Name();
}

void TCustomdxBarSubItem::Assign(TPersistent* source) {
    TdxBarButtonLikeItem::Assign(source);
    auto* subItem = dynamic_cast<TCustomdxBarSubItem*>(source);
    // A source of another kind gives only what the inherited Assign took from it. For a sub-item,
    // the links and the detaching bar are not copied here.
    if (!subItem) return;
    SetBarSize(subItem->barSize_);
    SetDetachable(subItem->detachable_);
    SetShowCaption(subItem->ShowCaption());
    SetImages(subItem->Images());
    SetItemOptions(subItem->ItemOptions());
}

// The menu window of a sub-item's links. Opened from an active link, it is
// made on that link's manager and owned by the link's bar window; else on
// the item's manager.
TCustomdxBarControl* TCustomdxBarSubItem::CreateSubMenuControl() {
    TdxBarItemLink* active = GetActiveLink();
    TdxBarManager* manager = active ? active->GetBarManager() : BarManager();
    if (!manager) return nullptr;
    auto* menu = TCustomdxBarControl::Make<TdxBarSubMenuControl>(manager);
    // The bar's handle is read only when its window already exists; otherwise the menu keeps the
    // ParentWnd it was made with.
    if (TCustomdxBarControl* bar = active ? active->GetBarControl() : nullptr; bar && bar->HandleAllocated())
        menu->ParentWnd = bar->Handle();
    menu->SetItemLinks(ItemLinks());
    return menu;
}

// ---------------------------------------------------------------------------
// TdxBarSubItem
// ---------------------------------------------------------------------------

void TdxBarSubItem::GetNewItemCaption(std::wstring& text) { text = GetResString(dxSBAR_NEWSUBITEMCAPTION); }

// ---------------------------------------------------------------------------
// TdxBarContainerLinkData
// ---------------------------------------------------------------------------

void TdxBarContainerLinkData::ClearLinks() {
    while (!links_.empty()) {
        // The link leaves the vector before it is freed, so the vector never holds a dead pointer,
        // even if freeing calls back here. The links must still be alive at this point: one freed
        // elsewhere would be freed twice.
        TdxBarItemLink* link = links_.back();
        links_.pop_back();
        link->Free();
    }
}

namespace {

// Whether the link's collection counts the link among those the user has.
bool IsListedAsAvailable(TdxBarItemLink* link) {
    TdxBarItemLinks* links = link->GetItemLinks();
    for (int i = 0; i < links->GetAvailableItemCount(); ++i)
        if (links->GetAvailableItem(i) == link) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomdxBarContainerItem
// ---------------------------------------------------------------------------

void TCustomdxBarContainerItem::FillSubMenuLinks(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData,
                                                 int index) {
    // Set before OnGetData can run: a handler that changes the data calls ItemsChanged, which then
    // only requests a clear, as CanFillLinks refuses. Without the flag it would recreate link
    // controls in the middle of the fill.
    fillRunning_ = true;
    // The guard resets the flag on every way out, including an exception from the handler.
    const TScopeGuard done([this] { fillRunning_ = false; });
    BeginLinksFill();
    AddListedLinks(links, linkData, index);
}

void TCustomdxBarContainerItem::BeginLinksFill() {
    // With two menus showing the item, the first fill finds 0, fetches the data and makes the
    // count 1; the second finds 1, skips the handler and makes it 2. Data is fetched again only
    // after both have been removed.
    if (openFillCount_ == 0 && OnGetData) OnGetData(this);
    // Comes after OnGetData, so that a change made by the handler is cleared in this same fill.
    if (clearPending_) ClearItemList();
    ++openFillCount_;
}

// The link is appended first and then moved. With 5 links after Add, index 2 moves it to 2, while
// 7 or -1 leaves it last at 4. A link made without linkData is recorded nowhere, so
// RemoveListedLinks cannot free it.
TdxBarItemLink* TCustomdxBarContainerItem::AddListedLink(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData,
                                                         TdxBarItem* item, int index) {
    if (!item) return nullptr;
    TdxBarItemLink* link = links->Add();
    TdxBarItemLink* original = linkData ? linkData->ItemLink : nullptr;
    link->SetCopiedFrom(original);
    link->SetIndex(index < 0 || index > links->Count() - 1 ? links->Count() - 1 : index);
    // The settings only: the original link's item is the container itself,
    // which the container's own links may not hold even for a moment.
    if (original) link->AssignSettings(original);
    // The item is set after the settings are taken over from the container's link, so the new link
    // holds the entry from the start.
    link->SetItem(item);
    if (linkData) linkData->AddLink(link);
    return link;
}

void TCustomdxBarContainerItem::RemoveListedLinks(TdxBarContainerLinkData* linkData) {
    // Stops at 0, so a removal without a matching fill cannot make the count negative and keep
    // OnGetData from running.
    if (openFillCount_ > 0) --openFillCount_;
    if (linkData) linkData->ClearLinks();
}

bool TCustomdxBarContainerItem::CanFillLinks(TdxBarItemLinks* /*links*/) {
    if (fillRunning_ || IsDesigning()) return false;
    return !(BarManager() && (BarManager()->IsLoading() || BarManager()->IsLoadingLayout()));
}

// Not into the links of a window that is making or freeing its controls.
bool TdxBarContainerItem::CanFillLinks(TdxBarItemLinks* links) {
    if (!TCustomdxBarContainerItem::CanFillLinks(links)) return false;
    // ItemsChanged passes nullptr to ask in general; there is then no window to check and the
    // inherited answer stands.
    TCustomdxBarControl* window = links ? links->BarControl() : nullptr;
    return !(window && (window->StateFlags() & (TCustomdxBarControl::sfCreatingControls |
                                                 TCustomdxBarControl::sfDestroyingControls)));
}

// The links are rebuilt as every link's control is made anew; until the
// menu windows make controls that is the change listeners alone.
void TCustomdxBarContainerItem::ItemsChanged() {
    // Requested before the checks below, so a change made during loading or a running fill still
    // drops the old entries at the next fill.
    RequestClearItemList();
    if (!CanFillLinks(nullptr) || IsDestroying() || IsLoading()) return;
    {
        TdxBarManager* manager = BarManager();
        if (manager) manager->BeginUpdate();
        // Ends the update when the block is left, even by an exception; the listeners are
        // therefore told only after EndUpdate.
        const TScopeGuard endUpdate([manager] {
            if (manager) manager->EndUpdate();
        });
        for (int i = 0; i < GetLinkCount(); ++i)
            if (TdxBarItemLink* link = GetLinks(i); link->Control()) link->RecreateControl();
        // The data decides whether the item is there at all: a list filled
        // after its link was placed (a recent-files list loaded from its
        // file) joins its menu, one emptied leaves it.
        const bool available = IsAvailable();
        // The links are gathered first, so the loop does not depend on GetLinks keeping its order
        // while VisibleChanged runs. Links outside a collection are passed over, since
        // IsListedAsAvailable reads the collection.
        std::vector<TdxBarItemLink*> links;
        for (int i = 0; i < GetLinkCount(); ++i) links.push_back(GetLinks(i));
        for (TdxBarItemLink* link : links)
            if (link->GetItemLinks() && IsListedAsAvailable(link) != available) link->VisibleChanged();
    }
    NotifyChangeListeners();
}

// ---------------------------------------------------------------------------
// TdxBarListItem
// ---------------------------------------------------------------------------

TdxBarListItem::TdxBarListItem(TComponent* owner) : TCustomdxBarContainerItem(owner) {
    items_.reset(new TStringList());
    // Any edit of the strings, including SetItems, goes through ItemsChanged, so callers need not
    // ask for a rebuild.
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
    entryItems_.reset(new TComponentList(true));
}

TdxBarListItem::~TdxBarListItem() {
    // The entries go first, because their click handlers point back to this list.
    entryItems_.reset();
    items_.reset();
}

// The value is not checked against Items. ItemIndex is stored ahead of Items, so on reading the
// strings may not be there yet, and SetDataIndex uses Items' count to mean no entry.
void TdxBarListItem::SetItemIndex(int value) {
    if (itemIndex_ == value) return;
    itemIndex_ = value;
    // The checked entry is made anew.
    if (showCheck_) RequestClearItemList();
}

// For the items A, -, B, C and ItemIndex 2 the loop counts A and B, giving 2 - 1 = 1. An index on
// a "-" gives the entry before it.
int TdxBarListItem::DataIndex() const {
    if (itemIndex_ < 0 || itemIndex_ >= items_->Count()) return -1;
    int count = 0;
    for (int i = 0; i <= itemIndex_; ++i)
        if (items_->Strings(i) != L"-") ++count;
    return count - 1;
}

void TdxBarListItem::SetDataIndex(int value) {
    if (items_->Count() == 0) {
        SetItemIndex(-1);
        return;
    }
    int count = 0;
    for (int i = 0; i < items_->Count(); ++i) {
        if (items_->Strings(i) == L"-") continue;
        // For the items A, -, B, C and value 1, A is number 0 and B number 1, so ItemIndex becomes
        // 2. A value of 5 or below 0 matches nothing and gives 4, for which DataIndex returns -1.
        if (count++ == value) {
            SetItemIndex(i);
            return;
        }
    }
    SetItemIndex(items_->Count());
}

void TdxBarListItem::SetShowCheck(bool value) {
    if (showCheck_ == value) return;
    showCheck_ = value;
    // Only the request is made here: the buttons already made keep their look until the next fill
    // makes them anew.
    RequestClearItemList();
}

void TdxBarListItem::SetShowNumbers(bool value) {
    if (showNumbers_ == value) return;
    showNumbers_ = value;
    RequestClearItemList();
}

std::wstring TdxBarListItem::GetEntryNumberPrefix(int position) {
    if (!showNumbers_) return {};
    // Position 8 gives "9"; position 9 gives 9 + 56 = 65, the code of "A". The position leaves out
    // "-" entries, so separators use up no number.
    const wchar_t number = position < 9 ? static_cast<wchar_t>(L'1' + position) : static_cast<wchar_t>(position + 56);
    return std::wstring(L"&") + number + L" ";
}

// entryIndex counts all of Items and position only the real entries: for A, -, B the button for B
// has entryIndex 2 and position 1. The index finds the text and the check mark, the position gives
// the number.
TdxBarItem* TdxBarListItem::CreateEntryItem(int entryIndex, int position) {
    TComponent* owner = BarManager() ? BarManager()->Owner() : Owner();
    auto* item = static_cast<TdxBarItem*>(GetEntryItemClass()->CreateComponent(owner));
    // Either way the button must end up in entryItems_, where AddListedLinks looks it up by
    // position.
    if (TdxBarDesignController* controller = dxBarDesignController())
        controller->AddInternalItem(item, entryItems_.get());
    else
        entryItems_->Add(item);
    // The action is set first, so that the caption, hint, tag, click handler and enabled state set
    // below have the last word.
    item->SetAction(Action());
    if (auto* button = dynamic_cast<TdxBarButton*>(item); button && showCheck_ && entryIndex == itemIndex_) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
    }
    item->SetCaption(GetEntryNumberPrefix(position) + GetEntryCaption(entryIndex));
    item->SetHint(GetEntryHint(items_->Strings(entryIndex)));
    // The tag carries the index in Items back to EntryClick, which stores it as ItemIndex.
    item->SetTag(entryIndex);
    // The handler captures this list, so an entry must not outlive it.
    item->SetOnClick([this](TObject* sender) { EntryClick(sender); });
    item->SetEnabled(TdxBarComponent::GetEnabled());
    return item;
}

void TdxBarListItem::EntryClick(TObject* sender) {
    // ItemIndex is set before the click, so a click handler already reads the chosen entry.
    if (auto* entry = dynamic_cast<TComponent*>(sender)) SetItemIndex(static_cast<int>(entry->Tag()));
    DirectClick();
}

void TdxBarListItem::AddListedLinks(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData, int index) {
    // Read once before the loop: the first button made fills the list, and a test inside the loop
    // would then make no second one. Later menus find the buttons there and add only links to
    // them.
    const bool creating = entryItems_->Count() == 0;
    bool beginGroup = true;
    int position = 0;
    for (int i = 0; i < items_->Count(); ++i) {
        if (items_->Strings(i) == L"-") {
            // Several "-" in a row start just one group, and one at the end has no effect. The
            // first entry starts a group as well.
            beginGroup = true;
            continue;
        }
        if (creating) CreateEntryItem(i, position);
        // Buttons kept from an earlier fill may be fewer than the strings now; the rest then get
        // no link.
        if (position >= entryItems_->Count()) break;
        auto* entry = static_cast<TdxBarItem*>(entryItems_->Items(position));
        // For A, -, B and index 4, A is placed at 4 and B at 5; the "-" takes no place and only
        // starts B's group.
        TdxBarItemLink* link = AddListedLink(links, linkData, entry, index + position);
        link->SetBeginGroup(beginGroup);
        beginGroup = false;
        ++position;
    }
}

void TdxBarListItem::ClearItemList() {
    // The first button speaks for all, since a fill links them from position 0 up. While a menu
    // still has a link to it, the buttons stay, as those links refer to them.
    if (entryItems_->Count() == 0 || static_cast<TdxBarItem*>(entryItems_->Items(0))->GetLinkCount() == 0)
        entryItems_->Clear();
    TCustomdxBarContainerItem::ClearItemList();
}

void TdxBarListItem::DirectClick() {
    for (int i = 0; i < GetLinkCount(); ++i)
        if (TdxBarItemControl* control = GetLinks(i)->Control(); control && control->ActiveState()) return;
    TCustomdxBarContainerItem::DirectClick();
}

bool TdxBarListItem::IsContentAvailable() {
    return TCustomdxBarContainerItem::IsContentAvailable() || items_->Count() > 0;
}

void TdxBarListItem::Assign(TPersistent* source) {
    if (auto* list = dynamic_cast<TdxBarListItem*>(source)) {
        SetItems(list->items_.get());
        SetShowCheck(list->showCheck_);
        SetShowNumbers(list->showNumbers_);
    }
    TCustomdxBarContainerItem::Assign(source);
}

void TdxBarListItem::DefinePublishedProperties(TFiler& filer) {
    TCustomdxBarContainerItem::DefinePublishedProperties(filer);
    // Each property is written only when it differs from its initial value: -1 for ItemIndex,
    // False for ShowCheck, True for ShowNumbers.
    filer.DefineProperty(
        L"ItemIndex", [this](TReader& r) { SetItemIndex(static_cast<int>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(itemIndex_); }, itemIndex_ != -1);
    filer.DefineObjectProperty(L"Items", items_.get());
    filer.DefineProperty(
        L"ShowCheck", [this](TReader& r) { SetShowCheck(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(showCheck_); }, showCheck_);
    filer.DefineProperty(
        L"ShowNumbers", [this](TReader& r) { SetShowNumbers(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(showNumbers_); }, !showNumbers_);
}

// ---------------------------------------------------------------------------
// TdxBarContainerItem
// ---------------------------------------------------------------------------

TdxBarContainerItem::TdxBarContainerItem(TComponent* owner) : TCustomdxBarContainerItem(owner) {
    ItemLinks()->OnChange = [this](TObject*) { ItemsChanged(); };
}

bool TdxBarContainerItem::HasVisibleLinks() {
    TdxBarItemLinks* links = ItemLinks();
    if (links->Count() == 0) return false;
    bool anyItem = false;
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItem* item = links->GetItem(i)->Item();
        // Links without an item are passed over here; they count only in the final result, when no
        // link has an item at all.
        if (!item) continue;
        anyItem = true;
        if (item->IsAvailable()) return true;
    }
    return !anyItem;
}

bool TdxBarContainerItem::IsContentAvailable() {
    return TCustomdxBarContainerItem::IsContentAvailable() || HasVisibleLinks();
}

void TdxBarContainerItem::AddListedLinks(TdxBarItemLinks* links, TdxBarContainerLinkData* linkData, int index) {
    TdxBarItemLinks* own = ItemLinks();
    // Filling its own links from themselves would never end: each link added raises the Count the
    // loop runs to.
    if (links == own) return;
    links->BeginUpdate();
    // Ends the update on every way out, so the menu's links are not left locked if copying fails.
    const TScopeGuard endUpdate([links] { links->EndUpdate(); });
    for (int i = 0; i < own->Count(); ++i) {
        TdxBarItemLink* ownLink = own->GetItem(i);
        TdxBarItemLink* link = AddListedLink(links, linkData, ownLink->Item(), index + i);
        // AddListedLink makes nothing for a link without an item.
        if (!link) continue;
        // The container's link lent its settings in AddListedLink; the own link's are assigned
        // over them, so each copy follows its source.
        link->Assign(ownLink);
        // Set after Assign so that this value stands: only the first copy may start a group, and
        // only with UsesSubMenu. Group starts among the own links are not carried over.
        link->SetBeginGroup(i == 0 ? UsesSubMenu() : false);
    }
}

// ---------------------------------------------------------------------------
// The sub-items in a stored form
// ---------------------------------------------------------------------------

void TCustomdxBarSubItem::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    TdxBarButtonLikeItem::DefinePublishedProperties(filer);
    // A value equal to the initial one is not written, so a BarSize of 0 leaves no entry. Reading
    // goes through the setters and keeps their limits.
    DefineInteger(filer, L"BarSize", barSize_, barSize_ != 0, [this](int v) { SetBarSize(v); });
    DefineBool(filer, L"Detachable", detachable_, detachable_, [this](bool v) { SetDetachable(v); });
    // The bar is stored by index, so the manager's bars must be there when it is read: an index
    // that SetDetachingBar does not find becomes -1.
    DefineInteger(filer, L"DetachingBar", DetachingBar(), DetachingBar() != -1, [this](int v) { SetDetachingBar(v); });
    filer.DefineObjectProperty(L"Glyph", Glyph());
    DefineInteger(filer, L"ImageIndex", GetImageIndex(), GetImageIndex() != -1 && IsImageIndexStored(),
                  [this](int v) { SetImageIndex(v); });
    filer.DefineObjectProperty(L"LargeGlyph", LargeGlyph());
    DefineInteger(filer, L"LargeImageIndex", LargeImageIndex(), LargeImageIndex() != -1,
                  [this](int v) { SetLargeImageIndex(v); });
    DefineBool(filer, L"ShowCaption", ShowCaption(), !ShowCaption(), [this](bool v) { SetShowCaption(v); });
}

void TdxBarSubItem::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    TCustomdxBarSubItem::DefinePublishedProperties(filer);
    DefineBool(filer, L"AllowCustomizing", allowCustomizing_, !allowCustomizing_,
               [this](bool v) { SetAllowCustomizing(v); });
    DefineReference<TCustomImageList>(filer, L"Images", Images(), [this](TCustomImageList* v) { SetImages(v); });
    filer.DefineObjectProperty(L"ItemLinks", ItemLinks());
    filer.DefineObjectProperty(L"ItemOptions", ItemOptions());
}

void TdxBarContainerItem::DefinePublishedProperties(TFiler& filer) {
    TCustomdxBarContainerItem::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"ItemLinks", ItemLinks());
}
