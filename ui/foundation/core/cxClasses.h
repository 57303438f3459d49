// The class unit of the control library: small shared services (an owning
// object list, weak object links, ordered class registries, comparable
// multicast event handlers, the proportional width splitter, the store of
// dialog positions, unique component names and a few routines) and the base
// classes of its non-visual components and their collections. Nothing here
// draws. Window thread only.
#pragma once

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TReader;

// ---------------------------------------------------------------------------
// Object list
// ---------------------------------------------------------------------------

// A pointer list of objects that, with OwnsObjects, frees them when it is
// cleared (or freed). Deleting an entry never frees its object: that is
// DeleteAndFree.
class TcxObjectList : public TList {
    AE_CLASS(TcxObjectList, TList)
public:
    explicit TcxObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
    ~TcxObjectList() override;

    bool OwnsObjects() const { return ownsObjects_; }
    TObject* GetItem(int index) const { return static_cast<TObject*>(Items(index)); }
    // Frees every object first when OwnsObjects, then empties the list.
    void Clear() override;
    // Frees the object at index and deletes its entry.
    void DeleteAndFree(int index);
    // Frees object and deletes its entry: its former index, or -1 (nothing
    // freed) when it is not listed.
    int RemoveAndFree(TObject* object);

private:
    bool ownsObjects_;
};

// ---------------------------------------------------------------------------
// Weak links
// ---------------------------------------------------------------------------

// A weak reference: Target is the object until ClearObjectLinks(object) runs
// (destructors of components, controls, popups and bars call it), nil after.
class TcxObjectLink : public TObject {
    AE_CLASS(TcxObjectLink, TObject)
public:
    explicit TcxObjectLink(TObject* target) : Target(target) {}
    TObject* Target;
};

// The live links. It exists exactly while at least one link made by
// AddObjectLink has not been released.
class TcxObjectLinkController : public TObject {
    AE_CLASS(TcxObjectLinkController, TObject)
public:
    TcxObjectLinkController() = default;
    ~TcxObjectLinkController() override;

    TcxObjectLink* AddLink(TObject* object);
    void RemoveLink(TcxObjectLink* link);
    void ClearLinks(TObject* object);

private:
    TdxFastList links_;
};

// A new link to object (nil for nil); the caller releases it with
// RemoveObjectLink.
TcxObjectLink* AddObjectLink(TObject* object);
// Releases a link (nil: nothing), whether or not its target is gone.
void RemoveObjectLink(TcxObjectLink* link);
// Every link to object reads nil from now on.
void ClearObjectLinks(TObject* object);

// A weak link held for one scope, for code that runs user code (events,
// handlers) and must stop when that freed the object: Alive is false once
// the object is destroyed.
class TcxObjectLife {
public:
    explicit TcxObjectLife(TObject* object) : link_(AddObjectLink(object)) {}
    ~TcxObjectLife() { RemoveObjectLink(link_); }
    TcxObjectLife(const TcxObjectLife&) = delete;
    TcxObjectLife& operator=(const TcxObjectLife&) = delete;
    bool Alive() const { return link_ && link_->Target != nullptr; }

private:
    TcxObjectLink* link_;
};
// The controller, or nullptr while no link lives.
TcxObjectLinkController* ObjectLinkController();

// ---------------------------------------------------------------------------
// Event handlers that compare
// ---------------------------------------------------------------------------

// What a handler of a TcxEventHandlerCollection receives besides the sender:
// the arguments the caller of CallHandlers and its listeners agree on.
using TcxEventArgs = const void*;

// Identifies one member function (Code) of the handlers; one per member.
struct TcxEventHandlerCode {
    void (*Invoke)(void* data, TObject* sender, TcxEventArgs args);
};

namespace cx_detail {
template <class T, void (T::*Method)(TObject*, TcxEventArgs)>
inline constexpr TcxEventHandlerCode HandlerCode{[](void* data, TObject* sender, TcxEventArgs args) {
    (static_cast<T*>(data)->*Method)(sender, args);
}};
}  // namespace cx_detail

// A member function of an object, as a value that compares: two handlers
// are equal when both the member (Code) and the object (Data) are.
//   TcxEventHandler::Of<&TListener::Changed>(listener)
struct TcxEventHandler {
    const TcxEventHandlerCode* Code = nullptr;
    void* Data = nullptr;

    template <auto Method, class T>
    static TcxEventHandler Of(T* object) {
        return {&cx_detail::HandlerCode<T, Method>, object};
    }
    bool Assigned() const { return Code != nullptr; }
    void operator()(TObject* sender, TcxEventArgs args) const { Code->Invoke(Data, sender, args); }
};

bool EventHandlersEqual(const TcxEventHandler& a, const TcxEventHandler& b);

// Handlers in registration order, each at most once.
class TcxEventHandlerCollection : public TObject {
    AE_CLASS(TcxEventHandlerCollection, TObject)
public:
    TcxEventHandlerCollection() = default;

    int Count() const { return static_cast<int>(handlers_.size()); }
    // Appends handler unless an equal one is registered.
    void Add(const TcxEventHandler& handler);
    // Deletes the equal handler; nothing when there is none.
    void Remove(const TcxEventHandler& handler);
    // Deletes the entry at index; an index out of range is ignored.
    void Delete(int index);
    int IndexOf(const TcxEventHandler& handler) const;
    // Calls the handlers in registration order. A handler removed by an
    // earlier one in the same pass is not called; one added during the pass
    // is first called in the next pass; every handler that stays registered
    // is called exactly once.
    void CallHandlers(TObject* sender, TcxEventArgs args);

private:
    std::vector<TcxEventHandler> handlers_;
};

// ---------------------------------------------------------------------------
// Class registries
// ---------------------------------------------------------------------------

class TcxRegisteredClassListItemData : public TObject {
    AE_CLASS(TcxRegisteredClassListItemData, TObject)
public:
    TcxRegisteredClassListItemData(TClass itemClass, TClass registeredClass)
        : ItemClass(itemClass), RegisteredClass(registeredClass) {}
    TClass ItemClass;
    TClass RegisteredClass;
};

// Maps item classes to registered classes by inheritance: an item class
// finds the entry of the most specific registered ancestor (or itself),
// because more specific item classes always stand after their ancestors.
class TcxRegisteredClassList : public TObject {
    AE_CLASS(TcxRegisteredClassList, TObject)
public:
    TcxRegisteredClassList() = default;
    ~TcxRegisteredClassList() override;

    int Count() const { return list_.Count(); }
    TcxRegisteredClassListItemData* Items(int index) const {
        return static_cast<TcxRegisteredClassListItemData*>(list_.Get(index));
    }
    // Scans from the last entry: true with the index of the first entry
    // whose item class is itemClass or an ancestor of it. Entries whose item
    // class descends from itemClass set index on the way, so on false index
    // is the lowest such entry (the caller presets -1).
    virtual bool Find(TClass itemClass, int& index);
    // The registered class of the entry Find gives, or nullptr.
    TClass FindClass(TClass itemClass);
    // Inserts the pair after the entry Find matches, else before the lowest
    // descendant entry, else at the end.
    virtual void Register(TClass itemClass, TClass registeredClass);
    // Removes every entry of exactly that pair.
    virtual void Unregister(TClass itemClass, TClass registeredClass);
    void Clear();

private:
    TdxFastList list_;
};

class TcxRegisteredClasses;

// The string list of a TcxRegisteredClasses: descriptions with their
// classes as objects. Sorting it sorts through its owner.
class TcxRegisteredClassesStringList : public TStringList {
    AE_CLASS(TcxRegisteredClassesStringList, TStringList)
public:
    explicit TcxRegisteredClassesStringList(TcxRegisteredClasses* owner) : owner_(owner) {}
    void Sort() override;

private:
    TcxRegisteredClasses* owner_;
};

// Classes with descriptions ("Text|hint": the text before "|" describes),
// each class once.
class TcxRegisteredClasses : public TObject {
    AE_CLASS(TcxRegisteredClasses, TObject)
public:
    explicit TcxRegisteredClasses(bool registerWithLibrary = false);

    bool RegisterWithLibrary() const { return registerWithLibrary_; }
    bool SortOnRegister() const { return sortOnRegister_; }
    void SetSortOnRegister(bool value) { sortOnRegister_ = value; }

    int GetCount() const { return items_.Count(); }
    TClass GetItem(int index) const;
    int IndexOf(TClass aClass) const;
    // The description's text before the first "|".
    std::wstring DescriptionAt(int index) const;
    // The first class whose class name is name, case-sensitive; nullptr.
    TClass FindByClassName(const std::wstring& name) const;

    // Ignored for a class already present; sorts when SortOnRegister and,
    // with RegisterWithLibrary, registers the class with the class library.
    void Register(TClass aClass, const std::wstring& description);
    void Unregister(TClass aClass);
    void Clear() { items_.Clear(); }

    // AnsiCompareText of the two descriptions.
    virtual int CompareItems(int index1, int index2);
    virtual void Sort();

private:
    TcxRegisteredClassesStringList items_{this};
    bool registerWithLibrary_;
    bool sortOnRegister_ = false;
};

// A string list whose Sort, with OnCompare assigned, is the class library's
// custom sort through OnCompare (quick sort: equal entries may swap).
class TcxStringList : public TStringList {
    AE_CLASS(TcxStringList, TStringList)
public:
    TcxStringList() = default;
    void Sort() override;
    TStringListSortCompare OnCompare;
};

// ---------------------------------------------------------------------------
// Proportional widths
// ---------------------------------------------------------------------------

class TcxAutoWidthItem : public TObject {
    AE_CLASS(TcxAutoWidthItem, TObject)
public:
    TcxAutoWidthItem() = default;
    int MinimumWidth = 0;
    int DesiredWidth = 0;
    bool IsFixed = false;
    int ComputedWidth = -1;  // -1 until calculated
};

// Shares WidthToShare among its items in proportion to their desired widths:
// fixed items keep theirs, no item gets less than its minimum, and the
// shares of one pass add up exactly to what is shared.
class TcxAutoWidthObject : public TObject {
    AE_CLASS(TcxAutoWidthObject, TObject)
public:
    explicit TcxAutoWidthObject(int capacity = 0);
    ~TcxAutoWidthObject() override;

    int WidthToShare = 0;
    TcxAutoWidthItem* AppendItem();
    void Clear();
    int GetCount() const { return items_.Count(); }
    TcxAutoWidthItem* GetItem(int index) const { return static_cast<TcxAutoWidthItem*>(items_.Items(index)); }
    int GetTotalWidth() const;
    // Sets every item's ComputedWidth; an item left without a share (when
    // nothing remains to share) gets its minimum, at least 0.
    void Calculate();

private:
    TList items_;
};

// ---------------------------------------------------------------------------
// Dialog metrics
// ---------------------------------------------------------------------------

// A dialog that keeps a block of its own data with its position.
class IcxDialogMetricsInfoData : public IInterface {
public:
    static constexpr TGUID IID{"{DBFB3040-4677-4C9D-913C-45A1EE41E35A}"};
    virtual const void* GetInfoData() = 0;
    virtual int GetInfoDataSize() = 0;
    virtual void SetInfoData(const void* data) = 0;

protected:
    ~IcxDialogMetricsInfoData() = default;
};

// The position, client size and state of one dialog class, with its data.
class TcxDialogMetricsInfo : public TObject {
    AE_CLASS(TcxDialogMetricsInfo, TObject)
public:
    explicit TcxDialogMetricsInfo(TCustomForm* form);
    // Takes the form's current metrics (and its data block, when it has one).
    void Store(TCustomForm* form);
    // Puts the metrics back on the form.
    void Restore(TCustomForm* form);

    int ClientHeight = 0;
    int ClientWidth = 0;
    std::vector<unsigned char> ExtraData;  // empty: none
    TClass FormClass = nullptr;
    int Left = 0;
    int Top = 0;
    bool Maximized = false;
};

// Where each dialog class was last closed, for the process's lifetime.
class TcxDialogsMetricsStore : public TObject {
    AE_CLASS(TcxDialogsMetricsStore, TObject)
public:
    TcxDialogsMetricsStore() = default;

    // A known dialog class reopens where it was (Position poDesigned); an
    // unknown one gets InitialPosition and an entry of its current metrics.
    void InitDialog(TCustomForm* form);
    // Updates the entry of the form's class, when there is one.
    void StoreMetrics(TCustomForm* form);
    TPosition InitialPosition() const { return initialPosition_; }
    void SetInitialPosition(TPosition value) { initialPosition_ = value; }

private:
    TcxDialogMetricsInfo* FindMetrics(TCustomForm* form) const;
    TcxObjectList metrics_{true};
    TPosition initialPosition_ = poMainFormCenter;
};

// The single store, made on first request; nullptr once the unit has ended.
TcxDialogsMetricsStore* cxDialogsMetricsStore();

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

// A name for component no component under root has: the parent's name
// (when parent is given), then baseName reduced to letters, digits and "_"
// (or, when that is empty or starts with a digit, the class name without
// classPrefix or its leading "T" in front of it), then a counter from
// number (number < 0: 0 with a base name, 1 without), omitted while 0.
// root nullptr: the topmost owner of component.
void GenerateUniqueComponentName(TComponent* root, TComponent* parent, TComponent* component,
                                 std::wstring& name, int number = -1, const std::wstring& baseName = L"",
                                 const std::wstring& classPrefix = L"");
std::wstring GetResString(const TResStringRec& resString);
// The window's class name (up to 256 characters); empty when that fails.
std::wstring GetWindowClassName(HWND wnd);
// The length in UTF-16 units of the character at the 1-based position: 2
// for a surrogate pair, 0 past the end.
int CharLengthAt(const std::wstring& text, int position);
std::wstring TextBeforeBar(const std::wstring& text);
inline void CallNotifyHandler(const TNotifyEvent& handler, TObject* sender) {
    if (handler) handler(sender);
}
// Calls a copy of handler (when set): a handler that frees the object
// holding it, and with it the handler itself, still runs to its end.
template <class Handler, class... Args>
void CallHandlerCopy(const Handler& handler, Args&&... args) {
    const Handler copy = handler;
    if (copy) copy(std::forward<Args>(args)...);
}
inline TSize BuildSize(int cx, int cy) { return TSize{cx, cy}; }
// The floor of (bound1 + bound2) / 2.
int RangeMidpoint(int bound1, int bound2);
LRESULT SendMessageWithPointer(HWND wnd, UINT msg, WPARAM wParam, const void* pointer);

// ---------------------------------------------------------------------------
// Components and collections
// ---------------------------------------------------------------------------

enum TcxCollectionAction { caItemAdded, caItemChanged, caItemRemoving, caItemRemoved, caItemDeleted };
enum TcxAlignmentVert { vaTop, vaBottom, vaCenter };
// vaTop or vaBottom.
using TcxTopBottom = TcxAlignmentVert;
using TdxSkinName = std::wstring;

class TcxCustomComponent : public TComponent {
    AE_CLASS(TcxCustomComponent, TComponent)
public:
    explicit TcxCustomComponent(TComponent* owner) : TComponent(owner) {}
};

// A component whose destruction clears every weak link to it, and that
// shows designers up to three components it depends on.
class TcxComponent : public TcxCustomComponent {
    AE_CLASS(TcxComponent, TcxCustomComponent)
public:
    explicit TcxComponent(TComponent* owner) : TcxCustomComponent(owner) {}
    ~TcxComponent() override;

    void BeforeDestruction() override;
    TComponent* FakeComponentLink1() const { return fakeLinks_[0]; }
    TComponent* FakeComponentLink2() const { return fakeLinks_[1]; }
    TComponent* FakeComponentLink3() const { return fakeLinks_[2]; }

protected:
    void Loaded() override;
    // Designers only: the first three components of CollectFakeComponentLinks.
    void RefreshFakeLinks();
    // The components to link; nothing here.
    virtual void CollectFakeComponentLinks(TComponentList* /*list*/) {}

private:
    TComponent* fakeLinks_[3] = {};
};

// Stores the screen DPI it was made at ("PixelsPerInch", always written)
// and, loaded at another DPI while Scalable, rescales to the screen's.
class TcxScalableComponent : public TcxComponent {
    AE_CLASS(TcxScalableComponent, TcxComponent)
public:
    explicit TcxScalableComponent(TComponent* owner);

    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
    bool Scalable() const { return scalable_; }
    void SetScalable(bool value) { scalable_ = value; }
    void DefineProperties(TFiler& filer) override;

protected:
    void Loaded() override;
    // Scales by m / d; nothing here.
    virtual void ChangeScale(int /*m*/, int /*d*/) {}

private:
    int pixelsPerInch_;
    bool scalable_ = true;
};

// A collection item whose reference counting goes to its collection's.
class TcxInterfacedCollectionItem : public TCollectionItem, public IInterface {
    AE_CLASS(TcxInterfacedCollectionItem, TCollectionItem)
public:
    explicit TcxInterfacedCollectionItem(TCollection* collection) : TCollectionItem(collection) {}

    void AfterConstruction() override;
    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override;
    int _Release() override;
    bool GetInterface(const TGUID& iid, void*& obj) override;
    IInterface* CollectionUnknown() const { return collectionUnknown_; }

private:
    IInterface* collectionUnknown_ = nullptr;
};

class TcxOwnedInterfacedCollection;
using TcxCollectionItemsChangedEvent = std::function<void(TObject* sender, TCollectionItem* item)>;
using TcxCollectionCompareItemsEvent =
    std::function<int(TcxOwnedInterfacedCollection* sender, TCollectionItem* item1, TCollectionItem* item2)>;

// An owned collection that reports each change (OnItemsChanged) and, with
// KeepSorted, sorts itself when the whole collection changed.
class TcxOwnedInterfacedCollection : public TOwnedCollection, public IInterface {
    AE_CLASS(TcxOwnedInterfacedCollection, TOwnedCollection)
public:
    TcxOwnedInterfacedCollection(TPersistent* owner, TCollectionItemClass itemClass)
        : TOwnedCollection(owner, itemClass) {}
    ~TcxOwnedInterfacedCollection() override;

    bool KeepSorted() const { return keepSorted_; }
    void SetKeepSorted(bool value) { keepSorted_ = value; }
    // Puts the items in the order OnCompareItems (else CompareItems) gives;
    // nothing inside an update bracket or a running sort.
    void Sort();

    bool QueryInterface(const TGUID& iid, void*& obj) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TcxCollectionItemsChangedEvent OnItemsChanged;
    TcxCollectionCompareItemsEvent OnCompareItems;

protected:
    // The order of the indexes: the present order.
    virtual int CompareItems(TCollectionItem* item1, TCollectionItem* item2);
    void Update(TCollectionItem* item) override;

private:
    bool destroying_ = false;
    bool updating_ = false;
    bool sorting_ = false;
    bool keepSorted_ = false;
};

class TcxComponentCollection;

// A component that is an item of a TcxComponentCollection of its parent
// component; it is stored as a child of that parent.
class TcxComponentCollectionItem : public TComponent {
    AE_CLASS(TcxComponentCollectionItem, TComponent)
public:
    explicit TcxComponentCollectionItem(TComponent* owner) : TComponent(owner) {}
    ~TcxComponentCollectionItem() override;

    void BeforeDestruction() override;
    TcxComponentCollection* Collection() const { return owningCollection_; }
    int ItemID() const { return itemID_; }
    int GetIndex() const;

    // The collection of parent that items of this class join.
    virtual TcxComponentCollection* GetCollectionFromParent(TComponent* parent) = 0;
    virtual std::wstring GetItemDisplayName() { return Name(); }
    // Leaves its collection and joins collection (nullptr: none).
    virtual void MoveToCollection(TcxComponentCollection* collection);
    virtual void SetIndex(int index);

    TComponent* GetParentComponent() override;
    bool HasParent() override;
    void SetParentComponent(TComponent* parent) override;

protected:
    // Tells the collection this item (or with allItems all) changed.
    void Changed(bool allItems);

private:
    friend class TcxComponentCollection;
    TcxComponentCollection* owningCollection_ = nullptr;
    int itemID_ = 0;
};

using TcxComponentCollectionChangeEvent =
    std::function<void(TObject* sender, TcxComponentCollectionItem* item, TcxCollectionAction action)>;

// The items of a parent component, reported once per update bracket.
class TcxComponentCollection : public TPersistent {
    AE_CLASS(TcxComponentCollection, TPersistent)
    AE_CONSTRUCTORS(TcxComponentCollection, TConstructorArgs<TComponent*, TClass>)
public:
    TcxComponentCollection(TComponent* parentComponent, TClass itemClass);
    ~TcxComponentCollection() override;

    TComponent* ParentComponent() const { return parentOfItems_; }
    TClass ItemClass() const { return classOfItems_; }
    int Count() const { return itemList_.Count(); }
    // Raises the list's index error outside 0..Count-1.
    TcxComponentCollectionItem* GetItem(int index) const {
        return static_cast<TcxComponentCollectionItem*>(itemList_.Items(index));
    }
    int IndexOf(TcxComponentCollectionItem* item) const { return itemList_.IndexOf(item); }

    // A new item owned by the parent component's owner, named uniquely.
    TcxComponentCollectionItem* Add();
    // Frees every item; one caItemChanged report at the end.
    void Clear();
    virtual void BeginUpdate() { ++lockLevel_; }
    virtual void EndUpdate(bool forceUpdate = true);
    // Copies the items of another component collection.
    void Assign(TPersistent* source) override;
    // Reads items stored in the class library's collection-list form into
    // the present items, in order, adding items as needed.
    void ReadCollection(TReader& reader);
    TPersistent* GetOwner() override { return parentOfItems_; }

    TcxComponentCollectionChangeEvent OnItemsChanged;

protected:
    virtual TControl* GetParentControl() { return nullptr; }
    virtual std::wstring GetItemClassPrefix() { return L""; }
    virtual std::wstring GetItemBaseName() { return L""; }
    virtual void Notify(TcxComponentCollectionItem* /*item*/, TcxCollectionAction /*action*/) {}
    virtual void SetItemName(TcxComponentCollectionItem* item);
    virtual void Update(TcxComponentCollectionItem* item, TcxCollectionAction action);
    void Changed(TcxComponentCollectionItem* item = nullptr, TcxCollectionAction action = caItemChanged);

private:
    friend class TcxComponentCollectionItem;
    void InsertItem(TcxComponentCollectionItem* item);
    void RemoveItem(TcxComponentCollectionItem* item);
    void MoveItem(TcxComponentCollectionItem* item, int index);

    TComponent* parentOfItems_;
    TClass classOfItems_;
    TList itemList_;
    int idCounter_ = 0;
    int lockLevel_ = 0;
};

using TcxComponentListNotifyEvent =
    std::function<void(TObject* sender, TComponent* component, TListNotification action)>;
using TcxComponentListChangeEvent =
    std::function<void(TObject* sender, TComponent* component, TcxCollectionAction action)>;

// A component list (not owning) that takes only components of GetItemClass
// and reports its changes.
class TcxComponentList : public TComponentList {
    AE_CLASS(TcxComponentList, TComponentList)
public:
    TcxComponentList() : TComponentList(false) {}
    ~TcxComponentList() override;

    void Clear() override;
    void BeginUpdate() { ++lockLevel_; }
    void CancelUpdate() { --lockLevel_; }
    void EndUpdate();

    TcxComponentListNotifyEvent OnItemNotify;
    TcxComponentListChangeEvent OnListChanged;

protected:
    void Notify(void* item, TListNotification action) override;
    virtual void ItemNotify(TComponent* item, TListNotification action);
    virtual TClass GetItemClass() { return TComponent::StaticClass(); }
    void Changed(TComponent* component, TcxCollectionAction action);

private:
    int lockLevel_ = 0;
    TComponent* refused_ = nullptr;  // being taken out again as it enters
};

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

// Groups the library's component classes with TControl's class group.
void StartClassesUnit();
// Frees the dialog-metrics store.
void FinishClassesUnit();
