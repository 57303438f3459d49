/*
 * Gives bar components change listeners and selection through their manager, and builds lists,
 * groups and background bitmaps on top. A TdxBarComponentList registers itself as a listener of
 * each member it takes in, so a member's NotifyChangeListeners call arrives in the list's Changed
 * and goes on as an item change. A group holds its members in such a list and passes Enabled and
 * Visible on to them. Its members are stored by name; while loading, the names are only kept, and
 * Loaded turns them into components once they can be found.
 */
#include "ui/bars/manager/model/dxBarComponents.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/core/dxCore.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TdxBarComponent
// ---------------------------------------------------------------------------

TdxBarComponent::TdxBarComponent(TComponent* owner) : TcxCustomComponent(owner) {}

// Marked destroying at once: the lists that hold the component hear of its
// end only from the component base, when its listener list is gone.
TdxBarComponent::~TdxBarComponent() { Destroying(); }

bool TdxBarComponent::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

// The cast matters because obj is untyped: it must receive the address of the interface part,
// which can differ from that of the object. IInterface gives the same pointer as
// IdxBarSelectableItem, so comparing identities works. No reference is added here.
bool TdxBarComponent::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarSelectableItem::IID || iid == IInterface::IID) {
        obj = static_cast<IdxBarSelectableItem*>(this);
        return true;
    }
    return TcxCustomComponent::GetInterface(iid, obj);
}

// Nil and duplicates are ignored, so a listener hears of each change once and a single removal is
// enough.
void TdxBarComponent::AddChangeListener(IdxBarComponentListener* listener) {
    if (listener && !HasChangeListener(listener)) listeners_.push_back(listener);
}

void TdxBarComponent::RemoveChangeListener(IdxBarComponentListener* listener) {
    std::erase(listeners_, listener);
}

bool TdxBarComponent::HasChangeListener(IdxBarComponentListener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void TdxBarComponent::NotifyChangeListeners(bool clearSender) {
    if (HasState(csDestroying)) return;
    // A listener may leave the list while it hears of the change.
    const std::vector<IdxBarComponentListener*> listeners = listeners_;
    // The copy fixes who may be called and the live list decides who still is: a listener removed
    // by an earlier one in this round is skipped, and one added during the round waits for the
    // next change. With clearSender the listeners get nil instead of the component.
    for (IdxBarComponentListener* listener : listeners)
        if (HasChangeListener(listener)) listener->Changed(clearSender ? nullptr : this);
}

bool TdxBarComponent::CanDeleteSelection(bool /*destroying*/) {
    return !barManager_ || barManager_->MayDeleteComponent(this);
}

// The reference is cleared before Free because the object is gone afterwards; nothing may touch a
// member after that call. When the manager refuses the deletion, the reference stays as it was.
void TdxBarComponent::FreeSelected(IdxBarSelectableItem*& reference, bool destroying) {
    if (!CanDeleteSelection(destroying)) return;
    reference = nullptr;
    Free();
}

void TdxBarComponent::GetSelectionOwners(TdxObjectList* list) {
    if (list) list->AddUnique(Owner());
}

// The manager holds the selection; a component without one reports 0, is never selected and
// ignores selection operations.
int TdxBarComponent::SelectedState() { return barManager_ ? barManager_->SelectionStateOf(this) : 0; }

bool TdxBarComponent::IsSelected() { return barManager_ && barManager_->IsSelectedObject(this); }

void TdxBarComponent::ApplySelection(int operation) {
    if (barManager_) barManager_->ChangeSelection(this, operation);
}

// ---------------------------------------------------------------------------
// TdxBarComponentList
// ---------------------------------------------------------------------------

TdxBarComponentList::~TdxBarComponentList() {
    // Members outliving the list must not tell it of their changes.
    for (int i = 0; i < Count(); ++i) Components(i)->RemoveChangeListener(this);
}

bool TdxBarComponentList::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TdxBarComponentList::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarComponentListener::IID || iid == IInterface::IID) {
        obj = static_cast<IdxBarComponentListener*>(this);
        return true;
    }
    return TcxComponentList::GetInterface(iid, obj);
}

// A nil sender, as sent with clearSender, stays nil through the cast and is passed on as a change
// without a particular component.
void TdxBarComponentList::Changed(TObject* sender) {
    TcxComponentList::Changed(dynamic_cast<TComponent*>(sender), caItemChanged);
}

// The list may hold only TdxBarComponent objects, since the cast is unchecked. A member that is
// being destroyed is not asked to remove the listener, because its listener list may already be
// gone. The list's own destructor has to unregister separately: once the base destructor runs,
// this override is no longer called.
void TdxBarComponentList::ItemNotify(TComponent* item, TListNotification action) {
    auto* component = static_cast<TdxBarComponent*>(item);
    if (action == lnAdded)
        component->AddChangeListener(this);
    else if (!component->HasState(csDestroying))
        component->RemoveChangeListener(this);
    TcxComponentList::ItemNotify(item, action);
}

// ---------------------------------------------------------------------------
// TdxBarPersistent, TdxBarBackgrounds
// ---------------------------------------------------------------------------

TPersistent* TdxBarPersistent::GetOwner() { return barManager_; }

TdxBarBackgrounds::TdxBarBackgrounds(TdxBarManager* manager)
    : TdxBarPersistent(manager), bar_(new TBitmap()), subMenu_(new TBitmap()) {
    // Only the bar bitmap has a handler, so changes to the submenu bitmap do not call
    // StyleChanged. The manager is tested because the backgrounds may have none.
    bar_->OnChange = [this](TObject*) {
        if (BarManager()) BarManager()->StyleChanged();
    };
}

TdxBarBackgrounds::~TdxBarBackgrounds() = default;

// An empty bitmap given to an empty one changes nothing.
void TdxBarBackgrounds::SetBar(TBitmap* value) {
    // Returning before Assign keeps the OnChange handler, and with it StyleChanged, from running
    // for nothing. Nil counts as an empty bitmap.
    if (bar_->Empty() && (!value || value->Empty())) return;
    bar_->Assign(value);
}

void TdxBarBackgrounds::SetSubMenu(TBitmap* value) { subMenu_->Assign(value); }

void TdxBarBackgrounds::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TdxBarBackgrounds*>(source)) {
        SetBar(other->Bar());
        SetSubMenu(other->SubMenu());
        return;
    }
    TdxBarPersistent::Assign(source);
}

// ---------------------------------------------------------------------------
// TdxBarGroup
// ---------------------------------------------------------------------------

TdxBarGroup::TdxBarGroup(TComponent* owner) : TdxBarComponent(owner), items_(new TdxBarComponentList()) {}

// The mark comes first, so while the item list is released the group already counts as destroying
// and NotifyChangeListeners stays silent.
TdxBarGroup::~TdxBarGroup() {
    Destroying();
    items_.reset();
}

// Searches nested groups depth first. The recursion ends only because Add refuses cycles. A group
// does not count as containing itself, which is why Add tests that case separately.
bool TdxBarGroup::Contains(TdxBarComponent* component) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i) == component) return true;
        if (auto* group = dynamic_cast<TdxBarGroup*>(Items(i)); group && group->Contains(component)) return true;
    }
    return false;
}

void TdxBarGroup::Add(TdxBarComponent* component) {
    if (!component || IndexOf(component) >= 0) return;
    // If A holds B and B holds C, adding A to C is refused: A.Contains(C) finds C through B.
    // Without the test, Contains would never return on such a ring.
    if (auto* group = dynamic_cast<TdxBarGroup*>(component); group && (group == this || group->Contains(this)))
        throw EdxException(GetResString(dxSBAR_RECURSIVEGROUPS));
    items_->Add(component);
}

// The index is the group's place in the manager's group list; -1 means no manager or not in that
// list.
int TdxBarGroup::GetIndex() const {
    return BarManager() ? BarManager()->GroupList()->IndexOf(const_cast<TdxBarGroup*>(this)) : -1;
}

void TdxBarGroup::SetIndex(int value) {
    const int current = GetIndex();
    // An index of 0 or more proves there is a manager, so it needs no test of its own here.
    if (current >= 0 && current != value) BarManager()->GroupList()->Move(current, value);
}

// Outside loading and destruction (and, when asked, while no
// quick-customization popup is open) the members change inside one update
// of the manager, so the bars rebuild once.
void TdxBarGroup::ForEachMember(const std::function<void(TdxBarComponent*)>& change, bool besidesQuickPopup) {
    TdxBarDesignController* design = dxBarDesignController();
    const bool quickPopup = besidesQuickPopup && design && design->QuickPopup;
    // A nil manager here only leaves out the update bracket; the members are changed in either
    // case.
    TdxBarManager* manager = HasState(csLoading | csDestroying) || quickPopup ? nullptr : BarManager();
    if (manager) manager->BeginUpdate();
    // The guard ends the update even if changing a member throws, so BeginUpdate is always paired.
    const TScopeGuard endUpdate([manager] {
        if (manager) manager->EndUpdate();
    });
    for (int i = 0; i < Count(); ++i) change(Items(i));
}

// The group takes the value before its members do. Passing true leaves out the manager's update
// while QuickPopup is set.
void TdxBarGroup::SetEnabled(bool value) {
    TdxBarComponent::SetEnabled(value);
    ForEachMember([value](TdxBarComponent* member) { member->SetEnabled(value); }, true);
}

void TdxBarGroup::SetVisible(TdxBarItemVisible value) {
    TdxBarComponent::SetVisible(value);
    ForEachMember([value](TdxBarComponent* member) { member->SetVisible(value); });
}

TComponent* TdxBarGroup::GetParentComponent() { return BarManager(); }

void TdxBarGroup::SetParentComponent(TComponent* value) {
    auto* manager = dynamic_cast<TdxBarManager*>(value);
    if (!manager || manager == BarManager()) return;
    // The group must leave the old list while BarManager() still returns the old manager; after
    // SetBarManager that list can no longer be reached from here. Extract takes the group out
    // without freeing it.
    if (BarManager()) BarManager()->GroupList()->Extract(this);
    SetBarManager(manager);
    manager->GroupList()->Add(this);
}

void TdxBarGroup::SetName(const std::wstring& newName) {
    TdxBarComponent::SetName(newName);
    NotifyChangeListeners();
}

std::vector<std::wstring> TdxBarGroup::MemberNames() const {
    // Until Loaded has run, the member list does not yet reflect the names read, so the kept names
    // answer instead, also when this group is the ancestor in a comparison.
    if (namesPending_) return loadedNames_;
    std::vector<std::wstring> names;
    for (int i = 0; i < Count(); ++i) names.push_back(Items(i)->Name());
    return names;
}

// Names are looked up in the manager's owner, or in the group's own owner when it has no manager.
// Names not found, or belonging to another class, are skipped silently. Going through Add drops
// duplicates and raises the error for recursive groups.
void TdxBarGroup::ResolveNames(const std::vector<std::wstring>& names) {
    TComponent* root = BarManager() ? BarManager()->Owner() : Owner();
    if (!root) return;
    for (const std::wstring& name : names)
        if (auto* component = dynamic_cast<TdxBarComponent*>(root->FindComponent(name))) Add(component);
}

void TdxBarGroup::Loaded() {
    TdxBarComponent::Loaded();
    if (!namesPending_) return;
    // The flag is cleared before resolving, so MemberNames reports the real members from here on.
    namesPending_ = false;
    const std::vector<std::wstring> names = std::move(loadedNames_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    loadedNames_.clear();
    ResolveNames(names);
}

void TdxBarGroup::DefineProperties(TFiler& filer) {
    TdxBarComponent::DefineProperties(filer);
    // Without an ancestor group the list is always stored. With one, names and order both count:
    // A, B differs from B, A.
    bool differs = true;
    if (auto* ancestor = dynamic_cast<TdxBarGroup*>(filer.Ancestor())) differs = ancestor->MemberNames() != MemberNames();
    filer.DefineProperty(
        L"Items",
        [this](TReader& reader) {
            std::vector<std::wstring> names;
            reader.ReadListBegin();
            while (!reader.EndOfList()) names.push_back(reader.ReadString());
            reader.ReadListEnd();
            // Members may be read after the group, so during loading the names wait for Loaded. At
            // other times they replace the current members at once.
            if (HasState(csLoading)) {
                loadedNames_ = std::move(names);
                namesPending_ = true;
                return;
            }
            items_->Clear();
            ResolveNames(names);
        },
        [this](TWriter& writer) {
            writer.WriteListBegin();
            for (const std::wstring& name : MemberNames()) writer.WriteString(name);
            writer.WriteListEnd();
        },
        differs);
}

void TdxBarGroup::DefinePublishedProperties(TFiler& filer) {
    TdxBarComponent::DefinePublishedProperties(filer);
    // Reading goes through the setters, which also pass the value to members. On a first load the
    // member names are still pending, so the values reach only the group and the members keep
    // their own. Only values other than enabled and ivAlways are stored.
    filer.DefineProperty(
        L"Enabled", [this](TReader& r) { SetEnabled(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(Enabled()); }, !Enabled());
    filer.DefineProperty(
        L"Visible", [this](TReader& r) { SetVisible(static_cast<TdxBarItemVisible>(r.ReadEnum(dxBarItemVisibleNames))); },
        [this](TWriter& w) { w.WriteEnum(Visible(), dxBarItemVisibleNames); }, Visible() != ivAlways);
}

void TdxBarBackgrounds::DefinePublishedProperties(TFiler& filer) {
    TdxBarPersistent::DefinePublishedProperties(filer);
    // Both bitmaps exist from construction and are only assigned to, never replaced, so the object
    // handed over here is the one whose OnChange the constructor set.
    filer.DefineObjectProperty(L"Bar", bar_.get());
    filer.DefineObjectProperty(L"SubMenu", subMenu_.get());
}
