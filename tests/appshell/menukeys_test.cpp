// The main window's menu bar from the keyboard: F10 enters keyboard
// navigation on the bar chrome's menu bar, the arrows move along it and Down
// opens the selected menu with its first entry selected; Esc twice backs out.
#include "tests/appshell/appshell_test_util.h"

#include <windows.h>

#include "tests/support/realinput.h"
#include "tests/support/testsupport.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

namespace {

using testsupport::PumpUntil;

class MenuKeysTest : public MainWindowTest {};

TEST_F(MenuKeysTest, F10RightRightDownOpensTheEffectMenuWithItsFirstEntrySelected) {
    Make();
    form->Show();
    SetForegroundWindow(form->Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    TdxBarControl* menuBar = dxBarToolbarWindow(bars().Bar(L"MainMenu"));
    ASSERT_NE(menuBar, nullptr);
    for (WORD key : {WORD(VK_F10), WORD(VK_RIGHT), WORD(VK_RIGHT), WORD(VK_DOWN)}) {
        testsupport::PressKeys({key});
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
    auto openMenu = [&] {
        auto* menu = dynamic_cast<TdxBarSubMenuControl*>(menuBar->ChildBarControl());
        return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu : nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] { return openMenu() && openMenu()->GetSelectedControl(); }, 3000));
    TdxBarItemLinks* effect = MenuLinks(L"&Effect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(openMenu()->ItemLinks(), effect);
    EXPECT_EQ(openMenu()->GetSelectedControl(), effect->GetVisibleItem(0)->Control());
    testsupport::PressKeys({VK_ESCAPE});
    testsupport::PressKeys({VK_ESCAPE});
    EXPECT_TRUE(PumpUntil([] { return dxBarActiveControl == nullptr; }, 3000));
}

}  // namespace
