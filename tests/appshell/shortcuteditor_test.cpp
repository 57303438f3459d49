// The keyboard shortcut editor over the main window: its list of every
// command with the shortcut file's keys, keys typed and cleared, the
// favorite check, the conflict list, OK writing both files and reloading
// the window, Cancel writing nothing; and its launcher.
#include "tests/appshell/appshell_test_util.h"

#include <fstream>
#include <iterator>

#include "app/shortcutform.h"
#include "appmodel/favoritesfile.h"
#include "appmodel/shortcutsfile.h"
#include "audioops/dialogutils.h"
#include "audioops/equalizerdialogs.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"

namespace {

// Reads the whole file in binary mode, so comparing two reads catches any changed byte, line
// endings included. A file that cannot be opened gives an empty string.
std::string FileBytes(const std::wstring& path) {
    std::ifstream in(UTF8Encode(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SetUp makes the main window, and each test then opens the editor over it and drives its controls
// and handlers directly. The helpers find things by action name: a row of the editor has the index
// of its action in the main window's action list. Row, Select, Press and Conflicts use the dialog,
// so Open (or another assignment of it) has to come first.
class ShortcutEditorTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
    }
    void TearDown() override {
        // The dialog was made over the main window, so it is released before the base class tears
        // down.
        dialog.reset();
        MainWindowTest::TearDown();
    }
    // The editor over the main window, shown (not modal).
    TFormShortCut& Open() {
        // Show returns at once where a modal call would wait, so the test itself can press keys
        // and buttons and then read ModalResult.
        dialog.reset(TCustomForm::Make<TFormShortCut>(form, form));
        dialog->Show();
        return *dialog;
    }
    // The index serves both as row number and, plus one, as the number of the section in the
    // shortcut file: ActionUndo is 0 and its section is Action1. An unknown name fails the test
    // but still returns 0, so the caller carries on with the first row.
    int RowOf(const std::wstring& action) const {
        TActionList* list = form->ActionList();
        for (int i = 0; i < list->ActionCount(); ++i)
            if (list->Actions(i)->Name() == action) return i;
        ADD_FAILURE() << UTF8Encode(action);
        return 0;
    }
    TListItem* Row(const std::wstring& action) const {
        return dialog->ShortCutListView->Items()->Item(RowOf(action));
    }
    // The key text is the first subitem; the row's own caption is the command's name.
    static std::wstring KeyOf(TListItem* row) { return row->SubItems()->Strings(0); }
    void Select(const std::wstring& action) {
        dialog->ShortCutListView->SetSelected(Row(action));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(dialog->ShortCutListView->Selected(), Row(action));
    }
    // What the user typing key into the hot-key field does.
    void Press(const std::wstring& key) {
        // The field is set from code and its change handler called by hand, with no keyboard
        // message involved. The test that types Space covers the real keyboard path.
        dialog->HotKey->SetHotKey(TextToShortCut(key));
        dialog->HotKeyChange(dialog->HotKey);
    }
    // Keeps the memo's order, so the tests compare the order of the conflict lines as well as
    // their text.
    std::vector<std::wstring> Conflicts() const {
        std::vector<std::wstring> lines;
        TStrings* memo = dialog->ConflictMemo->Lines();
        for (int i = 0; i < memo->Count(); ++i) lines.push_back(memo->Strings(i));
        return lines;
    }
    // Reads the key from the main window's live action, not from the dialog or the file, which
    // shows whether a change has reached the running program.
    std::wstring MainKey(const std::wstring& action) const {
        return ShortCutToText(form->FindAction(action)->ShortCut());
    }

    TObjectPtr<TFormShortCut> dialog;
};

TEST_F(ShortcutEditorTest, ListsEveryCommandWithoutAmpersandsAndTheFilesKeys) {
    TFormShortCut& d = Open();
    EXPECT_EQ(d.Caption(), L"Keyboard Shortcuts");
    EXPECT_EQ(d.ClientWidth(), 646);
    EXPECT_EQ(d.ClientHeight(), 300);
    const int count = form->ActionList()->ActionCount();
    ASSERT_EQ(d.ShortCutListView->Items()->Count(), count);
    EXPECT_EQ(Row(L"ActionCut")->Caption(), L"Cut");
    EXPECT_EQ(KeyOf(Row(L"ActionCut")), L"Ctrl+X");
    EXPECT_EQ(Row(L"ActionEqualizer")->Caption(), L"Equalizer...");
    EXPECT_EQ(KeyOf(Row(L"ActionEqualizer")), L"");
    EXPECT_EQ(KeyOf(Row(L"ActionPlayAndPause")), L"Space");
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(d.ShortCutListView->Items()->Item(i)->Caption().find(L'&'), std::wstring::npos) << i;
    // The first row is selected and its key is in the field.
    EXPECT_EQ(d.ShortCutListView->Selected(), d.ShortCutListView->Items()->Item(0));
    // The first row is ActionUndo, hence Ctrl+Z.
    EXPECT_EQ(ShortCutToText(d.HotKey->HotKey()), L"Ctrl+Z");
    EXPECT_EQ(d.FOldShortCut, L"Ctrl+Z");
    EXPECT_TRUE(Conflicts().empty());
}

TEST_F(ShortcutEditorTest, CommandsSharingAKeyAreListedOnceEachAndOkRefusesUntilResolved) {
    TDialogScript script;
    const std::string before = FileBytes(ShortcutsFileName());
    Open();
    Select(L"ActionCopy");
    Press(L"Ctrl+X");
    EXPECT_EQ(KeyOf(Row(L"ActionCopy")), L"Ctrl+X");
    // Cut stands first although Copy was the row just edited: the lines do not follow the order of
    // typing.
    EXPECT_EQ(Conflicts(), (std::vector<std::wstring>{L"[Ctrl+X]Cut", L"[Ctrl+X]Copy"}));
    Select(L"ActionTrim");
    Press(L"Ctrl+X");
    // Three commands on one key give three lines. A list made pair by pair would name each of them
    // twice.
    EXPECT_EQ(Conflicts(), (std::vector<std::wstring>{L"[Ctrl+X]Cut", L"[Ctrl+X]Copy", L"[Ctrl+X]Trim"}));

    dialog->ButtonOKClick(dialog->ButtonOK);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"You must resolve any keyboard shortcut conflicts bofore continuing.");
    EXPECT_EQ(script.MessageBoxes()[0].Caption, Application->Title());
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    // mrNone means the dialog has not been closed, and the unchanged bytes below show that the
    // refusal came before any writing.
    EXPECT_EQ(dialog->ModalResult(), mrNone);
    EXPECT_EQ(FileBytes(ShortcutsFileName()), before);

    // Clearing one leaves the other two in conflict; clearing both ends it.
    dialog->ClearButtonClick(dialog->ClearButton);
    // Trim is still the selected row, so the clear button acts on it without another Select.
    EXPECT_EQ(KeyOf(Row(L"ActionTrim")), L"");
    EXPECT_EQ(dialog->HotKey->HotKey(), 0);
    EXPECT_EQ(Conflicts(), (std::vector<std::wstring>{L"[Ctrl+X]Cut", L"[Ctrl+X]Copy"}));
    Select(L"ActionCut");
    dialog->ClearButtonClick(dialog->ClearButton);
    EXPECT_TRUE(Conflicts().empty());
    dialog->ButtonOKClick(dialog->ButtonOK);
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    // Still the one box from the first attempt: the second OK raised none.
    EXPECT_EQ(script.MessageBoxes().size(), 1u);

    // The file and the main window have the new keys at once.
    TMemIniFile ini(ShortcutsFileName());
    // Sections count from 1 and rows from 0, hence the + 1. The default "?" tells a missing entry
    // from one that is present but empty, which the next check relies on.
    EXPECT_EQ(ini.ReadString(L"Action" + IntToStr(RowOf(L"ActionCopy") + 1), L"Shortcut", L"?"), L"Ctrl+X");
    EXPECT_EQ(ini.ReadString(L"Action" + IntToStr(RowOf(L"ActionCut") + 1), L"Shortcut", L"?"), L"");
    EXPECT_EQ(MainKey(L"ActionCopy"), L"Ctrl+X");
    EXPECT_EQ(form->FindAction(L"ActionCut")->ShortCut(), 0);
    EXPECT_EQ(form->FindAction(L"ActionTrim")->ShortCut(), 0);
}

TEST_F(ShortcutEditorTest, AHandEditedFileWithAConflictShowsItAtOnce) {
    TDialogScript script;
    std::vector<std::wstring> texts = ReadShortcutTexts(form->ActionList()->ActionCount());
    // Redo is given Undo's key in the file before the editor opens, so the conflict has to be
    // found while loading, without any key being typed.
    texts[static_cast<std::size_t>(RowOf(L"ActionRedo"))] = L"Ctrl+Z";
    WriteShortcuts(texts);
    Open();
    EXPECT_EQ(Conflicts(), (std::vector<std::wstring>{L"[Ctrl+Z]Undo", L"[Ctrl+Z]Redo"}));
    dialog->ButtonOKClick(dialog->ButtonOK);
    EXPECT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialog->ModalResult(), mrNone);
}

TEST_F(ShortcutEditorTest, TakingAFavoritesKeyEmptiesItOnOkAndTheKeyOpensTheCommand) {
    TDialogScript script;
    // The answer is queued first because the question comes up inside Press.
    script.AnswerMessageBox(IDYES);
    const std::vector<TFavorite> favoritesBefore = ReadFavorites();
    Open();
    Select(L"ActionEqualizer");
    Press(L"Ctrl+H");
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    const TMessageBoxRecord& box = script.MessageBoxes()[0];
    EXPECT_EQ(box.Text,
              L"The specified shorcut Key is already used by the \"Half Volume\" favorite. Do you want to "
              L"overwrite it");
    EXPECT_EQ(box.Caption, L"Overwrite Shortcut key");
    EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(KeyOf(Row(L"ActionEqualizer")), L"Ctrl+H");
    // Nothing is written before OK.
    EXPECT_EQ(ReadFavorites()[0].ShortCut, L"Ctrl+H");
    dialog->ButtonOKClick(dialog->ButtonOK);
    ASSERT_EQ(dialog->ModalResult(), mrOk);

    const std::vector<TFavorite> favorites = ReadFavorites();
    ASSERT_EQ(favorites.size(), favoritesBefore.size());
    for (std::size_t i = 0; i < favorites.size(); ++i) {
        EXPECT_EQ(favorites[i].Name, favoritesBefore[i].Name) << i;
        // Only the first favorite, "Half Volume", loses its key. The other fields are compared
        // too, since OK rewrites the favorites file and must not drop them.
        EXPECT_EQ(favorites[i].ShortCut, i == 0 ? L"" : favoritesBefore[i].ShortCut) << i;
        EXPECT_EQ(favorites[i].Effect, favoritesBefore[i].Effect) << i;
        EXPECT_EQ(favorites[i].Flag, favoritesBefore[i].Flag) << i;
    }
    // The links show the changed keys.
    EXPECT_EQ(chrome().FavoriteLinks()[0].Caption, L"Half Volume");
    // A link's caption carries the key in brackets only when there is one; this favorite was not
    // touched and keeps its own.
    EXPECT_EQ(chrome().FavoriteLinks()[1].Caption, L"Double Volume (Ctrl+D)");
    // The Equalizer, in no menu, opens by its new key.
    EXPECT_EQ(MainKey(L"ActionEqualizer"), L"Ctrl+H");
    dialog.reset();
    OpenDocument(Touch(L"tone.wav"));
    ScriptDocument(44100, 0, 100);
    bool equalizer = false;
    // Called in place of showing the effect's dialog: it notes which form was asked for and
    // returns false, so no Transform may appear in the log afterwards.
    effectAnswer = [&equalizer](TForm& shown) {
        equalizer = dynamic_cast<TEqualizerForm*>(&shown) != nullptr;
        return false;
    };
    log.Clear();
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+H")));
    EXPECT_TRUE(equalizer);
    EXPECT_TRUE(log.TextsOf(L"Transform").empty());
}

TEST_F(ShortcutEditorTest, DecliningToTakeAFavoritesKeyPutsTheRowBack) {
    TDialogScript script;
    script.AnswerMessageBox(IDNO);
    Open();
    Select(L"ActionSelectAll");
    Press(L"Ctrl+D");  // "Double Volume"
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_NE(script.MessageBoxes()[0].Text.find(L"\"Double Volume\""), std::wstring::npos);
    EXPECT_EQ(KeyOf(Row(L"ActionSelectAll")), L"Ctrl+A");
    // The field is emptied while the row shows its old key again. OK then saves what the row
    // shows, so the command still has Ctrl+A.
    EXPECT_EQ(dialog->HotKey->HotKey(), 0);
    dialog->ButtonOKClick(dialog->ButtonOK);
    EXPECT_EQ(ReadFavorites()[1].ShortCut, L"Ctrl+D");
    EXPECT_EQ(MainKey(L"ActionSelectAll"), L"Ctrl+A");
}

TEST_F(ShortcutEditorTest, AShortFileListsEmptyKeysAndOkWritesEverySection) {
    const int count = form->ActionList()->ActionCount();
    std::vector<std::wstring> texts = ReadShortcutTexts(count);
    ASSERT_EQ(texts[static_cast<std::size_t>(count - 1)], L"");
    // With 100 commands, for example, index 95 is section Action96, the first one cut off below,
    // and index 94 is Action95, the last one kept. Ctrl+F12 must therefore vanish and Alt+F11
    // stay.
    texts[static_cast<std::size_t>(count - 5)] = L"Ctrl+F12";
    texts[static_cast<std::size_t>(count - 6)] = L"Alt+F11";
    WriteShortcuts(texts);
    // The file loses its last five sections.
    texts.resize(static_cast<std::size_t>(count - 5));
    WriteShortcuts(texts);
    Open();
    EXPECT_EQ(KeyOf(dialog->ShortCutListView->Items()->Item(count - 6)), L"Alt+F11");
    for (int i = count - 5; i < count; ++i) EXPECT_EQ(KeyOf(dialog->ShortCutListView->Items()->Item(i)), L"") << i;
    dialog->ButtonOKClick(dialog->ButtonOK);
    ASSERT_EQ(dialog->ModalResult(), mrOk);
    TMemIniFile ini(ShortcutsFileName());
    TStringList sections;
    ini.ReadSections(&sections);
    // Every command gets a section again, including those with an empty key.
    ASSERT_EQ(sections.Count(), count);
    EXPECT_EQ(sections[count - 1], L"Action" + IntToStr(count));
    EXPECT_EQ(ini.ReadString(L"Action" + IntToStr(count - 5), L"Shortcut", L"?"), L"Alt+F11");
    EXPECT_EQ(ini.ReadString(L"Action" + IntToStr(count - 4), L"Shortcut", L"?"), L"");
}

TEST_F(ShortcutEditorTest, CancelLeavesBothFilesAndTheWindowAsTheyWere) {
    TDialogScript script;
    script.AnswerMessageBox(IDYES);
    const std::string shortcuts = FileBytes(ShortcutsFileName());
    const std::string favorites = FileBytes(FavoritesFileName());
    Open();
    Select(L"ActionUndo");
    // Ctrl+H belongs to "Half Volume" and the question is answered Yes, so a shortcut change and a
    // favorite change are both pending when Cancel comes.
    Press(L"Ctrl+H");
    Select(L"ActionRedo");
    Press(L"Ctrl+Y");
    dialog->ButtonCancel->Click();
    EXPECT_EQ(dialog->ModalResult(), mrCancel);
    // Released before the files are compared, so a write made while the dialog is destroyed would
    // show as well.
    dialog.reset();
    EXPECT_EQ(FileBytes(ShortcutsFileName()), shortcuts);
    EXPECT_EQ(FileBytes(FavoritesFileName()), favorites);
    EXPECT_EQ(MainKey(L"ActionUndo"), L"Ctrl+Z");
    EXPECT_EQ(form->FindAction(L"ActionRedo")->ShortCut(), 0);
    EXPECT_EQ(chrome().FavoriteLinks()[0].Caption, L"Half Volume (Ctrl+H)");
}

TEST_F(ShortcutEditorTest, ClearedSpaceTypedAgainOnTheKeyboardIsWrittenBack) {
    TFormShortCut& d = Open();
    Select(L"ActionPlayAndPause");
    d.ClearButtonClick(d.ClearButton);
    EXPECT_EQ(KeyOf(Row(L"ActionPlayAndPause")), L"");
    d.SetActiveControl(d.HotKey);
    SetForegroundWindow(d.Handle());
    PumpMessages();
    // Simulated keystrokes go to whichever window has the focus, so the test stops here if the
    // field does not have it.
    ASSERT_EQ(GetFocus(), d.HotKey->Handle());
    keybd_event(VK_SPACE, 0, 0, 0);
    keybd_event(VK_SPACE, 0, KEYEVENTF_KEYUP, 0);
    // The keystrokes arrive through the message queue, so messages are pumped until the row shows
    // the key.
    ASSERT_TRUE(PumpUntil([&] { return KeyOf(Row(L"ActionPlayAndPause")) == L"Space"; }));
    d.ButtonOKClick(d.ButtonOK);
    ASSERT_EQ(d.ModalResult(), mrOk);
    TMemIniFile ini(ShortcutsFileName());
    EXPECT_EQ(ini.ReadString(L"Action" + IntToStr(RowOf(L"ActionPlayAndPause") + 1), L"Shortcut", L"?"), L"Space");
    EXPECT_EQ(MainKey(L"ActionPlayAndPause"), L"Space");
}

TEST_F(ShortcutEditorTest, TheKeyboardButtonOpensTheEditorCentredAndModal) {
    dialog.reset();
    // SetUp has already made a window with the scripted dialogs. It is freed and made again so
    // that realDialogs is set before Make runs.
    Free();
    realDialogs = true;
    Make();
    bool shown = false;
    // Posted before the button's handler runs, because that handler does not return while the
    // modal editor is open. The call runs inside the modal loop, checks the window and ends it by
    // setting the modal result.
    PostCall([this, &shown] {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TFormShortCut*>(form->Components(i))) {
                shown = d->Modal() && d->Visible();
                EXPECT_EQ(d->Top(), form->Top() + (form->Height() - d->Height()) / 2);
                EXPECT_EQ(d->Left(), form->Left() + (form->Width() - d->Width()) / 2);
                d->SetModalResult(mrCancel);
            }
    });
    ASSERT_TRUE(form->RunHandler(L"dxBarButtonKeyboardClick"));
    // Stays false if the posted call found no editor among the main window's components, or found
    // one that was not modal and visible.
    EXPECT_TRUE(shown);
    // Freed when it closed.
    for (int i = 0; i < form->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TFormShortCut*>(form->Components(i)), nullptr);
}

}  // namespace
