// The drag-detection loop: what ends it, its answer, that it dispatches
// every message it takes, and that the capture is released after it.
#include "tests/foundation_control/controltest.h"

namespace {

using controltest::ControlFixture;

class CaptureDragDetectTest : public ControlFixture {};

// What a case posts before the loop runs (client points of the control
// relative to P = (50, 50); threshold t).
enum class Ending { MoveRight, MoveLeftThenRelease, MoveDown, Escape, CaptureTaken };

TEST_F(CaptureDragDetectTest, AnswersByWhatEndsTheLoop) {
    const int t = Mouse->DragThreshold();
    const TPoint p = control->ClientToScreen(Point(50, 50));
    struct Case {
        const char* name;
        Ending ending;
        int answer;
        UINT lastMessage;  // the message that ended it, which is dispatched too
    } cases[] = {
        {"move right by the threshold", Ending::MoveRight, cxDragDragged, WM_MOUSEMOVE},
        {"move left by the threshold stays inside; release", Ending::MoveLeftThenRelease, cxDragReleased,
         WM_LBUTTONUP},
        {"move down by the threshold", Ending::MoveDown, cxDragDragged, WM_MOUSEMOVE},
        {"Esc", Ending::Escape, cxDragCancelled, WM_KEYDOWN},
        {"another window takes the capture", Ending::CaptureTaken, cxDragCancelled, WM_APP + 5},
    };
    TForm* other = TCustomForm::Make<TForm>(nullptr);
    other->SetBounds(0, 0, 50, 50);
    other->HandleNeeded();
    // A real move of the pointer can only land on P, inside the square.
    SetCursorPos(p.x, p.y);
    PumpMessages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->Records.clear();
        const HWND w = control->Handle();
        PostMessageW(w, WM_APP + 1, 0, 0);
        switch (c.ending) {
        case Ending::MoveRight:
            PostMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(50 + t, 50));
            break;
        case Ending::MoveLeftThenRelease:
            PostMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(50 - t, 50));
            PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(50 - t, 50));
            break;
        case Ending::MoveDown:
            PostMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50 + t));
            break;
        case Ending::Escape:
            PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
            break;
        case Ending::CaptureTaken:
            control->OnAppCall = [&] { SetCapture(other->Handle()); };
            PostMessageW(w, WM_APP + 5, 0, 0);
            break;
        }
        // Posted after the ending: the loop must leave it in the queue.
        PostMessageW(w, WM_APP + 2, 0, 0);

        EXPECT_EQ(CaptureDragDetect(w, p), c.answer);
        control->OnAppCall = nullptr;
        EXPECT_NE(GetCapture(), w);
        EXPECT_TRUE(control->Got(WM_APP + 1));
        EXPECT_TRUE(control->Got(c.lastMessage));
        EXPECT_FALSE(control->Got(WM_APP + 2));
        if (c.ending == Ending::MoveLeftThenRelease) {
            EXPECT_TRUE(control->Got(WM_MOUSEMOVE));
        }
        PumpMessages();
        EXPECT_TRUE(control->Got(WM_APP + 2));
        ReleaseCapture();
    }
    other->Free();
}

TEST_F(CaptureDragDetectTest, QuitEndsTheLoopAndIsPostedAgain) {
    const HWND w = control->Handle();
    const TPoint p = control->ClientToScreen(Point(50, 50));
    SetCursorPos(p.x, p.y);
    PumpMessages();
    PostMessageW(w, WM_APP + 1, 0, 0);
    PostQuitMessage(7);
    EXPECT_EQ(CaptureDragDetect(w, p), cxDragCancelled);
    EXPECT_TRUE(control->Got(WM_APP + 1));
    EXPECT_NE(GetCapture(), w);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
