// The main window's bars under real input: clicks on the toolbars through
// the system's input queue (so through the bars' hooks and captures) and the
// keys of the commands, with the window in front as a user has it; the hint
// of a button the pointer rests on, and the Effect menu collapsed to its
// recent entries by the stored use counts until a click on its expand mark.
#include "tests/appbars/barsinfront.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/realinput.h"
#include "tests/support/screenpixels.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

namespace {

using namespace barsinfront;

class BarInputTest : public BarsInFrontTest {
protected:
    // The screen point of a client point of the toolbar that shows link.
    static POINT ScreenPoint(TdxBarItemLink* link, const TPoint& client) { return ScreenOf(link->GetBarControl(), client); }
    // A real left click at the client point of link's toolbar.
    static ::testing::AssertionResult ClickAt(TdxBarItemLink* link, const TPoint& client) {
        return barsinfront::ClickAt(ScreenPoint(link, client));
    }
    // A real click of button at the client point of a bar window.
    static ::testing::AssertionResult ClickIn(TCustomdxBarControl* window, const TPoint& client,
                                              int button = VK_LBUTTON) {
        return barsinfront::ClickAt(ScreenOf(window, client), button);
    }
    static ::testing::AssertionResult ClickEntry(TCustomdxBarControl* window, TdxBarItemLink* link) {
        if (!link || !link->Control()) return ::testing::AssertionFailure() << "the entry has no control";
        TRect r{};
        window->GetControlRect(link->Control(), r);
        return ClickIn(window, Centre(r));
    }
    // The list of toolbars a right click on window shows, once it is on the
    // screen; nil when none shows.
    static TdxBarToolbarsPopup* RightClickForToolbars(TCustomdxBarControl* window, const TPoint& client) {
        if (!ClickIn(window, client, VK_RBUTTON)) return nullptr;
        TdxBarToolbarsPopup* popup = nullptr;
        PumpUntil([&] {
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND wnd, LPARAM data) -> BOOL {
                    if (auto* menu = dynamic_cast<TdxBarToolbarsPopup*>(FindControl(wnd)); menu && IsWindowVisible(wnd))
                        *reinterpret_cast<TdxBarToolbarsPopup**>(data) = menu;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&popup));
            return popup != nullptr;
        });
        return popup;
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
    // The window made active with a document open, and the Effect menu
    // opened by a click on the arrow of the File toolbar's "&Effect" (the
    // button's right end; the main part is the rest); nil when no menu
    // opened.
    TdxBarSubMenuControl* OpenEffectMenuByItsArrow() {
        MakeActive();
        OpenDocument(Touch(L"a.wav"));
        form->ActionListUpdate();
        TdxBarItemLink* effect = Link(L"File", L"&Effect");
        if (!effect) return nullptr;
        const TRect r = effect->ItemRect();
        if (!ClickAt(effect, TPoint{r.right - 4, (r.top + r.bottom) / 2})) return nullptr;
        return ShownMenuOf(bars().Bar(L"File"));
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
    // Anything a second run would have queued is handled first.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(script.FileDialogs().size(), 1u);
    OpenDocument(Touch(L"a.wav"));
    form->ActionListUpdate();
    ::SetFocus(form->EditorControl()->Handle());
    log.Clear();
    testsupport::PressKeys({VK_SPACE});
    EXPECT_TRUE(PumpUntil([&] { return log.Count(L"IAudioEditor2.Play") > 0; })) << "Space did not play";
    EXPECT_TRUE(testsupport::PumpUntilIdle());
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

// Counts the system's menu mode entered by the window's system menu (the
// key menu command or the menu loop) on this thread while it lives, and
// leaves that mode again with Escape so that a test is not held in it.
class TSystemMenuWatch {
public:
    TSystemMenuWatch() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId())) {
        Count() = 0;
    }
    ~TSystemMenuWatch() { UnhookWindowsHookEx(hook_); }
    TSystemMenuWatch(const TSystemMenuWatch&) = delete;
    TSystemMenuWatch& operator=(const TSystemMenuWatch&) = delete;
    int Entered() const { return Count(); }

private:
    static int& Count() {
        static int count = 0;
        return count;
    }
    static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HC_ACTION) {
            const auto& record = *reinterpret_cast<const CWPSTRUCT*>(lParam);
            const bool keyMenu = record.message == WM_SYSCOMMAND && (record.wParam & 0xFFF0) == SC_KEYMENU;
            if (keyMenu || record.message == WM_ENTERMENULOOP) {
                ++Count();
                // The loop is left once it runs.
                PostMessageW(record.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
                PostMessageW(record.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};

// The menu bar's keys: Alt on its own and F10 select its first title, Alt
// with a letter the first title with that letter and, while Alt is held,
// each further press of the letter the next title with it (Edit and Effect
// share E, Transport and Tools T); Down or Enter opens the selected title's
// menu. None of it reaches the window's system menu.
TEST_F(BarInputTest, TheMenuBarsKeysOpenTheSelectedTitlesMenuAndNeverTheSystemMenu) {
    // Keys going down (positive) and up (negative), in order.
    struct Case {
        const char* name;
        std::vector<int> keys;
        const wchar_t* menu;
    } cases[] = {
        {"Alt, Down", {VK_MENU, -VK_MENU, VK_DOWN, -VK_DOWN}, L"&File"},
        {"F10, Down", {VK_F10, -VK_F10, VK_DOWN, -VK_DOWN}, L"&File"},
        {"Alt+E, Down", {VK_MENU, 'E', -'E', -VK_MENU, VK_DOWN, -VK_DOWN}, L"&Edit"},
        {"Alt+E+E, Down", {VK_MENU, 'E', -'E', 'E', -'E', -VK_MENU, VK_DOWN, -VK_DOWN}, L"&Effect"},
        {"Alt+T+T, Enter", {VK_MENU, 'T', -'T', 'T', -'T', -VK_MENU, VK_RETURN, -VK_RETURN}, L"&Tools"},
        {"Alt, Right, Down", {VK_MENU, -VK_MENU, VK_RIGHT, -VK_RIGHT, VK_DOWN, -VK_DOWN}, L"&Edit"},
    };
    MakeActive();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    TdxBarControl* window = dxBarToolbarWindow(menuBar);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemMenuWatch watch;
        for (int key : c.keys) {
            const auto vk = static_cast<WORD>(std::abs(key));
            testsupport::SendKey(vk, key > 0);
            // The thread's key state follows the key messages as they are
            // taken from the queue.
            ASSERT_TRUE(PumpUntil([&] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0 && (GetKeyState(vk) < 0) == (key > 0); }));
        }
        TdxBarSubMenuControl* menu = ShownMenuOf(menuBar);
        ASSERT_NE(menu, nullptr) << "no menu opened";
        EXPECT_EQ(menu->ItemLinks(), MenuLinks(c.menu));
        EXPECT_EQ(watch.Entered(), 0) << "the keys reached the system menu";
        const HWND shown = menu->Handle();
        testsupport::PressKeys({VK_ESCAPE});
        testsupport::PressKeys({VK_ESCAPE});
        ASSERT_TRUE(PumpUntil([&] { return (!IsWindow(shown) || !IsWindowVisible(shown)) && !window->IsActivated(); }));
        EXPECT_EQ(watch.Entered(), 0) << "Escape reached the system menu";
    }
}

// What the screen shows of the menu bar's titles as the keys of the test
// above select them: the selected title, and only it, drawn unlike its
// plain look after Alt, Alt+E and a second Alt+E (Edit and Effect share E),
// still while its menu is open, and a title under the pointer. The pixels
// are read from the screen once the messages are handled, so they are what
// the window drew on its own.
TEST_F(BarInputTest, TheMenuBarsSelectedTitleIsDrawnHighlightedOnTheScreen) {
    MakeActive();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    TdxBarControl* window = dxBarToolbarWindow(menuBar);
    ASSERT_NE(window, nullptr);
    const wchar_t* captions[] = {L"&File", L"&Edit", L"&Effect"};
    std::vector<RECT> titles;
    for (const wchar_t* caption : captions) {
        TdxBarItemLink* link = LinkOf(menuBar->ItemLinks(), caption);
        ASSERT_NE(link, nullptr) << UTF8Encode(caption);
        const TRect r = link->ItemRect();
        const POINT topLeft = ScreenPoint(link, TPoint{r.left, r.top});
        const POINT bottomRight = ScreenPoint(link, TPoint{r.right, r.bottom});
        titles.push_back(RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    }
    // The pointer rests over the editor, away from every title.
    const TPoint away = form->EditorControl()->ClientToScreen(
        TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    std::vector<std::vector<COLORREF>> plain;
    for (const RECT& r : titles) plain.push_back(testsupport::ScreenPixels(r));
    // Waits until exactly the title at index highlighted (none when -1) is
    // drawn unlike its plain look and every other title as it was.
    const auto shows = [&](int highlighted) {
        return PumpUntil([&] {
            for (size_t i = 0; i < titles.size(); ++i)
                if ((testsupport::ScreenPixels(titles[i]) != plain[i]) != (static_cast<int>(i) == highlighted))
                    return false;
            return true;
        });
    };
    const auto press = [&](const std::vector<int>& keys) {
        for (int key : keys) {
            const auto vk = static_cast<WORD>(std::abs(key));
            testsupport::SendKey(vk, key > 0);
            ASSERT_TRUE(PumpUntil([&] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0 && (GetKeyState(vk) < 0) == (key > 0); }));
        }
    };
    const auto leave = [&] {
        testsupport::PressKeys({VK_ESCAPE});
        testsupport::PressKeys({VK_ESCAPE});
        ASSERT_TRUE(PumpUntil([&] { return !window->IsActivated() && !window->ChildBarControl(); }));
        EXPECT_TRUE(shows(-1)) << "a title stays highlighted after Escape";
    };
    struct Case {
        const char* name;
        std::vector<int> keys;
        int title;
    } cases[] = {
        {"Alt", {VK_MENU, -VK_MENU}, 0},
        {"Alt+E", {VK_MENU, 'E', -'E', -VK_MENU}, 1},
        {"Alt+E+E", {VK_MENU, 'E', -'E', 'E', -'E', -VK_MENU}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(c.keys);
        EXPECT_TRUE(shows(c.title)) << "the selected title is not drawn highlighted";
        leave();
    }
    {
        SCOPED_TRACE("Alt+E+E, Down: the menu open");
        press({VK_MENU, 'E', -'E', 'E', -'E', -VK_MENU, VK_DOWN, -VK_DOWN});
        TdxBarSubMenuControl* menu = ShownMenuOf(menuBar);
        ASSERT_NE(menu, nullptr) << "no menu opened";
        EXPECT_EQ(menu->ItemLinks(), MenuLinks(L"&Effect"));
        EXPECT_TRUE(shows(2)) << "the open menu's title is not drawn highlighted";
        leave();
    }
    {
        SCOPED_TRACE("under the pointer");
        const RECT& edit = titles[1];
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2}));
        EXPECT_TRUE(shows(1)) << "the title under the pointer is not drawn highlighted";
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
        EXPECT_TRUE(shows(-1)) << "the title stays highlighted after the pointer left";
    }
}

TEST_F(BarInputTest, TheEffectButtonsArrowOpensItsMenuBelowAndItsMainPartAtTheCursor) {
    TdxBarSubMenuControl* menu = OpenEffectMenuByItsArrow();
    ASSERT_NE(menu, nullptr) << "the arrow opened no menu";
    TdxBarItemLink* effect = Link(L"File", L"&Effect");
    const TRect r = effect->ItemRect();
    EXPECT_EQ(menu->ItemLinks(), bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks());
    EXPECT_NEAR(menu->GetWindowRect().top, ScreenPoint(effect, TPoint{r.left, r.bottom}).y, 1);
    EXPECT_TRUE(chrome().LastPopup().empty()) << "the arrow does not run the button's handler";
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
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
    const TRect docked = ToolbarScreenRect(transport);
    const TPoint clientOrigin = window->ClientToScreen(TPoint{0, 0});
    const POINT grip{(docked.left + clientOrigin.x) / 2, (docked.top + docked.bottom) / 2};
    SendMessageW(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y));
    ASSERT_EQ(window->HitTest(), TdxBarControl::htDrag) << "the point is not on the grip";
    // Dropped over the middle of the editor, far from every dock site.
    const TPoint drop = form->EditorControl()->ClientToScreen(
        TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
    ASSERT_TRUE(testsupport::DragWithRealInput(grip, POINT{drop.x, drop.y}));
    ASSERT_EQ(transport->DockingStyle(), dsNone) << "the toolbar did not float";
    const TRect floating = ToolbarScreenRect(transport);
    EXPECT_TRUE(PtInRect(&floating, POINT{drop.x, drop.y})) << "it floats away from the drop point";
    EXPECT_EQ(transport->FloatLeft(), floating.left);
    EXPECT_EQ(transport->FloatTop(), floating.top);

    // The stored layout keeps the floating place.
    Free();
    MakeActive();
    transport = bars().Bar(L"Transport");
    ASSERT_NE(transport, nullptr);
    ASSERT_EQ(transport->DockingStyle(), dsNone) << "the restart docked it";
    EXPECT_EQ(ToolbarScreenRect(transport).left, floating.left);
    EXPECT_EQ(ToolbarScreenRect(transport).top, floating.top);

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

// The File toolbar dragged by its grip with the real pointer into the
// lower part of its own row (which the row of Effect and Transport takes
// once File has left it) stands alone in a new row below them, and over a
// restart the rows come back in that order, with no empty row.
TEST_F(BarInputTest, TheFileToolbarDraggedBelowEffectAndTransportKeepsItsOwnRowOverARestart) {
    MakeActive();
    TdxBar* file = bars().Bar(L"File");
    TdxBar* effect = bars().Bar(L"Effect");
    TdxBar* transport = bars().Bar(L"Transport");
    ASSERT_TRUE(file && effect && transport);
    for (TdxBar* bar : {file, effect, transport}) ASSERT_EQ(bar->DockingStyle(), dsTop);
    const int fileRow = file->Row();
    ASSERT_EQ(effect->Row(), fileRow + 1);
    ASSERT_EQ(transport->Row(), fileRow + 1);
    TdxBarControl* window = dxBarToolbarWindow(file);
    ASSERT_NE(window, nullptr);
    const TRect docked = ToolbarScreenRect(file);
    const TPoint clientOrigin = window->ClientToScreen(TPoint{0, 0});
    const POINT grip{(docked.left + clientOrigin.x) / 2, (docked.top + docked.bottom) / 2};
    SendMessageW(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y));
    ASSERT_EQ(window->HitTest(), TdxBarControl::htDrag) << "the point is not on the grip";
    ASSERT_TRUE(testsupport::DragWithRealInput(grip, POINT{grip.x + 40, docked.bottom - 3}));
    const auto rows = [&] {
        return std::vector<int>{file->Row(), effect->Row(), transport->Row()};
    };
    const std::vector<int> expected{fileRow + 1, fileRow, fileRow};
    ASSERT_EQ(file->DockingStyle(), dsTop) << "the toolbar did not stay docked";
    ASSERT_EQ(rows(), expected) << "File, Effect and Transport rows after the drag";
    const int rowCount = file->GetRealDockControl() ? file->GetRealDockControl()->GetRowCount() : -1;
    EXPECT_EQ(rowCount, fileRow + 2) << "an empty row is left";

    Free();
    MakeActive();
    file = bars().Bar(L"File");
    effect = bars().Bar(L"Effect");
    transport = bars().Bar(L"Transport");
    for (TdxBar* bar : {file, effect, transport}) EXPECT_EQ(bar->DockingStyle(), dsTop);
    EXPECT_EQ(rows(), expected) << "File, Effect and Transport rows after the restart";
    ASSERT_NE(file->GetRealDockControl(), nullptr);
    EXPECT_EQ(file->GetRealDockControl()->GetRowCount(), rowCount);
    EXPECT_LT(ToolbarScreenRect(effect).top, ToolbarScreenRect(file).top) << "Effect stands above File";
}

// With the pointer resting on the File toolbar's "Open" the bar hint window
// shows the hint the test gives its command, with the shortcut, and asks for
// the manager's font: Tahoma of 8 points, 11 pixels high. (The face is
// checked as asked for: a system without Tahoma draws it in a face of its
// own.)
TEST_F(BarInputTest, ThePointerRestingOnOpenShowsItsHintWithTheShortcutInTahoma) {
    MakeActive();
    form->FindAction(L"ActionOpenFile")->SetHint(L"Open");
    TdxBarItemLink* open = Link(L"File", L"Open");
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->Item()->Hint(), L"Open");
    const auto hintShown = [] {
        THintWindow* window = dxBarHintWindow();
        return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
    };
    const TScopeGuard hide([&] {
        bars().Manager()->HideHint();
        testsupport::PumpUntilIdle();
    });
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenPoint(open, Centre(open->ItemRect()))));
    ASSERT_TRUE(PumpUntil(hintShown)) << "no hint came";
    ASSERT_TRUE(testsupport::PumpUntilIdle()) << "the hint was not painted";
    auto* window = dynamic_cast<TdxBarHintWindow*>(dxBarHintWindow());
    ASSERT_NE(window, nullptr);
    auto* viewInfo = dynamic_cast<TdxBarHintViewInfo*>(window->ViewInfo());
    ASSERT_NE(viewInfo, nullptr) << "the hint is no plain bar hint";
    EXPECT_EQ(viewInfo->Helper()->HintText(), L"Open (Ctrl+O)");
    // The font the window measured and painted the hint with. The
    // system's status font, which the hint would take without the
    // manager's, is another face.
    LOGFONTW asked{};
    ASSERT_NE(GetObjectW(window->Canvas()->Font()->Handle(), sizeof asked, &asked), 0);
    EXPECT_STREQ(asked.lfFaceName, L"Tahoma");
    EXPECT_EQ(asked.lfHeight, -11);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_STRNE(metrics.lfStatusFont.lfFaceName, L"Tahoma");
}

// The pointer resting on a button of each toolbar, in turn, as a user moves
// it: the bar hint window shows the command's caption (without its
// accelerator mark and ellipsis) and the shortcut in parentheses, and the
// status bar's hint panel the same caption, for the File toolbar's large
// buttons, the Effect toolbar's glyph-only buttons (actions and handlers)
// and the Transport toolbar. The pointer off the bars clears the panel.
TEST_F(BarInputTest, APointerRestingOnAToolbarButtonShowsItsTooltipAndTheStatusBarItsHint) {
    MakeActive();
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(44100, 1000, 3000);
    form->ActionListUpdate();
    struct Case {
        const wchar_t* bar;
        const wchar_t* caption;
        const wchar_t* tooltip;
        const wchar_t* status;
    };
    const Case cases[] = {
        {L"File", L"Open", L"Open (Ctrl+O)", L"Open"},
        {L"File", L"Del", L"Delete (Del)", L"Delete"},
        {L"File", L"Sel St", L"Select To Start (Shift+Home)", L"Select To Start"},
        {L"File", L"Trim", L"Trim (Ctrl+T)", L"Trim"},
        {L"Effect", L"Ech&o", L"Echo", L"Echo"},
        {L"Effect", L"Vibrato", L"Vibrato", L"Vibrato"},
        {L"Effect", L"&Amplify", L"Amplify", L"Amplify"},
        {L"Effect", L"Voice Breath Noise Reduction", L"Voice Breath Noise Reduction", L"Voice Breath Noise Reduction"},
        {L"Transport", L"&Play", L"Play (F9)", L"Play"},
    };
    const auto shownText = [] {
        auto* window = dynamic_cast<TdxBarHintWindow*>(dxBarHintWindow());
        if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle())) return std::wstring();
        auto* viewInfo = dynamic_cast<TdxBarHintViewInfo*>(window->ViewInfo());
        return viewInfo ? viewInfo->Helper()->HintText() : std::wstring(L"(no plain hint)");
    };
    const TScopeGuard hide([&] {
        bars().Manager()->HideHint();
        testsupport::PumpUntilIdle();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(std::wstring(c.bar) + L" " + c.caption));
        TdxBarItemLink* link = Link(c.bar, c.caption);
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenPoint(link, Centre(link->ItemRect()))));
        EXPECT_TRUE(PumpUntil([&] { return shownText() == c.tooltip; }))
            << "the tooltip shows \"" << UTF8Encode(shownText()) << "\"";
        EXPECT_TRUE(PumpUntil([&] { return bars().PanelText(1, 4) == c.status; }))
            << "the status bar shows \"" << UTF8Encode(bars().PanelText(1, 4)) << "\"";
    }
    // Off the bars, over the editor: the hint panel empties.
    const TPoint away = form->EditorControl()->ClientToScreen(
        TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
    EXPECT_TRUE(PumpUntil([&] { return bars().PanelText(1, 4).empty(); }))
        << "the status bar still shows \"" << UTF8Encode(bars().PanelText(1, 4)) << "\"";
}

// The Effect menu shows its recent entries first: with use counts in the
// stored layout of the "&Effect" buttons' drop-down links that put three
// effects 10 uses above the others, it opens collapsed to those three with
// the expand mark below them, and a click on the mark shows all 28. With no
// stored layout every entry counts as recent and the menu opens complete.
TEST_F(BarInputTest, TheEffectMenuOpensCollapsedToTheEntriesTheStoredUseCountsMakeRecent) {
    const TScopeGuard collapseAgain([] { dxBarSetMenusExpanded(false); });
    // In menu order, which the collapsed menu keeps.
    const std::vector<std::wstring> recent = {L"&Amplify", L"&Normalize", L"&Reverb"};
    const std::wstring base = L"\\" + std::wstring(kBarStoreKey) + L"\\";
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "use counts stored" : "no stored layout");
        DeleteBarStore();
        if (stored) {
            // The layout as the program writes it, with the use counts
            // changed; the menu's list is stored once, under the first of
            // the two drop-down buttons that show it.
            Make(L"Velmora");
            std::vector<std::wstring> captions;
            TdxBarItemLinks* links = bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks();
            for (int i = 0; i < links->Count(); ++i) captions.push_back(links->GetItem(i)->Caption());
            Free();
            TRegistryIniFile store(base);
            std::vector<std::wstring> storing;
            for (const wchar_t* button : {L"dxBarButtonEffect", L"dxBarButtonEffectMenu"})
                if (store.ReadInteger(base + L"Button_" + button, L"ItemLinkCount", -1) >= 0)
                    storing.push_back(button);
            ASSERT_EQ(storing.size(), 1u) << "the list is stored once";
            for (const std::wstring& button : storing) {
                const std::wstring section = base + L"Button_" + button;
                ASSERT_EQ(store.ReadInteger(section, L"ItemLinkCount", 0), 28) << UTF8Encode(button);
                int next = static_cast<int>(recent.size());
                for (int i = 0; i < 28; ++i) {
                    const std::wstring link = section + L"\\ItemLink" + std::to_wstring(i);
                    ASSERT_EQ(store.ReadInteger(link, L"UseCount", 0), 20) << "the designed count";
                    const auto at = std::find(recent.begin(), recent.end(), captions[i]);
                    const bool isRecent = at != recent.end();
                    store.WriteInteger(link, L"UseCount", isRecent ? 30 : 20);
                    // The last of them used most recently.
                    store.WriteInteger(link, L"RecentIndex", isRecent ? static_cast<int>(recent.end() - at) - 1 : next++);
                }
            }
        }
        TdxBarSubMenuControl* menu = OpenEffectMenuByItsArrow();
        ASSERT_NE(menu, nullptr) << "the arrow opened no menu";
        TdxBarItemLinks* links = menu->ItemLinks();
        ASSERT_EQ(links, bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks());
        if (stored) {
            std::vector<std::wstring> shown;
            for (int i = 0; i < links->GetVisibleItemCount(); ++i) shown.push_back(links->GetVisibleItem(i)->Caption());
            EXPECT_EQ(shown, recent);
            ASSERT_TRUE(menu->IsMarkVisible());
            TRect mark{};
            menu->GetMarkRect(mark);
            const TPoint p = menu->ClientToScreen(Centre(mark));
            ASSERT_TRUE(testsupport::MovePointerTo(POINT{p.x, p.y}));
            ASSERT_TRUE(testsupport::PressLeftButton(true) && testsupport::PressLeftButton(false));
            EXPECT_TRUE(PumpUntil([&] { return links->GetVisibleItemCount() == 28; })) << "the mark did not expand the menu";
            menu = ShownMenuOf(bars().Bar(L"File"));
            ASSERT_NE(menu, nullptr) << "the menu closed";
        }
        EXPECT_EQ(links->GetVisibleItemCount(), 28);
        EXPECT_FALSE(menu->IsMarkVisible());
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        dxBarSetMenusExpanded(false);
        Free();
    }
}

TEST_F(BarInputTest, RedoHiddenThroughTheFileToolbarsMarkStaysHiddenOverARestartAndTheToolbarsMenuTogglesTransport) {
    MakeActive();
    TdxBarControl* file = dxBarToolbarWindow(bars().Bar(L"File"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->IsMarkVisible());
    TRect mark{};
    file->GetMarkRect(mark);
    ASSERT_TRUE(ClickIn(file, Centre(mark)));
    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_TRUE(PumpUntil([&] { return controller->QuickPopup != nullptr; })) << "the mark opens its popup";
    TdxBarPopupControl* popup = controller->QuickPopup;
    TdxBarItemLink* access = QuickAccessLinkOf(popup);
    ASSERT_NE(access, nullptr);
    ASSERT_TRUE(ClickEntry(popup, access));
    TdxBarItemLinks* entries = static_cast<TdxBarQuickAccessItem*>(access->Item())->ItemLinks();
    ASSERT_TRUE(PumpUntil([&] { return entries->BarControl() != nullptr; })) << "Add or Remove Buttons opens its menu";
    TdxBarItemLink* redo = Link(L"File", L"Redo");
    TdxBarItemLink* entry = nullptr;
    for (int i = 0; i < entries->Count(); ++i)
        if (entries->GetItem(i)->Data() == redo) entry = entries->GetItem(i);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(ClickEntry(entries->BarControl(), entry));
    EXPECT_FALSE(redo->Visible());
    EXPECT_EQ(redo->GetVisibleIndex(), -1) << "the toolbar no longer shows Redo";
    controller->QuickPopup->HidePopup();

    Free();
    MakeActive();
    EXPECT_FALSE(Link(L"File", L"Redo")->Visible()) << "the restart showed Redo again";
    EXPECT_TRUE(Link(L"File", L"Undo")->Visible());

    // The list of toolbars of a right click hides Transport and shows it
    // again.
    TdxBar* transport = bars().Bar(L"Transport");
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        file = dxBarToolbarWindow(bars().Bar(L"File"));
        TdxBarToolbarsPopup* list = RightClickForToolbars(file, Centre(Link(L"File", L"Undo")->ItemRect()));
        ASSERT_NE(list, nullptr) << "a right click shows the list of toolbars";
        TdxBarItemLink* item = LinkOf(list->ItemLinks(), L"Transport");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(static_cast<TdxBarButton*>(item->Item())->Down(), !visible);
        ASSERT_TRUE(ClickEntry(list, item));
        EXPECT_EQ(transport->Visible(), visible);
    }
}

// "&Customize..." of the list of toolbars opens the Customize dialog over
// the main window (the window disabled meanwhile); Transport hidden by its
// check box there stays hidden after Close and over a restart.
TEST_F(BarInputTest, CustomizeFromTheToolbarsMenuOpensTheDialogAndATransportHiddenThereStaysHiddenOverARestart) {
    MakeActive();
    TdxBarControl* file = dxBarToolbarWindow(bars().Bar(L"File"));
    ASSERT_NE(file, nullptr);
    TdxBarToolbarsPopup* list = RightClickForToolbars(file, Centre(Link(L"File", L"Undo")->ItemRect()));
    ASSERT_NE(list, nullptr);
    TdxBarItemLink* customize = LinkOf(list->ItemLinks(), L"&Customize...");
    ASSERT_NE(customize, nullptr);
    ASSERT_TRUE(ClickEntry(list, customize));
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog opens";
    auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), form->Handle()) << "over the main window";
    EXPECT_FALSE(IsWindowEnabled(form->Handle()));
    TdxBar* transport = bars().Bar(L"Transport");
    const int index = dialog->lbBarsList->Items()->IndexOfObject(transport);
    ASSERT_GE(index, 0) << "Transport is listed";
    dialog->BarListHelper()->ToggleBarVisible(index);
    EXPECT_FALSE(transport->Visible());
    dialog->BClose->Click();
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() == nullptr; })) << "Close closes it";
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));

    Free();
    MakeActive();
    EXPECT_FALSE(bars().Bar(L"Transport")->Visible()) << "the restart showed Transport again";
    bars().Bar(L"Transport")->SetVisible(true);
}

// A command dragged with the real pointer from the Commands page of the
// Customize dialog onto the File toolbar lands there where it was
// released, and is still there after a restart with the same settings.
TEST_F(BarInputTest, ACommandDraggedFromTheCommandsPageOntoTheFileToolbarStaysThereOverARestart) {
    MakeActive();
    TdxBarManager* manager = bars().Manager();
    manager->SetCustomizing(true);
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog opens";
    auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr);
    dialog->PageControl->SetActivePage(dialog->tsItems);
    dialog->SetBounds(dialog->Left(), ToolbarScreenRect(bars().Bar(L"File")).bottom + 120, dialog->Width(),
                      dialog->Height());
    SetForegroundWindow(dialog->Handle());
    // The first listed command of a category that the File toolbar does
    // not show.
    TdxBar* file = bars().Bar(L"File");
    auto onFile = [file](TdxBarItem* item) {
        for (int i = 0; i < file->ItemLinks()->Count(); ++i)
            if (file->ItemLinks()->GetItem(i)->Item() == item) return true;
        return false;
    };
    int entry = -1;
    for (int c = 0; c < dialog->lbCategories->Items()->Count() && entry < 0; ++c) {
        dialog->lbCategories->SetItemIndex(c);
        dialog->lbCategories->OnClick(dialog->lbCategories);
        for (int i = 0; i < dialog->lbItems->Items()->Count() && entry < 0; ++i)
            if (!onFile(dialog->GetItem(i))) entry = i;
    }
    ASSERT_GE(entry, 0) << "a command not on the File toolbar";
    TdxBarItem* item = dialog->GetItem(entry);
    const std::wstring name = item->Name();
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const TRect r = dialog->lbItems->ItemRect(entry);
    const TPoint from = dialog->lbItems->ClientToScreen(TPoint{r.left + 30, (r.top + r.bottom) / 2});
    TdxBarItemLink* first = file->ItemLinks()->GetItem(0);
    const TRect target = first->ItemRect();
    const TPoint to = first->GetBarControl()->ClientToScreen(TPoint{target.left + 2, (target.top + target.bottom) / 2});
    const int count = file->ItemLinks()->Count();
    ASSERT_TRUE(testsupport::DragWithRealInputFromThread(POINT{from.x, from.y}, POINT{to.x, to.y},
                                                         manager->GetCaptureWindow()))
        << "the drag's own loop did not start";
    ASSERT_TRUE(PumpUntil([&] { return file->ItemLinks()->Count() == count + 1; })) << "the command was not dropped";
    EXPECT_EQ(file->ItemLinks()->GetItem(0)->Item(), item) << "before the first button, where it was released";
    dialog->BClose->Click();
    ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() == nullptr; }));

    Free();
    MakeActive();
    file = bars().Bar(L"File");
    ASSERT_EQ(file->ItemLinks()->Count(), count + 1) << "the restart lost the dropped command";
    TdxBarItemLink* kept = file->ItemLinks()->GetItem(0);
    EXPECT_EQ(kept->Item()->Name(), name);
    kept->Free();
}

}  // namespace
