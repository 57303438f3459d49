// The skin description value codecs with any text. Checks: a field list
// either raises the conversion error or gives fields that are the digits of
// the text's comma-separated pieces (never negative, never reading past the
// text); font styles and alignments written out read back the same.
#include "platform/rtl/sysutils.h"
#include "skin/sputils_values.h"
#include "tests/fuzz/fuzz_check.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes bytes(data, size);
    const int count = bytes.Range(1, 4);
    const unsigned styles = bytes.Byte() & 0xF;
    const int alignment = bytes.Range(-1, 3);
    const std::string_view rest = bytes.Rest();
    // Each byte a character, so that any code unit reaches the parser.
    const std::wstring text(rest.begin(), rest.end());

    int fields[4] = {-1, -1, -1, -1};
    bool parsed = true;
    try {
        ParseSkinIntFields(text, fields, count);
    } catch (const EConvertError&) {
        parsed = false;
    }
    if (parsed) {
        // The same fields worked out here: digits of each comma piece.
        std::wstring piece;
        int index = 0;
        int expected[4] = {0, 0, 0, 0};
        bool ok = true;
        auto finish = [&] {
            if (index < count) ok = ok && TryStrToInt(piece, expected[index++]);
            piece.clear();
        };
        for (wchar_t c : text) {
            if (index >= count) break;
            if (c == L',')
                finish();
            else if (c >= L'0' && c <= L'9')
                piece += c;
        }
        while (index < count) finish();
        FUZZ_CHECK(ok, "parsed fields the check refuses");
        for (int i = 0; i < count; ++i) {
            FUZZ_CHECK(fields[i] >= 0, "field %d negative: %d", i, fields[i]);
            FUZZ_CHECK(fields[i] == expected[i], "field %d is %d, not %d", i, fields[i], expected[i]);
        }
    }

    SkinFontStylesFromText(text);
    SkinAlignmentFromText(text);
    FUZZ_CHECK(SkinFontStylesFromText(SkinFontStylesToText(styles)) == styles, "styles %u do not read back",
               styles);
    const int back = SkinAlignmentFromText(SkinAlignmentToText(alignment));
    FUZZ_CHECK(back == (alignment == 0 || alignment == 2 ? alignment : 1), "alignment %d reads back as %d",
               alignment, back);
    return 0;
}
