// The values of a stored bar layout (registry or INI) as the layout store
// reads them: a toolbar's stored row against the rows of its site and the
// toolbars of its manager, a link's "UserDefine" text, a section name's
// index, and the bytes of a link's own glyph. Checks: a row never makes a
// site hold more rows than its manager has toolbars (or than it had), an
// existing row is kept; the "UserDefine" byte written as two hexadecimal
// digits reads back, other texts read as digits or nothing; an index read
// from a name gives the name back; a glyph the store takes has at most the
// stored-glyph size each way and decodes within that.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/bmpcodec.h"
#include "tests/fuzz/fuzz_check.h"
#include "ui/bars/core/dxBarStoredLayout.h"

namespace {

std::wstring Wide(const std::string& bytes) {
    std::wstring text;
    for (unsigned char c : bytes) text += static_cast<wchar_t>(c);
    return text;
}

wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

void CheckRow(int stored, int rowCount, int rowLimit) {
    const int row = dxBarStoredRowIndex(stored, rowCount, rowLimit);
    const int rowsAfter = std::max(rowCount, row + 1);
    FUZZ_CHECK(row >= 0, "row %d for stored %d", row, stored);
    FUZZ_CHECK(rowsAfter <= std::max({rowCount, rowLimit, 1}), "%d rows after stored row %d (%d rows, %d toolbars)",
               rowsAfter, stored, rowCount, rowLimit);
    if (stored >= 0 && stored < rowCount) FUZZ_CHECK(row == stored, "existing row %d gave %d", stored, row);
    if (stored >= 0 && stored < rowLimit) FUZZ_CHECK(row == stored, "row %d within the toolbars gave %d", stored, row);
    if (stored < 0) FUZZ_CHECK(row == 0, "negative row %d gave %d", stored, row);
}

void CheckUserDefine(const std::wstring& text, std::uint8_t byte) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    const std::wstring written{digits[byte >> 4], digits[byte & 15]};
    FUZZ_CHECK(dxBarParseStoredUserDefine(written) == byte, "byte %u written as two digits", byte);
    const std::uint8_t value = dxBarParseStoredUserDefine(text);
    if (text.size() == 1) FUZZ_CHECK(value == (text[0] >= L'0' && text[0] <= L'9' ? text[0] - L'0' : 0));
    if (text.size() != 1 && text.size() != 2) FUZZ_CHECK(value == 0, "a text of %zu characters", text.size());
}

void CheckIndex(const std::wstring& name, const std::wstring& prefix) {
    const int index = dxBarStoredIndexOfName(name, prefix);
    FUZZ_CHECK(index >= -1);
    if (index >= 0)
        FUZZ_CHECK(SameIgnoringAsciiCase(name, prefix + std::to_wstring(index)), "index %d of a name of %zu", index,
                   name.size());
    if (name.size() > prefix.size() && name.size() <= prefix.size() + 9 &&
        SameIgnoringAsciiCase(name.substr(0, prefix.size()), prefix)) {
        const std::wstring digits = name.substr(prefix.size());
        bool decimal = digits.size() == 1 || digits[0] != L'0';
        for (wchar_t c : digits) decimal = decimal && c >= L'0' && c <= L'9';
        FUZZ_CHECK(decimal == (index >= 0), "digits of a stored name read as %d", index);
    }
}

void CheckGlyph(const std::uint8_t* data, std::size_t size) {
    if (!dxBarStoredGlyphFits(data, size)) return;
    bmp::Picture picture;
    FUZZ_CHECK(bmp::ReadHeaders(data, size, true, picture), "a glyph taken without readable headers");
    FUZZ_CHECK(picture.width <= dxBarMaxStoredGlyphSize && picture.height <= dxBarMaxStoredGlyphSize,
               "a glyph of %d x %d taken", picture.width, picture.height);
    // What the glyph bitmap allocates for it: bounded by the size.
    std::vector<std::uint8_t> pixels(std::size_t(picture.stride) * picture.height);
    FUZZ_CHECK(pixels.size() <= std::size_t(dxBarMaxStoredGlyphSize) * dxBarMaxStoredGlyphSize * 4);
    bmp::DecodePixels(data, picture, pixels.data(), picture.stride);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    const int stored = static_cast<std::int32_t>(in.Long());
    const int rowCount = in.Range(0, 64);
    const int rowLimit = in.Range(0, 64);
    CheckRow(stored, rowCount, rowLimit);
    const std::uint8_t byte = in.Byte();
    CheckUserDefine(Wide(in.Text(8)), byte);
    const std::wstring prefix = Wide(in.Text(12));
    CheckIndex(Wide(in.Text(32)), prefix);
    const std::string_view glyph = in.Rest();
    CheckGlyph(reinterpret_cast<const std::uint8_t*>(glyph.data()), glyph.size());
    return 0;
}
