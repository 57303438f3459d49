// The main window's bookmark and region commands and the lists' life with
// the document: against the recording fake where the exact calls matter,
// against the real engine where real markers move with real edits.
#include "tests/appshell/appshell_test_util.h"

#include <array>

#include "appmodel/globals.h"
#include "audioops/markerlists.h"
#include "engine/editor/audioeditor.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/scopeguard.h"
#include "tests/support/testaudio.h"

using namespace testaudio;

namespace {

using V = std::vector<std::wstring>;

// The array holds edges, not sizes, and unlike a TRect it can be compared and printed by
// EXPECT_EQ. A window at left 40 with width 420 therefore shows 460 as its third value.
std::array<int, 4> Bounds(const TRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The texts of a list row: caption, then its sub-items.
V RowTexts(TMarkerListForm* list, int index) {
    TListItem* item = list->ListView->Items()->Item(index);
    V texts{item->Caption()};
    // Sub-items start at the second column, so the text at index i + 1 of the result is sub-item
    // i. A bookmark row gives three texts, a region row four.
    for (int i = 0; i < item->SubItems()->Count(); ++i) texts.push_back(item->SubItems()->Strings(i));
    return texts;
}

// The calls to the markers and the selection, in order.
V MarkerAndSelectionCalls(const FakeAudioLog& log) {
    V out;
    // Marker getters are dropped, so a test does not depend on how often a handler reads the
    // editor. The position setters and Play are kept because their order relative to the marker
    // calls is part of what is checked. The name in call picks the entry; Text() adds the
    // arguments.
    for (const FakeCall& c : log.calls())
        if ((c.call.find(L"Markers.") != std::wstring::npos && c.call.find(L".Get") == std::wstring::npos) ||
            c.call.find(L"Position.Set") != std::wstring::npos || c.call == L"IAudioEditor2.Play")
            out.push_back(c.Text());
    return out;
}

// Fixture for the tests against the fake. The fake computes nothing, so each test supplies the
// answers a real editor would give, and then checks the recorded calls and the list rows.
class MarkerCommandTest : public MainWindowTest {
protected:
    // "song.wav" open at 44100 Hz with the cursor (or the selection) from
    // start to end; the fake's times are those of 44100 Hz.
    void OpenSong(std::int64_t start, std::int64_t end) {
        Make();
        OpenDocument(Scratch() + L"song.wav", 441000);
        // Equal start and end stand for a cursor without a selection. These standing answers
        // outlast log.Clear(), which drops only the calls recorded so far, here those made while
        // opening the document.
        log.AnswerAlways(L"IAudioEditor2Position.GetSelectionStart", start);
        log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", end);
        log.AnswerAlways(L"IAudioEditor2Position.GetCursorPosition", start);
        log.Clear();
    }
    // The fake's milliseconds for the sample counts asked, in order.
    void AnswerMs(std::initializer_list<std::int64_t> ms) {
        // These are queued answers, used up one per conversion, unlike the standing ones of
        // AnswerAlways. The order given must match the order in which the handler converts its
        // positions.
        for (std::int64_t m : ms) log.Answer(L"IAudioEditor2Position.SamplesToMs", m);
    }
    // The editor's answers about its current marker.
    void AnswerMarker(const std::wstring& name, std::int64_t position, std::int64_t length, int number) {
        // Position and length are in samples. The current number and the count get the same value
        // because a marker just added is the last one, so a handler that reads either arrives at
        // the same number.
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerName", name);
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerPosition", position);
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerLength", length);
        log.AnswerAlways(L"IAudioEditor2Markers.GetCurrentMarkerNumber", std::int64_t{number});
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerCount", std::int64_t{number});
    }
};

TEST_F(MarkerCommandTest, SetBookmarkNamesTheMarkerAfterFileAndCursorAndAddsItsRow) {
    // 66150 samples at 44100 Hz are 1.5 seconds, hence the 1500 ms answers and the time
    // 0:00:01.500 in both the proposed name and the row.
    OpenSong(66150, 66150);
    AnswerMs({1500, 1500});
    AnswerMarker(L"song.wav@0:00:01.500", 66150, 0, 3);
    ASSERT_FALSE(bookmarkForm->Visible());
    Run(L"ActionSetBookmark");
    ASSERT_EQ(dialogs.markerNameShown.size(), 1u);
    EXPECT_EQ(dialogs.markerNameShown[0].first, L"Enter Bookmark Name");
    EXPECT_EQ(dialogs.markerNameShown[0].second, L"song.wav@0:00:01.500");
    // The new marker must be added before it is made current, and its number 3 comes from the
    // editor's answers, not from the row count, which is only 1 here.
    EXPECT_EQ(MarkerAndSelectionCalls(log),
              (V{L"IAudioEditor2Markers.AddMarker(66150, 0, \"song.wav@0:00:01.500\", \"Bookmark\", 0, 0, 0, 0, 0)",
                 L"IAudioEditor2Markers.SetCurrentMarker(3)"}));
    ASSERT_EQ(bookmarkForm->RowCount(), 1);
    EXPECT_EQ(RowTexts(bookmarkForm, 0), (V{L"song.wav@0:00:01.500", L"0:00:01.500", L"3"}));
    EXPECT_EQ(bookmarkForm->Bookmark(0)->Position, 66150);
    EXPECT_EQ(bookmarkForm->Bookmark(0)->MarkerNumber, 3);
    // The window was hidden before the command, as asserted above, so it is the command that
    // showed it.
    EXPECT_TRUE(bookmarkForm->Visible());
    EXPECT_EQ(regionForm->RowCount(), 0);
}

TEST_F(MarkerCommandTest, AddRegionTakesTheSelectionOrALengthOfZeroAtTheCursor) {
    OpenSong(44100, 110250);
    // 44100 samples are 1000 ms and 110250 are 2500 ms. A second pair is queued below, since the
    // start and end times appear twice: in the proposed name and in the row's time column.
    AnswerMs({1000, 2500});
    AnswerMarker(L"song.wav@0:00:01.000-0:00:02.500", 44100, 66150, 1);
    AnswerMs({1000, 2500});
    Run(L"ActionAddRegion");
    ASSERT_EQ(dialogs.markerNameShown.size(), 1u);
    EXPECT_EQ(dialogs.markerNameShown[0].first, L"Enter Region Name");
    EXPECT_EQ(dialogs.markerNameShown[0].second, L"song.wav@0:00:01.000-0:00:02.500");
    // AddMarker takes a start and a length, 110250 - 44100 = 66150, while the list's own entry
    // keeps a start and an end. Mixing the two up would still give plausible numbers.
    EXPECT_EQ(MarkerAndSelectionCalls(log),
              (V{L"IAudioEditor2Markers.AddMarker(44100, 66150, \"song.wav@0:00:01.000-0:00:02.500\", \"Region\", 0, "
                 L"0, 0, 0, 0)",
                 L"IAudioEditor2Markers.SetCurrentMarker(1)"}));
    ASSERT_EQ(regionForm->RowCount(), 1);
    EXPECT_EQ(RowTexts(regionForm, 0),
              (V{L"song.wav@0:00:01.000-0:00:02.500", L"0:00:01.000-0:00:02.500", L"song.wav", L"1"}));
    EXPECT_EQ(regionForm->Region(0)->StartPos, 44100);
    EXPECT_EQ(regionForm->Region(0)->EndPos, 110250);
    EXPECT_TRUE(regionForm->Visible());

    // Without a selection the command is disabled; its handler, run all the
    // same, adds a region of length 0 at the cursor.
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionStart", std::int64_t{66150});
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", std::int64_t{66150});
    // The enabled state is worked out from the editor's answers when the action list updates, so
    // the changed selection shows only after this call.
    form->ActionListUpdate();
    EXPECT_FALSE(form->Act(L"ActionAddRegion")->Enabled());
    // The first region's AddMarker call has to go, or the count below would be 2.
    log.Clear();
    AnswerMs({1500, 1500});
    TAction* add = form->Act(L"ActionAddRegion");
    // Calling the event directly, with the action as its sender, goes round the disabled state
    // that was just asserted.
    add->OnExecute(add);
    ASSERT_EQ(dialogs.markerNameShown.size(), 2u);
    const std::wstring& proposed = dialogs.markerNameShown[1].second;
    EXPECT_EQ(proposed, L"song.wav@0:00:01.500-0:00:01.500");
    EXPECT_EQ(log.Count(L"IAudioEditor2Markers.AddMarker"), 1);
    EXPECT_NE(LastCall(L"IAudioEditor2Markers.AddMarker").find(L"AddMarker(66150, 0, "), std::wstring::npos)
        << UTF8Encode(LastCall(L"IAudioEditor2Markers.AddMarker"));
}

TEST_F(MarkerCommandTest, CancelAddsNoMarkerButShowsTheHiddenList) {
    struct Case {
        const wchar_t* action;
        bool bookmark;
    };
    for (const Case& c : {Case{L"ActionSetBookmark", true}, Case{L"ActionAddRegion", false}}) {
        SCOPED_TRACE(UTF8Encode(c.action));
        // Each round builds a window of its own and frees it at the end, so the second case does
        // not start with a list the first one already showed.
        OpenSong(1000, 5000);
        dialogs.markerNameOk = false;
        Run(c.action);
        EXPECT_EQ(log.Count(L"IAudioEditor2Markers.AddMarker"), 0);
        EXPECT_EQ(log.Count(L"IAudioEditor2Markers.SetCurrentMarker"), 0);
        // The two lists are of different classes derived from TMarkerListForm. The conditional
        // operator needs one common type, so one side is cast and the other converts to it.
        TMarkerListForm* list = c.bookmark ? static_cast<TMarkerListForm*>(bookmarkForm) : regionForm;
        EXPECT_EQ(list->RowCount(), 0);
        EXPECT_TRUE(list->Visible());
        Free();
    }
}

TEST_F(MarkerCommandTest, ANameInGreekLettersReachesTheMarkerAsTyped) {
    // The escapes keep the literal independent of the source file's encoding. Greek letters would
    // not survive a detour through a Western narrow string, which makes them a good probe.
    const std::wstring greek = L"\u0391\u03c1\u03c7\u03ae \u03c4\u03bf\u03c5 \u03c4\u03c1\u03b1\u03b3\u03bf\u03c5\u03b4\u03b9\u03bf\u03cd";
    OpenSong(1000, 5000);
    dialogs.markerNames = {greek};
    // The fake is told this name by hand, so the row's caption alone would not prove what was
    // passed on. The check of the AddMarker call does.
    AnswerMarker(greek, 1000, 4000, 1);
    Run(L"ActionAddRegion");
    // The log writes string arguments in double quotes, so searching for the quoted name matches
    // the whole argument, not just a part of it.
    EXPECT_NE(LastCall(L"IAudioEditor2Markers.AddMarker").find(L"\"" + greek + L"\""), std::wstring::npos);
    ASSERT_EQ(regionForm->RowCount(), 1);
    EXPECT_EQ(regionForm->ListView->Items()->Item(0)->Caption(), greek);
}

TEST_F(MarkerCommandTest, SelectAndGoToReadTheEditorsMarkerAndPlayOnlyWhenAsked) {
    OpenSong(1000, 5000);
    AnswerMarker(L"r", 1000, 4000, 1);
    Run(L"ActionAddRegion");
    AnswerMarker(L"b", 1000, 0, 2);
    Run(L"ActionSetBookmark");
    // The audio moved since: the editor answers other places than the rows'.
    AnswerMarker(L"moved", 3000, 800, 2);
    // The rows still carry the numbers 1 and 2 they were made with, while every position now read
    // from the editor is 3000 and every length 800.
    regionForm->ListView->Items()->Item(0)->SetSelected(true);
    bookmarkForm->ListView->Items()->Item(0)->SetSelected(true);
    struct Case {
        bool playAfterRegion, playAfterBookmark;
    };
    // One option is switched on at a time, so a handler that looked at the other list's option
    // would play, or stay silent, in the wrong case.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        TGlobalVars::OP_PlayAfterRegion = c.playAfterRegion;
        TGlobalVars::OP_PlayAfterBookmark = c.playAfterBookmark;
        log.Clear();
        regionForm->ActionSelect->Execute();
        // The marker is made current first because the position and length getters speak of the
        // current marker. Its number 1 is the row's, though the fake reports 2. The old selection
        // is switched off before the cursor moves, then a new one is set from 3000 to 3000 + 800 =
        // 3800.
        V expected{L"IAudioEditor2Markers.SetCurrentMarker(1)", L"IAudioEditor2Position.SetSelectionActive(false)",
                   L"IAudioEditor2Position.SetCursorPosition(3000)",
                   L"IAudioEditor2Position.SetSelectionActive(true)",
                   L"IAudioEditor2Position.SetSelectionStart(3000)", L"IAudioEditor2Position.SetSelectionEnd(3800)"};
        if (c.playAfterRegion) expected.push_back(L"IAudioEditor2.Play(1)");
        EXPECT_EQ(MarkerAndSelectionCalls(log), expected);
        log.Clear();
        bookmarkForm->ActionGotoBookmark->Execute();
        // A bookmark has no length, so the sequence stops after the cursor is placed and no
        // selection is switched on again.
        expected = {L"IAudioEditor2Markers.SetCurrentMarker(2)", L"IAudioEditor2Position.SetSelectionActive(false)",
                    L"IAudioEditor2Position.SetCursorPosition(3000)"};
        if (c.playAfterBookmark) expected.push_back(L"IAudioEditor2.Play(1)");
        EXPECT_EQ(MarkerAndSelectionCalls(log), expected);
    }
    // These options are static and outlive the window, so they are put back for the tests that
    // follow.
    TGlobalVars::OP_PlayAfterRegion = TGlobalVars::OP_PlayAfterBookmark = false;
}

TEST_F(MarkerCommandTest, OpenListCommandsShowTheWindowsAtTheirStoredBounds) {
    OpenSong(1000, 5000);
    // The values are stored after OpenSong has already made the windows. The lists must therefore
    // read them when they are shown, not only when they are created.
    TGlobalVars::BookmarkFormLeft = 40;
    TGlobalVars::BookmarkFormTop = 50;
    TGlobalVars::BookmarkFormWidth = 420;
    TGlobalVars::BookmarkFormHeight = 180;
    TGlobalVars::RegionFormLeft = 70;
    TGlobalVars::RegionFormTop = 80;
    TGlobalVars::RegionFormWidth = 500;
    TGlobalVars::RegionFormHeight = 210;
    Run(L"ActionOpenBookmarkList");
    Run(L"ActionOpenRegionList");
    // Right and bottom are sums: 40 + 420 = 460 and 50 + 180 = 230. For the regions they are 70 +
    // 500 = 570 and 80 + 210 = 290.
    EXPECT_EQ(Bounds(bookmarkForm->BoundsRect()), (std::array<int, 4>{40, 50, 460, 230}));
    EXPECT_EQ(Bounds(regionForm->BoundsRect()), (std::array<int, 4>{70, 80, 570, 290}));
    // Closing hides the window and keeps where the user left it.
    regionForm->SetBounds(90, 100, 520, 230);
    regionForm->Close();
    EXPECT_FALSE(regionForm->Visible());
    EXPECT_EQ(TGlobalVars::RegionFormLeft, 90);
    EXPECT_EQ(TGlobalVars::RegionFormTop, 100);
    EXPECT_EQ(TGlobalVars::RegionFormWidth, 520);
    EXPECT_EQ(TGlobalVars::RegionFormHeight, 230);
    // Closing must not destroy the window: the main window still holds it and can show it again
    // with its rows.
    ASSERT_NE(form->RegionForm(), nullptr);
}

TEST_F(MarkerCommandTest, BothListsLiveWithTheMainWindowOwnedByIt) {
    // First run: both at the main window's bottom-right corner.
    Make();
    // Made after the progress and analysis windows, the Bookmark List first.
    EXPECT_EQ(partsMade, (V{L"progress", L"analysis", L"bookmarks", L"regions"}));
    OpenDocument(Scratch() + L"song.wav", 441000);
    log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", std::int64_t{5000});
    ASSERT_NE(bookmarkForm, nullptr);
    ASSERT_NE(regionForm, nullptr);
    EXPECT_EQ(form->BookmarkForm(), bookmarkForm);
    EXPECT_EQ(form->RegionForm(), regionForm);
    EXPECT_FALSE(bookmarkForm->Visible());
    EXPECT_FALSE(regionForm->Visible());
    Run(L"ActionOpenRegionList");
    Run(L"ActionOpenBookmarkList");
    // Without stored bounds only the right and bottom edges are compared with the main window's,
    // so the test does not depend on the lists' default size.
    EXPECT_EQ(regionForm->Left() + regionForm->Width(), form->Left() + form->Width());
    EXPECT_EQ(regionForm->Top() + regionForm->Height(), form->Top() + form->Height());
    EXPECT_EQ(bookmarkForm->Left() + bookmarkForm->Width(), form->Left() + form->Width());
    EXPECT_EQ(bookmarkForm->Top() + bookmarkForm->Height(), form->Top() + form->Height());
    // An owned window stays above its owner and is hidden when the owner is minimized, which is
    // how a tool list should behave towards its main window.
    EXPECT_EQ(GetWindow(regionForm->Handle(), GW_OWNER), form->Handle());
    EXPECT_EQ(GetWindow(bookmarkForm->Handle(), GW_OWNER), form->Handle());
    // The bounds closed with are those of the next run.
    bookmarkForm->SetBounds(11, 22, 333, 144);
    bookmarkForm->Close();
    // Closing, freeing and making the window again plays the part of a program restart. FormClose
    // comes before Free so that the closing code has run while the windows still exist.
    form->FormClose();
    Free();
    Make();
    OpenDocument(Scratch() + L"song.wav", 441000);
    Run(L"ActionOpenBookmarkList");
    // The edges are 11 + 333 = 344 and 22 + 144 = 166.
    EXPECT_EQ(Bounds(bookmarkForm->BoundsRect()), (std::array<int, 4>{11, 22, 344, 166}));
}

TEST_F(MarkerCommandTest, AnotherDocumentEmptiesBothListsARefusedOneKeepsThem) {
    struct Case {
        const wchar_t* what;
        std::function<void()> change;
        bool emptied;
    };
    // The lambdas capture the fixture, not a form, so each reads the form pointer when it is
    // called and acts on the window of the current round.
    const Case cases[] = {
        {L"Close File", [this] { Run(L"ActionCloseFile"); }, true},
        {L"open", [this] { ASSERT_TRUE(form->OpenAudioFile(Touch(L"other.wav"))); }, true},
        {L"recent file", [this] { chrome().OnRecentFileClick(Touch(L"recent.wav")); }, true},
        {L"New File", [this] { Run(L"ActionNewFile"); }, true},
        {L"refused open",
         [this] {
             // The fake's OpenFile throws, and the error passes through OpenAudioFile to the
             // caller. The rows belong to the document that stays open, so they may be dropped
             // only when another one has really replaced it.
             log.Fail(L"IAudioEditor2.OpenFile", L"The file is not an audio file.");
             EXPECT_THROW(form->OpenAudioFile(Touch(L"bad.wav")), EAudioError);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.what));
        OpenSong(1000, 5000);
        TGlobalVars::OP_PromptNewFile = false;
        AnswerMarker(L"r", 1000, 4000, 1);
        Run(L"ActionAddRegion");
        AnswerMarker(L"b", 1000, 0, 2);
        Run(L"ActionSetBookmark");
        ASSERT_EQ(regionForm->RowCount(), 1);
        ASSERT_EQ(bookmarkForm->RowCount(), 1);
        // An ASSERT that fails inside a lambda returns from the lambda only, so the row counts
        // below are checked even then.
        c.change();
        EXPECT_EQ(regionForm->RowCount(), c.emptied ? 0 : 1);
        EXPECT_EQ(bookmarkForm->RowCount(), c.emptied ? 0 : 1);
        Free();
    }
}

TEST_F(MarkerCommandTest, ListActionsDuringALongOperationAreRefused) {
    OpenSong(1000, 5000);
    AnswerMarker(L"r", 1000, 4000, 1);
    Run(L"ActionAddRegion");
    AnswerMarker(L"b", 1000, 0, 2);
    Run(L"ActionSetBookmark");
    regionForm->ListView->Items()->Item(0)->SetSelected(true);
    bookmarkForm->ListView->Items()->Item(0)->SetSelected(true);
    log.Clear();
    // A long operation pumps messages; the list actions posted meanwhile
    // arrive then.
    PostCall([this] { regionForm->ActionSelect->Execute(); });
    PostCall([this] { regionForm->ActionDelete->Execute(); });
    PostCall([this] { bookmarkForm->ActionGotoBookmark->Execute(); });
    PostCall([this] { bookmarkForm->ActionDelete->Execute(); });
    PostCall([this] { form->Act(L"ActionSetBookmark")->Execute(); });
    // The script is in place before the posted calls arrive. A delete that was not refused would
    // ask its question here and be seen below.
    TDialogScript script;
    form->AudioEditorBlockOperation(0);
    form->AudioEditorBlockOperation(100);
    form->AudioEditorEndOperation();
    EXPECT_TRUE(MarkerAndSelectionCalls(log).empty());
    // The refusal is silent: no question, no message and no call that changes a marker or the
    // selection. The rows must stay too, or they would no longer match the editor's markers.
    EXPECT_TRUE(script.MessageBoxes().empty());
    EXPECT_EQ(regionForm->RowCount(), 1);
    EXPECT_EQ(bookmarkForm->RowCount(), 1);
    // Once it ended, the same action runs.
    regionForm->ActionSelect->Execute();
    // The count of 1 covers the whole time since log.Clear(), so it also confirms that none of the
    // refused actions reached the editor.
    EXPECT_EQ(log.Count(L"IAudioEditor2Markers.SetCurrentMarker"), 1);
}

// --- The real engine ---------------------------------------------------------------

class RealMarkerTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // This must be set before Make(), which builds the window together with its editor.
        realEditor = true;
        Make();
        TGlobalVars::OP_PlayAfterEdit = false;
        TGlobalVars::OP_PlayAfterRegion = false;
        TGlobalVars::OP_PlayAfterBookmark = false;
        // Ten seconds of tone at 8000 Hz in "take.wav".
        const std::wstring file = WriteToneFile(Scratch() + L"take.wav", 10.0, 8000);
        // A fatal failure in SetUp keeps the test body from running. The file has 80000 samples,
        // 8000 to the second, so position 40000 reads as 0:00:05.000 in the rows.
        ASSERT_TRUE(form->OpenAudioFile(file));
    }
    IAudioEditor2& ed() const { return form->AudioEditor(); }
    // With s equal to e only the cursor is placed and no selection remains. The old selection is
    // switched off first, so that it does not linger while the cursor moves.
    void Select(std::int64_t s, std::int64_t e) {
        ed().GetPosition().SetSelectionActive(false);
        ed().GetPosition().SetCursorPosition(s);
        if (s != e) {
            ed().GetPosition().SetSelectionActive(true);
            ed().GetPosition().SetSelectionStart(s);
            ed().GetPosition().SetSelectionEnd(e);
        }
    }
    void AddRegion(std::int64_t s, std::int64_t e, const std::wstring& name) {
        Select(s, e);
        // The scripted dialog returns this name in place of the proposed one. It has to be set
        // before the command runs, because the dialog is answered during the command.
        dialogs.markerNames = {name};
        Run(L"ActionAddRegion");
    }
    void AddBookmark(std::int64_t p, const std::wstring& name) {
        // An empty range gives a cursor at p, which is where the bookmark goes.
        Select(p, p);
        dialogs.markerNames = {name};
        Run(L"ActionSetBookmark");
    }
    std::pair<std::int64_t, std::int64_t> Selection() const {
        return {ed().GetPosition().GetSelectionStart(), ed().GetPosition().GetSelectionEnd()};
    }
    // The selection is cleared first because the list commands act on selected rows, and a row
    // left selected by an earlier step would be taken along.
    void SelectRow(TMarkerListForm* list, int index) {
        list->ListView->ClearSelection();
        list->ListView->Items()->Item(index)->SetSelected(true);
    }
};

TEST_F(RealMarkerTest, DeletingABookmarkRenumbersTheRegionsToTheEditorsMarkers) {
    AddRegion(8000, 16000, L"one");   // marker 1
    AddBookmark(20000, L"mark");      // marker 2
    AddRegion(40000, 48000, L"three");  // marker 3
    // Both lists share the editor's single numbering, which starts at 1. The second region is
    // therefore marker 3, although it is row 1 of its own list.
    ASSERT_EQ(ed().GetMarkers().GetMarkerCount(), 3);
    EXPECT_EQ(RowTexts(regionForm, 1), (V{L"three", L"0:00:05.000-0:00:06.000", L"take.wav", L"3"}));
    SelectRow(bookmarkForm, 0);
    TDialogScript script;
    script.AnswerMessageBox(IDYES);
    bookmarkForm->ActionDelete->Execute();
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Delete the selected bookmark(s)?");
    EXPECT_EQ(script.MessageBoxes()[0].Buttons(), static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(bookmarkForm->RowCount(), 0);
    ASSERT_EQ(ed().GetMarkers().GetMarkerCount(), 2);
    ASSERT_EQ(regionForm->RowCount(), 2);
    // With marker 2 gone the editor's marker 3 becomes marker 2, so the rows behind it have to
    // move down in the other list as well. Region 1 lies before the gap and keeps its number.
    EXPECT_EQ(regionForm->Region(0)->MarkerNumber, 1);
    EXPECT_EQ(regionForm->Region(1)->MarkerNumber, 2);
    EXPECT_EQ(RowTexts(regionForm, 1).back(), L"2");
    // Selecting through the rows proves the numbers point at the right markers. With a stale 3,
    // the second region would name a marker that no longer exists.
    SelectRow(regionForm, 1);
    regionForm->ActionSelect->Execute();
    EXPECT_EQ(Selection(), (std::pair<std::int64_t, std::int64_t>{40000, 48000}));
    SelectRow(regionForm, 0);
    regionForm->ActionSelect->Execute();
    EXPECT_EQ(Selection(), (std::pair<std::int64_t, std::int64_t>{8000, 16000}));
    // No: nothing is deleted.
    script.AnswerMessageBox(IDNO);
    // Row 0 is still selected from the step before, so it is the answer No, not an empty
    // selection, that keeps the region.
    regionForm->ActionDelete->Execute();
    EXPECT_EQ(regionForm->RowCount(), 2);
    EXPECT_EQ(ed().GetMarkers().GetMarkerCount(), 2);
}

TEST_F(RealMarkerTest, SelectToBookmarkSelectsBetweenTwoBookmarksInEitherOrder) {
    AddBookmark(30000, L"A");
    std::vector<std::vector<std::wstring>> offered;
    bookmarkForm->Dialogs.SelectToBookmark = [&offered](TCustomForm*, const std::vector<std::wstring>& names,
                                                        int& chosen) {
        offered.push_back(names);
        chosen = names.empty() ? -1 : 0;
        return true;
    };
    // With one bookmark the list is empty and OK does nothing.
    Select(100, 200);
    SelectRow(bookmarkForm, 0);
    bookmarkForm->ActionSelectToBookmark->Execute();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0].empty());
    // The selected bookmark is never its own target, so a single bookmark leaves nothing to
    // choose, and the selection from 100 to 200 must survive the OK.
    EXPECT_EQ(Selection(), (std::pair<std::int64_t, std::int64_t>{100, 200}));

    AddBookmark(10000, L"B");
    AddBookmark(50000, L"C");
    SelectRow(bookmarkForm, 0);  // A at 30000; B is offered first
    bookmarkForm->ActionSelectToBookmark->Execute();
    ASSERT_EQ(offered.size(), 2u);
    // The selected bookmark A is left out, so index 0 means B although B is row 1. Using the index
    // as a row number would pick A itself.
    EXPECT_EQ(offered[1], (V{L"B", L"C"}));
    // A at 30000 is the starting bookmark and B at 10000 the target, so the two ends have to be
    // put in ascending order.
    EXPECT_EQ(Selection(), (std::pair<std::int64_t, std::int64_t>{10000, 30000}));
    SelectRow(bookmarkForm, 1);  // B at 10000 to A
    bookmarkForm->ActionSelectToBookmark->Execute();
    // Now A is offered first and lies after B. The same range results from the opposite direction.
    EXPECT_EQ(offered[2], (V{L"A", L"C"}));
    EXPECT_EQ(Selection(), (std::pair<std::int64_t, std::int64_t>{10000, 30000}));
}

TEST_F(RealMarkerTest, RenameChangesTheRowAndTheMarker) {
    AddRegion(8000, 16000, L"old");
    SelectRow(regionForm, 0);
    dialogs.markerNames = {L"new name"};
    regionForm->ActionRename->Execute();
    // The first prompt came from adding the region, the second from the rename, which proposes the
    // present name instead of one built from file and time.
    ASSERT_EQ(dialogs.markerNameShown.size(), 2u);
    EXPECT_EQ(dialogs.markerNameShown[1], (std::pair<std::wstring, std::wstring>{L"Enter Region Name", L"old"}));
    EXPECT_EQ(regionForm->ListView->Items()->Item(0)->Caption(), L"new name");
    EXPECT_EQ(regionForm->Region(0)->Name, L"new name");
    // The name getter speaks of the current marker, so the marker is chosen explicitly before it
    // is read.
    ed().GetMarkers().SetCurrentMarker(1);
    EXPECT_EQ(ed().GetMarkers().GetMarkerName(), L"new name");
    // The next marker is numbered as before.
    AddRegion(20000, 24000, L"next");
    // A rename that added a marker, or left an extra one behind, would show up here as a number
    // other than 2.
    EXPECT_EQ(regionForm->Region(1)->MarkerNumber, 2);
    // Cancel keeps the name.
    dialogs.markerNameOk = false;
    // A name is supplied although the dialog is cancelled, so a handler that ignored the cancel
    // would visibly change the row.
    dialogs.markerNames = {L"ignored"};
    SelectRow(regionForm, 0);
    regionForm->ActionRename->Execute();
    EXPECT_EQ(regionForm->Region(0)->Name, L"new name");
    ed().GetMarkers().SetCurrentMarker(1);
    EXPECT_EQ(ed().GetMarkers().GetMarkerName(), L"new name");
    // A bookmark alike.
    dialogs.markerNameOk = true;
    AddBookmark(30000, L"mark");
    dialogs.markerNames = {L"\u03a7\u03bf\u03c1\u03cc\u03c2"};
    SelectRow(bookmarkForm, 0);
    bookmarkForm->ActionRename->Execute();
    // The two regions are markers 1 and 2, so the bookmark added after them is 3.
    ed().GetMarkers().SetCurrentMarker(3);
    EXPECT_EQ(ed().GetMarkers().GetMarkerName(), L"\u03a7\u03bf\u03c1\u03cc\u03c2");
    EXPECT_EQ(bookmarkForm->Bookmark(0)->Name, L"\u03a7\u03bf\u03c1\u03cc\u03c2");
}

TEST_F(RealMarkerTest, RenameMoveAndDeleteRepaintTheWaveformsLabelsAtOnce) {
    auto* view = dynamic_cast<TAudioEditor2*>(&ed());
    ASSERT_NE(view, nullptr);
    form->Show();
    // Nothing is painted until the control is really on screen, so the test pumps messages until
    // it is.
    ASSERT_TRUE(PumpUntil([view] { return view->Showing(); }));
    AddRegion(8000, 16000, L"a");
    AddBookmark(40000, L"b");
    // Showing the full length puts both markers inside the visible waveform, where their labels
    // can be captured.
    ed().GetPosition().SetViewStart(0);
    ed().GetPosition().SetViewEnd(ed().GetPosition().GetLength());
    PumpMessages();
    // The drawn band of a label: right of its marker's line, along the top.
    auto label = [&](std::int64_t at) {
        const TRect w = view->WaveformRect();
        const int x = view->XOfFrame(at);
        // The band starts 2 pixels right of the line and is cut off at the waveform's right edge,
        // so that it stays within the captured picture.
        return Rect(x + 2, w.top + 3, std::min(x + 120, static_cast<int>(w.right)), w.top + 60);
    };
    auto pixels = [&](const TRect& r) {
        const TWindowCapture shot = CaptureControl(view);
        std::vector<TColor> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(shot.Pixel(x, y));
        return out;
    };
    // Whether the change repainted the view or left a repaint pending,
    // starting from none (a command may pump messages itself).
    int paints = 0;
    // The window procedure is wrapped to count WM_PAINT, and each message is still passed on. The
    // guard must restore the original before paints goes out of scope, because the wrapper refers
    // to it; being declared later, it is destroyed first.
    const TWndMethod original = view->WindowProc();
    view->SetWindowProc([&paints, original](TMessage& message) {
        if (message.Msg == WM_PAINT) ++paints;
        original(message);
    });
    const TScopeGuard restore([view, original] { view->SetWindowProc(original); });
    auto repainted = [&](const std::function<void()>& change) {
        // Any repaint still pending is discarded first, so that what is found afterwards can only
        // come from the change itself.
        ValidateRect(view->Handle(), nullptr);
        const int before = paints;
        change();
        RECT pending{};
        // Either a paint already ran during the change, or an update region is waiting. Passing
        // FALSE leaves the background alone while asking.
        return paints > before || GetUpdateRect(view->Handle(), &pending, FALSE) != FALSE;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases build on one another and must run in this order: the delete comes last and leaves
    // only the renamed region for the checks at the end.
    const Case cases[] = {
        {"rename a region", [&] {
             SelectRow(regionForm, 0);
             dialogs.markerNames = {L"a region with a much longer name"};
             regionForm->ActionRename->Execute();
         }},
        {"rename a bookmark", [&] {
             SelectRow(bookmarkForm, 0);
             dialogs.markerNames = {L"bookmark renamed"};
             bookmarkForm->ActionRename->Execute();
         }},
        // A cut before the markers moves both.
        {"move", [&] {
             // Cutting 4000 samples from the start moves the region from 8000 to 4000 and the
             // bookmark from 40000 to 36000.
             Select(0, 4000);
             Run(L"ActionCut");
         }},
        {"delete", [&] {
             TDialogScript script;
             script.AnswerMessageBox(IDYES);
             SelectRow(bookmarkForm, 0);
             bookmarkForm->ActionDelete->Execute();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The label bands of the markers as they stand before the change.
        IAudioEditor2Markers& markers = ed().GetMarkers();
        std::vector<TRect> bands;
        std::vector<std::vector<TColor>> before;
        // Marker numbers start at 1. The loop leaves the last marker current, so the rename of the
        // region also has to choose its own marker from the row.
        for (int m = 1; m <= markers.GetMarkerCount(); ++m) {
            markers.SetCurrentMarker(m);
            bands.push_back(label(markers.GetMarkerPosition()));
            before.push_back(pixels(bands.back()));
        }
        // The repaint is checked before new pictures are taken, because a capture may itself make
        // the view paint.
        EXPECT_TRUE(repainted(c.change));
        // What the view paints now differs in a band that changed.
        bool changed = false;
        // The bands are those of the old positions, so a label that moved away counts as a change
        // too. One differing band is enough, as a rename touches only its own label.
        for (std::size_t i = 0; i < bands.size(); ++i) changed = changed || pixels(bands[i]) != before[i];
        EXPECT_TRUE(changed);
        // Remaining paints are worked off here, so that the next round's first pictures show the
        // finished state.
        PumpMessages();
    }
    ed().GetMarkers().SetCurrentMarker(1);
    EXPECT_EQ(ed().GetMarkers().GetMarkerName(), L"a region with a much longer name");
    EXPECT_EQ(ed().GetMarkers().GetMarkerCount(), 1);
}

TEST_F(RealMarkerTest, SelectFollowsTheMarkerThroughACutAndItsUndo) {
    AddRegion(40000, 48000, L"region");
    Select(8000, 16000);  // one second before the region
    Run(L"ActionCut");
    SelectRow(regionForm, 0);
    regionForm->ActionSelect->Execute();
    // The cut takes out 8000 samples ahead of the region, so it now runs from 40000 - 8000 = 32000
    // to 40000. Selecting by the row's stored positions would miss it by a second.
    EXPECT_EQ(Selection(), (std::pair<std::int64_t, std::int64_t>{32000, 40000}));
    // The row keeps the time it was made with.
    EXPECT_EQ(RowTexts(regionForm, 0)[1], L"0:00:05.000-0:00:06.000");
    Run(L"ActionUndo");
    // The row is still selected, so the same action is simply run again and must read the marker's
    // restored position.
    regionForm->ActionSelect->Execute();
    EXPECT_EQ(Selection(), (std::pair<std::int64_t, std::int64_t>{40000, 48000}));
}

TEST_F(RealMarkerTest, AGreekNameReachesTheMarkerAndTheRow) {
    const std::wstring greek = L"\u03a7\u03bf\u03c1\u03c9\u03b4\u03af\u03b1";
    AddRegion(8000, 16000, greek);
    // Unlike the test against the fake, this reads the name back from the engine, so it covers the
    // engine's own storage of the text as well.
    ed().GetMarkers().SetCurrentMarker(1);
    EXPECT_EQ(ed().GetMarkers().GetMarkerName(), greek);
    EXPECT_EQ(regionForm->ListView->Items()->Item(0)->Caption(), greek);
}

}  // namespace
