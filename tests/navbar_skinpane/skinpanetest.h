// What the tests of view 17 share: a pane of five groups with a link each,
// its header and overflow panel shown and collapsible, its painter and
// helper; the default colour scheme put back after each test.
#pragma once

#include "tests/navbar_pane/panetest.h"

#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice12Views.h"
#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

#include <string>

#define SKIP_WITHOUT_GDIPLUS() \
    if (!IsGdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available"

namespace skinpanetest {

class SkinPaneFixture : public panetest::PaneTest {
protected:
    TdxNavBar* MakeSkinPane(int view = 17) {
        TdxNavBar* bar = MakeNavBar(view, 400);
        bar->OptionsView()->NavigationPane()->SetShowHeader(true);
        bar->OptionsView()->NavigationPane()->SetShowOverflowPanel(true);
        bar->OptionsBehavior()->NavigationPane()->SetCollapsible(true);
        for (int i = 0; i < 5; ++i) {
            TdxNavBarGroup* group = AddGroup(bar, L"Group " + std::to_wstring(i));
            AddLink(bar, group, L"Link " + std::to_wstring(i));
        }
        bar->Update();
        return bar;
    }
    static TdxNavBarOffice12NavPanePainter* Painter(TdxNavBar* bar) {
        return dynamic_cast<TdxNavBarOffice12NavPanePainter*>(bar->Painter());
    }
    static TdxNavBarSkinBasedPainterHelper* Helper(TdxNavBar* bar) { return NavPanePainterHelper(bar->Painter()); }
    void TearDown() override {
        // A scheme set by a test is the default of the painters that follow.
        Office12DefaultColorScheme() = L"Blue";
        panetest::PaneTest::TearDown();
    }
};

}  // namespace skinpanetest
