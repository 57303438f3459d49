// The Equalizer (band sliders, presets, the scale labels' double-clicks,
// clamping on load) and the Envelope dialog (the curve display's design,
// what showing changes, the range taken from the selection, help).
#include "audioops/equalizerdialogs.h"
#include "effecttest_util.h"

#include <array>

namespace {

using G = TGlobalVars;
using EqualizerTest = EffectDialogTest;

// Returns the addresses of the twelve band settings in slider order, so that index i means the
// same band here, in the form's Band array and in the expected tables. The pointers go to static
// fields, so they read the live values and stay valid after the array is gone.
std::array<std::int32_t*, 12> BandFields() {
    return {&G::EqualizerBuf1, &G::EqualizerBuf2, &G::EqualizerBuf3,  &G::EqualizerBuf4,
            &G::EqualizerBuf5, &G::EqualizerBuf6, &G::EqualizerBuf7,  &G::EqualizerBuf8,
            &G::EqualizerBuf9, &G::EqualizerBuf10, &G::EqualizerBuf11, &G::EqualizerBuf12};
}

// Reads the sliders by way of the settings: StoreParams writes them to the globals and the array
// is filled from there. Each call therefore overwrites the stored equalizer settings, and a test
// that needs the earlier values has to read them before calling this.
std::array<int, 12> StoredBands(TEqualizerForm* form) {
    form->StoreParams();
    std::array<int, 12> bands{};
    for (int i = 0; i < 12; ++i) bands[i] = *BandFields()[i];
    return bands;
}

// The rows stand in the order of the presets box, so moving one breaks the lookup by index. Band
// values are tenths of a decibel, as the scale label test shows with 180 for "18 dB"; the 55 in
// the first row is thus 5.5 dB.
TEST_F(EqualizerTest, EveryPresetSetsItsTwelveBands) {
    const std::vector<std::pair<const wchar_t*, std::array<int, 12>>> presets = {
        {L"Basic Low Boost", {30, 55, 30, 15, 0, 0, 0, 0, 0, 0, 0, 0}},
        {L"Basic High Boost", {0, 0, 0, 0, 0, 0, 10, 20, 30, 40, 50, 60}},
        {L"1960s", {-50, -180, -50, 0, -30, 80, 0, 75, 45, 30, 15, 0}},
        {L"Classic V", {0, 20, -30, -55, -90, -80, -60, -50, -20, 10, 10, 0}},
        {L"Basic Mid Boost", {0, 0, 0, 0, 15, 30, 30, 15, 0, 0, 0, 0}},
        {L"Basic High Cut", {0, 0, 0, 0, 0, 0, -15, -30, -45, -60, -75, -90}},
        {L"Basic Low Cut", {-20, -50, -35, -20, -10, 0, 0, 0, 0, 0, 0, 0}},
        {L"Basic Mid Cut", {0, 0, 0, 0, -20, -40, -40, -10, 0, 0, 0, 0}},
        {L"Ghetto Fab (Attention: extreme  bass boost)", {120, 140, 120, 65, 0, 0, 0, 0, 0, 0, 0, 0}},
        {L"Lo Fi", {-180, -180, -180, -90, 90, 90, 90, -90, -180, -180, -180, -180}},
        {L"Raver Neighhor", {0, 10, 20, 0, -50, -90, -140, -180, -180, -180, -180, -180}},
        {L"Telephonic", {-180, -180, 0, 0, 0, 0, -40, -100, -160, -180, -180, -180}},
        {L"Just Bass", {0, 0, 0, 0, -50, -110, -180, -180, -180, -180, -180, -180}},
        {L"Just Treble", {-180, -180, -180, -180, -130, -50, 0, 0, 0, 0, 0, 0}},
        {L"1k Notch", {0, 0, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0}},
        {L"Vocal Presence Boost", {0, 0, 0, 0, 0, 10, 25, 10, 0, 0, 0, 0}},
        {L"Vocal Presence Cut", {0, 0, 0, 0, 0, -10, -25, -10, 0, 0, 0, 0}},
        {L"Remove Sub-Bass", {-180, -50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {L"Notch Every 2nd Octave", {-180, 90, -180, 90, -180, 90, -180, 90, -180, 90, -180, 90}},
        {L"AM Radio", {-55, -180, 0, -115, 20, -10, -40, -70, -100, -130, -160, -180}},
    };
    auto form = MakeForm<TEqualizerForm>(nullptr, &host);
    form->LoadParams();
    // Twenty presets plus the prompt at item 0 give 21. The assertion ends the test on a mismatch,
    // before the loop asks for items by index.
    ASSERT_EQ(form->ComboBoxPreset->Items()->Count(), 21);
    EXPECT_EQ(form->ComboBoxPreset->Items()->Strings(0), L"Select Preset");
    for (std::size_t k = 0; k < presets.size(); ++k) {
        SCOPED_TRACE(Narrow(presets[k].first));
        // Row k is item k + 1 because the prompt takes item 0. The names are compared character by
        // character, including the double space in "extreme  bass boost".
        EXPECT_EQ(form->ComboBoxPreset->Items()->Strings(static_cast<int>(k) + 1), presets[k].first);
        ChoosePreset(form.get(), static_cast<int>(k) + 1);
        EXPECT_EQ(StoredBands(form.get()), presets[k].second);
        EXPECT_EQ(G::PreviewOperationTypes, 4);
    }
    // The prompt carries no bands of its own. Choosing it after the last row has to leave the AM
    // Radio values in place, from -55 in the first band to -180 in the last, rather than reset
    // them to zero.
    const auto last = StoredBands(form.get());
    ChoosePreset(form.get(), 0);
    EXPECT_EQ(StoredBands(form.get()), last);
}

TEST_F(EqualizerTest, BandsAreVerticalAndClampTheirSettings) {
    auto form = MakeForm<TEqualizerForm>(nullptr, &host);
    const wchar_t* labels[] = {L"31", L"62", L"125", L"252", L"500", L"1k", L"2k", L"4k", L"6k", L"9k", L"12k", L"16k"};
    for (int i = 0; i < 12; ++i) {
        // Control names count from 1 and the array from 0, so "Band1" has to be the same object as
        // Band[0] and "Band12" the same as Band[11].
        TImageSlider* band = form->Control<TImageSlider>(L"Band" + std::to_wstring(i + 1));
        ASSERT_EQ(band, form->Band[i]);
        EXPECT_EQ(band->Orientation(), soVertical);
        EXPECT_EQ(band->MinValue(), -180);
        EXPECT_EQ(band->MaxValue(), 180);
        EXPECT_EQ(band->Width(), 25);
        EXPECT_EQ(band->Height(), 145);
        EXPECT_EQ(form->LabelBand[i]->Caption(), labels[i]);
    }
    // One value far above the range, one a single step below it and one inside: 500 comes back as
    // 180, -181 as -180, and 42 unchanged. The clamped values reach the globals only through the
    // store in StoredBands.
    G::EqualizerBuf1 = 500;
    G::EqualizerBuf12 = -181;
    G::EqualizerBuf6 = 42;
    form->LoadParams();
    auto bands = StoredBands(form.get());
    EXPECT_EQ(bands[0], 180);
    EXPECT_EQ(bands[11], -180);
    EXPECT_EQ(bands[5], 42);
}

TEST_F(EqualizerTest, DoubleClickingAScaleLabelSetsEveryBand) {
    auto form = MakeForm<TEqualizerForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    struct Case { TLabel* label; const wchar_t* caption; int level; };
    const Case cases[] = {{form->Label18dB, L"18 dB", 180}, {form->Label18dB2, L"-18 dB", -180},
                          {form->Label10dB, L"0 dB", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.caption));
        // Item 3 is "1960s", whose bands run from -180 to 80. Without it the 0 dB case could pass
        // on bands that were already flat, and each case would start from the level the one before
        // it left.
        ChoosePreset(form.get(), 3);  // uneven bands first
        EXPECT_EQ(c.label->Caption(), c.caption);
        // A double click as the mouse gives it, on the label's parent.
        TWinControl* parent = c.label->Parent();
        // Labels have no window of their own, so the parent gets the mouse messages and finds the
        // label by position. The point is in the parent's client coordinates, two pixels inside
        // the label's top left corner.
        const LPARAM at = MAKELPARAM(c.label->Left() + 2, c.label->Top() + 2);
        SendMessageW(parent->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(parent->Handle(), WM_LBUTTONUP, 0, at);
        // Windows reports the second press of a double click as this message in place of another
        // WM_LBUTTONDOWN, with a button-up after each press.
        SendMessageW(parent->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(parent->Handle(), WM_LBUTTONUP, 0, at);
        std::array<int, 12> expected;
        expected.fill(c.level);
        EXPECT_EQ(StoredBands(form.get()), expected);
    }
    form->Hide();
}

TEST_F(EqualizerTest, PreviewDisablesTheBandsUntilTheTransformIsDone) {
    auto form = MakeForm<TEqualizerForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    // A scripted onStart replaces the host's default start, so it has to set previewing itself.
    // The busy flag keeps the controls disabled even if the real monitor timer ticks before the
    // checks below.
    host.onStart = [&] {
        host.previewing = true;
        host.transformBusy = true;
    };
    form->Band[2]->SetValue(-33);
    ClickControl(form->ButtonPreview);
    EXPECT_EQ(G::EqualizerBuf3, -33);
    for (TImageSlider* band : form->Band) EXPECT_FALSE(band->Enabled());
    EXPECT_FALSE(form->Label10dB->Enabled());
    EXPECT_FALSE(form->ComboBoxPreset->Enabled());
    host.transformBusy = false;
    // The tick is called directly, so the test need not wait for the timer. The transform is done
    // but previewing is still true, which is why the bands come back while the button stays on
    // "&Stop".
    form->TimerMonitorTimer(nullptr);
    for (TImageSlider* band : form->Band) EXPECT_TRUE(band->Enabled());
    EXPECT_TRUE(form->LabelBand[11]->Enabled());
    EXPECT_EQ(form->ButtonPreview->Caption(), L"&Stop");
    form->Hide();
}

// --- Envelope ---------------------------------------------------------------

using EnvelopeTest = EffectDialogTest;

TEST_F(EnvelopeTest, TheCurveDisplayIsDesignedAndAdjustedWhenShown) {
    // Declared before the form so that its hook is in place for the help click and is removed only
    // after the form is freed.
    HelpLog help;
    auto form = MakeForm<TEnvelopeForm>(nullptr, &host);
    EXPECT_EQ(form->Caption(), L"Envelope");
    EXPECT_EQ(form->ClientWidth(), 555);
    EXPECT_EQ(form->ClientHeight(), 252);
    TAudioTransformDisplay2* td = form->TD;
    // Up to Show these are the design's values. Showing the form replaces some of them: the array
    // grows from 1024 to 100000 points and the X caption changes from "Hz" to "smpl".
    EXPECT_EQ(td->LineArraySize(), 1024);
    EXPECT_EQ(td->ScaleXCaption(), L"Hz");
    EXPECT_EQ(td->ScaleYCaption(), L"dB");
    EXPECT_FLOAT_EQ(td->ScaleXMax(), 22050.0f);
    EXPECT_EQ(td->SplineType(), 1);
    EXPECT_EQ(td->SplineSteepnes(), 32);
    EXPECT_FALSE(td->LogScale());
    EXPECT_FALSE(form->ButtonSetFlat->Visible());
    EXPECT_EQ(form->ButtonOK->ModalResult(), mrOk);
    EXPECT_EQ(form->ButtonCancel->ModalResult(), mrCancel);
    form->Show();
    EXPECT_EQ(td->Left(), 8);
    EXPECT_EQ(td->Top(), 0);
    EXPECT_EQ(td->Width(), 545);
    EXPECT_EQ(td->Height(), 200);
    EXPECT_EQ(td->ScaleXCaption(), L"smpl");
    EXPECT_EQ(td->LineArraySize(), 100000);
    EXPECT_TRUE(td->GridVisible());
    EXPECT_FLOAT_EQ(td->ScaleYMin(), -20.0f);
    EXPECT_FLOAT_EQ(td->ScaleYMax(), 20.0f);
    EXPECT_EQ(td->Font()->Name(), L"Tahoma");
    EXPECT_EQ(td->Font()->Size(), 7);
    // A TColor keeps red in the lowest byte, then green, then blue, so this is red 168, green 220,
    // blue 248.
    EXPECT_EQ(td->Font()->Color(), static_cast<TColor>(168 | (220 << 8) | (248 << 16)));
    EXPECT_EQ(td->GetCurve().size(), 100000u);
    ClickControl(form->ButtonHelp);
    EXPECT_EQ(help.LastTopic(), L"effects.htm");
    form->Hide();
}

// The display's X range follows the selection whichever way it moves from
// the design's 0 to 22050.
TEST_F(EnvelopeTest, TheXRangeIsTheSelection) {
    struct Case { std::int64_t start, end; };
    // Against the design's 0 to 22050, the first range lies inside and the second wholly above,
    // where a new minimum of 30000 would pass the old maximum if it were set first. The third only
    // raises the maximum, and the last starts exactly at the old maximum and is one sample wide.
    const Case cases[] = {{100, 2000}, {30000, 90000}, {0, 44100}, {22050, 22051}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        // A host of its own for each case keeps the scripted answers from carrying over to the
        // next one. It is declared before the form, so it outlives the form that points to it.
        TestPreviewHost h;
        h.log.AnswerAlways(L"IAudioEditor2Position.GetSelectionStart", c.start);
        h.log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", c.end);
        auto form = MakeForm<TEnvelopeForm>(nullptr, &h);
        form->SetRangeFromSelection();
        // These positions are small enough for a float to hold exactly, and the comparison's
        // tolerance at this size is far below one sample, so 22050 and 22051 are still told apart.
        EXPECT_FLOAT_EQ(form->TD->ScaleXMin(), static_cast<float>(c.start));
        EXPECT_FLOAT_EQ(form->TD->ScaleXMax(), static_cast<float>(c.end));
    }
}

}  // namespace
