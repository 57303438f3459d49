// Pixel storage and image-data coding of the PNG image: the header chunk's
// pixels, IDAT decoding (inflate, unfilter, convert; sequential and Adam7)
// and encoding (convert, filter, deflate, IDAT chunks).
#include "imaging/pngimage.h"
#include "imaging/pngfilter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Adam7 passes: starting row and column, row and column increments.
constexpr std::uint32_t kStartRow[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr std::uint32_t kStartColumn[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t kRowIncrement[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr std::uint32_t kColumnIncrement[7] = {8, 8, 4, 4, 2, 2, 1};

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void PutBigEndian32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The texts of zlib's results, as the decompression error shows them.
std::wstring InflateErrorText(int result) {
    switch (result) {
        case Z_VERSION_ERROR: return L"incompatible version (-6)";
        case Z_BUF_ERROR: return L"buffer error (-5)";
        case Z_MEM_ERROR: return L"insufficient memory (-4)";
        case Z_DATA_ERROR: return L"data error (-3)";
        case Z_STREAM_ERROR: return L"stream error (-2)";
        case Z_ERRNO: return L"file error (-1)";
        case Z_OK: return L"(0)";
        case Z_STREAM_END: return L"stream end (1)";
        case Z_NEED_DICT: return L"need dictionary (2)";
        default: return L"(" + IntToStr(result) + L")";
    }
}

// The pass width of Adam7 pass p of an image width columns wide.
std::uint32_t PassWidth(std::uint32_t width, int p) {
    if (width <= kStartColumn[p]) return 0;
    return (width - kStartColumn[p] + kColumnIncrement[p] - 1) / kColumnIncrement[p];
}

// A field of bits bits (1, 2, 4 or 8) at pixel index of a packed row, most
// significant first.
std::uint32_t GetField(const std::uint8_t* row, std::uint32_t index, int bits) {
    if (bits == 8) return row[index];
    std::uint32_t perByte = 8u / bits;
    int shift = 8 - bits - bits * static_cast<int>(index % perByte);
    return (row[index / perByte] >> shift) & ((1u << bits) - 1);
}

void SetField(std::uint8_t* row, std::uint32_t index, int bits, std::uint32_t value) {
    if (bits == 8) {
        row[index] = static_cast<std::uint8_t>(value);
        return;
    }
    std::uint32_t perByte = 8u / bits;
    int shift = 8 - bits - bits * static_cast<int>(index % perByte);
    std::uint8_t mask = static_cast<std::uint8_t>(((1u << bits) - 1) << shift);
    row[index / perByte] = static_cast<std::uint8_t>((row[index / perByte] & ~mask) | ((value << shift) & mask));
}

// Stores count pixels of a decoded (pass) row into row y of the header's
// pixels at columns start, start + step, ...
void StoreRow(TChunkIHDR& h, const std::uint8_t* src, std::uint32_t y, std::uint32_t start, std::uint32_t step,
              std::uint32_t count, const std::array<std::uint8_t, 256>& g) {
    std::uint8_t* row = h.RowAddress(y);
    std::uint8_t* alpha = h.AlphaRowAddress(y);
    std::uint32_t c = start;
    switch (h.ColorType) {
        case 0:
        case 3:
            if (h.BitDepth == 16) {
                for (std::uint32_t k = 0; k < count; ++k, c += step) row[c] = src[2 * k];
            } else if (step == 1 && h.BitDepth != 2) {
                std::memcpy(row, src, (std::size_t(count) * h.BitDepth + 7) / 8);
            } else {
                int bits = h.Pixels.BitCount();
                bool spread = h.BitDepth == 2 && h.ColorType == 0;
                for (std::uint32_t k = 0; k < count; ++k, c += step) {
                    std::uint32_t v = GetField(src, k, h.BitDepth);
                    SetField(row, c, bits, spread ? v * 5 : v);
                }
            }
            break;
        case 2:
            if (h.BitDepth == 8) {
                for (std::uint32_t k = 0; k < count; ++k, c += step, src += 3) {
                    row[3 * c] = g[src[2]];
                    row[3 * c + 1] = g[src[1]];
                    row[3 * c + 2] = g[src[0]];
                }
            } else {
                for (std::uint32_t k = 0; k < count; ++k, c += step, src += 6) {
                    row[3 * c] = g[src[4]];
                    row[3 * c + 1] = g[src[2]];
                    row[3 * c + 2] = g[src[0]];
                }
            }
            break;
        case 4: {
            std::uint32_t size = h.BitDepth / 4u;  // bytes per pixel
            for (std::uint32_t k = 0; k < count; ++k, c += step, src += size) {
                row[c] = src[0];
                alpha[c] = src[size / 2];
            }
            break;
        }
        case 6: {
            std::uint32_t sample = h.BitDepth / 8u;
            for (std::uint32_t k = 0; k < count; ++k, c += step, src += 4 * sample) {
                row[3 * c] = g[src[2 * sample]];
                row[3 * c + 1] = g[src[sample]];
                row[3 * c + 2] = g[src[0]];
                alpha[c] = src[3 * sample];
            }
            break;
        }
        default:
            break;
    }
}

// Gathers count pixels of row y at columns start, start + step, ... into an
// encoded (pass) row of the header's current bit depth.
void GatherRow(const TChunkIHDR& h, std::uint8_t* raw, std::uint32_t rowBytes, std::uint32_t y,
               std::uint32_t start, std::uint32_t step, std::uint32_t count,
               const std::array<std::uint8_t, 256>& inv) {
    const std::uint8_t* row = h.Pixels.Row(y);
    const std::uint8_t* alpha = h.AlphaPlane.empty() ? nullptr : h.AlphaPlane.data() + std::size_t(y) * h.Width;
    std::uint32_t c = start;
    std::memset(raw, 0, rowBytes);
    // 16-bit samples are the stored byte repeated (byte x 257), so that full
    // scale stays full scale.
    auto put16 = [](std::uint8_t* p, std::uint8_t v) { p[0] = p[1] = v; };
    bool wide = h.BitDepth == 16;
    switch (h.ColorType) {
        case 0:
        case 3:
            if (wide) {
                for (std::uint32_t k = 0; k < count; ++k, c += step) put16(raw + 2 * k, row[c]);
            } else if (step == 1 && h.BitDepth == h.Pixels.BitCount()) {
                std::memcpy(raw, row, rowBytes);
            } else {
                for (std::uint32_t k = 0; k < count; ++k, c += step)
                    SetField(raw, k, h.BitDepth, GetField(row, c, h.Pixels.BitCount()));
            }
            break;
        case 2:
            for (std::uint32_t k = 0; k < count; ++k, c += step) {
                std::uint8_t rgb[3] = {inv[row[3 * c + 2]], inv[row[3 * c + 1]], inv[row[3 * c]]};
                for (int s = 0; s < 3; ++s) {
                    if (wide)
                        put16(raw + 6 * k + 2 * s, rgb[s]);
                    else
                        raw[3 * k + s] = rgb[s];
                }
            }
            break;
        case 4:
            for (std::uint32_t k = 0; k < count; ++k, c += step) {
                if (wide) {
                    put16(raw + 4 * k, row[c]);
                    put16(raw + 4 * k + 2, alpha[c]);
                } else {
                    raw[2 * k] = row[c];
                    raw[2 * k + 1] = alpha[c];
                }
            }
            break;
        case 6:
            for (std::uint32_t k = 0; k < count; ++k, c += step) {
                std::uint8_t rgba[4] = {inv[row[3 * c + 2]], inv[row[3 * c + 1]], inv[row[3 * c]], alpha[c]};
                for (int s = 0; s < 4; ++s) {
                    if (wide)
                        put16(raw + 8 * k + 2 * s, rgba[s]);
                    else
                        raw[4 * k + s] = rgba[s];
                }
            }
            break;
        default:
            break;
    }
}

// Reads the inflated image data of a run of IDAT chunks, chunk by chunk,
// never past the current chunk, checking each chunk's CRC.
class IdatReader {
public:
    IdatReader(ByteSource& stream, const std::string& typeCode, std::uint32_t size)
        : stream_(stream), end_(stream.Position() + size), input_(65535) {
        crc_ = crc32(0, reinterpret_cast<const Bytef*>(typeCode.data()), 4);
        int r = inflateInit(&z_);
        if (r != Z_OK) throw EPNGZLIBError(InflateErrorText(r));
    }
    ~IdatReader() { inflateEnd(&z_); }
    IdatReader(const IdatReader&) = delete;
    IdatReader& operator=(const IdatReader&) = delete;

    // Delivers up to n inflated bytes into out; fewer only when the
    // compressed stream has ended.
    std::uint32_t Pull(std::uint8_t* out, std::uint32_t n) {
        if (ended_) return 0;
        z_.next_out = out;
        z_.avail_out = n;
        while (z_.avail_out > 0) {
            if (z_.avail_in == 0 && stream_.Position() >= end_) {
                NextChunk();
                continue;
            }
            if (z_.avail_in == 0) {
                auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(65535, end_ - stream_.Position()));
                std::size_t got = stream_.Read(input_.data(), want);
                if (got == 0) return n - z_.avail_out;
                crc_ = crc32(crc_, input_.data(), static_cast<uInt>(got));
                z_.next_in = input_.data();
                z_.avail_in = static_cast<uInt>(got);
            }
            int r = inflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            // A stream that asks for a preset dictionary cannot go on.
            if (r != Z_OK) throw EPNGZLIBError(InflateErrorText(r));
        }
        return n - z_.avail_out;
    }

    // Takes what is left of the current chunk into its CRC and checks it.
    void Finish() {
        while (stream_.Position() < end_) {
            auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(65535, end_ - stream_.Position()));
            std::size_t got = stream_.Read(input_.data(), want);
            if (got == 0) RaisePngError<EPngUnexpectedEnd>();
            crc_ = crc32(crc_, input_.data(), static_cast<uInt>(got));
        }
        CheckCrc();
    }

private:
    void CheckCrc() {
        std::uint8_t crc[4];
        if (stream_.Read(crc, 4) != 4) RaisePngError<EPngUnexpectedEnd>();
        if (BigEndian32(crc) != static_cast<std::uint32_t>(crc_)) RaisePngError<EPngInvalidCRC>();
    }

    // The current chunk is used up: check its CRC and go on with the next
    // chunk, which must be IDAT.
    void NextChunk() {
        CheckCrc();
        std::uint8_t head[8];
        if (stream_.Read(head, 8) != 8) RaisePngError<EPngUnexpectedEnd>();
        std::uint32_t length = BigEndian32(head);
        if (length > 0x7FFFFFFFu || std::uint64_t(length) + 4 > stream_.Remaining())
            RaisePngError<EPngUnexpectedEnd>();
        if (std::memcmp(head + 4, "IDAT", 4) != 0) RaisePngError<EPNGMissingMultipleIDAT>();
        crc_ = crc32(0, head + 4, 4);
        end_ = stream_.Position() + length;
    }

    ByteSource& stream_;
    std::uint64_t end_;
    std::vector<std::uint8_t> input_;
    z_stream z_{};
    uLong crc_ = 0;
    bool ended_ = false;
};

// Deflates the encoded rows into IDAT chunks of limit data bytes each (the
// last one shorter).
class IdatWriter {
public:
    IdatWriter(ByteSink& sink, std::uint32_t limit, int level) : sink_(sink), limit_(limit) {
        if (!AllocateZeroed(out_, limit)) RaisePngError<EPNGOutMemory>();
        int r = deflateInit(&z_, level);
        if (r != Z_OK) throw EPNGZLIBError(InflateErrorText(r));
        z_.next_out = out_.data();
        z_.avail_out = limit_;
    }
    ~IdatWriter() { deflateEnd(&z_); }
    IdatWriter(const IdatWriter&) = delete;
    IdatWriter& operator=(const IdatWriter&) = delete;

    void Push(const std::uint8_t* data, std::uint32_t n) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = n;
        while (z_.avail_in > 0) {
            int r = deflate(&z_, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_BUF_ERROR) throw EPNGZLIBError(InflateErrorText(r));
            if (z_.avail_out == 0) WriteFull();
        }
    }

    void Flush() {
        for (;;) {
            int r = deflate(&z_, Z_FINISH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) throw EPNGZLIBError(InflateErrorText(r));
            if (z_.avail_out == 0) WriteFull();
            if (r == Z_STREAM_END) break;
        }
        std::uint32_t used = limit_ - z_.avail_out;
        if (used > 0) WriteChunk(used);
    }

private:
    void WriteFull() {
        WriteChunk(limit_);
        z_.next_out = out_.data();
        z_.avail_out = limit_;
    }

    void WriteChunk(std::uint32_t n) {
        std::uint8_t head[8];
        PutBigEndian32(head, n);
        std::memcpy(head + 4, "IDAT", 4);
        sink_.Write(head, 8);
        sink_.Write(out_.data(), n);
        uLong crc = crc32(crc32(0, head + 4, 4), out_.data(), n);
        std::uint8_t tail[4];
        PutBigEndian32(tail, static_cast<std::uint32_t>(crc));
        sink_.Write(tail, 4);
    }

    ByteSink& sink_;
    std::uint32_t limit_;
    std::vector<std::uint8_t> out_;
    z_stream z_{};
};

// Fills the filtered rows of the filters in filterSet for raw against
// prior, makes prior the raw row, and picks the filter to write.
std::uint8_t ChooseFilter(const std::uint8_t* raw, std::uint8_t* prior, std::vector<std::uint8_t> (&out)[5],
                          std::uint32_t p, std::uint32_t n, std::uint8_t filterSet) {
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t left = i >= p ? raw[i - p] : 0, up = prior[i], upperLeft = i >= p ? prior[i - p] : 0;
        if (filterSet & fkSub) out[1][i] = static_cast<std::uint8_t>(raw[i] - left);
        if (filterSet & fkUp) out[2][i] = static_cast<std::uint8_t>(raw[i] - up);
        if (filterSet & fkAverage) out[3][i] = static_cast<std::uint8_t>(raw[i] - ((left + up) >> 1));
        if (filterSet & fkPaeth) out[4][i] = static_cast<std::uint8_t>(raw[i] - PaethPredictor(left, up, upperLeft));
    }
    std::memcpy(prior, raw, n);
    if (filterSet == fkNone || filterSet == 0) return 0;
    std::uint8_t best = 0;
    std::uint32_t bestScore = 0;
    for (std::uint8_t f = 0; f <= 4; ++f) {
        if (!(filterSet & (1u << f))) continue;
        if (filterSet == (1u << f)) return f;
        const std::uint8_t* o = f == 0 ? prior : out[f].data();
        std::uint32_t score = 0;
        for (std::uint32_t j = 2; j < n; ++j)
            if (o[j] == o[j - 1] || o[j] == o[j - 2]) ++score;
        if (score > bestScore) {
            best = f;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

// ---------------------------------------------------------------------------
// Formats
// ---------------------------------------------------------------------------

bool IsLegalPngFormat(std::uint8_t colourType, std::uint8_t bitDepth) {
    switch (colourType) {
        case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
        case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:
        case 4:
        case 6: return bitDepth == 8 || bitDepth == 16;
        default: return false;
    }
}

std::uint32_t EncodedRowBytes(std::uint32_t n, std::uint8_t colourType, std::uint8_t bitDepth) {
    std::uint64_t b = std::uint64_t(n) * bitDepth;
    switch (colourType) {
        case 0:
        case 3: return static_cast<std::uint32_t>((b + 7) / 8);
        case 2: return static_cast<std::uint32_t>(b * 3 / 8);
        case 4: return static_cast<std::uint32_t>(b * 2 / 8);
        case 6: return static_cast<std::uint32_t>(b * 4 / 8);
        default: return 0;
    }
}

// ---------------------------------------------------------------------------
// The header chunk and its pixels
// ---------------------------------------------------------------------------

void TChunkIHDR::PrepareBitmap() {
    Pixels.Clear();
    AlphaPlane = {};
    Indexed = false;
    int bits = 0;
    bool alpha = false;
    switch (ColorType) {
        case 0:
            if (IsLegalPngFormat(0, BitDepth)) bits = BitDepth == 2 ? 4 : (BitDepth == 16 ? 8 : BitDepth);
            Indexed = bits != 0;
            break;
        case 3:
            if (IsLegalPngFormat(3, BitDepth)) bits = BitDepth == 2 ? 4 : BitDepth;
            Indexed = bits != 0;
            break;
        case 4:
            if (IsLegalPngFormat(4, BitDepth)) bits = 8;
            Indexed = alpha = bits != 0;
            break;
        case 2:
            if (IsLegalPngFormat(2, BitDepth)) bits = 24;
            break;
        case 6:
            if (IsLegalPngFormat(6, BitDepth)) bits = 24;
            alpha = bits != 0;
            break;
        default:
            break;
    }
    if (bits != 0 && !Pixels.Allocate(Width, Height, bits)) RaisePngError<EPNGOutMemory>();
    Pixels.ColourTable.assign(256, RgbQuad{});
    if (alpha && !AllocateZeroed(AlphaPlane, std::uint64_t(Width) * Height)) {
        Pixels.Clear();
        RaisePngError<EPNGOutMemory>();
    }
    if (Owner()) Owner()->PixelsRebuilt();
}

void TChunkIHDR::CopyFrom(const TChunk& source) {
    if (!source.ClassType().InheritsFrom(TChunkIHDR::Class)) RaisePngError<EPngError>(EPngErrorNotCompatibleText);
    const auto& from = static_cast<const TChunkIHDR&>(source);
    TChunk::CopyFrom(from);
    Width = from.Width;
    Height = from.Height;
    BitDepth = from.BitDepth;
    ColorType = from.ColorType;
    CompressionMethod = from.CompressionMethod;
    FilterMethod = from.FilterMethod;
    InterlaceMethod = from.InterlaceMethod;
    PrepareBitmap();
    if (from.Pixels.ByteCount() == Pixels.ByteCount())
        std::copy(from.Pixels.Bits(), from.Pixels.Bits() + from.Pixels.ByteCount(), Pixels.Bits());
    Pixels.ColourTable = from.Pixels.ColourTable;
    if (from.AlphaPlane.size() == AlphaPlane.size()) AlphaPlane = from.AlphaPlane;
}

bool TChunkIHDR::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    TChunk::ReadPayload(stream, typeCode, size);
    if (size < 13) RaisePngError<EPngInvalidIHDR>();
    Width = BigEndian32(Data.data());
    Height = BigEndian32(Data.data() + 4);
    BitDepth = Data[8];
    ColorType = Data[9];
    CompressionMethod = Data[10];
    FilterMethod = Data[11];
    InterlaceMethod = Data[12];
    if (Width > 65535 || Height > 65535) RaisePngError<EPNGSizeExceeds>();
    if (CompressionMethod != 0) RaisePngError<EPNGUnknownCompression>();
    if (InterlaceMethod > 1) RaisePngError<EPNGUnknownInterlace>();
    // No pixel code runs for a header PNG forbids: an empty image or a
    // colour type with a bit depth it cannot have.
    if (Width == 0 || Height == 0 || !IsLegalPngFormat(ColorType, BitDepth)) RaisePngError<EPngInvalidIHDR>();
    Owner()->Interlacing = InterlaceMethod;
    PrepareBitmap();
    return true;
}

bool TChunkIHDR::WritePayload(ByteSink& stream) {
    // 2-bit pixels are stored with 4 bits, and written so.
    if (BitDepth == 2) BitDepth = 4;
    ResizePayload(13);
    PutBigEndian32(Data.data(), Width);
    PutBigEndian32(Data.data() + 4, Height);
    Data[8] = BitDepth;
    Data[9] = ColorType;
    Data[10] = CompressionMethod;
    Data[11] = FilterMethod;
    Data[12] = Owner()->Interlacing;
    return WriteChunkFrame(stream);
}

// ---------------------------------------------------------------------------
// Image data
// ---------------------------------------------------------------------------

bool TChunkIDAT::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    PngImageCore& image = *Owner();
    TChunkIHDR& h = OwnerHeader();
    // Grey images show their stored levels through a ramp that carries the
    // gamma in force now.
    if (h.Indexed && (h.ColorType == 0 || h.ColorType == 4)) {
        std::uint32_t n = 1u << h.Pixels.BitCount();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t level = image.GammaMap[(2 * i * 255 + (n - 1)) / (2 * (n - 1))];
            h.Pixels.ColourTable[i] = RgbQuad{level, level, level, 0};
        }
    }
    std::uint32_t rowBytes, pixelBytes;
    image.RowLayout(rowBytes, pixelBytes);
    IdatReader reader(stream, typeCode, size);
    std::vector<std::uint8_t> current(rowBytes + 1), previous(rowBytes + 1);

    // Only whole rows are stored: data that ends early leaves the rows it
    // does not reach zero.
    if (image.Interlacing == 0) {
        for (std::uint32_t y = 0; y < h.Height; ++y) {
            if (reader.Pull(current.data(), rowBytes + 1) != rowBytes + 1) break;
            UnfilterPngRow(current.data(), previous.data(), pixelBytes, rowBytes);
            StoreRow(h, current.data() + 1, y, 0, 1, h.Width, image.GammaMap);
            std::swap(current, previous);
        }
    } else {
        bool ended = false;
        for (int p = 0; p < 7 && !ended; ++p) {
            std::uint32_t passWidth = PassWidth(h.Width, p);
            std::uint32_t passBytes = EncodedRowBytes(passWidth, h.ColorType, h.BitDepth);
            std::fill(previous.begin(), previous.end(), std::uint8_t(0));
            if (passBytes == 0) continue;
            for (std::uint32_t y = kStartRow[p]; y < h.Height; y += kRowIncrement[p]) {
                if (reader.Pull(current.data(), passBytes + 1) != passBytes + 1) {
                    ended = true;
                    break;
                }
                UnfilterPngRow(current.data(), previous.data(), pixelBytes, passBytes);
                StoreRow(h, current.data() + 1, y, kStartColumn[p], kColumnIncrement[p], passWidth, image.GammaMap);
                std::swap(current, previous);
            }
        }
    }
    // The CRC covers the whole chunk, also the bytes after the last row.
    reader.Finish();
    return true;
}

bool TChunkIDAT::WritePayload(ByteSink& stream) {
    PngImageCore& image = *Owner();
    const TChunkIHDR& h = OwnerHeader();
    std::uint32_t rowBytes, pixelBytes;
    image.RowLayout(rowBytes, pixelBytes);
    std::vector<std::uint8_t> raw(rowBytes), prior(rowBytes);
    std::vector<std::uint8_t> out[5];
    for (int f = 1; f <= 4; ++f)
        if (image.FilterSet & (1u << f)) out[f].resize(rowBytes);
    IdatWriter writer(stream, image.IdatLimit(), image.DeflateLevel);

    auto push = [&](std::uint32_t n) {
        std::uint8_t f = ChooseFilter(raw.data(), prior.data(), out, pixelBytes, n, image.FilterSet);
        writer.Push(&f, 1);
        writer.Push(f == 0 ? prior.data() : out[f].data(), n);
    };
    bool writable = IsLegalPngFormat(h.ColorType, h.BitDepth) && h.BitDepth != 2 && !h.Pixels.Empty();
    if (writable && image.Interlacing == 0) {
        for (std::uint32_t y = 0; y < h.Height; ++y) {
            GatherRow(h, raw.data(), rowBytes, y, 0, 1, h.Width, image.InverseGammaMap);
            push(rowBytes);
        }
    } else if (writable) {
        for (int p = 0; p < 7; ++p) {
            std::uint32_t passWidth = PassWidth(h.Width, p);
            std::uint32_t passBytes = EncodedRowBytes(passWidth, h.ColorType, h.BitDepth);
            std::fill(prior.begin(), prior.end(), std::uint8_t(0));
            if (passBytes == 0) continue;
            for (std::uint32_t y = kStartRow[p]; y < h.Height; y += kRowIncrement[p]) {
                GatherRow(h, raw.data(), passBytes, y, kStartColumn[p], kColumnIncrement[p], passWidth,
                          image.InverseGammaMap);
                push(passBytes);
            }
        }
    }
    writer.Flush();
    return true;
}
