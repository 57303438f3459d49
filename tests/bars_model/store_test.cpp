// The bar layout store on forms built in code: the INI text a manager
// writes, reading it back into a fresh form, the registry medium, and
// stores a user or another program damaged.
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"

#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <string>
#include <vector>

namespace bars_store_test {

// Form1 with BarManager1, the buttons One..Five, and (with designed) the
// bars "Tools" (One, Two, Three) and "Edit" (Four, Five).
struct StoreForm {
    // The smart pointer holds the form. The manager and the buttons are made with the form as
    // their owner and kept as plain pointers, so no helper here deletes them.
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = nullptr;

    // With designed false the form has the five buttons but no bars. Tests that load a store into
    // such a form know that whatever bars appear afterwards came from the store. The buttons are
    // still needed, because a stored link names its item and is matched to a button of that name.
    explicit StoreForm(bool designed = true) {
        form->SetName(L"Form1");
        manager = new TdxBarManager(form.get());
        manager->SetName(L"BarManager1");
        // The creation order matters: the stored Items section lists the items in this order, and
        // the tests compare it as a sequence.
        for (const wchar_t* name : {L"One", L"Two", L"Three", L"Four", L"Five"}) NewButton(name);
        if (!designed) return;
        TdxBar* tools = manager->Bars()->AddBar();
        tools->SetCaption(L"Tools");
        for (const wchar_t* name : {L"One", L"Two", L"Three"}) tools->ItemLinks()->AddItem(Item(name));
        TdxBar* edit = manager->Bars()->AddBar();
        edit->SetCaption(L"Edit");
        for (const wchar_t* name : {L"Four", L"Five"}) edit->ItemLinks()->AddItem(Item(name));
    }
    // The caption equals the name, so a link caption that differs from its button's name, such as
    // "Mine", can only be a user caption.
    TdxBarButton* NewButton(const std::wstring& name) {
        auto* button = new TdxBarButton(form.get());
        button->SetName(name);
        button->SetCaption(name);
        button->SetCategory(0);
        return button;
    }
    TdxBarItem* Item(const std::wstring& name) const { return manager->GetItemByName(name); }
    TdxBar* Bar(int index) const { return manager->Bars()->Items(index); }
};

// Gives the names in link order, so a comparison checks both which links a bar has and how they
// are arranged. It requires that each link has an item.
std::vector<std::wstring> LinkNames(TdxBar* bar) {
    std::vector<std::wstring> names;
    for (int i = 0; i < bar->ItemLinks()->Count(); ++i) names.push_back(bar->ItemLinks()->GetItem(i)->Item()->Name());
    return names;
}

// Copies a string list into a vector, so that EXPECT_EQ can compare whole lists and print both
// sides when they differ.
std::vector<std::wstring> Lines(TStrings* list) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < list->Count(); ++i) lines.push_back(list->Strings(i));
    return lines;
}

// Returns the sections in the order the INI object reports them. For the in-memory file this is
// the order in which they were first written, which the tests rely on.
std::vector<std::wstring> SectionsOf(TCustomIniFile* ini) {
    TStringList list;
    ini->ReadSections(&list);
    return Lines(&list);
}

std::vector<std::wstring> KeysOf(TCustomIniFile* ini, const std::wstring& section) {
    TStringList list;
    ini->ReadSection(section, &list);
    return Lines(&list);
}

// The prefix ends in its separator, so a section name is made by plain appending: kBase + L"Bar0"
// gives "Form1.BarManager1.Bar0". It depends on the names StoreForm gives the form and the
// manager, and the first test checks it against GetBaseSectionName.
const std::wstring kBase = L"Form1.BarManager1.";

// ---------------------------------------------------------------------------
// The INI medium
// ---------------------------------------------------------------------------

TEST(LayoutStore, IniTextHoldsTheSectionsAndKeysInWriteOrderAndReadsBackIntoAFreshForm) {
    StoreForm f;
    EXPECT_EQ(f.manager->GetBaseSectionName(), kBase);
    // The settings cover three levels: the manager, the bar and the link. They are changed before
    // saving so that the fresh form, which starts without them, can only show them if the load
    // brought them over.
    f.manager->SetMenuAnimations(maFade);
    f.manager->SetShowHint(false);
    f.Bar(0)->SetRow(2);
    f.Bar(0)->SetFloatLeft(40);
    f.Bar(0)->SetVisible(true);
    f.Bar(1)->SetDockingStyle(dsLeft);
    f.Bar(1)->ItemLinks()->GetItem(1)->SetBeginGroup(true);
    f.Bar(1)->ItemLinks()->GetItem(0)->SetUserCaption(L"Mine");

    TMemIniFile ini(L"");
    // A section belonging to someone else is put in first. It must survive the save and keep its
    // place ahead of the manager's own sections.
    ini.WriteString(L"Other.Main", L"Keep", L"1");
    f.manager->SaveToCustomIniFile(&ini, kBase, false);
    // Each bar's link sections stand directly after that bar's section, before the next bar
    // begins. Tools has three links and Edit has two, which gives ItemLink0 to ItemLink2 and
    // ItemLink0 to ItemLink1.
    EXPECT_EQ(SectionsOf(&ini),
              (std::vector<std::wstring>{L"Other.Main", kBase + L"Main", kBase + L"Items", kBase + L"Bar0",
                                         kBase + L"Bar0.ItemLink0", kBase + L"Bar0.ItemLink1",
                                         kBase + L"Bar0.ItemLink2", kBase + L"Bar1", kBase + L"Bar1.ItemLink0",
                                         kBase + L"Bar1.ItemLink1"}));
    const std::vector<std::wstring> mainKeys{L"Version",    L"MenusShowRecentItemsFirst", L"ShowFullMenusAfterDelay",
                                             L"LargeIcons", L"MenuAnimations",            L"ShowHint",
                                             L"ShowShortCutInHint", L"BarCount"};
    EXPECT_EQ(KeysOf(&ini, kBase + L"Main"), mainKeys);
    EXPECT_EQ(ini.ReadInteger(kBase + L"Main", L"Version", 0), 20130104);
    EXPECT_EQ(ini.ReadInteger(kBase + L"Main", L"BarCount", 0), 2);
    EXPECT_EQ(KeysOf(&ini, kBase + L"Items"),
              (std::vector<std::wstring>{L"ItemCount", L"One", L"Two", L"Three", L"Four", L"Five"}));
    // The link count is the last key of a bar section, after the bar's own properties. Row and
    // Visible come late in the list, which matters to the tests that damage an earlier key.
    EXPECT_EQ(KeysOf(&ini, kBase + L"Bar1"),
              (std::vector<std::wstring>{L"Caption", L"DockedDockingStyle", L"DockedLeft", L"DockedTop",
                                         L"DockingStyle", L"FloatClientHeight", L"FloatClientWidth", L"FloatLeft",
                                         L"FloatTop", L"OneOnRow", L"Row", L"Visible", L"ItemLinkCount"}));
    // UserDefine records which properties of the link the user has set. A link with a user caption
    // has 01 here, and the links without one have 00 in the golden text.
    EXPECT_EQ(ini.ReadString(kBase + L"Bar1.ItemLink0", L"UserDefine", L""), L"01") << "two hexadecimal digits";

    // This form has no bars, so both must be created by the load, in stored order, before their
    // properties and links can be compared.
    StoreForm copy(false);
    copy.manager->LoadFromCustomIniFile(&ini, kBase, false);
    ASSERT_EQ(copy.manager->Bars()->Count(), 2);
    EXPECT_EQ(copy.Bar(0)->Caption(), L"Tools");
    EXPECT_EQ(LinkNames(copy.Bar(0)), (std::vector<std::wstring>{L"One", L"Two", L"Three"}));
    EXPECT_EQ(LinkNames(copy.Bar(1)), (std::vector<std::wstring>{L"Four", L"Five"}));
    EXPECT_EQ(copy.Bar(0)->Row(), 2);
    EXPECT_EQ(copy.Bar(0)->FloatLeft(), 40);
    EXPECT_TRUE(copy.Bar(0)->Visible());
    EXPECT_FALSE(copy.Bar(1)->Visible());
    EXPECT_EQ(copy.Bar(1)->DockingStyle(), dsLeft);
    // The stored flag of the link is checked here, while the next line checks the caption the link
    // shows, which is the user's caption instead of the name of button Four.
    EXPECT_TRUE(copy.Bar(1)->ItemLinks()->GetItem(1)->StoredBeginGroup());
    EXPECT_EQ(copy.Bar(1)->ItemLinks()->GetItem(0)->Caption(), L"Mine");
    EXPECT_EQ(copy.manager->MenuAnimations(), maFade);
    EXPECT_FALSE(copy.manager->ShowHint());

    TMemIniFile again(L"");
    copy.manager->SaveToCustomIniFile(&again, kBase, false);
    TStringList written, rewritten;
    // The second file never had the foreign section. It is removed from the first one so that both
    // texts hold nothing but what the manager wrote.
    ini.EraseSection(L"Other.Main");
    ini.GetStrings(&written);
    again.GetStrings(&rewritten);
    EXPECT_EQ(Lines(&rewritten), Lines(&written)) << "the fresh form writes the same text";
}

// This overload takes a link list directly, for lists that belong to a sub-item or a popup menu
// and not to a bar.
std::vector<std::wstring> LinkNames(TdxBarItemLinks* links) {
    std::vector<std::wstring> names;
    for (int i = 0; i < links->Count(); ++i) names.push_back(links->GetItem(i)->Item()->Name());
    return names;
}

// The golden text: the main keys, the item roster, every bar's keys with
// its links after it, and a sub-item's own list (its link sections first,
// then the count). Binary values are two hexadecimal digits per byte.
const wchar_t* const kGolden = LR"([Form1.BarManager1.Main]
Version=20130104
MenusShowRecentItemsFirst=1
ShowFullMenusAfterDelay=1
LargeIcons=1
MenuAnimations=3
ShowHint=1
ShowShortCutInHint=0
BarCount=2

[Form1.BarManager1.Items]
ItemCount=6
One=1
Two=1
Three=1
Four=1
Five=1
FileMenu=1

[Form1.BarManager1.Bar0]
Caption=Tools
DockedDockingStyle=2
DockedLeft=0
DockedTop=0
DockingStyle=0
FloatClientHeight=0
FloatClientWidth=0
FloatLeft=0
FloatTop=0
OneOnRow=0
Row=1
Visible=1
ItemLinkCount=3

[Form1.BarManager1.Bar0.ItemLink0]
ItemName=One
BeginGroup=0
UserDefine=00
ButtonGroup=0
Position=0
ViewLevels=1F
Visible=1
UseCount=20
RecentIndex=2

[Form1.BarManager1.Bar0.ItemLink1]
ItemName=Two
BeginGroup=0
UserDefine=00
ButtonGroup=0
Position=0
ViewLevels=1F
Visible=1
UseCount=20
RecentIndex=1

[Form1.BarManager1.Bar0.ItemLink2]
ItemName=Three
BeginGroup=0
UserDefine=00
ButtonGroup=0
Position=0
ViewLevels=1F
Visible=1
UseCount=20
RecentIndex=0

[Form1.BarManager1.Bar1]
Caption=Edit
DockedDockingStyle=2
DockedLeft=0
DockedTop=0
DockingStyle=3
FloatClientHeight=0
FloatClientWidth=0
FloatLeft=0
FloatTop=0
OneOnRow=0
Row=0
Visible=0
ItemLinkCount=2

[Form1.BarManager1.Bar1.ItemLink0]
ItemName=Four
BeginGroup=0
UserDefine=01
UserCaption=Mine
ButtonGroup=0
Position=0
ViewLevels=1F
Visible=1
UseCount=20
RecentIndex=1

[Form1.BarManager1.Bar1.ItemLink1]
ItemName=Five
BeginGroup=1
UserDefine=00
ButtonGroup=0
Position=0
ViewLevels=1F
Visible=1
UseCount=20
RecentIndex=0

[Form1.BarManager1.SubItem_FileMenu.ItemLink0]
ItemName=Five
BeginGroup=0
UserDefine=00
UseCount=20
RecentIndex=0

[Form1.BarManager1.SubItem_FileMenu]
ItemLinkCount=1
)";

// Splits at each newline and keeps what follows the last one, even when that is empty. "a\nb\n"
// gives "a", "b" and "", and an empty text gives one empty line. The golden text ends in a
// newline, so its last element is empty and matches the blank line that the INI text has after its
// final section.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // The search position moves one past the newline found, so two newlines in a row give an empty
    // line between them. Those are the blank lines that separate the sections.
    for (std::size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The whole text of a store with two bars, five buttons, a sub-item's own
// list and user settings, as another copy of the program would find it.
TEST(LayoutStore, TheIniTextIsExactlyTheGoldenTextAndReadsBackIdentically) {
    StoreForm f;
    // The sub-item is made after the five buttons, which is why the golden roster counts six items
    // and lists FileMenu last.
    auto* menu = new TdxBarSubItem(f.form.get());
    menu->SetName(L"FileMenu");
    menu->SetCategory(0);
    menu->ItemLinks()->AddItem(f.Item(L"Five"));
    // The settings from here on must agree with the golden text: maSlide appears there as
    // MenuAnimations=3, dsRight as DockingStyle=3 on Bar1, and row 1 as Row=1 on Bar0. Changing
    // one of them means changing the text as well.
    f.manager->SetMenuAnimations(maSlide);
    f.manager->ImageOptions()->SetLargeIcons(true);
    f.Bar(0)->SetRow(1);
    f.Bar(0)->SetVisible(true);
    f.Bar(1)->SetDockingStyle(dsRight);
    f.Bar(1)->ItemLinks()->GetItem(0)->SetUserCaption(L"Mine");
    f.Bar(1)->ItemLinks()->GetItem(1)->SetBeginGroup(true);

    TMemIniFile ini(L"");
    f.manager->SaveToCustomIniFile(&ini, kBase, false);
    TStringList text;
    ini.GetStrings(&text);
    // The comparison covers the order of sections and keys as well as their values. Among the
    // values are the recent indexes: One, added first to Tools, has 2, and Three, added last, has
    // 0.
    EXPECT_EQ(Lines(&text), SplitLines(kGolden));

    StoreForm copy(false);
    // The sub-item is created by hand before the load, because its stored list is matched by name.
    // It starts with an empty list, so the Five found after loading can only come from the store.
    auto* copyMenu = new TdxBarSubItem(copy.form.get());
    copyMenu->SetName(L"FileMenu");
    copyMenu->SetCategory(0);
    copy.manager->LoadFromCustomIniFile(&ini, kBase, false);
    EXPECT_EQ(LinkNames(copyMenu->ItemLinks()), std::vector<std::wstring>{L"Five"});
    // Saving the loaded form once more checks the values that no single expectation reads.
    // Anything the load dropped or altered would show up as a line that differs from the golden
    // text.
    TMemIniFile again(L"");
    copy.manager->SaveToCustomIniFile(&again, kBase, false);
    TStringList rewritten;
    again.GetStrings(&rewritten);
    EXPECT_EQ(Lines(&rewritten), SplitLines(kGolden));
}

TEST(LayoutStore, ASubItemKeepsItsOwnListUnderItsName) {
    StoreForm f;
    auto* menu = new TdxBarSubItem(f.form.get());
    menu->SetName(L"FileMenu");
    menu->SetCategory(0);
    // Two is added before One, the reverse of the order in which the buttons were made, so the
    // stored list is shown to follow the links and not the item roster.
    menu->ItemLinks()->AddItem(f.Item(L"Two"));
    menu->ItemLinks()->AddItem(f.Item(L"One"));
    TMemIniFile ini(L"");
    f.manager->SaveToCustomIniFile(&ini, kBase, false);
    EXPECT_EQ(ini.ReadInteger(kBase + L"SubItem_FileMenu", L"ItemLinkCount", 0), 2);
    EXPECT_EQ(ini.ReadString(kBase + L"SubItem_FileMenu.ItemLink0", L"ItemName", L""), L"Two");
    EXPECT_FALSE(ini.SectionExists(kBase + L"Button_One")) << "a button without its own list stores none";

    // The count is lowered while the section of the second link stays in place. The load then
    // stops after one link, so the count limits the list even though more links could be read.
    ini.WriteInteger(kBase + L"SubItem_FileMenu", L"ItemLinkCount", 1);
    f.manager->LoadFromCustomIniFile(&ini, kBase, false);
    EXPECT_EQ(LinkNames(menu->ItemLinks()), std::vector<std::wstring>{L"Two"});

    // Erasing this section takes away the count but leaves the link sections. Without the count
    // the load treats the list as not stored: Three, added on the next line, is kept and nothing
    // is replaced.
    ini.EraseSection(kBase + L"SubItem_FileMenu");
    menu->ItemLinks()->AddItem(f.Item(L"Three"));
    f.manager->LoadFromCustomIniFile(&ini, kBase, false);
    EXPECT_EQ(LinkNames(menu->ItemLinks()), (std::vector<std::wstring>{L"Two", L"Three"}))
        << "a list the store does not hold stays as it is";
}

// Resetting a bar reloads the designed lists of its sub-items and of the
// sub-items inside them.
TEST(LayoutStore, ResettingABarRestoresTheDesignedListsOfNestedSubItems) {
    StoreForm f;
    auto* outer = new TdxBarSubItem(f.form.get());
    outer->SetName(L"Outer");
    outer->SetCategory(0);
    auto* inner = new TdxBarSubItem(f.form.get());
    inner->SetName(L"Inner");
    inner->SetCategory(0);
    inner->ItemLinks()->AddItem(f.Item(L"Four"));
    inner->ItemLinks()->AddItem(f.Item(L"Five"));
    // The lists are nested: bar Tools holds Outer, Outer holds One and Inner, and Inner holds Four
    // and Five. A reset of the bar has to follow both levels to reach the innermost list.
    outer->ItemLinks()->AddItem(f.Item(L"One"));
    outer->ItemLinks()->AddItem(inner);
    f.Bar(0)->ItemLinks()->AddItem(outer);
    // The designed state is a snapshot of the lists at this moment, so it must be taken after they
    // are built and before the changes below.
    f.manager->SaveDesignedState();

    // Freeing a link takes it out of its list. After these three lines Outer holds Inner alone,
    // and Inner holds Four and Three.
    outer->ItemLinks()->GetItem(0)->Free();
    inner->ItemLinks()->GetItem(1)->Free();
    inner->ItemLinks()->AddItem(f.Item(L"Three"));
    // The bar is reset directly, so no message box has to be answered here. ResetToolBar, tested
    // further down, asks first.
    f.Bar(0)->ResetToDesigned();
    EXPECT_EQ(LinkNames(outer->ItemLinks()), (std::vector<std::wstring>{L"One", L"Inner"}));
    EXPECT_EQ(LinkNames(inner->ItemLinks()), (std::vector<std::wstring>{L"Four", L"Five"}))
        << "the nested sub-item's list is the designed one again";
}

// An attached layout stream stands for the INI file's content.
TEST(LayoutStore, AnAttachedLayoutStreamTakesTheIniTextWithAnEmptyFileName) {
    // The stream is declared outside the inner block because it has to outlive the first form and
    // manager. The second form reads what is left in it after they are gone.
    TMemoryStream stream;
    {
        StoreForm f;
        f.Bar(1)->ItemLinks()->GetItem(0)->SetUserCaption(L"Mine");
        // Removing Three makes the stored layout differ from the designed one, so the target shows
        // by its links whether the store was read: three links if not, two if so.
        f.Bar(0)->ItemLinks()->GetItem(2)->Free();
        f.manager->SaveToIniFile(L"");
        EXPECT_EQ(stream.Size(), 0) << "without a stream an empty name stores nothing";
        f.manager->SetLayoutStream(&stream);
        f.manager->SaveToIniFile(L"");
    }
    ASSERT_GT(stream.Size(), 0);
    StoreForm target;
    // The stream is rewound after the save, so that a later load finds the text from its first
    // byte.
    stream.SetPosition(0);
    target.manager->LoadFromIniFile(L"");
    EXPECT_EQ(LinkNames(target.Bar(0)), (std::vector<std::wstring>{L"One", L"Two", L"Three"}))
        << "without a stream an empty name reads nothing";
    target.manager->SetLayoutStream(&stream);
    target.manager->LoadFromIniFile(L"");
    EXPECT_EQ(LinkNames(target.Bar(0)), (std::vector<std::wstring>{L"One", L"Two"}));
    EXPECT_EQ(target.Bar(1)->ItemLinks()->GetItem(0)->UserCaption(), L"Mine");
}

// One drop-down menu shown by two buttons: its list is stored once, under
// the first of them, and each button reads it back from there, or from the
// other's section when the store was written with the buttons the other way
// round.
TEST(LayoutStore, ADropDownMenuOfTwoButtonsIsStoredOnceAndReadBackFromWhereItStands) {
    // Builds a popup menu with the given links and two buttons that both drop it down. Opener is
    // made before Second, and that order decides which of the two the list is stored under.
    const auto build = [](StoreForm& f, const std::vector<std::wstring>& links) {
        auto* popup = new TdxBarPopupMenu(f.form.get());
        popup->SetName(L"Menu1");
        for (const std::wstring& name : links) popup->ItemLinks()->AddItem(f.Item(name));
        for (const wchar_t* name : {L"Opener", L"Second"}) {
            TdxBarButton* button = f.NewButton(name);
            button->SetButtonStyle(bsDropDown);
            button->SetDropDownMenu(popup);
        }
        return popup;
    };
    StoreForm f;
    build(f, {L"Three", L"One", L"Five"});
    TMemIniFile ini(L"");
    f.manager->SaveToCustomIniFile(&ini, kBase, false);
    // The default of -1 tells a missing section from a stored empty list, which would read 0.
    EXPECT_EQ(ini.ReadInteger(kBase + L"Button_Opener", L"ItemLinkCount", -1), 3);
    EXPECT_EQ(ini.ReadString(kBase + L"Button_Opener.ItemLink2", L"ItemName", L""), L"Five");
    EXPECT_FALSE(ini.SectionExists(kBase + L"Button_Second"));
    EXPECT_FALSE(ini.SectionExists(kBase + L"Button_Second.ItemLink0"));

    // The second pass renames the section of the first button to that of the second, which gives
    // the text a store would have if Second had come first. Each pass starts again from the text
    // of the saved file, so the renaming does not carry over.
    for (const bool underTheSecond : {false, true}) {
        SCOPED_TRACE(underTheSecond ? "stored under the second button" : "stored under the first");
        TMemIniFile store(L"");
        TStringList text;
        ini.GetStrings(&text);
        if (underTheSecond)
            for (int i = 0; i < text.Count(); ++i)
                text.SetStrings(i, StringReplace(text.Strings(i), L"Button_Opener", L"Button_Second", rfReplaceAll));
        store.SetStrings(&text);
        StoreForm copy;
        // The menu starts with the single link Two, which is not in the stored list. The expected
        // result therefore shows that the stored list replaces the old one and is not added to it.
        TdxBarPopupMenu* popup = build(copy, {L"Two"});
        copy.manager->LoadFromCustomIniFile(&store, kBase, false);
        EXPECT_EQ(LinkNames(popup->ItemLinks()), (std::vector<std::wstring>{L"Three", L"One", L"Five"}));
    }
}

// Items added to or removed from the design after the layout was stored.
TEST(LayoutStore, DesignChangesAfterStoringKeepNewItemsWhereDesignedAndDropRemovedOnes) {
    StoreForm stored;
    stored.Bar(0)->ItemLinks()->GetItem(1)->SetVisible(false);
    stored.Bar(1)->SetVisible(false);
    TMemIniFile ini(L"");
    stored.manager->SaveToCustomIniFile(&ini, kBase, false);

    // This form stands for a later design of the same program: it has two more buttons, a Tools
    // bar with the new ones placed among the old, and an Edit bar without links.
    StoreForm f(false);
    TdxBarButton* first = f.NewButton(L"Newest");
    TdxBarButton* later = f.NewButton(L"Later");
    TdxBar* tools = f.manager->Bars()->AddBar();
    tools->SetCaption(L"Tools");
    // The casts give the braces one common element type. Without them the list would mix button
    // and item pointers, and the type of the loop could not be deduced.
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(first), f.Item(L"One"), f.Item(L"Two"),
                             static_cast<TdxBarItem*>(later), f.Item(L"Three")})
        tools->ItemLinks()->AddItem(item);
    f.manager->Bars()->AddBar()->SetCaption(L"Edit");
    // The store still names Five in the links of Edit. With the item deleted, that link has
    // nothing to point to when it is loaded.
    delete f.Item(L"Five");

    f.manager->LoadFromCustomIniFile(&ini, kBase, false);
    // Newest has no designed link before it, so it goes to the front. Later was designed after Two
    // and is placed there again, although the store knows neither of them.
    EXPECT_EQ(LinkNames(f.Bar(0)), (std::vector<std::wstring>{L"Newest", L"One", L"Two", L"Later", L"Three"}))
        << "new items follow the link they were designed after, the first one stays first";
    EXPECT_FALSE(f.Bar(0)->ItemLinks()->GetItem(2)->Visible()) << "the invisible link comes back so";
    EXPECT_EQ(LinkNames(f.Bar(1)), std::vector<std::wstring>{L"Four"}) << "the removed item's link is dropped";
    EXPECT_FALSE(f.Bar(1)->Visible()) << "the hidden bar stays hidden";
}

// ---------------------------------------------------------------------------
// Saved state and resets
// ---------------------------------------------------------------------------

TEST(LayoutStore, ResettingABarAsksAndRestoresTheDesignedLinksAndWithFullResetItsProperties) {
    // The designed row is 1 and the changed row is 5, so the row tells whether the properties were
    // reset, while the list tells whether the links were. The first case expects the designed
    // links together with row 5.
    struct Case {
        const char* what;
        int answer;
        bool fullReset;
        bool renamed;
        std::vector<std::wstring> links;
        int row;
    };
    const std::vector<std::wstring> designed{L"One", L"Two", L"Three"};
    const std::vector<std::wstring> changed{L"Three", L"Five"};
    const Case cases[] = {
        {"OK resets the links only", IDOK, false, false, designed, 5},
        {"OK with a full reset resets the properties too", IDOK, true, false, designed, 1},
        {"Cancel changes nothing", IDCANCEL, true, false, changed, 5},
        {"a caption the user changed finds no designed bar", IDOK, true, true, changed, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreForm f;
        // The row is set before the designed state is saved, which makes 1 the designed value. The
        // change to 5 comes after it.
        f.Bar(0)->SetRow(1);
        f.manager->SetUseFullReset(c.fullReset);
        f.manager->SaveDesignedState();
        // A designed bar is found by its caption, and -1 means that there is none. This is why the
        // renamed bar in the last case keeps its changes even though the answer is OK.
        EXPECT_EQ(f.manager->GetSavedBarIndex(L"Edit"), 1);
        EXPECT_EQ(f.manager->GetSavedBarIndex(L"Nowhere"), -1);

        TdxBar* bar = f.Bar(0);
        bar->ItemLinks()->Clear();
        bar->ItemLinks()->AddItem(f.Item(L"Three"));
        bar->ItemLinks()->AddItem(f.Item(L"Five"));
        bar->SetRow(5);
        if (c.renamed) bar->SetCaption(L"My tools");
        // The script must exist before the reset, because it supplies the answer and records the
        // message box that ResetToolBar opens.
        TDialogScript script;
        script.AnswerMessageBox(c.answer);
        f.manager->ResetToolBar(bar);
        ASSERT_EQ(script.MessageBoxes().size(), 1u) << "the question is asked before the designed bar is looked up";
        EXPECT_EQ(script.MessageBoxes()[0].Text,
                  std::wstring(L"Are you sure you want to reset the changes made to the '") + bar->Caption() +
                      L"' toolbar?");
        // The flags are masked before they are compared, so further flags on the box would not
        // fail the test.
        EXPECT_EQ(script.MessageBoxes()[0].Flags & (MB_OKCANCEL | MB_ICONWARNING), UINT(MB_OKCANCEL | MB_ICONWARNING));
        EXPECT_EQ(LinkNames(bar), c.links);
        EXPECT_EQ(bar->Row(), c.row);
        // The flag has to be clear again on each path, including the cancelled reset and the one
        // that finds no designed bar.
        EXPECT_FALSE(dxBarIsResetting());
    }
}

TEST(LayoutStore, ResettingTheUsageDataAsksAndRestoresTheDesignedRecentUse) {
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        StoreForm f;
        f.manager->SaveDesignedState();
        TdxBarItemLink* link = f.Bar(1)->ItemLinks()->GetItem(1);
        // The designed value is read and then inverted, so the test does not depend on whether a
        // newly added link counts as recently used.
        const bool designed = link->MostRecentlyUsed();
        link->SetMostRecentlyUsed(!designed);
        ASSERT_NE(link->MostRecentlyUsed(), designed);
        TDialogScript script;
        script.AnswerMessageBox(answer);
        f.manager->ResetUsageDataWithConfirmation();
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        // The first 47 characters are exactly the length of the expected text, so the rest of the
        // message may change without affecting the test.
        EXPECT_EQ(script.MessageBoxes()[0].Text.substr(0, 47), L"This will delete the record of the commands you");
        // This flag makes the second button of the box the default, which for a Yes and No
        // question is No. Pressing Enter by accident then deletes nothing.
        EXPECT_EQ(script.MessageBoxes()[0].Flags & MB_DEFBUTTON2, UINT(MB_DEFBUTTON2));
        EXPECT_EQ(link->MostRecentlyUsed(), answer == IDYES ? designed : !designed);
    }
}

// ---------------------------------------------------------------------------
// Damaged stores
// ---------------------------------------------------------------------------

TEST(LayoutStore, DamagedStoresReadTheirReadablePartsAndNeverRunAway) {
    struct Case {
        const char* what;
        // This number overwrites the stored BarCount. Two bar sections are present in each case,
        // so a larger count must end at 2 and a negative one must give no bars.
        int barCount;
        const wchar_t* bar1Row;  // nullptr: Bar1 keeps its integer
        int expectedBars;
        int expectedRow1;
    };
    const Case cases[] = {
        {"a count far above the sections present", INT_MAX, nullptr, 2, 3},
        {"a negative count", -5, nullptr, 2, 0},
        {"a count above the sections, one more stored", 4, nullptr, 2, 3},
        {"text where Row's integer belongs", 2, L"lots", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreForm source;
        // Row 3 differs from the default of 0. In the last case, where the stored text is "lots",
        // reading 0 shows that the value was replaced by its default and not taken from the
        // source.
        source.Bar(1)->SetRow(3);
        TMemIniFile ini(L"");
        source.manager->SaveToCustomIniFile(&ini, kBase, false);
        ini.WriteInteger(kBase + L"Main", L"BarCount", c.barCount);
        // The damage is done after the save and touches one value. The caption of Bar0 and the
        // links of Bar1 are still expected below.
        if (c.bar1Row) ini.WriteString(kBase + L"Bar1", L"Row", c.bar1Row);

        StoreForm target(false);
        target.manager->LoadFromCustomIniFile(&ini, kBase, false);
        ASSERT_EQ(target.manager->Bars()->Count(), c.barCount > 0 ? c.expectedBars : 0);
        // With no bars loaded there is nothing to index, so the checks on the bars below are
        // skipped for the negative count.
        if (c.barCount <= 0) continue;
        EXPECT_EQ(target.Bar(0)->Caption(), L"Tools");
        EXPECT_EQ(LinkNames(target.Bar(1)), (std::vector<std::wstring>{L"Four", L"Five"}));
        EXPECT_EQ(target.Bar(1)->Row(), c.expectedRow1);
    }
}

// A store whose reads of one key raise, as a medium that fails midway does.
class RaisingIniFile : public TMemIniFile {
public:
    // The base class gets an empty file name, as the other in-memory stores here do. The section
    // and key pick out the one value whose reading fails.
    RaisingIniFile(std::wstring section, std::wstring key)
        : TMemIniFile(L""), section_(std::move(section)), key_(std::move(key)) {}
    int ReadInteger(const std::wstring& section, const std::wstring& ident, int defaultValue) override {
        // Both names must match, so the same key in another section reads normally. Only integer
        // reads are overridden, and writing is left alone, which lets the test save into this same
        // object before loading from it.
        if (section == section_ && ident == key_) throw Exception(L"the medium failed");
        return TMemIniFile::ReadInteger(section, ident, defaultValue);
    }

private:
    std::wstring section_;
    std::wstring key_;
};

TEST(LayoutStore, ABarSectionThatRaisesLeavesTheBarVisible) {
    StoreForm source;
    source.Bar(1)->SetVisible(false);
    // FloatTop stands before Visible in the section, so the read is expected to fail before the
    // stored Visible=0 is reached. The exception must also stay inside the load, or the test would
    // end there.
    RaisingIniFile ini(kBase + L"Bar1", L"FloatTop");
    source.manager->SaveToCustomIniFile(&ini, kBase, false);

    StoreForm target;
    target.manager->LoadFromCustomIniFile(&ini, kBase, false);
    EXPECT_TRUE(target.Bar(1)->Visible()) << "a section that raised keeps its bar in sight";
    EXPECT_EQ(LinkNames(target.Bar(1)), (std::vector<std::wstring>{L"Four", L"Five"})) << "its links were read";
}

// A registry base made only of backslashes names no key and no store.
TEST(LayoutStore, ABackslashOnlyRegistryBaseWritesAndReadsNothing) {
    // The two bases are one and two backslashes, doubled in the source because of the escapes.
    for (const wchar_t* base : {L"\\", L"\\\\"}) {
        SCOPED_TRACE(testing::Message() << "base of " << std::wstring(base).size() << " backslashes");
        StoreForm f;
        TMemIniFile ini(L"");
        ini.WriteString(L"\\Keep", L"Value", L"1");
        // A bar count is placed where a careless load would look for it. If it were used, the form
        // would not keep its two bars, and a save would have changed it or added keys beside it.
        ini.WriteInteger(L"\\", L"BarCount", 1);
        f.manager->SaveToCustomIniFile(&ini, base, true);
        EXPECT_EQ(SectionsOf(&ini), (std::vector<std::wstring>{L"\\Keep", L"\\"}));
        EXPECT_EQ(KeysOf(&ini, L"\\"), std::vector<std::wstring>{L"BarCount"});
        f.manager->LoadFromCustomIniFile(&ini, base, true);
        EXPECT_EQ(f.Bar(0)->Caption(), L"Tools");
        EXPECT_EQ(f.manager->Bars()->Count(), 2);
    }
    // A real registry base is tried for contrast: it does write. In this form the main values
    // stand in the base section itself, without a Main section, and the bars follow below it.
    StoreForm f;
    TMemIniFile ini(L"");
    f.manager->SaveToCustomIniFile(&ini, L"\\Software\\t\\", true);
    EXPECT_EQ(ini.ReadInteger(L"\\Software\\t\\", L"BarCount", 0), 2);
    EXPECT_EQ(ini.ReadString(L"\\Software\\t\\Bar0", L"Caption", L""), L"Tools");
}

// ---------------------------------------------------------------------------
// The registry medium
// ---------------------------------------------------------------------------

class RegistryStore : public ::testing::Test {
protected:
    // The process id and the tick count give each run a key of its own, so test programs running
    // at the same time do not read each other's values. The key name without outer backslashes is
    // for the Windows calls, and the path with them is for the manager.
    void SetUp() override {
        key_ = L"Software\\AudioEditorTests\\barstore_" + IntToStr(GetCurrentProcessId()) + L"_" +
               IntToStr(GetTickCount());
        path_ = L"\\" + key_ + L"\\";
    }
    // The results of these calls are ignored, so a key that was never made does not matter. The
    // shared parent key stays as long as another run still has its key below it.
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\AudioEditorTests");  // only when empty
    }
    // Returns the names one level down, so the ItemLink keys inside a bar are not included. If the
    // key cannot be opened the result is empty.
    std::vector<std::wstring> SubKeys() const {
        TRegistry reg;
        TStringList names;
        if (reg.OpenKeyReadOnly(path_)) reg.GetKeyNames(&names);
        return Lines(&names);
    }
    std::wstring key_;
    std::wstring path_;
};

TEST_F(RegistryStore, ValuesStandInTheKeyBarsAreSubKeysAndAShorterLayoutErasesTheRest) {
    StoreForm five;
    // The three extra bars follow Tools and Edit and become Bar2 to Bar4, which is why Bar4 has
    // the caption "Extra2" and the count is 5.
    for (int i = 0; i < 3; ++i) five.manager->Bars()->AddBar()->SetCaption(L"Extra" + IntToStr(i));
    five.manager->SaveToRegistry(path_);
    {
        TRegistryIniFile reg(path_);
        EXPECT_EQ(reg.ReadInteger(path_, L"BarCount", 0), 5) << "the main values stand in the key itself";
        EXPECT_EQ(reg.ReadString(path_ + L"Bar4", L"Caption", L""), L"Extra2");
        EXPECT_EQ(reg.ReadString(path_ + L"Bar0\\ItemLink2", L"ItemName", L""), L"Three");
    }
    StoreForm three;
    three.manager->Bars()->AddBar()->SetCaption(L"Third");
    three.Bar(0)->ItemLinks()->GetItem(0)->SetVisible(false);
    three.manager->SaveToRegistry(path_);
    // Bar3 and Bar4 of the earlier, longer layout are gone, and the second save has left the bars
    // 0 to 2. Without that cleaning, old bars would stay in the key below a count of 3.
    EXPECT_EQ(SubKeys(), (std::vector<std::wstring>{L"Bar0", L"Bar1", L"Bar2", L"Items"}));

    StoreForm target(false);
    target.manager->LoadFromRegistry(path_);
    ASSERT_EQ(target.manager->Bars()->Count(), 3);
    EXPECT_EQ(target.Bar(2)->Caption(), L"Third");
    EXPECT_EQ(LinkNames(target.Bar(0)), (std::vector<std::wstring>{L"One", L"Two", L"Three"}));
    EXPECT_FALSE(target.Bar(0)->ItemLinks()->GetItem(0)->Visible()) << "an invisible link comes back so";
}

TEST_F(RegistryStore, AValueOfTheWrongTypeReadsItsDefault) {
    StoreForm source;
    source.Bar(1)->SetRow(4);
    source.manager->SaveToRegistry(path_);
    {
        TRegistryIniFile reg(path_);
        // The value was saved as an integer and is now text. It stands before Row in the bar's
        // section, so reading row 4 afterwards shows that one bad value does not end the reading
        // of the bar.
        reg.WriteString(path_ + L"Bar1", L"DockingStyle", L"left");
        reg.WriteString(path_, L"ShowHint", L"maybe");
    }
    StoreForm target(false);
    target.manager->LoadFromRegistry(path_);
    ASSERT_EQ(target.manager->Bars()->Count(), 2);
    EXPECT_EQ(target.Bar(1)->Row(), 4);
    EXPECT_EQ(LinkNames(target.Bar(1)), (std::vector<std::wstring>{L"Four", L"Five"}));
}

}  // namespace bars_store_test

namespace bars_store_test {

// A manager whose load step the test runs, as the form's loading does.
class LoadedManager : public TdxBarManager {
public:
    using TdxBarManager::TdxBarManager;
    // Calls the inherited load step directly, so the test decides when the store is read: after
    // the bars, the store flag and the path have been set up.
    void RunLoaded() { Loaded(); }
};

TEST_F(RegistryStore, LoadingKeepsTheDesignedLayoutThenAppliesTheStoreEvenADamagedOne) {
    {
        StoreForm source;
        source.Bar(0)->SetCaption(L"User tools");
        source.Bar(1)->SetRow(6);
        source.manager->SaveToRegistry(path_);
        TRegistryIniFile reg(path_);
        // Both kinds of damage are combined: a count far beyond the two bars stored, and text in
        // place of an integer in Bar1. The caption, the links and row 6 are still expected to come
        // back.
        reg.WriteInteger(path_, L"BarCount", INT_MAX);
        reg.WriteString(path_ + L"Bar1", L"DockedLeft", L"wide");
    }
    // The form is built by hand because StoreForm makes a plain TdxBarManager, whose load step the
    // test could not call.
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    form->SetName(L"Form1");
    auto* manager = new LoadedManager(form.get());
    manager->SetName(L"BarManager1");
    for (const wchar_t* name : {L"One", L"Two", L"Three", L"Four", L"Five"}) {
        auto* button = new TdxBarButton(form.get());
        button->SetName(name);
        button->SetCategory(0);
    }
    TdxBar* tools = manager->Bars()->AddBar();
    tools->SetCaption(L"Tools");
    // The designed layout differs from the store on purpose: Tools has one link and Edit has none,
    // so Four and Five on the second bar can only come from the registry.
    tools->ItemLinks()->AddItem(manager->GetItemByName(L"One"));
    manager->Bars()->AddBar()->SetCaption(L"Edit");
    manager->SetStoreInRegistry(true);
    manager->SetRegistryPath(path_);

    manager->RunLoaded();
    // The designed state uses the dotted INI section names even though the layout itself is stored
    // in the registry.
    EXPECT_EQ(manager->SavedState()->ReadString(L"Form1.BarManager1.Bar0", L"Caption", L""), L"Tools")
        << "the designed layout was kept before the store was read";
    // The designed bar is still found under "Tools", although the store has by then renamed the
    // live bar to "User tools".
    EXPECT_EQ(manager->GetSavedBarIndex(L"Tools"), 0);
    ASSERT_EQ(manager->Bars()->Count(), 2) << "the count is bounded by the bars stored";
    EXPECT_EQ(manager->Bars()->Items(0)->Caption(), L"User tools");
    EXPECT_EQ(LinkNames(manager->Bars()->Items(1)), (std::vector<std::wstring>{L"Four", L"Five"}));
    EXPECT_EQ(manager->Bars()->Items(1)->Row(), 6) << "the readable values of the damaged section";
}

// A popup menu made after its manager, both in one loading bracket: the
// manager reads the store in its Loaded, before the menu's Loaded finishes
// the menu's links. The use counts of the menu's links (stored in the list
// of the drop-down button that shows it) still come back, and the menu
// collapses as it did.
TEST_F(RegistryStore, APopupMenuMadeAfterItsManagerKeepsTheStoredUseCounts) {
    // Each link added went to the top of the recent list: Four, Three, Two,
    // One. The first two used more often.
    const std::vector<int> counts = {20, 20, 30, 30};
    // The popup menu of the buttons One..Four, and the button Opener that
    // drops it down; the buttons made when the form has none.
    const auto build = [](TForm* form, TdxBarManager* manager) {
        manager->SetStyle(bmsFlat);  // the standard style ranks no recent use
        for (const wchar_t* name : {L"One", L"Two", L"Three", L"Four"}) {
            // The source form already has these buttons from StoreForm, while the second form
            // starts empty. The check lets one function serve both without making a second item of
            // the same name.
            if (manager->GetItemByName(name)) continue;
            auto* button = new TdxBarButton(form);
            button->SetName(name);
            button->SetCategory(0);
        }
        auto* popup = new TdxBarPopupMenu(form);
        popup->SetName(L"Menu1");
        popup->SetUseRecentItems(true);
        for (const wchar_t* name : {L"One", L"Two", L"Three", L"Four"})
            popup->ItemLinks()->AddItem(manager->GetItemByName(name));
        // The menu's list is stored under a button that drops it down, so without Opener there
        // would be no section to hold the use counts.
        auto* opener = new TdxBarButton(form);
        opener->SetName(L"Opener");
        opener->SetCategory(0);
        opener->SetButtonStyle(bsDropDown);
        opener->SetDropDownMenu(popup);
        return popup;
    };
    int collapsed = 0;
    {
        StoreForm source(false);
        TdxBarPopupMenu* popup = build(source.form.get(), source.manager);
        for (std::size_t i = 0; i < counts.size(); ++i)
            popup->ItemLinks()->GetItem(static_cast<int>(i))->SetUseCount(counts[i]);
        // The collapsed size is taken from the source menu and compared with the loaded one at the
        // end, so the test covers the effect of the counts as well as the numbers themselves.
        collapsed = popup->ItemLinks()->GetRecentItemCount();
        ASSERT_EQ(collapsed, 2) << "the menu collapses to Four and Three";
        source.manager->SaveToRegistry(path_);
    }
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarPopupMenu* popup = nullptr;
    {
        // Components made inside the bracket count as still loading, and Finish runs their load
        // step. The registry settings and the menu must therefore be in place before Finish is
        // called.
        TLoadingBracket bracket(form.get());
        form->SetName(L"Form1");
        auto* manager = new TdxBarManager(form.get());
        manager->SetName(L"BarManager1");
        manager->SetStoreInRegistry(true);
        manager->SetRegistryPath(path_);
        popup = build(form.get(), manager);
        bracket.Finish();
    }
    std::vector<int> loaded;
    for (int i = 0; i < popup->ItemLinks()->Count(); ++i) loaded.push_back(popup->ItemLinks()->GetItem(i)->UseCount());
    // The default count of a new link is 20, so the two values of 30 are the ones that show that
    // the store reached the menu's links.
    EXPECT_EQ(loaded, counts);
    EXPECT_EQ(popup->ItemLinks()->GetRecentItemCount(), collapsed);
}

}  // namespace bars_store_test
