// The bar manager following its owner form, with the form's messages passing
// the call-window-procedure hook as they do in the program: cancel mode
// closes the open menus (not while a popup window is open or a control
// keeps them), leaving the application closes them, a modal dialog keeps the
// form counted active, a recreated window brings the waiting bars back, F1
// asks for the help of the item (or of its window), the layout is stored
// once as the form goes, a store that fails is reported while the form and
// its manager still go, and a bar window under the cursor is told to look
// for its hot control again.
#include "../support/itemfixture.h"

#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/testsupport.h"

#include "platform/controls/forms.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/popups/cxPopupWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace owner_messages_test {

using itemcontrol_test::Fixture;
using itemcontrol_test::TRefusingControl;
using itemcontrol_test::TRefusingItem;

// A toolbar-like window with a menu opened from it, both active, the menu's
// first control selected.
struct ChainFixture : Fixture {
    TObjectPtr<TTestBar> root{NewBar(false)};
    TObjectPtr<TTestBar> menu{NewBar(true)};
    TdxBarItemControl* open = nullptr;

    ChainFixture() {
        form->Handle();
        root->SetChildBar(menu.get());
        open = Show(menu.get(), NewItem<TdxBarButton>(L"Open"));
        menu->Layout();
    }
    ~ChainFixture() { root->SetChildBar(nullptr); }

    void Activate() {
        root->ChangeActive(true);
        menu->SelectAndActivateControl(open);
    }
    bool ChainOpen() const { return root->IsActivated() || menu->IsActivated(); }
};

// ---------------------------------------------------------------------------
// Cancel mode and activation
// ---------------------------------------------------------------------------

TEST(OwnerMessages, CancelModeClosesTheMenusUnlessAPopupWindowIsOpenOrAControlKeepsThem) {
    dxBarRegisterItem(TRefusingItem::StaticClass(), TRefusingControl::StaticClass(), false);
    const TScopeGuard unregister([] { dxBarUnregisterItem(TRefusingItem::StaticClass()); });
    const struct {
        const char* name;
        bool popupOpen;
        bool refusing;
        bool closes;
    } cases[] = {
        {"nothing in the way", false, false, true},
        {"a popup window open", true, false, false},
        {"a control that keeps the chain", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChainFixture f;
        TObjectPtr<TcxPopupWindow> popup(TCustomForm::Make<TcxPopupWindow>());
        if (c.popupOpen) {
            popup->SetBounds(600, 400, 50, 50);
            ShowWindow(popup->Handle(), SW_SHOWNOACTIVATE);
        }
        if (c.refusing) f.open = f.Show(f.menu.get(), f.NewItem<TRefusingItem>(L"Find"));
        f.menu->Layout();
        f.Activate();
        ASSERT_EQ(dxBarActiveControl, f.menu.get());
        SendMessageW(f.form->Handle(), WM_CANCELMODE, 0, 0);
        EXPECT_EQ(!f.ChainOpen(), c.closes);
        EXPECT_EQ(dxBarActiveControl == nullptr, c.closes);
        if (!c.closes) f.manager->HideAll();
        if (c.refusing) {
            f.root->ChangeActive(false);
            f.menu->ChangeActive(false);
        }
    }
}

TEST(OwnerMessages, LeavingTheApplicationClosesTheFormsMenus) {
    ChainFixture f;
    f.Activate();
    SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(f.ChainOpen()) << "coming back changes nothing";
    SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(f.ChainOpen());
    EXPECT_EQ(dxBarActiveControl, nullptr);
    EXPECT_FALSE(f.manager->IsMainFormActive());
}

TEST(OwnerMessages, AModalDialogOfTheFormKeepsItCountedActive) {
    Fixture f;
    f.form->SetBounds(100, 100, 300, 200);
    f.form->Show();
    SetForegroundWindow(f.form->Handle());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == f.form->Handle(); }, 5000));
    ASSERT_TRUE(f.manager->IsMainFormActive());

    TObjectPtr<TForm> other(TCustomForm::Make<TForm>(nullptr));
    other->SetBounds(450, 150, 200, 100);
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "a modal dialog" : "another window");
        // A modal dialog disables the form before it takes the activation.
        if (modal) EnableWindow(f.form->Handle(), FALSE);
        other->Show();
        SetActiveWindow(other->Handle());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == other->Handle(); }, 5000));
        EXPECT_EQ(f.manager->IsMainFormActive(), modal);
        other->Hide();
        EnableWindow(f.form->Handle(), TRUE);
        SetActiveWindow(f.form->Handle());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == f.form->Handle(); }, 5000));
        EXPECT_TRUE(f.manager->IsMainFormActive());
    }
}

// ---------------------------------------------------------------------------
// Bars of a recreated window, the cursor's bar window
// ---------------------------------------------------------------------------

TEST(OwnerMessages, BarsWaitingWhileTheWindowIsRecreatedComeBackWithIt) {
    Fixture f;
    f.form->Handle();
    TdxBar* first = f.manager->AddToolbar();
    TdxBar* second = f.manager->AddToolbar();
    first->SetVisible(false);
    second->SetVisible(false);
    EXPECT_FALSE(f.manager->IsRestoringBars());
    f.manager->BeginRestoringBars();
    f.manager->AddBarToRestore(first);
    f.manager->AddBarToRestore(first);
    f.manager->AddBarToRestore(second);
    f.manager->RemoveBarFromRestore(second);
    ASSERT_TRUE(f.manager->IsRestoringBars());
    f.form->RecreateWnd();
    f.form->HandleNeeded();
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(second->Visible()) << "taken out of the list";
    EXPECT_FALSE(f.manager->IsRestoringBars()) << "the list goes once it is empty";
}

TEST(OwnerMessages, PostMouseMoveMakesTheBarUnderTheCursorFindItsHotControl) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(false));
    bar->SetBounds(100, 100, 200, 300);
    TdxBarItemControl* open = f.Show(bar.get(), f.NewItem<TdxBarButton>(L"Open"));
    bar->Layout();
    bar->ShowWindowNoActivate();
    const TRect r = open->GetItemRect();
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(bar->Handle(), &p);
    ASSERT_TRUE(testsupport::MovePointerTo(p));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    bar->SelectItemControl(nullptr);
    ASSERT_EQ(bar->GetSelectedControl(), nullptr);
    f.manager->PostMouseMove(bar.get());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar->GetSelectedControl() == open; }, 5000));
    f.manager->HideHint();
}

// The posted move carries the point the cursor had when it was posted. When
// the pointer has moved on by the time it is handled, the real move that
// follows must still reach the control under the pointer: a click there would
// otherwise go to the part the stale move left hot.
TEST(OwnerMessages, ARealMoveAfterAStalePostedMoveStillReachesTheControlUnderThePointer) {
    Fixture f;
    TObjectPtr<TTestBar> bar(f.NewBar(false));
    bar->SetBounds(100, 100, 200, 300);
    TdxBarItemControl* open = f.Show(bar.get(), f.NewItem<TdxBarButton>(L"Open"));
    TdxBarItemControl* save = f.Show(bar.get(), f.NewItem<TdxBarButton>(L"Save"));
    bar->Layout();
    bar->ShowWindowNoActivate();
    const auto screenCentre = [&](TdxBarItemControl* control) {
        const TRect r = control->GetItemRect();
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(bar->Handle(), &p);
        return p;
    };
    const POINT onOpen = screenCentre(open);
    const POINT onSave = screenCentre(save);
    ASSERT_NE(onOpen.y, onSave.y);
    ASSERT_TRUE(testsupport::MovePointerTo(onOpen));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bar->GetSelectedControl() == open; }, 5000));
    // The move is posted at Open; the pointer goes to Save before either
    // message is handled, so the posted one is handled with the cursor
    // already on Save.
    f.manager->PostMouseMove(bar.get());
    INPUT move = testsupport::PointerMoveInput(onSave);
    SendInput(1, &move, sizeof(move));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bar->GetSelectedControl() == save; }, 5000))
        << "the real move to Save was taken for no move";
    f.manager->HideHint();
}

// ---------------------------------------------------------------------------
// Help
// ---------------------------------------------------------------------------

TEST(OwnerMessages, F1AsksForTheHelpOfTheItemOrElseOfItsWindow) {
    // The request names the form (which has no context of its own, so that
    // the form's own handling asks for nothing) while a menu is open, or the
    // menu window under the mouse.
    const struct {
        const char* name;
        int itemContext;
        int windowContext;
        bool menuOpen;
        bool helpIcon;
        std::vector<std::pair<WORD, ULONG_PTR>> expected;  // HELP_SETPOPUP_POS data checked apart
    } cases[] = {
        {"an item with a context, open menu", 42, 0, true, false, {{HELP_CONTEXT, 42}}},
        {"an item without one, open menu", 0, 7, true, false, {{HELP_CONTEXT, 7}}},
        {"an item with a context, under the mouse", 42, 0, false, false, {{HELP_CONTEXT, 42}}},
        {"no context at all", 0, 0, true, false, {}},
        {"the form's help icon", 42, 0, true, true, {{HELP_SETPOPUP_POS, 0}, {HELP_CONTEXTPOPUP, 42}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChainFixture f;
        if (c.helpIcon) f.form->SetBorderIcons(biSystemMenu | biHelp);
        f.menu->SetHelpContext(c.windowContext);
        f.open->GetItem()->SetHelpContext(c.itemContext);
        f.menu->SetBounds(100, 100, 200, 300);
        f.menu->ShowWindowNoActivate();
        std::vector<std::pair<WORD, ULONG_PTR>> requests;
        Application->OnHelp = [&](WORD command, ULONG_PTR data, bool&) {
            requests.emplace_back(command, data);
            return true;
        };
        const TScopeGuard restore([] { Application->OnHelp = nullptr; });
        if (c.menuOpen) f.Activate();
        const TRect r = f.open->GetItemRect();
        POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(f.menu->Handle(), &middle);
        HELPINFO info{};
        info.cbSize = sizeof(info);
        info.iContextType = HELPINFO_WINDOW;
        info.hItemHandle = c.menuOpen ? f.form->Handle() : f.menu->Handle();
        info.MousePos = middle;
        SendMessageW(f.form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ASSERT_EQ(requests.size(), c.expected.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].first, c.expected[i].first) << i;
            if (requests[i].first != HELP_SETPOPUP_POS) {
                EXPECT_EQ(requests[i].second, c.expected[i].second) << i;
            }
        }
        if (c.helpIcon) {
            // Under the middle of the item's bottom edge.
            POINT below{(r.left + r.right) / 2, r.bottom};
            ClientToScreen(f.menu->Handle(), &below);
            EXPECT_EQ(requests[0].second, static_cast<ULONG_PTR>(static_cast<DWORD>(MAKELONG(below.x, below.y))));
        }
        EXPECT_FALSE(f.ChainOpen()) << "the menus close";
    }
}

// ---------------------------------------------------------------------------
// The layout as the form goes
// ---------------------------------------------------------------------------

TEST(OwnerMessages, TheLayoutIsStoredOnceAsTheFormIsDestroyedNotWhenItsWindowIsRecreated) {
    const std::wstring fileName = testsupport::ScratchFile(L"owner-layout.ini");
    std::filesystem::remove(fileName);
    auto* form = TCustomForm::Make<TForm>(nullptr);
    auto* manager = new TdxBarManager(form);
    manager->SetStoreInIniFile(true);
    manager->SetIniFileName(fileName);
    manager->AddToolbar()->SetCaption(L"Tools");
    form->HandleNeeded();
    form->RecreateWnd();
    form->HandleNeeded();
    EXPECT_FALSE(std::filesystem::exists(fileName)) << "a window recreated stores nothing";
    TObject::Free(form);
    ASSERT_TRUE(std::filesystem::exists(fileName));
    TMemIniFile stored(fileName);
    // The sections of the unnamed form and manager start with "..".
    EXPECT_TRUE(stored.SectionExists(L"..Main")) << "the manager's own section";
    EXPECT_EQ(stored.ReadString(L"..Bar0", L"Caption", L""), L"Tools");
}

TEST(OwnerMessages, AStoreThatFailsIsReportedAndTheFormAndManagerStillGo) {
    const int windows = testsupport::CountThreadWindows();
    const int managers = dxBarManagerList()->Count();
    std::vector<std::wstring> reported;
    Application->OnException = [&](TObject*, Exception& error) { reported.push_back(error.Message()); };
    const TScopeGuard restore([] { Application->OnException = nullptr; });

    auto* form = TCustomForm::Make<TForm>(nullptr);
    auto* manager = new TdxBarManager(form);
    manager->SetStoreInIniFile(true);
    manager->SetIniFileName(testsupport::ScratchFile(L"no such folder\\layout.ini"));
    form->HandleNeeded();
    TObject::Free(form);
    EXPECT_EQ(reported.size(), 1u) << "reported through the application's handler";
    EXPECT_EQ(dxBarManagerList()->Count(), managers);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
}

}  // namespace owner_messages_test
