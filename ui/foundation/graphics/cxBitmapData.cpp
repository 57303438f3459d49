/*
 * Packs bitmap data into runs of equal or differing blocks and unpacks it again, with a signed
 * header around the payload in a stream. Writing compresses the data in memory and then puts out
 * header and payload. Reading checks the signature first, so that a caller can fall back to the
 * plain form, and then expands the payload with each length checked before it is used. The packing
 * and unpacking functions must agree on the control bytes.
 */
#include "ui/foundation/graphics/cxBitmapData.h"

#include "platform/rtl/scopeguard.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstring>

namespace {

const char kSignature[4] = {'X', 'D', 'B', 'M'};

[[noreturn]] void BrokenData() { throw EReadError(SReadError); }

bool SameBlock(const std::uint8_t* a, const std::uint8_t* b, int blockSize) {
    return std::memcmp(a, b, static_cast<std::size_t>(blockSize)) == 0;
}

}  // namespace

std::vector<std::uint8_t> CompressBitmapData(const std::uint8_t* data, std::size_t size, int blockSize) {
    // The block size has to fit the payload's first byte and must not be 0, which the reader
    // refuses.
    const std::size_t b = static_cast<std::size_t>(std::clamp(blockSize, 1, 255));
    // The odd bytes go in front, so that whole blocks remain: 10 bytes in blocks of 3 give a rest
    // of 1 and then 3 blocks. Empty data gives just the two prefix bytes.
    const std::size_t rest = size % b;
    std::vector<std::uint8_t> out;
    out.reserve(size / 2 + 16);
    out.push_back(static_cast<std::uint8_t>(b));
    out.push_back(static_cast<std::uint8_t>(rest));
    out.insert(out.end(), data, data + rest);

    const std::size_t blocks = (size - rest) / b;
    const std::uint8_t* block0 = data + rest;
    auto blockAt = [&](std::size_t i) { return block0 + i * b; };
    const int bs = static_cast<int>(b);
    std::size_t i = 0;
    while (i < blocks) {
        if (i + 1 >= blocks) {  // the last block: a literal run of one
            out.push_back(0x81);
            out.insert(out.end(), blockAt(i), blockAt(i) + b);
            break;
        }
        // At least two blocks are left here, and comparing them decides the kind of run.
        std::size_t count = 2;
        if (SameBlock(blockAt(i), blockAt(i + 1), bs)) {
            while (count < cxBitmapDataMaxRun && i + count < blocks && SameBlock(blockAt(i + count), blockAt(i), bs))
                ++count;
            out.push_back(static_cast<std::uint8_t>(count));
            out.insert(out.end(), blockAt(i), blockAt(i) + b);
        } else {
            // A literal run stops before a pair of equal blocks, which then
            // starts a repeat run.
            while (count < cxBitmapDataMaxRun && i + count < blocks) {
                // Blocks A B C C: the count reaches 3 when the second C is found equal to the
                // first, and drops to 2. The output is 0x82 A B, then 0x02 C. The count cannot
                // fall below 1, so the outer loop always moves on.
                if (SameBlock(blockAt(i + count), blockAt(i + count - 1), bs)) {
                    --count;
                    break;
                }
                ++count;
            }
            out.push_back(static_cast<std::uint8_t>(0x80 | count));
            out.insert(out.end(), blockAt(i), blockAt(i) + count * b);
        }
        i += count;
    }
    return out;
}

std::vector<std::uint8_t> ExpandBitmapData(const std::uint8_t* payload, std::size_t size, int version,
                                           std::size_t limit) {
    if (version != 1 && version != 2) BrokenData();
    std::size_t at = 0;
    std::size_t b = 1;
    std::vector<std::uint8_t> out;
    if (version == 2) {
        if (size < 2) BrokenData();
        b = payload[0];
        const std::size_t rest = payload[1];
        // The size check above keeps size - 2 from wrapping below zero.
        if (b == 0 || rest > size - 2 || rest > limit) BrokenData();
        out.insert(out.end(), payload + 2, payload + 2 + rest);
        at = 2 + rest;
    }
    while (at < size) {
        const std::uint8_t control = payload[at++];
        const std::size_t n = control & 0x7F;
        // The output never exceeds limit, so this subtraction cannot wrap. Checking before the
        // insert also keeps a run from growing the output past it.
        if (n * b > limit - out.size()) BrokenData();
        if (control & 0x80) {
            if (n * b > size - at) BrokenData();
            out.insert(out.end(), payload + at, payload + at + n * b);
            at += n * b;
        } else {
            // One block is stored whatever the count, so a repeat run of 0 adds nothing but still
            // skips its block.
            if (b > size - at) BrokenData();
            for (std::size_t k = 0; k < n; ++k) out.insert(out.end(), payload + at, payload + at + b);
            at += b;
        }
    }
    return out;
}

void WriteCompressedBitmapData(TStream& stream, const std::uint8_t* data, std::size_t size, int blockSize) {
    const std::vector<std::uint8_t> payload = CompressBitmapData(data, size, blockSize);
    std::uint8_t header[cxBitmapDataHeaderSize];
    // The payload is complete before anything is written, so its length is known and the stream
    // needs no seek back to fill it in.
    const std::uint32_t n = static_cast<std::uint32_t>(payload.size());
    std::memcpy(header, &n, 4);  // little-endian, as every stored integer
    std::memcpy(header + 4, kSignature, 4);
    header[8] = static_cast<std::uint8_t>(cxBitmapDataVersion & 0xFF);
    header[9] = static_cast<std::uint8_t>(cxBitmapDataVersion >> 8);
    stream.WriteBuffer(header, cxBitmapDataHeaderSize);
    if (!payload.empty()) stream.WriteBuffer(payload.data(), static_cast<int>(payload.size()));
}

bool ReadCompressedBitmapData(TStream& stream, std::vector<std::uint8_t>& data) {
    const std::int64_t start = stream.Position();
    // Too few bytes for a header means another form, not an error, and nothing has been read yet.
    if (stream.Size() - start < cxBitmapDataHeaderSize) return false;
    std::uint8_t header[cxBitmapDataHeaderSize];
    stream.ReadBuffer(header, cxBitmapDataHeaderSize);
    if (std::memcmp(header + 4, kSignature, 4) != 0) {
        stream.SetPosition(start);
        return false;
    }
    const std::uint32_t n = std::uint32_t(header[0]) | (std::uint32_t(header[1]) << 8) |
                            (std::uint32_t(header[2]) << 16) | (std::uint32_t(header[3]) << 24);
    const int version = header[8] | (header[9] << 8);
    // Broken data leaves the stream where it was.
    TScopeGuard rewind([&] { stream.SetPosition(start); });
    // Checked before the buffer is made, so a false count cannot ask for more memory than the
    // stream has bytes. The second limit is there because ReadBuffer is given the count as an int.
    if (n > stream.Size() - stream.Position() || n > 0x7FFFFFFF) BrokenData();
    std::vector<std::uint8_t> payload(n);
    if (n) stream.ReadBuffer(payload.data(), static_cast<int>(n));
    // Assigned only once the expansion has returned, so an error leaves the caller's data
    // untouched.
    data = ExpandBitmapData(payload.data(), payload.size(), version);
    rewind.Dismiss();
    return true;
}
