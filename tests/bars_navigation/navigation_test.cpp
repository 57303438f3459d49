// Keyboard navigation of the bars with real keys through the hooks: Alt and
// F10 entering navigation on the menu bar, the arrows, Tab, Enter and Esc
// across the menu bar, its menus and the toolbars, a mouse press ending it;
// and the key tips on hand-made containers with a windows manager of the
// test's own (small windows at the tips' places): waiting, matching,
// narrowing, executing and escaping a level.
#include "ui/bars/access/dxBarNavigationController.h"

#include "../support/helpertree.h"
#include "../support/keytipwindows.h"
#include "../support/navigationsupport.h"
#include "../support/toolbarfixture.h"

#include "../support/barsenvironment.h"
#include "../support/realinput.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/dxCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace navigation_test {

using namespace toolbar_fixture;
using testsupport::PressKeys;
using testsupport::SendKey;

using namespace navigation_support;

// ---------------------------------------------------------------------------
// The form: the toolbar form with a third menu and a control that counts the
// Alt releases that reach it
// ---------------------------------------------------------------------------

class TAltCounter : public TFocusTarget {
    AE_CLASS(TAltCounter, TFocusTarget)
public:
    explicit TAltCounter(TComponent* owner) : TFocusTarget(owner) {}
    int altReleases = 0;

protected:
    void WndProc(TMessage& message) override {
        if ((message.Msg == WM_SYSKEYUP || message.Msg == WM_KEYUP) && message.WParam == VK_MENU) ++altReleases;
        TFocusTarget::WndProc(message);
    }
};

struct NavigationForm : Fixture {
    NavigationForm() {
        manager->BeginUpdate();
        effect = NewSubItem(L"&Effect", {L"&Fade", L"&Normalize"});
        menu->ItemLinks()->AddItem(effect);
        manager->EndUpdate();
        counter->SetParent(form.get());
        counter->SetBounds(140, 200, 100, 60);
        PumpApplicationUntil([&] { return MenuControl(2) != nullptr; });
    }
    ~NavigationForm() {
        if (TdxBarNavigationController* controller = Controller()) controller->EndKeyboardMode();
        if (dxBarActiveControl) dxBarActiveControl->CloseUp(dxBarCloseUpWithoutChoice);
    }

    TAltCounter* counter = new TAltCounter(form.get());
    TdxBarSubItem* effect = nullptr;

    ::testing::AssertionResult Activate() { return ActivateForm(form.get(), counter); }
    TdxBarItemControl* MenuControl(int index) { return menu->ItemLinks()->GetItem(index)->Control(); }
    TdxBarControl* MenuWindow() { return Window(menu); }
    // The menu open from the menu bar, nil when none is shown.
    TdxBarSubMenuControl* OpenMenu() {
        auto* open = dynamic_cast<TdxBarSubMenuControl*>(MenuWindow()->ChildBarControl());
        return open && open->HandleAllocated() && IsWindowVisible(open->Handle()) ? open : nullptr;
    }
};


// The keys pressed one after another, each with the messages pumped.
void Type(const std::vector<WORD>& keys) {
    for (WORD key : keys) {
        PressKeys({key});
        EXPECT_TRUE(PumpApplicationUntilIdle());
    }
}

// ---------------------------------------------------------------------------
// The menu key through the hook
// ---------------------------------------------------------------------------

TEST(NavigationMenuKey, AltDownSetsThePendingFlagAndItsReleaseSelectsTheFirstMenuAndIsSwallowed) {
    NavigationForm f;
    ASSERT_TRUE(f.Activate());
    SendKey(VK_MENU, true);
    ASSERT_TRUE(PumpUntil([] { return dxBarMenuKeyPending(); }));
    SendKey(VK_MENU, false);
    ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_FALSE(dxBarMenuKeyPending());
    EXPECT_EQ(f.counter->altReleases, 0);
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(0));
    EXPECT_TRUE(Controller()->IsNavigationMode());
    EXPECT_TRUE(Controller()->IsNavigatingBarWindow(f.MenuWindow()));
    EXPECT_EQ(Of(Controller()->GetSelectedObject()), Of(f.MenuControl(0)->IAccessibilityHelper()));
}

// A pointer resting on an empty part of the menu bar keeps the bar in the
// mouse tracking; the selection Alt gives must outlast the tracking's
// checks, which ask the focused bar whether the pointer is still over it.
TEST(NavigationMenuKey, APointerRestingOnTheMenuBarKeepsTheSelectionAltGives) {
    NavigationForm f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* bar = f.MenuWindow();
    const TRect client = bar->ClientRect();
    const TPoint inside{client.right - 60, (client.top + client.bottom) / 2};
    ASSERT_EQ(bar->ItemControlAtPoint(inside), nullptr);
    POINT screen{inside.x, inside.y};
    ::ClientToScreen(bar->Handle(), &screen);
    ASSERT_TRUE(testsupport::MovePointerTo(screen));
    ASSERT_TRUE(PumpUntil([&] { return f.manager->MouseTrackingBar() == bar; }));
    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([&] { return bar->IsActivated() && bar->GetSelectedControl(); }));
    EXPECT_EQ(f.manager->FocusedBarControl, bar);
    EXPECT_TRUE(bar->IsPointInside(inside));
    EXPECT_FALSE(bar->IsPointInside(TPoint{inside.x, client.bottom + 40}));
    // The tracking checks every 10 ms: let twenty of them pass.
    testsupport::PumpFor(200);
    EXPECT_TRUE(bar->IsActivated());
    EXPECT_EQ(bar->GetSelectedControl(), f.MenuControl(0));
    EXPECT_EQ(f.manager->MouseTrackingBar(), bar);
}

// What a key sequence around the menu keys does: whether navigation starts
// on the menu bar, and whether the Alt release reached the focused control.
TEST(NavigationMenuKey, OnlyALoneAltOrF10WithTheOptionEntersNavigation) {
    struct Case {
        const char* name;
        bool useF10;
        std::function<void(NavigationForm&)> keys;
        bool navigates;
    };
    const std::vector<Case> cases = {
        {"F10 alone with the option", true, [](NavigationForm&) { PressKeys({VK_F10}); }, true},
        {"F10 alone without the option", false, [](NavigationForm&) { PressKeys({VK_F10}); }, false},
        {"Shift+F10", true, [](NavigationForm&) { PressKeys({VK_SHIFT, VK_F10}); }, false},
        {"Ctrl+F10", true, [](NavigationForm&) { PressKeys({VK_CONTROL, VK_F10}); }, false},
        {"Ctrl+Alt", false, [](NavigationForm&) { PressKeys({VK_CONTROL, VK_MENU}); }, false},
        // Alt with another key: that key runs the shortcut step instead.
        {"Alt held with K", false, [](NavigationForm&) { PressKeys({VK_MENU, 'K'}); }, false},
        {"a mouse press between Alt down and up", false,
         [](NavigationForm& f) {
             SendKey(VK_MENU, true);
             PumpUntil([] { return dxBarMenuKeyPending(); });
             ASSERT_TRUE(testsupport::MovePointerTo(POINT{f.form->Left() + 200, f.form->Top() + 260}));
             ASSERT_TRUE(testsupport::PressLeftButton(true));
             ASSERT_TRUE(testsupport::PressLeftButton(false));
             EXPECT_TRUE(PumpApplicationUntilIdle());
             EXPECT_FALSE(dxBarMenuKeyPending());
             SendKey(VK_MENU, false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationForm f;
        f.manager->SetUseF10ForMenu(c.useF10);
        ASSERT_TRUE(f.Activate());
        c.keys(f);
        if (c.navigates) {
            ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
        }
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(f.MenuWindow()->IsActivated(), c.navigates);
        EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), c.navigates ? f.MenuControl(0) : nullptr);
        EXPECT_FALSE(dxBarMenuKeyPending());
    }
}

// ---------------------------------------------------------------------------
// Navigation on the menu bar and its menus
// ---------------------------------------------------------------------------

TEST(NavigationKeys, RightRightDownOpensTheThirdMenuAndEscBacksOutStepByStep) {
    NavigationForm f;
    ASSERT_TRUE(f.Activate());
    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
    Type({VK_RIGHT, VK_RIGHT});
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(2));
    Type({VK_DOWN});
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() != nullptr; }));
    TdxBarSubMenuControl* open = f.OpenMenu();
    EXPECT_EQ(open->ItemLinks(), f.effect->ItemLinks());
    ASSERT_TRUE(PumpUntil([&] { return open->GetSelectedControl() != nullptr; }));
    EXPECT_EQ(open->GetSelectedControl(), f.effect->ItemLinks()->GetItem(0)->Control());
    EXPECT_EQ(Of(Controller()->GetSelectedObject()), Of(open->GetSelectedControl()->IAccessibilityHelper()));

    // Down moves in the menu; the first Esc closes it, back on the menu bar.
    Type({VK_DOWN});
    EXPECT_EQ(open->GetSelectedControl(), f.effect->ItemLinks()->GetItem(1)->Control());
    Type({VK_ESCAPE});
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() == nullptr; }));
    EXPECT_TRUE(f.MenuWindow()->IsActivated());
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(2));
    // The second Esc ends navigation with nothing selected.
    Type({VK_ESCAPE});
    ASSERT_TRUE(PumpUntil([&] { return !f.MenuWindow()->IsActivated(); }));
    EXPECT_EQ(dxBarActiveControl, nullptr);
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), nullptr);
    EXPECT_EQ(Controller()->GetSelectedObject(), nullptr);
    EXPECT_FALSE(Controller()->IsNavigationMode());
}

TEST(NavigationKeys, LeftAndRightInAnOpenMenuOpenTheNeighbouringMenus) {
    NavigationForm f;
    ASSERT_TRUE(f.Activate());
    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
    Type({VK_DOWN});
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() != nullptr; }));
    EXPECT_EQ(f.OpenMenu()->ItemLinks(), f.file->ItemLinks());
    Type({VK_RIGHT});
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() && f.OpenMenu()->ItemLinks() != f.file->ItemLinks(); }));
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(1));
    Type({VK_LEFT});
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() && f.OpenMenu()->ItemLinks() == f.file->ItemLinks(); }));
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(0));
}

TEST(NavigationKeys, EnterOnAMenuEntryRunsItAndEndsNavigation) {
    NavigationForm f;
    ASSERT_TRUE(f.Activate());
    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
    Type({VK_RIGHT, VK_RIGHT, VK_DOWN});
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() && f.OpenMenu()->GetSelectedControl(); }));
    const int fade = f.effect->ItemLinks()->GetItem(0)->Item()->Tag();
    Type({VK_RETURN});
    ASSERT_TRUE(PumpUntil([&] { return f.clicks[fade] == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return dxBarActiveControl == nullptr; }));
    EXPECT_EQ(f.OpenMenu(), nullptr);
    EXPECT_EQ(Controller()->GetSelectedObject(), nullptr);
}

TEST(NavigationKeys, AMousePressDuringNavigationEndsIt) {
    NavigationForm f;
    ASSERT_TRUE(f.Activate());
    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
    ASSERT_TRUE(Controller()->IsNavigationMode());
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{f.form->Left() + 200, f.form->Top() + 260}));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    ASSERT_TRUE(PumpUntil([&] { return !f.MenuWindow()->IsActivated(); }));
    EXPECT_FALSE(Controller()->IsNavigationMode());
    // The arrows go where they went before.
    EXPECT_FALSE(Controller()->WantsKey(VK_RIGHT, 0));
    EXPECT_EQ(Controller()->GetSelectedObject(), nullptr);
}

// Another window of the program taking the activation ends navigation,
// also with a manager that keeps its floating toolbars shown meanwhile.
TEST(NavigationKeys, AnotherWindowTakingTheActivationEndsNavigation) {
    for (const bool hideFloating : {true, false}) {
        SCOPED_TRACE(hideFloating ? "floating toolbars hidden" : "floating toolbars kept");
        NavigationForm f;
        f.manager->SetHideFloatingBarsWhenInactive(hideFloating);
        ASSERT_TRUE(f.Activate());
        PressKeys({VK_MENU});
        ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
        ASSERT_TRUE(Controller()->IsNavigationMode());
        TForm other(nullptr);
        other.SetBounds(f.form->Left() + f.form->Width() + 20, f.form->Top(), 200, 120);
        other.Show();
        SetForegroundWindow(other.Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other.Handle(); })) << "the other window is not active";
        EXPECT_TRUE(PumpUntil([&] { return !Controller()->IsNavigationMode(); })) << "navigation went on";
        EXPECT_FALSE(f.MenuWindow()->IsActivated());
        EXPECT_EQ(Controller()->GetSelectedObject(), nullptr);
    }
}

TEST(NavigationKeys, TabAndShiftTabFollowTheLogicalOrderAndCtrlTabIsNoNavigationKey) {
    NavigationForm f;
    ASSERT_TRUE(f.Activate());
    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
    Type({VK_TAB});
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(1));
    Type({VK_TAB});
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(2));
    PressKeys({VK_SHIFT, VK_TAB});
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(1));
    EXPECT_EQ(f.OpenMenu(), nullptr);

    // Ctrl+Tab goes past the controller to the bar window, which moves the
    // keyboard on to the next toolbar.
    SendKey(VK_CONTROL, true);
    ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_CONTROL) < 0; }));
    EXPECT_FALSE(TdxBarNavigationController::IsArrowOrTabKey(VK_TAB));
    SendKey(VK_TAB, true);
    SendKey(VK_TAB, false);
    SendKey(VK_CONTROL, false);
    ASSERT_TRUE(PumpUntil([&] { return Window(f.large)->IsActivated(); }));
    EXPECT_FALSE(f.MenuWindow()->IsActivated());
    EXPECT_TRUE(TdxBarNavigationController::IsArrowOrTabKey(VK_TAB));
}

int ThreadWindowCount() {
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND, LPARAM data) -> BOOL {
            ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(NavigationKeys, AHundredRoundsWithMenusOpenedAndClosedLeaveNoWindowBehind) {
    NavigationForm f;
    ASSERT_TRUE(f.Activate());
    auto round = [&] {
        PressKeys({VK_MENU});
        ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
        PressKeys({VK_RIGHT});
        PressKeys({VK_DOWN});
        ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() != nullptr; }));
        PressKeys({VK_ESCAPE});
        PressKeys({VK_ESCAPE});
        ASSERT_TRUE(PumpUntil([&] { return dxBarActiveControl == nullptr && f.OpenMenu() == nullptr; }));
    };
    round();
    EXPECT_TRUE(PumpApplicationUntilIdle());
    const int windows = ThreadWindowCount();
    const int barWindows = dxBarControls()->Count();
    for (int i = 0; i < 100 && !HasFatalFailure(); ++i) round();
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_EQ(dxBarControls()->Count(), barWindows);
    EXPECT_EQ(Controller()->GetSelectedObject(), nullptr);
}

// ---------------------------------------------------------------------------
// Key tips on hand-made containers
// ---------------------------------------------------------------------------

// An object with a key tip that records its execution in log; a container
// (with a windows manager) shows its children's key tips.
class TKeyTipObject : public THelperTree<TKeyTipObject> {
public:
    TKeyTipObject(std::wstring tip, std::vector<std::wstring>* log, TTestKeyTipWindows* windows = nullptr)
        : tip_(std::move(tip)), log_(log), windows_(windows) {}

    TKeyTipObject* Add(std::wstring tip, TTestKeyTipWindows* windows = nullptr) {
        return AddChild(std::make_unique<TKeyTipObject>(std::move(tip), log_, windows));
    }

    int ElementState(int) override { return 0; }
    TRect ElementScreenRect(int) override {
        const int i = parent_ ? parent_->IndexOfChildHelper(this) : 0;
        return TRect{10 + 30 * i, 10, 30 + 30 * i, 26};
    }
    bool IsSelectable() override { return true; }
    bool IsKeyTipsContainer() override { return windows_ != nullptr || !parent_; }
    bool DoSupportsKeyTips(IdxBarKeyTipWindowsManager*& manager) override {
        if (windows_) {
            manager = windows_;
            return true;
        }
        return TdxBarAccessibilityHelper::DoSupportsKeyTips(manager);
    }
    TdxBarManager* DoGetBarManager() override { return nullptr; }
    TdxBarAccessibilityHelper* DoGetSelectionRoot() override { return this; }
    std::wstring GetAssignedKeyTip() override { return tip_; }
    void GetKeyTipInfo(TdxBarKeyTipInfo& info) override {
        TdxBarAccessibilityHelper::GetKeyTipInfo(info);
        const TRect r = ElementScreenRect(0);
        info.BasePointX = r.left;
        info.BasePointY = r.top;
        info.Enabled = true;
        info.OnExecute = [this](TObject*) { log_->push_back(tip_); };
    }

private:
    std::wstring tip_;
    std::vector<std::wstring>* log_;
    TTestKeyTipWindows* windows_;
};

// A key-tip root with the test's windows manager, executions logged; the
// controller's key-tip state cleared before and after.
struct KeyTipsFixture {
    KeyTipsFixture() { Controller()->EndKeyboardMode(); }
    ~KeyTipsFixture() {
        Controller()->EndKeyboardMode();
        Controller()->SetSelection(nullptr, nullptr);
    }
    std::vector<std::wstring> log;
    TTestKeyTipWindows windows;
    TKeyTipObject root{L"", &log, &windows};
};

TEST(NavigationKeyTips, TypedKeysExecuteNarrowOrMatchNothingInListOrder) {
    struct Case {
        const char* name;
        std::vector<std::wstring> tips;
        std::vector<WORD> keys;
        std::vector<std::wstring> executed;
        std::wstring typed;                // the text typed afterwards
        std::vector<std::wstring> shown;   // the key-tip windows afterwards
    };
    const std::vector<Case> cases = {
        // The key tips of a container are made distinct (F before FX would
        // become F1), case-sensitively: a lower-case f stays a prefix of FX
        // for the case-blind matching.
        {"f listed before FX: F executes f", {L"f", L"FX"}, {'F'}, {L"f"}, L"", {L"F", L"FX"}},
        {"FX listed first: F only narrows", {L"FX", L"f", L"E"}, {'F'}, {}, L"F", {L"FX", L"F"}},
        {"FX listed first: F then X executes FX", {L"FX", L"f"}, {'F', 'X'}, {L"FX"}, L"F", {L"FX", L"F"}},
        {"a character no key tip starts with changes nothing", {L"A", L"B"}, {'Q'}, {}, L"", {L"A", L"B"}},
        {"lower-case key tips match typed letters", {L"ab", L"c"}, {'A', 'B'}, {L"ab"}, L"A", {L"AB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyTipsFixture k;
        auto [log, windows, root] = std::tie(k.log, k.windows, k.root);
        for (const std::wstring& tip : c.tips) root.Add(tip);
        TdxBarNavigationController* controller = Controller();
        controller->ShowKeyTips(root.AsBarHelper(), L"");
        ASSERT_TRUE(controller->KeyTipsShown());
        EXPECT_EQ(windows.windows.size(), c.tips.size());
        for (WORD key : c.keys) {
            EXPECT_TRUE(controller->WantsKey(key, 0));
            controller->HandleKey(key, 0);
        }
        EXPECT_EQ(log, c.executed);
        EXPECT_EQ(controller->TypedText(), c.typed);
        EXPECT_EQ(windows.Texts(), c.shown);
        EXPECT_EQ(windows.updates, 0);
        controller->HideKeyTips();
        EXPECT_TRUE(windows.windows.empty());
        EXPECT_FALSE(controller->KeyTipsShown());
    }
}

TEST(NavigationKeyTips, AKeyThatIsNoKeyTipKeyHidesTheKeyTips) {
    KeyTipsFixture k;
    auto [log, windows, root] = std::tie(k.log, k.windows, k.root);
    root.Add(L"A");
    TdxBarNavigationController* controller = Controller();
    controller->ShowKeyTips(root.AsBarHelper(), L"");
    EXPECT_FALSE(controller->IsKeyTipKey(VK_F2, 0));
    EXPECT_TRUE(controller->IsKeyTipKey(VK_ESCAPE, 0));
    controller->HandleKey(VK_F2, 0);
    EXPECT_FALSE(controller->KeyTipsShown());
    EXPECT_TRUE(windows.windows.empty());
    EXPECT_TRUE(log.empty());
}

TEST(NavigationKeyTips, EscWithKeyTipsShownReturnsToTheParentContainersKeyTips) {
    KeyTipsFixture clean;
    std::vector<std::wstring> log;
    TTestKeyTipWindows rootWindows;
    TTestKeyTipWindows innerWindows;
    TKeyTipObject root(L"", &log, &rootWindows);
    root.Add(L"A");
    TKeyTipObject* inner = root.Add(L"B", &innerWindows);
    inner->Add(L"X");
    inner->Add(L"Y");
    TdxBarNavigationController* controller = Controller();
    controller->ShowKeyTips(inner->AsBarHelper(), L"");
    EXPECT_EQ(innerWindows.Texts(), (std::vector<std::wstring>{L"X", L"Y"}));
    ASSERT_TRUE(controller->WantsKey(VK_ESCAPE, 0));
    controller->HandleKey(VK_ESCAPE, 0);
    EXPECT_EQ(Of(controller->KeyTipContainer()), &root);
    EXPECT_TRUE(innerWindows.windows.empty());
    EXPECT_EQ(rootWindows.Texts(), (std::vector<std::wstring>{L"A", L"B"}));
    // The container stepped out of is the selected object now.
    EXPECT_EQ(Of(controller->GetSelectedObject()), inner);
    // At the top, Esc ends key-tip mode.
    controller->HandleKey(VK_ESCAPE, 0);
    EXPECT_FALSE(controller->KeyTipsShown());
    EXPECT_TRUE(rootWindows.windows.empty());
    EXPECT_TRUE(log.empty());
}

TEST(NavigationKeyTips, WaitingRejectsANilRootAndASecondRoot) {
    KeyTipsFixture clean;
    std::vector<std::wstring> log;
    TKeyTipObject first(L"", &log);
    TKeyTipObject second(L"", &log);
    TdxBarNavigationController* controller = Controller();
    try {
        controller->StartKeyTipsWaiting(nullptr);
        ADD_FAILURE() << "no exception for a nil root";
    } catch (const EdxException& e) {
        EXPECT_EQ(e.Message(), L"");
    }
    EXPECT_FALSE(controller->IsKeyTipsPending());
    controller->StartKeyTipsWaiting(first.AsBarHelper());
    EXPECT_TRUE(controller->IsKeyTipsPending());
    controller->StartKeyTipsWaiting(first.AsBarHelper());  // the same root again is no error
    try {
        controller->StartKeyTipsWaiting(second.AsBarHelper());
        ADD_FAILURE() << "no exception for a second root";
    } catch (const EdxException& e) {
        EXPECT_EQ(e.Message(), L"");
    }
    controller->StopKeyTipsWaiting(false);
    EXPECT_FALSE(controller->IsKeyTipsPending());
}

TEST(NavigationKeyTips, WaitingShowsTheKeyTipsWhenTheTimerFiresWithTheMenuKeyStillPending) {
    KeyTipsFixture k;
    auto [log, windows, root] = std::tie(k.log, k.windows, k.root);
    root.Add(L"A");
    TdxBarNavigationController* controller = Controller();
    for (bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "menu key held" : "menu key released");
        dxBarSetMenuKeyPending(pending);
        controller->StartKeyTipsWaiting(root.AsBarHelper());
        PumpApplicationFor(TdxBarNavigationController::KeyTipsWaitingTime / 2);
        EXPECT_FALSE(controller->KeyTipsShown());
        PumpApplicationFor(TdxBarNavigationController::KeyTipsWaitingTime);
        EXPECT_EQ(controller->KeyTipsShown(), pending);
        EXPECT_EQ(windows.windows.size(), pending ? 1u : 0u);
        controller->EndKeyboardMode();
        EXPECT_FALSE(controller->IsKeyTipsPending());
    }
}

TEST(NavigationKeyTips, WhileWaitingAKeyTipKeyExecutesOrNarrowsAtOnce) {
    KeyTipsFixture k;
    auto [log, windows, root] = std::tie(k.log, k.windows, k.root);
    root.Add(L"FX");
    root.Add(L"G");
    TdxBarNavigationController* controller = Controller();
    controller->StartKeyTipsWaiting(root.AsBarHelper());
    ASSERT_TRUE(controller->WantsKey('F', 0));
    controller->HandleKey('F', 0);
    EXPECT_FALSE(controller->IsKeyTipsPending());
    ASSERT_TRUE(controller->KeyTipsShown());
    EXPECT_EQ(controller->TypedText(), L"F");
    EXPECT_EQ(windows.Texts(), (std::vector<std::wstring>{L"FX"}));
    controller->HideKeyTips();

    controller->StartKeyTipsWaiting(root.AsBarHelper());
    controller->HandleKey('G', 0);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"G"}));
    EXPECT_FALSE(controller->IsKeyTipsPending());
}

// An object whose owner goes is forgotten: the selection, its parent, the
// key tips shown for it or the waiting for it end, and the next key touches
// none of it.
TEST(NavigationKeyTips, AnObjectWhoseOwnerGoesIsForgotten) {
    enum class Gone { Selected, Parent, Container, WaitingRoot };
    for (Gone gone : {Gone::Selected, Gone::Parent, Gone::Container, Gone::WaitingRoot}) {
        SCOPED_TRACE(static_cast<int>(gone));
        KeyTipsFixture k;
        auto [log, windows, root] = std::tie(k.log, k.windows, k.root);
        TKeyTipObject* first = root.Add(L"A");
        root.Add(L"B");
        TdxBarNavigationController* controller = Controller();
        controller->SetSelection(first->AsBarHelper(), root.AsBarHelper());
        if (gone == Gone::Container) controller->ShowKeyTips(root.AsBarHelper(), L"");
        if (gone == Gone::WaitingRoot) controller->StartKeyTipsWaiting(root.AsBarHelper());
        TKeyTipObject* going = gone == Gone::Selected ? first : &root;
        going->OwnerDestroyed();
        EXPECT_EQ(controller->GetSelectedObject(), nullptr);
        EXPECT_EQ(controller->GetSelectionParent(), gone == Gone::Selected ? root.AsBarHelper() : nullptr);
        EXPECT_FALSE(controller->KeyTipsShown());
        EXPECT_FALSE(controller->IsKeyTipsPending());
        EXPECT_TRUE(windows.windows.empty());
        if (gone != Gone::Selected) {
            controller->HandleKey(VK_RIGHT, 0);
            controller->HandleKey('A', 0);
            EXPECT_EQ(controller->GetSelectedObject(), nullptr);
            EXPECT_TRUE(log.empty());
        }
    }
}

// Enter clicks the selected entry of a menu; key tips still shown end
// first.
TEST(NavigationKeyTips, EnterInAMenuHidesTheKeyTipsShownBeforeItClicks) {
    NavigationForm f;
    KeyTipsFixture k;
    k.root.Add(L"A");
    ASSERT_TRUE(f.Activate());
    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([&] { return f.MenuWindow()->IsActivated(); }));
    Type({VK_DOWN});
    ASSERT_TRUE(PumpUntil([&] { return f.OpenMenu() && f.OpenMenu()->GetSelectedControl(); }));
    Controller()->ShowKeyTips(k.root.AsBarHelper(), L"");
    ASSERT_EQ(k.windows.windows.size(), 1u);
    const int newEntry = f.file->ItemLinks()->GetItem(0)->Item()->Tag();
    bool keyTipsAtClick = true;
    f.file->ItemLinks()->GetItem(0)->Item()->SetOnClick([&](TObject*) {
        keyTipsAtClick = Controller()->KeyTipsShown();
        ++f.clicks[newEntry];
    });
    Type({VK_RETURN});
    ASSERT_TRUE(PumpUntil([&] { return f.clicks[newEntry] == 1; }));
    EXPECT_FALSE(keyTipsAtClick);
    EXPECT_TRUE(k.windows.windows.empty());
    EXPECT_TRUE(k.log.empty());
}

// The menu bar of the form as the key-tip root of its window, with key tips
// of its own and the test's windows manager.
class TMenuBarKeyTipRoot : public TKeyTipObject {
public:
    TMenuBarKeyTipRoot(TdxBarControl* bar, std::vector<std::wstring>* log, TTestKeyTipWindows* windows)
        : TKeyTipObject(L"", log, windows), bar_(bar) {}
    TdxBarManager* DoGetBarManager() override { return bar_->GetBarManager(); }
    TdxBarAccessibilityHelper* DoGetSelectionRoot() override { return Of(bar_->IAccessibilityHelper()); }

private:
    TdxBarControl* bar_;
};

TMenuBarKeyTipRoot* keyTipRoot = nullptr;
HWND keyTipWindow = nullptr;  // the one window given the root; nil: every window

void SupplyKeyTipRoot(HWND wnd, IdxBarAccessibilityHelper*& helper) {
    helper = keyTipRoot && (!keyTipWindow || wnd == keyTipWindow) ? keyTipRoot->AsBarHelper() : nullptr;
}

// The menu bar's key tips F and E, given as the key-tip container of every
// window (or of the window given alone) while this lives.
struct MenuBarKeyTips {
    explicit MenuBarKeyTips(TdxBarControl* bar, HWND only = nullptr) : root(bar, &log, &windows) {
        root.Add(L"F");
        root.Add(L"E");
        keyTipRoot = &root;
        keyTipWindow = only;
        dxBarGetKeyTipContainerHook = SupplyKeyTipRoot;
    }
    ~MenuBarKeyTips() {
        dxBarGetKeyTipContainerHook = nullptr;
        keyTipRoot = nullptr;
        keyTipWindow = nullptr;
    }
    MenuBarKeyTips(const MenuBarKeyTips&) = delete;
    MenuBarKeyTips& operator=(const MenuBarKeyTips&) = delete;

    std::vector<std::wstring> log;
    TTestKeyTipWindows windows;
    TMenuBarKeyTipRoot root;
};

TEST(NavigationKeyTips, AltHeldShowsTheKeyTipsBeforeTheReleaseAndAQuickAltAtTheRelease) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "Alt held" : "Alt released at once");
        NavigationForm f;
        KeyTipsFixture clean;
        MenuBarKeyTips tips(f.MenuWindow());
        ASSERT_TRUE(f.Activate());
        SendKey(VK_MENU, true);
        ASSERT_TRUE(PumpUntil([] { return Controller()->IsKeyTipsPending(); }));
        if (held) {
            ASSERT_TRUE(PumpUntil([] { return Controller()->KeyTipsShown(); }));
            EXPECT_LT(GetKeyState(VK_MENU), 0);
            EXPECT_EQ(tips.windows.Texts(), (std::vector<std::wstring>{L"F", L"E"}));
            SendKey(VK_MENU, false);
            EXPECT_TRUE(PumpApplicationUntilIdle());
        } else {
            SendKey(VK_MENU, false);
            ASSERT_TRUE(PumpUntil([] { return Controller()->KeyTipsShown(); }));
            EXPECT_TRUE(Controller()->IsNavigationMode());
            EXPECT_EQ(f.counter->altReleases, 0);
            EXPECT_EQ(tips.windows.Texts(), (std::vector<std::wstring>{L"F", L"E"}));
            EXPECT_TRUE(f.MenuWindow()->IsActivated());
            EXPECT_EQ(f.MenuWindow()->GetSelectedControl(), f.MenuControl(0));
        }
        Controller()->EndKeyboardMode();
        EXPECT_TRUE(tips.windows.windows.empty());
    }
}

// Alt shows the key tips of the container through which the keys' manager
// was found: here the focused control's own, which the form's window does
// not give (it would give the menu bar's standard key tips).
TEST(NavigationKeyTips, AltShowsTheKeyTipsOfTheContainerTheManagerWasFoundThrough) {
    NavigationForm f;
    KeyTipsFixture clean;
    MenuBarKeyTips tips(f.MenuWindow(), f.counter->Handle());
    ASSERT_TRUE(f.Activate());
    ASSERT_EQ(GetFocus(), f.counter->Handle());
    PressKeys({VK_MENU});
    ASSERT_TRUE(PumpUntil([] { return Controller()->KeyTipsShown(); }));
    EXPECT_EQ(tips.windows.Texts(), (std::vector<std::wstring>{L"F", L"E"}));
    EXPECT_EQ(Of(Controller()->KeyTipContainer()), &tips.root);
    Controller()->EndKeyboardMode();
    EXPECT_TRUE(tips.windows.windows.empty());
}

// A press of the real left button on the form, away from the bars, while
// the key tips wait (Alt held) or show (Alt released) ends them: none shows
// afterwards, also when Alt is released after the press.
TEST(NavigationKeyTips, AMousePressWhileKeyTipsWaitOrShowEndsThem) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "Alt held: waiting" : "Alt released: shown");
        NavigationForm f;
        KeyTipsFixture clean;
        MenuBarKeyTips tips(f.MenuWindow());
        ASSERT_TRUE(f.Activate());
        SendKey(VK_MENU, true);
        ASSERT_TRUE(PumpUntil([] { return Controller()->IsKeyTipsPending(); }));
        if (!held) {
            SendKey(VK_MENU, false);
            ASSERT_TRUE(PumpUntil([] { return Controller()->KeyTipsShown(); }));
        }
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{f.form->Left() + 200, f.form->Top() + 260}));
        ASSERT_TRUE(testsupport::PressLeftButton(true));
        ASSERT_TRUE(testsupport::PressLeftButton(false));
        if (held) SendKey(VK_MENU, false);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_FALSE(Controller()->IsKeyTipsPending());
        EXPECT_FALSE(Controller()->KeyTipsShown());
        EXPECT_TRUE(tips.windows.windows.empty());
        EXPECT_FALSE(Controller()->IsNavigationMode());
        // Nothing of the root stays with the controller when it goes.
        Controller()->EndKeyboardMode();
    }
}

}  // namespace navigation_test
