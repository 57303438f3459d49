// The objects that can be selected in customizing mode (bar components and
// item links) and the routines over them. The selection itself is held by
// the manager's designer; the design controller reads and changes it through
// these objects. Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "ui/bars/core/dxBarObjectList.h"

#include <cstdint>

class TdxBarManager;

// The customizing actions an object supports: bit n for action n (reset,
// delete, ...), 16 of them.
using TdxBarCustomizingActions = std::uint16_t;

// A bar object that can be selected in customizing mode. Selection
// operations are small integers: 0 and 2 select (2 for the object selected
// after a deletion), 1 deselects. The objects' lifetimes are their owners'
// business: the interface is not reference counted by them.
class IdxBarSelectableItem : public IInterface {
public:
    static constexpr TGUID IID{"{535D7740-5E78-48FF-9894-A192EA313178}"};
    virtual bool CanDeleteSelection(bool destroying) = 0;
    // When the object may be deleted: clears reference and frees the object.
    virtual void FreeSelected(IdxBarSelectableItem*& reference, bool destroying) = 0;
    virtual void ExecuteSelectionAction(int action) = 0;
    virtual TdxBarManager* OwnerManager() = 0;
    // The object itself.
    virtual TPersistent* AsObject() = 0;
    // Adds the objects that own this one to list.
    virtual void GetSelectionOwners(TdxObjectList* list) = 0;
    virtual void NextSelectable(IdxBarSelectableItem*& item) = 0;
    virtual TPersistent* SelectableOwner() = 0;
    // The designer's status of the object (1: selected).
    virtual int SelectedState() = 0;
    virtual TdxBarCustomizingActions AllowedActions() = 0;
    virtual void InvalidateSelection() = 0;
    virtual bool IsComplexSelection() = 0;
    virtual bool IsSelected() = 0;
    virtual void ApplySelection(int operation) = 0;
    // Whether the object handled Esc (moving the selection on).
    virtual bool EscapeSelection() = 0;
    virtual void SelectionChanged() = 0;

protected:
    ~IdxBarSelectableItem() = default;
};

// Whether object can be selected.
bool dxBarSupportsSelection(TObject* object);
// Its selectable interface; nil when it has none (or object is nil).
IdxBarSelectableItem* dxBarSelectionInterface(TObject* object);
// The object behind the interface (AsObject); nil for nil.
TPersistent* dxBarSelectionInstance(IdxBarSelectableItem* item);
// Removes from list, the last entry first, every object that cannot be
// selected.
void dxBarKeepSelectableOnly(TdxObjectList* list);
