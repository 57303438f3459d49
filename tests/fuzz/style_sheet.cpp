// The shell style's style text, which comes from a module of the system:
// any bytes are parsed into lines, searched and read for fonts and a border
// colour. Checks: no line holds a line break, the text's ends carry no blank
// or control character, a found line is one of the lines and begins with
// the selector, a value is a piece of its line without ";", and a colour
// value is taken only as a name or as six hexadecimal digits after "#".
#include "ui/navbar/views/dxNavBarStyleSheet.h"
#include "tests/fuzz/fuzz_check.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TdxStyleSheetParser parser(text);
    const std::vector<std::string>& lines = parser.Lines();
    for (const std::string& line : lines)
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, "a line holds a line break");
    if (!lines.empty()) {
        FUZZ_CHECK(!lines.front().empty() && static_cast<unsigned char>(lines.front().front()) > ' ');
        FUZZ_CHECK(!lines.back().empty() && static_cast<unsigned char>(lines.back().back()) > ' ');
    }

    for (std::string_view selector : {"BODY ", "A ", ".LEARNABOUTCAPTION ", "A:HOVER ", ".LEARNABOUTBOX"}) {
        const std::string line = parser.FindStyleLine(selector);
        if (line.empty()) continue;
        FUZZ_CHECK(std::find(lines.begin(), lines.end(), line) != lines.end(), "the found line is a line");
        FUZZ_CHECK(SameNoCase(std::string_view(line).substr(0, selector.size()), selector));
        for (std::string_view key : {"COLOR:", "FONT-SIZE:", "BORDER:"}) {
            const std::string value = TdxStyleSheetParser::GetValue(line, key);
            FUZZ_CHECK(value.find(';') == std::string::npos, "a value ends before the first ';'");
            FUZZ_CHECK(line.find(value) != std::string::npos, "a value is a piece of its line");
        }
    }

    TdxShellStyleFonts fonts;
    ApplyShellStyleText(text, fonts);
    for (const TdxStyleSheetFont* font : {&fonts.GroupCaption, &fonts.GroupCaptionHot, &fonts.Link, &fonts.LinkHot})
        FUZZ_CHECK(font->Size >= 0, "a size is made of digits");

    // The whole text read as one colour value.
    TColor color = clNone;
    const bool named = ParseStyleSheetColor(text, color);
    const std::size_t hash = text.find('#');
    if (named && hash != std::string_view::npos) {
        FUZZ_CHECK(text.size() - hash > 6);
        for (std::size_t i = hash + 1; i <= hash + 6; ++i)
            FUZZ_CHECK(std::isxdigit(static_cast<unsigned char>(text[i])), "six hexadecimal digits after '#'");
        FUZZ_CHECK(color <= 0xFFFFFF);
    }
    if (!named) FUZZ_CHECK(color == clNone, "no colour leaves the colour alone");
    return 0;
}
