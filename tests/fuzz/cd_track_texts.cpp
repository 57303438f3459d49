// The Load Audio CD dialog's texts of outside data: a ".cda" file name (its
// caption suffix and track number) and a CD-database match line (its
// "title - category" text). The first byte picks which; the rest are the
// text's characters, one byte each (as the reply's ISO-8859-1). Checks: the
// suffix is at most two characters and ends the name before its extension;
// a track number is 0 or the value of its suffix's digits, at most 99; the
// match text ends with " - " and the category, which starts the line, and
// holds no character the line does not.
#include "app/cdtracktexts.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::wstring text;
    for (std::size_t i = 1; i < size; ++i) text.push_back(static_cast<wchar_t>(data[i]));
    if (data[0] % 2 == 0) {
        const std::wstring suffix = CdTrackSuffix(text);
        FUZZ_CHECK(suffix.size() <= 2, "suffix of %zu characters", suffix.size());
        const std::size_t dot = text.rfind(L'.');
        const std::wstring name = dot == std::wstring::npos ? text : text.substr(0, dot);
        FUZZ_CHECK(name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0,
                   "the suffix does not end the name");
        const int number = CdTrackNumber(text);
        FUZZ_CHECK(number >= 0 && number <= 99, "track number %d", number);
        if (number > 0) FUZZ_CHECK(std::to_wstring(number) == suffix || L"0" + std::to_wstring(number) == suffix,
                                   "track number %d of another suffix", number);
    } else {
        const std::wstring shown = MatchLineText(text);
        FUZZ_CHECK(shown.size() <= text.size() + 3, "a text longer than its line");
        const std::size_t sep = shown.rfind(L" - ");
        FUZZ_CHECK(sep != std::wstring::npos, "no separator");
        const std::wstring category = shown.substr(sep + 3);
        FUZZ_CHECK(text.compare(0, category.size(), category) == 0, "the category does not start the line");
        FUZZ_CHECK(category.find(L' ') == std::wstring::npos, "a blank in the category");
    }
    return 0;
}
