// Docked toolbars on screen: the frame, hit testing, the size grip, the
// mouse and the keys through the bars' hooks, Ctrl+Tab across managers, the
// mark and painting, on a shown and activated form built like the main
// window (a menu bar with sub-items, a toolbar of large buttons and two
// toolbars of buttons in the top site), drawn by the base painter. Clicks
// and keys that must pass the hooks are real input (SendInput).

#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

#include "../support/fadingpainter.h"
#include "../support/toolbarfixture.h"

#include "ui/bars/manager/windows/dxBarQuickCustomization.h"

#include "../support/barsenvironment.h"
#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/screenpixels.h"
#include "platform/controls/forms.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/popups/cxCustomPopupWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Toolbars docked on a live form are driven here by two routes, and their geometry, selection,
// click counts and screen pixels are then compared with what is expected. SendMessage runs the
// window procedure before it returns, so its effects are asserted at once; injected mouse and key
// input arrives later, so those tests activate the form first and pump messages until a condition
// holds. A fixture supplies the form, the manager and the bars, and Window(bar) gives the control
// that stands for a bar. Tests that open a menu or enter the keyboard mode mostly close it again
// before the fixture goes. The initialiser below calls AddBarsEnvironment during static
// initialisation, ahead of the tests.
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace toolbar_test {

using namespace toolbar_fixture;

using testsupport::SameRect;

// A painter whose docked toolbars have a wider frame.
class TWideFramePainter : public TdxBarPainter {
    AE_CLASS(TWideFramePainter, TdxBarPainter)
public:
    TWideFramePainter() = default;
    // The rectangle holds four border widths, not corners: left 5, top 4, right 3, bottom 6. All
    // four differ, so a frame calculation that swaps two sides gives a wrong client rectangle in
    // the test that uses this painter.
    void GetDockedBorderRect(TdxBar* /*bar*/, TdxBarDockingStyle /*style*/, TRect& r) override { r = TRect{5, 4, 3, 6}; }
};

// Puts a single key transition into the system's input stream. It goes to whatever window has the
// keyboard focus, so the form has to be active first. The result of SendInput isn't reported;
// callers notice a lost key when the condition they wait for never comes true.
void SendKey(WORD key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}

// The keys pressed in order, then released in reverse order.
void PressKeys(const std::vector<WORD>& keys) {
    // A modifier given first is down before the key it modifies and is let go after it.
    // {VK_CONTROL, 'K'} becomes Ctrl down, K down, K up, Ctrl up, so no key is left held for the
    // test that follows.
    for (WORD key : keys) SendKey(key, true);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) SendKey(*it, false);
}


// WM_NCHITTEST at a client point: the answer and the toolbar's HitTest.
std::pair<LRESULT, int> HitTestAt(TdxBarControl* window, const TPoint& client) {
    // WM_NCHITTEST carries screen coordinates, while the tests think in client coordinates; points
    // with negative values are allowed and reach the frame left of the client area.
    const POINT p = ScreenOf(window, client);
    // The answer is stored before HitTest() is read, because the toolbar must have handled the
    // message for this point first. Putting both calls into the returned pair without that order
    // in mind could pair an answer with the previous point's result.
    const LRESULT answer = SendMessageW(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    return {answer, window->HitTest()};
}

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

TEST(ToolbarFrame, TheClientAreaIsInsetByThePaintersBordersAndABorderlessToolbarHasNone) {
    Fixture f;
    for (TdxBar* bar : {f.large, f.effects}) {
        TdxBarControl* window = Window(bar);
        ASSERT_NE(window, nullptr);
        TRect borders{};
        // The painter fills the four border widths, and the window's client rectangle must be its
        // full size less those widths. With 2 on every side, a window of 100 by 26 has the client
        // rectangle {2, 2, 98, 24}.
        f.manager->DefaultPainter()->CalcBarNonClientSize(bar, dsTop, false, borders);
        EXPECT_TRUE(SameRect(window->GetClientRectInWindow(),
                             TRect{borders.left, borders.top, window->Width() - borders.right,
                                   window->Height() - borders.bottom}));
        EXPECT_GT(borders.left + borders.top + borders.right + borders.bottom, 0) << "a bordered toolbar has a frame";
        // The caption is read back from the window itself, which shows that the bar's caption
        // reached the Windows window text and isn't only kept in the model.
        wchar_t text[64]{};
        GetWindowTextW(window->Handle(), text, 64);
        EXPECT_EQ(std::wstring(text), bar->Caption());
    }
    f.effects->SetBorderStyle(bbsNone);
    TdxBarControl* window = Window(f.effects);
    // The frame is calculated anew before the rectangle is read, so the expectation below is about
    // the new border style: no inset, with the client area covering the whole window from 0, 0.
    window->RecalcFrame();
    EXPECT_TRUE(SameRect(window->GetClientRectInWindow(), TRect{0, 0, window->Width(), window->Height()}));
    // With WM_GETDLGCODE Windows asks a control which keys it wants to handle itself rather than
    // leave to dialog navigation; the exact answer is pinned here.
    EXPECT_EQ(SendMessageW(window->Handle(), WM_GETDLGCODE, 0, 0), 7);
    f.effects->SetCaption(L"Effects");
    // Carries the changed caption over to the window text, which the next lines read back through
    // the Windows API.
    window->UpdateCaption();
    wchar_t text[64]{};
    GetWindowTextW(window->Handle(), text, 64);
    EXPECT_EQ(std::wstring(text), L"Effects");
}

TEST(ToolbarFrame, ANewPainterGivesTheToolbarsItsFrame) {
    Fixture f;
    // The class is only a field here; StyleChanged after it makes the toolbars take up the new
    // painter. With borders 5, 4, 3 and 6, a window of 120 by 30 must end with the client
    // rectangle {5, 4, 117, 24}.
    f.manager->painterClass = TWideFramePainter::StaticClass();
    f.manager->StyleChanged();
    TdxBarControl* window = Window(f.effects);
    EXPECT_TRUE(SameRect(window->GetClientRectInWindow(),
                         TRect{5, 4, window->Width() - 3, window->Height() - 6}));
    // Without a painter class the manager goes back to its default painter, and the frame must
    // shrink to 2 pixels on each side. This proves that the same window follows a change in both
    // directions.
    f.manager->painterClass = nullptr;
    f.manager->StyleChanged();
    EXPECT_TRUE(SameRect(window->GetClientRectInWindow(),
                         TRect{2, 2, window->Width() - 2, window->Height() - 2}));
}

TEST(ToolbarFrame, TheBaseFrameShowsTheDockBackgroundAndSeparatorsAreEtched) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    // Only a link that begins a group has a separator before it, so this creates the etched line
    // that is looked for further down.
    f.effects->ItemLinks()->GetItem(1)->SetBeginGroup(true);
    TdxBarControl* window = Window(f.effects);
    // RDW_FRAME includes the non-client border, which is part of what is checked, and
    // RDW_UPDATENOW paints before the call returns, so the pixels are current when they are
    // copied.
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    const TRect bounds = window->GetWindowRect();
    // The pixels come from the screen and not from the toolbar's own device context, because the
    // border is expected to show what the site painted behind it. The bitmap's origin is the
    // window's top-left corner, which matters for the coordinates below.
    testsupport::TDib dib(bounds.right - bounds.left, bounds.bottom - bounds.top);
    HDC screen = GetDC(nullptr);
    BitBlt(dib.DC(), 0, 0, dib.Width(), dib.Height(), screen, bounds.left, bounds.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // The base border draws nothing over the site's button-face background.
    EXPECT_TRUE(testsupport::Is(dib.At(0, dib.Height() / 2), GetSysColor(COLOR_BTNFACE)));
    // The separator before the second button: an etched line in the middle
    // of its band (shadow, then highlight).
    const TRect second = f.LinkRect(f.effects, 1);
    // Link rectangles are in client coordinates and the bitmap is in window coordinates, so the
    // client offset is added. The separator band ends where the second link starts. With an offset
    // of 2, a link at 40, a band of 6 and a margin of 2, the shadow line is at 2 + 40 - 6 + 2 = 38
    // and the highlight at 39.
    const int margin = f.manager->DefaultPainter()->GetEtchedStripMargin();
    const TPoint offset = window->GetClientOffsetInWindow();
    const int lineX = offset.x + second.left - window->GetSeparatorSize() + margin;
    const int y = offset.y + (second.top + second.bottom) / 2;
    EXPECT_TRUE(testsupport::Is(dib.At(lineX, y), GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_TRUE(testsupport::Is(dib.At(lineX + 1, y), GetSysColor(COLOR_BTNHIGHLIGHT)));
}

// ---------------------------------------------------------------------------
// Hit testing and the size grip
// ---------------------------------------------------------------------------

TEST(ToolbarHitTest, ControlsAndTheMarkTakeThePressAndEverythingElseIsTheGrip) {
    Fixture f;
    // A toolbar of a button, a label and a button that starts a group.
    TdxBar* bar = f.NewBar(3);
    // The large button sets the height of the row, which leaves free space around the small button
    // in the same row; one of the cases points into that space.
    bar->ItemLinks()->AddItem(f.NewButton<TdxBarLargeButton>(L"Tall"));
    bar->ItemLinks()->AddItem(new TLabelItem(f.form.get()));
    TdxBarItemLink* grouped = bar->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"B"));
    grouped->SetBeginGroup(true);
    bar->SetVisible(true);
    TdxBarControl* window = Window(bar);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsMarkVisible());
    const TRect tall = f.LinkRect(bar, 0);
    const TRect label = f.LinkRect(bar, 1);
    const TRect button = f.LinkRect(bar, 2);
    // If the small button filled the row, the point at height 0 in the table would lie on the
    // button and the case would test the wrong thing.
    ASSERT_LT(button.bottom - button.top, tall.bottom - tall.top) << "the row is taller than the small button";
    TRect mark{};
    window->GetMarkRect(mark);
    // Every row expects HTCLIENT, even for the point one pixel left of the client area, so the
    // window's answer can't tell the parts apart. The difference is in HitTest(): 0 on the mark, 1
    // on a control that can be pressed, and 2 wherever a press would take the grip, including a
    // label and a separator band.
    struct Case {
        const char* name;
        TPoint point;
        LRESULT answer;
        int hitTest;
    } cases[] = {
        {"a usable button", Centre(tall), HTCLIENT, 1},
        {"a label", Centre(label), HTCLIENT, 2},
        {"the gap of a group start", TPoint{button.left - 2, Centre(button).y}, HTCLIENT, 2},
        {"empty space above a small button", TPoint{Centre(button).x, 0}, HTCLIENT, 2},
        {"the grip left of the client area", TPoint{-1, Centre(tall).y}, HTCLIENT, 2},
        {"the mark", Centre(mark), HTCLIENT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [answer, hitTest] = HitTestAt(window, c.point);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(hitTest, c.hitTest);
    }
}

// A status-bar-like toolbar: no border, docked at the bottom across the
// whole row, with its size grip.
TdxBar* NewStatusBar(Fixture& f) {
    // Border style, docking side and whole row are set to the values that a size grip needs.
    // SizeGrip itself is left at its default, which the caller relies on when it asserts
    // HasSizeGrip. The bar is made visible last, when all its settings are in place.
    TdxBar* bar = f.manager->Bars()->AddBar();
    bar->SetBorderStyle(bbsNone);
    bar->SetDockingStyle(dsBottom);
    bar->SetWholeRow(true);
    bar->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"Status"));
    bar->SetVisible(true);
    return bar;
}

TEST(ToolbarHitTest, TheSizeGripOfAStatusBarLikeToolbarAnswersBottomRight) {
    Fixture f;
    TdxBar* bar = NewStatusBar(f);
    TdxBarControl* window = Window(bar);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HasSizeGrip());
    // The grip's rectangle is in client coordinates but starts at ClientWidth, so it lies in the
    // part of the window that the client area leaves out.
    TRect grip{};
    window->GetSizeGripRect(grip);
    EXPECT_EQ(grip.left, window->ClientWidth()) << "the grip lies right of the client area";
    // Right and bottom are exclusive edges, so going back 2 pixels from each gives a point well
    // inside the corner. HitTest() then holds the same number that the window answers, since
    // HTBOTTOMRIGHT is 17 in the Windows headers.
    const auto [answer, hitTest] = HitTestAt(window, TPoint{grip.right - 2, grip.bottom - 2});
    EXPECT_EQ(answer, HTBOTTOMRIGHT);
    EXPECT_EQ(hitTest, 17);
}

// The pointer over the drag grip of a docked toolbar shows the move cursor;
// over a button, or when the bar may not dock anywhere, the arrow stays.
TEST(ToolbarCursor, TheGripOfADockableToolbarShowsTheMoveCursor) {
    // Only the first row expects the move cursor. The other three each take away one thing it
    // needs: the pointer being over the grip, the bar's freedom to dock, or the manager's.
    struct Case {
        const char* name;
        bool overGrip;
        bool barDocksNowhere;
        bool managerDocksNowhere;
        bool sizeAll;
    } cases[] = {
        {"the grip", true, false, false, true},
        {"a button", false, false, false, false},
        {"the grip of a bar that docks nowhere", true, true, false, false},
        {"the grip under a manager that docks nowhere", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture for each case keeps a docking ban set in one row from reaching the next.
        Fixture f;
        ASSERT_TRUE(f.Activate());
        if (c.barDocksNowhere) f.effects->SetNotDocking(dxBarAllDockingStyles);
        if (c.managerDocksNowhere) f.manager->SetNotDocking(dxBarAllDockingStyles);
        TdxBarControl* window = Window(f.effects);
        ASSERT_NE(window, nullptr);
        const TRect button = f.LinkRect(f.effects, 0);
        // A client x of -2 is in the frame to the left of the first button, at the button's own
        // height, and that is where the grip is.
        const TPoint p = c.overGrip ? TPoint{-2, Centre(button).y} : Centre(button);
        // From elsewhere on the form, so that the pointer enters the point.
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, TPoint{Centre(button).x, 200})));
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, p)));
        const HCURSOR expected = c.sizeAll ? Screen->Cursors(crSizeAll) : LoadCursorW(nullptr, IDC_ARROW);
        // The cursor changes only when the toolbar handles the messages that the pointer's move
        // caused, so the test pumps until the expected handle is current.
        EXPECT_TRUE(PumpApplicationUntil([&] { return GetCursor() == expected; }))
            << "the cursor is " << GetCursor();
    }
}

TEST(ToolbarSizeGrip, HoldsOnlyWhenEveryConditionHolds) {
    // The first row meets all the conditions and each later row changes exactly one of them, so a
    // failing row names the condition that was not honoured.
    struct Case {
        const char* name;
        TdxBarBorderStyle border;
        TdxBarDockingStyle style;
        bool wholeRow, sizeGrip, maximized, atBottom;
        bool expected;
    } cases[] = {
        {"every condition", bbsNone, dsBottom, true, true, false, true, true},
        {"a border", bbsSingle, dsBottom, true, true, false, true, false},
        {"docked at the top", bbsNone, dsTop, true, true, false, true, false},
        {"not a whole row", bbsNone, dsBottom, false, true, false, true, false},
        {"SizeGrip off", bbsNone, dsBottom, true, false, false, true, false},
        {"the owner maximized", bbsNone, dsBottom, true, true, true, true, false},
        {"not at the parent's bottom", bbsNone, dsBottom, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBar* bar = f.manager->Bars()->AddBar();
        // The settings and the possible second bar go into one update, so the docking is worked
        // out for the finished arrangement and not for the steps between.
        f.manager->BeginUpdate();
        bar->SetBorderStyle(c.border);
        bar->SetDockingStyle(c.style);
        // Row 0 is set explicitly so that the bar added in row 1 comes after it and takes the
        // place at the parent's bottom edge.
        bar->SetRow(0);
        bar->SetWholeRow(c.wholeRow);
        bar->SetSizeGrip(c.sizeGrip);
        bar->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"S"));
        bar->SetVisible(true);
        if (!c.atBottom) {
            // A second row below it.
            TdxBar* below = f.manager->Bars()->AddBar();
            below->SetDockingStyle(c.style);
            below->SetRow(1);
            below->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"T"));
            below->SetVisible(true);
        }
        f.manager->EndUpdate();
        // The form is maximized only after the bar exists; HasSizeGrip has to take the owner's
        // present state into account rather than the one it had when the bar was built.
        if (c.maximized) ShowWindow(f.form->Handle(), SW_MAXIMIZE);
        EXPECT_EQ(bar->HasSizeGrip(), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

TEST(ToolbarMouse, APressAndReleaseOnAButtonClicksItOnceAndTheFormStaysActive) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = Window(f.effects);
    // Clicks the middle one of the buttons with real input, so the press and the release travel
    // through the hooks. The neighbour's count is checked as well, to show that the point was
    // resolved to the right link.
    ASSERT_TRUE(f.ClickAt(window, Centre(f.LinkRect(f.effects, 1))));
    EXPECT_EQ(f.ClicksOf(f.effects, 1), 1);
    EXPECT_EQ(f.ClicksOf(f.effects, 0), 0);
    EXPECT_EQ(GetForegroundWindow(), f.form->Handle()) << "a click never activates a toolbar";
    EXPECT_EQ(GetFocus(), f.target->Handle());
    // A toolbar never keeps the focus.
    SendMessageW(window->Handle(), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), f.target->Handle());
}

TEST(ToolbarMouse, AReleaseOnADisabledButtonRunsNothingAndClosesTheToolbarsChain) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    f.effects->ItemLinks()->GetItem(2)->Item()->SetEnabled(false);
    TdxBarControl* window = Window(f.effects);
    // The toolbar is active with its first button selected; the release
    // comes over the disabled third one.
    window->SelectAndActivate(f.effects->ItemLinks()->GetItem(0)->Control());
    ASSERT_TRUE(window->IsActivated());
    const TPoint p = Centre(f.LinkRect(f.effects, 2));
    // Mouse button messages carry client coordinates, so the link's centre is used as it is,
    // unlike in the hit test, which needs screen coordinates.
    SendMessageW(window->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(f.ClicksOf(f.effects, 0), 0);
    EXPECT_EQ(f.ClicksOf(f.effects, 2), 0);
    EXPECT_FALSE(window->IsActivated());
    EXPECT_EQ(window->CloseUpReason(), dxBarCloseUpWithoutChoice);
    EXPECT_EQ(dxBarActiveControl, nullptr);
    // The same release on an enabled, selected button runs it.
    window->SelectAndActivate(f.effects->ItemLinks()->GetItem(1)->Control());
    const TPoint q = Centre(f.LinkRect(f.effects, 1));
    SendMessageW(window->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(q.x, q.y));
    EXPECT_EQ(f.ClicksOf(f.effects, 1), 1);
}

// WM_CLOSE to a toolbar window closes the manager's own form, the first
// form round the manager, also when that form stands inside another form;
// the toolbar window itself stays.
TEST(ToolbarMessages, WmCloseGoesToTheFormThatHoldsTheManager) {
    Fixture f;
    TObjectPtr<TForm> outer{TCustomForm::Make<TForm>(nullptr)};
    outer->SetBounds(40, 40, 800, 480);
    int innerAsked = 0;
    int outerAsked = 0;
    // Both handlers refuse to close, so the forms survive each pass and the counters show which of
    // them was asked.
    f.form->OnCloseQuery = [&](TObject*, bool& canClose) {
        ++innerAsked;
        canClose = false;
    };
    outer->OnCloseQuery = [&](TObject*, bool& canClose) {
        ++outerAsked;
        canClose = false;
    };
    // The guard is declared after the outer form and therefore runs before that form is freed, so
    // the fixture's form is taken out of it while both still exist. It also clears the fixture
    // form's handler, which refers to counters that go out of scope before the fixture does.
    const TScopeGuard apart([&] {
        f.form->OnCloseQuery = nullptr;
        f.form->SetParent(nullptr);
    });
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "the form inside another form" : "a top-level form");
        if (nested) {
            f.form->SetParent(outer.get());
            f.form->SetBounds(10, 10, 700, 360);
            outer->Show();
        }
        // The counters start again for each pass, because the top-level case has already asked the
        // inner form once.
        innerAsked = outerAsked = 0;
        TdxBarControl* window = Window(f.effects);
        ASSERT_TRUE(window && window->HandleAllocated());
        SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(innerAsked, 1);
        EXPECT_EQ(outerAsked, 0);
        EXPECT_TRUE(IsWindow(window->Handle()) && IsWindowVisible(window->Handle())) << "the toolbar stays";
    }
}

TEST(ToolbarMouse, APressOnAMenuBarEntryOpensItsMenuBelowIt) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = Window(f.menu);
    const TRect entry = f.LinkRect(f.menu, 0);
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(entry))));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    // The pointer is captured by reference and looked up again on every round of the wait, so
    // after the wait it holds the menu that was found open and not the value read here.
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(window->ChildBarControl());
    ASSERT_TRUE(PumpApplicationUntil([&] {
        menu = dynamic_cast<TdxBarSubMenuControl*>(window->ChildBarControl());
        return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
    }));
    const TRect bounds = menu->GetWindowRect();
    const POINT entryBottomLeft = ScreenOf(window, TPoint{entry.left, entry.bottom});
    // The menu's top-left corner should meet the bottom-left corner of its entry on the screen;
    // one pixel of difference is accepted on either axis.
    EXPECT_NEAR(bounds.top, entryBottomLeft.y, 1);
    EXPECT_NEAR(bounds.left, entryBottomLeft.x, 1);
    EXPECT_EQ(GetForegroundWindow(), f.form->Handle());
    // Ends the menu chain that the press opened, so the fixture isn't taken down with a menu still
    // on the screen.
    window->CloseUp(dxBarCloseUpWithoutChoice);
}

// A split button that counts its drop-downs instead of opening a menu.
class TCountingSplitControl : public TdxBarButtonControl {
    AE_CLASS(TCountingSplitControl, TdxBarButtonControl)
    AE_CONSTRUCTORS(TCountingSplitControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TCountingSplitControl(TdxBarItemLink* link) : TdxBarButtonControl(link) {}
    int dropDowns = 0;
    // Stands in for the real drop-down: it raises the count and marks the menu as open without
    // creating one. A further call while MenuOpen is set returns at once, so the count tells how
    // many times the button went from closed to open.
    void DoDropDown(bool /*byMouse*/) override {
        if (MenuOpen) return;
        ++dropDowns;
        MenuOpen = true;
    }
};

class TCountingSplitButton : public TdxBarButton {
    AE_CLASS(TCountingSplitButton, TdxBarButton)
public:
    // The class adds no behaviour of its own. It is a separate type so that the counting control
    // can be registered for it while ordinary buttons keep their usual control.
    explicit TCountingSplitButton(TComponent* owner) : TdxBarButton(owner) {}
};

// Ties the counting control to its button class for the lifetime of one fixture. The base part is
// built before the registration, and the destructor's body removes the registration before the
// base part is taken down. The registration must exist before a link to such a button gets its
// control.
struct SplitFixture : Fixture {
    SplitFixture() {
        dxBarRegisterItem(TCountingSplitButton::StaticClass(), TCountingSplitControl::StaticClass(), false);
    }
    ~SplitFixture() { dxBarUnregisterItem(TCountingSplitButton::StaticClass()); }
};

// In an active toolbar (the keyboard's), the pointer rests on the main part
// of a split button while the keyboard moves the selection on; a press
// there, without a move, presses that button: the release runs it and its
// drop-down stays closed. A press on the selected split button's main part
// does the same.
TEST(ToolbarMouse, APressOnTheMainPartOfASplitButtonOfTheActiveToolbarRunsItWithoutDroppingItDown) {
    for (const bool keyboardMovedOn : {true, false}) {
        SCOPED_TRACE(keyboardMovedOn ? "the keyboard selected another control" : "the selected button");
        SplitFixture f;
        ASSERT_TRUE(f.Activate());
        auto* split = f.NewButton<TCountingSplitButton>(L"Split");
        split->SetButtonStyle(bsDropDown);
        f.effects->ItemLinks()->AddItem(split);
        TdxBarControl* window = Window(f.effects);
        // The fixture's Effects toolbar has three links already, so the split button added above
        // is at index 3. The cast fails if the registration did not take effect and an ordinary
        // button control was made.
        auto* control = dynamic_cast<TCountingSplitControl*>(f.effects->ItemLinks()->GetItem(3)->Control());
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(control->GetPartCount(), 2);
        window->SelectAndActivate(f.effects->ItemLinks()->GetItem(0)->Control());
        ASSERT_TRUE(window->IsActivated());
        const TRect r = f.LinkRect(f.effects, 3);
        // Four pixels from the left edge is on the main part of the button, away from the
        // drop-down part. Resting the pointer there selects the control, which the wait below
        // confirms.
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, TPoint{r.left + 4, Centre(r).y})));
        ASSERT_TRUE(PumpApplicationUntil([&] { return window->GetSelectedControl() == control; }));
        if (keyboardMovedOn) {
            // The left arrow takes the selection from link 3 to link 2 while the pointer stays
            // where it was. The control under the pointer and the selected control now differ,
            // which is the situation this pass is about.
            PressKeys({VK_LEFT});
            ASSERT_TRUE(PumpApplicationUntil([&] {
                return window->GetSelectedControl() == f.effects->ItemLinks()->GetItem(2)->Control();
            }));
        }
        ASSERT_TRUE(window->IsActivated());
        ASSERT_EQ(control->dropDowns, 0);
        // No pointer move comes before the press, so the toolbar can't depend on a move message to
        // bring the selection back to the split button; the press itself has to find its control.
        ASSERT_TRUE(testsupport::PressLeftButton(true));
        ASSERT_TRUE(testsupport::PressLeftButton(false));
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(control->dropDowns, 0);
        EXPECT_EQ(f.ClicksOf(f.effects, 3), 1);
        // Running the button may already have ended the keyboard mode, so the toolbar is closed
        // only if it is still active.
        if (window->IsActivated()) window->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

TEST(ToolbarMouse, AToolbarInAShownPopupWindowLeavesTheWindowsOrderAsItIs) {
    Fixture f;
    auto* popup = TCustomForm::Make<TcxCustomPopupWindow>(f.form.get());
    // The popup must not run a loop of its own, because the test has to carry on after ShowPopup
    // returns.
    popup->SetRunsModalLoop(false);
    popup->SetAnchorParent(f.form.get());
    popup->SetAnchorBounds(TRect{10, 10, 60, 30});
    popup->SetBounds(0, 0, 300, 100);
    popup->ShowPopup(nullptr);
    // A manager of the popup window, with a toolbar in its top site.
    auto* popupManager = new TBasePainterManager(popup);
    TdxDockControl* site = popupManager->Bars()->GetDockControl(dsTop);
    TdxBar* bar = popupManager->Bars()->AddBar();
    bar->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"P"));
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    TdxBarControl* window = Window(bar);
    // These three conditions make the case meaningful: the toolbar has a window, it is a child of
    // the popup's dock site, and the search for a popup window round it finds this popup.
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(GetParent(window->Handle()), site->Handle());
    ASSERT_EQ(dxBarGetParentPopupWindow(window, false), popup);
    // Another form stands above the popup window.
    TObjectPtr<TForm> other{TCustomForm::Make<TForm>(nullptr)};
    other->SetBounds(500, 500, 100, 100);
    other->Show();
    SetWindowPos(other->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // GW_HWNDPREV goes to the next window higher in the Z order, so the walk starts at the popup
    // and moves up. Meeting the other form on the way means that it stands above the popup.
    auto otherAbovePopup = [&] {
        for (HWND w = GetWindow(popup->Handle(), GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
            if (w == other->Handle()) return true;
        return false;
    };
    ASSERT_TRUE(otherAbovePopup());
    const TPoint p = Centre(bar->ItemLinks()->GetItem(0)->ItemRect());
    // The press is sent straight to the toolbar, without what the system itself does for a real
    // click. Any change in the order of the windows would therefore come from the toolbar's own
    // handling.
    SendMessageW(window->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(window->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(otherAbovePopup()) << "the popup's form was not brought up";
    bar->SetVisible(false);
    TObject::Free(popup);
}

// ---------------------------------------------------------------------------
// Keyboard through the hooks
// ---------------------------------------------------------------------------

TEST(ToolbarKeys, AltWithTheAcceleratorOfAMenuBarEntryOpensItsMenu) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = Window(f.menu);
    // Alt is down before F arrives, so F comes as a system key and is matched against the
    // accelerators of the menu bar's captions.
    PressKeys({VK_MENU, 'F'});
    ASSERT_TRUE(PumpApplicationUntil([&] {
        auto* menu = dynamic_cast<TdxBarSubMenuControl*>(window->ChildBarControl());
        return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
    }));
    // The open menu works on the very list of links that the sub-item owns, not on a copy, so the
    // two pointers are equal.
    EXPECT_EQ(dynamic_cast<TdxBarSubMenuControl*>(window->ChildBarControl())->ItemLinks(), f.file->ItemLinks());
    window->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(ToolbarKeys, EscapeInTheActiveMenuBarClosesItsChainWithReasonThree) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = Window(f.menu);
    // Given no control, the call selects the first one by itself, as the assertion on the
    // selection below shows.
    window->SelectAndActivate(nullptr);
    ASSERT_TRUE(window->IsActivated());
    ASSERT_EQ(window->GetSelectedControl(), f.menu->ItemLinks()->GetItem(0)->Control());
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(PumpApplicationUntil([&] { return !window->IsActivated(); }));
    EXPECT_EQ(window->CloseUpReason(), dxBarCloseUpEscape);
    EXPECT_EQ(dxBarActiveControl, nullptr);
}

TEST(ToolbarKeys, TheShortcutOfAToolbarButtonRunsItOnce) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    f.transport->ItemLinks()->GetItem(0)->Item()->SetShortCut(ShortCut('K', ssCtrl));
    PressKeys({VK_CONTROL, 'K'});
    ASSERT_TRUE(PumpApplicationUntil([&] { return f.ClicksOf(f.transport, 0) > 0; }));
    // The wait above ends with the first click. Pumping on until idle gives a second run of the
    // same shortcut the chance to appear before the count is compared with 1.
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(f.ClicksOf(f.transport, 0), 1);
}

// ---------------------------------------------------------------------------
// Ctrl+Tab
// ---------------------------------------------------------------------------

TEST(ToolbarKeys, CtrlTabMovesToTheNextToolbarWithASelectableLinkAndSelectsIt) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* large = Window(f.large);
    TdxBarControl* effects = Window(f.effects);
    large->SelectAndActivate(nullptr);
    ASSERT_TRUE(large->IsActivated());
    // Large stands before Effects among the fixture's bars, so one step forward has to land there.
    // Activation, selection and the manager's FocusedBarControl are checked together because the
    // move has to hand over all three.
    PressKeys({VK_CONTROL, VK_TAB});
    ASSERT_TRUE(PumpApplicationUntil([&] { return effects->IsActivated(); }));
    EXPECT_FALSE(large->IsActivated());
    EXPECT_EQ(effects->GetSelectedControl(), f.effects->ItemLinks()->GetItem(0)->Control());
    EXPECT_EQ(f.manager->FocusedBarControl, effects);
    effects->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(ToolbarKeys, TheWalkGoesOnToTheNextManagerWithBarsAndFindsNothingWithoutAnother) {
    Fixture f;
    // A manager without bars, then one with a toolbar, on forms of their own.
    TObjectPtr<TForm> emptyForm{TCustomForm::Make<TForm>(nullptr)};
    // This manager has no bars and is created between the other two, so a walk that stopped at the
    // next manager, whatever it held, would find nothing.
    new TBasePainterManager(emptyForm.get());
    TObjectPtr<TForm> otherForm{TCustomForm::Make<TForm>(nullptr)};
    otherForm->SetBounds(100, 450, 300, 100);
    auto* otherManager = new TBasePainterManager(otherForm.get());
    TdxBar* otherBar = otherManager->Bars()->AddBar();
    otherBar->SetDockingStyle(dsTop);
    otherBar->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"O"));
    otherBar->SetVisible(true);
    otherForm->Show();
    // Transport is the last bar of the fixture's manager. The step forward leaves that manager,
    // passes over the empty one and reaches the bar on the other form; the next two checks close
    // the circle in both directions.
    EXPECT_EQ(Window(f.transport)->FindNextBarControl(true), Window(otherBar)) << "past the last bar";
    EXPECT_EQ(Window(otherBar)->FindNextBarControl(true), Window(f.menu)) << "round the list";
    EXPECT_EQ(Window(f.menu)->FindNextBarControl(false), Window(otherBar)) << "backwards";
    // A disabled toolbar is passed over.
    EnableWindow(Window(f.large)->Handle(), FALSE);
    EXPECT_EQ(Window(f.menu)->FindNextBarControl(true), Window(f.effects));
    EnableWindow(Window(f.large)->Handle(), TRUE);
    // Alone, a toolbar finds nothing.
    otherForm.reset();
    emptyForm.reset();
    for (TdxBar* bar : {f.menu, f.large, f.effects}) bar->SetVisible(false);
    EXPECT_EQ(Window(f.transport)->FindNextBarControl(true), nullptr);
    Window(f.transport)->SelectAndActivate(nullptr);
    // When there is nowhere to go, the active toolbar must keep its activation rather than lose it
    // halfway through the change.
    Window(f.transport)->FocusNextToolbar(true);
    EXPECT_TRUE(Window(f.transport)->IsActivated()) << "nothing happens";
    Window(f.transport)->CloseUp(dxBarCloseUpWithoutChoice);
}

// ---------------------------------------------------------------------------
// Where a toolbar's menu opens
// ---------------------------------------------------------------------------

// The menu of a sub-item on a horizontal toolbar drops below its entry and
// one on a vertical toolbar opens beside it; against the monitor's edges it
// goes above the entry or to its other side, or is pushed inside the
// monitor. The form is moved so that the entry lies where the case puts it.
TEST(ToolbarMenuPlacement, AMenuOpensBesideItsEntryAndStaysOnTheMonitor) {
    using Place = std::function<TPoint(const TRect& m, int entryWidth, int entryHeight)>;
    using Expect = std::function<TRect(const TRect& m, const TRect& e, int w, int h)>;
    // A case is worked out in two steps: place turns the monitor's rectangle and the entry's size
    // into the spot for the entry, and expected turns the entry's real rectangle and the menu's
    // size into the menu's bounds. Nothing depends on a fixed screen size or font.
    struct Case {
        const char* name;
        TdxBarDockingStyle style;
        Place place;  // the entry's top-left on the screen
        Expect expected;
    };
    // For the case at the bottom edge, take a monitor bottom of 1080 and an entry 22 high: the
    // entry's top is at 1080 - 22 - 4 = 1054 and only 4 pixels are free below it. A menu 70 high
    // then has to span 984 to 1054, ending where the entry begins.
    const std::vector<Case> cases = {
        {"horizontal bar with room below: under the entry", dsTop,
         [](const TRect& m, int, int) { return TPoint{m.left + 100, m.top + 100}; },
         [](const TRect&, const TRect& e, int w, int h) { return TRect{e.left, e.bottom, e.left + w, e.bottom + h}; }},
        {"horizontal bar at the bottom edge: above the entry", dsTop,
         [](const TRect& m, int, int eh) { return TPoint{m.left + 100, m.bottom - eh - 4}; },
         [](const TRect&, const TRect& e, int w, int h) { return TRect{e.left, e.top - h, e.left + w, e.top}; }},
        {"horizontal bar at the right edge: pushed inside under the entry", dsTop,
         [](const TRect& m, int, int) { return TPoint{m.right - 10, m.top + 100}; },
         [](const TRect& m, const TRect& e, int w, int h) {
             // With the monitor's right edge at 1920, the entry starts at 1910. A menu 120 wide
             // would reach 2030, so it is moved left to span 1800 to 1920 and keeps its place
             // under the entry.
             return TRect{m.right - w, e.bottom, m.right, e.bottom + h};
         }},
        {"horizontal bar left of the monitor: at its left edge", dsTop,
         [](const TRect& m, int, int) { return TPoint{m.left - 20, m.top + 100}; },
         [](const TRect& m, const TRect& e, int w, int h) {
             // The entry starts 20 pixels left of the monitor; the menu doesn't follow it there
             // but begins exactly at the monitor's left edge.
             return TRect{m.left, e.bottom, m.left + w, e.bottom + h};
         }},
        {"horizontal bar in the bottom-right corner: above, pushed inside", dsTop,
         [](const TRect& m, int, int eh) { return TPoint{m.right - 10, m.bottom - eh - 4}; },
         [](const TRect& m, const TRect& e, int w, int h) { return TRect{m.right - w, e.top - h, m.right, e.top}; }},
        {"vertical bar with room right: beside the entry", dsLeft,
         [](const TRect& m, int, int) { return TPoint{m.left + 100, m.top + 100}; },
         [](const TRect&, const TRect& e, int w, int h) { return TRect{e.right, e.top, e.right + w, e.top + h}; }},
        {"vertical bar at the right edge: left of the entry", dsRight,
         [](const TRect& m, int ew, int) { return TPoint{m.right - ew - 2, m.top + 100}; },
         [](const TRect&, const TRect& e, int w, int h) { return TRect{e.left - w, e.top, e.left, e.top + h}; }},
        {"vertical bar at the bottom edge: its bottom at the monitor's", dsLeft,
         [](const TRect& m, int, int eh) { return TPoint{m.left + 100, m.bottom - eh - 2}; },
         [](const TRect& m, const TRect& e, int w, int h) {
             // With a monitor bottom of 1080 and an entry 22 high, the entry's top is at 1056. A
             // menu 70 high doesn't fit from there, so it spans 1010 to 1080. It may overlap the
             // entry's height, because it stands beside the entry.
             return TRect{e.right, m.bottom - h, e.right + w, m.bottom};
         }},
        {"vertical bar in the bottom-right corner: left of the entry, up to the bottom", dsRight,
         [](const TRect& m, int ew, int eh) { return TPoint{m.right - ew - 2, m.bottom - eh - 2}; },
         [](const TRect& m, const TRect& e, int w, int h) {
             // Both corrections apply at once and independently: the side is changed because only
             // 2 pixels are free on the right, and the menu is moved up until it ends at the
             // monitor's bottom.
             return TRect{e.left - w, m.bottom - h, e.left, m.bottom};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBarSubItem* sub = f.NewSubItem(L"&Side", {L"&One", L"&Two", L"T&hree"});
        TdxBar* bar = f.NewBar(0);
        bar->SetDockingStyle(c.style);
        bar->ItemLinks()->AddItem(sub);
        bar->SetVisible(true);
        TdxBarControl* window = Window(bar);
        ASSERT_NE(window, nullptr);
        // Docking at the left or the right must have made the bar vertical, since the expected
        // side of the menu depends on it.
        ASSERT_EQ(window->IsVertical(), c.style != dsTop);
        auto* control = dynamic_cast<TdxBarSubItemControl*>(bar->ItemLinks()->GetItem(0)->Control());
        ASSERT_NE(control, nullptr);
        TRect e{};
        window->GetItemScreenRect(control, e);
        const TRect m = dxBarMonitorBoundsAt(TPoint{e.left, e.top});
        const TPoint target = c.place(m, e.right - e.left, e.bottom - e.top);
        // The form is shifted by the distance between the wanted and the present position of the
        // entry. An entry at 210, 160 with a target of 100, 100 moves the form by -110 and -60,
        // and the size stays the same.
        f.form->SetBounds(f.form->Left() + target.x - e.left, f.form->Top() + target.y - e.top, f.form->Width(),
                          f.form->Height());
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // The rectangle is read again after the move, because the expected menu bounds are built
        // from it. The exact match is asserted first, so a form that could not be moved there
        // isn't mistaken for a badly placed menu.
        window->GetItemScreenRect(control, e);
        ASSERT_EQ(target.x, e.left) << "the form did not move the entry there";
        ASSERT_EQ(target.y, e.top);
        control->DropDown(false);
        auto* menu = dynamic_cast<TdxBarSubMenuControl*>(window->ChildBarControl());
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
        const TSize size = menu->CalcSize();
        // A menu shorter than half the monitor has room on at least one side of any entry, so no
        // case has to consider a menu that fits neither above nor below.
        ASSERT_LT(size.cy, (m.bottom - m.top) / 2) << "the menu fits above or below any entry";
        EXPECT_TRUE(SameRect(c.expected(m, e, size.cx, size.cy), menu->GetWindowRect()));
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        // Closing the menu must also detach it from the toolbar, or the toolbar would go on
        // holding a closed menu as its child.
        EXPECT_EQ(window->ChildBarControl(), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Mark
// ---------------------------------------------------------------------------

TEST(ToolbarMark, AShortenedToolbarHidesLinksBehindAMarkThatHotTracksAndOpensItsPopup) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    // A site too narrow for the two toolbars of row 2.
    f.form->SetClientWidth(100);
    f.top->UpdateDock();
    TdxBarControl* window = Window(f.transport);
    ASSERT_TRUE(window->Truncated);
    ASSERT_TRUE(window->IsMarkVisible());
    // A link that found no room has an empty rectangle, so counting the empty ones gives the
    // number of links left behind the mark.
    int hidden = 0;
    for (int i = 0; i < f.transport->ItemLinks()->Count(); ++i)
        hidden += IsRectEmpty(&f.transport->ItemLinks()->GetItem(i)->ItemRect()) ? 1 : 0;
    EXPECT_GT(hidden, 0) << "some links stay behind the mark";
    TRect mark{};
    window->GetMarkRect(mark);
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(mark))));
    // The mark's draw state is 0 at rest, 1 under the pointer and 2 while its popup is open; the
    // last one is checked after the click.
    ASSERT_TRUE(PumpApplicationUntil([&] { return window->GetMarkDrawState() == 1; }));
    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    ASSERT_TRUE(PumpApplicationUntil([&] { return controller->QuickPopup != nullptr; }));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    // The toolbar and the design controller each know the popup, and both must name the same one,
    // which in turn must name this toolbar as its parent.
    EXPECT_EQ(window->QuickPopup(), controller->QuickPopup);
    EXPECT_EQ(controller->QuickPopup->ParentBarControl(), window) << "the popup belongs to the toolbar";
    EXPECT_EQ(window->GetMarkDrawState(), 2);
    // Without ShowMark there is none.
    f.transport->SetShowMark(false);
    EXPECT_FALSE(Window(f.transport)->IsMarkVisible());
    EXPECT_EQ(Window(f.transport)->GetMarkSize(), 0);
}

// The fixture's Transport toolbar cut short by a narrow form, so that its
// mark shows.
TdxBarControl* TruncatedTransport(Fixture& f) {
    // Returns null when the toolbar was not shortened or shows no mark, so a caller has to assert
    // the result before using it. The window belongs to the fixture's bar and isn't the caller's
    // to free.
    f.form->SetClientWidth(100);
    f.top->UpdateDock();
    TdxBarControl* window = Window(f.transport);
    return window && window->Truncated && window->IsMarkVisible() ? window : nullptr;
}

// Every shown link with a control is in the toolbar's view info, also one
// left without a place (after a link aligned to the right, the row is
// full); such a link gets no separator.
TEST(ToolbarMark, TheViewInfoHoldsTheShownLinksWithoutAPlaceButNotTheirSeparators) {
    Fixture f;
    f.transport->ItemLinks()->GetItem(0)->Item()->SetAlign(iaRight);
    f.transport->ItemLinks()->GetItem(2)->SetBeginGroup(true);
    f.top->UpdateDock();
    TdxBarControl* window = Window(f.transport);
    ASSERT_NE(window, nullptr);
    TdxBarItemLinks* links = f.transport->ItemLinks();
    // The link still counts as visible although its rectangle is empty: being shown and having a
    // place are separate, and the view info follows the first of them.
    ASSERT_EQ(links->GetVisibleItemCount(), 3);
    TdxBarItemLink* last = links->GetItem(2);
    ASSERT_TRUE(IsRectEmpty(&last->ItemRect()));
    ASSERT_NE(last->Control(), nullptr);
    TCustomdxBarControlViewInfo* viewInfo = window->BarViewInfo();
    EXPECT_EQ(viewInfo->ControlViewInfoCount(), 3);
    ASSERT_EQ(viewInfo->IndexOfControl(last->Control()), 2);
    const TRect bounds = viewInfo->ControlViewInfoAt(2)->GetBounds();
    EXPECT_TRUE(IsRectEmpty(&bounds));
    int separator = -1;
    // The third link begins a group, which would normally give it a separator. Without a place for
    // the link the search has to fail.
    EXPECT_FALSE(viewInfo->FindSeparatorOf(last->Control(), separator));
}

// A use that changes which links a shortened toolbar shows (a hidden link
// used, a shown one sent to the end of the recent list) places the links
// at once: before the rebuild it asks for has run, the link no longer shown
// keeps no place a hit test finds, and the link now shown has its own.
TEST(ToolbarMark, AUseThatChangesTheShownLinksPlacesThemAtOnce) {
    struct Case {
        const char* name;
        std::function<void(TdxBarItemLinks*)> use;
    };
    // Only one link fits, and it is the one at index 2. The first case moves a hidden link to the
    // front of the recent list, the second sends the shown one to its end; either way another link
    // must take the single place.
    const Case cases[] = {
        {"a hidden link used", [](TdxBarItemLinks* links) { links->GetItem(0)->BringToTopInRecentList(true); }},
        {"the shown link sent to the end", [](TdxBarItemLinks* links) { links->GetItem(2)->MoveToRecentEnd(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TdxBarControl* window = TruncatedTransport(f);
        ASSERT_NE(window, nullptr);
        TdxBarItemLinks* links = f.transport->ItemLinks();
        ASSERT_EQ(links->GetVisibleItemCount(), 1);
        TdxBarItemLink* before = links->GetVisibleItem(0);
        // A copy is taken because the link's rectangle is emptied by the use, while the old place
        // is still needed for the hit test.
        const TRect old = before->ItemRect();
        ASSERT_FALSE(IsRectEmpty(&old));
        c.use(links);
        ASSERT_EQ(links->GetVisibleItemCount(), 1);
        TdxBarItemLink* now = links->GetVisibleItem(0);
        ASSERT_NE(now, before);
        EXPECT_TRUE(IsRectEmpty(&before->ItemRect()));
        // The old place may now belong to the link that took over, so the check asks only that the
        // former control isn't found, not that the spot is empty. No messages are pumped since the
        // use, so a rebuild that is still waiting can't have helped.
        EXPECT_NE(window->ItemControlAtPoint(Centre(old)), before->Control()) << "the link no longer shown is hit";
        TCustomdxBarControlViewInfo* viewInfo = window->BarViewInfo();
        ASSERT_EQ(viewInfo->ControlViewInfoCount(), 1);
        EXPECT_EQ(viewInfo->ControlViewInfoAt(0)->GetControl(), now->Control());
        const TRect placed = now->ItemRect();
        ASSERT_FALSE(IsRectEmpty(&placed));
        EXPECT_EQ(window->ItemControlAtPoint(Centre(placed)), now->Control());
    }
}

TEST(ToolbarMark, TheMarkSelectedByKeyboardNavigationLooksHot) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = TruncatedTransport(f);
    ASSERT_NE(window, nullptr);
    IdxBarNavigationController* navigation = dxBarNavigationController();
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(window->GetMarkDrawState(), 0);
    // The selection is set on the navigation controller directly, with no pointer involved, so the
    // hot look can come only from the mark being the selected element. Clearing the selection must
    // bring back state 0.
    navigation->SetSelection(window->MarkIAccessibilityHelper(), window->IAccessibilityHelper());
    EXPECT_EQ(window->GetMarkDrawState(), 1);
    navigation->SetSelection(nullptr, nullptr);
    EXPECT_EQ(window->GetMarkDrawState(), 0);
}

// A button of the mark's popup holds the mouse from its press, and the
// release on it runs it once.
TEST(ToolbarMark, AButtonOfTheMarksPopupHoldsTheMouseFromItsPress) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = TruncatedTransport(f);
    ASSERT_NE(window, nullptr);
    TRect mark{};
    window->GetMarkRect(mark);
    ASSERT_TRUE(f.ClickAt(window, Centre(mark)));
    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_TRUE(PumpApplicationUntil([&] {
        return controller->QuickPopup && controller->QuickPopup->HandleAllocated() &&
               IsWindowVisible(controller->QuickPopup->Handle());
    }));
    TdxBarPopupControl* popup = controller->QuickPopup;
    TdxBarItemLink* link = popup->ItemLinks()->GetItem(0);
    ASSERT_NE(link->Control(), nullptr);
    // The fixture counts clicks by the item's tag. The count before the press is kept so that the
    // test looks for exactly one more.
    const int tag = link->Item()->Tag();
    const int before = f.clicks[tag];
    TRect r{};
    popup->GetControlRect(link->Control(), r);
    // GetControlRect gives client coordinates of the popup, which is a window apart from the
    // toolbar, so the popup itself converts the point to the screen.
    const TPoint p = popup->ClientToScreen(Centre(r));
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{p.x, p.y}));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    // The capture is checked between press and release, because that is the time the popup has to
    // hold it; the release is sent only afterwards.
    EXPECT_TRUE(PumpApplicationUntil([&] { return GetCapture() == popup->Handle(); }))
        << "the popup does not hold the mouse";
    EXPECT_EQ(popup->PressedControl(), link->Control());
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.clicks[tag] == before + 1; }));
}

TEST(ToolbarMark, TheMarksFadeImagesComeOnlyFromAPainterThatFades) {
    Fixture f;
    TdxBarControl* window = Window(f.effects);
    ASSERT_TRUE(window->IsMarkVisible());
    TBitmap* normal = nullptr;
    TBitmap* hot = nullptr;
    window->MarkFadingHelper()->GetFadeImages(normal, hot);
    EXPECT_EQ(normal, nullptr) << "the base painter offers no fading";
    EXPECT_EQ(hot, nullptr);
    EXPECT_FALSE(window->MarkFadingHelper()->IsFadingPossible());
    // This painter lives on the stack of the test while the window outlives it, so it has to be
    // taken off the window again before the test ends.
    itemcontrol_test::TFadingPainter painter;
    painter.opaqueImages = false;
    window->SetOwnPainter(&painter);
    window->MarkFadingHelper()->GetFadeImages(normal, hot);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(hot, nullptr);
    TRect mark{};
    window->GetMarkRect(mark);
    EXPECT_EQ(normal->Width(), mark.right - mark.left);
    EXPECT_EQ(hot->Height(), mark.bottom - mark.top);
    // The images are asked for in a fixed order, first the mark at rest (0) and then the hot one
    // (1), each drawn once.
    EXPECT_EQ(painter.markStates, (std::vector<int>{0, 1}));
    // The bitmaps belong to whoever asked for them, so they are freed here and not by the helper
    // or the painter.
    delete normal;
    delete hot;
    window->SetOwnPainter(nullptr);
}

// ---------------------------------------------------------------------------
// Windows and GDI objects, and the picture
// ---------------------------------------------------------------------------

// A shown toolbar follows changes of its links made outside any update of
// the manager: a link added gets its control and place at once, a move
// moves the controls.
TEST(ToolbarLife, AShownToolbarRebuildsWhenItsLinksChangeOutsideAnUpdate) {
    Fixture f;
    TdxBarItemLinks* links = f.effects->ItemLinks();
    // An existing menu item gets another link here, with no BeginUpdate round the call, so the
    // toolbar has to notice the change of its list by itself.
    TdxBarItemLink* added = links->AddItem(f.file->ItemLinks()->GetItem(0)->Item());
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_NE(added->Control(), nullptr) << "the added link has its control";
    const TRect last = f.LinkRect(f.effects, 2);
    EXPECT_GE(added->ItemRect().left, last.right) << "and stands after the last button";

    TdxBarItemLink* first = links->GetItem(0);
    const TRect before = first->ItemRect();
    // The toolbar has four links by now, so moving index 0 to 3 puts the first one at the end. Its
    // old rectangle was copied before, since the link's own one changes with the move.
    links->Move(0, 3);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(links->GetItem(3), first);
    EXPECT_GT(first->ItemRect().left, before.left) << "the moved link's control moved to the end";
}

TEST(ToolbarLife, BuildingClickingAndFreeingToolbarsLeavesNoWindowOrGdiObjectBehind) {
    Fixture f;
    // The fixture's bars are hidden so that the bars built in each cycle have the rows to
    // themselves.
    for (TdxBar* bar : {f.menu, f.large, f.effects, f.transport}) bar->SetVisible(false);
    auto cycle = [&] {
        // One cycle covers a toolbar's whole life: four bars built in one update, pressed, painted
        // and freed. The three button bars link to the same existing item, so no buttons are
        // created for them.
        std::vector<TdxBar*> bars;
        f.manager->BeginUpdate();
        TdxBar* menuBar = f.NewBar(0);
        menuBar->ItemLinks()->AddItem(f.NewSubItem(L"&View", {L"&Zoom"}));
        bars.push_back(menuBar);
        for (int row = 1; row <= 3; ++row) {
            TdxBar* bar = f.NewBar(row);
            for (int i = 0; i < 3; ++i) bar->ItemLinks()->AddItem(f.file->ItemLinks()->GetItem(0)->Item());
            bars.push_back(bar);
        }
        for (TdxBar* bar : bars) bar->SetVisible(true);
        f.manager->EndUpdate();
        for (TdxBar* bar : bars) {
            TdxBarControl* window = Window(bar);
            const TPoint p = Centre(bar->ItemLinks()->GetItem(0)->ItemRect());
            SendMessageW(window->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
            SendMessageW(window->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
            ::UpdateWindow(window->Handle());
            // The press on the menu bar's entry can leave a menu chain active. It is closed before
            // the bars are freed, so no active control points into a bar that is gone.
            if (TCustomdxBarControl* active = dxBarActiveControl) active->CloseUp(dxBarCloseUpWithoutChoice);
        }
        for (TdxBar* bar : bars) TObject::Free(bar);
    };
    // A first run is made outside the measurement, so that things created once and then kept are
    // already there and aren't counted as left behind.
    cycle();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle, 100), 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
}

TEST(ToolbarLife, APictureOfTheFormIsSavedForReview) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    f.effects->ItemLinks()->GetItem(1)->SetBeginGroup(true);
    f.form->SetClientWidth(500);
    f.top->UpdateDock();
    RedrawWindow(f.form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_TRUE(SaveScreenPicture(f.form->BoundsRect(), L"bars_toolbars_test-form.bmp"));
    // What the picture shows: each toolbar's first caption in the text
    // colour, and the etched line before the Effects toolbar's second link.
    for (TdxBar* bar : {f.menu, f.large, f.effects, f.transport}) {
        SCOPED_TRACE(std::wstring(bar->Caption()));
        TdxBarControl* window = Window(bar);
        ASSERT_NE(window, nullptr);
        const TRect link = f.LinkRect(bar, 0);
        const TPoint topLeft = window->ClientToScreen(TPoint{link.left, link.top});
        // The link's rectangle is moved to the screen with its size unchanged; only its pixels are
        // searched for the text colour, so text of a neighbouring link can't satisfy the check.
        const RECT onScreen{topLeft.x, topLeft.y, topLeft.x + link.right - link.left, topLeft.y + link.bottom - link.top};
        int text = 0;
        for (COLORREF c : testsupport::ScreenPixels(onScreen)) text += c == GetSysColor(COLOR_BTNTEXT) ? 1 : 0;
        EXPECT_GT(text, 0) << "no caption drawn";
    }
    TdxBarControl* effects = Window(f.effects);
    const TRect second = f.LinkRect(f.effects, 1);
    // No client offset is added here, unlike in the frame test, because ClientToScreen already
    // accounts for it when the point is converted.
    const int lineX = second.left - effects->GetSeparatorSize() + f.manager->DefaultPainter()->GetEtchedStripMargin();
    const TPoint line = effects->ClientToScreen(TPoint{lineX, (second.top + second.bottom) / 2});
    // The area is 2 pixels wide and 1 high, so the first value is the shadow line and the second
    // the highlight right beside it.
    const std::vector<COLORREF> etched = testsupport::ScreenPixels(RECT{line.x, line.y, line.x + 2, line.y + 1});
    ASSERT_EQ(etched.size(), 2u);
    EXPECT_EQ(etched[0], GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(etched[1], GetSysColor(COLOR_BTNHIGHLIGHT));
}

// ---------------------------------------------------------------------------
// A window destroyed from outside
// ---------------------------------------------------------------------------

TEST(ToolbarLife, AToolbarWhoseWindowIsDestroyedFromOutsideIsHiddenAfterwards) {
    Fixture f;
    TdxBarControl* window = Window(f.effects);
    DestroyWindow(window->Handle());
    // Just after DestroyWindow the bar still counts as visible. Hiding it comes later from the
    // message loop, which is why the next check pumps before it looks.
    EXPECT_TRUE(f.effects->Visible()) << "not inside its own destruction";
    ASSERT_TRUE(PumpApplicationUntil([&] { return !f.effects->Visible(); }));
    EXPECT_EQ(Window(f.effects), nullptr);
    // The loss of one window must not spread to the other toolbars of the same manager.
    EXPECT_TRUE(f.transport->Visible());
}

TEST(ToolbarLife, AToolbarWhoseWindowIsMadeAgainLeavesTheKeyboardModeAndTheMouse) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = Window(f.transport);
    // The pointer over one button makes this toolbar the manager's tracking bar, and the
    // activation below adds the keyboard mode. Both states are asserted first, so that their
    // absence after the new window is a result and not the starting point.
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(f.LinkRect(f.transport, 1)))));
    ASSERT_TRUE(PumpApplicationUntil([&] { return f.manager->MouseTrackingBar() == window; }));
    window->SelectAndActivate(f.transport->ItemLinks()->GetItem(0)->Control());
    ASSERT_TRUE(window->IsActivated());
    ASSERT_EQ(dxBarActiveControl, window);
    ASSERT_EQ(f.manager->FocusedBarControl, window);

    // The control object stays the same and only its Windows window is replaced, so the pointer is
    // still good afterwards. All the checks follow without pumping: the old state has to be
    // dropped during the call itself.
    window->RecreateWnd();
    ASSERT_TRUE(window->HandleAllocated());
    EXPECT_FALSE(window->IsActivated());
    EXPECT_EQ(dxBarActiveControl, nullptr);
    EXPECT_EQ(f.manager->FocusedBarControl, nullptr);
    EXPECT_EQ(window->GetSelectedControl(), nullptr);
    EXPECT_NE(f.manager->MouseTrackingBar(), window);
    // The remembered pointer position is reset as well, so that the new window doesn't compare the
    // next move with a position from the old one.
    EXPECT_EQ(window->LastCursorPos().x, -1);
}

}  // namespace toolbar_test
