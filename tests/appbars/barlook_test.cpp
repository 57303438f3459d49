// What the main window's bars show on the screen: the menu bar's entries
// carry no drop-down arrow.
#include "tests/appshell/appshell_test_util.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include "platform/controls/forms.h"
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

}  // namespace
