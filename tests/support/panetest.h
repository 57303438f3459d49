// The fixtures of the navigation pane's tests: a shown form (the input
// fixture's), the pane's view info, 32-bit renders and their gradients; a
// default pane of six groups.
#pragma once

#include "tests/support/inputtest.h"
#include "tests/support/dibprobe.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarOptions.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"

#include "platform/graphics/imglist.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace panetest {

inline COLORREF Rgb(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

class PaneTest : public inputtest::NavBarInputTest {
protected:
    static TdxNavBarNavigationPaneViewInfo* Pane(TdxNavBar* bar) {
        return static_cast<TdxNavBarNavigationPaneViewInfo*>(bar->ViewInfo());
    }
    // The bar laid out now, and rendered into a 32-bit bitmap with its
    // child windows.
    static std::unique_ptr<testsupport::TDib> Render(TdxNavBar* bar) {
        bar->Update();
        auto dib = std::make_unique<testsupport::TDib>(bar->Width(), bar->Height());
        bar->PaintTo(dib->DC(), 0, 0);
        return dib;
    }
    // The first and last rows of a vertical gradient at column x.
    static void ExpectGradient(const testsupport::TDib& dib, int x, int top, int bottom, TColor color1, TColor color2,
                               const char* what) {
        EXPECT_TRUE(testsupport::Near(dib.At(x, top), testsupport::RgbOf(Rgb(color1)))) << what << " first row";
        EXPECT_TRUE(testsupport::Near(dib.At(x, bottom - 1), testsupport::RgbOf(Rgb(color2)))) << what << " last row";
    }
    static int ButtonHeight(TdxNavBarGroupViewInfo* button) {
        return std::max(4 + MeasureFontLineHeight(button->CaptionFont()), 16 + 2 * 4);
    }
};

// Six groups (or the first count of them), each with a link, and a list of
// 16 x 16 images that all but the last group show.
class NavPaneTest : public PaneTest {
protected:
    TdxNavBar* MakePane(int height = 400, int width = 200, int count = 6) {
        TdxNavBar* bar = MakeNavBar(13, height);
        bar->SetWidth(width);
        auto* images = new TImageList(form, 16, 16);
        TBitmap bitmap(16, 16, pf24bit);
        bitmap.Canvas()->Brush()->SetColor(clRed);
        bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images->Add(&bitmap, nullptr);
        bar->SetSmallImages(images);
        const wchar_t* captions[] = {L"&Mail", L"&Calendar", L"C&ontacts", L"&Tasks", L"&Notes", L"&Folders"};
        for (int i = 0; i < count; ++i) {
            const std::wstring caption = captions[i];
            TdxNavBarGroup* group = AddGroup(bar, caption);
            AddLink(bar, group, caption + L" link");
            groups.push_back(group);
        }
        for (int i = 0; i + 1 < static_cast<int>(groups.size()); ++i) groups[i]->SetSmallImageIndex(0);
        bar->Update();
        return bar;
    }
    static TdxNavBarNavigationPaneViewOptions* Options(TdxNavBar* bar) { return bar->OptionsView()->NavigationPane(); }
    static TdxNavBarNavigationPaneBehaviorOptions* Behavior(TdxNavBar* bar) {
        return bar->OptionsBehavior()->NavigationPane();
    }
    static TdxNavBarNavigationPaneController* Controller(TdxNavBar* bar) {
        return static_cast<TdxNavBarNavigationPaneController*>(bar->Controller());
    }
    // The groups shown as buttons and as overflow icons, in order.
    static std::vector<TdxNavBarGroup*> Buttons(TdxNavBar* bar) {
        std::vector<TdxNavBarGroup*> result;
        TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
        for (int i = pane->FirstButtonIndex(); i < pane->GroupCount(); ++i) result.push_back(pane->Groups(i)->Group());
        return result;
    }
    static std::vector<TdxNavBarGroup*> Overflow(TdxNavBar* bar) {
        std::vector<TdxNavBarGroup*> result;
        TdxNavBarOverflowPanelViewInfo* panel = Pane(bar)->OverflowPanelViewInfo();
        for (int i = 0; i < panel->ItemCount(); ++i) result.push_back(panel->Items(i).Group);
        return result;
    }

    std::vector<TdxNavBarGroup*> groups;
};

}  // namespace panetest
