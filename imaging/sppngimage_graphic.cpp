/*
 * Gives a PNG image its Windows side: the header's pixels live in a DIB section that GDI and the
 * chunk code both reach. The core asks MakeBitmap for that section, and the hooks after it keep
 * three copies of the colours in step: the header's table, the section's colour table and the
 * logical palette. drawSurface_ borrows the section's device context, so it is detached before the
 * pixels are replaced or the chunks cleared, and attached again in BitmapChanged. Draw picks one
 * of three painters by transparency kind, and the Assign methods convert to and from bitmaps.
 */
#include "imaging/sppngimage_graphic.h"

#include "imaging/dibsection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A header's pixels: a DIB section selected into a memory device context
// of its own, with the header's logical palette selected and realized there.
class DibSectionBitmap : public SpPngBitmap {
public:
    // Puts back the context's original objects first, because GDI does not delete a bitmap or
    // palette that is still selected. The members then release their handles. After a failed Make
    // both old handles are null and nothing is restored.
    ~DibSectionBitmap() override {
        if (oldPalette_) SelectPalette(dc_.Get(), oldPalette_, FALSE);
        if (oldBitmap_) SelectObject(dc_.Get(), oldBitmap_);
    }

    // nullptr when GDI cannot make the section or the context.
    static std::unique_ptr<DibSectionBitmap> Make(TspPngLayerIHDR& header) {
        auto made = std::unique_ptr<DibSectionBitmap>(new DibSectionBitmap);
        made->dc_.Reset(CreateCompatibleDC(nullptr));
        if (!made->dc_) return nullptr;
        TDibInfo info = DibInfoFor(header.Width, header.Height, header.BitCount, header.ColourTable.data(),
                                   header.ColourTableCount());
        // GDI allocates the pixel memory and returns its address here. The memory belongs to the
        // section, so bits_ is valid only as long as bitmap_ lives.
        void* bits = nullptr;
        made->bitmap_.Reset(CreateDIBSection(made->dc_.Get(), info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!made->bitmap_ || !bits) return nullptr;
        made->bits_ = static_cast<std::uint8_t*>(bits);
        made->oldBitmap_ = SelectObject(made->dc_.Get(), made->bitmap_.Get());
        return made;
    }

    std::uint8_t* Bits() override {
        // What GDI drew on the context must be in the bits before they are
        // read.
        GdiFlush();
        return bits_;
    }
    HDC DC() const { return dc_.Get(); }
    HPALETTE Palette() const { return palette_.Get(); }

    // Selects and realizes palette (owned from now on) in place of the
    // current one, which is deleted.
    void SetPalette(HPALETTE palette) {
        if (palette == palette_.Get()) return;
        HPALETTE previous = SelectPalette(dc_.Get(), palette, FALSE);
        // Only the first call stores the previous palette, which is the context's own. Later calls
        // get back a palette this object set, and that one is deleted by Reset below, once it is
        // no longer selected.
        if (!oldPalette_) oldPalette_ = previous;
        RealizePalette(dc_.Get());
        palette_.Reset(palette);
    }

    // The section's colour table and the palette take count entries.
    void SetColours(const RgbQuad* table, std::uint32_t count) {
        std::vector<RGBQUAD> colours(count);
        for (std::uint32_t i = 0; i < count; ++i)
            colours[i] = RGBQUAD{table[i].Blue, table[i].Green, table[i].Red, 0};
        if (count > 0) SetDIBColorTable(dc_.Get(), 0, count, colours.data());
        if (palette_ && count > 0) {
            std::vector<PALETTEENTRY> entries(count);
            for (std::uint32_t i = 0; i < count; ++i)
                entries[i] = PALETTEENTRY{table[i].Red, table[i].Green, table[i].Blue, 0};
            ResizePalette(palette_.Get(), count);
            SetPaletteEntries(palette_.Get(), 0, count, entries.data());
            RealizePalette(dc_.Get());
        }
    }

private:
    DibSectionBitmap() = default;

    // Members are destroyed in reverse order: palette, bitmap, then the context they were selected
    // in.
    TMemoryDC dc_;
    TBitmapHandle bitmap_;
    TPaletteHandle palette_;
    HGDIOBJ oldBitmap_ = nullptr;
    HPALETTE oldPalette_ = nullptr;
    std::uint8_t* bits_ = nullptr;
};

// The downcast relies on MakeBitmap, which creates header bitmaps as DibSectionBitmap. Returns
// null for a missing header or one without pixels, and callers use that as their test for "nothing
// to work on".
DibSectionBitmap* SectionOf(const TspPngLayerIHDR* header) {
    return header && header->Bitmap ? static_cast<DibSectionBitmap*>(header->Bitmap.get()) : nullptr;
}

// A logical palette of count entries.
HPALETTE MakePalette(const RgbQuad* entries, std::uint32_t count) {
    // A count of 0 becomes 1, so entries must point to at least one readable colour even then.
    // More than 256 are cut off.
    count = std::clamp<std::uint32_t>(count, 1, 256);
    // LOGPALETTE already contains one entry, so the buffer has room for one more than needed.
    std::vector<std::uint8_t> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
    auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    for (std::uint32_t i = 0; i < count; ++i)
        palette->palPalEntry[i] = PALETTEENTRY{entries[i].Red, entries[i].Green, entries[i].Blue, 0};
    // The caller owns the returned handle, which is null if GDI fails. Here it is passed on to
    // SetPalette or ApplyPalette, which take it over.
    return CreatePalette(palette);
}

// Describes the section's pixels in the same terms Make used to create it, so the layout matches
// when GDI reads or fills the bits.
TDibInfo InfoOf(const TspPngLayerIHDR& header) {
    return DibInfoFor(header.Width, header.Height, header.BitCount, header.ColourTable.data(),
                      header.ColourTableCount());
}

}  // namespace

// The canvas starts without a handle and gets one when BitmapChanged runs for this image's header.
TspPngImage::TspPngImage() : drawSurface_(std::make_unique<TCanvas>()) {}

TspPngImage::~TspPngImage() {
    drawSurface_->SetHandle(nullptr);
    ClearChunkList();
}

// The canvas must let go of the header's context before the chunks are destroyed, or it would keep
// a dead handle.
void TspPngImage::ClearChunkList() {
    drawSurface_->SetHandle(nullptr);
    SpPngImageCore::ClearChunkList();
}

// ---------------------------------------------------------------------------
// Size, palette, device context
// ---------------------------------------------------------------------------

void TspPngImage::SetWidth(int value) { ChangeSize(value, GetHeight()); }

void TspPngImage::SetHeight(int value) { ChangeSize(GetWidth(), value); }

// The context stays owned by the section; it is null while the header has no pixels.
HDC TspPngImage::HeaderDC() const {
    DibSectionBitmap* section = SectionOf(HeaderChunk());
    return section ? section->DC() : nullptr;
}

// Returns a borrowed handle that the section still owns, so the caller must not delete it.
HPALETTE TspPngImage::GetPalette() {
    DibSectionBitmap* section = SectionOf(HeaderChunk());
    return section ? section->Palette() : nullptr;
}

void TspPngImage::SetPalette(HPALETTE value) { ApplyPalette(value, true); }

// Takes ownership of palette in every case: it goes to the section, or is deleted at once when the
// image has no section or is not indexed. With copyEntries the palette's colours also become the
// image's colour table; pass false when the table already holds them. A null palette leaves
// everything as it is.
void TspPngImage::ApplyPalette(HPALETTE palette, bool copyEntries) {
    TspPngLayerIHDR* header = HeaderChunk();
    DibSectionBitmap* section = SectionOf(header);
    if (!section || !header->Indexed) {
        if (palette) DeleteObject(palette);
        return;
    }
    if (copyEntries && palette) {
        PALETTEENTRY entries[256];
        const UINT count = GetPaletteEntries(palette, 0, 256, entries);
        RgbQuad table[256];
        for (UINT i = 0; i < count; ++i) table[i] = RgbQuad{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
        SetColourTable(table, count);
    }
    if (palette) section->SetPalette(palette);
}

std::unique_ptr<SpPngBitmap> TspPngImage::MakeBitmap(TspPngLayerIHDR& header) {
    return DibSectionBitmap::Make(header);
}

// Gives a new indexed section its starting palette, then reads the entries back from GDI into the
// header's table, so that table, section and palette agree. If no palette can be made, the table
// stays as it was.
void TspPngImage::BitmapPrepared(TspPngLayerIHDR& header) {
    SpPngImageCore::BitmapPrepared(header);
    DibSectionBitmap* section = SectionOf(&header);
    if (!section || !header.Indexed) return;
    // Indexed images start with the system's halftone palette, grey ones
    // with their grey ramp, each cut to the entries the pixels can use.
    const std::uint32_t entries = 1u << header.BitCount;
    HPALETTE palette = nullptr;
    if (header.ColorType == 3) {
        palette = CreateHalftonePalette(section->DC());
        // The halftone palette is cut to what the pixels can index, for example to 16 entries at 4
        // bits (1 << 4).
        if (palette) ResizePalette(palette, entries);
    } else {
        palette = MakePalette(header.ColourTable.data(), header.ColourTableCount());
    }
    if (!palette) return;
    section->SetPalette(palette);
    PALETTEENTRY colours[256];
    const UINT count = GetPaletteEntries(palette, 0, std::min<UINT>(entries, 256), colours);
    for (UINT i = 0; i < count; ++i)
        header.ColourTable[i] = RgbQuad{colours[i].peBlue, colours[i].peGreen, colours[i].peRed, 0};
    header.ColourTableSize = count;
    section->SetColours(header.ColourTable.data(), count);
}

// Colours read from a file take the same route as a palette set by a caller: SetPalette copies
// them into the colour table and hands the palette to the section. Without an indexed section, or
// with no entries, the core handles them alone.
void TspPngImage::PaletteRead(const RgbQuad* entries, std::uint32_t count) {
    TspPngLayerIHDR* header = HeaderChunk();
    if (!SectionOf(header) || !header->Indexed || count == 0) {
        SpPngImageCore::PaletteRead(entries, count);
        return;
    }
    SetPalette(MakePalette(entries, count));
}

void TspPngImage::ColourTableChanged(TspPngLayerIHDR& header) {
    if (DibSectionBitmap* section = SectionOf(&header)) {
        const std::uint32_t count = header.ColourTableCount();
        // An indexed section without a palette gets one made from the table. An existing palette
        // is kept, and SetColours resizes and refills it.
        if (header.Indexed && !section->Palette() && count > 0)
            section->SetPalette(MakePalette(header.ColourTable.data(), count));
        section->SetColours(header.ColourTable.data(), count);
    }
}

// Runs before the header's pixels are replaced. Headers other than this image's own are ignored,
// since the canvas is not attached to their context.
void TspPngImage::BitmapChanging(TspPngLayerIHDR& header) {
    if (&header == HeaderChunk()) drawSurface_->SetHandle(nullptr);
}

void TspPngImage::BitmapChanged(TspPngLayerIHDR& header) {
    DibSectionBitmap* section = SectionOf(&header);
    // Pixels made anew for another size keep the colours and palette.
    if (section && header.Indexed && !section->Palette()) ColourTableChanged(header);
    if (&header == HeaderChunk()) drawSurface_->SetHandle(section ? section->DC() : nullptr);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TspPngImage::Draw(TCanvas* canvas, const TRect& rect) {
    if (GetEmpty()) return;
    // A header that holds no pixels (its read failed) draws nothing.
    if (!SectionOf(HeaderChunk())) return;
    HDC dc = canvas->Handle();
    // The painters for opaque and colour-keyed images use the header and its bitmap unchecked, so
    // the two tests above must stay in front of them.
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

void TspPngImage::DrawOpaque(HDC dc, const TRect& rect) {
    TspPngLayerIHDR& header = *HeaderChunk();
    TDibInfo info = InfoOf(header);
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining them, so no
    // pixel gets a mixed colour.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                  static_cast<int>(header.Width), static_cast<int>(header.Height), header.Bitmap->Bits(), info.Get(),
                  DIB_RGB_COLORS, SRCCOPY);
}

void TspPngImage::DrawColourKeyed(HDC dc, const TRect& rect) {
    TspPngLayerIHDR& header = *HeaderChunk();
    TDibInfo info = InfoOf(header);
    // The mask keeps the three colour bytes and clears the top byte of the colour value.
    DrawDibColourKeyed(dc, rect, info, header.Bitmap->Bits(), ColorToRGB(KeyColour()) & 0xFFFFFF);
}

// GDI does not do the blending: the target's current pixels are copied into a 32-bit buffer, the
// PNG is blended over them in memory, and the result is copied back. If the buffer cannot be made,
// the target stays untouched.
void TspPngImage::DrawAlphaBlended(HDC dc, const TRect& rect) {
    TspPngLayerIHDR* header = HeaderChunk();
    if (!SectionOf(header) || header->Width == 0 || header->Height == 0) return;
    TRect r = rect;
    // A rectangle given back to front is turned round, so the width and height below are positive.
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width == 0 || height == 0) return;
    long double scaleX = 1, scaleY = 1;
    if (std::uint32_t(width) != header->Width || std::uint32_t(height) != header->Height) {
        // Target size over image size: a 100-pixel-wide image drawn 250 wide gives 2.5. At the
        // original size both factors stay 1.
        scaleX = static_cast<long double>(width) / header->Width;
        scaleY = static_cast<long double>(height) / header->Height;
    }

    TMemoryDC bufferDC(CreateCompatibleDC(nullptr));
    if (!bufferDC) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down in memory.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmapHandle buffer(CreateDIBSection(bufferDC.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!buffer || !bits) return;
    // Declared after the buffer and its context, so it is destroyed before either of them.
    TSelectObject select(bufferDC.Get(), buffer.Get());
    BitBlt(bufferDC.Get(), 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
    // GDI may batch the copy; it has to be finished before the blend reads the buffer directly.
    GdiFlush();

    PngBlendSource source;
    source.Raster = header->Raster();
    source.Table = header->ColourTable.data();
    const auto* trns = ChunkList.FindChunk<TspPngLayertRNS>();
    const auto* plte = ChunkList.FindChunk<TspPngLayerPLTE>();
    // Without a tRNS chunk there are no per-entry alphas, and without a PLTE chunk the entry count
    // is 0. The pointers are borrowed from the chunks for the length of this call.
    source.EntryAlpha = trns ? trns->AlphaValues.data() : nullptr;
    source.PaletteEntries = plte ? std::min<std::uint32_t>(plte->EntryCount, 256) : 0;
    BlendPngPixels(source, static_cast<std::uint8_t*>(bits), static_cast<std::uint32_t>(width),
                   static_cast<std::uint32_t>(height), scaleX, scaleY, false);
    BitBlt(dc, r.left, r.top, width, height, bufferDC.Get(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Streams and the clipboard
// ---------------------------------------------------------------------------

void TspPngImage::LoadFromStream(TStream* stream) {
    // The adapter lets the core read from a TStream; it exists only during this call, and the
    // stream remains the caller's.
    StreamSource source(*stream);
    SpPngImageCore::LoadFromStream(source);
}

void TspPngImage::SaveToStream(TStream* stream) {
    StreamSink sink(*stream);
    SpPngImageCore::SaveToStream(sink);
}

// Clipboard transfer is not supported: both methods throw without looking at their arguments.
void TspPngImage::LoadFromClipboardFormat(std::uint16_t, HANDLE, HPALETTE) { throw EAbstractError(); }

void TspPngImage::SaveToClipboardFormat(std::uint16_t&, HANDLE&, HPALETTE&) { throw EAbstractError(); }

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

void TspPngImage::Assign(TPersistent* source) {
    // A null source or an empty bitmap clears the image, and assigning an image to itself does
    // nothing. Types other than PNG and bitmap go to TGraphic.
    if (source == nullptr) {
        ClearChunkList();
        return;
    }
    if (auto* png = dynamic_cast<TspPngImage*>(source)) {
        if (png != this) AssignFromPng(*png);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        if (bitmap->Empty()) {
            ClearChunkList();
            return;
        }
        const bool transparent = bitmap->Transparent();
        const TColor colour = transparent ? ColorToRGB(bitmap->TransparentColor()) : 0;
        // The pixels are fetched from the handle, which must not be selected
        // in the bitmap's canvas meanwhile.
        bitmap->FreeContext();
        AssignFromBitmapHandle(bitmap->Handle(), transparent, colour);
        return;
    }
    TGraphic::Assign(source);
}

void TspPngImage::AssignTo(TPersistent* dest) {
    if (auto* png = dynamic_cast<TspPngImage*>(dest)) {
        png->AssignFromPng(*this);
        return;
    }
    auto* bitmap = dynamic_cast<TBitmap*>(dest);
    if (bitmap && HasHeaderChunk()) {
        // The format is worked out before the bitmap is touched, so an exception from
        // PixelFormatForBitmap leaves it unchanged.
        bitmap->SetPixelFormat(PixelFormatForBitmap());
        bitmap->SetSize(GetWidth(), GetHeight());
        Draw(bitmap->Canvas(), Rect(0, 0, GetWidth(), GetHeight()));
        // A colour key survives as the bitmap's transparent colour. Alpha does not: Draw has
        // already blended it into the bitmap's own pixels.
        if (TransparencyKind() == tkColourKey) {
            bitmap->SetTransparentColor(KeyColour());
            bitmap->SetTransparent(true);
        }
        return;
    }
    TPersistent::AssignTo(dest);
}

// Picks the bitmap format for AssignTo. Depth 2 widens to 4 bits, 8-bit or 16-bit grey and RGB
// become 24-bit, and 8-bit palette images stay at 8. Colour types 4 and 6 have no case of their
// own, so they throw unless the transparency kind is tkAlpha. A missing header throws too.
TPixelFormat TspPngImage::PixelFormatForBitmap() {
    if (TransparencyKind() == tkAlpha) return pf24bit;
    if (TspPngLayerIHDR* header = HeaderChunk()) {
        switch (header->BitDepth) {
            case 1: return pf1bit;
            case 2:
            case 4: return pf4bit;
            case 8:
            case 16:
                if (header->ColorType == 0 || header->ColorType == 2) return pf24bit;
                if (header->ColorType == 3) return pf8bit;
                break;
            default:
                break;
        }
    }
    throw Exception(L"");
}

// Builds a complete chunk list around a GDI bitmap's pixels. An unusable handle returns early and
// keeps the current image; a failure after ClearChunkList leaves the image empty.
void TspPngImage::AssignFromBitmapHandle(HBITMAP handle, bool transparent, TColor colour) {
    BITMAP description{};
    if (!handle || GetObjectW(handle, sizeof description, &description) == 0 || description.bmWidth <= 0 ||
        description.bmHeight == 0)
        return;
    const int bits = description.bmBitsPixel * description.bmPlanes;

    ClearChunkList();
    // Chunks are appended in the order PNG requires: IHDR, PLTE, tRNS, IDAT, IEND. The list owns
    // them, so these raw pointers are valid only until it is cleared.
    auto* header = static_cast<TspPngLayerIHDR*>(ChunkList.AppendEntry(std::make_unique<TspPngLayerIHDR>(this)));
    TspPngLayerPLTE* palette = nullptr;
    if (bits < 16)
        palette = static_cast<TspPngLayerPLTE*>(ChunkList.AppendEntry(std::make_unique<TspPngLayerPLTE>(this)));
    TspPngLayertRNS* trns = nullptr;
    if (transparent)
        trns = static_cast<TspPngLayertRNS*>(ChunkList.AppendEntry(std::make_unique<TspPngLayertRNS>(this)));
    ChunkList.AppendEntry(std::make_unique<TspPngLayerIDAT>(this));
    ChunkList.AppendEntry(std::make_unique<TspPngLayerIEND>(this));

    // Palette bitmaps keep their depth (the rare depths GDI does not hand
    // out as such become 8 bits); the others become 8-bit RGB.
    header->Width = static_cast<std::uint32_t>(description.bmWidth);
    header->Height = static_cast<std::uint32_t>(std::abs(description.bmHeight));
    // A 4-bit bitmap keeps depth 4 with colour type 3; a 24-bit one gets depth 8, counted per
    // channel, with colour type 2.
    header->BitDepth = bits == 1 || bits == 4 || bits == 8 ? static_cast<std::uint8_t>(bits) : 8;
    header->ColorType = bits < 16 ? 3 : 2;
    header->CompressionMethod = header->FilterMethod = header->InterlaceMethod = 0;
    TDibInfo info;
    bool fetched = false;
    // Size, depth and colour type must be set by now, as the section is created from the header.
    if (header->PrepareBitmap()) {
        info = InfoOf(*header);
        TMemoryDC dc(CreateCompatibleDC(nullptr));
        // GetDIBits converts the pixels to the layout in info and, for palette depths, also writes
        // the bitmap's colours into info, where the loop below picks them up.
        fetched = dc && GetDIBits(dc.Get(), handle, 0, header->Height, header->Bitmap->Bits(), info.Get(),
                                  DIB_RGB_COLORS) != 0;
    }
    if (!fetched) {
        ClearChunkList();
        return;
    }
    if (header->BitCount <= 8) {
        const std::uint32_t entries = 1u << header->BitCount;
        RgbQuad table[256];
        for (std::uint32_t i = 0; i < entries; ++i)
            table[i] = RgbQuad{info.Colors[i].rgbBlue, info.Colors[i].rgbGreen, info.Colors[i].rgbRed, 0};
        SetColourTable(table, entries);
        // The table was set just above, so the entries need not be copied again; ApplyPalette
        // takes over the new palette.
        ApplyPalette(MakePalette(table, entries), false);
    }
    // The entry count follows from the depth, so a 4-bit image has 16 entries even if its pixels
    // use fewer.
    if (palette) palette->EntryCount = 1u << header->BitDepth;
    if (trns) trns->SetKeyColour(colour);
}
