// The skin library's PNG image core: layer classes and their registry, the
// layer list, the silent load, save, and the image's queries and changes.
// Image data is decoded and encoded by the routines pngimage_idat.cpp
// shares with the PNG image object.
#include "imaging/sppngimage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The eight bytes every PNG stream starts with. SaveToStream writes them first, and LoadFromStream
// leaves the image empty when the stream does not open with exactly these.
const std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};


// One instance per layer class. Its address sits in the class record, so a layer can be made from
// a TspPngLayerClass at run time, by the registry lookup, by AddChunkOfClass and by AssignFromPng.
// The owner pointer is only handed on; the returned pointer owns the layer, not the image.
template <class T>
std::unique_ptr<TspPngLayer> Construct(SpPngImageCore* owner) {
    return std::make_unique<T>(owner);
}

// The registry; nullptr outside the unit's start and end.
std::vector<const TspPngLayerClass*>* registry = nullptr;

// Pixels on the heap.
class HeapBitmap : public SpPngBitmap {
public:
    explicit HeapBitmap(std::vector<std::uint8_t> bits) : bits_(std::move(bits)) {}
    std::uint8_t* Bits() override { return bits_.data(); }

private:
    // Not resized after construction, so the address Bits() returns holds for the life of the
    // bitmap. Raster() and RowAddress() hand that address out.
    std::vector<std::uint8_t> bits_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Classes and registry
// ---------------------------------------------------------------------------

const TspPngLayerClass TspPngLayer::Class{"TspPngLayer", nullptr, &Construct<TspPngLayer>};
// The part of the name after "TspPngLayer" is the chunk's type code, which TypeName() cuts out.
// Renaming a class here changes which chunks it is matched with.
const TspPngLayerClass TspPngLayerIEND::Class{"TspPngLayerIEND", &TspPngLayer::Class, &Construct<TspPngLayerIEND>};
const TspPngLayerClass TspPngLayerIHDR::Class{"TspPngLayerIHDR", &TspPngLayer::Class, &Construct<TspPngLayerIHDR>};
const TspPngLayerClass TspPngLayerPLTE::Class{"TspPngLayerPLTE", &TspPngLayer::Class, &Construct<TspPngLayerPLTE>};
const TspPngLayerClass TspPngLayergAMA::Class{"TspPngLayergAMA", &TspPngLayer::Class, &Construct<TspPngLayergAMA>};
const TspPngLayerClass TspPngLayertRNS::Class{"TspPngLayertRNS", &TspPngLayer::Class, &Construct<TspPngLayertRNS>};
const TspPngLayerClass TspPngLayerIDAT::Class{"TspPngLayerIDAT", &TspPngLayer::Class, &Construct<TspPngLayerIDAT>};
const TspPngLayerClass TspPngLayertIME::Class{"TspPngLayertIME", &TspPngLayer::Class, &Construct<TspPngLayertIME>};
const TspPngLayerClass TspPngLayertEXt::Class{"TspPngLayertEXt", &TspPngLayer::Class, &Construct<TspPngLayertEXt>};
// The parent is the tEXt class, so a search for TspPngLayertEXt by InheritsFrom also finds
// compressed text layers.
const TspPngLayerClass TspPngLayerzTXt::Class{"TspPngLayerzTXt", &TspPngLayertEXt::Class,
                                              &Construct<TspPngLayerzTXt>};
const TspPngLayerClass TspPngLayerpHYs::Class{"TspPngLayerpHYs", &TspPngLayer::Class, &Construct<TspPngLayerpHYs>};

// Drops the 11 characters of "TspPngLayer": "TspPngLayerIHDR" gives "IHDR". The base class has
// nothing left and gives an empty string, so it matches no four-letter type code.
std::string TspPngLayerClass::TypeName() const {
    std::string name = Name;
    return name.size() > 11 ? name.substr(11) : std::string();
}

// Walks up the Parent links and compares addresses, so a class inherits from itself as well. This
// relies on there being a single record for each class.
bool TspPngLayerClass::InheritsFrom(const TspPngLayerClass& other) const {
    for (const TspPngLayerClass* c = this; c != nullptr; c = c->Parent)
        if (c == &other) return true;
    return false;
}

// Must run before a load. Without the registry CreateLayerForType makes plain layers only, so even
// the IHDR chunk is not recognised as a header and the image has no size. Calling it again
// replaces the old list instead of leaking it.
void StartSpPngImageUnit() {
    delete registry;
    registry = new std::vector<const TspPngLayerClass*>{
        &TspPngLayerIEND::Class, &TspPngLayerIHDR::Class, &TspPngLayerIDAT::Class, &TspPngLayerPLTE::Class,
        &TspPngLayergAMA::Class, &TspPngLayertRNS::Class, &TspPngLayerpHYs::Class, &TspPngLayertIME::Class,
        &TspPngLayertEXt::Class, &TspPngLayerzTXt::Class,
    };
}

void FinishSpPngImageUnit() {
    delete registry;
    // The null pointer makes a second call harmless and lets CreateLayerForType notice that there
    // is no registry.
    registry = nullptr;
}

// Falls back to the base class for a type code no registered class has. Such a layer keeps its
// bytes in Data and writes them back unchanged, so unknown chunks survive a load and save.
std::unique_ptr<TspPngLayer> CreateLayerForType(SpPngImageCore* owner, const std::string& typeCode) {
    const TspPngLayerClass* found = &TspPngLayer::Class;
    if (registry) {
        for (const TspPngLayerClass* cls : *registry) {
            if (cls->TypeName() == typeCode) {
                found = cls;
                break;
            }
        }
    }
    std::unique_ptr<TspPngLayer> layer = found->Construct(owner);
    // Needed for the fallback, whose constructor finds no type code in its class name. It has to
    // be set before reading, since the CRC check includes TypeCode.
    layer->TypeCode = typeCode;
    return layer;
}

// Fills one grey entry for each value a pixel of bitCount bits can have and returns how many were
// written: 4 bits give 16 entries, 8 bits give 256. The caller's array must have room for them. A
// bit count outside 1 to 8 writes nothing and returns 0.
std::uint32_t SpPngGreyRamp(const std::array<std::uint8_t, 256>& gamma, int bitCount, RgbQuad* entries) {
    if (bitCount < 1 || bitCount > 8) return 0;
    const std::uint32_t n = 1u << bitCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t level = PngGreyRampLevel(gamma, i, n);
        entries[i] = RgbQuad{level, level, level, 0};
    }
    return n;
}

// ---------------------------------------------------------------------------
// TspPngLayer
// ---------------------------------------------------------------------------

TspPngLayer::TspPngLayer(SpPngImageCore* owner, const TspPngLayerClass& cls) : owner_(owner) {
    std::string name = cls.TypeName();
    // Only a full four-letter code is taken; a plain layer keeps an empty TypeCode until
    // CreateLayerForType or CopyFrom sets it.
    if (name.size() == 4) TypeCode = name;
}

TspPngLayer::~TspPngLayer() = default;

void TspPngLayer::CopyFrom(const TspPngLayer& source) {
    TypeCode = source.TypeCode;
    Data = source.Data;
}

// Reads the data and the four CRC bytes after it, and returns false on a short read or a wrong
// CRC. The CRC runs over the type code and the data, not the length. The payload is sized before
// anything is read, so the caller should first compare size with what the stream still holds, as
// LoadFromStream does.
bool TspPngLayer::ReadDataAndCheckCrc(ByteSource& stream, std::uint32_t size) {
    ResizePayload(size);
    if (size > 0 && stream.Read(Data.data(), size) != size) return false;
    std::uint8_t crc[4];
    if (stream.Read(crc, 4) != 4) return false;
    return PngBigEndian32(crc) == PngChunkCrc(TypeCode, Data.data(), Data.size());
}

// The derived layers call this first and look at Data only when it succeeds, so their parsing
// works on bytes whose CRC matched.
bool TspPngLayer::ReadPayload(ByteSource& stream, const std::string&, std::uint32_t size) {
    return ReadDataAndCheckCrc(stream, size);
}

bool TspPngLayer::WritePayload(ByteSink& stream) { return WriteChunkFrame(stream); }

// Writes Data as it stands. Layers that keep their values in fields rebuild Data from them before
// calling this.
bool TspPngLayer::WriteChunkFrame(ByteSink& stream) {
    WritePngChunk(stream, TypeCode, Data);
    return true;
}

int TspPngLayer::ListIndex() const { return owner_ ? owner_->ChunkList.IndexOf(this) : -1; }

TspPngLayerIHDR* TspPngLayer::OwnerHeader() const { return owner_ ? owner_->HeaderChunk() : nullptr; }

// ---------------------------------------------------------------------------
// IHDR
// ---------------------------------------------------------------------------

TspPngLayerIHDR::~TspPngLayerIHDR() = default;

// A view for the shared pixel routines, not a copy: Bits and Alpha point into this layer and go
// stale once the bitmap is released or replaced. Without a bitmap only the size, depth and colour
// type are filled in.
PngRaster TspPngLayerIHDR::Raster() {
    PngRaster raster;
    raster.Width = Width;
    raster.Height = Height;
    raster.BitDepth = BitDepth;
    raster.ColorType = ColorType;
    if (Bitmap) {
        raster.BitCount = BitCount;
        raster.Stride = Stride;
        raster.Bits = Bitmap->Bits();
        raster.Alpha = AlphaPlane.empty() ? nullptr : AlphaPlane.data();
    }
    return raster;
}

std::uint8_t* TspPngLayerIHDR::RowAddress(std::uint32_t y) {
    // Rows are stored bottom-up, so picture row 0 is the last in memory: with Height 10 it starts
    // at Stride * 9. The caller must keep y below Height, since the subtraction is unsigned.
    return Bitmap ? Bitmap->Bits() + Stride * (Height - 1 - y) : nullptr;
}

std::uint8_t* TspPngLayerIHDR::AlphaRowAddress(std::uint32_t y) {
    // Unlike the pixels, the alpha plane runs top-down, one byte per pixel with no padding between
    // rows.
    return Bitmap && !AlphaPlane.empty() ? AlphaPlane.data() + std::size_t(y) * Width : nullptr;
}

std::uint32_t TspPngLayerIHDR::ColourTableCount() const {
    if (ColourTableSize != 0) return ColourTableSize;
    // With no explicit size, an indexed bitmap counts as having a full table for its depth: 16
    // entries at 4 bits. A bitmap that is not indexed has none.
    return Indexed && BitCount >= 1 && BitCount <= 8 ? 1u << BitCount : 0;
}

// Tells the owner before the pixels go, so that it can let go of anything tied to them while they
// still exist. The call is made even when there is no bitmap yet.
void TspPngLayerIHDR::ReleaseBitmap() {
    if (Owner()) Owner()->BitmapChanging(*this);
    Bitmap.reset();
    AlphaPlane = {};
}

// Makes an empty bitmap for the current Width, Height, ColorType and BitDepth, which must be set
// beforehand. On failure it returns false with no bitmap, and BitCount and Stride are 0. The old
// pixels are gone in either case.
bool TspPngLayerIHDR::PrepareBitmap() {
    ReleaseBitmap();
    ColourTable.fill(RgbQuad{});
    ColourTableSize = 0;
    const PngStorage storage = PngStorageFor(ColorType, BitDepth);
    Indexed = storage.Indexed;
    BitCount = 0;
    Stride = 0;
    if (storage.BitCount == 0 || Width == 0 || Height == 0) return false;
    // The pixels and the alpha plane must fit the limit of a decoded
    // picture, checked before anything is allocated.
    const std::uint64_t stride = DibImage::StrideFor(Width, storage.BitCount);
    // Dividing the limit avoids forming the product stride * Height before it is known to fit.
    // Height cannot be 0 here, as the check above returned for that.
    if (stride > DibImage::MaxBytes / Height) return false;
    if (storage.Alpha && !AllocateZeroed(AlphaPlane, std::uint64_t(Width) * Height)) return false;
    BitCount = storage.BitCount;
    Stride = static_cast<std::size_t>(stride);
    if (Owner()) Bitmap = Owner()->MakeBitmap(*this);
    // Reached without an owner, or when the owner could not make the pixels. The alpha plane and
    // layout fields are undone together, so that no half-made picture is left.
    if (!Bitmap) {
        AlphaPlane = {};
        BitCount = 0;
        Stride = 0;
        return false;
    }
    // Owner() needs no test here, because only an owner can have supplied the bitmap. The colour
    // table is prepared before the change is announced, so BitmapChanged sees pixels and colours
    // that belong together.
    Owner()->BitmapPrepared(*this);
    Owner()->BitmapChanged(*this);
    return true;
}

void TspPngLayerIHDR::CopyFrom(const TspPngLayer& source) {
    if (!source.ClassType().InheritsFrom(TspPngLayerIHDR::Class)) return;
    const auto& from = static_cast<const TspPngLayerIHDR&>(source);
    TspPngLayer::CopyFrom(from);
    // Copies the header fields alone. PrepareBitmap works out the pixel layout from them, so this
    // has to come before it.
    static_cast<PngHeaderFields&>(*this) = from;
    if (!from.Bitmap) {
        ReleaseBitmap();
        return;
    }
    if (!PrepareBitmap()) return;
    // Both layouts come from the same header fields, but the copy is sized by this bitmap alone,
    // so it is made only when stride and depth really agree.
    if (from.Stride == Stride && from.BitCount == BitCount)
        std::memcpy(Bitmap->Bits(), from.Bitmap->Bits(), Stride * Height);
    if (from.AlphaPlane.size() == AlphaPlane.size()) AlphaPlane = from.AlphaPlane;
    // Has to follow PrepareBitmap, which clears the table and may fill it with a grey ramp. The
    // owner is then told, as it has so far seen only the prepared colours.
    ColourTable = from.ColourTable;
    ColourTableSize = from.ColourTableSize;
    if (Owner()) Owner()->ColourTableChanged(*this);
}

bool TspPngLayerIHDR::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    // Parse needs the 13 bytes of a PNG header. Longer data is accepted and its rest ignored.
    if (!TspPngLayer::ReadPayload(stream, typeCode, size) || size < 13) return false;
    Parse(Data.data());
    if (Width > 65535 || Height > 65535 || CompressionMethod != 0 || InterlaceMethod > 1) return false;
    // The image holds the interlacing because the IDAT layer decodes and encodes by it and
    // WritePayload below puts it in the saved header. A change made on the image therefore takes
    // effect at the next save.
    if (Owner()) Owner()->Interlacing = InterlaceMethod;
    // The bitmap must exist before any IDAT chunk arrives. A zero size or an unsupported mix of
    // colour type and depth fails here and ends the load.
    return PrepareBitmap();
}

bool TspPngLayerIHDR::WritePayload(ByteSink& stream) {
    // 2-bit pixels are stored with 4 bits, and written so.
    if (BitDepth == 2) BitDepth = 4;
    // Rebuilt from the fields at each save, so a new size or colour type from ChangeSize or
    // AddAlphaPlane reaches the saved header.
    Data = Payload(Owner() ? Owner()->Interlacing : InterlaceMethod);
    return WriteChunkFrame(stream);
}

// ---------------------------------------------------------------------------
// PLTE, gAMA, tRNS
// ---------------------------------------------------------------------------

void TspPngLayerPLTE::CopyFrom(const TspPngLayer& source) {
    if (!source.ClassType().InheritsFrom(TspPngLayerPLTE::Class)) return;
    TspPngLayer::CopyFrom(source);
    EntryCount = static_cast<const TspPngLayerPLTE&>(source).EntryCount;
}

bool TspPngLayerPLTE::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    if (!TspPngLayer::ReadPayload(stream, typeCode, size)) return false;
    // Three bytes per entry, at most 256 entries: 15 bytes make 5 colours, while 16 or 771 bytes
    // are refused.
    if (size % 3 != 0 || size / 3 > 256) return false;
    EntryCount = size / 3;
    SpPngImageCore* image = Owner();
    if (!image) return true;
    // A file has one palette: the reading stops at a second, as the other
    // readers refuse it.
    if (image->ChunkList.FindChunk<TspPngLayerPLTE>() != this) return false;
    RgbQuad entries[256];
    const auto& gamma = image->GammaMap;
    // The chunk stores red, green, blue, while RgbQuad starts with blue, hence the reversed
    // indexes. Colours pass through the gamma map in force now, so a gAMA chunk has to come
    // earlier in the stream to affect them.
    for (std::uint32_t i = 0; i < EntryCount; ++i)
        entries[i] = RgbQuad{gamma[Data[3 * i + 2]], gamma[Data[3 * i + 1]], gamma[Data[3 * i]], 0};
    image->PaletteRead(entries, EntryCount);
    return true;
}

// For an indexed image the header's colour table is the source, not the bytes that were read, so
// changed colours are saved. The inverse gamma map takes the displayed values back to stored ones.
bool TspPngLayerPLTE::WritePayload(ByteSink& stream) {
    TspPngLayerIHDR* header = OwnerHeader();
    // A palette the header does not use (a suggested palette of a true
    // colour image) is written back as it was read.
    if (!header || !header->Indexed) return WriteChunkFrame(stream);
    // Zero means no palette was read into this layer; the count then follows the table, for
    // instance 16 entries at 4 bits.
    if (EntryCount == 0) EntryCount = header->ColourTableCount();
    const std::uint32_t count = std::min<std::uint32_t>(EntryCount, 256);
    const auto& inverse = Owner()->InverseGammaMap;
    ResizePayload(3 * count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const RgbQuad& entry = header->ColourTable[i];
        Data[3 * i] = inverse[entry.Red];
        Data[3 * i + 1] = inverse[entry.Green];
        Data[3 * i + 2] = inverse[entry.Blue];
    }
    return WriteChunkFrame(stream);
}

// Gives the displayed colour, after gamma, from the header's table. Without a header, or past the
// entries of this palette, the result is all zero.
RgbQuad TspPngLayerPLTE::PaletteEntry(std::uint32_t index) const {
    TspPngLayerIHDR* header = OwnerHeader();
    if (!header || index >= EntryCount || index >= 256) return RgbQuad{};
    return header->ColourTable[index];
}

// Gives the payload its four bytes from the start, so a layer made by AddChunkOfClass can be
// written without being set first.
TspPngLayergAMA::TspPngLayergAMA(SpPngImageCore* owner) : TspPngLayer(owner, Class) { SetGammaValue(1); }

// Payloads shorter than four bytes cannot hold the value and count as 1, the same default the
// constructor stores.
std::uint32_t TspPngLayergAMA::GammaValue() const { return Data.size() >= 4 ? PngBigEndian32(Data.data()) : 1; }

void TspPngLayergAMA::SetGammaValue(std::uint32_t value) {
    ResizePayload(4);
    PutPngBigEndian32(Data.data(), value);
}

void TspPngLayergAMA::CopyFrom(const TspPngLayer& source) {
    if (!source.ClassType().InheritsFrom(TspPngLayergAMA::Class)) return;
    SetGammaValue(static_cast<const TspPngLayergAMA&>(source).GammaValue());
}

bool TspPngLayergAMA::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    if (!TspPngLayer::ReadPayload(stream, typeCode, size)) return false;
    if (size != 4) SetGammaValue(1);
    // Both maps are rebuilt as soon as the chunk is read. Only layers read later are affected,
    // since palette colours and pixels are converted while they are being read.
    if (Owner()) BuildPngGammaTables(GammaValue(), Owner()->GammaMap, Owner()->InverseGammaMap);
    return true;
}

void TspPngLayertRNS::CopyFrom(const TspPngLayer& source) {
    TspPngLayer::CopyFrom(source);
    if (auto* other = dynamic_cast<const TspPngLayertRNS*>(&source)) {
        AlphaValues = other->AlphaValues;
        KeyOnly = other->KeyOnly;
    }
}

// AlphaValues is the working copy of the chunk, with 256 places whatever the chunk's length. Data
// keeps the length, which decides how many of them are written back.
bool TspPngLayertRNS::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    if (!TspPngLayer::ReadPayload(stream, typeCode, size) || size > 256) return false;
    // A chunk may hold fewer alpha values than the palette has colours; the entries it leaves out
    // are opaque.
    AlphaValues.fill(255);
    std::copy(Data.begin(), Data.end(), AlphaValues.begin());
    if (TspPngLayerIHDR* header = OwnerHeader()) {
        // For grey and true colour images the chunk holds one transparent colour and no alpha
        // levels. For palette images the values themselves decide whether they amount to a single
        // key entry.
        if (header->ColorType == 0 || header->ColorType == 2) KeyOnly = true;
        if (header->ColorType == 3) KeyOnly = PngIndexedKeyOnly(AlphaValues, size);
    }
    return true;
}

bool TspPngLayertRNS::WritePayload(ByteSink& stream) {
    // Brings Data up to date with AlphaValues, which AddAlphaPlane changes without touching the
    // bytes.
    if (DataSize() <= 256) std::copy(AlphaValues.begin(), AlphaValues.begin() + DataSize(), Data.begin());
    return WriteChunkFrame(stream);
}

// Returns the key as displayed, after gamma. The result 0 is also black, so it does not by itself
// tell that there is no key.
TColor TspPngLayertRNS::GetKeyColour() const {
    TspPngLayerIHDR* header = OwnerHeader();
    if (!header) return 0;
    const auto& gamma = Owner()->GammaMap;
    auto stored = [&](int index) { return PngStoredKeySample(AlphaValues, index, header->BitDepth); };
    switch (header->ColorType) {
        case 0: {
            // The grey ramp's entry of the stored sample.
            const std::uint8_t grey = header->ColourTable[stored(0) & 0xFF].Red;
            return MakeColor(grey, grey, grey);
        }
        case 2:
            return MakeColor(gamma[stored(0) & 0xFF], gamma[stored(1) & 0xFF], gamma[stored(2) & 0xFF]);
        case 3: {
            const auto* palette = Owner()->ChunkList.FindChunk<TspPngLayerPLTE>();
            for (std::uint32_t i = 0; i < DataSize() && i < 256; ++i) {
                // The first fully transparent entry is the key. With the values 255, 255, 0 that
                // is palette entry 2.
                if (AlphaValues[i] != 0) continue;
                RgbQuad entry = palette ? palette->PaletteEntry(i) : RgbQuad{};
                return MakeColor(entry.Red, entry.Green, entry.Blue);
            }
            return 0;
        }
        default:
            return 0;
    }
}

// Turns a colour into the chunk's form for the image's colour type and sizes the payload to match.
// KeyOnly becomes true, so any graded alpha of a palette image is replaced.
void TspPngLayertRNS::SetKeyColour(TColor colour) {
    TspPngLayerIHDR* header = OwnerHeader();
    if (!header) return;
    AlphaValues.fill(0);
    KeyOnly = true;
    const std::uint8_t red = ColorRed(colour), green = ColorGreen(colour), blue = ColorBlue(colour);
    switch (header->ColorType) {
        case 0:
            ResizePayload(2);
            // Samples take two bytes with the high byte first, so an 8-bit level goes into the
            // second: 200 is stored as 0, 200. Only the red part of the colour counts for grey.
            AlphaValues[1] = red;
            break;
        case 2:
            ResizePayload(6);
            AlphaValues[1] = red;
            AlphaValues[3] = green;
            AlphaValues[5] = blue;
            break;
        case 3: {
            // Only the entries set count; without a match the key is the
            // entry just past them.
            const std::uint32_t count = std::min<std::uint32_t>(header->ColourTableSize, 256);
            // A full table has no place past its end, so without a match entry 0 becomes the key.
            std::uint32_t i = count == 256 ? 0 : count;
            for (std::uint32_t k = 0; k < count; ++k) {
                const RgbQuad& entry = header->ColourTable[k];
                if (entry.Blue == blue && entry.Green == green && entry.Red == red) {
                    i = k;
                    break;
                }
            }
            // Entries before the key are opaque and the payload ends at the key, as later entries
            // need no value. A match at entry 2 gives the three bytes 255, 255, 0; with 4 entries
            // and no match, i is 4 and five bytes are written.
            std::fill(AlphaValues.begin(), AlphaValues.begin() + i, 255);
            ResizePayload(i + 1);
            break;
        }
        default:
            return;
    }
    std::copy(AlphaValues.begin(), AlphaValues.begin() + DataSize(), Data.begin());
}

// ---------------------------------------------------------------------------
// IDAT
// ---------------------------------------------------------------------------

bool TspPngLayerIDAT::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    SpPngImageCore* image = Owner();
    TspPngLayerIHDR* header = OwnerHeader();
    // The decoder writes straight into the header's bitmap and alpha plane through this view, so
    // nothing may replace the bitmap until it is done.
    PngRaster raster = header ? header->Raster() : PngRaster{};
    // Grey images show their stored levels through a ramp that carries the
    // gamma in force now.
    if (image && header && header->HasBitmap() && header->Indexed &&
        (header->ColorType == 0 || header->ColorType == 4)) {
        RgbQuad ramp[256];
        // The ramp made with the bitmap used the gamma known when IHDR was read. A gAMA chunk
        // comes after that, so the ramp is made again before the pixels arrive.
        image->PaletteRead(ramp, SpPngGreyRamp(image->GammaMap, header->BitCount, ramp));
    }
    std::array<std::uint8_t, 256> identity;
    // Stands in for the gamma map when the layer has no owner and leaves every level as it is.
    for (int i = 0; i < 256; ++i) identity[i] = static_cast<std::uint8_t>(i);
    const PngDataResult result = ReadPngImageData(stream, typeCode, size, raster, image ? image->GammaMap : identity,
                                                  image ? image->Interlacing : 0);
    // Invalid compressed data ends the rows; the load goes on when the chunk
    // itself is whole.
    return result.Status == PngDataStatus::Ok || (result.Status == PngDataStatus::ZlibError && result.ChunkChecked);
}

// Encodes the current pixels anew at each save, since the compressed bytes of a load are not kept
// in this layer. Gamma is undone with the inverse map, and the image supplies the interlacing,
// filters, compression level and chunk size limit. Without an owner it fails.
bool TspPngLayerIDAT::WritePayload(ByteSink& stream) {
    SpPngImageCore* image = Owner();
    TspPngLayerIHDR* header = OwnerHeader();
    if (!image) return false;
    PngRaster raster = header ? header->Raster() : PngRaster{};
    return WritePngImageData(stream, raster, image->InverseGammaMap, image->Interlacing, image->FilterSet,
                             image->DeflateLevel, image->IdatLimit()) == 0;
}

// ---------------------------------------------------------------------------
// tIME, tEXt, zTXt, pHYs
// ---------------------------------------------------------------------------

void TspPngLayertIME::CopyFrom(const TspPngLayer& source) {
    TspPngLayer::CopyFrom(source);
    if (auto* other = dynamic_cast<const TspPngLayertIME*>(&source))
        static_cast<PngTimeStamp&>(*this) = *other;
}

bool TspPngLayertIME::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    if (!TspPngLayer::ReadPayload(stream, typeCode, size)) return false;
    // A time stamp is 7 bytes long. With any other length the fields keep their values, but the
    // load goes on.
    if (size == 7) Parse(Data.data());
    return true;
}

bool TspPngLayertIME::WritePayload(ByteSink& stream) {
    Data = Payload();
    return WriteChunkFrame(stream);
}

// Data and TypeCode are left alone: WritePayload builds Data from the two strings, and the
// constructor took the type code from the class.
void TspPngLayertEXt::CopyFrom(const TspPngLayer& source) {
    if (auto* other = dynamic_cast<const TspPngLayertEXt*>(&source)) {
        Keyword = other->Keyword;
        Text = other->Text;
    }
}

bool TspPngLayertEXt::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    if (!TspPngLayer::ReadPayload(stream, typeCode, size)) return false;
    // Shorter data is not parsed and leaves the strings as they were; the chunk still counts as
    // read.
    if (size >= 3) ParsePngText(Data, Keyword, Text);
    return true;
}

bool TspPngLayertEXt::WritePayload(ByteSink& stream) {
    Data = PngTextPayload(Keyword, Text);
    return WriteChunkFrame(stream);
}

bool TspPngLayerzTXt::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    // The inherited reading checks the CRC and leaves the raw chunk in Data. It also splits that
    // as plain text, so the compressed form has to be parsed afterwards to put the real text in
    // place.
    if (!TspPngLayertEXt::ReadPayload(stream, typeCode, size)) return false;
    if (size >= 4) ParsePngCompressedText(Data, Keyword, Text);
    return true;
}

bool TspPngLayerzTXt::WritePayload(ByteSink& stream) {
    // An empty text becomes a single space before it is compressed. This changes the layer's own
    // Text, not just what is written.
    if (Text.empty()) Text.assign(1, ' ');
    if (!PngCompressedTextPayload(Keyword, Text, Owner() ? Owner()->DeflateLevel : 7, Data)) return false;
    return WriteChunkFrame(stream);
}

void TspPngLayerpHYs::CopyFrom(const TspPngLayer& source) {
    TspPngLayer::CopyFrom(source);
    if (auto* other = dynamic_cast<const TspPngLayerpHYs*>(&source)) {
        PixelsPerUnitX = other->PixelsPerUnitX;
        PixelsPerUnitY = other->PixelsPerUnitY;
        UnitSpecifier = other->UnitSpecifier;
    }
}

bool TspPngLayerpHYs::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    if (!TspPngLayer::ReadPayload(stream, typeCode, size)) return false;
    // The layout is two 4-byte numbers with the high byte first, then one unit byte: offsets 0, 4
    // and 8. Another length leaves the fields unchanged without failing the load.
    if (size == 9) {
        PixelsPerUnitX = PngBigEndian32(Data.data());
        PixelsPerUnitY = PngBigEndian32(Data.data() + 4);
        UnitSpecifier = Data[8];
    }
    return true;
}

bool TspPngLayerpHYs::WritePayload(ByteSink& stream) {
    ResizePayload(9);
    PutPngBigEndian32(Data.data(), PixelsPerUnitX);
    PutPngBigEndian32(Data.data() + 4, PixelsPerUnitY);
    Data[8] = UnitSpecifier;
    return WriteChunkFrame(stream);
}

// ---------------------------------------------------------------------------
// The layer list
// ---------------------------------------------------------------------------

TspPngLayer* TspPngList::AppendEntry(std::unique_ptr<TspPngLayer> layer) {
    // The returned pointer stays good while the list grows, because only the owning pointers move,
    // not the layers.
    entries_.push_back(std::move(layer));
    return entries_.back().get();
}

// Places a layer before the one now at index, and 0 is allowed in an empty list. Inserting at the
// very end of a filled list is refused; AppendEntry does that. On refusal the result is nullptr
// and the layer is destroyed, as it was passed by value.
TspPngLayer* TspPngList::InsertEntry(std::unique_ptr<TspPngLayer> layer, std::uint32_t index) {
    if (index > entries_.size() || (index == entries_.size() && !entries_.empty())) return nullptr;
    return entries_.insert(entries_.begin() + index, std::move(layer))->get();
}

// Returns the first match in list order and accepts derived classes, so asking for tEXt may return
// a zTXt layer.
TspPngLayer* TspPngList::FindChunkOfClass(const TspPngLayerClass& cls) const {
    for (const auto& entry : entries_)
        if (entry && entry->ClassType().InheritsFrom(cls)) return entry.get();
    return nullptr;
}

int TspPngList::IndexOf(const TspPngLayer* layer) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].get() == layer) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------
// The image
// ---------------------------------------------------------------------------

SpPngImageCore::SpPngImageCore() { ResetGamma(); }

SpPngImageCore::~SpPngImageCore() { SpPngImageCore::ClearChunkList(); }

// Identity maps: every level stands for itself until a gAMA chunk is read.
void SpPngImageCore::ResetGamma() {
    for (int i = 0; i < 256; ++i) GammaMap[i] = InverseGammaMap[i] = static_cast<std::uint8_t>(i);
}

void SpPngImageCore::ClearChunkList() {
    // The maps came from a gAMA layer that is about to go. Left in place, they would alter the
    // colours of the next picture loaded.
    ResetGamma();
    ChunkList.Clear();
}

// Only the first layer counts as the header. Size, pixels and colours are all reached through it,
// so nothing may be inserted in front of it.
bool SpPngImageCore::HasHeaderChunk() const {
    TspPngLayer* first = ChunkList.ChunkAt(0);
    return first != nullptr && first->ClassType().InheritsFrom(TspPngLayerIHDR::Class);
}

TspPngLayerIHDR* SpPngImageCore::HeaderChunk() const {
    return HasHeaderChunk() ? static_cast<TspPngLayerIHDR*>(ChunkList.ChunkAt(0)) : nullptr;
}

std::uint32_t SpPngImageCore::GetWidth() const { return HasHeaderChunk() ? HeaderChunk()->Width : 0; }

std::uint32_t SpPngImageCore::GetHeight() const { return HasHeaderChunk() ? HeaderChunk()->Height : 0; }

PngRaster SpPngImageCore::Raster() const {
    TspPngLayerIHDR* header = HeaderChunk();
    return header ? header->Raster() : PngRaster{};
}

std::uint8_t* SpPngImageCore::RowAddress(std::uint32_t y) const {
    TspPngLayerIHDR* header = HeaderChunk();
    return header ? header->RowAddress(y) : nullptr;
}

std::uint8_t* SpPngImageCore::AlphaRowAddress(std::uint32_t y) const {
    TspPngLayerIHDR* header = HeaderChunk();
    return header ? header->AlphaRowAddress(y) : nullptr;
}

// Combines the colour type with the tRNS layer: whether there is one, and whether it holds just a
// key colour. Without a header the image counts as opaque.
TPNGTransparencyKind SpPngImageCore::TransparencyKind() const {
    TspPngLayerIHDR* header = HeaderChunk();
    if (!header) return tkOpaque;
    const auto* trns = ChunkList.FindChunk<TspPngLayertRNS>();
    return PngTransparencyKindOf(header->ColorType, trns != nullptr, trns && trns->KeyOnly);
}

TColor SpPngImageCore::KeyColour() const {
    const auto* trns = ChunkList.FindChunk<TspPngLayertRNS>();
    return trns ? trns->GetKeyColour() : 0;
}

TColor SpPngImageCore::ReadPixel(int x, int y) const {
    TspPngLayerIHDR* header = HeaderChunk();
    if (!header) return 0;
    return PngReadPixel(header->Raster(), header->ColourTable.data(), header->ColourTable.size(), GammaMap, x, y);
}

// Offers only the entries in use as colours to pick from, while ReadPixel passes the whole table,
// as a stored pixel may hold any index.
void SpPngImageCore::WritePixel(int x, int y, TColor rgb) {
    TspPngLayerIHDR* header = HeaderChunk();
    if (!header) return;
    PngWritePixel(header->Raster(), header->ColourTable.data(), header->ColourTableCount(), x, y, rgb);
}

// Reports nothing: any fault simply ends the load, and the caller judges by what the image then
// contains. A wrong signature leaves it empty, and so does a header that is missing at the start
// or repeated. Other faults keep the layers read so far.
void SpPngImageCore::LoadFromStream(ByteSource& stream) {
    ClearChunkList();
    try {
        std::uint8_t signature[8];
        if (stream.Read(signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0) return;
        bool dataSeen = false;
        for (;;) {
            // A chunk whose length, data or CRC the stream does not hold
            // ends the file there; nothing is allocated for it. The image
            // data is read as far as the file goes: its rows show.
            std::uint8_t head[8];
            if (stream.Read(head, 8) != 8) return;
            const std::uint32_t length = PngBigEndian32(head);
            const std::string typeCode(reinterpret_cast<const char*>(head + 4), 4);
            const bool imageData = typeCode == "IDAT" && !dataSeen;
            // The largest length PNG allows is 2^31 - 1. The 4 added bytes are the CRC, and the
            // sum is made in 64 bits so that it cannot wrap.
            if (length > 0x7FFFFFFFu || (!imageData && std::uint64_t(length) + 4 > stream.Remaining())) return;
            // The file must begin with its header and have only one: a
            // second is refused before its bitmap is made.
            if ((ChunkList.Count() == 0) != (typeCode == "IHDR")) {
                ClearChunkList();
                return;
            }
            // The first IDAT layer reads the whole run of image data, so
            // later IDAT chunks are skipped; cHRM is never kept, nor a gAMA
            // of another length than 4, which is taken as absent.
            if ((dataSeen && typeCode == "IDAT") || typeCode == "cHRM" || (typeCode == "gAMA" && length != 4)) {
                // Steps over the data and the 4 CRC bytes; the check above made sure that the
                // stream holds them.
                stream.Seek(stream.Position() + length + 4);
                continue;
            }
            // Joins the list before it is read, because the layer finds the header there and a
            // palette checks that it is the first. A layer whose reading fails therefore stays in
            // the list.
            TspPngLayer* layer = ChunkList.AppendEntry(CreateLayerForType(this, typeCode));
            const bool more = layer->ReadPayload(stream, typeCode, length);
            if (typeCode == "IDAT") dataSeen = true;
            // Whatever follows IEND in the stream is not looked at.
            if (!more || typeCode == "IEND") return;
        }
    } catch (const std::bad_alloc&) {
        // What was read so far stays.
    }
}

void SpPngImageCore::SaveToStream(ByteSink& stream) {
    stream.Write(kSignature, 8);
    // List order is the order in the stream, which is why AddChunkOfClass chooses its positions
    // with care.
    for (std::uint32_t i = 0; i < ChunkList.Count(); ++i)
        if (TspPngLayer* layer = ChunkList.ChunkAt(i)) layer->WritePayload(stream);
}

void SpPngImageCore::AssignFromPng(const SpPngImageCore& source) {
    // Clearing the list below would otherwise destroy the very layers to be copied.
    if (&source == this) return;
    Interlacing = source.Interlacing;
    SetIdatLimit(source.IdatLimit());
    DeflateLevel = source.DeflateLevel;
    FilterSet = source.FilterSet;
    ClearChunkList();
    for (std::uint32_t i = 0; i < source.ChunkList.Count(); ++i) {
        const TspPngLayer* from = source.ChunkList.ChunkAt(i);
        if (from == nullptr) continue;
        // Made from the source layer's own class, so copying works without the registry. The layer
        // joins the list before CopyFrom, which lets the image find its new header during the
        // calls the header's copy makes.
        TspPngLayer* layer = ChunkList.AppendEntry(from->ClassType().Construct(this));
        layer->CopyFrom(*from);
    }
}

// Adds an empty layer at a position PNG allows and returns it, still owned by the list. The result
// is nullptr for the classes that make up the picture itself, for a second gAMA, tRNS or pHYs, and
// when IHDR or IEND is absent. Text and time layers are not checked for repeats.
TspPngLayer* SpPngImageCore::AddChunkOfClass(const TspPngLayerClass& cls) {
    if (&cls == &TspPngLayerIHDR::Class || &cls == &TspPngLayerIDAT::Class || &cls == &TspPngLayerPLTE::Class ||
        &cls == &TspPngLayerIEND::Class)
        return nullptr;
    if ((&cls == &TspPngLayergAMA::Class && ChunkList.FindChunk<TspPngLayergAMA>()) ||
        (&cls == &TspPngLayertRNS::Class && ChunkList.FindChunk<TspPngLayertRNS>()) ||
        (&cls == &TspPngLayerpHYs::Class && ChunkList.FindChunk<TspPngLayerpHYs>()))
        return nullptr;
    auto* end = ChunkList.FindChunk<TspPngLayerIEND>();
    auto* header = ChunkList.FindChunk<TspPngLayerIHDR>();
    if (end == nullptr || header == nullptr) return nullptr;

    // The default place is just before IEND.
    auto index = static_cast<std::uint32_t>(ChunkList.IndexOf(end));
    // Both must precede the image data, and gAMA the palette too, so they go right after the
    // header. In the list IHDR, PLTE, IDAT, IEND a gAMA goes to index 1, a tRNS to 2 and a tEXt to
    // 3.
    if (&cls == &TspPngLayergAMA::Class || &cls == &TspPngLayerpHYs::Class) {
        index = static_cast<std::uint32_t>(ChunkList.IndexOf(header) + 1);
    } else if (&cls == &TspPngLayertRNS::Class) {
        // The alpha values refer to palette entries, so tRNS follows PLTE. Without a palette it
        // goes before the first IDAT, and without either right after the header.
        if (auto* palette = ChunkList.FindChunk<TspPngLayerPLTE>())
            index = static_cast<std::uint32_t>(ChunkList.IndexOf(palette) + 1);
        else if (auto* data = ChunkList.FindChunk<TspPngLayerIDAT>())
            index = static_cast<std::uint32_t>(ChunkList.IndexOf(data));
        else
            index = static_cast<std::uint32_t>(ChunkList.IndexOf(header) + 1);
    }
    return ChunkList.InsertEntry(cls.Construct(this), index);
}

// Gives the image alpha it can vary, fully opaque at first so that its look is kept. Grey and true
// colour get a plane with a byte per pixel, palette images a value per entry in tRNS. Colour types
// 4 and 6 already have a plane and are left alone.
void SpPngImageCore::AddAlphaPlane() {
    TspPngLayerIHDR* header = HeaderChunk();
    if (!header) return;
    switch (header->ColorType) {
        case 0:
        case 2: {
            if (!header->HasBitmap()) return;
            std::vector<std::uint8_t> plane;
            if (!AllocateZeroed(plane, std::uint64_t(header->Width) * header->Height)) return;
            std::fill(plane.begin(), plane.end(), std::uint8_t(255));
            header->AlphaPlane = std::move(plane);
            // Types 4 and 6 are grey and true colour with alpha. The type changes only once the
            // plane is in place, so a failed allocation leaves the image as it was.
            header->ColorType = header->ColorType == 0 ? 4 : 6;
            break;
        }
        case 3: {
            auto* trns = ChunkList.FindChunk<TspPngLayertRNS>();
            if (trns == nullptr) trns = static_cast<TspPngLayertRNS*>(AddChunkOfClass(TspPngLayertRNS::Class));
            if (trns == nullptr) return;
            trns->ResizePayload(256);
            // One value for each index the depth allows, so 4 bits give 16 bytes. This length is
            // what tRNS later writes.
            trns->ResizePayload(header->BitDepth <= 8 ? 1u << header->BitDepth : 256);
            trns->AlphaValues.fill(255);
            // The values are now alpha levels to be graded, no longer a single key colour.
            trns->KeyOnly = false;
            break;
        }
        default:
            break;
    }
}

// Crops or extends the canvas without scaling, keeping the top-left corner. New alpha is opaque,
// and pixels from the heap bitmap start as zero. A size of zero or less, a size over the limit or
// a failed allocation leaves the image unchanged.
void SpPngImageCore::ChangeSize(int w, int h) {
    TspPngLayerIHDR* header = HeaderChunk();
    if (!header || !header->HasBitmap() || w <= 0 || h <= 0) return;
    const auto width = static_cast<std::uint32_t>(w), height = static_cast<std::uint32_t>(h);
    const std::uint64_t stride = DibImage::StrideFor(width, header->BitCount);
    if (stride > DibImage::MaxBytes / height) return;
    std::vector<std::uint8_t> alpha;
    const bool hasAlpha = header->ColorType == 4 || header->ColorType == 6;
    if (hasAlpha) {
        if (!AllocateZeroed(alpha, std::uint64_t(width) * height)) return;
        std::fill(alpha.begin(), alpha.end(), std::uint8_t(255));
    }
    // The new pixels are made for the new size, the old ones kept until
    // their top-left part is copied.
    const std::uint32_t oldWidth = header->Width, oldHeight = header->Height;
    const std::size_t oldStride = header->Stride;
    // MakeBitmap takes its size from the header, so the new values go in first and are put back if
    // it fails.
    header->Width = width;
    header->Height = height;
    header->Stride = static_cast<std::size_t>(stride);
    std::unique_ptr<SpPngBitmap> bitmap = MakeBitmap(*header);
    if (!bitmap) {
        header->Width = oldWidth;
        header->Height = oldHeight;
        header->Stride = oldStride;
        return;
    }
    const std::uint32_t rows = std::min(height, oldHeight), columns = std::min(width, oldWidth);
    // Whole bytes are copied up to the shorter stride, which also serves pixels smaller than a
    // byte.
    const std::size_t bytes = std::min<std::size_t>(header->Stride, oldStride);
    for (std::uint32_t y = 0; y < rows; ++y) {
        // Both bitmaps are bottom-up, so each side counts from its own height. Shrinking from 10
        // rows to 6, picture row 0 moves from stored row 9 to stored row 5.
        std::uint8_t* to = bitmap->Bits() + header->Stride * (height - 1 - y);
        const std::uint8_t* from = header->Bitmap->Bits() + oldStride * (oldHeight - 1 - y);
        std::memcpy(to, from, bytes);
    }
    if (hasAlpha && header->AlphaPlane.size() == std::size_t(oldWidth) * oldHeight) {
        for (std::uint32_t y = 0; y < rows; ++y)
            std::memcpy(alpha.data() + std::size_t(y) * width, header->AlphaPlane.data() + std::size_t(y) * oldWidth,
                        columns);
    }
    // At this call the header has the new size and stride, but Bitmap and AlphaPlane are still the
    // old ones.
    BitmapChanging(*header);
    header->Bitmap = std::move(bitmap);
    header->AlphaPlane = std::move(alpha);
    BitmapChanged(*header);
}

// Sets the first count entries, at most 256, and makes them the table's size. Images without
// indexed pixels ignore the call, so a suggested palette does no harm there. A count of 0 makes
// ColourTableCount fall back to the full size for the depth.
void SpPngImageCore::SetColourTable(const RgbQuad* entries, std::uint32_t count) {
    TspPngLayerIHDR* header = HeaderChunk();
    if (!header || !header->Indexed) return;
    count = std::min<std::uint32_t>(count, 256);
    std::copy(entries, entries + count, header->ColourTable.begin());
    header->ColourTableSize = count;
    ColourTableChanged(*header);
}

// Needs Stride and Height already set in the header. A nullptr result is the sign of failure on
// which PrepareBitmap and ChangeSize undo their changes.
std::unique_ptr<SpPngBitmap> SpPngImageCore::MakeBitmap(TspPngLayerIHDR& header) {
    std::vector<std::uint8_t> bits;
    if (!AllocateZeroed(bits, std::uint64_t(header.Stride) * header.Height)) return nullptr;
    return std::make_unique<HeapBitmap>(std::move(bits));
}

// Grey images kept as indexes have no palette chunk, so their table is made here from the gamma
// map. Palette images keep the cleared table until PLTE is read.
void SpPngImageCore::BitmapPrepared(TspPngLayerIHDR& header) {
    if (header.Indexed && (header.ColorType == 0 || header.ColorType == 4))
        header.ColourTableSize = SpPngGreyRamp(GammaMap, header.BitCount, header.ColourTable.data());
}

void SpPngImageCore::PaletteRead(const RgbQuad* entries, std::uint32_t count) { SetColourTable(entries, count); }

// Called after the table has changed, by SetColourTable and by the header's CopyFrom. It does
// nothing here.
void SpPngImageCore::ColourTableChanged(TspPngLayerIHDR&) {}

// Called before the pixels are dropped or replaced, so the old bitmap, if there is one, can still
// be reached through the header.
void SpPngImageCore::BitmapChanging(TspPngLayerIHDR&) {}

// Called once the new bitmap is in the header. When PrepareBitmap fails, BitmapChanging has been
// called without this one following.
void SpPngImageCore::BitmapChanged(TspPngLayerIHDR&) {}
