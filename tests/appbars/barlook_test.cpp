// What the main window's bars show on the screen: the menu bar's entries
// carry no drop-down arrow and their captions, drawn, stay inside them.
#include "tests/appshell/appshell_test_util.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <cstdlib>

#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/model/dxBarItemControl.h"
#include "ui/bars/model/dxBarItemLinks.h"
#include "ui/bars/model/dxBars.h"

namespace {

class BarLookTest : public MainWindowTest {
protected:
    // The window made and shown with its bars laid out.
    void MakeShown() {
        Make(L"Velmora");
        form->Show();
        testsupport::PumpFor(100);
    }
};

// A menu bar's entries are drawn without the drop-down arrow that
// sub-items on toolbars and in menus show (it showed as "File" with an
// arrow after it).
TEST_F(BarLookTest, MenuBarEntriesShowNoDropDownArrow) {
    MakeShown();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    TdxBarItemLinks* links = menuBar->ItemLinks();
    ASSERT_EQ(links->Count(), 11);
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* link = links->GetItem(i);
        TdxBarItemControl* control = link->Control();
        ASSERT_NE(control, nullptr) << i;
        control->CalcDrawParams(true);
        auto* params = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams());
        ASSERT_NE(params, nullptr);
        EXPECT_TRUE(params->NoArrow) << UTF8Encode(link->Caption());
    }
}

// A menu-bar entry's caption, as the capture shows it, has ink inside the
// entry and none in its last two columns: the caption is drawn in the font
// it was measured with (it used to come out in the DC's own, larger font,
// run past the entry and be overdrawn by the next one: "Noise Reductic").
TEST_F(BarLookTest, MenuBarCaptionsStayInsideTheirEntries) {
    MakeShown();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    TdxBarItemLinks* links = menuBar->ItemLinks();
    ASSERT_EQ(links->Count(), 11);
    const HWND barWindow = links->GetItem(0)->GetBarControl()->Handle();
    const TWindowCapture shot = CaptureWindow(barWindow);
    RECT window{};
    GetWindowRect(barWindow, &window);
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* link = links->GetItem(i);
        const TRect r = link->ItemRect();
        const auto pixel = [&](int x, int y) {
            const TPoint s = link->GetBarControl()->ClientToScreen(TPoint{x, y});
            return ColorToRGB(shot.Pixel(s.x - window.left, s.y - window.top));
        };
        // Ink: far from the entry's background, read on the same row at
        // the entry's left edge, which the caption's margin keeps free.
        const auto ink = [&](int x, int y) {
            const TColor a = pixel(x, y), b = pixel(r.left, y);
            return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                       std::abs(GetBValue(a) - GetBValue(b)) > 150;
        };
        int inked = 0, atEdge = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) inked += ink(x, y);
            atEdge += ink(r.right - 1, y) + ink(r.right - 2, y);
        }
        const std::string caption = UTF8Encode(link->Caption());
        EXPECT_GT(inked, 10) << caption << ": no caption drawn";
        EXPECT_EQ(atEdge, 0) << caption << ": the caption runs to the entry's edge";
    }
}

}  // namespace
