// The mouse over the bars of a form that the Customize dialog disabled: with
// real pointer input, a press on a toolbar button still selects it and
// brings the dialog to the front, the toolbar still sets its own cursor,
// and neither happens while some other window is the active one. The
// dialog's own manager hears activation messages past an edit of the
// customized bars. A press reported to the host of a manager's child-style
// owner reaches the toolbar there.
#include "../support/customizingfixture.h"
#include "../support/toolbarfixture.h"

#include "../support/barsenvironment.h"
#include "../support/realinput.h"
#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/input/dxBarHooks.h"
#include "ui/bars/manager/dxBarDesignController.h"
#include "ui/bars/manager/dxBarEdits.h"
#include "ui/bars/manager/dxBarItemLinks.h"
#include "ui/bars/manager/dxBarManager.h"
#include "ui/bars/manager/dxBarControl.h"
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

TEST(CustomizeDialogMouse, ThePressBringsTheDialogBackToTheFront) {
    DialogFixture f;
    const HWND dialog = f.Dialog();
    ASSERT_NE(dialog, nullptr);
    // The form itself is active (disabled, as the dialog left it): its bars
    // take the mouse as well.
    SetActiveWindow(f.form->Handle());
    PumpApplicationUntil([&] { return GetActiveWindow() == f.form->Handle(); });
    if (GetActiveWindow() != f.form->Handle()) GTEST_SKIP() << "the disabled form cannot be made active here";
    TdxBarItemLink* link = f.Link(f.effects, 0);
    ASSERT_TRUE(testsupport::MovePointerTo(f.At(f.effects, 0)));
    ASSERT_TRUE(testsupport::PressLeftButton(true) && testsupport::PressLeftButton(false));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return GetForegroundWindow() == dialog; }));
    EXPECT_EQ(f.manager->SelectedItemControl(), link->Control());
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

}  // namespace customizehooks_test
