// TIcon and TMetafile.
#include "platform/graphics/graphics.h"

#include "platform/graphics/screeninfodc.h"
#include "platform/rtl/scopeguard.h"

#include <cstring>

namespace {
// Reads, draws and writes icons and metafiles held as GDI handles, converting between those
// handles and their stream formats. An icon may hold the loaded bytes, a handle or both: the
// handle is made from the bytes by HandleNeeded, and the bytes are kept so that saving returns
// them unchanged. Giving an icon a new handle drops the bytes, since they would no longer describe
// it. A metafile holds just an enhanced handle, with its size kept apart in hundredths of a
// millimetre, and older placeable files are converted on load and back on save. The metafile
// canvas records drawing and hands the result to its metafile when destroyed.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Builds the value from single bytes, low byte first, so the pointer needs no alignment. Each byte
// is widened before its shift, which keeps the top byte out of a signed int's sign bit.
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// Keeps just the low 16 bits of v, so a negative number cast to unsigned is stored as its 16-bit
// two's complement.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Reads from the current position to the end, not from the start. The upper limit exists because
// ReadBuffer is given its count as an int.
std::string ReadRest(TStream* stream) {
    std::int64_t remaining = stream->Size() - stream->Position();
    if (remaining < 0 || remaining > 0x7FFFFFFF) throw EInvalidGraphic(SInvalidImage);
    std::string data(static_cast<size_t>(remaining), '\0');
    if (remaining) stream->ReadBuffer(data.data(), static_cast<int>(remaining));
    return data;
}

// The size of an icon's image.
SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return SIZE{0, 0};
    // GetIconInfo creates new bitmaps that the caller must delete, so both are owned here from the
    // start.
    TBitmapHandle color(info.hbmColor), mask(info.hbmMask);
    BITMAP bm{};
    if (color) {
        GetObjectW(color.Get(), sizeof(bm), &bm);
        return SIZE{bm.bmWidth, bm.bmHeight};
    }
    GetObjectW(mask.Get(), sizeof(bm), &bm);
    // An icon without a colour bitmap stacks its AND and XOR masks in one bitmap, so a 32x64 mask
    // means a 32x32 icon.
    return SIZE{bm.bmWidth, bm.bmHeight / 2};
}
}  // namespace

// ---------------------------------------------------------------------------
// TIcon
// ---------------------------------------------------------------------------

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

int TIcon::GetWidth() {
    HandleNeeded();
    // Without a handle the answer is the size asked for, which is 0 if none was set.
    return handle_ ? width_ : requestedWidth_;
}

int TIcon::GetHeight() {
    HandleNeeded();
    return handle_ ? height_ : requestedHeight_;
}

void TIcon::SetWidth(int value) {
    if (value == requestedWidth_) return;
    // The requested size only steers which image is chosen, so it can be changed just while the
    // icon is empty. Setting the same value again is accepted at any time.
    if (!GetEmpty()) throw EInvalidGraphicOperation(SChangeIconSize);
    requestedWidth_ = value;
}

void TIcon::SetHeight(int value) {
    if (value == requestedHeight_) return;
    if (!GetEmpty()) throw EInvalidGraphicOperation(SChangeIconSize);
    requestedHeight_ = value;
}

// Turns the stored bytes into a handle on first need, and does nothing if a handle exists or there
// are no bytes. Throws on malformed data. The size fields are written only after the icon has been
// created, so a failure leaves them alone.
void TIcon::HandleNeeded() {
    if (handle_ || data_.empty()) return;
    const auto* d = reinterpret_cast<const std::uint8_t*>(data_.data());
    std::size_t size = data_.size();
    if (size < 6 || Get16(d) != 0 || Get16(d + 2) != 1) throw EInvalidGraphic(SInvalidIcon);
    int count = Get16(d + 4);
    // The directory follows a 6-byte header with 16 bytes per image, so three images need at least
    // 54 bytes before any entry may be read.
    if (count == 0 || size < 6 + std::size_t(count) * 16) throw EInvalidGraphic(SInvalidIcon);
    int wantW = requestedWidth_ ? requestedWidth_ : GetSystemMetrics(SM_CXICON);
    int wantH = requestedHeight_ ? requestedHeight_ : GetSystemMetrics(SM_CYICON);
    // The image of the wanted size with the most colours, else the first.
    int best = 0, bestBits = -1;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* e = d + 6 + i * 16;
        // The directory stores each side in one byte, where 0 stands for 256.
        int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = Get16(e + 6);
        if (w == wantW && h == wantH && bits > bestBits) {
            best = i;
            bestBits = bits;
        }
    }
    const std::uint8_t* e = d + 6 + best * 16;
    std::uint32_t bytes = Get32(e + 8), offset = Get32(e + 12);
    // The offset is tested first so that size - offset cannot wrap. With 100 bytes of data, offset
    // 90 and length 20 fail because only 10 bytes remain.
    if (offset > size || bytes > size - offset || bytes < 40) throw EInvalidGraphic(SInvalidIcon);
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    // TRUE asks for an icon rather than a cursor, and 0x00030000 is the format version the call
    // expects.
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(data_.data()) + offset, bytes, TRUE, 0x00030000,
                                          w, h, LR_DEFAULTCOLOR);
    if (!icon) throw EInvalidGraphic(SInvalidIcon);
    handle_.Reset(icon);
    SIZE s = IconSize(icon);
    width_ = s.cx;
    height_ = s.cy;
}

HICON TIcon::Handle() {
    HandleNeeded();
    return handle_.Get();
}

// Takes ownership of the value. Passing the handle already held returns early, because resetting
// to it would destroy the icon being kept.
void TIcon::SetHandle(HICON value) {
    if (value && value == handle_.Get()) return;
    handle_.Reset(value);
    data_.clear();
    SIZE s = value ? IconSize(value) : SIZE{0, 0};
    width_ = s.cx;
    height_ = s.cy;
    Changed(this);
}

// Ownership passes to the caller. The bytes are cleared as well, otherwise the next HandleNeeded
// would build a fresh icon and this object would not be empty.
HICON TIcon::ReleaseHandle() {
    HandleNeeded();
    data_.clear();
    width_ = height_ = 0;
    return handle_.Release();
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    HandleNeeded();
    if (!handle_) return;
    DrawIconEx(canvas->Handle(), rect.left, rect.top, handle_.Get(), rect.right - rect.left,
               rect.bottom - rect.top, 0, nullptr, DI_NORMAL);
}

void TIcon::LoadFromStream(TStream* stream) {
    std::string data = ReadRest(stream);
    // The old handle has to be moved out before decoding, since HandleNeeded returns at once while
    // one is present and the new bytes would go unchecked.
    TIconHandle oldHandle = std::move(handle_);
    std::string oldData = std::move(data_);
    data_ = std::move(data);
    // Data that makes no icon leaves the icon as it was.
    TScopeGuard keepOld([&] {
        handle_ = std::move(oldHandle);
        data_ = std::move(oldData);
    });
    // Decodes now rather than at first use, so bad data throws here while the old state can still
    // be put back. An empty stream passes and leaves an empty icon.
    HandleNeeded();
    keepOld.Dismiss();
    Changed(this);
}

void TIcon::SaveToStream(TStream* stream) {
    // Loaded bytes go out as they came, with every image of the file, not just the one that was
    // chosen for display.
    if (!data_.empty()) {
        stream->WriteBuffer(data_.data(), static_cast<int>(data_.size()));
        return;
    }
    if (!handle_) return;
    // One image: 32-bit colour and the AND mask.
    ICONINFO info{};
    if (!GetIconInfo(handle_.Get(), &info)) throw EInvalidGraphic(SInvalidIcon);
    TBitmapHandle color(info.hbmColor), mask(info.hbmMask);
    int w = width_, h = height_;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::string pixels(std::size_t(w) * h * 4, '\0');
    TScreenInfoDC screen;
    if (color) GetDIBits(screen.Get(), color.Get(), 0, h, pixels.data(), &bmi, DIB_RGB_COLORS);
    // A 1-bit bitmap has a two-entry colour table, which GetDIBits fills in. BITMAPINFO has room
    // for one entry, hence this larger struct.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } mono{};
    mono.header = bmi.bmiHeader;
    mono.header.biBitCount = 1;
    // Mask rows are padded to 4 bytes: a width of 48 gives (79 / 32) * 4 = 8 bytes.
    int maskStride = ((w + 31) / 32) * 4;
    std::string andMask(std::size_t(maskStride) * h, '\0');
    GetDIBits(screen.Get(), mask.Get(), 0, h, andMask.data(), reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS);
    std::string out;
    // Counts the 40-byte header, the pixels and the mask. A 32x32 icon gives 40 + 4096 + 128 =
    // 4264.
    std::uint32_t imageBytes = static_cast<std::uint32_t>(40 + pixels.size() + andMask.size());
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    // A side of 256 is written as 0, which HandleNeeded reads back as 256.
    out += static_cast<char>(w >= 256 ? 0 : w);
    out += static_cast<char>(h >= 256 ? 0 : h);
    out += '\0';
    out += '\0';
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, imageBytes);
    // The image starts right after the 6-byte header and the single 16-byte entry.
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    // The height in an icon's bitmap header covers the colour rows and the mask rows together, so
    // it is twice the visible height.
    Put32(out, static_cast<std::uint32_t>(h * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, BI_RGB);
    Put32(out, static_cast<std::uint32_t>(pixels.size() + andMask.size()));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    out += pixels;
    out += andMask;
    stream->WriteBuffer(out.data(), static_cast<int>(out.size()));
}

void TIcon::LoadResource(HINSTANCE instance, const wchar_t* name) {
    // With no size requested, LR_DEFAULTSIZE makes LoadImageW use the system icon size; without
    // that flag a 0 means the resource's own size.
    UINT flags = LR_DEFAULTCOLOR | (requestedWidth_ || requestedHeight_ ? 0 : LR_DEFAULTSIZE);
    auto icon = static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, requestedWidth_, requestedHeight_, flags));
    if (!icon) {
        // An integer resource id travels in the pointer itself, so it must be formatted as a
        // number and never read as text.
        std::wstring shown = IS_INTRESOURCE(name) ? IntToStr(reinterpret_cast<std::uintptr_t>(name)) : name;
        throw EResNotFound(SResNotFound, {shown});
    }
    SetHandle(icon);
}

void TIcon::LoadFromResourceName(HINSTANCE instance, const std::wstring& name) { LoadResource(instance, name.c_str()); }

void TIcon::LoadFromResourceID(HINSTANCE instance, int id) { LoadResource(instance, MAKEINTRESOURCEW(id)); }

void TIcon::LoadFromClipboardFormat(std::uint16_t, HANDLE, HPALETTE) {
    throw EInvalidGraphic(SUnknownClipboardFormat);
}

void TIcon::SaveToClipboardFormat(std::uint16_t&, HANDLE&, HPALETTE&) {
    throw EInvalidGraphic(SUnknownClipboardFormat);
}

void TIcon::Assign(TPersistent* source) {
    if (!source) {
        handle_.Reset();
        data_.clear();
        width_ = height_ = 0;
        Changed(this);
        return;
    }
    if (auto* other = dynamic_cast<TIcon*>(source)) {
        if (other == this) return;
        // Copied before HandleNeeded runs, so that the same image is picked from the copied bytes.
        requestedWidth_ = other->requestedWidth_;
        requestedHeight_ = other->requestedHeight_;
        if (!other->data_.empty()) {
            handle_.Reset();
            data_ = other->data_;
            HandleNeeded();
            Changed(this);
        } else {
            // The handle is duplicated because each icon destroys its own.
            SetHandle(other->handle_ ? CopyIcon(other->handle_.Get()) : nullptr);
        }
        return;
    }
    TGraphic::Assign(source);
}

// ---------------------------------------------------------------------------
// TMetafile
// ---------------------------------------------------------------------------

namespace {
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
}

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

// Sizes are kept in hundredths of a millimetre, 2540 to the inch, so a stored 5080 at 96 pixels
// per inch reports 192. Rounding by MulDiv means setting and reading back can lose precision in
// the stored unit.
int TMetafile::GetWidth() { return MulDiv(mmWidth_, ScreenPixelsPerInch(), 2540); }
int TMetafile::GetHeight() { return MulDiv(mmHeight_, ScreenPixelsPerInch(), 2540); }

void TMetafile::SetWidth(int value) { SetMMWidth(MulDiv(value, 2540, ScreenPixelsPerInch())); }
void TMetafile::SetHeight(int value) { SetMMHeight(MulDiv(value, 2540, ScreenPixelsPerInch())); }

int TMetafile::MMWidth() { return mmWidth_; }
int TMetafile::MMHeight() { return mmHeight_; }

// Changes the stated size only; the recorded drawing is untouched, and Draw scales to whatever
// rectangle it is given.
void TMetafile::SetMMWidth(int value) {
    if (value == mmWidth_) return;
    mmWidth_ = value;
    Changed(this);
}

void TMetafile::SetMMHeight(int value) {
    if (value == mmHeight_) return;
    mmHeight_ = value;
    Changed(this);
}

// The frame rectangle of an enhanced metafile is already in hundredths of a millimetre, so no
// conversion is needed. Without a handle or a readable header the size becomes 0.
void TMetafile::ReadSize() {
    ENHMETAHEADER header{};
    mmWidth_ = mmHeight_ = 0;
    if (handle_ && GetEnhMetaFileHeader(handle_.Get(), sizeof(header), &header)) {
        mmWidth_ = header.rclFrame.right - header.rclFrame.left;
        mmHeight_ = header.rclFrame.bottom - header.rclFrame.top;
    }
}

void TMetafile::SetHandle(HENHMETAFILE value) {
    if (value && value == handle_.Get()) return;
    handle_.Reset(value);
    // The units per inch belonged to the previous picture, and 0 makes SaveToStream fall back to
    // 96.
    inch_ = 0;
    ReadSize();
    Changed(this);
}

HENHMETAFILE TMetafile::ReleaseHandle() {
    mmWidth_ = mmHeight_ = 0;
    return handle_.Release();
}

void TMetafile::Draw(TCanvas* canvas, const TRect& rect) {
    if (!handle_) return;
    PlayEnhMetaFile(canvas->Handle(), handle_.Get(), &rect);
}

// Accepts a placeable metafile or an enhanced one, told apart by their leading bytes. In both
// branches the new handle is created before the old one is replaced, so a failed load leaves the
// current picture in place.
void TMetafile::LoadFromStream(TStream* stream) {
    std::string data = ReadRest(stream);
    const auto* d = reinterpret_cast<const std::uint8_t*>(data.data());
    std::size_t size = data.size();
    if (size >= 22 && Get32(d) == kPlaceableKey) {
        // The corners are signed 16-bit values, so the casts keep a negative origin negative.
        int left = static_cast<std::int16_t>(Get16(d + 6)), top = static_cast<std::int16_t>(Get16(d + 8));
        int right = static_cast<std::int16_t>(Get16(d + 10)), bottom = static_cast<std::int16_t>(Get16(d + 12));
        int inch = Get16(d + 14);
        // Zero units per inch would make the size meaningless, and 18 bytes is the standard
        // metafile header that has to follow the 22-byte placeable one.
        if (inch == 0 || size < 22 + 18) throw EInvalidGraphic(SInvalidMetafile);
        METAFILEPICT pict{};
        pict.mm = MM_ANISOTROPIC;
        // Converts file units to hundredths of a millimetre: 2880 units at 1440 per inch give
        // 5080, which is two inches.
        pict.xExt = MulDiv(right - left, 2540, inch);
        pict.yExt = MulDiv(bottom - top, 2540, inch);
        HENHMETAFILE h = SetWinMetaFileBits(static_cast<UINT>(size - 22), d + 22, nullptr, &pict);
        if (!h) throw EInvalidGraphic(SInvalidMetafile);
        handle_.Reset(h);
        // The size is taken from the placeable header rather than through ReadSize, and the units
        // per inch are kept for saving.
        mmWidth_ = pict.xExt;
        mmHeight_ = pict.yExt;
        inch_ = inch;
        // Makes SaveToStream write the placeable form again.
        enhanced_ = false;
    } else if (size >= sizeof(ENHMETAHEADER) && Get32(d) == EMR_HEADER && Get32(d + 40) == ENHMETA_SIGNATURE) {
        HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(size), d);
        if (!h) throw EInvalidGraphic(SInvalidMetafile);
        handle_.Reset(h);
        inch_ = 0;
        enhanced_ = true;
        ReadSize();
    } else {
        throw EInvalidGraphic(SInvalidMetafile);
    }
    Changed(this);
}

void TMetafile::SaveToStream(TStream* stream) {
    if (!handle_) return;
    if (enhanced_) {
        // The first call, with no buffer, returns the size needed and the second fills it.
        UINT size = GetEnhMetaFileBits(handle_.Get(), 0, nullptr);
        std::string data(size, '\0');
        GetEnhMetaFileBits(handle_.Get(), size, reinterpret_cast<BYTE*>(data.data()));
        stream->WriteBuffer(data.data(), static_cast<int>(size));
        return;
    }
    TWindowDC screen(nullptr);
    UINT size = GetWinMetaFileBits(handle_.Get(), 0, nullptr, MM_ANISOTROPIC, screen.Get());
    std::string data(size, '\0');
    GetWinMetaFileBits(handle_.Get(), size, reinterpret_cast<BYTE*>(data.data()), MM_ANISOTROPIC, screen.Get());
    int inch = inch_ ? inch_ : 96;
    std::string header;
    Put32(header, kPlaceableKey);
    // A zero handle field comes first, then the left and top corners as 0. Right and bottom are
    // therefore simply the width and height, so a picture loaded with an offset origin is saved
    // starting at 0,0.
    Put16(header, 0);
    Put16(header, 0);
    Put16(header, 0);
    Put16(header, static_cast<std::uint32_t>(MulDiv(mmWidth_, inch, 2540)));
    Put16(header, static_cast<std::uint32_t>(MulDiv(mmHeight_, inch, 2540)));
    Put16(header, static_cast<std::uint32_t>(inch));
    Put32(header, 0);
    std::uint16_t sum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, so it can be computed only once
    // the first 20 bytes are complete. It brings the header to 22 bytes.
    for (size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(header[i]) |
                                          static_cast<std::uint8_t>(header[i + 1]) << 8);
    Put16(header, sum);
    stream->WriteBuffer(header.data(), static_cast<int>(header.size()));
    stream->WriteBuffer(data.data(), static_cast<int>(data.size()));
}

void TMetafile::LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE) {
    if (format != CF_ENHMETAFILE || !data) throw EInvalidGraphic(SUnknownClipboardFormat);
    // The clipboard keeps ownership of its handle, so this object takes a copy.
    SetHandle(CopyEnhMetaFileW(static_cast<HENHMETAFILE>(data), nullptr));
}

void TMetafile::SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) {
    format = CF_ENHMETAFILE;
    // Hands out a copy, leaving this object's own handle in place. An empty metafile yields a null
    // handle under the same format.
    data = handle_ ? CopyEnhMetaFileW(handle_.Get(), nullptr) : nullptr;
    palette = nullptr;
}

void TMetafile::Assign(TPersistent* source) {
    if (!source) {
        handle_.Reset();
        mmWidth_ = mmHeight_ = inch_ = 0;
        Changed(this);
        return;
    }
    if (auto* other = dynamic_cast<TMetafile*>(source)) {
        if (other == this) return;
        handle_.Reset(other->handle_ ? CopyEnhMetaFileW(other->handle_.Get(), nullptr) : nullptr);
        // The size is copied rather than reread from the handle, because it may have come from a
        // placeable header or been set by hand.
        mmWidth_ = other->mmWidth_;
        mmHeight_ = other->mmHeight_;
        inch_ = other->inch_;
        enhanced_ = other->enhanced_;
        Changed(this);
        return;
    }
    TGraphic::Assign(source);
}

// Starts recording into a new in-memory metafile. The target must outlive this canvas, as the
// destructor writes to it.
TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, HDC referenceDevice) : metafile_(metafile) {
    RECT frame{0, 0, metafile->MMWidth(), metafile->MMHeight()};
    // The frame is in hundredths of a millimetre, the unit the metafile already uses. If either
    // side is 0, a null frame lets GDI fit it to what gets drawn.
    HDC dc = CreateEnhMetaFileW(referenceDevice, nullptr, frame.right > 0 && frame.bottom > 0 ? &frame : nullptr,
                                nullptr);
    if (!dc) throw EOutOfResources(SOutOfResources);
    // Counted only after creation succeeded, to pair with the decrement in the destructor.
    ae_detail::CountHandle(THandleKind::MemoryDC, 1);
    SetHandle(dc);
}

TMetafileCanvas::~TMetafileCanvas() {
    HDC dc = Handle();
    // Detaches the device context from the canvas before it is closed, because CloseEnhMetaFile
    // ends it and the canvas must not go on holding it.
    SetHandle(nullptr);
    HENHMETAFILE h = CloseEnhMetaFile(dc);
    ae_detail::CountHandle(THandleKind::MemoryDC, -1);
    // The metafile takes ownership, rereads its size from the finished recording and signals a
    // change. If closing fails it keeps its former picture.
    if (h) metafile_->SetHandle(h);
}
