// The custom popup on a real display: opening and closing with their events,
// the focus it gives, the open list, the window that only ShowPopup may
// show, the modal loop, fitting into the work area, and the routines that
// follow a window through popups to their owners.
#include "popupfixture.h"

#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include "platform/controls/messages.h"

#include "tests/support/foundationenvironment.h"
#include "tests/support/runlook.h"

namespace custompopuptest {

// The result is not used. Initializing a namespace-scope constant is what gets the call made
// before the tests run.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

TEST(CustomPopupRun, TheRunHasTheLookItWasStartedIn) { testsupport::ExpectTheLookThisRunWasStartedIn(); }

// Walks one popup through opening, a repeated opening, closing and opening again. FirstOf(0) and
// SecondOf(0) are controls inside this popup, while owner is the control on the form that it
// belongs to.
TEST_F(PopupFixture, ShowPopupRegistersFiresItsEventsAndFocuses) {
    ASSERT_TRUE(Open(popup, SecondOf(0)));
    EXPECT_TRUE(GetPopupVisibleController()->IsOpen(popup));
    EXPECT_EQ(GetPopupVisibleController()->Count(), 1);
    EXPECT_EQ(log, "popup before show; popup after show; ");
    EXPECT_TRUE(popup->OpenAllowed());
    EXPECT_EQ(popup->FocusTarget(), FirstOf(0)) << "the given control is no tab stop: the first tab stop";
    // The focus is waited for with messages running instead of being read once, since it need not
    // have settled when opening returns.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == FirstOf(0)->Handle(); }));
    EXPECT_TRUE(popup->Focused());
    // Opened below the owner.
    RECT r{};
    GetWindowRect(popup->Handle(), &r);
    // The point (0, Height) in the owner's own coordinates is just under its lower left corner. In
    // screen coordinates it must be the popup's upper left corner.
    const TPoint ownerBottomLeft = owner->ClientToScreen(TPoint{0, owner->Height()});
    EXPECT_EQ(r.left, ownerBottomLeft.x);
    EXPECT_EQ(r.top, ownerBottomLeft.y);

    // Emptied so that an event fired by the second ShowPopup would be the only thing in it.
    log.clear();
    popup->ShowPopup(nullptr);
    EXPECT_EQ(log, "") << "a second ShowPopup is ignored";
    EXPECT_EQ(GetPopupVisibleController()->Count(), 1);

    popup->ClosePopup();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(popup->OpenAllowed());
    // Closing hides the window but keeps it, so its handle can still be asked.
    EXPECT_FALSE(IsWindowVisible(popup->Handle()));
    EXPECT_EQ(log, "popup before close; popup after close; ");

    // A tab-stop control given is the one focused.
    SecondOf(0)->SetTabStop(true);
    ASSERT_TRUE(Open(popup, SecondOf(0)));
    EXPECT_EQ(popup->FocusTarget(), SecondOf(0));
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == SecondOf(0)->Handle(); }));
}

TEST_F(PopupFixture, APopupOfAHiddenOwnerDoesNotOpen) {
    owner->SetVisible(false);
    EXPECT_TRUE(PumpUntilIdle());
    popup->ShowPopup(nullptr);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(log, "");
    // HandleAllocated is asked first, so the check does not call for the handle of a popup that
    // may have no window yet.
    EXPECT_FALSE(popup->HandleAllocated() && IsWindowVisible(popup->Handle()));
}

TEST_F(PopupFixture, OnlyShowPopupShowsTheWindow) {
    // Opened and closed once so that a window exists. The bare system calls below then act on a
    // closed popup's real window.
    ASSERT_TRUE(Open(popup));
    popup->ClosePopup();
    ShowWindow(popup->Handle(), SW_SHOWNA);
    EXPECT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(IsWindowVisible(popup->Handle())) << "SWP_SHOWWINDOW is taken away while opening is not allowed";
    // Asks for the same thing by a second route, with the show flag given directly. The other
    // flags keep position, size and activation out of it.
    SetWindowPos(popup->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(IsWindowVisible(popup->Handle()));
}

// Covers two closings. In the first, the capture is inside the popup and no other popup is open;
// in the second, the capture is outside and another popup stays open.
TEST_F(PopupFixture, ClosePopupReleasesItsCaptureAndTellsAnInactiveOwnerForm) {
    TRecordingForm* elsewhere = MakeForm(100, 330);
    ASSERT_TRUE(Open(popup));
    SetCapture(FirstOf(0)->Handle());
    ASSERT_EQ(GetCapture(), FirstOf(0)->Handle());
    // Another program window takes the activation while the popup stays.
    popup->LockDeactivate(true);
    elsewhere->Show();
    ASSERT_TRUE(PumpUntil([&] { return elsewhere->Active(); }));
    ASSERT_TRUE(popup->IsOpen());
    // Set again because the change of activation in between may have ended the first capture.
    SetCapture(FirstOf(0)->Handle());
    // Other steps may already have raised the count, so the checks compare with the value taken
    // right before closing.
    const int before = form->NcDeactivations;
    popup->ClosePopup();
    popup->LockDeactivate(false);
    EXPECT_EQ(GetCapture(), nullptr) << "the capture held inside the popup is released";
    EXPECT_EQ(form->NcDeactivations, before + 1) << "the last popup closed: the inactive owner form is told";

    // A capture elsewhere stays; with another popup still open the form is
    // not told.
    TTestPopup* second = MakePopup(other, "second");
    // Neither popup takes the focus now, so opening the second does not pull it away from the
    // first and both can be open together.
    second->SetCaptureFocus(false);
    popup->SetCaptureFocus(false);
    ASSERT_TRUE(Open(popup));
    ASSERT_TRUE(Open(second));
    SetCapture(other->Handle());
    const int before2 = form->NcDeactivations;
    popup->ClosePopup();
    EXPECT_EQ(GetCapture(), other->Handle());
    EXPECT_EQ(form->NcDeactivations, before2);
    // The capture on other was deliberately left alone by ClosePopup, so the test has to end it
    // itself.
    ReleaseCapture();
}

TEST_F(PopupFixture, EscapeInAPopupHoldingTheCaptureOnlyReleasesIt) {
    ASSERT_TRUE(Open(popup));
    SetCapture(popup->Handle());
    ASSERT_TRUE(popup->HasMouseCapture());
    // SendMessageW returns after the key has been handled, so the results can be checked without
    // running messages. The key goes to the control, not to the popup that holds the capture, and
    // the popup still reacts to it.
    SendMessageW(FirstOf(0)->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(FirstOf(0)->Count(WM_KEYDOWN), 1) << "the control saw the key";
    // Without the capture the key goes its usual way: still no close.
    SendMessageW(FirstOf(0)->Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(popup->IsOpen());
}

TEST_F(PopupFixture, PrivateMessagesCloseToTheOwnerAndReopen) {
    SecondOf(0)->SetTabStop(true);
    ASSERT_TRUE(Open(popup, SecondOf(0)));
    // This message closes the popup and moves the focus to the owner. The checks below make sure
    // that the locks on deactivation and on the enter and exit messages are not left behind.
    SendMessageW(popup->Handle(), 0x807D, 0, 0);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(GetFocus(), owner->Handle()) << "the owner's window was told it has the focus";
    EXPECT_FALSE(popup->IsDeactivateLocked()) << "the lock is undone";
    TdxMessagesController* messages = dxMessagesController();
    ASSERT_NE(messages, nullptr);
    EXPECT_FALSE(messages->IsMessageLocked(CM_ENTER));
    EXPECT_FALSE(messages->IsMessageLocked(CM_EXIT));

    // Message 0x807E opens the popup again. No control is passed, so the focus target must have
    // been kept from the first opening.
    SendMessageW(popup->Handle(), 0x807E, 0, 0);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->FocusTarget(), SecondOf(0)) << "opened again with the same focus target";
}

TEST_F(PopupFixture, ChangingCaptureFocusMakesTheWindowAgainAndReopens) {
    ASSERT_TRUE(Open(popup));
    // Taken before the change, because changing the capture focus makes a new window. This handle
    // may not be used after that, so the test asks for a new one.
    const HWND before = popup->Handle();
    EXPECT_EQ(GetWindow(before, GW_OWNER), form->Handle()) << "a focus-taking popup is owned by the owner's form";
    // Comparing both bits with WS_POPUP alone also proves that WS_CHILD is not set.
    EXPECT_EQ(GetWindowLongPtrW(before, GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP);
    EXPECT_NE(GetWindowLongPtrW(before, GWL_STYLE) & WS_CLIPCHILDREN, 0);
    log.clear();
    // The window cannot be replaced while it is shown, so an open popup goes through a full close
    // and show, and all four events fire in that order.
    popup->SetCaptureFocus(false);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(log, "popup before close; popup after close; popup before show; popup after show; ");
    const HWND after = popup->Handle();
    EXPECT_NE(GetWindowLongPtrW(after, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(GetWindowLongPtrW(after, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_NE(GetWindowLongPtrW(after, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "a tool window is placed topmost";
    EXPECT_TRUE(IsWindowVisible(after));
}

TEST_F(PopupFixture, WantsTopMostMakesATopmostWindowWithoutAnOwnerFormOrWithATopmostOne) {
    popup->SetWantsTopMost(true);
    // Making the window is enough here: the extended style can be read without opening the popup.
    popup->HandleNeeded();
    EXPECT_NE(GetWindowLongPtrW(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

    // Owner controls in a window of another kind: on no form.
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, workArea.left, workArea.top + 300, 200, 100, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    struct TCase {
        bool wants, topmost;
    };
    // With no owner form behind the popup, WantsTopMost alone decides: false gives a normal
    // window, true a topmost one.
    for (const TCase c : {TCase{false, false}, TCase{true, true}}) {
        SCOPED_TRACE(c.wants);
        auto* hosted = new TRecordingControl(nullptr);
        // The control hangs directly on a plain system window, so no form is found above it.
        hosted->SetParentWindow(host);
        hosted->HandleNeeded();
        auto* p = TCustomForm::Make<TTestPopup>(hosted, "hosted", nullptr);
        p->SetWantsTopMost(c.wants);
        p->HandleNeeded();
        EXPECT_EQ((GetWindowLongPtrW(p->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topmost);
        // Freed from the inside out: the popup, then the control that owns it, and after the loop
        // the window that holds the control.
        p->Free();
        hosted->Free();
    }
    DestroyWindow(host);
}

TEST_F(PopupFixture, ShortCutsFallBackToTheOwnerFormAndFocusFollowsThePopup) {
    std::vector<TShortCut> ownerFormAsked;
    // Records each key it is asked about and accepts only 0x4B, so the test can see both that the
    // form was asked and what it answered.
    form->OnShortCut = [&](TShortCut key, bool& handled) {
        ownerFormAsked.push_back(key);
        handled = key == 0x4B;
    };
    bool popupHandles = false;
    popup->OnShortCut = [&](TShortCut, bool& handled) { handled = popupHandles; };
    // The popup's handler says no to both keys, so both questions reach the owner form: 0x4B comes
    // back true and 0x4C false.
    EXPECT_TRUE(popup->IsShortCut(0x4B));
    EXPECT_FALSE(popup->IsShortCut(0x4C));
    EXPECT_EQ(ownerFormAsked, (std::vector<TShortCut>{0x4B, 0x4C}));
    popupHandles = true;
    // The key the form refused a moment ago is now accepted by the popup. The form's record
    // staying at two entries shows it was not asked a third time.
    EXPECT_TRUE(popup->IsShortCut(0x4C));
    EXPECT_EQ(ownerFormAsked.size(), 2u) << "the popup's own answer comes first";

    EXPECT_FALSE(popup->Focused()) << "closed";
    EXPECT_FALSE(popup->CanFocus());
    ASSERT_TRUE(Open(popup));
    EXPECT_TRUE(popup->CanFocus());
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == FirstOf(0)->Handle(); }));
    EXPECT_TRUE(popup->Focused()) << "the focus is in a control of the popup";
    popup->ClosePopup();
    EXPECT_FALSE(popup->Focused());
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == owner->Handle(); })) << "the owner gets the focus back";
}

TEST_F(PopupFixture, ThePopupCountsAsOpenWhileItsWindowIsMade) {
    // Runs while the window is being made and notes what IsOpen says at that moment. Afterwards
    // IsOpen must be false again, as nothing was shown.
    popup->OnCreateCheck = [&] { popup->OpenWhileCreated = popup->IsOpen(); };
    popup->HandleNeeded();
    EXPECT_TRUE(popup->OpenWhileCreated);
    EXPECT_FALSE(popup->IsOpen());
}

// ---------------------------------------------------------------------------
// The modal loop
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, ModalLoopEndsWhenModalResultIsSetAndCloseQueryAgrees) {
    // ShowPopup now returns only when the loop has ended, so everything that ends it has to be set
    // up beforehand.
    popup->SetRunsModalLoop(true);
    // One answer per close query: the first attempt is refused, the second is allowed.
    popup->CloseQueryAnswers = {false, true};
    int appCalls = 0;
    bool openWhenRefused = false;
    // First call: the result is set to mrOk and another message is posted; the query refuses and
    // the result goes back to mrNone. Second call: the popup is seen still open with mrNone, mrOk
    // is set again, and this time the query agrees. That makes two calls and two queries.
    FirstOf(0)->OnApp = [&] {
        ++appCalls;
        // Has to be read before SetModalResult below overwrites the value that the refusal left.
        if (appCalls == 2) openWhenRefused = popup->IsOpen() && popup->ModalResult() == mrNone;
        popup->SetModalResult(mrOk);
        // Posted, not sent, so it is handled in a later round of the loop, after the refusal.
        if (appCalls == 1) PostMessageW(FirstOf(0)->Handle(), WM_APP + 1, 0, 0);
    };
    // Keys waiting in the queue while the loop runs: Alt is taken away, an
    // arrow key reaches the popup's control.
    popup->OnAfterShow = [&](TObject*) {
        // The messages are queued during the after-show event, which still belongs to ShowPopup,
        // so they are waiting when the loop fetches its messages.
        PostMessageW(FirstOf(0)->Handle(), WM_SYSKEYDOWN, VK_MENU, 0x20000000);
        PostMessageW(FirstOf(0)->Handle(), WM_SYSKEYDOWN, VK_DOWN, 0x20000000);
        PostMessageW(FirstOf(0)->Handle(), WM_APP + 1, 0, 0);
    };
    popup->ShowPopup(nullptr);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(appCalls, 2);
    EXPECT_EQ(popup->CloseQueries, 2);
    EXPECT_TRUE(openWhenRefused) << "a refusing CloseQuery resets ModalResult and the loop goes on";
    EXPECT_EQ(FirstOf(0)->SysKeys, std::vector<WPARAM>{VK_DOWN});
}

TEST_F(PopupFixture, ModalLoopEndsWhenThePopupIsFreedInside) {
    popup->SetRunsModalLoop(true);
    // Freed by a control of the owner form while the loop runs.
    other->OnApp = [&] {
        // The popup leaves the fixture's list before it is freed, so that no pointer to a dead
        // object stays in it. Setting the variable to null serves the same end.
        popups.erase(std::find(popups.begin(), popups.end(), popup));
        popup->Free();
        popup = nullptr;
    };
    bool returned = false;
    // Queued before the popup opens because the next call blocks. The loop itself fetches the
    // message, and so the popup is freed while its own ShowPopup is still running; that call must
    // then return without using the object.
    PostMessageW(other->Handle(), WM_APP + 1, 0, 0);
    popup->ShowPopup(nullptr);
    returned = true;
    EXPECT_TRUE(returned);
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(GetPopupVisibleController()->Count(), 0);
}

// ---------------------------------------------------------------------------
// Fitting into the work area
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, FitIntoWorkAreaShrinksToTheWorkArea) {
    popup->SetBounds(0, 0, 150, 200);
    // 50 pixels are left between this point and the bottom of the work area, against a popup
    // height of 200. With shrinking allowed, the height becomes 50 and the point stays where it
    // is.
    TPoint p{workArea.left + 40, workArea.bottom - 50};
    popup->FitIntoWorkArea(p);
    EXPECT_EQ(popup->Height(), 200) << "nothing without CanShrinkToWorkArea";

    popup->Shrinks = true;
    popup->FitIntoWorkArea(p);
    EXPECT_EQ(p.y, workArea.bottom - 50);
    EXPECT_EQ(popup->Height(), 50) << "ends at the work area's bottom";
    EXPECT_EQ(popup->Width(), 150);

    popup->SetBounds(0, 0, 150, 100);
    // 30 pixels lie left of the work area. The point is moved to the edge, and the width drops
    // from 150 to 120, so the right edge stays where it was.
    TPoint left{workArea.left - 30, workArea.top + 40};
    popup->FitIntoWorkArea(left);
    EXPECT_EQ(left.x, workArea.left);
    EXPECT_EQ(popup->Width(), 120) << "narrowed by what lay left of the work area";
    EXPECT_EQ(popup->Height(), 100);
}

// ---------------------------------------------------------------------------
// Popup owners
// ---------------------------------------------------------------------------

TEST_F(PopupFixture, WindowsAreFollowedThroughPopupsToTheirOwners) {
    // Builds a chain: the inner popup belongs to a control in the outer popup, which in turn
    // belongs to a control on the form. FirstOf(1) is a control in the inner popup.
    TTestPopup* inner = MakePopup(FirstOf(0), "inner");
    ASSERT_TRUE(Open(popup));
    ASSERT_TRUE(Open(inner));
    TRecordingForm* stranger = MakeForm(400, 300);
    stranger->HandleNeeded();
    // Asks whether wnd lies below parent, counting the step from a popup to its owner as a step
    // up.
    struct TCase {
        const char* name;
        HWND parent, wnd;
        bool child;
    };
    const TCase cases[] = {
        {"popup of the form's control", form->Handle(), popup->Handle(), true},
        {"control in the popup", form->Handle(), SecondOf(0)->Handle(), true},
        {"popup of a control in a popup", form->Handle(), FirstOf(1)->Handle(), true},
        {"inner popup from the outer", popup->Handle(), inner->Handle(), true},
        {"the owner from its popup", popup->Handle(), owner->Handle(), false},
        {"another form", stranger->Handle(), popup->Handle(), false},
        {"the same window", form->Handle(), form->Handle(), false},
        {"no parent", nullptr, popup->Handle(), false},
        {"no window", form->Handle(), nullptr, false},
    };
    // FirstOf(1) needs the whole way: inner popup, FirstOf(0), outer popup, owner, form. The
    // relation runs one way only, a window is not its own child, and a null on either side gives
    // false.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWindowOrPopupChildOf(c.parent, c.wnd), c.child);
    }
    // Related windows now reach through popups.
    EXPECT_TRUE(IsControlWindow(form, FirstOf(1)->Handle(), true));
    EXPECT_TRUE(IsWindowInsideParentForm(other, inner->Handle()));

    HWND wnd = SecondOf(0)->Handle();
    // The handle is both input and output: on success it is replaced by the owner's window. For a
    // window in no popup the answer is false and the handle stays as it was.
    ASSERT_TRUE(GetPopupOwnerHandle(wnd));
    EXPECT_EQ(wnd, owner->Handle());
    wnd = other->Handle();
    EXPECT_FALSE(GetPopupOwnerHandle(wnd));
    EXPECT_EQ(wnd, other->Handle());

    EXPECT_EQ(GetPopupOwnerWindow(SecondOf(0)->Handle()), owner->Handle());
    // Goes up by a single popup. The result is the control in the outer popup, not the owner on
    // the form.
    EXPECT_EQ(GetPopupOwnerWindow(inner->Handle()), FirstOf(0)->Handle());
    // This variant has no separate failure answer: a window outside popups gives itself back.
    EXPECT_EQ(GetPopupOwnerWindow(other->Handle()), other->Handle());
    ASSERT_NE(cxGetPopupOwnerWindowProc, nullptr) << "published by the unit's start";
    EXPECT_EQ(cxGetPopupOwnerWindowProc(SecondOf(0)->Handle()), owner->Handle());

    // Passed as a plain TObject, so the interface has to be found from the object at run time and
    // not from the popup's static type.
    IcxPopupWindowOwner* ownerIntf = Supports<IcxPopupWindowOwner>(static_cast<TObject*>(popup));
    ASSERT_NE(ownerIntf, nullptr);
    EXPECT_EQ(ownerIntf->GetOwnerControl(), owner);
}

}  // namespace custompopuptest
