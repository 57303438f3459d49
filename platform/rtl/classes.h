// The object model of the class library: the root class with its class
// references and registry, interfaces queried by GUID, pointer and object
// lists, persistent objects, collections and components.
//
// Objects of these classes are made with new and ended with Free(), which
// runs BeforeDestruction while the whole object still exists and then
// deletes it. Components are owned: an owner frees what it owns.
#pragma once

#include "platform/rtl/sysutils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class TObject;
class TPersistent;
class TComponent;
class TBasicAction;
class TCollection;
class TCollectionItem;
class TFiler;
class TReader;

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------

// A globally unique identifier. TGUID("{F137963E-6165-47F9-A4C7-96BB4EB91AE0}")
// parses the registry form at compile time.
struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::uint8_t D4[8] = {};

    constexpr TGUID() = default;
    template <std::size_t N>
    consteval TGUID(const char (&text)[N]) {
        static_assert(N == 39, "a GUID is written {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
        auto hex = [&](int at, int digits) {
            std::uint32_t v = 0;
            for (int i = at; i < at + digits; ++i) {
                char c = text[i];
                int d = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : throw "not a hexadecimal digit";
                v = v * 16 + static_cast<std::uint32_t>(d);
            }
            return v;
        };
        if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
            text[24] != '-' || text[37] != '}')
            throw "a GUID is written {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
        D1 = hex(1, 8);
        D2 = static_cast<std::uint16_t>(hex(10, 4));
        D3 = static_cast<std::uint16_t>(hex(15, 4));
        D4[0] = static_cast<std::uint8_t>(hex(20, 2));
        D4[1] = static_cast<std::uint8_t>(hex(22, 2));
        for (int i = 0; i < 6; ++i) D4[2 + i] = static_cast<std::uint8_t>(hex(25 + 2 * i, 2));
    }
    friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
};

// The root of the library's own interfaces (not COM's IUnknown: real COM
// objects are made only where the platform takes one). An implementer
// answers QueryInterface for every interface it implements, storing the
// pointer of that interface's type in obj. _AddRef/_Release count
// references; objects whose lifetime is held elsewhere answer -1.
class IInterface {
public:
    static constexpr TGUID IID{"{00000000-0000-0000-C000-000000000046}"};
    virtual bool QueryInterface(const TGUID& iid, void*& obj) = 0;
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;

protected:
    ~IInterface() = default;
};

// Asks instance for the interface I; nullptr when it has none (or instance is
// nullptr). No reference is added.
template <class I>
I* Supports(IInterface* instance) {
    void* obj = nullptr;
    if (instance && instance->QueryInterface(I::IID, obj)) return static_cast<I*>(obj);
    return nullptr;
}
// Asks an object for the interface I through its GetInterface.
template <class I>
I* Supports(TObject* instance);

// ---------------------------------------------------------------------------
// Class references
// ---------------------------------------------------------------------------

// What the library knows of a class: its name, its parent and, where the
// class has one, its virtual constructor. A class reference is a pointer to
// its class's TMetaClass, which every class declared with AE_CLASS has.
// The argument list of a virtual constructor other than the three every
// class reference knows (see AE_CONSTRUCTORS and TMetaClass::New).
template <class... Args>
struct TConstructorArgs {};

class TMetaClass {
public:
    using ObjectFactory = TObject* (*)();
    using ComponentFactory = TComponent* (*)(TComponent* owner);
    using ItemFactory = TCollectionItem* (*)(TCollection* collection);
    // A virtual constructor of another argument list: the typeid of its
    // TConstructorArgs<...> and a TObject* (*)(Args...) stored type-erased.
    struct ShapedFactory {
        const std::type_info* args;
        void (*factory)();
    };

    TMetaClass(const wchar_t* name, const TMetaClass* parent, ObjectFactory newObject,
               ComponentFactory newComponent, ItemFactory newItem,
               std::vector<ShapedFactory> shaped = {});

    const std::wstring& ClassName() const { return name_; }
    const TMetaClass* ClassParent() const { return parent_; }
    // Whether this class is aClass or derives from it.
    bool InheritsFrom(const TMetaClass* aClass) const;

    // The virtual constructors. Each raises EInvalidOperation when the class
    // has no public constructor of that form (abstract classes have none).
    TObject* Create() const;
    TComponent* CreateComponent(TComponent* owner) const;
    TCollectionItem* CreateItem(TCollection* collection) const;
    bool CanCreateComponent() const { return newComponent_ != nullptr; }
    bool CanCreateItem() const { return newItem_ != nullptr; }

    // The virtual constructor of the argument list Args, which the class
    // declared with AE_CONSTRUCTORS: an instance of this very class (not of
    // an ancestor's registration), returned as R, which the class must be or
    // derive from. The argument types are given, not deduced:
    // cls->New<TcxBitmap, int, int>(16, 16). Raises EInvalidOperation naming
    // the class when it declared no constructor of that list or is no R.
    template <class R, class... Args>
    R* New(std::type_identity_t<Args>... args) const;
    // Whether New with the argument list Args would make an instance.
    template <class... Args>
    bool CanNew() const {
        return FindShapedOrNull(typeid(TConstructorArgs<Args...>)) != nullptr;
    }

private:
    void (*FindShaped(const std::type_info& args, const TMetaClass* result) const)();
    void (*FindShapedOrNull(const std::type_info& args) const)();

    std::wstring name_;
    const TMetaClass* parent_;
    ObjectFactory newObject_;
    ComponentFactory newComponent_;
    ItemFactory newItem_;
    std::vector<ShapedFactory> shaped_;
};

using TClass = const TMetaClass*;
using TPersistentClass = TClass;
using TComponentClass = TClass;
using TCollectionItemClass = TClass;

namespace ae_detail {
template <class C>
TMetaClass MakeMetaClass(const wchar_t* name, const TMetaClass* parent);
template <class C, class... Shapes>
struct ShapedConstructors {
    using Owner = C;
};
}

// Declares a class to the library: its class reference StaticClass(), the
// ClassType() of its instances and, from its public constructors, its
// virtual constructors (C(), C(TComponent* owner) for components,
// C(TCollection*) for collection items). Put it first in the class body.
#define AE_CLASS(Class, Base)                                                          \
public:                                                                                \
    static TClass StaticClass() {                                                      \
        static const TMetaClass meta = ae_detail::MakeMetaClass<Class>(L## #Class,      \
                                                                       Base::StaticClass()); \
        return &meta;                                                                  \
    }                                                                                  \
    TClass ClassType() const override { return StaticClass(); }                        \
                                                                                       \
private:

// Gives a class declared with AE_CLASS virtual constructors of further
// argument lists, each a TConstructorArgs<...>, made through its class
// reference with TMetaClass::New. Put it after AE_CLASS. A list the class has
// no public constructor of fails to compile. Descendants do not inherit the
// declaration: each class that is to be made so declares its own.
//   AE_CONSTRUCTORS(TcxBitmap, TConstructorArgs<int, int>)
#define AE_CONSTRUCTORS(Class, ...)                                                    \
public:                                                                                \
    using AeShapedConstructors = ae_detail::ShapedConstructors<Class, __VA_ARGS__>;    \
                                                                                       \
private:

// ---------------------------------------------------------------------------
// TObject
// ---------------------------------------------------------------------------

using TNotifyEvent = std::function<void(TObject* sender)>;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    static TClass StaticClass();
    virtual TClass ClassType() const;
    const std::wstring& ClassName() const { return ClassType()->ClassName(); }
    bool InheritsFrom(TClass aClass) const { return ClassType()->InheritsFrom(aClass); }

    // Called by the virtual constructors after the whole object is built.
    virtual void AfterConstruction() {}
    // Called by Free while the whole object still exists.
    virtual void BeforeDestruction() {}
    // Ends the object: BeforeDestruction, then delete. Free of nullptr does
    // nothing (call it as a static: TObject::Free(p)).
    void Free();
    static void Free(TObject* obj) {
        if (obj) obj->Free();
    }

    // The interface iid of this object, or false. Classes that implement
    // interfaces answer for them and pass every other iid to their base.
    virtual bool GetInterface(const TGUID& iid, void*& obj);
};

// Frees the object and sets the variable to nullptr (first, so that code run
// by the destruction sees it gone).
template <class T>
void FreeAndNil(T*& obj) {
    T* o = obj;
    obj = nullptr;
    TObject::Free(o);
}

// A deleter that ends objects with Free, for std::unique_ptr.
struct TObjectFree {
    void operator()(TObject* obj) const { TObject::Free(obj); }
};
template <class T>
using TObjectPtr = std::unique_ptr<T, TObjectFree>;

template <class I>
I* Supports(TObject* instance) {
    void* obj = nullptr;
    if (instance && instance->GetInterface(I::IID, obj)) return static_cast<I*>(obj);
    return nullptr;
}

// An object whose interfaces are reference-counted: it frees itself when the
// last reference is released. Made with a count of 0; the first holder adds
// the first reference.
class TInterfacedObject : public TObject, public IInterface {
    AE_CLASS(TInterfacedObject, TObject)
public:
    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override;
    int _Release() override;
    int RefCount() const { return refCount_; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

private:
    int refCount_ = 0;
};

// ---------------------------------------------------------------------------
// Class registry
// ---------------------------------------------------------------------------

// Classes registered by name, so that stored data can name the classes it
// holds. Registering a second class under a name taken by another class
// raises EFilerError "A class named %s already exists"; registering the same
// class again does nothing.
// <windows.h> makes RegisterClass a macro for RegisterClassW; under it the
// call reaches the same function through the RegisterClassW overload.
#pragma push_macro("RegisterClass")
#undef RegisterClass
void RegisterClass(TPersistentClass aClass);
inline void RegisterClassW(TPersistentClass aClass) { RegisterClass(aClass); }
#pragma pop_macro("RegisterClass")
void RegisterClasses(std::initializer_list<TPersistentClass> classes);
void UnRegisterClass(TPersistentClass aClass);
void UnRegisterClasses(std::initializer_list<TPersistentClass> classes);
// The registered class of that name (compared without regard to case), or
// nullptr.
TPersistentClass GetClass(const std::wstring& className);
// The same, raising EClassNotFound "Class %s not found" when there is none.
TPersistentClass FindClass(const std::wstring& className);

// Class groups: StartClassGroup(C) opens a group for C; classes registered
// later that derive from a class grouped with C by GroupDescendentsWith join
// that group. Every group is searched by GetClass and FindClass.
void StartClassGroup(TPersistentClass aClass);
void GroupDescendentsWith(TPersistentClass aClass, TPersistentClass groupClass);
// The class that opened the group aClass belongs to; nullptr for the default
// group or an unregistered class.
TPersistentClass ClassGroupOf(TPersistentClass aClass);

// ---------------------------------------------------------------------------
// TList: a list of pointers
// ---------------------------------------------------------------------------

enum TListNotification { lnAdded, lnExtracted, lnDeleted };
using TListSortCompare = std::function<int(void* item1, void* item2)>;

inline constexpr const wchar_t* SListIndexError = L"List index out of bounds (%d)";
inline constexpr const wchar_t* SListCapacityError = L"List capacity out of bounds (%d)";
inline constexpr const wchar_t* SListCountError = L"List count out of bounds (%d)";
// The largest capacity a list accepts.
inline constexpr int MaxListSize = 0x7FFFFFF;

// Positions are 0-based; a position out of range raises EListError with
// SListIndexError. Notify sees every pointer that enters (lnAdded) or
// leaves the list, by Extract (lnExtracted) or otherwise (lnDeleted);
// nullptr entries are not notified.
class TList : public TObject {
    AE_CLASS(TList, TObject)
public:
    TList() = default;
    ~TList() override;

    int Count() const { return count_; }
    // Growing adds nullptr entries; shrinking deletes from the end.
    void SetCount(int value);
    int Capacity() const { return static_cast<int>(items_.size()); }
    // Below Count or above MaxListSize raises SListCapacityError.
    void SetCapacity(int value);
    void* Items(int index) const;
    void SetItems(int index, void* item);
    void* operator[](int index) const { return Items(index); }
    void* First() const { return Items(0); }
    void* Last() const { return Items(count_ - 1); }
    // The storage itself, Count() entries; valid until the list changes.
    void* const* List() const { return items_.data(); }

    // Adds at the end; grows by 4 up to 8 entries, by 16 up to 64, then by a
    // quarter. Returns the new entry's position.
    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    // Deletes the first entry equal to item; its former position or -1.
    int Remove(void* item);
    // Takes the first entry equal to item out (notified lnExtracted, never
    // freed by an owning list); item, or nullptr when absent.
    void* Extract(void* item);
    virtual void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    int IndexOf(void* item) const;
    // Removes every nullptr entry.
    void Pack();
    // Grows as Add would when the list is full.
    TList* Expand();
    // Quick sort by compare (negative: item1 first). Not stable: equal
    // entries may change their order.
    void Sort(const TListSortCompare& compare);
    // Makes this list a copy of source.
    void Assign(const TList& source);

protected:
    virtual void Notify(void* item, TListNotification action);
    virtual void Grow();
    [[noreturn]] static void Error(const wchar_t* message, int data);

private:
    std::vector<void*> items_;  // capacity slots, the first count_ in use
    int count_ = 0;
};

// A list of objects that, with OwnsObjects (the default), frees each object
// deleted from it (not the ones Extract takes out).
class TObjectList : public TList {
    AE_CLASS(TObjectList, TList)
public:
    explicit TObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
    ~TObjectList() override;

    bool OwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool value) { ownsObjects_ = value; }
    TObject* Items(int index) const { return static_cast<TObject*>(TList::Items(index)); }
    void SetItems(int index, TObject* item) { TList::SetItems(index, item); }
    TObject* operator[](int index) const { return Items(index); }
    TObject* First() const { return Items(0); }
    TObject* Last() const { return Items(Count() - 1); }
    int Add(TObject* item) { return TList::Add(item); }
    void Insert(int index, TObject* item) { TList::Insert(index, item); }
    int Remove(TObject* item) { return TList::Remove(item); }
    TObject* Extract(TObject* item) { return static_cast<TObject*>(TList::Extract(item)); }
    int IndexOf(TObject* item) const { return TList::IndexOf(item); }
    // Position of the first object of aClass (or derived from it, unless
    // exact) at or after startAt; -1 when none.
    int FindInstanceOf(TClass aClass, bool exact = true, int startAt = 0) const;

protected:
    void Notify(void* item, TListNotification action) override;

private:
    bool ownsObjects_;
};

// A list of interface references: each entry holds one reference.
class TInterfaceList : public TObject {
    AE_CLASS(TInterfaceList, TObject)
public:
    TInterfaceList() = default;
    ~TInterfaceList() override;

    int Count() const { return static_cast<int>(items_.size()); }
    IInterface* Items(int index) const;
    IInterface* operator[](int index) const { return Items(index); }
    IInterface* First() const { return Items(0); }
    IInterface* Last() const { return Items(Count() - 1); }
    int Add(IInterface* item);
    void Insert(int index, IInterface* item);
    void Delete(int index);
    int Remove(IInterface* item);
    void Clear();
    void Exchange(int index1, int index2);
    int IndexOf(IInterface* item) const;

private:
    std::vector<IInterface*> items_;
};

// ---------------------------------------------------------------------------
// TPersistent
// ---------------------------------------------------------------------------

// An object that can copy itself from another (Assign) and store its
// properties (DefinePublishedProperties, DefineProperties).
class TPersistent : public TObject {
    AE_CLASS(TPersistent, TObject)
public:
    TPersistent() = default;

    // Copies source into this object. The base asks source to AssignTo this
    // object; nullptr or a source that knows neither side raises
    // EConvertError "Cannot assign a <source> to a <dest>".
    virtual void Assign(TPersistent* source);
    // The object that owns this one for naming and storing; nullptr here.
    virtual TPersistent* GetOwner();
    // The published properties, declared to the filer in their stored order
    // (DefineProperty, DefineBinaryProperty, DefineObjectProperty). Nothing
    // here.
    virtual void DefinePublishedProperties(TFiler& filer);
    // The stored properties beyond the published ones. Nothing here.
    virtual void DefineProperties(TFiler& filer);

protected:
    // Copies this object into dest; the base raises the assignment error.
    virtual void AssignTo(TPersistent* dest);
    [[noreturn]] void AssignError(TPersistent* source);
};

// A persistent object with interfaces whose lifetime is held elsewhere: its
// owner frees it. QueryInterface answers through GetInterface (IInterface
// here, and whatever a descendant adds); _AddRef and _Release count nothing
// and answer -1.
class TInterfacedPersistent : public TPersistent, public IInterface {
    AE_CLASS(TInterfacedPersistent, TPersistent)
public:
    TInterfacedPersistent() = default;

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;
};

// ---------------------------------------------------------------------------
// TCollection
// ---------------------------------------------------------------------------

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// An item of a collection. The constructor puts it into its collection (at
// the end, with the next ID); the destructor takes it out. While the base
// constructor runs, the collection's Notify and Update see a TCollectionItem
// that is not yet fully built.
class TCollectionItem : public TPersistent {
    AE_CLASS(TCollectionItem, TPersistent)
public:
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    // Moves the item from its collection into another (nullptr: into none).
    virtual void SetCollection(TCollection* value);
    // Position in the collection; -1 when in none.
    int Index() const;
    // Moves the item to that position (Changed(true) when it moves).
    virtual void SetIndex(int value);
    // Unique in the collection for its lifetime: the collection's count of
    // items ever added when this one was added.
    int ID() const { return id_; }
    // The name shown for the item; the class name here.
    virtual std::wstring GetDisplayName();
    virtual void SetDisplayName(const std::wstring& value);
    std::wstring DisplayName() { return GetDisplayName(); }

    TPersistent* GetOwner() override;

protected:
    // Tells the collection (outside its updates): this item changed, or with
    // allItems the whole collection.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

// An ordered list of items of one class, which it owns. Update (the item, or
// nullptr for the whole collection) is told after each change, once per
// BeginUpdate/EndUpdate bracket; Notify is told as items enter and leave.
class TCollection : public TPersistent {
    AE_CLASS(TCollection, TPersistent)
public:
    explicit TCollection(TCollectionItemClass itemClass);
    ~TCollection() override;

    TCollectionItemClass ItemClass() const { return itemClass_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
    TCollectionItem* Items(int index) const;
    // Assigns value to the item at index.
    void SetItems(int index, TCollectionItem* value);
    TCollectionItem* operator[](int index) const { return Items(index); }

    // A new item of ItemClass at the end.
    TCollectionItem* Add();
    // A new item of ItemClass at index.
    TCollectionItem* Insert(int index);
    // Frees the item at index (notified cnDeleting first).
    void Delete(int index);
    // Frees every item, inside an update bracket.
    void Clear();
    TCollectionItem* FindItemID(int id) const;
    void Exchange(int index1, int index2);

    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    int NextID() const { return nextID_; }

    // Copies the items of another collection: Clear, then Add and Assign for
    // each item, inside an update bracket.
    void Assign(TPersistent* source) override;

protected:
    // Runs Update(nullptr) outside update brackets.
    void Changed();
    // After a change of item (nullptr: of the whole collection). Nothing here.
    virtual void Update(TCollectionItem* item);
    virtual void Notify(TCollectionItem* item, TCollectionNotification action);

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    void MoveItem(int curIndex, int newIndex);

    TCollectionItemClass itemClass_;
    std::vector<TCollectionItem*> items_;
    int updateCount_ = 0;
    int nextID_ = 0;
};

// A collection with an owner (what GetOwner answers).
class TOwnedCollection : public TCollection {
    AE_CLASS(TOwnedCollection, TCollection)
public:
    TOwnedCollection(TPersistent* owner, TCollectionItemClass itemClass)
        : TCollection(itemClass), owner_(owner) {}
    TPersistent* GetOwner() override { return owner_; }

private:
    TPersistent* owner_;
};

// An owned collection of Item objects whose owner is an Owner: Add, Items
// and the owner typed. A collection class derives from it and declares
// itself with AE_CLASS(Class, TOwnedCollection).
template <class Item, class Owner>
class TOwnedCollectionOf : public TOwnedCollection {
public:
    explicit TOwnedCollectionOf(Owner* owner) : TOwnedCollection(owner, Item::StaticClass()) {}
    Item* Add() { return static_cast<Item*>(TCollection::Add()); }
    Item* Items(int index) const { return static_cast<Item*>(TCollection::Items(index)); }
    Item* operator[](int index) const { return Items(index); }

protected:
    Owner* OwnerOf() { return static_cast<Owner*>(GetOwner()); }
};

// ---------------------------------------------------------------------------
// TComponent
// ---------------------------------------------------------------------------

enum TComponentStateFlag : std::uint32_t {
    csLoading = 1u << 0,          // being built (read from stored data or inside a loading bracket)
    csReading = 1u << 1,          // its properties are being read
    csWriting = 1u << 2,          // its properties are being written
    csDestroying = 1u << 3,       // being freed
    csDesigning = 1u << 4,        // in a form designer (never set in this program)
    csAncestor = 1u << 5,         // part of an inherited design
    csUpdating = 1u << 6,         // between Updating and Updated
    csFixups = 1u << 7,           // references to other components are being resolved
    csFreeNotification = 1u << 8, // has asked for or given free notifications
    csInline = 1u << 9,           // an inline frame
};
using TComponentState = std::uint32_t;

enum TOperation { opInsert, opRemove };

using TGetChildProc = std::function<void(TComponent* child)>;

// A component with an owner, which frees it, and a name unique among the
// components of its owner.
//
// Notification(c, op) tells a component that c entered or is leaving its
// owner or, for free notifications, that c is being freed. The base passes
// a removal on to the components it owns, so every sibling of a freed
// component hears of it.
class TComponent : public TPersistent {
    AE_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* owner);
    // Destroying, then opRemove to every component that asked for a free
    // notification, then frees the owned components (the last first) and
    // leaves the owner.
    ~TComponent() override;

    // Construction and destruction
    void BeforeDestruction() override;
    // Marks this component and the ones it owns csDestroying.
    void Destroying();
    void DestroyComponents();

    // Owner and owned components
    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    // Position in the owner's list; -1 without owner.
    int ComponentIndex() const;
    void SetComponentIndex(int value);
    // Takes ownership of component (which leaves its former owner). Raises
    // EComponentError when its name is taken here.
    void InsertComponent(TComponent* component);
    // Gives up ownership of component (which is not freed).
    void RemoveComponent(TComponent* component);
    // The owned component of that name (without regard to case), or nullptr.
    TComponent* FindComponent(const std::wstring& name) const;

    // Name, tag, design information
    const std::wstring& Name() const { return name_; }
    // Renames the component. A name that is not an identifier raises
    // EComponentError "'%s' is not a valid component name"; a name taken
    // by another component of the same owner raises "A component named %s
    // already exists". The empty name is always allowed.
    virtual void SetName(const std::wstring& newName);
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t value) { tag_ = value; }
    // The designer's position of a non-visual component: left in the low
    // 16 bits, top in the high 16 bits.
    std::int32_t DesignInfo() const { return designInfo_; }
    void SetDesignInfo(std::int32_t value) { designInfo_ = value; }

    // State
    TComponentState ComponentState() const { return state_; }
    bool HasState(TComponentState flags) const { return (state_ & flags) != 0; }
    // Raises csUpdating / clears it.
    virtual void Updating();
    virtual void Updated();

    // Free notifications: this component is told (Notification with
    // opRemove) when component is freed, and component when this one is.
    // Components of the same owner already hear of each other.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Parent component (for storing children under a parent)
    virtual bool HasParent();
    virtual TComponent* GetParentComponent();
    virtual void SetParentComponent(TComponent* value);
    // Hands the components stored as children of this one, for root, to proc.
    virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
    virtual void SetChildOrder(TComponent* child, int order);

    // Reads this component's stored properties (and children) from reader.
    virtual void ReadState(TReader& reader);

    TPersistent* GetOwner() override { return owner_; }

    // Offers action to the component (a form offers the application's
    // THintAction to its controls this way); true when the component took
    // it. Nothing takes it here.
    virtual bool ExecuteAction(TBasicAction* /*action*/) { return false; }

    // Tells this component that component entered (opInsert) or is leaving
    // (opRemove) its owner, or is being freed. Overrides call the base,
    // which ends free notifications with a removed component and passes the
    // news on to the components this one owns.
    virtual void Notification(TComponent* component, TOperation operation);

    // Used by the reader and the loading bracket.
    void SetComponentState(TComponentState flags) { state_ |= flags; }
    void ClearComponentState(TComponentState flags) { state_ &= ~flags; }

protected:
    // After loading: clears csLoading. Overrides call the base first.
    virtual void Loaded();
    virtual void ValidateRename(TComponent* component, const std::wstring& curName,
                                const std::wstring& newName);
    virtual void ValidateInsert(TComponent* component);
    // Stores the new name without checks.
    void ChangeName(const std::wstring& newName) { name_ = newName; }

private:
    friend class TLoadingBracket;
    friend class TReader;
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void RemoveNotification(TComponent* component);
    void NotifyRemoval(TComponent* component);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::wstring name_;
    std::intptr_t tag_ = 0;
    std::int32_t designInfo_ = 0;
    TComponentState state_ = 0;
};

// A list of components that drops a component when it is freed elsewhere.
// With OwnsObjects (the default) it frees the components deleted from it.
class TComponentList : public TObjectList {
    AE_CLASS(TComponentList, TObjectList)
public:
    explicit TComponentList(bool ownsObjects = true);
    ~TComponentList() override;

    TComponent* Items(int index) const { return static_cast<TComponent*>(TList::Items(index)); }
    void SetItems(int index, TComponent* item) { TList::SetItems(index, item); }
    TComponent* operator[](int index) const { return Items(index); }
    TComponent* First() const { return Items(0); }
    TComponent* Last() const { return Items(Count() - 1); }
    int Add(TComponent* item) { return TList::Add(item); }
    void Insert(int index, TComponent* item) { TList::Insert(index, item); }
    int Remove(TComponent* item) { return TList::Remove(item); }
    TComponent* Extract(TComponent* item) { return static_cast<TComponent*>(TList::Extract(item)); }
    int IndexOf(TComponent* item) const { return TList::IndexOf(item); }

protected:
    void Notify(void* item, TListNotification action) override;

private:
    class TNexus;
    TNexus* nexus_;
};

// A form or designed component built in code, bracketed as the reader
// brackets a stored design: the root and every component it (or a loading
// component it owns) comes to own while the bracket is open are csLoading;
// Finish clears it and runs Loaded on each, the root first, then the others
// in the order they were made. A bracket left without Finish (an exception
// while building) clears the loading state without running Loaded.
class TLoadingBracket {
public:
    explicit TLoadingBracket(TComponent* root);
    ~TLoadingBracket();
    TLoadingBracket(const TLoadingBracket&) = delete;
    TLoadingBracket& operator=(const TLoadingBracket&) = delete;

    void Finish();

private:
    friend class TComponent;
    void Forget(TComponent* component);

    std::vector<TComponent*> loaded_;
    TLoadingBracket* outer_;
    bool finished_ = false;
};

// The global lookup of top-level components (forms) by name: each registered
// finder is asked in turn; the first non-null answer wins.
using TFindGlobalComponent = TComponent* (*)(const std::wstring& name);
void RegisterFindGlobalComponentProc(TFindGlobalComponent proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent proc);
TComponent* FindGlobalComponent(const std::wstring& name);

// Whether text is an identifier: a letter or "_", then letters, digits or "_".
bool IsValidIdent(const std::wstring& text);

// ---------------------------------------------------------------------------
// Virtual constructors of AE_CLASS
// ---------------------------------------------------------------------------

template <class R, class... Args>
R* TMetaClass::New(std::type_identity_t<Args>... args) const {
    auto factory = reinterpret_cast<TObject* (*)(Args...)>(
        FindShaped(typeid(TConstructorArgs<Args...>), R::StaticClass()));
    // An object whose AfterConstruction raises is destroyed before the
    // error goes on: the caller never receives it to free.
    std::unique_ptr<TObject> obj(factory(std::forward<Args>(args)...));
    obj->AfterConstruction();
    return static_cast<R*>(obj.release());
}

namespace ae_detail {
template <class C, class... Args>
TMetaClass::ShapedFactory MakeShapedFactory(TConstructorArgs<Args...>*) {
    static_assert(!std::is_abstract_v<C>, "an abstract class has no virtual constructor");
    static_assert(std::is_constructible_v<C, Args...>,
                  "the class has no public constructor of this argument list");
    TObject* (*factory)(Args...) = [](Args... args) -> TObject* {
        return new C(std::forward<Args>(args)...);
    };
    return {&typeid(TConstructorArgs<Args...>), reinterpret_cast<void (*)()>(factory)};
}

template <class C, class... Shapes>
std::vector<TMetaClass::ShapedFactory> MakeShapedFactories(ShapedConstructors<C, Shapes...>*) {
    return {MakeShapedFactory<C>(static_cast<Shapes*>(nullptr))...};
}

// The further virtual constructors C declared itself (an inherited
// AE_CONSTRUCTORS names another owner and is ignored).
template <class C>
std::vector<TMetaClass::ShapedFactory> ShapedFactories() {
    if constexpr (requires { typename C::AeShapedConstructors; }) {
        using Declared = typename C::AeShapedConstructors;
        if constexpr (std::is_same_v<typename Declared::Owner, C>)
            return MakeShapedFactories(static_cast<Declared*>(nullptr));
    }
    return {};
}

template <class C>
TMetaClass MakeMetaClass(const wchar_t* name, const TMetaClass* parent) {
    TMetaClass::ObjectFactory newObject = nullptr;
    TMetaClass::ComponentFactory newComponent = nullptr;
    TMetaClass::ItemFactory newItem = nullptr;
    if constexpr (!std::is_abstract_v<C>) {
        if constexpr (std::is_base_of_v<TComponent, C> && std::is_constructible_v<C, TComponent*>)
            newComponent = [](TComponent* owner) -> TComponent* { return new C(owner); };
        else if constexpr (std::is_base_of_v<TCollectionItem, C> &&
                           std::is_constructible_v<C, TCollection*>)
            newItem = [](TCollection* collection) -> TCollectionItem* { return new C(collection); };
        else if constexpr (std::is_default_constructible_v<C>)
            newObject = []() -> TObject* { return new C(); };
    }
    return TMetaClass(name, parent, newObject, newComponent, newItem, ShapedFactories<C>());
}
}  // namespace ae_detail
