// The Preview state machine of the effect dialogs against the test host:
// what the dialog stores before it asks for a preview, the controls and the
// button caption in each state, the 50 ms monitor timer, Stop, a player
// that cannot start, a failing store or start (the dialog goes back to idle
// before the error is shown), Cancel after a preview, and the preview flag
// that every shown dialog clears.
#include "audioops/effectdialogs.h"
#include "audioops/equalizerdialogs.h"
#include "audioops/filterdialogs.h"
#include "audioops/valuedialogs.h"
#include "effecttest_util.h"
#include "platform/rtl/sysutils.h"

namespace {

using G = TGlobalVars;
using PreviewTest = EffectDialogTest;

// Whether every control that EnableControls switches is enabled (edit
// fields: writable).
bool AllEnabled(TSliderEffectForm* form, bool enabled) {
    for (int i = 0; i < form->ParamCount(); ++i) {
        const TEffectParam& p = form->Param(i);
        if (p.Label->Enabled() != enabled || p.Edit->ReadOnly() == enabled || p.Slider->Enabled() != enabled ||
            p.MinLabel->Enabled() != enabled || p.MaxLabel->Enabled() != enabled)
            return false;
    }
    for (TControl* c : std::initializer_list<TControl*>{form->LabelPreset, form->ComboBoxPreset, form->ButtonOK,
                                                        form->ButtonCancel, form->ButtonHelp, form->ButtonPreview})
        if (c->Enabled() != enabled) return false;
    return true;
}

TEST_F(PreviewTest, PreviewStoresThenStartsAndTheTimerFollowsTheHostsFlags) {
    auto form = MakeForm<TEchoForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    EXPECT_FALSE(form->TimerMonitor->Enabled());
    form->Param(0).Slider->SetValue(321);
    // What the host sees when asked to start: the stored values, the
    // dialog disabled under "&Stop", the timer not yet running.
    bool disabledAtStart = false, timerAtStart = true;
    std::wstring captionAtStart;
    int delayAtStart = 0;
    host.onStart = [&] {
        disabledAtStart = AllEnabled(form.get(), false);
        timerAtStart = form->TimerMonitor->Enabled();
        captionAtStart = form->ButtonPreview->Caption();
        delayAtStart = G::DefEchoDelayTime;
        host.previewing = true;
        host.transformBusy = true;
    };
    ClickControl(form->ButtonPreview);
    ASSERT_EQ(host.startedIds, std::vector<int>{5});
    EXPECT_TRUE(disabledAtStart);
    EXPECT_FALSE(timerAtStart);
    EXPECT_EQ(captionAtStart, L"&Stop");
    EXPECT_EQ(delayAtStart, 321);
    EXPECT_TRUE(form->TimerMonitor->Enabled());
    EXPECT_EQ(form->TimerMonitor->Interval(), 50u);
    // While the transform is busy the ticks keep the controls disabled.
    form->TimerMonitorTimer(nullptr);
    EXPECT_TRUE(AllEnabled(form.get(), false));
    // The real timer re-enables them once the transform is done; the
    // preview still plays, so "&Stop" stays and the timer runs on.
    host.transformBusy = false;
    EXPECT_TRUE(PumpUntil([&] { return AllEnabled(form.get(), true); }, 2000));
    EXPECT_EQ(form->ButtonPreview->Caption(), L"&Stop");
    EXPECT_TRUE(form->TimerMonitor->Enabled());
    // The end of playback: the next tick brings back "&Preview" and stops.
    host.previewing = false;
    EXPECT_TRUE(PumpUntil([&] { return !form->TimerMonitor->Enabled(); }, 2000));
    EXPECT_EQ(form->ButtonPreview->Caption(), L"&Preview");
    EXPECT_EQ(host.stops, 0);
    form->Hide();
}

TEST_F(PreviewTest, StopEndsThePreviewAndTheNextTickStopsTheTimer) {
    auto form = MakeForm<TReverbForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    ClickControl(form->ButtonPreview);
    form->TimerMonitorTimer(nullptr);
    ASSERT_TRUE(host.previewing);
    // Stop leaves the timer running (the real one may tick at once after
    // the click, so it is looked at while the host stops).
    bool timerWhenStopped = false;
    host.onStop = [&] { timerWhenStopped = form->TimerMonitor->Enabled(); };
    ClickControl(form->ButtonPreview);  // now "&Stop"
    EXPECT_EQ(host.stops, 1);
    EXPECT_TRUE(timerWhenStopped);
    EXPECT_FALSE(host.previewing);
    EXPECT_EQ(form->ButtonPreview->Caption(), L"&Preview");
    EXPECT_EQ(host.startedIds.size(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return !form->TimerMonitor->Enabled(); }, 2000));
    form->Hide();
}

TEST_F(PreviewTest, APlayerThatCannotStartLeavesTheDialogIdleAtTheFirstTick) {
    auto form = MakeForm<TPhaserForm>(nullptr, &host);
    form->LoadParams();
    form->Show();
    host.onStart = [] {};  // the host reported its device error; not playing
    ClickControl(form->ButtonPreview);
    ASSERT_EQ(host.startedIds.size(), 1u);
    // The monitor timer's first tick.
    EXPECT_TRUE(PumpUntil([&] { return !form->TimerMonitor->Enabled(); }, 2000));
    EXPECT_EQ(form->ButtonPreview->Caption(), L"&Preview");
    EXPECT_TRUE(AllEnabled(form.get(), true));
    form->Hide();
}

// A failure while the values are stored or the preview starts: the dialog
// is idle again (caption, controls, timer) by the time the error is shown.
TEST_F(PreviewTest, AFailingPreviewClickRestoresTheDialogBeforeTheErrorIsShown) {
    struct Case {
        const char* name;
        bool emptyFrequency;  // StoreParams fails
        bool startRaises;
        bool playingWhenRaised;
    };
    const Case cases[] = {
        {"empty frequency", true, false, false},
        {"start raises", false, true, false},
        {"start raises while playing", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDefaultSettings();
        TestPreviewHost failing;
        TDialogScript script;
        auto form = MakeForm<TLowShelfForm>(nullptr, &failing);
        form->LoadParams();
        form->Show();
        if (c.emptyFrequency) form->EditFrequency->SetText(L"");
        form->Param(0).Slider->SetValue(77);
        bool restoredWhenShown = false;
        failing.onStart = [&] {
            if (c.playingWhenRaised) failing.previewing = true;
            throw Exception(L"Preview Transform Buffer error.");
        };
        // The error box is shown by the application's handler, after the
        // dialog restored itself.
        Application->OnException = [&](TObject*, Exception& error) {
            restoredWhenShown = form->ButtonPreview->Caption() == L"&Preview" && AllEnabled(form.get(), true) &&
                                !form->TimerMonitor->Enabled();
            Application->ShowException(error);
        };
        ClickControl(form->ButtonPreview);
        Application->OnException = nullptr;
        EXPECT_TRUE(restoredWhenShown);
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_EQ(form->ButtonPreview->Caption(), L"&Preview");
        EXPECT_TRUE(AllEnabled(form.get(), true));
        EXPECT_FALSE(form->TimerMonitor->Enabled());
        EXPECT_FALSE(failing.previewing);
        EXPECT_EQ(failing.stops, c.playingWhenRaised ? 1 : 0);
        if (c.emptyFrequency) {
            EXPECT_NE(script.MessageBoxes()[0].Text.find(L"is not a valid integer value"), std::wstring::npos);
            EXPECT_TRUE(failing.startedIds.empty());
            // Nothing was stored: neither the id nor the values.
            EXPECT_EQ(G::PreviewOperationTypes, -1);
            EXPECT_EQ(G::LowShelfSteepness, 50);
        } else {
            EXPECT_EQ(script.MessageBoxes()[0].Text, L"Preview Transform Buffer error.");
            EXPECT_EQ(G::LowShelfSteepness, 77);
        }
        // The dialog works on: a second Preview starts normally.
        form->EditFrequency->SetText(L"1000");
        failing.onStart = nullptr;
        ClickControl(form->ButtonPreview);
        ASSERT_FALSE(failing.startedIds.empty());
        EXPECT_EQ(failing.startedIds.back(), 18);
        EXPECT_EQ(form->ButtonPreview->Caption(), L"&Stop");
        form->Hide();
    }
}

TEST_F(PreviewTest, CancelAfterPreviewKeepsTheStoredValuesAndLeavesThePreviewToTheCaller) {
    auto form = MakeForm<TNoiseReductionForm>(nullptr, &host);
    form->LoadParams();
    PostCall([&] {
        form->Param(0).Slider->SetValue(-42);
        form->Param(2).Slider->SetValue(600);
        ClickControl(form->ButtonPreview);
        form->TimerMonitorTimer(nullptr);
        // Changed after the preview: not stored on Cancel.
        form->Param(1).Slider->SetValue(5);
        ClickControl(form->ButtonCancel);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(G::PreviewOperationTypes, 9);
    EXPECT_EQ(G::DefNoiseReductionThreshold, -42);
    EXPECT_EQ(G::DefNoiseReductionRate, 99);
    EXPECT_EQ(G::DefNoiseReductionRMSTime, 600);
    // Still playing: stopping it is the caller's business.
    EXPECT_TRUE(host.previewing);
    EXPECT_EQ(host.stops, 0);
}

TEST_F(PreviewTest, ShowingAnEffectDialogClearsThePreviewFlagAndStopsTheTimer) {
    const std::vector<std::pair<const char*, std::function<TEffectForm*()>>> makers = {
        {"Echo", [this] { return TCustomForm::Make<TEchoForm>(nullptr, &host); }},
        {"Notch", [this] { return TCustomForm::Make<TNotchForm>(nullptr, &host); }},
        {"Amplify", [this] { return TCustomForm::Make<TAmplifyForm>(nullptr, &host); }},
        {"Equalizer", [this] { return TCustomForm::Make<TEqualizerForm>(nullptr, &host); }},
    };
    for (const auto& [name, make] : makers) {
        SCOPED_TRACE(name);
        FormPtr<TEffectForm> form(make());
        form->LoadParams();
        host.previewing = true;
        ASSERT_TRUE(form->TimerMonitor->Enabled());  // as designed
        form->Show();
        EXPECT_FALSE(host.previewing);
        EXPECT_FALSE(form->TimerMonitor->Enabled());
        form->Hide();
    }
}

TEST_F(PreviewTest, NormalizeHasNoPreviewAndLeavesTheFlagAndTheEffectIdAlone) {
    auto form = MakeForm<TNormalizeForm>(nullptr);
    EXPECT_EQ(form->ButtonPreview, nullptr);
    EXPECT_EQ(form->TimerMonitor, nullptr);
    host.previewing = true;
    G::PreviewOperationTypes = 13;
    form->LoadParams();
    form->Show();
    form->EditValue->SetText(L"80");
    form->StoreParams();
    EXPECT_EQ(G::DefNormalize, 80);
    EXPECT_EQ(G::PreviewOperationTypes, 13);
    EXPECT_TRUE(host.previewing);
    form->Hide();
}

TEST_F(PreviewTest, EachDialogAsksForItsOwnEffectId) {
    const std::vector<std::pair<int, std::function<TEffectForm*()>>> makers = {
        {1, [this] { return TCustomForm::Make<TDynamicRangeCompressorForm>(nullptr, &host); }},
        {2, [this] { return TCustomForm::Make<TAmplifyForm>(nullptr, &host); }},
        {3, [this] { return TCustomForm::Make<THighPassForm>(nullptr, &host); }},
        {4, [this] { return TCustomForm::Make<TEqualizerForm>(nullptr, &host); }},
        {5, [this] { return TCustomForm::Make<TEchoForm>(nullptr, &host); }},
        {6, [this] { return TCustomForm::Make<TReverbForm>(nullptr, &host); }},
        {7, [this] { return TCustomForm::Make<TCossFadeForm>(nullptr, &host); }},
        {8, [this] { return TCustomForm::Make<TMixStereoForm>(nullptr, &host); }},
        {9, [this] { return TCustomForm::Make<TNoiseReductionForm>(nullptr, &host); }},
        {10, [this] { return TCustomForm::Make<TSpeedChangeForm>(nullptr, &host); }},
        {11, [this] { return TCustomForm::Make<TPitchChangeForm>(nullptr, &host); }},
        {12, [this] { return TCustomForm::Make<TPhaserForm>(nullptr, &host); }},
        {13, [this] { return TCustomForm::Make<TFlangerForm>(nullptr, &host); }},
        {14, [this] { return TCustomForm::Make<TChorusForm>(nullptr, &host); }},
        {15, [this] { return TCustomForm::Make<TNotchForm>(nullptr, &host); }},
        {16, [this] { return TCustomForm::Make<TBandPassForm>(nullptr, &host); }},
        {17, [this] { return TCustomForm::Make<TLowPassForm>(nullptr, &host); }},
        {18, [this] { return TCustomForm::Make<TLowShelfForm>(nullptr, &host); }},
        {19, [this] { return TCustomForm::Make<THighShelfForm>(nullptr, &host); }},
        {20, [this] { return TCustomForm::Make<TPeakEQForm>(nullptr, &host); }},
        {21, [this] { return TCustomForm::Make<TVibratoForm>(nullptr, &host); }},
    };
    for (const auto& [id, make] : makers) {
        SCOPED_TRACE(id);
        FormPtr<TEffectForm> form(make());
        form->LoadParams();
        form->Show();
        G::PreviewOperationTypes = -1;
        ClickControl(form->ButtonPreview);
        ASSERT_FALSE(host.startedIds.empty());
        EXPECT_EQ(host.startedIds.back(), id);
        EXPECT_EQ(G::PreviewOperationTypes, id);
        host.StopPreview();
        form->TimerMonitorTimer(nullptr);
        form->Hide();
    }
}

}  // namespace
