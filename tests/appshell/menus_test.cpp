// The interim menus against the designed composition: order, "&" captions,
// separators, shortcuts, drop-downs as sub-menus, entries following their
// actions, the recent files in the File menu and the popups.
#include "tests/appshell/appshell_test_util.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/menus.h"
#include "platform/rtl/sysutils.h"

namespace {

using MenusTest = MainWindowTest;

// Builds the main window, walks the menu trees its chrome holds and compares them, flattened to
// lists of strings, with lists written out here. Dump and DumpShown flatten a tree, the first with
// hidden entries and shortcuts, the second as shown on screen; MenuOf and ShownOf pick one
// top-level menu by caption and pass it to them. ExpectSeparatorsBetweenGroups checks the items
// themselves, so it needs no expected list. The tests call Make before they ask for chrome(), and
// a second window in the same test follows a Free. Captions are wide while test messages are
// narrow, hence the conversion to UTF-8.
std::string Narrow(const std::wstring& text) { return UTF8Encode(text); }

// One line per entry: caption, a tab and the shortcut when there is one,
// " (hidden)" for an invisible entry; sub-menu entries indented.
void Dump(TMenuItem* parent, std::vector<std::wstring>& lines, const std::wstring& indent = L"") {
    // The walk is depth first and leaves out the parent itself: an entry's line comes right before
    // those of its children, each level indented by two more spaces. Lines are appended without
    // clearing, so callers pass an empty vector.
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* m = parent->Items(i);
        std::wstring line = indent + m->Caption();
        // A shortcut of 0 means none, and then no tab is written either: "&New File\tCtrl+N" but
        // plain "Redo".
        if (m->ShortCut()) line += L"\t" + ShortCutToText(m->ShortCut());
        // Hidden entries keep their place in the list, so a test pins down their order as well as
        // their state.
        if (!m->Visible()) line += L" (hidden)";
        lines.push_back(line);
        // Children of a hidden entry are listed too, and carry the mark only if they are hidden
        // themselves.
        if (m->Count() > 0) Dump(m, lines, indent + L"  ");
    }
}

// The entries a user sees: visible ones only, sub-menus indented.
void DumpShown(TMenuItem* parent, std::vector<std::wstring>& lines, const std::wstring& indent = L"") {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* m = parent->Items(i);
        // Skipping here also drops the whole sub-menu of a hidden entry, whatever its children's
        // own Visible() says.
        if (!m->Visible()) continue;
        lines.push_back(indent + m->Caption());
        if (m->Count() > 0) DumpShown(m, lines, indent + L"  ");
    }
}

// Gives the lines below the top-level menu with this caption, not the caption itself. The "&" is
// part of the match; an unknown caption yields an empty list, which then fails the caller's
// comparison.
std::vector<std::wstring> ShownOf(TInterimChrome& chrome, const std::wstring& caption) {
    std::vector<std::wstring> lines;
    TMenuItem* root = chrome.MainMenu()->Items();
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Caption() == caption) DumpShown(root->Items(i), lines);
    return lines;
}

// No separator first, last or next to another among a menu's visible
// entries, in the menu and every sub-menu.
void ExpectSeparatorsBetweenGroups(TMenuItem* parent, const std::string& where) {
    // Hidden entries are removed first, so neighbours are judged as the user sees them. With A,
    // "-", a hidden B, "-" and C, the two separators end up next to each other and the check
    // fails, although B stands between them in the menu.
    std::vector<TMenuItem*> shown;
    for (int i = 0; i < parent->Count(); ++i)
        if (parent->Items(i)->Visible()) shown.push_back(parent->Items(i));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The recursion comes before the IsLine test, whose continue would otherwise skip the
        // sub-menus of ordinary entries. The path grows on the way down, as in "&Edit > Insert
        // &File", so a failure names the sub-menu.
        if (shown[i]->Count() > 0) ExpectSeparatorsBetweenGroups(shown[i], where + " > " + Narrow(shown[i]->Caption()));
        if (!shown[i]->IsLine()) continue;
        // The index counts shown entries only. A separator that is alone in its menu fails both
        // this check and the next, with i = 0 and a size of 1.
        EXPECT_NE(i, 0u) << where << ": a separator first";
        EXPECT_NE(i + 1, shown.size()) << where << ": a separator last";
        // The index is unsigned, so i - 1 at 0 would wrap round and read far outside the vector.
        if (i > 0) {
            EXPECT_FALSE(shown[i - 1]->IsLine()) << where << ": two separators at " << i;
        }
    }
}

// The counterpart of ShownOf for the complete menu: same lookup by exact caption, but hidden
// entries and shortcuts are in the result. An unknown caption gives an empty list here too.
std::vector<std::wstring> MenuOf(TInterimChrome& chrome, const std::wstring& caption) {
    std::vector<std::wstring> lines;
    TMenuItem* root = chrome.MainMenu()->Items();
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Caption() == caption) Dump(root->Items(i), lines);
    return lines;
}

// Comparing whole vectors checks number and order together. Other tests reach the File menu as
// Items(0) and depend on this order.
TEST_F(MenusTest, TheMenuBarHoldsElevenMenusInOrder) {
    Make(L"Velmora");
    std::vector<std::wstring> tops;
    TMenuItem* root = chrome().MainMenu()->Items();
    for (int i = 0; i < root->Count(); ++i) tops.push_back(root->Items(i)->Caption());
    EXPECT_EQ(tops, (std::vector<std::wstring>{L"&File", L"&Edit", L"&Effect", L"&Transport", L"&View",
                                               L"&Noise Reduction", L"&Analyze", L"&Bookmark", L"&Tools", L"&Options",
                                               L"&Help"}));
}

// The separator before the two disc entries is hidden along with them, and the one before the
// recent files heading likewise. That leaves a single visible separator between the save group and
// "&Resample".
TEST_F(MenusTest, FileMenuAsDesigned) {
    Make(L"Velmora");
    EXPECT_EQ(MenuOf(chrome(), L"&File"),
              (std::vector<std::wstring>{L"&New File\tCtrl+N", L"New &Record\tF5", L"-", L"&Open\tCtrl+O", L"&Load CD",
                                         L"-", L"&Save File\tCtrl+S", L"Save File &As", L"Save Select &Region As...",
                                         L"- (hidden)", L"Burn Audio CD (hidden)", L"Erase Disc (hidden)", L"-",
                                         L"&Resample", L"Edit ID3 Tags", L"- (hidden)",
                                         L"List of Recently Used Files (hidden)", L"-", L"Close File", L"E&xit"}));
}

// A drop-down becomes a sub-menu whose first entry repeats the caption of its parent, followed by
// a separator and the choices. That is why "Insert &File" appears twice, the second time indented.
TEST_F(MenusTest, EditMenuAsDesignedWithItsDropDownsAsSubMenus) {
    Make(L"Velmora");
    EXPECT_EQ(MenuOf(chrome(), L"&Edit"),
              (std::vector<std::wstring>{
                  L"&Undo\tCtrl+Z", L"Redo", L"-", L"Cu&t\tCtrl+X", L"&Copy\tCtrl+C", L"-", L"&Select All\tCtrl+A",
                  L"Select To Start\tShift+Home", L"Select To End\tShift+End", L"Select Specified Time\tCtrl+G", L"-",
                  L"&Delete\tDel", L"&Crop\tCtrl+T", L"&Mix File", L"&Repeat", L"-", L"Paste Mi&x", L"Copy To &New",
                  L"-", L"Trim St&art\tCtrl+M", L"Trim En&d\tCtrl+E", L"-", L"Silence S&el", L"-", L"Insert &File",
                  L"  Insert &File", L"  -", L"  Begin", L"  Current", L"  End", L"Insert Silen&ce",
                  L"  Insert Silen&ce", L"  -", L"  Begin", L"  Current", L"  End"}));
}

// Captions are compared character for character, and shortcuts in the form ShortCutToText gives
// them, with Shift ahead of Ctrl in "Shift+Ctrl+A".
TEST_F(MenusTest, TransportOptionsAndHelpMenusAsDesigned) {
    Make(L"Velmora");
    EXPECT_EQ(MenuOf(chrome(), L"&Transport"),
              (std::vector<std::wstring>{L"New &Record\tF5", L"-", L"&Stop\tEsc", L"&Play\tF9", L"&Pause",
                                         L"Play To End", L"L&oop Play\tShift+F9", L"-", L"&Go to Start\tHome",
                                         L"Re&wind\tF7", L"&Fast Forword\tF8", L"Go To &End\tEnd"}));
    EXPECT_EQ(MenuOf(chrome(), L"&Options"),
              (std::vector<std::wstring>{
                  L"O&ptions", L"&Windows Mixer", L"-", L"Quick Bar", L"  Quick Bar", L"  -",
                  L"  Show Command Bar\tShift+Ctrl+A", L"  -", L"  On the Left", L"  On the Right", L"-",
                  L"Horizontal Scale", L"  Horizontal Scale", L"  -", L"  Decimcal (m:ss.dddd)", L"  Sample", L"  -",
                  L"  Visible", L"Vertical Scale", L"  Vertical Scale", L"  -", L"  Sample Values",
                  L"  Normalized Values", L"  Decibel Values", L"  -", L"  Visiable", L"-", L"Welcome Window",
                  L"&Keyboard Shortcuts"}));
    EXPECT_EQ(MenuOf(chrome(), L"&Help"),
              (std::vector<std::wstring>{L"&Contents\tF1", L"Product Page", L"-", L"Version", L"-",
                                         L"1. Change audio source in Windows 7/8", L"2. Record Quick Tour",
                                         L"3. Importing Audio Tracks from CDs", L"4. Basic Audio Editing",
                                         L"5. Connecting Your Stereo Equipment", L"6. Bookmarks and Regions"}));
}

TEST_F(MenusTest, EffectMenusListThe28EffectsAndTheToolbarSeparatesThemInSix) {
    Make(L"Velmora");
    std::vector<std::wstring> effect = MenuOf(chrome(), L"&Effect");
    // Stops the test here on a wrong size, since front(), back() and index 3 below need the
    // elements to exist. Dump gives a separator a line of its own, so one slipping into this menu
    // would change the size as well.
    ASSERT_EQ(effect.size(), 28u);
    EXPECT_EQ(effect.front(), L"Ech&o");
    EXPECT_EQ(effect[3], L"Fade");
    EXPECT_EQ(effect.back(), L"Voice Breath Noise Reduction");
    const TBarMenu& bar = ToolbarComposition()[1];
    int separators = 0;
    // Toolbar separators are no entries of their own but a flag on the entry that follows, so
    // adding up the flags counts them.
    for (const TBarEntry& e : bar.Entries) separators += e.SeparatorBefore;
    EXPECT_EQ(bar.Entries.size(), 28u);
    EXPECT_EQ(separators, 6);
    // The popup of the Effect button holds the same entries.
    std::vector<std::wstring> popup;
    Dump(chrome().PopupMenuOf(L"dxRibbonPopupMenuEffect")->Items(), popup);
    EXPECT_EQ(popup, effect);
}

// Dump would mark a hidden entry, so a list without any mark also proves that the tools and the
// separators around them are visible.
TEST_F(MenusTest, CompanionToolsShowInToolsForTheirEditions) {
    Make(L"Lindqvar");
    EXPECT_EQ(MenuOf(chrome(), L"&Tools"),
              (std::vector<std::wstring>{L"Batch Converter", L"-", L"Text To &Speech", L"-", L"Merge Audio Files",
                                         L"WMA File Information", L"-", L"Rip Audio CD", L"-", L"Burn Audio CD",
                                         L"Erase Disc"}));
}

TEST_F(MenusTest, SeparatorsShowOnlyBetweenVisibleGroupsInEveryEdition) {
    const wchar_t* popups[] = {L"PopupMenu",
                               L"dxRibbonPopupMenuSelect",
                               L"dxRibbonPopupMenuEffect",
                               L"dxRibbonPopupMenuInsertSilence",
                               L"dxRibbonPopupMenuInsertFile",
                               L"dxRibbonPopupMenuLeftBar",
                               L"dxRibbonPopupMenuHS",
                               L"dxRibbonPopupMenuVS"};
    // The test's own title names no edition: everything shows. Velmora
    // hides the companion tools, Lindqvar shows them.
    for (const wchar_t* edition : {L"", L"Velmora", L"Lindqvar"}) {
        // Names the edition in each failure, as the same checks run once per round.
        SCOPED_TRACE(Narrow(edition));
        Make(edition);
        TMenuItem* root = chrome().MainMenu()->Items();
        for (int i = 0; i < root->Count(); ++i)
            ExpectSeparatorsBetweenGroups(root->Items(i), Narrow(root->Items(i)->Caption()));
        for (const wchar_t* name : popups) {
            TPopupMenu* popup = chrome().PopupMenuOf(name);
            // Must stop the test on null, because the next line dereferences the popup.
            ASSERT_NE(popup, nullptr) << Narrow(name);
            ExpectSeparatorsBetweenGroups(popup->Items(), Narrow(name));
        }
        Free();
    }

    // What a user of the edition without the tools sees.
    Make(L"Velmora");
    // These are the 20 lines of the full File menu less its 5 hidden ones, which leaves 15.
    EXPECT_EQ(ShownOf(chrome(), L"&File"),
              (std::vector<std::wstring>{L"&New File", L"New &Record", L"-", L"&Open", L"&Load CD", L"-",
                                         L"&Save File", L"Save File &As", L"Save Select &Region As...", L"-",
                                         L"&Resample", L"Edit ID3 Tags", L"-", L"Close File", L"E&xit"}));
    EXPECT_EQ(ShownOf(chrome(), L"&Tools"), (std::vector<std::wstring>{L"Batch Converter", L"-", L"Text To &Speech"}));
    // The recent files make a group of their own when there are any.
    chrome().AddRecentFile(L"C:\\a.wav");
    std::vector<std::wstring> file = ShownOf(chrome(), L"&File");
    // The number in front is part of the caption: the only recent file is entry 1.
    auto at = std::find(file.begin(), file.end(), L"&1 C:\\a.wav");
    ASSERT_NE(at, file.end());
    // Reading both neighbours needs the entry to be neither first nor last in the menu. With a
    // single file, a separator on either side means that it forms a whole group.
    EXPECT_EQ(*(at - 1), L"-");
    EXPECT_EQ(*(at + 1), L"-");
    ExpectSeparatorsBetweenGroups(chrome().MainMenu()->Items()->Items(0), "File with a recent file");
    chrome().SetRecentFiles({});
    // Back to the 15 lines from before the file was added, so the separator of the recent files
    // has gone with them.
    EXPECT_EQ(ShownOf(chrome(), L"&File").size(), 15u);
    // Showing the tools again brings their separators back.
    for (const TMainCommand& c : MainCommands()) {
        if (!c.Program) continue;
        // The action and the menu item are both switched on. No separator is touched here, so
        // those in the list below must come back by themselves.
        form->FindAction(c.Name)->SetVisible(true);
        chrome().SetItemVisible(c.Item, true);
    }
    EXPECT_EQ(ShownOf(chrome(), L"&Tools"),
              (std::vector<std::wstring>{L"Batch Converter", L"-", L"Text To &Speech", L"-", L"Merge Audio Files",
                                         L"WMA File Information", L"-", L"Rip Audio CD", L"-", L"Burn Audio CD",
                                         L"Erase Disc"}));
}

TEST_F(MenusTest, EntriesFollowTheirActionsAndTheRecentFilesShowInFile) {
    Make(L"Velmora");
    ScriptDocument(0);
    // The document state has to be scripted first, because this update is what carries it over to
    // the actions and their entries.
    form->ActionListUpdate();
    TMenuItem* root = chrome().MainMenu()->Items();
    TMenuItem* file = root->Items(0);
    TMenuItem* save = nullptr;
    for (int i = 0; i < file->Count(); ++i)
        if (file->Items(i)->Caption() == L"&Save File") save = file->Items(i);
    // The same pointer is read again after the shortcut changes, which shows that the existing
    // entry is updated in place.
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->Enabled());
    // A changed shortcut of the action shows on the entry, its caption stays.
    form->FindAction(L"ActionSaveFile")->SetShortCut(TextToShortCut(L"Ctrl+W"));
    EXPECT_EQ(ShortCutToText(save->ShortCut()), L"Ctrl+W");
    EXPECT_EQ(save->Caption(), L"&Save File");

    // The newest file takes the first place: b is added before a, so a becomes "&1" and b "&2".
    chrome().AddRecentFile(L"C:\\b.wav");
    chrome().AddRecentFile(L"C:\\a.wav");
    std::vector<std::wstring> lines = MenuOf(chrome(), L"&File");
    // The hidden heading serves as an anchor, with the files following directly after it.
    auto at = std::find(lines.begin(), lines.end(), L"List of Recently Used Files (hidden)");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), L"&1 C:\\a.wav");
    EXPECT_EQ(*(at + 2), L"&2 C:\\b.wav");
    // Clicking an entry reaches the main window's handler.
    TDialogScript script;
    // The click takes the missing file off the list and may change the menu during the loop, so
    // Count() is read afresh on each turn.
    for (int i = 0; i < file->Count(); ++i)
        if (file->Items(i)->Caption() == L"&2 C:\\b.wav") file->Items(i)->Click();
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"C:\\b.wav was not found.");
    // Only the file that was not found is dropped; the other one stays.
    EXPECT_EQ(chrome().RecentFiles(), std::vector<std::wstring>{L"C:\\a.wav"});
}

TEST_F(MenusTest, PopupsAndStatusPanelClicks) {
    Make(L"Velmora");
    std::vector<std::wstring> select;
    Dump(chrome().PopupMenuOf(L"dxRibbonPopupMenuSelect")->Items(), select);
    EXPECT_EQ(select, (std::vector<std::wstring>{L"Select To Start\tShift+Home", L"Select To End\tShift+End",
                                                 L"Select Specified Time\tCtrl+G", L"&Select All\tCtrl+A"}));
    std::vector<std::wstring> context;
    Dump(chrome().PopupMenuOf(L"PopupMenu")->Items(), context);
    EXPECT_EQ(context[4], L"&Paste\tCtrl+V");
    EXPECT_EQ(context.back(), L"&Add Region\tCtrl+R");
    // The position panels pop the selection menu up; the others do nothing.
    chrome().OnPanelClick(1, 0);
    // Has to be checked before the loop below, whose clicks do open a popup.
    EXPECT_TRUE(chrome().LastPopup().empty());
    // The first pair spells out the type, from which the braced ones after it are built.
    for (auto [bar, panel] : {std::pair{1, 2}, {1, 3}, {2, 1}, {2, 2}}) {
        chrome().OnPanelClick(bar, panel);
        EXPECT_EQ(chrome().LastPopup(), L"dxRibbonPopupMenuSelect");
    }
}

}  // namespace
