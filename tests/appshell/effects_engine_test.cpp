// The effect commands end to end on the real editor: a generated stereo
// tone, each command applied to the whole of it through its dialog (answered
// OK), the promised change checked, and undo bringing back every sample.
// Then a preview on the real buffer effects and player.
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>

#include "appmodel/globals.h"

namespace {

using G = TGlobalVars;

// The fixture loads half a second of stereo tone into a document of the real editor and keeps what
// the editor hands back as the reference. A table then drives the commands: a row stores its
// settings in the globals, runs over the selection that the last All() left on the whole document,
// is measured, and is undone. The rows share one document, so an exact undo is also what gives the
// next row its clean input. Settings stay in the globals from row to row. The second test calls
// the preview directly, without a dialog.
constexpr int kRate = 44100;
constexpr int kFrames = 22050;

class EffectsEngineTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Has to come before Make(), which builds the form; the fixture in effects_test.cpp leaves
        // it unset and works on the recording fake.
        realEditor = true;
        Make();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the two-channel document.
        ASSERT_TRUE(form->NewAudioFile(L"tone", kRate, 2));
        // Left a 440 Hz tone at 0.4, right the same tone at 0.2.
        SampleArray tone;
        // 440 Hz over half a second is 220 whole periods, so the tone begins and ends near zero
        // and its peaks come very close to 0.4 and 0.2.
        for (int i = 0; i < kFrames; ++i) {
            const float v = static_cast<float>(std::sin(2 * 3.14159265358979 * 440 * i / kRate));
            tone.push_back(0.4f * v);
            tone.push_back(0.2f * v);
        }
        form->AudioEditor().InsertSamples(tone);
        // Read back from the editor instead of copied from tone: whatever storing does to the
        // samples is already in the reference, so undo can be compared with no tolerance.
        original_ = All();
        ASSERT_EQ(original_.size(), tone.size());
        effectAnswer = [](TForm&) { return true; };
    }
    // The whole document, interleaved; the selection becomes all of it.
    SampleArray All() {
        IAudioEditor2Position& pos = form->AudioEditor().GetPosition();
        pos.SetSelectionStart(0);
        // The length is read anew on each call because a command can change it; ActionSpeedChange
        // halves it until the undo.
        pos.SetSelectionEnd(pos.GetLength());
        return form->AudioEditor().GetSamples(pos.GetLength());
    }
    SampleArray original_;
};

// Largest absolute sample of one channel, 0 for left and 1 for right, found by stepping over
// interleaved pairs. An empty array gives 0.
float Peak(const SampleArray& a, int channel) {
    float p = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < a.size(); i += 2) p = std::max(p, std::fabs(a[i]));
    return p;
}

// Root mean square of the left channel over frames [from, to).
double Rms(const SampleArray& a, std::size_t from, std::size_t to) {
    double s = 0;
    for (std::size_t f = from; f < to; ++f) s += static_cast<double>(a[2 * f]) * a[2 * f];
    // The range must hold at least one frame, since 0 divided by 0 is NaN. The left tone at
    // amplitude 0.4 gives about 0.4 / 1.414 = 0.28.
    return std::sqrt(s / static_cast<double>(to - from));
}

// Largest absolute difference between samples at the same place. Arrays of different sizes give
// 1e9, which fails the equality and upper-limit checks but counts as a change in kChanged.
double Difference(const SampleArray& a, const SampleArray& b) {
    if (a.size() != b.size()) return 1e9;
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, static_cast<double>(std::fabs(a[i] - b[i])));
    return d;
}

// One table row. A null values runs the command with the settings as they stand; a null check
// leaves only the editor tag and the undo to be tested.
struct EngineCase {
    const wchar_t* command;
    std::function<void()> values;
    // What the effect promises, given the tone and the result.
    std::function<void(const SampleArray& before, const SampleArray& after)> check;
};

// For effects whose result has no simple figure: at least one sample must move by more than 0.001,
// a quarter of a percent of the left peak.
const auto kChanged = [](const SampleArray& before, const SampleArray& after) {
    EXPECT_GT(Difference(before, after), 1e-3);
};

TEST_F(EffectsEngineTest, EachEffectChangesTheToneAsPromisedAndUndoRestoresEverySample) {
    // Counts frames, while size() counts floats, two to a frame. The tone has 44100 floats, so a
    // double-speed result of n floats is 11025 frames.
    const std::size_t n = kFrames;
    // The filter rows measure only the second half, after the filter has settled. A 20 dB cut is a
    // factor of 0.1, inside the limit of 0.3; a 12 dB boost is about 4, above the limit of 2.
    const std::vector<EngineCase> cases = {
        {L"ActionAmplify", [] { G::DefAmplify = 200; },
         [](const SampleArray&, const SampleArray& a) { EXPECT_NEAR(Peak(a, 0), 0.8f, 0.01f); }},
        {L"ActionNormalize", [] { G::DefNormalize = 50; },
         [](const SampleArray&, const SampleArray& a) {
             // The louder channel sets the gain: 0.4 to 0.5 is 1.25, which takes the right channel
             // from 0.2 to 0.25.
             EXPECT_NEAR(Peak(a, 0), 0.5f, 0.01f);
             EXPECT_NEAR(Peak(a, 1), 0.25f, 0.01f);  // one gain for both channels
         }},
        {L"ActionSpeedChange", [] { G::DefSpeedChange = 200; },
         [n](const SampleArray&, const SampleArray& a) { EXPECT_EQ(a.size(), n); }},  // half the frames
        {L"ActionReverse", nullptr,
         [n](const SampleArray& b, const SampleArray& a) {
             ASSERT_EQ(a.size(), b.size());
             // Samples 23 frames spread over the tone. Frame 0 must equal old frame 22049, with
             // left still left and right still right.
             for (std::size_t f = 0; f < n; f += 997) {
                 EXPECT_FLOAT_EQ(a[2 * f], b[2 * (n - 1 - f)]);
                 EXPECT_FLOAT_EQ(a[2 * f + 1], b[2 * (n - 1 - f) + 1]);
             }
         }},
        {L"dxBarButtonInvertClick", nullptr,
         [](const SampleArray& b, const SampleArray& a) {
             ASSERT_EQ(a.size(), b.size());
             // ASSERT leaves the lambda at the first wrong sample instead of reporting up to 44100
             // of them; the loop below still goes on to the undo.
             for (std::size_t i = 0; i < a.size(); ++i) ASSERT_FLOAT_EQ(a[i], -b[i]) << i;
         }},
        {L"ActionFadeIn", nullptr,
         [n](const SampleArray& b, const SampleArray& a) {
             // On a straight ramp the first quarter has an RMS gain of about 0.14 and the last
             // eighth about 0.94, so both limits leave room for other curves.
             EXPECT_LT(Rms(a, 0, n / 4), 0.5 * Rms(b, 0, n / 4));
             EXPECT_GT(Rms(a, n - n / 8, n), 0.8 * Rms(b, n - n / 8, n));
         }},
        {L"ActionFadeOut", nullptr,
         [n](const SampleArray& b, const SampleArray& a) {
             EXPECT_GT(Rms(a, 0, n / 8), 0.8 * Rms(b, 0, n / 8));
             EXPECT_LT(Rms(a, n - n / 4, n), 0.5 * Rms(b, n - n / 4, n));
         }},
        {L"ActionMixStereo",
         [] { G::DefMixChanLL = 0, G::DefMixChanLR = 100, G::DefMixChanRL = 100, G::DefMixChanRR = 0; },
         [](const SampleArray&, const SampleArray& a) {  // the channels swapped
             EXPECT_NEAR(Peak(a, 0), 0.2f, 0.01f);
             EXPECT_NEAR(Peak(a, 1), 0.4f, 0.01f);
         }},
        // A cut of 20 dB at the tone's frequency; a boost of 12 dB below 1 kHz.
        {L"dxBarButtonPeakEQClick", [] { G::PeakEQGain = -20, G::PeakEQFrequency = 440, G::PeakEQSteepness = 50; },
         [n](const SampleArray& b, const SampleArray& a) { EXPECT_LT(Rms(a, n / 2, n), 0.3 * Rms(b, n / 2, n)); }},
        {L"dxBarButtonLowShelfClick",
         [] { G::LowShelfFrequency = 2000, G::LowShelfGain = 12, G::LowShelfSteepness = 50; },
         [n](const SampleArray& b, const SampleArray& a) { EXPECT_GT(Rms(a, n / 2, n), 2.0 * Rms(b, n / 2, n)); }},
        {L"dxBarButtonLowPassClick", [] { G::LowPassFrequency = 50, G::LowPassSteepness = 50; },
         [n](const SampleArray& b, const SampleArray& a) { EXPECT_LT(Rms(a, n / 2, n), 0.5 * Rms(b, n / 2, n)); }},
        {L"ActionHighPass", [] { G::DefHighPass = 5000; },
         [n](const SampleArray& b, const SampleArray& a) { EXPECT_LT(Rms(a, n / 2, n), 0.5 * Rms(b, n / 2, n)); }},
        {L"ActionDynamicRangeCompressor", [] { G::DefCompressorThreshold = -30, G::DefCompressorRate = 80; },
         kChanged},
        {L"ActionEcho", nullptr, kChanged},
        {L"ActionReverb", nullptr, kChanged},
        {L"ActionCrossFade", [] { G::DefFadeInt = 100, G::DefFadeFin = 0; }, kChanged},
        {L"ActionPitchChange", [] { G::DefPitchChange = 150; }, kChanged},
        {L"ActionPhaser", nullptr, kChanged},
        {L"ActionFlanger", nullptr, kChanged},
        {L"ActionChorus", nullptr, kChanged},
        {L"ActionEqualizer", [] { G::EqualizerBuf5 = -120; }, kChanged},
        {L"ActionNoiseReduction", [] { G::DefNoiseReductionThreshold = 0; }, kChanged},
        {L"dxBarButtonVibratoClick", nullptr, kChanged},
        {L"dxBarButtonNotchFilterClick", [] { G::NotchFrequency = 440; }, kChanged},
        {L"dxBarButtonBandPassClick", [] { G::BandPassFrequency = 5000; }, kChanged},
        {L"dxBarButtonHighShelfClick", [] { G::HighShelfFrequency = 200, G::HighShelfGain = -12; }, kChanged},
        {L"dxBarButtonCassetteNoiseReductionClick", nullptr, nullptr},
        {L"dxBarButtonVoiceBreathNoiseReductionClick", nullptr, nullptr},
        // A flat envelope at 0 dB keeps the tone.
        {L"ActionEnvelope", nullptr,
         [](const SampleArray& b, const SampleArray& a) { EXPECT_LT(Difference(b, a), 1e-3); }},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.command));
        if (c.values) c.values();
        // Clears the mark of the previous row, so that the tag of 10 below is this command's
        // doing; an unmodified document shows 11.
        form->SetModified(false);
        // Names starting with "Action" are run as actions, the others as handlers of the form.
        if (std::wcsncmp(c.command, L"Action", 6) == 0)
            Run(c.command);
        else
            ASSERT_TRUE(form->RunHandler(c.command));
        EXPECT_EQ(form->EditorTag(), 10);
        const SampleArray after = All();
        if (c.check) c.check(original_, after);
        // One undo step has to take back the entire effect.
        Run(L"ActionUndo");
        const SampleArray restored = All();
        // Stops the test here, because later rows would start from a document of the wrong length.
        ASSERT_EQ(restored.size(), original_.size());
        EXPECT_EQ(Difference(restored, original_), 0.0);
    }
}

TEST_F(EffectsEngineTest, PreviewRunsOnTheRealBufferEffectsAndStops) {
    // Made before the preview starts, so that it catches a message box raised by StartPreview.
    TDialogScript script;
    // No dialog stores the preview's settings here, so the test puts them in the globals itself.
    G::PreviewOperationTypes = 2;
    G::DefAmplify = 50;
    IAudioEditor2Position& pos = form->AudioEditor().GetPosition();
    pos.SetSelectionStart(1000);
    pos.SetSelectionEnd(5000);
    form->StartPreview();
    // No sound device is a reported failure, not a crash; with one it plays.
    if (script.MessageBoxes().empty()) {
        EXPECT_TRUE(form->FPreviewing);
        // The preview covers just the selection: 5000 - 1000 = 4000.
        EXPECT_EQ(form->FPreviewLength, 4000);
        form->StopPreview();
    } else {
        EXPECT_EQ(script.MessageBoxes()[0].Text, L"Starting audio device error.");
    }
    // Holds on both paths: after StopPreview, and after a failed start, which has to clear its own
    // state.
    EXPECT_FALSE(form->FPreviewing);
    EXPECT_FALSE(form->FTransformBusy);
    EXPECT_EQ(Difference(All(), original_), 0.0);  // a preview leaves the document alone
}

}  // namespace
