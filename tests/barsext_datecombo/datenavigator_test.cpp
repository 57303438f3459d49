// The date navigator: the grid of days over many months, the drop-down's
// keys, the mouse (drags, the arrow repeat, the month list and its
// scrolling timer, the Today button) and its painting into a 32-bit
// bitmap. Dates come from the test's clock.
#include "datefixture.h"

#include "../support/barsextenvironment.h"
#include "../support/dibprobe.h"
#include "../support/realinput.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

static const bool barsExtStarted = testsupport::AddBarsExtEnvironment();

namespace datenavigator_test {

using datetest::CellCentre;
using datetest::CellOf;
using datetest::Centre;
using datetest::Day;
using datetest::Key;
using datetest::MoveTo;
using datetest::Press;
using datetest::Release;
using datetest::TDateComboForm;
using datetest::TNavigatorForm;
using datetest::Today;

TDateTime FirstOfMonth(TDateTime date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return Day(y, m, 1);
}

// Holds Ctrl in the thread's key state (as read with the key messages).
class THeldCtrl {
public:
    THeldCtrl() { Set(0x80); }
    ~THeldCtrl() { Set(0); }

private:
    static void Set(BYTE value) {
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = value;
        keys[VK_LCONTROL] = value;
        SetKeyboardState(keys);
    }
};

// ---------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------

TEST(DateNavigatorGrid, EveryMonthShowsFortyTwoDaysFromThePreviousMonthOn) {
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    ASSERT_GT(n->ColWidth(), 0);
    const TDateTime start = FirstOfMonth(Today());
    bool startsOnFirstWeekDay = false;
    bool startsLater = false;
    for (int shift = -12; shift < 24; ++shift) {
        const TDateTime first = dxBarShiftMonth(start, shift);
        SCOPED_TRACE(shift);
        n->SetFirstDate(first + 9);  // any day of the month shows the month
        ASSERT_EQ(n->FirstDate(), first);
        const int index = WeekDayIndex(first);
        (index == 0 ? startsOnFirstWeekDay : startsLater) = true;
        // Row 0 holds the whole previous week when the month starts on the
        // first day of the week.
        EXPECT_EQ(n->GetFirstVisibleDate(), first - (index == 0 ? 7 : index));
        EXPECT_LT(n->GetFirstVisibleDate(), first);
        EXPECT_EQ(n->GetLastVisibleDate() - n->GetFirstVisibleDate(), 41);
        EXPECT_EQ(n->GetDateAtPoint(CellCentre(n, 2, 3)), first - index + 17 - (index == 0 ? 7 : 0));
        EXPECT_EQ(n->GetDateAtPoint(CellCentre(n, 0, 0)), n->GetFirstVisibleDate());
        EXPECT_EQ(n->GetDateAtPoint(CellCentre(n, 5, 6)), n->GetLastVisibleDate());
    }
    EXPECT_TRUE(startsOnFirstWeekDay);
    EXPECT_TRUE(startsLater);
}

TEST(DateNavigatorGrid, PointsOffTheGridGiveTheEmptyDate) {
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    const TPoint points[] = {
        Centre(n->GetHeaderRect()),
        Centre(n->GetMonthNameRect()),
        TPoint{-1, -1},
        TPoint{n->ClientWidth(), CellCentre(n, 2, 2).y},
        TPoint{CellCentre(n, 2, 2).x, n->ClientHeight()},
        TPoint{n->SideWidth() - 1, CellCentre(n, 2, 2).y},
        TPoint{CellCentre(n, 0, 3).x, n->GetCalendarRect().top + 1},  // the day names
    };
    for (const TPoint& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(n->GetDateAtPoint(p), NullDate);
    }
}

TEST(DateNavigatorGrid, ItsSizeFollowsTheFontsMeasures) {
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    EXPECT_EQ(n->ClientWidth(), 2 * n->SideWidth() + 7 * n->ColWidth());
    EXPECT_EQ(n->ClientHeight(), n->HeaderHeight() + n->DaysOfWeekHeight() + 6 * n->RowHeight() + 2);
    EXPECT_EQ(n->ColWidth() * 2, n->SideWidth() * 3);
    EXPECT_EQ(n->DaysOfWeekHeight(), n->RowHeight() + 1);
    EXPECT_TRUE(GetWindowLongPtrW(n->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const int points = n->Font()->Size();
    EXPECT_EQ(n->ButtonsHeight(), MulDiv(points, 5, 2));
    EXPECT_EQ(n->ButtonsRegionHeight(), points * 3 / 4 + n->ButtonsHeight() + points / 2);
    // A border: the window is made again with one pixel around the client
    // area.
    const HWND before = n->Handle();
    const int clientWidth = n->ClientWidth();
    n->SetStyle(dxBarCalendarSunken);
    EXPECT_NE(n->Handle(), before);
    EXPECT_FALSE(GetWindowLongPtrW(n->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(n->ClientWidth(), clientWidth);
    EXPECT_EQ(n->Width() - n->ClientWidth(), 2);
    n->SetStyle(dxBarCalendarNoBorder);
    // A larger font, larger cells.
    const int colWidth = n->ColWidth();
    n->Font()->SetSize(points * 2);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_GT(n->ColWidth(), colWidth);
    EXPECT_EQ(n->ClientWidth(), 2 * n->SideWidth() + 7 * n->ColWidth());
}

// ---------------------------------------------------------------------------
// Keys in the drop-down
// ---------------------------------------------------------------------------

TEST(DateNavigatorKeys, MoveTheSelectedDayByDaysWeeksMonthsAndToTheEnds) {
    TDateComboForm f;
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    int year = 0, month = 0, day = 0;
    DecodeDate(Today(), year, month, day);
    const TDateTime fifteenth = Day(year, month, 15);
    const int index = WeekDayIndex(fifteenth);
    const struct {
        const char* name;
        TDateTime start;
        WORD key;
        bool ctrl;
        TDateTime expected;
    } cases[] = {
        {"31 March, Page Up", Day(year, 3, 31), VK_PRIOR, false, Day(year, 2, DaysInMonth(year, 2))},
        {"31 January, Page Down", Day(year, 1, 31), VK_NEXT, false, Day(year, 2, DaysInMonth(year, 2))},
        {"15th, End", fifteenth, VK_END, false, fifteenth - index + 6},
        {"15th, Ctrl+End", fifteenth, VK_END, true, Day(year, month, DaysInMonth(year, month))},
        {"15th, Home", fifteenth, VK_HOME, false, fifteenth - index},
        {"15th, Ctrl+Home", fifteenth, VK_HOME, true, Day(year, month, 1)},
        {"15th, Left", fifteenth, VK_LEFT, false, fifteenth - 1},
        {"15th, Up", fifteenth, VK_UP, false, fifteenth - 7},
        {"15th, Right", fifteenth, VK_RIGHT, false, fifteenth + 1},
        {"15th, Down", fifteenth, VK_DOWN, false, fifteenth + 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        n->SetSelStart(c.start);
        if (c.ctrl) {
            const THeldCtrl ctrl;
            Key(n, c.key);
        } else {
            Key(n, c.key);
        }
        EXPECT_EQ(n->GetSelectionStart(), c.expected);
        EXPECT_EQ(n->GetSelectionEnd(), c.expected);
        // The selected day is always in view.
        EXPECT_GE(c.expected, n->GetFirstVisibleDate());
        EXPECT_LE(c.expected, n->GetLastVisibleDate());
    }
    EXPECT_TRUE(f.IsOpen());
}

// Page Up keeps the month shown when the day it selects is in the grid
// already (the previous month's last days stand in its first row), and
// shows that day's month otherwise.
TEST(DateNavigatorKeys, PageUpKeepsTheViewWhenTheDayItSelectsIsShown) {
    TDateComboForm f;
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    int year = 0, month = 0, day = 0;
    DecodeDate(Today(), year, month, day);
    const TDateTime lastOfFebruary = Day(year, 2, DaysInMonth(year, 2));
    const struct {
        const char* name;
        TDateTime start;
        TDateTime expected;
        TDateTime shownMonth;
    } cases[] = {
        {"31 March: the end of February is in March's grid", Day(year, 3, 31), lastOfFebruary, Day(year, 3, 1)},
        {"15 March: 15 February is not", Day(year, 3, 15), Day(year, 2, 15), Day(year, 2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        n->SetSelStart(c.start);
        ASSERT_EQ(n->FirstDate(), Day(year, 3, 1));
        if (c.expected == lastOfFebruary) {
            ASSERT_LE(n->GetFirstVisibleDate(), lastOfFebruary);
        }
        Key(n, VK_PRIOR);
        EXPECT_EQ(n->GetSelectionStart(), c.expected);
        EXPECT_EQ(n->FirstDate(), c.shownMonth);
    }
}

TEST(DateNavigatorKeys, LeftOnTheFirstCellMovesTheViewToThatDaysMonth) {
    TDateComboForm f;
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    const TDateTime shown = n->FirstDate();
    const TDateTime firstCell = n->GetFirstVisibleDate();
    n->SetSelStart(firstCell);
    EXPECT_EQ(n->FirstDate(), shown) << "the first cell is in view already";
    Key(n, VK_LEFT);
    EXPECT_EQ(n->GetSelectionStart(), firstCell - 1);
    EXPECT_EQ(n->FirstDate(), FirstOfMonth(firstCell - 1));
}

TEST(DateNavigatorKeys, EnterChoosesTheDayUnlessTheMonthListIsOpen) {
    TDateComboForm f;
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    const TDateTime chosen = Today() + 3;
    n->SetSelStart(chosen);
    // With the month list open Enter does nothing.
    Press(n, Centre(n->GetMonthNameRect()));
    ASSERT_NE(n->ListBox(), nullptr);
    Key(n, VK_RETURN);
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.combo->GetDate(), Today());
    Release(n, TPoint{-1, -1});
    EXPECT_EQ(n->ListBox(), nullptr);
    ASSERT_TRUE(f.IsOpen());
    // Through the combo's editor, as typed.
    SendMessageW(f.EditWindow(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.combo->GetDate(), chosen);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

TEST(DateNavigatorMouse, ADragOutOfTheNavigatorReturnsToTheDayThePressBeganOn) {
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    const TDateTime first = n->FirstDate();
    n->SetSelStart(first + 4);
    Press(n, CellOf(n, first + 10));
    EXPECT_EQ(n->GetSelectionStart(), first + 10);
    EXPECT_EQ(n->DragDate(), first + 4);
    MoveTo(n, CellOf(n, first + 12));
    EXPECT_EQ(n->GetSelectionStart(), first + 12);
    MoveTo(n, TPoint{n->ClientWidth() + 20, -20});
    EXPECT_EQ(n->GetSelectionStart(), first + 4);
    int changes = 0;
    n->OnDateChanged = [&changes](TObject*) { ++changes; };
    Release(n, TPoint{n->ClientWidth() + 20, -20});
    EXPECT_EQ(n->GetSelectionStart(), first + 4);
    EXPECT_EQ(changes, 0);
    // A release on a day chooses it.
    Press(n, CellOf(n, first + 6));
    Release(n, CellOf(n, first + 6));
    EXPECT_EQ(n->GetSelectionStart(), first + 6);
    EXPECT_EQ(changes, 1);
}

TEST(DateNavigatorMouse, ACancelWithoutAPressKeepsTheSelection) {
    // The keys moved the selection after the last press: a cancel (a
    // dialog showing, the capture taken) must not bring back that press's
    // day.
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    const TDateTime first = n->FirstDate();
    Press(n, CellOf(n, first + 2));
    Release(n, CellOf(n, first + 2));
    n->SetSelStart(first + 20);
    int changes = 0;
    n->OnDateChanged = [&changes](TObject*) { ++changes; };
    SendMessageW(n->Handle(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(n->GetSelectionStart(), first + 20);
    EXPECT_EQ(changes, 0);
    // During a drag the cancel ends it as a release outside, and so does
    // the capture taken by another window.
    Press(n, CellOf(n, first + 9));
    SendMessageW(n->Handle(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(n->GetSelectionStart(), first + 20);
    Press(n, CellOf(n, first + 9));
    ASSERT_EQ(GetCapture(), n->Handle());
    MoveTo(n, CellOf(n, first + 11));
    EXPECT_EQ(n->GetSelectionStart(), first + 11);
    SetCapture(f.form->Handle());
    EXPECT_EQ(n->GetSelectionStart(), first + 20);
    ReleaseCapture();
    EXPECT_EQ(changes, 0);
}

TEST(DateNavigatorMouse, HoldingTheRightArrowStepsAtOnceAndOnEachTickWhileOverIt) {
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    const TDateTime first = n->FirstDate();
    const TPoint arrow = Centre(n->GetRightArrowRect());
    // The pointer goes back where it was: the programs that run after this
    // one on the display find it there.
    POINT before{};
    GetCursorPos(&before);
    const TScopeGuard putBack([before] { testsupport::MovePointerTo(before); });
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{n->ClientToScreen(arrow).x, n->ClientToScreen(arrow).y}));
    Press(n, arrow);
    EXPECT_EQ(n->FirstDate(), dxBarShiftMonth(first, 1));
    ASSERT_EQ(n->Timer(), dxBarDateNavigatorRightArrowTimer);
    const auto tick = [n] { SendMessageW(n->Handle(), WM_TIMER, dxBarDateNavigatorRightArrowTimer, 0); };
    tick();
    tick();
    EXPECT_EQ(n->FirstDate(), dxBarShiftMonth(first, 3));
    // The cursor leaves the arrow: the ticks step no more.
    const TPoint away = CellCentre(n, 3, 3);
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{n->ClientToScreen(away).x, n->ClientToScreen(away).y}));
    tick();
    EXPECT_EQ(n->FirstDate(), dxBarShiftMonth(first, 3));
    Release(n, away);
    EXPECT_EQ(n->Timer(), 0u);
    EXPECT_EQ(n->FirstDate(), dxBarShiftMonth(first, 3));
    // The left arrow steps back.
    Press(n, Centre(n->GetLeftArrowRect()));
    EXPECT_EQ(n->Timer(), dxBarDateNavigatorLeftArrowTimer);
    Release(n, Centre(n->GetLeftArrowRect()));
    EXPECT_EQ(n->FirstDate(), dxBarShiftMonth(first, 2));
}

TEST(DateNavigatorMouse, TheMonthListScrollsFasterFurtherBelowAndTakesTheHotMonth) {
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    const TDateTime first = n->FirstDate();
    Press(n, Centre(n->GetMonthNameRect()));
    TAMonthListBox* list = n->ListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list->Handle()));
    EXPECT_TRUE(GetWindowLongPtrW(list->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(list->TopDate(), dxBarShiftMonth(first, -3));
    EXPECT_EQ(list->ItemHeight(), n->HeaderHeight() - 2);
    // Centred on the title.
    RECT listRect{};
    GetWindowRect(list->Handle(), &listRect);
    const TPoint title = n->ClientToScreen(Centre(n->GetMonthNameRect()));
    EXPECT_LE(std::abs((listRect.left + listRect.right) / 2 - title.x), 1);
    EXPECT_LE(std::abs((listRect.top + listRect.bottom) / 2 - title.y), 1);
    // The middle row is the shown month.
    const int middle = 3 * list->ItemHeight() + list->ItemHeight() / 2;
    const TPoint listOrigin = list->ClientToScreen(TPoint{0, 0});
    const auto inNavigator = [&](int x, int y) { return n->ScreenToClient(TPoint{listOrigin.x + x, listOrigin.y + y}); };
    MoveTo(n, inNavigator(5, middle));
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(list->GetDate(), first);
    // Below the list: the timer's id grows with the distance.
    const int height = list->ClientHeight();
    const struct {
        int below;
        UINT_PTR id;
    } distances[] = {{1, 6}, {11, 6}, {12, 7}, {24, 8}, {35, 8}, {36, 9}, {200, 9}};
    for (const auto& d : distances) {
        SCOPED_TRACE(d.below);
        MoveTo(n, inNavigator(5, height - 1 + d.below));
        EXPECT_EQ(list->ItemIndex(), -1);
        EXPECT_EQ(list->TimerId(), d.id);
    }
    MoveTo(n, inNavigator(5, -13));
    EXPECT_EQ(list->TimerId(), 3u);
    // Each tick moves one month; back inside the timer stops.
    SendMessageW(list->Handle(), WM_TIMER, list->TimerId(), 0);
    EXPECT_EQ(list->TopDate(), dxBarShiftMonth(first, -4));
    MoveTo(n, inNavigator(5, height - 1 + 40));
    SendMessageW(list->Handle(), WM_TIMER, list->TimerId(), 0);
    SendMessageW(list->Handle(), WM_TIMER, list->TimerId(), 0);
    EXPECT_EQ(list->TopDate(), dxBarShiftMonth(first, -2));
    MoveTo(n, inNavigator(5, list->ItemHeight() / 2));
    EXPECT_EQ(list->TimerId(), 0u);
    EXPECT_EQ(list->ItemIndex(), 0);
    // The release takes the hot month and closes the list.
    Release(n, inNavigator(5, list->ItemHeight() / 2));
    EXPECT_EQ(n->ListBox(), nullptr);
    EXPECT_EQ(n->FirstDate(), dxBarShiftMonth(first, -2));
}

// The list scrolls on a real timer: held at each distance below (and above)
// the list, the months move on at the pace of the table, 500, 250, 100 and
// 50 ms a month. The pointer stands where the moves say, so that the moves
// the system makes itself agree with them. The times between months are
// read from the clock as the months change: five of them take at least
// five intervals (a timer never fires early). That the pace is the one of
// its distance, and not a slower one, is read from the timer the list runs,
// whose id names the step: a bound on real time from above would fail on a
// loaded machine.
TEST(DateNavigatorMouse, TheMonthListScrollsAMonthPerIntervalOfItsDistance) {
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    POINT before{};
    GetCursorPos(&before);
    const TScopeGuard putBack([before] { testsupport::MovePointerTo(before); });
    Press(n, Centre(n->GetMonthNameRect()));
    TAMonthListBox* list = n->ListBox();
    ASSERT_NE(list, nullptr);
    const TScopeGuard close([&] {
        if (n->ListBox()) Release(n, TPoint{-1, -1});
    });
    const int height = list->ClientHeight();
    const struct {
        int y;     // in the list's client coordinates
        UINT ms;       // its pace
        UINT_PTR id;   // the timer of its step: 5 + the months a tick, signed
        int sign;      // the direction of the months
    } cases[] = {{height, 500, 6, 1},      {height + 12, 250, 7, 1}, {height + 24, 100, 8, 1},
                 {height + 36, 50, 9, 1}, {-37, 50, 1, -1},        {-1, 500, 4, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        const TPoint screen = list->ClientToScreen(TPoint{5, c.y});
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{screen.x, screen.y}));
        MoveTo(n, n->ScreenToClient(screen));
        ASSERT_EQ(list->TimerId(), c.id);
        // Five intervals, from the first month that changes to the sixth.
        TDateTime top = list->TopDate();
        DWORD first = 0;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(testsupport::PumpUntil([&] { return list->TopDate() != top; }, 10000))
                << "no month after " << i;
            if (i == 0) first = GetTickCount();
            EXPECT_EQ(list->TopDate(), dxBarShiftMonth(top, c.sign)) << "one month a tick";
            top = list->TopDate();
        }
        const DWORD spent = GetTickCount() - first;
        // Each end is seen up to a pump's wait and a clock step late.
        EXPECT_GE(spent + 40, 5 * c.ms);
        EXPECT_EQ(list->TimerId(), c.id) << "the pace kept while the pointer stands";
    }
}

TEST(DateNavigatorMouse, TodayChoosesOnlyWhenReleasedOnTheButton) {
    TDateComboForm f;
    f.combo->SetDate(Today() - 40);
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    int changes = 0;
    n->OnDateChanged = [&changes](TObject*) { ++changes; };
    const TPoint today = Centre(n->GetTodayButtonRect());
    const TRect todayRect = n->GetTodayButtonRect();
    ASSERT_FALSE(IsRectEmpty(&todayRect));
    Press(n, today);
    EXPECT_TRUE(n->TodayButtonActive());
    EXPECT_TRUE(n->TodayButtonPressed());
    MoveTo(n, CellCentre(n, 1, 1));
    EXPECT_FALSE(n->TodayButtonPressed());
    Release(n, CellCentre(n, 1, 1));
    EXPECT_FALSE(n->TodayButtonActive());
    EXPECT_EQ(n->GetSelectionStart(), Today() - 40);
    EXPECT_EQ(changes, 0);
    Press(n, today);
    MoveTo(n, CellCentre(n, 1, 1));
    MoveTo(n, today);
    EXPECT_TRUE(n->TodayButtonPressed());
    Release(n, today);
    EXPECT_EQ(n->GetSelectionStart(), Today());
    EXPECT_EQ(changes, 1);
}

TEST(DateNavigatorMouse, TheButtonsSitInThreeEqualGapsOrTwo) {
    TDateComboForm f;
    ASSERT_TRUE(f.Open());
    TdxBarDateNavigator* n = f.Popup();
    const int width = n->ClientWidth();
    const int top = n->ClientHeight() + n->ButtonsOffset() - n->ButtonsRegionHeight();
    const TRect today = n->GetTodayButtonRect();
    const TRect clear = n->GetClearButtonRect();
    const int gap = (width - n->TodayButtonWidth() - n->ClearButtonWidth()) / 3;
    EXPECT_TRUE(datetest::SameRect(today, TRect{gap, top, gap + n->TodayButtonWidth(), top + n->ButtonsHeight()}));
    EXPECT_TRUE(
        datetest::SameRect(clear, TRect{width - gap - n->ClearButtonWidth(), top, width - gap, top + n->ButtonsHeight()}));
    n->SetShowClearButton(false);
    const int one = (width - n->TodayButtonWidth()) / 2;
    EXPECT_EQ(n->GetTodayButtonRect().left, one);
    const TRect none = n->GetClearButtonRect();
    EXPECT_TRUE(IsRectEmpty(&none));
    // Without buttons the region goes.
    const int height = n->ClientHeight();
    n->SetShowTodayButton(false);
    EXPECT_EQ(n->ClientHeight(), height - n->ButtonsRegionHeight());
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

struct TPainted {
    explicit TPainted(TdxBarDateNavigator* n) : dib(n->ClientWidth(), n->ClientHeight()) {
        SendMessageW(n->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
    }
    // Whether the cell's inside (a pixel in from its corner) has colour.
    bool CellFilled(TdxBarDateNavigator* n, TDateTime date, TColor colour) const {
        const TPoint c = CellOf(n, date);
        const int x = c.x - n->ColWidth() / 2 + 2;
        const int y = c.y - n->RowHeight() / 2 + 2;
        return testsupport::Is(dib.At(x, y), ColorToRGB(colour));
    }
    // Whether some pixel of the cell has colour.
    bool CellHas(TdxBarDateNavigator* n, TDateTime date, TColor colour) const {
        const TPoint c = CellOf(n, date);
        for (int y = c.y - n->RowHeight() / 2; y < c.y + n->RowHeight() / 2; ++y)
            for (int x = c.x - n->ColWidth() / 2; x < c.x + n->ColWidth() / 2; ++x)
                if (testsupport::Is(dib.At(x, y), ColorToRGB(colour))) return true;
        return false;
    }
    testsupport::TDib dib;
};

TEST(DateNavigatorPainting, TodaySelectionNeighboursAndHeaderInTheirColours) {
    TNavigatorForm f;
    TdxBarDateNavigator* n = f.navigator;
    const TDateTime first = n->FirstDate();
    const TDateTime selected = Today() == first + 5 ? first + 6 : first + 5;
    n->SetSelStart(selected);
    const TPainted p(n);
    // Today's frame: the cell's top-left pixel.
    const TPoint todayCell = CellOf(n, Today());
    EXPECT_TRUE(testsupport::Is(p.dib.At(todayCell.x - n->ColWidth() / 2, todayCell.y - n->RowHeight() / 2),
                                ColorToRGB(dxBarDateNavigatorTodayFrameColor)));
    // Borderless: the selection in the highlight colours.
    EXPECT_TRUE(p.CellFilled(n, selected, clHighlight));
    EXPECT_TRUE(p.CellHas(n, selected, clHighlightText));
    EXPECT_FALSE(p.CellFilled(n, selected + 14, clHighlight));
    // Neighbouring months' days are grey, the month's own are not.
    EXPECT_TRUE(p.CellHas(n, n->GetFirstVisibleDate(), clGrayText));
    EXPECT_TRUE(p.CellHas(n, n->GetLastVisibleDate(), clGrayText));
    EXPECT_FALSE(p.CellHas(n, first + 14, clGrayText));
    // Without a combo the header is the plain painter's button face.
    EXPECT_TRUE(testsupport::Is(p.dib.At(n->ColWidth() + 1, 2), ColorToRGB(clBtnFace)));
}

TEST(DateNavigatorPainting, TheDropDownsSelectionFollowsThePaintersFlatAnswer) {
    const struct {
        TdxBarManagerStyle style;
        bool flat;
    } cases[] = {{bmsStandard, false}, {bmsFlat, true}, {bmsOffice11, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        TDateComboForm f;
        f.manager->SetStyle(c.style);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        const TDateTime day = FirstOfMonth(Today()) + (Today() == FirstOfMonth(Today()) + 10 ? 11 : 10);
        f.combo->SetDate(day);
        ASSERT_TRUE(f.Open());
        TdxBarDateNavigator* n = f.Popup();
        ASSERT_NE(n->GetPainter(), nullptr);
        EXPECT_EQ(n->GetPainter()->DateNavigatorHasFlatButtons(), c.flat);
        EXPECT_EQ(n->IsFlat(), c.flat);
        const TPainted p(n);
        const TColor expected = c.flat ? f.manager->GetLightHighlightColor() : clBtnFace;
        EXPECT_TRUE(p.CellFilled(n, day, expected));
        EXPECT_TRUE(p.CellHas(n, day, clWindowText));
        TdxBarPainter* painter = n->GetPainter();
        ASSERT_NE(painter, nullptr);
        EXPECT_TRUE(testsupport::Is(p.dib.At(n->ColWidth() + 1, 2),
                                    ColorToRGB(painter->GetDateNavigatorBackgroundColor())));
        // The line above the buttons.
        const int line = n->ClientHeight() - n->ButtonsRegionHeight() - 1;
        EXPECT_TRUE(testsupport::Is(p.dib.At(n->ClientWidth() / 2, line), ColorToRGB(clBtnShadow)));
    }
}

}  // namespace datenavigator_test
