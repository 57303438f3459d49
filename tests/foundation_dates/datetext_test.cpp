// Date texts: the display text of a date editor, one-letter day names, smart
// input, and the reading of typed dates in the locale's order and calendar.

#include "tests/support/formatfixture.h"

#include "ui/foundation/dates/cxCalendarTables.h"
#include "ui/foundation/dates/cxDateText.h"
#include "ui/foundation/dates/cxDateUtils.h"
#include "ui/foundation/core/cxLibraryStrings.h"

#include "platform/graphics/systemfacts.h"

#include <algorithm>
#include <string>
#include <utility>

namespace datetexttest {

using formattest::FormatTest;

// The locale's calendar type for the life of a scope.
class CalendarTypeScope {
public:
    // The type is set after facts_ is constructed, and the destruction of facts_ ends the
    // replacement. The controller is not told of either change, so a test calls Refresh when it
    // wants the controller to follow.
    explicit CalendarTypeScope(int type) { facts_.SetLocaleCalendarType(type); }

private:
    TSystemFactsScope facts_;
};

// Comparing texts avoids differences in the last bits of a TDateTime and makes failures readable.
// Seconds are not shown, so two times within the same minute count as equal. In this format nn is
// the minutes, since mm is the month.
std::wstring DateText(TDateTime dt) { return dt == NullDate ? L"null" : FormatDateTime(L"yyyy-mm-dd hh:nn", dt); }

// ---------------------------------------------------------------------------
// Keywords
// ---------------------------------------------------------------------------

TEST_F(FormatTest, KeywordDatesOverFixedDates) {
    // The name only labels a failure; the keyword is given by its number, and the current day and
    // the first week day are passed in, so the results are fixed.
    struct Case {
        const wchar_t* name;
        int keyword;
        TDateTime today;
        int firstWeekDay;
        TDateTime expected;
    };
    // A Wednesday, so the week around it begins on Monday 8 March or Sunday 7 March.
    const TDateTime wednesday = EncodeDate(2010, 3, 10);
    // A week day means the next such day, with the current day included: Wednesday is 10 March
    // itself, while Tuesday is 16 March and not the day before. The ordinals count within the
    // current week from firstWeekDay, 0 being Sunday. On Sunday 14 March with weeks from Monday,
    // the first day is therefore six days back. Only keyword 19 keeps the time of day.
    const Case cases[] = {
        {L"today", 0, wednesday, 1, wednesday},
        {L"yesterday", 1, wednesday, 1, EncodeDate(2010, 3, 9)},
        {L"tomorrow", 2, wednesday, 1, EncodeDate(2010, 3, 11)},
        {L"Sunday", 3, wednesday, 1, EncodeDate(2010, 3, 14)},
        {L"Tuesday", 5, wednesday, 1, EncodeDate(2010, 3, 16)},
        {L"Wednesday", 6, wednesday, 1, wednesday},
        {L"Thursday", 7, wednesday, 1, EncodeDate(2010, 3, 11)},
        {L"first", 10, wednesday, 1, EncodeDate(2010, 3, 8)},
        {L"third", 12, wednesday, 1, wednesday},
        {L"seventh", 16, wednesday, 1, EncodeDate(2010, 3, 14)},
        {L"first, weeks from Sunday", 10, wednesday, 0, EncodeDate(2010, 3, 7)},
        {L"seventh, weeks from Sunday", 16, wednesday, 0, EncodeDate(2010, 3, 13)},
        {L"first on a Sunday, weeks from Monday", 10, EncodeDate(2010, 3, 14), 1, EncodeDate(2010, 3, 8)},
        {L"bom", 17, wednesday, 1, EncodeDate(2010, 3, 1)},
        {L"eom", 18, wednesday, 1, EncodeDate(2010, 3, 31)},
        {L"eom, leap February", 18, EncodeDate(2012, 2, 10), 1, EncodeDate(2012, 2, 29)},
        {L"eom, February", 18, EncodeDate(2011, 2, 10), 1, EncodeDate(2011, 2, 28)},
        {L"bom, leap February", 17, EncodeDate(2012, 2, 29), 1, EncodeDate(2012, 2, 1)},
        {L"now keeps the time", 19, wednesday + 0.75, 1, wednesday + 0.75},
        {L"today drops the time", 0, wednesday + 0.75, 1, wednesday},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateText(SmartKeywordDate(c.keyword, c.today, c.firstWeekDay)), DateText(c.expected)) << c.name;
}

TEST_F(FormatTest, SmartInputAgainstToday) {
    const TDateTime today = Date();
    struct Case {
        const wchar_t* text;
        bool read;
        TDateTime expected;
    };
    // The expected date also matters where read is false: when a keyword is found but the rest is
    // no offset, as in "today+x", the call fails yet has already stored the keyword's own date. An
    // offset needs its sign, so "today 3" fails too.
    const Case cases[] = {
        {L"Today", true, today},
        {L"TODAY ", true, today},
        {L"  today", true, today},
        {L"today+3", true, today + 3},
        {L"today + 3", true, today + 3},
        {L"today-1", true, today - 1},
        {L"yesterday", true, today - 1},
        {L"Tomorrow+1", true, today + 2},
        {L"today+x", false, today},
        {L"today 3", false, today},
        {L"tomorrowx", false, today + 1},
    };
    for (const Case& c : cases) {
        TDateTime dt = NullDate;
        EXPECT_EQ(SmartTextToDate(c.text, dt), c.read) << c.text;
        EXPECT_EQ(DateText(dt), DateText(c.expected)) << c.text;
    }
    // None of these texts begins with a whole keyword, so nothing may be stored; 5.0 is an
    // arbitrary date that must survive.
    for (const wchar_t* text : {L"", L"tod", L"3/7/2010", L"+3"}) {
        TDateTime dt = 5.0;
        EXPECT_FALSE(SmartTextToDate(text, dt)) << text;
        EXPECT_EQ(dt, 5.0) << text << ": no keyword leaves the date";
    }
    TDateTime now = NullDate;
    EXPECT_TRUE(SmartTextToDate(L"now", now));
    // Only the day is compared, since the time moves on between the calls.
    EXPECT_EQ(DateOnly(now), today);
}

TEST_F(FormatTest, SmartInputTriesTheLongestKeywordFirst) {
    // A translation whose "first" is the start of "tomorrow".
    const wchar_t* saved = cxSDateFirst.Text;
    // If this keyword were tried before the longer one, "tomorrow" would leave "orrow", which is
    // no offset, and the reading would fail.
    cxSDateFirst.Text = L"tom";
    TDateTime tomorrow = NullDate;
    const bool readTomorrow = SmartTextToDate(L"tomorrow", tomorrow);
    TDateTime first = NullDate;
    const bool readFirst = SmartTextToDate(L"tom+1", first);
    // The text is global, so it is put back before the first expectation is checked.
    cxSDateFirst.Text = saved;

    EXPECT_TRUE(readTomorrow);
    EXPECT_EQ(DateText(tomorrow), DateText(Date() + 1));
    EXPECT_TRUE(readFirst);
    // Keyword 10 is the first day of the week; the offset of one day is added to it.
    EXPECT_EQ(DateText(first), DateText(SmartKeywordDate(10, Date(), FirstWeekDay()) + 1));
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

TEST_F(FormatTest, EditTextsReadInTheLocaleOrder) {
    struct Case {
        const wchar_t* text;
        bool useBuiltIn;
        TDateTime expected;
    };
    // A blank, unreadable or impossible text gives the null date and no error. An offset of
    // 9999999 days leaves the range of dates in both directions, since 31 December 9999 is only
    // about three million days after day 0. In this locale 3/7 is 7 March, with and without the
    // built-in reader.
    const Case cases[] = {
        {L"", false, NullDate},
        {L"   ", false, NullDate},
        {L"today+9999999", false, NullDate},
        {L"today-9999999", false, NullDate},
        {L"no date", false, NullDate},
        {L"3/7/2010", false, EncodeDate(2010, 3, 7)},
        {L" 3/7/2010 ", false, EncodeDate(2010, 3, 7)},
        {L"3/7/2010 10:30", false, EncodeDateTime(2010, 3, 7, 10, 30, 0, 0)},
        {L"3/7/2010", true, EncodeDate(2010, 3, 7)},
        {L"3/7/2010 10:30", true, EncodeDateTime(2010, 3, 7, 10, 30, 0, 0)},
        {L"13/13/2010", true, NullDate},
        {L"today", false, Date()},
        {L"today+2", true, Date() + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateText(EditTextToDateTime(c.text, c.useBuiltIn)), DateText(c.expected))
            << c.text << (c.useBuiltIn ? " built-in" : " locale");
}

TEST_F(FormatTest, TextsWithAFormatAreReordered) {
    TcxDateTimeFormatInfo info;
    // Parses the format once; the resulting field order tells NormalizeDateText which number is
    // the day.
    Controller().ParseDateTimeFormat(L"d/M/yyyy", &info);
    std::wstring text = L"3/12/2010";
    NormalizeDateText(text, true, &info, &info);
    // The day-first text comes out with the month first and blanks for the separators, so
    // 3/12/2010 becomes 12 3 2010.
    EXPECT_EQ(text, L"12 3 2010");

    TDateTime dt = NullDate;
    // The given format decides the order, not the locale: 3/12 is 3 December here, and 12 March
    // further down where the format is empty.
    EXPECT_TRUE(TextToDateWithFormat(L"3/12/2010", dt, L"d/M/yyyy"));
    EXPECT_EQ(DateText(dt), DateText(EncodeDate(2010, 12, 3)));
    EXPECT_TRUE(TextToDateWithFormat(L"2010-12-03", dt, L"yyyy-MM-dd"));
    EXPECT_EQ(DateText(dt), DateText(EncodeDate(2010, 12, 3)));
    // The format's literal text is skipped.
    EXPECT_TRUE(TextToDateWithFormat(L"Day 3.12.2010", dt, L"'Day' d.M.yyyy"));
    EXPECT_EQ(DateText(dt), DateText(EncodeDate(2010, 12, 3)));

    // With a format the caller gets the conversion error; the next call shows the same text
    // without one.
    EXPECT_THROW(TextToDateWithFormat(L"no date", dt, L"d/M/yyyy"), EVariantError);
    // Without a format every error becomes the null date.
    EXPECT_FALSE(TextToDateWithFormat(L"no date", dt, L""));
    // The earlier calls gave dt a date, so a failed reading has to reset it.
    EXPECT_EQ(dt, NullDate);
    EXPECT_TRUE(TextToDateWithFormat(L"3/12/2010", dt, L""));
    EXPECT_EQ(DateText(dt), DateText(EncodeDate(2010, 3, 12)));
}

TEST_F(FormatTest, NormalizingBlanksLiteralsAndCollapsesBlanks) {
    // A short date format with quoted text, which users may type along with the date.
    FormatSettings.ShortDateFormat = L"'on' M/d/yyyy";
    // The controller keeps what it derived from the settings, so it must read them again after the
    // change.
    Controller().Refresh();
    std::wstring text = L"ON  3/7/2010   10:30";
    // With true the separators become blanks too; with false, as below, the slashes stay. In both
    // cases the literal is removed whatever its letter case, runs of blanks shrink to one, and the
    // colon of the time is kept.
    NormalizeDateText(text, true, nullptr, nullptr);
    EXPECT_EQ(text, L"3 7 2010 10:30");
    text = L"On 3/7/2010";
    NormalizeDateText(text, false, nullptr, nullptr);
    EXPECT_EQ(text, L"3/7/2010");
}

TEST_F(FormatTest, DateOrders) {
    // The field that comes first decides, and the era year counts as a year. Quoted text is
    // ignored, so "'x' D" is day first. A format without any field gives month, day, year.
    const std::pair<const wchar_t*, TcxDateOrder> cases[] = {
        {L"M/d/yyyy", doMDY}, {L"dd.MM.yyyy", doDMY}, {L"yyyy-MM-dd", doYMD}, {L"ee/M/d", doYMD},
        {L"'x' D", doDMY},    {L"", doMDY},           {L"MMMM", doMDY},
    };
    for (const auto& [format, order] : cases) {
        EXPECT_EQ(DateOrderOfFormat(format), order) << format;
        TcxDateTimeFormatInfo info;
        Controller().ParseDateTimeFormat(format, &info);
        // The empty format is checked only through DateOrderOfFormat.
        if (format[0]) {
            EXPECT_EQ(DateOrderOfInfo(&info), order) << format;
        }
    }
}

// ---------------------------------------------------------------------------
// Other calendars
// ---------------------------------------------------------------------------

TEST_F(FormatTest, ThaiDatesParseWithTheirTable) {
    // 7 is the identifier of the Thai calendar, whose years are 543 ahead: 2553 is 2010.
    const TcxCalendarTableHolder thai(CalendarTableForId(7));
    // A separate record of English settings, so the format changes below do not reach the global
    // ones.
    TFormatSettings settings = GetLocaleFormatSettings(formattest::EnUs);
    settings.ShortDateFormat = L"d/M/yyyy";
    settings.DateSeparator = L'/';

    TcxEraDateTime date{};
    ParseCalendarDate(L"7/3/2553", settings, thai.get(), date);
    EXPECT_EQ(date.Year, 2553);
    EXPECT_EQ(date.Month, 3);
    EXPECT_EQ(date.Day, 7);
    // A text without a time must leave the hour at zero, not unset.
    EXPECT_EQ(date.Hours, 0);
    EXPECT_EQ(DateText(thai->ToDateTime(date)), DateText(EncodeDate(2010, 3, 7)));

    // The same variable is used again, so the parser has to overwrite the date of the call before.
    ParseCalendarDate(L"7/3/2553 10:30:00", settings, thai.get(), date);
    EXPECT_EQ(date.Hours, 10);
    EXPECT_EQ(date.Minutes, 30);
    EXPECT_EQ(DateText(thai->ToDateTime(date)), DateText(EncodeDateTime(2010, 3, 7, 10, 30, 0, 0)));

    // With a blank as the separator, the month name is a field of its own.
    settings.ShortDateFormat = L"d MMMM yyyy";
    settings.DateSeparator = L' ';
    ParseCalendarDate(L"7 March 2553", settings, thai.get(), date);
    EXPECT_EQ(date.Month, 3);
    EXPECT_EQ(DateText(thai->ToDateTime(date)), DateText(EncodeDate(2010, 3, 7)));

    settings.ShortDateFormat = L"yyyy-MM-dd";
    settings.DateSeparator = L'-';
    ParseCalendarDate(L"2553-03-07", settings, thai.get(), date);
    EXPECT_EQ(DateText(thai->ToDateTime(date)), DateText(EncodeDate(2010, 3, 7)));

    // Unlike EditTextToDateTime, this parser reports an unreadable day by an exception.
    EXPECT_THROW(ParseCalendarDate(L"x/3/2553", settings, thai.get(), date), EConvertError);
}

constexpr LCID JaJp = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), SORT_DEFAULT);

// The era list is supplied by the test, so the results do not depend on which eras the system
// knows. An era's offset is added to the year of the era: 2018 + 8 = 2026.
TEST_F(FormatTest, EraNamesPlaceTheYearInItsEra) {
    // Under a Japanese locale the Japanese calendar keeps a year of one or
    // two digits as it stands (its two-digit-year maximum is 99).
    SetThreadLocale(JaJp);
    const TcxCalendarTableHolder japan(CalendarTableForId(CAL_JAPAN));
    TFormatSettings settings = GetLocaleFormatSettings(formattest::EnUs);
    // The format must contain gg for a name in front of the date to be read as an era.
    settings.ShortDateFormat = L"gg y/M/d";
    settings.DateSeparator = L'/';
    // The Japanese eras as a system lists them, the newest first.
    settings.EraInfo = {{L"\u4EE4\u548C", 2018},
                        {L"\u5E73\u6210", 1988},
                        {L"\u662D\u548C", 1925},
                        {L"\u5927\u6B63", 1911},
                        {L"\u660E\u6CBB", 1867}};
    struct Case {
        const wchar_t* text;
        TDateTime expected;
    };
    // The dates lie at the edges of the eras: 1988 + 1 gives 8 January 1989, the first day of one
    // era, and 1925 + 64 gives 7 January 1989, the last day of the one before.
    const Case cases[] = {
        {L"\u5E73\u6210 1/1/8", EncodeDate(1989, 1, 8)},
        {L"\u5E73\u6210 31/4/30", EncodeDate(2019, 4, 30)},
        {L"\u662D\u548C 64/1/7", EncodeDate(1989, 1, 7)},
        {L"\u662D\u548C 1/12/25", EncodeDate(1926, 12, 25)},
        {L"\u5927\u6B63 1/7/30", EncodeDate(1912, 7, 30)},
        {L"\u660E\u6CBB 45/7/29", EncodeDate(1912, 7, 29)},
        {L"\u4EE4\u548C 8/12/14 10:30:00", EncodeDateTime(2026, 12, 14, 10, 30, 0, 0)},
        // An abbreviation is found in the era's full name; blanks around it
        // do not count.
        {L" \u5E73 2/3/4", EncodeDate(1990, 3, 4)},
        // No era, or one the locale does not name: the current era.
        {L"8/12/14", EncodeDate(2026, 12, 14)},
        {L"X 8/12/14", EncodeDate(2026, 12, 14)},
    };
    for (const Case& c : cases) {
        TcxEraDateTime date{};
        ParseCalendarDate(c.text, settings, japan.get(), date);
        // The message shows the code of the first character, because the era names are not plain
        // ASCII.
        EXPECT_EQ(DateText(japan->ToDateTime(date)), DateText(c.expected)) << static_cast<int>(c.text[0]);
    }

    // A format that shows only the year of the era counts in the first era.
    settings.ShortDateFormat = L"ee/MM/dd";
    TcxEraDateTime date{};
    ParseCalendarDate(L"2/03/04", settings, japan.get(), date);
    EXPECT_EQ(DateText(japan->ToDateTime(date)), DateText(EncodeDate(2020, 3, 4)));
    // Only the order of the list changes, and the same text moves from 2018 + 2 = 2020 to 1988 + 2
    // = 1990. The first entry must therefore be the current era.
    std::swap(settings.EraInfo[0], settings.EraInfo[1]);
    ParseCalendarDate(L"2/03/04", settings, japan.get(), date);
    EXPECT_EQ(DateText(japan->ToDateTime(date)), DateText(EncodeDate(1990, 3, 4)));
}

TEST_F(FormatTest, AJapaneseLocaleReadsItsOwnEraNames) {
    // Locale and calendar type are both set before Refresh, so that the controller reads its
    // settings with the two in place.
    SetThreadLocale(JaJp);
    CalendarTypeScope japanese(CAL_JAPAN);
    Controller().Refresh();
    // A reference, not a copy: the format set below has to reach the settings that
    // CalendarTextToDate and EditTextToDateTime read.
    TFormatSettings& local = Controller().LocalFormatSettings();
    const std::wstring reiwa = L"\u4EE4\u548C";
    const auto found = std::find_if(local.EraInfo.begin(), local.EraInfo.end(),
                                    [&](const TEraInfo& era) { return era.EraName == reiwa; });
    // Must be fatal, since the next line dereferences the iterator.
    ASSERT_NE(found, local.EraInfo.end()) << "the locale names the current era";
    EXPECT_EQ(found->EraOffset, 2018);

    local.ShortDateFormat = L"gg y/M/d";
    local.DateSeparator = L'/';
    // 2018 + 8 = 2026, read through the era found in the system's own list.
    EXPECT_EQ(DateText(CalendarTextToDate(reiwa + L" 8/12/14")), DateText(EncodeDate(2026, 12, 14)));
    EXPECT_EQ(DateText(EditTextToDateTime(reiwa + L" 2/3/4", false)), DateText(EncodeDate(2020, 3, 4)));
}

TEST_F(FormatTest, LocaleCalendarChoosesTheReadingRoute) {
    {
        CalendarTypeScope thai(7);
        Controller().Refresh();
        EXPECT_FALSE(Controller().IsGregorian());
        // The order stays month first, as in the locale's short date; only the year is read in the
        // Thai calendar, 2553 - 543 = 2010.
        EXPECT_EQ(DateText(CalendarTextToDate(L"7/3/2553")), DateText(EncodeDate(2010, 7, 3)));
        EXPECT_EQ(DateText(EditTextToDateTime(L"7/3/2553", false)), DateText(EncodeDate(2010, 7, 3)));
        // The error for the unreadable day is turned into the null date on this route.
        EXPECT_EQ(EditTextToDateTime(L"7/x/2553", false), NullDate);

        // The locale changes back without the controller hearing of it: the
        // text takes the Gregorian route and is not handed back and forth.
        CalendarTypeScope gregorian(1);
        // The year is now taken as it stands, because the locale's calendar is Gregorian again
        // even though the controller has not been refreshed.
        EXPECT_EQ(DateText(CalendarTextToDate(L"7/3/2553")), DateText(EncodeDate(2553, 7, 3)));
        EXPECT_EQ(DateText(EditTextToDateTime(L"3/7/2010", false)), DateText(EncodeDate(2010, 3, 7)));
    }
    {
        // A calendar type of no table is read as Gregorian.
        CalendarTypeScope unknown(23);
        // Drops the Thai state that the controller still holds from the block above.
        Controller().Refresh();
        EXPECT_TRUE(Controller().IsGregorian());
        EXPECT_EQ(DateText(EditTextToDateTime(L"3/7/2010", false)), DateText(EncodeDate(2010, 3, 7)));
        EXPECT_EQ(DateText(CalendarTextToDate(L"3/7/2010")), DateText(EncodeDate(2010, 3, 7)));
    }
    // Both scopes have ended, so this puts the controller back on the system's real calendar type.
    Controller().Refresh();
}

// ---------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------

TEST_F(FormatTest, TwoDigitYearsWiden) {
    // Only a run of exactly two y is widened, and it keeps its letter case. One or three stay as
    // they are.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"dd/MM/yy", L"dd/MM/yyyy"}, {L"M/d/yyyy", L"M/d/yyyy"}, {L"YY.MM", L"YYYY.MM"},
        {L"d/M", L"d/M"},             {L"yyy", L"yyy"},           {L"y", L"y"},
    };
    for (const auto& [format, expected] : cases) EXPECT_EQ(WidenTwoDigitYear(format), expected) << format;
}

// The first flag asks for a four-digit year; the second picks the built-in formatter over the
// system's. The null date empties the text on both routes.
TEST_F(FormatTest, EditTextsOfDates) {
    std::wstring text = L"x";
    DateTimeToEditText(true, true, text, NullDate);
    EXPECT_EQ(text, L"");
    DateTimeToEditText(true, false, text, NullDate);
    EXPECT_EQ(text, L"");

    // The built-in route takes its formats from the global FormatSettings, while the other one
    // below uses the controller's local settings.
    FormatSettings.ShortDateFormat = L"dd/MM/yy";
    FormatSettings.LongTimeFormat = L"h:mm:ss AMPM";
    DateTimeToEditText(true, true, text, EncodeDate(2010, 3, 7));
    EXPECT_EQ(text, L"07/03/2010");
    DateTimeToEditText(false, true, text, EncodeDate(2010, 3, 7));
    EXPECT_EQ(text, L"07/03/10");
    // The time is written only when there is one: the same day at midnight gave the date alone.
    DateTimeToEditText(true, true, text, EncodeDateTime(2010, 3, 7, 10, 30, 0, 0));
    EXPECT_EQ(text, L"07/03/2010 10:30:00 AM");

    // The locale's route: GetDateFormat with the local short date format.
    Controller().LocalFormatSettings().ShortDateFormat = L"dd/MM/yy";
    const TDateTime dt = EncodeDateTime(2010, 3, 7, 10, 30, 0, 0);
    SYSTEMTIME time{};
    DateTimeToSystemTime(dt, time);
    // Windows formats the expected parts itself; the buffers hold valid text only if the calls
    // return more than zero, hence the fatal checks.
    wchar_t date[100], clock[100];
    ASSERT_GT(GetDateFormatW(GetThreadLocale(), 0, &time, L"dd/MM/yyyy", date, 100), 0);
    ASSERT_GT(GetTimeFormatW(GetThreadLocale(), 0, &time, nullptr, clock, 100), 0);
    DateTimeToEditText(true, false, text, dt);
    EXPECT_EQ(text, std::wstring(date) + L" " + clock);
    // The literal guards against the case where the expected parts and the result are wrong in the
    // same way.
    EXPECT_EQ(text, L"07/03/2010 10:30:00 AM");
    DateTimeToEditText(false, false, text, EncodeDate(2010, 3, 7));
    EXPECT_EQ(text, L"07/03/10");
}

TEST_F(FormatTest, FourDigitYearsReadBackAsTheSameDate) {
    // en-US's order with a two-digit year, as the date items call it.
    Controller().LocalFormatSettings().ShortDateFormat = L"M/d/yy";
    struct Case {
        TDateTime date;
        bool fourDigitYear;
        const wchar_t* text;
        // What the written text reads as; it differs from date when two digits lose the century.
        TDateTime readBack;
    };
    const Case cases[] = {
        {EncodeDate(1949, 5, 1), true, L"5/1/1949", EncodeDate(1949, 5, 1)},
        {EncodeDate(2080, 5, 1), true, L"5/1/2080", EncodeDate(2080, 5, 1)},
        // What a two-digit year would do under the two-digit-year maximum 2049.
        {EncodeDate(1949, 5, 1), false, L"5/1/49", EncodeDate(2049, 5, 1)},
        {EncodeDate(2080, 5, 1), false, L"5/1/80", EncodeDate(1980, 5, 1)},
    };
    for (const Case& c : cases) {
        std::wstring text;
        DateTimeToEditText(c.fourDigitYear, false, text, c.date);
        EXPECT_EQ(text, c.text);
        // Reads back the text just produced. With the maximum 2049, 49 falls in 2049 and 80 in
        // 1980, so the year is only kept when four digits are written.
        EXPECT_EQ(DateText(EditTextToDateTime(text, false)), DateText(c.readBack)) << c.text;
    }
}

TEST_F(FormatTest, OneLetterDayNames) {
    // Days are numbered from 0 for Sunday, so 0 and 6 both give S.
    const std::pair<int, const wchar_t*> cases[] = {{0, L"S"}, {1, L"M"}, {2, L"T"}, {3, L"W"}, {6, L"S"}};
    for (const auto& [day, expected] : cases) {
        std::wstring text;
        OneLetterDayName(day, DEFAULT_CHARSET, text);
        EXPECT_EQ(text, expected) << day;
    }
    // A charset that shows day names by their last character.
    std::wstring text;
    // Taking the last character of Monday would give y, so the rule must look at the name itself
    // and not at the charset alone.
    OneLetterDayName(1, ARABIC_CHARSET, text);
    EXPECT_EQ(text, L"M") << "a Latin name keeps its first character";
}

}  // namespace datetexttest
