// The command table against what the window builds from it and what names
// its commands: every row has its action or handler once the window is
// built, the action list shows the table's captions, categories, keys and
// check groups in the order of the rows' Stored numbers (the shortcut
// file's), a shortcut file written by earlier versions reads back to the
// same commands, every command the menus, toolbars, popups and the effect
// table name is a row, the rows hold together (Quick Edit places, bar
// places), and a row added to a fixture table shows in each bar it names.
#include "tests/appshell/appshell_test_util.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "appmodel/effecttable.h"
#include "appmodel/shortcutsfile.h"
#include "platform/controls/actnlist.h"
#include "platform/graphics/resources.h"
#include "platform/rtl/sysutils.h"

namespace {

using CommandTableTest = MainWindowTest;

// The shortcut file as the program writes it for a user who changed no key
// (fixtures/Shortcut201202.dat, in the program's resources): section k
// holds the key of the command named in its comment, in the order every
// earlier version wrote. The sections are read from the file's text here,
// so that the order protected is the stored file's, not the table's.
struct TStoredSection {
    std::wstring Command;
    std::wstring Key;
};

const std::vector<TStoredSection>& StoredSections() {
    static const std::vector<TStoredSection> sections = [] {
        std::vector<TStoredSection> read;
        std::istringstream lines(ResourceBytes(MainInstance(), L"SHORTCUTS_STORED", RT_RCDATA));
        std::string line;
        int expected = 1;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.starts_with("[")) {
                EXPECT_EQ(line, "[Action" + std::to_string(expected++) + "]");
                read.push_back({});
            } else if (line.starts_with("; ") && !read.empty()) {
                read.back().Command = UTF8Decode(line.substr(2));
            } else if (line.starts_with("Shortcut=") && !read.empty()) {
                read.back().Key = UTF8Decode(line.substr(9));
            }
        }
        return read;
    }();
    return sections;
}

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
        EXPECT_EQ(a->GroupIndex(), c.Check.Group);
    }
    // The shortcut file is given the same order.
    const auto designed = MainActions();
    ASSERT_EQ(designed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_STREQ(designed[i].Name, rows[i]->Name);
        EXPECT_STREQ(designed[i].DesignedShortCut, rows[i]->Key);
    }
}

TEST(CommandTableRowsTest, TheStoredNumbersKeepTheSectionsOfEarlierVersions) {
    // Each action has a number of its own, 0 .. count - 1; a button none.
    std::set<int> numbers;
    for (const TMainCommand& c : MainCommands()) {
        SCOPED_TRACE(UTF8Encode(c.Name));
        if (c.Kind == TCommandKind::Button) {
            EXPECT_EQ(c.Stored, -1);
            continue;
        }
        EXPECT_TRUE(numbers.insert(c.Stored).second) << "twice: " << c.Stored;
    }
    const std::vector<TStoredSection>& stored = StoredSections();
    ASSERT_EQ(numbers.size(), stored.size());
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(stored.size()) - 1);
    // The action list's order, and the keys a first run writes, are the
    // stored file's.
    const auto actions = MainActions();
    ASSERT_EQ(actions.size(), stored.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i].Name, stored[i].Command) << i;
        EXPECT_EQ(actions[i].DesignedShortCut, stored[i].Key) << UTF8Encode(stored[i].Command);
    }
}

TEST_F(CommandTableTest, AShortcutFileOfEarlierVersionsGivesEachCommandItsKey) {
    Make();
    Free();
    // A key of its own in every section, as an earlier version wrote it.
    std::vector<std::wstring> texts;
    for (const wchar_t* modifiers : {L"Ctrl+Alt+", L"Shift+Alt+", L"Shift+Ctrl+Alt+"}) {
        for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) texts.push_back(modifiers + std::wstring(1, letter));
        for (int f = 1; f <= 12; ++f) texts.push_back(modifiers + (L"F" + std::to_wstring(f)));
    }
    const std::vector<TStoredSection>& stored = StoredSections();
    ASSERT_GE(texts.size(), stored.size());
    texts.resize(stored.size());
    std::set<TShortCut> keys;
    for (const std::wstring& text : texts) {
        ASSERT_NE(TextToShortCut(text), 0) << UTF8Encode(text);
        ASSERT_TRUE(keys.insert(TextToShortCut(text)).second) << UTF8Encode(text);
    }
    WriteShortcuts(texts);
    Make();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TAction* action = form->FindAction(stored[i].Command);
        ASSERT_NE(action, nullptr) << UTF8Encode(stored[i].Command);
        EXPECT_EQ(ShortCutToText(action->ShortCut()), ShortCutToText(TextToShortCut(texts[i])))
            << UTF8Encode(stored[i].Command);
    }
    // The file is left as it was.
    EXPECT_EQ(ReadShortcutTexts(static_cast<int>(texts.size())), texts);
}

TEST_F(CommandTableTest, TheStoredFileAsWrittenGivesEachCommandItsDesignedKey) {
    Make();
    Free();
    // The stored file itself, its comments too, in place of the one the
    // first run wrote.
    {
        std::ofstream file(std::filesystem::path(ShortcutsFileName()), std::ios::binary | std::ios::trunc);
        file << ResourceBytes(MainInstance(), L"SHORTCUTS_STORED", RT_RCDATA);
    }
    Make();
    for (const TStoredSection& section : StoredSections()) {
        TAction* action = form->FindAction(section.Command);
        ASSERT_NE(action, nullptr) << UTF8Encode(section.Command);
        EXPECT_EQ(action->ShortCut(), TextToShortCut(section.Key)) << UTF8Encode(section.Command);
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
    const std::vector<TBarMenu> misspelt = {{TMainBar::FileMenu, L"&File", {TBarEntry{.Command = L"ActionNewFiles"}}}};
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
    // A row for each command of the list, found by its id under its name.
    EXPECT_EQ(MainCommands().size(), kMainCommandCount);
    for (const TMainCommand& c : MainCommands()) {
        SCOPED_TRACE(UTF8Encode(c.Name));
        EXPECT_EQ(&MainCommand(c.Id), &c);
        EXPECT_EQ(FindMainCommand(CommandName(c.Id)), &c);
        EXPECT_TRUE(names.insert(c.Name).second) << "twice";
        EXPECT_NE(std::wstring(c.Caption), L"");
        if (c.Kind == TCommandKind::Button) {
            // A button has no place in the action list, the shortcut file or
            // the Quick Edit panel; the state its rule sets shows on its item.
            EXPECT_EQ(std::wstring(c.Category), L"");
            EXPECT_EQ(std::wstring(c.Key), L"");
            EXPECT_EQ(c.Quick.Group, TQuickGroup::None);
            EXPECT_FALSE(c.Check.Checks);
            if (c.Enable != TEnableRule::Keep) {
                EXPECT_FALSE(c.Places.empty()) << "the state its rule sets shows on no item";
            }
        } else {
            EXPECT_NE(std::wstring(c.Category), L"");
        }
        if (c.Program) {
            EXPECT_FALSE(c.Places.empty()) << "the edition hides a companion tool's button";
        }
        // A check group holds check commands only.
        if (c.Check.Group) {
            EXPECT_TRUE(c.Check.Checks);
        }
    }
    // No two places of a bar share a position, and a command stands in a bar
    // once.
    std::map<TMainBar, std::set<int>> positions;
    std::set<std::pair<TMainBar, std::wstring>> inBar;
    for (const TMainCommand& c : MainCommands())
        for (const TCommandPlace& p : c.Places) {
            EXPECT_NE(p.Bar, TMainBar::None) << UTF8Encode(c.Name);
            EXPECT_TRUE(positions[p.Bar].insert(p.Position).second) << UTF8Encode(c.Name) << " at " << p.Position;
            EXPECT_TRUE(inBar.insert({p.Bar, c.Name}).second) << UTF8Encode(c.Name) << " twice in a bar";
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

// The commands of a bar's entries, in order.
std::vector<std::wstring> CommandsOf(const std::vector<TBarMenu>& bars, TMainBar bar) {
    for (const TBarMenu& m : bars)
        if (m.Bar == bar) {
            std::vector<std::wstring> commands;
            for (const TBarEntry& e : m.Entries) commands.push_back(e.Command);
            return commands;
        }
    ADD_FAILURE() << "no bar " << static_cast<int>(bar);
    return {};
}

const TBarEntry* EntryOf(const std::vector<TBarMenu>& bars, TMainBar bar, const std::wstring& command) {
    for (const TBarMenu& m : bars)
        if (m.Bar == bar)
            for (const TBarEntry& e : m.Entries)
                if (e.Command == command) return &e;
    return nullptr;
}

TEST(CommandTableRowsTest, ARowAddedWithNewPlacesShowsThereAndNowhereElse) {
    using B = TMainBar;
    // A fixture table of two File commands and a new check command placed
    // between them in the File menu, first on the File toolbar, last in the
    // context menu as a drop-down button, and in the panel's Tools group.
    // The new row stands first in the table and takes the next free Stored
    // number.
    const TMainCommand rows[] = {
        {.Name = L"ActionFresh", .Caption = L"F&resh", .Category = L"View", .Stored = 2,
         .Check = {.Checks = true, .Group = 7, .Down = true}, .Quick = {TQuickGroup::Tools, 0}, .Glyph = L"Fresh",
         .Places = {LineAt(B::FileMenu, 15), At(B::FileToolbar, 5, L"Fresh"),
                    DropDownAt(B::ContextPopup, 300, true, B::SelectPopup, nullptr, L"dxBarButtonFreshMenu")}},
        {.Name = L"ActionOpen", .Caption = L"&Open", .Category = L"File", .Stored = 0,
         .Places = {At(B::FileMenu, 10), At(B::FileToolbar, 10, L"Open")}},
        {.Name = L"ActionClose", .Caption = L"&Close", .Category = L"File", .Stored = 1,
         .Places = {LineAt(B::FileMenu, 200)}},
    };
    const TMainBars bars = ComposeMainBars(rows);

    // In the File menu between its neighbours, the recent files kept in
    // their place, with the row's caption and a group start.
    EXPECT_EQ(CommandsOf(bars.Menus, B::FileMenu),
              (std::vector<std::wstring>{L"ActionOpen", L"ActionFresh", L"dxBarMRUFiles", L"ActionClose"}));
    const TBarEntry* menu = EntryOf(bars.Menus, B::FileMenu, L"ActionFresh");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Caption, L"F&resh");
    EXPECT_TRUE(menu->SeparatorBefore);
    EXPECT_EQ(menu->Item, L"dxBarButtonFresh");
    EXPECT_EQ(menu->DropDown, L"");
    EXPECT_EQ(menu->Glyph, L"Fresh");
    EXPECT_TRUE(menu->Checks);
    EXPECT_EQ(menu->CheckGroup, 7);
    EXPECT_TRUE(menu->Down);

    // First on the File toolbar, with the place's caption.
    EXPECT_EQ(CommandsOf(bars.Toolbars, B::FileToolbar), (std::vector<std::wstring>{L"ActionFresh", L"ActionOpen"}));
    EXPECT_EQ(EntryOf(bars.Toolbars, B::FileToolbar, L"ActionFresh")->Caption, L"Fresh");
    EXPECT_FALSE(EntryOf(bars.Toolbars, B::FileToolbar, L"ActionFresh")->SeparatorBefore);

    // Last in the context menu, after its Effect sub-menu: a drop-down
    // button of its own opening the Select menu.
    EXPECT_EQ(CommandsOf(bars.Popups, B::ContextPopup), (std::vector<std::wstring>{L"", L"ActionFresh"}));
    const TBarEntry* popup = EntryOf(bars.Popups, B::ContextPopup, L"ActionFresh");
    EXPECT_EQ(popup->DropDown, L"dxRibbonPopupMenuSelect");
    EXPECT_EQ(popup->Item, L"dxBarButtonFreshMenu");
    EXPECT_EQ(popup->Caption, L"F&resh");

    // Nowhere else.
    int places = 0;
    for (const std::vector<TBarMenu>* list : {&bars.Menus, &bars.Toolbars, &bars.Popups})
        for (const TBarMenu& m : *list)
            for (const TBarEntry& e : m.Entries) places += e.Command == L"ActionFresh";
    EXPECT_EQ(places, 3);
    EXPECT_EQ(CommandsOf(bars.Menus, B::EditMenu), std::vector<std::wstring>{});
    EXPECT_EQ(CommandsOf(bars.Toolbars, B::EffectToolbar), std::vector<std::wstring>{});

    // In the panel's Tools group alone; and third in the shortcut file.
    EXPECT_EQ(QuickGroupItems(rows, TQuickGroup::Tools), std::vector<const TMainCommand*>{&rows[0]});
    EXPECT_EQ(QuickGroupItems(rows, TQuickGroup::Files), std::vector<const TMainCommand*>{});
    EXPECT_EQ(StoredActions(rows), (std::vector<const TMainCommand*>{&rows[1], &rows[2], &rows[0]}));
}

}  // namespace
