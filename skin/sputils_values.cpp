#include "skin/sputils_values.h"

#include "platform/rtl/sysutils.h"

namespace {

struct StyleName {
    unsigned bit;
    const wchar_t* name;
};
constexpr StyleName kStyleNames[] = {
    {1, L"fsbold"}, {2, L"fsitalic"}, {4, L"fsunderline"}, {8, L"fsstrikeout"}};

}  // namespace

void ParseSkinIntFields(std::wstring_view text, int* fields, int count) {
    std::wstring field;
    int index = 0;
    for (wchar_t c : text) {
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
