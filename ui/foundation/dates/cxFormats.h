// The control library's view of the locale's formats.
//
// The format value accessors read the class library's current format
// globals (FormatSettings, filled from the user's locale at start and again
// by GetFormatSettings()); the date editors and the date text routines go
// through them rather than through FormatSettings directly, so that every
// reader of a format value sees the same thing. The day and month name
// accessors answer an empty text for an index outside their range.
#pragma once

#include "ui/foundation/dates/cxFormatController.h"

#include <string>

// Whether dates and times are formatted with the class library's own format
// globals instead of the locale's calls: the format controller's flag
// (cxFormatController.h), which nothing turns on.
bool FormatControllerUsesBuiltInFormats();

// ---------------------------------------------------------------------------
// Format value accessors
// ---------------------------------------------------------------------------

int CurrencyDecimalCount();       // CurrencyDecimals
int CurrencyPositionFormat();     // CurrencyFormat, 0..3
std::wstring CurrencySymbolText(); // CurrencyString
wchar_t DateSeparatorChar();      // DateSeparator
wchar_t DecimalSeparatorChar();   // DecimalSeparator
wchar_t ListSeparatorChar();      // ListSeparator
std::wstring LongDateFormatText(); // LongDateFormat
// Day 1..7, 1 = Sunday.
std::wstring LongDayName(int day);
// Month 1..12.
std::wstring LongMonthName(int month);
std::wstring LongTimeFormatText(); // LongTimeFormat
int NegativeCurrencyFormat();      // NegCurrFormat, 0..15
std::wstring ShortDateFormatText(); // ShortDateFormat
// Day 1..7, 1 = Sunday.
std::wstring ShortDayName(int day);
// Month 1..12.
std::wstring ShortMonthName(int month);
std::wstring ShortTimeFormatText(); // ShortTimeFormat
std::wstring TimeAMText();          // TimeAMString
std::wstring TimePMText();          // TimePMString
wchar_t TimeSeparatorChar();        // TimeSeparator
