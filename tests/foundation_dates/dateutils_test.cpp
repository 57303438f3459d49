// The Gregorian date functions, the week settings of the locale, the eras
// and the locale calendar information.
#include <gtest/gtest.h>

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "tests/foundation_dates/datestestsupport.h"
#include "tests/support/foundationenvironment.h"
#include "ui/foundation/dates/cxDateUtils.h"

#include <string>
#include <vector>

namespace dateutilstest {

using datestest::kEnglishUK;
using datestest::kEnglishUS;
using datestest::ThreadLocaleScope;

// The initialiser of this namespace-scope constant runs during static initialisation, before main,
// so the foundation environment is registered by the time googletest starts its tests. The value
// itself is never read in this file; only the call matters.
static const bool foundationStarted = testsupport::AddFoundationEnvironment();

// The return value is n divided by 12, truncated toward zero, and not the number of years crossed.
// From May 2010 by -17 the date goes back to December 2008, two calendar years, yet the result is
// -1.
TEST(DateFunctions, ShiftMonthYearStepsAcrossYears) {
    struct Case {
        int year, month, n;
        int wantYear, wantMonth, wantResult;
    };
    const std::vector<Case> cases = {
        {2010, 1, -1, 2009, 12, 0}, {2010, 12, 1, 2011, 1, 0}, {2010, 5, -17, 2008, 12, -1},
        {2010, 5, 25, 2012, 6, 2},  {2010, 5, 0, 2010, 5, 0},  {2010, 12, -12, 2009, 12, -1},
        {2010, 1, -12, 2009, 1, -1}, {2010, 7, 6, 2011, 1, 0},
    };
    for (const Case& c : cases) {
        // ShiftMonthYear changes both arguments in place, so each row works on copies and the
        // row's own values stay available for the failure text.
        int year = c.year, month = c.month;
        const int result = ShiftMonthYear(year, month, c.n);
        EXPECT_EQ(year, c.wantYear) << c.year << "-" << c.month << " by " << c.n;
        EXPECT_EQ(month, c.wantMonth) << c.year << "-" << c.month << " by " << c.n;
        EXPECT_EQ(result, c.wantResult) << c.year << "-" << c.month << " by " << c.n;
    }
    // December 2010 goes forward to 201101, then back to 201012 and 201011, so the year boundary
    // is crossed in both directions.
    int year = 2010, month = 12;
    NextMonth(year, month);
    EXPECT_EQ(year * 100 + month, 201101);
    PrevMonth(year, month);
    PrevMonth(year, month);
    EXPECT_EQ(year * 100 + month, 201011);
}

TEST(DateFunctions, MonthLengthsAndClampedDays) {
    struct Case {
        int year, month, days;
    };
    // Besides the century rule (1900 is a common year, 2000 a leap year), the last two rows fix
    // the answer for months outside 1 to 12: zero days, with no exception.
    const std::vector<Case> lengths = {{2011, 2, 28}, {2012, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                                       {2011, 4, 30}, {2011, 12, 31}, {2011, 0, 0},  {2011, 13, 0}};
    for (const Case& c : lengths) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    // Negative years follow the same divisibility rules: -4 is a leap year, -100 is not, and -400
    // is again.
    EXPECT_TRUE(IsGregorianLeapYear(-4));
    EXPECT_FALSE(IsGregorianLeapYear(-100));
    EXPECT_TRUE(IsGregorianLeapYear(-400));

    struct Clamp {
        int year, month, day, want;
    };
    // Days beyond the month fall back to its last day, and zero or negative days rise to 1.
    const std::vector<Clamp> clamps = {{2011, 2, 30, 28}, {2012, 2, 30, 29}, {2011, 2, 0, 1},
                                       {2011, 2, -5, 1},  {2011, 3, 31, 31}, {2011, 4, 31, 30}};
    for (const Clamp& c : clamps)
        EXPECT_EQ(ClampDay(c.year, c.month, c.day), c.want) << c.year << "-" << c.month << "-" << c.day;
}

TEST(DateFunctions, DateAndTimePartsOnBothSidesOfDayZero) {
    struct Case {
        TDateTime value, date, time;
    };
    // The whole part is cut toward zero and the time is the fraction without its sign. So -1.25 is
    // day -1 at 0.25, six in the morning, and -2.75 is day -2 at 0.75. Rounding down would give -2
    // and -3 for the dates.
    const std::vector<Case> cases = {
        {-1.25, -1, 0.25}, {1.25, 1, 0.25}, {0.5, 0, 0.5}, {-700000, -700000, 0}, {-2.75, -2, 0.75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateOnly(c.value), c.date) << c.value;
        EXPECT_DOUBLE_EQ(TimeOfDay(c.value), c.time) << c.value;
    }
    // The hour gives the value a fraction, which the year, month and day parts must not be
    // disturbed by.
    const TDateTime dt = EncodeDateTime(2010, 3, 7, 13, 0, 0, 0);
    EXPECT_EQ(DatePart(DatePartYear, dt), 2010);
    EXPECT_EQ(DatePart(DatePartMonth, dt), 3);
    EXPECT_EQ(DatePart(DatePartDay, dt), 7);
}

TEST(DateFunctions, WeekDayPositions) {
    struct Add {
        int day, n, want;
    };
    // The sum wraps at seven: day 3 plus 15 is 18, which leaves 4. Adding 7 returns the same day.
    const std::vector<Add> adds = {{6, 1, 0}, {3, 15, 4}, {0, 0, 0}, {6, 6, 5}, {2, 7, 2}};
    for (const Add& a : adds) EXPECT_EQ(AddToWeekDay(a.day, a.n), a.want) << a.day << " + " << a.n;
    EXPECT_EQ(DayIndexToDayNumber(0), 1);
    EXPECT_EQ(DayIndexToDayNumber(6), 7);

    // 2010-03-07 is a Sunday; 1899-12-29 06:00 (-1.25) a Friday.
    EXPECT_EQ(SundayBasedWeekDay(EncodeDate(2010, 3, 7)), 0);
    EXPECT_EQ(SundayBasedWeekDay(-1.25), 5);
    // The result is the distance from the given first day, wrapped into 0 to 6. Sunday (0) counted
    // from Monday (1) is -1, which becomes 6. In the next two lines Friday (5) gives 6 from
    // Saturday and 0 from Friday itself.
    EXPECT_EQ(WeekDayIndexFrom(1, EncodeDate(2010, 3, 7)), 6);
    EXPECT_EQ(WeekDayIndexFrom(6, -1.25), 6);
    EXPECT_EQ(WeekDayIndexFrom(5, -1.25), 0);
}

TEST(LocaleWeeks, FirstWeekDayAndWeekStartFollowTheThreadLocale) {
    // Six in the evening is chosen so that WeekStartDate has a time to drop; both expected week
    // starts are whole days.
    const TDateTime sunday = EncodeDateTime(2010, 1, 3, 18, 0, 0, 0);
    {
        ThreadLocaleScope locale(kEnglishUS);
        EXPECT_EQ(FirstWeekDay(), 0);
        EXPECT_EQ(WeekDayIndex(sunday), 0);
        EXPECT_EQ(WeekStartDate(sunday), EncodeDate(2010, 1, 3));
    }
    {
        // The same Sunday is now the last day of a week that starts on Monday, so its index is 6
        // and the week start lies six days back, in the previous year.
        ThreadLocaleScope locale(kEnglishUK);
        EXPECT_EQ(FirstWeekDay(), 1);
        EXPECT_EQ(LocaleFirstWeekRule(), 3);
        EXPECT_EQ(WeekDayIndex(sunday), 6);
        EXPECT_EQ(WeekStartDate(sunday), EncodeDate(2009, 12, 28));
    }
}

TEST(LocaleWeeks, GregorianWeekNumbers) {
    ThreadLocaleScope locale(kEnglishUK);
    struct Case {
        int year, month, day, rule, week;
    };
    // Rule 1 counts the week holding 1 January, rule 2 the first full week, and rule 3 the first
    // week with four days in the year. Sunday 2010-01-03 belongs to the week of 2009-12-28. Under
    // rule 3, week one of 2009 began on 2008-12-29, 52 weeks earlier, which gives 53; under rule 2
    // it began on 2009-01-05, which gives 52. Rule 0 matches rule 3 here, the rule that the UK
    // locale reports.
    const std::vector<Case> cases = {
        {2010, 1, 3, 3, 53},  {2010, 1, 4, 3, 1},   {2008, 12, 29, 3, 1}, {2010, 1, 3, 0, 53},
        {2010, 1, 10, 3, 1},  {2010, 1, 11, 3, 2},  {2010, 12, 31, 3, 52}, {2010, 1, 1, 1, 1},
        {2010, 1, 4, 1, 2},   {2010, 1, 3, 2, 52},  {2010, 1, 4, 2, 1},   {2012, 12, 31, 3, 1},
    };
    for (const Case& c : cases) {
        const TDateTime dt = EncodeDateTime(c.year, c.month, c.day, 12, 0, 0, 0);
        EXPECT_EQ(GregorianWeekOfYear(dt, c.rule), c.week)
            << c.year << "-" << c.month << "-" << c.day << " rule " << c.rule;
    }
}

TEST(LocaleWeeks, YearsThatCannotBeEncodedDoNotRaise) {
    ThreadLocaleScope locale(kEnglishUS);
    // 9999-12-31: week one of 10000 cannot be encoded, so December keeps the
    // week of 9999; 0001-01-01 before the first full week reads against the
    // marker of year 0.
    int last = 0;
    EXPECT_NO_THROW(last = GregorianWeekOfYear(EncodeDate(9999, 12, 31), 1));
    // Week one of 9999 starts on Sunday 9998-12-27. The last day of 9999 lies 369 days later,
    // after 52 full weeks, and so falls in week 53.
    EXPECT_EQ(last, 53);
    EXPECT_NO_THROW(GregorianWeekOfYear(EncodeDate(1, 1, 1), 2));
}

TEST(Eras, AssignCopiesTheFiveValues) {
    // The five values all differ, so a copy that mixed up two fields would show in the checks
    // below.
    TcxEra source(3, 64, 1, 1925, EncodeDate(1926, 12, 25));
    TcxEra target;
    target.Assign(&source);
    EXPECT_EQ(target.Era, 3);
    EXPECT_EQ(target.LastYear, 64);
    EXPECT_EQ(target.FirstYear, 1);
    EXPECT_EQ(target.YearOffset, 1925);
    EXPECT_EQ(target.StartDate, EncodeDate(1926, 12, 25));
    TPersistent other;
    // A source of an unrelated class raises a conversion error instead of being silently ignored.
    EXPECT_THROW(target.Assign(&other), EConvertError);

    TcxEras eras;
    eras.Add(new TcxEra(1, 45, 1, 1867, EncodeDate(1868, 9, 8)));
    eras.Add(new TcxEra(2, 15, 1, 1911, EncodeDate(1912, 7, 30)));
    // Items counts from zero, so index 1 is the second era added.
    EXPECT_EQ(eras.Items(1)->YearOffset, 1911);
}

TEST(LocaleCalendar, CalendarTypeIsAFactOfTheSeam) {
    {
        ThreadLocaleScope locale(kEnglishUS);
        EXPECT_EQ(LocaleCalendarType(), CAL_GREGORIAN);
    }
    // The scope overrides the calendar type without touching the thread locale, so the Hijri
    // answer does not depend on the machine's settings.
    TSystemFactsScope facts;
    facts.SetLocaleCalendarType(CAL_HIJRI);
    EXPECT_EQ(LocaleCalendarType(), CAL_HIJRI);
}

TEST(LocaleCalendar, CallGetCalendarInfoAnswersTheSystemOrNothing) {
    ThreadLocaleScope locale(kEnglishUS);
    DWORD expected = 0;
    // The two-digit year limit is a system setting, so the expected number is read from Windows
    // itself rather than written here. ASSERT stops the test if that fails, since there would be
    // nothing to compare with.
    ASSERT_NE(GetCalendarInfoW(kEnglishUS, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0,
                               &expected),
              0);
    DWORD value = 0;
    EXPECT_NE(CallGetCalendarInfo(kEnglishUS, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0,
                                  value),
              0);
    EXPECT_EQ(value, expected);

    TBinderScript script;
    // With the entry point missing from kernel32, the wrapper must report 0 and leave the output
    // alone. The odd start value 12345 shows that nothing was written, which a start value of 0
    // could not.
    script.MakeMissing(L"kernel32.dll", "GetCalendarInfoW");
    value = 12345;
    EXPECT_EQ(CallGetCalendarInfo(kEnglishUS, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0,
                                  value),
              0);
    EXPECT_EQ(value, 12345u);
}

}  // namespace dateutilstest
