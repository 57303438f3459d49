// View 18's and 19's drawing against references: the render of the bar is
// copied and the element the view should have drawn is drawn over the copy
// with the same image, state, rectangle and clipping; where the element is
// opaque the two must agree, so a wrong element, image, state or rectangle
// shows. Text and images drawn over an element are kept out of the compared
// areas. The drop marks are drawn during a drag of the real pointer.
#include "tests/support/realdrag.h"
#include "tests/navbar_skinbar/skinbartest.h"
#include "tests/support/screenpoints.h"

#include "ui/foundation/core/cxGeometry.h"

#include "platform/graphics/systemfacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace skinbartest {

using testsupport::Centre;
using inputtest::TRealDrag;
using testsupport::SameIn;

class SkinBarDrawTest : public SkinBarFixture {
protected:
    // A strip of the caption's full height clear of its image, text and
    // sign: 30 to 40 pixels in from its right end.
    static TRect CaptionStrip(TdxNavBarGroupViewInfo* g) {
        return TRect{g->CaptionRect.right - 40, g->CaptionRect.top, g->CaptionRect.right - 30, g->CaptionRect.bottom};
    }
    // The areas of the link's rectangle outside its caption text.
    static std::vector<TRect> AroundText(TdxNavBarLinkViewInfo* l) {
        const TRect r = l->Rect;
        const TRect t = l->CaptionRect;
        return {TRect{r.left, r.top, t.left, r.bottom}, TRect{t.right, r.top, r.right, r.bottom},
                TRect{t.left, r.top, t.right, t.top}, TRect{t.left, t.bottom, t.right, r.bottom}};
    }
};

TEST_F(SkinBarDrawTest, View18DrawsTheGroupClientsOverTheItems) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeBar(18);
    auto render = Render(bar);
    TdxSkinElement* client = Helper(bar)->NavBarGroupClient();
    ASSERT_NE(client, nullptr);
    for (TdxNavBarGroup* group : {inbox, notes}) {
        const TRect items = Info(bar, group)->ItemsRect;
        ASSERT_FALSE(RectIsEmpty(items)) << group->GetIndex();
        const TRect strip{items.right - 6, items.top, items.right, std::min<LONG>(items.bottom, bar->ClientHeight())};
        EXPECT_TRUE(SameIn(*render, *SkinElementReference(*render, client, items), strip)) << group->GetIndex();
    }
}

struct TCaptionState {
    const char* name;
    bool hot;
    bool pressed;
    TdxSkinElementState expected;
};

// The first caption's element grown by its content margins and clipped to
// the caption; the others inside their captions; in each mouse state.
TEST_F(SkinBarDrawTest, View18DrawsTheCaptionsFromTheHeaderElementTheFirstOutsideItsContent) {
    SKIP_WITHOUT_GDIPLUS();
    const TCaptionState states[] = {{"normal", false, false, esNormal},
                                    {"hot", true, false, esHot},
                                    {"pressed", true, true, esPressed}};
    for (const TCaptionState& s : states) {
        SCOPED_TRACE(s.name);
        TdxNavBar* bar = MakeBar(18);
        TdxSkinElement* header = Helper(bar)->NavBarGroupHeader();
        ASSERT_NE(header, nullptr);
        bar->Update();
        for (TdxNavBarGroup* group : {inbox, control, archive, notes}) {
            SCOPED_TRACE(group->GetIndex());
            const TPoint p = Centre(Info(bar, group)->CaptionRect);
            if (s.hot) MoveTo(bar, p);
            if (s.pressed) Down(bar, p);
            auto render = Render(bar);
            TdxNavBarGroupViewInfo* g = Info(bar, group);
            EXPECT_EQ(GetSkinElementState(g->GetState()), s.expected);
            const bool first = group == inbox;
            EXPECT_EQ(Office12(bar)->IsCaptionOutsideContent(g), first);
            const TRect strip = CaptionStrip(g);
            EXPECT_TRUE(
                SameIn(*render, *SkinElementReference(*render, header, g->CaptionRect, 0, s.expected, first), strip));
            EXPECT_FALSE(
                SameIn(*render, *SkinElementReference(*render, header, g->CaptionRect, 0, s.expected, !first), strip))
                << "told apart from the other way of drawing it";
            if (s.pressed) Up(bar, EmptyPoint(bar));
            MoveTo(bar, EmptyPoint(bar));
        }
        TObject::Free(bar);
    }
}

TEST_F(SkinBarDrawTest, View18DrawsTheSignsOfExpandedAndCollapsedGroupsAndNoneWithoutExpandButton) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeBar(18);
    auto render = Render(bar);
    TdxNavBarSkinBasedPainterHelper* h = Helper(bar);
    const struct {
        TdxNavBarGroup* group;
        bool expanded;
    } cases[] = {{inbox, true}, {archive, false}};
    for (const auto& c : cases) {
        TdxNavBarGroupViewInfo* g = Info(bar, c.group);
        ASSERT_FALSE(RectIsEmpty(g->SignRect));
        const TdxSkinElementState state = GetSkinElementState(g->GetState());
        EXPECT_TRUE(SameIn(*render,
                           *SkinElementReference(*render, h->NavBarGroupSign(c.expanded), g->SignRect, 0, state),
                           g->SignRect))
            << (c.expanded ? "expanded" : "collapsed");
        EXPECT_FALSE(SameIn(*render,
                            *SkinElementReference(*render, h->NavBarGroupSign(!c.expanded), g->SignRect, 0, state),
                            g->SignRect))
            << (c.expanded ? "not the open sign" : "not the close sign");
    }
    // Where the sign would stand in the caption of "Notes", only the header.
    TdxNavBarGroupViewInfo* n = Info(bar, notes);
    const TRect sign = Info(bar, inbox)->SignRect;
    const TRect where{sign.left, n->CaptionRect.top, sign.right, n->CaptionRect.bottom};
    EXPECT_TRUE(SameIn(*render, *SkinElementReference(*render, h->NavBarGroupHeader(), n->CaptionRect), where));
}

TEST_F(SkinBarDrawTest, View18DrawsTheGroupControlSplitterFromThePanesSplitterElement) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeBar(18);
    auto render = Render(bar);
    const TRect splitter = Info(bar, control)->SplitterRect;
    ASSERT_FALSE(RectIsEmpty(splitter));
    // Its corner pixels are half clear and blend twice on the reference:
    // the end columns are left out.
    const TRect inner{splitter.left + 1, splitter.top, splitter.right - 1, splitter.bottom};
    EXPECT_TRUE(SameIn(
        *render, *SkinElementReference(*render, Helper(bar)->NavPaneSplitter(), splitter, 0, esNormal, true), inner));
}

TEST_F(SkinBarDrawTest, View18ShowsNoSelectionFrameOnASelectedLink) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeBar(18);
    bar->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
    auto plain = Render(bar);
    inbox->SetSelectedLinkIndex(1);
    auto selected = Render(bar);
    TdxNavBarLinkViewInfo* l = LinkInfo(bar, inbox->Link(1));
    ASSERT_TRUE(HasObjectState(l->GetState(), sSelected));
    for (const TRect& area : AroundText(l)) EXPECT_TRUE(SameIn(*selected, *plain, area)) << inputtest::Text(area);
}

TEST_F(SkinBarDrawTest, View19WithThemesDrawsTheVistaBackgroundCaptionsAndSelection) {
    SKIP_WITHOUT_GDIPLUS();
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    TdxNavBar* bar = MakeBar(19, 480);
    notes->SetExpanded(false);
    bar->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
    inbox->SetSelectedLinkIndex(2);
    auto render = Render(bar);
    TdxNavBarSkinBasedPainterHelper* h = Helper(bar);
    ASSERT_NE(h->NavBarBackground(), nullptr);

    // Under the last group the background element shows.
    const int last = Info(bar, notes)->Rect.bottom;
    ASSERT_LT(last + 4, bar->ClientHeight()) << "room under the groups";
    const TRect client = bar->ClientRect();
    const TRect below{client.left, last + 2, client.right, client.bottom};
    EXPECT_TRUE(SameIn(*render, *SkinElementReference(*render, h->NavBarBackground(), client), below));

    for (TdxNavBarGroup* group : {inbox, archive}) {
        TdxNavBarGroupViewInfo* g = Info(bar, group);
        EXPECT_TRUE(SameIn(*render,
                           *SkinElementReference(*render, h->NavBarGroupHeader(), g->CaptionRect, 0,
                                                 GetSkinElementState(g->GetState())),
                           CaptionStrip(g)));
    }

    TdxNavBarLinkViewInfo* l = LinkInfo(bar, inbox->Link(2));
    const TRect s = l->GetSelectionRect();
    // Its right end, clear of the short caption, without the last column
    // (half-clear corners blend twice on the reference).
    const TRect right{s.right - 8, s.top, s.right - 1, s.bottom};
    EXPECT_TRUE(SameIn(*render, *SkinElementReference(*render, h->NavBarItem(), s, 0, esPressed), right));
}

// A link dragged by the real pointer to the lower half of link 3: view 18
// marks the gap with its drop element, view 19 with view 16's mark in the
// drop-target colour.
TEST_F(SkinBarDrawTest, TheDropMarkDuringALinkDrag) {
    for (const int view : {18, 19}) {
        SCOPED_TRACE(view);
        TdxNavBar* bar = MakeBar(view);
        bar->Update();
        TRealDrag drag;
        ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, inbox->Link(0))));
        const TRect target = LinkInfo(bar, inbox->Link(3))->Rect;
        ASSERT_TRUE(drag.Over(bar, TPoint{Centre(target).x, target.bottom - 3}));
        auto render = Render(bar);
        TdxNavBarGroupViewInfo* group = nullptr;
        TdxNavBarLinkViewInfo* next = nullptr;
        TdxNavBarLinkViewInfo* prev = nullptr;
        bar->ViewInfo()->GetViewInfoAtDragPosition(bar->LastMousePoint(), group, next, prev);
        ASSERT_NE(prev, nullptr);
        ASSERT_EQ(prev->Link(), inbox->Link(3));
        if (view == 18 && IsGdiPlusAvailable()) {
            TdxSkinElement* mark = Helper(bar)->NavBarDragDropItemTarget();
            ASSERT_NE(mark, nullptr);
            auto reference = render->Copy();
            TCanvas canvas;
            canvas.SetHandle(reference->DC());
            EXPECT_TRUE(DrawSkinDropTargetLinkMark(mark, &canvas, prev, next));
            canvas.SetHandle(nullptr);
            const int height = static_cast<int>(mark->GetImageFrameSize().cy);
            const TRect r{prev->Rect.left, prev->Rect.bottom - height, prev->Rect.right, prev->Rect.bottom};
            EXPECT_TRUE(SameIn(*render, *reference, r));
        } else if (view == 19) {
            EXPECT_EQ(Helper(bar)->NavBarDragDropItemTarget(), nullptr);
            const COLORREF colour = static_cast<COLORREF>(ColorToRGB(bar->ViewInfo()->DragDropItemTargetBackColor()));
            const int x = Centre(prev->Rect).x;
            bool found = false;
            for (int y = prev->Rect.bottom - 1; y <= prev->Rect.bottom + 1; ++y)
                found = found || testsupport::Is(render->At(x, y), colour);
            EXPECT_TRUE(found) << "view 16's mark on the gap";
        }
        ASSERT_TRUE(drag.Release());
        TObject::Free(bar);
    }
}

}  // namespace skinbartest
