// The byte checks the GDI+ pictures make on streams they are given before
// GDI+ or the bitmap reader sees them: whether the next bytes start a bitmap
// file, and how many bytes remain to be taken in. The first byte chooses the
// stream's position (also beyond its end), the rest are the stream.
// Checks: the answer is "BM" at the position with at least 2 bytes there;
// the position is where it was; the bytes taken in are exactly those from
// the position to the end, and the copy answers the same at its start.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/rtl/streams.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/foundation/graphics/dxGDIPlusStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const int start = in.Byte();
    const std::string_view bytes = in.Rest();

    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(start);

    const std::size_t at = static_cast<std::size_t>(start);
    const bool expected = at + 2 <= bytes.size() && bytes[at] == 'B' && bytes[at + 1] == 'M';
    FUZZ_CHECK(IsBitmapFileStream(stream) == expected, "a bitmap header at %d of %zu bytes", start, bytes.size());
    FUZZ_CHECK(stream.Position() == start, "the position moved from %d", start);

    const std::int64_t remaining = RemainingStreamBytes(stream);
    const std::size_t left = at < bytes.size() ? bytes.size() - at : 0;
    FUZZ_CHECK(remaining == static_cast<std::int64_t>(left), "%lld bytes remain, not %zu",
               static_cast<long long>(remaining), left);
    FUZZ_CHECK(stream.Position() == start, "counting moved the position");

    if (remaining > 0) {
        TMemoryStream copy;
        copy.CopyFrom(&stream, remaining);
        FUZZ_CHECK(copy.Size() == remaining && std::memcmp(copy.Memory(), bytes.data() + at, left) == 0,
                   "the copy is not the bytes from the position on");
        copy.SetPosition(0);
        FUZZ_CHECK(IsBitmapFileStream(copy) == expected, "the copy answers otherwise");
    }
    return 0;
}
