// The INI layout of a navigation bar: a designed bar (three groups, the
// first with a group control; ten items; links; two style items linked to
// the bar, a group and items) written into an in-memory store and read
// back into a fresh bar; the keys each section holds, in their order;
// hand-edited and damaged stores; images in styles.
#include "tests/navbar_store/storetest.h"

#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/navbar/model/dxNavBarCollns.h"

#include "platform/controls/forms.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/testsupport.h"

#include <functional>
#include <string>
#include <vector>

namespace navbar_store_layout {

using storetest::Narrow;

using Strings = std::vector<std::wstring>;

// Writes bars into an INI store and reads them back, checking both the text in the store and the
// bar that results. Two helpers list a store's sections and keys in their order, and Describe
// turns a bar into lines of text, so that two bars can be compared whole. The fixture supplies a
// fully designed bar on one form and a nearly empty one on another. The tests then go from the
// round trip to the exact keys, to hand-made and damaged stores, and last to fonts, colours and
// pictures in styles. The store outlives a SetUp repeated inside a test, so looping tests load or
// replace it themselves.
Strings Keys(TCustomIniFile* ini, const std::wstring& section) {
    TObjectPtr<TStringList> list(new TStringList);
    ini->ReadSection(section, list.get());
    Strings keys;
    for (int i = 0; i < list->Count(); ++i) keys.push_back(list->Strings(i));
    return keys;
}

Strings Sections(TCustomIniFile* ini) {
    TObjectPtr<TStringList> list(new TStringList);
    ini->ReadSections(list.get());
    Strings sections;
    for (int i = 0; i < list->Count(); ++i) sections.push_back(list->Strings(i));
    return sections;
}

// Everything the layout keeps of a bar, one line a value, names of
// members left out (a member the reader adds keeps the name its collection
// gives it).
std::vector<std::string> Describe(TdxNavBar* bar) {
    // The order of the lines matters to callers: first the view line, then eight bar styles, then
    // the styles, items and groups. The designed bar gives 1 + 8 + 2 + 10 + 3 = 24 lines, and one
    // test takes off the first to compare the rest.
    std::vector<std::string> lines;
    auto add = [&](const std::string& line) { lines.push_back(line); };
    TdxNavBarStyleRepository* repository = bar->OptionsStyle()->CustomStyleRepository();
    // Styles are described by their place in the bar's own repository, or -1 for none. Pointers
    // would differ between two bars even when they are set up alike.
    auto styleIndex = [&](TdxNavBarStyleItem* item) { return std::to_string(item ? repository->IndexOf(item) : -1); };
    add("view " + std::to_string(bar->View()) + ", active " + std::to_string(bar->GetActiveGroupIndex()) +
        ", max visible " + std::to_string(bar->OptionsView()->NavigationPane()->MaxVisibleGroups()));
    for (int i = 0; i < 8; ++i) add("bar style " + std::to_string(i) + ": " + styleIndex(bar->OptionsStyle()->CustomStyles()->GetStyle(i)));
    for (int i = 0; i < repository->Count(); ++i) {
        TdxNavBarStyle* s = repository->Items(i)->Style();
        // The set of assigned values is listed beside the values themselves, so a style that
        // merely shows a base value differs from one that had it set.
        add("style " + std::to_string(i) + ": assigned " + std::to_string(s->AssignedValues()) + ", back " +
            std::to_string(s->BackColor()) + "/" + std::to_string(s->BackColor2()) + ", alpha " +
            std::to_string(s->AlphaBlending()) + "/" + std::to_string(s->AlphaBlending2()) + ", gradient " +
            std::to_string(static_cast<int>(s->GradientMode())) + ", align " +
            std::to_string(static_cast<int>(s->HAlignment())) + "/" + std::to_string(static_cast<int>(s->VAlignment())) +
            ", font " + Narrow(s->Font()->Name()) + " " + std::to_string(s->Font()->Height()) + " " +
            std::to_string(s->Font()->Style()) + " " + std::to_string(s->Font()->Color()) + ", tag " +
            std::to_string(repository->Items(i)->Tag()));
    }
    for (int i = 0; i < bar->Items()->Count(); ++i) {
        TdxNavBarItem* item = bar->Items()->Items(i);
        std::string line = "item " + std::to_string(i) + ": " + Narrow(item->Caption()) + ", hint " +
                           Narrow(item->Hint()) + ", enabled " + std::to_string(item->Enabled()) + ", visible " +
                           std::to_string(item->Visible()) + ", images " + std::to_string(item->LargeImageIndex()) +
                           "/" + std::to_string(item->SmallImageIndex()) + ", tag " + std::to_string(item->Tag()) +
                           ", styles";
        // The item's four style links go by index, so the designed bar's Item 2 shows a 0 here and
        // Item 3 a 1, each at the place of the look it is linked to.
        for (int j = 0; j < 4; ++j) line += " " + styleIndex(item->CustomStyles()->GetStyle(j));
        add(line);
    }
    for (int i = 0; i < bar->Groups()->Count(); ++i) {
        TdxNavBarGroup* g = bar->Groups()->Items(i);
        // The five booleans after "flags" run together, one digit each. The control's name is the
        // one component name in the text, because the layout stores it and reading has to find
        // that same control again.
        std::string line = "group " + std::to_string(i) + ": " + Narrow(g->Caption()) + ", hint " +
                           Narrow(g->Hint()) + ", expanded " + std::to_string(g->Expanded()) + ", images " +
                           std::to_string(g->LargeImageIndex()) + "/" + std::to_string(g->SmallImageIndex()) +
                           ", flags " + std::to_string(g->LinksUseSmallImages()) + std::to_string(g->UseSmallImages()) +
                           std::to_string(g->ShowAsIconView()) + std::to_string(g->ShowExpandButton()) +
                           std::to_string(g->Visible()) + ", selected " + std::to_string(g->SelectedLinkIndex()) +
                           ", top " + std::to_string(g->TopVisibleLinkIndex()) + ", tag " + std::to_string(g->Tag()) +
                           ", control " + std::to_string(g->UseControl()) + std::to_string(g->ShowControl()) + " " +
                           (g->Control() ? Narrow(g->Control()->Name()) : "none") + ", links";
        // Links are told apart by the captions of their items, in link order. The designed View
        // group reads "Item 9 Item 1", which would show up a reader that sorted them.
        for (int j = 0; j < g->LinkCount(); ++j) line += " " + Narrow(g->Link(j)->Item()->Caption());
        line += ", styles";
        for (int j = 0; j < 8; ++j) line += " " + styleIndex(g->CustomStyles()->GetStyle(j));
        add(line);
    }
    return lines;
}

// Two forms let a test hold two bars of the same name, one written and one read, without their
// components' names clashing. Bars are owned by their form and go when it is freed.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = MakeForm(L"Form1");
        other = MakeForm(L"Form2");
    }
    // The two pointers keep their old values after this, so a test that calls TearDown in its
    // middle must call SetUp before it makes another bar.
    void TearDown() override {
        TObject::Free(form);
        TObject::Free(other);
    }

    static TCustomForm* MakeForm(const wchar_t* name) {
        TCustomForm* f = TCustomForm::Make<TForm>(nullptr);
        f->SetName(name);
        f->SetBounds(100, 100, 400, 500);
        return f;
    }

    // An empty bar named name on form f, with its window, that keeps
    // selected links.
    static TdxNavBar* MakeBar(TCustomForm* f, const std::wstring& name) {
        // The form is both owner and parent: as owner it frees the bar, as parent it supplies the
        // window in which the bar's own window is made. The parent must therefore be set before
        // HandleNeeded is called.
        auto* bar = new TdxNavBar(f);
        bar->SetName(name);
        bar->SetParent(f);
        bar->SetBounds(0, 0, 200, 400);
        bar->HandleNeeded();
        bar->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
        bar->OptionsBehavior()->Common()->SetEachGroupHasSelectedLink(true);
        return bar;
    }

    // Groups "Files" (with a group control), "Edit" (links to items 0, 2,
    // 4, 6) and "View" (links to items 9 and 1); items "Item 0" to "Item 9";
    // style 0 (back colour and font) linked to the bar's background and
    // item 2, style 1 (alpha and alignment) to the Edit group's header and
    // item 3's disabled look.
    TdxNavBar* MakeDesigned() {
        // Values are chosen to differ from one another, so that a mix-up shows: item 3 has large
        // image 3, small image 13 and tag 103. Settings that refer to other members come after
        // those members exist: links after items, selection after links, style links after styles.
        TdxNavBar* bar = MakeBar(form, L"NavBar1");
        bar->SetView(13);
        for (int i = 0; i < 10; ++i) {
            TdxNavBarItem* item = bar->Items()->Add();
            // The name "Tool3" and the caption "Item 3" differ on purpose. Reading can find an
            // item by either, and the hand-made stores below need to tell which one was used.
            item->SetName(L"Tool" + std::to_wstring(i));
            item->SetCaption(L"Item " + std::to_wstring(i));
            item->SetLargeImageIndex(i);
            item->SetSmallImageIndex(10 + i);
            item->SetTag(100 + i);
        }
        bar->Items()->Items(3)->SetEnabled(false);
        bar->Items()->Items(4)->SetVisible(false);
        bar->Items()->Items(5)->SetHint(L"Hint 5");
        const wchar_t* captions[] = {L"Files", L"Edit", L"View"};
        for (int i = 0; i < 3; ++i) {
            TdxNavBarGroup* group = bar->Groups()->Add();
            group->SetName(captions[i]);
            group->SetCaption(captions[i]);
        }
        // This creates the group's control, which takes the name FilesControl from the group. The
        // group must already be named at this point.
        Group(bar, 0)->SetUseControl(true);
        Group(bar, 0)->Control()->SetOriginalHeight(93);
        for (int index : {0, 2, 4, 6}) Group(bar, 1)->CreateLink(bar->Items()->Items(index));
        // The index counts the group's links, not the bar's items: 2 is the third link, the one to
        // Item 4.
        Group(bar, 1)->SetSelectedLinkIndex(2);
        Group(bar, 1)->SetTopVisibleLinkIndex(1);
        Group(bar, 1)->SetExpanded(false);
        Group(bar, 1)->SetShowAsIconView(true);
        Group(bar, 1)->SetHint(L"Editing");
        Group(bar, 1)->SetTag(5);
        // Listed out of item order, so the order of the links has to be stored and not derived
        // from the items.
        for (int index : {9, 1}) Group(bar, 2)->CreateLink(bar->Items()->Items(index));
        Group(bar, 2)->SetLinksUseSmallImages(false);
        Group(bar, 2)->SetUseSmallImages(false);
        Group(bar, 2)->SetShowExpandButton(false);
        Group(bar, 2)->SetLargeImageIndex(4);

        TdxNavBarStyleRepository* repository = bar->OptionsStyle()->CustomStyleRepository();
        // Each style sets different values, so that their sections share no key except Tag. Style
        // 0 has a colour and a font, style 1 has alpha and alignment.
        TdxNavBarStyleItem* style0 = repository->Add();
        style0->Style()->SetBackColor(clRed);
        style0->Style()->Font()->SetName(L"Arial");
        style0->Style()->Font()->SetHeight(-15);
        style0->Style()->Font()->SetStyle(fsBold | fsItalic);
        style0->SetTag(7);
        TdxNavBarStyleItem* style1 = repository->Add();
        style1->Style()->SetAlphaBlending(128);
        style1->Style()->SetHAlignment(TdxBarStyleHAlignment::haCenter);
        style1->SetTag(8);
        // Both styles are used twice, in different kinds of place: the bar and an item for style
        // 0, a group and an item for style 1. Together these cover the three kinds of section that
        // can hold a style index.
        bar->OptionsStyle()->CustomStyles()->SetBackground(style0);
        Group(bar, 1)->SetStyleHeader(style1);
        bar->Items()->Items(2)->SetStyle(style0);
        bar->Items()->Items(3)->SetStyleDisabled(style1);

        // Set once all three groups exist, as the index has to name one of them. It selects Edit,
        // the group stored as collapsed.
        bar->SetActiveGroupIndex(1);
        bar->OptionsView()->NavigationPane()->SetMaxVisibleGroups(2);
        return bar;
    }

    // A bar as a form would hold it before a layout is read: one group
    // with a group control, named as the designed bar's first group. (The
    // names the collections give new members, "NavBar1Item1" and the like,
    // are avoided in the designed bar: a section naming one would find the
    // member the reader has just added.)
    TdxNavBar* MakeFresh() {
        // It sits on the other form, so it can have the designed bar's name. Its Files group
        // matches the first stored group by name and already has the control the store will ask
        // for.
        TdxNavBar* bar = MakeBar(other, L"NavBar1");
        TdxNavBarGroup* group = bar->Groups()->Add();
        group->SetName(L"Files");
        group->SetUseControl(true);
        return bar;
    }

    static TdxNavBarGroup* Group(TdxNavBar* bar, int index) { return bar->Groups()->Items(index); }

    TCustomForm* form = nullptr;
    TCustomForm* other = nullptr;
    // Made once per test object. SetUp does not touch it, so what one case wrote is still there in
    // the next unless the case loads new text or resets the pointer.
    TObjectPtr<TMemIniFile> ini{new TMemIniFile(L"")};
};

// ---------------------------------------------------------------------------
// Round trips
// ---------------------------------------------------------------------------

TEST_F(LayoutTest, WritingWithStylesAndReadingIntoAFreshBarGivesTheSameBar) {
    // The fresh bar starts with one group, no items and no styles, so nearly everything in its
    // description must have come from the store. The comparison also covers the indexes between
    // members, such as links, selection and styles.
    TdxNavBar* designed = MakeDesigned();
    designed->WriteLayout(ini.get(), true);
    TdxNavBar* fresh = MakeFresh();
    fresh->ReadLayout(ini.get(), true);

    EXPECT_EQ(Describe(fresh), Describe(designed));
    // The control went back to the group the store names, with its height.
    ASSERT_NE(Group(fresh, 0)->Control(), nullptr);
    // Having a control is not enough: the control must also point back to this group, since
    // reading may detach it and attach it again.
    EXPECT_EQ(Group(fresh, 0)->Control()->Group(), Group(fresh, 0));
}

// The flag has to work on both sides. Writing must leave no trace of styles in the store, and
// reading must neither clear nor relink those of the reading bar, while items, groups and links
// still come across.
TEST_F(LayoutTest, WritingAndReadingWithoutStylesLeavesTheRepositoryAndStyleLinksAlone) {
    TdxNavBar* designed = MakeDesigned();
    designed->WriteLayout(ini.get(), false);
    // Section names of styles begin with "Style", as in Style0. The second loop then looks for
    // links to styles inside the other sections.
    for (const std::wstring& section : Sections(ini.get())) EXPECT_NE(section.substr(0, 5), L"Style");
    for (const std::wstring& section : Sections(ini.get()))
        for (const std::wstring& key : Keys(ini.get(), section)) EXPECT_EQ(key.find(L"StyleIndex"), std::wstring::npos);

    // The bar reading it back has other styles, linked elsewhere.
    TdxNavBar* fresh = MakeFresh();
    // This style is linked where the designed bar has no link, at the hint and at a group's
    // background. A reader that touched styles would clear these links or replace the colour.
    TdxNavBarStyleItem* own = fresh->OptionsStyle()->CustomStyleRepository()->Add();
    own->Style()->SetBackColor(clBlue);
    fresh->OptionsStyle()->CustomStyles()->SetHint(own);
    Group(fresh, 0)->SetStyleBackground(own);
    fresh->ReadLayout(ini.get(), false);

    EXPECT_EQ(fresh->OptionsStyle()->CustomStyleRepository()->Count(), 1);
    EXPECT_EQ(own->Style()->BackColor(), clBlue);
    EXPECT_EQ(fresh->OptionsStyle()->CustomStyles()->Hint(), own);
    // The designed bar's background was linked to its style 0. A link here would mean that the
    // index had been written or read in spite of the flag.
    EXPECT_EQ(fresh->OptionsStyle()->CustomStyles()->Background(), nullptr);
    EXPECT_EQ(Group(fresh, 0)->StyleBackground(), own);
    for (int i = 0; i < fresh->Items()->Count(); ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(fresh->Items()->Items(i)->CustomStyles()->GetStyle(j), nullptr);
    // Shows that the read did take place, so the unchanged styles above are not the result of
    // reading nothing: ten items arrived, and the second group has its four links.
    EXPECT_EQ(fresh->Items()->Count(), 10);
    EXPECT_EQ(Group(fresh, 1)->LinkCount(), 4);
}

// ---------------------------------------------------------------------------
// The sections and their keys
// ---------------------------------------------------------------------------

TEST_F(LayoutTest, SectionsHoldTheirKeysInOrderAndOnlyUnderTheirConditions) {
    // Key lists are compared as ordered vectors, so a key that moves fails as surely as one that
    // is added. The order counts, because reading stopped by an error keeps what came before it.
    MakeDesigned()->WriteLayout(ini.get(), true);
    struct TCase {
        const wchar_t* Section;
        Strings Keys;
    };
    const Strings fontKeys{L"FontCharset", L"FontColor", L"FontHeight", L"FontName", L"FontPitch",
                           L"FontSize", L"FontStyleBold", L"FontStyleItalic", L"FontStyleUnderline",
                           L"FontStyleStrikeOut"};
    // Setting just the name, height and style of the font still yields all ten font keys: the font
    // is written as one value, while other style values are written one by one.
    Strings style0{L"BackColor"};
    style0.insert(style0.end(), fontKeys.begin(), fontKeys.end());
    style0.push_back(L"Tag");
    // The differences between sections show the conditions. A style index appears where a style is
    // linked, as in Item2 and Item3 but not Item0. Link keys follow the link count, none in Group0
    // and four in Group1. ControlName appears in Group0, which has a control, and UseControl in
    // both.
    const std::vector<TCase> cases{
        {L"Layout",
         {L"View", L"StyleCount", L"ItemCount", L"GroupCount", L"StyleBackgroundStyleIndex", L"ActiveGroup",
          L"NavigationPaneMaxVisibleGroups"}},
        {L"Style0", style0},
        {L"Style1", {L"AlphaBlending", L"HAlignment", L"Tag"}},
        {L"Item0", {L"Caption", L"Enabled", L"Hint", L"LargeImageIndex", L"Name", L"SmallImageIndex", L"Tag", L"Visible"}},
        {L"Item2",
         {L"Caption", L"Enabled", L"Hint", L"LargeImageIndex", L"Name", L"SmallImageIndex", L"StyleStyleIndex",
          L"Tag", L"Visible"}},
        {L"Item3",
         {L"Caption", L"Enabled", L"Hint", L"LargeImageIndex", L"Name", L"SmallImageIndex",
          L"StyleDisabledStyleIndex", L"Tag", L"Visible"}},
        {L"Group0",
         {L"Caption", L"Expanded", L"Hint", L"LargeImageIndex", L"LinkCount", L"LinksUseSmallImages", L"Name",
          L"SelectedLinkIndex", L"ShowControl", L"ShowAsIconView", L"ShowExpandButton", L"SmallImageIndex", L"Tag",
          L"TopVisibleLinkIndex", L"UseSmallImages", L"Visible", L"UseControl", L"ControlName"}},
        {L"Group1",
         {L"Caption", L"Expanded", L"Hint", L"LargeImageIndex", L"LinkCount", L"Link0ItemIndex", L"Link1ItemIndex",
          L"Link2ItemIndex", L"Link3ItemIndex", L"LinksUseSmallImages", L"Name", L"SelectedLinkIndex",
          L"ShowControl", L"ShowAsIconView", L"ShowExpandButton", L"SmallImageIndex", L"StyleHeaderStyleIndex",
          L"Tag", L"TopVisibleLinkIndex", L"UseSmallImages", L"Visible", L"UseControl"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(Keys(ini.get(), c.Section), c.Keys) << Narrow(c.Section);
    // The sections go from Layout to styles, items and groups, so what others refer to stands
    // before them: style indexes point back to styles, and link indexes point back to items.
    EXPECT_EQ(Sections(ini.get()), (Strings{L"Layout", L"Style0", L"Style1", L"Item0", L"Item1", L"Item2", L"Item3",
                                            L"Item4", L"Item5", L"Item6", L"Item7", L"Item8", L"Item9", L"Group0",
                                            L"Group1", L"Group2"}));

    struct TValue {
        const wchar_t* Section;
        const wchar_t* Key;
        std::wstring Value;
    };
    // Values are compared as the raw text in the store. Booleans are 1 and 0, colours are decimal
    // numbers, and references are zero-based indexes: Link2ItemIndex is 4, since the third link of
    // Edit goes to Item 4.
    const std::vector<TValue> values{
        {L"Layout", L"View", L"13"},
        {L"Layout", L"StyleCount", L"2"},
        {L"Layout", L"ActiveGroup", L"1"},
        {L"Layout", L"NavigationPaneMaxVisibleGroups", L"2"},
        {L"Style0", L"BackColor", IntToStr(clRed)},
        {L"Style0", L"FontName", L"Arial"},
        {L"Style0", L"FontHeight", L"-15"},
        {L"Style0", L"FontStyleBold", L"1"},
        {L"Style0", L"FontStyleUnderline", L"0"},
        {L"Style0", L"Tag", L"7"},
        {L"Style1", L"AlphaBlending", L"128"},
        {L"Style1", L"HAlignment", L"1"},
        {L"Item3", L"Enabled", L"0"},
        {L"Item3", L"StyleDisabledStyleIndex", L"1"},
        {L"Item9", L"Name", L"Tool9"},
        {L"Group0", L"ControlName", L"FilesControl"},
        {L"Group0", L"ShowControl", L"1"},
        {L"Group1", L"Link2ItemIndex", L"4"},
        {L"Group1", L"SelectedLinkIndex", L"2"},
        {L"Group1", L"Expanded", L"0"},
        {L"Group2", L"Link0ItemIndex", L"9"},
    };
    for (const TValue& v : values)
        EXPECT_EQ(ini->ReadString(v.Section, v.Key, L"(none)"), v.Value) << Narrow(v.Section) << "." << Narrow(v.Key);
}

// A word counts anywhere in the name, so OldGroups and PageLayout go although no bar wrote them.
// Anything else kept in the same store must therefore avoid these words in its section names.
TEST_F(LayoutTest, WritingErasesEverySectionWhoseNameHoldsALayoutWord) {
    ini->WriteString(L"MyItems", L"A", L"1");
    ini->WriteString(L"OldGroups", L"A", L"1");
    ini->WriteString(L"Styles2", L"A", L"1");
    ini->WriteString(L"PageLayout", L"A", L"1");
    ini->WriteString(L"Group7", L"A", L"1");
    ini->WriteString(L"Settings", L"A", L"1");
    ini->WriteString(L"ITEMS", L"A", L"1");  // the words are matched with their case
    TdxNavBar* bar = MakeBar(form, L"NavBar1");
    bar->WriteLayout(ini.get(), false);
    // The bar has no members, so Layout is the single section written. It comes last because the
    // surviving sections were already in the store.
    EXPECT_EQ(Sections(ini.get()), (Strings{L"Settings", L"ITEMS", L"Layout"}));
}

// ---------------------------------------------------------------------------
// Reading hand-made stores
// ---------------------------------------------------------------------------

// A store given as INI text.
void Load(TMemIniFile* ini, const std::vector<std::wstring>& lines) {
    // Each string is one line of INI text, with a section's heading before its keys. Loading takes
    // the place of what the store held, which lets a loop use one store for case after case.
    TObjectPtr<TStringList> list(new TStringList);
    for (const std::wstring& line : lines) list->Add(line);
    ini->SetStrings(list.get());
}

// Each case reads a small store over the full designed bar, so what a store leaves out can be seen
// to stay. The check functions look at the members a case should change and at neighbours it
// should not.
TEST_F(LayoutTest, ReadingHandMadeStores) {
    struct TCase {
        const char* Name;
        std::vector<std::wstring> Store;
        bool WithStyles;
        // Checks the designed bar after reading; before is its description
        // before.
        std::function<void(TdxNavBar* bar, const std::vector<std::string>& before)> Check;
    };
    const std::vector<TCase> cases{
        {"no item and group counts: only the view, the active group and the limit change",
         {L"[Layout]", L"View=1", L"ActiveGroup=2", L"NavigationPaneMaxVisibleGroups=-1", L"[Item0]",
          L"Caption=Changed", L"[Group0]", L"Caption=Changed"},
         false,
         [](TdxNavBar* bar, const std::vector<std::string>& before) {
             // The view line is checked on its own and then removed, and the other 23 lines must
             // equal the old ones. The captions "Changed" in the store are ignored, as no count
             // announces their sections.
             std::vector<std::string> after = Describe(bar);
             EXPECT_EQ(after[0], "view 1, active 2, max visible -1");
             after.erase(after.begin());
             std::vector<std::string> expected(before.begin() + 1, before.end());
             EXPECT_EQ(after, expected);
         }},
        {"an Item section whose Name matches no item adds one, though an item has its caption",
         {L"[Layout]", L"ItemCount=1", L"[Item0]", L"Name=Missing", L"Caption=Item 5", L"Tag=42"}, false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // A Name that matches nothing is final: the reader does not go on to try the caption.
             // Item 5 has the same caption but keeps its tag 105, and the new member at index 10
             // takes the values under a name of its own.
             ASSERT_EQ(bar->Items()->Count(), 11);
             EXPECT_EQ(bar->Items()->Items(10)->Caption(), L"Item 5");
             EXPECT_EQ(bar->Items()->Items(10)->Tag(), 42);
             EXPECT_NE(bar->Items()->Items(10)->Name(), L"Missing");
             EXPECT_EQ(bar->Items()->Items(5)->Tag(), 105);
         }},
        {"an Item section without a Name finds the item by its caption",
         {L"[Layout]", L"ItemCount=1", L"[Item0]", L"Caption=Item 5", L"Tag=42"}, false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // With no Name in the section the caption decides. The count stays at ten and the tag
             // of the item found goes from 105 to 42.
             EXPECT_EQ(bar->Items()->Count(), 10);
             EXPECT_EQ(bar->Items()->Items(5)->Tag(), 42);
         }},
        {"two Item sections with one Name both apply to that item, the later winning",
         {L"[Layout]", L"ItemCount=2", L"[Item0]", L"Name=Tool2", L"Caption=First", L"Hint=Kept",
          L"[Item1]", L"Name=Tool2", L"Caption=Second"},
         false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // The first section sets caption and hint, the second just the caption. The hint
             // stays because a key that is absent leaves the value as it is and does not reset it.
             EXPECT_EQ(bar->Items()->Count(), 10);
             EXPECT_EQ(bar->Items()->Items(2)->Caption(), L"Second");
             EXPECT_EQ(bar->Items()->Items(2)->Hint(), L"Kept");
         }},
        {"a link to item 99 of ten makes no link and raises nothing",
         {L"[Layout]", L"GroupCount=1", L"[Group0]", L"Name=View", L"LinkCount=3", L"Link0ItemIndex=99",
          L"Link1ItemIndex=3", L"Link2ItemIndex=-4"},
         false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // Of the indexes 99, 3 and -4 just the middle one lies within 0 to 9, so one link
             // results from a LinkCount of 3. The group's earlier links to items 9 and 1 are gone:
             // reading replaces links and does not add to them.
             TdxNavBarGroup* group = bar->Groups()->Items(0);
             EXPECT_EQ(group->Name(), L"View");  // moved to the index of its section
             ASSERT_EQ(group->LinkCount(), 1);
             EXPECT_EQ(group->Link(0)->Item(), bar->Items()->Items(3));
         }},
        {"an active group outside the groups is ignored",
         {L"[Layout]", L"ActiveGroup=3"}, false,
         [](TdxNavBar* bar, const std::vector<std::string>&) { EXPECT_EQ(bar->GetActiveGroupIndex(), 1); }},
        {"a ControlName naming no group control leaves the group without one",
         {L"[Layout]", L"GroupCount=1", L"[Group0]", L"Name=Edit", L"UseControl=1",
          L"ControlName=Tool3"},
         false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // Tool3 is the name of an item, so the lookup by name has to check the kind of
             // component too. UseControl ends up false although the store says 1, which keeps it
             // in step with the absent control.
             TdxNavBarGroup* group = bar->Groups()->Items(0);
             EXPECT_EQ(group->Name(), L"Edit");
             EXPECT_EQ(group->Control(), nullptr);
             EXPECT_FALSE(group->UseControl());
         }},
        {"a control no section claims goes back to its group while that group wants one",
         {L"[Layout]", L"GroupCount=1", L"[Group0]", L"Name=Edit", L"Caption=Renamed"}, false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // No section mentions Files here, so its control is left over once the groups are
             // read. Because the group still wants a control, it gets the same one back, and both
             // directions of the link are checked.
             TdxNavBarGroup* files = static_cast<TdxNavBarGroup*>(bar->Groups()->FindByName(L"Files"));
             ASSERT_NE(files->Control(), nullptr);
             EXPECT_EQ(files->Control()->Name(), L"FilesControl");
             EXPECT_EQ(files->Control()->Group(), files);
             EXPECT_TRUE(files->UseControl());
         }},
        {"a control no section claims is freed when its group read that it wants none",
         {L"[Layout]", L"GroupCount=1", L"[Group0]", L"Name=Files", L"UseControl=0"}, false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // The owner is asked as well, since a control merely detached from the group would
             // still be found there by its name.
             EXPECT_EQ(bar->Groups()->Items(0)->Control(), nullptr);
             EXPECT_EQ(bar->Owner()->FindComponent(L"FilesControl"), nullptr);
         }},
        {"a section may give a control to another group",
         {L"[Layout]", L"GroupCount=1", L"[Group0]", L"Name=View", L"UseControl=1",
          L"ControlName=FilesControl"},
         false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // The store moves the control by name from Files to View. It exists once, so the
             // group that had it must end up with none.
             TdxNavBarGroup* view = bar->Groups()->Items(0);
             TdxNavBarGroup* files = static_cast<TdxNavBarGroup*>(bar->Groups()->FindByName(L"Files"));
             ASSERT_NE(view->Control(), nullptr);
             EXPECT_EQ(view->Control()->Name(), L"FilesControl");
             EXPECT_EQ(files->Control(), nullptr);
         }},
        {"counts far beyond the store add only as many members as it has sections",
         {L"[Layout]", L"ItemCount=2000000000", L"GroupCount=2000000000", L"[Group0]", L"Name=Files",
          L"LinkCount=2000000000", L"Link0ItemIndex=1"},
         false,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // Two sections are loaded, Layout and Group0, so the bounds allow at most two new
             // members of each kind: 10 + 2 items and 3 + 2 groups. The link count is cut down in
             // the same way, to the one link key present.
             EXPECT_LE(bar->Items()->Count(), 12);
             EXPECT_LE(bar->Groups()->Count(), 3 + 2);
             EXPECT_EQ(bar->Groups()->Items(0)->LinkCount(), 1);
         }},
        {"values outside their ranges keep the style's own",
         {L"[Layout]", L"StyleCount=1", L"[Style0]", L"GradientMode=9", L"HAlignment=-1", L"AlphaBlending=300",
          L"FontPitch=7", L"FontCharset=1000", L"VAlignment=2"},
         true,
         [](TdxNavBar* bar, const std::vector<std::string>&) {
             // The one valid key, VAlignment, is the one bit that is set. The designed style 0 had
             // a back colour and a font, so the check also shows that stored styles replace the
             // old ones and are not laid over them.
             TdxNavBarStyle* style = bar->OptionsStyle()->CustomStyleRepository()->Items(0)->Style();
             EXPECT_EQ(style->AssignedValues(), AssignedValueBit(savVAlignment));
             EXPECT_EQ(style->VAlignment(), TdxBarStyleVAlignment::vaBottom);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Freeing both forms takes the last case's bar along, so the next designed bar can use the
        // same component names again.
        TearDown();
        SetUp();
        TdxNavBar* bar = MakeDesigned();
        // Taken before the read, since the bar is changed in place and its old state could not be
        // recovered afterwards.
        const std::vector<std::string> before = Describe(bar);
        Load(ini.get(), c.Store);
        bar->ReadLayout(ini.get(), c.WithStyles);
        c.Check(bar, before);
    }
}

// Unlike a link to an unknown item, a style index out of range raises. Reading changes the bar as
// it goes and undoes nothing, so the values read before the failing key stay.
TEST_F(LayoutTest, AStyleIndexOutsideTheRepositoryRaisesAndKeepsWhatWasRead) {
    TdxNavBar* bar = MakeDesigned();
    // No StyleCount is given, so the two styles of the designed bar remain: index 1 is valid for
    // the first item and index 5 fails for the second.
    Load(ini.get(), {L"[Layout]", L"ItemCount=2", L"[Item0]", L"Name=Tool0", L"Caption=Read",
                     L"StyleHotTrackedStyleIndex=1", L"[Item1]", L"Name=Tool1", L"Caption=Also read",
                     L"StyleStyleIndex=5", L"Tag=9"});
    // Styles must be read for this, as the index keys are left alone when the flag is false.
    const std::wstring message = testsupport::MessageOf<EListError>([&] { bar->ReadLayout(ini.get(), true); });
    EXPECT_EQ(message, L"List index out of bounds (5)");
    TdxNavBarStyleRepository* repository = bar->OptionsStyle()->CustomStyleRepository();
    EXPECT_EQ(bar->Items()->Items(0)->Caption(), L"Read");
    EXPECT_EQ(bar->Items()->Items(0)->StyleHotTracked(), repository->Items(1));
    EXPECT_EQ(bar->Items()->Items(1)->Caption(), L"Also read");
    EXPECT_EQ(bar->Items()->Items(1)->Tag(), 101);  // read after the failing key
}

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------

TEST_F(LayoutTest, AFontOnlyStyleWritesTheFontKeysAndReadsBackWithBaseValues) {
    // The font is changed through the style's own font object, and that alone has to mark the font
    // as assigned. The assertion on the assigned values makes sure of it before anything is
    // written.
    TdxNavBar* bar = MakeBar(form, L"NavBar1");
    TdxNavBarStyleItem* item = bar->OptionsStyle()->CustomStyleRepository()->Add();
    TFont* font = item->Style()->Font();
    font->SetName(L"Courier New");
    font->SetHeight(-20);
    font->SetColor(clNavy);
    font->SetStyle(fsUnderline | fsStrikeOut);
    ASSERT_EQ(item->Style()->AssignedValues(), AssignedValueBit(savFont));
    bar->WriteLayout(ini.get(), true);
    EXPECT_EQ(Keys(ini.get(), L"Style0"),
              (Strings{L"FontCharset", L"FontColor", L"FontHeight", L"FontName", L"FontPitch", L"FontSize",
                       L"FontStyleBold", L"FontStyleItalic", L"FontStyleUnderline", L"FontStyleStrikeOut", L"Tag"}));

    TdxNavBar* fresh = MakeBar(other, L"NavBar1");
    fresh->ReadLayout(ini.get(), true);
    ASSERT_EQ(fresh->OptionsStyle()->CustomStyleRepository()->Count(), 1);
    TdxNavBarStyle* read = fresh->OptionsStyle()->CustomStyleRepository()->Items(0)->Style();
    EXPECT_EQ(read->AssignedValues(), AssignedValueBit(savFont));
    EXPECT_EQ(read->Font()->Name(), L"Courier New");
    EXPECT_EQ(read->Font()->Height(), -20);
    EXPECT_EQ(read->Font()->Color(), clNavy);
    EXPECT_EQ(read->Font()->Style(), static_cast<TFontStyles>(fsUnderline | fsStrikeOut));
    // These three were never stored. They must show the base values of a new style, and the exact
    // match of the assigned values above shows that reading did not mark them as set.
    EXPECT_EQ(read->BackColor(), clWhite);
    EXPECT_EQ(read->AlphaBlending(), 255);
    EXPECT_EQ(read->VAlignment(), TdxBarStyleVAlignment::vaCenter);
}

// White is the base back colour, and 16777215 is its decimal value, FFFFFF in hexadecimal. Setting
// a value equal to the base does not count as assigning it, so a stored white is lost as an
// assignment. The second style's 255, which is red, is kept.
TEST_F(LayoutTest, AStoredBackColorOfWhiteReadsBackUnassigned) {
    Load(ini.get(), {L"[Layout]", L"StyleCount=2", L"[Style0]", L"BackColor=16777215", L"[Style1]",
                     L"BackColor=255"});
    TdxNavBar* bar = MakeBar(form, L"NavBar1");
    bar->ReadLayout(ini.get(), true);
    TdxNavBarStyleRepository* repository = bar->OptionsStyle()->CustomStyleRepository();
    ASSERT_EQ(repository->Count(), 2);
    EXPECT_EQ(repository->Items(0)->Style()->AssignedValues(), 0);
    EXPECT_EQ(repository->Items(1)->Style()->AssignedValues(), AssignedValueBit(savBackColor));
    EXPECT_EQ(repository->Items(1)->Style()->BackColor(), clRed);
}

// ---------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------

// A 16 x 16 bitmap with a red top-left pixel on green.
TBitmap* MakeBitmap() {
    // The caller owns the bitmap. The fill comes before the single pixel, which it would otherwise
    // paint over.
    auto* bitmap = new TBitmap;
    bitmap->SetWidth(16);
    bitmap->SetHeight(16);
    bitmap->Canvas()->Brush()->SetColor(clLime);
    bitmap->Canvas()->FillRect(TRect{0, 0, 16, 16});
    bitmap->Canvas()->SetPixels(0, 0, clRed);
    return bitmap;
}

// The text is read from section Style0, so the bar must come without styles: the one added here
// then has index 0. The whole layout is written, which lets the caller read the same store into
// another bar.
std::wstring WrittenImage(TdxNavBar* bar, TGraphic* graphic, TMemIniFile* ini) {
    TdxNavBarStyleItem* item = bar->OptionsStyle()->CustomStyleRepository()->Add();
    item->Style()->Image()->SetGraphic(graphic);
    bar->WriteLayout(ini, true);
    return ini->ReadString(L"Style0", L"Image", L"");
}

// The class name is stored beside the data so that reading knows which kind of picture to create.
// One case checks a graphic of the platform library and the other the bar's own PNG class.
TEST_F(LayoutTest, ABitmapAndAPngPictureRoundTripThroughTheirClassAndHexText) {
    TObjectPtr<TBitmap> bitmap(MakeBitmap());
    TObjectPtr<TdxPNGImage> png(new TdxPNGImage(TSize{12, 8}, 0xFF0000FFu));
    struct TCase {
        const char* Name;
        TGraphic* Graphic;
        const wchar_t* Class;
    };
    for (const TCase& c : {TCase{"bitmap", bitmap.get(), L"TBitmap"}, TCase{"PNG", png.get(), L"TdxPNGImage"}}) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        // A new store for each case, as SetUp leaves the old one in place and the text of the
        // first picture would otherwise still be in it.
        ini.reset(new TMemIniFile(L""));
        const std::wstring text = WrittenImage(MakeBar(form, L"NavBar1"), c.Graphic, ini.get());
        EXPECT_EQ(ini->ReadString(L"Style0", L"ImageClass", L""), c.Class);
        ASSERT_FALSE(text.empty());
        // Upper-case digits are required, which fixes the stored form of the text and not merely
        // its meaning.
        for (wchar_t ch : text) EXPECT_TRUE((ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'F')) << int(ch);

        TdxNavBar* fresh = MakeBar(other, L"NavBar1");
        fresh->ReadLayout(ini.get(), true);
        TdxNavBarStyle* style = fresh->OptionsStyle()->CustomStyleRepository()->Items(0)->Style();
        TGraphic* read = style->Image()->Graphic();
        ASSERT_NE(read, nullptr);
        // The picture was created from the stored name, so its class must match in the bar that
        // read it, and not just its size.
        EXPECT_EQ(read->ClassName(), c.Class);
        EXPECT_EQ(read->Width(), c.Graphic->Width());
        EXPECT_EQ(read->Height(), c.Graphic->Height());
        EXPECT_TRUE(style->IsValueAssigned(savImage));
        // Written again, the picture gives the same text.
        TObjectPtr<TMemIniFile> again(new TMemIniFile(L""));
        // Writing the read picture must repeat the text digit for digit. A loss in either
        // direction that the size does not show would appear here.
        fresh->WriteLayout(again.get(), true);
        EXPECT_EQ(again->ReadString(L"Style0", L"Image", L""), text);
    }
    // The bitmap's pixels came back.
    TdxNavBar* bar = MakeBar(form, L"NavBarPixels");
    // The bars of the last case still live on both forms, which explains the different bar name.
    // The store is replaced as well, so that Style0 holds the bitmap again and not the PNG.
    ini.reset(new TMemIniFile(L""));
    WrittenImage(bar, bitmap.get(), ini.get());
    TdxNavBar* fresh = MakeBar(other, L"NavBarPixels");
    fresh->ReadLayout(ini.get(), true);
    auto* read = dynamic_cast<TBitmap*>(fresh->OptionsStyle()->CustomStyleRepository()->Items(0)->Style()->Image()->Graphic());
    ASSERT_NE(read, nullptr);
    // One pixel at the corner and one inside: together they show the colours, and that the corner
    // is where it was.
    EXPECT_EQ(read->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(read->Canvas()->Pixels(5, 5), clLime);
}

TEST_F(LayoutTest, DamagedImagesAreSkippedAndTheRestOfTheStoreIsRead) {
    TObjectPtr<TdxPNGImage> png(new TdxPNGImage(TSize{12, 8}, 0xFF0000FFu));
    // Valid text made by the writer itself is the base for most of the damaged ones, so each of
    // those differs from a good picture in one respect.
    const std::wstring pngText = WrittenImage(MakeBar(form, L"NavBarPng"), png.get(), ini.get());
    // The shortened case below takes 40 digits, or 20 bytes. The text must be longer than that, or
    // nothing would be cut off.
    ASSERT_GT(pngText.size(), 40u);
    struct TCase {
        const char* Name;
        std::wstring ImageClass;
        std::wstring Image;
    };
    // The damage sits at different levels: text that is no hex, bytes that make no picture, and
    // class names that give none. In the cut PNG the half length has its lowest bit cleared, so
    // 151 becomes 150: the digits still form whole bytes and the case tests the picture, not an
    // odd length. TdxNavBarStyleItem is a registered class, so that case gets past the lookup and
    // fails on not being a graphic.
    const std::vector<TCase> cases{
        {"odd length", L"TdxPNGImage", pngText.substr(0, pngText.size() - 1)},
        {"a G in it", L"TdxPNGImage", L"G" + pngText.substr(1)},
        {"truncated PNG", L"TdxPNGImage", pngText.substr(0, 40)},
        {"PNG cut in its data", L"TdxPNGImage", pngText.substr(0, pngText.size() / 2 & ~std::size_t{1})},
        {"empty bytes", L"TBitmap", L""},
        {"garbage bitmap", L"TBitmap", L"424D0000FFFF"},
        {"unregistered class", L"TNoSuchPicture", pngText},
        {"a class that is no picture", L"TdxNavBarStyleItem", pngText},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // HAlignment and Tag stand after the picture in the same section, and the item in a later
        // one. They show whether reading goes on past the damage at both levels.
        Load(ini.get(), {L"[Layout]", L"StyleCount=1", L"ItemCount=1", L"[Style0]", L"ImageClass=" + c.ImageClass,
                         L"Image=" + c.Image, L"HAlignment=2", L"Tag=3", L"[Item0]", L"Name=Other", L"Caption=After"});
        TdxNavBar* bar = MakeBar(form, L"NavBarDamaged");
        bar->ReadLayout(ini.get(), true);
        ASSERT_EQ(bar->OptionsStyle()->CustomStyleRepository()->Count(), 1);
        TdxNavBarStyleItem* item = bar->OptionsStyle()->CustomStyleRepository()->Items(0);
        EXPECT_EQ(item->Style()->Image()->Graphic(), nullptr);
        // The picture must not count as assigned either, or the style would claim an image that it
        // does not have.
        EXPECT_EQ(item->Style()->AssignedValues(), AssignedValueBit(savHAlignment));
        EXPECT_EQ(item->Tag(), 3);
        ASSERT_EQ(bar->Items()->Count(), 1);
        EXPECT_EQ(bar->Items()->Items(0)->Caption(), L"After");
        // The forms are not renewed in this loop, so the bar is freed by hand. The next case can
        // then give its own bar the same name on the same form.
        TObject::Free(bar);
    }
}

}  // namespace navbar_store_layout
