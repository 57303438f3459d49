// The bar's input: the panels' click events, the hints of actions, and the
// size grip, whose press sizes the form, with real mouse input under the
// input lock.
#include "tests/barsext_statusbar/statusbartest.h"

#include "platform/rtl/scopeguard.h"
#include "tests/support/realinput.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace sbtest;

class StatusBarInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(0, 0);  // away from the form
        form = MakeForm();
    }
    void TearDown() override { form->Free(); }

    void Send(TdxCustomStatusBar* bar, UINT msg, int x, int y) {
        SendMessageW(bar->Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }

    TGripForm* form = nullptr;
};

// What the panels' events did, in order: the event and its Sender.
struct TEventLog {
    std::vector<std::pair<std::string, TObject*>> Events;
    void Watch(TdxCustomStatusBar* bar) {
        for (int i = 0; i < bar->Panels()->Count(); ++i) {
            TdxStatusBarPanel* panel = bar->Panels()->GetItem(i);
            panel->OnClick = [this](TObject* sender) { Events.emplace_back("OnClick", sender); };
            panel->OnDblClick = [this](TObject* sender) { Events.emplace_back("OnDblClick", sender); };
        }
    }
};

// Down, up, double click, up: OnClick on each release, OnDblClick on the
// second press, only over a panel.
TEST_F(StatusBarInputTest, ClickEventsFireOverPanelsOnly) {
    const TMainWindowBars bars = MakeMainWindowBars(form);
    TEventLog log;
    log.Watch(bars.Lower);
    struct Case {
        const char* name;
        int x;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"over Select Start", 280, {"OnClick", "OnDblClick", "OnClick"}},
        {"over the separator after it", 352, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Events.clear();
        for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) Send(bars.Lower, msg, c.x, 10);
        ASSERT_EQ(log.Events.size(), c.events.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_EQ(log.Events[i].first, c.events[i]);
            EXPECT_EQ(log.Events[i].second, bars.Lower->Panels()->GetItem(1));
        }
    }
}

// Where the hit test answers the sizing border the system sends non-client
// messages: a release there is no panel's click, one beside it is.
TEST_F(StatusBarInputTest, ReleaseInsideTheGripAreaFiresNothing) {
    const TMainWindowBars bars = MakeMainWindowBars(form);
    TEventLog log;
    log.Watch(bars.Lower);
    const TPoint inside = bars.Lower->ClientToScreen(TPoint{592, 15});
    ASSERT_EQ(bars.Lower->Perform(WM_NCHITTEST, 0, PointToLParam(inside)), HTBOTTOMRIGHT);
    SendMessageW(bars.Lower->Handle(), WM_NCLBUTTONUP, HTBOTTOMRIGHT, PointToLParam(inside));
    EXPECT_TRUE(log.Events.empty());

    Send(bars.Lower, WM_LBUTTONDOWN, 560, 10);
    Send(bars.Lower, WM_LBUTTONUP, 560, 10);
    ASSERT_EQ(log.Events.size(), 1u);
    EXPECT_EQ(log.Events[0].second, bars.Lower->Panels()->GetItem(3));
}

// A hint action offered to the form: the bar takes it into the text panel
// that shows hints, or into the active simple panel that does, unless its
// OnHint is assigned.
TEST_F(StatusBarInputTest, HintActionsFillTheHintPanel) {
    struct Case {
        const char* name;
        bool panelAutoHint, simpleActive, simpleAutoHint, onHint;
        bool taken;
        const wchar_t* panelText;
        const wchar_t* simpleText;
    };
    const Case cases[] = {
        {"text panel with AutoHint", true, false, false, false, true, L"Opens a file", L""},
        {"OnHint assigned", true, false, false, true, false, L"Format Description", L""},
        {"active simple panel with AutoHint", true, true, true, false, true, L"Format Description", L"Opens a file"},
        {"active simple panel without AutoHint", true, true, false, false, false, L"Format Description", L""},
        {"no panel shows hints", false, false, false, false, false, L"Format Description", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxStatusBar* bar = MakeBar(form, LowerPanels);
        TdxStatusBarPanel* last = bar->Panels()->GetItem(3);
        static_cast<TdxStatusBarTextPanelStyle*>(last->PanelStyle())->SetAutoHint(c.panelAutoHint);
        bar->SimplePanelStyle()->SetActive(c.simpleActive);
        bar->SimplePanelStyle()->SetAutoHint(c.simpleAutoHint);
        int hints = 0;
        if (c.onHint) bar->OnHint = [&](TObject* sender) {
            EXPECT_EQ(sender, bar);
            ++hints;
        };
        TObjectPtr<THintAction> action(new THintAction(nullptr));
        action->SetHint(L"Opens a file");
        const auto offered = reinterpret_cast<LPARAM>(static_cast<TBasicAction*>(action.get()));
        const LRESULT taken = form->Perform(CM_ACTIONEXECUTE, 0, offered);
        EXPECT_EQ(taken != 0, c.taken);
        EXPECT_EQ(last->Text(), c.panelText);
        EXPECT_EQ(bar->SimplePanelStyle()->Text(), c.simpleText);
        EXPECT_EQ(hints, c.onHint ? 1 : 0);
        bar->Free();
    }
}

// The bar passes a press on its grip to its form as a press on the form's
// own bottom-right sizing border.
TEST_F(StatusBarInputTest, PressOnTheGripReachesTheFormAsASizingStart) {
    const TMainWindowBars bars = MakeMainWindowBars(form);
    const TPoint inside = bars.Lower->ClientToScreen(TPoint{592, 15});
    ASSERT_EQ(bars.Lower->Perform(WM_NCHITTEST, 0, PointToLParam(inside)), HTBOTTOMRIGHT);
    // A release waiting in the queue ends at once any sizing loop the press
    // might start in the bar itself instead.
    PostMessageW(bars.Lower->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(592, 15));
    SendMessageW(bars.Lower->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, PointToLParam(inside));
    EXPECT_EQ(form->SizingPresses, 1);
    PumpMessages();
}

// Mouse input sent one step per timer tick, so that the steps after a press
// reach the modal loop the press starts.
class TTimedInput {
public:
    explicit TTimedInput(std::vector<INPUT> steps) : steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 50, Tick);
    }
    ~TTimedInput() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    TTimedInput(const TTimedInput&) = delete;
    TTimedInput& operator=(const TTimedInput&) = delete;

    bool Done() const { return next_ == steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!current_ || current_->Done()) return;
        SendInput(1, &current_->steps_[current_->next_++], sizeof(INPUT));
    }

    static inline TTimedInput* current_ = nullptr;
    std::vector<INPUT> steps_;
    std::size_t next_ = 0;
    UINT_PTR timer_ = 0;
};

// A press on the grip, a move of 30 pixels right and down and a release:
// the form grows by 30 pixels each way, the bar with it.
TEST_F(StatusBarInputTest, DraggingTheGripResizesTheForm) {
    form->SwallowSizingPresses = false;
    const TMainWindowBars bars = MakeMainWindowBars(form);
    const TRect formBefore = form->BoundsRect();
    const int barWidth = bars.Lower->Width();
    const TPoint grip = bars.Lower->ClientToScreen(TPoint{bars.Lower->Width() - 5, bars.Lower->Height() - 5});
    ASSERT_TRUE(testsupport::MovePointerTo(grip));
    const TScopeGuard release([] {
        if (GetAsyncKeyState(VK_LBUTTON) < 0) testsupport::PressLeftButton(false);
    });
    const int widthBefore = formBefore.right - formBefore.left;
    const TTimedInput input({testsupport::LeftButtonInput(true),
                             testsupport::PointerMoveInput({grip.x + 15, grip.y + 15}),
                             testsupport::PointerMoveInput({grip.x + 30, grip.y + 30}),
                             testsupport::LeftButtonInput(false)});
    EXPECT_TRUE(testsupport::PumpUntil([&] { return input.Done() && form->Width() == widthBefore + 30; }));
    PumpMessages();
    const TRect formAfter = form->BoundsRect();
    EXPECT_EQ(formAfter.right - formAfter.left, widthBefore + 30);
    EXPECT_EQ(formAfter.bottom - formAfter.top, formBefore.bottom - formBefore.top + 30);
    EXPECT_EQ(formAfter.left, formBefore.left);
    EXPECT_EQ(formAfter.top, formBefore.top);
    EXPECT_EQ(bars.Lower->Width(), barWidth + 30);
    EXPECT_EQ(bars.Lower->Top(), form->ClientHeight() - 22);
    EXPECT_TRUE(bars.Lower->IsSizeGripVisible());
}

}  // namespace
