/*
 * Lets bar components report changes to listeners, and lets component lists hear them. A list
 * registers with a component in ItemNotify when it is added and leaves when it is taken out;
 * NotifyChangeListeners then reaches the list's Changed, which passes the news on as
 * caItemChanged. The selection methods keep no state but forward to the manager, with a fixed
 * answer when there is none. The backgrounds at the end own two bitmaps, of which only the bar's
 * restyles the manager.
 */
#include "ui/bars/model/dxBarComponents.h"

#include "ui/bars/model/dxBarManager.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TdxBarComponent
// ---------------------------------------------------------------------------

TdxBarComponent::TdxBarComponent(TComponent* owner) : TcxCustomComponent(owner) {}

// Marked destroying at once: the lists that hold the component hear of its
// end only from the component base, when its listener list is gone.
TdxBarComponent::~TdxBarComponent() { Destroying(); }

bool TdxBarComponent::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TdxBarComponent::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarSelectableItem::IID || iid == IInterface::IID) {
        // The cast picks the interface's own subobject; obj is an untyped pointer, so the caller
        // could not adjust the address afterwards.
        obj = static_cast<IdxBarSelectableItem*>(this);
        return true;
    }
    return TcxCustomComponent::GetInterface(iid, obj);
}

void TdxBarComponent::AddChangeListener(IdxBarComponentListener* listener) {
    // Null and repeated listeners are ignored, so each hears a change once and a single removal is
    // enough.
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
    // Iterates over the copy but asks the live list before each call, so a listener removed by an
    // earlier one is skipped. One added meanwhile hears only the next change.
    for (IdxBarComponentListener* listener : listeners)
        if (HasChangeListener(listener)) listener->Changed(clearSender ? nullptr : this);
}

// Without a manager nothing forbids the deletion.
bool TdxBarComponent::CanDeleteSelection(bool /*destroying*/) {
    return !barManager_ || barManager_->MayDeleteComponent(this);
}

void TdxBarComponent::FreeSelected(IdxBarSelectableItem*& reference, bool destroying) {
    if (!CanDeleteSelection(destroying)) return;
    // Cleared before Free, since this object is gone afterwards. When deletion is refused, the
    // reference keeps its value.
    reference = nullptr;
    Free();
}

void TdxBarComponent::GetSelectionOwners(TdxObjectList* list) {
    if (list) list->AddUnique(Owner());
}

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

void TdxBarComponentList::Changed(TObject* sender) {
    // A null sender, as NotifyChangeListeners passes with clearSender, reaches the base as null.
    TcxComponentList::Changed(dynamic_cast<TComponent*>(sender), caItemChanged);
}

void TdxBarComponentList::ItemNotify(TComponent* item, TListNotification action) {
    // The cast is unchecked, so only TdxBarComponent objects may enter this list.
    auto* component = static_cast<TdxBarComponent*>(item);
    // Every action other than lnAdded unregisters, except for a component being destroyed, whose
    // listener list may already be gone.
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
    : TdxBarPersistent(manager), bar_(new TBitmap()), subMenu_(new TBitmap()) {}

TdxBarBackgrounds::~TdxBarBackgrounds() = default;

void TdxBarBackgrounds::SetBar(TBitmap* value) {
    // Read before Assign overwrites the bitmap: the manager is told unless the bitmap was empty
    // and stays empty. Replacing a picture with an empty one therefore still restyles.
    const bool wasEmpty = bar_->Empty();
    bar_->Assign(value);
    if ((!wasEmpty || !bar_->Empty()) && BarManager()) BarManager()->StyleChanged();
}

void TdxBarBackgrounds::SetSubMenu(TBitmap* value) { subMenu_->Assign(value); }

void TdxBarBackgrounds::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TdxBarBackgrounds*>(source)) {
        // Goes through the setter so that the manager hears of the new bar background.
        SetBar(other->Bar());
        SetSubMenu(other->SubMenu());
        return;
    }
    TdxBarPersistent::Assign(source);
}
