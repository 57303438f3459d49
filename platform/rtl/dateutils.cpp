// Calendar arithmetic, FormatDateTime and the date and time readers. The
// clock and the system's date record are in dateutils_os.cpp.
#include "platform/rtl/dateutils.h"

#include <cmath>

namespace {

// Day number (0001-01-01 = 1) of 9999-12-31.
constexpr int kLastDay = 3652059;

}  // namespace

// Splits a date into a day number and milliseconds since that day's midnight. The fraction counts
// forward from midnight even for negative values, hence fabs: -1.25 is 06:00 on the day before day
// zero, not 18:00 two days before. Both -0.25 and 0.25 mean 06:00 on day zero.
TTimeStamp DateTimeToTimeStamp(TDateTime value) {
    TTimeStamp stamp;
    if (!(std::fabs(value) < 1e8)) {  // also NaN: a day number no date has
        stamp.Date = 0;
        return stamp;
    }
    double whole = std::trunc(value);
    auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * MSecsPerDay));
    auto day = static_cast<std::int64_t>(whole) + DateDelta;
    // Rounding can reach a full 24 hours, as with 1.9999999999. That becomes midnight of the next
    // day, so Time stays below MSecsPerDay. Adding a day is right for negative dates too, since
    // time runs forward there as well.
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        day += 1;
    }
    stamp.Time = static_cast<int>(ms);
    stamp.Date = static_cast<int>(day);
    return stamp;
}

// The inverse of the split above. Before day zero the time is subtracted, so two days earlier at
// 06:00 gives -2.25 rather than -1.75, which would be another day.
TDateTime TimeStampToDateTime(const TTimeStamp& stamp) {
    double days = static_cast<double>(stamp.Date - DateDelta);
    double time = static_cast<double>(stamp.Time) / MSecsPerDay;
    return days < 0 ? days - time : days + time;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// An invalid month yields 0 rather than reading outside the table.
int DaysInAMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return MonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

// Returns false and leaves value untouched when a part is out of range. February 29 passes in leap
// years and fails in others.
bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    // Turns day into the day of the year: for 2024-03-01 it becomes 1 + 31 + 29 = 61.
    for (int m = 1; m < month; ++m) day += DaysInAMonth(year, m);
    int y = year - 1;
    // Days in all full years before this one, with one leap day per 4 years, minus centuries, plus
    // every 400th year. For 2024-03-01, y is 2023, giving 738395 + 505 - 20 + 5 + 61 = 738946.
    // DateDelta then shifts this to the TDateTime origin.
    value = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + day - DateDelta);
    return true;
}

// The result lies in [0, 1): 23:59:59.999 is the largest input accepted. Hour 24 and second 60 are
// rejected, and value is then left untouched.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    value = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value)) throw EConvertError(SDateEncodeError);
    return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime value = 0;
    if (!TryEncodeTime(hour, minute, second, msec, value)) throw EConvertError(STimeEncodeError);
    return value;
}

// The time must move away from zero for negative dates, matching how DateTimeToTimeStamp reads the
// fraction.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    TDateTime date = EncodeDate(year, month, day);
    TDateTime time = EncodeTime(hour, minute, second, msec);
    return date < 0 ? date - time : date + time;
}

// Throws EConvertError outside years 1 to 9999. The out parameters are assigned at the very end,
// so a throw leaves them as they were.
void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    int t = DateTimeToTimeStamp(value).Date;
    // Also catches NaN and huge values, which DateTimeToTimeStamp reports as day 0.
    if (t < 1 || t > kLastDay) throw EConvertError(SDateDecodeError);
    // Whole 400-, 100-, 4- and 1-year cycles since 0001-01-01.
    int d = t - 1;
    int y = 1 + 400 * (d / 146097);
    d %= 146097;
    int centuries = d / 36524;
    // A 400-year cycle has 146097 days, one more than 4 * 36524, so its last day would divide to a
    // fifth century. For 2000-12-31, d is 146096 here; the cap leaves 36524 days, which end up as
    // day 365 (from zero) of 2000.
    if (centuries == 4) centuries = 3;  // the last day of a 400-year cycle
    d -= centuries * 36524;
    y += centuries * 100;
    y += 4 * (d / 1461);
    d %= 1461;
    int years = d / 365;
    // The same effect with 1461 = 4 * 365 + 1: day 1460 would give a fifth year. Without the cap,
    // December 31 of a leap year would come out in the following year.
    if (years == 4) years = 3;  // the last day of a leap cycle
    d -= years * 365;
    y += years;
    // d is now the zero-based day of the year; the loop peels off full months until the rest fits
    // into month m.
    int m = 1;
    while (d >= DaysInAMonth(y, m)) d -= DaysInAMonth(y, m++);
    year = y;
    month = m;
    day = d + 1;
}

// Peels units off the millisecond count: 45296789 gives 789 ms, then 56 s, 34 min and 12 h. It
// does not check the date range and does not throw by itself.
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    int t = DateTimeToTimeStamp(value).Time;
    msec = t % 1000;
    t /= 1000;
    second = t % 60;
    t /= 60;
    minute = t % 60;
    hour = t / 60;
}

// Both calls split value with the same rounding, so a time that rounds up to midnight moves the
// date on as well, and the two halves agree.
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec) {
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
}

// Returns 1 for Sunday to 7 for Saturday. Day number 1 was a Monday, so 1 % 7 + 1 = 2.
int DayOfWeek(TDateTime value) {
    int d = DateTimeToTimeStamp(value).Date % 7;
    // C++ keeps the sign of the dividend in %, so days before day number 0 need the extra 7 to
    // stay in 1..7.
    return (d + 7) % 7 + 1;
}

// ---------------------------------------------------------------------------
// FormatDateTime
// ---------------------------------------------------------------------------

namespace {

// Folds ASCII letters alone; other characters come back unchanged and so must match exactly in the
// comparisons built on it.
wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

// Requires at <= s.size(); beyond that the unsigned subtraction would wrap.
bool StartsWithNoCase(std::wstring_view s, std::size_t at, std::wstring_view prefix) {
    if (s.size() - at < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (Upper(s[at + k]) != Upper(prefix[k])) return false;
    return true;
}

// digits is a minimum width, filled with leading zeros: Number(5, 2) is "05". Longer numbers are
// not cut, and a width of 0 or 1 adds nothing.
std::wstring Number(int value, int digits) {
    std::wstring text = IntToStr(value);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), L'0');
    return text;
}

// Renders one value through a format string. Date and time parts are decoded on first use and then
// kept, so a pure time format does not throw for a date out of range. It keeps a reference to the
// settings, which must outlive it.
class DateTimeWriter {
public:
    DateTimeWriter(TDateTime value, const TFormatSettings& fs) : value_(value), fs_(fs) {}

    // Appends to out, calling itself with level + 1 when a token stands for one of the formats in
    // the settings.
    void Append(std::wstring& out, std::wstring_view format, int level) {
        // Formats nest (ddddd, c, t); two levels are enough for every
        // sensible setting and stop a setting that names itself.
        if (level > 2) return;
        // The last letter token seen. It makes an m after an h mean minutes, so "hh:mm" works,
        // while separators and quoted text do not reset it. After any other letter, m is the month
        // again. Each nested format starts afresh.
        wchar_t last = 0;
        const std::size_t n = format.size();
        std::size_t i = 0;
        while (i < n) {
            const wchar_t starter = format[i];
            wchar_t token = Upper(starter);
            if (token >= L'A' && token <= L'Z') {
                if (token == L'M' && last == L'H') token = L'N';
                last = token;
            }
            std::size_t count = 1;
            // Consumes a run of the same character, case included, so "Dd" is two runs of one. It
            // moves i past the run, where the look-ahead for the hour token begins.
            auto takeRun = [&] {
                count = 1;
                while (i + count < n && format[i + count] == starter) ++count;
                i += count;
            };
            switch (token) {
                case L'Y':
                    takeRun();
                    DecodeDatePart();
                    // One or two letters give two digits, so 2024 prints as "24"; three or more
                    // give the year with at least four.
                    out += count <= 2 ? Number(year_ % 100, 2) : Number(year_, 4);
                    break;
                case L'M':
                    takeRun();
                    DecodeDatePart();
                    if (count <= 2)
                        out += Number(month_, static_cast<int>(count));
                    else if (count == 3)
                        out += fs_.ShortMonthNames[month_ - 1];
                    else
                        out += fs_.LongMonthNames[month_ - 1];
                    break;
                case L'D':
                    takeRun();
                    if (count <= 2) {
                        DecodeDatePart();
                        out += Number(day_, static_cast<int>(count));
                    } else if (count == 3) {
                        // DayOfWeek accepts any day number, so decoding first is what rejects
                        // dates outside the calendar.
                        DecodeDatePart();
                        out += fs_.ShortDayNames[DayOfWeek(value_) - 1];
                    } else if (count == 4) {
                        DecodeDatePart();
                        out += fs_.LongDayNames[DayOfWeek(value_) - 1];
                    } else if (count == 5) {
                        Append(out, fs_.ShortDateFormat, level + 1);
                    } else {
                        Append(out, fs_.LongDateFormat, level + 1);
                    }
                    break;
                case L'H': {
                    takeRun();
                    DecodeTimePart();
                    int h = hour_;
                    // The hour is printed before its am/pm token is reached, so the rest of the
                    // format must be searched now. On the 12-hour clock 0 and 12 both print as 12,
                    // and 13 as 1.
                    if (TwelveHourClockAhead(format, i)) {
                        h %= 12;
                        if (h == 0) h = 12;
                    }
                    out += Number(h, count > 2 ? 2 : static_cast<int>(count));
                    break;
                }
                case L'N':
                    takeRun();
                    DecodeTimePart();
                    out += Number(minute_, count > 2 ? 2 : static_cast<int>(count));
                    break;
                case L'S':
                    takeRun();
                    DecodeTimePart();
                    out += Number(second_, count > 2 ? 2 : static_cast<int>(count));
                    break;
                case L'Z':
                    takeRun();
                    DecodeTimePart();
                    // Up to two letters print 7 ms as "7", three or more as "007".
                    out += Number(msec_, count <= 2 ? 0 : 3);
                    break;
                case L'T':
                    takeRun();
                    Append(out, count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, level + 1);
                    break;
                case L'C':
                    takeRun();
                    Append(out, fs_.ShortDateFormat, level + 1);
                    // The time is left out at midnight, judged after rounding to milliseconds.
                    if (DateTimeToTimeStamp(value_).Time != 0) {
                        out += L' ';
                        Append(out, fs_.LongTimeFormat, level + 1);
                    }
                    break;
                case L'A':
                    DecodeTimePart();
                    if (StartsWithNoCase(format, i, L"AM/PM")) {
                        // The text is copied from the format itself, so its letter case survives:
                        // "am/pm" gives "pm" and "AM/PM" gives "PM". The offset of 3 skips "am/".
                        out += format.substr(hour_ >= 12 ? i + 3 : i, 2);
                        i += 5;
                    } else if (StartsWithNoCase(format, i, L"A/P")) {
                        out += format[hour_ >= 12 ? i + 2 : i];
                        i += 3;
                    } else if (StartsWithNoCase(format, i, L"AMPM")) {
                        // Unlike the two forms above, this one takes its text from the settings.
                        out += hour_ >= 12 ? fs_.TimePMString : fs_.TimeAMString;
                        i += 4;
                    } else {
                        // An a that starts none of the marks is plain text.
                        out += starter;
                        ++i;
                    }
                    break;
                case L'/':
                    // A separator of character 0 means none, and nothing is written.
                    if (fs_.DateSeparator != 0) out += fs_.DateSeparator;
                    ++i;
                    break;
                case L':':
                    if (fs_.TimeSeparator != 0) out += fs_.TimeSeparator;
                    ++i;
                    break;
                case L'\'':
                case L'"': {
                    // Quoted text is copied literally up to the same kind of quote, so one kind
                    // may enclose the other. Without a closing quote, the rest of the format is
                    // literal.
                    std::size_t end = format.find(starter, i + 1);
                    if (end == std::wstring_view::npos) end = n;
                    out += format.substr(i + 1, end - i - 1);
                    i = end < n ? end + 1 : n;
                    break;
                }
                default:
                    out += starter;
                    ++i;
                    break;
            }
        }
    }

private:
    // Whether an am/pm token follows before the next hour token.
    static bool TwelveHourClockAhead(std::wstring_view format, std::size_t from) {
        // Stopping at the next hour token ties each mark to the nearest hour before it: in "h h
        // am/pm" the first hour stays on the 24-hour clock. Quoted text is skipped so that letters
        // in it do not count; after an unclosed quote no tokens can follow.
        for (std::size_t i = from; i < format.size(); ++i) {
            wchar_t c = format[i];
            if (c == L'\'' || c == L'"') {
                std::size_t end = format.find(c, i + 1);
                if (end == std::wstring_view::npos) return false;
                i = end;
            } else if (c == L'a' || c == L'A') {
                if (StartsWithNoCase(format, i, L"AM/PM") || StartsWithNoCase(format, i, L"A/P") ||
                    StartsWithNoCase(format, i, L"AMPM"))
                    return true;
            } else if (c == L'h' || c == L'H') {
                return false;
            }
        }
        return false;
    }

    void DecodeDatePart() {
        // The flag is set after the decoding, so a throw does not leave zeros marked as decoded,
        // with which month_ - 1 would index before the name tables.
        if (!dateDecoded_) DecodeDate(value_, year_, month_, day_);
        dateDecoded_ = true;
    }
    void DecodeTimePart() {
        if (!timeDecoded_) DecodeTime(value_, hour_, minute_, second_, msec_);
        timeDecoded_ = true;
    }

    TDateTime value_;
    const TFormatSettings& fs_;
    bool dateDecoded_ = false, timeDecoded_ = false;
    int year_ = 0, month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, second_ = 0, msec_ = 0;
};

}  // namespace

std::wstring FormatDateTime(std::wstring_view format, TDateTime value) {
    return FormatDateTime(format, value, FormatSettings);
}

std::wstring FormatDateTime(std::wstring_view format, TDateTime value, const TFormatSettings& settings) {
    std::wstring out;
    // An empty format behaves like "c": the short date, then the long time unless it is midnight.
    DateTimeWriter(value, settings).Append(out, format.empty() ? std::wstring_view(L"C") : format, 0);
    return out;
}

std::wstring DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }
std::wstring TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }
std::wstring DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }

std::wstring DateToStr(TDateTime value, const TFormatSettings& settings) {
    // Five d's expand to ShortDateFormat, so the output follows the settings passed in.
    return FormatDateTime(L"ddddd", value, settings);
}

std::wstring TimeToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime(L"tt", value, settings);
}

std::wstring DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime(L"c", value, settings);
}

// ---------------------------------------------------------------------------
// Reading dates and times
// ---------------------------------------------------------------------------

namespace {

enum class DateOrder { MDY, DMY, YMD };

// The first y, m or d in the format decides the order alone: "dd/mm/yyyy" gives DMY. A format with
// none of them counts as MDY.
DateOrder OrderOf(std::wstring_view format) {
    for (wchar_t c : format) {
        switch (Upper(c)) {
            case L'Y':
                return DateOrder::YMD;
            case L'M':
                return DateOrder::MDY;
            case L'D':
                return DateOrder::DMY;
            default:
                break;
        }
    }
    return DateOrder::MDY;
}

// A cursor over the input, keeping pos_ <= s_.size(). The reading calls skip spaces first, and a
// failed call may already have moved past them, so callers that want to go back must save pos().
// It views the text without owning it.
class Scanner {
public:
    explicit Scanner(std::wstring_view s) : s_(s) {}

    void SkipBlanks() {
        while (pos_ < s_.size() && s_[pos_] == L' ') ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= s_.size();
    }
    bool Char(wchar_t c) {
        SkipBlanks();
        // Character 0 stands for a separator that is not set, and matches nothing.
        if (c == 0 || pos_ >= s_.size() || s_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    // A run of 1..9 digits; digits is set to how many there were.
    bool Number(int& value, int& digits) {
        SkipBlanks();
        std::size_t start = pos_;
        int v = 0;
        while (pos_ < s_.size() && s_[pos_] >= L'0' && s_[pos_] <= L'9') {
            // Nine digits fit in an int without overflow; a tenth makes the read fail instead of
            // splitting the number.
            if (pos_ - start >= 9) return false;
            v = v * 10 + (s_[pos_] - L'0');
            ++pos_;
        }
        digits = static_cast<int>(pos_ - start);
        if (digits == 0) return false;
        value = v;
        return true;
    }
    bool Text(std::wstring_view word) {
        SkipBlanks();
        // An empty word would match anywhere, so a blank am/pm string in the settings must count
        // as not found.
        if (word.empty() || !StartsWithNoCase(s_, pos_, word)) return false;
        pos_ += word.size();
        return true;
    }
    std::size_t pos() const { return pos_; }
    void setPos(std::size_t p) { pos_ = p; }

private:
    std::wstring_view s_;
    std::size_t pos_ = 0;
};

int CurrentYear() {
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    return y;
}

// Reads two or three numbers split by the date separator, in the order given by ShortDateFormat.
// Trailing text is left for the caller to judge.
bool ScanDate(Scanner& sc, TDateTime& value, const TFormatSettings& fs) {
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!sc.Number(n1, l1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, l2)) return false;
    DateOrder order = OrderOf(fs.ShortDateFormat);
    int year, month, day, yearDigits;
    std::size_t afterTwo = sc.pos();
    if (sc.Char(fs.DateSeparator)) {
        if (!sc.Number(n3, l3)) return false;
        switch (order) {
            case DateOrder::YMD:
                year = n1, yearDigits = l1, month = n2, day = n3;
                break;
            case DateOrder::MDY:
                month = n1, day = n2, year = n3, yearDigits = l3;
                break;
            default:
                day = n1, month = n2, year = n3, yearDigits = l3;
                break;
        }
    } else {
        // Only two numbers: undo the blanks skipped while looking for a second separator and take
        // the current year. Year-first formats read the pair as month and day. Setting yearDigits
        // to 4 keeps the century step below from touching the year.
        sc.setPos(afterTwo);
        year = CurrentYear();
        yearDigits = 4;
        if (order == DateOrder::DMY)
            day = n1, month = n2;
        else
            month = n1, day = n2;
    }
    if (yearDigits <= 2) {
        // Picks the century for short years so that they fall in the 100 years starting at base.
        // With a current year of 2024 and a window of 50, base is 1974: 80 becomes 1980, while 30
        // first becomes 1930 and then 2030. A window of 0 uses the current century. The test is on
        // digits typed, so "0030" stays year 30.
        int base = CurrentYear() - fs.TwoDigitYearCenturyWindow;
        year += base / 100 * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && year < base) year += 100;
    }
    return TryEncodeDate(year, month, day, value);
}

// -1 when no mark is there, 0 for the morning mark, 12 for the afternoon.
int ScanAmPm(Scanner& sc, const TFormatSettings& fs) {
    // The strings from the settings are tried first, with the English marks as a fallback. A mark
    // that matches is consumed.
    if (sc.Text(fs.TimeAMString) || sc.Text(L"AM")) return 0;
    if (sc.Text(fs.TimePMString) || sc.Text(L"PM")) return 12;
    return -1;
}

// Only the hour is required, so "5 PM" is 17:00. The am/pm mark may stand before or after the
// numbers.
bool ScanTime(Scanner& sc, TDateTime& value, const TFormatSettings& fs) {
    int baseHour = ScanAmPm(sc, fs);
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!sc.Number(hour, digits)) return false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(minute, digits)) return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(second, digits)) return false;
            if (sc.Char(fs.DecimalSeparator)) {
                // A fraction of a second: ".5" is 500 ms, digits past the
                // millisecond are dropped.
                int fraction = 0;
                if (!sc.Number(fraction, digits)) return false;
                // Scales by the number of digits typed, leading zeros included: "05" is 5 with two
                // digits and becomes 50 ms, and "1234" becomes 123.
                for (; digits < 3; ++digits) fraction *= 10;
                for (; digits > 3; --digits) fraction /= 10;
                msec = fraction;
            }
        }
    }
    // The end is searched only if no mark came first; a second mark stays unread and fails the
    // caller's AtEnd check.
    if (baseHour < 0) baseHour = ScanAmPm(sc, fs);
    if (baseHour >= 0) {
        // With a mark the hour must be 1 to 12. Mapping 12 to 0 first makes 12 AM hour 0 and 12 PM
        // hour 12.
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += baseHour;
    }
    return TryEncodeTime(hour, minute, second, msec, value);
}

TDateTime Combine(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

}  // namespace

// The whole text must be used up, and value is written on success alone.
bool TryStrToDate(std::wstring_view text, TDateTime& value, const TFormatSettings& settings) {
    Scanner sc(text);
    TDateTime v = 0;
    if (!ScanDate(sc, v, settings) || !sc.AtEnd()) return false;
    value = v;
    return true;
}

bool TryStrToTime(std::wstring_view text, TDateTime& value, const TFormatSettings& settings) {
    Scanner sc(text);
    TDateTime v = 0;
    if (!ScanTime(sc, v, settings) || !sc.AtEnd()) return false;
    value = v;
    return true;
}

bool TryStrToDateTime(std::wstring_view text, TDateTime& value, const TFormatSettings& settings) {
    Scanner sc(text);
    TDateTime date = 0, time = 0;
    // A date alone is accepted and means midnight, as time is still 0. The end check comes first
    // because ScanTime fails when no hour is left.
    if (ScanDate(sc, date, settings) && (sc.AtEnd() || (ScanTime(sc, time, settings) && sc.AtEnd()))) {
        value = Combine(date, time);
        return true;
    }
    // Starts over from the beginning of the text, so a plain time such as "12:30" is accepted,
    // with a date part of zero.
    return TryStrToTime(text, value, settings);
}

// The throwing forms wrap the Try versions and put the rejected text into the error.
TDateTime StrToDate(std::wstring_view text, const TFormatSettings& settings) {
    TDateTime value = 0;
    if (!TryStrToDate(text, value, settings)) throw EConvertError(SInvalidDate, {text});
    return value;
}

TDateTime StrToTime(std::wstring_view text, const TFormatSettings& settings) {
    TDateTime value = 0;
    if (!TryStrToTime(text, value, settings)) throw EConvertError(SInvalidTime, {text});
    return value;
}

TDateTime StrToDateTime(std::wstring_view text, const TFormatSettings& settings) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value, settings)) throw EConvertError(SInvalidDateTime, {text});
    return value;
}
