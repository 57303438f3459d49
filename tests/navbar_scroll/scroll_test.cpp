// The bar's vertical scroll bar with the explorer-bar views 8 and 9 on a
// shown form at 96 pixels per inch: the range, page and visibility read
// from the scroll bar, the strip from the window, positions from the view
// infos; the wheel with the real pointer, since the controller reads where
// the cursor is.
#include "tests/support/inputtest.h"

#include "ui/navbar/model/dxNavBarDragObject.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"

#include "ui/foundation/controls/cxControlScrollBars.h"

#include "platform/controls/stdctrls.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/screenpoints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using inputtest::Text;

// Scrolls a navigation bar in each way it offers and compares the scroll position with where the
// groups and links end up. The fixture's helpers fill a bar until its column outgrows the client
// and measure the result; the tests then scroll by window messages, through the scroll bar object,
// by gestures or by expanding groups. Group and link rectangles already include the scroll
// position, so a measurement is valid only after the layout that follows a change. The tests build
// and free their own bars, and the wheel tests also place the real pointer first.
class ScrollTest : public inputtest::NavBarInputTest {
protected:
    // A group showing a group control of the given height.
    static TdxNavBarGroup* AddControlGroup(TdxNavBar* bar, int height, bool resizable = false) {
        TdxNavBarGroup* group = AddGroup(bar, L"Control");
        group->SetUseControl(true);
        group->SetShowControl(true);
        group->OptionsGroupControl()->SetAllowControlResizing(resizable);
        group->Control()->SetOriginalHeight(height);
        return group;
    }
    // Groups of five links each until the column is taller than the client.
    static std::vector<TdxNavBarGroup*> FillBar(TdxNavBar* bar, int groups = 6) {
        std::vector<TdxNavBarGroup*> result;
        for (int g = 0; g < groups; ++g) {
            TdxNavBarGroup* group = AddGroup(bar, L"Group " + std::to_wstring(g));
            for (int l = 0; l < 5; ++l) AddLink(bar, group, L"Link " + std::to_wstring(l));
            result.push_back(group);
        }
        // The rebuild happens here so that callers can assert the scroll bar's visibility straight
        // after filling.
        bar->RequestLayout(lcRebuild);
        return result;
    }
    // The column's height without scrolling: last group bottom plus the
    // top edge, with the position added back.
    static int ContentHeight(TdxNavBar* bar) {
        TdxNavBarViewInfo* info = bar->ViewInfo();
        TPoint edges{};
        info->GetGroupEdges(edges);
        // Rectangles sit higher by the scroll position: at position 40 the last bottom reads 40
        // less, and adding 40 gives the same height as at position 0. The bar needs at least one
        // group, since the index is the count minus one.
        return info->Groups(info->GroupCount() - 1)->Rect.bottom + edges.y + bar->ScrollPosition();
    }
    static int Top(TdxNavBar* bar, TdxNavBarGroup* group) {
        return bar->ViewInfo()->GetGroupViewInfoByGroup(group)->Rect.top;
    }
    // Asks the window itself, so a strip taken out as non-client area shows as a smaller width. A
    // client rectangle starts at 0, which makes its right edge the width.
    static int WindowClientWidth(TdxNavBar* bar) {
        RECT r{};
        GetClientRect(bar->Handle(), &r);
        return r.right;
    }
    static int SystemWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
    // Sends the message straight to the bar and returns once it is handled, so the position can be
    // checked on the next line. The cast to WORD keeps the sign bits of a negative delta: -120
    // travels as 0xFF88 and is read back as a signed value. The coordinates are screen ones, as
    // the message requires.
    static void Wheel(TdxNavBar* bar, int delta, WORD keys = 0) {
        POINT p{};
        GetCursorPos(&p);
        SendMessageW(bar->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), MAKELPARAM(p.x, p.y));
    }
};

// ---------------------------------------------------------------------------
// The scroll bar and its data
// ---------------------------------------------------------------------------

TEST_F(ScrollTest, TheBarShowsExactlyWhenTheColumnIsTallerThanTheClientAndTheBarIsWideEnough) {
    struct TCase {
        const char* Name;
        int Extra;  // the column's height minus the client's
        int Width;
        bool Visible;
    };
    // The last case overflows by 300 pixels like the one before it, but the bar is no wider than
    // the scroll bar itself, so the strip must stay away.
    const TCase cases[] = {{"exactly as tall", 0, 200, false},
                           {"one pixel taller", 1, 200, true},
                           {"much taller", 300, 200, true},
                           {"narrower than the system bar", 300, SystemWidth(), false}};
    for (const TCase& c : cases) {
        TdxNavBar* bar = MakeNavBar(8, 300);
        TdxNavBarGroup* group = AddControlGroup(bar, 50);
        bar->RequestLayout(lcRebuild);
        // The measurement below needs a column that fits, so a bar that already scrolls would
        // spoil every case.
        ASSERT_FALSE(bar->ScrollBar()->Visible());
        // Finds the control height at which the column is exactly as tall as the client:
        // everything but the control keeps its height, so the spare room is added to the 50. With
        // a client of 300 and a column of 120 this gives 230, and Extra is then the exact
        // overflow.
        const int fitting = 50 + bar->ClientHeight() - ContentHeight(bar);
        bar->SetWidth(c.Width);
        group->Control()->SetOriginalHeight(fitting + c.Extra);
        bar->RequestLayout(lcRebuild);
        EXPECT_EQ(bar->ScrollBar()->Visible(), c.Visible) << c.Name;
        const int clientWidth = c.Visible ? c.Width - SystemWidth() : c.Width;
        EXPECT_EQ(WindowClientWidth(bar), clientWidth) << c.Name;
        if (c.Visible) {
            const int h = bar->ClientHeight();
            const int content = h + c.Extra;
            ASSERT_EQ(ContentHeight(bar), content) << c.Name;
            // The page is to the client height as the client is to the column. For a client of 300
            // and a column of 600 it is 150.
            const int page = static_cast<int>(std::lround(static_cast<double>(h) * h / content));
            EXPECT_EQ(bar->ScrollBar()->PageSize(), page) << c.Name;
            EXPECT_EQ(bar->ScrollBar()->Min(), 0) << c.Name;
            // The position stops at the maximum less the page, so the page is added to keep the
            // last position equal to the overflow. With 300 of 600 pixels showing, the maximum is
            // 450 and the last position 300. With one pixel over, the page is 299, the maximum 300
            // and the last position 1.
            EXPECT_EQ(bar->ScrollBar()->Max(), content - h + page) << c.Name;
            EXPECT_EQ(bar->ScrollBar()->SmallChange, 18) << c.Name;
        }
        bar->Free();
    }
}

TEST_F(ScrollTest, ScrollParamsAreCheckedClampedAndReachTheHelperOnlyWhenTheyChange) {
    TdxNavBar* bar = MakeNavBar(8);
    TdxNavBarScrollBar* scrollBar = bar->ScrollBar();
    try {
        // The page of 20 does not fit the range 0 to 10, so the call has to throw; returning
        // normally reaches the failure on the next line.
        scrollBar->SetScrollParams(0, 10, 5, 20, true);
        ADD_FAILURE() << "a page above the range was taken";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), L"Scrollbar property out of range");
    }
    // The refused call must leave nothing half done: had the range been stored before the check,
    // the maximum would now be 10.
    EXPECT_EQ(scrollBar->Max(), 100);
    EXPECT_EQ(scrollBar->PageSize(), 0);
    scrollBar->SetScrollParams(0, 100, 95, 10, true);
    // The last position is the maximum less the page, so 95 is brought down to 100 - 10 = 90. The
    // page also becomes the large change.
    EXPECT_EQ(scrollBar->Position(), 90);
    EXPECT_EQ(scrollBar->LargeChange, 10);
    EXPECT_EQ(scrollBar->ScrollBar()->Position(), 90);
    // The helper moved by itself stays where it is when the same values
    // come again: they do not reach it.
    scrollBar->ScrollBar()->StorePosition(3);
    // 95 is clamped to 90 again, which equals what the bar holds, so the helper's 3 survives.
    scrollBar->SetScrollParams(0, 100, 95, 10, true);
    EXPECT_EQ(scrollBar->ScrollBar()->Position(), 3);
    // 20 differs from the stored 90, so this call does reach the helper and overwrites the 3.
    scrollBar->SetScrollParams(0, 100, 20, 10, true);
    EXPECT_EQ(scrollBar->ScrollBar()->Position(), 20);
    bar->Free();
}

TEST_F(ScrollTest, ScrollCodesMoveThePositionAndEveryCodeFiresOnScroll) {
    TdxNavBar* bar = MakeNavBar(8);
    TdxNavBarScrollBar* scrollBar = bar->ScrollBar();
    scrollBar->SetScrollParams(0, 100, 50, 10, true);
    scrollBar->SmallChange = 7;
    // In is the value passed by reference with the code, HandedBack what that variable holds
    // afterwards; Position is where the bar really ends up, which can differ.
    struct TCase {
        TScrollCode Code;
        int In;
        int Position;
        int HandedBack;
    };
    // Every case starts at 50 with a small change of 7 and a page of 10, so a line gives 43 or 57
    // and a page 40 or 60. The handed-back value is not clamped: tracking to -5 leaves the
    // position at 0 but returns -5, and the bottom code returns the maximum 100 while the position
    // stops at 90.
    const TCase cases[] = {{scLineUp, 0, 43, 43},   {scLineDown, 0, 57, 57}, {scPageUp, 0, 40, 40},
                           {scPageDown, 0, 60, 60}, {scPosition, 33, 33, 33}, {scTrack, -5, 0, -5},
                           {scTop, 0, 0, 0},        {scBottom, 0, 90, 100},  {scEndScroll, 0, 50, 50}};
    for (const TCase& c : cases) {
        // Put back before the counting handler is installed, so that this move cannot add to the
        // count.
        scrollBar->SetPosition(50);
        int fired = 0;
        int seen = -1;
        // The handler already on the bar is set aside for the one call and restored afterwards;
        // the bar is used again in the next case.
        auto keep = scrollBar->OnScroll;
        scrollBar->OnScroll = [&](TdxNavBarScrollBar*, TScrollCode, int& pos) {
            ++fired;
            seen = pos;
        };
        int pos = c.In;
        scrollBar->Scroll(scrollBar, c.Code, pos);
        scrollBar->OnScroll = keep;
        EXPECT_EQ(scrollBar->Position(), c.Position) << c.Code;
        EXPECT_EQ(pos, c.HandedBack) << c.Code;
        // The handler sees the computed value rather than the one passed in, so it runs after the
        // code has been turned into a position.
        EXPECT_EQ(seen, c.HandedBack) << c.Code;
        EXPECT_EQ(fired, 1) << c.Code;
    }
    bar->Free();
}

TEST_F(ScrollTest, TheStripIsNonClientAnswersHitTestsAsClientAndTakesVScroll) {
    TdxNavBar* bar = MakeNavBar(9);
    FillBar(bar);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    EXPECT_EQ(WindowClientWidth(bar), 200 - SystemWidth());
    const TRect strip = bar->ScrollBar()->BoundsRect();
    // The strip's bounds are counted from the window's corner, not the client's: it begins where
    // the client ends and reaches the full width of 200.
    EXPECT_EQ(Text(strip), Text(TRect{200 - SystemWidth(), 0, 200, bar->ClientHeight()}));
    EXPECT_EQ(Text(bar->GetNonClientMargins()), Text(TRect{0, 0, SystemWidth(), 0}));
    RECT window{};
    GetWindowRect(bar->Handle(), &window);
    // The strip's left is added to the window's left to get screen coordinates; two pixels in and
    // 40 down lands inside the strip.
    const LPARAM onStrip = MAKELPARAM(window.left + strip.left + 2, window.top + 40);
    // Windows sends ordinary client mouse messages for a point answered this way, although the
    // strip lies outside the client rectangle.
    EXPECT_EQ(SendMessageW(bar->Handle(), WM_NCHITTEST, 0, onStrip), HTCLIENT);
    const int top = Top(bar, bar->Groups()->Items(0));
    SendMessageW(bar->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(bar->ScrollPosition(), 18);
    EXPECT_EQ(Top(bar, bar->Groups()->Items(0)), top - 18);
    // The thumb position travels in the high word and is absolute, so the group stands 40 above
    // its first place, not 40 above where the line step left it.
    SendMessageW(bar->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    EXPECT_EQ(bar->ScrollPosition(), 40);
    EXPECT_EQ(Top(bar, bar->Groups()->Items(0)), top - 40);
    bar->Free();
}

TEST_F(ScrollTest, TheNonClientAreaPrintsTheBarInItsStrip) {
    TdxNavBar* bar = MakeNavBar(8);
    FillBar(bar);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    const TRect strip = bar->ScrollBar()->BoundsRect();
    // As large as the whole window, because the strip lies outside the client and is drawn at
    // window coordinates.
    testsupport::TDib dib(bar->Width(), bar->Height());
    SendMessageW(bar->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_NONCLIENT);
    // The arrow buttons and the thumb: more than one colour, none of it the
    // white the bitmap started with at the strip's middle column.
    std::vector<std::uint32_t> colours;
    const int x = (strip.left + strip.right) / 2;
    int white = 0;
    for (int y = strip.top; y < strip.bottom; ++y) {
        const testsupport::TRgb c = dib.At(x, y);
        // Packed as red, green, blue from the high byte down, so that colours compare as single
        // numbers and white is 0xFFFFFF.
        const std::uint32_t v = static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
        if (v == 0xFFFFFF) ++white;
        if (std::find(colours.begin(), colours.end(), v) == colours.end()) colours.push_back(v);
    }
    EXPECT_GE(colours.size(), 2u);
    // Some white is allowed in the column; the check fails when every pixel of it is white, which
    // is what an unpainted strip leaves.
    EXPECT_LT(white, RectHeight(strip));
    bar->Free();
}

TEST_F(ScrollTest, ASideBarViewHidesTheBarAndTheClientGetsItsWidthBack) {
    TdxNavBar* bar = MakeNavBar(8);
    FillBar(bar);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    bar->SetView(0);
    EXPECT_FALSE(bar->ScrollBar()->Visible());
    // The width is back without a layout request from the test: changing the view is enough.
    EXPECT_EQ(WindowClientWidth(bar), 200);
    EXPECT_EQ(bar->ScrollPosition(), 0);
    bar->Free();
}

TEST_F(ScrollTest, TheBarsLookFollowsTheView) {
    struct TCase {
        int View;
        TcxLookAndFeelKind Kind;
    };
    const TCase cases[] = {{0, lfStandard}, {1, lfFlat}, {2, lfFlat}, {3, lfFlat},
                           {4, lfFlat},     {8, lfUltraFlat}, {9, lfUltraFlat}, {13, lfOffice11}};
    // One bar goes through all the views, so each look must replace what the view before it set.
    TdxNavBar* bar = MakeNavBar(8);
    for (const TCase& c : cases) {
        bar->SetView(c.View);
        TcxLookAndFeel* look = bar->ScrollBar()->GetLookAndFeel();
        EXPECT_EQ(look->GetKind(), c.Kind) << c.View;
        EXPECT_FALSE(look->GetNativeStyle()) << c.View;
        EXPECT_EQ(look->GetSkinName(), L"") << c.View;
        EXPECT_EQ(bar->ScrollBar()->ScrollBar()->ClassType(), TcxControlScrollBarHelper::StaticClass());
        EXPECT_TRUE(bar->ScrollBar()->ScrollBar()->IsNonClient());
    }
    // The Office11 explorer bar takes the native style, and only that.
    bar->SetView(16);
    EXPECT_TRUE(bar->ScrollBar()->GetLookAndFeel()->GetNativeStyle());
    bar->Free();
}

// ---------------------------------------------------------------------------
// Bringing things into view
// ---------------------------------------------------------------------------

TEST_F(ScrollTest, ExpandingAGroupLowInTheColumnBringsItIntoView) {
    TdxNavBar* bar = MakeNavBar(8, 300);
    std::vector<TdxNavBarGroup*> groups = FillBar(bar, 5);
    TdxNavBarGroup* tall = AddControlGroup(bar, 500);
    // Both groups are collapsed before the layout, so each later expansion is a change that the
    // next layout has to answer.
    tall->SetExpanded(false);
    TdxNavBarGroup* low = groups[4];
    low->SetExpanded(false);
    bar->RequestLayout(lcRebuild);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    const int space = bar->ViewInfo()->GetSpaceBetweenGroups();
    // A group that fits: its bottom comes to the client bottom.
    low->SetExpanded(true);
    bar->RequestLayout(lcRebuild);
    const TRect r = bar->ViewInfo()->GetGroupViewInfoByGroup(low)->Rect;
    // Half the space between groups stays free under the group. With a space of 15 the integer
    // half is 7, so in a client of 300 the bottom stands at 293.
    EXPECT_EQ(r.bottom + space / 2, bar->ClientHeight()) << Text(r);
    // The layout that scrolled has cleared the remembered group, so the request is used up once.
    EXPECT_EQ(bar->Groups()->LastExpandedGroup(), nullptr);
    // A group taller than the client: its top comes to S div 2.
    tall->SetExpanded(true);
    bar->RequestLayout(lcRebuild);
    EXPECT_EQ(Top(bar, tall), space / 2);
    // Forgotten: a later layout leaves the position alone.
    bar->ScrollBar()->SetPosition(0);
    bar->RequestLayout(lcRebuild);
    EXPECT_EQ(bar->ScrollPosition(), 0);
    bar->Free();
}

TEST_F(ScrollTest, MakeLinkAndGroupVisibleExpandAndScrollToTwoPixelsBelowTheTop) {
    struct TCase {
        const char* Name;
        bool Link;
    };
    for (const TCase& c : {TCase{"link", true}, TCase{"group", false}}) {
        TdxNavBar* bar = MakeNavBar(8, 300);
        std::vector<TdxNavBarGroup*> groups = FillBar(bar, 6);
        // A group in the middle: the last could not reach the top.
        TdxNavBarGroup* target = groups[2];
        target->SetExpanded(false);
        // Clears the remembered group so that the layout does not scroll by itself and the
        // movement measured below comes from the call under test.
        bar->Groups()->SetLastExpandedGroup(nullptr);
        bar->RequestLayout(lcRebuild);
        ASSERT_TRUE(bar->ScrollBar()->Visible()) << c.Name;
        TdxNavBarItemLink* link = target->Links()->Items(2);
        if (c.Link)
            bar->ViewInfo()->MakeLinkVisible(link, true);
        else
            bar->ViewInfo()->MakeGroupVisible(target, true, true);
        bar->Update();
        EXPECT_TRUE(target->Expanded()) << c.Name;
        const TRect r = c.Link ? bar->ViewInfo()->GetLinkViewInfoByLink(link)->Rect
                               : bar->ViewInfo()->GetGroupViewInfoByGroup(target)->Rect;
        EXPECT_EQ(r.top, 2) << c.Name << " " << Text(r);
        // Shows that the target came to the top by scrolling and did not merely happen to stand
        // there.
        EXPECT_GT(bar->ScrollPosition(), 0) << c.Name;
        bar->Free();
    }
}

TEST_F(ScrollTest, AnUpperSplitterMovesThePositionByTheChangeOfTheStoredHeight) {
    TdxNavBar* bar = MakeNavBar(8, 300);
    TdxNavBarGroup* rest = AddGroup(bar, L"Rest");
    // This group takes the rest of the space, and its 20 links make the column long enough to
    // scroll.
    rest->SetUseRestSpace(true);
    for (int l = 0; l < 20; ++l) AddLink(bar, rest);
    TdxNavBarGroup* group = AddControlGroup(bar, 80, true);
    group->SetAlign(vaBottom);
    bar->RequestLayout(lcRebuild);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    // Starts away from 0 so that the position is free to change, and the layout that follows moves
    // the rectangles before the splitter is looked up.
    bar->ScrollBar()->SetPosition(100);
    bar->RequestLayout(lcRecalculate);
    // The cast is unchecked and relies on view 8 making group infos of this class.
    auto* info = static_cast<TdxNavBarExplorerBarGroupViewInfo*>(bar->ViewInfo()->GetGroupViewInfoByGroup(group));
    // Being placed after the rest-space group puts the group in the case where the splitter is on
    // its upper side.
    ASSERT_TRUE(info->AfterRestSpaceGroup);
    const TPoint start = testsupport::Centre(info->SplitterRect);
    MoveTo(bar, start);
    Down(bar, start);
    ASSERT_EQ(bar->Controller()->PressedPart().Kind, dxNavBarPartGroupSplitter);
    const int before = bar->ScrollPosition();
    // Ten pixels up make the control taller by ten, from 80 to 90, and the position must grow by
    // the same ten. The button flag keeps this move part of the drag begun by the press.
    Send(bar, WM_MOUSEMOVE, MK_LBUTTON, TPoint{start.x, start.y - 10});
    EXPECT_EQ(group->Control()->OriginalHeight(), 90);
    EXPECT_EQ(bar->ScrollPosition(), before + 10);
    Up(bar, TPoint{start.x, start.y - 10});
    bar->Free();
}

TEST_F(ScrollTest, GestureScrollMovesTheColumnOnlyWithAVisibleBar) {
    TdxNavBar* bar = MakeNavBar(8);
    EXPECT_FALSE(bar->CanPan(sbVertical));
    // With no scroll bar showing, the gesture must be dropped rather than stored for later.
    bar->GestureScroll(0, -20);
    EXPECT_EQ(bar->ScrollBar()->Position(), 0);
    FillBar(bar);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    EXPECT_TRUE(bar->CanPan(sbVertical));
    EXPECT_FALSE(bar->CanPan(sbHorizontal));
    // The position moves against the gesture: 20 pixels upwards, a negative distance, scroll the
    // column on by 20.
    bar->GestureScroll(0, -20);
    EXPECT_EQ(bar->ScrollPosition(), 20);
    bar->Free();
}

// ---------------------------------------------------------------------------
// The wheel
// ---------------------------------------------------------------------------

TEST_F(ScrollTest, TheWheelScrollsALineOrWithCtrlAPageOnlyWithThePointerOverTheBar) {
    TdxNavBar* bar = MakeNavBar(8);
    FillBar(bar, 10);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    // Over the form beside the bar: nothing.
    const TPoint beside = form->ClientToScreen(TPoint{300, 20});
    const POINT besideScreen{beside.x, beside.y};
    ASSERT_TRUE(testsupport::MovePointerTo(besideScreen));
    // The pointer's window is confirmed first; otherwise an unchanged position could come from
    // another window covering the form.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowFromPoint(besideScreen) == form->Handle(); }));
    // The message goes directly to the bar, so it is the pointer's place and not the message's
    // routing that stops the scroll.
    Wheel(bar, -120);
    EXPECT_EQ(bar->ScrollPosition(), 0);
    ASSERT_TRUE(PointerAt(bar, TPoint{20, 20}));
    struct TCase {
        int Delta;
        WORD Keys;
        int Step;
    };
    const int page = bar->ScrollBar()->PageSize();
    // Only the direction of the delta counts, not its size: 360 is three notches but still moves
    // one line of 18. The cases build on each other, so the position runs from 0 to 18, then 18
    // plus the page, then back to the page.
    for (const TCase& c : {TCase{-360, 0, 18}, TCase{-120, MK_CONTROL, page}, TCase{360, 0, -18}}) {
        const int before = bar->ScrollPosition();
        Wheel(bar, c.Delta, c.Keys);
        EXPECT_EQ(bar->ScrollPosition(), before + c.Step) << c.Delta << " " << c.Keys;
    }
    bar->Free();
}

// A notch of the wheel scrolls the links under a still pointer: when the
// scroll bar scrolled, the link now under the pointer is the hot one.
TEST_F(ScrollTest, AfterAWheelNotchTheLinkUnderThePointerIsTheHotOne) {
    TdxNavBar* bar = MakeNavBar(8, 240);
    FillBar(bar, 10);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    TPoint p{};
    TdxNavBarItemLink* before = nullptr;
    // Looks downwards in steps of four pixels for the first point over a link, keeping clear of
    // both ends of the client. The loop stops at the first hit, so p still holds that point.
    for (int y = 60; y < bar->ClientHeight() - 40 && !before; y += 4) {
        p = TPoint{30, y};
        before = bar->ViewInfo()->GetLinkAtSelectedPos(p);
    }
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(PointerAt(bar, p));
    // The link must be hot before the notch; otherwise the final check could not show that the hot
    // link has moved on.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->HotTrackedLink() == before; }));
    const TPoint screen = bar->ClientToScreen(p);
    // Posted rather than sent, so the notch passes through the message queue and is handled while
    // the test pumps.
    PostMessageW(bar->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y));
    // Waits for the scroll to show at the unmoved point before the hot link is compared.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->ViewInfo()->GetLinkAtSelectedPos(p) != before; }));
    TdxNavBarItemLink* now = bar->ViewInfo()->GetLinkAtSelectedPos(p);
    EXPECT_NE(now, nullptr);
    EXPECT_EQ(bar->HotTrackedLink(), now) << "the link under the pointer after the scroll";
    bar->Free();
}

// A real notch of the wheel with the pointer still over a link, in view 16
// (its scroll bar scrolls) and view 0 (the active group's scroll buttons
// scroll): the link under the pointer afterwards is the hot one; while the
// bar is designed or a drag is in progress the hot link stays as it was.
TEST_F(ScrollTest, AfterAWheelNotchTheHotLinkIsTheOneUnderThePointerUnlessDesigningOrDragging) {
    enum TMode { Plain, Designing, Dragging };
    const struct {
        int View;
        TMode Mode;
    } cases[] = {{16, Plain}, {16, Designing}, {16, Dragging}, {0, Plain}, {0, Designing}, {0, Dragging}};
    // Indexed by the mode, so the names must keep the order of the enumeration.
    const char* modeNames[] = {"plain", "designing", "dragging"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("view ") + std::to_string(c.View) + ", " + modeNames[c.Mode]);
        TdxNavBar* bar = MakeNavBar(c.View, 240);
        if (c.View == 0) {
            // One group of links taller than the bar: its scroll buttons show.
            TdxNavBarGroup* group = AddGroup(bar, L"Links");
            for (int l = 0; l < 20; ++l) AddLink(bar, group, L"Link " + std::to_wstring(l));
            bar->SetActiveGroup(group);
            bar->RequestLayout(lcRebuild);
            ASSERT_FALSE(bar->ScrollBar()->Visible());
            // A bottom button that is not disabled means there are links below to scroll to;
            // without them the notch would change nothing and the wait below would fail.
            ASSERT_FALSE(HasObjectState(bar->ViewInfo()->GetBottomScrollButtonState(), sDisabled));
        } else {
            FillBar(bar, 10);
            ASSERT_TRUE(bar->ScrollBar()->Visible());
        }
        // Set before the pointer arrives, so the arrival already happens in design mode; this is
        // why the wait for a hot link is skipped in that mode.
        if (c.Mode == Designing) bar->SetComponentState(csDesigning);
        TPoint p{};
        TdxNavBarItemLink* before = nullptr;
        for (int y = 60; y < bar->ClientHeight() - 40 && !before; y += 4) {
            p = TPoint{40, y};
            before = bar->ViewInfo()->GetLinkAtSelectedPos(p);
        }
        ASSERT_NE(before, nullptr);
        // From outside the bar, so that the pointer's arrival is a move.
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{0, 0}));
        ASSERT_TRUE(PointerAt(bar, p));
        if (c.Mode != Designing) {
            ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->HotTrackedLink() == before; }));
        }
        // The drag starts after the link has become hot, so there is a hot link for the notch to
        // leave alone.
        if (c.Mode == Dragging) SetdxNavBarDragObject(new TdxNavBarDragObject(bar, nullptr, before, nullptr));
        ASSERT_EQ(bar->IsDragging(), c.Mode == Dragging);
        // Read just before the notch, because the design and drag cases compare with this value,
        // whatever it is.
        TdxNavBarItemLink* hotBefore = bar->HotTrackedLink();
        const TPoint screen = bar->ClientToScreen(p);
        PostMessageW(bar->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y));
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            // Updating inside the wait brings the layout up to date before each lookup of the link
            // at the point.
            bar->Update();
            return bar->ViewInfo()->GetLinkAtSelectedPos(p) != before;
        })) << "the notch scrolled";
        TdxNavBarItemLink* now = bar->ViewInfo()->GetLinkAtSelectedPos(p);
        ASSERT_NE(now, nullptr);
        if (c.Mode == Plain) {
            EXPECT_EQ(bar->HotTrackedLink(), now) << "the link under the pointer after the scroll";
        } else {
            EXPECT_EQ(bar->HotTrackedLink(), hotBefore) << "the hot link as before the notch";
        }
        // The drag object was built on this bar and one of its links, so the drag is ended before
        // the bar is freed.
        if (c.Mode == Dragging) bar->EndInternalDrag();
        bar->Free();
    }
}

TEST_F(ScrollTest, AListUnderThePointerWithItsOwnRangeTakesTheWheel) {
    TdxNavBar* bar = MakeNavBar(8);
    FillBar(bar, 10);
    ASSERT_TRUE(bar->ScrollBar()->Visible());
    auto* list = new TListBox(form);
    list->SetParent(bar);
    list->SetBounds(10, 10, 120, 60);
    // Forty rows are far more than 60 pixels can show, which gives the list a range of its own.
    for (int i = 0; i < 40; ++i) list->Items()->Add(L"Row " + std::to_wstring(i));
    // The window must exist before the test can wait for it to be the one under the pointer.
    list->HandleNeeded();
    const TPoint s = list->ClientToScreen(TPoint{20, 20});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{s.x, s.y}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return WindowFromPoint(POINT{s.x, s.y}) == list->Handle(); }));
    // Sent to the bar, not to the list, so the list's movement below shows that the bar passed the
    // wheel on.
    Wheel(bar, -120);
    EXPECT_EQ(bar->ScrollPosition(), 0);
    EXPECT_GT(SendMessageW(list->Handle(), LB_GETTOPINDEX, 0, 0), 0);
    bar->Free();
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST_F(ScrollTest, MakingScrollingAndFreeingAHundredTimesLeavesNothing) {
    // One round covers both kinds of group, a resizable control and a scroll by a page, so that a
    // handle kept by any of these steps would be counted.
    auto round = [&] {
        TdxNavBar* bar = MakeNavBar(8, 200);
        TdxNavBarGroup* group = AddGroup(bar);
        for (int l = 0; l < 10; ++l) AddLink(bar, group);
        AddControlGroup(bar, 150, true);
        bar->RequestLayout(lcRebuild);
        SendMessageW(bar->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
        bar->Free();
    };
    // A first round runs uncounted, so that what is created once and kept for later use is not
    // taken for a leak.
    round();
    const int windows = ThreadWindowCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(round), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace
