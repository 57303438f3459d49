// The chunk model of the PNG image: chunk classes and their registry, the
// chunk list, load and save, and the image's queries and changes. Pixel
// storage and image data are in pngimage_idat.cpp.
#include "imaging/pngimage.h"
#include "platform/rtl/scopeguard.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

const std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};


// Gives each chunk class a plain function of one common signature, so that a TChunkClass record
// can hold a pointer to it and build the chunk without knowing its type.
template <class T>
std::unique_ptr<TChunk> Construct(PngImageCore* owner) {
    return std::make_unique<T>(owner);
}

// A function-local static is built on first use, so a registration does not depend on the order in
// which other statics are set up. The built-in classes stand first, which decides who wins a type
// code in CreateChunkForType.
std::vector<const TChunkClass*>& Registry() {
    static std::vector<const TChunkClass*> registry = {
        &TChunkIEND::Class, &TChunkIHDR::Class, &TChunkIDAT::Class, &TChunkPLTE::Class, &TChunkgAMA::Class,
        &TChunktRNS::Class, &TChunktIME::Class, &TChunktEXt::Class, &TChunkzTXt::Class,
    };
    return registry;
}

}  // namespace

EPNGZLIBError::EPNGZLIBError(const std::wstring& description)
    : Exception(std::wstring(EPNGZLIBErrorText) + L"\r\n Description: " + description) {}

// ---------------------------------------------------------------------------
// Chunk classes and registry
// ---------------------------------------------------------------------------

const TChunkClass TChunk::Class{"TChunk", nullptr, &Construct<TChunk>};
const TChunkClass TChunkIEND::Class{"TChunkIEND", &TChunk::Class, &Construct<TChunkIEND>};
const TChunkClass TChunkIHDR::Class{"TChunkIHDR", &TChunk::Class, &Construct<TChunkIHDR>};
const TChunkClass TChunkPLTE::Class{"TChunkPLTE", &TChunk::Class, &Construct<TChunkPLTE>};
const TChunkClass TChunkgAMA::Class{"TChunkgAMA", &TChunk::Class, &Construct<TChunkgAMA>};
const TChunkClass TChunktRNS::Class{"TChunktRNS", &TChunk::Class, &Construct<TChunktRNS>};
const TChunkClass TChunkIDAT::Class{"TChunkIDAT", &TChunk::Class, &Construct<TChunkIDAT>};
const TChunkClass TChunktIME::Class{"TChunktIME", &TChunk::Class, &Construct<TChunktIME>};
const TChunkClass TChunktEXt::Class{"TChunktEXt", &TChunk::Class, &Construct<TChunktEXt>};
// The parent here is the tEXt class, so a FindChunkOfClass for tEXt also returns a zTXt chunk if
// that comes first in the list.
const TChunkClass TChunkzTXt::Class{"TChunkzTXt", &TChunktEXt::Class, &Construct<TChunkzTXt>};

// Drops the six letters of "TChunk": "TChunkIHDR" gives "IHDR", and the base class itself gives an
// empty string, as does a shorter name.
std::string TChunkClass::TypeName() const {
    std::string name = Name;
    return name.size() > 6 ? name.substr(6) : std::string();
}

// A class counts as inheriting from itself, because the walk starts at this record and not at its
// parent. Records are compared by address, so each class needs its one Class object.
bool TChunkClass::InheritsFrom(const TChunkClass& other) const {
    for (const TChunkClass* c = this; c != nullptr; c = c->Parent)
        if (c == &other) return true;
    return false;
}

// Keeps the address, not a copy, so the record must live as long as chunks are created. It goes to
// the end of the registry, so a class with the type code of an earlier one is not chosen by
// CreateChunkForType.
void RegisterChunk(const TChunkClass& cls) { Registry().push_back(&cls); }

// The first registry match wins. A type code without a class gets a plain TChunk, which holds the
// payload as raw bytes and writes it back unchanged; LoadFromStream tells such chunks by their
// class.
std::unique_ptr<TChunk> CreateChunkForType(PngImageCore* owner, const std::string& typeCode) {
    const TChunkClass* found = &TChunk::Class;
    for (const TChunkClass* cls : Registry()) {
        if (cls->TypeName() == typeCode) {
            found = cls;
            break;
        }
    }
    std::unique_ptr<TChunk> chunk = found->Construct(owner);
    // Set here because a plain TChunk cannot learn its code from its class, and the CRC check in
    // ReadDataAndCheckCrc depends on it.
    chunk->TypeCode = typeCode;
    return chunk;
}

// ---------------------------------------------------------------------------
// TChunk
// ---------------------------------------------------------------------------

TChunk::TChunk(PngImageCore* owner, const TChunkClass& cls) : owner_(owner) {
    // The base class has an empty type name, so TypeCode stays empty for it until
    // CreateChunkForType or CopyFrom fills it in.
    std::string name = cls.TypeName();
    if (name.size() == 4) TypeCode = name;
}

TChunk::~TChunk() = default;

// The owner is not copied: the new chunk stays with the image it was constructed for.
void TChunk::CopyFrom(const TChunk& source) {
    TypeCode = source.TypeCode;
    Data = source.Data;
}

// Reads the payload and then its CRC, which covers the type code as well as the data, so TypeCode
// must be set before this is called. The buffer is sized by the announced length; LoadFromStream
// has by then checked that length against what the stream still holds.
void TChunk::ReadDataAndCheckCrc(ByteSource& stream, std::uint32_t size) {
    ResizePayload(size);
    if (size > 0 && stream.Read(Data.data(), size) != size) RaisePngError<EPngUnexpectedEnd>();
    std::uint8_t crc[4];
    if (stream.Read(crc, 4) != 4) RaisePngError<EPngUnexpectedEnd>();
    if (PngBigEndian32(crc) != PngChunkCrc(TypeCode, Data.data(), Data.size())) RaisePngError<EPngInvalidCRC>();
}

// The result tells LoadFromStream whether to go on to the next chunk. Overrides call this first,
// so that Data is filled and its CRC checked before they interpret it.
bool TChunk::ReadPayload(ByteSource& stream, const std::string&, std::uint32_t size) {
    ReadDataAndCheckCrc(stream, size);
    return true;
}

bool TChunk::WritePayload(ByteSink& stream) { return WriteChunkFrame(stream); }

// Writes Data as it stands. A chunk that keeps its values in other fields must bring Data up to
// date before it calls this.
bool TChunk::WriteChunkFrame(ByteSink& stream) {
    WritePngChunk(stream, TypeCode, Data);
    return true;
}

void WritePngChunk(ByteSink& stream, const std::string& typeCode, const std::vector<std::uint8_t>& data) {
    // A type code is 4 bytes; a chunk made without one is written with zeros.
    std::string type = typeCode;
    // A longer code is cut as well, so the four bytes copied into the header and the type used for
    // the CRC are the same.
    type.resize(4, '\0');
    std::uint8_t head[8];
    PutPngBigEndian32(head, static_cast<std::uint32_t>(data.size()));
    std::memcpy(head + 4, type.data(), 4);
    stream.Write(head, 8);
    if (!data.empty()) stream.Write(data.data(), data.size());
    std::uint8_t crc[4];
    // The CRC is taken over the type and the data but not the length, matching the check in
    // ReadDataAndCheckCrc.
    PutPngBigEndian32(crc, PngChunkCrc(type, data.data(), data.size()));
    stream.Write(crc, 4);
}

// The position is searched for on each call, since insertions and removals shift it. It is -1 for
// a chunk without an owner or no longer in the list.
int TChunk::ListIndex() const { return owner_ ? owner_->ChunkList.IndexOf(this) : -1; }

// Relies on the header being entry 0, which LoadFromStream enforces. Unlike HeaderChunk, it
// reports a missing header as an invalid cast, and a chunk without an owner ends the same way.
TChunkIHDR& TChunk::OwnerHeader() const {
    TChunk* first = owner_ ? owner_->ChunkList.ChunkAt(0) : nullptr;
    if (first == nullptr || !first->ClassType().InheritsFrom(TChunkIHDR::Class))
        throw EInvalidCast(L"Invalid class typecast");
    return static_cast<TChunkIHDR&>(*first);
}

// ---------------------------------------------------------------------------
// PLTE
// ---------------------------------------------------------------------------

void TChunkPLTE::CopyFrom(const TChunk& source) {
    // Just the count is taken over: the colours themselves live in the header's colour table, and
    // WritePayload rebuilds Data from there.
    if (!source.ClassType().InheritsFrom(TChunkPLTE::Class)) RaisePngError<EPngError>(EPngErrorNotCompatibleText);
    EntryCount = static_cast<const TChunkPLTE&>(source).EntryCount;
}

bool TChunkPLTE::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    TChunk::ReadPayload(stream, typeCode, size);
    // An entry is three bytes, so 768 bytes make the full 256 entries, while 10 bytes or 771 are
    // refused. The check comes before the loop because the size sets how far the loop writes into
    // the colour table.
    if (size % 3 != 0 || size / 3 > 256) RaisePngError<EPNGInvalidPalette>();
    EntryCount = size / 3;
    TChunkIHDR& header = OwnerHeader();
    // The gamma is applied as the colours enter the table, so a gAMA chunk has to be read before
    // the palette to affect it. WritePayload takes it out again with the inverse map.
    const auto& gamma = Owner()->GammaMap;
    for (std::uint32_t i = 0; i < EntryCount; ++i) {
        RgbQuad& entry = header.Pixels.ColourTable[i];
        entry.Red = gamma[Data[3 * i]];
        entry.Green = gamma[Data[3 * i + 1]];
        entry.Blue = gamma[Data[3 * i + 2]];
        entry.Reserved = 0;
    }
    return true;
}

bool TChunkPLTE::WritePayload(ByteSink& stream) {
    const TChunkIHDR& header = OwnerHeader();
    const auto& inverse = Owner()->InverseGammaMap;
    // The payload is rebuilt from the colour table, so changes made to the table since the load
    // reach the file.
    ResizePayload(3 * EntryCount);
    for (std::uint32_t i = 0; i < EntryCount; ++i) {
        const RgbQuad& entry = header.Pixels.ColourTable[i];
        Data[3 * i] = inverse[entry.Red];
        Data[3 * i + 1] = inverse[entry.Green];
        Data[3 * i + 2] = inverse[entry.Blue];
    }
    return WriteChunkFrame(stream);
}

// Returns the colour as held in the header's table, with the gamma already applied. The negative
// test comes before the cast, which would turn -1 into a huge index.
RgbQuad TChunkPLTE::PaletteEntry(int index) const {
    if (index < 0 || static_cast<std::uint32_t>(index) >= EntryCount)
        RaisePngError<EPngError>(EPngErrorNoPaletteEntryText);
    return OwnerHeader().Pixels.ColourTable[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------
// gAMA
// ---------------------------------------------------------------------------

TChunkgAMA::TChunkgAMA(PngImageCore* owner) : TChunk(owner, Class) { SetGammaValue(1); }

// A payload too short to hold the number counts as 1.
std::uint32_t TChunkgAMA::GammaValue() const { return Data.size() >= 4 ? PngBigEndian32(Data.data()) : 1; }

// The number is kept in Data itself, in file byte order, so the inherited WritePayload needs no
// override. The owner's gamma maps are not rebuilt here; ReadPayload does that.
void TChunkgAMA::SetGammaValue(std::uint32_t value) {
    ResizePayload(4);
    PutPngBigEndian32(Data.data(), value);
}

void TChunkgAMA::CopyFrom(const TChunk& source) {
    if (!source.ClassType().InheritsFrom(TChunkgAMA::Class)) RaisePngError<EPngError>(EPngErrorNotCompatibleText);
    SetGammaValue(static_cast<const TChunkgAMA&>(source).GammaValue());
}

bool TChunkgAMA::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    TChunk::ReadPayload(stream, typeCode, size);
    if (size != 4) SetGammaValue(1);
    // From here on the palette reader and the key colour use the new maps. A value of 0 leaves
    // them as they were.
    BuildPngGammaTables(GammaValue(), Owner()->GammaMap, Owner()->InverseGammaMap);
    return true;
}

// ---------------------------------------------------------------------------
// tRNS
// ---------------------------------------------------------------------------

void TChunktRNS::CopyFrom(const TChunk& source) {
    TChunk::CopyFrom(source);
    if (auto* other = dynamic_cast<const TChunktRNS*>(&source)) {
        AlphaValues = other->AlphaValues;
        KeyOnly = other->KeyOnly;
    }
}

bool TChunktRNS::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    TChunk::ReadPayload(stream, typeCode, size);
    // AlphaValues holds 256 bytes, so a longer payload must be refused before the copy below.
    if (size > 256) RaisePngError<EPNGInvalidPalette>();
    // A payload may be shorter than the palette; the entries it does not mention count as opaque.
    AlphaValues.fill(255);
    std::copy(Data.begin(), Data.end(), AlphaValues.begin());
    // For grey and RGB images the payload is a key colour, not a list of alphas, so KeyOnly holds
    // whatever the bytes are. For indexed images the values themselves decide it.
    switch (OwnerHeader().ColorType) {
        case 0:
        case 2:
            KeyOnly = true;
            break;
        case 3:
            KeyOnly = PngIndexedKeyOnly(AlphaValues, size);
            break;
        default:
            break;
    }
    return true;
}

bool TChunktRNS::WritePayload(ByteSink& stream) {
    // AlphaValues is the working copy and Data takes its first DataSize() bytes. The payload's
    // length therefore decides how many entries are written, and whoever needs more must resize it
    // first.
    if (DataSize() <= 256) std::copy(AlphaValues.begin(), AlphaValues.begin() + DataSize(), Data.begin());
    return WriteChunkFrame(stream);
}

TColor TChunktRNS::GetKeyColour() const {
    const TChunkIHDR& header = OwnerHeader();
    const auto& gamma = Owner()->GammaMap;
    // Samples are two bytes each in AlphaValues: index 0 is the grey or red one, 1 is green and 2
    // is blue.
    auto stored = [&](int index) { return PngStoredKeySample(AlphaValues, index, header.BitDepth); };
    switch (header.ColorType) {
        case 0: {
            // The grey ramp of the stored pixels carries the gamma.
            std::uint32_t entries = 1u << header.Pixels.BitCount();
            if (entries < 2) return 0;
            std::uint8_t level = PngGreyRampLevel(gamma, stored(0), entries);
            return MakeColor(level, level, level);
        }
        case 2:
            // The key samples pass through the gamma map so that the result is a colour after
            // gamma, as the palette's entries are.
            return MakeColor(gamma[stored(0)], gamma[stored(1)], gamma[stored(2)]);
        // The key is the colour of the first entry whose alpha is 0: with alphas 255, 255, 0 it is
        // palette entry 2. If none is 0 the result is 0. An index beyond the palette makes
        // PaletteEntry raise.
        case 3: {
            const auto* palette = Owner()->ChunkList.FindChunk<TChunkPLTE>();
            for (std::uint32_t i = 0; i < DataSize(); ++i) {
                if (AlphaValues[i] != 0) continue;
                if (palette == nullptr) RaisePngError<EPngError>(EPngErrorNoPaletteEntryText);
                RgbQuad entry = palette->PaletteEntry(static_cast<int>(i));
                return MakeColor(entry.Red, entry.Green, entry.Blue);
            }
            return 0;
        }
        default:
            return 0;
    }
}

void TChunktRNS::SetKeyColour(TColor colour) {
    AlphaValues.fill(0);
    KeyOnly = true;
    std::uint8_t red = ColorRed(colour), green = ColorGreen(colour), blue = ColorBlue(colour);
    TChunkIHDR& header = OwnerHeader();
    switch (header.ColorType) {
        // A grey image has one sample, and the red part stands for the grey level. The sample is
        // written high byte first, so the level goes into the second byte.
        case 0:
            ResizePayload(2);
            AlphaValues[0] = 0;
            AlphaValues[1] = red;
            break;
        case 2:
            ResizePayload(6);
            AlphaValues[0] = 0;
            AlphaValues[1] = red;
            AlphaValues[2] = 0;
            AlphaValues[3] = green;
            AlphaValues[4] = 0;
            AlphaValues[5] = blue;
            break;
        case 3: {
            // Looks for the first entry of exactly this colour; i stays 0 when there is none.
            std::uint32_t i = 0;
            const auto& table = header.Pixels.ColourTable;
            for (std::uint32_t k = 0; k < table.size(); ++k) {
                if (table[k].Blue == blue && table[k].Green == green && table[k].Red == red) {
                    i = k;
                    break;
                }
            }
            // With a match at entry 5, entries 0 to 4 become opaque, entry 5 keeps the 0 from the
            // fill at the top, and the payload is cut to 6 bytes. Entries past the payload read
            // back as opaque, so one entry remains transparent in the file.
            std::fill(AlphaValues.begin(), AlphaValues.begin() + i, 255);
            ResizePayload(i + 1);
            break;
        }
        default:
            // Returns before the copy below, so Data keeps its bytes for the other colour types.
            return;
    }
    std::copy(AlphaValues.begin(), AlphaValues.begin() + DataSize(), Data.begin());
}

// ---------------------------------------------------------------------------
// tIME, tEXt, zTXt
// ---------------------------------------------------------------------------

bool TChunktIME::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    TChunk::ReadPayload(stream, typeCode, size);
    // Parse reads exactly seven bytes without a length of its own, so a payload of another size
    // leaves the time fields alone.
    if (size == 7) Parse(Data.data());
    return true;
}

bool TChunktIME::WritePayload(ByteSink& stream) {
    Data = Payload();
    return WriteChunkFrame(stream);
}

// The year is two bytes, high byte first: 0x07, 0xE8 is 7 * 256 + 232 = 2024. The caller must
// supply seven bytes.
void PngTimeStamp::Parse(const std::uint8_t* data) {
    Year = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
    Month = data[2];
    Day = data[3];
    Hour = data[4];
    Minute = data[5];
    Second = data[6];
}

std::vector<std::uint8_t> PngTimeStamp::Payload() const {
    return {static_cast<std::uint8_t>(Year >> 8), static_cast<std::uint8_t>(Year), Month, Day, Hour, Minute, Second};
}

// Reads 13 bytes unchecked, so the caller must have verified the length. The values are taken as
// they are, without a range check.
void PngHeaderFields::Parse(const std::uint8_t* data) {
    Width = PngBigEndian32(data);
    Height = PngBigEndian32(data + 4);
    BitDepth = data[8];
    ColorType = data[9];
    CompressionMethod = data[10];
    FilterMethod = data[11];
    InterlaceMethod = data[12];
}

// The interlace method is a parameter and InterlaceMethod is not used, so an image can be saved
// with another interlacing than it was loaded with.
std::vector<std::uint8_t> PngHeaderFields::Payload(std::uint8_t interlace) const {
    std::vector<std::uint8_t> data(13);
    PutPngBigEndian32(data.data(), Width);
    PutPngBigEndian32(data.data() + 4, Height);
    data[8] = BitDepth;
    data[9] = ColorType;
    data[10] = CompressionMethod;
    data[11] = FilterMethod;
    data[12] = interlace;
    return data;
}

void TChunktEXt::CopyFrom(const TChunk& source) {
    // Data is left alone because WritePayload rebuilds it from these two strings. A source of
    // another class changes nothing.
    if (auto* other = dynamic_cast<const TChunktEXt*>(&source)) {
        Keyword = other->Keyword;
        Text = other->Text;
    }
}

bool TChunktEXt::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    TChunk::ReadPayload(stream, typeCode, size);
    if (size >= 3) ParsePngText(Data, Keyword, Text);
    return true;
}

bool TChunktEXt::WritePayload(ByteSink& stream) {
    Data = PngTextPayload(Keyword, Text);
    return WriteChunkFrame(stream);
}

bool TChunkzTXt::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    // The inherited reader loads and checks the payload, and splits it as if it were plain text.
    // For four bytes or more the call below replaces that text with the inflated one.
    TChunktEXt::ReadPayload(stream, typeCode, size);
    if (size >= 4) ParsePngCompressedText(Data, Keyword, Text);
    return true;
}

bool TChunkzTXt::WritePayload(ByteSink& stream) {
    // An empty text is replaced by one space, also in the chunk itself, so the saved chunk has a
    // text to compress.
    if (Text.empty()) Text = " ";
    // When compression fails nothing has been written yet, so the stream holds no half chunk.
    // SaveToStream does not look at the result and goes on with the next chunk.
    if (!PngCompressedTextPayload(Keyword, Text, Owner()->DeflateLevel, Data)) return false;
    return WriteChunkFrame(stream);
}

// Splits at the first zero byte: "Title", 0, "Hi" gives the keyword "Title" and the text "Hi".
// Without a zero byte everything is keyword and the text is empty.
void ParsePngText(const std::vector<std::uint8_t>& data, std::string& keyword, std::string& text) {
    auto zero = std::find(data.begin(), data.end(), std::uint8_t(0));
    keyword.assign(data.begin(), zero);
    text = zero == data.end() ? std::string() : std::string(zero + 1, data.end());
}

void ParsePngCompressedText(const std::vector<std::uint8_t>& data, std::string& keyword, std::string& text) {
    auto zero = std::find(data.begin(), data.end(), std::uint8_t(0));
    keyword.assign(data.begin(), zero);
    text.clear();
    // The compression-method byte follows the keyword's zero byte; data
    // without either has no text.
    std::size_t method = keyword.size() + 1;
    if (method < data.size() && data[method] == 0) {
        std::string inflated, error;
        // With a five-letter keyword the zero byte is at 5, the method byte at 6 and the
        // compressed data starts at 7. If inflating fails the text stays empty and the keyword is
        // kept.
        if (InflateText(data.data() + method + 1, data.size() - method - 1, inflated, error))
            text = std::move(inflated);
    }
}

// No zero byte ends the text, since the chunk's length does that. A zero inside the keyword would
// move the split when ParsePngText reads it back.
std::vector<std::uint8_t> PngTextPayload(const std::string& keyword, const std::string& text) {
    std::vector<std::uint8_t> payload(keyword.begin(), keyword.end());
    payload.push_back(0);
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

bool PngCompressedTextPayload(const std::string& keyword, const std::string& text, int level,
                              std::vector<std::uint8_t>& payload) {
    std::string compressed, error;
    // Compresses before touching payload, so a failure leaves the caller's old bytes in place.
    if (!DeflateText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), level, compressed, error))
        return false;
    payload.assign(keyword.begin(), keyword.end());
    payload.push_back(0);
    // The second zero is the compression-method byte, the value that ParsePngCompressedText
    // insists on.
    payload.push_back(0);
    payload.insert(payload.end(), compressed.begin(), compressed.end());
    return true;
}

// Brings a two-byte sample to the scale of the stored pixels. At depth 16 the high byte is kept,
// so 0x1234 gives 0x12. At depth 2 the four values spread to 0, 5, 10 and 15, the range of four
// bits. At other depths the low bits are kept: depth 4 masks with 15. The index must be below 128
// to stay inside values.
std::uint32_t PngStoredKeySample(const std::array<std::uint8_t, 256>& values, int index, std::uint8_t bitDepth) {
    std::uint32_t sample = (std::uint32_t(values[2 * index]) << 8) | values[2 * index + 1];
    switch (bitDepth) {
        case 16: return sample >> 8;
        case 2: return (sample & 3) * 5;
        default: return bitDepth < 16 ? sample & ((1u << bitDepth) - 1) : sample & 0xFF;
    }
}

bool PngIndexedKeyOnly(const std::array<std::uint8_t, 256>& values, std::uint32_t size) {
    // The cap keeps the end of the counted range inside the array, whatever size the caller
    // passes.
    size = std::min<std::uint32_t>(size, 256);
    return std::count_if(values.begin(), values.begin() + size, [](std::uint8_t a) { return a != 255; }) == 1;
}

// Colour types 4 and 6 carry alpha for each pixel, so a tRNS chunk makes no difference to them.
// For grey and RGB images its mere presence means a key, and keyOnly matters just for indexed
// ones.
TPNGTransparencyKind PngTransparencyKindOf(std::uint8_t colourType, bool hasTrns, bool keyOnly) {
    switch (colourType) {
        case 0:
        case 2: return hasTrns ? tkColourKey : tkOpaque;
        case 3:
            if (!hasTrns) return tkOpaque;
            return keyOnly ? tkColourKey : tkAlpha;
        case 4:
        case 6: return tkAlpha;
        default: return tkOpaque;
    }
}

namespace {

// Runs an initialised z_stream over data to the stream's end through a small
// work buffer, appending what it writes to result; step makes one inflate or
// deflate call. False, with zlib's message (or failure) in errorText and
// result empty, when a call fails, when the output would pass limit, or
// when memory runs out. The caller ends the stream.
template <class Step>
bool RunZStream(z_stream& z, const std::uint8_t* data, std::size_t size, Step step, const char* failure,
                std::size_t limit, std::string& result, std::string& errorText) {
    // zlib declares its input pointer without const in the usual build; the cast removes that
    // obstacle for the codec calls.
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    std::uint8_t work[256];
    int r;
    bool ok = true;
    // Appending can run out of memory. Catching that here lets the caller still reach its
    // inflateEnd or deflateEnd.
    try {
        do {
            z.next_out = work;
            z.avail_out = sizeof work;
            r = step(z);
            // Input that stops before the stream's end is caught here too: once no progress is
            // possible zlib returns Z_BUF_ERROR, which is neither accepted value, so the loop
            // cannot spin.
            if (r != Z_OK && r != Z_STREAM_END) {
                errorText = z.msg ? z.msg : failure;
                ok = false;
                break;
            }
            // The bytes made in this step are the buffer size less what is left: 56 left of 256
            // means 200 new ones. They are counted before they are appended, so result does not
            // grow past limit.
            if (result.size() + (sizeof work - z.avail_out) > limit) {
                errorText = "text too large";
                ok = false;
                break;
            }
            result.append(reinterpret_cast<const char*>(work), sizeof work - z.avail_out);
        } while (r != Z_STREAM_END);
    } catch (const std::bad_alloc&) {
        errorText = "out of memory";
        ok = false;
    }
    if (!ok) result.clear();
    return ok;
}

}  // namespace

void BuildPngGammaTables(std::uint32_t value, std::array<std::uint8_t, 256>& gamma,
                         std::array<std::uint8_t, 256>& inverse) {
    // Zero would divide by zero below. The maps keep their contents, which after ClearChunkList
    // means no correction.
    if (value == 0) return;
    // The number is the gamma times 100000. For 45455 the exponent is about 1 and the map changes
    // nothing; for 100000 it is 1 / 2.2, which lifts level 128 to 186.
    double exponent = 1.0 / (value / 100000.0 * 2.2);
    for (int i = 0; i < 256; ++i) {
        std::int64_t g = Round(255.0 * std::pow(i / 255.0, exponent));
        auto level = static_cast<std::uint8_t>(std::clamp<std::int64_t>(g, 0, 255));
        gamma[i] = level;
        // When several inputs share a level the highest one wins, as the loop runs upwards. Levels
        // that no input reaches keep their earlier entry: with 100000, input 0 gives 0 and input 1
        // gives 21, so inverse entries 1 to 20 are not written here.
        inverse[level] = static_cast<std::uint8_t>(i);
    }
}

bool InflateText(const std::uint8_t* data, std::size_t size, std::string& result, std::string& errorText) {
    result.clear();
    errorText.clear();
    z_stream z{};
    // A failed initialisation leaves no stream to end, so this return skips inflateEnd.
    if (inflateInit(&z) != Z_OK) {
        errorText = z.msg ? z.msg : "inflate initialisation failed";
        return false;
    }
    // A text never grows past the largest block the codec allocates.
    const bool ok = RunZStream(
        z, data, size, [](z_stream& s) { return inflate(&s, Z_NO_FLUSH); }, "inflate failed", DibImage::MaxBytes,
        result, errorText);
    // Runs after success and failure alike, since zlib's internal state must be released in both
    // cases.
    inflateEnd(&z);
    return ok;
}

bool DeflateText(const std::uint8_t* data, std::size_t size, int level, std::string& result,
                 std::string& errorText) {
    result.clear();
    errorText.clear();
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK) {
        errorText = z.msg ? z.msg : "deflate initialisation failed";
        return false;
    }
    // All the input is handed over at once, so each call can ask for Z_FINISH: deflate returns
    // Z_OK while it needs more output room and Z_STREAM_END when it is done. The limit is just
    // what a string can hold.
    const bool ok = RunZStream(
        z, data, size, [](z_stream& s) { return deflate(&s, Z_FINISH); }, "deflate failed",
        std::string().max_size(), result, errorText);
    deflateEnd(&z);
    return ok;
}

// ---------------------------------------------------------------------------
// The chunk list
// ---------------------------------------------------------------------------

TChunk* TPNGList::AppendEntry(std::unique_ptr<TChunk> chunk) {
    entries_.push_back(std::move(chunk));
    return entries_.back().get();
}

TChunk* TPNGList::InsertEntry(std::unique_ptr<TChunk> chunk, std::uint32_t index) {
    // The chunk goes in front of an existing entry, so an index equal to the count is refused too.
    // The refused chunk is destroyed with the parameter; AppendEntry is the way to add at the end.
    if (index >= entries_.size()) return nullptr;
    return entries_.insert(entries_.begin() + index, std::move(chunk))->get();
}

// The chunk that was in the slot is destroyed. With an index past the end the new one is destroyed
// instead.
void TPNGList::PutEntry(std::uint32_t index, std::unique_ptr<TChunk> chunk) {
    if (index < entries_.size()) entries_[index] = std::move(chunk);
}

// Hands the ownership back to the caller and closes the gap, so later entries move down by one.
// Null means that the chunk was not in the list.
std::unique_ptr<TChunk> TPNGList::Detach(const TChunk* chunk) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (entries_[i].get() == chunk) {
            std::unique_ptr<TChunk> detached = std::move(entries_[i]);
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            return detached;
        }
    }
    return nullptr;
}

// Returns the first match in list order, derived classes included. Entries can be empty while a
// load is filling the list, hence the null test.
TChunk* TPNGList::FindChunkOfClass(const TChunkClass& cls) const {
    for (const auto& entry : entries_)
        if (entry && entry->ClassType().InheritsFrom(cls)) return entry.get();
    return nullptr;
}

int TPNGList::IndexOf(const TChunk* chunk) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].get() == chunk) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------
// The image
// ---------------------------------------------------------------------------

PngImageCore::PngImageCore() { ResetGamma(); }

PngImageCore::~PngImageCore() { ClearChunkList(); }

// Sets both maps to the identity, so that code can apply them without asking whether the image has
// a gAMA chunk.
void PngImageCore::ResetGamma() {
    for (int i = 0; i < 256; ++i) GammaMap[i] = InverseGammaMap[i] = static_cast<std::uint8_t>(i);
}

// The gamma maps come from a chunk of the old list, so they must go with it, or the next image
// would be read with the previous one's gamma.
void PngImageCore::ClearChunkList() {
    ResetGamma();
    ChunkList.SetEntryCount(0);
}

// Tests entry 0 alone: a header anywhere else does not count, in agreement with OwnerHeader.
bool PngImageCore::HasHeaderChunk() const {
    TChunk* first = ChunkList.ChunkAt(0);
    return first != nullptr && first->ClassType().InheritsFrom(TChunkIHDR::Class);
}

TChunkIHDR& PngImageCore::HeaderChunk() const {
    if (!HasHeaderChunk()) RaisePngError<EPNGHeaderNotPresent>();
    return static_cast<TChunkIHDR&>(*ChunkList.ChunkAt(0));
}

// An image without a header has size 0 by 0 and does not raise, whereas HeaderChunk does.
std::uint32_t PngImageCore::GetWidth() const { return HasHeaderChunk() ? HeaderChunk().Width : 0; }

std::uint32_t PngImageCore::GetHeight() const { return HasHeaderChunk() ? HeaderChunk().Height : 0; }

void PngImageCore::SetWidth(std::uint32_t) { RaisePngError<EPngError>(EPngErrorCannotResizeText); }

void PngImageCore::SetHeight(std::uint32_t) { RaisePngError<EPngError>(EPngErrorCannotResizeText); }

void PngImageCore::RowLayout(std::uint32_t& rowBytes, std::uint32_t& pixelBytes) const {
    // Both results are set before the header test, so a caller gets zeros for an empty image.
    rowBytes = pixelBytes = 0;
    if (!HasHeaderChunk()) return;
    const TChunkIHDR& h = HeaderChunk();
    PngRowLayout(h.Width, h.ColorType, h.BitDepth, rowBytes, pixelBytes);
}

// Replaces the image chunk by chunk. The old chunks go first, so a failed load does not bring them
// back; it leaves the chunks read so far, with the list trimmed to them.
void PngImageCore::LoadFromStream(ByteSource& stream) {
    ClearChunkList();
    std::uint8_t signature[8];
    if (stream.Read(signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0)
        RaisePngError<EPNGInvalidFileHeader>();

    // The list grows ten slots at a time, so it is usually longer than what is filled. Each way
    // out must cut it back to the real count.
    ChunkList.SetEntryCount(10);
    std::uint32_t c = 0;
    bool dataSeen = false, fileEnded = false;
    for (;;) {
        // c counts the kept chunks including the one being read, whose slot is c - 1. Before that
        // slot is filled an error trims to c - 1, afterwards to c.
        ++c;
        if (ChunkList.Count() < c) ChunkList.SetEntryCount(ChunkList.Count() + 10);

        // The length and type code, and the data and CRC they announce,
        // must lie inside the stream; only image data may be cut short (its
        // reader allocates nothing by the announced length).
        std::uint8_t head[8];
        if (stream.Read(head, 8) != 8) {
            ChunkList.SetEntryCount(c - 1);
            RaisePngError<EPngUnexpectedEnd>();
        }
        std::uint32_t length = PngBigEndian32(head);
        std::string typeCode(reinterpret_cast<const char*>(head + 4), 4);
        // The sum is made in 64 bits: a length of 0xFFFFFFFF plus the CRC's 4 bytes would wrap to
        // 3 in 32 bits and seem to fit.
        const bool cut = std::uint64_t(length) + 4 > stream.Remaining();
        if (length > 0x7FFFFFFFu || (cut && typeCode != "IDAT")) {
            ChunkList.SetEntryCount(c - 1);
            RaisePngError<EPngUnexpectedEnd>();
        }

        if (c == 1 && typeCode != "IHDR") {
            ChunkList.SetEntryCount(0);
            RaisePngError<EPNGIHDRNotFirst>();
        }
        // A file has one header and at most one palette: a second header
        // is refused before its bitmap is made, a second palette before it
        // overwrites part of the first.
        if ((c > 1 && typeCode == "IHDR") || (typeCode == "PLTE" && ChunkList.FindChunk<TChunkPLTE>())) {
            ChunkList.SetEntryCount(c - 1);
            if (typeCode == "IHDR") RaisePngError<EPngInvalidIHDR>();
            RaisePngError<EPNGInvalidPalette>();
        }
        // The first IDAT chunk reads the whole run of image data, so later
        // IDAT chunks are skipped; cHRM is never kept, nor a gAMA chunk of
        // another length than 4, which is taken as absent.
        if ((dataSeen && typeCode == "IDAT") || typeCode == "cHRM" || (typeCode == "gAMA" && length != 4)) {
            // Gives the number back, so the next chunk uses the same slot and no gap remains.
            --c;
            // The length check above lets a cut chunk through for IDAT alone, so this is surplus
            // image data at the end of the file and the load ends normally.
            if (cut) {
                fileEnded = true;
                break;
            }
            // Passes over the data and the four CRC bytes; the CRC of a skipped chunk is not
            // checked.
            stream.Seek(stream.Position() + length + 4);
            continue;
        }

        std::unique_ptr<TChunk> created = CreateChunkForType(this, typeCode);
        TChunk* chunk = created.get();
        // The chunk enters the list before it is read, because readers find the header through the
        // owner's list. The raw pointer stays valid: moving the unique_ptr does not move the
        // chunk.
        ChunkList.PutEntry(c - 1, std::move(created));
        // Being exactly TChunk means that no class is registered for the code. In PNG a capital
        // first letter marks a chunk that a reader must understand, and bit 0x20 tells the cases
        // apart: 'P' (0x50) lacks it and stops the load, 't' (0x74) has it and the chunk is kept
        // as raw bytes.
        if (&chunk->ClassType() == &TChunk::Class && (typeCode[0] & 0x20) == 0) {
            ChunkList.SetEntryCount(c);
            RaisePngError<EPNGUnknownCriticalChunk>();
        }
        // Trims the list if the reader raises; after a normal return the loop still needs the
        // spare slots, so the guard is dismissed.
        TScopeGuard trim([&] { ChunkList.SetEntryCount(c); });
        const bool more = chunk->ReadPayload(stream, typeCode, length);
        trim.Dismiss();
        if (typeCode == "IDAT") dataSeen = true;
        // Only the image data stops the load early: the file ends inside it.
        fileEnded = !more;
        if (!more || typeCode == "IEND") break;
    }
    // A file that ends inside its image data gets the end chunk it lacks, so
    // that the image is whole (it saves as a valid file and takes new
    // chunks).
    if (fileEnded) {
        ChunkList.SetEntryCount(++c);
        ChunkList.PutEntry(c - 1, CreateChunkForType(this, "IEND"));
    }
    ChunkList.SetEntryCount(c);
    // Tested after the trim, so the list is in order even when this raises.
    if (!dataSeen) RaisePngError<EPNGNoImageData>();
}

// Chunks are written in list order, so whoever inserts one is responsible for its place. Each
// WritePayload refreshes its own data where needed.
void PngImageCore::SaveToStream(ByteSink& stream) {
    stream.Write(kSignature, 8);
    for (std::uint32_t i = 0; i < ChunkList.Count(); ++i)
        if (TChunk* chunk = ChunkList.ChunkAt(i)) chunk->WritePayload(stream);
}

void PngImageCore::AssignFromPng(const PngImageCore& source) {
    Interlacing = source.Interlacing;
    SetIdatLimit(source.IdatLimit());
    DeflateLevel = source.DeflateLevel;
    FilterSet = source.FilterSet;
    // The source must be another image, since this one's chunks are gone before the source's are
    // read.
    ClearChunkList();
    ChunkList.SetEntryCount(source.ChunkList.Count());
    for (std::uint32_t i = 0; i < source.ChunkList.Count(); ++i) {
        const TChunk* from = source.ChunkList.ChunkAt(i);
        if (from == nullptr) continue;
        // Built from the source's class record and not by type code, so the copy has the same
        // class whatever the registry holds. It gets its slot before CopyFrom runs, as in a load,
        // and empty source slots stay empty.
        std::unique_ptr<TChunk> created = from->ClassType().Construct(this);
        TChunk* chunk = created.get();
        ChunkList.PutEntry(i, std::move(created));
        chunk->CopyFrom(*from);
    }
}

// Adds an optional chunk to a complete image and places it where PNG order wants it. The returned
// pointer is borrowed from the list.
TChunk* PngImageCore::AddChunkOfClass(const TChunkClass& cls) {
    if (&cls == &TChunkIHDR::Class || &cls == &TChunkIDAT::Class || &cls == &TChunkPLTE::Class ||
        &cls == &TChunkIEND::Class)
        RaisePngError<EPngError>(EPngErrorExistentCriticalText);
    if ((&cls == &TChunkgAMA::Class && ChunkList.FindChunk<TChunkgAMA>()) ||
        (&cls == &TChunktRNS::Class && ChunkList.FindChunk<TChunktRNS>()))
        RaisePngError<EPngError>(EPngErrorExistentCriticalText);
    auto* end = ChunkList.FindChunk<TChunkIEND>();
    auto* header = ChunkList.FindChunk<TChunkIHDR>();
    if (end == nullptr || header == nullptr) RaisePngError<EPngError>(EPngErrorInvalidImageText);

    std::unique_ptr<TChunk> chunk = cls.Construct(this);
    // By default a chunk goes directly in front of the end chunk, which must remain last.
    std::uint32_t index = static_cast<std::uint32_t>(ChunkList.IndexOf(end));
    if (&cls == &TChunkgAMA::Class) {
        // Directly after the header, so that on reading the gamma maps exist before the palette
        // and the image data need them.
        index = static_cast<std::uint32_t>(ChunkList.IndexOf(header) + 1);
    } else if (&cls == &TChunktRNS::Class) {
        // The transparency must follow the palette and precede the image data. In IHDR, PLTE,
        // IDAT, IEND it gets index 2; in IHDR, IDAT, IEND it takes index 1 and the data moves
        // back.
        if (auto* palette = ChunkList.FindChunk<TChunkPLTE>())
            index = static_cast<std::uint32_t>(ChunkList.IndexOf(palette) + 1);
        else if (auto* data = ChunkList.FindChunk<TChunkIDAT>())
            index = static_cast<std::uint32_t>(ChunkList.IndexOf(data));
        else
            index = static_cast<std::uint32_t>(ChunkList.IndexOf(header) + 1);
    }
    return ChunkList.InsertEntry(std::move(chunk), index);
}

// The detached chunk is destroyed at once, so pointers to it end here. A chunk that is not in the
// list is ignored.
void PngImageCore::DeleteChunk(const TChunk* chunk) { ChunkList.Detach(chunk); }

TPNGTransparencyKind PngImageCore::TransparencyKind() const {
    const TChunkIHDR& header = HeaderChunk();
    const auto* trns = ChunkList.FindChunk<TChunktRNS>();
    return PngTransparencyKindOf(header.ColorType, trns != nullptr, trns && trns->KeyOnly);
}

// A result of 0 can also be a real key colour, so TransparencyKind is what tells whether there is
// a key.
TColor PngImageCore::KeyColour() const {
    const auto* trns = ChunkList.FindChunk<TChunktRNS>();
    return trns ? trns->GetKeyColour() : 0;
}

void PngImageCore::AddAlphaPlane() {
    TChunkIHDR& header = HeaderChunk();
    switch (header.ColorType) {
        case 0:
        case 2: {
            std::vector<std::uint8_t> plane;
            // The product is taken in 64 bits so that large sizes do not wrap. The plane is made
            // before the header is touched, so running out of memory leaves the image as it was.
            if (!AllocateZeroed(plane, std::uint64_t(header.Width) * header.Height)) RaisePngError<EPNGOutMemory>();
            std::fill(plane.begin(), plane.end(), std::uint8_t(255));
            header.AlphaPlane = std::move(plane);
            // The new type is the old one plus alpha: grey 0 becomes 4 and RGB 2 becomes 6.
            header.ColorType = header.ColorType == 0 ? 4 : 6;
            break;
        }
        case 3: {
            auto* trns = ChunkList.FindChunk<TChunktRNS>();
            if (trns == nullptr) trns = static_cast<TChunktRNS*>(AddChunkOfClass(TChunktRNS::Class));
            // One byte for each possible index, 16 at depth 4 and 256 at depth 8. WritePayload
            // saves as many alphas as the payload is long, so a shorter one would lose later
            // changes to the high entries.
            trns->ResizePayload(1u << header.BitDepth);
            trns->AlphaValues.fill(255);
            // Makes TransparencyKind report alpha although each entry starts opaque.
            trns->KeyOnly = false;
            break;
        }
        default:
            break;
    }
}
