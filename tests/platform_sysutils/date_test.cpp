// Dates and times: encode/decode round trips, the null date, negative dates,
// FormatDateTime tokens and the readers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/dateutils.h"

namespace {

// The built-in settings: month/day/year with "/", a 12-hour clock with
// "AM"/"PM" after the time, English names.
TFormatSettings Us() { return TFormatSettings(); }

// Day first, dots between the parts, and no AM/PM mark in the time formats, so 14:07:09 is written
// on the 24-hour clock. The "mm" after "hh" in the time formats is read as minutes.
TFormatSettings German() {
    TFormatSettings fs;
    fs.DateSeparator = L'.';
    fs.ShortDateFormat = L"dd.MM.yyyy";
    fs.LongTimeFormat = L"hh:mm:ss";
    fs.ShortTimeFormat = L"hh:mm";
    fs.DecimalSeparator = L',';
    return fs;
}

// Only the date order and separator change. The time formats stay at their defaults, so times
// under these settings still use the 12-hour clock with its mark.
TFormatSettings Iso() {
    TFormatSettings fs;
    fs.DateSeparator = L'-';
    fs.ShortDateFormat = L"yyyy-MM-dd";
    return fs;
}

// A date is a count of days from 1899-12-30, which is 0, and earlier days are negative. 1900-03-01
// is 61 because 1900 has no February 29: 2 for January 1, plus 31, plus 28. The rows for year 1
// and year 9999 are the two ends of the accepted range.
TEST(Dates, EncodeDecodeRoundTrips) {
    const struct {
        int y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0},     {1899, 12, 29, -1},      {1900, 1, 1, 2},        {1900, 3, 1, 61},
        {2000, 2, 29, 36585},  {2024, 3, 1, 45352},     {2100, 3, 1, 73110},    {1, 1, 1, -693593},
        {100, 1, 1, -657434},  {9999, 12, 31, 2958465}, {1600, 12, 31, -109206},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y = 0, m = 0, d = 0;
        DecodeDate(c.serial, y, m, d);
        // The three parts are packed into one decimal number, 2024-03-01 becoming 20240301, so a
        // single failure message shows all of them.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
    }
    // Every day of a span across leap years and a century decodes back to
    // itself, and consecutive days are consecutive numbers.
    double serial = EncodeDate(1895, 1, 1);
    // The span holds the leap years 1896 and 1904 and the common year 1900, and it crosses from
    // negative to positive numbers at the end of 1899. The serial grows by one per loop step, so a
    // wrong month length would put every later day out of step.
    for (int year = 1895; year <= 1905; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= DaysInAMonth(year, month); ++day, serial += 1) {
                ASSERT_EQ(EncodeDate(year, month, day), serial);
                int y, m, d;
                DecodeDate(serial, y, m, d);
                ASSERT_TRUE(y == year && m == month && d == day) << serial;
            }
}

TEST(Dates, TimesAndTheirRange) {
    // A time is a fraction of a day: six hours are 6/24, and the last millisecond is
    // 86399999/86400000.
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), (86400000.0 - 1) / 86400000.0);
    int h, n, s, ms;
    DecodeTime(EncodeTime(13, 45, 30, 123), h, n, s, ms);
    // Packed as hours, then two digits each for minutes and seconds and three for milliseconds, so
    // 13:45:30.123 reads 134530123.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 134530123);

    // Years outside 1 to 9999, months outside 1 to 12, and days the month does not have, among
    // them February 29 in the common years 2023 and 1900.
    const int badDates[][3] = {{2023, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2024, 13, 1}, {2024, 0, 1},
                               {2024, 4, 31}, {2024, 1, 0}, {1900, 2, 29}};
    for (const auto& b : badDates) {
        // The 7 is a marker: a refused date must leave the caller's variable as it was.
        double v = 7;
        EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], v));
        EXPECT_EQ(v, 7);
        try {
            EncodeDate(b[0], b[1], b[2]);
            ADD_FAILURE() << b[0] << "-" << b[1] << "-" << b[2];
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), L"Invalid argument to date encode");
        }
    }
    // Each row puts one part just outside its range. Hour 24 is refused too, not taken as the
    // midnight of the next day.
    const int badTimes[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto& b : badTimes) {
        try {
            EncodeTime(b[0], b[1], b[2], b[3]);
            ADD_FAILURE() << b[0] << ":" << b[1] << ":" << b[2] << "." << b[3];
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), L"Invalid argument to time encode");
        }
    }
}

// The sign belongs to the whole days only, and the fraction still runs forward from midnight. So
// -1.25 is day -1 plus a quarter day, 6:00 on 1899-12-29, and not 18:00 on the day before. Within
// a negative day a later time is therefore a smaller number: -1.75 is 18:00 of that same day.
TEST(Dates, NegativeDatesKeepThePositiveTimeOfDay) {
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30, 18, 0, 0, 0), 0.75);
    int y, m, d, h, n, s, ms;
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    EXPECT_EQ(h, 6);
    TTimeStamp stamp = DateTimeToTimeStamp(-1.25);
    // A time stamp keeps the day number shifted by DateDelta and the time as milliseconds since
    // midnight, so the sign rule for negative dates has to be undone here and applied again on the
    // way back.
    EXPECT_EQ(stamp.Date, DateDelta - 1);
    EXPECT_EQ(stamp.Time, 6 * 3600 * 1000);
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(stamp), -1.25);
    // -0.5 has no whole days: it is noon of the first day.
    DecodeDateTime(-0.5, y, m, d, h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991230);
    EXPECT_EQ(h, 12);
}

TEST(Dates, ATimeThatRoundsToMidnightMovesToTheNextDay) {
    int y, m, d, h, n, s, ms;
    // This is day 1, 1899-12-31, about 8.6 microseconds before midnight. Rounded to milliseconds
    // the time is a full day, which must carry into the date and not come out as hour 24.
    DecodeDateTime(2.0 - 1e-10, y, m, d, h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, 19000101);
    EXPECT_EQ(h + n + s + ms, 0);
    // The day part is -1, and the carry must still go forward in time, to day 0. Stepping away
    // from zero instead would give 1899-12-28.
    DecodeDateTime(-1.0 - (1.0 - 1e-10), y, m, d, h, n, s, ms);  // 1899-12-29 just before midnight
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991230);
    EXPECT_EQ(h + n + s + ms, 0);
}

TEST(Dates, TheNullDate) {
    TTimeStamp stamp = DateTimeToTimeStamp(NullDate);
    // The null date lies 700000 days before day 0, earlier than the first day that can be decoded
    // (-693593). The stamp still takes it, but any attempt to split it into year, month and day
    // throws.
    EXPECT_EQ(stamp.Date, DateDelta - 700000);
    EXPECT_EQ(stamp.Time, 0);
    int y, m, d;
    try {
        DecodeDate(NullDate, y, m, d);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), L"Invalid argument to date decode");
    }
    EXPECT_THROW(FormatDateTime(L"yyyy", NullDate, Us()), EConvertError);
    EXPECT_EQ(FormatDateTime(L"hh:nn", NullDate, Us()), L"00:00");  // the time part alone is fine
    // Neither value fits an integer day number, and converting such a double to an integer is
    // undefined in C++, so the decoder has to refuse them with its own exception.
    EXPECT_THROW(DecodeDate(std::nan(""), y, m, d), EConvertError);
    EXPECT_THROW(DecodeDate(1e300, y, m, d), EConvertError);
}

TEST(Dates, CalendarFacts) {
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 1)), 6);    // a Friday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);    // Sunday is 1
    // -1.25 falls on 1899-12-29, the Friday before day 0. The fraction must not push it into the
    // neighbouring day.
    EXPECT_EQ(DayOfWeek(-1.25), 6);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    // A month that does not exist has no days. The answer is 0 and not an exception.
    EXPECT_EQ(DaysInAMonth(2023, 13), 0);
    // The first index is 1 for a leap year, and the second counts months from 0, so this is
    // February of a leap year.
    EXPECT_EQ(MonthDays[1][1], 29);
}

TEST(Dates, ClockAndSystemTime) {
    SYSTEMTIME before, after;
    // The clock is read before and after, so Now() can be checked against a range without knowing
    // the exact time.
    GetLocalTime(&before);
    const TDateTime now = Now(), date = Date(), time = Time();
    GetLocalTime(&after);
    EXPECT_GE(now, SystemTimeToDateTime(before));
    EXPECT_LE(now, SystemTimeToDateTime(after));
    EXPECT_EQ(date, std::floor(now));
    EXPECT_NEAR(time, now - std::floor(now), 1.0 / 86400);  // within a second

    SYSTEMTIME st;
    DateTimeToSystemTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 45), st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDay, 5);
    EXPECT_EQ(st.wDayOfWeek, 2);  // the system counts from Sunday = 0
    EXPECT_EQ(st.wHour, 14);
    EXPECT_EQ(st.wMinute, 7);
    EXPECT_EQ(st.wSecond, 9);
    EXPECT_EQ(st.wMilliseconds, 45);
    EXPECT_DOUBLE_EQ(SystemTimeToDateTime(st), EncodeDateTime(2024, 3, 5, 14, 7, 9, 45));
}

TEST(FormatDateTime, Tokens) {
    // Month, day, minute and second are below ten and the hour is past noon, so padded and
    // unpadded tokens, and the 12-hour and 24-hour clocks, all give different texts.
    const TDateTime afternoon = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
    const TDateTime midnight = EncodeDate(2024, 12, 25);
    const TDateTime morning = EncodeDateTime(2024, 12, 25, 9, 30, 0, 0);
    // An AM/PM token switches the hour to the 12-hour clock even though it stands after it: "h:mm
    // am/pm" gives "2:07 pm", while "h:mm" gives "14:07". Tokens ignore case, quoted text is
    // copied as it stands, and an empty format acts like "c", which leaves out the time when it is
    // exactly midnight.
    const struct {
        const wchar_t* format;
        TDateTime value;
        const wchar_t* expected;
    } cases[] = {
        {L"yyyy-mm-dd hh:nn:ss.zzz", afternoon, L"2024-03-05 14:07:09.045"},
        {L"yyyymmddhhnnsszzz", afternoon, L"20240305140709045"},
        {L"yy/m/d", afternoon, L"24/3/5"},
        {L"y yyy", afternoon, L"24 2024"},
        {L"ddd dddd mmm mmmm", afternoon, L"Tue Tuesday Mar March"},
        {L"DD.MM.YYYY", afternoon, L"05.03.2024"},
        {L"h:mm", afternoon, L"14:07"},      // m after an hour is the minute
        {L"h:m:s z", afternoon, L"14:7:9 45"},
        {L"h:mm am/pm", afternoon, L"2:07 pm"},
        {L"hh:nn AM/PM", afternoon, L"02:07 PM"},
        {L"h A/P", afternoon, L"2 P"},
        {L"h ampm", afternoon, L"2 PM"},
        {L"h am/pm", midnight, L"12 am"},
        {L"h:nn ampm", morning, L"9:30 AM"},
        {L"ddddd", afternoon, L"3/5/2024"},
        {L"dddddd", afternoon, L"Tuesday, March 5, 2024"},
        {L"t", afternoon, L"2:07 PM"},
        {L"tt", afternoon, L"2:07:09 PM"},
        {L"c", afternoon, L"3/5/2024 2:07:09 PM"},
        {L"c", midnight, L"12/25/2024"},
        {L"", afternoon, L"3/5/2024 2:07:09 PM"},
        {L"'yyyy' \"mm\" hh", afternoon, L"yyyy mm 14"},
        {L"[d]", afternoon, L"[5]"},
        {L"'unterminated", afternoon, L"unterminated"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.value, Us()), c.expected) << UTF8Encode(c.format);

    const TFormatSettings de = German();
    EXPECT_EQ(FormatDateTime(L"ddddd", afternoon, de), L"05.03.2024");
    // The "/" in a format stands for the date separator of the settings, so it comes out as a dot
    // here.
    EXPECT_EQ(FormatDateTime(L"d/m/yyyy t", afternoon, de), L"5.3.2024 14:07");
    EXPECT_EQ(DateToStr(afternoon, de), L"05.03.2024");
    EXPECT_EQ(TimeToStr(afternoon, de), L"14:07:09");
    EXPECT_EQ(DateTimeToStr(afternoon, de), L"05.03.2024 14:07:09");

    // A setting that names itself stops instead of recursing for ever.
    TFormatSettings loop = Us();
    // "c" writes the short date format, which is "c" again. Only the return without an exception
    // is checked, not the text.
    loop.ShortDateFormat = L"c";
    EXPECT_NO_THROW(FormatDateTime(L"c", afternoon, loop));
}

TEST(ReadingDates, DatesInEachOrder) {
    const TDateTime march5 = EncodeDate(2024, 3, 5);
    // The order of the numbers follows the short date format: "3/5/2024" and "5.3.2024" are the
    // same day under their own settings. Spaces around the numbers are allowed.
    const struct {
        const wchar_t* text;
        TFormatSettings fs;
    } good[] = {
        {L"3/5/2024", Us()},       {L" 3 / 5 / 2024 ", Us()}, {L"03/05/2024", Us()},
        {L"5.3.2024", German()},   {L"05.03.2024", German()}, {L"2024-03-05", Iso()},
    };
    for (const auto& c : good) EXPECT_EQ(StrToDate(c.text, c.fs), march5) << UTF8Encode(c.text);

    // Two numbers: the current year.
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    EXPECT_EQ(StrToDate(L"3/5", Us()), EncodeDate(y, 3, 5));
    EXPECT_EQ(StrToDate(L"5.3", German()), EncodeDate(y, 3, 5));

    // Among these are a separator with nothing after it, a month and a day out of range, trailing
    // text, a separator other than that of the settings, a time after the date, and a year too
    // long for a 32-bit integer.
    const wchar_t* bad[] = {L"", L"3/5/", L"13/1/2024", L"2/30/2024", L"3/5/2024x", L"3-5-2024", L"abc",
                            L"3/5/2024 10:00", L"3/5/12345678901"};
    for (const wchar_t* text : bad) {
        try {
            StrToDate(text, Us());
            ADD_FAILURE() << UTF8Encode(text);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), L"'" + std::wstring(text) + L"' is not a valid date");
        }
    }
}

TEST(ReadingDates, TwoDigitYearsFallInTheCenturyWindow) {
    int thisYear, m, d;
    DecodeDate(Date(), thisYear, m, d);
    TFormatSettings fs = Us();
    // A two-digit year lands in the hundred years that start at the current year minus the window.
    // With 2024 as the current year, window 50 covers 1974 to 2073, so 99 means 1999. Window 20
    // covers 2004 to 2103, so 99 means 2099 and 0 means 2100.
    for (int window : {50, 20}) {
        fs.TwoDigitYearCenturyWindow = window;
        for (int yy : {0, 24, 49, 50, 99}) {
            int year, mm, dd;
            DecodeDate(StrToDate(L"1/2/" + IntToStr(yy), fs), year, mm, dd);
            EXPECT_EQ(year % 100, yy);
            EXPECT_GE(year, thisYear - window) << yy << " with window " << window;
            EXPECT_LT(year, thisYear - window + 100) << yy << " with window " << window;
        }
    }
    // Four digits are taken as they are.
    int year;
    // The reader goes by the number of digits and not the value: "0024" is the year 24, though
    // "24" would be moved into the window.
    DecodeDate(StrToDate(L"1/2/0024", fs), year, m, d);
    EXPECT_EQ(year, 24);
}

TEST(ReadingDates, Times) {
    // The mark may stand before or after the time and in either case. 12 AM is hour 0, and 12:30
    // PM stays at hour 12. Digits after the decimal separator are a fraction of a second, so ".5"
    // is 500 ms and ".045" is 45 ms, and digits beyond the third do not change this result.
    const struct {
        const wchar_t* text;
        int h, n, s, ms;
    } good[] = {
        {L"14:07", 14, 7, 0, 0},          {L"2:07:09 PM", 14, 7, 9, 0}, {L"2:07:09 pm", 14, 7, 9, 0},
        {L"PM 2:07", 14, 7, 0, 0},        {L"12:00 AM", 0, 0, 0, 0},    {L"12:30 PM", 12, 30, 0, 0},
        {L"14:07:09.5", 14, 7, 9, 500},   {L"14:07:09.045", 14, 7, 9, 45},
        {L"14:07:09.12345", 14, 7, 9, 123}, {L"9", 9, 0, 0, 0},          {L" 9 : 05 ", 9, 5, 0, 0},
    };
    for (const auto& c : good)
        EXPECT_EQ(StrToTime(c.text, Us()), EncodeTime(c.h, c.n, c.s, c.ms)) << UTF8Encode(c.text);

    // With an AM/PM mark the hour must be 1 to 12, so both 13 PM and 0 AM are refused. Each
    // separator must be followed by a number.
    const wchar_t* bad[] = {L"", L"25:00", L"13:00 PM", L"0:00 AM", L"14:", L"14:07:", L"14:07:09.", L"x",
                            L"14:07 xyz", L"14:60"};
    for (const wchar_t* text : bad) {
        try {
            StrToTime(text, Us());
            ADD_FAILURE() << UTF8Encode(text);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), L"'" + std::wstring(text) + L"' is not a valid time");
        }
    }
    // The settings' own marks and separators.
    TFormatSettings fs = Us();
    fs.TimeSeparator = L'.';
    fs.TimeAMString = L"vorm.";
    fs.TimePMString = L"nachm.";
    fs.DecimalSeparator = L',';
    // The PM mark itself contains the time separator, so the reader must recognise the mark as a
    // whole. The ",25" is a quarter second, 250 ms.
    EXPECT_EQ(StrToTime(L"2.07.09,25 nachm.", fs), EncodeTime(14, 7, 9, 250));
}

TEST(ReadingDates, DateAndTimeTogether) {
    EXPECT_EQ(StrToDateTime(L"3/5/2024 14:07:09", Us()), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    EXPECT_EQ(StrToDateTime(L"3/5/2024", Us()), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToDateTime(L"14:07", Us()), EncodeTime(14, 7, 0, 0));
    // The time is subtracted from a negative date. Simply adding it would give -0.75, which reads
    // as 18:00 on 1899-12-30.
    EXPECT_EQ(StrToDateTime(L"12/29/1899 6:00", Us()), -1.25);
    try {
        StrToDateTime(L"3/5/2024 25:00", Us());
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), L"'3/5/2024 25:00' is not a valid date and time");
    }
    // What DateTimeToStr writes, StrToDateTime reads back.
    for (TFormatSettings fs : {Us(), German(), Iso()}) {
        // The values have no milliseconds, because the written time stops at seconds and could not
        // bring them back. They include a negative date late in the day and times just after
        // midnight and at noon, where the 12-hour clock is easiest to misread.
        for (TDateTime v : {EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), EncodeDateTime(1999, 12, 31, 0, 0, 1, 0),
                            EncodeDateTime(1899, 12, 29, 23, 59, 59, 0), EncodeDateTime(2024, 2, 29, 12, 0, 0, 0)})
            EXPECT_EQ(StrToDateTime(DateTimeToStr(v, fs), fs), v) << UTF8Encode(DateTimeToStr(v, fs));
    }
}

}  // namespace
