// Running favorites from the main window: by their link in the command
// panel and by their key, each effect with its parameter text in the order
// the editor's transform takes them, with and without the effect's dialog;
// the refusals and the hand-edited texts that cannot run. Against the
// recording fake, and on the real editor for the audio itself.
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>
#include <cmath>

#include "appmodel/effecttable.h"
#include "appmodel/favoritesfile.h"
#include "appmodel/globals.h"
#include "audioops/effectform.h"
#include "audioops/imageslider.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"

namespace {

using G = TGlobalVars;

// Replaces the favorites file with these favorites, in this order.
void WriteFavoritesFile(const std::vector<TFavorite>& favorites) {
    // The old file goes first because the favorites are written one at a time into whatever is
    // there. A missing file is no problem, since the result of the deletion is not looked at, and
    // an empty list leaves no favorites file behind.
    DeleteFileW(FavoritesFileName().c_str());
    for (const TFavorite& favorite : favorites) WriteFavorite(favorite);
}

// Each test starts with the main window made, the fake document 44100 long with the selection 1000
// to 3000, no modification and an empty call log. The tests read EditorTag() as the sign of a
// modified document: 11 while it is untouched, 10 once an effect was applied.
class FavoritesRunTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        OpenDocument(Touch(L"tone.wav"));
        ScriptDocument(44100, 1000, 3000);
        form->SetModified(false);
        // Opening the document logs calls of its own; without this they would be found by the
        // searches and counts in the tests.
        log.Clear();
    }
    void TearDown() override {
        // The setting is a global that outlives the test, and one test turns it on. Left on, it
        // would make later tests start playback after each applied effect.
        G::OP_PlayAfterEdit = false;
        MainWindowTest::TearDown();
    }
    std::vector<std::wstring> TransformCalls() const { return log.TextsOf(L"Transform"); }
    // Finds the first call with exactly this name, whatever its arguments, and gives its place in
    // the log, or -1 when it was not made. The tests use "at least 0" to mean "was called".
    int Index(const std::wstring& call) const {
        const std::vector<FakeCall>& calls = log.calls();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].call == call) return static_cast<int>(i);
        return -1;
    }
    // Runs the favorite through the link of the one-favorite file.
    void RunAlone(const TFavorite& favorite) {
        // The steps depend on each other: the load rebuilds the links from the file just written,
        // which makes link 0 this favorite. An exception raised by the favorite comes out of the
        // click to the caller, and the failing transform's test relies on that.
        WriteFavoritesFile({favorite});
        form->LoadFavorites();
        chrome().ClickFavoriteLink(0);
    }
};

// One row of the table below: the effect name as the favorite stores it, its parameter text, and
// the expected transform call without the interface's name in front.
struct RunCase {
    const wchar_t* flag;
    const wchar_t* text;
    const wchar_t* expected;
};

// Runs each row as a favorite of its own with the dialog switched off, so the numbers reach the
// transform straight from the text.
TEST_F(FavoritesRunTest, WithoutItsDialogEachEffectTakesItsTextInTheTransformsOrder) {
    // Some transforms take more arguments than the text supplies: the -1 of Normalize and the 100
    // of Compressor and High Pass are not in the favorite. Rows of three values with distinct
    // numbers show any swapped order, as with "10000,50,-10", which becomes (-10, 10000, 50) for
    // the peak filter and (10000, -10, 50) for the low shelf.
    const std::vector<RunCase> cases = {
        {L"Echo", L"500,50,70", L"ApplyEcho(500, 50, 70)"},
        // Outside the dialog's slider: applied as stored.
        {L"Echo", L"9000,150,70", L"ApplyEcho(9000, 150, 70)"},
        {L"Vibrato", L"41,16,96", L"ApplyVibrato(41, 16, 96)"},
        {L"Reverb", L"30,60,60,30,11025,8", L"ApplyReverb(30, 60, 60, 30, 11025, 8)"},
        {L"Amplify", L"50", L"ApplyAmplify(50)"},
        {L"Fade", L"0,100", L"ApplyFade(0, 100)"},
        {L"Normalize", L"75", L"ApplyNormalize(75, -1)"},
        {L"Compressor", L"-10,50", L"ApplyCompressor(-10, 50, 100)"},
        {L"Chorus", L"1,2,3,4,5,6", L"ApplyChorus(1, 2, 3, 4, 5, 6)"},
        {L"Flanger", L"6,5,4,3,2,1", L"ApplyFlanger(6, 5, 4, 3, 2, 1)"},
        {L"Phaser", L"300,30,45", L"ApplyPhaser(300, 30, 45)"},
        {L"Speed Change", L"200", L"ApplySpeedChange(200)"},
        {L"Pitch Change", L"80", L"ApplyPitchChange(80)"},
        // The text is frequency, steepness, gain; the peak filter takes the
        // gain first, the shelves the frequency first and the gain second.
        {L"PeakEQ", L"10000,50,-10", L"ApplyPeakEQ(-10, 10000, 50)"},
        {L"Notch Filter", L"1000,40", L"ApplyNotch(1000, 40)"},
        {L"Band Pass", L"2500,45", L"ApplyBandPass(2500, 45)"},
        {L"Low Pass", L"3000,55", L"ApplyLowPass(3000, 55)"},
        {L"High Pass", L"2000", L"ApplyHighPass(2000, 100)"},
        {L"Low Shelf", L"10000,50,-10", L"ApplyLowShelf(10000, -10, 50)"},
        {L"High Shelf", L"8000,25,-4", L"ApplyHighShelf(8000, -4, 25)"},
        {L"Mix Stereo", L"10,20,30,40", L"ApplyMixStereo(10, 20, 30, 40)"},
        {L"Invert", L"", L"ApplyInvert()"},
        {L"Reverse", L"", L"ApplyReverse()"},
        {L"Noise Reduction", L"-13,99,55", L"ApplyNoiseReduction(-13, 99, 55)"},
        // Values past those the effect takes, and past the tenth, are ignored.
        {L"Amplify", L"70,1,2,3,4,5,6,7,8,9,10,11", L"ApplyAmplify(70)"},
    };
    int dialogs = 0;
    // Answers OK to a dialog that should not come up at all. The effect would then still be
    // applied, so it is the counter that tells.
    effectAnswer = [&dialogs](TForm&) {
        ++dialogs;
        return true;
    };
    // 25 is neither of the amplify values in the table, 50 and 70, so a favorite that wrote its
    // value into the settings would be noticed at the end.
    G::DefAmplify = 25;
    G::PeakEQGain = -10, G::PeakEQFrequency = 10000, G::PeakEQSteepness = 50;
    for (const RunCase& c : cases) {
        SCOPED_TRACE(UTF8Encode(std::wstring(c.flag) + L" " + c.text));
        // The row before left the document modified. Without the reset the tag would already be 10
        // and the check below would prove nothing for this row.
        form->SetModified(false);
        log.Clear();
        // The fields of a favorite are, in order, its name, its key, its parameter text, the
        // effect's name and whether the effect's dialog is shown first.
        RunAlone({L"Test", L"", c.text, c.flag, false});
        // This has to be an ASSERT, because the next line indexes the first call.
        ASSERT_EQ(TransformCalls().size(), 1u);
        EXPECT_EQ(TransformCalls()[0], std::wstring(L"IAudioEditor2Transform.") + c.expected);
        EXPECT_EQ(form->EditorTag(), 10);
    }
    EXPECT_EQ(dialogs, 0);
    // Nothing ran through a dialog, so the settings are as they were.
    EXPECT_EQ(G::DefAmplify, 25);
    EXPECT_EQ(G::PeakEQGain, -10);
}

// These two effects have no parameters, so neither the dialog flag nor a text that is no list of
// integers may matter. For an effect with parameters such a text raises a conversion error.
TEST_F(FavoritesRunTest, InvertAndReverseNeverShowADialogAndIgnoreTheirText) {
    int dialogs = 0;
    // Answers Cancel, so a dialog shown by mistake would also suppress the transform, and both the
    // call count and the dialog count would fail.
    effectAnswer = [&dialogs](TForm&) {
        ++dialogs;
        return false;
    };
    for (const wchar_t* flag : {L"Invert", L"Reverse"}) {
        log.Clear();
        RunAlone({L"Flip", L"", L"not,a,list", flag, true});
        ASSERT_EQ(TransformCalls().size(), 1u) << UTF8Encode(flag);
    }
    EXPECT_EQ(dialogs, 0);
}

TEST_F(FavoritesRunTest, TheDialogOpensWithTheFavoritesValuesAndOkLeavesThemInTheSettings) {
    // Settings that differ from the favorite's values in all three places, so what the dialog
    // shows can only have come from the favorite.
    G::DefEchoDelayTime = 200, G::DefEchoMixDepth = 70, G::DefEchoFeedbackGain = 40;
    std::vector<int> shownWith;
    effectAnswer = [&shownWith](TForm& dialog) {
        auto& effect = dynamic_cast<TEffectForm&>(dialog);
        dialog.Show();
        for (const wchar_t* name : {L"ImageSliderDelayTime", L"ImageSliderMixDepth", L"ImageSliderFeedbackGain"})
            shownWith.push_back(effect.Control<TImageSlider>(name)->Value());
        // The edit field follows the slider's limited value, not the text's 9000.
        EXPECT_EQ(effect.Control<TEdit>(L"EditDelayTime")->Text(), L"5000");
        dialog.Hide();
        return true;
    };
    // 9000 lies past the delay slider's 5000.
    RunAlone({L"Far Echo", L"", L"9000,50,60", L"Echo", true});
    // Only the delay is out of range: 9000 is cut to 5000, while 50 and 60 pass unchanged.
    EXPECT_EQ(shownWith, (std::vector<int>{5000, 50, 60}));
    ASSERT_EQ(TransformCalls().size(), 1u);
    // With a dialog, the transform gets what the dialog holds on OK. The same kind of text without
    // a dialog is applied as stored, as the "9000,150,70" row above shows.
    EXPECT_EQ(TransformCalls()[0], L"IAudioEditor2Transform.ApplyEcho(5000, 50, 60)");
    EXPECT_EQ(G::DefEchoDelayTime, 5000);
    EXPECT_EQ(G::DefEchoMixDepth, 50);
    EXPECT_EQ(G::DefEchoFeedbackGain, 60);
    // Confirming the dialog also leaves the preview's operation type at that of Echo.
    EXPECT_EQ(G::PreviewOperationTypes, PreviewNumber(TPreviewKind::Echo));

    // The menu's command then opens with the confirmed values.
    shownWith.clear();
    // The values are collected by appending, hence the clear() before this second dialog. The menu
    // command knows nothing of the favorite, so the values can reach it only through the settings.
    Run(L"ActionEcho");
    EXPECT_EQ(shownWith, (std::vector<int>{5000, 50, 60}));
}

// "12000,40,-6" is read as frequency, steepness, gain. Each number must land in its own control,
// and the transform then gets them as gain, frequency, steepness.
TEST_F(FavoritesRunTest, AFiltersDialogTakesTheTextsFrequencySteepnessAndGain) {
    std::wstring frequency;
    int steepness = 0, gain = 0;
    effectAnswer = [&](TForm& dialog) {
        auto& effect = dynamic_cast<TEffectForm&>(dialog);
        frequency = effect.Control<TEdit>(L"EditFrequency")->Text();
        steepness = effect.Control<TImageSlider>(L"ImageSliderSteepness")->Value();
        gain = effect.Control<TImageSlider>(L"ImageSliderGain")->Value();
        return true;
    };
    RunAlone({L"Presence", L"", L"12000,40,-6", L"PeakEQ", true});
    EXPECT_EQ(frequency, L"12000");
    EXPECT_EQ(steepness, 40);
    EXPECT_EQ(gain, -6);
    ASSERT_EQ(TransformCalls().size(), 1u);
    EXPECT_EQ(TransformCalls()[0], L"IAudioEditor2Transform.ApplyPeakEQ(-6, 12000, 40)");
    EXPECT_EQ(G::PeakEQGain, -6);
    EXPECT_EQ(G::PeakEQFrequency, 12000);

    // A single-value dialog's field gets the decimal text.
    std::wstring amplify;
    // The answer is replaced because the Amplify dialog is read through its own edit field and not
    // through the filter's controls.
    effectAnswer = [&](TForm& dialog) {
        amplify = dynamic_cast<TEffectForm&>(dialog).Control<TEdit>(L"EditAmplify")->Text();
        return true;
    };
    // Drops the peak filter's call, since the check below compares the complete list of transform
    // calls.
    log.Clear();
    RunAlone({L"Loud", L"", L"350", L"Amplify", true});
    EXPECT_EQ(amplify, L"350");
    EXPECT_EQ(TransformCalls(), (std::vector<std::wstring>{L"IAudioEditor2Transform.ApplyAmplify(350)"}));
    EXPECT_EQ(G::DefAmplify, 350);
}

// The favorite stops playback and widens an empty selection before the dialog opens, so Cancel
// does not undo those two. What Cancel prevents is the transform, the modified mark, the playback
// after the edit and the change of the settings.
TEST_F(FavoritesRunTest, CancelAppliesNothingButPlaybackStoppedAndTheSelectionWidened) {
    G::OP_PlayAfterEdit = true;
    bool played = false;
    // Replaces the handler of the play command with a flag, so that "plays after the edit" can be
    // observed without playing.
    form->FindAction(L"ActionPlay")->OnExecute = [&played](TObject*) { played = true; };
    // An empty selection, with start and end both at 500. The widened one has to end at the
    // document's length, 44100.
    ScriptDocument(44100, 500, 500);
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});  // playing
    log.Clear();
    // Differ from the favorite's 0 and 100, so that settings overwritten in spite of Cancel would
    // show.
    G::DefFadeInt = 50, G::DefFadeFin = 50;
    effectAnswer = [](TForm&) { return false; };
    RunAlone({L"Fade In", L"", L"0,100", L"Fade", true});
    EXPECT_TRUE(TransformCalls().empty());
    EXPECT_EQ(form->EditorTag(), 11);
    EXPECT_FALSE(played);
    EXPECT_GE(Index(L"IAudioEditor2.Stop"), 0);
    EXPECT_EQ(LastCall(L"IAudioEditor2Position.SetSelectionEnd"), L"IAudioEditor2Position.SetSelectionEnd(44100)");
    EXPECT_EQ(G::DefFadeInt, 50);

    // OK plays after the edit when asked.
    effectAnswer = [](TForm&) { return true; };
    // The log is not cleared before this run. The cancelled run made no transform call, so the
    // single call counted belongs to this one.
    RunAlone({L"Fade In", L"", L"0,100", L"Fade", true});
    EXPECT_EQ(TransformCalls().size(), 1u);
    EXPECT_TRUE(played);
}

TEST_F(FavoritesRunTest, APreviewStillPlayingStopsWhenTheDialogCloses) {
    // Gives the preview samples to work on; the same answer serves both passes.
    log.AnswerAlways(L"IAudioEditor2.GetSamples", SampleArray{0.5f, -0.5f});
    for (bool ok : {false, true}) {
        bool previewing = false;
        // Presses Preview from inside the dialog's answer, which is the only moment the dialog is
        // up, and notes whether the preview was running then. The variable is captured by
        // reference because it is checked after the dialog is gone.
        effectAnswer = [this, ok, &previewing](TForm& dialog) {
            dialog.Show();
            dynamic_cast<TEffectForm&>(dialog).ButtonPreviewClick(nullptr);
            previewing = form->FPreviewing;
            dialog.Hide();
            return ok;
        };
        log.Clear();
        RunAlone({L"Echo", L"", L"500,50,70", L"Echo", true});
        EXPECT_TRUE(previewing) << ok;
        // The preview must be over whichever way the dialog was closed, so both answers are tried;
        // only OK goes on to the transform.
        EXPECT_FALSE(form->FPreviewing) << ok;
        EXPECT_GE(log.Count(L"IAudioPlayer2.Stop"), 1) << ok;
        EXPECT_EQ(TransformCalls().size(), ok ? 1u : 0u);
    }
}

// Calls ApplyFavorite directly, so neither the favorites file nor the links play a part. The first
// call meets an open document of length 0, the second no document at all, and each has its own
// message.
TEST_F(FavoritesRunTest, NoDocumentOrAnEmptyOneIsRefusedWithItsMessage) {
    TDialogScript script;
    const TFavorite half{L"Half Volume", L"Ctrl+H", L"50", L"Amplify", false};
    ScriptDocument(0);
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});  // a refusal does not even stop
    log.Clear();
    form->ApplyFavorite(half);
    Run(L"ActionCloseFile");
    // Drops what closing the file logged, so that the Stop count below is not raised by it.
    log.Clear();
    form->ApplyFavorite(half);
    EXPECT_TRUE(TransformCalls().empty());
    EXPECT_EQ(log.Count(L"IAudioEditor2.Stop"), 0);
    ASSERT_EQ(script.MessageBoxes().size(), 2u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Can not apply this effect. The file is empty.");
    EXPECT_EQ(script.MessageBoxes()[1].Text, L"You must choose a file to apply this effect.");
    for (const TMessageBoxRecord& box : script.MessageBoxes()) {
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONERROR));
    }
}

// The names are compared exactly, including case: "echo" is not "Echo", and a longer name that
// begins alike does not match either. Such a favorite is passed over before playback is touched,
// without a message or an exception.
TEST_F(FavoritesRunTest, AnUnknownEffectNameDoesNothing) {
    TDialogScript script;
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});
    for (const wchar_t* flag : {L"echo", L"Echoes", L"", L"Equalizer"}) RunAlone({L"Odd", L"", L"1,2,3", flag, false});
    EXPECT_TRUE(TransformCalls().empty());
    EXPECT_EQ(log.Count(L"IAudioEditor2.Stop"), 0);
    EXPECT_TRUE(script.MessageBoxes().empty());
    EXPECT_EQ(form->EditorTag(), 11);
}

TEST_F(FavoritesRunTest, AHandEditedTextThatCannotRunRaisesAfterStopAndAppliesNothing) {
    // A favorite with all three values runs first, so that its values are
    // what a text with too few would otherwise inherit.
    RunAlone({L"Many Echoes", L"", L"500,50,70", L"Echo", false});
    ASSERT_EQ(TransformCalls().size(), 1u);
    // An empty selection again, so that the widening done ahead of the error can be seen in the
    // last SetSelectionEnd call.
    ScriptDocument(44100, 700, 700);
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});  // playing
    log.Clear();
    // The favorite that ran first left the document modified; the tag must be back at 11 for the
    // later checks to mean anything.
    form->SetModified(false);
    WriteFavoritesFile({{L"Short Echo", L"", L"500", L"Echo", false}});
    try {
        // The click handler is called without loading the favorites again. It reads the section
        // from the file at the moment of the click, so the text just written is the one that runs.
        form->dxNavBarFLinkClick(0);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError&) {
        // The conversion error has its own handler ahead of the general one, because the two kinds
        // of bad text must stay distinguishable: too few integers here, something that is no
        // integer further down.
        ADD_FAILURE() << "the count error is not a conversion error";
    } catch (const Exception& e) {
        // The message has to name the favorite, the effect and the text, so that the user can find
        // the entry to correct in the file.
        for (const wchar_t* part : {L"\"Short Echo\"", L"\"Echo\"", L"\"500\""})
            EXPECT_NE(e.Message().find(part), std::wstring::npos) << UTF8Encode(e.Message());
    }
    EXPECT_TRUE(TransformCalls().empty());
    EXPECT_EQ(form->EditorTag(), 11);
    // Both refusals come after Stop and the widened selection.
    EXPECT_GE(Index(L"IAudioEditor2.Stop"), 0);
    EXPECT_EQ(LastCall(L"IAudioEditor2Position.SetSelectionEnd"), L"IAudioEditor2Position.SetSelectionEnd(44100)");

    // With its dialog on, the dialog is not made either.
    int dialogs = 0;
    effectAnswer = [&dialogs](TForm&) {
        ++dialogs;
        return true;
    };
    // Two values where Echo needs three. The count is checked before the dialog is created, so the
    // missing third value is not filled in from the settings.
    WriteFavoritesFile({{L"Short Echo", L"", L"500,50", L"Echo", true}});
    EXPECT_THROW(form->dxNavBarFLinkClick(0), Exception);
    EXPECT_EQ(dialogs, 0);

    // Not a list of integers: the conversion error, nothing applied.
    for (const wchar_t* text : {L"", L"500,,70", L"5 00,50,70", L"abc"}) {
        // The empty text and "abc" have too few values as well, yet they raise the conversion
        // error: the items are converted before they are counted. In "500,,70" the count would be
        // right, but the empty middle item is no number.
        log.Clear();
        WriteFavoritesFile({{L"Bad Echo", L"", text, L"Echo", false}});
        EXPECT_THROW(form->dxNavBarFLinkClick(0), EConvertError) << UTF8Encode(text);
        EXPECT_GE(Index(L"IAudioEditor2.Stop"), 0);
        EXPECT_TRUE(TransformCalls().empty());
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(form->EditorTag(), 11);
}

TEST_F(FavoritesRunTest, AFailingTransformLeavesTheDocumentUnmodified) {
    // Makes the fake raise from inside the transform call. The exception has to reach the caller,
    // and the modified mark may be set only after the transform has returned.
    log.Fail(L"IAudioEditor2Transform.ApplyAmplify", L"The transform failed");
    EXPECT_THROW(RunAlone({L"Half Volume", L"", L"50", L"Amplify", false}), Exception);
    EXPECT_EQ(form->EditorTag(), 11);
}

TEST_F(FavoritesRunTest, KeysRunTheFirstFavoriteOfTheirTextAndTheWindowsCommandsWin) {
    // The defaults: Ctrl+H "Half Volume".
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+H")));
    EXPECT_EQ(TransformCalls(), (std::vector<std::wstring>{L"IAudioEditor2Transform.ApplyAmplify(50)"}));

    // Two favorites on one key: the first in file order runs. A favorite
    // on Ctrl+Z, while Undo can run, leaves the key to Undo.
    WriteFavoritesFile({{L"Soft", L"Ctrl+K", L"30", L"Amplify", false},
                        {L"Softer", L"Ctrl+K", L"10", L"Amplify", false},
                        {L"Undo Thief", L"Ctrl+Z", L"200", L"Amplify", false},
                        {L"No Key", L"", L"40", L"Amplify", false}});
    form->LoadFavorites();
    ASSERT_NE(form->ActionListFavorite(), nullptr);
    // A favorite without a key gets a command too, so the number of commands equals the number of
    // sections.
    ASSERT_EQ(form->ActionListFavorite()->ActionCount(), 4);
    log.Clear();
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+K")));
    EXPECT_EQ(TransformCalls(), (std::vector<std::wstring>{L"IAudioEditor2Transform.ApplyAmplify(30)"}));

    log.AnswerAlways(L"IAudioEditor2.CanUndo", true);
    // The window's commands take their enabled state from the editor during an update. Without
    // this call Undo would not yet know that CanUndo now answers true.
    form->ActionListUpdate();
    ASSERT_TRUE(form->FindAction(L"ActionUndo")->Enabled());
    log.Clear();
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+Z")));
    // Both halves are needed: Undo ran, and the favorite on the same key did not run as well.
    EXPECT_EQ(log.Count(L"IAudioEditor2.Undo"), 1);
    EXPECT_TRUE(TransformCalls().empty());
    // Ctrl+H is no favorite's key any more.
    log.Clear();
    // The result is deliberately not checked; what counts is that no favorite's transform runs.
    form->IsShortCut(TextToShortCut(L"Ctrl+H"));
    EXPECT_TRUE(TransformCalls().empty());
}

// Links are matched to sections by position, counted from 0, and the section is read from the file
// when the link is clicked.
TEST_F(FavoritesRunTest, ALinkRunsTheSectionAtItsPositionAndOnePastTheFileIsIgnored) {
    const std::vector<TFavorite> defaults = ReadFavorites();
    ASSERT_EQ(defaults.size(), 12u);
    ASSERT_EQ(chrome().FavoriteLinks().size(), 12u);
    // Link 7 is the eighth section, "Many Echoes".
    chrome().ClickFavoriteLink(7);
    EXPECT_EQ(TransformCalls(), (std::vector<std::wstring>{L"IAudioEditor2Transform.ApplyEcho(500, 50, 70)"}));

    // The file lost sections behind the window's back: the links stay, a
    // click past the file's end does nothing.
    WriteFavoritesFile({defaults[0], defaults[1]});
    // Reports a playing document, so that a click that should be ignored would give itself away by
    // a Stop call.
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});
    log.Clear();
    // The file now has two sections, so positions 7 and 11 lie past its end and -1 before its
    // start. Position 1 is still valid and runs the second default, an amplify by 200.
    chrome().ClickFavoriteLink(7);
    chrome().ClickFavoriteLink(11);
    form->dxNavBarFLinkClick(-1);
    EXPECT_TRUE(TransformCalls().empty());
    EXPECT_EQ(log.Count(L"IAudioEditor2.Stop"), 0);
    chrome().ClickFavoriteLink(1);
    EXPECT_EQ(TransformCalls(), (std::vector<std::wstring>{L"IAudioEditor2Transform.ApplyAmplify(200)"}));
}

TEST_F(FavoritesRunTest, EveryLoadRebuildsTheLinksAndTheCommandsFromTheFile) {
    TActionList* first = form->ActionListFavorite();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ActionCount(), 12);
    // Made after the window's own command list.
    int listIndex = -1, favoriteIndex = -1;
    // Components are listed in the order they were created. The window's own list has to stand
    // ahead of the favorites' list, in keeping with its commands winning a key that both use.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        if (form->Components(i) == form->ActionList()) listIndex = i;
        if (form->Components(i) == first) favoriteIndex = i;
    }
    EXPECT_LT(listIndex, favoriteIndex);

    WriteFavoritesFile({{L"Quiet", L"Ctrl+Q", L"20", L"Amplify", false}, {L"Flip", L"", L"", L"Invert", false}});
    form->LoadFavorites();
    // The list is asked from the form again and not used through first, because a load rebuilds
    // it.
    ASSERT_EQ(form->ActionListFavorite()->ActionCount(), 2);
    EXPECT_EQ(ShortCutToText(dynamic_cast<TAction*>(form->ActionListFavorite()->Actions(0))->ShortCut()),
              L"Ctrl+Q");
    // A favorite without a key has the shortcut value 0, and its link's caption carries no
    // parentheses.
    EXPECT_EQ(dynamic_cast<TAction*>(form->ActionListFavorite()->Actions(1))->ShortCut(), 0);
    ASSERT_EQ(chrome().FavoriteLinks().size(), 2u);
    EXPECT_EQ(chrome().FavoriteLinks()[0].Caption, L"Quiet (Ctrl+Q)");
    EXPECT_EQ(chrome().FavoriteLinks()[1].Caption, L"Flip");

    // A file without sections: no links, no commands.
    WriteFavoritesFile({});
    form->LoadFavorites();
    // The list itself still exists after loading nothing; it is just empty.
    EXPECT_EQ(form->ActionListFavorite()->ActionCount(), 0);
    EXPECT_TRUE(chrome().FavoriteLinks().empty());
}

// On the real editor: "Half Volume" by its key halves a tone's peak, and
// Undo brings back every sample.
class FavoritesEngineTest : public MainWindowTest {};

TEST_F(FavoritesEngineTest, HalfVolumeHalvesTheToneAndUndoRestoresItExactly) {
    // Has to be set before Make(), which builds the window around the chosen editor.
    realEditor = true;
    Make();
    ASSERT_TRUE(form->NewAudioFile(L"tone", 44100, 1));
    SampleArray tone;
    // Half a second at 44100 Hz, which holds 220 full periods of 440 Hz at an amplitude of 0.8.
    for (int i = 0; i < 22050; ++i)
        tone.push_back(0.8f * static_cast<float>(std::sin(2 * 3.14159265358979 * 440 * i / 44100.0)));
    form->AudioEditor().InsertSamples(tone);
    IAudioEditor2Position& pos = form->AudioEditor().GetPosition();
    // Reads the complete document by selecting it first. It leaves everything selected, which is
    // why the selection is emptied again below.
    auto all = [&] {
        pos.SetSelectionStart(0);
        pos.SetSelectionEnd(pos.GetLength());
        return form->AudioEditor().GetSamples(pos.GetLength());
    };
    const SampleArray before = all();
    ASSERT_EQ(before.size(), tone.size());
    // With nothing selected, the favorite itself has to widen the selection to the whole tone. If
    // it did not, the peak would not be halved.
    pos.SetSelectionStart(0);
    pos.SetSelectionEnd(0);
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+H")));
    const SampleArray after = all();
    ASSERT_EQ(after.size(), before.size());
    auto peak = [](const SampleArray& a) {
        float p = 0;
        for (float v : a) p = std::max(p, std::fabs(v));
        return p;
    };
    // The peak goes from about 0.8 to about 0.4; the tolerance leaves room for rounding in the
    // scaling.
    EXPECT_NEAR(peak(after), peak(before) / 2, 1e-3);
    EXPECT_EQ(form->EditorTag(), 10);
    Run(L"ActionUndo");
    // Compared sample by sample without a tolerance: Undo has to bring back the old samples, which
    // doubling the halved ones could not promise.
    EXPECT_EQ(all(), before);
}

}  // namespace
