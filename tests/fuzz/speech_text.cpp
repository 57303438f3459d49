// The text the speech object gives the synthesizer, from any UTF-16 a user
// may type or paste (the fuzzer's bytes as 16-bit units). Checks: the result
// is valid UTF-8 holding no control character but tab, line feed and
// carriage return, no run without a space longer than kMaxSpeechWord
// characters, and every character of the text in order (a surrogate pair as
// its character, anything else unpaired as U+FFFD, a control as a space),
// with only spaces added.
#include "engine/speech/speechtext.h"
#include "tests/fuzz/fuzz_check.h"

#include <vector>

namespace {

// Decodes UTF-8; false on any invalid sequence.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) return false;
        char32_t value = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (value < least[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        out.push_back(value);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool Space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string input;
    for (std::size_t i = 0; i + 1 < size; i += 2) input += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::string text = PlainSpeechText(input);
    std::vector<char32_t> out;
    FUZZ_CHECK(DecodeUtf8(text, out), "invalid UTF-8 from %zu units", input.size());

    // What the characters should be, before spaces are added.
    std::vector<char32_t> expected;
    for (std::size_t i = 0; i < input.size(); ++i) {
        char32_t c = input[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < input.size() && input[i + 1] >= 0xDC00 && input[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (input[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if ((c < 0x20 || (c >= 0x7F && c < 0xA0)) && !Space(c)) c = U' ';
        expected.push_back(c);
    }
    std::size_t run = 0, at = 0;
    for (char32_t c : out) {
        FUZZ_CHECK(c >= 0x20 || Space(c), "control character U+%04X left", static_cast<unsigned>(c));
        FUZZ_CHECK(!(c >= 0x7F && c < 0xA0), "control character U+%04X left", static_cast<unsigned>(c));
        run = Space(c) ? 0 : run + 1;
        FUZZ_CHECK(run <= kMaxSpeechWord, "a run of %zu characters without a space", run);
        if (at < expected.size() && expected[at] == c) {
            ++at;
        } else {
            FUZZ_CHECK(c == U' ', "U+%04X where U+%04X was due", static_cast<unsigned>(c),
                       at < expected.size() ? static_cast<unsigned>(expected[at]) : 0u);
        }
    }
    FUZZ_CHECK(at == expected.size(), "%zu of %zu characters kept", at, expected.size());
    return 0;
}
