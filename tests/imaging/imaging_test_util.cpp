/*
 * Runs the PNG readers for the tests and brings their differing pixel layouts into one form, so
 * that results can be compared byte by byte. A load helper wraps the given bytes in a source and
 * fills an image; the matching resolve helper then walks that image's rows and collects the
 * colours. Errors pass straight through the loaders, and Capture turns them into strings. The rest
 * works on PNG files as bytes: it builds small ones with correct lengths and CRCs, splits them
 * into chunks and looks up fixtures. Nothing here keeps state between calls.
 */
#include "tests/imaging/imaging_test_util.h"

#include "imaging/GraphicColor.h"
#include "imaging/GraphicCompression.h"
#include "tests/imaging/png_fixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

Outcome Capture(const std::function<void()>& f) {
    try {
        f();
        return {};
    }
// The reported name is the one written in the clause, not the dynamic type, so a subclass without
// a clause of its own appears under the name of its base.
#define AE_CATCH(Name) \
    catch (const Name& e) { return {#Name, e.Message()}; }
    // The clauses are tried from the top and the first match wins, so a class has to stand above
    // any base of it. Something thrown that matches none of them leaves Capture as it came.
    AE_CATCH(EPNGOutMemory)
    AE_CATCH(EPngUnexpectedEnd)
    AE_CATCH(EPngInvalidCRC)
    AE_CATCH(EPngInvalidIHDR)
    AE_CATCH(EPNGMissingMultipleIDAT)
    AE_CATCH(EPNGInvalidPalette)
    AE_CATCH(EPNGInvalidFileHeader)
    AE_CATCH(EPNGIHDRNotFirst)
    AE_CATCH(EPNGSizeExceeds)
    AE_CATCH(EPNGUnknownCriticalChunk)
    AE_CATCH(EPNGUnknownCompression)
    AE_CATCH(EPNGUnknownInterlace)
    AE_CATCH(EPNGNoImageData)
    AE_CATCH(EPNGHeaderNotPresent)
    AE_CATCH(EPngError)
    AE_CATCH(EPNGZLIBError)
    AE_CATCH(EInvalidGraphic)
    AE_CATCH(EGraphicCompression)
    AE_CATCH(EColorConversionError)
    AE_CATCH(EOutOfMemory)
    AE_CATCH(EInvalidCast)
    AE_CATCH(EConvertError)
    AE_CATCH(Exception)
#undef AE_CATCH
}

namespace {

// Reads sample x of a row packed from the high bits down; bits has to be 1, 2, 4 or 8. With 2 bits
// and x = 5, perByte is 4, so byte 1 is read, shifted by 8 - 2 - 2 * 1 = 4 and masked with 3.
std::uint32_t Field(const std::uint8_t* row, std::uint32_t x, int bits) {
    if (bits == 8) return row[x];
    std::uint32_t perByte = 8u / bits;
    int shift = 8 - bits - bits * static_cast<int>(x % perByte);
    return (row[x / perByte] >> shift) & ((1u << bits) - 1);
}

}  // namespace

Rgba ResolveReader1(const PngImageCore& image) {
    TChunkIHDR& h = image.HeaderChunk();
    Rgba out{h.Width, h.Height, h.Pixels.BitCount(), {}};
    out.bytes.reserve(std::size_t(h.Width) * h.Height * 4);
    for (std::uint32_t y = 0; y < h.Height; ++y) {
        const std::uint8_t* row = h.RowAddress(y);
        const std::uint8_t* alpha = h.AlphaRowAddress(y);
        for (std::uint32_t x = 0; x < h.Width; ++x) {
            RgbQuad c;
            if (h.Indexed) {
                c = h.Pixels.ColourTable[Field(row, x, h.Pixels.BitCount())];
            } else {
                // The braces fill RgbQuad in the order of its members, while the output below
                // picks the colours by name, so the order of red and blue rests on that struct.
                c = RgbQuad{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
            }
            out.bytes.insert(out.bytes.end(), {c.Red, c.Green, c.Blue, alpha ? alpha[x] : std::uint8_t(255)});
        }
    }
    return out;
}

Rgba ResolveReader3(const SpPngImageCore& image) {
    TspPngLayerIHDR* h = image.HeaderChunk();
    // A load that left no header or no bitmap gives a 0 by 0 result instead of reading rows that
    // do not exist.
    if (!h || !h->HasBitmap()) return {};
    Rgba out{h->Width, h->Height, h->BitCount, {}};
    const auto* palette = image.ChunkList.FindChunk<TspPngLayerPLTE>();
    // Only colour type 3 is limited by PLTE, and without that chunk the limit is 0, so no index
    // passes. Other indexed pictures may use all 256 values.
    const std::uint32_t entries = h->ColorType == 3 ? (palette ? palette->EntryCount : 0) : 256;
    out.bytes.reserve(std::size_t(h->Width) * h->Height * 4);
    for (std::uint32_t y = 0; y < h->Height; ++y) {
        const std::uint8_t* row = h->RowAddress(y);
        const std::uint8_t* alpha = h->AlphaRowAddress(y);
        for (std::uint32_t x = 0; x < h->Width; ++x) {
            RgbQuad c;
            if (h->Indexed) {
                std::uint32_t index = Field(row, x, h->BitCount);
                // With 3 entries at 2 bits a pixel, index 3 fails the test and c keeps its default
                // colour; the alpha plane still applies to that pixel.
                if (index < entries) c = h->ColourTable[index];
            } else {
                c = RgbQuad{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
            }
            out.bytes.insert(out.bytes.end(), {c.Red, c.Green, c.Blue, alpha ? alpha[x] : std::uint8_t(255)});
        }
    }
    return out;
}

void LoadReader3(SpPngImageCore& image, std::string_view bytes) {
    MemorySource source(bytes);
    image.LoadFromStream(source);
}

Rgba ResolveReader2(const DibImage& image) {
    Rgba out{image.Width(), image.Height(), image.BitCount(), {}};
    out.bytes.reserve(std::size_t(image.Width()) * image.Height() * 4);
    for (std::uint32_t y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row = image.Row(y);
        for (std::uint32_t x = 0; x < image.Width(); ++x) {
            if (image.BitCount() <= 8) {
                std::uint32_t index = Field(row, x, image.BitCount());
                // The table may be shorter than the bit count allows, so the index is checked
                // before it is used.
                RgbQuad c = index < image.ColourTable.size() ? image.ColourTable[index] : RgbQuad{};
                out.bytes.insert(out.bytes.end(), {c.Red, c.Green, c.Blue, 255});
            } else {
                // n is 3 for 24 bits and 4 for 32. The bytes lie as blue, green, red, hence the
                // reversed order below; at 32 bits, pixel 2 starts at byte 8 and its alpha is byte
                // 11.
                std::size_t n = std::size_t(image.BitCount() / 8);
                const std::uint8_t* p = row + n * x;
                out.bytes.insert(out.bytes.end(), {p[2], p[1], p[0], n == 4 ? p[3] : std::uint8_t(255)});
            }
        }
    }
    return out;
}

void LoadReader1(PngImageCore& image, std::string_view bytes) {
    MemorySource source(bytes);
    image.LoadFromStream(source);
}

// A caller that passes its own reader can ask it for results after the load, such as the
// transparency colour; the reader made here is gone on return.
void LoadReader2(DibImage& image, std::string_view bytes, PngGraphicReader* reader) {
    MemorySource source(bytes);
    if (reader) {
        reader->LoadFromStream(source, image);
        return;
    }
    // Declared before the reader that is built on them, so they are destroyed after it.
    TColorManager manager;
    TImageProperties properties;
    PngGraphicReader own(manager, properties);
    own.LoadFromStream(source, image);
}

std::string SaveReader1(PngImageCore& image) {
    StringSink sink;
    image.SaveToStream(sink);
    return sink.Bytes;
}

std::vector<RawChunk> SplitChunks(std::string_view png) {
    std::vector<RawChunk> chunks;
    std::size_t at = 8;
    // A chunk takes at least 12 bytes: 4 each for length, type and CRC. Fewer bytes left over at
    // the end are ignored.
    while (at + 12 <= png.size()) {
        auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(png[at + i]); };
        std::size_t length = (std::size_t(b(0)) << 24) | (std::size_t(b(1)) << 16) | (std::size_t(b(2)) << 8) | b(3);
        // substr stops at the end of the file, so a chunk whose length runs past it keeps the
        // bytes that are there.
        chunks.push_back({std::string(png.substr(at + 4, 4)), std::string(png.substr(at + 8, length))});
        // An IHDR with 13 data bytes moves at from 8 to 33, the length field of the next chunk.
        at += 12 + length;
    }
    return chunks;
}

namespace {

std::string BigEndian32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the CRC covers type and data but not the length. Empty
// data is valid and gives a chunk of 12 bytes.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string typeAndData = type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size()));
    return BigEndian32(static_cast<std::uint32_t>(data.size())) + typeAndData + BigEndian32(static_cast<std::uint32_t>(crc));
}

}  // namespace

// Neither the rows nor the extra chunks are checked against the header values, so the caller has
// to make them fit: a row 2 pixels wide with colour type 6 at 8 bits takes 8 bytes.
std::string MakePng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
                    const std::vector<std::string>& rows, const std::vector<RawChunk>& chunks) {
    std::string header = BigEndian32(width) + BigEndian32(height);
    // The three zeros are the compression method, the filter method and no interlacing.
    header += {static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0};
    std::string raw;
    // Puts the filter byte in front of each row, so an 8-byte row adds 9 bytes to the data to be
    // packed.
    for (const std::string& row : rows) raw += '\0' + row;
    std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
    // Goes in as the room available and comes back as the length used, to which packed is then
    // cut.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                       static_cast<uLong>(raw.size())),
              Z_OK);
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", header);
    for (const RawChunk& c : chunks) png += Chunk(c.type, c.data);
    png += Chunk("IDAT", packed) + Chunk("IEND", "");
    return png;
}

std::string_view FixtureBytes(const char* name) {
    for (std::size_t i = 0; i < kPngFixtureCount; ++i)
        if (std::strcmp(kPngFixtures[i].name, name) == 0)
            return {reinterpret_cast<const char*>(kPngFixtures[i].data), kPngFixtures[i].size};
    // Marks the test as failed but does not stop it; the caller goes on with an empty view.
    ADD_FAILURE() << "no fixture " << name;
    return {};
}
