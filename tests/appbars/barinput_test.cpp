// The main window's bars under real input: clicks on the toolbars through
// the system's input queue (so through the bars' hooks and captures) and the
// keys of the commands, with the window in front as a user has it.
#include "tests/appshell/appshell_test_util.h"

#include <windows.h>

#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/realinput.h"
#include "ui/bars/model/dxBarItemLinks.h"
#include "ui/bars/model/dxBarManager.h"
#include "ui/bars/model/dxBarPopupMenu.h"
#include "ui/bars/model/dxBars.h"
#include "ui/bars/windows/dxBarControl.h"
#include "ui/bars/windows/dxBarDockControl.h"
#include "ui/bars/windows/dxBarSubMenuControl.h"
#include "ui/bars/windows/dxBarToolbarControl.h"

namespace {

TPoint Centre(const TRect& r) { return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class BarInputTest : public MainWindowTest {
protected:
    // The window made, shown and in front, the focus in the editor.
    void MakeActive() {
        Make(L"Velmora");
        form->Show();
        const HWND wnd = form->Handle();
        SetForegroundWindow(wnd);
        ::SetFocus(form->EditorControl()->Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == wnd && GetFocus() == form->EditorControl()->Handle(); }))
            << "the window did not come to the front with the focus in the editor";
    }
    TdxBarItemLink* Link(const std::wstring& bar, const std::wstring& caption) const {
        TdxBarItemLink* link = LinkOf(bars().Bar(bar)->ItemLinks(), caption);
        EXPECT_NE(link, nullptr) << "no \"" << UTF8Encode(caption) << "\" on " << UTF8Encode(bar);
        return link;
    }
    // The screen point of a client point of the toolbar that shows link.
    static POINT ScreenPoint(TdxBarItemLink* link, const TPoint& client) {
        const TPoint p = link->GetBarControl()->ClientToScreen(client);
        return POINT{p.x, p.y};
    }
    // A real left click at the client point of link's toolbar.
    static ::testing::AssertionResult ClickAt(TdxBarItemLink* link, const TPoint& client) {
        if (!testsupport::MovePointerTo(ScreenPoint(link, client)))
            return ::testing::AssertionFailure() << "the pointer did not move";
        if (!testsupport::PressLeftButton(true) || !testsupport::PressLeftButton(false))
            return ::testing::AssertionFailure() << "the button did not go down and up";
        testsupport::PumpFor(50);
        return ::testing::AssertionSuccess();
    }
    // The menu a toolbar shows for one of its entries, once it is on the
    // screen; nil when none shows.
    static TdxBarSubMenuControl* ShownMenuOf(TdxBar* bar) {
        TdxBarControl* window = dxBarToolbarWindow(bar);
        TdxBarSubMenuControl* menu = nullptr;
        PumpUntil([&] {
            menu = dynamic_cast<TdxBarSubMenuControl*>(window->ChildBarControl());
            return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
        });
        return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu : nullptr;
    }
};

TEST_F(BarInputTest, AClickOnTheFileToolbarsOpenRunsTheOpenCommandOnceAndOnADisabledButtonNothing) {
    MakeActive();
    TDialogScript script;  // the open dialog answers Cancel
    TdxBarItemLink* open = Link(L"File", L"Open");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(ClickAt(open, Centre(open->ItemRect())));
    EXPECT_EQ(script.FileDialogs().size(), 1u);
    EXPECT_FALSE(script.FileDialogs().empty() || script.FileDialogs()[0].Save);
    // Without a document Save is disabled: a click does nothing.
    TdxBarItemLink* save = Link(L"File", L"Save");
    ASSERT_NE(save, nullptr);
    ASSERT_FALSE(save->Item()->Enabled());
    log.Clear();
    ASSERT_TRUE(ClickAt(save, Centre(save->ItemRect())));
    EXPECT_EQ(script.FileDialogs().size(), 1u);
    EXPECT_EQ(log.Count(L"IAudioEditor2.SaveFile"), 0);
    EXPECT_TRUE(script.MessageBoxes().empty());
}

// Ctrl+O is the shortcut of a bar item and of its command; Space belongs to
// no bar item and still reaches its command through the window.
TEST_F(BarInputTest, TheCommandsKeysRunThemOnce) {
    MakeActive();
    TDialogScript script;
    testsupport::PressKeys({VK_CONTROL, 'O'});
    EXPECT_TRUE(PumpUntil([&] { return !script.FileDialogs().empty(); })) << "Ctrl+O opened no dialog";
    testsupport::PumpFor(100);
    EXPECT_EQ(script.FileDialogs().size(), 1u);
    OpenDocument(Touch(L"a.wav"));
    form->ActionListUpdate();
    ::SetFocus(form->EditorControl()->Handle());
    log.Clear();
    testsupport::PressKeys({VK_SPACE});
    EXPECT_TRUE(PumpUntil([&] { return log.Count(L"IAudioEditor2.Play") > 0; })) << "Space did not play";
    testsupport::PumpFor(100);
    EXPECT_EQ(log.Count(L"IAudioEditor2.Play"), 1);
}

TEST_F(BarInputTest, AltAndTheAcceleratorOpenTheFileMenuBelowItsEntry) {
    MakeActive();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    testsupport::PressKeys({VK_MENU, 'F'});
    TdxBarSubMenuControl* menu = ShownMenuOf(menuBar);
    ASSERT_NE(menu, nullptr) << "Alt+F opened no menu";
    TdxBarItemLink* file = LinkOf(menuBar->ItemLinks(), L"&File");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(menu->ItemLinks(), MenuLinks(L"&File"));
    const TRect bounds = menu->GetWindowRect();
    const POINT below = ScreenPoint(file, TPoint{file->ItemRect().left, file->ItemRect().bottom});
    EXPECT_NEAR(bounds.top, below.y, 1);
    // The menu's window goes with it when it closes.
    const HWND shown = menu->Handle();
    testsupport::PressKeys({VK_ESCAPE});
    testsupport::PressKeys({VK_ESCAPE});
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(shown) || !IsWindowVisible(shown); }));
}

TEST_F(BarInputTest, TheEffectButtonsArrowOpensItsMenuBelowAndItsMainPartAtTheCursor) {
    MakeActive();
    OpenDocument(Touch(L"a.wav"));
    form->ActionListUpdate();
    TdxBarItemLink* effect = Link(L"File", L"&Effect");
    ASSERT_NE(effect, nullptr);
    const TRect r = effect->ItemRect();
    // The arrow is the button's right end, the main part the rest.
    ASSERT_TRUE(ClickAt(effect, TPoint{r.right - 4, (r.top + r.bottom) / 2}));
    TdxBarSubMenuControl* menu = ShownMenuOf(bars().Bar(L"File"));
    ASSERT_NE(menu, nullptr) << "the arrow opened no menu";
    EXPECT_EQ(menu->ItemLinks(), bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks());
    EXPECT_NEAR(menu->GetWindowRect().top, ScreenPoint(effect, TPoint{r.left, r.bottom}).y, 1);
    EXPECT_TRUE(chrome().LastPopup().empty()) << "the arrow does not run the button's handler";
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    testsupport::PumpFor(50);
    // The main part runs the handler, which pops the same menu up at the
    // cursor (recorded only in the test window).
    const TPoint main{r.left + 6, (r.top + r.bottom) / 2};
    ASSERT_TRUE(ClickAt(effect, main));
    EXPECT_EQ(chrome().LastPopup(), L"dxRibbonPopupMenuEffect");
    const POINT at = ScreenPoint(effect, main);
    EXPECT_NEAR(chrome().LastPopupPoint().x, at.x, 1);
    EXPECT_NEAR(chrome().LastPopupPoint().y, at.y, 1);
}

TEST_F(BarInputTest, ARightClickOnTheEditorOpensTheContextMenuAtTheCursor) {
    MakeActive();
    const TPoint centre = form->EditorControl()->ClientToScreen(
        TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{centre.x, centre.y}));
    ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, true));
    ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, false));
    EXPECT_TRUE(PumpUntil([&] { return !chrome().LastPopup().empty(); }));
    EXPECT_EQ(chrome().LastPopup(), L"PopupMenu");
    EXPECT_NEAR(chrome().LastPopupPoint().x, centre.x, 1);
    EXPECT_NEAR(chrome().LastPopupPoint().y, centre.y, 1);
}

// A toolbar's window on the screen.
TRect ScreenRectOf(TdxBar* bar) {
    RECT r{};
    GetWindowRect(dxBarToolbarWindow(bar)->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// The Transport toolbar pulled off the dock by its grip floats where it
// was dropped, keeps that place in the stored layout over a restart, and a
// double click on its caption docks it again in its row and place.
TEST_F(BarInputTest, TheTransportToolbarDraggedOffFloatsKeepsItsPlaceOverARestartAndDocksAgainOnADoubleClick) {
    MakeActive();
    TdxBar* transport = bars().Bar(L"Transport");
    ASSERT_NE(transport, nullptr);
    ASSERT_EQ(transport->DockingStyle(), dsTop);
    const int row = transport->Row();
    const int left = transport->DockedLeft();
    TdxBarControl* window = dxBarToolbarWindow(transport);
    ASSERT_NE(window, nullptr);
    // The grip: the window's non-client strip before its client area.
    const TRect docked = ScreenRectOf(transport);
    const TPoint clientOrigin = window->ClientToScreen(TPoint{0, 0});
    const POINT grip{(docked.left + clientOrigin.x) / 2, (docked.top + docked.bottom) / 2};
    SendMessageW(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y));
    ASSERT_EQ(window->HitTest(), TdxBarControl::htDrag) << "the point is not on the grip";
    // Dropped over the middle of the editor, far from every dock site.
    const TPoint drop = form->EditorControl()->ClientToScreen(
        TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
    ASSERT_TRUE(testsupport::DragWithRealInput(grip, POINT{drop.x, drop.y}));
    ASSERT_EQ(transport->DockingStyle(), dsNone) << "the toolbar did not float";
    const TRect floating = ScreenRectOf(transport);
    EXPECT_TRUE(PtInRect(&floating, POINT{drop.x, drop.y})) << "it floats away from the drop point";
    EXPECT_EQ(transport->FloatLeft(), floating.left);
    EXPECT_EQ(transport->FloatTop(), floating.top);

    // The stored layout keeps the floating place.
    Free();
    MakeActive();
    transport = bars().Bar(L"Transport");
    ASSERT_NE(transport, nullptr);
    ASSERT_EQ(transport->DockingStyle(), dsNone) << "the restart docked it";
    EXPECT_EQ(ScreenRectOf(transport).left, floating.left);
    EXPECT_EQ(ScreenRectOf(transport).top, floating.top);

    // A real double click on its caption sends it home: the floating
    // window stays above the main window once that is active again.
    window = dxBarToolbarWindow(transport);
    TRect caption{};
    window->GetCaptionRect(caption);
    const TPoint onCaption = window->ClientToScreen(TPoint{caption.left + 8, (caption.top + caption.bottom) / 2});
    ASSERT_TRUE(testsupport::StaysOnTopAt(window->Handle(), POINT{onCaption.x, onCaption.y}))
        << "the floating toolbar is behind the main window";
    ASSERT_TRUE(testsupport::DoubleClickWithRealInput(POINT{onCaption.x, onCaption.y}));
    EXPECT_TRUE(PumpUntil([&] { return transport->DockingStyle() == dsTop; })) << "the toolbar did not dock";
    EXPECT_EQ(transport->Row(), row);
    EXPECT_EQ(transport->DockedLeft(), left);
    window = dxBarToolbarWindow(transport);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsDocked());
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
}

}  // namespace
