// Calendar tables: conversions between TDateTime values and the dates of the
// locale's calendar (Gregorian in six locale variants, Japanese, Taiwanese,
// Korean, Thai, Hijri and Hebrew), their month and year lengths, leap rules,
// validity, eras, week numbers, date arithmetic and the reading of day, month
// and year texts; the registry of tables; and the month names of a calendar.
//
// Ownership: tables are shared by a reference count. The constructors,
// CalendarTableForId and LocaleCalendarTable give the caller one reference;
// the caller gives it back with Release() (never Free or delete), or holds
// it in a TcxCalendarTableHolder. A table built by the base constructor joins
// the registry, where CalendarTableForId finds it again, and leaves it when
// its last reference goes. The Japanese family (Japanese, Taiwan, Korean,
// Thai) never joins the registry. The registry lives from the date unit's
// start to its end, which frees the tables still in it.
//
// Invalid calendar dates given to PlusMonths, PlusYears and the converting
// ToDateTime of the Japanese family and the Hebrew table answer EarliestDate.
// The text readers raise EConvertError for texts that are neither a number
// nor a name. Window thread only.
#pragma once

#include "ui/foundation/dates/cxDateUtils.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

// A calendar date and time. Era -1 is the calendar's default era; other
// eras are indexes into the table's era list.
struct TcxEraDateTime {
    int Era = -1;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    std::uint8_t Hours = 0;
    std::uint8_t Minutes = 0;
    std::uint8_t Seconds = 0;
    std::uint16_t Milliseconds = 0;
};

struct TcxEraDate {
    int Era = -1;
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

// The calendar's kind of algorithm (AlgorithmKind).
inline constexpr int CalendarSolar = 1;
inline constexpr int CalendarLunar = 2;
inline constexpr int CalendarLunisolar = 3;

class TcxCustomCalendarTable : public TObject {
    AE_CLASS(TcxCustomCalendarTable, TObject)
public:
    // Builds the era list and joins the registry, with one reference for
    // the caller.
    TcxCustomCalendarTable();
    // Leaves the registry; frees the eras.
    ~TcxCustomCalendarTable() override;

    // One more reference to this table.
    void AddRef() { ++refCount_; }
    // Gives one reference back; the last one destroys the table.
    void Release();
    int RefCount() const { return refCount_; }
    // Tables alive in the process (for leak checks).
    static int LiveCount();

    TcxEras& Eras() { return eras_; }

    // The calendar interface, in its fixed order. DT is a date-time, CD a
    // calendar date; operations without an era work in era -1.
    virtual void NormalizeYearEra(int& year, int& era);
    // year and era made those of the era the (Gregorian) date lies in.
    virtual void NormalizeYearEraAt(int& year, int& era, int month, int day);
    virtual int AlgorithmKind() = 0;
    // The CAL_* number of the calendar.
    virtual int CalendarIdentifier() = 0;
    virtual TcxEra* DefaultEra() = 0;
    virtual TDateTime LatestDate() = 0;
    virtual TDateTime EarliestDate() = 0;
    // dt raised to EarliestDate, lowered to LatestDate.
    virtual void ClampToLimits(TDateTime& dt);
    virtual int LatestYear() = 0;
    virtual int EarliestYear() = 0;
    virtual TDateTime PlusDays(const TcxEraDateTime& date, int days);
    virtual TDateTime PlusMonthsToDateTime(TDateTime dt, int months);
    virtual TDateTime PlusMonths(const TcxEraDateTime& date, int months);
    virtual TDateTime PlusYearsToDateTime(TDateTime dt, int years);
    virtual TDateTime PlusYears(const TcxEraDateTime& date, int years);
    virtual TDateTime PlusWeeksToDateTime(TDateTime dt, int weeks);
    virtual TDateTime PlusWeeks(const TcxEraDateTime& date, int weeks);
    virtual TcxEraDateTime ToCalendarDate(TDateTime dt) = 0;
    // The calendar date of a Gregorian date (and time).
    virtual TcxEraDateTime ToCalendarDateFromParts(int year, int month, int day);
    virtual TcxEraDateTime ToCalendarDateFromPartsAndTime(int year, int month, int day, int hours, int minutes,
                                                          int seconds, int milliseconds);
    virtual int DayOfYearOfDateTime(TDateTime dt);
    virtual int DayOfYear(const TcxEraDateTime& date);
    virtual int MonthLength(int year, int month);
    virtual int MonthLengthInEra(int era, int year, int month) = 0;
    virtual int YearLength(int year);
    virtual int YearLengthInEra(int era, int year) = 0;
    virtual int EraForYear(int year);
    // The index of the era a Gregorian date lies in; -1 when none.
    virtual int EraForDate(int year, int month, int day);
    virtual TDateTime WeekStartOfDateTime(TDateTime dt);
    // The last date not after dt that falls on startDay.
    virtual TDateTime WeekStartFrom(int startDay, TDateTime dt);
    virtual TcxEraDateTime WeekStart(const TcxEraDateTime& date);
    virtual TcxEraDateTime WeekStartFromDay(const TcxEraDateTime& date, int startDay);
    virtual TDateTime MonthStartOfDateTime(TDateTime dt);
    virtual TcxEraDateTime MonthStart(const TcxEraDateTime& date);
    virtual TDateTime YearStartOfDateTime(TDateTime dt);
    virtual TcxEraDateTime YearStart(const TcxEraDateTime& date);
    // 0 = Sunday.
    virtual int CalendarFirstWeekDay() = 0;
    virtual int WholeWeeksInYear(int year) = 0;
    virtual TDateTime MonthEndOfDateTime(TDateTime dt);
    virtual TcxEraDateTime MonthEnd(const TcxEraDateTime& date);
    virtual TDateTime YearEndOfDateTime(TDateTime dt);
    virtual TcxEraDateTime YearEnd(const TcxEraDateTime& date);
    virtual int MonthCount(int year);
    virtual int MonthCountInEra(int era, int year) = 0;
    virtual int CalendarYearOfDateTime(TDateTime dt);
    virtual int CalendarYearOfDate(const TcxEraDate& date);
    virtual int CalendarYear(const TcxEraDateTime& date);
    // 0 = Sunday.
    virtual int WeekDayOfDateTime(TDateTime dt);
    virtual int WeekDayOf(const TcxEraDateTime& date);
    // firstWeekRule 1..3 as LocaleFirstWeekRule answers; 0 reads the locale's.
    virtual int WeekNumberOfDateTime(TDateTime dt, int startDay, int firstWeekRule);
    virtual int WeekNumberOf(const TcxEraDateTime& date, int startDay, int firstWeekRule) = 0;
    virtual bool LeapDayTest(int year, int month, int day);
    virtual bool LeapDayTestInEra(int era, int year, int month, int day) = 0;
    virtual bool LeapMonthTest(int year, int month);
    virtual bool LeapMonthTestInEra(int era, int year, int month) = 0;
    virtual bool LeapYearTest(int year);
    virtual bool LeapYearTestInEra(int era, int year) = 0;
    virtual bool YearInRange(int year);
    virtual bool YearInRangeInEra(int era, int year);
    virtual bool MonthInRange(int year, int month);
    virtual bool MonthInRangeInEra(int era, int year, int month);
    virtual bool DayInRange(int year, int month, int day);
    virtual bool DayInRangeInEra(int era, int year, int month, int day);
    virtual bool DateTimeInRange(TDateTime dt);
    virtual TDateTime ToDateTimeFromDate(const TcxEraDate& date);
    virtual TDateTime ToDateTimeFromParts(int year, int month, int day);
    virtual TDateTime ToDateTimeFromPartsAndTime(int year, int month, int day, int hours, int minutes, int seconds,
                                                 int milliseconds);
    virtual TDateTime ToDateTime(const TcxEraDateTime& date) = 0;
    virtual int DayFromText(const std::wstring& text);
    virtual int MonthFromText(int year, const std::wstring& text);
    // Two-digit years are placed below the calendar's two-digit-year maximum
    // (the locale's answer; 2029 when the calendar gives none).
    virtual int YearFromText(const std::wstring& text);

    // year made Gregorian: era -1 adds the default era's offset, an era
    // index of the list that era's offset; any other era leaves it.
    void YearToGregorian(int& year, int era);
    // Whether date is not a valid day; dt is then EarliestDate.
    bool DateIsInvalid(const TcxEraDateTime& date, TDateTime& dt);

protected:
    // For the tables that keep out of the registry.
    explicit TcxCustomCalendarTable(bool joinsRegistry);

private:
    TcxEras eras_;
    int refCount_ = 1;
    bool registered_ = false;
};

// Gives the table back with Release() (for std::unique_ptr).
struct TcxCalendarTableRelease {
    void operator()(TcxCustomCalendarTable* table) const {
        if (table) table->Release();
    }
};
using TcxCalendarTableHolder = std::unique_ptr<TcxCustomCalendarTable, TcxCalendarTableRelease>;

// ---------------------------------------------------------------------------
// Gregorian tables: dates 0100-01-01 to 9999-12-31, years 100 to 9999.
// ---------------------------------------------------------------------------

class TcxGregorianCalendarTable : public TcxCustomCalendarTable {
    AE_CLASS(TcxGregorianCalendarTable, TcxCustomCalendarTable)
public:
    TcxGregorianCalendarTable();

    int AlgorithmKind() override { return CalendarSolar; }
    int CalendarIdentifier() override { return CAL_GREGORIAN; }
    TcxEra* DefaultEra() override { return &defaultEra_; }
    TDateTime LatestDate() override;
    TDateTime EarliestDate() override;
    int LatestYear() override { return 9999; }
    int EarliestYear() override { return 100; }
    TcxEraDateTime ToCalendarDate(TDateTime dt) override;
    int MonthLengthInEra(int era, int year, int month) override;
    int YearLengthInEra(int era, int year) override;
    int CalendarFirstWeekDay() override { return 0; }
    int WholeWeeksInYear(int year) override;
    int MonthCountInEra(int /*era*/, int /*year*/) override { return 12; }
    int WeekNumberOf(const TcxEraDateTime& date, int startDay, int firstWeekRule) override;
    bool LeapDayTestInEra(int era, int year, int month, int day) override;
    bool LeapMonthTestInEra(int era, int year, int month) override;
    bool LeapYearTestInEra(int era, int year) override;
    TDateTime ToDateTime(const TcxEraDateTime& date) override;

protected:
    explicit TcxGregorianCalendarTable(bool joinsRegistry);

private:
    TcxEra defaultEra_;
};

class TcxGregorianUSEnglishCalendarTable : public TcxGregorianCalendarTable {
    AE_CLASS(TcxGregorianUSEnglishCalendarTable, TcxGregorianCalendarTable)
public:
    int CalendarIdentifier() override { return CAL_GREGORIAN_US; }
};

class TcxGregorianMiddleEastFrenchCalendarTable : public TcxGregorianCalendarTable {
    AE_CLASS(TcxGregorianMiddleEastFrenchCalendarTable, TcxGregorianCalendarTable)
public:
    int CalendarIdentifier() override { return CAL_GREGORIAN_ME_FRENCH; }
    int CalendarFirstWeekDay() override { return 1; }
};

class TcxGregorianArabicCalendarTable : public TcxGregorianCalendarTable {
    AE_CLASS(TcxGregorianArabicCalendarTable, TcxGregorianCalendarTable)
public:
    int CalendarIdentifier() override { return CAL_GREGORIAN_ARABIC; }
    int CalendarFirstWeekDay() override { return 6; }
};

class TcxGregorianTransliteratedEnglishCalendarTable : public TcxGregorianCalendarTable {
    AE_CLASS(TcxGregorianTransliteratedEnglishCalendarTable, TcxGregorianCalendarTable)
public:
    int CalendarIdentifier() override { return CAL_GREGORIAN_XLIT_ENGLISH; }
    int CalendarFirstWeekDay() override { return 1; }
};

class TcxGregorianTransliteratedFrenchCalendarTable : public TcxGregorianCalendarTable {
    AE_CLASS(TcxGregorianTransliteratedFrenchCalendarTable, TcxGregorianCalendarTable)
public:
    int CalendarIdentifier() override { return CAL_GREGORIAN_XLIT_FRENCH; }
    int CalendarFirstWeekDay() override { return 1; }
};

// ---------------------------------------------------------------------------
// The Japanese family: Gregorian months and leap rules counted in eras. The
// Japanese table has five eras (the default is the last); Taiwan, Korean
// and Thai one each. None of them joins the registry.
// ---------------------------------------------------------------------------

class TcxJapaneseCalendarTable : public TcxGregorianCalendarTable {
    AE_CLASS(TcxJapaneseCalendarTable, TcxGregorianCalendarTable)
public:
    TcxJapaneseCalendarTable();

    int CalendarIdentifier() override { return CAL_JAPAN; }
    // The last era of the list.
    TcxEra* DefaultEra() override;
    TDateTime LatestDate() override;
    // The start of the first era.
    TDateTime EarliestDate() override;
    int LatestYear() override;
    int EarliestYear() override;
    TcxEraDateTime ToCalendarDate(TDateTime dt) override;
    TDateTime ToDateTime(const TcxEraDateTime& date) override;

protected:
    // A table of the one era given.
    explicit TcxJapaneseCalendarTable(const TcxEra& era);
};

class TcxTaiwanCalendarTable : public TcxJapaneseCalendarTable {
    AE_CLASS(TcxTaiwanCalendarTable, TcxJapaneseCalendarTable)
public:
    TcxTaiwanCalendarTable();
    int CalendarIdentifier() override { return CAL_TAIWAN; }
};

class TcxKoreanCalendarTable : public TcxJapaneseCalendarTable {
    AE_CLASS(TcxKoreanCalendarTable, TcxJapaneseCalendarTable)
public:
    TcxKoreanCalendarTable();
    int CalendarIdentifier() override { return CAL_KOREA; }
};

class TcxThaiCalendarTable : public TcxJapaneseCalendarTable {
    AE_CLASS(TcxThaiCalendarTable, TcxJapaneseCalendarTable)
public:
    TcxThaiCalendarTable();
    int CalendarIdentifier() override { return CAL_THAI; }
};

// ---------------------------------------------------------------------------
// The tabular Hijri calendar: dates 0622-07-18 (1/1/1) to 9999-12-31
// (9666/4/3), years 1 to 9666.
// ---------------------------------------------------------------------------

class TcxHijriCalendarTable : public TcxCustomCalendarTable {
    AE_CLASS(TcxHijriCalendarTable, TcxCustomCalendarTable)
public:
    TcxHijriCalendarTable();

    int AlgorithmKind() override { return CalendarLunar; }
    int CalendarIdentifier() override { return CAL_HIJRI; }
    TcxEra* DefaultEra() override { return &defaultEra_; }
    TDateTime LatestDate() override;
    TDateTime EarliestDate() override;
    int LatestYear() override { return 9666; }
    int EarliestYear() override { return 1; }
    TcxEraDateTime ToCalendarDate(TDateTime dt) override;
    int MonthLengthInEra(int era, int year, int month) override;
    int YearLengthInEra(int era, int year) override;
    int CalendarFirstWeekDay() override { return 6; }
    int WholeWeeksInYear(int /*year*/) override { return 50; }
    int MonthCountInEra(int /*era*/, int /*year*/) override { return 12; }
    int WeekNumberOf(const TcxEraDateTime& date, int startDay, int firstWeekRule) override;
    bool LeapDayTestInEra(int era, int year, int month, int day) override;
    bool LeapMonthTestInEra(int era, int year, int month) override;
    bool LeapYearTestInEra(int era, int year) override;
    // The year is used as it stands, without a validity test.
    TDateTime ToDateTime(const TcxEraDateTime& date) override;
    // The calendar's own month names of that year, then the base reading.
    int MonthFromText(int year, const std::wstring& text) override;

private:
    TcxEra defaultEra_;
};

// ---------------------------------------------------------------------------
// The Hebrew calendar, from a table per Gregorian year: dates 1583-01-01 to
// 2239-09-29, years 5343 to 5999. Months count from Tishri; in a leap year
// month 7 is the added month. Day, month and year texts may be Hebrew
// numerals.
// ---------------------------------------------------------------------------

// The generated year table: for Gregorian years 1583..2239 the day code of
// 1 January and the type of the Hebrew year G + 3760 (1..3 common, 4..6
// leap: deficient, regular, complete).
inline constexpr int HebrewTableFirstYear = 1583;
inline constexpr int HebrewTableYears = 2239 - 1583 + 1;
extern const std::int32_t HebrewYearTable[HebrewTableYears][2];

class TcxHebrewCalendarTable : public TcxCustomCalendarTable {
    AE_CLASS(TcxHebrewCalendarTable, TcxCustomCalendarTable)
public:
    TcxHebrewCalendarTable();

    int AlgorithmKind() override { return CalendarLunisolar; }
    int CalendarIdentifier() override { return CAL_HEBREW; }
    TcxEra* DefaultEra() override { return &defaultEra_; }
    TDateTime LatestDate() override;
    TDateTime EarliestDate() override;
    int LatestYear() override { return 5999; }
    int EarliestYear() override { return 5343; }
    TcxEraDateTime ToCalendarDate(TDateTime dt) override;
    int MonthLengthInEra(int era, int year, int month) override;
    int YearLengthInEra(int era, int year) override;
    int CalendarFirstWeekDay() override { return 0; }
    int WholeWeeksInYear(int year) override;
    int MonthCountInEra(int era, int year) override;
    int WeekNumberOf(const TcxEraDateTime& date, int startDay, int firstWeekRule) override;
    bool LeapDayTestInEra(int era, int year, int month, int day) override;
    bool LeapMonthTestInEra(int era, int year, int month) override;
    bool LeapYearTestInEra(int era, int year) override;
    TDateTime ToDateTime(const TcxEraDateTime& date) override;
    int DayFromText(const std::wstring& text) override;
    int MonthFromText(int year, const std::wstring& text) override;
    int YearFromText(const std::wstring& text) override;

    // The type of a Hebrew year: 1..6 as in the year table, 0 outside 5343..5999.
    static int HebrewYearKind(int year);
    // The value of a Hebrew numeral: the sum of its letters (U+05D0..U+05EA,
    // final forms worth their letter); other characters count 0.
    static int HebrewNumeralValue(const std::wstring& text);

private:
    TcxEra defaultEra_;
};

// ---------------------------------------------------------------------------
// Registry and look-ups
// ---------------------------------------------------------------------------

// The class of the table for a CAL_* identifier 2..12; the Gregorian class
// for any other value.
TClass CalendarClassForId(int identifier);
// The registered table of that identifier, or a new table of
// CalendarClassForId; one reference for the caller.
TcxCustomCalendarTable* CalendarTableForId(int identifier);
// CalendarTableForId of the thread locale's calendar type.
TcxCustomCalendarTable* LocaleCalendarTable();
// Identifiers 1, 2 and 9..12; nullptr asks about the locale's calendar.
bool IsGregorianCalendar(TcxCustomCalendarTable* table);
// The tables built by the base constructor and still alive; nullptr
// outside the date unit's life.
TdxFastObjectList* CalendarRegistry();

// ---------------------------------------------------------------------------
// Month names and date texts in a calendar
// ---------------------------------------------------------------------------

// The thread locale's text of dt in format (empty: the long date format)
// through GetDateFormat with flags; with a Gregorian locale calendar and
// the built-in formats, FormatDateBuiltIn. False, and text empty, when the
// system gives no text.
bool DateToLocaleText(std::wstring& text, DWORD flags, const std::wstring& format, TDateTime dt);
// dt in format with the class library's names: d, m and y runs and quoted
// literals; the text between two parts is separator, or the format's own
// when separator is 0; text before the first and after the last part is
// dropped.
void FormatDateBuiltIn(const std::wstring& format, wchar_t separator, std::wstring& text, TDateTime dt);
// The name of dt's month in the table's calendar.
void CalendarMonthName(TcxCustomCalendarTable* table, std::wstring& text, TDateTime dt);
// The name of month of year in the table's calendar; empty for a month the
// year does not have.
void CalendarMonthNameOf(int year, int month, TcxCustomCalendarTable* table, std::wstring& text);

// The date unit's start (the calendar registry made) and end (the registry
// freed with the tables still in it).
void StartDateUtilsUnit();
void FinishDateUtilsUnit();
