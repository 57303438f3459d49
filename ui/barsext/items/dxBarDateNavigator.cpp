/*
 * Shows one month as a grid of days and turns mouse, keys and buttons into a selected date, either
 * as a combo's popup or as a child of a dialog. The base calendar holds the selection and the
 * drag; the navigator narrows the selection to one day and moves the month after it. Its measures
 * come from the font when the window is made, and painting and hit testing use the same rectangles
 * built from them. A press may start a repeat timer, a month list or a button, which MouseUp,
 * CancelMode or CloseListAndTimers ends. OnDateChanged reports a finished choice, not each change
 * of the selection.
 */
#include "ui/barsext/items/dxBarDateNavigator.h"

#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/dates/cxDateText.h"
#include "ui/foundation/dates/cxDateUtils.h"
#include "ui/foundation/dates/cxFormats.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace {

// The right and bottom edges lie outside, so that neighbouring cells share no pixel and an empty
// rectangle contains no point.
bool Contains(const TRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }




TSize TextSizeIn(TFont* font, const std::wstring& text) {
    // Measured on the screen's canvas, which needs no window of ours.
    TcxScreenCanvas* canvas = cxScreenCanvas();
    // The guard runs after the size has been computed, and also when measuring throws, so the
    // screen's handle is not kept.
    const TScopeGuard freeHandle([canvas] { canvas->FreeHandle(); });
    canvas->SetFont(font);
    return canvas->TextSize(text);
}

std::wstring MonthAndYear(TDateTime date) {
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return LongMonthName(month) + L" " + std::to_wstring(year);
}

}  // namespace

// The time of day is dropped before decoding: any moment of 17 March 2024 gives 1 March 2024.
TDateTime dxBarFirstDayOfMonth(TDateTime date) {
    int year = 0, month = 0, day = 0;
    DecodeDate(DateOnly(date), year, month, day);
    return EncodeDate(year, month, 1);
}

// The result is the first of the month, not the same day of it, so 31 January 2024 shifted by 1
// gives 1 February and no day that does not exist can arise.
TDateTime dxBarShiftMonth(TDateTime date, int months) {
    int year = 0, month = 0, day = 0;
    DecodeDate(DateOnly(date), year, month, day);
    ShiftMonthYear(year, month, months);
    return EncodeDate(year, month, 1);
}

// ---------------------------------------------------------------------------
// TdxBarCustomCalendar
// ---------------------------------------------------------------------------

TdxBarCustomCalendar::TdxBarCustomCalendar(TComponent* owner)
    : TCustomControl(owner), firstDate_(Date()), selStart_(Date()), selFinish_(Date()) {
    SetControlStyle(ControlStyle() | csDoubleClicks);
}

void TdxBarCustomCalendar::SetStyle(std::uint8_t value) {
    if (style_ == value) return;
    style_ = value;
    // CreateParams turns the style into window styles, so a new one takes effect with a new
    // window.
    RecreateWnd();
}

// A drag to the left or upwards puts selFinish_ before selStart_, so the two getters sort the
// ends: with start 10 and finish 7 they return 7 and 10. While selFinish_ is NullDate, both return
// selStart_.
TDateTime TdxBarCustomCalendar::GetSelectionStart() {
    return selStart_ >= selFinish_ && selFinish_ != NullDate ? selFinish_ : selStart_;
}

TDateTime TdxBarCustomCalendar::GetSelectionEnd() {
    return selFinish_ != NullDate && selFinish_ > selStart_ ? selFinish_ : selStart_;
}

void TdxBarCustomCalendar::StoreFirstDate(TDateTime value) {
    if (firstDate_ == value) return;
    firstDate_ = value;
    Invalidate();
}

void TdxBarCustomCalendar::SetFirstDate(TDateTime value) { StoreFirstDate(value); }

void TdxBarCustomCalendar::SetSelStart(TDateTime value) {
    selStart_ = value;
    // Emptying the end makes SetSelFinish see a change even when the same day is selected again;
    // otherwise it would return early.
    selFinish_ = NullDate;
    SetSelFinish(value);
}

void TdxBarCustomCalendar::SetSelFinish(TDateTime value) {
    if (value == selFinish_) return;
    CheckFirstDate();
    selFinish_ = value;
    // Asked again because the view depends on the selection's start, which the new end may have
    // moved.
    CheckFirstDate();
    Invalidate();
}

// NullDate means that there is nothing to go back to, so the present selection stays.
void TdxBarCustomCalendar::RestoreSelection(TDateTime value) {
    if (value == GetSelectionEnd() || value == NullDate) return;
    const TDateTime finish = selFinish_;
    SetSelFinish(value);
    // SetSelFinish returns without painting when the end already has this value. With start 10,
    // finish 7 and value 7 the selection's end is 10, so this point is reached and the repaint has
    // to be asked for here.
    if (selFinish_ == finish) Invalidate();
}

// Ends a press by sending the window a button release at (-1, -1). The point lies outside the
// client area, so the normal release code runs, but takes it for no choice.
void TdxBarCustomCalendar::CancelMode() {
    if (!HandleAllocated()) return;
    SendMessageW(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-1), static_cast<WORD>(-1)));
}

void TdxBarCustomCalendar::DoDateChanged() {
    if (OnDateChanged) OnDateChanged(this);
}

void TdxBarCustomCalendar::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_CLIPCHILDREN;
}

void TdxBarCustomCalendar::CreateWnd() {
    TCustomControl::CreateWnd();
    // The measures come from the font: they exist as soon as the window does.
    Perform(CM_FONTCHANGED);
}

void TdxBarCustomCalendar::Dispatch(TMessage& message) {
    switch (message.Msg) {
        // Paint fills the whole client area itself; erasing before it would only flicker.
        case WM_ERASEBKGND:
            message.Result = 1;
            return;
        case WM_CANCELMODE:
            // The release sent by CancelMode can give up the capture and so bring further messages
            // here; cancelling_ stops them from starting a second cancel.
            if (!cancelling_) {
                cancelling_ = true;
                const TScopeGuard done([this] { cancelling_ = false; });
                CancelMode();
            }
            break;
        case WM_CAPTURECHANGED: {
            const auto to = reinterpret_cast<HWND>(message.LParam);
            // LParam is the window that gets the capture. Null is the ordinary end of a press and
            // no cancel; another window taking the capture in the middle of one is.
            if (to && HandleAllocated() && to != Handle() && !cancelling_) {
                cancelling_ = true;
                const TScopeGuard done([this] { cancelling_ = false; });
                CancelMode();
            }
            break;
        }
        default: break;
    }
    TCustomControl::Dispatch(message);
}

void TdxBarCustomCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The first press of a double click has already selected the day.
    if (shift & ssDouble) return;
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // Taken before the new day is selected: this is the date RestoreSelection returns to when the
    // drag leaves the window or is cancelled.
    dragDate_ = GetSelectionStart();
    const TDateTime date = GetDateAtPoint(TPoint{x, y});
    if (date != NullDate) SetSelStart(date);
}

void TdxBarCustomCalendar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // Without the capture the button went down somewhere else, and a pointer merely passing over
    // must not change the selection.
    if (!(shift & ssLeft) || !HandleAllocated() || GetCapture() != Handle()) return;
    if (Contains(ClientRect(), x, y)) {
        const TDateTime date = GetDateAtPoint(TPoint{x, y});
        if (date != NullDate) SetSelFinish(date);
    } else {
        // Outside the window the old date shows again, as a release there would choose nothing;
        // coming back in resumes the drag.
        RestoreSelection(dragDate_);
    }
    Update();
}

// ---------------------------------------------------------------------------
// TdxBarDateNavigator
// ---------------------------------------------------------------------------

TdxBarDateNavigator::TdxBarDateNavigator(TComponent* owner, TCustomdxBarCombo* combo, bool isPopup)
    : TdxBarCustomCalendar(owner), combo_(combo), isPopup_(isPopup) {
    SetVisible(false);
    // Keeps the rule that firstDate_ is the first day of a month, which GetLastDate and the grid
    // depend on. SetFirstDate keeps it afterwards.
    firstDate_ = dxBarFirstDayOfMonth(firstDate_);
    // A provisional size: UpdateSize sets the real one as soon as the window exists and the font
    // is measured.
    SetBounds(0, 0, 20, 20);
}

TdxBarDateNavigator::~TdxBarDateNavigator() {
    KillArrowTimer();
    // The month list is made without an owner, so it has to be deleted here.
    delete listBox_;
    listBox_ = nullptr;
}

void TdxBarDateNavigator::SetShowTodayButton(bool value) {
    if (showTodayButton_ == value) return;
    showTodayButton_ = value;
    // The buttons take a strip of the client height, so the window grows or shrinks with them.
    // Before the first measuring UpdateSize does nothing.
    UpdateSize();
    Invalidate();
}

void TdxBarDateNavigator::SetShowClearButton(bool value) {
    if (showClearButton_ == value) return;
    showClearButton_ = value;
    UpdateSize();
    Invalidate();
}

TdxBarItemControl* TdxBarDateNavigator::ActiveControl() const {
    TdxBarItemLink* link = combo_ ? combo_->GetActiveLink() : nullptr;
    return dxBarLinkControl(link);
}

// A popup takes the painter of the bar control it opens from; otherwise the manager's default one
// is used. The result is null without a combo or manager, and the callers test for that.
TdxBarPainter* TdxBarDateNavigator::GetPainter() {
    if (isPopup_)
        if (TdxBarItemControl* control = ActiveControl()) return control->GetPainter();
    return combo_ && combo_->BarManager() ? combo_->BarManager()->DefaultPainter() : nullptr;
}

// Asked for anew at each use instead of being stored, because the answer depends on the painter,
// which can differ from one drop-down to the next. A style other than sunken is returned as it is.
std::uint8_t TdxBarDateNavigator::GetActualStyle() {
    if (Style() != dxBarCalendarSunken) return Style();
    TdxBarPainter* painter = GetPainter();
    return painter && painter->DateNavigatorHasFlatButtons() ? dxBarCalendarFlat : Style();
}

// Goes back to the start of the week that holds the first of the month: 3 days when it stands in
// column 3. In column 0 it goes back a full week, so the grid begins with days of the previous
// month in either case.
TDateTime TdxBarDateNavigator::GetFirstVisibleDate() {
    const int index = WeekDayIndex(firstDate_);
    return firstDate_ - (index == 0 ? 7 : index);
}

TDateTime TdxBarDateNavigator::GetLastDate() {
    int year = 0, month = 0, day = 0;
    DecodeDate(firstDate_, year, month, day);
    // The first plus the month's length less one: 1 February 2024 + 29 - 1 is the 29th.
    return firstDate_ + DaysInMonth(year, month) - 1;
}

// The grid has 6 rows of 7 days, 42 in all, so the last cell is 41 days after the first.
TDateTime TdxBarDateNavigator::GetLastVisibleDate() { return GetFirstVisibleDate() + 41; }

void TdxBarDateNavigator::SetFirstDate(TDateTime value) {
    if (value == NullDate) return;
    StoreFirstDate(dxBarFirstDayOfMonth(value));
}

void TdxBarDateNavigator::SetSelFinish(TDateTime value) {
    // Moves the start along with the end, so that a drag carries a single selected day with it
    // instead of stretching a range.
    if (value != selFinish_) selStart_ = value;
    TdxBarCustomCalendar::SetSelFinish(value);
}

void TdxBarDateNavigator::CheckFirstDate() {
    // The empty date has no month to show: the view stays.
    const TDateTime start = GetSelectionStart();
    if (start == NullDate) return;
    // The view moves just when the day is outside the 42 shown. A click on a grey day of a
    // neighbouring month therefore selects it without turning the page under the pointer.
    if (start < GetFirstVisibleDate() || start > GetLastVisibleDate()) SetFirstDate(start);
}

TDateTime TdxBarDateNavigator::GetDateAtPoint(const TPoint& p) {
    // Before the font is measured the cell sizes are 0; the test keeps them out of the divisions
    // below.
    if (!Contains(ClientRect(), p.x, p.y) || colWidth_ <= 0 || rowHeight_ <= 0) return NullDate;
    const TRect calendar = GetCalendarRect();
    const TRect grid{sideWidth_, calendar.top + daysOfWeekHeight_, sideWidth_ + 7 * colWidth_,
                     calendar.top + daysOfWeekHeight_ + 6 * rowHeight_};
    if (!Contains(grid, p.x, p.y)) return NullDate;
    // With a side of 12, columns of 18 and rows of 15, a point at x = 50 and 20 below the grid's
    // top is in column 2 and row 1, which is the first visible date plus 9.
    const int column = (p.x - grid.left) / colWidth_;
    const int row = (p.y - grid.top) / rowHeight_;
    return GetFirstVisibleDate() + 7 * row + column;
}

void TdxBarDateNavigator::CancelMode() {
    // The release goes out first, so that MouseUp still finds the timer or the list it has to end;
    // what is left is closed afterwards.
    TdxBarCustomCalendar::CancelMode();
    CloseListAndTimers();
}

void TdxBarDateNavigator::KillArrowTimer() {
    if (timer_ != 0 && HandleAllocated()) KillTimer(Handle(), timer_);
    // Reset even without a window, since a window's timers end with it and the old number must not
    // block the next SetTimer.
    timer_ = 0;
}

void TdxBarDateNavigator::CloseListAndTimers() {
    KillArrowTimer();
    if (TAMonthListBox* list = listBox_) {
        // The field is emptied before the delete, so that messages sent while the list goes down
        // do not reach it through listBox_.
        listBox_ = nullptr;
        delete list;
    }
    todayButtonActive_ = false;
    clearButtonActive_ = false;
}

// ---------------------------------------------------------------------------
// Rectangles and measures
// ---------------------------------------------------------------------------

TRect TdxBarDateNavigator::GetHeaderRect() { return TRect{0, 0, ClientWidth(), headerHeight_}; }

TRect TdxBarDateNavigator::GetCalendarRect() {
    const int top = headerHeight_ + (HasBorder() ? 0 : 1);
    return TRect{0, top, ClientWidth(), top + daysOfWeekHeight_ + 6 * rowHeight_ + 1};
}

// The clickable area is about a whole column, wider than the triangle PaintHeader draws in it.
TRect TdxBarDateNavigator::GetLeftArrowRect() { return TRect{1, 1, colWidth_ - 1, headerHeight_ - 1}; }

TRect TdxBarDateNavigator::GetRightArrowRect() {
    const int width = ClientWidth();
    return TRect{width - colWidth_, 1, width - (HasBorder() ? 1 : 2), headerHeight_ - 1};
}

// Worked out upwards from the calendar's top. For a digit height of 13 the header is 18 with a
// border and 17 without; the name then spans 1 to 17 or 1 to 16, so it begins at 1 in both cases.
TRect TdxBarDateNavigator::GetMonthNameRect() {
    TRect r = GetCalendarRect();
    r.left += colWidth_;
    r.right -= colWidth_ + (HasBorder() ? 0 : 1);
    r.bottom = r.top - 1 - (HasBorder() ? 0 : 1);
    r.top = r.bottom - (headerHeight_ - 2);
    return r;
}

// An empty rectangle stands for a button that is not there, and no point hits it. With a width of
// 150 and buttons of 50 and 40 the gap is 20 and Today spans 20 to 70; alone it gets a gap of 50
// on each side.
TRect TdxBarDateNavigator::GetTodayButtonRect() {
    if (!isPopup_ || !showTodayButton_) return TRect{};
    const int width = ClientWidth();
    const int top = ClientHeight() + buttonsOffset_ - buttonsRegionHeight_;
    const int gap = showClearButton_ ? (width - todayButtonWidth_ - clearButtonWidth_) / 3
                                     : (width - todayButtonWidth_) / 2;
    return TRect{gap, top, gap + todayButtonWidth_, top + buttonsHeight_};
}

// Uses the same gap as the Today button but counts from the right edge: in the example above Clear
// spans 90 to 130.
TRect TdxBarDateNavigator::GetClearButtonRect() {
    if (!isPopup_ || !showClearButton_) return TRect{};
    const int width = ClientWidth();
    const int top = ClientHeight() + buttonsOffset_ - buttonsRegionHeight_;
    const int gap = showTodayButton_ ? (width - todayButtonWidth_ - clearButtonWidth_) / 3
                                     : (width - clearButtonWidth_) / 2;
    return TRect{width - gap - clearButtonWidth_, top, width - gap, top + buttonsHeight_};
}

void TdxBarDateNavigator::CalcMetrics() {
    // The cell sizes derive from the digit zero: one of 6 by 13 gives columns of 18, side margins
    // of 12 and rows of 15.
    const TSize zero = TextSizeIn(Font(), L"0");
    colWidth_ = 3 * zero.cx;
    sideWidth_ = 2 * zero.cx;
    rowHeight_ = zero.cy + 2;
    headerHeight_ = zero.cy + 4 + (HasBorder() ? 1 : 0);
    daysOfWeekHeight_ = rowHeight_ + 1;
    // The button measures are computed even when no button shows, because the combo's date dialog
    // sizes its own buttons by them.
    todayButtonWidth_ = TextSizeIn(Font(), GetResString(dxSBAR_DATETODAY)).cx + colWidth_;
    clearButtonWidth_ = TextSizeIn(Font(), GetResString(dxSBAR_DATECLEAR)).cx + colWidth_;
    // The strip consists of the offset above the buttons, their height and three quarters of the
    // font size below: a size of 8 gives 4 + 20 + 6 = 30.
    const int points = Font()->Size();
    buttonsOffset_ = points / 2;
    buttonsHeight_ = MulDiv(points, 5, 2);
    buttonsRegionHeight_ = points * 3 / 4 + buttonsHeight_ + buttonsOffset_;
}

void TdxBarDateNavigator::UpdateSize() {
    // SetBounds sends WM_SIZE, which calls this method again; sizing_ stops that. A column width
    // of 0 means that the font has not been measured yet.
    if (sizing_ || colWidth_ == 0) return;
    sizing_ = true;
    const TScopeGuard done([this] { sizing_ = false; });
    // In the example sizes the client area is 2 * 12 + 7 * 18 = 150 wide. With a border the height
    // is 18 + 16 + 90 + 1 = 125, plus 30 for the buttons.
    int width = 2 * sideWidth_ + 7 * colWidth_;
    int height = headerHeight_ + daysOfWeekHeight_ + 6 * rowHeight_ + 1 + (HasBorder() ? 0 : 1);
    if (HasButtons()) height += buttonsRegionHeight_;
    // SetBounds takes the outer size, so the frame's share, outer less client, is added.
    width += Width() - ClientWidth();
    height += Height() - ClientHeight();
    if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
}

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------

void TdxBarDateNavigator::CreateParams(TCreateParams& params) {
    TdxBarCustomCalendar::CreateParams(params);
    if (isPopup_) {
        // Made as a child of the bar, then standing alone (CreateWnd).
        params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        if (GetActualStyle() != dxBarCalendarFlat) params.Style |= WS_DLGFRAME;
        params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        params.WindowClass.style |= CS_SAVEBITS;
    }
    // A navigator with a border of its own gets its line from CalcNonClient and PaintNonClient;
    // the others take the system's sunken edge.
    if (!HasBorder()) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TdxBarDateNavigator::CreateWnd() {
    TdxBarCustomCalendar::CreateWnd();
    // While a link of the combo is active the calendar looks like its editor; otherwise it takes
    // the plain window colours.
    if (combo_ && combo_->GetActiveLink()) {
        combo_->AssignEditAppearance(this);
    } else {
        SetColor(clWindow);
        Font()->SetColor(clWindowText);
    }
    if (!isPopup_) return;
    ::SetParent(Handle(), nullptr);
    // Made as a child, the window takes its place above the others only
    // now that it stands alone.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CallWindowProcW(DefWndProc(), Handle(), WM_SETFOCUS, 0, 0);
}

void TdxBarDateNavigator::CalcNonClient(TMessage& message) {
    if (!HasBorder()) return;
    // The message has two forms: with WParam set, LParam points to a structure whose first
    // rectangle counts, else to a single rectangle. The inherited handler has already cut it to
    // the client area; one more pixel per side is taken for the line PaintNonClient draws.
    RECT* r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(message.LParam);
    InflateRect(r, -1, -1);
}

void TdxBarDateNavigator::PaintNonClient() {
    if (!HasBorder() || !HandleAllocated()) return;
    // The pixel around the client area, in window coordinates.
    RECT window{};
    ::GetWindowRect(Handle(), &window);
    POINT origin{0, 0};
    ::ClientToScreen(Handle(), &origin);
    RECT client{};
    ::GetClientRect(Handle(), &client);
    // Moves the client rectangle from its own origin to the window's: a window at 100 with its
    // client area at 104 gives a left of 4, and widening by one puts the line at 3.
    OffsetRect(&client, origin.x - window.left, origin.y - window.top);
    InflateRect(&client, 1, 1);
    const TWindowDC dc(Handle(), TWindowDCArea::Whole);
    if (GetActualStyle() == dxBarCalendarFlat) {
        const TBrushHandle brush(CreateSolidBrush(ColorToRGB(clBtnShadow)));
        FrameRect(dc.Get(), &client, brush.Get());
    } else {
        DrawEdge(dc.Get(), &client, BDR_SUNKENOUTER, BF_RECT);
    }
}

void TdxBarDateNavigator::WndProc(TMessage& message) {
    // DblClick gets no coordinates, so the point is noted before the inherited code calls it.
    if (message.Msg == WM_LBUTTONDBLCLK) doubleClickPoint_ = MousePos(message.LParam);
    TdxBarCustomCalendar::WndProc(message);
}

void TdxBarDateNavigator::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CM_FONTCHANGED:
            TdxBarCustomCalendar::Dispatch(message);
            // The measures have to be new before the size is worked out from them.
            CalcMetrics();
            UpdateSize();
            return;
        case WM_SIZE:
            TdxBarCustomCalendar::Dispatch(message);
            // Pulls a size set from outside back to the one the measures demand.
            UpdateSize();
            return;
        case WM_NCCALCSIZE:
            TdxBarCustomCalendar::Dispatch(message);
            CalcNonClient(message);
            return;
        case WM_NCPAINT:
            TdxBarCustomCalendar::Dispatch(message);
            PaintNonClient();
            return;
        case WM_TIMER:
            if (message.WParam == timer_ && timer_ != 0) {
                ArrowTimerTick(timer_);
                return;
            }
            break;
        default: break;
    }
    TdxBarCustomCalendar::Dispatch(message);
}

// ---------------------------------------------------------------------------
// Keys and mouse
// ---------------------------------------------------------------------------

void TdxBarDateNavigator::KeyDown(WORD& key, TShiftState shift) {
    TdxBarCustomCalendar::KeyDown(key, shift);
    if (!isPopup_) return;
    if (key == VK_RETURN) {
        // While the month list is open, Enter does not count as choosing the selected day.
        if (!listBox_) DoDateChanged();
        return;
    }
    const TDateTime date = GetSelectionStart();
    if (date == NullDate) return;
    // Ctrl counts just without Shift and Alt; with one of them End and Home work on the week, as
    // they do without Ctrl.
    const bool ctrlAlone = (shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl;
    int year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    switch (key) {
        case VK_PRIOR:
        case VK_NEXT:
            if (key == VK_PRIOR)
                PrevMonth(year, month);
            else
                NextMonth(year, month);
            // The day is cut to the new month's length: Page Up on 31 March 2024 gives 29
            // February.
            SetSelStart(EncodeDate(year, month, ClampDay(year, month, day)));
            break;
        case VK_END:
            // Without Ctrl the selection goes to the last column of its week: a date in column 2
            // moves by -2 + 6, four days on.
            SetSelStart(ctrlAlone ? EncodeDate(year, month, DaysInMonth(year, month))
                                  : date - WeekDayIndex(date) + 6);
            break;
        case VK_HOME:
            SetSelStart(ctrlAlone ? EncodeDate(year, month, 1) : date - WeekDayIndex(date));
            break;
        case VK_LEFT: SetSelStart(date - 1); break;
        case VK_UP: SetSelStart(date - 7); break;
        case VK_RIGHT: SetSelStart(date + 1); break;
        case VK_DOWN: SetSelStart(date + 7); break;
        default: break;
    }
}

void TdxBarDateNavigator::DblClick() {
    TdxBarCustomCalendar::DblClick();
    // In a dialog a double click on a day confirms the form; one on the header or the arrows must
    // not. The release of the first click has already reported the date, so the dialog's edit
    // holds it.
    if (isPopup_ || GetDateAtPoint(doubleClickPoint_) == NullDate) return;
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(mrOk);
}

void TdxBarDateNavigator::InvalidateRect(const TRect& r) {
    if (!HandleAllocated()) return;
    const RECT rect{r.left, r.top, r.right, r.bottom};
    ::InvalidateRect(Handle(), &rect, FALSE);
}

void TdxBarDateNavigator::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Buttons are tested before the calendar and return without setting pressActive_; MouseUp
    // recognises such a press by the active flags.
    if (button == mbLeft && HasButtons()) {
        if (showTodayButton_ && Contains(GetTodayButtonRect(), x, y)) {
            todayButtonActive_ = todayButtonPressed_ = true;
            InvalidateRect(GetTodayButtonRect());
            return;
        }
        if (showClearButton_ && Contains(GetClearButtonRect(), x, y)) {
            clearButtonActive_ = clearButtonPressed_ = true;
            InvalidateRect(GetClearButtonRect());
            return;
        }
        // The rest of the button strip swallows the press, so that it starts no calendar action.
        if (y >= ClientHeight() - buttonsRegionHeight_) return;
    }
    TdxBarCustomCalendar::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    pressActive_ = true;
    // Noted so that the second release of a double click does not report the date again. The code
    // below still runs for such a press, so quick clicks on an arrow each turn a month.
    doubleClickPress_ = (shift & ssDouble) != 0;
    if (Contains(GetMonthNameRect(), x, y)) {
        if (!listBox_) OpenListBox();
    } else if (Contains(GetLeftArrowRect(), x, y)) {
        // The first step comes at once and the timer repeats it until the button is released.
        // Testing timer_ keeps a second timer from being started over the first.
        StepMonth(-1);
        if (timer_ == 0 && HandleAllocated())
            timer_ = SetTimer(Handle(), dxBarDateNavigatorLeftArrowTimer, dxBarDateNavigatorArrowRepeatTime, nullptr);
    } else if (Contains(GetRightArrowRect(), x, y)) {
        StepMonth(1);
        if (timer_ == 0 && HandleAllocated())
            timer_ = SetTimer(Handle(), dxBarDateNavigatorRightArrowTimer, dxBarDateNavigatorArrowRepeatTime, nullptr);
    }
}

void TdxBarDateNavigator::OpenListBox() {
    listBoxDelta_ = 0;
    auto* list = new TAMonthListBox(nullptr, this);
    listBox_ = list;
    list->Font()->Assign(Font());
    list->SetColor(Color());
    // Starting three months earlier puts the shown month in row 3, counted from 0: for June the
    // list begins with March.
    list->SetTopDate(dxBarShiftMonth(firstDate_, -3));
    list->HandleNeeded();
    // The list gets its size from this message, so it comes before the width and height are read
    // for centring it over the month name.
    list->Perform(CM_FONTCHANGED);
    const TRect title = GetMonthNameRect();
    const TPoint centre = ClientToScreen(TPoint{(title.left + title.right) / 2, (title.top + title.bottom) / 2});
    const int left = centre.x - list->Width() / 2;
    const int top = centre.y - list->Height() / 2;
    list->SetBounds(left, top, list->Width(), list->Height());
    // The list is shown without being activated: the navigator keeps the mouse and passes its
    // moves on to the list.
    SetWindowPos(list->Handle(), HWND_TOPMOST, left, top, list->Width(), list->Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TdxBarDateNavigator::StepMonth(int months) {
    SetFirstDate(dxBarShiftMonth(firstDate_, months));
    // Paints at once, so that each step of a held arrow can be seen.
    Repaint();
}

void TdxBarDateNavigator::ArrowTimerTick(UINT_PTR id) {
    // The real pointer position is asked for at each tick. Off the arrow the timer runs on without
    // turning months, and the steps resume when the pointer returns.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
    if (id == dxBarDateNavigatorLeftArrowTimer && Contains(GetLeftArrowRect(), p.x, p.y))
        StepMonth(-1);
    else if (id == dxBarDateNavigatorRightArrowTimer && Contains(GetRightArrowRect(), p.x, p.y))
        StepMonth(1);
}

void TdxBarDateNavigator::MouseMove(TShiftState shift, int x, int y) {
    if (timer_ != 0) return;
    if (listBox_) {
        // The moves arrive in the navigator's coordinates, so they go through screen coordinates
        // into the list's own, also for points outside the list, which make it scroll.
        const TPoint screen = ClientToScreen(TPoint{x, y});
        const TPoint inList = listBox_->ScreenToClient(screen);
        listBox_->MouseMove(shift, inList.x, inList.y);
        return;
    }
    if (todayButtonActive_ || clearButtonActive_) {
        const TRect button = todayButtonActive_ ? GetTodayButtonRect() : GetClearButtonRect();
        // An active button looks pressed just while the pointer is over it, and is painted again
        // when that changes, not on each move.
        bool& pressed = todayButtonActive_ ? todayButtonPressed_ : clearButtonPressed_;
        const bool over = Contains(button, x, y);
        if (over != pressed) {
            pressed = over;
            InvalidateRect(button);
        }
        return;
    }
    TdxBarCustomCalendar::MouseMove(shift, x, y);
}

void TdxBarDateNavigator::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (timer_ != 0) {
        KillArrowTimer();
        pressActive_ = false;
        return;
    }
    if (listBox_) {
        // Read before the list is deleted. A release outside its rows gives NullDate, and the
        // month stays as it was.
        const TDateTime date = listBox_->GetDate();
        CloseListAndTimers();
        pressActive_ = false;
        if (date != NullDate) SetFirstDate(dxBarShiftMonth(date, -listBoxDelta_));
        Repaint();
        return;
    }
    bool buttonPress = false;
    // Each button comes with its flags and its date: today, or NullDate for Clear.
    for (auto [active, pressed, value] : {std::tuple{&todayButtonActive_, &todayButtonPressed_, Date()},
                                          std::tuple{&clearButtonActive_, &clearButtonPressed_, NullDate}}) {
        if (!*active) continue;
        *active = false;
        InvalidateRect(&todayButtonActive_ == active ? GetTodayButtonRect() : GetClearButtonRect());
        // Released away from the button: the press ends without a choice.
        if (!*pressed) return;
        *pressed = false;
        SetSelStart(value);
        buttonPress = true;
    }
    TdxBarCustomCalendar::MouseUp(button, shift, x, y);
    // Only a press of our own ends here: a release that merely arrives
    // (the mouse went down elsewhere, or a cancel without a press) leaves
    // the selection alone.
    const bool pressed = pressActive_ || buttonPress;
    const bool doubleClick = doubleClickPress_;
    pressActive_ = false;
    doubleClickPress_ = false;
    if (button != mbLeft || !pressed || doubleClick) return;
    const bool inClient = Contains(ClientRect(), x, y);
    const bool onButton = (showTodayButton_ && Contains(GetTodayButtonRect(), x, y)) ||
                          (showClearButton_ && Contains(GetClearButtonRect(), x, y));
    // A release on a day or on a button reports the choice; elsewhere the date from before the
    // press returns.
    if (inClient && (onButton || GetDateAtPoint(TPoint{x, y}) != NullDate))
        DoDateChanged();
    else
        RestoreSelection(dragDate_);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

void TdxBarDateNavigator::Paint() {
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintCanvas(Canvas());
    const TScopeGuard endPaint([canvas] { canvas->EndPaint(); });
    canvas->SetFont(Font());
    // The background is filled first and the parts go over it, since WM_ERASEBKGND paints nothing.
    canvas->FillRect(ClientRect(), Color());
    PaintHeader(canvas);
    PaintDaysOfWeek(canvas);
    PaintDays(canvas);
    PaintButtons(canvas);
}

void TdxBarDateNavigator::PaintHeader(TcxCanvas* canvas) {
    TdxBarPainter* painter = GetPainter();
    const TRect header = GetHeaderRect();
    canvas->FillRect(header, painter ? painter->GetDateNavigatorBackgroundColor() : clBtnFace);
    canvas->FillRect(TRect{header.left, header.bottom - 1, header.right, header.bottom}, clBtnShadow);
    // The arrows: triangles of an odd height, their bases SideWidth - 2 in
    // from the edges.
    int height = headerHeight_ / 2;
    // An odd height gives a tip on the middle row with equal halves: a header of 20 gives 10, then
    // 9, so 4 rows above and 4 below.
    if (height % 2 == 0) --height;
    const int half = height / 2;
    const int middle = (header.top + header.bottom - 1) / 2;
    const int leftBase = sideWidth_ - 2;
    const int rightBase = header.right - 1 - (sideWidth_ - 2);
    canvas->GetPen()->SetColor(clBtnText);
    canvas->SetBrushColor(clBtnText);
    canvas->Polygon({TPoint{leftBase, middle - half}, TPoint{leftBase, middle + half},
                     TPoint{leftBase - half, middle}});
    canvas->Polygon({TPoint{rightBase, middle - half}, TPoint{rightBase, middle + half},
                     TPoint{rightBase + half, middle}});
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetFont()->SetColor(clBtnText);
    canvas->DrawText(MonthAndYear(firstDate_), header, tfHCenter | tfVCenter | tfSingleLine);
}

void TdxBarDateNavigator::PaintDaysOfWeek(TcxCanvas* canvas) {
    const TRect calendar = GetCalendarRect();
    const TRect row{calendar.left + sideWidth_, calendar.top, calendar.right - sideWidth_,
                    calendar.top + daysOfWeekHeight_ - 2};
    // The line lies two pixels above the first row of days, which leaves one free pixel between
    // them.
    canvas->FillRect(TRect{row.left, row.bottom, row.right, row.bottom + 1}, clBtnShadow);
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetFont()->SetColor(Font()->Color());
    for (int column = 0; column < 7; ++column) {
        std::wstring name;
        // Column 0 is the first day of the week in use, so the names match the dates placed by
        // GetFirstVisibleDate.
        OneLetterDayName(AddToWeekDay(FirstWeekDay(), column), Font()->Charset(), name);
        const TRect cell{row.left + column * colWidth_, row.top, row.left + (column + 1) * colWidth_, row.bottom};
        canvas->DrawText(name, cell, tfHCenter | tfVCenter | tfSingleLine);
    }
}

void TdxBarDateNavigator::PaintDays(TcxCanvas* canvas) {
    const TRect calendar = GetCalendarRect();
    const int top = calendar.top + daysOfWeekHeight_;
    const TDateTime first = GetFirstVisibleDate();
    const TDateTime last = GetLastDate();
    const TDateTime today = Date();
    const TDateTime selStart = GetSelectionStart();
    const TDateTime selEnd = GetSelectionEnd();
    const bool flat = IsFlat();
    // A flat calendar takes the manager's light highlight, a bordered one the button face and the
    // others the system highlight.
    TColor selectedColor = clHighlight;
    if (flat)
        selectedColor = combo_ && combo_->BarManager() ? combo_->BarManager()->GetLightHighlightColor() : clHighlight;
    else if (HasBorder())
        selectedColor = clBtnFace;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            const TDateTime date = first + 7 * row + column;
            TRect cell{sideWidth_ + column * colWidth_, top + row * rowHeight_, sideWidth_ + (column + 1) * colWidth_,
                       top + (row + 1) * rowHeight_};
            if (date == today) {
                canvas->DrawFrame(cell, dxBarDateNavigatorTodayFrameColor);
                // The cell shrinks by the frame's pixel, so that the fill below does not paint
                // over it.
                cell = TRect{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
            }
            // NullDate as the start means that nothing is selected, and no cell is marked.
            const bool selected = selStart != NullDate && date >= selStart && date <= selEnd;
            canvas->FillRect(cell, selected ? selectedColor : Color());
            // The highlight's own text colour where the highlight colour
            // fills the cell; the button face takes the window text.
            TColor text = clWindowText;
            if (selected && selectedColor == clHighlight)
                text = clHighlightText;
            else if (!selected && (date < firstDate_ || date > last))
                text = clGrayText;
            canvas->GetBrush()->SetStyle(bsClear);
            canvas->GetFont()->SetColor(text);
            int year = 0, month = 0, day = 0;
            DecodeDate(date, year, month, day);
            canvas->DrawText(std::to_wstring(day), cell, tfHCenter | tfVCenter | tfSingleLine);
        }
    }
}

void TdxBarDateNavigator::PaintButtons(TcxCanvas* canvas) {
    if (!HasButtons()) return;
    const int lineTop = ClientHeight() - buttonsRegionHeight_ - 1;
    canvas->FillRect(TRect{sideWidth_, lineTop, ClientWidth() - sideWidth_, lineTop + 1}, clBtnShadow);
    TdxBarPainter* painter = GetPainter();
    // Without a painter the line above still shows, but no buttons are drawn.
    if (!painter) return;
    const HDC dc = canvas->GetHandle();
    if (showTodayButton_)
        painter->DrawDateNavigatorButton(ActiveControl(), dc, GetTodayButtonRect(), GetResString(dxSBAR_DATETODAY),
                                         todayButtonActive_ && todayButtonPressed_);
    if (showClearButton_)
        painter->DrawDateNavigatorButton(ActiveControl(), dc, GetClearButtonRect(), GetResString(dxSBAR_DATECLEAR),
                                         clearButtonActive_ && clearButtonPressed_);
}

// ---------------------------------------------------------------------------
// TAMonthListBox
// ---------------------------------------------------------------------------

TAMonthListBox::TAMonthListBox(TComponent* owner, TdxBarDateNavigator* navigator)
    : TCustomControl(owner), navigator_(navigator) {
    // OpenListBox shows the window itself, once it has its size and place.
    SetVisible(false);
}

TAMonthListBox::~TAMonthListBox() { StopTimer(); }

void TAMonthListBox::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    params.WindowClass.style |= CS_SAVEBITS;
    // For a popup window this is the owner, not a parent: the list stays above the navigator but
    // is not clipped to it.
    params.WndParent = navigator_ && navigator_->HandleAllocated() ? navigator_->Handle() : nullptr;
}

void TAMonthListBox::SetTopDate(TDateTime value) {
    if (topDate_ == value) return;
    topDate_ = value;
    Invalidate();
}

void TAMonthListBox::SetItemIndex(int value) {
    if (itemIndex_ == value) return;
    // Just the old and the new row are painted again; -1 stands for no row and is skipped.
    const auto invalidateRow = [this](int row) {
        if (row < 0 || !HandleAllocated()) return;
        const RECT r{0, row * itemHeight_, ClientWidth(), (row + 1) * itemHeight_};
        ::InvalidateRect(Handle(), &r, FALSE);
    };
    invalidateRow(itemIndex_);
    itemIndex_ = value;
    invalidateRow(itemIndex_);
}

// With March on top and row 2 marked the result is 1 May; no marked row gives NullDate, which the
// navigator takes as no choice.
TDateTime TAMonthListBox::GetDate() {
    if (itemIndex_ < 0 || topDate_ == NullDate) return NullDate;
    return dxBarShiftMonth(topDate_, itemIndex_);
}

void TAMonthListBox::StopTimer() {
    if (timerId_ != 0 && HandleAllocated()) KillTimer(Handle(), timerId_);
    timerId_ = 0;
}

void TAMonthListBox::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    const int height = ClientHeight();
    if (Contains(ClientRect(), x, y)) {
        StopTimer();
        // Cut to the last row, should the client area be higher than the rows together.
        if (itemHeight_ > 0) SetItemIndex(std::min(y / itemHeight_, dxBarMonthListRowCount - 1));
        return;
    }
    // Outside the list nothing is marked, so a release there chooses no month. Beside it nothing
    // scrolls; above or below it a timer does the scrolling.
    SetItemIndex(-1);
    if (y >= 0 && y < height) {
        StopTimer();
        return;
    }
    // Counts pixels beyond the edge with the same size both ways: the first one above gives -1,
    // the first one below 1.
    const int distance = y < 0 ? y : y + 1 - height;
    // The step grows by one for each 12 pixels and is not 0: 30 below gives 1 + 2 = 3, 30 above
    // -3, and 60 below gives 6, cut to 4.
    const int step = std::clamp((distance > 0 ? 1 : -1) + distance / 12, -4, 4);
    // The timer number carries the direction: steps -4 to -1 become 1 to 4, steps 1 to 4 become 6
    // to 9, and 0, which stands for no timer, does not arise.
    const auto id = static_cast<UINT_PTR>(step + 5);
    // A timer of the same speed runs on; starting it again on each move would keep putting off its
    // next tick.
    if (timerId_ == id || !HandleAllocated()) return;
    StopTimer();
    timerId_ = SetTimer(Handle(), id, dxBarMonthListScrollTimes[std::abs(step) - 1], nullptr);
}

void TAMonthListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_ERASEBKGND:
            message.Result = 1;
            return;
        case CM_FONTCHANGED: {
            TCustomControl::Dispatch(message);
            if (!navigator_) return;
            // Rows are as high as the navigator's month name, two less than its header: 18 gives
            // 16.
            itemHeight_ = navigator_->HeaderHeight() - 2;
            const int borderX = GetSystemMetrics(SM_CXBORDER);
            const int borderY = GetSystemMetrics(SM_CYBORDER);
            SetBounds(Left(), Top(), 2 * borderX + 6 * navigator_->ColWidth(),
                      2 * borderY + dxBarMonthListRowCount * itemHeight_);
            return;
        }
        case WM_TIMER:
            if (message.WParam != 0 && message.WParam == timerId_ && topDate_ != NullDate) {
                // Numbers below 6 belong to the upward steps, so they go one month back; the speed
                // lies in the timer's interval, not in the number of months.
                SetTopDate(dxBarShiftMonth(topDate_, timerId_ < 6 ? -1 : 1));
                return;
            }
            break;
        case WM_DESTROY: StopTimer(); break;
        default: break;
    }
    TCustomControl::Dispatch(message);
}

void TAMonthListBox::Paint() {
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintCanvas(Canvas());
    const TScopeGuard endPaint([canvas] { canvas->EndPaint(); });
    canvas->SetFont(Font());
    const int width = ClientWidth();
    for (int row = 0; row < dxBarMonthListRowCount; ++row) {
        const TRect r{0, row * itemHeight_, width, (row + 1) * itemHeight_};
        const bool hot = row == itemIndex_;
        // The marked row swaps the text and background colours. The rows fill the client area,
        // which the window's size is made for.
        canvas->FillRect(r, hot ? clWindowText : Color());
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->GetFont()->SetColor(hot ? Color() : clWindowText);
        if (topDate_ != NullDate)
            canvas->DrawText(MonthAndYear(dxBarShiftMonth(topDate_, row)), r, tfHCenter | tfVCenter | tfSingleLine);
    }
}
