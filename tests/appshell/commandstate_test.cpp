// Command state: every action's enabled state in each document situation,
// the bar buttons' state, the Quick Edit groups and items, and the view
// commands' check groups and keys.
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>
#include <functional>
#include <set>

#include "appmodel/globals.h"
#include "engine/editor/audioeditor.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/testsupport.h"

namespace {

class CommandStateTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
    }
    // The names of the enabled actions and bar items of the update table
    // after one update pass.
    std::set<std::wstring> Enabled() {
        form->ActionListUpdate();
        std::set<std::wstring> on;
        for (const TMainCommand& c : MainCommands())
            if (c.Kind == TCommandKind::Action && form->FindAction(c.Name)->Enabled()) on.insert(c.Name);
        for (const wchar_t* item : kBarItems)
            if (chrome().ItemEnabled(item)) on.insert(item);
        return on;
    }
    static constexpr const wchar_t* kBarItems[] = {
        L"dxBarButtonSelect", L"dxBarButtonEffect", L"dxBarButtonCassetteNoiseReduction",
        L"dxBarButtonVoiceBreathNoiseReduction", L"dxBarButtonVibrato", L"dxBarButtonPeakEQ",
        L"dxBarButtonNotchFilter", L"dxBarButtonBandPass", L"dxBarButtonLowPass", L"dxBarButtonLowShelf",
        L"dxBarButtonHighShelf", L"dxBarButtonInvert", L"dxBarButtonHorizontalScale", L"dxBarButtonVerticalScale",
        L"dxBarButtonLeftChannel", L"dxBarButtonRightChannel", L"dxBarButtonBothChannels"};
};

// The commands the update handler leaves alone (always enabled here).
const std::set<std::wstring> kUntouched = {
    L"ActionNewFile", L"ActionOpenFile", L"ActionLoadCD", L"ActionOptions", L"ActionExit", L"ActionBatch",
    L"ActionHelp", L"ActionAbout", L"ActionRecord", L"ActionTextToSpeech", L"ActionShowCommandBar",
    L"ActionBarOntheLeft", L"ActionBarOntheRight", L"ActionProductPage", L"ActionTechnicalSupport",
    L"ActionCompanyHomepage", L"ActionBottomBar", L"ActionStatusBar", L"ActionWelcomeWindow",
    L"ActionMergeFiles", L"ActionWmaInformation", L"ActionBurnCD", L"ActionRipCD", L"ActionEraseDisc",
    L"ActionWindowsMixer", L"ActionTopTransportBar", L"ActionTopZoomBar"};

const std::set<std::wstring> kOpen = {
    L"ActionCloseFile", L"ActionConvertSampleRate", L"ActionEditID3", L"ActionMixFile",
    L"ActionInsertSilenceBegin", L"ActionInsertSilenceCurrent", L"ActionInsertSilenceEnd",
    L"ActionInsertFileBegin", L"ActionInsertFileCurrent", L"ActionInsertFileEnd", L"ActionWaveformMode",
    L"ActionSpectralMode", L"ActionHorizontalFormatDecimcal", L"ActionHorizontalFormatSample",
    L"ActionHorizontalFormatVisible", L"ActionVerticalFormatSample", L"ActionVerticalFormatNormalized",
    L"ActionVerticalFormatDecibel", L"ActionVerticalFormatVisiable", L"ActionVerticalZoomIn",
    L"ActionVerticalZoomOut", L"dxBarButtonHorizontalScale", L"dxBarButtonVerticalScale",
    L"dxBarButtonLeftChannel", L"dxBarButtonRightChannel", L"dxBarButtonBothChannels"};

const std::set<std::wstring> kAudio = {
    L"ActionSaveAs", L"dxBarButtonSelect", L"ActionSelectAll", L"ActionSelectToStart", L"ActionSelectToEnd",
    L"ActionSelectSpecifiedTime", L"ActionTrimStart", L"ActionTrimEnd", L"dxBarButtonEffect", L"ActionAmplify",
    L"ActionNormalize", L"ActionDynamicRangeCompressor", L"ActionHighPass", L"ActionEqualizer", L"ActionEcho",
    L"ActionReverb", L"ActionReverse", L"ActionFadeIn", L"ActionFadeOut", L"ActionFadeOutAndTrim",
    L"ActionCrossFade", L"ActionEnvelope", L"ActionMixStereo", L"ActionNoiseReduction", L"ActionSpeedChange",
    L"ActionPitchChange", L"ActionPhaser", L"ActionFlanger", L"ActionChorus",
    L"dxBarButtonCassetteNoiseReduction", L"dxBarButtonVoiceBreathNoiseReduction", L"dxBarButtonVibrato",
    L"dxBarButtonPeakEQ", L"dxBarButtonNotchFilter", L"dxBarButtonBandPass", L"dxBarButtonLowPass",
    L"dxBarButtonLowShelf", L"dxBarButtonHighShelf", L"dxBarButtonInvert", L"ActionSetBookmark",
    L"ActionOpenBookmarkList", L"ActionFrequencyAnalysis", L"ActionPlay", L"ActionPlayToEnd", L"ActionPause",
    L"ActionStart", L"ActionRewind", L"ActionForword", L"ActionEnd", L"ActionPlayAndPause",
    L"ActionZoomIn", L"ActionZoomOut", L"ActionZoomFull", L"ActionZoomToRight", L"ActionZoomToLeft"};

const std::set<std::wstring> kSelection = {
    L"ActionCut", L"ActionCopy", L"ActionCopyToNew", L"ActionDelete", L"ActionRepeatLoop", L"ActionTrim",
    L"ActionSilenceSelect", L"ActionSaveSelect", L"ActionAddRegion", L"ActionOpenRegionList", L"ActionLoopPlay",
    L"ActionZoomToSelection"};

std::set<std::wstring> Union(std::initializer_list<std::set<std::wstring>> sets) {
    std::set<std::wstring> all;
    for (const auto& s : sets) all.insert(s.begin(), s.end());
    return all;
}

TEST_F(CommandStateTest, EveryCommandsStateInEachSituation) {
    // No document.
    ScriptDocument(0);
    EXPECT_EQ(Enabled(), kUntouched);
    EXPECT_TRUE(chrome().QuickGroupVisible(L"Files"));
    EXPECT_TRUE(chrome().QuickGroupVisible(L"Tools"));
    for (const wchar_t* g : {L"Edit", L"Effects", L"Bookmark", L"Region"}) EXPECT_FALSE(chrome().QuickGroupVisible(g));
    EXPECT_FALSE(chrome().QuickItemVisible(L"ActionSaveFile"));
    EXPECT_TRUE(chrome().QuickItemVisible(L"ActionOpenFile"));

    // An empty new document: "Untitled" has no extension, and no audio.
    ASSERT_TRUE(form->NewAudioFile(L"Untitled", 44100, 2));
    EXPECT_EQ(Enabled(), Union({kUntouched, kOpen}));
    EXPECT_TRUE(chrome().QuickGroupVisible(L"Edit"));  // Mix File
    EXPECT_FALSE(chrome().QuickItemVisible(L"ActionCut"));

    // A WAV file without a selection.
    OpenDocument(Touch(L"doc.wav"), 44100);
    EXPECT_EQ(Enabled(), Union({kUntouched, kOpen, kAudio, {L"ActionSaveFile"}}));

    // With a selection.
    ScriptDocument(44100, 100, 200);
    EXPECT_EQ(Enabled(), Union({kUntouched, kOpen, kAudio, kSelection, {L"ActionSaveFile"}}));
    EXPECT_TRUE(chrome().QuickGroupVisible(L"Region"));

    // Undo and redo possible.
    log.AnswerAlways(L"IAudioEditor2.CanUndo", true);
    log.AnswerAlways(L"IAudioEditor2.CanRedo", true);
    EXPECT_EQ(Enabled(), Union({kUntouched, kOpen, kAudio, kSelection, {L"ActionSaveFile", L"ActionUndo", L"ActionRedo"}}));

    // After Copy: paste stays possible also after the document was closed
    // and another opened.
    Run(L"ActionCopy");
    EXPECT_TRUE(form->FClipboardFilled);
    EXPECT_EQ(form->FClipboardLength, 100);
    Run(L"ActionCloseFile");
    OpenDocument(Touch(L"other.wav"), 10);
    std::set<std::wstring> on = Enabled();
    EXPECT_TRUE(on.count(L"ActionPaste"));
    EXPECT_TRUE(on.count(L"ActionPasteMix"));
}

// Stop is there only while something plays or pauses; Pause stays with the
// audio, as it starts playing from a stop.
TEST_F(CommandStateTest, StopFollowsThePlayStateAndPauseTheAudio) {
    OpenDocument(Touch(L"doc.wav"), 44100);
    const struct {
        int playState;
        bool stop;
    } cases[] = {{0, false}, {1, true}, {2, true}, {5, true}, {3, false}, {0, false}};
    for (const auto& c : cases) {
        log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{c.playState});
        const std::set<std::wstring> on = Enabled();
        EXPECT_EQ(on.count(L"ActionStop") == 1, c.stop) << c.playState;
        EXPECT_TRUE(on.count(L"ActionPause")) << c.playState;
        EXPECT_EQ(chrome().ItemEnabled(L"dxBarButtonStop"), c.stop) << c.playState;
    }
    // Playing an empty document stops nothing either.
    ScriptDocument(0);
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});
    EXPECT_FALSE(Enabled().count(L"ActionStop"));
}

// An update pass (what the application's idle moment runs) asks the list's
// handler once for each of the hundred-odd actions; the state is taken once
// in the pass and still reaches every action, and each new pass takes it
// again. The editor's Undo question counts the runs.
TEST_F(CommandStateTest, AnUpdatePassTakesTheCommandStateOnce) {
    OpenDocument(Touch(L"doc.wav"), 44100);
    log.Clear();
    form->ActionListUpdate();
    const int asksPerRun = log.Count(L"IAudioEditor2.CanUndo");
    ASSERT_GT(asksPerRun, 0);
    ASSERT_GT(form->ActionList()->ActionCount(), 100);

    const struct {
        const char* situation;
        std::function<void()> make;
        bool saveAs, cut, undo, stop, effectButton, regionGroup;
    } rows[] = {
        {"no selection", [] {}, true, false, false, false, true, false},
        {"a selection", [&] { ScriptDocument(44100, 100, 200); }, true, true, false, false, true, true},
        {"undo possible", [&] { log.AnswerAlways(L"IAudioEditor2.CanUndo", true); }, true, true, true, false, true, true},
        {"playing", [&] { log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1}); }, true, true, true, true,
         true, true},
        {"stopped, empty", [&] {
             log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{0});
             log.AnswerAlways(L"IAudioEditor2.CanUndo", false);
             ScriptDocument(0);
         }, false, false, false, false, false, false},
    };
    for (const auto& row : rows) {
        row.make();
        log.Clear();
        form->UpdateActions();
        EXPECT_EQ(log.Count(L"IAudioEditor2.CanUndo"), asksPerRun) << row.situation;
        EXPECT_EQ(form->FindAction(L"ActionSaveAs")->Enabled(), row.saveAs) << row.situation;
        EXPECT_EQ(form->FindAction(L"ActionCut")->Enabled(), row.cut) << row.situation;
        EXPECT_EQ(form->FindAction(L"ActionUndo")->Enabled(), row.undo) << row.situation;
        EXPECT_EQ(form->FindAction(L"ActionStop")->Enabled(), row.stop) << row.situation;
        EXPECT_EQ(chrome().ItemEnabled(L"dxBarButtonEffect"), row.effectButton) << row.situation;
        EXPECT_EQ(chrome().QuickGroupVisible(L"Region"), row.regionGroup) << row.situation;
    }

    // Asked outside a pass (an action updated on its own), the state is
    // taken every time.
    log.Clear();
    form->FindAction(L"ActionCut")->Update();
    form->FindAction(L"ActionCut")->Update();
    EXPECT_EQ(log.Count(L"IAudioEditor2.CanUndo"), 2 * asksPerRun);
}

TEST_F(CommandStateTest, UndoAndRedoAskTheEditorOnlyWithADocument) {
    ScriptDocument(0);
    log.Clear();
    form->ActionListUpdate();
    EXPECT_EQ(log.Count(L"IAudioEditor2.CanUndo"), 0);
    EXPECT_EQ(log.Count(L"IAudioEditor2.CanRedo"), 0);
}

TEST_F(CommandStateTest, ViewCommandsCheckWithinTheirGroupsAndWriteTheirKeys) {
    OpenDocument(Touch(L"v.wav"));
    form->FindAction(L"ActionBarOntheLeft")->SetChecked(true);
    Run(L"ActionSpectralMode");
    EXPECT_TRUE(form->FindAction(L"ActionSpectralMode")->Checked());
    EXPECT_FALSE(form->FindAction(L"ActionWaveformMode")->Checked());
    EXPECT_TRUE(form->FindAction(L"ActionBarOntheLeft")->Checked());
    EXPECT_EQ(LastCall(L"IAudioEditor2.SetTypeView"), L"IAudioEditor2.SetTypeView(1)");
    TMemIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadInteger(L"WaveMode", L"Mode", 0), 2);

    Run(L"ActionVerticalFormatSample");
    EXPECT_FALSE(form->FindAction(L"ActionVerticalFormatDecibel")->Checked());
    EXPECT_EQ(log.TextsOf(L"ScaleY").back(), L"IAudioEditor2Scale.SetFormat(1)");
    EXPECT_EQ(TMemIniFile(SettingsFile()).ReadInteger(L"Vertical", L"Format", 0), 1);

    // The time axis toggled twice: shown again, the key as the editor reports.
    log.AnswerAlways(L"ScaleX:IAudioEditor2Scale.GetVisible", false);
    Run(L"ActionHorizontalFormatVisible");
    EXPECT_FALSE(form->FindAction(L"ActionHorizontalFormatVisible")->Checked());
    EXPECT_FALSE(chrome().ButtonDown(L"dxBarButtonHorizontalFormatVisible"));
    EXPECT_EQ(TMemIniFile(SettingsFile()).ReadString(L"Horizontal", L"Visible", L""), L"0");
    log.AnswerAlways(L"ScaleX:IAudioEditor2Scale.GetVisible", true);
    Run(L"ActionHorizontalFormatVisible");
    EXPECT_TRUE(form->FindAction(L"ActionHorizontalFormatVisible")->Checked());
    EXPECT_EQ(log.TextsOf(L"ScaleX").back(), L"IAudioEditor2Scale.GetVisible()");
    EXPECT_EQ(TMemIniFile(SettingsFile()).ReadString(L"Horizontal", L"Visible", L""), L"1");

    // The command panel's side and visibility.
    Run(L"ActionBarOntheRight");
    EXPECT_FALSE(form->FindAction(L"ActionBarOntheLeft")->Checked());
    EXPECT_FALSE(chrome().CommandPanelLeft());
    EXPECT_TRUE(chrome().ButtonDown(L"dxBarButtonBarOntheRight"));
    EXPECT_FALSE(chrome().ButtonDown(L"dxBarButtonBarOntheLeft"));
    Run(L"ActionShowCommandBar");
    EXPECT_FALSE(chrome().CommandPanelVisible());
    TMemIniFile after(SettingsFile());
    EXPECT_EQ(after.ReadString(L"System", L"CommandBarOnTheLeft", L""), L"0");
    EXPECT_EQ(after.ReadString(L"System", L"ShowCommandBar", L""), L"0");
}

// --- With no document, every command as the window has it ---------------------

// A command of the main window: a row of its command table, or a favorite
// of its favorites list.
struct TWindowCommand {
    std::wstring Name;
    std::function<bool()> Enabled;
    std::function<void()> Run;
};

// What a command that cannot act here says by design: Load Audio CD on a
// machine without a CD drive (as this one is), a favorite without a
// document.
const std::set<std::wstring> kDesignedAnswers = {
    L"No CD-ROM drivres have been detected. If you do have a CD-ROM drive installed but see this message please "
    L"read the Help topic relating to Loading CD Tracks.",
    L"You must choose a file to apply this effect."};

class NoDocumentCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        realEditor = true;
        Make();
        form->Show();
        ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
    }
};

TEST_F(NoDocumentCommandTest, EachCommandIsDisabledOrRunsWithoutAnErrorOrADocument) {
    // Every question a command asks is declined.
    dialogs.newFileOk = false;
    TShellScript shell;
    std::vector<TWindowCommand> commands;
    for (const TMainCommand& c : MainCommands()) {
        const std::wstring name = c.Name;
        if (c.Kind == TCommandKind::Action) {
            TAction* action = form->FindAction(name);
            ASSERT_NE(action, nullptr) << testsupport::Narrow(name);
            commands.push_back({name, [action] { return action->Enabled() && action->Visible(); },
                                [action] { action->Execute(); }});
        } else {
            // A button shows the state its rule sets on its bar item; one
            // that stands in no bar is always there.
            const std::wstring item = BarItemName(c);
            commands.push_back({name, [this, item] { return chrome().ItemEnabled(item); },
                                [this, name] { ASSERT_TRUE(form->RunHandler(name)); }});
        }
    }
    const std::size_t rows = commands.size();
    ASSERT_EQ(rows, MainCommands().size());
    if (TActionList* favorites = form->ActionListFavorite())
        for (int i = 0; i < favorites->ActionCount(); ++i)
            if (auto* action = dynamic_cast<TAction*>(favorites->Actions(i)))
                commands.push_back({action->Name(), [action] { return action->Enabled() && action->Visible(); },
                                    [action] { action->Execute(); }});
    ASSERT_GT(commands.size(), rows) << "the favorites";

    auto* editor = dynamic_cast<TAudioEditor2*>(&form->AudioEditor());
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> failures, ran;
    for (const TWindowCommand& c : commands) {
        form->ActionListUpdate();
        if (!c.Enabled()) continue;
        const std::string name = testsupport::Narrow(c.Name);
        ran.push_back(name);
        TDialogScript script;
        for (int i = 0; i < 4; ++i) script.AnswerMessageBox(IDNO);
        try {
            c.Run();
            PumpMessages();
        } catch (const Exception& e) {
            failures.push_back(name + ": raised " + testsupport::Narrow(e.Message()));
        } catch (const std::exception& e) {
            failures.push_back(name + ": raised " + e.what());
        }
        for (const TMessageBoxRecord& box : script.MessageBoxes())
            if ((box.Icon() == static_cast<UINT>(MB_ICONERROR) || box.Icon() == static_cast<UINT>(MB_ICONWARNING)) &&
                !kDesignedAnswers.count(box.Text))
                failures.push_back(name + ": error box \"" + testsupport::Narrow(box.Text) + "\"");
        if (form->FFileOpened || editor->document().IsOpen()) {
            failures.push_back(name + ": a document is open");
            break;
        }
        // Windows a command shows beside the main one go again.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i) != form && Screen->Forms(i)->Visible() && !Screen->Forms(i)->Modal()) Screen->Forms(i)->Hide();
    }
    EXPECT_TRUE(failures.empty()) << [&] {
        std::string all;
        for (const std::string& f : failures) all += f + "\n";
        return all;
    }();
    // The commands the rules leave enabled without a document all ran.
    for (const std::wstring& name : kUntouched) {
        if (!FindMainCommand(name)->Run) continue;  // bars the window does not have
        EXPECT_NE(std::find(ran.begin(), ran.end(), testsupport::Narrow(name)), ran.end()) << testsupport::Narrow(name);
    }
}

}  // namespace
