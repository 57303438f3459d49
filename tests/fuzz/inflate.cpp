// The LZ77 (inflate) decoder of the second PNG reader, fed in pieces of
// fuzzed sizes. Checks: on any bytes, the decoder reaches the end of the
// stream exactly when zlib inflating the whole input in one call does, and
// then with the same output; on data compressed here at a fuzzed level, the
// decoder gives the data back (round trip).
#include "imaging/GraphicCompression.h"
#include "tests/fuzz/fuzz_check.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace {

// Runs the decoder over packed, handing it input In bytes and output room
// Out bytes at a time; returns its last result and what it wrote.
int Decode(const std::string& packed, std::size_t limit, int In, int Out, std::string& output) {
    TLZ77Decoder decoder(Z_PARTIAL_FLUSH, false);
    decoder.BeginDecode();
    output.assign(limit, '\0');
    const auto* source = reinterpret_cast<const std::uint8_t*>(packed.data());
    auto* const begin = reinterpret_cast<std::uint8_t*>(output.data());
    std::uint8_t* dest = begin;
    std::size_t given = 0;
    for (int calls = 0; decoder.ZLibResult() == Z_OK && calls < 1000000; ++calls) {
        std::uint32_t left = decoder.UnconsumedInput();
        if (left == 0) {
            left = std::uint32_t(std::min<std::size_t>(std::size_t(In), packed.size() - given));
            given += left;
        }
        const auto room = std::int32_t(std::min<std::ptrdiff_t>(Out, begin + limit - dest));
        if (left == 0 && room == 0) break;
        decoder.Decode(source, dest, std::int32_t(left), room);
    }
    const int result = decoder.ZLibResult();
    decoder.EndDecode();
    output.resize(std::size_t(dest - begin));
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const bool roundTrip = bytes.Flag();
    const int level = bytes.Range(0, 9);
    const int in = bytes.Range(1, 300), out = bytes.Range(1, 300);
    const std::string rest(bytes.Rest());
    constexpr std::size_t kLimit = 1 << 16;

    if (roundTrip) {
        uLongf packedSize = compressBound(uLong(rest.size()));
        std::string packed(packedSize, '\0');
        FUZZ_CHECK(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                             reinterpret_cast<const Bytef*>(rest.data()), uLong(rest.size()), level) == Z_OK);
        packed.resize(packedSize);
        std::string output;
        FUZZ_CHECK(Decode(packed, rest.size() + 1, in, out, output) == Z_STREAM_END);
        FUZZ_CHECK(output == rest, "the data decoded differs from the data compressed");
        return 0;
    }

    // zlib's own answer: the whole input in one call, output up to the limit.
    std::string expected(kLimit, '\0');
    z_stream z{};
    FUZZ_CHECK(inflateInit(&z) == Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
    z.avail_in = uInt(rest.size());
    z.next_out = reinterpret_cast<Bytef*>(expected.data());
    z.avail_out = uInt(expected.size());
    const int zlibResult = inflate(&z, Z_FINISH);
    expected.resize(expected.size() - z.avail_out);
    inflateEnd(&z);
    if (zlibResult != Z_STREAM_END && expected.size() == kLimit) return 0;  // longer than we look at

    std::string output;
    const int result = Decode(rest, kLimit, in, out, output);
    FUZZ_CHECK((result == Z_STREAM_END) == (zlibResult == Z_STREAM_END), "decoder %d, zlib %d", result,
               zlibResult);
    if (result == Z_STREAM_END) FUZZ_CHECK(output == expected, "the output differs from zlib's");
    return 0;
}
