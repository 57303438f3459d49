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

namespace {

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves undefined stand
// for the control characters of the same number, as the system maps them.
constexpr wchar_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::uint32_t kCpAnsi = 0, kCpWestern = 1252, kCpLatin1 = 28591, kCpUtf8 = 65001;

}  // namespace

// The ANSI code page of the native build is Windows-1252; ISO 8859-1 and
// UTF-8 are known as well. Another code page converts nothing, as the
// system does with one it lacks. A character the code page cannot hold
// becomes "?".
std::string AnsiEncode(std::wstring_view text, std::uint32_t codePage) {
    if (codePage == kCpUtf8) return UTF8Encode(text);
    if (codePage != kCpAnsi && codePage != kCpWestern && codePage != kCpLatin1) return {};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t ch = text[i];
        char byte = '?';
        if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF) || (codePage == kCpLatin1 && ch <= 0xFF)) {
            byte = static_cast<char>(ch);
        } else {
            for (int k = 0; k < 32; ++k)
                if (kCp1252High[k] == ch) byte = static_cast<char>(0x80 + k);
        }
        // A surrogate pair is one character, so one "?".
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
        out.push_back(byte);
    }
    return out;
}

std::wstring AnsiDecode(std::string_view bytes, std::uint32_t codePage) {
    if (codePage == kCpUtf8) return UTF8Decode(bytes);
    if (codePage != kCpAnsi && codePage != kCpWestern && codePage != kCpLatin1) return {};
    std::wstring out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        out.push_back(codePage != kCpLatin1 && c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : wchar_t(c));
    }
    return out;
}

bool IsAnsiLeadByte(unsigned char) {
    // The native build's multibyte code page is one of single bytes.
    return false;
}

// ---------------------------------------------------------------------------
// Locale format settings
// ---------------------------------------------------------------------------

TFormatSettings GetLocaleFormatSettings(std::uint32_t) { return TFormatSettings{}; }

std::vector<TEraInfo> GetLocaleEras(std::uint32_t, int) { return TFormatSettings{}.EraInfo; }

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
