// What the date combo tests share: a shown form with an Office11 bar
// manager whose docked toolbar holds a link of a date combo (and the steps
// that focus it and open its drop-down), a shown form holding a borderless
// child navigator, the dates of the test's clock, the points of a
// navigator's cells and the messages a mouse would send.
#pragma once

#include "../support/combofixture.h"
#include "../support/screenpoints.h"

#include "platform/rtl/dateutils.h"
#include "ui/barsext/items/dxBarDateCombo.h"
#include "ui/barsext/items/dxBarDateNavigator.h"
#include "ui/foundation/dates/cxDateUtils.h"

#include <windows.h>

namespace datetest {

inline TDateTime Today() { return Date(); }
inline TDateTime Day(int year, int month, int day) { return EncodeDate(year, month, day); }

inline bool SameRect(const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

using testsupport::Centre;

// The centre of the grid's cell (row, column).
inline TPoint CellCentre(TdxBarDateNavigator* navigator, int row, int column) {
    const int top = navigator->GetCalendarRect().top + navigator->DaysOfWeekHeight();
    return TPoint{navigator->SideWidth() + column * navigator->ColWidth() + navigator->ColWidth() / 2,
                  top + row * navigator->RowHeight() + navigator->RowHeight() / 2};
}

// The cell of date in the shown month's grid.
inline TPoint CellOf(TdxBarDateNavigator* navigator, TDateTime date) {
    const int index = static_cast<int>(date - navigator->GetFirstVisibleDate());
    return CellCentre(navigator, index / 7, index % 7);
}

inline LPARAM At(const TPoint& p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// Mouse messages sent to the control's window (the left button held where
// it is down).
inline void Press(TWinControl* control, const TPoint& p) {
    SendMessageW(control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(p));
}
inline void MoveTo(TWinControl* control, const TPoint& p) {
    SendMessageW(control->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(p));
}
inline void Release(TWinControl* control, const TPoint& p) { SendMessageW(control->Handle(), WM_LBUTTONUP, 0, At(p)); }
inline void Key(TWinControl* control, WORD key) { SendMessageW(control->Handle(), WM_KEYDOWN, key, 0); }

// A shown form with a date combo on its docked toolbar.
struct TDateComboForm : combotest::TToolbarForm {
    TDateComboForm() {
        combo = New<TdxBarDateCombo>();
        combo->SetCaption(L"Date");
        combo->SetWidth(160);
        link = Add(combo);
    }
    TdxBarDateComboControl* Control() const { return dynamic_cast<TdxBarDateComboControl*>(link->Control()); }
    TdxBarDateNavigator* Popup() const { return combo->DatePopup(); }
    // Focuses the link's control and opens its drop-down; whether the
    // navigator shows.
    bool Open() {
        if (!Focus(Control())) return false;
        Control()->SetDroppedDown(true);
        return testsupport::PumpUntil([&] { return IsOpen(); });
    }
    bool IsOpen() const {
        return Control() && Control()->ListOpen() && Popup()->HandleAllocated() &&
               IsWindowVisible(Popup()->Handle());
    }
    HWND EditWindow() const { return Control() ? Control()->GetWindowHandle() : nullptr; }

    TdxBarDateCombo* combo = nullptr;
    TdxBarItemLink* link = nullptr;
};

// A shown form holding a borderless navigator (as the dialog's) that
// shows month.
struct TNavigatorForm {
    explicit TNavigatorForm(TDateTime month = Today()) {
        form->SetBounds(120, 120, 400, 400);
        navigator = new TdxBarDateNavigator(form.get(), nullptr, false);
        navigator->SetStyle(dxBarCalendarNoBorder);
        navigator->SetParent(form.get());
        navigator->SetBounds(10, 10, navigator->Width(), navigator->Height());
        navigator->SetVisible(true);
        form->Show();
        navigator->SetFirstDate(month);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarDateNavigator* navigator = nullptr;
};

}  // namespace datetest
