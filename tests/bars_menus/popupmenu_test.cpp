// Popup menu components: the modal loop of Popup (it returns after the
// chosen entry ran, ignores a second Popup, drops WM_COMMAND, posts back a
// message fetched after the menu closed and passes WM_QUIT on), the owner
// values of PopupWithOwner and PopupAligned on every path, the manager
// lookup, the side bar's size, the own font and shortcuts. The modal menus
// are driven by thread timers and by a second thread, waited for with
// generous bounds.
#include "../support/popupfixture.h"

#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/screenpoints.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/messages/cxControls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace itemcontrol_test {

namespace {

// A plain window that counts what reaches it.
class TCountingWindow {
public:
    TCountingWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PopupTestCounter";
        RegisterClassW(&wc);
        wnd_ = CreateWindowW(L"PopupTestCounter", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TCountingWindow() { DestroyWindow(wnd_); }
    TCountingWindow(const TCountingWindow&) = delete;
    TCountingWindow& operator=(const TCountingWindow&) = delete;

    HWND Handle() const { return wnd_; }
    int appMessages = 0;
    int commands = 0;
    // Run for WM_APP + 2.
    std::function<void()> onRun;

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<TCountingWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        if (self && msg == WM_APP + 1) ++self->appMessages;
        if (self && msg == WM_COMMAND) ++self->commands;
        if (self && msg == WM_APP + 2 && self->onRun) self->onRun();
        return DefWindowProcW(wnd, msg, wParam, lParam);
    }
    HWND wnd_ = nullptr;
};

void PumpPending() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

TEST(PopupMenuLoop, PopupReturnsAfterTheMenuClosedAndTheChosenEntryRan) {
    PopupFixture f;
    EXPECT_EQ(1, f.manager->PopupMenus()->IndexOf(f.popup) + 1) << "the menu is on its manager's list";
    f.PopupDriven([&] { f.Key('O'); });
    EXPECT_FALSE(f.timedOut);
    EXPECT_EQ(1, f.clicks);
    EXPECT_EQ(L"C&opy", f.clicked);
    EXPECT_FALSE(f.popup->PopupMenuVisible());
    EXPECT_EQ(nullptr, f.popup->GetSubMenuControl()) << "the window went with the close";
    EXPECT_EQ(1, f.popups);
    EXPECT_EQ(1, f.closeUps);
}

TEST(PopupMenuLoop, ASecondPopupWhileTheMenuIsOpenDoesNothing) {
    PopupFixture f;
    TdxBarSubMenuControl* first = nullptr;
    bool secondReturned = false;
    f.PopupDriven([&] {
        if (!first) {
            first = f.popup->GetSubMenuControl();
            f.popup->Popup(10, 10);
            secondReturned = true;
            EXPECT_EQ(first, f.popup->GetSubMenuControl());
            EXPECT_TRUE(f.popup->PopupMenuVisible());
            return;
        }
        f.Key(VK_ESCAPE);
    });
    EXPECT_FALSE(f.timedOut);
    EXPECT_TRUE(secondReturned);
    EXPECT_EQ(1, f.popups);
    EXPECT_EQ(0, f.clicks);
}

TEST(PopupMenuLoop, WhileOpenMessagesAreDispatchedButWmCommandIsDropped) {
    PopupFixture f;
    TCountingWindow target;
    PostMessageW(target.Handle(), WM_COMMAND, 1, 0);
    PostMessageW(target.Handle(), WM_APP + 1, 0, 0);
    int appSeenInLoop = -1;
    f.PopupDriven([&] {
        appSeenInLoop = target.appMessages;
        f.Key(VK_ESCAPE);
    });
    PumpPending();
    EXPECT_FALSE(f.timedOut);
    EXPECT_EQ(1, appSeenInLoop) << "an ordinary message reaches its window inside the loop";
    EXPECT_EQ(0, target.commands);
    EXPECT_EQ(1, target.appMessages);
}

TEST(PopupMenuLoop, AMessageFetchedAfterTheMenuClosedIsPostedBackAndArrivesOnce) {
    PopupFixture f;
    TCountingWindow target;
    std::atomic<bool> looping{false};
    std::atomic<bool> done{false};
    // Tells the other thread that the loop runs: it fires only from the
    // loop's dispatch.
    std::optional<TTicker> ticker;
    ticker.emplace([&] {
        if (f.popup->PopupMenuVisible()) looping = true;
    });
    target.onRun = [&] {
        ticker.reset();
        if (TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl()) menu->CloseUp(dxBarCloseUpEscape);
        // What the close itself posted is handled here, so that the next
        // message the loop fetches is the one posted below.
        PumpPending();
    };
    // The close is sent from another thread, so it runs inside the loop's
    // GetMessage (as a click seen by the mouse hook does); the message
    // posted after it is then fetched by the loop with the menu closed.
    std::thread closer([&] {
        const DWORD start = GetTickCount();
        while (!looping && GetTickCount() - start < GenerousBoundMs) Sleep(5);
        SendMessageW(target.Handle(), WM_APP + 2, 0, 0);
        PostMessageW(target.Handle(), WM_APP + 1, 0, 0);
        done = true;
    });
    const TScopeGuard join([&] { closer.join(); });
    f.popup->Popup(200, 150);
    EXPECT_TRUE(looping);
    EXPECT_EQ(0, target.appMessages) << "the loop does not dispatch the message itself";
    const DWORD start = GetTickCount();
    while ((!done || target.appMessages == 0) && GetTickCount() - start < GenerousBoundMs) {
        PumpPending();
        Sleep(5);
    }
    PumpPending();
    EXPECT_EQ(1, target.appMessages);
}

TEST(PopupMenuLoop, WmQuitEndsTheLoopAndIsPostedAgain) {
    PopupFixture f;
    PostQuitMessage(7);
    f.popup->Popup(200, 150);
    MSG msg{};
    const bool quitQueued = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    EXPECT_TRUE(quitQueued);
    if (quitQueued) {
        EXPECT_EQ(7u, msg.wParam);
    }
    EXPECT_NE(nullptr, f.popup->GetSubMenuControl()) << "the loop ended, the menu still shows";
    if (TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl()) menu->CloseUp(dxBarCloseUpEscape);
    EXPECT_FALSE(f.popup->PopupMenuVisible());
}

TEST(PopupMenuLoop, AHundredPopupsLeaveNoWindowsOrHandlesBehind) {
    PopupFixture f;
    auto cycle = [&] { f.PopupDriven([&] { f.Key(VK_ESCAPE); }); };
    cycle();
    const int windowsBefore = testsupport::CountThreadWindows();
    EXPECT_EQ(0, testsupport::HandlesLeftBy(cycle));
    EXPECT_EQ(windowsBefore, testsupport::CountThreadWindows());
    EXPECT_FALSE(f.timedOut);
    EXPECT_EQ(102, f.closeUps);
}

// The owner values of a call are gone afterwards, also when the menu raises
// while it is shown.
TEST(PopupMenuOwner, PopupWithOwnerAndPopupAlignedLeaveNoOwnerBehind) {
    struct Case {
        const char* name;
        bool raises;
        bool aligned;
    };
    for (const Case& c : {Case{"with owner", false, false}, Case{"with owner, raising", true, false},
                          Case{"aligned", false, true}, Case{"aligned, raising", true, true}}) {
        SCOPED_TRACE(c.name);
        PopupFixture f;
        f.popup->SetPopupAlignment(paRight);
        int seenOwnerHeight = -1;
        bool seenBounds = false;
        f.popup->OnPopup = [&](TObject*) {
            seenOwnerHeight = f.popup->OwnerHeight();
            seenBounds = f.popup->HasOwnerBounds();
            if (c.raises) throw std::runtime_error("popup failed");
        };
        const TRect owner{100, 100, 180, 124};
        TTicker ticker([&] {
            if (f.popup->PopupMenuVisible()) f.Key(VK_ESCAPE);
        });
        bool raised = false;
        try {
            if (c.aligned)
                f.popup->PopupAligned(100, 124, owner, paCenter);
            else
                f.popup->PopupWithOwner(100, 124, 80, 24, false, &owner, true, f.form.get());
        } catch (const std::runtime_error&) {
            raised = true;
        }
        EXPECT_EQ(c.raises, raised);
        EXPECT_EQ(24, seenOwnerHeight);
        EXPECT_TRUE(seenBounds);
        EXPECT_EQ(nullptr, f.popup->GetSubMenuControl()) << "a failed show closes the window";
        EXPECT_EQ(nullptr, f.popup->OwnerControl());
        EXPECT_FALSE(f.popup->HasOwnerBounds());
        EXPECT_EQ(0, f.popup->OwnerWidth());
        EXPECT_EQ(0, f.popup->OwnerHeight());
        EXPECT_TRUE(f.popup->ShowAnimation());
        EXPECT_TRUE(f.popup->UseOwnMessageLoop());
        EXPECT_EQ(paRight, f.popup->PopupAlignment());
    }
}

TEST(PopupMenuComponent, CreatingAPopupMenuWithoutAnyManagerRaises) {
    ASSERT_EQ(0, dxBarManagerList()->Count()) << "no manager may live before this case";
    std::wstring message;
    try {
        TObjectPtr<TdxBarPopupMenu> popup(new TdxBarPopupMenu(nullptr));
    } catch (const EdxException& e) {
        message = e.Message();
    }
    EXPECT_EQ(L"There are no TdxBarManagers available", message);
}

TEST(PopupMenuComponent, FindsTheManagerOfItsOwnerAndMovesBetweenManagers) {
    PopupFixture f;
    TObjectPtr<TForm> otherForm{TCustomForm::Make<TForm>(nullptr)};
    auto* other = new TdxBarManager(otherForm.get());
    TObjectPtr<TdxBarPopupMenu> onOther(new TdxBarPopupMenu(other));
    EXPECT_EQ(other, onOther->BarManager());
    auto* onForm = new TdxBarPopupMenu(otherForm.get());
    EXPECT_EQ(other, onForm->BarManager()) << "the manager whose owner is the menu's owner";
    onOther->SetBarManager(f.manager);
    EXPECT_EQ(f.manager, onOther->ItemLinks()->BarManager());
    EXPECT_EQ(-1, other->PopupMenus()->IndexOf(onOther.get()));
    EXPECT_LE(0, f.manager->PopupMenus()->IndexOf(onOther.get()));
    onOther.reset();
    EXPECT_EQ(1, f.manager->PopupMenus()->Count()) << "a freed menu leaves the list";
}

// A new manager font reaches every popup menu that has no font of its own;
// a menu with its own font keeps it.
TEST(PopupMenuComponent, TakesTheManagersNewFontUnlessItHasItsOwn) {
    PopupFixture f;
    f.manager->SetScaled(false);
    auto* own = new TdxBarPopupMenu(f.form.get());
    own->Font()->SetName(L"Courier New");
    own->Font()->SetHeight(-15);
    ASSERT_TRUE(own->UseOwnFont());
    ASSERT_FALSE(f.popup->UseOwnFont());

    f.manager->Font()->SetName(L"Tahoma");
    f.manager->Font()->SetHeight(-21);
    const struct {
        const char* name;
        TdxBarPopupMenu* menu;
        const wchar_t* fontName;
        int height;
        bool ownFont;
    } cases[] = {
        {"with the manager's font", f.popup, L"Tahoma", -21, false},
        {"with its own font", own, L"Courier New", -15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.menu->Font()->Name(), c.fontName);
        EXPECT_EQ(c.menu->Font()->Height(), c.height);
        EXPECT_EQ(c.menu->UseOwnFont(), c.ownFont) << "taking the manager's font is no font of its own";
    }
}

TEST(PopupMenuComponent, BarSizeFontAndShortCuts) {
    PopupFixture f;
    f.popup->SetBarSize(-1);
    EXPECT_EQ(0, f.popup->BarSize());
    f.popup->SetBarSize(24);
    EXPECT_EQ(24, f.popup->BarSize());

    EXPECT_FALSE(f.popup->UseOwnFont());
    f.popup->Font()->SetSize(f.manager->Font()->Size() + 6);
    EXPECT_TRUE(f.popup->UseOwnFont()) << "changing the font switches the own font on";
    EXPECT_EQ(f.popup->Font()->Size(), f.popup->EditFont()->Size());
    f.popup->SetUseOwnFont(false);
    EXPECT_FALSE(f.popup->UseOwnFont()) << "copying the manager's font back does not switch it on again";
    EXPECT_EQ(f.manager->Font()->Size(), f.popup->Font()->Size());

    f.popup->ItemLinks()->GetItem(0)->Item()->SetShortCut(static_cast<TShortCut>('K' + 0x8000));
    TMessage withAlt{WM_SYSKEYDOWN, 'K', LPARAM(1) << 29, 0};
    TMessage withoutAlt{WM_KEYDOWN, 'K', 0, 0};
    EXPECT_EQ(static_cast<TShortCut>('K' + 0x8000), TdxBarCustomPopupMenuComponent::ShortCutOfKeyMessage(withAlt));
    EXPECT_TRUE(f.popup->IsShortCut(withAlt));
    EXPECT_EQ(1, f.clicks) << "the entry that takes the shortcut runs";
    EXPECT_FALSE(f.popup->IsShortCut(withoutAlt));
}

// A popup menu keeps no recent list unless asked: its menu shows every
// entry, however rarely one was used; asked, it shows only the recent ones.
TEST(PopupMenuComponent, ShowsEveryEntryUnlessItUsesRecentItems) {
    for (const bool useRecent : {false, true}) {
        SCOPED_TRACE(useRecent);
        PopupFixture f;
        ASSERT_TRUE(f.manager->MenusShowRecentItemsFirst());
        EXPECT_FALSE(f.popup->UseRecentItems()) << "off as made";
        if (useRecent) f.popup->SetUseRecentItems(true);
        f.popup->ItemLinks()->GetItem(2)->SetMostRecentlyUsed(false);
        int shown = -1;
        f.PopupDriven([&] {
            shown = f.popup->ItemLinks()->GetVisibleItemCount();
            f.Key(VK_ESCAPE);
        });
        EXPECT_FALSE(f.timedOut);
        EXPECT_EQ(useRecent ? 2 : 3, shown);
    }
}

namespace {

class TOwnMenuLinks : public TdxBarSubMenuControlItemLinks {
    AE_CLASS(TOwnMenuLinks, TdxBarSubMenuControlItemLinks)
    AE_CONSTRUCTORS(TOwnMenuLinks, TConstructorArgs<TdxBarManager*, IdxBarLinksOwner*>)
public:
    using TdxBarSubMenuControlItemLinks::TdxBarSubMenuControlItemLinks;
};

class TOwnMenuWindow : public TdxBarSubMenuControl {
    AE_CLASS(TOwnMenuWindow, TdxBarSubMenuControl)
public:
    explicit TOwnMenuWindow(TComponent* owner) : TdxBarSubMenuControl(owner) {}
};

// A popup menu that names its own classes of links and window.
class TOwnClassesPopupMenu : public TdxBarPopupMenu {
    AE_CLASS(TOwnClassesPopupMenu, TdxBarPopupMenu)
public:
    explicit TOwnClassesPopupMenu(TComponent* owner) : TdxBarPopupMenu(owner) {}
    TClass GetSubMenuControlClass() const override { return TOwnMenuWindow::StaticClass(); }
    TClass GetItemLinksClass() const override { return TOwnMenuLinks::StaticClass(); }
};

}  // namespace

// The links and the menu window are of the classes the popup menu names, a
// descendant's too, and its links keep a popup menu's settings (no recent
// list, the manager).
TEST(PopupMenuComponent, TheLinksAndTheMenuWindowAreOfTheClassesTheMenuNames) {
    PopupFixture f;
    auto* own = new TOwnClassesPopupMenu(f.form.get());
    own->ItemLinks()->AddItem(f.NewItem(L"&Own"));
    struct Case {
        const char* name;
        TdxBarPopupMenu* menu;
        TClass links;
        TClass window;
    };
    const Case cases[] = {
        {"the popup menu", f.popup, TdxBarSubMenuControlItemLinks::StaticClass(), TdxBarSubMenuControl::StaticClass()},
        {"a descendant", own, TOwnMenuLinks::StaticClass(), TOwnMenuWindow::StaticClass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxBarItemLinks* links = c.menu->ItemLinks();
        EXPECT_EQ(links->ClassType(), c.links);
        EXPECT_EQ(links->BarManager(), f.manager);
        EXPECT_FALSE(c.menu->UseRecentItems());
        links->CreateBarControl();
        TCustomdxBarControl* window = links->BarControl();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->ClassType(), c.window);
        EXPECT_EQ(window->ItemLinks(), links);
        links->FreeBarControl();
    }
}

namespace {

// A form designer that counts the changes it hears of.
class TCountingDesigner : public IcxRootDesigner {
public:
    bool QueryInterface(const TGUID&, void*&) override { return false; }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    void Modified() override { ++modifications; }
    int modifications = 0;
};

}  // namespace

// A designed popup menu's links report their changes to the form's
// designer; what they change while they finish loading is part of the
// loaded design, and a menu that is not designed reports nothing.
TEST(PopupMenuComponent, TheLinksOfADesignedMenuTellTheFormsDesignerButNotWhileLoading) {
    Fixture registration;
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TCountingDesigner designer;
    SetRootDesigner(form.get(), &designer);
    const TScopeGuard clearDesigner([&] { SetRootDesigner(form.get(), nullptr); });
    TdxBarPopupMenu* designed = nullptr;
    TdxBarPopupMenu* plain = nullptr;
    TdxBarItemLink* hidden = nullptr;
    TdxBarButton* item = nullptr;
    {
        TLoadingBracket bracket(form.get());
        new TdxBarManager(form.get());
        designed = new TdxBarPopupMenu(form.get());
        designed->SetComponentState(csDesigning);
        plain = new TdxBarPopupMenu(form.get());
        item = new TdxBarButton(form.get());
        item->SetCaption(L"Cut");
        hidden = designed->ItemLinks()->AddItem(item);
        // Read as hidden: the link takes it as it finishes loading.
        hidden->SetVisible(false);
        bracket.Finish();
    }
    EXPECT_FALSE(hidden->Visible());
    EXPECT_EQ(0, designer.modifications);

    designed->ItemLinks()->AddItem(item);
    EXPECT_GT(designer.modifications, 0) << "a change of the design";
    const int told = designer.modifications;
    plain->ItemLinks()->AddItem(item);
    EXPECT_EQ(told, designer.modifications) << "a menu that is not designed";
    designed->SetComponentState(csUpdating);
    designed->ItemLinks()->AddItem(item);
    EXPECT_EQ(told, designer.modifications) << "a menu that is updating";
}

namespace {

// A split drop-down button on a horizontal window at (40, 60) whose menu is
// the fixture's popup menu.
struct DropDownFixture : PopupFixture {
    explicit DropDownFixture(bool menuWindow = false) {
        bar = NewBar(menuWindow);
        button = NewItem<TdxBarButton>(L"Effects");
        button->SetButtonStyle(bsDropDown);
        button->SetDropDownMenu(popup);
        control = dynamic_cast<TdxBarButtonControl*>(Show(bar, button));
        bar->SetBounds(40, 60, 200, 29);
        bar->Layout();
        control->UpdateCalculations();
    }
    ~DropDownFixture() { bar->Free(); }
    TTestBar* bar = nullptr;
    TdxBarButton* button = nullptr;
    TdxBarButtonControl* control = nullptr;
};

}  // namespace

TEST(PopupDropDown, TheButtonOpensItsMenuBelowItselfWithoutALoopAndLearnsWhenItCloses) {
    DropDownFixture f;
    ASSERT_NE(nullptr, f.control);
    EXPECT_FALSE(dxBarIsAnyPopupMenuShowing());
    f.control->DoDropDown(true);
    TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl();
    ASSERT_NE(nullptr, menu) << "the menu is open after the call returned";
    EXPECT_TRUE(dxBarIsAnyPopupMenuShowing());
    EXPECT_EQ(f.button->GetDropDownMenuControl(), menu);
    EXPECT_TRUE(f.control->MenuOpen);
    EXPECT_EQ(f.control->GetSubMenuControl(), menu);
    EXPECT_EQ(f.control, menu->SubItem);
    TRect r{};
    f.bar->GetItemScreenRect(f.control, r);
    EXPECT_EQ(r.left, menu->Left());
    EXPECT_EQ(r.bottom, menu->Top());
    EXPECT_EQ(nullptr, f.popup->OwnerItemControl()) << "the owner is the call's only";
    EXPECT_TRUE(f.popup->UseOwnMessageLoop());
    SendMessageW(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(nullptr, f.popup->GetSubMenuControl());
    EXPECT_EQ(nullptr, f.button->GetDropDownMenuControl()) << "closed";
    EXPECT_FALSE(dxBarIsAnyPopupMenuShowing());
    EXPECT_FALSE(f.control->MenuOpen);
}

// Down on a horizontal window opens the menu below the button, Right on a
// window of the menu kind opens it too.
TEST(PopupDropDown, TheDropDownKeyOpensTheMenu) {
    for (const bool inMenu : {false, true}) {
        SCOPED_TRACE(inMenu ? "Right in a menu" : "Down on a horizontal window");
        DropDownFixture f(inMenu);
        WORD key = inMenu ? VK_RIGHT : VK_DOWN;
        f.control->KeyDown(key, 0);
        TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl();
        ASSERT_NE(nullptr, menu);
        if (!inMenu) {
            TRect r{};
            f.bar->GetItemScreenRect(f.control, r);
            EXPECT_EQ(r.left, menu->Left());
            EXPECT_EQ(r.bottom, menu->Top());
        }
        EXPECT_TRUE(f.control->MenuOpen);
        menu->CloseUp(dxBarCloseUpEscape);
        EXPECT_FALSE(f.control->MenuOpen);
    }
}

// While a popup menu runs its own loop the program's hint is the long hint
// of the entry selected in it; a menu shown without that loop leaves the
// program's hint to the program.
TEST(PopupDropDown, TheProgramsHintFollowsTheSelectionOnlyWhileThePopupRunsItsLoop) {
    for (const bool ownLoop : {true, false}) {
        SCOPED_TRACE(ownLoop ? "Popup with its own loop" : "opened by a drop-down button");
        DropDownFixture f;
        f.popup->ItemLinks()->GetItem(1)->Item()->SetHint(L"Copy|Copies the selection");
        Application->SetHint(L"before");
        const TScopeGuard reset([] { Application->SetHint(std::wstring()); });
        std::wstring seen;
        // Down twice: the first entry, then "C&opy".
        const auto selectCopy = [&](TdxBarSubMenuControl* menu) {
            SendMessageW(menu->Handle(), WM_KEYDOWN, VK_DOWN, 0);
            SendMessageW(menu->Handle(), WM_KEYDOWN, VK_DOWN, 0);
            TdxBarItemControl* selected = menu->GetSelectedControl();
            ASSERT_NE(selected, nullptr);
            ASSERT_EQ(selected->ItemLink(), f.popup->ItemLinks()->GetItem(1));
            seen = Application->Hint();
        };
        if (ownLoop) {
            bool done = false;
            f.PopupDriven([&] {
                if (done) return;
                done = true;
                selectCopy(f.popup->GetSubMenuControl());
                f.Key(VK_ESCAPE);
            });
            EXPECT_FALSE(f.timedOut);
            EXPECT_EQ(seen, L"Copies the selection");
        } else {
            f.control->DoDropDown(true);
            TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl();
            ASSERT_NE(menu, nullptr);
            selectCopy(menu);
            menu->CloseUp(dxBarCloseUpEscape);
            EXPECT_EQ(seen, L"before");
        }
    }
}

// A drop-down menu is no context menu: the right button under the real
// pointer runs none of its rows.
TEST(PopupDropDown, ARightClickInTheDropDownMenuRunsNothing) {
    DropDownFixture f;
    f.control->DoDropDown(true);
    TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl();
    ASSERT_NE(nullptr, menu);
    menu->UpdateLayout();
    TdxBarItemLink* target = menu->ItemLinks()->GetVisibleItem(0);
    const TRect& row = target->ItemRect();
    const TPoint p = testsupport::Centre(row);
    ASSERT_TRUE(testsupport::MovePointerTo(testsupport::ScreenOf(menu, p)));
    SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return menu->GetSelectedControl() == target->Control(); }, 5000));
    TcxObjectLife alive(menu);
    SendMessageW(menu->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    if (alive.Alive()) SendMessageW(menu->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(0, f.clicks);
    EXPECT_TRUE(alive.Alive()) << "the menu stays open";
    if (alive.Alive()) menu->CloseUp(dxBarCloseUpWithoutChoice);
    ASSERT_TRUE(MovePointerAway());
}

TEST(PopupDropDown, WithTheDropDownDisabledOrWithoutAMenuNothingOpens) {
    DropDownFixture f;
    f.button->SetDropDownEnabled(false);
    f.control->DoDropDown(true);
    EXPECT_EQ(nullptr, f.popup->GetSubMenuControl());
    EXPECT_FALSE(f.control->MenuOpen);
    f.button->SetDropDownEnabled(true);
    f.button->SetDropDownMenu(nullptr);
    f.control->DoDropDown(true);
    EXPECT_EQ(nullptr, f.popup->GetSubMenuControl());
    EXPECT_EQ(nullptr, f.control->GetSubMenuControl());
}

namespace {

using testsupport::Centre;

// A press and release of the real left button at the client point p of bar.
void ClickAt(TCustomdxBarControl* bar, TPoint p) {
    ASSERT_TRUE(testsupport::MovePointerTo(testsupport::ScreenOf(bar, p)));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
}

}  // namespace

// The real pointer on the parts of a split drop-down button: the arrow part
// opens the menu below the button and runs nothing, the main part clicks;
// with DropDownEnabled off the arrow part opens nothing and the main part
// still clicks.
TEST(PopupDropDown, TheArrowPartOpensTheMenuAndTheMainPartClicks) {
    for (bool dropDownEnabled : {true, false}) {
        SCOPED_TRACE(dropDownEnabled ? "drop-down enabled" : "drop-down disabled");
        DropDownFixture f;
        f.button->SetDropDownEnabled(dropDownEnabled);
        int buttonClicks = 0;
        f.button->SetOnClick([&](TObject*) { ++buttonClicks; });
        f.bar->ShowWindowNoActivate();
        f.bar->PressesAsToolbar = true;
        ASSERT_EQ(2u, f.control->PartRects().size());
        const TRect main = f.control->PartRects()[0];
        const TRect arrow = f.control->PartRects()[1];
        ASSERT_LT(main.right, arrow.right) << "the arrow part is at the right";

        ClickAt(f.bar, Centre(arrow));
        TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl();
        EXPECT_EQ(dropDownEnabled, menu != nullptr);
        EXPECT_EQ(0, buttonClicks) << "the arrow part runs no click";
        if (menu) {
            TRect r{};
            f.bar->GetItemScreenRect(f.control, r);
            EXPECT_EQ(r.left, menu->Left());
            EXPECT_EQ(r.bottom, menu->Top());
            SendMessageW(menu->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            EXPECT_EQ(nullptr, f.popup->GetSubMenuControl());
        }

        ClickAt(f.bar, Centre(main));
        EXPECT_EQ(1, buttonClicks) << "the main part clicks";
        EXPECT_EQ(nullptr, f.popup->GetSubMenuControl()) << "and opens nothing";
        EXPECT_EQ(0, f.clicks);
    }
    MovePointerAway();
}

// In a real menu window the arrow part of a row opens the drop-down menu
// beside the row, at its right edge, raised by the menu's top offset;
// Escape there closes the drop-down alone, and the main part clicks.
TEST(PopupDropDown, InAMenuWindowTheDropDownOpensBesideTheRow) {
    PopupFixture f;
    auto* outer = new TdxBarPopupMenu(f.form.get());
    auto* button = f.NewItem<TdxBarButton>(L"Effects");
    button->SetButtonStyle(bsDropDown);
    button->SetDropDownMenu(f.popup);
    int buttonClicks = 0;
    button->SetOnClick([&](TObject*) { ++buttonClicks; });
    outer->ItemLinks()->AddItem(f.NewItem(L"Undo"));
    outer->ItemLinks()->AddItem(button);
    // Shown without a loop of its own, so that the real pointer can work in
    // it.
    outer->PopupWithOwner(200, 150, 0, 0, false, nullptr, false, nullptr);
    TdxBarSubMenuControl* menu = outer->GetSubMenuControl();
    ASSERT_NE(nullptr, menu);
    menu->UpdateLayout();
    auto* control = dynamic_cast<TdxBarButtonControl*>(outer->ItemLinks()->GetItem(1)->Control());
    ASSERT_NE(nullptr, control);
    ASSERT_EQ(2u, control->PartRects().size());
    const TRect arrow = control->PartRects()[1];

    ClickAt(menu, Centre(arrow));
    TdxBarSubMenuControl* dropped = f.popup->GetSubMenuControl();
    ASSERT_NE(nullptr, dropped);
    EXPECT_EQ(0, buttonClicks);
    TRect row{};
    menu->GetControlRect(control, row);
    const TPoint expected = menu->ClientToScreen(TPoint{row.right, row.top - menu->GetSubMenuOffset()});
    EXPECT_EQ(expected.x, dropped->Left());
    EXPECT_EQ(expected.y, dropped->Top());
    // Escape closes the drop-down alone; the menu it opened from stays.
    SendMessageW(dropped->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(nullptr, f.popup->GetSubMenuControl());
    ASSERT_EQ(menu, outer->GetSubMenuControl());
    EXPECT_FALSE(control->MenuOpen);

    // The main part of the row runs the button's click.
    ClickAt(menu, Centre(control->PartRects()[0]));
    EXPECT_EQ(1, buttonClicks);
    EXPECT_EQ(nullptr, f.popup->GetSubMenuControl());
    if (TdxBarSubMenuControl* still = outer->GetSubMenuControl()) still->CloseUp(dxBarCloseUpEscape);
    MovePointerAway();
}

TEST(PopupDropDown, MenusThatLeadBackToThemselvesAreRefused) {
    PopupFixture f;
    const std::wstring recursive = L"You cannot create recursive menus";
    auto* inMenu = f.NewItem<TdxBarButton>(L"Echo");
    f.popup->ItemLinks()->AddItem(inMenu);
    std::wstring message;
    try {
        inMenu->SetDropDownMenu(f.popup);
    } catch (const EdxException& e) {
        message = e.Message();
    }
    EXPECT_EQ(recursive, message) << "a button of the menu as the menu's opener";
    EXPECT_EQ(nullptr, inMenu->DropDownMenu());

    auto* opener = f.NewItem<TdxBarButton>(L"Effects");
    opener->SetDropDownMenu(f.popup);
    auto* sub = f.NewItem<TdxBarSubItem>(L"More");
    sub->ItemLinks()->AddItem(opener);
    message.clear();
    try {
        f.popup->ItemLinks()->AddItem(sub);
    } catch (const EdxException& e) {
        message = e.Message();
    }
    EXPECT_EQ(recursive, message) << "a sub-item whose links lead back to the menu";
    EXPECT_EQ(4, f.popup->ItemLinks()->Count());

    std::wstring error;
    EXPECT_FALSE(f.popup->CanContainItem(opener, error));
    EXPECT_EQ(recursive, error);

    f.popup->Free();
    f.popup = nullptr;
    EXPECT_EQ(nullptr, opener->DropDownMenu()) << "a freed menu leaves the button";
}

}  // namespace itemcontrol_test
