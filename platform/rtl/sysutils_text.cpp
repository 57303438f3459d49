// The 1-based text helpers, trimming, ASCII case and ordinal comparisons.
#include "platform/rtl/sysutils.h"

#include <algorithm>

// An index below 1 is moved to 1 without shortening count, so Copy("abc", 0, 2) gives "ab". An
// empty string, an index past the end or a count of zero or less gives an empty result.
std::wstring Copy(std::wstring_view s, std::ptrdiff_t index, std::ptrdiff_t count) {
    const auto len = static_cast<std::ptrdiff_t>(s.size());
    if (index < 1) index = 1;
    if (count <= 0 || index > len) return {};
    // Compared with what is left rather than by adding index and count, so a huge count meaning
    // "to the end" cannot overflow. Copy("abcde", 4, 10) takes min(10, 5 - 4 + 1) = 2 characters,
    // "de".
    count = std::min(count, len - index + 1);
    return std::wstring(s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

// Unlike Copy, an index below 1 is not clamped: the string stays as it is.
void Delete(std::wstring& s, std::ptrdiff_t index, std::ptrdiff_t count) {
    const auto len = static_cast<std::ptrdiff_t>(s.size());
    if (index < 1 || index > len || count <= 0) return;
    count = std::min(count, len - index + 1);
    s.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

void Insert(std::wstring_view source, std::wstring& s, std::ptrdiff_t index) {
    const auto len = static_cast<std::ptrdiff_t>(s.size());
    if (index < 1) index = 1;
    // Position len + 1 is just past the last character, so any larger index appends.
    if (index > len + 1) index = len + 1;
    s.insert(static_cast<std::size_t>(index - 1), source);
}

// The result counts from the start of s, not from offset: Pos("a", "banana", 3) searches from
// zero-based 2, finds 3 and returns 4. 0 means not found, and an empty sub is never found.
std::ptrdiff_t Pos(std::wstring_view sub, std::wstring_view s, std::ptrdiff_t offset) {
    if (sub.empty() || offset < 1 || offset > static_cast<std::ptrdiff_t>(s.size())) return 0;
    std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
    return at == std::wstring_view::npos ? 0 : static_cast<std::ptrdiff_t>(at) + 1;
}

std::ptrdiff_t Pos(wchar_t c, std::wstring_view s, std::ptrdiff_t offset) {
    return Pos(std::wstring_view(&c, 1), s, offset);
}

std::ptrdiff_t LastDelimiter(std::wstring_view delimiters, std::wstring_view s) {
    std::size_t at = s.find_last_of(delimiters);
    return at == std::wstring_view::npos ? 0 : static_cast<std::ptrdiff_t>(at) + 1;
}

bool IsDelimiter(std::wstring_view delimiters, std::wstring_view s, std::ptrdiff_t index) {
    if (index < 1 || index > static_cast<std::ptrdiff_t>(s.size())) return false;
    return delimiters.find(s[static_cast<std::size_t>(index - 1)]) != std::wstring_view::npos;
}

std::wstring StringOfChar(wchar_t c, std::ptrdiff_t count) {
    return count > 0 ? std::wstring(static_cast<std::size_t>(count), c) : std::wstring();
}

namespace {

// Only the 26 ASCII letters change, whatever the locale; accented letters pass through.
wchar_t UpAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }
wchar_t LowAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

}  // namespace

// Matches are sought in hay, but the kept text is copied from s, so ignoring case never alters the
// case of what remains.
std::wstring StringReplace(std::wstring_view s, std::wstring_view oldPattern, std::wstring_view newPattern,
                           unsigned flags) {
    // An empty needle would match at every position without moving from forward, so the loop would
    // never end.
    if (oldPattern.empty()) return std::wstring(s);
    std::wstring folded, pattern;
    std::wstring_view hay = s, needle = oldPattern;
    if (flags & rfIgnoreCase) {
        // Folding keeps the length, so positions in the folded text are
        // positions in s.
        folded = AnsiUpperCase(s);
        pattern = AnsiUpperCase(oldPattern);
        hay = folded;
        needle = pattern;
    }
    std::wstring out;
    std::size_t from = 0;
    while (true) {
        std::size_t at = hay.find(needle, from);
        if (at == std::wstring_view::npos) break;
        out.append(s.substr(from, at - from));
        out.append(newPattern);
        // Continues after the match, so matches do not overlap and inserted text is not searched
        // again: replacing all "aa" in "aaa" with "b" gives "ba".
        from = at + needle.size();
        if (!(flags & rfReplaceAll)) break;
    }
    out.append(s.substr(from));
    return out;
}

std::wstring Trim(std::wstring_view s) { return TrimRight(TrimLeft(s)); }

// Everything up to and including the space goes, so tabs, line breaks and other control characters
// are trimmed too.
std::wstring TrimLeft(std::wstring_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] <= L' ') ++i;
    return std::wstring(s.substr(i));
}

std::wstring TrimRight(std::wstring_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] <= L' ') --n;
    return std::wstring(s.substr(0, n));
}

std::wstring UpperCase(std::wstring_view s) {
    std::wstring out(s);
    std::transform(out.begin(), out.end(), out.begin(), UpAscii);
    return out;
}

std::wstring LowerCase(std::wstring_view s) {
    std::wstring out(s);
    std::transform(out.begin(), out.end(), out.begin(), LowAscii);
    return out;
}

// The sign gives the order: the first differing unit decides, otherwise the length, so "ab"
// against "abcd" gives -2.
int CompareStr(std::wstring_view a, std::wstring_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<int>(static_cast<std::uint16_t>(a[i])) - static_cast<std::uint16_t>(b[i]);
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int CompareText(std::wstring_view a, std::wstring_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Folding upwards places the characters between "Z" and "a" after the letters: "_" against
        // "a" gives 95 - 65 = 30.
        wchar_t x = UpAscii(a[i]), y = UpAscii(b[i]);
        if (x != y) return static_cast<int>(static_cast<std::uint16_t>(x)) - static_cast<std::uint16_t>(y);
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameStr(std::wstring_view a, std::wstring_view b) { return a == b; }

bool SameText(std::wstring_view a, std::wstring_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

// Equality here means a rank of 0 in the locale's comparison, not identical units as in SameStr.
bool AnsiSameStr(std::wstring_view a, std::wstring_view b) { return AnsiCompareStr(a, b) == 0; }

bool AnsiSameText(std::wstring_view a, std::wstring_view b) { return AnsiCompareText(a, b) == 0; }
