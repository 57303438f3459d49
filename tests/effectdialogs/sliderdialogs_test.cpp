// The slider dialogs of the effect family: their rows (ranges, fields,
// lenient and strict edit fields), every preset against the published
// tables, loading and storing, the signed key filter, OK with Enter and the
// help topic.
#include "audioops/effectdialogs.h"
#include "audioops/filterdialogs.h"
#include "effecttest_util.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/sysutils.h"

namespace {

using G = TGlobalVars;
using SliderDialogTest = EffectDialogTest;

// One slider with its edit field. The name is a suffix: SliderOf and EditOf put "ImageSlider" or
// "Edit" in front of it to find the two controls. The field points at the setting that StoreParams
// must write, and factory is the value expected on the slider after a plain LoadParams.
struct Row {
    const wchar_t* name;
    int min, max;
    std::int32_t* field;
    int factory;
};

// Everything the tests expect of one dialog. The order of rows must be the order of the form's
// Param(i), and each preset lists its values in that same order, since the tests match all three
// by index alone.
struct SliderCase {
    const char* name;
    std::function<TSliderEffectForm*(IEffectPreviewHost*)> make;
    const wchar_t* caption;
    // Compared both with the form's own EffectId and with the number StoreParams leaves in
    // PreviewOperationTypes.
    int effectId;
    std::vector<Row> rows;
    std::vector<std::pair<const wchar_t*, std::vector<int>>> presets;
};

// Gives the form classes one common factory signature, so that they can stand in a single table.
// The pointer to T converts to the base class on return, and the tests hand it to a FormPtr.
template <class T>
std::function<TSliderEffectForm*(IEffectPreviewHost*)> Maker() {
    return [](IEffectPreviewHost* host) { return TCustomForm::Make<T>(nullptr, host); };
}

// Builds the table anew on each call, but its field pointers lead to the shared static settings,
// so a store made for one form stays visible to later code. A new dialog needs one value per row
// in each preset: Echo's "Large Cavern" {300, 25, 30} means DelayTime 300, MixDepth 25 and
// FeedbackGain 30.
std::vector<SliderCase> SliderCases() {
    return {
        {"Echo", Maker<TEchoForm>(), L"Echo", 5,
         {{L"DelayTime", 0, 5000, &G::DefEchoDelayTime, 200},
          {L"MixDepth", 0, 100, &G::DefEchoMixDepth, 70},
          {L"FeedbackGain", 0, 100, &G::DefEchoFeedbackGain, 40}},
         {{L"Echo", {200, 70, 40}},
          {L"Slapback Left Channel", {120, 50, 0}},
          {L"Slapback Right Channel", {60, 50, 0}},
          {L"Large Cavern", {300, 25, 30}},
          {L"Large Tunnel", {80, 70, 60}},
          {L"Many Echoes", {500, 50, 70}},
          {L"Phylarmonic hall", {340, 10, 70}},
          {L"Psychodelic reverb", {750, 30, 70}},
          {L"Small Cavern", {200, 70, 10}},
          {L"Small Echo", {200, 70, 0}},
          {L"Small Tunnel", {26, 60, 10}},
          {L"Very Large Cavern", {360, 35, 50}}}},
        {"CossFade", Maker<TCossFadeForm>(), L"Coss Fade", 7,
         {{L"Initial", 0, 100, &G::DefFadeInt, 50}, {L"Final", 0, 100, &G::DefFadeFin, 50}},
         {{L"Full Fade In", {0, 100}},
          {L"Soft Fade In 80%", {20, 100}},
          {L"Soft Fade In 50%", {50, 100}},
          {L"Full Fade Out", {100, 0}},
          {L"Soft Fade Out 50%", {100, 50}},
          {L"Soft Fade Out 80%", {100, 20}}}},
        {"Compressor", Maker<TDynamicRangeCompressorForm>(), L"Dynamic Range Compressor", 1,
         {{L"Threshold", -40, 0, &G::DefCompressorThreshold, -10}, {L"Rate", 0, 100, &G::DefCompressorRate, 50}},
         {{L"General Voice Level", {-10, 50}}, {L"TV / Radio Advertisement", {-6, 50}}}},
        {"Flanger", Maker<TFlangerForm>(), L"Flanger", 13,
         {{L"DelayRate", 0, 100, &G::DefFlangerDelayRate, 14},
          {L"MixDepth", 0, 100, &G::DefFlangerMixDepth, 50},
          {L"FeedbackGain", 0, 100, &G::DefFlangerFeedbackGain, 30},
          {L"SweepDepth", 0, 100, &G::DefFlangerSweepDepth, 99},
          {L"SweepRate", 0, 100, &G::DefFlangerSweepRate, 18},
          {L"SweepPhase", 0, 359, &G::DefFlangerSweepPhase, 40}},
         {{L"Blur", {14, 50, 30, 99, 18, 40}},
          {L"Classic Flanger", {14, 50, 30, 99, 10, 70}},
          {L"Crying Flanger", {14, 35, 70, 99, 7, 70}},
          {L"Deep Slow Flanger", {80, 70, 50, 10, 1, 20}},
          {L"Fast Sweeping Loop", {100, 50, 85, 90, 30, 90}},
          {L"Flanger-Vibrato", {6, 49, 10, 54, 53, 40}},
          {L"Light Chorus", {70, 50, 1, 99, 0, 50}},
          {L"Light Reflective Room", {100, 10, 90, 10, 10, 90}},
          {L"Little Steel Balls", {100, 50, 85, 99, 100, 90}},
          {L"Metal Bunker", {70, 45, 88, 99, 0, 50}},
          {L"Old TV-Set", {14, 50, 75, 99, 0, 120}},
          {L"Receiver", {100, 50, 85, 80, 15, 90}},
          {L"Reflective Room", {14, 8, 41, 1, 42, 40}},
          {L"Slow & Easy Flanger", {10, 50, 1, 99, 1, 35}},
          {L"Slow Flanger", {3, 35, 10, 40, 4, 40}},
          {L"Soft Spread", {15, 72, 18, 22, 11, 12}},
          {L"Up & Down", {80, 50, 70, 10, 19, 20}}}},
        {"Chorus", Maker<TChorusForm>(), L"Chorus", 14,
         {{L"DelayRate", 0, 100, &G::DefChorusDelayRate, 10},
          {L"MixDepth", 0, 100, &G::DefChorusMixDepth, 20},
          {L"FeedbackGain", 0, 100, &G::DefChorusFeedbackGain, 60},
          {L"SweepDepth", 0, 100, &G::DefChorusSweepDepth, 0},
          {L"SweepRate", 0, 100, &G::DefChorusSweepRate, 0},
          {L"SweepPhase", 0, 359, &G::DefChorusSweepPhase, 90}},
         {{L"Bathroom", {10, 20, 60, 0, 0, 90}},
          {L"Bathroom with Light Flanger", {31, 45, 60, 25, 12, 90}},
          {L"Cassete Tape Hard Stretched", {31, 45, 60, 90, 25, 0}},
          {L"Cassete Tape Light Stretched", {8, 50, 25, 1, 25, 90}},
          {L"Electronic Voice", {7, 60, 0, 15, 90, 90}},
          {L"Flying Hard Flanger", {90, 50, 90, 2, 12, 90}},
          {L"Psychedelic", {31, 70, 50, 1, 1, 90}},
          {L"Simple Chorus", {7, 45, 2, 0, 1, 90}},
          {L"Slow Metallic Flanger", {31, 45, 60, 12, 9, 120}},
          {L"Stereo Chorus Left", {5, 30, 60, 2, 12, 90}},
          {L"Stereo Chorus Right", {7, 30, 60, 3, 10, 90}}}},
        {"MixStereo", Maker<TMixStereoForm>(), L"Mix Stereo Channels", 8,
         {{L"NewLeftChannelLeft", 0, 100, &G::DefMixChanLL, 50},
          {L"NewLeftChannelRight", 0, 100, &G::DefMixChanLR, 50},
          {L"NewRightChannelLeft", 0, 100, &G::DefMixChanRL, 50},
          {L"NewRightChannelRight", 0, 100, &G::DefMixChanRR, 50}},
         {{L"50/50 Mixing", {50, 50, 50, 50}},
          {L"Both = Left", {100, 0, 100, 0}},
          {L"Both = Right", {0, 100, 0, 100}},
          {L"Full Mix", {100, 100, 100, 100}},
          {L"Less Stereo -20%", {80, 20, 20, 80}},
          {L"Less Stereo -30%", {70, 30, 30, 70}},
          {L"Swap Channels", {0, 100, 100, 0}}}},
        {"NoiseReduction", Maker<TNoiseReductionForm>(), L"Noise Reduction", 9,
         {{L"Threshold", -96, 10, &G::DefNoiseReductionThreshold, -13},
          {L"Rate", 1, 100, &G::DefNoiseReductionRate, 99},
          {L"RMSTime", 0, 1000, &G::DefNoiseReductionRMSTime, 55}},
         {{L"Cassette Noise Reduce", {-13, 99, 55}},
          {L"Expand for Music", {-12, 40, 100}},
          {L"Expand -30dB", {-30, 100, 100}},
          {L"Expand -40dB", {-40, 100, 100}},
          {L"Expand -50dB", {-50, 100, 100}},
          {L"Soft Expand for Music", {-15, 20, 100}},
          {L"Voice Breath Reduce", {-30, 25, 30}}}},
        {"Phaser", Maker<TPhaserForm>(), L"Phaser", 12,
         {{L"DelayTime", 0, 5000, &G::DefPhaserDelayTime, 300},
          {L"MixDepth", 0, 100, &G::DefPhaserMixDepth, 30},
          {L"FeedbackGain", 0, 100, &G::DefPhaserFeedbackGain, 45}},
         {{L"Gymnastic Hall", {300, 30, 45}},
          {L"Large Hall", {239, 80, 85}},
          {L"Shower Room", {60, 30, 60}},
          {L"Stadium", {400, 25, 50}}}},
        {"Reverb", Maker<TReverbForm>(), L"Reverb", 6,
         {{L"DelayTime", 0, 1000, &G::DefReverbDelayTime, 30},
          {L"MixDepth", 0, 100, &G::DefReverbMixDepth, 60},
          {L"FeedbackGain", 0, 100, &G::DefReverbFeedbackGain, 60},
          {L"ReverbGain", 0, 100, &G::DefReverbGain, 30},
          {L"ReverbFrequency", 10, 22500, &G::DefReverbFrequency, 11025},
          {L"Taps", 0, 10, &G::DefReverbTaps, 8}},
         {{L"Allien Saying", {30, 60, 60, 30, 11025, 8}},
          {L"Cellar", {30, 60, 25, 60, 11025, 10}},
          {L"Metal", {25, 40, 8, 40, 11025, 10}},
          {L"Metal Flanger", {4, 41, 28, 20, 11025, 10}},
          {L"Metal Resonance (Second Metal Voice)", {4, 10, 97, 0, 11025, 10}},
          {L"Room Left Channel", {15, 10, 28, 88, 11025, 10}},
          {L"Room Right Channel", {15, 11, 35, 92, 11025, 10}},
          {L"Small Room Left Channel", {2, 10, 31, 59, 11025, 10}},
          {L"Small Room Right Channel", {2, 10, 29, 61, 11025, 10}}}},
        {"Vibrato", Maker<TVibratoForm>(), L"Vibrato", 21,
         {{L"SweepDepth", 0, 100, &G::VibratoSweepDepth, 40},
          {L"SweepRate", 0, 50, &G::VibratoSweepRate, 15},
          {L"SweepPhase", 0, 359, &G::VibratoSweepPhase, 95}},
         {{L"Fast Vibrato", {40, 15, 95}}, {L"Robotic Voice", {70, 20, 90}}, {L"Slow Vibrato", {40, 1, 95}}}},
    };
}

// For "DelayTime" this looks up the control named "ImageSliderDelayTime".
TImageSlider* SliderOf(TEffectForm* form, const wchar_t* name) {
    return form->Control<TImageSlider>(std::wstring(L"ImageSlider") + name);
}
TEdit* EditOf(TEffectForm* form, const wchar_t* name) { return form->Control<TEdit>(std::wstring(L"Edit") + name); }

// Runs each dialog in two halves: settings to sliders to edit texts with the form shown, then
// sliders to settings with the form hidden.
TEST_F(SliderDialogTest, RowsLoadShowAndStoreTheirSettingsFields) {
    for (const SliderCase& c : SliderCases()) {
        SCOPED_TRACE(c.name);
        FormPtr<TSliderEffectForm> form(c.make(&host));
        EXPECT_EQ(form->Caption(), c.caption);
        EXPECT_EQ(form->EffectId(), c.effectId);
        // This has to stop the test on a mismatch, because the loops below run to ParamCount and
        // index c.rows with the same number.
        ASSERT_EQ(form->ParamCount(), static_cast<int>(c.rows.size()));
        // The factory values reach the sliders and, once shown, the fields.
        form->LoadParams();
        form->Show();
        for (int i = 0; i < form->ParamCount(); ++i) {
            const Row& row = c.rows[i];
            SCOPED_TRACE(Narrow(row.name));
            TImageSlider* slider = SliderOf(form.get(), row.name);
            ASSERT_NE(slider, nullptr);
            // Ties the lookup by name to the lookup by index. The store check further down and the
            // preset test use the index only, so they rely on this order.
            EXPECT_EQ(slider, form->Param(i).Slider);
            EXPECT_EQ(slider->MinValue(), row.min);
            EXPECT_EQ(slider->MaxValue(), row.max);
            EXPECT_EQ(slider->Increment(), 1);
            // Compared for equality, so an additional option beside soSmooth fails as well.
            EXPECT_EQ(slider->Options(), soSmooth);
            EXPECT_EQ(slider->Value(), row.factory);
            EXPECT_EQ(EditOf(form.get(), row.name)->Text(), IntToStr(row.factory));
        }
        // Loading the factory values leaves the box on its first item, even where those values
        // equal a preset, as Echo's 200, 70, 40 do.
        EXPECT_EQ(form->ComboBoxPreset->ItemIndex(), 0);
        EXPECT_EQ(form->ComboBoxPreset->Text(), L"Select Preset");
        form->Hide();
        // Stored values come from the sliders, in each field.
        TGlobalVars::PreviewOperationTypes = -1;
        // Subtracting the index gives sliders with the same maximum different values, so two
        // swapped fields are noticed. Flanger's six sliders get 100, 99, 98, 97, 96 and 354. The
        // results stay within each slider's range, so clamping does not interfere.
        for (int i = 0; i < form->ParamCount(); ++i) form->Param(i).Slider->SetValue(c.rows[i].max - i);
        form->StoreParams();
        // The -1 put there beforehand is not an id in the table, so the check passes only if
        // StoreParams has written the id.
        EXPECT_EQ(TGlobalVars::PreviewOperationTypes, c.effectId);
        for (int i = 0; i < form->ParamCount(); ++i) EXPECT_EQ(*c.rows[i].field, c.rows[i].max - i) << i;
    }
}

// Applies the presets one after another to the same form, so each must overwrite what the one
// before it left. After "Echo" (200, 70, 40), "Slapback Left Channel" has to bring all three
// sliders to 120, 50, 0, including the zero.
TEST_F(SliderDialogTest, EveryPresetSetsExactlyItsTableRow) {
    for (const SliderCase& c : SliderCases()) {
        SCOPED_TRACE(c.name);
        FormPtr<TSliderEffectForm> form(c.make(&host));
        form->LoadParams();
        form->Show();
        // The extra item is "Select Preset" at index 0, which moves preset k of the table to item
        // k + 1. With Echo's 12 presets the box must hold 13 items.
        ASSERT_EQ(form->ComboBoxPreset->Items()->Count(), static_cast<int>(c.presets.size()) + 1);
        EXPECT_EQ(form->ComboBoxPreset->Items()->Strings(0), L"Select Preset");
        for (std::size_t k = 0; k < c.presets.size(); ++k) {
            const auto& [label, values] = c.presets[k];
            SCOPED_TRACE(Narrow(label));
            EXPECT_EQ(form->ComboBoxPreset->Items()->Strings(static_cast<int>(k) + 1), label);
            ChoosePreset(form.get(), static_cast<int>(k) + 1);
            // Storing after each choice lets the settings be compared as well as the edit texts,
            // which shows that the preset reached the sliders and not just the fields.
            form->StoreParams();
            for (std::size_t i = 0; i < values.size(); ++i) {
                EXPECT_EQ(*c.rows[i].field, values[i]) << Narrow(c.rows[i].name);
                EXPECT_EQ(EditOf(form.get(), c.rows[i].name)->Text(), IntToStr(values[i]));
            }
            // The box keeps showing the preset.
            EXPECT_EQ(form->ComboBoxPreset->ItemIndex(), static_cast<int>(k) + 1);
        }
        // "Select Preset" changes nothing.
        std::vector<int> before;
        // At this point the sliders hold the last preset of the table, for example 360, 35, 50 for
        // Echo, and choosing item 0 must leave them there.
        for (int i = 0; i < form->ParamCount(); ++i) before.push_back(form->Param(i).Slider->Value());
        ChoosePreset(form.get(), 0);
        for (int i = 0; i < form->ParamCount(); ++i) EXPECT_EQ(form->Param(i).Slider->Value(), before[i]);
        form->Hide();
    }
}

// Writes impossible settings, then loads and stores without showing the form in between. The
// corrected numbers therefore come from the sliders' limits and not from anything an edit field
// does when it is left.
TEST_F(SliderDialogTest, SettingsOutsideASlidersRangeAreClampedOnLoad) {
    G::DefReverbFrequency = 30000;
    G::DefReverbTaps = -3;
    G::DefEchoDelayTime = 9999;
    auto reverb = MakeForm<TReverbForm>(nullptr, &host);
    reverb->LoadParams();
    reverb->StoreParams();
    EXPECT_EQ(G::DefReverbFrequency, 22500);  // beyond the "22050 Hz" label
    EXPECT_EQ(G::DefReverbTaps, 0);           // below the "1" label
    // The frequency field takes three typed digits; the slider and the
    // presets reach five.
    TEdit* frequency = reverb->Control<TEdit>(L"EditReverbFrequency");
    // A limit on typing only. The text check after Show finds all five digits of 22500 in this
    // same field, because text set by the program is not cut to MaxLength.
    EXPECT_EQ(frequency->MaxLength(), 3);
    EXPECT_EQ(reverb->Control<TEdit>(L"EditDelayTime")->MaxLength(), 4);
    // The label is fixed text and is not derived from the slider, whose maximum is 22500.
    EXPECT_EQ(reverb->Control<TLabel>(L"LabelReverbFrequencyMax")->Caption(), L"22050 Hz");
    reverb->Show();
    EXPECT_EQ(frequency->Text(), L"22500");
    reverb->Hide();
    auto echo = MakeForm<TEchoForm>(nullptr, &host);
    echo->LoadParams();
    echo->StoreParams();
    EXPECT_EQ(G::DefEchoDelayTime, 5000);
}

// A lenient field never raises an error for text it cannot use. While such text stands there the
// slider keeps its value; on exit a number beyond the range goes to the nearest limit and text
// that is no integer goes to the minimum, which is 0 here.
TEST_F(SliderDialogTest, LenientFieldTurnsRedWhileOutOfRangeAndIsClampedWhenLeft) {
    auto form = MakeForm<TEchoForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    TEdit* edit = EditOf(form.get(), L"DelayTime");
    TImageSlider* slider = SliderOf(form.get(), L"DelayTime");
    // The two middle members describe the state right after the text is set, the last two the
    // state after the exit handler has run.
    struct Case { const wchar_t* typed; bool red; int sliderWhileTyped; const wchar_t* afterExit; int sliderAfter; };
    const Case cases[] = {
        {L"6000", true, 200, L"5000", 5000},
        {L"", true, 200, L"0", 0},
        {L"12a", true, 200, L"0", 0},
        {L"1234", false, 1234, L"1234", 1234},
        {L"007", false, 7, L"7", 7},  // the slider writes the canonical text back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        // Gives each case the same start. Without it the empty text would follow the 5000 left by
        // the first case, and the expected 200 could not show that the slider stayed where it was.
        slider->SetValue(200);
        // Setting the text already runs the change handler, so colour and slider can be checked at
        // once.
        edit->SetText(c.typed);
        EXPECT_EQ(edit->Font()->Color(), c.red ? clRed : clWindowText);
        EXPECT_EQ(slider->Value(), c.sliderWhileTyped);
        // Calls the handler directly, so no focus change is needed. For "6000" it clamps to 5000,
        // rewrites the text, moves the slider and takes the red away.
        form->Param(0).Edit->OnExit(edit);
        EXPECT_EQ(edit->Text(), c.afterExit);
        EXPECT_EQ(slider->Value(), c.sliderAfter);
        EXPECT_EQ(edit->Font()->Color(), clWindowText);
    }
    form->Hide();
}

// In contrast to the lenient field, this one lets the failed integer conversion through as
// EConvertError, both when the text changes and when the field is left. Numbers out of range are
// treated as in the lenient field: red first, clamped on exit.
TEST_F(SliderDialogTest, StrictFieldRaisesTheConversionErrorForNonNumbers) {
    auto form = MakeForm<TEchoForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    TEdit* edit = EditOf(form.get(), L"MixDepth");
    TImageSlider* slider = SliderOf(form.get(), L"MixDepth");
    // The change arrives from the field's window, so the application's
    // handler reports the error.
    {
        TDialogScript script;
        edit->SetText(L"");
        // Stops the test if no message came, as the next check reads element 0.
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        // A search with rfind from position 0 can match only at the start, so this is a test for
        // the beginning of the text. Whatever follows the phrase is left open.
        EXPECT_EQ(script.MessageBoxes()[0].Text.rfind(L"'' is not a valid integer value", 0), 0u)
            << Narrow(script.MessageBoxes()[0].Text);
    }
    // The conversion failed before the slider was touched, so it still has the factory value.
    EXPECT_EQ(slider->Value(), 70);
    // Here the test itself calls the handler, so the exception arrives at the caller instead of
    // ending in a message box.
    EXPECT_THROW(form->Param(1).Edit->OnExit(edit), EConvertError);
    form->StoreParams();  // the slider's value is what is stored
    EXPECT_EQ(G::DefEchoMixDepth, 70);
    // In range it moves the slider; out of range it is red and clamped when
    // left.
    edit->SetText(L"150");
    EXPECT_EQ(edit->Font()->Color(), clRed);
    EXPECT_EQ(slider->Value(), 70);
    form->Param(1).Edit->OnExit(edit);
    EXPECT_EQ(edit->Text(), L"100");
    EXPECT_EQ(slider->Value(), 100);
    form->Hide();
}

// The threshold's range starts at -96, so its field must accept a minus sign and cannot have the
// digits-only window style that the other two fields carry.
TEST_F(SliderDialogTest, DigitFieldsTakeOnlyDigitsOnceShownAndTheThresholdsKeepTheirStyle) {
    auto form = MakeForm<TNoiseReductionForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    // ES_NUMBER makes a Windows edit control refuse typed characters other than digits. The mask
    // leaves zero when the style is absent. Reading it needs the window handle, so the form is
    // shown first.
    auto style = [](TEdit* edit) { return GetWindowLongPtrW(edit->Handle(), GWL_STYLE) & ES_NUMBER; };
    EXPECT_EQ(style(EditOf(form.get(), L"Threshold")), 0);
    EXPECT_NE(style(EditOf(form.get(), L"Rate")), 0);
    EXPECT_NE(style(EditOf(form.get(), L"RMSTime")), 0);
    // The time field takes three typed digits; 1000 comes from the slider.
    EXPECT_EQ(EditOf(form.get(), L"RMSTime")->MaxLength(), 3);
    // The slider's maximum has four digits, one more than can be typed. Moving the slider writes
    // the text from the program, which MaxLength does not restrict.
    SliderOf(form.get(), L"RMSTime")->SetValue(1000);
    EXPECT_EQ(EditOf(form.get(), L"RMSTime")->Text(), L"1000");
    form->Hide();
}

// The signed-number key filter on a threshold field: text, selection, key,
// whether the key passes.
TEST_F(SliderDialogTest, SignedKeyFilterPassesDigitsAndALeadingMinusOnly) {
    TDialogScript script;
    auto form = MakeForm<TDynamicRangeCompressorForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    TEdit* edit = EditOf(form.get(), L"Threshold");
    edit->SetFocus();
    // The selection matters because a typed key replaces it: a minus already in the text is no
    // obstacle if it is about to be overwritten. That is why "-1" fully selected accepts a minus
    // while "-10" with only a caret at the start does not.
    struct Case { const wchar_t* text; int selStart, selLength; wchar_t key; bool passes; };
    const Case cases[] = {
        {L"10", 0, 0, L'5', true},
        {L"10", 1, 0, L'-', false},   // in the middle
        {L"-10", 0, 0, L'-', false},  // a minus is already there
        {L"10", 0, 0, L'-', true},    // at the start
        {L"10", 0, 2, L'-', true},    // the whole text selected
        {L"", 0, 0, L'-', true},      // empty field
        {L"-1", 0, 2, L'-', true},    // selected text with a minus
        {L"10", 2, 0, L'a', false},
        {L"10", 2, 0, L'+', false},
        {L"10", 2, 0, L'.', true},
        {L"10", 2, 0, wchar_t(8), true},
        {L"10", 2, 0, wchar_t(13), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.text) << " key " << int(c.key));
        // The text comes first because replacing it resets the selection of a Windows edit
        // control. The start and length set afterwards are the ones the handler sees.
        edit->SetText(c.text);
        edit->SetSelStart(c.selStart);
        edit->SetSelLength(c.selLength);
        // The handler takes the key by reference and sets it to 0 to swallow it, so it gets a copy
        // and the expected key in c stays intact.
        wchar_t key = c.key;
        edit->OnKeyPress(edit, key);
        EXPECT_EQ(key, c.passes ? c.key : wchar_t(0));
    }
    // Typed through the window: a letter is dropped, a full stop turns the
    // lenient field red and leaving it puts the minimum.
    edit->SetText(L"");
    // WM_CHAR passes through the key filter, which SetText does not. The minus is accepted in the
    // empty field, 1 and 2 follow, the x is dropped and the full stop stays, giving "-12.".
    // SendMessageW returns only after each message has been handled, so the text is complete after
    // the loop.
    for (wchar_t c : std::wstring(L"-1x2.")) SendMessageW(edit->Handle(), WM_CHAR, c, 0);
    EXPECT_EQ(edit->Text(), L"-12.");
    EXPECT_EQ(edit->Font()->Color(), clRed);
    // "-12." is not an integer, so the field falls back to the slider's minimum of -40 and not to
    // the nearby -12.
    form->Param(0).Edit->OnExit(edit);
    EXPECT_EQ(edit->Text(), L"-40");
    EXPECT_EQ(form->Param(0).Slider->Value(), -40);
    form->Hide();
}

// Enter in a field closes through the default OK button: Echo's OK moves
// the focus first, so the typed value is clamped and reaches its slider;
// Mix Stereo Channels closes at once and keeps the slider's last value.
TEST_F(SliderDialogTest, EnterStoresTheClampedValueButMixStereoKeepsTheSlider) {
    // The member stored is the setting expected after Enter with 150 typed: 100 where the text was
    // clamped on the way out, 50 where the slider kept its factory value.
    struct Case { const char* name; std::function<TSliderEffectForm*()> make; int param; std::int32_t* field; int stored; };
    const Case cases[] = {
        {"Echo", [this] { return TCustomForm::Make<TEchoForm>(nullptr, &host); }, 1, &G::DefEchoMixDepth, 100},
        {"MixStereo", [this] { return TCustomForm::Make<TMixStereoForm>(nullptr, &host); }, 0, &G::DefMixChanLL, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormPtr<TSliderEffectForm> form(c.make());
        form->LoadParams();
        TEdit* edit = form->Param(c.param).Edit;
        // Has to be queued before ShowModal, which does not return until the dialog closes; the
        // call then runs inside the modal loop. Capturing by reference works because form and edit
        // outlive that loop.
        PostCall([&] {
            edit->SetFocus();
            edit->SetText(L"150");  // out of range: not taken by the slider
            PressKey(VK_RETURN);
        });
        // Without mrOk the dialog was not closed by its OK button, and the stored value would say
        // nothing about Enter.
        ASSERT_EQ(form->ShowModal(), mrOk);
        // Storing comes after the dialog has closed and reads the sliders, so text that did not
        // reach its slider is lost, as with Mix Stereo Channels.
        form->StoreParams();
        EXPECT_EQ(*c.field, c.stored);
    }
}

// The forms in the table all lead to the same topic. LoadParams is left out, so Help must work
// without loaded settings.
TEST_F(SliderDialogTest, HelpOpensTheEffectsTopic) {
    for (const SliderCase& c : SliderCases()) {
        SCOPED_TRACE(c.name);
        HelpLog help;
        FormPtr<TSliderEffectForm> form(c.make(&host));
        form->Show();
        ClickControl(form->ButtonHelp);
        EXPECT_EQ(help.LastTopic(), L"effects.htm");
        EXPECT_EQ(help.commands.back(), 0);
        // Help must not set a modal result, since that would close the dialog.
        EXPECT_EQ(form->ModalResult(), mrNone);
        form->Hide();
    }
}

}  // namespace
