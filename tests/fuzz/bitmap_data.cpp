// The compressed stored form of bitmap data. The first byte chooses the
// mode: even, the rest is a stored value read as it comes; odd, the rest is
// data compressed in blocks of the second byte's size.
// Checks: a stored value either reads (leaving the stream after the payload)
// or raises EReadError with the stream where it was and the output untouched;
// data compressed reads back byte for byte, no run exceeds 125 blocks and
// the remainder bytes follow the two prefix bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/foundation/graphics/cxBitmapData.h"

namespace {

void ReadStored(std::string_view bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    std::vector<std::uint8_t> data{7};
    bool read = false;
    try {
        read = ReadCompressedBitmapData(stream, data);
    } catch (const EReadError&) {
        FUZZ_CHECK(stream.Position() == 0, "a refused value moved the stream");
        FUZZ_CHECK(data.size() == 1 && data[0] == 7, "a refused value changed the output");
        return;
    }
    if (!read) {
        FUZZ_CHECK(stream.Position() == 0, "a plain value moved the stream");
        FUZZ_CHECK(data.size() == 1 && data[0] == 7, "a plain value changed the output");
        return;
    }
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    FUZZ_CHECK(std::memcmp(bytes.data() + 4, "XDBM", 4) == 0, "read a value without the signature");
    FUZZ_CHECK(stream.Position() == cxBitmapDataHeaderSize + static_cast<std::int64_t>(n),
               "the stream is not after the payload");
}

void RoundTrip(int blockSize, std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::vector<std::uint8_t> payload = CompressBitmapData(data, bytes.size(), blockSize);
    const std::size_t rest = bytes.size() % static_cast<std::size_t>(blockSize);
    FUZZ_CHECK(payload.size() >= 2 + rest && payload[0] == blockSize && payload[1] == rest, "prefix");
    FUZZ_CHECK(std::memcmp(payload.data() + 2, data, rest) == 0, "the remainder bytes are not after the prefix");
    for (std::size_t at = 2 + rest; at < payload.size();) {
        const std::size_t n = payload[at] & 0x7F;
        FUZZ_CHECK(n >= 1 && n <= cxBitmapDataMaxRun, "a run of %zu blocks", n);
        at += 1 + (payload[at] & 0x80 ? n : 1) * static_cast<std::size_t>(blockSize);
    }
    const std::vector<std::uint8_t> back = ExpandBitmapData(payload.data(), payload.size(), 2);
    FUZZ_CHECK(back.size() == bytes.size() && (back.empty() || std::memcmp(back.data(), data, back.size()) == 0),
               "the data does not read back");

    TMemoryStream stream;
    WriteCompressedBitmapData(stream, data, bytes.size(), blockSize);
    stream.SetPosition(0);
    std::vector<std::uint8_t> stored;
    FUZZ_CHECK(ReadCompressedBitmapData(stream, stored) && stored == back, "the stored form does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const std::uint8_t mode = in.Byte();
    if (mode % 2 == 0) {
        ReadStored(in.Rest());
    } else {
        const int blockSize = in.Byte() % 8 + 1;
        RoundTrip(blockSize, in.Rest());
    }
    return 0;
}
