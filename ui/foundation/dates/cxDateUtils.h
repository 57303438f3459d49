// Date utilities of the control library: the era objects of the calendar
// tables (cxCalendarTables.h), the Gregorian date functions of the date
// editors and calendar pop-ups (month stepping, month lengths, day clamping,
// date and time parts, weekday positions, week numbers), the locale's week
// settings and calendar type, and the run-time binding of the locale
// calendar information call.
//
// Dates are the class library's TDateTime values (platform/rtl/dateutils.h):
// days since 1899-12-30 with the time as a positive fraction of the day,
// also before 1899-12-30 (-1.25 is day -1 at 06:00). NullDate (-700000)
// stands for no date at all. Weekdays are numbered 0 = Sunday .. 6 =
// Saturday unless a function says otherwise. The locale routines read the
// calling thread's locale. Window thread only.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include <windows.h>

// The start of week one of a year that cannot be encoded (GregorianWeekOfYear).
inline constexpr TDateTime NoWeekStartDate = -699999.0;

// ---------------------------------------------------------------------------
// Eras
// ---------------------------------------------------------------------------

// An era of a calendar: its number, its years (first to last, in the era's
// own numbering), the Gregorian date it begins on and the year offset (era
// year + offset = Gregorian year).
class TcxEra : public TPersistent {
    AE_CLASS(TcxEra, TPersistent)
public:
    TcxEra() = default;
    TcxEra(int era, int lastYear, int firstYear, int yearOffset, TDateTime startDate);

    // From another TcxEra the five values; any other source goes to the
    // inherited Assign.
    void Assign(TPersistent* source) override;

    int Era = 0;
    int LastYear = 0;
    int FirstYear = 0;
    TDateTime StartDate = 0;
    int YearOffset = 0;
};

// The eras of a calendar in the order of their start dates; owns them.
class TcxEras : public TdxFastObjectList {
    AE_CLASS(TcxEras, TdxFastObjectList)
public:
    TcxEras() : TdxFastObjectList(true) {}
    TcxEra* Items(int index) const { return static_cast<TcxEra*>(GetItem(index)); }
};

// ---------------------------------------------------------------------------
// Gregorian date functions
// ---------------------------------------------------------------------------

// Moves (year, month) by n months; answers n div 12 (truncated toward zero).
int ShiftMonthYear(int& year, int& month, int n);
void NextMonth(int& year, int& month);
void PrevMonth(int& year, int& month);
// Divisible by 4 and not by 100, or divisible by 400 (negative years too).
bool IsGregorianLeapYear(int year);
// Days of month 1..12 of year (the class library's MonthDays); 0 for a month
// outside 1..12.
int DaysInMonth(int year, int month);
// day kept inside month: 1 for day <= 0, the month's last day past its end.
int ClampDay(int year, int month, int day);
// The time of day of dt in whole milliseconds; 0 for NullDate.
TDateTime TimeOfDay(TDateTime dt);
// The whole-day part of dt (-1.25 gives -1); NullDate stays NullDate.
TDateTime DateOnly(TDateTime dt);
// One part of dt's date. Raises EConvertError for a date the class library
// cannot decode.
inline constexpr int DatePartYear = 0;
inline constexpr int DatePartMonth = 1;
inline constexpr int DatePartDay = 2;
int DatePart(int kind, TDateTime dt);
// The locale's first day of the week (LOCALE_IFIRSTDAYOFWEEK): 0 = Sunday.
int FirstWeekDay();
// The locale's first-week rule (LOCALE_IFIRSTWEEKOFYEAR) + 1: 1 = the week
// of 1 January, 2 = the first full week, 3 = the first week with at least
// four days.
int LocaleFirstWeekRule();
// 0 = Sunday .. 6 = Saturday.
int SundayBasedWeekDay(TDateTime dt);
// The position 0..6 of dt in a week that starts on startDay.
int WeekDayIndexFrom(int startDay, TDateTime dt);
// WeekDayIndexFrom(FirstWeekDay(), dt).
int WeekDayIndex(TDateTime dt);
// day + n mod 7, minus 7 when the sum reaches 7 (0..6 for non-negative n).
int AddToWeekDay(int day, int n);
// A 0-based weekday to the 1-based index of the day-name accessors.
int DayIndexToDayNumber(int index);
// The first day of dt's week (weeks start on FirstWeekDay()).
TDateTime WeekStartDate(TDateTime dt);
// The week number of dt by the first-week rule (1..3 as LocaleFirstWeekRule
// answers; 0 reads the locale's). Week one of a year that cannot be
// encoded starts at NoWeekStartDate.
int GregorianWeekOfYear(TDateTime dt, int rule);

// ---------------------------------------------------------------------------
// Locale calendar information
// ---------------------------------------------------------------------------

// The CAL_* identifier of the thread locale's calendar
// (LOCALE_ICALENDARTYPE); a test gives it through the system-facts seam.
int LocaleCalendarType();
// kernel32's GetCalendarInfoW, bound through the run-time binder on every
// call: its answer, or 0 with value unchanged when the entry is missing.
int CallGetCalendarInfo(LCID locale, CALID calendar, CALTYPE calType, LPWSTR data, int dataSize, DWORD& value);
