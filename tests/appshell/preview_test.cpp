// The effect preview service against the recording fake: the selection goes
// through the buffer effect the dialog named (told the document's format),
// then onto the array player; the failures, the busy flags and the end of
// play.
#include "tests/appshell/appshell_test_util.h"

#include <functional>

#include "appmodel/globals.h"

namespace {

using G = TGlobalVars;

// Runs StartPreview against a scripted editor, transform and player, and reads the result from the
// call log. G::PreviewOperationTypes picks the effect and other fields of G supply its values; the
// editor answers with the samples below, the effect's answer replaces them and the player receives
// the outcome. These globals outlive a single preview, so each test that starts one sets the id
// first. The remaining tests cover the error messages, the progress events raised during an
// effect, and what resets FPreviewing.
const SampleArray kPreviewSelection = {0.5f, -0.5f, 0.25f, -0.25f};
// The same four samples as the log prints them, to be changed together with the array. They are
// exact in binary, so the text has no rounding digits.
const wchar_t* const kSelectionText = L"[0.5, -0.5, 0.25, -0.25]";

class PreviewTest : public MainWindowTest {
protected:
    // The document is opened and scripted before the log is cleared, so that the tests see only
    // the calls of their own preview. Clearing keeps the standing answers: tests clear again and
    // still get the rate 22050 and one channel.
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        OpenDocument(Touch(L"tone.wav"));
        ScriptDocument(44100, 1000, 1002);
        // A format other than the buffer effects' own defaults (44100 Hz, 2).
        log.AnswerAlways(L"IAudioEditor2FileInfo.GetChannels", std::int64_t{1});
        log.AnswerAlways(L"IAudioEditor2FileInfo.GetSampleRate", std::int64_t{22050});
        log.AnswerAlways(L"IAudioEditor2.GetSamples", kPreviewSelection);
        log.Clear();
    }
    // Position of the first call with this name, compared without its arguments. The -1 for a
    // missing call is less than any real position, so an order check passes on it; the caller must
    // establish separately that the call was made.
    int Index(const std::wstring& call) const {
        const std::vector<FakeCall>& calls = log.calls();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].call == call) return static_cast<int>(i);
        return -1;
    }
    // The buffer-effect calls (not the format calls).
    std::vector<std::wstring> EffectCalls() const {
        // The rfind at position 0 is a prefix test: ApplyEcho passes, SetSampleRate does not.
        // Text() adds the arguments, which the comparisons need.
        std::vector<std::wstring> out;
        for (const FakeCall& c : log.calls())
            if (c.object == L"AudioTransform" && c.call.rfind(L"IAudioTransform2.Apply", 0) == 0)
                out.push_back(c.Text());
        return out;
    }
};

// One row of the dispatch table: values writes the globals for the effect, and "%" in expected
// stands for the sample block.
struct PreviewCase {
    int id;
    std::function<void()> values;
    const wchar_t* expected;  // the call with its values after the block
};

TEST_F(PreviewTest, EachIdDispatchesToItsBufferEffectInTheDocumentsFormat) {
    // Within a case the values differ from one another, so two swapped arguments would show. The
    // closing 100 in cases 1 and 3 is set by neither lambda. Case 4 sees its arrays only as "[12
    // values]", so it checks their size and not the 120.
    const std::vector<PreviewCase> cases = {
        {1, [] { G::DefCompressorThreshold = -20, G::DefCompressorRate = 35; }, L"ApplyCompressor(%, -20, 35, 100)"},
        {2, [] { G::DefAmplify = 150; }, L"ApplyAmplify(%, 150)"},
        {3, [] { G::DefHighPass = 300; }, L"ApplyHighPass(%, 300, 100)"},
        {4, [] { G::EqualizerBuf1 = 120; }, L"ApplyEqualizer(%, [12 values], [12 values])"},
        {5, [] { G::DefEchoDelayTime = 250, G::DefEchoMixDepth = 61, G::DefEchoFeedbackGain = 42; },
         L"ApplyEcho(%, 250, 61, 42)"},
        {6,
         [] {
             G::DefReverbDelayTime = 40, G::DefReverbMixDepth = 55, G::DefReverbFeedbackGain = 65;
             G::DefReverbGain = 35, G::DefReverbFrequency = 12000, G::DefReverbTaps = 7;
         },
         L"ApplyReverb(%, 40, 55, 65, 35, 12000, 7)"},
        {7, [] { G::DefFadeInt = 20, G::DefFadeFin = 80; }, L"ApplyFade(%, 20, 80)"},
        {8, [] { G::DefMixChanLL = 10, G::DefMixChanLR = 20, G::DefMixChanRL = 30, G::DefMixChanRR = 40; },
         L"ApplyMixStereo(%, 10, 20, 30, 40)"},
        {9,
         [] { G::DefNoiseReductionThreshold = -40, G::DefNoiseReductionRate = 50, G::DefNoiseReductionRMSTime = 60; },
         L"ApplyNoiseReduction(%, -40, 50, 60)"},
        {10, [] { G::DefSpeedChange = 120; }, L"ApplySpeedChange(%, 120)"},
        {11, [] { G::DefPitchChange = 80; }, L"ApplyPitchChange(%, 80)"},
        {12, [] { G::DefPhaserDelayTime = 310, G::DefPhaserMixDepth = 31, G::DefPhaserFeedbackGain = 46; },
         L"ApplyPhaser(%, 310, 31, 46)"},
        {13,
         [] {
             G::DefFlangerDelayRate = 15, G::DefFlangerMixDepth = 51, G::DefFlangerFeedbackGain = 31;
             G::DefFlangerSweepDepth = 98, G::DefFlangerSweepRate = 19, G::DefFlangerSweepPhase = 41;
         },
         L"ApplyFlanger(%, 15, 51, 31, 98, 19, 41)"},
        {14,
         [] {
             G::DefChorusDelayRate = 11, G::DefChorusMixDepth = 21, G::DefChorusFeedbackGain = 61;
             G::DefChorusSweepDepth = 5, G::DefChorusSweepRate = 6, G::DefChorusSweepPhase = 91;
         },
         L"ApplyChorus(%, 11, 21, 61, 5, 6, 91)"},
        {15, [] { G::NotchFrequency = 1000, G::NotchSteepness = 40; }, L"ApplyNotch(%, 1000, 40)"},
        {16, [] { G::BandPassFrequency = 2500, G::BandPassSteepness = 45; }, L"ApplyBandPass(%, 2500, 45)"},
        {17, [] { G::LowPassFrequency = 3000, G::LowPassSteepness = 55; }, L"ApplyLowPass(%, 3000, 55)"},
        // The buffer interface takes every shelf and peak gain first.
        {18, [] { G::LowShelfFrequency = 100, G::LowShelfGain = 6, G::LowShelfSteepness = 35; },
         L"ApplyLowShelf(%, 6, 100, 35)"},
        {19, [] { G::HighShelfFrequency = 8000, G::HighShelfGain = -4, G::HighShelfSteepness = 25; },
         L"ApplyHighShelf(%, -4, 8000, 25)"},
        {20, [] { G::PeakEQGain = -6, G::PeakEQFrequency = 2000, G::PeakEQSteepness = 30; },
         L"ApplyPeakEQ(%, -6, 2000, 30)"},
        {21, [] { G::VibratoSweepDepth = 41, G::VibratoSweepRate = 16, G::VibratoSweepPhase = 96; },
         L"ApplyVibrato(%, 41, 16, 96)"},
    };
    // Differs from the selection in values and in length, so the player check can tell processed
    // samples from the original ones.
    const SampleArray processed = {0.125f, -0.125f};
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.id);
        // The globals must be set before StartPreview, which takes the effect's values from them.
        c.values();
        G::PreviewOperationTypes = c.id;
        // The previous round leaves its preview running. Stopping it before the log is cleared
        // keeps the calls this makes out of the checks below.
        form->StopPreview();
        log.Clear();
        std::wstring expected = c.expected;
        // Cuts the method name off at the bracket: "ApplyEcho(%, 250, 61, 42)" gives
        // "IAudioTransform2.ApplyEcho", used both to script the answer and to find the call.
        const std::wstring call = L"IAudioTransform2." + expected.substr(0, expected.find(L'('));
        log.Answer(call, processed);
        form->StartPreview();

        // For case 2 the text becomes "ApplyAmplify([0.5, -0.5, 0.25, -0.25], 150)".
        expected.replace(expected.find(L'%'), 1, kSelectionText);
        // Exactly one effect may run, and the next line needs the element to exist.
        ASSERT_EQ(EffectCalls().size(), 1u);
        EXPECT_EQ(EffectCalls()[0], L"IAudioTransform2." + expected);
        EXPECT_EQ(LastCall(L"IAudioEditor2.GetSamples"), L"IAudioEditor2.GetSamples(2)");
        EXPECT_EQ(LastCall(L"IAudioPlayer2.SetFormat"), L"IAudioPlayer2.SetFormat(22050, 1)");
        EXPECT_EQ(LastCall(L"IAudioTransform2.SetSampleRate"), L"IAudioTransform2.SetSampleRate(22050)");
        EXPECT_EQ(LastCall(L"IAudioTransform2.SetChannels"), L"IAudioTransform2.SetChannels(1)");
        const int effect = Index(call);
        // The effect works in the format set at the time of its call, so rate and channels have to
        // come first. The checks above have already shown that both calls were made.
        EXPECT_LT(Index(L"IAudioTransform2.SetSampleRate"), effect);
        EXPECT_LT(Index(L"IAudioTransform2.SetChannels"), effect);
        // The player gets what the effect gave.
        EXPECT_EQ(LastCall(L"IAudioPlayer2.PlayArray"), L"IAudioPlayer2.PlayArray([0.125, -0.125])");
        // The flag is still set after StartPreview returns, since it lasts until the play ends or
        // is stopped.
        EXPECT_TRUE(form->FPreviewing);
        EXPECT_EQ(form->FPreviewLength, 2);
    }
}

TEST_F(PreviewTest, WithoutAnEffectIdThePlainSelectionPlays) {
    // The effects have the ids 1 to 21, so 0 and 22 are the values just outside that range.
    for (int id : {-1, 0, 22}) {
        SCOPED_TRACE(id);
        G::PreviewOperationTypes = id;
        form->StopPreview();
        log.Clear();
        form->StartPreview();
        EXPECT_TRUE(EffectCalls().empty());
        EXPECT_EQ(LastCall(L"IAudioPlayer2.PlayArray"), std::wstring(L"IAudioPlayer2.PlayArray(") + kSelectionText + L")");
        EXPECT_TRUE(form->FPreviewing);
    }
}

TEST_F(PreviewTest, DeviceThatCannotStartIsReportedAndNothingPlays) {
    TDialogScript script;
    G::PreviewOperationTypes = 2;
    // Any error must be scripted before the start, and the dialog script has to exist by then to
    // catch the message box.
    log.Answer(L"IAudioPlayer2.GetLastError", std::int64_t{1});
    form->StartPreview();
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Starting audio device error.");
    EXPECT_EQ(script.MessageBoxes()[0].Caption, Application->Title());
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    // The player's error is noticed before the samples are fetched, so neither the editor nor an
    // effect does any work.
    EXPECT_EQ(log.Count(L"IAudioEditor2.GetSamples"), 0);
    EXPECT_TRUE(EffectCalls().empty());
    EXPECT_EQ(log.Count(L"IAudioPlayer2.PlayArray"), 0);
    EXPECT_FALSE(form->FPreviewing);
}

TEST_F(PreviewTest, EffectThatGivesNoArrayIsReportedAndThePreviewEnds) {
    TDialogScript script;
    G::PreviewOperationTypes = 10;
    G::DefSpeedChange = 0;
    // The effect answers with a plain false where an array is expected, which the preview has to
    // take as a failure.
    log.Answer(L"IAudioTransform2.ApplySpeedChange", false);
    form->StartPreview();
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Preview Transform Buffer error.");
    EXPECT_EQ(script.MessageBoxes()[0].Caption, Application->Title());
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(log.Count(L"IAudioPlayer2.PlayArray"), 0);
    // Only a lower bound: how often Stop is called on the way out is left open.
    EXPECT_GE(log.Count(L"IAudioPlayer2.Stop"), 1);
    EXPECT_FALSE(form->FPreviewing);
}

TEST_F(PreviewTest, TransformProgressSetsTheBusyFlagAndShowsTheProgressWindow) {
    G::PreviewOperationTypes = 2;
    bool busyDuring = false, showingDuring = false;
    // The lambda runs inside the effect call and raises the transform's events from there. The
    // flags are copied to locals at that moment, because they are cleared again before
    // StartPreview returns.
    log.OnCall(L"IAudioTransform2.ApplyAmplify", [&] {
        fakeTransform->OnTransformBlock(0);
        fakeTransform->OnTransformBlock(60);
        busyDuring = form->FTransformBusy;
        showingDuring = progress->showing;
        fakeTransform->OnTransformBlock(100);
        fakeTransform->OnEndTransform();
    });
    EXPECT_FALSE(form->FTransformBusy);
    form->StartPreview();
    EXPECT_TRUE(busyDuring);
    EXPECT_TRUE(showingDuring);
    EXPECT_FALSE(form->FTransformBusy);
    EXPECT_FALSE(progress->showing);
    // One position for each block event, in order, including the 0 that starts the progress.
    EXPECT_EQ(progress->positions, (std::vector<int>{0, 60, 100}));
    EXPECT_EQ(progress->hides, 1);
    EXPECT_TRUE(form->FPreviewing);
}

TEST_F(PreviewTest, EndOfPlayStopsThePreview) {
    G::PreviewOperationTypes = -1;
    form->StartPreview();
    ASSERT_TRUE(form->FPreviewing);
    // Cleared after the start, so the single Stop counted below can only come from the end of
    // play.
    log.Clear();
    fakePlayer->OnEndPlay();
    EXPECT_FALSE(form->FPreviewing);
    EXPECT_EQ(log.Count(L"IAudioPlayer2.Stop"), 1);
}

TEST_F(PreviewTest, ShowingAnEffectDialogClearsThePreviewFlag) {
    form->FPreviewing = true;
    // Starts as true so that the test fails if the dialog callback is never reached.
    bool flagWhileShown = true;
    // The flag is read between Show and Hide, as it is the showing of the dialog that must reset
    // it.
    effectAnswer = [&](TForm& dialog) {
        dialog.Show();
        flagWhileShown = form->FPreviewing;
        dialog.Hide();
        return false;
    };
    Run(L"ActionAmplify");
    EXPECT_FALSE(flagWhileShown);
}

}  // namespace
