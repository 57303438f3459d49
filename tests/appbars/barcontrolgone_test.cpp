// A toolbar button of the main window whose control goes while the pointer
// rests on it: its tooltip and its hint in the status bar go with it.
#include "tests/appbars/barsinfront.h"

#include <windows.h>

#include <string>

#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/realinput.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"

namespace barcontrolgone_test {

using namespace barsinfront;

class BarControlGoneTest : public BarsInFrontTest {
protected:
    void TearDown() override {
        if (form) bars().Manager()->HideHint();
        BarsInFrontTest::TearDown();
    }
};

// The pointer rests on Play of the Transport toolbar until its tooltip and
// its status-bar hint show; the button is then taken off the toolbar (its
// link hidden, so its control goes while the link stays). The tooltip goes
// at once, the toolbar keeps no hint of it, and the status bar no longer
// names it.
TEST_F(BarControlGoneTest, AButtonTakenOffUnderTheRestingPointerTakesItsTooltipAndStatusHint) {
    DeleteBarStore();
    MakeActive();
    TdxBarItemLink* play = Link(L"Transport", L"&Play");
    ASSERT_TRUE(play && play->Control());
    TCustomdxBarControl* window = play->GetBarControl();
    const TScopeGuard restore([&] { play->SetVisible(true); });
    ASSERT_TRUE(testsupport::MovePointerTo(LinkCentre(play)));
    ASSERT_TRUE(PumpUntil([] { return ShownHint() == L"Play (F9)"; }))
        << "the tooltip shows \"" << UTF8Encode(ShownHint()) << "\"";
    ASSERT_TRUE(PumpUntil([&] { return bars().PanelText(1, 4) == L"Play"; }))
        << "the status bar shows \"" << UTF8Encode(bars().PanelText(1, 4)) << "\"";

    play->SetVisible(false);
    ASSERT_EQ(play->Control(), nullptr) << "the hidden button keeps its control";
    EXPECT_EQ(ShownHint(), L"") << "the tooltip of the gone button stays up";
    EXPECT_EQ(window->Hint(), L"") << "the toolbar keeps the gone button's hint";
    EXPECT_TRUE(PumpUntil([&] { return bars().PanelText(1, 4) != L"Play"; }))
        << "the status bar still names the gone button";
    EXPECT_NE(ShownHint(), L"Play (F9)");
}

}  // namespace barcontrolgone_test
