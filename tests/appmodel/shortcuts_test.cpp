// The shortcut file: the action order it is keyed on, the file written on
// first run, positional reading of hand-edited files, and applying it to
// an action list.
#include "appmodel/shortcutsfile.h"

#include "tests/appmodel/appmodel_test_util.h"

#include "platform/controls/actnlist.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ShortcutsTest : public AppModelFolderTest {};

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

TEST_F(ShortcutsTest, TheFirstRunWritesEveryCommandAndLaterRunsKeepTheFile) {
    WriteDefaultShortcuts();
    EXPECT_EQ(ShortcutsFileName(), folder + L"Shortcut201202.dat");
    const auto lines = ReadUtf16Lines(ShortcutsFileName());
    const auto sections = SectionNames(lines);
    const auto actions = MainActions();
    ASSERT_EQ(sections.size(), actions.size());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const std::wstring name = L"Action" + std::to_wstring(k + 1);
        EXPECT_EQ(sections[k], name);
        EXPECT_EQ(SectionLines(lines, name), std::vector<std::wstring>{L"Shortcut=" + std::wstring(actions[k].DesignedShortCut)});
    }

    WriteUtf16File(ShortcutsFileName(), L"[Action1]\r\nShortcut=F11\r\n");
    WriteDefaultShortcuts();
    EXPECT_EQ(ReadShortcutTexts(2), (std::vector<std::wstring>{L"F11", L""})) << "an existing file is left alone";
}

TEST_F(ShortcutsTest, SectionsAreReadByPosition) {
    struct TCase {
        const wchar_t* File;
        int Count;
        std::vector<std::wstring> Expected;
        const char* What;
    };
    const TCase cases[] = {
        {L"[Action1]\r\nShortcut=F2\r\n[Action2]\r\nShortcut=\r\n[Action3]\r\nShortcut=Ctrl+Q\r\n", 5,
         {L"F2", L"", L"Ctrl+Q", L"", L""}, "fewer sections leave the rest empty"},
        {L"[Action1]\r\nShortcut=F2\r\n[Action2]\r\nShortcut=F3\r\n[Action3]\r\nShortcut=F4\r\n", 2,
         {L"F2", L"F3"}, "surplus sections are ignored"},
        {L"[Zeta]\r\nShortcut=F6\r\n[Action1]\r\nshortcut=F7\r\n[Action9]\r\nOther=1\r\n", 3,
         {L"F6", L"F7", L""}, "names do not matter, key names ignore case"},
        {L"", 2, {L"", L""}, "an empty file"},
    };
    for (const TCase& c : cases) {
        WriteUtf16File(ShortcutsFileName(), c.File);
        EXPECT_EQ(ReadShortcutTexts(c.Count), c.Expected) << c.What;
    }
    RemoveFile(ShortcutsFileName());
    EXPECT_EQ(ReadShortcutTexts(1), std::vector<std::wstring>{L""}) << "no file";
}

TEST_F(ShortcutsTest, LoadShortcutsGivesEachActionItsSectionsKey) {
    TActionList list(nullptr);
    std::vector<std::unique_ptr<TAction>> actions;
    for (int i = 0; i < 5; ++i) {
        actions.push_back(std::make_unique<TAction>(nullptr));
        actions.back()->SetActionList(&list);
        actions.back()->SetShortCut(ShortCut(VK_F12, 0));
    }
    WriteUtf16File(ShortcutsFileName(),
                   L"[Action1]\r\nShortcut=Shift+Ctrl+B\r\n[Action2]\r\nShortcut=Ctrl+Bogus\r\n"
                   L"[Action3]\r\nShortcut=Space\r\n");
    LoadShortcuts(list);
    EXPECT_EQ(actions[0]->ShortCut(), ShortCut('B', ssShift | ssCtrl));
    EXPECT_EQ(actions[1]->ShortCut(), 0) << "a text naming no key";
    EXPECT_EQ(actions[2]->ShortCut(), ShortCut(VK_SPACE, 0));
    EXPECT_EQ(actions[3]->ShortCut(), 0) << "a missing section";
    EXPECT_EQ(actions[4]->ShortCut(), 0) << "a missing section";
}

TEST_F(ShortcutsTest, WritingReplacesAHandEditedFile) {
    WriteUtf16File(ShortcutsFileName(), L"[Zeta]\r\nShortcut=F6\r\n[Action1]\r\nShortcut=F7\r\n[Action4]\r\nShortcut=F8\r\n");
    WriteShortcuts({L"Ctrl+Z", L"", L"F9"});
    const auto lines = ReadUtf16Lines(ShortcutsFileName());
    EXPECT_EQ(SectionNames(lines), (std::vector<std::wstring>{L"Action1", L"Action2", L"Action3"}));
    EXPECT_EQ(ReadShortcutTexts(4), (std::vector<std::wstring>{L"Ctrl+Z", L"", L"F9", L""}));
}

TEST_F(ShortcutsTest, KeysRoundTripThroughTheFileAsValueAndText) {
    // Letters, digits, function keys, the named keys and each modifier.
    const std::vector<std::pair<TShortCut, const wchar_t*>> keys = {
        {'A', L"A"},
        {'Z', L"Z"},
        {'0', L"0"},
        {'9', L"9"},
        {VK_F1, L"F1"},
        {VK_F12, L"F12"},
        {VK_BACK, L"BkSp"},
        {VK_TAB, L"Tab"},
        {VK_RETURN, L"Enter"},
        {VK_ESCAPE, L"Esc"},
        {VK_SPACE, L"Space"},
        {VK_PRIOR, L"PgUp"},
        {VK_NEXT, L"PgDn"},
        {VK_END, L"End"},
        {VK_HOME, L"Home"},
        {VK_LEFT, L"Left"},
        {VK_UP, L"Up"},
        {VK_RIGHT, L"Right"},
        {VK_DOWN, L"Down"},
        {VK_INSERT, L"Ins"},
        {VK_DELETE, L"Del"},
        {ShortCut('H', ssShift), L"Shift+H"},
        {ShortCut('H', ssCtrl), L"Ctrl+H"},
        {ShortCut('H', ssAlt), L"Alt+H"},
        {ShortCut(VK_F5, ssShift | ssCtrl | ssAlt), L"Shift+Ctrl+Alt+F5"},
        {ShortCut(VK_SPACE, ssCtrl), L"Ctrl+Space"},
        {ShortCut(VK_DELETE, ssShift | ssAlt), L"Shift+Alt+Del"},
    };
    std::vector<std::wstring> texts;
    for (const auto& [value, text] : keys) {
        EXPECT_EQ(ShortCutToText(value), text);
        EXPECT_EQ(TextToShortCut(text), value) << UTF8Encode(text);
        texts.push_back(ShortCutToText(value));
    }
    WriteShortcuts(texts);
    const std::vector<std::wstring> read = ReadShortcutTexts(static_cast<int>(keys.size()));
    ASSERT_EQ(read, texts);
    TActionList list(nullptr);
    std::vector<std::unique_ptr<TAction>> actions;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        actions.push_back(std::make_unique<TAction>(nullptr));
        actions.back()->SetActionList(&list);
    }
    LoadShortcuts(list);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(actions[i]->ShortCut(), keys[i].first) << i;
}

}  // namespace
