// The unfold and slide animations of menu windows on their worker thread:
// the frames of menus of given client sizes (seen through the thread's
// frame observer), a menu left to finish on its own, a key press and a
// close during the animation, a hundred menus closed while they animate,
// and the random choice between the thread and fading.
#include "menufixture.h"
#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "../support/testsupport.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarAnimationThread.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// Opens popup menus of fixed client sizes and checks the windows, frames and worker threads their
// animation leaves at each stage. The usual path is to note the live thread count, install a
// FrameLog, open a menu through AnimationFixture, and then either pump until the count is back or
// hold the worker at a chosen frame and act on the menu. The log's observer runs on the worker
// thread, while the test bodies stay on the thread that owns the windows. The log has to be in
// place before the menu opens, or early frames go unrecorded. This initialiser runs before main,
// so the environment is registered before the tests start.
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace bars_animation_test {

std::string Show(const TRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Waits for the count to equal the given number, not for zero: callers pass the count they took
// before opening a menu. Returns false if that does not happen while PumpUntil pumps messages.
bool WaitForNoThreads(int count) {
    return testsupport::PumpUntil([count] { return TdxBarAnimationThread::LiveCount() == count; });
}

TRect ScreenBounds(HWND wnd) {
    RECT r{};
    GetWindowRect(wnd, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// GetClientRect puts the left and top at 0, so right and bottom are already the width and height.
TSize ClientSize(HWND wnd) {
    RECT r{};
    GetClientRect(wnd, &r);
    return TSize{r.right, r.bottom};
}

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

TEST(MenuAnimation, FramesGrowOutOfTheOpenersEdgeAndTheMenuEndsAtItsFinalBounds) {
    // frames is the number of whole steps that fit the distance: 120 / 8 = 15 for the unfold, 170
    // / 17 = 10 for the slide. 175 pixels also give 10, since a remainder draws no frame of its
    // own.
    struct Case {
        const char* name;
        TdxBarMenuAnimations animation;
        TSize client;
        bool toRight;
        bool downwards;
        int frames;
    };
    const Case cases[] = {
        {"unfold, square, right and down", maUnfold, {120, 120}, true, true, 15},
        {"unfold, square, left and up", maUnfold, {120, 120}, false, false, 15},
        {"slide of 170 pixels", maSlide, {140, 170}, true, true, 10},
        // The last 5 pixels come with the final bounds.
        {"slide of 175 pixels", maSlide, {140, 175}, true, true, 10},
        {"slide upwards", maSlide, {140, 170}, true, false, 10},
    };
    AnimationFixture f;
    // Taken before the first menu opens; each case must bring the count back to this value.
    const int threads = TdxBarAnimationThread::LiveCount();
    FrameLog log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the frames of the previous case, which would otherwise be counted into this one.
        log.Clear();
        TSizedMenu* menu = f.Open(c.animation, c.client, c.toRight, c.downwards);
        // Set up before the first ASSERT, so that a failing case still closes its menu when it
        // leaves the scope.
        const TScopeGuard close([menu] { menu->CloseUp(dxBarCloseUpWithoutChoice); });
        HWND wnd = menu->Handle();
        // Must come before the checks below: the window reaches its final bounds and the log is
        // complete only when the worker is through.
        ASSERT_TRUE(WaitForNoThreads(threads)) << "the thread was not freed";
        // Open set this flag to true; the finished animation has to clear it.
        EXPECT_FALSE(menu->ShowAnimation);
        EXPECT_TRUE(IsWindowVisible(wnd));
        const TSize client = ClientSize(wnd);
        EXPECT_EQ(c.client.cx, client.cx);
        EXPECT_EQ(c.client.cy, client.cy);
        const TRect final = ScreenBounds(wnd);
        const TRect bounds = menu->BoundsRect();
        EXPECT_TRUE(EqualRect(&final, &bounds)) << Show(final) << " " << Show(bounds);

        const std::vector<TdxBarAnimationFrame> frames = log.Frames();
        // An ASSERT because the loop below indexes up to c.frames - 1 and would read past the end
        // of a shorter log.
        ASSERT_EQ(static_cast<size_t>(c.frames), frames.size());
        for (int i = 1; i <= c.frames; ++i) {
            SCOPED_TRACE(i);
            const TdxBarAnimationFrame& frame = frames[i - 1];
            EXPECT_EQ(i, frame.Index);
            // An unfolding square grows on both sides, so frame 3 is 24 x 24. A slide has its full
            // width from frame 1 and only gains height, so frame 3 is 140 x 51.
            if (c.animation == maUnfold) {
                EXPECT_EQ(8 * i, frame.ClientWidth);
                EXPECT_EQ(8 * i, frame.ClientHeight);
            } else {
                EXPECT_EQ(c.client.cx, frame.ClientWidth);
                EXPECT_EQ(17 * i, frame.ClientHeight);
            }
            // The borders keep their size during the animation: the final window width less the
            // final client width is the border share, and adding the frame's client width must
            // give the frame's window width.
            EXPECT_EQ(final.right - final.left - c.client.cx + frame.ClientWidth,
                      frame.WindowBounds.right - frame.WindowBounds.left);
            // The edge on the opener's side stays.
            if (c.toRight)
                EXPECT_EQ(final.left, frame.WindowBounds.left);
            else
                EXPECT_EQ(final.right, frame.WindowBounds.right);
            // The vertical anchor is independent of the horizontal one: a menu opening upwards
            // keeps its bottom edge and moves its top.
            if (c.downwards)
                EXPECT_EQ(final.top, frame.WindowBounds.top);
            else
                EXPECT_EQ(final.bottom, frame.WindowBounds.bottom);
        }
    }
}

// Checks the calculation alone, without a window or a thread. For an unfold, firstValue is height
// minus width: 100 - 150 = -50 and 150 - 100 = 50. Its size is the length of the starting strip,
// which lies along the longer side, and delta is the shorter side, 100. A slide starts as a line
// of full width and no height, and its delta is the height.
TEST(MenuAnimation, ParametersOfMenusThatAreNotSquare) {
    struct Case {
        const char* name;
        TdxBarMenuAnimations animation;
        TSize client;
        int firstValue;
        TRect oldClientRect;
        int delta;
        int step;
    };
    const Case cases[] = {
        {"unfold, wider than high", maUnfold, {150, 100}, -50, {0, 0, 50, 0}, 100, 8},
        {"unfold, higher than wide", maUnfold, {100, 150}, 50, {0, 0, 0, 50}, 100, 8},
        {"slide", maSlide, {150, 100}, 0, {0, 0, 150, 0}, 100, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TdxBarAnimationParams p = dxBarCalcAnimationParams(c.animation, c.client.cx, c.client.cy);
        EXPECT_EQ(c.firstValue, p.FirstValue);
        EXPECT_TRUE(EqualRect(&p.OldClientRect, &c.oldClientRect)) << Show(p.OldClientRect);
        EXPECT_EQ(c.delta, p.Delta);
        EXPECT_EQ(c.step, p.Step);
    }
}

TEST(MenuAnimation, AMenuWiderThanHighUnfoldsFromAStripAndBothSidesGrowBy8) {
    AnimationFixture f;
    const int threads = TdxBarAnimationThread::LiveCount();
    FrameLog log;
    TSizedMenu* menu = f.Open(maUnfold, {150, 100});
    const TScopeGuard close([menu] { menu->CloseUp(dxBarCloseUpWithoutChoice); });
    ASSERT_TRUE(WaitForNoThreads(threads));
    const std::vector<TdxBarAnimationFrame> frames = log.Frames();
    // The shorter side sets the count: 100 / 8 gives 12 whole steps. Frame 12 is 146 x 96, and the
    // missing 4 pixels on each side come with the final bounds checked at the end.
    ASSERT_EQ(12u, frames.size());
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(50 + 8 * i, frames[i - 1].ClientWidth);
        EXPECT_EQ(8 * i, frames[i - 1].ClientHeight);
    }
    const TSize client = ClientSize(menu->Handle());
    EXPECT_EQ(150, client.cx);
    EXPECT_EQ(100, client.cy);
}

// ---------------------------------------------------------------------------
// Stopping
// ---------------------------------------------------------------------------

TEST(MenuAnimation, AKeyPressOrALeftPressShowsTheWholeMenuAtOnce) {
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"key", WM_KEYDOWN, VK_SHIFT, 0},
        {"left press", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)},
    };
    AnimationFixture f;
    const int threads = TdxBarAnimationThread::LiveCount();
    // Parks the worker at frame 2, so the message below surely arrives in the middle of the
    // animation and not after it.
    FrameLog log(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also resets the held flag. Without this the second case would pass WaitForHold at once
        // on the first case's hold.
        log.Clear();
        TSizedMenu* menu = f.Open(maSlide, {140, 170});
        const TScopeGuard close([menu] { menu->CloseUp(dxBarCloseUpWithoutChoice); });
        ASSERT_TRUE(log.WaitForHold());
        EXPECT_TRUE(menu->IsAnimating());
        EXPECT_EQ(threads + 1, TdxBarAnimationThread::LiveCount());
        // SendMessageW returns only after the window has handled the message. The checks that
        // follow do not pump, so they hold only if the handler itself ends the thread and sets the
        // final bounds.
        SendMessageW(menu->Handle(), c.msg, c.wParam, c.lParam);
        // Stopped and freed at once, at the final bounds.
        EXPECT_EQ(threads, TdxBarAnimationThread::LiveCount());
        EXPECT_FALSE(menu->IsAnimating());
        EXPECT_FALSE(menu->ShowAnimation);
        // The released worker must not draw a third frame on its way out.
        EXPECT_EQ(2u, log.Frames().size());
        const TSize client = ClientSize(menu->Handle());
        EXPECT_EQ(140, client.cx);
        EXPECT_EQ(170, client.cy);
        EXPECT_TRUE(IsWindowVisible(menu->Handle()));
    }
}

// Kept at namespace level because a window procedure is a plain callback and cannot capture the
// test's locals.
std::vector<WINDOWPOS> positions;
WNDPROC previousProc = nullptr;
// Copies the WINDOWPOS, as the pointer is good only while the message is handled, and passes
// everything on to the procedure it replaced, so the menu behaves as usual.
LRESULT CALLBACK RecordingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_WINDOWPOSCHANGED) positions.push_back(*reinterpret_cast<WINDOWPOS*>(lParam));
    return CallWindowProcW(previousProc, wnd, msg, wParam, lParam);
}

TEST(MenuAnimation, ClosingTheMenuDuringTheAnimationFreesTheThreadWithoutMovingTheWindow) {
    AnimationFixture f;
    const int threads = TdxBarAnimationThread::LiveCount();
    FrameLog log(2);
    TSizedMenu* menu = f.Open(maUnfold, {120, 120});
    ASSERT_TRUE(log.WaitForHold());
    HWND wnd = menu->Handle();
    // Read while the worker is held, so the window is not moving under the measurement.
    const TRect frame = ScreenBounds(wnd);
    positions.clear();
    previousProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    // Has to be made while the menu still exists. CloseUp destroys the menu, so afterwards only
    // this watcher and the saved window handle may be used, not the menu pointer.
    TcxObjectLife alive(menu);
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    EXPECT_FALSE(alive.Alive());
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(threads, TdxBarAnimationThread::LiveCount());
    EXPECT_EQ(2u, log.Frames().size());
    // Hidden as it stood at its second frame, never given its final bounds.
    for (const WINDOWPOS& p : positions) {
        // With SWP_NOSIZE the cx and cy fields are ignored by the system and say nothing about the
        // window's size, so such entries, a plain hide for example, are passed over.
        if (p.flags & SWP_NOSIZE) continue;
        EXPECT_EQ(frame.right - frame.left, p.cx);
        EXPECT_EQ(frame.bottom - frame.top, p.cy);
    }
}

TEST(MenuAnimation, AHundredMenusClosedDuringTheirAnimationLeaveNothingBehind) {
    AnimationFixture f;
    FrameLog log(1);
    // The ASSERT leaves only this lambda, not the test, which is why the loop below asks
    // HasFatalFailure before each round.
    auto openAndClose = [&] {
        log.Clear();
        TSizedMenu* menu = f.Open(maSlide, {140, 170});
        ASSERT_TRUE(log.WaitForHold());
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    };
    // One round runs before the counts are taken, so that whatever is created once on first use
    // belongs to the baseline and does not look like a leak.
    openAndClose();
    const int threads = TdxBarAnimationThread::LiveCount();
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    for (int i = 0; i < 100 && !HasFatalFailure(); ++i) openAndClose();
    // Waits with <= so that a count below the baseline ends the wait too; the exact comparison
    // after the queue has run empty then reports it.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TdxBarAnimationThread::LiveCount() <= threads; }))
        << "the animation threads did not end";
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(threads, TdxBarAnimationThread::LiveCount());
    EXPECT_EQ(windows, testsupport::CountThreadWindows());
    EXPECT_EQ(handles, testsupport::LiveHandles());
}

// ---------------------------------------------------------------------------
// Sub-item menus
// ---------------------------------------------------------------------------

// A sub-item's menu takes the control's animate flag: opened after the
// mouse selected or pressed the entry it slides, opened by the keyboard it
// shows at once, even when an earlier hover left the flag set. The menu
// takes the flag and clears it.
TEST(MenuAnimation, ASubItemsMenuAnimatesWhenTheMouseOpensItAndNotFromTheKeyboard) {
    // The three ways to open the entry; each case builds its own manager, bar and items, so no
    // flag or selection carries over from the one before.
    enum class TOpen { Hover, Press, Keyboard };
    const struct {
        const char* what;
        TOpen open;
        bool animated;
    } cases[] = {
        {"the mouse selects the entry", TOpen::Hover, true},
        {"a press on the entry", TOpen::Press, true},
        {"the keyboard after a hover left the flag", TOpen::Keyboard, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationFixture f;
        f.manager->SetMenuAnimations(maSlide);
        auto* file = f.NewItem<TdxBarSubItem>(L"File");
        for (const wchar_t* entry : {L"New", L"Open", L"Save"}) file->ItemLinks()->AddItem(f.NewItem(entry));
        // A menu-like window: the mouse resting on an entry opens its menu.
        TObjectPtr<TTestBar> bar(f.NewBar(true));
        auto* control = dynamic_cast<TdxBarSubItemControl*>(f.Show(bar.get(), file));
        ASSERT_NE(nullptr, control);
        bar->SetBounds(200, 100, 120, 30);
        bar->Show();
        bar->Layout();
        // The count and the log come after the bar is shown and before the entry is opened, so
        // only the sub-item's menu can add to them.
        const int threads = TdxBarAnimationThread::LiveCount();
        FrameLog log(1);
        switch (c.open) {
            case TOpen::Hover:
                bar->SelectItemControlByMouse(control);
                break;
            case TOpen::Press: {
                TRect r{};
                bar->GetItemRect(control, r);
                // The message takes client coordinates in lParam; the middle of the entry's
                // rectangle makes the press land on it.
                SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                             MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                break;
            }
            case TOpen::Keyboard:
                // Sets by hand what an earlier hover would have left, so the keyboard path has a
                // flag to ignore and clear.
                control->AnimateNextDropDown = true;
                bar->SelectItemControl(control);
                control->ControlActivate(true, false);
                break;
        }
        // The menu need not be open when the calls above return, so this pumps messages until the
        // item links have a bar control.
        ASSERT_TRUE(testsupport::PumpUntil([file] { return file->ItemLinks()->BarControl() != nullptr; }));
        auto* menu = dynamic_cast<TdxBarSubMenuControl*>(file->ItemLinks()->BarControl());
        ASSERT_NE(nullptr, menu);
        if (c.animated) {
            // The worker stays at frame 1 from here until CloseUp ends it, which makes the count
            // of one extra thread reliable.
            EXPECT_TRUE(log.WaitForHold());
            EXPECT_EQ(threads + 1, TdxBarAnimationThread::LiveCount());
        } else {
            EXPECT_TRUE(log.Frames().empty());
            EXPECT_EQ(threads, TdxBarAnimationThread::LiveCount());
            EXPECT_TRUE(IsWindowVisible(menu->Handle()));
        }
        EXPECT_FALSE(control->AnimateNextDropDown) << "the menu took the flag";
        // Closing also releases a held worker, which would otherwise wait out its 10 seconds.
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        EXPECT_TRUE(WaitForNoThreads(threads));
    }
}

// ---------------------------------------------------------------------------
// The random animation
// ---------------------------------------------------------------------------

int injectedRandom = 0;

TEST(MenuAnimation, RandomBelow66StartsTheThreadAndFromThereOnFades) {
    AnimationFixture f;
    // The source reads a namespace-level variable, so each case only changes the number. The guard
    // on the next line takes the source out again even if the test stops early.
    dxBarSetMenuRandomSource([] { return injectedRandom; });
    const TScopeGuard reset([] { dxBarSetMenuRandomSource(nullptr); });
    FrameLog log(1);
    const int threads = TdxBarAnimationThread::LiveCount();
    struct Case {
        int random;
        TdxBarMenuAnimations chosen;
    };
    // The values sit on both sides of each limit: 0 to 32 unfolds, 33 to 65 slides, and 66 upwards
    // fades.
    for (const Case& c : {Case{0, maUnfold}, Case{32, maUnfold}, Case{33, maSlide}, Case{65, maSlide},
                          Case{66, maFade}, Case{99, maFade}}) {
        SCOPED_TRACE(c.random);
        log.Clear();
        injectedRandom = c.random;
        TSizedMenu* menu = f.Open(maRandom, {120, 120});
        // The menu reports the animation it drew, not the maRandom set on the manager.
        EXPECT_EQ(c.chosen, menu->MenuAnimations());
        // Fading uses no worker and is over when Open returns, so there is no hold to wait for and
        // the flag is already cleared.
        if (c.chosen == maFade) {
            EXPECT_EQ(threads, TdxBarAnimationThread::LiveCount());
            EXPECT_FALSE(menu->ShowAnimation);
        } else {
            EXPECT_TRUE(log.WaitForHold());
            EXPECT_EQ(threads + 1, TdxBarAnimationThread::LiveCount());
        }
        EXPECT_TRUE(IsWindowVisible(menu->Handle()));
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        // Checked without pumping: CloseUp itself has to free the held thread before it returns.
        EXPECT_EQ(threads, TdxBarAnimationThread::LiveCount());
    }
}

}  // namespace bars_animation_test
