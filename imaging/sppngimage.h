// The skin library's PNG image: its core, everything of TspPngImage that
// needs no window or device. It is a PNG image of the same design as the
// PNG image object (pngimage.h): the file kept as an ordered list of chunks
// (here "layers", with a registry of their own), the decoded pixels in the
// header layer in the same layout, decoded and encoded by the same shared
// routines. It differs in its reactions: it never raises while loading. A
// damaged file loads as far as it can be read, and the picture shows what
// was decoded:
//
//   wrong signature                      the image stays empty
//   stream ends at a chunk, or a length
//     points past its end or above 2^31-1  the chunks read so far stay
//   stream ends inside the image data    the rows it holds show, the rest
//                                        stay zero; the load stops
//   first chunk not IHDR                 the image is emptied
//   unknown critical chunk               kept raw, like an ancillary one
//   CRC mismatch                         that chunk stays; the load stops
//   bad IHDR (short, size, methods,
//     forbidden colour type and bit
//     depth, pixels that cannot be had) the header stays without pixels;
//                                        the load stops
//   bad PLTE or tRNS size                the load stops
//   no IDAT                              not checked
//   errors in the image data             the rows not reached stay zero; the
//                                        load goes on when the chunk itself
//                                        is whole (CRC), else stops
//
// A header without pixels draws nothing and reads as black.
//
// Where the pixels live is the image's choice (MakeBitmap): plain memory
// here, a DIB section in a device context of its own in TspPngImage.
#pragma once

#include "imaging/pngimage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SpPngImageCore;
class TspPngLayer;
class TspPngLayerIHDR;

// A layer class reference: its name, constructing an instance, membership.
struct TspPngLayerClass {
    const char* Name;  // "TspPngLayerIHDR"
    const TspPngLayerClass* Parent;
    std::unique_ptr<TspPngLayer> (*Construct)(SpPngImageCore* owner);

    // The class name without its first 11 characters ("IHDR"; "" for the
    // base class).
    std::string TypeName() const;
    bool InheritsFrom(const TspPngLayerClass& other) const;
};

// A chunk of the file: type code, data, and the image it belongs to.
class TspPngLayer {
public:
    static const TspPngLayerClass Class;
    // The type code comes from the class's TypeName when that has 4
    // characters; the data is empty.
    explicit TspPngLayer(SpPngImageCore* owner, const TspPngLayerClass& cls = Class);
    virtual ~TspPngLayer();
    TspPngLayer(const TspPngLayer&) = delete;
    TspPngLayer& operator=(const TspPngLayer&) = delete;

    virtual const TspPngLayerClass& ClassType() const { return Class; }
    std::string TypeName() const { return ClassType().TypeName(); }

    // Reads the data (size bytes) and the CRC after the length and type
    // code; false when the stream ends inside them, the CRC does not match
    // or the content is refused (the load stops).
    virtual bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size);
    // Writes the whole chunk; false when nothing was written.
    virtual bool WritePayload(ByteSink& stream);
    // Copies type code and data (the subclasses their own content; a source
    // of another class is ignored where the content would not fit).
    virtual void CopyFrom(const TspPngLayer& source);

    void ResizePayload(std::uint32_t n) { Data.resize(n); }
    std::uint32_t DataSize() const { return static_cast<std::uint32_t>(Data.size()); }
    // Position in the owner's list, -1 when absent.
    int ListIndex() const;
    // The owner's first layer when it is the header; nullptr otherwise.
    TspPngLayerIHDR* OwnerHeader() const;
    SpPngImageCore* Owner() const { return owner_; }
    // Writes length, type code, data and CRC.
    bool WriteChunkFrame(ByteSink& stream);

    std::string TypeCode;
    std::vector<std::uint8_t> Data;

protected:
    // Reads size bytes into Data and the CRC; false when they are not all
    // there or the CRC does not match.
    bool ReadDataAndCheckCrc(ByteSource& stream, std::uint32_t size);

private:
    SpPngImageCore* owner_;
};

class TspPngLayerIEND : public TspPngLayer {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayerIEND(SpPngImageCore* owner) : TspPngLayer(owner, Class) {}
    const TspPngLayerClass& ClassType() const override { return Class; }
};

// Where a header keeps its pixels: Stride x Height bytes, rows bottom-up.
class SpPngBitmap {
public:
    virtual ~SpPngBitmap() = default;
    virtual std::uint8_t* Bits() = 0;
};

// The header layer; it owns the decoded pixels.
class TspPngLayerIHDR : public TspPngLayer, public PngHeaderFields {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayerIHDR(SpPngImageCore* owner) : TspPngLayer(owner, Class) {}
    ~TspPngLayerIHDR() override;
    const TspPngLayerClass& ClassType() const override { return Class; }

    // Copies the header fields, rebuilds the pixels and copies pixels,
    // colour table and alpha plane; a source of another class is ignored.
    void CopyFrom(const TspPngLayer& source) override;
    // False for a bad header (see the table above); the fields are taken
    // from the data before they are checked.
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    // The 13 header bytes; a bit depth of 2 becomes 4 first.
    bool WritePayload(ByteSink& stream) override;

    // (Re)builds the pixels from the header fields: zeroed pixels, a zeroed
    // alpha plane for colour types 4 and 6, the colour table of the image's
    // choice. False, with no pixels, for a format PNG forbids, a zero side,
    // or pixels that cannot be had (DibImage::MaxBytes).
    bool PrepareBitmap();
    // Frees the pixels and the alpha plane.
    void ReleaseBitmap();
    bool HasBitmap() const { return Bitmap != nullptr; }

    PngRaster Raster();
    // Row y of the pixels (0 the top) and of the alpha plane; nullptr
    // without pixels (the alpha row also for colour types without alpha).
    // No range check.
    std::uint8_t* RowAddress(std::uint32_t y);
    std::uint8_t* AlphaRowAddress(std::uint32_t y);
    // The first ColourTableCount() entries of the colour table.
    std::uint32_t ColourTableCount() const;

    // The pixels: bits per stored pixel, bytes per row, whether they index
    // the colour table, the memory, the top-down alpha plane (Width bytes a
    // row). ColourTableSize is the number of entries set (0: none yet).
    int BitCount = 0;
    std::size_t Stride = 0;
    bool Indexed = false;
    std::array<RgbQuad, 256> ColourTable{};
    std::uint32_t ColourTableSize = 0;
    std::unique_ptr<SpPngBitmap> Bitmap;
    std::vector<std::uint8_t> AlphaPlane;
};

class TspPngLayerPLTE : public TspPngLayer {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayerPLTE(SpPngImageCore* owner) : TspPngLayer(owner, Class) {}
    const TspPngLayerClass& ClassType() const override { return Class; }
    // EntryCount only (the colours travel with the header).
    void CopyFrom(const TspPngLayer& source) override;
    // False for a size that is not a multiple of 3 or above 256 entries;
    // the colours, through GammaMap, become the header's palette.
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    // EntryCount colours (the colour-table size when 0) through
    // InverseGammaMap.
    bool WritePayload(ByteSink& stream) override;
    // Colour-table entry index; black for an index not below EntryCount.
    RgbQuad PaletteEntry(std::uint32_t index) const;

    std::uint32_t EntryCount = 0;
};

class TspPngLayergAMA : public TspPngLayer {
public:
    static const TspPngLayerClass Class;
    // A new gAMA layer holds the value 1.
    explicit TspPngLayergAMA(SpPngImageCore* owner);
    const TspPngLayerClass& ClassType() const override { return Class; }
    void CopyFrom(const TspPngLayer& source) override;
    // Builds the owner's gamma tables from the value (nothing for 0).
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    std::uint32_t GammaValue() const;
    void SetGammaValue(std::uint32_t value);
};

class TspPngLayertRNS : public TspPngLayer {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayertRNS(SpPngImageCore* owner) : TspPngLayer(owner, Class) { AlphaValues.fill(255); }
    const TspPngLayerClass& ClassType() const override { return Class; }
    void CopyFrom(const TspPngLayer& source) override;
    // False for more than 256 bytes.
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    bool WritePayload(ByteSink& stream) override;

    // The key colour: grey keys the colour-table entry of the stored key
    // sample, RGB keys GammaMap of the stored samples, indexed images the
    // colour of the first entry whose alpha is 0 (0 when none is).
    TColor GetKeyColour() const;
    // Makes colour (a plain colour) the key; for indexed images the entry
    // among the colour table's set entries that equals it, else the entry
    // just past them (0 when none or all 256 are set).
    void SetKeyColour(TColor colour);

    bool KeyOnly = false;
    std::array<std::uint8_t, 256> AlphaValues;
};

// Image data: the layer stands for the whole run of IDAT chunks.
class TspPngLayerIDAT : public TspPngLayer {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayerIDAT(SpPngImageCore* owner) : TspPngLayer(owner, Class) {}
    const TspPngLayerClass& ClassType() const override { return Class; }
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    bool WritePayload(ByteSink& stream) override;
};

class TspPngLayertIME : public TspPngLayer, public PngTimeStamp {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayertIME(SpPngImageCore* owner) : TspPngLayer(owner, Class) {}
    const TspPngLayerClass& ClassType() const override { return Class; }
    // The six date fields.
    void CopyFrom(const TspPngLayer& source) override;
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    bool WritePayload(ByteSink& stream) override;
};

class TspPngLayertEXt : public TspPngLayer {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayertEXt(SpPngImageCore* owner, const TspPngLayerClass& cls = Class) : TspPngLayer(owner, cls) {}
    const TspPngLayerClass& ClassType() const override { return Class; }
    // Keyword and Text only.
    void CopyFrom(const TspPngLayer& source) override;
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    bool WritePayload(ByteSink& stream) override;

    std::string Keyword;
    std::string Text;
};

class TspPngLayerzTXt : public TspPngLayertEXt {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayerzTXt(SpPngImageCore* owner) : TspPngLayertEXt(owner, Class) {}
    const TspPngLayerClass& ClassType() const override { return Class; }
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    // Text (a single space when empty) deflated at the owner's DeflateLevel;
    // nothing written and false when deflate fails.
    bool WritePayload(ByteSink& stream) override;
};

// Physical pixel size: read only from exactly 9 bytes.
class TspPngLayerpHYs : public TspPngLayer {
public:
    static const TspPngLayerClass Class;
    explicit TspPngLayerpHYs(SpPngImageCore* owner) : TspPngLayer(owner, Class) {}
    const TspPngLayerClass& ClassType() const override { return Class; }
    void CopyFrom(const TspPngLayer& source) override;
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    // The three fields as 9 bytes.
    bool WritePayload(ByteSink& stream) override;

    std::uint32_t PixelsPerUnitX = 0;
    std::uint32_t PixelsPerUnitY = 0;
    std::uint8_t UnitSpecifier = 0;
};

// The layer class registry (IEND, IHDR, IDAT, PLTE, gAMA, tRNS, pHYs, tIME,
// tEXt, zTXt), made by StartSpPngImageUnit and freed by FinishSpPngImageUnit;
// before the start, and after the end, every chunk is kept raw.
void StartSpPngImageUnit();
void FinishSpPngImageUnit();
// A new layer of the first registered class whose TypeName equals typeCode
// (case-sensitive), or a plain TspPngLayer; its type code is typeCode.
std::unique_ptr<TspPngLayer> CreateLayerForType(SpPngImageCore* owner, const std::string& typeCode);

// The layers in file order, owned.
class TspPngList {
public:
    std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }
    TspPngLayer* ChunkAt(std::uint32_t index) const {
        return index < entries_.size() ? entries_[index].get() : nullptr;
    }
    TspPngLayer* AppendEntry(std::unique_ptr<TspPngLayer> layer);
    // Inserts at index (also index 0 of an empty list); nullptr (the layer
    // freed) when index is past the entries.
    TspPngLayer* InsertEntry(std::unique_ptr<TspPngLayer> layer, std::uint32_t index);
    void Clear() { entries_.clear(); }
    TspPngLayer* FindChunkOfClass(const TspPngLayerClass& cls) const;
    template <class T>
    T* FindChunk() const {
        return static_cast<T*>(FindChunkOfClass(T::Class));
    }
    int IndexOf(const TspPngLayer* layer) const;

private:
    std::vector<std::unique_ptr<TspPngLayer>> entries_;
};

class SpPngImageCore {
public:
    // Empty; FilterSet {fkSub}, DeflateLevel 7, Interlacing 0, IdatLimit
    // 65535; gamma tables identity.
    SpPngImageCore();
    virtual ~SpPngImageCore();
    SpPngImageCore(const SpPngImageCore&) = delete;
    SpPngImageCore& operator=(const SpPngImageCore&) = delete;

    // --- Load and save ---------------------------------------------------------
    // Reads a PNG from the stream's position; never raises for what the
    // bytes hold (see the table at the top).
    void LoadFromStream(ByteSource& stream);
    // The signature and every layer in list order.
    void SaveToStream(ByteSink& stream);
    // Copies the settings and every layer of source (pixels included); the
    // gamma tables become identity.
    void AssignFromPng(const SpPngImageCore& source);

    // --- Queries -----------------------------------------------------------------
    bool GetEmpty() const { return ChunkList.Count() == 0; }
    // The header's width / height; 0 without a header.
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    bool HasHeaderChunk() const;
    // The header; nullptr without one.
    TspPngLayerIHDR* HeaderChunk() const;
    // The header's pixels; a raster without Bits when there are none.
    PngRaster Raster() const;
    // Rows of the header's pixels; nullptr without them.
    std::uint8_t* RowAddress(std::uint32_t y) const;
    std::uint8_t* AlphaRowAddress(std::uint32_t y) const;
    // tkOpaque without a header.
    TPNGTransparencyKind TransparencyKind() const;
    // The tRNS layer's key colour, 0 without one.
    TColor KeyColour() const;
    // The colour of pixel (x, y): 0 outside 0 <= x < width, 0 <= y < height
    // and without pixels.
    TColor ReadPixel(int x, int y) const;
    // Stores colour (a plain colour) at (x, y); ignored outside.
    void WritePixel(int x, int y, TColor rgb);

    // --- Changes -------------------------------------------------------------------
    // Frees every layer; the gamma tables become identity.
    virtual void ClearChunkList();
    void ResetGamma();
    std::uint32_t IdatLimit() const { return idatLimit_; }
    void SetIdatLimit(std::uint32_t n) { idatLimit_ = n >= 65535 ? n : 65535; }
    // A new layer of cls at its place (gAMA and pHYs after the header, tRNS
    // after PLTE, else before the first IDAT, else after the header, others
    // before IEND); nullptr for IHDR, IDAT, PLTE and IEND, for a second
    // gAMA, tRNS or pHYs, and when the list lacks IHDR or IEND.
    TspPngLayer* AddChunkOfClass(const TspPngLayerClass& cls);
    // Grey and RGB images get an alpha plane of 255 (colour types 4 and 6),
    // indexed images a tRNS layer that makes every entry opaque. Nothing
    // without a header.
    void AddAlphaPlane();
    // Resizes the pixels to w x h (nothing when either is not positive or
    // there are no pixels): the top-left part is kept, the new area is zero
    // and opaque.
    void ChangeSize(int w, int h);
    // Copies count entries (up to 256) into an indexed header's colour
    // table and makes count its size.
    void SetColourTable(const RgbQuad* entries, std::uint32_t count);

    // --- Where the pixels live ---------------------------------------------------
    // Memory for header's pixels (Stride x Height bytes, zeroed), or nullptr
    // when it cannot be had. The base takes it from the heap.
    virtual std::unique_ptr<SpPngBitmap> MakeBitmap(TspPngLayerIHDR& header);
    // The header's pixels were rebuilt (or resized): the base gives grey
    // images their grey ramp.
    virtual void BitmapPrepared(TspPngLayerIHDR& header);
    // The colours of a PLTE layer, or the grey ramp of the image data: the
    // base puts them into the header's colour table.
    virtual void PaletteRead(const RgbQuad* entries, std::uint32_t count);
    // The header's colour table changed.
    virtual void ColourTableChanged(TspPngLayerIHDR& header);
    // The header's pixels are about to be freed or replaced, and have been
    // made or replaced.
    virtual void BitmapChanging(TspPngLayerIHDR& header);
    virtual void BitmapChanged(TspPngLayerIHDR& header);

    // --- Fields --------------------------------------------------------------------
    std::array<std::uint8_t, 256> GammaMap;
    std::array<std::uint8_t, 256> InverseGammaMap;
    std::uint8_t FilterSet = fkSub;
    std::uint8_t DeflateLevel = 7;
    std::uint8_t Interlacing = 0;
    TspPngList ChunkList;

private:
    std::uint32_t idatLimit_ = 65535;
};

// The grey ramp of 2^bitCount entries through gamma: count entries.
std::uint32_t SpPngGreyRamp(const std::array<std::uint8_t, 256>& gamma, int bitCount, RgbQuad* entries);
