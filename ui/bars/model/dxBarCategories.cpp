/*
 * Holds the category names as a string list whose object slots carry optional visibility data. The
 * list owns that data: an empty slot stays null until EnsureData fills it, and Clear, Delete and
 * the destructor free it. Changes reach the manager through OnChange, and compound edits are
 * bracketed by BeginUpdate and EndUpdate. Streaming goes through the manager's visibility
 * accessors and matches values to categories by position alone.
 */
#include "ui/bars/model/dxBarCategories.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/model/dxBarManager.h"

TdxBarManagerCategories::TdxBarManagerCategories(TdxBarManager* manager) : barManager_(manager) {
    if (!manager->IsLoading()) Add(GetResString(dxSBAR_DEFAULTCATEGORYNAME));
    // Set after the default category is added, so that this first Add does not mark the design as
    // modified.
    OnChange = [this](TObject*) { barManager_->DesignerModified(); };
}

TdxBarManagerCategories::~TdxBarManagerCategories() {
    // Cleared before FreeData, so that nothing changed during teardown calls back into the
    // manager.
    OnChange = nullptr;
    FreeData();
}

// Null for an invalid index, an empty slot, or an object that is not category data.
TdxBarCategoryData* TdxBarManagerCategories::Data(int index) const {
    return IsIndexValid(index) ? dynamic_cast<TdxBarCategoryData*>(Objects(index)) : nullptr;
}

TdxBarCategoryData* TdxBarManagerCategories::EnsureData(int index) {
    if (!IsIndexValid(index)) return nullptr;
    TdxBarCategoryData* data = Data(index);
    if (!data) {
        data = new TdxBarCategoryData();
        SetObjects(index, data);
    }
    return data;
}

void TdxBarManagerCategories::FreeData() {
    for (int i = 0; i < Count(); ++i) {
        TObject* data = Data(i);
        // The slot is emptied before the object is freed, so the list never holds a pointer to
        // freed data.
        PutObjectAt(i, nullptr);
        TObject::Free(data);
    }
}

void TdxBarManagerCategories::Clear() {
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    // Must precede the base Clear, which drops the slots and with them the only pointers to the
    // data.
    FreeData();
    TStringList::Clear();
}

// The items of the category and the renumbering of the items of the
// categories after it join with the bar items.
void TdxBarManagerCategories::Delete(int index) {
    // The base Move takes the entry out through Delete and inserts it again with the same object,
    // so here the data must survive.
    if (moving_) {
        TStringList::Delete(index);
        return;
    }
    if (IsIndexValid(index)) {
        BeginUpdate();
        const TScopeGuard endUpdate([this] { EndUpdate(); });
        TObject* data = Data(index);
        PutObjectAt(index, nullptr);
        TObject::Free(data);
        TStringList::Delete(index);
    }
    // Deleting the last category leaves the default one in its place. An invalid index deletes
    // nothing but still reaches this check.
    if (Count() == 0) Add(GetResString(dxSBAR_DEFAULTCATEGORYNAME));
}

void TdxBarManagerCategories::Move(int curIndex, int newIndex) {
    if (!IsIndexValid(curIndex) || !IsIndexValid(newIndex) || curIndex == newIndex) return;
    moving_ = true;
    // The guard resets the flag even when the base Move raises; otherwise later deletes would keep
    // their data unfreed.
    const TScopeGuard moved([this] { moving_ = false; });
    TStringList::Move(curIndex, newIndex);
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
        // Each list frees its own data, so the copy gets new objects; sharing them would free them
        // twice. A plain string source gives names only, with null data.
        if (TdxBarCategoryData* from = categories ? categories->Data(i) : nullptr) {
            data = new TdxBarCategoryData();
            data->itemsVisible = from->itemsVisible;
            data->loadedItemsVisible = from->loadedItemsVisible;
            data->visible = from->visible;
        }
        AddObject(strings->Strings(i), data);
    }
}

// Decides whether a visibility list is written. No ancestor, one of another type, or a different
// count means yes; names are not compared.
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
    TStringList::DefineProperties(filer);
    filer.DefineProperty(
        L"ItemsVisibles",
        [this](TReader& reader) {
            reader.ReadListBegin();
            for (int i = 0; !reader.EndOfList(); ++i) {
                const int value = reader.ReadInteger();
                // Surplus or out-of-range values are still read, so the reader stays in step with
                // the stream, but they change nothing. With two categories, a third value is
                // dropped.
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
