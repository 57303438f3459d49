// Date texts of the unit cxDateUtils: the display text of a date editor, the
// one-letter weekday names, and the reading of typed dates: the locale's
// order, month names, dates of the locale's other calendars, and smart input
// (keywords such as "today" or "eom" with an optional day offset). They read
// the format controller (FormatControllerInstance: its local settings, its
// parsed formats, its Gregorian and built-in-formats flags) and the calendar
// tables. Window thread only.
#pragma once

#include "ui/foundation/dates/cxFormatController.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"

#include <string>

class TcxCustomCalendarTable;
struct TcxEraDateTime;

// The failure of the system's text-to-date or date-to-text conversion
// (VarDateFromStr, VarBstrFromDate).
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------
// Date order
// ---------------------------------------------------------------------------

// 0: month, day, year; 1: day, month, year; 2: year, month, day.
enum TcxDateOrder { doMDY = 0, doDMY = 1, doYMD = 2 };

// The first of the letters D, E or Y, M in format (any case) decides; none
// gives doMDY.
TcxDateOrder DateOrderOfFormat(const std::wstring& format);
// The first year, day or month item of info decides; none gives doMDY.
TcxDateOrder DateOrderOfInfo(TcxDateTimeFormatInfo* info);
// The format (for Format: 0 separator, 1 day, 2 month, 3 year, 4 the rest)
// that writes a date in order.
const wchar_t* DateReorderPattern(TcxDateOrder order);

// ---------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------

// format with its two-digit year widened to four ("yy" becomes "yyyy"); a
// format with three or more "y" in a row, or without "yy", is unchanged.
std::wstring WidenTwoDigitYear(const std::wstring& format);

// The display text of a date editor; empty for the null date. useBuiltIn:
// the class library's FormatDateTime with ShortDateFormat (and LongTimeFormat
// when dt has a time); otherwise GetDateFormat with the controller's local
// short date format (and GetTimeFormat when dt has a time), or the system's
// variant conversion when that fails. fourDigitYear widens a two-digit year
// of the format first.
void DateTimeToEditText(bool fourDigitYear, bool useBuiltIn, std::wstring& text, TDateTime dt);

// The one-letter name of day 0..6 (0 = Sunday): the locale's abbreviated (on
// Windows Vista and later its shortest) day name cut to its first character,
// or to its last one where charset shows day names so (NeedsLastCharDayInitial).
void OneLetterDayName(int day, int charset, std::wstring& text);

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

// The date of a typed text, or NullDate. A Gregorian locale reads smart
// input first, then the text in the locale's order (useBuiltIn: with the
// class library's StrToDateTime, otherwise the system's conversion); the
// result must be a date of the years 1 to 9999. Other locales read the text
// in their calendar (CalendarTextToDate). Every error gives NullDate.
TDateTime EditTextToDateTime(const std::wstring& text, bool useBuiltIn);

// With a format: the text re-ordered from that format into the locale's
// order and read by the system's conversion, whose error (EVariantError)
// passes on. Without: EditTextToDateTime with the controller's built-in
// flag. Whether dt is a date (not NullDate).
bool TextToDateWithFormat(const std::wstring& text, TDateTime& dt, const std::wstring& format);

// The date of keyword for today's date (now for "now") in weeks starting
// on firstWeekDay (0 = Sunday): today, yesterday, tomorrow, the next such
// weekday (today included), that day of the current week, the first or last
// day of the month, the moment itself.
TDateTime SmartKeywordDate(int keyword, TDateTime today, int firstWeekDay);
// A keyword at the start of text (the longest that matches, any case) with
// an optional "+n" or "-n" of days after it, read for the class library's
// Date (Now for "now") and the locale's first day of the week. False when
// no keyword matches (dt unchanged) or when what follows it is not an
// offset (dt is then the keyword's date).
bool SmartTextToDate(const std::wstring& text, TDateTime& dt);

// The date of a text in the locale's calendar. Japanese, Taiwanese, Korean,
// Hijri, Thai and Hebrew locales read it with their calendar table
// (ParseCalendarDate); every other locale reads it as a Gregorian date,
// whatever the controller's Gregorian flag says. Errors pass on.
TDateTime CalendarTextToDate(const std::wstring& text);
// Reads the date fields of text in the order of settings' short date
// format, the year, month and day through table (nullptr: the locale's),
// and a time after them with the class library's StrToTime. The year
// counts in the era that settings' eras name before the first digit when
// the format starts with "g" (the first era whose name holds that text), in
// the first of settings' eras when the format has an "e", else in the era
// the table finds for year 1.
void ParseCalendarDate(const std::wstring& text, const TFormatSettings& settings, TcxCustomCalendarTable* table,
                       TcxEraDateTime& date);

// Prepares a typed text for the conversion: the literal texts of the date
// and time formats (not the separators or marks) blanked, a date read in
// dateInfo's order re-written in the locale's order, runs of blanks
// collapsed and, with useLocal, the local date separator made a blank.
// dateInfo and timeInfo nullptr: the controller's formats.
void NormalizeDateText(std::wstring& text, bool useLocal, TcxDateTimeFormatInfo* dateInfo,
                       TcxDateTimeFormatInfo* timeInfo);
