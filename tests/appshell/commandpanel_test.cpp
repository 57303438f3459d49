// The command panel as the main window builds it: the navigation pane with
// its two groups and their inner bars, the favorites' links and the
// "Edit Favorites..." item, the Quick Edit items bound to the window's
// actions, the styles' font, and the panel commands acting on the bar.
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>
#include <cwchar>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/commandpanel.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"
#include "ui/navbar/model/dxNavBarScrollBar.h"
#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"
#include "ui/barsext/statusbar/dxStatusBar.h"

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

// A reload frees the items of the cleared links, but not one that a link of
// another group still shows: that link stays, with its item.
TEST_F(CommandPanelTest, AReloadKeepsAFavoritesItemAnotherGroupStillLinks) {
    TdxNavBar* favorites = panel().Favorites();
    TdxNavBarItem* shared = panel().FavoritesLinks()->Link(1)->Item();
    TdxNavBarGroup* other = favorites->Groups()->Add();
    other->CreateLink(shared);
    ASSERT_EQ(favorites->Items()->Count(), 13);
    editFavorites = [](TCustomForm*) { return true; };
    ASSERT_TRUE(chrome().ClickEditFavorites());
    ASSERT_EQ(other->LinkCount(), 1);
    EXPECT_EQ(other->Link(0)->Item(), shared);
    EXPECT_EQ(shared->Caption(), L"Double Volume (Ctrl+D)");
    // The eleven others went; twelve new items came.
    EXPECT_EQ(favorites->Items()->Count(), 14);
    EXPECT_EQ(panel().FavoritesLinks()->LinkCount(), 12);
    EXPECT_NE(panel().FavoritesLinks()->Link(1)->Item(), shared);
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

// Where the height of the window goes, top to bottom, as the Favorites
// group shows: the dock's rows, the pane with its group buttons, the
// favorites bar's links and the status bars.
struct TFavoritesRoom {
    std::string Text;
    int Shortfall = 0;  // what the favorites bar lacks to show every link
    bool AllShown = false;
};

// At 990 x 450 (the smallest first-run size) the dock's three rows, the two
// status bars and the pane's two other group buttons leave the favorites
// bar less than its thirteen links need: the window must be as much taller
// as the bar lacks, no more. The window's own first-run size shows them
// all without scrolling wherever the work area gives it that height.
TEST_F(CommandPanelTest, TheFavoritesBarShowsEveryLinkWhereTheWindowGivesItTheRoom) {
    form->Show();
    chrome().SetActiveGroupIndex(0);
    TdxNavBar* quick = panel().Quick();
    TdxNavBar* favorites = panel().Favorites();
    auto measure = [&]() {
        quick->Update();
        favorites->Update();
        TFavoritesRoom room;
        std::ostringstream text;
        text << "window " << form->Width() << " x " << form->Height() << ", client " << form->ClientHeight();
        int dockBottom = 0;
        for (const wchar_t* caption : {L"MainMenu", L"File", L"Effect", L"Transport"}) {
            TdxBar* bar = chrome().Bar(caption);
            EXPECT_NE(bar, nullptr);
            if (!bar) continue;
            const TRect r = ToolbarScreenRect(bar);
            TPoint top = form->ScreenToClient(TPoint{r.left, r.top});
            text << ", bar " << std::string(caption, caption + std::wcslen(caption)) << " docked top " << bar->DockedTop()
                 << " " << top.y << ".." << top.y + (r.bottom - r.top);
            dockBottom = std::max<int>(dockBottom, top.y + r.bottom - r.top);
        }
        EXPECT_LE(dockBottom, quick->Top()) << "the pane starts below the dock";
        const int status = chrome().StatusBar(1)->Height() + chrome().StatusBar(2)->Height();
        text << ", pane " << quick->Top() << ".." << quick->Top() + quick->Height() << ", status bars " << status;
        EXPECT_EQ(quick->Top() + quick->Height() + status, form->ClientHeight()) << text.str();
        TControl* control = quick->Groups()->Items(0)->Control();
        text << ", favorites area " << control->Top() << ".." << control->Top() + control->Height();
        for (int i = 1; i < quick->ViewInfo()->GroupCount(); ++i) {
            const TRect caption = quick->ViewInfo()->Groups(i)->CaptionRect;
            text << ", group button " << caption.top << ".." << caption.bottom;
        }
        int bottom = 0;
        room.AllShown = !favorites->ScrollBar()->Visible();
        int count = 0;
        for (int g = 0; g < favorites->Groups()->Count(); ++g) {
            TdxNavBarGroupViewInfo* group = favorites->ViewInfo()->GetGroupViewInfoByGroup(favorites->Groups()->Items(g));
            for (int i = 0; i < favorites->Groups()->Items(g)->LinkCount(); ++i, ++count) {
                TdxNavBarLinkViewInfo* info = favorites->ViewInfo()->GetLinkViewInfoByLink(favorites->Groups()->Items(g)->Link(i));
                EXPECT_NE(info, nullptr);
                if (!info) continue;
                room.AllShown = room.AllShown && info->Rect.top >= 0 && info->Rect.bottom <= favorites->ClientHeight();
            }
            if (group) bottom = std::max<int>(bottom, group->Rect.bottom);
        }
        EXPECT_EQ(count, 13) << "twelve favorites and Edit Favorites...";
        // The groups' extent on a bar scrolled to its top.
        bottom -= favorites->ViewInfo()->Groups(0)->Rect.top;
        room.Shortfall = std::max(0, bottom - favorites->ClientHeight());
        text << ", favorites bar client " << favorites->ClientHeight() << ", its groups " << bottom << " high";
        room.Text = text.str();
        return room;
    };

    const TFavoritesRoom firstRun = measure();
    RecordProperty("first_run", firstRun.Text);
    form->SetBounds(form->Left(), form->Top(), 990, 450);
    ASSERT_EQ(form->Height(), 450);
    const TFavoritesRoom smallest = measure();
    RecordProperty("smallest", smallest.Text);
    std::cout << "first run: " << firstRun.Text << "\nat 990 x 450: " << smallest.Text << std::endl;
    // The shortfall at 990 x 450 is all the window lacks: that much taller
    // every link shows, one pixel less and the bar still scrolls.
    if (smallest.Shortfall > 0) {
        form->SetBounds(form->Left(), form->Top(), 990, 450 + smallest.Shortfall - 1);
        const TFavoritesRoom short1 = measure();
        EXPECT_FALSE(short1.AllShown) << short1.Text;
        EXPECT_EQ(short1.Shortfall, 1) << short1.Text;
    }
    form->SetBounds(form->Left(), form->Top(), 990, 450 + smallest.Shortfall);
    const TFavoritesRoom enough = measure();
    EXPECT_TRUE(enough.AllShown) << enough.Text;
    EXPECT_EQ(enough.Shortfall, 0) << enough.Text;
    if (firstRun.Shortfall == 0) {
        EXPECT_TRUE(firstRun.AllShown) << firstRun.Text;
    }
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
