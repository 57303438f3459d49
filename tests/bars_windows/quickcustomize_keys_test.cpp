// The more-buttons popup and the keyboard: a key it works with (the arrows
// moving in it, the modifiers held for a key to come) keeps it open, any
// other key closes it and goes on to the focused control; and the popup
// hides when its bar window is deactivated.
#include "quickform.h"

#include "../support/realinput.h"
#include "ui/bars/access/dxBarNavigationController.h"
#include "ui/bars/core/dxBarRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The bar units are started around the whole program (quickcustomize_test.cpp).

namespace quickcustomize_keys_test {

using namespace toolbar_fixture;
using quick_fixture::QuickForm;

TEST(QuickCustomizationKeys, KeysThePopupWorksWithKeepItOpenOthersCloseItAndGoOn) {
    struct Case {
        const char* name;
        std::vector<WORD> keys;
        bool staysOpen;
        WORD reachesTarget;  // the key the focused control gets, 0 for none
    };
    const std::vector<Case> cases = {
        {"Down moves into the popup", {VK_DOWN}, true, 0},
        {"Right moves in the popup", {VK_RIGHT}, true, 0},
        {"Shift alone", {VK_SHIFT}, true, 0},
        {"Ctrl alone", {VK_CONTROL}, true, 0},
        {"a letter", {'Q'}, false, 'Q'},
        {"F2", {VK_F2}, false, VK_F2},
        {"Esc", {VK_ESCAPE}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuickForm f;
        ASSERT_NE(f.OpenShortenedPopup(), nullptr);
        ASSERT_EQ(dxBarActiveControl, nullptr) << "no bar window is active";
        f.target->keyDowns.clear();
        testsupport::PressKeys(c.keys);
        PumpApplicationFor(150);
        EXPECT_EQ(f.Popup() != nullptr, c.staysOpen);
        EXPECT_EQ(Window(f.tools)->GetMarkDrawState() == 2, c.staysOpen);
        const std::vector<WORD>& got = f.target->keyDowns;
        if (c.reachesTarget) {
            EXPECT_NE(std::find(got.begin(), got.end(), c.reachesTarget), got.end()) << "the key went on";
        }
    }
}

// Down enters a popup opened by the mouse at its first entry, which
// activates it; Right moves on along the entries.
TEST(QuickCustomizationKeys, TheArrowsSelectTheEntriesOfThePopup) {
    QuickForm f;
    TdxBarQuickControl* popup = f.OpenShortenedPopup();
    ASSERT_NE(popup, nullptr);
    testsupport::PressKeys({VK_DOWN});
    ASSERT_TRUE(PumpApplicationUntil([&] { return f.Popup() && popup->GetSelectedControl() != nullptr; }));
    TdxBarItemControl* first = popup->GetSelectedControl();
    EXPECT_EQ(first, popup->ItemLinks()->GetVisibleItem(0)->Control());
    EXPECT_EQ(dxBarActiveControl, popup);
    testsupport::PressKeys({VK_RIGHT});
    ASSERT_TRUE(PumpApplicationUntil([&] { return f.Popup() && popup->GetSelectedControl() != first; }));
    EXPECT_EQ(popup->GetSelectedControl(), popup->ItemLinks()->GetVisibleItem(1)->Control());
}

TEST(QuickCustomizationKeys, ThePopupHidesWhenItsBarWindowIsDeactivated) {
    QuickForm f;
    TdxBarQuickControl* popup = f.OpenShortenedPopup();
    ASSERT_NE(popup, nullptr);
    testsupport::PressKeys({VK_DOWN});
    ASSERT_TRUE(PumpApplicationUntil([&] { return f.Popup() && popup->IsActivated(); }));
    popup->ChangeActive(false);
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.Popup() == nullptr; }));
    EXPECT_NE(Window(f.tools)->GetMarkDrawState(), 2);
}

}  // namespace quickcustomize_keys_test
