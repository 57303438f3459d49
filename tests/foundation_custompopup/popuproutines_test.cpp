// The window helpers of the popups: which windows belong to a control or its
// form, which form is active, the mouse presses that close popups, the
// activation lock and the list of windows disabled around a modal loop.
#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "tests/support/foundationenvironment.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

namespace popuproutinestest {

// Initialised at namespace scope so that the call is made during static initialisation, ahead of
// the tests; the variable is there to give the call a place to stand.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

using testsupport::PumpUntilIdle;
using testsupport::PumpUntil;

TEST(PopupRoutines, MouseButtonDownMessages) {
    struct TCase {
        UINT msg;
        bool down;
    };
    // Presses and double clicks of the left, right and middle buttons count, in the client area
    // and outside it. Releases, moves, keys and the extra X button do not.
    const TCase cases[] = {
        {WM_LBUTTONDOWN, true},     {WM_LBUTTONDBLCLK, true},   {WM_RBUTTONDOWN, true},
        {WM_RBUTTONDBLCLK, true},   {WM_MBUTTONDOWN, true},     {WM_MBUTTONDBLCLK, true},
        {WM_NCLBUTTONDOWN, true},   {WM_NCLBUTTONDBLCLK, true}, {WM_NCRBUTTONDOWN, true},
        {WM_NCRBUTTONDBLCLK, true}, {WM_NCMBUTTONDOWN, true},   {WM_NCMBUTTONDBLCLK, true},
        {WM_MOUSEMOVE, false},      {WM_LBUTTONUP, false},      {WM_NCLBUTTONUP, false},
        {WM_XBUTTONDOWN, false},    {WM_NCMOUSEMOVE, false},    {WM_KEYDOWN, false},
    };
    for (const TCase& c : cases) EXPECT_EQ(IsMouseButtonDownMessage(c.msg), c.down) << "message 0x" << std::hex << c.msg;
}

// A form on top with a panel holding an inner panel, a second form, and a
// panel that is on no form.
class RoutinesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        workArea = GetMonitorWorkArea(TPoint{0, 0});
        form = MakeForm(0);
        // The form owns both panels and frees them with itself. The parent is a separate matter:
        // the inner panel is owned by the form but sits inside the outer panel.
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 120, 80);
        inner = new TPanel(form);
        inner->SetParent(panel);
        inner->SetBounds(5, 5, 40, 30);
        other = MakeForm(300);
        // Has neither owner nor parent, so no form will free it and the pointer has to. It is also
        // given no handle, which the table rows about a control without a handle depend on.
        loose = std::make_unique<TPanel>(nullptr);
        // Handles are made while the forms stay hidden; the test of shown windows starts from
        // exactly that state.
        form->HandleNeeded();
        inner->HandleNeeded();
        other->HandleNeeded();
    }
    void TearDown() override {
        loose.reset();
        other->Free();
        form->Free();
        EXPECT_TRUE(PumpUntilIdle());
    }
    TForm* MakeForm(int dx) {
        auto* f = TCustomForm::Make<TForm>(nullptr);
        f->SetFormStyle(fsStayOnTop);
        // The forms are 250 wide and are placed at offsets 0 and 300, which leaves a gap of 50
        // between them, so neither covers the other.
        f->SetBounds(workArea.left + dx, workArea.top, 250, 150);
        return f;
    }

    TRect workArea{};
    TForm* form = nullptr;
    TPanel* panel = nullptr;
    TPanel* inner = nullptr;
    TForm* other = nullptr;
    std::unique_ptr<TPanel> loose;
};

TEST_F(RoutinesFixture, ControlWindowsSameAndRelated) {
    struct TCase {
        const char* name;
        TControl* control;
        HWND wnd;
        bool same, related;
    };
    // The relation runs downwards: a child's window belongs to the panel, its parent's window does
    // not. The last row guards against comparing a missing handle with a missing window and
    // calling the two nulls equal.
    const TCase cases[] = {
        {"own window", panel, panel->Handle(), true, true},
        {"child window", panel, inner->Handle(), false, true},
        {"parent window", panel, form->Handle(), false, false},
        {"other form", panel, other->Handle(), false, false},
        {"no window given", panel, nullptr, false, false},
        {"no control", nullptr, form->Handle(), false, false},
        {"control without a handle", loose.get(), form->Handle(), false, false},
        {"control without a handle, no window", loose.get(), nullptr, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSameWindow(c.control, c.wnd), c.same);
        // With false as the last argument the answer matches IsSameWindow in these rows; true adds
        // the windows of child controls.
        EXPECT_EQ(IsControlWindow(c.control, c.wnd, false), c.same);
        EXPECT_EQ(IsControlWindow(c.control, c.wnd, true), c.related);
    }
    // The class library's overload still asks about any control of ours.
    EXPECT_TRUE(IsControlWindow(inner->Handle()));
}

TEST_F(RoutinesFixture, WindowsInsideTheParentForm) {
    struct TCase {
        const char* name;
        TControl* control;
        HWND wnd;
        bool inside;
    };
    // Here the question is about the whole form, so the form's own window counts for a control
    // deep inside it, unlike in the table above. The desktop does not count, though top-level
    // windows sit on it.
    const TCase cases[] = {
        {"the form", inner, form->Handle(), true},
        {"a sibling's child", panel, inner->Handle(), true},
        {"the control itself", inner, inner->Handle(), true},
        {"another form", inner, other->Handle(), false},
        {"the desktop", inner, GetDesktopWindow(), false},
        {"no control", nullptr, form->Handle(), false},
        {"a control on no form", loose.get(), form->Handle(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWindowInsideParentForm(c.control, c.wnd), c.inside);
    }
}

TEST_F(RoutinesFixture, AFormInsideAForeignWindowCountsTheOutermostWindow) {
    // A plain window of another kind holding the other form and a sibling.
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, workArea.left, workArea.top + 200, 300, 200, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    // Stands between the host and the form, so the form's direct parent is not the outermost
    // window. A search that stopped one level up would end here.
    HWND holder = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 300, 200, host, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // Neither above nor below the hosted form. It can be found to be inside only by climbing to
    // the host and looking down from there.
    HWND sibling = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, host, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    HWND stranger = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    auto* hosted = new TPanel(other);
    hosted->SetParent(other);
    other->SetParentWindow(holder);
    hosted->HandleNeeded();
    // Makes sure that the form really has become a child of the holder; the answers below would
    // mean nothing otherwise.
    ASSERT_EQ(GetParent(other->Handle()), holder);

    EXPECT_TRUE(IsWindowInsideParentForm(hosted, sibling));
    EXPECT_TRUE(IsWindowInsideParentForm(hosted, host));
    EXPECT_TRUE(IsWindowInsideParentForm(hosted, other->Handle()));
    // Of the same window class and thread as the host but a separate top-level window, so neither
    // of these is enough to count as inside.
    EXPECT_FALSE(IsWindowInsideParentForm(hosted, stranger));
    EXPECT_FALSE(IsWindowInsideParentForm(hosted, form->Handle()));
    // The climb goes from the panel to the form, then to the holder and ends at the host.
    EXPECT_EQ(FindOutermostParentWindow(hosted->Handle()), host);

    // The form has to leave before the host is destroyed, because destroying a window destroys its
    // children too and would take the form's window along.
    other->SetParentWindow(nullptr);
    other->HandleNeeded();
    // The same question with the opposite answer: the form is outermost again, so the sibling is
    // no longer under the same top window.
    EXPECT_FALSE(IsWindowInsideParentForm(hosted, sibling));
    DestroyWindow(stranger);
    // The holder and the sibling are children of the host and go with it, so they need no calls of
    // their own.
    DestroyWindow(host);
}

TEST_F(RoutinesFixture, OutermostParentWindow) {
    EXPECT_EQ(FindOutermostParentWindow(inner->Handle()), form->Handle());
    EXPECT_EQ(FindOutermostParentWindow(panel->Handle()), form->Handle());
    // A top-level window is its own outermost window, so for a valid window the result is not
    // null.
    EXPECT_EQ(FindOutermostParentWindow(form->Handle()), form->Handle());
    EXPECT_EQ(FindOutermostParentWindow(nullptr), nullptr);
}

TEST_F(RoutinesFixture, ActiveFormsAndShownWindows) {
    // The form already has a handle here, so a handle alone does not count as shown. The next two
    // lines cover a control without a handle and no control at all.
    EXPECT_FALSE(IsWindowShown(form));
    EXPECT_FALSE(IsWindowShown(loose.get()));
    EXPECT_FALSE(IsWindowShown(nullptr));
    form->Show();
    // Activation may take some messages to settle, so the checks wait for it instead of expecting
    // it straight after Show.
    ASSERT_TRUE(PumpUntil([&] { return IsTheActiveWindow(form->Handle()); }));
    EXPECT_TRUE(IsWindowShown(form));
    EXPECT_TRUE(IsWindowShown(inner));
    EXPECT_TRUE(IsFormActive(form));
    EXPECT_TRUE(IsTopLevelAncestorActive(form));
    EXPECT_FALSE(IsActiveMDIChild(form));
    EXPECT_FALSE(IsFormActive(other));

    other->Show();
    ASSERT_TRUE(PumpUntil([&] { return IsTheActiveWindow(other->Handle()); }));
    EXPECT_FALSE(IsTheActiveWindow(form->Handle()));
    EXPECT_FALSE(IsFormActive(form));
    EXPECT_FALSE(IsTopLevelAncestorActive(form));
    EXPECT_TRUE(IsFormActive(other));

    form->Hide();
    EXPECT_FALSE(IsWindowShown(form));
    // Nothing was done to the inner panel itself; it stops counting as shown because the form
    // around it is hidden.
    EXPECT_FALSE(IsWindowShown(inner));
    EXPECT_FALSE(IsFormActive(nullptr));
    EXPECT_FALSE(IsTopLevelAncestorActive(nullptr));
    EXPECT_FALSE(IsActiveMDIChild(nullptr));
}

TEST_F(RoutinesFixture, AFormInAnActiveForeignWindowCountsAsActive) {
    HWND host = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, workArea.left,
                                workArea.top + 200, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    other->SetParentWindow(host);
    other->Show();
    // The system may refuse to bring a window to the foreground, while SetActiveWindow works
    // within the calling thread; the wait below accepts either way of getting there.
    SetForegroundWindow(host);
    SetActiveWindow(host);
    ASSERT_TRUE(PumpUntil([&] { return IsTheActiveWindow(host); }));
    // The active window is a top-level one, so a form living as a child can't be it. The two
    // checks that follow must therefore judge the form by the host above it.
    EXPECT_FALSE(IsTheActiveWindow(other->Handle()));
    EXPECT_TRUE(IsTopLevelAncestorActive(other));
    EXPECT_TRUE(IsFormActive(other));
    // Taken out before the host is destroyed, for otherwise the form's window would be destroyed
    // as its child and TearDown would free a form that had lost its window.
    other->SetParentWindow(nullptr);
    DestroyWindow(host);
}

TEST(PopupRoutines, LockPopupMessagesNests) {
    TdxMessagesController* controller = dxMessagesController();
    ASSERT_NE(controller, nullptr);
    // Checks the starting state, because the lock is reached without naming a controller and one
    // left behind by other code would spoil the counting below.
    EXPECT_FALSE(controller->IsMessageLocked(CM_ACTIVATE));
    LockPopupMessages(true);
    LockPopupMessages(true);
    EXPECT_TRUE(controller->IsMessageLocked(CM_ACTIVATE));
    EXPECT_TRUE(controller->IsMessageLocked(CM_DEACTIVATE));
    // The lock is selective: entering a control is still reported while activation and
    // deactivation are held back.
    EXPECT_FALSE(controller->IsMessageLocked(CM_ENTER));
    LockPopupMessages(false);
    // Two locks need two unlocks: after the first release one lock remains and the messages stay
    // held back.
    EXPECT_TRUE(controller->IsMessageLocked(CM_ACTIVATE));
    LockPopupMessages(false);
    EXPECT_FALSE(controller->IsMessageLocked(CM_ACTIVATE));
    EXPECT_FALSE(controller->IsMessageLocked(CM_DEACTIVATE));
}

TEST(PopupRoutines, DisabledWindowsAreEnabledAgainAsBefore) {
    auto make = [] {
        return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    };
    HWND enabled = make(), disabled = make(), destroyed = make();
    EnableWindow(disabled, FALSE);
    TList list;
    // The window that was disabled beforehand is passed over, which is what keeps it from being
    // enabled at the end. The list gets the other two.
    for (HWND wnd : {enabled, disabled, destroyed}) DisableAndListWindow(&list, wnd);
    // Listing again does not list twice: the window is disabled by now.
    DisableAndListWindow(&list, enabled);
    // Four calls give two entries: one window was disabled from the start, and the repeated one
    // had been disabled by its first listing.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(IsWindowEnabled(enabled));
    EXPECT_FALSE(IsWindowEnabled(destroyed));
    // Its entry stays in the list, as can happen when a window goes away during a modal loop, so
    // EnableListedWindows has to cope with a dead handle.
    DestroyWindow(destroyed);

    EnableListedWindows(&list);
    EXPECT_TRUE(IsWindowEnabled(enabled));
    EXPECT_FALSE(IsWindowEnabled(disabled));
    // No list means nothing to enable, and the call must simply return.
    EnableListedWindows(nullptr);
    DisableAndListWindow(nullptr, enabled);
    EXPECT_TRUE(IsWindowEnabled(enabled)) << "a window is not disabled without a list to keep it";
    DestroyWindow(enabled);
    DestroyWindow(disabled);
}

}  // namespace popuproutinestest
