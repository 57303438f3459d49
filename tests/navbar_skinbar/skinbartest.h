// What the tests of the skin-based explorer bars (views 18 and 19) share: a
// bar on a shown form with four groups and twenty links, taller than its
// client so that the scroll bar shows; its helper and renders; the default
// colour scheme put back after each test.
#pragma once

#include "tests/support/inputtest.h"
#include "tests/support/dibprobe.h"
#include "tests/support/navbarviews.h"

#include "ui/navbar/model/dxNavBarScrollBar.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice12ExplorerBar.h"
#include "ui/navbar/views/dxNavBarOffice12Views.h"
#include "ui/navbar/views/dxNavBarSkinBasedExplorerBar.h"
#include "ui/navbar/views/dxNavBarVistaViews.h"

#include "platform/graphics/imglist.h"

#include <memory>
#include <string>

#define SKIP_WITHOUT_GDIPLUS() \
    if (!IsGdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available"

namespace skinbartest {

using testsupport::SkinElementReference;
using testsupport::TDib;

class SkinBarFixture : public inputtest::NavBarInputTest {
protected:
    // Groups: "Inbox" with an image and links 0 to 7 (link 5 disabled);
    // "Control" showing a resizable group control; "Archive" collapsed with
    // links 8 to 13; "Notes" without expand button, links 14 to 19.
    TdxNavBar* MakeBar(int view, int height = 360) {
        TdxNavBar* bar = MakeNavBar(view, height);
        // The bar owns its image list, which goes with it.
        auto* images = new TImageList(bar, 16, 16);
        TBitmap bitmap(16, 16, pf24bit);
        bitmap.Canvas()->Brush()->SetColor(clRed);
        bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images->Add(&bitmap, nullptr);
        bar->SetSmallImages(images);
        inbox = AddGroup(bar, L"Inbox");
        inbox->SetSmallImageIndex(0);
        control = AddGroup(bar, L"Control");
        control->SetUseControl(true);
        control->SetShowControl(true);
        control->OptionsGroupControl()->SetAllowControlResizing(true);
        control->Control()->SetOriginalHeight(60);
        archive = AddGroup(bar, L"Archive");
        archive->SetExpanded(false);
        notes = AddGroup(bar, L"Notes");
        notes->SetShowExpandButton(false);
        int n = 0;
        for (TdxNavBarGroup* group : {inbox, archive, notes})
            for (int i = 0; i < (group == inbox ? 8 : 6); ++i, ++n) AddLink(bar, group, L"Link " + std::to_wstring(n));
        inbox->Link(5)->Item()->SetEnabled(false);
        bar->RequestLayout(lcRebuild);
        return bar;
    }
    void TearDown() override {
        // A scheme set by a test is the default of the painters that follow.
        Office12DefaultColorScheme() = L"Blue";
        inputtest::NavBarInputTest::TearDown();
    }

    static TdxNavBarSkinBasedPainterHelper* Helper(TdxNavBar* bar) { return ExplorerBarPainterHelper(bar->Painter()); }
    static TdxNavBarOffice12ExplorerBarPainter* Office12(TdxNavBar* bar) {
        return dynamic_cast<TdxNavBarOffice12ExplorerBarPainter*>(bar->Painter());
    }
    // The element as the loaded skin stores it.
    static TdxSkinElement* Stored(TdxNavBar* bar, const wchar_t* group, const wchar_t* name) {
        return Helper(bar)->SkinInfo()->Skin()->GroupByName(group)->ElementByName(name);
    }
    static TdxNavBarExplorerBarGroupViewInfo* Info(TdxNavBar* bar, TdxNavBarGroup* group) {
        return static_cast<TdxNavBarExplorerBarGroupViewInfo*>(bar->ViewInfo()->GetGroupViewInfoByGroup(group));
    }
    // The group of another bar made by MakeBar in the place of group (the
    // members name the groups of the bar made last).
    static TdxNavBarGroup* Twin(TdxNavBar* other, TdxNavBarGroup* group) {
        return other->Groups()->Items(group->GetIndex());
    }
    static TdxNavBarLinkViewInfo* LinkInfo(TdxNavBar* bar, TdxNavBarItemLink* link) {
        return bar->ViewInfo()->GetLinkViewInfoByLink(link);
    }

    // The bar laid out now and its client rendered into a 32-bit bitmap.
    static std::unique_ptr<TDib> Render(TdxNavBar* bar) {
        bar->Update();
        auto dib = std::make_unique<TDib>(bar->Width(), bar->Height());
        bar->PaintTo(dib->DC(), 0, 0);
        return dib;
    }

    TdxNavBarGroup* inbox = nullptr;
    TdxNavBarGroup* control = nullptr;
    TdxNavBarGroup* archive = nullptr;
    TdxNavBarGroup* notes = nullptr;
};

}  // namespace skinbartest
