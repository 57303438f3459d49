// TBitmap: device-independent sections and device-dependent bitmaps, pixel
// formats, BMP files (through the codec of bmpcodec.h), transparency and masks.
#include "platform/graphics/graphics.h"

#include "platform/graphics/bmpcodec.h"
#include "platform/graphics/screeninfodc.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Sizes up to this limit also fit an int, which matters because the stream methods below cast
// their byte counts to int before reading.
constexpr std::uint32_t kMaxBitmapBytes = 0x7FFFFFFF;

// Whether a DIB section keeps its top row first in memory. The system
// reports the height of every section as positive, whichever way it was
// made, so it is found by trying: the first byte in memory is changed for a
// moment and the picture's top row, as the system reads it, is compared
// before and after. Only the 24- and 32-bit formats, whose rows the system
// copies without conversion, are tried; the others are taken as stored
// bottom row first, the usual order.
bool StoredTopRowFirst(HBITMAP handle, const DIBSECTION& ds) {
    // A negative height already names the top-down order, so no trial is needed.
    if (ds.dsBmih.biHeight < 0) return true;
    const int height = ds.dsBmih.biHeight;
    const WORD bitCount = ds.dsBmih.biBitCount;
    // With a single row both orders are the same memory, so false serves there too.
    if (height < 2 || (bitCount != 24 && bitCount != 32) || ds.dsBmih.biCompression != BI_RGB) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = ds.dsBmih.biWidth;
    info.bmiHeader.biHeight = height;  // scan lines counted from the bottom: the last is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> before(std::size_t(ds.dsBm.bmWidthBytes)), after(before.size());
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    const UINT top = UINT(height - 1);
    // GDI may hold drawing calls back in a batch. They must reach the section before its memory is
    // read or changed directly.
    GdiFlush();
    if (GetDIBits(dc.Get(), handle, top, 1, before.data(), &info, DIB_RGB_COLORS) != 1) return false;
    auto* first = static_cast<std::uint8_t*>(ds.dsBm.bmBits);
    // The first byte in memory belongs to the leftmost pixel of whichever row is stored first.
    // Flipping all its bits guarantees a different value, and the saved byte goes back whether or
    // not the second read succeeds.
    const std::uint8_t saved = *first;
    *first = static_cast<std::uint8_t>(saved ^ 0xFF);
    const bool read = GetDIBits(dc.Get(), handle, top, 1, after.data(), &info, DIB_RGB_COLORS) == 1;
    *first = saved;
    // The change shows up in the top row only if that row is the first in memory. In a bottom-up
    // section the byte belongs to the bottom row, so both reads agree.
    return read && before[0] != after[0];
}

// The table is indexed by the enumeration value, so its order has to follow TPixelFormat. The two
// 16s are the 15- and 16-bit formats, which differ in their masks and not in their size; a result
// of 0 means that the format alone does not settle the depth.
int BitsOf(TPixelFormat format) {
    static constexpr int bits[] = {0, 1, 4, 8, 16, 16, 24, 32, 0};
    return bits[format];
}

// Of a bitmap that exists, whose rows fit an int.
int StrideOf(int width, int bits) { return static_cast<int>(bmp::RowBytes(width, bits)); }

// The colours a new 1-, 4- or 8-bit section starts with: black and white;
// the sixteen standard colours; those, a 6 x 6 x 6 colour cube and 24 greys.
std::vector<RGBQUAD> DefaultColors(int bits) {
    static constexpr std::uint8_t vga[16][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::vector<RGBQUAD> colors;
    auto add = [&](int r, int g, int b) {
        colors.push_back(RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0});
    };
    if (bits == 1) {
        add(0, 0, 0);
        add(255, 255, 255);
        return colors;
    }
    for (auto& c : vga) add(c[0], c[1], c[2]);
    // The parts add up to a full table: 16 + 6 * 6 * 6 + 24 = 256. The cube steps by 51 so that
    // its last level is 5 * 51 = 255, and the greys run from 10 to 240. SetDIBFormat compares
    // table sizes with 1 << bits, so the count must stay exact.
    if (bits == 8) {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
        for (int i = 1; i <= 24; ++i) add(i * 10, i * 10, i * 10);
    }
    return colors;
}

// A BITMAPINFO with room for a full colour table or three masks.
struct TBitmapInfo {
    // The colours must follow the header directly, since Get passes the whole struct off as a
    // BITMAPINFO. For bit fields the three masks are written over the first three colour entries.
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};
    BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic(SInvalidBitmap); }

}  // namespace

int PixelFormatBits(TPixelFormat format) { return BitsOf(format); }

// The caller owns the palette returned. The count is held between 2 and 256, because the ramp
// divides by count - 1 and the 8-bit levels offer no more than 256 greys. With 16 entries, entry 1
// is 255 / 15 = 17 and entry 15 is 255.
HPALETTE CreateGrayscalePalette(int count) {
    count = std::clamp(count, 2, 256);
    std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
    auto* pal = reinterpret_cast<LOGPALETTE*>(buffer.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i) {
        BYTE v = static_cast<BYTE>(i * 255 / (count - 1));
        pal->palPalEntry[i] = PALETTEENTRY{v, v, v, 0};
    }
    return CreatePalette(pal);
}

// ---------------------------------------------------------------------------
// The bitmap's canvas
// ---------------------------------------------------------------------------

// A canvas on a memory DC in which the bitmap is selected. The DC is made
// when first needed and goes whenever the bitmap's handle changes.
class TBitmap::TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    // A bitmap can be selected into only one DC at a time and cannot be deleted while selected.
    // TBitmap therefore calls this before it replaces, releases, copies or reads its handle by
    // other means. Without a DC it does nothing, and the next use of the canvas makes a new one.
    void FreeContext() {
        if (!dc_) return;
        // The canvas gives up the DC first; then the original objects go back in, so that the
        // bitmap and palette are free of the DC before it is deleted.
        SetHandle(nullptr);
        if (oldBitmap_) SelectObject(dc_.Get(), oldBitmap_);
        if (oldPalette_) SelectPalette(dc_.Get(), static_cast<HPALETTE>(oldPalette_), TRUE);
        oldBitmap_ = oldPalette_ = nullptr;
        dc_.Reset();
    }

protected:
    void CreateHandle() override {
        // A dormant bitmap is reloaded before the DC is made, because reloading runs NewImage,
        // which replaces the handle and frees the context.
        bitmap_->HandleNeeded();
        dc_.Reset(CreateCompatibleDC(nullptr));
        if (!dc_) throw EOutOfResources(SOutOfResources);
        // For an empty bitmap nothing is selected, and the DC keeps the default bitmap it was
        // created with.
        if (bitmap_->handle_) oldBitmap_ = SelectObject(dc_.Get(), bitmap_->handle_.Get());
        // This uses a palette only if one is already there; it does not build one from the colour
        // table as GetPalette does.
        if (HPALETTE pal = bitmap_->palette_.Get()) {
            oldPalette_ = SelectPalette(dc_.Get(), pal, TRUE);
            RealizePalette(dc_.Get());
        }
        SetHandle(dc_.Get());
    }
    // Drawing on the canvas counts as a change of the bitmap, which among other things drops the
    // cached mask.
    void Changed() override {
        TCanvas::Changed();
        bitmap_->Changed(bitmap_);
    }

private:
    // Not owned: the bitmap owns this canvas and destroys it in its own destructor.
    TBitmap* bitmap_;
    TMemoryDC dc_;
    // What the DC held when it was made; FreeContext selects it back.
    HGDIOBJ oldBitmap_ = nullptr;
    HGDIOBJ oldPalette_ = nullptr;
};

// ---------------------------------------------------------------------------
// Image description and the making of images
// ---------------------------------------------------------------------------

struct TBitmap::TImageSpec {
    // The defaults describe an empty device-dependent bitmap. A spec holds no handles or pixels,
    // so callers can copy the current state, alter a few fields and pass it to NewImage while the
    // present image stays untouched.
    int width = 0;
    int height = 0;
    TPixelFormat format = pfDevice;
    TBitmapHandleType type = bmDDB;
    bool monochrome = false;
    int bitCount = 0;                 // DIB: bits per pixel
    std::uint32_t masks[3] = {};      // DIB: bit fields (pf16bit, pfCustom)
    std::vector<RGBQUAD> colors;      // DIB: colour table (paletted formats)
};

// Works for a dormant bitmap too, since Dormant leaves the size and format fields in place.
TBitmap::TImageSpec TBitmap::CurrentSpec() const {
    TImageSpec spec;
    spec.width = width_;
    spec.height = height_;
    spec.format = pixelFormat_;
    spec.type = handleType_;
    spec.monochrome = monochrome_;
    spec.bitCount = bitCount_;
    std::copy(std::begin(masks_), std::end(masks_), spec.masks);
    spec.colors = colors_;
    return spec;
}

void TBitmap::FreeContext() {
    if (canvas_) canvas_->FreeContext();
}

// Builds the new image completely before the old one is given up, so a failed allocation throws
// with the old picture still in place. With keepPixels the overlapping part of the old picture is
// carried over; otherwise the new pixels are left for the caller to fill. It does not call
// Changed, which is left to the callers.
void TBitmap::NewImage(const TImageSpec& request, bool keepPixels) {
    TImageSpec spec = request;
    // A section needs a known depth. If none is given it is derived from the format, and a format
    // that implies no depth falls back to a device-dependent bitmap.
    if (spec.type == bmDIB && spec.bitCount == 0) {
        if (spec.format == pfDevice || spec.format == pfCustom) {
            spec.type = bmDDB;
            spec.format = pfDevice;
        } else {
            SetDIBFormat(spec, spec.format);
        }
    }
    // This has to come before the members are compared and copied below, because waking a dormant
    // bitmap runs this method again and sets them anew.
    if (keepPixels) HandleNeeded();
    TBitmapHandle image;
    void* bits = nullptr;
    int stride = 0;
    // A zero width or height leaves the handle null but still records the format below, so a later
    // SetSize creates the image in that format.
    if (spec.width > 0 && spec.height > 0) {
        if (spec.type == bmDDB) {
            TScreenInfoDC screen;
            image.Reset(spec.monochrome ? CreateBitmap(spec.width, spec.height, 1, 1, nullptr)
                                        : CreateCompatibleBitmap(screen.Get(), spec.width, spec.height));
        } else {
            TBitmapInfo info;
            info.header.biSize = sizeof(BITMAPINFOHEADER);
            info.header.biWidth = spec.width;
            // A positive height asks for a section stored bottom row first, which is why topDown_
            // is set to false further down.
            info.header.biHeight = spec.height;
            info.header.biPlanes = 1;
            info.header.biBitCount = static_cast<WORD>(spec.bitCount);
            info.header.biCompression = spec.masks[0] ? BI_BITFIELDS : BI_RGB;
            if (spec.masks[0]) {
                std::memcpy(info.colors, spec.masks, sizeof(spec.masks));
            } else if (!spec.colors.empty()) {
                info.header.biClrUsed = static_cast<DWORD>(spec.colors.size());
                std::copy(spec.colors.begin(), spec.colors.end(), info.colors);
            }
            // Computed in 64 bits, because the product can pass 32: 40000 x 40000 pixels at 32
            // bits need 6,400,000,000 bytes. A size over the limit leaves image null and ends in
            // the same exception as a failed creation.
            std::uint64_t bytes = std::uint64_t(bmp::RowBytes(spec.width, spec.bitCount)) * spec.height;
            if (bytes <= kMaxBitmapBytes)
                image.Reset(CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0));
            stride = StrideOf(spec.width, spec.bitCount);
        }
        if (!image) throw EOutOfResources(SOutOfResources);
    }

    // The old bitmap must leave the canvas DC here, as it may be selected into another DC for
    // copying and is replaced afterwards.
    FreeContext();
    if (image && keepPixels) {
        TMemoryDC dst(CreateCompatibleDC(nullptr));
        TSelectObject selectDst(dst.Get(), image.Get());
        // Whatever the old picture does not cover stays white, for instance the new columns after
        // widening.
        PatBlt(dst.Get(), 0, 0, spec.width, spec.height, WHITENESS);
        if (handle_) {
            int w = std::min(width_, spec.width), h = std::min(height_, spec.height);
            // Rows can be copied byte for byte when both images are sections of equal depth and
            // colour table, which avoids a colour conversion by GDI. Depths below 8 are left out
            // because a narrowed row could end in the middle of a byte.
            bool sameLayout = bits_ && bits && spec.bitCount == bitCount_ && spec.bitCount >= 8 &&
                              spec.masks[0] == masks_[0] && spec.colors.size() == colors_.size() &&
                              std::equal(spec.colors.begin(), spec.colors.end(), colors_.begin(),
                                         [](const RGBQUAD& a, const RGBQUAD& b) {
                                             return std::memcmp(&a, &b, sizeof a) == 0;
                                         });
            if (sameLayout) {
                GdiFlush();
                // Counts only the pixels both images share, without the row padding: 3 pixels at
                // 24 bits give 9 bytes.
                std::size_t rowBytes = std::size_t(w) * spec.bitCount / 8;
                for (int r = 0; r < h; ++r) {
                    // Here r counts picture rows from the top. With height 4 and bottom-up
                    // storage, row 0 is memory row 3.
                    int srcRow = topDown_ ? r : height_ - 1 - r;
                    std::memcpy(static_cast<std::uint8_t*>(bits) + std::size_t(spec.height - 1 - r) * stride,
                                static_cast<const std::uint8_t*>(bits_) + std::size_t(srcRow) * stride_, rowBytes);
                }
            } else {
                TMemoryDC src(CreateCompatibleDC(nullptr));
                TSelectObject selectSrc(src.Get(), handle_.Get());
                // In the other cases GDI converts between the two formats while copying.
                BitBlt(dst.Get(), 0, 0, w, h, src.Get(), 0, 0, SRCCOPY);
            }
        }
    }

    handle_ = std::move(image);
    bits_ = bits;
    stride_ = stride;
    topDown_ = false;
    width_ = spec.width;
    height_ = spec.height;
    pixelFormat_ = spec.format;
    handleType_ = spec.type;
    monochrome_ = spec.type == bmDDB ? spec.monochrome : spec.bitCount == 1;
    bitCount_ = spec.type == bmDIB ? spec.bitCount : 0;
    std::copy(std::begin(spec.masks), std::end(spec.masks), masks_);
    colors_ = spec.colors;
    // The palette, mask and dormant data belong to the old picture. Dormant data left behind would
    // bring that picture back at the next HandleNeeded if the new image is empty.
    palette_.Reset();
    mask_.Reset();
    dormant_.clear();
}

// Rewrites the spec only; NewImage makes the image. The format must be one with a fixed depth, so
// callers sort out pfDevice and pfCustom beforehand.
void TBitmap::SetDIBFormat(TImageSpec& spec, TPixelFormat format) {
    spec.format = format;
    spec.type = bmDIB;
    spec.monochrome = format == pf1bit;
    spec.bitCount = BitsOf(format);
    spec.masks[0] = spec.masks[1] = spec.masks[2] = 0;
    // Without masks a 16-bit section is 5-5-5, which is pf15bit, so the 5-6-5 layout has to be
    // spelled out.
    if (format == pf16bit) {
        spec.masks[0] = 0xF800;
        spec.masks[1] = 0x07E0;
        spec.masks[2] = 0x001F;
    }
    if (spec.bitCount > 8) {
        // A colour table of the right size is kept, so a change that leaves the depth alone does
        // not lose the picture's own colours. Otherwise the default table for the depth replaces
        // it.
        spec.colors.clear();
    } else if (spec.colors.size() != (1u << spec.bitCount)) {
        spec.colors = DefaultColors(spec.bitCount);
    }
}

// Drops the picture but keeps its format for the next one. Callers send the change notification
// themselves.
void TBitmap::MakeEmpty() {
    TImageSpec spec = CurrentSpec();
    spec.width = spec.height = 0;
    NewImage(spec, false);
}

// Takes ownership of the handle and reads every property back from it. A null handle leaves an
// empty bitmap with its former format. No notification is sent.
void TBitmap::TakeHandle(HBITMAP handle) {
    FreeContext();
    handle_.Reset(handle);
    bits_ = nullptr;
    stride_ = 0;
    topDown_ = false;
    bitCount_ = 0;
    masks_[0] = masks_[1] = masks_[2] = 0;
    colors_.clear();
    palette_.Reset();
    mask_.Reset();
    dormant_.clear();
    width_ = height_ = 0;
    if (!handle) return;
    DIBSECTION ds{};
    // GetObject fills a whole DIBSECTION only for a section; for a device-dependent bitmap it
    // returns the smaller size of a BITMAP, and the else branch takes over.
    if (GetObjectW(handle, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBits) {
        handleType_ = bmDIB;
        bits_ = ds.dsBm.bmBits;
        width_ = ds.dsBmih.biWidth;
        height_ = std::abs(ds.dsBmih.biHeight);
        topDown_ = StoredTopRowFirst(handle, ds);
        stride_ = ds.dsBm.bmWidthBytes;
        bitCount_ = ds.dsBmih.biBitCount;
        monochrome_ = bitCount_ == 1;
        bool fields = ds.dsBmih.biCompression == BI_BITFIELDS;
        switch (bitCount_) {
        case 1: pixelFormat_ = pf1bit; break;
        case 4: pixelFormat_ = pf4bit; break;
        case 8: pixelFormat_ = pf8bit; break;
        case 24: pixelFormat_ = pf24bit; break;
        case 16:
            // Masks that merely restate the default 5-5-5 layout count as pf15bit, and masks_
            // stays zero. Non-zero masks_ thus marks a layout that must be written out as bit
            // fields, which NewImage and SaveDIB rely on.
            if (!fields || (ds.dsBitfields[0] == 0x7C00 && ds.dsBitfields[1] == 0x3E0 && ds.dsBitfields[2] == 0x1F)) {
                pixelFormat_ = pf15bit;
            } else {
                pixelFormat_ = ds.dsBitfields[0] == 0xF800 && ds.dsBitfields[1] == 0x7E0 && ds.dsBitfields[2] == 0x1F
                                   ? pf16bit
                                   : pfCustom;
                std::copy(std::begin(ds.dsBitfields), std::end(ds.dsBitfields), masks_);
            }
            break;
        case 32:
            // The same rule for 32 bits: the default order of 8 bits each needs no masks, and
            // other masks are kept under pfCustom.
            if (!fields || (ds.dsBitfields[0] == 0xFF0000 && ds.dsBitfields[1] == 0xFF00 && ds.dsBitfields[2] == 0xFF)) {
                pixelFormat_ = pf32bit;
            } else {
                pixelFormat_ = pfCustom;
                std::copy(std::begin(ds.dsBitfields), std::end(ds.dsBitfields), masks_);
            }
            break;
        default: pixelFormat_ = pfCustom; break;
        }
        if (bitCount_ <= 8) {
            TMemoryDC dc(CreateCompatibleDC(nullptr));
            // The colour table of a section can be read only through a DC in which the section is
            // selected. The number of entries returned becomes the table's size.
            TSelectObject select(dc.Get(), handle);
            RGBQUAD table[256];
            UINT n = GetDIBColorTable(dc.Get(), 0, 1u << bitCount_, table);
            colors_.assign(table, table + n);
        }
    } else {
        BITMAP bm{};
        if (!GetObjectW(handle, sizeof(bm), &bm)) {
            handle_.Reset();
            InvalidBitmap();
        }
        handleType_ = bmDDB;
        pixelFormat_ = pfDevice;
        width_ = bm.bmWidth;
        height_ = bm.bmHeight;
        monochrome_ = bm.bmPlanes * bm.bmBitsPixel == 1;
    }
}

// Cheap to call when a handle exists or nothing is dormant, so methods that need the pixels or the
// real format begin with it.
void TBitmap::HandleNeeded() {
    if (handle_ || dormant_.empty()) return;
    // The data moves to a local because ReadDIB goes through NewImage, which clears dormant_ while
    // the pixels are still to be decoded.
    std::vector<std::uint8_t> data = std::move(dormant_);
    dormant_.clear();
    ReadDIB(data.data(), data.size(), false);
}

// For changes made straight in memory, which do not pass through Changed.
void TBitmap::Modify() { mask_.Reset(); }

// ---------------------------------------------------------------------------
// Construction, size and format
// ---------------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format) {
    // Setting the format while the size is still 0 creates no image, so SetSize makes the only
    // one, filled with white.
    if (format != pfDevice) SetPixelFormat(format);
    SetSize(width, height);
}

TBitmap::~TBitmap() {
    // The canvas goes first, so that its DC lets go of the bitmap and palette before their handles
    // are destroyed.
    canvas_.reset();
}

// Negative sizes count as 0. The part common to both sizes is kept at the top left, and new area
// is white.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    TImageSpec spec = CurrentSpec();
    spec.width = width;
    spec.height = height;
    NewImage(spec, true);
    Changed(this);
}

void TBitmap::SetWidth(int value) { SetSize(value, height_); }

void TBitmap::SetHeight(int value) { SetSize(width_, value); }

void TBitmap::SetPixelFormat(TPixelFormat value) {
    // A custom format is defined by its masks, which this call has no way to supply.
    if (value == pfCustom) throw EInvalidGraphic(SInvalidPixelFormat);
    if (value == pixelFormat_) return;
    if (value == pfDevice) {
        SetHandleType(bmDDB);
        return;
    }
    TImageSpec spec = CurrentSpec();
    SetDIBFormat(spec, value);
    NewImage(spec, true);
    Changed(this);
}

void TBitmap::SetHandleType(TBitmapHandleType value) {
    if (value == handleType_) return;
    TImageSpec spec = CurrentSpec();
    if (value == bmDDB) {
        spec.type = bmDDB;
        spec.format = pfDevice;
        // Only a 1-bit section becomes a monochrome device bitmap; the others take the colour
        // format of the screen.
        spec.monochrome = bitCount_ == 1;
        spec.bitCount = 0;
        spec.masks[0] = spec.masks[1] = spec.masks[2] = 0;
        spec.colors.clear();
    } else if (monochrome_) {
        SetDIBFormat(spec, pf1bit);
    } else {
        int depth = ScreenColorDepth();
        // A section gets the nearest format that holds the screen's depth: 8 or less gives pf8bit,
        // 15 and 16 give pf16bit, 24 gives pf24bit and anything else pf32bit.
        SetDIBFormat(spec, depth <= 8 ? pf8bit : depth <= 16 ? pf16bit : depth == 24 ? pf24bit : pf32bit);
    }
    NewImage(spec, true);
    Changed(this);
}

bool TBitmap::Monochrome() {
    HandleNeeded();
    return monochrome_;
}

// The result is a device-dependent bitmap either way. A section is therefore converted even when
// its monochrome state already equals the value.
void TBitmap::SetMonochrome(bool value) {
    if (value == Monochrome() && handleType_ == bmDDB) return;
    TImageSpec spec = CurrentSpec();
    spec.type = bmDDB;
    spec.format = pfDevice;
    spec.monochrome = value;
    spec.bitCount = 0;
    spec.masks[0] = spec.masks[1] = spec.masks[2] = 0;
    spec.colors.clear();
    NewImage(spec, true);
    Changed(this);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

HBITMAP TBitmap::Handle() {
    HandleNeeded();
    return handle_.Get();
}

// The bitmap becomes the owner of the handle. Setting the handle it already holds must do nothing,
// as adopting it again would mean releasing it first. Null empties the bitmap.
void TBitmap::SetHandle(HBITMAP value) {
    if (value && value == handle_.Get()) return;
    TakeHandle(value);
    Changed(this);
}

// Ownership passes to the caller, and the bitmap is left empty. The context is freed first so that
// the handle is no longer selected in the canvas DC and can be selected elsewhere.
HBITMAP TBitmap::ReleaseHandle() {
    HandleNeeded();
    FreeContext();
    HBITMAP h = handle_.Release();
    TakeHandle(nullptr);
    return h;
}

// Built from the colour table on first use and kept; the bitmap stays its owner. Without a colour
// table or a palette set earlier the result is null.
HPALETTE TBitmap::GetPalette() {
    HandleNeeded();
    if (!palette_ && !colors_.empty()) {
        std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colors_.size());
        auto* pal = reinterpret_cast<LOGPALETTE*>(buffer.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = static_cast<WORD>(colors_.size());
        for (size_t i = 0; i < colors_.size(); ++i)
            pal->palPalEntry[i] = PALETTEENTRY{colors_[i].rgbRed, colors_[i].rgbGreen, colors_[i].rgbBlue, 0};
        palette_.Reset(CreatePalette(pal));
    }
    return palette_.Get();
}

// Takes ownership of the palette. In a section of up to 8 bits the colour table is rewritten to
// match, so the pixel indexes stay the same and their colours change.
void TBitmap::SetPalette(HPALETTE value) {
    HandleNeeded();
    // The present palette may be selected in the canvas DC and has to leave it before it is
    // replaced.
    FreeContext();
    palette_.Reset(value);
    if (value && bitCount_ >= 1 && bitCount_ <= 8 && handle_) {
        PALETTEENTRY entries[256];
        UINT n = GetPaletteEntries(value, 0, 1u << bitCount_, entries);
        std::vector<RGBQUAD> table(n);
        for (UINT i = 0; i < n; ++i)
            table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
        TMemoryDC dc(CreateCompatibleDC(nullptr));
        TSelectObject select(dc.Get(), handle_.Get());
        SetDIBColorTable(dc.Get(), 0, n, table.data());
        colors_ = table;
    }
    SetPaletteModified(true);
    Changed(this);
}

// Ownership passes to the caller. The colour table stays, so a later GetPalette can build another
// palette from it.
HPALETTE TBitmap::ReleasePalette() {
    GetPalette();
    FreeContext();
    return palette_.Release();
}

// The mask is made on demand and kept until the next change. The bitmap owns it, and an empty
// bitmap gives null.
HBITMAP TBitmap::MaskHandle() {
    HandleNeeded();
    if (!mask_ && handle_) {
        TBitmapHandle mask(CreateBitmap(width_, height_, 1, 1, nullptr));
        if (!mask) throw EOutOfResources(SOutOfResources);
        HDC src = Canvas()->Handle();
        TMemoryDC dst(CreateCompatibleDC(nullptr));
        TSelectObject select(dst.Get(), mask.Get());
        // When GDI copies colour pixels to a monochrome bitmap, those equal to the source DC's
        // background colour become white and the rest black. Setting that background to the
        // transparent colour makes the copy itself the mask. The canvas owns this DC, so its
        // colour is put back afterwards.
        COLORREF oldBk = SetBkColor(src, ColorToRGB(TransparentColor()) & 0xFFFFFF);
        BitBlt(dst.Get(), 0, 0, width_, height_, src, 0, 0, SRCCOPY);
        SetBkColor(src, oldBk);
        mask_ = std::move(mask);
    }
    return mask_.Get();
}

// Takes ownership. A mask set here lasts only until the next change, when Changed drops it and
// MaskHandle computes one again.
void TBitmap::SetMaskHandle(HBITMAP value) {
    mask_.Reset(value);
}

HBITMAP TBitmap::ReleaseMaskHandle() {
    MaskHandle();
    return mask_.Release();
}

// Exchanges the GDI objects for a copy of the picture in ordinary memory, which HandleNeeded turns
// back into an image. SaveDIB runs first, so nothing has been given up if it throws. Pointers from
// ScanLine are invalid afterwards, and a device-dependent bitmap comes back as a section.
void TBitmap::Dormant() {
    if (!handle_) return;
    std::vector<std::uint8_t> data = SaveDIB(false);
    FreeContext();
    handle_.Reset();
    bits_ = nullptr;
    palette_.Reset();
    mask_.Reset();
    dormant_ = std::move(data);
    ++dormantCount_;
}

// ---------------------------------------------------------------------------
// Pixels and transparency
// ---------------------------------------------------------------------------

TCanvas* TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TBitmapCanvas>(this);
    return canvas_.get();
}

// Row 0 is the top row of the picture, whatever the order in memory. The pointer holds only until
// the image is replaced, and writing through it sends no notification, so the caller has to report
// the change.
void* TBitmap::ScanLine(int row) {
    HandleNeeded();
    // Only a section has pixels in addressable memory, so a device-dependent bitmap is converted
    // for good here.
    if (handleType_ == bmDDB) SetHandleType(bmDIB);
    if (!bits_ || row < 0 || row >= height_) throw EInvalidGraphic(L"Scan line index out of range");
    GdiFlush();
    Modify();
    // With height 8 and bottom-up storage, row 0 lies at memory row 7 and row 7 at the start of
    // the memory.
    int memoryRow = topDown_ ? row : height_ - 1 - row;
    return static_cast<std::uint8_t*>(bits_) + std::size_t(memoryRow) * stride_;
}

int TBitmap::ScanLineSize() const { return bitCount_ ? StrideOf(width_, bitCount_) : 0; }

// A colour set explicitly wins. Otherwise a monochrome picture uses white and others the pixel in
// the bottom left corner, at y = 7 for a height of 8.
TColor TBitmap::TransparentColor() {
    if (transparentColor_ != clDefault) return transparentColor_;
    if (Monochrome()) return clWhite;
    if (Empty()) return clDefault;
    return Canvas()->Pixels(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor value) {
    if (value == transparentColor_) return;
    // The mode follows from the colour: clDefault means that the colour is worked out from the
    // picture each time.
    transparentMode_ = value == clDefault ? tmAuto : tmFixed;
    transparentColor_ = value;
    mask_.Reset();
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
    if (value == transparentMode_) return;
    if (value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(TransparentColor());
}

// Replaces the picture by its own mask for the given colour. The colour is swapped in only while
// MaskHandle runs, so the bitmap's own setting survives.
void TBitmap::Mask(TColor transparentColor) {
    TColor saved = transparentColor_;
    transparentColor_ = transparentColor;
    mask_.Reset();
    HBITMAP mask = MaskHandle();
    transparentColor_ = saved;
    if (!mask) return;
    // The mask is released before TakeHandle, which would otherwise destroy it when it clears
    // mask_.
    HBITMAP h = mask_.Release();
    TakeHandle(h);
    Changed(this);
}

void TBitmap::Changed(TObject* sender) {
    mask_.Reset();
    TGraphic::Changed(sender);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    HandleNeeded();
    if (!handle_) return;
    HDC dst = canvas->Handle();
    HDC src = Canvas()->Handle();
    int dw = rect.right - rect.left, dh = rect.bottom - rect.top;
    bool stretch = dw != width_ || dh != height_;
    HPALETTE oldPalette = nullptr;
    // Palettes matter only on devices that have one; elsewhere selecting it would be wasted work.
    if (palette_ && (GetDeviceCaps(dst, RASTERCAPS) & RC_PALETTE)) {
        oldPalette = SelectPalette(dst, palette_.Get(), TRUE);
        RealizePalette(dst);
    }
    // When shrinking, BLACKONWHITE favours black pixels so that thin lines of a monochrome picture
    // survive, while COLORONCOLOR drops surplus rows and columns without mixing colours.
    int oldMode = stretch ? SetStretchBltMode(dst, monochrome_ ? BLACKONWHITE : COLORONCOLOR) : 0;
    if (Transparent()) {
        // dest = dest ^ src; dest &= mask (white where transparent); dest ^= src:
        // the transparent pixels keep the destination, the others become src.
        HBITMAP mask = MaskHandle();
        TMemoryDC maskDC(CreateCompatibleDC(nullptr));
        TSelectObject select(maskDC.Get(), mask);
        // Copying from a monochrome DC paints its black pixels in the text colour and its white
        // ones in the background colour. Black and white make the mask act as all zeros and all
        // ones in the AND step.
        COLORREF oldText = SetTextColor(dst, RGB(0, 0, 0));
        COLORREF oldBk = SetBkColor(dst, RGB(255, 255, 255));
        // With destination 0x0F and source 0x33 the first step gives 0x3C. Where the mask is white
        // the AND keeps 0x3C and the last step returns 0x0F; where it is black the AND gives 0 and
        // the last step leaves 0x33.
        StretchBlt(dst, rect.left, rect.top, dw, dh, src, 0, 0, width_, height_, SRCINVERT);
        StretchBlt(dst, rect.left, rect.top, dw, dh, maskDC.Get(), 0, 0, width_, height_, SRCAND);
        StretchBlt(dst, rect.left, rect.top, dw, dh, src, 0, 0, width_, height_, SRCINVERT);
        SetTextColor(dst, oldText);
        SetBkColor(dst, oldBk);
    } else if (!stretch) {
        BitBlt(dst, rect.left, rect.top, dw, dh, src, 0, 0, canvas->CopyMode());
    } else {
        StretchBlt(dst, rect.left, rect.top, dw, dh, src, 0, 0, width_, height_, canvas->CopyMode());
    }
    if (stretch) SetStretchBltMode(dst, oldMode);
    if (oldPalette) SelectPalette(dst, oldPalette, TRUE);
}

// ---------------------------------------------------------------------------
// BMP files
// ---------------------------------------------------------------------------

void TBitmap::ReadDIB(const std::uint8_t* data, std::size_t size, bool withFileHeader) {
    bmp::Picture picture;
    // Bad headers throw here, before the present picture has been touched.
    if (!bmp::ReadHeaders(data, size, withFileHeader, picture)) InvalidBitmap();

    // The section.
    TImageSpec spec;
    spec.width = picture.width;
    spec.height = picture.height;
    spec.type = bmDIB;
    spec.bitCount = picture.bits;
    for (const bmp::Color& c : picture.colors) spec.colors.push_back(RGBQUAD{c.blue, c.green, c.red, 0});
    const bool fields = picture.compression == bmp::kBitFields;
    const std::uint32_t* masks = picture.masks;
    switch (picture.bits) {
    case 1: spec.format = pf1bit; break;
    case 4: spec.format = pf4bit; break;
    case 8: spec.format = pf8bit; break;
    case 24: spec.format = pf24bit; break;
    case 16:
        // The same classification as in TakeHandle: masks that restate the default layout are not
        // stored.
        if (!fields || (masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F)) {
            spec.format = pf15bit;
        } else {
            spec.format = masks[0] == 0xF800 && masks[1] == 0x7E0 && masks[2] == 0x1F ? pf16bit : pfCustom;
            std::copy(masks, masks + 3, spec.masks);
        }
        break;
    case 32:
        if (!fields || (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)) {
            spec.format = pf32bit;
        } else {
            spec.format = pfCustom;
            std::copy(masks, masks + 3, spec.masks);
        }
        break;
    }
    NewImage(spec, false);
    // The pixels are decoded straight into the new section, with no buffer between. No
    // notification is sent, so HandleNeeded can reload silently and the loading methods call
    // Changed themselves.
    bmp::DecodePixels(data, picture, static_cast<std::uint8_t*>(bits_), stride_);
}

// An empty bitmap gives an empty vector, which the callers take to mean that there is no picture.
// In the other cases the rows are handed to the codec bottom row first.
std::vector<std::uint8_t> TBitmap::SaveDIB(bool withFileHeader) {
    std::vector<std::uint8_t> out;
    HandleNeeded();
    if (!handle_) return out;
    int bits = bitCount_;
    std::vector<RGBQUAD> colors = colors_;
    std::vector<std::uint8_t> pixels;
    if (handleType_ == bmDIB) {
        GdiFlush();
        std::size_t bytes = std::size_t(stride_) * height_;
        pixels.resize(bytes);
        if (!topDown_) {
            std::memcpy(pixels.data(), bits_, bytes);
        } else {
            for (int r = 0; r < height_; ++r)
                std::memcpy(pixels.data() + std::size_t(height_ - 1 - r) * stride_,
                            static_cast<const std::uint8_t*>(bits_) + std::size_t(r) * stride_, stride_);
        }
    } else {
        // A device-dependent bitmap has no layout of its own to store, so it is saved with 1 bit
        // if monochrome and with 24 bits otherwise.
        bits = monochrome_ ? 1 : 24;
        TBitmapInfo info;
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width_;
        info.header.biHeight = height_;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(bits);
        info.header.biCompression = BI_RGB;
        pixels.resize(std::size_t(StrideOf(width_, bits)) * height_);
        // GetDIBits requires that the bitmap is not selected in a DC.
        FreeContext();
        TScreenInfoDC screen;
        if (!GetDIBits(screen.Get(), handle_.Get(), 0, height_, pixels.data(), info.Get(), DIB_RGB_COLORS))
            InvalidBitmap();
        if (bits == 1) colors.assign(info.colors, info.colors + 2);
    }
    // Masks and a colour table exclude each other, so the table stays empty when there are bit
    // fields.
    bool fields = masks_[0] != 0 && handleType_ == bmDIB;
    std::vector<bmp::Color> table;
    if (!fields)
        for (const RGBQUAD& c : colors) table.push_back(bmp::Color{c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
    return bmp::Write(width_, height_, bits, fields ? masks_ : nullptr, table, pixels, withFileHeader);
}

void TBitmap::LoadFromStream(TStream* stream) {
    std::int64_t remaining = stream->Size() - stream->Position();
    if (remaining <= 0) {
        MakeEmpty();
        Changed(this);
        return;
    }
    // A BMP file names its whole length in its file header, so a stream that
    // holds several BMPs back to back is read one BMP at a time. A length of
    // 0, which some writers leave, reads to the end.
    std::int64_t length = remaining;
    // 18 bytes cover the 14-byte file header and the size field that opens the info header. They
    // are only looked at: the stream goes back to the start, since ReadDIB wants the whole file.
    if (remaining >= 18) {
        std::uint8_t head[18];
        const std::int64_t start = stream->Position();
        stream->ReadBuffer(head, 18);
        stream->Seek(start, soBeginning);
        if (head[0] == 'B' && head[1] == 'M') {
            auto u32 = [&](int at) {
                return std::uint32_t(head[at]) | std::uint32_t(head[at + 1]) << 8 |
                       std::uint32_t(head[at + 2]) << 16 | std::uint32_t(head[at + 3]) << 24;
            };
            const std::uint32_t fileSize = u32(2);
            const std::uint32_t infoSize = u32(14);
            if (fileSize != 0) {
                // The order of the tests matters: once infoSize is known to be no larger than
                // fileSize, and fileSize no larger than the rest of the stream, the last test
                // makes sure that both headers fit within the named length.
                if (fileSize > remaining || infoSize > fileSize || fileSize < 14 + infoSize) InvalidBitmap();
                length = fileSize;
            }
        }
    }
    if (length > kMaxBitmapBytes) InvalidBitmap();
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
    stream->ReadBuffer(data.data(), static_cast<int>(data.size()));
    ReadDIB(data.data(), data.size(), true);
    Changed(this);
}

// An empty bitmap writes nothing at all, and LoadFromStream in turn reads an exhausted stream as
// an empty bitmap.
void TBitmap::SaveToStream(TStream* stream) {
    std::vector<std::uint8_t> data = SaveDIB(true);
    if (!data.empty()) stream->WriteBuffer(data.data(), static_cast<int>(data.size()));
}

// Reads what WriteData writes: a 4-byte length and then a BMP file of that length, with 0 for an
// empty bitmap.
void TBitmap::ReadData(TStream* stream) {
    std::uint32_t size = 0;
    stream->ReadBuffer(&size, 4);
    if (size == 0) {
        MakeEmpty();
        Changed(this);
        return;
    }
    // The length is checked against what the stream still holds before memory of that size is
    // allocated.
    if (size > kMaxBitmapBytes || size > stream->Size() - stream->Position()) InvalidBitmap();
    std::vector<std::uint8_t> data(size);
    stream->ReadBuffer(data.data(), static_cast<int>(size));
    ReadDIB(data.data(), data.size(), true);
    Changed(this);
}

void TBitmap::WriteData(TStream* stream) {
    std::vector<std::uint8_t> data = SaveDIB(true);
    std::uint32_t size = static_cast<std::uint32_t>(data.size());
    stream->WriteBuffer(&size, 4);
    if (size) stream->WriteBuffer(data.data(), static_cast<int>(size));
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::wstring& name) {
    TResourceStream stream(instance, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    // A bitmap resource holds the picture without the BMP file header, hence false.
    ReadDIB(static_cast<const std::uint8_t*>(stream.Memory()), static_cast<std::size_t>(stream.Size()), false);
    Changed(this);
}

void TBitmap::LoadFromResourceID(HINSTANCE instance, int id) {
    TResourceStream stream(instance, id, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    ReadDIB(static_cast<const std::uint8_t*>(stream.Memory()), static_cast<std::size_t>(stream.Size()), false);
    Changed(this);
}

void TBitmap::LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) {
    if (format != CF_BITMAP || !data) throw EInvalidGraphic(SUnknownClipboardFormat);
    // The bitmap adopts a copy, so the handle passed in stays with its owner.
    HBITMAP copy = static_cast<HBITMAP>(CopyImage(data, IMAGE_BITMAP, 0, 0, 0));
    if (!copy) throw EOutOfResources(SOutOfResources);
    // This has to precede the palette below, because TakeHandle clears palette_.
    TakeHandle(copy);
    if (palette) {
        PALETTEENTRY entries[256];
        UINT n = GetPaletteEntries(palette, 0, 256, entries);
        // LOGPALETTE already includes one entry, so this leaves room for one more than needed; the
        // lower bound of 1 keeps the size sensible when no entries come back.
        std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * std::max(n, 1u));
        auto* pal = reinterpret_cast<LOGPALETTE*>(buffer.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = static_cast<WORD>(n);
        std::copy(entries, entries + n, pal->palPalEntry);
        palette_.Reset(CreatePalette(pal));
    }
    Changed(this);
}

// Hands out copies of the bitmap and palette which the caller then owns. An empty bitmap gives
// null data, and a picture without colours of its own gives a null palette.
void TBitmap::SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) {
    HandleNeeded();
    FreeContext();
    format = CF_BITMAP;
    data = handle_ ? CopyImage(handle_.Get(), IMAGE_BITMAP, 0, 0, 0) : nullptr;
    palette = nullptr;
    if (HPALETTE own = GetPalette()) {
        PALETTEENTRY entries[256];
        UINT n = GetPaletteEntries(own, 0, 256, entries);
        std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * std::max(n, 1u));
        auto* pal = reinterpret_cast<LOGPALETTE*>(buffer.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = static_cast<WORD>(n);
        std::copy(entries, entries + n, pal->palPalEntry);
        palette = CreatePalette(pal);
    }
}

// ---------------------------------------------------------------------------
// Assignment
// ---------------------------------------------------------------------------

void TBitmap::Assign(TPersistent* source) {
    if (!source) {
        MakeEmpty();
        Changed(this);
        return;
    }
    if (auto* other = dynamic_cast<TBitmap*>(source)) {
        // Assigning to itself must stop here, as NewImage would throw away the very pixels to be
        // copied.
        if (other == this) return;
        // The source is woken before its spec is taken, because reloading can change its type and
        // format.
        other->HandleNeeded();
        TImageSpec spec = other->CurrentSpec();
        NewImage(spec, false);
        if (handle_) {
            if (bits_ && other->bits_) {
                GdiFlush();
                for (int r = 0; r < height_; ++r) {
                    // The new section is bottom-up, while the source may be stored either way.
                    // Both have the same width and depth, so whole rows can be copied, padding
                    // included.
                    int srcRow = other->topDown_ ? r : height_ - 1 - r;
                    std::memcpy(static_cast<std::uint8_t*>(bits_) + std::size_t(height_ - 1 - r) * stride_,
                                static_cast<const std::uint8_t*>(other->bits_) + std::size_t(srcRow) * other->stride_,
                                stride_);
                }
            } else {
                // The source is read through its own canvas, since its bitmap may already be
                // selected there and cannot be selected into a second DC.
                HDC src = other->Canvas()->Handle();
                TMemoryDC dst(CreateCompatibleDC(nullptr));
                TSelectObject select(dst.Get(), handle_.Get());
                BitBlt(dst.Get(), 0, 0, width_, height_, src, 0, 0, SRCCOPY);
            }
        }
        transparentColor_ = other->transparentColor_;
        transparentMode_ = other->transparentMode_;
        SetTransparent(other->Transparent());
        Changed(this);
        return;
    }
    // Any other source converts itself (AssignTo); a graphic without a
    // conversion of its own is drawn (AssignGraphic).
    TGraphic::Assign(source);
}

// Takes the size of the graphic but keeps this bitmap's format. The area is painted white first,
// so parts the graphic leaves undrawn have a defined colour.
void TBitmap::AssignGraphic(TGraphic* graphic) {
    TImageSpec spec = CurrentSpec();
    spec.width = graphic->Width();
    spec.height = graphic->Height();
    NewImage(spec, false);
    if (handle_) {
        TCanvas* canvas = Canvas();
        PatBlt(canvas->Handle(), 0, 0, width_, height_, WHITENESS);
        canvas->Draw(0, 0, graphic);
    }
    Changed(this);
}

// ---------------------------------------------------------------------------
// Pattern bitmaps
// ---------------------------------------------------------------------------

TBitmap* AllocPatternBitmap(TColor color1, TColor color2) {
    // One bitmap is kept for each pair of colours and shared by later calls. The cache stays the
    // owner, so callers must not delete the result. Because the bitmaps are held by pointer,
    // growth of the vector does not move them. Colours are compared as passed, before ColorToRGB.
    struct Pattern {
        TColor color1, color2;
        std::unique_ptr<TBitmap> bitmap;
    };
    static std::mutex lock;
    static std::vector<Pattern> patterns;
    const std::lock_guard<std::mutex> guard(lock);
    for (const Pattern& p : patterns)
        if (p.color1 == color1 && p.color2 == color2) return p.bitmap.get();
    auto bitmap = std::make_unique<TBitmap>(8, 8, pf24bit);
    const TColor rgb1 = ColorToRGB(color1), rgb2 = ColorToRGB(color2);
    for (int y = 0; y < 8; ++y) {
        auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < 8; ++x) {
            // A checkerboard of single pixels: (0, 0) takes the first colour, (1, 0) and (0, 1)
            // the second, (1, 1) the first again.
            const TColor c = (x + y) % 2 == 0 ? rgb1 : rgb2;
            // TColor keeps red in its lowest byte, while a 24-bit section stores blue first. The
            // value 0xFF8000 is written as FF, 80, 00: full blue, half green, no red.
            row[3 * x] = static_cast<std::uint8_t>(c >> 16);     // blue
            row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);  // green
            row[3 * x + 2] = static_cast<std::uint8_t>(c);       // red
        }
    }
    patterns.push_back(Pattern{color1, color2, std::move(bitmap)});
    return patterns.back().bitmap.get();
}
