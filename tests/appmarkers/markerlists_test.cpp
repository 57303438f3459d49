// The list windows and their dialogs: the name dialog's refusal, sorting,
// the keys of each window, the region export (names, formats, never over an
// existing file, failures) and the export dialog's folder and format
// buttons.
#include "tests/appshell/appshell_test_util.h"

#include <array>
#include <filesystem>

#include "appmodel/funcs.h"
#include "appmodel/globals.h"
#include "appmodel/outputformats.h"
#include "audioops/dialogutils.h"
#include "audioops/formatdialogs.h"
#include "audioops/markerlists.h"
#include "engine/document/audioinformation.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/sysutils.h"
#include "tests/appdialogs/dialogs_test_util.h"
#include "tests/support/testaudio.h"

using namespace testaudio;

namespace {

using V = std::vector<std::wstring>;

// Gives the four edges as an array, so that one EXPECT_EQ compares the whole rectangle.
std::array<int, 4> Box(const TRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The captions of the list's rows, in the order shown.
V Captions(TMarkerListForm* list) {
    V out;
    for (int i = 0; i < list->RowCount(); ++i) out.push_back(list->ListView->Items()->Item(i)->Caption());
    return out;
}

// Asks each row for its own flag, so the result does not depend on which window has the focus.
int SelectedRows(TMarkerListForm* list) {
    int n = 0;
    for (int i = 0; i < list->RowCount(); ++i) n += list->ListView->Items()->Item(i)->Selected() ? 1 : 0;
    return n;
}

// --- The name dialog -------------------------------------------------------------

TEST(MarkerNameDialogTest, ABlankNameIsRefusedAndANameIsKeptAsTyped) {
    Application->Initialize();
    TDialogScript script;
    std::unique_ptr<TAddRegionOrBookmarkForm, TObjectFree> d(TCustomForm::Make<TAddRegionOrBookmarkForm>(nullptr));
    d->Show();
    // Blank covers more than spaces: tabs, line ends and the control characters 1 and 0x1f count
    // too, alone or mixed. Each of the four texts must raise its own message box, which gives the
    // 4 checked after the loop.
    for (const wchar_t* blank : {L"", L"   ", L" \t \r\n", L"\x01\x1f"}) {
        d->EditName->SetText(blank);
        // The form is shown without a modal loop and used again for each text, so the result is
        // reset here. A refusal has to leave it at mrNone; any other value would close a dialog
        // that runs modally.
        d->SetModalResult(mrNone);
        d->btnOKClick(nullptr);
        EXPECT_EQ(d->ModalResult(), mrNone);
        // The refusal also empties the edit, so the three spaces of the second round are gone, and
        // the focus goes back there for another try.
        EXPECT_EQ(d->EditName->Text(), L"");
        EXPECT_TRUE(d->EditName->Focused());
    }
    // ASSERT rather than EXPECT, because the next lines index into the list of boxes.
    ASSERT_EQ(script.MessageBoxes().size(), 4u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"You must enter a name. Please try again.");
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    d->Hide();

    // Through the dialog function: caption and label, the proposed name, and
    // the name as typed with its blanks.
    struct Case {
        std::wstring typed;
        bool ok;
    };
    for (const Case& c : {Case{L"  take one ", true}, Case{L"\u0394\u03b5\u03cd\u03c4\u03b5\u03c1\u03bf", true},
                          Case{L"cancelled", false}}) {
        // The name goes in as the proposal and comes out as the answer: OK overwrites it with the
        // typed text, Cancel leaves it as it was.
        std::wstring name = L"song.wav@0:00:01.500";
        std::wstring shownCaption, shownLabel, shownName;
        // The call is queued before the dialog opens, because RunMarkerNameDialog does not return
        // until the dialog is closed. The dialog's own message loop then runs the lambda, which
        // must end with a click on OK or Cancel. The locals it captures by reference are still
        // alive, since the function is waiting in the modal call.
        PostCall([&] {
            auto* dialog = dynamic_cast<TAddRegionOrBookmarkForm*>(Screen->ActiveForm());
            ASSERT_NE(dialog, nullptr);
            shownCaption = dialog->Caption();
            shownLabel = dialog->LabelEnterName->Caption();
            shownName = dialog->EditName->Text();
            dialog->EditName->SetText(c.typed);
            if (c.ok) dialog->btnOK->Click();
            else dialog->btnCancel->Click();
        });
        EXPECT_EQ(RunMarkerNameDialog(nullptr, L"Enter Bookmark Name", name), c.ok);
        EXPECT_EQ(shownCaption, L"Enter Bookmark Name");
        EXPECT_EQ(shownLabel, L"Enter Bookmark Name");
        EXPECT_EQ(shownName, L"song.wav@0:00:01.500");
        // Nothing is trimmed on OK: "  take one " comes back with its two leading blanks and the
        // one at the end. Only a name made of nothing but blanks is refused.
        EXPECT_EQ(name, c.ok ? c.typed : L"song.wav@0:00:01.500");
    }
}

// --- The second-bookmark dialog ----------------------------------------------------

TEST(SelectToBookmarkDialogTest, OffersTheNamesWithTheFirstChosenAndAnswersTheChoice) {
    Application->Initialize();
    // The set of dialog functions that the lists use by default. Other tests here replace its
    // Export member with a lambda, or assign the whole set back to get the actual dialogs.
    const TMarkerListDialogs real = MarkerListDialogs();
    struct Case {
        std::vector<std::wstring> names;
        int pick;  // -2: keep the preselection
        bool ok;
        int chosen;
    };
    // The last case is the one callers must be ready for: with no names the dialog can still be
    // closed with OK, and the answer is then true with a choice of -1. An index must therefore be
    // checked before it is used, even after a true result.
    const Case cases[] = {
        {{L"intro", L"verse"}, -2, true, 0},
        {{L"intro", L"verse"}, 1, true, 1},
        {{L"intro"}, -2, false, -1},
        {{}, -2, true, -1},
    };
    for (const Case& c : cases) {
        std::wstring caption;
        V items;
        // A combo box answers -1 or a row index, so -3 can only remain if the lambda never ran.
        int preselected = -3;
        PostCall([&] {
            auto* dialog = dynamic_cast<TSelectToBookmarkForm*>(Screen->ActiveForm());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->Caption();
            for (int i = 0; i < dialog->ComboBoxBookmark->Items()->Count(); ++i)
                items.push_back(dialog->ComboBoxBookmark->Items()->Strings(i));
            preselected = dialog->ComboBoxBookmark->ItemIndex();
            if (c.pick != -2) dialog->ComboBoxBookmark->SetItemIndex(c.pick);
            (c.ok ? dialog->btnOK : dialog->btnCancel)->Click();
        });
        int chosen = -1;
        EXPECT_EQ(real.SelectToBookmark(nullptr, c.names, chosen), c.ok);
        EXPECT_EQ(caption, L"Select to Boolmark");
        EXPECT_EQ(items, c.names);
        EXPECT_EQ(preselected, c.names.empty() ? -1 : 0);
        // After Cancel only the false result counts; the value left in chosen is not promised.
        if (c.ok) {
            EXPECT_EQ(chosen, c.chosen);
        }
    }
}

// --- Export file names --------------------------------------------------------------

TEST(RegionExportNameTest, NamesThatFilesCannotHoldOrThatNameDevicesAreMadeSafe) {
    // Every forbidden or control character becomes one underscore of its own, so the pair \r\n
    // gives two. A device name gets an underscore in front. It is recognised whatever its case,
    // and also when a dot or a blank follows it, as in "con.x" and "lpt1 .take". COM10 and
    // "console" only begin like a device name and stay unchanged.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"a/b:c", L"a_b_c.mp3"},
        {L"\\/:*?\"<>|", L"_________.mp3"},
        {L"NUL", L"_NUL.mp3"},
        {L"con.x", L"_con.x.mp3"},
        {L"Com7", L"_Com7.mp3"},
        {L"lpt1 .take", L"_lpt1 .take.mp3"},
        {L"COM10", L"COM10.mp3"},
        {L"console", L"console.mp3"},
        {L"a\tb", L"a_b.mp3"},
        {L"line\r\nbreak", L"line__break.mp3"},
        {L"ends with a dot.", L"ends with a dot..mp3"},
        {L"\u0391\u03c1\u03c7\u03ae", L"\u0391\u03c1\u03c7\u03ae.mp3"},
    };
    // The extension is added after the name has been changed, and a dot at the end of the name
    // stays. "ends with a dot." therefore gives two dots in a row.
    for (const auto& [name, expected] : cases) EXPECT_EQ(RegionExportFileName(name, L".mp3"), expected) << UTF8Encode(name);
    // Each row holds the format index, then the extension and the code passed as the last argument
    // of SaveFile. Index and code are different numbers: index 2 is .ogg with code 6. An index
    // outside 0 to 3, here 4 and -1, falls back to .wav and 1.
    const std::pair<int, std::pair<std::wstring, int>> formats[] = {
        {0, {L".wav", 1}}, {1, {L".mp3", 2}}, {2, {L".ogg", 6}}, {3, {L".wma", 11}}, {4, {L".wav", 1}}, {-1, {L".wav", 1}},
    };
    for (const auto& [format, expected] : formats) {
        EXPECT_EQ(ExportExtension(format), expected.first) << format;
        EXPECT_EQ(ExportSaveCode(format), expected.second) << format;
    }
}

// --- The lists against the fake -----------------------------------------------------

class MarkerListTest : public MainWindowTest {
protected:
    // Base set-up for the tests that run against the fake editor, whose log records the calls and
    // supplies the answers. Make() has to come before the lines that use regionForm.
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
        OpenDocument(Scratch() + L"song.wav", 441000);
        // The selection from 1000 to 5000 agrees with the defaults of AddRegion below, position
        // 1000 and length 4000.
        log.AnswerAlways(L"IAudioEditor2Position.GetSelectionStart", std::int64_t{1000});
        log.AnswerAlways(L"IAudioEditor2Position.GetSelectionEnd", std::int64_t{5000});
        // These are static members and keep their values from one test to the next in the same
        // process, so they are set anew for each test.
        TGlobalVars::OP_PlayAfterRegion = TGlobalVars::OP_PlayAfterBookmark = false;
        // The path ends with a backslash, because the tests append the file name to it directly.
        exportFolder = Scratch() + L"export\\";
        ForceDirectories(exportFolder);
        TGlobalVars::ExportFolder = exportFolder;
        TGlobalVars::ExportFormat = 0;
        // Confirms at once without a window, so an export runs straight through and takes folder
        // and format from TGlobalVars. The counter shows how often the export asked.
        regionForm->Dialogs.Export = [this](TCustomForm*) {
            exportAsked++;
            return true;
        };
    }
    void TearDown() override {
        // The check is shared by the whole process. If the replacement set by one test stayed,
        // later exports would find every file name taken.
        SetUniqueFileNameCheck({});
        MainWindowTest::TearDown();
    }
    // A region row as Add Region makes it, with the editor answering marker
    // number, position and length.
    void AddRegion(const std::wstring& name, std::int64_t position = 1000, std::int64_t length = 4000) {
        // The number follows from the AddMarker calls in the log: the first marker is 1, and after
        // two calls the next is 3. Regions and bookmarks share this count. log.Clear() empties the
        // log, so the count starts again at 1 afterwards.
        const int number = static_cast<int>(log.Count(L"IAudioEditor2Markers.AddMarker")) + 1;
        // The answers must be in place before Run, since the action asks the editor for them while
        // it makes the row.
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerName", name);
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerPosition", position);
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerLength", length);
        log.AnswerAlways(L"IAudioEditor2Markers.GetCurrentMarkerNumber", std::int64_t{number});
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerCount", std::int64_t{number});
        dialogs.markerNames = {name};
        Run(L"ActionAddRegion");
    }
    void AddBookmark(const std::wstring& name) {
        const int number = static_cast<int>(log.Count(L"IAudioEditor2Markers.AddMarker")) + 1;
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerName", name);
        // Length 0 is what makes the marker a bookmark and not a region. The position is not set
        // here, so the answer given by an earlier AddRegion stays in force.
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerLength", std::int64_t{0});
        log.AnswerAlways(L"IAudioEditor2Markers.GetCurrentMarkerNumber", std::int64_t{number});
        log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerCount", std::int64_t{number});
        dialogs.markerNames = {name};
        Run(L"ActionSetBookmark");
    }
    void SelectAllRows(TMarkerListForm* list) {
        // Sets the flags on the rows directly, which needs neither a visible window nor the focus,
        // unlike Ctrl+A.
        for (int i = 0; i < list->RowCount(); ++i) list->ListView->Items()->Item(i)->SetSelected(true);
    }
    // The SaveFile calls since the last log.Clear(), in order and with their arguments. Comparing
    // the text checks path, flag and save code together, and an empty result means that nothing
    // was saved.
    std::vector<std::wstring> SavedFiles() const {
        std::vector<std::wstring> out;
        for (const FakeCall& c : log.calls())
            if (c.call == L"IAudioEditor2.SaveFile") out.push_back(c.Text());
        return out;
    }
    // Writes a path the way the fake writes text arguments in its log, so the expected strings
    // need not know the quoting.
    std::wstring Quoted(const std::wstring& path) const { return fakeargs::Text(path); }
    std::wstring exportFolder;
    int exportAsked = 0;
};

TEST_F(MarkerListTest, ColumnClicksSortAsTextFirstDescendingOnName) {
    // Rows made directly: names, times and files as the table needs them.
    struct RowDef {
        const wchar_t *name, *time, *file;
    };
    for (const RowDef& r : {RowDef{L"beta", L"2:00:00.000-2:00:01.000", L"b.wav"},
                            RowDef{L"Alpha", L"10:00:00.000-10:00:01.000", L""},
                            RowDef{L"gamma", L"0:00:05.000-0:00:06.000", L"a.wav"}}) {
        // The list takes over the region through the move, so the pointer must not be used after
        // AddRow.
        auto region = std::make_unique<TRegion>();
        region->Name = r.name;
        region->TimeText = r.time;
        region->FileName = r.file;
        // Read before the row is added, so the three rows get the numbers 1, 2 and 3.
        region->MarkerNumber = regionForm->RowCount() + 1;
        regionForm->AddRow(std::move(region));
    }
    EXPECT_EQ(regionForm->FSortColumn, 0);
    struct Step {
        int column;
        V order;
        int sortColumnAfter;
    };
    // A click on the column held in FSortColumn sorts descending and sets FSortColumn to -1. A
    // click on any other column sorts ascending and stores that column. FSortColumn starts at 0,
    // so the first click on Name gives descending and -1. The second finds -1, not 0, and gives
    // ascending and 0.
    const Step steps[] = {
        {0, {L"gamma", L"beta", L"Alpha"}, -1},  // the sort column starts at Name: descending
        {0, {L"Alpha", L"beta", L"gamma"}, 0},   // case ignored
        {1, {L"gamma", L"Alpha", L"beta"}, 1},   // "10:..." sorts as text, before "2:..."
        {1, {L"beta", L"Alpha", L"gamma"}, -1},
        {2, {L"gamma", L"beta", L"Alpha"}, 2},   // the empty file name last
        {2, {L"Alpha", L"beta", L"gamma"}, -1},  // and first when descending
    };
    // Each step starts from the sort column that the step before it left, so the steps cannot be
    // reordered or run alone.
    for (const Step& s : steps) {
        regionForm->ListView->OnColumnClick(regionForm->ListView, regionForm->ListView->Columns()->Items(s.column));
        EXPECT_EQ(Captions(regionForm), s.order) << "column " << s.column;
        EXPECT_EQ(regionForm->FSortColumn, s.sortColumnAfter);
    }
    // The rows keep their objects through the sorting.
    for (int i = 0; i < regionForm->RowCount(); ++i)
        EXPECT_EQ(regionForm->ListView->Items()->Item(i)->Caption(), regionForm->Region(i)->Name);
}

TEST_F(MarkerListTest, ActionsAreEnabledByTheirRowsAndHelpOpensTheTopic) {
    // The enabled states are worked out by UpdateActions, so it has to be called after every
    // change to the rows or the selection before they are checked.
    regionForm->ActionList->UpdateActions();
    for (TAction* a : {regionForm->ActionSelect, regionForm->ActionRename, regionForm->ActionSave,
                       regionForm->ActionCopyToNew, regionForm->ActionDelete, regionForm->ActionSelectAll,
                       regionForm->ActionExport})
        EXPECT_FALSE(a->Enabled()) << UTF8Encode(a->Name());
    EXPECT_TRUE(regionForm->ActionHelp->Enabled());
    AddRegion(L"r");
    // One row that is not selected is enough for Select All, while the actions that work on chosen
    // rows stay disabled.
    regionForm->ActionList->UpdateActions();
    EXPECT_TRUE(regionForm->ActionSelectAll->Enabled());
    EXPECT_FALSE(regionForm->ActionSelect->Enabled());
    SelectAllRows(regionForm);
    regionForm->ActionList->UpdateActions();
    for (TAction* a : {regionForm->ActionSelect, regionForm->ActionRename, regionForm->ActionSave,
                       regionForm->ActionCopyToNew, regionForm->ActionDelete, regionForm->ActionExport})
        EXPECT_TRUE(a->Enabled()) << UTF8Encode(a->Name());
    // Captions and keys of the designs.
    EXPECT_EQ(regionForm->Caption(), L"Region List");
    EXPECT_EQ(bookmarkForm->Caption(), L"Bookmark List");
    EXPECT_EQ(regionForm->ActionExport->Caption(), L"&Export Region(s) to Folder...");
    EXPECT_EQ(ShortCutToText(regionForm->ActionSelectAll->ShortCut()), L"Ctrl+A");
    // 0 means no shortcut: Ctrl+A belongs to the Region List only.
    EXPECT_EQ(bookmarkForm->ActionSelectAll->ShortCut(), 0);
    EXPECT_EQ(ShortCutToText(bookmarkForm->ActionRename->ShortCut()), L"F2");
    EXPECT_EQ(regionForm->PopupMenu->Items()->Count(), 8);
    EXPECT_TRUE(regionForm->ListView->MultiSelect());
    EXPECT_TRUE(regionForm->ListView->RowSelect());
    EXPECT_TRUE(regionForm->ListView->ReadOnly());
    EXPECT_EQ(regionForm->ListView->ViewStyle(), vsReport);

    std::vector<std::wstring> targets;
    // The hook receives the help target instead of a help window being opened. It holds a
    // reference to a local vector, so it has to be removed before this test returns.
    SetHelpHook([&targets](HWND, const std::wstring& target, int) { targets.push_back(target); });
    regionForm->ActionHelp->Execute();
    bookmarkForm->ActionHelp->Execute();
    SetHelpHook(nullptr);
    ASSERT_EQ(targets.size(), 2u);
    // Only the topic part is compared, because the path of the help file in front of it depends on
    // where the program runs.
    for (const std::wstring& t : targets) EXPECT_NE(t.find(L"::/bookmarksandregions.htm"), std::wstring::npos);
}

TEST_F(MarkerListTest, SaveAndCopyToNewSelectTheRegionThenRunTheMainCommands) {
    AddRegion(L"r", 2000, 3000);
    SelectAllRows(regionForm);
    // One answer for each of the two commands. formatAsked below shows that both asked about the
    // extension of the chosen file, .wav.
    dialogs.formatAnswers = {false, false};
    TDialogScript script;
    // The file dialogs take their answers from the script, one for each Execute below.
    script.AnswerFileDialog({true, {Scratch() + L"part.wav"}});
    script.AnswerFileDialog({true, {Scratch() + L"copy.wav"}});
    log.Clear();
    regionForm->ActionSave->Execute();
    regionForm->ActionCopyToNew->Execute();
    // Both commands go to the region's marker themselves: two commands, two calls. Neither relies
    // on a selection left by the other.
    EXPECT_EQ(log.Count(L"IAudioEditor2Markers.SetCurrentMarker"), 2);
    EXPECT_EQ(script.FileDialogs().size(), 2u);
    EXPECT_EQ(dialogs.formatAsked, (V{L".wav", L".wav"}));
}

TEST_F(MarkerListTest, DeleteKeyInAListDeletesRowsNotAudioAndInTheMainWindowAudioNotRows) {
    AddRegion(L"first");
    AddRegion(L"second");
    AddBookmark(L"mark");
    // The windows are shown and given the focus because this test is about which window gets the
    // key. The same Del must delete rows in one and audio in the other.
    form->Show();
    regionForm->ShowAtStoredBounds();
    regionForm->ListView->SetFocus();
    // Row 1 is "second", made by the second AddMarker call. That is why the log must show
    // SetCurrentMarker(2) before the deletion.
    regionForm->ListView->Items()->Item(1)->SetSelected(true);
    TDialogScript script;
    // Scripted before the key press, because the question is asked while the key is being handled.
    script.AnswerMessageBox(IDYES);
    log.Clear();
    PressKey(VK_DELETE, 0, regionForm->ListView->Handle());
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Delete the selected region(s)?");
    EXPECT_EQ(Captions(regionForm), (V{L"first"}));
    EXPECT_EQ(log.Count(L"IAudioEditor2Markers.DeleteCurrentMarker"), 1);
    EXPECT_EQ(LastCall(L"IAudioEditor2Markers.SetCurrentMarker"), L"IAudioEditor2Markers.SetCurrentMarker(2)");
    EXPECT_EQ(log.Count(L"IAudioEditor2.DeleteSelection"), 0);
    // The bookmark (marker 3) is marker 2 now.
    EXPECT_EQ(bookmarkForm->Bookmark(0)->MarkerNumber, 2);

    // Ctrl+A selects every row of the Region List.
    AddRegion(L"third");
    regionForm->ListView->SetFocus();
    PressKey('A', ssCtrl, regionForm->ListView->Handle());
    // "first" and the new "third"; "second" has been deleted.
    EXPECT_EQ(SelectedRows(regionForm), 2);

    // Del in the main window deletes audio.
    form->SetFocus();
    log.Clear();
    PressKey(VK_DELETE, 0, form->Handle());
    EXPECT_EQ(log.Count(L"IAudioEditor2.DeleteSelection"), 1);
    EXPECT_EQ(log.Count(L"IAudioEditor2Markers.DeleteCurrentMarker"), 0);
    EXPECT_EQ(regionForm->RowCount(), 2);
    // Still the one box from the list: deleting audio in the main window asks nothing.
    EXPECT_EQ(script.MessageBoxes().size(), 1u);
}

TEST_F(MarkerListTest, ExportNamesTheFileAfterTheRegionAndSavesTheSelectionWithTheFormatsApplier) {
    AddRegion(L"a/b:c", 2000, 3000);
    SelectAllRows(regionForm);
    // Format 1 gives the extension .mp3 and the save code 2, both visible in the SaveFile call
    // expected below.
    TGlobalVars::ExportFormat = 1;
    // What the main window's MP3 applier hands the editor.
    log.Clear();
    // Runs the applier alone to record the calls it makes. The export must then make the same
    // calls, so this test keeps working when the MP3 settings themselves change.
    ApplyMp3OutputFormat(form->AudioEditor(), form->LameEnc());
    const std::vector<std::wstring> applier = log.Texts();
    log.Clear();
    regionForm->ActionExport->Execute();
    EXPECT_EQ(exportAsked, 1);
    const std::vector<std::wstring> calls = log.Texts();
    // Guards the iterator arithmetic below, which would otherwise step back past the start of
    // calls.
    ASSERT_GE(calls.size(), applier.size() + 1);
    EXPECT_EQ(calls.back(), L"IAudioEditor2.SaveFile(" + Quoted(exportFolder + L"a_b_c.mp3") + L", true, 2)");
    // Cuts out the calls directly before the last one. With 12 calls and an applier that makes 4,
    // these are indexes 7 to 10, and index 11 is SaveFile. No other call may come between applying
    // the format and saving.
    EXPECT_EQ(std::vector<std::wstring>(calls.end() - 1 - static_cast<std::ptrdiff_t>(applier.size()), calls.end() - 1),
              applier);
    // The region was selected from the editor's marker first.
    EXPECT_NE(std::find(calls.begin(), calls.end(), L"IAudioEditor2Position.SetSelectionEnd(5000)"), calls.end());

    // A hand-edited format outside 0..3 exports WAV.
    TGlobalVars::ExportFormat = 7;
    log.Clear();
    regionForm->ActionExport->Execute();
    // The row is still selected from the first export, so the action runs again. 7 is treated like
    // format 0: .wav and save code 1.
    EXPECT_EQ(SavedFiles(), (V{L"IAudioEditor2.SaveFile(" + Quoted(exportFolder + L"a_b_c.wav") + L", true, 1)"}));
    // A cancelled dialog exports nothing.
    regionForm->Dialogs.Export = [](TCustomForm*) { return false; };
    log.Clear();
    regionForm->ActionExport->Execute();
    EXPECT_TRUE(SavedFiles().empty());
}

TEST_F(MarkerListTest, AFailedExportLeavesTheFilesBeforeItAndTheRestUnexported) {
    for (const wchar_t* name : {L"r1", L"r2", L"r3"}) AddRegion(name);
    SelectAllRows(regionForm);
    int saves = 0;
    // Takes the place of the engine's save. Rows are exported from the last to the first, so save
    // 1 is for "r3" and 4 - saves gives the 3 for its file name. Save 2, for "r2", throws, and a
    // third would have been "r1".
    log.OnCall(L"IAudioEditor2.SaveFile", [this, &saves] {
        ++saves;
        if (saves == 2) throw EAudioError(L"cannot write the file: the disk is full");
        WriteBytes(std::filesystem::path(exportFolder + L"r" + std::to_wstring(4 - saves) + L".wav"), {1, 2, 3});
    });
    log.Clear();
    // The error reaches the caller of Execute; the export does not swallow it and go on with the
    // next row.
    EXPECT_THROW(regionForm->ActionExport->Execute(), EAudioError);
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(FileExists(exportFolder + L"r3.wav"));  // the last row goes first
    EXPECT_FALSE(FileExists(exportFolder + L"r2.wav"));
    EXPECT_FALSE(FileExists(exportFolder + L"r1.wav"));
    // The export locks the list while it runs. The lock has to be released on the way out through
    // an exception too, or the window would stay unusable.
    EXPECT_TRUE(regionForm->ListView->Enabled());
    EXPECT_FALSE(regionForm->Exporting());
    regionForm->ActionList->UpdateActions();
    EXPECT_TRUE(regionForm->ActionExport->Enabled());
}

TEST_F(MarkerListTest, NoFreeNameFailsTheExportWithAClearError) {
    AddRegion(L"take");
    SelectAllRows(regionForm);
    // Reports every name as taken, numbered ones included, so the search for a free name has to
    // end in an error and not run on without end. TearDown removes the check.
    SetUniqueFileNameCheck([](const std::wstring&) { return true; });
    log.Clear();
    // A try block instead of EXPECT_THROW, since the message has to be read: it must name both the
    // file and the folder.
    try {
        regionForm->ActionExport->Execute();
        ADD_FAILURE() << "the export did not fail";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(L"take.wav"), std::wstring::npos) << UTF8Encode(e.Message());
        EXPECT_NE(e.Message().find(exportFolder), std::wstring::npos) << UTF8Encode(e.Message());
    }
    // The name is settled before saving, so the editor was never asked to write.
    EXPECT_TRUE(SavedFiles().empty());
    EXPECT_TRUE(regionForm->ListView->Enabled());
    EXPECT_FALSE(regionForm->Exporting());
}

TEST_F(MarkerListTest, DuringAnExportEveryListActionIsRefused) {
    AddRegion(L"one");
    AddRegion(L"two");
    AddBookmark(L"mark");
    form->Show();
    regionForm->ShowAtStoredBounds();
    bookmarkForm->ShowAtStoredBounds();
    regionForm->ListView->Items()->Item(1)->SetSelected(true);
    bookmarkForm->ListView->Items()->Item(0)->SetSelected(true);
    TDialogScript script;
    std::vector<bool> enabledDuring;
    // Runs in the middle of the export, while SaveFile is being called. It tries what a user could
    // do at that moment: it looks at every action of both lists and presses their keys.
    log.OnCall(L"IAudioEditor2.SaveFile", [&] {
        regionForm->ActionList->UpdateActions();
        bookmarkForm->ActionList->UpdateActions();
        // The casts give both pointers the same type, which the braced list needs.
        for (TMarkerListForm* list : {static_cast<TMarkerListForm*>(regionForm), static_cast<TMarkerListForm*>(bookmarkForm)})
            for (int i = 0; i < list->ActionList->ActionCount(); ++i)
                enabledDuring.push_back(static_cast<TAction*>(list->ActionList->Actions(i))->Enabled());
        HWND regions = regionForm->ListView->Handle(), bookmarks = bookmarkForm->ListView->Handle();
        PressKey(VK_F2, 0, regions);
        PressKey(VK_DELETE, 0, regions);
        PressKey('A', ssCtrl, regions);
        PressKey(VK_DELETE, 0, bookmarks);
        // Handles whatever the key presses left in the queue while the export is still running, so
        // that a delayed action cannot slip past the checks.
        PumpMessages();
    });
    // Adding the rows has already asked for names, so only a rise over this number would show that
    // F2 opened the name dialog.
    const std::size_t namesAsked = dialogs.markerNameShown.size();
    log.Clear();
    regionForm->ActionExport->Execute();
    EXPECT_EQ(SavedFiles().size(), 1u);
    EXPECT_EQ(std::count(enabledDuring.begin(), enabledDuring.end(), true), 0);
    // The zero above would also hold for an empty list of states. This size proves that the
    // handler ran, once, and covered the actions of both lists.
    EXPECT_EQ(enabledDuring.size(), 14u);
    EXPECT_EQ(dialogs.markerNameShown.size(), namesAsked);
    EXPECT_TRUE(script.MessageBoxes().empty());
    EXPECT_EQ(log.Count(L"IAudioEditor2Markers.DeleteCurrentMarker"), 0);
    EXPECT_EQ(regionForm->RowCount(), 2);
    EXPECT_EQ(bookmarkForm->RowCount(), 1);
    // Only the row selected before the export: Ctrl+A had no effect.
    EXPECT_EQ(SelectedRows(regionForm), 1);
    // Afterwards the actions work again.
    regionForm->ActionList->UpdateActions();
    bookmarkForm->ActionList->UpdateActions();
    EXPECT_TRUE(regionForm->ActionRename->Enabled());
    EXPECT_TRUE(regionForm->ActionDelete->Enabled());
    EXPECT_TRUE(regionForm->ActionSelectAll->Enabled());
    EXPECT_TRUE(bookmarkForm->ActionDelete->Enabled());
}

// --- The export dialog ---------------------------------------------------------------

TEST_F(MarkerListTest, TheFolderButtonStoresThePickedFolderEvenWhenTheDialogIsCancelled) {
    // Replaces the fixture's lambda with the default functions, so the export opens the actual
    // dialog.
    regionForm->Dialogs = MarkerListDialogs();
    AddRegion(L"r");
    SelectAllRows(regionForm);
    const std::wstring picked = Scratch() + L"picked\\";
    ForceDirectories(picked);
    TDialogScript script;
    script.AnswerFolder(true, picked);
    std::wstring folderShown;
    int formatShown = -1;
    PostCall([&] {
        auto* dialog = dynamic_cast<TExportRegionForm*>(Screen->ActiveForm());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Caption(), L"Export Region(s)");
        folderShown = dialog->EditFolder->Text();
        formatShown = dialog->ComboBoxFormat->ItemIndex();
        dialog->ButtonFolder->Click();
        EXPECT_EQ(dialog->EditFolder->Text(), picked);
        // A different format is chosen just before Cancel, so a value stored by mistake would show
        // up as 2 at the end.
        dialog->ComboBoxFormat->SetItemIndex(2);
        dialog->btnCancel->Click();
    });
    // It is enough to set this after PostCall, because the queued lambda does not run until
    // Execute has opened the dialog.
    TGlobalVars::ExportFormat = 9;  // hand-edited: shows as ".wav"
    log.Clear();
    regionForm->ActionExport->Execute();
    EXPECT_EQ(folderShown, exportFolder);
    EXPECT_EQ(formatShown, 0);
    ASSERT_EQ(script.FolderDialogs().size(), 1u);
    EXPECT_EQ(script.FolderDialogs()[0].Title, L"Please select a folder");
    EXPECT_EQ(script.FolderDialogs()[0].Flags, 65u);
    // The folder picker starts from the folder already stored, not from the new one.
    EXPECT_EQ(script.FolderDialogs()[0].Folder, exportFolder);
    // The folder button stores its result at once, so Cancel does not bring back the old folder.
    EXPECT_EQ(TGlobalVars::ExportFolder, picked);
    EXPECT_EQ(TGlobalVars::ExportFormat, 9);  // the format is stored only on OK
    EXPECT_TRUE(SavedFiles().empty());
}

TEST_F(MarkerListTest, TheExportDialogsOkStoresFolderAndFormatAndExports) {
    regionForm->Dialogs = MarkerListDialogs();
    AddRegion(L"r");
    SelectAllRows(regionForm);
    // The dialog must open with the stored format 1. The choice of 2 is then stored on OK and used
    // by the same export, hence .ogg and save code 6.
    TGlobalVars::ExportFormat = 1;
    PostCall([&] {
        auto* dialog = dynamic_cast<TExportRegionForm*>(Screen->ActiveForm());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ComboBoxFormat->ItemIndex(), 1);
        // The folder cannot be typed, only picked with the button.
        EXPECT_TRUE(dialog->EditFolder->ReadOnly());
        dialog->ComboBoxFormat->SetItemIndex(2);
        dialog->btnOK->Click();
    });
    log.Clear();
    regionForm->ActionExport->Execute();
    EXPECT_EQ(TGlobalVars::ExportFormat, 2);
    EXPECT_EQ(TGlobalVars::ExportFolder, exportFolder);
    EXPECT_EQ(SavedFiles(), (V{L"IAudioEditor2.SaveFile(" + Quoted(exportFolder + L"r.ogg") + L", true, 6)"}));
}

TEST_F(MarkerListTest, ADoubleClickSelectsTheRegionOrGoesToTheBookmark) {
    AddRegion(L"r", 2000, 3000);
    AddBookmark(L"b");
    regionForm->ListView->Items()->Item(0)->SetSelected(true);
    bookmarkForm->ListView->Items()->Item(0)->SetSelected(true);
    // Changed after the rows were made with 2000. The 2500 in the calls below shows that a double
    // click asks the editor for the position again and does not use one kept in the row.
    log.AnswerAlways(L"IAudioEditor2Markers.GetMarkerPosition", std::int64_t{2500});
    log.Clear();
    regionForm->ListView->OnDblClick(regionForm->ListView);
    EXPECT_EQ(LastCall(L"IAudioEditor2Position.SetSelectionStart"), L"IAudioEditor2Position.SetSelectionStart(2500)");
    log.Clear();
    bookmarkForm->ListView->OnDblClick(bookmarkForm->ListView);
    // The region was marker 1, so the bookmark made after it is marker 2.
    EXPECT_EQ(LastCall(L"IAudioEditor2Markers.SetCurrentMarker"), L"IAudioEditor2Markers.SetCurrentMarker(2)");
    EXPECT_EQ(LastCall(L"IAudioEditor2Position.SetCursorPosition"), L"IAudioEditor2Position.SetCursorPosition(2500)");
}

TEST_F(MarkerListTest, FormatSettingsOpensTheChosenFormatsDialogCentredOnTheExportDialog) {
    struct Case {
        int format;
        std::wstring caption;
    };
    for (const Case& c : {Case{0, L"Wave File Setup"}, Case{1, L"MP3 File Setup"}, Case{2, L"OGG File Setup"},
                          Case{3, L"WMA File Setup"}}) {
        std::unique_ptr<TExportRegionForm, TObjectFree> d(TCustomForm::Make<TExportRegionForm>(form));
        // A fixed place away from the corner, so that a setup dialog centred on something else
        // would give a different rectangle.
        d->SetBounds(100, 120, d->Width(), d->Height());
        // The dialog is not opened through the export here, so its settings are loaded by hand,
        // before the format of this case is chosen.
        d->LoadSettings();
        d->ComboBoxFormat->SetItemIndex(c.format);
        std::wstring caption;
        std::array<int, 4> shown{}, expected{};
        PostCall([&] {
            auto* setup = OwnedForm<TFormatSetupForm>(d.get());
            ASSERT_NE(setup, nullptr);
            caption = setup->Caption();
            shown = Box(setup->BoundsRect());
            // Half the difference in size is added to the dialog's corner. A dialog at 100 that is
            // 400 wide and a setup form 300 wide give 100 + 50 = 150. If the setup form is the
            // larger one, the difference is negative and it starts to the left of the dialog.
            const int left = d->Left() + (d->Width() - setup->Width()) / 2;
            const int top = d->Top() + (d->Height() - setup->Height()) / 2;
            expected = {left, top, left + setup->Width(), top + setup->Height()};
            setup->SetModalResult(mrCancel);
        });
        d->ButtonFormatSettings->Click();
        EXPECT_EQ(caption, c.caption);
        // Both arrays start as zeros and would be equal even if the lambda never ran; the caption
        // check catches that case.
        EXPECT_EQ(shown, expected);
    }
}

// --- Export with the real engine -------------------------------------------------------

class RealExportTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Has to be set before Make(), so that the windows are built on the real engine and not on
        // the fake.
        realEditor = true;
        Make();
        TGlobalVars::OP_PlayAfterRegion = false;
        // Four seconds at 44100 Hz are 176400 frames. The regions of the tests below must end
        // within them; the highest end used is 132300.
        ASSERT_TRUE(form->OpenAudioFile(WriteToneFile(Scratch() + L"song.wav", 4.0, 44100)));
        exportFolder = Scratch() + L"export\\";
        ForceDirectories(exportFolder);
        TGlobalVars::ExportFolder = exportFolder;
        regionForm->Dialogs.Export = [](TCustomForm*) { return true; };
    }
    void AddRegion(std::int64_t s, std::int64_t e, const std::wstring& name) {
        IAudioEditor2Position& pos = form->AudioEditor().GetPosition();
        // Makes the selection that Add Region turns into a region. s and e are frame positions, so
        // the length is e - s: 22050 to 66150 gives 44100 frames, one second. An old selection is
        // switched off before the cursor moves.
        pos.SetSelectionActive(false);
        pos.SetCursorPosition(s);
        pos.SetSelectionActive(true);
        pos.SetSelectionStart(s);
        pos.SetSelectionEnd(e);
        dialogs.markerNames = {name};
        Run(L"ActionAddRegion");
    }
    void ExportAll(int format) {
        // The export reads the format from here, as the fixture's dialog function confirms without
        // changing it.
        TGlobalVars::ExportFormat = format;
        for (int i = 0; i < regionForm->RowCount(); ++i) regionForm->ListView->Items()->Item(i)->SetSelected(true);
        regionForm->ActionExport->Execute();
    }
    static std::int64_t FileLength(const std::wstring& path) {
        // Reads the length in frames back from the file on disk, so the checks cover what was
        // written and not what the editor believes.
        TAudioInformation2 info;
        info.ReadFile(path);
        return info.GetLength();
    }
    std::wstring exportFolder;
};

TEST_F(RealExportTest, EachFormatWritesTheRegionsAudio) {
    AddRegion(22050, 66150, L"region");  // one second
    struct Case {
        int format;
        const wchar_t* ext;
        std::int64_t padding;  // frames a codec adds: MP3 its delays and the last frame's rest
    };
    for (const Case& c : {Case{0, L".wav", 0}, Case{1, L".mp3", 2 * 1152}, Case{2, L".ogg", 0}, Case{3, L".wma", 0}}) {
        SCOPED_TRACE(UTF8Encode(c.ext));
        ExportAll(c.format);
        const std::wstring file = exportFolder + L"region" + c.ext;
        ASSERT_TRUE(FileExists(file));
        const std::int64_t length = FileLength(file);
        // No format may lose a frame. With padding 0 the two bounds meet and the length must be
        // exactly 44100; for MP3 it may go up to 44100 + 2304 = 46404.
        EXPECT_GE(length, 44100);
        EXPECT_LE(length, 44100 + c.padding);
    }
    // The document keeps its name and state.
    EXPECT_EQ(form->FFileName, Scratch() + L"song.wav");
    EXPECT_EQ(form->EditorTag(), 11);
}

TEST_F(RealExportTest, RegionsOfOneNameAndRepeatedExportsNeverReplaceAFile) {
    AddRegion(0, 22050, L"take");       // upper row, half a second
    AddRegion(44100, 132300, L"take");  // lower row, two seconds: exported first
    ExportAll(0);
    ASSERT_TRUE(FileExists(exportFolder + L"take.wav"));
    ASSERT_TRUE(FileExists(exportFolder + L"take(1).wav"));
    // The lower row is exported first and gets the plain name: 132300 - 44100 = 88200 frames. The
    // upper row then finds it taken and gets "(1)" with its 22050 frames.
    EXPECT_EQ(FileLength(exportFolder + L"take.wav"), 88200);
    EXPECT_EQ(FileLength(exportFolder + L"take(1).wav"), 22050);
    // The bytes are kept for comparison, since a file replaced by an equally long one would pass a
    // check of the length.
    const auto first = ReadBytes(std::filesystem::path(exportFolder + L"take.wav"));
    const auto second = ReadBytes(std::filesystem::path(exportFolder + L"take(1).wav"));
    // The same export again adds numbered files beside the earlier ones.
    ExportAll(0);
    EXPECT_EQ(FileLength(exportFolder + L"take(2).wav"), 88200);
    EXPECT_EQ(FileLength(exportFolder + L"take(3).wav"), 22050);
    EXPECT_EQ(ReadBytes(std::filesystem::path(exportFolder + L"take.wav")), first);
    EXPECT_EQ(ReadBytes(std::filesystem::path(exportFolder + L"take(1).wav")), second);
}

TEST_F(RealExportTest, AnExistingFileIsLeftByteForByteAndADeviceNameIsNotWrittenTo) {
    // Deliberately not MP3 data, and with a zero byte inside, so any write to the file would show
    // in the comparison.
    const std::vector<std::uint8_t> kept = {'k', 'e', 'e', 'p', 0, 1, 2};
    WriteBytes(std::filesystem::path(exportFolder + L"intro.mp3"), kept);
    AddRegion(0, 22050, L"intro");
    // Windows takes NUL as a device, with or without an extension, and what is written there is
    // lost. The underscore turns it into an ordinary file name.
    AddRegion(22050, 44100, L"NUL");
    ExportAll(1);
    EXPECT_EQ(ReadBytes(std::filesystem::path(exportFolder + L"intro.mp3")), kept);
    EXPECT_TRUE(FileExists(exportFolder + L"intro(1).mp3"));
    EXPECT_TRUE(FileExists(exportFolder + L"_NUL.mp3"));
}

TEST_F(RealExportTest, AMissingFolderFailsWithTheEnginesErrorAndLeavesTheListUsable) {
    AddRegion(0, 22050, L"a");
    AddRegion(22050, 44100, L"b");
    TGlobalVars::ExportFolder = Scratch() + L"no such folder\\";
    regionForm->Dialogs.Export = [](TCustomForm*) { return true; };
    TGlobalVars::ExportFormat = 0;
    for (int i = 0; i < regionForm->RowCount(); ++i) regionForm->ListView->Items()->Item(i)->SetSelected(true);
    // Expects the base class Exception, so the test does not depend on which error type the engine
    // raises.
    EXPECT_THROW(regionForm->ActionExport->Execute(), Exception);
    // The export does not create a missing folder on its own.
    EXPECT_FALSE(DirectoryExists(Scratch() + L"no such folder"));
    EXPECT_TRUE(regionForm->ListView->Enabled());
    EXPECT_FALSE(regionForm->Exporting());
}

}  // namespace
