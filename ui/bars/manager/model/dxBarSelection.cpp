/*
 * Finds an object's selectable interface with a Supports query and filters lists by it, running
 * from the end so that a deletion shifts no entry still to be visited.
 */
#include "ui/bars/manager/model/dxBarSelection.h"

bool dxBarSupportsSelection(TObject* object) { return dxBarSelectionInterface(object) != nullptr; }

IdxBarSelectableItem* dxBarSelectionInterface(TObject* object) { return Supports<IdxBarSelectableItem>(object); }

TPersistent* dxBarSelectionInstance(IdxBarSelectableItem* item) { return item ? item->AsObject() : nullptr; }

void dxBarKeepSelectableOnly(TdxObjectList* list) {
    for (int i = list->Count() - 1; i >= 0; --i)
        if (!dxBarSupportsSelection(list->Items(i))) list->Delete(i);
}
