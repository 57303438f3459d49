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
// Read down one index for a pass: index 3 starts at row 0 and column 2 and steps by 4 both ways,
// so it holds columns 2, 6, 10 of rows 0, 4, 8. The four tables must stay in step.
constexpr std::uint32_t kStartColumn[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t kRowIncrement[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr std::uint32_t kColumnIncrement[7] = {8, 8, 4, 4, 2, 2, 1};


// The pass width of Adam7 pass p of an image width columns wide.
std::uint32_t PassWidth(std::uint32_t width, int p) {
    // A pass that starts beyond the last column is empty. The test also keeps the unsigned
    // subtraction below from wrapping.
    if (width <= kStartColumn[p]) return 0;
    // Rounds up, so that a started step counts: width 10 in pass 3 gives (10 - 2 + 4 - 1) / 4 = 2,
    // the columns 2 and 6.
    return (width - kStartColumn[p] + kColumnIncrement[p] - 1) / kColumnIncrement[p];
}

// A field of bits bits (1, 2, 4 or 8) at pixel index of a packed row, most
// significant first.
std::uint32_t GetField(const std::uint8_t* row, std::uint32_t index, int bits) {
    if (bits == 8) return row[index];
    std::uint32_t perByte = 8u / bits;
    // For 2-bit fields, index 5 is the second field of byte 1: the shift is 8 - 2 - 2 * 1 = 4,
    // which selects bits 5 and 4.
    int shift = 8 - bits - bits * static_cast<int>(index % perByte);
    return (row[index / perByte] >> shift) & ((1u << bits) - 1);
}

// The counterpart of GetField. The other fields of the byte keep their values, and bits of value
// that do not fit the field are cut off. A 4-bit field at index 3 has shift 0 and mask 0x0F, the
// low half of byte 1.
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

// Stores count pixels of a decoded (pass) row into row y of the pixels at
// columns start, start + step, ...
void StoreRow(const PngRaster& h, const std::uint8_t* src, std::uint32_t y, std::uint32_t start, std::uint32_t step,
              std::uint32_t count, const std::array<std::uint8_t, 256>& g) {
    std::uint8_t* row = h.Row(y);
    // Used for colour types 4 and 6, the ones PngStorageFor gives an alpha plane.
    std::uint8_t* alpha = h.AlphaRow(y);
    std::uint32_t c = start;
    switch (h.ColorType) {
        case 0:
        case 3:
            if (h.BitDepth == 16) {
                // PNG samples are big-endian, so the byte at 2 * k is the high one. The low byte
                // is dropped, as the store keeps 8 bits per sample.
                for (std::uint32_t k = 0; k < count; ++k, c += step) row[c] = src[2 * k];
            } else if (step == 1 && h.BitDepth != 2) {
                // With a step of 1 the row starts at column 0 and has the same packing as the
                // store, so it can be copied whole. Thirteen 1-bit pixels take (13 + 7) / 8 = 2
                // bytes. The 2-bit depth is left out because it is stored with 4 bits.
                std::memcpy(row, src, (std::size_t(count) * h.BitDepth + 7) / 8);
            } else {
                int bits = h.BitCount;
                // Grey levels are stretched from 0..3 to 0..15 by the factor 5, so 3 becomes 15
                // and white stays white. Palette indexes must keep their value, so they are not
                // stretched.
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
                    // PNG orders the samples red, green, blue; the store is a DIB with blue first.
                    // The gamma table is applied here, so the stored colours are already
                    // corrected.
                    row[3 * c] = g[src[2]];
                    row[3 * c + 1] = g[src[1]];
                    row[3 * c + 2] = g[src[0]];
                }
            } else {
                for (std::uint32_t k = 0; k < count; ++k, c += step, src += 6) {
                    // The offsets 4, 2 and 0 pick the high bytes of the 16-bit blue, green and red
                    // samples.
                    row[3 * c] = g[src[4]];
                    row[3 * c + 1] = g[src[2]];
                    row[3 * c + 2] = g[src[0]];
                }
            }
            break;
        case 4: {
            std::uint32_t size = h.BitDepth / 4u;  // bytes per pixel
            for (std::uint32_t k = 0; k < count; ++k, c += step, src += size) {
                // The grey byte is stored without the gamma table, because the grey ramp in the
                // colour table carries it. At 16 bits, size is 4 and the alpha's high byte is at
                // offset 2; at 8 bits, size is 2 and the alpha is at offset 1.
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
                // Alpha is a coverage, not a colour, so it does not go through the gamma table.
                alpha[c] = src[3 * sample];
            }
            break;
        }
        default:
            break;
    }
}

// Gathers count pixels of row y at columns start, start + step, ... into an
// encoded (pass) row of the current bit depth.
void GatherRow(const PngRaster& h, std::uint8_t* raw, std::uint32_t rowBytes, std::uint32_t y, std::uint32_t start,
               std::uint32_t step, std::uint32_t count, const std::array<std::uint8_t, 256>& inv) {
    const std::uint8_t* row = h.Row(y);
    const std::uint8_t* alpha = h.AlphaRow(y);
    std::uint32_t c = start;
    // SetField changes just the bits of its own field, so the clearing gives the unused bits at
    // the end of a packed row a defined value of 0.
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
            } else if (step == 1 && h.BitDepth == h.BitCount) {
                // Depth and packing agree and the row starts at column 0, so the stored bytes are
                // the encoded ones.
                std::memcpy(raw, row, rowBytes);
            } else {
                // This path packs the pixels of an interlaced pass, which lie apart in the stored
                // row, next to each other.
                for (std::uint32_t k = 0; k < count; ++k, c += step)
                    SetField(raw, k, h.BitDepth, GetField(row, c, h.BitCount));
            }
            break;
        case 2:
            for (std::uint32_t k = 0; k < count; ++k, c += step) {
                // Turns the stored blue, green, red back into PNG's order and undoes the gamma
                // with the inverse table. StoreRow does the opposite on loading.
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
                // The colours go through the inverse table, while alpha is taken as it is stored.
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
// never past the current chunk, checking each chunk's CRC. The first failure
// ends the data and is kept in Result. A chunk may announce more than the
// file holds (a file cut short): its bytes are read as far as they go, and
// the end of the file ends the data with FileEnded.
class IdatReader {
public:
    // The stream must stand at the first data byte, after the chunk's length and type. The
    // constructor does not throw on failure: it records the status, after which Pull delivers
    // nothing.
    IdatReader(ByteSource& stream, const std::string& typeCode, std::uint32_t size)
        : stream_(stream), end_(stream.Position() + size) {
        // A PNG chunk's CRC covers the type code and the data, so the type is taken in before the
        // first data byte.
        crc_ = crc32(0, reinterpret_cast<const Bytef*>(typeCode.data()), 4);
        if (!AllocateZeroed(input_, 65535)) {
            Fail(PngDataStatus::ZlibError, Z_MEM_ERROR);
            return;
        }
        // z_ is zero-initialised, which gives zlib its default allocator and no input yet.
        int r = inflateInit(&z_);
        if (r != Z_OK) {
            Fail(PngDataStatus::ZlibError, r);
            return;
        }
        initialised_ = true;
    }
    ~IdatReader() {
        if (initialised_) inflateEnd(&z_);
    }
    // Two copies would both call inflateEnd on the same zlib state.
    IdatReader(const IdatReader&) = delete;
    IdatReader& operator=(const IdatReader&) = delete;

    // Delivers up to n inflated bytes into out; fewer when the compressed
    // stream has ended or the data failed.
    std::uint32_t Pull(std::uint8_t* out, std::uint32_t n) {
        if (ended_ || failed_) return 0;
        z_.next_out = out;
        z_.avail_out = n;
        while (z_.avail_out > 0) {
            // zlib has used up its input and the chunk has no more, so the next chunk is opened.
            // The loop then starts over, because that chunk may have a length of 0.
            if (z_.avail_in == 0 && stream_.Position() >= end_) {
                if (!NextChunk()) break;
                continue;
            }
            if (z_.avail_in == 0) {
                // The read stops at the chunk's end, so that its CRC and the next header do not
                // get into the compressed data. A short read is fine; the loop asks again.
                auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(65535, end_ - stream_.Position()));
                std::size_t got = stream_.Read(input_.data(), want);
                if (got == 0) {
                    FailFraming(PngDataStatus::FileEnded);
                    break;
                }
                // The CRC is taken over the compressed bytes as they are read, not as zlib uses
                // them. Input left over when out is full waits in input_ for the next Pull and is
                // already counted.
                crc_ = crc32(crc_, input_.data(), static_cast<uInt>(got));
                z_.next_in = input_.data();
                z_.avail_in = static_cast<uInt>(got);
            }
            int r = inflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                // The compressed stream may end before the chunk does; Finish reads what is left.
                ended_ = true;
                break;
            }
            // A stream that asks for a preset dictionary cannot go on.
            if (r != Z_OK) {
                Fail(PngDataStatus::ZlibError, r);
                break;
            }
        }
        return n - z_.avail_out;
    }

    // Takes what is left of the current chunk into its CRC and checks it;
    // nothing after a failure of the framing.
    void Finish() {
        // After a framing failure the stream's position no longer marks a known place in a chunk.
        // A zlib failure alone does not stop this: the rest of the chunk and its CRC are still
        // read, and the first status stays.
        if (framingFailed_) return;
        while (stream_.Position() < end_) {
            auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(65535, end_ - stream_.Position()));
            std::size_t got = stream_.Read(input_.data(), want);
            if (got == 0) {
                FailFraming(PngDataStatus::FileEnded);
                return;
            }
            crc_ = crc32(crc_, input_.data(), static_cast<uInt>(got));
        }
        if (CheckCrc()) result_.ChunkChecked = true;
    }

    const PngDataResult& Result() const { return result_; }

private:
    // The first failure is the one reported; later ones change neither the status nor the zlib
    // code.
    void Fail(PngDataStatus status, int zlibCode = 0) {
        if (!failed_) {
            result_.Status = status;
            result_.ZlibCode = zlibCode;
        }
        failed_ = true;
    }
    // For failures of the chunk structure itself: the file ended, a CRC did not match, or the next
    // chunk was not acceptable.
    void FailFraming(PngDataStatus status) {
        Fail(status);
        framingFailed_ = true;
    }

    // Must be called when the stream stands right after the chunk's data, since it reads the next
    // four bytes as the stored CRC.
    bool CheckCrc() {
        std::uint8_t crc[4];
        if (stream_.Read(crc, 4) != 4) {
            FailFraming(PngDataStatus::FileEnded);
            return false;
        }
        if (PngBigEndian32(crc) != static_cast<std::uint32_t>(crc_)) {
            FailFraming(PngDataStatus::BadCrc);
            return false;
        }
        return true;
    }

    // The current chunk is used up: check its CRC and go on with the next
    // chunk, which must be IDAT; the file may end inside it. False when the
    // run cannot go on.
    bool NextChunk() {
        if (!CheckCrc()) return false;
        std::uint8_t head[8];
        if (stream_.Read(head, 8) != 8) {
            FailFraming(PngDataStatus::FileEnded);
            return false;
        }
        std::uint32_t length = PngBigEndian32(head);
        const bool data = std::memcmp(head + 4, "IDAT", 4) == 0;
        // PNG limits a length to 2^31 - 1. A chunk of another type must also fit in the file with
        // its CRC: a length of 8 with 10 bytes remaining fails, as 8 + 4 = 12. The sum is done in
        // 64 bits so that it cannot wrap.
        if (length > 0x7FFFFFFFu || (!data && std::uint64_t(length) + 4 > stream_.Remaining())) {
            FailFraming(PngDataStatus::UnexpectedEnd);
            return false;
        }
        // A complete chunk of another type means the run of IDAT chunks ended before the
        // compressed stream did.
        if (!data) {
            FailFraming(PngDataStatus::MissingIdat);
            return false;
        }
        // Starts a new CRC with the new chunk's type, and moves the end to that chunk's last data
        // byte. The zlib state goes on, as the chunks are pieces of one stream.
        crc_ = crc32(0, head + 4, 4);
        end_ = stream_.Position() + length;
        return true;
    }

    ByteSource& stream_;
    // The stream position just after the current chunk's data, where its CRC begins.
    std::uint64_t end_;
    std::vector<std::uint8_t> input_;
    z_stream z_{};
    bool initialised_ = false;
    uLong crc_ = 0;
    // Set when zlib reports the end of its stream, which is the normal end; failed_ stands for an
    // error. Either one makes Pull return 0.
    bool ended_ = false;
    bool failed_ = false;
    // Set together with failed_, and in addition keeps Finish from reading.
    bool framingFailed_ = false;
    PngDataResult result_;
};

// Deflates the encoded rows into IDAT chunks of limit data bytes each (the
// last one shorter). The first zlib failure ends the writing and is kept in
// Result.
class IdatWriter {
public:
    // limit must be above 0, since it is the size of the output buffer as well as of a full chunk.
    // As in IdatReader, a failure here is kept in the result and not thrown; the caller has to
    // look at Result.
    IdatWriter(ByteSink& sink, std::uint32_t limit, int level) : sink_(sink), limit_(limit) {
        if (!AllocateZeroed(out_, limit)) {
            result_ = Z_MEM_ERROR;
            return;
        }
        result_ = deflateInit(&z_, level);
        if (result_ != Z_OK) return;
        initialised_ = true;
        z_.next_out = out_.data();
        z_.avail_out = limit_;
    }
    ~IdatWriter() {
        if (initialised_) deflateEnd(&z_);
    }
    IdatWriter(const IdatWriter&) = delete;
    IdatWriter& operator=(const IdatWriter&) = delete;

    int Result() const { return result_; }

    // Returns when zlib has taken in the whole input or has failed, so data needs to live no
    // longer than the call. Output may stay in zlib or in out_ until more is pushed or Flush is
    // called.
    void Push(const std::uint8_t* data, std::uint32_t n) {
        if (result_ != Z_OK) return;
        // The zlib field is not const, but deflate only reads from it.
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = n;
        while (z_.avail_in > 0) {
            int r = deflate(&z_, Z_NO_FLUSH);
            // Z_BUF_ERROR means that this call could make no progress; it does no harm to the
            // stream, which goes on after the buffer is emptied.
            if (r != Z_OK && r != Z_BUF_ERROR) {
                result_ = r;
                return;
            }
            if (z_.avail_out == 0) WriteFull();
        }
    }

    // Ends the compressed stream; to be called once, after the last Push. With a limit of 8192, a
    // stream of 20000 bytes goes out as chunks of 8192, 8192 and 3616 bytes.
    void Flush() {
        if (result_ != Z_OK) return;
        for (;;) {
            int r = deflate(&z_, Z_FINISH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                result_ = r;
                return;
            }
            // A full buffer is written before the test for the end. If the stream ends exactly at
            // the limit, the buffer is then empty again and no chunk of length 0 follows.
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
        PutPngBigEndian32(head, n);
        std::memcpy(head + 4, "IDAT", 4);
        sink_.Write(head, 8);
        sink_.Write(out_.data(), n);
        // The CRC starts at the type code in head + 4; the length field before it is not covered.
        uLong crc = crc32(crc32(0, head + 4, 4), out_.data(), n);
        std::uint8_t tail[4];
        PutPngBigEndian32(tail, static_cast<std::uint32_t>(crc));
        sink_.Write(tail, 4);
    }

    ByteSink& sink_;
    std::uint32_t limit_;
    std::vector<std::uint8_t> out_;
    z_stream z_{};
    bool initialised_ = false;
    int result_ = Z_OK;
};

// Fills the filtered rows of the filters in filterSet for raw against
// prior, makes prior the raw row, and picks the filter to write.
std::uint8_t ChooseFilter(const std::uint8_t* raw, std::uint8_t* prior, std::vector<std::uint8_t> (&out)[5],
                          std::uint32_t p, std::uint32_t n, std::uint8_t filterSet) {
    for (std::uint32_t i = 0; i < n; ++i) {
        // p is the distance in bytes to the same sample of the pixel on the left. The first pixel
        // has no left neighbour, so 0 stands in: with p = 3, byte 2 uses 0 and byte 5 uses raw[2].
        std::uint8_t left = i >= p ? raw[i - p] : 0, up = prior[i], upperLeft = i >= p ? prior[i - p] : 0;
        if (filterSet & fkSub) out[1][i] = static_cast<std::uint8_t>(raw[i] - left);
        if (filterSet & fkUp) out[2][i] = static_cast<std::uint8_t>(raw[i] - up);
        // The sum is done in int, so left + up may reach 510 without losing its top bit. The
        // differences wrap modulo 256, as PNG defines them.
        if (filterSet & fkAverage) out[3][i] = static_cast<std::uint8_t>(raw[i] - ((left + up) >> 1));
        if (filterSet & fkPaeth) out[4][i] = static_cast<std::uint8_t>(raw[i] - PaethPredictor(left, up, upperLeft));
    }
    // Must follow the loop, which still needs the row above. From here on prior holds the current
    // row, which serves the next call and is also what the caller writes for filter 0.
    std::memcpy(prior, raw, n);
    if (filterSet == fkNone || filterSet == 0) return 0;
    std::uint8_t best = 0;
    std::uint32_t bestScore = 0;
    // The number f is both the filter type written to the file and the bit position in filterSet,
    // so the fk constants must keep that match.
    for (std::uint8_t f = 0; f <= 4; ++f) {
        if (!(filterSet & (1u << f))) continue;
        // A single permitted filter is returned without scoring.
        if (filterSet == (1u << f)) return f;
        const std::uint8_t* o = f == 0 ? prior : out[f].data();
        std::uint32_t score = 0;
        // Counts the bytes equal to one of the two before them, a cheap sign of how well the row
        // will compress. The row 5 5 5 9 5 scores 2: the third byte equals the second, and the
        // last equals the third.
        for (std::uint32_t j = 2; j < n; ++j)
            if (o[j] == o[j - 1] || o[j] == o[j - 2]) ++score;
        // On a tie the lower filter number stays. Rows of one or two bytes have no score and are
        // written with filter 0.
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
    // The pairs that PNG permits. PngStorageFor, the header check and the writer rely on this
    // test, so the row code need not handle odd depths such as 3.
    switch (colourType) {
        case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
        case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:
        case 4:
        case 6: return bitDepth == 8 || bitDepth == 16;
        default: return false;
    }
}

// The bytes of one row or pass row, without the filter byte in front; ReadPngImageData adds that
// itself. Rounding up matters for types 0 and 3, whose pixels may share a byte: 13 pixels of 1 bit
// take 2 bytes. The other types have samples of whole bytes.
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

// Tells how a PNG format is kept in memory. A format PNG does not permit gives the default
// storage, for which PrepareBitmap allocates no pixels if its BitCount is 0.
PngStorage PngStorageFor(std::uint8_t colourType, std::uint8_t bitDepth) {
    PngStorage storage;
    if (!IsLegalPngFormat(colourType, bitDepth)) return storage;
    switch (colourType) {
        case 0:
            // Two-bit grey is widened to 4 bits and 16-bit grey cut to 8, since the pixels are
            // kept as a DIB with 1, 4, 8 or 24 bits.
            storage.BitCount = bitDepth == 2 ? 4 : (bitDepth == 16 ? 8 : bitDepth);
            storage.Indexed = true;
            break;
        case 3:
            storage.BitCount = bitDepth == 2 ? 4 : bitDepth;
            storage.Indexed = true;
            break;
        case 4:
            storage.BitCount = 8;
            // Grey with alpha keeps its grey as an index into the ramp, and the alpha in a plane
            // of its own.
            storage.Indexed = storage.Alpha = true;
            break;
        case 2:
            storage.BitCount = 24;
            break;
        case 6:
            storage.BitCount = 24;
            storage.Alpha = true;
            break;
        default:
            break;
    }
    return storage;
}

// pixelBytes is the distance the filters look back. It is 1 for pixels smaller than a byte, as PNG
// filters work on whole bytes; 16-bit RGB gives 16 * 3 / 8 = 6 and 16-bit RGBA gives 16 / 2 = 8.
void PngRowLayout(std::uint32_t width, std::uint8_t colourType, std::uint8_t bitDepth, std::uint32_t& rowBytes,
                  std::uint32_t& pixelBytes) {
    rowBytes = EncodedRowBytes(width, colourType, bitDepth);
    switch (colourType) {
        case 0: pixelBytes = bitDepth == 16 ? 2 : 1; break;
        case 3: pixelBytes = 1; break;
        case 2: pixelBytes = bitDepth * 3u / 8; break;
        case 4: pixelBytes = bitDepth / 4u; break;
        case 6: pixelBytes = bitDepth / 2u; break;
        default: pixelBytes = 0; break;
    }
}

std::uint8_t PngGreyRampLevel(const std::array<std::uint8_t, 256>& gamma, std::uint32_t i, std::uint32_t n) {
    // Scales i from 0..n - 1 to 0..255, rounded to the nearest level, and passes it through the
    // gamma table. For n = 16 and i = 1 this is (510 + 15) / 30 = 17. n must be at least 2, or the
    // division is by 0.
    return gamma[(2 * i * 255 + (n - 1)) / (2 * (n - 1))];
}

std::wstring PngZlibResultText(int result) {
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

std::uint32_t PngChunkCrc(const std::string& typeCode, const std::uint8_t* data, std::size_t size) {
    // The first four characters of typeCode are read without a check, so it must have that length.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typeCode.data()), 4);
    // zlib takes at most 4 GiB - 1 per call; chunks are below 2 GiB.
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    return static_cast<std::uint32_t>(crc);
}

// Decodes the run of IDAT chunks starting with this one row by row: Pull inflates a filter byte
// and a row, UnfilterPngRow restores the samples, and StoreRow converts them to the stored format.
// Failures come back in the result and are not thrown.
PngDataResult ReadPngImageData(ByteSource& stream, const std::string& typeCode, std::uint32_t size,
                               const PngRaster& h, const std::array<std::uint8_t, 256>& gamma,
                               std::uint8_t interlacing) {
    std::uint32_t rowBytes, pixelBytes;
    PngRowLayout(h.Width, h.ColorType, h.BitDepth, rowBytes, pixelBytes);
    IdatReader reader(stream, typeCode, size);
    std::vector<std::uint8_t> current, previous;
    // The extra byte holds the filter type in front of the row. Both buffers need it, because they
    // change places after each row. No pass row is longer than a full row, so the sizes also serve
    // for Adam7.
    if (!AllocateZeroed(current, std::uint64_t(rowBytes) + 1) ||
        !AllocateZeroed(previous, std::uint64_t(rowBytes) + 1)) {
        PngDataResult result;
        result.Status = PngDataStatus::ZlibError;
        result.ZlibCode = Z_MEM_ERROR;
        return result;
    }
    // Only whole rows are stored: data that ends early leaves the rows it
    // does not reach as they are. A header without pixels takes the data
    // through the same checks and keeps nothing.
    const bool store = h.Bits != nullptr;
    if (interlacing == 0) {
        for (std::uint32_t y = 0; y < h.Height; ++y) {
            // A short delivery means that the compressed stream has ended or failed; the reader
            // has kept the reason.
            if (reader.Pull(current.data(), rowBytes + 1) != rowBytes + 1) break;
            UnfilterPngRow(current.data(), previous.data(), pixelBytes, rowBytes);
            if (store) StoreRow(h, current.data() + 1, y, 0, 1, h.Width, gamma);
            // The row just decoded becomes the row above for the next one, without a copy. The old
            // contents of current are overwritten by the next Pull.
            std::swap(current, previous);
        }
    } else {
        bool ended = false;
        for (int p = 0; p < 7 && !ended; ++p) {
            std::uint32_t passWidth = PassWidth(h.Width, p);
            std::uint32_t passBytes = EncodedRowBytes(passWidth, h.ColorType, h.BitDepth);
            // Each Adam7 pass is filtered as an image of its own, so its first row has a row of
            // zeros above it.
            std::fill(previous.begin(), previous.end(), std::uint8_t(0));
            // An empty pass has no bytes in the stream, not even filter types. An image 4 columns
            // wide has no pixels in pass 1, which starts at column 4.
            if (passBytes == 0) continue;
            for (std::uint32_t y = kStartRow[p]; y < h.Height; y += kRowIncrement[p]) {
                if (reader.Pull(current.data(), passBytes + 1) != passBytes + 1) {
                    ended = true;
                    break;
                }
                UnfilterPngRow(current.data(), previous.data(), pixelBytes, passBytes);
                if (store) StoreRow(h, current.data() + 1, y, kStartColumn[p], kColumnIncrement[p], passWidth, gamma);
                std::swap(current, previous);
            }
        }
    }
    // The CRC covers the whole chunk, also the bytes after the last row.
    reader.Finish();
    return reader.Result();
}

// Encodes the stored pixels: GatherRow builds a PNG row, ChooseFilter filters it, and the writer
// deflates it into IDAT chunks of at most idatLimit data bytes. Returns a zlib code, Z_OK on
// success; chunks already written to the sink stay there after a failure.
int WritePngImageData(ByteSink& sink, const PngRaster& h, const std::array<std::uint8_t, 256>& inverse,
                      std::uint8_t interlacing, std::uint8_t filterSet, int level, std::uint32_t idatLimit) {
    std::uint32_t rowBytes, pixelBytes;
    PngRowLayout(h.Width, h.ColorType, h.BitDepth, rowBytes, pixelBytes);
    std::vector<std::uint8_t> raw, prior;
    std::vector<std::uint8_t> out[5];
    if (!AllocateZeroed(raw, rowBytes) || !AllocateZeroed(prior, rowBytes)) return Z_MEM_ERROR;
    // Buffers are made just for the filters that may be chosen. The others stay empty, and
    // ChooseFilter does not touch them.
    for (int f = 1; f <= 4; ++f)
        if ((filterSet & (1u << f)) && !AllocateZeroed(out[f], rowBytes)) return Z_MEM_ERROR;
    IdatWriter writer(sink, idatLimit, level);
    if (writer.Result() != Z_OK) return writer.Result();

    auto push = [&](std::uint32_t n) {
        std::uint8_t f = ChooseFilter(raw.data(), prior.data(), out, pixelBytes, n, filterSet);
        writer.Push(&f, 1);
        // For filter 0 the row comes from prior, into which ChooseFilter has just copied the raw
        // row.
        writer.Push(f == 0 ? prior.data() : out[f].data(), n);
    };
    // 2-bit pixels are stored with 4 bits; the header is written as 4-bit
    // before the data.
    bool writable = IsLegalPngFormat(h.ColorType, h.BitDepth) && h.BitDepth != 2 && h.Bits != nullptr;
    // prior is still all zeros from its allocation, as the first row of an image needs.
    if (writable && interlacing == 0) {
        for (std::uint32_t y = 0; y < h.Height && writer.Result() == Z_OK; ++y) {
            GatherRow(h, raw.data(), rowBytes, y, 0, 1, h.Width, inverse);
            push(rowBytes);
        }
    } else if (writable) {
        for (int p = 0; p < 7; ++p) {
            std::uint32_t passWidth = PassWidth(h.Width, p);
            std::uint32_t passBytes = EncodedRowBytes(passWidth, h.ColorType, h.BitDepth);
            // The filters must not look back into the previous pass, so the row above starts as
            // zeros again, as in the reader.
            std::fill(prior.begin(), prior.end(), std::uint8_t(0));
            if (passBytes == 0) continue;
            for (std::uint32_t y = kStartRow[p]; y < h.Height && writer.Result() == Z_OK; y += kRowIncrement[p]) {
                GatherRow(h, raw.data(), passBytes, y, kStartColumn[p], kColumnIncrement[p], passWidth, inverse);
                push(passBytes);
            }
        }
    }
    // Also runs when no row was written; the result is then a valid but empty compressed stream.
    // After a failure it does nothing.
    writer.Flush();
    return writer.Result();
}

// Lets other units read a stored field. The caller must have checked x and must pass the stored
// bit count.
std::uint32_t PngPixelField(const std::uint8_t* row, std::uint32_t x, int bits) { return GetField(row, x, bits); }

namespace {

// A grey field of 1, 4 or 8 bits as a level of 0 to 255.
std::uint8_t GreyLevel(std::uint32_t value, int bits) {
    // The largest field value maps to 255: with 4 bits, 7 becomes 7 * 255 / 15 = 119. The division
    // leaves no remainder for 1 and 4 bits.
    return static_cast<std::uint8_t>(bits == 8 ? value : value * 255 / ((1u << bits) - 1));
}

// Also false when there are no pixels. The signs are tested before the casts, as a negative value
// would otherwise become a large unsigned one.
bool Inside(const PngRaster& raster, int x, int y) {
    return raster.Bits != nullptr && x >= 0 && y >= 0 && std::uint32_t(x) < raster.Width &&
           std::uint32_t(y) < raster.Height;
}

}  // namespace

// Returns 0 for a position outside the image, which cannot be told apart from a black pixel.
TColor PngReadPixel(const PngRaster& raster, const RgbQuad* table, std::size_t tableSize,
                    const std::array<std::uint8_t, 256>& gamma, int x, int y) {
    if (!Inside(raster, x, y)) return 0;
    const std::uint8_t* row = raster.Row(static_cast<std::uint32_t>(y));
    auto column = static_cast<std::uint32_t>(x);
    int bits = raster.BitCount;
    switch (raster.ColorType) {
        case 0: {
            // The grey ramp's level: the field scaled to 0..255 through
            // GammaMap.
            std::uint32_t value = GetField(row, column, bits);
            // Multiplying by 2^bits + 1 repeats the field: the 4-bit value 7 gives 7 * 17 = 119,
            // and for 8 bits the mask brings back the value itself. This does not work for 1 bit,
            // where 1 * 3 would give 3 and not 255, so that case is apart.
            std::uint8_t grey = bits == 1 ? gamma[value ? 255 : 0] : gamma[(value * ((1u << bits) + 1)) & 0xFF];
            return MakeColor(grey, grey, grey);
        }
        case 3: {
            // The colour the pixel is drawn in (the colour table holds the
            // PLTE colours after GammaMap already).
            std::uint32_t value = GetField(row, column, bits);
            // An index beyond the table gives an empty colour and not a read past its end.
            RgbQuad c = value < tableSize ? table[value] : RgbQuad{};
            return MakeColor(c.Red, c.Green, c.Blue);
        }
        case 4: {
            std::uint8_t grey = GreyLevel(GetField(row, column, bits), bits);
            return MakeColor(grey, grey, grey);
        }
        default: {
            if (bits != 24) return 0;
            const std::uint8_t* p = row + 3 * std::size_t(column);
            // The stored bytes are blue, green, red. The gamma was applied on loading, so it is
            // not applied again.
            return MakeColor(p[2], p[1], p[0]);
        }
    }
}

// Changes the colour of one pixel; the alpha plane is left alone. Positions outside the image are
// ignored.
void PngWritePixel(const PngRaster& raster, const RgbQuad* table, std::size_t tableSize, int x, int y, TColor rgb) {
    if (!Inside(raster, x, y)) return;
    std::uint8_t* row = raster.Row(static_cast<std::uint32_t>(y));
    auto column = static_cast<std::uint32_t>(x);
    int bits = raster.BitCount;
    switch (raster.ColorType) {
        case 0:
        case 3: {
            // The first of the nearest entries whose index fits the field.
            std::size_t count = std::min<std::size_t>(tableSize, std::size_t(1) << bits);
            std::uint32_t best = 0, bestDistance = ~0u;
            for (std::size_t i = 0; i < count; ++i) {
                int dr = table[i].Red - ColorRed(rgb), dg = table[i].Green - ColorGreen(rgb),
                    db = table[i].Blue - ColorBlue(rgb);
                // The squared distance is at most 3 * 255 * 255 = 195075, so it fits in an int.
                auto distance = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
                // Strictly less, so that among equal entries the lowest index wins. With an empty
                // table best stays 0.
                if (distance < bestDistance) {
                    best = static_cast<std::uint32_t>(i);
                    bestDistance = distance;
                }
            }
            SetField(row, column, bits, best);
            break;
        }
        case 4: {
            std::uint32_t top = (1u << bits) - 1;
            // Takes the red component as the grey level and scales it to the field with rounding.
            // For 8 bits the result is the component itself.
            SetField(row, column, bits, (ColorRed(rgb) * top + 127) / 255);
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

// Blends the image over a top-down buffer of 32-bit pixels, width * 4 bytes per row with no
// padding. Indexed pixels take colour and alpha from the source's tables, the others from the
// stored bytes and the alpha plane. The fourth byte of a buffer pixel is not changed.
bool BlendPngPixels(const PngBlendSource& source, std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                    long double scaleX, long double scaleY, bool strictPalette) {
    const PngRaster& h = source.Raster;
    // Nothing to blend counts as success. The test also protects the Width - 1 and Height - 1
    // below from wrapping.
    if (h.Bits == nullptr || h.Width == 0 || h.Height == 0) return true;
    const int bitCount = h.BitCount;
    const bool greyWithAlpha = bitCount <= 8 && h.ColorType == 4;
    const bool indexed = bitCount <= 8 && !greyWithAlpha;
    const bool unscaled = scaleX == 1 && scaleY == 1;
    auto blend = [](std::uint32_t s, std::uint32_t a, std::uint8_t d) {
        // The added 255 makes both ends exact: alpha 255 gives the source value and alpha 0 leaves
        // the destination. In between the result is cut down: s = 200, a = 128, d = 100 gives
        // 38555 >> 8 = 150.
        return static_cast<std::uint8_t>((a * s + (255 - a) * d + 255) >> 8);
    };
    // The source of each destination column, worked out once.
    std::vector<std::uint32_t> columns(width);
    for (std::uint32_t c = 0; c < width; ++c) {
        // The scale is destination size over source size, so dividing leads back to the source: at
        // scale 2, column 5 shows source column 2. It must be above 0.
        std::uint64_t x = unscaled ? c : static_cast<std::uint64_t>(c / scaleX);
        // Columns past the image's right edge, through rounding or a wide buffer, repeat the last
        // source column.
        columns[c] = static_cast<std::uint32_t>(std::min<std::uint64_t>(x, h.Width - 1));
    }
    for (std::uint32_t r = 0; r < height; ++r) {
        std::uint64_t sy = unscaled ? r : static_cast<std::uint64_t>(r / scaleY);
        const auto y = static_cast<std::uint32_t>(std::min<std::uint64_t>(sy, h.Height - 1));
        const std::uint8_t* row = h.Row(y);
        const std::uint8_t* alphaRow = h.AlphaRow(y);
        std::uint8_t* d = buffer + std::size_t(r) * width * 4;
        for (std::uint32_t c = 0; c < width; ++c, d += 4) {
            const std::uint32_t x = columns[c];
            std::uint32_t blue, green, red, alpha;
            if (greyWithAlpha) {
                blue = green = red = GreyLevel(GetField(row, x, bitCount), bitCount);
                alpha = alphaRow ? alphaRow[x] : 255;
            } else if (indexed) {
                std::uint32_t index = GetField(row, x, bitCount);
                RgbQuad colour;
                if (index < source.PaletteEntries && source.Table) {
                    colour = source.Table[index];
                } else if (strictPalette) {
                    // Rows before this pixel are already blended into the buffer, so a caller that
                    // gets false should not show it.
                    return false;
                }
                blue = colour.Blue;
                green = colour.Green;
                red = colour.Red;
                // The index is not checked against the size of the alpha table, so EntryAlpha must
                // cover each index the pixels can hold.
                alpha = source.EntryAlpha ? source.EntryAlpha[index] : 255;
            } else {
                const std::uint8_t* p = row + 3 * std::size_t(x);
                blue = p[0];
                green = p[1];
                red = p[2];
                alpha = alphaRow ? alphaRow[x] : 255;
            }
            d[0] = blend(blue, alpha, d[0]);
            d[1] = blend(green, alpha, d[1]);
            d[2] = blend(red, alpha, d[2]);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The header chunk and its pixels
// ---------------------------------------------------------------------------

PngRaster TChunkIHDR::Raster() {
    // The result is a view that owns nothing. Its pointers go stale once PrepareBitmap rebuilds
    // the pixels, so take a new one for each operation.
    PngRaster raster;
    raster.Width = Width;
    raster.Height = Height;
    raster.BitDepth = BitDepth;
    raster.ColorType = ColorType;
    // BitDepth describes the PNG samples and BitCount the stored pixels; they differ for 2-bit and
    // 16-bit images and for RGB.
    raster.BitCount = Pixels.BitCount();
    raster.Stride = Pixels.Stride();
    raster.Bits = Pixels.Empty() ? nullptr : Pixels.Bits();
    raster.Alpha = AlphaPlane.empty() ? nullptr : AlphaPlane.data();
    return raster;
}

// Builds an empty pixel store for the current header fields and discards the old one. Width,
// Height, ColorType and BitDepth must be set before the call.
void TChunkIHDR::PrepareBitmap() {
    Pixels.Clear();
    AlphaPlane = {};
    const PngStorage storage = PngStorageFor(ColorType, BitDepth);
    Indexed = storage.Indexed;
    if (storage.BitCount != 0 && !Pixels.Allocate(Width, Height, storage.BitCount)) RaisePngError<EPNGOutMemory>();
    // The table gets 256 entries at each depth, so an 8-bit index stays inside it.
    Pixels.ColourTable.assign(256, RgbQuad{});
    // The plane has one byte per pixel and starts at 0, so pixels that the data does not reach
    // stay fully transparent.
    if (storage.Alpha && !AllocateZeroed(AlphaPlane, std::uint64_t(Width) * Height)) {
        // Frees the pixels again, so that an image that needs alpha is not left with colours
        // alone.
        Pixels.Clear();
        RaisePngError<EPNGOutMemory>();
    }
    // A header may stand without an owner. With one, the owner is told to drop what it made from
    // the old pixels, such as the logical palette.
    if (Owner()) Owner()->PixelsRebuilt();
}

void TChunkIHDR::CopyFrom(const TChunk& source) {
    if (!source.ClassType().InheritsFrom(TChunkIHDR::Class)) RaisePngError<EPngError>(EPngErrorNotCompatibleText);
    const auto& from = static_cast<const TChunkIHDR&>(source);
    TChunk::CopyFrom(from);
    // Copies just the header fields. They must be in place before PrepareBitmap, which allocates
    // from them and would wipe pixels copied earlier.
    static_cast<PngHeaderFields&>(*this) = from;
    PrepareBitmap();
    // The source's fields may have been changed since its pixels were built. The bytes are copied
    // only when both stores have the same size, so the copy cannot run past the end.
    if (from.Pixels.ByteCount() == Pixels.ByteCount())
        std::copy(from.Pixels.Bits(), from.Pixels.Bits() + from.Pixels.ByteCount(), Pixels.Bits());
    Pixels.ColourTable = from.Pixels.ColourTable;
    if (from.AlphaPlane.size() == AlphaPlane.size()) AlphaPlane = from.AlphaPlane;
}

bool TChunkIHDR::ReadPayload(ByteSource& stream, const std::string& typeCode, std::uint32_t size) {
    // Fetches the chunk's bytes into Data, which Parse reads below.
    TChunk::ReadPayload(stream, typeCode, size);
    // The IHDR fields take 13 bytes: two 4-byte sizes and five single bytes. The test must come
    // before Parse.
    if (size < 13) RaisePngError<EPngInvalidIHDR>();
    Parse(Data.data());
    // This limit is the program's own; PNG itself allows sizes up to 2^31 - 1.
    if (Width > 65535 || Height > 65535) RaisePngError<EPNGSizeExceeds>();
    if (CompressionMethod != 0) RaisePngError<EPNGUnknownCompression>();
    if (InterlaceMethod > 1) RaisePngError<EPNGUnknownInterlace>();
    // No pixel code runs for a header PNG forbids: an empty image or a
    // colour type with a bit depth it cannot have.
    if (Width == 0 || Height == 0 || !IsLegalPngFormat(ColorType, BitDepth)) RaisePngError<EPngInvalidIHDR>();
    // From here on the owner's value counts: the IDAT chunk reads and writes by it, and
    // WritePayload below puts it into the header.
    Owner()->Interlacing = InterlaceMethod;
    PrepareBitmap();
    return true;
}

bool TChunkIHDR::WritePayload(ByteSink& stream) {
    // 2-bit pixels are stored with 4 bits, and written so.
    if (BitDepth == 2) BitDepth = 4;
    // BitDepth has changed for good by now. The image data is written after the header and relies
    // on that, since WritePngImageData writes no rows at depth 2.
    Data = Payload(Owner()->Interlacing);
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
        // The ramp has one entry per stored value, not per PNG level. A 2-bit sample of 2 is
        // stored as 10 and, with n = 16, gets the level (20 * 255 + 15) / 30 = 170, two thirds of
        // white, before gamma.
        std::uint32_t n = 1u << h.Pixels.BitCount();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t level = PngGreyRampLevel(image.GammaMap, i, n);
            h.Pixels.ColourTable[i] = RgbQuad{level, level, level, 0};
        }
    }
    const PngDataResult result = ReadPngImageData(stream, typeCode, size, h.Raster(), image.GammaMap,
                                                  image.Interlacing);
    switch (result.Status) {
        // The reader goes on through the following IDAT chunks by itself, so after a success the
        // stream stands behind the last chunk it used.
        case PngDataStatus::Ok: return true;
        // A file cut short inside its image data shows the rows it holds;
        // nothing follows, so the load ends here.
        case PngDataStatus::FileEnded: return false;
        // These cases have no break and count on RaisePngError not returning; otherwise they would
        // run into the next case.
        case PngDataStatus::UnexpectedEnd: RaisePngError<EPngUnexpectedEnd>();
        case PngDataStatus::BadCrc: RaisePngError<EPngInvalidCRC>();
        case PngDataStatus::MissingIdat: RaisePngError<EPNGMissingMultipleIDAT>();
        case PngDataStatus::ZlibError: throw EPNGZLIBError(PngZlibResultText(result.ZlibCode));
    }
    return true;
}

bool TChunkIDAT::WritePayload(ByteSink& stream) {
    PngImageCore& image = *Owner();
    TChunkIHDR& h = OwnerHeader();
    // The chunks are made anew from the pixels and written straight to the stream, so one IDAT
    // object may produce several chunks in the file. The inverse gamma table takes back the
    // correction made on loading.
    const int result = WritePngImageData(stream, h.Raster(), image.InverseGammaMap, image.Interlacing,
                                         image.FilterSet, image.DeflateLevel, image.IdatLimit());
    // Lack of memory gets its own exception type, whether it came from the row buffers or from
    // zlib; other codes are raised with zlib's result as text.
    if (result == Z_MEM_ERROR) RaisePngError<EPNGOutMemory>();
    if (result != Z_OK) throw EPNGZLIBError(PngZlibResultText(result));
    return true;
}
