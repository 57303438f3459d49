// The stored forms of the geometry values (a rectangle or margins: four
// 32-bit little-endian fields; a size: two) read from fuzzed streams.
// Checks: each read takes exactly its bytes and gives the fields the bytes
// hold; a stream cut short raises the stream's read error and leaves the
// fields as they were; the fields written back are the bytes read.
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/foundation/core/dxCore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const int forms = in.Byte() % 8 + 1;
    std::array<int, 8> counts{};
    for (int i = 0; i < forms; ++i) counts[static_cast<std::size_t>(i)] = in.Byte() % 3 == 1 ? 2 : 4;
    const std::string_view rest = in.Rest();

    TMemoryStream stream;
    stream.WriteBuffer(rest.data(), static_cast<int>(rest.size()));
    stream.SetPosition(0);
    for (int i = 0; i < forms; ++i) {
        const int count = counts[static_cast<std::size_t>(i)];
        const std::int64_t at = stream.Position();
        std::array<std::int32_t, 4> fields{-7, -7, -7, -7};
        const bool enough = stream.Size() - at >= 4 * count;
        try {
            ReadIntegersFromStream(stream, fields.data(), count);
        } catch (const EReadError&) {
            FUZZ_CHECK(!enough, "refused a read of %d fields with enough bytes", count);
            for (std::int32_t f : fields) FUZZ_CHECK(f == -7, "a refused read changed the fields");
            break;
        }
        FUZZ_CHECK(enough, "read %d fields from a stream too short", count);
        FUZZ_CHECK(stream.Position() == at + 4 * count, "a read took other than its bytes");
        for (int f = 0; f < count; ++f) {
            std::uint32_t expected = 0;
            std::memcpy(&expected, rest.data() + at + 4 * f, 4);  // the fuzzer runs little-endian
            FUZZ_CHECK(static_cast<std::uint32_t>(fields[static_cast<std::size_t>(f)]) == expected, "field %d", f);
        }
        TMemoryStream written;
        WriteIntegersToStream(written, fields.data(), count);
        FUZZ_CHECK(written.Size() == 4 * count &&
                       std::memcmp(written.Memory(), rest.data() + at, static_cast<std::size_t>(4 * count)) == 0,
                   "the fields written back differ from the bytes read");
    }
    return 0;
}
