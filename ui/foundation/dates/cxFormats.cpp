/*
 * Each accessor reads the global FormatSettings at the moment of the call and keeps no copy, so a
 * reload of the settings shows in the next call. Only the day and month names pass through a range
 * check first.
 */
#include "ui/foundation/dates/cxFormats.h"

#include "platform/rtl/sysutils.h"

#include <array>
#include <cstddef>

namespace {

// Entry index (1-based) of a name array, or an empty text outside it.
template <std::size_t N>
std::wstring NameAt(const std::array<std::wstring, N>& names, int index) {
    // N is deduced from the array passed in, so each name table brings its own upper bound. The
    // test must precede the subtraction below, where index 0 would wrap to a huge unsigned
    // position.
    if (index < 1 || index > static_cast<int>(N)) return {};
    return names[static_cast<std::size_t>(index - 1)];
}

}  // namespace

int CurrencyDecimalCount() { return FormatSettings.CurrencyDecimals; }
int CurrencyPositionFormat() { return FormatSettings.CurrencyFormat; }
// Texts are returned by value, so one already fetched keeps its old content when the settings
// change.
std::wstring CurrencySymbolText() { return FormatSettings.CurrencyString; }
wchar_t DateSeparatorChar() { return FormatSettings.DateSeparator; }
wchar_t DecimalSeparatorChar() { return FormatSettings.DecimalSeparator; }
wchar_t ListSeparatorChar() { return FormatSettings.ListSeparator; }
std::wstring LongDateFormatText() { return FormatSettings.LongDateFormat; }
// Day 1 reads element 0, Sunday; day 0 gives an empty text.
std::wstring LongDayName(int day) { return NameAt(FormatSettings.LongDayNames, day); }
std::wstring LongMonthName(int month) { return NameAt(FormatSettings.LongMonthNames, month); }
std::wstring LongTimeFormatText() { return FormatSettings.LongTimeFormat; }
int NegativeCurrencyFormat() { return FormatSettings.NegCurrFormat; }
std::wstring ShortDateFormatText() { return FormatSettings.ShortDateFormat; }
std::wstring ShortDayName(int day) { return NameAt(FormatSettings.ShortDayNames, day); }
std::wstring ShortMonthName(int month) { return NameAt(FormatSettings.ShortMonthNames, month); }
std::wstring ShortTimeFormatText() { return FormatSettings.ShortTimeFormat; }
std::wstring TimeAMText() { return FormatSettings.TimeAMString; }
std::wstring TimePMText() { return FormatSettings.TimePMString; }
wchar_t TimeSeparatorChar() { return FormatSettings.TimeSeparator; }
