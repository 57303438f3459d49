// Base64: the encoder, the chunk and stream-line encoders and the decoder.
// Checks: whatever the encoders write decodes to the bytes they were given
// (whole, in chunks, in 54-byte lines, with line breaks between groups);
// on any text, what the decoder gives encodes and decodes to itself.
#include "cdnet/netmimeutils.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

class StringReader : public TNetByteReader {
public:
    explicit StringReader(std::string_view text) : text_(text) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        const std::size_t n = std::min(count, text_.size());
        std::memcpy(buffer, text_.data(), n);
        text_.remove_prefix(n);
        return n;
    }

private:
    std::string_view text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const int maxLen = bytes.Range(4, 100);
    const int breakEvery = bytes.Range(1, 20);
    const std::string text(bytes.Rest());

    const std::string encoded = EncodeBase64(text);
    FUZZ_CHECK(encoded.size() == (text.size() + 2) / 3 * 4);
    FUZZ_CHECK(DecodeBase64(encoded) == text, "the encoding does not decode to the text");

    // Line breaks between groups are skipped.
    std::string broken;
    for (std::size_t at = 0; at < encoded.size(); at += 4) {
        broken += encoded.substr(at, 4);
        if ((at / 4) % std::size_t(breakEvery) == 0) broken += "\r\n";
    }
    FUZZ_CHECK(DecodeBase64(broken) == text, "line breaks between groups changed the decoding");

    // In chunks of at most maxLen (+3) characters.
    std::string chunks;
    for (int pos = 1; std::size_t(pos) <= text.size();) {
        std::string chunk;
        const int before = pos;
        ChunkToBase64(text, maxLen, pos, chunk);
        FUZZ_CHECK(pos > before && chunk.size() <= std::size_t(maxLen) + 3);
        chunks += chunk;
    }
    FUZZ_CHECK(chunks == encoded, "the chunks differ from the whole encoding");

    // In stream lines.
    StringReader reader(text);
    std::string lines;
    for (bool more = true; more;) {
        const std::string line = StreamLineToBase64(reader, more);
        FUZZ_CHECK(line.size() <= 72);
        lines += line;
    }
    FUZZ_CHECK(DecodeBase64(lines) == text, "the stream lines do not decode to the text");

    // Any text: the decoder's output is stable.
    const std::string decoded = DecodeBase64(text);
    FUZZ_CHECK(DecodeBase64(EncodeBase64(decoded)) == decoded);
    return 0;
}
