// Customizing mode on the toolbar test form: the design controller's
// selection over a test designer (selecting, replacing, revalidating, the
// end of a selected object), the manager's selected link, the bars and
// menus whose links take customizing presses, and Delete and Esc on the
// selection at run time (real keys) and with the designing state.
#include "../support/customizingfixture.h"

#include "../support/barsenvironment.h"
#include "../support/realinput.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/core/cxClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace customizing_test {

using namespace toolbar_fixture;
using namespace customizing_fixture;

static const bool barsStarted = testsupport::AddBarsEnvironment();

// ---------------------------------------------------------------------------
// The selection
// ---------------------------------------------------------------------------

TEST(Selection, SelectMakesTheCurrentSelectionAndRemovingRevalidatesIt) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 1);
    TdxBarItemLink* other = f.Link(f.transport, 0);

    struct Case {
        const char* name;
        TdxBarItemLink* item;
        int operation;
        TdxBarItemLink* current;
        bool selectedInDesigner;
    };
    const Case cases[] = {
        {"select", link, 0, link, true},
        {"select another with 2", other, 2, other, true},
        {"remove the other", other, 1, nullptr, false},
        {"select again", link, 0, link, true},
        {"an unknown operation changes the designer only", other, 3, link, true},
    };
    for (const Case& c : cases) {
        f.controller->Select(c.item, c.operation);
        EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(c.current)) << c.name;
        EXPECT_EQ(c.item->IsSelected(), c.selectedInDesigner) << c.name;
    }
    EXPECT_TRUE(f.controller->IsCurrentSelection(link));
    EXPECT_FALSE(f.controller->IsCurrentSelection(nullptr));

    // A selection the designer dropped goes at the next revalidation.
    f.designer.Clear();
    EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(link));
    f.controller->RevalidateSelection();
    EXPECT_EQ(f.controller->CurrentSelection, nullptr);
}

TEST(Selection, LosingTheApplicationsActivationDropsTheSelection) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 0);
    f.controller->Select(link, 0);
    SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(link)) << "still active";
    SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(f.controller->CurrentSelection, nullptr);
    EXPECT_TRUE(link->IsSelected()) << "the designer keeps its selection";
    SendMessageW(f.form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
}

TEST(Selection, SelectPersistentUsesTheSelectableInterfaceOrElseTheDesigner) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItem* item = f.Link(f.effects, 2)->Item();
    f.controller->SelectPersistent(item, 0, f.manager);
    EXPECT_EQ(f.controller->CurrentSelection, dxBarSelectionInterface(item));
    EXPECT_EQ(f.designer.Selected(), std::vector<TObject*>{item});

    // A bar has no selectable interface: the designer selects it and the
    // current selection stays.
    f.controller->SelectPersistent(f.effects, 2, f.manager);
    EXPECT_EQ(f.designer.Selected(), std::vector<TObject*>{f.effects});
    EXPECT_EQ(f.controller->CurrentSelection, dxBarSelectionInterface(item));
}

TEST(Selection, AFreedSelectedObjectLeavesTheSelectionAndOnlyTheWatchedOneDoes) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    // Two free-standing items: a, then b selected; a's end no longer counts.
    auto* a = f.NewButton<TdxBarButton>(L"A");
    auto* b = f.NewButton<TdxBarButton>(L"B");
    f.controller->Select(dxBarSelectionInterface(a), 0);
    f.controller->Select(dxBarSelectionInterface(b), 0);
    a->Free();
    EXPECT_EQ(f.controller->CurrentSelection, dxBarSelectionInterface(b));
    b->Free();
    EXPECT_EQ(f.controller->CurrentSelection, nullptr) << "the freed component is dropped";

    // A link is no component: its own end drops it.
    TdxBarItemLink* link = f.Link(f.effects, 0);
    f.controller->Select(link, 0);
    link->Free();
    EXPECT_EQ(f.controller->CurrentSelection, nullptr);
    EXPECT_EQ(f.manager->GetSelectedLink(), nullptr);
}

TEST(Selection, TheSelectedLinkIsACurrentLinkOfThisManagerWithAControl) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* shown = f.Link(f.effects, 1);
    // A link of a hidden bar has no control.
    TdxBar* hidden = f.NewBar(3);
    TdxBarItemLink* unshown = hidden->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"H"));
    // A link of another manager.
    TObjectPtr<TForm> secondForm{TCustomForm::Make<TForm>(nullptr)};
    secondForm->SetBounds(60, 460, 300, 120);
    auto* second = new TdxBarManager(secondForm.get());
    TdxBar* secondBar = second->Bars()->AddBar();
    secondBar->SetDockingStyle(dsTop);
    auto* foreignItem = new TdxBarButton(secondForm.get());
    TdxBarItemLink* foreign = secondBar->ItemLinks()->AddItem(foreignItem);
    secondBar->SetVisible(true);
    secondForm->Show();
    ASSERT_NE(foreign->Control(), nullptr);

    struct Case {
        const char* name;
        TdxBarItemLink* selected;
        TdxBarItemLink* expected;
    };
    const Case cases[] = {
        {"a shown link", shown, shown},
        {"a link without a control", unshown, nullptr},
        {"another manager's link", foreign, nullptr},
        {"nothing", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        f.controller->SetCurrentSelection(c.selected);
        EXPECT_EQ(f.manager->GetSelectedLink(), c.expected) << c.name;
    }
    f.controller->SetCurrentSelection(nullptr);
}

// How the designer's selection of link's control is drawn now.
enum class TSelectionLook { none, frame, dotted };

// The look is read from the four pixels at the corner of the control's
// rectangle: a two-pixel window-text frame covers all four; the dotted
// frame covers the corner pixels whose x + y is even and leaves the others.
TSelectionLook SelectionLook(TdxBarItemLink* link) {
    TCustomdxBarControl* window = link->Control()->BarWindow();
    RedrawWindow(window->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const TRect r = link->Control()->GetItemRect();
    HDC dc = GetDC(window->Handle());
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    int inked = 0, inkedEven = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (GetPixel(dc, r.left + dx, r.top + dy) == text) {
                ++inked;
                if ((r.left + dx + r.top + dy) % 2 == 0) ++inkedEven;
            }
    ReleaseDC(window->Handle(), dc);
    if (inked == 4) return TSelectionLook::frame;
    if (inked == 2 && inkedEven == 2) return TSelectionLook::dotted;
    return TSelectionLook::none;
}

TEST(Selection, AtRunTimeTheLinkSelectedLastIsFramedAndTheOtherLinksOfItsItemDotted) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    // One item on two bars: selecting a link selects the item, so both
    // links report themselves selected.
    TdxBarItemLink* link = f.Link(f.effects, 0);
    TdxBar* bar = f.NewBar(3);
    TdxBarItemLink* twin = bar->ItemLinks()->AddItem(link->Item());
    bar->SetVisible(true);
    TdxBarItemLink* other = f.Link(f.effects, 1);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    for (TdxBarItemLink* shown : {link, twin, other}) ASSERT_NE(shown->Control(), nullptr);
    f.controller->Select(link, 0);
    ASSERT_TRUE(twin->IsSelected());
    EXPECT_TRUE(f.controller->NeedsSelectionFrame(link));
    EXPECT_FALSE(f.controller->NeedsSelectionFrame(twin));
    EXPECT_FALSE(f.controller->NeedsSelectionFrame(other));
    // The link selected last is framed, the other link of its item dotted,
    // the unselected link left alone.
    EXPECT_EQ(SelectionLook(link), TSelectionLook::frame);
    EXPECT_EQ(SelectionLook(twin), TSelectionLook::dotted);
    EXPECT_EQ(SelectionLook(other), TSelectionLook::none);
    EXPECT_TRUE(f.controller->HasSingleSelection(f.manager));
    f.designer.Add(other);
    EXPECT_FALSE(f.controller->HasSingleSelection(f.manager));
}

// ---------------------------------------------------------------------------
// Presses in customizing mode
// ---------------------------------------------------------------------------

TEST(CustomizingPresses, TheSelectionOperationFollowsTheButtonShiftAndSelection) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 0);
    TdxBarItemLink* twice = f.Link(f.transport, 0);
    f.large->ItemLinks()->AddItem(twice->Item());  // an item with two links: a complex selection
    struct Case {
        const char* name;
        TMouseButton button;
        TShiftState shift;
        TdxBarItemLink* selected;  // selected beforehand (nil: nothing)
        IdxBarSelectableItem* item;
        int operation;
    };
    const Case cases[] = {
        {"no item", mbLeft, 0, nullptr, nullptr, 2},
        {"left press", mbLeft, 0, nullptr, link, 2},
        {"shift adds", mbLeft, ssShift, nullptr, link, 0},
        {"shift removes a selected one", mbLeft, ssShift, link, link, 1},
        {"shift with ctrl replaces", mbLeft, ssShift | ssCtrl, link, link, 2},
        {"ctrl replaces", mbLeft, ssCtrl, link, link, 2},
        {"right press on an unselected one replaces", mbRight, 0, nullptr, link, 2},
        {"right press on a selected one keeps it", mbRight, 0, link, link, 0},
        {"right press in a complex selection replaces", mbRight, 0, twice, twice, 2},
        {"middle button replaces", mbMiddle, ssShift, link, link, 2},
    };
    for (const Case& c : cases) {
        f.designer.Clear();
        if (c.selected) f.designer.Add(c.selected->Item());
        EXPECT_EQ(TCustomdxBarControl::GetSelectionOperation(c.button, c.shift, c.item), c.operation) << c.name;
    }
}

TEST(CustomizingPresses, ALeftOrRightPressSelectsTheLinkOnlyWhileCustomizing) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarControl* window = Window(f.effects);
    TdxBarItemLink* first = f.Link(f.effects, 0);
    TdxBarItemLink* second = f.Link(f.effects, 1);
    const auto pressAt = [&](TdxBarItemLink* link, int button) {
        if (!testsupport::MovePointerTo(ScreenOf(window, Centre(link->Control()->GetItemRect())))) return false;
        const bool pressed = testsupport::PressButton(button, true) && testsupport::PressButton(button, false);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        return pressed;
    };
    ASSERT_TRUE(pressAt(first, VK_LBUTTON));
    EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(first));
    EXPECT_EQ(f.designer.Selected(), std::vector<TObject*>{first->Item()});
    EXPECT_EQ(f.clicks[first->Item()->Tag()], 0) << "no click while customizing";

    ASSERT_TRUE(pressAt(second, VK_RBUTTON));
    EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(second));
    EXPECT_EQ(f.designer.Selected(), std::vector<TObject*>{second->Item()}) << "replaced";

    f.manager->SetCustomizing(false);
    f.controller->SetCurrentSelection(nullptr);
    const int changes = f.designer.changes;
    ASSERT_TRUE(pressAt(first, VK_LBUTTON));
    EXPECT_EQ(f.controller->CurrentSelection, nullptr);
    EXPECT_EQ(f.designer.changes, changes);
    EXPECT_EQ(f.clicks[first->Item()->Tag()], 1) << "outside customizing the press clicks";
}

// A press on a sub-item of the menu bar while customizing makes the menu
// bar the active window with the sub-item selected: a left press on it
// opens its menu when shut and shuts it when open, a right press shuts it;
// the link stays the design selection throughout.
TEST(CustomizingPresses, APressOnTheSelectedSubItemTogglesItsMenu) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarControl* window = Window(f.menu);
    TdxBarItemLink* link = f.Link(f.menu, 0);
    const auto menuOpen = [&] {
        TCustomdxBarControl* menu = window->ChildBarControl();
        return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
    };
    struct Case {
        const char* what;
        int button;
        bool open;  // the menu afterwards
    };
    const Case cases[] = {
        {"left press on the shut sub-item", VK_LBUTTON, true},
        {"left press on it again", VK_LBUTTON, false},
        {"left press once more", VK_LBUTTON, true},
        {"right press on the open sub-item", VK_RBUTTON, false},
    };
    // Each press a few pixels off the one before, so that no two make a
    // double click.
    int side = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        side = -side;
        const TRect item = link->Control()->GetItemRect();
        const TPoint centre = Centre(item);
        const TPoint at{centre.x + side * 2 * GetSystemMetrics(SM_CXDOUBLECLK), centre.y};
        ASSERT_TRUE(PtInRect(&item, POINT{at.x, at.y}));
        ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, at)));
        ASSERT_TRUE(testsupport::PressButton(c.button, true));
        ASSERT_TRUE(testsupport::PressButton(c.button, false));
        EXPECT_TRUE(PumpApplicationUntil([&] { return menuOpen() == c.open; }));
        // A right release over the bars opens the link's customizing menu.
        if (c.button == VK_RBUTTON) f.manager->HideAll();
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(menuOpen(), c.open);
        EXPECT_EQ(window->GetSelectedControl(), link->Control());
        EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(link));
    }
}

// While customizing, a press reaches a link of a toolbar, or of a
// sub-item's menu, only when that bar or sub-item allows customizing, or
// while the manager is designing. A press the bar refuses selects no link
// there and clicks nothing.
TEST(CustomizingPresses, APressReachesALinkOnlyWhereItsBarOrSubItemAllowsCustomizingOrWhileDesigning) {
    struct Case {
        const char* what;
        bool inMenu;  // a row of the File menu, else a button of a toolbar
        bool allows;
        bool designing;
        bool taken;
    };
    const Case cases[] = {
        {"a toolbar that allows customizing", false, true, false, true},
        {"a toolbar that does not", false, false, false, false},
        {"a toolbar that does not, designing", false, false, true, true},
        {"the menu of a sub-item that allows customizing", true, true, false, true},
        {"the menu of a sub-item that does not", true, false, false, false},
        {"the menu of a sub-item that does not, designing", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomizingFixture f;
        ASSERT_TRUE(f.ActivateKeys());
        if (c.designing) f.manager->SetComponentState(csDesigning);
        const TScopeGuard designed([&] { f.manager->ClearComponentState(csDesigning); });
        const auto press = [&](TCustomdxBarControl* window, TdxBarItemLink* link) {
            ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(link->Control()->GetItemRect()))));
            ASSERT_TRUE(testsupport::PressButton(VK_LBUTTON, true));
            ASSERT_TRUE(testsupport::PressButton(VK_LBUTTON, false));
            EXPECT_TRUE(PumpApplicationUntilIdle());
        };
        TCustomdxBarControl* window = nullptr;
        TdxBarItemLink* link = nullptr;
        if (c.inMenu) {
            f.file->SetAllowCustomizing(c.allows);
            press(Window(f.menu), f.Link(f.menu, 0));
            ASSERT_TRUE(PumpApplicationUntil([&] {
                window = f.file->ItemLinks()->BarControl();
                return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
            })) << "the File menu did not open";
            link = f.file->ItemLinks()->GetItem(1);
        } else {
            f.effects->SetAllowCustomizing(c.allows);
            window = Window(f.effects);
            link = f.Link(f.effects, 1);
        }
        ASSERT_NE(link, nullptr);
        ASSERT_NE(link->Control(), nullptr);
        press(window, link);
        const bool selected = f.controller->CurrentSelection == static_cast<IdxBarSelectableItem*>(link);
        EXPECT_EQ(selected, c.taken);
        EXPECT_EQ(window->GetSelectedControl() == link->Control(), c.taken);
        EXPECT_EQ(f.clicks[link->Item()->Tag()], 0) << "a press while customizing clicked";
    }
}

// ---------------------------------------------------------------------------
// Delete and Esc
// ---------------------------------------------------------------------------

TEST(DeleteAndEscape, DeleteAtRunTimeFreesTheSelectedLinkAtOnceAndPassesTheKeyOn) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItemLink* link = f.Link(f.effects, 1);
    TdxBarItem* item = link->Item();
    f.controller->Select(link, 0);
    const TDialogScript script;
    f.Press(VK_DELETE);
    EXPECT_EQ(f.effects->ItemLinks()->Count(), 2) << "the link is gone";
    EXPECT_EQ(item->GetLinkCount(), 0) << "its item stays, without links";
    EXPECT_EQ(f.controller->CurrentSelection, nullptr);
    EXPECT_TRUE(script.MessageBoxes().empty()) << "no question at run time";
    EXPECT_EQ(f.keys->deletes, 1) << "the key is not reported handled";

    // Nothing selected: nothing goes.
    f.Press(VK_DELETE);
    EXPECT_EQ(f.effects->ItemLinks()->Count(), 2);
    EXPECT_EQ(f.keys->deletes, 2);
}

TEST(DeleteAndEscape, OutsideCustomizingALeftOverSelectionIsNotDeleted) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    f.controller->Select(f.Link(f.effects, 0), 0);
    f.manager->SetCustomizing(false);
    f.controller->SetCurrentSelection(f.Link(f.effects, 0));
    f.Press(VK_DELETE);
    EXPECT_EQ(f.effects->ItemLinks()->Count(), 3);
    EXPECT_EQ(f.keys->deletes, 1);
}

TEST(DeleteAndEscape, EscMovesTheSelectionToTheLinksOwnerAndIsHandledOnlyThen) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    // Nothing selected: not handled, the key goes on.
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.keys->escapes, 1);

    f.controller->Select(f.Link(f.transport, 2), 0);
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.keys->escapes, 1) << "handled and swallowed";
    EXPECT_EQ(f.designer.Selected(), std::vector<TObject*>{f.transport}) << "the bar holding the link";
    EXPECT_EQ(f.controller->CurrentSelection, nullptr) << "the link is no longer selected";

    // A bar has nothing to move the selection to: Esc goes on.
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.keys->escapes, 2);
}

// An item selected as itself (as the command list selects it) takes Esc
// through its selection link, the first of its links with a control: the
// selection moves to that link's bar.
TEST(DeleteAndEscape, EscOnASelectedItemMovesTheSelectionToTheBarOfItsLink) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    TdxBarItem* item = f.Link(f.transport, 1)->Item();
    ASSERT_EQ(item->GetLinkCount(), 1);
    f.controller->Select(item, 0);
    ASSERT_EQ(f.designer.Selected(), std::vector<TObject*>{item});
    f.Press(VK_ESCAPE);
    EXPECT_EQ(f.keys->escapes, 0) << "handled and swallowed";
    EXPECT_EQ(f.designer.Selected(), std::vector<TObject*>{f.transport}) << "the bar holding the item's link";
}

// An item with two links selected at design time: Delete asks before it
// deletes the links, Ctrl+Delete (deleting items) frees the item at once.
TEST(DeleteAndEscape, AtDesignTimeAnItemWithSeveralLinksAsksFirst) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    f.manager->SetComponentState(csDesigning);
    const std::wstring question =
        L"One of the selected objects is an item which has several links. Are you sure you want to delete these "
        L"links?";

    struct Case {
        const char* name;
        int answer;
        bool deleteItems;
        int linksLeft;  // of the item, when it lives on
        bool itemAlive;
        bool asked;
    };
    const Case cases[] = {
        {"No leaves everything", IDNO, false, 2, true, true},
        {"Yes deletes the links, the item stays", IDYES, false, 0, true, true},
        {"deleting items asks nothing and frees the item", IDNO, true, 0, false, false},
    };
    for (const Case& c : cases) {
        auto* item = f.NewButton<TdxBarButton>(L"Twice");
        f.effects->ItemLinks()->AddItem(item);
        f.transport->ItemLinks()->AddItem(item);
        const int effectsLinks = f.effects->ItemLinks()->Count();
        f.designer.Clear();
        f.designer.Add(item);
        TDialogScript script;
        script.AnswerMessageBox(c.answer);
        const TcxObjectLife life(item);
        EXPECT_TRUE(f.controller->DeleteSelected(c.deleteItems, false)) << c.name;
        ASSERT_EQ(life.Alive(), c.itemAlive) << c.name;
        if (c.itemAlive) {
            EXPECT_EQ(item->GetLinkCount(), c.linksLeft) << c.name;
        }
        EXPECT_EQ(f.effects->ItemLinks()->Count(), effectsLinks - (c.linksLeft == 2 ? 0 : 1)) << c.name;
        ASSERT_EQ(script.MessageBoxes().size(), c.asked ? 1u : 0u) << c.name;
        if (!c.asked) continue;
        EXPECT_EQ(script.MessageBoxes()[0].Text, question) << c.name;
        EXPECT_EQ(script.MessageBoxes()[0].Flags & MB_YESNO, static_cast<UINT>(MB_YESNO)) << c.name;
    }
    f.manager->ClearComponentState(csDesigning);
}

// The question is the bar texts' own: a translation of it is asked.
TEST(DeleteAndEscape, TheSeveralLinksQuestionIsTheTranslatableText) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    f.manager->SetComponentState(csDesigning);
    const wchar_t* const english = dxSBAR_WANTTODELETECOMPLEXITEM.Text;
    dxSBAR_WANTTODELETECOMPLEXITEM.Text = L"Diese Verkn\u00fcpfungen l\u00f6schen?";
    const TScopeGuard restore([english] { dxSBAR_WANTTODELETECOMPLEXITEM.Text = english; });
    auto* item = f.NewButton<TdxBarButton>(L"Twice");
    f.effects->ItemLinks()->AddItem(item);
    f.transport->ItemLinks()->AddItem(item);
    f.designer.Clear();
    f.designer.Add(item);
    TDialogScript script;
    script.AnswerMessageBox(IDNO);
    EXPECT_TRUE(f.controller->DeleteSelected(false, false));
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Diese Verkn\u00fcpfungen l\u00f6schen?");
    EXPECT_EQ(item->GetLinkCount(), 2) << "declined";
    f.manager->ClearComponentState(csDesigning);
}

TEST(DeleteAndEscape, AtDesignTimeDeletedLinksPassTheSelectionToTheNextLink) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    f.manager->SetComponentState(csDesigning);
    TdxBarItemLink* first = f.Link(f.effects, 0);
    TdxBarItemLink* second = f.Link(f.effects, 1);
    TdxBarItemLink* third = f.Link(f.effects, 2);
    f.designer.Clear();
    f.designer.Add(first);
    f.designer.Add(second);
    const TDialogScript script;
    EXPECT_TRUE(f.controller->DeleteSelected(false, false));
    ASSERT_EQ(f.effects->ItemLinks()->Count(), 1);
    EXPECT_EQ(f.Link(f.effects, 0), third);
    EXPECT_TRUE(script.MessageBoxes().empty());
    EXPECT_TRUE(third->IsSelected()) << "the next link (its item) is selected afterwards";
    EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(third));

    // Nothing selected: nothing to delete, not handled.
    f.designer.Clear();
    f.controller->SetCurrentSelection(nullptr);
    EXPECT_FALSE(f.controller->DeleteSelected(false, false));
    EXPECT_FALSE(f.controller->CanDeleteSelected());
    f.manager->ClearComponentState(csDesigning);
}

// A deleted item's place goes to the next link of the bar that showed it,
// the item's own further links skipped.
TEST(DeleteAndEscape, ADeletedItemPassesTheSelectionToTheNextLinkOfItsBar) {
    CustomizingFixture f;
    ASSERT_TRUE(f.ActivateKeys());
    f.manager->SetComponentState(csDesigning);
    TdxBarItem* item = f.Link(f.effects, 0)->Item();
    // The item once more right after itself.
    f.effects->ItemLinks()->AddItem(item)->SetIndex(1);
    ASSERT_EQ(item->GetLinkCount(), 2);
    TdxBarItemLink* next = f.Link(f.effects, 2);
    ASSERT_NE(next->Item(), item);
    f.designer.Clear();
    f.designer.Add(item);
    const TDialogScript script;
    EXPECT_TRUE(f.controller->DeleteSelected(true, false));
    EXPECT_TRUE(next->IsSelected()) << "the next link of another item is selected afterwards";
    EXPECT_EQ(f.controller->CurrentSelection, static_cast<IdxBarSelectableItem*>(next));
    f.manager->ClearComponentState(csDesigning);
}

}  // namespace customizing_test
