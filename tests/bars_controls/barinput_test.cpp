// The input half of the base bar window: keys that move the selection,
// accelerators (two entries sharing one), the keys and messages that close
// a chain of windows, the mouse (a press and release, a double click, moving
// over empty space, the manager's mouse-tracking window, a click that never
// activates, the window's own cursor), the customizing menu's press or
// release, the hint position, a click whose handler frees the window, a
// control that keeps its chain open, an editor that closed, and the focus
// passed on. Keys and mouse buttons are sent as window messages; the
// mouse-away checks read the real pointer, which the mouse cases move.
#include "../support/itemfixture.h"

#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/screenpoints.h"
#include "../support/testsupport.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/messages/cxControls.h"

#include <gtest/gtest.h>

#include <windowsx.h>

#include <array>
#include <string>
#include <vector>

namespace itemcontrol_test {

namespace {

// A sub-item whose menu window is a test window.
class TTestSubItem : public TdxBarSubItem {
    AE_CLASS(TTestSubItem, TdxBarSubItem)
public:
    explicit TTestSubItem(TComponent* owner) : TdxBarSubItem(owner) {}
    TTestBar* Window = nullptr;
    TCustomdxBarControl* CreateSubMenuControl() override { return Window; }
};

// A window showing the links of a test sub-item (a menu collection) with
// buttons that count their clicks.
struct InputFixture : Fixture {
    TTestSubItem* subItem = NewItem<TTestSubItem>(L"File");
    std::vector<TdxBarButton*> items;
    // Runs parallel to items: clicks[i] counts the clicks of items[i]. The handlers reach it
    // through the fixture's this pointer, so a fixture must stay where it was built once
    // NewInputBar has run.
    std::vector<int> clicks;

    // Makes the window, ties it to the sub-item's links, adds one button per caption and lays the
    // result out, so that entry i of captions is items[i], clicks[i] and Control(i). Call it once
    // per fixture: clicks starts afresh on each call while items only grows, so after a second
    // call the indexes would no longer match. The callers put the returned pointer into a
    // TObjectPtr.
    TTestBar* NewInputBar(const std::vector<std::wstring>& captions, bool vertical = false) {
        TTestBar* bar = TCustomdxBarControl::Make<TTestBar>(manager);
        bar->Vertical = vertical;
        subItem->Window = bar;
        subItem->ItemLinks()->CreateBarControl();
        bar->SetItemLinks(subItem->ItemLinks());
        bar->SetBounds(0, 0, 200, 300);
        bar->HandleNeeded();
        clicks.assign(captions.size(), 0);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            auto* item = NewItem<TdxBarButton>(captions[i]);
            item->SetOnClick([this, i](TObject*) { ++clicks[i]; });
            items.push_back(item);
            subItem->ItemLinks()->AddItem(item);
        }
        for (int i = 0; i < subItem->ItemLinks()->Count(); ++i) subItem->ItemLinks()->GetItem(i)->CreateControl();
        bar->Layout();
        return bar;
    }
    TdxBarItemControl* Control(int index) const { return items.at(static_cast<std::size_t>(index))->GetLinks(0)->Control(); }
    // Turns the selected control into its index in items. The result is -1 both when nothing is
    // selected and when the selection is a control of no item here; the null check comes first so
    // that an item without a control can't match an empty selection.
    int SelectedIndex(TTestBar* bar) const {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (bar->GetSelectedControl() && bar->GetSelectedControl() == Control(static_cast<int>(i)))
                return static_cast<int>(i);
        return -1;
    }
    int TotalClicks() const {
        int total = 0;
        for (int n : clicks) total += n;
        return total;
    }
};

// WM_KEYDOWN to the window with Shift and Ctrl in the thread's key state as
// given.
void SendKey(TCustomdxBarControl* bar, WORD key, bool shift = false, bool ctrl = false) {
    BYTE saved[256]{};
    GetKeyboardState(saved);
    BYTE state[256]{};
    GetKeyboardState(state);
    // 0x80 is the high bit that marks a key as down. Writing 0 in the other case matters too: a
    // Shift left down in the copied state would turn a plain Tab into Shift+Tab.
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageW(bar->Handle(), WM_KEYDOWN, key, 1);
    SetKeyboardState(saved);
}

// Packs x into the low word and y into the high word, as the mouse messages carry them: (100, 280)
// becomes 0x01180064. Each coordinate keeps just 16 bits.
LPARAM ClientPoint(const TPoint& p) { return MAKELPARAM(p.x, p.y); }

using testsupport::Centre;
using testsupport::ScreenOf;

}  // namespace

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

TEST(BarInput, ArrowsTabHomeAndEndMoveTheSelectionByWindowKind) {
    // Each row starts from selected, sends one key and names the index expected afterwards, among
    // three entries 0 to 2. Where after equals selected the key must not move anything: Left and
    // Right in a vertical window, Down in a horizontal one.
    const struct {
        const char* name;
        bool vertical;
        int selected;  // -1: nothing selected
        WORD key;
        bool shift;
        int after;
    } cases[] = {
        {"vertical, Down", true, 0, VK_DOWN, false, 1},
        {"vertical, Up", true, 1, VK_UP, false, 0},
        {"vertical, Left", true, 1, VK_LEFT, false, 1},
        {"vertical, Right", true, 1, VK_RIGHT, false, 1},
        {"horizontal, Right", false, 0, VK_RIGHT, false, 1},
        {"horizontal, Left", false, 1, VK_LEFT, false, 0},
        {"horizontal, Down", false, 1, VK_DOWN, false, 1},
        {"Tab", false, 0, VK_TAB, false, 1},
        {"Shift+Tab", false, 2, VK_TAB, true, 1},
        {"Home", false, 2, VK_HOME, false, 0},
        {"End", false, 0, VK_END, false, 2},
        {"Right with nothing selected", false, -1, VK_RIGHT, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open", L"&Save", L"&Close"}, c.vertical));
        bar->ChangeActive(true);
        ASSERT_TRUE(bar->IsActivated());
        if (c.selected >= 0) bar->SelectItemControl(f.Control(c.selected));
        // Checks the start of the row, above all that activation alone selects nothing: in the row
        // with -1, Right has to come from no selection and land on entry 0.
        ASSERT_EQ(f.SelectedIndex(bar.get()), c.selected);
        SendKey(bar.get(), c.key, c.shift);
        EXPECT_EQ(f.SelectedIndex(bar.get()), c.after);
        EXPECT_EQ(f.TotalClicks(), 0);
        bar->ChangeActive(false);
    }
}

TEST(BarInput, ASharedAcceleratorCyclesThroughItsEntriesAUniqueOneRunsItsEntryADisabledOneNothing) {
    InputFixture f;
    // The letter after the ampersand counts: C belongs to entries 0 and 3, while C&ut at index 2
    // answers to U and is passed over. P and D each belong to one entry.
    TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Copy", L"&Paste", L"C&ut", L"&Cut", L"&Delete"}));
    f.items[4]->SetEnabled(false);
    bar->ChangeActive(true);

    SendKey(bar.get(), 'C');
    EXPECT_EQ(f.SelectedIndex(bar.get()), 0) << "the first entry with the accelerator";
    SendKey(bar.get(), 'C');
    EXPECT_EQ(f.SelectedIndex(bar.get()), 3) << "the second one";
    SendKey(bar.get(), 'C');
    EXPECT_EQ(f.SelectedIndex(bar.get()), 0) << "and round again";
    EXPECT_EQ(f.TotalClicks(), 0) << "a shared accelerator runs nothing";

    SendKey(bar.get(), 'D');
    EXPECT_EQ(f.SelectedIndex(bar.get()), 0) << "the only Delete is disabled";
    EXPECT_EQ(f.TotalClicks(), 0);

    SendKey(bar.get(), 'P');
    EXPECT_EQ(f.clicks[1], 1) << "a unique accelerator runs its entry";
    EXPECT_EQ(f.TotalClicks(), 1);
    EXPECT_FALSE(bar->IsActivated()) << "the click closed the window with reason 2";
    EXPECT_EQ(bar->CloseUpReason(), dxBarCloseUpExecuted);
}

TEST(BarInput, F10AltAndTheCloseUpMessageCloseTheChainWithTheirReasons) {
    const struct {
        const char* name;
        bool useF10;
        UINT message;
        WPARAM key;
        LPARAM lParam;
        bool closes;
        std::uint8_t reason;
    } cases[] = {
        {"F10 without UseF10ForMenu", false, WM_KEYDOWN, VK_F10, 1, false, dxBarCloseUpNone},
        {"F10 with UseF10ForMenu", true, WM_KEYDOWN, VK_F10, 1, true, dxBarCloseUpWithoutChoice},
        {"Alt", false, WM_KEYDOWN, VK_MENU, 1, true, dxBarCloseUpWithoutChoice},
        {"the close-up message with reason 3", false, WM_DXBAR_CLOSEUP, 0, 0x103, true, dxBarCloseUpEscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        f.manager->SetUseF10ForMenu(c.useF10);
        TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open", L"&Save"}));
        // Selects and activates in one call, so that each row begins with entry 0 selected and
        // this window as dxBarActiveControl; closing has to undo both, and F10 without the option
        // has to leave both alone.
        bar->SelectAndActivateControl(f.Control(0));
        ASSERT_EQ(dxBarActiveControl, bar.get());
        SendMessageW(bar->Handle(), c.message, c.key, c.lParam);
        EXPECT_EQ(bar->IsActivated(), !c.closes);
        EXPECT_EQ(bar->CloseUpReason(), c.reason);
        EXPECT_EQ(dxBarActiveControl, c.closes ? nullptr : bar.get());
        EXPECT_EQ(f.SelectedIndex(bar.get()), c.closes ? -1 : 0);
        bar->ChangeActive(false);
    }
}

TEST(BarInput, ClosingTheLastOfAChainOfThreeClosesAllAndSoDoesTheManagersHideAll) {
    for (const bool fromManager : {false, true}) {
        SCOPED_TRACE(fromManager ? "the manager's HideAll" : "the last window's close-up");
        InputFixture f;
        TObjectPtr<TTestBar> root(f.NewBar(false));
        TObjectPtr<TTestBar> menu(f.NewBar(true));
        TObjectPtr<TTestBar> subMenu(f.NewBar(true));
        root->SetChildBar(menu.get());
        menu->SetChildBar(subMenu.get());
        // Activated from the root outwards: each window becomes dxBarActiveControl in turn and the
        // one before it its PreviousActive(), which the two asserts check at the far end of the
        // chain.
        for (TTestBar* bar : {root.get(), menu.get(), subMenu.get()}) bar->ChangeActive(true);
        ASSERT_EQ(dxBarActiveControl, subMenu.get());
        ASSERT_EQ(subMenu->PreviousActive(), menu.get());
        if (fromManager)
            f.manager->HideAll();
        else
            subMenu->CloseUp(dxBarCloseUpWithoutChoice);
        for (TTestBar* bar : {root.get(), menu.get(), subMenu.get()}) {
            EXPECT_FALSE(bar->IsActivated());
            EXPECT_EQ(bar->CloseUpReason(), dxBarCloseUpWithoutChoice);
        }
        EXPECT_EQ(dxBarActiveControl, nullptr);
        // Locals go in reverse order, subMenu first, so the links are cleared while all the
        // windows still exist and no parent is left pointing to a freed child.
        menu->SetChildBar(nullptr);
        root->SetChildBar(nullptr);
    }
}

// ---------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------

namespace {

// A shown input window with the pointer over the point given (client
// coordinates).
struct PointerOver {
    // Shows the window before moving the pointer, as the pointer can only be over a window that is
    // visible. A constructor returns nothing, so a failure to move is left in ok, which the tests
    // assert before they go on. The pointer stays where it was put when the object goes.
    PointerOver(TTestBar* bar, const TPoint& p) : ok(false) {
        bar->ShowWindowNoActivate();
        ok = testsupport::MovePointerTo(ScreenOf(bar, p));
    }
    bool ok;
};

}  // namespace

TEST(BarInput, APressAndReleaseClickOnceAndADoubleClickWithoutItsOwnHandlingIsASecondPress) {
    InputFixture f;
    TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open", L"&Save"}));
    const TPoint p = Centre(f.Control(0)->GetItemRect());
    const PointerOver over(bar.get(), p);
    ASSERT_TRUE(over.ok);
    ASSERT_FALSE(f.Control(0)->HandlesDblClick());

    bar->ChangeActive(true);
    SendMessageW(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(p));
    EXPECT_EQ(f.SelectedIndex(bar.get()), 0) << "the press selects";
    EXPECT_EQ(f.clicks[0], 0) << "the release clicks";
    SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, ClientPoint(p));
    EXPECT_EQ(f.clicks[0], 1);

    bar->ChangeActive(true);
    // Windows sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN of a double click. Were
    // it ignored, the release after it would have no press to complete and the count would stay at
    // 1 instead of reaching 2.
    SendMessageW(bar->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, ClientPoint(p));
    SendMessageW(bar->Handle(), WM_LBUTTONUP, 0, ClientPoint(p));
    EXPECT_EQ(f.clicks[0], 2);
    EXPECT_EQ(f.clicks[1], 0);
}

TEST(BarInput, MovingOverEmptySpaceDeselectsUnlessAChildWindowIsOpen) {
    for (const bool childOpen : {false, true}) {
        SCOPED_TRACE(childOpen);
        InputFixture f;
        TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open", L"&Save"}));
        TObjectPtr<TTestBar> child(f.NewBar(true));
        if (childOpen) bar->SetChildBar(child.get());
        const TPoint empty{100, 280};
        ASSERT_EQ(bar->ItemControlAtPoint(empty), nullptr);
        bar->SelectItemControl(f.Control(1));
        const PointerOver over(bar.get(), empty);
        ASSERT_TRUE(over.ok);
        // The message carries the same point at which the real pointer already stands, so code
        // that reads the pointer and code that reads the message agree.
        SendMessageW(bar->Handle(), WM_MOUSEMOVE, 0, ClientPoint(empty));
        EXPECT_EQ(f.SelectedIndex(bar.get()), childOpen ? 1 : -1);
        bar->SetChildBar(nullptr);
    }
}

TEST(BarInput, TheManagersMouseTrackingWindowFollowsThePointer) {
    InputFixture f;
    TObjectPtr<TTestBar> first(f.NewInputBar({L"&Open"}));
    TObjectPtr<TTestBar> second(f.NewBar(false));
    // The first window spans x 0 to 200, so starting at 250 leaves a gap, and a pointer over one
    // window can't be over the other as well.
    second->SetBounds(250, 0, 200, 300);
    const TPoint p{100, 100};
    {
        const PointerOver over(first.get(), p);
        ASSERT_TRUE(over.ok);
        SendMessageW(first->Handle(), WM_MOUSEMOVE, 0, ClientPoint(p));
        EXPECT_EQ(f.manager->MouseTrackingBar(), first.get());
        EXPECT_EQ(first->HotLink(), nullptr) << "no control at that point";
    }
    {
        const PointerOver over(second.get(), p);
        ASSERT_TRUE(over.ok);
        SendMessageW(second->Handle(), WM_MOUSEMOVE, 0, ClientPoint(p));
        EXPECT_EQ(f.manager->MouseTrackingBar(), second.get());
    }
    // Outside both windows the tracking ends by itself.
    const POINT outside{600, 500};
    ASSERT_TRUE(testsupport::MovePointerTo(outside));
    ASSERT_NE(WindowFromPoint(outside), second->Handle());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return f.manager->MouseTrackingBar() == nullptr; }, 5000));
}

TEST(BarInput, AClickNeverActivatesABarWindow) {
    InputFixture f;
    f.form->SetBounds(300, 300, 300, 200);
    f.form->Show();
    SetForegroundWindow(f.form->Handle());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == f.form->Handle(); }, 5000));
    TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open"}));
    // First the direct answer: MA_NOACTIVATE tells Windows to leave the active window as it is but
    // still deliver the mouse message, so the button can be clicked. A real press and release
    // follow, to see the effect on the active window.
    EXPECT_EQ(SendMessageW(bar->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f.form->Handle()),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    const PointerOver over(bar.get(), Centre(f.Control(0)->GetItemRect()));
    ASSERT_TRUE(over.ok);
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(GetActiveWindow(), f.form->Handle());
}

// Over its client area a bar window shows its own cursor as the pointer
// moves there, also while the program shows its busy cursor.
TEST(BarInput, ThePointerOverABarWindowShowsTheWindowsOwnCursor) {
    InputFixture f;
    TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open", L"&Save"}));
    // The cursor belongs to the whole program, so the guard resets it even when an assert leaves
    // the test in the middle of a busy case.
    const TScopeGuard notBusy([] { Screen->SetCursor(crDefault); });
    const struct {
        const char* name;
        TCursor own;
        TCursor program;
    } cases[] = {
        {"own default", crDefault, crDefault},
        {"own default, program busy", crDefault, crHourGlass},
        {"own hand, program busy", crHandPoint, crHourGlass},
    };
    const TPoint points[] = {Centre(f.Control(0)->GetItemRect()), Centre(f.Control(1)->GetItemRect())};
    // Alternates between the two points: the rows use points 0, 1 and 0, so consecutive rows never
    // share a point and Windows has a move to report.
    int move = 0;
    for (const auto& c : cases) {
        bar->SetCursor(c.own);
        Screen->SetCursor(c.program);
        // Each case a real move, to the other control.
        const PointerOver over(bar.get(), points[move++ % 2]);
        ASSERT_TRUE(over.ok) << c.name;
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(GetCursor(), Screen->Cursors(c.own)) << c.name;
        EXPECT_EQ(SendMessageW(bar->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(bar->Handle()),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  1)
            << c.name;
        Screen->SetCursor(crDefault);
    }
}

// ---------------------------------------------------------------------------
// The customizing menu, the hint position
// ---------------------------------------------------------------------------

TEST(BarInput, TheCustomizingMenuOpensOnThePressOrTheReleaseByOptionWindowLevelAndMode) {
    const struct {
        const char* name;
        bool bit8;
        bool popupLevel;
        bool customizing;
        bool onPress;
        bool onRelease;
    } cases[] = {
        {"default options", false, false, false, true, false},
        {"bit 8 set", true, false, false, false, true},
        {"customizing", false, false, true, true, false},
        {"customizing, bit 8 set", true, false, true, true, false},
        {"popup level", false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        TObjectPtr<TTestBar> bar(f.NewBar(c.popupLevel));
        // 19 is the default set without bit 8 (256); with the bit the value is 275. The rows say
        // that the bit moves the menu from the press to the release, that customizing overrules
        // the bit, and that a popup-level window opens it on neither.
        bar->Options = 19 | (c.bit8 ? 256u : 0u);
        f.manager->SetCustomizing(c.customizing);
        EXPECT_EQ(bar->ContextMenuOnPress(true), c.onPress);
        EXPECT_EQ(bar->ContextMenuOnPress(false), c.onRelease);
        f.manager->SetCustomizing(false);
    }
}

TEST(BarInput, TheHintOfAnItemNearTheBottomOfTheScreenGoesAboveTheWindow) {
    InputFixture f;
    TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open"}));
    const TRect work = GetMonitorWorkArea(TPoint{10, 10});
    bar->SetBounds(work.left, work.bottom - 60, 200, 50);
    POINT origin{0, 0};
    ClientToScreen(bar->Handle(), &origin);
    constexpr int hintHeight = 30;

    TPoint low{work.left + 10, work.bottom - 20};
    // The usual place starts a scaled 20 pixels below the point, which at 100 percent is the very
    // bottom of the work area, so a hint 30 high has no room there. It goes above instead, its
    // lower edge at the top of the client area, with x unchanged.
    bar->AdjustHintPos(low, hintHeight);
    EXPECT_EQ(low.y, origin.y - hintHeight);
    EXPECT_EQ(low.x, work.left + 10);

    TPoint high{work.left + 10, work.top + 10};
    bar->AdjustHintPos(high, hintHeight);
    EXPECT_EQ(high.y, work.top + 10 + ScaleToScreenDPI(20));
}

// ---------------------------------------------------------------------------
// A click that frees its window
// ---------------------------------------------------------------------------

TEST(BarInput, AClickWhoseHandlerFreesTheWindowEndsQuietlyAndLeavesNothingBehind) {
    InputFixture f;
    const int windows = ThreadWindowCount();
    const auto clickThatFrees = [&] {
        const TObjectPtr<TTestSubItem> subItem(f.NewItem<TTestSubItem>(L"File"));
        const TObjectPtr<TdxBarButton> item(f.NewItem<TdxBarButton>(L"Close"));
        // Held by a raw pointer because the click handler frees the window; a TObjectPtr would
        // free it a second time.
        auto* bar = TCustomdxBarControl::Make<TTestBar>(f.manager);
        subItem->Window = bar;
        subItem->ItemLinks()->CreateBarControl();
        bar->SetItemLinks(subItem->ItemLinks());
        bar->SetBounds(0, 0, 200, 100);
        bar->HandleNeeded();
        // Frees the window while its own WM_KEYDOWN handling is still on the stack, so everything
        // up the call chain has to finish without touching the window again.
        item->SetOnClick([bar](TObject*) { TObject::Free(bar); });
        TdxBarItemLink* link = subItem->ItemLinks()->AddItem(item.get());
        link->CreateControl();
        bar->Layout();
        // Watches the window from outside, since after the click bar points to freed memory and
        // can't be asked anything itself.
        TcxObjectLife life(bar);
        bar->SelectAndActivateControl(link->Control());
        SendMessageW(bar->Handle(), WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_FALSE(life.Alive());
        EXPECT_EQ(dxBarActiveControl, nullptr);
    };
    EXPECT_EQ(testsupport::HandlesLeftBy(clickThatFrees), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace itemcontrol_test

namespace itemcontrol_test {


TEST(BarInput, ASelectedControlThatRefusesKeepsTheChainOpenAndStopsMessagesForOtherWindows) {
    dxBarRegisterItem(TRefusingItem::StaticClass(), TRefusingControl::StaticClass(), false);
    // Declared before the fixture and so run after it: the windows and items that use the
    // registered class are gone when it is taken back.
    const TScopeGuard unregister([] { dxBarUnregisterItem(TRefusingItem::StaticClass()); });
    Fixture f;
    TObjectPtr<TTestBar> root(f.NewBar(false));
    TObjectPtr<TTestBar> child(f.NewBar(true));
    root->SetChildBar(child.get());
    TdxBarItemControl* plain = f.Show(child.get(), f.NewItem(L"Open"));
    TdxBarItemControl* refusing = f.Show(child.get(), f.NewItem<TRefusingItem>(L"Find"));
    // Nothing selected or a plain control selected allows the closing; the control of
    // TRefusingItem doesn't. Each row changes the selection in the child only, so the root's
    // answer has to come from the child.
    const struct {
        TdxBarItemControl* selected;
        bool allowed;
    } cases[] = {{nullptr, true}, {plain, true}, {refusing, false}};
    for (const auto& c : cases) {
        child->SelectItemControl(c.selected);
        EXPECT_EQ(child->CanCloseChain(), c.allowed);
        EXPECT_EQ(root->CanCloseChain(), c.allowed) << "asked down the chain";
        EXPECT_EQ(child->AllowsMessage(f.manager, f.form->Handle()), c.allowed);
    }
    root->SetChildBar(nullptr);
}

TEST(BarInput, AfterAnEditorClosesItsControlIsSelectedAgainWithOption2ElseTheWindowClosesAsOnEscape) {
    // 19 is 16 + 2 + 1 and 17 is 16 + 1, so the two runs differ in option 2 alone.
    for (const unsigned options : {19u, 17u}) {
        SCOPED_TRACE(options);
        InputFixture f;
        TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open", L"&Find"}));
        bar->Options = options;
        // Entry 0 is selected, not entry 1 whose editor closes, so an index of 1 afterwards shows
        // a real reselection and not a leftover.
        bar->SelectAndActivateControl(f.Control(0));
        bar->AfterEditorClosed(f.Control(1));
        const bool reselect = options & 2;
        EXPECT_EQ(f.SelectedIndex(bar.get()), reselect ? 1 : -1);
        EXPECT_EQ(bar->IsActivated(), reselect);
        EXPECT_EQ(bar->CloseUpReason(), reselect ? dxBarCloseUpNone : dxBarCloseUpEscape);
        bar->ChangeActive(false);
    }
}

TEST(BarInput, ABarWindowPassesTheFocusOnToItsManagersForm) {
    InputFixture f;
    f.form->SetBounds(300, 300, 300, 200);
    f.form->Show();
    TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open"}));
    bar->ShowWindowNoActivate();
    SetFocus(bar->Handle());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return GetFocus() == f.form->Handle(); }, 5000));
    EXPECT_NE(GetFocus(), bar->Handle());
}

}  // namespace itemcontrol_test

namespace itemcontrol_test {

TEST(BarInput, AControlThatBecomesDisabledIsNoLongerSelected) {
    InputFixture f;
    TObjectPtr<TTestBar> bar(f.NewInputBar({L"&Open", L"&Save"}));
    // Entry 1 is the selected one, so disabling entry 0 first shows that only the selected
    // control's own change clears the selection.
    bar->SelectItemControl(f.Control(1));
    f.items[0]->SetEnabled(false);
    EXPECT_EQ(f.SelectedIndex(bar.get()), 1) << "another control's change";
    f.items[1]->SetEnabled(false);
    EXPECT_EQ(f.SelectedIndex(bar.get()), -1);
    EXPECT_EQ(bar->FocusedLink(), nullptr);
}

}  // namespace itemcontrol_test

namespace itemcontrol_test {

TEST(BarInput, ABarWindowThatIsDrawnActiveKeepsItsOwnerDrawnActive) {
    // The owner records the WParam of each WM_NCACTIVATE it gets.
    TObjectPtr<TForm> owner(TCustomForm::Make<TForm>(nullptr));
    owner->HandleNeeded();
    std::vector<WPARAM> ownerActivations;
    const TWndMethod ownerProc = owner->WindowProc();
    owner->SetWindowProc([&](TMessage& message) {
        if (message.Msg == WM_NCACTIVATE) ownerActivations.push_back(message.WParam);
        ownerProc(message);
    });
    // Declared after owner and ownerActivations, so it runs before either is destroyed; without
    // it, messages sent while the form is torn down would still write to a vector that no longer
    // exists.
    const TScopeGuard restore([&] { owner->SetWindowProc(ownerProc); });
    Fixture f;
    TObjectPtr<TTestBar> bar(TCustomdxBarControl::Make<TTestBar>(f.manager));
    // Must be set before HandleNeeded(), since the owner is given to Windows when the window is
    // created; the assert below confirms it, as GetParent returns the owner of a popup window.
    bar->OwnerWindow = owner->Handle();
    bar->HandleNeeded();
    ASSERT_EQ(GetParent(bar->Handle()), owner->Handle());
    const struct {
        WPARAM active;
        bool customizing;
        std::vector<WPARAM> toOwner;
    } cases[] = {{TRUE, false, {1}}, {FALSE, false, {}}, {TRUE, true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " customizing " << c.customizing);
        f.manager->SetCustomizing(c.customizing);
        // Drops what creating the window or switching customizing may have sent, so that just the
        // message below is counted.
        ownerActivations.clear();
        EXPECT_NE(SendMessageW(bar->Handle(), WM_NCACTIVATE, c.active, 0), 0);
        EXPECT_EQ(ownerActivations, c.toOwner);
        f.manager->SetCustomizing(false);
    }
}

}  // namespace itemcontrol_test
