// The component base classes and collections of the class unit.
#include "platform/graphics/graphics.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/core/cxClasses.h"

// ---------------------------------------------------------------------------
// TcxComponent, TcxScalableComponent
// ---------------------------------------------------------------------------

TcxComponent::~TcxComponent() { ClearObjectLinks(this); }

// Destroying comes first because it sets csDestroying, which RefreshFakeLinks and the collection
// items test, before the base class starts its own teardown. The state check keeps that from
// running twice when an owner has already announced the destruction.
void TcxComponent::BeforeDestruction() {
    if (!HasState(csDestroying)) Destroying();
    TcxCustomComponent::BeforeDestruction();
}

void TcxComponent::Loaded() {
    TcxCustomComponent::Loaded();
    RefreshFakeLinks();
}

void TcxComponent::RefreshFakeLinks() {
    // Only designers show these links; at run time nothing happens.
    if (!HasState(csDesigning) || HasState(csDestroying) || !Owner()) return;
    // The links are gathered afresh and all three slots are rewritten, so a slot with no component
    // behind it becomes null instead of keeping an old pointer. With two components found, slots 0
    // and 1 are set and slot 2 is cleared; a fourth component would be ignored.
    TcxComponentList list;
    CollectFakeComponentLinks(&list);
    for (int i = 0; i < 3; ++i) fakeLinks_[i] = i < list.Count() ? list.Items(i) : nullptr;
}

TcxScalableComponent::TcxScalableComponent(TComponent* owner)
    : TcxComponent(owner), pixelsPerInch_(ScreenPixelsPerInch()) {}

void TcxScalableComponent::DefineProperties(TFiler& filer) {
    TcxComponent::DefineProperties(filer);
    // The last argument makes the density stored even when it equals the current screen's. The
    // constructor starts from the density of the machine that is running, so a value left out
    // would be taken for that of whichever screen loads the component.
    filer.DefineProperty(
        L"PixelsPerInch", [this](TReader& reader) { pixelsPerInch_ = reader.ReadInteger(); },
        [this](TWriter& writer) { writer.WriteInteger(pixelsPerInch_); }, true);
}

void TcxScalableComponent::Loaded() {
    TcxComponent::Loaded();
    // A component stored at 96 and loaded on a 144 screen calls ChangeScale(144, 96), new density
    // first. The field then takes the screen's value, also when scalable_ is off, so a second
    // Loaded does not scale again.
    const int screenDPI = ScreenPixelsPerInch();
    if (scalable_ && screenDPI != pixelsPerInch_) ChangeScale(screenDPI, pixelsPerInch_);
    pixelsPerInch_ = screenDPI;
}

// ---------------------------------------------------------------------------
// TcxInterfacedCollectionItem
// ---------------------------------------------------------------------------

void TcxInterfacedCollectionItem::AfterConstruction() {
    TCollectionItem::AfterConstruction();
    // The owning collection's interface is fetched once and kept; _AddRef and _Release pass their
    // counting on to it. Without a collection, or when it offers no interface, both answer -1 and
    // nothing is counted.
    if (Collection()) collectionUnknown_ = Supports<IInterface>(static_cast<TObject*>(Collection()));
}

bool TcxInterfacedCollectionItem::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

int TcxInterfacedCollectionItem::_AddRef() { return collectionUnknown_ ? collectionUnknown_->_AddRef() : -1; }

int TcxInterfacedCollectionItem::_Release() { return collectionUnknown_ ? collectionUnknown_->_Release() : -1; }

bool TcxInterfacedCollectionItem::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IInterface::IID) {
        obj = static_cast<IInterface*>(this);
        return true;
    }
    return TCollectionItem::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TcxOwnedInterfacedCollection
// ---------------------------------------------------------------------------

TcxOwnedInterfacedCollection::~TcxOwnedInterfacedCollection() { destroying_ = true; }

bool TcxOwnedInterfacedCollection::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TcxOwnedInterfacedCollection::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IInterface::IID) {
        obj = static_cast<IInterface*>(this);
        return true;
    }
    return TOwnedCollection::GetInterface(iid, obj);
}

// The default order is the current one: the sign of the index difference gives -1, 0 or 1. Sort
// calls this when OnCompareItems is not assigned.
int TcxOwnedInterfacedCollection::CompareItems(TCollectionItem* item1, TCollectionItem* item2) {
    const int d = item1->Index() - item2->Index();
    return (d > 0) - (d < 0);
}

void TcxOwnedInterfacedCollection::Update(TCollectionItem* item) {
    // Sorting and the change handler can cause further updates of this collection. Those nested
    // calls end here, so one outer update gives one OnItemsChanged.
    if (updating_) return;
    updating_ = true;
    const TScopeGuard done([&] { updating_ = false; });
    // A null item means that the collection as a whole changed, and that is when the order is
    // restored. A change reported for a single item does not sort again.
    if (keepSorted_ && !item) Sort();
    TOwnedCollection::Update(item);
    if (!destroying_ && OnItemsChanged) OnItemsChanged(this, item);
}

void TcxOwnedInterfacedCollection::Sort() {
    // While an update is open nothing is sorted. The sorting_ flag stops the EndUpdate at the end
    // of this method from starting another sort through Update.
    if (UpdateCount() > 0 || sorting_) return;
    sorting_ = true;
    const TScopeGuard done([&] { sorting_ = false; });
    TcxStringList list;
    // The sort works on a separate list of item pointers, so the items' indexes, which
    // CompareItems reads, stay fixed until the order is settled.
    for (int i = 0; i < Count(); ++i) list.AddObject(std::to_wstring(i), Items(i));
    list.OnCompare = [this](TStringList* sorted, int index1, int index2) {
        auto* item1 = static_cast<TCollectionItem*>(sorted->Objects(index1));
        auto* item2 = static_cast<TCollectionItem*>(sorted->Objects(index2));
        return OnCompareItems ? OnCompareItems(this, item1, item2) : CompareItems(item1, item2);
    };
    list.Sort();
    BeginUpdate();
    // Guards run in reverse order of declaration, so EndUpdate is called while sorting_ is still
    // true. Swapping the two guards would let the resulting Update sort again.
    const TScopeGuard endUpdate([&] { EndUpdate(); });
    // Positions are filled from the front, so a later move does not disturb those already set. If
    // A, B, C must become C, A, B, moving C to 0 already gives the result and the other two calls
    // find their items in place.
    for (int k = 0; k < list.Count(); ++k) static_cast<TCollectionItem*>(list.Objects(k))->SetIndex(k);
}

// ---------------------------------------------------------------------------
// TcxComponentCollectionItem
// ---------------------------------------------------------------------------

// The item leaves its collection while it is still whole, so that handlers
// of the removal see the item they know; the destructor covers items ended
// without Free.
void TcxComponentCollectionItem::BeforeDestruction() {
    TComponent::BeforeDestruction();
    MoveToCollection(nullptr);
}

TcxComponentCollectionItem::~TcxComponentCollectionItem() {
    // RemoveItem sets owningCollection_ to null, so after a normal BeforeDestruction this test
    // fails and the item is not removed twice.
    if (owningCollection_) owningCollection_->RemoveItem(this);
}

int TcxComponentCollectionItem::GetIndex() const {
    return owningCollection_ ? owningCollection_->IndexOf(const_cast<TcxComponentCollectionItem*>(this)) : -1;
}

void TcxComponentCollectionItem::MoveToCollection(TcxComponentCollection* collection) {
    if (collection == owningCollection_) return;
    // The old collection lets go before the new one takes the item, so it is never listed in both.
    // If InsertItem then refuses its class, the item is left without a collection.
    if (owningCollection_) owningCollection_->RemoveItem(this);
    if (collection) collection->InsertItem(this);
}

void TcxComponentCollectionItem::SetIndex(int index) {
    if (!owningCollection_ || index == GetIndex()) return;
    // MoveItem itself reports nothing. The change is announced afterwards with a null item,
    // because a move shifts the indexes of neighbours too.
    owningCollection_->MoveItem(this, index);
    Changed(true);
}

void TcxComponentCollectionItem::Changed(bool allItems) {
    // An item being destroyed no longer reports changes of its own; its removal is still
    // announced, by RemoveItem.
    if (HasState(csDestroying) || !owningCollection_) return;
    owningCollection_->Changed(allItems ? nullptr : this, caItemChanged);
}

TComponent* TcxComponentCollectionItem::GetParentComponent() {
    return owningCollection_ ? owningCollection_->ParentComponent() : TComponent::GetParentComponent();
}

bool TcxComponentCollectionItem::HasParent() { return GetParentComponent() != nullptr; }

void TcxComponentCollectionItem::SetParentComponent(TComponent* parent) {
    // The parent component stands for the collection: GetCollectionFromParent picks which of its
    // collections takes the item, and a null parent detaches it.
    MoveToCollection(parent ? GetCollectionFromParent(parent) : nullptr);
}

// ---------------------------------------------------------------------------
// TcxComponentCollection
// ---------------------------------------------------------------------------

TcxComponentCollection::TcxComponentCollection(TComponent* parentComponent, TClass itemClass)
    : parentOfItems_(parentComponent), classOfItems_(itemClass) {}

TcxComponentCollection::~TcxComponentCollection() {
    // Holding the lock at 1 keeps the forced report at the end of Clear from reaching Update, so
    // OnItemsChanged does not fire for a collection that is going away.
    lockLevel_ = 1;
    Clear();
}

TcxComponentCollectionItem* TcxComponentCollection::Add() {
    TComponent* owner = parentOfItems_ ? parentOfItems_->Owner() : nullptr;
    auto* item = static_cast<TcxComponentCollectionItem*>(classOfItems_->CreateComponent(owner));
    // Setting the parent is what inserts the item, by way of MoveToCollection and InsertItem. The
    // added notices therefore go out before SetItemName has given the item its name.
    item->SetParentComponent(parentOfItems_);
    SetItemName(item);
    return item;
}

void TcxComponentCollection::InsertItem(TcxComponentCollectionItem* item) {
    if (!item->InheritsFrom(classOfItems_)) return;
    itemList_.Add(item);
    item->owningCollection_ = this;
    // The counter goes up with each insertion, so removing an item does not free its ID for the
    // next one, and an item moved here from another collection gets a new ID.
    item->itemID_ = idCounter_++;
    Notify(item, caItemAdded);
    Changed(item, caItemAdded);
}

void TcxComponentCollection::RemoveItem(TcxComponentCollectionItem* item) {
    // The first notice comes while the item is still listed and has its index; the second comes
    // after the link is cut. Notify is called whatever the lock level, while Changed is dropped
    // during an update.
    Notify(item, caItemRemoving);
    itemList_.Remove(item);
    item->owningCollection_ = nullptr;
    Notify(item, caItemRemoved);
    Changed(item, caItemRemoved);
}

void TcxComponentCollection::MoveItem(TcxComponentCollectionItem* item, int index) {
    itemList_.Move(itemList_.IndexOf(item), index);
}

void TcxComponentCollection::Clear() {
    if (Count() == 0) return;
    // Freeing an item runs its BeforeDestruction, which takes it out of the list, so Count falls
    // and the loop ends. The lock turns the separate removal reports into one with a null item.
    BeginUpdate();
    const TScopeGuard endUpdate([&] { EndUpdate(true); });
    // Each item leaves the list as it ends.
    while (Count() > 0) GetItem(Count() - 1)->Free();
}

void TcxComponentCollection::EndUpdate(bool forceUpdate) {
    --lockLevel_;
    // Changes made under the lock are not remembered: without forceUpdate nothing is reported.
    // With it, an inner EndUpdate that brings the level from 2 to 1 is still silent, and the
    // outermost one reports.
    if (forceUpdate) Changed(nullptr, caItemChanged);
}

void TcxComponentCollection::Changed(TcxComponentCollectionItem* item, TcxCollectionAction action) {
    if (lockLevel_ == 0) Update(item, action);
}

void TcxComponentCollection::Update(TcxComponentCollectionItem* item, TcxCollectionAction action) {
    if (OnItemsChanged) OnItemsChanged(this, item, action);
}

void TcxComponentCollection::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TcxComponentCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // This outer lock also covers the one inside Clear, so clearing and refilling produce a single
    // report once the last item has been copied.
    BeginUpdate();
    const TScopeGuard endUpdate([&] { EndUpdate(true); });
    Clear();
    for (int i = 0; i < other->Count(); ++i) Add()->Assign(other->GetItem(i));
}

void TcxComponentCollection::SetItemName(TcxComponentCollectionItem* item) {
    TComponent* root = nullptr;
    if (TControl* control = GetParentControl()) root = GetParentForm(control);
    // The loop does not stop at the first form it meets, so the outermost form in the owner chain
    // becomes the root within which the name must be unique.
    if (!root)
        for (TComponent* owner = parentOfItems_ ? parentOfItems_->Owner() : nullptr; owner; owner = owner->Owner())
            if (owner->InheritsFrom(TCustomForm::StaticClass())) root = owner;
    if (!root) root = Application;
    std::wstring name;
    GenerateUniqueComponentName(root, parentOfItems_, item, name, -1, GetItemBaseName(), GetItemClassPrefix());
    item->SetName(name);
}

void TcxComponentCollection::ReadCollection(TReader& reader) {
    reader.CheckValue(vaCollection);
    for (int i = 0; !reader.EndOfList(); ++i) {
        const TValueType next = reader.NextValue();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) reader.ReadInteger();  // the stored order
        // Items already present are reused by position before new ones are created. With two items
        // held and three in the stream, the first two are read into and the third is added.
        TcxComponentCollectionItem* item = i < Count() ? GetItem(i) : Add();
        reader.ReadListBegin();
        while (!reader.EndOfList()) reader.ReadProperty(item);
        reader.ReadListEnd();
    }
    reader.ReadListEnd();
}

// ---------------------------------------------------------------------------
// TcxComponentList
// ---------------------------------------------------------------------------

TcxComponentList::~TcxComponentList() { lockLevel_ = 1; }

void TcxComponentList::Clear() {
    if (Count() > 0) {
        // The lock holds back OnListChanged for the single deletions, though OnItemNotify still
        // fires for them. An empty list skips this block and reports nothing.
        BeginUpdate();
        const TScopeGuard endUpdate([&] { EndUpdate(); });
        while (Count() > 0) Delete(0);
    }
    TComponentList::Clear();
}

void TcxComponentList::EndUpdate() {
    --lockLevel_;
    Changed(nullptr, caItemChanged);
}

// The class is checked as a component enters: one in the list was accepted.
// (A component freed elsewhere leaves from its base destructor, where its
// own class can no longer be told.)
void TcxComponentList::Notify(void* item, TListNotification action) {
    auto* component = static_cast<TComponent*>(static_cast<TObject*>(item));
    // Extract below calls Notify again for the same component. That nested call stops here, so a
    // refused component reaches neither OnItemNotify nor OnListChanged.
    if (component == refused_) return;
    if (action == lnAdded && !component->InheritsFrom(GetItemClass())) {
        refused_ = component;
        const TScopeGuard done([&] { refused_ = nullptr; });
        Extract(component);
        return;
    }
    ItemNotify(component, action);
}

void TcxComponentList::ItemNotify(TComponent* item, TListNotification action) {
    TComponentList::Notify(item, action);
    if (OnItemNotify) OnItemNotify(this, item, action);
    // The table is indexed by the notification's value (added, extracted, deleted), so its order
    // must follow that enumeration. An extracted component is reported as caItemRemoved.
    static constexpr TcxCollectionAction mapped[] = {caItemAdded, caItemRemoved, caItemDeleted};
    Changed(item, mapped[action]);
}

void TcxComponentList::Changed(TComponent* component, TcxCollectionAction action) {
    if (lockLevel_ == 0 && OnListChanged) OnListChanged(this, component, action);
}
