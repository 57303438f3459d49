// The run-time helpers that have two implementations: the system's (under
// Windows) and the portable one of the native build. Both builds run these
// same cases, so the two answer alike wherever the program relies on them.
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(RtlHelpers, MulDivRoundsHalfAwayFromZeroAndRefusesOverflow) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    const Case cases[] = {
        {10, 3, 4, 8},        {-10, 3, 4, -8},       {10, -3, 4, -8},        {10, 3, -4, -8},
        {-10, -3, -4, -8},    {5, 1, 2, 3},          {-5, 1, 2, -3},         {7, 1, 2, 4},
        {1, 1, 3, 0},         {2, 1, 3, 1},          {-2, 1, 3, -1},         {0, 5, 7, 0},
        {65535, 65535, 65535, 65535},                {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 2, INT_MAX},                    {-INT_MAX, 1, 1, -INT_MAX},
        {1, 1, 0, -1},        {INT_MAX, 4, 2, -1},   {INT_MIN, 2, 1, -1},    {INT_MAX, INT_MAX, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << "MulDiv(" << c.number << ", " << c.numerator << ", " << c.denominator << ")";
}

TEST(RtlHelpers, CaseMappingCoversLettersBeyondAsciiAndKeepsTheLength) {
    EXPECT_EQ(AnsiUpperCase(L"abc xyz 09!"), L"ABC XYZ 09!");
    EXPECT_EQ(AnsiUpperCase(L"\u00e0\u00e9\u00ee\u00f5\u00fc\u00e7\u00f1\u00f8"),
              L"\u00c0\u00c9\u00ce\u00d5\u00dc\u00c7\u00d1\u00d8");
    EXPECT_EQ(AnsiLowerCase(L"\u00c0\u00c9\u00ce\u00d5\u00dc\u00c7\u00d1\u00d8"),
              L"\u00e0\u00e9\u00ee\u00f5\u00fc\u00e7\u00f1\u00f8");
    EXPECT_EQ(AnsiUpperCase(L"\u03b1\u03b2\u03b3 \u0436\u0443\u043a"), L"\u0391\u0392\u0393 \u0416\u0423\u041a");
    EXPECT_EQ(AnsiLowerCase(L"\u0391\u0392\u0393 \u0416\u0423\u041a"), L"\u03b1\u03b2\u03b3 \u0436\u0443\u043a");
    // Characters without case, and the halves of a pair beyond the Basic
    // Multilingual Plane, stay as they are.
    const std::wstring other = L"\u4e2d\u6587 \u20ac 1+2";
    EXPECT_EQ(AnsiUpperCase(other), other);
    EXPECT_EQ(AnsiLowerCase(other), other);
    const std::wstring pair{wchar_t(0xD83D), wchar_t(0xDE00)};
    EXPECT_EQ(AnsiUpperCase(pair), pair);
    EXPECT_EQ(AnsiUpperCase(L""), L"");
}

TEST(RtlHelpers, ComparisonsFollowTheAlphabetThenAccentsThenCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int str;   // sign of AnsiCompareStr
        int text;  // sign of AnsiCompareText
    };
    const Case cases[] = {
        {L"a", L"B", -1, -1},           // letters by alphabet, not by code
        {L"B", L"a", 1, 1},
        {L"a", L"A", -1, 0},            // lower case first; equal without case
        {L"abc", L"abd", -1, -1},
        {L"ab", L"abc", -1, -1},
        {L"", L"a", -1, -1},
        {L"e", L"\u00e9", -1, -1},      // the accent ranks after the plain letter
        {L"\u00e9", L"f", -1, -1},      // ... and before the next letter
        {L"\u00e9a", L"eb", -1, -1},    // letters decide before accents
        {L"\u00e4rger", L"\u00c4RGER", -1, 0},
        {L"apple", L"Banana", -1, -1},
        {L"Same", L"Same", 0, 0},
    };
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(AnsiCompareStr(c.a, c.b)), c.str) << "AnsiCompareStr, case " << &c - cases;
        EXPECT_EQ(sign(AnsiCompareText(c.a, c.b)), c.text) << "AnsiCompareText, case " << &c - cases;
        EXPECT_EQ(sign(AnsiCompareStr(c.b, c.a)), -c.str) << "AnsiCompareStr reversed, case " << &c - cases;
    }
    EXPECT_TRUE(AnsiSameText(L"\u00c9T\u00c9", L"\u00e9t\u00e9"));
    EXPECT_FALSE(AnsiSameStr(L"\u00c9T\u00c9", L"\u00e9t\u00e9"));
}

TEST(RtlHelpers, SevenBitBytesNeverOpenATwoByteCharacter) {
    for (int ch = 0; ch < 0x80; ++ch) EXPECT_FALSE(IsAnsiLeadByte(static_cast<unsigned char>(ch))) << ch;
}

}  // namespace

TEST(RtlHelpers, WesternAndUtf8CodePagesConvertBothWays) {
    struct Case {
        std::uint32_t codePage;
        std::wstring_view text;
        std::string_view bytes;
    };
    static const Case cases[] = {
        {1252, L"", ""},
        {1252, L"plain ASCII 09~", "plain ASCII 09~"},
        {1252, L"\u20ac\u201a\u0192\u2026\u0160\u0152\u017d\u2018\u2122\u0153\u0178", "\x80\x82\x83\x85\x8a\x8c\x8e\x91\x99\x9c\x9f"},
        {1252, L"caf\u00e9 \u00a0\u00ff\u00c0", "caf\xe9 \xa0\xff\xc0"},
        {28591, L"\u0080\u0099\u00e9", "\x80\x99\xe9"},
        {65001, L"\u00e9\u20ac\u4e16", "\xc3\xa9\xe2\x82\xac\xe4\xb8\x96"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiEncode(c.text, c.codePage), c.bytes) << "code page " << c.codePage << ", case " << &c - cases;
        EXPECT_EQ(AnsiDecode(c.bytes, c.codePage), c.text) << "code page " << c.codePage << ", case " << &c - cases;
    }
    // Seven-bit text is the same in the program's own code page.
    EXPECT_EQ(AnsiEncode(L"Name_1 = x;"), "Name_1 = x;");
    EXPECT_EQ(AnsiDecode("Name_1 = x;"), L"Name_1 = x;");
}
