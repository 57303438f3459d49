/*
 * Keeps a manager's category names in step with the items filed under them. An item knows its
 * category only by the number in category_, so each operation that shifts names also rewrites
 * those numbers, working from the lists ItemsOf collects. Delete, InsertObject, Exchange and Move
 * pair that renumbering with the matching TStringList call, and sorting goes through Exchange to
 * get the same effect. The optional data objects sit in the list's object slots and belong to the
 * list. Reading and writing the per-category values goes through the manager's getters and
 * setters.
 */
#include "ui/bars/manager/model/dxBarCategories.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarManager.h"

// The default name is added before OnChange is set, so filling a new list does not call
// DesignerModified.
TdxBarManagerCategories::TdxBarManagerCategories(TdxBarManager* manager) : barManager_(manager) {
    if (!manager->IsLoading()) Add(GetResString(dxSBAR_DEFAULTCATEGORYNAME));
    OnChange = [this](TObject*) { barManager_->DesignerModified(); };
}

// OnChange goes first, so nothing done during teardown calls back into the manager.
TdxBarManagerCategories::~TdxBarManagerCategories() {
    OnChange = nullptr;
    FreeData();
}

TdxBarCategoryData* TdxBarManagerCategories::Data(int index) const {
    return IsIndexValid(index) ? dynamic_cast<TdxBarCategoryData*>(Objects(index)) : nullptr;
}

// New data starts as ivAlways and visible, which is what a category without data counts as, so
// making it changes no visible setting. The list slot owns it from then on.
TdxBarCategoryData* TdxBarManagerCategories::EnsureData(int index) {
    if (!IsIndexValid(index)) return nullptr;
    TdxBarCategoryData* data = Data(index);
    if (!data) {
        data = new TdxBarCategoryData();
        SetObjects(index, data);
    }
    return data;
}

// Each slot is emptied before its object is freed, so no slot ever points to a freed object. The
// names stay.
void TdxBarManagerCategories::FreeData() {
    for (int i = 0; i < Count(); ++i) {
        TObject* data = Data(i);
        PutObjectAt(i, nullptr);
        TObject::Free(data);
    }
}

// Unlike Delete, this destroys and renumbers no items; they keep their category_ numbers.
void TdxBarManagerCategories::Clear() {
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    FreeData();
    TStringList::Clear();
}

// Callers rewrite category_ or destroy the items while they loop, so they get a separate vector
// rather than a walk over the live item list. A manager without an item list gives an empty
// result.
std::vector<TdxBarItem*> TdxBarManagerCategories::ItemsOf(int index) const {
    std::vector<TdxBarItem*> items;
    TdxBarComponentList* list = barManager_->ItemList();
    for (int i = 0; list && i < list->Count(); ++i)
        if (auto* item = dynamic_cast<TdxBarItem*>(list->Components(i)); item && item->category_ == index)
            items.push_back(item);
    return items;
}

// newIndex is deliberately not checked against Count(): InsertObject moves the last category's
// items to number Count() before the new name makes that number valid.
void TdxBarManagerCategories::SetItemsCategory(int index, int newIndex) {
    if (!IsIndexValid(index) || newIndex < 0) return;
    for (TdxBarItem* item : ItemsOf(index)) item->category_ = newIndex;
}

// The category's items are destroyed and the items of the categories after
// it move one category down.
void TdxBarManagerCategories::Delete(int index) {
    // Move has already renumbered the items and the data object must survive, so only the name
    // entry goes.
    if (moving_) {
        TStringList::Delete(index);
        return;
    }
    if (IsIndexValid(index)) {
        BeginUpdate();
        const TScopeGuard endUpdate([this] { EndUpdate(); });
        {
            // The owning list destroys its items when this block ends, so number index is unused
            // before the next category's items move into it.
            TObjectList doomed(true);
            for (TdxBarItem* item : ItemsOf(index)) doomed.Add(item);
        }
        // Ascending order moves each group into a number just vacated. Deleting 1 of four
        // categories moves 2 to 1, then 3 to 2; the other way round, the items of 3 would join
        // those of 2 and both would end in 1.
        for (int i = index + 1; i < Count(); ++i) SetItemsCategory(i, i - 1);
        TObject* data = Data(index);
        PutObjectAt(index, nullptr);
        TObject::Free(data);
        TStringList::Delete(index);
    }
    if (Count() == 0) Add(GetResString(dxSBAR_DEFAULTCATEGORYNAME));
}

// The items of the categories from index on move one category up.
void TdxBarManagerCategories::InsertObject(int index, const std::wstring& s, TObject* object) {
    // Descending order keeps the groups apart. Inserting at 1 of three categories moves 2 to 3,
    // then 1 to 2; ascending, the items of 1 would be carried on to 3. Appending at Count() moves
    // nothing.
    if (!moving_ && IsIndexValid(index))
        for (int i = Count() - 1; i >= index; --i) SetItemsCategory(i, i + 1);
    TStringList::InsertObject(index, s, object);
}

void TdxBarManagerCategories::Exchange(int index1, int index2) {
    if (IsIndexValid(index1) && IsIndexValid(index2)) {
        // Both groups are collected before either is changed; after the first loop, a new search
        // for index2 would also find the items that came from index1.
        const std::vector<TdxBarItem*> items1 = ItemsOf(index1);
        const std::vector<TdxBarItem*> items2 = ItemsOf(index2);
        for (TdxBarItem* item : items1) item->category_ = index2;
        for (TdxBarItem* item : items2) item->category_ = index1;
    }
    TStringList::Exchange(index1, index2);
}

// The items of the category follow it; those of the categories between
// close up behind it.
void TdxBarManagerCategories::Move(int curIndex, int newIndex) {
    if (!IsIndexValid(curIndex) || !IsIndexValid(newIndex) || curIndex == newIndex) return;
    const std::vector<TdxBarItem*> moved = ItemsOf(curIndex);
    // A negative number matches no category, so the shifting loops cannot pick these items up.
    // Move(1, 3) parks the items of 1, moves 2 to 1 and 3 to 2, then gives the parked ones 3.
    for (TdxBarItem* item : moved) item->category_ = -1000;
    if (curIndex < newIndex)
        for (int i = curIndex + 1; i <= newIndex; ++i) SetItemsCategory(i, i - 1);
    else
        for (int i = curIndex - 1; i >= newIndex; --i) SetItemsCategory(i, i + 1);
    for (TdxBarItem* item : moved) item->category_ = newIndex;
    moving_ = true;
    // The guard clears the flag even if the base call throws; left set, it would make later
    // deletes and inserts skip the renumbering.
    const TScopeGuard done([this] { moving_ = false; });
    TStringList::Move(curIndex, newIndex);
}

// A quicksort that swaps through Exchange, so that the items follow their
// categories.
void TdxBarManagerCategories::CustomSort(const TStringListSortCompare& compare) {
    if (Sorted() || Count() < 2) return;
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    SortRange(0, Count() - 1, compare);
}

// compare takes indices, so the pivot is tracked by position, and p follows it whenever an
// exchange moves it. With C, A, B the pivot is A at 1; exchanging 0 and 1 gives A, C, B and p
// becomes 0. The left part is sorted by recursion and the right part by the next pass, here 1 to
// 2, which gives A, B, C.
void TdxBarManagerCategories::SortRange(int l, int r, const TStringListSortCompare& compare) {
    while (l < r) {
        int i = l;
        int j = r;
        int p = (l + r) / 2;
        while (i <= j) {
            while (compare(this, i, p) < 0) ++i;
            while (compare(this, j, p) > 0) --j;
            if (i <= j) {
                if (i != j) Exchange(i, j);
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        }
        if (l < j) SortRange(l, j, compare);
        l = i;
    }
}

void TdxBarManagerCategories::Assign(TPersistent* source) {
    auto* strings = dynamic_cast<TStrings*>(source);
    if (!strings) {
        TStringList::Assign(source);
        return;
    }
    auto* categories = dynamic_cast<TdxBarManagerCategories*>(source);
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    Clear();
    for (int i = 0; i < strings->Count(); ++i) {
        TdxBarCategoryData* data = nullptr;
        if (TdxBarCategoryData* from = categories ? categories->Data(i) : nullptr) {
            // The data is copied because each list frees its own objects; sharing a pointer would
            // free it twice.
            data = new TdxBarCategoryData();
            data->itemsVisible = from->itemsVisible;
            data->loadedItemsVisible = from->loadedItemsVisible;
            data->visible = from->visible;
        }
        AddObject(strings->Strings(i), data);
    }
}

// Values are compared through the managers, not through the data objects, so a category without
// data equals one whose data holds the defaults. With a different count or no category list to
// compare, the values are always stored.
bool TdxBarManagerCategories::DiffersFrom(TPersistent* ancestor, bool itemsVisible) const {
    auto* other = dynamic_cast<TdxBarManagerCategories*>(ancestor);
    if (!other || other->Count() != Count()) return true;
    for (int i = 0; i < Count(); ++i)
        if (itemsVisible ? barManager_->GetCategoryItemsVisible(i) != other->barManager_->GetCategoryItemsVisible(i)
                         : barManager_->GetCategoryVisible(i) != other->barManager_->GetCategoryVisible(i))
            return true;
    return false;
}

void TdxBarManagerCategories::DefineProperties(TFiler& filer) {
    // The base class defines the names first, so Count() is known when the two value lists are
    // read.
    TStringList::DefineProperties(filer);
    filer.DefineProperty(
        L"ItemsVisibles",
        [this](TReader& reader) {
            reader.ReadListBegin();
            for (int i = 0; !reader.EndOfList(); ++i) {
                const int value = reader.ReadInteger();
                // Every value is read even when it is not used, because the reader has to reach
                // the end of the list. With three categories and four values the fourth is
                // dropped; a number outside ivNever to ivAlways is skipped before the cast and
                // leaves that category unchanged.
                if (i < Count() && value >= ivNever && value <= ivAlways)
                    barManager_->SetCategoryItemsVisible(i, static_cast<TdxBarItemVisible>(value));
            }
            reader.ReadListEnd();
        },
        [this](TWriter& writer) {
            writer.WriteListBegin();
            for (int i = 0; i < Count(); ++i) writer.WriteInteger(barManager_->GetCategoryItemsVisible(i));
            writer.WriteListEnd();
        },
        DiffersFrom(filer.Ancestor(), true));
    filer.DefineProperty(
        L"Visibles",
        [this](TReader& reader) {
            reader.ReadListBegin();
            for (int i = 0; !reader.EndOfList(); ++i) {
                const bool value = reader.ReadBoolean();
                if (i < Count()) barManager_->SetCategoryVisible(i, value);
            }
            reader.ReadListEnd();
        },
        [this](TWriter& writer) {
            writer.WriteListBegin();
            for (int i = 0; i < Count(); ++i) writer.WriteBoolean(barManager_->GetCategoryVisible(i));
            writer.WriteListEnd();
        },
        DiffersFrom(filer.Ancestor(), false));
}
