// The frequency filter dialogs: the bare frequency field stored as typed,
// the presets (frequency, steepness, gain), the lenient signed gain field
// and the run-only settings; Vibrato's rows are in the slider dialog tests.
#include "audioops/filterdialogs.h"
#include "effecttest_util.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/sysutils.h"

namespace {

using G = TGlobalVars;
using FilterDialogTest = EffectDialogTest;

// One row per filter, pointing at the static settings its dialog stores to, so a test reads the
// live values through it. A null gain marks a filter without a gain parameter, and tests have to
// check it before using Param(1) or the pointer. The form that make returns belongs to the caller,
// who wraps it in a FormPtr.
struct FilterCase {
    const char* name;
    std::function<TFrequencyFilterForm*(IEffectPreviewHost*)> make;
    const wchar_t* caption;
    std::int32_t* frequency;
    std::int32_t* steepness;
    std::int32_t* gain;
};

// Gives the different form classes one signature by returning the new form as a pointer to their
// common base, so that a single loop can run over all of them.
template <class T>
std::function<TFrequencyFilterForm*(IEffectPreviewHost*)> FilterMaker() {
    return [](IEffectPreviewHost* host) { return TCustomForm::Make<T>(nullptr, host); };
}

std::vector<FilterCase> FilterCases() {
    return {
        {"Notch", FilterMaker<TNotchForm>(), L"Notch Filter", &G::NotchFrequency, &G::NotchSteepness, nullptr},
        {"BandPass", FilterMaker<TBandPassForm>(), L"BandPass Filter", &G::BandPassFrequency, &G::BandPassSteepness,
         nullptr},
        {"LowPass", FilterMaker<TLowPassForm>(), L"LowPass Filter", &G::LowPassFrequency, &G::LowPassSteepness, nullptr},
        {"LowShelf", FilterMaker<TLowShelfForm>(), L"LowShelf Filter", &G::LowShelfFrequency, &G::LowShelfSteepness,
         &G::LowShelfGain},
        {"HighShelf", FilterMaker<THighShelfForm>(), L"HighShelf Filter", &G::HighShelfFrequency, &G::HighShelfSteepness,
         &G::HighShelfGain},
        {"PeakEQ", FilterMaker<TPeakEQForm>(), L"PeakEQ Filter", &G::PeakEQFrequency, &G::PeakEQSteepness,
         &G::PeakEQGain},
    };
}

TEST_F(FilterDialogTest, PresetsSetFrequencySteepnessAndGain) {
    const int frequencies[] = {10000, 1000, 200};
    const wchar_t* suffixes[] = {L" 10kHz", L" 1kHz", L" 200Hz"};
    for (const FilterCase& c : FilterCases()) {
        SCOPED_TRACE(c.name);
        FormPtr<TFrequencyFilterForm> form(c.make(&host));
        EXPECT_EQ(form->Caption(), c.caption);
        // The frequency is a bare field and not counted as a parameter: Param(0) is the steepness
        // and Param(1), where there is one, the gain.
        EXPECT_EQ(form->ParamCount(), c.gain ? 2 : 1);
        ASSERT_EQ(form->ComboBoxPreset->Items()->Count(), 4);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(form->ComboBoxPreset->Items()->Strings(k), std::wstring(c.caption) + suffixes[k - 1]);
            // Start away from the preset's values.
            form->EditFrequency->SetText(L"5");
            // The presets' steepness of 50 and gain of -10 are also the factory defaults. Without
            // moving the sliders to 3 and 80 first, a preset that set neither would pass.
            form->Param(0).Slider->SetValue(3);
            if (c.gain) form->Param(1).Slider->SetValue(80);
            ChoosePreset(form.get(), k);
            form->StoreParams();
            EXPECT_EQ(*c.frequency, frequencies[k - 1]);
            EXPECT_EQ(*c.steepness, 50);
            if (c.gain) {
                EXPECT_EQ(*c.gain, -10);
            }
        }
    }
}

TEST_F(FilterDialogTest, TheFrequencyIsStoredAsTypedAndAnEmptyFieldStoresNothing) {
    for (const FilterCase& c : FilterCases()) {
        SCOPED_TRACE(c.name);
        FormPtr<TFrequencyFilterForm> form(c.make(&host));
        form->LoadParams();
        EXPECT_EQ(form->EditFrequency->Text(), L"10000");
        EXPECT_EQ(form->EditFrequency->MaxLength(), 5);
        // The smallest and largest five-digit entries are stored without clamping, and leading
        // zeros are dropped: "00042" gives 42. That text comes last because the check after the
        // failed store expects 42 to be still there.
        for (const wchar_t* text : {L"0", L"99999", L"00042"}) {
            form->EditFrequency->SetText(text);
            form->StoreParams();
            EXPECT_EQ(*c.frequency, StrToInt(text));
        }
        form->EditFrequency->SetText(L"");
        // The slider is moved and the effect id set to -1 so that a partial store would show. The
        // empty frequency has to throw before anything is written: the steepness stays 50 instead
        // of 12 and the id stays -1.
        form->Param(0).Slider->SetValue(12);
        G::PreviewOperationTypes = -1;
        EXPECT_THROW(form->StoreParams(), EConvertError);
        EXPECT_EQ(*c.frequency, 42);
        EXPECT_EQ(*c.steepness, 50);
        EXPECT_EQ(G::PreviewOperationTypes, -1);
    }
}

TEST_F(FilterDialogTest, GainFieldIsLenientAndSigned) {
    auto form = MakeForm<TLowShelfForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    TEdit* gain = form->Control<TEdit>(L"EditGain");
    TImageSlider* slider = form->Control<TImageSlider>(L"ImageSliderGain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(slider->MinValue(), -90);
    EXPECT_EQ(slider->MaxValue(), 90);
    EXPECT_EQ(gain->Text(), L"-10");
    // ES_NUMBER lets an edit control take only typed digits, which would shut out the minus sign.
    // The gain field therefore goes without it, while the frequency and steepness fields keep it.
    EXPECT_EQ(GetWindowLongPtrW(gain->Handle(), GWL_STYLE) & ES_NUMBER, 0);
    EXPECT_NE(GetWindowLongPtrW(form->EditFrequency->Handle(), GWL_STYLE) & ES_NUMBER, 0);
    EXPECT_NE(GetWindowLongPtrW(form->Control<TEdit>(L"EditSteepness")->Handle(), GWL_STYLE) & ES_NUMBER, 0);
    // Out-of-range text is tolerated while typing: -95 turns red and the slider keeps its last
    // good value of -10. Only leaving the field clamps it, bringing both text and slider to -90.
    gain->SetText(L"-95");
    EXPECT_EQ(gain->Font()->Color(), clRed);
    EXPECT_EQ(slider->Value(), -10);
    form->Param(1).Edit->OnExit(gain);
    EXPECT_EQ(gain->Text(), L"-90");
    EXPECT_EQ(slider->Value(), -90);
    wchar_t key = L'-';
    // Puts the caret just behind the minus of "-90" with nothing selected. A second minus there
    // would make the number invalid, so the handler sets the key to 0, which discards the
    // keystroke.
    gain->SetSelStart(1);
    gain->SetSelLength(0);
    gain->OnKeyPress(gain, key);
    EXPECT_EQ(key, wchar_t(0));
    form->Hide();
}

TEST_F(FilterDialogTest, ValuesLastForTheRunOnlyAndReopenWithTheLastStore) {
    {
        // This form is freed at the end of the block, so the second one can get 440, 20 and 6 only
        // from the global settings.
        auto form = MakeForm<TPeakEQForm>(nullptr, &host);
        form->LoadParams();
        form->EditFrequency->SetText(L"440");
        form->Param(0).Slider->SetValue(20);
        form->Param(1).Slider->SetValue(6);
        form->StoreParams();
    }
    auto again = MakeForm<TPeakEQForm>(nullptr, &host);
    again->LoadParams();
    EXPECT_EQ(again->EditFrequency->Text(), L"440");
    EXPECT_EQ(again->Param(0).Slider->Value(), 20);
    EXPECT_EQ(again->Param(1).Slider->Value(), 6);
    // A restart gives the factory values back.
    SetDefaultSettings();
    // The open form does not follow the globals by itself here; loading again copies the restored
    // defaults into its controls.
    again->LoadParams();
    EXPECT_EQ(again->EditFrequency->Text(), L"10000");
    EXPECT_EQ(again->Param(0).Slider->Value(), 50);
    EXPECT_EQ(again->Param(1).Slider->Value(), -10);
}

}  // namespace
