// The shortcut file: the file written on first run, positional reading of
// hand-edited files, and applying it to an action list. (The action order
// it is keyed on is the main window's command table's.)
#include "appmodel/shortcutsfile.h"

#include "tests/appmodel/appmodel_test_util.h"

#include "platform/controls/actnlist.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

class ShortcutsTest : public AppModelFolderTest {};

// Sections are numbered by the position of the action in the array, and the action's own name is
// not what they are called. An action without a shortcut still gets its section, because later
// sections would otherwise move up by one.
TEST_F(ShortcutsTest, TheFirstRunWritesEveryCommandAndLaterRunsKeepTheFile) {
    // An action list of its own (the main window gives its command table's).
    const TMainAction actions[] = {
        {L"ActionUndo", L"Ctrl+Z"}, {L"ActionRedo", L""}, {L"ActionBurnCD", L""}, {L"ActionPlayAndPause", L"Space"}};
    WriteDefaultShortcuts(actions);
    EXPECT_EQ(ShortcutsFileName(), folder + L"Shortcut201202.dat");
    const auto lines = ReadUtf16Lines(ShortcutsFileName());
    const auto sections = SectionNames(lines);
    // An ASSERT, since the loop below uses the section index on actions.
    ASSERT_EQ(sections.size(), std::size(actions));
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const std::wstring name = L"Action" + std::to_wstring(k + 1);
        EXPECT_EQ(sections[k], name);
        // The section must hold exactly this one line; for an empty shortcut that is "Shortcut="
        // with nothing after it.
        EXPECT_EQ(SectionLines(lines, name), std::vector<std::wstring>{L"Shortcut=" + std::wstring(actions[k].DesignedShortCut)});
    }

    WriteUtf16File(ShortcutsFileName(), L"[Action1]\r\nShortcut=F11\r\n");
    WriteDefaultShortcuts(actions);
    // F11 instead of Ctrl+Z shows that the second call did not overwrite the file, and the empty
    // second entry that it did not fill in missing sections either.
    EXPECT_EQ(ReadShortcutTexts(2), (std::vector<std::wstring>{L"F11", L""})) << "an existing file is left alone";
}

// The n-th section in the file supplies entry n, whatever it is called. In the third case
// [Action1] stands second and so gives the second text, F7, while [Action9] has no Shortcut key
// and yields an empty one.
TEST_F(ShortcutsTest, SectionsAreReadByPosition) {
    struct TCase {
        const wchar_t* File;
        // Also the length of the result: missing sections are padded with empty texts up to it,
        // and surplus ones are dropped.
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
    // The last case left an empty file behind, so it has to go before the missing file can be
    // tested as a case of its own.
    RemoveFile(ShortcutsFileName());
    EXPECT_EQ(ReadShortcutTexts(1), std::vector<std::wstring>{L""}) << "no file";
}

TEST_F(ShortcutsTest, LoadShortcutsGivesEachActionItsSectionsKey) {
    // Declared before the actions so that it is destroyed after them, while they may still refer
    // to it.
    TActionList list(nullptr);
    std::vector<std::unique_ptr<TAction>> actions;
    for (int i = 0; i < 5; ++i) {
        actions.push_back(std::make_unique<TAction>(nullptr));
        actions.back()->SetActionList(&list);
        // Every action starts with F12, so a 0 after the load proves that the old key was cleared
        // and not just left unset.
        actions.back()->SetShortCut(ShortCut(VK_F12, 0));
    }
    WriteUtf16File(ShortcutsFileName(),
                   L"[Action1]\r\nShortcut=Shift+Ctrl+B\r\n[Action2]\r\nShortcut=Ctrl+Bogus\r\n"
                   L"[Action3]\r\nShortcut=Space\r\n");
    LoadShortcuts(list);
    EXPECT_EQ(actions[0]->ShortCut(), ShortCut('B', ssShift | ssCtrl));
    // The text is rejected as a whole; the valid Ctrl part does not survive on its own.
    EXPECT_EQ(actions[1]->ShortCut(), 0) << "a text naming no key";
    EXPECT_EQ(actions[2]->ShortCut(), ShortCut(VK_SPACE, 0));
    EXPECT_EQ(actions[3]->ShortCut(), 0) << "a missing section";
    EXPECT_EQ(actions[4]->ShortCut(), 0) << "a missing section";
}

// The old file also has three sections, but with other names. Finding just Action1 to Action3
// afterwards shows that nothing of it, not even [Action4], was kept.
TEST_F(ShortcutsTest, WritingReplacesAHandEditedFile) {
    WriteUtf16File(ShortcutsFileName(), L"[Zeta]\r\nShortcut=F6\r\n[Action1]\r\nShortcut=F7\r\n[Action4]\r\nShortcut=F8\r\n");
    WriteShortcuts({L"Ctrl+Z", L"", L"F9"});
    const auto lines = ReadUtf16Lines(ShortcutsFileName());
    EXPECT_EQ(SectionNames(lines), (std::vector<std::wstring>{L"Action1", L"Action2", L"Action3"}));
    // The empty second text keeps its place, so F9 is still read third; the fourth entry has no
    // section.
    EXPECT_EQ(ReadShortcutTexts(4), (std::vector<std::wstring>{L"Ctrl+Z", L"", L"F9", L""}));
}

// One list of keys passes through three stages: value to text and back, text through the file, and
// file to actions. The index links them, so entry i must come out as key i at each stage.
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
    // Ends the test here if the file changed a text, so that a failure further down points to
    // LoadShortcuts.
    ASSERT_EQ(read, texts);
    TActionList list(nullptr);
    std::vector<std::unique_ptr<TAction>> actions;
    // One action per key, with no shortcut assigned beforehand, so what is checked below was put
    // there by the load.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        actions.push_back(std::make_unique<TAction>(nullptr));
        actions.back()->SetActionList(&list);
    }
    LoadShortcuts(list);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(actions[i]->ShortCut(), keys[i].first) << i;
}

}  // namespace
