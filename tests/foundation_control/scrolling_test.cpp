// Scrolling a TcxControl by the wheel and by the middle button on a form on
// top: the direction, speed and cursor rules around the anchor, the scroll
// step, the wheel beside the class library's OnMouseWheel, and the
// middle-button mode driven by messages posted before it starts (the
// pointer itself never moves: the anchor is wherever it is).
#include "tests/foundation_control/controltest.h"

#include "ui/foundation/controls/cxControlBase.h"
#include "ui/foundation/controls/cxControlScrolling.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/systemfacts.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace scrollingtest {

struct TScrollCall {
    TScrollBarKind Kind;
    int Code;
    int Pos;
};

// A control with windowed bars that records every Scroll call and can run a
// test's function inside it; which bars show, their positions and its wheel
// answer are the test's.
class TScrollingControl : public TcxControl {
public:
    explicit TScrollingControl(TComponent* owner) : TcxControl(owner) {}

    bool ShowsH = false, ShowsV = false;
    int HPosition = 0, VPosition = 0;
    std::vector<TScrollCall> Calls;
    std::function<void()> OnScroll;
    bool WantsBars = true;
    bool ScrollsWithoutBars = false;
    int WheelKind = -1;  // -1: the base's answer
    // Called for WM_APP + 7 (what a test reads while the mode runs).
    std::function<void()> OnAppCall;

    void InitScrollBarsParameters() override {
        SetScrollBarInfo(sbHorizontal, 0, 99, 1, 10, HPosition, ShowsH, true);
        SetScrollBarInfo(sbVertical, 0, 99, 1, 10, VPosition, ShowsV, true);
    }
    bool HasScrollBars() override { return WantsBars; }
    bool CanScrollWithoutScrollBars(TcxDirection) override { return ScrollsWithoutBars; }
    TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override {
        return WheelKind < 0 ? TcxControl::GetMouseWheelScrollingKind()
                             : static_cast<TcxMouseWheelScrollingKind>(WheelKind);
    }
    void Scroll(TScrollBarKind kind, int scrollCode, int& scrollPos) override {
        Calls.push_back(TScrollCall{kind, scrollCode, scrollPos});
        if (OnScroll) OnScroll();
    }
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_APP + 7 && OnAppCall) OnAppCall();
        TcxControl::WndProc(message);
    }
};

// The window the safety timer sends Esc to, and whether it had to.
HWND g_escapeTarget = nullptr;
bool g_safetyFired = false;

void CALLBACK SafetyEscape(HWND, UINT, UINT_PTR, DWORD) {
    g_safetyFired = true;
    PostMessageW(g_escapeTarget, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Whether two regions hold the same points of the square (-size, -size,
// size, size) (the system may split a region into other rectangles, which
// EqualRgn tells apart).
bool SamePoints(HRGN a, HRGN b, int size) {
    for (int y = -size; y < size; ++y)
        for (int x = -size; x < size; ++x)
            if (!PtInRegion(a, x, y) != !PtInRegion(b, x, y)) return false;
    return true;
}

struct TAnchorSearch {
    HWND Owner;
    std::vector<HWND> Found;
};

// An enumeration callback in the system's calling convention (a lambda
// does not convert to one in the 32-bit program).
BOOL CALLBACK CollectAnchor(HWND window, LPARAM data) {
    auto* s = reinterpret_cast<TAnchorSearch*>(data);
    wchar_t name[16]{};
    GetClassNameW(window, name, 16);
    if (lstrcmpiW(name, L"STATIC") == 0 && GetWindow(window, GW_OWNER) == s->Owner) s->Found.push_back(window);
    return TRUE;
}

// The anchor windows (class "STATIC") of this thread made for control: the
// system gives a popup the top-level window of its owner as owner.
std::vector<HWND> AnchorWindows(HWND control) {
    TAnchorSearch search{GetAncestor(control, GA_ROOT), {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectAnchor, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

class CxControlScrollingTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = controltest::MakeOnTopForm(400, 300);
        control = controltest::PlaceOn<TScrollingControl>(form, 20, 20, 200, 100);
        controltest::ShowActive(form);
        GetCursorPos(&anchor);
    }
    void TearDown() override {
        Application->OnException = nullptr;
        form->Free();
        // Whatever a failed test left behind must not reach the next one.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // Shows the windowed bars asked for (and hides the others).
    void ShowBars(bool horizontal, bool vertical) {
        control->ShowsH = horizontal;
        control->ShowsV = vertical;
        control->UpdateScrollBars();
        PumpMessages();
        ASSERT_EQ(control->IsHScrollBarVisible(), horizontal);
        ASSERT_EQ(control->IsVScrollBarVisible(), vertical);
    }
    // Posts msg to the control with the client point of the screen point
    // dx, dy away from the anchor.
    void PostAt(UINT msg, int dx, int dy, WPARAM wParam = 0) {
        POINT p{anchor.x + dx, anchor.y + dy};
        ScreenToClient(control->Handle(), &p);
        PostMessageW(control->Handle(), msg, wParam, MAKELPARAM(p.x, p.y));
    }
    void PostEscape() { PostMessageW(control->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); }
    // Whether the mode runs when the WM_APP + 7 posted now comes out of the
    // queue; -1 until then.
    void PostModeProbe() {
        control->OnAppCall = [this] { modeAtProbe = control->IsMiddleButtonScrolling() ? 1 : 0; };
        PostMessageW(control->Handle(), WM_APP + 7, 0, 0);
    }
    // Enters the mode with the middle button pressed where the pointer is.
    // Moves the mode's pointer to the screen point dx, dy away from the
    // anchor and keeps it there: the system reports the real pointer (at the
    // anchor) with a move of its own when the anchor window appears under
    // it, and each such move is answered by posting the held point again.
    void HoldPointerAt(int dx, int dy) {
        control->OnMouseMove = [this, dx, dy](TObject*, TShiftState, int x, int y) {
            const TPoint p = control->ClientToScreen(TPoint{x, y});
            if (p.x == anchor.x && p.y == anchor.y) PostAt(WM_MOUSEMOVE, dx, dy);
        };
        PostAt(WM_MOUSEMOVE, dx, dy);
    }
    // A mode that the posted messages fail to end is ended by Esc after 5
    // seconds, and the test fails.
    void PressMiddle() {
        POINT p = anchor;
        ScreenToClient(control->Handle(), &p);
        g_escapeTarget = control->Handle();
        g_safetyFired = false;
        const UINT_PTR safety = SetTimer(nullptr, 0, 5000, &SafetyEscape);
        SendMessageW(control->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(p.x, p.y));
        KillTimer(nullptr, safety);
        EXPECT_FALSE(g_safetyFired) << "the mode did not end by the messages posted for it";
    }
    // What every exit of the mode leaves.
    void ExpectCleanedUp() {
        EXPECT_NE(GetCapture(), control->Handle());
        EXPECT_TRUE(AnchorWindows(control->Handle()).empty());
        EXPECT_FALSE(control->IsMiddleButtonScrolling());
    }

    TCustomForm* form = nullptr;
    TScrollingControl* control = nullptr;
    POINT anchor{};
    int modeAtProbe = -1;
};

// ---------------------------------------------------------------------------
// Direction, speed and cursor
// ---------------------------------------------------------------------------

TEST(CxMiddleButtonScrollingRules, DirectionAndSpeedAroundTheAnchor) {
    const TPoint anchor{500, 400};
    struct Case {
        int dx, dy;
        bool horizontal, vertical;
        TcxDirection direction;
        int speed;
        bool moved;
    } cases[] = {
        {0, 0, true, true, dirNone, 0, false},
        {0, 15, true, true, dirNone, 0, false},
        {0, -16, true, true, dirNone, 0, false},  // the zone's top row
        {15, -16, true, true, dirNone, 0, false},
        {0, 16, true, true, dirDown, 1, true},
        {0, 20, true, true, dirDown, 1, true},
        {0, 21, true, true, dirDown, 2, true},
        {0, 70, true, true, dirDown, 11, true},
        {0, 71, true, true, dirDown, 12, true},
        {0, 200, true, true, dirDown, 12, true},
        {0, -17, true, true, dirUp, 1, true},
        {-30, -30, true, true, dirUp, 3, true},  // the tie goes vertical
        {-31, -30, true, true, dirLeft, 4, true},
        {40, 10, true, true, dirRight, 5, true},
        {-17, 0, true, true, dirLeft, 1, true},
        // Only the vertical axis: sideways never leaves the zone.
        {300, 0, false, true, dirNone, 0, false},
        {-3000, 5, false, true, dirNone, 0, false},
        {300, 40, false, true, dirDown, 5, true},
        // Only the horizontal axis: up and down never leave it.
        {0, -300, true, false, dirNone, 0, false},
        {-50, 200, true, false, dirLeft, 7, true},
    };
    for (const Case& c : cases) {
        const TcxMiddleButtonScrollingStep step = cxGetMiddleButtonScrollingStep(
            anchor, TPoint{anchor.x + c.dx, anchor.y + c.dy}, 32, c.horizontal, c.vertical);
        SCOPED_TRACE(testing::Message() << "offset (" << c.dx << ", " << c.dy << ") axes " << c.horizontal
                                        << c.vertical);
        EXPECT_EQ(step.Direction, c.direction);
        EXPECT_EQ(step.Speed, c.speed);
        EXPECT_EQ(step.Moved, c.moved);
    }
}

TEST(CxMiddleButtonScrollingRules, CursorAndSymbolFollowDirectionAndAxes) {
    struct Case {
        TcxDirection direction;
        bool horizontal, vertical;
        TCursor cursor;
    } cases[] = {
        {dirLeft, true, true, 2107},  {dirRight, true, true, 2105}, {dirUp, true, true, 2104},
        {dirDown, false, true, 2106}, {dirNone, true, true, 2101},  {dirNone, true, false, 2102},
        {dirNone, false, true, 2103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.direction) << " axes " << c.horizontal << c.vertical);
        EXPECT_EQ(cxGetMiddleButtonScrollingCursor(c.direction, c.horizontal, c.vertical), c.cursor);
    }
    // With only the vertical axis a point far to the side keeps the anchor
    // cursor of that axis.
    const TcxMiddleButtonScrollingStep side = cxGetMiddleButtonScrollingStep(TPoint{0, 0}, TPoint{300, 0}, 32, false, true);
    EXPECT_EQ(cxGetMiddleButtonScrollingCursor(side.Direction, false, true), 2103);

    EXPECT_STREQ(cxGetMiddleButtonScrollingBitmapName(true, true), L"CX_FULLSCROLLBITMAP");
    EXPECT_STREQ(cxGetMiddleButtonScrollingBitmapName(true, false), L"CX_HORSCROLLBITMAP");
    EXPECT_STREQ(cxGetMiddleButtonScrollingBitmapName(false, true), L"CX_VERSCROLLBITMAP");
    // The three symbols are among the program's resources, of one size.
    for (const wchar_t* name : {L"CX_FULLSCROLLBITMAP", L"CX_HORSCROLLBITMAP", L"CX_VERSCROLLBITMAP"}) {
        TBitmap bitmap;
        bitmap.LoadFromResourceName(MainInstance(), name);
        EXPECT_EQ(bitmap.GetWidth(), 32);
        EXPECT_EQ(bitmap.GetHeight(), 32);
    }
}

// ---------------------------------------------------------------------------
// ScrollStep and the wheel
// ---------------------------------------------------------------------------

TEST_F(CxControlScrollingTest, ScrollStepTurnsDirectionsIntoScrollCalls) {
    control->HPosition = 7;
    control->VPosition = 9;
    ShowBars(true, true);
    ASSERT_EQ(control->HScrollBar()->GetPosition(), 7);
    struct Case {
        TcxDirection direction;
        bool bars, withoutBars;
        bool scrolls;
        TScrollBarKind kind;
        int code, pos;
    } cases[] = {
        {dirNone, true, true, false, sbHorizontal, 0, 0},
        {dirDown, false, false, false, sbHorizontal, 0, 0},
        {dirDown, false, true, true, sbVertical, SB_LINEDOWN, 0},
        {dirLeft, false, true, true, sbHorizontal, SB_LINEUP, 0},
        {dirLeft, true, false, true, sbHorizontal, SB_LINEUP, 7},
        {dirRight, true, false, true, sbHorizontal, SB_LINEDOWN, 7},
        {dirUp, true, false, true, sbVertical, SB_LINEUP, 9},
        {dirDown, true, false, true, sbVertical, SB_LINEDOWN, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.direction) << " bars " << c.bars << " without "
                                        << c.withoutBars);
        control->WantsBars = c.bars;
        control->ScrollsWithoutBars = c.withoutBars;
        control->Calls.clear();
        control->ScrollStep(c.direction);
        ASSERT_EQ(control->Calls.size(), c.scrolls ? 1u : 0u);
        if (!c.scrolls) continue;
        EXPECT_EQ(control->Calls[0].Kind, c.kind);
        EXPECT_EQ(control->Calls[0].Code, c.code);
        EXPECT_EQ(control->Calls[0].Pos, c.pos);
    }
}

TEST_F(CxControlScrollingTest, WheelNotchScrollsTheMouseObjectsLinesAfterOnMouseWheel) {
    const int lines = Mouse->WheelScrollLines();
    ASSERT_GT(lines, 0) << "the system scrolls pages per notch";
    ShowBars(false, true);
    int formWheels = 0;
    form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        ++formWheels;
        handled = true;
    };
    const auto notch = [&](int delta) {
        control->Calls.clear();
        formWheels = 0;
        SendMessageW(control->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(anchor.x, anchor.y));
    };
    struct Case {
        int wheelKind;  // -1: the base's answer (vertical with a visible vertical bar)
        int delta;
        TScrollBarKind kind;
        int code;
    } cases[] = {
        {-1, -WHEEL_DELTA, sbVertical, SB_LINEDOWN},
        {-1, WHEEL_DELTA, sbVertical, SB_LINEUP},
        {mwskHorizontal, WHEEL_DELTA, sbHorizontal, SB_LINEUP},
        {mwskHorizontal, -WHEEL_DELTA, sbHorizontal, SB_LINEDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wheel kind " << c.wheelKind << " delta " << c.delta);
        control->WheelKind = c.wheelKind;
        notch(c.delta);
        ASSERT_EQ(static_cast<int>(control->Calls.size()), lines);
        for (const TScrollCall& call : control->Calls) {
            EXPECT_EQ(call.Kind, c.kind);
            EXPECT_EQ(call.Code, c.code);
        }
        EXPECT_EQ(formWheels, 0);  // the control took it
    }

    // OnMouseWheel handling the wheel: no scrolling.
    control->WheelKind = -1;
    control->OnMouseWheel = [](TObject*, TShiftState, int, TPoint, bool& handled) { handled = true; };
    notch(-WHEEL_DELTA);
    EXPECT_TRUE(control->Calls.empty());
    EXPECT_EQ(formWheels, 0);

    // A wheel that scrolls no axis: nothing, and the message goes on to the
    // parent.
    control->OnMouseWheel = nullptr;
    control->WheelKind = mwskNone;
    notch(-WHEEL_DELTA);
    EXPECT_TRUE(control->Calls.empty());
    EXPECT_EQ(formWheels, 1);
    // The base answers none without a visible vertical bar.
    control->WheelKind = -1;
    ShowBars(true, false);
    notch(-WHEEL_DELTA);
    EXPECT_TRUE(control->Calls.empty());
    EXPECT_EQ(formWheels, 1);
}

// The lines per notch follow the system's setting; set to a screen per
// notch, a notch scrolls one page.
TEST_F(CxControlScrollingTest, WheelNotchFollowsTheSystemsLinesOrPageSetting) {
    ShowBars(false, true);
    struct Case {
        UINT setting;
        int delta;
        std::vector<int> codes;
    } cases[] = {
        {5, -WHEEL_DELTA, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}},
        {1, WHEEL_DELTA, {SB_LINEUP}},
        {0, -WHEEL_DELTA, {}},
        {WHEEL_PAGESCROLL, -WHEEL_DELTA, {SB_PAGEDOWN}},
        {WHEEL_PAGESCROLL, WHEEL_DELTA, {SB_PAGEUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " delta " << c.delta);
        TSystemFactsScope facts;
        std::vector<unsigned char> bytes(sizeof(UINT));
        std::memcpy(bytes.data(), &c.setting, sizeof(UINT));
        facts.SetSystemParameter(SPI_GETWHEELSCROLLLINES, bytes);
        control->Calls.clear();
        SendMessageW(control->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), MAKELPARAM(anchor.x, anchor.y));
        std::vector<int> codes;
        for (const TScrollCall& call : control->Calls) {
            EXPECT_EQ(call.Kind, sbVertical);
            codes.push_back(call.Code);
        }
        EXPECT_EQ(codes, c.codes);
    }
}

// ---------------------------------------------------------------------------
// The middle-button mode
// ---------------------------------------------------------------------------

TEST_F(CxControlScrollingTest, MovingFarBelowScrollsDownOnEveryTick) {
    control->VPosition = 4;
    ShowBars(true, true);
    struct TSeen {
        std::vector<HWND> Anchors;
        WCHAR ClassName[16]{};
        LONG_PTR ExStyle = 0;
        RECT Bounds{};
        bool Elliptic = false;
        HCURSOR Cursor = nullptr;
        bool Capture = false;
        bool Flag = false;
    } seen;
    control->OnScroll = [&] {
        if (control->Calls.size() == 1) {
            seen.Anchors = AnchorWindows(control->Handle());
            if (seen.Anchors.size() == 1) {
                const HWND w = seen.Anchors[0];
                GetClassNameW(w, seen.ClassName, 16);
                seen.ExStyle = GetWindowLongPtrW(w, GWL_EXSTYLE);
                GetWindowRect(w, &seen.Bounds);
                const TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
                const TRegionHandle ellipse(CreateEllipticRgn(0, 0, 33, 33));
                seen.Elliptic = GetWindowRgn(w, region.Get()) != ERROR && SamePoints(region.Get(), ellipse.Get(), 40);
            }
            seen.Cursor = ::GetCursor();
            seen.Capture = GetCapture() == control->Handle();
            seen.Flag = control->IsMiddleButtonScrolling();
        }
        if (control->Calls.size() == 5) PostEscape();
    };
    HoldPointerAt(0, 71);
    PressMiddle();

    ASSERT_EQ(control->Calls.size(), 5u);
    for (const TScrollCall& call : control->Calls) {
        EXPECT_EQ(call.Kind, sbVertical);
        EXPECT_EQ(call.Code, SB_LINEDOWN);
        EXPECT_EQ(call.Pos, 4);
    }
    ASSERT_EQ(seen.Anchors.size(), 1u);
    EXPECT_EQ(lstrcmpiW(seen.ClassName, L"STATIC"), 0);
    EXPECT_TRUE(seen.ExStyle & WS_EX_TOPMOST);
    EXPECT_EQ(seen.Bounds.left, anchor.x - 16);
    EXPECT_EQ(seen.Bounds.top, anchor.y - 16);
    EXPECT_EQ(seen.Bounds.right, anchor.x + 16);
    EXPECT_EQ(seen.Bounds.bottom, anchor.y + 16);
    EXPECT_TRUE(seen.Elliptic);
    EXPECT_EQ(seen.Cursor, Screen->Cursors(2106));
    EXPECT_TRUE(seen.Capture);
    EXPECT_TRUE(seen.Flag);
    ExpectCleanedUp();
}

TEST_F(CxControlScrollingTest, EndingRulesOfTheMode) {
    ShowBars(true, true);
    int leftPresses = 0;
    control->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) {
        if (button == mbLeft) ++leftPresses;
    };
    struct Case {
        const char* name;
        std::function<void()> post;
        int modeAtProbe;  // what the probe posted after the messages reads
    } cases[] = {
        // A release without a move keeps the mode on: Esc ends it.
        {"release in the zone", [&] { PostAt(WM_MBUTTONUP, 0, 0); PostModeProbe(); PostEscape(); }, 1},
        // A release after leaving the zone ends it before any tick.
        {"release after moving", [&] { PostAt(WM_MOUSEMOVE, 40, 0); PostAt(WM_MBUTTONUP, 40, 0); PostModeProbe(); }, 0},
        // Coming back into the zone does not undo "moved".
        {"release back in the zone",
         [&] { PostAt(WM_MOUSEMOVE, 0, -40); PostAt(WM_MOUSEMOVE, 2, 2); PostAt(WM_MBUTTONUP, 2, 2); PostModeProbe(); },
         0},
        // A click ends it and never reaches the control.
        {"left press", [&] { PostAt(WM_LBUTTONDOWN, 0, 0, MK_LBUTTON); PostModeProbe(); }, 0},
        {"wheel", [&] { PostMessageW(control->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0); PostModeProbe(); }, 0},
        {"key up Esc", [&] { PostMessageW(control->Handle(), WM_KEYUP, VK_ESCAPE, 0); PostModeProbe(); }, 0},
        // Another key does nothing.
        {"other key", [&] { PostMessageW(control->Handle(), WM_KEYDOWN, 'A', 0); PostModeProbe(); PostEscape(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->Calls.clear();
        modeAtProbe = -1;
        c.post();
        PressMiddle();
        PumpMessages();
        EXPECT_EQ(modeAtProbe, c.modeAtProbe);
        EXPECT_TRUE(control->Calls.empty());
        ExpectCleanedUp();
    }
    EXPECT_EQ(leftPresses, 0);
}

TEST_F(CxControlScrollingTest, LosingTheCaptureEndsTheMode) {
    ShowBars(false, true);
    PostCall([] { ReleaseCapture(); });
    PostModeProbe();
    PressMiddle();
    PumpMessages();
    EXPECT_EQ(modeAtProbe, 0);
    ExpectCleanedUp();
}

TEST_F(CxControlScrollingTest, RaisingScrollEndsTheModeAndReachesTheApplication) {
    ShowBars(false, true);
    std::vector<std::wstring> errors;
    Application->OnException = [&](TObject*, Exception& error) { errors.push_back(error.Message()); };
    control->OnScroll = [] { throw Exception(L"scroll failed"); };
    HoldPointerAt(0, -100);
    PressMiddle();
    ASSERT_EQ(control->Calls.size(), 1u);
    EXPECT_EQ(control->Calls[0].Code, SB_LINEUP);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], L"scroll failed");
    ExpectCleanedUp();
}

TEST_F(CxControlScrollingTest, QuitEndsTheModeAndStaysQueued) {
    ShowBars(true, false);
    PostQuitMessage(7);
    PressMiddle();
    ExpectCleanedUp();
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(CxControlScrollingTest, NoModeWithoutVisibleBars) {
    struct Case {
        bool bars, horizontal, vertical;
    } cases[] = {{true, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bars " << c.bars);
        control->WantsBars = true;
        ShowBars(c.horizontal, c.vertical);
        control->WantsBars = c.bars;
        PostAt(WM_MOUSEMOVE, 0, 71);
        PostModeProbe();
        modeAtProbe = -1;
        PressMiddle();
        // The press returned at once: the messages are still queued.
        EXPECT_EQ(modeAtProbe, -1);
        EXPECT_TRUE(AnchorWindows(control->Handle()).empty());
        PumpMessages();
        EXPECT_EQ(modeAtProbe, 0);
        EXPECT_TRUE(control->Calls.empty());
    }
}

}  // namespace scrollingtest
