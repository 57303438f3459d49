#include "imaging/pngimage_graphic.h"

#include "imaging/dibsection.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// The pixel field of x in a row of 1-, 4- or 8-bit pixels (most
// significant bits first).
std::uint32_t FieldAt(const std::uint8_t* row, std::uint32_t x, int bits) {
    if (bits == 8) return row[x];
    std::uint32_t perByte = 8u / static_cast<std::uint32_t>(bits);
    int shift = 8 - bits - bits * static_cast<int>(x % perByte);
    return (row[x / perByte] >> shift) & ((1u << bits) - 1);
}

void SetFieldAt(std::uint8_t* row, std::uint32_t x, int bits, std::uint32_t value) {
    if (bits == 8) {
        row[x] = static_cast<std::uint8_t>(value);
        return;
    }
    std::uint32_t perByte = 8u / static_cast<std::uint32_t>(bits);
    int shift = 8 - bits - bits * static_cast<int>(x % perByte);
    std::uint32_t mask = ((1u << bits) - 1) << shift;
    std::uint8_t& b = row[x / perByte];
    b = static_cast<std::uint8_t>((b & ~mask) | ((value << shift) & mask));
}

// A grey field of 1, 4 or 8 bits as a level of 0 to 255.
std::uint8_t GreyLevel(std::uint32_t value, int bits) {
    return static_cast<std::uint8_t>(bits == 8 ? value : value * 255 / ((1u << bits) - 1));
}

// The entry of the first count entries of table nearest to colour (the
// first of equally near ones), so that the index fits the pixel field.
std::uint32_t NearestEntry(const std::vector<RgbQuad>& table, std::uint32_t count, TColor colour) {
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(table.size()));
    std::uint32_t best = 0, bestDistance = ~0u;
    for (std::uint32_t i = 0; i < count; ++i) {
        int dr = table[i].Red - ColorRed(colour), dg = table[i].Green - ColorGreen(colour),
            db = table[i].Blue - ColorBlue(colour);
        auto distance = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::uint8_t Blend(std::uint32_t source, std::uint32_t alpha, std::uint32_t dest) {
    return static_cast<std::uint8_t>((alpha * source + (255 - alpha) * dest + 255) >> 8);
}

}  // namespace

TPNGObject::TPNGObject() = default;

TPNGObject::~TPNGObject() = default;

// ---------------------------------------------------------------------------
// Size, state and palette
// ---------------------------------------------------------------------------

bool TPNGObject::GetTransparent() { return HasHeaderChunk() && TransparencyKind() != tkOpaque; }

HPALETTE TPNGObject::GetPalette() {
    if (!HasHeaderChunk()) return nullptr;
    const TChunkIHDR& header = HeaderChunk();
    if ((header.ColorType == 0 || header.ColorType == 3) && !paletteHandle_) {
        const std::vector<RgbQuad>& table = header.Pixels.ColourTable;
        std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
        auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = 256;
        for (std::size_t i = 0; i < 256; ++i) {
            RgbQuad c = i < table.size() ? table[i] : RgbQuad{};
            palette->palPalEntry[i] = PALETTEENTRY{c.Red, c.Green, c.Blue, 0};
        }
        paletteHandle_.Reset(CreatePalette(palette));
    }
    return paletteHandle_.Get();
}

void TPNGObject::SetPalette(HPALETTE value) {
    TChunkIHDR& header = HeaderChunk();
    if (header.ColorType != 0 && header.ColorType != 3) return;
    PALETTEENTRY entries[256];
    UINT count = value ? GetPaletteEntries(value, 0, 256, entries) : 0;
    std::vector<RgbQuad>& table = header.Pixels.ColourTable;
    if (table.size() < 256) table.resize(256);
    for (UINT i = 0; i < count; ++i) table[i] = RgbQuad{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    paletteHandle_.Reset();
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TPNGObject::Draw(TCanvas* canvas, const TRect& rect) {
    if (!HasHeaderChunk() || HeaderChunk().Pixels.Empty()) return;
    HDC dc = canvas->Handle();
    switch (TransparencyKind()) {
        case tkColourKey:
            DrawColourKeyed(dc, rect);
            break;
        case tkAlpha:
            DrawAlphaBlended(dc, rect);
            break;
        default:
            DrawOpaque(dc, rect);
            break;
    }
}

void TPNGObject::DrawOpaque(HDC dc, const TRect& rect) {
    const DibImage& pixels = HeaderChunk().Pixels;
    TDibInfo info = DibInfoOf(pixels);
    StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                  static_cast<int>(pixels.Width()), static_cast<int>(pixels.Height()), pixels.Bits(), info.Get(),
                  DIB_RGB_COLORS, SRCCOPY);
}

// The key colour's pixels are cut out with a monochrome mask: the
// destination is kept where the mask is set, the image (with its key pixels
// blackened) is painted over the rest.
void TPNGObject::DrawColourKeyed(HDC dc, const TRect& rect) {
    const DibImage& pixels = HeaderChunk().Pixels;
    int sourceWidth = static_cast<int>(pixels.Width()), sourceHeight = static_cast<int>(pixels.Height());
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    COLORREF key = ColorToRGB(KeyColour()) & 0xFFFFFF;

    TDibInfo info = DibInfoOf(pixels);
    TBitmapHandle image;
    {
        TWindowDC screen(nullptr);
        image.Reset(CreateDIBitmap(screen.Get(), &info.Header, CBM_INIT, pixels.Bits(), info.Get(), DIB_RGB_COLORS));
    }
    TBitmapHandle mask(CreateBitmap(width, height, 1, 1, nullptr));
    TBitmapHandle inverse(CreateBitmap(width, height, 1, 1, nullptr));
    TBitmapHandle work(CreateCompatibleBitmap(dc, width, height));
    TMemoryDC imageDC(CreateCompatibleDC(dc)), maskDC(CreateCompatibleDC(dc)), inverseDC(CreateCompatibleDC(dc)),
        workDC(CreateCompatibleDC(dc));
    if (!image || !mask || !inverse || !work || !imageDC || !maskDC || !inverseDC || !workDC)
        RaisePngError<EPNGOutMemory>();
    TSelectObject selectImage(imageDC.Get(), image.Get());
    TSelectObject selectMask(maskDC.Get(), mask.Get());
    TSelectObject selectInverse(inverseDC.Get(), inverse.Get());
    TSelectObject selectWork(workDC.Get(), work.Get());

    // mask: 1 where the image has the key colour.
    COLORREF oldBackground = SetBkColor(imageDC.Get(), key);
    StretchBlt(maskDC.Get(), 0, 0, width, height, imageDC.Get(), 0, 0, sourceWidth, sourceHeight, SRCCOPY);
    SetBkColor(imageDC.Get(), oldBackground);
    // work: the destination where the mask is set, black elsewhere.
    BitBlt(inverseDC.Get(), 0, 0, width, height, maskDC.Get(), 0, 0, NOTSRCCOPY);
    BitBlt(workDC.Get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    BitBlt(workDC.Get(), 0, 0, width, height, maskDC.Get(), 0, 0, SRCAND);
    // The image with its key pixels black, painted over the work.
    StretchBlt(imageDC.Get(), 0, 0, sourceWidth, sourceHeight, inverseDC.Get(), 0, 0, width, height, SRCAND);
    StretchBlt(workDC.Get(), 0, 0, width, height, imageDC.Get(), 0, 0, sourceWidth, sourceHeight, SRCPAINT);
    BitBlt(dc, rect.left, rect.top, width, height, workDC.Get(), 0, 0, SRCCOPY);
}

// The destination under the image is copied into a 32-bit buffer, blended
// with the image pixel by pixel and copied back.
void TPNGObject::DrawAlphaBlended(HDC dc, const TRect& rect) {
    const TChunkIHDR& header = HeaderChunk();
    const DibImage& pixels = header.Pixels;
    int width = static_cast<int>(header.Width), height = static_cast<int>(header.Height);

    TMemoryDC bufferDC(CreateCompatibleDC(nullptr));
    if (!bufferDC) RaisePngError<EPNGOutMemory>();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle buffer(CreateDIBSection(bufferDC.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!buffer || !bits) RaisePngError<EPNGOutMemory>();
    TSelectObject select(bufferDC.Get(), buffer.Get());
    BitBlt(bufferDC.Get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    GdiFlush();

    int bitCount = pixels.BitCount();
    bool greyWithAlpha = bitCount <= 8 && header.ColorType == 4;
    bool indexed = bitCount <= 8 && !greyWithAlpha;
    // Indexed images with partial transparency: the alpha of each index from
    // tRNS and its colour from PLTE; an index outside the palette fails when
    // a pixel uses it.
    const TChunktRNS* trns = indexed ? ChunkList.FindChunk<TChunktRNS>() : nullptr;
    const TChunkPLTE* plte = indexed ? ChunkList.FindChunk<TChunkPLTE>() : nullptr;
    std::uint32_t paletteEntries = plte ? plte->EntryCount : 0;

    auto* out = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.Row(static_cast<std::uint32_t>(y));
        const std::uint8_t* alphaRow = header.AlphaPlane.empty() ? nullptr : header.AlphaPlane.data() + std::size_t(y) * width;
        std::uint8_t* d = out + std::size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, d += 4) {
            std::uint32_t blue, green, red, alpha;
            if (greyWithAlpha) {
                blue = green = red = GreyLevel(FieldAt(row, static_cast<std::uint32_t>(x), bitCount), bitCount);
                alpha = alphaRow ? alphaRow[x] : 255;
            } else if (indexed) {
                std::uint32_t index = FieldAt(row, static_cast<std::uint32_t>(x), bitCount);
                if (index >= paletteEntries) RaisePngError<EPngError>(EPngErrorNoPaletteEntryText);
                const RgbQuad& c = pixels.ColourTable[index];
                blue = c.Blue;
                green = c.Green;
                red = c.Red;
                alpha = trns ? trns->AlphaValues[index] : 255;
            } else {
                const std::uint8_t* s = row + 3 * std::size_t(x);
                blue = s[0];
                green = s[1];
                red = s[2];
                alpha = alphaRow ? alphaRow[x] : 255;
            }
            d[0] = Blend(blue, alpha, d[0]);
            d[1] = Blend(green, alpha, d[1]);
            d[2] = Blend(red, alpha, d[2]);
        }
    }
    BitBlt(dc, rect.left, rect.top, width, height, bufferDC.Get(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Streams and the clipboard
// ---------------------------------------------------------------------------

void TPNGObject::LoadFromStream(TStream* stream) {
    StreamSource source(*stream);
    PngImageCore::LoadFromStream(source);
}

void TPNGObject::SaveToStream(TStream* stream) {
    StreamSink sink(*stream);
    PngImageCore::SaveToStream(sink);
}

void TPNGObject::LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) {
    TBitmap bitmap;
    bitmap.LoadFromClipboardFormat(format, data, palette);
    bitmap.FreeContext();
    AssignFromBitmapHandle(bitmap.Handle(), false, 0);
}

void TPNGObject::SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) {
    TBitmap bitmap;
    bitmap.SetSize(GetWidth(), GetHeight());
    Draw(bitmap.Canvas(), Rect(0, 0, GetWidth(), GetHeight()));
    bitmap.SaveToClipboardFormat(format, data, palette);
}

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

void TPNGObject::Assign(TPersistent* source) {
    if (auto* png = dynamic_cast<TPNGObject*>(source)) {
        if (png != this) AssignFromPng(*png);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        if (bitmap->Empty()) {
            ClearChunkList();
            return;
        }
        bool transparent = bitmap->Transparent();
        TColor colour = transparent ? ColorToRGB(bitmap->TransparentColor()) : 0;
        // The pixels are fetched from the handle, which must not be selected
        // in the bitmap's canvas meanwhile.
        bitmap->FreeContext();
        AssignFromBitmapHandle(bitmap->Handle(), transparent, colour);
        return;
    }
    TGraphic::Assign(source);
}

void TPNGObject::AssignTo(TPersistent* dest) {
    if (auto* png = dynamic_cast<TPNGObject*>(dest)) {
        png->AssignFromPng(*this);
        return;
    }
    auto* bitmap = dynamic_cast<TBitmap*>(dest);
    if (bitmap && HasHeaderChunk()) {
        HBITMAP section = CreateDibSectionOf(HeaderChunk().Pixels);
        if (!section) RaisePngError<EPNGOutMemory>();
        bitmap->SetHandle(section);
        if (TransparencyKind() == tkColourKey) {
            bitmap->SetTransparentColor(KeyColour());
            bitmap->SetTransparent(true);
        }
        return;
    }
    // Not TGraphic's drawing into a bitmap: an image without a header has
    // nothing to convert.
    TPersistent::AssignTo(dest);
}

void TPNGObject::AssignFromBitmapHandle(HBITMAP handle, bool transparent, TColor colour) {
    BITMAP description{};
    if (!handle || GetObjectW(handle, sizeof description, &description) == 0 || description.bmWidth <= 0 ||
        description.bmHeight == 0)
        throw EInvalidGraphic(SInvalidBitmap);
    int bits = description.bmBitsPixel * description.bmPlanes;

    ClearChunkList();
    auto header = std::make_unique<TChunkIHDR>(this);
    TChunkIHDR* headerChunk = header.get();
    ChunkList.AppendEntry(std::move(header));
    TChunkPLTE* palette = nullptr;
    if (bits < 16) palette = static_cast<TChunkPLTE*>(ChunkList.AppendEntry(std::make_unique<TChunkPLTE>(this)));
    TChunktRNS* trns = nullptr;
    if (transparent) trns = static_cast<TChunktRNS*>(ChunkList.AppendEntry(std::make_unique<TChunktRNS>(this)));
    ChunkList.AppendEntry(std::make_unique<TChunkIDAT>(this));
    ChunkList.AppendEntry(std::make_unique<TChunkIEND>(this));
    // No header without pixels is left behind.
    TScopeGuard clear([this] { ClearChunkList(); });
    FillHeaderFromBitmap(*headerChunk, handle, description);
    if (palette) palette->EntryCount = 1u << headerChunk->BitDepth;
    if (trns) trns->SetKeyColour(colour);
    clear.Dismiss();
}

void TPNGObject::FillHeaderFromBitmap(TChunkIHDR& header, HBITMAP handle, const BITMAP& description) {
    int bits = description.bmBitsPixel * description.bmPlanes;
    // Palette bitmaps keep their depth (the rare depths GDI does not hand
    // out as such become 8 bits); the others become 8-bit RGB.
    std::uint8_t depth = bits == 1 || bits == 4 || bits == 8 ? static_cast<std::uint8_t>(bits) : 8;
    header.Width = static_cast<std::uint32_t>(description.bmWidth);
    header.Height = static_cast<std::uint32_t>(std::abs(description.bmHeight));
    header.BitDepth = depth;
    header.ColorType = bits < 16 ? 3 : 2;
    header.CompressionMethod = 0;
    header.FilterMethod = 0;
    header.InterlaceMethod = 0;
    header.PrepareBitmap();

    DibImage& pixels = header.Pixels;
    TDibInfo info = DibInfoOf(pixels);
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc || GetDIBits(dc.Get(), handle, 0, header.Height, pixels.Bits(), info.Get(), DIB_RGB_COLORS) == 0)
        throw EInvalidGraphic(SInvalidBitmap);
    if (pixels.BitCount() <= 8) {
        for (std::size_t i = 0; i < (std::size_t(1) << pixels.BitCount()); ++i)
            pixels.ColourTable[i] = RgbQuad{info.Colors[i].rgbBlue, info.Colors[i].rgbGreen, info.Colors[i].rgbRed, 0};
    }
}

// ---------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------

TColor TPNGObject::ReadPixel(int x, int y) {
    const TChunkIHDR& header = HeaderChunk();
    const DibImage& pixels = header.Pixels;
    if (x < 0 || y < 0 || std::uint32_t(x) >= header.Width || std::uint32_t(y) >= header.Height || pixels.Empty())
        return 0;
    const std::uint8_t* row = pixels.Row(static_cast<std::uint32_t>(y));
    auto column = static_cast<std::uint32_t>(x);
    int bits = pixels.BitCount();
    switch (header.ColorType) {
        case 0: {
            // The grey ramp's level: the field scaled to 0..255 through
            // GammaMap.
            std::uint32_t value = FieldAt(row, column, bits);
            std::uint8_t grey = bits == 1 ? GammaMap[value ? 255 : 0] : GammaMap[(value * ((1u << bits) + 1)) & 0xFF];
            return MakeColor(grey, grey, grey);
        }
        case 3: {
            // The colour the pixel is drawn in (the colour table holds the
            // PLTE colours after GammaMap already).
            std::uint32_t value = FieldAt(row, column, bits);
            RgbQuad c = value < pixels.ColourTable.size() ? pixels.ColourTable[value] : RgbQuad{};
            return MakeColor(c.Red, c.Green, c.Blue);
        }
        case 4: {
            std::uint8_t grey = GreyLevel(FieldAt(row, column, bits), bits);
            return MakeColor(grey, grey, grey);
        }
        default: {
            if (bits != 24) return 0;
            const std::uint8_t* p = row + 3 * std::size_t(column);
            return MakeColor(p[2], p[1], p[0]);
        }
    }
}

std::uint32_t TPNGObject::PaletteIndexAt(int x, int y) {
    const TChunkIHDR& header = HeaderChunk();
    const DibImage& pixels = header.Pixels;
    if (header.ColorType != 3 || x < 0 || y < 0 || std::uint32_t(x) >= header.Width ||
        std::uint32_t(y) >= header.Height || pixels.Empty())
        return 0;
    return FieldAt(pixels.Row(static_cast<std::uint32_t>(y)), static_cast<std::uint32_t>(x), pixels.BitCount());
}

void TPNGObject::WritePixel(int x, int y, TColor colour) {
    TChunkIHDR& header = HeaderChunk();
    DibImage& pixels = header.Pixels;
    if (x < 0 || y < 0 || std::uint32_t(x) >= header.Width || std::uint32_t(y) >= header.Height || pixels.Empty())
        return;
    std::uint8_t* row = pixels.Row(static_cast<std::uint32_t>(y));
    auto column = static_cast<std::uint32_t>(x);
    int bits = pixels.BitCount();
    TColor rgb = ColorToRGB(colour);
    switch (header.ColorType) {
        case 0:
        case 3:
            SetFieldAt(row, column, bits, NearestEntry(pixels.ColourTable, 1u << bits, rgb));
            break;
        case 4: {
            std::uint32_t top = (1u << bits) - 1;
            SetFieldAt(row, column, bits, (ColorRed(rgb) * top + 127) / 255);
            break;
        }
        default: {
            if (bits != 24) return;
            std::uint8_t* p = row + 3 * std::size_t(column);
            p[0] = ColorBlue(rgb);
            p[1] = ColorGreen(rgb);
            p[2] = ColorRed(rgb);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

void StartPngImageUnit() { TPicture::RegisterFileFormat(SPngExtension, SPngDescription, TPNGObject::StaticClass()); }

void FinishPngImageUnit() { TPicture::UnregisterGraphicClass(TPNGObject::StaticClass()); }
