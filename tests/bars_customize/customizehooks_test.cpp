// The mouse over the bars of a form that the Customize dialog disabled: with
// real pointer input, a press on a toolbar button still selects it and
// brings the dialog to the front, the toolbar still sets its own cursor,
// and neither happens while some other window is the active one. The
// dialog's own manager hears activation messages past an edit of the
// customized bars. A press reported to the host of a manager's child-style
// owner reaches the toolbar there. The disabled form hands the activation
// it is given from outside on to the dialog, and the dialog is hidden and
// shown with the form and with an MDI main form.
#include "../support/customizingfixture.h"
#include "../support/toolbarfixture.h"

#include "../support/barsenvironment.h"
#include "../support/realinput.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/input/dxBarHooks.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/messages/cxControls.h"

#include <gtest/gtest.h>

#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace customizehooks_test {

using namespace toolbar_fixture;

// The toolbar form with the Customize dialog open beside it (so that it
// covers no bar) and an edit at the end of the effects toolbar.
struct DialogFixture : Fixture {
    DialogFixture() {
        edit = customizing_fixture::AddEdit(*this, effects);
        manager->SetCustomizing(true);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        if (TCustomForm* dialog = dxBarCustomizingForm()) dialog->SetBounds(800, 60, dialog->Width(), dialog->Height());
        EXPECT_TRUE(PumpApplicationUntilIdle());
    }
    ~DialogFixture() {
        if (TdxBarDesignController* controller = dxBarDesignController()) controller->SetCurrentSelection(nullptr);
        manager->SetCustomizing(false);
        PumpApplicationUntil([] { return dxBarCustomizingForm() == nullptr; });
    }
    HWND Dialog() {
        TCustomForm* dialog = dxBarCustomizingForm();
        return dialog && dialog->HandleAllocated() ? dialog->Handle() : nullptr;
    }
    ::testing::AssertionResult BringToFront(HWND wnd) {
        SetForegroundWindow(wnd);
        if (!testsupport::PumpUntil([&] { return GetForegroundWindow() == wnd && GetActiveWindow() == wnd; }))
            return ::testing::AssertionFailure() << "the window did not come to the front";
        return ::testing::AssertionSuccess();
    }
    POINT At(TdxBar* bar, int link, int dx = 0) {
        const TRect r = LinkRect(bar, link);
        TPoint p = Centre(r);
        if (dx > 0) p.x = r.right - dx;
        return ScreenOf(Window(bar), p);
    }
    TdxBarItemLink* Link(TdxBar* bar, int index) { return bar->ItemLinks()->GetItem(index); }
    TdxBarEdit* edit = nullptr;
};

HCURSOR CursorOf(int index) { return Screen->Cursors(index); }

TEST(CustomizeDialogMouse, APressOnADisabledFormsToolbarSelectsOnlyWhileTheDialogIsActive) {
    struct Case {
        const char* name;
        bool otherFormActive;  // else the dialog is
        bool selects;
    };
    const Case cases[] = {{"dialog active", false, true}, {"another form active", true, false}};
    for (const Case& c : cases) {
        DialogFixture f;
        const HWND dialog = f.Dialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        ASSERT_FALSE(IsWindowEnabled(f.form->Handle())) << c.name << ": the dialog disables the form";
        TObjectPtr<TForm> other{TCustomForm::Make<TForm>(nullptr)};
        other->SetBounds(800, 600, 200, 150);
        other->Show();
        const HWND front = c.otherFormActive ? other->Handle() : dialog;
        ASSERT_TRUE(f.BringToFront(front)) << c.name;
        TdxBarItemLink* link = f.Link(f.transport, 1);
        ASSERT_NE(f.manager->SelectedItemControl(), link->Control()) << c.name;

        ASSERT_TRUE(testsupport::MovePointerTo(f.At(f.transport, 1))) << c.name;
        ASSERT_TRUE(testsupport::PressLeftButton(true)) << c.name;
        EXPECT_TRUE(PumpApplicationUntilIdle());
        const bool selected = f.manager->SelectedItemControl() == link->Control() && link->Control();
        EXPECT_EQ(selected, c.selects) << c.name;
        if (c.selects) {
            EXPECT_EQ(GetCapture(), Window(f.transport)->Handle()) << c.name << ": the press waits for a drag";
        }
        ASSERT_TRUE(testsupport::PressLeftButton(false)) << c.name;
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(GetCapture(), nullptr) << c.name << ": the release gives the capture back";
        EXPECT_EQ(GetForegroundWindow(), front) << c.name;
        EXPECT_EQ(f.transport->ItemLinks()->Count(), 3) << c.name << ": a press and release drag nothing";
    }
}

TEST(CustomizeDialogMouse, TheToolbarSetsItsOwnCursorOverTheDisabledForm) {
    struct Case {
        const char* name;
        int fromRight;  // pixels inside the edit's right edge
        bool sizing;
    };
    const Case cases[] = {{"on the edge", 2, true}, {"in the middle", 0, false}};
    DialogFixture f;
    ASSERT_TRUE(f.BringToFront(f.Dialog()));
    TdxBarItemLink* link = f.Link(f.effects, 3);
    ASSERT_NE(link->Control(), nullptr);
    Window(f.effects)->SelectItemControl(link->Control());
    for (const Case& c : cases) {
        // From somewhere else first, so that each case is a move.
        ASSERT_TRUE(testsupport::MovePointerTo(f.At(f.effects, 0))) << c.name;
        SetCursor(CursorOf(crDefault));
        ASSERT_TRUE(testsupport::MovePointerTo(f.At(f.effects, 3, c.fromRight))) << c.name;
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(GetCursor() == CursorOf(crdxBarEditSizing), c.sizing) << c.name;
    }
    EXPECT_EQ(GetForegroundWindow(), f.Dialog()) << "moves leave the dialog where it is";
}

}  // namespace customizehooks_test

namespace customizehooks_test {

// While the form's bars are customized, an edit of theirs that keeps
// another manager's activation messages out (that manager's form is not the
// active window) still lets the dialog's own manager hear them, except for a
// message meant for the bar window itself; any other manager stays shut out.
TEST(CustomizeDialogMessages, TheDialogsOwnManagerHearsActivationPastAnEditOfTheCustomizedBars) {
    DialogFixture f;
    auto* dialog = dxBarCustomizingForm();
    ASSERT_NE(dialog, nullptr);
    TdxBarManager* dialogManager = dialog->BarManager1;
    ASSERT_NE(dialogManager, nullptr);
    TObjectPtr<TForm> other{TCustomForm::Make<TForm>(nullptr)};
    other->SetBounds(800, 600, 200, 150);
    auto* otherManager = new TdxBarManager(other.get());
    other->Show();
    // A third form is the active window: neither the dialog's nor the
    // other manager's form is.
    TObjectPtr<TForm> front{TCustomForm::Make<TForm>(nullptr)};
    front->SetBounds(1020, 600, 200, 150);
    front->Show();
    ASSERT_TRUE(f.BringToFront(front->Handle()));

    TdxBarControl* bar = Window(f.effects);
    TdxBarItemLink* editLink = f.Link(f.effects, f.effects->ItemLinks()->Count() - 1);
    ASSERT_EQ(editLink->Item(), f.edit);
    ASSERT_NE(editLink->Control(), nullptr);
    bar->SelectItemControl(editLink->Control());
    ASSERT_EQ(bar->GetSelectedControl(), editLink->Control());
    ASSERT_TRUE(bar->IsCustomizing());

    const struct {
        const char* name;
        TdxBarManager* manager;
        HWND wnd;
        bool passes;
    } cases[] = {
        {"the dialog's manager, for the dialog", dialogManager, f.Dialog(), true},
        {"the dialog's manager, for the bar window itself", dialogManager, bar->Handle(), false},
        {"another form's manager", otherManager, other->Handle(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(bar->AllowsMessage(c.manager, c.wnd), c.passes) << c.name;
    bar->SelectItemControl(nullptr);
}

}  // namespace customizehooks_test

namespace customizehooks_test {

// Floating toolbars that hide while their form is inactive stay when the
// form loses the activation to the Customize dialog of its bars, whoever
// owns the dialog, and hide when another form takes it.
// A menu window never keeps the focus: while the Customize dialog is open
// it hands the focus to the dialog (a toolbar drops WM_SETFOCUS instead).
TEST(CustomizeDialogMessages, AMenuWindowGivenTheFocusHandsItToTheOpenDialog) {
    DialogFixture f;
    const HWND dialog = f.Dialog();
    ASSERT_NE(dialog, nullptr);
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(f.Link(f.menu, 0)->Control());
    ASSERT_NE(opener, nullptr);
    opener->DropDown(false);
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(f.file->ItemLinks()->BarControl());
    ASSERT_TRUE(menu && menu->HandleAllocated());
    // The focus starts in a window of its own, away from the dialog.
    const HWND elsewhere = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 700, 600, 80, 24, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(elsewhere, nullptr);
    const TScopeGuard destroy([elsewhere] { DestroyWindow(elsewhere); });
    ::SetFocus(elsewhere);
    ASSERT_EQ(GetFocus(), elsewhere);
    SendMessageW(menu->Handle(), WM_SETFOCUS, reinterpret_cast<WPARAM>(elsewhere), 0);
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == dialog || IsChild(dialog, focus)) << "the focus is not in the dialog";
    EXPECT_TRUE(IsWindowVisible(menu->Handle())) << "the menu stays open";
    f.manager->HideAll();
}

TEST(CustomizeDialogMessages, FloatingToolbarsStayWhenTheDialogTakesTheActivation) {
    DialogFixture f;
    f.manager->SetHideFloatingBarsWhenInactive(true);
    f.transport->SetFloatLeft(300);
    f.transport->SetFloatTop(500);
    f.transport->SetDockingStyle(dsNone);
    ASSERT_TRUE(PumpApplicationUntilIdle());
    TdxBarControl* floating = Window(f.transport);
    ASSERT_NE(floating, nullptr);
    TObjectPtr<TForm> other{TCustomForm::Make<TForm>(nullptr)};
    other->SetBounds(800, 600, 200, 150);
    other->HandleNeeded();
    // The dialog owned by the form counts as the form's own window anyway;
    // here it is owned by no window, as a dialog of another owner would be.
    const HWND dialogOwner = GetWindow(f.Dialog(), GW_OWNER);
    ASSERT_EQ(dialogOwner, f.form->Handle());
    SetWindowLongPtrW(f.Dialog(), GWLP_HWNDPARENT, 0);
    const TScopeGuard reown([&] {
        SetWindowLongPtrW(f.Dialog(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(dialogOwner));
    });
    const struct {
        const char* name;
        HWND wnd;
        bool stays;
    } cases[] = {{"the Customize dialog", f.Dialog(), true}, {"another form", other->Handle(), false}};
    for (const auto& c : cases) {
        f.manager->UpdateFloatingBars(true, false, nullptr);
        ASSERT_TRUE(IsWindowVisible(floating->Handle())) << c.name;
        f.manager->UpdateFloatingBars(false, false, c.wnd);
        EXPECT_EQ(IsWindowVisible(floating->Handle()) != FALSE, c.stays) << c.name;
    }
    f.manager->UpdateFloatingBars(true, false, nullptr);
}

}  // namespace customizehooks_test

namespace customizehooks_test {

LRESULT CALLBACK PlainHostProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// A top-level window that no form owns, holding a form as a child window:
// the manager of that form has a child-style owner, and that form is the
// one the Customize dialog disables. The system reports the mouse over a
// disabled child window to its enabled parent, as a client message; the
// bars' mouse hook takes such a message over the owner as the mouse over
// the owner, so that a press on the form's toolbar still reaches it. The
// hook is given the record the system makes for a press that went to the
// host (Wine gives it to the disabled child itself), on the toolbar's button
// and on the host beside the form.
TEST(CustomizeDialogMouse, APressReportedToTheHostOfAChildOwnerReachesItsToolbar) {
    WNDCLASSW plain{};
    plain.lpfnWndProc = PlainHostProc;
    plain.hInstance = GetModuleHandleW(nullptr);
    plain.lpszClassName = L"CustomizeHooksPlainHost";
    plain.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&plain);
    const HWND host = CreateWindowExW(0, plain.lpszClassName, L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 600,
                                      300, nullptr, nullptr, plain.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
    const TScopeGuard destroyHost([host] { DestroyWindow(host); });
    TObjectPtr<TForm> inner{TCustomForm::Make<TForm>(nullptr)};
    inner->SetBorderStyle(bsNone);
    inner->SetParentWindow(host);
    inner->SetBounds(0, 0, 400, 150);
    auto* manager = new TdxBarManager(inner.get());
    manager->SetMenuAnimations(maNone);
    TdxBar* bar = manager->Bars()->AddBar();
    bar->SetDockingStyle(dsTop);
    for (int i = 0; i < 2; ++i) {
        auto* button = new TdxBarButton(inner.get());
        button->SetCaption(L"B" + IntToStr(i));
        bar->ItemLinks()->AddItem(button);
    }
    bar->SetVisible(true);
    inner->Show();
    ASSERT_TRUE(PumpApplicationUntilIdle());
    TdxBarControl* window = Window(bar);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsChildStyleWindow(inner->Handle()));

    manager->SetCustomizing(true);
    const TScopeGuard endCustomizing([&] {
        manager->SetCustomizing(false);
        PumpApplicationUntil([] { return dxBarCustomizingForm() == nullptr; });
    });
    ASSERT_TRUE(PumpApplicationUntilIdle());
    TCustomForm* dialog = dxBarCustomizingForm();
    ASSERT_NE(dialog, nullptr);
    dialog->SetBounds(800, 60, dialog->Width(), dialog->Height());
    ASSERT_FALSE(IsWindowEnabled(inner->Handle())) << "the dialog disables the owner";
    ASSERT_TRUE(IsWindowEnabled(host));
    SetForegroundWindow(dialog->Handle());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == dialog->Handle(); }));

    TdxBarItemLink* link = bar->ItemLinks()->GetItem(1);
    ASSERT_NE(link->Control(), nullptr);
    const TRect r = link->ItemRect();
    const POINT onButton = ScreenOf(window, TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    RECT hostRect{};
    GetWindowRect(host, &hostRect);
    const POINT besideForm{hostRect.right - 40, hostRect.bottom - 40};
    const struct {
        const char* name;
        POINT at;
        bool selects;
    } cases[] = {{"on the toolbar's button", onButton, true}, {"on the host beside the form", besideForm, false}};
    for (const auto& c : cases) {
        manager->SelectItemControl(nullptr);
        window->SelectItemControl(nullptr);
        MOUSEHOOKSTRUCT record{};
        record.pt = c.at;
        record.hwnd = host;
        record.wHitTestCode = HTCLIENT;
        LRESULT result = 0;
        dxBarMouseHook(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&record), result);
        EXPECT_EQ(result != 0, c.selects) << c.name << ": the press is the toolbar's, not the host's";
        EXPECT_EQ(manager->SelectedItemControl() == link->Control(), c.selects) << c.name;
        if (GetCapture() == window->Handle()) SendMessageW(window->Handle(), WM_LBUTTONUP, 0, 0);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
    }
}

namespace {

// The WM_ACTIVATE messages sent to one window while the object lives.
class TActivateRecorder {
public:
    explicit TActivateRecorder(HWND wnd) {
        target_ = wnd;
        seen_.clear();
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
    }
    ~TActivateRecorder() {
        if (hook_) UnhookWindowsHookEx(hook_);
        target_ = nullptr;
    }
    TActivateRecorder(const TActivateRecorder&) = delete;
    TActivateRecorder& operator=(const TActivateRecorder&) = delete;
    bool Hooked() const { return hook_ != nullptr; }
    // Whether the window was told of its activation by `from`, with the
    // state and minimized words given.
    static bool Heard(HWND from, WPARAM wParam) {
        for (const CWPSTRUCT& m : seen_)
            if (reinterpret_cast<HWND>(m.lParam) == from && m.wParam == wParam) return true;
        return false;
    }
    static bool HeardFrom(HWND from) {
        for (const CWPSTRUCT& m : seen_)
            if (reinterpret_cast<HWND>(m.lParam) == from) return true;
        return false;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code >= 0 && record && record->hwnd == target_ && record->message == WM_ACTIVATE) seen_.push_back(*record);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline HWND target_ = nullptr;
    static inline std::vector<CWPSTRUCT> seen_;
    HHOOK hook_ = nullptr;
};

}  // namespace

// The form the dialog disabled, activated from outside the dialog, hands
// the activation on to the dialog: the dialog hears the form's activation
// with the same state and minimized words and ends as the active window.
TEST(CustomizeDialogMessages, TheDisabledFormHandsItsActivationToTheDialog) {
    DialogFixture f;
    const HWND dialog = f.Dialog();
    ASSERT_NE(dialog, nullptr);
    const HWND form = f.form->Handle();
    ASSERT_FALSE(IsWindowEnabled(form));
    TObjectPtr<TForm> front{TCustomForm::Make<TForm>(nullptr)};
    front->SetBounds(1020, 600, 200, 150);
    front->Show();
    ASSERT_TRUE(f.BringToFront(front->Handle()));
    {
        TActivateRecorder recorder(dialog);
        ASSERT_TRUE(recorder.Hooked());
        SetActiveWindow(form);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == dialog; }))
            << "the dialog takes the activation";
        EXPECT_TRUE(TActivateRecorder::Heard(form, MAKEWPARAM(WA_ACTIVE, 0)));
        const HWND focus = GetFocus();
        EXPECT_TRUE(focus == dialog || IsChild(dialog, focus)) << "the keys go to the dialog";
    }

    // Activation messages that must not reach the dialog: the form losing
    // it, getting it from the dialog itself, or getting it while enabled.
    struct Case {
        const char* name;
        WORD state;
        HWND other;
        bool enabled;
        bool relayed;
    };
    const Case cases[] = {
        {"clicked active from another form", WA_CLICKACTIVE, front->Handle(), false, true},
        {"losing the activation", WA_INACTIVE, front->Handle(), false, false},
        {"active from the dialog", WA_ACTIVE, dialog, false, false},
        {"active while enabled", WA_ACTIVE, front->Handle(), true, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.BringToFront(front->Handle())) << c.name;
        EnableWindow(form, c.enabled ? TRUE : FALSE);
        TActivateRecorder recorder(dialog);
        SendMessageW(form, WM_ACTIVATE, MAKEWPARAM(c.state, 0), reinterpret_cast<LPARAM>(c.other));
        EnableWindow(form, FALSE);
        EXPECT_EQ(TActivateRecorder::HeardFrom(form), c.relayed) << c.name;
        if (c.relayed) {
            EXPECT_TRUE(TActivateRecorder::Heard(form, MAKEWPARAM(c.state, 0))) << c.name;
        }
    }
    ASSERT_TRUE(f.BringToFront(dialog));
}

// While the bars are customized, hiding the form hides the dialog and
// showing it again shows the dialog, without taking the activation.
TEST(CustomizeDialogMessages, TheDialogIsHiddenAndShownWithTheForm) {
    DialogFixture f;
    const HWND dialog = f.Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(IsWindowVisible(dialog));
    TObjectPtr<TForm> front{TCustomForm::Make<TForm>(nullptr)};
    front->SetBounds(1020, 600, 200, 150);
    front->Show();
    ASSERT_TRUE(f.BringToFront(front->Handle()));
    const HWND form = f.form->Handle();
    const TScopeGuard showForm([&] { ShowWindow(form, SW_SHOWNOACTIVATE); });
    ShowWindow(form, SW_HIDE);
    ASSERT_FALSE(IsWindowVisible(form));
    EXPECT_FALSE(IsWindowVisible(dialog)) << "hidden with the form";
    ShowWindow(form, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "shown with the form";
    EXPECT_EQ(GetActiveWindow(), front->Handle()) << "the activation stays where it was";
}

// While the bars are customized, the Customize dialog is hidden and shown
// again (without the activation) with the program's main form when that is
// an MDI parent, whichever form the customized manager lives on; a main
// form without an MDI client leaves the dialog of another form's manager
// alone.
TEST(CustomizeDialogMessages, TheDialogFollowsAnMDIMainForm) {
    struct Case {
        const char* name;
        bool managersForm;  // the main form is the customized manager's form
        bool mdi;           // the main form holds an MDI client
        bool follows;
    };
    const Case cases[] = {
        {"the manager's form, an MDI parent", true, true, true},
        {"another form, an MDI parent", false, true, true},
        {"another form, no MDI client", false, false, false},
    };
    for (const Case& c : cases) {
        DialogFixture f;
        const HWND dialog = f.Dialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        ASSERT_TRUE(IsWindowVisible(dialog)) << c.name;
        TObjectPtr<TForm> plainMain{TCustomForm::Make<TForm>(nullptr)};
        plainMain->SetBounds(40, 480, 300, 200);
        plainMain->Show();
        TForm* mainForm = c.managersForm ? f.form.get() : plainMain.get();
        HWND client = nullptr;
        if (c.mdi) {
            CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
            client = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 200, 100,
                                     mainForm->Handle(), nullptr, GetModuleHandleW(nullptr), &ccs);
            ASSERT_NE(client, nullptr) << c.name;
        }
        TCustomForm* mainBefore = Application->MainForm();
        Application->SetMainForm(mainForm);
        const HWND main = mainForm->Handle();
        const TScopeGuard restore([&] {
            ShowWindow(main, SW_SHOWNOACTIVATE);
            Application->SetMainForm(mainBefore);
            if (client) DestroyWindow(client);
        });
        TObjectPtr<TForm> front{TCustomForm::Make<TForm>(nullptr)};
        front->SetBounds(1020, 600, 200, 150);
        front->Show();
        ASSERT_TRUE(f.BringToFront(front->Handle())) << c.name;

        ShowWindow(main, SW_HIDE);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        ASSERT_FALSE(IsWindowVisible(main)) << c.name;
        EXPECT_EQ(IsWindowVisible(dialog) == FALSE, c.follows) << c.name << ": hidden with the main form";
        ShowWindow(main, SW_SHOWNOACTIVATE);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_TRUE(IsWindowVisible(dialog)) << c.name << ": shown with the main form";
        EXPECT_EQ(GetActiveWindow(), front->Handle()) << c.name << ": the activation stays where it was";
    }
}

// The form the dialog disabled is made the active window. From the dialog
// it stays the active one; from another form it hands the activation on to
// the dialog, which hears the form's WM_ACTIVATE and takes the activation.
// Either way the form's bars take the mouse: a press on a toolbar button
// selects it and brings the dialog (back) to the front.
TEST(CustomizeDialogMouse, ThePressBringsTheDialogBackToTheFront) {
    struct Case {
        const char* name;
        bool fromDialog;  // else from another form
    };
    const Case cases[] = {{"activated from the dialog", true}, {"activated from another form", false}};
    for (const Case& c : cases) {
        DialogFixture f;
        const HWND dialog = f.Dialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        const HWND form = f.form->Handle();
        ASSERT_FALSE(IsWindowEnabled(form)) << c.name;
        TObjectPtr<TForm> other{TCustomForm::Make<TForm>(nullptr)};
        other->SetBounds(1020, 600, 200, 150);
        other->Show();
        ASSERT_TRUE(f.BringToFront(c.fromDialog ? dialog : other->Handle())) << c.name;
        {
            TActivateRecorder recorder(dialog);
            ASSERT_TRUE(recorder.Hooked()) << c.name;
            SetActiveWindow(form);
            const HWND expected = c.fromDialog ? form : dialog;
            EXPECT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == expected; })) << c.name;
            EXPECT_TRUE(PumpApplicationUntilIdle());
            EXPECT_EQ(GetActiveWindow(), expected) << c.name;
            EXPECT_EQ(TActivateRecorder::Heard(form, MAKEWPARAM(WA_ACTIVE, 0)), !c.fromDialog)
                << c.name << ": the form's activation relayed to the dialog";
        }
        TdxBarItemLink* link = f.Link(f.effects, 0);
        ASSERT_NE(f.manager->SelectedItemControl(), link->Control()) << c.name;
        ASSERT_TRUE(testsupport::MovePointerTo(f.At(f.effects, 0))) << c.name;
        ASSERT_TRUE(testsupport::PressLeftButton(true)) << c.name;
        EXPECT_TRUE(PumpApplicationUntilIdle());
        ASSERT_TRUE(testsupport::PressLeftButton(false)) << c.name;
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_TRUE(testsupport::PumpUntil([&] { return GetForegroundWindow() == dialog; })) << c.name;
        EXPECT_EQ(GetActiveWindow(), dialog) << c.name;
        EXPECT_EQ(f.manager->SelectedItemControl(), link->Control()) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
    }
}

}  // namespace customizehooks_test
