/*
 * Converts skin description values between text and numbers, keeping no state between calls.
 * ParseSkinIntFields is the shared digit scanner: ParseSkinAreaEntry cuts the rectangle out of an
 * entry and passes it on, so a bad rectangle fails just as a bad number list does. The font style
 * functions read one table in both directions, and the alignment functions map unknown input to
 * the right-aligned case.
 */
#include "skin/sputils_values.h"

#include "platform/rtl/sysutils.h"

namespace {

struct StyleName {
    unsigned bit;
    const wchar_t* name;
};
// The table order is the output order: styles 5 becomes "fsbold,fsunderline".
constexpr StyleName kStyleNames[] = {
    {1, L"fsbold"}, {2, L"fsitalic"}, {4, L"fsunderline"}, {8, L"fsstrikeout"}};

}  // namespace

// Fields are stored as they are read, so when StrToInt raises, the earlier ones are already
// overwritten. "10,-3, 7x" with count 3 gives 10, 3, 7.
void ParseSkinIntFields(std::wstring_view text, int* fields, int count) {
    std::wstring field;
    int index = 0;
    for (wchar_t c : text) {
        // Keeps the index inside the caller's array: "1,2,3" with count 2 stops at the 3.
        if (index >= count) break;
        if (c == L',') {
            fields[index++] = StrToInt(field);
            field.clear();
        } else if (c >= L'0' && c <= L'9') {
            field += c;
        }
    }
    // The last field has no comma after it; fields the text never reached
    // are empty, which StrToInt refuses.
    while (index < count) {
        fields[index++] = StrToInt(field);
        field.clear();
    }
}

unsigned SkinFontStylesFromText(std::wstring_view text) {
    unsigned styles = 0;
    for (const auto& style : kStyleNames)
        if (text.find(style.name) != std::wstring_view::npos) styles |= style.bit;
    return styles;
}

std::wstring SkinFontStylesToText(unsigned styles) {
    std::wstring text;
    for (const auto& style : kStyleNames) {
        // Bits without a table row are dropped silently.
        if (!(styles & style.bit)) continue;
        if (!text.empty()) text += L',';
        text += style.name;
    }
    return text;
}

int SkinAlignmentFromText(std::wstring_view text) {
    if (text == L"tacenter") return 2;
    if (text == L"taleftjustify") return 0;
    return 1;
}

std::wstring SkinAlignmentToText(int alignment) {
    switch (alignment) {
    case 2: return L"tacenter";
    case 0: return L"taleftjustify";
    default: return L"tarightjustify";
    }
}

// Later colons stay in the kind: "a:b:c" gives "a" and "b:c".
TspSkinEntry SplitSkinEntry(std::wstring_view text) {
    const auto colon = text.find(L':');
    if (colon == std::wstring_view::npos) return {};
    return {std::wstring(text.substr(0, colon)), std::wstring(text.substr(colon + 1))};
}

// "a:b:1,2,3,4;1,0,1,0,1" gives the name "a:b", the rectangle 1, 2, 3, 4 and the flags true,
// false, true, false, true.
TspSkinAreaEntry ParseSkinAreaEntry(std::wstring_view text) {
    TspSkinAreaEntry entry;
    const auto colon = text.rfind(L':');
    const std::size_t rectStart = colon == std::wstring_view::npos ? 0 : colon + 1;
    if (colon != std::wstring_view::npos) entry.Name = std::wstring(text.substr(0, colon));
    auto semicolon = text.rfind(L';');
    // A ';' inside the name is no flag separator.
    if (semicolon != std::wstring_view::npos && semicolon < rectStart) semicolon = std::wstring_view::npos;
    const std::size_t rectEnd = semicolon == std::wstring_view::npos ? text.size() : semicolon;
    ParseSkinIntFields(text.substr(rectStart, rectEnd - rectStart), entry.Rect, 4);
    if (semicolon != std::wstring_view::npos) {
        const std::wstring_view flags = text.substr(semicolon + 1);
        // Nine characters are five flags and four separators; the separators themselves are not
        // checked.
        if (flags.size() == 9)
            for (int k = 0; k < 5; ++k) entry.Flags[k] = flags[2 * k] == L'1';
    }
    return entry;
}
