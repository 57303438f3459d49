// The closing rules the popups' hooks apply: clicks outside a popup and on
// its owner, the system keys a popup lets through, and the activation,
// closing, destroying and hiding of the windows popups belong to.
#include "popupfixture.h"

#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include "tests/support/handlescheck.h"

namespace custompopuptest {

// ---------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, ClickOutsideThePopupClosesItAndIsPassedOn) {
    ASSERT_TRUE(Open(popup));
    ASSERT_TRUE(ClickAt(CentreOf(other)));
    // ClickAt has already pumped the queue once; this waits on the popup's state itself, so the
    // checks below run on a popup known to be closed.
    EXPECT_TRUE(PumpUntil([&] { return !popup->IsOpen(); }));
    EXPECT_EQ(other->Count(WM_LBUTTONDOWN), 1);
    // The press fell on another control, so there is no just-closed answer to collect. The owner
    // test below gets true from the same call.
    EXPECT_FALSE(popup->ConsumeJustClosed());
}

TEST_F(PopupFixture, ClickOnTheOwnerClosesThePopupAndReachesTheOwner) {
    // Set so that the popup would swallow its closing click. The press must reach the owner all
    // the same, which shows that a left press on the owner is exempt from this answer.
    popup->EatsClick = true;
    ASSERT_TRUE(Open(popup));
    ASSERT_TRUE(ClickAt(CentreOf(owner)));
    EXPECT_TRUE(PumpUntil([&] { return !popup->IsOpen(); }));
    EXPECT_TRUE(popup->OwnerClickClosed());
    EXPECT_EQ(owner->Count(WM_LBUTTONDOWN), 1) << "the press is passed on to the owner";
    // Reading the flag also clears it: the first call gives true and the second false, so a caller
    // that needs the answer twice has to keep it.
    EXPECT_TRUE(popup->ConsumeJustClosed());
    EXPECT_FALSE(popup->ConsumeJustClosed()) << "answered once";
}

TEST_F(PopupFixture, ClickOnAnOwnerHiddenByTheCloseIsEaten) {
    popup->EatsClick = true;
    // The fixture calls this from OnBeforeClose, so the owner disappears while the closing click
    // is still being handled.
    popup->BeforeClose = [&] { owner->SetVisible(false); };
    ASSERT_TRUE(Open(popup));
    const TPoint at = CentreOf(owner);
    ASSERT_TRUE(ClickAt(at));
    EXPECT_TRUE(PumpUntil([&] { return !popup->IsOpen(); }));
    EXPECT_EQ(owner->Count(WM_LBUTTONDOWN), 0);
    // With the owner hidden, the form is what lies under the pointer. A count of 1 here would mean
    // that the press fell through to it.
    EXPECT_EQ(form->Presses, 0) << "the form under the hidden owner gets nothing either";
}

TEST_F(PopupFixture, ClickInsideThePopupOrOnALockedPopupKeepsItOpen) {
    ASSERT_TRUE(Open(popup));
    ASSERT_TRUE(ClickAt(CentreOf(SecondOf(0))));
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(SecondOf(0)->Count(WM_LBUTTONDOWN), 1);

    // Without the lock this click would close the popup, as the first test shows with the same
    // target. The lock is taken and given back in a pair around the one click.
    popup->LockDeactivate(true);
    ASSERT_TRUE(ClickAt(CentreOf(other)));
    EXPECT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(popup->IsOpen()) << "deactivation locked";
    popup->LockDeactivate(false);
}

TEST_F(PopupFixture, CloseByClickTable) {
    TRecordingForm* stranger = MakeForm(400, 300);
    // Makes the window handle without showing the form, which is enough because the table passes
    // handles straight to CloseByClick.
    stranger->HandleNeeded();
    // Stays on for the whole table, so a false in the eaten column comes from the closing rule and
    // not from the popup's own answer.
    popup->EatsClick = true;
    const TPoint inOwner = CentreOf(owner);
    const TPoint outsideOwner = CentreOf(other);
    struct TCase {
        const char* name;
        HWND wnd;
        TPoint pt;
        UINT msg;
        bool closes, eaten, ownerClick;
    };
    // An owner click takes three things together: the owner's window, a point within the owner's
    // bounds, and a left press or double click. The owner spans 10 to 90 across the form and the
    // other control's centre lies at 120 + 40 = 160, so the row with that point closes the popup
    // as an ordinary outside click and is eaten.
    const TCase cases[] = {
        {"inside the popup", SecondOf(0)->Handle(), inOwner, WM_LBUTTONDOWN, false, false, false},
        {"another control of the form", other->Handle(), outsideOwner, WM_LBUTTONDOWN, true, true, false},
        {"the form itself, right button", form->Handle(), outsideOwner, WM_RBUTTONDOWN, true, true, false},
        {"the owner", owner->Handle(), inOwner, WM_LBUTTONDOWN, true, false, true},
        {"the owner, double click", owner->Handle(), inOwner, WM_LBUTTONDBLCLK, true, false, true},
        {"the owner, right button", owner->Handle(), inOwner, WM_RBUTTONDOWN, true, true, false},
        {"the owner's window outside its bounds", owner->Handle(), outsideOwner, WM_LBUTTONDOWN, true, true, false},
        {"another form", stranger->Handle(), outsideOwner, WM_LBUTTONDOWN, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Open(popup));
        // Cleared after opening, so that a true read below comes from this row's click and is not
        // left over from an earlier owner row.
        popup->SetOwnerClickClosed(false);
        MOUSEHOOKSTRUCT data{};
        data.pt = POINT{c.pt.x, c.pt.y};
        data.hwnd = c.wnd;
        // Starts as true, so the rows that expect false prove that CloseByClick writes the answer
        // even when it leaves the popup open.
        bool eat = true;
        // Called directly instead of through the mouse, which lets a row pair a window with a
        // point that lies outside it.
        CloseByClick(c.wnd, &data, c.msg, eat);
        EXPECT_EQ(!popup->IsOpen(), c.closes);
        EXPECT_EQ(eat, c.eaten);
        EXPECT_EQ(popup->OwnerClickClosed(), c.ownerClick);
        // Two rows leave the popup open, and the next row has to start from a fresh opening. For
        // the other rows this is a call on a popup that is already closed.
        popup->ClosePopup();
        EXPECT_TRUE(PumpUntilIdle());
    }
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, SystemKeysANonModalPopupDoesNotAcceptBecomeNull) {
    ASSERT_TRUE(Open(popup));
    struct TCase {
        WPARAM key;
        bool reaches;
    };
    const TCase cases[] = {{VK_F4, true},   {VK_DOWN, true}, {VK_LEFT, true},  {VK_PRIOR, true},
                           {VK_HOME, true}, {'A', false},    {VK_F5, false},   {VK_RETURN, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.key);
        // The control adds to this list for every system key it gets. Without the clearing,
        // VK_DOWN in the second row would find two entries instead of one.
        FirstOf(0)->SysKeys.clear();
        // Posted and not sent: a posted message passes through the thread's queue, where it can be
        // changed before dispatch, while a sent one goes straight to the window procedure.
        PostMessageW(FirstOf(0)->Handle(), WM_SYSKEYDOWN, c.key, 0x20000000);
        EXPECT_TRUE(PumpUntilIdle());
        EXPECT_EQ(FirstOf(0)->SysKeys.size(), c.reaches ? 1u : 0u);
        ASSERT_TRUE(popup->IsOpen());
    }
}

// ---------------------------------------------------------------------------
// Closing rules
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, DeactivatingTheApplicationClosesANonCapturingPopup) {
    popup->SetCaptureFocus(false);
    ASSERT_TRUE(Open(popup));
    EXPECT_EQ(GetWindowLongPtrW(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetAncestor(popup->Handle(), GA_PARENT), GetDesktopWindow()) << "detached from the message window";
    MSG pending{};
    // Empties the queue of WM_NCACTIVATE messages left from showing the form and the popup, so
    // that the one found after WM_ACTIVATEAPP must have been posted because of it.
    while (PeekMessageW(&pending, form->Handle(), WM_NCACTIVATE, WM_NCACTIVATE, PM_REMOVE)) {
    }
    // Goes to a control of the form and not to the popup. The send returns after the message is
    // handled, so the popup has to be closed without any pumping.
    SendMessageW(other->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(popup->IsOpen());
    // The message is looked at and left in the queue. Finding it there shows that it was posted to
    // the form; its zero wParam asks for the inactive title bar.
    ASSERT_TRUE(PeekMessageW(&pending, form->Handle(), WM_NCACTIVATE, WM_NCACTIVATE, PM_NOREMOVE));
    EXPECT_EQ(pending.wParam, 0u);
}

TEST_F(PopupFixture, HidingAWindowClosesTheNestedPopupsInsideItInnerFirst) {
    // Its owner is a control inside the first popup, which is what makes it nested. Its own two
    // controls get index 1 in the fixture's lists.
    TTestPopup* inner = MakePopup(FirstOf(0), "inner");
    ASSERT_TRUE(Open(popup));
    ASSERT_TRUE(Open(inner));
    ASSERT_TRUE(popup->IsOpen()) << "opening the inner popup keeps the outer one";
    // Both popups write to this one log, so dropping the show entries leaves just the closing
    // order to compare.
    log.clear();
    form->Hide();
    EXPECT_FALSE(inner->IsOpen());
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(log, "inner before close; inner after close; popup before close; popup after close; ");
}

TEST_F(PopupFixture, ActivatingTheOlderPopupClosesTheNewerOnly) {
    // Owned by the form's second control and not by anything in the first popup, so the two are
    // neighbours and neither is nested in the other.
    TTestPopup* newer = MakePopup(other, "newer");
    ASSERT_TRUE(Open(popup));
    ASSERT_TRUE(Open(newer));
    ASSERT_TRUE(popup->IsOpen());
    SetActiveWindow(popup->Handle());
    EXPECT_TRUE(PumpUntil([&] { return !newer->IsOpen(); }));
    EXPECT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(popup->IsOpen());
}

TEST_F(PopupFixture, CloseMessageClosesThePopupWhenCloseQueryAgrees) {
    ASSERT_TRUE(Open(popup));
    // Asked twice: by the closing rule and by the form's own close.
    popup->CloseQueryAnswers = {false, false};
    SendMessageW(popup->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_TRUE(form->Visible());
    // The first WM_CLOSE used up both false answers. The list is empty now, so CloseQuery returns
    // true from here on.
    SendMessageW(popup->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(form->Visible()) << "the close goes on to the owner's window";
}

TEST_F(PopupFixture, DestroyingThePopupWindowClosesIt) {
    ASSERT_TRUE(Open(popup));
    // Destroys the window behind the popup's back, without ClosePopup. The closing events must
    // still come, once and in their usual order.
    DestroyWindow(popup->Handle());
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(log, "popup before show; popup after show; popup before close; popup after close; ");
}

TEST_F(PopupFixture, HidingTheOwnerWindowClosesThePopup) {
    ASSERT_TRUE(Open(popup));
    // Hides the window through the system and not through the control's SetVisible, so the popup
    // has to learn of it from what happens to the window.
    SetWindowPos(owner->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupFixture, AGestureElsewhereClosesThePopup) {
    ASSERT_TRUE(Open(popup));
    // The same message is sent twice, and what differs is the window it goes to: first one inside
    // the popup, then one outside it.
    SendMessageW(FirstOf(0)->Handle(), 0x0119, 0, 0);
    EXPECT_TRUE(popup->IsOpen()) << "a gesture inside the popup";
    SendMessageW(other->Handle(), 0x0119, 0, 0);
    EXPECT_FALSE(popup->IsOpen());
}

// ---------------------------------------------------------------------------
// Leaks
// ---------------------------------------------------------------------------

BOOL CALLBACK CountWindow(HWND, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    // A nonzero result lets the enumeration go on; FALSE would stop it at the first window.
    return TRUE;
}

int ThreadWindows() {
    int count = 0;
    // Visits the thread's top-level windows and not their children, so a popup's window counts
    // once however many controls it holds.
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(PopupFixture, PopupsClosedByClicksLeaveNoHandles) {
    const TPoint at = CentreOf(other);
    // Minus one means not counted yet. The first run fills it in after its popup has closed, so
    // the window that is kept is part of the baseline.
    int windowsBefore = -1;
    const int left = testsupport::HandlesLeftBy([&] {
        popup->ShowPopup(nullptr);
        PumpUntil([&] { return popup->IsOpen() && IsWindowVisible(popup->Handle()); }, 3000);
        ClickAt(at);
        PumpUntil([&] { return !popup->IsOpen(); }, 3000);
        // The popup's window is made by its first opening and kept.
        if (windowsBefore < 0) windowsBefore = ThreadWindows();
    });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(ThreadWindows(), windowsBefore);
    EXPECT_FALSE(popup->IsOpen());
    // Quick clicks at one place alternate between presses and double clicks.
    EXPECT_EQ(other->Count(WM_LBUTTONDOWN) + other->Count(WM_LBUTTONDBLCLK), 101);
}

}  // namespace custompopuptest
