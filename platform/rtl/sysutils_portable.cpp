// The parts of the run-time basics that ask the system, for the native build
// (no Windows): the same declarations as sysutils_os.cpp, answered without a
// system to ask. The native build stands for the program in its default
// locale: United States conventions (the TFormatSettings defaults), an ANSI
// code page of single bytes, case and order by the Unicode letters of the
// Basic Multilingual Plane with accents ranking below letters.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "platform/rtl/sysutils.h"

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

extern "C" int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = std::int64_t(number) * numerator;
    // Rounded half away from zero: half the divisor's size added to the
    // product's size, the sign put back after the division.
    const std::int64_t half = (denominator < 0 ? -std::int64_t(denominator) : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t size = (product < 0 ? -product : product);
    const std::int64_t divisor = denominator < 0 ? -std::int64_t(denominator) : denominator;
    const std::int64_t quotient = (size + half) / divisor;
    const std::int64_t result = negative ? -quotient : quotient;
    // As the system's routine: a result beyond +-INT_MAX does not fit.
    if (result > INT_MAX || result < -INT_MAX) return -1;
    return static_cast<int>(result);
}

// ---------------------------------------------------------------------------
// Code pages
// ---------------------------------------------------------------------------

bool IsAnsiLeadByte(unsigned char) {
    // The native build's multibyte code page is one of single bytes.
    return false;
}

// ---------------------------------------------------------------------------
// Locale format settings
// ---------------------------------------------------------------------------

TFormatSettings GetLocaleFormatSettings(std::uint32_t) { return TFormatSettings{}; }

TFormatSettings FormatSettings = GetLocaleFormatSettings();

void GetFormatSettings() { FormatSettings = GetLocaleFormatSettings(); }

// ---------------------------------------------------------------------------
// Case and comparisons
// ---------------------------------------------------------------------------

namespace {

// The C library's Unicode character classes, independent of the process's
// own locale setting.
locale_t UnicodeLocale() {
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

// One UTF-16 unit mapped, or kept when the mapping leaves the Basic
// Multilingual Plane or is a surrogate (the mapping keeps the length).
wchar_t MapUnit(wchar_t ch, bool upper) {
    if (ch >= 0xD800 && ch <= 0xDFFF) return ch;
    const wint_t mapped = upper ? towupper_l(static_cast<wint_t>(ch), UnicodeLocale())
                                : towlower_l(static_cast<wint_t>(ch), UnicodeLocale());
    if (mapped > 0xFFFF || (mapped >= 0xD800 && mapped <= 0xDFFF)) return ch;
    return static_cast<wchar_t>(mapped);
}

std::wstring MapCase(std::wstring_view s, bool upper) {
    std::wstring out(s);
    for (wchar_t& ch : out) ch = MapUnit(ch, upper);
    return out;
}

// The letter an accented Latin-1 letter is made from (lower case), or 0.
wchar_t BaseOfAccented(wchar_t lower) {
    static const wchar_t kBases[] =
        // U+00E0 .. U+00FF: a a a a a a ae c e e e e i i i i eth n o o o o o / o u u u u y thorn y
        L"aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y";
    if (lower < 0xE0 || lower > 0xFF) return 0;
    return kBases[lower - 0xE0];
}

// The three levels of a character's rank: the letter (case and accent
// folded), the accent (0 for none), the case (0 for lower case).
struct Rank {
    wchar_t letter;
    int accent;
    int upper;
};

Rank RankOf(wchar_t ch) {
    const wchar_t lower = MapUnit(ch, false);
    Rank rank{lower, 0, lower != ch ? 1 : 0};
    if (const wchar_t base = BaseOfAccented(lower); base != 0) {
        rank.letter = base;
        rank.accent = 1 + (lower - 0xE0);
    }
    return rank;
}

// The word sort of the locale, simplified: letters by alphabet first, then
// accents (none first), then case (lower case first), then code order.
int Compare(std::wstring_view a, std::wstring_view b, bool ignoreCase) {
    const std::size_t n = std::min(a.size(), b.size());
    for (int level = 0; level < 3; ++level) {
        if (level == 2 && ignoreCase) break;
        for (std::size_t i = 0; i < n; ++i) {
            const Rank ra = RankOf(a[i]), rb = RankOf(b[i]);
            const int x = level == 0 ? int(ra.letter) : level == 1 ? ra.accent : ra.upper;
            const int y = level == 0 ? int(rb.letter) : level == 1 ? rb.accent : rb.upper;
            if (x != y) return x < y ? -1 : 1;
        }
        if (level == 0 && a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    }
    return 0;
}

}  // namespace

std::wstring AnsiUpperCase(std::wstring_view s) { return MapCase(s, true); }

std::wstring AnsiLowerCase(std::wstring_view s) { return MapCase(s, false); }

int AnsiCompareStr(std::wstring_view a, std::wstring_view b) { return Compare(a, b, false); }

int AnsiCompareText(std::wstring_view a, std::wstring_view b) { return Compare(a, b, true); }
