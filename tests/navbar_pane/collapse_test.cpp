// A collapsible navigation pane: collapsed and expanded by code, by its
// header sign, by resizing and from the keyboard; its narrow layout with the
// collapse bar and the active group's links written upwards.
#include "tests/support/panetest.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBarController.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/controls/hintwindow.h"
#include "platform/controls/messages.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <string>
#include <vector>

namespace {

using inputtest::Text;
using panetest::Rgb;
using testsupport::Is;
using testsupport::PumpUntil;

// Drives one navigation pane through its collapsed and expanded states and checks the widths,
// events, hints and rendered pixels that result. The fixture builds the pane with known groups and
// links; a test then changes an option, the size or a caption, lets Update lay the bar out, and
// reads the view info. Rectangles and item lists are only meaningful after that Update, since
// collapsing moves nearly everything. The wish and the outcome are checked separately: the
// behaviour option's Collapsed is what was asked for, the bar's PaneCollapsed and Width are what
// came of it.
constexpr TdxNavBarHitPart HeaderSign{nppHeaderSign, -1};

// Four groups, the pane collapsible; the first group holds more links:
// "Inbox", a disabled "Drafts", an invisible "Sent", "Outbox" and "Junk".
class CollapseTest : public panetest::NavPaneTest {
protected:
    // Builds the expanded, 200 wide pane that the tests start from. The options are set before the
    // closing Update, so the view info can be read as soon as this returns.
    TdxNavBar* MakeCollapsible(int height = 400) {
        TdxNavBar* bar = MakePane(height, 200, 4);
        // The order of the captions fixes the indexes the tests use: links[0] is Inbox, links[1]
        // Drafts, links[2] Sent, links[3] Outbox and links[4] Junk.
        for (const wchar_t* caption : {L"&Inbox", L"Drafts", L"Sent", L"O&utbox", L"Junk"}) {
            TdxNavBarItemLink* link = AddLink(bar, groups[0], caption);
            link->Item()->SetSmallImageIndex(0);
            links.push_back(link);
        }
        // The group already has a link from MakePane, which stands before the five added here. It
        // needs an image too, because the layout test expects an image rectangle under each item's
        // caption.
        groups[0]->Link(0)->Item()->SetSmallImageIndex(0);
        links[1]->Item()->SetEnabled(false);
        links[2]->Item()->SetVisible(false);
        Behavior(bar)->SetCollapsible(true);
        bar->Update();
        return bar;
    }
    // Lays the pane out expanded first and collapses it afterwards, so the width of 200 is there
    // to be stored and restored on expanding.
    TdxNavBar* MakeCollapsed(int height) {
        TdxNavBar* bar = MakeCollapsible(height);
        Behavior(bar)->SetCollapsed(true);
        bar->Update();
        return bar;
    }
    static TdxNavBarItemPanelViewInfo* ItemPanel(TdxNavBar* bar) { return Pane(bar)->ItemPanelViewInfo(); }
    // The links the item panel shows, from top to bottom, as of the last layout; links that did
    // not fit or may not show are absent.
    static std::vector<TdxNavBarItemLink*> PanelLinks(TdxNavBar* bar) {
        std::vector<TdxNavBarItemLink*> result;
        for (int i = 0; i < ItemPanel(bar)->ItemCount(); ++i) result.push_back(ItemPanel(bar)->Items(i).Link);
        return result;
    }
    // Asked of the view info rather than written as a number, so the tests follow the images and
    // margins; one test pins the value itself.
    static int CollapsedWidth(TdxNavBar* bar) { return bar->ViewInfo()->GetCollapsedWidth(); }
    // The hint that shows with the mouse moved to p, empty for none.
    static std::wstring HintAt(TdxNavBar* bar, const TPoint& p) {
        // The mouse has to move first, so that the bar knows the part under p before the hint is
        // requested. A result other than 0 means the hint is refused, and its text is then
        // ignored.
        MoveTo(bar, p);
        THintInfo info;
        return RequestHint(bar, p, info) == 0 ? info.HintStr : std::wstring();
    }

    // Only the links added by MakeCollapsible. The group's own first link is not among them, so
    // item n of the collapsed panel is not links[n]: item 1 is links[0] and item 2 is links[3].
    std::vector<TdxNavBarItemLink*> links;
};

// ---------------------------------------------------------------------------
// The state and the width
// ---------------------------------------------------------------------------

// A collapsed pane with the overflow panel and no group captions moves its
// active group's button into the overflow list: the item panel keeps no
// pointer to it, and the layouts after that read no freed view info.
TEST_F(CollapseTest, DISABLED_ACollapsedPaneWhoseActiveButtonOverflowsLaysOutAgain) {
    // The DISABLED_ prefix keeps this test out of a normal run; the test below starts it by name
    // in a child process with heap checks on.
    TdxNavBar* bar = MakePane(400, 200, 3);
    Options(bar)->SetShowOverflowPanel(true);
    bar->SetShowGroupCaptions(false);
    Behavior(bar)->SetCollapsible(true);
    bar->SetActiveGroupIndex(1);
    bar->Update();
    Behavior(bar)->SetCollapsed(true);
    bar->Update();
    for (int round = 0; round < 3; ++round) {
        TdxNavBarGroupViewInfo* active = Pane(bar)->ItemPanelViewInfo()->ActiveGroupViewInfo;
        // No active view info at all is acceptable. Otherwise the pointer must equal one of the
        // current group view infos; only addresses are compared, so a stale pointer is detected
        // without being read.
        bool live = active == nullptr;
        for (int i = 0; i < bar->ViewInfo()->GroupCount(); ++i) live = live || bar->ViewInfo()->Groups(i) == active;
        EXPECT_TRUE(live) << "round " << round << ": the item panel points at a view info that was freed";
        // Each round forces a new layout and moves the mouse to another height, 10, 40 and then
        // 70, so that layout and hit testing both run again on what the round before left behind.
        bar->RequestLayout(lcRecalculate);
        MoveTo(bar, TPoint{10, 10 + 30 * round});
        bar->Update();
    }
    EXPECT_TRUE(testsupport::HeapsValid());
}

// Passes the full name of the disabled test as a string, so renaming that test means changing the
// string here as well.
TEST_F(CollapseTest, ACollapsedPaneWhoseActiveButtonOverflowsLaysOutAgainUnderHeapChecks) {
    if (!testsupport::UnderWine()) GTEST_SKIP() << "Wine's heap checks";
    EXPECT_TRUE(
        testsupport::RunWithHeapChecks("CollapseTest.DISABLED_ACollapsedPaneWhoseActiveButtonOverflowsLaysOutAgain"))
        << "the child failed (a freed view info read, or its checks), or hung and was stopped";
}

TEST_F(CollapseTest, CollapsingStoresTheWidthShrinksThePaneAndFiresOnceEachWay) {
    TdxNavBar* bar = MakeCollapsible();
    int collapsed = 0, expanded = 0;
    bar->OnNavigationPaneCollapsed = [&](TObject*) { ++collapsed; };
    bar->OnNavigationPaneExpanded = [&](TObject*) { ++expanded; };
    const int minExpanded = bar->ViewInfo()->GetMinExpandedWidth();
    // The later steps rest on this ratio: with a collapsed width of 26 the minimum expanded width
    // is 52, which is why 40 counts as too narrow below.
    ASSERT_EQ(minExpanded, 2 * CollapsedWidth(bar));
    // 16 for the image, 4 on either side of it and 1 for each group edge: 16 + 8 + 2 = 26.
    EXPECT_EQ(CollapsedWidth(bar), 26) << "the 16-pixel images with their margins and the group edges";
    Behavior(bar)->SetCollapsed(true);
    bar->Update();
    EXPECT_EQ(bar->OriginalWidth(), 200);
    EXPECT_EQ(bar->Width(), CollapsedWidth(bar));
    EXPECT_TRUE(bar->PaneCollapsed());
    EXPECT_EQ(collapsed, 1);
    EXPECT_EQ(expanded, 0);
    Behavior(bar)->SetCollapsed(false);
    bar->Update();
    EXPECT_EQ(bar->Width(), 200);
    EXPECT_FALSE(bar->PaneCollapsed());
    EXPECT_EQ(collapsed, 1);
    EXPECT_EQ(expanded, 1);

    // A pane narrower than its minimum expanded width remembers that minimum.
    Behavior(bar)->SetCollapsible(false);
    // The width is set while the pane is not collapsible, so 40 is accepted as it is. Turning
    // Collapsible on then collapses the pane and stores 52, not 40, as the width to return to.
    bar->SetWidth(40);
    Behavior(bar)->SetCollapsible(true);
    bar->Update();
    EXPECT_TRUE(Behavior(bar)->Collapsed()) << "made collapsible while too narrow";
    EXPECT_EQ(bar->OriginalWidth(), minExpanded);
    EXPECT_EQ(bar->Width(), CollapsedWidth(bar));
    Behavior(bar)->SetCollapsible(false);
    bar->Update();
    EXPECT_FALSE(Behavior(bar)->Collapsed());
    EXPECT_FALSE(bar->PaneCollapsed());
    EXPECT_EQ(bar->Width(), minExpanded) << "no longer collapsible: expanded";
}

// Both options are set, yet the view decides: the bar stays 200 wide and does not report itself
// collapsed.
TEST_F(CollapseTest, AViewThatCannotCollapseKeepsItsWidthAndState) {
    TdxNavBar* bar = MakeNavBar(0);
    AddGroup(bar);
    bar->OptionsBehavior()->NavigationPane()->SetCollapsible(true);
    bar->OptionsBehavior()->NavigationPane()->SetCollapsed(true);
    bar->Update();
    EXPECT_EQ(bar->Width(), 200);
    EXPECT_FALSE(bar->PaneCollapsed());
}

TEST_F(CollapseTest, ResizingCollapsesAndExpandsOnlyAcrossTheMinimumWidth) {
    TdxNavBar* bar = MakeCollapsible();
    const int collapsedWidth = CollapsedWidth(bar);
    struct TStep {
        bool Collapsible;
        int Width;
        bool Collapsed;
        int ResultWidth;
        const char* What;
    };
    // The steps run on one bar and build on each other: the third expands what the second left
    // collapsed. With a collapsed width of 26 the second step sets 51, one below the limit of 52.
    const TStep steps[] = {
        {true, 30, true, collapsedWidth, "below the minimum: collapsed"},
        {true, 2 * collapsedWidth - 1, true, collapsedWidth, "still below twice the collapsed width"},
        {true, 180, false, 180, "wider: expanded"},
        {false, 30, false, 30, "not collapsible: never collapses"},
    };
    for (const TStep& step : steps) {
        // Set before the width, because the resize is judged by the option in force at that
        // moment; the last step keeps its 30 only for that reason.
        Behavior(bar)->SetCollapsible(step.Collapsible);
        bar->SetWidth(step.Width);
        bar->Update();
        EXPECT_EQ(Behavior(bar)->Collapsed(), step.Collapsed) << step.What;
        EXPECT_EQ(bar->PaneCollapsed(), step.Collapsed) << step.What;
        EXPECT_EQ(bar->Width(), step.ResultWidth) << step.What;
    }
    // The last step's 30 was set with the pane not collapsible and leaves the stored width alone,
    // so it is still the 180 of the step before.
    EXPECT_EQ(bar->OriginalWidth(), 180) << "the width it expanded to";
}

// ---------------------------------------------------------------------------
// The header sign
// ---------------------------------------------------------------------------

TEST_F(CollapseTest, TheHeaderSignPointsTheWayThePaneWillGo) {
    TdxNavBar* bar = MakeCollapsible();
    struct TCase {
        TAlign Align;
        bool Collapsed;
        int Direction;
    };
    // Direction 1 points left and 2 points right. A pane aligned left shrinks to the left, so its
    // sign shows 1 while expanded and 2 while collapsed; aligned right, both are mirrored.
    const TCase cases[] = {
        {alLeft, false, 1},
        {alLeft, true, 2},
        {alRight, false, 2},
        {alRight, true, 1},
    };
    for (const TCase& c : cases) {
        bar->SetAlign(c.Align);
        Behavior(bar)->SetCollapsed(c.Collapsed);
        bar->Update();
        TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
        ASSERT_FALSE(RectIsEmpty(pane->HeaderSignRect));
        EXPECT_EQ(pane->GetHeaderSignDirection(), c.Direction) << c.Align << " " << c.Collapsed;
        // The chevrons in the header text colour: their apexes (the middle
        // row's pixels) lie left of their ends for 1, right for 2.
        const auto dib = Render(bar);
        const TRect r = pane->HeaderSignRect;
        const COLORREF arrow = Rgb(pane->HeaderFontColor());
        // Starts as an inverted range, so if no pixel matches, top stays below bottom on the
        // screen and the assertion after the loop fails.
        int top = r.bottom, bottom = r.top;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (Is(dib->At(x, y), arrow)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_LT(top, bottom) << "the arrow is drawn";
        // The mean x of the arrow's pixels in one row, or -1 if the row has none. Averaging works
        // for several chevrons side by side, since each is shifted by the same amount from row to
        // row.
        auto meanX = [&](int y) {
            int sum = 0, n = 0;
            for (int x = r.left; x < r.right; ++x)
                if (Is(dib->At(x, y), arrow)) sum += x, ++n;
            return n ? sum / n : -1;
        };
        // With rows 10 to 16 drawn, row 13 holds the apex and row 10 the upper ends; which mean is
        // smaller tells the direction.
        const int apex = meanX((top + bottom) / 2);
        const int end = meanX(top);
        if (c.Direction == 1)
            EXPECT_LT(apex, end) << c.Align << " " << c.Collapsed;
        else
            EXPECT_GT(apex, end) << c.Align << " " << c.Collapsed;
    }
    bar->SetAlign(alNone);
    Behavior(bar)->SetCollapsible(false);
    bar->Update();
    EXPECT_TRUE(RectIsEmpty(Pane(bar)->HeaderSignRect)) << "only with Collapsible";
}

TEST_F(CollapseTest, AClickOnTheSignTogglesTheStateAndItsHintFollows) {
    TdxNavBar* bar = MakeCollapsible();
    EXPECT_EQ(HintAt(bar, RectCenter(Pane(bar)->HeaderSignRect)), L"Minimize Navigation Pane");
    // The sign's rectangle is looked up again for each click and hint, because it moves when the
    // width changes between 200 and 26.
    Click(bar, RectCenter(Pane(bar)->HeaderSignRect));
    bar->Update();
    EXPECT_TRUE(Behavior(bar)->Collapsed());
    EXPECT_EQ(bar->Width(), CollapsedWidth(bar));
    // Checked before the next hint request, which moves the mouse and may make a part hot again.
    EXPECT_EQ(Controller(bar)->HotPart(), TdxNavBarHitPart{}) << "the hot part is dropped";
    EXPECT_EQ(HintAt(bar, RectCenter(Pane(bar)->HeaderSignRect)), L"Expand Navigation Pane");
    EXPECT_EQ(HintAt(bar, RectCenter(ItemPanel(bar)->CollapseBarRect)), L"Click to expand Navigation Pane");
    Click(bar, RectCenter(Pane(bar)->HeaderSignRect));
    bar->Update();
    EXPECT_FALSE(Behavior(bar)->Collapsed());
    EXPECT_EQ(bar->Width(), 200);
}

// ---------------------------------------------------------------------------
// The collapsed layout
// ---------------------------------------------------------------------------

TEST_F(CollapseTest, TheCollapsedPaneListsTheLinksThatFitAtTheBottomInLinkOrder) {
    TdxNavBar* bar = MakeCollapsed(700);
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    TdxNavBarItemPanelViewInfo* panel = ItemPanel(bar);
    EXPECT_EQ(pane->FirstButtonIndex(), 0) << "no items-only info";
    EXPECT_EQ(pane->ButtonCount(), 4);
    // The group's own link, then Inbox, Outbox and Junk; links[1] is disabled and links[2]
    // invisible.
    const std::vector<TdxNavBarItemLink*> all{groups[0]->Link(0), links[0], links[3], links[4]};
    EXPECT_EQ(PanelLinks(bar), all) << "the disabled and the invisible item are left out";
    EXPECT_EQ(panel->CollapseBarRect.top, panel->PanelRect.top);
    // Carries the bottom of one item to the top of the next, so the loop also proves that the
    // items follow the collapse bar and each other without gaps.
    int y = panel->CollapseBarRect.bottom;
    for (int i = 0; i < panel->ItemCount(); ++i) {
        const TdxNavBarItemPanelViewInfoItem& item = panel->Items(i);
        EXPECT_EQ(item.Bounds.top, y) << i;
        // The caption is written upwards, so its measured width becomes the height of its
        // rectangle. A text 30 wide at y = 100 gives a caption from 100 to 138, an image from 138
        // to 154 and an item bottom at 158.
        const int captionHeight = MeasureTextWidth(item.Font, item.Link->Item()->Caption()) + 8;
        EXPECT_EQ(Text(item.CaptionRect), Text(TRect{1, y, 25, y + captionHeight})) << i;
        EXPECT_EQ(Text(item.ImageRect), Text(TRect{5, y + captionHeight, 21, y + captionHeight + 16})) << i;
        EXPECT_EQ(item.Bounds.bottom, item.ImageRect.bottom + 4) << i;
        y = item.Bounds.bottom;
    }
    EXPECT_EQ(y, panel->PanelRect.bottom) << "the items sit at the panel's bottom";
    EXPECT_EQ(pane->OverflowPanelViewInfo()->VisibleItemCount, 0);
    EXPECT_FALSE(RectIsEmpty(pane->OverflowPanelViewInfo()->SignRect)) << "the customize button stays";

    // Shorter panes drop the last items first.
    std::size_t previous = all.size();
    // The heights only shrink, so the number of links shown may not grow from one to the next, and
    // what remains must be the start of the full list.
    for (int height : {560, 480, 420}) {
        bar->SetHeight(height);
        bar->Update();
        const std::vector<TdxNavBarItemLink*> shown = PanelLinks(bar);
        EXPECT_LE(shown.size(), previous) << height;
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), all.begin())) << height << ": a prefix in link order";
        if (!shown.empty()) {
            EXPECT_EQ(panel->Items(panel->ItemCount() - 1).Bounds.bottom, panel->PanelRect.bottom);
        }
        previous = shown.size();
    }
    EXPECT_LT(previous, all.size());
}

TEST_F(CollapseTest, TheCollapsedPaneDrawsTheBarAndTheItemsWrittenUpwardsAndButtonsWithoutCaptions) {
    TdxNavBar* bar = MakeCollapsed(700);
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    TdxNavBarItemPanelViewInfo* panel = ItemPanel(bar);
    const TColor captionColor = pane->GetCollapseBarFontColor();
    // The bounding box of the pixels in the captions' colour within r.
    auto textBox = [&](const testsupport::TDib& dib, const TRect& r) {
        // Starts inverted, so it stays empty if no pixel matches. The outer columns and the last
        // row of r are skipped, which keeps lines drawn there from widening the box.
        TRect box{r.right, r.bottom, r.left, r.top};
        for (int y = r.top; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                if (Is(dib.At(x, y), Rgb(captionColor))) {
                    box.left = std::min(box.left, static_cast<LONG>(x));
                    box.top = std::min(box.top, static_cast<LONG>(y));
                    box.right = std::max(box.right, static_cast<LONG>(x + 1));
                    box.bottom = std::max(box.bottom, static_cast<LONG>(y + 1));
                }
        return box;
    };
    const auto dib = Render(bar);
    const TRect barText = textBox(*dib, panel->CollapseBarRect);
    ASSERT_FALSE(RectIsEmpty(barText)) << "\"Navigation Pane\" is drawn";
    // A long caption drawn sideways would be much wider than tall. The item's caption below is
    // shorter, so there it is enough that the height exceeds the width.
    EXPECT_GT(RectHeight(barText), 3 * RectWidth(barText)) << "written upwards";
    const TdxNavBarItemPanelViewInfoItem& item = panel->Items(0);
    const TRect itemText = textBox(*dib, item.CaptionRect);
    ASSERT_FALSE(RectIsEmpty(itemText));
    EXPECT_GT(RectHeight(itemText), RectWidth(itemText));
    EXPECT_TRUE(Is(dib->At(item.ImageRect.left + 8, item.ImageRect.top + 8), RGB(255, 0, 0))) << "the item's image";
    // The expected background is an even mix of the overflow panel's two back colours.
    const COLORREF normal =
        Rgb(MixColors(pane->OverflowPanelBackColor(), pane->OverflowPanelBackColor2(), 50));
    EXPECT_TRUE(Is(dib->At(item.Bounds.left + 1, item.Bounds.top + 1), normal)) << "a normal item's background";
    EXPECT_TRUE(Is(dib->At(item.Bounds.left + 3, item.Bounds.bottom - 1), RGB(0, 0, 0))) << "the line under it";

    // The pixels of a rectangle of the pane drawn now.
    auto pixels = [&](const TRect& r) {
        // Renders anew on each call, so the result shows the state after the latest Update and not
        // the image taken at the start of the test.
        const auto d = Render(bar);
        std::vector<COLORREF> result;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) result.push_back(RGB(d->At(x, y).r, d->At(x, y).g, d->At(x, y).b));
        return result;
    };
    const TRect image = pane->Groups(1)->ImageRect;
    EXPECT_EQ(RectWidth(pane->Groups(1)->CaptionRect), 24);
    EXPECT_TRUE(Is(dib->At(RectCenter(image).x, RectCenter(image).y), RGB(255, 0, 0))) << "the buttons keep their images";

    // A copy, since the panel's own rectangle is rewritten by the next layout. It must come out
    // unchanged, or the two pixel lists would not cover the same area.
    const TRect collapseBar = panel->CollapseBarRect;
    const std::vector<COLORREF> resourceCaption = pixels(collapseBar);
    bar->OptionsView()->NavigationPane()->SetShowActiveGroupCaptionWhenCollapsed(true);
    // Giving the group the very text of the standard caption must draw identical pixels. Only then
    // does the difference after "Mail" show that the group's caption is used and not some other
    // change in drawing.
    groups[0]->SetCaption(L"Navigation Pane");
    bar->Update();
    ASSERT_EQ(Text(panel->CollapseBarRect), Text(collapseBar));
    EXPECT_EQ(pixels(collapseBar), resourceCaption) << "the same caption draws the same";
    groups[0]->SetCaption(L"Mail");
    bar->Update();
    EXPECT_NE(pixels(panel->CollapseBarRect), resourceCaption) << "the active group's caption";
}

// ---------------------------------------------------------------------------
// The collapsed pane's items
// ---------------------------------------------------------------------------

TEST_F(CollapseTest, ItemsRunTheirLinksByClickAcceleratorAndEnterAndHintWithoutMarks) {
    TdxNavBar* bar = MakeCollapsed(700);
    bar->SetTabStop(true);
    std::vector<TdxNavBarItemLink*> clicked;
    // Counts the links run through the bar's event. An item with its own OnClick is not reported
    // here, which is why the click on Inbox leaves the count at 1 and the accelerator brings it to
    // 2.
    bar->OnLinkClick = [&](TObject*, TdxNavBarItemLink* link) { clicked.push_back(link); };
    int inboxClicks = 0;
    links[0]->Item()->OnClick = [&](TObject*) { ++inboxClicks; };
    // Only the part before the bar is expected as the hint, and without its ampersand.
    links[3]->Item()->SetHint(L"Send the &outbox|Sends every message waiting");
    TdxNavBarItemPanelViewInfo* panel = ItemPanel(bar);
    // The clicks and the focus mark below address item 2 by position, so it has to be Outbox.
    ASSERT_EQ(panel->Items(2).Link, links[3]);

    Click(bar, RectCenter(panel->Items(2).Bounds));
    EXPECT_EQ(clicked, std::vector<TdxNavBarItemLink*>{links[3]});
    Click(bar, RectCenter(panel->Items(1).Bounds));
    EXPECT_EQ(inboxClicks, 1) << "the item's own OnClick";
    EXPECT_EQ(bar->ViewInfo()->GetLinkAtPos(RectCenter(panel->Items(2).Bounds)), links[3]);
    EXPECT_EQ(HintAt(bar, RectCenter(panel->Items(2).Bounds)), L"Send the outbox");

    // Keys are handled by the focused bar, so the test waits for the focus before sending any.
    bar->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return bar->Focused(); }));
    Key(WM_CHAR, L'u');
    EXPECT_EQ(clicked.size(), 2u) << "the accelerator of \"O&utbox\"";
    // The part's index is the position in the item panel, 2, and not the 3 that Outbox has in
    // links.
    bar->SetFocusedObject(Pane(bar)->GetPartAccessibilityHelper(TdxNavBarHitPart{nppItemPanelItem, 2}));
    Press(VK_RETURN);
    EXPECT_EQ(clicked.size(), 3u) << "Enter on the marked item";
    EXPECT_EQ(clicked.back(), links[3]);

    bar->SetFocusedObject(Pane(bar)->GetPartAccessibilityHelper(HeaderSign));
    Press(VK_RETURN);
    bar->Update();
    EXPECT_FALSE(Behavior(bar)->Collapsed()) << "Enter on the marked header sign expands the pane";
    EXPECT_EQ(bar->Width(), 200);
}

TEST_F(CollapseTest, CollapsingAndExpandingFiftyTimesLeavesNoWindowOrHandle) {
    TdxNavBar* bar = MakeCollapsible();
    // Renders in both states, so that whatever painting creates for each layout is part of the
    // count.
    auto round = [&] {
        Behavior(bar)->SetCollapsed(true);
        Render(bar);
        Behavior(bar)->SetCollapsed(false);
        Render(bar);
    };
    // One round before counting lets anything created once and then kept come into being, so that
    // it is not mistaken for something left behind.
    round();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(testsupport::HandlesLeftBy(round, 50), 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
}

}  // namespace
