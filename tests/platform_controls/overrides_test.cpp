// What derived controls override and answer: the context popup and wheel
// hooks, automatic sizing through CanAutoSize, keyboard cues and the relay
// of changed Windows settings.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"

#include <functional>
#include <optional>

namespace {

// A panel that records what reached its hooks.
class TRecordingPanel : public TCustomControl {
public:
    explicit TRecordingPanel(TComponent* owner) : TCustomControl(owner) {}
    using TControl::AdjustSize;

    // Recorded before the inherited call, which raises OnContextPopup, so the point is kept
    // whatever the handler decides.
    void DoContextPopup(TPoint mousePos, bool& handled) override {
        popups.push_back(mousePos);
        TCustomControl::DoContextPopup(mousePos, handled);
    }
    // Recorded after the inherited call, because the entry needs its result. The result is
    // returned unchanged, so recording does not alter who handles the wheel.
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override {
        bool handled = TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos);
        wheels.push_back({wheelDelta, handled});
        return handled;
    }
    // True means that both outputs hold the wanted size; false means no wish, and the control
    // keeps the size it has. An empty sizeTo, the starting state, gives false.
    bool CanAutoSize(int& newWidth, int& newHeight) override {
        if (!sizeTo) return false;
        newWidth = sizeTo->x;
        newHeight = sizeTo->y;
        return true;
    }

    struct Wheel {
        int delta;
        bool handled;
    };
    std::vector<TPoint> popups;
    std::vector<Wheel> wheels;
    std::optional<TPoint> sizeTo;
};

// The same sizing rule on a windowless control.
class TSizingGraphic : public TGraphicControl {
public:
    explicit TSizingGraphic(TComponent* owner) : TGraphicControl(owner) {}
    using TControl::AdjustSize;
    bool CanAutoSize(int& newWidth, int& newHeight) override {
        if (!sizeTo) return false;
        newWidth = sizeTo->x;
        newHeight = sizeTo->y;
        return true;
    }
    std::optional<TPoint> sizeTo;
};

// The form owns the panel and other controls made with it, so freeing the form in TearDown is
// enough. SetUp does not show it: the tests call ShowForm themselves, some after adding their
// controls.
class OverridesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(120, 120, 400, 300);
        panel = new TRecordingPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 200, 25);
    }
    void TearDown() override { form->Free(); }
    void ShowForm() {
        form->Show();
        PumpUntil([&] { return form->Active(); });
    }

    TForm* form = nullptr;
    TRecordingPanel* panel = nullptr;
};

TEST_F(OverridesTest, ContextPopupAndWheelReachTheirHooks) {
    ShowForm();
    panel->SetFocus();
    auto* menu = new TPopupMenu(form);
    int menusShown = 0;
    menu->OnPopup = [&](TObject*) { ++menusShown; };
    panel->SetPopupMenu(menu);
    int handlerCalls = 0;
    panel->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        ++handlerCalls;
        handled = true;
    };
    // WM_CONTEXTMENU carries screen coordinates and the hook gets client ones, so this point must
    // come back as 30, 12. The key's -1, -1 is a mark and not a place, and must arrive without
    // being converted.
    TPoint screen = panel->ClientToScreen(TPoint{30, 12});
    HWND h = panel->Handle();

    struct Case {
        const char* what;
        LPARAM lParam;
        TPoint expected;
    };
    const Case popups[] = {
        {"a right click, at the client point", MAKELPARAM(screen.x, screen.y), TPoint{30, 12}},
        {"the context-menu key", MAKELPARAM(-1, -1), TPoint{-1, -1}},
    };
    for (const Case& c : popups) {
        SCOPED_TRACE(c.what);
        panel->popups.clear();
        SendMessageW(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), c.lParam);
        PumpMessages();
        ASSERT_EQ(panel->popups.size(), 1u);
        EXPECT_EQ(panel->popups[0].x, c.expected.x);
        EXPECT_EQ(panel->popups[0].y, c.expected.y);
    }
    // One call for each of the two cases. As the handler sets handled both times, the menu
    // assigned to the panel must stay closed.
    EXPECT_EQ(handlerCalls, 2);
    EXPECT_EQ(menusShown, 0);  // handled: no popup menu

    // A wheel notch at the focused control: handled only by a handler.
    struct WheelCase {
        const char* what;
        bool withHandler;
        bool expectHandled;
    };
    const WheelCase wheels[] = {
        {"no handler", false, false},
        {"a handler that sets Handled", true, true},
    };
    for (const WheelCase& c : wheels) {
        SCOPED_TRACE(c.what);
        panel->wheels.clear();
        if (c.withHandler)
            panel->OnMouseWheel = [](TObject*, TShiftState, int, TPoint, bool& handled) {
                handled = true;
            };
        else
            panel->OnMouseWheel = nullptr;
        // The wheel message goes to whatever has the focus, so the test first makes sure that this
        // is the panel.
        ASSERT_EQ(GetFocus(), h);
        SendMessageW(GetFocus(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                     MAKELPARAM(screen.x, screen.y));
        ASSERT_EQ(panel->wheels.size(), 1u);
        // One notch is WHEEL_DELTA, 120, carried in the high word of WParam; the low word of 0
        // means that no keys or buttons are held.
        EXPECT_EQ(panel->wheels[0].delta, 120);
        EXPECT_EQ(panel->wheels[0].handled, c.expectHandled);
    }
}

TEST_F(OverridesTest, AutoSizeTakesTheSizeCanAutoSizeAsksFor) {
    auto* graphic = new TSizingGraphic(form);
    graphic->SetParent(form);
    graphic->SetBounds(10, 50, 200, 25);
    ShowForm();
    // The two control classes share no base with sizeTo or a public AdjustSize, so each target
    // brings its own functions for them and the loop can treat both alike.
    struct Target {
        const char* what;
        TControl* control;
        std::function<void(std::optional<TPoint>)> ask;
        std::function<void()> adjust;
    };
    const Target targets[] = {
        {"windowed", panel, [&](std::optional<TPoint> s) { panel->sizeTo = s; },
         [&] { panel->AdjustSize(); }},
        {"windowless", graphic, [&](std::optional<TPoint> s) { graphic->sizeTo = s; },
         [&] { graphic->AdjustSize(); }},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        // Both controls start at 200 by 25. With AutoSize off the wish for 40 changes nothing;
        // turning it on must apply the wish by itself, without a call to adjust.
        t.ask(TPoint{200, 40});
        t.adjust();  // AutoSize off: the size stays
        EXPECT_EQ(t.control->Height(), 25);
        t.control->SetAutoSize(true);
        EXPECT_EQ(t.control->Height(), 40);
        EXPECT_EQ(t.control->Width(), 200);
        t.ask(std::nullopt);  // a false answer keeps the size
        // AutoSize is still on here, but with no wish from CanAutoSize a height set by hand must
        // survive the adjustment.
        t.control->SetHeight(30);
        t.adjust();
        EXPECT_EQ(t.control->Height(), 30);
    }

    // A picture keeps sizing its image.
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetAutoSize(true);
    TBitmap picture(30, 20, pf24bit);
    // AutoSize was turned on while there was no picture, so the image has to follow the change of
    // picture to reach 30 by 20.
    image->Picture()->SetGraphic(&picture);
    EXPECT_EQ(image->Width(), 30);
    EXPECT_EQ(image->Height(), 20);
}

TEST_F(OverridesTest, NavigationKeysShowHiddenFocusRectangles) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 60, 80, 25);
    // With keyboard cues always on (the default here) nothing is hidden:
    // hide them while the test runs, as the mouse users' setting does.
    BOOL cues = TRUE;
    SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0);
    SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<PVOID>(FALSE), 0);
    // The destructor puts the system setting back also when an ASSERT ends the test early; the old
    // value was read before the change.
    struct RestoreCues {
        BOOL cues;
        ~RestoreCues() {
            SystemParametersInfoW(SPI_SETKEYBOARDCUES, 0,
                                  reinterpret_cast<PVOID>(static_cast<INT_PTR>(cues)), 0);
        }
    } restoreCues{cues};
    ShowForm();
    button->SetFocus();
    const LRESULT hideBoth = UISF_HIDEFOCUS | UISF_HIDEACCEL;
    struct Case {
        const char* what;
        UINT msg;
        WPARAM key;
        LPARAM keyData;
        bool shows;
    };
    const Case cases[] = {
        {"Alt", WM_SYSKEYDOWN, VK_MENU, 0x20380001, true},
        {"Tab", WM_KEYDOWN, VK_TAB, 0x000F0001, true},
        {"an arrow", WM_KEYDOWN, VK_DOWN, 0x01500001, true},
        {"a letter", WM_KEYDOWN, 'A', 0x001E0001, false},
    };
    MessageLog formLog(form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Done for each case, because a navigation key in the case before may have cleared the
        // hidden state.
        SendMessageW(form->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, hideBoth), 0);
        // Whether this system keeps the state at all (Wine answers 0 always).
        bool keepsState =
            (SendMessageW(button->Handle(), WM_QUERYUISTATE, 0, 0) & hideBoth) == hideBoth;
        // Drops what the preparation above sent to the form, so the log holds what the key caused.
        formLog.Clear();
        HWND focus = GetFocus();
        ASSERT_NE(focus, nullptr);
        // Posted and then pumped, so the key passes through the message loop as a typed one would;
        // a sent message would go straight to the window procedure.
        PostMessageW(focus, c.msg, c.key, c.keyData);
        PumpMessages();
        int clears = 0;
        for (const TMessage& m : formLog.Messages())
            if (m.Msg == WM_CHANGEUISTATE && LOWORD(m.WParam) == UIS_CLEAR &&
                (HIWORD(m.WParam) & hideBoth) == hideBoth)
                ++clears;
        // A navigation key must ask for both cues in a single request. Two requests with one flag
        // each would count as 0, and a repeated request as 2.
        EXPECT_EQ(clears, c.shows ? 1 : 0);
        // Where the state is kept, the effect is checked too: after a navigation key neither hide
        // flag is left on the button, after the letter they still are.
        if (keepsState) {
            LRESULT state = SendMessageW(button->Handle(), WM_QUERYUISTATE, 0, 0);
            EXPECT_EQ((state & hideBoth) == 0, c.shows);
        }
        // Tab may have moved the focus elsewhere: back to the button.
        button->SetFocus();
    }
}

// The controls are nested, panel in form, inner in panel and label in inner, while the message is
// sent to the form alone. The relay therefore has to go down through each level.
TEST_F(OverridesTest, ChangedSettingsReachEveryControl) {
    auto* inner = new TPanel(form);
    inner->SetParent(panel);
    inner->SetBounds(0, 0, 50, 20);
    auto* label = new TLabel(form);
    label->SetParent(inner);
    ShowForm();
    MessageLog outerLog(panel), innerLog(inner), labelLog(label);
    // Both names have the same value in the Windows headers, so the form gets two equal messages.
    // A count of 2 at each level means one relay per message, with none lost or doubled.
    for (UINT msg : {UINT(WM_SETTINGCHANGE), UINT(WM_WININICHANGE)}) {
        SendMessageW(form->Handle(), msg, 0, reinterpret_cast<LPARAM>(L"intl"));
    }
    EXPECT_EQ(outerLog.Count(CM_WININICHANGE), 2);
    EXPECT_EQ(innerLog.Count(CM_WININICHANGE), 2);
    EXPECT_EQ(labelLog.Count(CM_WININICHANGE), 2);
}

}  // namespace
