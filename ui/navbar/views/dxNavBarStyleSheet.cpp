/*
 * Reads fonts and a border colour out of a CSS-like text. The parser's constructor trims the text
 * and cuts it into lines; the other methods only read those lines. ApplyFont and GetBorderColor
 * find a selector's line, drop its blanks, cut out values by key and convert them, and a missing
 * value leaves the caller's as it was. ApplyShellStyleText runs several selectors over the same
 * fonts, so a later line overrides an earlier one.
 */
#include "ui/navbar/views/dxNavBarStyleSheet.h"

#include "ui/foundation/graphics/cxWebColors.h"

#include <cstddef>
#include <limits>

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Without the cast, bytes from 0x80 up would be negative where char is signed and would pass as
// blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string UpperText(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = UpperAscii(c);
    return result;
}

// The first place of key in text, letter case ignored, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view key) {
    if (key.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + key.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < key.size() && UpperAscii(text[i + j]) == UpperAscii(key[j])) ++j;
        if (j == key.size()) return i;
    }
    return std::string_view::npos;
}

std::string WithoutChar(std::string_view text, char removed) {
    std::string result;
    for (char c : text)
        if (c != removed) result += c;
    return result;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char u = UpperAscii(c);
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseStyleSheetColor(std::string_view value, TColor& color) {
    const std::size_t hash = value.find('#');
    if (hash == std::string_view::npos) return FindWebColor(value, color);
    // Whatever stands before the "#" is skipped, so "1pxsolid#6699CC" reads like "#6699CC";
    // characters after the sixth digit are ignored.
    const std::string_view digits = value.substr(hash + 1);
    if (digits.size() < 6) return false;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(digits[2 * i]);
        const int low = HexDigit(digits[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        channels[i] = high * 16 + low;
    }
    // Red goes in the low byte: "#6699CC" gives 0x66, 0x99 and 0xCC, stored as 0xCC9966. The write
    // waits until all six digits have passed, so a failure cannot leave half a colour.
    color = static_cast<TColor>(channels[0]) | static_cast<TColor>(channels[1]) << 8 |
            static_cast<TColor>(channels[2]) << 16;
    return true;
}

TdxStyleSheetParser::TdxStyleSheetParser(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlankOrControl(text[first])) ++first;
    while (last > first && IsBlankOrControl(text[last - 1])) --last;
    text = text.substr(first, last - first);
    if (text.empty()) return;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines_.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // The trim has removed any final line break, so the last line is still pending here and is not
    // empty.
    lines_.push_back(line);
}

std::string TdxStyleSheetParser::FindStyleLine(std::string_view selector) const {
    // The search covers only as many characters as selector has, so a match can only be at the
    // start. The blank that ends "A " keeps it from matching "A:HOVER ".
    for (const std::string& line : lines_)
        if (line.size() >= selector.size() && FindNoCase(std::string_view(line).substr(0, selector.size()), selector) == 0)
            return line;
    return {};
}

std::string TdxStyleSheetParser::GetValue(std::string_view line, std::string_view key) {
    const std::size_t at = FindNoCase(line, key);
    if (at == std::string_view::npos) return {};
    std::string_view rest = line.substr(at + key.size());
    std::size_t end = rest.find(';');
    // The last declaration may lack a ";": in "A{color:#003399}" the value ends at the "}". With
    // neither mark, substr takes the rest of the line.
    if (end == std::string_view::npos) end = rest.find('}');
    return std::string(rest.substr(0, end));
}

void TdxStyleSheetParser::ApplyFont(TdxStyleSheetFont& font, std::string_view selector) const {
    // The blanks go only after the lookup, because selectors such as "A " need theirs to match.
    const std::string line = WithoutChar(FindStyleLine(selector), ' ');
    if (line.empty()) return;

    // Only the digits count ("8pt" is 8); a number too large for an int is
    // no size at all.
    std::string digits;
    for (char c : GetValue(line, "FONT-SIZE:"))
        if (c >= '0' && c <= '9') digits += c;
    if (!digits.empty()) {
        long long size = 0;
        bool fits = true;
        for (char c : digits) {
            size = size * 10 + (c - '0');
            // Checked after each digit, so long long cannot overflow however many digits follow.
            // 2147483647 passes; 2147483648 fails at its last digit.
            if (size > std::numeric_limits<int>::max()) {
                fits = false;
                break;
            }
        }
        if (fits) font.Size = static_cast<int>(size);
    }

    const std::string weight = UpperText(GetValue(line, "FONT-WEIGHT:"));
    if (weight == "BOLD") font.Bold = true;
    else if (weight == "NORMAL") font.Bold = false;

    const std::string decoration = UpperText(GetValue(line, "TEXT-DECORATION:"));
    if (decoration == "UNDERLINE") font.Underline = true;
    else if (decoration == "NONE") font.Underline = false;

    const std::string colorText = GetValue(line, "COLOR:");
    TColor color = 0;
    if (!colorText.empty() && ParseStyleSheetColor(colorText, color) && color > 0) font.Color = color;
}

void TdxStyleSheetParser::GetBorderColor(TColor& color, std::string_view selector) const {
    const std::string line = WithoutChar(FindStyleLine(selector), ' ');
    if (line.empty()) return;
    ParseStyleSheetColor(WithoutChar(GetValue(line, "BORDER:"), '\''), color);
}

void ApplyShellStyleText(std::string_view text, TdxShellStyleFonts& fonts) {
    const TdxStyleSheetParser parser(text);
    for (TdxStyleSheetFont* font : {&fonts.GroupCaption, &fonts.GroupCaptionHot, &fonts.Link, &fonts.LinkHot})
        parser.ApplyFont(*font, "BODY ");
    // Must stay between "BODY " and "A:HOVER ": the hot link takes the plain link's values first,
    // then whatever the hover line changes.
    for (TdxStyleSheetFont* font : {&fonts.Link, &fonts.LinkHot}) parser.ApplyFont(*font, "A ");
    for (TdxStyleSheetFont* font : {&fonts.GroupCaption, &fonts.GroupCaptionHot})
        parser.ApplyFont(*font, ".LEARNABOUTCAPTION ");
    for (TdxStyleSheetFont* font : {&fonts.GroupCaptionHot, &fonts.LinkHot}) parser.ApplyFont(*font, "A:HOVER ");
    parser.GetBorderColor(fonts.GroupBorderColor, ".LEARNABOUTBOX");
}
