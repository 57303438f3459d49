// The bar manager and the process-wide list of live managers.
//
// TdxBarManager is the non-visual component a form places once for its
// menus and toolbars. What stands here is what the manager list and the
// lookups of managers read of it: the control that holds it and its
// customizing state.
//
// The manager list (dxBarManagerList) holds every live manager in the order
// it registered, each once; it does not own them. The keyboard routing asks
// it for the managers of one form in turn and for the manager whose
// Customize dialog is open.
//
// Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "ui/bars/core/dxBarObjectList.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/foundation/core/cxClasses.h"

#include <windows.h>

class TdxBarManagerList;

// ---------------------------------------------------------------------------
// TdxBarManager
// ---------------------------------------------------------------------------

class TdxBarManager : public TcxCustomComponent {
    AE_CLASS(TdxBarManager, TcxCustomComponent)
public:
    explicit TdxBarManager(TComponent* owner) : TcxCustomComponent(owner) {}

    // The windowed control that holds the manager (its owner); nil when the
    // owner is none.
    TWinControl* GetOwnerControl() const { return dynamic_cast<TWinControl*>(Owner()); }
    bool IsDesigning() const { return HasState(csDesigning); }
    // The customizing flag (set while the Customize dialog is open), or
    // designing.
    bool IsCustomizing() const { return customizing_ || IsDesigning(); }

protected:
    // Set while the manager's Customize dialog is open.
    bool customizing_ = false;

private:
    friend class TdxBarManagerList;
};

// ---------------------------------------------------------------------------
// The manager list
// ---------------------------------------------------------------------------

// The live managers in registration order (a TdxObjectList: not owning).
class TdxBarManagerList : public TdxObjectList {
    AE_CLASS(TdxBarManagerList, TdxObjectList)
public:
    TdxBarManagerList() = default;

    // The manager at index; nil outside 0..Count-1.
    TdxBarManager* GetManager(int index) const { return static_cast<TdxBarManager*>(GetItem(index)); }
    // The first manager in list order whose Customize dialog is open (its
    // own customizing flag, not design time); nil when there is none.
    TdxBarManager* GetCustomizingManager() const;
    // The next manager of manager's form, going round the list forwards or
    // backwards from manager: the first that lives in manager's outermost
    // form and, when its form is an MDI child, belongs to the main form's
    // active MDI child. manager itself when no other qualifies, when manager
    // does not belong to its own outermost form (no window yet, an inactive
    // MDI child) or is not listed.
    TdxBarManager* GetNextManagerOnForm(TdxBarManager* manager, bool forward) const;
};

// The list; nil before the bar unit starts and after it ends.
TdxBarManagerList* dxBarManagerList();
void dxBarCreateManagerList();
void dxBarFreeManagerList();

// Called with the manager as it joins (leaves) the list, when set; nothing
// in the program sets them.
using TdxBarManagerNotifyProc = void (*)(TdxBarManager* manager);
extern TdxBarManagerNotifyProc dxBarManagerAddedProc;
extern TdxBarManagerNotifyProc dxBarManagerRemovedProc;
// Replaces the form the keyboard routing found for the active window, when
// set; nothing in the program sets it.
using TdxBarFormMappingProc = TCustomForm* (*)(TCustomForm* form);
extern TdxBarFormMappingProc dxBarFormMappingProc;

// ---------------------------------------------------------------------------
// Lookups of managers
// ---------------------------------------------------------------------------

// The component itself when it is a manager; otherwise the first listed
// manager whose owner control is the component; nil for nil.
TdxBarManager* dxBarFindManager(TComponent* component);
// dxBarFindManager of the control that owns the window.
TdxBarManager* dxBarManagerOfWindow(HWND wnd);
// From the component's windowed owner (which must have a handle) up through
// the controls above child windows, the first that holds a manager.
TdxBarManager* dxBarManagerOfComponent(TComponent* component);
// dxBarFormOfControl of the manager's owner control.
TCustomForm* dxBarFormOfManager(TdxBarManager* manager, TdxBarFormKind kind);
// Whether the climb from the manager's owner window through child-style
// windows meets wnd; false while the owner control has no handle.
bool dxBarManagerLivesIn(TdxBarManager* manager, HWND wnd);
// dxBarIsParentOf (the manager's owner control, control).
bool dxBarIsManagerParentOf(TdxBarManager* manager, TControl* control);
