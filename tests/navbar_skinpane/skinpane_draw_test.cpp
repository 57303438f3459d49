// View 17's drawing against references: the render of the bar is copied and
// the element the pane should have drawn is drawn over the copy with the
// same image, state and rectangle; where the element is opaque the two must
// agree, so a wrong element, image or state shows. Text and images drawn
// over an element are kept out of the compared area.
#include "tests/navbar_skinpane/skinpanetest.h"

#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace skinpanedrawtest {

using skinpanetest::SkinPaneFixture;
using testsupport::TDib;

class SkinPaneDrawTest : public SkinPaneFixture {
protected:
    // The render with element drawn over r on a copy of it.
    static std::unique_ptr<TDib> Reference(const TDib& render, TdxSkinElement* element, const TRect& r,
                                           int image = 0, TdxSkinElementState state = esNormal) {
        auto dib = std::make_unique<TDib>(render.Width(), render.Height());
        BitBlt(dib->DC(), 0, 0, render.Width(), render.Height(), render.DC(), 0, 0, SRCCOPY);
        TCanvas canvas;
        canvas.SetHandle(dib->DC());
        EXPECT_TRUE(DrawSkinElement(element, &canvas, r, image, state));
        canvas.SetHandle(nullptr);
        return dib;
    }
    // The pixels of area that differ between the two, at most a few named.
    static ::testing::AssertionResult Same(const TDib& actual, const TDib& expected, const TRect& area) {
        int differ = 0;
        std::string first;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (!testsupport::Near(actual.At(x, y), expected.At(x, y), 0)) {
                    if (++differ == 1) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differ << " pixels differ, first at " << first;
    }
};

// The splitter element, not the pane's own splitter. (The stored skins'
// two splitter images are alike, so the image index is not told apart here.)
TEST_F(SkinPaneDrawTest, TheSplitterShowsImage1ExpandedAndImage0Collapsed) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    ASSERT_NE(Helper(bar)->NavPaneSplitter(), nullptr);
    const TRect splitter = Pane(bar)->SplitterRect;
    ASSERT_FALSE(RectIsEmpty(splitter));
    auto render = Render(bar);
    const TRect inner = RectInflate(splitter, -1, -1);
    EXPECT_TRUE(Same(*render, *Reference(*render, Helper(bar)->NavPaneSplitter(), splitter, 1), inner));

    bar->OptionsBehavior()->NavigationPane()->SetCollapsed(true);
    auto collapsed = Render(bar);
    const TRect r = Pane(bar)->SplitterRect;
    ASSERT_FALSE(RectIsEmpty(r));
    EXPECT_TRUE(Same(*collapsed, *Reference(*collapsed, Helper(bar)->NavPaneSplitter(), r, 0), RectInflate(r, -1, -1)));
}

TEST_F(SkinPaneDrawTest, GroupButtonsIncludingTheRowAboveTheirCaptions) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    auto render = Render(bar);
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    int checked = 0;
    for (int i = pane->FirstButtonIndex(); i < pane->GroupCount(); ++i) {
        TdxNavBarGroupViewInfo* button = pane->Groups(i);
        const bool active = button->Group() == bar->ActiveGroup();
        TRect r = button->CaptionRect;
        r.top -= 1;
        // A strip at the right end, clear of the caption and image, and of
        // the element's edge columns; its first row is the one above the
        // caption, which the button covers (above the first button the
        // splitter, drawn after the buttons, covers it in turn).
        const bool first = i == pane->FirstButtonIndex();
        const TRect strip{r.right - 6, first ? r.top + 1 : r.top, r.right - 2, r.bottom - 1};
        auto reference =
            Reference(*render, Helper(bar)->NavPaneGroupButton(active), r, 0, GetSkinElementState(button->GetState()));
        EXPECT_TRUE(Same(*render, *reference, strip)) << "button " << i << (active ? " (active)" : "");
        EXPECT_FALSE(Same(*render, *Reference(*render, Helper(bar)->NavPaneGroupButton(!active), r), strip))
            << "button " << i << " is not drawn as the other kind";
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

TEST_F(SkinPaneDrawTest, HeaderAndOverflowPanelBackgrounds) {
    SKIP_WITHOUT_GDIPLUS();
    TdxNavBar* bar = MakeSkinPane();
    auto render = Render(bar);
    TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
    const TRect header = pane->HeaderRect;
    // Between the end of the header's text and its sign.
    const TRect headerStrip{pane->HeaderSignRect.left - 6, header.top + 1, pane->HeaderSignRect.left - 2,
                            header.bottom - 1};
    EXPECT_TRUE(Same(*render, *Reference(*render, Helper(bar)->NavPaneCaption(), header), headerStrip));
    TdxNavBarOverflowPanelViewInfo* panel = pane->OverflowPanelViewInfo();
    const TRect sign = panel->SignRect;
    ASSERT_FALSE(RectIsEmpty(sign));
    // The panel left of its icons (there are none with five groups shown as
    // buttons at this height) and the sign in its normal state.
    const TRect panelStrip{panel->PanelRect.left + 2, panel->PanelRect.top + 1, panel->PanelRect.left + 6,
                           panel->PanelRect.bottom - 1};
    EXPECT_TRUE(Same(*render, *Reference(*render, Helper(bar)->NavPaneOverflowPanel(), panel->PanelRect), panelStrip));
    EXPECT_TRUE(Same(*render, *Reference(*render, Helper(bar)->NavPaneOverflowPanelExpandItem(), sign),
                     RectInflate(sign, -1, -1)));
}

}  // namespace skinpanedrawtest
