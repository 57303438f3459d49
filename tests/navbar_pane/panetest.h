// The fixture of the navigation pane's tests: a shown form (the input
// fixture's), the pane's view info, 32-bit renders and their gradients.
#pragma once

#include "tests/navbar_input/inputtest.h"
#include "tests/support/dibprobe.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"

#include <algorithm>
#include <memory>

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

}  // namespace panetest
