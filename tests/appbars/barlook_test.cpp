// What the main window's bars show on the screen: the menu bar's entries
// carry no drop-down arrow and their captions, drawn, stay inside them; the
// File toolbar's large buttons show their glyphs.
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

// Whether the captured bar window shows ink at the client point (x, y) of
// link's bar: a colour far from the background, read on the same row at the
// link's left edge, which the item's margin keeps free.
bool InkAt(const TWindowCapture& shot, const RECT& window, TdxBarItemLink* link, int x, int y) {
    const auto pixel = [&](int px) {
        const TPoint s = link->GetBarControl()->ClientToScreen(TPoint{px, y});
        return ColorToRGB(shot.Pixel(s.x - window.left, s.y - window.top));
    };
    const TColor a = pixel(x), b = pixel(link->ItemRect().left);
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b)) > 150;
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
        const auto ink = [&](int x, int y) { return InkAt(shot, window, link, x, y); };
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

// Every large button of the File toolbar shows its glyph: ink over a good
// part of the glyph's place (the glyph frame used to lay the background over
// the glyph just drawn, which left only the captions).
TEST_F(BarLookTest, TheFileToolbarsLargeButtonsShowTheirGlyphs) {
    MakeShown();
    TdxBar* fileBar = bars().Bar(L"File");
    ASSERT_NE(fileBar, nullptr);
    TdxBarItemLinks* links = fileBar->ItemLinks();
    ASSERT_GT(links->Count(), 0);
    const HWND barWindow = links->GetItem(0)->GetBarControl()->Handle();
    const TWindowCapture shot = CaptureWindow(barWindow);
    RECT window{};
    GetWindowRect(barWindow, &window);
    int checked = 0;
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        const TRect image = link->Control()->ViewInfo()->ImageBounds();
        if (IsRectEmpty(&image)) continue;
        int inked = 0;
        for (int y = image.top; y < image.bottom; ++y)
            for (int x = image.left; x < image.right; ++x) inked += InkAt(shot, window, link, x, y);
        const int area = (image.right - image.left) * (image.bottom - image.top);
        EXPECT_GT(inked * 5, area) << UTF8Encode(link->Caption()) << ": " << inked << " of " << area;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

}  // namespace
