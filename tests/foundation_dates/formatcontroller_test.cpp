// The format controller: parsed formats, masks, display and currency
// formats, its listeners and the messages of its window.

#include "tests/support/formatfixture.h"

#include "tests/support/handlescheck.h"

#include "ui/foundation/dates/cxFormats.h"
#include "ui/foundation/core/cxLibraryStrings.h"

#include "platform/controls/controls.h"

#include <string>
#include <utility>
#include <vector>

namespace formattest {

using Items = std::vector<std::pair<int, std::wstring>>;

// Flattens the parts into pairs of kind and text, so that a test can compare a whole parse with
// one EXPECT_EQ and see the differing lists on failure. An info without parts gives an empty
// vector, which is how a rejected format is recognised.
Items ItemsOf(const TcxDateTimeFormatInfo& info) {
    Items items;
    for (int i = 0; i < info.ItemCount(); ++i) items.emplace_back(info.ItemAt(i)->Kind, info.ItemAt(i)->Text);
    return items;
}

// ---------------------------------------------------------------------------
// Masks and formats
// ---------------------------------------------------------------------------

TEST_F(FormatTest, ShortDateFormatGivesTheDateMasksAndFormats) {
    FormatSettings.ShortDateFormat = L"M/d/yyyy";
    FormatSettings.LongTimeFormat = L"h:mm:ss AMPM";
    // The settings were changed directly, so the controller has to be refreshed before its
    // ready-made masks and formats are read.
    Controller().Refresh();
    // Single M and d still take two places each, because a fixed mask cannot vary its length. The
    // field after the first semicolon keeps the literals in the text, and the last one is the
    // blank character, here a space.
    EXPECT_EQ(Controller().StandardDateEditMask(), L"!99/99/9999;1; ");
    EXPECT_EQ(Controller().DateEditMask(), L"!99/99/9999;1; ");
    EXPECT_EQ(Controller().MaskedDateEditFormat(), L"mm/dd/yyyy");
    EXPECT_EQ(Controller().DateEditFormat(), L"MM/dd/yyyy");
    EXPECT_EQ(Controller().BuildDateEditFormat(true), L"MM/dd/yyyy");

    const std::wstring& mask = Controller().RegExprDateEditMask();
    // M leads the format, so the month comes first. It may be typed as a number, with or without a
    // leading zero, or as a short month name.
    EXPECT_TRUE(mask.starts_with(L"(((0?[1-9]|1[012])|('Jan'|")) << mask;
    EXPECT_NE(mask.find(L"'Dec'))\\/([012]?[1-9]|[123]0|31)\\/\\d\\d\\d\\d)|('today'|'yesterday'|"),
              std::wstring::npos)
        << mask;
    // A signed offset of one to four digits may follow a keyword: "today+7" and "today-1234" fit,
    // while a fifth digit does not.
    EXPECT_TRUE(mask.ends_with(L"'bom'|'eom')((\\+|-)\\d(\\d(\\d\\d?)?)?)?")) << mask;
    EXPECT_EQ(mask.find(L"'now'"), std::wstring::npos) << "the date mask has no \"now\"";
    EXPECT_NE(Controller().RegExprDateTimeEditMask().find(L"|'eom'|'now')"), std::wstring::npos);
}

TEST_F(FormatTest, TimeMasksFollowTheLocaleClock) {
    // en-US's time format is "h:mm:ss tt": a 12-hour clock with marks.
    TcxDateTimeFormatInfo time;
    Controller().ParseDateTimeFormat(Controller().FormatText(ftkTime), &time);
    // The hour pattern takes 1 to 12 with an optional leading zero, and the whole mark is
    // optional. The blank before it is a quoted literal and stays required.
    EXPECT_EQ(Controller().RegExprMask(&time, mmTime), L"(0?[1-9]|1[012])\\:[0-5]?\\d\\:[0-5]?\\d' '('AM'|'PM')?");
    // The same format as a fixed mask: the hour widens to two digits, the blank is escaped with a
    // backslash, and two character places hold the mark.
    EXPECT_EQ(Controller().StandardMask(&time, mmTime), L"00:00:00\\ cc;1;0");
    EXPECT_EQ(Controller().MaskedEditFormat(&time), L"hh:nn:ss' 'ampm");

    TcxDateTimeFormatInfo clock24;
    Controller().ParseDateTimeFormat(L"HH:mm", &clock24);
    // The first branch covers 0 to 19 and the second 20 to 23, so "7:05" and "23:59" fit and
    // "24:00" does not. No mark is added for a 24-hour clock.
    EXPECT_EQ(Controller().RegExprMask(&clock24, mmTime), L"([01]?\\d|2[0-3])\\:[0-5]?\\d");
    // A date and time mask takes the literals once, by the date part.
    TcxDateTimeFormatInfo both;
    // The dot after the month and the blank before the hour are neighbours, so they come out as
    // the single quoted literal '. ' in the expression.
    Controller().ParseDateTimeFormat(L"d.M. HH:mm", &both);
    EXPECT_EQ(Controller().RegExprMask(&both, mmDateTime),
              L"([012]?[1-9]|[123]0|31)'.'((0?[1-9]|1[012])|('Jan'|'Feb'|'Mar'|'Apr'|'May'|'Jun'|'Jul'|'Aug'|"
              L"'Sep'|'Oct'|'Nov'|'Dec'))'. '([01]?\\d|2[0-3])\\:[0-5]?\\d");
    // The fixed mask escapes each literal character on its own, while the time separator stays a
    // plain colon.
    EXPECT_EQ(Controller().StandardMask(&both, mmDateTime), L"!99\\.99\\.\\ 99:99;1; ");
}

TEST_F(FormatTest, LocaleTimeFormatsConvert) {
    // Runs of one repeated letter are converted as a unit: a single t becomes A/P and a double one
    // AMPM. Upper and lower case both count, but a change of case ends the run, so "tT" is two
    // single marks and gives A/P twice. Other characters pass through unchanged.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"tt h:mm:ss", L"AMPM h:mm:ss"}, {L"h:mm t", L"h:mm A/P"}, {L"HH:mm", L"HH:mm"},
        {L"hh:mm TT", L"hh:mm AMPM"},     {L"tT", L"A/PA/P"},       {L"", L""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ConvertLocaleTimeFormat(text), expected) << text;
}

TEST_F(FormatTest, FormatsParseIntoTypedParts) {
    struct Case {
        const wchar_t* format;
        Items items;
    };
    // The kinds depend on the neighbours. An m after an hour means minutes (NN), elsewhere the
    // month, and an hour is stored as 12H or 12HH only when the format also has an AM/PM marker,
    // otherwise with the prefix 24. A colon or slash becomes a separator part with no text, while
    // dots, dashes and blanks are kept as literals.
    const Case cases[] = {
        {L"dd.MM.yyyy HH:mm",
         {{dtfDay, L"DD"},
          {dtfLiteral, L"."},
          {dtfMonth, L"MM"},
          {dtfLiteral, L"."},
          {dtfYear, L"YYYY"},
          {dtfLiteral, L" "},
          {dtfHour, L"24HH"},
          {dtfTimeSeparator, L""},
          {dtfMinute, L"NN"}}},
        // A second day part is dropped; the literal before it stays.
        {L"yyyy-MM-dd dd",
         {{dtfYear, L"YYYY"},
          {dtfLiteral, L"-"},
          {dtfMonth, L"MM"},
          {dtfLiteral, L"-"},
          {dtfDay, L"DD"},
          {dtfLiteral, L" "}}},
        {L"h:mm:ss AMPM",
         {{dtfHour, L"12H"},
          {dtfTimeSeparator, L""},
          {dtfMinute, L"NN"},
          {dtfTimeSeparator, L""},
          {dtfSecond, L"SS"},
          {dtfLiteral, L" "},
          {dtfAmPm, L"AMPM"}}},
        {L"hh:mm a/p", {{dtfHour, L"12HH"}, {dtfTimeSeparator, L""}, {dtfMinute, L"NN"}, {dtfLiteral, L" "},
                        {dtfAmPm, L"a/p"}}},
        // Quoted text is literal; long runs are capped; "aaaa" is the day's name.
        {L"'Day' aaaa yy mmmmm zzzz", {{dtfLiteral, L"Day "}, {dtfDay, L"DDDD"}, {dtfLiteral, L" "},
                                      {dtfYear, L"YY"}, {dtfLiteral, L" "}, {dtfMonth, L"MMMM"},
                                      {dtfLiteral, L" "}, {dtfMillisecond, L"ZZZ"}}},
        // A marker without an hour is dropped.
        {L"M/d AM/PM", {{dtfMonth, L"M"}, {dtfDateSeparator, L""}, {dtfDay, L"D"}, {dtfLiteral, L" "}}},
        // An era cannot be parsed: the whole info stays empty.
        {L"gg yyyy/MM/dd", {}},
        {L"yyyy/MM/dd g", {}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh info, so an empty result cannot be confused with parts left from
        // the case before.
        TcxDateTimeFormatInfo info;
        Controller().ParseDateTimeFormat(c.format, &info);
        EXPECT_EQ(ItemsOf(info), c.items) << c.format;
    }
}

TEST_F(FormatTest, NestedFormatsStopAtTheSecondLevel) {
    FormatSettings.ShortDateFormat = L"M/d/yyyy";
    TcxDateTimeFormatInfo info;
    // "C" is the short date format, a blank and the time format.
    Controller().ParseDateTimeFormat(L"", &info);
    ASSERT_GE(info.ItemCount(), 6);
    EXPECT_EQ(info.ItemAt(0)->Kind, dtfMonth);
    // With M/d/yyyy the parts 0 to 4 are month, separator, day, separator and year. Part 5 is
    // therefore the joining blank, and the time format begins at 6 with its hour.
    EXPECT_EQ(info.ItemAt(5)->Text, L" ");
    EXPECT_EQ(info.ItemAt(6)->Text, L"12H");

    // A short date format that names itself ends at the second level.
    FormatSettings.ShortDateFormat = L"ddddd";
    // The info still holds the parts of the parse above, so a count of 0 also shows that parsing
    // empties its target first.
    Controller().ParseDateTimeFormat(L"ddddd", &info);
    EXPECT_EQ(info.ItemCount(), 0);
}

TEST_F(FormatTest, AnEraFormatGivesEmptyMasks) {
    FormatSettings.ShortDateFormat = L"gg yyyy/MM/dd";
    Controller().Refresh();
    // The parser gives up on an era as a whole instead of dropping that one part, and everything
    // derived from the empty info must then be an empty string, not a mask with only some of its
    // fields.
    EXPECT_EQ(Controller().DateFormatInfo()->ItemCount(), 0);
    EXPECT_EQ(Controller().DateEditMask(), L"");
    EXPECT_EQ(Controller().MaskedDateEditFormat(), L"");
    EXPECT_EQ(Controller().RegExprMask(Controller().DateFormatInfo(), mmDate), L"");
}

TEST_F(FormatTest, CurrencyFormats) {
    struct Case {
        int decimals;
        const wchar_t* symbol;
        int position;
        int negative;
        const wchar_t* expected;
    };
    // The text before the semicolon is for positive amounts and follows the position: 0 and 1 put
    // the symbol directly before or after the number, 2 and 3 add a blank. The text after it
    // follows the negative setting, 0 to 15, independently of the position. Without decimals the
    // point remains, as in "$,0.". Dots and commas inside a symbol are quoted one by one, because
    // bare ones would be read as part of the number format.
    const Case cases[] = {
        {2, L"$", 0, 0, L"$,0.00;($,0.00)"},
        {0, L"$", 0, 0, L"$,0.;($,0.)"},
        {2, L"$", 1, 1, L",0.00$;-$,0.00"},
        {2, L"$", 2, 2, L"$ ,0.00;$-,0.00"},
        {2, L"$", 3, 3, L",0.00 $;$,0.00-"},
        {2, L"$", 0, 4, L"$,0.00;(,0.00$)"},
        {2, L"$", 0, 5, L"$,0.00;-,0.00$"},
        {2, L"$", 0, 6, L"$,0.00;,0.00-$"},
        {2, L"$", 0, 7, L"$,0.00;,0.00$-"},
        {2, L"$", 0, 8, L"$,0.00;-,0.00 $"},
        {2, L"$", 0, 9, L"$,0.00;-$ ,0.00"},
        {2, L"$", 0, 10, L"$,0.00;,0.00 $-"},
        {2, L"$", 0, 11, L"$,0.00;$ ,0.00-"},
        {2, L"$", 0, 12, L"$,0.00;$ -,0.00"},
        {2, L"$", 0, 13, L"$,0.00;,0.00- $"},
        {2, L"$", 0, 14, L"$,0.00;($ ,0.00)"},
        {2, L"$", 0, 15, L"$,0.00;(,0.00 $)"},
        {1, L"a.b", 0, 1, L"a'.'b,0.0;-a'.'b,0.0"},
        {2, L"S,.", 3, 8, L",0.00 S',''.';-,0.00 S',''.'"},
    };
    for (const Case& c : cases) {
        FormatSettings.CurrencyDecimals = static_cast<std::uint8_t>(c.decimals);
        FormatSettings.CurrencyString = c.symbol;
        FormatSettings.CurrencyFormat = static_cast<std::uint8_t>(c.position);
        FormatSettings.NegCurrFormat = static_cast<std::uint8_t>(c.negative);
        // BuildCurrencyFormat is expected to follow the changed settings at once, so it is checked
        // before the refresh. CurrencyFormat is checked after it and must agree.
        EXPECT_EQ(Controller().BuildCurrencyFormat(), c.expected) << c.negative;
        Controller().Refresh();
        EXPECT_EQ(Controller().CurrencyFormat(), c.expected) << c.negative;
    }
}

TEST_F(FormatTest, RegularExpressionQuoting) {
    // Text goes between single quotes, and an apostrophe has to stand outside them as \'. So
    // "it's" closes the quotes after "it", writes the escaped apostrophe and opens them again for
    // "s". No empty pair is written around or between apostrophes, but an empty text still gives
    // one pair.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"today", L"'today'"}, {L"it's", L"'it'\\''s'"}, {L"'", L"\\'"}, {L"a''b", L"'a'\\'\\''b'"}, {L"", L"''"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(QuoteRegExprText(text), expected) << text;

    std::wstring mask = L"x";
    // The mask is changed in place: the old expression is put in brackets so that the keyword list
    // becomes an alternative to all of it. With false the list ends at 'eom' and has no 'now'.
    AddSmartInputKeywords(mask, false);
    EXPECT_EQ(mask, L"(x)|('today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|"
                    L"'Friday'|'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom')"
                    L"((\\+|-)\\d(\\d(\\d\\d?)?)?)?");
}

TEST_F(FormatTest, LocaleReadersFollowTheThreadLocale) {
    TFormatSettings settings;
    // Wrong values are put in first, so that the checks prove the reader replaces them.
    settings.ShortDateFormat = L"x";
    settings.ListSeparator = L'?';
    // The global settings get a separator different from the '?' above; finding ';' afterwards
    // shows that this one field is copied from there and not asked of the locale.
    FormatSettings.ListSeparator = L';';
    ReadLocaleFormatSettings(settings);
    EXPECT_EQ(settings.ShortDateFormat, L"M/d/yyyy");
    EXPECT_EQ(settings.DateSeparator, L'/');
    EXPECT_EQ(settings.TimeSeparator, L':');
    // The reader keeps the system's own "tt" here; turning it into AMPM is the separate step of
    // ConvertLocaleTimeFormat.
    EXPECT_EQ(settings.LongTimeFormat, L"h:mm:ss tt");
    EXPECT_EQ(settings.TimeAMString, L"AM");
    EXPECT_EQ(settings.ListSeparator, L';') << "from the class library";

    const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
    SetThreadLocale(german);
    wchar_t format[100];
    // The expected German format is read from Windows, so the test holds even if the user has
    // customised it on this machine.
    ASSERT_GT(GetLocaleInfoW(german, LOCALE_SSHORTDATE, format, 100), 0);
    EXPECT_EQ(LocaleShortDateFormat(), format);
    EXPECT_EQ(LocaleDateSeparator(), L'.');
}

// ---------------------------------------------------------------------------
// Listeners and messages
// ---------------------------------------------------------------------------

// Records what it is told in a shared log, under its name.
class RecordingListener : public IcxFormatControllerListener {
public:
    // The log is held by reference and must outlive the listener; several listeners share it,
    // which is what makes their order visible.
    RecordingListener(std::vector<std::wstring>& log, std::wstring name) : log_(log), name_(std::move(name)) {}
    bool QueryInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxFormatControllerListener::IID || iid == IInterface::IID) {
            // The cast fixes which base the untyped pointer refers to. The caller will treat obj
            // as that interface, so it must be exactly its address.
            obj = static_cast<IcxFormatControllerListener*>(this);
            return true;
        }
        return false;
    }
    // The listeners are members of the fixture, so references are not counted and a release never
    // destroys them. The constant -1 says so.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void FormatChanged() override { log_.push_back(name_ + L" formats"); }

protected:
    std::vector<std::wstring>& log_;
    std::wstring name_;
};

// Answers for both listener interfaces, so it hears of format changes through the base class and
// of clock changes through the second interface.
class ClockListener : public RecordingListener, public IcxFormatControllerListener2 {
public:
    using RecordingListener::RecordingListener;
    bool QueryInterface(const TGUID& iid, void*& obj) override {
        if (iid == IcxFormatControllerListener2::IID) {
            // The second interface is a separate base with its own address inside the object.
            // Storing plain "this" in obj would make the caller use the wrong base.
            obj = static_cast<IcxFormatControllerListener2*>(this);
            return true;
        }
        // Everything else goes to the base, so a request for IInterface is answered with the same
        // pointer as for the first interface.
        return RecordingListener::QueryInterface(iid, obj);
    }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void TimeChanged() override { log_.push_back(name_ + L" clock"); }
};

class FormatListenerTest : public FormatTest {
protected:
    // The base fixture is set up first because the controller is used right after it. The order of
    // the two AddListener calls is the order that the tests expect in the log.
    void SetUp() override {
        FormatTest::SetUp();
        Controller().AddListener(&first_);
        Controller().AddListener(&second_);
    }
    // The listeners are taken off while they still exist, since the controller would otherwise
    // keep pointers to destroyed members. One test has already removed first_ by then, so removing
    // a listener that is not listed must be harmless.
    void TearDown() override {
        Controller().RemoveListener(&first_);
        Controller().RemoveListener(&second_);
        FormatTest::TearDown();
    }

    LRESULT SendSettingChange(const wchar_t* section) {
        // SendMessageW returns only after the window has handled the message, so a test can look
        // at the log and settings straight away. The section name travels in lParam, as Windows
        // sends it.
        return SendMessageW(Controller().Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(section));
    }

    // The log is declared before the listeners because members are built in that order and both
    // listeners bind a reference to it. It is also destroyed after them.
    std::vector<std::wstring> log_;
    RecordingListener first_{log_, L"first"};
    ClockListener second_{log_, L"second"};
};

TEST_F(FormatListenerTest, LocaleChangeWithUpdateRereadsEverythingAndTellsListenersInOrder) {
    Application->SetUpdateFormatSettings(true);
    // Both the global and the controller's local settings are given values that differ from the
    // locale, so that a re-read of either can be seen.
    FormatSettings.ShortDateFormat = L"yyyy-MM-dd";
    Controller().LocalFormatSettings().ShortDateFormat = L"changed";
    EXPECT_EQ(SendSettingChange(L"intl"), 0);
    EXPECT_EQ(log_, (std::vector<std::wstring>{L"first formats", L"second formats"}));
    EXPECT_EQ(FormatSettings.ShortDateFormat, GetLocaleFormatSettings().ShortDateFormat);
    EXPECT_EQ(Controller().LocalFormatSettings().ShortDateFormat, LocaleShortDateFormat());
}

TEST_F(FormatListenerTest, LocaleChangeWithoutUpdateRereadsOnlyTheLocalSettings) {
    Application->SetUpdateFormatSettings(false);
    FormatSettings.ShortDateFormat = L"yyyy-MM-dd";
    Controller().LocalFormatSettings().ShortDateFormat = L"changed";
    EXPECT_EQ(SendSettingChange(L"intl"), 0);
    // With updating switched off the global formats belong to the application: they stay as set
    // and no listener is told. The controller's local copy still follows the system.
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(FormatSettings.ShortDateFormat, L"yyyy-MM-dd");
    EXPECT_EQ(Controller().LocalFormatSettings().ShortDateFormat, L"M/d/yyyy");
}

TEST_F(FormatListenerTest, OtherSectionsGoToTheDefaultHandling) {
    Application->SetUpdateFormatSettings(true);
    FormatSettings.ShortDateFormat = L"yyyy-MM-dd";
    Controller().LocalFormatSettings().ShortDateFormat = L"changed";
    // The section must match "intl" exactly, so another case or a trailing blank is enough to be
    // passed over. None of these messages may change the settings or reach a listener.
    for (const wchar_t* section : {L"Intl", L"intl ", L"WindowMetrics"}) SendSettingChange(section);
    SendSettingChange(nullptr);
    // Here the section is right but wParam names a specific system parameter, and the message is
    // still ignored: the name alone does not make it a locale change.
    SendMessageW(Controller().Handle(), WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(FormatSettings.ShortDateFormat, L"yyyy-MM-dd");
    EXPECT_EQ(Controller().LocalFormatSettings().ShortDateFormat, L"changed");
}

TEST_F(FormatListenerTest, ClockChangeReachesOnlyClockListeners) {
    EXPECT_EQ(SendMessageW(Controller().Handle(), WM_TIMECHANGE, 0, 0), 0);
    // The first listener answers false when asked for the second interface and so stays silent,
    // although it is registered in the same way.
    EXPECT_EQ(log_, (std::vector<std::wstring>{L"second clock"}));
}

TEST_F(FormatListenerTest, TranslationRefreshesTheKeywordsAndTellsListeners) {
    const wchar_t* saved = cxSDateToday.Text;
    cxSDateToday.Text = L"heute";
    Controller().TranslationChanged();
    // The mask is copied, not held by reference, so that the text can be restored before the
    // checks without affecting what they examine.
    const std::wstring mask = Controller().RegExprDateEditMask();
    cxSDateToday.Text = saved;
    EXPECT_NE(mask.find(L"|('heute'|'yesterday'|"), std::wstring::npos) << mask;
    EXPECT_EQ(log_, (std::vector<std::wstring>{L"first formats", L"second formats"}));
}

TEST_F(FormatListenerTest, ListenersAreListedOnce) {
    // SetUp has already added this listener. The second call must not create another entry: the
    // count stays 2, and one removal is then enough to silence it.
    Controller().AddListener(&first_);
    EXPECT_EQ(Controller().ListenerCount(), 2);
    Controller().RemoveListener(&first_);
    Controller().NotifyListeners();
    EXPECT_EQ(log_, (std::vector<std::wstring>{L"second formats"}));
}

// ---------------------------------------------------------------------------
// The instance
// ---------------------------------------------------------------------------

TEST_F(FormatTest, TheFirstControllerMadeBecomesTheInstance) {
    TdxResourceStringsRepository* strings = ResourceStringsRepositoryInstance();
    // The count includes the controller of the running unit, so ending the unit must lower it by
    // exactly one.
    const int listeners = strings->ListenerCount();
    FinishFormatsUnit();
    EXPECT_EQ(FormatControllerInstance(), nullptr) << "none is made once the unit has ended";
    EXPECT_EQ(strings->ListenerCount(), listeners - 1);

    auto* first = new TcxFormatController;
    // The second controller also registers for translated strings, which brings the count from one
    // below the start to one above it, but it does not replace the first as the instance.
    auto* second = new TcxFormatController;
    EXPECT_EQ(FormatControllerInstance(), first);
    EXPECT_EQ(strings->ListenerCount(), listeners + 1);
    TObject::Free(first);
    // Freeing the first clears the instance and does not promote the second, which is still alive
    // at this point.
    EXPECT_EQ(FormatControllerInstance(), nullptr) << "a freed instance is not left behind";
    TObject::Free(second);
    EXPECT_EQ(strings->ListenerCount(), listeners - 1);

    // Starting the unit again restores the controller and the listener count found at the
    // beginning, so that later tests have an instance to work with.
    StartFormatsUnit();
    ASSERT_NE(FormatControllerInstance(), nullptr);
    EXPECT_EQ(strings->ListenerCount(), listeners);
}

TEST_F(FormatTest, ControllersLeaveNoWindowsOrHandles) {
    // Windows and handles are added into one number, read the same way before and after the loop.
    const auto live = [] { return ThreadWindowCount() + testsupport::LiveHandles(); };
    const int before = live();
    // A hundred rounds turn a leak of one window or handle per controller into a difference of
    // 100, which stands out clearly from a single stray object.
    for (int i = 0; i < 100; ++i) {
        auto* controller = new TcxFormatController;
        TObject::Free(controller);
    }
    EXPECT_EQ(live(), before);
}

}  // namespace formattest
