/*
 * Keeps a list's PNG pictures and the system image list's blank placeholders in step: an item
 * inserts a placeholder at its index when it is made and deletes it when it goes, so an index
 * means the same picture in both. Items find their list through the collection's owner; under
 * another kind of owner they work without placeholders. Drawing bypasses the placeholders and
 * paints the item's picture, and a new size empties the pictures unless stored data is being read.
 */
#include "imaging/sppngimagelist.h"

#include "imaging/PngFunctions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/sysutils.h"

// ---------------------------------------------------------------------------
// TspPngImageItem
// ---------------------------------------------------------------------------

// The item joins its collection before its placeholder is made, so that
// its index is known.
TspPngImageItem::TspPngImageItem(TCollection* collection)
    : TCollectionItem(nullptr), pngImage_(std::make_unique<TspPngImage>()) {
    // The count before joining is the index the item is about to get: with two items present, the
    // third becomes PngImage2.
    name_ = Format(L"PngImage%d", {collection ? collection->Count() : 0});
    SetCollection(collection);
    if (TspPngImageList* list = OwnerList()) {
        TBitmap placeholder(list->Width(), list->Height(), pf1bit);
        list->TCustomImageList::Insert(Index(), &placeholder, nullptr);
    }
}

TspPngImageItem::~TspPngImageItem() {
    // List and index must be read before SetCollection (nullptr), after which the item can find
    // neither.
    TspPngImageList* list = OwnerList();
    const int index = Index();
    SetCollection(nullptr);
    pngImage_.reset();
    if (list && index >= 0 && index < list->Count()) list->TCustomImageList::Delete(index);
}

TspPngImageList* TspPngImageItem::OwnerList() const {
    TCollection* collection = Collection();
    return collection ? dynamic_cast<TspPngImageList*>(collection->GetOwner()) : nullptr;
}

void TspPngImageItem::SetPngImage(TspPngImage* value) {
    pngImage_->Assign(value);
    Changed(true);
}

std::wstring TspPngImageItem::GetDisplayName() {
    return name_.empty() ? TCollectionItem::GetDisplayName() : name_;
}

void TspPngImageItem::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TspPngImageItem*>(source)) {
        // Goes straight to the picture, not through SetPngImage, so no change is reported here.
        pngImage_->Assign(other->pngImage_.get());
        name_ = other->name_;
        return;
    }
    TCollectionItem::Assign(source);
}

void TspPngImageItem::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Name", [this](TReader& r) { name_ = r.ReadString(); }, [this](TWriter& w) { w.WriteString(name_); },
        !name_.empty());
    filer.DefineObjectProperty(L"PngImage", pngImage_.get());
}

// ---------------------------------------------------------------------------
// TspPngImageList
// ---------------------------------------------------------------------------

TspPngImageList::TspPngImageList(TComponent* owner)
    : TCustomImageList(owner), pngImages_(std::make_unique<TspPngImageItems>(this)) {}

// The items go while the list still exists, because their destructors delete placeholders from it.
TspPngImageList::~TspPngImageList() { pngImages_.reset(); }

void TspPngImageList::SetPngImages(TspPngImageItems* value) {
    if (value && value != pngImages_.get()) pngImages_->Assign(value);
}

void TspPngImageList::SetPngWidth(int value) {
    if (value == Width()) return;
    TCustomImageList::SetWidth(value);
    // PngWidth is stored after PngImages, so clearing while loading would drop the pictures just
    // read.
    if (!HasState(csLoading)) pngImages_->Clear();
}

void TspPngImageList::SetPngHeight(int value) {
    if (value == Height()) return;
    TCustomImageList::SetHeight(value);
    if (!HasState(csLoading)) pngImages_->Clear();
}

void TspPngImageList::DoDraw(int index, TCanvas* canvas, int x, int y, UINT, bool enabled) {
    TspPngImageItem* item = pngImages_->Items(index);
    const TRect rect = Rect(x, y, x + Width(), y + Height());
    if (enabled) {
        item->PngImage()->Draw(canvas, rect);
        return;
    }
    // Fading changes the pixels, so it works on a copy and the stored picture stays as it is.
    TspPngImage faded;
    faded.Assign(item->PngImage());
    FadePngImage(&faded, 127);
    faded.Draw(canvas, rect);
}

void TspPngImageList::DefinePublishedProperties(TFiler& filer) {
    TCustomImageList::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"PngImages", pngImages_.get());
    filer.DefineProperty(
        L"PngWidth", [this](TReader& r) { SetPngWidth(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(PngWidth()); }, true);
    filer.DefineProperty(
        L"PngHeight", [this](TReader& r) { SetPngHeight(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(PngHeight()); }, true);
}
