// The framing of a stored skin's image blob and the stream window it is read
// through. The first bytes choose what the picture loader does with the
// window (how many bytes it reads, a seek it makes, whether it fails); the
// rest is the stream: a count and the blob's bytes, then whatever follows.
// Checks: every seek of the window answers a position inside it, and the
// source is where the answer says; after the blob the stream is at its end
// whatever the loader did; a count beyond the stream raises the read error
// before the loader is called, never anything else.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/foundation/skins/dxSkinsStreams.h"

namespace {
struct LoaderFailed {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const int readCount = in.Range(0, 600);
    const std::int64_t seekOffset = static_cast<std::int32_t>(in.Long());
    const int seekOrigin = in.Range(0, 2);
    const bool fail = in.Flag();
    const std::string_view bytes = in.Rest();

    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);

    std::int32_t count = 0;
    if (bytes.size() >= 4) std::memcpy(&count, bytes.data(), 4);
    bool loaded = false, empty = false;
    try {
        ReadSkinImageBlob(
            stream,
            [&](TStream& blob) {
                loaded = true;
                FUZZ_CHECK(blob.Size() == count, "window of %lld bytes for a count of %d",
                           static_cast<long long>(blob.Size()), count);
                const std::int64_t answer = blob.Seek(seekOffset, static_cast<TSeekOrigin>(seekOrigin));
                FUZZ_CHECK(answer >= 0 && answer <= blob.Size(), "seek answered %lld",
                           static_cast<long long>(answer));
                FUZZ_CHECK(stream.Position() == 4 + answer, "the source is not where the window says");
                std::vector<char> buffer(static_cast<std::size_t>(readCount));
                if (readCount > 0) blob.Read(buffer.data(), readCount);
                if (fail) throw LoaderFailed{};
            },
            [&] { empty = true; });
    } catch (const LoaderFailed&) {
        FUZZ_CHECK(fail, "a failure nobody raised");
    } catch (const EReadError&) {
        // A short count, or a blob longer than what is left (refused before
        // the loader is called).
        FUZZ_CHECK(bytes.size() < 4 || (count > 0 && count > static_cast<std::int64_t>(bytes.size()) - 4),
                   "a read error with a whole count and blob");
        FUZZ_CHECK(!loaded, "the loader was given a blob longer than the stream");
        return 0;
    }
    FUZZ_CHECK(loaded != empty, "loaded %d, empty %d", loaded, empty);
    FUZZ_CHECK(empty == (count <= 0), "count %d", count);
    const std::int64_t end = 4 + static_cast<std::int64_t>(count > 0 ? count : 0);
    FUZZ_CHECK(stream.Position() == end, "the stream is at %lld, not %lld", static_cast<long long>(stream.Position()),
               static_cast<long long>(end));
    return 0;
}
