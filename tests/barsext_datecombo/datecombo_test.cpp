// The date combo: its texts in the locale's formats (read from the system,
// and a local short date format with a two-digit year), its values and
// limits, the "+" and "-" keys of its editor, its stored form, the
// drop-down, the "Select the date" dialog driven by calls posted to its
// modal loop, the unit's start and end with the whole registration table,
// and the windows and GDI objects left after many rounds.
#include "datefixture.h"

#include "../support/formatfixture.h"
#include "../support/handlescheck.h"
#include "../support/menudriver.h"

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/streams.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/barsext/items/dxBarControlContainer.h"
#include "ui/barsext/items/dxBarExtCombos.h"
#include "ui/barsext/items/dxBarInPlaceSubItem.h"
#include "ui/barsext/items/dxBarExtItems.h"
#include "ui/barsext/items/dxBarSpinEdit.h"
#include "ui/barsext/items/dxBarStaticItems.h"
#include "ui/barsext/items/dxBarTreeViewCombo.h"
#include "ui/foundation/dates/cxFormats.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace datecombo_test {

using combotest::BoundsOf;
using combotest::ButtonOf;
using datetest::CellOf;
using datetest::Centre;
using datetest::Day;
using datetest::Press;
using datetest::Release;
using datetest::TDateComboForm;
using datetest::Today;

// The trailing space in the picture is part of the result, so the name can be put straight in
// front of a date text, as the combo does while ShowDayText is on.
std::wstring DayName(TDateTime date) { return FormatDateTime(L"ddd ", date); }

// The date as the system writes it in the thread locale's short date
// format, its year widened to four digits.
std::wstring SystemDateText(TDateTime date) {
    // LOCALE_SSHORTDATE yields at most 80 characters with its terminator, so the format fits. The
    // buffer is zeroed, so a failed call leaves an empty string.
    wchar_t format[80]{};
    GetLocaleInfoW(GetThreadLocale(), LOCALE_SSHORTDATE, format, 80);
    std::wstring wide = format;
    // The four-digit form is looked for first because "yy" is also found inside "yyyy". Thus
    // "dd/MM/yy" becomes "dd/MM/yyyy", while "dd/MM/yyyy" would grow to six letters without this
    // check. A format with neither form stays as it is.
    if (wide.find(L"yyyy") == std::wstring::npos) {
        const size_t yy = wide.find(L"yy");
        if (yy != std::wstring::npos) wide.replace(yy, 2, L"yyyy");
    }
    SYSTEMTIME st{};
    DateTimeToSystemTime(date, st);
    wchar_t text[80]{};
    // The flags are 0 because the format picture is passed explicitly; the system accepts no short
    // or long date flag next to one.
    GetDateFormatW(GetThreadLocale(), 0, &st, wide.c_str(), text, 80);
    return text;
}

// Reads what the window itself holds, not what the combo stores, so tests can see an edit that is
// not yet accepted. Texts beyond 127 characters would be cut.
std::wstring EditText(HWND edit) {
    wchar_t text[128]{};
    GetWindowTextW(edit, text, 128);
    return text;
}

// ---------------------------------------------------------------------------
// Texts in the locale's formats
// ---------------------------------------------------------------------------

class DateComboTexts : public formattest::FormatTest {};

// Chosen for its order of day, month, year, which the date texts of the two-digit-year test are
// written in.
const LCID EnGb = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), SORT_DEFAULT);

// The day name is switched on after the date is set, so this also shows that the switch rewrites
// the text at once and leaves the date alone.
TEST_F(DateComboTexts, TheSystemsFormatWritesTodayAsItStands) {
    TDateComboForm f;
    f.combo->SetShowDayText(false);
    f.combo->SetDate(Today());
    EXPECT_EQ(f.combo->Text(), SystemDateText(Today()));
    EXPECT_EQ(f.combo->GetDate(), Today());
    f.combo->SetShowDayText(true);
    EXPECT_EQ(f.combo->Text(), DayName(Today()) + SystemDateText(Today()));
    EXPECT_EQ(f.combo->GetDate(), Today());
}

TEST_F(DateComboTexts, ATwoDigitYearFormatIsWidenedSoThatEveryDateReadsBack) {
    TDateComboForm f;
    // A locale that reads day, month, year, with a two-digit-year short
    // format.
    SetThreadLocale(EnGb);
    // The refresh must come after the locale change and before the override below. Refreshing
    // brings back the system's short date format, so a later call would drop the two-digit-year
    // format under test.
    Controller().Refresh();
    Controller().LocalFormatSettings().ShortDateFormat = L"dd/MM/yy";
    const struct {
        TDateTime date;
        const wchar_t* text;
    } cases[] = {
        {Day(2010, 3, 7), L"07/03/2010"},
        // A two-digit year would read these back a century away.
        {Day(1949, 5, 1), L"01/05/1949"},
        {Day(2080, 5, 1), L"01/05/2080"},
    };
    // The day name goes off, on and off again for each date. The last pair of checks shows that
    // the name is taken out of the text again and that rewriting the text twice does not shift the
    // date.
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.text));
        f.combo->SetShowDayText(false);
        f.combo->SetDate(c.date);
        EXPECT_EQ(f.combo->Text(), c.text);
        EXPECT_EQ(f.combo->GetDate(), c.date);
        f.combo->SetShowDayText(true);
        EXPECT_EQ(f.combo->Text(), DayName(c.date) + c.text);
        EXPECT_EQ(f.combo->GetDate(), c.date);
        f.combo->SetShowDayText(false);
        EXPECT_EQ(f.combo->Text(), c.text);
        EXPECT_EQ(f.combo->GetDate(), c.date);
    }
}

TEST_F(DateComboTexts, TheStoredDateIsShownInTheFormatOfTheDayItIsRead) {
    TDateComboForm source;
    source.combo->SetName(L"DateCombo1");
    // Written with leading zeros, in the order the locale reads.
    Controller().LocalFormatSettings().ShortDateFormat = L"MM/dd/yy";
    // Setting a date also turns DateOnStart to bdsCustom, without a separate call; the target
    // below reads that value back.
    source.combo->SetDate(Day(2011, 4, 9));
    EXPECT_EQ(source.combo->Text(), DayName(Day(2011, 4, 9)) + L"04/09/2011");
    TMemoryStream stream;
    stream.WriteComponent(source.combo);
    // Drops the MM/dd/yy override between writing and reading, so the target works in the system's
    // format. If the shown text itself were stored, "04/09/2011" would come back as 4 September in
    // a locale that puts the day first.
    Controller().Refresh();
    TDateComboForm target;
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before anything can be read.
    stream.SetPosition(0);
    stream.ReadComponent(target.combo);
    EXPECT_EQ(target.combo->DateOnStart(), bdsCustom);
    EXPECT_EQ(target.combo->GetDate(), Day(2011, 4, 9));
    EXPECT_EQ(target.combo->Text(), DayName(Day(2011, 4, 9)) + SystemDateText(Day(2011, 4, 9)));
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TEST(DateComboValues, AComboMadeInCodeShowsTodayWithItsDayName) {
    // No bar manager or toolbar is involved here: the combo has only the form as its owner, so the
    // values checked are those its constructor gives it.
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    auto* combo = new TdxBarDateCombo(form.get());
    EXPECT_TRUE(combo->ShowDayText());
    EXPECT_TRUE(combo->ShowTodayButton());
    EXPECT_TRUE(combo->ShowClearButton());
    EXPECT_EQ(combo->DateOnStart(), bdsToday);
    EXPECT_EQ(combo->Text(), DayName(Today()) + SystemDateText(Today()));
    EXPECT_TRUE(combo->HasDayName(combo->Text()));
    EXPECT_EQ(combo->Glyph()->Width(), 16);
    // The lines below go through this pointer, so a missing navigator has to end the test here.
    ASSERT_NE(combo->DatePopup(), nullptr);
    EXPECT_TRUE(combo->DatePopup()->IsPopup());
    EXPECT_EQ(combo->DatePopup()->Owner(), combo);
}

TEST(DateComboValues, TextsWithOrWithoutTheDayNameAndUnreadableTexts) {
    TDateComboForm f;
    // Both the date and the next day are used: the name of date + 1 is a weekday that cannot match
    // date, which makes the wrong-name case hold on whatever day the test runs.
    const TDateTime date = Today() + 10;
    const struct {
        std::wstring text;
        TDateTime date;
    } cases[] = {
        {SystemDateText(date), date},
        {DayName(date) + SystemDateText(date), date},
        // A wrong day name is cut off all the same.
        {DayName(date + 1) + SystemDateText(date), date},
        {L"", NullDate},
        {L"not a date", NullDate},
        {DayName(date) + L"13/45/x", NullDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::Narrow(c.text));
        // Goes back to bdsToday before each text, so the bdsCustom expected below must come from
        // SetText. That holds for the empty and the unreadable texts too.
        f.combo->SetDateOnStart(bdsToday);
        f.combo->SetText(c.text);
        EXPECT_EQ(f.combo->GetDate(), c.date);
        // The text is rebuilt from the date that was read. A missing or wrong day name is
        // therefore replaced by the right one, and an unreadable text is emptied, not kept.
        EXPECT_EQ(f.combo->Text(), c.date == NullDate ? L"" : DayName(date) + SystemDateText(date));
        EXPECT_EQ(f.combo->DateOnStart(), bdsCustom);
    }
}

TEST(DateComboValues, LimitsClampTheDatesButNotTheEmptyDate) {
    TDateComboForm f;
    int year = 0, month = 0, day = 0;
    // The limits and dates are placed in the current year, so the test has no fixed year in it.
    DecodeDate(Today(), year, month, day);
    // MinDate alone stays 0.
    f.combo->SetMinDate(Day(year, 2, 1));
    // A lower limit is taken only once there is an upper one. The same call succeeds further down,
    // after SetMaxDate.
    EXPECT_EQ(f.combo->MinDate(), 0);
    f.combo->SetDate(Day(year, 6, 15));
    // The combo holds 15 June at this point, so the new limit of 1 March has to pull it back
    // without another SetDate.
    f.combo->SetMaxDate(Day(year, 3, 1));
    EXPECT_EQ(f.combo->GetDate(), Day(year, 3, 1)) << "the current date follows a new limit";
    f.combo->SetMinDate(Day(year, 2, 1));
    EXPECT_EQ(f.combo->MinDate(), Day(year, 2, 1));
    // MinDate never passes MaxDate.
    f.combo->SetMinDate(Day(year, 5, 1));
    EXPECT_EQ(f.combo->MinDate(), Day(year, 3, 1));
    // The call above left both limits on 1 March. This reopens the range to 1 February to 1 March,
    // which the cases below rely on.
    f.combo->SetMinDate(Day(year, 2, 1));
    const struct {
        const char* name;
        std::function<void()> assign;
        TDateTime expected;
    } cases[] = {
        {"before", [&] { f.combo->SetDate(Day(year - 1, 12, 31)); }, Day(year, 2, 1)},
        {"after", [&] { f.combo->SetDate(Day(year, 9, 1)); }, Day(year, 3, 1)},
        {"inside", [&] { f.combo->SetDate(Day(year, 2, 10)); }, Day(year, 2, 10)},
        {"text after", [&] { f.combo->SetText(SystemDateText(Day(year + 1, 1, 1))); }, Day(year, 3, 1)},
        {"empty date", [&] { f.combo->SetDate(NullDate); }, NullDate},
        {"empty text", [&] { f.combo->SetText(L""); }, NullDate},
        {"unreadable text", [&] { f.combo->SetText(L"?"); }, NullDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 20 February, inside the limits and different from all the expected
        // results, so an assignment that did nothing would fail.
        f.combo->SetDate(Day(year, 2, 20));
        c.assign();
        EXPECT_EQ(f.combo->GetDate(), c.expected);
        if (c.expected == NullDate) {
            EXPECT_EQ(f.combo->Text(), L"");
        }
    }
}

// The keys step the date held in the editor. The characters go straight to the edit window with
// SendMessage, which returns only after they are handled, so the text can be checked on the next
// line.
TEST(DateComboValues, PlusAndMinusStepTheEditedDateAndAreNeverTyped) {
    TDateComboForm f;
    // A few days away from today, so a step counted from today by mistake would give another date.
    const TDateTime date = Today() - 5;
    f.combo->SetDate(date);
    ASSERT_TRUE(f.Focus(f.Control()));
    const HWND edit = f.EditWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(EditText(edit), f.combo->DateToText(date));
    SendMessageW(edit, WM_CHAR, L'+', 0);
    EXPECT_EQ(EditText(edit), f.combo->DateToText(date + 1));
    EXPECT_EQ(f.Control()->GetEditDate(), date + 1);
    SendMessageW(edit, WM_CHAR, L'-', 0);
    SendMessageW(edit, WM_CHAR, L'-', 0);
    // Two steps back from date + 1 end at date - 1, which shows that a step starts from the edited
    // date and not from the one the combo was given.
    EXPECT_EQ(f.Control()->GetEditDate(), date - 1);
    // On the empty date nothing happens and nothing is typed.
    SetWindowTextW(edit, L"");
    SendMessageW(edit, WM_CHAR, L'+', 0);
    SendMessageW(edit, WM_CHAR, L'-', 0);
    EXPECT_EQ(EditText(edit), L"");
    // Other characters are typed as usual.
    SendMessageW(edit, WM_CHAR, L'7', 0);
    EXPECT_EQ(EditText(edit), L"7");
}

// ---------------------------------------------------------------------------
// The stored form
// ---------------------------------------------------------------------------

TEST(DateComboStored, TextIsStoredOnlyForACustomDateAndTodayIsTheDayOfReading) {
    const struct {
        const char* name;
        TdxBarDateOnStart onStart;
        bool textStored;
        TDateTime expected;
    } cases[] = {
        {"today", bdsToday, false, Today()},
        {"empty", bdsNullDate, false, NullDate},
        {"custom", bdsCustom, true, Day(2001, 2, 3)},
    };
    // Each case writes a combo holding 3 February 2001 and reads it into one prepared with other
    // values. Only bdsCustom brings that date back; the other two give today or the empty date.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDateComboForm source;
        source.combo->SetName(L"DateCombo1");
        source.combo->SetDate(Day(2001, 2, 3));
        // This has to follow SetDate, which makes the combo custom; in the other order all three
        // cases would be written as bdsCustom.
        source.combo->SetDateOnStart(c.onStart);
        TMemoryStream stream;
        stream.WriteComponent(source.combo);
        // Property names stand in the stream as plain single-byte text, so a byte search finds
        // them. The search would also hit a longer name such as ShowDayText, so that property is
        // left at its default here.
        const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
        EXPECT_EQ(bytes.find("Text") != std::string::npos, c.textStored);

        TDateComboForm target;
        target.combo->SetDate(Day(1999, 9, 9));
        // bdsToday is the default and is left out of the stream, so reading cannot restore it: the
        // target must hold it beforehand. It is set after SetDate because that call makes the
        // combo custom.
        target.combo->SetDateOnStart(bdsToday);
        stream.SetPosition(0);
        stream.ReadComponent(target.combo);
        EXPECT_EQ(target.combo->DateOnStart(), c.onStart);
        EXPECT_EQ(target.combo->GetDate(), c.expected);
    }
}

// A combo whose stored form keeps any text it is given as it stands.
class TStoresAnyText : public TdxBarDateCombo {
public:
    explicit TStoresAnyText(TComponent* owner) : TdxBarDateCombo(owner) {}
    // The qualified call skips the date combo's own SetText, which would read the date, rebuild
    // the text and switch DateOnStart to bdsCustom.
    void SetStoredText(const std::wstring& text) { TCustomdxBarCombo::SetText(text); }

protected:
    // Forces the text into the stream even for bdsToday, for which the date combo itself would
    // leave it out.
    bool IsTextStored() override { return true; }
};

TEST(DateComboStored, AStoredTodayComboShowsTodayWhateverTextWasStored) {
    TDateComboForm f;
    auto* source = f.New<TStoresAnyText>();
    source->SetName(L"DateCombo2");
    source->SetDateOnStart(bdsToday);
    // The old date goes in as bare text, so the combo remains a bdsToday one that carries a text
    // of 2001.
    source->SetStoredText(SystemDateText(Day(2001, 2, 3)));
    TMemoryStream stream;
    stream.WriteComponent(source);
    const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
    ASSERT_NE(bytes.find("Text"), std::string::npos);
    // The stream must hold a text and no DateOnStart, or the case would not arise. The reader then
    // has nothing but the old text to go by and still has to show today.
    ASSERT_EQ(bytes.find("DateOnStart"), std::string::npos);
    TDateComboForm target;
    stream.SetPosition(0);
    stream.ReadComponent(target.combo);
    EXPECT_EQ(target.combo->DateOnStart(), bdsToday);
    EXPECT_EQ(target.combo->GetDate(), Today());
}

TEST(DateComboStored, LimitsReadBackWithoutMakingTheDateCustom) {
    TDateComboForm source;
    source.combo->SetName(L"DateCombo1");
    // The upper limit comes first, since a lower limit set alone is not kept.
    source.combo->SetMaxDate(Today() - 10);
    source.combo->SetMinDate(Today() - 20);
    source.combo->SetShowDayText(false);
    source.combo->SetDateOnStart(bdsToday);
    // Today lies past the upper limit, so the combo shows the limit, ten days ago, while
    // DateOnStart stays bdsToday. Reading the limits back must clamp in the same way without
    // turning the combo custom.
    EXPECT_EQ(source.combo->GetDate(), Today() - 10);
    TMemoryStream stream;
    stream.WriteComponent(source.combo);
    TDateComboForm target;
    stream.SetPosition(0);
    stream.ReadComponent(target.combo);
    EXPECT_EQ(target.combo->MaxDate(), Today() - 10);
    EXPECT_EQ(target.combo->MinDate(), Today() - 20);
    EXPECT_FALSE(target.combo->ShowDayText());
    EXPECT_EQ(target.combo->DateOnStart(), bdsToday);
    EXPECT_EQ(target.combo->Text(), SystemDateText(Today() - 10));
}

// ---------------------------------------------------------------------------
// The drop-down
// ---------------------------------------------------------------------------

TEST(DateComboDropDown, IsATopmostToolWindowShowingTodayForTheEmptyDate) {
    TDateComboForm f;
    f.combo->SetDate(NullDate);
    ASSERT_TRUE(f.Open());
    // The navigator belongs to the combo and not to its window, so this pointer can still be used
    // after the drop-down has closed.
    TdxBarDateNavigator* n = f.Popup();
    const HWND window = n->Handle();
    // For a top-level window GA_PARENT gives the desktop window, so this shows that the drop-down
    // is not a child of the toolbar and cannot be clipped by it.
    EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_EQ(n->GetSelectionStart(), Today());
    int year = 0, month = 0, day = 0;
    DecodeDate(Today(), year, month, day);
    EXPECT_EQ(n->FirstDate(), Day(year, month, 1));
    EXPECT_GT(n->ButtonsRegionHeight(), 0);
    // The rectangle is returned by value. The cast gives it an address, and the temporary lives
    // until the end of the full expression, which covers the call.
    EXPECT_FALSE(IsRectEmpty(&static_cast<const RECT&>(n->GetTodayButtonRect())));
    // Closed, the navigator leaves the bar and its window goes.
    f.Control()->SetDroppedDown(false);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(n->Parent(), nullptr);
    EXPECT_FALSE(n->HandleAllocated());
}

TEST(DateComboDropDown, AClickedDayClosesEverythingSetsTheDateAndMarksTheLinkUsed) {
    TDateComboForm f;
    f.combo->SetDate(Today());
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    const int used = f.link->UseCount();
    // FirstDate is the first of the shown month, so this is the 13th, a day found in any month.
    const TDateTime day = n->FirstDate() + 12;
    Press(n, CellOf(n, day));
    Release(n, CellOf(n, day));
    // Handles what the click left in the message queue before the closed state is checked.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.combo->GetDate(), day);
    EXPECT_EQ(f.combo->GetActiveLink(), nullptr);
    EXPECT_GT(f.link->UseCount(), used);
}

TEST(DateComboDropDown, InAPopupMenuAClickedDayClosesTheMenu) {
    TDateComboForm f;
    auto* popup = new TdxBarPopupMenu(f.form.get());
    TdxBarItemLink* link = popup->ItemLinks()->AddItem(f.combo);
    f.combo->SetDate(Today());
    bool opened = false, clicked = false, parentIsMenu = false;
    TDateTime day = 0;
    // The callback runs repeatedly while the menu is up and works in two steps: one call opens the
    // drop-down and returns, a later one clicks the day. The flags carry the state between calls,
    // and results are noted here because the menu is closed once DriveShownMenu returns.
    const bool timedOut = testsupport::DriveShownMenu(popup, 200, 150, [&] {
        auto* control = dynamic_cast<TdxBarDateComboControl*>(link->Control());
        // The link may not have a control in a shown menu yet, in which case the step is left to a
        // later call. After the click nothing more is done.
        if (clicked || !control || !control->BarWindow()) return;
        if (!opened) {
            control->BarWindow()->SelectItemControl(control);
            control->Click(false, 0);
            control->SetDroppedDown(true);
            opened = control->ListOpen() && f.Popup()->HandleAllocated() && IsWindowVisible(f.Popup()->Handle());
            parentIsMenu = f.Popup()->Parent() == control->BarWindow();
            return;
        }
        clicked = true;
        TdxBarDateNavigator* n = f.Popup();
        day = n->FirstDate() + 8;
        Press(n, CellOf(n, day));
        Release(n, CellOf(n, day));
    });
    EXPECT_FALSE(timedOut);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(parentIsMenu);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(popup->PopupMenuVisible());
    EXPECT_EQ(f.combo->GetDate(), day);
    EXPECT_FALSE(f.Popup()->HandleAllocated());
}

// The limits span 30 days either way of today. The empty date is exempt from clamping, so Clear
// must not end up on one of them.
TEST(DateComboDropDown, ClearChoosesTheEmptyDateAlsoWithLimits) {
    TDateComboForm f;
    f.combo->SetMaxDate(Today() + 30);
    f.combo->SetMinDate(Today() - 30);
    f.combo->SetDate(Today());
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    const TPoint clear = Centre(n->GetClearButtonRect());
    Press(n, clear);
    Release(n, clear);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.combo->GetDate(), NullDate);
    EXPECT_EQ(f.combo->Text(), L"");
}

TEST(DateComboDropDown, ClosingWithTheMonthListOpenFreesItAndItsTimer) {
    TDateComboForm f;
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    // The button is pressed but not released: the month list is open only while the choice is
    // being made, and the drop-down is closed in the middle of it.
    Press(n, Centre(n->GetMonthNameRect()));
    ASSERT_NE(n->ListBox(), nullptr);
    // Kept because the list box is gone after closing, and its window can then be checked only
    // through the handle.
    const HWND list = n->ListBox()->Handle();
    // A point 30 pixels under the list's lower edge. It goes through screen coordinates because
    // the move is sent to the navigator, whose client origin differs from the list's. Out there
    // the list runs its timer.
    const TPoint below = n->ScreenToClient(n->ListBox()->ClientToScreen(TPoint{4, n->ListBox()->ClientHeight() + 30}));
    datetest::MoveTo(n, below);
    EXPECT_NE(n->ListBox()->TimerId(), 0u);
    f.Control()->SetDroppedDown(false);
    EXPECT_EQ(n->ListBox(), nullptr);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(n->Timer(), 0u);
    EXPECT_NE(GetCapture(), list);
}

// ---------------------------------------------------------------------------
// The "Select the date" dialog
// ---------------------------------------------------------------------------

struct TDialogLayout {
    // Stays false if the posted call found no dialog. The measures are copied as plain values
    // because the dialog and its controls no longer exist when the tests compare them.
    bool shown = false;
    std::wstring caption;
    TRect edit{}, navigator{}, ok{}, cancel{}, today{}, clear{};
    int clientWidth = 0, clientHeight = 0;
    int todayButtonWidth = 0, buttonsHeight = 0;
    TDateTime selected = 0;
    std::wstring editText;
};

// Opens the dialog with the item's click; answer runs inside its modal loop.
TDialogLayout RunDialog(TdxBarDateCombo* combo, const std::function<void(TForm*, TEdit*, TdxBarDateNavigator*)>& answer) {
    TDialogLayout run;
    // Posted before the click because DirectClick does not return until the dialog is closed; its
    // modal loop is what runs this call. Capturing run by reference is sound for the same reason.
    PostCall([&run, combo, answer] {
        TForm* form = combo->Form();
        TEdit* edit = combo->DateEdit();
        TdxBarDateNavigator* navigator = combo->DateNavigator();
        if (!form || !edit || !navigator) return;
        run.shown = IsWindowVisible(form->Handle()) && IsWindowVisible(navigator->Handle());
        run.caption = form->Caption();
        run.edit = BoundsOf(edit);
        run.navigator = BoundsOf(navigator);
        // A button that is not there leaves its rectangle empty, which the test without Today and
        // Clear relies on.
        if (TButton* b = ButtonOf(form, L"OK")) run.ok = BoundsOf(b);
        if (TButton* b = ButtonOf(form, L"Cancel")) run.cancel = BoundsOf(b);
        if (TButton* b = ButtonOf(form, L"Today")) run.today = BoundsOf(b);
        if (TButton* b = ButtonOf(form, L"Clear")) run.clear = BoundsOf(b);
        run.clientWidth = form->ClientWidth();
        run.clientHeight = form->ClientHeight();
        run.todayButtonWidth = navigator->TodayButtonWidth();
        run.buttonsHeight = navigator->ButtonsHeight();
        run.selected = navigator->GetSelectionStart();
        run.editText = edit->Text();
        // Comes last, since the answer changes the selection and closes the dialog. An answer that
        // leaves the dialog open would keep DirectClick from returning.
        answer(form, edit, navigator);
    });
    combo->DirectClick();
    return run;
}

// BM_CLICK is sent, not posted, so the button's handler has run when this returns and its effect
// can be read at once. Without such a button nothing happens.
void Click(TForm* form, const wchar_t* caption) {
    if (TButton* button = ButtonOf(form, caption)) SendMessageW(button->Handle(), BM_CLICK, 0, 0);
}

TEST(DateComboDialog, IsLaidOutFromTheNavigatorsMeasuresAndCancelChangesNothing) {
    TDateComboForm f;
    const TDateTime date = Today() + 2;
    f.combo->SetDate(date);
    const TDialogLayout run = RunDialog(f.combo, [](TForm* form, TEdit*, TdxBarDateNavigator* navigator) {
        // Moves the selection away from the combo's date first, so that Cancel has a change to
        // throw away.
        navigator->SetSelStart(navigator->GetSelectionStart() + 1);
        Click(form, L"Cancel");
    });
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(run.caption, L"Select the date");
    EXPECT_EQ(run.selected, date);
    EXPECT_EQ(run.editText, f.combo->DateToText(date));
    // All distances derive from two measures of the navigator. A buttons height of 24 gives
    // buttons 28 high and gaps of 6. MulDiv rounds to the nearest, so a Today width of 51 gives
    // 77, where plain integer division would give 76.
    const int w = MulDiv(run.todayButtonWidth, 3, 2);
    const int h = MulDiv(run.buttonsHeight, 7, 6);
    const int g = run.buttonsHeight / 4;
    const int navigatorWidth = run.navigator.right - run.navigator.left;
    const int editHeight = run.edit.bottom - run.edit.top;
    // Across: gap, navigator, gap, button column, gap. Down: gap, edit, gap, navigator, gap. Hence
    // three gaps in both sums.
    EXPECT_EQ(run.clientWidth, navigatorWidth + w + 3 * g);
    EXPECT_EQ(run.clientHeight, 3 * g + editHeight + (run.navigator.bottom - run.navigator.top));
    EXPECT_TRUE(datetest::SameRect(run.edit, TRect{g, g, g + navigatorWidth, g + editHeight}));
    EXPECT_EQ(run.navigator.left, g);
    EXPECT_EQ(run.navigator.top, run.edit.bottom + g);
    EXPECT_TRUE(datetest::SameRect(run.ok, TRect{run.edit.right + g, g, run.edit.right + g + w, g + h}));
    EXPECT_TRUE(datetest::SameRect(run.cancel, TRect{run.ok.left, run.ok.bottom + g, run.ok.right, run.ok.bottom + g + h}));
    // Today and Clear are measured from the bottom edge, OK and Cancel from the top. With a client
    // height of 200, h = 28 and g = 6, Today spans 132 to 160 and Clear 166 to 194.
    EXPECT_TRUE(datetest::SameRect(
        run.today, TRect{run.ok.left, run.clientHeight - 2 * g - 2 * h, run.ok.right, run.clientHeight - 2 * g - h}));
    EXPECT_TRUE(
        datetest::SameRect(run.clear, TRect{run.ok.left, run.clientHeight - g - h, run.ok.right, run.clientHeight - g}));
    EXPECT_EQ(f.combo->GetDate(), date);
    EXPECT_EQ(f.combo->Form(), nullptr);
}

TEST(DateComboDialog, TheEditAndTheNavigatorFollowEachOther) {
    TDateComboForm f;
    f.combo->SetDate(Today());
    const TDateTime typed = Today() + 50;
    struct {
        TDateTime afterTyping = 0, afterGarbage = 0, afterEmpty = 0;
        std::wstring afterToday, afterClear, afterTypingAgain;
    } seen;
    // The states are only noted inside the modal loop and compared after the dialog has closed.
    RunDialog(f.combo, [&](TForm* form, TEdit* edit, TdxBarDateNavigator* navigator) {
        edit->SetText(SystemDateText(typed));
        seen.afterTyping = navigator->GetSelectionStart();
        edit->SetText(L"31/31/x");
        seen.afterGarbage = navigator->GetSelectionStart();
        // An empty text counts as the empty date and moves the navigator, unlike the unreadable
        // one before it. The combo's own SetText differs: there both give the empty date.
        edit->SetText(L"");
        seen.afterEmpty = navigator->GetSelectionStart();
        Click(form, L"Today");
        seen.afterToday = edit->Text();
        Click(form, L"Clear");
        seen.afterClear = edit->Text();
        // Typed once more after Clear, so that OK has a date to take over and not the empty one.
        edit->SetText(SystemDateText(typed));
        seen.afterTypingAgain = edit->Text();
        Click(form, L"OK");
    });
    EXPECT_EQ(seen.afterTyping, typed);
    EXPECT_EQ(seen.afterGarbage, typed) << "an unreadable text leaves the navigator";
    EXPECT_EQ(seen.afterEmpty, NullDate);
    EXPECT_EQ(seen.afterToday, f.combo->DateToText(Today()));
    EXPECT_EQ(seen.afterClear, L"");
    EXPECT_EQ(f.combo->GetDate(), typed);
}

TEST(DateComboDialog, ADoubleClickOnADayClosesWithThatDay) {
    TDateComboForm f;
    f.combo->SetDate(Today());
    TDateTime day = 0;
    RunDialog(f.combo, [&](TForm*, TEdit*, TdxBarDateNavigator* navigator) {
        day = navigator->FirstDate() + 20;
        const LPARAM at = datetest::At(CellOf(navigator, day));
        const HWND window = navigator->Handle();
        // The order in which Windows reports a double click: the second press arrives as
        // WM_LBUTTONDBLCLK in place of a button-down.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
        SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
    });
    // The day is still 0 if the dialog did not open and the call never reached the answer.
    ASSERT_NE(day, 0);
    EXPECT_EQ(f.combo->GetDate(), day);
    EXPECT_EQ(f.combo->Form(), nullptr);
}

TEST(DateComboDialog, ClearWithLimitsGivesTheEmptyDate) {
    TDateComboForm f;
    f.combo->SetMaxDate(Today() + 30);
    f.combo->SetMinDate(Today() - 30);
    f.combo->SetDate(Today());
    RunDialog(f.combo, [](TForm* form, TEdit*, TdxBarDateNavigator*) {
        Click(form, L"Clear");
        // Clear only empties the edit and leaves the dialog open; the empty date reaches the combo
        // through OK.
        Click(form, L"OK");
    });
    EXPECT_EQ(f.combo->GetDate(), NullDate);
    EXPECT_EQ(f.combo->Text(), L"");
}

TEST(DateComboDialog, WithoutButtonsNoTodayOrClearAndAReadOnlyComboOpensNothing) {
    TDateComboForm f;
    f.combo->SetShowTodayButton(false);
    f.combo->SetShowClearButton(false);
    const TDialogLayout run = RunDialog(f.combo, [](TForm* form, TEdit*, TdxBarDateNavigator*) {
        Click(form, L"Cancel");
    });
    ASSERT_TRUE(run.shown);
    EXPECT_TRUE(IsRectEmpty(&run.today));
    EXPECT_TRUE(IsRectEmpty(&run.clear));
    f.combo->SetReadOnly(true);
    bool opened = false;
    // With no modal loop to run it, this call is still queued when DirectClick returns. The
    // pumping below must run it before opened is read, and before the variables it refers to go
    // out of scope.
    PostCall([&] { opened = f.combo->Form() != nullptr; });
    f.combo->DirectClick();
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(opened);
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

TEST(DateComboUnit, RegistersTheTableInItsOrderListedAndTheEndRemovesEveryRow) {
    // The whole table, in its order.
    const std::vector<TClass> order = {
        TdxBarStatic::StaticClass(),               TdxBarColorCombo::StaticClass(),
        TdxBarFontNameCombo::StaticClass(),        TdxBarDateCombo::StaticClass(),
        TdxBarTreeViewCombo::StaticClass(),        TdxBarImageCombo::StaticClass(),
        TdxBarToolbarsListItem::StaticClass(),     TdxBarSpinEdit::StaticClass(),
        TdxBarControlContainerItem::StaticClass(), TdxBarProgressItem::StaticClass(),
        TdxBarMRUListItem::StaticClass(),          TdxBarInPlaceSubItem::StaticClass(),
    };
    const auto& table = dxBarExtItemRegistrations();
    // Stops here on a different size, since the loop below indexes the table by the positions of
    // the expected order.
    ASSERT_EQ(table.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(table[i].ItemClass(), order[i]) << i;
    EXPECT_EQ(table[3].ControlClass(), TdxBarDateComboControl::StaticClass());

    TdxBarItemList* list = dxBarItemList();
    const auto registeredInOrder = [&] {
        // Starting at -1 makes one comparison do two jobs: an unregistered class has index -1 and
        // fails, and so does a row that comes before its predecessor. Other classes may stand
        // between the rows.
        int previous = -1;
        for (const TdxBarItemRegistration& row : table) {
            const int index = list->IndexOf(row.ItemClass());
            if (index <= previous) return false;
            previous = index;
            if (list->FindControlClass(row.ItemClass()) != row.ControlClass()) return false;
            if (!list->Items(index)->ListedAtDesignTime) return false;
            bool visible = false;
            // The visible classes have an indexing of their own, so the class is searched for and
            // not looked up by its list index.
            for (int i = 0; i < list->VisibleItemCount(); ++i) visible |= list->VisibleItemClasses(i) == row.ItemClass();
            if (!visible) return false;
        }
        return true;
    };
    EXPECT_TRUE(registeredInOrder());
    // A second start only counts: the balancing end leaves everything.
    const int count = list->Count();
    // The unit is already started when the test begins, so this is the second start, and two ends
    // are needed before the rows go.
    StartBarExtItemsUnit();
    EXPECT_EQ(list->Count(), count);
    FinishBarExtItemsUnit();
    EXPECT_TRUE(registeredInOrder());
    // The end removes every row; a new start brings them back in order.
    FinishBarExtItemsUnit();
    for (const TdxBarItemRegistration& row : table) EXPECT_EQ(list->IndexOf(row.ItemClass()), -1);
    EXPECT_EQ(list->Count(), count - static_cast<int>(table.size()));
    // The shared colour and font dialogs must go with the unit's last end, not only the registered
    // rows.
    EXPECT_EQ(dxBarSharedColorDialog(), nullptr);
    EXPECT_EQ(dxBarSharedFontDialog(), nullptr);
    // Also leaves the unit started, as the test found it, for tests that run later in the same
    // process.
    StartBarExtItemsUnit();
    EXPECT_TRUE(registeredInOrder());
}

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

TEST(DateComboResources, FiftyRoundsLeaveNoWindowOrGdiObject) {
    // One round builds a form and uses the drop-down by mouse, timer and key. The form is
    // destroyed when the round returns, so whatever remains afterwards was left behind; false
    // reports a step that failed.
    const auto round = [] {
        TDateComboForm f;
        if (!f.Open()) return false;
        TdxBarDateNavigator* n = f.Popup();
        const TPoint arrow = Centre(n->GetRightArrowRect());
        Press(n, arrow);
        Release(n, arrow);
        Press(n, Centre(n->GetMonthNameRect()));
        if (!n->ListBox()) return false;
        datetest::MoveTo(n, n->ScreenToClient(n->ListBox()->ClientToScreen(TPoint{4, n->ListBox()->ClientHeight() + 40})));
        // Sends the list's timer message by hand, so the timer step runs without waiting for the
        // real interval.
        SendMessageW(n->ListBox()->Handle(), WM_TIMER, n->ListBox()->TimerId(), 0);
        Release(n, TPoint{-1, -1});
        // Read after the arrow and the month list have been used, so it is the fourth day of
        // whatever month is now shown.
        const TDateTime day = n->FirstDate() + 3;
        n->SetSelStart(day);
        // Return in the combo's edit accepts the day selected in the navigator and closes the
        // drop-down; no day cell is clicked in this round.
        SendMessageW(f.EditWindow(), WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        return !f.IsOpen() && f.combo->GetDate() == day && n->Timer() == 0 && !n->ListBox();
    };
    EXPECT_TRUE(testsupport::RoundsLeaveNoWindowOrHandle(round));
}

}  // namespace datecombo_test
