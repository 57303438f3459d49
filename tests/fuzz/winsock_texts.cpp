// Dotted addresses and decimal numbers of the socket unit (host, port and
// protocol texts from configuration). Checks: on any text, IsDottedIP agrees
// with a plain reading of "blanks, four numbers of at most 255 joined by
// dots, blanks", and ParseDecimal gives the exact number up to 65535 and
// otherwise a number above 65535 and at most 655359 (it never wraps to a
// small one); an address put together from fuzzed numbers and blanks is
// dotted exactly when every number is at most 255.
#include "cdnet/netwsocketnames.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The value of a run of digits, or 1000000 for anything above that.
unsigned long DigitsValue(std::string_view digits) {
    unsigned long value = 0;
    for (char ch : digits) {
        value = value * 10 + static_cast<unsigned long>(ch - '0');
        if (value > 1000000) return 1000000;
    }
    return value;
}

bool PlainDotted(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= s.size() || s[i] != '.') return false;
            ++i;
        }
        const std::size_t start = i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        if (i == start || DigitsValue(s.substr(start, i - start)) > 255) return false;
    }
    while (i < s.size() && s[i] == ' ') ++i;
    return i == s.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    if (bytes.Flag()) {
        const std::string text(bytes.Rest());
        FUZZ_CHECK(IsDottedIP(text) == PlainDotted(text), "\"%s\": IsDottedIP %d", text.c_str(), IsDottedIP(text));
        std::size_t i = 0;
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t end = i;
        while (end < text.size() && IsDigit(text[end])) ++end;
        const unsigned long exact = DigitsValue(std::string_view(text).substr(i, end - i));
        const unsigned parsed = ParseDecimal(text);
        if (exact <= 65535)
            FUZZ_CHECK(parsed == exact, "\"%s\": ParseDecimal %u, expected %lu", text.c_str(), parsed, exact);
        else
            FUZZ_CHECK(parsed > 65535 && parsed <= 655359, "\"%s\": ParseDecimal %u wrapped", text.c_str(), parsed);
        return 0;
    }

    std::string address(static_cast<std::size_t>(bytes.Range(0, 3)), ' ');
    bool small = true;
    for (int part = 0; part < 4; ++part) {
        const std::uint32_t number = bytes.Flag() ? bytes.Long() : static_cast<std::uint32_t>(bytes.Range(0, 300));
        small = small && number <= 255;
        if (part > 0) address += '.';
        address += std::string(static_cast<std::size_t>(bytes.Range(0, 2)), '0') + std::to_string(number);
    }
    address += std::string(static_cast<std::size_t>(bytes.Range(0, 3)), ' ');
    FUZZ_CHECK(IsDottedIP(address) == small, "\"%s\": IsDottedIP %d", address.c_str(), IsDottedIP(address));
    return 0;
}
