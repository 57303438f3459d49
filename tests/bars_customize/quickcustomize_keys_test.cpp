// The more-buttons popup and the keyboard: a key it works with (the arrows
// moving in it, the modifiers held for a key to come) keeps it open, any
// other key closes it and goes on to the focused control; and the popup
// hides when its bar window is deactivated.
#include "../support/quickform.h"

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
        EXPECT_TRUE(PumpApplicationUntilIdle());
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

// Up and Down between the rows of a popup with an entry selected: the
// buttons take neither, so the navigation controller searches in the key's
// direction: the nearest entry in the next row, however short that row is.
// The rows do not wrap round; the entry with a menu takes Up and Down itself
// and opens its menu.
TEST(QuickCustomizationKeys, UpAndDownMoveBetweenTheRowsOfThePopup) {
    const std::wstring access = L"&Add or Remove Buttons";
    struct Case {
        const char* name;
        std::wstring from;
        WORD key;
        std::wstring to;  // empty: the entry's menu opens
    };
    const std::vector<Case> cases = {
        {"Down to the entry below", L"B1", VK_DOWN, L"X1"},
        {"Up to the entry above", L"X2", VK_UP, L"B2"},
        {"Up in the first row stays", L"B1", VK_UP, L"B1"},
        {"Down past the end of the short row: its nearest entry", L"B5", VK_DOWN, L"X2"},
        {"Down from the second row", L"X0", VK_DOWN, access},
        {"Down on the entry with a menu opens it", access, VK_DOWN, L""},
        {"Up on the entry with a menu opens it", access, VK_UP, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuickForm f;
        TdxBarQuickControl* popup = f.OpenPopupWithRows();
        ASSERT_NE(popup, nullptr);
        // Down enters the popup at its first entry; the test then moves the
        // selection to the case's entry.
        testsupport::PressKeys({VK_DOWN});
        ASSERT_TRUE(PumpApplicationUntil([&] { return f.Popup() && popup->GetSelectedControl() != nullptr; }));
        TdxBarItemControl* from = QuickForm::Entry(popup, c.from);
        ASSERT_NE(from, nullptr);
        popup->SelectItemControl(from);
        ASSERT_EQ(popup->GetSelectedControl(), from);
        ASSERT_EQ(dxBarActiveControl, popup);

        testsupport::PressKeys({c.key});
        if (c.to.empty()) {
            TdxBarQuickAccessItem* item = f.AccessItem(popup);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(PumpApplicationUntil([&] { return item->ItemLinks()->BarControl() != nullptr; }));
            EXPECT_EQ(popup->GetSelectedControl(), from);
            continue;
        }
        TdxBarItemControl* to = QuickForm::Entry(popup, c.to);
        ASSERT_NE(to, nullptr);
        if (to == from)
            EXPECT_TRUE(PumpApplicationUntilIdle());
        else
            PumpApplicationUntil([&] { return f.Popup() != popup || popup->GetSelectedControl() != from; });
        ASSERT_EQ(f.Popup(), popup) << "the popup stays open";
        EXPECT_EQ(popup->GetSelectedControl(), to);
        EXPECT_EQ(dxBarActiveControl, popup);
    }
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

// Another window of the program taking the activation from the form
// closes the popup, which no key or click of the form reached, also with a
// manager that keeps its floating toolbars shown meanwhile.
TEST(QuickCustomizationKeys, ThePopupClosesWhenAnotherWindowTakesTheActivation) {
    QuickForm f;
    f.manager->SetHideFloatingBarsWhenInactive(false);
    ASSERT_NE(f.OpenShortenedPopup(), nullptr);
    ASSERT_EQ(dxBarActiveControl, nullptr) << "no bar window is active";
    TForm other(nullptr);
    other.SetBounds(f.form->Left() + f.form->Width() + 20, f.form->Top(), 200, 120);
    other.Show();
    SetForegroundWindow(other.Handle());
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetActiveWindow() == other.Handle(); })) << "the other window is not active";
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.Popup() == nullptr; })) << "the popup stayed open";
    EXPECT_NE(Window(f.tools)->GetMarkDrawState(), 2);
}

}  // namespace quickcustomize_keys_test
