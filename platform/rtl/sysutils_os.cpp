// The parts of the run-time basics that ask the system: error texts, the
// locale's format settings and code-page conversions.
#include <windows.h>

#include "platform/rtl/sysutils.h"

// After the C++ headers: its character-class macros clash with theirs.
#include <mbctype.h>

// ---------------------------------------------------------------------------
// Operating-system errors
// ---------------------------------------------------------------------------

std::wstring SysErrorMessage(std::uint32_t errorCode) {
    wchar_t* buffer = nullptr;
    DWORD len = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (len != 0 && buffer != nullptr) {
        text.assign(buffer, len);
        // The system ends its texts with a full stop and a line break; the
        // callers put the text into sentences of their own.
        while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.pop_back();
    }
    if (buffer != nullptr) LocalFree(buffer);
    return text;
}

void RaiseLastOSError() { RaiseLastOSError(GetLastError()); }

void RaiseLastOSError(std::uint32_t errorCode) {
    if (errorCode == 0) throw EOSError(SUnkOSError, 0);
    throw EOSError(Format(SOSError, {errorCode, SysErrorMessage(errorCode)}), errorCode);
}

bool Win32Check(bool ok) {
    if (!ok) RaiseLastOSError();
    return ok;
}

// ---------------------------------------------------------------------------
// Code pages
// ---------------------------------------------------------------------------

std::string AnsiEncode(std::wstring_view text, std::uint32_t codePage) {
    if (text.empty()) return {};
    UINT cp = codePage == 0 ? CP_ACP : codePage;
    int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring AnsiDecode(std::string_view bytes, std::uint32_t codePage) {
    if (bytes.empty()) return {};
    UINT cp = codePage == 0 ? CP_ACP : codePage;
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

bool IsAnsiLeadByte(unsigned char ch) { return _ismbblead(ch) != 0; }

// ---------------------------------------------------------------------------
// Locale format settings
// ---------------------------------------------------------------------------

namespace {

// The locale's value of one item, or the fallback when it has none.
std::wstring LocaleText(LCID locale, LCTYPE item, const std::wstring& fallback) {
    wchar_t buf[256];
    int n = GetLocaleInfoW(locale, item, buf, 256);
    if (n <= 1) return fallback;
    return std::wstring(buf, static_cast<std::size_t>(n - 1));
}

wchar_t LocaleChar(LCID locale, LCTYPE item, wchar_t fallback) {
    std::wstring text = LocaleText(locale, item, std::wstring());
    return text.empty() ? fallback : text[0];
}

int LocaleInt(LCID locale, LCTYPE item, int fallback) {
    return StrToIntDef(LocaleText(locale, item, std::wstring()), fallback);
}

// The texts a calendar enumeration hands out. The enumeration's callback
// takes no context, so it fills the list of the running thread's current
// enumeration.
thread_local std::vector<std::wstring>* enumeratedTexts = nullptr;

BOOL CALLBACK CollectCalendarText(LPWSTR text, CALID) {
    enumeratedTexts->emplace_back(text);
    return TRUE;
}

std::vector<std::wstring> CalendarTexts(LCID locale, CALID calendar, CALTYPE item) {
    std::vector<std::wstring> texts;
    std::vector<std::wstring>* outer = enumeratedTexts;
    enumeratedTexts = &texts;
    EnumCalendarInfoExW(CollectCalendarText, locale, calendar, item);
    enumeratedTexts = outer;
    return texts;
}

bool CountsYearsInEras(int calendar) {
    return calendar == CAL_JAPAN || calendar == CAL_TAIWAN || calendar == CAL_KOREA || calendar == CAL_THAI;
}

// The locale's year offset of an era as the Gregorian year a year of the era
// is shifted by. The Japanese and Taiwan calendars give the Gregorian year in
// which the era's first year falls; the Korean and Thai calendars give the
// distance between the two counts (with either sign, depending on the
// system), and their years are the larger.
int EraOffsetOfLocaleValue(int calendar, int value) {
    switch (calendar) {
    case CAL_JAPAN:
    case CAL_TAIWAN:
        return value - 1;
    case CAL_KOREA:
    case CAL_THAI:
        return value < 0 ? value : -value;
    default:
        return 0;
    }
}

}  // namespace

std::vector<TEraInfo> GetLocaleEras(std::uint32_t localeId, int calendar) {
    const LCID locale = localeId == 0 ? GetThreadLocale() : localeId;
    const CALID id = static_cast<CALID>(calendar);
    const std::vector<std::wstring> names = CalendarTexts(locale, id, CAL_SERASTRING);
    const std::vector<std::wstring> offsets = CalendarTexts(locale, id, CAL_IYEAROFFSETRANGE);
    std::vector<TEraInfo> eras;
    for (std::size_t i = 0; i < names.size() && eras.size() < 7; ++i) {
        const int value = i < offsets.size() ? StrToIntDef(Trim(offsets[i]), 0) : 0;
        eras.push_back({names[i], EraOffsetOfLocaleValue(calendar, value)});
    }
    return eras;
}

TFormatSettings GetLocaleFormatSettings(std::uint32_t localeId) {
    LCID locale = localeId == 0 ? GetThreadLocale() : localeId;
    TFormatSettings fs;
    fs.CurrencyString = LocaleText(locale, LOCALE_SCURRENCY, fs.CurrencyString);
    fs.CurrencyFormat = static_cast<std::uint8_t>(LocaleInt(locale, LOCALE_ICURRENCY, 0));
    fs.NegCurrFormat = static_cast<std::uint8_t>(LocaleInt(locale, LOCALE_INEGCURR, 0));
    fs.CurrencyDecimals = static_cast<std::uint8_t>(LocaleInt(locale, LOCALE_ICURRDIGITS, 2));
    fs.ThousandSeparator = LocaleChar(locale, LOCALE_STHOUSAND, fs.ThousandSeparator);
    fs.DecimalSeparator = LocaleChar(locale, LOCALE_SDECIMAL, fs.DecimalSeparator);
    fs.DateSeparator = LocaleChar(locale, LOCALE_SDATE, fs.DateSeparator);
    fs.TimeSeparator = LocaleChar(locale, LOCALE_STIME, fs.TimeSeparator);
    fs.ListSeparator = LocaleChar(locale, LOCALE_SLIST, fs.ListSeparator);
    fs.ShortDateFormat = LocaleText(locale, LOCALE_SSHORTDATE, fs.ShortDateFormat);
    fs.LongDateFormat = LocaleText(locale, LOCALE_SLONGDATE, fs.LongDateFormat);
    // A locale without a morning/afternoon mark (a 24-hour locale) has empty
    // strings here, and keeps them.
    wchar_t buf[64];
    fs.TimeAMString = GetLocaleInfoW(locale, LOCALE_S1159, buf, 64) > 0 ? buf : fs.TimeAMString;
    fs.TimePMString = GetLocaleInfoW(locale, LOCALE_S2359, buf, 64) > 0 ? buf : fs.TimePMString;

    // The time formats are built from the locale's clock and leading-zero
    // flags: "h:mm AMPM" and "h:mm:ss AMPM" for a 12-hour clock with the mark
    // after the time, "hh:mm" and "hh:mm:ss" for a 24-hour clock with zeros.
    std::wstring hour = LocaleInt(locale, LOCALE_ITLZERO, 0) == 0 ? L"h" : L"hh";
    std::wstring prefix, suffix;
    if (LocaleInt(locale, LOCALE_ITIME, 0) == 0) {
        if (LocaleInt(locale, LOCALE_ITIMEMARKPOSN, 0) == 0)
            suffix = L" AMPM";
        else
            prefix = L"AMPM ";
    }
    fs.ShortTimeFormat = prefix + hour + L":mm" + suffix;
    fs.LongTimeFormat = prefix + hour + L":mm:ss" + suffix;

    for (int m = 0; m < 12; ++m) {
        fs.ShortMonthNames[m] =
            LocaleText(locale, static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + m), fs.ShortMonthNames[m]);
        fs.LongMonthNames[m] = LocaleText(locale, static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + m), fs.LongMonthNames[m]);
    }
    // The locale counts days from Monday; the settings from Sunday.
    for (int d = 0; d < 7; ++d) {
        int item = (d + 6) % 7;
        fs.ShortDayNames[d] =
            LocaleText(locale, static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + item), fs.ShortDayNames[d]);
        fs.LongDayNames[d] = LocaleText(locale, static_cast<LCTYPE>(LOCALE_SDAYNAME1 + item), fs.LongDayNames[d]);
    }

    int calendar = LocaleInt(locale, LOCALE_ICALENDARTYPE, CAL_GREGORIAN);
    if (!CountsYearsInEras(calendar))
        for (const std::wstring& offered : CalendarTexts(locale, ENUM_ALL_CALENDARS, CAL_ICALINTVALUE)) {
            const int id = StrToIntDef(Trim(offered), 0);
            if (CountsYearsInEras(id)) {
                calendar = id;
                break;
            }
        }
    std::vector<TEraInfo> eras = GetLocaleEras(locale, calendar);
    if (!eras.empty()) fs.EraInfo = std::move(eras);
    return fs;
}

TFormatSettings FormatSettings = GetLocaleFormatSettings();

void GetFormatSettings() { FormatSettings = GetLocaleFormatSettings(); }

// ---------------------------------------------------------------------------
// Case and comparisons by the system's rules
// ---------------------------------------------------------------------------

namespace {

std::wstring MapCase(std::wstring_view s, DWORD flags) {
    if (s.empty()) return {};
    // LCMAP_LINGUISTIC_CASING is not used: the plain mapping keeps the length,
    // which StringReplace relies on.
    std::wstring out(s.size(), L'\0');
    int n = LCMapStringW(LOCALE_USER_DEFAULT, flags, s.data(), static_cast<int>(s.size()), out.data(),
                         static_cast<int>(out.size()));
    if (n != static_cast<int>(s.size())) return std::wstring(s);
    return out;
}

int Compare(std::wstring_view a, std::wstring_view b, DWORD flags) {
    int r = CompareStringW(LOCALE_USER_DEFAULT, flags, a.data(), static_cast<int>(a.size()), b.data(),
                           static_cast<int>(b.size()));
    if (r == 0) return CompareStr(a, b);  // the system could not compare: fall back to code order
    return r - CSTR_EQUAL;
}

}  // namespace

std::wstring AnsiUpperCase(std::wstring_view s) { return MapCase(s, LCMAP_UPPERCASE); }

std::wstring AnsiLowerCase(std::wstring_view s) { return MapCase(s, LCMAP_LOWERCASE); }

int AnsiCompareStr(std::wstring_view a, std::wstring_view b) { return Compare(a, b, 0); }

int AnsiCompareText(std::wstring_view a, std::wstring_view b) { return Compare(a, b, NORM_IGNORECASE); }
