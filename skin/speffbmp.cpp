// TspBitmap: sizing, pixels, assignment, drawing into device contexts and
// into other skin bitmaps; the drawing-routine table, the bitmap registry
// and the unit's start and end.
#include "skin/speffbmp.h"

#include "platform/controls/systemfacts.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

const wchar_t* const kUnitName = L"spEffBmp";

// The bitmaps owning a memory DC; made on the first registration.
std::unique_ptr<std::vector<TspBitmap*>> registry;
// msimg32, loaded at the unit's start on systems that have it.
std::unique_ptr<TRuntimeLibrary> msimg32;
bool unitStarted = false;

void Register(TspBitmap* bitmap) {
    if (!registry) registry = std::make_unique<std::vector<TspBitmap*>>();
    if (std::find(registry->begin(), registry->end(), bitmap) == registry->end()) registry->push_back(bitmap);
}

void Unregister(TspBitmap* bitmap) {
    if (!registry) return;
    registry->erase(std::remove(registry->begin(), registry->end(), bitmap), registry->end());
}

bool IsRectEmpty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

TRect IntersectRects(const TRect& a, const TRect& b) {
    return Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
}

// (source - 1) / (dest - 1) in single precision, as the scaling tables use
// it. Stored through memory so that a build computing in x87 registers
// rounds it to single precision all the same.
float SingleFactor(int source, int dest) {
    volatile float factor = static_cast<float>(source - 1) / static_cast<float>(dest - 1);
    return factor;
}

// The source index of destination index i (counted from the destination
// rectangle's start) for a scaled run of source [first, last] onto
// destSize pixels; one pixel takes the run's middle.
int ScaledIndex(int i, int first, int last, int destSize, float factor) {
    if (destSize == 1) return (first + last) / 2;
    // The product of an int and a single fits extended precision exactly,
    // as the factor's own arithmetic did.
    const long double v = static_cast<long double>(i) * factor + first;
    return std::clamp(static_cast<int>(v), first, last);
}

using TTransparentBltProc = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

bool IsWindows2000OrLater() {
    const TWindowsVersion v = WindowsVersion();
    return v.Major > 5 || (v.Major == 5 && v.Minor >= 0 && v.Minor <= 2);
}

}  // namespace

// Reads the DC's pixels under dstRect into the bitmap's read-back bitmap,
// draws the bitmap onto it in mode, and copies the result back. The read-back
// bitmap is kept for the next draw and made again only when the
// destination's size changes: fresh pixel memory of a large size costs more
// than the blend itself.
void TspBitmap::DrawReadBack(HDC dc, const TRect& dstRect, const TRect& srcRect, TspDrawMode mode) {
    const int width = dstRect.right - dstRect.left;
    const int height = dstRect.bottom - dstRect.top;
    if (width <= 0 || height <= 0) return;
    if (!readBack_) readBack_ = std::make_unique<TspBitmap>();
    TspBitmap& temp = *readBack_;
    if (temp.width_ != width || temp.height_ != height) {
        temp.SetSize(width, height);
        // Its DC is this bitmap's own business: no draw is routed to it.
        Unregister(&temp);
    }
    // What the copy cannot read lies outside the DC's surface, where the
    // copy back is clipped; a DC that cannot be read at all gives the blend
    // a black background, as a fresh bitmap would.
    if (!BitBlt(temp.DC(), 0, 0, width, height, dc, dstRect.left, dstRect.top, SRCCOPY))
        spPixelRoutines.FillLongs(temp.bits_, width * height, 0);
    GdiFlush();
    (temp.*spDrawRoutines.Stretch[mode])(Rect(0, 0, width, height), Rect(0, 0, width, height), srcRect, this);
    BitBlt(dc, dstRect.left, dstRect.top, width, height, temp.DC(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Drawing routines
// ---------------------------------------------------------------------------

TspDrawRoutines spDrawRoutines = {
    {DrawPlainToDC, DrawBlendedToDC, DrawKeyedToDC},
    {&TspBitmap::StretchFrom, &TspBitmap::StretchBlendFrom, &TspBitmap::StretchTransparentFrom},
    {&TspBitmap::CopyRectFrom, &TspBitmap::BlendRectFrom, &TspBitmap::CopyRectTransparentFrom},
};

bool IsTrueColorScreen() { return ScreenColorDepth() >= 24; }

void InitDrawRoutines() {
    const bool transparentBlt = msimg32 && msimg32->Loaded() && IsTrueColorScreen();
    spDrawRoutines.ToDC[spdmPlain] = DrawPlainToDC;
    spDrawRoutines.ToDC[spdmBlend] = DrawBlendedToDC;
    spDrawRoutines.ToDC[spdmKey] = transparentBlt ? DrawTransparentBltToDC : DrawKeyedToDC;
}

void DrawPlainToDC(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, dstRect.left, dstRect.top, dstRect.right - dstRect.left, dstRect.bottom - dstRect.top,
               bitmap->DC(), srcRect.left, srcRect.top, srcRect.right - srcRect.left, srcRect.bottom - srcRect.top,
               SRCCOPY);
}

void DrawBlendedToDC(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect) {
    bitmap->DrawReadBack(dc, dstRect, srcRect, spdmBlend);
}

void DrawKeyedToDC(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect) {
    bitmap->DrawReadBack(dc, dstRect, srcRect, spdmKey);
}

void DrawTransparentBltToDC(TspBitmap* bitmap, HDC dc, const TRect& dstRect, const TRect& srcRect) {
    // Bound where it is called, so that a library unloaded since the start
    // (or an entry made missing) falls back to the pixel route.
    const auto transparentBlt = msimg32 ? msimg32->Bind<TTransparentBltProc>("TransparentBlt") : nullptr;
    if (transparentBlt == nullptr) {
        DrawKeyedToDC(bitmap, dc, dstRect, srcRect);
        return;
    }
    transparentBlt(dc, dstRect.left, dstRect.top, dstRect.right - dstRect.left, dstRect.bottom - dstRect.top,
                   bitmap->DC(), srcRect.left, srcRect.top, srcRect.right - srcRect.left,
                   srcRect.bottom - srcRect.top, spKeyColor);
}

// ---------------------------------------------------------------------------
// TspBitmap
// ---------------------------------------------------------------------------

TspBitmap::TspBitmap() {
    header_.biSize = sizeof(BITMAPINFOHEADER);
    header_.biPlanes = 1;
    header_.biBitCount = 32;
    header_.biCompression = BI_RGB;
}

TspBitmap::~TspBitmap() {
    readBack_.reset();
    Unregister(this);
    FreeImage();
    canvas_.reset();
}

void TspBitmap::FreeImage() {
    if (canvas_) canvas_->SetHandle(nullptr);
    dc_.Reset();
    section_.Reset();
    bits_ = nullptr;
    width_ = 0;
    height_ = 0;
}

TCanvas* TspBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>();
        canvas_->SetHandle(dc_.Get());
    }
    return canvas_.get();
}

void TspBitmap::SetSize(int width, int height) {
    const std::int64_t w = std::llabs(static_cast<std::int64_t>(width));
    const std::int64_t h = std::llabs(static_cast<std::int64_t>(height));
    if (w == 0 || h == 0 || (w == width_ && h == height_)) return;
    FreeImage();
    // Whatever fails below leaves the bitmap without pixels and so out of
    // the registry, which lists only bitmaps that own a DC.
    auto fail = [this](const wchar_t* message) {
        Unregister(this);
        throw Exception(message);
    };
    // Pixel offsets are 32-bit: a picture of more than 2 GB cannot be had.
    if (w * h * 4 > INT_MAX) fail(L"Can't allocate the DIB handle");
    header_.biWidth = static_cast<LONG>(w);
    header_.biHeight = -static_cast<LONG>(h);
    BITMAPINFO info{};
    info.bmiHeader = header_;
    void* bits = nullptr;
    TBitmapHandle section(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section || bits == nullptr) fail(L"Can't allocate the DIB handle");
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc) fail(L"Can't create compatible DC");
    if (SelectObject(dc.Get(), section.Get()) == nullptr) fail(L"Can't bslect an object into DC");
    section_ = std::move(section);
    dc_ = std::move(dc);
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    Register(this);
    if (canvas_) canvas_->SetHandle(dc_.Get());
}

void TspBitmap::SetPixel(int x, int y, std::uint32_t value) {
    if (bits_ != nullptr && x >= 0 && x < width_ && y >= 0 && y < height_) *PixelAddress(x, y) = value;
}

void TspBitmap::SetAlpha(std::uint8_t alpha) {
    if (Empty()) return;
    spPixelRoutines.SetAlphaBytes(bits_, width_ * height_, alpha);
}

void TspBitmap::UpdateAlphaFlag() {
    alphaBlend_ = false;
    if (bits_ == nullptr) return;
    const int count = width_ * height_;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t a = bits_[i] >> 24;
        if (a > 0 && a < 255) {
            alphaBlend_ = true;
            return;
        }
    }
}

void TspBitmap::ClampColorsToAlpha() {
    if (bits_ == nullptr) return;
    const int count = width_ * height_;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = bits_[i];
        const std::uint32_t a = p >> 24;
        std::uint32_t result = p & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) result |= std::min((p >> shift) & 0xFFu, a) << shift;
        bits_[i] = result;
    }
}

void TspBitmap::Assign(TPersistent* source) {
    // A TBitmap drawn through GDI: its pixels whatever their format, alpha 255.
    auto assignByBlt = [this](TBitmap* bitmap) {
        SetSize(bitmap->GetWidth(), bitmap->GetHeight());
        if (Empty()) return;
        if (!bitmap->GetEmpty())
            BitBlt(dc_.Get(), 0, 0, bitmap->GetWidth(), bitmap->GetHeight(), bitmap->Canvas()->Handle(), 0, 0,
                   SRCCOPY);
        GdiFlush();
        SetAlpha(255);
    };
    auto assignByDrawing = [this](TGraphic* graphic) {
        SetSize(graphic->GetWidth(), graphic->GetHeight());
        if (Empty()) return;
        DrawGraphic(graphic, Rect(0, 0, width_, height_));
        SetAlpha(255);
    };

    if (auto* other = dynamic_cast<TspBitmap*>(source)) {
        SetSize(other->width_, other->height_);
        if (Empty()) return;
        if (other->bits_ != nullptr && other->width_ == width_ && other->height_ == height_)
            spPixelRoutines.MoveLongs(other->bits_, bits_, width_ * height_);
        name_ = other->name_;
        alphaBlend_ = other->alphaBlend_;
        transparent_ = other->transparent_;
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        if (bitmap->PixelFormat() != pf32bit || bitmap->HandleType() != bmDIB) {
            assignByBlt(bitmap);
            return;
        }
        SetSize(bitmap->GetWidth(), bitmap->GetHeight());
        if (!Empty() && bitmap->GetWidth() == width_ && bitmap->GetHeight() == height_) {
            for (int y = 0; y < height_; ++y)
                spPixelRoutines.MoveLongs(static_cast<const std::uint32_t*>(bitmap->ScanLine(y)), ScanLine(y),
                                          width_);
        }
        UpdateAlphaFlag();
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        assignByDrawing(graphic);
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        if (auto* bitmap = dynamic_cast<TBitmap*>(picture->Graphic()))
            assignByBlt(bitmap);
        else if (picture->Graphic() != nullptr)
            assignByDrawing(picture->Graphic());
        return;
    }
    TPersistent::Assign(source);
}

void TspBitmap::AssignTo(TPersistent* dest) {
    TBitmap* target = dynamic_cast<TBitmap*>(dest);
    if (target == nullptr)
        if (auto* picture = dynamic_cast<TPicture*>(dest)) target = picture->Bitmap();
    if (target == nullptr) {
        TPersistent::AssignTo(dest);
        return;
    }
    target->SetPixelFormat(pf32bit);
    target->SetSize(width_, height_);
    if (!Empty()) Draw(target->Canvas(), 0, 0);
}

void TspBitmap::DrawGraphic(TGraphic* graphic, const TRect& rect) {
    if (Empty() || graphic == nullptr) return;
    TBitmap temp(width_, height_, pf32bit);
    TCanvas* canvas = temp.Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(Rect(-1, -1, width_ + 1, height_ + 1));
    canvas->StretchDraw(rect, graphic);
    GdiFlush();
    for (int y = 0; y < height_; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(temp.ScanLine(y));
        for (int x = 0; x < width_; ++x)
            if ((row[x] & 0x00FFFFFFu) != 0x00FF00FFu) SetPixel(x, y, row[x]);
    }
}

void TspBitmap::Draw(HDC dc, int x, int y) { DrawRect(dc, x, y, Rect(0, 0, width_, height_)); }

void TspBitmap::DrawRect(HDC dc, int x, int y, const TRect& srcRect) {
    StretchDraw(dc, Rect(x, y, x + srcRect.right - srcRect.left, y + srcRect.bottom - srcRect.top), srcRect);
}

void TspBitmap::StretchDraw(HDC dc, const TRect& dstRect, const TRect& srcRect) {
    if (dc != nullptr) {
        for (TspBitmap* target : SkinBitmapRegistry()) {
            if (target->DC() != dc) continue;
            POINT origin{};
            GetWindowOrgEx(dc, &origin);
            TRect moved = dstRect;
            OffsetRect(&moved, -origin.x, -origin.y);
            DrawToBitmap(target, moved, srcRect);
            return;
        }
    }
    spDrawRoutines.ToDC[DrawMode()](this, dc, dstRect, srcRect);
}

void TspBitmap::DrawToBitmap(TspBitmap* target, const TRect& dstRect, const TRect& srcRect) {
    (target->*spDrawRoutines.Stretch[DrawMode()])(dstRect, dstRect, srcRect, this);
}

void TspBitmap::StretchFrom(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect, TspBitmap* source) {
    StretchWith(dstRect, clipRect, srcRect, source, spdmPlain);
}

void TspBitmap::StretchBlendFrom(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect,
                                 TspBitmap* source) {
    StretchWith(dstRect, clipRect, srcRect, source, spdmBlend);
}

void TspBitmap::StretchTransparentFrom(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect,
                                       TspBitmap* source) {
    StretchWith(dstRect, clipRect, srcRect, source, spdmKey);
}

void TspBitmap::StretchWith(const TRect& dstRect, const TRect& clipRect, const TRect& srcRect, TspBitmap* source,
                            TspDrawMode mode) {
    if (source == nullptr || IsRectEmpty(srcRect)) return;
    const TRect clip = IntersectRects(IntersectRects(clipRect, Rect(0, 0, width_, height_)), dstRect);
    if (IsRectEmpty(clip)) return;
    if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > source->width_ || srcRect.bottom > source->height_)
        return;
    const int srcWidth = srcRect.right - srcRect.left;
    const int srcHeight = srcRect.bottom - srcRect.top;
    const int dstWidth = dstRect.right - dstRect.left;
    const int dstHeight = dstRect.bottom - dstRect.top;
    if (srcWidth == dstWidth && srcHeight == dstHeight) {
        (this->*spDrawRoutines.CopyRect[mode])(clip, srcRect.left + clip.left - dstRect.left,
                                               srcRect.top + clip.top - dstRect.top, source);
        return;
    }

    // Nearest-neighbour scaling through a column table; the line routines
    // use no MMX registers, so the floating-point row computations need no
    // clearing of MMX state between them.
    const int clipWidth = clip.right - clip.left;
    const float columnFactor = dstWidth > 1 ? SingleFactor(srcWidth, dstWidth) : 0.0f;
    const float rowFactor = dstHeight > 1 ? SingleFactor(srcHeight, dstHeight) : 0.0f;
    std::vector<int> columns(static_cast<std::size_t>(clipWidth));
    for (int i = 0; i < clipWidth; ++i)
        columns[i] = ScaledIndex(i + clip.left - dstRect.left, srcRect.left, srcRect.right - 1, dstWidth, columnFactor);
    auto sourceRow = [&](int y) {
        return ScaledIndex(y - dstRect.top, srcRect.top, srcRect.bottom - 1, dstHeight, rowFactor);
    };

    int previousRow = -1;
    if (mode == spdmPlain) {
        for (int y = clip.top; y < clip.bottom; ++y) {
            const int row = sourceRow(y);
            std::uint32_t* dest = PixelAddress(clip.left, y);
            if (row == previousRow) {
                spPixelRoutines.MoveLongs(PixelAddress(clip.left, y - 1), dest, clipWidth);
            } else {
                const std::uint32_t* from = source->ScanLine(row);
                for (int i = 0; i < clipWidth; ++i) dest[i] = from[columns[i]];
            }
            previousRow = row;
        }
        return;
    }
    const TspLineProc line = mode == spdmBlend ? spPixelRoutines.BlendLine : spPixelRoutines.TransparentLine;
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(clipWidth));
    for (int y = clip.top; y < clip.bottom; ++y) {
        const int row = sourceRow(y);
        if (row != previousRow) {
            const std::uint32_t* from = source->ScanLine(row);
            for (int i = 0; i < clipWidth; ++i) buffer[i] = from[columns[i]];
            previousRow = row;
        }
        line(buffer.data(), PixelAddress(clip.left, y), clipWidth);
    }
}

void TspBitmap::CopyRectFrom(const TRect& rect, int sourceX, int sourceY, TspBitmap* source) {
    CopyRectWith(rect, sourceX, sourceY, source, spPixelRoutines.MoveLongs);
}

void TspBitmap::BlendRectFrom(const TRect& rect, int sourceX, int sourceY, TspBitmap* source) {
    CopyRectWith(rect, sourceX, sourceY, source, spPixelRoutines.BlendLine);
}

void TspBitmap::CopyRectTransparentFrom(const TRect& rect, int sourceX, int sourceY, TspBitmap* source) {
    CopyRectWith(rect, sourceX, sourceY, source, spPixelRoutines.TransparentLine);
}

void TspBitmap::CopyRectWith(const TRect& rect, int sourceX, int sourceY, TspBitmap* source, TspLineProc line) {
    if (bits_ == nullptr || source == nullptr || source->bits_ == nullptr)
        throw EAssertionFailed(L"Assertion failed", kUnitName);
    // Limited to what lies inside both bitmaps, so that no caller can make
    // the copy read or write outside either.
    std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    std::int64_t sx = sourceX, sy = sourceY;
    if (left < 0) sx -= left, left = 0;
    if (top < 0) sy -= top, top = 0;
    if (sx < 0) left -= sx, sx = 0;
    if (sy < 0) top -= sy, sy = 0;
    right = std::min({right, std::int64_t(width_), left + source->width_ - sx});
    bottom = std::min({bottom, std::int64_t(height_), top + source->height_ - sy});
    if (right <= left || bottom <= top) return;
    const int count = static_cast<int>(right - left);
    for (std::int64_t y = top; y < bottom; ++y)
        line(source->PixelAddress(static_cast<int>(sx), static_cast<int>(sy + y - top)),
             PixelAddress(static_cast<int>(left), static_cast<int>(y)), count);
}

const std::vector<TspBitmap*>& SkinBitmapRegistry() {
    static const std::vector<TspBitmap*> none;
    return registry ? *registry : none;
}

// ---------------------------------------------------------------------------
// Mask functions
// ---------------------------------------------------------------------------

void PremultiplyAlpha(TspBitmap* bitmap) {
    if (bitmap->Width() == 0 || bitmap->Height() == 0) return;
    const int count = bitmap->Width() * bitmap->Height();
    std::uint32_t* p = bitmap->ScanLine(0);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t a = p[i] >> 24;
        std::uint32_t result = p[i] & 0xFF000000u;
        // channel x alpha / 255 never ends in exactly a half (255 is odd),
        // so rounding to nearest needs no tie rule here.
        for (int shift = 0; shift < 24; shift += 8) result |= ((((p[i] >> shift) & 0xFFu) * a + 127) / 255) << shift;
        p[i] = result;
    }
}

void SetAlphaFromMask(TspBitmap* bitmap, TspBitmap* mask) {
    if (bitmap->Empty()) return;
    // A mask smaller than the bitmap leaves the pixels beyond it fully
    // transparent rather than reading past the mask's rows.
    const int maskWidth = mask != nullptr && !mask->Empty() ? mask->Width() : 0;
    const int maskHeight = mask != nullptr && !mask->Empty() ? mask->Height() : 0;
    for (int y = 0; y < bitmap->Height(); ++y) {
        std::uint32_t* row = bitmap->ScanLine(y);
        const std::uint32_t* maskRow = y < maskHeight ? mask->ScanLine(y) : nullptr;
        for (int x = 0; x < bitmap->Width(); ++x) {
            std::uint32_t alpha = 0;
            if (maskRow != nullptr && x < maskWidth) {
                const std::uint32_t m = maskRow[x];
                alpha = ((m & 0xFFu) + ((m >> 8) & 0xFFu) + ((m >> 16) & 0xFFu)) / 3;
            }
            row[x] = (row[x] & 0x00FFFFFFu) | alpha << 24;
        }
    }
}

void SetAlphaFromMaskPremultiplied(TspBitmap* bitmap, TspBitmap* mask) {
    SetAlphaFromMask(bitmap, mask);
    PremultiplyAlpha(bitmap);
}

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

void StartSpEffBmpUnit() {
    if (unitStarted) return;
    if (IsWindows2000OrLater()) msimg32 = std::make_unique<TRuntimeLibrary>(L"msimg32.dll");
    InitPixelRoutines();
    InitDrawRoutines();
    unitStarted = true;
}

void FinishSpEffBmpUnit() {
    if (!unitStarted) return;
    // Without msimg32 the key colour goes the pixel route again.
    spDrawRoutines.ToDC[spdmKey] = DrawKeyedToDC;
    msimg32.reset();
    registry.reset();
    unitStarted = false;
}
