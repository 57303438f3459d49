// The edit commands: their engine calls against the recording fake
// (arguments, order, modified state, play after edit), the same commands on
// the real engine compared sample by sample, and a command that arrives
// while a long operation pumps messages.
#include "tests/appshell/appshell_test_util.h"
#include "tests/support/testaudio.h"

#include <cmath>
#include <set>

#include "appmodel/globals.h"
#include "platform/rtl/sysutils.h"

namespace {

using V = std::vector<std::wstring>;

// Fixture for commands run on the recording fake with a scripted document of 100000 samples. The
// fake does not move audio: length, selection, cursor and conversions are whatever the script
// answers, so the tests check which calls are made, in which order and with which numbers. Changes
// reduces the log to the calls of interest, and RealEditTest below covers what such calls do to
// the samples.
class EditTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        OpenDocument(Touch(L"a.wav"), 100000);
        TGlobalVars::OP_PlayAfterEdit = false;
        // Drops the calls made while the document was opened, so that a test's log starts with its
        // own command.
        log.Clear();
    }
    // The setting is a global that outlives the form, so a test that switched it on must not pass
    // it to the next one.
    void TearDown() override {
        TGlobalVars::OP_PlayAfterEdit = false;
        MainWindowTest::TearDown();
    }
    // Every call to the editor and its position, channel and transform
    // parts that changes something (the getters left out), in order.
    V Changes() const {
        // A call that is not listed here counts as a change. SamplesToMs, MsToSamples and
        // GetSamples are left off the list, which is why they show up in expected sequences. A
        // command that starts using another getter needs it added here, or the comparisons below
        // fail.
        static const std::set<std::wstring> getters{
            L"IAudioEditor2.PlayState", L"IAudioEditor2Position.GetLength",
            L"IAudioEditor2Position.GetSelectionStart", L"IAudioEditor2Position.GetSelectionEnd",
            L"IAudioEditor2Position.GetCursorPosition", L"IAudioEditor2FileInfo.GetChannels",
            L"IAudioEditor2FileInfo.GetSampleRate", L"IAudioEditor2FileInfo.GetFormatDescription",
            L"IAudioEditor2.CanUndo", L"IAudioEditor2.CanRedo", L"IAudioEditor2.GetPosition",
            L"IAudioEditor2.GetTransform", L"IAudioEditor2.GetFileInfo", L"IAudioEditor2.GetChannel"};
        V out;
        for (const FakeCall& c : log.calls())
            if (!getters.count(c.call)) out.push_back(c.Text());
        return out;
    }
};

// Runs the whole table with play after edit off and then on, so a row's calls and modified state
// are shown not to depend on the setting, apart from the final Play in the rows marked plays.
TEST_F(EditTest, CommandsCallTheEngineMarkModifiedAndPlayAfterEdit) {
    struct Case {
        const wchar_t* action;
        V calls;  // with the editor playing (state 1) at the start
        bool modifies;
        bool plays;
    };
    const Case cases[] = {
        {L"ActionUndo", {L"IAudioEditor2.Stop()", L"IAudioEditor2.Undo()"}, false, false},
        {L"ActionRedo", {L"IAudioEditor2.Stop()", L"IAudioEditor2.Redo()"}, false, false},
        {L"ActionCopy", {L"IAudioEditor2.Stop()", L"IAudioEditor2.Copy()"}, false, false},
        {L"ActionCut", {L"IAudioEditor2.Stop()", L"IAudioEditor2.Cut()"}, true, true},
        {L"ActionPaste", {L"IAudioEditor2.Stop()", L"IAudioEditor2.Paste()"}, true, true},
        {L"ActionDelete", {L"IAudioEditor2.Stop()", L"IAudioEditor2.DeleteSelection()"}, true, true},
        {L"ActionSilenceSelect", {L"IAudioEditor2.Stop()", L"IAudioEditor2Transform.ApplySilence()"}, true, false},
        {L"ActionSelectAll",
         {L"IAudioEditor2.Stop()", L"IAudioEditor2Position.SetSelectionActive(true)",
          L"IAudioEditor2Position.SetSelectionStart(0)", L"IAudioEditor2Position.SetSelectionEnd(100000)"},
         false, false},
        {L"ActionSelectToStart",
         {L"IAudioEditor2.Stop()", L"IAudioEditor2Position.SetSelectionActive(true)",
          L"IAudioEditor2Position.SetSelectionStart(0)", L"IAudioEditor2Position.SetSelectionEnd(40000)"},
         false, false},
        {L"ActionSelectToEnd",
         {L"IAudioEditor2.Stop()", L"IAudioEditor2Position.SetSelectionActive(true)",
          L"IAudioEditor2Position.SetSelectionStart(40000)", L"IAudioEditor2Position.SetSelectionEnd(100000)"},
         false, false},
        {L"ActionTrimStart",
         {L"IAudioEditor2.Stop()", L"IAudioEditor2Position.SetSelectionActive(true)",
          L"IAudioEditor2Position.SetSelectionStart(0)", L"IAudioEditor2Position.SetSelectionEnd(40000)",
          L"IAudioEditor2.DeleteSelection()"},
         true, false},
        {L"ActionTrimEnd",
         {L"IAudioEditor2.Stop()", L"IAudioEditor2Position.SetSelectionActive(true)",
          L"IAudioEditor2Position.SetSelectionStart(40000)", L"IAudioEditor2Position.SetSelectionEnd(100000)",
          L"IAudioEditor2.DeleteSelection()"},
         true, false},
    };
    // Answered as possible so that Undo and Redo are allowed to run; the fake has no real history.
    log.AnswerAlways(L"IAudioEditor2.CanUndo", true);
    log.AnswerAlways(L"IAudioEditor2.CanRedo", true);
    for (bool playAfter : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(UTF8Encode(c.action) + (playAfter ? " play after edit" : ""));
            form->SetModified(false);
            TGlobalVars::OP_PlayAfterEdit = playAfter;
            // Selection [10000, 30000] with the cursor at its start; the
            // editor plays, then is stopped by the command.
            ScriptDocument(100000, 10000, 30000);
            // The select and trim rows work from the cursor plus the selection's length: 20000 +
            // (30000 - 10000) gives the 40000 that appears in their expected calls.
            log.AnswerAlways(L"IAudioEditor2Position.GetCursorPosition", std::int64_t{20000});
            // Playing for the update before the command (whether Stop can be
            // used) and for the command's own stop.
            log.Answer(L"IAudioEditor2.PlayState", std::int64_t{1});
            log.Answer(L"IAudioEditor2.PlayState", std::int64_t{1});
            // Clear empties the recorded calls and leaves the queued answers in place, so answers
            // may be scripted before it.
            log.Clear();
            Run(c.action);
            V expected = c.calls;
            if (playAfter && c.plays) expected.push_back(L"IAudioEditor2.Play(1)");
            EXPECT_EQ(Changes(), expected);
            EXPECT_EQ(form->EditorTag(), c.modifies ? 10 : 11);
        }
    }
    // Copy and Cut store the length of the selection, 30000 - 10000. Later rows such as Delete
    // leave the clipboard's length and flag as they are.
    EXPECT_EQ(form->FClipboardLength, 20000);
    EXPECT_TRUE(form->FClipboardFilled);
}

// SetChannelEnabled names no channel and works on the one picked by SelectChannel, so the two
// calls must stay paired in this order. Both channels are set by every button, which leaves
// nothing over from the previous choice.
TEST_F(EditTest, ChannelButtonsEnableEachChannelWithoutStopping) {
    struct Case {
        const wchar_t* handler;
        const wchar_t* left;
        const wchar_t* right;
    };
    for (const Case& c : {Case{L"dxBarButtonLeftChannelClick", L"true", L"false"},
                          Case{L"dxBarButtonRightChannelClick", L"false", L"true"},
                          Case{L"dxBarButtonBothChannelsClick", L"true", L"true"}}) {
        log.Clear();
        // The editor reports that it is playing, yet no Stop is expected: switching channels must
        // not interrupt playback.
        log.Answer(L"IAudioEditor2.PlayState", std::int64_t{1});
        ASSERT_TRUE(form->RunHandler(c.handler));
        EXPECT_EQ(Changes(), (V{L"IAudioEditor2Channel.SelectChannel(1)",
                                std::wstring(L"IAudioEditor2Channel.SetChannelEnabled(") + c.left + L")",
                                L"IAudioEditor2Channel.SelectChannel(2)",
                                std::wstring(L"IAudioEditor2Channel.SetChannelEnabled(") + c.right + L")"}));
    }
}

// Trim deletes the end before the start because a deletion moves what follows it. Removing 30000
// to 100000 first leaves 0 to 10000 where it was; the other way round, the end part would have
// moved to 20000. The compound edit makes the two deletions one undo step.
TEST_F(EditTest, TrimKeepsOnlyTheSelectionOrRefusesAnEmptyOne) {
    ScriptDocument(100000, 10000, 30000);
    log.Clear();
    Run(L"ActionTrim");
    // The end goes, then the start; the rest becomes the selection.
    EXPECT_EQ(Changes(), (V{L"IAudioEditor2.BeginCompoundEdit()", L"IAudioEditor2Position.SetSelectionActive(true)",
                            L"IAudioEditor2Position.SetSelectionStart(30000)",
                            L"IAudioEditor2Position.SetSelectionEnd(100000)", L"IAudioEditor2.DeleteSelection()",
                            L"IAudioEditor2Position.SetSelectionStart(0)",
                            L"IAudioEditor2Position.SetSelectionEnd(10000)", L"IAudioEditor2.DeleteSelection()",
                            L"IAudioEditor2Position.SetSelectionActive(true)",
                            L"IAudioEditor2Position.SetSelectionStart(0)",
                            L"IAudioEditor2Position.SetSelectionEnd(100000)", L"IAudioEditor2.EndCompoundEdit()"}));
    EXPECT_EQ(form->EditorTag(), 10);

    form->SetModified(false);
    // Start and end are equal, which is how an empty selection is scripted.
    ScriptDocument(100000, 500, 500);
    log.Clear();
    TDialogScript script;
    // The command state disables Trim without a selection; the handler
    // itself still refuses one.
    form->FindAction(L"ActionTrim")->OnExecute(nullptr);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"You must select an audio part before this operstion.");
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    // Not even BeginCompoundEdit was called, so the refusal leaves no compound edit open.
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(form->EditorTag(), 11);
}

// The selection is read once, before the compound edit, and inserted again for each repeat. Every
// copy goes one selection length beyond the cursor read in that round: 10000 + 20000, then 30000 +
// 20000, then 50000 + 20000.
TEST_F(EditTest, RepeatLoopInsertsCopiesEachOneSelectionLengthOn) {
    ScriptDocument(100000, 10000, 30000);
    log.Answer(L"IAudioEditor2Position.GetCursorPosition", std::int64_t{10000});
    log.Answer(L"IAudioEditor2Position.GetCursorPosition", std::int64_t{30000});
    log.Answer(L"IAudioEditor2Position.GetCursorPosition", std::int64_t{50000});
    // Two samples stand in for the 20000 asked for. Their values just have to arrive unchanged in
    // InsertSamples.
    log.Answer(L"IAudioEditor2.GetSamples", SampleArray{0.25f, -0.5f});
    dialogs.repeatTimes = L"3";
    TGlobalVars::OP_PlayAfterEdit = true;
    log.Clear();
    Run(L"ActionRepeatLoop");
    // Play comes once, after EndCompoundEdit, so playback does not start between two copies.
    EXPECT_EQ(Changes(), (V{L"IAudioEditor2.GetSamples(20000)", L"IAudioEditor2.BeginCompoundEdit()",
                            L"IAudioEditor2Position.SetCursorPosition(30000)",
                            L"IAudioEditor2.InsertSamples([0.25, -0.5])",
                            L"IAudioEditor2Position.SetCursorPosition(50000)",
                            L"IAudioEditor2.InsertSamples([0.25, -0.5])",
                            L"IAudioEditor2Position.SetCursorPosition(70000)",
                            L"IAudioEditor2.InsertSamples([0.25, -0.5])", L"IAudioEditor2.EndCompoundEdit()",
                            L"IAudioEditor2.Play(1)"}));
    EXPECT_EQ(form->EditorTag(), 10);

    // Zero repeats or Cancel: nothing changes.
    for (bool ok : {true, false}) {
        form->SetModified(false);
        dialogs.repeatTimes = L"0";
        dialogs.repeatOk = ok;
        log.Clear();
        Run(L"ActionRepeatLoop");
        EXPECT_EQ(log.Count(L"IAudioEditor2.InsertSamples"), 0);
        EXPECT_EQ(form->EditorTag(), 11);
    }
}

// The three commands differ just in where they put the cursor. The selection is switched off first
// in each case.
TEST_F(EditTest, InsertSilenceAtBeginCurrentAndEnd) {
    TGlobalVars::InsertSilenceTime = 250;
    const wchar_t* actions[] = {L"ActionInsertSilenceBegin", L"ActionInsertSilenceCurrent",
                                L"ActionInsertSilenceEnd"};
    // The middle entry is empty since silence at the current position leaves the cursor alone; the
    // end position is the scripted length.
    const V cursor[] = {{L"IAudioEditor2Position.SetCursorPosition(0)"},
                        {},
                        {L"IAudioEditor2Position.SetCursorPosition(100000)"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        form->SetModified(false);
        dialogs.silenceMs = L"1500";
        log.Clear();
        Run(actions[i]);
        V expected{L"IAudioEditor2Position.SetSelectionActive(false)"};
        expected.insert(expected.end(), cursor[i].begin(), cursor[i].end());
        expected.push_back(L"IAudioEditor2Transform.InsertSilence(1500)");
        EXPECT_EQ(Changes(), expected);
        EXPECT_EQ(form->EditorTag(), 10);
    }
    // Each accepted value is stored and offered the next time: the first dialog shows the 250 set
    // above, the following two the 1500 entered before them.
    EXPECT_EQ(dialogs.silenceShownWith, (V{L"250", L"1500", L"1500"}));
    // 0 ms: kept as the stored value, nothing else happens.
    form->SetModified(false);
    dialogs.silenceMs = L"0";
    log.Clear();
    Run(L"ActionInsertSilenceBegin");
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(TGlobalVars::InsertSilenceTime, 0);
    EXPECT_EQ(form->EditorTag(), 11);
    // Text that is no number raises once read; the audio stays.
    dialogs.silenceMs = L"abc";
    // The kind of exception is left open. What counts is that the text is converted before
    // InsertSilence is reached.
    EXPECT_ANY_THROW(Run(L"ActionInsertSilenceBegin"));
    EXPECT_EQ(log.Count(L"IAudioEditor2Transform.InsertSilence"), 0);
}

// The two queued answers serve the two commands in turn: the first accepts a file, the second
// cancels.
TEST_F(EditTest, InsertFileAtTheCursorPlaceAndRemembersItsFolder) {
    std::wstring file = Touch(L"other.wav");
    TDialogScript script;
    script.AnswerFileDialog(TFileDialogAnswer{true, {file}, 0});
    script.AnswerFileDialog(TFileDialogAnswer{false, {}, 0});
    TGlobalVars::LastOpenDir = L"C:\\music\\";
    TGlobalVars::OP_PlayAfterEdit = true;
    // Insertion at the end uses the document's length as the cursor position, and the successful
    // insert then starts playback.
    Run(L"ActionInsertFileEnd");
    EXPECT_EQ(Changes(), (V{L"IAudioEditor2Position.SetSelectionActive(false)",
                            L"IAudioEditor2Position.SetCursorPosition(100000)",
                            L"IAudioEditor2.InsertFile(\"" + file + L"\")", L"IAudioEditor2.Play(1)"}));
    EXPECT_EQ(script.FileDialogs().at(0).InitialDir, L"C:\\music\\");
    EXPECT_EQ(TGlobalVars::LastOpenDir, Scratch());
    // Cancel: nothing.
    form->SetModified(false);
    log.Clear();
    Run(L"ActionInsertFileBegin");
    // Play after edit is still on here, so the empty list also shows that a cancelled insert does
    // not start playback.
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(form->EditorTag(), 11);
}

// A clipboard longer than the selection is given room by inserting silence at the selection's end,
// unless the selection may grow. Silence is inserted in milliseconds, so the missing samples pass
// through SamplesToMs first.
TEST_F(EditTest, PasteMixPadsAShortSelectionUnlessItMayGrow) {
    // The clipboard state is set by hand, as the fake holds no audio; the command decides on
    // padding from this length.
    form->FClipboardFilled = true;
    form->FClipboardLength = 30000;
    dialogs.pasteMixSelectPart = L"80";
    dialogs.pasteMixAudioInBuffer = L"60";
    log.AnswerAlways(L"IAudioEditor2Position.SamplesToMs", std::int64_t{226});
    struct Case {
        std::int64_t ss, se;
        bool increase;
        V calls;
    };
    const Case cases[] = {
        // 20000 selected, 30000 on the clipboard: 10000 samples of silence.
        {10000, 30000, false,
         {L"IAudioEditor2Position.SetSelectionActive(false)", L"IAudioEditor2Position.SetCursorPosition(30000)",
          L"IAudioEditor2Position.SamplesToMs(10000)", L"IAudioEditor2Transform.InsertSilence(226)",
          L"IAudioEditor2Position.SetSelectionActive(true)", L"IAudioEditor2Position.SetSelectionStart(10000)",
          L"IAudioEditor2Position.SetSelectionEnd(40000)", L"IAudioEditor2.PasteMix(80, 60)"}},
        {10000, 30000, true, {L"IAudioEditor2.PasteMix(80, 60)"}},
        {10000, 40000, false, {L"IAudioEditor2.PasteMix(80, 60)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.se);
        form->SetModified(false);
        ScriptDocument(100000, c.ss, c.se);
        dialogs.pasteMixIncrease = c.increase;
        log.Clear();
        Run(L"ActionPasteMix");
        EXPECT_EQ(Changes(), c.calls);
        EXPECT_EQ(form->EditorTag(), 10);
        EXPECT_EQ(TGlobalVars::IncreaseSelection, c.increase);
    }
    // The percentages typed as text are kept as numbers for the next dialog. The engine gets the
    // selection's share first and the clipboard's second.
    EXPECT_EQ(TGlobalVars::SelectePartPercent, 80);
    EXPECT_EQ(TGlobalVars::AudioInBufferPercent, 60);
    EXPECT_EQ(dialogs.pasteMixIncreaseEnabled, (std::vector<bool>{true, true, true}));
    // Cancel changes nothing.
    form->SetModified(false);
    dialogs.pasteMixOk = false;
    log.Clear();
    Run(L"ActionPasteMix");
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(form->EditorTag(), 11);
}

// Same padding rule as Paste Mix, with the file's length in place of the clipboard's: 50000 -
// 20000 selected leaves 30000 samples to fill, and the new selection ends at 10000 + 50000 =
// 60000.
TEST_F(EditTest, MixFileMeasuresTheFileAndRemembersItsFolder) {
    std::wstring file = Touch(L"mix.wav");
    TDialogScript script;
    script.AnswerFileDialog(TFileDialogAnswer{true, {file}, 0});
    // Meant for the second run, on the empty document, which has to get past the file dialog
    // before the mix dialog is shown.
    script.AnswerFileDialog(TFileDialogAnswer{true, {file}, 0});
    dialogs.otherFileLength = 50000;
    dialogs.pasteMixSelectPart = L"70";
    dialogs.pasteMixAudioInBuffer = L"90";
    TGlobalVars::IncreaseSelection = true;
    log.AnswerAlways(L"IAudioEditor2Position.SamplesToMs", std::int64_t{680});
    ScriptDocument(100000, 10000, 30000);
    dialogs.pasteMixIncrease = false;
    log.Clear();
    Run(L"ActionMixFile");
    // The file is measured before the document is touched, since its length decides whether
    // padding is needed.
    EXPECT_EQ(Changes(),
              (V{L"IAudioInformation2.ReadFile(\"" + file + L"\")", L"IAudioInformation2.GetLength()",
                 L"IAudioEditor2Position.SetSelectionActive(false)", L"IAudioEditor2Position.SetCursorPosition(30000)",
                 L"IAudioEditor2Position.SamplesToMs(30000)", L"IAudioEditor2Transform.InsertSilence(680)",
                 L"IAudioEditor2Position.SetSelectionActive(true)", L"IAudioEditor2Position.SetSelectionStart(10000)",
                 L"IAudioEditor2Position.SetSelectionEnd(60000)",
                 L"IAudioEditor2.MixFile(70, \"" + file + L"\", 90)"}));
    EXPECT_EQ(TGlobalVars::LastOpenDir, Scratch());
    EXPECT_EQ(form->EditorTag(), 10);

    // An empty document: the increase choice is switched off and disabled.
    ScriptDocument(0, 0, 0);
    TGlobalVars::IncreaseSelection = true;
    dialogs.pasteMixOk = false;
    Run(L"ActionMixFile");
    EXPECT_EQ(dialogs.pasteMixIncreaseEnabled.back(), false);
    // The setting was switched on just before and the dialog was cancelled, so it is the empty
    // document itself that turns it off and not an accepted answer.
    EXPECT_FALSE(TGlobalVars::IncreaseSelection);
}

// The dialog works in milliseconds and the engine in samples, so the command converts on the way
// in and on the way back.
TEST_F(EditTest, SelectSpecifiedTimeConvertsBothWays) {
    ScriptDocument(100000, 10000, 30000);
    // Answers in the order the command asks: the selection's start 10000, its end 30000 and the
    // length 100000, which at 44100 Hz are 226, 680 and 2267 ms in whole numbers.
    for (std::int64_t ms : {226, 680, 2267}) log.Answer(L"IAudioEditor2Position.SamplesToMs", ms);
    log.Answer(L"IAudioEditor2Position.MsToSamples", std::int64_t{4410});
    log.Answer(L"IAudioEditor2Position.MsToSamples", std::int64_t{8820});
    dialogs.selectStartMs = 100;
    dialogs.selectEndMs = 200;
    Run(L"ActionSelectSpecifiedTime");
    ASSERT_EQ(dialogs.selectTimeShownWith.size(), 1u);
    EXPECT_EQ(dialogs.selectTimeShownWith[0], (std::vector<std::int32_t>{226, 680, 2267}));
    EXPECT_EQ(form->FSelectStartMs, 100);
    EXPECT_EQ(form->FSelectEndMs, 200);
    // Keeps the selection and MsToSamples calls alone, so other calls of the command may change
    // without affecting this check. Each limit is converted just before it is set: 100 ms to 4410,
    // 200 ms to 8820.
    V sets;
    for (const std::wstring& t : Changes())
        if (t.find(L"Selection") != std::wstring::npos || t.find(L"MsToSamples") != std::wstring::npos)
            sets.push_back(t);
    EXPECT_EQ(sets, (V{L"IAudioEditor2Position.SetSelectionActive(true)", L"IAudioEditor2Position.MsToSamples(100)",
                       L"IAudioEditor2Position.SetSelectionStart(4410)", L"IAudioEditor2Position.MsToSamples(200)",
                       L"IAudioEditor2Position.SetSelectionEnd(8820)"}));
    // Cancel leaves the selection.
    dialogs.selectTimeOk = false;
    log.Clear();
    Run(L"ActionSelectSpecifiedTime");
    EXPECT_EQ(log.Count(L"IAudioEditor2Position.SetSelectionStart"), 0);
}

// Messages handled in the middle of an operation could otherwise edit or play a document that is
// still being opened. The test posts such commands from inside the engine's OpenFile and expects
// them to have no effect.
TEST_F(EditTest, ACommandPostedDuringALongOperationIsRefused) {
    // A long operation (the open of a document) pumps messages through its
    // progress events; the posted commands arrive then.
    ScriptDocument(100000, 10000, 30000);
    // The hook runs while OpenFile is being called. The commands are posted first, so they are
    // already waiting when the progress events let messages through.
    log.OnCall(L"IAudioEditor2.OpenFile", [this] {
        PostCall([this] { Run(L"ActionDelete"); });
        PostCall([this] { Run(L"ActionTrimEnd"); });
        PostCall([this] { Run(L"ActionPlay"); });
        editor->OnBlockOperation(0);
        editor->OnBlockOperation(100);
        editor->OnEndOperation();
    });
    ASSERT_TRUE(form->OpenAudioFile(Touch(L"b.wav")));
    // Covers two of the posted commands, as both Delete and Trim End would have ended in
    // DeleteSelection.
    EXPECT_EQ(log.Count(L"IAudioEditor2.DeleteSelection"), 0);
    EXPECT_EQ(log.Count(L"IAudioEditor2.Play"), 0);
    EXPECT_EQ(form->EditorTag(), 11);
    // Once it ended, the same command runs.
    Run(L"ActionDelete");
    // One call in total, from the command run after the open, so the refused ones were dropped and
    // not kept for later.
    EXPECT_EQ(log.Count(L"IAudioEditor2.DeleteSelection"), 1);
}

// --- The real engine -----------------------------------------------------------

class RealEditTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Must be set before Make, which is where the form and its editor are created.
        realEditor = true;
        Make();
        TGlobalVars::OP_PlayAfterEdit = false;
        // A mono document of 1000 frames, frame i holding i / 1000.
        ASSERT_TRUE(form->NewAudioFile(L"Untitled", 8000, 1));
        SampleArray ramp;
        for (int i = 0; i < 1000; ++i) ramp.push_back(static_cast<float>(i) / 1000.0f);
        ed().InsertSamples(ramp);
        // Inserting may leave cursor and selection anywhere, so the tests start from position 0
        // with nothing selected.
        Select(0, 0);
    }
    IAudioEditor2& ed() const { return form->AudioEditor(); }
    // Equal positions mean a bare cursor: the selection is switched off and its limits are left
    // alone. Otherwise the cursor goes to the start of the selection.
    void Select(std::int64_t s, std::int64_t e) {
        ed().GetPosition().SetSelectionActive(s != e);
        ed().GetPosition().SetCursorPosition(s);
        if (s != e) {
            ed().GetPosition().SetSelectionStart(s);
            ed().GetPosition().SetSelectionEnd(e);
        }
    }
    // The whole document, leaving the selection as it was.
    std::vector<float> All() {
        IAudioEditor2Position& pos = ed().GetPosition();
        // Both limits are read before Select overwrites them. Restoring puts the cursor at s, so a
        // cursor that stood elsewhere is not brought back.
        const std::int64_t s = pos.GetSelectionStart(), e = pos.GetSelectionEnd();
        Select(0, pos.GetLength());
        SampleArray a = ed().GetSamples(pos.GetLength());
        Select(s, e);
        return std::vector<float>(a.begin(), a.end());
    }
    // Values of the original frames from up to but not including to, built by the same formula as
    // the document: Ramp(100, 300) holds 200 values, 0.100 to 0.299.
    static std::vector<float> Ramp(int from, int to) {
        std::vector<float> v;
        for (int i = from; i < to; ++i) v.push_back(static_cast<float>(i) / 1000.0f);
        return v;
    }
    static std::vector<float> Cat(std::vector<float> a, const std::vector<float>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Sample by sample, within the document's 16-bit resolution.
    static ::testing::AssertionResult Same(const std::vector<float>& got, const std::vector<float>& want) {
        if (got.size() != want.size())
            return ::testing::AssertionFailure() << "length " << got.size() << ", expected " << want.size();
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::fabs(got[i] - want[i]) > 1e-4f)
                return ::testing::AssertionFailure() << "frame " << i << ": " << got[i] << ", expected " << want[i];
        return ::testing::AssertionSuccess();
    }
};

// The paste position refers to the document after the cut. Frame 500 there is original frame 700,
// since 200 frames before it are gone, so the pasted part lands between Ramp(300, 700) and
// Ramp(700, 1000).
TEST_F(RealEditTest, CutPasteUndoRedoMoveTheAudioExactly) {
    const std::vector<float> original = All();
    ASSERT_TRUE(Same(original, Ramp(0, 1000)));
    Select(100, 300);
    Run(L"ActionCut");
    EXPECT_EQ(form->FClipboardLength, 200);
    EXPECT_TRUE(Same(All(), Cat(Ramp(0, 100), Ramp(300, 1000))));
    Select(500, 500);
    Run(L"ActionPaste");
    EXPECT_TRUE(Same(All(), Cat(Cat(Ramp(0, 100), Ramp(300, 700)), Cat(Ramp(100, 300), Ramp(700, 1000)))));
    Run(L"ActionUndo");
    Run(L"ActionUndo");
    EXPECT_TRUE(Same(All(), original));
    // Redo goes one step forward, so the cut is back and the paste is not.
    Run(L"ActionRedo");
    EXPECT_TRUE(Same(All(), Cat(Ramp(0, 100), Ramp(300, 1000))));
}

TEST_F(RealEditTest, TrimsKeepTheRightPart) {
    // Markers on the kept audio stay on it; those outside close up at its
    // edges, and Undo gives every one back.
    IAudioEditor2Markers& markers = ed().GetMarkers();
    markers.AddMarker(300, 0, L"kept", L"Bookmark", 0, 0, 0, 0, 0);
    markers.AddMarker(500, 200, L"over the end", L"Region", 0, 0, 0, 0, 0);
    markers.AddMarker(800, 0, L"cut", L"Bookmark", 0, 0, 0, 0, 0);
    // Markers are numbered from 1 and read through the current marker, so each one has to be
    // selected before its position and length are asked for.
    auto spots = [&] {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (int n = 1; n <= markers.GetMarkerCount(); ++n) {
            markers.SetCurrentMarker(n);
            out.emplace_back(markers.GetMarkerPosition(), markers.GetMarkerLength());
        }
        return out;
    };
    const auto before = spots();
    Select(200, 600);
    Run(L"ActionTrim");
    EXPECT_TRUE(Same(All(), Ramp(200, 600)));
    // Keeping 200 to 600 moves the bookmark from 300 to 100. The region from 500 to 700 is cut off
    // at 600 and becomes 300 with length 100. The bookmark at 800 lay behind the kept audio and
    // closes up at its end, 400.
    EXPECT_EQ(spots(), (decltype(before){{100, 0}, {300, 100}, {400, 0}}));
    EXPECT_EQ(ed().GetPosition().GetSelectionStart(), 0) << "the kept audio is selected";
    EXPECT_EQ(ed().GetPosition().GetSelectionEnd(), 400);
    // One Undo is enough for both deletions, because Trim makes them inside one compound edit.
    Run(L"ActionUndo");
    ASSERT_TRUE(Same(All(), Ramp(0, 1000)));
    EXPECT_EQ(spots(), before);

    // Trim Start and Trim End with a selection, and with the cursor alone.
    Select(200, 600);
    Run(L"ActionTrimStart");
    // Trim Start removes everything up to the cursor plus the selection's length, 200 + 400 = 600,
    // so the selected part goes as well.
    EXPECT_TRUE(Same(All(), Ramp(600, 1000)));
    Run(L"ActionUndo");
    // Select To End starts at the cursor moved on by the selection's
    // length (the selection's end), so Trim End keeps the selection.
    Select(200, 600);
    Run(L"ActionTrimEnd");
    EXPECT_TRUE(Same(All(), Ramp(0, 600)));
    Run(L"ActionUndo");
    // With no selection there is no length to add, so both trims cut exactly at the cursor.
    Select(300, 300);
    Run(L"ActionTrimStart");
    EXPECT_TRUE(Same(All(), Ramp(300, 1000)));
    Run(L"ActionUndo");
    Select(300, 300);
    Run(L"ActionTrimEnd");
    EXPECT_TRUE(Same(All(), Ramp(0, 300)));
}

TEST_F(RealEditTest, RepeatLoopSilenceAndInsertSilence) {
    Select(100, 200);
    dialogs.repeatTimes = L"2";
    Run(L"ActionRepeatLoop");
    EXPECT_TRUE(Same(All(), Cat(Cat(Cat(Ramp(0, 200), Ramp(100, 200)), Ramp(100, 200)), Ramp(200, 1000))));
    // A single Undo removes both copies, as they were inserted in one compound edit.
    Run(L"ActionUndo");
    ASSERT_TRUE(Same(All(), Ramp(0, 1000)));

    Select(100, 200);
    Run(L"ActionSilenceSelect");
    // Silencing overwrites the 100 selected frames, so the length stays at 1000; the insert
    // commands below add 200 frames instead.
    EXPECT_TRUE(Same(All(), Cat(Cat(Ramp(0, 100), std::vector<float>(100, 0.0f)), Ramp(200, 1000))));
    Run(L"ActionUndo");

    // 8000 Hz: 25 ms are 200 frames.
    dialogs.silenceMs = L"25";
    Run(L"ActionInsertSilenceBegin");
    EXPECT_TRUE(Same(All(), Cat(std::vector<float>(200, 0.0f), Ramp(0, 1000))));
    Run(L"ActionUndo");
    Run(L"ActionInsertSilenceEnd");
    EXPECT_TRUE(Same(All(), Cat(Ramp(0, 1000), std::vector<float>(200, 0.0f))));
}

// Mixing at 100 percent on both sides adds the samples, so every expected value is a plain sum of
// ramp values.
TEST_F(RealEditTest, PasteMixWithAndWithoutPadding) {
    Select(0, 300);
    Run(L"ActionCopy");
    EXPECT_TRUE(Same(All(), Ramp(0, 1000)));
    dialogs.pasteMixSelectPart = L"100";
    dialogs.pasteMixAudioInBuffer = L"100";

    // 100 selected at 900, 300 copied: padded with 200 frames of silence,
    // so the audio after the selection moves on and is not mixed.
    dialogs.pasteMixIncrease = false;
    Select(500, 600);
    Run(L"ActionPasteMix");
    std::vector<float> mixed = All();
    ASSERT_EQ(mixed.size(), 1200u);
    // Four stretches: untouched up to 500; selection plus clipboard, as at 550 with 0.55 + 0.05 =
    // 0.6; clipboard over the padding, as at 700 with 0.2; and the old audio 200 frames later, as
    // at 800 with 0.6.
    for (int i = 0; i < 1200; ++i) {
        float expected = i < 500 ? i / 1000.0f
                         : i < 600 ? (i + (i - 500)) / 1000.0f
                         : i < 800 ? (i - 500) / 1000.0f
                                   : (i - 200) / 1000.0f;
        ASSERT_NEAR(mixed[static_cast<std::size_t>(i)], expected, 1e-5) << i;
    }
    // The padding and the mix are separate undo steps, so two Undos lead back to the original.
    Run(L"ActionUndo");
    Run(L"ActionUndo");
    ASSERT_TRUE(Same(All(), Ramp(0, 1000)));

    // With the selection allowed to grow: the clipboard mixes over what follows.
    dialogs.pasteMixIncrease = true;
    Select(500, 600);
    Run(L"ActionPasteMix");
    mixed = All();
    ASSERT_EQ(mixed.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        // The mix now covers 500 to 799 and the length does not change. Near its end the sum
        // passes full scale, 0.799 + 0.299 = 1.098, and is expected back as it is, without being
        // limited to 1.
        float expected = i < 500 || i >= 800 ? i / 1000.0f : (i + (i - 500)) / 1000.0f;
        ASSERT_NEAR(mixed[static_cast<std::size_t>(i)], expected, 1e-5) << i;
    }
}

TEST_F(RealEditTest, MixFileWithAndWithoutPadding) {
    // 300 frames of 0.25 at the document's rate and channels.
    const std::wstring file = Scratch() + L"quarter.wav";
    // The value 0.25 has an exact 16-bit form, and rate and channel count match the document, so
    // neither rounding nor conversion should blur the expected sums.
    testaudio::WriteWav(file, testaudio::WavEncoding::S16, 8000, 1, SampleArray(300, 0.25f));
    dialogs.pasteMixSelectPart = L"100";
    dialogs.pasteMixAudioInBuffer = L"100";

    // 100 selected at 500, a file of 300: padded with 200 frames of silence,
    // so the audio after the selection moves on and is not mixed.
    for (bool increase : {false, true}) {
        SCOPED_TRACE(increase ? "selection may grow" : "padded");
        TDialogScript script;
        script.AnswerFileDialog(TFileDialogAnswer{true, {file}, 0});
        dialogs.pasteMixIncrease = increase;
        Select(500, 600);
        Run(L"ActionMixFile");
        const std::vector<float> mixed = All();
        // Padding adds the 200 frames that the file is longer than the selection; a growing
        // selection leaves the length alone.
        ASSERT_EQ(mixed.size(), increase ? 1000u : 1200u);
        for (int i = 0; i < static_cast<int>(mixed.size()); ++i) {
            // At frame 550 both ways give 0.55 + 0.25 = 0.8. At 700 they part: the growing
            // selection adds to the old audio and gives 0.95, while over the padding there is 0.25
            // alone.
            float expected = increase ? (i >= 500 && i < 800 ? i / 1000.0f + 0.25f : i / 1000.0f)
                             : i < 500 ? i / 1000.0f
                             : i < 600 ? i / 1000.0f + 0.25f
                             : i < 800 ? 0.25f
                                       : (i - 200) / 1000.0f;
            ASSERT_NEAR(mixed[static_cast<std::size_t>(i)], expected, 1e-4) << i;
        }
        // The mix, and the padding before it.
        Run(L"ActionUndo");
        if (!increase) Run(L"ActionUndo");
        // Stops the test if the ramp is not restored, because the second round starts from the
        // same document.
        ASSERT_TRUE(Same(All(), Ramp(0, 1000)));
    }
}

}  // namespace
