/*
 * Coordinates customizing mode: it tracks one current selection, works out which selected objects
 * may be deleted and what to select next, and creates or holds items for the customizing menus.
 * The designer selection itself stays with each manager; CurrentSelection and the Popup fields
 * here are plain pointers, so ForgetSelection, ForgetManager and ComponentFreed must drop them
 * before their objects vanish. Delete and Esc start with FindSelectionManager, which stores its
 * result in PopupManager, and the later steps rely on that. Deleting runs through GetDeletables,
 * FindSelectionAfter, FreeSelected and finally SelectPersistent.
 */
#include "ui/bars/manager/model/dxBarDesignController.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarCategories.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Made by dxBarDesignController and destroyed by dxBarFreeDesignController; no other function here
// assigns it.
TdxBarDesignController* g_designController = nullptr;

}  // namespace

TdxBarDesignController::TdxBarDesignController() {
    helperClasses_.reset(new TcxRegisteredClassList());
    editorClasses_.reset(new TList());
    freeNotifier_.reset(new TcxFreeNotificator(nullptr));
    // The handler captures this, so the notifier must not outlive the controller; the destructor
    // resets it explicitly.
    freeNotifier_->OnComponentFreed = [this](TObject* sender) { ComponentFreed(sender); };
    menuItems_.reset(new TComponentList(true));
}

TdxBarDesignController::~TdxBarDesignController() {
    // The internal items go first, while the notifier still exists, so the end of an item that is
    // the current selection can still be reported.
    ClearInternalItems();
    menuItems_.reset();
    freeNotifier_.reset();
    editorClasses_.reset();
    helperClasses_.reset();
}

void TdxBarDesignController::AddInternalItem(TdxBarItem* item, TComponentList* list) {
    if (!item) return;
    (list ? list : menuItems_.get())->Add(item);
    // Leaving the manager's item list is what makes the item internal: code that walks that list
    // no longer meets it.
    if (TdxBarManager* manager = item->BarManager()) manager->ItemList()->Remove(item);
}

void TdxBarDesignController::ClearInternalItems() {
    if (menuItems_) menuItems_->Clear();
}

void TdxBarDesignController::FreeLinkItems(TdxBarItemLinks* links) {
    if (!links) return;
    // Index 0 is read afresh on each pass because freeing an item can take several links with it.
    // The loop ends only if every Free removes at least one link from links.
    while (links->Count() > 0) {
        TdxBarItemLink* link = links->GetItem(0);
        if (TdxBarItem* item = link->Item())
            item->Free();
        else
            link->Free();
    }
}

// ---------------------------------------------------------------------------
// The registries and the items the link menu adds
// ---------------------------------------------------------------------------

void TdxBarDesignController::RegisterDesignHelper(TClass barControlClass, TClass helperClass) {
    if (barControlClass && helperClass) helperClasses_->Register(barControlClass, helperClass);
}

void TdxBarDesignController::RegisterEditor(TClass editorClass) {
    // A class already present keeps its first position, so registering it twice neither moves nor
    // doubles its entry.
    if (editorClass && editorClasses_->IndexOf(const_cast<TMetaClass*>(editorClass)) < 0)
        editorClasses_->Add(const_cast<TMetaClass*>(editorClass));
}

TdxBarItemLink* TdxBarDesignController::CreateItemAtPopupLink(TClass itemClass) {
    TdxBarManager* manager = PopupManager;
    TdxBarItemLinks* links = PopupLinks;
    // The InheritsFrom test is what makes the static_cast below valid; a class that cannot create
    // components is turned away before any update begins.
    if (!manager || !links || !itemClass || !itemClass->InheritsFrom(TdxBarItem::StaticClass()) ||
        !itemClass->CanCreateComponent())
        return nullptr;
    TdxBarComponentList* items = manager->ItemList();
    items->BeginUpdate();
    links->BeginUpdate();
    // The guard closes both updates on every way out, exceptions included, the links first and
    // then the item list, in reverse of their opening.
    const TScopeGuard endUpdate([items, links] {
        links->EndUpdate();
        items->EndUpdate();
    });
    auto* item = static_cast<TdxBarItem*>(itemClass->CreateComponent(manager->Owner()));
    const int category = manager->Categories()->IndexOf(GetResString(dxSBAR_DEFAULTCATEGORYNAME));
    // IndexOf answers a negative index when the default category is missing; max turns -1 into 0,
    // so the item then lands in the first category.
    item->SetCategory(std::max(category, 0));
    item->SetName(manager->GetUniqueItemName(itemClass));
    std::wstring caption;
    item->GetNewItemCaption(caption);
    item->SetCaption(caption);
    TdxBarItemLink* link = links->AddItem(item);
    // The new link is moved only when PopupLink lies in the same links: with PopupLink at index 2
    // it goes to index 3. Otherwise it stays where AddItem put it.
    if (link && PopupLink && PopupLink->GetItemLinks() == links) link->SetIndex(PopupLink->Index() + 1);
    return link;
}

// ---------------------------------------------------------------------------
// The selection
// ---------------------------------------------------------------------------

namespace {

// The component behind a selectable object; nil for links and nil.
TComponent* SelectionComponent(IdxBarSelectableItem* item) {
    return dynamic_cast<TComponent*>(dxBarSelectionInstance(item));
}

bool Listed(TdxObjectList* list, TObject* object) { return object && list->IndexOf(object) >= 0; }

// Weak references to the objects of a list, for freeing them one by one
// when freeing one can take others with it.
class TWeakObjects {
public:
    explicit TWeakObjects(TdxObjectList* list) {
        for (int i = 0; i < list->Count(); ++i) links_.push_back(AddObjectLink(list->GetItem(i)));
    }
    ~TWeakObjects() {
        for (TcxObjectLink* link : links_) RemoveObjectLink(link);
    }
    // Each link must be given back exactly once, so copying is ruled out.
    TWeakObjects(const TWeakObjects&) = delete;
    TWeakObjects& operator=(const TWeakObjects&) = delete;
    int Count() const { return static_cast<int>(links_.size()); }
    TObject* Get(int index) const { return links_[index] ? links_[index]->Target : nullptr; }

private:
    std::vector<TcxObjectLink*> links_;
};

// Whether object may go with the selection: it agrees, and when items go
// too, so does every owner it reports that is not selected itself. Owners
// that are no selectable objects raise no objection.
bool MayDelete(TObject* object, TdxObjectList* selection, bool deleteItems, int depth = 0) {
    IdxBarSelectableItem* item = dxBarSelectionInterface(object);
    // The same lack of an interface counts differently by depth: a selected object itself (depth
    // 0) is refused, an owner met on the way up is accepted.
    if (!item) return depth > 0;
    if (!item->CanDeleteSelection(deleteItems)) return false;
    // Owners matter only when items go too. The depth limit ends a cyclic chain of owners: an
    // object at depth 17 is still asked itself, but its owners are not.
    if (!deleteItems || depth > 16) return true;
    TdxObjectList owners;
    item->GetSelectionOwners(&owners);
    for (int i = 0; i < owners.Count(); ++i) {
        TObject* owner = owners.GetItem(i);
        // An owner that is selected is skipped here because GetDeletables tests it in its own
        // turn.
        if (!Listed(selection, owner) && !MayDelete(owner, selection, deleteItems, depth + 1)) return false;
    }
    return true;
}

// Whether object outlives the deletion of list: it is not in it and none of
// its owners is.
bool Survives(IdxBarSelectableItem* item, TdxObjectList* list) {
    // Only the owners the item reports directly are compared, not the owners of those owners.
    if (!item || Listed(list, dxBarSelectionInstance(item))) return false;
    TdxObjectList owners;
    item->GetSelectionOwners(&owners);
    for (int i = 0; i < owners.Count(); ++i)
        if (Listed(list, owners.GetItem(i))) return false;
    return true;
}

// The object to select once list is deleted: the first survivor along the
// last object's chain of next selectables, else the last object's owner
// when it survives; nil.
TPersistent* FindSelectionAfter(TdxObjectList* list) {
    IdxBarSelectableItem* last = dxBarSelectionInterface(list->Last());
    if (!last) return nullptr;
    IdxBarSelectableItem* next = nullptr;
    last->NextSelectable(next);
    // The walk ends at nil, on returning to the last object, or after 100000 steps, which stops a
    // cycle that bypasses it. With A and B listed and a chain A, B, C, it starts behind B and
    // answers C.
    for (int steps = 0; next && next != last && steps < 100000; ++steps) {
        if (Survives(next, list)) return dxBarSelectionInstance(next);
        IdxBarSelectableItem* following = nullptr;
        next->NextSelectable(following);
        next = following;
    }
    TPersistent* owner = last->SelectableOwner();
    if (!owner || Listed(list, owner)) return nullptr;
    IdxBarSelectableItem* ownerItem = dxBarSelectionInterface(owner);
    // An owner without a selectable interface is taken as it is, since it has no owners to report;
    // a selectable one must pass Survives.
    return !ownerItem || Survives(ownerItem, list) ? owner : nullptr;
}

}  // namespace

void TdxBarDesignController::Select(IdxBarSelectableItem* item, int operation) {
    if (!item) return;
    // The item changes its own state first, because RevalidateSelection then asks the current
    // selection whether it is still selected.
    item->ApplySelection(operation);
    if (operation == 1)
        RevalidateSelection();
    else if (operation == 0 || operation == 2)
        SetCurrentSelection(item);
}

void TdxBarDesignController::SelectPersistent(TPersistent* object, int operation, TdxBarManager* manager) {
    if (!object) return;
    if (IdxBarSelectableItem* item = dxBarSelectionInterface(object)) {
        Select(item, operation);
        return;
    }
    // This path leaves CurrentSelection untouched, and without any manager it does nothing.
    if (!manager) manager = PopupManager;
    if (manager) manager->ChangeSelection(object, operation);
}

void TdxBarDesignController::SetCurrentSelection(IdxBarSelectableItem* item) {
    // Returning early avoids needless repaints and watching the same component twice.
    if (item == CurrentSelection) return;
    IdxBarSelectableItem* old = CurrentSelection;
    // Switched before the repaint requests, so that anything asking IsCurrentSelection from within
    // them gets the new answer.
    CurrentSelection = item;
    if (old) {
        old->InvalidateSelection();
        freeNotifier_->RemoveSender(selectionComponent_);
        selectionComponent_ = nullptr;
    }
    if (item) {
        item->InvalidateSelection();
        // A link is no component, so this is nil for it and the notifier cannot report its end;
        // ForgetSelection has to be called instead.
        selectionComponent_ = SelectionComponent(item);
        freeNotifier_->AddSender(selectionComponent_);
    }
}

void TdxBarDesignController::RevalidateSelection() {
    if (CurrentSelection && (!CurrentSelection->IsSelected() || !dxBarAppHasFocus())) SetCurrentSelection(nullptr);
}

void TdxBarDesignController::ForgetSelection(IdxBarSelectableItem* item) {
    // Tested before the comparison with CurrentSelection, as the popup's link need not be the
    // current selection.
    if (item && PopupLink && dxBarSelectionInstance(item) == static_cast<TPersistent*>(PopupLink)) PopupLink = nullptr;
    if (!item || item != CurrentSelection) return;
    // The fields are cleared directly rather than through SetCurrentSelection, which would call
    // InvalidateSelection on an object that is going.
    CurrentSelection = nullptr;
    if (selectionComponent_) freeNotifier_->RemoveSender(selectionComponent_);
    selectionComponent_ = nullptr;
}

void TdxBarDesignController::ForgetManager(TdxBarManager* manager) {
    if (!manager || manager != PopupManager) return;
    PopupManager = nullptr;
    PopupLinks = nullptr;
    PopupBarControl = nullptr;
}

void TdxBarDesignController::ComponentFreed(TObject* sender) {
    // The component is half gone: only its address is compared.
    if (!sender || sender != selectionComponent_) return;
    // No call goes through the old interface pointer, since the object behind it is already being
    // destroyed.
    CurrentSelection = nullptr;
    selectionComponent_ = nullptr;
}

bool TdxBarDesignController::IsPopupFor(IdxBarSelectableItem* item) const {
    return IsPopupShown() && item && PopupLink && dxBarSelectionInstance(item) == static_cast<TPersistent*>(PopupLink);
}

void TdxBarDesignController::GetSelectables(TdxBarManager* manager, TdxObjectList* list) {
    if (!list) return;
    // Cleared before the manager is tested, so a nil manager gives an empty list and not leftovers
    // of an earlier call.
    list->Clear();
    if (!manager) return;
    manager->GetSelectedObjects(list);
    dxBarKeepSelectableOnly(list);
}

bool TdxBarDesignController::HasSingleSelection(TdxBarManager* manager) {
    TdxObjectList list;
    GetSelectables(manager, &list);
    return list.Count() == 1;
}

bool TdxBarDesignController::HasMultiObjectSelection(TdxBarManager* manager) {
    TdxObjectList list;
    GetSelectables(manager, &list);
    for (int i = 0; i < list.Count(); ++i)
        if (dxBarSelectionInterface(list.GetItem(i))->IsComplexSelection()) return true;
    return false;
}

bool TdxBarDesignController::NeedsSelectionFrame(IdxBarSelectableItem* item) {
    if (!item) return false;
    TdxBarManager* manager = item->OwnerManager();
    // At run time the frame follows CurrentSelection alone; the designer's selection is consulted
    // only below.
    if (manager && !manager->IsDesigning()) return IsCurrentSelection(item);
    // A nil manager arrives here too and fails, because its list of selectables is empty.
    if (!HasSingleSelection(manager)) return false;
    // A single selected object that reports a complex selection gets the frame only while the
    // popup is shown for this item.
    return !HasMultiObjectSelection(manager) || IsPopupFor(item);
}

bool TdxBarDesignController::NeedsBarSelectionFrame(TdxBar* bar) {
    TdxBarManager* manager = bar ? bar->BarManager() : nullptr;
    if (!manager) return false;
    TdxObjectList list;
    // The unfiltered selection is counted: the bar together with one object that is not selectable
    // makes two, and the bar loses its frame.
    manager->GetSelectedObjects(&list);
    return list.Count() == 1 && list.GetItem(0) == static_cast<TObject*>(bar);
}

void TdxBarDesignController::FindSelectionManager() {
    if (CurrentSelection) {
        // The current selection decides even when its manager is nil; the other managers are not
        // searched then.
        PopupManager = CurrentSelection->OwnerManager();
        return;
    }
    PopupManager = nullptr;
    TdxBarManagerList* managers = dxBarManagerList();
    if (!managers) return;
    TdxObjectList list;
    for (int i = 0; i < managers->Count(); ++i) {
        TdxBarManager* manager = managers->GetManager(i);
        GetSelectables(manager, &list);
        if (list.Count() > 0) {
            PopupManager = manager;
            return;
        }
    }
}

bool TdxBarDesignController::CanHandleKeys(TdxBarManager* manager, bool fromKeyboard) {
    if (!manager) return false;
    // Commands that do not come from the keyboard need no focus.
    if (!fromKeyboard) return true;
    TWinControl* owner = manager->GetOwnerControl();
    if (!owner || !owner->HandleAllocated()) return false;
    const HWND focus = GetFocus();
    // IsChild covers descendants at any depth but not the window itself, hence the separate
    // comparison.
    return focus && (focus == owner->Handle() || IsChild(owner->Handle(), focus));
}

void TdxBarDesignController::GetDeletables(TdxBarManager* manager, bool deleteItems, TdxObjectList* list) {
    GetSelectables(manager, list);
    TdxObjectList selection;
    // Each object is tested against the full selection, so a copy is kept while list shrinks.
    // Going backwards keeps the indices still to be visited valid.
    list->CopyTo(&selection);
    for (int i = list->Count() - 1; i >= 0; --i)
        if (!MayDelete(list->GetItem(i), &selection, deleteItems)) list->Delete(i);
}

bool TdxBarDesignController::CanDeleteSelected() {
    FindSelectionManager();
    TdxObjectList list;
    // Items are not to be deleted here, so owners are not asked. PopupManager is updated as a side
    // effect.
    GetDeletables(PopupManager, false, &list);
    return list.Count() > 0;
}

bool TdxBarDesignController::DeleteSelected(bool deleteItems, bool fromKeyboard) {
    FindSelectionManager();
    TdxBarManager* manager = PopupManager;
    // A selection left over from customizing mode deletes nothing.
    if (!CanHandleKeys(manager, fromKeyboard) || !manager->IsCustomizing()) return false;
    if (!manager->IsDesigning()) {
        // Customizing at run time: the selected link goes at once and the
        // key goes on as not handled.
        if (TdxBarItemLink* link = manager->GetSelectedLink()) link->Free();
        return false;
    }
    TdxObjectList list;
    GetDeletables(manager, deleteItems, &list);
    if (list.Count() == 0) return false;
    if (!deleteItems) {
        for (int i = 0; i < list.Count(); ++i) {
            auto* item = dynamic_cast<TdxBarItem*>(list.GetItem(i));
            // One link does not ask, two or more do. The question comes once at most, however many
            // such items are selected, and declining keeps everything but still reports the key as
            // handled.
            if (item && item->GetLinkCount() > 1) {
                if (dxBarShowMessage(GetResString(dxSBAR_WANTTODELETECOMPLEXITEM), MB_YESNO) != IDYES)
                    return true;
                break;
            }
        }
    }
    // Deleting may destroy the manager itself; in that case EndUpdate and the new selection are
    // skipped.
    const TcxObjectLife managerLife(manager);
    manager->BeginUpdate();
    // Worked out before anything is freed, because the chain of next selectables runs through the
    // very objects about to go.
    TPersistent* after = FindSelectionAfter(&list);
    {
        const TcxObjectLife afterLife(after);
        const TWeakObjects objects(&list);
        // An object that went along with one freed earlier reads as nil and is skipped.
        for (int i = objects.Count() - 1; i >= 0; --i) {
            IdxBarSelectableItem* item = dxBarSelectionInterface(objects.Get(i));
            if (!item) continue;
            IdxBarSelectableItem* reference = item;
            item->FreeSelected(reference, deleteItems);
        }
        // The chosen successor can also fall victim to the deletion, and it must not be selected
        // then.
        if (!afterLife.Alive()) after = nullptr;
    }
    if (!managerLife.Alive()) return true;
    manager->EndUpdate();
    // Selected after EndUpdate, once the manager's batch of changes is closed; operation 2 also
    // makes a selectable successor the current selection.
    if (after) SelectPersistent(after, 2, manager);
    NotifyDesignerModified();
    return true;
}

bool TdxBarDesignController::HandleEscape() {
    FindSelectionManager();
    // CanHandleKeys refuses a nil manager, so it has to stand before the call on PopupManager.
    if (!CanHandleKeys(PopupManager, true) || !PopupManager->IsCustomizing()) return false;
    // A link is selected through its item: the current selection, while
    // it is still selected, is the object that takes Esc.
    IdxBarSelectableItem* last = CurrentSelection && CurrentSelection->IsSelected() ? CurrentSelection : nullptr;
    if (!last) {
        TdxObjectList list;
        PopupManager->GetSelectedObjects(&list);
        last = dxBarSelectionInterface(list.Last());
    }
    if (!last || !last->EscapeSelection()) return false;
    // The escape may have unselected the object that handled it, in which case the current
    // selection must be dropped.
    RevalidateSelection();
    return true;
}

void TdxBarDesignController::NotifyDesignerModified() {
    // Does nothing unless PopupManager is set, which the deletion has done through
    // FindSelectionManager.
    if (PopupManager) PopupManager->DesignerModified();
}

TdxBarDesignController* dxBarDesignController() {
    if (dxBarFinalizing) return nullptr;
    if (!g_designController) g_designController = new TdxBarDesignController();
    return g_designController;
}

TdxBarDesignController* dxBarExistingDesignController() { return g_designController; }

void dxBarFreeDesignController() {
    TdxBarDesignController* controller = g_designController;
    // The global is emptied before the object is freed, so code running during the destructor gets
    // nil from dxBarExistingDesignController and not a half-destroyed controller. A second call
    // does nothing.
    g_designController = nullptr;
    if (controller) controller->Free();
}
