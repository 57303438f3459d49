// The entries of a skin text's lists with any text: "section:kind" entries
// and "name:l,t,r,b;flags" areas. Checks: a split entry puts back together
// as the text (or is empty when the text has no ':'); an area either raises
// the conversion error or gives a name that starts the text, rectangle
// fields that are never negative, and flags only when exactly nine
// characters follow the last ';'.
#include "platform/rtl/sysutils.h"
#include "skin/sputils_values.h"
#include "tests/fuzz/fuzz_check.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const std::string_view rest = bytes.Rest();
    // Each byte a character, so that any code unit reaches the parsers.
    const std::wstring text(rest.begin(), rest.end());

    const TspSkinEntry entry = SplitSkinEntry(text);
    if (text.find(L':') == std::wstring::npos) {
        FUZZ_CHECK(entry.Section.empty() && entry.Kind.empty(), "an entry without ':' gave a name or kind");
    } else {
        FUZZ_CHECK(entry.Section + L":" + entry.Kind == text, "the split entry does not put back together");
        FUZZ_CHECK(entry.Section.find(L':') == std::wstring::npos, "the section holds a ':'");
    }

    try {
        const TspSkinAreaEntry area = ParseSkinAreaEntry(text);
        FUZZ_CHECK(text.compare(0, area.Name.size(), area.Name) == 0, "the area name does not start the text");
        for (int i = 0; i < 4; ++i) FUZZ_CHECK(area.Rect[i] >= 0, "field %d negative: %d", i, area.Rect[i]);
        const auto semicolon = text.rfind(L';');
        const auto colon = text.rfind(L':');
        const bool flagsRead = semicolon != std::wstring::npos && text.size() - semicolon - 1 == 9 &&
                               (colon == std::wstring::npos || semicolon > colon);
        if (!flagsRead)
            for (bool flag : area.Flags) FUZZ_CHECK(!flag, "a flag set without nine characters after ';'");
    } catch (const EConvertError&) {
    }
    return 0;
}
