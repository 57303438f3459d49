// The single-value effect dialogs: Amplify, Speed Change, Pitch Change,
// High-Pass Filter and Normalize. The value is a bare edit field of digits
// (no slider): its text is what is loaded, stored and checked. All but
// Normalize have a Preview. Speed Change, Pitch Change and Normalize check
// the value on OK (the first two also when the field is left), show their
// message, return the focus to the field and keep the dialog open.
#pragma once

#include "audioops/effectform.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

class TValueEffectForm : public TEffectForm {
    AE_CLASS(TValueEffectForm, TEffectForm)
public:
    TLabel* LabelValue = nullptr;  // named after the dialog ("LabelAmplify")
    TEdit* EditValue = nullptr;    // named after the dialog ("EditAmplify")

    // The edit text := the field in decimal.
    void LoadParams() override;
    // The edit text := the value of the row's one parameter.
    void SetValues(const TEffectValues& values) override;
    // The text converted (raising for a non-number, so that storing writes
    // nothing).
    TEffectValues Values() override;

protected:
    struct TValueDesign {
        const wchar_t* Caption;
        int ClientWidth, ClientHeight;
        const wchar_t* Command;  // the effect table's row
        const wchar_t* Name;  // LabelName / EditName
        const wchar_t* LabelCaption;
        int EditLeft, EditWidth, MaxLength;
    };
    TValueEffectForm(TComponent* owner, IEffectPreviewHost* host, const TValueDesign& design);

    // The range check of Speed Change, Pitch Change and Normalize: when the
    // field's number is outside [min, max], the focus goes back to the field
    // and message is shown; whether it was inside. An empty field raises the
    // conversion error.
    bool CheckValue(int min, int max, const wchar_t* message);

    void EnableValueControls(bool enabled) override;
    void ShowValues() override;

private:
    std::int32_t* field_;
};

// "Amplify": gain in percent, 0-999; OK checks nothing.
class TAmplifyForm : public TValueEffectForm {
    AE_CLASS(TAmplifyForm, TValueEffectForm)
public:
    TAmplifyForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Speed Change": at most 300 %, checked when the field is
// left and on OK (which first moves the focus to itself).
class TSpeedChangeForm : public TValueEffectForm {
    AE_CLASS(TSpeedChangeForm, TValueEffectForm)
public:
    TSpeedChangeForm(TComponent* owner, IEffectPreviewHost* host);
    void EditSpeedAdjustExit(TObject* sender);
    void ButtonOKClick(TObject* sender);
};

// "Pitch Change": 10 to 300 %, checked like Speed Change.
class TPitchChangeForm : public TValueEffectForm {
    AE_CLASS(TPitchChangeForm, TValueEffectForm)
public:
    TPitchChangeForm(TComponent* owner, IEffectPreviewHost* host);
    void EditPitchAdjustExit(TObject* sender);
    void ButtonOKClick(TObject* sender);
};

// "High-Pass Filter": frequency in Hz, 0-9999; OK checks
// nothing.
class THighPassForm : public TValueEffectForm {
    AE_CLASS(THighPassForm, TValueEffectForm)
public:
    THighPassForm(TComponent* owner, IEffectPreviewHost* host);
};

// "Normalize", no preview: peak level at most 500 %, checked on OK only.
class TNormalizeForm : public TValueEffectForm {
    AE_CLASS(TNormalizeForm, TValueEffectForm)
public:
    explicit TNormalizeForm(TComponent* owner);
    void ButtonOKClick(TObject* sender);
};
