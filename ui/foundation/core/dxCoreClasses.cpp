/*
 * Implements the object bases and the containers declared in the header, on top of the runtime
 * library's TObject, TPersistent and TComponent. The linked list and the pointer lists each keep a
 * small invariant: lastObject_ is the only way into the chain, and count_ never exceeds capacity_.
 * Changes go through few places to hold it, with array storage resized only in SetCapacity and
 * chain elements unlinked by Extract or Clear. Virtual calls let descendants choose the element
 * class, the copying step and what clearing frees.
 */
#include "ui/foundation/core/dxCoreClasses.h"

#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// Base classes
// ---------------------------------------------------------------------------

bool TcxIUnknownObject::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TcxIUnknownObject::GetInterface(const TGUID& iid, void*& obj) {
    // The static_cast matters because obj is a plain void*: it must hold the address of the
    // IInterface part, which need not be the address of the object itself. Other ids fall through
    // to TObject's lookup.
    if (iid == IInterface::IID) {
        obj = static_cast<IInterface*>(this);
        return true;
    }
    return TObject::GetInterface(iid, obj);
}

void TcxOwnedPersistent::Assign(TPersistent* source) {
    // ClassType() is the target's runtime class, so a target of a derived class does not take a
    // source of its base class through DoAssign. That source, like nullptr, goes to
    // TPersistent::Assign.
    if (source && source->InheritsFrom(ClassType()))
        DoAssign(source);
    else
        TPersistent::Assign(source);
}

void TcxOwnedPersistent::DoAssign(TPersistent*) {}

void TcxFreeNotificator::AddSender(TComponent* component) {
    if (component) component->FreeNotification(this);
}

void TcxFreeNotificator::RemoveSender(TComponent* component) {
    if (component) component->RemoveFreeNotification(this);
}

void TcxFreeNotificator::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Insert notifications pass through the base only, and an unset event is skipped.
    if (operation == opRemove && OnComponentFreed) OnComponentFreed(component);
}

// ---------------------------------------------------------------------------
// TcxDoublyLinkedObjectList
// ---------------------------------------------------------------------------

TcxDoublyLinkedObjectList::~TcxDoublyLinkedObjectList() { Clear(); }

TcxDoublyLinkedObject* TcxDoublyLinkedObjectList::CreateLinkedObject() {
    // The class is chosen at run time, so Create yields a plain TObject and the type is checked
    // afterwards. An object of another class is freed before the throw, as nobody else holds it.
    TObject* obj = GetObjectClass()->Create();
    if (auto* linked = dynamic_cast<TcxDoublyLinkedObject*>(obj)) return linked;
    TObject::Free(obj);
    throw EInvalidCast(L"Invalid class typecast");
}

TClass TcxDoublyLinkedObjectList::GetObjectClass() { return TcxDoublyLinkedObject::StaticClass(); }

TcxDoublyLinkedObject* TcxDoublyLinkedObjectList::Add() {
    TcxDoublyLinkedObject* obj = CreateLinkedObject();
    // Only the backward link is set on the new element; its NextObject is already nullptr from the
    // member initializer, which marks it as the last one.
    obj->PrevObject = lastObject_;
    if (lastObject_) lastObject_->NextObject = obj;
    lastObject_ = obj;
    return obj;
}

void TcxDoublyLinkedObjectList::Extract(TcxDoublyLinkedObject* obj) {
    // An element without a successor is taken to be the last, so obj must belong to this list:
    // extracting a lone foreign element would set lastObject_ to nullptr and lose the chain.
    if (obj->NextObject)
        obj->NextObject->PrevObject = obj->PrevObject;
    else
        lastObject_ = obj->PrevObject;
    if (obj->PrevObject) obj->PrevObject->NextObject = obj->NextObject;
}

void TcxDoublyLinkedObjectList::Remove(TcxDoublyLinkedObject*& obj) {
    Extract(obj);
    FreeAndNil(obj);
}

void TcxDoublyLinkedObjectList::Clear() {
    while (lastObject_) {
        TcxDoublyLinkedObject* obj = lastObject_;
        // The element is unlinked before it is freed, so the chain holds no pointer to it while
        // its destructor runs.
        lastObject_ = obj->PrevObject;
        if (lastObject_) lastObject_->NextObject = nullptr;
        obj->Free();
    }
}

// ---------------------------------------------------------------------------
// TdxFastList
// ---------------------------------------------------------------------------

TdxFastList::TdxFastList(int initialCapacity) { SetCapacity(initialCapacity); }

TdxFastList::~TdxFastList() { TdxFastList::Clear(); }

// Never returns, so callers can go straight on to the array access after their check.
void TdxFastList::IndexError(int index) { throw EListError(SListIndexError, {index}); }

void TdxFastList::SetCapacity(int value) {
    // count_ is never negative, so this test also refuses negative capacities. It runs before any
    // change, which keeps the list intact on a refusal.
    if (value < count_ || value > MaxListSize) throw EListError(SListCapacityError, {value});
    if (value == capacity_) return;
    // Zero is handled apart because realloc with size 0 does not behave the same everywhere.
    if (value == 0) {
        std::free(itemArray_);
        itemArray_ = nullptr;
    } else {
        // realloc keeps the stored pointers and acts as malloc while itemArray_ is nullptr. Its
        // result goes to a local first: on failure the old block is still valid and must stay
        // reachable.
        void* block = std::realloc(itemArray_, static_cast<std::size_t>(value) * sizeof(void*));
        if (!block) throw EOutOfMemory();
        itemArray_ = static_cast<void**>(block);
    }
    capacity_ = value;
}

void TdxFastList::Grow() {
    // Starting empty, the capacity goes 0, 16, 32, 64, 96, 128, 160, 240.
    const int delta = capacity_ <= 16 ? 16 : capacity_ <= 128 ? 32 : capacity_ / 2;
    SetCapacity(capacity_ + delta);  // at most MaxListSize * 1.5: no overflow
}

int TdxFastList::Add(void* item) {
    // Growing comes before any write, so an exception from it leaves the items and count_
    // untouched.
    if (count_ == capacity_) Grow();
    itemArray_[count_] = item;
    return count_++;
}

void TdxFastList::Insert(int index, void* item) {
    if (index < 0 || index > count_) IndexError(index);
    if (count_ == capacity_) Grow();
    // Opens a gap; memmove is needed because the ranges overlap. With 5 items and index 2, three
    // pointers move up by one.
    if (index < count_)
        std::memmove(itemArray_ + index + 1, itemArray_ + index, static_cast<std::size_t>(count_ - index) * sizeof(void*));
    itemArray_[index] = item;
    ++count_;
}

void TdxFastList::Delete(int index) {
    if (index < 0 || index >= count_) IndexError(index);
    // Lowered first, so count_ - index is the number of items behind the gap: deleting index 1 of
    // 5 leaves count_ 4 and moves 3.
    --count_;
    if (index < count_)
        std::memmove(itemArray_ + index, itemArray_ + index + 1, static_cast<std::size_t>(count_ - index) * sizeof(void*));
}

void* TdxFastList::Get(int index) const {
    if (index < 0 || index >= count_) IndexError(index);
    return itemArray_[index];
}

int TdxFastList::IndexOf(void* item, bool fromEnd) const {
    if (fromEnd) {
        for (int i = count_ - 1; i >= 0; --i)
            if (itemArray_[i] == item) return i;
    } else {
        for (int i = 0; i < count_; ++i)
            if (itemArray_[i] == item) return i;
    }
    return -1;
}

int TdxFastList::Remove(void* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

void* TdxFastList::Extract(void* item) {
    // The search compares pointers, and with duplicates only the first entry goes.
    const int index = IndexOf(item);
    if (index < 0) return nullptr;
    Delete(index);
    return item;
}

void TdxFastList::Clear() {
    // count_ must drop to 0 first, since SetCapacity refuses a capacity below it.
    count_ = 0;
    SetCapacity(0);
}

// ---------------------------------------------------------------------------
// TdxFastObjectList
// ---------------------------------------------------------------------------

TdxFastObjectList::TdxFastObjectList(bool ownsItems, int initialCapacity)
    : TdxFastList(initialCapacity), ownsItems_(ownsItems) {}

// The base's destructor would clear without freeing: clear here first.
TdxFastObjectList::~TdxFastObjectList() { TdxFastObjectList::Clear(); }

void TdxFastObjectList::Clear() {
    // Objects are freed while the array still exists; the base call then releases the array.
    // Without ownership only the array goes.
    if (ownsItems_)
        for (int i = 0; i < Count(); ++i) TObject::Free(static_cast<TObject*>(List()[i]));
    TdxFastList::Clear();
}
