/*
 * Keeps a date as the formatted text of a bar combo and lets the user change it through a
 * drop-down navigator, a modal dialog or the editor's plus and minus keys. The text is the store:
 * GetDate parses it on each call, and SetDate goes through SetText, which parses, clamps and
 * formats again. internalUpdate_ marks the class's own writes, so that they leave DateOnStart as
 * it is. The drop-down navigator is made in the constructor and kept, while the dialog's edit and
 * navigator are made in ShowDateDialog and keep each other in step through its handlers.
 */
#include "ui/barsext/items/dxBarDateCombo.h"

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/barsext/items/dxBarDateNavigator.h"
#include "ui/barsext/items/dxBarExtCombos.h"
#include "ui/barsext/items/dxBarTreeViewCombo.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/dates/cxDateText.h"
#include "ui/foundation/dates/cxFormats.h"

#include <algorithm>

namespace {

// The stored names of the start dates, in the order of their values.
const wchar_t* const DateOnStartNames[] = {L"bdsToday", L"bdsNullDate", L"bdsCustom"};

}  // namespace

namespace {

constexpr std::intptr_t TodayButtonTag = 1;
constexpr std::intptr_t ClearButtonTag = 2;

// Sets InternalUpdate for a while.
class TInternalUpdate {
public:
    // The old value comes back at the end of the scope, not false, so an inner scope does not end
    // the protection of an outer one.
    explicit TInternalUpdate(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~TInternalUpdate() { flag_ = old_; }
    TInternalUpdate(const TInternalUpdate&) = delete;
    TInternalUpdate& operator=(const TInternalUpdate&) = delete;

private:
    bool& flag_;
    bool old_;
};

// A null window gives an empty text, which reads as NullDate. The buffer has one place more than
// the length for the terminating zero; the count GetWindowTextW returns then cuts it off.
std::wstring WindowText(HWND window) {
    if (!window) return {};
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarDateCombo
// ---------------------------------------------------------------------------

TdxBarDateCombo::TdxBarDateCombo(TComponent* owner) : TCustomdxBarCombo(owner) {
    Glyph()->LoadFromResourceName(MainInstance(), L"DXBARDATECOMBO");
    {
        // The day name is on before the first text is formatted, so that a
        // combo made in code shows it from the start.
        const TInternalUpdate update(internalUpdate_);
        SetDate(Date());
    }
    datePopup_ = new TdxBarDateNavigator(this, this, true);
}

TdxBarDateCombo::~TdxBarDateCombo() {
    // The field is emptied before the navigator is freed, so that code run during Free, such as
    // Notification, finds no half-destroyed popup.
    if (TdxBarDateNavigator* popup = datePopup_) {
        datePopup_ = nullptr;
        popup->Free();
    }
}

// ApplyDateOnStart writes under internalUpdate_; otherwise its SetDate would turn the value just
// stored into bdsCustom.
void TdxBarDateCombo::SetDateOnStart(TdxBarDateOnStart value) {
    if (dateOnStart_ == value) return;
    dateOnStart_ = value;
    ApplyDateOnStart();
}

// A value above MaxDate is cut down to it: with MaxDate 20, a MinDate of 30 is stored as 20. The
// cut comes before the comparison, so a value cut back to the present one changes nothing.
void TdxBarDateCombo::SetMinDate(TDateTime value) {
    value = std::min(maxDate_, value);
    if (minDate_ == value) return;
    minDate_ = value;
    CheckText();
}

void TdxBarDateCombo::SetMaxDate(TDateTime value) {
    value = std::max(minDate_, value);
    if (maxDate_ == value) return;
    maxDate_ = value;
    CheckText();
}

void TdxBarDateCombo::SetShowDayText(bool value) {
    if (showDayText_ == value) return;
    const TDateTime date = GetDate();
    showDayText_ = value;
    const TInternalUpdate update(internalUpdate_);
    SetDate(date);
}

TDateTime TdxBarDateCombo::CheckDate(TDateTime date) {
    // The empty date is no date to clamp: it stays empty.
    if (date == NullDate || (minDate_ == 0 && maxDate_ == 0)) return date;
    // With limits 10 and 20, a date of 25 becomes 20 and 5 becomes 10. When just MaxDate is set,
    // MinDate's 0 still works as the lower limit.
    return std::min(maxDate_, std::max(minDate_, date));
}

std::wstring TdxBarDateCombo::DateToText(TDateTime date) {
    if (date == NullDate) return {};
    std::wstring text;
    // A four-digit year: the text is read back as the date, and a two-digit
    // year would move dates outside the reading's century window.
    DateTimeToEditText(true, FormatControllerUsesBuiltInFormats(), text, date);
    return showDayText_ ? FormatDateTime(L"ddd ", date) + text : text;
}

bool TdxBarDateCombo::HasDayName(const std::wstring& text) {
    for (int day = 1; day <= 7; ++day) {
        const std::wstring name = ShortDayName(day);
        // An empty name is skipped: the search would then be for a lone blank and match any text
        // that has one.
        if (!name.empty() && text.find(name + L" ") != std::wstring::npos) return true;
    }
    return false;
}

TDateTime TdxBarDateCombo::TextToDate(const std::wstring& text) {
    std::wstring dateText = text;
    // Cuts through the first blank: "Mon 3/4/2024" leaves "3/4/2024". Without the check, a date
    // format that itself holds blanks would lose its first part.
    if (HasDayName(dateText)) dateText.erase(0, dateText.find(L' ') + 1);
    return EditTextToDateTime(dateText, FormatControllerUsesBuiltInFormats());
}

TDateTime TdxBarDateCombo::GetDate() { return TextToDate(Text()); }

void TdxBarDateCombo::SetDate(TDateTime date) { SetText(DateToText(CheckDate(date))); }

void TdxBarDateCombo::SetText(const std::wstring& value) {
    // An unreadable value becomes NullDate, passes CheckDate unchanged and is formatted as an
    // empty text, so no unreadable text is kept.
    const std::wstring text = DateToText(CheckDate(TextToDate(value)));
    // A stored form says itself which date it starts with: its Text makes
    // no custom date of it.
    if (!internalUpdate_ && !IsLoading()) dateOnStart_ = bdsCustom;
    TCustomdxBarCombo::SetText(text);
}

void TdxBarDateCombo::ApplyDateOnStart() {
    const TInternalUpdate update(internalUpdate_);
    switch (dateOnStart_) {
        case bdsToday: SetDate(Date()); break;
        case bdsNullDate: SetDate(NullDate); break;
        case bdsCustom: SetDate(GetDate()); break;
    }
}

void TdxBarDateCombo::CheckText() {
    // While a stored form is read the limits arrive one by one; Loaded
    // formats the date it starts with inside them.
    if (IsLoading()) return;
    const TDateTime date = GetDate();
    const TDateTime checked = CheckDate(date);
    // This write is not marked internal, so a date moved by a new limit also makes DateOnStart
    // bdsCustom, unless a caller already holds internalUpdate_.
    if (checked != date) SetDate(checked);
}

void TdxBarDateCombo::Loaded() {
    // Comes before the inherited Loaded, so that the inherited code already finds the final text.
    ApplyDateOnStart();
    TCustomdxBarCombo::Loaded();
}

bool TdxBarDateCombo::IsDropDownKey(WORD key, TShiftState shift) {
    return key == VK_RETURN || TCustomdxBarCombo::IsDropDownKey(key, shift);
}

HWND TdxBarDateCombo::GetDropDownWindow() {
    if (const HWND window = TCustomdxBarCombo::GetDropDownWindow()) return window;
    // The navigator's window exists only while it drops down (it is made
    // as a child of the bar it opens from).
    if (!datePopup_ || (!datePopup_->HandleAllocated() && !datePopup_->Parent())) return nullptr;
    return datePopup_->Handle();
}

void TdxBarDateCombo::DropDown(int x, int y) {
    if (datePopup_) {
        // The navigator is set up anew on each drop-down, since the date, the button settings and
        // the bar may have changed. NullDate is replaced by today just for the display; the
        // combo's text stays empty until a date is chosen.
        TDateTime date = GetDate();
        if (date == NullDate) date = Date();
        datePopup_->SetFirstDate(date);
        datePopup_->SetSelStart(date);
        datePopup_->OnDateChanged = [this](TObject* sender) { DateChosen(sender); };
        datePopup_->SetShowTodayButton(showTodayButton_);
        datePopup_->SetShowClearButton(showClearButton_);
        TdxBarItemLink* link = GetActiveLink();
        TdxBarItemControl* control = dxBarLinkControl(link);
        // GetDropDownWindow answers null for a navigator with neither window nor parent, so the
        // parent is set before the inherited DropDown runs.
        if (control && control->BarWindow()) datePopup_->SetParent(control->BarWindow());
    }
    TCustomdxBarCombo::DropDown(x, y);
}

void TdxBarDateCombo::CloseUp() {
    if (datePopup_ && datePopup_->HandleAllocated() && IsWindowVisible(datePopup_->Handle())) {
        // A press may still be under way when the drop-down closes: the capture, the arrow timer
        // and the month list are ended while the navigator's window still exists.
        if (GetCapture() == datePopup_->Handle()) ReleaseCapture();
        datePopup_->CloseListAndTimers();
    }
    TCustomdxBarCombo::CloseUp();
    if (datePopup_) datePopup_->SetParent(nullptr);
}

void TdxBarDateCombo::DateChosen(TObject* sender) {
    auto* calendar = dynamic_cast<TdxBarCustomCalendar*>(sender);
    if (!calendar) return;
    // The date is read first, because HideAll closes the menus and may take the navigator or the
    // combo with it; alive tells whether the combo is still there to be set.
    const TDateTime date = calendar->GetSelectionStart();
    const TcxObjectLife alive(this);
    if (TdxBarItemLink* link = GetActiveLink()) {
        link->GetOriginalItemLink()->BringToTopInRecentList(true);
        if (TdxBarManager* manager = BarManager()) manager->HideAll();
    }
    if (alive.Alive()) SetDate(date);
}

void TdxBarDateCombo::Click() {
    if (dxBarExtComboClickMayChoose(this, [this] { TCustomdxBarCombo::Click(); })) ShowDateDialog();
}

void TdxBarDateCombo::Notification(TComponent* component, TOperation operation) {
    TCustomdxBarCombo::Notification(component, operation);
    if (operation == opRemove && component == datePopup_) datePopup_ = nullptr;
}

// ---------------------------------------------------------------------------
// The "Select the date" dialog
// ---------------------------------------------------------------------------

void TdxBarDateCombo::ShowDateDialog() {
    TdxBarSelectDialogMetrics fontMetrics;
    TObjectPtr<TForm> form{dxBarMakeSelectDialogForm(BarManager(), bsDialog, fontMetrics)};
    form->SetCaption(GetResString(dxSBAR_DATEDIALOGCAPTION));
    form_ = form.get();
    const TScopeGuard forget([this] {
        form_ = nullptr;
        dateEdit_ = nullptr;
        dateNavigator_ = nullptr;
    });
    form->HandleNeeded();

    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    dateEdit_ = edit;
    auto* navigator = new TdxBarDateNavigator(form.get(), this, false);
    navigator->SetStyle(dxBarCalendarNoBorder);
    navigator->SetParent(form.get());
    navigator->SetVisible(true);
    // The window is needed now: making it computes the measures from the font, and the layout
    // below reads them.
    navigator->HandleNeeded();
    navigator->OnDateChanged = [this](TObject* sender) { DialogNavigatorChanged(sender); };
    dateNavigator_ = navigator;

    // The layout follows the navigator's measures.
    TdxBarSelectDialogMetrics metrics;
    // At a font size of 8 the navigator's ButtonsHeight is 20, which gives a button height of 23
    // and a gap of 5.
    metrics.ButtonWidth = MulDiv(navigator->TodayButtonWidth(), 3, 2);
    metrics.ButtonHeight = MulDiv(navigator->ButtonsHeight(), 7, 6);
    metrics.Gap = navigator->ButtonsHeight() / 4;
    const int gap = metrics.Gap;
    edit->SetBounds(gap, gap, navigator->Width(), edit->Height());
    navigator->SetBounds(gap, edit->Top() + edit->Height() + gap, navigator->Width(), navigator->Height());
    const int clientWidth = navigator->Width() + metrics.ButtonWidth + 3 * gap;
    const int clientHeight = 3 * gap + edit->Height() + navigator->Height();
    dxBarFitClientSize(form.get(), clientWidth, clientHeight);
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    const int buttonsLeft = edit->Left() + edit->Width() + gap;
    dxBarAddSelectDialogButtons(form.get(), buttonsLeft, metrics, ok, cancel);
    const auto addButton = [&](std::intptr_t tag, const TResStringRec& resource, int top) {
        auto* button = new TButton(form.get());
        button->SetParent(form.get());
        button->SetCaption(GetResString(resource));
        button->SetTag(tag);
        button->SetBounds(buttonsLeft, top, metrics.ButtonWidth, metrics.ButtonHeight);
        button->OnClick = [this](TObject* sender) { DialogButtonClick(sender); };
    };
    // The extra buttons are stacked from the bottom edge: Clear ends one gap above it, Today one
    // gap above Clear. Today keeps its place when Clear is not shown.
    if (showTodayButton_)
        addButton(TodayButtonTag, dxSBAR_DATETODAY, clientHeight - 2 * gap - 2 * metrics.ButtonHeight);
    if (showClearButton_) addButton(ClearButtonTag, dxSBAR_DATECLEAR, clientHeight - gap - metrics.ButtonHeight);

    // The handler is set before the text, so that filling the edit also selects the date in the
    // navigator.
    edit->OnChange = [this](TObject* sender) { DialogEditChange(sender); };
    edit->SetText(DateToText(GetDate()));

    const TcxObjectLife alive(this);
    const TModalResult result = form->ShowModal();
    if (!alive.Alive()) return;
    // OK takes the edit's text, not the navigator's selection; a text that is no date sets the
    // empty date.
    if (result == mrOk) SetDate(TextToDate(edit->Text()));
}

void TdxBarDateCombo::DialogEditChange(TObject* /*sender*/) {
    if (!dateEdit_ || !dateNavigator_) return;
    const std::wstring text = dateEdit_->Text();
    const TDateTime date = TextToDate(text);
    // A text on its way to a date leaves the navigator alone.
    if (date == NullDate && !text.empty()) return;
    // SetSelStart does not fire OnDateChanged, so the edit is not rewritten while the user types.
    dateNavigator_->SetSelStart(date);
}

void TdxBarDateCombo::DialogNavigatorChanged(TObject* /*sender*/) {
    if (dateEdit_ && dateNavigator_) dateEdit_->SetText(DateToText(dateNavigator_->GetSelectionStart()));
}

void TdxBarDateCombo::DialogButtonClick(TObject* sender) {
    auto* button = dynamic_cast<TComponent*>(sender);
    if (!button || !dateNavigator_) return;
    // For the same reason the edit is filled by the direct call below: the navigator does not
    // report a selection set by code.
    dateNavigator_->SetSelStart(button->Tag() == TodayButtonTag ? Date() : NullDate);
    DialogNavigatorChanged(dateNavigator_);
}

void TdxBarDateCombo::DefinePublishedProperties(TFiler& filer) {
    TCustomdxBarCombo::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"DateOnStart",
        [this](TReader& r) { SetDateOnStart(static_cast<TdxBarDateOnStart>(r.ReadEnum(DateOnStartNames))); },
        [this](TWriter& w) { w.WriteEnum(dateOnStart_, DateOnStartNames); }, dateOnStart_ != bdsToday);
    // MaxDate first: MinDate read while MaxDate is still 0 would be 0.
    filer.DefineProperty(
        L"MaxDate", [this](TReader& r) { SetMaxDate(r.ReadFloat()); },
        [this](TWriter& w) { w.WriteFloat(maxDate_); }, maxDate_ != 0);
    filer.DefineProperty(
        L"MinDate", [this](TReader& r) { SetMinDate(r.ReadFloat()); },
        [this](TWriter& w) { w.WriteFloat(minDate_); }, minDate_ != 0);
    const auto boolean = [&filer](const wchar_t* name, bool value, const std::function<void(bool)>& set) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(r.ReadBoolean()); }, [value](TWriter& w) { w.WriteBoolean(value); },
            !value);
    };
    boolean(L"ShowDayText", showDayText_, [this](bool v) { SetShowDayText(v); });
    boolean(L"ShowTodayButton", showTodayButton_, [this](bool v) { SetShowTodayButton(v); });
    boolean(L"ShowClearButton", showClearButton_, [this](bool v) { SetShowClearButton(v); });
}

// ---------------------------------------------------------------------------
// TdxBarDateComboControl
// ---------------------------------------------------------------------------

TdxBarDateCombo* TdxBarDateComboControl::DateCombo() const { return dynamic_cast<TdxBarDateCombo*>(GetItem()); }

TDateTime TdxBarDateComboControl::GetEditDate() {
    TdxBarDateCombo* combo = DateCombo();
    return combo ? combo->TextToDate(WindowText(GetWindowHandle())) : NullDate;
}

void TdxBarDateComboControl::SetEditDate(TDateTime date) {
    // The text is formatted without CheckDate, so stepping can pass the limits in the editor;
    // SetText clamps once the text is given to the combo.
    if (TdxBarDateCombo* combo = DateCombo()) SetWindowText(combo->DateToText(date));
}

void TdxBarDateComboControl::WndProc(TMessage& message) {
    // Dates count in days, so adding 1 to the last day of a month gives the first of the next one.
    if (message.Msg == WM_CHAR && (message.WParam == L'+' || message.WParam == L'-')) {
        const TDateTime date = GetEditDate();
        if (date != NullDate) SetEditDate(date + (message.WParam == L'+' ? 1 : -1));
        return;
    }
    TCustomdxBarComboControl::WndProc(message);
}
