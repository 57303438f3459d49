// The 1-based text helpers, trimming, case and comparisons, and the format
// settings read from the locale.
#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"

#include <windows.h>

namespace {

// Checks the text helpers that count characters from 1, then trimming, case and comparison, and
// last the format settings. The helper tests run tables of index and count values around both ends
// of a short text, where clamping and clipping show. The settings tests either change the global
// FormatSettings, under a fixture that restores it, or read a named locale into a local object and
// leave the global one alone.
TEST(Text, CopyIsOneBasedAndClipped) {
    // An index below 1 is raised to 1 without shortening the count, so index -5 with count 2 still
    // gives "ab". A count running past the end is cut there, and a zero or negative count gives
    // empty text.
    const struct {
        std::ptrdiff_t index, count;
        const wchar_t* expected;
    } cases[] = {
        {2, 3, L"bcd"}, {1, 6, L"abcdef"}, {0, 2, L"ab"}, {-5, 2, L"ab"}, {5, 10, L"ef"},
        {6, 1, L"f"},   {7, 1, L""},       {2, 0, L""},   {2, -1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Copy(L"abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
}

TEST(Text, DeleteRemovesOnlyInsideTheText) {
    // Unlike Copy, an index below 1 is not raised: index 0 with count 2 removes nothing. Only a
    // count that is too long is clipped.
    const struct {
        std::ptrdiff_t index, count;
        const wchar_t* expected;
    } cases[] = {
        {2, 2, L"adef"}, {1, 1, L"bcdef"}, {5, 10, L"abcd"}, {6, 1, L"abcde"},
        {0, 2, L"abcdef"}, {7, 1, L"abcdef"}, {1, 0, L"abcdef"}, {1, -3, L"abcdef"},
    };
    for (const auto& c : cases) {
        // Delete edits its argument in place, so each row needs a fresh text.
        std::wstring s = L"abcdef";
        Delete(s, c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
    }
}

TEST(Text, InsertClampsThePosition) {
    // Any position is accepted. Values below 1 insert at the front, and values past the end
    // append, so 10 acts like 4 for a three-letter text.
    const struct {
        std::ptrdiff_t index;
        const wchar_t* expected;
    } cases[] = {
        {1, L"XYabc"}, {2, L"aXYbc"}, {3, L"abXYc"}, {4, L"abcXY"}, {10, L"abcXY"}, {0, L"XYabc"}, {-3, L"XYabc"},
    };
    for (const auto& c : cases) {
        std::wstring s = L"abc";
        Insert(L"XY", s, c.index);
        EXPECT_EQ(s, c.expected) << c.index;
    }
}

TEST(Text, PosAndDelimiters) {
    EXPECT_EQ(Pos(L"b", L"abcb"), 2);
    // The third argument is where the search starts, but the result still counts from the start of
    // the text. A start outside the text finds nothing and gives 0.
    EXPECT_EQ(Pos(L"b", L"abcb", 3), 4);
    EXPECT_EQ(Pos(L"cb", L"abcb"), 3);
    EXPECT_EQ(Pos(L"b", L"abcb", 5), 0);
    EXPECT_EQ(Pos(L"b", L"abcb", 0), 0);
    // Empty text is never found, unlike std::wstring::find, which reports a match at once.
    EXPECT_EQ(Pos(L"", L"abc"), 0);
    EXPECT_EQ(Pos(L"x", L"abc"), 0);
    EXPECT_EQ(Pos(L"abcd", L"abc"), 0);
    EXPECT_EQ(Pos(L':', L"1:02:03"), 2);
    EXPECT_EQ(Pos(L':', L"1:02:03", 3), 5);
    // The first argument is a set of single characters, not a sequence. The result is the position
    // of the last one present, here the second backslash.
    EXPECT_EQ(LastDelimiter(L"\\:", L"C:\\a\\b"), 5);
    EXPECT_EQ(LastDelimiter(L"\\:", L"name"), 0);
    EXPECT_TRUE(IsDelimiter(L".:", L"a.b", 2));
    EXPECT_FALSE(IsDelimiter(L".:", L"a.b", 3));
    // Position 4 lies beyond the three characters and must answer false.
    EXPECT_FALSE(IsDelimiter(L".:", L"a.b", 4));
    EXPECT_EQ(StringOfChar(L'-', 3), L"---");
    EXPECT_EQ(StringOfChar(L'-', -1), L"");
}

TEST(Text, StringReplace) {
    const struct {
        const wchar_t *s, *from, *to;
        unsigned flags;
        const wchar_t* expected;
    } cases[] = {
        {L"a/b/c", L"/", L"_", rfReplaceAll, L"a_b_c"},
        {L"a/b/c", L"/", L"_", 0, L"a_b/c"},
        {L"Hello hello", L"HELLO", L"x", rfReplaceAll | rfIgnoreCase, L"x x"},
        {L"Hello hello", L"HELLO", L"x", rfIgnoreCase, L"x hello"},
        {L"Hello hello", L"HELLO", L"x", rfReplaceAll, L"Hello hello"},
        {L"aaa", L"aa", L"b", rfReplaceAll, L"ba"},
        {L"abc", L"", L"x", rfReplaceAll, L"abc"},
        {L"\u00c4rger \u00e4rger", L"\u00e4", L"a", rfReplaceAll | rfIgnoreCase, L"arger arger"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << UTF8Encode(c.s);
}

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(L" \t a b \r\n"), L"a b");
    EXPECT_EQ(TrimLeft(L" \t a b \r\n"), L"a b \r\n");
    EXPECT_EQ(TrimRight(L" \t a b \r\n"), L" \t a b");
    EXPECT_EQ(Trim(L"   "), L"");
    EXPECT_EQ(Trim(L"\u00a0x\u00a0"), L"\u00a0x\u00a0");  // a no-break space is not a blank
}

TEST(Text, CaseAndComparisons) {
    // The plain functions change only a to z and leave accented letters alone; the Ansi ones below
    // convert those too.
    EXPECT_EQ(UpperCase(L"abc\u00e4\u00e9"), L"ABC\u00e4\u00e9");
    EXPECT_EQ(LowerCase(L"ABC\u00c4"), L"abc\u00c4");
    EXPECT_EQ(AnsiUpperCase(L"abc\u00e4\u00e9"), L"ABC\u00c4\u00c9");
    EXPECT_EQ(AnsiLowerCase(L"ABC\u00c4"), L"abc\u00e4");

    EXPECT_LT(CompareStr(L"B", L"a"), 0);  // code order: capitals first
    EXPECT_GT(CompareStr(L"ab", L"a"), 0);
    EXPECT_EQ(CompareStr(L"abc", L"abc"), 0);
    // Folding must go to capitals for the "_" case below: its code, 5F hex, is above "A" (41) but
    // below "a" (61), so folding to lower case would turn the sign round.
    EXPECT_LT(CompareText(L"abc", L"ABD"), 0);
    EXPECT_EQ(CompareText(L"Hello", L"hELLO"), 0);
    EXPECT_GT(CompareText(L"_", L"a"), 0);  // "_" sorts after the folded "A"
    EXPECT_TRUE(SameText(L"Hello", L"hELLO"));
    EXPECT_FALSE(SameText(L"\u00e4", L"\u00c4"));  // only a..z fold
    EXPECT_FALSE(SameText(L"ab", L"abc"));
    EXPECT_TRUE(SameStr(L"ab", L"ab"));
    EXPECT_FALSE(SameStr(L"ab", L"aB"));

    EXPECT_LT(AnsiCompareStr(L"a", L"B"), 0);  // the locale's order: letters by alphabet
    EXPECT_NE(AnsiCompareStr(L"a", L"A"), 0);
    EXPECT_EQ(AnsiCompareText(L"\u00e4rger", L"\u00c4RGER"), 0);
    EXPECT_LT(AnsiCompareText(L"apple", L"Banana"), 0);
    EXPECT_TRUE(AnsiSameText(L"Stra\u00dfe", L"STRA\u00dfE"));
    EXPECT_FALSE(AnsiSameStr(L"x", L"X"));
}

// The global settings are the program's to change; these tests put them
// back as they found them.
class GlobalSettings : public ::testing::Test {
protected:
    // The whole structure is copied, so a test may change any field. TearDown runs even after a
    // failed assertion, which keeps the changes from reaching later tests.
    void SetUp() override { saved_ = FormatSettings; }
    void TearDown() override { FormatSettings = saved_; }
    TFormatSettings saved_;
};

TEST_F(GlobalSettings, ChangeableAndReReadFromTheLocale) {
    const TFormatSettings locale = GetLocaleFormatSettings();
    FormatSettings.DecimalSeparator = L'#';
    FormatSettings.ThousandSeparator = L'\'';
    // Calls without a settings argument use the global object, so the odd separators prove that
    // the conversions read it at the time of the call.
    EXPECT_EQ(FloatToStr(1.5), L"1#5");
    EXPECT_EQ(Format(L"%n", {1234.5}), L"1'234#50");
    EXPECT_DOUBLE_EQ(StrToFloat(L"2#25"), 2.25);
    // Reloads the global settings from the locale and overwrites the two changes, which the copy
    // taken at the start confirms.
    GetFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, locale.DecimalSeparator);
    EXPECT_EQ(FormatSettings.ThousandSeparator, locale.ThousandSeparator);
    EXPECT_EQ(FormatSettings.ShortDateFormat, locale.ShortDateFormat);
}

TEST(LocaleSettings, ReadFromNamedLocales) {
    const TFormatSettings us = GetLocaleFormatSettings(0x0409);
    EXPECT_EQ(us.DecimalSeparator, L'.');
    EXPECT_EQ(us.ThousandSeparator, L',');
    EXPECT_EQ(us.DateSeparator, L'/');
    EXPECT_EQ(us.TimeSeparator, L':');
    EXPECT_EQ(us.ShortDateFormat, L"M/d/yyyy");
    EXPECT_EQ(us.ShortTimeFormat, L"h:mm AMPM");
    EXPECT_EQ(us.LongTimeFormat, L"h:mm:ss AMPM");
    EXPECT_EQ(us.TimeAMString, L"AM");
    EXPECT_EQ(us.TimePMString, L"PM");
    // Day names start with Sunday at index 0 and month names with January at index 0.
    EXPECT_EQ(us.ShortDayNames[0], L"Sun");
    EXPECT_EQ(us.LongDayNames[6], L"Saturday");
    EXPECT_EQ(us.LongMonthNames[0], L"January");
    EXPECT_EQ(us.CurrencyString, L"$");

    const TFormatSettings de = GetLocaleFormatSettings(0x0407);
    EXPECT_EQ(de.DecimalSeparator, L',');
    EXPECT_EQ(de.ThousandSeparator, L'.');
    EXPECT_EQ(de.DateSeparator, L'.');
    EXPECT_EQ(de.LongTimeFormat, L"hh:mm:ss") << "24-hour clock with leading zeros";
    EXPECT_EQ(de.LongMonthNames[2], L"M\u00e4rz");
    EXPECT_EQ(de.LongDayNames[0], L"Sonntag");
    // Passing the settings to Format is enough to get the comma; the global object is not
    // involved.
    EXPECT_EQ(Format(L"%.2f", {2.5}, de), L"2,50");
}

TEST(LocaleSettings, ErasOfTheLocaleCalendars) {
    const TFormatSettings us = GetLocaleFormatSettings(0x0409);
    // The size is asserted first because the next lines index the vector.
    ASSERT_EQ(us.EraInfo.size(), 1u);
    EXPECT_FALSE(us.EraInfo[0].EraName.empty());
    EXPECT_EQ(us.EraInfo[0].EraOffset, 0);

    // Thai dates count in the Buddhist era, 543 years ahead.
    const TFormatSettings thai = GetLocaleFormatSettings(0x041E);
    ASSERT_EQ(thai.EraInfo.size(), 1u);
    // The offset is added to the era's year to get the Gregorian one: 2567 - 543 = 2024.
    EXPECT_EQ(thai.EraInfo[0].EraOffset, -543);

    // A Japanese locale shows Gregorian dates but offers its own calendar:
    // its eras are the Japanese ones, each offset by the Gregorian year
    // before the era's first year.
    const TFormatSettings japan = GetLocaleFormatSettings(0x0411);
    ASSERT_FALSE(japan.EraInfo.empty());
    EXPECT_LE(japan.EraInfo.size(), 7u);
    bool reiwa = false;
    for (const TEraInfo& era : japan.EraInfo) {
        EXPECT_TRUE(era.EraOffset == 1867 || era.EraOffset == 1911 || era.EraOffset == 1925 ||
                    era.EraOffset == 1988 || era.EraOffset == 2018)
            << era.EraOffset;
        // True only if the named era is present and has the right offset. Its first year is 2019,
        // so 2018 + 1 = 2019. If the era is missing, the flag stays false and the check after the
        // loop fails.
        if (era.EraName == L"\u4EE4\u548C") reiwa = era.EraOffset == 2018;
    }
    EXPECT_TRUE(reiwa);

    // The same locale with the calendar named explicitly: the argument decides, giving one era
    // with offset 0 in place of the Japanese ones.
    const std::vector<TEraInfo> gregorian = GetLocaleEras(0x0411, CAL_GREGORIAN);
    ASSERT_EQ(gregorian.size(), 1u);
    EXPECT_EQ(gregorian[0].EraOffset, 0);
}

}  // namespace
