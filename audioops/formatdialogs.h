// The output-format dialogs: the four setup dialogs (WAV, MP3, OGG, WMA),
// each a preset on a bitmap slider with a two-line description, and for
// WAV, MP3 and OGG a choice of specified settings edited in a second dialog
// (Configure...) and summarised in one line. They read and write only the
// Output* fields of the settings block.
//
// Every caller uses a setup dialog the same way: create it owned by the
// calling window, CenterOnOwner, LoadOutputSettings, ShowModal,
// StoreOutputSettings when it closed with OK, free it.
#pragma once

#include "audioops/formatsummary.h"
#include "audioops/imageslider.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

#include <string>

// What the four setup dialogs share: the preset slider with its labels, the
// OK, Cancel and Help buttons, and (but for WMA) the specify choice.
class TFormatSetupForm : public TForm {
    AE_CLASS(TFormatSetupForm, TForm)
public:
    TRadioButton* RadioButtonPresetQuality = nullptr;
    TImageSlider* ImageSliderPreset = nullptr;
    TLabel* LabelLow = nullptr;
    TLabel* LabelHigh = nullptr;
    TLabel* LabelPresetQuality1 = nullptr;
    TLabel* LabelPresetQuality2 = nullptr;
    TRadioButton* RadioButtonSpecifySettings = nullptr;
    TLabel* LabelSpecifySettings = nullptr;
    TButton* ButtonConfigure = nullptr;
    TButton* ButtonOK = nullptr;
    TButton* ButtonCancel = nullptr;
    TButton* ButtonHelp = nullptr;

    virtual void LoadOutputSettings() = 0;
    virtual void StoreOutputSettings() = 0;

protected:
    struct TDesign {
        const wchar_t* Caption;
        int MaxValue;
        int DesignedValue;
        const TPresetText* (*Presets)(int value);
        const wchar_t* HelpTopic;
        bool Specify;  // has "&Specify Settings:"
    };
    TFormatSetupForm(TComponent* owner, const TDesign& design);

    // Load and store of the choice and the preset.
    void LoadChoice(std::uint8_t type, std::uint8_t preset);
    void StoreChoice(std::uint8_t& type, std::uint8_t& preset);
    // The summary of the stored specify settings, and the specify dialog.
    virtual std::wstring SettingsSummary() { return L""; }
    virtual void Configure() {}
    // The enabling of the controls after a click on either choice button.
    void UpdateEnabling();
    void UpdatePresetLabels();
    void FormShow(TObject* sender);
    // Configure...: the specify dialog F centred on this one; on OK it
    // stores at once and the summary is rebuilt.
    template <class F>
    void RunSpecifyDialog();

private:
    TDesign design_;
};

class TWaveFormatForm : public TFormatSetupForm {
    AE_CLASS(TWaveFormatForm, TFormatSetupForm)
public:
    explicit TWaveFormatForm(TComponent* owner);
    void LoadOutputSettings() override;
    void StoreOutputSettings() override;
    std::wstring SettingsSummary() override;

protected:
    void Configure() override;
};

class TMp3FormatForm : public TFormatSetupForm {
    AE_CLASS(TMp3FormatForm, TFormatSetupForm)
public:
    explicit TMp3FormatForm(TComponent* owner);
    void LoadOutputSettings() override;
    void StoreOutputSettings() override;
    std::wstring SettingsSummary() override;

protected:
    void Configure() override;
};

class TOGGFormatForm : public TFormatSetupForm {
    AE_CLASS(TOGGFormatForm, TFormatSetupForm)
public:
    explicit TOGGFormatForm(TComponent* owner);
    void LoadOutputSettings() override;
    void StoreOutputSettings() override;
    std::wstring SettingsSummary() override;

protected:
    void Configure() override;
};

class TWMAFormatForm : public TFormatSetupForm {
    AE_CLASS(TWMAFormatForm, TFormatSetupForm)
public:
    explicit TWMAFormatForm(TComponent* owner);
    void LoadOutputSettings() override;
    void StoreOutputSettings() override;
};

// "Configure Wave Settings": rate, bit depth, stereo or mono.
class TWaveFormatSpecifyForm : public TForm {
    AE_CLASS(TWaveFormatSpecifyForm, TForm)
public:
    explicit TWaveFormatSpecifyForm(TComponent* owner);
    TComboBox* ComboBoxSampleRate;
    TComboBox* ComboBoxBitDepth;
    TRadioButton* RadioButtonStereo;
    TRadioButton* RadioButtonMono;
    TButton* ButtonOK;
    TButton* ButtonCancel;
    void LoadOutputSettings();
    void StoreOutputSettings();
};

// "Configure MP3 Settings": mode, constant or variable rate (by minimum,
// maximum and a quality level or an average rate), XING header, checksum.
class TMp3SettingsSpecifyForm : public TForm {
    AE_CLASS(TMp3SettingsSpecifyForm, TForm)
public:
    explicit TMp3SettingsSpecifyForm(TComponent* owner);
    TComboBox* ComboBoxMode;
    TRadioButton* RadioButtonConstant;
    TComboBox* ComboBoxConstant;
    TRadioButton* RadioButtonVariable;
    TGroupBox* GroupBoxVariable;
    TLabel* LabelMin;
    TComboBox* ComboBoxMin;
    TLabel* LabelMax;
    TComboBox* ComboBoxMax;
    TRadioButton* RadioButtonQuality;
    TImageSlider* ImageSliderQuality;
    TLabel* LabelLow;
    TLabel* LabelHigh;
    TLabel* LabelQuality;
    TRadioButton* RadioButtonSetAverage;
    TComboBox* ComboBoxSetAverage;
    TCheckBox* CheckBoxWriteXING;
    TCheckBox* CheckBoxChecksum;
    TButton* ButtonOK;
    TButton* ButtonCancel;
    void LoadOutputSettings();
    void StoreOutputSettings();
    void UpdateEnabling();
    // The maximum never below the minimum: each list follows the other.
    void ComboBoxMinChange(TObject* sender);
    void ComboBoxMaxChange(TObject* sender);
};

// "Configure OGG Settings": mode, average rate or variable by quality.
class TOGGSettingsSpecifyForm : public TForm {
    AE_CLASS(TOGGSettingsSpecifyForm, TForm)
public:
    explicit TOGGSettingsSpecifyForm(TComponent* owner);
    TRadioGroup* GroupBoxMode;
    TRadioButton* RadioButtonAverage;
    TComboBox* ComboBoxSetAverage;
    TRadioButton* RadioButtonVariable;
    TImageSlider* ImageSliderQuality;
    TLabel* LabelLow;
    TLabel* LabelHigh;
    TLabel* LabelQuality;
    TButton* ButtonOK;
    TButton* ButtonCancel;
    void LoadOutputSettings();
    void StoreOutputSettings();
    void UpdateEnabling();
};

// The setup dialog of a file extension (".wav", ".mp3", ".ogg", ".wma", any
// case) as the save path, the region export and the batch converter use it:
// made owned by owner, centred, loaded, shown, stored on OK and freed. True
// on OK; false on Cancel and for any other extension.
bool RunOutputFormatDialog(TCustomForm* owner, const std::wstring& ext);
