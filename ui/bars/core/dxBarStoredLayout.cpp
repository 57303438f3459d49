/*
 * Turns raw values from a stored bar layout into values the caller can use: a section name into an
 * index, a short text into bits, a stored row into a usable row, and glyph bytes into a yes or no.
 * The routines share no state and can be called in any order. Each one checks length or range
 * before it computes, and answers unusable input with a fixed fallback (-1, 0, false or a row
 * within bounds) instead of an error.
 */
#include "ui/bars/core/dxBarStoredLayout.h"

#include "platform/graphics/bmpcodec.h"

#include <algorithm>
#include <climits>

namespace {

// Folds only A to Z, so the result does not depend on the locale; any other letter has to match
// exactly.
wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The value of a hexadecimal digit; -1 for any other character.
int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

int dxBarStoredIndexOfName(const std::wstring& name, const std::wstring& prefix) {
    // At least one digit must follow the prefix, and at most ten, the number of digits in INT_MAX
    // (2147483647). The upper limit also keeps the sum below from overflowing its 64 bits, however
    // long the name is.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 10) return -1;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(name[i]) != AsciiLower(prefix[i])) return -1;
    const std::size_t first = prefix.size();
    // A lone 0 is accepted, but 01 or 00 is not, so each index has exactly one spelling and two
    // differently numbered names cannot give the same index.
    if (name.size() - first > 1 && name[first] == L'0') return -1;
    std::int64_t value = 0;
    for (std::size_t i = first; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9') return -1;
        value = value * 10 + (name[i] - L'0');
    }
    // Ten digits can still exceed an int: 2147483647 is returned as it is, while 2147483648 gives
    // -1.
    return value > INT_MAX ? -1 : static_cast<int>(value);
}

std::uint8_t dxBarParseStoredUserDefine(const std::wstring& text) {
    // A single character is read as decimal only, so 7 gives 7 but a lone A falls through to 0.
    if (text.size() == 1 && text[0] >= L'0' && text[0] <= L'9') return static_cast<std::uint8_t>(text[0] - L'0');
    // Both characters are checked before they are combined, because HexDigit's -1 would otherwise
    // enter the sum. For example, 1F gives 1 * 16 + 15 = 31, and the largest value, FF, is 255 and
    // still fits the byte.
    if (text.size() == 2 && HexDigit(text[0]) >= 0 && HexDigit(text[1]) >= 0)
        return static_cast<std::uint8_t>(HexDigit(text[0]) * 16 + HexDigit(text[1]));
    return 0;
}

int dxBarStoredRowIndex(int stored, int rowCount, int rowLimit) {
    stored = std::max(stored, 0);
    rowCount = std::max(rowCount, 0);
    // A limit of at least 1 guarantees that there is a row to return even when the site has no
    // rows and the caller passes 0.
    rowLimit = std::max(rowLimit, 1);
    // A row that already exists is kept even when it lies past rowLimit: with 7 rows and a limit
    // of 5, stored row 6 stays 6. A row below the limit is kept even if it has yet to be made:
    // with 2 rows and a limit of 5, stored row 4 stays 4.
    if (stored < rowCount || stored < rowLimit) return stored;
    // Here stored is past both bounds. With 2 rows and a limit of 5, stored row 9 becomes 2, the
    // next new row; with 5 rows and the same limit it becomes 4, the last one. The subtraction
    // cannot go below 0, since rowCount is then at least rowLimit, which is at least 1.
    return rowCount < rowLimit ? rowCount : rowCount - 1;
}

bool dxBarStoredGlyphFits(const std::uint8_t* data, std::size_t size) {
    // Null or empty data is answered here, before the header reader is given the pointer.
    if (!data || size == 0) return false;
    bmp::Picture picture;
    if (!bmp::ReadHeaders(data, size, true, picture)) return false;
    // The dimensions are looked at only after the headers were accepted. Both limits are
    // inclusive, so a 256 by 256 picture fits and a 257 by 16 one does not.
    return picture.width <= dxBarMaxStoredGlyphSize && picture.height <= dxBarMaxStoredGlyphSize;
}
