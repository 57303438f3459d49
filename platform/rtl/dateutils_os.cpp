// The local clock and the system's date record.
#include <windows.h>

#include "platform/rtl/dateutils.h"

void DateTimeToSystemTime(TDateTime value, SYSTEMTIME& st) {
    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    // DayOfWeek counts 1 = Sunday to 7 = Saturday while wDayOfWeek starts at 0, so a Sunday goes
    // from 1 to 0 and a Saturday from 7 to 6.
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(value) - 1);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(msec);
}

// wDayOfWeek is not read, as the date alone fixes it. Fields outside the encoders' ranges raise
// EConvertError.
TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
    return EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

TDateTime Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return SystemTimeToDateTime(st);
}

TDateTime Date() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    // The time fields are dropped, so the result is a whole number of days.
    return EncodeDate(st.wYear, st.wMonth, st.wDay);
}

TDateTime Time() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}
