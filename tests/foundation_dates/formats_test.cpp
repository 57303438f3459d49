// The format value accessors read the class library's current globals.
#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"
#include "ui/foundation/dates/cxFormats.h"

#include <string>

namespace formatstest {

// Changes FormatSettings for the life of the scope and restores it after.
class FormatSettingsScope {
public:
    // The copy is taken in the initializer list, before the test has written any field, so the
    // destructor puts back the state found on entry. Saving the whole record lets a test change
    // any field without naming it for the restore.
    FormatSettingsScope() : saved_(FormatSettings) {}
    ~FormatSettingsScope() { FormatSettings = saved_; }
    // A copy would write the same saved record back at its own end as well, undoing changes made
    // in between.
    FormatSettingsScope(const FormatSettingsScope&) = delete;
    FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;

private:
    TFormatSettings saved_;
};

// Settings of the same type get different values, such as 3, 2 and 8 for the three currency
// numbers, so an accessor that reads its neighbour's field fails.
TEST(FormatValues, AccessorsReadTheCurrentGlobals) {
    FormatSettingsScope scope;
    FormatSettings.CurrencyDecimals = 3;
    FormatSettings.CurrencyFormat = 2;
    FormatSettings.CurrencyString = L"kr";
    FormatSettings.NegCurrFormat = 8;
    FormatSettings.DateSeparator = L'.';
    FormatSettings.DecimalSeparator = L',';
    FormatSettings.ListSeparator = L';';
    FormatSettings.TimeSeparator = L'-';
    FormatSettings.LongDateFormat = L"d. MMMM yyyy";
    FormatSettings.ShortDateFormat = L"dd.MM.yy";
    FormatSettings.LongTimeFormat = L"HH-mm-ss";
    FormatSettings.ShortTimeFormat = L"HH-mm";
    FormatSettings.TimeAMString = L"vm";
    FormatSettings.TimePMString = L"nm";
    // The arrays count from 0 and the name functions from 1: element 2 comes back as
    // LongMonthName(3), and element 6 of the short day names as ShortDayName(7).
    FormatSettings.LongMonthNames[2] = L"Maart";
    FormatSettings.ShortMonthNames[11] = L"Dez";
    FormatSettings.LongDayNames[0] = L"Sonntag";
    FormatSettings.ShortDayNames[6] = L"Sa";

    EXPECT_EQ(CurrencyDecimalCount(), 3);
    EXPECT_EQ(CurrencyPositionFormat(), 2);
    EXPECT_EQ(CurrencySymbolText(), L"kr");
    EXPECT_EQ(NegativeCurrencyFormat(), 8);
    EXPECT_EQ(DateSeparatorChar(), L'.');
    EXPECT_EQ(DecimalSeparatorChar(), L',');
    EXPECT_EQ(ListSeparatorChar(), L';');
    EXPECT_EQ(TimeSeparatorChar(), L'-');
    EXPECT_EQ(LongDateFormatText(), L"d. MMMM yyyy");
    EXPECT_EQ(ShortDateFormatText(), L"dd.MM.yy");
    EXPECT_EQ(LongTimeFormatText(), L"HH-mm-ss");
    EXPECT_EQ(ShortTimeFormatText(), L"HH-mm");
    EXPECT_EQ(TimeAMText(), L"vm");
    EXPECT_EQ(TimePMText(), L"nm");
    EXPECT_EQ(LongMonthName(3), L"Maart");
    EXPECT_EQ(ShortMonthName(12), L"Dez");
    EXPECT_EQ(LongDayName(1), L"Sonntag");
    EXPECT_EQ(ShortDayName(7), L"Sa");
}

// Months accept 1 to 12 and days 1 to 7; the cases sit just outside those ranges.
TEST(FormatValues, NamesOutsideTheirRangeAreEmpty) {
    struct Case {
        std::wstring (*name)(int);
        int index;
    };
    const Case cases[] = {{LongMonthName, 0},  {LongMonthName, 13}, {ShortMonthName, -1},
                          {ShortMonthName, 13}, {LongDayName, 0},    {LongDayName, 8},
                          {ShortDayName, 0},    {ShortDayName, 8}};
    for (const Case& c : cases) EXPECT_TRUE(c.name(c.index).empty()) << c.index;
    // Valid edges, so that functions returning an empty name for everything would not pass.
    EXPECT_FALSE(LongMonthName(12).empty());
    EXPECT_FALSE(ShortDayName(1).empty());
}

}  // namespace formatstest
