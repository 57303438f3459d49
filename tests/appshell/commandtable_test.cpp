// The command table against what the window builds from it and what names
// its commands: every row has its action or handler once the window is
// built, the action list shows the table's captions, categories, keys and
// check groups in the table's order (the shortcut file's), every command
// the menus, toolbars, popups and the effect table name is a row, and the
// rows hold together (Quick Edit places, items of the rules).
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>
#include <map>
#include <set>

#include "appmodel/effecttable.h"
#include "appmodel/shortcutsfile.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/sysutils.h"

namespace {

using CommandTableTest = MainWindowTest;

TEST(MainActionsTest, OrderAndDesignedShortcuts) {
    const auto actions = MainActions();
    ASSERT_EQ(actions.size(), 109u);
    std::set<std::wstring> names;
    for (const TMainAction& a : actions) EXPECT_TRUE(names.insert(a.Name).second) << "twice: " << a.Name;

    const std::pair<std::size_t, const wchar_t*> places[] = {
        {0, L"ActionUndo"},          {24, L"ActionExit"},          {38, L"ActionRecord"},
        {47, L"ActionEnd"},          {48, L"ActionAmplify"},       {81, L"ActionPlayAndPause"},
        {96, L"ActionVerticalFormatVisiable"}, {102, L"ActionVerticalZoomIn"}, {108, L"ActionTopZoomBar"},
    };
    for (const auto& [index, name] : places) EXPECT_STREQ(actions[index].Name, name) << index;

    // The designed keys, each a text the shortcut conversion takes back.
    const std::pair<const wchar_t*, const wchar_t*> designed[] = {
        {L"ActionUndo", L"Ctrl+Z"},           {L"ActionCut", L"Ctrl+X"},
        {L"ActionCopy", L"Ctrl+C"},           {L"ActionPaste", L"Ctrl+V"},
        {L"ActionDelete", L"Del"},            {L"ActionSelectAll", L"Ctrl+A"},
        {L"ActionSelectToStart", L"Shift+Home"}, {L"ActionSelectToEnd", L"Shift+End"},
        {L"ActionSelectSpecifiedTime", L"Ctrl+G"}, {L"ActionNewFile", L"Ctrl+N"},
        {L"ActionOpenFile", L"Ctrl+O"},       {L"ActionSaveFile", L"Ctrl+S"},
        {L"ActionTrim", L"Ctrl+T"},           {L"ActionHelp", L"F1"},
        {L"ActionTrimStart", L"Ctrl+M"},      {L"ActionTrimEnd", L"Ctrl+E"},
        {L"ActionRecord", L"F5"},             {L"ActionPlay", L"F9"},
        {L"ActionLoopPlay", L"Shift+F9"},     {L"ActionStop", L"Esc"},
        {L"ActionStart", L"Home"},            {L"ActionRewind", L"F7"},
        {L"ActionForword", L"F8"},            {L"ActionEnd", L"End"},
        {L"ActionSetBookmark", L"Ctrl+B"},    {L"ActionOpenBookmarkList", L"Shift+Ctrl+B"},
        {L"ActionAddRegion", L"Ctrl+R"},      {L"ActionOpenRegionList", L"Shift+Ctrl+R"},
        {L"ActionShowCommandBar", L"Shift+Ctrl+A"}, {L"ActionPlayAndPause", L"Space"},
    };
    int withKey = 0;
    for (const TMainAction& a : actions) {
        std::wstring expected;
        for (const auto& [name, text] : designed)
            if (a.Name == std::wstring(name)) expected = text;
        EXPECT_EQ(a.DesignedShortCut, expected) << a.Name;
        if (!expected.empty()) {
            ++withKey;
            const TShortCut key = TextToShortCut(a.DesignedShortCut);
            EXPECT_NE(key, 0) << a.Name;
            EXPECT_EQ(ShortCutToText(key), expected) << a.Name;
        }
    }
    EXPECT_EQ(withKey, 30);
}

TEST_F(CommandTableTest, EveryCommandHasItsActionOrHandlerOnceTheWindowIsBuilt) {
    Make();
    int actions = 0;
    for (const TMainCommand& c : MainCommands()) {
        SCOPED_TRACE(UTF8Encode(c.Name));
        if (c.Kind == TCommandKind::Action) {
            ++actions;
            TAction* a = form->FindAction(c.Name);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(static_cast<bool>(a->OnExecute), c.Run != nullptr);
            EXPECT_FALSE(form->HasHandler(c.Name));
        } else {
            EXPECT_NE(c.Run, nullptr) << "a button without a handler";
            EXPECT_TRUE(form->HasHandler(c.Name));
            EXPECT_EQ(form->FindAction(c.Name), nullptr);
        }
    }
    EXPECT_EQ(form->ActionList()->ActionCount(), actions) << "an action the table does not hold";
    // Only the four actions of bars the window does not have run nothing.
    std::set<std::wstring> idle;
    for (const TMainCommand& c : MainCommands())
        if (!c.Run) idle.insert(c.Name);
    EXPECT_EQ(idle, (std::set<std::wstring>{L"ActionBottomBar", L"ActionStatusBar", L"ActionTopTransportBar",
                                            L"ActionTopZoomBar"}));
}

TEST_F(CommandTableTest, TheActionListShowsTheTablesCaptionsCategoriesKeysAndGroupsInItsOrder) {
    Make();
    std::vector<const TMainCommand*> rows;
    for (const TMainCommand& c : MainCommands())
        if (c.Kind == TCommandKind::Action) rows.push_back(&c);
    TActionList* list = form->ActionList();
    ASSERT_EQ(list->ActionCount(), static_cast<int>(rows.size()));
    for (int i = 0; i < list->ActionCount(); ++i) {
        const TMainCommand& c = *rows[static_cast<std::size_t>(i)];
        SCOPED_TRACE(UTF8Encode(c.Name));
        auto* a = dynamic_cast<TAction*>(list->Actions(i));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Name(), c.Name) << "position " << i;
        EXPECT_EQ(a->Caption(), c.Caption);
        EXPECT_EQ(a->Category(), c.Category);
        // The first run wrote the designed keys, which the window then loaded.
        EXPECT_EQ(a->ShortCut(), TextToShortCut(c.Key));
        EXPECT_EQ(a->GroupIndex(), c.CheckGroup);
    }
    // The shortcut file is given the same order.
    const auto designed = MainActions();
    ASSERT_EQ(designed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(designed[i].Name, rows[i]->Name);
        EXPECT_STREQ(designed[i].DesignedShortCut, rows[i]->Key);
    }
}

// The commands a composition names that are no rows of the table, with
// where they stand; the two special commands of the compositions excepted.
std::vector<std::string> UnknownCommands(const std::vector<TBarMenu>& menus) {
    std::vector<std::string> unknown;
    for (const TBarMenu& m : menus)
        for (const TBarEntry& e : m.Entries) {
            const bool special = e.Command.empty() || e.Command == L"dxBarMRUFiles";
            if (special ? e.Caption.empty() : !FindMainCommand(e.Command))
                unknown.push_back(UTF8Encode(m.Name + L": " + e.Command + L" \"" + e.Caption + L"\""));
            if (!e.DropDown.empty() && !FindPopupComposition(e.DropDown))
                unknown.push_back(UTF8Encode(m.Name + L": drop-down " + e.DropDown));
        }
    return unknown;
}

TEST(CommandTableRowsTest, EveryCommandTheMenusTheShortcutFileAndTheEffectsNameIsARow) {
    EXPECT_EQ(UnknownCommands(MainMenuComposition()), std::vector<std::string>{});
    EXPECT_EQ(UnknownCommands(ToolbarComposition()), std::vector<std::string>{});
    EXPECT_EQ(UnknownCommands(PopupComposition()), std::vector<std::string>{});
    // A name the table lacks is found.
    const std::vector<TBarMenu> misspelt = {{L"&File", {TBarEntry{L"", L"ActionNewFiles", false, L"", L""}}}};
    EXPECT_EQ(UnknownCommands(misspelt).size(), 1u);

    for (const TMainAction& a : MainActions()) {
        const TMainCommand* c = FindMainCommand(a.Name);
        ASSERT_NE(c, nullptr) << UTF8Encode(a.Name);
        EXPECT_EQ(c->Kind, TCommandKind::Action) << UTF8Encode(a.Name);
    }
    for (const TEffectRow& e : EffectTable()) EXPECT_NE(FindMainCommand(e.Command), nullptr) << UTF8Encode(e.Command);
    EXPECT_THROW(MainCommand(L"ActionNone"), Exception);
}

TEST(CommandTableRowsTest, RowsHoldTogether) {
    std::set<std::wstring> names;
    for (const TMainCommand& c : MainCommands()) {
        SCOPED_TRACE(UTF8Encode(c.Name));
        EXPECT_TRUE(names.insert(c.Name).second) << "twice";
        EXPECT_NE(std::wstring(c.Caption), L"");
        if (c.Kind == TCommandKind::Button) {
            // A button has no place in the action list, the shortcut file or
            // the Quick Edit panel; the state its rule sets shows on its item.
            EXPECT_EQ(std::wstring(c.Category), L"");
            EXPECT_EQ(std::wstring(c.Key), L"");
            EXPECT_EQ(c.Quick.Group, TQuickGroup::None);
            EXPECT_EQ(c.CheckGroup, 0);
            if (c.Enable != TEnableRule::Keep) {
                EXPECT_NE(c.Item, nullptr);
            }
        } else {
            EXPECT_NE(std::wstring(c.Category), L"");
        }
        if (c.Program) {
            EXPECT_NE(c.Item, nullptr) << "the edition hides a companion tool's button";
        }
    }
    // Each Quick Edit group's items take the places 0, 1, ... once each.
    std::map<TQuickGroup, std::vector<int>> places;
    for (const TMainCommand& c : MainCommands())
        if (c.Quick.Group != TQuickGroup::None) places[c.Quick.Group].push_back(c.Quick.Position);
    for (TQuickGroup g : kQuickGroups) {
        SCOPED_TRACE(UTF8Encode(QuickGroupCaption(g)));
        std::vector<int> got = places[g];
        std::sort(got.begin(), got.end());
        ASSERT_FALSE(got.empty());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], static_cast<int>(i));
    }
    EXPECT_EQ(places.size(), std::size(kQuickGroups));
    std::vector<std::wstring> files;
    for (const TMainCommand* c : QuickGroupItems(TQuickGroup::Files)) files.push_back(c->Name);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"ActionOpenFile", L"ActionNewFile", L"ActionLoadCD",
                                                L"ActionSaveFile", L"ActionSaveAs"}));
}

}  // namespace
