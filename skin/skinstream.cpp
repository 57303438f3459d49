// The stored skin's byte layouts: compression, the ".skn" frame and the
// parts of the inflated stream.
#include "skin/skinstream.h"

#include "platform/rtl/scopeguard.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr int kChunk = 4096;
constexpr const wchar_t* kInvalidBitmap = L"Bitmap image is not valid";

[[noreturn]] void DamagedData() { throw ESkinDecompressionError(SSkinDataError); }
[[noreturn]] void CutData() { throw EReadError(SReadError); }

// Little-endian, put together byte by byte, so the address needs no alignment. The bytes 02 00 00
// 00 give 2, and FF FF FF FF give -1, which callers must expect in a length or count.
std::int32_t Int32At(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

std::int32_t ReadInt32(TStream* stream) {
    std::uint8_t b[4];
    stream->ReadBuffer(b, 4);
    return Int32At(b);
}

void WriteInt32(TStream* stream, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    stream->WriteBuffer(b, 4);
}

}  // namespace

// The whole input is handed over at once, so every call uses Z_FINISH. deflate returns Z_OK while
// output is still waiting: 10000 compressed bytes leave in passes of 4096, 4096 and 1808, the last
// with Z_STREAM_END.
void CompressStream(TMemoryStream* source, TStream* dest) {
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) DamagedData();
    z.next_in = static_cast<Bytef*>(source->Memory());
    z.avail_in = static_cast<uInt>(source->Size());
    std::uint8_t out[kChunk];
    int rc;
    {
        // Frees zlib's state even when writing to dest throws.
        const TScopeGuard end([&] { deflateEnd(&z); });
        do {
            z.next_out = out;
            z.avail_out = kChunk;
            rc = deflate(&z, Z_FINISH);
            const int produced = kChunk - static_cast<int>(z.avail_out);
            if (produced > 0) dest->WriteBuffer(out, produced);
        } while (rc == Z_OK);
    }
    if (rc != Z_STREAM_END) DamagedData();
}

void DecompressStream(TStream* dest, TStream* source) {
    source->SetPosition(0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) DamagedData();
    std::uint8_t in[kChunk];
    std::uint8_t out[kChunk];
    int rc = Z_OK;
    const TScopeGuard end([&] { inflateEnd(&z); });
    while (rc != Z_STREAM_END) {
        // Refilled only when zlib has used up its input, since one chunk read may inflate to many
        // chunks of output.
        if (z.avail_in == 0) {
            const int got = source->Read(in, kChunk);
            if (got <= 0) DamagedData();  // cut before the end of the zlib stream
            z.next_in = in;
            z.avail_in = static_cast<uInt>(got);
        }
        z.next_out = out;
        z.avail_out = kChunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // Data found damaged midway raises after earlier chunks have gone to dest, so a caller
        // must not use dest after an exception. Bytes behind the end of the zlib stream are
        // ignored.
        if (rc != Z_OK && rc != Z_STREAM_END) DamagedData();
        const int produced = kChunk - static_cast<int>(z.avail_out);
        if (produced > 0) dest->WriteBuffer(out, produced);
    }
}

void ReadSknFrame(TStream* source, TMemoryStream* block) {
    block->Clear();
    source->SetPosition(0);
    const std::int32_t format = ReadInt32(source);
    if (format > 3) return;
    const std::int32_t length = ReadInt32(source);
    // Checked against what is left after the two fields: a 100-byte source leaves 92, so a length
    // of 93 raises.
    if (length < 0 || length > source->Size() - source->Position()) CutData();
    if (length > 0) block->CopyFrom(source, length);
    block->SetPosition(0);
}

// An empty block gives a frame of just the 8 bytes of fields, which ReadSknFrame turns back into
// an empty block.
void WriteSknFrame(TStream* dest, TMemoryStream* block) {
    WriteInt32(dest, 2);
    WriteInt32(dest, static_cast<std::int32_t>(block->Size()));
    if (block->Size() > 0) dest->WriteBuffer(block->Memory(), static_cast<int>(block->Size()));
}

std::vector<TspMainPicture> MainPicturesOfVersion(std::int32_t version) {
    switch (version) {
        case 1: return {spmpPicture, spmpMask, spmpRollUpPicture, spmpRollUpMask};
        case 2: return {spmpPicture, spmpInactivePicture, spmpMask, spmpRollUpPicture, spmpRollUpMask};
        case 3: return {spmpPicture, spmpInactivePicture, spmpMask};
        // Versions of 0 and below, negative ones included, carry a picture and a mask.
        default: return version > 3 ? std::vector<TspMainPicture>{} : std::vector<TspMainPicture>{spmpPicture, spmpMask};
    }
}

std::size_t StoredBmpLength(const std::uint8_t* data, std::size_t size) {
    // 18 bytes cover the 14-byte file header and the info size at offset 14, so both reads below
    // stay inside the data.
    if (size < 18 || data[0] != 'B' || data[1] != 'M') throw EInvalidGraphic(kInvalidBitmap);
    const auto fileSize = static_cast<std::uint32_t>(Int32At(data + 2));
    const auto infoSize = static_cast<std::uint32_t>(Int32At(data + 14));
    // The picture then takes everything left. For a main picture that leaves no room for the
    // count, and SplitStoredSkin raises EReadError.
    if (fileSize == 0) return size;
    // The test of infoSize against fileSize also guards the sum: an info size of 0xFFFFFFFF would
    // wrap 14 + infoSize to 13 and pass the last test.
    if (fileSize > size || infoSize > fileSize || fileSize < 14 + infoSize) throw EInvalidGraphic(kInvalidBitmap);
    return fileSize;
}

TspStoredSkinParts SplitStoredSkin(const std::uint8_t* data, std::size_t size) {
    TspStoredSkinParts parts;
    std::size_t at = 0;
    auto need = [&](std::size_t n) {
        // Written as a subtraction so that it cannot overflow. It relies on at never exceeding
        // size, which holds because each step is checked by need or limited by StoredBmpLength.
        if (size - at < n) CutData();
    };
    auto bmp = [&] {
        const std::size_t length = StoredBmpLength(data + at, size - at);
        const TspByteRange range{at, length};
        at += length;
        return range;
    };
    need(4);
    parts.Version = Int32At(data);
    at = 4;
    if (parts.Version > 3) return parts;
    for (TspMainPicture which : MainPicturesOfVersion(parts.Version)) {
        need(1);
        TspStoredSkinParts::Main main{which, data[at++] == 0, {}};
        if (main.Present) main.Bmp = bmp();
        parts.Mains.push_back(main);
    }
    need(4);
    // A negative count runs no loop and so means no pictures.
    const std::int32_t count = Int32At(data + at);
    at += 4;
    // Each picture takes at least 18 bytes, so the count cannot make the
    // loop outrun the data.
    for (std::int32_t i = 0; i < count; ++i) parts.Pictures.push_back(bmp());
    // The text may be empty. In a version 2 stream with no pictures at all it starts at 13: 4
    // bytes of version, 5 flags and 4 bytes of count.
    parts.Text = {at, size - at};
    return parts;
}
