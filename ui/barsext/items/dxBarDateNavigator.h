// The one-month calendar of the date combo (dxBarDateCombo.h), in two
// places: the combo's drop-down (a topmost tool window without parent, with
// Today and Clear buttons, driven by the mouse and by the keys the combo's
// editor passes on) and the "Select the date" dialog's navigator (a child
// control without buttons, closing the dialog on a double click).
//
// TdxBarCustomCalendar holds the first date, the selection and the border
// style; TdxBarDateNavigator lays out one month as a 6 x 7 grid of days
// (always starting with at least one day of the previous month), paints it
// and answers the mouse and the keys; TAMonthListBox is the small popup
// list of seven months that opens over the month title while the left
// button is held on it and scrolls faster the further below or above it the
// mouse goes.
//
// Dates are day numbers (platform/rtl/dateutils.h); NullDate is the empty
// date. Window thread only.
#pragma once

#include "platform/controls/controls.h"
#include "platform/rtl/dateutils.h"

#include <cstdint>

class TAMonthListBox;
class TCustomdxBarCombo;
class TdxBarItemControl;
class TdxBarPainter;
class TcxCanvas;

// The arrow repeat timer's ids and period.
inline constexpr UINT_PTR dxBarDateNavigatorLeftArrowTimer = 1;
inline constexpr UINT_PTR dxBarDateNavigatorRightArrowTimer = 2;
inline constexpr UINT dxBarDateNavigatorArrowRepeatTime = 170;
// The frame of today's cell.
inline constexpr TColor dxBarDateNavigatorTodayFrameColor = 0x000080;

// The first day of the month of date (a day number).
TDateTime dxBarFirstDayOfMonth(TDateTime date);
// The first day of the month months after (before, when negative) date's.
TDateTime dxBarShiftMonth(TDateTime date, int months);

// ---------------------------------------------------------------------------
// TdxBarCustomCalendar
// ---------------------------------------------------------------------------

// Border styles.
inline constexpr std::uint8_t dxBarCalendarNoBorder = 0;
inline constexpr std::uint8_t dxBarCalendarSunken = 1;
inline constexpr std::uint8_t dxBarCalendarFlat = 2;

class TdxBarCustomCalendar : public TCustomControl {
    AE_CLASS(TdxBarCustomCalendar, TCustomControl)
public:
    // Today shown and selected, sunken border.
    explicit TdxBarCustomCalendar(TComponent* owner);

    TDateTime FirstDate() const { return firstDate_; }
    TDateTime SelStart() const { return selStart_; }
    TDateTime SelFinish() const { return selFinish_; }
    std::uint8_t Style() const { return style_; }
    // A change makes the window again.
    void SetStyle(std::uint8_t value);
    // The selection start a left press found.
    TDateTime DragDate() const { return dragDate_; }
    TNotifyEvent OnDateChanged;

    bool IsFlat() { return GetActualStyle() == dxBarCalendarFlat; }
    bool HasBorder() const { return style_ != dxBarCalendarNoBorder; }

    // --- Introduced virtual operations, in slot order ---
    virtual std::uint8_t GetActualStyle() { return style_; }
    virtual TDateTime GetFirstVisibleDate() { return firstDate_; }
    virtual TDateTime GetLastVisibleDate() { return GetLastDate(); }
    virtual TDateTime GetLastDate() = 0;
    // The smaller end of the selection (an empty finish does not count).
    virtual TDateTime GetSelectionStart();
    // The larger end.
    virtual TDateTime GetSelectionEnd();
    virtual void SetFirstDate(TDateTime value);
    // Starts a selection at value: the start is value and the finish too.
    virtual void SetSelStart(TDateTime value);
    // A different finish is stored with the first date kept showing the
    // selection, and the control repaints.
    virtual void SetSelFinish(TDateTime value);
    virtual void CheckFirstDate() = 0;
    // The date shown at the client point; NullDate where none is.
    virtual TDateTime GetDateAtPoint(const TPoint& p) = 0;

    // --- Dynamic operations ---
    // Ends any mouse action, as a left release outside the control does.
    virtual void CancelMode();
    // OnDateChanged.
    virtual void DoDateChanged();

    // The selection goes back to value (not NullDate) when it ends
    // elsewhere; repaints either way.
    void RestoreSelection(TDateTime value);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    // Stores value as the first date when it differs and repaints.
    void StoreFirstDate(TDateTime value);

    TDateTime firstDate_;
    TDateTime selStart_;
    TDateTime selFinish_;
    TDateTime dragDate_ = NullDate;

private:
    std::uint8_t style_ = dxBarCalendarSunken;
    bool cancelling_ = false;
};

// ---------------------------------------------------------------------------
// TdxBarDateNavigator
// ---------------------------------------------------------------------------

class TdxBarDateNavigator : public TdxBarCustomCalendar {
    AE_CLASS(TdxBarDateNavigator, TdxBarCustomCalendar)
public:
    // Hidden, 20 x 20 until its font gives the measures, showing the month
    // of today. combo: the combo served (may be nil); isPopup: the
    // combo's drop-down (with buttons), else a child navigator.
    TdxBarDateNavigator(TComponent* owner, TCustomdxBarCombo* combo, bool isPopup);
    ~TdxBarDateNavigator() override;

    TCustomdxBarCombo* Combo() const { return combo_; }
    bool IsPopup() const { return isPopup_; }
    bool ShowTodayButton() const { return showTodayButton_; }
    void SetShowTodayButton(bool value);
    bool ShowClearButton() const { return showClearButton_; }
    void SetShowClearButton(bool value);
    // The drop-down with a button shown.
    bool HasButtons() const { return isPopup_ && (showTodayButton_ || showClearButton_); }

    // --- Measures, from the font ---
    int ColWidth() const { return colWidth_; }
    int SideWidth() const { return sideWidth_; }
    int RowHeight() const { return rowHeight_; }
    int HeaderHeight() const { return headerHeight_; }
    int DaysOfWeekHeight() const { return daysOfWeekHeight_; }
    int TodayButtonWidth() const { return todayButtonWidth_; }
    int ClearButtonWidth() const { return clearButtonWidth_; }
    int ButtonsOffset() const { return buttonsOffset_; }
    int ButtonsHeight() const { return buttonsHeight_; }
    int ButtonsRegionHeight() const { return buttonsRegionHeight_; }

    // --- State ---
    // The open month list; nil when closed.
    TAMonthListBox* ListBox() const { return listBox_; }
    int ListBoxDelta() const { return listBoxDelta_; }
    // The running arrow timer's id; 0 for none.
    UINT_PTR Timer() const { return timer_; }
    bool TodayButtonActive() const { return todayButtonActive_; }
    bool TodayButtonPressed() const { return todayButtonPressed_; }
    bool ClearButtonActive() const { return clearButtonActive_; }
    bool ClearButtonPressed() const { return clearButtonPressed_; }

    // The painter of the active link's control for the drop-down, else the
    // bar manager's; nil without either.
    TdxBarPainter* GetPainter();
    // Kills the arrow timer, frees the month list and ends Today and Clear
    // presses.
    void CloseListAndTimers();

    // --- Rectangles (client coordinates) ---
    TRect GetHeaderRect();
    TRect GetCalendarRect();
    TRect GetLeftArrowRect();
    TRect GetRightArrowRect();
    TRect GetMonthNameRect();
    // Empty when the button is not shown or this is no drop-down.
    TRect GetTodayButtonRect();
    TRect GetClearButtonRect();

    // --- The calendar ---
    // The Style, but flat when sunken under a painter with flat buttons.
    std::uint8_t GetActualStyle() override;
    TDateTime GetFirstVisibleDate() override;
    TDateTime GetLastVisibleDate() override;
    TDateTime GetLastDate() override;
    void SetFirstDate(TDateTime value) override;
    void SetSelFinish(TDateTime value) override;
    void CheckFirstDate() override;
    TDateTime GetDateAtPoint(const TPoint& p) override;
    void CancelMode() override;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void DblClick() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Paint() override;

private:
    friend class TAMonthListBox;

    TdxBarItemControl* ActiveControl() const;
    void CalcMetrics();
    void UpdateSize();
    void CalcNonClient(TMessage& message);
    void PaintNonClient();
    void OpenListBox();
    void StepMonth(int months);
    void ArrowTimerTick(UINT_PTR id);
    void KillArrowTimer();
    void InvalidateRect(const TRect& r);
    void PaintHeader(TcxCanvas* canvas);
    void PaintDaysOfWeek(TcxCanvas* canvas);
    void PaintDays(TcxCanvas* canvas);
    void PaintButtons(TcxCanvas* canvas);

    TCustomdxBarCombo* combo_;
    bool isPopup_;
    bool showTodayButton_ = true;
    bool showClearButton_ = true;
    int colWidth_ = 0;
    int sideWidth_ = 0;
    int rowHeight_ = 0;
    int headerHeight_ = 0;
    int daysOfWeekHeight_ = 0;
    int todayButtonWidth_ = 0;
    int clearButtonWidth_ = 0;
    int buttonsOffset_ = 0;
    int buttonsHeight_ = 0;
    int buttonsRegionHeight_ = 0;
    TAMonthListBox* listBox_ = nullptr;
    int listBoxDelta_ = 0;
    UINT_PTR timer_ = 0;
    bool todayButtonActive_ = false;
    bool todayButtonPressed_ = false;
    bool clearButtonActive_ = false;
    bool clearButtonPressed_ = false;
    // A left press on the days or the header is being followed (its
    // release decides); a press that came as a double click.
    bool pressActive_ = false;
    bool doubleClickPress_ = false;
    TPoint doubleClickPoint_{-1, -1};
    bool sizing_ = false;
};

// ---------------------------------------------------------------------------
// TAMonthListBox
// ---------------------------------------------------------------------------

// The scrolling timer: ids 1..4 move up, 6..9 down, faster with the id's
// distance from 5.
inline constexpr UINT dxBarMonthListScrollTimes[4] = {500, 250, 100, 50};
inline constexpr int dxBarMonthListRowCount = 7;

class TAMonthListBox : public TCustomControl {
    AE_CLASS(TAMonthListBox, TCustomControl)
public:
    TAMonthListBox(TComponent* owner, TdxBarDateNavigator* navigator);
    ~TAMonthListBox() override;

    TdxBarDateNavigator* Navigator() const { return navigator_; }
    TDateTime TopDate() const { return topDate_; }
    // A different value is stored and the list repaints.
    void SetTopDate(TDateTime value);
    int ItemIndex() const { return itemIndex_; }
    // A change repaints the old and the new row.
    void SetItemIndex(int value);
    int ItemHeight() const { return itemHeight_; }
    // The running scrolling timer's id; 0 for none.
    UINT_PTR TimerId() const { return timerId_; }
    // The hot row's month (its first day); NullDate without a hot row.
    TDateTime GetDate();

    // The mouse at (x, y) of the list's client area: a row becomes hot
    // inside; outside, the list scrolls by the distance.
    void MouseMove(TShiftState shift, int x, int y) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Dispatch(TMessage& message) override;
    void Paint() override;

private:
    void StopTimer();

    TdxBarDateNavigator* navigator_;
    TDateTime topDate_ = NullDate;
    int itemIndex_ = -1;
    int itemHeight_ = 0;
    UINT_PTR timerId_ = 0;
};
