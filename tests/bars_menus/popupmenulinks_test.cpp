// Popup-menu links: a right click on the linked control (the real pointer
// and button) shows the link's menu at the click, a child control's click
// only with ProcessChildren; a keyboard request reaches OnAction as one; a
// control outside the manager's form cannot be linked; the shortcut search
// over the links of a control, its parents and the parent manager; freeing
// the control or the menu clears the link, and the window hook goes with
// the link.
#include "../support/popupfixture.h"

#include "../support/handlescheck.h"
#include "../support/realinput.h"

#include "platform/controls/extctrls.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarPopupMenuLinks.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/messages/cxWindowProcs.h"

#include <gtest/gtest.h>

#include <string>

namespace itemcontrol_test {

namespace {

constexpr TShortCut CtrlK = scCtrl | 'K';

// A shown form at (100, 100) with a panel (the linked control) holding a
// child panel, and a link of the fixture's menu to the panel. The menu's
// first entry takes Ctrl+K.
struct LinkFixture : PopupFixture {
    LinkFixture() {
        form->SetBounds(100, 100, 420, 320);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(20, 20, 300, 200);
        child = new TPanel(form.get());
        child->SetParent(panel);
        child->SetBounds(150, 100, 100, 60);
        form->Show();
        SetForegroundWindow(form->Handle());
        popup->ItemLinks()->GetItem(0)->Item()->SetShortCut(CtrlK);
        link = manager->PopupMenuLinks()->Add();
        link->SetControl(panel);
        link->SetPopupMenu(popup);
        link->OnAction = [this](TdxBarPopupMenuLink* sender, int& x, int& y, bool clickedByMouse, bool& allow) {
            ++actions;
            EXPECT_EQ(link, sender);
            actionPoint = TPoint{x, y};
            actionByMouse = clickedByMouse;
            if (!allowPopup) allow = false;
        };
    }

    // The right button clicked at the panel's client point p under the real
    // pointer; the menu that opens is closed at once after its position was
    // taken.
    void RightClick(TControl* target, TPoint p) {
        const TPoint screen = target->ClientToScreen(p);
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{screen.x, screen.y}));
        const int popupsBefore = popups;
        TTicker ticker([&] {
            TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
            if (!menu || !popup->PopupMenuVisible()) return;
            menuAt = TPoint{menu->Left(), menu->Top()};
            menu->CloseUp(dxBarCloseUpEscape);
        });
        ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, true));
        ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, false));
        // The request arrives after the button's release; a request that
        // shows nothing leaves the count alone.
        testsupport::PumpUntil([&] { return popups > popupsBefore && !popup->PopupMenuVisible(); }, 1500);
    }

    TPanel* panel = nullptr;
    TPanel* child = nullptr;
    TdxBarPopupMenuLink* link = nullptr;
    int actions = 0;
    TPoint actionPoint{};
    bool actionByMouse = true;
    bool allowPopup = true;
    TPoint menuAt{-1000, -1000};
};

}  // namespace

TEST(PopupMenuLinks, TheManagerOwnsTheLinksAndALinkHooksItsControl) {
    LinkFixture f;
    ASSERT_NE(nullptr, f.manager->PopupMenuLinks());
    EXPECT_EQ(f.manager, f.manager->PopupMenuLinks()->BarManager());
    EXPECT_EQ(f.manager, f.link->BarManager());
    EXPECT_EQ(f.panel, f.link->Control());
    EXPECT_EQ(f.popup, f.link->PopupMenu());
    EXPECT_TRUE(f.link->ProcessChildren());
    EXPECT_TRUE(f.link->IsHooked());
}

TEST(PopupMenuLinks, ARightClickOnTheControlShowsTheMenuAtTheClick) {
    LinkFixture f;
    f.RightClick(f.panel, TPoint{40, 30});
    EXPECT_EQ(1, f.popups);
    EXPECT_EQ(1, f.actions);
    EXPECT_TRUE(f.actionByMouse);
    EXPECT_EQ(40, f.actionPoint.x);
    EXPECT_EQ(30, f.actionPoint.y);
    const TPoint expected = f.panel->ClientToScreen(TPoint{40, 30});
    EXPECT_EQ(expected.x, f.menuAt.x);
    EXPECT_EQ(expected.y, f.menuAt.y);
    EXPECT_EQ(0, f.clicks) << "closing the menu ran nothing";
    MovePointerAway();
}

// A command chosen with the mouse in the control's right-click menu runs
// once the windows the menu covered have repainted: a long command does not
// leave the menu's picture on the screen. The control is made to need a
// repaint just before the click (as the system asks the windows under a
// menu that goes to repaint); the click's input comes before that paint in
// the queue, so only the menu's close-up can have it done before the
// command runs.
TEST(PopupMenuLinks, ACommandChosenInTheMenuRunsAfterTheWindowsUnderTheMenuRepainted) {
    LinkFixture f;
    auto* run = f.NewItem<TdxBarButton>(L"Run");
    f.popup->ItemLinks()->AddItem(run)->SetIndex(0);
    bool pending = true;
    int runs = 0;
    run->SetOnClick([&](TObject*) {
        ++runs;
        RECT update{};
        pending = GetUpdateRect(f.panel->Handle(), &update, FALSE) != FALSE;
    });
    const TPoint at = f.panel->ClientToScreen(TPoint{40, 30});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{at.x, at.y}));
    // While the menu shows: the pointer onto "Run", then a click there, all
    // through the system's input queue.
    int step = 0;
    POINT row{};
    const DWORD start = GetTickCount();
    TTicker ticker([&] {
        TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl();
        if (!menu || !f.popup->PopupMenuVisible() || !menu->HandleAllocated()) return;
        if (GetTickCount() - start > GenerousBoundMs) {
            menu->CloseUp(dxBarCloseUpEscape);
            return;
        }
        if (step == 0) {
            const TRect& r = run->GetLinks(0)->ItemRect();
            const TPoint p = menu->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            row = POINT{p.x, p.y};
            INPUT input = testsupport::PointerMoveInput(row);
            SendInput(1, &input, sizeof(input));
            ++step;
        } else if (step == 1) {
            POINT now{};
            GetCursorPos(&now);
            if (now.x != row.x || now.y != row.y) return;
            InvalidateRect(f.panel->Handle(), nullptr, TRUE);
            INPUT clicks[2] = {testsupport::LeftButtonInput(true), testsupport::LeftButtonInput(false)};
            SendInput(2, clicks, sizeof(INPUT));
            ++step;
        }
    });
    ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, true));
    ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, false));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return runs > 0; }, GenerousBoundMs));
    EXPECT_FALSE(pending) << "the command ran before the control under the menu repainted";
    MovePointerAway();
}

// OnAction may move the point and forbid the menu.
TEST(PopupMenuLinks, OnActionMovesThePointOrForbidsTheMenu) {
    LinkFixture f;
    f.link->OnAction = [&](TdxBarPopupMenuLink*, int& x, int& y, bool, bool& allow) {
        ++f.actions;
        x += 5;
        y += 7;
        allow = f.allowPopup;
    };
    f.RightClick(f.panel, TPoint{40, 30});
    const TPoint expected = f.panel->ClientToScreen(TPoint{45, 37});
    EXPECT_EQ(expected.x, f.menuAt.x);
    EXPECT_EQ(expected.y, f.menuAt.y);
    f.allowPopup = false;
    f.RightClick(f.panel, TPoint{40, 30});
    EXPECT_EQ(2, f.actions);
    EXPECT_EQ(1, f.popups) << "a forbidden menu does not show";
    MovePointerAway();
}

TEST(PopupMenuLinks, AClickOnAChildControlShowsTheMenuOnlyWithProcessChildren) {
    for (bool processChildren : {true, false}) {
        SCOPED_TRACE(processChildren ? "ProcessChildren" : "not ProcessChildren");
        LinkFixture f;
        f.link->SetProcessChildren(processChildren);
        f.RightClick(f.child, TPoint{20, 20});
        EXPECT_EQ(processChildren ? 1 : 0, f.popups);
        if (processChildren) {
            const TPoint expected = f.child->ClientToScreen(TPoint{20, 20});
            EXPECT_EQ(expected.x, f.menuAt.x);
            EXPECT_EQ(expected.y, f.menuAt.y);
        }
        // The panel's own area still shows it.
        f.RightClick(f.panel, TPoint{20, 20});
        EXPECT_EQ(processChildren ? 2 : 1, f.popups);
    }
    MovePointerAway();
}

// The system's keyboard request (Shift+F10, the menu key) comes without a
// point.
TEST(PopupMenuLinks, AKeyboardRequestReachesOnActionAsNotClickedByMouse) {
    LinkFixture f;
    f.allowPopup = false;
    SendMessageW(f.panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.panel->Handle()), MAKELPARAM(-1, -1));
    EXPECT_EQ(1, f.actions);
    EXPECT_FALSE(f.actionByMouse);
    EXPECT_EQ(-1, f.actionPoint.x);
    EXPECT_EQ(-1, f.actionPoint.y);
    EXPECT_EQ(0, f.popups);
}

// The control's own context-popup handler runs first and may take the
// request; it is back in place afterwards.
TEST(PopupMenuLinks, TheControlsOwnHandlerRunsFirstAndStaysInPlace) {
    LinkFixture f;
    f.allowPopup = false;
    int own = 0;
    bool take = true;
    f.panel->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        ++own;
        handled = take;
    };
    const LPARAM at = MAKELPARAM(150, 150);
    SendMessageW(f.panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.panel->Handle()), at);
    EXPECT_EQ(1, own);
    EXPECT_EQ(0, f.actions) << "the own handler took it";
    take = false;
    SendMessageW(f.panel->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.panel->Handle()), at);
    EXPECT_EQ(2, own);
    EXPECT_EQ(1, f.actions);
    ASSERT_TRUE(f.panel->OnContextPopup);
    bool handled = false;
    f.panel->OnContextPopup(f.panel, TPoint{0, 0}, handled);
    EXPECT_EQ(3, own) << "the control's handler is its own again";
    EXPECT_EQ(1, f.actions);
}

TEST(PopupMenuLinks, AControlOutsideTheManagersFormCannotBeLinked) {
    LinkFixture f;
    TObjectPtr<TForm> other{TCustomForm::Make<TForm>(nullptr)};
    auto* outside = new TPanel(other.get());
    outside->SetParent(other.get());
    TdxBarPopupMenuLink* link = f.manager->PopupMenuLinks()->Add();
    link->SetControl(outside);
    EXPECT_EQ(nullptr, link->Control());
    EXPECT_FALSE(link->IsHooked());
    // Nor does a link move to it.
    f.link->SetControl(outside);
    EXPECT_EQ(nullptr, f.link->Control());
    EXPECT_FALSE(f.link->IsHooked());
}

TEST(PopupMenuLinks, TheShortcutSearchAsksTheLinksOfTheControlAndOfItsParents) {
    struct Case {
        const char* name;
        bool onChild;
        bool processChildren;
        bool allow;
        bool runs;
    };
    const Case cases[] = {
        {"the linked control", false, true, true, true},
        {"a child, ProcessChildren", true, true, true, true},
        {"a child, not ProcessChildren", true, false, true, false},
        {"OnAction forbids", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.link->SetProcessChildren(c.processChildren);
        f.allowPopup = c.allow;
        TControl* target = c.onChild ? static_cast<TControl*>(f.child) : f.panel;
        EXPECT_EQ(c.runs, f.manager->PopupMenuLinks()->ExecuteShortCut(target, CtrlK));
        EXPECT_EQ(c.runs ? 1 : 0, f.clicks);
        EXPECT_EQ(c.runs ? L"&Cut" : L"", f.clicked);
        if (!c.onChild || c.processChildren) {
            EXPECT_EQ(1, f.actions);
            EXPECT_FALSE(f.actionByMouse);
            EXPECT_EQ(-1, f.actionPoint.x);
            EXPECT_EQ(-1, f.actionPoint.y);
        }
        EXPECT_FALSE(f.manager->PopupMenuLinks()->ExecuteShortCut(target, scCtrl | 'J')) << "no entry takes it";
        EXPECT_FALSE(f.manager->PopupMenuLinks()->ExecuteShortCut(f.form.get(), CtrlK)) << "the form is no child";
        EXPECT_EQ(c.runs ? 1 : 0, f.clicks);
        EXPECT_EQ(0, f.popups);
    }
}

// A form placed inside a control of another manager's form: the search of
// its manager goes on in the links of the manager above.
TEST(PopupMenuLinks, TheShortcutSearchGoesOnInTheParentManagersLinks) {
    LinkFixture f;
    TObjectPtr<TForm> inner{TCustomForm::Make<TForm>(nullptr)};
    auto* innerManager = new TdxBarManager(inner.get());
    inner->SetBorderStyle(bsNone);
    inner->SetParent(f.panel);
    inner->SetBounds(0, 0, 100, 80);
    auto* field = new TPanel(inner.get());
    field->SetParent(inner.get());
    inner->Show();
    ASSERT_EQ(f.manager, innerManager->GetParentManager());
    EXPECT_TRUE(innerManager->PopupMenuLinks()->ExecuteShortCut(field, CtrlK));
    EXPECT_EQ(1, f.clicks);
    f.link->SetProcessChildren(false);
    EXPECT_FALSE(innerManager->PopupMenuLinks()->ExecuteShortCut(field, CtrlK));
    EXPECT_EQ(1, f.clicks);
    inner.reset();
}

TEST(PopupMenuLinks, FreeingTheControlOrTheMenuClearsTheLink) {
    LinkFixture f;
    const int chains = cxWindowProcController()->ChainCount();
    f.child->Free();
    f.child = nullptr;
    // A second link on the panel, and the panel freed on its own.
    TdxBarPopupMenuLink* second = f.manager->PopupMenuLinks()->Add();
    second->SetControl(f.panel);
    EXPECT_EQ(chains, cxWindowProcController()->ChainCount()) << "one chain per control";
    f.panel->Free();
    EXPECT_EQ(nullptr, f.link->Control());
    EXPECT_EQ(nullptr, second->Control());
    EXPECT_FALSE(f.link->IsHooked());
    EXPECT_FALSE(second->IsHooked());
    EXPECT_EQ(chains - 1, cxWindowProcController()->ChainCount()) << "the control's chain went with it";
    EXPECT_EQ(f.popup, f.link->PopupMenu());
    f.popup->Free();
    f.popup = nullptr;
    EXPECT_EQ(nullptr, f.link->PopupMenu());
    EXPECT_EQ(nullptr, second->PopupMenu());
}

TEST(PopupMenuLinks, TheHookGoesWithTheLinkAndMovesWithTheControl) {
    LinkFixture f;
    const auto request = [&](TControl* target) {
        auto* windowed = static_cast<TWinControl*>(target);
        SendMessageW(windowed->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(windowed->Handle()),
                     MAKELPARAM(-1, -1));
    };
    f.allowPopup = false;
    f.link->SetProcessChildren(false);
    request(f.panel);
    EXPECT_EQ(1, f.actions);
    // Moved to the child: the panel's requests no longer reach the link.
    f.link->SetControl(f.child);
    request(f.panel);
    EXPECT_EQ(1, f.actions);
    request(f.child);
    EXPECT_EQ(2, f.actions);
    const int chains = cxWindowProcController()->ChainCount();
    f.manager->PopupMenuLinks()->Delete(f.link->Index());
    EXPECT_EQ(chains - 1, cxWindowProcController()->ChainCount());
    request(f.child);
    EXPECT_EQ(2, f.actions);
}

TEST(PopupMenuLinks, AssignCopiesProcessChildrenAndFindsControlAndMenuByName) {
    LinkFixture f;
    f.panel->SetName(L"pnlWave");
    f.popup->SetName(L"pmWave");
    f.link->SetProcessChildren(false);
    TdxBarPopupMenuLink* copy = f.manager->PopupMenuLinks()->Add();
    copy->Assign(f.link);
    EXPECT_EQ(f.panel, copy->Control());
    EXPECT_EQ(f.popup, copy->PopupMenu());
    EXPECT_FALSE(copy->ProcessChildren());
    EXPECT_TRUE(copy->IsHooked());
}

TEST(PopupMenuLinks, RepeatedLinksAndMenusLeaveNoWindowsOrHandlesBehind) {
    LinkFixture f;
    const int chains = cxWindowProcController()->ChainCount();
    auto cycle = [&] {
        TdxBarPopupMenuLink* link = f.manager->PopupMenuLinks()->Add();
        link->SetControl(f.child);
        link->SetPopupMenu(f.popup);
        TTicker ticker([&] {
            if (TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl(); menu && f.popup->PopupMenuVisible())
                menu->CloseUp(dxBarCloseUpEscape);
        });
        EXPECT_TRUE(link->Popup(TPoint{5, 5}));
        link->Free();
    };
    cycle();
    const int windowsBefore = testsupport::CountThreadWindows();
    EXPECT_EQ(0, testsupport::HandlesLeftBy(cycle, 50));
    EXPECT_EQ(windowsBefore, testsupport::CountThreadWindows());
    EXPECT_EQ(chains, cxWindowProcController()->ChainCount());
    EXPECT_EQ(52, f.popups);
}

}  // namespace itemcontrol_test
