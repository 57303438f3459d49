// The main window with its menus and toolbars on the bar manager, read
// through the manager's model: the manager as designed, the four bars,
// every menu, toolbar and popup menu against the designed composition
// (captions, group starts, shortcuts, drop-down menus, check buttons), the
// commands and states of the items, the recent-files entry, the popups at
// a point and at the cursor, and the layout store in the registry.
#include "tests/appshell/appshell_test_util.h"

#include <windows.h>

#include <algorithm>

#include "appmodel/globals.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/ticker.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

namespace {

// Every test starts from a deleted store, unless it tests persistence, and
// leaves none behind (the fixture sees to it).
class BarChromeTest : public MainWindowTest {
protected:
    // The result is null both for an unknown name and for an item that is not a button. The tests
    // mostly use it without a check, so a renamed item shows as a crash and not as a failed
    // expectation.
    TdxBarButton* Button(const std::wstring& name) const { return dynamic_cast<TdxBarButton*>(bars().Item(name)); }
};

std::string Narrow(const std::wstring& text) { return UTF8Encode(text); }

// A check button's style, group and state: " [check 1 down]".
std::wstring CheckText(TdxBarItem* item) {
    // Items that are not check buttons give an empty text, so Dump can append the result to any
    // line. Group 0 means no group and is left out: a lone button that is down reads " [check
    // down]", one in group 4 " [check 4 down]".
    auto* button = dynamic_cast<TdxBarButton*>(item);
    if (!button || button->ButtonStyle() != bsChecked) return L"";
    std::wstring text = L" [check";
    if (button->GroupIndex()) text += L" " + std::to_wstring(button->GroupIndex());
    if (button->Down()) text += L" down";
    return text + L"]";
}

// One line per link as a menu shows it: a group start as "-" before its
// link, the caption, a tab and the shortcut when there is one, the check
// button's style, " (hidden)" for what the menu does not show (a link or a
// group start); a drop-down button's menu follows indented.
void Dump(TdxBarItemLinks* links, std::vector<std::wstring>& lines, const std::wstring& indent = L"") {
    // Walks all links by index, not just the visible ones, so that hidden entries are part of the
    // expected text and a command that is missing can be told from one that is hidden.
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* link = links->GetItem(i);
        const bool shown = links->IndexOfVisibleItem(link) >= 0;
        const bool groupShown = shown && link->BeginGroup();
        // StoredBeginGroup is the designed mark, BeginGroup what the menu draws. They differ both
        // ways: a marked link that is hidden, or is the first shown, gives "- (hidden)", while an
        // unmarked link after a hidden marked one takes over the group start and gives a plain
        // "-".
        if (link->StoredBeginGroup() || groupShown) lines.push_back(indent + L"-" + (groupShown ? L"" : L" (hidden)"));
        // The caption is the link's, which may differ from the item's, while the shortcut and
        // check state come from the item and so are alike in each of its places.
        std::wstring line = indent + link->Caption();
        if (link->Item()->ShortCut()) line += L"\t" + ShortCutToText(link->Item()->ShortCut());
        line += CheckText(link->Item());
        if (!shown) line += L" (hidden)";
        lines.push_back(line);
        // The sub-entries are listed even when the button itself is hidden. Each level adds two
        // spaces, which is why the expected lists below hold lines such as "  Begin".
        if (auto* button = dynamic_cast<TdxBarButton*>(link->Item()); button && button->DropDownMenu())
            Dump(button->DropDownMenu()->ItemLinks(), lines, indent + L"  ");
    }
}

// A null list gives no lines, so a menu that was not found fails the comparison with its expected
// text and does not crash the test.
std::vector<std::wstring> DumpOf(TdxBarItemLinks* links) {
    std::vector<std::wstring> lines;
    if (links) Dump(links, lines);
    return lines;
}

// The lines a user sees: without what is hidden.
std::vector<std::wstring> Shown(std::vector<std::wstring> lines) {
    // Relies on the exact suffix that Dump writes. It removes hidden links and hidden group starts
    // alike, and since each line carries its own mark, the entries under a hidden button stay
    // unless they are hidden too.
    std::erase_if(lines, [](const std::wstring& l) { return l.find(L" (hidden)") != std::wstring::npos; });
    return lines;
}

// The captions of a toolbar's links, "-" before a group start.
std::vector<std::wstring> Captions(TdxBarItemLinks* links) {
    std::vector<std::wstring> captions;
    // Unlike Dump, this reads the designed marks and ignores visibility, so the result does not
    // depend on the edition. The "-" entries shift positions: an index into this vector equals the
    // link index only before the first group start.
    for (int i = 0; i < links->Count(); ++i) {
        if (links->GetItem(i)->StoredBeginGroup()) captions.push_back(L"-");
        captions.push_back(links->GetItem(i)->Caption());
    }
    return captions;
}

// The group starts a menu shows: never on its first shown link; on a
// shown link exactly when it or a hidden link since the shown link before
// starts a group. So a line never stands first or last, nor two in a row,
// whatever the edition hides. Drop-down menus too.
void ExpectGroupStartsBetweenShownGroups(TdxBarItemLinks* links) {
    // previous is the index of the last shown link, -1 before the first. The inner loop scans from
    // the link after it up to the current one. For A, a hidden B that starts a group, and C, the
    // scan for C covers B and C, so C has to start a group though it has no mark. The v > 0
    // condition covers the first shown link, which never draws a line whatever is marked before
    // it.
    int previous = -1;
    for (int v = 0; v < links->GetVisibleItemCount(); ++v) {
        TdxBarItemLink* link = links->GetVisibleItem(v);
        bool starts = false;
        for (int i = previous + 1; i <= link->Index(); ++i) starts = starts || links->GetItem(i)->StoredBeginGroup();
        EXPECT_EQ(link->BeginGroup(), v > 0 && starts) << Narrow(link->Caption());
        previous = link->Index();
        // Drop-down menus have their own link list and so their own first shown link; the rule
        // starts afresh in each.
        if (auto* button = dynamic_cast<TdxBarButton*>(link->Item()); button && button->DropDownMenu())
            ExpectGroupStartsBetweenShownGroups(button->DropDownMenu()->ItemLinks());
    }
}

// ---------------------------------------------------------------------------
// The manager and its bars
// ---------------------------------------------------------------------------

TEST_F(BarChromeTest, TheManagerReadsBackAsDesigned) {
    Make(L"Velmora");
    // Taken once after Make, since each Make builds a new window. The pointer is good until the
    // window is freed.
    TdxBarManager* m = bars().Manager();
    EXPECT_EQ(m->Owner(), form);
    EXPECT_EQ(m->Style(), bmsOffice11);
    EXPECT_EQ(m->LookAndFeel()->GetKind(), lfOffice11);
    EXPECT_EQ(m->MenuAnimations(), maFade);
    EXPECT_TRUE(m->ShowShortCutInHint());
    EXPECT_FALSE(m->UseSystemFont());
    EXPECT_EQ(m->Font()->Name(), L"Tahoma");
    EXPECT_EQ(m->Font()->Size(), 8);
    EXPECT_TRUE(m->StoreInRegistry());
    EXPECT_EQ(m->RegistryPath(), L"\\Software\\vi20120118\\");
    EXPECT_TRUE(m->CanReset()) << "built as the window's design";
    std::vector<std::wstring> categories;
    // The names are compared as an ordered list because an item stores its category as an index
    // into it. Inserting a name in the middle would move the items behind it to other categories.
    for (int i = 0; i < m->Categories()->Count(); ++i) categories.push_back(m->Categories()->Strings(i));
    EXPECT_EQ(categories, (std::vector<std::wstring>{L"File", L"Editing", L"Effect", L"Transport", L"View", L"Tools",
                                                     L"Options", L"Bookmark", L"Help", L"Menu", L"Toolbar"}));
    // The lists are matched first with ASSERT, so that the sizes and colour depths read below
    // through bars() are known to be those of the lists the manager uses.
    ASSERT_EQ(m->ImageOptions()->Images(), bars().SmallImages());
    ASSERT_EQ(m->ImageOptions()->LargeImages(), bars().LargeImages());
    EXPECT_EQ(bars().SmallImages()->Width(), 16);
    EXPECT_EQ(bars().LargeImages()->Width(), 32);
    EXPECT_EQ(bars().SmallImages()->ColorDepth(), cd32Bit);
    EXPECT_EQ(bars().LargeImages()->ColorDepth(), cd32Bit);
    EXPECT_EQ(form->Menu(), nullptr) << "no native menu bar";
}

TEST_F(BarChromeTest, FourBarsStandInTheTopDockSite) {
    Make(L"Velmora");
    TdxBarManager* m = bars().Manager();
    // The loop below indexes both the manager's bars and the table with the same i, so a wrong
    // count has to end the test here.
    ASSERT_EQ(m->Bars()->Count(), 4);
    struct Row {
        const wchar_t* caption;
        int row;
        int left;
    };
    const Row rows[] = {{L"MainMenu", 0, 0}, {L"File", 1, 0}, {L"Effect", 2, 0}, {L"Transport", 2, 697}};
    // The table is in the manager's own order, so this also fixes the bar numbers: 0 for the menu
    // bar, 1 for File, 2 for Effect and 3 for Transport. The layout store uses the same numbers in
    // its section names Bar0 to Bar3.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(Narrow(rows[i].caption));
        TdxBar* bar = m->Bars()->Items(i);
        EXPECT_EQ(bar->Caption(), rows[i].caption);
        EXPECT_EQ(bar->DockingStyle(), dsTop);
        EXPECT_TRUE(bar->Visible());
        EXPECT_EQ(bar->Row(), rows[i].row);
        EXPECT_TRUE(bar->Predefined());
        // The first bar alone may be the main menu, so the expected value is computed from the
        // index and not kept in the table.
        EXPECT_EQ(bar->IsMainMenu(), i == 0);
        // The toolbars keep the default quick customizing.
        EXPECT_TRUE(bar->AllowQuickCustomizing());
    }
    // Effect and Transport share row 2. Effect starts at the left edge, and this offset places
    // Transport to the right of it.
    EXPECT_EQ(m->Bars()->Items(3)->DockedLeft(), 697);
    TdxBar* menu = bars().Bar(L"MainMenu");
    // Asked in two ways: the manager's idea of its main menu must be the very bar that is found by
    // name.
    EXPECT_EQ(m->GetMainMenuBar(), menu);
    EXPECT_TRUE(menu->WholeRow());
    EXPECT_TRUE(menu->MultiLine());
    EXPECT_FALSE(menu->AllowClose());
    // Customized as the toolbars are, so that a command can be dragged into
    // its menus while the Customize dialog is open; yet it cannot be closed
    // or deleted.
    EXPECT_TRUE(menu->AllowCustomizing());
    EXPECT_FALSE(menu->CanClose()) << "not closable";
    EXPECT_FALSE(menu->CanDelete()) << "not deletable";
    EXPECT_TRUE(bars().Bar(L"File")->AllowClose());
    EXPECT_TRUE(bars().Bar(L"File")->AllowCustomizing());
}

TEST_F(BarChromeTest, TheItemsTakeTheCategoryOfTheirFirstPlace) {
    Make(L"Velmora");
    // A sample from the categories, with items that stand in more than one place among them. "Burn
    // Audio CD", for example, is listed in both the File and the Tools menu, and the table expects
    // File for dxBarButtonBurnCD.
    struct Row {
        const wchar_t* item;
        const wchar_t* category;
    } rows[] = {{L"dxBarButtonNewFile", L"File"},          {L"dxBarButtonUndo", L"Editing"},
                {L"dxBarButtonEcho", L"Effect"},           {L"dxBarButtonVibrato", L"Effect"},
                {L"dxBarButtonStop", L"Transport"},        {L"dxBarButtonSelect", L"View"},
                {L"dxBarButtonFrequencyAnalysis", L"Tools"}, {L"dxBarButtonMergeFiles", L"Tools"},
                {L"dxBarButtonBurnCD", L"File"},           {L"dxBarButtonQuickBar", L"Options"},
                {L"dxBarButtonSetBookmark", L"Bookmark"},  {L"dxBarButtonFAQ1", L"Help"},
                {L"dxBarSubItemFile", L"Menu"},            {L"dxBarSubItemNoiseReduction", L"Menu"},
                {L"dxBarButtonEffect", L"Toolbar"},        {L"dxBarButtonPaste", L"Toolbar"},
                {L"dxBarButtonShowCommandBar", L"Toolbar"}, {L"dxBarMRUFiles", L"File"}};
    for (const Row& row : rows) {
        // A name that finds no item ends the test before the item is used; the message says which
        // row it was.
        TdxBarItem* item = bars().Item(row.item);
        ASSERT_NE(item, nullptr) << Narrow(row.item);
        // Category is an index into the manager's list. Comparing the name it leads to keeps this
        // table readable and free of category numbers.
        EXPECT_EQ(bars().Manager()->Categories()->Strings(item->Category()), row.category) << Narrow(row.item);
    }
    // One item, several links: "Open" on the File toolbar and in the File
    // menu are one large button.
    auto* open = dynamic_cast<TdxBarLargeButton*>(bars().Item(L"dxBarButtonOpenFile"));
    ASSERT_NE(open, nullptr);
    // The count is of places, not of buttons: a second button with the same caption would leave
    // this one with a single link.
    EXPECT_EQ(open->GetLinkCount(), 2);
    EXPECT_EQ(open->Action(), form->FindAction(L"ActionOpenFile"));
}

// ---------------------------------------------------------------------------
// The composition
// ---------------------------------------------------------------------------

TEST_F(BarChromeTest, TheMenuBarHoldsElevenMenusInOrder) {
    Make(L"Velmora");
    // Captions writes a "-" for a designed group start, so the exact comparison also shows that
    // the menu bar has none. The ampersands are part of the captions and mark the access keys.
    EXPECT_EQ(Captions(bars().Bar(L"MainMenu")->ItemLinks()),
              (std::vector<std::wstring>{L"&File", L"&Edit", L"&Effect", L"&Transport", L"&View", L"&Noise Reduction",
                                         L"&Analyze", L"&Bookmark", L"&Tools", L"&Options", L"&Help"}));
}

TEST_F(BarChromeTest, FileAndEditMenusAsDesigned) {
    Make(L"Velmora");
    // A worked case of Dump's hidden marks. The two disc commands are hidden in this edition and
    // form a whole group, so their group start is hidden with them, while "&Resample" has its own
    // mark and still draws a line. The recent-files entry is hidden because no files are listed
    // yet.
    EXPECT_EQ(DumpOf(MenuLinks(L"&File")),
              (std::vector<std::wstring>{L"&New File\tCtrl+N", L"New &Record\tF5", L"-", L"&Open\tCtrl+O", L"&Load CD",
                                         L"-", L"&Save File\tCtrl+S", L"Save File &As", L"Save Select &Region As...",
                                         L"- (hidden)", L"Burn Audio CD (hidden)", L"Erase Disc (hidden)", L"-",
                                         L"&Resample", L"Edit ID3 Tags", L"- (hidden)",
                                         L"List of Recently Used Files (hidden)", L"-", L"Close File", L"E&xit"}));
    // "Insert &File" and "Insert Silen&ce" are drop-down buttons, so Dump lists their menus
    // indented below them. The captions are the same in both, which makes the position in the list
    // the only thing that tells them apart.
    EXPECT_EQ(DumpOf(MenuLinks(L"&Edit")),
              (std::vector<std::wstring>{
                  L"&Undo\tCtrl+Z", L"Redo", L"-", L"Cu&t\tCtrl+X", L"&Copy\tCtrl+C", L"-", L"&Select All\tCtrl+A",
                  L"Select To Start\tShift+Home", L"Select To End\tShift+End", L"Select Specified Time\tCtrl+G", L"-",
                  L"&Delete\tDel", L"&Crop\tCtrl+T", L"&Mix File", L"&Repeat", L"-", L"Paste Mi&x", L"Copy To &New",
                  L"-", L"Trim St&art\tCtrl+M", L"Trim En&d\tCtrl+E", L"-", L"Silence S&el", L"-", L"Insert &File",
                  L"  Begin", L"  Current", L"  End", L"Insert Silen&ce", L"  Begin", L"  Current", L"  End"}));
    // The drop-down buttons run their command with the main part.
    EXPECT_EQ(Button(L"dxBarButtonInsertFile")->ButtonStyle(), bsDropDown);
    EXPECT_EQ(Button(L"dxBarButtonInsertFile")->Action(), form->FindAction(L"ActionInsertFileCurrent"));
}

TEST_F(BarChromeTest, TransportViewOptionsAndHelpMenusAsDesignedWithTheirCheckButtons) {
    Make(L"Velmora");
    // "New &Record" appears here with the same shortcut as in the File menu, because the shortcut
    // belongs to the item and not to the place.
    EXPECT_EQ(DumpOf(MenuLinks(L"&Transport")),
              (std::vector<std::wstring>{L"New &Record\tF5", L"-", L"&Stop\tEsc", L"&Play\tF9", L"&Pause",
                                         L"Play To End", L"L&oop Play\tShift+F9", L"-", L"&Go to Start\tHome",
                                         L"Re&wind\tF7", L"&Fast Forword\tF8", L"Go To &End\tEnd"}));
    std::vector<std::wstring> view = DumpOf(MenuLinks(L"&View"));
    // Guards the begin() + 12 below, which would run past the end of a shorter list. Only the
    // first twelve lines and the last one are compared.
    ASSERT_GE(view.size(), 12u);
    EXPECT_EQ(std::vector<std::wstring>(view.begin(), view.begin() + 12),
              (std::vector<std::wstring>{L"Waveform Mode [check 1 down]", L"Spectral Mode [check 1]", L"-",
                                         L"Left Channel", L"Right Channel", L"Both Channels", L"-", L"&Select\tCtrl+G",
                                         L"  Select To Start\tShift+Home", L"  Select To End\tShift+End",
                                         L"  Select Specified Time\tCtrl+G", L"  &Select All\tCtrl+A"}));
    EXPECT_EQ(view.back(), L"Vertical Zoom Out");
    // The settings' defaults: the command panel shown on the left, both
    // axes visible in their default formats.
    EXPECT_EQ(DumpOf(MenuLinks(L"&Options")),
              (std::vector<std::wstring>{
                  L"O&ptions", L"&Windows Mixer", L"-", L"Quick Bar", L"  Show Command Bar\tShift+Ctrl+A [check down]",
                  L"  -", L"  On the Left [check 4 down]", L"  On the Right [check 4]", L"-", L"Horizontal Scale",
                  L"  Decimcal (m:ss.dddd) [check 2 down]", L"  Sample [check 2]", L"  -", L"  Visible [check down]",
                  L"Vertical Scale", L"  Sample Values [check 3]", L"  Normalized Values [check 3]",
                  L"  Decibel Values [check 3 down]", L"  -", L"  Visiable [check down]", L"-", L"Welcome Window",
                  L"&Keyboard Shortcuts"}));
    EXPECT_EQ(DumpOf(MenuLinks(L"&Help")),
              (std::vector<std::wstring>{L"&Contents\tF1", L"Product Page", L"-", L"Version", L"-",
                                         L"1. Change audio source in Windows 7/8", L"2. Record Quick Tour",
                                         L"3. Importing Audio Tracks from CDs", L"4. Basic Audio Editing",
                                         L"5. Connecting Your Stereo Equipment", L"6. Bookmarks and Regions"}));
    // Counts items and not links, so a check button placed in several menus counts once. The
    // twelve are two view modes, the command bar switch, its two sides, two horizontal formats,
    // three vertical formats and the two axis switches.
    int checkButtons = 0;
    for (int i = 0; i < bars().Manager()->GetItemCount(); ++i)
        if (auto* b = dynamic_cast<TdxBarButton*>(bars().Manager()->GetItems(i)); b && b->ButtonStyle() == bsChecked)
            ++checkButtons;
    EXPECT_EQ(checkButtons, 12);
}

TEST_F(BarChromeTest, EffectMenuToolbarAndPopupListThe28Effects) {
    Make(L"Velmora");
    std::vector<std::wstring> effect = DumpOf(MenuLinks(L"&Effect"));
    // The size is asserted first because front, back and index 3 are read from the vector next. As
    // every line of Dump counts, 28 also means no group starts and no drop-down entries.
    ASSERT_EQ(effect.size(), 28u);
    EXPECT_EQ(effect.front(), L"Ech&o");
    EXPECT_EQ(effect[3], L"Fade");
    EXPECT_EQ(effect.back(), L"Voice Breath Noise Reduction");
    // The popup is compared with the menu just read, not with a list of its own, so the two have
    // to be changed together.
    EXPECT_EQ(DumpOf(bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks()), effect);
    std::vector<std::wstring> toolbar = Captions(bars().Bar(L"Effect")->ItemLinks());
    // The toolbar divides the effects into groups and the menu does not. The group starts are
    // counted and then removed, so that the order of the effects can be compared alone.
    EXPECT_EQ(std::count(toolbar.begin(), toolbar.end(), L"-"), 6);
    std::erase(toolbar, L"-");
    std::vector<std::wstring> plain = effect;
    // Captions on one side, Dump lines on the other: they are equal only while no effect in the
    // menu is hidden or has a shortcut or check state, since each of these would add text to its
    // line.
    EXPECT_EQ(toolbar, plain);
    EXPECT_EQ(DumpOf(MenuLinks(L"&Noise Reduction")),
              (std::vector<std::wstring>{L"&Noise Reduction", L"-", L"Cassette Noise Reduction",
                                         L"Voice Breath Noise Reduction"}));
    EXPECT_EQ(DumpOf(MenuLinks(L"&Analyze")), std::vector<std::wstring>{L"&Frequency Analysis (FFT)"});
    // "Open Bookmark List" and "Open Region List" differ from their neighbours only by the added
    // Shift key, so a shortcut lost or swapped between the pairs shows here.
    EXPECT_EQ(DumpOf(MenuLinks(L"&Bookmark")),
              (std::vector<std::wstring>{L"&Set Bookmark\tCtrl+B", L"&Open Bookmark List\tShift+Ctrl+B", L"-",
                                         L"&Add Region\tCtrl+R", L"&Open Region List\tShift+Ctrl+R"}));
}

TEST_F(BarChromeTest, TheFileAndTransportToolbarsAsDesigned) {
    Make(L"Velmora");
    // Twenty links and four group starts. Link indexes skip the group starts, so "Paste Mix" is
    // link 9 although it is element 10 of this list; the lookup below uses the link index.
    EXPECT_EQ(Captions(bars().Bar(L"File")->ItemLinks()),
              (std::vector<std::wstring>{L"New", L"&Record", L"Open", L"Save", L"Save As", L"-", L"Undo", L"Redo",
                                         L"Cut", L"Copy", L"Paste Mix", L"P.New", L"Mix", L"Del", L"Trim", L"-",
                                         L"&Effect", L"-", L"Sel St", L"Sel Ed", L"Sel", L"-", L"Cues", L"Key"}));
    // The paste button is named after what it runs, Paste Mix (its hint is
    // that command's too): the toolbar has no plain Paste.
    TdxBarItem* paste = bars().Bar(L"File")->ItemLinks()->GetItem(9)->Item();
    // Asserted because the action is used right after. An item without an action would be a button
    // with a click handler of its own.
    ASSERT_NE(paste->Action(), nullptr);
    EXPECT_EQ(paste->Action()->Name(), L"ActionPasteMix");
    // This is the item's caption. The toolbar shows "Paste Mix", which is the link's own caption
    // and hides the item's there.
    EXPECT_EQ(paste->Caption(), L"Paste Mi&x...");
    // Large buttons, each with its glyph in both image lists.
    TdxBarItemLinks* file = bars().Bar(L"File")->ItemLinks();
    for (int i = 0; i < file->Count(); ++i) {
        // The cast is asserted for each link, as a plain button on this toolbar would have no
        // large glyph to ask about. The index is in the message because there is no button to name
        // at that point.
        auto* large = dynamic_cast<TdxBarLargeButton*>(file->GetItem(i)->Item());
        ASSERT_NE(large, nullptr) << i;
        EXPECT_TRUE(large->IsLargeImageAssigned()) << Narrow(large->Name());
    }
    auto* effect = Button(L"dxBarButtonEffect");
    EXPECT_EQ(effect->ButtonStyle(), bsDropDown);
    // Pointer equality: the toolbar's drop-down is the same popup object that the Effect test
    // compares with the menu, so the two cannot drift apart.
    EXPECT_EQ(effect->DropDownMenu(), bars().PopupMenu(L"dxRibbonPopupMenuEffect"));
    EXPECT_EQ(Captions(bars().Bar(L"Transport")->ItemLinks()),
              (std::vector<std::wstring>{L"&Play", L"&Pause", L"&Stop", L"Play To End", L"L&oop Play"}));
    // The Effect and Transport toolbars show small glyphs.
    for (const wchar_t* bar : {L"Effect", L"Transport"}) {
        TdxBarItemLinks* links = bars().Bar(bar)->ItemLinks();
        for (int i = 0; i < links->Count(); ++i) EXPECT_TRUE(links->GetItem(i)->Item()->HasImage()) << i;
    }
}

TEST_F(BarChromeTest, TheEightPopupMenusAsDesigned) {
    Make(L"Velmora");
    EXPECT_EQ(DumpOf(bars().PopupMenu(L"dxRibbonPopupMenuSelect")->ItemLinks()),
              (std::vector<std::wstring>{L"Select To Start\tShift+Home", L"Select To End\tShift+End",
                                         L"Select Specified Time\tCtrl+G", L"&Select All\tCtrl+A"}));
    std::vector<std::wstring> context = DumpOf(bars().PopupMenu(L"PopupMenu")->ItemLinks());
    // Guards the fixed indexes 0 and 4 below. They count Dump lines, so a group start before
    // "&Paste" would take up an index too.
    ASSERT_GE(context.size(), 5u);
    EXPECT_EQ(context[0], L"&Undo\tCtrl+Z");
    EXPECT_EQ(context[4], L"&Paste\tCtrl+V");
    EXPECT_EQ(context.back(), L"&Add Region\tCtrl+R");
    // Only its presence is checked, as the place of "&Effect" among the lines is not fixed by this
    // test.
    EXPECT_NE(std::find(context.begin(), context.end(), L"&Effect"), context.end());
    EXPECT_EQ(DumpOf(bars().PopupMenu(L"dxRibbonPopupMenuInsertSilence")->ItemLinks()),
              (std::vector<std::wstring>{L"Begin", L"Current", L"End"}));
    int recentItemsMenus = 0;
    // The composition is the design data and the popups are the built objects. Going through the
    // data finds a menu that was designed but not built, and comparing the link counts finds
    // entries lost on the way.
    for (const TBarMenu& menu : PopupComposition()) {
        TdxBarPopupMenu* popup = bars().PopupMenu(menu.Name);
        ASSERT_NE(popup, nullptr) << Narrow(menu.Name);
        EXPECT_EQ(popup->ItemLinks()->Count(), static_cast<int>(menu.Entries.size())) << Narrow(menu.Name);
        EXPECT_FALSE(popup->UseOwnFont());
        // The bool adds 0 or 1, so the sum is the number of popups that use recent items. The
        // checks after the loop expect one such popup and then name it, which together rule out
        // all the others.
        recentItemsMenus += popup->UseRecentItems();
    }
    EXPECT_EQ(PopupComposition().size(), 8u);
    EXPECT_EQ(recentItemsMenus, 1);
    EXPECT_TRUE(bars().PopupMenu(L"dxRibbonPopupMenuEffect")->UseRecentItems());
}

TEST_F(BarChromeTest, GroupStartsShowOnlyBetweenVisibleGroupsInEveryEdition) {
    // The test's own title names no edition: everything shows. Velmora
    // hides the companion tools, Lindqvar shows them.
    for (const wchar_t* edition : {L"", L"Velmora", L"Lindqvar"}) {
        SCOPED_TRACE(Narrow(edition));
        // One window at a time: each edition is built, walked and freed before the next, and the
        // link pointers collected in this round are used before Free ends their life.
        Make(edition);
        std::vector<TdxBarItemLinks*> all;
        TdxBar* menuBar = bars().Bar(L"MainMenu");
        // Each item of the menu bar is taken to be a sub-item and cast without a check. Any other
        // kind of item placed directly on the menu bar would make this cast invalid.
        for (int i = 0; i < menuBar->ItemLinks()->Count(); ++i)
            all.push_back(static_cast<TdxBarSubItem*>(menuBar->ItemLinks()->GetItem(i)->Item())->ItemLinks());
        for (const TBarMenu& menu : PopupComposition()) all.push_back(bars().PopupMenu(menu.Name)->ItemLinks());
        // This checks the rule and not a fixed list, so it holds for each edition without a
        // separate expected text. The fixed lists follow for the Tools menu.
        for (TdxBarItemLinks* links : all) ExpectGroupStartsBetweenShownGroups(links);
        Free();
    }
    Make(L"Velmora");
    // All that stands after "Text To &Speech" is hidden in this edition, and the result ends with
    // that entry and not with a line.
    EXPECT_EQ(Shown(DumpOf(MenuLinks(L"&Tools"))),
              (std::vector<std::wstring>{L"Batch Converter", L"-", L"Text To &Speech"}));
    // Showing the tools again brings their group starts back.
    for (const TMainCommand& c : MainCommands()) {
        if (!c.Program) continue;
        // The action and the bar item have separate visible states, so both are set here, the item
        // through the window's own interface.
        form->FindAction(c.Name)->SetVisible(true);
        chrome().SetItemVisible(BarItemName(c), true);
    }
    // The four added commands of the first and last groups come in pairs, and only the first of
    // each pair has a line before it.
    EXPECT_EQ(Shown(DumpOf(MenuLinks(L"&Tools"))),
              (std::vector<std::wstring>{L"Batch Converter", L"-", L"Text To &Speech", L"-", L"Merge Audio Files",
                                         L"WMA File Information", L"-", L"Rip Audio CD", L"-", L"Burn Audio CD",
                                         L"Erase Disc"}));
}

// ---------------------------------------------------------------------------
// Commands and their states
// ---------------------------------------------------------------------------

TEST_F(BarChromeTest, APlaceKeepsItsOwnCaptionWhenItsActionChanges) {
    Make(L"Velmora");
    TdxBarItem* save = bars().Item(L"dxBarButtonSaveFile");
    ASSERT_NE(save, nullptr);
    // The enabled state is brought up to date by this call, so the test makes it before each look
    // at the state: once without a document and once after opening one.
    form->ActionListUpdate();
    EXPECT_FALSE(save->Enabled());
    OpenDocument(Touch(L"a.wav"));
    form->ActionListUpdate();
    EXPECT_TRUE(save->Enabled()) << "the item follows its action";
    EXPECT_EQ(save->Caption(), L"&Save File");
    // The first link of the item has no caption of its own and shows the item's, whereas the File
    // toolbar's link shows its stored text "Save". Index 3 is valid here because no group start
    // comes before it.
    EXPECT_EQ(save->GetLinks(0)->Caption(), L"&Save File");
    EXPECT_EQ(Captions(bars().Bar(L"File")->ItemLinks())[3], L"Save");
    // A changed shortcut of the action shows on the item; the places keep
    // their captions.
    form->FindAction(L"ActionSaveFile")->SetShortCut(TextToShortCut(L"Ctrl+W"));
    EXPECT_EQ(ShortCutToText(save->ShortCut()), L"Ctrl+W");
    // The new caption passes from the action to the item, which the last line checks, but stops at
    // the toolbar's link because that has its own text.
    form->FindAction(L"ActionSaveFile")->SetCaption(L"Save it");
    EXPECT_EQ(Captions(bars().Bar(L"File")->ItemLinks())[3], L"Save");
    EXPECT_EQ(save->Caption(), L"Save it");
}

TEST_F(BarChromeTest, ItemsRunTheirActionsOrHandlersAndFollowTheCommandState) {
    Make(L"Velmora");
    // No document: the large buttons of the document commands are disabled
    // and do nothing when clicked.
    form->ActionListUpdate();
    // Each state is read from the bar item and through chrome(), so that the two ways of asking
    // are held to the same answer.
    for (const wchar_t* name : {L"dxBarButtonSaveFile", L"dxBarButtonSaveAs", L"dxBarButtonCut", L"dxBarButtonTrim",
                                L"dxBarButtonEffect", L"dxBarButtonSelectToStart", L"dxBarButtonAddRegion"}) {
        EXPECT_FALSE(bars().Item(name)->Enabled()) << Narrow(name);
        EXPECT_FALSE(chrome().ItemEnabled(name)) << Narrow(name);
    }
    // ClickIfAllowed on a disabled item has to do nothing. LastPopup is the evidence: this button
    // would otherwise pop its menu up, and no popup has been asked for so far in this window.
    log.Clear();
    bars().Item(L"dxBarButtonEffect")->ClickIfAllowed();
    EXPECT_TRUE(chrome().LastPopup().empty());
    OpenDocument(Touch(L"a.wav"));
    form->ActionListUpdate();
    for (const wchar_t* name : {L"dxBarButtonSaveFile", L"dxBarButtonSaveAs", L"dxBarButtonEffect",
                                L"dxBarButtonSelectToStart", L"dxBarButtonVibrato"})
        EXPECT_TRUE(bars().Item(name)->Enabled()) << Narrow(name);
    // The Effect button's main part runs dxBarButtonEffectClick, which pops
    // its menu up at the cursor.
    POINT cursor{};
    // Read before the click and compared with the popup point afterwards, so the test counts on
    // the mouse pointer not moving in between.
    GetCursorPos(&cursor);
    bars().Item(L"dxBarButtonEffect")->ClickIfAllowed();
    EXPECT_EQ(chrome().LastPopup(), L"dxRibbonPopupMenuEffect");
    EXPECT_EQ(chrome().LastPopupPoint().x, cursor.x);
    EXPECT_EQ(chrome().LastPopupPoint().y, cursor.y);
    // An item bound to an action runs it once.
    log.Clear();
    bars().Item(L"dxBarButtonSelectAll")->ClickIfAllowed();
    // The count is exact, since a command that ran twice would still leave the right selection and
    // show only in the number of calls.
    EXPECT_EQ(log.Count(L"IAudioEditor2Position.SetSelectionStart"), 1);
    // A handler button reaches the window's handler: Left Channel.
    log.Clear();
    bars().Item(L"dxBarButtonLeftChannel")->ClickIfAllowed();
    // Any recorded call will do: the log was emptied just before the click, so whatever it holds
    // now came from the handler.
    EXPECT_FALSE(log.calls().empty());
}

TEST_F(BarChromeTest, TheCompanionToolsAreShownOrHiddenByTheEdition) {
    // The flag is the expected visibility of the companion commands in that edition. Both values
    // are covered, so neither a command that is never hidden nor one that is never shown can pass.
    for (auto [edition, shown] : {std::pair{L"Velmora", false}, {L"Lindqvar", true}}) {
        Make(edition);
        for (const TMainCommand& c : MainCommands()) {
            // Commands without Program are no companion tools and are skipped; this test says
            // nothing about them.
            if (!c.Program) continue;
            EXPECT_EQ(bars().Item(BarItemName(c))->Visible(), shown ? ivAlways : ivNever) << Narrow(c.Name);
            // The item's state has three-valued style constants behind it, whereas chrome()
            // answers with a bool; the two are compared with the same flag.
            EXPECT_EQ(chrome().ItemVisible(BarItemName(c)), shown);
        }
        Free();
    }
}

TEST_F(BarChromeTest, StartUpSetsTheCheckButtonsFromSettingsThatDifferFromTheDefaults) {
    // The settings are written between two windows: the first is freed beforehand, and the second
    // takes its button states from them as it starts.
    Make();
    Free();
    WriteSettingBool(L"Horizontal", L"Visible", false);
    // The format numbers are not positions counted alike in both groups. Horizontal 1 selects
    // "Sample", the second of its group, and Vertical 2 selects "Normalized Values", also the
    // second; WaveMode 2 is the spectral view.
    WriteSettingInteger(L"Horizontal", L"Format", 1);
    WriteSettingBool(L"Vertical", L"Visible", false);
    WriteSettingInteger(L"Vertical", L"Format", 2);
    WriteSettingInteger(L"WaveMode", L"Mode", 2);
    WriteSettingBool(L"System", L"CommandBarOnTheLeft", false);
    WriteSettingBool(L"System", L"ShowCommandBar", false);
    Make();
    // These popups hold the entries that the Options menu shows under its drop-down buttons. Each
    // line differs from the default state tested earlier, so a setting that is not read leaves its
    // button visibly wrong.
    EXPECT_EQ(DumpOf(bars().PopupMenu(L"dxRibbonPopupMenuLeftBar")->ItemLinks()),
              (std::vector<std::wstring>{L"Show Command Bar\tShift+Ctrl+A [check]", L"-", L"On the Left [check 4]",
                                         L"On the Right [check 4 down]"}));
    EXPECT_EQ(DumpOf(bars().PopupMenu(L"dxRibbonPopupMenuHS")->ItemLinks()),
              (std::vector<std::wstring>{L"Decimcal (m:ss.dddd) [check 2]", L"Sample [check 2 down]", L"-",
                                         L"Visible [check]"}));
    EXPECT_EQ(DumpOf(bars().PopupMenu(L"dxRibbonPopupMenuVS")->ItemLinks()),
              (std::vector<std::wstring>{L"Sample Values [check 3]", L"Normalized Values [check 3 down]",
                                         L"Decibel Values [check 3]", L"-", L"Visiable [check]"}));
    // Both buttons of the group are checked, since setting one down without raising the other
    // would leave two down at once.
    EXPECT_FALSE(Button(L"dxBarButtonWaveformMode")->Down());
    EXPECT_TRUE(Button(L"dxBarButtonSpectralMode")->Down());
    EXPECT_FALSE(chrome().ButtonDown(L"dxBarButtonShowCommandBar"));
    EXPECT_TRUE(chrome().ButtonDown(L"dxBarButtonBarOntheRight"));
}

// Choosing a check button as a click of any of its places does, with a
// document open: the down buttons of its group afterwards.
TEST_F(BarChromeTest, ChoosingACheckButtonRaisesTheOthersOfItsGroupOnly) {
    // One case: the button to click, how many times to click it, the buttons to look at afterwards
    // and their expected states. group and down run in parallel and must be equally long, as the
    // loop indexes both with one i.
    struct Row {
        const wchar_t* chosen;
        int times;
        // May include buttons from outside the chosen one's group. They are there to show that
        // they keep their state.
        std::vector<const wchar_t*> group;
        std::vector<bool> down;
    };
    // In the first case the two view modes are group 1 and the two bar sides group 4, so choosing
    // Spectral raises Waveform but leaves On the Left down. The third case clicks the decibel
    // button, which is down by default: choosing it again must not raise it. The fourth adds the
    // horizontal Visible switch, which is in no group and stays down.
    const Row rows[] = {
        {L"dxBarButtonSpectralMode", 1, {L"dxBarButtonWaveformMode", L"dxBarButtonSpectralMode",
                                         L"dxBarButtonBarOntheLeft", L"dxBarButtonBarOntheRight"},
         {false, true, true, false}},
        {L"dxBarButtonVerticalFormatNormalized", 1, {L"dxBarButtonVerticalFormatSample",
                                                     L"dxBarButtonVerticalFormatNormalized",
                                                     L"dxBarButtonVerticalFormatDecibel"},
         {false, true, false}},
        {L"dxBarButtonVerticalFormatDecibel", 1, {L"dxBarButtonVerticalFormatSample",
                                                  L"dxBarButtonVerticalFormatNormalized",
                                                  L"dxBarButtonVerticalFormatDecibel"},
         {false, false, true}},
        {L"dxBarButtonHorizontalFormatSample", 1, {L"dxBarButtonHorizontalFormatDecimcal",
                                                   L"dxBarButtonHorizontalFormatSample",
                                                   L"dxBarButtonHorizontalFormatVisible"},
         {false, true, true}},
        {L"dxBarButtonBarOntheRight", 1, {L"dxBarButtonBarOntheLeft", L"dxBarButtonBarOntheRight",
                                          L"dxBarButtonWaveformMode"},
         {false, true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Narrow(row.chosen));
        // Every case gets a new window and so starts from the default states. Without that, the
        // result of one click would be the starting point of the next.
        Make(L"Velmora");
        // With a document open and the states refreshed, the buttons are enabled; ClickIfAllowed
        // does nothing on a disabled one.
        OpenDocument(Touch(L"a.wav"));
        form->ActionListUpdate();
        for (int i = 0; i < row.times; ++i) Button(row.chosen)->ClickIfAllowed();
        for (std::size_t i = 0; i < row.group.size(); ++i)
            EXPECT_EQ(Button(row.group[i])->Down(), row.down[i]) << Narrow(row.group[i]);
        // The action the button runs is checked alike.
        EXPECT_TRUE(Button(row.chosen)->Down());
        // The cast is unchecked, so each button named in the table must be bound to a
        // TCustomAction and not to a click handler alone.
        EXPECT_TRUE(static_cast<TCustomAction*>(Button(row.chosen)->Action())->Checked());
        Free();
    }
}

TEST_F(BarChromeTest, TheAxisToggleChosenTwiceEndsAsTheEditorReportsTheAxis) {
    Make(L"Velmora");
    OpenDocument(Touch(L"a.wav"));
    form->ActionListUpdate();
    TdxBarButton* visible = Button(L"dxBarButtonHorizontalFormatVisible");
    // The test starts from a visible axis. If the button were up here, the first click would not
    // be the change to hidden that the next lines expect.
    ASSERT_TRUE(visible->Down());
    // The answer is scripted before the click because the button ends in the state that the editor
    // reports and not simply in the opposite of the one before.
    log.AnswerAlways(L"ScaleX:IAudioEditor2Scale.GetVisible", false);
    visible->ClickIfAllowed();
    EXPECT_FALSE(visible->Down());
    // The file is opened anew for each check, so the value is the one already written and not one
    // held in memory. The empty default makes a missing key fail.
    EXPECT_EQ(TMemIniFile(SettingsFile()).ReadString(L"Horizontal", L"Visible", L""), L"0");
    log.AnswerAlways(L"ScaleX:IAudioEditor2Scale.GetVisible", true);
    visible->ClickIfAllowed();
    EXPECT_TRUE(visible->Down());
    // The button and its action are separate objects and both must show the reported state.
    EXPECT_TRUE(form->FindAction(L"ActionHorizontalFormatVisible")->Checked());
    EXPECT_EQ(TMemIniFile(SettingsFile()).ReadString(L"Horizontal", L"Visible", L""), L"1");
}

// ---------------------------------------------------------------------------
// Recent files
// ---------------------------------------------------------------------------

TEST_F(BarChromeTest, TheRecentFilesStandInTheFileMenuAndOpenWhenChosen) {
    // The folder and the list file must exist before Make, since the window takes the recent files
    // from them when it starts.
    ForceDirectories(UserFolder());
    TStringList lines;
    std::vector<std::wstring> paths;
    for (const wchar_t* name : {L"one.wav", L"two.wav", L"three.wav"}) {
        // Touch returns the full path of the file it makes. The paths are kept in the order of the
        // list, which lets the later checks refer to an entry by its index.
        paths.push_back(Touch(name));
        lines.Add(paths.back());
    }
    lines.SaveToFile(UserFolder() + L"MRUList201202.dat");
    Make();
    TdxBarListItem* recent = bars().RecentFilesItem();
    ASSERT_NE(recent, nullptr);
    // Asserted because the three captions and the click below count on exactly these entries.
    ASSERT_EQ(recent->Items()->Count(), 3);
    // The File menu shows the list's link now, and its entries take its
    // place as the menu opens (the menu window fills them so).
    TdxBarItemLinks* file = MenuLinks(L"&File");
    // Looked up by name, not by a fixed index, and kept: the same position serves to fill the
    // entries here and to check the hidden entry at the end.
    const int at = file->IndexOfItemName(L"dxBarMRUFiles");
    ASSERT_GE(at, 0);
    EXPECT_GE(file->IndexOfVisibleItem(file->GetItem(at)), 0);
    {
        // Collects the links that stand in for the list entry. They are put in from position at +
        // 1, right behind the entry itself, and taken out again before this object's scope ends.
        TdxBarContainerLinkData data;
        data.ItemLink = file->GetItem(at);
        recent->FillSubMenuLinks(file, &data, at + 1);
        ASSERT_EQ(data.LinkCount(), 3);
        // The scratch paths are long: the entries show them as the item
        // shortens them.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(data.Links(i)->Caption(), L"&" + std::to_wstring(i + 1) + L" " + recent->GetDisplayText(paths[i]));
        // Choosing the second opens it, which makes it the first.
        log.AnswerAlways(L"IAudioEditor2Position.GetLength", std::int64_t{100});
        // The links count from zero, so this is two.wav, whose caption begins with "&2". Its path
        // is paths[1], which the checks after the block expect at the front.
        data.Links(1)->Item()->DirectClick();
        EXPECT_EQ(log.Count(L"IAudioEditor2.OpenFile"), 1);
        // The entries exist only while the menu is open. Removing them gives the File menu its
        // designed links back, and the index at stays valid.
        recent->RemoveListedLinks(&data);
    }
    // The list is kept in two places, the window's own and the bar item's, and the newly opened
    // file has to lead both.
    EXPECT_EQ(chrome().RecentFiles().front(), paths[1]);
    EXPECT_EQ(recent->Items()->Strings(0), paths[1]);
    // Removing them all hides the entry again.
    chrome().SetRecentFiles({});
    EXPECT_EQ(recent->Items()->Count(), 0);
    // A negative index means that the menu does not show the link. The link itself stays in the
    // menu, so GetItem(at) still finds it.
    EXPECT_LT(file->IndexOfVisibleItem(file->GetItem(at)), 0);
}

// ---------------------------------------------------------------------------
// Popups
// ---------------------------------------------------------------------------

TEST_F(BarChromeTest, TheContextMenuAndTheSelectMenuPopUpAtTheCursor) {
    Make(L"Velmora");
    POINT cursor{};
    GetCursorPos(&cursor);
    // The two messages below carry the editor's window handle, since the filter is given them
    // directly and nothing passes through the message queue.
    HWND editorWindow = form->EditorControl()->Handle();
    MSG down{editorWindow, WM_RBUTTONDOWN, 0, 0, 0, {}};
    MSG up{editorWindow, WM_RBUTTONUP, 0, 0, 0, {}};
    // The filter claims both messages, but only the button's release opens the menu. That is why
    // LastPopup is checked in between: a menu opened on the press would be seen there.
    EXPECT_TRUE(form->ApplicationMessageFilter(down));
    EXPECT_TRUE(chrome().LastPopup().empty());
    EXPECT_TRUE(form->ApplicationMessageFilter(up));
    EXPECT_EQ(chrome().LastPopup(), L"PopupMenu");
    EXPECT_EQ(chrome().LastPopupPoint().x, cursor.x);
    EXPECT_EQ(chrome().LastPopupPoint().y, cursor.y);
    // Nothing may pop up for this panel, which shows as LastPopup still holding the name from the
    // right click before.
    chrome().OnPanelClick(1, 0);
    EXPECT_EQ(chrome().LastPopup(), L"PopupMenu") << "not a position panel";
    // Each of the four position panels pops the selection menu up.
    for (auto [bar, panel] : {std::pair{1, 2}, {1, 3}, {2, 1}, {2, 2}}) {
        // Puts another name into LastPopup before each click. Otherwise the selection menu from
        // the round before would still be recorded and a panel that did nothing would pass.
        chrome().Popup(L"PopupMenu", 0, 0);
        chrome().OnPanelClick(bar, panel);
        EXPECT_EQ(chrome().LastPopup(), L"dxRibbonPopupMenuSelect") << bar << "," << panel;
    }
    // A name that is no popup menu shows nothing.
    chrome().Popup(L"NoSuchMenu", 1, 2);
    // The unknown name leaves the record as it was, so the last panel's menu is still the one
    // named.
    EXPECT_EQ(chrome().LastPopup(), L"dxRibbonPopupMenuSelect");
}

TEST_F(BarChromeTest, APopupShowsTheBarMenuWithItsTopLeftCornerAtThePoint) {
    Make(L"Velmora");
    form->Show();
    // From here on Popup opens a real menu window. The tests before this one only look at the
    // recorded name and point.
    chrome().SetShowPopups(true);
    TdxBarPopupMenu* select = bars().PopupMenu(L"dxRibbonPopupMenuSelect");
    RECT shownAt{};
    bool shown = false;
    // The start time for the ten-second limit in the ticker. The unsigned difference of two tick
    // counts stays right even when the counter wraps.
    const DWORD start = GetTickCount();
    {
        // The ticker is created before the Popup call at the end of this block, because that call
        // lasts as long as the menu is open and the callback is what closes it. The block ends the
        // ticker's life before the results are checked, so the callback cannot use the captured
        // variables later.
        testsupport::TTicker ticker([&] {
            TdxBarSubMenuControl* menu = select->GetSubMenuControl();
            // Until the menu is up, a tick only waits. After ten seconds it hides all menus
            // instead, so a popup that never gets its window ends as a failed check and not as a
            // hanging test.
            if (!menu || !select->PopupMenuVisible()) {
                if (GetTickCount() - start > 10000) bars().Manager()->HideAll();
                return;
            }
            // The position is taken once, when the window is really visible, and before CloseUp,
            // after which there is no window left to measure.
            if (!shown && menu->HandleAllocated() && IsWindowVisible(menu->Handle())) {
                GetWindowRect(menu->Handle(), &shownAt);
                shown = true;
            }
            menu->CloseUp(dxBarCloseUpEscape);
        });
        chrome().Popup(L"dxRibbonPopupMenuSelect", 120, 90);
    }
    ASSERT_TRUE(shown);
    // The point is in screen coordinates, as GetWindowRect returns them, so it can be compared
    // with the arguments of Popup directly.
    EXPECT_EQ(shownAt.left, 120);
    EXPECT_EQ(shownAt.top, 90);
    EXPECT_FALSE(select->PopupMenuVisible());
}

// ---------------------------------------------------------------------------
// The layout store
// ---------------------------------------------------------------------------

const std::wstring kStorePath = L"\\Software\\vi20120118\\";

// Goes round the whole cycle: freeing a window writes the store, the test edits it as a user's
// changes would, and a second window reads it.
TEST_F(BarChromeTest, TheLayoutIsWrittenAtExitAndComesBackAtTheNextStart) {
    Make(L"Velmora");
    Free();
    {
        // Opened in a block of its own, so that it is closed again before the next window reads
        // the same keys.
        TRegistryIniFile store(kStorePath);
        // The default of 0 stands for a missing value here and below, so an unwritten store fails
        // with a clear number.
        EXPECT_EQ(store.ReadInteger(kStorePath, L"Version", 0), 20130104);
        EXPECT_EQ(store.ReadInteger(kStorePath, L"BarCount", 0), 4);
        // Sections are nested by path: a bar has its key directly under the store and its links
        // have theirs below the bar, for example Bar1\ItemLink2. Only the first link of each bar
        // is looked for.
        for (int bar = 0; bar < 4; ++bar) {
            const std::wstring section = kStorePath + L"Bar" + std::to_wstring(bar);
            EXPECT_TRUE(store.SectionExists(section)) << bar;
            EXPECT_TRUE(store.SectionExists(section + L"\\ItemLink0")) << bar;
        }
        // Bar numbers follow the manager's order, so Bar1 is the File toolbar. ItemLink2 is its
        // third link, after New and Record, and names the item and not the caption.
        EXPECT_EQ(store.ReadString(kStorePath + L"Bar1", L"Caption", L""), L"File");
        EXPECT_EQ(store.ReadString(kStorePath + L"Bar1\\ItemLink2", L"ItemName", L""), L"dxBarButtonOpenFile");
        // What a user changes: a link of the File toolbar made invisible and
        // the Transport toolbar hidden.
        store.WriteBool(kStorePath + L"Bar1\\ItemLink2", L"Visible", false);
        store.WriteBool(kStorePath + L"Bar3", L"Visible", false);
    }
    Make(L"Velmora");
    // Each change is checked together with a neighbour that was left alone, the link before it and
    // the Effect toolbar, so a layout hidden as a whole would not pass.
    EXPECT_FALSE(bars().Bar(L"File")->ItemLinks()->GetItem(2)->Visible());
    EXPECT_TRUE(bars().Bar(L"File")->ItemLinks()->GetItem(1)->Visible());
    EXPECT_FALSE(bars().Bar(L"Transport")->Visible());
    EXPECT_TRUE(bars().Bar(L"Effect")->Visible());
    // The designed layout is still the reset's.
    EXPECT_EQ(bars().Manager()->SavedState()->ReadBool(bars().Manager()->GetBaseSectionName() + L"Bar3", L"Visible",
                                                        false),
              true);
}

TEST_F(BarChromeTest, ADamagedStoreStillOpensTheWindowWithItsDesignedBars) {
    // Each value of the wrong type, as another program or a hand edit might
    // leave it, with the rest of the store as written.
    struct Damage {
        // An empty section stands for the store's own key; any other is a key below it.
        const wchar_t* section;
        const wchar_t* key;
    } damages[] = {{L"", L"BarCount"}, {L"Bar2", L"DockedLeft"}, {L"Bar0", L"Row"},
                   {L"Items", L"ItemCount"}, {L"Bar3", L"Visible"}};
    // Each round damages a single value. The store is deleted and written anew by a window opened
    // and closed first, so no earlier damage remains and the rest of the store is complete.
    for (const Damage& damage : damages) {
        SCOPED_TRACE(Narrow(std::wstring(damage.section) + L" " + damage.key));
        DeleteBarStore();
        Make(L"Velmora");
        Free();
        std::wstring key = kBarStoreKey;
        // Tests the first character, so the empty section adds no trailing backslash. {"Bar2",
        // "DockedLeft"} leads to the key kBarStoreKey\Bar2 and the value DockedLeft there.
        if (*damage.section) key += std::wstring(L"\\") + damage.section;
        // Three bytes of binary data fit neither a text value nor a four-byte number, so a reader
        // expecting either one gets the wrong type and the wrong size.
        const BYTE bytes[] = {1, 2, 3};
        // Asserted because a write that failed would leave an intact store, and the checks below
        // would then pass without testing anything.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), damage.key, REG_BINARY, bytes, sizeof bytes),
                  ERROR_SUCCESS);
        Make(L"Velmora");
        // The bar count comes first, as one of the damaged values is the stored count itself. The
        // loop after it then looks for each bar by name.
        ASSERT_EQ(bars().Manager()->Bars()->Count(), 4);
        for (const wchar_t* bar : {L"MainMenu", L"File", L"Effect", L"Transport"}) {
            ASSERT_NE(bars().Bar(bar), nullptr) << Narrow(bar);
            EXPECT_TRUE(bars().Bar(bar)->Visible()) << Narrow(bar);
        }
        // These are counts of links without group starts: the eleven menus and the twenty File
        // toolbar buttons listed in the composition tests. A new menu or button has to be added in
        // both places.
        EXPECT_EQ(bars().Bar(L"MainMenu")->ItemLinks()->Count(), 11);
        EXPECT_EQ(bars().Bar(L"File")->ItemLinks()->Count(), 20);
        EXPECT_EQ(Captions(bars().Bar(L"MainMenu")->ItemLinks()).front(), L"&File");
        // Frees the window before the next round deletes the store, since closing a window writes
        // the store again.
        Free();
    }
    // A link count that is no number reads no links (the store's rule for
    // a hostile count), but the bar stays, shown in its place.
    DeleteBarStore();
    // The same preparation as in the loop: one window is opened and closed so that Bar1 is
    // completely stored before its link count is damaged.
    Make(L"Velmora");
    Free();
    const BYTE bytes[] = {1, 2, 3};
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kBarStoreKey) + L"\\Bar1").c_str(), L"ItemLinkCount",
                              REG_BINARY, bytes, sizeof bytes),
              ERROR_SUCCESS);
    Make(L"Velmora");
    // The links of this bar are not checked here. What has to survive is the bar itself, found by
    // name, visible and in row 1 as designed.
    ASSERT_NE(bars().Bar(L"File"), nullptr);
    EXPECT_TRUE(bars().Bar(L"File")->Visible());
    EXPECT_EQ(bars().Bar(L"File")->Row(), 1);
}

}  // namespace
