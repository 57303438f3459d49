// The effect dialog family's shared behaviour. Every effect dialog is a
// TEffectForm: it loads its values from the settings block (LoadParams),
// stores them back (StoreParams: the effect's preview kind first, then the
// values), offers the presets of its effect-table row (appmodel/effecttable.h)
// in a list whose item 0 "Select Preset" does nothing, and, when the effect has a preview, a Preview button that stores
// the values and asks the host to play the processed selection. A 50 ms
// monitor timer then re-enables the controls once the host's transform is
// done and brings back "&Preview" when the preview ended.
//
// The caller creates a dialog owned by its window, centres it, calls
// LoadParams, shows it modally, calls StoreParams on OK, stops a preview
// that still plays (the dialog never does when it closes), frees it and
// applies the effect with the stored values.
//
// TSliderEffectForm adds the parameter rows of the slider dialogs: a caption
// label, an edit field, a bitmap slider that holds the value and two range
// labels, kept in step both ways (see TSliderEffectForm).
#pragma once

#include "appmodel/effecttable.h"
#include "audioops/effecthost.h"
#include "audioops/imageslider.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <cstdint>
#include <string>
#include <vector>

// The key filter of the signed fields (the thresholds and gains): digits
// pass; a minus sign passes when the whole text is selected (or the field is
// empty), else it is refused when the text already holds one and passes only
// at the field's start; backspace, Enter and the full stop pass; every other
// character is refused. A refused key becomes 0 and the speaker beeps.
void SignedNumberKeyFilter(TCustomEdit* edit, wchar_t& key);

class TEffectForm : public TForm {
    AE_CLASS(TEffectForm, TForm)
public:
    TLabel* LabelPreset = nullptr;
    TComboBox* ComboBoxPreset = nullptr;
    TBevel* Bevel = nullptr;
    TButton* ButtonPreview = nullptr;  // none in a dialog without preview
    TButton* ButtonOK = nullptr;
    TButton* ButtonCancel = nullptr;
    TButton* ButtonHelp = nullptr;
    TTimer* TimerMonitor = nullptr;  // none in a dialog without preview

    // The stored number of the row's preview kind, which StoreParams writes
    // to PreviewOperationTypes; 0 for a dialog without preview, which leaves
    // it alone.
    int EffectId() const { return PreviewNumber(row_->Preview); }
    // The dialog's row of the effect table.
    const TEffectRow& Row() const { return *row_; }

    // The settings block's values into the controls.
    virtual void LoadParams() = 0;
    // PreviewOperationTypes := EffectId (when it has one), then Values()
    // into the settings fields. A value that cannot be converted raises
    // before anything is written.
    void StoreParams();
    // The pair through which the dialog is filled and read without the
    // settings block (a preset, a favorite, a batch command): values in the
    // order of the row's parameter rows into the controls (a slider clamps
    // its value, an edit field takes the decimal text), and the controls'
    // values back in that order (an edit field's text converted, raising
    // the conversion error when it is not a whole number).
    virtual void SetValues(const TEffectValues& values) = 0;
    virtual TEffectValues Values() = 0;
    // The value controls (edit fields read-only rather than disabled), then
    // the presets row and the buttons.
    void EnableControls(bool enabled);

    // Event handlers.
    void FormShow(TObject* sender);
    void ComboBoxPresetChange(TObject* sender);
    void ButtonPreviewClick(TObject* sender);
    void TimerMonitorTimer(TObject* sender);
    void ButtonHelpClick(TObject* sender);

    // A control of the dialog by its component name ("EditDelayTime").
    template <class T>
    T* Control(const std::wstring& name) const {
        return dynamic_cast<T*>(FindComponent(name));
    }

protected:
    // A fixed dialog frame with a close box only, Tahoma 8, the client size;
    // with a preview kind in the row the monitor timer (50 ms) is made.
    TEffectForm(TComponent* owner, IEffectPreviewHost* host, const wchar_t* caption, int clientWidth,
                int clientHeight, const TEffectRow& row);

    // Builders of the common controls; the presets list holds the row's.
    void MakePresets(TWinControl* parent, int labelLeft, int labelTop, int left, int top, int width);
    void MakeBevel(int top, int width);
    // Preview (when the dialog has one) at previewLeft, OK, Cancel, Help.
    void MakeButtons(int top, int previewLeft, int okLeft, int cancelLeft, int helpLeft, int helpTop,
                     TModalResult okResult);

    // Enables or disables the value controls (before the presets row).
    virtual void EnableValueControls(bool enabled) = 0;
    // Preset item (1 ... count) into the controls.
    void ApplyPreset(int item) { SetValues(row_->Presets[static_cast<std::size_t>(item - 1)].Values); }
    int PresetCount() const { return static_cast<int>(row_->Presets.size()); }
    // The row's parameter whose settings field is field.
    const TEffectParamRow& ParamOf(const std::int32_t* field) const;
    // Index of that parameter in the row.
    std::size_t IndexOf(const std::int32_t* field) const;
    // What showing does before the preview flag is cleared: the number
    // style of the edit fields and the first synchronisation of the fields.
    virtual void ShowValues() {}

    IEffectPreviewHost* Host() const { return host_; }

private:
    IEffectPreviewHost* host_;
    const TEffectRow* row_;
};

// How an edit field's text becomes a number. Lenient: text that is not a
// whole number or is out of range only turns red while typed and becomes the
// nearest bound (the minimum for non-numbers) when the field is left.
// Strict: the same, but text that is not a whole number raises the
// conversion error "'<text>' is not a valid integer value" on every change,
// when left and so on OK.
enum class TFieldRule { Lenient, Strict };

// One parameter row of a slider dialog: how it looks. Its settings field
// and range are those of the row's parameter of the same Name. The controls
// are named after Name: Label<Name>, Edit<Name>, ImageSlider<Name>,
// Label<Name>Min and Label<Name>Max.
struct TParamDesign {
    const wchar_t* Name;
    const wchar_t* Caption;
    const wchar_t* MinLabel;
    const wchar_t* MaxLabel;
    int MaxLength;
    TFieldRule Rule;
    bool Signed;  // the signed key filter instead of digits only
};

struct TEffectParam {
    TParamDesign Design;
    TEffectParamRow Bound;  // the table's parameter: field and range
    TLabel* Label = nullptr;
    TEdit* Edit = nullptr;
    TImageSlider* Slider = nullptr;
    TLabel* MinLabel = nullptr;
    TLabel* MaxLabel = nullptr;
};

// A dialog of parameter rows. The slider holds each value; its edit field
// mirrors it (slider to field: the decimal value; field to slider on every
// change of the text, by the field's rule) and is clamped when left. Every
// value stored is read from a slider, never from the edit text.
class TSliderEffectForm : public TEffectForm {
    AE_CLASS(TSliderEffectForm, TEffectForm)
public:
    int ParamCount() const { return static_cast<int>(params_.size()); }
    TEffectParam& Param(int index) { return params_[index]; }

    void LoadParams() override;
    void SetValues(const TEffectValues& values) override;
    // The sliders' values; the entries of the row's parameters without a
    // slider (a typed frequency) are 0 here and filled by the dialog.
    TEffectValues Values() override;

    // The row's handlers.
    void SliderChange(int index);
    void EditChange(int index);
    void EditExit(int index);
    // Moves the focus to OK, so that the field being typed in is clamped
    // and reaches its slider before the OK button's modal result closes the
    // dialog.
    void ButtonOKClick(TObject* sender);

protected:
    // presetOrder: the order in which SetValues sets the parameters (by
    // their index in the dialog); empty: the dialog's order.
    TSliderEffectForm(TComponent* owner, IEffectPreviewHost* host, const wchar_t* caption, int clientWidth,
                      int clientHeight, const TEffectRow& row, std::vector<int> presetOrder = {});

    // A row with its slider at (sliderLeft, top), sliderWidth x 25, the
    // edit (41 x 21) at (editLeft, top + 8), the caption at (labelLeft,
    // top + 12) and the range labels under the slider's ends.
    TEffectParam& AddParam(const TParamDesign& design, TWinControl* parent, int top, int labelLeft, int editLeft,
                           int sliderLeft, int sliderWidth);
    // Rows from firstTop down, 40 pixels apart, the caption at 8, the
    // slider (sliderWidth wide) at sliderLeft and the edit 44 pixels left of it;
    // where a caption would run under its edit, the edits and the sliders'
    // left ends of these rows move right by what the widest caption lacks.
    void AddRows(const std::vector<TParamDesign>& rows, TWinControl* parent, int firstTop, int sliderLeft,
                 int sliderWidth = 195);
    // The standard dialog: the rows from 8 with the sliders against the
    // right edge, then FinishLayout(client height - 76) with the OK handler.
    void BuildRows(const std::vector<TParamDesign>& rows);
    // The common closing layout below the rows: presets at presetTop, the
    // bevel 32 below, the buttons 42 below; okHandler binds ButtonOKClick.
    void FinishLayout(int presetTop, bool okHandler);

    void EnableValueControls(bool enabled) override;
    void ShowValues() override;

    // Sets the row's slider (clamped; the field follows).
    void SetParam(int index, int value);

private:
    std::vector<TEffectParam> params_;
    std::vector<int> presetOrder_;
};
