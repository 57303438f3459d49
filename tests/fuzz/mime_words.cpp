// Encoded words of message headers and their quoted-printable chunks.
// Checks: the words HdrEncodeInLine writes, in either coding, decode to the
// input (a decoder written here from the coding rules); folded, every line
// keeps within the column limit, the tab of a continuation line counted,
// unless one encoded character alone is wider; the words hold only
// printable characters without blanks. Quoted-printable chunks, joined
// without their soft breaks, decode to the input, each within its limit
// (soft break included) unless it holds a single character.
#include "cdnet/netmimeutils.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

int Hex(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Quoted-printable text back to bytes; with underscores, "_" is a blank.
std::string DecodeQ(std::string_view text, bool underscores) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=') {
            FUZZ_CHECK(i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0,
                       "a malformed escape in \"%.*s\"", int(text.size()), text.data());
            out += char(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        } else {
            out += underscores && text[i] == '_' ? ' ' : text[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const char encType = bytes.Flag() ? 'B' : 'Q';
    static const char* const kCharSets[] = {"utf-8", "iso-8859-1", "windows-1252", "x-a-very-long-charset-name"};
    const std::string charSet = kCharSets[bytes.Range(0, 3)];
    const int maxCol = bytes.Range(0, 120);
    const bool fold = bytes.Flag();
    const TCharSet specials = CharSetOf(bytes.Text(8));
    const std::string input(bytes.Rest());

    const std::string words = HdrEncodeInLine(input, specials, encType, charSet, maxCol, fold);
    if (encType == 'Q' && input.empty()) {
        FUZZ_CHECK(words.empty());
        return 0;
    }
    const std::string prefix = "=?" + charSet + "?" + encType + "?";
    // The widest a line must get: a word of one encoded character (or one
    // Base64 group) after the tab.
    const std::size_t limit = std::max<std::size_t>(std::size_t(std::max(maxCol, 25)), 1 + prefix.size() + 4 + 2);
    std::string decoded;
    for (std::size_t start = 0; start <= words.size();) {
        std::size_t end = words.find("\r\n\t", start);
        if (end == std::string::npos) end = words.size();
        std::string_view line = std::string_view(words).substr(start, end - start);
        if (fold) FUZZ_CHECK(line.size() + (start > 0) <= limit, "a line of %zu columns", line.size() + (start > 0));
        FUZZ_CHECK(line.substr(0, prefix.size()) == prefix && line.size() >= prefix.size() + 2 &&
                   line.substr(line.size() - 2) == "?=");
        const std::string_view body = line.substr(prefix.size(), line.size() - prefix.size() - 2);
        for (char ch : body) FUZZ_CHECK(ch > ' ' && ch <= '~' && ch != '?', "character %d in a word", ch);
        decoded += encType == 'B' ? DecodeBase64(body) : DecodeQ(body, true);
        start = end + 3;
    }
    FUZZ_CHECK(decoded == input, "the words do not decode to the input");

    // Quoted-printable chunks.
    const int maxLen = bytes.Range(1, 80);
    std::string joined;
    for (int pos = 1; std::size_t(pos) <= input.size();) {
        const int before = pos;
        std::string chunk = QuotedPrintableChunk(input, maxLen, specials, false, pos, true);
        FUZZ_CHECK(pos > before);
        FUZZ_CHECK(chunk.size() <= std::size_t(maxLen) || pos == before + 1, "a chunk of %zu for %d", chunk.size(),
                   maxLen);
        if (std::size_t(pos) <= input.size()) {
            FUZZ_CHECK(!chunk.empty() && chunk.back() == '=', "a chunk before the end without its soft break");
            chunk.pop_back();
        }
        joined += chunk;
    }
    FUZZ_CHECK(DecodeQ(joined, false) == input, "the chunks do not decode to the input");
    return 0;
}
