// The library's hint window: its window parameters, the erase answer, the
// text change it keeps to itself while activating, the bounds kept in the
// work area, an activation that shows without activating and ends cleanly
// when a step raises, the animation through the system's tooltip settings,
// and the handles it leaves (none).
#include "tests/foundation_hints/hintstest.h"

#include "ui/foundation/messages/cxControls.h"
#include "ui/foundation/hints/cxHints.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"

#include <vector>

namespace hints_window_test {

using hintstest::BoolBytes;
using hintstest::FormFixture;
using hintstest::WithFacts;

// A hint window that counts its invalidations (those made while it
// activates apart), can raise in FitToWorkArea and shows its protected parts.
class TProbeHintWindow : public TcxCustomHintWindow {
    AE_CLASS(TProbeHintWindow, TcxCustomHintWindow)
public:
    explicit TProbeHintWindow(TComponent* owner) : TcxCustomHintWindow(owner) {}

    // Counts calls made through the virtual method, which includes those from the class library
    // itself.
    int Invalidates = 0;
    int InvalidatesInActivation = 0;
    // InvalidatesInActivation when FitToWorkArea ran: after the text was set.
    int InvalidatesBeforeFit = -1;
    bool RaiseInFit = false;

    void Invalidate() override {
        ++Invalidates;
        // Tells apart the repaints an activation causes itself. The count depends on InActivation
        // being true for the whole activation.
        if (InActivation()) ++InvalidatesInActivation;
        TcxCustomHintWindow::Invalidate();
    }
    // Serves as a mark in the middle of ActivateHint: the text is already set and the window is
    // not yet shown. A value of -1 in InvalidatesBeforeFit means this step was not reached.
    void FitToWorkArea(TRect& rect) override {
        InvalidatesBeforeFit = InvalidatesInActivation;
        // Thrown before the base adjusts the rect, so the activation is left halfway, as when one
        // of its steps fails.
        if (RaiseInFit) throw Exception(L"fit failed");
        TcxCustomHintWindow::FitToWorkArea(rect);
    }
    // Asks for the creation parameters without creating a window, so they can be compared with the
    // styles of the real one later.
    TCreateParams Params() {
        TCreateParams params;
        CreateParams(params);
        return params;
    }
    // Lets a test choose the time since the last hint without waiting for it.
    void SetLastShown(DWORD tick) { lastShownTick_ = tick; }
};

// The AnimateWindow calls made while it is wrapped: (time, flags).
std::vector<std::pair<DWORD, DWORD>> g_animations;
// Filled by the binder script when it wraps AnimateWindow; the recording function calls through
// it, so it must be set first.
FARPROC g_realAnimateWindow = nullptr;

// Has the signature and calling convention of the real function, because it is called in its
// place. It passes the call on, so the window really appears and can be checked for visibility.
BOOL WINAPI RecordingAnimateWindow(HWND window, DWORD time, DWORD flags) {
    g_animations.emplace_back(time, flags);
    return reinterpret_cast<TAnimateWindowProc>(reinterpret_cast<void*>(g_realAnimateWindow))(window, time, flags);
}

TRect PrimaryWorkArea() {
    // The centre of the primary screen picks its monitor, and the work area leaves out the
    // taskbar.
    const TPoint centre{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
    return GetMonitorWorkArea(centre);
}

TEST(HintWindowParams, BorderAndTopmostByBorderedAndPlainHint) {
    struct Case {
        // The border is there when either setting asks for it; topmost does not depend on them.
        bool bordered, plain, border;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        auto* window = new TProbeHintWindow(nullptr);
        window->SetBordered(c.bordered);
        window->SetPlainHint(c.plain);
        const TCreateParams params = window->Params();
        EXPECT_EQ((params.Style & WS_BORDER) != 0, c.border) << "bordered " << c.bordered << ", plain " << c.plain;
        EXPECT_NE(params.ExStyle & WS_EX_TOPMOST, 0u) << "bordered " << c.bordered << ", plain " << c.plain;
        // Creates the window, so the same styles are checked once as parameters and once as
        // Windows reports them.
        window->HandleNeeded();
        EXPECT_EQ((GetWindowLongW(window->Handle(), GWL_STYLE) & WS_BORDER) != 0, c.border);
        EXPECT_NE(GetWindowLongW(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        TObject::Free(window);
    }
}

TEST(HintWindowMessages, EraseIsAnsweredWithoutErasingUnlessAsked) {
    auto* window = new TProbeHintWindow(nullptr);
    window->SetBounds(0, 0, 40, 20);
    window->HandleNeeded();
    testsupport::TDib dib(40, 20);
    // The answer 1 tells Windows that the background is done, and the white pixel shows that
    // nothing was drawn.
    EXPECT_EQ(SendMessageW(window->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dib.DC()), 0), 1);
    EXPECT_TRUE(testsupport::Is(dib.At(5, 5), RGB(255, 255, 255)));
    // With erasing on, the same message fills the bitmap with the tooltip background colour.
    window->SetEraseBackground(true);
    SendMessageW(window->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dib.DC()), 0);
    EXPECT_TRUE(testsupport::Is(dib.At(5, 5), SystemColor(COLOR_INFOBK)));
    TObject::Free(window);
}

TEST(HintWindowMessages, TextChangeRepaintsOnlyOutsideActivation) {
    auto* window = new TProbeHintWindow(nullptr);
    window->HandleNeeded();
    // Creating the handle may invalidate as well, so the count starts after it.
    window->Invalidates = 0;
    window->Perform(CM_TEXTCHANGED, 0, 0);
    EXPECT_EQ(window->Invalidates, 1) << "outside an activation the class library repaints";
    const TRect work = PrimaryWorkArea();
    window->ActivateHint(TRect{work.left + 10, work.top + 10, work.left + 110, work.top + 30}, L"New text");
    EXPECT_EQ(window->Caption(), L"New text");
    // Zero proves two things: FitToWorkArea ran, since the start value is -1, and setting the text
    // did not repaint up to that point.
    EXPECT_EQ(window->InvalidatesBeforeFit, 0) << "the text set by the activation repainted";
    TObject::Free(window);
}

// With a work area of 1920 x 1040 at (0, 0), a 100 x 40 window set to (1910, 1035) ends at (1820,
// 1000). A window that is too wide keeps its width and starts at the left edge, so the beginning
// of the text stays visible.
TEST(HintWindowBounds, KeptInsideTheWorkArea) {
    const TRect work = PrimaryWorkArea();
    const int workWidth = work.right - work.left;
    struct Case {
        const char* name;
        int left, top, width, height;
        int expectedLeft, expectedTop;
    } cases[] = {
        {"wider than the work area", work.left + 50, work.top + 10, workWidth + 100, 30, work.left, work.top + 10},
        {"past the bottom right", work.right - 10, work.bottom - 5, 100, 40, work.right - 100, work.bottom - 40},
        {"left of and above it", work.left - 30, work.top - 30, 100, 40, work.left, work.top},
        {"inside", work.left + 20, work.top + 30, 100, 40, work.left + 20, work.top + 30},
    };
    for (const Case& c : cases) {
        auto* window = new TProbeHintWindow(nullptr);
        window->SetBounds(c.left, c.top, c.width, c.height);
        EXPECT_EQ(window->Left(), c.expectedLeft) << c.name;
        EXPECT_EQ(window->Top(), c.expectedTop) << c.name;
        // Fitting moves the window and does not shrink it, even when it is wider than the work
        // area.
        EXPECT_EQ(window->Width(), c.width) << c.name;
        TObject::Free(window);
    }
}

using HintWindowActivation = FormFixture;

TEST_F(HintWindowActivation, ShowsInTheWorkAreaWithoutTakingActivationOrFocus) {
    const TRect work = PrimaryWorkArea();
    SetCursorPos((work.left + work.right) / 2, (work.top + work.bottom) / 2);
    auto* window = new TProbeHintWindow(nullptr);
    // Goes through the interface, as a caller that does not know the window's class would. The
    // area set here must be gone once the activation is over.
    Supports<IcxHintAreaBounds>(static_cast<TObject*>(window))->SetHintAreaBounds(TRect{1, 2, 3, 4}, true);
    EXPECT_TRUE(testsupport::SameRect(window->HintArea(), TRect{1, 2, 3, 4}));
    EXPECT_TRUE(window->UseCursorPos());
    // A region left from an earlier look goes: a plain hint has none.
    SetWindowRgn(window->Handle(), CreateRectRgn(0, 0, 5, 5), FALSE);
    // Under load a late focus event of an earlier test can take the
    // activation from the form after the fixture saw it active: make sure
    // it is active again before the hint shows.
    if (GetActiveWindow() != form->Handle()) SetForegroundWindow(form->Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->Handle(); }));
    // Read before the hint appears, so the comparison below catches a focus change the hint would
    // cause.
    const HWND focus = GetFocus();
    const DWORD before = GetTickCount();
    // The rect is 100 x 40 and reaches 90 past the right and 30 past the bottom edge, so it fits
    // just by moving.
    window->ActivateHint(TRect{work.right - 10, work.bottom - 10, work.right + 90, work.bottom + 30}, L"Hint");
    const DWORD after = GetTickCount();
    const HWND hint = window->Handle();
    EXPECT_TRUE(IsWindowVisible(hint));
    EXPECT_NE(GetActiveWindow(), hint);
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_EQ(GetFocus(), focus);
    EXPECT_TRUE(testsupport::SameRect(window->HintArea(), TRect{}));
    // Unsigned differences make one comparison check both ends: with before 1000 and after 1016, a
    // tick of 1010 gives 10 <= 16, while 990 wraps to a huge number and fails. It also holds when
    // the counter wraps.
    EXPECT_LE(window->LastShownTick() - before, after - before);
    EXPECT_FALSE(window->InActivation());
    RECT shown{};
    GetWindowRect(hint, &shown);
    EXPECT_EQ(shown.right - shown.left, 100);
    EXPECT_EQ(shown.bottom - shown.top, 40);
    EXPECT_LE(shown.right, work.right);
    EXPECT_LE(shown.bottom, work.bottom);
    // The window was moved during the activation, so the control's own bounds have to agree with
    // what Windows reports.
    EXPECT_EQ(window->Left(), shown.left) << "the bounds follow the window";
    // GetWindowRgn copies into a region that must already exist. It answers ERROR when the window
    // has none, which is the expected result here.
    const TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(hint, region.Get()), ERROR) << "the window region was not removed";
    TObject::Free(window);
}

TEST_F(HintWindowActivation, AStepThatRaisesStillEndsTheActivation) {
    auto* window = new TProbeHintWindow(nullptr);
    window->RaiseInFit = true;
    const TRect work = PrimaryWorkArea();
    // Zero is an old tick, so the check below passes when the activation stamps a new one although
    // the step raised.
    window->SetLastShown(0);
    const DWORD before = GetTickCount();
    EXPECT_THROW(window->ActivateHint(TRect{work.left, work.top, work.left + 50, work.top + 20}, L"Hint"),
                 Exception);
    // If the flag stayed set after the exception, later text changes would go on being kept from
    // repainting.
    EXPECT_FALSE(window->InActivation());
    EXPECT_LE(GetTickCount() - window->LastShownTick(), GetTickCount() - before);
    EXPECT_EQ(window->InvalidatesBeforeFit, 0);
    TObject::Free(window);
}

TEST_F(HintWindowActivation, AnimatesAsTheTooltipSettingsSay) {
    const TRect work = PrimaryWorkArea();
    const TRect rect{work.left + 10, work.top + 10, work.left + 110, work.top + 30};
    struct Case {
        const char* name;
        bool animation, fade;
        int kind;
        // The first number is the time passed to AnimateWindow, 100 ms, and the second its flags.
        // An empty list means the function is not called.
        std::vector<std::pair<DWORD, DWORD>> expected;
    } cases[] = {
        {"animation off (as in the test prefix)", false, false, cxhaAutomatic, {}},
        {"animation on, fade off", true, false, cxhaAutomatic, {{100, AW_VER_POSITIVE | AW_SLIDE}}},
        {"animation and fade on", true, true, cxhaAutomatic, {{100, AW_BLEND | AW_SLIDE}}},
        {"animation on, kind 9", true, true, cxhaNone, {}},
    };
    for (const Case& c : cases) {
        WithFacts(
            [&](TSystemFactsScope& facts) {
                // The settings are replaced for the one case, so the result does not depend on how
                // the machine is set up.
                facts.SetSystemParameter(SPI_GETTOOLTIPANIMATION, BoolBytes(c.animation));
                facts.SetSystemParameter(SPI_GETTOOLTIPFADE, BoolBytes(c.fade));
            },
            [&] {
                TBinderScript script;
                // Wrapped before the window is created and activated, so the call is recorded; the
                // real address goes to g_realAnimateWindow.
                script.Wrap(L"user32.dll", "AnimateWindow", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingAnimateWindow)),
                            &g_realAnimateWindow);
                g_animations.clear();
                auto* window = new TProbeHintWindow(nullptr);
                window->SetAnimateKind(c.kind);
                // A second ago is past the 250 ms limit, so just the settings and the kind decide
                // whether the hint animates.
                window->SetLastShown(GetTickCount() - 1000);
                window->ActivateHint(rect, L"Hint");
                EXPECT_EQ(g_animations, c.expected) << c.name;
                EXPECT_EQ(window->WasAnimated(), !c.expected.empty()) << c.name;
                // The hint has to appear in the cases without animation too.
                EXPECT_TRUE(IsWindowVisible(window->Handle())) << c.name;
                // At once again: too soon for an animation.
                g_animations.clear();
                window->ActivateHint(rect, L"Hint");
                EXPECT_TRUE(g_animations.empty()) << c.name;
                EXPECT_FALSE(window->WasAnimated()) << c.name;
                TObject::Free(window);
            });
    }
    // Checked after all cases, so neither the animated nor the plain way of showing may have taken
    // the activation from the form.
    EXPECT_EQ(GetActiveWindow(), form->Handle());
}

TEST_F(HintWindowActivation, ActivateHintWindowMovesTheWindowToTheApplication) {
    auto* window = new TProbeHintWindow(nullptr);
    // Starts under the form, so the move to the application's window is a real change and not the
    // state it began in.
    window->SetParentWindow(form->Handle());
    const TRect work = PrimaryWorkArea();
    ActivateHintWindow(window, TRect{work.left + 10, work.top + 10, work.left + 60, work.top + 30}, L"Hint");
    EXPECT_EQ(window->ParentWindow(), Application->Handle());
    // Asks Windows for the owner as well, since the control's own record could change without the
    // window following.
    EXPECT_EQ(GetWindow(window->Handle(), GW_OWNER), Application->Handle());
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    TObject::Free(window);
}

TEST_F(HintWindowActivation, LeavesNoHandlesAfterAHundredActivations) {
    auto* window = new TProbeHintWindow(nullptr);
    const TRect work = PrimaryWorkArea();
    const TRect rect{work.left + 10, work.top + 10, work.left + 110, work.top + 30};
    EXPECT_EQ(testsupport::HandlesLeftBy([&] {
                  window->ActivateHint(rect, L"Hint");
                  // Handles what the activation posted, painting included, inside the measured
                  // step, so handles taken there are counted too.
                  PumpMessages();
                  // Hides the window so that the next round shows it again and does not activate
                  // one already visible.
                  ShowWindow(window->Handle(), SW_HIDE);
              }),
              0);
    TObject::Free(window);
}

}  // namespace hints_window_test
