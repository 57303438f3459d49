/*
 * Keeps the process-wide manager list and finds managers from components, windows and forms. The
 * component and window lookups end in dxBarFindManager, which compares owner controls along the
 * list. GetNextManagerOnForm works the other way, from a manager to its form, and filters the list
 * with ManagerBelongsToForm. Until dxBarCreateManagerList has run, only a component that is itself
 * a manager can be found.
 */
#include "ui/bars/model/dxBarManager.h"

#include "ui/foundation/messages/cxControls.h"

TdxBarManagerNotifyProc dxBarManagerAddedProc = nullptr;
TdxBarManagerNotifyProc dxBarManagerRemovedProc = nullptr;
TdxBarFormMappingProc dxBarFormMappingProc = nullptr;

namespace {

TdxBarManagerList* g_barManagerList = nullptr;

// Whether the manager lives in the form's window and, when its form is an MDI
// child, that child is the main form's active MDI child.
bool ManagerBelongsToForm(TdxBarManager* manager, TCustomForm* form) {
    if (!form || !form->HandleAllocated() || !dxBarManagerLivesIn(manager, form->Handle())) return false;
    TCustomForm* ownForm = dxBarFormOfManager(manager, bfkMainOrMDIChild);
    // A manager whose form is no MDI child needs no further test.
    if (ownForm && IsMDIChildForm(ownForm))
        return ownForm->HandleAllocated() && ownForm->Handle() == dxBarActiveMDIChildWindow();
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarManagerList
// ---------------------------------------------------------------------------

TdxBarManager* TdxBarManagerList::GetCustomizingManager() const {
    for (int i = 0; i < Count(); ++i)
        if (TdxBarManager* manager = GetManager(i); manager->customizing_) return manager;
    return nullptr;
}

TdxBarManager* TdxBarManagerList::GetNextManagerOnForm(TdxBarManager* manager, bool forward) const {
    const int start = IndexOf(manager);
    TCustomForm* form = dxBarFormOfManager(manager, bfkMain);
    // An unlisted manager has start -1, which the loop below would never meet again, so it must be
    // turned away here.
    if (start < 0 || !ManagerBelongsToForm(manager, form)) return manager;
    const int count = Count();
    // Stepping back adds count - 1 to keep the remainder non-negative: with four managers, back
    // from 0 gives 3, and forward from 3 gives 0. A lone manager meets start at once and the loop
    // does not run.
    for (int i = (start + (forward ? 1 : count - 1)) % count; i != start; i = (i + (forward ? 1 : count - 1)) % count)
        if (ManagerBelongsToForm(GetManager(i), form)) return GetManager(i);
    return manager;
}

TdxBarManagerList* dxBarManagerList() { return g_barManagerList; }

void dxBarCreateManagerList() {
    if (!g_barManagerList) g_barManagerList = new TdxBarManagerList();
}

// Clears the pointer too, so lookups by owner then find nothing. The managers themselves are not
// freed.
void dxBarFreeManagerList() { FreeAndNil(g_barManagerList); }

// ---------------------------------------------------------------------------
// Lookups of managers
// ---------------------------------------------------------------------------

TdxBarManager* dxBarFindManager(TComponent* component) {
    if (!component) return nullptr;
    if (auto* manager = dynamic_cast<TdxBarManager*>(component)) return manager;
    if (!g_barManagerList) return nullptr;
    for (int i = 0; i < g_barManagerList->Count(); ++i) {
        TdxBarManager* manager = g_barManagerList->GetManager(i);
        if (manager->GetOwnerControl() == component) return manager;
    }
    return nullptr;
}

TdxBarManager* dxBarManagerOfWindow(HWND wnd) { return wnd ? dxBarFindManager(FindControl(wnd)) : nullptr; }

TdxBarManager* dxBarManagerOfComponent(TComponent* component) {
    TWinControl* control = dxBarWindowedOwner(component);
    if (!control || !control->HandleAllocated()) return nullptr;
    while (control) {
        if (TdxBarManager* manager = dxBarFindManager(control)) return manager;
        // A control further up without a handle ends the climb with no manager found.
        control = control->HandleAllocated() ? dxBarControlAboveChildWindow(control->Handle()) : nullptr;
    }
    return nullptr;
}

TCustomForm* dxBarFormOfManager(TdxBarManager* manager, TdxBarFormKind kind) {
    return manager ? dxBarFormOfControl(manager->GetOwnerControl(), kind) : nullptr;
}

bool dxBarManagerLivesIn(TdxBarManager* manager, HWND wnd) {
    TWinControl* owner = manager ? manager->GetOwnerControl() : nullptr;
    if (!owner || !owner->HandleAllocated() || !wnd) return false;
    // The climb starts at the owner's own window, so that window counts as well. It stops at the
    // first window without child style, because GetParent would lead from a popup to its owner.
    HWND w = owner->Handle();
    while (w != wnd && IsChildStyleWindow(w)) w = GetParent(w);
    return w == wnd;
}

bool dxBarIsManagerParentOf(TdxBarManager* manager, TControl* control) {
    return manager && dxBarIsParentOf(manager->GetOwnerControl(), control);
}
