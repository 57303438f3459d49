// The fields of a stored skin stream with any bytes: the first byte says how
// many fields follow in the script (up to 31), each script byte which field
// is read next (header, integer, count, string, wide string, image blob,
// double); the rest is the stream. Checks: a field that reads moves the
// stream on by exactly its bytes and gives a value of the stored length; a
// length beyond the bytes left raises the read error before anything of
// that size is made (the fuzzer's memory limit catches a large one), with
// the stream still inside itself; the header is taken only with "dxSkin"
// and a version of at least 1.0; nothing reads past the stream.
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/foundation/skins/dxSkinsStreams.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::int32_t IntAt(const std::string_view& bytes, std::int64_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const int fields = in.Byte() % 32;
    std::vector<int> script;
    for (int i = 0; i < fields; ++i) script.push_back(in.Byte() % 7);
    const std::string_view bytes = in.Rest();
    const std::int64_t total = static_cast<std::int64_t>(bytes.size());

    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);

    for (int field : script) {
        const std::int64_t at = stream.Position();
        FUZZ_CHECK(at >= 0 && at <= total, "position %lld outside %lld", static_cast<long long>(at),
                   static_cast<long long>(total));
        const std::int64_t left = total - at;
        // The stored length of a counted field, when its count is there.
        const std::int64_t count = left >= 4 ? IntAt(bytes, at) : -1;
        try {
            switch (field) {
                case 0: {
                    double version = 0;
                    const bool taken = ReadSkinHeader(stream, version);
                    const bool whole = left >= SkinHeaderSize;
                    FUZZ_CHECK(!taken || (whole && std::memcmp(bytes.data() + at + 4, "dxSkin", 6) == 0 &&
                                          version >= 1.0),
                               "a header taken that is none");
                    if (taken) FUZZ_CHECK(stream.Position() == at + SkinHeaderSize, "the header moved wrongly");
                    break;
                }
                case 1:
                    FUZZ_CHECK(ReadSkinInteger(stream) == count, "the integer differs");
                    FUZZ_CHECK(stream.Position() == at + 4, "the integer moved wrongly");
                    break;
                case 2: {
                    const int n = ReadSkinCount(stream);
                    FUZZ_CHECK(n >= 0 && n == (count < 0 ? 0 : count), "count %d from %lld", n,
                               static_cast<long long>(count));
                    break;
                }
                case 3: {
                    const std::wstring text = ReadSkinString(stream);
                    const std::int64_t n = count > 0 ? count : 0;
                    FUZZ_CHECK(stream.Position() == at + 4 + n, "the string moved wrongly");
                    FUZZ_CHECK(static_cast<std::int64_t>(text.size()) <= n, "more characters than bytes");
                    break;
                }
                case 4: {
                    const std::wstring text = ReadSkinWideString(stream);
                    const std::int64_t n = count > 0 ? count : 0;
                    FUZZ_CHECK(stream.Position() == at + 4 + 2 * n, "the wide string moved wrongly");
                    FUZZ_CHECK(static_cast<std::int64_t>(text.size()) == n, "the wide string's length differs");
                    for (std::int64_t i = 0; i < n; ++i) {
                        const unsigned expected = static_cast<std::uint8_t>(bytes[at + 4 + 2 * i]) |
                                                  static_cast<std::uint8_t>(bytes[at + 5 + 2 * i]) << 8;
                        FUZZ_CHECK(static_cast<unsigned>(text[i]) == expected, "unit %lld differs",
                                   static_cast<long long>(i));
                    }
                    break;
                }
                case 5: {
                    std::int64_t seen = -1;
                    ReadSkinImageBlob(
                        stream,
                        [&](TStream& blob) {
                            seen = blob.Size();
                            // A decoder reading as much as it likes.
                            std::vector<char> buffer(static_cast<std::size_t>(seen) + 64);
                            blob.Read(buffer.data(), static_cast<int>(buffer.size()));
                        },
                        [&] { seen = 0; });
                    const std::int64_t n = count > 0 ? count : 0;
                    FUZZ_CHECK(seen == n, "a blob of %lld for a count of %lld", static_cast<long long>(seen),
                               static_cast<long long>(n));
                    FUZZ_CHECK(stream.Position() == at + 4 + n, "the blob moved wrongly");
                    break;
                }
                default: {
                    const double value = ReadSkinDouble(stream);
                    FUZZ_CHECK(std::memcmp(&value, bytes.data() + at, 8) == 0, "the double differs");
                    break;
                }
            }
        } catch (const EReadError&) {
            // Only where the field's bytes are not all there.
            const std::int64_t need = field == 4 ? 4 + 2 * (count > 0 ? count : 0)
                                      : field == 6 ? 8
                                      : field == 3 || field == 5 ? 4 + (count > 0 ? count : 0)
                                                                 : 4;
            FUZZ_CHECK(left < 4 || need > left, "a read error with %lld bytes left for %lld",
                       static_cast<long long>(left), static_cast<long long>(need));
            const std::int64_t now = stream.Position();
            FUZZ_CHECK(now >= at && now <= total, "the stream left itself at %lld", static_cast<long long>(now));
            return 0;
        }
    }
    return 0;
}
