// The item categories of a bar manager: a string list of category names
// whose objects are the optional per-category data (whether the category
// shows in the Customize dialog and the visibility its items share).
//
// Window thread only.
#pragma once

#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarRoutines.h"

#include <vector>

class TdxBarItem;
class TdxBarManager;

// The data of one category. A category without data counts as
// ItemsVisible ivAlways and Visible True.
class TdxBarCategoryData : public TObject {
    AE_CLASS(TdxBarCategoryData, TObject)
public:
    TdxBarCategoryData() = default;

    TdxBarItemVisible itemsVisible = ivAlways;
    // The value read from a stored form, applied when the manager has
    // finished loading.
    TdxBarItemVisible loadedItemsVisible = ivAlways;
    bool visible = true;
};

// The manager's Categories: the names, each with its TdxBarCategoryData or
// nil. The list owns the data objects; every change tells the manager's
// designer (DesignerModified). A new list holds the one category "Default"
// unless its manager is being loaded.
//
// The stored form carries, after the names, "ItemsVisibles" (the ordinal
// items-visible value of each category) and "Visibles" (each category's
// Visible); values beyond the category count are ignored when read.
class TdxBarManagerCategories : public TStringList {
    AE_CLASS(TdxBarManagerCategories, TStringList)
public:
    explicit TdxBarManagerCategories(TdxBarManager* manager);
    ~TdxBarManagerCategories() override;

    TdxBarManager* BarManager() const { return barManager_; }
    bool IsIndexValid(int index) const { return index >= 0 && index < Count(); }
    // The category's data; nil for an invalid index or a category without.
    TdxBarCategoryData* Data(int index) const;
    // The data of the category, made when it has none; nil for an invalid
    // index.
    TdxBarCategoryData* EnsureData(int index);

    // The data objects go before the names.
    void Clear() override;
    // Every structural change renumbers the items, which refer to their
    // categories by index.
    // The category's items are destroyed with it, its data object goes and
    // the items of the following categories move one down; when the list
    // becomes empty "Default" is added again.
    void Delete(int index) override;
    // Before a valid index the items of the categories from there on move
    // one up (Insert comes here too).
    void InsertObject(int index, const std::wstring& s, TObject* object) override;
    // The items of the two categories exchange their categories.
    void Exchange(int index1, int index2) override;
    // The name moves with its data object and its items.
    void Move(int curIndex, int newIndex) override;
    // Sorts through Exchange (nothing while Sorted or below two names).
    void CustomSort(const TStringListSortCompare& compare) override;
    // Every item of category index gets category newIndex (the item's field
    // is written directly); nothing for an invalid index or a negative
    // newIndex.
    void SetItemsCategory(int index, int newIndex);
    // The names and copies of the source's data objects (a source that is
    // not a category list gives categories without data).
    void Assign(TPersistent* source) override;
    void DefineProperties(TFiler& filer) override;

private:
    // The items of the category, in item-list order.
    std::vector<TdxBarItem*> ItemsOf(int index) const;
    void SortRange(int l, int r, const TStringListSortCompare& compare);
    void FreeData();
    // Whether the stored values differ from those of ancestor (or there is
    // no category list to compare with).
    bool DiffersFrom(TPersistent* ancestor, bool itemsVisible) const;

    TdxBarManager* barManager_;
    // Set while Move deletes and inserts: the data object travels.
    bool moving_ = false;
};
