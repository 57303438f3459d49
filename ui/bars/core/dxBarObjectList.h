// The bar manager's list of objects that it does not own: the manager list,
// the selection lists of customizing mode and the key-tip lists hold their
// objects through it. Window thread only.
#pragma once

#include "platform/rtl/classes.h"

// A TObjectList that never frees its objects, whose reads outside the range
// answer nil instead of raising.
class TdxObjectList : public TObjectList {
    AE_CLASS(TdxObjectList, TObjectList)
public:
    TdxObjectList() : TObjectList(false) {}

    // Adds object unless it is nil or already listed.
    void AddUnique(TObject* object);
    // Empties dest, gives it this list's capacity and adds every object in
    // order; a TdxObjectList destination takes each through AddUnique, so
    // it drops the duplicates.
    void CopyTo(TList* dest) const;
    // The object at index; nil outside 0..Count-1.
    TObject* GetItem(int index) const;
    // The last object; nil for an empty list.
    TObject* Last() const { return GetItem(Count() - 1); }
};
