// The output-format dialogs: load and store against the settings block,
// the preset descriptions, the summaries of the specified settings, the
// enabling rules, Configure's immediate store and the help topics.
#include "audioops/formatdialogs.h"
#include "dialogs_test_util.h"

#include <functional>
#include <memory>

namespace {

using FormatDialogTest = DialogTest;

// One setup dialog and its two fields of the settings block.
struct SetupCase {
    const char* name;
    // Makes a new dialog without an owner, so the caller must free it; the loops here put the
    // result straight into a unique_ptr with TObjectFree.
    std::function<TFormatSetupForm*()> make;
    // Points straight at the static settings field, so a write through it changes the block the
    // dialog loads from. 0 stands for the preset choice and 1 for the specified settings.
    std::uint8_t* type;  // nullptr for WMA
    std::uint8_t* preset;
    // The slider's highest position, which is also the highest preset index that can be stored.
    int maxValue;
    // The slider's position in a newly made dialog, before LoadOutputSettings has run.
    int designedValue;
    const wchar_t* helpTopic;
};

// Builds the rows anew on every call, but their pointers lead to the same static fields, so values
// written through one row outlast the vector.
std::vector<SetupCase> SetupCases() {
    return {
        {"WAV", [] { return TCustomForm::Make<TWaveFormatForm>(nullptr); }, &TGlobalVars::OutputWAVType,
         &TGlobalVars::OutputWAVPersets, 2, 1, L"wavsettings.htm"},
        {"MP3", [] { return TCustomForm::Make<TMp3FormatForm>(nullptr); }, &TGlobalVars::OutputMP3Type,
         &TGlobalVars::OutputMP3Presets, 10, 8, L"mp3settings.htm"},
        {"OGG", [] { return TCustomForm::Make<TOGGFormatForm>(nullptr); }, &TGlobalVars::OutputOGGType,
         &TGlobalVars::OutputOGGPresets, 6, 4, L"oggsettings.htm"},
        {"WMA", [] { return TCustomForm::Make<TWMAFormatForm>(nullptr); }, nullptr, &TGlobalVars::OutputWMAPresets,
         6, 5, L"wmasettings.htm"},
    };
}

// Runs one sequence over the four setup dialogs: the designed state, a load, a user's change, a
// store, and then a stored choice the dialog does not know. Rows without a type field skip the
// checks on the choice.
TEST_F(FormatDialogTest, SetupDialogsLoadAndStoreTheirChoiceAndPreset) {
    for (const SetupCase& c : SetupCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TFormatSetupForm, TObjectFree> dialog(c.make());
        // These checks must come before LoadOutputSettings, which moves the slider away from its
        // designed position.
        EXPECT_EQ(dialog->ImageSliderPreset->MaxValue(), c.maxValue);
        EXPECT_EQ(dialog->ImageSliderPreset->Value(), c.designedValue);
        EXPECT_EQ(dialog->ImageSliderPreset->Increment(), 1);
        // soSmooth is absent, so a drag can stop only on whole presets, as offsets then snap to
        // multiples of the increment of 1.
        EXPECT_EQ(dialog->ImageSliderPreset->Options(), soShowPoints);
        // Stored: specify, preset 2 (WMA: preset only).
        if (c.type) *c.type = 1;
        *c.preset = 2;
        // Preset 2 differs from the designed values 1, 8, 4 and 5, so the next check passes only
        // if the load really moved the slider.
        dialog->LoadOutputSettings();
        EXPECT_EQ(dialog->ImageSliderPreset->Value(), 2);
        if (c.type) {
            EXPECT_TRUE(dialog->RadioButtonSpecifySettings->Checked());
            EXPECT_FALSE(dialog->RadioButtonPresetQuality->Checked());
        } else {
            // The WMA dialog has no such button and the pointer is null, so code shared by the
            // four dialogs must test it before use.
            EXPECT_EQ(dialog->RadioButtonSpecifySettings, nullptr);
        }
        // The user picks the preset choice and the highest preset.
        dialog->RadioButtonPresetQuality->SetChecked(true);
        dialog->ImageSliderPreset->SetValue(c.maxValue);
        dialog->StoreOutputSettings();
        if (c.type) {
            EXPECT_EQ(*c.type, 0);
        }
        // The preset is stored under either choice; for MP3 this expects 10.
        EXPECT_EQ(*c.preset, c.maxValue);
        // A stored choice that is neither 0 nor 1 leaves the dialog's.
        if (c.type) {
            // The last store left the preset choice checked, so the other button is checked first.
            // If the load treated 7 like 0, the check after it would fail.
            dialog->RadioButtonSpecifySettings->SetChecked(true);
            *c.type = 7;
            dialog->LoadOutputSettings();
            EXPECT_TRUE(dialog->RadioButtonSpecifySettings->Checked());
            // Storing writes what the buttons show, so the unknown 7 is replaced by 1 and does not
            // survive a load and store.
            dialog->StoreOutputSettings();
            EXPECT_EQ(*c.type, 1);
        }
    }
}

TEST_F(FormatDialogTest, PresetLabelsFollowTheSlider) {
    // The value is a slider position; first and second are the exact captions expected in the two
    // preset labels.
    struct Case { std::function<TFormatSetupForm*()> make; int value; const wchar_t* first; const wchar_t* second; };
    const Case cases[] = {
        {[] { return TCustomForm::Make<TWaveFormatForm>(nullptr); }, 0, L"FM Quality", L"22,050 Hz, 16 bits, Stereo"},
        {[] { return TCustomForm::Make<TWaveFormatForm>(nullptr); }, 2, L"Hi-Fi Quality", L"96,000 Hz, 16 bits, Stereo"},
        {[] { return TCustomForm::Make<TMp3FormatForm>(nullptr); }, 0, L"Phone Quality", L"[MPEG 2.5, Layer 3, 16kbps, Mono]"},
        {[] { return TCustomForm::Make<TMp3FormatForm>(nullptr); }, 10, L"Super Quality!", L"[MPEG 1, Layer 3, 320kbps, Stereo]"},
        {[] { return TCustomForm::Make<TOGGFormatForm>(nullptr); }, 6, L"Best Quality", L"320 kbps, Stereo"},
        {[] { return TCustomForm::Make<TOGGFormatForm>(nullptr); }, 0, L"Voice Quality", L"64 kbps, Mono"},
        {[] { return TCustomForm::Make<TWMAFormatForm>(nullptr); }, 2, L"High Quality Mono", L"[WMA, 48 kbps, 44,100 Hz, Mono]"},
        {[] { return TCustomForm::Make<TWMAFormatForm>(nullptr); }, 6, L"Studio Quality", L"[WMA, 192 kbps, 44,100 Hz, Stereo]"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TFormatSetupForm, TObjectFree> dialog(c.make());
        // The slider reports only real changes, so it is first put on another value: 1 when the
        // case wants 0, otherwise 0. Without this step a case equal to the designed value would
        // not exercise the label update.
        dialog->ImageSliderPreset->SetValue(c.value == 0 ? 1 : 0);
        dialog->ImageSliderPreset->SetValue(c.value);
        EXPECT_EQ(dialog->LabelPresetQuality1->Caption(), c.first);
        EXPECT_EQ(dialog->LabelPresetQuality2->Caption(), c.second);
    }
    // The designed value's description is there before anything moves.
    Dialog<TMp3FormatForm> mp3;
    // Nothing has touched this slider, so the texts belong to the designed MP3 preset, 8.
    EXPECT_EQ(mp3->LabelPresetQuality1->Caption(), L"CD Quality");
    EXPECT_EQ(mp3->LabelPresetQuality2->Caption(), L"[MPEG 1, Layer 3, 192kbps, Stereo]");
    // The labels made with the dialog are as wide as their texts.
    TDesktopCanvas canvas;
    // Takes one label that is rewritten as the slider moves and one fixed label at the slider's
    // end.
    for (TLabel* label : {mp3->LabelPresetQuality2, mp3->LabelLow}) {
        canvas.SetFont(label->Font());
        std::wstring caption = label->Caption();
        // A caption may hold several lines separated by a carriage return, and only the first is
        // measured. Without a return, find gives npos and substr keeps the whole caption.
        std::wstring firstLine = caption.substr(0, caption.find(L'\r'));
        // Allows the label to be one pixel narrower than the measured text.
        EXPECT_GE(label->Width(), canvas.TextWidth(firstLine) - 1) << label->Name();
    }
    // A value outside the table leaves both labels.
    EXPECT_EQ(Mp3PresetText(11), nullptr);
    // The lookups return null on both sides of their tables: MP3 presets run from 0 to 10, so 11
    // is the first index past the end, and -1 lies before the start. Callers must test for null
    // before using the text.
    EXPECT_EQ(WavPresetText(-1), nullptr);
}

// Writes no setting first, so it relies on the fixture leaving the default settings in the block.
TEST_F(FormatDialogTest, SummariesOfTheFactoryDefaults) {
    EXPECT_EQ(WavSettingsSummary(), L"WAV, 44,100 Hz, 16 bits, Stereo");
    EXPECT_EQ(Mp3SettingsSummary(), L"MPEG 1, Layer 3, 192kbps, Stereo");
    EXPECT_EQ(OggSettingsSummary(), L"Variable bit rate 60%, Stereo");
}

// Puts indexes just past the end of each table and expects a placeholder word in that place while
// the rest of the summary stays intact.
TEST_F(FormatDialogTest, WavAndOggSummariesNameUnknownIndexes) {
    TGlobalVars::OutputWAVSampleType = 0;
    // Bit depths have the indexes 0 to 3, so 4 is the first one outside; sample rate 0 and mode 1
    // are still valid.
    TGlobalVars::OutputWAVBitesPerSample = 4;
    TGlobalVars::OutputWAVMode = 1;
    EXPECT_EQ(WavSettingsSummary(), L"WAV, 8,000 Hz, Unknow bits, Mono");
    // The ten sample rates end at index 9. Here the rate and the mode are outside while bit depth
    // 3, the last valid one, still reads 32 bits.
    TGlobalVars::OutputWAVSampleType = 10;
    TGlobalVars::OutputWAVBitesPerSample = 3;
    TGlobalVars::OutputWAVMode = 2;
    EXPECT_EQ(WavSettingsSummary(), L"WAV, Unknow Hz, 32 bits, Unknow");

    TGlobalVars::OutputOGGABR = true;
    TGlobalVars::OutputOGGABRBitRate = 6;
    TGlobalVars::OutputOGGMode = 1;
    EXPECT_EQ(OggSettingsSummary(), L"Average Bit Rate: 350 kbps, Mono");
    // The average rates end at index 6, 350 kbps, so 7 is the first one outside.
    TGlobalVars::OutputOGGABRBitRate = 7;
    TGlobalVars::OutputOGGMode = 5;  // any mode but 0 is mono
    EXPECT_EQ(OggSettingsSummary(), L"Average Bit Rate: Unknow kbps, Mono");
    // With the average rate off, the summary takes the quality value instead, and the rate index 7
    // left from above no longer shows.
    TGlobalVars::OutputOGGABR = false;
    TGlobalVars::OutputOGGQualityValue = 100;
    TGlobalVars::OutputOGGMode = 0;
    EXPECT_EQ(OggSettingsSummary(), L"Variable bit rate 100%, Stereo");
}

// Covers constant rate, variable rate with a quality level and variable rate with an average, with
// indexes outside the tables in the second and last rows.
TEST_F(FormatDialogTest, Mp3SummaryForEachKindOfRate) {
    struct Case {
        // cbr decides first: when it is set, qualityLevel and xing have no effect on the text.
        // Otherwise qualityLevel chooses between the quality number and the average rate.
        bool cbr, qualityLevel, xing, checksum;
        // Indexes, not rates. The minimum and maximum lists are shifted by one step: index 0 is 32
        // kbps as a minimum but 40 as a maximum, and index 12 is 256 against 320. The constant and
        // average lists run on to index 13, 320 kbps.
        std::uint8_t cbrRate, min, max, abr, mode;
        int quality;
        const wchar_t* expected;
    };
    // An index outside its table gives empty text here, not a placeholder: rate 14 leaves a bare
    // "kbps" and mode 4 leaves nothing after the last comma. The fourth row has its minimum above
    // its maximum, 256 and 40, and the summary prints them as stored.
    const Case cases[] = {
        {true, true, true, true, 0, 0, 0, 0, 3, 2, L"MPEG 1, Layer 3, 32kbps, Mono, Checksum on"},
        {true, true, true, false, 14, 0, 0, 0, 4, 2, L"MPEG 1, Layer 3, kbps, "},
        {false, true, false, false, 0, 0, 12, 0, 1, 4,
         L"MPEG 1, Layer 3, Variable 32kbps - 320kbps, Quality 4, Joint Stereo"},
        {false, false, true, true, 0, 12, 0, 13, 2, 4,
         L"MPEG 1, Layer 3, Variable 256kbps - 40kbps, Average 320kbps, Dual Channels, "
         L"XING compatible variable bit rate header, Checksum on"},
        {false, true, false, false, 0, 13, 13, 0, 0, 0, L"MPEG 1, Layer 3, Variable kbps - kbps, Quality 0, Stereo"},
    };
    // The settings are static and keep the previous row's values, so every field the summary reads
    // is set again for each row.
    for (const Case& c : cases) {
        TGlobalVars::OutputMP3CBR = c.cbr;
        TGlobalVars::OutputMP3QualityLevel = c.qualityLevel;
        TGlobalVars::OutputMP3WriteXING = c.xing;
        TGlobalVars::OutputMP3Checksum = c.checksum;
        TGlobalVars::OutputMP3CBRBitRate = c.cbrRate;
        TGlobalVars::OutputMP3VBRBitRateMin = c.min;
        TGlobalVars::OutputMP3VBRBitRateMax = c.max;
        TGlobalVars::OutputMP3ABRBitRate = c.abr;
        TGlobalVars::OutputMP3Mode = c.mode;
        TGlobalVars::OutputMP3QualityLevelValue = c.quality;
        EXPECT_EQ(Mp3SettingsSummary(), c.expected);
    }
}

// Checks the enabled state of both halves of the dialog, first as set up by showing it with a
// stored choice and then after a click on the other radio button.
TEST_F(FormatDialogTest, ShowingASetupDialogEnablesOneChoiceAndShowsTheSummary) {
    TGlobalVars::OutputWAVType = 1;
    // An index outside the list gives a summary no designed caption would match, which shows that
    // the label was filled from the settings.
    TGlobalVars::OutputWAVBitesPerSample = 9;
    Dialog<TWaveFormatForm> dialog;
    // Loading comes before Show so that the stored choice, 1, is the one checked when the states
    // are read.
    dialog->LoadOutputSettings();
    dialog->Show();
    EXPECT_EQ(dialog->LabelSpecifySettings->Caption(), L"WAV, 44,100 Hz, Unknow bits, Stereo");
    EXPECT_FALSE(dialog->ImageSliderPreset->Enabled());
    EXPECT_FALSE(dialog->LabelPresetQuality1->Enabled());
    EXPECT_FALSE(dialog->LabelLow->Enabled());
    EXPECT_TRUE(dialog->ButtonConfigure->Enabled());
    EXPECT_TRUE(dialog->LabelSpecifySettings->Enabled());
    // A click on the other choice turns it round.
    ClickControl(dialog->RadioButtonPresetQuality);
    EXPECT_TRUE(dialog->RadioButtonPresetQuality->Checked());
    EXPECT_TRUE(dialog->ImageSliderPreset->Enabled());
    EXPECT_TRUE(dialog->LabelHigh->Enabled());
    EXPECT_TRUE(dialog->LabelPresetQuality2->Enabled());
    // The click must disable the side that was enabled as well as enable the preset side; both
    // directions are checked.
    EXPECT_FALSE(dialog->ButtonConfigure->Enabled());
    EXPECT_FALSE(dialog->LabelSpecifySettings->Enabled());
    dialog->Hide();
}

// Runs one modal dialog inside another. Each step is posted before the call that blocks, so it
// runs in the message loop which that call starts.
TEST_F(FormatDialogTest, ConfigureStoresAtOnceAndCancelKeepsOnlyThat) {
    TGlobalVars::OutputMP3Type = 1;
    TGlobalVars::OutputMP3Presets = 3;
    Dialog<TMp3FormatForm> dialog;
    dialog->LoadOutputSettings();
    std::wstring summaryAfterConfigure;
    // Queued before ShowModal, which returns only when the dialog has closed; the steps therefore
    // run inside the dialog's own loop.
    PostCall([&] {
        // Position 9 and the preset choice are changes that Cancel must throw away; the stored
        // values are 3 and 1.
        dialog->ImageSliderPreset->SetValue(9);
        dialog->RadioButtonPresetQuality->SetChecked(true);
        // Has to be queued before the Click below, because Click does not return until the specify
        // dialog has closed.
        PostCall([&] {
            // Inside Configure's own modal loop: constant 320 kbps, mono, OK.
            auto* specify = OwnedForm<TMp3SettingsSpecifyForm>(dialog.form);
            ASSERT_NE(specify, nullptr);
            specify->ComboBoxConstant->SetItemIndex(13);
            specify->ComboBoxMode->SetItemIndex(3);
            specify->RadioButtonConstant->SetChecked(true);
            specify->SetModalResult(mrOk);
            // Posted after the OK result is set, so that the summary is read once the specify
            // dialog's loop has ended. Only then is the outer dialog cancelled.
            PostCall([&] {
                summaryAfterConfigure = dialog->LabelSpecifySettings->Caption();
                dialog->SetModalResult(mrCancel);
            });
        });
        // Choosing the preset disables this button, so it is enabled by hand before the click.
        dialog->ButtonConfigure->SetEnabled(true);
        dialog->ButtonConfigure->Click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(summaryAfterConfigure, L"MPEG 1, Layer 3, 320kbps, Mono");
    // Index 13 reached the settings although the outer dialog was cancelled: OK in the specify
    // dialog stores by itself.
    EXPECT_EQ(TGlobalVars::OutputMP3CBRBitRate, 13);
    EXPECT_EQ(TGlobalVars::OutputMP3Mode, 3);
    // The choice and the preset were not stored.
    EXPECT_EQ(TGlobalVars::OutputMP3Type, 1);
    EXPECT_EQ(TGlobalVars::OutputMP3Presets, 3);
    // The specify dialog was freed after use.
    EXPECT_EQ(OwnedForm<TMp3SettingsSpecifyForm>(dialog.form), nullptr);
}

// Mode 1 is mono and 0 is stereo; the rate and the bit depth are stored as the plain list indexes.
TEST_F(FormatDialogTest, WaveSpecifyRoundTrip) {
    Dialog<TWaveFormatSpecifyForm> dialog;
    EXPECT_EQ(dialog->ComboBoxSampleRate->Items()->Count(), 10);
    EXPECT_EQ(dialog->ComboBoxSampleRate->Items()->Strings(9), L"96000 Hz");
    TGlobalVars::OutputWAVSampleType = 4;
    TGlobalVars::OutputWAVBitesPerSample = 3;
    TGlobalVars::OutputWAVMode = 1;
    dialog->LoadOutputSettings();
    // The list index is the stored value itself, with no conversion between them.
    EXPECT_EQ(dialog->ComboBoxSampleRate->ItemIndex(), 4);
    EXPECT_EQ(dialog->ComboBoxBitDepth->ItemIndex(), 3);
    EXPECT_TRUE(dialog->RadioButtonMono->Checked());
    EXPECT_FALSE(dialog->RadioButtonStereo->Checked());
    dialog->ComboBoxSampleRate->SetItemIndex(9);
    dialog->ComboBoxBitDepth->SetItemIndex(0);
    dialog->RadioButtonStereo->SetChecked(true);
    dialog->StoreOutputSettings();
    EXPECT_EQ(TGlobalVars::OutputWAVSampleType, 9);
    EXPECT_EQ(TGlobalVars::OutputWAVBitesPerSample, 0);
    EXPECT_EQ(TGlobalVars::OutputWAVMode, 0);
    // Neither button checked leaves the mode; another stored mode leaves
    // the buttons.
    dialog->RadioButtonStereo->SetChecked(false);
    // Sets the mode to 1 so that a store which wrote stereo's 0 by default would be noticed.
    TGlobalVars::OutputWAVMode = 1;
    dialog->StoreOutputSettings();
    EXPECT_EQ(TGlobalVars::OutputWAVMode, 1);
    TGlobalVars::OutputWAVMode = 2;
    // Mono is checked beforehand, so the load of mode 2 has a visible state to preserve.
    dialog->RadioButtonMono->SetChecked(true);
    dialog->LoadOutputSettings();
    EXPECT_TRUE(dialog->RadioButtonMono->Checked());
}

TEST_F(FormatDialogTest, Mp3SpecifyRoundTripAndQualitySlider) {
    Dialog<TMp3SettingsSpecifyForm> dialog;
    EXPECT_EQ(dialog->ComboBoxConstant->Items()->Count(), 14);
    // The same index names different rates in the two lists: the minimum starts at 32 kbps and
    // ends at 256, the maximum starts at 40 and ends at 320.
    EXPECT_EQ(dialog->ComboBoxMin->Items()->Strings(12), L"256 kbps");
    EXPECT_EQ(dialog->ComboBoxMax->Items()->Strings(0), L"40 kbps");
    TGlobalVars::OutputMP3Mode = 2;
    TGlobalVars::OutputMP3CBR = false;
    TGlobalVars::OutputMP3CBRBitRate = 3;
    TGlobalVars::OutputMP3VBRBitRateMin = 4;
    TGlobalVars::OutputMP3VBRBitRateMax = 9;
    TGlobalVars::OutputMP3QualityLevel = false;
    TGlobalVars::OutputMP3QualityLevelValue = 7;
    TGlobalVars::OutputMP3ABRBitRate = 11;
    TGlobalVars::OutputMP3WriteXING = false;
    TGlobalVars::OutputMP3Checksum = true;
    dialog->LoadOutputSettings();
    EXPECT_TRUE(dialog->RadioButtonVariable->Checked());
    EXPECT_FALSE(dialog->RadioButtonConstant->Checked());
    EXPECT_TRUE(dialog->RadioButtonSetAverage->Checked());
    // The slider runs against the quality level: position = 9 - level, so level 7 puts it at 2,
    // while the label shows the level.
    EXPECT_EQ(dialog->ImageSliderQuality->Value(), 2);
    EXPECT_EQ(dialog->LabelQuality->Caption(), L"7");
    // Stored back unchanged.
    SetDefaultSettings();
    // The settings were reset to their defaults just before, so the values expected below can only
    // have come from the dialog's controls.
    dialog->StoreOutputSettings();
    EXPECT_EQ(TGlobalVars::OutputMP3Mode, 2);
    EXPECT_FALSE(TGlobalVars::OutputMP3CBR);
    EXPECT_EQ(TGlobalVars::OutputMP3CBRBitRate, 3);
    EXPECT_EQ(TGlobalVars::OutputMP3VBRBitRateMin, 4);
    EXPECT_EQ(TGlobalVars::OutputMP3VBRBitRateMax, 9);
    EXPECT_FALSE(TGlobalVars::OutputMP3QualityLevel);
    EXPECT_EQ(TGlobalVars::OutputMP3QualityLevelValue, 7);
    EXPECT_EQ(TGlobalVars::OutputMP3ABRBitRate, 11);
    EXPECT_FALSE(TGlobalVars::OutputMP3WriteXING);
    EXPECT_TRUE(TGlobalVars::OutputMP3Checksum);
    // The slider's right end is quality level 0.
    dialog->ImageSliderQuality->SetValue(9);
    EXPECT_EQ(dialog->LabelQuality->Caption(), L"0");
    dialog->StoreOutputSettings();
    // Position 9 is stored as 9 - 9 = 0, the inverse of the conversion made on loading.
    EXPECT_EQ(TGlobalVars::OutputMP3QualityLevelValue, 0);
}

// Keeps the maximum above the minimum. The combo box changed last wins and the other one is moved.
TEST_F(FormatDialogTest, Mp3MinimumAndMaximumFollowEachOther) {
    Dialog<TMp3SettingsSpecifyForm> dialog;
    // Minimum 256 kbps with the maximum at 40 kbps: the maximum moves to
    // index 12, 320 kbps.
    dialog->ComboBoxMax->SetItemIndex(0);
    dialog->ComboBoxMin->SetItemIndex(12);
    // The handler is called directly after the index is set. As the maximum list is one step
    // ahead, giving both boxes the same index yields the next higher rate: 12 is 256 as minimum
    // and 320 as maximum.
    dialog->ComboBoxMinChange(dialog->ComboBoxMin);
    EXPECT_EQ(dialog->ComboBoxMax->ItemIndex(), 12);
    EXPECT_EQ(dialog->ComboBoxMax->Items()->Strings(12), L"320 kbps");
    // Maximum 40 kbps with the minimum at 80 kbps: the minimum moves to 32.
    dialog->ComboBoxMin->SetItemIndex(5);
    dialog->ComboBoxMax->SetItemIndex(0);
    dialog->ComboBoxMaxChange(dialog->ComboBoxMax);
    // Maximum index 0 is 40 kbps, and the only minimum below it is index 0, 32 kbps.
    EXPECT_EQ(dialog->ComboBoxMin->ItemIndex(), 0);
    // A maximum above the minimum moves nothing.
    dialog->ComboBoxMax->SetItemIndex(6);
    // Both handlers run on a pair that is already in order, so neither may move the other box.
    dialog->ComboBoxMaxChange(dialog->ComboBoxMax);
    dialog->ComboBoxMinChange(dialog->ComboBoxMin);
    EXPECT_EQ(dialog->ComboBoxMin->ItemIndex(), 0);
    EXPECT_EQ(dialog->ComboBoxMax->ItemIndex(), 6);
}

// The constant or variable choice governs the whole variable group; quality or average counts only
// inside that group.
TEST_F(FormatDialogTest, Mp3SpecifyEnabling) {
    // The first two fields are the buttons to check, the last four the enabled states expected.
    struct Case { bool constant, quality; bool constantList, variableGroup, slider, average; };
    const Case cases[] = {
        {true, true, true, false, false, false},
        {true, false, true, false, false, false},
        {false, true, false, true, true, false},
        {false, false, false, true, false, true},
    };
    Dialog<TMp3SettingsSpecifyForm> dialog;
    dialog->Show();
    // One dialog serves every row, so each row also proves that the states left by the previous
    // one are recomputed.
    for (const Case& c : cases) {
        (c.constant ? dialog->RadioButtonConstant : dialog->RadioButtonVariable)->SetChecked(true);
        (c.quality ? dialog->RadioButtonQuality : dialog->RadioButtonSetAverage)->SetChecked(true);
        SCOPED_TRACE(testing::Message() << "constant " << c.constant << " quality " << c.quality);
        EXPECT_EQ(dialog->ComboBoxConstant->Enabled(), c.constantList);
        // The casts give the controls one common pointer type, which the braced list needs.
        for (TControl* control : {static_cast<TControl*>(dialog->GroupBoxVariable),
                                  static_cast<TControl*>(dialog->ComboBoxMin), static_cast<TControl*>(dialog->LabelMax),
                                  static_cast<TControl*>(dialog->RadioButtonQuality),
                                  static_cast<TControl*>(dialog->CheckBoxWriteXING)})
            EXPECT_EQ(control->Enabled(), c.variableGroup) << control->Name();
        EXPECT_EQ(dialog->ImageSliderQuality->Enabled(), c.slider);
        EXPECT_EQ(dialog->LabelQuality->Enabled(), c.slider);
        EXPECT_EQ(dialog->LabelLow->Enabled(), c.slider);
        EXPECT_EQ(dialog->ComboBoxSetAverage->Enabled(), c.average);
        // The checksum applies to constant and variable rates alike, so it stays enabled in every
        // row.
        EXPECT_TRUE(dialog->CheckBoxChecksum->Enabled());
    }
    dialog->Hide();
}

TEST_F(FormatDialogTest, OggSpecifyRoundTripAndEnabling) {
    Dialog<TOGGSettingsSpecifyForm> dialog;
    EXPECT_EQ(dialog->ComboBoxSetAverage->Items()->Strings(6), L"350 kbps");
    // Variable is the designed choice; loading an average setting below must therefore switch the
    // buttons.
    EXPECT_TRUE(dialog->RadioButtonVariable->Checked());
    TGlobalVars::OutputOGGMode = 1;
    TGlobalVars::OutputOGGABR = true;
    TGlobalVars::OutputOGGABRBitRate = 2;
    TGlobalVars::OutputOGGQualityValue = 35;
    dialog->LoadOutputSettings();
    dialog->Show();
    EXPECT_EQ(dialog->GroupBoxMode->ItemIndex(), 1);
    EXPECT_TRUE(dialog->RadioButtonAverage->Checked());
    EXPECT_EQ(dialog->LabelQuality->Caption(), L"35%");
    EXPECT_TRUE(dialog->ComboBoxSetAverage->Enabled());
    // The quality value 35 is loaded and shown, although its slider is disabled while the average
    // rate is chosen.
    EXPECT_FALSE(dialog->ImageSliderQuality->Enabled());
    EXPECT_FALSE(dialog->LabelQuality->Enabled());
    ClickControl(dialog->RadioButtonVariable);
    EXPECT_FALSE(dialog->ComboBoxSetAverage->Enabled());
    EXPECT_TRUE(dialog->ImageSliderQuality->Enabled());
    EXPECT_TRUE(dialog->LabelHigh->Enabled());
    dialog->ImageSliderQuality->SetValue(100);
    EXPECT_EQ(dialog->LabelQuality->Caption(), L"100%");
    dialog->StoreOutputSettings();
    EXPECT_EQ(TGlobalVars::OutputOGGMode, 1);
    EXPECT_FALSE(TGlobalVars::OutputOGGABR);
    // The average rate is stored even though its list is disabled, so index 2 is still there if
    // the user goes back to it.
    EXPECT_EQ(TGlobalVars::OutputOGGABRBitRate, 2);
    EXPECT_EQ(TGlobalVars::OutputOGGQualityValue, 100);
    dialog->Hide();
}

TEST_F(FormatDialogTest, HelpButtonsOpenTheirTopics) {
    // One log collects the requests of the whole loop, which is why the final count must equal the
    // number of dialogs.
    HelpLog help;
    for (const SetupCase& c : SetupCases()) {
        std::unique_ptr<TFormatSetupForm, TObjectFree> dialog(c.make());
        dialog->Show();
        ClickControl(dialog->ButtonHelp);
        // Stops the test when nothing was logged, since back() on an empty container is undefined.
        ASSERT_FALSE(help.requests.empty()) << c.name;
        EXPECT_EQ(help.LastTopic(), c.helpTopic);
        EXPECT_EQ(help.requests.back().Owner, dialog->Handle());
        EXPECT_EQ(help.requests.back().Command, 0);
        // Checks only that the target names a topic inside a compiled help file, not where that
        // file lies.
        EXPECT_NE(help.requests.back().Target.find(L".chm::/"), std::wstring::npos);
        dialog->Hide();
    }
    EXPECT_EQ(help.requests.size(), 4u);
}

}  // namespace
