// The Office11 task pane (view 12) on a shown form: its layout, its colours
// where the styles leave them open (Wine's light theme has no colour scheme,
// so the set's fallback column applies), its default styles and pixels of
// 32-bit renders; and the views the explorer-bar, Office11 and tool-box
// units register.
#include "tests/support/inputtest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"
#include "ui/navbar/views/dxNavBarVSToolBoxViews.h"

#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/graphics/systemfacts.h"

#include "tests/navbar_advviews/advtest.h"
#include "tests/support/viewstest.h"
#include "tests/support/dibprobe.h"
#include "tests/support/navbarviews.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using advtest::ExpectColors;
using advtest::Render;
using testsupport::Is;
using testsupport::Near;
using testsupport::RgbOf;

// Lays out bars of view 12 and compares their view infos, default styles and rendered pixels with
// the shared Office11 colour set. The fixture creates the bars and one helper finds a group's view
// info, so a test adds its groups and links, requests a layout and only then reads rectangles or
// colours. The colour set is shared between bars, so the pixel test loads it again around a
// replaced system colour and reloads it afterwards. The factory test unregisters and restarts
// whole units, and has to leave the list as it found it because the other tests create their bars
// by view ID.
COLORREF PaneRgb(TColor color) { return viewstest::Rgb(color); }

class TaskPaneTest : public inputtest::NavBarInputTest {
protected:
    // The cast is unchecked, so the bar must have been made with view 12; ClassesAndLayout
    // compares the real class. A null from the lookup stays null through the cast, which is why
    // callers assert the result before using it.
    static TdxNavBarOffice11GroupViewInfo* Info(TdxNavBar* bar, TdxNavBarGroup* group) {
        return static_cast<TdxNavBarOffice11GroupViewInfo*>(bar->ViewInfo()->GetGroupViewInfoByGroup(group));
    }
};

// A button face far from the window colour, so that the fallback caption
// colours (mixes of the two) tell apart; the set is loaded again with it
// and, at the end, without it.
class TDistinctButtonFace {
public:
    // The override has to be in place before the refresh, because the set computes its colours
    // when it is loaded and would otherwise keep those of the real button face.
    TDistinctButtonFace() {
        facts_.emplace();
        facts_->SetSystemColor(COLOR_BTNFACE, RGB(60, 110, 190));
        RefreshOffice11TaskPaneColors();
    }
    // The scope ends before the refresh. In the other order the set would be computed from the
    // replaced face once more and hand those colours to later tests.
    ~TDistinctButtonFace() {
        facts_.reset();
        RefreshOffice11TaskPaneColors();
    }
    // A copy would run the destructor a second time for one override, so the object stays where it
    // was made.
    TDistinctButtonFace(const TDistinctButtonFace&) = delete;
    TDistinctButtonFace& operator=(const TDistinctButtonFace&) = delete;

private:
    // Optional so that the destructor can end the scope in the middle of its body; a plain member
    // would be destroyed only after the body, too late for the refresh there.
    std::optional<TSystemFactsScope> facts_;
};

// Keeps the factory's own order, so comparing two of these lists checks the positions as well as
// the IDs.
std::vector<int> RegisteredIDs() {
    std::vector<int> ids;
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    for (int i = 0; i < factory->Count(); ++i) ids.push_back(factory->IDs(i));
    return ids;
}

// The remaining IDs keep their order: 5, 8, 9, 10, 12 without 8, 9, 10 gives 5, 12. An equal list
// after a shutdown therefore also shows that the other views were not reordered.
std::vector<int> Without(const std::vector<int>& all, const std::vector<int>& removed) {
    std::vector<int> rest;
    std::copy_if(all.begin(), all.end(), std::back_inserter(rest),
                 [&](int id) { return std::find(removed.begin(), removed.end(), id) == removed.end(); });
    return rest;
}

TEST(ViewUnits, TheFactoryListsTheViewsInIDOrderAndEachShutdownRemovesItsOwn) {
    ASSERT_TRUE(viewstest::unitsStarted);
    // Taken while all the units are running; each later comparison is made against this list, not
    // against the state left by the previous round.
    const std::vector<int> all = RegisteredIDs();
    // Sorted order alone would let a repeated ID pass; the count of exactly one in the loop rules
    // that out for the IDs listed below.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    struct TUnit {
        const char* Name;
        void (*Start)();
        void (*Finish)();
        std::vector<int> IDs;
    };
    const TUnit units[] = {
        {"explorer bar", StartNavBarExplorerViewsUnit, FinishNavBarExplorerViewsUnit, {8, 9, 10}},
        {"Office11", StartNavBarOffice11ViewsUnit, FinishNavBarOffice11ViewsUnit, {12, 13, 16}},
        {"tool box", StartNavBarVSToolBoxViewsUnit, FinishNavBarVSToolBoxViewsUnit, {5}},
    };
    for (const TUnit& u : units) {
        for (int id : u.IDs) EXPECT_TRUE(std::count(all.begin(), all.end(), id) == 1) << u.Name << " " << id;
        // Each round finishes one unit and starts it again before the next, so a single unit is
        // missing at a time. The second comparison also needs the IDs back in their old places: a
        // restarted tool box that appended 5 after the higher IDs would fail.
        u.Finish();
        EXPECT_EQ(RegisteredIDs(), Without(all, u.IDs)) << u.Name;
        u.Start();
        EXPECT_EQ(RegisteredIDs(), all) << u.Name;
    }
    // Asked after the loop, so it looks at the registration made by the restart.
    ASSERT_TRUE(testsupport::ViewRegisteredAs(12, L"Office11TaskPaneView", TdxNavBarOffice11Painter::StaticClass()));
}

TEST_F(TaskPaneTest, ClassesAndLayout) {
    TdxNavBar* bar = MakeNavBar(12);
    TdxNavBarGroup* first = AddGroup(bar, L"First");
    TdxNavBarItemLink* link = AddLink(bar, first);
    TdxNavBarGroup* second = AddGroup(bar, L"Second");
    // The rebuild comes after both groups and the link exist; the view infos looked up below
    // depend on it.
    bar->RequestLayout(lcRebuild);
    TdxNavBarOffice11GroupViewInfo* a = Info(bar, first);
    TdxNavBarOffice11GroupViewInfo* b = Info(bar, second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(bar->ViewInfo()->ClassType(), TdxNavBarOffice11ViewInfo::StaticClass());
    EXPECT_EQ(a->ClassType(), TdxNavBarOffice11GroupViewInfo::StaticClass());
    TdxNavBarLinkViewInfo* l = a->GetLinkViewInfoByLink(link);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->ClassType(), TdxNavBarOffice11LinkViewInfo::StaticClass());
    EXPECT_EQ(bar->Controller()->ClassType(), TdxNavBarExplorerBarController::StaticClass());
    auto* painter = static_cast<TdxNavBarElementPainter*>(bar->Painter());
    EXPECT_EQ(painter->ButtonPainterClass(), TdxNavBarAdvExplorerButtonPainter::Instance());
    EXPECT_EQ(painter->SignPainterClass(), TdxNavBarOffice11SignPainter::Instance());
    // Groups keep 10 pixels free at either side and 4 above, so in a client width of 200 a group
    // runs from 10 to 190.
    EXPECT_EQ(a->Rect.left, 10);
    EXPECT_EQ(a->Rect.top, 4);
    EXPECT_EQ(a->Rect.right, bar->ClientWidth() - 10);
    EXPECT_EQ(b->Rect.top, a->Rect.bottom + 4);
    TRect margins{};
    bar->ViewInfo()->GetLinkMargins(margins);
    EXPECT_EQ(inputtest::Text(margins), "(4, 4, 4, 4)");
    // The view info holds the colour set while it lives.
    const int users = Office11TaskPaneColorsUserCount();
    // Other holders may exist, so only the difference counts: freeing this bar must give back
    // exactly one use.
    EXPECT_GE(users, 1);
    bar->Free();
    EXPECT_EQ(Office11TaskPaneColorsUserCount(), users - 1);
}

TEST_F(TaskPaneTest, DefaultStyles) {
    TdxNavBar* bar = MakeNavBar(12);
    TdxNavBarDefaultStyles* s = bar->GetDefaultStyles();
    // clNone marks a colour the style leaves open. The view info fills it from the colour set, as
    // the next test shows, so a real colour here would hide the set.
    for (TdxNavBarDefaultStyle* style :
         {s->Background(), s->GroupBackground(), s->GroupHeader(), s->GroupHeaderActive()}) {
        EXPECT_EQ(style->BackColor(), clNone);
        EXPECT_EQ(style->BackColor2(), clNone);
    }
    for (TdxNavBarDefaultStyle* header : {s->GroupHeader(), s->GroupHeaderActive()}) {
        EXPECT_EQ(header->Font()->Size(), 10);
        EXPECT_EQ(header->Font()->Style(), fsBold);
        EXPECT_EQ(header->Font()->Color(), clNone);
    }
    EXPECT_EQ(s->Item()->Font()->Color(), clNone);
    EXPECT_EQ(s->Item()->HAlignment(), TdxBarStyleHAlignment::haCenter);
    // Disabled items keep the explorer bar's grey.
    EXPECT_EQ(s->ItemDisabled()->Font()->Color(), clGrayText);
    bar->Free();
}

TEST_F(TaskPaneTest, OpenStyleColoursComeFromTheSetAndOwnColoursStand) {
    TdxNavBar* bar = MakeNavBar(12);
    TdxNavBarGroup* plain = AddGroup(bar, L"Plain");
    TdxNavBarItemLink* link = AddLink(bar, plain);
    TdxNavBarGroup* own = AddGroup(bar, L"Own");
    TdxNavBarStyleItem* header = bar->OptionsStyle()->CustomStyleRepository()->Add();
    // The colours and the gradient mode differ from what the plain group gets, so a value taken
    // from the wrong source shows up in the comparison.
    header->Style()->SetBackColor(clLime);
    header->Style()->SetBackColor2(clMaroon);
    header->Style()->SetGradientMode(TdxBarStyleGradientMode::gmForwardDiagonal);
    header->Style()->Font()->SetColor(clFuchsia);
    own->SetStyleHeader(header);
    bar->RequestLayout(lcRebuild);
    // The expected link blue holds only for the column used without a scheme, so the test stops
    // here if a scheme is detected.
    ASSERT_EQ(DetectOffice11Scheme(), 0) << "Wine's light theme has no colour scheme";
    const TdxNavBarOffice11TaskPaneColors& set = Office11TaskPaneColors();
    ASSERT_EQ(PaneRgb(set.LinkTextColor), RGB(0, 0, 255)) << "the fallback column is loaded";
    TdxNavBarViewInfo* v = bar->ViewInfo();
    TdxNavBarOffice11GroupViewInfo* p = Info(bar, plain);
    TdxNavBarOffice11GroupViewInfo* o = Info(bar, own);
    ASSERT_TRUE(p && o);
    TdxNavBarLinkViewInfo* l = p->GetLinkViewInfoByLink(link);
    ASSERT_NE(l, nullptr);
    // The plain group must match the set, while the group with its own header style must keep that
    // style's values. Its border is expected to equal its second caption colour, clMaroon, and not
    // the set's border colour.
    ExpectColors({{"background 1", v->BgBackColor(), set.BackgroundColor1},
                  {"background 2", v->BgBackColor2(), set.BackgroundColor2},
                  {"group background 1", p->BgBackColor(), set.GroupClientColor1},
                  {"group background 2", p->BgBackColor2(), set.GroupClientColor2},
                  {"caption 1", p->CaptionBackColor(), set.GroupCaptionColor1},
                  {"caption 2", p->CaptionBackColor2(), set.GroupCaptionColor2},
                  {"border", p->BorderColor(), set.GroupBorderColor},
                  {"caption text", p->CaptionFontColor(), clBlack},
                  {"link", l->FontColor(), static_cast<TColor>(RGB(0, 0, 255))},
                  {"link separator", l->SeparatorColor(), set.GroupBorderColor},
                  {"own caption 1", o->CaptionBackColor(), clLime},
                  {"own caption 2", o->CaptionBackColor2(), clMaroon},
                  {"own border: the inherited one", o->BorderColor(), clMaroon},
                  {"own caption text", o->CaptionFontColor(), clFuchsia}},
                 "task pane");
    advtest::ExpectOwnFills(v, p,
                            {TdxBarStyleGradientMode::gmVertical, TdxBarStyleGradientMode::gmVertical,
                             TdxBarStyleGradientMode::gmHorizontal});
    EXPECT_EQ(o->CaptionGradientMode(), TdxBarStyleGradientMode::gmForwardDiagonal);
    bar->Free();
}

TEST_F(TaskPaneTest, CaptionsShowAHorizontalGradientAndTheRecolouredSignOfTheirState) {
    struct TCase {
        const char* Name;
        bool Expanded;
        TPoint Chevron, Body;  // in the sign: a chevron pixel, a body pixel on the same row
    };
    // Expanded: the collapse sign, pointing up (the tip at (7, 4));
    // collapsed: the expand sign, pointing down.
    const TCase cases[] = {{"expanded", true, {7, 4}, {5, 4}}, {"collapsed", false, {5, 4}, {7, 4}}};
    // Declared before the loop so that both bars are made, laid out and rendered with the reloaded
    // colours and are freed before the real face returns.
    const TDistinctButtonFace face;
    for (const TCase& t : cases) {
        TdxNavBar* bar = MakeNavBar(12);
        TdxNavBarGroup* group = AddGroup(bar);
        AddLink(bar, group);
        group->SetExpanded(t.Expanded);
        bar->RequestLayout(lcRebuild);
        TdxNavBarOffice11GroupViewInfo* info = Info(bar, group);
        ASSERT_NE(info, nullptr);
        const auto dib = Render(bar);
        const TRect& c = info->CaptionRect;
        const COLORREF color1 = PaneRgb(info->CaptionBackColor());
        const COLORREF color2 = PaneRgb(info->CaptionBackColor2());
        ASSERT_FALSE(Near(RgbOf(color1), RgbOf(color2), 10)) << "the gradient shows";
        // Two rows up from the bottom keeps the samples at both ends clear of the cut top corners.
        // The right edge is exclusive, so a caption from 10 to 190 has its last pixel at 189.
        const int y = c.bottom - 2;
        EXPECT_TRUE(Near(dib->At(c.left, y), RgbOf(color1))) << t.Name << ": left end";
        EXPECT_TRUE(Near(dib->At(c.right - 1, y), RgbOf(color2))) << t.Name << ": right end";
        // The third column is the first one drawn in the top row, since the corner takes two
        // pixels there. A horizontal gradient gives both rows of one column the same colour.
        EXPECT_TRUE(Near(dib->At(c.left + 2, c.top), dib->At(c.left + 2, y), 1)) << t.Name << ": no vertical change";
        // The Adv caption button: its top corners cut, the background beside
        // the caption showing there.
        EXPECT_TRUE(Near(dib->At(c.left, c.top), dib->At(c.left - 1, c.top), 0)) << t.Name;
        EXPECT_FALSE(Near(dib->At(c.left + 2, c.top), dib->At(c.left - 1, c.top), 0)) << t.Name;
        const TRect& s = info->SignRect;
        // Counts from the sign's top left corner, so a negative y reaches the caption above it:
        // (0, -1) lies in the same column as the transparent pixel (0, 0), where the horizontal
        // gradient has the same colour.
        const auto at = [&](int x, int yy) { return dib->At(s.left + x, s.top + yy); };
        EXPECT_TRUE(Is(at(t.Chevron.x, t.Chevron.y), RGB(0, 0, 0))) << t.Name << ": the chevrons stay black";
        EXPECT_FALSE(Is(at(t.Body.x, t.Body.y), RGB(0, 0, 0))) << t.Name;
        // The body's brightest row takes the first caption colour, its
        // darkest the second.
        EXPECT_TRUE(Is(at(5, 1), color1)) << t.Name;
        EXPECT_TRUE(Is(at(5, 14), color2)) << t.Name;
        // The transparent key shows the caption under it.
        EXPECT_TRUE(Near(at(0, 0), at(0, -1), 3)) << t.Name;
        bar->Free();
    }
}

}  // namespace
