// Keyboard navigation reaching the toolbar's own parts with real keys
// through the hooks and the program's navigation controller: Enter and
// Space on the selected mark open its popup, a mouse press ends the mark's
// selection; key tips of a real toolbar
// (shown by a container with the test's windows manager) drop a sub-item's
// menu down and focus an edit; and a lone Alt in a focused edit enters
// navigation on the menu bar; which keys a toolbar, a menu and the
// more-buttons popup take, and which they hand back to the controller; a
// key in a menu under the pointer; and the accelerators of a toolbar.
#include "ui/bars/access/dxBarNavigationController.h"

#include "../support/keytipwindows.h"
#include "../support/navigationsupport.h"
#include "../support/quickform.h"
#include "../support/toolbarfixture.h"

#include "../support/realinput.h"
#include "ui/bars/access/dxBarAccessibility.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The bar units are started around the whole program (navigation_test.cpp).

namespace navigation_items_test {

using namespace toolbar_fixture;
using testsupport::PressKeys;
using testsupport::SendKey;

using namespace navigation_support;
// Not the loop seam's of the same name, which the popup's form brings in.
using navigation_support::PumpUntil;


// Shows the key tips a real toolbar's helper collects for its controls,
// through the test's windows manager (no bar of the program supplies one).
class TToolbarKeyTips : public TdxBarAccessibilityHelper {
public:
    TToolbarKeyTips(TdxBarControl* bar, TTestKeyTipWindows* windows)
        : TdxBarAccessibilityHelper(nullptr), bar_(bar), windows_(windows) {}
    ~TToolbarKeyTips() override {
        if (dxBarNavigationController()) dxBarNavigationController()->ForgetObject(this);
    }

    bool DoSupportsKeyTips(IdxBarKeyTipWindowsManager*& manager) override {
        manager = windows_;
        return true;
    }
    bool IsKeyTipsContainer() override { return true; }
    void AddChildrenKeyTips(std::vector<TdxBarKeyTipData*>& list) override {
        Of(bar_->IAccessibilityHelper())->AddChildrenKeyTips(list);
    }
    TdxBarManager* DoGetBarManager() override { return bar_->GetBarManager(); }
    TdxBarAccessibilityHelper* DoGetSelectionRoot() override { return Of(bar_->IAccessibilityHelper()); }

private:
    TdxBarControl* bar_;
    TTestKeyTipWindows* windows_;
};

// The toolbar form drawn by the Office11 painter (which shows the mark of a
// toolbar that allows quick customizing), with a sub-item "&Mix" and an
// edit "&Gain" on the toolbar of small buttons.
struct ItemsForm : Fixture {
    ItemsForm() {
        manager->painterClass = TdxBarOffice11Painter::StaticClass();
        manager->BeginUpdate();
        mix = NewSubItem(L"&Mix", {L"&Fade", L"&Swap"});
        effects->ItemLinks()->AddItem(mix);
        gain = new TdxBarEdit(form.get());
        gain->SetCaption(L"&Gain");
        gain->SetShowCaption(true);
        effects->ItemLinks()->AddItem(gain);
        recent = NewSubItem(L"&Recent", {L"&One", L"&Two"});
        file->ItemLinks()->AddItem(recent);
        manager->EndUpdate();
        manager->StyleChanged();
        PumpApplicationUntil([&] { return Control(mix) != nullptr && Control(gain) != nullptr; });
    }
    ~ItemsForm() {
        if (TdxBarNavigationController* controller = Controller()) {
            controller->EndKeyboardMode();
            controller->SetSelection(nullptr, nullptr);
        }
        if (dxBarActiveControl) dxBarActiveControl->CloseUp(dxBarCloseUpWithoutChoice);
        if (TdxBarDesignController* design = dxBarDesignController())
            if (design->QuickPopup) design->QuickPopup->HidePopup();
    }

    TdxBarSubItem* mix = nullptr;
    TdxBarEdit* gain = nullptr;
    TdxBarSubItem* recent = nullptr;  // the last entry of "&File"
    TTestKeyTipWindows windows;
    std::unique_ptr<TToolbarKeyTips> tips;

    // The form in front and the key tips of the toolbar of small buttons
    // shown.
    ::testing::AssertionResult ShowEffectsKeyTips() {
        if (::testing::AssertionResult active = Activate(); !active) return active;
        tips = std::make_unique<TToolbarKeyTips>(Effects(), &windows);
        Controller()->ShowKeyTips(tips->AsBarHelper(), L"");
        if (!Controller()->KeyTipsShown()) return ::testing::AssertionFailure() << "no key tips show";
        return ::testing::AssertionSuccess();
    }

    TdxBarControl* Effects() { return Window(effects); }
    TdxBarItemControl* Control(TdxBarItem* item) {
        TdxBarItemLinks* links = effects->ItemLinks();
        for (int i = 0; i < links->Count(); ++i)
            if (links->GetItem(i)->Item() == item) return links->GetItem(i)->Control();
        return nullptr;
    }
    // The menu open from the toolbar of small buttons, nil when none shows.
    TdxBarSubMenuControl* OpenMenu() {
        auto* open = dynamic_cast<TdxBarSubMenuControl*>(Effects()->ChildBarControl());
        return open && open->HandleAllocated() && IsWindowVisible(open->Handle()) ? open : nullptr;
    }
    TdxBarPopupControl* QuickPopup() {
        TdxBarDesignController* design = dxBarDesignController();
        return design ? design->QuickPopup : nullptr;
    }
};

// ---------------------------------------------------------------------------
// The toolbar's mark
// ---------------------------------------------------------------------------

TEST(NavigationMark, EnterOrSpaceOnTheSelectedMarkOpensItsPopup) {
    for (WORD key : {WORD(VK_RETURN), WORD(VK_SPACE)}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Space");
        ItemsForm f;
        ASSERT_TRUE(f.Activate());
        ASSERT_TRUE(f.Effects()->IsMarkVisible());
        IdxBarAccessibilityHelper* mark = f.Effects()->MarkIAccessibilityHelper();
        Controller()->ChangeSelection(false, mark, nullptr);
        ASSERT_EQ(Controller()->GetSelectedObject(), mark);
        ASSERT_TRUE(Controller()->WantsKey(key, 0));
        PressKeys({key});
        ASSERT_TRUE(PumpUntil([&] { return f.QuickPopup() != nullptr; }));
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // The key's release leaves the popup open; the mark stays pressed
        // and is no longer the keyboard's selection.
        ASSERT_NE(f.QuickPopup(), nullptr);
        EXPECT_EQ(f.QuickPopup()->OwnerBar(), f.effects);
        EXPECT_EQ(f.Effects()->GetMarkDrawState(), 2);
        EXPECT_NE(Of(Controller()->GetSelectedObject()), Of(mark));
    }
}

// A press of the real left button on the form, away from the bars, ends the
// keyboard's selection of the mark (which no active bar window holds): Enter
// then opens nothing.
TEST(NavigationMark, AMousePressEndsTheKeyboardsSelectionOfTheMark) {
    ItemsForm f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(f.Effects()->IsMarkVisible());
    IdxBarAccessibilityHelper* mark = f.Effects()->MarkIAccessibilityHelper();
    Controller()->ChangeSelection(false, mark, nullptr);
    ASSERT_EQ(Controller()->GetSelectedObject(), mark);
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{f.form->Left() + 300, f.form->Top() + 300}));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(Controller()->GetSelectedObject(), nullptr);
    EXPECT_FALSE(Controller()->WantsKey(VK_RETURN, 0));
    PressKeys({VK_RETURN});
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(f.QuickPopup(), nullptr);
    EXPECT_NE(f.Effects()->GetMarkDrawState(), 2);
}

// ---------------------------------------------------------------------------
// Key tips of a real toolbar
// ---------------------------------------------------------------------------

TEST(NavigationToolbarKeyTips, ASubItemsKeyTipDropsItsMenuDownAndItsEntriesKeyTipsFollow) {
    ItemsForm f;
    ASSERT_TRUE(f.ShowEffectsKeyTips());
    TTestKeyTipWindows& windows = f.windows;
    const std::vector<std::wstring> shown = windows.Texts();
    ASSERT_NE(std::find(shown.begin(), shown.end(), L"M"), shown.end());

    PressKeys({'M'});
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() != nullptr; }));
    TdxBarSubMenuControl* menu = f.OpenMenu();
    EXPECT_EQ(menu->ItemLinks(), f.mix->ItemLinks());
    EXPECT_TRUE(windows.windows.empty()) << "the toolbar's key tips are gone";
    EXPECT_EQ(windows.updates, 0);
    // The opened menu's entries are the key tips now, and the sub-item is
    // the keyboard's selection on its toolbar.
    ASSERT_TRUE(Controller()->KeyTipsShown());
    EXPECT_EQ(Of(Controller()->KeyTipContainer()), Of(menu->IAccessibilityHelper()));
    EXPECT_EQ(f.Effects()->GetSelectedControl(), f.Control(f.mix));
    const int swap = f.mix->ItemLinks()->GetItem(1)->Item()->Tag();
    PressKeys({'S'});
    ASSERT_TRUE(PumpUntil([&] { return f.clicks[swap] == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() == nullptr; }));
    EXPECT_FALSE(Controller()->KeyTipsShown());
}

TEST(NavigationToolbarKeyTips, AnEditsKeyTipSelectsItAndFocusesItsEditor) {
    ItemsForm f;
    ASSERT_TRUE(f.ShowEffectsKeyTips());
    PressKeys({'G'});
    auto* edit = dynamic_cast<TdxBarWinControl*>(f.Control(f.gain));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return edit->GetWindowHandle() && GetFocus() == edit->GetWindowHandle(); }));
    EXPECT_FALSE(Controller()->KeyTipsShown());
    EXPECT_TRUE(f.windows.windows.empty());
    EXPECT_EQ(f.Effects()->GetSelectedControl(), edit);
    EXPECT_TRUE(f.Effects()->IsActivated());
    // Typed keys go into the editor, not to the key tips.
    PressKeys({'7'});
    EXPECT_TRUE(PumpApplicationUntilIdle());
    wchar_t text[16] = {};
    GetWindowTextW(edit->GetWindowHandle(), text, 16);
    EXPECT_EQ(std::wstring(text), L"7");
}

// ---------------------------------------------------------------------------
// Left and Right in a menu opened from a menu
// ---------------------------------------------------------------------------

// The menu bar window's open menu, and the menu open from that one (nil
// when none shows).
TdxBarSubMenuControl* Shown(TCustomdxBarControl* parent) {
    auto* open = parent ? dynamic_cast<TdxBarSubMenuControl*>(parent->ChildBarControl()) : nullptr;
    return open && open->HandleAllocated() && IsWindowVisible(open->Handle()) ? open : nullptr;
}

// The form in front, and Alt then Down: the "&File" menu open with its
// first entry selected (nil when it did not open so).
TdxBarSubMenuControl* OpenFileMenuByKeys(ItemsForm& f) {
    if (!f.Activate()) return nullptr;
    PressKeys({VK_MENU});
    if (!PumpUntil([&] { return Window(f.menu)->IsActivated(); })) return nullptr;
    PressKeys({VK_DOWN});
    if (!PumpUntil([&] { return Shown(Window(f.menu)) && Shown(Window(f.menu))->GetSelectedControl(); }))
        return nullptr;
    return Shown(Window(f.menu));
}

TEST(NavigationNestedMenus, RightOnASubMenuEntryOpensItsMenuAndLeftGoesBackToTheParentMenu) {
    ItemsForm f;
    TdxBarSubMenuControl* fileMenu = OpenFileMenuByKeys(f);
    ASSERT_NE(fileMenu, nullptr);
    PressKeys({VK_UP});  // round to the last entry, "&Recent"
    ASSERT_TRUE(PumpUntil([&] { return fileMenu->FocusedLink() == f.file->ItemLinks()->GetItem(2); }));
    PressKeys({VK_RIGHT});
    ASSERT_TRUE(PumpUntil([&] { return Shown(fileMenu) != nullptr; })) << "the entry's menu opened";
    EXPECT_EQ(Shown(fileMenu)->ItemLinks(), f.recent->ItemLinks());
    EXPECT_EQ(Shown(Window(f.menu)), fileMenu) << "still in the \"&File\" menu";
    PressKeys({VK_LEFT});
    ASSERT_TRUE(PumpUntil([&] { return Shown(fileMenu) == nullptr; }));
    EXPECT_EQ(Shown(Window(f.menu)), fileMenu) << "back in the \"&File\" menu";
    EXPECT_EQ(fileMenu->FocusedLink(), f.file->ItemLinks()->GetItem(2));
}

// ---------------------------------------------------------------------------
// Alt in an edit
// ---------------------------------------------------------------------------

TEST(NavigationEditAlt, ALoneAltInAFocusedEditEntersNavigationOnTheMenuBar) {
    ItemsForm f;
    ASSERT_TRUE(f.Activate());
    auto* edit = dynamic_cast<TdxBarWinControl*>(f.Control(f.gain));
    ASSERT_NE(edit, nullptr);
    Controller()->ChangeSelection(true, Of(edit->IAccessibilityHelper())->AsBarHelper(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return edit->GetWindowHandle() && GetFocus() == edit->GetWindowHandle(); }));

    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([&] { return Window(f.menu)->IsActivated(); }));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_FALSE(dxBarMenuKeyPending());
    EXPECT_TRUE(Controller()->IsNavigationMode());
    EXPECT_EQ(Window(f.menu)->GetSelectedControl(), f.menu->ItemLinks()->GetItem(0)->Control());
    EXPECT_NE(GetFocus(), edit->GetWindowHandle()) << "the editor closed";
    EXPECT_FALSE(f.Effects()->IsActivated());
}

// ---------------------------------------------------------------------------
// The keys a bar window takes, and those it hands back
// ---------------------------------------------------------------------------

// A key pressed with the entry at index from of a bar window selected:
// whether the entry's helper takes it (false: handed back to the
// navigation controller), the entry selected afterwards, and the entry
// selected when the key goes through the controller instead, which for an
// arrow handed back searches in the arrow's direction.
struct KeyCase {
    const char* name;
    WORD key;
    TShiftState shift;
    int from;
    bool taken;
    int afterHelper;
    int afterController;
};

int SelectedIndex(TCustomdxBarControl* window) {
    TdxBarItemLink* link = window->FocusedLink();
    return link ? window->ItemLinks()->IndexOfVisibleItem(link) : -1;
}

// Each case from the same selection of the active window twice: asking the
// selected entry's helper as the controller does, and through the
// controller.
void ExpectKeyAnswers(TCustomdxBarControl* window, const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool throughController : {false, true}) {
            TdxBarItemControl* from = window->ItemLinks()->GetVisibleItem(c.from)->Control();
            window->SelectItemControl(from);
            ASSERT_EQ(window->GetSelectedControl(), from);
            ASSERT_EQ(dxBarActiveControl, window);
            if (throughController) {
                Controller()->HandleKey(c.key, c.shift);
                EXPECT_EQ(SelectedIndex(window), c.afterController) << "through the controller";
                continue;
            }
            WORD key = c.key;
            EXPECT_EQ(Of(from->IAccessibilityHelper())->ProcessNavigationKey(key, c.shift), c.taken);
            EXPECT_EQ(SelectedIndex(window), c.afterHelper);
        }
    }
}

// The toolbar of small buttons: three buttons, "&Mix" and "&Gain" in one
// row.
TEST(NavigationKeyAnswers, AToolbarTakesItsMovesAndHandsBackWhatItHasNoMoveFor) {
    ItemsForm f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* toolbar = f.Effects();
    toolbar->SelectAndActivate(toolbar->ItemLinks()->GetVisibleItem(1)->Control());
    ExpectKeyAnswers(toolbar, {
        {"Left", VK_LEFT, 0, 1, true, 0, 0},
        {"Right", VK_RIGHT, 0, 1, true, 2, 2},
        {"Home", VK_HOME, 0, 2, true, 0, 0},
        {"Tab", VK_TAB, 0, 1, true, 2, 2},
        {"Shift+Tab", VK_TAB, ssShift, 1, true, 0, 0},
        {"Up: no row above", VK_UP, 0, 1, false, 1, 1},
        {"Down: no row below", VK_DOWN, 0, 1, false, 1, 1},
        {"F2", VK_F2, 0, 1, false, 1, 1},
        {"a character no caption has", 'Q', 0, 1, false, 1, 1},
    });
    // An entry with a menu takes Down itself and opens its menu.
    toolbar->SelectItemControl(f.Control(f.mix));
    WORD key = VK_DOWN;
    EXPECT_TRUE(Of(f.Control(f.mix)->IAccessibilityHelper())->ProcessNavigationKey(key, 0));
    EXPECT_TRUE(PumpUntil([&] { return f.OpenMenu() != nullptr; }));
}

// The "&File" menu: "&New", "&Open" and "&Recent" (with a menu of its own).
// A menu takes every key that reaches it.
TEST(NavigationKeyAnswers, AMenuTakesEveryKey) {
    ItemsForm f;
    TdxBarSubMenuControl* fileMenu = OpenFileMenuByKeys(f);
    ASSERT_NE(fileMenu, nullptr);
    ExpectKeyAnswers(fileMenu, {
        {"Down", VK_DOWN, 0, 0, true, 1, 1},
        {"Up round to the last entry", VK_UP, 0, 0, true, 2, 2},
        {"Tab", VK_TAB, 0, 0, true, 1, 1},
        {"Shift+Tab", VK_TAB, ssShift, 1, true, 0, 0},
        {"F2", VK_F2, 0, 1, true, 1, 1},
        {"a character no entry has", 'Q', 0, 1, true, 1, 1},
    });
}

// The more-buttons popup with "B0" to "B5" in its first row, "X0" to "X2"
// in the second and "&Add or Remove Buttons" in the last (entries 0 to 9):
// it moves along its entries itself and hands Up and Down back; the
// controller then finds the nearest entry in the next row and does not wrap
// round at the top.
TEST(NavigationKeyAnswers, TheMoreButtonsPopupHandsUpAndDownBackAndTheControllerMovesBetweenItsRows) {
    quick_fixture::QuickForm f;
    TdxBarQuickControl* popup = f.OpenPopupWithRows();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->ItemLinks()->GetVisibleItemCount(), 10);
    PressKeys({VK_DOWN});
    ASSERT_TRUE(PumpUntil([&] { return f.Popup() && popup->GetSelectedControl() != nullptr; }));
    ExpectKeyAnswers(popup, {
        {"Left", VK_LEFT, 0, 1, true, 0, 0},
        {"Right on to the second row", VK_RIGHT, 0, 5, true, 6, 6},
        {"Tab", VK_TAB, 0, 8, true, 9, 9},
        {"Down to the second row", VK_DOWN, 0, 1, false, 1, 7},
        {"Up to the first row", VK_UP, 0, 8, false, 8, 2},
        {"Down to the last row", VK_DOWN, 0, 7, false, 7, 9},
        {"Up in the first row stays", VK_UP, 0, 1, false, 1, 1},
        {"F2", VK_F2, 0, 1, false, 1, 1},
    });
}

// ---------------------------------------------------------------------------
// Keys in a menu under the pointer
// ---------------------------------------------------------------------------

TPoint Centre(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The "&File" menu opened by a real click on its title, the pointer then
// resting on "&New" until the menu selects it (nil when it did not go so).
TdxBarSubMenuControl* OpenFileMenuUnderThePointer(ItemsForm& f) {
    if (!f.Activate()) return nullptr;
    TdxBarControl* bar = Window(f.menu);
    if (!f.ClickAt(bar, Centre(f.LinkRect(f.menu, 0)))) return nullptr;
    TdxBarSubMenuControl* menu = Shown(bar);
    if (!menu) return nullptr;
    TdxBarItemLink* first = f.file->ItemLinks()->GetItem(0);
    if (!testsupport::MovePointerTo(ScreenOf(menu, Centre(first->ItemRect())))) return nullptr;
    if (!PumpUntil([&] { return menu->FocusedLink() == first; })) return nullptr;
    return menu;
}

// A key in a menu the pointer rests on moves on from the row under the
// pointer, and the menu stops following the pointer: the pointer leaving
// the menu takes nothing from the row the keys selected. A real move over
// the menu again selects the row under the pointer.
TEST(NavigationMenuPointer, AKeyEndsTheMenusMouseTrackingAndTheLeavingPointerKeepsTheKeysRow) {
    ItemsForm f;
    TdxBarSubMenuControl* menu = OpenFileMenuUnderThePointer(f);
    ASSERT_NE(menu, nullptr) << "the menu did not open with its first row under the pointer";
    TdxBarItemLinks* rows = f.file->ItemLinks();
    ASSERT_EQ(f.manager->MouseTrackingBar(), menu) << "the menu does not follow the pointer";

    PressKeys({VK_DOWN});
    ASSERT_TRUE(PumpUntil([&] { return menu->FocusedLink() != rows->GetItem(0); }));
    EXPECT_EQ(menu->FocusedLink(), rows->GetItem(1)) << "Down did not move on from the row under the pointer";
    EXPECT_NE(f.manager->MouseTrackingBar(), menu) << "the menu still follows the pointer";

    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(f.form.get(), TPoint{600, 300})));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_TRUE(PumpUntil([&] { return f.manager->MouseTrackingBar() != menu; }));
    ASSERT_EQ(Shown(Window(f.menu)), menu) << "the menu closed";
    EXPECT_EQ(menu->FocusedLink(), rows->GetItem(1)) << "the leaving pointer took the row the key selected";

    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(menu, Centre(rows->GetItem(0)->ItemRect()))));
    EXPECT_TRUE(PumpUntil([&] { return menu->FocusedLink() == rows->GetItem(0); }))
        << "the pointer back over the menu does not select the row under it";
    EXPECT_EQ(f.manager->MouseTrackingBar(), menu);
}

// ---------------------------------------------------------------------------
// Accelerators of a toolbar
// ---------------------------------------------------------------------------

// A toolbar answers the accelerators of the captions it shows: a button
// without an image shows its caption; a large button shows its caption by
// ShowCaption, also when its paint style gives captions to menus only. A
// toolbar whose window is hidden answers none.
TEST(NavigationToolbarAccelerators, AToolbarAnswersTheCaptionsItShowsAndNothingWhileHidden) {
    ItemsForm f;
    TdxBarItem* zap = f.effects->ItemLinks()->GetItem(0)->Item();
    zap->SetCaption(L"&Zap");
    auto* loud = dynamic_cast<TdxBarLargeButton*>(f.large->ItemLinks()->GetItem(0)->Item());
    auto* quiet = dynamic_cast<TdxBarLargeButton*>(f.large->ItemLinks()->GetItem(1)->Item());
    ASSERT_TRUE(loud && quiet);
    loud->SetCaption(L"&Loud");
    loud->SetShowCaption(true);
    loud->SetPaintStyle(psCaptionInMenu);
    quiet->SetCaption(L"&Quiet");
    quiet->SetShowCaption(false);
    quiet->SetPaintStyle(psCaptionGlyph);
    ASSERT_TRUE(PumpApplicationUntilIdle());
    const struct {
        const char* name;
        TdxBar* bar;
        WORD key;
        TdxBarItem* found;
    } cases[] = {
        {"a button without an image", f.effects, 'Z', zap},
        {"a large button showing its caption", f.large, 'L', loud},
        {"a large button without its caption", f.large, 'Q', nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TdxBarItemLink* link = c.bar->ItemLinks()->FindLinkByAccelerator(c.key, 0, nullptr);
        EXPECT_EQ(link ? link->Item() : nullptr, c.found);
    }

    TdxBarControl* window = Window(f.effects);
    ASSERT_TRUE(window->HandleAllocated());
    ShowWindow(window->Handle(), SW_HIDE);
    const TScopeGuard show([&] { ShowWindow(window->Handle(), SW_SHOWNA); });
    ASSERT_GT(f.effects->ItemLinks()->GetFittingCount(), 0) << "the hidden toolbar's links no longer fit it";
    EXPECT_EQ(f.effects->ItemLinks()->FindLinkByAccelerator('Z', 0, nullptr), nullptr) << "a hidden toolbar";
}

}  // namespace navigation_items_test
