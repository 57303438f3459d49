// A navigation bar in a stored form: written through the class library's
// component writer and read into a fresh form, it keeps its groups, items,
// links (by their items' names), style items, custom-style links, group
// controls and the indexes that wait for Loaded; only what differs from a
// default is written; a group control that names a wrong group fails the
// read.
#include "tests/navbar_store/storetest.h"

#include "ui/navbar/model/dxNavBarCollns.h"

#include "ui/foundation/core/dxCore.h"

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"
#include "tests/support/storedform.h"
#include "tests/support/testsupport.h"

#include <functional>
#include <string>
#include <vector>

namespace navbar_store_storedform {

using storetest::Narrow;

using testsupport::ReadStored;
using testsupport::TStoredForm;
using testsupport::WriteStored;

class StoredFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        RegisterClasses({TStoredForm::StaticClass()});
    }
    void TearDown() override {
        TObject::Free(designed);
        TObject::Free(read);
    }

    static TStoredForm* MakeForm() {
        auto* form = TCustomForm::Make<TStoredForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        return form;
    }

    // NavBar1: groups Files (a group control, OriginalHeight 93), Edit
    // (links to Tool0, Tool2, Tool4; the second selected, the third on top)
    // and View (a group control, OriginalHeight 60; links to Tool9, Tool1);
    // items Tool0 to Tool9; style items Red (background of the bar, style
    // of Tool2) and Wide (header of Edit); View active.
    TdxNavBar* MakeDesigned() {
        designed = MakeForm();
        designed->SetName(L"Designed");
        auto* bar = new TdxNavBar(designed);
        bar->SetName(L"NavBar1");
        bar->SetParent(designed);
        bar->SetBounds(0, 0, 200, 400);
        bar->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
        bar->OptionsBehavior()->Common()->SetEachGroupHasSelectedLink(true);
        for (int i = 0; i < 10; ++i) {
            TdxNavBarItem* item = bar->Items()->Add();
            item->SetName(L"Tool" + std::to_wstring(i));
            item->SetCaption(L"Tool " + std::to_wstring(i));
        }
        for (const wchar_t* name : {L"Files", L"Edit", L"View"}) bar->Groups()->Add()->SetName(name);
        Group(bar, 0)->SetUseControl(true);
        Group(bar, 0)->Control()->SetOriginalHeight(93);
        Group(bar, 2)->SetUseControl(true);
        Group(bar, 2)->Control()->SetOriginalHeight(60);
        for (int index : {0, 2, 4}) Group(bar, 1)->CreateLink(bar->Items()->Items(index));
        for (int index : {9, 1}) Group(bar, 2)->CreateLink(bar->Items()->Items(index));
        Group(bar, 1)->SetSelectedLinkIndex(1);
        Group(bar, 1)->SetTopVisibleLinkIndex(2);
        Group(bar, 1)->SetExpanded(false);
        TdxNavBarStyleItem* red = bar->OptionsStyle()->CustomStyleRepository()->Add();
        red->SetName(L"Red");
        red->Style()->SetBackColor(clRed);
        TdxNavBarStyleItem* wide = bar->OptionsStyle()->CustomStyleRepository()->Add();
        wide->SetName(L"Wide");
        wide->Style()->SetHAlignment(TdxBarStyleHAlignment::haRight);
        bar->OptionsStyle()->CustomStyles()->SetBackground(red);
        bar->Items()->Items(2)->SetStyle(red);
        Group(bar, 1)->SetStyleHeader(wide);
        bar->SetActiveGroupIndex(2);
        return bar;
    }

    // The designed form written; with change, the bytes changed first.
    std::string Write(const std::function<void(std::string&)>& change = nullptr) {
        std::string bytes = WriteStored(designed);
        if (change) change(bytes);
        return bytes;
    }

    // A fresh form read from bytes; its bar.
    TdxNavBar* Read(const std::string& bytes, const std::function<void(TStoredForm*)>& onLoaded = nullptr) {
        read = MakeForm();
        read->OnLoaded = onLoaded;
        ReadStored(bytes, read);
        return dynamic_cast<TdxNavBar*>(read->FindComponent(L"NavBar1"));
    }

    static TdxNavBarGroup* Group(TdxNavBar* bar, int index) { return bar->Groups()->Items(index); }

    static std::vector<std::wstring> LinkNames(TdxNavBarGroup* group) {
        std::vector<std::wstring> names;
        for (int i = 0; i < group->LinkCount(); ++i) names.push_back(group->Link(i)->Item()->Name());
        return names;
    }

    TStoredForm* designed = nullptr;
    TStoredForm* read = nullptr;
};

TEST_F(StoredFormTest, ABarReadIntoAFreshFormHasTheStructureItWasWrittenWith) {
    MakeDesigned();
    TdxNavBar* bar = Read(Write());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Parent(), read);

    ASSERT_EQ(bar->Groups()->Count(), 3);
    std::vector<std::wstring> groups;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Group(bar, i)->Owner(), read);
        groups.push_back(Group(bar, i)->Name());
    }
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"Files", L"Edit", L"View"}));
    ASSERT_EQ(bar->Items()->Count(), 10);
    EXPECT_EQ(bar->Items()->Items(7)->Name(), L"Tool7");
    EXPECT_EQ(bar->Items()->Items(7)->Caption(), L"Tool 7");
    EXPECT_EQ(LinkNames(Group(bar, 0)), std::vector<std::wstring>{});
    EXPECT_EQ(LinkNames(Group(bar, 1)), (std::vector<std::wstring>{L"Tool0", L"Tool2", L"Tool4"}));
    EXPECT_EQ(LinkNames(Group(bar, 2)), (std::vector<std::wstring>{L"Tool9", L"Tool1"}));
    EXPECT_EQ(Group(bar, 1)->Link(1)->Item(), bar->Items()->Items(2));  // the item itself, not a namesake
    EXPECT_FALSE(Group(bar, 1)->Expanded());

    TdxNavBarStyleRepository* repository = bar->OptionsStyle()->CustomStyleRepository();
    ASSERT_EQ(repository->Count(), 2);
    EXPECT_EQ(repository->Items(0)->Name(), L"Red");
    EXPECT_EQ(repository->Items(0)->Style()->BackColor(), clRed);
    EXPECT_EQ(repository->Items(0)->Style()->AssignedValues(), AssignedValueBit(savBackColor));
    EXPECT_EQ(repository->Items(1)->Style()->HAlignment(), TdxBarStyleHAlignment::haRight);
    EXPECT_EQ(bar->OptionsStyle()->CustomStyles()->Background(), repository->Items(0));
    EXPECT_EQ(bar->Items()->Items(2)->Style(), repository->Items(0));
    EXPECT_EQ(Group(bar, 1)->StyleHeader(), repository->Items(1));

    struct TControlCase {
        int Group;
        const wchar_t* Name;
        int OriginalHeight;
    };
    for (const TControlCase& c : {TControlCase{0, L"FilesControl", 93}, TControlCase{2, L"ViewControl", 60}}) {
        TdxNavBarGroupControl* control = Group(bar, c.Group)->Control();
        ASSERT_NE(control, nullptr) << c.Group;
        EXPECT_EQ(control->Name(), c.Name);
        EXPECT_EQ(control->Group(), Group(bar, c.Group));
        EXPECT_EQ(control->Parent(), bar);
        EXPECT_EQ(control->OriginalHeight(), c.OriginalHeight);
        EXPECT_TRUE(Group(bar, c.Group)->UseControl());
    }
    EXPECT_EQ(Group(bar, 1)->Control(), nullptr);
    EXPECT_FALSE(Group(bar, 1)->UseControl());

    // The indexes held while loading took effect in Loaded; the top link
    // (read before the links) was taken unclamped.
    EXPECT_EQ(bar->GetActiveGroupIndex(), 2);
    EXPECT_EQ(Group(bar, 1)->SelectedLinkIndex(), 1);
    EXPECT_EQ(Group(bar, 1)->TopVisibleLinkIndex(), 2);
    EXPECT_FALSE(bar->HasState(csLoading));
}

TEST_F(StoredFormTest, OnlyWhatDiffersFromADefaultIsWritten) {
    TdxNavBar* bar = MakeDesigned();
    bar->GetDefaultStyles()->Item()->SetBackColor(clYellow);
    bar->OptionsView()->NavigationPane()->SetMaxVisibleGroups(2);
    const std::string bytes = Write();
    struct TCase {
        const char* Text;
        bool Written;
    };
    const std::vector<TCase> cases{
        {"OptionsStyle.DefaultStyles.Item.BackColor", true},
        {"OptionsStyle.DefaultStyles.Background.", false},
        {"OptionsStyle.DefaultStyles.GroupHeader.", false},
        {"OptionsView.NavigationPane.MaxVisibleGroups", true},
        {"OptionsView.NavigationPane.ShowHeader", false},
        {"OptionsView.Common.", false},
        {"OptionsBehavior.Common.AllowSelectLinks", true},
        {"OptionsBehavior.Common.DragDropFlags", false},
        {"OriginalWidth", false},
        {"Style.AlphaBlending", false},
        {"Style.HAlignment", true},
        {"Style.AssignedValues", true},
        {"SelectedLinkIndex", true},
        {"TopVisibleLinkIndex", true},
        {"LargeImageIndex", false},
        {"GroupIndex", true},
        {"OriginalHeight", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(bytes.find(c.Text) != std::string::npos, c.Written) << c.Text;

    TdxNavBar* readBar = Read(bytes);
    ASSERT_NE(readBar, nullptr);
    TdxNavBarDefaultStyles* styles = readBar->GetDefaultStyles();
    EXPECT_EQ(styles->Item()->BackColor(), clYellow);
    EXPECT_TRUE(styles->IsDefaultStyleStored(13));
    EXPECT_FALSE(styles->IsDefaultStyleStored(0));
    EXPECT_EQ(readBar->OptionsView()->NavigationPane()->MaxVisibleGroups(), 2);
}

TEST_F(StoredFormTest, ARepositoryStylesStoredAssignedValuesReplaceTheFlagsItsValuesSet) {
    TdxNavBar* bar = MakeDesigned();
    TdxNavBarStyle* style = bar->OptionsStyle()->CustomStyleRepository()->Items(0)->Style();
    style->Font()->SetHeight(-20);
    style->SetAlphaBlending(100);
    // Only the font counts; the back colour and alpha are written (the
    // colour always, the alpha not, having no flag).
    style->SetAssignedValues(AssignedValueBit(savFont));
    TdxNavBar* readBar = Read(Write());
    ASSERT_NE(readBar, nullptr);
    TdxNavBarStyle* readStyle = readBar->OptionsStyle()->CustomStyleRepository()->Items(0)->Style();
    EXPECT_EQ(readStyle->AssignedValues(), AssignedValueBit(savFont));
    EXPECT_EQ(readStyle->BackColor(), clRed);
    EXPECT_EQ(readStyle->AlphaBlending(), 255);
    EXPECT_EQ(readStyle->Font()->Height(), -20);
}

TEST_F(StoredFormTest, OriginalWidthIsWrittenOnlyForACollapsedPane) {
    for (bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
        TearDown();
        designed = read = nullptr;
        TdxNavBar* bar = MakeDesigned();
        bar->OptionsBehavior()->NavigationPane()->SetCollapsible(true);
        bar->OptionsBehavior()->NavigationPane()->SetCollapsed(collapsed);
        if (!collapsed) bar->SetOriginalWidth(170);
        const int originalWidth = bar->OriginalWidth();
        const std::string bytes = Write();
        EXPECT_EQ(bytes.find("OriginalWidth") != std::string::npos, collapsed);
        TdxNavBar* readBar = Read(bytes);
        ASSERT_NE(readBar, nullptr);
        EXPECT_EQ(readBar->OptionsBehavior()->NavigationPane()->Collapsed(), collapsed);
        EXPECT_EQ(readBar->OriginalWidth(), collapsed ? originalWidth : 0);
    }
}

// The byte after the integer tag of the first (or, with second, the
// second) property named "GroupIndex" in bytes (its name comes with its
// length, 10, so "ActiveGroupIndex" does not count).
std::size_t GroupIndexValue(const std::string& bytes, bool second) {
    const std::string name = "\x0aGroupIndex";
    std::size_t at = bytes.find(name);
    if (second) at = bytes.find(name, at + 1);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(bytes[at + name.size()], static_cast<char>(vaInt8));
    return at + name.size() + 1;
}

TEST_F(StoredFormTest, AGroupControlNamingAWrongGroupFailsTheRead) {
    struct TCase {
        const char* Name;
        std::function<void(std::string&)> Change;
        const wchar_t* Message;
    };
    const std::vector<TCase> cases{
        {"as written", nullptr, L"(nothing raised)"},
        {"group index 5", [](std::string& b) { b[GroupIndexValue(b, false)] = 5; },
         L"Invalid the TdxNavBarGroupControl parent or group."},
        {"group index -1", [](std::string& b) { b[GroupIndexValue(b, false)] = static_cast<char>(-1); },
         L"Invalid the TdxNavBarGroupControl parent or group."},
        {"a group that has another control", [](std::string& b) { b[GroupIndexValue(b, true)] = 0; },
         L"Invalid the TdxNavBarGroupControl parent or group."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        designed = read = nullptr;
        TdxNavBar* bar = MakeDesigned();
        bar->Groups()->Items(1)->Free();  // two groups: Files and View
        const std::string bytes = Write(c.Change);
        EXPECT_EQ(testsupport::MessageOf<EdxException>([&] { Read(bytes); }), c.Message);
    }
}

TEST_F(StoredFormTest, AGroupControlScaledWhileBeingReadKeepsOrScalesItsOriginalHeight) {
    struct TCase {
        const char* Name;
        bool HeightScaled;
        int OriginalHeight;
    };
    for (const TCase& c : {TCase{"height scaled", true, 140}, TCase{"height not scaled", false, 93}}) {
        SCOPED_TRACE(c.Name);
        TearDown();
        designed = read = nullptr;
        MakeDesigned();
        bool wasLoading = false;
        TdxNavBar* bar = Read(Write(), [&](TStoredForm* form) {
            auto* control = dynamic_cast<TdxNavBarGroupControl*>(form->FindComponent(L"FilesControl"));
            ASSERT_NE(control, nullptr);
            wasLoading = control->HasState(csLoading);
            // A stored form holds the height, so reading it asked for
            // height scaling; the other case takes that back.
            ASSERT_TRUE(control->ScalingFlags() & sfHeight);
            if (!c.HeightScaled) control->SetScalingFlags(control->ScalingFlags() & ~sfHeight);
            control->ChangeScale(3, 2);
        });
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(wasLoading);
        EXPECT_EQ(Group(bar, 0)->Control()->OriginalHeight(), c.OriginalHeight);
    }
}

TEST_F(StoredFormTest, ALinkWhoseItemDidNotComeWithTheFormIsDropped) {
    MakeDesigned();
    // Edit's third link names Tool4; the first "Tool4" in the stream (its
    // length before it) is that reference, the item itself comes later.
    TdxNavBar* bar = Read(Write([](std::string& b) {
        const std::size_t at = b.find("\x05Tool4");
        ASSERT_NE(at, std::string::npos);
        ASSERT_LT(at, b.find("\x0dTdxNavBarItem"));
        b.replace(at + 1, 5, "Nope4");
    }));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(LinkNames(Group(bar, 1)), (std::vector<std::wstring>{L"Tool0", L"Tool2"}));
    EXPECT_EQ(bar->Items()->Count(), 10);
}

TEST_F(StoredFormTest, ChildOrderPutsEachKindAtItsPlace) {
    TdxNavBar* bar = MakeDesigned();
    // Groups count from 0, items after the 3 groups, style items after the
    // 10 items.
    bar->SetChildOrder(bar->Groups()->Items(0), 2);
    bar->SetChildOrder(bar->Items()->Items(0), 3 + 9);
    bar->SetChildOrder(bar->OptionsStyle()->CustomStyleRepository()->Items(1), 3 + 10 + 0);
    EXPECT_EQ(bar->Groups()->Items(2)->Name(), L"Files");
    EXPECT_EQ(bar->Items()->Items(9)->Name(), L"Tool0");
    EXPECT_EQ(bar->OptionsStyle()->CustomStyleRepository()->Items(0)->Name(), L"Wide");

    std::vector<std::wstring> children;
    bar->GetChildren([&](TComponent* child) { children.push_back(child->Name()); }, designed);
    ASSERT_EQ(children.size(), 3u + 10u + 2u + 2u);
    EXPECT_EQ(children[0], L"Edit");
    EXPECT_EQ(children[3], L"Tool1");
    EXPECT_EQ(children[13], L"Wide");
    EXPECT_EQ(children[15], L"ViewControl");  // Files is the last group now
    EXPECT_EQ(children[16], L"FilesControl");
    std::vector<std::wstring> none;
    bar->GetChildren([&](TComponent* child) { none.push_back(child->Name()); }, bar);
    EXPECT_TRUE(none.empty());
}

}  // namespace navbar_store_storedform
