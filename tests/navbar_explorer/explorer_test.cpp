// The explorer-bar views 8 and 9 on a shown form at 96 pixels per inch:
// layout values read from the view infos, pixels from 32-bit renders, the
// splitters sized with mouse messages and, where the controller reads the
// screen, with the real pointer.
#include "tests/support/inputtest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"

#include "ui/foundation/graphics/cxGraphics.h"

#include "platform/controls/controls.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/navbarviews.h"
#include "tests/support/screenpoints.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using inputtest::Text;
using testsupport::Is;
using testsupport::TDib;

// Builds explorer-bar navigation bars on a test form and checks where their groups land, how a
// splitter resizes a group control, which pixels are painted and what is left after the bar is
// freed. The usual path is to make a bar, add and set up its groups, request an lcRebuild layout,
// and only then read rectangles, colours and states from the view infos. Pixel checks paint the
// bar into a bitmap and compare it with system colours resolved to plain RGB. Splitter tests go
// through the controller, either with the real pointer, where the test has to wait for the queue,
// or with mouse messages. Tests that loop over cases free the bar at the end of each pass, so
// every case starts from default settings.
COLORREF Rgb(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

class ExplorerTest : public inputtest::NavBarInputTest {
protected:
    // The cast is unchecked, so this holds only for bars of view 8 or 9, whose group view infos
    // are of this class. A null from the lookup stays null, which is why callers assert the result
    // before they read rectangles from it.
    static TdxNavBarExplorerBarGroupViewInfo* Info(TdxNavBar* bar, TdxNavBarGroup* group) {
        return static_cast<TdxNavBarExplorerBarGroupViewInfo*>(bar->ViewInfo()->GetGroupViewInfoByGroup(group));
    }
    // A group showing a resizable group control of the given height.
    static TdxNavBarGroup* AddControlGroup(TdxNavBar* bar, int height, TcxTopBottom align = vaTop) {
        // Resizing and ShowControl are both needed for a splitter: the case table of the splitter
        // test turns each off in turn and gets none. The caller still has to request a layout
        // before any rectangle can be read.
        TdxNavBarGroup* group = AddGroup(bar, L"Control");
        group->SetAlign(align);
        group->SetUseControl(true);
        group->SetShowControl(true);
        group->OptionsGroupControl()->SetAllowControlResizing(true);
        group->Control()->SetOriginalHeight(height);
        return group;
    }
    // The bitmap has the bar's own size and the bar is painted at 0, 0, so a point taken from a
    // view info is also the point to probe in the bitmap. Nothing is read from the screen, so
    // windows lying over the form do not matter.
    static std::unique_ptr<TDib> Render(TdxNavBar* bar) {
        auto dib = std::make_unique<TDib>(bar->Width(), bar->Height());
        bar->PaintTo(dib->DC(), 0, 0);
        return dib;
    }
    static TdxNavBarExplorerBarController* Controller(TdxNavBar* bar) {
        return static_cast<TdxNavBarExplorerBarController*>(bar->Controller());
    }
};

// ---------------------------------------------------------------------------
// Registration and classes
// ---------------------------------------------------------------------------

TEST_F(ExplorerTest, StartUpRegistersViewsEightAndNineAndShutdownRemovesThem) {
    struct TCase {
        int ID;
        const wchar_t* Name;
        TClass Painter;
    };
    const TCase cases[] = {{8, L"ExplorerBarView", TdxNavBarExplorerBarPainter::StaticClass()},
                           {9, L"UltraFlatExplorerBarView", TdxNavBarUltraFlatExplorerBarPainter::StaticClass()}};
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    for (const TCase& c : cases) {
        ASSERT_TRUE(testsupport::ViewRegisteredAs(c.ID, c.Name, c.Painter));
        TdxNavBar* bar = MakeNavBar(c.ID);
        // The view info of group 0 is read below, so the bar needs at least one group.
        AddGroup(bar);
        EXPECT_EQ(bar->ViewInfo()->ClassType(), TdxNavBarExplorerBarViewInfo::StaticClass()) << c.ID;
        EXPECT_EQ(bar->ViewInfo()->Groups(0)->ClassType(), TdxNavBarExplorerBarGroupViewInfo::StaticClass());
        EXPECT_EQ(bar->Controller()->ClassType(), TdxNavBarExplorerBarController::StaticClass()) << c.ID;
        EXPECT_EQ(bar->Painter()->GetViewFamily(), 1) << c.ID;
        EXPECT_TRUE(bar->Painter()->IsExplorerStyle()) << c.ID;
        bar->Free();
    }
    // Both indexes are kept in locals and the unit is started again before anything is checked, so
    // that the views are registered for whatever test runs next. The bars made above are freed by
    // now, so none of them outlives its view's registration.
    FinishNavBarExplorerViewsUnit();
    const int after8 = factory->IndexOfID(8);
    const int after9 = factory->IndexOfID(9);
    StartNavBarExplorerViewsUnit();
    EXPECT_EQ(after8, -1);
    EXPECT_EQ(after9, -1);
    EXPECT_GE(factory->IndexOfID(8), 0);
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

TEST_F(ExplorerTest, GroupsStackWithTheirEdgesSpacingAndCaptionHeight) {
    // One set of numbers serves both views: a margin of 12 at the left, top and right, a gap of 15
    // between groups, and a caption 12 pixels higher than its font's line. A line of 13 pixels
    // would give a caption of 25.
    for (int view : {8, 9}) {
        TdxNavBar* bar = MakeNavBar(view);
        TdxNavBarGroup* first = AddGroup(bar, L"First");
        AddLink(bar, first);
        AddLink(bar, first);
        TdxNavBarGroup* second = AddGroup(bar, L"Second");
        // Collapsed so that the checks below can show its rectangle shrinking to the caption
        // alone.
        second->SetExpanded(false);
        bar->RequestLayout(lcRebuild);
        TdxNavBarExplorerBarGroupViewInfo* a = Info(bar, first);
        TdxNavBarExplorerBarGroupViewInfo* b = Info(bar, second);
        // A failed ASSERT leaves the test at once, so neither pointer is read when it is null.
        ASSERT_TRUE(a && b);
        const int client = bar->ClientWidth();
        EXPECT_EQ(a->Rect.left, 12) << view;
        EXPECT_EQ(a->Rect.top, 12) << view;
        EXPECT_EQ(a->Rect.right, client - 12) << view;
        EXPECT_EQ(b->Rect.top, a->Rect.bottom + 15) << view;
        EXPECT_EQ(RectHeight(a->CaptionRect), MeasureFontLineHeight(a->CaptionFont()) + 12) << view;
        // Links within the 1-pixel border, the caption's sign 18 x 18.
        EXPECT_EQ(a->LinkCount(), 2);
        EXPECT_EQ(b->LinkCount(), 0) << "a collapsed group shows no links";
        EXPECT_EQ(RectHeight(b->Rect), RectHeight(b->CaptionRect));
        EXPECT_EQ(RectWidth(a->SignRect), 18);
        EXPECT_EQ(RectHeight(a->SignRect), 18);
        bar->Free();
    }
}

TEST_F(ExplorerTest, CaptionClicksToggleExpandedUnlessTheGroupIsNotExpandable) {
    TdxNavBar* bar = MakeNavBar(8);
    TdxNavBarGroup* group = AddGroup(bar);
    AddLink(bar, group);
    // Both handlers write to one list, so a missing, repeated or swapped event fails the single
    // comparison after the two clicks.
    std::vector<std::string> heard;
    group->OnExpanded = [&](TObject*) { heard.push_back("expanded"); };
    group->OnCollapsed = [&](TObject*) { heard.push_back("collapsed"); };
    bar->RequestLayout(lcRebuild);
    ASSERT_TRUE(group->Expanded());
    Click(bar, CaptionPoint(bar, group));
    EXPECT_FALSE(group->Expanded());
    Click(bar, CaptionPoint(bar, group));
    EXPECT_TRUE(group->Expanded());
    EXPECT_EQ(heard, (std::vector<std::string>{"collapsed", "expanded"}));
    // The group is expanded at this point, so a click that still toggled it would show twice: as a
    // collapsed group and as an entry in the cleared list.
    group->SetExpandable(false);
    heard.clear();
    Click(bar, CaptionPoint(bar, group));
    EXPECT_TRUE(group->Expanded());
    EXPECT_TRUE(heard.empty());
}

TEST_F(ExplorerTest, TopAlignedGroupsComeBeforeBottomAlignedOnes) {
    TdxNavBar* bar = MakeNavBar(8);
    // The bottom-aligned group is added first on purpose. The order of adding is Bottom, Top 1,
    // Top 2, but the view infos must come out as Top 1, Top 2, Bottom, so alignment goes before
    // the order of adding, and that order still decides between groups of equal alignment.
    TdxNavBarGroup* bottom = AddGroup(bar, L"Bottom");
    bottom->SetAlign(vaBottom);
    TdxNavBarGroup* top1 = AddGroup(bar, L"Top 1");
    TdxNavBarGroup* top2 = AddGroup(bar, L"Top 2");
    TdxNavBarGroup* hidden = AddGroup(bar, L"Hidden");
    hidden->SetVisible(false);
    bar->RequestLayout(lcRebuild);
    TdxNavBarViewInfo* viewInfo = bar->ViewInfo();
    // Four groups were added; the hidden one gets no view info and so takes no index.
    ASSERT_EQ(viewInfo->GroupCount(), 3);
    EXPECT_EQ(viewInfo->Groups(0)->Group(), top1);
    EXPECT_EQ(viewInfo->Groups(1)->Group(), top2);
    EXPECT_EQ(viewInfo->Groups(2)->Group(), bottom);
    // With no rest-space group the bottom-aligned group docks at the
    // bottom, its margin kept.
    EXPECT_TRUE(Info(bar, bottom)->AfterRestSpaceGroup);
    EXPECT_EQ(Info(bar, bottom)->Rect.bottom, bar->ClientHeight() - 12);
    EXPECT_EQ(Info(bar, top1)->Rect.top, 12);
}

TEST_F(ExplorerTest, TheFirstVisibleExpandedRestSpaceGroupTakesTheHeightLeft) {
    struct TCase {
        const char* Name;
        bool FirstVisible;
        bool FirstExpanded;
        int Taker;  // index of the group that takes the rest, -1 none
    };
    // In each row groups 0 and 1 both ask for the rest space and only the state of group 0
    // changes. Taker counts in the order of adding, not in view info order, where a hidden group 0
    // would shift the indexes. It is at most 1 here, so groups[Taker + 1] stays inside the array
    // of three.
    const TCase cases[] = {
        {"both asking: the first", true, true, 0},
        {"the first hidden: the second", false, true, 1},
        {"the first collapsed: the second", true, false, 1},
    };
    for (const TCase& c : cases) {
        TdxNavBar* bar = MakeNavBar(8);
        TdxNavBarGroup* groups[3];
        for (int i = 0; i < 3; ++i) {
            groups[i] = AddGroup(bar, L"G" + std::to_wstring(i));
            AddLink(bar, groups[i]);
        }
        // Group 2 does not ask, so it is the one that must be pushed down to the bottom margin in
        // every case.
        groups[0]->SetUseRestSpace(true);
        groups[1]->SetUseRestSpace(true);
        groups[0]->SetVisible(c.FirstVisible);
        groups[0]->SetExpanded(c.FirstExpanded);
        bar->RequestLayout(lcRebuild);
        TdxNavBarExplorerBarGroupViewInfo* taker = Info(bar, groups[c.Taker]);
        TdxNavBarExplorerBarGroupViewInfo* last = Info(bar, groups[2]);
        ASSERT_TRUE(taker && last) << c.Name;
        EXPECT_TRUE(taker->IsRestSpaceGroup) << c.Name;
        EXPECT_EQ(last->Rect.bottom, bar->ClientHeight() - 12) << c.Name << ": the last group moved down";
        EXPECT_TRUE(last->AfterRestSpaceGroup) << c.Name;
        // The items area has to stretch along with the group's frame; growing only the outer
        // rectangle would leave a gap under the items.
        EXPECT_EQ(taker->ItemsRect.bottom, taker->Rect.bottom) << c.Name;
        // The groups after it close up under it, the last at the margin.
        EXPECT_EQ(Info(bar, groups[c.Taker + 1])->Rect.top, taker->Rect.bottom + 15) << c.Name;
        // Only in this case is there a second expanded group that asked and was passed over. It
        // must keep the height its single link needs; 100 is a loose upper bound for that. In the
        // other cases group 0 is hidden or collapsed.
        if (c.Taker == 0) {
            EXPECT_FALSE(Info(bar, groups[1])->IsRestSpaceGroup) << c.Name;
            EXPECT_LT(RectHeight(Info(bar, groups[1])->ItemsRect), 100) << c.Name;
        }
        bar->Free();
    }
}

TEST_F(ExplorerTest, NoVisibleGroupsAndATallColumnDistributeNothing) {
    // The 150 passed here keeps the bar small enough for the twelve links added later to run past
    // its client area.
    TdxNavBar* bar = MakeNavBar(8, 150);
    TdxNavBarGroup* hidden = AddGroup(bar);
    hidden->SetUseRestSpace(true);
    hidden->SetVisible(false);
    // The only group asks for the rest space but is hidden, so the layout has to get through with
    // no group to stack and none to give height to.
    bar->RequestLayout(lcRebuild);
    EXPECT_EQ(bar->ViewInfo()->GroupCount(), 0);
    // Taller than the client: the groups keep the stacked places and run
    // past the bottom edge.
    hidden->SetVisible(true);
    // Despite its name the variable now holds a visible group that still asks for the rest space.
    // With twelve links no height is left to share out, so it must start at 12 and be followed
    // after the usual 15.
    for (int i = 0; i < 12; ++i) AddLink(bar, hidden);
    TdxNavBarGroup* next = AddGroup(bar, L"Next");
    bar->RequestLayout(lcRebuild);
    TdxNavBarExplorerBarGroupViewInfo* rest = Info(bar, hidden);
    ASSERT_TRUE(rest && Info(bar, next));
    EXPECT_EQ(rest->Rect.top, 12);
    EXPECT_EQ(Info(bar, next)->Rect.top, rest->Rect.bottom + 15);
    EXPECT_GT(Info(bar, next)->Rect.bottom, bar->ClientHeight());
}

TEST_F(ExplorerTest, TheSpecialGroupsCaptionTakesTheActiveHeaderStyle) {
    TdxNavBar* bar = MakeNavBar(8);
    TdxNavBarGroup* special = AddGroup(bar, L"Special");
    TdxNavBarGroup* other = AddGroup(bar, L"Other");
    bar->SetShowSpecialGroup(true);
    bar->RequestLayout(lcRebuild);
    // These two colours are the GroupHeaderActive defaults that the default styles test checks.
    // The special group borrows that style's look while its state carries sSpecial and not
    // sActive, so code that reads the state must not take the colour as a sign of an active group.
    EXPECT_EQ(Info(bar, special)->CaptionBackColor(), clActiveCaption);
    EXPECT_EQ(Info(bar, special)->CaptionFontColor(), clCaptionText);
    EXPECT_EQ(Info(bar, other)->CaptionBackColor(), clBtnFace);
    EXPECT_TRUE(HasObjectState(Info(bar, special)->GetState(), sSpecial));
    EXPECT_FALSE(HasObjectState(Info(bar, special)->GetState(), sActive)) << "explorer bars have no active group";
}

TEST_F(ExplorerTest, LinkCaptionsAreMeasuredInTheLinksFont) {
    TdxNavBar* bar = MakeNavBar(8);
    TdxNavBarGroup* group = AddGroup(bar);
    TdxNavBarItemLink* link = AddLink(bar, group, L"Wide");
    // Large, bold Arial makes the caption clearly wider, so a layout that measured in some other
    // font would give a different width.
    TdxNavBarDefaultStyle* item = bar->GetDefaultStyles()->Item();
    item->Font()->SetName(L"Arial");
    item->Font()->SetSize(20);
    item->Font()->SetStyle(fsBold);
    bar->RequestLayout(lcRebuild);
    TdxNavBarLinkViewInfo* info = bar->ViewInfo()->GetLinkViewInfoByLink(link);
    ASSERT_NE(info, nullptr);
    // The expected width is measured apart from the layout code, with the font the view info
    // reports, in a memory device context. The 4 passed below is the number of characters in the
    // text.
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, info->Font()->Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, L"Wide", 4, &size);
    // The old font goes back before the context is deleted, since the selected one belongs to the
    // view info's font object and must not stay tied to this context.
    SelectObject(dc, old);
    DeleteDC(dc);
    // Guards the comparison below: if the style change had not reached the link, both widths could
    // agree in a small font and prove nothing.
    ASSERT_GT(size.cx, 40) << "the font is large";
    EXPECT_EQ(RectWidth(info->CaptionRect), size.cx) << Text(info->CaptionRect);
}

// ---------------------------------------------------------------------------
// Splitters
// ---------------------------------------------------------------------------

TEST_F(ExplorerTest, AGroupGetsASplitterOnlyWhenItsControlCanBeResized) {
    struct TCase {
        const char* Name;
        bool AllowResizing, Expanded, ShowControl, RestSpace;
        bool Splitter;
    };
    // The first row has everything a splitter needs and each later row changes one flag, so a
    // failure names the condition that is no longer honoured.
    const TCase cases[] = {
        {"all set", true, true, true, false, true},
        {"no AllowControlResizing", false, true, true, false, false},
        {"collapsed", true, false, true, false, false},
        {"ShowControl off", true, true, false, false, false},
        {"the rest-space group", true, true, true, true, false},
    };
    for (const TCase& c : cases) {
        TdxNavBar* bar = MakeNavBar(8);
        TdxNavBarGroup* group = AddControlGroup(bar, 60);
        TdxNavBarGroup* after = AddGroup(bar, L"After");
        // These calls override what AddControlGroup switched on, and they come before the one
        // rebuild that the checks read.
        group->OptionsGroupControl()->SetAllowControlResizing(c.AllowResizing);
        group->SetExpanded(c.Expanded);
        group->SetShowControl(c.ShowControl);
        group->SetUseRestSpace(c.RestSpace);
        bar->RequestLayout(lcRebuild);
        TdxNavBarExplorerBarGroupViewInfo* info = Info(bar, group);
        ASSERT_NE(info, nullptr) << c.Name;
        EXPECT_EQ(!RectIsEmpty(info->SplitterRect), c.Splitter) << c.Name << ": " << Text(info->SplitterRect);
        if (c.Splitter) {
            EXPECT_EQ(Text(info->SplitterRect),
                      Text(TRect{info->Rect.left, info->Rect.bottom, info->Rect.right, info->Rect.bottom + 3}))
                << c.Name;
            // The splitter takes no room of its own. With a group ending at 100 it covers 100 to
            // 103 and the next group still starts at 115.
            EXPECT_EQ(Info(bar, after)->Rect.top, info->Rect.bottom + 15) << "the splitter lies in the space";
            const TPoint middle = testsupport::Centre(info->SplitterRect);
            auto* viewInfo = static_cast<TdxNavBarExplorerBarViewInfo*>(bar->ViewInfo());
            EXPECT_EQ(viewInfo->GetGroupSplitterIndexAtPos(middle), 0);
            EXPECT_EQ(viewInfo->GetGroupSplitterAtPos(middle), info);
            EXPECT_EQ(bar->Controller()->GetPartAtPos(middle), (TdxNavBarHitPart{dxNavBarPartGroupSplitter, 0}));
            // The bottom edge is exclusive, so the first row below the three splitter rows already
            // misses.
            EXPECT_EQ(viewInfo->GetGroupSplitterIndexAtPos(TPoint{middle.x, info->SplitterRect.bottom}), -1);
        }
        bar->Free();
    }
}

TEST_F(ExplorerTest, DraggingASplitterDownGrowsTheControlAndTheGroupFollows) {
    TdxNavBar* bar = MakeNavBar(8);
    TdxNavBarGroup* group = AddControlGroup(bar, 60);
    bar->RequestLayout(lcRebuild);
    TdxNavBarExplorerBarGroupViewInfo* info = Info(bar, group);
    ASSERT_NE(info, nullptr);
    const int height = RectHeight(info->Rect);
    // Taken before the drag, because the splitter moves away from this point as the control grows.
    const TPoint start = testsupport::Centre(info->SplitterRect);
    ASSERT_TRUE(PointerAt(bar, start));
    EXPECT_EQ(bar->Controller()->GetCursor(), Screen->Cursors(crSizeNS));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    // Real input arrives through the message queue, so the press must have been handled before the
    // pointer moves; otherwise the move would not count as a drag.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->Controller()->PressedPart().Kind == dxNavBarPartGroupSplitter; }));
    // The splitter is only three pixels high. Capture keeps the mouse messages coming to the bar
    // once the pointer has left it.
    EXPECT_EQ(GetCapture(), bar->Handle());
    const TPoint s = bar->ClientToScreen(TPoint{start.x, start.y + 30});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{s.x, s.y}));
    // The control started at 60 and the pointer goes down by 30, so 90 must be stored while the
    // button is still held.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return group->Control()->OriginalHeight() == 90; }))
        << group->Control()->OriginalHeight();
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return GetCapture() == nullptr; }));
    EXPECT_EQ(bar->Controller()->PressedPart(), TdxNavBarHitPart{});
    bar->RequestLayout(lcRebuild);
    // The view info is looked up again after the rebuild instead of using the earlier pointer. The
    // group grows by exactly the 30 pixels its control gained.
    EXPECT_EQ(RectHeight(Info(bar, group)->Rect), height + 30);
    // Elsewhere the inherited cursor.
    ASSERT_TRUE(PointerAt(bar, EmptyPoint(bar)));
    EXPECT_EQ(bar->Controller()->GetCursor(), nullptr);
}

TEST_F(ExplorerTest, ABottomGroupAfterATopRestSpaceGroupShrinksAsItsUpperSplitterMovesDown) {
    TdxNavBar* bar = MakeNavBar(8);
    TdxNavBarGroup* rest = AddGroup(bar, L"Rest");
    rest->SetUseRestSpace(true);
    AddLink(bar, rest);
    TdxNavBarGroup* group = AddControlGroup(bar, 60, vaBottom);
    bar->RequestLayout(lcRebuild);
    TdxNavBarExplorerBarGroupViewInfo* info = Info(bar, group);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->AfterRestSpaceGroup);
    // This group is docked at the bottom, so its top edge is the one that moves and the splitter
    // lies in the three pixels above it. The direction is therefore reversed: dragging down makes
    // the control smaller.
    EXPECT_EQ(Text(info->SplitterRect), Text(TRect{info->Rect.left, info->Rect.top - 3, info->Rect.right, info->Rect.top}));
    EXPECT_EQ(info->Rect.bottom, bar->ClientHeight() - 12);
    const TPoint start = testsupport::Centre(info->SplitterRect);
    MoveTo(bar, start);
    Down(bar, start);
    ASSERT_EQ(bar->Controller()->PressedPart().Kind, dxNavBarPartGroupSplitter);
    struct TStep {
        // Counted from the press point, not from the previous step, so the last step gives 60 + 20
        // = 80 whatever came before it.
        int Dy;
        int Height;
    };
    // Down by 30 shrinks by 30; past the whole height nothing at or below 0
    // is stored; back up grows again.
    for (const TStep& step : {TStep{30, 30}, TStep{59, 1}, TStep{60, 1}, TStep{200, 1}, TStep{-20, 80}}) {
        // The order of the steps matters. A move of 59 stores 60 - 59 = 1; moves of 60 and 200
        // would give 0 and -140, which are not stored, so the 1 stays. Without the 59 step the
        // height left standing would be 30.
        Send(bar, WM_MOUSEMOVE, MK_LBUTTON, TPoint{start.x, start.y + step.Dy});
        EXPECT_EQ(group->Control()->OriginalHeight(), step.Height) << "moved by " << step.Dy;
    }
    Up(bar, TPoint{start.x, start.y - 20});
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(bar->Controller()->PressedPart(), TdxNavBarHitPart{});
}

TEST_F(ExplorerTest, FreeingTheBarDuringASplitterDragLeavesNoCapture) {
    TdxNavBar* bar = MakeNavBar(8);
    TdxNavBarGroup* group = AddControlGroup(bar, 60);
    bar->RequestLayout(lcRebuild);
    const TPoint start = testsupport::Centre(Info(bar, group)->SplitterRect);
    ASSERT_TRUE(PointerAt(bar, start));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    // The bar may only be freed once it really holds the capture, or the checks below would pass
    // without a drag having begun.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return GetCapture() == bar->Handle(); }));
    bar->Free();
    EXPECT_EQ(GetCapture(), nullptr);
    // The library's own notion of the capturing control is checked beside the system's, as it must
    // not go on naming a freed bar.
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // The real button is still down after the bar is gone; it is let go here so that the next test
    // does not begin with it pressed.
    EXPECT_TRUE(testsupport::PressLeftButton(false));
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

TEST_F(ExplorerTest, SignsShowTwoChevronsPointingByStateWithARaisedEdgeWhenHot) {
    struct TCase {
        bool Expanded;
        bool Hot;
    };
    for (const TCase& c : {TCase{true, false}, TCase{false, false}, TCase{true, true}, TCase{false, true}}) {
        TdxNavBar* bar = MakeNavBar(8);
        TdxNavBarGroup* group = AddGroup(bar);
        group->SetExpanded(c.Expanded);
        bar->RequestLayout(lcRebuild);
        // The hot state is set directly, so the picture does not depend on where the real pointer
        // happens to be.
        if (c.Hot) bar->SetHotTrackedGroup(group);
        TdxNavBarExplorerBarGroupViewInfo* info = Info(bar, group);
        const auto dib = Render(bar);
        const TRect& r = info->SignRect;
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        const COLORREF sign = Rgb(info->CaptionSignColor());
        const COLORREF back = Rgb(info->CaptionBackColor());
        // With equal colours the probes below could not tell the sign from its background.
        ASSERT_NE(sign, back);
        const std::string name = std::string(c.Expanded ? "expanded" : "collapsed") + (c.Hot ? ", hot" : "");
        // Mirrors the vertical offsets about the centre. With the centre at 9, 9 an expanded group
        // has its apexes at 8, 5 and 8, 9, and the ends of the first chevron at 5, 8 and 11, 8, so
        // it points up. With -1 the apexes are at 8, 13 and 8, 9 and it points down.
        const int d = c.Expanded ? 1 : -1;
        // Apexes of both chevrons with their second pixel row, and their
        // ends; nothing beyond the far apex.
        for (const TPoint p : {TPoint{cx - 1, cy - 4 * d}, TPoint{cx - 1, cy - 3 * d}, TPoint{cx - 1, cy},
                               TPoint{cx - 1, cy + d}, TPoint{cx - 4, cy - d}, TPoint{cx + 2, cy - d}})
            EXPECT_TRUE(Is(dib->At(p.x, p.y), sign)) << name << " at " << p.x << ", " << p.y;
        for (const TPoint p : {TPoint{cx - 1, cy + 4 * d}, TPoint{cx - 1, cy - 5 * d}})
            EXPECT_TRUE(Is(dib->At(p.x, p.y), back)) << name << " at " << p.x << ", " << p.y;
        // Only a hot sign has the raised edge: light on its left column, dark on its right. The
        // right side of a rectangle is exclusive, so the last column is right - 1. When not hot
        // both columns show the header's colour.
        EXPECT_TRUE(Is(dib->At(r.left, cy), c.Hot ? Rgb(clBtnHighlight) : back)) << name;
        EXPECT_TRUE(Is(dib->At(r.right - 1, cy), c.Hot ? Rgb(clBtnShadow) : back)) << name;
        bar->Free();
    }
}

TEST_F(ExplorerTest, TheGroupBorderHasNoTopSideUnderAVisibleCaption) {
    for (bool caption : {true, false}) {
        TdxNavBar* bar = MakeNavBar(8);
        TdxNavBarGroup* group = AddGroup(bar);
        AddLink(bar, group);
        group->SetShowCaption(caption);
        // Both background colours are set alike, so the area inside the border is plain yellow and
        // any other colour at a probed edge is the border.
        bar->GetDefaultStyles()->GroupBackground()->SetBackColor(clYellow);
        bar->GetDefaultStyles()->GroupBackground()->SetBackColor2(clYellow);
        bar->RequestLayout(lcRebuild);
        TdxNavBarExplorerBarGroupViewInfo* info = Info(bar, group);
        const COLORREF border = Rgb(info->BorderColor());
        ASSERT_NE(border, Rgb(clYellow));
        const auto dib = Render(bar);
        const TRect& r = info->ItemsRect;
        // Half the height for the two sides, and three pixels in from the left for top and bottom,
        // keep each probe clear of the corners, where the neighbouring side would colour the pixel
        // too.
        const int y = (r.top + r.bottom) / 2;
        EXPECT_TRUE(Is(dib->At(r.left, y), border)) << caption;
        EXPECT_TRUE(Is(dib->At(r.right - 1, y), border)) << caption;
        EXPECT_TRUE(Is(dib->At(r.left + 3, r.bottom - 1), border)) << caption;
        // The one probe that depends on the caption: the top row is background under a caption and
        // border without one.
        EXPECT_TRUE(Is(dib->At(r.left + 3, r.top), caption ? Rgb(clYellow) : border)) << caption << Text(r);
        bar->Free();
    }
}

TEST_F(ExplorerTest, DefaultStylesOfViewsEightAndNine) {
    for (int view : {8, 9}) {
        TdxNavBar* bar = MakeNavBar(view);
        TdxNavBarDefaultStyles* s = bar->GetDefaultStyles();
        struct TBack {
            const char* Name;
            TdxNavBarBaseStyle* Style;
            TColor Color;
        };
        for (const TBack& b : {TBack{"Background", s->Background(), clWindow},
                               TBack{"GroupBackground", s->GroupBackground(), clWindow},
                               TBack{"GroupHeader", s->GroupHeader(), clBtnFace},
                               TBack{"GroupHeaderActive", s->GroupHeaderActive(), clActiveCaption}}) {
            // The two back colours have to match; a style that changed only one of them would fail
            // the second check.
            EXPECT_EQ(b.Style->BackColor(), b.Color) << view << " " << b.Name;
            EXPECT_EQ(b.Style->BackColor2(), b.Color) << view << " " << b.Name;
        }
        struct TFontCase {
            const char* Name;
            TdxNavBarBaseStyle* Style;
            TColor Color;
            TFontStyles FontStyle;
        };
        for (const TFontCase& f : {TFontCase{"GroupHeader", s->GroupHeader(), clBtnText, fsBold},
                                   TFontCase{"GroupHeaderActive", s->GroupHeaderActive(), clCaptionText, fsBold},
                                   TFontCase{"Item", s->Item(), clWindowText, 0},
                                   TFontCase{"ItemDisabled", s->ItemDisabled(), clGrayText, 0},
                                   TFontCase{"ItemHotTracked", s->ItemHotTracked(), clWindowText, fsUnderline},
                                   TFontCase{"ItemPressed", s->ItemPressed(), clWindowText, fsUnderline}}) {
            EXPECT_EQ(f.Style->Font()->Color(), f.Color) << view << " " << f.Name;
            EXPECT_EQ(f.Style->Font()->Style(), f.FontStyle) << view << " " << f.Name;
        }
        EXPECT_EQ(s->Item()->HAlignment(), TdxBarStyleHAlignment::haCenter) << view;
        EXPECT_EQ(s->ItemHotTracked()->HAlignment(), TdxBarStyleHAlignment::haCenter) << view;
        auto* painter = static_cast<TdxNavBarElementPainter*>(bar->Painter());
        // The selection painter is the only expectation here that differs between the views;
        // colours, fonts and alignment are the same for 8 and 9.
        EXPECT_EQ(painter->SelectionPainterClass(), view == 9 ? TdxNavBarUltraFlatSelectionPainter::Instance()
                                                              : TdxNavBarCustomSelectionPainter::Instance())
            << view;
        bar->Free();
    }
}

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

TEST_F(ExplorerTest, MakingLayingOutPaintingAndFreeingAHundredTimesLeavesNothing) {
    // Made outside the round, so that its own handles are not counted against the bar.
    TDib dib(200, 400);
    auto round = [&] {
        TdxNavBar* bar = MakeNavBar(8);
        TdxNavBarGroup* group = AddGroup(bar);
        AddLink(bar, group);
        // One control group at the top and one at the bottom bring group controls and both
        // alignments into the count.
        AddControlGroup(bar, 50);
        AddControlGroup(bar, 40, vaBottom);
        bar->RequestLayout(lcRebuild);
        bar->PaintTo(dib.DC(), 0, 0);
        bar->Free();
    };
    // A first round runs uncounted, so that whatever is created once and kept, such as cached
    // resources, already exists when the window count is taken and the handles are compared.
    round();
    const int windows = ThreadWindowCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(round), 0);
    // Windows are compared separately, against the count taken after the first round, so a group
    // control's window that outlives its bar shows up here.
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace
