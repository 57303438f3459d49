// The bar manager's hints on a real display: resting the real pointer on a
// toolbar button shows its short hint with the shortcut in the bar hint
// window, in the manager's font or the system's status font; the next
// button within the quick-show period shows at once; a disabled button
// only with hints for disabled items; nothing while customizing; the
// pauses of a plain hint and of a screen tip, whose window is a pixel wider
// and taller than its layout and rounded; no animation; hiding frees the
// layout; an exception in the show timer reaches the application's handler;
// and a hundred hints leave no window or handle behind. The waits have
// generous bounds and never measure a pause.
#include "../support/itemfixture.h"

#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/screenpoints.h"
#include "../support/testsupport.h"
#include "../support/barsenvironment.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"
#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/messages/cxMessageWindows.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/hints/dxScreenTip.h"
#include "ui/foundation/hints/dxScreenTipWindow.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace bars_hints_test {

using itemcontrol_test::Fixture;
using testsupport::Centre;

TdxBarHintWindow* HintWindow() { return dynamic_cast<TdxBarHintWindow*>(dxBarHintWindow()); }

TRect WindowBounds(TWinControl* window) {
    RECT r{};
    GetWindowRect(window->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

bool HintVisible() {
    THintWindow* window = dxBarHintWindow();
    return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
}

// The text a plain hint shows (its layout's), empty without one.
std::wstring ShownText() {
    TdxBarHintWindow* window = HintWindow();
    auto* viewInfo = window ? dynamic_cast<TdxBarHintViewInfo*>(window->ViewInfo()) : nullptr;
    return viewInfo ? viewInfo->Helper()->HintText() : std::wstring();
}

// A shown toolbar at (100, 100) of buttons, over which the real pointer
// rests.
struct HintFixture : Fixture {
    TTestBar* bar = nullptr;
    bool pointerAway = false;

    HintFixture() {
        manager->SetShowShortCutInHint(true);
        bar = NewBar(false);
        bar->SetBounds(100, 100, 200, 300);
        // The pointer starts away from the bar, so that no button is
        // selected before a test rests on it.
        const POINT away{700, 600};
        pointerAway = testsupport::MovePointerTo(away) && WindowFromPoint(away) != bar->Handle();
    }
    ~HintFixture() {
        manager->HideHint();
        TObject::Free(bar);
        // The process's hint window and its timers go as they do when the
        // last manager leaves, so that no quick-show period reaches the
        // next test.
        dxBarFreeHintWindow();
    }

    TdxBarButton* AddButton(const std::wstring& caption, const std::wstring& hint, TShortCut shortCut = 0) {
        EXPECT_TRUE(pointerAway);
        auto* item = NewItem<TdxBarButton>(caption);
        item->SetHint(hint);
        item->SetShortCut(shortCut);
        Show(bar, item);
        bar->Layout();
        bar->ShowWindowNoActivate();
        return item;
    }
    TdxBarItemControl* ControlOf(TdxBarItem* item) const { return item->GetLinks(0)->Control(); }
    // The real pointer onto the client point p of the bar, the move then
    // handled by the bar (WM_MOUSEMOVE at once, as the system sends it).
    bool RestOn(const TPoint& p) {
        POINT screen{p.x, p.y};
        ClientToScreen(bar->Handle(), &screen);
        if (!testsupport::MovePointerTo(screen)) return false;
        SendMessageW(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        return true;
    }
    bool RestOn(TdxBarItem* item) { return RestOn(Centre(ControlOf(item)->GetItemRect())); }
    // A point of the bar below every button.
    TPoint EmptyPoint() const { return TPoint{100, 280}; }
};

// ---------------------------------------------------------------------------
// Text and font
// ---------------------------------------------------------------------------

TEST(BarHints, TheShortHintFollowedByTheShortcutInParenthesesAsTheOptionsSay) {
    const struct {
        const char* name;
        TShortCut shortCut;
        bool showShortCutInHint;
        bool applicationShortCuts;
        const wchar_t* expected;
    } cases[] = {
        {"a shortcut, shown by the manager", ShortCut(L'O', ssCtrl), true, false, L"Open (Ctrl+O)"},
        {"no shortcut", 0, true, true, L"Open"},
        {"a shortcut, shown by neither", ShortCut(L'O', ssCtrl), false, false, L"Open"},
        {"a shortcut, shown by the application", ShortCut(L'O', ssCtrl), false, true, L"Open (Ctrl+O)"},
    };
    const bool applicationShortCuts = Application->HintShortCuts();
    const TScopeGuard restore([&] { Application->SetHintShortCuts(applicationShortCuts); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HintFixture f;
        f.manager->SetShowShortCutInHint(c.showShortCutInHint);
        Application->SetHintShortCuts(c.applicationShortCuts);
        TdxBarButton* open = f.AddButton(L"Open", L"Open|Opens a file", c.shortCut);
        ASSERT_TRUE(f.RestOn(open));
        ASSERT_TRUE(testsupport::PumpUntil(HintVisible, 10000));
        EXPECT_EQ(ShownText(), c.expected);
        auto* viewInfo = dynamic_cast<TdxBarHintViewInfo*>(HintWindow()->ViewInfo());
        ASSERT_NE(viewInfo, nullptr);
        EXPECT_EQ(viewInfo->Manager, f.manager);
        EXPECT_FALSE(HintWindow()->ShowingScreenTip());
        // Below the pointer, not over the button.
        RECT window{};
        GetWindowRect(HintWindow()->Handle(), &window);
        POINT cursor{};
        GetCursorPos(&cursor);
        EXPECT_GT(window.top, cursor.y);
    }
}

TEST(BarHints, TheManagersFontUnlessItUsesTheSystemFont) {
    HintFixture f;
    // Unscaled, so that the size set is the size drawn.
    f.manager->SetScaled(false);
    f.manager->SetUseSystemFont(false);
    f.manager->Font()->SetName(L"Tahoma");
    f.manager->Font()->SetSize(15);
    TdxNonClientMetrics metrics{};
    ASSERT_TRUE(dxSystemInfo()->GetParameter(SPI_GETNONCLIENTMETRICS, &metrics, sizeof(metrics)));
    const std::wstring statusFont = metrics.lfStatusFont.lfFaceName;
    ASSERT_NE(statusFont, L"Tahoma") << "the case needs a status font of another face";

    testsupport::TDib dib(50, 50);
    TcxPaintCanvas* canvas = cxPaintCanvas();
    const struct {
        const char* name;
        TdxBarManager* manager;
        bool useSystemFont;
        std::wstring face;
    } cases[] = {
        {"the manager's font", f.manager, false, L"Tahoma"},
        {"the system font", f.manager, true, statusFont},
        {"no manager", nullptr, false, statusFont},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.manager) {
            c.manager->Font()->SetName(L"Tahoma");
            c.manager->Font()->SetSize(15);
            c.manager->SetUseSystemFont(c.useSystemFont);
        }
        TdxBarHintViewInfo viewInfo(c.manager, TPoint{0, 0}, L"", L"Open");
        canvas->BeginPaintDC(dib.DC());
        viewInfo.Helper()->SetHintFont(canvas);
        EXPECT_EQ(canvas->GetFont()->Name(), c.face);
        canvas->EndPaint();
    }

    // A shown hint measures in the manager's font: the larger the font, the
    // taller the window.
    f.manager->SetUseSystemFont(false);
    TdxBarButton* open = f.AddButton(L"Open", L"Open");
    const auto shownHeight = [&](int size) {
        f.manager->Font()->SetSize(size);
        f.manager->HideHint();
        if (!f.RestOn(f.EmptyPoint()) || !f.RestOn(open) || !testsupport::PumpUntil(HintVisible, 10000)) return -1L;
        return static_cast<long>(WindowBounds(HintWindow()).bottom - WindowBounds(HintWindow()).top);
    };
    const int small = shownHeight(8);
    const int large = shownHeight(24);
    ASSERT_GT(small, 0);
    EXPECT_GT(large, small + 10);
}

// ---------------------------------------------------------------------------
// When a hint shows
// ---------------------------------------------------------------------------

TEST(BarHints, TheNextButtonWithinTheQuickShowPeriodShowsAtOnce) {
    HintFixture f;
    TdxBarButton* open = f.AddButton(L"Open", L"Open");
    TdxBarButton* save = f.AddButton(L"Save", L"Save");
    ASSERT_TRUE(f.RestOn(open));
    ASSERT_TRUE(testsupport::PumpUntil(HintVisible, 10000));
    // Off the buttons the hint goes, and the quick-show period starts.
    ASSERT_TRUE(f.RestOn(f.EmptyPoint()));
    EXPECT_FALSE(HintVisible());
    ASSERT_TRUE(f.RestOn(save));
    EXPECT_TRUE(HintVisible()) << "shown with the move, without the show pause";
    EXPECT_EQ(ShownText(), L"Save");
    // While a hint is up the next one replaces it at once as well.
    ASSERT_TRUE(f.RestOn(open));
    EXPECT_TRUE(HintVisible());
    EXPECT_EQ(ShownText(), L"Open");
}

TEST(BarHints, ADisabledButtonShowsItsHintOnlyWithHintsForDisabledItems) {
    for (const bool forDisabled : {true, false}) {
        SCOPED_TRACE(forDisabled ? "hints for disabled items" : "no hints for disabled items");
        HintFixture f;
        f.manager->SetShowHintForDisabledItems(forDisabled);
        TdxBarButton* open = f.AddButton(L"Open", L"Open");
        open->SetEnabled(false);
        ASSERT_TRUE(f.RestOn(open));
        ASSERT_EQ(f.manager->HintObject(), f.ControlOf(open)) << "the pause runs for the button";
        if (forDisabled) {
            EXPECT_TRUE(testsupport::PumpUntil(HintVisible, 10000));
            EXPECT_EQ(ShownText(), L"Open");
        } else {
            // Once the pause is over the request ends without a hint.
            EXPECT_TRUE(testsupport::PumpUntil([&] { return f.manager->HintObject() == nullptr; }, 10000));
            EXPECT_FALSE(HintVisible());
        }
    }
}

TEST(BarHints, NoHintWhileCustomizingAndOneUpBeforeStillGoes) {
    HintFixture f;
    TdxBarButton* open = f.AddButton(L"Open", L"Open");
    ASSERT_TRUE(f.RestOn(open));
    ASSERT_TRUE(testsupport::PumpUntil(HintVisible, 10000));
    f.manager->SetCustomizing(true);
    const TScopeGuard endCustomizing([&] { f.manager->SetCustomizing(false); });
    f.manager->HideHint();
    EXPECT_FALSE(HintVisible()) << "the hint up when customizing began goes";
    f.manager->ShowHintFor(true, L"Open", f.ControlOf(open));
    EXPECT_EQ(f.manager->HintObject(), nullptr) << "the request is ignored";
    f.manager->ShowHintFor(true, L"Open", f.ControlOf(open));
    // Time for a pause's timer to fire, had the request started one.
    testsupport::PumpFor(100);
    EXPECT_FALSE(HintVisible());
}

// A button under the resting pointer, its hint up and the bar's hint its
// text (what the program's status bar shows), loses its control while its
// link stays (the link hidden) or with its link (the item freed): the hint
// goes at once, the bar's hint empties and nothing stays selected.
TEST(BarHints, ASelectedButtonWhoseControlGoesTakesItsHintWithIt) {
    const struct {
        const char* name;
        std::function<void(TdxBarButton*)> removal;
    } cases[] = {
        {"its link hidden", [](TdxBarButton* item) { item->GetLinks(0)->SetVisible(false); }},
        {"the item freed", [](TdxBarButton* item) { item->Free(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HintFixture f;
        TdxBarButton* open = f.AddButton(L"Open", L"Open|Opens a file");
        f.AddButton(L"Save", L"Save");
        ASSERT_TRUE(f.RestOn(open));
        ASSERT_TRUE(testsupport::PumpUntil(HintVisible, 10000));
        ASSERT_EQ(ShownText(), L"Open");
        ASSERT_EQ(f.bar->Hint(), L"Opens a file");
        c.removal(open);
        EXPECT_FALSE(HintVisible()) << "the hint of the gone button stays up";
        EXPECT_EQ(f.bar->Hint(), L"") << "the bar keeps the gone button's hint";
        EXPECT_EQ(f.bar->GetSelectedControl(), nullptr);
        EXPECT_EQ(f.manager->SelectedItemControl(), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Screen tips, pauses, animation, the layout's life
// ---------------------------------------------------------------------------

TEST(BarHints, PausesRectangleAndRegionOfAPlainHintAndOfAScreenTip) {
    HintFixture f;
    auto* repository = new TdxScreenTipRepository(f.form.get());
    TdxScreenTip* tip = repository->Items()->AddTip();
    tip->Header()->SetText(L"Open");
    tip->Description()->SetText(L"Opens a file from the disk.");
    TdxBarButton* plain = f.AddButton(L"Save", L"Save");
    TdxBarButton* withTip = f.AddButton(L"Open", L"Open|Opens a file", ShortCut(L'O', ssCtrl));
    withTip->SetScreenTip(tip);

    const struct {
        const char* name;
        TdxBarButton* button;
        bool screenTip;
        int showPause, hidePause;
    } cases[] = {
        {"plain hint", plain, false, 1000, 10000},
        {"screen tip", withTip, true, 900, 200000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.manager->HideHint();
        ASSERT_TRUE(f.RestOn(f.EmptyPoint()));
        ASSERT_TRUE(f.RestOn(c.button));
        ASSERT_TRUE(testsupport::PumpUntil(HintVisible, 10000));
        TdxBarHintWindow* window = HintWindow();
        EXPECT_EQ(window->ShowingScreenTip(), c.screenTip);
        EXPECT_EQ(window->ShowsScreenTip(), c.screenTip);
        EXPECT_EQ(dynamic_cast<TdxBarScreenTipViewInfo*>(window->ViewInfo()) != nullptr, c.screenTip);
        EXPECT_EQ(f.manager->GetShowHintPause(), c.showPause);
        EXPECT_EQ(f.manager->GetHideHintPause(), c.hidePause);
        const TRect bounds = window->ViewInfo()->GetBoundsRect();
        const TRect shown = WindowBounds(window);
        const int extra = c.screenTip ? 1 : 0;
        EXPECT_EQ(shown.right - shown.left, bounds.right - bounds.left + extra);
        EXPECT_EQ(shown.bottom - shown.top, bounds.bottom - bounds.top + extra);
        // A screen tip's window has the rounded region of its own size
        // (the system keeps its rectangles, so the boxes are compared); a
        // plain hint has none.
        TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
        const int kind = GetWindowRgn(window->Handle(), region.Get());
        if (c.screenTip) {
            TRegionHandle expected(CreateRoundRectRgn(0, 0, shown.right - shown.left, shown.bottom - shown.top, 2, 2));
            RECT box{}, expectedBox{};
            GetRgnBox(region.Get(), &box);
            GetRgnBox(expected.Get(), &expectedBox);
            EXPECT_NE(kind, ERROR);
            EXPECT_TRUE(EqualRect(&box, &expectedBox))
                << box.right << " x " << box.bottom << ", expected " << expectedBox.right << " x " << expectedBox.bottom;
        } else {
            EXPECT_EQ(kind, ERROR) << "no region";
        }
    }
    // The screen tip's header carries the shortcut.
    auto* viewInfo = dynamic_cast<TdxBarScreenTipViewInfo*>(HintWindow()->ViewInfo());
    ASSERT_NE(viewInfo, nullptr);
    EXPECT_EQ(viewInfo->ScreenTip(), tip);
    auto* helper = static_cast<TdxScreenTipViewInfoHelper*>(viewInfo->ViewHelper());
    ASSERT_NE(helper->FindBand(stbHeader), nullptr);
    EXPECT_EQ(helper->FindBand(stbHeader)->Text(), L"Open (Ctrl+O)");
    ASSERT_NE(helper->FindBand(stbDescription), nullptr);
    EXPECT_GT(helper->FindBand(stbDescription)->TextHeight(), 0) << "plain text measures under Wine";
}

// The AnimateWindow calls made while it is wrapped.
int g_animations = 0;
FARPROC g_realAnimateWindow = nullptr;

BOOL WINAPI RecordingAnimateWindow(HWND window, DWORD time, DWORD flags) {
    ++g_animations;
    return reinterpret_cast<TAnimateWindowProc>(reinterpret_cast<void*>(g_realAnimateWindow))(window, time, flags);
}

// A button with a screen tip and no hint text of its own still shows the
// screen tip.
TEST(BarHints, AScreenTipShowsForAButtonWithoutHintText) {
    HintFixture f;
    auto* repository = new TdxScreenTipRepository(f.form.get());
    TdxScreenTip* tip = repository->Items()->AddTip();
    tip->Header()->SetText(L"Open");
    tip->Description()->SetText(L"Opens a file from the disk.");
    TdxBarButton* open = f.AddButton(L"Open", L"");
    open->SetScreenTip(tip);
    ASSERT_TRUE(f.RestOn(open));
    ASSERT_TRUE(testsupport::PumpUntil(HintVisible, 10000)) << "no screen tip showed";
    EXPECT_TRUE(HintWindow()->ShowingScreenTip());
    EXPECT_NE(dynamic_cast<TdxBarScreenTipViewInfo*>(HintWindow()->ViewInfo()), nullptr);
}

TEST(BarHints, TheWindowNeverAnimatesAndHidingFreesItsLayout) {
    const std::vector<unsigned char> on{1, 0, 0, 0};
    TSystemFactsScope facts;
    facts.SetSystemParameter(SPI_GETTOOLTIPANIMATION, on);
    facts.SetSystemParameter(SPI_GETTOOLTIPFADE, on);
    TBinderScript script;
    script.Wrap(L"user32.dll", "AnimateWindow", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingAnimateWindow)),
                &g_realAnimateWindow);
    g_animations = 0;

    HintFixture f;
    TdxBarButton* open = f.AddButton(L"Open", L"Open");
    ASSERT_TRUE(f.RestOn(open));
    ASSERT_TRUE(testsupport::PumpUntil(HintVisible, 10000));
    EXPECT_EQ(HintWindow()->AnimateKind(), cxhaNone);
    EXPECT_FALSE(HintWindow()->WasAnimated());
    EXPECT_EQ(g_animations, 0);
    ASSERT_NE(HintWindow()->ViewInfo(), nullptr);
    f.manager->HideHint();
    EXPECT_FALSE(HintVisible());
    EXPECT_EQ(HintWindow()->ViewInfo(), nullptr);
}

// ---------------------------------------------------------------------------
// Failures and leaks
// ---------------------------------------------------------------------------

TEST(BarHints, AnExceptionInTheShowPauseReachesTheApplicationsHandler) {
    HintFixture f;
    TdxBarButton* open = f.AddButton(L"Open", L"Open");
    auto* action = new TAction(f.form.get());
    action->SetCaption(L"Open");
    action->SetHint(L"Open");
    action->OnHint = [](std::wstring&, bool&) { throw Exception(L"hint failed"); };
    open->SetAction(action);
    std::vector<std::wstring> handled;
    Application->OnException = [&](TObject*, Exception& error) { handled.push_back(error.Message()); };
    const TScopeGuard restore([] { Application->OnException = nullptr; });
    ASSERT_TRUE(f.RestOn(open));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !handled.empty(); }, 10000));
    EXPECT_EQ(handled, std::vector<std::wstring>{L"hint failed"});
    EXPECT_FALSE(HintVisible());
}

TEST(BarHints, AHundredHintsShownAndHiddenLeaveNoWindowOrHandle) {
    HintFixture f;
    auto* repository = new TdxScreenTipRepository(f.form.get());
    TdxScreenTip* tip = repository->Items()->AddTip();
    tip->Header()->SetText(L"Open");
    tip->Description()->SetText(L"Opens a file.");
    TdxBarButton* plain = f.AddButton(L"Save", L"Save");
    TdxBarButton* withTip = f.AddButton(L"Open", L"Open");
    withTip->SetScreenTip(tip);
    // The first hint comes after the pause; from then on each hides (off a
    // button) and the next shows within the quick-show period.
    f.manager->ShowHintFor(true, L"Save", f.ControlOf(plain));
    ASSERT_TRUE(testsupport::PumpUntil(HintVisible, 10000));
    int round = 0;
    const int windows = testsupport::CountThreadWindows();
    const int leftHandles = testsupport::HandlesLeftBy([&] {
        TdxBarButton* button = ++round % 2 ? withTip : plain;
        f.manager->ShowHintFor(true, std::wstring(), nullptr);
        ASSERT_FALSE(HintVisible());
        f.manager->ShowHintFor(true, button->Caption(), f.ControlOf(button));
        ASSERT_TRUE(HintVisible()) << "round " << round;
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    });
    EXPECT_EQ(leftHandles, 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
}

}  // namespace bars_hints_test
