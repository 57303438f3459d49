// Dates and times of the class library.
//
// A TDateTime is a double: the whole part counts days since 1899-12-30, the
// fraction is the time of day. Before 1899-12-30 the whole part is negative
// and the time is still a positive fraction of a day, so -1.25 is 1899-12-29
// 06:00. Values decode between 0001-01-01 and 9999-12-31; NullDate (-700000)
// lies before that range and stands for "no date".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/sysutils.h"

struct _SYSTEMTIME;

using TDateTime = double;

inline constexpr TDateTime NullDate = -700000.0;
inline constexpr TDateTime MinDateTime = -657434.0;             // 0100-01-01
inline constexpr TDateTime MaxDateTime = 2958465.99999999;      // 9999-12-31 23:59:59.999
inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = 24 * 60;
inline constexpr int SecsPerDay = MinsPerDay * 60;
inline constexpr int MSecsPerDay = SecsPerDay * 1000;
// Days from 0001-01-01 to 1899-12-30, the day TDateTime counts from.
inline constexpr int DateDelta = 693594;

// A day number and a millisecond of the day: Date counts days with
// 0001-01-01 as 1, Time is 0..86399999.
struct TTimeStamp {
    int Time = 0;
    int Date = 0;
};

// Rounds the time of day to whole milliseconds; a time that rounds to
// midnight moves to the next day.
TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);

// ---------------------------------------------------------------------------
// Calendar
// ---------------------------------------------------------------------------

bool IsLeapYear(int year);
// Days of month 1..12 of year; 0 for a month outside 1..12.
int DaysInAMonth(int year, int month);
// Days per month: MonthDays[IsLeapYear(y)][month - 1].
inline constexpr int MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                         {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Encoders: year 1..9999, a real day of the month, hour 0..23, minute and
// second 0..59, millisecond 0..999. The raising forms throw EConvertError
// "Invalid argument to date encode" / "Invalid argument to time encode".
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
// Date and time together; before 1899-12-30 the time is subtracted, so that
// it stays the positive fraction of the (negative) day.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);

// Decoders. A value outside 0001-01-01 .. 9999-12-31 (NullDate among them)
// raises EConvertError "Invalid argument to date decode".
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// The local clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Conversions to and from the system's date record (SYSTEMTIME).
void DateTimeToSystemTime(TDateTime value, _SYSTEMTIME& systemTime);
TDateTime SystemTimeToDateTime(const _SYSTEMTIME& systemTime);

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

// The text of value in format. Letters are matched without regard to case:
//   c       ShortDateFormat, then " " and LongTimeFormat unless the time is 0
//   d dd    day; ddd dddd short/long day name; ddddd ShortDateFormat;
//           dddddd LongDateFormat
//   m mm    month (minutes right after an h token); mmm mmmm short/long name
//   yy yyyy two- or four-digit year
//   h hh    hour (12-hour clock when an am/pm token appears); n nn minute;
//   s ss    second; z zzz millisecond; t tt ShortTimeFormat/LongTimeFormat
//   am/pm a/p   the mark in the case written; ampm TimeAMString/TimePMString
//   /  the date separator; :  the time separator
//   'x' "x"    literal text
// Every other character is copied. An empty format means "c".
std::wstring FormatDateTime(std::wstring_view format, TDateTime value);
std::wstring FormatDateTime(std::wstring_view format, TDateTime value, const TFormatSettings& settings);
inline std::wstring DateTimeToString(std::wstring_view format, TDateTime value) {
    return FormatDateTime(format, value);
}
std::wstring DateToStr(TDateTime value);  // ShortDateFormat
std::wstring TimeToStr(TDateTime value);  // LongTimeFormat
std::wstring DateTimeToStr(TDateTime value);  // "c"
std::wstring DateToStr(TDateTime value, const TFormatSettings& settings);
std::wstring TimeToStr(TDateTime value, const TFormatSettings& settings);
std::wstring DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Reading dates and times.
//
// A date is two or three numbers separated by the date separator, in the
// order of ShortDateFormat (day-month-year, month-day-year or
// year-month-day); with two numbers the year is the current one. A year of
// one or two digits is placed in the century window of
// TwoDigitYearCenturyWindow.
//
// A time is an hour, optionally followed by minutes, seconds (each after
// the time separator) and a fraction of a second after the decimal
// separator; an AM/PM mark (the settings' strings or "AM"/"PM", any case)
// may stand before or after it.
//
// Blanks may surround the parts. The raising forms throw EConvertError
// "'<text>' is not a valid date" / "... time" / "... date and time".
bool TryStrToDate(std::wstring_view text, TDateTime& value, const TFormatSettings& settings = FormatSettings);
bool TryStrToTime(std::wstring_view text, TDateTime& value, const TFormatSettings& settings = FormatSettings);
// A date, optionally followed by a time; or a time alone.
bool TryStrToDateTime(std::wstring_view text, TDateTime& value, const TFormatSettings& settings = FormatSettings);
TDateTime StrToDate(std::wstring_view text, const TFormatSettings& settings = FormatSettings);
TDateTime StrToTime(std::wstring_view text, const TFormatSettings& settings = FormatSettings);
TDateTime StrToDateTime(std::wstring_view text, const TFormatSettings& settings = FormatSettings);

inline constexpr const wchar_t* SDateEncodeError = L"Invalid argument to date encode";
inline constexpr const wchar_t* STimeEncodeError = L"Invalid argument to time encode";
inline constexpr const wchar_t* SDateDecodeError = L"Invalid argument to date decode";
inline constexpr const wchar_t* SInvalidDate = L"'%s' is not a valid date";
inline constexpr const wchar_t* SInvalidTime = L"'%s' is not a valid time";
inline constexpr const wchar_t* SInvalidDateTime = L"'%s' is not a valid date and time";
