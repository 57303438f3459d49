// The navigation pane (view 13) and the Office11 explorer bar (view 16), as
// the command panel shows them on a shown form at 96 pixels per inch: the
// layout read from the view infos, mouse messages at points of it, pixels
// from 32-bit renders compared with the Office11 navigation-pane colours
// (read at run time: without an Office11 scheme they follow the system
// colours), the views' registration, the pane's bitmaps and handles over
// fifty rounds.
#include "tests/support/navbartest.h"
#include "tests/support/inputtest.h"
#include "tests/support/commandpanel.h"
#include "tests/support/panetest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"

#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"

#include "platform/controls/controls.h"
#include "platform/controls/menus.h"
#include "platform/graphics/imglist.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/navbarviews.h"
#include "tests/support/screenpoints.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using commandpanel::TCommandPanel;
using panetest::PaneTest;
using panetest::Rgb;
using testsupport::Centre;
using inputtest::Text;
using testsupport::Is;
using testsupport::Near;
using testsupport::RgbOf;
using testsupport::TDib;

// A view 13 whose view info counts its re-creations.
int g_paneCreates = 0;

class TCountingPaneViewInfo : public TdxNavBarOffice11NavPaneViewInfo {
    AE_CLASS(TCountingPaneViewInfo, TdxNavBarOffice11NavPaneViewInfo)
    AE_CONSTRUCTORS(TCountingPaneViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarOffice11NavPaneViewInfo::TdxNavBarOffice11NavPaneViewInfo;
    // Counts the call before the inherited code builds the layout, so the pane itself behaves like
    // the plain view 13. The counter is a global that is not set back between tests, so a test has
    // to compare it with a value it read earlier instead of expecting a fixed number.
    void CreateInfo() override {
        ++g_paneCreates;
        TdxNavBarOffice11NavPaneViewInfo::CreateInfo();
    }
};

class TCountingPanePainter : public TdxNavBarOffice11NavPanePainter {
    AE_CLASS(TCountingPanePainter, TdxNavBarOffice11NavPanePainter)
    AE_CONSTRUCTORS(TCountingPanePainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice11NavPanePainter::TdxNavBarOffice11NavPanePainter;
    // A view is registered by its painter class, and the painter names the view info class.
    // Overriding this one answer is therefore enough to bring the counting view info into a bar,
    // once a TViewSwap has put this painter in view 13's place.
    TClass GetViewInfoClass() override { return TCountingPaneViewInfo::StaticClass(); }
};

// A view 13 that answers accessible-object classes of its own for the
// active group's caption and the header sign.
class TOwnCaptionHelper : public TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper {
    // The class adds no behaviour. It exists so that its class reference differs from its base's,
    // which is what the test on a derived pane compares through ClassType.
    AE_CLASS(TOwnCaptionHelper, TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper)
    AE_CONSTRUCTORS(TOwnCaptionHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::
        TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper;
};

class TOwnSignHelper : public TdxNavBarNavigationPaneHeaderSignAccessibilityHelper {
    AE_CLASS(TOwnSignHelper, TdxNavBarNavigationPaneHeaderSignAccessibilityHelper)
    AE_CONSTRUCTORS(TOwnSignHelper, TConstructorArgs<TObject*, TdxCustomNavBar*>)
public:
    using TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::TdxNavBarNavigationPaneHeaderSignAccessibilityHelper;
};

// Overrides two of the class answers the pane uses when it makes its accessible objects. The item
// panel's and the overflow panel's classes are left as they are, so a test can see both kinds side
// by side under one root.
class TOwnHelpersPaneViewInfo : public TdxNavBarOffice11NavPaneViewInfo {
    AE_CLASS(TOwnHelpersPaneViewInfo, TdxNavBarOffice11NavPaneViewInfo)
    AE_CONSTRUCTORS(TOwnHelpersPaneViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarOffice11NavPaneViewInfo::TdxNavBarOffice11NavPaneViewInfo;
    TClass GetActiveGroupCaptionPanelAccessibilityHelperClass() override { return TOwnCaptionHelper::StaticClass(); }
    TClass GetHeaderSignAccessibilityHelperClass() override { return TOwnSignHelper::StaticClass(); }
};

class TOwnHelpersPanePainter : public TdxNavBarOffice11NavPanePainter {
    AE_CLASS(TOwnHelpersPanePainter, TdxNavBarOffice11NavPanePainter)
    AE_CONSTRUCTORS(TOwnHelpersPanePainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice11NavPanePainter::TdxNavBarOffice11NavPanePainter;
    TClass GetViewInfoClass() override { return TOwnHelpersPaneViewInfo::StaticClass(); }
};

// ---------------------------------------------------------------------------
// Registration and classes
// ---------------------------------------------------------------------------

TEST_F(PaneTest, StartUpRegistersViewsSixteenAndThirteenWithTheirClasses) {
    // One row per view, with the exact class expected of each object that the view's painter
    // brings along. The comparison is for equality, so an object of a base class or of a further
    // derived class fails as well.
    struct TCase {
        int ID;
        const wchar_t* Name;
        TClass Painter, ViewInfo, GroupViewInfo, Controller;
    };
    const TCase cases[] = {
        {16, L"Office11ExplorerBarView", TdxNavBarOffice11ExplorerBarPainter::StaticClass(),
         TdxNavBarOffice11ExplorerBarViewInfo::StaticClass(), TdxNavBarOffice11ExplorerBarGroupViewInfo::StaticClass(),
         TdxNavBarOffice11ExplorerBarController::StaticClass()},
        {13, L"Office11NavigationPaneView", TdxNavBarOffice11NavPanePainter::StaticClass(),
         TdxNavBarOffice11NavPaneViewInfo::StaticClass(), TdxNavBarOffice11NavPaneGroupViewInfo::StaticClass(),
         TdxNavBarNavigationPaneController::StaticClass()},
    };
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    for (const TCase& c : cases) {
        ASSERT_TRUE(testsupport::ViewRegisteredAs(c.ID, c.Name, c.Painter));
        TdxNavBar* bar = MakeNavBar(c.ID);
        // Groups(0) is read below, so the bar needs a group before Update lays it out. An empty
        // bar would have no group view info to compare.
        AddLink(bar, AddGroup(bar));
        bar->Update();
        EXPECT_EQ(bar->ViewInfo()->ClassType(), c.ViewInfo) << c.ID;
        EXPECT_EQ(bar->ViewInfo()->Groups(0)->ClassType(), c.GroupViewInfo) << c.ID;
        EXPECT_EQ(bar->Controller()->ClassType(), c.Controller) << c.ID;
        bar->Free();
    }
    // The link view info and the button painter are checked for the pane alone, which is why they
    // stand outside the table. This needs a bar of its own because the loop has freed the ones it
    // made.
    TdxNavBar* pane = MakeNavBar(13);
    AddLink(pane, AddGroup(pane));
    pane->Update();
    EXPECT_EQ(pane->ViewInfo()->Groups(0)->Links(0)->ClassType(), TdxNavBarOffice11NavPaneLinkViewInfo::StaticClass());
    EXPECT_EQ(static_cast<TdxNavBarElementPainter*>(pane->Painter())->ButtonPainterClass(),
              TdxNavBarOffice11NavPaneButtonPainter::Instance());

    // Finishing the unit takes both views out of the factory and starting it registers them again.
    // The indexes are stored in between and checked after the restart, so the views are back for
    // later tests in the same process even when a check fails. IndexOfID answers -1 for an ID that
    // is not registered.
    FinishNavBarOffice11ViewsUnit();
    const int after16 = factory->IndexOfID(16);
    const int after13 = factory->IndexOfID(13);
    StartNavBarOffice11ViewsUnit();
    EXPECT_EQ(after16, -1);
    EXPECT_EQ(after13, -1);
    EXPECT_GE(factory->IndexOfID(13), 0);
}

// A derived view's classes of the pane's accessible objects are the ones
// made, attached in the pane's order.
TEST_F(PaneTest, ADerivedPaneMakesTheAccessibleObjectsOfItsOwnClasses) {
    // The swap has to come before MakeNavBar, because the bar picks up its painter and view info
    // when the view is made. It is a local object, so its lifetime is that of the test body.
    const navbartest::TViewSwap swap(13, TOwnHelpersPanePainter::StaticClass());
    TdxNavBar* bar = MakeNavBar(13);
    AddLink(bar, AddGroup(bar));
    bar->Update();
    // Proves that the swapped painter was really used. Without this stop, a swap without effect
    // would show up further down as wrong helper classes, which would point at the wrong place.
    ASSERT_EQ(bar->ViewInfo()->ClassType(), TOwnHelpersPaneViewInfo::StaticClass());
    TdxNavBarCustomAccessibilityHelper* root = bar->RootAccessibleObject()->GetNavBarHelper();
    // The order is part of the expectation: item panel, caption, header sign, overflow panel.
    // Entries 1 and 2 are the derived view's own classes, entries 0 and 3 the stock ones.
    const TClass expected[] = {TdxNavBarItemPanelAccessibilityHelper::StaticClass(), TOwnCaptionHelper::StaticClass(),
                               TOwnSignHelper::StaticClass(),
                               TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::StaticClass()};
    ASSERT_EQ(root->AttachedChildCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(root->AttachedChildren(i)->GetNavBarHelper()->ClassType(), expected[i]) << i;
    // Compares identity and not class: the object the pane hands out must be the very one attached
    // under the root, not a second instance of the same class.
    EXPECT_EQ(Pane(bar)->ActiveGroupCaptionPanelAccessibilityHelper(), root->AttachedChildren(1));
    EXPECT_EQ(Pane(bar)->HeaderSignAccessibilityHelper(), root->AttachedChildren(2));
}

// Follows the four accessible objects through their life: attached by the pane's layout, taken
// away when the bar goes to view 4, and attached again on the return to view 13. In between it
// checks who owns the customize menu and where a focus on the caption panel ends up.
TEST_F(PaneTest, ThePanesViewInfosAttachTheirAccessibleObjectsUnderTheRootAndDetachThem) {
    TdxNavBar* bar = MakeNavBar(13);
    AddLink(bar, AddGroup(bar));
    bar->Update();
    TdxNavBarCustomAccessibilityHelper* root = bar->RootAccessibleObject()->GetNavBarHelper();
    const TClass expected[] = {TdxNavBarItemPanelAccessibilityHelper::StaticClass(),
                               TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::StaticClass(),
                               TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::StaticClass(),
                               TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::StaticClass()};
    // Stops the test on a wrong count, since the loop and the checks after it index the children
    // up to 3.
    ASSERT_EQ(root->AttachedChildCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(root->AttachedChildren(i)->GetNavBarHelper()->ClassType(), expected[i]) << i;
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    EXPECT_EQ(pane->ItemPanelViewInfo()->AccessibilityHelper(), root->AttachedChildren(0));
    EXPECT_EQ(pane->OverflowPanelViewInfo()->AccessibilityHelper(), root->AttachedChildren(3));
    // The customize menu and its images live with the view info, owned by
    // the bar.
    ASSERT_NE(pane->PopupMenu(), nullptr);
    EXPECT_EQ(pane->PopupMenu()->Owner(), bar);
    ASSERT_NE(pane->ImageList(), nullptr);
    EXPECT_EQ(pane->ImageList()->Owner(), bar);
    // A focus on the active group's caption panel moves to the pane's own.
    TdxNavBarGroup* group = bar->Groups()->Items(0);
    // (Set inside an update bracket: on its own the next layout would take
    // the focus from that object, which the pane does not show.)
    bar->BeginUpdate();
    bar->SetFocusedObject(group->CaptionPanelIAccessibilityHelper());
    bar->EndUpdate();
    bar->Update();
    ASSERT_NE(bar->FocusedObject(), nullptr);
    EXPECT_EQ(bar->FocusedObject(), Pane(bar)->ActiveGroupCaptionPanelAccessibilityHelper());
    // The root pointer was read once and is used across both view changes, so the test also relies
    // on the bar keeping its root object while the view infos under it are replaced.
    bar->SetView(4);
    EXPECT_EQ(root->AttachedChildCount(), 0) << "the pane's view infos took them away";
    bar->SetView(13);
    EXPECT_EQ(root->AttachedChildCount(), 4);
    bar->Free();
}

// ---------------------------------------------------------------------------
// The pane's layout
// ---------------------------------------------------------------------------

TEST_F(PaneTest, TheActiveGroupsControlFillsThePaneAboveTheButtonsInsideTheBorder) {
    TCommandPanel panel;
    TdxNavBar* quick = panel.quick;
    quick->Update();
    TdxNavBarNavigationPaneViewInfo* pane = Pane(quick);
    // Two groups give three view infos. Groups(0) shows the active group's items without a
    // caption, and Groups(1) and Groups(2) are the buttons, so the active favorites group appears
    // twice. A button's index is therefore its group's index plus one as long as all groups are
    // visible.
    ASSERT_EQ(pane->GroupCount(), 3);
    ASSERT_EQ(pane->FirstButtonIndex(), 1);
    TdxNavBarGroupViewInfo* items = pane->Groups(0);
    TdxNavBarGroupViewInfo* favorites = pane->Groups(1);
    TdxNavBarGroupViewInfo* quickEdit = pane->Groups(2);
    EXPECT_EQ(items->Group(), panel.favoritesGroup);
    EXPECT_FALSE(items->CaptionVisible());
    EXPECT_TRUE(items->ItemsVisible());
    EXPECT_EQ(favorites->Group(), panel.favoritesGroup);
    EXPECT_EQ(quickEdit->Group(), panel.quickEditGroup);

    const int w = quick->ClientWidth();
    const int h = quick->ClientHeight();
    EXPECT_EQ(w, 217);
    // The layout is checked from the bottom up, with both buttons of equal height. With h = 500
    // and bh = 30, for example, quick edit takes rows 470 to 500, favorites 440 to 470, and the
    // item panel 0 to 440. Columns run from 1 to 216 of the 217, leaving one pixel on each side
    // for the border.
    const int bh = ButtonHeight(quickEdit);
    EXPECT_EQ(Text(quickEdit->Rect), Text(TRect{1, h - bh, w - 1, h}));
    EXPECT_EQ(Text(favorites->Rect), Text(TRect{1, h - 2 * bh, w - 1, h - bh}));
    EXPECT_EQ(Text(items->Rect), Text(TRect{1, 0, w - 1, h - 2 * bh}));
    EXPECT_EQ(Text(pane->ItemPanelViewInfo()->PanelRect), Text(items->Rect));
    TdxNavBarGroupControl* control = panel.favoritesGroup->Control();
    EXPECT_TRUE(control->Visible());
    // The control starts at row 1 although the item panel starts at 0, because row 0 carries the
    // pane's top border line. Starting at 0, the child window would cover that line.
    EXPECT_EQ(Text(control->BoundsRect()), Text(TRect{1, 1, w - 1, h - 2 * bh}));
    EXPECT_FALSE(panel.quickEditGroup->Control()->Visible());
    EXPECT_EQ(Text(panel.favorites->BoundsRect()), Text(control->ClientRect())) << "the inner bar fills it";

    // Neither a header, nor a splitter, nor an overflow panel takes room.
    EXPECT_TRUE(RectIsEmpty(pane->HeaderRect));
    EXPECT_TRUE(RectIsEmpty(pane->SplitterRect));
    EXPECT_TRUE(RectIsEmpty(pane->SizeGripRect));
    EXPECT_EQ(pane->OverflowPanelViewInfo()->GetHeight(), 0);
    EXPECT_EQ(pane->OverflowPanelViewInfo()->ItemCount(), 0);

    // Without image lists every image counts 16 wide; the images stand
    // where the collapsed pane shows them.
    EXPECT_EQ(pane->GetCollapsedWidth(), 8 + 16 + 2);
    // 52 is twice the collapsed width of 26 that the line above checks.
    EXPECT_EQ(pane->GetMinExpandedWidth(), 52);
    // The image is placed as in a pane 26 wide: (26 - 17) / 2 is 4 in integer division, plus 1 for
    // the border gives 5, so the image covers columns 5 to 21. Keeping this place means that
    // images do not shift when the pane collapses.
    EXPECT_EQ(favorites->ImageRect.left, 1 + (26 - 17) / 2);
    EXPECT_EQ(RectWidth(favorites->ImageRect), 16);
}

TEST_F(PaneTest, ResizingThePaneMakesItsViewInfosAnewAndTheControlFollows) {
    // Declared before the command panel for two reasons: the panel's constructor already makes the
    // bars, and locals are destroyed in reverse order, so the panel is gone before the swap ends.
    const navbartest::TViewSwap swap(13, TCountingPanePainter::StaticClass());
    TCommandPanel panel;
    TdxNavBar* quick = panel.quick;
    quick->Update();
    ASSERT_EQ(quick->ViewInfo()->ClassType(), TCountingPaneViewInfo::StaticClass());
    // Read after the first Update, so the creations that belong to making the panel are not
    // counted as an effect of the resize.
    const int creates = g_paneCreates;
    quick->SetWidth(260);
    quick->Update();
    EXPECT_GT(g_paneCreates, creates) << "a resize re-creates the layout";
    // The right edge is exclusive and leaves the last column to the border, so a width of 260
    // gives 259.
    EXPECT_EQ(panel.favoritesGroup->Control()->BoundsRect().right, 259);
    const int height = quick->Height();
    // The height is changed through the form and not on the bar. The assertion that the bar lost
    // the same 60 pixels has to hold before the positions of the buttons mean anything.
    panel.form->SetHeight(panel.form->Height() - 60);
    quick->Update();
    ASSERT_EQ(quick->Height(), height - 60);
    const TRect button = Pane(quick)->Groups(2)->Rect;
    EXPECT_EQ(button.bottom, quick->ClientHeight()) << "the buttons stay at the bottom";
    EXPECT_EQ(panel.favoritesGroup->Control()->BoundsRect().bottom, Pane(quick)->Groups(1)->Rect.top);
}

TEST_F(PaneTest, ClickingAButtonActivatesItsGroupAndSwapsTheControls) {
    TCommandPanel panel;
    TdxNavBar* quick = panel.quick;
    quick->Update();
    std::vector<std::string> log;
    // The changing event receives the group that is about to become active. The last argument is
    // left untouched here, so the change goes through.
    quick->OnActiveGroupChanging = [&](TObject* sender, TdxNavBarGroup* group, bool&) {
        EXPECT_EQ(sender, quick);
        log.push_back("changing to " + std::to_string(group->GetIndex()));
    };
    // Reads the index from the bar and not from an argument. The entry "changed to 1" thus also
    // proves that the new index is already in place when this event runs.
    quick->OnActiveGroupChanged = [&](TObject*) { log.push_back("changed to " + std::to_string(quick->GetActiveGroupIndex())); };
    const TRect favoritesBounds = panel.favoritesGroup->Control()->BoundsRect();

    // Groups(2) is the second button, which belongs to the group with index 1, because Groups(0)
    // is the active group's item area.
    Click(quick, Centre(Pane(quick)->Groups(2)->CaptionRect));
    quick->Update();
    EXPECT_EQ(quick->GetActiveGroupIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"changing to 1", "changed to 1"}));
    EXPECT_TRUE(panel.quickEditGroup->Control()->Visible());
    EXPECT_FALSE(panel.favoritesGroup->Control()->Visible());
    EXPECT_EQ(Text(panel.favoritesGroup->Control()->BoundsRect()), Text(favoritesBounds)) << "hidden, bounds kept";
    EXPECT_EQ(Pane(quick)->Groups(0)->Group(), panel.quickEditGroup);

    log.clear();
    // With two groups, 5 is out of range. The call must leave the active group as it is and raise
    // neither event, which is why the log was cleared first.
    quick->SetActiveGroupIndex(5);
    EXPECT_EQ(quick->GetActiveGroupIndex(), 1);
    EXPECT_TRUE(log.empty());

    panel.favoritesGroup->SetVisible(false);
    quick->Update();
    // Hiding the favorites group removes its button and moves the quick edit button up from
    // Groups(2) to Groups(1). From here on a button's index no longer follows from the group's
    // index in the collection.
    ASSERT_EQ(Pane(quick)->ButtonCount(), 1);
    EXPECT_EQ(Pane(quick)->Groups(1)->Group(), panel.quickEditGroup);
}

// ---------------------------------------------------------------------------
// The pane's pixels
// ---------------------------------------------------------------------------

TEST_F(PaneTest, TheBorderAndTheButtonsTakeTheNavigationPaneColoursOfTheirState) {
    TCommandPanel panel;
    TdxNavBar* quick = panel.quick;
    quick->Update();
    TdxNavBarNavigationPaneViewInfo* pane = Pane(quick);
    const int w = quick->ClientWidth();
    const int h = quick->ClientHeight();
    const COLORREF border = Rgb(Office11NavPaneBorderColor());
    // A column of the buttons right of their captions.
    const int x = w - 4;
    {
        const auto dib = Render(quick);
        for (const TPoint p : {TPoint{0, h / 3}, TPoint{w - 1, h / 3}, TPoint{w / 2, 0}, TPoint{w / 2, h - 1},
                               TPoint{0, 0}, TPoint{w - 1, h - 1}})
            EXPECT_TRUE(Is(dib->At(p.x, p.y), border)) << p.x << ", " << p.y;
        for (int i = 1; i <= 2; ++i) {
            const TRect r = pane->Groups(i)->CaptionRect;
            EXPECT_TRUE(Is(dib->At(w / 2, r.top), border)) << "button " << i << "'s top row";
        }
        // The last button's bottom row is the pane's border.
        EXPECT_TRUE(Is(dib->At(x, h - 1), border));
    }
    // The first button (not touching the border) in each state.
    struct TCase {
        // The states are all shown on the favorites button. Index 0 makes its own group active,
        // and index 1 makes the other group active, so the same button then shows its normal or
        // hot colours.
        int ActiveGroup;
        bool Hot;
        TColor Color1, Color2;
        const char* What;
    };
    const TCase cases[] = {
        {0, false, Office11NavPaneButtonActiveColor1(), Office11NavPaneButtonActiveColor2(), "active"},
        {0, true, Office11NavPaneButtonActiveHotColor1(), Office11NavPaneButtonActiveHotColor2(), "active and hot"},
        {1, false, Office11NavPaneButtonColor1(), Office11NavPaneButtonColor2(), "normal"},
        {1, true, Office11NavPaneButtonHotColor1(), Office11NavPaneButtonHotColor2(), "hot"},
    };
    for (const TCase& c : cases) {
        quick->SetActiveGroupIndex(c.ActiveGroup);
        quick->Update();
        const TRect r = Pane(quick)->Groups(1)->CaptionRect;
        // The point near the top right corner lies in the item panel, where no button is hot.
        // Moving there matters because a previous case may have left the mouse over the button.
        MoveTo(quick, c.Hot ? Centre(r) : TPoint{w - 3, 3});
        ASSERT_EQ(quick->HotTrackedGroup(), c.Hot ? panel.favoritesGroup : nullptr) << c.What;
        const auto dib = Render(quick);
        // Starts one row below the top, since the first row of each button is the border line and
        // not part of the gradient. The last button would not do here, because its bottom row is
        // overdrawn by the pane's border.
        ExpectGradient(*dib, x, r.top + 1, r.bottom, c.Color1, c.Color2, c.What);
    }

    // Explicit caption colours win in every state.
    TdxNavBarStyleItem* style = quick->OptionsStyle()->CustomStyleRepository()->Add();
    // Both ends of the gradient get the same red, so the fill is flat and its first and last rows
    // can be compared exactly, without a tolerance for gradient steps.
    style->Style()->SetBackColor(clRed);
    style->Style()->SetBackColor2(clRed);
    panel.favoritesGroup->SetStyleHeader(style);
    panel.favoritesGroup->SetStyleHeaderHotTracked(style);
    // The last case left the mouse over the button and group 1 active. After this move the loop
    // sees the favorites button first in its normal state and then hot, in both passes as an
    // inactive button.
    MoveTo(quick, TPoint{w - 3, 3});
    for (bool hot : {false, true}) {
        if (hot) MoveTo(quick, Centre(Pane(quick)->Groups(1)->CaptionRect));
        const auto dib = Render(quick);
        const TRect r = Pane(quick)->Groups(1)->CaptionRect;
        EXPECT_TRUE(Is(dib->At(x, r.top + 1), RGB(255, 0, 0))) << "hot " << hot;
        EXPECT_TRUE(Is(dib->At(x, r.bottom - 1), RGB(255, 0, 0))) << "hot " << hot;
        EXPECT_TRUE(Is(dib->At(w / 2, r.top), border)) << "the top line keeps the border colour";
    }
}

TEST_F(PaneTest, TheScrollButtonsTakeTheButtonPairsByStateUnlessTheirStyleHasColours) {
    TdxNavBar* bar = MakeNavBar(13, 200);
    TdxNavBarGroup* group = AddGroup(bar);
    for (int i = 0; i < 30; ++i) AddLink(bar, group);
    bar->Update();
    TdxNavBarViewInfo* viewInfo = bar->ViewInfo();
    // Thirty links are meant to overflow the bar. If they all fitted there would be no scroll
    // button, and the mouse move to its centre further down would have no target.
    ASSERT_FALSE(RectIsEmpty(viewInfo->BottomScrollButtonRect)) << "the links do not fit";
    EXPECT_EQ(viewInfo->BottomScrollButtonBackColor(), Office11NavPaneButtonColor1());
    EXPECT_EQ(viewInfo->BottomScrollButtonBackColor2(), Office11NavPaneButtonColor2());
    EXPECT_EQ(viewInfo->BottomScrollButtonAlphaBlend(), 255);
    EXPECT_EQ(viewInfo->BottomScrollButtonGradientMode(), TdxBarStyleGradientMode::gmVertical);
    // The colours are asked for right after the state changes, with no Update in between, so they
    // must be worked out from the current state at each call and not stored by the layout.
    bar->SetBottomScrollButtonPressed(true);
    EXPECT_EQ(viewInfo->BottomScrollButtonBackColor(), Office11NavPaneButtonActiveColor1());
    EXPECT_EQ(viewInfo->BottomScrollButtonBackColor2(), Office11NavPaneButtonActiveColor2());
    // Released again before the mouse moves in, so that the next two checks see the hot state
    // alone and not pressed and hot together.
    bar->SetBottomScrollButtonPressed(false);
    MoveTo(bar, Centre(viewInfo->BottomScrollButtonRect));
    EXPECT_EQ(viewInfo->BottomScrollButtonBackColor(), Office11NavPaneButtonHotColor1());
    EXPECT_EQ(viewInfo->BottomScrollButtonBackColor2(), Office11NavPaneButtonHotColor2());

    TdxNavBarStyleItem* style = bar->OptionsStyle()->CustomStyleRepository()->Add();
    style->Style()->SetBackColor(clRed);
    style->Style()->SetBackColor2(clBlue);
    // The mouse still rests on the button, so the hot-tracked style is set along with the plain
    // one. Red and blue differ, which shows that each end of the gradient comes from its own
    // property.
    bar->SetStyleButton(style);
    bar->SetStyleButtonHotTracked(style);
    EXPECT_EQ(viewInfo->BottomScrollButtonBackColor(), clRed);
    EXPECT_EQ(viewInfo->BottomScrollButtonBackColor2(), clBlue);
}

TEST_F(PaneTest, ThePanesButtonPainterFramesTheButtonInTheBorderColour) {
    TDib dib(20, 12);
    TCanvas canvas;
    canvas.SetHandle(dib.DC());
    // The right and bottom edges of the rectangle are exclusive, so the frame must lie on columns
    // 2 and 17 and rows 2 and 9. Column 1 has to keep the bitmap's white. Equal red ends keep the
    // fill independent of the gradient.
    TdxNavBarOffice11NavPaneButtonPainter::Instance()->DrawButton(
        &canvas, TRect{2, 2, 18, 10}, nullptr, clRed, clRed, 255, 255, TdxBarStyleGradientMode::gmVertical, clBlue, {});
    // Detaches the canvas from the bitmap's device context before the pixels are read. The canvas
    // is also destroyed before the bitmap, and by then holds no handle of it.
    canvas.SetHandle(nullptr);
    for (const TPoint p : {TPoint{2, 2}, TPoint{17, 2}, TPoint{2, 9}, TPoint{17, 9}, TPoint{9, 2}, TPoint{9, 9}})
        EXPECT_TRUE(Is(dib.At(p.x, p.y), RGB(0, 0, 255))) << p.x << ", " << p.y;
    EXPECT_TRUE(Is(dib.At(9, 5), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(dib.At(1, 5), RGB(255, 255, 255))) << "nothing outside";
}

// ---------------------------------------------------------------------------
// View 16
// ---------------------------------------------------------------------------

TEST_F(PaneTest, ExplorerBarCaptionsRunEdgeToEdgeInTheButtonColours) {
    // The inner quick edit bar sits in the second group's control, which the pane shows while that
    // group is active.
    TCommandPanel panel;
    panel.quick->SetActiveGroupIndex(1);
    panel.quick->Update();
    TdxNavBar* edit = panel.edit;
    edit->Update();
    TdxNavBarViewInfo* viewInfo = edit->ViewInfo();
    ASSERT_EQ(viewInfo->GroupCount(), 6);
    for (int i = 0; i < viewInfo->GroupCount(); ++i) {
        TdxNavBarGroupViewInfo* g = viewInfo->Groups(i);
        const int lineHeight = MeasureFontLineHeight(g->CaptionFont());
        ASSERT_GE(lineHeight, 10);
        EXPECT_EQ(g->CaptionRect.left, 0) << i;
        EXPECT_EQ(g->CaptionRect.right, edit->ClientWidth()) << i;
        // The caption's height follows from the font: a line height of 15, for example, gives 21.
        // The lower bound asserted above keeps a failed measurement, such as 0, from making this
        // comparison meaningless.
        EXPECT_EQ(RectHeight(g->CaptionRect), 6 + lineHeight) << i;
        if (i > 0) {
            EXPECT_EQ(g->Rect.top, viewInfo->Groups(i - 1)->Rect.bottom) << "no space between groups";
        }
    }
    EXPECT_EQ(viewInfo->Groups(0)->Rect.top, 0);

    // The active group ("Files") and another; then the other hot.
    const auto captionColumn = [&](TdxNavBarGroupViewInfo* g) { return g->SignRect.left - 3; };
    {
        const auto dib = Render(edit);
        TdxNavBarGroupViewInfo* files = viewInfo->Groups(0);
        // The gradient is measured from the caption's very first row, unlike the pane's buttons,
        // where the first row is a border line. The column lies just left of the sign so that
        // neither the text nor the sign disturbs it.
        ExpectGradient(*dib, captionColumn(files), files->CaptionRect.top, files->CaptionRect.bottom,
                       Office11NavPaneButtonActiveColor1(), Office11NavPaneButtonActiveColor2(), "active group");
        TdxNavBarGroupViewInfo* edits = viewInfo->Groups(1);
        ExpectGradient(*dib, captionColumn(edits), edits->CaptionRect.top, edits->CaptionRect.bottom,
                       Office11NavPaneButtonColor1(), Office11NavPaneButtonColor2(), "group");
    }
    MoveTo(edit, Centre(viewInfo->Groups(1)->CaptionRect));
    ASSERT_EQ(edit->HotTrackedGroup(), viewInfo->Groups(1)->Group());
    {
        const auto dib = Render(edit);
        TdxNavBarGroupViewInfo* edits = edit->ViewInfo()->Groups(1);
        ExpectGradient(*dib, captionColumn(edits), edits->CaptionRect.top, edits->CaptionRect.bottom,
                       Office11NavPaneButtonHotColor1(), Office11NavPaneButtonHotColor2(), "hot group");
        // No raised edge round the sign of a hot caption: its corner is the
        // caption's own colour.
        const TRect sign = edits->SignRect;
        // The gradient runs vertically, so two pixels in the same row must be equal, and the
        // tolerance is 0. A raised edge round the sign would make its left column differ from the
        // caption beside it.
        EXPECT_TRUE(Near(dib->At(sign.left, sign.top + 1), dib->At(sign.left - 3, sign.top + 1), 0));
    }
    MoveTo(edit, Centre(edit->ViewInfo()->Groups(0)->CaptionRect));
    {
        const auto dib = Render(edit);
        TdxNavBarGroupViewInfo* files = edit->ViewInfo()->Groups(0);
        ExpectGradient(*dib, captionColumn(files), files->CaptionRect.top, files->CaptionRect.bottom,
                       Office11NavPaneButtonActiveHotColor1(), Office11NavPaneButtonActiveHotColor2(),
                       "hot active group");
    }

    // A link is hit anywhere in its bounds.
    TdxNavBarLinkViewInfo* link = edit->ViewInfo()->Groups(0)->Links(0);
    // Two points near opposite corners stand for the whole rectangle. Both lie away from its
    // middle, so a hit test limited to the image or the text would miss them.
    for (const TPoint p : {TPoint{link->Rect.left + 1, link->Rect.top + 1}, TPoint{link->Rect.right - 2, link->Rect.bottom - 1}})
        EXPECT_EQ(edit->ViewInfo()->GetLinkAtSelectedPos(p), link->Link()) << p.x << ", " << p.y;
}

TEST_F(PaneTest, ThePaneAndViewSixteenAssignTheirDefaultStyles) {
    for (int view : {13, 16}) {
        TdxNavBar* bar = MakeNavBar(view);
        TdxNavBarDefaultStyles* styles = bar->GetDefaultStyles();
        EXPECT_EQ(styles->Background()->BackColor(), clWindow) << view;
        EXPECT_EQ(styles->Background()->BackColor2(), clWindow) << view;
        // clNone leaves the choice to the view. The scroll button test above shows the effect: the
        // Office11 colour pair applies until a style supplies colours of its own.
        EXPECT_EQ(styles->Button()->BackColor(), clNone) << view;
        EXPECT_EQ(styles->Button()->BackColor2(), clNone) << view;
        EXPECT_EQ(styles->GroupBackground()->BackColor2(), clWindow) << view;
        EXPECT_EQ(styles->GroupHeader()->BackColor(), clNone) << view;
        EXPECT_EQ(styles->GroupHeader()->BackColor2(), clNone) << view;
        EXPECT_TRUE(styles->GroupHeader()->Font()->Style() & fsBold) << view;
        EXPECT_EQ(styles->Item()->Font()->Color(), clWindowText) << view;
        EXPECT_EQ(styles->Item()->HAlignment(), TdxBarStyleHAlignment::haCenter) << view;
        EXPECT_EQ(styles->ItemDisabled()->Font()->Color(), clGrayText) << view;
        TdxNavBarDefaultStyle* header = styles->NavigationPaneHeader();
        EXPECT_EQ(header->Font()->Name(), L"Arial") << view;
        EXPECT_EQ(header->Font()->Size(), 11) << view;
        EXPECT_TRUE(header->Font()->Style() & fsBold) << view;
        EXPECT_EQ(header->BackColor(), clNone) << view;
        // The header's text colour is left open in the same way. For the pane, navpane_test.cpp
        // checks that it then resolves to Office11NavPaneHeaderTextColor.
        EXPECT_EQ(header->Font()->Color(), clNone) << view;
        bar->Free();
    }
}

TEST_F(PaneTest, AGroupControlSplitterShowsTheSplitterBitmapCentred) {
    TdxNavBar* bar = MakeNavBar(16);
    TdxNavBarGroup* sized = AddGroup(bar, L"Sized");
    // Builds a group that shows a control 60 pixels high which the user may resize, so that the
    // splitter has something to size. The second group follows it in the layout.
    sized->SetUseControl(true);
    sized->SetShowControl(true);
    sized->OptionsGroupControl()->SetAllowControlResizing(true);
    sized->Control()->SetOriginalHeight(60);
    AddLink(bar, AddGroup(bar, L"Below"));
    bar->Update();
    const TRect splitter = static_cast<TdxNavBarExplorerBarGroupViewInfo*>(bar->ViewInfo()->Groups(0))->SplitterRect;
    ASSERT_FALSE(RectIsEmpty(splitter));
    TBitmap* bitmap = NavPaneSplitterBitmap();
    ASSERT_NE(bitmap, nullptr);
    // The bitmap is drawn at its own size in the middle of the splitter, not stretched, so the
    // position of its pixels on the bar follows from this box.
    const TRect box = RectCenterBox(splitter, bitmap->Width(), bitmap->Height());
    const auto dib = Render(bar);
    // The grip's first dot, and the transparent pixel before it.
    EXPECT_TRUE(Is(dib->At(box.left + 1, box.top + 1), RGB(64, 64, 64))) << Text(box);
    EXPECT_FALSE(Is(dib->At(box.left, box.top + 2), RGB(255, 0, 255)));
}

// ---------------------------------------------------------------------------
// Links of the inner bars
// ---------------------------------------------------------------------------

TEST_F(PaneTest, QuickEditLinksFollowAndRunTheirActions) {
    TCommandPanel panel;
    panel.quick->SetActiveGroupIndex(1);
    panel.quick->Update();
    TdxNavBar* edit = panel.edit;
    edit->Update();
    TAction* open = panel.EditAction(L"Open File");
    ASSERT_NE(open, nullptr);
    TdxNavBarLinkViewInfo* link = edit->ViewInfo()->Groups(0)->Links(0);
    ASSERT_EQ(link->Item()->Action(), open);
    // The item follows its action at once, so it is checked before any Update. The link's view
    // info is checked after one, because it belongs to the layout.
    open->SetEnabled(false);
    EXPECT_FALSE(link->Item()->Enabled());
    edit->Update();
    EXPECT_FALSE(edit->ViewInfo()->Groups(0)->Links(0)->IsEnabled());
    open->SetEnabled(true);
    edit->Update();
    // Fetched again after the update, since a layout may make its view infos anew and the earlier
    // pointer would then be stale.
    link = edit->ViewInfo()->Groups(0)->Links(0);
    EXPECT_TRUE(link->IsEnabled());
    Click(edit, LinkPoint(edit, link->Link()));
    // Comparing the whole list proves that the click ran this action, ran it once, and ran no
    // other.
    EXPECT_EQ(panel.executed, std::vector<std::wstring>{L"Open File"});
}

TEST_F(PaneTest, AFavoriteLinkShowsItsHint) {
    TCommandPanel panel;
    panel.quick->Update();
    TdxNavBar* favorites = panel.favorites;
    favorites->Update();
    TdxNavBarItemLink* half = favorites->Groups()->Items(0)->Link(0);
    EXPECT_EQ(half->Item()->Caption(), L"Half Volume (Ctrl+H)");
    // The hint is the caption, shortcut included, followed by two spaces and the effect in
    // brackets. The comparison is exact, so a change in the spacing fails too.
    EXPECT_EQ(favorites->Controller()->GetLinkHintText(half), L"Half Volume (Ctrl+H)  [Effect: 50]");
    EXPECT_EQ(favorites->Groups()->Items(0)->Link(2)->Item()->Caption(), L"Fade In");
}

TEST_F(PaneTest, TheCommandPanelFontShowsInTheQuickEditCaptionsAndOutlivesAThemeChange) {
    // The theme change below is sent to this window. Without it the message would reach no one,
    // and the second font check would pass without testing anything.
    ASSERT_NE(ThemeChangedReceiverWindow(), nullptr);
    TCommandPanel panel;
    panel.quick->SetActiveGroupIndex(1);
    TdxNavBar* edit = panel.edit;
    TdxNavBarDefaultStyles* styles = edit->GetDefaultStyles();
    const std::wstring name = L"Courier New";
    for (int i = 0; i < styles->Count(); ++i)
        if (i != 17) styles->GetDefaultStyle(i)->Font()->SetName(name);
    // Updates the bar and reads the group view info afresh on each call, so the check after the
    // theme change cannot be answered from the earlier layout.
    const auto expectFont = [&](const char* when) {
        edit->Update();
        TdxNavBarGroupViewInfo* group = edit->ViewInfo()->Groups(1);
        EXPECT_EQ(group->CaptionFont()->Name(), name) << when;
        EXPECT_EQ(group->Links(0)->Font()->Name(), name) << when;
    };
    expectFont("set");
    // SendMessageW returns after the window has handled the message, so the fonts are checked when
    // the change has been processed and no message loop is needed.
    SendMessageW(ThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
    expectFont("after a theme change");
}

// ---------------------------------------------------------------------------
// The bitmaps
// ---------------------------------------------------------------------------

TEST_F(PaneTest, TheSixBitmapsLoadWithTheirSizesAndAreSharedWhileUsed) {
    // The count is shared by the whole process, so a bar that an earlier test left alive would
    // break this test. It stops here because the counts further down assume a start at zero.
    ASSERT_EQ(NavPaneBitmapsUserCount(), 0);
    EXPECT_EQ(NavPaneSplitterBitmap(), nullptr);
    TdxNavBar* first = MakeNavBar(16);
    TdxNavBar* second = MakeNavBar(16);
    TdxNavBar* pane = MakeNavBar(13);
    EXPECT_EQ(NavPaneBitmapsUserCount(), 3);
    struct TCase {
        // Holds the functions and not the bitmaps, since a pointer taken before the first bar
        // exists would be null.
        TBitmap* (*Bitmap)();
        int Width, Height;
    };
    const TCase cases[] = {{NavPaneOverflowBitmap, 13, 17},      {NavPaneSplitterBitmap, 37, 5},
                           {NavPaneArrowUpBitmap, 16, 16},       {NavPaneArrowDownBitmap, 16, 16},
                           {NavPaneDefaultLargeBitmap, 32, 32}, {NavPaneDefaultSmallBitmap, 16, 16}};
    for (const TCase& c : cases) {
        TBitmap* bitmap = c.Bitmap();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), c.Width);
        EXPECT_EQ(bitmap->Height(), c.Height);
        EXPECT_TRUE(bitmap->Transparent());
    }
    TBitmap* shared = NavPaneSplitterBitmap();
    // Each bar counts as one user, whichever of the two views it shows. Freeing both explorer bars
    // takes the count from 3 to 1, and the unchanged pointer shows that the bitmaps were kept and
    // not loaded again. Freeing the pane brings it to 0 and releases them.
    first->Free();
    second->Free();
    EXPECT_EQ(NavPaneSplitterBitmap(), shared) << "still held by the pane";
    pane->Free();
    EXPECT_EQ(NavPaneBitmapsUserCount(), 0);
    EXPECT_EQ(NavPaneSplitterBitmap(), nullptr) << "the last release frees them";
    TdxNavBar* again = MakeNavBar(13);
    EXPECT_NE(NavPaneSplitterBitmap(), nullptr) << "a later acquire loads them again";
    again->Free();
}

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

TEST_F(PaneTest, MakingAndFreeingTheCommandPanelFiftyTimesLeavesNothing) {
    // Made outside the round, so the bitmap's own handles exist before and after the measurement
    // and do not count as left behind.
    TDib dib(217, 500);
    auto round = [&] {
        TCommandPanel panel;
        panel.quick->Update();
        panel.quick->PaintTo(dib.DC(), 0, 0);
    };
    // One round runs before anything is measured, so that what the process creates once and keeps
    // is already there and is not taken for a leak.
    round();
    const int windows = ThreadWindowCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(round, 50), 0);
    // Windows are counted separately on the thread, with the number taken after the first round as
    // the base, so a child window that outlives its panel is noticed too.
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace
