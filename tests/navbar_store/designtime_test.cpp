// What a bar does in design mode (the designing state set on the test's
// components, as a form designer would set it): renaming the bar renames
// the members named after it, renaming a group renames its control, and
// the design-time hit test takes presses on the design marks. Also the
// classes the units register for stored forms.
#include "tests/navbar_store/storetest.h"

#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"
#include "ui/navbar/views/dxNavBarBaseViews.h"

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"

#include <string>
#include <vector>

namespace navbar_store_designtime {

using storetest::Narrow;

using navbartest::NavBarTest;

// Builds bars on a form, switches components into the designing state and compares names, mark
// rectangles and hit-test answers with those of the running state. The rename tests run through
// tables of cases and put up a fresh fixture for each one. The hit-test tests keep one bar and go
// from running to designing, asking for a rebuilt layout after the switch and before they read any
// rectangle. The registry test stands apart and needs no bar: looking up a class by its name must
// give back the same class object.
TEST(NavBarClassRegistry, TheUnitsRegisterTheClassesStoredFormsHold) {
    const std::vector<TClass> classes{
        TdxNavBarItemLink::StaticClass(), TdxNavBarItemLinks::StaticClass(), TdxNavBarGroupControl::StaticClass(),
        TdxNavBarGroup::StaticClass(),    TdxNavBarItem::StaticClass(),      TdxNavBarStyleItem::StaticClass(),
        TdxNavBar::StaticClass()};
    for (TClass aClass : classes) EXPECT_EQ(GetClass(aClass->ClassName()), aClass) << Narrow(aClass->ClassName());
}

// MakeNamedBar and Names belong together: the second lists groups, then items, then style items,
// and the expected lists in the rename test follow that order.
class DesignTimeTest : public NavBarTest {
protected:
    // Groups NavBar1Group1 and NavBar1Group2, items NavBar1Item1 to
    // NavBar1Item4 and Other, style item NavBar1StyleItem1.
    TdxNavBar* MakeNamedBar(bool designing) {
        TdxNavBar* bar = MakeNavBar();
        // The member names below begin with this name, which is what ties them to the bar. "Other"
        // does not, and so must survive a rename.
        bar->SetName(L"NavBar1");
        for (const wchar_t* name : {L"NavBar1Group1", L"NavBar1Group2"}) bar->Groups()->Add()->SetName(name);
        for (const wchar_t* name : {L"NavBar1Item1", L"NavBar1Item2", L"NavBar1Item3", L"NavBar1Item4", L"Other"})
            bar->Items()->Add()->SetName(name);
        bar->OptionsStyle()->CustomStyleRepository()->Add()->SetName(L"NavBar1StyleItem1");
        // The state is set last, so that all the naming above happens while the bar is running.
        // The first rename in design mode is then the one the test makes.
        if (designing) bar->SetComponentState(csDesigning);
        return bar;
    }

    static std::vector<std::wstring> Names(TdxNavBar* bar) {
        std::vector<std::wstring> names;
        for (int i = 0; i < bar->Groups()->Count(); ++i) names.push_back(bar->Groups()->Items(i)->Name());
        for (int i = 0; i < bar->Items()->Count(); ++i) names.push_back(bar->Items()->Items(i)->Name());
        TdxNavBarStyleRepository* repository = bar->OptionsStyle()->CustomStyleRepository();
        for (int i = 0; i < repository->Count(); ++i) names.push_back(repository->Items(i)->Name());
        return names;
    }
};

// With the bar going from NavBar1 to Panel, NavBar1Group1 becomes PanelGroup1 in design mode, and
// nothing but the bar's own name changes while running. When PanelItem3 is taken, NavBar1Item3
// keeps its name and NavBar1Item4 is still renamed, so one clash must not end the pass.
TEST_F(DesignTimeTest, RenamingTheBarRenamesTheMembersNamedAfterIt) {
    struct TCase {
        const char* Name;
        bool Designing;
        const wchar_t* Taken;  // a name another component of the form holds
        std::vector<std::wstring> Expected;
    };
    const std::vector<TCase> cases{
        {"designing", true, nullptr,
         {L"PanelGroup1", L"PanelGroup2", L"PanelItem1", L"PanelItem2", L"PanelItem3", L"PanelItem4", L"Other",
          L"PanelStyleItem1"}},
        {"designing, one new name taken", true, L"PanelItem3",
         {L"PanelGroup1", L"PanelGroup2", L"PanelItem1", L"PanelItem2", L"NavBar1Item3", L"PanelItem4", L"Other",
          L"PanelStyleItem1"}},
        {"running", false, nullptr,
         {L"NavBar1Group1", L"NavBar1Group2", L"NavBar1Item1", L"NavBar1Item2", L"NavBar1Item3", L"NavBar1Item4",
          L"Other", L"NavBar1StyleItem1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // googletest sets the fixture up once per test, not per case, so the loop does it by hand.
        // TearDown comes first to match the SetUp already made; the last SetUp is matched by
        // googletest's own TearDown.
        TearDown();
        SetUp();
        // The component is owned by the form and gets its name before the bar exists, so the name
        // is already in use when the rename reaches the third item.
        if (c.Taken) (new TComponent(form))->SetName(c.Taken);
        TdxNavBar* bar = MakeNamedBar(c.Designing);
        bar->SetName(L"Panel");
        EXPECT_EQ(bar->Name(), L"Panel");
        EXPECT_EQ(Names(bar), c.Expected);
    }
}

// The control follows its group while its name is still the group's name plus "Control":
// Group1Control becomes FilesControl. A control renamed to Panel1 no longer fits that pattern and
// is left alone, and so is any control while running.
TEST_F(DesignTimeTest, RenamingAGroupRenamesItsControlWhenNamedAfterIt) {
    struct TCase {
        const char* Name;
        bool Designing;
        const wchar_t* ControlName;  // nullptr: the name the group gave it
        const wchar_t* Expected;
    };
    const std::vector<TCase> cases{
        {"designing", true, nullptr, L"FilesControl"},
        {"designing, a control named otherwise", true, L"Panel1", L"Panel1"},
        {"running", false, nullptr, L"Group1Control"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        TdxNavBar* bar = MakeNavBar();
        TdxNavBarGroup* group = bar->Groups()->Add();
        group->SetName(L"Group1");
        group->SetUseControl(true);
        ASSERT_NE(group->Control(), nullptr);
        // Fixes the starting name, since the cases mean nothing unless the control was first named
        // after the group.
        ASSERT_EQ(group->Control()->Name(), L"Group1Control");
        if (c.ControlName) group->Control()->SetName(c.ControlName);
        // Here the group itself gets the state, not the bar, and only after the control has its
        // name for the case.
        if (c.Designing) group->SetComponentState(csDesigning);
        group->SetName(L"Files");
        EXPECT_EQ(group->Name(), L"Files");
        EXPECT_EQ(group->Control()->Name(), c.Expected);
    }
}

TEST_F(DesignTimeTest, TheDesignHitTestTakesPressesOnTheDesignMarks) {
    TdxNavBar* bar = MakeNavBar();
    bar->SetBounds(0, 0, 200, 300);
    TdxNavBarGroup* group = bar->Groups()->Add();
    group->SetCaption(L"Files");
    for (int i = 0; i < 3; ++i) group->CreateLink(bar->Items()->Add());
    bar->Items()->Items(0)->SetCaption(L"Open");

    // Running has to come first: the same bar serves both rounds and the designing state is never
    // taken off again.
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        if (designing) bar->SetComponentState(csDesigning);
        // The mark rectangles belong to the layout, so it is rebuilt after the state changes. The
        // view infos are fetched anew in each round for the same reason.
        bar->RequestLayout(lcRebuild);
        TdxNavBarGroupViewInfo* groupInfo = bar->ViewInfo()->GetGroupViewInfoByGroup(group);
        ASSERT_NE(groupInfo, nullptr);
        const TRect caption = groupInfo->CaptionRect;
        const int captionMiddle = (caption.top + caption.bottom) / 2;
        TdxNavBarLinkViewInfo* linkInfo = groupInfo->GetLinkViewInfoByLink(group->Link(0));
        ASSERT_NE(linkInfo, nullptr);
        const TRect link = linkInfo->Rect;
        const int linkMiddle = (link.top + link.bottom) / 2;
        if (designing) {
            // A 14-pixel square centred in the 20-pixel strip at the
            // caption's right end; a 10-pixel one at the link's.
            EXPECT_EQ(groupInfo->DesignRect.right - groupInfo->DesignRect.left, 14);
            EXPECT_EQ(groupInfo->DesignRect.bottom - groupInfo->DesignRect.top, 14);
            // The square leaves (20 - 14) / 2 = 3 pixels on either side of it in the strip, so it
            // starts 20 - 3 = 17 pixels from the caption's right edge and ends 3 pixels from it.
            EXPECT_EQ(groupInfo->DesignRect.left, caption.right - 17);
            EXPECT_EQ(linkInfo->DesignRect.right - linkInfo->DesignRect.left, 10);
            // The same sum for the smaller mark: (20 - 10) / 2 = 5 pixels on either side, so it
            // starts 15 pixels from the link's right edge.
            EXPECT_EQ(linkInfo->DesignRect.left, link.right - 15);
        } else {
            EXPECT_TRUE(IsRectEmpty(&groupInfo->DesignRect));
            EXPECT_TRUE(IsRectEmpty(&linkInfo->DesignRect));
        }
        struct TPointCase {
            const char* Name;
            TPoint Point;
            bool Designing;  // the answer in design mode; running: false
        };
        // Ten pixels from the right edge is the middle of the 20-pixel strip, so that point falls
        // inside both marks. The points near the left edge lie on the same caption or link but
        // outside its mark.
        const std::vector<TPointCase> points{
            {"caption mark", {caption.right - 10, captionMiddle}, true},
            {"caption, left of the mark", {caption.left + 5, captionMiddle}, false},
            {"link mark", {link.right - 10, linkMiddle}, true},
            {"link, left of the mark", {link.left + 2, linkMiddle}, false},
        };
        for (const TPointCase& p : points)
            EXPECT_EQ(bar->GetDesignHitTest(p.Point.x, p.Point.y, 0), designing && p.Designing) << p.Name;
    }
}

TEST_F(DesignTimeTest, TheDesignHitTestTakesPressesOnAShownScrollButton) {
    // The base view's own painter, whose view has scroll buttons.
    const navbartest::TViewSwap swap(0, TdxNavBarBasePainter::StaticClass());
    TdxNavBar* bar = MakeNavBar();
    // The bar is kept low on purpose: twelve links do not fit into 140 pixels, which is what
    // brings up the bottom scroll button.
    bar->SetBounds(0, 0, 200, 140);
    TdxNavBarGroup* group = bar->Groups()->Add();
    group->SetCaption(L"A");
    for (int i = 0; i < 12; ++i) {
        TdxNavBarItem* item = bar->Items()->Add();
        item->SetCaption(L"A" + std::to_wstring(i));
        group->CreateLink(item);
    }
    bar->Groups()->Add()->SetCaption(L"B");
    bar->SetActiveGroup(group);
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        if (designing) bar->SetComponentState(csDesigning);
        bar->RequestLayout(lcRebuild);
        TdxNavBarViewInfo* viewInfo = bar->ViewInfo();
        // The list starts at its top, so there is something to scroll to below and nothing above.
        // Without the bottom button the rectangle read next would have no meaning.
        ASSERT_TRUE(viewInfo->IsBottomScrollButtonVisible());
        ASSERT_FALSE(viewInfo->IsTopScrollButtonVisible());
        const TRect button = viewInfo->BottomScrollButtonRect;
        const TPoint middle{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        // The buttons take the press whatever the state (the test is asked
        // only in design mode); beside the button a link's body does not.
        EXPECT_TRUE(bar->GetDesignHitTest(middle.x, middle.y, 0));
        EXPECT_FALSE(bar->GetDesignHitTest(button.left - 40, middle.y, 0));
    }
}

}  // namespace navbar_store_designtime
