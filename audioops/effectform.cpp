/*
 * Runs an effect dialog over one row of the effect table. In the slider form the slider holds the
 * value and the edit field mirrors it: a slider move rewrites the text, and text that converts to
 * a number in range moves the slider. A preview disables the controls, stores the current values
 * and starts the host; a 50 ms timer then polls the host and brings the controls back. Timer and
 * preview button exist only for effects with an id above 0, and the host is used only with them.
 */
#include "audioops/effectform.h"

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace {
const wchar_t* const PreviewCaption = L"&Preview";
const wchar_t* const StopCaption = L"&Stop";

// The row's parameter called name.
TEffectParamRow BoundParam(const TEffectRow& row, const std::wstring& name) {
    // The result is a copy, but its Field still points to the live setting. A name that is not in
    // the row throws, so a mismatch between dialog and table shows as soon as the dialog is made.
    for (const TEffectParamRow& param : row.Params)
        if (name == param.Name) return param;
    throw Exception(std::wstring(L"The effect ") + row.Command + L" has no parameter " + name + L".");
}

TLabel* NamedLabel(TComponent* owner, TWinControl* parent, const std::wstring& name, const std::wstring& caption,
                   int left, int top) {
    TLabel* label = PlaceLabel(owner, parent, caption, left, top);
    label->SetName(name);
    label->SetCaption(caption);  // naming a control may have set its caption
    return label;
}
}  // namespace

// Setting key to 0 swallows the keystroke. The filter sees single keys only, so the text as a
// whole is still checked in EditChange and EditExit.
void SignedNumberKeyFilter(TCustomEdit* edit, wchar_t& key) {
    bool pass;
    if (key >= L'0' && key <= L'9') {
        pass = true;
    } else if (key == L'-') {
        std::wstring text = edit->Text();
        // If everything is selected the minus replaces it, so an old minus does not matter. An
        // empty field passes here as well, both lengths being 0.
        if (edit->SelLength() == static_cast<int>(text.size()))
            pass = true;
        else if (text.find(L'-') != std::wstring::npos)
            pass = false;
        else
            pass = edit->SelStart() == 0;  // the caret stands before the first character
    } else {
        // Backspace and Enter arrive as characters 8 and 13 and have to pass, or the user could
        // not delete with the keyboard.
        pass = key == 8 || key == 13 || key == L'.';
    }
    if (!pass) {
        key = 0;
        MessageBeep(0);
    }
}

// ---------------------------------------------------------------------------
// TEffectForm
// ---------------------------------------------------------------------------

TEffectForm::TEffectForm(TComponent* owner, IEffectPreviewHost* host, const wchar_t* caption, int clientWidth,
                         int clientHeight, const TEffectRow& row)
    : TForm(owner), host_(host), row_(&row) {
    // The form keeps the address of row, not a copy, so the row must outlive the dialog.
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetCaption(caption);
    SetDesignFont(this);
    SetClientWidth(clientWidth);
    SetClientHeight(clientHeight);
    OnShow = [this](TObject* sender) { FormShow(sender); };
    if (EffectId() > 0) {
        TimerMonitor = new TTimer(this);
        TimerMonitor->SetName(L"TimerMonitor");
        TimerMonitor->SetInterval(50);
        // Enabled as designed; showing switches it off.
        TimerMonitor->OnTimer = [this](TObject* sender) { TimerMonitorTimer(sender); };
    }
}

// Item 0 is the prompt, so the presets count from 1: with three presets they are items 1 to 3.
void TEffectForm::MakePresets(TWinControl* parent, int labelLeft, int labelTop, int left, int top, int width) {
    LabelPreset = NamedLabel(this, parent, L"LabelPreset", L"&Presets:", labelLeft, labelTop);
    ComboBoxPreset = PlaceList(this, parent, {L"Select Preset"}, left, top, width);
    ComboBoxPreset->SetName(L"ComboBoxPreset");
    for (const TEffectPreset& preset : row_->Presets) ComboBoxPreset->Items()->Add(preset.Label);
    ComboBoxPreset->SetItemIndex(0);
    ComboBoxPreset->OnChange = [this](TObject* sender) { ComboBoxPresetChange(sender); };
    LabelPreset->SetFocusControl(ComboBoxPreset);
}

void TEffectForm::MakeBevel(int top, int width) {
    Bevel = Place<TBevel>(this, this, 8, top, width, 9);
    Bevel->SetName(L"Bevel");
    Bevel->SetShape(bsTopLine);
}

void TEffectForm::MakeButtons(int top, int previewLeft, int okLeft, int cancelLeft, int helpLeft, int helpTop,
                              TModalResult okResult) {
    if (EffectId() > 0) {
        ButtonPreview = PlaceButton(this, this, PreviewCaption, previewLeft, top, mrNone, 73);
        // Naming comes before the caption, which is set again afterwards for the same reason as in
        // NamedLabel; the other buttons do likewise.
        ButtonPreview->SetName(L"ButtonPreview");
        ButtonPreview->SetCaption(PreviewCaption);
        ButtonPreview->OnClick = [this](TObject* sender) { ButtonPreviewClick(sender); };
    }
    ButtonOK = PlaceButton(this, this, L"&OK", okLeft, top, okResult);
    ButtonOK->SetName(L"ButtonOK");
    ButtonOK->SetCaption(L"&OK");
    ButtonOK->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", cancelLeft, top, mrCancel, 73);
    ButtonCancel->SetName(L"ButtonCancel");
    ButtonCancel->SetCaption(L"&Cancel");
    ButtonCancel->SetCancel(true);
    ButtonHelp = PlaceButton(this, this, L"&Help", helpLeft, helpTop, mrNone, 73);
    ButtonHelp->SetName(L"ButtonHelp");
    ButtonHelp->SetCaption(L"&Help");
    ButtonHelp->OnClick = [this](TObject* sender) { ButtonHelpClick(sender); };
}

// The preview button is switched with the rest, so "&Stop" can be clicked only after the monitor
// timer has found the transform no longer busy. The preset and button controls must exist before
// the first call; only the preview button may be absent.
void TEffectForm::EnableControls(bool enabled) {
    EnableValueControls(enabled);
    LabelPreset->SetEnabled(enabled);
    ComboBoxPreset->SetEnabled(enabled);
    ButtonOK->SetEnabled(enabled);
    ButtonCancel->SetEnabled(enabled);
    ButtonHelp->SetEnabled(enabled);
    if (ButtonPreview) ButtonPreview->SetEnabled(enabled);
}

// Each showing starts idle: the host's previewing flag is cleared and the timer, which is created
// enabled, is switched off until a preview starts.
void TEffectForm::FormShow(TObject*) {
    FixDialogFont(this);
    ShowValues();
    if (EffectId() > 0) {
        host_->SetPreviewing(false);
        TimerMonitor->SetEnabled(false);
    }
}

void TEffectForm::ComboBoxPresetChange(TObject*) {
    int item = ComboBoxPreset->ItemIndex();
    // Skips both the prompt, item 0, and -1 for no selection.
    if (item < 1 || item > PresetCount()) return;
    ApplyPreset(item);
}

void TEffectForm::ButtonPreviewClick(TObject*) {
    TBusyCursor busy;
    if (host_->Previewing()) {
        ButtonPreview->SetCaption(PreviewCaption);
        host_->StopPreview();
        // The monitor timer switches itself off at its next tick.
        return;
    }
    EnableControls(false);
    ButtonPreview->SetCaption(StopCaption);
    // On a failure, back to idle before the error is reported: without this
    // the controls would stay disabled under "&Stop" with no timer left to
    // restore them.
    TScopeGuard idle([this] {
        if (host_->Previewing()) host_->StopPreview();
        ButtonPreview->SetCaption(PreviewCaption);
        EnableControls(true);
        TimerMonitor->SetEnabled(false);
    });
    // StartPreview takes no arguments, so the values and the effect id must be in the shared
    // settings before it runs. The controls are already locked, which keeps the values as stored.
    StoreParams();
    host_->StartPreview();
    // From here on the timer restores the controls. A guard still armed would stop the preview
    // just started when this method returns.
    idle.Dismiss();
    TimerMonitor->SetEnabled(true);
}

// Works in two stages. Once the transform is no longer busy the controls come back, while the
// button still reads "&Stop" for a preview that goes on; when that ends too, the caption returns
// and the timer stops itself.
void TEffectForm::TimerMonitorTimer(TObject*) {
    if (!host_->TransformBusy()) EnableControls(true);
    if (!host_->Previewing()) {
        ButtonPreview->SetCaption(PreviewCaption);
        TimerMonitor->SetEnabled(false);
    }
}

void TEffectForm::StoreParams() {
    const TEffectValues values = Values();
    // Effects without a preview leave the global as it is.
    if (EffectId() > 0) TGlobalVars::PreviewOperationTypes = EffectId();
    row_->Store(values);
}

void TEffectForm::ButtonHelpClick(TObject*) { ShowHelpTopic(this, L"Effects"); }

// Finds a parameter by the address of its settings field, not by name or value. Two parameters of
// one effect must therefore not share a field, or the first would be found for both.
std::size_t TEffectForm::IndexOf(const std::int32_t* field) const {
    for (std::size_t i = 0; i < row_->Params.size(); ++i)
        if (row_->Params[i].Field == field) return i;
    throw Exception(std::wstring(L"The effect ") + row_->Command + L" has no such parameter.");
}

const TEffectParamRow& TEffectForm::ParamOf(const std::int32_t* field) const { return row_->Params[IndexOf(field)]; }

// ---------------------------------------------------------------------------
// TSliderEffectForm
// ---------------------------------------------------------------------------

TSliderEffectForm::TSliderEffectForm(TComponent* owner, IEffectPreviewHost* host, const wchar_t* caption,
                                     int clientWidth, int clientHeight, const TEffectRow& row,
                                     std::vector<int> presetOrder)
    : TEffectForm(owner, host, caption, clientWidth, clientHeight, row), presetOrder_(std::move(presetOrder)) {
    // AddParam returns a reference into this vector, and growth beyond the reserved room would
    // move the elements and leave such references dangling. Up to eight parameters they stay
    // valid.
    params_.reserve(8);
}

TEffectParam& TSliderEffectForm::AddParam(const TParamDesign& design, TWinControl* parent, int top, int labelLeft,
                                          int editLeft, int sliderLeft, int sliderWidth) {
    const int index = static_cast<int>(params_.size());
    const std::wstring name = design.Name;
    TEffectParam param;
    param.Design = design;
    param.Bound = BoundParam(Row(), design.Name);
    param.Label = NamedLabel(this, parent, L"Label" + name, design.Caption, labelLeft, top + 12);
    param.Edit = Place<TEdit>(this, parent, editLeft, top + 8, 41, 21);
    param.Edit->SetName(L"Edit" + name);
    param.Edit->SetMaxLength(design.MaxLength);
    param.Edit->SetText(L"");
    param.Label->SetFocusControl(param.Edit);
    param.Slider = Place<TImageSlider>(this, parent, sliderLeft, top, sliderWidth, 25);
    param.Slider->SetName(L"ImageSlider" + name);
    param.Slider->SetIncrement(1);
    param.Slider->SetOptions(soSmooth);
    param.Slider->SetMinMax(param.Bound.Min, param.Bound.Max);
    param.Slider->SetValue(param.Bound.Min);
    param.MinLabel = NamedLabel(this, parent, L"Label" + name + L"Min", design.MinLabel, sliderLeft + 6, top + 23);
    param.MaxLabel = NamedLabel(this, parent, L"Label" + name + L"Max", design.MaxLabel, 0, top + 23);
    param.MaxLabel->SetAlignment(taRightJustify);
    param.MaxLabel->SetLeft(sliderLeft + sliderWidth - 5 - param.MaxLabel->Width());
    // The handlers capture the index because param is a local that is copied into params_ below.
    // They are attached after the first text and value are set: the empty text would make StrToInt
    // throw in a strict field.
    param.Slider->OnChange = [this, index](TObject*) { SliderChange(index); };
    param.Edit->OnChange = [this, index](TObject*) { EditChange(index); };
    param.Edit->OnExit = [this, index](TObject*) { EditExit(index); };
    if (design.Signed)
        param.Edit->OnKeyPress = [this, index](TObject*, wchar_t& key) {
            SignedNumberKeyFilter(params_[index].Edit, key);
        };
    params_.push_back(param);
    return params_.back();
}

void TSliderEffectForm::AddRows(const std::vector<TParamDesign>& rows, TWinControl* parent, int firstTop,
                                int sliderLeft, int sliderWidth) {
    // Marks where this call's rows begin, so rows added by an earlier call are neither measured
    // nor moved.
    const std::size_t first = params_.size();
    int top = firstTop;
    for (const TParamDesign& row : rows) {
        AddParam(row, parent, top, 8, sliderLeft - 44, sliderLeft, sliderWidth);
        top += 40;
    }
    // A caption wider than the room before its edit field would run under
    // the field (the label is drawn beneath it) and lose its end. Then the
    // fields and the sliders' left ends of these rows move right together,
    // the sliders giving up the width, so every caption shows whole and the
    // columns stay aligned.
    // The captions are measured here: while the dialog is being made, its
    // labels take their text's size only once it is complete.
    constexpr int gap = 4;
    int shift = 0;
    HDC dc = GetDC(nullptr);
    for (std::size_t i = first; i < params_.size(); ++i) {
        const TEffectParam& p = params_[i];
        const std::wstring caption = p.Label->Caption();
        HGDIOBJ old = SelectObject(dc, p.Label->Font()->Handle());
        RECT text{0, 0, 0, 0};
        // DT_CALCRECT measures without drawing, and the ampersand that marks the access key is not
        // counted in the width.
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc, old);
        // The widest caption decides. A label at 8 with 100 pixels of text and the gap of 4 ends
        // at 112; with the edit field at 96 the rows move by 16. Starting from 0 means they never
        // move left.
        shift = std::max<int>(shift, p.Label->Left() + text.right + gap - p.Edit->Left());
    }
    ReleaseDC(nullptr, dc);
    if (shift <= 0) return;
    for (std::size_t i = first; i < params_.size(); ++i) {
        TEffectParam& p = params_[i];
        p.Edit->SetLeft(p.Edit->Left() + shift);
        // Left grows and width shrinks by the same amount, so the right end stays put and MaxLabel
        // need not move. With a shift of 16, a slider from 140 to 330 becomes one from 156 to 330.
        p.Slider->SetBounds(p.Slider->Left() + shift, p.Slider->Top(), p.Slider->Width() - shift, p.Slider->Height());
        p.MinLabel->SetLeft(p.MinLabel->Left() + shift);
    }
}

// For a client area of 342 by 220 the sliders start at 140, the edit fields at 96 and the presets
// at a height of 144.
void TSliderEffectForm::BuildRows(const std::vector<TParamDesign>& rows) {
    AddRows(rows, this, 8, ClientWidth() - 202);
    FinishLayout(ClientHeight() - 76, true);
}

// Call it after the rows are added, since the tab order runs over params_. It needs an effect id
// above 0, because MakeButtons creates ButtonPreview only then.
void TSliderEffectForm::FinishLayout(int presetTop, bool okHandler) {
    const int right = ClientWidth() - 13;
    MakePresets(this, 8, presetTop, 96, presetTop, right - 96);
    MakeBevel(presetTop + 32, right - 8);
    MakeButtons(presetTop + 42, 8, 96, 176, right - 73, presetTop + 41, mrOk);
    if (okHandler) ButtonOK->OnClick = [this](TObject* sender) { ButtonOKClick(sender); };
    // Tab order: the edit fields, the presets, the buttons, then the
    // sliders.
    int order = 0;
    // Tab positions count within one parent, so fields inside a group box are left out here and do
    // not use up a number.
    for (TEffectParam& param : params_)
        if (param.Edit->Parent() == this) param.Edit->SetTabOrder(order++);
    ComboBoxPreset->SetTabOrder(order++);
    ButtonPreview->SetTabOrder(order++);
    ButtonOK->SetTabOrder(order++);
    ButtonCancel->SetTabOrder(order++);
    ButtonHelp->SetTabOrder(order++);
    for (TEffectParam& param : params_)
        if (param.Slider->Parent() == this) param.Slider->SetTabOrder(order++);
}

// Reads the live settings through the bound fields; the edit texts are filled later, by
// ShowValues.
void TSliderEffectForm::LoadParams() {
    for (TEffectParam& param : params_) param.Slider->SetValue(*param.Bound.Field);
}

// Sized and ordered by the effect row, not by the dialog: each slider value goes to the position
// of its field, and a table parameter without a slider stays 0.
TEffectValues TSliderEffectForm::Values() {
    TEffectValues values(Row().Params.size(), 0);
    for (TEffectParam& param : params_) values[IndexOf(param.Bound.Field)] = param.Slider->Value();
    return values;
}

void TSliderEffectForm::SetParam(int index, int value) { params_[index].Slider->SetValue(value); }

void TSliderEffectForm::SliderChange(int index) {
    TEffectParam& param = params_[index];
    param.Edit->SetText(Format(L"%d", {param.Slider->Value()}));
}

// Typing -50 into a lenient field with the range -40 to 0 passes through "-", which turns red,
// "-5", which moves the slider to -5, and "-50", which turns red and leaves the slider at -5. In a
// strict field StrToInt throws on empty text before the colour or the slider is touched.
void TSliderEffectForm::EditChange(int index) {
    TEffectParam& param = params_[index];
    int value = 0;
    bool number;
    if (param.Design.Rule == TFieldRule::Strict) {
        value = StrToInt(param.Edit->Text());
        number = true;
    } else {
        number = TryStrToInt(param.Edit->Text(), value);
    }
    if (!number || value < param.Slider->MinValue() || value > param.Slider->MaxValue()) {
        param.Edit->Font()->SetColor(clRed);
        return;
    }
    param.Edit->Font()->SetColor(clWindowText);
    param.Slider->SetValue(value);
}

// Out-of-range text is pulled to the nearer limit: with 0 to 5000, 7000 becomes 5000. Only a
// lenient field turns unreadable text into the minimum; in a strict one the exception leaves the
// text as it is.
void TSliderEffectForm::EditExit(int index) {
    TEffectParam& param = params_[index];
    const int minValue = param.Slider->MinValue();
    const int maxValue = param.Slider->MaxValue();
    int value = 0;
    if (param.Design.Rule == TFieldRule::Strict) {
        value = StrToInt(param.Edit->Text());
    } else if (!TryStrToInt(param.Edit->Text(), value)) {
        param.Edit->SetText(IntToStr(minValue));
        return;
    }
    if (value < minValue)
        param.Edit->SetText(IntToStr(minValue));
    else if (value > maxValue)
        param.Edit->SetText(IntToStr(maxValue));
}

// Moving the focus to the button makes the field being edited lose it, so its EditExit runs. That
// matters when Enter triggers OK, which by itself leaves the focus in the field.
void TSliderEffectForm::ButtonOKClick(TObject*) { ButtonOK->SetFocus(); }

// The edit fields become read-only instead of disabled, hence the inverted flag.
void TSliderEffectForm::EnableValueControls(bool enabled) {
    for (TEffectParam& param : params_) {
        param.Label->SetEnabled(enabled);
        param.Edit->SetReadOnly(!enabled);
        param.Slider->SetEnabled(enabled);
        param.MinLabel->SetEnabled(enabled);
        param.MaxLabel->SetEnabled(enabled);
    }
}

// values is in the order of the effect row while i counts the dialog's rows, so each index is
// translated through the bound field. If values is too short, the sliders without an entry keep
// their value.
void TSliderEffectForm::SetValues(const TEffectValues& values) {
    auto set = [this, &values](int i) {
        const std::size_t k = IndexOf(params_[static_cast<std::size_t>(i)].Bound.Field);
        if (k < values.size()) SetParam(i, values[k]);
    };
    if (presetOrder_.empty()) {
        for (int i = 0; i < ParamCount(); ++i) set(i);
    } else {
        for (int i : presetOrder_) set(i);
    }
}

// Signed fields are left out of the digits-only setting, which would block the minus;
// SignedNumberKeyFilter guards them instead. Calling SliderChange directly fills each field, which
// AddParam left empty, whether or not its slider has moved.
void TSliderEffectForm::ShowValues() {
    for (TEffectParam& param : params_)
        if (!param.Design.Signed) param.Edit->SetNumbersOnly(true);
    for (int i = 0; i < ParamCount(); ++i) SliderChange(i);
}
