// Exceptions, Format and the number conversions, pinned by tables.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/rtl/sysutils.h"

namespace {

// Runs Format, the number conversions, the exception classes and the encodings against literal
// inputs and expected results. Tables hold the cases: a loop feeds each row to the function under
// test and labels a failure with the input. Format cases go through FormatVector, which turns a
// stored argument vector into the braced list Format takes. Separators come from settings built
// inside the tests, so expected texts do not depend on the machine's locale. The enum exists to
// show that an enumerator is accepted by %d and prints as its number, mdAuto giving 2.
enum Mode { mdOff, mdOn, mdAuto };

// One row for the Format table. The two pointers refer to string literals, and the arguments sit
// in a vector so that rows may differ in how many they carry.
struct FormatCase {
    const wchar_t* format;
    std::vector<FormatArg> args;
    const wchar_t* expected;
};

// Picks the call by vector size, since the length of a braced list is fixed at compile time. Rows
// may hold at most six arguments: the default branch reads args[0] to args[5], so a seventh would
// never reach Format. A longer row needs a new case here. The default settings are a fresh
// TFormatSettings, not the changeable global one.
std::wstring FormatVector(const wchar_t* format, const std::vector<FormatArg>& args,
                          const TFormatSettings& fs = TFormatSettings()) {
    // initializer_list cannot be built from a vector; the cases are short.
    switch (args.size()) {
        case 0: return Format(format, {}, fs);
        case 1: return Format(format, {args[0]}, fs);
        case 2: return Format(format, {args[0], args[1]}, fs);
        case 3: return Format(format, {args[0], args[1], args[2]}, fs);
        case 4: return Format(format, {args[0], args[1], args[2], args[3]}, fs);
        case 5: return Format(format, {args[0], args[1], args[2], args[3], args[4]}, fs);
        default: return Format(format, {args[0], args[1], args[2], args[3], args[4], args[5]}, fs);
    }
}

TEST(Format, FormsInUse) {
    // Declared ahead of the table so that it outlives the arguments built from it, whether or not
    // they copy the text.
    const std::wstring song = L"song";
    // Precision pads with zeros and width with blanks, so %5.3d of 7 gives "007" and then two
    // blanks in front. The sign is not counted: %.3d of -5 is "-005". A negative width or
    // precision taken from an argument has no effect, so -4 does not left-align as it would in C's
    // printf. The argument's type sets the hex length: -1 gives eight digits as a 32-bit value and
    // sixteen as a 64-bit one.
    const FormatCase cases[] = {
        {L"List index out of bounds (%d)", {5}, L"List index out of bounds (5)"},
        {L"'%s' is not a valid integer value", {L""}, L"'' is not a valid integer value"},
        {L"%d|%d", {-42, 0}, L"-42|0"},
        {L"%.1d:%.2d:%.2d.%.3d", {1, 2, 3, 4}, L"1:02:03.004"},
        {L"%.1d", {10}, L"10"},
        {L"%.3d", {-5}, L"-005"},
        {L"ResourceColor%0.2d", {7}, L"ResourceColor07"},
        {L"%2.2d %s %4.4d %2.2d:%2.2d:%2.2d", {5, L"Jan", 824, 7, 8, 9}, L"05 Jan 0824 07:08:09"},
        {L"%5d|%-5d|", {42, 42}, L"   42|42   |"},
        {L"%5.3d", {7}, L"  007"},
        {L"%*d", {4, 9}, L"   9"},
        {L"%*d|%.*d", {-4, 9, -2, 7}, L"9|7"},
        {L"OLE error %.8x", {static_cast<std::int32_t>(0x80004005u)}, L"OLE error 80004005"},
        {L"%.8x", {255}, L"000000FF"},
        {L"%x", {-1}, L"FFFFFFFF"},
        {L"%x", {std::int64_t{-1}}, L"FFFFFFFFFFFFFFFF"},
        {L"%u", {-1}, L"4294967295"},
        {L"%u|%d", {4000000000u, 4000000000u}, L"4000000000|4000000000"},
        {L"%d", {std::int64_t{LLONG_MIN}}, L"-9223372036854775808"},
        {L"100%%", {}, L"100%"},
        {L"mode %d", {mdAuto}, L"mode 2"},
        {L"%s(%d)%s", {song, 2, L".mp3"}, L"song(2).mp3"},
        {L"%s::/%s.htm", {L"C:\\a\\app.chm", L"effects"}, L"C:\\a\\app.chm::/effects.htm"},
        {L"[%5s][%-5s][%.2s]", {L"ab", L"ab", L"abc"}, L"[   ab][ab   ][ab]"},
        {L"%s%s", {L'x', std::wstring_view(L"yz")}, L"xyz"},
        // The argument-index form: later specifiers continue after the index.
        {L"%0:s%1:s%0:s", {L"a", L"b"}, L"aba"},
        {L"%1:s %s", {L"a", L"b", L"c"}, L"b c"},
        {L"%2:s%0:s%1:s%0:s%3:s %4:s", {L"/", L"5", L"3", L"2024", L"x"}, L"3/5/2024 x"},
        {L"%3:s%0:s%2:s%0:s%1:s %4:s", {L".", L"5", L"3", L"2024", L"x"}, L"2024.3.5 x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatVector(c.format, c.args), c.expected) << "format " << UTF8Encode(c.format);
    // A width from an argument cannot ask for gigabytes.
    EXPECT_EQ(Format(L"%*d", {2000000000, 1}).size(), 65536u);
    // The same limit holds for a width written in the format itself. This one is too large for 32
    // bits, so its digits must not wrap round to some small width while they are read.
    EXPECT_EQ(Format(L"%99999999999d", {1}).size(), 65536u);
}

TEST(Format, FloatsUseTheDecimalSeparator) {
    TFormatSettings dot;
    TFormatSettings comma;
    comma.DecimalSeparator = L',';
    // Swapped together with the decimal separator because %n prints both: 1234567.891 becomes
    // 1.234.567,89.
    comma.ThousandSeparator = L'.';
    // Without a precision, %f and %n give two decimals. For %e the precision counts all
    // significant digits, not decimals: %.3e of -0.000123456 keeps 1, 2 and 3 and gives
    // -1.23E-004, with at least three exponent digits. Width includes the separator, so %8.2f puts
    // four blanks before 1.50.
    const struct {
        const wchar_t* format;
        double value;
        const wchar_t* withDot;
        const wchar_t* withComma;
    } cases[] = {
        {L"%f", 3.14159, L"3.14", L"3,14"},
        {L"%.1f", 2.26, L"2.3", L"2,3"},
        {L"%.0f", 7.6, L"8", L"8"},
        {L"%.3f", -0.5, L"-0.500", L"-0,500"},
        {L"%e", 1234.5, L"1.23450000000000E+003", L"1,23450000000000E+003"},
        {L"%.3e", -0.000123456, L"-1.23E-004", L"-1,23E-004"},
        {L"%g", 0.0001, L"0.0001", L"0,0001"},
        {L"%g", 1e20, L"1E20", L"1E20"},
        {L"%g", 2.5, L"2.5", L"2,5"},
        {L"%n", 1234567.891, L"1,234,567.89", L"1.234.567,89"},
        {L"%8.2f|", 1.5, L"    1.50|", L"    1,50|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.format, {c.value}, dot), c.withDot) << UTF8Encode(c.format);
        EXPECT_EQ(Format(c.format, {c.value}, comma), c.withComma) << UTF8Encode(c.format);
    }
}

TEST(Format, BadFormatsAndArgumentsRaiseConversionErrors) {
    // Two different errors are told apart. A wrong argument type, an unknown letter or a lone % at
    // the end is "invalid or incompatible"; running out of arguments, in sequence or by index, is
    // "No argument". Integers and floats do not stand in for each other: %f refuses 5 and %d
    // refuses 2.5. Both messages quote the whole format, not just the failing specifier.
    const struct {
        const wchar_t* format;
        std::vector<FormatArg> args;
        const wchar_t* message;
    } cases[] = {
        {L"%d", {L"s"}, L"Format '%d' invalid or incompatible with argument"},
        {L"%s", {5}, L"Format '%s' invalid or incompatible with argument"},
        {L"%f", {5}, L"Format '%f' invalid or incompatible with argument"},
        {L"%d", {2.5}, L"Format '%d' invalid or incompatible with argument"},
        {L"%k", {5}, L"Format '%k' invalid or incompatible with argument"},
        {L"50%", {}, L"Format '50%' invalid or incompatible with argument"},
        {L"%d %d", {1}, L"No argument for format '%d %d'"},
        {L"%3:s", {L"a"}, L"No argument for format '%3:s'"},
    };
    for (const auto& c : cases) {
        try {
            FormatVector(c.format, c.args);
            // Reached only if nothing was thrown. ADD_FAILURE records the failure without leaving
            // the test, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << UTF8Encode(c.format);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(Integers, TextToInteger) {
    const struct {
        const wchar_t* text;
        bool ok;
        int value;
        // Zero on success, otherwise the 1-based position where reading stopped. For "12a" that is
        // 3. Text that ends too early reports one past its end, so "-" gives 2. On overflow it is
        // the digit that no longer fits: 10 for "2147483648", and 11 for "-2147483649" because the
        // sign counts. Leading blanks are skipped but a trailing one is an error. Hex input may
        // fill all 32 bits, which is why $FFFFFFFF is -1 and not an overflow.
        int code;  // Val's error position
    } cases[] = {
        {L"0", true, 0, 0},
        {L"007", true, 7, 0},
        {L"-123", true, -123, 0},
        {L"+7", true, 7, 0},
        {L"  12", true, 12, 0},
        {L"2147483647", true, INT_MAX, 0},
        {L"-2147483648", true, INT_MIN, 0},
        {L"$FF", true, 255, 0},
        {L"0x1A", true, 26, 0},
        {L"0X1a", true, 26, 0},
        {L"x10", true, 16, 0},
        {L"-$10", true, -16, 0},
        {L"$FFFFFFFF", true, -1, 0},
        {L"", false, 0, 1},
        {L"12 ", false, 0, 3},
        {L"12a", false, 0, 3},
        {L"1.5", false, 0, 2},
        {L"abc", false, 0, 1},
        {L"-", false, 0, 2},
        {L"$", false, 0, 2},
        {L"2147483648", false, 0, 10},
        {L"-2147483649", false, 0, 11},
        {L"$100000000", false, 0, 10},
    };
    for (const auto& c : cases) {
        const std::string label = UTF8Encode(c.text);
        int value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << label;
        // No row has -99 as its value, so a returned default cannot be mistaken for a parsed
        // number.
        EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << label;
        // No row expects -1 as the code, so a Val that left the variable untouched would fail the
        // check.
        int code = -1, v = 0;
        Val(c.text, v, code);
        EXPECT_EQ(code, c.code) << label;
        // StrToInt reports bad text by throwing, so the rows split here. For bad text only Val's
        // code is checked, not what it leaves in v.
        if (c.ok) {
            EXPECT_EQ(StrToInt(c.text), c.value) << label;
            EXPECT_EQ(v, c.value) << label;
        } else {
            try {
                StrToInt(c.text);
                ADD_FAILURE() << "no error for " << label;
            } catch (const EConvertError& e) {
                // The message quotes the text exactly as passed in, including the trailing blank
                // of "12 ".
                EXPECT_EQ(e.Message(), L"'" + std::wstring(c.text) + L"' is not a valid integer value");
            }
        }
    }
}

TEST(Integers, SixtyFourBitsAndTexts) {
    EXPECT_EQ(StrToInt64(L"9223372036854775807"), LLONG_MAX);
    EXPECT_EQ(StrToInt64(L"-9223372036854775808"), LLONG_MIN);
    EXPECT_EQ(StrToInt64(L"$FFFFFFFFFFFFFFFF"), -1);
    // This is 2 to the power 32, the first value whose low 32 bits are all zero; any step through
    // a 32-bit integer would return 0.
    EXPECT_EQ(StrToInt64(L"4294967296"), 4294967296LL);
    // One above the largest 64-bit value, so the default of 3 comes back instead of a wrapped
    // negative number.
    EXPECT_EQ(StrToInt64Def(L"9223372036854775808", 3), 3);
    EXPECT_THROW(StrToInt64(L"1e3"), EConvertError);

    EXPECT_EQ(IntToStr(0), L"0");
    EXPECT_EQ(IntToStr(-17), L"-17");
    EXPECT_EQ(IntToStr(LLONG_MIN), L"-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), L"00FF");
    // The second argument is a minimum digit count: 255 is padded to four digits, while ABCDEF
    // keeps its six although two were asked for.
    EXPECT_EQ(IntToHex(0xABCDEF, 2), L"ABCDEF");
    EXPECT_EQ(IntToHex(-1, 2), L"FFFFFFFF");
    EXPECT_EQ(IntToHex(std::int64_t{-1}, 0), L"FFFFFFFFFFFFFFFF");
    // The casts matter. Each integer type is shown at its own width, so -2 as a 16-bit value is
    // FFFE, where a plain int would give FFFFFFFE.
    EXPECT_EQ(IntToHex(static_cast<std::uint8_t>(0xFE), 1), L"FE");
    EXPECT_EQ(IntToHex(static_cast<std::int16_t>(-2), 1), L"FFFE");
}

TEST(Floats, TextToFloat) {
    TFormatSettings dot;
    TFormatSettings comma;
    comma.DecimalSeparator = L',';
    const struct {
        const wchar_t* text;
        // Each text is read under both settings, and only the chosen separator is accepted: "1,5"
        // fails with the dot and works with the comma. Unlike the integer readers, blanks are
        // allowed at both ends. An exponent needs digits on both sides of the e, a value beyond
        // the range of a double such as 1e999 is refused, and so are "inf" and hex.
        bool okDot, okComma;
        double value;
    } cases[] = {
        {L"1.5", true, false, 1.5},
        {L"1,5", false, true, 1.5},
        {L" -2.25e2 ", true, false, -225},
        {L"7", true, true, 7},
        {L"1E-3", true, true, 0.001},
        {L"", false, false, 0},
        {L"e5", false, false, 0},
        {L"1e", false, false, 0},
        {L"1e999", false, false, 0},
        {L"inf", false, false, 0},
        {L"0x10", false, false, 0},
        {L"1.5x", false, false, 0},
    };
    for (const auto& c : cases) {
        const std::string label = UTF8Encode(c.text);
        double v = 0;
        EXPECT_EQ(TryStrToFloat(c.text, v, dot), c.okDot) << label;
        if (c.okDot) {
            EXPECT_DOUBLE_EQ(v, c.value) << label;
        }
        EXPECT_EQ(TryStrToFloat(c.text, v, comma), c.okComma) << label;
        if (c.okComma) {
            EXPECT_DOUBLE_EQ(v, c.value) << label;
        }
    }
    try {
        StrToFloat(L"abc", dot);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), L"'abc' is not a valid floating point value");
    }
}

TEST(Floats, FloatToStrGivesTheShortestForm) {
    TFormatSettings dot;
    TFormatSettings comma;
    comma.DecimalSeparator = L',';
    // The text carries at most 15 significant digits. A number with 15 digits before the point is
    // still written out, but the 16-digit 1234567890123456 is rounded to 1.23456789012346E15. On
    // the small side 0.00001 stays plain and 0.000001 turns into 1E-6.
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {0, L"0"},
        {0.1, L"0.1"},
        {-2.5, L"-2.5"},
        {1.0 / 3, L"0.333333333333333"},
        {100, L"100"},
        {123456789012345.0, L"123456789012345"},
        {1234567890123456.0, L"1.23456789012346E15"},
        {1e20, L"1E20"},
        {0.00001, L"0.00001"},
        {0.000001, L"1E-6"},
        {-1.5e-10, L"-1.5E-10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStr(c.value, dot), c.text);
        std::wstring withComma = c.text;
        // The comma text is derived from the dot text. This works because FloatToStr writes no
        // thousand separators, so the only dot is the decimal one.
        for (auto& ch : withComma)
            if (ch == L'.') ch = L',';
        EXPECT_EQ(FloatToStr(c.value, comma), withComma);
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(c.value, comma), back, comma)) << UTF8Encode(c.text);
        // Fifteen digits do not restore each double exactly, so the tolerance is relative:
        // 1234567890123456 comes back 4 too large, within the allowed 12 or so. For zero the
        // tolerance is zero and the match must be exact.
        EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-14) << UTF8Encode(c.text);
    }
}

TEST(Floats, RoundHalfToEvenTruncAndMulDiv) {
    // Ties go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2, 3.5 to 4. The last row lies where
    // doubles are a whole 1 apart. Rounding by adding 0.5 and cutting would fail there, since the
    // sum itself rounds up to 4503599627370498.
    const struct {
        double value;
        std::int64_t round, trunc;
    } cases[] = {
        {0.5, 0, 0},    {1.5, 2, 1},     {2.5, 2, 2},    {3.5, 4, 3},     {-0.5, 0, 0},
        {-1.5, -2, -1}, {-2.5, -2, -2},  {2.4999, 2, 2}, {2.5001, 3, 2},  {-3.7, -4, -3},
        {1e10 + 0.5, 10000000000LL, 10000000000LL},      {4503599627370497.0, 4503599627370497LL, 4503599627370497LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.value), c.round) << c.value;
        EXPECT_EQ(Trunc(c.value), c.trunc) << c.value;
    }
    EXPECT_DOUBLE_EQ(Frac(-2.25), -0.25);
    // Rounded half away from zero; -1 for a zero divisor or an overflow.
    EXPECT_EQ(MulDiv(10, 3, 4), 8);
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    // The product, 4294836225, does not fit a signed 32-bit integer although the result does, so
    // the multiplication has to be done in a wider type.
    EXPECT_EQ(MulDiv(65535, 65535, 65535), 65535);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(INT_MAX, 4, 2), -1);
}

TEST(Exceptions, FamilyMessagesAndWhat) {
    // These blocks throw a derived class and catch its base, so the catch clause itself checks the
    // inheritance. If the base were wrong, the exception would leave the test and fail it.
    try {
        throw EReadError(L"Stream read error");
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), L"Stream read error");
    }
    try {
        throw EFOpenError(L"Cannot open file \"%s\". %s", {L"x.dat", L"Access denied"});
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), L"Cannot open file \"x.dat\". Access denied");
    }
    try {
        throw EClassNotFound(L"Class %s not found", {L"TdxSkinColor"});
    } catch (const EFilerError& e) {
        EXPECT_EQ(e.Message(), L"Class TdxSkinColor not found");
    }
    try {
        throw EStringListError(L"List index out of bounds (%d)", {-1});
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), L"List index out of bounds (-1)");
    }
    try {
        Abort();
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Message(), L"Operation aborted");
    }
    try {
        OutOfMemoryError();
    } catch (const EHeapException& e) {
        // The handler only proves the base class; the cast checks that the object thrown is an
        // EOutOfMemory.
        EXPECT_NE(dynamic_cast<const EOutOfMemory*>(&e), nullptr);
    }
    // Every member of the family is an Exception and a std::exception whose
    // what() is the message in UTF-8.
    try {
        throw EInvalidOperation(L"Control '%s' has no parent window", {L"Grün"});
    } catch (const std::exception& e) {
        // The expected bytes C3 BC are the UTF-8 form of the ü written directly in the throw
        // above, so the compiler must read this source as UTF-8.
        EXPECT_STREQ(e.what(), "Control 'Gr\xC3\xBCn' has no parent window");
    }
    Exception e(L"a");
    e.SetMessage(L"b\u00e9");
    EXPECT_EQ(e.Message(), L"b\u00e9");
    // what() has to follow SetMessage; a UTF-8 copy made once at construction would still say "a".
    EXPECT_STREQ(e.what(), "b\xC3\xA9");
}

TEST(Exceptions, OperatingSystemErrorsCarryCodeAndSystemText) {
    const std::wstring text = SysErrorMessage(ERROR_FILE_NOT_FOUND);
    // An assertion that stops the test, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), L'\n');
    EXPECT_NE(text.back(), L'.');
    try {
        RaiseLastOSError(ERROR_FILE_NOT_FOUND);
        ADD_FAILURE();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), 2u);
        // The system text depends on the Windows display language, so it is compared with what
        // SysErrorMessage returned rather than with a literal.
        EXPECT_EQ(e.Message(), L"System Error.  Code: 2.\r\n" + text);
    }
    // Set directly before the check, since the last error is one value per thread and another
    // system call in between could replace it.
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        Win32Check(false);
        ADD_FAILURE();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
    }
    EXPECT_TRUE(Win32Check(true));
    try {
        // Code 0 names no error, so a general sentence takes the place of the code and system
        // text. The type is still EOSError.
        RaiseLastOSError(0);
        ADD_FAILURE();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), L"A call to an OS function failed");
    }
}

TEST(Encodings, Utf8RoundTripAndBrokenInput) {
    const std::wstring text = L"Gr\u00fc\u00dfe \U0001D11E";
    // The literal is split before the "e" because e is a hex digit and would be read as part of
    // \x9F. The last character lies beyond the 16-bit range: two wchar_t units under Windows, four
    // bytes here.
    const std::string bytes = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9D\x84\x9E";
    EXPECT_EQ(UTF8Encode(text), bytes);
    EXPECT_EQ(UTF8Decode(bytes), text);
    // Half a surrogate pair has no UTF-8 form and becomes the replacement character U+FFFD, while
    // the letter after it survives.
    EXPECT_EQ(UTF8Encode(std::wstring(1, static_cast<wchar_t>(0xD800)) + L"a"), "\xEF\xBF\xBD" "a");
    // Each broken sequence yields a single replacement character, not one per byte: the three
    // bytes of the encoded surrogate give one. Decoding then resumes at the next good byte, so the
    // "A" after the cut-off E2 82 is kept.
    const struct {
        std::string bytes;
        std::wstring text;
    } broken[] = {
        {"\xC3", L"\uFFFD"},
        {"\xE2\x82" "A", L"\uFFFDA"},
        {"\xC0\xAF", L"\uFFFD"},          // an overlong "/"
        {"\xED\xA0\x80", L"\uFFFD"},      // an encoded surrogate
        {"\xFF" "b", L"\uFFFDb"},
    };
    for (const auto& c : broken) EXPECT_EQ(UTF8Decode(c.bytes), c.text);
}

TEST(Encodings, CodePages) {
    // Only ASCII is used without a code page, because the default page may differ between
    // machines. The accented cases name theirs.
    EXPECT_EQ(AnsiEncode(L"abc"), "abc");
    EXPECT_EQ(AnsiDecode("abc"), L"abc");
    EXPECT_EQ(AnsiEncode(L"\u20ac\u00e9", 1252), "\x80\xE9");
    EXPECT_EQ(AnsiDecode("\x80\xE9", 1252), L"\u20ac\u00e9");
    // Code page 1252 has no such character, so a question mark takes its place and no error is
    // raised.
    EXPECT_EQ(AnsiEncode(L"\u4e2d", 1252), "?");
    EXPECT_EQ(AnsiEncode(L"\u4e2d\u00e9", CP_UTF8), UTF8Encode(L"\u4e2d\u00e9"));
    EXPECT_EQ(AnsiEncode(L""), "");
}

}  // namespace
