/*
 * Run-time support for objects that are created through class records, owned by one another and
 * told of each other's end. Class records hold factories and a registry finds them by name; lists,
 * collections and components build on that. TList and TCollection report additions and removals
 * through Notify, which is where owning and watching subclasses hook in. Components form a tree by
 * owner, and a dying component sends opRemove to those linked to it by FreeNotification. The
 * registry and the global finders take a lock, while lists, collections and components take none
 * and need their callers to keep to one thread at a time.
 */
#include "platform/rtl/classes.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <mutex>
#include <new>

// ---------------------------------------------------------------------------
// TMetaClass, TObject
// ---------------------------------------------------------------------------

TMetaClass::TMetaClass(const wchar_t* name, const TMetaClass* parent, ObjectFactory newObject,
                       ComponentFactory newComponent, ItemFactory newItem,
                       std::vector<ShapedFactory> shaped)
    : name_(name),
      parent_(parent),
      newObject_(newObject),
      newComponent_(newComponent),
      newItem_(newItem),
      shaped_(std::move(shaped)) {}

// Compares the type_info objects by value, since one type may have more than one of them. The
// factory comes back as a bare void(*)() and has to be cast to its own type again before it is
// called.
void (*TMetaClass::FindShapedOrNull(const std::type_info& args) const)() {
    for (const ShapedFactory& shaped : shaped_)
        if (*shaped.args == args) return shaped.factory;
    return nullptr;
}

// Hands a factory out only when this class descends from result as well; both failures raise the
// same error.
void (*TMetaClass::FindShaped(const std::type_info& args, const TMetaClass* result) const)() {
    auto factory = FindShapedOrNull(args);
    if (!factory || !InheritsFrom(result))
        throw EInvalidOperation(L"Cannot create an instance of %s", {name_});
    return factory;
}

// A class inherits from itself, and a null aClass gives false. Records are compared by address, so
// a class must have a single record.
bool TMetaClass::InheritsFrom(const TMetaClass* aClass) const {
    for (const TMetaClass* c = this; c; c = c->parent_)
        if (c == aClass) return true;
    return false;
}

TObject* TMetaClass::Create() const {
    if (!newObject_) throw EInvalidOperation(L"Cannot create an instance of %s", {name_});
    TObject* obj = newObject_();
    // Runs once the factory has returned a complete object, which a base constructor could not
    // wait for.
    obj->AfterConstruction();
    return obj;
}

TComponent* TMetaClass::CreateComponent(TComponent* owner) const {
    if (!newComponent_) throw EInvalidOperation(L"Cannot create an instance of %s", {name_});
    TComponent* obj = newComponent_(owner);
    obj->AfterConstruction();
    return obj;
}

TCollectionItem* TMetaClass::CreateItem(TCollection* collection) const {
    if (!newItem_) throw EInvalidOperation(L"Cannot create an instance of %s", {name_});
    TCollectionItem* obj = newItem_(collection);
    obj->AfterConstruction();
    return obj;
}

TObject::~TObject() = default;

TClass TObject::StaticClass() {
    static const TMetaClass meta(L"TObject", nullptr, [] { return new TObject(); }, nullptr,
                                 nullptr);
    return &meta;
}

TClass TObject::ClassType() const { return StaticClass(); }

// BeforeDestruction has to come first, while the object is still whole: once the destructors run,
// virtual calls no longer reach the derived classes. The object must have come from new.
void TObject::Free() {
    BeforeDestruction();
    delete this;
}

bool TObject::GetInterface(const TGUID&, void*& obj) {
    obj = nullptr;
    return false;
}

bool TInterfacedObject::QueryInterface(const TGUID& iid, void*& obj) {
    return GetInterface(iid, obj);
}

int TInterfacedObject::_AddRef() { return ++refCount_; }

int TInterfacedObject::_Release() {
    // The count is copied because Free deletes this object, after which refCount_ can no longer be
    // read.
    int count = --refCount_;
    if (count == 0) Free();
    return count;
}

bool TInterfacedObject::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IInterface::IID) {
        // The cast comes before the store because obj is untyped and the IInterface part may lie
        // at another address than the object itself. No reference is added here.
        obj = static_cast<IInterface*>(this);
        return true;
    }
    return TObject::GetInterface(iid, obj);
}

bool TInterfacedPersistent::QueryInterface(const TGUID& iid, void*& obj) {
    return GetInterface(iid, obj);
}

bool TInterfacedPersistent::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IInterface::IID) {
        obj = static_cast<IInterface*>(this);
        return true;
    }
    return TPersistent::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Class registry
// ---------------------------------------------------------------------------

namespace {

struct ClassGroup {
    TPersistentClass groupClass;          // nullptr for the default group
    std::vector<TPersistentClass> roots;  // descendants of these join the group
    std::vector<TPersistentClass> classes;
};

// Find and GroupFor take no lock themselves, so their callers hold it. The first group is the
// default one and must stay, as GroupFor falls back to it.
struct ClassRegistry {
    std::recursive_mutex lock;
    std::vector<ClassGroup> groups{ClassGroup{nullptr, {}, {}}};

    // Looks through all groups and ignores case, which makes a class name unique in the whole
    // registry and not just in its group.
    TPersistentClass Find(const std::wstring& name) {
        for (auto& g : groups)
            for (TPersistentClass c : g.classes)
                if (SameText(c->ClassName(), name)) return c;
        return nullptr;
    }
    // Searches the newest group first, so a class that descends from roots of two groups joins the
    // one started later. The reference holds only until another group is added.
    ClassGroup& GroupFor(TPersistentClass aClass) {
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            for (TPersistentClass root : g->roots)
                if (aClass->InheritsFrom(root)) return *g;
        return groups.front();
    }
};

// Lives as long as the process, so that units may unregister their classes
// while static objects are being destroyed.
ClassRegistry& Registry() {
    static auto* registry = new ClassRegistry;
    return *registry;
}

}  // namespace

// Defined under its own name also where <windows.h> came first (a unity
// build) and made RegisterClass a macro.
#pragma push_macro("RegisterClass")
#undef RegisterClass
void RegisterClass(TPersistentClass aClass) {
    ClassRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    // A class is registered with its ancestors up to TPersistent, so that
    // stored data may name any of them.
    for (TPersistentClass c = aClass; c && c != TObject::StaticClass(); c = c->ClassParent()) {
        TPersistentClass known = r.Find(c->ClassName());
        // The walk goes on past a class already known, since one of its ancestors may have been
        // unregistered in the meantime. Another record under the same name is an error, and
        // classes added earlier in the walk then stay registered.
        if (known == c) continue;
        if (known) throw EFilerError(L"A class named %s already exists", {c->ClassName()});
        r.GroupFor(c).classes.push_back(c);
        if (c == TPersistent::StaticClass()) break;
    }
}
#pragma pop_macro("RegisterClass")

void RegisterClasses(std::initializer_list<TPersistentClass> classes) {
    for (TPersistentClass c : classes) RegisterClass(c);
}

// Takes out this class alone; the ancestors that RegisterClass added along with it stay.
void UnRegisterClass(TPersistentClass aClass) {
    ClassRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    for (auto& g : r.groups) std::erase(g.classes, aClass);
}

void UnRegisterClasses(std::initializer_list<TPersistentClass> classes) {
    for (TPersistentClass c : classes) UnRegisterClass(c);
}

TPersistentClass GetClass(const std::wstring& className) {
    ClassRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    return r.Find(className);
}

TPersistentClass FindClass(const std::wstring& className) {
    TPersistentClass c = GetClass(className);
    if (!c) throw EClassNotFound(L"Class %s not found", {className});
    return c;
}

// The group's own class is its first root, so its descendants join when they are registered later.
// A second call for the same class changes nothing, nor does a null class, which matches the
// default group.
void StartClassGroup(TPersistentClass aClass) {
    ClassRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    for (auto& g : r.groups)
        if (g.groupClass == aClass) return;
    r.groups.push_back(ClassGroup{aClass, {aClass}, {}});
}

// Makes aClass a further root of the group that groupClass falls into. Nothing happens when that
// is the default group, and classes already registered are not moved, so this has to come before
// their registration.
void GroupDescendentsWith(TPersistentClass aClass, TPersistentClass groupClass) {
    ClassRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    ClassGroup& g = r.GroupFor(groupClass);
    if (g.groupClass && std::find(g.roots.begin(), g.roots.end(), aClass) == g.roots.end())
        g.roots.push_back(aClass);
}

// Finds the class itself and not an ancestor. The result is nullptr both for the default group and
// for a class that is not registered.
TPersistentClass ClassGroupOf(TPersistentClass aClass) {
    ClassRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    for (auto& g : r.groups)
        if (std::find(g.classes.begin(), g.classes.end(), aClass) != g.classes.end())
            return g.groupClass;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TList
// ---------------------------------------------------------------------------

TList::~TList() { Clear(); }

// Callers go straight on to use the index or size they have just checked, so this must throw and
// not return.
void TList::Error(const wchar_t* message, int data) { throw EListError(message, {data}); }

// A subclass that overrides this has to call Clear in its own destructor, as TObjectList does: by
// the time the TList destructor runs, the override is out of reach.
void TList::Notify(void*, TListNotification) {}

// Grows by 4 up to a capacity of 8, then by 16 up to 64, then by a quarter: 0, 4, 8, 12, 28, 44,
// 60, 76, 95.
void TList::Grow() {
    int capacity = Capacity();
    int delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
    // The last steps stop at MaxListSize; a full list raises the capacity error.
    int target = capacity + delta;
    if (target > MaxListSize && capacity < MaxListSize) target = MaxListSize;
    SetCapacity(target);
}

// items_ is as long as the capacity, not the count, so slots from count_ on exist and can be
// assigned directly. A value below count_ is refused, so no entry is lost without a notification.
void TList::SetCapacity(int value) {
    if (value < count_ || value > MaxListSize) Error(SListCapacityError, value);
    if (value == Capacity()) return;
    try {
        items_.resize(static_cast<std::size_t>(value));
        // Shrinking a vector with resize keeps its memory; this asks for it to be given back.
        items_.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        OutOfMemoryError();
    }
}

// Growing appends null entries without notifying.
void TList::SetCount(int value) {
    if (value < 0 || value > MaxListSize) Error(SListCountError, value);
    if (value > Capacity()) SetCapacity(value);
    if (value > count_) {
        std::fill(items_.begin() + count_, items_.begin() + value, nullptr);
        count_ = value;
    } else {
        // Deleting from the end notifies each non-null entry and leaves nothing to shift.
        for (int i = count_ - 1; i >= value; --i) Delete(i);
    }
}

void* TList::Items(int index) const {
    if (index < 0 || index >= count_) Error(SListIndexError, index);
    return items_[index];
}

void TList::SetItems(int index, void* item) {
    if (index < 0 || index >= count_) Error(SListIndexError, index);
    void* old = items_[index];
    // Without this test, an owning list would free the very object it goes on holding.
    if (old == item) return;
    items_[index] = item;
    if (old) Notify(old, lnDeleted);
    if (item) Notify(item, lnAdded);
}

int TList::Add(void* item) {
    int index = count_;
    if (index == Capacity()) Grow();
    // The entry and the count are in place before Notify runs, so a handler sees the finished
    // list. The index was saved because the handler may change the count.
    items_[index] = item;
    ++count_;
    if (item) Notify(item, lnAdded);
    return index;
}

void TList::Insert(int index, void* item) {
    if (index < 0 || index > count_) Error(SListIndexError, index);
    if (count_ == Capacity()) Grow();
    // The ranges overlap and move to the right, hence the copy from the back: inserting at 1 in A,
    // B, C first gives A, free, B, C. An index equal to count_ moves nothing and appends.
    std::move_backward(items_.begin() + index, items_.begin() + count_,
                       items_.begin() + count_ + 1);
    items_[index] = item;
    ++count_;
    if (item) Notify(item, lnAdded);
}

void TList::Delete(int index) {
    if (index < 0 || index >= count_) Error(SListIndexError, index);
    void* old = items_[index];
    std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
    --count_;
    items_[count_] = nullptr;
    // Notified last, when the entry is gone and its slot is null, because a handler may destroy
    // the object and that may lead back into this list.
    if (old) Notify(old, lnDeleted);
}

int TList::Remove(void* item) {
    int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

// Gives up the first match without lnDeleted, so that an owning list lets go of the object instead
// of freeing it.
void* TList::Extract(void* item) {
    int index = IndexOf(item);
    if (index < 0) return nullptr;
    items_[index] = nullptr;  // so that Delete does not notify lnDeleted
    Delete(index);
    Notify(item, lnExtracted);
    return item;
}

// The count goes first, since SetCapacity refuses a value below it.
void TList::Clear() {
    SetCount(0);
    SetCapacity(0);
}

void TList::Exchange(int index1, int index2) {
    if (index1 < 0 || index1 >= count_) Error(SListIndexError, index1);
    if (index2 < 0 || index2 >= count_) Error(SListIndexError, index2);
    std::swap(items_[index1], items_[index2]);
}

// newIndex is the entry's final position, not a gap between entries: moving 0 to 2 in A, B, C, D
// gives B, C, A, D. Nothing is notified, as the list holds the same entries as before.
void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    if (newIndex < 0 || newIndex >= count_) Error(SListIndexError, newIndex);
    void* item = Items(curIndex);
    if (curIndex < newIndex)
        std::move(items_.begin() + curIndex + 1, items_.begin() + newIndex + 1,
                  items_.begin() + curIndex);
    else
        std::move_backward(items_.begin() + newIndex, items_.begin() + curIndex,
                           items_.begin() + curIndex + 1);
    items_[newIndex] = item;
}

int TList::IndexOf(void* item) const {
    for (int i = 0; i < count_; ++i)
        if (items_[i] == item) return i;
    return -1;
}

void TList::Pack() {
    // Runs backwards so that the entries shifted by a Delete are ones already looked at.
    for (int i = count_ - 1; i >= 0; --i)
        if (!items_[i]) Delete(i);
}

TList* TList::Expand() {
    if (count_ == Capacity()) Grow();
    return this;
}

// The order of equal entries is not kept. The inner scans have no bounds check and rely on compare
// being a consistent order that gives 0 for an entry against itself.
void TList::Sort(const TListSortCompare& compare) {
    if (count_ < 2) return;
    // Hoare partitioning around the middle entry; recursion on the left
    // part, iteration on the right.
    auto quickSort = [&](auto& self, int l, int r) -> void {
        int i;
        do {
            i = l;
            int j = r;
            // Held by value, as the swaps may move the entry to another index.
            void* pivot = items_[(l + r) >> 1];
            do {
                while (compare(items_[i], pivot) < 0) ++i;
                while (compare(items_[j], pivot) > 0) --j;
                // Equality counts too: when both indexes meet, they must still step past each
                // other or the loop would not end.
                if (i <= j) {
                    if (i != j) std::swap(items_[i], items_[j]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (l < j) self(self, l, j);
            l = i;
        } while (i < r);
    };
    quickSort(quickSort, 0, count_ - 1);
}

// Copies the pointers, nulls included, and not the objects, so two owning lists must not be left
// holding the same ones. The old entries are notified as deleted and the new ones as added.
void TList::Assign(const TList& source) {
    Clear();
    SetCapacity(source.Capacity());
    for (int i = 0; i < source.Count(); ++i) Add(source.items_[i]);
}

// ---------------------------------------------------------------------------
// TObjectList, TInterfaceList
// ---------------------------------------------------------------------------

TObjectList::~TObjectList() { Clear(); }

void TObjectList::Notify(void* item, TListNotification action) {
    // Only lnDeleted frees, so extracted objects live on. The base is called with a pointer that
    // may be dead by then and must not follow it. The cast needs the entry to have been stored as
    // a TObject pointer.
    if (ownsObjects_ && action == lnDeleted) TObject::Free(static_cast<TObject*>(item));
    TList::Notify(item, action);
}

// Skips null entries and treats a negative startAt as 0. To find the next match, pass the last
// result plus 1.
int TObjectList::FindInstanceOf(TClass aClass, bool exact, int startAt) const {
    for (int i = std::max(startAt, 0); i < Count(); ++i) {
        TObject* obj = Items(i);
        if (obj && (exact ? obj->ClassType() == aClass : obj->InheritsFrom(aClass))) return i;
    }
    return -1;
}

TInterfaceList::~TInterfaceList() { Clear(); }

IInterface* TInterfaceList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(SListIndexError, {index});
    return items_[index];
}

int TInterfaceList::Add(IInterface* item) {
    Insert(Count(), item);
    return Count() - 1;
}

void TInterfaceList::Insert(int index, IInterface* item) {
    if (index < 0 || index > Count()) throw EListError(SListIndexError, {index});
    items_.insert(items_.begin() + index, item);
    // The reference is taken after the insertion, so an insertion that throws leaves the count as
    // it was.
    if (item) item->_AddRef();
}

void TInterfaceList::Delete(int index) {
    IInterface* item = Items(index);
    items_.erase(items_.begin() + index);
    // Released once it is out of the list, since this may destroy the object and its destructor
    // may use the list.
    if (item) item->_Release();
}

int TInterfaceList::Remove(IInterface* item) {
    int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

void TInterfaceList::Clear() {
    while (!items_.empty()) Delete(Count() - 1);
}

void TInterfaceList::Exchange(int index1, int index2) {
    // Both calls are made for their range check alone.
    Items(index1);
    Items(index2);
    std::swap(items_[index1], items_[index2]);
}

int TInterfaceList::IndexOf(IInterface* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// ---------------------------------------------------------------------------
// TPersistent
// ---------------------------------------------------------------------------

void TPersistent::Assign(TPersistent* source) {
    if (source)
        source->AssignTo(this);
    else
        AssignError(nullptr);
}

// Reached when the destination's Assign did not handle the source and passed the request on. If
// the source has no AssignTo of its own either, the destination raises the error naming both
// classes.
void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* source) {
    std::wstring sourceName = source ? source->ClassName() : L"nil";
    throw EConvertError(L"Cannot assign a %s to a %s", {sourceName, ClassName()});
}

TPersistent* TPersistent::GetOwner() { return nullptr; }

void TPersistent::DefinePublishedProperties(TFiler&) {}

void TPersistent::DefineProperties(TFiler&) {}

// ---------------------------------------------------------------------------
// TCollectionItem, TCollection
// ---------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() {
    // The item takes itself out, which is what lets the loops that free the last item until none
    // is left come to an end. Its derived parts are gone by now, so a cnExtracting handler may use
    // only the base part.
    if (collection_) collection_->RemoveItem(this);
}

// RemoveItem clears collection_ and InsertItem sets it, so a moved item gets a new id from its new
// collection. With null the item is only detached and no longer freed by a collection.
void TCollectionItem::SetCollection(TCollection* value) {
    if (collection_ == value) return;
    if (collection_) collection_->RemoveItem(this);
    if (value) value->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    auto& items = collection_->items_;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// Does nothing for an item without a collection, whose Index is -1. The whole collection is
// reported as changed, because the items in between shift too.
void TCollectionItem::SetIndex(int value) {
    int current = Index();
    if (current >= 0 && current != value) {
        collection_->MoveItem(current, value);
        Changed(true);
    }
}

std::wstring TCollectionItem::GetDisplayName() { return ClassName(); }

void TCollectionItem::SetDisplayName(const std::wstring&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() { return collection_; }

// A null item tells Update that the whole collection changed. Changes made between BeginUpdate and
// EndUpdate are dropped here and covered by the one report that EndUpdate makes.
void TCollectionItem::Changed(bool allItems) {
    if (collection_ && collection_->updateCount_ == 0)
        collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TCollectionItemClass itemClass) : itemClass_(itemClass) {}

TCollection::~TCollection() {
    // No change reports while the collection goes.
    updateCount_ = 1;
    while (!items_.empty()) items_.back()->Free();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(SListIndexError, {index});
    return items_[index];
}

void TCollection::SetItems(int index, TCollectionItem* value) { Items(index)->Assign(value); }

// Nothing is added to items_ here: the item's constructor does it through SetCollection. cnAdded
// and Update therefore run before the derived part of the item is built.
TCollectionItem* TCollection::Add() { return itemClass_->CreateItem(this); }

// The index is checked before the item is made, so a bad one leaves no stray item behind. The item
// is appended and then moved, so outside an update Update may run twice.
TCollectionItem* TCollection::Insert(int index) {
    if (index < 0 || index > Count()) throw EListError(SListIndexError, {index});
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index) {
    TCollectionItem* item = Items(index);
    // Sent while the item is still whole; Free then leads to cnExtracting through RemoveItem.
    // Clear and the destructor send only the latter.
    Notify(item, cnDeleting);
    item->Free();
}

void TCollection::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    // Leaves the update on an exception too, and turns the removals into a single report.
    const TScopeGuard endUpdate([&] { EndUpdate(); });
    while (!items_.empty()) items_.back()->Free();
}

TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : items_)
        if (item->id_ == id) return item;
    return nullptr;
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
    --updateCount_;
    // Changed tests the count itself, so only the outermost EndUpdate reports, and it does so even
    // when nothing was changed.
    Changed();
}

void TCollection::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    BeginUpdate();
    const TScopeGuard endUpdate([&] { EndUpdate(); });
    Clear();
    // The new items are of this collection's item class, whatever the source holds; each copies
    // its contents through its own Assign.
    for (TCollectionItem* item : other->items_) Add()->Assign(item);
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::InsertItem(TCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    // Ids only count up, so the id of a removed item is not given to a later one, while indexes
    // shift.
    item->id_ = nextID_++;
    Notify(item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    // Comes before the removal so that a handler can still find the item's index.
    Notify(item, cnExtracting);
    std::erase(items_, item);
    item->collection_ = nullptr;
    Changed();
}

// newIndex counts with the item already taken out, so it is its final position. Update is left to
// the caller.
void TCollection::MoveItem(int curIndex, int newIndex) {
    if (newIndex < 0 || newIndex >= Count()) throw EListError(SListIndexError, {newIndex});
    TCollectionItem* item = items_[curIndex];
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, item);
}

// ---------------------------------------------------------------------------
// TComponent
// ---------------------------------------------------------------------------

namespace {
// The innermost open bracket of this thread, linked to the others by outer_. Being per thread, it
// keeps loads on different threads apart.
thread_local TLoadingBracket* g_openBracket = nullptr;
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Repeated here for an object destroyed without Free, which would have skipped
    // BeforeDestruction.
    Destroying();
    // Everyone who asked to hear of this component's end hears of it now.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        // Taken off the list before the call, so a handler that changes the links does not upset
        // the loop.
        freeNotifies_.pop_back();
        other->RemoveNotification(this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
    // Brackets may outlive the component, and both Finish and their destructor follow the pointers
    // they hold.
    for (TLoadingBracket* b = g_openBracket; b; b = b->outer_) b->Forget(this);
}

void TComponent::BeforeDestruction() {
    if (!(state_ & csDestroying)) Destroying();
}

void TComponent::Destroying() {
    // Marks the whole tree of owned components once; this test ends the walk where it has already
    // been.
    if (state_ & csDestroying) return;
    state_ |= csDestroying;
    for (TComponent* c : components_) c->Destroying();
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // A component that others watch leaves with a notification; the rest
        // leave quietly, since their siblings are going too.
        if (c->state_ & csFreeNotification)
            RemoveComponent(c);
        else
            Remove(c);
        // The component was detached above, so its destructor finds no owner to report to.
        c->Free();
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) throw EListError(SListIndexError, {index});
    return components_[index];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int value) {
    if (!owner_) return;
    int current = ComponentIndex();
    auto& list = owner_->components_;
    // Out of range values go to the nearest end: 10 among 3 components becomes 2.
    value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
    if (current < 0 || current == value) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
}

void TComponent::InsertComponent(TComponent* component) {
    ValidateInsert(component);
    // This check lets a component pass that is not owned here yet, so its name is looked up
    // separately below. All checks come before the old owner lets go, so a refused component stays
    // where it was.
    ValidateRename(component, L"", component->name_);
    // A named newcomer must not take the name of a component owned here.
    TComponent* namesake = FindComponent(component->name_);
    if (namesake && namesake != component)
        throw EComponentError(L"A component named %s already exists", {component->name_});
    if (component->owner_) component->owner_->RemoveComponent(component);
    Insert(component);
    Notification(component, opInsert);
}

// Tells the tree while the component is still part of it, then detaches it. It is not freed.
void TComponent::RemoveComponent(TComponent* component) {
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent* component) {
    components_.push_back(component);
    component->owner_ = this;
    // A component made by a loading owner inside a loading bracket is loaded
    // with it.
    if (state_ & csLoading)
        for (TLoadingBracket* b = g_openBracket; b; b = b->outer_)
            if (std::find(b->loaded_.begin(), b->loaded_.end(), this) != b->loaded_.end()) {
                component->state_ |= csLoading;
                // Finish walks this list by index, so a component added while it runs gets its
                // Loaded call too.
                b->loaded_.push_back(component);
                break;
            }
}

void TComponent::Remove(TComponent* component) {
    std::erase(components_, component);
    component->owner_ = nullptr;
}

TComponent* TComponent::FindComponent(const std::wstring& name) const {
    // Many components may be unnamed, so an empty name matches none of them.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name)) return c;
    return nullptr;
}

void TComponent::SetName(const std::wstring& newName) {
    if (name_ == newName) return;
    if (!newName.empty() && !IsValidIdent(newName))
        throw EComponentError(L"'%s' is not a valid component name", {newName});
    if (owner_)
        owner_->ValidateRename(this, name_, newName);
    else
        ValidateRename(nullptr, name_, newName);
    ChangeName(newName);
}

void TComponent::ValidateRename(TComponent* component, const std::wstring& curName,
                                const std::wstring& newName) {
    // A change of case alone, such as Button1 to BUTTON1, is let through; the lookup would
    // otherwise find the component itself and call it a clash.
    if (component && !SameText(curName, newName) && component->owner_ == this &&
        FindComponent(newName))
        throw EComponentError(L"A component named %s already exists", {newName});
}

// Goes up the chain of owners, so a component cannot come to own one of its own owners either.
// Such a ring would make Notification recurse without end.
void TComponent::ValidateInsert(TComponent* component) {
    for (TComponent* c = this; c; c = c->owner_)
        if (c == component) throw EComponentError(L"A component cannot own itself");
}

void TComponent::Updating() { state_ |= csUpdating; }

void TComponent::Updated() { state_ &= ~csUpdating; }

// The link is made on both sides, so whichever goes first can reach the other; the call back ends
// because the second round finds the entry present. Components with the same owner need no link,
// since the owner passes Notification on to all it owns.
void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    if (!owner_ || component->owner_ != owner_) {
        if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) ==
            freeNotifies_.end()) {
            freeNotifies_.push_back(component);
            component->FreeNotification(this);
        }
    }
    // Set for siblings as well: it makes DestroyComponents remove this component with a
    // notification.
    state_ |= csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    RemoveNotification(component);
    component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) { std::erase(freeNotifies_, component); }

bool TComponent::HasParent() { return false; }

TComponent* TComponent::GetParentComponent() { return nullptr; }

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::SetChildOrder(TComponent*, int) {}

void TComponent::ReadState(TReader& reader) { reader.ReadData(this); }

void TComponent::Loaded() { state_ &= ~csLoading; }

void TComponent::Notification(TComponent* component, TOperation operation) {
    // Drops the links between the two in both directions, so an override should pass opRemove on
    // to this method.
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // Owned components may leave while they are told; walk from the end
    // and keep the position within the shrinking list.
    int i = ComponentCount() - 1;
    while (i >= 0) {
        components_[i]->Notification(component, operation);
        --i;
        // With 5 components and i at 4, a call that leaves only 2 of them makes i 3, which is then
        // set back to 1.
        if (i >= ComponentCount()) i = ComponentCount() - 1;
    }
}

// ---------------------------------------------------------------------------
// TComponentList
// ---------------------------------------------------------------------------

// Hears of the end of every component in the list and takes it out.
class TComponentList::TNexus : public TComponent {
public:
    explicit TNexus(TComponentList* list) : TComponent(nullptr), list_(list) {}
    void Notification(TComponent* component, TOperation operation) override {
        // Extract and not Delete, because the component is already being destroyed and an owning
        // list would free it again.
        if (operation == opRemove && component) list_->Extract(component);
        TComponent::Notification(component, operation);
    }

private:
    TComponentList* list_;
};

TComponentList::TComponentList(bool ownsObjects)
    : TObjectList(ownsObjects), nexus_(new TNexus(this)) {}

TComponentList::~TComponentList() {
    // Must run here, while this class's Notify is still in force and the nexus exists, so that
    // each component is unlinked from it.
    Clear();
    nexus_->Free();
}

void TComponentList::Notify(void* item, TListNotification action) {
    // Goes back through TObject, the type the pointer was stored as, so that the step down to
    // TComponent adjusts the address correctly.
    auto* component = static_cast<TComponent*>(static_cast<TObject*>(item));
    if (action == lnAdded)
        component->FreeNotification(nexus_);
    else
        component->RemoveFreeNotification(nexus_);
    // Comes last, as it may free the component.
    TObjectList::Notify(item, action);
}

// ---------------------------------------------------------------------------
// TLoadingBracket
// ---------------------------------------------------------------------------

TLoadingBracket::TLoadingBracket(TComponent* root) : outer_(g_openBracket) {
    root->state_ |= csLoading;
    loaded_.push_back(root);
    g_openBracket = this;
}

TLoadingBracket::~TLoadingBracket() {
    // Clears the flag even when Finish was not reached, such as after an exception during loading.
    for (TComponent* c : loaded_)
        if (c) c->state_ &= ~csLoading;
    // Searches the chain for this bracket, so brackets need not close in the order of their
    // nesting. It must happen on the thread that opened it.
    for (TLoadingBracket** b = &g_openBracket; *b; b = &(*b)->outer_)
        if (*b == this) {
            *b = outer_;
            break;
        }
}

void TLoadingBracket::Finish() {
    if (finished_) return;
    // Set before the loop, so that neither a nested call nor one after an exception runs Loaded
    // twice.
    finished_ = true;
    // Loaded may make further components (loaded too when their owner is
    // still loading) or free some (forgotten here).
    for (std::size_t i = 0; i < loaded_.size(); ++i)
        if (TComponent* c = loaded_[i]) c->Loaded();
}

void TLoadingBracket::Forget(TComponent* component) {
    // Leaves a null in place of the entry, as erasing it would shift the list under the index that
    // Finish is using.
    std::replace(loaded_.begin(), loaded_.end(), component, static_cast<TComponent*>(nullptr));
}

// ---------------------------------------------------------------------------
// Global lookup, identifiers
// ---------------------------------------------------------------------------

namespace {
// Process-lifetime, like the class registry.
struct GlobalFinders {
    std::mutex lock;
    std::vector<TFindGlobalComponent> procs;
};
GlobalFinders& Finders() {
    static auto* finders = new GlobalFinders;
    return *finders;
}
}  // namespace

void RegisterFindGlobalComponentProc(TFindGlobalComponent proc) {
    GlobalFinders& f = Finders();
    std::lock_guard guard(f.lock);
    // A proc is kept once however often it is registered, so a single unregistration removes it.
    if (std::find(f.procs.begin(), f.procs.end(), proc) == f.procs.end()) f.procs.push_back(proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent proc) {
    GlobalFinders& f = Finders();
    std::lock_guard guard(f.lock);
    std::erase(f.procs, proc);
}

TComponent* FindGlobalComponent(const std::wstring& name) {
    std::vector<TFindGlobalComponent> procs;
    {
        GlobalFinders& f = Finders();
        std::lock_guard guard(f.lock);
        // The procs are called from a copy, outside the lock, so that they may register or
        // unregister others without a deadlock. One unregistered meanwhile on another thread may
        // still be called.
        procs = f.procs;
    }
    for (auto proc : procs)
        if (TComponent* c = proc(name)) return c;
    return nullptr;
}

// Accepts ASCII letters, digits and the underscore, with no digit in front: Edit1 and _x pass,
// 1Edit and an empty text do not.
bool IsValidIdent(const std::wstring& text) {
    auto alpha = [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
    };
    if (text.empty() || !alpha(text[0])) return false;
    for (wchar_t c : text)
        if (!alpha(c) && !(c >= L'0' && c <= L'9')) return false;
    return true;
}
