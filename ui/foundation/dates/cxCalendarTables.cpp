/*
 * Converts between day numbers (TDateTime) and year, month and day in the Gregorian,
 * Japanese-style, Hijri and Hebrew calendars, with date arithmetic, week numbers, text parsing and
 * month names on top. The base class builds on the conversions, month counts and month lengths its
 * calendars supply, so a month or year shift is done on calendar parts and comes back as a day
 * number clamped to the calendar's limits. Calendars with eras name an era by its index in a list
 * ordered by start date. Tables can be shared through a registry living from StartDateUtilsUnit to
 * FinishDateUtilsUnit.
 */
#include "ui/foundation/dates/cxCalendarTables.h"

#include "platform/rtl/sysutils.h"
#include "ui/foundation/dates/cxFormats.h"

#include <array>
#include <cstdint>
#include <string>

namespace cxcalendartables_detail {

// Null before StartDateUtilsUnit and again after FinishDateUtilsUnit. A table constructed while it
// is null stays outside the registry for its whole life.
TdxFastObjectList* g_registry = nullptr;
// Counts constructed tables not yet destroyed, whether or not they joined the registry.
int g_liveTables = 0;

// A day number and a time of day joined as the class library's
// EncodeDateTime joins them: before 1899-12-30 the time is the positive
// fraction of the negative day, so it is subtracted.
TDateTime JoinDayAndTime(TDateTime day, TDateTime time) { return day < 0 ? day - time : day + time; }

TDateTime TimeOfParts(const TcxEraDateTime& date) {
    return EncodeTime(date.Hours, date.Minutes, date.Seconds, date.Milliseconds);
}

// dt moved by whole days, its time of day kept.
TDateTime ShiftDays(TDateTime dt, int days) { return JoinDayAndTime(DateOnly(dt) + days, TimeOfDay(dt)); }

// The narrowing casts lose nothing for decoded times: hours, minutes and seconds stay below 60,
// while milliseconds reach 999 and so need the 16-bit field.
void SetTimeOf(TcxEraDateTime& date, TDateTime dt) {
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    DecodeTime(dt, hours, minutes, seconds, milliseconds);
    date.Hours = static_cast<std::uint8_t>(hours);
    date.Minutes = static_cast<std::uint8_t>(minutes);
    date.Seconds = static_cast<std::uint8_t>(seconds);
    date.Milliseconds = static_cast<std::uint16_t>(milliseconds);
}

// The last moment of a day.
TDateTime EndOfDay(int year, int month, int day) { return EncodeDateTime(year, month, day, 23, 59, 59, 999); }

// Week numbers of the lunar calendars (Hijri and Hebrew).
int LunarWeekNumberOf(TcxCustomCalendarTable& table, const TcxEraDateTime& date, int rule) {
    // Rule 0 means the locale's rule. After that, 1 counts the week holding 1/1 as week 1, 2 takes
    // the first week lying wholly in the year, and 3 the first week with at least four days in it.
    if (rule == 0) rule = LocaleFirstWeekRule();
    TcxEraDateTime first;
    first.Era = 0;
    first.Year = date.Year;
    first.Month = 1;
    first.Day = 1;
    TDateTime start = table.WeekStartOfDateTime(table.ToDateTime(first));
    // start is the first day of the week holding 1/1. If that day still belongs to the year
    // before, the week is not a full one, so under rule 2 week 1 begins seven days later.
    if (rule == 2 && table.CalendarYearOfDateTime(start) < date.Year) start += 7;
    // The fourth day of a week decides which year holds most of it, so rule 3 looks at start + 3
    // rather than at start.
    if (rule == 3 && table.CalendarYearOfDateTime(start + 3) < date.Year) start += 7;
    const long long day = static_cast<long long>(DateOnly(table.ToDateTime(date)));
    // Whole days are divided, so the time of day cannot tip a date into the next week. With week 1
    // starting on day 100, day 114 gives 14 / 7 + 1 = 3.
    const int week = static_cast<int>((day - static_cast<long long>(start)) / 7 + 1);
    // A week shared with the next year can be that year's week 1, and this matters just for dates
    // in the last month. Under rule 1 it is enough that the week's seventh day falls in month 1,
    // under rule 3 its fourth day must. Rule 2 needs no test, because a shared week is never a
    // full week of the new year.
    if (date.Month != table.MonthCountInEra(date.Era, date.Year)) return week;
    const TDateTime weekStart = DateOnly(table.ToDateTime(table.WeekStart(date)));
    if (rule == 1 && table.ToCalendarDate(weekStart + 6).Month == 1) return 1;
    if (rule == 3 && table.ToCalendarDate(weekStart + 3).Month == 1) return 1;
    return week;
}

}  // namespace cxcalendartables_detail

using namespace cxcalendartables_detail;

// ---------------------------------------------------------------------------
// TcxCustomCalendarTable
// ---------------------------------------------------------------------------

TcxCustomCalendarTable::TcxCustomCalendarTable() : TcxCustomCalendarTable(true) {}

// registered_ is set just when the table really went into the list, so the destructor knows
// whether there is an entry to take out. The Japanese-style calendars pass false and are never
// shared through the registry.
TcxCustomCalendarTable::TcxCustomCalendarTable(bool joinsRegistry) {
    ++g_liveTables;
    if (joinsRegistry && g_registry) {
        g_registry->Add(this);
        registered_ = true;
    }
}

TcxCustomCalendarTable::~TcxCustomCalendarTable() {
    // The second test covers tables destroyed while FinishDateUtilsUnit deletes the list, when
    // g_registry is already null.
    if (registered_ && g_registry) g_registry->Extract(this);
    eras_.Clear();
    --g_liveTables;
}

// The release that brings the count to zero destroys the table, so the caller must not touch the
// pointer afterwards.
void TcxCustomCalendarTable::Release() {
    if (--refCount_ == 0) TObject::Free(this);
}

int TcxCustomCalendarTable::LiveCount() { return g_liveTables; }

// The era is looked up for 1 January, so a year in which an era begins still counts as a year of
// the era before it. Where the month and day are known, NormalizeYearEraAt gives the exact era.
void TcxCustomCalendarTable::NormalizeYearEra(int& year, int& era) { NormalizeYearEraAt(year, era, 1, 1); }

// Rewrites a year and era so that they name the era really in force on that month and day. In the
// Japanese table, year 32 of index 3 becomes 1988 + 32 = 2020, which belongs to index 4, and so
// year 2020 - 2018 = 2. Without a matching era the index becomes -1 and the year keeps its value,
// which is what calendars without eras rely on.
void TcxCustomCalendarTable::NormalizeYearEraAt(int& year, int& era, int month, int day) {
    int gregorian = year;
    YearToGregorian(gregorian, era);
    era = EraForDate(gregorian, month, day);
    if (era >= 0) year = gregorian - eras_.Items(era)->YearOffset;
}

void TcxCustomCalendarTable::ClampToLimits(TDateTime& dt) {
    const TDateTime earliest = EarliestDate();
    const TDateTime latest = LatestDate();
    if (dt < earliest) dt = earliest;
    if (dt > latest) dt = latest;
}

// Moves the day number rather than the calendar parts, so month and year borders need no handling
// here. The result is clamped, so a shift past a limit stops at that limit.
TDateTime TcxCustomCalendarTable::PlusDays(const TcxEraDateTime& date, int days) {
    TDateTime result = ShiftDays(ToDateTime(date), days);
    ClampToLimits(result);
    return result;
}

TDateTime TcxCustomCalendarTable::PlusMonthsToDateTime(TDateTime dt, int months) {
    return PlusMonths(ToCalendarDate(dt), months);
}

// Walks year by year instead of dividing by twelve, because a Hebrew year has 12 or 13 months. An
// invalid date gives EarliestDate.
TDateTime TcxCustomCalendarTable::PlusMonths(const TcxEraDateTime& date, int months) {
    TDateTime result = 0;
    if (DateIsInvalid(date, result)) return result;
    TcxEraDateTime moved = date;
    int month = date.Month + months;
    // The direction is fixed once, before the loop. Month 11 plus 3 in a 12-month year is 14,
    // which goes forward and ends as month 2 of the next year.
    const bool forward = month > MonthCountInEra(moved.Era, moved.Year);
    for (;;) {
        const int count = MonthCountInEra(moved.Era, moved.Year);
        if (count <= 0) return EarliestDate();
        if (month <= count && month > 0) break;
        if (forward) {
            month -= count;
            ++moved.Year;
        } else {
            // Going back, the months to add are those of the year being entered, not of the year
            // being left. Month 2 minus 3 is -1, and a 13-month previous year turns that into
            // month 12.
            const int previous = MonthCountInEra(moved.Era, moved.Year - 1);
            if (previous <= 0) return EarliestDate();
            month += previous;
            --moved.Year;
        }
    }
    moved.Month = month;
    // A day the target month lacks becomes its last day, so 31 January plus one month gives 28 or
    // 29 February.
    if (!DayInRangeInEra(moved.Era, moved.Year, moved.Month, moved.Day))
        moved.Day = MonthLengthInEra(moved.Era, moved.Year, moved.Month);
    // The walk kept the old era index, so the year may have run past that era's end. The era is
    // settled here, once month and day are final.
    NormalizeYearEraAt(moved.Year, moved.Era, moved.Month, moved.Day);
    // A year outside the calendar's range ends up here and gives EarliestDate, whichever way the
    // move went.
    if (!DayInRangeInEra(moved.Era, moved.Year, moved.Month, moved.Day)) return EarliestDate();
    result = ToDateTime(moved);
    ClampToLimits(result);
    return result;
}

TDateTime TcxCustomCalendarTable::PlusYearsToDateTime(TDateTime dt, int years) {
    return PlusYears(ToCalendarDate(dt), years);
}

// Keeps month and day where the target year has them, and otherwise takes the last one that
// exists. Month is settled before day, since the day limit depends on the month.
TDateTime TcxCustomCalendarTable::PlusYears(const TcxEraDateTime& date, int years) {
    TDateTime result = 0;
    if (DateIsInvalid(date, result)) return result;
    TcxEraDateTime moved = date;
    moved.Year += years;
    NormalizeYearEra(moved.Year, moved.Era);
    if (!YearInRangeInEra(moved.Era, moved.Year)) return EarliestDate();
    const int months = MonthCountInEra(moved.Era, moved.Year);
    // This takes effect when a date in month 13 of a Hebrew leap year moves to a 12-month year.
    if (moved.Month > months) moved.Month = months;
    const int days = MonthLengthInEra(moved.Era, moved.Year, moved.Month);
    if (moved.Day > days) moved.Day = days;
    // The first normalization assumed 1 January, so the era is looked up again for the real date.
    // One year after June of year 30 in Japanese index 3 is first year 31 of that era, and here
    // becomes year 1 of index 4, which began in May 2019.
    NormalizeYearEraAt(moved.Year, moved.Era, moved.Month, moved.Day);
    result = ToDateTime(moved);
    ClampToLimits(result);
    return result;
}

TDateTime TcxCustomCalendarTable::PlusWeeksToDateTime(TDateTime dt, int weeks) {
    return PlusWeeks(ToCalendarDate(dt), weeks);
}

TDateTime TcxCustomCalendarTable::PlusWeeks(const TcxEraDateTime& date, int weeks) {
    TDateTime result = PlusDays(date, 7 * weeks);
    ClampToLimits(result);
    return result;
}

TcxEraDateTime TcxCustomCalendarTable::ToCalendarDateFromParts(int year, int month, int day) {
    return ToCalendarDateFromPartsAndTime(year, month, day, 0, 0, 0, 0);
}

TcxEraDateTime TcxCustomCalendarTable::ToCalendarDateFromPartsAndTime(int year, int month, int day, int hours,
                                                                      int minutes, int seconds, int milliseconds) {
    return ToCalendarDate(EncodeDateTime(year, month, day, hours, minutes, seconds, milliseconds));
}

int TcxCustomCalendarTable::DayOfYearOfDateTime(TDateTime dt) { return DayOfYear(ToCalendarDate(dt)); }

// Adds the lengths of the months before the date to its day. For day 10 of Hijri month 3 that is
// 30 + 29 + 10 = 69. The Hijri ToDateTime builds on this value.
int TcxCustomCalendarTable::DayOfYear(const TcxEraDateTime& date) {
    int result = date.Day;
    for (int month = 1; month < date.Month; ++month) result += MonthLength(date.Year, month);
    return result;
}

// Like the other forms without an era, this passes -1, which YearToGregorian takes as DefaultEra.
int TcxCustomCalendarTable::MonthLength(int year, int month) { return MonthLengthInEra(-1, year, month); }

int TcxCustomCalendarTable::YearLength(int year) { return YearLengthInEra(-1, year); }

int TcxCustomCalendarTable::EraForYear(int year) { return EraForDate(year, 1, 1); }

// Takes a Gregorian year and returns an index into eras_, not the Era number stored in the entry.
// The result is -1 when there are no eras, the date does not exist, or it lies before the first
// era.
int TcxCustomCalendarTable::EraForDate(int year, int month, int day) {
    if (eras_.Count() == 0) return -1;
    TDateTime dt = 0;
    if (!TryEncodeDate(year, month, day, dt)) return -1;
    int result = -1;
    // The last era already begun wins, so eras_ must stay in ascending order of StartDate. In the
    // Japanese list 2019-04-30 gives index 3 and 2019-05-01 gives index 4.
    for (int i = 0; i < eras_.Count(); ++i)
        if (eras_.Items(i)->StartDate <= dt) result = i;
    return result;
}

TDateTime TcxCustomCalendarTable::WeekStartOfDateTime(TDateTime dt) { return ToDateTime(WeekStart(ToCalendarDate(dt))); }

// Goes back 0 to 6 days to the latest startDay on or before dt, with the time of day kept. For
// start day 3, weekday 5 gives 3 - 5 = -2, and weekday 2 gives 1 - 7 = -6. Unlike WeekStart, the
// result is not clamped to the calendar's limits.
TDateTime TcxCustomCalendarTable::WeekStartFrom(int startDay, TDateTime dt) {
    const int weekDay = WeekDayOfDateTime(dt);
    int shift = startDay - weekDay;
    if (weekDay < startDay) shift -= 7;
    return ShiftDays(dt, shift);
}

// Uses the calendar's own first weekday and goes through PlusDays, so a week reaching back before
// EarliestDate starts at EarliestDate.
TcxEraDateTime TcxCustomCalendarTable::WeekStart(const TcxEraDateTime& date) {
    const int weekDay = WeekDayOf(date);
    const int first = CalendarFirstWeekDay();
    int shift = first - weekDay;
    if (weekDay < first) shift -= 7;
    return ToCalendarDate(PlusDays(date, shift));
}

TcxEraDateTime TcxCustomCalendarTable::WeekStartFromDay(const TcxEraDateTime& date, int startDay) {
    return ToCalendarDate(WeekStartFrom(startDay, ToDateTime(date)));
}

TDateTime TcxCustomCalendarTable::MonthStartOfDateTime(TDateTime dt) { return ToDateTime(MonthStart(ToCalendarDate(dt))); }

// Changes the day alone, so the time of day and the era index stay. The result may lie before that
// era's StartDate, but the Japanese ToDateTime adds just the era's year offset and still reaches
// the right day.
TcxEraDateTime TcxCustomCalendarTable::MonthStart(const TcxEraDateTime& date) {
    TcxEraDateTime result = date;
    result.Day = 1;
    return result;
}

TDateTime TcxCustomCalendarTable::YearStartOfDateTime(TDateTime dt) { return ToDateTime(YearStart(ToCalendarDate(dt))); }

// The era index is kept here too: a Japanese date in June 2019 becomes 1/1 of year 1 in index 4,
// which converts to 2019-01-01 although that era began in May.
TcxEraDateTime TcxCustomCalendarTable::YearStart(const TcxEraDateTime& date) {
    TcxEraDateTime result = date;
    result.Month = 1;
    result.Day = 1;
    return result;
}

TDateTime TcxCustomCalendarTable::MonthEndOfDateTime(TDateTime dt) { return ToDateTime(MonthEnd(ToCalendarDate(dt))); }

TcxEraDateTime TcxCustomCalendarTable::MonthEnd(const TcxEraDateTime& date) {
    TcxEraDateTime result = date;
    result.Day = MonthLengthInEra(date.Era, date.Year, date.Month);
    return result;
}

TDateTime TcxCustomCalendarTable::YearEndOfDateTime(TDateTime dt) { return ToDateTime(YearEnd(ToCalendarDate(dt))); }

// The last month is found first, since it may be month 12 or 13, and its length then gives the
// day. The time of day is that of the date passed in, not the end of the day.
TcxEraDateTime TcxCustomCalendarTable::YearEnd(const TcxEraDateTime& date) {
    TcxEraDateTime result = date;
    result.Month = MonthCountInEra(date.Era, date.Year);
    result.Day = MonthLengthInEra(date.Era, date.Year, result.Month);
    return result;
}

int TcxCustomCalendarTable::MonthCount(int year) { return MonthCountInEra(-1, year); }

int TcxCustomCalendarTable::CalendarYearOfDateTime(TDateTime dt) { return ToCalendarDate(dt).Year; }

int TcxCustomCalendarTable::CalendarYearOfDate(const TcxEraDate& date) { return date.Year; }

int TcxCustomCalendarTable::CalendarYear(const TcxEraDateTime& date) { return date.Year; }

int TcxCustomCalendarTable::WeekDayOfDateTime(TDateTime dt) { return SundayBasedWeekDay(dt); }

int TcxCustomCalendarTable::WeekDayOf(const TcxEraDateTime& date) { return WeekDayOfDateTime(ToDateTime(date)); }

int TcxCustomCalendarTable::WeekNumberOfDateTime(TDateTime dt, int startDay, int firstWeekRule) {
    return WeekNumberOf(ToCalendarDate(dt), startDay, firstWeekRule);
}

bool TcxCustomCalendarTable::LeapDayTest(int year, int month, int day) { return LeapDayTestInEra(-1, year, month, day); }

bool TcxCustomCalendarTable::LeapMonthTest(int year, int month) { return LeapMonthTestInEra(-1, year, month); }

bool TcxCustomCalendarTable::LeapYearTest(int year) { return LeapYearTestInEra(-1, year); }

bool TcxCustomCalendarTable::YearInRange(int year) { return YearInRangeInEra(-1, year); }

// Checks the year against the calendar's whole range, not the era's own years. Year 32 of an era
// that ended in its year 31 therefore passes, which lets PlusMonths carry such a year until it is
// normalized.
bool TcxCustomCalendarTable::YearInRangeInEra(int /*era*/, int year) {
    return EarliestYear() <= year && year <= LatestYear();
}

bool TcxCustomCalendarTable::MonthInRange(int year, int month) { return MonthInRangeInEra(-1, year, month); }

// The unsigned comparison turns a negative month into a huge value and rejects it, so zero is the
// one low value that needs its own test. The year is tested first.
bool TcxCustomCalendarTable::MonthInRangeInEra(int era, int year, int month) {
    return YearInRangeInEra(era, year) && month != 0 &&
           static_cast<unsigned>(month) <= static_cast<unsigned>(MonthCountInEra(era, year));
}

bool TcxCustomCalendarTable::DayInRange(int year, int month, int day) { return DayInRangeInEra(-1, year, month, day); }

// The month must pass before its length is asked for. A length of 0 rejects any day.
bool TcxCustomCalendarTable::DayInRangeInEra(int era, int year, int month, int day) {
    return MonthInRangeInEra(era, year, month) && day != 0 &&
           static_cast<unsigned>(day) <= static_cast<unsigned>(MonthLengthInEra(era, year, month));
}

bool TcxCustomCalendarTable::DateTimeInRange(TDateTime dt) {
    const TcxEraDateTime date = ToCalendarDate(dt);
    return DayInRange(date.Year, date.Month, date.Day);
}

TDateTime TcxCustomCalendarTable::ToDateTimeFromDate(const TcxEraDate& date) {
    TcxEraDateTime full;
    full.Era = date.Era;
    full.Year = date.Year;
    full.Month = date.Month;
    full.Day = date.Day;
    return ToDateTime(full);
}

TDateTime TcxCustomCalendarTable::ToDateTimeFromParts(int year, int month, int day) {
    return ToDateTimeFromPartsAndTime(year, month, day, 0, 0, 0, 0);
}

TDateTime TcxCustomCalendarTable::ToDateTimeFromPartsAndTime(int year, int month, int day, int hours, int minutes,
                                                             int seconds, int milliseconds) {
    TcxEraDateTime date;
    date.Year = year;
    date.Month = month;
    date.Day = day;
    date.Hours = static_cast<std::uint8_t>(hours);
    date.Minutes = static_cast<std::uint8_t>(minutes);
    date.Seconds = static_cast<std::uint8_t>(seconds);
    date.Milliseconds = static_cast<std::uint16_t>(milliseconds);
    return ToDateTime(date);
}

int TcxCustomCalendarTable::DayFromText(const std::wstring& text) { return StrToInt(text); }

// Names are tried before numbers, in long and short form and without regard to case. A number is
// returned as it stands, with no check that it is a month.
int TcxCustomCalendarTable::MonthFromText(int /*year*/, const std::wstring& text) {
    for (int month = 1; month <= 12; ++month)
        if (AnsiSameText(LongMonthName(month), text) || AnsiSameText(ShortMonthName(month), text)) return month;
    return StrToInt(text);
}

int TcxCustomCalendarTable::YearFromText(const std::wstring& text) {
    const int year = StrToInt(text);
    // The number of characters typed decides, not the value: "05" is given a century, while "005"
    // is taken as year 5.
    if (text.size() > 2) return year;
    // The calendar's two-digit-year maximum; 2029 when it gives none.
    DWORD maximum = 0;
    // With CAL_RETURN_NUMBER the answer comes back in maximum, so no text buffer is passed. Asking
    // by CalendarIdentifier gives each calendar a window in its own years.
    if (CallGetCalendarInfo(GetThreadLocale(), static_cast<CALID>(CalendarIdentifier()),
                            CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0, maximum) == 0)
        maximum = 2029;
    // Puts the year in the hundred years that end at maximum. With 2029, 25 becomes 2025, while 30
    // would be 2030, past the maximum, and becomes 1930.
    int result = year + static_cast<int>(maximum / 100) * 100;
    if (static_cast<int>(maximum % 100) < year) result -= 100;
    return result;
}

// Converts year in place. An index outside the era list leaves it unchanged. In the Thai table the
// offset is -543, so year 2563 becomes 2020.
void TcxCustomCalendarTable::YearToGregorian(int& year, int era) {
    if (era == -1)
        year += DefaultEra()->YearOffset;
    else if (era >= 0 && era < eras_.Count())
        year += eras_.Items(era)->YearOffset;
}

// Returns true for a date the calendar does not have and then puts EarliestDate in dt, ready for
// the caller to return. For a valid date dt is left untouched.
bool TcxCustomCalendarTable::DateIsInvalid(const TcxEraDateTime& date, TDateTime& dt) {
    if (DayInRangeInEra(date.Era, date.Year, date.Month, date.Day)) return false;
    dt = EarliestDate();
    return true;
}

// ---------------------------------------------------------------------------
// Gregorian
// ---------------------------------------------------------------------------

TcxGregorianCalendarTable::TcxGregorianCalendarTable() : TcxGregorianCalendarTable(true) {}

// The default era has a year offset of 0, so era -1 leaves a Gregorian year as it is.
TcxGregorianCalendarTable::TcxGregorianCalendarTable(bool joinsRegistry)
    : TcxCustomCalendarTable(joinsRegistry), defaultEra_(-1, 9999, 1, 0, NullDate) {}

TDateTime TcxGregorianCalendarTable::LatestDate() { return 2958465.99999; }

TDateTime TcxGregorianCalendarTable::EarliestDate() { return -657434.0; }

TcxEraDateTime TcxGregorianCalendarTable::ToCalendarDate(TDateTime dt) {
    TcxEraDateTime result;
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    DecodeDateTime(dt, result.Year, result.Month, result.Day, hours, minutes, seconds, milliseconds);
    result.Hours = static_cast<std::uint8_t>(hours);
    result.Minutes = static_cast<std::uint8_t>(minutes);
    result.Seconds = static_cast<std::uint8_t>(seconds);
    result.Milliseconds = static_cast<std::uint16_t>(milliseconds);
    return result;
}

int TcxGregorianCalendarTable::MonthLengthInEra(int era, int year, int month) {
    if (month == 2) return LeapYearTestInEra(era, year) ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

int TcxGregorianCalendarTable::YearLengthInEra(int era, int year) { return LeapYearTestInEra(era, year) ? 366 : 365; }

// Counts the weeks that end within the year, a partial first week included. offset is the number
// of days from the week's first day to 1 January, 0 to 6, so the result is (offset + year length)
// / 7 rounded down. It reaches 53 when the sum is at least 371: 6 + 365 in a common year, 5 + 366
// in a leap year.
int TcxGregorianCalendarTable::WholeWeeksInYear(int year) {
    TcxEraDateTime first;
    first.Year = year;
    first.Month = 1;
    first.Day = 1;
    int offset = (WeekDayOf(first) - CalendarFirstWeekDay()) % 7;
    if (offset < 0) offset += 7;
    return (LeapYearTest(year) && offset >= 5) || offset >= 6 ? 53 : 52;
}

int TcxGregorianCalendarTable::WeekNumberOf(const TcxEraDateTime& date, int /*startDay*/, int firstWeekRule) {
    return GregorianWeekOfYear(ToDateTime(date), firstWeekRule);
}

bool TcxGregorianCalendarTable::LeapDayTestInEra(int era, int year, int month, int day) {
    return LeapMonthTestInEra(era, year, month) && day == 29;
}

bool TcxGregorianCalendarTable::LeapMonthTestInEra(int era, int year, int month) {
    return LeapYearTestInEra(era, year) && month == 2;
}

// The year is converted first because the leap rule holds for Gregorian years. Year 2 of Japanese
// index 4 is tested as 2020 and is a leap year. The Japanese-style calendars inherit this, and
// with it the right length for February.
bool TcxGregorianCalendarTable::LeapYearTestInEra(int era, int year) {
    YearToGregorian(year, era);
    return IsGregorianLeapYear(year);
}

TDateTime TcxGregorianCalendarTable::ToDateTime(const TcxEraDateTime& date) {
    return EncodeDateTime(date.Year, date.Month, date.Day, date.Hours, date.Minutes, date.Seconds, date.Milliseconds);
}

// ---------------------------------------------------------------------------
// The Japanese family
// ---------------------------------------------------------------------------

TcxJapaneseCalendarTable::TcxJapaneseCalendarTable() : TcxGregorianCalendarTable(false) {
    // Eras must be added in order of StartDate, because EraForDate takes the last match and
    // DefaultEra the last entry. The offset is the Gregorian year of the era's year 1, less one.
    // The last year follows from it: 2019 - 1988 = 31, and for the open-ended era 9999 - 2018 =
    // 7981.
    Eras().Add(new TcxEra(1, 45, 1, 1867, EncodeDate(1868, 9, 8)));
    Eras().Add(new TcxEra(2, 15, 1, 1911, EncodeDate(1912, 7, 30)));
    Eras().Add(new TcxEra(3, 64, 1, 1925, EncodeDate(1926, 12, 25)));
    Eras().Add(new TcxEra(4, 31, 1, 1988, EncodeDate(1989, 1, 8)));
    Eras().Add(new TcxEra(5, 7981, 1, 2018, EncodeDate(2019, 5, 1)));
}

// The era is copied into a new object because the derived constructors pass a temporary, which is
// gone once construction ends.
TcxJapaneseCalendarTable::TcxJapaneseCalendarTable(const TcxEra& era) : TcxGregorianCalendarTable(false) {
    Eras().Add(new TcxEra(era.Era, era.LastYear, era.FirstYear, era.YearOffset, era.StartDate));
}

// Needs at least one era, which both constructors add.
TcxEra* TcxJapaneseCalendarTable::DefaultEra() { return Eras().Items(Eras().Count() - 1); }

TDateTime TcxJapaneseCalendarTable::LatestDate() { return EndOfDay(9999, 12, 31); }

TDateTime TcxJapaneseCalendarTable::EarliestDate() { return Eras().Items(0)->StartDate; }

int TcxJapaneseCalendarTable::LatestYear() { return DefaultEra()->LastYear; }

int TcxJapaneseCalendarTable::EarliestYear() { return Eras().Items(0)->FirstYear; }

// The era is looked up while the year is still Gregorian, and the offset is taken off afterwards.
// 2019-04-30 becomes year 31 of index 3, and the next day year 1 of index 4. A date before the
// first era gets index -1 and is counted by the default era's offset.
TcxEraDateTime TcxJapaneseCalendarTable::ToCalendarDate(TDateTime dt) {
    TcxEraDateTime result = TcxGregorianCalendarTable::ToCalendarDate(dt);
    result.Era = EraForDate(result.Year, result.Month, result.Day);
    result.Year -= (result.Era >= 0 ? Eras().Items(result.Era) : DefaultEra())->YearOffset;
    return result;
}

// The range is checked on the era's year, before it becomes Gregorian, since EarliestYear and
// LatestYear are in era years.
TDateTime TcxJapaneseCalendarTable::ToDateTime(const TcxEraDateTime& date) {
    TDateTime result = 0;
    if (DateIsInvalid(date, result)) return result;
    int year = date.Year;
    YearToGregorian(year, date.Era);
    return EncodeDateTime(year, date.Month, date.Day, date.Hours, date.Minutes, date.Seconds, date.Milliseconds);
}

TcxTaiwanCalendarTable::TcxTaiwanCalendarTable()
    : TcxJapaneseCalendarTable(TcxEra(1, 8088, 1, 1911, EncodeDate(1912, 1, 1))) {}

// The negative offset puts this calendar ahead of the Gregorian one: 2020 is year 4353. The range
// 2334 to 12332 is Gregorian 1 to 9999.
TcxKoreanCalendarTable::TcxKoreanCalendarTable()
    : TcxJapaneseCalendarTable(TcxEra(0, 12332, 2334, -2333, EncodeDate(1, 1, 1))) {}

TcxThaiCalendarTable::TcxThaiCalendarTable()
    : TcxJapaneseCalendarTable(TcxEra(0, 10542, 544, -543, EncodeDate(1, 1, 1))) {}

// ---------------------------------------------------------------------------
// Hijri
// ---------------------------------------------------------------------------

namespace cxcalendartables_detail {

// Days from 0001-01-01 (day 1) to the day before 1/1/1 of the Hijri calendar.
constexpr int kHijriEpochDays = 227013;

// Eleven years in each cycle of 30 are leap years. Remainder 0, the cycle's last year, is a common
// year.
bool IsHijriLeapYear(int year) {
    switch (static_cast<unsigned>(year) % 30u) {
    case 2: case 5: case 7: case 10: case 13: case 15: case 18: case 21: case 24: case 26: case 29: return true;
    default: return false;
    }
}

// Leap years among the first count years of a 30-year cycle.
int HijriLeapYearsInCycle(int count) {
    int result = 0;
    for (int year = 1; year <= count; ++year)
        if (IsHijriLeapYear(year)) ++result;
    return result;
}

}  // namespace cxcalendartables_detail

TcxHijriCalendarTable::TcxHijriCalendarTable() : defaultEra_(-1, 9999, 1, 0, NullDate) {}

TDateTime TcxHijriCalendarTable::LatestDate() { return EndOfDay(9999, 12, 31); }

// Adding the epoch days to 0001-01-01 lands exactly on 1/1/1, the same day that ToDateTime gives
// for it.
TDateTime TcxHijriCalendarTable::EarliestDate() { return EncodeDate(1, 1, 1) + kHijriEpochDays; }

TcxEraDateTime TcxHijriCalendarTable::ToCalendarDate(TDateTime dt) {
    TcxEraDateTime result;
    SetTimeOf(result, dt);
    // Days counted from 0001-01-01 as day 1, then from the Hijri epoch.
    int n = static_cast<int>(DateOnly(dt) - EncodeDate(1, 1, 1)) + 1 - kHijriEpochDays;
    // A cycle of 30 years has 30 * 354 + 11 = 10631 days, so this estimates the year from the
    // average length. It can come out one too high on the last day of a year, which is put right
    // further down.
    int year = static_cast<int>((30LL * n) / 10631) + 1;
    // Takes off the days before that year: 354 for each year, 11 leap days for each full cycle,
    // and the leap years of the cycle begun. What remains is the day within the year, from 1.
    n -= (year - 1) * 354 + ((year - 1) / 30) * 11 + HijriLeapYearsInCycle((year - 1) % 30);
    int month = 1;
    while (MonthLength(year, month) < n) {
        n -= MonthLength(year, month);
        if (++month > MonthCount(year)) {
            month = 1;
            ++year;
        }
    }
    // For n = 709, the last day of year 2, the estimate is year 3 and 709 - (708 + 1) leaves 0.
    // Stepping back gives month 12 of year 2, whose 30 days make it day 30.
    if (n <= 0) {
        // The day before 1/1 of year: the last day of the year before.
        --year;
        month = MonthCount(year);
        n += MonthLength(year, month);
    }
    result.Year = year;
    result.Month = month;
    result.Day = n;
    return result;
}

// Odd months have 30 days and even months 29, 354 in all. A leap year gives month 12 its thirtieth
// day.
int TcxHijriCalendarTable::MonthLengthInEra(int era, int year, int month) {
    if (LeapMonthTestInEra(era, year, month)) return 30;
    return month % 2 == 0 ? 29 : 30;
}

int TcxHijriCalendarTable::YearLengthInEra(int era, int year) { return LeapYearTestInEra(era, year) ? 355 : 354; }

// startDay is not used. Weeks begin on the calendar's own first weekday, through WeekStart.
int TcxHijriCalendarTable::WeekNumberOf(const TcxEraDateTime& date, int /*startDay*/, int firstWeekRule) {
    return LunarWeekNumberOf(*this, date, firstWeekRule);
}

bool TcxHijriCalendarTable::LeapDayTestInEra(int era, int year, int month, int day) {
    return LeapMonthTestInEra(era, year, month) && day == 30;
}

bool TcxHijriCalendarTable::LeapMonthTestInEra(int era, int year, int month) {
    return LeapYearTestInEra(era, year) && month == 12;
}

bool TcxHijriCalendarTable::LeapYearTestInEra(int /*era*/, int year) { return IsHijriLeapYear(year); }

// The inverse of ToCalendarDate, from the same three sums. For 1/1 of year 3 they are 2 * 354
// days, no full cycle and one leap day, so the date is day 710 of the calendar, right after day
// 709 that ends year 2.
TDateTime TcxHijriCalendarTable::ToDateTime(const TcxEraDateTime& date) {
    const int years = date.Year - 1;
    const TDateTime day = kHijriEpochDays + years * 354.0 + (years / 30) * 11.0 + HijriLeapYearsInCycle(years % 30) +
                          DayOfYear(date) + EncodeDate(1, 1, 1) - 1;
    return JoinDayAndTime(day, TimeOfParts(date));
}

int TcxHijriCalendarTable::MonthFromText(int year, const std::wstring& text) {
    std::wstring name;
    for (int month = 1; month <= 12; ++month) {
        CalendarMonthNameOf(year, month, this, name);
        // An empty name must be skipped, since CalendarMonthNameOf clears the text for a month out
        // of range and empty input would otherwise match it.
        if (!name.empty() && AnsiSameText(name, text)) return month;
    }
    return TcxCustomCalendarTable::MonthFromText(year, text);
}

// ---------------------------------------------------------------------------
// Hebrew
// ---------------------------------------------------------------------------

namespace cxcalendartables_detail {

// The Hebrew year running on 1 January is the Gregorian year plus 3760, so 1 January 2020 lies in
// 5780. The next Hebrew year begins in the autumn.
constexpr int kHebrewYearOffset = 3760;

// Month lengths by year kind (1..6), months 1..13 from Tishri.
constexpr int kHebrewMonthLengths[6][13] = {
    {30, 29, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},  {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {30, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},  {30, 29, 29, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
    {30, 29, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29}, {30, 30, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
};

// The Hebrew (month, day) of 1 January from its day code.
void HebrewDateOfDayCode(int code, int& month, int& day) {
    // Month 4 is the usual case and the code is then the day itself. As that month has 29 days,
    // the codes 0 and 30 to 33 are free to name days in months 3 and 5.
    switch (code) {
    case 0: month = 5; day = 1; break;
    case 31: month = 5; day = 2; break;
    case 32: month = 5; day = 3; break;
    case 33: month = 3; day = 29; break;
    case 30: month = 3; day = 30; break;
    default: month = 4; day = code; break;
    }
}

// Days from (month0, day0) forward to (month, day) within a year of kind.
int HebrewDaysBetween(int kind, int month0, int day0, int month, int day) {
    if (month0 == month) return day - day0;
    // A target in an earlier month is measured the other way round and negated, so dates before 1
    // January give a negative count. The swapped call has its months in order and does not swap
    // again.
    if (month0 > month) return -HebrewDaysBetween(kind, month, day, month0, day0);
    const int* lengths = kHebrewMonthLengths[kind - 1];
    // The rest of the first month, the whole months between, and the day in the last one. In a
    // year of kind 1, from day 15 of month 4 to day 10 of month 6 is 14 + 30 + 10 = 54.
    int days = lengths[month0 - 1] - day0;
    for (int m = month0 + 1; m < month; ++m) days += lengths[m - 1];
    return days + day;
}

// Letter values of the Hebrew numerals, alef (U+05D0) to tav (U+05EA); the
// final forms count as their letter.
constexpr int kHebrewLetterValues[27] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 20,  20,  30,  40,
                                         40, 50, 50, 60, 70, 80, 80, 90, 90, 100, 200, 300, 400};

}  // namespace cxcalendartables_detail

TcxHebrewCalendarTable::TcxHebrewCalendarTable() : defaultEra_(-1, 9999, 1, 0, NullDate) {}

// Returns 1 to 3 for a 12-month year, 4 to 6 for a 13-month year, and 0 for a year outside the
// table. The kind less one selects a row of kHebrewMonthLengths, so 0 must be ruled out before
// that.
int TcxHebrewCalendarTable::HebrewYearKind(int year) {
    const int index = year - kHebrewYearOffset - HebrewTableFirstYear;
    if (index < 0 || index >= HebrewTableYears) return 0;
    return HebrewYearTable[index][1];
}

// Adds up letter values in whatever order they come and skips other characters, such as quote
// marks. Text without Hebrew letters gives 0, which callers take as not being a numeral.
int TcxHebrewCalendarTable::HebrewNumeralValue(const std::wstring& text) {
    int value = 0;
    for (const wchar_t c : text)
        if (c >= 0x05D0 && c <= 0x05EA) value += kHebrewLetterValues[c - 0x05D0];
    return value;
}

TDateTime TcxHebrewCalendarTable::LatestDate() { return EndOfDay(2239, 9, 29); }

TDateTime TcxHebrewCalendarTable::EarliestDate() { return EncodeDate(1583, 1, 1); }

TcxEraDateTime TcxHebrewCalendarTable::ToCalendarDate(TDateTime dt) {
    // A date beyond the limits is converted as the nearest limit, which keeps the year look-ups
    // below within the supported span.
    ClampToLimits(dt);
    TcxEraDateTime result;
    SetTimeOf(result, dt);
    const TDateTime day = DateOnly(dt);
    int gregorianYear = 0, gregorianMonth = 0, gregorianDay = 0;
    DecodeDate(dt, gregorianYear, gregorianMonth, gregorianDay);
    int year = gregorianYear + kHebrewYearOffset;
    int month = 1;
    // The day of the month counted from 1, should dt lie in this month. Zero or less means an
    // earlier month, and more than the month's length a later one.
    int i = static_cast<int>(day - ToDateTimeFromParts(year, month, 1)) + 1;
    // From 1 Tishri of the year that holds 1 January onwards: a year and a
    // half of months at most.
    for (int steps = 0; (i <= 0 || i > MonthLength(year, month)) && steps < 26; ++steps) {
        if (i <= 0) {
            if (--month < 1) {
                --year;
                month = MonthCount(year);
            }
        } else if (++month > MonthCount(year)) {
            ++year;
            month = 1;
        }
        i = static_cast<int>(day - ToDateTimeFromParts(year, month, 1)) + 1;
    }
    result.Year = year;
    result.Month = month;
    result.Day = i;
    return result;
}

int TcxHebrewCalendarTable::MonthLengthInEra(int era, int year, int month) {
    // Keeps years of kind 0 and month 13 of a 12-month year away from the length table.
    if (!MonthInRangeInEra(era, year, month)) return 0;
    return kHebrewMonthLengths[HebrewYearKind(year) - 1][month - 1];
}

int TcxHebrewCalendarTable::YearLengthInEra(int /*era*/, int year) {
    // These are the row sums of kHebrewMonthLengths, so the two tables must change together.
    static constexpr int kLengths[6] = {353, 354, 355, 383, 384, 385};
    const int kind = HebrewYearKind(year);
    return kind == 0 ? 0 : kLengths[kind - 1];
}

int TcxHebrewCalendarTable::WholeWeeksInYear(int year) { return YearLength(year) / 7; }

// A year outside the table counts as 12 months, not 0, so PlusMonths keeps walking and rejects
// such a year at its final range check.
int TcxHebrewCalendarTable::MonthCountInEra(int era, int year) { return LeapYearTestInEra(era, year) ? 13 : 12; }

int TcxHebrewCalendarTable::WeekNumberOf(const TcxEraDateTime& date, int /*startDay*/, int firstWeekRule) {
    return LunarWeekNumberOf(*this, date, firstWeekRule);
}

bool TcxHebrewCalendarTable::LeapDayTestInEra(int era, int year, int month, int day) {
    // Each day of the leap month counts as a leap day, not just one as in the other calendars.
    return DayInRangeInEra(era, year, month, day) && LeapMonthTestInEra(era, year, month);
}

bool TcxHebrewCalendarTable::LeapMonthTestInEra(int era, int year, int month) {
    return MonthInRangeInEra(era, year, month) && LeapYearTestInEra(era, year) && month == 7;
}

bool TcxHebrewCalendarTable::LeapYearTestInEra(int /*era*/, int year) { return HebrewYearKind(year) >= 4; }

TDateTime TcxHebrewCalendarTable::ToDateTime(const TcxEraDateTime& date) {
    TDateTime result = 0;
    // Must come before the table is read, as the year is used as an index with no further check.
    if (DateIsInvalid(date, result)) return result;
    const int gregorianYear = date.Year - kHebrewYearOffset;
    int month0 = 0, day0 = 0;
    HebrewDateOfDayCode(HebrewYearTable[gregorianYear - HebrewTableFirstYear][0], month0, day0);
    // Measures from 1 January, whose Hebrew date the table supplies and which lies in the same
    // Hebrew year. 1 January 2020 is day 4 of month 4 of 5780, so day 15 of month 7 is 25 + 30 +
    // 29 + 15 = 99 days later, 9 April 2020.
    const int days = HebrewDaysBetween(HebrewYearKind(date.Year), month0, day0, date.Month, date.Day);
    return JoinDayAndTime(EncodeDate(gregorianYear, 1, 1) + days, TimeOfParts(date));
}

int TcxHebrewCalendarTable::DayFromText(const std::wstring& text) {
    const int value = HebrewNumeralValue(text);
    return value != 0 ? value : TcxCustomCalendarTable::DayFromText(text);
}

int TcxHebrewCalendarTable::MonthFromText(int year, const std::wstring& text) {
    const int value = HebrewNumeralValue(text);
    // Text without Hebrew letters has the value 0, which is out of range, and goes on to the
    // names. Month 13 is accepted just in a leap year, which is why the year is needed.
    if (MonthInRange(year, value)) return value;
    std::wstring name;
    for (int month = 1; month <= 13; ++month) {
        CalendarMonthNameOf(year, month, this, name);
        if (!name.empty() && AnsiSameText(name, text)) return month;
    }
    return TcxCustomCalendarTable::MonthFromText(year, text);
}

int TcxHebrewCalendarTable::YearFromText(const std::wstring& text) {
    const int value = HebrewNumeralValue(text);
    // Hebrew numerals are commonly written without the thousands, so letters worth 400 + 300 + 80
    // = 780 mean 5780.
    return value != 0 ? value + 5000 : TcxCustomCalendarTable::YearFromText(text);
}

// ---------------------------------------------------------------------------
// Registry and look-ups
// ---------------------------------------------------------------------------

TClass CalendarClassForId(int identifier) {
    switch (identifier) {
    case CAL_GREGORIAN_US: return TcxGregorianUSEnglishCalendarTable::StaticClass();
    case CAL_JAPAN: return TcxJapaneseCalendarTable::StaticClass();
    case CAL_TAIWAN: return TcxTaiwanCalendarTable::StaticClass();
    case CAL_KOREA: return TcxKoreanCalendarTable::StaticClass();
    case CAL_HIJRI: return TcxHijriCalendarTable::StaticClass();
    case CAL_THAI: return TcxThaiCalendarTable::StaticClass();
    case CAL_HEBREW: return TcxHebrewCalendarTable::StaticClass();
    case CAL_GREGORIAN_ME_FRENCH: return TcxGregorianMiddleEastFrenchCalendarTable::StaticClass();
    case CAL_GREGORIAN_ARABIC: return TcxGregorianArabicCalendarTable::StaticClass();
    case CAL_GREGORIAN_XLIT_ENGLISH: return TcxGregorianTransliteratedEnglishCalendarTable::StaticClass();
    case CAL_GREGORIAN_XLIT_FRENCH: return TcxGregorianTransliteratedFrenchCalendarTable::StaticClass();
    // CAL_GREGORIAN and unknown identifiers both end here, so a class is found for any number.
    default: return TcxGregorianCalendarTable::StaticClass();
    }
}

TcxCustomCalendarTable* CalendarTableForId(int identifier) {
    if (g_registry) {
        for (int i = 0; i < g_registry->Count(); ++i) {
            auto* table = static_cast<TcxCustomCalendarTable*>(g_registry->GetItem(i));
            if (table->CalendarIdentifier() == identifier) {
                // The registered table is shared with its other users, so the caller gets a
                // reference of its own.
                table->AddRef();
                return table;
            }
        }
    }
    // A new table enters the registry through its constructor if its class joins, and later calls
    // then find it. The Japanese-style classes do not join, so they get a new table on each call.
    return static_cast<TcxCustomCalendarTable*>(CalendarClassForId(identifier)->Create());
}

TcxCustomCalendarTable* LocaleCalendarTable() { return CalendarTableForId(LocaleCalendarType()); }

bool IsGregorianCalendar(TcxCustomCalendarTable* table) {
    TcxCalendarTableHolder localeTable;
    if (!table) {
        // The holder keeps the locale's table alive until the function returns.
        localeTable.reset(LocaleCalendarTable());
        table = localeTable.get();
    }
    const int identifier = table->CalendarIdentifier();
    // The Windows identifiers from CAL_GREGORIAN_ME_FRENCH to CAL_GREGORIAN_XLIT_FRENCH are
    // consecutive and all Gregorian, so a range test covers them.
    return identifier == CAL_GREGORIAN || identifier == CAL_GREGORIAN_US ||
           (identifier >= CAL_GREGORIAN_ME_FRENCH && identifier <= CAL_GREGORIAN_XLIT_FRENCH);
}

TdxFastObjectList* CalendarRegistry() { return g_registry; }

// Has to run before tables are created if they are to be shared. A second call keeps the existing
// list.
void StartDateUtilsUnit() {
    if (!g_registry) g_registry = new TdxFastObjectList(true);
}

void FinishDateUtilsUnit() {
    // The registry is cleared before the tables go, so that their
    // destructors do not take themselves out of a list being freed.
    TdxFastObjectList* registry = g_registry;
    g_registry = nullptr;
    delete registry;
}

// ---------------------------------------------------------------------------
// Month names and date texts
// ---------------------------------------------------------------------------

bool DateToLocaleText(std::wstring& text, DWORD flags, const std::wstring& format, TDateTime dt) {
    text.clear();
    // The null table asks about the locale's calendar. If that is Gregorian and built-in formats
    // are on, the system is not asked and flags has no effect.
    if (IsGregorianCalendar(nullptr) && FormatControllerUsesBuiltInFormats()) {
        FormatDateBuiltIn(format.empty() ? LongDateFormatText() : format, 0, text, dt);
        return true;
    }
    SYSTEMTIME systemTime{};
    try {
        // A date the system structure cannot hold raises EConvertError, which is reported as false
        // with text left empty.
        DateTimeToSystemTime(dt, systemTime);
    } catch (const EConvertError&) {
        return false;
    }
    wchar_t buffer[256];
    const int count = GetDateFormatW(GetThreadLocale(), flags, &systemTime, format.empty() ? nullptr : format.c_str(),
                                     buffer, 256);
    if (count <= 0) return false;
    // The count returned by GetDateFormatW includes the terminating null, hence the minus one. A
    // text too long for the buffer gives 0 and has already returned false.
    text.assign(buffer, static_cast<std::size_t>(count - 1));
    return true;
}

namespace cxcalendartables_detail {

bool IsDateLetter(wchar_t c) {
    // Setting this bit folds upper-case ASCII letters to lower case, so D and d are treated alike.
    const wchar_t lower = c | 0x20;
    return lower == L'd' || lower == L'm' || lower == L'y';
}

std::wstring TwoDigits(int value) {
    std::wstring text = std::to_wstring(value);
    return text.size() < 2 ? L"0" + text : text;
}

}  // namespace cxcalendartables_detail

void FormatDateBuiltIn(const std::wstring& format, wchar_t separator, std::wstring& text, TDateTime dt) {
    text.clear();
    int year = 0, month = 0, day = 0;
    DecodeDate(dt, year, month, day);
    const int weekDay = DayOfWeek(dt);
    std::wstring year4 = std::to_wstring(year);
    // Exactly four digits are kept, so that dropping the first two always leaves a two-digit year:
    // 2024 gives 24, and year 5 becomes 0005 and then 05.
    if (year4.size() > 4) year4 = year4.substr(year4.size() - 4);
    while (year4.size() < 4) year4.insert(0, 1, L'0');

    std::wstring pending;
    // Literal text waits in pending and is written just before the next date part, so nothing
    // comes before the first part or after the last. A nonzero separator replaces it: dd/MM/yyyy
    // gives 05/03/2024 with 0, and 05-03-2024 with a hyphen.
    const auto append = [&](const std::wstring& part) {
        if (!text.empty()) text += separator != 0 ? std::wstring(1, separator) : pending;
        pending.clear();
        text += part;
    };
    const std::size_t size = format.size();
    std::size_t i = 0;
    while (i < size && !IsDateLetter(format[i])) ++i;
    while (i < size) {
        const wchar_t c = format[i];
        const wchar_t lower = c | 0x20;
        if (c == L'\'' || c == L'"') {
            // Quoted text is taken without its quotes, and date letters inside it are not read as
            // such. A missing closing quote makes the rest of the format literal.
            const std::size_t close = format.find(c, i + 1);
            const std::size_t end = close == std::wstring::npos ? size : close;
            pending.append(format, i + 1, end - i - 1);
            i = close == std::wstring::npos ? size : close + 1;
            continue;
        }
        // The era is not written. Its letter is passed over together with everything up to the
        // next date letter, so no stray separator is left behind.
        if (lower == L'e') {
            ++i;
            while (i < size && !IsDateLetter(format[i])) ++i;
            continue;
        }
        if (lower != L'd' && lower != L'm' && lower != L'y') {
            pending += c;
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i + run < size && (format[i + run] | 0x20) == lower) ++run;
        i += run;
        if (lower == L'd') {
            if (run == 3)
                append(ShortDayName(weekDay));
            else if (run == 4)
                append(LongDayName(weekDay));
            else if (run == 2)
                append(TwoDigits(day));
            else
                append(std::to_wstring(day));
        } else if (lower == L'm') {
            // Four letters give the month's name and any other number of them two digits, so M, MM
            // and MMM look the same.
            append(run == 4 ? LongMonthName(month) : TwoDigits(month));
        } else {
            append(run == 4 ? year4 : year4.substr(2));
        }
    }
}

void CalendarMonthName(TcxCustomCalendarTable* table, std::wstring& text, TDateTime dt) {
    TcxEraDateTime date = table->ToCalendarDate(dt);
    date.Day = 1;
    // The system is asked for the name unless the table is Gregorian and built-in formats are on.
    // If it returns no text, the long month name from the class library is used instead.
    if (!(IsGregorianCalendar(table) && FormatControllerUsesBuiltInFormats()) &&
        DateToLocaleText(text, 0, L"MMMM", table->ToDateTime(date)))
        return;
    text = LongMonthName(date.Month);
}

void CalendarMonthNameOf(int year, int month, TcxCustomCalendarTable* table, std::wstring& text) {
    if (IsGregorianCalendar(table) && FormatControllerUsesBuiltInFormats()) {
        text = LongMonthName(month);
        return;
    }
    // Gives an empty name for a month the year does not have, such as month 13 of a 12-month
    // Hebrew year. The MonthFromText methods count on this when they try months in turn.
    if (!table->MonthInRange(year, month)) {
        text.clear();
        return;
    }
    CalendarMonthName(table, text, table->ToDateTimeFromDate(TcxEraDate{0, year, month, 1}));
}
