// Floating toolbars on screen, with the Office11 painter on a shown form
// built like the main window (a menu bar and toolbars of buttons in the top
// site): their sizes and edges, the rescue onto the work area, hit testing
// of the floating frame, the double click that floats or docks, drags run
// through the bars' modal loop (steps driven from a thread timer, the
// pointer placed with SetCursorPos before each step), the owner's
// activation and display changes, the capture window, and the windows and
// GDI objects that floating, docking and freeing leave behind.

#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/testsupport.h"
#include "../support/ticker.h"
#include "platform/controls/forms.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarCaptionButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/messages/cxControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace floating_test {

TdxBarControl* Window(TdxBar* bar) { return dxBarToolbarWindow(bar); }

// A manager whose painter class a test may choose.
class TFloatingManager : public TdxBarManager {
    AE_CLASS(TFloatingManager, TdxBarManager)
public:
    explicit TFloatingManager(TComponent* owner) : TdxBarManager(owner) {}
    TClass GetPainterClass() const override {
        return painterClass ? painterClass : TdxBarManager::GetPainterClass();
    }
    TClass painterClass = nullptr;
};

// A painter that leaves the close button of floating captions to the
// system.
class TSystemClosePainter : public TdxBarOffice11Painter {
    AE_CLASS(TSystemClosePainter, TdxBarOffice11Painter)
public:
    TSystemClosePainter() = default;
    bool BarCaptionHitTestsAsClient() override { return true; }
};

TRect ScreenRect(TdxBarControl* window) {
    RECT r{};
    GetWindowRect(window->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// A shown, active form with a menu bar (row 0) and two toolbars of buttons
// (rows 1 and 2) in its top site, and a floating toolbar of six buttons.
struct Fixture {
    Fixture() {
        form->SetBounds(80, 80, 640, 360);
        manager->SetStyle(bmsOffice11);
        manager->SetHideFloatingBarsWhenInactive(false);
        manager->BeginUpdate();
        menu = NewBar(L"Menu", dsTop, 0, 2);
        menu->SetIsMainMenu(true);
        file = NewBar(L"File", dsTop, 1, 3);
        effects = NewBar(L"Effects", dsTop, 2, 3);
        floating = NewBar(L"Floating", dsNone, 0, 6);
        floating->SetDockedDockingStyle(dsNone);
        floating->SetFloatLeft(300);
        floating->SetFloatTop(300);
        for (TdxBar* bar : {menu, file, effects, floating}) bar->SetVisible(true);
        manager->EndUpdate();
        top = manager->Bars()->GetDockControl(dsTop);
        form->Show();
        SetForegroundWindow(form->Handle());
        testsupport::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }, 3000);
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TFloatingManager* manager = new TFloatingManager(form.get());
    TdxBar* menu = nullptr;
    TdxBar* file = nullptr;
    TdxBar* effects = nullptr;
    TdxBar* floating = nullptr;
    TdxDockControl* top = nullptr;

    TdxBar* NewBar(const std::wstring& caption, TdxBarDockingStyle style, int row, int buttons) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->SetCaption(caption);
        bar->SetDockingStyle(style);
        if (style != dsNone) bar->SetRow(row);
        for (int i = 0; i < buttons; ++i) {
            auto* button = new TdxBarButton(form.get());
            button->SetCaption(caption + IntToStr(i));
            bar->ItemLinks()->AddItem(button);
        }
        return bar;
    }
};

// The window of bar, floating, with the cursor on its caption (left of the
// close button) in screen coordinates.
POINT CaptionPoint(TdxBarControl* window) {
    TRect caption{};
    window->GetCaptionRect(caption);
    const TPoint p = window->ClientToScreen(TPoint{caption.left + 8, (caption.top + caption.bottom) / 2});
    return POINT{p.x, p.y};
}

// One drag through the bars' loop: the press at `press` starts it, then on
// every tick of a thread timer the next step runs until it answers true.
// A drag still running after the steps (or 5 s) is ended with a release,
// and the answer is false.
bool Drag(HWND window, POINT press, const std::vector<std::function<bool()>>& steps) {
    SetCursorPos(press.x, press.y);
    SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(press.x, press.y));
    std::size_t next = 0;
    int ticks = 0;
    bool overran = false;
    testsupport::TTicker ticker([&] {
        if (next < steps.size()) {
            if (steps[next]()) ++next;
        } else if (!overran) {
            overran = true;
            PostMessageW(GetCapture(), WM_LBUTTONUP, 0, 0);
        }
        if (++ticks == 500 && !overran) {
            overran = true;
            PostMessageW(GetCapture(), WM_LBUTTONUP, 0, 0);
        }
    });
    POINT client = press;
    ScreenToClient(window, &client);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    return !overran;
}
bool Drag(TdxBarControl* window, POINT press, const std::vector<std::function<bool()>>& steps) {
    return Drag(window->Handle(), press, steps);
}

// Steps of a drag.
std::function<bool()> MoveTo(POINT p) {
    return [p] {
        SetCursorPos(p.x, p.y);
        PostMessageW(GetCapture(), WM_MOUSEMOVE, 0, 0);
        return true;
    };
}
std::function<bool()> Post(UINT msg, WPARAM wParam = 0) {
    return [msg, wParam] {
        PostMessageW(GetCapture(), msg, wParam, 0);
        return true;
    };
}
std::function<bool()> Until(std::function<bool()> done) { return done; }
// Real Ctrl down or up through SendInput, sent again every few ticks until
// the system's key state says so (under Wine a pointer event makes the
// system read the modifiers from the display again, which never saw Ctrl).
std::function<bool()> Ctrl(bool down) {
    return [down, ticks = 0]() mutable {
        if (ticks++ % 5 == 0) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = VK_CONTROL;
            input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
            SendInput(1, &input, sizeof(input));
        }
        return IsCtrlPressed() == down;
    };
}
std::function<bool()> Check(std::function<void()> check) {
    return [check] {
        check();
        return true;
    };
}

// ---------------------------------------------------------------------------
// Sizes and edges
// ---------------------------------------------------------------------------

// WM_SIZING with edge on rect r; answers the rectangle the window made of it.
RECT Sizing(TdxBarControl* window, int edge, RECT r) {
    SendMessageW(window->Handle(), WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
    return r;
}

TEST(FloatingSizes, TheWindowFloatsAtItsStoredPlaceAsAnOwnedPopup) {
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsDocked());
    const LONG_PTR style = GetWindowLongPtrW(window->Handle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD),
              static_cast<LONG_PTR>(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(GetWindow(window->Handle(), GW_OWNER), f.form->Handle());
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    const TRect r = ScreenRect(window);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 300);
    // Never floated before: its six buttons in one row.
    const TRect first = f.floating->ItemLinks()->GetItem(0)->ItemRect();
    const TRect last = f.floating->ItemLinks()->GetItem(5)->ItemRect();
    EXPECT_EQ(first.top, last.top);
}

// The floating caption's colours come from the painter through the window;
// a client point maps to the screen by the window's client origin.
TEST(FloatingSizes, TheCaptionColoursAreThePaintersAndClientPointsMapToTheScreen) {
    const struct {
        const char* name;
        TdxBarManagerStyle style;
        TColor caption, text;
    } cases[] = {
        {"flat", bmsFlat, clInactiveCaption, clCaptionText},
        {"standard", bmsStandard, clInactiveCaption, clCaptionText},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.manager->SetStyle(c.style);
        TdxBarControl* window = Window(f.floating);
        ASSERT_NE(window, nullptr) << c.name;
        // The standard painter's caption is active only with an active
        // application main form, which this test program has not.
        EXPECT_EQ(window->GetCaptionColor(), c.caption) << c.name;
        EXPECT_EQ(window->GetCaptionTextColor(), c.text) << c.name;
        POINT expected{5, 6};
        MapWindowPoints(window->Handle(), nullptr, &expected, 1);
        TPoint screen{};
        window->ClientToScreenPoint(TPoint{5, 6}, screen);
        EXPECT_EQ(screen.x, expected.x) << c.name;
        EXPECT_EQ(screen.y, expected.y) << c.name;
    }
}

TEST(FloatingSizes, EdgesSnapToTheLayoutAndCornersDoNotSize) {
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    const TRect start = ScreenRect(window);
    const int frame = f.floating->GetBorderWidth(dsNone);
    const int button = f.floating->ItemLinks()->GetItem(0)->ItemRect().right -
                       f.floating->ItemLinks()->GetItem(0)->ItemRect().left;
    ASSERT_GT(button, 5);

    // Narrowed to nothing: the narrowest floating toolbar, at least 51
    // pixels and the mark with the close button.
    const RECT narrowest = Sizing(window, WMSZ_RIGHT, RECT{start.left, start.top, start.left + 1, start.bottom});
    TSize close{};
    window->GetPainter()->GetCaptionButtonSize(close);
    EXPECT_GE(narrowest.right - narrowest.left - frame, std::max<int>(51, window->GetMarkSize() + close.cx));
    EXPECT_EQ(narrowest.right - narrowest.left, window->GetMinWidth(dsNone) + frame);

    // Three and a half buttons wide: the width of three, and two rows.
    const RECT wrapped = Sizing(window, WMSZ_RIGHT,
                                RECT{start.left, start.top, start.left + frame + 3 * button + button / 2, start.bottom});
    EXPECT_EQ(wrapped.left, start.left);
    EXPECT_LT(wrapped.right - wrapped.left, frame + 3 * button + button / 2);
    EXPECT_GE(wrapped.right - wrapped.left, frame + 3 * button);
    EXPECT_GT(wrapped.bottom - wrapped.top, start.bottom - start.top);
    // The left edge keeps the right one in place.
    const RECT fromLeft = Sizing(window, WMSZ_LEFT,
                                 RECT{start.right - frame - 3 * button - button / 2, start.top, start.right, start.bottom});
    EXPECT_EQ(fromLeft.right, start.right);
    EXPECT_EQ(fromLeft.right - fromLeft.left, wrapped.right - wrapped.left);

    for (int corner : {WMSZ_TOPLEFT, WMSZ_TOPRIGHT, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT}) {
        const RECT r = Sizing(window, corner, RECT{start.left - 40, start.top - 40, start.right + 40, start.bottom + 40});
        EXPECT_TRUE(EqualRect(&r, &start)) << "corner " << corner;
    }
    const RECT high = Sizing(window, WMSZ_RIGHT, RECT{start.left, -100, start.right, -100 + start.bottom - start.top});
    EXPECT_EQ(high.top, -15);
}

// The top and bottom edges ask for a height: the toolbar takes the widest
// layout of its six buttons that is at least that high (shortening its rows
// pixel by pixel from one row), and the edge that is not dragged stays.
// Asked for a bounded layout, it keeps the narrowest one that stays lower.
TEST(FloatingSizes, TheTopAndBottomEdgesGiveTheWidestLayoutThatReachesTheDraggedHeight) {
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    TdxBarItemLinks* links = f.floating->ItemLinks();
    const TRect start = ScreenRect(window);
    const int frameWidth = f.floating->GetBorderWidth(dsNone);
    const int frameHeight = f.floating->GetBorderHeight(dsNone);
    const TRect first = links->GetItem(0)->ItemRect();
    const int w = first.right - first.left, h = first.bottom - first.top;
    for (int i = 0; i < links->Count(); ++i) {
        ASSERT_EQ(links->GetItem(i)->ItemRect().top, first.top) << "one row at the start";
        ASSERT_EQ(links->GetItem(i)->ItemRect().right - links->GetItem(i)->ItemRect().left, w);
    }
    ASSERT_GE(2 * w, window->GetMinWidth(dsNone));
    struct Case {
        int rowsAsked;
        int perRow;
        int rows;
    } const cases[] = {{1, 6, 1}, {2, 5, 2}, {3, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowsAsked);
        const RECT down = Sizing(window, WMSZ_BOTTOM,
                                 RECT{start.left, start.top, start.right, start.top + frameHeight + c.rowsAsked * h});
        EXPECT_EQ(down.left, start.left);
        EXPECT_EQ(down.top, start.top);
        EXPECT_EQ(down.right - down.left, frameWidth + c.perRow * w);
        EXPECT_EQ(down.bottom - down.top, frameHeight + c.rows * h);
        const RECT up = Sizing(window, WMSZ_TOP,
                               RECT{start.left, start.bottom - frameHeight - c.rowsAsked * h, start.right, start.bottom});
        EXPECT_EQ(up.bottom, start.bottom);
        EXPECT_EQ(up.right - up.left, frameWidth + c.perRow * w);
        EXPECT_EQ(up.bottom - up.top, frameHeight + c.rows * h);
    }
    TSize bounded{};
    window->CalcBarSizeAcross(dsNone, 3 * h, bounded, true);
    EXPECT_EQ(bounded.cx, 3 * w);
    EXPECT_EQ(bounded.cy, 2 * h);
}

// While the toolbar is not dragged, the point where the cursor holds it in
// a docking style keeps the share of the window that the last drag's start
// recorded (here a quarter across and down) of the window size for that
// style. Floating, that size is the window's own (its stored client width
// laid out, with the frame), also after it was sized by an edge; a
// whole-row bar's docked window is as long as its site.
TEST(FloatingSizes, TheGrabPointKeepsItsShareOfTheWindowSizeOfEachDockingStyle) {
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    window->GrabX = {30, 120};
    window->GrabY = {5, 20};
    TdxDockControl* left = f.manager->Bars()->GetDockControl(dsLeft);
    ASSERT_GT(left->ClientHeight(), 100);
    // Made four buttons wide (two rows), the window stores that width.
    const TRect start = ScreenRect(window);
    const TRect first = f.floating->ItemLinks()->GetItem(0)->ItemRect();
    const RECT four = Sizing(window, WMSZ_RIGHT,
                             RECT{start.left, start.top,
                                  start.left + f.floating->GetBorderWidth(dsNone) + 4 * (first.right - first.left),
                                  start.bottom});
    SetWindowPos(window->Handle(), nullptr, four.left, four.top, four.right - four.left, four.bottom - four.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const TRect own = ScreenRect(window);
    ASSERT_GT(own.bottom - own.top, start.bottom - start.top);
    f.floating->SetWholeRow(true);
    for (TdxBarDockingStyle style : {dsNone, dsTop, dsLeft}) {
        SCOPED_TRACE(static_cast<int>(style));
        TSize size{};
        window->GetDockedSize(style, size);
        TPoint grab{};
        window->GetGrabPoint(style, grab);
        EXPECT_EQ(grab.x, MulDiv(size.cx, 1, 4));
        EXPECT_EQ(grab.y, MulDiv(size.cy, 1, 4));
        if (style == dsNone) {
            EXPECT_EQ(size.cx, own.right - own.left);
            EXPECT_EQ(size.cy, own.bottom - own.top);
        }
        if (style == dsTop) {
            EXPECT_EQ(size.cx, f.top->ClientWidth());
        }
        if (style == dsLeft) {
            EXPECT_EQ(size.cy, left->ClientHeight());
        }
    }
}

// A docked toolbar measured for floating, as a drag that pulls it off its
// site does before the window floats, gets the size that its floating
// window then takes (not the frame alone), so that the cursor keeps its
// share of the window when the window floats.
TEST(FloatingSizes, ADockedToolbarMeasuredForFloatingGetsTheSizeOfItsFloatingWindow) {
    Fixture f;
    TdxBarControl* docked = Window(f.file);
    ASSERT_TRUE(docked->IsDocked());
    TSize measured{};
    docked->GetDockedSize(dsNone, measured);
    docked->GrabX = {3, 4};
    docked->GrabY = {1, 2};
    TPoint grab{};
    docked->GetGrabPoint(dsNone, grab);
    f.file->SetDockingStyle(dsNone);
    TdxBarControl* floated = Window(f.file);
    ASSERT_NE(floated, nullptr);
    ASSERT_FALSE(floated->IsDocked());
    const TRect r = ScreenRect(floated);
    EXPECT_EQ(measured.cx, r.right - r.left);
    EXPECT_EQ(measured.cy, r.bottom - r.top);
    EXPECT_EQ(grab.x, MulDiv(r.right - r.left, 3, 4));
    EXPECT_EQ(grab.y, MulDiv(r.bottom - r.top, 1, 2));
}

TEST(FloatingSizes, AWindowOutsideEveryWorkAreaComesBackUnderTheCursor) {
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    const TRect area = GetMonitorWorkArea(TPoint{400, 400});
    SetCursorPos(400, 400);
    const TRect start = ScreenRect(window);
    const int width = start.right - start.left, height = start.bottom - start.top;
    struct Case {
        int x, y, expectX, expectY;
    } cases[] = {
        {area.right + 50, 200, area.right - width, 200},                   // beyond the right
        {-width - 300, 200, area.left, 200},                               // before the left
        {200, area.bottom + 10, 200, area.bottom - height},                // below
        {area.right + 5, area.bottom + 5, area.right - width, area.bottom - height},  // beyond a corner
        {-width - 5, -height - 5, area.left, area.top},                    // before the other corner
        {area.right - 10, 200, area.right - 10, 200},                      // partly inside: stays
    };
    for (const Case& c : cases) {
        SetWindowPos(window->Handle(), nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const TRect r = ScreenRect(window);
        EXPECT_EQ(r.left, c.expectX) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.expectY) << c.x << "," << c.y;
    }
    MINMAXINFO info{};
    SendMessageW(window->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 10);
    EXPECT_EQ(info.ptMaxTrackSize.y, 30000);
}

// ---------------------------------------------------------------------------
// Hit testing
// ---------------------------------------------------------------------------

TEST(FloatingHitTest, EdgesCaptionCloseButtonAndClientAnswerAsATable) {
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    // Four buttons wide: two rows, the second with empty space after its
    // two buttons.
    const TRect one = ScreenRect(window);
    const TRect first = f.floating->ItemLinks()->GetItem(0)->ItemRect();
    const RECT four = Sizing(window, WMSZ_RIGHT,
                             RECT{one.left, one.top, one.left + f.floating->GetBorderWidth(dsNone) +
                                                         4 * (first.right - first.left) + (first.right - first.left) / 2,
                                  one.bottom});
    SetWindowPos(window->Handle(), nullptr, four.left, four.top, four.right - four.left, four.bottom - four.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const TRect last = f.floating->ItemLinks()->GetItem(5)->ItemRect();
    ASSERT_GT(last.top, first.top);
    ASSERT_LT(last.right + 10, window->ClientWidth());
    const TPoint empty = window->ClientToScreen(TPoint{(last.right + window->ClientWidth()) / 2, (last.top + last.bottom) / 2});
    const TRect w = ScreenRect(window);
    const int fw = window->GetPainter()->GetFrameWidth();
    const int fh = window->GetPainter()->GetFrameHeight();
    TRect close{};
    window->GetCloseButtonRect(close);
    ASSERT_FALSE(IsRectEmpty(&close));
    const TPoint closeCentre = window->ClientToScreen(TPoint{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
    const TRect button = f.floating->ItemLinks()->GetItem(1)->ItemRect();
    const TPoint onButton = window->ClientToScreen(TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    const POINT caption = CaptionPoint(window);
    struct Case {
        const char* what;
        POINT p;
        LRESULT answer;
        int hitTest;
    } cases[] = {
        {"top strip", {w.left + 30, w.top + fh / 2}, HTTOP, 12},
        {"top-right corner", {w.right - 1, w.top}, HTTOP, 12},
        {"right strip", {w.right - 1, (w.top + w.bottom) / 2}, HTRIGHT, 11},
        {"bottom-right corner", {w.right - 1, w.bottom - 1}, HTRIGHT, 11},
        {"bottom strip", {w.left + 30, w.bottom - 1}, HTBOTTOM, 15},
        {"left strip", {w.left + fw / 2, (w.top + w.bottom) / 2}, HTLEFT, 10},
        {"caption", caption, HTCLIENT, 2},
        {"close button", {closeCentre.x, closeCentre.y}, HTCLIENT, 20},
        {"a button", {onButton.x, onButton.y}, HTCLIENT, 0},
        {"empty client space", {empty.x, empty.y}, HTCLIENT, 2},
    };
    for (const Case& c : cases) {
        const LRESULT answer = SendMessageW(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(c.p.x, c.p.y));
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(window->HitTest(), c.hitTest) << c.what;
    }


    // A painter that leaves the close button to the system: the system's
    // answer, and the toolbar treats the point as its client.
    f.manager->painterClass = TSystemClosePainter::StaticClass();
    f.manager->StyleChanged();
    window = Window(f.floating);
    window->GetCloseButtonRect(close);
    const TPoint centre = window->ClientToScreen(TPoint{(close.left + close.right) / 2, (close.top + close.bottom) / 2});
    EXPECT_EQ(SendMessageW(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTCLOSE);
    EXPECT_EQ(window->HitTest(), 1);
}

// ---------------------------------------------------------------------------
// Presses on the caption's buttons
// ---------------------------------------------------------------------------

// The screen centre of a rectangle in window coordinates of window.
POINT WindowPointOnScreen(TdxBarControl* window, const TRect& r) {
    const TRect w = ScreenRect(window);
    return POINT{w.left + (r.left + r.right) / 2, w.top + (r.top + r.bottom) / 2};
}

// A press on the close button holds the mouse; only a release over it hides
// the bar and tells the manager's OnBarClose, and no press here drags.
TEST(FloatingCaptionPress, AReleaseOverTheCloseButtonHidesTheBarAndFiresOnBarClose) {
    struct Case {
        const char* what;
        bool leave, comeBack;
        bool closes;
    } cases[] = {
        {"released on it", false, false, true},
        {"moved off and released", true, false, false},
        {"moved off, back and released", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        std::vector<TPersistent*> closed;
        f.manager->OnBarClose = [&](TdxBarManager*, TPersistent* bar) { closed.push_back(bar); };
        TdxBarControl* window = Window(f.floating);
        ASSERT_NE(window, nullptr);
        TRect close{};
        window->GetCloseButtonRectInWindow(close);
        ASSERT_FALSE(IsRectEmpty(&close));
        const POINT onClose = WindowPointOnScreen(window, close);
        const TRect before = ScreenRect(window);
        std::vector<std::function<bool()>> steps;
        if (c.leave) steps.push_back(MoveTo(CaptionPoint(window)));
        if (c.comeBack) steps.push_back(MoveTo(onClose));
        steps.push_back(Post(WM_LBUTTONUP));
        ASSERT_TRUE(Drag(window, onClose, steps));
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(f.floating->Visible(), !c.closes);
        EXPECT_EQ(closed, c.closes ? std::vector<TPersistent*>{f.floating} : std::vector<TPersistent*>{});
        if (!c.closes) {
            ASSERT_EQ(Window(f.floating), window);
            EXPECT_EQ(window->CloseButtonState(), 0);
            const TRect after = ScreenRect(window);
            EXPECT_TRUE(EqualRect(&after, &before)) << "the press dragged the toolbar";
            EXPECT_EQ(f.floating->DockingStyle(), dsNone);
        }
    }
}

// A button of the bar's own in the floating caption answers the hit test
// for itself, so a press on it runs the button instead of a drag; a
// disabled one is not there and the caption drags as before.
TEST(FloatingCaptionPress, TheBarsOwnCaptionButtonTakesThePressInsteadOfADrag) {
    struct Case {
        const char* what;
        bool enabled;
        int hitTest;
        int clicks;
    } cases[] = {
        {"enabled button", true, 0, 1},
        {"disabled button", false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        TdxBarControl* window = Window(f.floating);
        ASSERT_NE(window, nullptr);
        // The button stands on the caption's left end, clear of the mark
        // and the close button.
        TRect caption{};
        window->GetCaptionRect(caption);
        const TPoint origin = window->ClientToScreen(TPoint{0, 0});
        const TRect w = ScreenRect(window);
        const int dx = origin.x - w.left;
        const int dy = origin.y - w.top;
        const TRect rect{caption.left + dx + 2, caption.top + dy, caption.left + dx + 18, caption.bottom + dy};
        int clicks = 0;
        TdxBarCaptionButton* button = f.floating->CaptionButtons()->Add();
        button->SetRect(rect);
        button->SetOnClick([&](TObject*) { ++clicks; });
        button->SetEnabled(c.enabled);
        const POINT on = WindowPointOnScreen(window, rect);
        EXPECT_EQ(SendMessageW(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(on.x, on.y)), HTCLIENT);
        EXPECT_EQ(window->HitTest(), c.hitTest);
        // Press and release where it was: a click, or an empty drag.
        ASSERT_TRUE(Drag(window, on, {Post(WM_LBUTTONUP)}));
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(f.floating->DockingStyle(), dsNone);
        EXPECT_TRUE(f.floating->Visible());
        // Not pressed any more: hot while the pointer stays on it.
        EXPECT_EQ(button->State(), c.enabled ? 2u : 1u);
    }
}

// ---------------------------------------------------------------------------
// Double clicks
// ---------------------------------------------------------------------------

void DoubleClickAt(TdxBarControl* window, POINT screen) {
    SendMessageW(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    POINT client = screen;
    ScreenToClient(window->Handle(), &client);
    SendMessageW(window->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
}

TEST(FloatingDoubleClick, ANeverDockedBarDocksInANewLastRowAndADockedOneFloats) {
    Fixture f;
    const int rows = f.top->GetRowCount();
    DoubleClickAt(Window(f.floating), CaptionPoint(Window(f.floating)));
    TdxBarControl* docked = Window(f.floating);
    ASSERT_NE(docked, nullptr);
    EXPECT_TRUE(docked->IsDocked());
    EXPECT_EQ(docked->DockControl(), f.top);
    EXPECT_EQ(f.floating->DockingStyle(), dsTop);
    EXPECT_EQ(f.top->GetRowCount(), rows + 1);
    EXPECT_EQ(f.floating->Row(), rows);
    EXPECT_EQ(GetParent(docked->Handle()), f.top->Handle());

    // The grip of a docked toolbar floats it at its floating place.
    TdxBarControl* effects = Window(f.effects);
    const TPoint grip = effects->ClientToScreen(TPoint{-2, effects->ClientHeight() / 2});
    DoubleClickAt(effects, POINT{grip.x, grip.y});
    TdxBarControl* floated = Window(f.effects);
    ASSERT_NE(floated, nullptr);
    EXPECT_FALSE(floated->IsDocked());
    EXPECT_EQ(f.effects->DockingStyle(), dsNone);
    EXPECT_TRUE(IsWindowVisible(floated->Handle()));
    EXPECT_EQ(f.effects->DockedDockingStyle(), dsTop);

    // And back where it was docked.
    DoubleClickAt(floated, CaptionPoint(floated));
    ASSERT_NE(Window(f.effects), nullptr);
    EXPECT_EQ(Window(f.effects)->DockControl(), f.top);
}

TEST(FloatingDoubleClick, ARefusedDockingChangesNothing) {
    Fixture f;
    f.manager->OnDocking = [](TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool& can) { can = false; };
    TdxBarControl* window = Window(f.floating);
    DoubleClickAt(window, CaptionPoint(window));
    EXPECT_EQ(Window(f.floating), window);
    EXPECT_EQ(f.floating->DockingStyle(), dsNone);
}

// Real input, through the system's queue: the floating toolbar must be the
// window under the pointer (above its owner form, whatever took the focus
// before), and the system then turns the second press on its caption into
// a double click although the first one ran the drag loop.
TEST(FloatingDoubleClick, ARealDoubleClickOnTheCaptionDocksTheBarWhateverActivatedTheFormBefore) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> before;
    };
    const std::vector<Case> cases = {
        {"the form just shown and activated", [](Fixture&) {}},
        {"the form activated again after another form",
         [](Fixture& f) {
             TObjectPtr<TForm> other{TCustomForm::Make<TForm>(nullptr)};
             other->SetBounds(760, 80, 300, 200);
             other->Show();
             SetForegroundWindow(other->Handle());
             ASSERT_TRUE(testsupport::PumpUntil([&] { return GetForegroundWindow() == other->Handle(); }, 3000));
             SetForegroundWindow(f.form->Handle());
             ASSERT_TRUE(testsupport::PumpUntil([&] { return GetForegroundWindow() == f.form->Handle(); }, 3000));
         }},
        {"the focus moved into a control of the form",
         [](Fixture& f) {
             const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 20, 300, 120, 22,
                                               f.form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
             SetFocus(edit);
             ASSERT_TRUE(testsupport::PumpUntil([&] { return GetFocus() == edit; }, 3000));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.before(f);
        if (HasFatalFailure()) return;
        const int rows = f.top->GetRowCount();
        TdxBarControl* window = Window(f.floating);
        const POINT caption = CaptionPoint(window);
        const bool onTop = testsupport::StaysOnTopAt(window->Handle(), caption);
        EXPECT_TRUE(onTop) << "the toolbar is behind its form";
        if (!onTop) continue;
        ASSERT_TRUE(testsupport::DoubleClickWithRealInput(caption));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return f.floating->DockingStyle() == dsTop; }, 3000));
        ASSERT_NE(Window(f.floating), nullptr);
        EXPECT_TRUE(Window(f.floating)->IsDocked());
        EXPECT_EQ(f.floating->Row(), rows);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// A press on the caption followed by a move is a drag, not half a double
// click: the toolbar follows the pointer and stays floating.
TEST(FloatingDrag, ARealPressAndDragOnTheCaptionMovesTheFloatingToolbar) {
    Fixture f;
    // Over the middle of the form, away from every dock zone; should the
    // path cross one, the bar does not wait there long enough to dock.
    f.manager->SetWaitForDockingTime(600000);
    TdxBarControl* window = Window(f.floating);
    const POINT from = CaptionPoint(window);
    ASSERT_TRUE(testsupport::StaysOnTopAt(window->Handle(), from));
    const TRect before = ScreenRect(window);
    const POINT to{from.x + 90, from.y + 30};
    ASSERT_TRUE(testsupport::DragWithRealInput(from, to));
    ASSERT_NE(Window(f.floating), nullptr);
    EXPECT_FALSE(Window(f.floating)->IsDocked());
    EXPECT_EQ(f.floating->DockingStyle(), dsNone);
    const TRect after = ScreenRect(Window(f.floating));
    EXPECT_EQ(after.left - before.left, 90);
    EXPECT_EQ(after.top - before.top, 30);
    EXPECT_EQ(f.floating->FloatLeft(), after.left);
    EXPECT_EQ(f.floating->FloatTop(), after.top);
}

// ---------------------------------------------------------------------------
// Dragging
// ---------------------------------------------------------------------------

TEST(FloatingDrag, ADockedToolbarDraggedOverEmptyScreenFloatsAndKeepsItsNewPlace) {
    Fixture f;
    TdxBarControl* window = Window(f.file);
    const TPoint grip = window->ClientToScreen(TPoint{-2, window->ClientHeight() / 2});
    const HWND owner = f.form->Handle();
    HWND captureDuring = nullptr;
    ASSERT_TRUE(Drag(window, POINT{grip.x, grip.y},
                     {MoveTo(POINT{grip.x + 150, grip.y + 100}), MoveTo(POINT{grip.x + 200, grip.y + 120}),
                      Check([&] { captureDuring = GetCapture(); }), Post(WM_LBUTTONUP)}));
    EXPECT_EQ(captureDuring, owner);
    EXPECT_EQ(GetCapture(), nullptr);
    TdxBarControl* floated = Window(f.file);
    ASSERT_NE(floated, nullptr);
    EXPECT_FALSE(floated->IsDocked());
    EXPECT_FALSE(f.manager->Bars()->Moving());
    EXPECT_EQ(f.file->DockingStyle(), dsNone);
    const TRect r = ScreenRect(floated);
    EXPECT_EQ(f.file->FloatLeft(), r.left);
    EXPECT_EQ(f.file->FloatTop(), r.top);
    // The cursor keeps its place in the window, within the frame's change.
    EXPECT_NEAR(r.left, grip.x + 200 - 2, 12);

    // Hidden and shown again, it comes back at its floating place.
    f.file->SetVisible(false);
    f.file->SetVisible(true);
    ASSERT_NE(Window(f.file), nullptr);
    EXPECT_EQ(ScreenRect(Window(f.file)).left, r.left);
    EXPECT_EQ(ScreenRect(Window(f.file)).top, r.top);
}

TEST(FloatingDrag, AFloatingToolbarOverADockZoneDocksOnlyWhenTheDockingTimerFires) {
    Fixture f;
    EXPECT_EQ(f.manager->WaitForDockingTime(), 21);
    const TPoint overTop = f.top->ClientToScreen(TPoint{200, f.top->ClientHeight() - 4});
    // A wait that never ends within the drag: it stays floating over the zone.
    f.manager->SetWaitForDockingTime(600000);
    bool floatedOverZone = false;
    ASSERT_TRUE(Drag(Window(f.floating), CaptionPoint(Window(f.floating)),
                     {MoveTo(POINT{overTop.x, overTop.y}), MoveTo(POINT{overTop.x + 3, overTop.y}),
                      Check([&] { floatedOverZone = !Window(f.floating)->IsDocked(); }), Post(WM_LBUTTONUP)}));
    EXPECT_TRUE(floatedOverZone);
    EXPECT_FALSE(Window(f.floating)->IsDocked());

    // With the default wait, the timer docks it while the pointer rests.
    f.manager->SetWaitForDockingTime(21);
    ASSERT_TRUE(Drag(Window(f.floating), CaptionPoint(Window(f.floating)),
                     {MoveTo(POINT{overTop.x, overTop.y}), MoveTo(POINT{overTop.x + 3, overTop.y}),
                      Until([&] { return Window(f.floating)->IsDocked(); }), Post(WM_LBUTTONUP)}));
    EXPECT_TRUE(Window(f.floating)->IsDocked());
    EXPECT_EQ(f.floating->DockingStyle(), dsTop);
    EXPECT_EQ(GetCapture(), nullptr);
    const TRect dockedRect = ScreenRect(Window(f.floating));
    const TPoint origin = f.top->ScreenToClient(TPoint{dockedRect.left, dockedRect.top});
    EXPECT_EQ(f.floating->DockedLeft(), origin.x);
    EXPECT_EQ(f.floating->DockedTop(), origin.y);
}

TEST(FloatingDrag, ADockedWindowMovesFromZoneToZoneAtOnce) {
    Fixture f;
    f.manager->SetWaitForDockingTime(600000);
    TdxBarControl* window = Window(f.effects);
    const TPoint grip = window->ClientToScreen(TPoint{-2, window->ClientHeight() / 2});
    TdxDockControl* left = f.manager->Bars()->GetDockControl(dsLeft);
    const TPoint overLeft = f.form->ClientToScreen(TPoint{3, 200});
    bool dockedLeft = false;
    ASSERT_TRUE(Drag(window, POINT{grip.x, grip.y},
                     {MoveTo(POINT{overLeft.x, overLeft.y}),
                      Check([&] { dockedLeft = Window(f.effects)->IsDocked() && Window(f.effects)->DockControl() == left; }),
                      Post(WM_LBUTTONUP)}));
    EXPECT_TRUE(dockedLeft);
    EXPECT_EQ(f.effects->DockingStyle(), dsLeft);
    EXPECT_TRUE(Window(f.effects)->IsVertical());
}

TEST(FloatingDrag, EscapeAndAQuitMessageEndTheDragWhereTheBarIs) {
    Fixture f;
    f.manager->SetWaitForDockingTime(600000);
    const POINT press = CaptionPoint(Window(f.floating));
    ASSERT_TRUE(Drag(Window(f.floating), press,
                     {MoveTo(POINT{press.x + 40, press.y + 30}), Post(WM_KEYDOWN, VK_ESCAPE)}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(f.manager->Bars()->Moving());
    const TRect afterEscape = ScreenRect(Window(f.floating));
    EXPECT_EQ(f.floating->FloatLeft(), afterEscape.left);
    EXPECT_NEAR(afterEscape.left - 300, 40, 2);

    const POINT again = CaptionPoint(Window(f.floating));
    ASSERT_TRUE(Drag(Window(f.floating), again,
                     {MoveTo(POINT{again.x + 10, again.y + 10}), [] {
                          PostQuitMessage(7);
                          return true;
                      }}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(f.manager->Bars()->Moving());
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(FloatingDrag, TheApplicationWindowHoldsTheMouseWhenItIsVisible) {
    Fixture f;
    EXPECT_EQ(f.manager->GetCaptureWindow(), f.form->Handle());
    const HWND app = Application->Handle();
    ShowWindow(app, SW_SHOWNA);
    HWND during = nullptr;
    const POINT press = CaptionPoint(Window(f.floating));
    const bool ended = Drag(Window(f.floating), press,
                            {MoveTo(POINT{press.x + 5, press.y + 5}), Check([&] { during = GetCapture(); }),
                             Post(WM_LBUTTONUP)});
    ShowWindow(app, SW_HIDE);
    EXPECT_TRUE(ended);
    EXPECT_EQ(during, app);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(FloatingDrag, CtrlKeepsTheToolbarFloatingOverAZoneAndReleasingItDocksWithoutAMove) {
    Fixture f;
    f.manager->SetWaitForDockingTime(600000);
    const TPoint overTop = f.top->ClientToScreen(TPoint{200, f.top->ClientHeight() - 4});
    TdxDockControl* found = f.top;
    TdxBarDockingStyle zoneWithCtrl = dsTop;
    bool floatingWithCtrl = false;
    const bool ended = Drag(
        Window(f.floating), CaptionPoint(Window(f.floating)),
        {MoveTo(POINT{overTop.x, overTop.y}), MoveTo(POINT{overTop.x + 3, overTop.y}), Ctrl(true),
         Check([&] {
             // Over the zone with Ctrl: no zone, and the bar floats even
             // with the shortest wait.
             zoneWithCtrl = f.manager->Bars()->FindDockZone(f.floating, TPoint{overTop.x + 3, overTop.y}, found);
             floatingWithCtrl = !Window(f.floating)->IsDocked();
             f.manager->SetWaitForDockingTime(1);
         }),
         Ctrl(false),
         Until([&] { return Window(f.floating)->IsDocked(); }), Post(WM_LBUTTONUP)});
    if (IsCtrlPressed()) Ctrl(false)();
    EXPECT_TRUE(ended);
    EXPECT_EQ(zoneWithCtrl, dsNone);
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(floatingWithCtrl);
    EXPECT_TRUE(Window(f.floating)->IsDocked());
}

// The menu bar gets a detachable sub-item whose detaching bar is a hidden
// toolbar; answers its menu, opened from the menu bar.
struct DetachFixture : Fixture {
    DetachFixture() {
        tools = new TdxBarSubItem(form.get());
        tools->SetCaption(L"Tools");
        for (const wchar_t* caption : {L"Trim", L"Fade"}) {
            auto* button = new TdxBarButton(form.get());
            button->SetCaption(caption);
            tools->ItemLinks()->AddItem(button);
        }
        toolsBar = NewBar(L"Tools bar", dsNone, 0, 2);
        tools->SetDetachable(true);
        tools->SetDetachingBar(toolsBar->GetIndex());
        menu->ItemLinks()->AddItem(tools);
        Window(menu)->Rebuild();
    }
    TdxBarSubMenuControl* Menu() { return dynamic_cast<TdxBarSubMenuControl*>(tools->ItemLinks()->BarControl()); }
    TdxBarSubMenuControl* Open() {
        TdxBarControl* bar = Window(menu);
        bar->ChangeActive(true);
        TdxBarItemLink* link = menu->ItemLinks()->GetItem(menu->ItemLinks()->Count() - 1);
        auto* control = dynamic_cast<TdxBarSubItemControl*>(link->Control());
        if (!control) return nullptr;
        bar->SelectItemControl(control);
        control->DoPress(true);
        if (TdxBarSubMenuControl* opened = Menu()) opened->UpdateLayout();
        return Menu();
    }
    TdxBarSubItem* tools = nullptr;
    TdxBar* toolsBar = nullptr;
};

TEST(FloatingMenuDetach, TheDetachedMenuFloatsAsItsBarAndComesBackInTheMarginOrOnEscape) {
    enum End { Release, BackIntoMargin, Escape };
    for (End end : {Release, BackIntoMargin, Escape}) {
        DetachFixture f;
        TdxBarSubMenuControl* menu = f.Open();
        ASSERT_NE(menu, nullptr) << end;
        const TRect window = menu->GetWindowRect();
        const TRect caption = menu->GetDetachCaptionRect();
        const POINT press{window.left + (caption.left + caption.right) / 2, window.top + (caption.top + caption.bottom) / 2};
        const POINT out{press.x + 120, press.y + 90};
        const int captionHeight = f.manager->DefaultPainter()->GetFloatingCaptionHeight(nullptr);
        TPoint floatedAt{-1, -1};
        bool shownFloating = false;
        std::vector<std::function<bool()>> steps{
            MoveTo(out), Check([&] {
                floatedAt = TPoint{f.toolsBar->FloatLeft(), f.toolsBar->FloatTop()};
                shownFloating = f.toolsBar->Visible() && Window(f.toolsBar) && !Window(f.toolsBar)->IsDocked();
            })};
        if (end == Release) steps.push_back(Post(WM_LBUTTONUP));
        if (end == BackIntoMargin) steps.push_back(MoveTo(POINT{press.x + 3, press.y + 3}));
        if (end == Escape) steps.push_back(Post(WM_KEYDOWN, VK_ESCAPE));
        const bool ended = Drag(menu->Handle(), press, steps);
        EXPECT_TRUE(ended) << end;
        EXPECT_TRUE(shownFloating) << end;
        EXPECT_EQ(floatedAt.x, out.x - 100) << end;
        EXPECT_EQ(floatedAt.y, out.y - captionHeight / 2) << end;
        EXPECT_EQ(GetCapture(), nullptr) << end;
        EXPECT_EQ(f.toolsBar->Visible(), end == Release) << end;
        EXPECT_EQ(f.Menu() != nullptr, end != Release) << end << ": the menu comes back";
        if (TCustomdxBarControl* active = dxBarActiveControl) active->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// ---------------------------------------------------------------------------
// The owner
// ---------------------------------------------------------------------------

TEST(FloatingOwner, FloatingToolbarsHideWhileTheApplicationIsInactiveOnlyWhenAsked) {
    for (bool hides : {true, false}) {
        Fixture f;
        f.manager->SetHideFloatingBarsWhenInactive(hides);
        const HWND window = Window(f.floating)->Handle();
        ASSERT_TRUE(IsWindowVisible(window));
        SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_EQ(IsWindowVisible(window) != 0, !hides) << hides;
        SendMessageW(f.form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
        EXPECT_TRUE(IsWindowVisible(window)) << hides;
    }
}

TEST(FloatingOwner, ADisplayOrWorkAreaChangeMovesAFloatingToolbarBackIntoTheWorkArea) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
    } cases[] = {
        {"display change",
         [](Fixture& f) { SendMessageW(f.form->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1600, 1000)); }},
        {"work-area change", [](Fixture& f) { f.manager->Changed(SPI_SETWORKAREA); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        TdxBarControl* window = Window(f.floating);
        const TRect area = GetMonitorWorkArea(TPoint{400, 300});
        // Partly beyond the bottom right: the rescue of a window that left
        // every work area does not apply, the change does.
        SetWindowPos(window->Handle(), nullptr, area.right - 20, area.bottom - 10, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        c.change(f);
        const TRect r = ScreenRect(window);
        EXPECT_EQ(r.right, area.right) << c.what;
        EXPECT_EQ(r.bottom, area.bottom) << c.what;
        EXPECT_EQ(f.floating->FloatLeft(), r.left) << c.what;
    }
}

TEST(FloatingLook, AFloatingWindowTakesTheBarsTransparencyAndADockedOneStaysOpaque) {
    Fixture f;
    f.floating->SetAlphaBlendValue(128);
    f.file->SetAlphaBlendValue(128);
    const HWND floating = Window(f.floating)->Handle();
    ASSERT_TRUE(GetWindowLongPtrW(floating, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(floating, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    EXPECT_FALSE(GetWindowLongPtrW(Window(f.file)->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    f.floating->SetAlphaBlendValue(255);
    EXPECT_FALSE(GetWindowLongPtrW(floating, GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST(FloatingLook, TheHotMarkOfAFloatingCaptionTurnsBackOnceTheCursorHasLeftIt) {
    Fixture f;
    TdxBarControl* window = Window(f.floating);
    ASSERT_TRUE(window->IsMarkVisible());
    SetCursorPos(5, 5);
    window->SetMarkState(1);
    EXPECT_EQ(window->GetMarkDrawState(), 1);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return window->GetMarkDrawState() == 0; }, 5000));
}

// ---------------------------------------------------------------------------
// Frame painting
// ---------------------------------------------------------------------------

// The live handles of the kinds the frame's painting takes.
struct FrameHandles {
    int bitmaps = LiveHandleCount(THandleKind::Bitmap);
    int regions = LiveHandleCount(THandleKind::Region);
    int memoryDCs = LiveHandleCount(THandleKind::MemoryDC);
    int windowDCs = LiveHandleCount(THandleKind::WindowDC);
};

// Between BeginNCPaint and EndNCPaint the frame's DC is held: the window
// DC (also for a frame begun inside another), or while another manager
// customizes the off-screen picture (bitmap, its DC and the clip region);
// EndNCPaint ends each, and a hundred real WM_NCPAINTs leave nothing.
TEST(FloatingFramePainting, TheFramesDCsAreHeldUntilEndNCPaintWithOrWithoutAnotherManagerCustomizing) {
    Fixture f;
    TObjectPtr<TForm> otherForm{TCustomForm::Make<TForm>(nullptr)};
    auto* other = new TdxBarManager(otherForm.get());
    TdxBarControl* window = Window(f.floating);
    ASSERT_TRUE(window->PaintsNonClient());
    const struct {
        bool otherCustomizing;
        FrameHandles held;  // more than before, while the frame is painted
    } cases[] = {
        {false, {0, 0, 0, 1}},
        {true, {1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherCustomizing ? "another manager customizes" : "no manager customizes");
        other->SetCustomizing(c.otherCustomizing);
        ASSERT_EQ(dxBarManagerList()->GetCustomizingManager(), c.otherCustomizing ? other : nullptr);
        const FrameHandles before;
        const HDC dc = window->BeginNCPaint(reinterpret_cast<HRGN>(1));
        ASSERT_NE(dc, nullptr);
        const FrameHandles during;
        EXPECT_EQ(during.bitmaps - before.bitmaps, c.held.bitmaps);
        EXPECT_EQ(during.regions - before.regions, c.held.regions);
        EXPECT_EQ(during.memoryDCs - before.memoryDCs, c.held.memoryDCs);
        EXPECT_EQ(during.windowDCs - before.windowDCs, c.held.windowDCs);
        window->PaintNonClient(dc);
        window->EndNCPaint(dc);
        const FrameHandles after;
        EXPECT_EQ(after.bitmaps, before.bitmaps);
        EXPECT_EQ(after.regions, before.regions);
        EXPECT_EQ(after.memoryDCs, before.memoryDCs);
        EXPECT_EQ(after.windowDCs, before.windowDCs);

        if (!c.otherCustomizing) {
            // A frame begun inside another: each ends its own window DC.
            const HDC outer = window->BeginNCPaint(reinterpret_cast<HRGN>(1));
            const HDC inner = window->BeginNCPaint(reinterpret_cast<HRGN>(1));
            EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC) - before.windowDCs, 2);
            window->EndNCPaint(inner);
            EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC) - before.windowDCs, 1);
            window->EndNCPaint(outer);
            EXPECT_EQ(LiveHandleCount(THandleKind::WindowDC), before.windowDCs);
        }

        EXPECT_EQ(testsupport::HandlesLeftBy([&] { SendMessageW(window->Handle(), WM_NCPAINT, 1, 0); }, 100), 0);
    }
    other->SetCustomizing(false);
}

// ---------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------

TEST(FloatingLife, FloatingDockingAndFreeingAHundredTimesLeavesNoWindowOrGdiObject) {
    Fixture f;
    auto cycle = [&] {
        TdxBar* bar = f.NewBar(L"Cycle", dsNone, 0, 3);
        bar->SetFloatLeft(200);
        bar->SetFloatTop(220);
        bar->SetVisible(true);
        DoubleClickAt(Window(bar), CaptionPoint(Window(bar)));
        TdxBarControl* docked = Window(bar);
        const TPoint grip = docked->ClientToScreen(TPoint{-2, docked->ClientHeight() / 2});
        DoubleClickAt(docked, POINT{grip.x, grip.y});
        ::UpdateWindow(Window(bar)->Handle());
        for (int i = 0; i < bar->ItemLinks()->Count(); ++i) TObject::Free(bar->ItemLinks()->GetItem(i)->Item());
        TObject::Free(bar);
    };
    cycle();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle, 100), 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
}

}  // namespace floating_test
