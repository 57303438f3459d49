/*
 * Keeps a comctl32 image list behind a component, making it when first needed and dropping it when
 * size, depth or masking changes. Additions create the handle, pass bitmaps or icons to the system
 * list and finish with Change, which notifies the links and then OnChange. Insertion is an append
 * followed by a Move. One flag records whether the handle is owned; it decides what FreeHandle
 * destroys and keeps the handle count balanced. The stored form runs through a stream adapter, and
 * the drag list adds the state of one running drag and its window.
 */
#include "platform/graphics/imglist.h"

#include "platform/graphics/screeninfodc.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streamadapter.h"

#include <algorithm>
#include <cstring>

namespace {
// clNone and clDefault are not colours but markers with counterparts of their own in the system
// list, so they are caught before ColorToRGB.
COLORREF ListColor(TColor color) {
    if (color == clNone) return CLR_NONE;
    if (color == clDefault) return CLR_DEFAULT;
    return ColorToRGB(color);
}

// A null bitmap gives a null handle, which lets callers pass a missing mask straight on. GDI
// selects a bitmap into only one device context at a time, hence the release of the bitmap's own
// context. The handle still belongs to b.
HBITMAP HandleOf(TBitmap* b) {
    if (!b) return nullptr;
    HBITMAP h = b->Handle();
    b->FreeContext();  // the system list selects it itself
    return h;
}
}  // namespace

// ---------------------------------------------------------------------------
// TChangeLink
// ---------------------------------------------------------------------------

TChangeLink::~TChangeLink() {
    // Without this the list would go on calling a link that no longer exists.
    if (sender_) sender_->UnRegisterChanges(this);
}

void TChangeLink::Change() {
    if (OnChange) OnChange(sender_);
}

// ---------------------------------------------------------------------------
// TCustomImageList
// ---------------------------------------------------------------------------

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) { TCustomImageList::Initialize(); }

TCustomImageList::TCustomImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(width), height_(height) {
    // Named with its class, as a constructor cannot reach an override in a derived class. The
    // sizes are already in their fields, so Initialize checks the ones given.
    TCustomImageList::Initialize();
}

TCustomImageList::~TCustomImageList() {
    // Links may outlive the list. With their sender cleared, their destructors do not call back
    // into a list that is gone.
    for (TChangeLink* link : links_) link->SetSender(nullptr);
    FreeHandle();
}

void TCustomImageList::Initialize() {
    // A height of 32768 passes and 32769 throws. No system list exists at this point; HandleNeeded
    // makes it later from these fields.
    if (width_ < 1 || height_ < 1 || height_ > 32768) throw EInvalidOperation(SInvalidImageSize);
    allocBy_ = 4;
    masked_ = true;
    drawingStyle_ = dsNormal;
    imageType_ = itImage;
    bkColor_ = clNone;
    blendColor_ = clNone;
}

// Only an owned list is destroyed and taken off the handle count; a shared one is just forgotten.
// The properties stay, so HandleNeeded can build a new list from them.
void TCustomImageList::FreeHandle() {
    if (handle_ && ownsHandle_) {
        ImageList_Destroy(handle_);
        ae_detail::CountHandle(THandleKind::ImageList, -1);
    }
    handle_ = nullptr;
    ownsHandle_ = false;
    // The next list could get a bitmap with the same handle value, and ImageBitsPerPixel would
    // then trust a stale depth.
    depthBitmap_ = nullptr;
    depth_ = 0;
}

void TCustomImageList::HandleNeeded() {
    if (handle_) return;
    // Indexed by TColorDepth, so the order must follow the enum: cd32Bit is 5 and picks
    // ILC_COLOR32.
    static constexpr UINT depths[] = {ILC_COLORDDB, ILC_COLOR4, ILC_COLOR8, ILC_COLOR16, ILC_COLOR24, ILC_COLOR32};
    UINT flags = depths[colorDepth_] | (masked_ ? ILC_MASK : 0);
    // allocBy_ serves both as the initial room and as the step by which the list grows.
    HIMAGELIST h = ImageList_Create(width_, height_, flags, allocBy_, allocBy_);
    if (!h) throw EInvalidOperation(SImageListCreate);
    handle_ = h;
    // A list made here is owned even when ShareImages is set, since nobody else knows of it.
    ownsHandle_ = true;
    ae_detail::CountHandle(THandleKind::ImageList, 1);
    // A background colour set while there was no handle lives only in the field until now.
    ImageList_SetBkColor(h, ListColor(bkColor_));
}

void TCustomImageList::RecreateHandle() {
    // Without a handle there are no images to lose: the new settings wait for HandleNeeded, and
    // Change does not run.
    if (!handle_) return;
    FreeHandle();
    HandleNeeded();
    Change();
}

HIMAGELIST TCustomImageList::Handle() {
    HandleNeeded();
    return handle_;
}

// Calls Handle, so asking creates the system list if there is none. The depth is read from the
// bitmap itself because with cdDeviceDependent the fields do not tell it. The bitmap belongs to
// the system list and is not deleted here.
int TCustomImageList::ImageBitsPerPixel() {
    IMAGEINFO info{};
    if (!ImageList_GetImageInfo(Handle(), 0, &info) || !info.hbmImage) return 0;
    if (info.hbmImage != depthBitmap_) {
        BITMAP b{};
        if (!GetObjectW(info.hbmImage, sizeof b, &b)) return 0;
        depthBitmap_ = info.hbmImage;
        depth_ = b.bmBitsPixel;
    }
    return depth_;
}

void TCustomImageList::SetHandle(HIMAGELIST value) {
    if (value == handle_) return;
    FreeHandle();
    handle_ = value;
    // Ownership is settled at this moment; changing ShareImages later does not alter it for the
    // handle already held.
    ownsHandle_ = value && !shareImages_;
    if (ownsHandle_) ae_detail::CountHandle(THandleKind::ImageList, 1);
    if (value) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(value, &cx, &cy);
        width_ = cx;
        height_ = cy;
        COLORREF bk = ImageList_GetBkColor(value);
        // The reverse of ListColor for a missing background; other values are taken over as plain
        // RGB.
        bkColor_ = bk == CLR_NONE ? clNone : bk;
    }
    Change();
}

void TCustomImageList::SetWidth(int value) { SetSize(value, height_); }
void TCustomImageList::SetHeight(int value) { SetSize(width_, value); }

// Sizes below 1 are raised to 1, so 0 x 20 becomes 1 x 20. Changing both sizes here rebuilds the
// list once, where SetWidth followed by SetHeight could do it twice.
void TCustomImageList::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    RecreateHandle();
}

// Does not create the system list, so merely asking for the count stays cheap.
int TCustomImageList::Count() { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

void TCustomImageList::SetMasked(bool value) {
    if (value == masked_) return;
    masked_ = value;
    RecreateHandle();
}

void TCustomImageList::SetColorDepth(TColorDepth value) {
    if (value == colorDepth_) return;
    colorDepth_ = value;
    RecreateHandle();
}

void TCustomImageList::SetImageType(TImageType value) {
    if (value == imageType_) return;
    imageType_ = value;
    Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle value) {
    if (value == drawingStyle_) return;
    drawingStyle_ = value;
    Change();
}

void TCustomImageList::SetBkColor(TColor value) {
    if (value == bkColor_) return;
    bkColor_ = value;
    // The system list can change its background in place, so the images survive and nothing is
    // rebuilt.
    if (handle_) ImageList_SetBkColor(handle_, ListColor(value));
    Change();
}

void TCustomImageList::SetBlendColor(TColor value) {
    if (value == blendColor_) return;
    // The system list does not hold this colour; DoDraw passes it with each image.
    blendColor_ = value;
    Change();
}

// Count is 0 without a handle, so an index that passes also proves that handle_ is set. Callers
// use handle_ directly after this check.
void TCustomImageList::CheckImage(int index) {
    if (index < 0 || index >= Count()) throw EInvalidOperation(SImageIndexError);
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
    if (!image) return -1;
    HandleNeeded();
    // The result is the index of the first new image, or -1 if the system refuses; no exception is
    // raised, and Change runs in both cases.
    int result = ImageList_Add(handle_, HandleOf(image), HandleOf(mask));
    Change();
    return result;
}

int TCustomImageList::AddIcon(TIcon* icon) {
    if (!icon) return -1;
    HandleNeeded();
    int result = ImageList_AddIcon(handle_, icon->Handle());
    Change();
    return result;
}

int TCustomImageList::AddImage(TCustomImageList* source, int index) {
    if (!source) return -1;
    source->CheckImage(index);
    // Copies by way of an icon, which carries colours and mask together, so the two lists need not
    // have the same depth.
    TIcon icon;
    source->GetIcon(index, &icon);
    return AddIcon(&icon);
}

void TCustomImageList::AddImages(TCustomImageList* source) {
    if (!source) return;
    // The count is taken before the loop, so adding a list to itself ends: three images become
    // six. Change runs for each image added.
    int n = source->Count();
    for (int i = 0; i < n; ++i) AddImage(source, i);
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
    if (!image) return -1;
    HandleNeeded();
    // The system blackens the masked pixels of what it gets: give it a copy.
    TBitmap copy;
    copy.Assign(image);
    // The system call wants a plain RGB value, so the top byte is cut off.
    int result = ImageList_AddMasked(handle_, HandleOf(&copy), ColorToRGB(maskColor) & 0xFFFFFF);
    Change();
    return result;
}

void TCustomImageList::Clear() {
    // An index of -1 removes all images and keeps the system list itself.
    if (handle_) ImageList_Remove(handle_, -1);
    Change();
}

void TCustomImageList::Delete(int index) {
    CheckImage(index);
    ImageList_Remove(handle_, index);
    Change();
}

void TCustomImageList::Insert(int index, TBitmap* image, TBitmap* mask) {
    // An index equal to Count is allowed and means appending.
    if (index < 0 || index > Count()) throw EInvalidOperation(SImageIndexError);
    // With three images and a single one inserted at 1, Add returns 3 and Move(3, 1) shifts the
    // old images 1 and 2 to 2 and 3. Both are virtual calls, so the overrides of a derived list
    // take part, and Change runs once for each.
    int added = Add(image, mask);
    if (added >= 0 && added != index) Move(added, index);
}

void TCustomImageList::InsertIcon(int index, TIcon* icon) {
    if (index < 0 || index > Count()) throw EInvalidOperation(SImageIndexError);
    int added = AddIcon(icon);
    if (added >= 0 && added != index) Move(added, index);
}

void TCustomImageList::InsertMasked(int index, TBitmap* image, TColor maskColor) {
    if (index < 0 || index > Count()) throw EInvalidOperation(SImageIndexError);
    int added = AddMasked(image, maskColor);
    if (added >= 0 && added != index) Move(added, index);
}

void TCustomImageList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckImage(curIndex);
    CheckImage(newIndex);
    // The images between the two places, as icons (colours, alpha and mask
    // together), put back in their new order.
    int lo = std::min(curIndex, newIndex), hi = std::max(curIndex, newIndex);
    std::vector<TIconHandle> icons;
    // The whole range is read before any place is overwritten; otherwise the first replacement
    // would destroy an image still to be moved.
    for (int i = lo; i <= hi; ++i) icons.emplace_back(ImageList_GetIcon(handle_, i, ILD_NORMAL));
    // Moving 1 to 3 turns the images 1, 2, 3 into 2, 3, 1 by rotating left. Moving 3 to 1 gives 3,
    // 1, 2 by rotating right, which the reverse iterators do.
    if (curIndex < newIndex)
        std::rotate(icons.begin(), icons.begin() + 1, icons.end());
    else
        std::rotate(icons.rbegin(), icons.rbegin() + 1, icons.rend());
    // Replacing in place keeps the count, and images outside lo to hi are not touched.
    for (int i = lo; i <= hi; ++i) ImageList_ReplaceIcon(handle_, i, icons[i - lo].Get());
    Change();
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
    CheckImage(index);
    // A refusal by the system is raised as an exception here, whereas Add returns -1.
    if (!ImageList_Replace(handle_, index, HandleOf(image), HandleOf(mask)))
        throw EInvalidOperation(L"Failed to replace image");
    Change();
}

void TCustomImageList::ReplaceIcon(int index, TIcon* icon) {
    // The check matters beyond the error message: ImageList_ReplaceIcon takes -1 as a request to
    // append.
    CheckImage(index);
    if (!icon || ImageList_ReplaceIcon(handle_, index, icon->Handle()) < 0)
        throw EInvalidOperation(L"Failed to replace image");
    Change();
}

void TCustomImageList::ReplaceMasked(int index, TBitmap* newImage, TColor maskColor) {
    CheckImage(index);
    // A missing image is ignored without a Change, but only after the index has been checked.
    if (!newImage) return;
    // A copy with the masked pixels black, and the mask of that colour.
    TBitmap copy;
    copy.Assign(newImage);
    copy.SetTransparentColor(maskColor);
    TBitmap mask;
    mask.SetHandle(copy.ReleaseMaskHandle());
    HDC dc = copy.Canvas()->Handle();
    // When a monochrome bitmap is copied to a colour context, its 0 bits take the text colour and
    // its 1 bits the background colour. Black and white thus keep the mask as it is: under white
    // the AND NOT clears the pixel, under black it leaves the pixel unchanged.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = ::SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, 0, 0, copy.Width(), copy.Height(), mask.Canvas()->Handle(), 0, 0, 0x00220326);  // dest AND NOT mask
    SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBk);
    // The blackened pixels matter because the system combines image and mask when drawing, and
    // colour left under the mask would show through.
    if (!ImageList_Replace(handle_, index, HandleOf(&copy), HandleOf(&mask)))
        throw EInvalidOperation(L"Failed to replace image");
    Change();
}

// ---------------------------------------------------------------------------
// Drawing and reading
// ---------------------------------------------------------------------------

UINT TCustomImageList::DrawStyle(TDrawingStyle style, TImageType type) const {
    // Indexed by TDrawingStyle, so the order must follow the enum. dsTransparent with itMask gives
    // ILD_TRANSPARENT | ILD_MASK.
    static constexpr UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
    return styles[style] | (type == itMask ? ILD_MASK : 0);
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
    Draw(canvas, x, y, index, drawingStyle_, imageType_, enabled);
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, TDrawingStyle style, TImageType type,
                            bool enabled) {
    // A bad index draws nothing instead of throwing, and no system list is made just for drawing.
    // DoDraw does not repeat these checks.
    if (!handle_ || index < 0 || index >= Count()) return;
    DoDraw(index, canvas, x, y, DrawStyle(style, type), enabled);
}

void TCustomImageList::DoDraw(int index, TCanvas* canvas, int x, int y, UINT style, bool enabled) {
    HDC dc = canvas->Handle();
    // The zeros for the size mean the whole image. A disabled image ignores the style and both
    // colours.
    if (enabled)
        ImageList_DrawEx(handle_, index, dc, x, y, 0, 0, ListColor(bkColor_), ListColor(blendColor_), style);
    else
        DrawDisabled(index, dc, x, y);
}

// The image's colours turned grey at half their opacity, blended onto dc.
// The pixels come from the image's icon, whose colour bitmap keeps the
// alpha of a 32-bit list and whose mask gives the shape of the others.
void TCustomImageList::DrawDisabled(int index, HDC dc, int x, int y) {
    TIconHandle icon(ImageList_GetIcon(handle_, index, ILD_NORMAL));
    if (!icon) return;
    ICONINFO info{};
    if (!GetIconInfo(icon.Get(), &info)) return;
    // GetIconInfo creates both bitmaps for the caller, so they go into holders at once and the
    // early returns below release them.
    TBitmapHandle color(info.hbmColor), mask(info.hbmMask);
    int w = width_, h = height_;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    // A negative height asks for rows from the top down, so both pixel arrays and the section
    // share the same index for the same pixel.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(std::size_t(w) * h), shape(std::size_t(w) * h);
    TScreenInfoDC screen;
    // An icon without a colour bitmap is purely monochrome and is not drawn here.
    if (!color || !GetDIBits(screen.Get(), color.Get(), 0, h, pixels.data(), &bmi, DIB_RGB_COLORS)) return;
    GetDIBits(screen.Get(), mask.Get(), 0, h, shape.data(), &bmi, DIB_RGB_COLORS);
    // Lists of lower depth leave the top byte at zero throughout. One pixel with alpha is enough
    // to trust the channel for the whole image; with none the mask decides, white being
    // transparent.
    bool hasAlpha = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
    void* bits = nullptr;
    TBitmapHandle section(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section) return;
    auto* out = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t p = pixels[i];
        std::uint32_t a = hasAlpha ? p >> 24 : ((shape[i] & 0xFFFFFF) ? 0 : 255);
        std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // The weights add up to 1000, so grey stays within 255. Opaque red, 255 * 299 / 1000,
        // gives 76; its alpha is halved to 127, and v becomes 76 * 127 / 255 = 37.
        std::uint32_t grey = (r * 299 + g * 587 + b * 114) / 1000;
        a /= 2;
        std::uint32_t v = grey * a / 255;  // premultiplied
        // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by their alpha, so v
        // must not exceed a.
        out[i] = a << 24 | v << 16 | v << 8 | v;
    }
    TMemoryDC src(CreateCompatibleDC(nullptr));
    // Locals are destroyed in reverse order: the selection goes first, then the context, and the
    // section last. A bitmap cannot be deleted while it is selected.
    TSelectObject select(src.Get(), section.Get());
    // The constant alpha of 255 leaves the opacity entirely to the pixels.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, w, h, src.Get(), 0, 0, w, h, blend);
}

bool TCustomImageList::GetBitmap(int index, TBitmap* image) {
    if (!image || !handle_ || index < 0 || index >= Count()) return false;
    image->SetSize(width_, height_);
    TCanvas* c = image->Canvas();
    // ILD_NORMAL uses the list's background colour. With clNone the transparent pixels are not
    // drawn, so what the bitmap holds there stays.
    ImageList_Draw(handle_, index, c->Handle(), 0, 0, ILD_NORMAL);
    return true;
}

// Unlike GetBitmap, a bad index throws. The system makes a new icon at each call, which is handed
// over to icon.
void TCustomImageList::GetIcon(int index, TIcon* icon) {
    CheckImage(index);
    icon->SetHandle(ImageList_GetIcon(handle_, index, ILD_NORMAL));
}

// ---------------------------------------------------------------------------
// Change notification
// ---------------------------------------------------------------------------

void TCustomImageList::RegisterChanges(TChangeLink* value) {
    value->SetSender(this);
    links_.push_back(value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* value) {
    // Removes all entries of the link, so one that was registered twice is gone after one call.
    // Its sender is cleared only if it is still this list, as it may have moved to another.
    std::erase(links_, value);
    if (value->Sender() == this) value->SetSender(nullptr);
}

void TCustomImageList::Change() {
    // Runs over a copy of the vector, because a handler may register or unregister links and so
    // invalidate an iteration over links_.
    for (TChangeLink* link : std::vector<TChangeLink*>(links_)) link->Change();
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Assignment and the stored form
// ---------------------------------------------------------------------------

void TCustomImageList::Assign(TPersistent* source) {
    if (!source) {
        Clear();
        return;
    }
    if (auto* other = dynamic_cast<TCustomImageList*>(source)) {
        // FreeHandle below would destroy the images before they could be duplicated.
        if (other == this) return;
        FreeHandle();
        // The fields are written directly, since the setters would run Change one by one; a single
        // Change follows at the end.
        width_ = other->width_;
        height_ = other->height_;
        masked_ = other->masked_;
        allocBy_ = other->allocBy_;
        colorDepth_ = other->colorDepth_;
        imageType_ = other->imageType_;
        drawingStyle_ = other->drawingStyle_;
        bkColor_ = other->bkColor_;
        blendColor_ = other->blendColor_;
        // The duplicate is always this list's own, whatever ShareImages says, and that setting is
        // not copied. A source without a handle leaves this list without one.
        if (other->handle_) {
            HIMAGELIST copy = ImageList_Duplicate(other->handle_);
            if (!copy) throw EInvalidOperation(SImageListCreate);
            handle_ = copy;
            ownsHandle_ = true;
            ae_detail::CountHandle(THandleKind::ImageList, 1);
        }
        Change();
        return;
    }
    TComponent::Assign(source);
}

void TCustomImageList::AssignTo(TPersistent* dest) {
    if (auto* other = dynamic_cast<TCustomImageList*>(dest)) {
        other->Assign(this);
        return;
    }
    TComponent::AssignTo(dest);
}

void TCustomImageList::DefinePublishedProperties(TFiler& filer) {
    TComponent::DefinePublishedProperties(filer);
    // Builds the reader and writer of an integer property from a getter and a setter. The last
    // argument is false at the default value, so that defaults need not be stored.
    auto integer = [&](const wchar_t* name, auto get, auto set, bool stored) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(r.ReadInteger()); }, [get](TWriter& w) { w.WriteInteger(get()); }, stored);
    };
    // The cast through 32 signed bits lets a colour with its top bit set fit the int that is read
    // back: 0xFF000005 is stored as -16777211.
    integer(
        L"BlendColor", [this] { return std::int64_t(std::int32_t(blendColor_)); },
        [this](int v) { SetBlendColor(static_cast<TColor>(v)); }, blendColor_ != clNone);
    integer(
        L"BkColor", [this] { return std::int64_t(std::int32_t(bkColor_)); },
        [this](int v) { SetBkColor(static_cast<TColor>(v)); },
        bkColor_ != clNone);
    integer(
        L"AllocBy", [this] { return std::int64_t(allocBy_); }, [this](int v) { SetAllocBy(v); }, allocBy_ != 4);
    // The clamp keeps the value a valid index for the table in HandleNeeded: a stored 9 becomes 5,
    // cd32Bit.
    integer(
        L"ColorDepth", [this] { return std::int64_t(colorDepth_); },
        [this](int v) { SetColorDepth(static_cast<TColorDepth>(std::clamp(v, 0, 5))); },
        colorDepth_ != cdDeviceDependent);
    // Clamped for the table in DrawStyle, so a stored 7 becomes 3, dsTransparent.
    integer(
        L"DrawingStyle", [this] { return std::int64_t(drawingStyle_); },
        [this](int v) { SetDrawingStyle(static_cast<TDrawingStyle>(std::clamp(v, 0, 3))); }, drawingStyle_ != dsNormal);
    integer(
        L"Height", [this] { return std::int64_t(height_); }, [this](int v) { SetHeight(v); }, height_ != 16);
    integer(
        L"ImageType", [this] { return std::int64_t(imageType_); },
        [this](int v) { SetImageType(v ? itMask : itImage); }, imageType_ != itImage);
    filer.DefineProperty(
        L"Masked", [this](TReader& r) { SetMasked(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(masked_); }, !masked_);
    filer.DefineProperty(
        L"ShareImages", [this](TReader& r) { SetShareImages(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(shareImages_); }, shareImages_);
    integer(
        L"Width", [this] { return std::int64_t(width_); }, [this](int v) { SetWidth(v); }, width_ != 16);
}

void TCustomImageList::DefineProperties(TFiler& filer) {
    TComponent::DefineProperties(filer);
    // The images have to be read after the published properties: a differing Width, Height,
    // ColorDepth or Masked set later would rebuild the list empty. Count makes no handle, so an
    // unused list stores nothing here.
    filer.DefineBinaryProperty(
        L"Bitmap", [this](TStream& s) { ReadData(&s); }, [this](TStream& s) { WriteData(&s); }, Count() > 0);
}

void TCustomImageList::ReadData(TStream* stream) {
    auto* adapter = new TStreamAdapter(stream);
    adapter->AddRef();
    HIMAGELIST h = ImageList_Read(adapter);
    // Released before the result is tested, so the adapter is given up on the failing path too.
    adapter->Release();
    if (!h) throw EReadError(L"Failed to read ImageList data from stream");
    bool shared = shareImages_;
    // The list read from the stream belongs to nobody else. Sharing is switched off while
    // SetHandle runs so that it takes ownership, then the setting is restored.
    shareImages_ = false;
    SetHandle(h);
    shareImages_ = shared;
}

void TCustomImageList::WriteData(TStream* stream) {
    auto* adapter = new TStreamAdapter(stream);
    adapter->AddRef();
    BOOL ok = ImageList_Write(Handle(), adapter);
    adapter->Release();
    if (!ok) throw EWriteError(L"Failed to write ImageList data to stream");
}

// ---------------------------------------------------------------------------
// TDragImageList
// ---------------------------------------------------------------------------

TDragImageList::~TDragImageList() {
    // The drag must end here, while the system list still exists; the base destructor frees it
    // afterwards.
    if (dragging_) EndDrag();
}

bool TDragImageList::SetDragImage(int index, int hotSpotX, int hotSpotY) {
    dragIndex_ = index;
    hotSpot_ = TPoint{hotSpotX, hotSpotY};
    // Before a drag the values are only remembered for BeginDrag, and the index is not checked.
    // During one the system's drag image is changed at once.
    if (dragging_) return ImageList_SetDragCursorImage(Handle(), index, hotSpotX, hotSpotY);
    return true;
}

bool TDragImageList::BeginDrag(HWND window, int x, int y) {
    // The system keeps a single drag image at a time, so one still running is ended first.
    if (dragging_) EndDrag();
    if (!ImageList_BeginDrag(Handle(), dragIndex_, hotSpot_.x, hotSpot_.y)) return false;
    // Set before entering the window: if DragEnter fails, the result is false but the drag still
    // counts as running, and EndDrag will finish it.
    dragging_ = true;
    dragWindow_ = window;
    return ImageList_DragEnter(window, x, y);
}

bool TDragImageList::DragLock(HWND window, int x, int y) {
    if (!dragging_) return false;
    // Remembered because DragUnlock and EndDrag have to leave the same window that was entered.
    dragWindow_ = window;
    return ImageList_DragEnter(window, x, y);
}

// The drag goes on and dragWindow_ is kept; only the image is taken off the window so that it can
// be redrawn. DragLock brings it back.
void TDragImageList::DragUnlock() {
    if (dragging_) ImageList_DragLeave(dragWindow_);
}

bool TDragImageList::DragMove(int x, int y) { return dragging_ && ImageList_DragMove(x, y); }

void TDragImageList::HideDragImage() {
    // Only the visibility changes; the window stays locked, unlike after DragUnlock.
    if (dragging_) ImageList_DragShowNolock(FALSE);
}

void TDragImageList::ShowDragImage() {
    if (dragging_) ImageList_DragShowNolock(TRUE);
}

bool TDragImageList::EndDrag() {
    if (!dragging_) return false;
    // The window is left first, which hides the image and permits updates again, and then the
    // system's drag image is released. The list's own images stay.
    ImageList_DragLeave(dragWindow_);
    ImageList_EndDrag();
    dragging_ = false;
    dragWindow_ = nullptr;
    return true;
}
