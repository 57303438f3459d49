// The effect commands against the recording fake: each command shows its
// dialog (answered by the test) and on OK calls the editor's transform with
// the stored values in the editor interface's order; the commands without
// dialog use their fixed values.
#include "tests/appshell/appshell_test_util.h"

#include <functional>

#include "appmodel/globals.h"
#include "audioops/effectform.h"
#include "platform/controls/stdctrls.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"

// Checks what the effect commands ask of the editor, not how the result sounds. The fixture opens
// a scripted document on a fake editor that logs its calls, and the tests compare the logged text
// and the positions of calls in the log. The effectAnswer function stands in for the user: it
// receives the dialog, may work its controls, and returns true for OK or false for Cancel. The log
// keeps growing, so the tables clear it before each command. Further tests cover the two
// conversions declared here, the choice of selection, the dialog from its making to its closing,
// and the drop-down menu.
SampleArray EnvelopeFactors(SampleArray curve);                      // app/maineffects.cpp
// Both arguments are outputs: the test passes them empty and gets twelve entries in each, the
// gains taken from the EqualizerBuf globals.
void EqualizerArrays(SampleArray& gains, SampleArray& frequencies);  // app/mainpreview.cpp

namespace {

using G = TGlobalVars;

// Starts each test with an open, unmodified document that has a selection, and adds helpers to run
// a command by name and to search the log.
class EffectCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        OpenDocument(Touch(L"tone.wav"));
        // A length of 44100 with 1000 to 3000 selected; equal second and third values make an
        // empty selection.
        ScriptDocument(44100, 1000, 3000);
        // Done after opening, so that a test sees the tag of an unmodified document, 11, until an
        // effect changes it to 10.
        form->SetModified(false);
    }
    // Runs a command by its action or bar-button handler name.
    void Command(const std::wstring& name) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test that never scans the rest of the name.
        if (name.rfind(L"Action", 0) == 0)
            Run(name);
        else
            ASSERT_TRUE(form->RunHandler(name)) << UTF8Encode(name);
    }
    // The editor-transform calls of the log, as text.
    std::vector<std::wstring> TransformCalls() const { return log.TextsOf(L"Transform"); }
    // Position of the first logged call with this name, arguments not compared, or -1 if there is
    // none. Because -1 is less than any position, a test that wants one call before another must
    // first make sure that the earlier one was found.
    int Index(const std::wstring& call) const {
        const std::vector<FakeCall>& calls = log.calls();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].call == call) return static_cast<int>(i);
        return -1;
    }
};

struct CommandCase {
    const wchar_t* command;
    std::function<void()> values;  // the settings the dialog loads (and stores back on OK)
    // The call without its interface name, which the comparison below puts in front.
    const wchar_t* expected;
};

// Within a row that stores several settings the numbers all differ, so two arguments in the wrong
// order change the logged text and fail the comparison.
TEST_F(EffectCommandsTest, EachCommandCallsItsEditorOperationWithTheStoredValuesInOrder) {
    // Arrays are logged by size alone, as in "[12 values]"; the two conversion tests below check
    // their contents. The -1 of Normalize and the 100 of the compressor and the high pass are not
    // among the values that the rows store.
    const std::vector<CommandCase> cases = {
        {L"ActionAmplify", [] { G::DefAmplify = 150; }, L"ApplyAmplify(150)"},
        {L"ActionNormalize", [] { G::DefNormalize = 90; }, L"ApplyNormalize(90, -1)"},
        {L"ActionDynamicRangeCompressor", [] { G::DefCompressorThreshold = -20, G::DefCompressorRate = 35; },
         L"ApplyCompressor(-20, 35, 100)"},
        {L"ActionHighPass", [] { G::DefHighPass = 300; }, L"ApplyHighPass(300, 100)"},
        {L"ActionEqualizer", [] { G::EqualizerBuf1 = 120; }, L"ApplyEqualizer([12 values], [12 values])"},
        {L"ActionEcho", [] { G::DefEchoDelayTime = 250, G::DefEchoMixDepth = 61, G::DefEchoFeedbackGain = 42; },
         L"ApplyEcho(250, 61, 42)"},
        {L"ActionReverb",
         [] {
             // The six settings are passed on in the order in which they are assigned here, the
             // tap count last.
             G::DefReverbDelayTime = 40, G::DefReverbMixDepth = 55, G::DefReverbFeedbackGain = 65;
             G::DefReverbGain = 35, G::DefReverbFrequency = 12000, G::DefReverbTaps = 7;
         },
         L"ApplyReverb(40, 55, 65, 35, 12000, 7)"},
        {L"ActionReverse", nullptr, L"ApplyReverse()"},
        {L"ActionFadeIn", nullptr, L"ApplyFade(0, 100)"},
        {L"ActionFadeOut", nullptr, L"ApplyFade(100, 0)"},
        {L"ActionFadeOutAndTrim", nullptr, L"ApplyFade(100, 0)"},
        {L"ActionCrossFade", [] { G::DefFadeInt = 20, G::DefFadeFin = 80; }, L"ApplyFade(20, 80)"},
        {L"ActionMixStereo",
         [] { G::DefMixChanLL = 10, G::DefMixChanLR = 20, G::DefMixChanRL = 30, G::DefMixChanRR = 40; },
         L"ApplyMixStereo(10, 20, 30, 40)"},
        {L"ActionNoiseReduction",
         [] { G::DefNoiseReductionThreshold = -40, G::DefNoiseReductionRate = 50, G::DefNoiseReductionRMSTime = 60; },
         L"ApplyNoiseReduction(-40, 50, 60)"},
        {L"ActionSpeedChange", [] { G::DefSpeedChange = 120; }, L"ApplySpeedChange(120)"},
        {L"ActionPitchChange", [] { G::DefPitchChange = 80; }, L"ApplyPitchChange(80)"},
        {L"ActionPhaser",
         [] { G::DefPhaserDelayTime = 310, G::DefPhaserMixDepth = 31, G::DefPhaserFeedbackGain = 46; },
         L"ApplyPhaser(310, 31, 46)"},
        {L"ActionFlanger",
         [] {
             G::DefFlangerDelayRate = 15, G::DefFlangerMixDepth = 51, G::DefFlangerFeedbackGain = 31;
             G::DefFlangerSweepDepth = 98, G::DefFlangerSweepRate = 19, G::DefFlangerSweepPhase = 41;
         },
         L"ApplyFlanger(15, 51, 31, 98, 19, 41)"},
        {L"ActionChorus",
         [] {
             G::DefChorusDelayRate = 11, G::DefChorusMixDepth = 21, G::DefChorusFeedbackGain = 61;
             G::DefChorusSweepDepth = 5, G::DefChorusSweepRate = 6, G::DefChorusSweepPhase = 91;
         },
         L"ApplyChorus(11, 21, 61, 5, 6, 91)"},
        {L"dxBarButtonVibratoClick",
         [] { G::VibratoSweepDepth = 41, G::VibratoSweepRate = 16, G::VibratoSweepPhase = 96; },
         L"ApplyVibrato(41, 16, 96)"},
        // Peak EQ: gain first; the shelves: frequency first.
        {L"dxBarButtonPeakEQClick", [] { G::PeakEQGain = -6, G::PeakEQFrequency = 2000, G::PeakEQSteepness = 30; },
         L"ApplyPeakEQ(-6, 2000, 30)"},
        {L"dxBarButtonNotchFilterClick", [] { G::NotchFrequency = 1000, G::NotchSteepness = 40; },
         L"ApplyNotch(1000, 40)"},
        {L"dxBarButtonBandPassClick", [] { G::BandPassFrequency = 2500, G::BandPassSteepness = 45; },
         L"ApplyBandPass(2500, 45)"},
        {L"dxBarButtonLowPassClick", [] { G::LowPassFrequency = 3000, G::LowPassSteepness = 55; },
         L"ApplyLowPass(3000, 55)"},
        {L"dxBarButtonLowShelfClick",
         [] { G::LowShelfFrequency = 100, G::LowShelfGain = 6, G::LowShelfSteepness = 35; },
         L"ApplyLowShelf(100, 6, 35)"},
        {L"dxBarButtonHighShelfClick",
         [] { G::HighShelfFrequency = 8000, G::HighShelfGain = -4, G::HighShelfSteepness = 25; },
         L"ApplyHighShelf(8000, -4, 25)"},
        {L"dxBarButtonInvertClick", nullptr, L"ApplyInvert()"},
        // Fixed values, whatever the Noise Reduction dialog stored last.
        {L"dxBarButtonCassetteNoiseReductionClick", [] { G::DefNoiseReductionThreshold = -50; },
         L"ApplyNoiseReduction(-13, 99, 55)"},
        {L"dxBarButtonVoiceBreathNoiseReductionClick", [] { G::DefNoiseReductionThreshold = -50; },
         L"ApplyNoiseReduction(-30, 25, 30)"},
        {L"ActionEnvelope", nullptr, L"ApplyEnvelope([100000 values])"},
    };
    // Keeps a row from being dropped unnoticed, and the count of dialogs below depends on this
    // total.
    ASSERT_EQ(cases.size(), 30u);
    int shown = 0;
    // Holds a reference to the local counter, so it may be called only while this test body is
    // running.
    effectAnswer = [&shown](TForm& dialog) {
        ++shown;
        dialog.Show();  // what showing sets up (the envelope's curve points)
        dialog.Hide();
        return true;
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.command));
        if (c.values) c.values();
        form->SetModified(false);
        // Cleared right before the command, so that calls made while preparing the row are not
        // counted as its own.
        log.Clear();
        Command(c.command);
        // Exactly one transform call: an effect applied twice fails as surely as one not applied,
        // and the index 0 below is valid.
        ASSERT_EQ(TransformCalls().size(), 1u);
        EXPECT_EQ(TransformCalls()[0], std::wstring(L"IAudioEditor2Transform.") + c.expected);
        EXPECT_EQ(form->EditorTag(), 10);
    }
    // Amplify ... Chorus, the seven bar-button dialogs and Envelope.
    EXPECT_EQ(shown, 23);
}

TEST_F(EffectCommandsTest, EqualizerArraysAreTheBandsInUnitsOfTenDecibelsAndTheCentreFrequencies) {
    // Stored values are divided by 100: -120 becomes -1.2, 35 becomes 0.35 and 150 becomes 1.5.
    // The first, a middle and the last band show that band 1 lands at index 0 and band 12 at index
    // 11.
    G::EqualizerBuf1 = -120;
    G::EqualizerBuf6 = 35;
    G::EqualizerBuf12 = 150;
    SampleArray gains, frequencies;
    EqualizerArrays(gains, frequencies);
    ASSERT_EQ(gains.size(), 12u);
    ASSERT_EQ(frequencies.size(), 12u);
    EXPECT_FLOAT_EQ(gains[0], -1.2f);
    EXPECT_FLOAT_EQ(gains[5], 0.35f);
    EXPECT_FLOAT_EQ(gains[11], 1.5f);
    // The bands double from 31.25 up to 4000 and then move closer together, so the upper ones
    // can't be computed by doubling.
    const float expected[12] = {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000};
    // Exact comparison works because a float holds each of these frequencies without rounding.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(frequencies[static_cast<std::size_t>(i)], expected[i]) << i;
}

TEST_F(EffectCommandsTest, EnvelopeCurveInDecibelsBecomesFactors) {
    // A factor is 10 to the power of dB / 20: 0 dB gives 1, -20 dB gives 0.1, 6 dB gives about
    // 1.9953 and -120 dB gives 0.000001.
    SampleArray f = EnvelopeFactors({0.0f, -20.0f, 6.0f, -120.0f});
    ASSERT_EQ(f.size(), 4u);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[1], 0.1f);
    EXPECT_NEAR(f[2], 1.9953f, 1e-4);
    // The tolerance is a thousandth of the value, so a result rounded down to zero would fail.
    EXPECT_NEAR(f[3], 1e-6f, 1e-9);
}

TEST_F(EffectCommandsTest, AnEmptySelectionIsTheWholeDocumentBeforeTheEffect) {
    // Start and end are both 500, so nothing is selected.
    ScriptDocument(44100, 500, 500);
    // Index finds the first match, so selection calls logged while the document was set up must be
    // gone.
    log.Clear();
    Run(L"ActionFadeIn");
    EXPECT_EQ(LastCall(L"IAudioEditor2Transform.ApplyFade"), L"IAudioEditor2Transform.ApplyFade(0, 100)");
    int end = Index(L"IAudioEditor2Position.SetSelectionEnd");
    // Without this, a missing call at -1 would pass the order check at the end.
    ASSERT_GE(end, 0);
    EXPECT_EQ(log.calls()[static_cast<std::size_t>(end)].Text(), L"IAudioEditor2Position.SetSelectionEnd(44100)");
    // The selection has to be widened first, since ApplyFade receives only the two levels and no
    // range.
    EXPECT_LT(end, Index(L"IAudioEditor2Transform.ApplyFade"));
}

TEST_F(EffectCommandsTest, CancelLeavesTheDocumentAloneAndOkPlaysWhenAsked) {
    // A global that outlives the test, which is why the last line turns it off again.
    G::OP_PlayAfterEdit = true;
    bool played = false;
    // Replaces the handler of the play action, so the test learns that playing was asked for
    // without starting the player.
    form->FindAction(L"ActionPlay")->OnExecute = [&played](TObject*) { played = true; };
    effectAnswer = [](TForm&) { return false; };
    Run(L"ActionEcho");
    form->RunHandler(L"dxBarButtonLowShelfClick");
    EXPECT_TRUE(TransformCalls().empty());
    // After two cancelled dialogs the document still counts as unmodified.
    EXPECT_EQ(form->EditorTag(), 11);
    // The setting alone doesn't start playing; the dialog must also be answered with OK.
    EXPECT_FALSE(played);

    effectAnswer = [](TForm&) { return true; };
    Run(L"ActionEcho");
    // The log was not cleared in between, so a count of one also confirms that the cancelled
    // commands added nothing.
    EXPECT_EQ(TransformCalls().size(), 1u);
    EXPECT_TRUE(played);
    G::OP_PlayAfterEdit = false;
}

TEST_F(EffectCommandsTest, DialogIsMadeCentredWithTheMainWindowAsPreviewHost) {
    G::DefEchoDelayTime = 333;
    // Runs in the middle of the command, when the dialog exists but has not been shown, and so can
    // look at its first state. Returning false ends the command without an effect.
    effectAnswer = [this](TForm& dialog) {
        auto* effect = dynamic_cast<TEffectForm*>(&dialog);
        EXPECT_NE(effect, nullptr);
        EXPECT_EQ(dialog.Owner(), form);
        // Loaded before it shows.
        EXPECT_EQ(effect->Control<TEdit>(L"EditDelayTime")->Text(), L"333");
        const int centre = form->Left() + form->Width() / 2;
        // Halving whole pixels drops fractions on both sides, for example 801 / 2 = 400, hence the
        // tolerance of 2.
        EXPECT_NEAR(dialog.Left() + dialog.Width() / 2, centre, 2);
        return false;
    };
    Run(L"ActionEcho");
}

TEST_F(EffectCommandsTest, PreviewStillPlayingStopsWhenTheDialogClosesBeforeTheEffect) {
    log.AnswerAlways(L"IAudioEditor2.GetSamples", SampleArray{0.5f, -0.5f});
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Set again in each pass, because the first one leaves 450 in the delay; without this the
        // second pass would find 450 even if its preview stored nothing.
        G::DefEchoDelayTime = 200, G::DefEchoMixDepth = 70, G::DefEchoFeedbackGain = 40;
        // A value other than the 5 expected below, so that finding 5 means the preview wrote it.
        G::PreviewOperationTypes = -1;
        log.Clear();
        effectAnswer = [this, ok](TForm& dialog) {
            auto& effect = dynamic_cast<TEffectForm&>(dialog);
            // Only the control changes here, from the loaded 200 to 450; the global follows when
            // the preview stores the dialog's values.
            effect.Control<TImageSlider>(L"ImageSliderDelayTime")->SetValue(450);
            effect.ButtonPreview->Click();
            EXPECT_TRUE(form->FPreviewing);
            // Returns with the preview still playing, so the stop checked below has to come from
            // closing the dialog.
            return ok;
        };
        Run(L"ActionEcho");
        EXPECT_FALSE(form->FPreviewing);
        int stop = Index(L"IAudioPlayer2.Stop");
        ASSERT_GE(stop, 0);
        // Index gives the first Stop in the log, so the player must not have been stopped before
        // it began to play.
        EXPECT_GT(stop, Index(L"IAudioPlayer2.PlayArray"));
        // The preview stored the dialog's values; Cancel keeps them.
        EXPECT_EQ(G::PreviewOperationTypes, 5);
        EXPECT_EQ(G::DefEchoDelayTime, 450);
        if (ok) {
            // The preview must have ended before the document is changed. The effect then uses the
            // new delay of 450 with the untouched 70 and 40.
            EXPECT_GT(Index(L"IAudioEditor2Transform.ApplyEcho"), stop);
            EXPECT_EQ(LastCall(L"IAudioEditor2Transform.ApplyEcho"), L"IAudioEditor2Transform.ApplyEcho(450, 70, 40)");
        } else {
            // Cancel holds back the effect only; the stored settings have already changed.
            EXPECT_TRUE(TransformCalls().empty());
        }
    }
}

TEST_F(EffectCommandsTest, TheEffectDropDownPopsItsMenuWhoseEntriesRunTheCommands) {
    ASSERT_TRUE(form->RunHandler(L"dxBarButtonEffectClick"));
    EXPECT_EQ(chrome().LastPopup(), L"dxRibbonPopupMenuEffect");
    TdxBarItemLinks* links = bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks();
    effectAnswer = [](TForm&) { return true; };
    // Captions are matched as the menu stores them, with the ampersand that marks the access key.
    // Two of the entries open a dialog and two run at once.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"&Amplify", L"IAudioEditor2Transform.ApplyAmplify"},
        {L"Invert", L"IAudioEditor2Transform.ApplyInvert"},
        {L"Peak EQ", L"IAudioEditor2Transform.ApplyPeakEQ"},
        {L"Voice Breath Noise Reduction", L"IAudioEditor2Transform.ApplyNoiseReduction"},
    };
    for (const auto& [caption, call] : cases) {
        SCOPED_TRACE(UTF8Encode(caption));
        TdxBarItemLink* link = LinkOf(links, caption);
        // Stops at a caption that is not in the menu, before the null link would be used.
        ASSERT_NE(link, nullptr);
        log.Clear();
        link->Item()->ClickIfAllowed();
        ASSERT_EQ(TransformCalls().size(), 1u);
        // Compares the start of the text only, because the arguments depend on whatever settings
        // the globals hold. The added bracket keeps a longer method name from matching.
        EXPECT_EQ(TransformCalls()[0].rfind(call + L"(", 0), 0u) << UTF8Encode(TransformCalls()[0]);
    }
}

}  // namespace
