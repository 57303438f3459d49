// The side-bar views 0 to 4 on a shown form: bars rendered into 32-bit
// bitmaps and probed. Expected colours are worked out at run time from the
// style values in effect (system colours from the running theme) with the
// views' formulas; solid fills and frames are compared exactly.
#include "tests/support/viewstest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"
#include "ui/navbar/views/dxNavBarBaseViews.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOfficeViews.h"

#include "ui/foundation/graphics/cxGraphics.h"

#include "platform/controls/forms.h"
#include "platform/graphics/imglist.h"
#include "platform/graphics/systemfacts.h"
#include "tests/support/handlescheck.h"
#include "tests/support/navbarparts.h"
#include "tests/support/navbarviews.h"
#include "tests/support/screenpoints.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Is;
using testsupport::TDib;
using testsupport::TRgb;
using viewstest::Rgb;
using viewstest::TCanvasOnDib;

using testsupport::Centre;

// Text for failure messages in the pixel tests, which run many probes through one EXPECT, so the
// coordinates are what tells one failed probe from another.
std::string Where(const char* name, int x, int y) {
    return std::string(name) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// A shown form with bars of 200 x 400 pixels (unless said otherwise).
class ViewsTest : public ::testing::Test {
protected:
    // The application is initialised before the form is made, and the form is shown before a test
    // puts a bar on it, since these tests want bars on a visible form.
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        form->Show();
    }
    // Most tests leave their bar on the form and don't free it themselves. Tests that make several
    // bars in a loop may free each one at the end of its turn, so that the next turn starts
    // without it.
    void TearDown() override { TObject::Free(form); }

    // The default height leaves room to spare for a few groups and links. Tests that need links
    // out of view or scroll buttons pass a smaller height, such as 150 or 110.
    TdxNavBar* MakeNavBar(int view, int height = 400) { return testsupport::MakeNavBar(form, view, height); }
    static TdxNavBarGroup* AddGroup(TdxNavBar* bar, const std::wstring& caption = L"Group") {
        return testsupport::AddGroup(bar, caption);
    }
    static TdxNavBarItemLink* AddLink(TdxNavBar* bar, TdxNavBarGroup* group, const std::wstring& caption = L"Link") {
        return testsupport::AddLink(bar, group, caption);
    }
    // The bar drawn into a bitmap of its size. Painting lays nothing out:
    // the view info is the one the last layout made.
    static std::unique_ptr<TDib> Render(TdxNavBar* bar) {
        // The bitmap has the bar's size and the bar is painted at its origin, so a point taken
        // from a view info rectangle can be used as a bitmap coordinate without any conversion.
        auto dib = std::make_unique<TDib>(bar->Width(), bar->Height());
        bar->PaintTo(dib->DC(), 0, 0);
        return dib;
    }
    // The lookup goes through the bar's current view info. Ask again after a change that lays the
    // bar out, as the tests do, rather than keeping a pointer from before it.
    static TdxNavBarGroupViewInfo* GroupInfo(TdxNavBar* bar, TdxNavBarGroup* group) {
        return bar->ViewInfo()->GetGroupViewInfoByGroup(group);
    }
    static TdxNavBarLinkViewInfo* LinkInfo(TdxNavBar* bar, TdxNavBarItemLink* link) {
        return bar->ViewInfo()->GetLinkViewInfoByLink(link);
    }

    TCustomForm* form = nullptr;
};

// ---------------------------------------------------------------------------
// The views
// ---------------------------------------------------------------------------

TEST_F(ViewsTest, StartUpRegistersTheFiveSideBarViews) {
    struct TCase {
        int ID;
        const wchar_t* Name;
        TClass Painter;
        TClass ViewInfo;
    };
    // Views 0 and 1 share one view info class, and so do views 2 and 3, so within each pair it is
    // the painter class that tells the views apart.
    for (const TCase& c : {TCase{0, L"BaseView", TdxNavBarBasePainter::StaticClass(),
                                 TdxNavBarBaseViewInfo::StaticClass()},
                           TCase{1, L"FlatView", TdxNavBarFlatPainter::StaticClass(),
                                 TdxNavBarBaseViewInfo::StaticClass()},
                           TCase{2, L"Office1View", TdxNavBarOffice1Painter::StaticClass(),
                                 TdxNavBarOffice1ViewInfo::StaticClass()},
                           TCase{3, L"Office2View", TdxNavBarOffice2Painter::StaticClass(),
                                 TdxNavBarOffice1ViewInfo::StaticClass()},
                           TCase{4, L"Office3View", TdxNavBarOffice3Painter::StaticClass(),
                                 TdxNavBarOffice3ViewInfo::StaticClass()}}) {
        // This is an assertion that ends the test, so a bar is never made for a view ID whose
        // registration has just been found wrong.
        ASSERT_TRUE(testsupport::ViewRegisteredAs(c.ID, c.Name, c.Painter));
        TdxNavBar* bar = MakeNavBar(c.ID);
        // ClassType is compared for equality, so a descendant of the expected view info class
        // fails here. The controller check below uses InheritsFrom and accepts descendants.
        EXPECT_EQ(bar->ViewInfo()->ClassType(), c.ViewInfo) << c.ID;
        EXPECT_EQ(bar->Painter()->GetViewFamily(), 2) << c.ID;
        EXPECT_TRUE(bar->Controller()->InheritsFrom(TdxNavBarNavigationBarController::StaticClass())) << c.ID;
    }
}

// ---------------------------------------------------------------------------
// Caption buttons
// ---------------------------------------------------------------------------

enum class TButtonState { Normal, Hot, Pressed };

// The frame a view gives a caption in a state, from the button colour c,
// with the shading functions; clNone where the view draws no ring side.
TdxNavBarButtonFrame ExpectedFrame(int view, TButtonState state, TColor c) {
    // The four colours are given by position, in the order the frame type takes them. Changing
    // that order means changing each return below. View 0 tests for Pressed alone, so its Normal
    // and Hot frames are the same, while the other views have a frame for each of the three
    // states. The default branch serves view 2, the one remaining view the caller passes.
    switch (view) {
    case 0:
        if (state == TButtonState::Pressed) return {ScaleColor20(c), ScaleColor20(c), ScaleColor70(c), ScaleColor70(c)};
        return {FadeColor20(c), ScaleColor20(c), FadeColor70(c), ScaleColor70(c)};
    case 1:
        if (state == TButtonState::Pressed) return {ScaleColor20(c), FadeColor20(c), ScaleColor70(c), clNone};
        // Hot is where view 1 and view 2 part: here the third colour is clNone, while view 2 gives
        // it a 70 fade. Their Pressed frames are the same.
        if (state == TButtonState::Hot) return {FadeColor20(c), ScaleColor20(c), clNone, ScaleColor70(c)};
        return {FadeColor20(c), ScaleColor70(c), clNone, clNone};
    default:
        if (state == TButtonState::Pressed) return {ScaleColor20(c), FadeColor20(c), ScaleColor70(c), clNone};
        if (state == TButtonState::Hot) return {FadeColor20(c), ScaleColor20(c), FadeColor70(c), ScaleColor70(c)};
        return {FadeColor20(c), ScaleColor20(c), clNone, clNone};
    }
}

// Both groups are tried in three states in each view. The open group differs from the other one
// just in its bottom row, which is why the same probes serve both and the last two alone ask which
// group it is.
TEST_F(ViewsTest, CaptionFramesByViewAndStateWithABlackLineUnderTheOpenGroup) {
    for (int view : {0, 1, 2}) {
        TdxNavBar* bar = MakeNavBar(view);
        TdxNavBarGroup* open = AddGroup(bar, L"A");
        TdxNavBarGroup* other = AddGroup(bar, L"B");
        bar->SetActiveGroup(open);
        for (TdxNavBarGroup* group : {open, other}) {
            for (TButtonState state : {TButtonState::Normal, TButtonState::Hot, TButtonState::Pressed}) {
                // A pressed caption is also hot-tracked, as it would be with the mouse held down
                // on it. Both settings are written on each turn, so no state carries over from the
                // turn before.
                bar->SetHotTrackedGroup(state == TButtonState::Normal ? nullptr : group);
                bar->SetPressedGroup(state == TButtonState::Pressed ? group : nullptr);
                const auto dib = Render(bar);
                TdxNavBarGroupViewInfo* info = GroupInfo(bar, group);
                const TRect r = info->CaptionRect;
                // The base colour is read after the state is set, so the expected shades follow
                // whatever colour the view info reports for that state.
                const TColor c = info->CaptionBackColor();
                const TdxNavBarButtonFrame frame = ExpectedFrame(view, state, c);
                const std::string name = "view " + std::to_string(view) + (group == open ? " open" : " other") +
                                         " state " + std::to_string(static_cast<int>(state));
                // Where a frame side is clNone nothing is drawn over the caption's fill, so the
                // probe expects the fill colour itself.
                auto expect = [&](int x, int y, TColor color) {
                    EXPECT_TRUE(Is(dib->At(x, y), Rgb(color == clNone ? c : color))) << Where(name.c_str(), x, y);
                };
                // The sides are probed at their middles, away from the corners where two sides
                // meet and either colour could win. Right and bottom are exclusive: for a caption
                // from 0 to 200 the outer ring is at columns 0 and 199 and the inner one at 1 and
                // 198.
                const TPoint m = Centre(r);
                expect(r.left, m.y, frame.OuterLeftTop);
                expect(m.x, r.top, frame.OuterLeftTop);
                expect(r.right - 1, m.y, frame.OuterRightBottom);
                expect(r.left + 1, m.y, frame.InnerLeftTop);
                expect(m.x, r.top + 1, frame.InnerLeftTop);
                expect(r.right - 2, m.y, frame.InnerRightBottom);
                expect(m.x, r.bottom - 2, frame.InnerRightBottom);
                // The open group's caption has a black bottom row in every
                // state; the other one its frame.
                expect(m.x, r.bottom - 1, group == open ? clBlack : frame.OuterRightBottom);
                // A second probe near the left end shows that the bottom row runs along the
                // caption and is not just a mark at its middle.
                expect(r.left + 2, r.bottom - 1, group == open ? clBlack : frame.OuterRightBottom);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Scroll buttons
// ---------------------------------------------------------------------------

TEST(NavBarScrollButtons, ArrowsAreTrianglesOfTheButtonsSize) {
    struct TCase {
        const char* Name;
        bool Down;
        bool Disabled;
        TPoint Apex, Beyond;  // the apex, and the pixel past it
        int BaseRow;
    };
    // In a 16 x 16 button the base covers columns 4 to 10, seven pixels, and the apex is the
    // single pixel at column 7, three rows away. The down arrow goes from row 6 to row 9, the up
    // arrow from row 8 to row 5. Disabling changes the colour and not the shape.
    for (const TCase& c : {TCase{"down", true, false, {7, 9}, {7, 10}, 6},
                           TCase{"up", false, false, {7, 5}, {7, 4}, 8},
                           TCase{"down, disabled", true, true, {7, 9}, {7, 10}, 6},
                           TCase{"up, disabled", false, true, {7, 5}, {7, 4}, 8}}) {
        TCanvasOnDib target(16, 16);
        const TRect r{0, 0, 16, 16};
        const TdxNavBarObjectStates state = c.Disabled ? StateBit(sDisabled) : TdxNavBarObjectStates{};
        const auto* painter = TdxNavBarBaseScrollButtonsPainter::Instance();
        // Both fill colours are clBtnFace, so a gradient between them is flat and the pixels
        // around the arrow can be compared with that one colour.
        if (c.Down)
            painter->DrawBottomButton(&target.canvas, r, TdxNavBarBaseButtonPainter::Instance(), clBtnFace, clBtnFace,
                                      255, 255, TdxBarStyleGradientMode::gmHorizontal, clNone, state);
        else
            painter->DrawTopButton(&target.canvas, r, TdxNavBarBaseButtonPainter::Instance(), clBtnFace, clBtnFace,
                                   255, 255, TdxBarStyleGradientMode::gmHorizontal, clNone, state);
        const COLORREF arrow = c.Disabled ? Rgb(clGrayText) : RGB(0, 0, 0);
        for (int x = 4; x <= 10; ++x) EXPECT_TRUE(Is(target.At(x, c.BaseRow), arrow)) << Where(c.Name, x, c.BaseRow);
        EXPECT_TRUE(Is(target.At(3, c.BaseRow), Rgb(clBtnFace))) << c.Name << ": the base ends at column 4";
        EXPECT_TRUE(Is(target.At(11, c.BaseRow), Rgb(clBtnFace))) << c.Name << ": and at column 10";
        EXPECT_TRUE(Is(target.At(c.Apex.x, c.Apex.y), arrow)) << c.Name << ": the apex";
        EXPECT_TRUE(Is(target.At(c.Beyond.x, c.Beyond.y), Rgb(clBtnFace))) << c.Name << ": past the apex";
        // Column 6 is the pixel just left of the apex. Finding the button's fill there rules out
        // an arrow with a blunt tip.
        EXPECT_TRUE(Is(target.At(6, c.Apex.y), Rgb(clBtnFace))) << c.Name << ": the apex is one pixel wide";
    }
}

TEST_F(ViewsTest, ScrollButtonsAreDrawnUnlessTheirHandlerDrawsThem) {
    // Twelve links don't fit in 150 pixels, which gives the bottom button a reason to show.
    // Starting at link 1 leaves link 0 out of view above, which does the same for the top button.
    TdxNavBar* bar = MakeNavBar(0, 150);
    TdxNavBarGroup* group = AddGroup(bar);
    for (int i = 0; i < 12; ++i) AddLink(bar, group);
    group->SetTopVisibleLinkIndex(1);
    TdxNavBarViewInfo* viewInfo = bar->ViewInfo();
    ASSERT_TRUE(viewInfo->IsTopScrollButtonVisible());
    ASSERT_TRUE(viewInfo->IsBottomScrollButtonVisible());
    const TRect top = viewInfo->TopScrollButtonRect;
    const TRect bottom = viewInfo->BottomScrollButtonRect;
    const auto dib = Render(bar);
    // The offsets (7, 5) and (7, 9) are the apexes found for a 16 x 16 button in the arrow test
    // above, so this probe also relies on the bar's scroll buttons having that size.
    EXPECT_TRUE(Is(dib->At(top.left + 7, top.top + 5), RGB(0, 0, 0))) << "the up arrow's apex";
    EXPECT_TRUE(Is(dib->At(bottom.left + 7, bottom.top + 9), RGB(0, 0, 0))) << "the down arrow's apex";
    int handlers = 0;
    // The handler claims the drawing but paints nothing, so the missing black apex proves that the
    // default arrow was left out. The bottom button has its own event and must still be drawn.
    bar->OnCustomDrawTopScrollButton() = [&](TObject*, TCanvas*, TdxNavBarViewInfo*, bool& handled) {
        ++handlers;
        handled = true;
    };
    const auto handled = Render(bar);
    EXPECT_EQ(handlers, 1);
    EXPECT_FALSE(Is(handled->At(top.left + 7, top.top + 5), RGB(0, 0, 0))) << "the handler drew the top button";
    EXPECT_TRUE(Is(handled->At(bottom.left + 7, bottom.top + 9), RGB(0, 0, 0))) << "the bottom one as before";
}

// ---------------------------------------------------------------------------
// Link selections
// ---------------------------------------------------------------------------

enum class TLinkState { Normal, Hot, Pressed, Selected, PressedSelected };

// Puts the link into exactly one state: all three settings are written on each call, and a null
// link or an index of -1 clears what an earlier call set. A pressed link is hot as well, a merely
// selected one is not. Tests that expect a selection call SetAllowSelectLinks(true) on the bar
// first.
void SetLinkState(TdxNavBar* bar, TdxNavBarItemLink* link, TLinkState state) {
    const bool hot = state == TLinkState::Hot || state == TLinkState::Pressed || state == TLinkState::PressedSelected;
    const bool pressed = state == TLinkState::Pressed || state == TLinkState::PressedSelected;
    const bool selected = state == TLinkState::Selected || state == TLinkState::PressedSelected;
    bar->SetHotTrackedLink(hot ? link : nullptr);
    bar->SetPressedLink(pressed ? link : nullptr);
    link->Group()->SetSelectedLinkIndex(selected ? link->Index() : -1);
}

// The ring's shades come from the group's background and not from a button colour. A hot link
// looks raised, a pressed or selected one sunken, which is the same ring with its two shades
// swapped.
TEST_F(ViewsTest, BaseViewSelectionIsARingFromTheGroupBackground) {
    TdxNavBar* bar = MakeNavBar(0);
    bar->SetAllowSelectLinks(true);
    TdxNavBarGroup* group = AddGroup(bar);
    TdxNavBarItemLink* link = AddLink(bar, group);
    struct TCase {
        const char* Name;
        TLinkState State;
        bool Drawn, Sunken;
    };
    for (const TCase& c : {TCase{"normal", TLinkState::Normal, false, false},
                           TCase{"hot", TLinkState::Hot, true, false},
                           TCase{"pressed", TLinkState::Pressed, true, true},
                           TCase{"selected", TLinkState::Selected, true, true}}) {
        SetLinkState(bar, link, c.State);
        const auto dib = Render(bar);
        TdxNavBarLinkViewInfo* info = LinkInfo(bar, link);
        const TColor back = info->GroupViewInfo()->BgBackColor();
        const TRect r = info->GetSelectionRect();
        const TPoint m = Centre(r);
        // Here light is the colour of the left and top sides and dark that of the right and bottom
        // ones. A sunken ring exchanges FadeColor20 and ScaleColor20 between them, and an undrawn
        // one leaves the background on all four sides.
        const TColor light = c.Drawn ? (c.Sunken ? ScaleColor20(back) : FadeColor20(back)) : back;
        const TColor dark = c.Drawn ? (c.Sunken ? FadeColor20(back) : ScaleColor20(back)) : back;
        EXPECT_TRUE(Is(dib->At(r.left, m.y), Rgb(light))) << c.Name << ": left";
        EXPECT_TRUE(Is(dib->At(m.x, r.top), Rgb(light))) << c.Name << ": top";
        EXPECT_TRUE(Is(dib->At(r.right - 1, m.y), Rgb(dark))) << c.Name << ": right";
        EXPECT_TRUE(Is(dib->At(m.x, r.bottom - 1), Rgb(dark))) << c.Name << ": bottom";
        // The pixel just inside the ring keeps the group's background, so this view has neither a
        // second ring nor a fill.
        EXPECT_TRUE(Is(dib->At(r.left + 1, m.y), Rgb(back))) << c.Name << ": one ring only";
    }
}

// Views 3 and 4 are expected to use the same ring and fills. They differ in the area selected:
// view 3 selects around the image, view 4 nearly the whole link.
TEST_F(ViewsTest, UltraFlatSelectionFillsInsideAHighlightRing) {
    const TColor pressedFill = NearestScreenColor(MixSystemColors(14, 44, 40));
    const TColor otherFill = NearestScreenColor(MixSystemColors(-2, 30, 72));
    struct TCase {
        const char* Name;
        TLinkState State;
        TColor Fill;  // clNone: nothing drawn
    };
    for (int view : {3, 4}) {
        TdxNavBar* bar = MakeNavBar(view);
        bar->SetAllowSelectLinks(true);
        TdxNavBarGroup* group = AddGroup(bar);
        TdxNavBarItemLink* link = AddLink(bar, group);
        // Selection wins over pressing: a link that is both takes the fill of a hot or selected
        // one. The pressed fill is left for a link that is pressed without being selected.
        for (const TCase& c : {TCase{"normal", TLinkState::Normal, clNone}, TCase{"hot", TLinkState::Hot, otherFill},
                               TCase{"pressed", TLinkState::Pressed, pressedFill},
                               TCase{"selected", TLinkState::Selected, otherFill},
                               TCase{"pressed and selected", TLinkState::PressedSelected, otherFill}}) {
            SetLinkState(bar, link, c.State);
            const auto dib = Render(bar);
            TdxNavBarLinkViewInfo* info = LinkInfo(bar, link);
            const TColor back = info->GroupViewInfo()->BgBackColor();
            const TRect r = info->GetSelectionRect();
            const std::string name = "view " + std::to_string(view) + " " + c.Name;
            // With nothing drawn the ring probes must find the group's background, so the normal
            // state is checked with the same probes as the others.
            const TColor ring = c.Fill == clNone ? back : clHighlight;
            EXPECT_TRUE(Is(dib->At(r.left, r.top + 3), Rgb(ring))) << name << ": the ring";
            EXPECT_TRUE(Is(dib->At(r.right - 1, r.bottom - 2), Rgb(ring))) << name << ": the ring";
            EXPECT_TRUE(Is(dib->At(r.left + 1, r.top + 1), Rgb(c.Fill == clNone ? back : c.Fill))) << name;
            // For a link from (0, 10) to (200, 30) view 4 selects (1, 11) to (199, 29). View 3
            // grows the image's rectangle by 2 on each side, so a 16 x 16 image gets a selection
            // of 20 x 20.
            if (view == 4)
                EXPECT_TRUE(testsupport::SameRect(r, RectInflate(info->Rect, -1, -1))) << "view 4 selects the link's bounds less one pixel";
            else
                EXPECT_TRUE(testsupport::SameRect(r, RectInflate(info->ImageRect, 2, 2)));
        }
    }
}

TEST_F(ViewsTest, Office3ViewHitsTheWholeLinkAndSpacesLargeLinks) {
    // Both arrays are indexed by the view number, so they need five places although just 2 and 4
    // are filled.
    int heights[5] = {};
    int imageTops[5] = {};
    for (int view : {2, 4}) {
        TdxNavBar* bar = MakeNavBar(view);
        TdxNavBarGroup* group = AddGroup(bar);
        TdxNavBarItemLink* link = AddLink(bar, group, L"L");
        TdxNavBarLinkViewInfo* info = LinkInfo(bar, link);
        // The caption is a single letter, so a point 3 pixels from the right edge lies well past
        // its text. View 4 still finds the link there, while view 2 finds none.
        const TPoint farRight{info->Rect.right - 3, Centre(info->Rect).y};
        EXPECT_EQ(bar->ViewInfo()->GetLinkAtSelectedPos(farRight), view == 4 ? link : nullptr)
            << "view " << view << ": a point right of the caption text";
        group->SetLinksUseSmallImages(false);
        // The change of image size alters the layout, so the link's view info is looked up again
        // before it is measured.
        info = LinkInfo(bar, link);
        heights[view] = RectHeight(info->Rect);
        imageTops[view] = info->ImageRect.top - info->Rect.top;
    }
    // The links differ in nothing but their vertical spacing, so the heights differ by 16 - 6 =
    // 10. Half the spacing lies above the image, which gives the tops of 8 and 3 below.
    EXPECT_EQ(heights[4] - heights[2], 16 - 6) << "16 pixels of vertical spacing instead of 6";
    EXPECT_EQ(imageTops[4], 8);
    EXPECT_EQ(imageTops[2], 3);
}

TEST_F(ViewsTest, HotAndPressedLinkTextTurnsHighlightTextOnAWhiteButtonFace) {
    struct TCase {
        int View;
        bool White;
        TColor Expected;
    };
    // Two conditions must meet for clHighlightText: view 4 and a white button face. The second
    // case drops the white face and the last two change the view, and each of these gives
    // clBtnText again.
    for (const TCase& c : {TCase{4, true, clHighlightText}, TCase{4, false, clBtnText},
                           TCase{2, true, clBtnText}, TCase{3, true, clBtnText}}) {
        TSystemFactsScope facts;
        // The colour has to be in place before the bar is made. Set later, it would come after the
        // default styles were chosen, and the text colour would not follow it.
        if (c.White) facts.SetSystemColor(COLOR_BTNFACE, RGB(255, 255, 255));
        // The view's default styles are given when its painter is made.
        TdxNavBar* bar = MakeNavBar(c.View);
        TdxNavBarGroup* group = AddGroup(bar);
        TdxNavBarItemLink* link = AddLink(bar, group);
        for (TLinkState state : {TLinkState::Hot, TLinkState::Pressed}) {
            SetLinkState(bar, link, state);
            EXPECT_EQ(LinkInfo(bar, link)->FontColor(), c.Expected)
                << "view " << c.View << " white " << c.White << " state " << static_cast<int>(state);
        }
        SetLinkState(bar, link, TLinkState::Normal);
        EXPECT_EQ(LinkInfo(bar, link)->FontColor(), clBtnText) << "a plain link keeps its colour";
        // The bar is freed while facts is still in scope, so it never outlives the colours it was
        // made with.
        bar->Free();
    }
}

// ---------------------------------------------------------------------------
// Docking and the group operations
// ---------------------------------------------------------------------------

TEST_F(ViewsTest, GroupsAfterTheOpenOneDockAtTheBottom) {
    // The middle group is open, which gives one closed group on each side of it: A stacks from the
    // top, C is pushed to the bottom edge, and the items of B take what is left between them.
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* groups[3] = {AddGroup(bar, L"A"), AddGroup(bar, L"B"), AddGroup(bar, L"C")};
    bar->SetActiveGroup(groups[1]);
    TdxNavBarGroupViewInfo* a = GroupInfo(bar, groups[0]);
    TdxNavBarGroupViewInfo* b = GroupInfo(bar, groups[1]);
    TdxNavBarGroupViewInfo* c = GroupInfo(bar, groups[2]);
    EXPECT_EQ(a->Rect.top, 0);
    EXPECT_EQ(b->Rect.top, a->Rect.bottom);
    EXPECT_EQ(c->Rect.bottom, bar->ClientHeight()) << "the last caption at the bottom";
    EXPECT_EQ(b->ItemsRect.bottom, c->Rect.top) << "the open group's items fill the gap";
    EXPECT_EQ(RectHeight(c->Rect), RectHeight(c->CaptionRect));
}

// With more captions than the bar can hold no height is left over for the open group. It then
// keeps a least height and the groups after it run past the bottom edge instead.
TEST_F(ViewsTest, TooManyGroupsLeaveTheOpenOneItsLeastHeight) {
    struct TCase {
        const char* Name;
        int ControlMinHeight;  // -1: no control
        int Expected;
    };
    // Without a control the least height is 2 * 16 + 3 * 6 = 50. A control's least height of 120
    // takes its place, but a least height of 0 counts as none given and the result is 50 again.
    for (const TCase& c : {TCase{"no links, no control", -1, 2 * 16 + 3 * 6}, TCase{"a control of 120", 120, 120},
                           TCase{"a control without a least height", 0, 50}}) {
        TdxNavBar* bar = MakeNavBar(0);
        std::vector<TdxNavBarGroup*> groups;
        for (int i = 0; i < 30; ++i) groups.push_back(AddGroup(bar));
        if (c.ControlMinHeight >= 0) {
            groups[0]->SetUseControl(true);
            groups[0]->SetShowControl(true);
            groups[0]->Control()->Constraints()->SetMinHeight(c.ControlMinHeight);
            // A height of 10 is below both expected results, so neither 50 nor 120 can come from
            // the control's own height.
            groups[0]->Control()->SetHeight(10);
        }
        bar->SetActiveGroup(groups[0]);
        // The constraints were changed after the control was made, so the layout is recalculated
        // before the open group is measured.
        bar->RequestLayout(lcRecalculate);
        // The cast holds because view 0 makes a TdxNavBarBaseViewInfo, which the first test in
        // this file checks.
        auto* viewInfo = static_cast<TdxNavBarBaseViewInfo*>(bar->ViewInfo());
        // The least height is checked twice, as the view info computes it and as the layout
        // applied it to the items.
        EXPECT_EQ(viewInfo->GetActiveGroupMinClientHeight(), c.Expected) << c.Name;
        EXPECT_EQ(RectHeight(GroupInfo(bar, groups[0])->ItemsRect), c.Expected) << c.Name;
        EXPECT_GT(GroupInfo(bar, groups.back())->Rect.bottom, bar->ClientHeight()) << c.Name << ": past the edge";
        bar->Free();
    }
}

TEST_F(ViewsTest, CaptionClicksAndMakeGroupVisibleOpenGroups) {
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* a = AddGroup(bar, L"A");
    TdxNavBarGroup* b = AddGroup(bar, L"B");
    bar->SetActiveGroup(a);
    int changes = 0;
    // The handler is attached after the first SetActiveGroup, so the count starts from the clicks
    // below and not from the preparation.
    bar->OnActiveGroupChanged = [&](TObject*) { ++changes; };
    bar->ViewInfo()->DoGroupCaptionClick(a);
    EXPECT_EQ(bar->ActiveGroup(), a);
    EXPECT_EQ(changes, 0) << "a click on the open group's caption changes nothing";
    // In these views one group stays open, so collapsing the open group has no effect. Opening B
    // is what closes A.
    bar->ViewInfo()->CollapseGroup(a);
    EXPECT_EQ(bar->ActiveGroup(), a) << "the open group closes only by opening another";
    bar->ViewInfo()->DoGroupCaptionClick(b);
    EXPECT_EQ(bar->ActiveGroup(), b);
    EXPECT_EQ(changes, 1);
    bar->ViewInfo()->MakeGroupVisible(a, false, false);
    EXPECT_EQ(bar->ActiveGroup(), a) << "whatever the flags";
    EXPECT_TRUE(bar->ViewInfo()->IsGroupExpanded(a));
    EXPECT_FALSE(bar->ViewInfo()->IsGroupExpanded(b));
}

// A bar that counts what it tells its designer.
class TModifiedCountingNavBar : public TdxNavBar {
public:
    using TdxNavBar::TdxNavBar;
    // Replaces the inherited notification instead of extending it, so nothing is passed on and the
    // count is the sole effect. The test sets the counter back to 0 before each step.
    void NotifyDesignerModified() override { ++Modified; }
    int Modified = 0;
};

// Expanding a group tells the designer of the change only when the active
// group changed: not for the group that is open already, nor when
// OnActiveGroupChanging refuses.
TEST_F(ViewsTest, ExpandingAGroupTellsTheDesignerOnlyOfAChange) {
    // Built by hand because the fixture's MakeNavBar returns a plain TdxNavBar. The parent is set
    // before HandleNeeded, as a child window can't be created without one.
    auto* bar = new TModifiedCountingNavBar(form);
    bar->SetParent(form);
    bar->SetBounds(0, 0, 200, 400);
    bar->SetView(0);
    bar->HandleNeeded();
    TdxNavBarGroup* groups[] = {AddGroup(bar, L"A"), AddGroup(bar, L"B"), AddGroup(bar, L"C")};
    bar->SetActiveGroup(groups[0]);
    bool allow = true;
    bar->OnActiveGroupChanging = [&](TObject*, TdxNavBarGroup*, bool& allowed) { allowed = allow; };
    // The cases build on each other, so their order matters. Starting with group 0 open: opening 1
    // counts once, opening 1 again counts nothing, a refused 2 leaves 1 open and counts nothing,
    // and going back to 0 counts once.
    const struct {
        int Group;
        bool Allow;
        int Active, Modified;
    } cases[] = {{1, true, 1, 1}, {1, true, 1, 0}, {2, false, 1, 0}, {0, true, 0, 1}};
    for (const auto& c : cases) {
        allow = c.Allow;
        // Adding groups and setting the active one may already have notified the designer, so the
        // count is cleared to cover ExpandGroup alone.
        bar->Modified = 0;
        bar->ViewInfo()->ExpandGroup(groups[c.Group]);
        EXPECT_EQ(bar->ActiveGroup(), groups[c.Active]) << c.Group << " " << c.Allow;
        EXPECT_EQ(bar->Modified, c.Modified) << c.Group << " " << c.Allow;
    }
}

// Covers three ways to a visible link: scrolling down until it fits, scrolling up to a link above
// the items, and placing a link at the top on request. The link's group is closed at first, so it
// must be opened too.
TEST_F(ViewsTest, MakeLinkVisibleScrollsTheLinkIntoTheItems) {
    TdxNavBar* bar = MakeNavBar(0, 150);
    TdxNavBarGroup* other = AddGroup(bar, L"Other");
    TdxNavBarGroup* group = AddGroup(bar, L"Links");
    std::vector<TdxNavBarItemLink*> links;
    for (int i = 0; i < 12; ++i) links.push_back(AddLink(bar, group));
    bar->SetActiveGroup(other);
    int steps = 0;
    group->OnTopVisibleLinkChanged = [&](TObject*) { ++steps; };

    bar->ViewInfo()->MakeLinkVisible(links[9], false);
    EXPECT_EQ(bar->ActiveGroup(), group) << "the link's group opens";
    TdxNavBarGroupViewInfo* info = GroupInfo(bar, group);
    TdxNavBarLinkViewInfo* link = LinkInfo(bar, links[9]);
    const int top = group->TopVisibleLinkIndex();
    EXPECT_GT(top, 0);
    EXPECT_LE(link->Rect.bottom, info->ItemsRect.bottom) << "the link fits";
    // All links have the same caption and so the same height, and one step less would put this one
    // a link's height lower. If the items ended at 130 and links were 24 high, its bottom would
    // have to lie from 107 to 130.
    EXPECT_GT(link->Rect.bottom + RectHeight(link->Rect), info->ItemsRect.bottom) << "and not one step earlier";
    // The event fires once for each index passed on the way from 0, so the number of calls equals
    // the final index.
    EXPECT_EQ(steps, top) << "one link at a time";

    bar->ViewInfo()->MakeLinkVisible(links[2], false);
    EXPECT_EQ(group->TopVisibleLinkIndex(), 2) << "a link above the items becomes the top one";
    // The true flag asks for the top place itself, so the least scroll that would show the link is
    // not enough.
    bar->ViewInfo()->MakeLinkVisible(links[4], true);
    EXPECT_EQ(group->TopVisibleLinkIndex(), 4) << "asked to be the top one";
}

// A link taller than the items can never have its bottom inside them. A search that stepped on
// until it fits would go past the link, to index 2, which the third link makes possible.
TEST_F(ViewsTest, MakeLinkVisibleMakesALinkTallerThanTheItemsTheTopOne) {
    TdxNavBar* bar = MakeNavBar(0, 110);
    TdxNavBarGroup* group = AddGroup(bar);
    group->SetLinksUseSmallImages(false);
    AddLink(bar, group, L"A");
    std::wstring words;
    // Forty words make 200 characters, far more than one line of a 200 pixel wide bar holds, so
    // the caption has to wrap. The assertion below makes sure that the link did become taller than
    // the items.
    for (int i = 0; i < 40; ++i) words += L"word ";
    TdxNavBarItemLink* tall = AddLink(bar, group, words);
    AddLink(bar, group, L"C");
    TdxNavBarGroupViewInfo* info = GroupInfo(bar, group);
    ASSERT_GT(RectHeight(LinkInfo(bar, tall)->Rect), RectHeight(info->ItemsRect));
    bar->ViewInfo()->MakeLinkVisible(tall, false);
    EXPECT_EQ(group->TopVisibleLinkIndex(), 1) << "the tall link at the top, not stepped past";
}

// ---------------------------------------------------------------------------
// Draw order
// ---------------------------------------------------------------------------

TEST_F(ViewsTest, AHandledCaptionStillGetsItsFocusFrame) {
    // A handler that claims the caption replaces its drawing but not the focus frame, which is
    // expected on top of what the handler painted.
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* group = AddGroup(bar);
    bar->SetTabStop(true);
    // The bar can take the keyboard focus just when its form is in front. The assertion after it
    // stops the test here if that failed, since without focus there is no frame to look for.
    SetForegroundWindow(form->Handle());
    bar->SetFocus();
    ASSERT_TRUE(bar->Focused());
    bar->SetFocusedObject(group->CaptionPanelIAccessibilityHelper());
    // The focused object was changed after the last layout and painting lays nothing out, so a new
    // layout is needed for FocusRect to be filled in.
    bar->RequestLayout(lcRecalculate);
    int captions = 0;
    bar->OnCustomDrawGroupCaption() = [&](TObject*, TCanvas* canvas, TdxNavBarGroupViewInfo* info, bool& handled) {
        ++captions;
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(info->CaptionRect);
        handled = true;
    };
    const auto dib = Render(bar);
    EXPECT_EQ(captions, 1);
    TdxNavBarGroupViewInfo* info = GroupInfo(bar, group);
    const TRect focus = info->FocusRect;
    ASSERT_FALSE(RectIsEmpty(focus));
    const COLORREF dots = Rgb(info->CaptionFontColor());
    // The frame lies one pixel inside FocusRect, so its top row is focus.top + 1 and its columns
    // end at focus.right - 2. Pixels with an odd x + y are dots and the others keep the handler's
    // red.
    const int y = focus.top + 1;
    for (int x = focus.left + 1; x < focus.right - 1; ++x)
        EXPECT_TRUE(Is(dib->At(x, y), (x + y) % 2 ? dots : RGB(255, 0, 0))) << Where("focus frame", x, y);
}

TEST_F(ViewsTest, DrawFocusRectDotsTheFrameOnePixelInside) {
    TdxNavBar* bar = MakeNavBar(0);
    // One pixel inside this rectangle the frame covers columns 11 to 18 and rows 11 to 14. With
    // dots where x + y is odd, (11, 12) is a dot and (11, 11) is not.
    const TRect r{10, 10, 20, 16};
    // DrawFocusRect takes no canvas, so it is called from inside a paint, when the painter has
    // one. The bar has no groups, so nothing is painted over the result.
    bar->OnCustomDrawBackground() = [&](TObject*, TCanvas* canvas, TdxNavBarViewInfo*, bool& handled) {
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(TRect{0, 0, 200, 400});
        bar->Painter()->DrawFocusRect(r, clRed);
        // A rectangle of no width must draw nothing. The area checked below reaches past it, so a
        // stray dot would be found.
        bar->Painter()->DrawFocusRect(TRect{30, 30, 30, 40}, clRed);
        handled = true;
    };
    const auto dib = Render(bar);
    for (int y = 5; y < 45; ++y)
        for (int x = 5; x < 35; ++x) {
            const bool onFrame = x >= 11 && x <= 18 && y >= 11 && y <= 14 && (x == 11 || x == 18 || y == 11 || y == 14);
            const bool dot = onFrame && (x + y) % 2 == 1;
            EXPECT_TRUE(Is(dib->At(x, y), dot ? RGB(255, 0, 0) : RGB(255, 255, 255))) << Where("pixel", x, y);
        }
}

TEST_F(ViewsTest, GroupsOutsideTheClipRegionAreNotDrawn) {
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* a = AddGroup(bar, L"A");
    TdxNavBarGroup* b = AddGroup(bar, L"B");
    std::vector<TdxNavBarGroup*> drawn;
    bar->OnCustomDrawGroupCaption() = [&](TObject*, TCanvas*, TdxNavBarGroupViewInfo* info, bool&) {
        drawn.push_back(info->Group());
    };
    TDib dib(200, 400);
    const TRect bottom = GroupInfo(bar, b)->Rect;
    const HRGN clip = CreateRectRgn(bottom.left, bottom.top, bottom.right, bottom.bottom);
    SelectClipRgn(dib.DC(), clip);
    // SelectClipRgn keeps a copy of the region, so the handle can be deleted before the paint.
    DeleteObject(clip);
    bar->PaintTo(dib.DC(), 0, 0);
    EXPECT_EQ(drawn, std::vector<TdxNavBarGroup*>{b});
    drawn.clear();
    // A null region removes the clipping. The second paint shows that the first group was left out
    // because of the region and not for some other reason.
    SelectClipRgn(dib.DC(), nullptr);
    bar->PaintTo(dib.DC(), 0, 0);
    EXPECT_EQ(drawn, (std::vector<TdxNavBarGroup*>{a, b}));
}

TEST_F(ViewsTest, LinksAreDrawnOnlyWhenTheirTopLiesInTheItems) {
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* group = AddGroup(bar);
    TdxNavBarItemLink* links[3] = {AddLink(bar, group, L"0"), AddLink(bar, group, L"1"), AddLink(bar, group, L"2")};
    TdxNavBarGroupViewInfo* info = GroupInfo(bar, group);
    // Painting lays nothing out, so these places hold for the paint.
    TdxNavBarLinkViewInfo* onEdge = LinkInfo(bar, links[1]);
    // The limit itself still counts: with items ending at 400, a link whose top is at 400 is drawn
    // and one at 401 is not. Link 0 stays where the layout put it.
    onEdge->DoOffset(0, info->ItemsRect.bottom - onEdge->Rect.top);
    TdxNavBarLinkViewInfo* below = LinkInfo(bar, links[2]);
    below->DoOffset(0, info->ItemsRect.bottom + 1 - below->Rect.top);
    std::vector<TdxNavBarItemLink*> drawn;
    bar->OnCustomDrawLink() = [&](TObject*, TCanvas*, TdxNavBarLinkViewInfo* link, bool&) {
        drawn.push_back(link->Link());
    };
    Render(bar);
    EXPECT_EQ(drawn, (std::vector<TdxNavBarItemLink*>{links[0], links[1]}));
}

// ---------------------------------------------------------------------------
// Images and group controls
// ---------------------------------------------------------------------------

// A list of one 16 x 16 image in color.
TImageList* SolidImages(TComponent* owner, TColor color) {
    // The owner given by the callers is the form, so the list goes with it. Add copies the
    // bitmap's pixels, which lets the local bitmap end with this function.
    auto* images = new TImageList(owner, 16, 16);
    TBitmap bitmap(16, 16, pf24bit);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&bitmap, nullptr);
    return images;
}

TEST_F(ViewsTest, LinkImagesByState) {
    TdxNavBar* bar = MakeNavBar(0);
    bar->SetSmallImages(SolidImages(form, clRed));
    TdxNavBarGroup* group = AddGroup(bar);
    TdxNavBarItemLink* link = AddLink(bar, group);
    link->Item()->SetSmallImageIndex(0);
    // Renders anew on each call, so it shows the state set just before it.
    auto centre = [&] {
        const auto dib = Render(bar);
        const TPoint m = Centre(LinkInfo(bar, link)->ImageRect);
        return dib->At(m.x, m.y);
    };
    EXPECT_TRUE(Is(centre(), RGB(255, 0, 0))) << "enabled";
    link->Item()->SetEnabled(false);
    // The exact shade of a greyed image is left open. It must just differ from the red image and
    // from the group's background, which together mean drawn but changed.
    const TRgb greyed = centre();
    EXPECT_FALSE(Is(greyed, RGB(255, 0, 0))) << "a disabled link's image is greyed";
    EXPECT_FALSE(Is(greyed, Rgb(GroupInfo(bar, group)->BgBackColor()))) << "but drawn";
    link->Item()->SetEnabled(true);
    // No other image index is set, so the hot list is read with the same small image index, 0.
    bar->OptionsImage()->SetHotSmallImages(SolidImages(form, clBlue));
    bar->SetHotTrackedLink(link);
    EXPECT_TRUE(Is(centre(), RGB(0, 0, 255))) << "a hot link takes the hot list";
}

TEST_F(ViewsTest, GroupControlsPaintTheViewsControlValuesOnlyWithUseStyle) {
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* group = AddGroup(bar);
    group->SetUseControl(true);
    group->SetShowControl(true);
    bar->GetDefaultStyles()->GroupControl()->SetBackColor(clTeal);
    // Both background colours are set alike, so a gradient between them is flat and the pixel in
    // the middle can be compared exactly.
    bar->GetDefaultStyles()->GroupControl()->SetBackColor2(clTeal);
    TdxNavBarGroupControl* control = group->Control();
    bar->RequestLayout(lcRebuild);
    for (bool useStyle : {true, false}) {
        control->SetUseStyle(useStyle);
        TDib dib(control->Width(), control->Height());
        // The control is painted by itself into a bitmap of its own size, so the bar's painting
        // has no part in the result.
        control->PaintTo(dib.DC(), 0, 0);
        EXPECT_TRUE(Is(dib.At(control->Width() / 2, control->Height() / 2), useStyle ? Rgb(clTeal) : Rgb(clBtnFace)))
            << "UseStyle " << useStyle;
    }
}

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

TEST_F(ViewsTest, PaintingEachViewAHundredTimesLeavesNoWindowOrHandle) {
    for (int view = 0; view <= 4; ++view) {
        TdxNavBar* bar = MakeNavBar(view, 150);
        TdxNavBarGroup* group = AddGroup(bar);
        AddGroup(bar);
        for (int i = 0; i < 10; ++i) AddLink(bar, group);
        // The hot link and the scrolled group bring the selection and the scroll buttons into the
        // paint, so their drawing is covered by the count as well.
        bar->SetHotTrackedLink(group->Link(1));
        group->SetTopVisibleLinkIndex(1);
        TDib dib(200, 150);
        auto paint = [&] { bar->PaintTo(dib.DC(), 0, 0); };
        // The first paint happens before anything is counted, so what is created once and then
        // kept is not taken for a leak.
        paint();
        const int windows = ThreadWindowCount();
        EXPECT_EQ(testsupport::HandlesLeftBy(paint), 0) << "view " << view;
        EXPECT_EQ(ThreadWindowCount(), windows) << "view " << view;
        bar->Free();
    }
}

}  // namespace
