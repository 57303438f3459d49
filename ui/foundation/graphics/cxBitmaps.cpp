#include "ui/foundation/graphics/cxBitmaps.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/streams.h"
#include "ui/foundation/graphics/cxBitmapData.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxImageList.h"
#include "ui/foundation/core/dxCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <commctrl.h>

namespace {

std::uint8_t PixelAlpha(std::uint32_t c) { return static_cast<std::uint8_t>(c >> 24); }
std::uint8_t PixelRed(std::uint32_t c) { return static_cast<std::uint8_t>(c >> 16); }
std::uint8_t PixelGreen(std::uint32_t c) { return static_cast<std::uint8_t>(c >> 8); }
std::uint8_t PixelBlue(std::uint32_t c) { return static_cast<std::uint8_t>(c); }
std::uint32_t JoinPixel(int a, int r, int g, int b) {
    return (std::uint32_t(ClampByte(a)) << 24) | (std::uint32_t(ClampByte(r)) << 16) |
           (std::uint32_t(ClampByte(g)) << 8) | std::uint32_t(ClampByte(b));
}

// Rounded to the nearest integer, ties to even (the default rounding mode).
int RoundToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

std::uint32_t GrayPixel(std::uint32_t pixel, float wr, float wg, float wb) {
    const int v = RoundToEven(wr * PixelRed(pixel) + wg * PixelGreen(pixel) + wb * PixelBlue(pixel));
    return JoinPixel(PixelAlpha(pixel), v, v, v);
}

int FormatBitsPerPixel(TPixelFormat format) {
    switch (format) {
        case pf1bit: return 1;
        case pf4bit: return 4;
        case pf8bit: return 8;
        case pf15bit:
        case pf16bit: return 16;
        case pf24bit: return 24;
        case pf32bit: return 32;
        default: return ScreenColorDepth();
    }
}

}  // namespace

std::uint32_t ColorToAlphaColor(TColor color, std::uint8_t alpha) {
    const std::uint32_t rgb = static_cast<std::uint32_t>(ColorToRGB(color));
    return (std::uint32_t(alpha) << 24) | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

TColor AlphaColorToColor(std::uint32_t alphaColor) {
    return static_cast<TColor>(PixelRed(alphaColor) | (PixelGreen(alphaColor) << 8) | (PixelBlue(alphaColor) << 16));
}

// ---------------------------------------------------------------------------
// TcxBitmap
// ---------------------------------------------------------------------------

TcxBitmap::TcxBitmap() : TcxBitmap(0, 0) {}

TcxBitmap::TcxBitmap(int width, int height) : TcxBitmap(width, height, pf24bit) {}

TcxBitmap::TcxBitmap(int width, int height, TPixelFormat format) { SetSizeAndFormat(width, height, format); }

TcxBitmap::TcxBitmap(const TRect& rect) : TcxBitmap(rect.right - rect.left, rect.bottom - rect.top) {}

TcxBitmap::TcxBitmap(const TRect& rect, TPixelFormat format)
    : TcxBitmap(rect.right - rect.left, rect.bottom - rect.top, format) {}

TcxBitmap::~TcxBitmap() {
    lockLevel_ = 1;  // no change reports while tearing down
    wrapperCanvas_.reset();
}

void TcxBitmap::BeginUpdate() { ++lockLevel_; }

void TcxBitmap::EndUpdate(bool forceChanged) {
    if (lockLevel_ > 0) --lockLevel_;
    if (lockLevel_ == 0 && (forceChanged || changedWhileLocked_)) Changed(this);
}

void TcxBitmap::Changed(TObject* sender) {
    if (lockLevel_ > 0) {
        changedWhileLocked_ = true;
        return;
    }
    TBitmap::Changed(sender);
    changedWhileLocked_ = false;
    Validate();
}

void TcxBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == GetWidth() && height == GetHeight()) return;
    BeginUpdate();
    // A failure ends the update without a change notification.
    TScopeGuard unlock([this] { --lockLevel_; });
    TBitmap::SetSize(width, GetHeight());
    TBitmap::SetSize(width, height);
    unlock.Dismiss();
    EndUpdate(false);
}

void TcxBitmap::SetSizeAndFormat(int width, int height, TPixelFormat format) {
    BeginUpdate();
    // A failure ends the update without a change notification.
    TScopeGuard unlock([this] { --lockLevel_; });
    SetPixelFormat(format);
    SetSize(width, height);
    unlock.Dismiss();
    EndUpdate(true);
}

void TcxBitmap::CopyBitmap(TBitmap* source, DWORD rop) {
    CopyBitmapRect(source, GetBoundsRect(), Point(0, 0), rop);
}

void TcxBitmap::CopyBitmapRect(TBitmap* source, const TRect& destRect, const TPoint& sourcePoint, DWORD rop) {
    cxCopyDCRect(Canvas()->Handle(), source->Canvas()->Handle(), destRect, rop, sourcePoint);
}

void TcxBitmap::Rotate(TcxRotationAngle angle, bool mirror) {
    if (angle == ra0 && !mirror) return;
    TdxPixels source;
    if (!ReadBitmapPixels(this, source, true)) return;
    const int w = GetWidth(), h = GetHeight();
    const bool quarter = angle == raPlus90 || angle == raMinus90;
    const int newWidth = quarter ? h : w;
    TdxPixels dest(source.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int col = 0, row = 0;
            switch (angle) {
                case ra0: col = x, row = h - 1 - y; break;
                case raPlus90: col = y, row = mirror ? x : w - 1 - x; break;
                case raMinus90: col = h - 1 - y, row = mirror ? w - 1 - x : x; break;
                case ra180: col = w - 1 - x, row = mirror ? y : h - 1 - y; break;
            }
            dest[static_cast<std::size_t>(row) * newWidth + col] = source[static_cast<std::size_t>(y) * w + x];
        }
    if (quarter) {
        SetHeight(0);
        SetWidth(h);
        SetHeight(w);
    }
    WriteBitmapPixels(this, dest, true);
    Changed(this);
}

TcxCanvas* TcxBitmap::GetcxCanvas() {
    if (!wrapperCanvas_) wrapperCanvas_ = std::make_unique<TcxCanvas>(Canvas());
    return wrapperCanvas_.get();
}

TRect TcxBitmap::GetBoundsRect() { return Rect(0, 0, GetWidth(), GetHeight()); }

void TcxBitmap::ReadData(TStream* stream) {
    std::vector<std::uint8_t> data;
    if (!ReadCompressedBitmapData(*stream, data)) {
        TBitmap::ReadData(stream);
        return;
    }
    TMemoryStream expanded;
    if (!data.empty()) expanded.WriteBuffer(data.data(), static_cast<int>(data.size()));
    expanded.SetPosition(0);
    TBitmap::ReadData(&expanded);
}

void TcxBitmap::WriteData(TStream* stream) {
    if (!CompressData) {
        TBitmap::WriteData(stream);
        return;
    }
    TMemoryStream plain;
    TBitmap::WriteData(&plain);
    WriteCompressedBitmapData(*stream, static_cast<const std::uint8_t*>(plain.Memory()),
                              static_cast<std::size_t>(plain.Size()), std::max(FormatBitsPerPixel(PixelFormat()) / 8, 1));
}

// ---------------------------------------------------------------------------
// TcxBitmap32
// ---------------------------------------------------------------------------

TcxBitmap32::TcxBitmap32() : TcxBitmap32(0, 0) {}

TcxBitmap32::TcxBitmap32(int width, int height) : TcxBitmap(width, height, pf32bit) {}

TcxBitmap32::TcxBitmap32(int width, int height, bool clear) : TcxBitmap32(width, height) {
    if (clear) Clear();
}

TcxBitmap32::TcxBitmap32(const TRect& rect, bool clear)
    : TcxBitmap32(rect.right - rect.left, rect.bottom - rect.top, clear) {}

void TcxBitmap32::Clear() {
    if (GetEmpty()) return;
    // A DIB section is cleared in place (black with alpha 0, as the black
    // brush leaves it), which costs a small bitmap far less than a fill.
    if (!FillBitmapPixels(this, 0)) {
        const TRect r = GetBoundsRect();
        FillRect(Canvas()->Handle(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    Changed(this);
}

bool TcxBitmap32::GetPixels(TdxPixels& colors) { return ReadBitmapPixels(this, colors, false); }

void TcxBitmap32::SetPixels(const TdxPixels& colors) {
    if (WriteBitmapPixels(this, colors, false)) Changed(this);
}

void TcxBitmap32::SetAlpha(std::uint8_t value) {
    TdxPixels pixels;
    if (!GetPixels(pixels)) return;
    for (std::uint32_t& p : pixels) p = (p & 0x00FFFFFF) | (std::uint32_t(value) << 24);
    SetPixels(pixels);
}

bool TcxBitmap32::HasAlphaValues() { return BitmapHasAlpha(this); }

void TcxBitmap32::Validate() {
    if (PixelFormat() != pf32bit) throw EdxException(L"Wrong PixelFormat");
}

void TcxBitmap32::LoadFromStream(TStream* stream) {
    BeginUpdate();
    const TScopeGuard end([this] { EndUpdate(true); });
    // Also after a failed load: the bitmap stays one of 32 bits (an error of
    // the conversion then gives way to the load's).
    const TScopeGuard format([this] { SetPixelFormat(pf32bit); });
    TcxBitmap::LoadFromStream(stream);
}

// ---------------------------------------------------------------------------
// TcxAlphaBitmap
// ---------------------------------------------------------------------------

bool TcxColorList::Contains(std::uint32_t color) const {
    return std::find(colors_.begin(), colors_.end(), color & 0x00FFFFFF) != colors_.end();
}

TcxAlphaBitmap::TcxAlphaBitmap() : TcxAlphaBitmap(0, 0) {}

TcxAlphaBitmap::TcxAlphaBitmap(int width, int height) : TcxBitmap32(width, height) {}

TcxAlphaBitmap::TcxAlphaBitmap(int width, int height, std::uint32_t transparentColor)
    : TcxBitmap32(width, height), transparentColor_(transparentColor) {}

void TcxAlphaBitmap::Clear() {
    if (PixelAlpha(transparentColor_) != 0)
        ApplyOperation(apClear);
    else
        TcxBitmap32::Clear();
}

bool TcxAlphaBitmap::IsTransparent(std::uint32_t pixel) const {
    return pixel == transparentColor_ || extraTransparentColors_.Contains(pixel);
}

void TcxAlphaBitmap::AddTransparentColor(TColor color) {
    extraTransparentColors_.Add(StripAlpha(ColorToAlphaColor(color, 0)));
}

void TcxAlphaBitmap::DrawHatch(TColor color1, TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                               std::uint8_t step) {
    hatch_.Color1 = ColorToAlphaColor(color1, 255);
    hatch_.Color2 = ColorToAlphaColor(color2, 255);
    hatch_.Alpha1 = alpha1;
    hatch_.Alpha2 = alpha2;
    hatch_.Step = step;
    ApplyOperation(apHatch);
}

void TcxAlphaBitmap::ApplyOperation(TcxAlphaOperation operation) {
    TdxPixels pixels;
    if (!GetPixels(pixels)) return;
    const int w = GetWidth(), h = GetHeight();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            currentPixel_ = Point(x, y);
            ApplyToPixel(operation, pixels[static_cast<std::size_t>(y) * w + x]);
        }
    SetPixels(pixels);
}

void TcxAlphaBitmap::ApplyToPixel(TcxAlphaOperation operation, std::uint32_t& pixel) {
    switch (operation) {
        case apLighten:
            if (IsTransparent(pixel)) return;
            if (PixelAlpha(pixel) == 255) {
                auto up = [](int c) { return c + MulDiv(255 - c, 3, 10); };
                pixel = JoinPixel(255, up(PixelRed(pixel)), up(PixelGreen(pixel)), up(PixelBlue(pixel)));
            } else {
                auto down = [](int c) { return MulDiv(c, 200, 255); };
                pixel = JoinPixel(down(PixelAlpha(pixel)), down(PixelRed(pixel)), down(PixelGreen(pixel)), down(PixelBlue(pixel)));
            }
            return;
        case apDisable:
            if (IsTransparent(pixel)) return;
            pixel = GrayPixel(pixel, 0.299f, 0.587f, 0.114f);
            BlendPixel(ColorToAlphaColor(clBtnShadow, 0xC0), pixel, 238);
            return;
        case apGrayAverage:
            if (IsTransparent(pixel)) return;
            {
                const int v = (PixelRed(pixel) + PixelGreen(pixel) + PixelBlue(pixel)) / 3;
                pixel = JoinPixel(PixelAlpha(pixel), v, v, v);
            }
            return;
        case apOpaque: pixel |= 0xFF000000u; return;
        case apMask: pixel = IsTransparent(pixel) ? 0xFFFFFFFFu : 0u; return;
        case apGrayLuminance:
            if (!IsTransparent(pixel)) pixel = GrayPixel(pixel, 0.299f, 0.587f, 0.114f);
            return;
        case apGrayWeighted:
            if (!IsTransparent(pixel)) pixel = GrayPixel(pixel, 0.0729f, 0.7146f, 0.2125f);
            return;
        case apCorrectAlpha:
            if (PixelAlpha(pixel) == 0 && !IsTransparent(pixel)) pixel |= 0xFF000000u;
            return;
        case apHatch: {
            const int step = std::max<int>(hatch_.Step, 1);
            if ((currentPixel_.x / step + currentPixel_.y / step) % 2 == 1)
                BlendPixel(hatch_.Color2, pixel, hatch_.Alpha2);
            else
                BlendPixel(hatch_.Color1, pixel, hatch_.Alpha1);
            return;
        }
        case apClear: pixel = transparentColor_; return;
        case apTransparent: pixel &= 0x00FFFFFFu; return;
    }
}

void ResetAlphaBitmap(TcxAlphaBitmap* bitmap, int width, int height) {
    bitmap->SetSize(width, height);
    bitmap->ExtraTransparentColors().Clear();
    bitmap->Clear();
}

void RegisterBitmapClasses() { RegisterClasses({TcxBitmap::StaticClass(), TcxBitmap32::StaticClass()}); }

// ---------------------------------------------------------------------------
// Images in rectangles
// ---------------------------------------------------------------------------

TRect CalculateImageRect(const TRect& rect, const TSize& imageSize, TcxImageFitMode fitMode, bool center,
                         int percent) {
    const int iw = imageSize.cx, ih = imageSize.cy;
    if (iw <= 0 || ih <= 0) return rect;
    const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    const double kx = static_cast<double>(rw) / iw, ky = static_cast<double>(rh) / ih;
    auto proportional = [&]() -> TSize {
        if (kx >= ky) return {static_cast<int>(std::trunc(iw * ky)), rh};
        return {rw, static_cast<int>(std::trunc(kx * ih))};
    };
    TSize size{};
    switch (fitMode) {
        case fmStretch: size = {rw, rh}; break;
        case fmProportionalStretch: size = proportional(); break;
        case fmProportionalShrink: size = std::min(kx, ky) >= 1 ? TSize{iw, ih} : proportional(); break;
        case fmFill:
            size = kx > ky ? TSize{rw, static_cast<int>(std::trunc(kx * ih))}
                           : TSize{static_cast<int>(std::trunc(iw * ky)), rh};
            break;
        case fmNormal: size = {MulDiv(iw, percent, 100), MulDiv(ih, percent, 100)}; break;
    }
    TPoint at{rect.left, rect.top};
    if (center) at = {rect.left + (rw - size.cx) / 2, rect.top + (rh - size.cy) / 2};
    return Bounds(at.x, at.y, size.cx, size.cy);
}

bool HasGlyph(TBitmap* glyph) { return glyph && !glyph->GetEmpty(); }

void DrawHatchOnDC(HDC dc, const TRect& rect, TColor color1, TColor color2, std::uint8_t step, std::uint8_t alpha1,
                   std::uint8_t alpha2) {
    TcxAlphaBitmap bitmap(rect.right - rect.left, rect.bottom - rect.top);
    if (bitmap.GetEmpty()) return;
    cxCopyDCRect(bitmap.Canvas()->Handle(), dc, bitmap.GetBoundsRect(), SRCCOPY, Point(rect.left, rect.top));
    bitmap.DrawHatch(color1, color2, alpha1, alpha2, step);
    cxCopyDCRect(dc, bitmap.Canvas()->Handle(), rect, SRCCOPY, Point(0, 0));
}

// ---------------------------------------------------------------------------
// Glyphs and image-list images
// ---------------------------------------------------------------------------

namespace {

// The draw, image and mask scratch bitmaps of the glyph drawing: made once,
// then only resized and cleared.
std::unique_ptr<TcxAlphaBitmap> glyphScratch[3];
TMemoryDC queryDC;  // reads image-list bitmaps; freed with the scratch bitmaps

// The scratch bitmap of slot, width x height, without extra transparent
// colours; its pixels are cleared unless the caller overwrites them all.
TcxAlphaBitmap* ScratchBitmap(int slot, int width, int height, bool clear = true) {
    std::unique_ptr<TcxAlphaBitmap>& bitmap = glyphScratch[slot];
    if (!bitmap) bitmap = std::make_unique<TcxAlphaBitmap>(0, 0);
    if (clear) {
        ResetAlphaBitmap(bitmap.get(), width, height);
    } else {
        bitmap->SetSize(width, height);
        bitmap->ExtraTransparentColors().Clear();
    }
    return bitmap.get();
}

// Pictures of image lists drawn lately, kept in a few 32-bit DIB sections,
// one per picture size with the pictures stacked in cells, so that drawing
// one again blends it from where it already is instead of copying its
// pixels each time. A cell is keyed by the serial of the pixels it was
// copied from, which no later copy, of any list, ever has again: a picture
// that changes, or a list that goes and another that comes at its address,
// finds no cell. The sections are the cache's only handles, however many
// lists and pictures there are; they are freed with the scratch bitmaps.
struct TPictureAtlas {
    TSize size{0, 0};
    std::unique_ptr<TcxBitmap32> bitmap;
    std::vector<std::uint64_t> serials;  // per cell; 0 for none
    std::vector<std::uint64_t> used;     // per cell, the clock when last drawn
    std::uint64_t lastUse = 0;
};
constexpr int kPictureAtlases = 4;
constexpr int kAtlasBytes = 256 * 1024;
constexpr int kAtlasCells = 64;
// Larger pictures, copied seldom and costly to keep, are not kept.
constexpr int kAtlasPixelsEach = kAtlasBytes / 4 / 16;
TPictureAtlas pictureAtlases[kPictureAtlases];
std::uint64_t pictureClock = 0;

// Where the picture of info's kept pixels (width x height) lies in a cell
// of its size's atlas, copied there unless it already was; false when such
// a picture is not kept.
bool AtlasPicture(const TcxImageInfo* info, int width, int height, HDC& dc, TRect& cell) {
    const TdxPixels* pixels = info->DormantPixels();
    if (!pixels || width <= 0 || height <= 0 || std::int64_t(width) * height > kAtlasPixelsEach ||
        pixels->size() < std::size_t(width) * std::size_t(height))
        return false;
    TPictureAtlas* atlas = nullptr;
    for (TPictureAtlas& a : pictureAtlases)
        if (a.bitmap && a.size.cx == width && a.size.cy == height) atlas = &a;
    if (!atlas) {
        // The size drawn longest ago gives its section up.
        atlas = std::min_element(std::begin(pictureAtlases), std::end(pictureAtlases),
                                 [](const TPictureAtlas& a, const TPictureAtlas& b) { return a.lastUse < b.lastUse; });
        const int cells = std::min(kAtlasCells, kAtlasBytes / 4 / (width * height));
        atlas->bitmap.reset();
        atlas->bitmap = std::make_unique<TcxBitmap32>(width, height * cells);
        atlas->size = {width, height};
        atlas->serials.assign(std::size_t(cells), 0);
        atlas->used.assign(std::size_t(cells), 0);
    }
    atlas->lastUse = ++pictureClock;
    const std::uint64_t serial = info->DormantPixelsSerial();
    auto at = std::find(atlas->serials.begin(), atlas->serials.end(), serial);
    if (at == atlas->serials.end()) {
        // The cell drawn longest ago (or never) takes the picture.
        const auto oldest = std::min_element(atlas->used.begin(), atlas->used.end()) - atlas->used.begin();
        TdxDibRows rows;
        if (!GetDibRows(atlas->bitmap.get(), true, rows)) return false;
        for (int y = 0; y < height; ++y)
            std::memcpy(rows.Row(int(oldest) * height + y), pixels->data() + std::size_t(y) * std::size_t(width),
                        std::size_t(width) * 4);
        at = atlas->serials.begin() + oldest;
        *at = serial;
    }
    const auto index = at - atlas->serials.begin();
    atlas->used[std::size_t(index)] = pictureClock;
    dc = atlas->bitmap->Canvas()->Handle();
    cell = Bounds(0, int(index) * height, width, height);
    return true;
}

constexpr DWORD kAndNotSource = 0x00220326;        // destination AND NOT source
constexpr DWORD kAndBrushAndNotSource = 0x00200F09;  // destination AND brush AND NOT source

// The pixels of bitmap (top row first) as 32-bit values.
bool ReadHandlePixels(HBITMAP bitmap, int& width, int& height, TdxPixels& pixels) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    // A memory DC of our own: the screen's DC is costly to get on each call.
    if (!queryDC) queryDC.Reset(CreateCompatibleDC(nullptr));
    return GetDIBits(queryDC.Get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS) == height;
}

void CopyHandleRect(HBITMAP source, const TRect& rect, TBitmap* dest) {
    int w = 0, h = 0;
    TdxPixels all;
    if (!ReadHandlePixels(source, w, h, all)) return;
    const TRect r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, w),
                  std::min<LONG>(rect.bottom, h)};
    const int rw = std::max<int>(r.right - r.left, 0), rh = std::max<int>(r.bottom - r.top, 0);
    TdxPixels part(static_cast<std::size_t>(rw) * rh);
    for (int y = 0; y < rh; ++y)
        for (int x = 0; x < rw; ++x)
            part[static_cast<std::size_t>(y) * rw + x] = all[static_cast<std::size_t>(r.top + y) * w + r.left + x];
    dest->SetPixelFormat(pf32bit);
    dest->SetSize(rw, rh);
    WriteBitmapPixels(dest, part, true);
}

}  // namespace

bool HasImageAt(TCustomImageList* imageList, int index) {
    return imageList && index >= 0 && index < imageList->Count();
}

TSize GetGlyphOrImageSize(TBitmap* glyph, TCustomImageList* imageList, int imageIndex) {
    if (HasGlyph(glyph)) return {glyph->GetWidth(), glyph->GetHeight()};
    if (HasImageAt(imageList, imageIndex)) return {imageList->Width(), imageList->Height()};
    return {0, 0};
}

void QueryImageBitmaps(HIMAGELIST handle, int index, TBitmap* mask, TBitmap* image) {
    IMAGEINFO info{};
    if (!handle || !ImageList_GetImageInfo(handle, index < 0 ? 0 : index, &info)) return;
    TRect rect = info.rcImage;
    if (index < 0) {
        BITMAP b{};
        if (!GetObjectW(info.hbmImage, sizeof b, &b)) return;
        rect = Rect(0, 0, b.bmWidth, b.bmHeight);
    }
    if (mask) {
        if (info.hbmMask) {
            CopyHandleRect(info.hbmMask, rect, mask);
        } else {
            mask->SetPixelFormat(pf32bit);
            mask->SetSize(rect.right - rect.left, rect.bottom - rect.top);
            const TRect all{0, 0, mask->GetWidth(), mask->GetHeight()};
            FillRect(mask->Canvas()->Handle(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    if (image) CopyHandleRect(info.hbmImage, rect, image);
}

int QueryBitsPerPixel(HIMAGELIST handle) {
    IMAGEINFO info{};
    BITMAP b{};
    if (!handle || !ImageList_GetImageInfo(handle, 0, &info) || !GetObjectW(info.hbmImage, sizeof b, &b)) return 0;
    return b.bmBitsPixel;
}

void DrawShadowedImage(TcxAlphaBitmap* bitmap, TBitmap* source, int offset, TColor shadowColor, bool enlarge) {
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    TcxAlphaBitmap shadow(w + offset * 2, h + offset * 2, 0xFFFFFFFF);
    shadow.Clear();
    HDC shadowDC = shadow.Canvas()->Handle();
    cxCopyDCRect(shadowDC, source->Canvas()->Handle(), Bounds(offset, offset, source->GetWidth(), source->GetHeight()),
                 SRCCOPY, Point(0, 0));
    shadow.Canvas()->Brush()->SetColor(shadowColor);
    shadow.Canvas()->SelectObjects();
    BitBlt(shadowDC, offset, offset, shadow.GetWidth(), shadow.GetHeight(), shadowDC, 0, 0, kAndBrushAndNotSource);
    shadow.SetTransparentAlphaColor(0);
    shadow.ApplyOperation(apCorrectAlpha);

    TcxAlphaBitmap result(w + offset, h + offset, 0);
    result.Clear();
    HDC resultDC = result.Canvas()->Handle();
    cxCopyDCRect(resultDC, bitmap->Canvas()->Handle(), Rect(0, 0, w, h), SRCCOPY, Point(0, 0));
    cxCopyDCRect(resultDC, shadow.Canvas()->Handle(), result.GetBoundsRect(), SRCPAINT, Point(offset, offset));
    if (enlarge) bitmap->SetSize(w + offset, h + offset);
    bitmap->CopyBitmap(&result);
}

void DrawGlyphOrImage(HDC dc, const TRect& imageRect, const TRect& destRect, bool useGlyphTransparency,
                      TColor transparentColor, TBrush* backgroundBrush, bool smooth, TcxImageDrawMode drawMode,
                      int imageIndex, TCustomImageList* imageList, TBitmap* glyph) {
    const bool hasGlyph = HasGlyph(glyph);
    if (!hasGlyph && !HasImageAt(imageList, imageIndex)) return;
    const int dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    if (dw <= 0 || dh <= 0) return;

    // The background covers the whole scratch bitmap. What a copy from the
    // DC cannot read lies outside the DC's surface, where the result is
    // clipped when it goes back; only a DC that cannot be read at all leaves
    // the cleared pixels.
    TcxAlphaBitmap* draw = ScratchBitmap(0, dw, dh, false);
    if (backgroundBrush) {
        const TRect all = draw->GetBoundsRect();
        FillRect(draw->Canvas()->Handle(), &all, backgroundBrush->Handle());
    } else if (!cxCopyDCRect(draw->Canvas()->Handle(), dc, draw->GetBoundsRect(), SRCCOPY,
                             Point(destRect.left, destRect.top))) {
        draw->Clear();
    }
    TRect at = imageRect;
    OffsetRect(&at, -destRect.left, -destRect.top);

    const TSize size = GetGlyphOrImageSize(glyph, imageList, imageIndex);
    auto* pictures = hasGlyph ? nullptr : dynamic_cast<TcxImageList*>(imageList);

    // A picture with alpha that the list keeps, drawn as it is at its own
    // size, is blended straight from the picture cache.
    if (pictures && drawMode == dmNormal) {
        const TcxImageInfo* info = pictures->KeptPictureInfo(imageIndex);
        HDC pictureDC = nullptr;
        TRect cell{};
        if (info && info->DormantPixelsHaveAlpha() && info->Image()->Width() == at.right - at.left &&
            info->Image()->Height() == at.bottom - at.top && imageList->ImageBitsPerPixel() == 32 &&
            AtlasPicture(info, info->Image()->Width(), info->Image()->Height(), pictureDC, cell)) {
            cxAlphaBlend(draw->Canvas()->Handle(), pictureDC, at, cell, 255, smooth);
            DrawBitmapToDC(dc, draw, destRect, Point(0, 0), SRCCOPY);
            return;
        }
    }

    // 1. The image at its natural size. A stored picture is written over
    // the whole scratch bitmap, which then needs no clearing first.
    TcxAlphaBitmap* image = ScratchBitmap(1, size.cx, size.cy, !(pictures && pictures->HasStoredImage(imageIndex)));
    bool hasAlpha = false;
    if (hasGlyph) {
        image->CopyBitmap(glyph);
        hasAlpha = glyph->PixelFormat() == pf32bit && BitmapHasAlpha(glyph);
    } else {
        // A stored picture copied from the list's kept pixels comes with the
        // answer whether it has alpha; any other is read back to find out.
        bool alphaValues = false;
        const bool alphaKnown = pictures && pictures->GetImageKnowingAlpha(imageIndex, image, alphaValues);
        if (!pictures) QueryImageBitmaps(imageList->Handle(), imageIndex, nullptr, image);
        hasAlpha = imageList->ImageBitsPerPixel() == 32 && (alphaKnown ? alphaValues : image->HasAlphaValues());
    }
    if (!hasAlpha) image->MakeOpaque();

    // 2. A black-and-white mask of the transparent parts, taken out of the
    // image. An image with alpha has no transparent colour but black with
    // alpha 0, which the mask would only turn into itself: its mask is made
    // only for the shadow that needs it.
    TcxAlphaBitmap* mask = nullptr;
    if (!hasAlpha || drawMode == dmShadowed) {
        mask = ScratchBitmap(2, size.cx, size.cy, false);  // the copy below covers it
        mask->CopyBitmap(image);
        if (!hasAlpha) {
            if (!hasGlyph) {
                TcxAlphaBitmap listMask(size.cx, size.cy);
                QueryImageBitmaps(imageList->Handle(), imageIndex, &listMask, nullptr);
                listMask.ApplyOperation(apCorrectAlpha);
                mask->CopyBitmap(&listMask, kAndNotSource);
            }
            if (transparentColor != clNone) mask->AddTransparentColor(transparentColor);
            if (useGlyphTransparency && hasGlyph) mask->AddTransparentColor(glyph->TransparentColor());
        }
        mask->ApplyOperation(apMask);
        if (!hasAlpha) image->CopyBitmap(mask, kAndNotSource);
    }

    // 3. The drawing mode.
    std::uint8_t alpha = 255;
    switch (drawMode) {
        case dmNormal: break;
        case dmDisabled:
            if (hasAlpha) {
                image->ApplyOperation(apGrayWeighted);
                alpha = 151;
            } else {
                image->ApplyOperation(apDisable);
                DrawShadowedImage(image, mask, 1, clBtnHighlight, false);
            }
            break;
        case dmFaded:
            image->ApplyOperation(apGrayLuminance);
            alpha = 64;
            break;
        case dmGrayed: image->ApplyOperation(apGrayAverage); break;
        case dmLightened: image->ApplyOperation(apLighten); break;
        case dmShadowed:
            DrawShadowedImage(image, mask, 2, clBtnShadow, true);
            at.right += 2;
            at.bottom += 2;
            OffsetRect(&at, -1, -1);
            break;
    }

    // 4. Blended over the background and put on the DC.
    cxBlendBitmap(draw, image, at, alpha, smooth);
    DrawBitmapToDC(dc, draw, destRect, Point(0, 0), SRCCOPY);
}

void DrawImageInRect(TCanvas* canvas, const TRect& rect, TBitmap* glyph, TCustomImageList* imageList, int imageIndex,
                     TcxImageFitMode fitMode, TcxImageDrawMode drawMode) {
    const TSize size = GetGlyphOrImageSize(glyph, imageList, imageIndex);
    if (size.cx == 0 && size.cy == 0) return;
    const TRect r = CalculateImageRectDefault(rect, size, fitMode);
    DrawGlyphOrImage(canvas->Handle(), r, r, true, clNone, nullptr, false, drawMode, imageIndex, imageList, glyph);
}

void DrawGlyphCentered(TCanvas* canvas, const TRect& rect, TBitmap* glyph, TcxImageDrawMode drawMode, int imageIndex,
                       TCustomImageList* imageList) {
    DrawImageInRect(canvas, rect, glyph, imageList, imageIndex, fmNormal, drawMode);
}

void FreeGlyphBitmaps() {
    for (auto& bitmap : glyphScratch) bitmap.reset();
    for (TPictureAtlas& atlas : pictureAtlases) atlas = TPictureAtlas();
    queryDC.Reset();
}
