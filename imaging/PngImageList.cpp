/*
 * Keeps a collection of PNG pictures beside the native icons of an image list and turns the
 * pictures into those icons. A change in the collection is reported to the list, which remakes its
 * icons from the pictures. The editing methods hold a lock that silences these reports while they
 * change a picture and its icon together, and afterwards either rebuild or trust their own icon
 * work. Drawing uses the pictures, not the icons, and the stored form carries pictures and
 * settings from which the icons are made again.
 */
#include "imaging/PngImageList.h"

#include "platform/graphics/systemfacts.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------

namespace {

// A monochrome icon mask of width x height: white where clear(x, y).
template <class Clear>
TBitmapHandle IconMask(int width, int height, Clear clear) {
    // CreateBitmap expects each row to fill whole 16-bit words: a width of 17 gives (17 + 15) / 16
    // = 2 words, which is 4 bytes.
    const std::size_t stride = std::size_t((width + 15) / 16) * 2;  // rows of whole words
    std::vector<std::uint8_t> bits(stride * height, 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 falls in byte 1 with bit 0x80 >> 2
    // = 0x20.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (clear(x, y)) bits[stride * y + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    TBitmapHandle mask(CreateBitmap(width, height, 1, 1, bits.data()));
    if (!mask) throw EOutOfResources(SOutOfResources);
    return mask;
}

}  // namespace

TIconHandle PngToIcon(TPNGObject* png, TColor background) {
    // Image lists of common controls before version 6 do not support icons with an alpha channel,
    // so transparency is cut down to a mask there. background matters only on that path.
    if (ComCtlVersion() < ComCtlVersion6) return PngToMaskedIcon(png, background);
    return PngToAlphaIcon(png);
}

TIconHandle PngToAlphaIcon(TPNGObject* png) {
    // Nothing to convert gives an empty holder and no error; the callers test the icon before they
    // add it.
    if (!png || !png->HasHeaderChunk() || png->Empty()) return TIconHandle();
    const int width = png->Width(), height = png->Height();
    BITMAPV4HEADER header{};
    header.bV4Size = sizeof(header);
    header.bV4Width = width;
    header.bV4Height = height;  // rows from the bottom
    header.bV4Planes = 1;
    header.bV4BitCount = 32;
    // The masks fix the layout of each pixel in memory as blue, green, red, alpha, the order in
    // which the loop fills p.
    header.bV4V4Compression = BI_BITFIELDS;
    header.bV4RedMask = 0x00FF0000;
    header.bV4GreenMask = 0x0000FF00;
    header.bV4BlueMask = 0x000000FF;
    header.bV4AlphaMask = 0xFF000000;
    void* bits = nullptr;
    TBitmapHandle colour(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                          nullptr, 0));
    if (!colour) throw EOutOfResources(SOutOfResources);
    const bool keyed = png->TransparencyKind() == tkColourKey;
    const TColor key = png->KeyColour();
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        // The section stores its bottom row first, so in a picture 4 high the top row y = 0 goes
        // to stored row 3.
        std::uint8_t* p = out + std::size_t(height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x, p += 4) {
            TColor c = png->ReadPixel(x, y);
            p[0] = ColorBlue(c);
            p[1] = ColorGreen(c);
            p[2] = ColorRed(c);
            // Alpha per pixel wins over a key colour. A picture with neither keeps 0 everywhere,
            // which the system takes as an icon without alpha, and the black mask below then shows
            // it whole.
            std::uint8_t alpha = 0;
            if (PngPixelAlpha(png, x, y, alpha))
                p[3] = alpha;
            else if (keyed)
                p[3] = c == key ? 0 : 255;
            else
                p[3] = 0;
        }
    }
    // An all-black mask hides nothing, so the alpha bytes alone decide the transparency where
    // there are any.
    TBitmapHandle mask = IconMask(width, height, [](int, int) { return false; });
    ICONINFO info{TRUE, 0, 0, mask.Get(), colour.Get()};
    // CreateIconIndirect copies both bitmaps, so the holders may delete theirs when the function
    // returns.
    TIconHandle icon(CreateIconIndirect(&info));
    if (!icon) throw EOutOfResources(SOutOfResources);
    return icon;
}

TIconHandle PngToMaskedIcon(TPNGObject* png, TColor background) {
    if (!png || !png->HasHeaderChunk() || png->Empty()) return TIconHandle();
    const int width = png->Width(), height = png->Height();
    TBitmap colour(width, height, pf32bit);
    // A mask knows only shown or hidden, so partly transparent pixels have to be blended with a
    // fixed background here; clNone stands for white.
    colour.Canvas()->Brush()->SetColor(background == clNone ? clWhite : background);
    colour.Canvas()->FillRect(Rect(0, 0, width, height));
    png->Draw(colour.Canvas(), Rect(0, 0, width, height));
    // No alpha byte may remain, or the system would take the colours as an
    // alpha icon.
    for (int y = 0; y < height; ++y) {
        auto* p = static_cast<std::uint8_t*>(colour.ScanLine(y));
        for (int x = 0; x < width; ++x) p[4 * x + 3] = 0;
    }
    const bool keyed = png->TransparencyKind() == tkColourKey;
    const TColor key = png->KeyColour();
    // Only alpha 0 hides a pixel. One with alpha 1 stays visible, in the colour it got over the
    // background. Without alpha per pixel the key colour decides, and without a key nothing is
    // hidden.
    TBitmapHandle mask = IconMask(width, height, [&](int x, int y) {
        std::uint8_t alpha = 255;
        return PngPixelAlpha(png, x, y, alpha) ? alpha == 0 : keyed && png->ReadPixel(x, y) == key;
    });
    // The colour bitmap was drawn on through its canvas and has to leave that device context
    // before its handle is used for the icon.
    colour.FreeContext();
    ICONINFO info{TRUE, 0, 0, mask.Get(), colour.Handle()};
    TIconHandle icon(CreateIconIndirect(&info));
    if (!icon) throw EOutOfResources(SOutOfResources);
    return icon;
}

// ---------------------------------------------------------------------------
// TPngImageCollectionItem
// ---------------------------------------------------------------------------

// The item joins its collection only once it is fully built, so that the
// collection's change report (which rebuilds the list's icons) sees it
// whole.
TPngImageCollectionItem::TPngImageCollectionItem(TCollection* collection)
    : TPngImageCollectionItem(collection, false) {}

// With unset the item starts without a picture, for callers that hand one over right afterwards
// through SetOwnedPngImage.
TPngImageCollectionItem::TPngImageCollectionItem(TCollection* collection, bool unset)
    : TCollectionItem(nullptr), pngImage_(unset ? nullptr : std::make_unique<TPNGObject>()) {
    // The count is taken before the item joins, so the first item of an empty collection is named
    // PngImage0.
    name_ = Format(L"PngImage%d", {collection ? collection->Count() : 0});
    SetCollection(collection);
}

TPngImageCollectionItem::~TPngImageCollectionItem() {
    // Leave the collection while the picture still exists.
    SetCollection(nullptr);
}

void TPngImageCollectionItem::SetPngImage(TPNGObject* value) {
    // Passing nullptr leaves the item with a new empty picture, not with none. Any other value is
    // copied into the item's own picture, so the caller keeps its object.
    if (!pngImage_ || !value) pngImage_ = std::make_unique<TPNGObject>();
    if (value) pngImage_->Assign(value);
    Changed(false);
}

void TPngImageCollectionItem::SetBackground(TColor value) {
    // An unchanged colour returns early, since Changed makes the list rebuild all its icons.
    if (value == background_) return;
    background_ = value;
    Changed(false);
}

std::wstring TPngImageCollectionItem::GetDisplayName() {
    return name_.empty() ? TCollectionItem::GetDisplayName() : name_;
}

void TPngImageCollectionItem::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TPngImageCollectionItem*>(source)) {
        // A new picture is needed if this item has none to copy into, and also if the source has
        // none, in which case this item ends up with an empty one.
        if (!pngImage_ || !other->pngImage_) pngImage_ = std::make_unique<TPNGObject>();
        if (other->pngImage_) pngImage_->Assign(other->pngImage_.get());
        SetBackground(other->background_);
        name_ = other->name_;
        return;
    }
    TCollectionItem::Assign(source);
}

void TPngImageCollectionItem::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Background", [this](TReader& r) { SetBackground(static_cast<TColor>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(std::int32_t(background_)); }, background_ != clBtnFace);
    filer.DefineProperty(
        L"Name", [this](TReader& r) { name_ = r.ReadString(); }, [this](TWriter& w) { w.WriteString(name_); },
        !name_.empty());
    // The filer is given a pointer to an existing object, so an item made unset gets an empty
    // picture first, for writing as well as reading.
    if (!pngImage_) pngImage_ = std::make_unique<TPNGObject>();
    filer.DefineObjectProperty(L"PngImage", pngImage_.get());
}

// ---------------------------------------------------------------------------
// TPngImageCollectionItems
// ---------------------------------------------------------------------------

TPngImageCollectionItem* TPngImageCollectionItems::GetItem(int index) const {
    return index < 0 || index >= Count() ? nullptr : Items(index);
}

TPngImageCollectionItem* TPngImageCollectionItems::AddItem(bool unset) {
    // The result is not lost to a leak: the constructor enters the item into this collection,
    // which owns its items from then on.
    return new TPngImageCollectionItem(this, unset);
}

TPngImageCollectionItem* TPngImageCollectionItems::InsertItem(int index, bool unset) {
    // The item is appended and then moved to its place, and each step can report a change. The
    // list's own insertions therefore call this under the rebuild lock.
    TPngImageCollectionItem* item = AddItem(unset);
    item->SetIndex(index);
    return item;
}

void TPngImageCollectionItems::Update(TCollectionItem* item) {
    TOwnedCollection::Update(item);
    // Whichever item changed, the list remakes all its icons; while an edit holds the lock,
    // RebuildIcons returns at once.
    if (auto* list = dynamic_cast<TPngImageList*>(GetOwner())) list->RebuildIcons();
}

// ---------------------------------------------------------------------------
// TPngImageList
// ---------------------------------------------------------------------------

TPngImageList::TPngImageList(TComponent* owner)
    : TImageList(owner), pngImages_(std::make_unique<TPngImageCollectionItems>(this)) {}

TPngImageList::~TPngImageList() {
    // The pictures go first; the collection reports no change while it
    // empties itself.
    pngImages_.reset();
}

void TPngImageList::SetPngImages(TPngImageCollectionItems* value) {
    if (!value || value == pngImages_.get()) return;
    pngImages_->Assign(value);
    Change();
}

void TPngImageList::SetEnabledImages(bool value) {
    if (value == enabledImages_) return;
    enabledImages_ = value;
    // While loading, the rebuild is left to the reading of the pictures, which comes after this
    // setting in the stored form.
    if (!HasState(csLoading)) RebuildIcons();
}

void TPngImageList::SetPngOptions(TPngOptions value) {
    if (value == pngOptions_) return;
    pngOptions_ = value;
    if (!HasState(csLoading)) RebuildIcons();
}

void TPngImageList::SetWidth(int value) {
    if (value == Width()) return;
    TImageList::SetWidth(value);
    // A new size drops the pictures as well as the icons; setting the current size returns earlier
    // and keeps both.
    Clear();
}

void TPngImageList::SetHeight(int value) {
    if (value == Height()) return;
    TImageList::SetHeight(value);
    Clear();
}

// The lock is a counter, so edits may nest and only the release that brings it back to 0 can
// rebuild.
void TPngImageList::UnlockRebuild(bool rebuild) {
    --rebuildLock_;
    if (rebuild && rebuildLock_ == 0) RebuildIcons();
}

// Runs edit under the rebuild lock and returns its result. The guard releases the lock on every
// way out, and rebuilds only if the caller asked for it and edit did not throw.
template <class Edit>
auto TPngImageList::Edited(bool rebuild, Edit edit) {
    LockRebuild();
    bool failed = true;
    const TScopeGuard unlock([&] { UnlockRebuild(rebuild && !failed); });
    // A void result cannot be stored in a variable, hence the two branches. Both clear failed only
    // after edit has finished, which is what permits the rebuild in the guard.
    if constexpr (std::is_void_v<decltype(edit())>) {
        edit();
        failed = false;
    } else {
        auto result = edit();
        failed = false;
        return result;
    }
}

void TPngImageList::RebuildIcons() {
    if (rebuildLock_ > 0) return;
    if (HandleAllocated()) ImageList_Remove(Handle(), -1);
    // The new list starts empty and grows by AllocBy; it has a mask only if this list is masked.
    HIMAGELIST handle = ImageList_Create(Width(), Height(), ILC_COLOR32 | (Masked() ? ILC_MASK : 0), 0, AllocBy());
    if (!handle) throw EInvalidOperation(SImageListCreate);
    SetHandle(handle);
    for (int i = 0; i < pngImages_->Count(); ++i) {
        TPngImageCollectionItem* item = pngImages_->Items(i);
        // An item is without a picture between its creation as unset and the hand-over of its
        // picture.
        if (!item->PngImage()) continue;
        TIconHandle icon;
        if (enabledImages_ || pngOptions_ == 0) {
            icon = PngToIcon(item->PngImage(), item->Background());
        } else {
            // The effects work in place, so they run on a copy; otherwise each rebuild would fade
            // the stored picture a little more.
            TPNGObject scratch;
            scratch.Assign(item->PngImage());
            if (pngOptions_ & pngBlendOnDisabled) FadePngImage(&scratch, 127);
            if (pngOptions_ & pngGrayscaleOnDisabled) GrayPngImage(&scratch, 255);
            // The item's background is not used for disabled pictures: clNone makes a masked icon
            // blend with white.
            icon = PngToIcon(&scratch, clNone);
        }
        // The image list copies the icon, so the holder can destroy it at the end of each turn.
        if (icon) ImageList_AddIcon(handle, icon.Get());
    }
}

void TPngImageList::AppendIcon(TPNGObject* png, TColor background) {
    const TIconHandle icon = PngToIcon(png, background);
    if (icon) ImageList_AddIcon(Handle(), icon.Get());
}

void TPngImageList::InsertIconAt(int index, TPNGObject* png, TColor background) {
    // Native image lists can append but not insert, so all icons are saved in a copy and added
    // again around the new one. With A, B, C and index 1 the list becomes A, new, B, C.
    TImageList copy(nullptr);
    copy.Assign(this);
    HIMAGELIST handle = Handle();
    ImageList_Remove(handle, -1);
    // Counted on the copy, because the list itself has just been emptied.
    const int count = copy.Count();
    auto appendFromCopy = [&](int i) {
        TIconHandle icon(ImageList_GetIcon(copy.Handle(), i, ILD_NORMAL));
        if (icon) ImageList_AddIcon(handle, icon.Get());
    };
    for (int i = 0; i < index && i < count; ++i) appendFromCopy(i);
    AppendIcon(png, background);
    for (int i = index; i < count; ++i) appendFromCopy(i);
}

int TPngImageList::AddPicture(std::unique_ptr<TPNGObject> picture) {
    // Must run inside Edited: without the lock, adding the item would already rebuild the icons,
    // and AppendIcon would come on top of that.
    TPngImageCollectionItem* item = pngImages_->AddItem(true);
    item->SetOwnedPngImage(std::move(picture));
    AppendIcon(item->PngImage(), item->Background());
    Change();
    return item->Index();
}

void TPngImageList::InsertPicture(int index, std::unique_ptr<TPNGObject> picture) {
    TPngImageCollectionItem* item = pngImages_->InsertItem(index, true);
    item->SetOwnedPngImage(std::move(picture));
    InsertIconAt(index, item->PngImage(), item->Background());
    Change();
}

// Exchanges one picture and the icon at the same index; the other icons keep their places, so
// nothing has to be appended again.
void TPngImageList::ReplacePicture(int index, std::unique_ptr<TPNGObject> picture) {
    TPngImageCollectionItem* item = pngImages_->Items(index);
    item->SetOwnedPngImage(std::move(picture));
    const TIconHandle icon = PngToIcon(item->PngImage(), item->Background());
    if (icon) ImageList_ReplaceIcon(Handle(), index, icon.Get());
    Change();
}

int TPngImageList::Add(TBitmap* image, TBitmap* mask) {
    if (!image) return -1;
    // AppendIcon makes a plain icon without the disabled effects. The rebuild requested here
    // remakes it, with the effects when enabledImages_ is off.
    return Edited(true, [&] { return AddPicture(PngFromBitmapAndMask(image, mask, false)); });
}

int TPngImageList::AddIcon(TIcon* icon) {
    if (!icon) return -1;
    return Edited(true, [&] { return AddPicture(PngFromGraphic(icon)); });
}

int TPngImageList::AddImage(TCustomImageList* source, int index) {
    if (!source) return -1;
    return Edited(true, [&] {
        // Created with an empty picture, because PngFromImageListEntry fills an existing one. If
        // the entry is missing, the item stays in the list with its empty picture.
        TPngImageCollectionItem* item = pngImages_->AddItem(false);
        PngFromImageListEntry(item->PngImage(), source, index);
        AppendIcon(item->PngImage(), item->Background());
        Change();
        return item->Index();
    });
}

void TPngImageList::AddImages(TCustomImageList* source) {
    if (!source) return;
    Edited(true, [&] {
        // The count is fixed before the loop. When a list is added to itself it grows with each
        // turn, and a count read anew would never be reached.
        const int count = source == this ? pngImages_->Count() : source->Count();
        for (int i = 0; i < count; ++i) {
            TPngImageCollectionItem* item = pngImages_->AddItem(false);
            PngFromImageListEntry(item->PngImage(), source, i);
            AppendIcon(item->PngImage(), item->Background());
        }
        Change();
    });
}

int TPngImageList::AddMasked(TBitmap* image, TColor maskColor) {
    if (!image) return -1;
    return Edited(true, [&] { return AddPicture(PngFromBitmapKeyColour(image, maskColor)); });
}

void TPngImageList::Clear() {
    // No rebuild is needed, since pictures and icons are both emptied here.
    Edited(false, [&] {
        pngImages_->Clear();
        if (HandleAllocated()) ImageList_Remove(Handle(), -1);
        Change();
    });
}

void TPngImageList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    Edited(false, [&] {
        // The same index is removed from the collection and from the native list, which keeps the
        // remaining pictures and icons in step.
        pngImages_->Delete(index);
        ImageList_Remove(Handle(), index);
        Change();
    });
}

void TPngImageList::Insert(int index, TBitmap* image, TBitmap* mask) {
    // An index equal to the count is allowed and appends; the replacing methods need an existing
    // entry and refuse it.
    if (!image || index < 0 || index > pngImages_->Count()) return;
    Edited(false, [&] { InsertPicture(index, PngFromBitmapAndMask(image, mask, false)); });
}

void TPngImageList::InsertIcon(int index, TIcon* icon) {
    if (!icon || index < 0 || index > pngImages_->Count()) return;
    Edited(false, [&] { InsertPicture(index, PngFromGraphic(icon)); });
}

void TPngImageList::InsertMasked(int index, TBitmap* image, TColor maskColor) {
    if (!image || index < 0 || index > pngImages_->Count()) return;
    Edited(false, [&] { InsertPicture(index, PngFromBitmapKeyColour(image, maskColor)); });
}

void TPngImageList::Move(int curIndex, int newIndex) {
    const int count = pngImages_->Count();
    if (curIndex < 0 || curIndex >= count || newIndex < 0 || newIndex >= count || curIndex == newIndex) return;
    Edited(false, [&] {
        TPngImageCollectionItem* item = pngImages_->Items(curIndex);
        // The icon is removed first, so newIndex counts in the shortened list. Moving A to 2 in A,
        // B, C leaves B, C and then gives B, C, A, the order that SetIndex gives the pictures.
        ImageList_Remove(Handle(), curIndex);
        InsertIconAt(newIndex, item->PngImage(), item->Background());
        item->SetIndex(newIndex);
        Change();
    });
}

void TPngImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
    if (!image || index < 0 || index >= pngImages_->Count()) return;
    Edited(false, [&] { ReplacePicture(index, PngFromBitmapAndMask(image, mask, false)); });
}

void TPngImageList::ReplaceIcon(int index, TIcon* icon) {
    if (!icon || index < 0 || index >= pngImages_->Count()) return;
    Edited(false, [&] { ReplacePicture(index, PngFromGraphic(icon)); });
}

void TPngImageList::ReplaceMasked(int index, TBitmap* newImage, TColor maskColor) {
    if (!newImage || index < 0 || index >= pngImages_->Count()) return;
    Edited(false, [&] { ReplacePicture(index, PngFromBitmapKeyColour(newImage, maskColor)); });
}

// --- Assignment, drawing, the stored form ----------------------------------------------

void TPngImageList::Assign(TPersistent* source) {
    TImageList::Assign(source);
    auto* other = dynamic_cast<TPngImageList*>(source);
    // Pictures exist only in another TPngImageList; from any other source just the base class's
    // part is taken over.
    if (!other || other == this) return;
    SetPngImages(other->PngImages());
    SetEnabledImages(other->EnabledImages());
}

void TPngImageList::DoDraw(int index, TCanvas* canvas, int x, int y, UINT, bool enabled) {
    TPngImageCollectionItem* item = pngImages_->GetItem(index);
    if (!item || !item->PngImage()) return;
    // The picture is drawn into a cell of the list's size: at x = 10 with width 16 it spans 10 to
    // 26. The options apply only to a disabled entry, whatever enabledImages_ says.
    DrawPngWithOptions(item->PngImage(), canvas, Rect(x, y, x + Width(), y + Height()), enabled ? 0 : pngOptions_);
}

// Neither reads nor writes the icon data, because the icons are derived from the stored pictures.
void TPngImageList::ReadData(TStream*) {}

void TPngImageList::WriteData(TStream*) {}

void TPngImageList::DefinePublishedProperties(TFiler& filer) {
    TImageList::DefinePublishedProperties(filer);
    // The settings the icons are made with come before the pictures, whose
    // reading ends by making the icons.
    filer.DefineProperty(
        L"EnabledImages", [this](TReader& r) { SetEnabledImages(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(enabledImages_); }, !enabledImages_);
    // Written only when it differs from the default, so a missing entry on reading leaves the
    // value the list already has.
    filer.DefineProperty(
        L"PngOptions", [this](TReader& r) { SetPngOptions(ReadPngOptions(r)); },
        [this](TWriter& w) { WritePngOptions(w, pngOptions_); }, pngOptions_ != DefaultPngOptions);
    filer.DefineObjectProperty(L"PngImages", pngImages_.get());
}
