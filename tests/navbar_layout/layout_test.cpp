// The layout of the plain side-bar view on bars on a shown form. Expected
// sizes come from the line heights of the fonts in use, measured first, and
// the base view's metrics (caption addon 6, items indent 8, link spacing 6,
// scroll buttons 16 x 16 inset by 6).
#include "tests/support/navbartest.h"
#include "tests/support/screenpoints.h"

#include "ui/navbar/model/dxNavBarCollns.h"

#include "ui/foundation/graphics/cxGraphics.h"

#include "platform/graphics/systemfacts.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The initialiser runs before any test body, because a namespace-scope object like this one is
// initialised as the program starts. The bool exists to give the call a place to run, and nothing
// reads it.
const bool started = navbartest::AddUnitsAndProgramViews();

using navbartest::TViewSwap;

// Rectangles are compared as text, so a failed check prints all four edges of both sides: TRect{0,
// 0, 200, 22} becomes "(0, 0, 200, 22)".
std::string Text(const TRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

using testsupport::Centre;

// A view whose groups have border offsets (3, 4, 5, 6) and all show their
// items.
class TOpenViewInfo : public TdxNavBarViewInfo {
    AE_CLASS(TOpenViewInfo, TdxNavBarViewInfo)
    AE_CONSTRUCTORS(TOpenViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarViewInfo::TdxNavBarViewInfo;
    // The four sides differ, so a left taken for a right or a top for a bottom changes the
    // expected rectangle.
    void GetGroupBorderOffsets(TRect& r) override { r = TRect{3, 4, 5, 6}; }
    // The base view shows the items of the active group alone. With true for all groups, the links
    // of a group that is not active get view infos as well, which the accelerator test needs.
    bool IsGroupItemsVisible(TdxNavBarGroup*) override { return true; }
};

// Connects the view info above to a bar: a view swap registers this painter class, and the painter
// names the view info class to make. A bar made before the swap does not get it, so the tests make
// a new one.
class TOpenPainter : public TdxNavBarPainter {
    AE_CLASS(TOpenPainter, TdxNavBarPainter)
    AE_CONSTRUCTORS(TOpenPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarPainter::TdxNavBarPainter;
    TClass GetViewInfoClass() override { return TOpenViewInfo::StaticClass(); }
};

// A shown form with a 200 x 400 bar of the base view. View infos hold until
// the next rebuild, which every change of the bar's content asks for: the
// tests fetch them again after each change.
class LayoutTest : public ::testing::Test {
protected:
    // The bar comes before the measuring because the fonts belong to its default styles. The
    // expected sizes thus follow the fonts of the machine instead of fixed numbers.
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        form->Show();
        navBar = MakeNavBar();
        captionLine = MeasureFontLineHeight(navBar->GetDefaultStyles()->GroupHeader()->Font());
        linkLine = MeasureFontLineHeight(navBar->GetDefaultStyles()->Item()->Font());
    }
    // Freeing the form is enough: the bar and the image lists are constructed with the form as
    // their owner and go with it. A test that frees the bar itself must therefore let the form own
    // its replacement, as MakeNavBar does.
    void TearDown() override { TObject::Free(form); }

    // Kept apart from SetUp so that a test can free the first bar and make another under a
    // different view or for a fresh case.
    TdxNavBar* MakeNavBar() {
        auto* bar = new TdxNavBar(form);
        bar->SetParent(form);
        bar->SetBounds(0, 0, 200, 400);
        bar->HandleNeeded();
        return bar;
    }
    // The tests count on the first group added to a bar being its active one. They call
    // SetActiveGroup just where another group has to take over.
    TdxNavBarGroup* AddGroup(const std::wstring& caption = L"Group") {
        TdxNavBarGroup* group = navBar->Groups()->Add();
        group->SetCaption(caption);
        return group;
    }
    // Each link gets an item of its own, so disabling, hiding or styling link->Item() changes that
    // one link and no other.
    TdxNavBarItemLink* AddLink(TdxNavBarGroup* group, const std::wstring& caption = L"Link") {
        TdxNavBarItem* item = navBar->Items()->Add();
        item->SetCaption(caption);
        return group->CreateLink(item);
    }
    TdxNavBarViewInfo* Layout() {
        navBar->RequestLayout(lcRebuild);
        return navBar->ViewInfo();
    }
    // Goes through Layout, so each call asks for a rebuild, and infos fetched earlier must not be
    // read after it. To hold the infos of two groups at once, take the second from
    // navBar->ViewInfo(), which makes no new request.
    TdxNavBarGroupViewInfo* GroupInfo(TdxNavBarGroup* group) { return Layout()->GetGroupViewInfoByGroup(group); }
    // Holds for captions in the default fonts. A header style with another font needs its own
    // measurement, as in the custom style test.
    int CaptionHeight() const { return 6 + captionLine; }

    TCustomForm* form = nullptr;
    TdxNavBar* navBar = nullptr;
    // Measured from the plain header style but used for the active group's caption too, which has
    // a default style of its own. The expected heights hold as long as both fonts have the same
    // line height.
    int captionLine = 0;
    int linkLine = 0;
};

// ---------------------------------------------------------------------------
// Groups and links
// ---------------------------------------------------------------------------

TEST_F(LayoutTest, GroupsAndLinksTakeTheirHeightsFromTheFontsAndTheViewsMetrics) {
    TdxNavBarGroup* active = AddGroup();
    TdxNavBarGroup* other = AddGroup();
    TdxNavBarGroupViewInfo* info = GroupInfo(active);
    ASSERT_NE(info, nullptr);
    // A caption, and the empty items area of the active group.
    EXPECT_EQ(Text(info->CaptionRect), Text(TRect{0, 0, 200, CaptionHeight()}));
    // With no links, the indent of 8 above and the one below still count, so the items area is 16
    // high.
    EXPECT_EQ(RectHeight(info->Rect), CaptionHeight() + 2 * 8);
    // The next group starts below, with its caption only.
    TdxNavBarGroupViewInfo* next = navBar->ViewInfo()->GetGroupViewInfoByGroup(other);
    EXPECT_EQ(Text(next->Rect), Text(TRect{0, info->Rect.bottom, 200, info->Rect.bottom + CaptionHeight()}));
    EXPECT_EQ(next->LinkCount(), 0);

    // A small-image link: the larger of 16 and its caption, + 6, image
    // centred; the next one right below.
    AddLink(active);
    AddLink(active);
    info = GroupInfo(active);
    // An assertion that stops the test, because Links(0) and Links(1) are read next and would not
    // exist with fewer links.
    ASSERT_EQ(info->LinkCount(), 2);
    TdxNavBarLinkViewInfo* link = info->Links(0);
    // With a caption line of 13 the image decides: 16 + 6 = 22, and the image sits 3 below the
    // link's top. With a line of 20 the caption decides: 26, and the image sits 5 below.
    const int height = std::max(16, linkLine) + 6;
    EXPECT_EQ(Text(link->Rect), Text(TRect{0, CaptionHeight() + 8, 200, CaptionHeight() + 8 + height}));
    EXPECT_EQ(link->ImageRect.top - link->Rect.top, (height - 16) / 2);
    EXPECT_EQ(RectWidth(link->ImageRect), 16);
    EXPECT_EQ(link->ImageRect.left, 4);
    // The image spans 4 to 20 from the left and the caption starts at 24.
    EXPECT_EQ(link->CaptionRect.left, link->ImageRect.right + 4);
    EXPECT_EQ(info->Links(1)->Rect.top, link->Rect.bottom);
    // The lower indent follows the last link, so the group ends 8 pixels below it.
    EXPECT_EQ(info->Rect.bottom, info->Links(1)->Rect.bottom + 8);

    // Large images: the 32-pixel image and the caption centred.
    active->SetLinksUseSmallImages(false);
    link = GroupInfo(active)->Links(0);
    // Bounds takes left, top, width and height: (200 - 32) / 2 = 84, so the image spans 84 to 116,
    // starting 3 pixels below the link's top.
    EXPECT_EQ(Text(link->ImageRect), Text(Bounds((200 - 32) / 2, link->Rect.top + 3, 32, 32)));
    // The caption is measured from 1 pixel in and moved by the same rule.
    EXPECT_EQ(link->CaptionRect.left, 1 + (200 - RectWidth(link->CaptionRect)) / 2);
    EXPECT_EQ(link->CaptionRect.top, link->ImageRect.bottom + 4);
    // From top to bottom a large link is 3 + 32 + 4 + the caption's height + 3, which is 42 pixels
    // more than its caption.
    EXPECT_EQ(link->Rect.bottom, link->CaptionRect.bottom + 3);
}

TEST_F(LayoutTest, IconViewWrapsPastTheCaptionsRightEdgeButNeverTheFirstIcon) {
    TdxNavBarGroup* group = AddGroup();
    group->SetShowAsIconView(true);
    for (int i = 0; i < 10; ++i) AddLink(group);
    TdxNavBarGroupViewInfo* info = GroupInfo(group);
    // 4 + 16 + 4 = 24 wide: eight fit in 200 pixels, the ninth wraps.
    const int top = CaptionHeight() + 8;
    // Eight icons end at 8 * 24 = 192, and a ninth would end at 216, past 200. So i = 8 starts the
    // second row at the left edge, and i = 9 has row 1, column 1: left 24, 24 pixels further down.
    for (int i = 0; i < 10; ++i) {
        const int row = i / 8, column = i % 8;
        EXPECT_EQ(Text(info->Links(i)->Rect), Text(Bounds(column * 24, top + row * 24, 24, 24))) << i;
        EXPECT_TRUE(RectIsEmpty(info->Links(i)->CaptionRect)) << i;
    }
    // A bar narrower than one icon keeps the first on the first row.
    navBar->SetWidth(20);
    info = GroupInfo(group);
    // The first icon ends at 24, past the bar's width of 20, and still stays where it is. Wrapping
    // it would leave an empty row above it. The second icon has no such exemption and goes to the
    // next row.
    EXPECT_EQ(Text(info->Links(0)->Rect), Text(Bounds(0, top, 24, 24)));
    EXPECT_EQ(info->Links(1)->Rect.top, top + 24);
}

TEST_F(LayoutTest, WithoutGroupCaptionsOnlyTheActiveGroupIsLaidOutAndHiddenGroupsNever) {
    TdxNavBarGroup* first = AddGroup();
    TdxNavBarGroup* second = AddGroup();
    TdxNavBarGroup* hidden = AddGroup();
    hidden->SetVisible(false);
    AddLink(second);
    // GroupCount counts the groups laid out, not those of the bar: three were added and the hidden
    // one has no view info.
    EXPECT_EQ(Layout()->GroupCount(), 2);
    EXPECT_EQ(navBar->ViewInfo()->GetGroupViewInfoByGroup(hidden), nullptr);

    // The second group is made active so that the result cannot come from simply taking the first
    // visible group.
    navBar->SetActiveGroup(second);
    navBar->SetShowGroupCaptions(false);
    TdxNavBarViewInfo* viewInfo = Layout();
    ASSERT_EQ(viewInfo->GroupCount(), 1);
    EXPECT_EQ(viewInfo->GetGroupViewInfoByGroup(first), nullptr);
    TdxNavBarGroupViewInfo* info = viewInfo->Groups(0);
    EXPECT_EQ(info->Group(), second);
    EXPECT_EQ(RectHeight(info->CaptionRect), 0);
    // With a caption of height 0 the items area starts at the top of the bar, which leaves just
    // the indent of 8 above the first link.
    EXPECT_EQ(info->Links(0)->Rect.top, 8);
}

TEST_F(LayoutTest, OnCalcGroupClientHeightSetsAnExpandedGroupsHeightAndIsNotAskedForACollapsedOne) {
    TdxNavBarGroup* group = AddGroup();
    std::vector<int> asked;
    // The height comes in by reference: the handler sees the height the layout worked out and the
    // layout uses what it leaves there. Recording the value before overwriting it lets the test
    // check both directions.
    navBar->OnCalcGroupClientHeight = [&](TObject*, TdxNavBarGroupViewInfo*, int& height) {
        asked.push_back(height);
        height = 100;
    };
    TdxNavBarGroupViewInfo* info = GroupInfo(group);
    // One group and one rebuild give one question. The assertion also guards asked[0] below, which
    // holds the 16 pixels of the two indents.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], 16);
    EXPECT_EQ(RectHeight(info->Rect), CaptionHeight() + 100);
    EXPECT_EQ(RectHeight(info->ItemsRect), 100);

    group->SetExpanded(false);
    // Cleared after SetExpanded and before the layout, so the check covers the layout of the
    // collapsed group alone.
    asked.clear();
    info = GroupInfo(group);
    EXPECT_TRUE(asked.empty());
    // The collapsed group goes back to its own height of 16 for the empty area. The 100 from the
    // handler is not remembered from the layout before.
    EXPECT_EQ(RectHeight(info->Rect), CaptionHeight() + 16);
}

// ---------------------------------------------------------------------------
// Group controls
// ---------------------------------------------------------------------------

TEST_F(LayoutTest, AGroupControlFillsItsGroupsItemsAreaLessTheBorderOffsets) {
    TViewSwap swap(0, TOpenPainter::StaticClass());
    // The bar from SetUp was made before the swap and does not have the swapped painter, so it is
    // replaced while the swap is in force.
    TObject::Free(navBar);
    navBar = MakeNavBar();
    TdxNavBarGroup* group = AddGroup();
    AddGroup();
    group->SetUseControl(true);
    TdxNavBarGroupControl* control = group->Control();
    ASSERT_NE(control, nullptr);
    // The border offsets' top does not count under a caption.
    const int area = std::max(control->MinHeight(), control->OriginalHeight());
    TdxNavBarGroupViewInfo* info = GroupInfo(group);
    // The 0 stands for the top offset, which is 4 in this view but is left out under a caption.
    // The 6 is the bottom offset.
    EXPECT_EQ(RectHeight(info->Rect), CaptionHeight() + area + 0 + 6);
    EXPECT_EQ(info->LinkCount(), 0);
    // In a bar 200 wide the control spans 3 to 195. Its top is the top of the items area, and its
    // bottom lies 6 above the area's end.
    const TRect expected{3, info->ItemsRect.top, 200 - 5, info->ItemsRect.bottom - 6};
    EXPECT_EQ(Text(info->GetControlBounds()), Text(expected));
    // The layout has also moved the real control, so its own bounds must agree with those the view
    // info works out.
    EXPECT_EQ(Text(control->BoundsRect()), Text(expected));
    EXPECT_TRUE(control->Visible());

    // A height given at run time is the area's height at the next layout.
    control->SetHeight(120);
    info = GroupInfo(group);
    // The 120 is the height of the control itself. The border offset comes on top, so the items
    // area is 126 high.
    EXPECT_EQ(RectHeight(info->GetControlBounds()), 120);
    EXPECT_EQ(control->Height(), 120);
}

// Each case starts from a new bar with a shown panel, applies one change, lays out again and
// compares the panel's visibility and bounds with those from before the change.
TEST_F(LayoutTest, APanelWhoseAreaIsNotShownIsHiddenKeepingItsBoundsOrSizedToTheBarWithoutAGroup) {
    struct TCase {
        const char* Name;
        std::function<void(TdxNavBar*, TdxNavBarGroup*)> Act;
        bool Visible;
        bool BarSized;  // else the bounds of the shown panel
    };
    // The first case changes nothing and shows that the panel starts out visible. The last differs
    // from the other hidden ones because a hidden group gets no view info, so there is no group
    // area to place the panel in, and it takes the bar's 200 x 400.
    const std::vector<TCase> cases{
        {"shown", [](TdxNavBar*, TdxNavBarGroup*) {}, true, false},
        {"ShowControl False", [](TdxNavBar*, TdxNavBarGroup* g) { g->SetShowControl(false); }, false, false},
        {"not the active group",
         [](TdxNavBar* bar, TdxNavBarGroup*) { bar->SetActiveGroup(bar->Groups()->Items(1)); }, false, false},
        {"hidden group", [](TdxNavBar*, TdxNavBarGroup* g) { g->SetVisible(false); }, false, true},
    };
    for (const TCase& c : cases) {
        // A new bar for each case keeps one case's change, such as the hidden group, from reaching
        // the next.
        TObject::Free(navBar);
        navBar = MakeNavBar();
        TdxNavBarGroup* group = AddGroup();
        // Gives the bar the Items(1) that the "not the active group" case activates.
        AddGroup();
        group->SetUseControl(true);
        TdxNavBarGroupControl* control = group->Control();
        // Copied into a TRect of its own, because the Layout() after the change rebuilds the view
        // infos it came from.
        const TRect shown = GroupInfo(group)->GetControlBounds();
        c.Act(navBar, group);
        Layout();
        EXPECT_EQ(control->Visible(), c.Visible) << c.Name;
        EXPECT_EQ(Text(control->BoundsRect()), Text(c.BarSized ? TRect{0, 0, 200, 400} : shown)) << c.Name;
    }
}

// ---------------------------------------------------------------------------
// Scroll buttons
// ---------------------------------------------------------------------------

TEST_F(LayoutTest, ScrollButtonsShowOnlyAboveFortyFourPixelsAndOnlyWhereTheLinksCanScroll) {
    TdxNavBarGroup* group = AddGroup();
    for (int i = 0; i < 10; ++i) AddLink(group);
    int itemsHeight = 44;
    // The handler reads itemsHeight through a reference, so setting the variable and calling
    // Layout() is all it takes to give the items area another height.
    navBar->OnCalcGroupClientHeight = [&](TObject*, TdxNavBarGroupViewInfo*, int& height) { height = itemsHeight; };
    TdxNavBarViewInfo* viewInfo = Layout();
    TdxNavBarGroupViewInfo* info = viewInfo->GetActiveGroupViewInfo();
    // Two buttons of 16, each with an inset of 6, take 2 * (16 + 6) = 44 pixels. The area must be
    // higher than that, so 44 is refused and 45 is enough.
    EXPECT_FALSE(info->CanShowScrollButtons());
    itemsHeight = 45;
    viewInfo = Layout();
    info = viewInfo->GetActiveGroupViewInfo();
    EXPECT_TRUE(info->CanShowScrollButtons());

    // At the first link the top button cannot scroll, even with the first
    // link above the items area.
    itemsHeight = 100;
    viewInfo = Layout();
    info = viewInfo->GetActiveGroupViewInfo();
    // Moves the links but not the group's top visible index, which is still 0. The top button's
    // state follows the index and stays disabled. The bottom button stays enabled because ten
    // links of at least 22 pixels reach well below an area of 100 even after the move.
    for (int i = 0; i < info->LinkCount(); ++i) info->Links(i)->DoOffset(0, -30);
    EXPECT_TRUE(HasObjectState(viewInfo->GetTopScrollButtonState(), sDisabled));
    EXPECT_FALSE(HasObjectState(viewInfo->GetBottomScrollButtonState(), sDisabled));

    group->SetTopVisibleLinkIndex(2);
    viewInfo = Layout();
    info = viewInfo->GetActiveGroupViewInfo();
    // Places the links for the new top index. The assertion that follows makes sure the first link
    // really lies above the items area, otherwise the checks on the top button would prove
    // nothing.
    info->CorrectBounds(0, 0);
    ASSERT_LT(info->Links(0)->Rect.top, info->ItemsRect.top);
    EXPECT_FALSE(HasObjectState(viewInfo->GetTopScrollButtonState(), sDisabled));
    // The button rectangles are read right after this and have to be worked out for the current
    // items area first.
    viewInfo->CalculateScrollButtonsBounds();
    const TRect& items = info->ItemsRect;
    // 22 is the button's 16 plus the inset of 6. With the area's right edge at 200 the button
    // spans 178 to 194, and vertically 6 to 22 below the area's top.
    EXPECT_EQ(Text(viewInfo->TopScrollButtonRect), Text(TRect{items.right - 22, items.top + 6, items.right - 6, items.top + 22}));
    EXPECT_EQ(Text(viewInfo->BottomScrollButtonRect),
              Text(TRect{items.right - 22, items.bottom - 22, items.right - 6, items.bottom - 6}));
    EXPECT_TRUE(viewInfo->IsTopScrollButtonVisible());
    EXPECT_TRUE(viewInfo->IsBottomScrollButtonVisible());
    // The bar answers the same through its own hit tests.
    EXPECT_TRUE(navBar->IsTopScrollButtonVisible());
    EXPECT_TRUE(navBar->IsBottomScrollButtonVisible());
    EXPECT_TRUE(navBar->IsPointOnTopScrollButton(Centre(viewInfo->TopScrollButtonRect)));
    EXPECT_FALSE(navBar->IsPointOnTopScrollButton(Centre(viewInfo->BottomScrollButtonRect)));
    EXPECT_TRUE(navBar->IsPointOnBottomScrollButton(Centre(viewInfo->BottomScrollButtonRect)));
    EXPECT_FALSE(navBar->IsPointOnBottomScrollButton(Centre(viewInfo->TopScrollButtonRect)));
    // Points on the buttons are not link positions.
    EXPECT_EQ(viewInfo->GetLinkViewInfoAtSelectedPos(Centre(viewInfo->TopScrollButtonRect)), nullptr);

    // A pressed top button: its own state and style only.
    navBar->SetTopScrollButtonPressed(true);
    // The view info is not fetched again here: the states and styles are worked out from the bar's
    // current marks when asked, so a new pressed mark shows without a layout.
    EXPECT_TRUE(HasObjectState(viewInfo->GetTopScrollButtonState(), sPressed));
    EXPECT_FALSE(HasObjectState(viewInfo->GetBottomScrollButtonState(), sPressed));
    EXPECT_EQ(viewInfo->TopScrollButtonDefaultStyle(), navBar->GetDefaultStyles()->ButtonPressed());
    EXPECT_EQ(viewInfo->BottomScrollButtonDefaultStyle(), navBar->GetDefaultStyles()->Button());
    // The mouse over the bottom one: hot, its own.
    navBar->SetLastMousePoint(Centre(viewInfo->BottomScrollButtonRect));
    // Hot comes from the mouse point lying in the button's rectangle. The top button keeps its
    // pressed mark from above and still does not turn hot, so the two states are independent.
    EXPECT_TRUE(HasObjectState(viewInfo->GetBottomScrollButtonState(), sHotTracked));
    EXPECT_FALSE(HasObjectState(viewInfo->GetTopScrollButtonState(), sHotTracked));
    EXPECT_EQ(viewInfo->BottomScrollButtonDefaultStyle(), navBar->GetDefaultStyles()->ButtonHotTracked());
}

// ---------------------------------------------------------------------------
// Hit tests and drop positions
// ---------------------------------------------------------------------------

TEST_F(LayoutTest, HitTestsFindCaptionsItemsAndOnlyTheSelectablePartsOfEnabledLinks) {
    TdxNavBarGroup* group = AddGroup();
    TdxNavBarGroup* other = AddGroup();
    TdxNavBarItemLink* link = AddLink(group, L"Hi");
    TdxNavBarItemLink* disabled = AddLink(group, L"Off");
    disabled->Item()->SetEnabled(false);
    TdxNavBarViewInfo* viewInfo = Layout();
    TdxNavBarGroupViewInfo* info = viewInfo->GetGroupViewInfoByGroup(group);
    TdxNavBarLinkViewInfo* linkInfo = info->Links(0);

    EXPECT_EQ(viewInfo->GetGroupAtCaptionPos(Centre(info->CaptionRect)), group);
    EXPECT_EQ(viewInfo->GetGroupAtItemsPos(Centre(info->CaptionRect)), nullptr);
    EXPECT_EQ(viewInfo->GetGroupAtCaptionPos(Centre(viewInfo->GetGroupViewInfoByGroup(other)->CaptionRect)), other);
    // Two pixels into the items area is still the indent of 8 above the first link, so the group
    // is found where there is no link at all.
    EXPECT_EQ(viewInfo->GetGroupAtItemsPos(TPoint{100, info->ItemsRect.top + 2}), group);
    EXPECT_EQ(viewInfo->GetLinkAtPos(Centre(linkInfo->ImageRect)), link);
    EXPECT_EQ(viewInfo->GetLinkAtSelectedPos(Centre(linkInfo->ImageRect)), link);
    EXPECT_EQ(viewInfo->GetLinkAtSelectedPos(Centre(linkInfo->CaptionRect)), link);

    // Right of the caption text: a link for dropping, not for selecting.
    const TPoint beside{linkInfo->CaptionRect.right + 10, Centre(linkInfo->Rect).y};
    // The point has to lie inside the link's row but outside its text. The short caption "Hi"
    // leaves room for that, and the assertion stops the test if a wide font does not.
    ASSERT_LT(beside.x, linkInfo->Rect.right);
    // In this view a link reacts to selection on its image and caption alone, which is why the
    // same point gives a link in one hit test and null in the other.
    EXPECT_FALSE(viewInfo->IsLinkWholeRectActive());
    EXPECT_EQ(viewInfo->GetLinkAtPos(beside), link);
    EXPECT_EQ(viewInfo->GetLinkAtSelectedPos(beside), nullptr);
    TdxNavBarGroup* dropGroup = nullptr;
    TdxNavBarItemLink* next = nullptr;
    TdxNavBarItemLink* prev = nullptr;
    // Any index from 0 up means that a drop is possible here. The exact positions are checked in
    // the drop position tests below.
    EXPECT_GE(viewInfo->GetLinksAtDragPosition(beside, dropGroup, next, prev), 0);
    EXPECT_EQ(dropGroup, group);

    // A disabled link is never selectable.
    TdxNavBarLinkViewInfo* disabledInfo = info->Links(1);
    // Disabling takes the link out of the selectable hit test but not out of the plain one, so it
    // can still be found as a neighbour for a drop.
    EXPECT_EQ(viewInfo->GetLinkAtPos(Centre(disabledInfo->ImageRect)), disabled);
    EXPECT_EQ(viewInfo->GetLinkAtSelectedPos(Centre(disabledInfo->ImageRect)), nullptr);
    EXPECT_EQ(viewInfo->GetLinkAtSelectedPos(Centre(disabledInfo->CaptionRect)), nullptr);

    // The bar's own hit tests answer as its view info does.
    EXPECT_EQ(navBar->GroupAtCaptionPoint(Centre(info->CaptionRect)), group);
    EXPECT_EQ(navBar->GroupAtCaptionPoint(Centre(linkInfo->CaptionRect)), nullptr);
    EXPECT_EQ(navBar->ClickableLinkAt(Centre(linkInfo->CaptionRect)), link);
    EXPECT_EQ(navBar->ClickableLinkAt(beside), nullptr);
    EXPECT_EQ(navBar->LinkAtPoint(beside), link);
    EXPECT_EQ(navBar->ClickableLinkAt(Centre(disabledInfo->CaptionRect)), nullptr);
    EXPECT_EQ(navBar->LinkAtPoint(Centre(disabledInfo->CaptionRect)), disabled);
}

TEST_F(LayoutTest, DropPositionsFallBetweenTheLinksAroundThePoint) {
    TdxNavBarGroup* group = AddGroup();
    TdxNavBarGroup* other = AddGroup();
    std::vector<TdxNavBarItemLink*> links;
    for (int i = 0; i < 5; ++i) links.push_back(AddLink(group));
    // From here two numberings are in use: info->Links(k) counts the shown links, while the drop
    // index counts all links of the group. Links(2) is links[3], and Links(3) is links[4].
    links[2]->Item()->SetVisible(false);  // links 0, 1, 3, 4 are shown
    TdxNavBarViewInfo* viewInfo = Layout();
    TdxNavBarGroupViewInfo* info = viewInfo->GetGroupViewInfoByGroup(group);
    ASSERT_EQ(info->LinkCount(), 4);
    // One pixel inside the link's edge, as a rectangle's bottom does not belong to it. That keeps
    // the point clearly in the upper or lower half whatever the font height.
    auto upper = [&](int k) { return TPoint{100, info->Links(k)->Rect.top + 1}; };
    auto lower = [&](int k) { return TPoint{100, info->Links(k)->Rect.bottom - 1}; };
    struct TCase {
        const char* Name;
        TPoint P;
        int Index;
        TdxNavBarGroup* Group;
        TdxNavBarItemLink* Prev;
        TdxNavBarItemLink* Next;
    };
    // The index is that of the next shown link, so below links[1] it is 3, past the hidden
    // links[2]. After the last link it is the count, 5. A caption gives the place before the
    // group's first link, and an empty group gives 0 with no neighbours. A point in no group gives
    // -1 and null for all three results.
    const std::vector<TCase> cases{
        {"upper half of a middle link", upper(1), 1, group, links[0], links[1]},
        {"lower half of a middle link", lower(1), 3, group, links[1], links[3]},
        {"upper half of the first", upper(0), 0, group, nullptr, links[0]},
        {"lower half of the first", lower(0), 1, group, links[0], links[1]},
        {"upper half of the last", upper(3), 4, group, links[3], links[4]},
        {"lower half of the last", lower(3), 5, group, links[4], nullptr},
        {"below the last", TPoint{100, info->Rect.bottom - 2}, 5, group, links[4], nullptr},
        {"above the first", TPoint{100, info->ItemsRect.top + 2}, 0, group, nullptr, links[0]},
        {"on the caption", Centre(info->CaptionRect), 0, group, nullptr, links[0]},
        {"on an empty group's caption", Centre(viewInfo->GetGroupViewInfoByGroup(other)->CaptionRect), 0, other,
         nullptr, nullptr},
        {"nowhere", TPoint{100, 390}, -1, nullptr, nullptr, nullptr},
    };
    for (const TCase& c : cases) {
        // Fresh nulls for each case, so an answer left over from the case before cannot pass for a
        // result.
        TdxNavBarGroup* g = nullptr;
        TdxNavBarItemLink* next = nullptr;
        TdxNavBarItemLink* prev = nullptr;
        EXPECT_EQ(viewInfo->GetLinksAtDragPosition(c.P, g, next, prev), c.Index) << c.Name;
        EXPECT_EQ(g, c.Group) << c.Name;
        EXPECT_EQ(prev, c.Prev) << c.Name;
        EXPECT_EQ(next, c.Next) << c.Name;
    }
}

// After the last shown link a drop goes right after it, before the hidden
// links that follow, so that it keeps its place once they show again; in
// the list and in the icon view alike.
TEST_F(LayoutTest, ADropAfterTheLastShownLinkGoesBeforeTheHiddenLinksThatFollowIt) {
    for (bool icons : {false, true}) {
        SCOPED_TRACE(icons ? "icon view" : "list");
        TdxNavBarGroup* group = AddGroup();
        group->SetShowAsIconView(icons);
        std::vector<TdxNavBarItemLink*> links;
        for (int i = 0; i < 5; ++i) links.push_back(AddLink(group));
        links[3]->Item()->SetVisible(false);
        links[4]->Item()->SetVisible(false);  // links 0, 1, 2 are shown
        TdxNavBarViewInfo* viewInfo = Layout();
        TdxNavBarGroupViewInfo* info = viewInfo->GetGroupViewInfoByGroup(group);
        ASSERT_EQ(info->LinkCount(), 3);
        const TRect& last = info->Links(2)->Rect;
        // In the icon view the three icons end at 3 * 24 = 72, so the point lies at 82, in the
        // free part of their row. In the list it lies in the lower half of the last shown link.
        const TPoint afterLast = icons ? TPoint{last.right + 10, last.top + 5} : TPoint{100, last.bottom - 1};
        std::vector<TPoint> points{afterLast};
        if (!icons) points.push_back(TPoint{20, info->Rect.bottom - 2});  // below every link
        for (const TPoint& p : points) {
            TdxNavBarGroup* g = nullptr;
            TdxNavBarItemLink* next = nullptr;
            TdxNavBarItemLink* prev = nullptr;
            // The index is 3, right after links[2], and not the count of 5. No shown link follows,
            // so next is null although links[3] and links[4] still come after the position.
            EXPECT_EQ(viewInfo->GetLinksAtDragPosition(p, g, next, prev), 3) << p.x << ", " << p.y;
            EXPECT_EQ(g, group);
            EXPECT_EQ(prev, links[2]);
            EXPECT_EQ(next, nullptr);
        }
        // The group must go before the second round: the new group then becomes the active one,
        // and without that its links would not be laid out.
        group->Free();
    }
}

TEST_F(LayoutTest, DropPositionsInIconViewFollowTheRows) {
    TdxNavBarGroup* group = AddGroup();
    group->SetShowAsIconView(true);
    std::vector<TdxNavBarItemLink*> links;
    for (int i = 0; i < 10; ++i) links.push_back(AddLink(group));  // rows of 8 and 2 icons, 24 x 24
    TdxNavBarViewInfo* viewInfo = Layout();
    TdxNavBarGroupViewInfo* info = viewInfo->GetGroupViewInfoByGroup(group);
    // Icon 2 spans 48 to 72 in the first row. Icon 9 is the second of the second row and spans 24
    // to 48.
    const TRect& icon2 = info->Links(2)->Rect;
    const TRect& icon9 = info->Links(9)->Rect;
    struct TCase {
        const char* Name;
        TPoint P;
        int Index;
        TdxNavBarItemLink* Prev;
        TdxNavBarItemLink* Next;
    };
    // The full row ends at 192, so x = 197 lies in the strip left over beside it, and the drop
    // goes between links 7 and 8 although link 8 starts the next row. Above the first row the
    // column does not count: x = 30 is over icon 1 and the answer is still 0.
    const std::vector<TCase> cases{
        {"left half of an icon", TPoint{icon2.left + 2, icon2.top + 5}, 2, links[1], links[2]},
        {"right half of an icon", TPoint{icon2.right - 2, icon2.top + 5}, 3, links[2], links[3]},
        {"past a full row's last icon", TPoint{197, icon2.top + 5}, 8, links[7], links[8]},
        {"past the last row's last icon", TPoint{icon9.right + 20, icon9.top + 5}, 10, links[9], nullptr},
        {"above the first row", TPoint{30, info->ItemsRect.top + 2}, 0, nullptr, links[0]},
    };
    for (const TCase& c : cases) {
        TdxNavBarGroup* g = nullptr;
        TdxNavBarItemLink* next = nullptr;
        TdxNavBarItemLink* prev = nullptr;
        EXPECT_EQ(viewInfo->GetLinksAtDragPosition(c.P, g, next, prev), c.Index) << c.Name;
        EXPECT_EQ(g, group) << c.Name;
        EXPECT_EQ(prev, c.Prev) << c.Name;
        EXPECT_EQ(next, c.Next) << c.Name;
    }
}

TEST_F(LayoutTest, AcceleratorsTheFirstGroupAndTheLaterGroupsLink) {
    // The open view gives the second group's links view infos as well. In the base view that group
    // shows its caption alone, and its link could not be found.
    TViewSwap swap(0, TOpenPainter::StaticClass());
    TObject::Free(navBar);
    navBar = MakeNavBar();
    TdxNavBarGroup* first = AddGroup(L"&Alpha");
    TdxNavBarGroup* second = AddGroup(L"&able");  // the same accelerator
    AddLink(first, L"&Zed");
    AddLink(first, L"&zap");
    TdxNavBarItemLink* later = AddLink(second, L"&Zoo");
    TdxNavBarViewInfo* viewInfo = Layout();
    // The letter's case does not matter, since 'a' finds "&Alpha". Of the two groups that match,
    // the first one is taken.
    EXPECT_EQ(viewInfo->GetGroupWithAccel(L'a'), first);
    EXPECT_EQ(viewInfo->GetGroupWithAccel(L'q'), nullptr);
    // Links go the other way round: with matches in both groups, the one in the later group is
    // returned.
    EXPECT_EQ(viewInfo->GetLinkWithAccel(L'z'), later);
    EXPECT_EQ(viewInfo->GetLinkWithAccel(L'q'), nullptr);
    // Shows that the second group was laid out too, so the first won the search for 'a' by its
    // order and not for lack of a rival.
    EXPECT_NE(viewInfo->GetGroupViewInfoByGroup(second), nullptr);
}

// ---------------------------------------------------------------------------
// States and style values
// ---------------------------------------------------------------------------

// Whether S{V} compiles.
template <typename S, auto V>
concept BracedFrom = requires { S{V}; };

// A state alone is not a set of states, nor is a number: a byte would take
// sExpanded (2) as the set {sDisabled}. The set of one state is StateBit's.
static_assert(BracedFrom<std::uint8_t, sExpanded>, "a byte takes a bare state");
// The byte accepted above is the counterpart that gives this refusal its meaning: braces forbid
// narrowing, but a constant that fits is let through, so the concept is not false for everything.
static_assert(!BracedFrom<TdxNavBarObjectStates, sExpanded>, "the set refuses a bare state");
static_assert(!std::is_convertible_v<TdxNavBarObjectState, TdxNavBarObjectStates>);
// Stronger than the check before it: is_constructible also covers explicit construction, so not
// even a written-out conversion gets a state or a number in. StateBit and FromBits are the ways to
// make a set.
static_assert(!std::is_constructible_v<TdxNavBarObjectStates, TdxNavBarObjectState>);
static_assert(!std::is_constructible_v<TdxNavBarObjectStates, int>);
static_assert(!std::is_constructible_v<TdxNavBarObjectStates, std::uint8_t>);
static_assert(!std::is_assignable_v<TdxNavBarObjectStates&, TdxNavBarObjectState>);

// The table lists the states in the order of their numbers, so each mask is twice the one before:
// state 0 gives 0x01, state 2 gives 1 << 2 = 0x04, and state 7 gives 0x80. Each state is checked
// against all eight, and together they must fill the byte.
TEST(ObjectStates, HoldBitNForStateNAndCombineAsSets) {
    const struct {
        TdxNavBarObjectState State;
        std::uint8_t Bits;
    } cases[] = {{sActive, 0x01},   {sDisabled, 0x02}, {sExpanded, 0x04}, {sHotTracked, 0x08},
                 {sPressed, 0x10},  {sSelected, 0x20}, {sSpecial, 0x40},  {sFocused, 0x80}};
    TdxNavBarObjectStates all;
    for (const auto& c : cases) {
        const TdxNavBarObjectStates one = StateBit(c.State);
        EXPECT_EQ(one.Bits(), c.Bits) << static_cast<int>(c.State);
        for (const auto& other : cases)
            EXPECT_EQ(HasObjectState(one, other.State), other.State == c.State)
                << static_cast<int>(c.State) << " holds " << static_cast<int>(other.State);
        EXPECT_FALSE(HasObjectState(~one, c.State));
        all |= one;
    }
    EXPECT_EQ(all.Bits(), 0xFF);
    EXPECT_TRUE(TdxNavBarObjectStates{}.Empty());
    EXPECT_FALSE(static_cast<bool>(TdxNavBarObjectStates{}));
    // 0x08 | 0x10 = 0x18. Taking out sHotTracked further down leaves 0x10, which is sPressed
    // alone.
    const TdxNavBarObjectStates hotPressed = StateBit(sHotTracked) | StateBit(sPressed);
    EXPECT_EQ(hotPressed & StateBit(sPressed), StateBit(sPressed));
    EXPECT_TRUE((hotPressed & StateBit(sSelected)).Empty());
    TdxNavBarObjectStates held = hotPressed;
    held &= ~StateBit(sHotTracked);
    EXPECT_EQ(held, StateBit(sPressed));
    // 0x24 is 0x04 + 0x20, the bits of states 2 and 5.
    EXPECT_EQ(TdxNavBarObjectStates::FromBits(0x24), StateBit(sExpanded) | StateBit(sSelected));
}

TEST_F(LayoutTest, AGroupsStateChoosesItsHeaderStyleCustomValuesOverDefaults) {
    TdxNavBarGroup* active = AddGroup();
    TdxNavBarGroup* group = AddGroup();
    TdxNavBarStyleItem* pressed = navBar->OptionsStyle()->CustomStyleRepository()->Add();
    pressed->Style()->SetBackColor(clRed);
    // The custom style is set for the pressed header alone, so the plain and hot checks must still
    // give the defaults.
    group->SetStyleHeaderPressed(pressed);
    TdxNavBarViewInfo* viewInfo = Layout();
    TdxNavBarGroupViewInfo* info = viewInfo->GetGroupViewInfoByGroup(group);
    TdxNavBarDefaultStyles* defaults = navBar->GetDefaultStyles();

    EXPECT_EQ(info->CaptionDefaultStyle(), defaults->GroupHeader());
    navBar->SetHotTrackedGroup(group);
    navBar->SetPressedGroup(group);
    const TdxNavBarObjectStates state = info->GetState();
    EXPECT_TRUE(HasObjectState(state, sPressed));
    EXPECT_TRUE(HasObjectState(state, sHotTracked));
    EXPECT_FALSE(HasObjectState(state, sActive));
    EXPECT_EQ(info->CaptionStyleItem(), pressed);
    // Both marks are set on the group and pressed wins over hot. The hot style shows once the
    // pressed mark is gone.
    EXPECT_EQ(info->CaptionDefaultStyle(), defaults->GroupHeaderPressed());
    EXPECT_EQ(info->CaptionBackColor(), clRed);
    // The custom style has a back colour but no second one, and the missing value comes from the
    // default style of the same state, not from the plain header.
    EXPECT_EQ(info->CaptionBackColor2(), defaults->GroupHeaderPressed()->BackColor2());
    // Hot only: not pressed.
    navBar->SetPressedGroup(nullptr);
    EXPECT_FALSE(HasObjectState(info->GetState(), sPressed));
    EXPECT_EQ(info->CaptionDefaultStyle(), defaults->GroupHeaderHotTracked());

    TdxNavBarGroupViewInfo* activeInfo = viewInfo->GetGroupViewInfoByGroup(active);
    EXPECT_TRUE(HasObjectState(activeInfo->GetState(), sActive));
    EXPECT_TRUE(HasObjectState(activeInfo->GetState(), sExpanded));
    EXPECT_EQ(activeInfo->CaptionDefaultStyle(), defaults->GroupHeaderActive());
}

TEST_F(LayoutTest, ACustomStyleGivesOnlyTheValuesItHasAssigned) {
    TdxNavBarGroup* group = AddGroup();
    TdxNavBarStyleItem* custom = navBar->OptionsStyle()->CustomStyleRepository()->Add();
    // Taken from the default size plus 7, so that it differs from the default whatever font the
    // machine uses.
    const int size = navBar->GetDefaultStyles()->GroupHeaderActive()->Font()->Size() + 7;
    custom->Style()->Font()->SetSize(size);
    // The premise of the test: changing the font's size marks the font as assigned and nothing
    // else, so all the other values have to come from the default header.
    ASSERT_EQ(custom->Style()->AssignedValues(), AssignedValueBit(savFont));
    group->SetStyleHeaderActive(custom);
    TdxNavBarGroupViewInfo* info = GroupInfo(group);
    TdxNavBarDefaultStyle* header = navBar->GetDefaultStyles()->GroupHeaderActive();
    EXPECT_EQ(info->CaptionFont()->Size(), size);
    EXPECT_EQ(info->CaptionBackColor(), header->BackColor());
    EXPECT_EQ(info->CaptionBackColor2(), header->BackColor2());
    EXPECT_EQ(info->CaptionHAlignment(), header->HAlignment());
    EXPECT_EQ(info->CaptionAlphaBlend(), header->AlphaBlending());
    // The larger font makes a taller caption.
    EXPECT_EQ(RectHeight(info->CaptionRect), 6 + MeasureFontLineHeight(custom->Style()->Font()));
}

TEST_F(LayoutTest, ASelectedLinkTakesTheDefaultPressedStyleButTheItemsPlainCustomStyle) {
    navBar->SetAllowSelectLinks(true);
    TdxNavBarGroup* group = AddGroup();
    TdxNavBarItemLink* link = AddLink(group);
    TdxNavBarStyleItem* plain = navBar->OptionsStyle()->CustomStyleRepository()->Add();
    plain->Style()->SetBackColor(clGreen);
    link->Item()->SetStyle(plain);
    link->SetSelected(true);
    TdxNavBarLinkViewInfo* info = GroupInfo(group)->Links(0);
    EXPECT_TRUE(HasObjectState(info->GetState(), sSelected));
    EXPECT_EQ(info->DefaultStyle(), navBar->GetDefaultStyles()->ItemPressed());
    // The two lookups treat a selected link differently. The default side gives the pressed style,
    // while the custom side gives the item's plain style.
    EXPECT_EQ(info->StyleItem(), plain);
    // The plain style assigns a back colour and no font, so the font's colour comes from the
    // default pressed style.
    EXPECT_EQ(info->FontColor(), navBar->GetDefaultStyles()->ItemPressed()->Font()->Color());
    // Disabled wins over everything.
    link->Item()->SetEnabled(false);
    info = GroupInfo(group)->Links(0);
    EXPECT_EQ(info->DefaultStyle(), navBar->GetDefaultStyles()->ItemDisabled());
    // No custom style was set for the disabled state, and the plain one does not stand in for it
    // as it did for the selected link.
    EXPECT_EQ(info->StyleItem(), nullptr);
}

TEST_F(LayoutTest, AControlAreaWithoutItsOwnColoursLooksLikeTheGroupBackground) {
    TdxNavBarGroup* group = AddGroup();
    TdxNavBarStyleItem* background = navBar->OptionsStyle()->CustomStyleRepository()->Add();
    background->Style()->SetBackColor(clTeal);
    background->Style()->SetAlphaBlending(90);
    group->SetStyleBackground(background);
    TdxNavBarStyleItem* control = navBar->OptionsStyle()->CustomStyleRepository()->Add();
    control->Style()->SetBackColor(clRed);  // BackColor2 stays the default clNone
    group->SetStyleControl(control);
    TdxNavBarGroupViewInfo* info = GroupInfo(group);
    // The control's red is passed over while its second colour is clNone. Back colour, second
    // colour and blending then all come from the group's background, so the two styles are not
    // mixed.
    EXPECT_EQ(info->ControlBackColor(), clTeal);
    EXPECT_EQ(info->ControlBackColor2(), info->BgBackColor2());
    EXPECT_EQ(info->ControlAlphaBlend(), 90);

    control->Style()->SetBackColor2(clMaroon);
    info = GroupInfo(group);
    EXPECT_EQ(info->ControlBackColor(), clRed);
    EXPECT_EQ(info->ControlBackColor2(), clMaroon);
    // With both colours set the control's own style counts in full, its blending included, so the
    // background's 90 no longer applies.
    EXPECT_EQ(info->ControlAlphaBlend(), 255);
}

TEST_F(LayoutTest, TheHeaderTextFlagsFollowItsAlignments) {
    TdxNavBarStyleItem* header = navBar->OptionsStyle()->CustomStyleRepository()->Add();
    navBar->SetStyleNavigationPaneHeader(header);
    TdxNavBarViewInfo* viewInfo = Layout();
    // The first two terms follow the alignments and the last two stay the same in both checks. The
    // whole value is 0x8024 here and 0x802A after the change.
    EXPECT_EQ(viewInfo->GetHeaderDrawEdgeFlag(), 0u | 4u | 0x20u | 0x8000u);  // haLeft, vaCenter
    header->Style()->SetHAlignment(TdxBarStyleHAlignment::haRight);
    header->Style()->SetVAlignment(TdxBarStyleVAlignment::vaBottom);
    // Read from the same view info with no new layout, since the flags are worked out from the
    // style's current values.
    EXPECT_EQ(viewInfo->GetHeaderDrawEdgeFlag(), 2u | 8u | 0x20u | 0x8000u);
}

TEST(NavBarScaleTest, TheScaleFactorFollowsTheScreenAndHalvesRoundToEven) {
    // This test has no fixture to do it, and the form below needs the application started.
    Application->Initialize();
    struct TCase {
        int DPI;
        double Factor;
        int Two, Six;
    };
    // 120 / 96 = 1.25, so 2 becomes 2.5 and 6 becomes 7.5. These halves go to the even neighbour,
    // 2 and 8, where rounding up would give 3 and 8. At 72 the quotient would be 0.75, but the
    // factor does not go below 1, so the sizes stay as they are.
    for (const TCase& c : {TCase{120, 1.25, 2, 8}, TCase{72, 1.0, 2, 6}, TCase{96, 1.0, 2, 6}}) {
        TSystemFactsScope facts;
        // Set before the form and the bar are made, so that both are built under this resolution.
        facts.SetScreenDPI(c.DPI);
        TCustomForm* form = TCustomForm::Make<TForm>(nullptr);
        auto* navBar = new TdxNavBar(form);
        navBar->SetParent(form);
        TdxNavBarViewInfo* viewInfo = navBar->ViewInfo();
        EXPECT_DOUBLE_EQ(viewInfo->ScaleFactor(), c.Factor) << c.DPI;
        EXPECT_EQ(viewInfo->ScaleValue(2), c.Two) << c.DPI;
        EXPECT_EQ(viewInfo->ScaleValue(6), c.Six) << c.DPI;
        // Freed inside the loop, so the form and its bar are gone before the scope of this case's
        // resolution ends.
        TObject::Free(form);
    }
}

}  // namespace

namespace {

TEST_F(LayoutTest, DisabledAndHotImageListsServeOnlyWhenAssignedAndImageSizesFollowTheLists) {
    auto* small = new TImageList(form);
    // 20 x 18 differs from the 16 x 16 used without a list, so the image rectangle shows whether
    // its size comes from the list.
    small->SetWidth(20);
    small->SetHeight(18);
    auto* disabled = new TImageList(form);
    auto* hot = new TImageList(form);
    navBar->SetSmallImages(small);
    TdxNavBarGroup* group = AddGroup();
    TdxNavBarItemLink* link = AddLink(group);
    // The two indexes differ so that the answer tells which one was used. No pictures are put into
    // the lists: the index is handed back as it was set.
    link->Item()->SetSmallImageIndex(3);
    link->Item()->SetLargeImageIndex(5);
    ASSERT_NE(GroupInfo(group), nullptr);
    ASSERT_EQ(GroupInfo(group)->LinkCount(), 1);
    TdxNavBarLinkViewInfo* info = GroupInfo(group)->Links(0);
    EXPECT_EQ(RectWidth(info->ImageRect), 20);
    EXPECT_EQ(RectHeight(info->ImageRect), 18);
    EXPECT_EQ(info->GetImageList(), small);
    EXPECT_EQ(info->GetImageIndex(), 3);

    // Disabled: the disabled list only once there is one.
    link->Item()->SetEnabled(false);
    info = GroupInfo(group)->Links(0);
    // A disabled link keeps the normal small list as long as no disabled list is assigned, so its
    // image does not vanish.
    EXPECT_EQ(info->GetImageList(), small);
    navBar->OptionsImage()->SetDisabledSmallImages(disabled);  // a rebuild
    info = GroupInfo(group)->Links(0);
    EXPECT_EQ(info->GetImageList(), disabled);

    // Hot: the hot list only once there is one.
    link->Item()->SetEnabled(true);
    info = GroupInfo(group)->Links(0);
    navBar->SetHotTrackedLink(link);
    // The info was fetched before the link became hot and still answers for the new state, because
    // the list is chosen when asked. Without a hot list that is again the normal one.
    EXPECT_EQ(info->GetImageList(), small);
    navBar->OptionsImage()->SetHotSmallImages(hot);
    // The new list asks for a rebuild, so the info is fetched again. The hot mark is kept by the
    // bar and outlasts the rebuild.
    info = GroupInfo(group)->Links(0);
    EXPECT_EQ(info->GetImageList(), hot);

    // Large images: the large list (none here) and index.
    group->SetLinksUseSmallImages(false);
    info = GroupInfo(group)->Links(0);
    // The small and hot lists are both assigned and neither steps in for the missing large list.
    // The index is still the large one, and the image area falls back to 32 pixels.
    EXPECT_EQ(info->GetImageList(), nullptr);
    EXPECT_EQ(info->GetImageIndex(), 5);
    EXPECT_EQ(RectWidth(info->ImageRect), 32);
}

}  // namespace
