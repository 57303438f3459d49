/*
 * Turns dates into the text of an edit field and typed text back into dates, using either the
 * class library's own formats or those of the Windows locale. The Gregorian reading first tries
 * keywords with an optional day offset, then normalizes the order, literals and blanks of the
 * text, and only then converts it. Other calendars go through a field parser and a calendar table.
 * Conversion failures travel as exceptions: EditTextToDateTime turns them into NullDate, while the
 * other readers let their own failures pass to the caller. Locale settings and the calendar flag
 * come from the shared format controller.
 */
#include "ui/foundation/dates/cxDateText.h"

#include "ui/foundation/dates/cxCalendarTables.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/dates/cxDateUtils.h"
#include "ui/foundation/dates/cxFormats.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/core/dxCore_os.h"

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <array>
#include <vector>

namespace cxdatetext_detail {

TcxFormatController& Controller() {
    TcxFormatController* controller = FormatControllerInstance();
    // The controller can be gone, for example late in shutdown, so callers get an exception
    // instead of a null reference. EditTextToDateTime swallows it; the formatting functions do
    // not.
    if (!controller) throw EdxException(L"The format controller has ended");
    return *controller;
}

// The system's conversion of a text to a date in the thread locale.
TDateTime VariantTextToDate(const std::wstring& text) {
    DATE value = 0;
    std::wstring buffer = text;  // the call takes a writable text
    const HRESULT result = VarDateFromStr(buffer.data(), GetThreadLocale(), 0, &value);
    if (FAILED(result))
        throw EVariantError(L"Could not convert variant of type (String) into type (Date)");
    // DATE and TDateTime both count days from 30 December 1899 with the time as the fraction, so
    // the value needs no conversion.
    return value;
}

// The system's text of a date in the thread locale.
std::wstring VariantDateToText(TDateTime value) {
    BSTR text = nullptr;
    const HRESULT result = VarBstrFromDate(value, GetThreadLocale(), 0, &text);
    if (FAILED(result))
        throw EVariantError(L"Could not convert variant of type (Date) into type (String)");
    // A null BSTR stands for an empty string, hence the two guards. The text belongs to this
    // function and is copied before it is freed.
    std::wstring answer(text ? text : L"", text ? SysStringLen(text) : 0);
    SysFreeString(text);
    return answer;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace cxdatetext_detail

using namespace cxdatetext_detail;

// ---------------------------------------------------------------------------
// Date order
// ---------------------------------------------------------------------------

TcxDateOrder DateOrderOfFormat(const std::wstring& format) {
    // The first day, month, year or era-year letter decides, and other characters are skipped:
    // "yyyy-MM-dd" gives doYMD, and "gg e/M/d" does too, because g is passed over and e counts as
    // a year.
    for (wchar_t c : format) {
        switch (c) {
        case L'D':
        case L'd':
            return doDMY;
        case L'E':
        case L'e':
        case L'Y':
        case L'y':
            return doYMD;
        case L'M':
        case L'm':
            return doMDY;
        default:
            break;
        }
    }
    return doMDY;
}

// Same rule as DateOrderOfFormat, but over parsed items: the first year, day or month item
// decides. A null info, or one without such an item, gives doMDY.
TcxDateOrder DateOrderOfInfo(TcxDateTimeFormatInfo* info) {
    if (info) {
        for (int i = 0; i < info->ItemCount(); ++i) {
            switch (info->ItemAt(i)->Kind) {
            case dtfYear:
                return doYMD;
            case dtfDay:
                return doDMY;
            case dtfMonth:
                return doMDY;
            default:
                break;
            }
        }
    }
    return doMDY;
}

// The order serves as the index, so the patterns must stay in the sequence of the enum's values:
// month first, day first, year first. The arguments are 0 separator, 1 day, 2 month, 3 year and 4
// the remaining text, as ReorderDateText passes them.
const wchar_t* DateReorderPattern(TcxDateOrder order) {
    static constexpr std::array<const wchar_t*, 3> patterns{
        L"%2:s%0:s%1:s%0:s%3:s %4:s", L"%1:s%0:s%2:s%0:s%3:s %4:s", L"%3:s%0:s%2:s%0:s%1:s %4:s"};
    return patterns[order];
}

// ---------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------

std::wstring WidenTwoDigitYear(const std::wstring& format) {
    const std::wstring lower = LowerCase(format);
    const std::size_t at = lower.find(L"yy");
    // Any run of three or more y leaves the whole format unchanged, so a four-digit year is not
    // widened again.
    if (at == std::wstring::npos || lower.find(L"yyy") != std::wstring::npos) return format;
    std::wstring result = format;
    // Repeats the letter found in the format, which keeps its case: in "dd/MM/yy" the pair is at
    // 6, two more y go in at 8, and the result is "dd/MM/yyyy".
    result.insert(at + 2, 2, format[at]);
    return result;
}

// NullDate gives an empty text, and a time of midnight is left out. Without the built-in formats
// the text comes from the Windows formatting calls, with the variant conversion as fallback when
// the date call fails; if that fails too, the text stays empty.
void DateTimeToEditText(bool fourDigitYear, bool useBuiltIn, std::wstring& text, TDateTime dt) {
    text.clear();
    if (dt == NullDate) return;
    const bool hasTime = TimeOfDay(dt) != 0;
    if (useBuiltIn) {
        std::wstring format = ShortDateFormatText();
        if (hasTime) format += L" " + LongTimeFormatText();
        if (fourDigitYear) format = WidenTwoDigitYear(format);
        text = DateTimeToString(format, dt);
        return;
    }
    std::wstring format = Controller().LocalFormatSettings().ShortDateFormat;
    if (fourDigitYear) format = WidenTwoDigitYear(format);
    SYSTEMTIME time{};
    DateTimeToSystemTime(dt, time);
    wchar_t buffer[100];
    if (GetDateFormatW(GetThreadLocale(), 0, &time, format.c_str(), buffer, 100) > 0) {
        text = buffer;
        // The buffer is reused for the time, which is possible because text already holds its own
        // copy of the date. If the time call fails, the date alone is the answer.
        if (hasTime && GetTimeFormatW(GetThreadLocale(), 0, &time, nullptr, buffer, 100) > 0) {
            text += L" ";
            text += buffer;
        }
        return;
    }
    try {
        text = VariantDateToText(dt);
    } catch (const EVariantError&) {
        text.clear();
    }
}

// day counts from Sunday as 0. For the locale names, 0 becomes (0 + 6) % 7 = 6, the seventh name,
// Sunday, and 1 becomes 0, Monday.
void OneLetterDayName(int day, int charset, std::wstring& text) {
    TcxFormatController& controller = Controller();
    if (controller.IsGregorian() && controller.UseBuiltInDateTimeFormats()) {
        text = ShortDayName(day + 1);
    } else {
        // The locale numbers its day names from Monday (1..7 = Monday..Sunday).
        const int localeDay = (day + 6) % 7;
        // The seven constants of each group are consecutive, so adding localeDay selects the name.
        // The shortest names exist only from Windows Vista on; older systems use the abbreviated
        // ones.
        const LCTYPE item = IsWinVistaOrLater ? static_cast<LCTYPE>(LOCALE_SSHORTESTDAYNAME1 + localeDay)
                                              : static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + localeDay);
        text = GetLocaleInfoString(GetThreadLocale(), item, L"");
    }
    if (text.empty()) return;
    if (NeedsLastCharDayInitial(charset, text)) {
        const std::size_t size = text.size();
        // A character outside the basic plane takes two units, and cutting off only the last one
        // would leave half a surrogate pair.
        const bool pair = size >= 2 && IS_LOW_SURROGATE(text[size - 1]) && IS_HIGH_SURROGATE(text[size - 2]);
        text = text.substr(size - (pair ? 2 : 1));
    } else {
        text = text.substr(0, CharLengthAt(text, 1));
    }
}

// ---------------------------------------------------------------------------
// Normalizing typed texts
// ---------------------------------------------------------------------------

namespace cxdatetext_detail {

// The separator texts literal blanking leaves alone, trimmed and in upper
// case.
std::vector<std::wstring> SeparatorTokens(bool useLocal) {
    std::vector<std::wstring> tokens;
    if (useLocal) {
        const TFormatSettings& local = Controller().LocalFormatSettings();
        tokens = {std::wstring(1, local.DateSeparator), std::wstring(1, local.TimeSeparator), local.TimeAMString,
                  local.TimePMString};
    } else {
        tokens = {std::wstring(1, DateSeparatorChar()), std::wstring(1, TimeSeparatorChar()), TimeAMText(),
                  TimePMText()};
    }
    // BlankLiterals trims and uppercases each literal before looking it up here, so the tokens
    // need the same treatment to compare equal.
    for (std::wstring& token : tokens) token = AnsiUpperCase(Trim(token));
    return tokens;
}

// Every occurrence (any case) of each literal of info in text, other than a
// separator token, becomes as many blanks.
void BlankLiterals(std::wstring& text, TcxDateTimeFormatInfo* info, const std::vector<std::wstring>& tokens) {
    if (!info) return;
    for (int i = 0; i < info->ItemCount(); ++i) {
        const TcxDateTimeFormatItem* item = info->ItemAt(i);
        if (item->Kind != dtfLiteral) continue;
        const std::wstring literal = AnsiUpperCase(Trim(item->Text));
        if (literal.empty() || std::find(tokens.begin(), tokens.end(), literal) != tokens.end()) continue;
        const std::wstring upper = AnsiUpperCase(text);
        // Positions found in the uppercase copy are used in text, which holds only while both have
        // the same length; otherwise this literal is skipped.
        if (upper.size() != text.size()) continue;
        // Equal-length blanks keep the later positions valid during the loop. With the literal
        // "de", "5 de mayo de 2024" keeps its length and loses both words; CollapseBlanks then
        // leaves "5 mayo 2024".
        for (std::size_t at = upper.find(literal); at != std::wstring::npos;
             at = upper.find(literal, at + literal.size()))
            text.replace(at, literal.size(), literal.size(), L' ');
    }
}

// Re-writes the date at the start of text, read in info's order, in the
// order of the local (useLocal) or the controller's format.
void ReorderDateText(std::wstring& text, TcxDateTimeFormatInfo* info, bool useLocal) {
    TcxFormatController& controller = Controller();
    const TFormatSettings& local = controller.LocalFormatSettings();
    const TcxDateOrder target =
        useLocal ? DateOrderOfFormat(local.ShortDateFormat) : DateOrderOfInfo(controller.DateFormatInfo());
    // The separator the controller's date format stands for is the class
    // library's date separator.
    const wchar_t separator = useLocal || !controller.DateFormatInfo()->IsKindDefined(dtfDateSeparator)
                                  ? local.DateSeparator
                                  : DateSeparatorChar();
    // The text can stay as it is only if the order matches and day, month and year are all
    // present. A format that lacks one is rewritten even in the right order, so that a missing day
    // or month gets its default.
    if (DateOrderOfInfo(info) == target && info->IsKindDefined(dtfYear) && info->IsKindDefined(dtfMonth) &&
        info->IsKindDefined(dtfDay))
        return;

    // Walks the items of info and the text side by side, with pos as the shared cursor. For
    // "yyyy-MM-dd" and "2024-03-05" it takes 2024, steps over one character, takes 03, steps again
    // and takes 05. A day-first target with "/" then gives "05/03/2024".
    std::wstring year, month, day;
    std::size_t pos = 0;
    const auto digitsAt = [&] {
        std::size_t end = pos;
        while (end < text.size() && IsDigit(text[end])) ++end;
        std::wstring digits = text.substr(pos, end - pos);
        pos = end;
        return digits;
    };
    bool walking = true;
    for (int i = 0; walking && i < info->ItemCount() && pos <= text.size(); ++i) {
        const TcxDateTimeFormatItem* item = info->ItemAt(i);
        switch (item->Kind) {
        case dtfLiteral:
            pos = std::min(text.size(), pos + item->Text.size());
            break;
        case dtfYear:
            year = digitsAt();
            break;
        case dtfDay:
            day = digitsAt();
            break;
        case dtfMonth: {
            // A month in digits ends with its digits, so that a literal
            // after it ("-" of "yyyy-MM-dd") is not taken for the month.
            if (item->Text.size() <= 2) {
                month = digitsAt();
                break;
            }
            // A month name has no fixed length, so it runs up to a blank or either of the two
            // possible separators.
            std::size_t end = pos;
            while (end < text.size() && text[end] != local.DateSeparator && text[end] != L' ' &&
                   text[end] != separator)
                ++end;
            month = text.substr(pos, end - pos);
            pos = end;
            break;
        }
        case dtfDateSeparator:
            pos = std::min(text.size(), pos + 1);
            break;
        default:
            // The first item of another kind, such as a time part, ends the date. Everything from
            // pos on is carried over unchanged as the rest.
            walking = false;
            break;
        }
    }
    // A format without a day or month reads as the first one: "03/2024" under "MM/yyyy" becomes 1
    // March 2024. A missing year stays empty.
    if (day.empty()) day = L"1";
    if (month.empty()) month = L"1";
    const std::wstring rest = text.substr(std::min(pos, text.size()));
    text = Format(DateReorderPattern(target), {std::wstring(1, separator), day, month, year, rest});
}

// Trims text and keeps one blank of each run of characters up to the space.
void CollapseBlanks(std::wstring& text) {
    text = Trim(text);
    // After trimming, the first character is not blank, so the scan can start at 1. Erasing keeps
    // i in place, because the next character may belong to the same run; the last blank of the run
    // survives.
    std::size_t i = 1;
    while (i + 1 < text.size()) {
        if (text[i] <= L' ' && text[i + 1] <= L' ')
            text.erase(i, 1);
        else
            ++i;
    }
}

}  // namespace cxdatetext_detail

void NormalizeDateText(std::wstring& text, bool useLocal, TcxDateTimeFormatInfo* dateInfo,
                       TcxDateTimeFormatInfo* timeInfo) {
    TcxFormatController& controller = Controller();
    const std::vector<std::wstring> tokens = SeparatorTokens(useLocal);
    // With a dateInfo the text is read in that format's order and rewritten. Without one it is
    // taken to be in the controller's order already, and only the literals of that format are
    // blanked.
    if (dateInfo)
        ReorderDateText(text, dateInfo, useLocal);
    else
        BlankLiterals(text, controller.DateFormatInfo(), tokens);
    BlankLiterals(text, timeInfo ? timeInfo : controller.TimeFormatInfo(), tokens);
    CollapseBlanks(text);
    // Must come after the reordering, which writes this separator into the text. The locale
    // conversion then receives blanks between the fields.
    if (useLocal) std::replace(text.begin(), text.end(), controller.LocalFormatSettings().DateSeparator, L' ');
}

// ---------------------------------------------------------------------------
// Smart input
// ---------------------------------------------------------------------------

TDateTime SmartKeywordDate(int keyword, TDateTime today, int firstWeekDay) {
    // Tested before the time is cut off, since this keyword is the only one that keeps the time of
    // day.
    if (keyword == SmartInputKeywordNow) return today;
    const TDateTime day = DateOnly(today);
    switch (keyword) {
    case 0:
        return day;
    case 1:
        return day - 1;
    case 2:
        return day + 1;
    case 17:
    case 18: {
        int year, month, dayOfMonth;
        DecodeDate(day, year, month, dayOfMonth);
        // The last day depends on the leap year: February 2024 gives 29, February 2023 gives 28.
        return EncodeDate(year, month, keyword == 17 ? 1 : MonthDays[IsLeapYear(year)][month - 1]);
    }
    default:
        break;
    }
    if (keyword >= 3 && keyword <= 9) {
        // Finds the next such weekday, today included. DayOfWeek counts Sunday as 1, so keyword 3
        // is Sunday: on a Wednesday (4) the offset is 3 - 4 - 2 = -3, plus 7 is 4 days ahead.
        int offset = keyword - DayOfWeek(day) - 2;
        if (offset < 0) offset += 7;
        return day + offset;
    }
    // Picks a day within the current week, so the result can lie before today. If today has index
    // 2, keyword 10 gives day - 2 and keyword 16 gives day + 4.
    if (keyword >= 10 && keyword <= 16) return day - (WeekDayIndexFrom(firstWeekDay, day) - (keyword - 10));
    return day;
}

// Accepts a keyword in any case, alone or followed by + or - and a whole number of days. On false
// dt must be ignored: it may already hold the keyword's date when the text after the keyword does
// not fit.
bool SmartTextToDate(const std::wstring& text, TDateTime& dt) {
    std::array<std::pair<std::wstring, int>, SmartInputKeywordCount> keywords;
    // Each keyword carries its index, because the sort below destroys the position that
    // SmartKeywordDate depends on.
    for (int i = 0; i < SmartInputKeywordCount; ++i) keywords[i] = {SmartInputKeyword(i), i};
    const std::wstring s = Trim(text);
    // Longest first, so that no keyword is taken for the start of a longer
    // one; equal lengths in reverse alphabetical order.
    std::stable_sort(keywords.begin(), keywords.end(), [](const auto& a, const auto& b) {
        if (a.first.size() != b.first.size()) return a.first.size() > b.first.size();
        return AnsiCompareText(a.first, b.first) > 0;
    });
    const auto match = std::find_if(keywords.begin(), keywords.end(), [&](const auto& keyword) {
        // An empty keyword would match the start of every text, so it is passed over.
        return !keyword.first.empty() && keyword.first.size() <= s.size() &&
               AnsiSameText(std::wstring_view(s).substr(0, keyword.first.size()), keyword.first);
    });
    if (match == keywords.end()) return false;

    const int keyword = match->second;
    dt = SmartKeywordDate(keyword, keyword == SmartInputKeywordNow ? Now() : Date(), FirstWeekDay());
    const std::wstring rest = Trim(std::wstring_view(s).substr(match->first.size()));
    if (rest.empty()) return true;
    if (rest[0] != L'+' && rest[0] != L'-') return false;
    int days = 0;
    if (!TryStrToInt(Trim(std::wstring_view(rest).substr(1)), days)) return false;
    dt += rest[0] == L'+' ? days : -days;
    return true;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

namespace cxdatetext_detail {

// The Gregorian reading: smart input, else the text in the locale's order.
// The result must be a day of the years 1 to 9999.
TDateTime GregorianTextToDate(const std::wstring& text, bool useBuiltIn) {
    std::wstring s = text;
    TDateTime dt = NullDate;
    if (!SmartTextToDate(s, dt)) {
        // SmartTextToDate takes the text by constant reference, so s is still the full input here.
        // Null infos select the controller's own date and time formats.
        NormalizeDateText(s, !useBuiltIn, nullptr, nullptr);
        dt = useBuiltIn ? StrToDateTime(s) : VariantTextToDate(s);
    }
    // Keeps the day number within the 32-bit range before it is decoded. Written as a negated
    // conjunction, the test also rejects a value that is not a number.
    if (!(dt < 2147483647.0 && dt > -2147483648.0)) return NullDate;
    int year, month, day;
    DecodeDate(dt, year, month, day);
    if (day <= 0 || year > 9999) return NullDate;
    return dt;
}

}  // namespace cxdatetext_detail

TDateTime EditTextToDateTime(const std::wstring& text, bool useBuiltIn) {
    try {
        const std::wstring s = Trim(text);
        if (s.empty()) return NullDate;
        // The flag chooses the route: Gregorian texts may hold keywords, while CalendarTextToDate
        // uses the calendar table for the types it supports and otherwise comes back to the
        // Gregorian reading.
        if (Controller().IsGregorian()) return GregorianTextToDate(s, useBuiltIn);
        return CalendarTextToDate(s);
    } catch (...) {
        return NullDate;
    }
}

// Returns false when the result is NullDate. Without a format, unreadable text also ends up as
// false, since EditTextToDateTime catches the failure; with a format, a failed conversion throws
// to the caller. Keywords are not tried when a format is given.
bool TextToDateWithFormat(const std::wstring& text, TDateTime& dt, const std::wstring& format) {
    if (format.empty()) {
        dt = EditTextToDateTime(text, Controller().UseBuiltInDateTimeFormats());
    } else {
        TcxDateTimeFormatInfo info;
        Controller().ParseDateTimeFormat(format, &info);
        std::wstring s = text;
        // The same info serves for date and time. If ReorderDateText leaves the text alone because
        // the order already fits, the second use still blanks the format's literals.
        NormalizeDateText(s, true, &info, &info);
        dt = VariantTextToDate(s);
    }
    return dt != NullDate;
}

TDateTime CalendarTextToDate(const std::wstring& text) {
    const int calendarType = LocaleCalendarType();
    if (calendarType < 3 || calendarType > 8) {
        // Every other calendar reads as Gregorian: this route never hands the
        // text back to EditTextToDateTime, whose Gregorian flag may be stale.
        return GregorianTextToDate(Trim(text), Controller().UseBuiltInDateTimeFormats());
    }
    // The holder owns the table for the whole call; ParseCalendarDate only borrows the raw
    // pointer.
    const TcxCalendarTableHolder table(LocaleCalendarTable());
    TcxEraDateTime date{};
    ParseCalendarDate(text, Controller().LocalFormatSettings(), table.get(), date);
    return table->ToDateTime(date);
}

namespace cxdatetext_detail {

// Reads a field of text from pos up to the next stop character (skipped).
std::wstring ReadField(const std::wstring& text, std::size_t& pos, wchar_t separator, bool stopAtSeparator) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != L' ' && !(stopAtSeparator && text[end] == separator)) ++end;
    std::wstring field = text.substr(pos, end - pos);
    pos = end < text.size() ? end + 1 : end;
    return field;
}

bool StartsWithNonDigit(const std::wstring& field) {
    const std::wstring trimmed = TrimLeft(field);
    return !trimmed.empty() && !IsDigit(trimmed[0]);
}

}  // namespace cxdatetext_detail

void ParseCalendarDate(const std::wstring& text, const TFormatSettings& settings, TcxCustomCalendarTable* table,
                       TcxEraDateTime& date) {
    const std::wstring& shortDate = settings.ShortDateFormat;
    const wchar_t separator = settings.DateSeparator;
    std::size_t pos = 0;
    // The era: named before the first digit when the format starts with the
    // era's name (an abbreviation is found in the full name), the locale's
    // first era when the format shows only the year of the era.
    int eraOffset = 0;
    // The offset is the year before the era's first one, so the final lookup asks for eraOffset +
    // 1: an offset of 2018 asks for the era in force on 31 December 2019. An unmatched name leaves
    // 0. The scan also moves pos to the first digit, where the fields begin.
    if (!shortDate.empty() && (shortDate[0] == L'g' || shortDate[0] == L'G')) {
        while (pos < text.size() && !IsDigit(text[pos])) ++pos;
        const std::wstring name = Trim(std::wstring_view(text).substr(0, pos));
        if (!name.empty())
            for (std::size_t i = 0; i < settings.EraInfo.size() && i < 7; ++i)
                if (settings.EraInfo[i].EraName.find(name) != std::wstring::npos) {
                    eraOffset = settings.EraInfo[i].EraOffset;
                    break;
                }
    } else if (shortDate.find_first_of(L"eE") != std::wstring::npos && !settings.EraInfo.empty()) {
        eraOffset = settings.EraInfo[0].EraOffset;
    }

    std::wstring field1 = ReadField(text, pos, separator, true);
    std::wstring field2 = ReadField(text, pos, separator, true);
    std::wstring field3 = ReadField(text, pos, separator, false);

    date.Era = -1;
    TcxCalendarTableHolder localTable;
    if (!table) {
        // Without a table from the caller, one is made here and freed with localTable on return.
        localTable.reset(LocaleCalendarTable());
        table = localTable.get();
    }
    // With a blank for separator, a month name of several words is read
    // whole: a field after it that starts with a letter belongs to it.
    const bool joinNames = separator == L' ';
    const TcxDateOrder order = DateOrderOfFormat(shortDate);
    // With month first, "Adar II 5 5784" splits into "Adar", "II" and "5". Since "II" does not
    // start with a digit, the fields become "Adar II", "5" and "5784". Only one extra word is
    // joined.
    if (joinNames && order == doMDY && StartsWithNonDigit(field2)) {
        field1 += L" " + field2;
        field2 = field3;
        field3 = ReadField(text, pos, separator, false);
    } else if (joinNames && order != doMDY && StartsWithNonDigit(field3)) {
        field2 += L" " + field3;
        field3 = ReadField(text, pos, separator, false);
    }
    const std::wstring& year = order == doYMD ? field1 : field3;
    const std::wstring& month = order == doMDY ? field1 : field2;
    const std::wstring& day = order == doMDY ? field2 : order == doDMY ? field1 : field3;
    date.Year = table->YearFromText(year);
    // The year must be read first, because the month lookup takes it as an argument.
    date.Month = table->MonthFromText(date.Year, month);
    date.Day = table->DayFromText(day);
    // An era starts within its first Gregorian year, not on its first day:
    // the era of that year is the one in force at the year's end.
    date.Era = table->EraForDate(eraOffset + 1, 12, 31);

    const std::wstring rest = Trim(std::wstring_view(text).substr(std::min(pos, text.size())));
    date.Hours = date.Minutes = date.Seconds = 0;
    date.Milliseconds = 0;
    // Whatever follows the date fields is read as a time; with nothing left, the time stays at
    // midnight. Text that StrToTime cannot read throws out of this function.
    if (!rest.empty()) {
        int hour, minute, second, msec;
        DecodeTime(StrToTime(rest), hour, minute, second, msec);
        date.Hours = static_cast<std::uint8_t>(hour);
        date.Minutes = static_cast<std::uint8_t>(minute);
        date.Seconds = static_cast<std::uint8_t>(second);
        date.Milliseconds = static_cast<std::uint16_t>(msec);
    }
}
