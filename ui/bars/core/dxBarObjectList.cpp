/*
 * Fills object lists without nils or duplicates and reads them by index.
 */
#include "ui/bars/core/dxBarObjectList.h"

void TdxObjectList::AddUnique(TObject* object) {
    if (object && IndexOf(object) < 0) Add(object);
}

void TdxObjectList::CopyTo(TList* dest) const {
    dest->Clear();
    dest->SetCapacity(Capacity());
    // The run-time type decides, so a TdxObjectList passed as a plain TList still drops nils and
    // duplicates.
    auto* unique = dynamic_cast<TdxObjectList*>(dest);
    for (int i = 0; i < Count(); ++i) {
        if (unique)
            unique->AddUnique(Items(i));
        else
            dest->Add(Items(i));
    }
}

TObject* TdxObjectList::GetItem(int index) const {
    return index >= 0 && index < Count() ? Items(index) : nullptr;
}
