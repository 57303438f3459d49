/*
 * Makes the decoded PNG image usable as a picture: it is drawn on canvases, converted to and from
 * bitmaps, and read or changed pixel by pixel. The work starts from the header chunk, whose Pixels
 * and ColourTable hold the decoded image, and the transparency kind picks one of three drawing
 * routines. Bitmaps come in through AssignFromBitmapHandle, which builds a new chunk list and lets
 * FillHeaderFromBitmap fetch the pixels. The logical palette in paletteHandle_ is a cache of the
 * colour table, so code that changes the table has to reset it.
 */
#include "imaging/pngimage_graphic.h"

#include "imaging/dibsection.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

TPNGObject::TPNGObject() = default;

TPNGObject::~TPNGObject() = default;

// ---------------------------------------------------------------------------
// Size, state and palette
// ---------------------------------------------------------------------------

bool TPNGObject::GetTransparent() { return HasHeaderChunk() && TransparencyKind() != tkOpaque; }

// The handle is built on the first call and kept in paletteHandle_. If CreatePalette fails, the
// handle stays null and the next call tries again.
HPALETTE TPNGObject::GetPalette() {
    if (!HasHeaderChunk()) return nullptr;
    const TChunkIHDR& header = HeaderChunk();
    if ((header.ColorType == 0 || header.ColorType == 3) && !paletteHandle_) {
        const std::vector<RgbQuad>& table = header.Pixels.ColourTable;
        // LOGPALETTE already contains one PALETTEENTRY, so the buffer has room for one entry more
        // than the 256 written below.
        std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
        auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = 256;
        for (std::size_t i = 0; i < 256; ++i) {
            // Entries past the end of the colour table are filled with an empty colour, so the
            // palette has 256 entries whatever the table's size.
            RgbQuad c = i < table.size() ? table[i] : RgbQuad{};
            palette->palPalEntry[i] = PALETTEENTRY{c.Red, c.Green, c.Blue, 0};
        }
        paletteHandle_.Reset(CreatePalette(palette));
    }
    return paletteHandle_.Get();
}

// A null palette, or one whose entries cannot be read, gives a count of 0: the colours stay as
// they are, but the cached handle is still dropped.
void TPNGObject::SetPalette(HPALETTE value) {
    TChunkIHDR& header = HeaderChunk();
    if (header.ColorType != 0 && header.ColorType != 3) return;
    PALETTEENTRY entries[256];
    UINT count = value ? GetPaletteEntries(value, 0, 256, entries) : 0;
    std::vector<RgbQuad>& table = header.Pixels.ColourTable;
    // A shorter table is grown first, because the loop may write up to index 255. A palette of 16
    // entries replaces entries 0 to 15 and leaves the others.
    if (table.size() < 256) table.resize(256);
    for (UINT i = 0; i < count; ++i) table[i] = RgbQuad{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    // The cached logical palette was made from the old colours; GetPalette builds a new one when
    // next asked.
    paletteHandle_.Reset();
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TPNGObject::Draw(TCanvas* canvas, const TRect& rect) {
    // A header can exist while its pixel store is empty, so both are tested before the drawing
    // routines take pointers to the bits.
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

// The whole image is the source and rect the destination, so GDI does the scaling. DIB_RGB_COLORS
// says that the colour table in info holds colours, not indexes into the palette of dc.
void TPNGObject::DrawOpaque(HDC dc, const TRect& rect) {
    const DibImage& pixels = HeaderChunk().Pixels;
    TDibInfo info = DibInfoOf(pixels);
    StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                  static_cast<int>(pixels.Width()), static_cast<int>(pixels.Height()), pixels.Bits(), info.Get(),
                  DIB_RGB_COLORS, SRCCOPY);
}

void TPNGObject::DrawColourKeyed(HDC dc, const TRect& rect) {
    const DibImage& pixels = HeaderChunk().Pixels;
    TDibInfo info = DibInfoOf(pixels);
    // ColorToRGB turns a system colour into its actual value, and the mask keeps the three colour
    // bytes for the comparison. A false result is reported as lack of memory.
    if (!DrawDibColourKeyed(dc, rect, info, pixels.Bits(), ColorToRGB(KeyColour()) & 0xFFFFFF))
        RaisePngError<EPNGOutMemory>();
}

// The destination under the image is copied into a 32-bit buffer, blended
// with the image pixel by pixel and copied back.
void TPNGObject::DrawAlphaBlended(HDC dc, const TRect& rect) {
    const TChunkIHDR& header = HeaderChunk();
    const DibImage& pixels = header.Pixels;
    // The header's size is used, not that of rect: rect.right and rect.bottom play no part in this
    // routine.
    int width = static_cast<int>(header.Width), height = static_cast<int>(header.Height);

    TMemoryDC bufferDC(CreateCompatibleDC(nullptr));
    if (!bufferDC) RaisePngError<EPNGOutMemory>();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so its first row in memory is the top one.
    // BlendPngPixels walks the buffer in that order.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle buffer(CreateDIBSection(bufferDC.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!buffer || !bits) RaisePngError<EPNGOutMemory>();
    // Locals are destroyed in reverse order, so select goes first, then the bitmap, then the DC.
    // Keep this order of declaration: GDI does not delete a bitmap that is still selected into a
    // DC.
    TSelectObject select(bufferDC.Get(), buffer.Get());
    BitBlt(bufferDC.Get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    // GDI may batch its calls. The flush makes sure the BitBlt has reached the section before the
    // blending reads its memory directly.
    GdiFlush();

    // Indexed images with partial transparency: the alpha of each index from
    // tRNS and its colour from PLTE; an index outside the palette fails when
    // a pixel uses it.
    PngBlendSource source;
    // Raster is not a const method, but it just fills a structure with sizes and pointers, and the
    // blending reads the image through them.
    source.Raster = const_cast<TChunkIHDR&>(header).Raster();
    source.Table = pixels.ColourTable.data();
    const TChunktRNS* trns = ChunkList.FindChunk<TChunktRNS>();
    const TChunkPLTE* plte = ChunkList.FindChunk<TChunkPLTE>();
    // Without a tRNS chunk the pointer is null, which BlendPngPixels takes as alpha 255 for the
    // entries.
    source.EntryAlpha = trns ? trns->AlphaValues.data() : nullptr;
    // The limit of 256 matches the size PrepareBitmap gives the colour table. With a PLTE of 16
    // entries, a pixel of index 20 makes the blending return false; without a PLTE, the first
    // indexed pixel does.
    source.PaletteEntries = plte ? std::min<std::uint32_t>(plte->EntryCount, 256) : 0;
    // The scales of 1 map buffer pixels one to one to image pixels. On failure the exception
    // leaves before the copy back, so a half-blended buffer does not reach the canvas.
    if (!BlendPngPixels(source, static_cast<std::uint8_t*>(bits), static_cast<std::uint32_t>(width),
                        static_cast<std::uint32_t>(height), 1, 1, true))
        RaisePngError<EPngError>(EPngErrorNoPaletteEntryText);
    BitBlt(dc, rect.left, rect.top, width, height, bufferDC.Get(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Streams and the clipboard
// ---------------------------------------------------------------------------

void TPNGObject::LoadFromStream(TStream* stream) {
    StreamSource source(*stream);
    // The qualified call runs the chunk loader of PngImageCore on the wrapped stream.
    PngImageCore::LoadFromStream(source);
}

void TPNGObject::SaveToStream(TStream* stream) {
    StreamSink sink(*stream);
    PngImageCore::SaveToStream(sink);
}

void TPNGObject::LoadFromClipboardFormat(std::uint16_t format, HANDLE data, HPALETTE palette) {
    TBitmap bitmap;
    bitmap.LoadFromClipboardFormat(format, data, palette);
    // GetDIBits, which fetches the pixels later, needs a bitmap that is not selected into a DC.
    bitmap.FreeContext();
    AssignFromBitmapHandle(bitmap.Handle(), false, 0);
}

void TPNGObject::SaveToClipboardFormat(std::uint16_t& format, HANDLE& data, HPALETTE& palette) {
    TBitmap bitmap;
    bitmap.SetSize(GetWidth(), GetHeight());
    // The image goes through the normal drawing path, so key-coloured or translucent pixels show
    // what the new bitmap held before.
    Draw(bitmap.Canvas(), Rect(0, 0, GetWidth(), GetHeight()));
    bitmap.SaveToClipboardFormat(format, data, palette);
}

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

void TPNGObject::Assign(TPersistent* source) {
    // The casts try the more specific conversions first. A null source fails both of them and ends
    // in TGraphic::Assign.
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
        // The colour is resolved to a plain RGB value here, as SetKeyColour gets it unchanged.
        // Without transparency the 0 is not used.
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
        TBitmapHandle section = CreateDibSectionOf(HeaderChunk().Pixels);
        if (!section) RaisePngError<EPNGOutMemory>();
        // Release gives up the handle, so that the local holder does not delete the section the
        // bitmap now uses.
        bitmap->SetHandle(section.Release());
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

// The handle is checked before the chunk list is cleared, so a bad handle raises and leaves the
// current image as it was. After that point a failure to fetch the pixels leaves the image empty.
void TPNGObject::AssignFromBitmapHandle(HBITMAP handle, bool transparent, TColor colour) {
    BITMAP description{};
    if (!handle || GetObjectW(handle, sizeof description, &description) == 0 || description.bmWidth <= 0 ||
        description.bmHeight == 0)
        throw EInvalidGraphic(SInvalidBitmap);
    // Old planar bitmaps spread a pixel over planes: 4 planes of 1 bit count as 4 bits per pixel.
    int bits = description.bmBitsPixel * description.bmPlanes;

    ClearChunkList();
    auto header = std::make_unique<TChunkIHDR>(this);
    // The list takes over ownership in the next line, so a plain pointer is kept for filling the
    // header later.
    TChunkIHDR* headerChunk = header.get();
    ChunkList.AppendEntry(std::move(header));
    TChunkPLTE* palette = nullptr;
    // PNG wants PLTE before tRNS and both before IDAT, so the order of these calls is the order in
    // the file. The limit of 16 bits must agree with the one that picks the colour type in
    // FillHeaderFromBitmap.
    if (bits < 16) palette = static_cast<TChunkPLTE*>(ChunkList.AppendEntry(std::make_unique<TChunkPLTE>(this)));
    TChunktRNS* trns = nullptr;
    if (transparent) trns = static_cast<TChunktRNS*>(ChunkList.AppendEntry(std::make_unique<TChunktRNS>(this)));
    ChunkList.AppendEntry(std::make_unique<TChunkIDAT>(this));
    ChunkList.AppendEntry(std::make_unique<TChunkIEND>(this));
    // No header without pixels is left behind.
    TScopeGuard clear([this] { ClearChunkList(); });
    FillHeaderFromBitmap(*headerChunk, handle, description);
    // BitDepth is known only after FillHeaderFromBitmap. A depth of 4 gives 1 << 4 = 16 entries, a
    // depth of 8 gives 256.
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
    // The height in the description may be negative; the sign is dropped, since the header stores
    // an unsigned size.
    header.Height = static_cast<std::uint32_t>(std::abs(description.bmHeight));
    header.BitDepth = depth;
    // A 2-bit bitmap thus becomes an 8-bit indexed image (type 3), and a 16-bit one an 8-bit RGB
    // image (type 2).
    header.ColorType = bits < 16 ? 3 : 2;
    header.CompressionMethod = 0;
    header.FilterMethod = 0;
    // Saving takes the interlacing from the owner's Interlacing, not from this field, so the
    // setting of the image survives the assignment.
    header.InterlaceMethod = 0;
    // The fields above must be set first: PrepareBitmap sizes the pixel store from them and gives
    // the colour table the 256 entries that the loop below writes into.
    header.PrepareBitmap();

    DibImage& pixels = header.Pixels;
    TDibInfo info = DibInfoOf(pixels);
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    // GetDIBits converts from the bitmap's own format to the one described in info, and for 8 bits
    // or fewer also fills in the colours there. It returns 0 on failure.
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
    // The bounds are checked in PngReadPixel, so x and y are passed on as they come.
    TChunkIHDR& header = HeaderChunk();
    const std::vector<RgbQuad>& table = header.Pixels.ColourTable;
    return PngReadPixel(header.Raster(), table.data(), table.size(), GammaMap, x, y);
}

std::uint32_t TPNGObject::PaletteIndexAt(int x, int y) {
    const TChunkIHDR& header = HeaderChunk();
    const DibImage& pixels = header.Pixels;
    // PngPixelField does no checking of its own, so the tests come first. The negative values are
    // ruled out before the casts, which would turn them into large numbers.
    if (header.ColorType != 3 || x < 0 || y < 0 || std::uint32_t(x) >= header.Width ||
        std::uint32_t(y) >= header.Height || pixels.Empty())
        return 0;
    // The field width is the stored BitCount, not the header's BitDepth: 2-bit images are kept
    // with 4 bits per pixel.
    return PngPixelField(pixels.Row(static_cast<std::uint32_t>(y)), static_cast<std::uint32_t>(x), pixels.BitCount());
}

void TPNGObject::WritePixel(int x, int y, TColor colour) {
    TChunkIHDR& header = HeaderChunk();
    const std::vector<RgbQuad>& table = header.Pixels.ColourTable;
    // For grey and indexed images this stores an index and leaves the colour table alone, so the
    // cached palette stays valid.
    PngWritePixel(header.Raster(), table.data(), table.size(), x, y, ColorToRGB(colour));
}

// ---------------------------------------------------------------------------
// Unit start and end
// ---------------------------------------------------------------------------

void StartPngImageUnit() { TPicture::RegisterFileFormat(SPngExtension, SPngDescription, TPNGObject::StaticClass()); }

void FinishPngImageUnit() { TPicture::UnregisterGraphicClass(TPNGObject::StaticClass()); }
