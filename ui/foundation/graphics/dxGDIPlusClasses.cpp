/*
 * Holds pictures for GDI+ and paints them onto device contexts. A picture keeps its content as an
 * encoded stream, a pixel array or a GDI+ handle, and the handle is made only when a size, a pixel
 * or a drawing is first asked for. Drawing on a DC runs between StartPaint and FinishPaint of a
 * shared canvas, which stacks its state so that paints can nest and goes through a buffer bitmap
 * where the DC needs one. The unit's end must run while GDI+ is still loaded, because the shared
 * canvas and alpha attributes belong to it.
 */
#include "ui/foundation/graphics/dxGDIPlusClasses.h"

#include "platform/graphics/gdiholders.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const wchar_t* const SdxGetImageEncoderFails = L"dxGetImageEncoder fails";
const wchar_t* const SdxPngDescription = L"Portable Network Graphics";
const wchar_t* const SdxAllGraphicsExtensions = L"TIF;*.GIF;*.BMP;*.JPG;*.JPEG";
const wchar_t* const SdxAllGraphicsDescription = L"All graphics";

// Both shared objects are made at first use, by GpAlphaAttributes and SharedPaintCanvas, and freed
// at the unit's end.
TdxGPAlphaBlendAttributes* sharedAlphaAttributes = nullptr;
TdxGPPaintCanvas* sharedGPPaintCanvas = nullptr;
bool classesRegistered = false;

using WindowFromDCProc = HWND(WINAPI*)(HDC);
// Keeps user32.dll held for as long as windowFromDC may be called. The pointer is null before the
// unit's start and where the name is not found, so callers test it.
std::unique_ptr<TRuntimeLibrary> user32Library;
WindowFromDCProc windowFromDC = nullptr;

// The right and bottom edges are exclusive, and a reversed rectangle gives a negative size, which
// callers have to rule out themselves.
int Width(const TRect& r) { return r.right - r.left; }
int Height(const TRect& r) { return r.bottom - r.top; }

// GDI+'s raw-format identifiers share everything but their first field.
TdxImageFormat FormatOfRawFormat(const GUID& raw) {
    static const GUID tail = {0, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    // All fields but the first must agree before the first one may be trusted to tell the format.
    if (raw.Data2 != tail.Data2 || raw.Data3 != tail.Data3 || std::memcmp(raw.Data4, tail.Data4, 8) != 0)
        return TdxImageFormat::Unknown;
    // Memory bitmaps, metafiles and icons all count as Bmp, so saving such a picture in its own
    // format uses the BMP encoder. Pictures built from pixels or from a bitmap handle end up here
    // as well.
    switch (raw.Data1) {
        case 0xb96b3caa:  // memory bitmap
        case 0xb96b3cab:  // BMP
        case 0xb96b3cac:  // EMF
        case 0xb96b3cad:  // WMF
        case 0xb96b3cb5:  // icon
            return TdxImageFormat::Bmp;
        case 0xb96b3cae: return TdxImageFormat::Jpeg;
        case 0xb96b3caf: return TdxImageFormat::Png;
        case 0xb96b3cb1: return TdxImageFormat::Tiff;
        case 0xb96b3cb0: return TdxImageFormat::Gif;
        default: return TdxImageFormat::Unknown;
    }
}

// The encoder of a format, or nullptr when it has none.
const CLSID* EncoderOf(TdxImageFormat format) {
    TdxEncoderKind kind;
    switch (format) {
        case TdxImageFormat::Bmp: kind = TdxEncoderKind::Bmp; break;
        case TdxImageFormat::Jpeg: kind = TdxEncoderKind::Jpeg; break;
        case TdxImageFormat::Png: kind = TdxEncoderKind::Png; break;
        case TdxImageFormat::Tiff: kind = TdxEncoderKind::Tiff; break;
        case TdxImageFormat::Gif: kind = TdxEncoderKind::Gif; break;
        default: return nullptr;
    }
    static const CLSID zero{};
    const CLSID& clsid = ImageEncoderClsid(kind);
    return std::memcmp(&clsid, &zero, sizeof clsid) == 0 ? nullptr : &clsid;
}

// The bits per pixel of what a memory DC draws on (its bitmap's); 0 when
// the DC is no memory DC or its bitmap cannot be read.
int MemoryDCBitsPerPixel(HDC dc) {
    if (GetObjectType(dc) != OBJ_MEMDC) return 0;
    BITMAP bitmap{};
    const HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
    if (!selected || GetObjectW(selected, sizeof bitmap, &bitmap) != sizeof bitmap) return 0;
    // Depth is bits times planes: a 32-bit bitmap with one plane gives 32.
    return bitmap.bmBitsPixel * bitmap.bmPlanes;
}

// Declared ahead because TdxGPImage::PaintPart calls it, while its body stands with the drawing
// helpers further down.
void DrawImageInRect(Gdiplus::GpGraphics* graphics, const TRect& destRect, const TRect& sourceRect,
                     std::uint8_t alpha, Gdiplus::GpImage* image, bool visibilityTested);

}  // namespace

// ---------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------

TdxGPMemoryStream::~TdxGPMemoryStream() { SetCapacity(0); }

// Moves the content into a block of the new size. Each block remembers in byGdiPlus_ which
// allocator it came from, because GDI+ may be loaded or released between two calls and a block
// must go back to its own allocator. A capacity of 0 frees the memory and leaves a null pointer.
void TdxGPMemoryStream::SetCapacity(std::int64_t value) {
    if (value == capacity_) return;
    // The second test matters where size_t has 32 bits: a larger 64-bit value would be cut short
    // by the cast below.
    if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<std::size_t>::max())
        throw EStreamError(SMemoryStreamError);
    // The new block is obtained before the old one is touched, so a failed allocation throws with
    // the stream's content intact.
    void* grown = nullptr;
    const bool byGdiPlus = GdiPlusLoaded;
    if (value > 0) {
        const auto bytes = static_cast<std::size_t>(value);
        grown = byGdiPlus ? GdiPlus.GdipAlloc(bytes) : std::malloc(bytes);
        if (!grown) throw EStreamError(SMemoryStreamError);
        // Copies the smaller of the two capacities: growing from 100 to 300 copies 100 bytes, and
        // so does shrinking from 300 to 100.
        if (memory_) std::memcpy(grown, memory_, static_cast<std::size_t>(std::min(value, capacity_)));
    }
    // A GDI+ block whose engine is no longer loaded is only forgotten, since there is no GdipFree
    // left to call.
    if (memory_) {
        if (!byGdiPlus_)
            std::free(memory_);
        else if (GdiPlusLoaded)
            GdiPlus.GdipFree(memory_);
    }
    memory_ = grown;
    capacity_ = value;
    byGdiPlus_ = byGdiPlus;
}

// A null record is answered with S_OK without asking the base class. Exceptions stop here because
// the caller is on the other side of a COM interface, which reports errors by HRESULT only.
HRESULT STDMETHODCALLTYPE TdxGPStreamAdapter::Stat(STATSTG* stat, DWORD flags) {
    if (!stat) return S_OK;
    try {
        // Cleared first, so fields that the base class does not fill read as zero.
        std::memset(stat, 0, sizeof *stat);
        return TStreamAdapter::Stat(stat, flags);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// The caller owns the result. A null source gives null, but an empty source gives an empty stream,
// positioned at its start like every other copy.
TdxGPMemoryStream* CopyToGpMemoryStream(TStream* stream) {
    if (!stream) return nullptr;
    auto copy = std::make_unique<TdxGPMemoryStream>();
    const std::int64_t position = stream->Position();
    // The guard puts the source back at its old position even when the copying throws.
    const TScopeGuard restore([&] { stream->SetPosition(position); });
    if (stream->Size() > 0) copy->CopyFrom(stream, 0);
    copy->SetPosition(0);
    return copy.release();
}

// ---------------------------------------------------------------------------
// TdxGPImageData
// ---------------------------------------------------------------------------

void TdxGPImageData::Clear() {
    Pixels.reset();
    PixelsWidth = PixelsHeight = 0;
    // A waiting rescale is dropped with the content, so code that still needs it must save it
    // first, as Decode does.
    PendingSize = {0, 0};
    Encoded.reset();
}

// Copies the stored form without decoding anything. The pixel array is shared between the two
// pictures, which works because TakePixels installs a new array instead of writing into the old
// one. The encoded stream is copied, since reading moves its position and each picture needs its
// own.
void TdxGPImageData::Assign(TdxGPImageData& source) {
    Pixels = source.Pixels;
    PixelsWidth = source.PixelsWidth;
    PixelsHeight = source.PixelsHeight;
    PendingSize = source.PendingSize;
    Encoded.reset(source.Encoded ? CopyToGpMemoryStream(source.Encoded.get()) : nullptr);
}

// ---------------------------------------------------------------------------
// TdxGPImage: life cycle
// ---------------------------------------------------------------------------

TdxGPImage::TdxGPImage() : content_(std::make_unique<TdxGPImageData>()) {}

TdxGPImage::TdxGPImage(const TSize& size, std::uint32_t value) : TdxGPImage() {
    // Negative sides count as 0, so the product cannot turn into a huge unsigned number;
    // TakePixels then leaves the picture empty.
    const auto count = static_cast<std::size_t>(std::max(0L, size.cx)) * static_cast<std::size_t>(std::max(0L, size.cy));
    TakePixels(size.cx, size.cy, TdxPixels(count, value), true);
}

// Uses the Import form, which does not call Changed, as there is nobody to notify during
// construction. The stream constructor does the same.
TdxGPImage::TdxGPImage(TBitmap* bitmap) : TdxGPImage() { ImportBitmap(bitmap); }

// Makes the handle at once and throws when GDI+ is unavailable, unlike the constructors that store
// content for later. The delegated constructor has already finished, so if ReadFormat throws the
// destructor still runs and disposes the handle.
TdxGPImage::TdxGPImage(HBITMAP bitmap) : TdxGPImage() {
    GpCheckAvailable();
    Gdiplus::GpBitmap* image = nullptr;
    GpCheckStatus(GdiPlus.GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image));
    gpImage_ = image;
    ReadFormat();
}

TdxGPImage::TdxGPImage(int width, int height, TdxPixels bits, bool hasAlpha) : TdxGPImage() {
    TakePixels(width, height, std::move(bits), hasAlpha);
}

TdxGPImage::TdxGPImage(TStream* stream) : TdxGPImage() { ImportStream(stream); }

// The handle goes before the members do, because a GDI+ image may still read from the pixel array
// or the stream that content_ owns.
TdxGPImage::~TdxGPImage() {
    // An image that outlives GDI+ cannot give its handle back any more.
    if (gpImage_ && GdiPlus.GdipDisposeImage) GdiPlus.GdipDisposeImage(gpImage_);
    gpImage_ = nullptr;
}

// Replaces the content with premultiplied ARGB pixels and makes no handle yet; Decode does that on
// demand. A width or height of 0 or less leaves the picture empty. Changed is not called, so
// outside a constructor use TakePixelsAndNotify, or the cached alpha flag goes stale.
void TdxGPImage::TakePixels(int width, int height, TdxPixels bits, bool hasAlpha) {
    ReleaseGpImage();
    if (width <= 0 || height <= 0) return;
    // GDI+ reads width x height pixels from the array: a short one is
    // filled up with transparent pixels.
    bits.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    // Without alpha the top byte means nothing and is forced to opaque: 0x00123456 becomes
    // 0xFF123456.
    if (!hasAlpha)
        for (std::uint32_t& pixel : bits) pixel |= 0xFF000000u;
    content_->Pixels = std::make_shared<TdxPixels>(std::move(bits));
    content_->PixelsWidth = width;
    content_->PixelsHeight = height;
}

void TdxGPImage::TakePixelsAndNotify(int width, int height, TdxPixels bits, bool hasAlpha) {
    TakePixels(width, height, std::move(bits), hasAlpha);
    Changed();
}

// Bitmaps below 32 bits go straight to a GDI+ handle, together with their palette. Those with 32
// bits are read as pixels so that their alpha can be examined. A null or empty bitmap empties the
// picture.
void TdxGPImage::ImportBitmap(TBitmap* bitmap) {
    if (!bitmap || bitmap->Empty()) {
        ReleaseGpImage();
        return;
    }
    if (GetBitmapBitsPerPixel(bitmap) < 32) {
        GpCheckAvailable();
        Gdiplus::GpBitmap* image = nullptr;
        // Made before the old picture is released, so a failure here throws and leaves the old
        // picture in place.
        GpCheckStatus(GdiPlus.GdipCreateBitmapFromHBITMAP(bitmap->Handle(), bitmap->GetPalette(), &image));
        ReleaseGpImage();
        gpImage_ = image;
        ReadFormat();
        return;
    }
    TdxPixels pixels;
    // Pixels that cannot be read leave the picture as it was, without an error.
    if (!ReadBitmapPixels(bitmap, pixels, true)) return;
    // A 32-bit bitmap whose alpha bytes are all zero was drawn by GDI, which
    // leaves them so: its pixels are opaque, not invisible.
    const bool hasAlpha = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 != 0; });
    TakePixels(bitmap->Width(), bitmap->Height(), std::move(pixels), hasAlpha);
}

// The notifying form of ImportBitmap. Changed follows even when the import left the picture as it
// was.
void TdxGPImage::TakeBitmap(TBitmap* bitmap) {
    ImportBitmap(bitmap);
    Changed();
}

// Copies the bytes from the stream's current position to its end and decodes nothing, so damaged
// data shows up only when the image is first needed. The caller may free its stream afterwards. A
// null or used-up stream leaves the picture empty.
void TdxGPImage::ImportStream(TStream* stream) {
    ReleaseGpImage();
    const std::int64_t count = stream ? RemainingStreamBytes(*stream) : 0;
    if (count <= 0) return;
    auto encoded = std::make_unique<TdxGPMemoryStream>();
    encoded->CopyFrom(stream, count);
    encoded->SetPosition(0);
    content_->Encoded = std::move(encoded);
}

void TdxGPImage::LoadFromStream(TStream* stream) {
    ImportStream(stream);
    Changed();
}

void TdxGPImage::ImportResource(HINSTANCE instance, const std::wstring& name, const wchar_t* type) {
    // A local stream is enough, because the import copies its bytes.
    TResourceStream stream(instance, name, type);
    LoadFromStream(&stream);
}

// Drops the handle and all stored content, without notifying anyone. The handle is disposed before
// content_ is cleared, since a bitmap made by Decode uses the pixel array as its own memory.
void TdxGPImage::ReleaseGpImage() {
    if (gpImage_) {
        Gdiplus::GpImage* image = gpImage_;
        gpImage_ = nullptr;
        // After GDI+ is released the entry is empty, and the handle is simply forgotten.
        if (GdiPlus.GdipDisposeImage) GdiPlus.GdipDisposeImage(image);
    }
    format_ = TdxImageFormat::Unknown;
    content_->Clear();
}

void TdxGPImage::MakeEmpty() {
    // An already empty picture sends no notification.
    if (gpImage_ || !content_->Empty()) {
        ReleaseGpImage();
        Changed();
    }
}

// True in two opposite cases: the handle already exists, or there is nothing to make one from.
bool TdxGPImage::NeedsNoDecode() { return gpImage_ != nullptr || content_->Empty(); }

// The gate to the handle for sizes, pixels, saving and drawing. The result still belongs to the
// picture and lasts only until its content next changes. It may be null, so callers test it, and
// decoding can throw EdxGdipException.
Gdiplus::GpImage* TdxGPImage::ObtainGpImage() {
    // Without GDI+ nothing decodes: the picture reads as empty.
    if (!NeedsNoDecode() && GdiPlusAvailable()) Decode();
    return gpImage_;
}

// Takes over ownership of the given handle and drops the stored pixels or stream, which no longer
// match it. Passing the handle already held does nothing; otherwise it would be disposed and then
// kept.
void TdxGPImage::ReplaceGpImage(Gdiplus::GpImage* image) {
    if (image == gpImage_) return;
    ReleaseGpImage();
    gpImage_ = image;
    ReadFormat();
    Changed();
}

void TdxGPImage::Changed(TObject* sender) {
    // Reset before the notification, so a listener that asks HasAlphaPixels gets a fresh answer.
    alphaFlagKnown_ = false;
    TGraphic::Changed(sender);
}

// Turns the stored content into a handle and then applies a waiting rescale. The stored content
// stays beside the handle unless a rescale replaces both, because GDI+ goes on reading from it.
void TdxGPImage::Decode() {
    // Saved here because both Clear and ImportBitmap wipe PendingSize.
    const TSize pending = content_->PendingSize;
    if (!content_->Pixels && content_->Encoded) {
        TdxGPMemoryStream* encoded = content_->Encoded.get();
        encoded->SetPosition(0);
        // Bitmap files are read by TBitmap and not by GDI+, so that ImportBitmap can decide what
        // their alpha bytes mean.
        if (IsBitmapFileStream(*encoded)) {
            TObjectPtr<TBitmap> bitmap(new TBitmap());
            bitmap->LoadFromStream(encoded);
            // Destroys the stream that encoded points to, so this may happen only after the bitmap
            // has been loaded from it.
            content_->Clear();
            ImportBitmap(bitmap.get());
            content_->PendingSize = pending;
            // A 32-bit bitmap came back as pixels: they are made into the
            // image at once below, so this request already gets it.
        } else {
            // The adapter only refers to the stream, which content_ goes on owning. Our own
            // reference is given back by the guard, whether or not the load succeeds.
            auto* adapter = new TdxGPStreamAdapter(encoded, soReference);
            adapter->AddRef();
            const TScopeGuard release([&] { adapter->Release(); });
            Gdiplus::GpImage* image = nullptr;
            GpCheckStatus(GdiPlus.GdipLoadImageFromStream(adapter, &image));
            gpImage_ = image;
        }
    }
    if (!gpImage_ && content_->Pixels) {
        Gdiplus::GpBitmap* image = nullptr;
        // GDI+ uses the array in place and makes no copy. Each row takes four bytes per pixel, so
        // a width of 100 gives a stride of 400.
        GpCheckStatus(GdiPlus.GdipCreateBitmapFromScan0(
            content_->PixelsWidth, content_->PixelsHeight, content_->PixelsWidth * 4, PixelFormat32bppPARGB,
            reinterpret_cast<BYTE*>(content_->Pixels->data()), &image));
        gpImage_ = image;
    }
    // Rescale swaps the handle through ReplaceGpImage, so Changed can fire during what looks like
    // a plain query.
    if (gpImage_ && pending.cx > 0 && pending.cy > 0) Rescale(pending.cx, pending.cy);
    ReadFormat();
}

void TdxGPImage::ReadFormat() {
    format_ = TdxImageFormat::Unknown;
    if (!gpImage_) return;
    GUID raw{};
    GpCheckStatus(GdiPlus.GdipGetImageRawFormat(gpImage_, &raw));
    format_ = FormatOfRawFormat(raw);
}

// ---------------------------------------------------------------------------
// TdxGPImage: queries
// ---------------------------------------------------------------------------

TSize TdxGPImage::ImageSize() {
    // The first query may decode the whole picture. Without GDI+ the size is 0 by 0 even when
    // content is stored.
    Gdiplus::GpImage* image = ObtainGpImage();
    if (!image) return {0, 0};
    Gdiplus::REAL width = 0, height = 0;
    GpCheckStatus(GdiPlus.GdipGetImageDimension(image, &width, &height));
    // GDI+ reports the size as floating point; rounding keeps a value such as 99.9999 from
    // becoming 99.
    return {static_cast<LONG>(std::nearbyint(width)), static_cast<LONG>(std::nearbyint(height))};
}

TRect TdxGPImage::ImageRect() {
    const TSize size = ImageSize();
    return Rect(0, 0, size.cx, size.cy);
}

bool TdxGPImage::GetEmpty() {
    // Judged by the decoded size, so stored content that cannot be decoded for lack of GDI+ counts
    // as empty too.
    const TSize size = ImageSize();
    return size.cx <= 0 || size.cy <= 0;
}

bool TdxGPImage::HasAlphaPixels() {
    // The scan copies every pixel, so its answer is kept until Changed clears the flag. A single
    // pixel whose alpha is not 255 is enough; an empty picture has none.
    if (!alphaFlagKnown_) {
        alphaFlag_ = false;
        if (!GetEmpty()) {
            TdxPixels pixels;
            ReadPixels(pixels);
            alphaFlag_ = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 != 0xFF; });
        }
        alphaFlagKnown_ = true;
    }
    return alphaFlag_;
}

TBitmap* TdxGPImage::ToBitmap() {
    // The caller owns the result, which is an empty bitmap when there is no image. The holder
    // frees it if the conversion throws.
    TObjectPtr<TBitmap> bitmap(new TBitmap());
    if (Gdiplus::GpImage* image = ObtainGpImage()) {
        HBITMAP handle = nullptr;
        GpCheckStatus(GdiPlus.GdipCreateHBITMAPFromBitmap(static_cast<Gdiplus::GpBitmap*>(image), &handle, 0));
        bitmap->SetHandle(handle);
    }
    return bitmap.release();
}

void TdxGPImage::ReadPixels(TdxPixels& colors) {
    TObjectPtr<TBitmap> bitmap(ToBitmap());
    ReadBitmapPixels(bitmap.get(), colors, true);
}

TdxImageFormat TdxGPImage::CurrentFormat() {
    // Called for its effect: format_ is known only after decoding.
    ObtainGpImage();
    return format_;
}

// Compares what is seen, not how it is stored: a PNG and a BMP with equal pixels are the same. Two
// empty pictures are equal, while null equals nothing. Sizes come first because reading the pixels
// is the costly part.
bool TdxGPImage::SamePixels(TdxGPImage* other) {
    if (!other) return false;
    const TSize size = ImageSize(), otherSize = other->ImageSize();
    if (size.cx != otherSize.cx || size.cy != otherSize.cy) return false;
    if (size.cx <= 0 || size.cy <= 0) return true;
    TdxPixels mine, theirs;
    ReadPixels(mine);
    other->ReadPixels(theirs);
    return mine == theirs;
}

TdxGPImage* TdxGPImage::Duplicate() {
    // Created through the object's own class, so a copy of a derived picture has the derived type.
    TObjectPtr<TdxGPImage> copy(static_cast<TdxGPImage*>(ClassType()->Create()));
    copy->CopyFromGpImage(this);
    return copy.release();
}

// ---------------------------------------------------------------------------
// TdxGPImage: changes and assignment
// ---------------------------------------------------------------------------

void TdxGPImage::Tint(TColor color) {
    // These colours mean that no tint is wanted, and the picture stays untouched without a
    // notification.
    if (color == clNone || color == clDefault || GetEmpty()) return;
    const TSize size = ImageSize();
    TdxPixels pixels;
    ReadPixels(pixels);
    const TColor rgb = ColorToRGB(color);
    const int red = rgb & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb >> 16 & 0xFF;
    for (std::uint32_t& pixel : pixels) {
        const int alpha = static_cast<int>(pixel >> 24);
        // Keeps each pixel's alpha and replaces its colour. The pixels are premultiplied, so every
        // channel is scaled by alpha: red 200 at alpha 128 becomes 200 * 128 / 255, rounded to
        // 100.
        pixel = static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(MulDiv(red, alpha, 255)) << 16 |
                static_cast<std::uint32_t>(MulDiv(green, alpha, 255)) << 8 |
                static_cast<std::uint32_t>(MulDiv(blue, alpha, 255));
    }
    TakePixelsAndNotify(size.cx, size.cy, std::move(pixels), true);
}

// Without a handle the size is only noted and Decode applies it later, so of several calls in a
// row only the last counts. With a handle the image is redrawn into a new bitmap at once.
void TdxGPImage::Rescale(int width, int height) {
    content_->PendingSize = {width, height};
    if (!gpImage_) return;
    Gdiplus::GpBitmap* scaled = GpCreateBitmap32(width, height);
    Gdiplus::GpGraphics* graphics = nullptr;
    const int status = GdiPlus.GdipGetImageGraphicsContext(scaled, &graphics);
    if (status != Gdiplus::Ok) {
        // The new bitmap has no owner until ReplaceGpImage takes it, so each failing step disposes
        // it before raising.
        GdiPlus.GdipDisposeImage(scaled);
        GpCheckStatus(status);
    }
    const int drawn = GdiPlus.GdipDrawImageRectI(graphics, gpImage_, 0, 0, width, height);
    GdiPlus.GdipDeleteGraphics(graphics);
    if (drawn != Gdiplus::Ok) {
        GdiPlus.GdipDisposeImage(scaled);
        GpCheckStatus(drawn);
    }
    // Also clears PendingSize along with the old content, so the scaling is not repeated.
    ReplaceGpImage(scaled);
}

void TdxGPImage::Assign(TPersistent* source) {
    // TdxGPImage is tested before TGraphic, its own base class; the other way round, copies
    // between pictures would take the slower path and lose their alpha.
    if (!source)
        MakeEmpty();
    else if (auto* image = dynamic_cast<TdxGPImage*>(source))
        CopyFromGpImage(image);
    else if (auto* graphic = dynamic_cast<TGraphic*>(source))
        CopyFromGraphic(graphic);
    else
        TGraphic::Assign(source);
}

void TdxGPImage::CopyFromGpImage(TdxGPImage* source) {
    // Copying a picture onto itself would release the content before it could be read.
    if (source == this) return;
    if (!source || (!source->gpImage_ && source->content_->Empty())) {
        MakeEmpty();
    } else if (!source->content_->Empty()) {
        // Stored content is copied as it stands, with a waiting rescale included and no decoding.
        ReleaseGpImage();
        content_->Assign(*source->content_);
        Changed();
    } else if (source->format_ == TdxImageFormat::Bmp) {
        // With only a handle left, a Bmp picture is passed on as pixels and needs no encoder.
        TObjectPtr<TBitmap> bitmap(source->ToBitmap());
        TakeBitmap(bitmap.get());
    } else {
        TMemoryStream stream;
        // Saving also changes the source: it comes out holding its encoding instead of the handle,
        // though it shows the same picture.
        source->SaveToStream(&stream);
        stream.SetPosition(0);
        LoadFromStream(&stream);
    }
}

void TdxGPImage::CopyFromGraphic(TGraphic* graphic) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
        TakeBitmap(bitmap);
        return;
    }
    // Any other graphic is drawn into a 24-bit bitmap, so transparency does not survive. One
    // without a size gives an empty bitmap, which empties this picture.
    TBitmap bitmap(graphic->Width(), graphic->Height(), pf24bit);
    if (!bitmap.Empty()) bitmap.Canvas()->Draw(0, 0, graphic);
    TakeBitmap(&bitmap);
}

void TdxGPImage::AssignTo(TPersistent* dest) {
    if (auto* image = dynamic_cast<TdxGPImage*>(dest)) {
        image->Assign(this);
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        // The bitmap copies from a temporary one, which the holder then frees.
        TObjectPtr<TBitmap> copy(ToBitmap());
        bitmap->Assign(copy.get());
    } else {
        TPersistent::AssignTo(dest);
    }
}

// ---------------------------------------------------------------------------
// TdxGPImage: saving and the clipboard
// ---------------------------------------------------------------------------

void TdxGPImage::SaveToStream(TStream* stream) { EncodeToStream(stream, CurrentFormat()); }

// Writes the picture in the given format and afterwards swaps the handle for an encoding in the
// picture's own format. Saving a PNG picture as JPEG therefore encodes twice: once for the stream
// and once, as PNG, to keep. With no image nothing is written.
void TdxGPImage::EncodeToStream(TStream* stream, TdxImageFormat format) {
    Gdiplus::GpImage* image = ObtainGpImage();
    if (!image) return;
    const auto encode = [image](TdxImageFormat in) {
        const CLSID* encoder = EncoderOf(in);
        // Reached when the format is Unknown or its encoder was not found.
        if (!encoder) throw EdxException(SdxGetImageEncoderFails);
        auto encoded = std::make_unique<TdxGPMemoryStream>();
        // The adapter does not own the stream, so encoded can be returned after the guard has
        // released the adapter.
        auto* adapter = new TdxGPStreamAdapter(encoded.get(), soReference);
        adapter->AddRef();
        const TScopeGuard release([&] { adapter->Release(); });
        GpCheckStatus(GdiPlus.GdipSaveImageToStream(image, adapter, encoder, nullptr));
        encoded->SetPosition(0);
        return encoded;
    };
    // Read now, because ReleaseGpImage sets format_ back to Unknown.
    const TdxImageFormat own = format_;
    std::unique_ptr<TdxGPMemoryStream> encoded = encode(format);
    if (encoded->Size() > 0) stream->WriteBuffer(encoded->Memory(), static_cast<int>(encoded->Size()));
    // The image keeps an encoding in its own format and lets the handle go.
    std::unique_ptr<TdxGPMemoryStream> ownEncoding = format == own ? std::move(encoded) : encode(own);
    // Both encodings are finished by this point; they are made from the handle released here.
    ReleaseGpImage();
    ownEncoding->SetPosition(0);
    content_->Encoded = std::move(ownEncoding);
}

void TdxGPImage::SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) {
    const TSize size = ImageSize();
    TBitmap bitmap(size.cx, size.cy, pf24bit);
    if (!bitmap.Empty()) {
        // A 24-bit bitmap has no alpha, so see-through parts are blended with white instead of
        // whatever the new bitmap holds.
        bitmap.Canvas()->Brush()->SetColor(clWhite);
        bitmap.Canvas()->FillRect(Rect(0, 0, size.cx, size.cy));
        PaintStretched(bitmap.Canvas()->Handle(), Rect(0, 0, size.cx, size.cy), 255);
    }
    bitmap.SaveToClipboardFormat(format, data, palette);
}

void TdxGPImage::LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) {
    TBitmap bitmap;
    // Set up as 32-bit before loading, the depth at which ImportBitmap looks at alpha.
    bitmap.SetHandleType(bmDIB);
    bitmap.SetPixelFormat(pf32bit);
    bitmap.LoadFromClipboardFormat(format, data, palette);
    TakeBitmap(&bitmap);
}

// ---------------------------------------------------------------------------
// TdxGPImage: drawing
// ---------------------------------------------------------------------------

void TdxGPImage::Draw(TCanvas* canvas, const TRect& rect) { PaintStretched(canvas->Handle(), rect, 255); }

void TdxGPImage::PaintStretched(HDC dc, const TRect& rect, std::uint8_t alpha) {
    PaintPart(dc, rect, alpha, ImageRect());
}

void TdxGPImage::PaintPart(HDC dc, const TRect& destRect, std::uint8_t alpha, const TRect& sourceRect) {
    if (!ObtainGpImage()) return;
    // A graphics object made on the DC clips as the DC does, so the DC's
    // own test answers the visibility question, before anything is made
    // and much faster than GDI+ asking the same of it.
    if (!RectVisible(dc, &destRect)) return;
    // The shared canvas may already be painting for someone else; StartPaint stacks that state and
    // FinishPaint brings it back.
    TdxGPPaintCanvas* canvas = SharedPaintCanvas();
    canvas->StartPaint(dc, destRect);
    const TScopeGuard finish([&] { canvas->FinishPaint(); });
    // The last argument skips GDI+'s visibility test, since RectVisible has just answered the
    // question.
    DrawImageInRect(canvas->Graphics(), destRect, sourceRect, alpha, gpImage_, true);
}

// ---------------------------------------------------------------------------
// Alpha-blend attributes
// ---------------------------------------------------------------------------

TdxGPAlphaBlendAttributes::TdxGPAlphaBlendAttributes() {
    // Starts as the identity matrix, which leaves colours as they are; SetAlpha later changes only
    // the alpha entry.
    for (int i = 0; i < 5; ++i) matrix_.m[i][i] = 1.0f;
    GpCheckAvailable();
    GpCheckStatus(GdiPlus.GdipCreateImageAttributes(&attributes_));
}

TdxGPAlphaBlendAttributes::~TdxGPAlphaBlendAttributes() {
    if (attributes_ && GdiPlus.GdipDisposeImageAttributes) GdiPlus.GdipDisposeImageAttributes(attributes_);
}

void TdxGPAlphaBlendAttributes::SetAlpha(std::uint8_t alpha) {
    // Setting the matrix again is skipped while the value stays the same, as when many images are
    // drawn with one alpha.
    if (alpha == currentAlpha_) return;
    currentAlpha_ = alpha;
    // This entry scales the image's own alpha: 128 gives about 0.502, so a half-transparent pixel
    // ends up at about a quarter.
    matrix_.m[3][3] = static_cast<Gdiplus::REAL>(alpha) / 255.0f;
    GpCheckStatus(GdiPlus.GdipSetImageAttributesColorMatrix(attributes_, Gdiplus::ColorAdjustTypeBitmap, TRUE,
                                                            &matrix_, nullptr, Gdiplus::ColorMatrixFlagsDefault));
}

// All callers share one object, so the result holds the given alpha only until the next call with
// another value. Use it at once and do not free it.
TdxGPAlphaBlendAttributes* GpAlphaAttributes(std::uint8_t alpha) {
    if (!sharedAlphaAttributes) sharedAlphaAttributes = new TdxGPAlphaBlendAttributes();
    sharedAlphaAttributes->SetAlpha(alpha);
    return sharedAlphaAttributes;
}

// ---------------------------------------------------------------------------
// Canvases
// ---------------------------------------------------------------------------

TdxGPCanvas::~TdxGPCanvas() { ReleaseGraphics(); }

// Does not release a graphics object already held, so graphics_ must be empty beforehand;
// StartPaint sees to that after stacking the old one.
void TdxGPCanvas::AttachToDC(HDC dc) {
    GpCheckAvailable();
    Gdiplus::GpGraphics* graphics = nullptr;
    GpCheckStatus(GdiPlus.GdipCreateFromHDC(dc, &graphics));
    graphics_ = graphics;
}

void TdxGPCanvas::ReleaseGraphics() {
    if (graphics_ && GdiPlus.GdipDeleteGraphics) GdiPlus.GdipDeleteGraphics(graphics_);
    graphics_ = nullptr;
}

void TdxGPCanvas::SetInterpolation(Gdiplus::InterpolationMode mode) {
    GpCheckStatus(GdiPlus.GdipSetInterpolationMode(graphics_, mode));
}

void TdxGPCanvas::PaintImage(TdxGPImage* image, const TRect& rect, std::uint8_t alpha) {
    PaintPart(image, rect, alpha, image->ImageRect());
}

void TdxGPCanvas::PaintPart(TdxGPImage* image, const TRect& destRect, std::uint8_t alpha, const TRect& sourceRect) {
    if (Gdiplus::GpImage* handle = image->ObtainGpImage()) GpDrawImage(graphics_, destRect, sourceRect, alpha, handle);
}

void TdxGPCanvas::PaintBitmap(TBitmap* bitmap, const TRect& rect, std::uint8_t alpha) {
    if (!bitmap || bitmap->Empty()) return;
    // A temporary picture is built for every call; code that paints the same bitmap often does
    // better to keep a TdxGPImage.
    TdxGPImage image(bitmap);
    PaintImage(&image, rect, alpha);
}

TdxGPCustomPaintCanvas::~TdxGPCustomPaintCanvas() {
    // A paint left open: the graphics object of a DC is ours, a given one
    // is not.
    if (!targetDC_) graphics_ = nullptr;
    FreeAndNil(bufferBitmap_);
}

// Opens a paint on a DC, to be matched by one FinishPaint. The current state is stacked first, so
// the fields can then be overwritten without losing an outer paint.
void TdxGPCustomPaintCanvas::StartPaint(HDC dc, const TRect& rect) {
    PushState();
    targetRect_ = rect;
    targetDC_ = dc;
    bufferBitmap_ = nullptr;
    graphics_ = nullptr;
    if (GpNeedsBuffer(dc)) {
        const int width = std::max(0, Width(rect)), height = std::max(0, Height(rect));
        // One pixel larger each way, so even an empty rectangle gives a valid bitmap.
        bufferBitmap_ = new TBitmap(width + 1, height + 1, pf32bit);
        bufferBitmap_->Canvas()->Lock();
        const HDC bufferDC = bufferBitmap_->Canvas()->Handle();
        // The buffer starts with what the DC already shows, so that translucent drawing blends
        // with it. For a rectangle at (100, 50), that point of the DC lands on buffer pixel (0,
        // 0).
        BitBlt(bufferDC, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
        // Drawing keeps the coordinates of the DC.
        SetWindowOrgEx(bufferDC, rect.left, rect.top, nullptr);
        AttachToDC(bufferDC);
    } else {
        AttachToDC(dc);
    }
}

void TdxGPCustomPaintCanvas::StartPaintOnGraphics(Gdiplus::GpGraphics* graphics) {
    PushState();
    // A null target marks the graphics object as borrowed; FinishPaint and the destructor then
    // leave it alone.
    targetDC_ = nullptr;
    targetRect_ = TRect{};
    bufferBitmap_ = nullptr;
    graphics_ = graphics;
}

// The order matters: the graphics object goes first so that its drawing is complete, then the
// buffer is copied back, and last the outer paint's state returns.
void TdxGPCustomPaintCanvas::FinishPaint() {
    if (targetDC_)
        ReleaseGraphics();  // GDI+ has finished drawing into the DC or buffer now
    else
        graphics_ = nullptr;  // not ours
    if (bufferBitmap_) {
        const HDC bufferDC = bufferBitmap_->Canvas()->Handle();
        // Undoes the shifted origin, so that (0, 0) in the copy below means the buffer's first
        // pixel again.
        SetWindowOrgEx(bufferDC, 0, 0, nullptr);
        // Only the target rectangle goes back: the buffer's extra row and
        // column hold nothing of the DC's.
        const int saved = SaveDC(targetDC_);
        BitBlt(targetDC_, targetRect_.left, targetRect_.top, Width(targetRect_), Height(targetRect_), bufferDC, 0, 0,
               SRCCOPY);
        RestoreDC(targetDC_, saved);
        bufferBitmap_->Canvas()->Unlock();
        FreeAndNil(bufferBitmap_);
    }
    PopState();
}

void TdxGPPaintCanvas::PushState() {
    const auto needed = static_cast<std::size_t>(stateCount_) + 1;
    // Grows by at least four slots at a time: the first paint makes 4 and the fifth nested one
    // makes 8. Slots are reused and never given back, so stateCount_ and not the vector's size
    // tells the depth.
    if (stateStack_.size() < needed) stateStack_.resize(std::max(needed, stateStack_.size() + 4));
    stateStack_[static_cast<std::size_t>(stateCount_++)] = {graphics_, bufferBitmap_, targetRect_, targetDC_};
}

void TdxGPPaintCanvas::PopState() {
    // A pop without a matching push is ignored.
    if (stateCount_ == 0) return;
    const TState& state = stateStack_[static_cast<std::size_t>(--stateCount_)];
    graphics_ = state.Graphics;
    bufferBitmap_ = state.BufferBitmap;
    targetRect_ = state.TargetRect;
    targetDC_ = state.TargetDC;
}

TdxGPPaintCanvas* SharedPaintCanvas() {
    if (!sharedGPPaintCanvas) sharedGPPaintCanvas = new TdxGPPaintCanvas();
    return sharedGPPaintCanvas;
}

TdxGPCustomPaintCanvas* GpBeginPaint(HDC dc, const TRect& rect) {
    // The holder frees the canvas if StartPaint throws. On success it goes to the caller, who ends
    // it with GpEndPaint.
    auto canvas = std::make_unique<TdxGPCustomPaintCanvas>();
    canvas->StartPaint(dc, rect);
    return canvas.release();
}

TdxGPCustomPaintCanvas* GpBeginPaintOnGraphics(Gdiplus::GpGraphics* graphics) {
    auto* canvas = new TdxGPCustomPaintCanvas();
    canvas->StartPaintOnGraphics(graphics);
    return canvas;
}

void GpEndPaint(TdxGPCustomPaintCanvas*& canvas) {
    if (!canvas) return;
    // Finishing comes before deleting, because only FinishPaint copies a buffer back to the DC.
    // The caller's pointer is cleared, so a second call does nothing.
    canvas->FinishPaint();
    delete canvas;
    canvas = nullptr;
}

bool GpNeedsBuffer(HDC dc) {
    // A memory DC draws on its bitmap, whose depth is not the device's; with
    // more than 8 bits per pixel it has no palette either (which saves
    // asking the device, a slow call).
    const int memoryBits = MemoryDCBitsPerPixel(dc);
    const int bits = memoryBits > 0 ? memoryBits : GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    // Up to 16 bits per pixel, and on printers, drawing goes through a 32-bit buffer. A usual
    // 32-bit screen gives 32 * 1 and passes on to the next tests.
    if (bits <= 16 || GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER) return true;
    // GetDeviceCaps gives -1 colours for devices above 8 bits per pixel, so only devices with a
    // real colour table are caught.
    if (memoryBits == 0 && GetDeviceCaps(dc, NUMCOLORS) > 1) return true;
    // The layered-window test applies only before Vista, and only when WindowFromDC was found.
    if (!IsWinVistaOrLater && windowFromDC) {
        if (HWND window = windowFromDC(dc); window && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Drawing helpers
// ---------------------------------------------------------------------------

bool GpRectVisible(Gdiplus::GpGraphics* graphics, const TRect& rect) {
    BOOL visible = FALSE;
    GpCheckStatus(GdiPlus.GdipIsVisibleRectI(graphics, rect.left, rect.top, Width(rect), Height(rect), &visible));
    return visible != FALSE;
}

namespace {

void DrawImagePart(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, const TRect& dest, const TRect& source,
                   Gdiplus::GpImageAttributes* attributes) {
    GpCheckStatus(GdiPlus.GdipDrawImageRectRectI(graphics, image, dest.left, dest.top, Width(dest), Height(dest),
                                                 source.left, source.top, Width(source), Height(source),
                                                 Gdiplus::UnitPixel, attributes, nullptr, nullptr));
}

// The source area copied into a bitmap one pixel larger on every side,
// whose border repeats the area's edge pixels: a stretch samples a little
// beyond the area's edges, and there it finds the edge colours, neither
// the pixels next to the area nor transparent ones.
Gdiplus::GpBitmap* EdgeRepeatedCopy(Gdiplus::GpImage* image, const TRect& source) {
    const int width = Width(source), height = Height(source);
    // A 10 by 4 area gives a 12 by 6 copy with the area itself at (1, 1). The caller has to
    // dispose it.
    Gdiplus::GpBitmap* copy = GpCreateBitmap32(width + 2, height + 2);
    // The copy goes to the caller only when it is drawn.
    TScopeGuard disposeCopy([copy] { GdiPlus.GdipDisposeImage(copy); });
    Gdiplus::GpGraphics* graphics = nullptr;
    GpCheckStatus(GdiPlus.GdipGetImageGraphicsContext(copy, &graphics));
    // Guards run in reverse order, so the graphics object is deleted before the bitmap it draws
    // on, should a step throw.
    const TScopeGuard deleteGraphics([graphics] { GdiPlus.GdipDeleteGraphics(graphics); });
    // The area itself, then each border strip from the area's edge:
    // left, right, top, bottom and the four corners.
    const int right = source.right - 1, bottom = source.bottom - 1;
    // For a 10 by 4 area the right strip is column 11 of the copy, filled from the area's last
    // column, and each corner repeats one corner pixel.
    const struct {
        TRect dest, source;
    } parts[] = {
        {Bounds(1, 1, width, height), source},
        {Bounds(0, 1, 1, height), Bounds(source.left, source.top, 1, height)},
        {Bounds(width + 1, 1, 1, height), Bounds(right, source.top, 1, height)},
        {Bounds(1, 0, width, 1), Bounds(source.left, source.top, width, 1)},
        {Bounds(1, height + 1, width, 1), Bounds(source.left, bottom, width, 1)},
        {Bounds(0, 0, 1, 1), Bounds(source.left, source.top, 1, 1)},
        {Bounds(width + 1, 0, 1, 1), Bounds(right, source.top, 1, 1)},
        {Bounds(0, height + 1, 1, 1), Bounds(source.left, bottom, 1, 1)},
        {Bounds(width + 1, height + 1, 1, 1), Bounds(right, bottom, 1, 1)},
    };
    for (const auto& part : parts) DrawImagePart(graphics, image, part.dest, part.source, nullptr);
    disposeCopy.Dismiss();
    return copy;
}

// GpDrawImage, with the visibility test left out where the caller made it.
void DrawImageInRect(Gdiplus::GpGraphics* graphics, const TRect& destRect, const TRect& sourceRect,
                     std::uint8_t alpha, Gdiplus::GpImage* image, bool visibilityTested) {
    int sourceWidth = Width(sourceRect), sourceHeight = Height(sourceRect);
    const int destWidth = Width(destRect), destHeight = Height(destRect);
    if (sourceWidth < 1 || sourceHeight < 1 || destWidth < 1) return;
    // Enlarging in one direction is enough. This is decided before the sides are reduced below,
    // which would otherwise change the answer.
    const bool stretched = sourceWidth < destWidth || sourceHeight < destHeight;
    // An enlarged side gives up its last pixel: 10 stretched to 20 samples 9. A side of a single
    // pixel stays, as it would vanish.
    if (sourceWidth < destWidth && sourceWidth > 1) --sourceWidth;
    if (sourceHeight < destHeight && sourceHeight > 1) --sourceHeight;
    if (destHeight <= 0 || (!visibilityTested && !GpRectVisible(graphics, destRect))) return;
    // Full opacity needs no attributes, so the shared object is not even created for it.
    Gdiplus::GpImageAttributes* attributes = alpha != 255 ? GpAlphaAttributes(alpha)->Attributes() : nullptr;
    const TRect source = Bounds(sourceRect.left, sourceRect.top, sourceWidth, sourceHeight);
    if (!stretched) {
        DrawImagePart(graphics, image, destRect, source, attributes);
        return;
    }
    Gdiplus::GpBitmap* copy = EdgeRepeatedCopy(image, source);
    const TScopeGuard dispose([&] { GdiPlus.GdipDisposeImage(copy); });
    // Reads only the inner area; the border is there for the samples that fall just outside it.
    DrawImagePart(graphics, copy, destRect, Bounds(1, 1, sourceWidth, sourceHeight), attributes);
}

}  // namespace

void GpDrawImage(Gdiplus::GpGraphics* graphics, const TRect& destRect, const TRect& sourceRect,
                 std::uint8_t alpha, Gdiplus::GpImage* image) {
    DrawImageInRect(graphics, destRect, sourceRect, alpha, image, false);
}

namespace {

// Fills the destination through a texture brush; false when GDI+ makes no
// brush of the source.
bool TileByTexture(Gdiplus::GpGraphics* graphics, const TRect& destRect, const TRect& sourceRect,
                   Gdiplus::GpImage* image) {
    Gdiplus::GpTexture* brush = nullptr;
    // Only a failure here returns false and lets GpTileImage draw tile by tile; later failures
    // throw.
    if (GdiPlus.GdipCreateTexture2I(image, Gdiplus::WrapModeTile, sourceRect.left, sourceRect.top,
                                    Width(sourceRect), Height(sourceRect), &brush) != Gdiplus::Ok)
        return false;
    const TScopeGuard deleteBrush([&] { GdiPlus.GdipDeleteBrush(brush); });
    // The tiles are laid into a bitmap of their own, so that the first one starts at the
    // destination's corner wherever that lies.
    Gdiplus::GpBitmap* tiles = GpCreateBitmapForRect(destRect);
    const TScopeGuard disposeTiles([&] { GdiPlus.GdipDisposeImage(tiles); });
    Gdiplus::GpGraphics* tilesGraphics = nullptr;
    GpCheckStatus(GdiPlus.GdipGetImageGraphicsContext(tiles, &tilesGraphics));
    const int filled = GdiPlus.GdipFillRectangleI(tilesGraphics, brush, 0, 0, Width(destRect), Height(destRect));
    // Deleted before the status is checked, so a failure does not leave it behind.
    GdiPlus.GdipDeleteGraphics(tilesGraphics);
    GpCheckStatus(filled);
    GpCheckStatus(GdiPlus.GdipDrawImageRectI(graphics, tiles, destRect.left, destRect.top, Width(destRect),
                                             Height(destRect)));
    return true;
}

void TileByDrawing(Gdiplus::GpGraphics* graphics, const TRect& destRect, const TRect& sourceRect,
                   std::uint8_t alpha, Gdiplus::GpImage* image) {
    const int sourceWidth = Width(sourceRect), sourceHeight = Height(sourceRect);
    // Rounds up so that a partial tile counts: a height of 250 over tiles of 100 gives (250 + 99)
    // / 100 = 3 rows. The source sides must be at least 1, which GpTileImage ensures.
    const int rows = (Height(destRect) + sourceHeight - 1) / sourceHeight;
    const int columns = (Width(destRect) + sourceWidth - 1) / sourceWidth;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            TRect cell = Bounds(destRect.left + column * sourceWidth, destRect.top + row * sourceHeight, sourceWidth,
                                sourceHeight);
            TRect source = sourceRect;
            // A tile that sticks out is cut in source and destination alike, so it is cropped and
            // not squeezed. With a width of 250 and tiles of 100, the third spans 200 to 300 and
            // loses 50 on both.
            if (cell.right > destRect.right) {
                source.right -= cell.right - destRect.right;
                cell.right = destRect.right;
            }
            if (cell.bottom > destRect.bottom) {
                source.bottom -= cell.bottom - destRect.bottom;
                cell.bottom = destRect.bottom;
            }
            GpDrawImage(graphics, cell, source, alpha, image);
        }
    }
}

}  // namespace

void GpTileImage(Gdiplus::GpGraphics* graphics, const TRect& destRect, const TRect& sourceRect,
                 std::uint8_t alpha, Gdiplus::GpImage* image) {
    // Rules out empty sides, which would divide by zero in TileByDrawing.
    if (Width(sourceRect) < 1 || Height(sourceRect) < 1 || Width(destRect) < 1 || Height(destRect) < 1) return;
    if (!GpRectVisible(graphics, destRect)) return;
    const bool smaller = Width(sourceRect) < Width(destRect) || Height(sourceRect) < Height(destRect);
    // The texture path takes no alpha, so it serves opaque tiling only, and it pays only when the
    // source really repeats.
    if (alpha == 255 && smaller && TileByTexture(graphics, destRect, sourceRect, image)) return;
    TileByDrawing(graphics, destRect, sourceRect, alpha, image);
}

void GpFillRectOnGraphics(Gdiplus::GpGraphics* graphics, const TRect& rect, std::uint32_t argb) {
    Gdiplus::GpSolidFill* brush = nullptr;
    GpCheckStatus(GdiPlus.GdipCreateSolidFill(argb, &brush));
    const int status = GdiPlus.GdipFillRectangleI(graphics, brush, rect.left, rect.top, Width(rect), Height(rect));
    // The brush is freed before the status is checked, so an error does not leak it.
    GdiPlus.GdipDeleteBrush(brush);
    GpCheckStatus(status);
}

void GpFillRect(HDC dc, const TRect& rect, TColor color, std::uint8_t alpha) {
    TdxGPPaintCanvas* canvas = SharedPaintCanvas();
    canvas->StartPaint(dc, rect);
    const TScopeGuard finish([&] { canvas->FinishPaint(); });
    // clNone becomes 0, a fully transparent colour, and leaves the DC's picture as it was.
    GpFillRectOnGraphics(canvas->Graphics(), rect, GpColorToARGB(color, alpha));
}

void GpFillGradientOnGraphics(Gdiplus::GpGraphics* graphics, const TRect& rect, std::uint32_t argb1,
                              std::uint32_t argb2, Gdiplus::LinearGradientMode mode) {
    // The brush's rectangle is a pixel larger on every side, so that both
    // edges of the rectangle get their end colours.
    const Gdiplus::GpRect brushRect = MakeGpRect(rect.left - 1, rect.top - 1, Width(rect) + 2, Height(rect) + 2);
    Gdiplus::GpLineGradient* brush = nullptr;
    GpCheckStatus(GdiPlus.GdipCreateLineBrushFromRectI(&brushRect, argb1, argb2, mode, Gdiplus::WrapModeTile, &brush));
    const int status = GdiPlus.GdipFillRectangleI(graphics, brush, rect.left, rect.top, Width(rect), Height(rect));
    GdiPlus.GdipDeleteBrush(brush);
    GpCheckStatus(status);
}

void FillAlphaGradientRect(HDC dc, const TRect& rect, TColor color1, TColor color2,
                           Gdiplus::LinearGradientMode mode, std::uint8_t alpha1, std::uint8_t alpha2) {
    // Checked before StartPaint, so an empty rectangle costs no canvas work and needs no GDI+.
    if (Width(rect) <= 0 || Height(rect) <= 0) return;
    TdxGPPaintCanvas* canvas = SharedPaintCanvas();
    canvas->StartPaint(dc, rect);
    const TScopeGuard finish([&] { canvas->FinishPaint(); });
    GpFillGradientOnGraphics(canvas->Graphics(), rect, GpColorToARGB(color1, alpha1), GpColorToARGB(color2, alpha2),
                             mode);
}

// ---------------------------------------------------------------------------
// The unit's start and end
// ---------------------------------------------------------------------------

void StartGDIPlusClassesUnit() {
    user32Library = std::make_unique<TRuntimeLibrary>(L"user32.dll");
    windowFromDC = user32Library->Bind<WindowFromDCProc>("WindowFromDC");
    // Without GDI+ no class or file format is registered, and classesRegistered stays false so
    // that the unit's end skips that part too.
    if (!GdiPlusAvailable()) return;
    LookUpImageEncoders();
    RegisterClass(TdxPNGImage::StaticClass());
    RegisterClass(TdxSmartImage::StaticClass());
    TPicture::RegisterFileFormat(L"PNG", SdxPngDescription, TdxPNGImage::StaticClass());
    TPicture::RegisterFileFormat(SdxAllGraphicsExtensions, SdxAllGraphicsDescription, TdxSmartImage::StaticClass());
    classesRegistered = true;
}

void FinishGDIPlusClassesUnit() {
    // Freed before GDI+ goes, since their destructors hand the GDI+ objects back.
    FreeAndNil(sharedAlphaAttributes);
    FreeAndNil(sharedGPPaintCanvas);
    if (classesRegistered) {
        // Taken back in the reverse order of registration: file formats first, then classes.
        TPicture::UnregisterGraphicClass(TdxSmartImage::StaticClass());
        TPicture::UnregisterGraphicClass(TdxPNGImage::StaticClass());
        UnRegisterClass(TdxSmartImage::StaticClass());
        UnRegisterClass(TdxPNGImage::StaticClass());
        classesRegistered = false;
    }
    // Cleared before the library is let go, so that no pointer into it remains.
    windowFromDC = nullptr;
    user32Library.reset();
}
