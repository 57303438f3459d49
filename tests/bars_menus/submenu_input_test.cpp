// The menu window's input: the keys that close a menu, return to its parent
// or expand it, accelerators of entries the collapsed menu hides, the
// resting cursor at opening, right-button choices in context menus,
// scrolling a menu taller than the monitor on its timer, the expand mark
// with its hint and timers, the internal menus, and menus that leave
// nothing behind. The mouse cases move the real pointer.
#include "../support/itemfixture.h"

#include "../support/barsenvironment.h"
#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/screenpoints.h"
#include "../support/testsupport.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace itemcontrol_test {

namespace {

// The Ctrl key held in the thread's key state while the object lives.
class TCtrlHeld {
public:
    TCtrlHeld() {
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_CONTROL] = 0x80;
        SetKeyboardState(state);
    }
    ~TCtrlHeld() { SetKeyboardState(saved_); }
    TCtrlHeld(const TCtrlHeld&) = delete;
    TCtrlHeld& operator=(const TCtrlHeld&) = delete;

private:
    BYTE saved_[256];
};

// The whole window printed into a bitmap of its size.
std::unique_ptr<testsupport::TDib> Print(TdxBarSubMenuControl* menu) {
    auto dib = std::make_unique<testsupport::TDib>(menu->Width(), menu->Height());
    SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib->DC()), PRF_NONCLIENT | PRF_CLIENT);
    return dib;
}

// The pixels of r (client coordinates of menu) in the button text colour.
int TextPixels(TdxBarSubMenuControl* menu, const testsupport::TDib& dib, const TRect& r) {
    const TPoint offset = menu->GetClientOffsetInWindow();
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            count += testsupport::Is(dib.At(x + offset.x, y + offset.y), GetSysColor(COLOR_BTNTEXT)) ? 1 : 0;
    return count;
}

LPARAM ClientPoint(const TPoint& p) { return MAKELPARAM(p.x, p.y); }
using testsupport::Centre;
using testsupport::ScreenOf;

struct MenuInputFixture : Fixture {
    MenuInputFixture() {
        form->HandleNeeded();
        manager->SetMenuAnimations(maNone);
        manager->SetStyle(bmsOffice11);
        manager->SetMenusShowRecentItemsFirst(true);
        ParkPointer();
    }
    ~MenuInputFixture() { dxBarSetMenusExpanded(false); }

    std::map<std::wstring, int> clicks;

    TPlainItem* Entry(const std::wstring& caption) {
        TPlainItem* item = NewItem(caption);
        item->SetOnClick([this, caption](TObject*) { ++clicks[caption]; });
        return item;
    }
    TdxBarSubItem* NewSubItem(const std::wstring& caption, const std::vector<std::wstring>& entries) {
        auto* sub = NewItem<TdxBarSubItem>(caption);
        for (const std::wstring& entry : entries) sub->ItemLinks()->AddItem(Entry(entry));
        return sub;
    }
    // The links show the first `recent` of them until the menu expands.
    static void Collapse(TdxBarItemLinks* links, int recent) {
        links->SetUseRecentItems(true);
        for (int i = 0; i < recent; ++i) {
            links->GetItem(i)->SetUseCount(100);
            links->GetItem(i)->SetRecentPosition(i);
        }
    }
    static TdxBarSubMenuControl* MenuOf(TCustomdxBarSubItem* item) {
        return dynamic_cast<TdxBarSubMenuControl*>(item->ItemLinks()->BarControl());
    }
    // The sub-item's menu opened at a point.
    static TdxBarSubMenuControl* OpenAt(TCustomdxBarSubItem* item, int left, int top) {
        item->ItemLinks()->CreateBarControl();
        TdxBarSubMenuControl* menu = MenuOf(item);
        menu->SetBounds(left, top, menu->Width(), menu->Height());
        menu->ShowWindowNoActivate();
        menu->UpdateLayout();
        return menu;
    }
    // A horizontal test window at (40, 60) holding the sub-item, whose menu
    // is open below it, opened by a press on the selected entry.
    TTestBar* OpenFromBar(TdxBarSubItem* item) {
        TTestBar* bar = NewBar();
        Show(bar, item);
        bar->SetBounds(40, 60, 120, 29);
        bar->Show();
        bar->Layout();
        bar->ChangeActive(true);
        auto* control = dynamic_cast<TdxBarSubItemControl*>(bar->ItemLinks()->GetVisibleItem(0)->Control());
        bar->SelectItemControl(control);
        control->DoPress(true);
        if (TdxBarSubMenuControl* menu = MenuOf(item)) menu->UpdateLayout();
        return bar;
    }
    // The pointer at the bottom right corner of the screen, over no menu.
    static void ParkPointer() {
        const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 3, GetSystemMetrics(SM_CYSCREEN) - 3};
        ASSERT_TRUE(testsupport::MovePointerTo(corner));
    }
    static int SelectedIndex(TdxBarSubMenuControl* menu) {
        TdxBarItemControl* selected = menu->GetSelectedControl();
        return selected ? menu->ItemLinks()->IndexOfVisibleItem(selected->ItemLink()) : -1;
    }
    static std::wstring SelectedCaption(TdxBarSubMenuControl* menu) {
        TdxBarItemControl* selected = menu->GetSelectedControl();
        return selected ? selected->ItemLink()->Caption() : std::wstring{};
    }
};

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

TEST(SubMenuKeys, DownOrTabOnTheLastRowAndCtrlDownExpandACollapsedMenu) {
    struct Case {
        const char* name;
        WORD key;
        bool ctrl;
        int selectedBefore;  // -1: none
        bool expands;
        std::wstring selectedAfter;
    };
    const std::vector<Case> cases = {
        {"Down on the last row: the first newly shown row", VK_DOWN, false, 1, true, L"Paste"},
        {"Tab on the last row: the same", VK_TAB, false, 1, true, L"Paste"},
        {"Ctrl+Down: expands and keeps the selection", VK_DOWN, true, 0, true, L"Cut"},
        {"Down on another row: moves on only", VK_DOWN, false, 0, false, L"Copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuInputFixture f;
        TdxBarSubItem* edit = f.NewSubItem(L"Edit", {L"Cut", L"Copy", L"Paste", L"Delete"});
        MenuInputFixture::Collapse(edit->ItemLinks(), 2);
        TdxBarSubMenuControl* menu = MenuInputFixture::OpenAt(edit, 200, 150);
        TdxBarItemLinks* links = edit->ItemLinks();
        ASSERT_EQ(2, links->GetVisibleItemCount());
        ASSERT_TRUE(menu->IsMarkVisible());
        menu->SelectItemControl(links->GetVisibleItem(c.selectedBefore)->Control());
        ASSERT_TRUE(menu->IsActivated());
        {
            std::unique_ptr<TCtrlHeld> ctrl;
            if (c.ctrl) ctrl = std::make_unique<TCtrlHeld>();
            SendMessageW(menu->Handle(), WM_KEYDOWN, c.key, 0);
        }
        ASSERT_EQ(menu, MenuInputFixture::MenuOf(edit)) << "the menu stays open";
        EXPECT_TRUE(menu->IsActivated()) << "made again, the menu keeps its keyboard mode";
        EXPECT_EQ(c.expands ? 4 : 2, links->GetVisibleItemCount());
        EXPECT_EQ(c.expands, dxBarMenusExpanded());
        EXPECT_FALSE(c.expands && menu->IsMarkVisible());
        EXPECT_EQ(c.selectedAfter, MenuInputFixture::SelectedCaption(menu));
        EXPECT_TRUE(f.clicks.empty());
        if (c.expands) {
            // The rows the collapsed menu hid are drawn as non-recent.
            EXPECT_FALSE(links->GetVisibleItem(1)->Control()->ShownAsNonRecent());
            EXPECT_TRUE(links->GetVisibleItem(2)->Control()->ShownAsNonRecent());
        }
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

TEST(SubMenuKeys, EscClosesAMenuWithReasonThreeAndClearsTheOpenersPressedState) {
    MenuInputFixture f;
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open"});
    TObjectPtr<TTestBar> bar(f.OpenFromBar(file));
    TdxBarSubMenuControl* menu = MenuInputFixture::MenuOf(file);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(bar->PressedByMouse());
    int reason = -1;
    menu->OnCloseUp = [&](TObject*, std::uint8_t r) { reason = r; };
    HWND wnd = menu->Handle();
    SendMessageW(wnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(nullptr, MenuInputFixture::MenuOf(file));
    EXPECT_EQ(dxBarCloseUpEscape, reason);
    EXPECT_FALSE(bar->PressedByMouse());

    // A menu opened at a point hides itself, with the same reason.
    TdxBarSubMenuControl* popup = MenuInputFixture::OpenAt(file, 200, 150);
    reason = -1;
    popup->OnCloseUp = [&](TObject*, std::uint8_t r) { reason = r; };
    wnd = popup->Handle();
    SendMessageW(wnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(dxBarCloseUpEscape, reason);
}

TEST(SubMenuKeys, LeftInASubMenuReturnsToItsParentMenu) {
    MenuInputFixture f;
    TdxBarSubItem* export_ = f.NewSubItem(L"Export", {L"Wave", L"Flac"});
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"New"});
    file->ItemLinks()->AddItem(export_);
    TdxBarSubMenuControl* fileMenu = MenuInputFixture::OpenAt(file, 200, 150);
    TdxBarItemControl* exportRow = file->ItemLinks()->GetVisibleItem(1)->Control();
    fileMenu->SelectItemControl(exportRow);
    SendMessageW(fileMenu->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    TdxBarSubMenuControl* nested = MenuInputFixture::MenuOf(export_);
    ASSERT_NE(nullptr, nested);
    HWND nestedWnd = nested->Handle();
    SendMessageW(nestedWnd, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FALSE(IsWindow(nestedWnd));
    EXPECT_EQ(nullptr, MenuInputFixture::MenuOf(export_));
    ASSERT_EQ(fileMenu, MenuInputFixture::MenuOf(file)) << "the parent stays open";
    EXPECT_EQ(exportRow, fileMenu->GetSelectedControl());
    EXPECT_EQ(fileMenu, dxBarActiveControl);
    fileMenu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuKeys, SharedAcceleratorsSelectInTurnAndAHiddenEntryExpandsTheMenuOnlyWhenNeeded) {
    // Two presses of C: with Clear shown, and with Clear hidden by the
    // collapsed menu until the second press reaches it.
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed);
        MenuInputFixture f;
        TdxBarSubItem* edit = f.NewSubItem(L"Edit", {L"&Copy", L"Paste", L"&Clear"});
        if (collapsed) MenuInputFixture::Collapse(edit->ItemLinks(), 2);
        TdxBarSubMenuControl* menu = MenuInputFixture::OpenAt(edit, 200, 150);
        const int shown = collapsed ? 2 : 3;
        ASSERT_EQ(shown, edit->ItemLinks()->GetVisibleItemCount());
        SendMessageW(menu->Handle(), WM_KEYDOWN, 'C', 0);
        EXPECT_EQ(L"&Copy", MenuInputFixture::SelectedCaption(menu));
        EXPECT_EQ(shown, edit->ItemLinks()->GetVisibleItemCount());
        SendMessageW(menu->Handle(), WM_KEYDOWN, 'C', 0);
        EXPECT_EQ(3, edit->ItemLinks()->GetVisibleItemCount());
        EXPECT_EQ(L"&Clear", MenuInputFixture::SelectedCaption(menu));
        EXPECT_TRUE(f.clicks.empty());
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
    {
        SCOPED_TRACE("a unique accelerator of a hidden entry runs it without expanding");
        MenuInputFixture f;
        TdxBarSubItem* edit = f.NewSubItem(L"Edit", {L"&Copy", L"Paste", L"&Delete"});
        MenuInputFixture::Collapse(edit->ItemLinks(), 2);
        TdxBarSubMenuControl* menu = MenuInputFixture::OpenAt(edit, 200, 150);
        int reason = -1;
        menu->OnCloseUp = [&](TObject*, std::uint8_t r) { reason = r; };
        HWND wnd = menu->Handle();
        SendMessageW(wnd, WM_KEYDOWN, 'D', 0);
        EXPECT_EQ(1, f.clicks[L"&Delete"]);
        EXPECT_FALSE(dxBarMenusExpanded());
        EXPECT_FALSE(IsWindow(wnd));
        EXPECT_EQ(dxBarCloseUpExecuted, reason);
    }
}

// ---------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------

TEST(SubMenuMouse, AMenuOpenedUnderTheRestingCursorSelectsNothingUntilTheMouseMoves) {
    MenuInputFixture f;
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open", L"Save"});
    // Where the menu's second row will lie, found by a first opening.
    TdxBarSubMenuControl* probe = MenuInputFixture::OpenAt(file, 200, 150);
    const TRect row = file->ItemLinks()->GetVisibleItem(1)->ItemRect();
    const POINT resting = ScreenOf(probe, Centre(row));
    probe->CloseUp(dxBarCloseUpWithoutChoice);
    ASSERT_TRUE(testsupport::MovePointerTo(resting));

    TdxBarSubMenuControl* menu = MenuInputFixture::OpenAt(file, 200, 150);
    TdxBarItemControl* under = menu->GetControlUnderCursor();
    ASSERT_NE(nullptr, under);
    ASSERT_EQ(file->ItemLinks()->GetVisibleItem(1)->Control(), under);
    // The move the system reports for a window appearing under the cursor.
    SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(menu->ScreenToClient(TPoint{resting.x, resting.y})));
    EXPECT_EQ(-1, MenuInputFixture::SelectedIndex(menu));
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{resting.x + 2, resting.y}));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return MenuInputFixture::SelectedIndex(menu) == 1; }, 5000));
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuMouse, ARightClickRunsARowOfAContextMenuAndOfItsSubMenusButNotOfADropDownMenu) {
    enum class Kind { AtPoint, SubMenuOfPointMenu, FromSubItem };
    for (const auto& [kind, name, runs] : std::vector<std::tuple<Kind, const char*, bool>>{
             {Kind::AtPoint, "opened at a point", true},
             {Kind::SubMenuOfPointMenu, "a sub-menu of a menu opened at a point", true},
             {Kind::FromSubItem, "opened from a sub-item of a toolbar", false}}) {
        SCOPED_TRACE(name);
        MenuInputFixture f;
        TdxBarSubItem* export_ = f.NewSubItem(L"Export", {L"Wave", L"Flac"});
        TdxBarSubItem* file = f.NewSubItem(L"File", {L"New"});
        file->ItemLinks()->AddItem(export_);
        TObjectPtr<TTestBar> bar;
        TdxBarSubMenuControl* menu = nullptr;
        switch (kind) {
        case Kind::AtPoint:
            menu = MenuInputFixture::OpenAt(file, 200, 150);
            break;
        case Kind::SubMenuOfPointMenu: {
            TdxBarSubMenuControl* fileMenu = MenuInputFixture::OpenAt(file, 200, 150);
            fileMenu->SelectItemControl(file->ItemLinks()->GetVisibleItem(1)->Control());
            SendMessageW(fileMenu->Handle(), WM_KEYDOWN, VK_RETURN, 0);
            menu = MenuInputFixture::MenuOf(export_);
            break;
        }
        case Kind::FromSubItem:
            bar.reset(f.OpenFromBar(file));
            menu = MenuInputFixture::MenuOf(file);
            break;
        }
        ASSERT_NE(nullptr, menu);
        menu->UpdateLayout();
        TdxBarItemLink* target = menu->ItemLinks()->GetVisibleItem(0);
        const std::wstring caption = target->Caption();
        const TPoint p = Centre(target->ItemRect());
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(menu, p)));
        SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(p));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return menu->GetSelectedControl() == target->Control(); }, 5000));
        TcxObjectLife alive(menu);
        SendMessageW(menu->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, ClientPoint(p));
        if (alive.Alive()) SendMessageW(menu->Handle(), WM_RBUTTONUP, 0, ClientPoint(p));
        EXPECT_EQ(runs ? 1 : 0, f.clicks[caption]);
        EXPECT_EQ(runs, !alive.Alive()) << "running the row closes the menu";
        if (alive.Alive()) menu->CloseUp(dxBarCloseUpWithoutChoice);
        MenuInputFixture::ParkPointer();
    }
}

// A right press on a row of an open context menu that the keyboard has not
// selected leaves the menu active, so that the release runs that row.
// A double click on the entry whose collapsed menu is open expands that
// menu, as a click on its expand mark does, and leaves it open.
TEST(SubMenuMouse, ADoubleClickOnTheOpenerOfACollapsedMenuExpandsIt) {
    MenuInputFixture f;
    TdxBarSubItem* edit = f.NewSubItem(L"Edit", {L"Cut", L"Copy", L"Paste", L"Delete"});
    MenuInputFixture::Collapse(edit->ItemLinks(), 2);
    TObjectPtr<TTestBar> bar(f.OpenFromBar(edit));
    TdxBarSubMenuControl* menu = MenuInputFixture::MenuOf(edit);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->IsMarkVisible());
    ASSERT_EQ(2, edit->ItemLinks()->GetVisibleItemCount());
    TdxBarItemControl* opener = bar->ItemLinks()->GetVisibleItem(0)->Control();
    ASSERT_EQ(bar->GetSelectedControl(), opener);
    TRect r{};
    bar->GetControlRect(opener, r);
    const TPoint p = Centre(r);
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(bar.get(), p)));
    SendMessageW(bar->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, ClientPoint(p));
    ASSERT_EQ(menu, MenuInputFixture::MenuOf(edit)) << "the menu stays open";
    EXPECT_EQ(4, edit->ItemLinks()->GetVisibleItemCount());
    EXPECT_TRUE(dxBarMenusExpanded());
    EXPECT_TRUE(f.clicks.empty());
    bar->CloseUp(dxBarCloseUpWithoutChoice);
    MenuInputFixture::ParkPointer();
}

TEST(SubMenuMouse, ARightPressOnAnUnselectedRowOfAContextMenuRunsItOnTheRelease) {
    MenuInputFixture f;
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open", L"Close"});
    TdxBarSubMenuControl* menu = MenuInputFixture::OpenAt(file, 200, 150);
    ASSERT_NE(nullptr, menu);
    TdxBarItemLink* target = menu->ItemLinks()->GetVisibleItem(0);
    const TPoint p = Centre(target->ItemRect());
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(menu, p)));
    SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(p));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return menu->GetSelectedControl() == target->Control(); }, 5000));
    // The keyboard moves the selection off the row under the pointer.
    menu->SelectItemControl(menu->ItemLinks()->GetVisibleItem(2)->Control());
    ASSERT_NE(menu->GetSelectedControl(), target->Control());
    TcxObjectLife alive(menu);
    SendMessageW(menu->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, ClientPoint(p));
    if (alive.Alive()) SendMessageW(menu->Handle(), WM_RBUTTONUP, 0, ClientPoint(p));
    EXPECT_EQ(1, f.clicks[L"New"]);
    EXPECT_EQ(0, f.clicks[L"Close"]);
    if (alive.Alive()) menu->CloseUp(dxBarCloseUpWithoutChoice);
    MenuInputFixture::ParkPointer();
}

TEST(SubMenuMouse, TheDetachCaptionCountsAsClientAreaAndIsSelectedUnderTheCursor) {
    MenuInputFixture f;
    // The base painter's caption colours: a style with no painter class of
    // its own yet (the Office11 painter draws the caption in its palette).
    f.manager->SetStyle(bmsStandard);
    TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open"});
    file->SetDetachable(true);
    int detaching = 0;
    file->OnDetaching = [&](TObject*) { ++detaching; };
    TObjectPtr<TTestBar> bar(f.OpenFromBar(file));
    TdxBarSubMenuControl* menu = MenuInputFixture::MenuOf(file);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->IsDetachable());
    const TRect window = menu->GetWindowRect();
    const TPoint middle = Centre(menu->GetDetachCaptionRect());
    const POINT screen{window.left + middle.x, window.top + middle.y};
    EXPECT_EQ(HTCLIENT, SendMessageW(menu->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    EXPECT_NE(HTCLIENT, SendMessageW(menu->Handle(), WM_NCHITTEST, 0, MAKELPARAM(window.left, window.bottom - 1)))
        << "the rest of the border is not";

    // The caption is drawn in the inactive caption colour, and in the active
    // one while it is selected: at once in the window, and in every later
    // drawing of the border.
    const auto printedCaption = [&] {
        const auto dib = Print(menu);
        return dib->At(middle.x, middle.y);
    };
    ASSERT_FALSE(menu->DetachCaptionSelected());
    EXPECT_TRUE(testsupport::Is(printedCaption(), GetSysColor(COLOR_INACTIVECAPTION)));
    ASSERT_NE(GetSysColor(COLOR_INACTIVECAPTION), GetSysColor(COLOR_ACTIVECAPTION));

    ASSERT_TRUE(testsupport::MovePointerTo(screen));
    const TPoint client = menu->ScreenToClient(TPoint{screen.x, screen.y});
    SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(client));
    EXPECT_TRUE(menu->DetachCaptionSelected());
    const auto shownCaption = [&] {
        HDC dc = GetWindowDC(menu->Handle());
        const TScopeGuard release([&] { ReleaseDC(menu->Handle(), dc); });
        return GetPixel(dc, middle.x, middle.y);
    };
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), shownCaption());
    EXPECT_TRUE(testsupport::Is(printedCaption(), GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(L"Drag to make this menu float", menu->GetBarHintText());
    EXPECT_EQ(f.manager->HintObject(), menu) << "the caption's hint is asked for";
    // Without a toolbar to become, a press on the caption tells the item
    // and leaves the menu open.
    EXPECT_FALSE(menu->CanDetach());
    SendMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(client));
    EXPECT_EQ(1, detaching);
    ASSERT_EQ(menu, MenuInputFixture::MenuOf(file));
    SendMessageW(menu->Handle(), WM_LBUTTONUP, 0, ClientPoint(client));
    MenuInputFixture::ParkPointer();
    SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(menu->ScreenToClient(TPoint{5, 5})));
    EXPECT_FALSE(menu->DetachCaptionSelected());
    EXPECT_NE(f.manager->HintObject(), menu) << "with no row selected the hint goes";
    EXPECT_EQ(GetSysColor(COLOR_INACTIVECAPTION), shownCaption());
    EXPECT_TRUE(testsupport::Is(printedCaption(), GetSysColor(COLOR_INACTIVECAPTION)));
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

// A menu of `rows` entries, taller than the monitor, opened near its top,
// drawn by the base painter (scroll buttons on bands of their own, as high
// as a row); the first `recent` rows are its recent ones (0: all shown).
TdxBarSubMenuControl* OpenTallMenu(MenuInputFixture& f, TdxBarPainter* painter, int rows, int recent = 0) {
    auto* menu = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
    for (int i = 0; i < rows; ++i) menu->ItemLinks()->AddItem(f.Entry(L"Row " + std::to_wstring(i)));
    if (recent > 0) MenuInputFixture::Collapse(menu->ItemLinks(), recent);
    menu->SetOwnPainter(painter);
    menu->SetBounds(200, 10, menu->Width(), menu->Height());
    menu->ShowWindowNoActivate();
    menu->UpdateLayout();
    return menu;
}

TEST(SubMenuScrolling, TheCursorRestingOnTheBottomButtonScrollsARowPerTickUntilTheLastRowShows) {
    MenuInputFixture f;
    TObjectPtr<TdxBarPainter> painter(new TdxBarPainter());
    const int rows = 90;
    TdxBarSubMenuControl* menu = OpenTallMenu(f, painter.get(), rows);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), menu->Height()) << "cut to the monitor";
    ASSERT_TRUE(menu->HasRowsBelow());
    EXPECT_FALSE(menu->IsScrolled());
    EXPECT_EQ(200, menu->GetScrollInterval()) << "buttons on bands of their own";

    TRect button{};
    painter->SubMenuGetScrollButtonRect(menu, true, button);
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(menu, Centre(button))));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return menu->IsScrolling(); }, 5000));
    // One message at a time, so that every tick's step is seen.
    std::vector<int> tops{menu->TopIndex()};
    const DWORD start = GetTickCount();
    while (menu->IsScrolling() && GetTickCount() - start < 60000) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        if (menu->TopIndex() != tops.back()) tops.push_back(menu->TopIndex());
    }
    EXPECT_FALSE(menu->IsScrolling()) << "it stops by itself";
    ASSERT_GT(tops.size(), 2u);
    for (size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i - 1] + 1, tops[i]) << "one row per tick";
    EXPECT_FALSE(menu->HasRowsBelow());
    EXPECT_TRUE(menu->IsScrolled());
    TdxBarItemLink* last = menu->ItemLinks()->GetVisibleItem(rows - 1);
    EXPECT_GT(last->ItemRect().bottom, 0);
    EXPECT_LE(last->ItemRect().bottom, menu->VisibleContentRect().bottom) << "the last row shows whole";
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// A drop over a scroll button that shows or over the expand mark takes no
// place among the rows: the answer holds it there and leaves the link as
// it was. Over a row, the row's link and the half the point is in.
TEST(SubMenuScrolling, ADropPositionOverAScrollButtonOrTheMarkIsHeldWithoutARow) {
    MenuInputFixture f;
    TObjectPtr<TdxBarPainter> painter(new TdxBarPainter());
    TdxBarSubMenuControl* menu = OpenTallMenu(f, painter.get(), 90, 80);
    menu->ScrollBy(3);
    ASSERT_TRUE(menu->IsScrolled() && menu->HasRowsBelow() && menu->IsMarkVisible());
    TRect top{};
    TRect bottom{};
    TRect mark{};
    painter->SubMenuGetScrollButtonRect(menu, false, top);
    painter->SubMenuGetScrollButtonRect(menu, true, bottom);
    menu->GetMarkRect(mark);
    TdxBarItemLink* untouched = menu->ItemLinks()->GetItem(0);
    for (const TRect& r : {top, bottom, mark}) {
        TdxBarItemLink* link = untouched;
        bool before = false;
        EXPECT_TRUE(menu->GetDropPosition(Centre(r), link, before));
        EXPECT_EQ(link, untouched);
        EXPECT_FALSE(before);
    }
    TdxBarItemLink* row = menu->ItemLinks()->GetVisibleItem(5);
    const TRect rowRect = row->ItemRect();
    for (const bool upper : {true, false}) {
        TdxBarItemLink* link = nullptr;
        bool before = !upper;
        const TPoint p{(rowRect.left + rowRect.right) / 2, upper ? rowRect.top + 1 : rowRect.bottom - 2};
        EXPECT_TRUE(menu->GetDropPosition(p, link, before));
        EXPECT_EQ(link, row);
        EXPECT_EQ(before, upper);
    }
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuScrolling, SelectingARowByKeyScrollsItIntoView) {
    MenuInputFixture f;
    TObjectPtr<TdxBarPainter> painter(new TdxBarPainter());
    const int rows = 90;
    TdxBarSubMenuControl* menu = OpenTallMenu(f, painter.get(), rows);
    SendMessageW(menu->Handle(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(rows - 1, MenuInputFixture::SelectedIndex(menu));
    EXPECT_FALSE(menu->HasRowsBelow());
    EXPECT_LE(menu->ItemLinks()->GetVisibleItem(rows - 1)->ItemRect().bottom, menu->VisibleContentRect().bottom);
    SendMessageW(menu->Handle(), WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(0, MenuInputFixture::SelectedIndex(menu));
    EXPECT_EQ(0, menu->TopIndex());
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuScrolling, AScrolledMenuKeepsTheTopButtonsBandAboveItsRows) {
    MenuInputFixture f;
    TObjectPtr<TdxBarPainter> painter(new TdxBarPainter());
    TdxBarSubMenuControl* menu = OpenTallMenu(f, painter.get(), 5);
    ASSERT_FALSE(menu->HasRowsBelow()) << "five rows fit";
    ASSERT_TRUE(painter->SubMenuScrollButtonsFilled());
    const TSize whole = menu->CalcSize();
    const TRect& first = menu->ItemLinks()->GetVisibleItem(0)->ItemRect();
    const int firstHeight = first.bottom - first.top;
    menu->SetTopIndex(1);
    const TSize scrolled = menu->CalcSize();
    EXPECT_EQ(whole.cx, scrolled.cx);
    EXPECT_EQ(whole.cy - firstHeight + painter->SubMenuGetScrollButtonHeight(menu), scrolled.cy);
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// The expand button of a collapsed Office11 menu holds the expand bitmap
// with a pixel above and below whatever the font, and the bitmap is drawn
// inside it.
TEST(SubMenuScrolling, TheOffice11ExpandButtonOfACollapsedMenuHoldsTheExpandBitmap) {
    TBitmap* expand = Office11SubmenuExpandBitmap();
    ASSERT_TRUE(expand && !expand->Empty());
    for (const int points : {8, 12}) {
        SCOPED_TRACE(testing::Message() << "Tahoma " << points);
        MenuInputFixture f;
        f.manager->Font()->SetName(L"Tahoma");
        f.manager->Font()->SetSize(points);
        TdxBarSubMenuControl* menu = OpenTallMenu(f, f.manager->DefaultPainter(), 6, 2);
        ASSERT_TRUE(menu->IsMarkVisible());
        TRect mark{};
        menu->GetMarkRect(mark);
        EXPECT_EQ(expand->Height() + 2, mark.bottom - mark.top);
        // Something besides the menu's colours is drawn in the button: the
        // bitmap, which the button's height now holds.
        const auto dib = Print(menu);
        const TPoint offset = menu->GetClientOffsetInWindow();
        int drawn = 0;
        for (int y = mark.top; y < mark.bottom; ++y)
            for (int x = mark.left; x < mark.right; ++x) {
                const testsupport::TRgb p = dib->At(x + offset.x, y + offset.y);
                if (!testsupport::Is(p, ColorToRGB(Office11MenuColor())) &&
                    !testsupport::Is(p, ColorToRGB(Office11BackgroundLight())))
                    ++drawn;
            }
        EXPECT_GT(drawn, 0) << "the expand bitmap shows in the button";
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

TEST(SubMenuScrolling, TheBasePainterDrawsBothScrollButtonsAndTheExpandMarkOfATallCollapsedMenu) {
    MenuInputFixture f;
    TObjectPtr<TdxBarPainter> painter(new TdxBarPainter());
    TdxBarSubMenuControl* menu = OpenTallMenu(f, painter.get(), 90, 80);
    ASSERT_TRUE(menu->IsMarkVisible());
    ASSERT_TRUE(menu->HasRowsBelow());
    menu->ScrollBy(3);
    ASSERT_TRUE(menu->IsScrolled());
    ASSERT_TRUE(menu->HasRowsBelow());
    TRect top{};
    TRect bottom{};
    painter->SubMenuGetScrollButtonRect(menu, false, top);
    painter->SubMenuGetScrollButtonRect(menu, true, bottom);
    // The buttons lie on bands of their own: the shown rows begin below the
    // top one and end above the bottom one, so what shows in them is theirs.
    EXPECT_GE(menu->ItemLinks()->GetVisibleItem(3)->ItemRect().top, top.bottom);
    EXPECT_LE(menu->VisibleContentRect().bottom, bottom.top);
    TRect mark{};
    menu->GetMarkRect(mark);
    EXPECT_LE(bottom.bottom, mark.top) << "the mark lies below the bottom button";

    const auto dib = Print(menu);
    const int size = painter->GetScrollArrowSize(menu->TextHeight());
    ASSERT_GT(size, 1);
    for (const TRect& button : {top, bottom}) EXPECT_GE(TextPixels(menu, *dib, button), size * size / 2);
    // Two chevrons in the mark, each a V in the text colour.
    const int n = menu->GetScrollArrowSize();
    ASSERT_GE(n, 2);
    const TPoint offset = menu->GetClientOffsetInWindow();
    const int x = (mark.left + mark.right - n) / 2 + offset.x;
    const int y = mark.top + (menu->TextHeight() - 2 * n) / 2 + offset.y;
    for (const int row : {y, y + n}) {
        EXPECT_TRUE(testsupport::Is(dib->At(x, row), GetSysColor(COLOR_BTNTEXT)));
        EXPECT_TRUE(testsupport::Is(dib->At(x + n / 2, row + n / 2), GetSysColor(COLOR_BTNTEXT)));
        EXPECT_FALSE(testsupport::Is(dib->At(x + n / 2, row), GetSysColor(COLOR_BTNTEXT)));
    }

    // Scrolled back to the top, the first row takes the top button's band.
    menu->ScrollBy(-3);
    ASSERT_FALSE(menu->IsScrolled());
    EXPECT_EQ(top.top, menu->ItemLinks()->GetVisibleItem(0)->ItemRect().top);
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// A menu scrolled to its end leaves a strip between its last row and the
// bottom of its items area; on screen that strip is plain menu colour all
// across, the Office11 icon column included, and the top scroll button
// keeps its arrow.
TEST(SubMenuScrolling, TheStripBelowTheLastShownRowIsFilledWithTheMenuColourOnScreen) {
    MenuInputFixture f;
    TdxBarSubMenuControl* menu = OpenTallMenu(f, f.manager->DefaultPainter(), 90);
    for (int i = 0; i < 200 && menu->HasRowsBelow(); ++i) menu->ScrollBy(1);
    ASSERT_FALSE(menu->HasRowsBelow());
    ASSERT_TRUE(menu->IsScrolled());
    const TRect items = menu->ContentRect();
    ASSERT_EQ(89, menu->GetLastShownIndex());
    const TRect row = menu->ItemLinks()->GetVisibleItem(89)->ItemRect();
    ASSERT_LT(row.bottom, items.bottom) << "no strip below the last row";
    TRect top{};
    f.manager->DefaultPainter()->SubMenuGetScrollButtonRect(menu, false, top);

    InvalidateRect(menu->Handle(), nullptr, TRUE);
    const COLORREF menuColour = ColorToRGB(Office11MenuColor());
    const int y = (row.bottom + items.bottom) / 2;
    const auto stripPlain = [&] {
        HDC dc = GetDC(menu->Handle());
        const TScopeGuard release([&] { ReleaseDC(menu->Handle(), dc); });
        for (int x = items.left; x < items.right; ++x)
            if (GetPixel(dc, x, y) != menuColour) return false;
        return true;
    };
    EXPECT_TRUE(testsupport::PumpUntil(stripPlain, 5000)) << "strip at y " << y;
    const auto dib = Print(menu);
    const int size = f.manager->DefaultPainter()->GetScrollArrowSize(menu->TextHeight());
    EXPECT_GE(TextPixels(menu, *dib, top), size * size / 2) << "the top button's arrow";
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// In a menu scrolled to its middle the rows end above the bottom scroll
// button, so the strip below the last shown row reaches into that button.
// The Office11 buttons are filled like rows, icon column included: the
// bottom one shows the same column as the top one, not the plain menu
// colour the strip is filled with.
TEST(SubMenuScrolling, TheBottomScrollButtonKeepsItsIconColumnOverTheStripBelowTheRows) {
    MenuInputFixture f;
    TdxBarPainter* painter = f.manager->DefaultPainter();
    TdxBarSubMenuControl* menu = OpenTallMenu(f, painter, 90);
    menu->ScrollBy(3);
    ASSERT_TRUE(menu->IsScrolled());
    ASSERT_TRUE(menu->HasRowsBelow());
    TRect top{};
    TRect bottom{};
    painter->SubMenuGetScrollButtonRect(menu, false, top);
    painter->SubMenuGetScrollButtonRect(menu, true, bottom);
    const TRect last = menu->ItemLinks()->GetVisibleItem(menu->GetLastShownIndex())->ItemRect();
    const int stripTop = std::max(last.bottom, bottom.top);
    ASSERT_LT(stripTop, bottom.bottom) << "the strip below the rows reaches the button";
    ASSERT_EQ(menu->ContentRect().bottom, bottom.bottom);

    const auto dib = Print(menu);
    const TPoint offset = menu->GetClientOffsetInWindow();
    const int column = painter->SubMenuGetIconColumnWidth(menu);
    ASSERT_GT(column, top.left + 4);
    const COLORREF menuColour = ColorToRGB(Office11MenuColor());
    for (const int x : {static_cast<int>(top.left) + 1, column / 2, column - 2}) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        const testsupport::TRgb inTop = dib->At(x + offset.x, top.top + 1 + offset.y);
        ASSERT_FALSE(testsupport::Is(inTop, menuColour)) << "the top button shows the icon column";
        int differing = 0;
        for (int y = stripTop; y < bottom.bottom; ++y) {
            const testsupport::TRgb p = dib->At(x + offset.x, y + offset.y);
            if (std::make_tuple(inTop.r, inTop.g, inTop.b) != std::make_tuple(p.r, p.g, p.b)) ++differing;
        }
        EXPECT_EQ(0, differing) << "rows " << stripTop << " to " << bottom.bottom << " of the bottom button";
    }
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// A painter that draws the scroll buttons over the rows next to them.
class TButtonsOverRowsPainter : public TdxBarPainter {
public:
    bool SubMenuScrollButtonsFilled() override { return false; }
};

// With scroll buttons over the rows, the rows under them are not shown: a
// point on the top row of a scrolled menu or on the last laid-out row of a
// menu with more rows below hits no row.
TEST(SubMenuScrolling, RowsUnderScrollButtonsDrawnOverThemAreNotShown) {
    MenuInputFixture f;
    TObjectPtr<TdxBarPainter> painter(new TButtonsOverRowsPainter());
    TdxBarSubMenuControl* menu = OpenTallMenu(f, painter.get(), 90);
    menu->ScrollBy(3);
    ASSERT_EQ(3, menu->TopIndex());
    ASSERT_TRUE(menu->HasRowsBelow());
    EXPECT_EQ(4, menu->GetFirstShownIndex());
    TdxBarItemLinks* links = menu->ItemLinks();
    const int last = menu->GetLastShownIndex();
    const struct {
        const char* name;
        int index;
        bool shown;
    } cases[] = {
        {"the row under the top button", 3, false},
        {"the row below it", 4, true},
        {"the last row above the bottom button", last, true},
        {"the row under the bottom button", last + 1, false},
    };
    for (const auto& c : cases) {
        TdxBarItemLink* link = links->GetVisibleItem(c.index);
        ASSERT_FALSE(IsRectEmpty(&link->ItemRect())) << c.name << ": laid out";
        TdxBarItemControl* hit = menu->ItemControlAtPoint(Centre(link->ItemRect()));
        EXPECT_EQ(hit, c.shown ? link->Control() : nullptr) << c.name;
        EXPECT_EQ(menu->BarViewInfo()->ContainsControl(link->Control()), c.shown) << c.name;
    }
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// ---------------------------------------------------------------------------
// Windows that shape the menus opened from them
// ---------------------------------------------------------------------------

// A menu window that places the menus opened from it, shows no group
// separators, and hands its menus behaviour option bit 2 (inactive).
class TShapingMenu : public TdxBarInternalSubMenuControl {
    AE_CLASS(TShapingMenu, TdxBarInternalSubMenuControl)
public:
    explicit TShapingMenu(TComponent* owner) : TdxBarInternalSubMenuControl(owner) {}
    bool dictates = true;
    bool GetChildSubMenuBounds(TCustomdxBarControl* /*child*/, TRect& bounds) override {
        bounds = TRect{300, 200, 450, 330};
        return dictates;
    }
    bool ShowsGroupSeparators() override { return false; }
    unsigned GetBehaviorOptions() override { return TdxBarInternalSubMenuControl::GetBehaviorOptions() | 4; }
};

TEST(SubMenuParent, AParentThatDictatesTheBoundsPlacesTheMenu) {
    const struct {
        const char* name;
        bool dictates;
        TRect bounds;
    } cases[] = {
        {"dictated", true, TRect{300, 200, 450, 330}},
        {"left to the menu", false, TRect{20, 30, 0, 0}},
    };
    for (const auto& c : cases) {
        MenuInputFixture f;
        auto* parent = TCustomdxBarControl::Make<TShapingMenu>(f.manager);
        parent->dictates = c.dictates;
        auto* menu = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
        menu->ItemLinks()->AddItem(f.Entry(L"Row"));
        menu->SetParentBar(parent);
        menu->SetBounds(20, 30, menu->Width(), menu->Height());
        menu->ShowWindowNoActivate();
        const TRect placed = menu->BoundsRect();
        EXPECT_EQ(placed.left, c.bounds.left) << c.name;
        EXPECT_EQ(placed.top, c.bounds.top) << c.name;
        if (c.dictates) {
            EXPECT_EQ(placed.right, c.bounds.right) << c.name;
            EXPECT_EQ(placed.bottom, c.bounds.bottom) << c.name;
        }
        EXPECT_TRUE(menu->IsInactive()) << c.name << ": option bit 2 from the parent";
        // The parent goes with the manager; the menu closes on its own.
        parent->SetChildBar(nullptr);
        menu->SetParentBar(nullptr);
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// In a window that shows no group separators no link starts a group: the
// rows follow one another without a band.
TEST(SubMenuParent, AWindowWithoutGroupSeparatorsHasNoGroupStarts) {
    for (const bool separators : {true, false}) {
        SCOPED_TRACE(separators ? "separators" : "no separators");
        MenuInputFixture f;
        TdxBarSubMenuControl* menu = separators ? TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager)
                                                : TCustomdxBarControl::Make<TShapingMenu>(f.manager);
        menu->ItemLinks()->AddItem(f.Entry(L"Cut"));
        TdxBarItemLink* grouped = menu->ItemLinks()->AddItem(f.Entry(L"Paste"));
        grouped->SetBeginGroup(true);
        menu->SetBounds(200, 150, menu->Width(), menu->Height());
        menu->ShowWindowNoActivate();
        menu->UpdateLayout();
        const TRect& above = menu->ItemLinks()->GetItem(0)->ItemRect();
        EXPECT_EQ(grouped->BeginGroup(), separators);
        EXPECT_EQ(menu->BarViewInfo()->CountSeparators(), separators ? 1 : 0);
        if (separators) {
            EXPECT_GT(grouped->ItemRect().top, above.bottom);
            EXPECT_FALSE(menu->IsInactive()) << "no option bit 2 of its own";
        } else {
            EXPECT_EQ(grouped->ItemRect().top, above.bottom);
        }
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// ---------------------------------------------------------------------------
// The expand mark
// ---------------------------------------------------------------------------

// An internal menu, its links collapsed to their first two of four.
TdxBarSubMenuControl* OpenCollapsedMarkMenu(MenuInputFixture& f, int left, int top) {
    auto* menu = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
    for (const wchar_t* caption : {L"Cut", L"Copy", L"Paste", L"Delete"}) menu->ItemLinks()->AddItem(f.Entry(caption));
    MenuInputFixture::Collapse(menu->ItemLinks(), 2);
    menu->SetBounds(left, top, menu->Width(), menu->Height());
    menu->ShowWindowNoActivate();
    menu->UpdateLayout();
    return menu;
}

TEST(SubMenuExpandMark, ALeftOpenMenuExpandsWhenItsTimerFires) {
    MenuInputFixture f;
    ASSERT_TRUE(f.manager->ShowFullMenusAfterDelay());
    TdxBarSubMenuControl* menu = OpenCollapsedMarkMenu(f, 200, 150);
    TdxBarItemLinks* links = menu->ItemLinks();
    ASSERT_EQ(2, links->GetVisibleItemCount());
    ASSERT_NE(0u, menu->ExpandTimer());
    // Left alone, the menu expands once its timer fires; nothing else does.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return links->GetVisibleItemCount() == 4; }, 20000));
    EXPECT_FALSE(menu->IsMarkVisible());
    EXPECT_EQ(0u, menu->ExpandTimer()) << "no timer after the expansion";
    EXPECT_TRUE(dxBarMenusExpanded());
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuExpandMark, TheMarkUnderTheMouseShowsItsHintAndAClickOnItExpands) {
    MenuInputFixture f;
    f.manager->SetShowFullMenusAfterDelay(false);
    TdxBarSubMenuControl* menu = OpenCollapsedMarkMenu(f, 200, 150);
    EXPECT_EQ(0u, menu->ExpandTimer());
    // The Office11 mark holds the expand bitmap of the program's resources
    // with a pixel above and below, and the window grew by it.
    BITMAP expand{};
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), L"DXSUBMENUEXPAND", IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(GetObjectW(bitmap, sizeof(expand), &expand), 0);
    DeleteObject(bitmap);
    const int markSize = expand.bmHeight + 2;
    ASSERT_GT(expand.bmHeight, 0);
    EXPECT_EQ(markSize, menu->GetMarkSize());
    TRect mark{};
    menu->GetMarkRect(mark);
    ASSERT_EQ(markSize, mark.bottom - mark.top);
    EXPECT_EQ(mark.top, menu->ContentRect().bottom) << "the rows end where the mark begins";
    const TRect& lastRow = menu->ItemLinks()->GetVisibleItem(1)->ItemRect();
    EXPECT_LE(lastRow.bottom, mark.top) << "the mark lies below the rows";
    const TPoint p = Centre(mark);
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(menu, p)));
    SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(p));
    ASSERT_EQ(1, menu->GetMarkDrawState());
    EXPECT_EQ(GetResString(dxSBAR_EXPAND), menu->GetBarHintText());
    EXPECT_EQ(L"Expand (Ctrl-Down)", menu->GetBarHintText());
    SendMessageW(menu->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(p));
    EXPECT_EQ(4, menu->ItemLinks()->GetVisibleItemCount());
    EXPECT_TRUE(menu->SkipMouseClick) << "the release belongs to the expanded menu";
    SendMessageW(menu->Handle(), WM_LBUTTONUP, 0, ClientPoint(p));
    EXPECT_FALSE(menu->SkipMouseClick);
    EXPECT_TRUE(f.clicks.empty());
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// The selected mark asks for its hint ("Expand (Ctrl-Down)") only in a
// menu that does not expand by itself; a row selected after it takes the
// hint over.
TEST(SubMenuExpandMark, TheSelectedMarkAsksForItsHintOnlyWithoutTheExpandDelay) {
    for (const bool afterDelay : {false, true}) {
        SCOPED_TRACE(afterDelay ? "ShowFullMenusAfterDelay" : "no expand delay");
        MenuInputFixture f;
        f.manager->SetShowFullMenusAfterDelay(afterDelay);
        TdxBarSubMenuControl* menu = OpenCollapsedMarkMenu(f, 200, 150);
        TRect mark{};
        menu->GetMarkRect(mark);
        const TPoint p = Centre(mark);
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(menu, p)));
        SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(p));
        ASSERT_EQ(1, menu->GetMarkDrawState());
        EXPECT_EQ(f.manager->HintObject() == menu, !afterDelay);
        TdxBarItemControl* row = menu->ItemLinks()->GetVisibleItem(0)->Control();
        const TPoint q = Centre(row->GetItemRect());
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(menu, q)));
        SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(q));
        EXPECT_EQ(0, menu->GetMarkDrawState());
        EXPECT_EQ(menu->GetSelectedControl(), row);
        EXPECT_NE(f.manager->HintObject(), menu);
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        MenuInputFixture::ParkPointer();
    }
}

// The mark's hint, shown once the pointer rests on it, stays while moves
// are reported at the same place and goes as soon as the pointer moves.
TEST(SubMenuExpandMark, TheMarksShownHintGoesWhenThePointerMoves) {
    MenuInputFixture f;
    f.manager->SetShowFullMenusAfterDelay(false);
    TdxBarSubMenuControl* menu = OpenCollapsedMarkMenu(f, 200, 150);
    TRect mark{};
    menu->GetMarkRect(mark);
    const POINT centre = ScreenOf(menu, Centre(mark));
    const auto shown = [&] { return TdxBarManager::IsHintWindowVisible() && f.manager->HintObject() == menu; };
    ASSERT_TRUE(testsupport::MovePointerTo(centre));
    ASSERT_TRUE(testsupport::PumpUntil(shown, 10000));
    ASSERT_EQ(1, menu->GetMarkDrawState());
    // A move reported where the pointer already is (one posted to bring the
    // hot tracking up to date) is no move.
    SendMessageW(menu->Handle(), WM_MOUSEMOVE, 0, ClientPoint(menu->ScreenToClient(TPoint{centre.x, centre.y})));
    EXPECT_TRUE(shown());
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{centre.x + 3, centre.y}));
    EXPECT_TRUE(testsupport::PumpUntil([] { return !TdxBarManager::IsHintWindowVisible(); }, 5000))
        << "gone long before the hide pause";
    EXPECT_EQ(1, menu->GetMarkDrawState()) << "the mark stays selected";
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    f.manager->HideHint();
}

// The text the bar hint window shows while it is up, empty otherwise.
std::wstring ShownHintText() {
    if (!TdxBarManager::IsHintWindowVisible()) return {};
    auto* window = dynamic_cast<TdxBarHintWindow*>(dxBarHintWindow());
    auto* viewInfo = window ? dynamic_cast<TdxBarHintViewInfo*>(window->ViewInfo()) : nullptr;
    return viewInfo ? viewInfo->Helper()->HintText() : std::wstring();
}

// A single move from the detach caption onto the mark of a collapsed menu
// leaves the caption's hint for the mark's: the mark is selected, and its
// hint shows, whether the caption's hint was still waiting or already up.
TEST(SubMenuExpandMark, ThePointerJumpingFromTheDetachCaptionToTheMarkShowsTheMarksHint) {
    for (const bool captionHintUp : {true, false}) {
        SCOPED_TRACE(captionHintUp ? "the caption's hint up" : "the caption's hint waiting");
        MenuInputFixture f;
        f.manager->SetShowFullMenusAfterDelay(false);
        TdxBarSubItem* file = f.NewSubItem(L"File", {L"New", L"Open", L"Save", L"Close"});
        file->SetDetachable(true);
        MenuInputFixture::Collapse(file->ItemLinks(), 2);
        TObjectPtr<TTestBar> bar(f.OpenFromBar(file));
        const TScopeGuard hide([&] {
            f.manager->HideHint();
            MenuInputFixture::ParkPointer();
        });
        TdxBarSubMenuControl* menu = MenuInputFixture::MenuOf(file);
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(menu->IsDetachable());
        ASSERT_TRUE(menu->IsMarkVisible());
        const TRect window = menu->GetWindowRect();
        const TPoint middle = Centre(menu->GetDetachCaptionRect());
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{window.left + middle.x, window.top + middle.y}));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return menu->DetachCaptionSelected(); }, 10000));
        // Waiting, the caption's hint is still in its pause when the pointer
        // jumps on (on a slow machine it may already be up).
        if (captionHintUp) {
            ASSERT_TRUE(testsupport::PumpUntil([] { return ShownHintText() == L"Drag to make this menu float"; },
                                               10000));
        }
        TRect mark{};
        menu->GetMarkRect(mark);
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(menu, Centre(mark))));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return menu->GetMarkDrawState() == 1; }, 10000));
        EXPECT_FALSE(menu->DetachCaptionSelected());
        EXPECT_EQ(nullptr, menu->GetSelectedControl());
        EXPECT_TRUE(testsupport::PumpUntil([] { return ShownHintText() == L"Expand (Ctrl-Down)"; }, 10000))
            << "shown: \"" << testsupport::Narrow(ShownHintText()) << "\"";
        EXPECT_EQ(f.manager->HintObject(), menu);
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// While an editor of the menu has the focus the mark is never selected;
// it can still expand the menu.
TEST(SubMenuExpandMark, AnOpenEditorKeepsTheMarkFromBeingSelected) {
    MenuInputFixture f;
    f.manager->SetShowFullMenusAfterDelay(false);
    auto* menu = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
    menu->ItemLinks()->AddItem(f.NewItem<TdxBarEdit>(L"Name"));
    for (const wchar_t* caption : {L"Cut", L"Copy", L"Paste"}) menu->ItemLinks()->AddItem(f.Entry(caption));
    MenuInputFixture::Collapse(menu->ItemLinks(), 2);
    menu->SetBounds(200, 150, menu->Width(), menu->Height());
    menu->ShowWindowNoActivate();
    menu->UpdateLayout();
    ASSERT_TRUE(menu->IsMarkVisible());
    auto* control = dynamic_cast<TdxBarEditControl*>(menu->ItemLinks()->GetItem(0)->Control());
    ASSERT_NE(control, nullptr);
    menu->SelectItemControl(control);
    control->Click(false, 0);
    ASSERT_TRUE(control->Focused());
    menu->SetMarkState(1);
    EXPECT_EQ(0, menu->GetMarkDrawState());
    EXPECT_NE(f.manager->HintObject(), menu);
    menu->SetMarkState(2);
    EXPECT_EQ(4, menu->ItemLinks()->GetVisibleItemCount());
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuExpandMark, WithoutRecentItemsTheMarkNeverChangesState) {
    MenuInputFixture f;
    f.manager->SetMenusShowRecentItemsFirst(false);
    TdxBarSubMenuControl* menu = OpenCollapsedMarkMenu(f, 200, 150);
    EXPECT_EQ(4, menu->ItemLinks()->GetVisibleItemCount());
    EXPECT_FALSE(menu->IsMarkVisible());
    EXPECT_EQ(0u, menu->ExpandTimer());
    for (const int state : {1, 2}) {
        menu->SetMarkState(state);
        EXPECT_EQ(0, menu->GetMarkDrawState());
    }
    EXPECT_EQ(0u, menu->ExpandTimer());
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// ---------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------

TEST(SubMenuFocus, TheFocusGoesToTheOpenersWindowWhenItGaveOne) {
    MenuInputFixture f;
    f.form->SetBounds(10, 10, 200, 120);
    f.form->Show();
    HWND other = CreateWindowExW(0, L"STATIC", L"opener", WS_POPUP | WS_VISIBLE, 300, 10, 80, 40, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, other);
    const TScopeGuard destroy([other] { DestroyWindow(other); });
    for (const bool withParentWnd : {false, true}) {
        SCOPED_TRACE(withParentWnd);
        TdxBarSubItem* file = f.NewSubItem(L"File", {L"New"});
        file->ItemLinks()->CreateBarControl();
        TdxBarSubMenuControl* menu = MenuInputFixture::MenuOf(file);
        ASSERT_NE(nullptr, menu);
        if (withParentWnd) menu->ParentWnd = other;
        menu->SetBounds(200, 150, menu->Width(), menu->Height());
        menu->ShowWindowNoActivate();
        SetFocus(nullptr);
        menu->PassFocus();
        EXPECT_EQ(withParentWnd ? other : f.form->Handle(), GetFocus());
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// ---------------------------------------------------------------------------
// Internal menus
// ---------------------------------------------------------------------------

TEST(InternalMenus, TheCustomizingPopupShowsWithoutUnfoldingAndAsksTheManager) {
    MenuInputFixture f;
    f.manager->SetMenuAnimations(maUnfold);
    auto* popup = TCustomdxBarControl::Make<TdxBarCustomizingPopup>(f.manager);
    EXPECT_FALSE(popup->ShowAnimation);
    popup->ItemLinks()->AddItem(f.Entry(L"Reset"));
    TPersistent* asked = nullptr;
    f.manager->OnShowCustomizingPopup = [&](TdxBarManager* sender, TPersistent* links) {
        EXPECT_EQ(f.manager, sender);
        asked = links;
    };
    popup->DoShow();
    EXPECT_EQ(popup->ItemLinks(), asked);
    popup->SetBounds(200, 150, popup->Width(), popup->Height());
    popup->ShowWindowNoActivate();
    EXPECT_TRUE(IsWindowVisible(popup->Handle()));
    EXPECT_FALSE(popup->ShowAnimation);
    EXPECT_TRUE(popup->IsContextMenu()) << "opened at a point";
    popup->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(InternalMenus, AnswerNotCustomizingOnAPopupLevelAndFreeTheirLinksWithThemselves) {
    MenuInputFixture f;
    f.manager->SetCustomizing(true);
    const TScopeGuard stop([&] { f.manager->SetCustomizing(false); });
    for (const bool toolbars : {false, true}) {
        SCOPED_TRACE(toolbars);
        TdxBarInternalSubMenuControl* menu =
            toolbars ? static_cast<TdxBarInternalSubMenuControl*>(TCustomdxBarControl::Make<TdxBarToolbarsPopup>(f.manager))
                     : TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
        EXPECT_FALSE(menu->IsCustomizing());
        EXPECT_TRUE(menu->IsPopupLevel());
        TdxBarItemLinks* links = menu->ItemLinks();
        ASSERT_NE(nullptr, links);
        EXPECT_EQ(menu, links->GetOwnerObject());
        TdxBarItem* entry = f.Entry(L"Standard");
        links->AddItem(entry);
        ASSERT_EQ(1, entry->GetLinkCount());
        menu->ShowWindowNoActivate();
        EXPECT_TRUE(IsWindowVisible(menu->Handle()));
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        EXPECT_EQ(0, entry->GetLinkCount()) << "the links went with the menu";
    }
}

// A menu is on a popup level when the window that opened it is, and there
// it works as at run time also while customizing.
TEST(InternalMenus, AMenuOpenedFromAPopupLevelIsOnItAndNotCustomizing) {
    MenuInputFixture f;
    f.manager->SetCustomizing(true);
    const TScopeGuard stop([&] { f.manager->SetCustomizing(false); });
    auto* ordinary = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
    auto* internal = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
    auto* fromInternal = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
    auto* fromOrdinary = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
    auto* alone = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
    auto* above = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
    fromInternal->SetParentBar(internal);
    above->SetParentBar(fromInternal);
    fromOrdinary->SetParentBar(ordinary);
    const struct {
        const char* name;
        TdxBarSubMenuControl* menu;
        bool popupLevel;
    } cases[] = {
        {"opened from nothing", alone, false},
        {"opened from an ordinary menu", fromOrdinary, false},
        {"opened from an internal menu", fromInternal, true},
        {"opened from a menu on the popup level", above, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.menu->IsPopupLevel(), c.popupLevel);
        EXPECT_EQ(c.menu->IsCustomizing(), !c.popupLevel);
    }
    // A menu whose opener forgets it is on no level of that opener.
    internal->SetChildBar(nullptr);
    EXPECT_EQ(fromInternal->ParentBarControl(), nullptr);
    EXPECT_FALSE(fromInternal->IsPopupLevel());
    for (TCustomdxBarControl* bar : {ordinary, fromOrdinary, above}) bar->SetParentBar(nullptr);
}

// Closing a menu opened from a popup-level menu closes the chain from its
// root: the root goes first, and the menu then goes without asking it.
TEST(InternalMenus, AMenuOpenedFromAnInternalMenuClosesWithItsRoot) {
    MenuInputFixture f;
    for (const bool customizing : {false, true}) {
        SCOPED_TRACE(customizing ? "customizing" : "at run time");
        f.manager->SetCustomizing(customizing);
        const TScopeGuard stop([&] { f.manager->SetCustomizing(false); });
        auto* root = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
        TdxBarSubItem* sub = f.NewSubItem(L"&Effect", {L"Echo", L"Fade"});
        root->ItemLinks()->AddItem(sub);
        root->SetBounds(200, 150, root->Width(), root->Height());
        root->ShowWindowNoActivate();
        root->UpdateLayout();
        auto* opener = dynamic_cast<TdxBarSubItemControl*>(root->ItemLinks()->GetItem(0)->Control());
        ASSERT_NE(opener, nullptr);
        opener->DropDown(false);
        TdxBarSubMenuControl* menu = MenuInputFixture::MenuOf(sub);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->ParentBarControl(), root);
        ASSERT_EQ(dxBarActiveControl, menu);
        EXPECT_TRUE(menu->IsPopupLevel());
        f.manager->HideAll();
        EXPECT_FALSE(dxBarIsBarControlAlive(root));
        EXPECT_FALSE(dxBarIsBarControlAlive(menu));
        EXPECT_EQ(MenuInputFixture::MenuOf(sub), nullptr);
    }
}

// The library's own menus start a chain of their own: the root of a menu
// above one opened from an ordinary menu is that internal menu.
TEST(InternalMenus, AreTheRootOfTheWindowsAboveThemWhenOpenedFromAnOrdinaryWindow) {
    MenuInputFixture f;
    auto* ordinary = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
    auto* internal = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
    auto* innerInternal = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
    auto* above = TCustomdxBarControl::Make<TdxBarSubMenuControl>(f.manager);
    internal->SetParentBar(ordinary);
    innerInternal->SetParentBar(internal);
    above->SetParentBar(innerInternal);
    EXPECT_FALSE(ordinary->IsInternal());
    EXPECT_TRUE(internal->IsInternal());
    const struct {
        const char* from;
        TCustomdxBarControl* bar;
        TCustomdxBarControl* root;
    } cases[] = {
        {"the ordinary menu", ordinary, ordinary},
        {"the internal menu", internal, internal},
        {"an internal menu opened from an internal one", innerInternal, internal},
        {"a menu above them", above, internal},
    };
    for (const auto& c : cases) EXPECT_EQ(dxBarGetRootBarControl(c.bar), c.root) << c.from;
    // The windows go with the manager, each on its own.
    const std::pair<TCustomdxBarControl*, TCustomdxBarControl*> chain[] = {
        {ordinary, internal}, {internal, innerInternal}, {innerInternal, above}};
    for (const auto& [parent, child] : chain) {
        parent->SetChildBar(nullptr);
        child->SetParentBar(nullptr);
    }
}

// The unit's accessors of a menu row, its chain root, and the manager of the
// active window.
TEST(InternalMenus, TheRoutinesReachARowsLinkItemAndRootSafely) {
    MenuInputFixture f;
    auto* root = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
    auto* menu = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
    TPlainItem* item = f.Entry(L"Row");
    TdxBarItemLink* link = menu->ItemLinks()->AddItem(item);
    menu->SetBounds(200, 150, menu->Width(), menu->Height());
    menu->ShowWindowNoActivate();
    TdxBarItemControl* control = link->Control();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(dxBarLinkControl(link), control);
    EXPECT_EQ(dxBarControlLink(control), link);
    EXPECT_EQ(dxBarControlItem(control), item);
    EXPECT_EQ(dxBarLinkItem(link), item);
    EXPECT_EQ(dxBarLinkControl(nullptr), nullptr);
    EXPECT_EQ(dxBarControlLink(nullptr), nullptr);
    EXPECT_EQ(dxBarControlItem(nullptr), nullptr);
    EXPECT_EQ(dxBarLinkItem(nullptr), nullptr);
    // The menu's own root, then an internal menu below it: a menu root is
    // no toolbar.
    EXPECT_EQ(dxBarRootWindowOfControl(control), menu);
    menu->SetParentBar(root);
    EXPECT_EQ(dxBarRootWindowOfControl(control), root);
    EXPECT_EQ(dxBarRootToolbarOfControl(control), nullptr);
    EXPECT_EQ(dxBarGetRootBar(menu), nullptr);
    EXPECT_EQ(dxBarRootWindowOfControl(nullptr), nullptr);
    root->SetChildBar(nullptr);
    menu->SetParentBar(nullptr);
    // The active window's manager, while there is one.
    ASSERT_EQ(dxBarActiveControl, menu) << "a shown menu is active";
    EXPECT_EQ(dxBarCurrentBarManager(), f.manager);
    EXPECT_TRUE(dxBarCurrentBarControlUsable());
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    EXPECT_EQ(dxBarActiveControl, nullptr);
    EXPECT_EQ(dxBarCurrentBarManager(), nullptr);
    EXPECT_FALSE(dxBarCurrentBarControlUsable());
}

// ---------------------------------------------------------------------------
// Nothing left behind
// ---------------------------------------------------------------------------

TEST(SubMenuInput, MenusOpenedScrolledExpandedAndClosedLeaveNoWindowsOrGdiObjects) {
    MenuInputFixture f;
    TObjectPtr<TdxBarPainter> painter(new TdxBarPainter());
    std::vector<TdxBarItem*> items;
    for (int i = 0; i < 70; ++i) items.push_back(f.Entry(L"Row " + std::to_wstring(i)));
    const auto cycle = [&] {
        auto* menu = TCustomdxBarControl::Make<TdxBarInternalSubMenuControl>(f.manager);
        for (TdxBarItem* item : items) menu->ItemLinks()->AddItem(item);
        MenuInputFixture::Collapse(menu->ItemLinks(), 60);
        menu->SetOwnPainter(painter.get());
        menu->SetBounds(200, 10, menu->Width(), menu->Height());
        menu->ShowWindowNoActivate();
        menu->UpdateLayout();
        menu->ScrollBy(3);
        SendMessageW(menu->Handle(), WM_KEYDOWN, VK_DOWN, 0);
        menu->ExpandMenu();
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    };
    cycle();
    const int windowsBefore = testsupport::CountThreadWindows();
    EXPECT_EQ(0, testsupport::HandlesLeftBy(cycle));
    EXPECT_EQ(windowsBefore, testsupport::CountThreadWindows());
}

}  // namespace

}  // namespace itemcontrol_test
