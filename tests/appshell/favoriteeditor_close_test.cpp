// The favorites editor over the main window: a start after a cut-short run,
// the close steps and the close question, its help; and its launcher in the
// command panel, which reloads the window after OK.
#include "tests/appshell/favoriteeditor_fixture.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"

namespace favoriteeditor_test {

// Drives the favorites editor and its launcher and judges them by the favorites and shortcut
// files, the dialog's modal result and the message boxes recorded by a script. Editor tests open
// the form directly and call its handlers. Launcher tests mostly put a callback in the editor's
// place: it rewrites the files and returns true for OK or false for Cancel, and the window's links
// and keys are then compared. This first fixture has to write its leftover files before the base
// SetUp, because the start itself is what it tests.
class FavoriteEditorAfterACutShortRunTest : public FavoriteEditorTest {
public:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the suite and the test, so each test has files of its own. The
        // path is built by hand here because the base SetUp has not run yet.
        const std::wstring folder = IncludeTrailingBackslash(ShellFolderPath(L"AppData")) +
                                    UTF8Decode(std::string("Shell ") + info->test_suite_name() + " " + info->name());
        ForceDirectories(folder);
        {
            // The ini object holds its values in memory until UpdateFile writes them.
            TMemIniFile settings(folder + L"\\system201202.dat");
            settings.WriteString(L"SYSTEM", L"CddbServer", L"gnudb.gnudb.org");
            settings.UpdateFile();
        }
        // Three sections with nothing but an Amplify flag: the names are real favorites, but their
        // effect values are absent. Checking names alone could not tell a restored section from a
        // leftover one.
        TMemIniFile favorites(folder + L"\\" + FavoritesFileTitle);
        for (const wchar_t* name : {L"Cassette Noise Reduce", L"Half Volume", L"Radio"})
            favorites.WriteString(name, L"Flag", L"Amplify");
        favorites.UpdateFile();
        FavoriteEditorTest::SetUp();
    }
};

TEST_F(FavoriteEditorAfterACutShortRunTest, TheWindowStartsFromTheFirstRunDefaults) {
    // Read before the editor opens, which shows that the window's start restored the file and not
    // the dialog.
    EXPECT_EQ(NamesOf(ReadFavorites()), kDefaultNames);
    TFavoriteForm& d = Open();
    EXPECT_EQ(NamesOf(d.FFavorites), kDefaultNames);
    // The leftover file gave this entry the flag Amplify, so High Pass can only come from the
    // defaults.
    EXPECT_EQ(d.FFavorites[10].Flag, L"High Pass") << "Radio, whose effect the left list had changed";
}

TEST_F(FavoriteEditorTest, ALongShortcutFileIsWrittenWithOneSectionPerCommand) {
    const int count = form->ActionList()->ActionCount();
    std::vector<std::wstring> keys = ReadShortcutTexts(count);
    // Adds Ctrl+F1, Ctrl+F2 and Ctrl+F3 after the last command's key, so the list is three longer
    // than the command list.
    for (int i = 0; i < 3; ++i) keys.push_back(L"Ctrl+F" + IntToStr(i + 1));
    WriteShortcuts(keys);
    TFavoriteForm& d = Open();
    // The surplus keys belong to no command: typing one asks nothing.
    TDialogScript script;
    Enter(L"Surplus", L"Echo");
    Press(L"Ctrl+F2");
    EXPECT_TRUE(script.MessageBoxes().empty());
    // Saving first ends the edit, so the close button has nothing to ask and goes straight to
    // writing the files.
    d.SaveActionExecute(d.SaveAction);
    d.CloseButtonClick(d.CloseButton);
    EXPECT_TRUE(script.MessageBoxes().empty());
    TMemIniFile ini(ShortcutsFileName());
    TStringList sections;
    ini.ReadSections(&sections);
    // Count sections instead of keys: the file started from a list of count + 3 texts, and the
    // three surplus ones must be gone after the close.
    EXPECT_EQ(sections.Count(), count);
    EXPECT_EQ(ReadFavorites().back().ShortCut, L"Ctrl+F2");
}

TEST_F(FavoriteEditorTest, TheCloseBoxWhileBrowsingWritesNothing) {
    const std::string favorites = FavEditorFileBytes(FavoritesFileName());
    const std::string shortcuts = FavEditorFileBytes(ShortcutsFileName());
    TDialogScript script;
    // Answers the question that the delete asks; closing while browsing needs no answer.
    script.AnswerMessageBox(IDYES);
    TFavoriteForm& d = Open();
    Select(3);
    d.DeleteActionExecute(d.DeleteAction);
    Select(0);
    d.DownActionExecute(d.DownAction);
    // Close is the path of the window's close box. Outside an edit it drops the deletion and the
    // move, which so far exist only in the form's list, while the close button would write them.
    d.Close();
    EXPECT_FALSE(d.Visible());
    EXPECT_NE(d.ModalResult(), mrOk);
    // The raw bytes are compared, so a rewrite that merely reorders or reformats the file would
    // fail too.
    EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
    EXPECT_EQ(FavEditorFileBytes(ShortcutsFileName()), shortcuts);
}

TEST_F(FavoriteEditorTest, TheCloseQuestionWhileEditing) {
    // These snapshots serve the first three blocks, which must leave both files alone. The fourth
    // block writes, so the order of the blocks matters. Each block has its own script, so its
    // message boxes are counted from zero.
    const std::string favorites = FavEditorFileBytes(FavoritesFileName());
    const std::string shortcuts = FavEditorFileBytes(ShortcutsFileName());
    {
        SCOPED_TRACE("Cancel, then the close box after leaving the edit");
        TDialogScript script;
        script.AnswerMessageBox(IDCANCEL);
        TFavoriteForm& d = Open();
        Enter(L"Pending", L"Echo");
        d.CloseButtonClick(d.CloseButton);
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        EXPECT_EQ(box.Text,
                  L"You are currently editing the \"Pending\". Do you want to save your changes before continuing?");
        EXPECT_EQ(box.Caption, Application->Title());
        EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONQUESTION));
        EXPECT_EQ(d.ModalResult(), mrNone);
        // Cancel returns to the same unfinished edit, so the mode is still New and the typed entry
        // is not lost.
        EXPECT_EQ(d.FMode, L"New");
        EXPECT_TRUE(d.Visible());
        // Nothing written before the window really closes.
        EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
        EXPECT_EQ(FavEditorFileBytes(ShortcutsFileName()), shortcuts);
        // Leaving the edit first means that Close has nothing to ask; the script's single answer
        // is already used up.
        d.CancelActionExecute(d.CancelAction);
        d.Close();
        EXPECT_FALSE(d.Visible());
        EXPECT_NE(d.ModalResult(), mrOk);
        EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
        EXPECT_EQ(FavEditorFileBytes(ShortcutsFileName()), shortcuts);
    }
    {
        SCOPED_TRACE("the close box asks too; Cancel keeps the window");
        TDialogScript script;
        script.AnswerMessageBox(IDCANCEL);
        TFavoriteForm& d = Open();
        Enter(L"Pending", L"Echo");
        d.Close();
        EXPECT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
    }
    {
        SCOPED_TRACE("Yes with nothing to save stays open");
        TDialogScript script;
        script.AnswerMessageBox(IDYES);
        TFavoriteForm& d = Open();
        d.NewActionExecute(d.NewAction);
        // Yes tries to save, but no function was chosen, so the save is refused with a second box
        // and the close is abandoned.
        d.CloseButtonClick(d.CloseButton);
        EXPECT_EQ(script.MessageBoxes().size(), 2u);  // the question, "You must select a function."
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
    }
    {
        SCOPED_TRACE("No drops the panel and writes the rest");
        TDialogScript script;
        // Answers are used in the order they are queued: Yes confirms the delete, then No refuses
        // to save the pending entry.
        script.AnswerMessageBox(IDYES);  // delete
        script.AnswerMessageBox(IDNO);
        TFavoriteForm& d = Open();
        Select(0);
        d.DeleteActionExecute(d.DeleteAction);
        Enter(L"Pending", L"Echo");
        d.CloseButtonClick(d.CloseButton);
        EXPECT_EQ(d.ModalResult(), mrOk);
        // The deletion was finished before the edit began, so No does not undo it: the result is
        // the defaults without their first name, and without Pending.
        std::vector<std::wstring> expected(kDefaultNames.begin() + 1, kDefaultNames.end());
        EXPECT_EQ(NamesOf(ReadFavorites()), expected);
    }
    {
        SCOPED_TRACE("Yes through the close box saves, writes and ends with OK");
        TDialogScript script;
        script.AnswerMessageBox(IDYES);
        TFavoriteForm& d = Open();
        Enter(L"Pending", L"Echo");
        d.Close();
        EXPECT_FALSE(d.Visible());
        // Unlike the close box while browsing, this one ends with OK, because answering Yes to the
        // question saves the entry and writes the files.
        EXPECT_EQ(d.ModalResult(), mrOk);
        EXPECT_EQ(ReadFavorites().back().Name, L"Pending");
        EXPECT_EQ(ReadFavorites().back().Flag, L"Echo");
    }
}

TEST_F(FavoriteEditorTest, TheHelpButtonOpensTheContentsTopic) {
    std::wstring target;
    SetHelpHook([&target](HWND, const std::wstring& t, int) { target = t; });
    TFavoriteForm& d = Open();
    d.HelpButton->Click();
    // The hook holds a reference to the local target, so it has to be removed before the test
    // returns.
    SetHelpHook(nullptr);
    // In a compiled help address, the part after the double colon is the topic inside the help
    // file.
    EXPECT_NE(target.find(L"::/welcometoapp.htm"), std::wstring::npos) << UTF8Encode(target);
}

// The launcher in the command panel.
class FavoriteLauncherTest : public FavoriteEditorTest {};

TEST_F(FavoriteLauncherTest, OkReloadsTheKeysAndTheLinksAndTheItemStays) {
    int opened = 0;
    // Stands in for the dialog. It changes both files as a real OK would: one favorite out, one
    // in, and a new key for Undo.
    editFavorites = [this, &opened](TCustomForm* owner) {
        opened++;
        EXPECT_EQ(owner, form);
        std::vector<TFavorite> favorites = ReadFavorites();
        favorites.erase(favorites.begin());  // Half Volume
        favorites.push_back({L"Loud", L"Ctrl+Q", L"300", L"Amplify", false});
        RewriteFavorites(favorites);
        std::vector<std::wstring> keys = ReadShortcutTexts(form->ActionList()->ActionCount());
        // The key texts are ordered by command, so the command's index picks the entry to change.
        keys[static_cast<std::size_t>(CommandIndex(L"ActionUndo"))] = L"Ctrl+U";
        WriteShortcuts(keys);
        return true;
    };
    EXPECT_EQ(std::wstring(TPanelMeterZoomChrome::EditFavoritesCaption), L"Edit Favorites...");
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_EQ(opened, 1);
    const std::vector<TFavoriteLink> links = chrome().FavoriteLinks();
    // Twelve first-run favorites, less Half Volume, plus Loud, make twelve again. The count alone
    // would not show a reload, so the first and last captions are checked as well.
    ASSERT_EQ(links.size(), 12u);
    EXPECT_EQ(links[0].Caption, L"Double Volume (Ctrl+D)");
    EXPECT_EQ(links.back().Caption, L"Loud (Ctrl+Q)");
    EXPECT_EQ(ShortCutToText(form->FindAction(L"ActionUndo")->ShortCut()), L"Ctrl+U");

    // The new key and the links run at once; link 0 is the file's first section.
    OpenDocument(Touch(L"tone.wav"));
    ScriptDocument(44100, 0, 100);
    log.Clear();
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+Q")));
    chrome().ClickFavoriteLink(0);
    // The key ran first and gave Loud's 300; the link then gave Double Volume's 200.
    EXPECT_EQ(log.TextsOf(L"Transform"), (std::vector<std::wstring>{L"IAudioEditor2Transform.ApplyAmplify(300)",
                                                          L"IAudioEditor2Transform.ApplyAmplify(200)"}));
    // Still there, still opening the editor.
    editFavorites = [&opened](TCustomForm*) {
        opened++;
        return false;
    };
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_EQ(opened, 2);
}

// Each OK reloads the links from the file. The items of the cleared links
// go with them: the favorites' bar keeps one item per favorite (and
// "Edit Favorites..."), the window the same components, however often it
// reloads, and every link and key runs its own favorite.
TEST_F(FavoriteLauncherTest, RepeatedOkKeepsTheItemsAndComponentsAndEveryFavoriteRuns) {
    // One favorite as stored, with the caption its link must show and the engine call it must
    // cause.
    struct Row {
        TFavorite favorite;
        const wchar_t* caption;
        const wchar_t* transform;
    };
    // The rows cover the different shapes: one value with a key, three values without a key, whose
    // caption then has no parentheses, and no values at all. The text 500,50,70 becomes three
    // separate arguments.
    const std::vector<Row> rows = {
        {{L"Loud", L"Ctrl+Q", L"300", L"Amplify", false}, L"Loud (Ctrl+Q)", L"ApplyAmplify(300)"},
        {{L"Soft Echo", L"", L"500,50,70", L"Echo", false}, L"Soft Echo", L"ApplyEcho(500, 50, 70)"},
        {{L"Backwards", L"Ctrl+F7", L"", L"Reverse", false}, L"Backwards (Ctrl+F7)", L"ApplyReverse()"},
    };
    std::vector<TFavorite> favorites;
    for (const Row& row : rows) favorites.push_back(row.favorite);
    int opened = 0;
    editFavorites = [&favorites, &opened](TCustomForm*) {
        opened++;
        RewriteFavorites(favorites);
        return true;
    };
    TMainCommandPanel& panel = chrome().CommandPanel();
    ASSERT_TRUE(chrome().ClickEditFavorites());
    // The twelve first-run favorites' items went with their links.
    ASSERT_EQ(panel.Favorites()->Items()->Count(), static_cast<int>(rows.size()) + 1);
    // Taken after the first reload, because going from twelve favorites to three may itself change
    // the count. From here on the same three are loaded each time.
    const int components = form->ComponentCount();
    // Starts at 2 because the editor has already been opened once, so load equals the expected
    // value of opened. A leak of three items per reload would show as 7 instead of 4 on the first
    // pass.
    for (int load = 2; load <= 6; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(chrome().ClickEditFavorites());
        ASSERT_EQ(opened, load);
        EXPECT_EQ(panel.Favorites()->Items()->Count(), static_cast<int>(rows.size()) + 1);
        EXPECT_EQ(form->ComponentCount(), components);
    }
    // The launcher is an item of the bar but not one of the favorites' links, so this count has no
    // extra one.
    ASSERT_EQ(panel.FavoritesLinks()->LinkCount(), static_cast<int>(rows.size()));
    EXPECT_EQ(panel.EditFavoritesItem()->Caption(), L"Edit Favorites...");

    OpenDocument(Touch(L"tone.wav"));
    ScriptDocument(44100, 0, 100);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(UTF8Encode(row.favorite.Name));
        TdxNavBarItem* item = panel.FavoritesLinks()->Link(static_cast<int>(i))->Item();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Caption(), row.caption);
        EXPECT_EQ(item->Hint(), std::wstring(row.caption) + L"  [Effect: " + row.favorite.Effect + L"]");
        const std::wstring expected = std::wstring(L"IAudioEditor2Transform.") + row.transform;
        log.Clear();
        chrome().ClickFavoriteLink(static_cast<int>(i));
        EXPECT_EQ(log.TextsOf(L"Transform"), std::vector<std::wstring>{expected});
        // Soft Echo has no key, so only its link can be tried.
        if (row.favorite.ShortCut.empty()) continue;
        log.Clear();
        ASSERT_TRUE(form->IsShortCut(TextToShortCut(row.favorite.ShortCut)));
        EXPECT_EQ(log.TextsOf(L"Transform"), std::vector<std::wstring>{expected});
    }
    // Still the launcher.
    ASSERT_TRUE(chrome().ClickEditFavorites());
    // One opening before the loop, five in it and this last one.
    EXPECT_EQ(opened, 7);
}

TEST_F(FavoriteLauncherTest, CancelLeavesTheWindowAsItWas) {
    const std::vector<TFavoriteLink> before = chrome().FavoriteLinks();
    editFavorites = [](TCustomForm*) {
        // What the window shows changes only after OK, even when the
        // files changed behind it.
        WriteFavorite({L"Stray", L"Ctrl+Q", L"300", L"Amplify", false});
        return false;
    };
    // True says that the launcher was there and was clicked; the callback's Cancel does not change
    // it.
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_EQ(chrome().FavoriteLinks().size(), before.size());
    // Ctrl+Q is in the file by now, but the window has not read it, so the key must still go
    // unclaimed.
    EXPECT_FALSE(form->IsShortCut(TextToShortCut(L"Ctrl+Q")));
}

TEST_F(FavoriteLauncherTest, TheRealEditorOpensCentredAndModalAndItsCloseUpdatesTheWindow) {
    dialog.reset();
    Free();
    // Set before Make, so that the new window opens the real editor instead of the callback.
    realDialogs = true;
    Make();
    const std::string favorites = FavEditorFileBytes(FavoritesFileName());
    const std::string shortcuts = FavEditorFileBytes(ShortcutsFileName());
    // The launcher's dialog is a component of the main window, so it can be found there while it
    // is open; null means that it has been freed.
    auto find = [this]() -> TFavoriteForm* {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TFavoriteForm*>(form->Components(i))) return d;
        return nullptr;
    };
    // The close box while browsing: Cancel, nothing written or reloaded.
    bool shown = false;
    // Queued before the click, because the click does not return until the modal dialog closes.
    // The queued call runs inside the modal loop and must close the dialog itself, or the test
    // would hang.
    PostCall([&] {
        TFavoriteForm* d = find();
        ASSERT_NE(d, nullptr);
        shown = d->Modal() && d->Visible();
        // Half the difference in height goes above the dialog: with heights of 700 and 500 it sits
        // 100 below the window's top.
        EXPECT_EQ(d->Top(), form->Top() + (form->Height() - d->Height()) / 2);
        EXPECT_EQ(d->Left(), form->Left() + (form->Width() - d->Width()) / 2);
        SendMessageW(d->Handle(), WM_CLOSE, 0, 0);
    });
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_TRUE(shown);
    EXPECT_EQ(find(), nullptr);  // freed
    EXPECT_EQ(FavEditorFileBytes(FavoritesFileName()), favorites);
    EXPECT_EQ(FavEditorFileBytes(ShortcutsFileName()), shortcuts);
    EXPECT_EQ(chrome().FavoriteLinks().size(), 12u);

    // A new favorite saved and closed: its link and key at once.
    TDialogScript script;
    PostCall([&] {
        TFavoriteForm* d = find();
        ASSERT_NE(d, nullptr);
        d->NewActionExecute(d->NewAction);
        d->NameEdit->SetText(L"Quiet");
        d->FunctionComboBox->SetItemIndex(d->FunctionComboBox->Items()->IndexOf(L"Amplify"));
        // The index is set from code, so the change handler is called by hand, as a user's choice
        // would do; the hot key below is treated the same way.
        d->FunctionComboBoxChange(d->FunctionComboBox);
        d->HotKey->SetHotKey(TextToShortCut(L"Ctrl+F9"));
        d->HotKeyChange(d->HotKey);
        d->SaveActionExecute(d->SaveAction);
        d->CloseButton->Click();
    });
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_TRUE(script.MessageBoxes().empty());
    // The twelve that the cancelled run left in place, plus Quiet.
    ASSERT_EQ(chrome().FavoriteLinks().size(), 13u);
    EXPECT_EQ(chrome().FavoriteLinks().back().Caption, L"Quiet (Ctrl+F9)");
    log.Clear();
    // The key counts as handled even though the effect is then refused, which shows that it was
    // registered.
    ASSERT_TRUE(form->IsShortCut(TextToShortCut(L"Ctrl+F9")));
    // No document: the favorite ran as far as its refusal.
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"You must choose a file to apply this effect.");
}

}  // namespace favoriteeditor_test
