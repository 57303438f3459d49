// The main window's bars customized with the Customize dialog open, under
// real input: a name typed into the link menu's name box survives the
// pointer moving on, the dialog's toolbar and command selections stay
// independent, a command dragged over the File toolbar's split Effect
// button opens its menu and goes into it, a click on a title of the menu
// bar opens its menu and a command dragged there goes into it, an open menu
// grows at once by the row of a command dropped between its rows, a title
// dragged along the menu bar moves there, and a release over the dialog
// where it covers a toolbar drops nothing there.
#include "tests/appbars/barsinfront.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/controls/actnlist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/scopeguard.h"
#include "tests/support/realinput.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarLinkMenu.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

namespace barcustomize_test {

using namespace barsinfront;

void Type(const std::vector<std::vector<WORD>>& keys) {
    for (const auto& key : keys) testsupport::PressKeys(key);
    EXPECT_TRUE(testsupport::PumpUntilIdle()) << "the keys were not handled";
}

class BarCustomizeTest : public BarsInFrontTest {
protected:
    // The window made, shown and in front, then customized: the dialog
    // open on the given page, below the toolbars unless placed otherwise.
    TdxBarCustomizationForm* Customize(TTabSheet* TdxBarCustomizationForm::*page) {
        DeleteBarStore();
        Make(L"Velmora");
        form->Show();
        SetForegroundWindow(form->Handle());
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
        bars().Manager()->SetCustomizing(true);
        EXPECT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog opens";
        auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
        if (!dialog) return nullptr;
        dialog->PageControl->SetActivePage(dialog->*page);
        dialog->SetBounds(dialog->Left(), ToolbarScreenRect(bars().Bar(L"File")).bottom + 120, dialog->Width(),
                          dialog->Height());
        SetForegroundWindow(dialog->Handle());
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog->Handle(); })) << "the dialog in front";
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        return dialog;
    }
    // Customizing ended, then the window freed.
    void FreeCustomized() {
        EndCustomizing();
        Free();
    }
    // The command list's entry of the first command of a category that the
    // File toolbar does not show, its category selected; -1 for none.
    int CommandNotOnFile(TdxBarCustomizationForm* dialog) {
        return CommandNotIn(dialog, bars().Bar(L"File")->ItemLinks());
    }
    // The same for a command that links do not show and that may go there.
    int CommandNotIn(TdxBarCustomizationForm* dialog, TdxBarItemLinks* links) {
        const auto shown = [links](TdxBarItem* item) {
            for (int i = 0; i < links->Count(); ++i)
                if (links->GetItem(i)->Item() == item) return true;
            return false;
        };
        for (int c = 0; c < dialog->lbCategories->Items()->Count(); ++c) {
            dialog->lbCategories->SetItemIndex(c);
            dialog->lbCategories->OnClick(dialog->lbCategories);
            for (int i = 0; i < dialog->lbItems->Items()->Count(); ++i)
                if (!shown(dialog->GetItem(i)) && links->CanAddItem(dialog->GetItem(i))) return i;
        }
        return -1;
    }
    static POINT EntryPoint(TListBox* list, int index) {
        const TRect r = list->ItemRect(index);
        return ScreenOf(list, TPoint{r.left + 30, (r.top + r.bottom) / 2});
    }
};

// ---------------------------------------------------------------------------
// The link menu's name box keeps what is typed until Enter
// ---------------------------------------------------------------------------

// A right press on the File toolbar's Open shows the link menu; a click in
// its name box and "Open file" typed there stay while the pointer goes to
// another entry or off the menu, and Enter renames the button.
TEST_F(BarCustomizeTest, ANameTypedIntoTheLinkMenuStaysWhenThePointerMovesOnAndEnterAppliesIt) {
    enum class Then { OtherEntry, OffTheMenu };
    for (const Then then : {Then::OtherEntry, Then::OffTheMenu}) {
        SCOPED_TRACE(then == Then::OtherEntry ? "pointer onto another entry" : "pointer off the menu");
        ASSERT_NE(Customize(&TdxBarCustomizationForm::tsToolbars), nullptr);
        TdxBarDesignController* controller = dxBarDesignController();
        TdxBarItemLink* open = Link(L"File", L"Open");
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(ClickAt(LinkCentre(open), VK_RBUTTON));
        ASSERT_TRUE(PumpUntil([&] { return controller->Popup != nullptr; })) << "no link menu";
        TdxBarItemLinks* entries = controller->Popup->ItemLinks();
        TdxBarItemLink* name = LinkOf(entries, L"&Name:");
        TdxBarItemLink* group = LinkOf(entries, L"Begin a &Group");
        ASSERT_TRUE(name && group && name->Control() && group->Control());
        auto* nameControl = dynamic_cast<TdxBarWinControl*>(name->Control());
        ASSERT_NE(nameControl, nullptr);
        // Into the box's edit part (its right end), then the text's end.
        TRect r{};
        controller->Popup->GetControlRect(nameControl, r);
        ASSERT_TRUE(ClickAt(ScreenOf(controller->Popup, TPoint{r.right - 8, (r.top + r.bottom) / 2})));
        ASSERT_TRUE(PumpUntil([&] { return nameControl->Focused(); })) << "the name box has no editor";
        Type({{VK_END}, {VK_SPACE}, {'F'}, {'I'}, {'L'}, {'E'}});
        switch (then) {
        case Then::OtherEntry:
            ASSERT_TRUE(testsupport::MovePointerTo(LinkCentre(group)));
            break;
        case Then::OffTheMenu: {
            const TRect bounds = controller->Popup->GetWindowRect();
            ASSERT_TRUE(testsupport::MovePointerTo(POINT{bounds.right + 40, bounds.bottom + 40}));
            break;
        }
        }
        // The moves handled, and whatever they started.
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        ASSERT_NE(controller->Popup, nullptr) << "the menu closed";
        EXPECT_TRUE(nameControl->Focused()) << "the editor closed";
        Type({{VK_RETURN}});
        EXPECT_EQ(open->Caption(), L"Open file");
        if (controller->Popup) controller->Popup->CloseUp(dxBarCloseUpWithoutChoice);
        PumpUntil([&] { return controller->Popup == nullptr; });
        open->SetUserCaption(L"");
        FreeCustomized();
    }
}

// ---------------------------------------------------------------------------
// The dialog's lists keep their own selections
// ---------------------------------------------------------------------------

// File picked on the Toolbars page and a command on the Commands page, in
// either order and by a left or a right press: each page keeps its choice,
// with the toolbar commands and the description that go with it.
TEST_F(BarCustomizeTest, TheToolbarAndTheCommandPickedInTheDialogStayPickedTogether) {
    for (const bool toolbarFirst : {true, false})
        for (const int button : {VK_LBUTTON, VK_RBUTTON}) {
            SCOPED_TRACE(std::string(toolbarFirst ? "toolbar first" : "command first") +
                         (button == VK_LBUTTON ? ", left press" : ", right press"));
            TdxBarCustomizationForm* dialog = Customize(&TdxBarCustomizationForm::tsToolbars);
            ASSERT_NE(dialog, nullptr);
            TdxBar* file = bars().Bar(L"File");
            const int fileEntry = dialog->lbBarsList->Items()->IndexOfObject(file);
            ASSERT_GE(fileEntry, 0);
            dialog->PageControl->SetActivePage(dialog->tsItems);
            const int command = CommandNotOnFile(dialog);
            ASSERT_GE(command, 0);
            TdxBarItem* item = dialog->GetItem(command);
            const auto pickToolbar = [&] {
                dialog->PageControl->SetActivePage(dialog->tsToolbars);
                ASSERT_TRUE(testsupport::PumpUntilIdle());
                // On the caption, clear of the check box.
                const TRect r = dialog->lbBarsList->ItemRect(fileEntry);
                ASSERT_TRUE(ClickAt(ScreenOf(dialog->lbBarsList, TPoint{r.left + 40, (r.top + r.bottom) / 2})));
                ASSERT_EQ(dialog->lbBarsList->ItemIndex(), fileEntry);
            };
            const auto pickCommand = [&] {
                dialog->PageControl->SetActivePage(dialog->tsItems);
                ASSERT_TRUE(testsupport::PumpUntilIdle());
                ASSERT_TRUE(ClickAt(EntryPoint(dialog->lbItems, command), button));
                ASSERT_EQ(dialog->lbItems->ItemIndex(), command);
            };
            if (toolbarFirst) {
                pickToolbar();
                pickCommand();
            } else {
                pickCommand();
                pickToolbar();
            }
            dialog->PageControl->SetActivePage(dialog->tsToolbars);
            ASSERT_TRUE(testsupport::PumpUntilIdle());
            EXPECT_EQ(dialog->lbBarsList->ItemIndex(), fileEntry) << "the toolbar was dropped";
            EXPECT_TRUE(dialog->aResetToolBar->Enabled());
            EXPECT_FALSE(dialog->aDeleteToolBar->Enabled()) << "a designed toolbar is not deleted at run time";
            dialog->PageControl->SetActivePage(dialog->tsItems);
            ASSERT_TRUE(testsupport::PumpUntilIdle());
            EXPECT_EQ(dialog->lbItems->ItemIndex(), command) << "the command was dropped";
            EXPECT_EQ(dialog->DescriptionLabel->Caption(), item->Description());
            FreeCustomized();
        }
}

// ---------------------------------------------------------------------------
// Drag targets
// ---------------------------------------------------------------------------

// The menu of menuLinks while it shows, else null.
TdxBarSubMenuControl* ShownMenu(TdxBarItemLinks* menuLinks) {
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(menuLinks->BarControl());
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu : nullptr;
}

// Drags from `from` over the opener at `over` and, once the opener's menu
// (menuLinks) shows, down onto the top of its first entry (with
// betweenRows, onto the bottom of that entry, just above the second),
// where it is released. The pointer and button come from a thread of their
// own (the list's drag detection and the drag's loop keep this thread
// busy), each step once this thread has taken the one before; the
// gesture's timer, which the drag's loop runs, tells it where the open
// menu's first entry is and, in shown, the menu's height and that entry's
// height then. Fails naming the step not taken, or that the menu did not
// open.
struct ShownMenuSize {
    int height = 0;
    int firstRowHeight = 0;
};
::testing::AssertionResult DragIntoTheMenuOf(POINT from, POINT over, TdxBarItemLinks* menuLinks,
                                             bool betweenRows = false, ShownMenuSize* shown = nullptr) {
    std::atomic<bool> menuShown{false};
    std::atomic<long> entryX{0}, entryY{0};
    if (!testsupport::MovePointerTo(from)) return ::testing::AssertionFailure() << "the pointer did not reach the list";
    testsupport::TGestureFromThread gesture([&] {
        TdxBarSubMenuControl* menu = menuShown ? nullptr : ShownMenu(menuLinks);
        TdxBarItemLink* first = menu && menuLinks->GetVisibleItemCount() > 0 ? menuLinks->GetVisibleItem(0) : nullptr;
        if (!first || !first->Control()) return;
        TRect r{};
        menu->GetControlRect(first->Control(), r);
        const POINT p = ScreenOf(menu, TPoint{(r.left + r.right) / 2, betweenRows ? r.bottom - 2 : r.top + 3});
        entryX = p.x;
        entryY = p.y;
        if (shown) *shown = ShownMenuSize{menu->Height(), r.bottom - r.top};
        menuShown = true;
    });
    const bool taken = gesture.Run([&](testsupport::TGestureFromThread& g) {
        if (!g.Press() || !g.MoveTo(POINT{(from.x + over.x) / 2, (from.y + over.y) / 2}) || !g.LoopRuns() ||
            !g.MoveTo(over) || !testsupport::TGestureFromThread::WaitFor([&] { return menuShown.load(); }))
            return false;
        return g.MoveTo(POINT{over.x, entryY}) && g.MoveTo(POINT{entryX, entryY});
    });
    if (!menuShown) return ::testing::AssertionFailure() << "the menu did not open during the drag";
    if (!taken) return ::testing::AssertionFailure() << gesture.NotTaken();
    return ::testing::AssertionSuccess();
}

// A command dragged from the list and held over the File toolbar's Effect
// button (a split drop-down) opens its menu; released on the menu's first
// entry it goes into the menu there.
TEST_F(BarCustomizeTest, ACommandHeldOverTheSplitEffectButtonOpensItsMenuAndGoesIntoIt) {
    TdxBarCustomizationForm* dialog = Customize(&TdxBarCustomizationForm::tsItems);
    ASSERT_NE(dialog, nullptr);
    const int command = CommandNotOnFile(dialog);
    ASSERT_GE(command, 0);
    TdxBarItem* item = dialog->GetItem(command);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    TdxBarItemLink* effect = Link(L"File", L"&Effect");
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->Control()->HasSplitDropDown());
    TdxBarItemLinks* menuLinks = bars().PopupMenu(L"dxRibbonPopupMenuEffect")->ItemLinks();
    const int count = menuLinks->Count();
    const POINT from = EntryPoint(dialog->lbItems, command);
    const POINT over = LinkCentre(effect);

    EXPECT_TRUE(DragIntoTheMenuOf(from, over, menuLinks));
    ASSERT_TRUE(PumpUntil([&] { return menuLinks->Count() == count + 1; })) << "the command did not go into the menu";
    EXPECT_EQ(menuLinks->GetItem(0)->Item(), item) << "before the first entry, where it was released";
    menuLinks->GetItem(0)->Free();
}

// The menu bar is customized as the toolbars are: with the dialog open, a
// click on its File title opens the File menu, and a command dragged from
// the Commands page over that title and down into the menu goes into it,
// where it was released.
TEST_F(BarCustomizeTest, AClickOnAMenuTitleOpensItsMenuAndACommandDraggedThereGoesIntoIt) {
    TdxBarCustomizationForm* dialog = Customize(&TdxBarCustomizationForm::tsItems);
    ASSERT_NE(dialog, nullptr);
    auto* fileMenu = dynamic_cast<TdxBarSubItem*>(bars().Item(L"dxBarSubItemFile"));
    ASSERT_NE(fileMenu, nullptr);
    TdxBarItemLinks* menuLinks = fileMenu->ItemLinks();
    const int command = CommandNotIn(dialog, menuLinks);
    ASSERT_GE(command, 0);
    TdxBarItem* item = dialog->GetItem(command);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    TdxBarItemLink* title = Link(L"MainMenu", L"&File");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(ClickAt(LinkCentre(title)));
    ASSERT_TRUE(PumpUntil([&] { return ShownMenu(menuLinks) != nullptr; })) << "a click on File did not open its menu";

    const int count = menuLinks->Count();
    const POINT from = EntryPoint(dialog->lbItems, command);
    const POINT over = LinkCentre(title);
    EXPECT_TRUE(DragIntoTheMenuOf(from, over, menuLinks));
    ASSERT_TRUE(PumpUntil([&] { return menuLinks->Count() == count + 1; })) << "the command did not go into the menu";
    EXPECT_EQ(menuLinks->GetItem(0)->Item(), item) << "before the first entry, where it was released";
    menuLinks->GetItem(0)->Free();
}

// A command dropped between the rows of the open Tools menu goes in there
// and the menu grows by its row at once: every row shows, with no scroll
// mark, without the menu being opened again.
TEST_F(BarCustomizeTest, AnOpenMenuGrowsByTheRowOfACommandDroppedBetweenItsRows) {
    TdxBarCustomizationForm* dialog = Customize(&TdxBarCustomizationForm::tsItems);
    ASSERT_NE(dialog, nullptr);
    TdxBarItemLinks* menuLinks = MenuLinks(L"&Tools");
    ASSERT_NE(menuLinks, nullptr);
    int command = -1;
    for (int c = 0; c < dialog->lbCategories->Items()->Count() && command < 0; ++c) {
        dialog->lbCategories->SetItemIndex(c);
        dialog->lbCategories->OnClick(dialog->lbCategories);
        for (int i = 0; i < dialog->lbItems->Items()->Count() && command < 0; ++i)
            if (dialog->GetItem(i)->Caption() == L"&Load Audio CD Track(s)") command = i;
    }
    ASSERT_GE(command, 0) << "no \"Load Audio CD Track(s)\" on the Commands page";
    TdxBarItem* item = dialog->GetItem(command);
    ASSERT_EQ(LinkOf(menuLinks, item->Caption()), nullptr) << "the command is in Tools already";
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    TdxBarItemLink* title = Link(L"MainMenu", L"&Tools");
    ASSERT_NE(title, nullptr);
    const int count = menuLinks->Count();
    ShownMenuSize shown;
    EXPECT_TRUE(DragIntoTheMenuOf(EntryPoint(dialog->lbItems, command), LinkCentre(title), menuLinks, true, &shown));
    ASSERT_TRUE(PumpUntil([&] { return menuLinks->Count() == count + 1; })) << "the command did not go into the menu";
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_EQ(menuLinks->GetItem(1)->Item(), item) << "after the first entry, where it was released";
    TdxBarSubMenuControl* menu = ShownMenu(menuLinks);
    ASSERT_NE(menu, nullptr) << "the menu closed";
    ASSERT_GT(shown.firstRowHeight, 0);
    EXPECT_EQ(menu->Height(), shown.height + shown.firstRowHeight) << "the menu did not grow by one row";
    EXPECT_FALSE(menu->IsMarkVisible()) << "a scroll or expand mark shows";
    const TRect client = menu->ClientRect();
    for (int i = 0; i < menuLinks->GetVisibleItemCount(); ++i) {
        SCOPED_TRACE(i);
        TdxBarItemControl* control = menuLinks->GetVisibleItem(i)->Control();
        ASSERT_NE(control, nullptr);
        TRect r{};
        menu->GetControlRect(control, r);
        EXPECT_FALSE(IsRectEmpty(&r)) << "a row is not laid out";
        EXPECT_LE(r.bottom, client.bottom) << "a row lies below the menu's end";
    }
    menuLinks->GetItem(1)->Free();
}

// Customizing makes the menu bar's titles movable as a toolbar's buttons
// are: Help dragged onto the left edge of File goes before it.
TEST_F(BarCustomizeTest, AMenuTitleDraggedOntoAnotherGoesBeforeIt) {
    ASSERT_NE(Customize(&TdxBarCustomizationForm::tsToolbars), nullptr);
    TdxBarItemLinks* titles = bars().Bar(L"MainMenu")->ItemLinks();
    TdxBarItemLink* help = Link(L"MainMenu", L"&Help");
    TdxBarItemLink* file = Link(L"MainMenu", L"&File");
    ASSERT_TRUE(help && file && help->Control() && file->Control());
    TdxBarItem* helpItem = help->Item();
    TdxBarItem* fileItem = file->Item();
    const int helpIndex = titles->IndexOfLink(help);
    ASSERT_EQ(titles->IndexOfLink(file), 0);
    TCustomdxBarControl* window = file->GetBarControl();
    TRect r{};
    window->GetControlRect(file->Control(), r);
    const POINT to = ScreenOf(window, TPoint{r.left + 3, (r.top + r.bottom) / 2});
    ASSERT_TRUE(testsupport::DragWithRealInputFromThread(LinkCentre(help), to));
    ASSERT_TRUE(testsupport::PumpUntilIdle()) << "the drop was not handled";
    ASSERT_EQ(titles->Count(), 11) << "a title was added or lost";
    EXPECT_EQ(titles->GetItem(0)->Item(), helpItem) << "Help is not the first title";
    EXPECT_EQ(titles->GetItem(1)->Item(), fileItem);
    for (int i = 0; i < titles->Count(); ++i)
        if (titles->GetItem(i)->Item() == helpItem) titles->Move(i, helpIndex);
}

// The dialog moved over the lower part of the File toolbar: a command
// released over the dialog where it covers the toolbar finds no target
// there and is dropped without effect.
TEST_F(BarCustomizeTest, ACommandReleasedOverTheDialogWhereItCoversAToolbarIsNotDroppedThere) {
    TdxBarCustomizationForm* dialog = Customize(&TdxBarCustomizationForm::tsItems);
    ASSERT_NE(dialog, nullptr);
    const int command = CommandNotOnFile(dialog);
    ASSERT_GE(command, 0);
    TdxBar* file = bars().Bar(L"File");
    const TRect toolbar = ToolbarScreenRect(file);
    const int middle = (toolbar.top + toolbar.bottom) / 2;
    dialog->SetBounds(toolbar.left + 40, middle, dialog->Width(), dialog->Height());
    SetForegroundWindow(dialog->Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog->Handle(); })) << "the dialog in front";
    ASSERT_TRUE(testsupport::PumpUntilIdle()) << "the windows below were not painted";
    // A point of the dialog's frame above the toolbar's lower half.
    const POINT drop{toolbar.left + 120, (middle + toolbar.bottom) / 2};
    ASSERT_EQ(GetAncestor(WindowFromPoint(drop), GA_ROOT), dialog->Handle()) << "the dialog does not cover the toolbar";
    const int count = file->ItemLinks()->Count();
    ASSERT_TRUE(testsupport::DragWithRealInputFromThread(EntryPoint(dialog->lbItems, command), drop));
    ASSERT_TRUE(testsupport::PumpUntilIdle()) << "the drop was not handled";
    EXPECT_EQ(file->ItemLinks()->Count(), count) << "the covered toolbar took the command";
}

}  // namespace barcustomize_test
