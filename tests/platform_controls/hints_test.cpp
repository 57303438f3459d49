// The application's hints under Wine and Xvfb: the mouse resting on a
// control shows the short part of its hint in a window of HintWindowClass
// below the cursor; CM_HINTSHOW and OnShowHint see and change the hint
// record; the hint hides when the mouse leaves, after its time, on a key, a
// click or the program's deactivation; the plain hint window's look; the hint text offered to the forms
// as a THintAction; the AnimateWindow entry; and the live counts.
#include "platform/controls/hintwindow.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"
#include "tests/platform_controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string Narrow(const std::wstring& text) { return UTF8Encode(text); }

// A control that answers the hint request as a test says, and records what
// it was asked and which hint actions reached it.
class THintTarget : public TCustomControl {
    AE_CLASS(THintTarget, TCustomControl)
public:
    explicit THintTarget(TComponent* owner) : TCustomControl(owner) {}

    int hintRequests = 0;
    // Result given to CM_HINTSHOW. With 0 the hint goes on to OnShowHint and may show; the tests
    // use 1 to have the control refuse its hint.
    LRESULT answer = 0;
    // The record as the application filled it in, copied before onHintShow runs, so changes made
    // by that callback are not seen here.
    THintInfo lastInfo;
    std::function<void(THintInfo&)> onHintShow;
    bool acceptsHintActions = false;
    std::vector<std::wstring> hintActions;

    // Returning true claims the action and ends the search for a taker. A target that does not
    // accept falls back to the inherited answer, so the hint text can go on to other controls and
    // then to the main form.
    bool ExecuteAction(TBasicAction* action) override {
        if (auto* hint = dynamic_cast<THintAction*>(action); hint && acceptsHintActions) {
            hintActions.push_back(hint->Hint());
            return true;
        }
        return TCustomControl::ExecuteAction(action);
    }

    // CM_HINTSHOW is answered here in full and does not reach the inherited Dispatch. LParam
    // points at the caller's own record, so what onHintShow writes to it changes the hint about to
    // show.
    void Dispatch(TMessage& message) override {
        if (message.Msg == CM_HINTSHOW) {
            ++hintRequests;
            auto* info = reinterpret_cast<THintInfo*>(message.LParam);
            lastInfo = *info;
            if (onHintShow) onHintShow(*info);
            message.Result = answer;
            return;
        }
        TCustomControl::Dispatch(message);
    }
};

// A hint window of another class, which records what its CalcHintRect got
// and reads the hint record through HintData.
class TRecordingHintWindow : public THintWindow {
    AE_CLASS(TRecordingHintWindow, THintWindow)
public:
    explicit TRecordingHintWindow(TComponent* owner) : THintWindow(owner) {}

    // The results are static because the application makes the window itself from a class
    // reference, so a test has no instance to set up or to ask beforehand. They outlive each
    // window and must be reset by the test that reads them.
    static inline int calls = 0;
    // Kept to tell whether a pointer came at all. The record it points to belongs to the request,
    // so it must not be read later; the control and the text are copied out during the call
    // instead.
    static inline void* data = nullptr;
    static inline TControl* controlThroughData = nullptr;
    static inline std::wstring textThroughData;

    // The cast is valid under one convention: whoever sets HintData on a hint of this class sets
    // it to a THintInfo. With a null hintData the copies are left as they were, and the rectangle
    // is the inherited one in both cases.
    TRect CalcHintRect(int maxWidth, const std::wstring& hint, void* hintData) override {
        ++calls;
        data = hintData;
        if (hintData) {
            const auto* info = static_cast<const THintInfo*>(hintData);
            controlThroughData = info->HintControl;
            textThroughData = info->HintStr;
        }
        return THintWindow::CalcHintRect(maxWidth, hint, hintData);
    }
};

// The window can exist and be hidden, and there may be none yet, so both are tested. Waits for a
// hint to go away therefore also succeed when no window was ever made.
bool HintShowing() {
    THintWindow* window = Application->HintWindow();
    return window && window->IsShowing();
}

std::wstring HintText() {
    THintWindow* window = Application->HintWindow();
    return window ? window->Caption() : std::wstring(L"(no window)");
}

class HintsTest : public ::testing::Test {
public:
    // Application outlives the single test, so a leftover hint is cancelled before the pauses are
    // set. The form must be active before a test moves the mouse, hence the pumping after Show.
    void SetUp() override {
        Application->Initialize();
        Application->CancelHint();
        Application->SetHintPause(10);
        Application->SetHintShortPause(10);
        // Far longer than the 5 s waits in the tests, so a hint that disappears was hidden by what
        // the test did and not by its own time.
        Application->SetHintHidePause(60000);
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 460, 320);
        first = AddTarget(20, 20, L"Open|Opens a file");
        second = AddTarget(160, 20, L"Save|Saves the file");
        form->Show();
        PumpUntil([&] { return form->Active(); });
    }

    // Puts back the state that is shared through Application and HintWindowClass. The handlers go
    // before the form is freed, since they may hold references to locals of the finished test. The
    // pauses are set to fixed values, not to ones saved in SetUp.
    void TearDown() override {
        Application->CancelHint();
        Application->OnShowHint = nullptr;
        Application->OnHint = nullptr;
        Application->SetHintPause(500);
        Application->SetHintShortPause(50);
        Application->SetHintHidePause(2500);
        Application->SetHintShortCuts(true);
        HintWindowClass = THintWindow::StaticClass();
        form->Free();
        PumpUntil([] { return !HintShowing(); }, 2000);
    }

    // The form owns the target, so form->Free() in TearDown frees it too. The size of 120 by 40 is
    // what the first test expects back as CursorRect, and the points used elsewhere depend on it.
    THintTarget* AddTarget(int left, int top, const std::wstring& hint) {
        auto* target = new THintTarget(form);
        target->SetParent(form);
        target->SetBounds(left, top, 120, 40);
        target->SetHint(hint);
        target->SetShowHint(true);
        return target;
    }

    // The cursor moved onto the control's client point, and the mouse move
    // that it makes.
    static void MoveOnto(TWinControl* control, TPoint at) {
        // The real cursor and the message must name the same place, so both come from one client
        // point: screen coordinates for SetCursorPos, client coordinates in the message. The
        // message is posted, so nothing happens until the test pumps.
        const TPoint screen = control->ClientToScreen(at);
        SetCursorPos(screen.x, screen.y);
        PostMessageW(control->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    }

    // Cancels the hint shown and brings the next one up on target.
    bool ShowAgainOn(TWinControl* target) {
        Application->CancelHint();
        // Alternates between two points so that repeated calls on one control are real moves.
        // Starting from 30, the first call uses 50, the next 30, then 50 again. Both lie within
        // the 120 pixel width of a target.
        moveX_ = moveX_ == 30 ? 50 : 30;
        MoveOnto(target, TPoint{moveX_, 10});
        return PumpUntil([] { return HintShowing(); }, 5000);
    }

    TForm* form = nullptr;
    THintTarget* first = nullptr;
    THintTarget* second = nullptr;

private:
    int moveX_ = 30;
};

// ---------------------------------------------------------------------------
// Showing
// ---------------------------------------------------------------------------

TEST_F(HintsTest, RestingOnAControlShowsTheShortPartBelowTheCursorWithoutActivating) {
    // Taken before the hint appears, to be compared afterwards: showing a hint must leave the
    // active window as it was.
    const HWND active = GetActiveWindow();
    ASSERT_EQ(active, form->Handle());
    MoveOnto(first, TPoint{30, 10});
    ASSERT_TRUE(PumpUntil([] { return HintShowing(); }, 5000)) << "no hint within 5 s";

    THintWindow* window = Application->HintWindow();
    EXPECT_EQ(window->ClassType(), HintWindowClass);
    EXPECT_EQ(window->Caption(), L"Open");
    // One request per hint, because ReshowTimeout is left alone here.
    EXPECT_EQ(first->hintRequests, 1);
    EXPECT_EQ(first->lastInfo.HintControl, first);
    EXPECT_EQ(first->lastInfo.HintStr, L"Open");
    EXPECT_EQ(first->lastInfo.CursorPos.x, 30);
    EXPECT_EQ(first->lastInfo.CursorPos.y, 10);
    // CursorRect is in the control's client coordinates and starts out as its whole client area,
    // 120 by 40 as AddTarget made it.
    EXPECT_EQ(first->lastInfo.CursorRect.right, 120);
    EXPECT_EQ(first->lastInfo.CursorRect.bottom, 40);
    EXPECT_EQ(first->lastInfo.HideTimeout, 60000);
    EXPECT_EQ(first->lastInfo.HintColor, clInfoBk);
    EXPECT_EQ(first->lastInfo.HintMaxWidth, Screen->MonitorFromPoint(first->ClientToScreen(TPoint{30, 10}))->Width());

    // Below the cursor, by the part of the cursor under its hot spot.
    const TPoint cursor = first->ClientToScreen(TPoint{30, 10});
    RECT placed;
    GetWindowRect(window->Handle(), &placed);
    EXPECT_EQ(placed.left, cursor.x);
    // If the cursor's image reached 20 pixels below its hot spot and the cursor stood at y = 150,
    // the hint's top would be at 170. HintPos in the record is a screen position too, since it is
    // compared with the same edge.
    EXPECT_EQ(placed.top, cursor.y + CursorHeightBelowHotSpot());
    EXPECT_GT(CursorHeightBelowHotSpot(), 0);
    EXPECT_EQ(first->lastInfo.HintPos.y, placed.top);

    // A topmost popup of the application's window that took nothing.
    const HWND hint = window->Handle();
    EXPECT_EQ(GetWindow(hint, GW_OWNER), Application->Handle());
    EXPECT_TRUE(GetWindowLongPtrW(hint, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(GetWindowLongPtrW(hint, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Lets any activation or focus message still in the queue take effect first, so that a late
    // change would show in the two checks that follow.
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_NE(GetFocus(), hint);

    // Another owner, and back.
    window->SetParentWindow(form->Handle());
    // The handle fetched earlier is asked again, so the owner has to change on the existing
    // window; making a new window for the new owner would fail here.
    EXPECT_EQ(GetWindow(hint, GW_OWNER), form->Handle());
    window->SetParentWindow(Application->Handle());
    EXPECT_EQ(GetWindow(hint, GW_OWNER), Application->Handle());
}

TEST_F(HintsTest, TheHintTextDecidesWhatShows) {
    auto* action = new TAction(form);
    action->SetShortCut(ShortCut('O', ssCtrl));
    struct Case {
        const wchar_t* hint;
        bool withAction;
        bool shortCuts;
        const wchar_t* shown;  // nullptr: no window
    };
    // The part before the bar is what shows, so an empty short part gives no window even when
    // there is a long part. The shortcut is added in brackets when the control has an action with
    // one and the application setting allows it: "Open" becomes "Open (Ctrl+O)".
    const Case cases[] = {
        {L"Open|Opens a file", false, true, L"Open"},
        {L"Plain text", false, true, L"Plain text"},
        {L"|Only the long part", false, true, nullptr},
        {L"", false, true, nullptr},
        {L"Open|Opens a file", true, true, L"Open (Ctrl+O)"},
        {L"Open|Opens a file", true, false, L"Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.hint) + (c.withAction ? " with action" : "") + (c.shortCuts ? "" : " without shortcuts"));
        first->SetAction(c.withAction ? action : nullptr);
        // Set after the action, so that the text of the case is the last one written to the
        // control.
        first->SetHint(c.hint);
        Application->SetHintShortCuts(c.shortCuts);
        // The wait below is on the request count and not on the window, because some cases show no
        // window. Once the count has grown the decision is expected to be made, so the window is
        // checked without further pumping.
        const int requests = first->hintRequests;
        Application->CancelHint();
        ASSERT_TRUE(PumpUntil([] { return !HintShowing(); }, 5000));
        // The y coordinate follows the request count, so each case is a real move: no requests yet
        // gives 12, one gives 13, and the remainder keeps it at 21 or less, inside the 40 pixel
        // height.
        MoveOnto(first, TPoint{c.shown ? 40 : 60, 12 + first->hintRequests % 10});
        ASSERT_TRUE(PumpUntil([&] { return first->hintRequests > requests; }, 5000)) << "the hint was not asked for";
        if (c.shown) {
            EXPECT_TRUE(HintShowing());
            EXPECT_EQ(HintText(), c.shown);
        } else {
            EXPECT_FALSE(HintShowing()) << "shown: " << Narrow(HintText());
        }
    }
}

TEST_F(HintsTest, ThePlainWindowWrapsWithinTheWidthAndPaintsInTheInfoColours) {
    MoveOnto(first, TPoint{30, 10});
    ASSERT_TRUE(PumpUntil([] { return HintShowing(); }, 5000));
    THintWindow* window = Application->HintWindow();
    // The width passed is a limit, not a wish: the short text needs less than 400 and gets a
    // rectangle of its own size, which serves below as the measure of one line.
    const TRect one = window->CalcHintRect(400, L"Open", nullptr);
    const TRect wrapped = window->CalcHintRect(120, L"Opens the file that you choose in the dialog", nullptr);
    const TRect unbounded = window->CalcHintRect(2000, L"Opens the file that you choose in the dialog", nullptr);
    EXPECT_EQ(one.left, 0);
    EXPECT_EQ(one.top, 0);
    EXPECT_LT(one.right, 120);
    EXPECT_LE(wrapped.right, 120);
    // Taking the border pixel and the margin off the top and bottom of the one-line height leaves
    // the height of a line. With a margin of 2 and a height of 19 that is 19 - 6 = 13, so the
    // wrapped text must be at least 26 high, two lines.
    EXPECT_GE(wrapped.bottom, 2 * (one.bottom - 2 * (1 + HintWindowMargin)));
    EXPECT_EQ(unbounded.bottom, one.bottom) << "one line when there is room";
    EXPECT_GT(unbounded.right, wrapped.right);

    // The window is the size CalcHintRect gave for its text.
    RECT placed;
    GetWindowRect(window->Handle(), &placed);
    // The shown hint also reads "Open" and fits on one line under both limits, so the rectangle
    // measured for 400 must match the real window.
    EXPECT_EQ(placed.right - placed.left, one.right);
    EXPECT_EQ(placed.bottom - placed.top, one.bottom);

    // Background in clInfoBk, the text in clInfoText, within the border.
    const int width = window->ClientWidth();
    const int height = window->ClientHeight();
    // Painting into a bitmap of the client size keeps the result independent of whatever covers
    // the window on the screen, and at 32 bits the colours can be compared exactly.
    TBitmap picture(width, height, pf32bit);
    window->PaintTo(picture.Canvas()->Handle(), 0, 0);
    EXPECT_EQ(picture.Canvas()->Pixels(0, 0), ColorToRGB(clInfoBk));
    EXPECT_EQ(picture.Canvas()->Pixels(width - 1, height - 1), ColorToRGB(clInfoBk));
    // Counts exact matches with the text colour. Smoothed glyph edges have mixed colours and do
    // not count, so the number asked for is kept small.
    int textPixels = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (picture.Canvas()->Pixels(x, y) == ColorToRGB(clInfoText)) ++textPixels;
    EXPECT_GT(textPixels, 5) << "no text drawn";
}

// ---------------------------------------------------------------------------
// The hint request
// ---------------------------------------------------------------------------

TEST_F(HintsTest, TheControlAndOnShowHintDecideAndChangeTheHint) {
    // With shown null the loop goes on to the next case before it looks at windowClass, which is
    // why those cases leave it null.
    struct Case {
        const char* name;
        LRESULT answer;
        std::function<void(std::wstring&, bool&, THintInfo&)> onShowHint;
        const wchar_t* shown;  // nullptr: no window
        THintWindowClass windowClass;
    };
    // The order matters: the plain class comes after the other one, to prove that a class chosen
    // in the hint record holds for that hint and does not stay for later ones.
    const Case cases[] = {
        {"control answers 1", 1, nullptr, nullptr, nullptr},
        {"handler changes the text", 0, [](std::wstring& text, bool&, THintInfo&) { text = L"Changed"; },
         L"Changed", THintWindow::StaticClass()},
        {"handler clears CanShow", 0, [](std::wstring&, bool& canShow, THintInfo&) { canShow = false; }, nullptr,
         nullptr},
        {"handler asks for another window class",
         0,
         [](std::wstring&, bool&, THintInfo& info) {
             info.HintWindowClass = TRecordingHintWindow::StaticClass();
             // HintData is passed on to CalcHintRect as a bare pointer. Pointing it at the record
             // itself lets the recording window read the control and the text from there.
             info.HintData = &info;
         },
         L"Open", TRecordingHintWindow::StaticClass()},
        {"back to the plain class", 0, nullptr, L"Open", THintWindow::StaticClass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->answer = c.answer;
        Application->OnShowHint = c.onShowHint;
        TRecordingHintWindow::calls = 0;
        THintWindow* before = Application->HintWindow();
        const int requests = first->hintRequests;
        Application->CancelHint();
        // The x coordinate moves with the request count: 20, 30, 40, 50, 60 and then 20 again, so
        // a case does not repeat the point of the one before it.
        MoveOnto(first, TPoint{20 + 10 * (requests % 5), 15});
        ASSERT_TRUE(PumpUntil([&] { return first->hintRequests > requests; }, 5000)) << "the hint was not asked for";
        if (!c.shown) {
            EXPECT_FALSE(HintShowing());
            continue;
        }
        ASSERT_TRUE(HintShowing());
        EXPECT_EQ(HintText(), c.shown);
        THintWindow* window = Application->HintWindow();
        EXPECT_EQ(window->ClassType(), c.windowClass);
        if (before && before->ClassType() != c.windowClass) {
            EXPECT_NE(window, before) << "the window was not made anew";
        }
        if (c.windowClass == TRecordingHintWindow::StaticClass()) {
            // The window is measured once per hint; the counter was set to zero at the start of
            // this case.
            EXPECT_EQ(TRecordingHintWindow::calls, 1);
            ASSERT_NE(TRecordingHintWindow::data, nullptr);
            EXPECT_EQ(TRecordingHintWindow::controlThroughData, first);
            EXPECT_EQ(TRecordingHintWindow::textThroughData, L"Open");
        }
    }
}

TEST_F(HintsTest, ANonZeroReshowTimeoutAsksAgain) {
    // Three requests mean that the hint was asked for again twice without a mouse move. The
    // callback sets the timeout on each request, so the asking continues until the callback is
    // removed.
    first->onHintShow = [](THintInfo& info) { info.ReshowTimeout = 30; };
    MoveOnto(first, TPoint{30, 10});
    ASSERT_TRUE(PumpUntil([&] { return first->hintRequests >= 3; }, 5000))
        << "asked " << first->hintRequests << " times";
    EXPECT_TRUE(HintShowing());
    // Without it the hint is asked for once.
    first->onHintShow = nullptr;
    Application->CancelHint();
    MoveOnto(second, TPoint{30, 10});
    ASSERT_TRUE(PumpUntil([&] { return second->hintRequests == 1 && HintShowing(); }, 5000));
    EXPECT_EQ(HintText(), L"Save");
}

// ---------------------------------------------------------------------------
// Hiding
// ---------------------------------------------------------------------------

TEST_F(HintsTest, TheHintHidesWhenTheMouseLeavesOnAKeyAClickAndAfterItsTime) {
    struct Case {
        const char* name;
        std::function<void(HintsTest&)> hide;
    };
    const Case cases[] = {
        {"the mouse leaves the control", [](HintsTest& t) { MoveOnto(t.form, TPoint{300, 200}); }},
        {"the mouse leaves the record's CursorRect",
         [](HintsTest& t) {
             // ShowAgainOn puts the mouse at x = 30 or 50, both inside the narrowed rectangle of
             // 60. The move to 90 leaves the rectangle but stays on the control, which is 120
             // wide, so CursorRect alone must hide the hint.
             t.first->onHintShow = [](THintInfo& info) { info.CursorRect = TRect{0, 0, 60, 40}; };
             ASSERT_TRUE(t.ShowAgainOn(t.first));
             MoveOnto(t.first, TPoint{90, 10});
         }},
        {"a key", [](HintsTest&) {
             // Real keyboard input, not a message sent to a window. Shift does nothing to the
             // control by itself, and the key is released so that it does not stay down for later
             // cases.
             keybd_event(VK_SHIFT, 0, 0, 0);
             keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
         }},
        {"a click", [](HintsTest&) {
             // Both offsets are 0, so the click lands where MoveOnto left the cursor, on the
             // control with the hint.
             mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
             mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
         }},
        {"the program is deactivated",
         [](HintsTest& t) {
             ASSERT_TRUE(Application->Active());
             // Sent, so Active() can be checked at once. The second message makes the program
             // active again for the cases that follow; the hint must still be gone after it.
             SendMessageW(t.form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
             EXPECT_FALSE(Application->Active());
             SendMessageW(t.form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
         }},
        {"its time ends",
         [](HintsTest& t) {
             // The time is handed to the record when a hint is requested, so the hint already up
             // keeps its 60 s. A new one has to be shown after the change to get the 100 ms.
             Application->SetHintHidePause(100);
             ASSERT_TRUE(t.ShowAgainOn(t.first));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case changed, the narrowed CursorRect or the short hide time,
        // before a fresh hint is brought up.
        first->onHintShow = nullptr;
        Application->SetHintHidePause(60000);
        ASSERT_TRUE(ShowAgainOn(first));
        c.hide(*this);
        EXPECT_TRUE(PumpUntil([] { return !HintShowing(); }, 5000)) << "still showing";
    }
}

TEST_F(HintsTest, TheNextControlsHintFollowsAfterTheShortPause) {
    MoveOnto(first, TPoint{30, 10});
    ASSERT_TRUE(PumpUntil([] { return HintShowing(); }, 5000));
    // Changed while the first hint shows. The wait below ends after 5 s, so the second hint can
    // come in time through the 10 ms short pause but not through the 60 s one.
    Application->SetHintPause(60000);
    Application->SetHintShortPause(10);
    MoveOnto(second, TPoint{30, 10});
    ASSERT_TRUE(PumpUntil([&] { return second->hintRequests == 1 && HintShowing(); }, 5000))
        << "the second hint waited for the long pause";
    EXPECT_EQ(HintText(), L"Save");
    // After a click the long pause holds again: with the pauses swapped
    // the next hint comes after HintPause.
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return !HintShowing(); }, 5000));
    Application->SetHintPause(10);
    Application->SetHintShortPause(60000);
    const int requests = first->hintRequests;
    MoveOnto(first, TPoint{40, 12});
    ASSERT_TRUE(PumpUntil([&] { return first->hintRequests > requests && HintShowing(); }, 5000))
        << "the hint after a click waited for the short pause";
    EXPECT_EQ(HintText(), L"Open");
}

TEST_F(HintsTest, AControlFreedWhileItsHintShowsHidesTheHintFirst) {
    // Keeps a repeated request pending at the moment the control is freed, the case in which a
    // kept pointer to it would be used again.
    first->onHintShow = [](THintInfo& info) { info.ReshowTimeout = 20; };
    MoveOnto(first, TPoint{30, 10});
    ASSERT_TRUE(PumpUntil([] { return HintShowing(); }, 5000));
    first->Free();
    first = nullptr;
    // Checked without pumping: the hint must be gone by the time Free returns, not at some later
    // message.
    EXPECT_FALSE(HintShowing());
    // Nothing asks the freed control again; the next control still works.
    MoveOnto(second, TPoint{30, 10});
    ASSERT_TRUE(PumpUntil([&] { return second->hintRequests == 1 && HintShowing(); }, 5000));
    EXPECT_EQ(HintText(), L"Save");
}

// ---------------------------------------------------------------------------
// The hint text as an action
// ---------------------------------------------------------------------------

TEST_F(HintsTest, TheHintTextReachesAnAcceptingControlOnlyWithoutOnHint) {
    TCustomForm* mainBefore = Application->MainForm();
    // Runs as well when an ASSERT leaves the test early, so the main form is put back for the
    // tests that follow.
    const TScopeGuard restoreMain([&] { Application->SetMainForm(mainBefore); });
    ASSERT_EQ(Screen->ActiveForm(), form);
    second->acceptsHintActions = true;

    Application->SetHint(L"Saves the document");
    ASSERT_EQ(second->hintActions.size(), 1u);
    EXPECT_EQ(second->hintActions[0], L"Saves the document");

    // An invisible control is passed over.
    second->Hide();
    Application->SetHint(L"Hidden");
    EXPECT_EQ(second->hintActions.size(), 1u);
    second->Show();

    // The main form's controls, when the active form takes nothing.
    FormHolder<> mainForm;
    auto* status = new THintTarget(mainForm.form);
    status->SetParent(mainForm.form);
    status->acceptsHintActions = true;
    Application->SetMainForm(mainForm.form);
    // The active form is tried first; while second accepted, it would take the text and the main
    // form's control would not hear of it.
    second->acceptsHintActions = false;
    Application->SetHint(L"To the main form");
    ASSERT_EQ(status->hintActions.size(), 1u);
    EXPECT_EQ(status->hintActions[0], L"To the main form");

    // With OnHint, OnHint alone hears of it.
    int onHint = 0;
    Application->OnHint = [&](TObject*) { ++onHint; };
    // Both second and status would now accept the text, so their unchanged counts show that the
    // handler kept it from them.
    second->acceptsHintActions = true;
    Application->SetHint(L"Only OnHint");
    EXPECT_EQ(onHint, 1);
    EXPECT_EQ(second->hintActions.size(), 1u);
    EXPECT_EQ(status->hintActions.size(), 1u);
    Application->OnHint = nullptr;
    Application->SetHint(L"");
}

// ---------------------------------------------------------------------------
// Animation
// ---------------------------------------------------------------------------

int animateCalls = 0;
HWND animatedWindow = nullptr;
DWORD animateFlags = 0;
// Filled in by the binder's Wrap with the genuine entry, so that the recording function can pass
// its calls on.
FARPROC realAnimateWindow = nullptr;
// Stands in for a Windows entry, so it needs the exact signature and can carry no captured state;
// that is why its results are globals. The call is forwarded because the window still has to
// appear.
BOOL WINAPI RecordingAnimateWindow(HWND window, DWORD time, DWORD flags) {
    ++animateCalls;
    animatedWindow = window;
    animateFlags = flags;
    return reinterpret_cast<TAnimateWindowProc>(reinterpret_cast<void*>(realAnimateWindow))(window, time, flags);
}

// Sets the system's tooltip animation and fade for this session (not the
// stored settings) while it exists.
class TooltipAnimationScope {
public:
    TooltipAnimationScope(bool animation, bool fade) {
        SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animation_, 0);
        SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fade_, 0);
        Set(animation, fade);
    }
    ~TooltipAnimationScope() { Set(animation_ != FALSE, fade_ != FALSE); }

private:
    // For these two settings the value itself travels in the pointer argument, not its address,
    // unlike the reads in the constructor. The last argument of 0 keeps the change out of the
    // user's profile.
    static void Set(bool animation, bool fade) {
        SystemParametersInfoW(SPI_SETTOOLTIPANIMATION, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(animation)), 0);
        SystemParametersInfoW(SPI_SETTOOLTIPFADE, 0, reinterpret_cast<void*>(static_cast<UINT_PTR>(fade)), 0);
    }
    BOOL animation_ = FALSE;
    BOOL fade_ = FALSE;
};

TEST_F(HintsTest, HintsShowWithTheAnimateWindowEntryAndWithoutIt) {
    EXPECT_NE(AnimateWindowEntry(), nullptr) << "user32 has AnimateWindow";
    struct Case {
        bool animation;
        bool fade;
        int calls;
        DWORD flags;
    };
    // Without animation the entry must not be called at all, and the flags stay at the 0 set
    // before the hint. With animation alone the hint slides downwards; with fade as well it
    // blends.
    const Case cases[] = {
        {false, false, 0, 0},
        {true, false, 1, AW_SLIDE | AW_VER_POSITIVE},
        {true, true, 1, AW_BLEND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation ? "animation" : "no animation") + (c.fade ? ", fade" : ""));
        const TooltipAnimationScope system(c.animation, c.fade);
        TBinderScript seam;
        seam.Wrap(L"user32.dll", "AnimateWindow",
                  reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingAnimateWindow)), &realAnimateWindow);
        animateCalls = 0;
        animateFlags = 0;
        bool again = false;
        // The repeated request gives the second half of the case its replacement hint: once again
        // is true, the next request changes the text to "Again" while the first hint is still up.
        first->onHintShow = [](THintInfo& info) { info.ReshowTimeout = 10; };
        Application->OnShowHint = [&again](std::wstring& text, bool&, THintInfo&) {
            if (again) text = L"Again";
        };
        ASSERT_TRUE(ShowAgainOn(first));
        EXPECT_EQ(HintText(), L"Open");
        EXPECT_EQ(animateCalls, c.calls);
        EXPECT_EQ(animateFlags, c.flags);
        if (c.calls) {
            EXPECT_EQ(animatedWindow, Application->HintWindow()->Handle());
        }
        // A hint that replaces a shown one does not animate again.
        again = true;
        ASSERT_TRUE(PumpUntil([] { return HintText() == L"Again"; }, 5000));
        EXPECT_EQ(animateCalls, c.calls);
        first->onHintShow = nullptr;
        Application->OnShowHint = nullptr;
    }
    {
        // Without the entry the hint shows all the same.
        const TooltipAnimationScope system(true, false);
        TBinderScript seam;
        // The tooltip animation is on in this block, so the entry would be wanted; its absence
        // must cost the animation and not the hint.
        seam.MakeMissing(L"user32.dll", "AnimateWindow");
        EXPECT_EQ(AnimateWindowEntry(), nullptr);
        ASSERT_TRUE(ShowAgainOn(second));
        EXPECT_EQ(HintText(), L"Save");
    }
    // The script has ended with its block and the entry is found again, so a failed lookup must
    // not be remembered.
    EXPECT_NE(AnimateWindowEntry(), nullptr);
}

// ---------------------------------------------------------------------------
// Live counts
// ---------------------------------------------------------------------------

TEST_F(HintsTest, ShowingAndHidingAHundredHintsLeavesNoHandleBehind) {
    // A first hint is shown and hidden before counting, so that whatever is made once and then
    // kept is already part of the starting counts.
    ASSERT_TRUE(ShowAgainOn(first));
    Application->CancelHint();
    ASSERT_TRUE(PumpUntil([] { return !HintShowing(); }, 5000));
    PumpMessages();
    std::vector<int> before;
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k)
        before.push_back(LiveHandleCount(static_cast<THandleKind>(k)));
    // Both counts are taken in the same state, with the hint hidden and the queue empty, so a
    // difference comes from the hundred hints.
    const int windowsBefore = ThreadWindowCount();

    for (int i = 0; i < 100; ++i) {
        // Another window class for ten hints, then the plain one again.
        HintWindowClass = (i / 10) % 2 == 0 ? TRecordingHintWindow::StaticClass() : THintWindow::StaticClass();
        ASSERT_TRUE(ShowAgainOn(i % 2 ? second : first)) << "hint " << i;
        // The class changes at hints 0, 10, 20 and so on. Hint 99 falls in a plain block, as 99 /
        // 10 = 9 is odd, so the run ends with the same window class as when the counts were taken.
        ASSERT_EQ(Application->HintWindow()->ClassType(), HintWindowClass) << "hint " << i;
    }
    Application->CancelHint();
    ASSERT_TRUE(PumpUntil([] { return !HintShowing(); }, 5000));
    PumpMessages();
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k) {
        const auto kind = static_cast<THandleKind>(k);
        EXPECT_EQ(LiveHandleCount(kind), before[static_cast<std::size_t>(k)]) << Narrow(HandleKindName(kind));
    }
    EXPECT_EQ(ThreadWindowCount(), windowsBefore);
}

}  // namespace
