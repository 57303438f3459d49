// The bar over its life: a system-colour change reaching it through its
// form, and the windows, GDI objects and timers it leaves (none).
#include "tests/barsext_statusbar/statusbartest.h"

#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/controls/extctrls.h"
#include "platform/rtl/scopeguard.h"
#include "tests/support/handlescheck.h"
#include "tests/support/syscolourchange.h"

namespace {

using namespace sbtest;

TEST(StatusBarLifetimeTest, SystemColourChangeRefreshesTheOffice11Colours) {
    TGripForm* form = MakeForm();
    const TScopeGuard freeForm([form] { form->Free(); });
    const TMainWindowBars bars = MakeMainWindowBars(form);
    bars.Lower->Update();
    const TColor before = Office11BackgroundLight();
    {
        // The colours of the system come back when the scope ends.
        const testsupport::TSystemColourChange change(form->Handle());
        const TColor after = Office11BackgroundLight();
        EXPECT_NE(Rgb(after), Rgb(before));
        RECT update{};
        EXPECT_TRUE(GetUpdateRect(bars.Lower->Handle(), &update, FALSE)) << "the bar repaints";
        const auto dib = Render(bars.Lower);
        EXPECT_TRUE(Is(dib->At(100, 0), after));
        EXPECT_TRUE(Is(dib->At(PanelBounds(bars.Lower, 1).left, 10), MixColors(Office11BackgroundDark(), clBlack, 90)));
    }
    EXPECT_EQ(Rgb(Office11BackgroundLight()), Rgb(before));
}

// Creating, painting and freeing bars of the Office11 and the standard
// painter (whose grip copies through bitmaps of its own) a hundred times.
TEST(StatusBarLifetimeTest, LeavesNoWindowsOrGdiObjects) {
    TGripForm* form = MakeForm();
    const TScopeGuard freeForm([form] { form->Free(); });
    const int windows = ThreadWindowCount();
    const int left = testsupport::HandlesLeftBy([&] {
        for (TdxStatusBarPaintStyle style : {stpsOffice11, stpsStandard}) {
            TdxStatusBar* bar = MakeBar(form, LowerPanels, style);
            Render(bar);
            bar->Free();
        }
    });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

// A bar with a panel of each style (the container with a control in it)
// made, painted and freed 50 times.
TEST(StatusBarLifetimeTest, BarsWithEveryStyleLeaveNothing) {
    TGripForm* form = MakeForm();
    const TScopeGuard freeForm([form] { form->Free(); });
    const int windows = ThreadWindowCount();
    const int timers = LiveTimerCount();
    const int left = testsupport::HandlesLeftBy(
        [&] {
            TdxStatusBar* bar = MakeBar(form, {{L"Text", 80}});
            for (const wchar_t* style : {L"TdxStatusBarStateIndicatorPanelStyle",
                                         L"TdxStatusBarKeyboardStatePanelStyle", L"TdxStatusBarContainerPanelStyle"})
                bar->Panels()->Add()->SetPanelStyleClassName(style);
            auto* lamps = static_cast<TdxStatusBarStateIndicatorPanelStyle*>(bar->Panels()->GetItem(1)->PanelStyle());
            lamps->Indicators()->Add()->SetIndicatorType(sitGreen);
            auto* holder = static_cast<TdxStatusBarContainerPanelStyle*>(bar->Panels()->GetItem(3)->PanelStyle());
            (new TPanel(form))->SetParent(holder->Container());
            PumpMessages();
            Render(bar);
            Render(holder->Container());
            bar->Free();
        },
        50);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_EQ(LiveTimerCount(), timers);
}

}  // namespace
