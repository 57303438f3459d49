// The calendar tables: eras of the Japanese family, date arithmetic, leap
// rules, the Hijri and Hebrew calendars, the generated Hebrew year table,
// day-by-day round trips over every table's range, the text readers, the
// month names and the sharing of registered tables.
#include <gtest/gtest.h>

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/sysutils.h"
#include "tests/foundation_dates/datestestsupport.h"
#include "tests/support/foundationenvironment.h"
#include "ui/foundation/dates/cxCalendarTables.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace calendartablestest {

using datestest::kEnglishUS;
using datestest::ThreadLocaleScope;

// The flag is a namespace-scope variable so that the call runs during static initialization,
// before the test bodies start.
static const bool foundationStarted = testsupport::AddFoundationEnvironment();

// Puts era, date and time into one string so that a single comparison covers the whole value and a
// failure prints it in full. Numbers are not padded: the last day of era 2 gives "era 2 64/1/7
// 0:0:0.0". The casts make the time fields print as numbers, since a byte-sized type would stream
// as a character.
std::string Describe(const TcxEraDateTime& d) {
    std::ostringstream out;
    out << "era " << d.Era << " " << d.Year << "/" << d.Month << "/" << d.Day << " " << int(d.Hours) << ":"
        << int(d.Minutes) << ":" << int(d.Seconds) << "." << d.Milliseconds;
    return out.str();
}

// Sets only era, year, month and day; the time stays as the default constructor leaves it. Era -1
// names no era: the calendars without eras report it themselves, and the Japanese table reads it
// as the current era, so year 2 becomes 2020.
TcxEraDateTime Cd(int era, int year, int month, int day) {
    TcxEraDateTime d;
    d.Era = era;
    d.Year = year;
    d.Month = month;
    d.Day = day;
    return d;
}

// Every table made in a test is given back and the registry is empty again.
class CalendarTables : public ::testing::Test {
protected:
    // The count is taken as a difference, so tables alive before the test do not disturb the check
    // in TearDown.
    void SetUp() override { liveBefore_ = TcxCustomCalendarTable::LiveCount(); }
    // Runs after the test body's locals are destroyed, so holders have already given their tables
    // back. A raw pointer from CalendarTableForId must be released by the test itself, or both
    // counts or the second one fail here.
    void TearDown() override {
        // A fatal check, because the next line dereferences the registry.
        ASSERT_NE(CalendarRegistry(), nullptr);
        EXPECT_EQ(CalendarRegistry()->Count(), 0);
        // The live count also catches tables that never enter the registry, such as the Thai one,
        // which the registry's count would miss.
        EXPECT_EQ(TcxCustomCalendarTable::LiveCount(), liveBefore_);
    }
    // The holder takes over the reference that CalendarTableForId hands out and gives it back at
    // the end of its scope, so the tests using it need no Release.
    static TcxCalendarTableHolder Table(int identifier) { return TcxCalendarTableHolder(CalendarTableForId(identifier)); }

private:
    int liveBefore_ = 0;
};

// Normalizing works on whole years while conversion works on days, so the two can name different
// eras for the same year. Both are checked here.
TEST_F(CalendarTables, JapaneseErasNormalize) {
    auto japan = Table(CAL_JAPAN);
    struct Case {
        int year, era, wantYear, wantEra;
    };
    // The era's offset plus the year gives a Gregorian year, which is then placed in its era. Year
    // 46 of era 0 is 1867 + 46 = 1913, which is year 2 of era 1. A year in which the era changes
    // goes to the older era: year 1 of era 3 is 1989 and comes back as year 64 of era 2, while
    // year 31 of era 3, 2019, stays where it is.
    const std::vector<Case> cases = {{0, 1, 44, 0}, {46, 0, 2, 1}, {64, 2, 64, 2}, {65, 2, 2, 3},
                                     {1, 3, 64, 2}, {32, 3, 2, 4}, {31, 3, 31, 3}};
    for (const Case& c : cases) {
        // NormalizeYearEra changes both arguments in place, so it gets copies and the case keeps
        // its input for the message.
        int year = c.year, era = c.era;
        japan->NormalizeYearEra(year, era);
        EXPECT_EQ(year, c.wantYear) << c.year << " of era " << c.era;
        EXPECT_EQ(era, c.wantEra) << c.year << " of era " << c.era;
    }
    EXPECT_EQ(japan->EarliestDate(), EncodeDate(1868, 9, 8));
    // The default era's own number is 5, while the dates below write the newest era as 4; the two
    // numberings must not be mixed.
    EXPECT_EQ(japan->DefaultEra()->Era, 5);
    // The latest year is counted in the newest era: 9999 - 2018 = 7981.
    EXPECT_EQ(japan->LatestYear(), 7981);
    struct Change {
        TDateTime day;
        const char* want;
    };
    // The days on both sides of two era changes. Only the era and the year restart; month and day
    // run on, so 64/1/7 is followed by 1/1/8. Unlike NormalizeYearEra, the conversion splits 1989
    // and 2019 at the exact day.
    for (const Change& c : {Change{EncodeDate(1989, 1, 7), "era 2 64/1/7 0:0:0.0"},
                            Change{EncodeDate(1989, 1, 8), "era 3 1/1/8 0:0:0.0"},
                            Change{EncodeDate(2019, 4, 30), "era 3 31/4/30 0:0:0.0"},
                            Change{EncodeDate(2019, 5, 1), "era 4 1/5/1 0:0:0.0"}})
        EXPECT_EQ(Describe(japan->ToCalendarDate(c.day)), c.want);
}

TEST_F(CalendarTables, JapaneseFamilyYearsAreGregorianPlusOffset) {
    struct Case {
        int identifier, year;
    };
    // Each year here is 2020 in its own count: 2020 - 1911 = 109, 2020 + 2333 = 4353, 2020 + 543 =
    // 2563 and, in the current Japanese era, 2020 - 2018 = 2. Month and day are the Gregorian
    // ones.
    for (const Case& c : {Case{CAL_TAIWAN, 109}, Case{CAL_KOREA, 4353}, Case{CAL_THAI, 2563}, Case{CAL_JAPAN, 2}}) {
        auto table = Table(c.identifier);
        EXPECT_EQ(table->ToDateTime(Cd(-1, c.year, 5, 6)), EncodeDate(2020, 5, 6)) << c.identifier;
        EXPECT_EQ(table->ToCalendarDate(EncodeDate(2020, 5, 6)).Year, c.year) << c.identifier;
        // An invalid day answers the earliest date.
        EXPECT_EQ(table->ToDateTime(Cd(-1, c.year, 2, 30)), table->EarliestDate()) << c.identifier;
    }
    auto taiwan = Table(CAL_TAIWAN);
    EXPECT_EQ(taiwan->EarliestDate(), EncodeDate(1912, 1, 1));
    EXPECT_EQ(taiwan->EarliestYear(), 1);
    // The last Gregorian year in this count: 9999 - 1911 = 8088.
    EXPECT_EQ(taiwan->LatestYear(), 8088);
    auto korea = Table(CAL_KOREA);
    // The Korean range starts at Gregorian year 1, 1 + 2333 = 2334, and ends at 9999 + 2333 =
    // 12332.
    EXPECT_EQ(korea->EarliestYear(), 2334);
    EXPECT_EQ(korea->LatestYear(), 12332);
}

TEST_F(CalendarTables, GregorianArithmeticAndLeapRules) {
    auto table = Table(CAL_GREGORIAN);
    // The start date, the number of months or years to add, which of the two it is, and the wanted
    // date.
    struct Step {
        int y, m, d, n;
        bool years;
        int wy, wm, wd;
    };
    // A day that the target month lacks becomes that month's last day: 31 January plus one month
    // is 28 February 2011, and 30 November plus three is 29 February 2012. Negative steps cross
    // year ends: May 2010 less 17 months is December 2008. A step of zero returns the date
    // unchanged, leap day included.
    const std::vector<Step> steps = {
        {2011, 1, 31, 1, false, 2011, 2, 28},  {2011, 3, 15, -3, false, 2010, 12, 15},
        {2011, 11, 30, 3, false, 2012, 2, 29}, {2010, 5, 10, -17, false, 2008, 12, 10},
        {2010, 5, 10, 25, false, 2012, 6, 10}, {2012, 2, 29, 1, true, 2013, 2, 28},
        {2012, 2, 29, 4, true, 2016, 2, 29},   {2012, 2, 29, 0, false, 2012, 2, 29},
    };
    for (const Step& s : steps) {
        const TcxEraDateTime from = table->ToCalendarDateFromParts(s.y, s.m, s.d);
        const TDateTime got = s.years ? table->PlusYears(from, s.n) : table->PlusMonths(from, s.n);
        EXPECT_EQ(got, EncodeDate(s.wy, s.wm, s.wd)) << s.y << "-" << s.m << "-" << s.d << (s.years ? " years " : " months ") << s.n;
    }
    // Out of range and invalid inputs give the earliest date.
    EXPECT_EQ(table->PlusYears(table->ToCalendarDateFromParts(9999, 1, 1), 1), table->EarliestDate());
    // 30 February 2011 does not exist, so the start date is refused before the month is added; it
    // is not moved to 28 February first.
    EXPECT_EQ(table->PlusMonths(Cd(-1, 2011, 2, 30), 1), table->EarliestDate());
    // Days behave differently from years and months: a sum past the end stops at the latest date
    // and does not fall back to the earliest.
    EXPECT_EQ(table->PlusDays(table->ToCalendarDateFromParts(9999, 12, 30), 5), table->LatestDate());

    struct Leap {
        int y, m, d;
        bool leap;
    };
    // The test is true for 29 February of a leap year alone. 29 March 2012 fails on its month,
    // 1900 fails as a century not divisible by 400, and 2000 passes.
    for (const Leap& l : {Leap{2012, 2, 29, true}, Leap{2011, 2, 29, false}, Leap{2012, 3, 29, false},
                          Leap{2000, 2, 29, true}, Leap{1900, 2, 29, false}})
        EXPECT_EQ(table->LeapDayTestInEra(-1, l.y, l.m, l.d), l.leap) << l.y << "-" << l.m << "-" << l.d;

    struct Weeks {
        int year, weeks;
    };
    // This count is not the ISO 8601 one, under which 2009 has 53 weeks and 2011 and 2016 have 52,
    // so an ISO table cannot be used to extend these cases.
    for (const Weeks& w : {Weeks{2009, 52}, Weeks{2011, 53}, Weeks{2012, 52}, Weeks{2016, 53}})
        EXPECT_EQ(table->WholeWeeksInYear(w.year), w.weeks) << w.year;
}

TEST_F(CalendarTables, WeekStartsKeepTheTimeOfDay) {
    auto table = Table(CAL_GREGORIAN);
    // 1899-12-27 18:00 is a Wednesday before day 0; its Sunday is 1899-12-24.
    const TDateTime wednesday = EncodeDateTime(1899, 12, 27, 18, 0, 0, 0);
    // The first argument is the week day to go back to, counted from 0 for Sunday. With 5 the
    // answer is the last Friday on or before the date, here five days back.
    EXPECT_EQ(table->WeekStartFrom(0, wednesday), EncodeDateTime(1899, 12, 24, 18, 0, 0, 0));
    EXPECT_EQ(table->WeekStartFrom(5, wednesday), EncodeDateTime(1899, 12, 22, 18, 0, 0, 0));
    // Crossing day 0 forwards: Saturday 1899-12-30 (day 0) from Thursday.
    EXPECT_EQ(table->PlusDays(table->ToCalendarDate(EncodeDateTime(1899, 12, 28, 6, 0, 0, 0)), 3),
              EncodeDateTime(1899, 12, 31, 6, 0, 0, 0));
}

TEST_F(CalendarTables, HijriCalendar) {
    auto hijri = Table(CAL_HIJRI);
    // Counted from 1 January of year 1, the first Hijri day is 227013 days later. That is 18 July
    // 622, the same day that the table gives below as its earliest date.
    const TDateTime epoch = EncodeDate(1, 1, 1) + 227013;
    EXPECT_EQ(hijri->ToDateTime(Cd(-1, 1, 1, 1)), epoch);
    EXPECT_EQ(Describe(hijri->ToCalendarDate(epoch)), "era -1 1/1/1 0:0:0.0");
    // A common year has 354 days. A leap year has one more, and it goes to month 12, which then
    // has 30 days instead of 29.
    EXPECT_EQ(hijri->YearLength(1), 354);
    EXPECT_EQ(hijri->YearLength(2), 355);
    EXPECT_TRUE(hijri->LeapYearTest(2));
    EXPECT_EQ(hijri->MonthLength(2, 12), 30);
    EXPECT_EQ(hijri->MonthLength(1, 12), 29);
    EXPECT_EQ(hijri->EarliestDate(), EncodeDate(622, 7, 18));
    // DateOnly drops any time of day from the limit, so only the day is compared.
    EXPECT_EQ(DateOnly(hijri->LatestDate()), EncodeDate(9999, 12, 31));
    const TcxEraDateTime last = hijri->ToCalendarDate(hijri->LatestDate());
    // Year, month and day are packed into one number so that one comparison covers all three:
    // 96660403 is 9666/4/3.
    EXPECT_EQ(last.Year * 10000 + last.Month * 100 + last.Day, 96660403);
    TDateTime early = EncodeDate(622, 7, 16);
    // ClampToLimits changes its argument in place; a date two days too early is moved up to the
    // limit.
    hijri->ClampToLimits(early);
    EXPECT_EQ(early, EncodeDate(622, 7, 18));
    // A 30-year cycle has 11 leap years: 10631 days.
    EXPECT_EQ(hijri->ToDateTime(Cd(-1, 1441, 1, 1)) - hijri->ToDateTime(Cd(-1, 1411, 1, 1)), 10631);
    // 1316 is the 26th year of its cycle and a leap year, so month 12 has a day 30.
    EXPECT_TRUE(hijri->LeapDayTest(1316, 12, 30));
}

TEST_F(CalendarTables, HebrewCalendar) {
    auto hebrew = Table(CAL_HEBREW);
    // The kind stands for the length of the year: kind 4 goes with 383 days, a short leap year,
    // and kind 3 with 355, a long common year.
    EXPECT_EQ(TcxHebrewCalendarTable::HebrewYearKind(5784), 4);
    EXPECT_EQ(hebrew->YearLength(5784), 383);
    EXPECT_EQ(TcxHebrewCalendarTable::HebrewYearKind(5770), 3);
    EXPECT_EQ(hebrew->YearLength(5770), 355);
    // The years just outside the table, which runs from 1583 + 3760 = 5343 to 2239 + 3760 = 5999.
    // They must give zero and false, not index past the table's ends. Month 13 is tried as well,
    // since a leap year has one.
    for (int year : {5342, 6000}) {
        EXPECT_EQ(hebrew->YearLength(year), 0) << year;
        for (int month = 1; month <= 13; ++month) {
            EXPECT_FALSE(hebrew->MonthInRange(year, month)) << year << "/" << month;
            EXPECT_EQ(hebrew->MonthLength(year, month), 0) << year << "/" << month;
        }
    }
    // A leap year has 13 months, and the added one is month 7, so the months after it are numbered
    // one higher than in a common year.
    EXPECT_EQ(hebrew->MonthCount(5771), 13);
    EXPECT_TRUE(hebrew->LeapMonthTest(5771, 7));
    EXPECT_FALSE(hebrew->LeapMonthTest(5770, 7));
    // A year outside the table falls back to the earliest date, as an invalid day does in the
    // other calendars.
    EXPECT_EQ(hebrew->ToDateTime(Cd(-1, 6000, 1, 1)), hebrew->EarliestDate());

    struct NewYear {
        int year, gy, gm, gd;
    };
    // Month 1 is the autumn month, so a Hebrew year begins in the Gregorian year 3761 lower: 5770
    // begins in 2009.
    for (const NewYear& n : {NewYear{5760, 1999, 9, 11}, NewYear{5770, 2009, 9, 19}, NewYear{5771, 2010, 9, 9},
                             NewYear{5784, 2023, 9, 16}}) {
        EXPECT_EQ(hebrew->ToDateTimeFromParts(n.year, 1, 1), EncodeDate(n.gy, n.gm, n.gd)) << n.year;
        // The same pair read in the other direction; era -1 shows that the calendar has no eras.
        EXPECT_EQ(Describe(hebrew->ToCalendarDate(EncodeDate(n.gy, n.gm, n.gd))),
                  "era -1 " + std::to_string(n.year) + "/1/1 0:0:0.0");
    }
    EXPECT_EQ(hebrew->EarliestDate(), EncodeDate(1583, 1, 1));
    EXPECT_EQ(DateOnly(hebrew->LatestDate()), EncodeDate(2239, 9, 29));
    const TcxEraDateTime last = hebrew->ToCalendarDate(hebrew->LatestDate());
    // 5999/13/29 is the last day of a leap year, so the range ends together with the last year of
    // the table.
    EXPECT_EQ(last.Year * 10000 + last.Month * 100 + last.Day, 59991329);
}

TEST_F(CalendarTables, HebrewYearTableFollowsTheCalendarRules) {
    struct Row {
        int year, code, kind;
    };
    // Each row holds two numbers for one Gregorian year: the code of the Hebrew date on 1 January,
    // and the kind of the Hebrew year that contains that day, which is the Gregorian year plus
    // 3760.
    for (const Row& r : {Row{1583, 7, 3}, Row{1584, 17, 3}, Row{1585, 0, 4}, Row{1586, 11, 2}, Row{2239, 24, 6}}) {
        EXPECT_EQ(HebrewYearTable[r.year - HebrewTableFirstYear][0], r.code) << r.year;
        EXPECT_EQ(HebrewYearTable[r.year - HebrewTableFirstYear][1], r.kind) << r.year;
    }
    auto hebrew = Table(CAL_HEBREW);
    // The lunar date of 1 January from its day code, as a calendar date.
    const auto januaryFirst = [](int gregorianYear) {
        // Codes from 1 to 29 are days of month 4. Since that month has no day 30, code 30 means
        // day 30 of month 3, and 0, 31, 32 and 33 stand for the remaining dates on which 1 January
        // can fall. Code 7 for 1583 is 5343/4/7.
        const int code = HebrewYearTable[gregorianYear - HebrewTableFirstYear][0];
        switch (code) {
        case 0: return Cd(-1, gregorianYear + 3760, 5, 1);
        case 31: return Cd(-1, gregorianYear + 3760, 5, 2);
        case 32: return Cd(-1, gregorianYear + 3760, 5, 3);
        case 33: return Cd(-1, gregorianYear + 3760, 3, 29);
        default: return Cd(-1, gregorianYear + 3760, code == 30 ? 3 : 4, code);
        }
    };
    // Checks the stored rows against each other: a wrong code or kind in one row breaks the day
    // count to a neighbouring year, so the whole table is covered without a second copy of it.
    for (int g = HebrewTableFirstYear; g <= 2239; ++g) {
        const int year = g + 3760;
        const int length = hebrew->YearLength(year);
        EXPECT_TRUE(length == 353 || length == 354 || length == 355 || length == 383 || length == 384 ||
                    length == 385)
            << year << ": " << length;
        // DayOfYear below is only meaningful for a date that exists, so the decoded date is
        // checked first.
        EXPECT_TRUE(hebrew->DayInRange(year, januaryFirst(g).Month, januaryFirst(g).Day)) << g;
        // The last row can be checked for its own date and length, but it has no row after it to
        // count towards.
        if (g == 2239) break;
        // From 1 January of g to 1 January of g + 1 in Hebrew days.
        const int days = length - hebrew->DayOfYear(januaryFirst(g)) + hebrew->DayOfYear(januaryFirst(g + 1));
        EXPECT_EQ(days, IsLeapYear(g) ? 366 : 365) << g;
    }
}

TEST_F(CalendarTables, ClassesAndTheRegistry) {
    // The wanted class of each identifier, and whether its tables are shared through the registry.
    struct Case {
        int identifier;
        TClass cls;
        bool registered;
    };
    const std::vector<Case> cases = {
        {CAL_GREGORIAN, TcxGregorianCalendarTable::StaticClass(), true},
        {CAL_GREGORIAN_US, TcxGregorianUSEnglishCalendarTable::StaticClass(), true},
        {CAL_JAPAN, TcxJapaneseCalendarTable::StaticClass(), false},
        {CAL_TAIWAN, TcxTaiwanCalendarTable::StaticClass(), false},
        {CAL_KOREA, TcxKoreanCalendarTable::StaticClass(), false},
        {CAL_HIJRI, TcxHijriCalendarTable::StaticClass(), true},
        {CAL_THAI, TcxThaiCalendarTable::StaticClass(), false},
        {CAL_HEBREW, TcxHebrewCalendarTable::StaticClass(), true},
        {CAL_GREGORIAN_ME_FRENCH, TcxGregorianMiddleEastFrenchCalendarTable::StaticClass(), true},
        {CAL_GREGORIAN_ARABIC, TcxGregorianArabicCalendarTable::StaticClass(), true},
        {CAL_GREGORIAN_XLIT_ENGLISH, TcxGregorianTransliteratedEnglishCalendarTable::StaticClass(), true},
        {CAL_GREGORIAN_XLIT_FRENCH, TcxGregorianTransliteratedFrenchCalendarTable::StaticClass(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarClassForId(c.identifier), c.cls) << c.identifier;
        auto table = Table(c.identifier);
        EXPECT_EQ(table->ClassType(), c.cls) << c.identifier;
        EXPECT_EQ(table->CalendarIdentifier(), c.identifier);
        // Looked up while the holder still has the table, because a shared table leaves the
        // registry with its last reference.
        EXPECT_EQ(CalendarRegistry()->IndexOf(table.get()) >= 0, c.registered) << c.identifier;
        // Identifiers 1, 2 and 9 to 12 are the plain Gregorian calendar and its language variants.
        // The Japanese, Taiwan, Korean and Thai tables do not count as Gregorian, although they
        // use Gregorian months and days.
        const bool gregorian = c.identifier == 1 || c.identifier == 2 || c.identifier >= 9;
        EXPECT_EQ(IsGregorianCalendar(table.get()), gregorian) << c.identifier;
    }
    // Identifiers just outside 1 to 12, and a negative one, fall back to the Gregorian class
    // instead of giving no class.
    for (int other : {0, 13, -1}) EXPECT_EQ(CalendarClassForId(other), TcxGregorianCalendarTable::StaticClass());
}

TEST_F(CalendarTables, TheLocaleCalendarComesFromTheSeam) {
    // Replaces the system's answer for the life of the scope, so the result does not depend on the
    // machine's regional settings.
    TSystemFactsScope facts;
    facts.SetLocaleCalendarType(CAL_HEBREW);
    {
        TcxCalendarTableHolder table(LocaleCalendarTable());
        EXPECT_EQ(table->CalendarIdentifier(), CAL_HEBREW);
    }
    // With no table given, the question is about the locale's calendar: false while that is
    // Hebrew, true once it is the Arabic Gregorian one.
    EXPECT_FALSE(IsGregorianCalendar(nullptr));
    facts.SetLocaleCalendarType(CAL_GREGORIAN_ARABIC);
    EXPECT_TRUE(IsGregorianCalendar(nullptr));
}

TEST_F(CalendarTables, SharedTablesAreDestroyedOnce) {
    const int live = TcxCustomCalendarTable::LiveCount();
    TcxCustomCalendarTable* first = CalendarTableForId(CAL_HIJRI);
    TcxCustomCalendarTable* second = CalendarTableForId(CAL_HIJRI);
    // Must be fatal: with two separate tables the reference counts below would mean something
    // else.
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(TcxCustomCalendarTable::LiveCount(), live + 1);
    // The first release only lowers the count from 2 to 1. The table stays registered and must
    // still answer through the second pointer; the second release removes and destroys it.
    first->Release();
    EXPECT_EQ(CalendarRegistry()->Count(), 1);
    EXPECT_EQ(second->YearLength(2), 355);
    second->Release();
    EXPECT_EQ(CalendarRegistry()->Count(), 0);
    EXPECT_EQ(TcxCustomCalendarTable::LiveCount(), live);
    // A table outside the registry is its holder's alone.
    TcxCustomCalendarTable* thai1 = CalendarTableForId(CAL_THAI);
    // A second request makes a second object, and each needs its own Release.
    TcxCustomCalendarTable* thai2 = CalendarTableForId(CAL_THAI);
    EXPECT_NE(thai1, thai2);
    thai1->Release();
    thai2->Release();
}

TEST_F(CalendarTables, LunarWeekNumbersStepOnTheFirstWeekDay) {
    // Through two whole years: the week number stays within a week, grows by
    // one on the calendar's first week day, and starts again at 1 only in
    // the last month of a year or on its first day.
    for (int identifier : {CAL_HIJRI, CAL_HEBREW}) {
        auto table = Table(identifier);
        // Each pair of years has one leap and one common year: 1431 and 5771 are leap, 1432 and
        // 5770 are not. Both year lengths and, for Hebrew, both 12 and 13 months are walked.
        const int firstYear = identifier == CAL_HIJRI ? 1431 : 5770;
        for (int rule = 1; rule <= 3; ++rule) {
            const int from = static_cast<int>(table->ToDateTimeFromParts(firstYear, 1, 1));
            // The first day of the third year, which the loop leaves out.
            const int to = static_cast<int>(table->ToDateTimeFromParts(firstYear + 2, 1, 1));
            // The first day's number is only bounded from above; it serves as the starting point
            // from which the loop checks each step.
            int previousWeek = table->WeekNumberOfDateTime(from, 0, rule);
            EXPECT_LE(previousWeek, 1) << identifier << " rule " << rule;
            for (int day = from + 1; day < to; ++day) {
                const TcxEraDateTime date = table->ToCalendarDate(day);
                const int week = table->WeekNumberOf(date, 0, rule);
                const bool newWeek = table->WeekDayOfDateTime(day) == table->CalendarFirstWeekDay();
                const bool lastMonth = date.Month == table->MonthCount(date.Year);
                // A day passes if the number stays the same inside a week, grows by one on a first
                // week day, returns to 1 on a first week day in the last month because that week
                // already belongs to the new year, or is 1 within the first seven days of month 1.
                const bool steps = (!newWeek && week == previousWeek) || (newWeek && week == previousWeek + 1) ||
                                   (week == 1 && newWeek && lastMonth) ||
                                   (week == 1 && date.Month == 1 && date.Day <= 7);
                EXPECT_TRUE(steps) << identifier << " rule " << rule << " " << Describe(date) << " week " << week
                                   << " after " << previousWeek;
                // Updated even after a failed step, so one wrong day does not fail the rest of the
                // year.
                previousWeek = week;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Day-by-day round trips
// ---------------------------------------------------------------------------

// Whether next is the calendar day after current: the next day, day 1 of
// the next month or year, or, at an era's start, the next day (or day 1 of
// the next month) in year 1 of the next era.
bool FollowsDirectly(TcxCustomCalendarTable& table, const TcxEraDateTime& current, const TcxEraDateTime& next) {
    // The era is passed along because a month's length depends on the Gregorian year, which the
    // year alone does not determine in a calendar with eras.
    const bool lastOfMonth = current.Day == table.MonthLengthInEra(current.Era, current.Year, current.Month);
    // An era can begin in the middle of a month. 64/1/7 to 1/1/8 is the first form, 31/4/30 to
    // 1/5/1 the second.
    if (next.Era == current.Era + 1 && next.Year == 1)
        return (next.Month == current.Month && next.Day == current.Day + 1) ||
               (lastOfMonth && next.Month == current.Month + 1 && next.Day == 1);
    if (next.Era != current.Era) return false;
    // Does not ask whether the day exists in the month; RoundTripFaults checks that separately
    // with DayInRangeInEra.
    if (next.Year == current.Year && next.Month == current.Month) return next.Day == current.Day + 1;
    if (next.Day != 1 || !lastOfMonth) return false;
    if (next.Year == current.Year) return next.Month == current.Month + 1;
    // The month count is asked for instead of assumed to be 12, since a Hebrew leap year ends with
    // month 13.
    return next.Year == current.Year + 1 && next.Month == 1 &&
           current.Month == table.MonthCountInEra(current.Era, current.Year);
}

// Every day of [first, last] with the time joined; the count of faults
// (the first few are printed).
int RoundTripFaults(TcxCustomCalendarTable& table, int first, int last, int hours) {
    int faults = 0;
    // Counts each fault but reports only the first five, so a broken table does not flood the log
    // with one message per day.
    const auto fault = [&](const std::string& what) {
        if (++faults <= 5) ADD_FAILURE() << "calendar " << table.CalendarIdentifier() << ": " << what;
    };
    TcxEraDateTime previous;
    for (int day = first; day <= last; ++day) {
        int y = 0, m = 0, d = 0;
        DecodeDate(day, y, m, d);
        // The time is joined through the date's parts, not by adding a fraction to the day. Before
        // day 0 that would give the wrong day: -3 + 0.5 is -2.5, which is noon of day -2.
        const TDateTime dt = EncodeDateTime(y, m, d, hours, 0, 0, 0);
        const TcxEraDateTime date = table.ToCalendarDate(dt);
        if (date.Hours != hours) fault("time of day " + std::to_string(day) + ": " + Describe(date));
        if (!table.DayInRangeInEra(date.Era, date.Year, date.Month, date.Day))
            fault("invalid date of day " + std::to_string(day) + ": " + Describe(date));
        const TDateTime back = table.ToDateTime(date);
        // An exact comparison is possible because the callers pass 0 or 12 hours, and the
        // fractions 0 and 0.5 have exact binary forms.
        if (back != dt) fault("day " + std::to_string(day) + " " + Describe(date) + " reads back as " + std::to_string(back));
        // The first day has no predecessor, and previous is still unset then.
        if (day > first && !FollowsDirectly(table, previous, date))
            fault(Describe(previous) + " is followed by " + Describe(date));
        previous = date;
    }
    return faults;
}

// Noon of the given day, built from the date's parts so that it also holds for negative days: day
// -3 gives -3.5.
TDateTime JoinNoon(int day) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    return EncodeDateTime(y, m, d, 12, 0, 0, 0);
}

// For a negative value rounding up drops the time of day: -3.75 lies in day -3 and gives -3. A
// whole number stays as it is.
int FirstDay(TcxCustomCalendarTable& table) { return static_cast<int>(std::ceil(table.EarliestDate())); }
int LastDay(TcxCustomCalendarTable& table) { return static_cast<int>(DateOnly(table.LatestDate())); }

TEST_F(CalendarTables, EveryDayOfEveryTableRoundTrips) {
    // Walks each table from its own first day to its last, at midnight.
    for (int identifier : {CAL_GREGORIAN, CAL_JAPAN, CAL_TAIWAN, CAL_KOREA, CAL_THAI, CAL_HIJRI, CAL_HEBREW}) {
        auto table = Table(identifier);
        EXPECT_EQ(RoundTripFaults(*table, FirstDay(*table), LastDay(*table), 0), 0) << "calendar " << identifier;
    }
    auto gregorian = Table(CAL_GREGORIAN);
    // An empty or shortened range would also give zero faults, so the ends of the Gregorian walk
    // are pinned here.
    EXPECT_EQ(FirstDay(*gregorian), EncodeDate(100, 1, 1));
    EXPECT_EQ(LastDay(*gregorian), EncodeDate(9999, 12, 31));
}

TEST_F(CalendarTables, TimesOfDayRoundTripOnBothSidesOfDayZero) {
    const int from = static_cast<int>(EncodeDate(1850, 1, 1));
    const int to = static_cast<int>(EncodeDate(1950, 12, 31));
    for (int identifier : {CAL_GREGORIAN, CAL_JAPAN, CAL_TAIWAN, CAL_KOREA, CAL_THAI, CAL_HIJRI, CAL_HEBREW}) {
        auto table = Table(identifier);
        // Some tables begin after 1850, the Japanese one in 1868 and the Taiwan one in 1912;
        // earlier days would not convert back to themselves.
        const int first = std::max(from, FirstDay(*table));
        EXPECT_EQ(RoundTripFaults(*table, first, to, 12), 0) << "calendar " << identifier;
        // The date of a day at noon is the date of the day itself.
        for (int day = first; day <= to; day += 97) {
            // A sample of days is enough here, since RoundTripFaults has already visited each one
            // at noon.
            TcxEraDateTime noon = table->ToCalendarDate(JoinNoon(day));
            const TcxEraDateTime midnight = table->ToCalendarDate(day);
            EXPECT_EQ(noon.Year * 10000 + noon.Month * 100 + noon.Day,
                      midnight.Year * 10000 + midnight.Month * 100 + midnight.Day)
                << identifier << " day " << day;
        }
    }
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

TEST_F(CalendarTables, TwoDigitYearsWithoutTheCalendarsMaximum) {
    ThreadLocaleScope locale(kEnglishUS);
    auto table = Table(CAL_GREGORIAN);
    TBinderScript script;
    // Makes the lookup of GetCalendarInfoW fail, so the table must use its own split between the
    // centuries. By the cases below 29 still means 2029 and 30 means 1930. A year of four digits
    // is taken as written.
    script.MakeMissing(L"kernel32.dll", "GetCalendarInfoW");
    struct Case {
        const wchar_t* text;
        int year;
    };
    for (const Case& c : {Case{L"07", 2007}, Case{L"45", 1945}, Case{L"1845", 1845}, Case{L"29", 2029},
                          Case{L"30", 1930}})
        EXPECT_EQ(table->YearFromText(c.text), c.year) << std::string(c.text, c.text + wcslen(c.text));
}

TEST_F(CalendarTables, TwoDigitYearsWithTheCalendarsMaximum) {
    ThreadLocaleScope locale(kEnglishUS);
    DWORD maximum = 0;
    // The maximum is a setting of the system, so it is read and required to be 2049 before the
    // cases rely on it. Two-digit years then fall within 1950 to 2049: 45 is 2045 and 50 is 1950.
    ASSERT_NE(GetCalendarInfoW(kEnglishUS, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0,
                               &maximum),
              0);
    ASSERT_EQ(maximum, 2049u);
    auto table = Table(CAL_GREGORIAN);
    struct Case {
        const wchar_t* text;
        int year;
    };
    for (const Case& c : {Case{L"07", 2007}, Case{L"45", 2045}, Case{L"50", 1950}, Case{L"1845", 1845}})
        EXPECT_EQ(table->YearFromText(c.text), c.year) << std::string(c.text, c.text + wcslen(c.text));
}

TEST_F(CalendarTables, DayMonthAndHebrewNumeralTexts) {
    ThreadLocaleScope locale(kEnglishUS);
    auto gregorian = Table(CAL_GREGORIAN);
    // FormatSettings is global. The month names are replaced by the built-in defaults, so the
    // English texts below match whatever the system's language, and the whole record is put back
    // afterwards.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.LongMonthNames = TFormatSettings{}.LongMonthNames;
    FormatSettings.ShortMonthNames = TFormatSettings{}.ShortMonthNames;
    // A month may be given by its long name, its short name or its number, in upper or lower case.
    // Marchy is refused, so a name followed by more letters does not match.
    EXPECT_EQ(gregorian->MonthFromText(2010, L"march"), 3);
    EXPECT_EQ(gregorian->MonthFromText(2010, L"DEC"), 12);
    EXPECT_EQ(gregorian->MonthFromText(2010, L"7"), 7);
    EXPECT_EQ(gregorian->DayFromText(L"15"), 15);
    EXPECT_THROW(gregorian->DayFromText(L"x"), EConvertError);
    EXPECT_THROW(gregorian->MonthFromText(2010, L"Marchy"), EConvertError);
    FormatSettings = saved;

    auto hebrew = Table(CAL_HEBREW);
    // The values of the letters add up: tet 9 and vav 6 make 15; tav 400, shin 300 and ayin 70
    // make 770. In the last case the Latin letter and the quotation mark add nothing, which leaves
    // alef, 1.
    struct Numeral {
        const wchar_t* text;
        int value;
    };
    // tet vav; tav shin ayin; the final forms of kaf, mem, nun, pe, tsadi.
    for (const Numeral& n : {Numeral{L"\u05D8\u05D5", 15}, Numeral{L"\u05EA\u05E9\u05E2", 770},
                             Numeral{L"\u05DA", 20}, Numeral{L"\u05DD", 40}, Numeral{L"\u05DF", 50},
                             Numeral{L"\u05E3", 80}, Numeral{L"\u05E5", 90}, Numeral{L"a\u05D0\"", 1}})
        EXPECT_EQ(TcxHebrewCalendarTable::HebrewNumeralValue(n.text), n.value);
    EXPECT_EQ(hebrew->DayFromText(L"\u05D8\u05D5"), 15);
    EXPECT_EQ(hebrew->DayFromText(L"12"), 12);
    // The thousands are left out in writing, so 770 is read as 5770.
    EXPECT_EQ(hebrew->YearFromText(L"\u05EA\u05E9\u05E2"), 5770);
    // Month 13 (yod gimel) exists only in a leap year.
    EXPECT_EQ(hebrew->MonthFromText(5771, L"\u05D9\u05D2"), 13);
    EXPECT_THROW(hebrew->MonthFromText(5770, L"\u05D9\u05D2"), EConvertError);
}

TEST_F(CalendarTables, BuiltInDateFormats) {
    const TFormatSettings saved = FormatSettings;
    // Starts from the default settings, so day and month names do not depend on the locale.
    FormatSettings = TFormatSettings{};
    const TDateTime dt = EncodeDate(2010, 3, 7);
    struct Case {
        const wchar_t* format;
        wchar_t separator;
        const wchar_t* text;
    };
    // A separator of 0 keeps the format's own, and another one replaces it. A single d is not
    // padded but a single m is: 7 and 03. Quoted text is written between fields and dropped at the
    // ends of the format, and the era fields g and e write nothing.
    const std::vector<Case> cases = {
        {L"dd-mm-yy", 0, L"07-03-10"},           {L"dd-mm-yy", L'.', L"07.03.10"},
        {L"d mmmm yyyy", 0, L"7 March 2010"},    {L"DD/MM/YYYY", 0, L"07/03/2010"},
        {L"ddd, d. m", 0, L"Sun, 7. 03"},        {L"dddd 'the' d", 0, L"Sunday the 7"},
        {L"'on' yyyy-mm-dd 'x'", 0, L"2010-03-07"}, {L"gg ee yy/m", 0, L"10/03"},
    };
    for (const Case& c : cases) {
        // The old content shows whether the call replaces the text or appends to it.
        std::wstring text = L"old";
        FormatDateBuiltIn(c.format, c.separator, text, dt);
        EXPECT_EQ(text, c.text) << std::string(c.format, c.format + wcslen(c.format));
    }
    std::wstring year;
    // A year below 1000 is padded to four digits.
    FormatDateBuiltIn(L"yyyy", 0, year, EncodeDate(33, 1, 1));
    EXPECT_EQ(year, L"0033");
    FormatSettings = saved;
}

TEST_F(CalendarTables, MonthNamesThroughTheLocale) {
    ThreadLocaleScope locale(kEnglishUS);
    std::wstring text;
    EXPECT_TRUE(DateToLocaleText(text, 0, L"MMMM", EncodeDate(2010, 3, 7)));
    EXPECT_EQ(text, L"March");
    auto gregorian = Table(CAL_GREGORIAN);
    CalendarMonthNameOf(2010, 11, gregorian.get(), text);
    EXPECT_EQ(text, L"November");
    // A month that the calendar does not have must clear the text; November is still in it from
    // the call before.
    CalendarMonthNameOf(2010, 13, gregorian.get(), text);
    EXPECT_EQ(text, L"");
    CalendarMonthName(gregorian.get(), text, EncodeDate(2010, 6, 20));
    EXPECT_EQ(text, L"June");
    // Dates the system cannot format give no text.
    EXPECT_FALSE(DateToLocaleText(text, 0, L"MMMM", EncodeDate(1200, 1, 1)));
    // The text held June before the call, so the failing call must empty it as well as return
    // false.
    EXPECT_EQ(text, L"");
}

}  // namespace calendartablestest
