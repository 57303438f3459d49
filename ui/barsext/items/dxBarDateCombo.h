// The date combo: a bar combo whose value is a date, kept as its Text (the
// date in the locale's edit format with a four-digit year, optionally after
// the short day name and a blank); an empty or unreadable text is the empty
// date (NullDate). Its drop-down is a date navigator with Today and Clear
// buttons (dxBarDateNavigator.h); a click on the item itself (no OnClick
// handler, not ReadOnly) opens a modal "Select the date" dialog with an
// edit, a navigator and its buttons. MinDate and MaxDate, when set, keep
// every date between them. A loaded combo takes today, the empty date or
// its stored date (DateOnStart).
//
// The links use TdxBarDateComboControl, whose editor steps the date it
// shows by one day on "+" and "-". Window thread only.
#pragma once

#include "platform/rtl/dateutils.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"

#include <string>

class TButton;
class TEdit;
class TForm;
class TdxBarDateNavigator;

enum TdxBarDateOnStart { bdsToday, bdsNullDate, bdsCustom };

class TdxBarDateCombo : public TCustomdxBarCombo {
    AE_CLASS(TdxBarDateCombo, TCustomdxBarCombo)
public:
    // Today with its day name; the drop-down navigator made and owned.
    explicit TdxBarDateCombo(TComponent* owner);
    ~TdxBarDateCombo() override;

    // --- Properties ---
    TdxBarDateOnStart DateOnStart() const { return dateOnStart_; }
    // A change applies the new value at once.
    void SetDateOnStart(TdxBarDateOnStart value);
    // 0 and 0: no limits. MinDate never exceeds MaxDate (set MaxDate
    // first); a change clamps the current date.
    TDateTime MinDate() const { return minDate_; }
    void SetMinDate(TDateTime value);
    TDateTime MaxDate() const { return maxDate_; }
    void SetMaxDate(TDateTime value);
    // The short day name before the date; a change formats the text again.
    bool ShowDayText() const { return showDayText_; }
    void SetShowDayText(bool value);
    bool ShowTodayButton() const { return showTodayButton_; }
    void SetShowTodayButton(bool value) { showTodayButton_ = value; }
    bool ShowClearButton() const { return showClearButton_; }
    void SetShowClearButton(bool value) { showClearButton_ = value; }

    // The drop-down navigator; the dialog, its edit and its navigator while
    // the dialog shows (nil otherwise).
    TdxBarDateNavigator* DatePopup() const { return datePopup_; }
    TForm* Form() const { return form_; }
    TEdit* DateEdit() const { return dateEdit_; }
    TdxBarDateNavigator* DateNavigator() const { return dateNavigator_; }

    // --- Dates and texts ---
    // date inside the limits; the empty date stays empty.
    TDateTime CheckDate(TDateTime date);
    // Empty for NullDate; else the day name ("ddd ") with ShowDayText and
    // the date in the locale's edit format with a four-digit year.
    std::wstring DateToText(TDateTime date);
    // Whether text holds one of the locale's short day names followed by a
    // blank.
    bool HasDayName(const std::wstring& text);
    // The date text stands for (after a day name, when it has one);
    // NullDate when it reads as none.
    TDateTime TextToDate(const std::wstring& text);
    TDateTime GetDate();
    void SetDate(TDateTime date);
    // The text is normalised to the date it stands for (inside the limits);
    // set from outside (not while a stored form is read), it makes
    // DateOnStart bdsCustom.
    void SetText(const std::wstring& value) override;
    // Today, the empty date or the stored text formatted again.
    void ApplyDateOnStart();
    // The date is clamped to the limits when it lies outside.
    void CheckText();

    // --- The combo ---
    // Enter too goes to the drop-down.
    bool IsDropDownKey(WORD key, TShiftState shift) override;
    HWND GetDropDownWindow() override;
    // The navigator shows and selects the date (today for the empty date).
    void DropDown(int x, int y) override;
    void CloseUp() override;
    // A date chosen in the drop-down: the link goes to the top of its recent
    // list, all menus close and the date is set.
    void DateChosen(TObject* sender);
    // The item's click, then the "Select the date" dialog.
    void Click() override;
    void Notification(TComponent* component, TOperation operation) override;
    void DefinePublishedProperties(TFiler& filer) override;

    // --- The dialog's handlers ---
    // A readable or empty text selects its date in the dialog's navigator.
    void DialogEditChange(TObject* sender);
    // The navigator's selected date goes into the edit.
    void DialogNavigatorChanged(TObject* sender);
    // Today (tag 1) or Clear (tag 2).
    void DialogButtonClick(TObject* sender);

protected:
    void Loaded() override;
    bool IsTextStored() override { return dateOnStart_ == bdsCustom; }

private:
    void ShowDateDialog();

    TdxBarDateOnStart dateOnStart_ = bdsToday;
    TdxBarDateNavigator* datePopup_ = nullptr;
    TForm* form_ = nullptr;
    TEdit* dateEdit_ = nullptr;
    TdxBarDateNavigator* dateNavigator_ = nullptr;
    bool internalUpdate_ = false;
    TDateTime minDate_ = 0;
    TDateTime maxDate_ = 0;
    bool showDayText_ = true;
    bool showTodayButton_ = true;
    bool showClearButton_ = true;
};

class TdxBarDateComboControl : public TCustomdxBarComboControl {
    AE_CLASS(TdxBarDateComboControl, TCustomdxBarComboControl)
    AE_CONSTRUCTORS(TdxBarDateComboControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TdxBarDateComboControl(TdxBarItemLink* link) : TCustomdxBarComboControl(link) {}

    TdxBarDateCombo* DateCombo() const;
    // The date of the editor's text; its text for date.
    TDateTime GetEditDate();
    void SetEditDate(TDateTime date);
    // "+" and "-" step the edited date by one day (an empty date stays) and
    // are never typed.
    void WndProc(TMessage& message) override;
};
