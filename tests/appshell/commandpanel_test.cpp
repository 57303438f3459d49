// The command panel as the main window builds it: the navigation pane with
// its two groups and their inner bars, the favorites' links and the
// "Edit Favorites..." item, the Quick Edit items bound to the window's
// actions, the styles' font, and the panel commands acting on the bar.
#include "tests/appshell/appshell_test_util.h"

#include <functional>

#include "app/commandpanel.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"
#include "ui/navbar/model/dxNavBarStyles.h"

namespace {

class CommandPanelTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
    }
    TMainCommandPanel& panel() const { return chrome().CommandPanel(); }
};

TEST_F(CommandPanelTest, FirstRunBuildsThePaneWithItsGroupsAndInnerBars) {
    TdxNavBar* quick = panel().Quick();
    EXPECT_EQ(quick->Name(), L"dxNavBarQuick");
    EXPECT_EQ(quick->Width(), 217);
    EXPECT_EQ(quick->Align(), alLeft);
    EXPECT_TRUE(quick->Visible());
    EXPECT_TRUE(quick->TabStop());
    ASSERT_EQ(quick->Groups()->Count(), 2);
    EXPECT_EQ(quick->Groups()->Items(0)->Caption(), L"&Favorites");
    EXPECT_EQ(quick->Groups()->Items(1)->Caption(), L"&Quick Edit");
    EXPECT_EQ(quick->GetActiveGroupIndex(), 1);
    EXPECT_EQ(chrome().ActiveGroupIndex(), 1);

    // The inner bars stand on the groups' controls.
    EXPECT_EQ(panel().Favorites()->Parent(), quick->Groups()->Items(0)->Control());
    EXPECT_EQ(panel().Edit()->Parent(), quick->Groups()->Items(1)->Control());
    EXPECT_EQ(panel().Favorites()->OptionsBehavior()->Common()->DragDropFlags(), 0);

    // Quick Edit: the six groups, each item bound to its action.
    TdxNavBar* edit = panel().Edit();
    const wchar_t* groups[] = {L"Files", L"Edit", L"Effects", L"Tools", L"Bookmark", L"Region"};
    ASSERT_EQ(edit->Groups()->Count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(edit->Groups()->Items(i)->Caption(), groups[i]);
    TdxNavBarItem* open = panel().QuickItem(L"ActionOpenFile");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Action(), form->FindAction(L"ActionOpenFile"));
    EXPECT_EQ(open->Caption(), static_cast<TAction*>(form->FindAction(L"ActionOpenFile"))->Caption());
}

TEST_F(CommandPanelTest, FavoritesListTheDefaultsWithTheirHintsAndKeepTheEditItem) {
    TdxNavBarGroup* links = panel().FavoritesLinks();
    ASSERT_EQ(links->LinkCount(), 12);
    EXPECT_EQ(links->Link(0)->Item()->Caption(), L"Half Volume (Ctrl+H)");
    EXPECT_EQ(links->Link(0)->Item()->Hint(), L"Half Volume (Ctrl+H)  [Effect: 50]");
    bool fadeIn = false;
    for (int i = 0; i < links->LinkCount(); ++i) fadeIn = fadeIn || links->Link(i)->Item()->Caption() == L"Fade In";
    EXPECT_TRUE(fadeIn);

    // The edit item sits in a captionless group of its own below.
    TdxNavBar* favorites = panel().Favorites();
    ASSERT_EQ(favorites->Groups()->Count(), 2);
    TdxNavBarGroup* editGroup = favorites->Groups()->Items(1);
    EXPECT_FALSE(editGroup->ShowCaption());
    ASSERT_EQ(editGroup->LinkCount(), 1);
    EXPECT_EQ(editGroup->Link(0)->Item(), panel().EditFavoritesItem());
    EXPECT_EQ(panel().EditFavoritesItem()->Caption(), L"Edit Favorites...");

    // A reload after the editor's OK: the links are rebuilt, the edit item stays.
    editFavorites = [](TCustomForm*) { return true; };
    ASSERT_TRUE(chrome().ClickEditFavorites());
    EXPECT_EQ(links->LinkCount(), 12);
    EXPECT_EQ(links->Link(0)->Item()->Caption(), L"Half Volume (Ctrl+H)");
    ASSERT_EQ(editGroup->LinkCount(), 1);
    EXPECT_EQ(editGroup->Link(0)->Item(), panel().EditFavoritesItem());
}

TEST_F(CommandPanelTest, EveryDefaultStyleButTheDropTargetGroupsTakesTheHintFont) {
    const std::wstring hintFont = Screen->HintFont()->Name();
    TdxNavBarDefaultStyles* styles = panel().Edit()->GetDefaultStyles();
    // A name no style has by default shows which ones were set.
    form->ApplyCommandPanelFont(L"Courier New");
    for (int i = 0; i < styles->Count(); ++i) {
        SCOPED_TRACE(i);
        if (i == 17)
            EXPECT_NE(styles->GetDefaultStyle(i)->Font()->Name(), L"Courier New");
        else
            EXPECT_EQ(styles->GetDefaultStyle(i)->Font()->Name(), L"Courier New");
    }
    form->ApplyCommandPanelFont(hintFont);
    EXPECT_EQ(chrome().CommandPanelFont(), hintFont);
}

TEST_F(CommandPanelTest, PanelCommandsHideAndMoveTheBarAndTheEditorTakesTheWidth) {
    form->Show();
    TdxNavBar* quick = panel().Quick();
    const int editorWidth = form->EditorControl()->Width();

    Run(L"ActionShowCommandBar");
    EXPECT_FALSE(quick->Visible());
    EXPECT_GT(form->EditorControl()->Width(), editorWidth);
    EXPECT_FALSE(TMemIniFile(SettingsFile()).ReadBool(L"System", L"ShowCommandBar", true));
    Run(L"ActionShowCommandBar");
    EXPECT_TRUE(quick->Visible());
    EXPECT_EQ(form->EditorControl()->Width(), editorWidth);

    Run(L"ActionBarOntheRight");
    EXPECT_EQ(quick->Align(), alRight);
    EXPECT_EQ(quick->Left() + quick->Width(), form->ClientWidth());
    EXPECT_FALSE(TMemIniFile(SettingsFile()).ReadBool(L"System", L"CommandBarOnTheLeft", true));
    Run(L"ActionBarOntheLeft");
    EXPECT_EQ(quick->Align(), alLeft);
    EXPECT_EQ(quick->Left(), 0);
}

// The Quick Edit bar's own groups and items in each document situation,
// the same after a second idle pass.
TEST_F(CommandPanelTest, QuickEditShowsWhatCanBeUsed) {
    struct Case {
        const char* situation;
        std::function<void()> arrange;
        std::vector<std::wstring> shownGroups;
        std::vector<std::wstring> shownFiles;
    };
    const std::vector<Case> cases{
        {"no document", [this] { ScriptDocument(0); }, {L"Files", L"Tools"},
         {L"ActionOpenFile", L"ActionNewFile", L"ActionLoadCD"}},
        {"a file without a selection", [this] { OpenDocument(Touch(L"doc.wav"), 44100); },
         {L"Files", L"Edit", L"Effects", L"Tools", L"Bookmark"},
         {L"ActionOpenFile", L"ActionNewFile", L"ActionLoadCD", L"ActionSaveFile", L"ActionSaveAs"}},
        {"with a selection", [this] { ScriptDocument(44100, 100, 200); },
         {L"Files", L"Edit", L"Effects", L"Tools", L"Bookmark", L"Region"},
         {L"ActionOpenFile", L"ActionNewFile", L"ActionLoadCD", L"ActionSaveFile", L"ActionSaveAs"}},
    };
    TdxNavBar* edit = panel().Edit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        c.arrange();
        for (int pass = 0; pass < 2; ++pass) {
            form->ActionListUpdate();
            std::vector<std::wstring> groups, files;
            for (int i = 0; i < edit->Groups()->Count(); ++i)
                if (edit->Groups()->Items(i)->Visible()) groups.push_back(edit->Groups()->Items(i)->Caption());
            TdxNavBarGroup* filesGroup = panel().QuickGroup(L"Files");
            for (int i = 0; i < filesGroup->LinkCount(); ++i) {
                TdxNavBarItem* item = filesGroup->Link(i)->Item();
                if (item->Visible()) files.push_back(item->Action()->Name());
            }
            EXPECT_EQ(groups, c.shownGroups);
            EXPECT_EQ(files, c.shownFiles);
        }
    }
    // Undo possible shows the Undo item.
    EXPECT_FALSE(panel().QuickItem(L"ActionUndo")->Visible());
    log.AnswerAlways(L"IAudioEditor2.CanUndo", true);
    form->ActionListUpdate();
    EXPECT_TRUE(panel().QuickItem(L"ActionUndo")->Visible());
}

// A click on a visible Quick Edit link runs its action.
TEST_F(CommandPanelTest, AQuickEditLinkClickRunsItsCommand) {
    TDialogScript script;
    const std::wstring path = Touch(L"song.wav");
    script.AnswerFileDialog(TFileDialogAnswer{true, {path}, 0});
    ScriptDocument(1000);
    form->ActionListUpdate();
    TdxNavBarGroup* files = panel().QuickGroup(L"Files");
    ASSERT_EQ(files->Link(0)->Item(), panel().QuickItem(L"ActionOpenFile"));
    panel().Edit()->ClickLink(files->Link(0));
    EXPECT_EQ(script.FileDialogs().size(), 1u);
    EXPECT_EQ(form->FFileName, path);
}

TEST_F(CommandPanelTest, AnIndexNamingNoGroupIsIgnored) {
    for (int index : {-1, 2, 99}) {
        chrome().SetActiveGroupIndex(index);
        EXPECT_EQ(panel().Quick()->GetActiveGroupIndex(), 1) << index;
    }
    chrome().SetActiveGroupIndex(0);
    EXPECT_EQ(panel().Quick()->GetActiveGroupIndex(), 0);
}

}  // namespace
