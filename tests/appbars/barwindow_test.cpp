// The main window's bars as a user meets them in the real window, under
// real input: a toolbar dragged by its grip docks at every edge of the
// window (left of the command panel too); what the toolbars show is
// repainted when the Customize dialog closes and when a toolbar is added
// or deleted, and is their commands' state while the Welcome dialog is up
// at the start; and pictures of the window playing, customized and maximized
// (saved beside the test program for review).
#include "tests/appbars/barsinfront.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/appdialogs.h"
#include "appmodel/globals.h"
#include "imaging/pngimage_graphic.h"
#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/graphics/graphics.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/fadewait.h"
#include "tests/support/realinput.h"
#include "ui/barsext/statusbar/dxStatusBar.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/graphics/dxOffice11.h"

namespace barwindow_test {

using namespace barsinfront;

class BarWindowTest : public BarsInFrontTest {
protected:
    // The window made at a known place and size, shown and in front, the
    // focus in the editor, the bar layout as designed.
    void MakeActive() {
        DeleteBarStore();
        Make(L"Velmora");
        form->SetBounds(40, 40, 1300, 720);
        BringToFront();
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
    // The screen rectangle of the form's client area.
    TRect ClientScreenRect() const {
        const TPoint origin = form->ClientToScreen(TPoint{0, 0});
        return TRect{origin.x, origin.y, origin.x + form->ClientWidth(), origin.y + form->ClientHeight()};
    }
    static TRect ScreenRectOf(HWND wnd) {
        RECT r{};
        GetWindowRect(wnd, &r);
        return TRect{r.left, r.top, r.right, r.bottom};
    }
    // The point on the toolbar's grip: the non-client strip before its
    // client area, half way down.
    static POINT GripOf(TdxBar* bar) {
        TdxBarControl* window = dxBarToolbarWindow(bar);
        const TRect docked = ToolbarScreenRect(bar);
        const TPoint clientOrigin = window->ClientToScreen(TPoint{0, 0});
        return POINT{(docked.left + clientOrigin.x) / 2, (docked.top + docked.bottom) / 2};
    }
};

// The left button pressed at `from`, the pointer taken half way and on to
// `to`, held there until `arrived` holds (at most 5 s: the drag's loop
// docks a floating toolbar over a dock zone only on its docking timer) and
// released; all through the system's input queue, the moves and the
// release from a thread timer while the drag's loop runs. Whether every
// step happened and `arrived` held before the release.
::testing::AssertionResult DragAndHold(POINT from, POINT to, const std::function<bool()>& arrived) {
    if (!testsupport::MovePointerTo(from)) return ::testing::AssertionFailure() << "the pointer did not move";
    const auto at = [](POINT p) {
        POINT now{};
        GetCursorPos(&now);
        return std::abs(now.x - p.x) <= 1 && std::abs(now.y - p.y) <= 1;
    };
    int step = 0, ticks = 0, held = 0;
    bool seen = false;
    testsupport::TTicker ticker([&] {
        ++ticks;
        const POINT half{(from.x + to.x) / 2, (from.y + to.y) / 2};
        if (step < 2) {
            const POINT target = step == 0 ? half : to;
            if (at(target)) {
                ++step;
            } else if (ticks % 10 == 1) {
                INPUT input = testsupport::PointerMoveInput(target);
                SendInput(1, &input, sizeof(input));
            }
        } else if (step == 2) {
            seen = arrived();
            if (seen || ++held > 500) {
                INPUT input = testsupport::LeftButtonInput(false);
                SendInput(1, &input, sizeof(input));
                ++step;
            }
        }
    });
    INPUT down = testsupport::LeftButtonInput(true);
    SendInput(1, &down, sizeof(down));
    const bool done =
        PumpUntil([&] { return step == 3 && GetAsyncKeyState(VK_LBUTTON) >= 0 && !GetCapture(); }, 20000);
    if (!done) {
        INPUT up = testsupport::LeftButtonInput(false);
        SendInput(1, &up, sizeof(up));
        PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) >= 0; }, 3000);
        testsupport::PumpUntilIdle();
        return ::testing::AssertionFailure() << "the drag did not end (step " << step << ")";
    }
    if (!seen) return ::testing::AssertionFailure() << "held at the target, it never arrived";
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Docking at every edge
// ---------------------------------------------------------------------------

// The Transport toolbar dragged by its grip to a point just inside each
// edge of the window's client area docks in that edge's dock site, and the
// site lies along that edge: the left one left of the command panel, the
// bottom one right above the status bars; from the left edge it goes back
// to the top. Its window stands inside the client area, turned across for
// the left and right edges.
TEST_F(BarWindowTest, AToolbarDraggedToEachEdgeOfTheWindowDocksThere) {
    MakeActive();
    TdxBar* transport = bars().Bar(L"Transport");
    ASSERT_NE(transport, nullptr);
    ASSERT_EQ(transport->DockingStyle(), dsTop);
    TdxBars* all = bars().Manager()->Bars();
    struct TEdge {
        const char* Name;
        TdxBarDockingStyle Style;
    };
    for (const TEdge edge : {TEdge{"left", dsLeft}, TEdge{"top", dsTop}, TEdge{"right", dsRight}, TEdge{"bottom", dsBottom},
                             TEdge{"top again", dsTop}}) {
        SCOPED_TRACE(edge.Name);
        const TRect client = ClientScreenRect();
        const int midX = (client.left + client.right) / 2, midY = (client.top + client.bottom) / 2;
        RECT status{};
        GetWindowRect(chrome().StatusBar(1)->Handle(), &status);
        const TRect top = ScreenRectOf(all->GetDockControl(dsTop)->Handle());
        POINT to{};
        switch (edge.Style) {
        case dsLeft: to = POINT{client.left + 3, midY}; break;
        case dsRight: to = POINT{client.right - 4, midY}; break;
        case dsBottom: to = POINT{midX, status.top - 3}; break;
        default: to = POINT{client.left + 200, top.bottom - 3}; break;
        }
        TdxDockControl* site = all->GetDockControl(edge.Style);
        ASSERT_NE(site, nullptr);
        const POINT from = GripOf(transport);
        ASSERT_TRUE(DragAndHold(from, to, [&] {
            TdxBarControl* window = dxBarToolbarWindow(transport);
            return window && window->DockingStyle() == edge.Style && window->DockControl() == site;
        }));
        ASSERT_TRUE(PumpUntil([&] { return transport->DockingStyle() == edge.Style; }))
            << "the toolbar did not dock; its style is " << static_cast<int>(transport->DockingStyle());
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        TdxBarControl* window = dxBarToolbarWindow(transport);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsDocked());
        EXPECT_EQ(transport->GetRealDockControl(), site);
        EXPECT_TRUE(IsWindowVisible(window->Handle()));
        const TRect bar = ToolbarScreenRect(transport), siteRect = ScreenRectOf(site->Handle());
        EXPECT_TRUE(bar.left >= client.left && bar.right <= client.right && bar.top >= client.top &&
                    bar.bottom <= client.bottom)
            << "the toolbar (" << bar.left << ", " << bar.top << ")-(" << bar.right << ", " << bar.bottom
            << ") is outside the client area";
        const bool across = edge.Style == dsLeft || edge.Style == dsRight;
        EXPECT_EQ(bar.bottom - bar.top > bar.right - bar.left, across) << "the toolbar is not turned for its edge";
        const TRect panel = ScreenRectOf(chrome().CommandPanel().Quick()->Handle());
        switch (edge.Style) {
        case dsLeft:
            EXPECT_EQ(siteRect.left, client.left) << "the left site is not at the window's edge";
            EXPECT_LE(siteRect.right, panel.left) << "the left site is not left of the command panel";
            break;
        case dsRight: EXPECT_EQ(siteRect.right, client.right); break;
        case dsBottom: EXPECT_EQ(siteRect.bottom, status.top) << "the bottom site is not right above the status bars"; break;
        default: EXPECT_EQ(siteRect.top, client.top); break;
        }
    }
}

// ---------------------------------------------------------------------------
// Repaints
// ---------------------------------------------------------------------------

// The pixels of a capture at which two captures of the same screen area
// differ by more than a trace; with the first such place.
int Distance(TColor a, TColor b) {
    const COLORREF p = static_cast<COLORREF>(a), q = static_cast<COLORREF>(b);
    return std::abs(GetRValue(p) - GetRValue(q)) + std::abs(GetGValue(p) - GetGValue(q)) +
           std::abs(GetBValue(p) - GetBValue(q));
}
struct TDifference {
    int Pixels = 0;
    int X = -1, Y = -1;
};
TDifference Compare(const TWindowCapture& a, const TWindowCapture& b) {
    TDifference d;
    const int w = std::min(a.Bitmap->Width(), b.Bitmap->Width()), h = std::min(a.Bitmap->Height(), b.Bitmap->Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Distance(a.Pixel(x, y), b.Pixel(x, y)) > 6) {
                if (d.Pixels++ == 0) {
                    d.X = x;
                    d.Y = y;
                }
            }
    return d;
}

// The top dock site as the screen shows it, the pointer away over the
// editor and every change drawn.
TWindowCapture TopDockOnScreen(TMainForm* form, TdxBarManager* manager) {
    const TPoint away = form->EditorControl()->ClientToScreen(
        TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
    testsupport::MovePointerTo(POINT{away.x, away.y});
    EXPECT_TRUE(testsupport::PumpUntilFadesEnd()) << "a hot button's fade did not end";
    return CaptureScreenOf(manager->Bars()->GetDockControl(dsTop)->Handle());
}

// With no document most toolbar buttons are disabled and drawn so. The
// Customize dialog opened and closed again, the menu bar and toolbars show
// on the screen exactly what they showed before: no button stays drawn as
// enabled (or in colour) until the pointer passes over it.
TEST_F(BarWindowTest, TheToolbarsShowWhatTheyShowedBeforeOnceTheCustomizeDialogCloses) {
    MakeActive();
    TdxBarManager* manager = bars().Manager();
    TdxBarItemLink* cut = LinkOf(bars().Bar(L"File")->ItemLinks(), L"Cut");
    ASSERT_NE(cut, nullptr);
    ASSERT_FALSE(cut->Item()->Enabled()) << "with no document Cut is disabled";
    const TWindowCapture before = TopDockOnScreen(form, manager);

    manager->SetCustomizing(true);
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog did not open";
    auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr);
    // Clear of the toolbars.
    const TRect top = ScreenRectOf(manager->Bars()->GetDockControl(dsTop)->Handle());
    dialog->SetBounds(dialog->Left(), top.bottom + 40, dialog->Width(), dialog->Height());
    EXPECT_TRUE(testsupport::PumpUntilFadesEnd());
    // While customizing the commands show as enabled: a look that would
    // stay behind.
    ASSERT_GT(Compare(before, CaptureScreenOf(manager->Bars()->GetDockControl(dsTop)->Handle())).Pixels, 0);
    dialog->BClose->Click();
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() == nullptr; })) << "the dialog did not close";
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(form->Handle()); }));

    const TWindowCapture after = TopDockOnScreen(form, manager);
    const TDifference d = Compare(before, after);
    EXPECT_EQ(d.Pixels, 0) << "first at (" << d.X << ", " << d.Y << ") of the top dock site";
}

// What the screen shows of window and its children that a full repaint
// changes: stale pixels.
TDifference StaleOnScreen(HWND window) {
    const TWindowCapture shown = CaptureScreenOf(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    testsupport::PumpUntilIdle();
    return Compare(shown, CaptureScreenOf(window));
}

// A toolbar added while customizing docks in a new row of the top dock site
// and deleted again leaves it; each change leaves nothing stale on the
// screen, and after the deletion the site shows what it showed before.
TEST_F(BarWindowTest, AToolbarAddedAndDeletedWhileCustomizingLeavesNoStalePixels) {
    MakeActive();
    TdxBarManager* manager = bars().Manager();
    const HWND top = manager->Bars()->GetDockControl(dsTop)->Handle();
    const int rows = manager->Bars()->GetDockControl(dsTop)->GetRowCount();
    manager->SetCustomizing(true);
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog did not open";
    TCustomForm* dialog = dxBarCustomizingForm();
    dialog->SetBounds(dialog->Left(), ScreenRectOf(top).bottom + 80, dialog->Width(), dialog->Height());
    const TWindowCapture before = TopDockOnScreen(form, manager);

    TdxBar* added = manager->AddToolbar(false, false);
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        TdxBarControl* window = dxBarToolbarWindow(added);
        return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
    })) << "the new toolbar is not shown";
    EXPECT_EQ(added->DockingStyle(), dsTop);
    EXPECT_EQ(added->Row(), rows) << "not in a new last row";
    TopDockOnScreen(form, manager);
    TDifference d = StaleOnScreen(top);
    EXPECT_EQ(d.Pixels, 0) << "after adding: first at (" << d.X << ", " << d.Y << ")";

    TObject::Free(added);  // as the dialog's Delete does
    TopDockOnScreen(form, manager);
    d = StaleOnScreen(top);
    EXPECT_EQ(d.Pixels, 0) << "after deleting: first at (" << d.X << ", " << d.Y << ")";
    EXPECT_EQ(ScreenRectOf(top).bottom - ScreenRectOf(top).top, before.Bitmap->Height());
    d = Compare(before, TopDockOnScreen(form, manager));
    EXPECT_EQ(d.Pixels, 0) << "not as before: first at (" << d.X << ", " << d.Y << ")";
}

// The pointer rested on a button of each toolbar and taken away again: no
// hot look stays behind.
TEST_F(BarWindowTest, AHoverThatEndsLeavesNoHotLookBehind) {
    MakeActive();
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(44100, 1000, 3000);
    form->ActionListUpdate();
    TdxBarManager* manager = bars().Manager();
    const HWND top = manager->Bars()->GetDockControl(dsTop)->Handle();
    struct TCase {
        const wchar_t* Bar;
        const wchar_t* Caption;
    };
    for (const TCase c : {TCase{L"Effect", L"&Amplify"}, TCase{L"Effect", L"Ech&o"}, TCase{L"Transport", L"&Play"},
                          TCase{L"File", L"Open"}}) {
        SCOPED_TRACE(UTF8Encode(c.Caption));
        const TWindowCapture before = TopDockOnScreen(form, manager);
        TdxBarItemLink* link = LinkOf(bars().Bar(c.Bar)->ItemLinks(), c.Caption);
        ASSERT_TRUE(link && link->Control());
        const TRect r = link->ItemRect();
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(link->GetBarControl(), Centre(r))));
        ASSERT_TRUE(PumpUntil([&] { return link->Control() && link->Control()->IsDrawnSelected(); }))
            << "the pointer over the button does not select it";
        EXPECT_TRUE(testsupport::PumpUntilFadesEnd()) << "the fade into the hot look did not end";
        const TWindowCapture after = TopDockOnScreen(form, manager);
        TDifference d = Compare(before, after);
        EXPECT_EQ(d.Pixels, 0) << "first at (" << d.X << ", " << d.Y << ")";
        d = StaleOnScreen(top);
        EXPECT_EQ(d.Pixels, 0) << "stale: first at (" << d.X << ", " << d.Y << ")";
    }
}

// The program as it starts: the window shown, and 200 ms later the Welcome
// dialog over it (the program's own, modal). While the dialog is up the
// toolbars show the state of their commands (with no document most are
// disabled, and only the file commands are in colour): the top dock site,
// where the dialog does not cover it, shows what it shows once the dialog
// has closed and nothing changed the commands.
TEST_F(BarWindowTest, WhileTheWelcomeDialogIsUpTheToolbarsShowTheirCommandsState) {
    realDialogs = true;
    TShellScript shell;  // the companion program is not started
    DeleteBarStore();
    Make(L"Velmora");
    ASSERT_TRUE(TGlobalVars::ShowStartDialog) << "the Welcome dialog is on by default";
    form->SetBounds(40, 20, 1300, 940);
    TdxBarManager* manager = bars().Manager();
    TdxBarItemLink* cut = LinkOf(bars().Bar(L"File")->ItemLinks(), L"Cut");
    ASSERT_NE(cut, nullptr);
    // The pointer rests away from the bars, low over the window.
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{form->Left() + 60, form->Top() + 900}));

    // Taken from within the dialog's modal loop: once it is shown and every
    // change is drawn, the top dock site as the screen shows it; then the
    // dialog is closed.
    TWindowCapture during{};
    RECT dialogRect{};
    bool busy = false, taken = false, disabled = false, cutEnabled = true;
    testsupport::TTicker ticker([&] {
        if (busy || taken) return;
        TWelcomeStartForm* welcome = nullptr;
        for (int i = 0; i < Screen->FormCount() && !welcome; ++i)
            welcome = dynamic_cast<TWelcomeStartForm*>(Screen->Forms(i));
        if (!welcome || !welcome->HandleAllocated() || !IsWindowVisible(welcome->Handle())) return;
        busy = true;
        testsupport::PumpUntilIdle();
        disabled = !IsWindowEnabled(form->Handle());
        cutEnabled = cut->Item()->Enabled();
        GetWindowRect(welcome->Handle(), &dialogRect);
        during = CaptureScreenOf(manager->Bars()->GetDockControl(dsTop)->Handle());
        taken = true;
        PostMessageW(welcome->Handle(), WM_CLOSE, 0, 0);
        busy = false;
    });
    // The program's loop (TApplication::Run): a message at a time, an idle
    // pass (the commands' updates) whenever none waits; the ticker's timer
    // wakes it.
    form->Show();
    const DWORD start = GetTickCount();
    while (!taken && GetTickCount() - start < 20000) Application->HandleMessage();
    ASSERT_TRUE(taken) << "the Welcome dialog did not show";
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(form->Handle()); })) << "the dialog did not close";
    EXPECT_TRUE(disabled) << "the dialog was not modal";
    EXPECT_FALSE(cutEnabled) << "with no document Cut is disabled";

    const TWindowCapture after = TopDockOnScreen(form, manager);
    const TRect dock = ScreenRectOf(manager->Bars()->GetDockControl(dsTop)->Handle());
    // The rows of the site above the dialog.
    const int rows = std::min<int>(dock.bottom, dialogRect.top) - dock.top;
    ASSERT_GT(rows, 100) << "the dialog covers the toolbars";
    TDifference d;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < after.Bitmap->Width(); ++x)
            if (Distance(during.Pixel(x, y), after.Pixel(x, y)) > 6 && d.Pixels++ == 0) {
                d.X = x;
                d.Y = y;
            }
    EXPECT_EQ(d.Pixels, 0) << "first at (" << d.X << ", " << d.Y << ") of the top dock site";
}

// The screen's pixels over window as they stand: what has been drawn so
// far, with nothing waiting to be repainted drawn first.
TWindowCapture ScreenAsItStands(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    TWindowCapture capture;
    capture.Bitmap = std::make_unique<TBitmap>(r.right - r.left, r.bottom - r.top, pf32bit);
    // Wine copies what its windows drew out to the screen when the thread
    // waits.
    GdiFlush();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    TWindowDC screen(nullptr);
    BitBlt(capture.Bitmap->Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, screen.Get(), r.left, r.top,
           SRCCOPY | CAPTUREBLT);
    GdiFlush();
    return capture;
}

// The program as it starts: showing and painting the window keep its queue
// busy past the after-show timer, so no idle pass comes before the Welcome
// dialog opens (a loop without idle passes stands for it here). At the
// moment the dialog shows, before it is drawn, the screen already shows
// the toolbars and the command panel in their commands' state, as they
// show once the dialog has closed: not the window as built (every command
// enabled, every Quick Edit group shown), waiting to be repainted behind
// the dialog.
TEST_F(BarWindowTest, WhenTheWelcomeDialogOpensTheWindowAlreadyShowsItsCommandsState) {
    realDialogs = true;
    TShellScript shell;  // the companion program is not started
    DeleteBarStore();
    Make(L"Velmora");
    ASSERT_TRUE(TGlobalVars::ShowStartDialog) << "the Welcome dialog is on by default";
    form->SetBounds(40, 20, 1300, 940);
    TdxBarManager* manager = bars().Manager();
    const HWND top = manager->Bars()->GetDockControl(dsTop)->Handle();
    const HWND panel = chrome().CommandPanel().Quick()->Handle();
    // The pointer rests away from the bars, over the editor.
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{form->Left() + 1100, form->Top() + 800}));

    // Taken as the dialog is being shown, then the dialog is closed.
    static std::function<void(const CWPSTRUCT&)> heard;
    TWindowCapture topShown{}, panelShown{};
    bool shown = false;
    heard = [&](const CWPSTRUCT& m) {
        if (shown || m.message != WM_SHOWWINDOW || !m.wParam) return;
        if (!dynamic_cast<TWelcomeStartForm*>(FindControl(m.hwnd))) return;
        shown = true;
        topShown = ScreenAsItStands(top);
        panelShown = ScreenAsItStands(panel);
        PostMessageW(m.hwnd, WM_CLOSE, 0, 0);
    };
    const HHOOK hook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HC_ACTION && heard) heard(*reinterpret_cast<const CWPSTRUCT*>(lParam));
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    form->Show();
    const DWORD start = GetTickCount();
    while (!shown && GetTickCount() - start < 20000) {
        Application->ProcessMessages();
        if (!shown) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    UnhookWindowsHookEx(hook);
    heard = nullptr;
    ASSERT_TRUE(shown) << "the Welcome dialog did not show";
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(form->Handle()); })) << "the dialog did not close";
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(chrome().QuickGroupVisible(L"Edit")) << "with no document the Edit group is hidden";

    TDifference d = Compare(topShown, TopDockOnScreen(form, manager));
    EXPECT_EQ(d.Pixels, 0) << "first at (" << d.X << ", " << d.Y << ") of the top dock site";
    d = Compare(panelShown, CaptureScreenOf(panel));
    EXPECT_EQ(d.Pixels, 0) << "first at (" << d.X << ", " << d.Y << ") of the command panel";
}

// Every docked toolbar's client area shows its background gradient along
// its first and last rows, under its buttons too: nothing there is left
// unpainted (it showed as dark lines above and below the buttons, which
// stopped short of the toolbar's end).
TEST_F(BarWindowTest, EachToolbarsBackgroundFillsTheFirstAndLastRowsOfItsClientArea) {
    MakeActive();
    TdxBarManager* manager = bars().Manager();
    TopDockOnScreen(form, manager);
    const auto within = [](TColor c, TColor a, TColor b) {
        const COLORREF p = static_cast<COLORREF>(ColorToRGB(c)), x = static_cast<COLORREF>(ColorToRGB(a)),
                       y = static_cast<COLORREF>(ColorToRGB(b));
        const auto in = [](int v, int l, int h) { return v >= std::min(l, h) - 6 && v <= std::max(l, h) + 6; };
        return in(GetRValue(p), GetRValue(x), GetRValue(y)) && in(GetGValue(p), GetGValue(x), GetGValue(y)) &&
               in(GetBValue(p), GetBValue(x), GetBValue(y));
    };
    for (const wchar_t* name : {L"File", L"Effect", L"Transport"}) {
        SCOPED_TRACE(UTF8Encode(name));
        TdxBarControl* window = dxBarToolbarWindow(bars().Bar(name));
        ASSERT_NE(window, nullptr);
        const TWindowCapture shot = CaptureScreenOf(window->Handle());
        const TRect bounds = ScreenRectOf(window->Handle());
        const TPoint origin = window->ClientToScreen(TPoint{0, 0});
        TRect mark{};
        if (window->IsMarkVisible()) window->GetMarkRect(mark);
        const int rows[] = {0, window->ClientHeight() - 1};
        for (const int y : rows) {
            int off = 0, first = -1;
            for (int x = 0; x < window->ClientWidth(); ++x) {
                if (x >= mark.left && x < mark.right) continue;
                const TColor c = shot.Pixel(origin.x + x - bounds.left, origin.y + y - bounds.top);
                if (!within(c, Office11BackgroundLight(), Office11BackgroundDark())) {
                    if (off++ == 0) first = x;
                }
            }
            EXPECT_EQ(off, 0) << "client row " << y << ": first at " << first;
        }
    }
}

// ---------------------------------------------------------------------------
// Pictures for review
// ---------------------------------------------------------------------------

// The part of the screen rectangle r that lies on the screen (a maximized
// window's frame lies beyond it), saved as a PNG of that name beside the
// test program; whether it was written.
bool SaveScreenArea(TRect r, const std::wstring& fileName) {
    r.left = std::max<int>(r.left, 0);
    r.top = std::max<int>(r.top, 0);
    r.right = std::min<int>(r.right, GetSystemMetrics(SM_CXSCREEN));
    r.bottom = std::min<int>(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    if (r.right <= r.left || r.bottom <= r.top) return false;
    testsupport::PumpUntilIdle();
    GdiFlush();
    TBitmap picture(r.right - r.left, r.bottom - r.top, pf32bit);
    {
        TWindowDC screen(nullptr);
        BitBlt(picture.Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, screen.Get(), r.left, r.top,
               SRCCOPY | CAPTUREBLT);
    }
    GdiFlush();
    TPNGObject png;
    png.Assign(&picture);
    const std::wstring path = ExtractFilePath(Application->ExeName()) + fileName;
    DeleteFileW(path.c_str());
    png.SaveToFile(path);
    return FileExists(path);
}

// The window as a user meets it, saved beside the test program: playing
// (Stop and Pause enabled), with the Customize dialog open over the editor,
// and maximized (the bars across the whole width). Each picture shows no
// stale pixel in the bars.
TEST_F(BarWindowTest, PicturesOfTheWindowPlayingCustomizedAndMaximized) {
    MakeActive();
    form->SetBounds(0, 0, 1500, 700);
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(441000, 44100, 220500);
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});  // playing
    form->ActionListUpdate();
    chrome().SetMeterPercent(0, 70);
    chrome().SetMeterPercent(1, 55);
    TdxBarManager* manager = bars().Manager();
    const HWND top = manager->Bars()->GetDockControl(dsTop)->Handle();
    EXPECT_TRUE(chrome().ItemEnabled(L"dxBarButtonStop"));
    EXPECT_TRUE(chrome().ItemEnabled(L"dxBarButtonPause"));
    TopDockOnScreen(form, manager);
    TDifference d = StaleOnScreen(top);
    EXPECT_EQ(d.Pixels, 0) << "playing: first at (" << d.X << ", " << d.Y << ")";
    CaptureForReview(L"appbars_window_playing.png", true);

    manager->SetCustomizing(true);
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog did not open";
    auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr);
    dialog->PageControl->SetActivePage(dialog->tsItems);
    const TPoint editor = form->EditorControl()->ClientToScreen(TPoint{40, 20});
    dialog->SetBounds(editor.x, editor.y, dialog->Width(), dialog->Height());
    TopDockOnScreen(form, manager);
    d = StaleOnScreen(top);
    EXPECT_EQ(d.Pixels, 0) << "customizing: first at (" << d.X << ", " << d.Y << ")";
    const TRect shown = ScreenRectOf(dialog->Handle()), window = ScreenRectOf(form->Handle());
    EXPECT_TRUE(shown.left >= window.left && shown.right <= window.right && shown.bottom <= window.bottom)
        << "the dialog is not inside the picture";
    CaptureForReview(L"appbars_window_customize.png", true);
    dialog->BClose->Click();
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() == nullptr; })) << "the dialog did not close";

    form->SetWindowState(wsMaximized);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(form->Handle()) != FALSE; })) << "the window is not maximized";
    TopDockOnScreen(form, manager);
    const TRect client = ClientScreenRect(), dock = ScreenRectOf(top);
    EXPECT_EQ(dock.left, client.left);
    EXPECT_EQ(dock.right, client.right) << "the top dock site does not span the window";
    d = StaleOnScreen(top);
    EXPECT_EQ(d.Pixels, 0) << "maximized: first at (" << d.X << ", " << d.Y << ")";
    EXPECT_TRUE(SaveScreenArea(ScreenRectOf(form->Handle()), L"appbars_window_maximized.png"));
    form->SetWindowState(wsNormal);
}

}  // namespace barwindow_test
