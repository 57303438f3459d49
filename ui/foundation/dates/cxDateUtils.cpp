/*
 * Computes Gregorian dates and week numbers and asks the thread's locale for its week settings and
 * calendar. The functions keep no state and build on each other: a week number goes from
 * GregorianWeekOfYear through FirstWeekStart and WeekStartDate to the weekday position, which
 * rests on the locale's first day of the week. Locale answers are read again on every call, so a
 * change of the thread's locale shows at once.
 */
#include "ui/foundation/dates/cxDateUtils.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "ui/foundation/core/dxCore_os.h"

#include <optional>
#include <string>

// ---------------------------------------------------------------------------
// Eras
// ---------------------------------------------------------------------------

TcxEra::TcxEra(int era, int lastYear, int firstYear, int yearOffset, TDateTime startDate)
    : Era(era), LastYear(lastYear), FirstYear(firstYear), StartDate(startDate), YearOffset(yearOffset) {}

void TcxEra::Assign(TPersistent* source) {
    if (auto* era = dynamic_cast<TcxEra*>(source)) {
        Era = era->Era;
        LastYear = era->LastYear;
        FirstYear = era->FirstYear;
        StartDate = era->StartDate;
        YearOffset = era->YearOffset;
        return;
    }
    TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------
// Gregorian date functions
// ---------------------------------------------------------------------------

int ShiftMonthYear(int& year, int& month, int n) {
    year += n / 12;
    // The remainder lies between -11 and 11, so one step of 12 brings a month of 1 to 12 back into
    // range. January 2024 moved by -13: the year becomes 2023, m is 0, and the result is December
    // 2022.
    int m = month + n % 12;
    if (m <= 0) {
        --year;
        m += 12;
    } else if (m > 12) {
        ++year;
        m -= 12;
    }
    month = m;
    return n / 12;
}

void NextMonth(int& year, int& month) { ShiftMonthYear(year, month, 1); }

void PrevMonth(int& year, int& month) { ShiftMonthYear(year, month, -1); }

bool IsGregorianLeapYear(int year) { return IsLeapYear(year); }

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return MonthDays[IsGregorianLeapYear(year) ? 1 : 0][month - 1];
}

int ClampDay(int year, int month, int day) {
    if (day <= 0) return 1;
    // Needs a month of 1 to 12: for any other the length is 0, and a positive day comes back as 0.
    const int last = DaysInMonth(year, month);
    return day > last ? last : day;
}

TDateTime TimeOfDay(TDateTime dt) {
    if (dt == NullDate) return 0;
    return static_cast<TDateTime>(DateTimeToTimeStamp(dt).Time) / MSecsPerDay;
}

TDateTime DateOnly(TDateTime dt) {
    if (dt == NullDate) return NullDate;
    return DateTimeToTimeStamp(dt).Date - DateDelta;
}

int DatePart(int kind, TDateTime dt) {
    int year = 0, month = 0, day = 0;
    DecodeDate(dt, year, month, day);
    switch (kind) {
    case DatePartYear: return year;
    case DatePartMonth: return month;
    default: return day;
    }
}

namespace cxdateutils_detail {

// The first character of a locale number item as a digit, or the item's
// default when the locale answers something else.
int LocaleDigit(LCTYPE item, int defaultValue, int maxValue) {
    const std::wstring text = GetLocaleInfoString(GetThreadLocale(), item, L"");
    if (text.empty() || text[0] < L'0' || text[0] > L'0' + maxValue) return defaultValue;
    return text[0] - L'0';
}

}  // namespace cxdateutils_detail

int FirstWeekDay() {
    // The locale counts from Monday (0) to Sunday (6).
    static constexpr int kSundayBased[7] = {1, 2, 3, 4, 5, 6, 0};
    return kSundayBased[cxdateutils_detail::LocaleDigit(LOCALE_IFIRSTDAYOFWEEK, 0, 6)];
}

int LocaleFirstWeekRule() { return cxdateutils_detail::LocaleDigit(LOCALE_IFIRSTWEEKOFYEAR, 0, 2) + 1; }

int SundayBasedWeekDay(TDateTime dt) { return DayOfWeek(dt) - 1; }

int WeekDayIndexFrom(int startDay, TDateTime dt) {
    // Sunday (0) in a week that starts on Monday (1) gives -1, which becomes 6, the last position.
    const int index = SundayBasedWeekDay(dt) - startDay;
    return index < 0 ? index + 7 : index;
}

int WeekDayIndex(TDateTime dt) { return WeekDayIndexFrom(FirstWeekDay(), dt); }

int AddToWeekDay(int day, int n) {
    const int sum = day + n % 7;
    return sum >= 7 ? sum - 7 : sum;
}

int DayIndexToDayNumber(int index) { return index + 1; }

TDateTime WeekStartDate(TDateTime dt) { return DateOnly(dt) - WeekDayIndex(dt); }

namespace cxdateutils_detail {

TDateTime FirstWeekStart(int year, int rule) {
    TDateTime firstDay = 0;
    if (!TryEncodeDate(year, 1, 1, firstDay)) return NoWeekStartDate;
    // Week one is the week that holds a fixed January day: the 7th for the first full week, the
    // 4th for at least four days, otherwise the 1st. With Monday weeks, 2021 starts on 4 January
    // by rules 2 and 3 and on 28 December 2020 by rule 1.
    switch (rule) {
    case 2: return WeekStartDate(firstDay + 6);
    case 3: return WeekStartDate(firstDay + 3);
    default: return WeekStartDate(firstDay);
    }
}

}  // namespace cxdateutils_detail

int GregorianWeekOfYear(TDateTime dt, int rule) {
    using cxdateutils_detail::FirstWeekStart;
    if (rule == 0) rule = LocaleFirstWeekRule();
    int year = 0, month = 0, day = 0;
    DecodeDate(dt, year, month, day);
    if (month == 12) {
        const TDateTime next = FirstWeekStart(year + 1, rule);
        // The year 9999 has no encodable successor; without the test against NoWeekStartDate its
        // December dates would pass the comparison and give week 1.
        if (next != NoWeekStartDate && dt >= next) return 1;
    }
    TDateTime start = FirstWeekStart(year, rule);
    // Days before week one belong to the last week of the year before. 1 January 2021, rule 3,
    // Monday weeks: week one of 2021 starts on the 4th, so the count runs from 30 December 2019,
    // 368 days, and 368 / 7 + 1 is week 53.
    if (month == 1 && dt < start) start = FirstWeekStart(year - 1, rule);
    const long long days = static_cast<long long>(dt) - static_cast<long long>(start);
    return static_cast<int>(days / 7 + 1);
}

// ---------------------------------------------------------------------------
// Locale calendar information
// ---------------------------------------------------------------------------

int LocaleCalendarType() {
    if (std::optional<int> type = TSystemFactsScope::LocaleCalendarType()) return *type;
    DWORD value = 0;
    // With LOCALE_RETURN_NUMBER the system writes a DWORD into the text buffer, whose size still
    // counts in WCHARs, hence 2.
    if (!GetLocaleInfoW(GetThreadLocale(), LOCALE_ICALENDARTYPE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<LPWSTR>(&value), sizeof(value) / sizeof(WCHAR)))
        return CAL_GREGORIAN;
    return static_cast<int>(value);
}

int CallGetCalendarInfo(LCID locale, CALID calendar, CALTYPE calType, LPWSTR data, int dataSize, DWORD& value) {
    using GetCalendarInfoFunc = int(WINAPI*)(LCID, CALID, CALTYPE, LPWSTR, int, LPDWORD);
    const TRuntimeLibrary kernel(L"kernel32.dll");
    const auto getCalendarInfo = kernel.Bind<GetCalendarInfoFunc>("GetCalendarInfoW");
    if (!getCalendarInfo) return 0;
    return getCalendarInfo(locale, calendar, calType, data, dataSize, &value);
}
