// An HTTP reply as the client reads it: fuzzed bytes cut into lines, the
// first taken as a status line and the others as header lines, and the rest
// run through the chunked-body decoder once whole and once in fuzzed pieces.
// Checks: a line never holds its LF and never runs past what was given; a
// status code has three digits from the line; a Content-Length is -1 or more
// and equals the digits it was made from; the decoder gives the same body,
// state and end however the bytes are split, never more body than bytes
// given, and a body the size lines announce.
#include "cdnet/nethttpreply.h"
#include "tests/fuzz/fuzz_check.h"

#include <string>
#include <vector>

namespace {

struct Collect : THttpChunkDecoder::TSink {
    std::string body;
    std::vector<std::int64_t> sizes;
    void ChunkSize(std::int64_t size) override { sizes.push_back(size); }
    void ChunkData(const char* data, std::size_t count) override { body.append(data, count); }
};

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

void CheckHeader(std::string_view header) {
    std::size_t at = 0;
    bool first = true;
    while (at < header.size()) {
        std::size_t length = 0, used = 0;
        if (!FindLine(header.data() + at, header.size() - at, length, used)) break;
        FUZZ_CHECK(length < used && at + used <= header.size(), "line of %zu in %zu", length, used);
        const std::string_view line = header.substr(at, length);
        FUZZ_CHECK(line.find('\n') == std::string_view::npos, "a line holds its LF");
        at += used;
        if (first) {
            const THttpStatusLine status = ParseStatusLine(line);
            if (status.HasStatus) {
                FUZZ_CHECK(status.Valid && status.StatusCode >= 0 && status.StatusCode <= 999, "status %d",
                           status.StatusCode);
                const std::string digits = std::to_string(status.StatusCode);
                FUZZ_CHECK(line.find(std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits, 9) !=
                               std::string_view::npos,
                           "status %d is not in the line", status.StatusCode);
            } else {
                FUZZ_CHECK(status.StatusCode == 0, "a line without status gave %d", status.StatusCode);
            }
            first = false;
            continue;
        }
        std::string name, value;
        if (!SplitHeaderLine(line, name, value)) continue;
        for (char ch : name) FUZZ_CHECK(!(ch >= 'A' && ch <= 'Z'), "name not in lower case");
        const std::int64_t length64 = ParseContentLength(value);
        FUZZ_CHECK(length64 >= -1, "Content-Length %lld", static_cast<long long>(length64));
        std::string_view digits = value;
        while (!digits.empty() && static_cast<unsigned char>(digits.front()) <= ' ') digits.remove_prefix(1);
        while (!digits.empty() && static_cast<unsigned char>(digits.back()) <= ' ') digits.remove_suffix(1);
        if (AllDigits(digits) && digits.size() <= 18)
            FUZZ_CHECK(length64 == std::stoll(std::string(digits)), "\"%s\" gave %lld", std::string(digits).c_str(),
                       static_cast<long long>(length64));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const std::string header = bytes.Text(512);
    std::vector<std::size_t> splits;
    for (int i = bytes.Byte() % 8; i > 0; --i) splits.push_back(bytes.Byte());
    const std::string_view body = bytes.Rest();
    CheckHeader(header);

    THttpChunkDecoder whole;
    Collect wholeOut;
    std::size_t wholeUsed = 0;
    const auto wholeResult = whole.Feed(body.data(), body.size(), wholeOut, wholeUsed);
    FUZZ_CHECK(wholeUsed <= body.size(), "used %zu of %zu", wholeUsed, body.size());
    FUZZ_CHECK(wholeOut.body.size() <= body.size(), "more body than bytes");
    if (wholeResult == THttpChunkDecoder::crDone) {
        std::int64_t announced = 0;
        for (std::int64_t n : wholeOut.sizes) announced += n;
        FUZZ_CHECK(announced == static_cast<std::int64_t>(wholeOut.body.size()), "sizes and body differ");
        FUZZ_CHECK(!wholeOut.sizes.empty() && wholeOut.sizes.back() == 0, "done without the last chunk");
    }

    // The same bytes in pieces.
    THttpChunkDecoder pieces;
    Collect piecesOut;
    std::size_t at = 0, split = 0;
    auto result = THttpChunkDecoder::crMore;
    while (at < body.size() && result == THttpChunkDecoder::crMore) {
        std::size_t n = splits.empty() ? body.size() : splits[split++ % splits.size()] + 1;
        n = std::min(n, body.size() - at);
        std::size_t used = 0;
        result = pieces.Feed(body.data() + at, n, piecesOut, used);
        FUZZ_CHECK(used <= n, "used %zu of %zu", used, n);
        if (result == THttpChunkDecoder::crMore) FUZZ_CHECK(used == n, "crMore left bytes");
        at += used;
    }
    FUZZ_CHECK(result == wholeResult, "the split changed the result");
    FUZZ_CHECK(piecesOut.body == wholeOut.body, "the split changed the body");
    if (result != THttpChunkDecoder::crTooLarge)
        FUZZ_CHECK(at == wholeUsed, "the split changed the end: %zu against %zu", at, wholeUsed);
    return 0;
}
