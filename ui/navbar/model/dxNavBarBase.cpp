/*
 * Supplies the shared plumbing of the bar's objects: a private notificator that turns a watched
 * component's end into a FreeNotification call, lookup and index clamping for the collections, and
 * prefix renaming that survives a refused name.
 */
#include "ui/navbar/model/dxNavBarBase.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>

TdxNavBarNexusPersistent::TdxNavBarNexusPersistent(TPersistent* owner)
    : TcxOwnedPersistent(owner), freeNotificator_(new TcxFreeNotificator(nullptr)) {
    // The lambda holds this, so the notificator must not outlive the object; the destructor frees
    // it.
    freeNotificator_->OnComponentFreed = [this](TObject* sender) {
        FreeNotification(static_cast<TComponent*>(sender));
    };
}

TdxNavBarNexusPersistent::~TdxNavBarNexusPersistent() { FreeAndNil(freeNotificator_); }

void TdxNavBarNexusPersistent::FreeNotification(TComponent*) {}

// ---------------------------------------------------------------------------
// Component collections
// ---------------------------------------------------------------------------

void TdxNavBarComponentCollectionItem::UpdateActions() {}

void TdxNavBarComponentCollectionItem::SetIndex(int index) {
    if (!Collection()) return;
    // With three items, 7 becomes 2 and -4 becomes 0.
    TcxComponentCollectionItem::SetIndex(std::clamp(index, 0, Collection()->Count() - 1));
}

TdxNavBarComponentCollectionItem* TdxNavBarComponentCollection::FindByName(const std::wstring& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name() == name) return Items(i);
    return nullptr;
}

void TdxNavBarComponentCollection::UpdateActions() {
    for (int i = 0; i < Count(); ++i) Items(i)->UpdateActions();
}

void RenamePrefixed(TComponent* component, const std::wstring& oldPrefix, const std::wstring& newPrefix) {
    const std::wstring& name = component->Name();
    if (oldPrefix.empty() || name.compare(0, oldPrefix.size(), oldPrefix) != 0) return;
    try {
        // "Bar1Group2" with "Bar1" replaced by "Main" becomes "MainGroup2". The new string is
        // complete before SetName runs, since name may refer to the string being replaced.
        component->SetName(newPrefix + name.substr(oldPrefix.size()));
    } catch (const EComponentError&) {
        // The member keeps its name; the others are renamed still.
    }
}
