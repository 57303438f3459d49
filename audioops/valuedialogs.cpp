/*
 * Implements the dialogs that edit one integer setting. The base form lays out label, edit field,
 * presets and buttons from a design record and finds the setting through the effect row named
 * there. The edit text is the working value: LoadParams and SetValues write it, Values and
 * CheckValue convert it back. Each derived form supplies its design and, where OK depends on a
 * range, replaces the button's automatic closing with its own click handler.
 */
#include "audioops/valuedialogs.h"

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "platform/rtl/sysutils.h"

namespace {
const wchar_t* const SpeedMessage = L"Speed Change Percent must be less than 300. Please try again.";
const wchar_t* const PitchMessage = L"Pitch Change Percent must be less than 300 and more than 10. Please try again.";
const wchar_t* const NormalizeMessage = L"Normailze Peak Level must be less than 500%. Please try again.";
}  // namespace

// field_ points at the setting of the row's first parameter and is read through in LoadParams, so
// that setting must outlive the form. A row without parameters makes at(0) throw.
TValueEffectForm::TValueEffectForm(TComponent* owner, IEffectPreviewHost* host, const TValueDesign& design)
    : TEffectForm(owner, host, design.Caption, design.ClientWidth, design.ClientHeight, EffectRow(design.Command)),
      field_(Row().Params.at(0).Field) {
    const std::wstring name = design.Name;
    LabelValue = PlaceLabel(this, this, design.LabelCaption, 8, 12);
    LabelValue->SetName(L"Label" + name);
    LabelValue->SetCaption(design.LabelCaption);
    EditValue = Place<TEdit>(this, this, design.EditLeft, 8, design.EditWidth, 21);
    EditValue->SetName(L"Edit" + name);
    EditValue->SetText(L"");
    // The length also bounds the typed number: 3 digits reach 999, 4 reach 9999.
    EditValue->SetMaxLength(design.MaxLength);
    LabelValue->SetFocusControl(EditValue);
    MakePresets(this, 8, 43, design.EditLeft, 40, design.EditWidth);
    MakeBevel(72, design.ClientWidth - 16);
    // Both layouts give OK the result mrOk; derived forms that check their value change it to
    // mrNone after this constructor.
    if (EffectId() > 0)
        MakeButtons(82, 8, 88, 168, 248, 81, mrOk);
    else
        MakeButtons(81, 0, 40, 120, 200, 81, mrOk);
}

void TValueEffectForm::LoadParams() { EditValue->SetText(IntToStr(*field_)); }

TEffectValues TValueEffectForm::Values() { return {StrToInt(EditValue->Text())}; }

// Both bounds are inclusive: with a maximum of 300, 300 passes and 301 is refused.
bool TValueEffectForm::CheckValue(int min, int max, const wchar_t* message) {
    const int value = StrToInt(EditValue->Text());
    if (value >= min && value <= max) return true;
    EditValue->SetFocus();
    ShowErrorMessage(message);
    return false;
}

void TValueEffectForm::EnableValueControls(bool enabled) {
    LabelValue->SetEnabled(enabled);
    // Read-only rather than disabled, so the number stays readable and can still be selected.
    EditValue->SetReadOnly(!enabled);
}

void TValueEffectForm::SetValues(const TEffectValues& values) {
    // An empty list leaves the text as it is.
    if (!values.empty()) EditValue->SetText(IntToStr(values[0]));
}

// Keeps typing to digits, but the field can still be empty, and then StrToInt raises.
void TValueEffectForm::ShowValues() { EditValue->SetNumbersOnly(true); }

TAmplifyForm::TAmplifyForm(TComponent* owner, IEffectPreviewHost* host)
    : TValueEffectForm(owner, host,
                       {L"Amplify", 331, 115, L"ActionAmplify", L"Amplify", L"&Amplify Gain (%):", 160, 161, 3}) {}

TSpeedChangeForm::TSpeedChangeForm(TComponent* owner, IEffectPreviewHost* host)
    : TValueEffectForm(owner, host,
                       {L"Speed Change", 331, 115, L"ActionSpeedChange", L"SpeedAdjust", L"Speed Adjust (%)", 160, 161,
                        3}) {
    // With mrNone the button no longer closes the dialog itself; ButtonOKClick decides.
    ButtonOK->SetModalResult(mrNone);
    ButtonOK->OnClick = [this](TObject* sender) { ButtonOKClick(sender); };
    EditValue->OnExit = [this](TObject* sender) { EditSpeedAdjustExit(sender); };
}

// INT_MIN leaves the lower end open. The result is not needed, as CheckValue itself shows the
// message and returns the focus.
void TSpeedChangeForm::EditSpeedAdjustExit(TObject*) { CheckValue(INT_MIN, 300, SpeedMessage); }

void TSpeedChangeForm::ButtonOKClick(TObject*) {
    // Enter presses the default button without leaving the field. Moving the focus here makes the
    // exit handler run its check first.
    ButtonOK->SetFocus();
    // Tests again without a message, since the exit handler has already shown it: 350 is reported
    // there, fails here, and the dialog stays open.
    if (StrToInt(EditValue->Text()) <= 300) SetModalResult(mrOk);
}

TPitchChangeForm::TPitchChangeForm(TComponent* owner, IEffectPreviewHost* host)
    : TValueEffectForm(owner, host,
                       {L"Pitch Change", 331, 115, L"ActionPitchChange", L"PitchAdjust", L"Pitch Adjust (%)", 160, 161,
                        3}) {
    ButtonOK->SetModalResult(mrNone);
    ButtonOK->OnClick = [this](TObject* sender) { ButtonOKClick(sender); };
    EditValue->OnExit = [this](TObject* sender) { EditPitchAdjustExit(sender); };
}

void TPitchChangeForm::EditPitchAdjustExit(TObject*) { CheckValue(10, 300, PitchMessage); }

void TPitchChangeForm::ButtonOKClick(TObject*) {
    ButtonOK->SetFocus();
    const int value = StrToInt(EditValue->Text());
    // Repeats the exit handler's bounds, so the two must be changed together: 10 and 300 close the
    // dialog, 9 and 301 do not.
    if (value >= 10 && value <= 300) SetModalResult(mrOk);
}

THighPassForm::THighPassForm(TComponent* owner, IEffectPreviewHost* host)
    : TValueEffectForm(owner, host,
                       {L"High-Pass Filter", 326, 113, L"ActionHighPass", L"Frequency", L"Frequency (Hz):", 128, 193,
                        4}) {
    // Puts both buttons at 81 whichever layout the base constructor chose.
    ButtonOK->SetTop(81);
    ButtonCancel->SetTop(81);
}

TNormalizeForm::TNormalizeForm(TComponent* owner)
    : TValueEffectForm(owner, nullptr,
                       {L"Normalize", 281, 114, L"ActionNormalize", L"NormalizePeak", L"&Normalize Peak Level:", 136,
                        137, 3}) {
    LabelPreset->SetName(L"LabelNewSampleRate");
    LabelPreset->SetCaption(L"&Presets:");
    ButtonOK->SetModalResult(mrNone);
    ButtonOK->OnClick = [this](TObject* sender) { ButtonOKClick(sender); };
}

void TNormalizeForm::ButtonOKClick(TObject*) {
    // This form has no exit handler, so the check that shows the message is made here and no focus
    // change is needed before it.
    if (CheckValue(INT_MIN, 500, NormalizeMessage)) SetModalResult(mrOk);
}
