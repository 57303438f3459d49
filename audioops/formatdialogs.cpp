/*
 * Builds the setup dialogs for WAV, MP3, OGG and WMA output in code, together with the
 * second-level dialogs that edit the specified settings. RunOutputFormatDialog picks a setup class
 * by extension, loads it from TGlobalVars, shows it modally and stores it back only on OK. The
 * shared base class lays out the controls from a small design record, and the derived classes
 * supply the fields, the preset texts and the summary. Lists and sliders are stored as plain
 * positions, so the order of the list items is part of the settings format and must agree with the
 * tables behind the summaries.
 */
#include "audioops/formatdialogs.h"

#include "appmodel/globals.h"
#include "audioops/dialogutils.h"
#include "platform/rtl/sysutils.h"

#include <memory>

namespace {
const wchar_t* const LowQualityText = L"Low Quality,\r\nSmall Size";
const wchar_t* const HighQualityText = L"High Quality,\r\nLarge Size";

// The parent is passed apart from the form because the MP3 dialog puts two of its radio buttons
// inside a group box.
TRadioButton* PlaceRadio(TForm* form, TWinControl* parent, const wchar_t* caption, int left, int top,
                         int width = 200) {
    auto* radio = Place<TRadioButton>(form, parent, left, top, width, 17);
    radio->SetCaption(caption);
    return radio;
}

// The range is set here, before any caller sets a value. The step is 1, so each position of a
// preset slider is one index into its preset table.
TImageSlider* PlaceSlider(TForm* form, TWinControl* parent, int left, int top, int width, int minValue,
                          int maxValue, TSliderOptions options) {
    auto* slider = Place<TImageSlider>(form, parent, left, top, width, 40);
    slider->SetMinMax(minValue, maxValue);
    slider->SetIncrement(1);
    slider->SetOptions(options);
    return slider;
}

// Adds count rates of the 14 MP3 rates, from index first, as "%d kbps".
void FillMp3Rates(TComboBox* list, int first, int count) {
    // Same rates in the same order as Mp3Rates in formatsummary.cpp. A change to one table must be
    // made in the other, or the summary names a different rate from the list.
    static const int rates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    // Item n of the list stands for rates[first + n], so a list started at 1 is shifted by one
    // step: its item 0 is 40 kbps. Nothing checks the range here; first + count must not exceed
    // 14.
    for (int i = first; i < first + count; ++i) list->Items()->Add(Format(L"%d kbps", {rates[i]}));
}

// Narrows a list or slider position to the byte fields of the settings. A position of -1 becomes
// 255, which lies outside every table in formatsummary.cpp.
std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
}  // namespace

// ---------------------------------------------------------------------------
// The setup dialogs
// ---------------------------------------------------------------------------

TFormatSetupForm::TFormatSetupForm(TComponent* owner, const TDesign& design) : TForm(owner), design_(design) {
    TLoadingBracket loading(this);
    // The specify block adds 64 pixels: the height goes from 150 to 214 and the button row from
    // 116 to 180, so the gap below the buttons stays the same. Move both together.
    MakeFixedDialog(this, design.Caption, 410, design.Specify ? 214 : 150);
    RadioButtonPresetQuality = PlaceRadio(this, this, L"&Preset Quality:", 12, 12);
    // Checked before OnClick is assigned, so UpdateEnabling cannot run while the labels and the
    // slider it touches are still null.
    RadioButtonPresetQuality->SetChecked(true);
    LabelLow = PlaceLabel(this, this, LowQualityText, 24, 40);
    // The slider runs from 0 to MaxValue, so MaxValue must be the number of presets less one: 2
    // for the three WAV presets, 10 for the eleven MP3 presets.
    ImageSliderPreset = PlaceSlider(this, this, 96, 34, 200, 0, design.MaxValue, soShowPoints);
    // A starting position until LoadOutputSettings replaces it. In all four designs it is the
    // index of the "CD Quality" preset.
    ImageSliderPreset->SetValue(design.DesignedValue);
    LabelHigh = PlaceLabel(this, this, HighQualityText, 304, 40);
    LabelPresetQuality1 = PlaceLabel(this, this, L"", 24, 80);
    LabelPresetQuality2 = PlaceLabel(this, this, L"", 24, 96);
    int buttonsTop = 116;
    // Without this block the specify radio button, its label and the Configure button stay null,
    // so code shared by all setup dialogs has to test for them or for design_.Specify.
    if (design.Specify) {
        RadioButtonSpecifySettings = PlaceRadio(this, this, L"&Specify Settings:", 12, 122);
        // Left empty because the text comes from the virtual SettingsSummary. Called from this
        // constructor it would run the base version, which returns an empty string; FormShow fills
        // the label once the derived object is complete.
        LabelSpecifySettings = PlaceLabel(this, this, L"", 24, 146);
        // mrNone keeps the setup dialog open when the button is clicked, so the specify dialog can
        // run on top of it.
        ButtonConfigure = PlaceButton(this, this, L"&Configure...", 320, 118, mrNone, 80);
        // Configure is virtual too, but the lambda calls it only on a click, by which time the
        // derived override is in place.
        ButtonConfigure->OnClick = [this](TObject*) { Configure(); };
        RadioButtonSpecifySettings->OnClick = [this](TObject*) { UpdateEnabling(); };
        buttonsTop = 180;
    }
    RadioButtonPresetQuality->OnClick = [this](TObject*) { UpdateEnabling(); };
    ImageSliderPreset->OnChange = [this](TObject*) { UpdatePresetLabels(); };
    ButtonOK = PlaceButton(this, this, L"&OK", 164, buttonsTop, mrOk);
    ButtonOK->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 244, buttonsTop, mrCancel);
    ButtonCancel->SetCancel(true);
    ButtonHelp = PlaceButton(this, this, L"&Help", 324, buttonsTop, mrNone);
    ButtonHelp->OnClick = [this](TObject*) { ShowHelpTopic(this, design_.HelpTopic); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    // The slider got its value before OnChange was attached, so the two description lines have to
    // be filled by hand.
    UpdatePresetLabels();
    loading.Finish();
}

// Runs after the caller's LoadOutputSettings, so it brings the greying, the preset texts and the
// summary in line with the loaded values whether or not loading raised any click or change event.
void TFormatSetupForm::FormShow(TObject*) {
    FixDialogFont(this);
    // Without a specify choice the preset button stays the only one, and the preset controls keep
    // the enabled state they were made with.
    if (design_.Specify) UpdateEnabling();
    UpdatePresetLabels();
    if (design_.Specify) LabelSpecifySettings->SetCaption(SettingsSummary());
}

// Works from the state of the radio buttons and not from the sender, so both buttons and FormShow
// can share it. The side that is not chosen is greyed but keeps its values.
void TFormatSetupForm::UpdateEnabling() {
    bool preset = RadioButtonPresetQuality->Checked();
    for (TControl* control : {static_cast<TControl*>(LabelPresetQuality1), static_cast<TControl*>(LabelPresetQuality2),
                              static_cast<TControl*>(LabelLow), static_cast<TControl*>(LabelHigh),
                              static_cast<TControl*>(ImageSliderPreset)})
        control->SetEnabled(preset);
    // The specify controls do not exist in this case, and the lines below would dereference null
    // pointers.
    if (!design_.Specify) return;
    bool specify = RadioButtonSpecifySettings->Checked();
    LabelSpecifySettings->SetEnabled(specify);
    ButtonConfigure->SetEnabled(specify);
}

// The preset function returns null for a position outside its table; the labels then keep their
// previous text.
void TFormatSetupForm::UpdatePresetLabels() {
    if (const TPresetText* text = design_.Presets(ImageSliderPreset->Value())) {
        LabelPresetQuality1->SetCaption(text->First);
        LabelPresetQuality2->SetCaption(text->Second);
    }
}

// Type 0 selects the preset and type 1 the specified settings. Any other type, or type 1 in a
// dialog without that choice, leaves the buttons as they are, which after construction means the
// preset.
void TFormatSetupForm::LoadChoice(std::uint8_t type, std::uint8_t preset) {
    if (type == 0)
        RadioButtonPresetQuality->SetChecked(true);
    else if (type == 1 && RadioButtonSpecifySettings)
        RadioButtonSpecifySettings->SetChecked(true);
    // Set for either type, so the preset position is still there when the user switches back from
    // the specified settings.
    ImageSliderPreset->SetValue(preset);
}

// The parameters refer directly to the settings fields, so the assignments here are the store
// itself. If neither button is checked, type keeps its old value; the preset is written in every
// case.
void TFormatSetupForm::StoreChoice(std::uint8_t& type, std::uint8_t& preset) {
    if (RadioButtonPresetQuality->Checked())
        type = 0;
    else if (RadioButtonSpecifySettings && RadioButtonSpecifySettings->Checked())
        type = 1;
    preset = LowByte(ImageSliderPreset->Value());
}

// Defined in this source file although the header declares it, because the Configure overrides
// below are its only users. A call from another source file would not find the definition.
template <class F>
void TFormatSetupForm::RunSpecifyDialog() {
    // The smart pointer frees the dialog through TObjectFree on every way out, after Cancel as
    // well as after OK.
    std::unique_ptr<F, TObjectFree> dialog(TCustomForm::Make<F>(this));
    CenterOnOwner(dialog.get(), this);
    dialog->LoadOutputSettings();
    if (dialog->ShowModal() == mrOk) {
        // Writes straight to the settings, so a later Cancel in the setup dialog does not undo
        // what was confirmed here. The setup dialog's own store covers only the choice and the
        // preset.
        dialog->StoreOutputSettings();
        // Has to follow the store, since the summary is built from the settings fields and not
        // from the controls of the dialog.
        LabelSpecifySettings->SetCaption(SettingsSummary());
    }
}

// The design values are positional: caption, highest slider position, starting position, preset
// lookup, help topic, and whether there is a specify choice.
TWaveFormatForm::TWaveFormatForm(TComponent* owner)
    : TFormatSetupForm(owner, {L"Wave File Setup", 2, 1, WavPresetText, L"WAVSettings", true}) {}
void TWaveFormatForm::LoadOutputSettings() { LoadChoice(TGlobalVars::OutputWAVType, TGlobalVars::OutputWAVPersets); }
void TWaveFormatForm::StoreOutputSettings() { StoreChoice(TGlobalVars::OutputWAVType, TGlobalVars::OutputWAVPersets); }
std::wstring TWaveFormatForm::SettingsSummary() { return WavSettingsSummary(); }
void TWaveFormatForm::Configure() { RunSpecifyDialog<TWaveFormatSpecifyForm>(); }

TMp3FormatForm::TMp3FormatForm(TComponent* owner)
    : TFormatSetupForm(owner, {L"MP3 File Setup", 10, 8, Mp3PresetText, L"MP3Settings", true}) {}
void TMp3FormatForm::LoadOutputSettings() { LoadChoice(TGlobalVars::OutputMP3Type, TGlobalVars::OutputMP3Presets); }
void TMp3FormatForm::StoreOutputSettings() { StoreChoice(TGlobalVars::OutputMP3Type, TGlobalVars::OutputMP3Presets); }
std::wstring TMp3FormatForm::SettingsSummary() { return Mp3SettingsSummary(); }
void TMp3FormatForm::Configure() { RunSpecifyDialog<TMp3SettingsSpecifyForm>(); }

TOGGFormatForm::TOGGFormatForm(TComponent* owner)
    : TFormatSetupForm(owner, {L"OGG File Setup", 6, 4, OggPresetText, L"OGGSettings", true}) {}
void TOGGFormatForm::LoadOutputSettings() { LoadChoice(TGlobalVars::OutputOGGType, TGlobalVars::OutputOGGPresets); }
void TOGGFormatForm::StoreOutputSettings() { StoreChoice(TGlobalVars::OutputOGGType, TGlobalVars::OutputOGGPresets); }
std::wstring TOGGFormatForm::SettingsSummary() { return OggSettingsSummary(); }
void TOGGFormatForm::Configure() { RunSpecifyDialog<TOGGSettingsSpecifyForm>(); }

// WMA has presets only. With Specify false no Configure button is made, so the empty base versions
// of Configure and SettingsSummary are enough.
TWMAFormatForm::TWMAFormatForm(TComponent* owner)
    : TFormatSetupForm(owner, {L"WMA File Setup", 6, 5, WmaPresetText, L"WMASettings", false}) {}
// There is no type field for WMA, so the slider is loaded and stored directly instead of through
// LoadChoice and StoreChoice.
void TWMAFormatForm::LoadOutputSettings() { ImageSliderPreset->SetValue(TGlobalVars::OutputWMAPresets); }
void TWMAFormatForm::StoreOutputSettings() { TGlobalVars::OutputWMAPresets = LowByte(ImageSliderPreset->Value()); }

// ---------------------------------------------------------------------------
// Configure Wave Settings
// ---------------------------------------------------------------------------

TWaveFormatSpecifyForm::TWaveFormatSpecifyForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Configure Wave Settings", 280, 150);
    PlaceLabel(this, this, L"Sample Rate:", 12, 16);
    // The item position is what gets stored, so the order must match WavRates in
    // formatsummary.cpp. 44100 Hz, for example, is stored as 7.
    ComboBoxSampleRate = PlaceList(this, this,
                                   {L"8000 Hz", L"11025 Hz", L"12000 Hz", L"16000 Hz", L"22050 Hz", L"24000 Hz",
                                    L"32000 Hz", L"44100 Hz", L"48000 Hz", L"96000 Hz"},
                                   110, 12, 158);
    PlaceLabel(this, this, L"Bit Depth:", 12, 46);
    // Also stored by position and not as a number of bits: 16 bits is stored as 1. The order must
    // match WavBits.
    ComboBoxBitDepth = PlaceList(this, this, {L"8 bits", L"16 bits", L"24 bits", L"32 bits"}, 110, 42, 158);
    RadioButtonStereo = PlaceRadio(this, this, L"&Stereo", 110, 76, 80);
    RadioButtonStereo->SetChecked(true);
    RadioButtonMono = PlaceRadio(this, this, L"&Mono", 190, 76, 80);
    ButtonOK = PlaceButton(this, this, L"&OK", 112, 116, mrOk);
    ButtonOK->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 194, 116, mrCancel);
    ButtonCancel->SetCancel(true);
    OnShow = [this](TObject*) { FixDialogFont(this); };
    loading.Finish();
}

// The constructor reads no settings, so this must run before ShowModal. A mode other than 0 or 1
// leaves the stereo button checked, as the constructor set it.
void TWaveFormatSpecifyForm::LoadOutputSettings() {
    ComboBoxSampleRate->SetItemIndex(TGlobalVars::OutputWAVSampleType);
    ComboBoxBitDepth->SetItemIndex(TGlobalVars::OutputWAVBitesPerSample);
    if (TGlobalVars::OutputWAVMode == 0)
        RadioButtonStereo->SetChecked(true);
    else if (TGlobalVars::OutputWAVMode == 1)
        RadioButtonMono->SetChecked(true);
}

void TWaveFormatSpecifyForm::StoreOutputSettings() {
    TGlobalVars::OutputWAVSampleType = LowByte(ComboBoxSampleRate->ItemIndex());
    TGlobalVars::OutputWAVBitesPerSample = LowByte(ComboBoxBitDepth->ItemIndex());
    if (RadioButtonStereo->Checked())
        TGlobalVars::OutputWAVMode = 0;
    else if (RadioButtonMono->Checked())
        TGlobalVars::OutputWAVMode = 1;
}

// ---------------------------------------------------------------------------
// Configure MP3 Settings
// ---------------------------------------------------------------------------

TMp3SettingsSpecifyForm::TMp3SettingsSpecifyForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Configure MP3 Settings", 400, 372);
    PlaceLabel(this, this, L"Mode:", 12, 16);
    // Stored by position; the order must match Mp3Modes in formatsummary.cpp.
    ComboBoxMode = PlaceList(this, this, {L"Stereo", L"Joint Stereo", L"Dual Channels", L"Mono"}, 150, 12, 130);
    RadioButtonConstant = PlaceRadio(this, this, L"&Constant Bit Rate", 12, 46, 136);
    ComboBoxConstant = PlaceList(this, this, {}, 150, 44, 130);
    FillMp3Rates(ComboBoxConstant, 0, 14);
    RadioButtonVariable = PlaceRadio(this, this, L"&Variable Bit Rate", 12, 76);
    GroupBoxVariable = Place<TGroupBox>(this, this, 12, 96, 376, 206);
    LabelMin = PlaceLabel(this, GroupBoxVariable, L"Min. Bit Rate:", 12, 22);
    ComboBoxMin = PlaceList(this, GroupBoxVariable, {}, 100, 18, 90);
    // The minimum list holds 32 to 256 kbps and leaves out 320, so that a higher maximum exists
    // for every minimum.
    FillMp3Rates(ComboBoxMin, 0, 13);
    LabelMax = PlaceLabel(this, GroupBoxVariable, L"Max. Bit Rate:", 196, 22);
    ComboBoxMax = PlaceList(this, GroupBoxVariable, {}, 280, 18, 86);
    // Starts one rate later, at 40 kbps. The same position in both lists therefore gives a maximum
    // one step above the minimum: position 3 is 56 in the minimum list and 64 here.
    FillMp3Rates(ComboBoxMax, 1, 13);
    RadioButtonQuality = PlaceRadio(this, GroupBoxVariable, L"&Quality Level", 12, 52);
    LabelLow = PlaceLabel(this, GroupBoxVariable, L"Low: 9", 24, 84);
    // The slider rises towards better quality while the quality number falls, so every exchange
    // between the two goes through 9 - value.
    ImageSliderQuality = PlaceSlider(this, GroupBoxVariable, 70, 74, 200, 0, 9, soShowPoints);
    LabelHigh = PlaceLabel(this, GroupBoxVariable, L"High: 0", 276, 84);
    // The slider starts at 0, which is quality 9.
    LabelQuality = PlaceLabel(this, GroupBoxVariable, L"9", 330, 84);
    RadioButtonSetAverage = PlaceRadio(this, GroupBoxVariable, L"Set &Average Bit Rate:", 12, 124, 160);
    ComboBoxSetAverage = PlaceList(this, GroupBoxVariable, {}, 176, 122, 90);
    FillMp3Rates(ComboBoxSetAverage, 0, 14);
    CheckBoxWriteXING = Place<TCheckBox>(this, GroupBoxVariable, 12, 160, 356, 17);
    CheckBoxWriteXING->SetCaption(L"Write &XING compatible variable bit rate header");
    CheckBoxChecksum = Place<TCheckBox>(this, this, 12, 310, 200, 17);
    CheckBoxChecksum->SetCaption(L"Check&sum");
    ButtonOK = PlaceButton(this, this, L"&OK", 232, 338, mrOk);
    ButtonOK->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 314, 338, mrCancel);
    ButtonCancel->SetCancel(true);
    // One handler serves all four buttons, because UpdateEnabling recomputes the whole state each
    // time.
    for (TRadioButton* radio : {RadioButtonConstant, RadioButtonVariable, RadioButtonQuality, RadioButtonSetAverage})
        radio->OnClick = [this](TObject*) { UpdateEnabling(); };
    // Slider position 7 shows as quality 2, and the right end, 9, shows as quality 0.
    ImageSliderQuality->OnChange = [this](TObject*) {
        LabelQuality->SetCaption(Format(L"%d", {9 - ImageSliderQuality->Value()}));
    };
    ComboBoxMin->OnChange = [this](TObject* sender) { ComboBoxMinChange(sender); };
    ComboBoxMax->OnChange = [this](TObject* sender) { ComboBoxMaxChange(sender); };
    // The settings are loaded before the dialog is shown, so the greying is worked out here from
    // the loaded buttons.
    OnShow = [this](TObject*) {
        FixDialogFont(this);
        UpdateEnabling();
    };
    loading.Finish();
}

// Both buttons of each pair are set explicitly, one to the flag and the other to its opposite, so
// the result does not depend on one button clearing the other.
void TMp3SettingsSpecifyForm::LoadOutputSettings() {
    ComboBoxMode->SetItemIndex(TGlobalVars::OutputMP3Mode);
    RadioButtonConstant->SetChecked(TGlobalVars::OutputMP3CBR);
    RadioButtonVariable->SetChecked(!TGlobalVars::OutputMP3CBR);
    ComboBoxConstant->SetItemIndex(TGlobalVars::OutputMP3CBRBitRate);
    ComboBoxMin->SetItemIndex(TGlobalVars::OutputMP3VBRBitRateMin);
    ComboBoxMax->SetItemIndex(TGlobalVars::OutputMP3VBRBitRateMax);
    RadioButtonQuality->SetChecked(TGlobalVars::OutputMP3QualityLevel);
    RadioButtonSetAverage->SetChecked(!TGlobalVars::OutputMP3QualityLevel);
    // The reverse of the conversion in StoreOutputSettings: a stored quality of 2 puts the slider
    // at 7.
    ImageSliderQuality->SetValue(9 - TGlobalVars::OutputMP3QualityLevelValue);
    ComboBoxSetAverage->SetItemIndex(TGlobalVars::OutputMP3ABRBitRate);
    CheckBoxWriteXING->SetChecked(TGlobalVars::OutputMP3WriteXING);
    CheckBoxChecksum->SetChecked(TGlobalVars::OutputMP3Checksum);
}

// Stores the controls of both sides, greyed or not, so the variable-rate choices survive while
// constant rate is selected, and the other way round.
void TMp3SettingsSpecifyForm::StoreOutputSettings() {
    TGlobalVars::OutputMP3Mode = LowByte(ComboBoxMode->ItemIndex());
    TGlobalVars::OutputMP3CBR = RadioButtonConstant->Checked();
    TGlobalVars::OutputMP3CBRBitRate = LowByte(ComboBoxConstant->ItemIndex());
    TGlobalVars::OutputMP3VBRBitRateMin = LowByte(ComboBoxMin->ItemIndex());
    TGlobalVars::OutputMP3VBRBitRateMax = LowByte(ComboBoxMax->ItemIndex());
    TGlobalVars::OutputMP3QualityLevel = RadioButtonQuality->Checked();
    // The slider range of 0 to 9 keeps the stored level within 0 to 9 too, whereas a different
    // range would need a different constant here, in the load and in the label.
    TGlobalVars::OutputMP3QualityLevelValue = 9 - ImageSliderQuality->Value();
    TGlobalVars::OutputMP3ABRBitRate = LowByte(ComboBoxSetAverage->ItemIndex());
    TGlobalVars::OutputMP3WriteXING = CheckBoxWriteXING->Checked();
    TGlobalVars::OutputMP3Checksum = CheckBoxChecksum->Checked();
}

// Two levels of choice: constant or variable first, then quality or average within variable. The
// inner controls are enabled only when both levels select them.
void TMp3SettingsSpecifyForm::UpdateEnabling() {
    bool constant = RadioButtonConstant->Checked();
    bool variable = RadioButtonVariable->Checked();
    ComboBoxConstant->SetEnabled(constant);
    for (TControl* control : {static_cast<TControl*>(GroupBoxVariable), static_cast<TControl*>(LabelMin),
                              static_cast<TControl*>(ComboBoxMin), static_cast<TControl*>(LabelMax),
                              static_cast<TControl*>(ComboBoxMax), static_cast<TControl*>(RadioButtonQuality),
                              static_cast<TControl*>(RadioButtonSetAverage), static_cast<TControl*>(CheckBoxWriteXING)})
        control->SetEnabled(variable);
    // Testing the inner button alone would leave the quality slider enabled under constant rate,
    // since that button stays checked while greyed.
    bool quality = variable && RadioButtonQuality->Checked();
    for (TControl* control : {static_cast<TControl*>(ImageSliderQuality), static_cast<TControl*>(LabelLow),
                              static_cast<TControl*>(LabelHigh), static_cast<TControl*>(LabelQuality)})
        control->SetEnabled(quality);
    ComboBoxSetAverage->SetEnabled(variable && RadioButtonSetAverage->Checked());
}

void TMp3SettingsSpecifyForm::ComboBoxMinChange(TObject*) {
    // Comparing positions is enough because the lists are offset by one rate. With the maximum at
    // 96 (position 5), choosing a minimum of 128 (position 8) moves the maximum to position 8,
    // which is 160. Equal positions are valid and end the adjustment.
    if (ComboBoxMax->ItemIndex() < ComboBoxMin->ItemIndex()) ComboBoxMax->SetItemIndex(ComboBoxMin->ItemIndex());
}

void TMp3SettingsSpecifyForm::ComboBoxMaxChange(TObject*) {
    // The mirror case: with the minimum at 128, choosing a maximum of 40 (position 0) pulls the
    // minimum down to position 0, which is 32.
    if (ComboBoxMax->ItemIndex() < ComboBoxMin->ItemIndex()) ComboBoxMin->SetItemIndex(ComboBoxMax->ItemIndex());
}

// ---------------------------------------------------------------------------
// Configure OGG Settings
// ---------------------------------------------------------------------------

TOGGSettingsSpecifyForm::TOGGSettingsSpecifyForm(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    MakeFixedDialog(this, L"Configure OGG Settings", 400, 210);
    GroupBoxMode = Place<TRadioGroup>(this, this, 12, 8, 376, 44);
    GroupBoxMode->SetCaption(L"Mode");
    GroupBoxMode->SetColumns(2);
    // The order of the two items fixes the stored mode: 0 is stereo and 1 is mono, as
    // OggSettingsSummary reads it.
    GroupBoxMode->Items()->Add(L"Stereo");
    GroupBoxMode->Items()->Add(L"Mono");
    RadioButtonAverage = PlaceRadio(this, this, L"&Average Bit Rate:", 12, 66, 140);
    // Stored by position; the order must match OggRates in formatsummary.cpp, where 128 is entry
    // 2.
    ComboBoxSetAverage = PlaceList(this, this,
                                   {L"64 kbps", L"96 kbps", L"128 kbps", L"160 kbps", L"192 kbps", L"256 kbps",
                                    L"350 kbps"},
                                   160, 64, 100);
    RadioButtonVariable = PlaceRadio(this, this, L"&Variable Bit Rate", 12, 98);
    RadioButtonVariable->SetChecked(true);
    LabelLow = PlaceLabel(this, this, LowQualityText, 24, 128);
    // Here the position is the quality percentage itself, 1 to 100, so it is stored and shown
    // without conversion.
    ImageSliderQuality = PlaceSlider(this, this, 96, 122, 200, 1, 100, soSmooth);
    LabelHigh = PlaceLabel(this, this, HighQualityText, 304, 128);
    LabelQuality = PlaceLabel(this, this, L"", 186, 160);
    ButtonOK = PlaceButton(this, this, L"&OK", 232, 176, mrOk);
    ButtonOK->SetDefault(true);
    ButtonCancel = PlaceButton(this, this, L"&Cancel", 314, 176, mrCancel);
    ButtonCancel->SetCancel(true);
    for (TRadioButton* radio : {RadioButtonAverage, RadioButtonVariable})
        radio->OnClick = [this](TObject*) { UpdateEnabling(); };
    ImageSliderQuality->OnChange = [this](TObject*) {
        LabelQuality->SetCaption(Format(L"%d%%", {ImageSliderQuality->Value()}));
    };
    OnShow = [this](TObject*) {
        FixDialogFont(this);
        UpdateEnabling();
        // Fills the label, created empty, from the loaded position even if no change event was
        // raised.
        LabelQuality->SetCaption(Format(L"%d%%", {ImageSliderQuality->Value()}));
    };
    loading.Finish();
}

// The radio group gets no selection in the constructor, so the mode shown comes from this call,
// which has to precede ShowModal.
void TOGGSettingsSpecifyForm::LoadOutputSettings() {
    GroupBoxMode->SetItemIndex(TGlobalVars::OutputOGGMode);
    RadioButtonAverage->SetChecked(TGlobalVars::OutputOGGABR);
    RadioButtonVariable->SetChecked(!TGlobalVars::OutputOGGABR);
    ComboBoxSetAverage->SetItemIndex(TGlobalVars::OutputOGGABRBitRate);
    ImageSliderQuality->SetValue(TGlobalVars::OutputOGGQualityValue);
}

// As in the MP3 dialog, the rate and the quality are both stored whichever of them is in use.
void TOGGSettingsSpecifyForm::StoreOutputSettings() {
    TGlobalVars::OutputOGGMode = LowByte(GroupBoxMode->ItemIndex());
    TGlobalVars::OutputOGGABR = RadioButtonAverage->Checked();
    TGlobalVars::OutputOGGABRBitRate = LowByte(ComboBoxSetAverage->ItemIndex());
    TGlobalVars::OutputOGGQualityValue = ImageSliderQuality->Value();
}

void TOGGSettingsSpecifyForm::UpdateEnabling() {
    ComboBoxSetAverage->SetEnabled(RadioButtonAverage->Checked());
    bool variable = RadioButtonVariable->Checked();
    for (TControl* control : {static_cast<TControl*>(ImageSliderQuality), static_cast<TControl*>(LabelLow),
                              static_cast<TControl*>(LabelHigh), static_cast<TControl*>(LabelQuality)})
        control->SetEnabled(variable);
}

// ---------------------------------------------------------------------------
// Running a setup dialog
// ---------------------------------------------------------------------------

bool RunOutputFormatDialog(TCustomForm* owner, const std::wstring& ext) {
    // The comparisons below expect lower case and the leading dot, so "WAV" without a dot matches
    // nothing and gives false.
    std::wstring lower = LowerCase(ext);
    TFormatSetupForm* made = nullptr;
    if (lower == L".wav")
        made = TCustomForm::Make<TWaveFormatForm>(owner);
    else if (lower == L".mp3")
        made = TCustomForm::Make<TMp3FormatForm>(owner);
    else if (lower == L".ogg")
        made = TCustomForm::Make<TOGGFormatForm>(owner);
    else if (lower == L".wma")
        made = TCustomForm::Make<TWMAFormatForm>(owner);
    else
        return false;
    // Takes ownership only after an extension has matched, so the pointer is never null here, and
    // both returns below free the dialog.
    std::unique_ptr<TFormatSetupForm, TObjectFree> dialog(made);
    CenterOnOwner(dialog.get(), owner);
    // Must come before ShowModal, because FormShow derives the greying and the labels from the
    // loaded controls.
    dialog->LoadOutputSettings();
    // Any result other than OK leaves the choice and the preset in the settings untouched.
    if (dialog->ShowModal() != mrOk) return false;
    dialog->StoreOutputSettings();
    return true;
}
