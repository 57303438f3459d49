// The base classes and containers the library's objects are made of:
// interface objects without reference counting, persistents with an owner,
// the free notificator, the doubly linked object list and the fast pointer
// lists. No window, no Win32 call; window thread only.
#pragma once

#include "platform/rtl/classes.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Base classes
// ---------------------------------------------------------------------------

// An object with interfaces whose reference counting does nothing: _AddRef
// and _Release answer -1, and only its owner frees it. QueryInterface
// answers through GetInterface (IInterface here; descendants add theirs).
class TcxIUnknownObject : public TObject, public IInterface {
    AE_CLASS(TcxIUnknownObject, TObject)
public:
    TcxIUnknownObject() = default;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;
};

// A persistent with interfaces and an owner (what GetOwner answers); the
// interfaces' reference counting never frees it.
class TcxInterfacedPersistent : public TInterfacedPersistent {
    AE_CLASS(TcxInterfacedPersistent, TInterfacedPersistent)
    AE_CONSTRUCTORS(TcxInterfacedPersistent, TConstructorArgs<TPersistent*>)
public:
    explicit TcxInterfacedPersistent(TPersistent* owner) : owner_(owner) {}

    TPersistent* Owner() const { return owner_; }
    TPersistent* GetOwner() override { return owner_; }

private:
    TPersistent* owner_;
};

// A persistent with an owner. Assign from an object of this class (or one
// derived from it) is DoAssign; from anything else it is the base's, which
// asks the source and raises the assignment error when neither knows the
// other.
class TcxOwnedPersistent : public TPersistent {
    AE_CLASS(TcxOwnedPersistent, TPersistent)
    AE_CONSTRUCTORS(TcxOwnedPersistent, TConstructorArgs<TPersistent*>)
public:
    explicit TcxOwnedPersistent(TPersistent* owner) : owner_(owner) {}

    void Assign(TPersistent* source) override;
    TPersistent* Owner() const { return owner_; }
    TPersistent* GetOwner() override { return owner_; }

protected:
    // Copies source, an instance of this object's class or of a descendant.
    // Nothing here.
    virtual void DoAssign(TPersistent* source);

private:
    TPersistent* owner_;
};

// Relays the free notifications of the components it watches: OnComponentFreed
// fires with each watched component as it is freed.
class TcxFreeNotificator : public TComponent {
    AE_CLASS(TcxFreeNotificator, TComponent)
public:
    using TComponent::TComponent;

    // Starts and stops watching component; nullptr is ignored.
    void AddSender(TComponent* component);
    void RemoveSender(TComponent* component);

    TNotifyEvent OnComponentFreed;

protected:
    void Notification(TComponent* component, TOperation operation) override;
};

// ---------------------------------------------------------------------------
// Doubly linked object list
// ---------------------------------------------------------------------------

// An element of a TcxDoublyLinkedObjectList.
class TcxDoublyLinkedObject : public TObject {
    AE_CLASS(TcxDoublyLinkedObject, TObject)
public:
    TcxDoublyLinkedObject() = default;

    TcxDoublyLinkedObject* PrevObject = nullptr;
    TcxDoublyLinkedObject* NextObject = nullptr;
};

// A chain of elements it makes and owns, reached from the newest (LastObject)
// backwards. Descendants choose the element class with GetObjectClass.
class TcxDoublyLinkedObjectList : public TObject {
    AE_CLASS(TcxDoublyLinkedObjectList, TObject)
public:
    TcxDoublyLinkedObjectList() = default;
    // Clear.
    ~TcxDoublyLinkedObjectList() override;

    TcxDoublyLinkedObject* LastObject() const { return lastObject_; }

    // A new element of GetObjectClass.
    virtual TcxDoublyLinkedObject* CreateLinkedObject();
    // The class Add makes; TcxDoublyLinkedObject here. It must be a
    // TcxDoublyLinkedObject with a constructor of no arguments.
    virtual TClass GetObjectClass();
    // Makes an element and links it after LastObject; returns it.
    virtual TcxDoublyLinkedObject* Add();
    // Unlinks obj, joining its neighbours (LastObject moves back when obj
    // was last). obj's own links stay as they were; it is not freed.
    virtual void Extract(TcxDoublyLinkedObject* obj);
    // Extract, then frees obj and sets the variable to nullptr.
    virtual void Remove(TcxDoublyLinkedObject*& obj);

    // Frees every element, the newest first.
    void Clear();

private:
    TcxDoublyLinkedObject* lastObject_ = nullptr;
};

// ---------------------------------------------------------------------------
// Fast lists
// ---------------------------------------------------------------------------

// A growable array of pointers, for speed: no notifications and index checks
// only at the public operations. Capacity grows by 16 while it is at most 16,
// by 32 while it is at most 128, then by half. Positions out of range raise
// EListError "List index out of bounds (%d)", capacities below Count or above
// MaxListSize "List capacity out of bounds (%d)"; a refused call changes
// nothing.
class TdxFastList : public TObject {
    AE_CLASS(TdxFastList, TObject)
public:
    explicit TdxFastList(int initialCapacity = 0);
    // Clear.
    ~TdxFastList() override;

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    void SetCapacity(int value);
    // The storage itself: Capacity() slots, the first Count() in use; valid
    // until the capacity changes.
    void** List() const { return itemArray_; }

    // Appends item; its position.
    int Add(void* item);
    // index 0..Count (Count appends).
    void Insert(int index, void* item);
    // Moves the later items down; the slot past the new end keeps its value.
    void Delete(int index);
    void* Get(int index) const;
    void* operator[](int index) const { return Get(index); }
    // The first (or with fromEnd the last) position of item; -1 when absent.
    int IndexOf(void* item, bool fromEnd = false) const;
    // Deletes the first entry of item; its former position or -1.
    int Remove(void* item);
    // Takes the first entry of item out (never frees it); item, or nullptr
    // when absent.
    void* Extract(void* item);
    // Count 0, then capacity 0.
    virtual void Clear();

private:
    void Grow();
    [[noreturn]] static void IndexError(int index);

    int capacity_ = 0;
    int count_ = 0;
    void** itemArray_ = nullptr;
};

// A fast list of objects which, with OwnsItems, frees what is still listed
// when it is cleared (first to last).
class TdxFastObjectList : public TdxFastList {
    AE_CLASS(TdxFastObjectList, TdxFastList)
public:
    explicit TdxFastObjectList(bool ownsItems = true, int initialCapacity = 0);
    ~TdxFastObjectList() override;

    bool OwnsItems() const { return ownsItems_; }
    int Add(TObject* item) { return TdxFastList::Add(item); }
    TObject* GetItem(int index) const { return static_cast<TObject*>(Get(index)); }
    TObject* Extract(TObject* item) { return static_cast<TObject*>(TdxFastList::Extract(item)); }
    void Clear() override;

private:
    bool ownsItems_;
};
