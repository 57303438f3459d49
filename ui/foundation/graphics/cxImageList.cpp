/*
 * Keeps each image twice: in the system image list and as a source picture in a collection, where
 * entry i belongs to image i. Add and AddMasked feed the system list first and the collection
 * second. Change, called directly or by the outermost EndUpdate, compares the two counts and
 * rebuilds the collection from the system list when they differ. Reading an image prefers a 32-bit
 * stored picture and otherwise asks the system list. Loading "ImageInfo" runs the other way: the
 * entries are read first and the system list is rebuilt from them, with addingFromInfo_ set so
 * that they are not stored again.
 */
#include "ui/foundation/graphics/cxImageList.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/core/dxCore.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// The last serial given to a copy of an image's pixels.
std::atomic<std::uint64_t> lastPixelsSerial{0};

// The bitmap's handle for a call that selects it itself.
HBITMAP ListHandleOf(TBitmap* bitmap) {
    // A null or empty bitmap gives a null handle, which Add and AddMasked turn into the answer -1
    // when it is the image.
    if (!bitmap || bitmap->Empty()) return nullptr;
    HBITMAP h = bitmap->Handle();
    // GDI lets a bitmap be selected into only one device context at a time, so the bitmap's own
    // context must let go before the system list selects the handle. The bitmap still owns the
    // handle.
    bitmap->FreeContext();
    return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// TcxImageInfo
// ---------------------------------------------------------------------------

TcxImageInfo::TcxImageInfo()
    : image_(std::make_unique<TcxBitmap>()), mask_(std::make_unique<TcxBitmap>()),
      derivedMask_(std::make_unique<TcxBitmap>()) {}

TcxImageInfo::~TcxImageInfo() = default;

void TcxImageInfo::SetImage(TBitmap* value) {
    image_->Assign(value);
    // ReleaseHandles copies pixels only from an image whose handle is allocated, so the handle is
    // made here, right after the assignment.
    if (!image_->Empty()) (void)image_->Handle();
}

void TcxImageInfo::SetMask(TBitmap* value) {
    mask_->Assign(value);
    if (!mask_->Empty()) (void)mask_->Handle();
}

void TcxImageInfo::Assign(TPersistent* source) {
    if (auto* info = dynamic_cast<TcxImageInfo*>(source)) {
        SetImage(info->Image());
        SetMask(info->Mask());
        MaskColor = info->MaskColor;
    } else {
        TPersistent::Assign(source);
    }
}

void TcxImageInfo::ReleaseHandles() {
    // An image without a handle is skipped, so a second call in a row leaves the pixel copy, its
    // count and its serial as they were.
    if (!image_->Empty() && image_->HandleAllocated()) {
        const bool keep = image_->PixelFormat() == pf32bit && ReadBitmapPixels(image_.get(), pixels_, true);
        // The top byte of each pixel is its alpha: 0xFF102030 >> 24 gives 0xFF and counts, while
        // 0x00102030 gives 0 and does not.
        pixelsHaveAlpha_ = keep && std::any_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
        image_->Dormant();
        // The count is read after Dormant, so it names the dormancy that begins here.
        // DormantPixels compares it later to tell whether the copy still matches the image. 0
        // marks that there is no copy.
        pixelsTakenAt_ = keep ? image_->DormantCount() : 0;
        pixelsSerial_ = keep ? ++lastPixelsSerial : 0;
        // Swapping with an empty temporary gives the memory back, which clear() would not have to
        // do.
        if (!keep) TdxPixels().swap(pixels_);
    }
    if (!mask_->Empty()) mask_->Dormant();
}

const TdxPixels* TcxImageInfo::DormantPixels() const {
    // Any use of the image's handle wakes it, and whatever it did then is not
    // in the copy; a bitmap that changes goes dormant again only with a new count.
    return pixelsTakenAt_ != 0 && image_->IsDormant() && image_->DormantCount() == pixelsTakenAt_ ? &pixels_ : nullptr;
}

// ---------------------------------------------------------------------------
// TcxImageInfoItem
// ---------------------------------------------------------------------------

TcxImageInfoItem::TcxImageInfoItem(TCollection* collection)
    : TCollectionItem(collection), info_(std::make_unique<TcxImageInfo>()) {
    // The cast fails for a collection of another type, and the bitmaps then keep their own
    // default.
    if (auto* owner = dynamic_cast<TcxImageInfoCollection*>(collection)) SetCompressData(owner->CompressData());
}

// Delegates first, so the item has taken the collection's CompressData before the bitmaps are
// filled.
TcxImageInfoItem::TcxImageInfoItem(TCollection* collection, TBitmap* image, TBitmap* mask, TColor maskColor)
    : TcxImageInfoItem(collection) {
    info_->SetImage(image);
    info_->SetMask(mask);
    info_->MaskColor = maskColor;
}

TcxImageInfoItem::~TcxImageInfoItem() = default;

bool TcxImageInfoItem::CompressData() const {
    return info_->Image()->CompressData && info_->Mask()->CompressData;
}

void TcxImageInfoItem::SetCompressData(bool value) {
    if (CompressData() == value) return;
    info_->Image()->CompressData = value;
    info_->Mask()->CompressData = value;
}

void TcxImageInfoItem::Assign(TPersistent* source) {
    if (auto* item = dynamic_cast<TcxImageInfoItem*>(source))
        info_->Assign(item->ImageInfo());
    else
        TCollectionItem::Assign(source);
}

void TcxImageInfoItem::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"Image", info_->Image());
    // An empty bitmap stores no "Data", so the mask appears only when set.
    filer.DefineObjectProperty(L"Mask", info_->Mask());
    filer.DefineProperty(
        L"MaskColor", [this](TReader& r) { info_->MaskColor = static_cast<TColor>(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(std::int32_t(info_->MaskColor)); }, info_->MaskColor != clNone);
}

// ---------------------------------------------------------------------------
// TcxImageInfoCollection
// ---------------------------------------------------------------------------

TcxImageInfoCollection::TcxImageInfoCollection(TcxImageList* owner) : TOwnedCollectionOf(owner) {}

TcxImageInfoItem* TcxImageInfoCollection::Add(TBitmap* image, TBitmap* mask, TColor maskColor) {
    // The item is tied to the collection through its constructor. Callers use the returned pointer
    // to reach the entry and do not delete it.
    return new TcxImageInfoItem(this, image, mask, maskColor);
}

void TcxImageInfoCollection::Delete(int index) {
    if (index == -1)
        Clear();
    else
        TCollection::Delete(index);
}

// Items made later pick the value up in their constructor, so only the existing ones are visited
// here.
void TcxImageInfoCollection::SetCompressData(bool value) {
    if (compressData_ == value) return;
    compressData_ = value;
    for (int i = 0; i < Count(); ++i) Items(i)->SetCompressData(value);
}

// ---------------------------------------------------------------------------
// TcxImageList
// ---------------------------------------------------------------------------

TcxImageList::TcxImageList(TComponent* owner) : TDragImageList(owner) { TcxImageList::Initialize(); }

// C++ does not dispatch a virtual call made in a base constructor to this class, so the
// constructor runs this class's Initialize itself. The name is qualified to fix which version
// runs.
TcxImageList::TcxImageList(TComponent* owner, int width, int height) : TDragImageList(owner, width, height) {
    TcxImageList::Initialize();
}

TcxImageList::~TcxImageList() {
    ++lockLevel_;  // no notifications while the pictures go
    infoCollection_.reset();
}

void TcxImageList::Initialize() {
    ++lockLevel_;
    // The guard lowers the level directly instead of calling EndUpdate, so setting up the list
    // does not end in a Change.
    const TScopeGuard unlock([this] { --lockLevel_; });
    TDragImageList::Initialize();
    if (!infoCollection_) infoCollection_ = std::make_unique<TcxImageInfoCollection>(this);
    useAlphaDrawing_ = true;
    CreateSystemList();
}

// Makes a list of 32-bit images with a mask, and uses AllocBy both as the initial room and as the
// growth step. A failure throws before SetHandle, so the handle the list had is not replaced.
void TcxImageList::CreateSystemList() {
    HIMAGELIST h = ImageList_Create(Width(), Height(), ILC_MASK | ILC_COLOR32, AllocBy(), AllocBy());
    if (!h) throw EInvalidOperation(SImageListCreate);
    SetHandle(h);
}

// Calls nest: with two BeginUpdate calls open, the first EndUpdate only lowers the level to 1 and
// the second one reports.
void TcxImageList::EndUpdate() {
    if (--lockLevel_ == 0) Change();
}

void TcxImageList::Change() {
    // While the component loads or is being destroyed the two stores may be out of step on
    // purpose, so nothing is compared or reported then.
    if (lockLevel_ > 0 || !infoCollection_ || HasState(csLoading | csReading | csDestroying)) return;
    // Differing counts mean that the system list and the collection were not changed alike. For
    // example, a 40 by 16 bitmap added to a 16 by 16 list gives two system images but one entry,
    // since 40 is no multiple of 16; the collection is then read back from the system list.
    if (Count() == infoCollection_->Count())
        TDragImageList::Change();
    else
        SynchronizeImageInfo();
}

// With 3 images in the list, a refused bitmap is answered with index 3; as 3 >= 3, that becomes
// -1. An accepted one has already raised the count and keeps its index.
int TcxImageList::CheckAdded(int index) { return index >= Count() ? -1 : index; }

int TcxImageList::Add(TBitmap* image, TBitmap* mask) {
    if (!image) return -1;
    HBITMAP maskHandle = ListHandleOf(mask);
    TBitmapHandle tempMask;
    if (!mask) {
        // A monochrome mask of the list size with every bit 0: fully opaque.
        const int stride = (Width() + 15) / 16 * 2;
        std::vector<std::uint8_t> bits(std::size_t(stride) * Height(), 0);
        // CreateBitmap wants rows padded to 16 bits: for a width of 20, (20 + 15) / 16 * 2 gives 4
        // bytes a row.
        tempMask.Reset(CreateBitmap(Width(), Height(), 1, 1, bits.data()));
        maskHandle = tempMask.Get();
    }
    HBITMAP imageHandle = ListHandleOf(image);
    int result = imageHandle ? ImageList_Add(Handle(), imageHandle, maskHandle) : -1;
    // ImageList_Add copies the bits it is given, so the temporary mask can go at once.
    tempMask.Reset();
    // The system list answers the next index for a picture it did not take
    // (one narrower than a cell); such an index is past its count.
    if (result != -1) result = CheckAdded(result);
    // The entry must be stored before Change runs. Otherwise the counts would differ and the
    // pictures would be replaced by what the system list holds. During RebuildFromImageInfo the
    // entry already exists, so none is added.
    if (!addingFromInfo_ && result != -1) AddToImageInfo(image, mask, clNone);
    Change();
    return result;
}

int TcxImageList::AddMasked(TBitmap* image, TColor maskColor) {
    if (maskColor == clNone) return Add(image, nullptr);
    if (!image) return -1;
    // ImageList_AddMasked bypasses the class, so it is the EndUpdate in the guard that reports the
    // change, after the entry has been stored.
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    // The system list blackens the masked pixels of the bitmap it is given.
    TBitmap copy;
    copy.Assign(image);
    HBITMAP h = ListHandleOf(&copy);
    // A COLORREF holds its colour in the low three bytes, and the mask drops the rest.
    int result = h ? ImageList_AddMasked(Handle(), h, ColorToRGB(maskColor) & 0xFFFFFF) : -1;
    if (result != -1) result = CheckAdded(result);
    // Stores the caller's bitmap, not the copy that the system list has altered, so the entry can
    // be added again with the same mask colour.
    if (!addingFromInfo_ && result != -1) AddToImageInfo(image, nullptr, maskColor);
    return result;
}

// An entry with neither mask nor mask colour goes through AddMasked with clNone, which passes it
// on to Add without a mask, so it comes out opaque.
int TcxImageList::AddStoredImage(TcxImageInfo* imageInfo) {
    if (!imageInfo->Mask()->Empty()) return Add(imageInfo->Image(), imageInfo->Mask());
    return AddMasked(imageInfo->Image(), imageInfo->MaskColor);
}

void TcxImageList::AddToImageInfo(TBitmap* image, TBitmap* mask, TColor maskColor) {
    const int w = Width(), h = Height();
    const int iw = image->Width(), ih = image->Height();
    // A strip divides evenly into cells but is larger than one. In a 16 by 16 list, a 48 by 16
    // bitmap is a strip and is stored as three entries, cut at left 0, 16 and 32; a 16 by 16
    // bitmap is stored whole.
    const bool strip = iw % w + ih % h == 0 && !(iw == w && ih == h);
    if (!strip) {
        // The handles are let go as soon as the entry is made, so a long list does not tie up GDI
        // handles for every picture.
        infoCollection_->Add(image, mask, maskColor)->ImageInfo()->ReleaseHandles();
        return;
    }
    const bool withMask = mask && !mask->Empty();
    for (int top = 0; top + h <= ih; top += h) {
        for (int left = 0; left + w <= iw; left += w) {
            // Each cell keeps the source's pixel format, which later decides whether GetImage
            // reads the stored picture or the system list.
            TcxBitmap cell(w, h, image->PixelFormat());
            cell.CopyBitmapRect(image, Rect(0, 0, w, h), Point(left, top));
            std::unique_ptr<TcxBitmap> maskCell;
            if (withMask) {
                maskCell = std::make_unique<TcxBitmap>(w, h, mask->PixelFormat());
                maskCell->CopyBitmapRect(mask, Rect(0, 0, w, h), Point(left, top));
            }
            infoCollection_->Add(&cell, maskCell.get(), maskColor)->ImageInfo()->ReleaseHandles();
        }
    }
}

// Removes the image from both stores under one lock, so that Change sees matching counts. The
// collection's Delete takes -1 in the same sense.
void TcxImageList::Delete(int index) {
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    if (index == -1)
        TDragImageList::Clear();
    else
        TDragImageList::Delete(index);
    if (!addingFromInfo_) infoCollection_->Delete(index);
}

void TcxImageList::Clear() { Delete(-1); }

void TcxImageList::SetSize(int width, int height) {
    // Neither side may be 0, because AddToImageInfo divides by both. The clamped values are the
    // ones compared below, so asking for 0 in a list already 1 wide does not clear it.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == Width() && height == Height()) return;
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    // Existing pictures were cut for the old cell size, so both stores are emptied before the size
    // changes.
    Clear();
    TDragImageList::SetWidth(width);
    TDragImageList::SetHeight(height);
    // The class library remakes the list in its own colour depth.
    CreateSystemList();
}

void TcxImageList::SetWidth(int value) { SetSize(value, Height()); }
void TcxImageList::SetHeight(int value) { SetSize(Width(), value); }

void TcxImageList::CopyImages(TCustomImageList* source, int startIndex, int endIndex) {
    if (!source) return;
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    auto* list = dynamic_cast<TcxImageList*>(source);
    std::unique_ptr<TcxImageList> temp;
    // A list of another class has no collection, so a temporary list takes its images first and
    // supplies the entries.
    if (!list) {
        temp = std::make_unique<TcxImageList>(nullptr);
        temp->Assign(source);
        list = temp.get();
    }
    TcxImageInfoCollection* infos = list->InfoCollection();
    // The range is clamped to the entries present: with 5 of them, 2 to -1 and 2 to 10 both give
    // 2, 3 and 4. The end is fixed before the loop, so entries added on the way do not extend it.
    const int last = endIndex < 0 ? infos->Count() - 1 : std::min(endIndex, infos->Count() - 1);
    for (int i = std::max(startIndex, 0); i <= last; ++i) AddStoredImage(infos->Items(i)->ImageInfo());
}

// Takes no update lock, so each Add reports by itself unless the caller holds one, as Assign does.
void TcxImageList::AddImagesFromHandle(TCustomImageList* source, int startIndex, int endIndex) {
    if (!source) return;
    const int count = source->Count();
    const int last = endIndex < 0 ? count - 1 : std::min(endIndex, count - 1);
    // One pair of bitmaps, in this list's size, serves every image: Add copies them into both
    // stores, so they can be overwritten on the next turn.
    TcxBitmap32 image(Width(), Height());
    TcxBitmap mask(Width(), Height(), pf1bit);
    for (int i = std::max(startIndex, 0); i <= last; ++i) {
        QueryImageBitmaps(source->Handle(), i, &mask, &image);
        Add(&image, &mask);
    }
}

void TcxImageList::Assign(TPersistent* source) {
    auto* list = dynamic_cast<TCustomImageList*>(source);
    if (!list) return;
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(); });
    TDragImageList::Assign(source);
    // Drops any images the base class put into the system list, so that each picture is added
    // again below and gets its collection entry.
    Clear();
    if (auto* cx = dynamic_cast<TcxImageList*>(list)) {
        for (int i = 0; i < cx->InfoCollection()->Count(); ++i)
            AddStoredImage(cx->InfoCollection()->Items(i)->ImageInfo());
    } else {
        AddImagesFromHandle(list);
    }
}

namespace {

// Decides between the two stores for the reading methods: a 32-bit picture is taken from the
// collection, others from the system list, except on Windows 9x, where the collection serves them
// all.
bool ReadsStoredPicture(TcxBitmap* stored) { return stored->PixelFormat() == pf32bit || IsWin9x; }

}  // namespace

bool TcxImageList::HasStoredImage(int index) {
    // Both counts are tested because they can differ while an update is open.
    if (index < 0 || index >= Count() || index >= infoCollection_->Count()) return false;
    TcxImageInfo* info = infoCollection_->Items(index)->ImageInfo();
    const TScopeGuard release([info] { info->ReleaseHandles(); });
    return ReadsStoredPicture(info->Image());
}

TcxImageInfo* TcxImageList::KeptPictureInfo(int index) {
    if (index < 0 || index >= Count() || index >= infoCollection_->Count()) return nullptr;
    TcxImageInfo* info = infoCollection_->Items(index)->ImageInfo();
    // A picture woken since it was kept goes dormant again, with its pixels
    // as they are now.
    info->ReleaseHandles();
    // The collection owns the entry, and its pixels stay valid only until the image's handle is
    // used again, so use them before anything else touches the picture.
    return info->DormantPixels() ? info : nullptr;
}

namespace {

// Writes a stored picture into image: from the pixels the list kept where it
// can (true), else by drawing the picture (false).
bool WriteStoredImage(TcxImageInfo* info, TBitmap* image) {
    TcxBitmap* stored = info->Image();
    // A TcxBitmap32 keeps its 32 bits; other bitmaps take the stored format.
    if (!dynamic_cast<TcxBitmap32*>(image)) image->SetPixelFormat(stored->PixelFormat());
    image->SetSize(stored->Width(), stored->Height());
    const TdxPixels* pixels = info->DormantPixels();
    // The kept pixels are 32-bit, so they are copied only into a 32-bit target. When there is no
    // copy, or writing it fails, the picture is drawn instead.
    if (pixels && image->PixelFormat() == pf32bit && WriteBitmapPixels(image, *pixels, true)) return true;
    DrawBitmapToDC(image->Canvas()->Handle(), stored, Rect(0, 0, stored->Width(), stored->Height()), Point(0, 0),
                   SRCCOPY);
    return false;
}

}  // namespace

void TcxImageList::GetImage(int index, TBitmap* image, TBitmap* mask) {
    if (index < 0 || index >= Count() || index >= infoCollection_->Count()) return;
    TcxImageInfo* info = infoCollection_->Items(index)->ImageInfo();
    // Reading can wake the stored bitmaps, so the guard puts them back to dormant on every way
    // out, with a new pixel copy if the image was woken.
    const TScopeGuard release([info] { info->ReleaseHandles(); });
    if (ReadsStoredPicture(info->Image())) {
        if (image) WriteStoredImage(info, image);
        if (mask) {
            if (!info->Mask()->Empty()) {
                mask->Assign(info->Mask());
            } else {
                // The mask is read from the system list on the first request and stays in the
                // entry, so later calls only copy it.
                if (info->DerivedMask()->Empty()) QueryImageBitmaps(Handle(), index, info->DerivedMask(), nullptr);
                mask->Assign(info->DerivedMask());
            }
        }
    } else {
        QueryImageBitmaps(Handle(), index, mask, image);
    }
}

// Unlike in GetImage, image must not be null for a valid index.
bool TcxImageList::GetImageKnowingAlpha(int index, TBitmap* image, bool& hasAlphaValues) {
    if (index < 0 || index >= Count() || index >= infoCollection_->Count()) return false;
    TcxImageInfo* info = infoCollection_->Items(index)->ImageInfo();
    const TScopeGuard release([info] { info->ReleaseHandles(); });
    if (!ReadsStoredPicture(info->Image())) {
        QueryImageBitmaps(Handle(), index, nullptr, image);
        return false;
    }
    // The image has been written in this case too, but by drawing, so nothing is known here about
    // its alpha.
    if (!WriteStoredImage(info, image)) return false;
    hasAlphaValues = info->DormantPixelsHaveAlpha();
    return true;
}

// Replaces every entry with what the system list holds, at cell size and with a mask in place of a
// mask colour. Entries go straight into the collection, because the list's own Add would add the
// images to the system list again.
void TcxImageList::SynchronizeImageInfo() {
    infoCollection_->BeginUpdate();
    const TScopeGuard end([this] { infoCollection_->EndUpdate(); });
    infoCollection_->Clear();
    TcxBitmap32 image(Width(), Height());
    TcxBitmap mask(Width(), Height(), pf1bit);
    for (int i = 0; i < Count(); ++i) {
        QueryImageBitmaps(Handle(), i, &mask, &image);
        infoCollection_->Add(&image, &mask, clNone)->ImageInfo()->ReleaseHandles();
    }
}

void TcxImageList::RebuildFromImageInfo() {
    BeginUpdate();
    addingFromInfo_ = true;
    const TScopeGuard end([this] {
        // The flag is reset before EndUpdate, so that images added by whoever reacts to the change
        // get their entries.
        addingFromInfo_ = false;
        EndUpdate();
    });
    // Calls the base class directly to empty the system list alone; the collection is the source
    // here and must survive.
    TDragImageList::Clear();
    for (int i = 0; i < infoCollection_->Count();) {
        TcxImageInfo* info = infoCollection_->Items(i)->ImageInfo();
        if (AddStoredImage(info) == -1) {
            // The next entry moves into place i, so i does not advance. With A, B and C and B
            // refused, C becomes entry 1 and is tried next.
            infoCollection_->Delete(i);
        } else {
            info->ReleaseHandles();
            ++i;
        }
    }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TcxImageList::DrawImage(int index, TCanvas* canvas, const TRect& rect, bool stretch, bool smooth,
                             bool enabled) {
    const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    if (rw == Width() && rh == Height()) stretch = false;
    // Without stretching, the image keeps its size and is centred: a 16 by 16 image in a 24 by 20
    // rect is moved 4 right and 2 down. In a smaller rect the offsets turn negative and it extends
    // past the edges.
    const TRect imageRect =
        stretch ? rect : Bounds(rect.left + (rw - Width()) / 2, rect.top + (rh - Height()) / 2, Width(), Height());
    DrawGlyphOrImage(canvas->Handle(), imageRect, rect, false, clNone, nullptr, smooth,
                     enabled ? dmNormal : dmDisabled, index, this, nullptr);
}

void TcxImageList::Draw(TCanvas* canvas, const TRect& rect, int index, bool stretch, bool smooth, bool enabled) {
    DrawImage(index, canvas, rect, stretch, smooth, enabled);
}

void TcxImageList::DoDraw(int index, TCanvas* canvas, int x, int y, UINT, bool enabled) {
    // The rect has exactly the list's size, so the image lands at x, y unscaled. The style
    // argument is not used.
    DrawImage(index, canvas, Rect(x, y, x + Width(), y + Height()), false, false, enabled);
}

// ---------------------------------------------------------------------------
// Stored form
// ---------------------------------------------------------------------------

void TcxImageList::DefinePublishedProperties(TFiler& filer) {
    TDragImageList::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"CompressData", [this](TReader& r) { SetCompressData(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(CompressData()); }, CompressData());
}

// Serves both reading and writing, each property giving a function for either way. The base class
// version is not called; its "Bitmap" form is only read here, never written.
void TcxImageList::DefineProperties(TFiler& filer) {
    filer.DefineProperty(
        L"FormatVersion", [this](TReader& r) { storedFormatVersion_ = std::uint16_t(r.ReadInteger()); },
        [this](TWriter& w) {
            storedFormatVersion_ = 1;
            w.WriteInteger(1);
        },
        true);
    if (dynamic_cast<TReader*>(&filer) && HasState(csReading)) {
        // A plain image list's "Bitmap" form fills the system list; the
        // pictures are then read back from it.
        filer.DefineBinaryProperty(
            L"Bitmap",
            [this](TStream& s) {
                ReadData(&s);
                // Change does nothing while csReading is set, so the collection has to be filled
                // by a direct call.
                SynchronizeImageInfo();
            },
            nullptr, false);
    }
    auto* ancestor = dynamic_cast<TcxImageList*>(filer.Ancestor());
    filer.DefineProperty(
        L"DesignInfo", [this](TReader& r) { SetDesignInfo(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(DesignInfo()); }, !ancestor || ancestor->DesignInfo() != DesignInfo());
    bool hasImages;
    if (ancestor) {
        // With an ancestor, the pictures are written only if they differ from the inherited ones.
        // The counts are compared first, and the contents are written out and compared only when
        // the counts agree.
        hasImages = ancestor->Count() != Count();
        if (!hasImages && Count() > 0) {
            TMemoryStream mine, theirs;
            WriteData(&mine);
            ancestor->WriteData(&theirs);
            // The sizes must be compared first, because std::equal reads as many bytes from the
            // second stream as the first one has.
            hasImages = mine.Size() != theirs.Size() ||
                        !std::equal(static_cast<const char*>(mine.Memory()),
                                    static_cast<const char*>(mine.Memory()) + mine.Size(),
                                    static_cast<const char*>(theirs.Memory()));
        }
    } else {
        hasImages = Count() > 0;
    }
    filer.DefineProperty(
        L"ImageInfo",
        [this](TReader& r) {
            // A broken value must not leave the collection out of step with
            // the system list: the entries it had come back.
            TcxImageInfoCollection previous(this);
            previous.Assign(infoCollection_.get());
            // The system list is not touched until the rebuild below, so if reading throws,
            // putting the old entries back is enough to match it again.
            TScopeGuard restore([&] { infoCollection_->Assign(&previous); });
            infoCollection_->Clear();
            r.ReadCollection(infoCollection_.get());
            // Dismissed before the rebuild: once the system list is being refilled, the old
            // entries would no longer match it.
            restore.Dismiss();
            RebuildFromImageInfo();
        },
        [this](TWriter& w) { w.WriteCollection(infoCollection_.get()); }, hasImages);
}

// ---------------------------------------------------------------------------

void FlattenImageListOnColor(TcxImageList* imageList, TColor backColor, bool enabled) {
    if (!imageList) return;
    TcxImageList copy(nullptr, imageList->Width(), imageList->Height());
    // The drawing below needs the original images, and the list itself is cleared before they are
    // drawn, so they are taken from this copy.
    copy.Assign(imageList);
    imageList->BeginUpdate();
    const TScopeGuard end([imageList] { imageList->EndUpdate(); });
    imageList->Clear();
    const int w = imageList->Width(), h = imageList->Height();
    // Cleared, the bitmap is all backColor, opaque.
    TcxAlphaBitmap alpha(w, h, ColorToAlphaColor(backColor, 255));
    TcxBitmap flat(w, h, pf24bit);
    for (int i = 0; i < copy.Count(); ++i) {
        // Brings back the plain background, so that the previous image does not show through the
        // next one.
        alpha.Clear();
        copy.Draw(alpha.Canvas(), Rect(0, 0, w, h), i, false, false, enabled);
        // The 24-bit bitmap drops the alpha, which is spent once the image has been blended onto
        // the background.
        flat.CopyBitmap(&alpha);
        // Pixels that still have backColor become the masked part, including those an image itself
        // painted in exactly that colour; over backColor the picture looks the same.
        imageList->AddMasked(&flat, backColor);
    }
}
