// The PNG image object's core: the chunk model of a PNG file, its load and
// save with their validation, and the decoded pixels (pixel storage, IDAT
// decoding and encoding). PngImageCore is everything of TPNGObject that needs
// no window or device; TPNGObject adds the class library's TGraphic on top
// (drawing, bitmap and clipboard conversion, system palette, pixel access
// through a palette) and is the owner the chunks see.
//
// A PNG file is kept as the ordered list of its chunks; the decoded pixels
// live in the IHDR chunk in the layout of a bottom-up device-independent
// bitmap (DibImage), with a separate top-down alpha plane for the colour
// types that carry alpha:
//
//   colour type  bit depth   bits per pixel   colour table        alpha plane
//   0 grey       1, 4, 8     same             grey ramp            -
//   0 grey       2           4                grey ramp of 16      -
//   0 grey       16          8                grey ramp of 256     -
//   3 indexed    1, 4, 8     same             the PLTE colours     -
//   3 indexed    2           4                the PLTE colours     -
//   4 grey+alpha 8, 16       8                grey ramp of 256     width x height
//   2 RGB        8, 16       24 (B, G, R)     -                    -
//   6 RGBA       8, 16       24 (B, G, R)     -                    width x height
//
// 16-bit samples keep their most significant byte. Colour values (RGB, PLTE)
// are stored after GammaMap; grey values are stored raw and the grey ramp
// carries the gamma. 2-bit pixels are stored with 4 bits: an index as it is,
// a grey sample v as 5 x v (its two bits repeated), so that the 16-level ramp
// shows it at its own brightness; a 2-bit image saves as a 4-bit one with the
// same look.
#pragma once

#include "imaging/bytestream.h"
#include "imaging/dibimage.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/sysutils.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

inline constexpr const wchar_t* EPNGOutMemoryText =
    L"Some operation could not be performed because the system is out of resources. Close some windows and try "
    L"again.";
inline constexpr const wchar_t* EPngErrorNotCompatibleText = L"The chunks must be compatible to be assigned.";
inline constexpr const wchar_t* EPngErrorNoPaletteEntryText = L"There is no such palette entry.";
inline constexpr const wchar_t* EPngErrorExistentCriticalText =
    L"The program tried to add a existent critical chunk to the current image which is not allowed.";
inline constexpr const wchar_t* EPngErrorInvalidImageText =
    L"It's not allowed to add a new chunk because the current image is invalid.";
inline constexpr const wchar_t* EPngErrorCannotResizeText =
    L"The \"Portable Network Graphics\" image can not be resize by changing width and height properties. Try "
    L"assigning the image from a bitmap.";
inline constexpr const wchar_t* EPngUnexpectedEndText =
    L"This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end of the file.";
inline constexpr const wchar_t* EPngInvalidCRCText =
    L"This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data (crc error)";
inline constexpr const wchar_t* EPngInvalidIHDRText =
    L"The \"Portable Network Graphics\" image could not be loaded because one of its main piece of data (ihdr) "
    L"might be corrupted";
inline constexpr const wchar_t* EPNGMissingMultipleIDATText =
    L"This \"Portable Network Graphics\" image is invalid because it has missing image parts.";
inline constexpr const wchar_t* EPNGZLIBErrorText =
    L"Could not decompress the image because it contains invalid compressed data.";
inline constexpr const wchar_t* EPNGInvalidPaletteText =
    L"The \"Portable Network Graphics\" image contains an invalid palette.";
inline constexpr const wchar_t* EPNGInvalidFileHeaderText =
    L"The file being readed is not a valid \"Portable Network Graphics\" image because it contains an invalid "
    L"header. This file may be corruped, try obtaining it again.";
inline constexpr const wchar_t* EPNGIHDRNotFirstText =
    L"This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk is not the "
    L"first)";
inline constexpr const wchar_t* EPNGSizeExceedsText =
    L"This \"Portable Network Graphics\" image is not supported because either it's width or height exceeds the "
    L"maximum size, which is 65535 pixels length.";
inline constexpr const wchar_t* EPNGUnknownCriticalChunkText =
    L"This \"Portable Network Graphics\" image contains an unknown critical part which could not be decoded.";
inline constexpr const wchar_t* EPNGUnknownCompressionText =
    L"This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which could not be "
    L"decoded.";
inline constexpr const wchar_t* EPNGUnknownInterlaceText =
    L"This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be decoded.";
inline constexpr const wchar_t* EPNGNoImageDataText = L"This \"Portable Network Graphics\" image contains no data.";
inline constexpr const wchar_t* EPNGHeaderNotPresentText =
    L"This operation is not valid because the current image contains no valid header.";

// Each error class carries its own message; EPngError is raised with one of
// the EPngError...Text messages and EPNGZLIBError with zlib's description.
#define AE_PNG_ERROR(Name)                                 \
    class Name : public Exception {                        \
    public:                                                \
        Name() : Exception(Name##Text) {}                  \
        using Exception::Exception;                        \
    }
AE_PNG_ERROR(EPNGOutMemory);
AE_PNG_ERROR(EPngUnexpectedEnd);
AE_PNG_ERROR(EPngInvalidCRC);
AE_PNG_ERROR(EPngInvalidIHDR);
AE_PNG_ERROR(EPNGMissingMultipleIDAT);
AE_PNG_ERROR(EPNGInvalidPalette);
AE_PNG_ERROR(EPNGInvalidFileHeader);
AE_PNG_ERROR(EPNGIHDRNotFirst);
AE_PNG_ERROR(EPNGSizeExceeds);
AE_PNG_ERROR(EPNGUnknownCriticalChunk);
AE_PNG_ERROR(EPNGUnknownCompression);
AE_PNG_ERROR(EPNGUnknownInterlace);
AE_PNG_ERROR(EPNGNoImageData);
AE_PNG_ERROR(EPNGHeaderNotPresent);
#undef AE_PNG_ERROR

class EPngError : public Exception {
public:
    using Exception::Exception;
};

class EPNGZLIBError : public Exception {
public:
    // The message is EPNGZLIBErrorText, a line break, " Description: " and
    // description.
    explicit EPNGZLIBError(const std::wstring& description);
};

// Raises E with its own message.
template <class E>
[[noreturn]] void RaisePngError() {
    throw E();
}
// Raises E with message.
template <class E>
[[noreturn]] void RaisePngError(const std::wstring& message) {
    throw E(message);
}

// A header's decoded pixels: the PNG fields the coding needs and the memory
// (rows bottom-up, Stride bytes each; the alpha plane top-down, Width bytes a
// row, nullptr for colour types without alpha). Bits is nullptr when the
// header has no pixels.
struct PngRaster {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t BitDepth = 0;
    std::uint8_t ColorType = 0;
    int BitCount = 0;
    std::size_t Stride = 0;
    std::uint8_t* Bits = nullptr;
    std::uint8_t* Alpha = nullptr;

    // Row y counted from the top; no range check.
    std::uint8_t* Row(std::uint32_t y) const { return Bits + Stride * (Height - 1 - y); }
    std::uint8_t* AlphaRow(std::uint32_t y) const { return Alpha ? Alpha + std::size_t(y) * Width : nullptr; }
};

// The fields of an IHDR chunk's 13 bytes.
struct PngHeaderFields {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t BitDepth = 0;
    std::uint8_t ColorType = 0;
    std::uint8_t CompressionMethod = 0;
    std::uint8_t FilterMethod = 0;
    std::uint8_t InterlaceMethod = 0;

    // From the first 13 bytes of data (big-endian sizes).
    void Parse(const std::uint8_t* data);
    // The 13 bytes, with interlace as the interlace method.
    std::vector<std::uint8_t> Payload(std::uint8_t interlace) const;
};

// The fields of a tIME chunk's 7 bytes.
struct PngTimeStamp {
    std::uint16_t Year = 0;
    std::uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;

    void Parse(const std::uint8_t* data);
    std::vector<std::uint8_t> Payload() const;
};

// ---------------------------------------------------------------------------
// Chunk classes
// ---------------------------------------------------------------------------

class PngImageCore;
class TChunk;
class TChunkIHDR;

// A chunk class reference: what the codec does with a class (its name,
// constructing an instance, testing membership).
struct TChunkClass {
    const char* Name;  // "TChunkIHDR"
    const TChunkClass* Parent;
    std::unique_ptr<TChunk> (*Construct)(PngImageCore* owner);

    // The class name without its first six characters ("IHDR"; "" for the
    // base class).
    std::string TypeName() const;
    // Whether this class is other or descends from it.
    bool InheritsFrom(const TChunkClass& other) const;
};

// A chunk: its type code, its data and the image it belongs to.
class TChunk {
public:
    static const TChunkClass Class;
    // The constructor sets the type code from the class's TypeName when that
    // is 4 characters long; the data is empty.
    explicit TChunk(PngImageCore* owner, const TChunkClass& cls = Class);
    virtual ~TChunk();
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    virtual const TChunkClass& ClassType() const { return Class; }
    std::string TypeName() const { return ClassType().TypeName(); }

    // Copies the type code and data of source (the subclasses copy their
    // own content; some raise EPngError for a source of another class).
    virtual void CopyFrom(const TChunk& source);
    // Reads the chunk's data (size bytes) and CRC after its length and type
    // code were read, and checks the CRC (EPngInvalidCRC). Returns false to
    // end the load.
    virtual bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size);
    // Writes the whole chunk. Returns false when nothing was written.
    virtual bool WritePayload(ByteSink& stream);

    // Sets the data size to n, keeping the content.
    void ResizePayload(std::uint32_t n) { Data.resize(n); }
    std::uint32_t DataSize() const { return static_cast<std::uint32_t>(Data.size()); }
    // Position in the owner's chunk list, -1 when absent.
    int ListIndex() const;
    // The owner's first chunk, which must be the IHDR (EInvalidCast
    // otherwise).
    TChunkIHDR& OwnerHeader() const;
    PngImageCore* Owner() const { return owner_; }
    // Writes length, type code, data and CRC.
    bool WriteChunkFrame(ByteSink& stream);

    std::string TypeCode;  // 4 bytes
    std::vector<std::uint8_t> Data;

protected:
    // Reads size bytes into Data and the CRC, and checks it.
    void ReadDataAndCheckCrc(ByteSource& stream, std::uint32_t size);

private:
    PngImageCore* owner_;
};

class TChunkIEND : public TChunk {
public:
    static const TChunkClass Class;
    explicit TChunkIEND(PngImageCore* owner) : TChunk(owner, Class) {}
    const TChunkClass& ClassType() const override { return Class; }
};

// The header chunk; it owns the decoded pixels.
class TChunkIHDR : public TChunk, public PngHeaderFields {
public:
    static const TChunkClass Class;
    explicit TChunkIHDR(PngImageCore* owner) : TChunk(owner, Class) {}
    const TChunkClass& ClassType() const override { return Class; }

    // Copies the header fields and rebuilds the pixel storage, then copies
    // the pixels, colour table and alpha plane. EPngError for a source of
    // another class.
    void CopyFrom(const TChunk& source) override;
    // Validates the header (see PngImageCore::LoadFromStream) and prepares
    // the pixel storage.
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    // Writes the 13 header bytes; a bit depth of 2 becomes 4 first.
    bool WritePayload(ByteSink& stream) override;

    // (Re)builds the pixel storage from the header fields: bit count,
    // colour table, zeroed pixels and alpha plane. EPNGOutMemory when the
    // memory cannot be had.
    void PrepareBitmap();

    // The pixels as the image-data routines see them.
    PngRaster Raster();

    // Row Y of the pixels (0 the top), and of the alpha plane (nullptr for
    // colour types without alpha). No range check.
    std::uint8_t* RowAddress(std::uint32_t y) { return Pixels.Row(y); }
    std::uint8_t* AlphaRowAddress(std::uint32_t y) {
        return AlphaPlane.empty() ? nullptr : AlphaPlane.data() + std::size_t(y) * Width;
    }

    // The decoded pixels: indexed (1, 4 or 8 bits with a 256-entry colour
    // table) or 24-bit; the alpha plane is top-down, Width bytes per row.
    bool Indexed = false;
    DibImage Pixels;
    std::vector<std::uint8_t> AlphaPlane;
};

class TChunkPLTE : public TChunk {
public:
    static const TChunkClass Class;
    explicit TChunkPLTE(PngImageCore* owner) : TChunk(owner, Class) {}
    const TChunkClass& ClassType() const override { return Class; }
    // Copies EntryCount only (the colours travel with the IHDR's colour
    // table); EPngError for a source of another class.
    void CopyFrom(const TChunk& source) override;
    // EPNGInvalidPalette for a size that is not a multiple of 3 or holds
    // more than 256 entries; the colours go into the IHDR's colour table
    // through GammaMap.
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    // EntryCount colours of the colour table through InverseGammaMap.
    bool WritePayload(ByteSink& stream) override;
    // Colour-table entry index; EPngError "There is no such palette entry."
    // for an index not below EntryCount.
    RgbQuad PaletteEntry(int index) const;

    std::uint32_t EntryCount = 0;
};

class TChunkgAMA : public TChunk {
public:
    static const TChunkClass Class;
    // A new gAMA chunk holds the value 1.
    explicit TChunkgAMA(PngImageCore* owner);
    const TChunkClass& ClassType() const override { return Class; }
    // Copies the gamma value; EPngError for a source of another class.
    void CopyFrom(const TChunk& source) override;
    // Takes the value (1 when the data is not 4 bytes) and, unless it is 0,
    // builds the owner's GammaMap and InverseGammaMap from it.
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;

    // The value, kept as the 4 data bytes big-endian.
    std::uint32_t GammaValue() const;
    void SetGammaValue(std::uint32_t value);
};

class TChunktRNS : public TChunk {
public:
    static const TChunkClass Class;
    explicit TChunktRNS(PngImageCore* owner) : TChunk(owner, Class) { AlphaValues.fill(255); }
    const TChunkClass& ClassType() const override { return Class; }
    void CopyFrom(const TChunk& source) override;
    // EPNGInvalidPalette for more than 256 bytes.
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    bool WritePayload(ByteSink& stream) override;

    // The colour the keyed pixels show in the decoded image:
    // grey and RGB keys are decoded like a pixel of the image; colour type 3
    // gives the colour of the first entry whose alpha is 0, 0 when none is.
    TColor GetKeyColour() const;
    // Makes the chunk a key of colour (a plain colour) for colour types 0,
    // 2 and 3.
    void SetKeyColour(TColor colour);

    bool KeyOnly = false;
    std::array<std::uint8_t, 256> AlphaValues;
};

// Image data. The chunk object stands for the whole run of IDAT chunks: it
// decodes all of them into the IHDR's pixels and writes the pixels back as
// freshly sized IDAT chunks.
class TChunkIDAT : public TChunk {
public:
    static const TChunkClass Class;
    explicit TChunkIDAT(PngImageCore* owner) : TChunk(owner, Class) {}
    const TChunkClass& ClassType() const override { return Class; }
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    bool WritePayload(ByteSink& stream) override;
};

class TChunktIME : public TChunk, public PngTimeStamp {
public:
    static const TChunkClass Class;
    explicit TChunktIME(PngImageCore* owner) : TChunk(owner, Class) {}
    const TChunkClass& ClassType() const override { return Class; }
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    bool WritePayload(ByteSink& stream) override;
};

class TChunktEXt : public TChunk {
public:
    static const TChunkClass Class;
    explicit TChunktEXt(PngImageCore* owner, const TChunkClass& cls = Class) : TChunk(owner, cls) {}
    const TChunkClass& ClassType() const override { return Class; }
    // Copies Keyword and Text only.
    void CopyFrom(const TChunk& source) override;
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    bool WritePayload(ByteSink& stream) override;

    // Bytes as the file holds them (Latin-1).
    std::string Keyword;
    std::string Text;
};

class TChunkzTXt : public TChunktEXt {
public:
    static const TChunkClass Class;
    explicit TChunkzTXt(PngImageCore* owner) : TChunktEXt(owner, Class) {}
    const TChunkClass& ClassType() const override { return Class; }
    // Text is inflated when the compression method is 0; a failed inflate
    // leaves it empty.
    bool ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) override;
    // Deflates Text (a single space when empty) at the owner's DeflateLevel;
    // writes nothing and returns false when deflate fails.
    bool WritePayload(ByteSink& stream) override;
};

// The chunk class registry, in registration order. It starts with the
// standard chunks (IEND, IHDR, IDAT, PLTE, gAMA, tRNS, tIME, tEXt, zTXt).
void RegisterChunk(const TChunkClass& cls);
// A new chunk of the first registered class whose TypeName equals typeCode
// (case-sensitive), or a plain TChunk; its type code is typeCode.
std::unique_ptr<TChunk> CreateChunkForType(PngImageCore* owner, const std::string& typeCode);

// ---------------------------------------------------------------------------
// The chunk list
// ---------------------------------------------------------------------------

// The chunks in file order, owned. Entries may be empty while a load sizes
// the list ahead of the chunks it reads.
class TPNGList {
public:
    std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }
    // The entry at index; nullptr when index is not below the count.
    TChunk* ChunkAt(std::uint32_t index) const { return index < entries_.size() ? entries_[index].get() : nullptr; }
    TChunk* AppendEntry(std::unique_ptr<TChunk> chunk);
    // Inserts at index, moving the entries from index on one place up. Does
    // nothing (the chunk is freed) and returns nullptr when index is not
    // below the count.
    TChunk* InsertEntry(std::unique_ptr<TChunk> chunk, std::uint32_t index);
    // Stores chunk at index when index is in range (the old entry is freed).
    void PutEntry(std::uint32_t index, std::unique_ptr<TChunk> chunk);
    // Resizes to n entries; entries cut off are freed.
    void SetEntryCount(std::uint32_t n) { entries_.resize(n); }
    // Removes the last entry equal to chunk and hands it over; nullptr when
    // absent.
    std::unique_ptr<TChunk> Detach(const TChunk* chunk);
    // The first chunk that is of cls or descends from it; nullptr if none.
    TChunk* FindChunkOfClass(const TChunkClass& cls) const;
    template <class T>
    T* FindChunk() const {
        return static_cast<T*>(FindChunkOfClass(T::Class));
    }
    int IndexOf(const TChunk* chunk) const;

private:
    std::vector<std::unique_ptr<TChunk>> entries_;
};

// ---------------------------------------------------------------------------
// The image
// ---------------------------------------------------------------------------

// FilterSet bits: bit n for filter type n.
enum PngFilter : std::uint8_t {
    fkNone = 1,
    fkSub = 2,
    fkUp = 4,
    fkAverage = 8,
    fkPaeth = 16,
};

enum TPNGTransparencyKind { tkOpaque, tkColourKey, tkAlpha };

class PngImageCore {
public:
    // Empty (no chunks); FilterSet {fkSub}, DeflateLevel 7, Interlacing 0,
    // IdatLimit 65535; gamma tables identity.
    PngImageCore();
    virtual ~PngImageCore();
    PngImageCore(const PngImageCore&) = delete;
    PngImageCore& operator=(const PngImageCore&) = delete;

    // --- Load and save ---------------------------------------------------------
    // Reads a PNG from the stream's position up to and including its IEND
    // chunk. Every failure raises one of the PNG errors and leaves the chunks
    // read so far in the list (none when the first chunk was not IHDR).
    // Checked before use: the signature, every chunk length against the
    // stream's end (EPngUnexpectedEnd), each CRC, the header (sizes above
    // 65535, zero sizes, unknown methods, colour type and bit depth pairs PNG
    // forbids), palettes, and the memory the pixels need (EPNGOutMemory).
    // A file that ends inside its image data is no error: the rows it holds
    // load, the rest stay zero, and the list gets the IEND chunk the file
    // lacks.
    void LoadFromStream(ByteSource& stream);
    // Writes the signature and every chunk in list order; the image data is
    // filtered with FilterSet, deflated at DeflateLevel and written in IDAT
    // chunks of IdatLimit bytes.
    void SaveToStream(ByteSink& stream);
    // Copies the settings and every chunk of source (pixels included); the
    // gamma tables become identity.
    void AssignFromPng(const PngImageCore& source);

    // --- Queries ------------------------------------------------------------------
    bool GetEmpty() const { return ChunkList.Count() == 0; }
    // Header width / height, 0 without a header.
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    // Always raise EPngError: the image cannot be resized.
    [[noreturn]] void SetWidth(std::uint32_t);
    [[noreturn]] void SetHeight(std::uint32_t);
    bool HasHeaderChunk() const;
    // The IHDR chunk; EPNGHeaderNotPresent without one.
    TChunkIHDR& HeaderChunk() const;
    // Bytes of an encoded row and of a complete pixel (the filter distance);
    // both 0 without a header.
    void RowLayout(std::uint32_t& rowBytes, std::uint32_t& pixelBytes) const;
    // Pixel rows of the header chunk (EPNGHeaderNotPresent without one).
    std::uint8_t* RowAddress(std::uint32_t y) const { return HeaderChunk().RowAddress(y); }
    std::uint8_t* AlphaRowAddress(std::uint32_t y) const { return HeaderChunk().AlphaRowAddress(y); }
    // How the image is transparent, from the header and the tRNS chunk
    // (EPNGHeaderNotPresent without a header).
    TPNGTransparencyKind TransparencyKind() const;
    // The tRNS chunk's key colour, 0 without one.
    TColor KeyColour() const;

    // --- Changes --------------------------------------------------------------------
    // Frees every chunk and makes the gamma tables identity.
    void ClearChunkList();
    void ResetGamma();
    std::uint32_t IdatLimit() const { return idatLimit_; }
    // At least 65535.
    void SetIdatLimit(std::uint32_t n) { idatLimit_ = n >= 65535 ? n : 65535; }
    // Adds a new chunk of cls at its place (gAMA after IHDR; tRNS after PLTE,
    // else before the first IDAT, else after IHDR; others before IEND).
    // EPngError for IHDR, IDAT, PLTE and IEND, for a second gAMA or tRNS, and
    // when the image has no IHDR or no IEND.
    TChunk* AddChunkOfClass(const TChunkClass& cls);
    // Detaches and frees chunk.
    void DeleteChunk(const TChunk* chunk);
    // Gives grey and RGB images an alpha plane of 255 (colour types 4 and
    // 6), and indexed images a tRNS chunk that makes every entry opaque.
    void AddAlphaPlane();

    // Called when the decoded pixels were rebuilt, so that whatever was made
    // from them (the system palette of TPNGObject) is made again.
    virtual void PixelsRebuilt() {}

    // --- Fields -----------------------------------------------------------------------
    std::array<std::uint8_t, 256> GammaMap;         // decode table
    std::array<std::uint8_t, 256> InverseGammaMap;  // encode table
    std::uint8_t FilterSet = fkSub;                  // filters the encoder may try
    std::uint8_t DeflateLevel = 7;
    std::uint8_t Interlacing = 0;  // 0 none, 1 Adam7
    TPNGList ChunkList;

private:
    std::uint32_t idatLimit_ = 65535;
};

// Bytes of n pixels of an encoded row.
std::uint32_t EncodedRowBytes(std::uint32_t n, std::uint8_t colourType, std::uint8_t bitDepth);

// Whether PNG allows a colour type with a bit depth.
bool IsLegalPngFormat(std::uint8_t colourType, std::uint8_t bitDepth);

// ---------------------------------------------------------------------------
// Pixel storage and image data, shared by the PNG codecs
// ---------------------------------------------------------------------------
//
// Both PNG image classes keep their decoded pixels in the layout of the table
// at the top of this file; they differ only in where the memory lives. The
// routines below see a header's pixels through PngRaster and report what
// goes wrong in the image data instead of raising, so that each codec answers
// in its own way (the PNG image object with its errors, the skin library's
// image by stopping silently).

// How the pixels of a colour type and bit depth are stored: bits per stored
// pixel (0 for a pair PNG forbids), whether they index a colour table, and
// whether an alpha plane goes with them.
struct PngStorage {
    int BitCount = 0;
    bool Indexed = false;
    bool Alpha = false;
};
PngStorage PngStorageFor(std::uint8_t colourType, std::uint8_t bitDepth);

// Bytes of an encoded row of width pixels, and of a complete pixel (the
// filter distance); both 0 for an unknown colour type.
void PngRowLayout(std::uint32_t width, std::uint8_t colourType, std::uint8_t bitDepth, std::uint32_t& rowBytes,
                  std::uint32_t& pixelBytes);

// Entry i of a grey ramp of n entries (n >= 2): GammaMap[MulDiv (i, 255,
// n - 1)], MulDiv rounding to nearest.
std::uint8_t PngGreyRampLevel(const std::array<std::uint8_t, 256>& gamma, std::uint32_t i, std::uint32_t n);

// What went wrong in a run of image data.
enum class PngDataStatus {
    Ok,
    UnexpectedEnd,  // a chunk announces more than a chunk may hold (2^31 - 1 bytes), or the
                    // chunk after a used-up one, not IDAT, more than the file holds
    FileEnded,      // the file ends inside the run: the rows before that point are all there is
    BadCrc,         // a chunk's CRC does not match
    MissingIdat,    // another chunk type interrupts the run before the rows are complete
    ZlibError,      // the compressed data is invalid
};

struct PngDataResult {
    // The first failure.
    PngDataStatus Status = PngDataStatus::Ok;
    // zlib's result for ZlibError.
    int ZlibCode = 0;
    // Whether the last chunk read was finished: the bytes left in it taken
    // into its CRC and the CRC found matching. Never after a failure of the
    // chunk framing; after invalid compressed data it tells whether the
    // chunk itself is whole.
    bool ChunkChecked = false;
};

// Decodes the run of IDAT chunks that starts with the one whose type code
// and length were just read: inflates, unfilters (sequential or Adam7 by
// interlacing) and stores the rows into raster through gamma, reading the
// stream in blocks never past the current chunk and checking every chunk's
// CRC. Rows the data does not reach stay as they are (zero). After the rows
// the rest of the last chunk is read into its CRC and checked. Decoding ends
// at the first failure, which is returned; nothing is raised but the
// stream's own errors. A file cut short inside the run (inside an IDAT
// chunk, its CRC, or the header of the IDAT chunk the rows still need) ends
// the data with FileEnded: the whole rows before the cut are stored, and
// nothing is allocated for the part of a chunk the file does not hold.
PngDataResult ReadPngImageData(ByteSource& stream, const std::string& typeCode, std::uint32_t size,
                               const PngRaster& raster, const std::array<std::uint8_t, 256>& gamma,
                               std::uint8_t interlacing);

// Encodes raster's pixels (through inverse, sequential or Adam7 by
// interlacing) with the filters of filterSet, deflates them at level and
// writes them as IDAT chunks of idatLimit data bytes, the last one shorter.
// 16-bit samples are written as byte x 257. Returns Z_OK, or zlib's failure
// (Z_MEM_ERROR when the buffers cannot be had); a raster without pixels, or
// of a format that has no rows to write, writes the empty stream.
int WritePngImageData(ByteSink& sink, const PngRaster& raster, const std::array<std::uint8_t, 256>& inverse,
                      std::uint8_t interlacing, std::uint8_t filterSet, int level, std::uint32_t idatLimit);

// The text of a zlib result as the decompression error shows it: "data
// error (-3)".
std::wstring PngZlibResultText(int result);

// Builds the decode and encode tables of a gAMA value (nothing for 0):
// gamma[i] = Round(255 x (i / 255) ^ (1 / (value / 100000 x 2.2))), halves
// to even; inverse[gamma[i]] = i, a later i winning.
void BuildPngGammaTables(std::uint32_t value, std::array<std::uint8_t, 256>& gamma,
                         std::array<std::uint8_t, 256>& inverse);

// The payloads of the text chunks. tEXt: Keyword is the bytes before the
// first zero byte (all of them without one), Text the bytes after it.
// zTXt: Keyword as for tEXt; Text the inflated bytes after the compression
// method byte when that is 0, else (and when inflate fails) empty.
void ParsePngText(const std::vector<std::uint8_t>& data, std::string& keyword, std::string& text);
void ParsePngCompressedText(const std::vector<std::uint8_t>& data, std::string& keyword, std::string& text);
// Keyword, a zero byte, Text.
std::vector<std::uint8_t> PngTextPayload(const std::string& keyword, const std::string& text);
// Keyword, a zero byte, compression method 0, Text deflated at level; false
// when deflate fails.
bool PngCompressedTextPayload(const std::string& keyword, const std::string& text, int level,
                              std::vector<std::uint8_t>& payload);

// Sample index of a tRNS key (the grey sample, or red, green, blue) as the
// decoder stores samples of bitDepth: the high byte of 16-bit samples, the
// low bits of narrower ones, 2-bit values spread to 4 bits.
std::uint32_t PngStoredKeySample(const std::array<std::uint8_t, 256>& values, int index, std::uint8_t bitDepth);
// Whether the first size tRNS values of an indexed image make one colour
// transparent (exactly one of them is not 255).
bool PngIndexedKeyOnly(const std::array<std::uint8_t, 256>& values, std::uint32_t size);
// The transparency kind of a colour type with or without a tRNS chunk.
TPNGTransparencyKind PngTransparencyKindOf(std::uint8_t colourType, bool hasTrns, bool keyOnly);

// The colour of pixel (x, y) as the image shows it, through the colour
// table of tableSize entries (entries past it black) and gamma; 0 outside
// the pixels.
TColor PngReadPixel(const PngRaster& raster, const RgbQuad* table, std::size_t tableSize,
                    const std::array<std::uint8_t, 256>& gamma, int x, int y);
// Stores rgb (a plain colour) at (x, y): RGB pixels take it as it is, grey
// with alpha its red component, grey and indexed pixels the nearest of the
// table's entries that fits the pixel field. Ignored outside the pixels.
void PngWritePixel(const PngRaster& raster, const RgbQuad* table, std::size_t tableSize, int x, int y, TColor rgb);
// The field of pixel x in a row of 1-, 4- or 8-bit pixels.
std::uint32_t PngPixelField(const std::uint8_t* row, std::uint32_t x, int bits);

// What alpha drawing blends: the pixels, their colour table, and for
// indexed pixels with partial transparency each entry's alpha (EntryAlpha,
// 256 values) and the number of palette entries a pixel may use.
struct PngBlendSource {
    PngRaster Raster;
    const RgbQuad* Table = nullptr;
    const std::uint8_t* EntryAlpha = nullptr;
    std::uint32_t PaletteEntries = 0;
};
// Blends source over a 32-bit top-down buffer of width x height pixels
// (blue, green, red, unused): destination pixel (c, r) takes source pixel
// (Trunc (c / scaleX), Trunc (r / scaleY)) (c and r themselves when both
// factors are 1), each channel out = (a x s + (255 - a) x d + 255) shr 8.
// Grey pixels with alpha take their level and the alpha plane, other indexed
// pixels their entry's colour and alpha, 24-bit pixels their colour and the
// alpha plane. An index not below PaletteEntries draws black, or, with
// strictPalette, ends the blending and makes the result false.
bool BlendPngPixels(const PngBlendSource& source, std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                    long double scaleX, long double scaleY, bool strictPalette);

// Big-endian 32-bit values as PNG files hold them.
inline std::uint32_t PngBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
inline void PutPngBigEndian32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Writes a whole chunk: length, the 4-byte type code, data, CRC.
void WritePngChunk(ByteSink& stream, const std::string& typeCode, const std::vector<std::uint8_t>& data);

// The CRC-32 of a chunk: over its 4-byte type code and its data.
std::uint32_t PngChunkCrc(const std::string& typeCode, const std::uint8_t* data, std::size_t size);

// Whole-block zlib routines of the text chunks. Return false with zlib's
// message in errorText on failure.
bool InflateText(const std::uint8_t* data, std::size_t size, std::string& result, std::string& errorText);
bool DeflateText(const std::uint8_t* data, std::size_t size, int level, std::string& result, std::string& errorText);
