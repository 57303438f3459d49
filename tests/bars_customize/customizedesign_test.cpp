// The Customize dialog's design-time parts, tested with the designing state
// set on the designed toolbar form and a test designer: the All commands
// page (filling, the shortcut filter, the measured columns and their
// pixels, Del), the Groups page (adding, moving, deleting groups; adding
// members through the add-group-items dialog, removing them without freeing
// them), the add-group-items dialog's entries and pixels, the checkable menu
// buttons by real clicks, and the key-tips tree. At run time none of it is
// there.
#include "ui/bars/customize/dxBarCustForm.h"

#include "../support/customizingfixture.h"
#include "../support/designedform.h"
#include "../support/dibprobe.h"

#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "../support/namedialoganswerer.h"
#include "../support/realinput.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/access/dxBarAccessibility.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/customize/dxBarAddGroupItems.h"
#include "ui/bars/customize/dxBarCheckableButton.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The bar units are started by customizeform_test.cpp of the same program.

namespace customizedesign_test {

using namespace toolbar_fixture;

// The test designer naming each new component with the next number.
class TNamingDesigner : public customizing_fixture::TTestDesigner {
public:
    // The counter is raised before use, so the first name ends in 1: the first group added through
    // the dialog comes out as "dxBarGroup1". A number is not handed out twice by one designer,
    // even after the component that had it is gone.
    void MakeUniqueName(const std::wstring& base, std::wstring& name) override { name = base + IntToStr(++named_); }

private:
    // One counter serves all bases, so a test that relies on numbers must know what else was named
    // before.
    int named_ = 0;
};

// The designed form in the designing state with a test designer: items
// B0-B2 in "File", B3-B5 in "Edit", B6-B8 in no category.
struct DesignForm : DesignedForm {
    // As a member it is destroyed before the DesignedForm base, so the destructor has to detach it
    // from the manager first.
    TNamingDesigner designer;

    // With designing false the categories are still set up, but the manager gets neither a
    // designer nor the designing state. That is the run-time half of the tests that run both ways.
    explicit DesignForm(bool designing = true) {
        // Cleared first so that "File" is index 0 and "Edit" index 1, the indexes used below and
        // in the tests.
        manager->Categories()->Clear();
        manager->Categories()->Add(L"File");
        manager->Categories()->Add(L"Edit");
        // Integer division picks the category: 0, 1 and 2 give 0, while 3, 4 and 5 give 1. The
        // later buttons are left untouched.
        for (int i = 0; i < 6; ++i) Item(i)->SetCategory(i / 3);
        if (!designing) return;
        manager->SetDesigner(&designer);
        // Set after the designer, so that the manager is not in the designing state without one.
        // The destructor undoes the two in the opposite order.
        manager->SetComponentState(csDesigning);
    }
    ~DesignForm() {
        // The dialog is closed first, while the designing state and the designer it was opened
        // with are still in place.
        manager->SetCustomizing(false);
        manager->ClearComponentState(csDesigning);
        manager->SetDesigner(nullptr);
    }
    // Looks the item up by name on each call instead of keeping a pointer, so a deleted item reads
    // as null. The Del tests depend on that to tell a freed item from a living one.
    TdxBarItem* Item(int n) { return manager->GetItemByName(L"Button" + IntToStr(n)); }
    // Turns customizing on and pumps until idle, so that messages posted while opening are handled
    // before the test looks. The cast gives null when there is no dialog or one of another class,
    // hence the ASSERT_NE after each use in the tests.
    TdxBarCustomizationForm* Open() {
        manager->SetCustomizing(true);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        return dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    }
};

std::vector<std::wstring> Entries(TListBox* list) {
    std::vector<std::wstring> result;
    for (int i = 0; i < list->Items()->Count(); ++i) result.push_back(list->Items()->Strings(i));
    return result;
}

// Names in the manager's own order, so that a move can be checked in the model as well as in the
// list that shows it.
std::vector<std::wstring> Names(TdxBarManager* manager) {
    std::vector<std::wstring> result;
    for (int i = 0; i < manager->GetGroupCount(); ++i) result.push_back(manager->GetGroups(i)->Name());
    return result;
}

std::vector<std::wstring> Members(TdxBarGroup* group) {
    std::vector<std::wstring> result;
    for (int i = 0; i < group->Count(); ++i) result.push_back(group->Items(i)->Name());
    return result;
}

// Selects exactly the entries of list with the given texts, as a click
// would, and runs the list's click.
void SelectEntries(TListBox* list, const std::vector<std::wstring>& texts) {
    // Goes through all entries, so those not named are deselected. A text that the list does not
    // have is passed over silently, and a text that occurs twice selects both.
    for (int i = 0; i < list->Items()->Count(); ++i)
        list->SetSelected(i, std::find(texts.begin(), texts.end(), list->Items()->Strings(i)) != texts.end());
    // The caret on the first of them.
    for (int i = 0; i < list->Items()->Count(); ++i)
        if (list->Selected(i)) {
            // In a multiple-selection list the caret is separate from the selection, so it has to
            // be set on its own. FALSE asks for the entry to be scrolled fully into view.
            SendMessageW(list->Handle(), LB_SETCARETINDEX, i, FALSE);
            break;
        }
    // Called once, when the whole selection stands, so the handler sees the final set and not the
    // steps towards it.
    if (list->OnClick) list->OnClick(list);
}

// A key-down with the given Ctrl state, as the focused list gets it.
void KeyDown(TListBox* list, WORD key, bool ctrl) {
    // The Ctrl state is put into this thread's key table, where GetKeyState looks, because a
    // message sent by hand does not change it. The other keys keep the state they had.
    BYTE state[256] = {};
    GetKeyboardState(state);
    const BYTE saved = state[VK_CONTROL];
    // The high bit of a key's byte means down; the toggle bit is left clear.
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(state);
    // Perform returns only after the list has handled the key, so the handler still sees the Ctrl
    // state set above. With a posted message the state would be restored too early.
    list->Perform(WM_KEYDOWN, key, 0);
    state[VK_CONTROL] = saved;
    SetKeyboardState(state);
}

// The colour of a pixel of a window as it shows on the screen.
COLORREF PixelOf(TWinControl* control, int x, int y) {
    // The coordinates are in the client area. GetPixel answers CLR_INVALID for a point outside the
    // visible part, so a list on a hidden page or under another window fails the colour
    // comparison.
    HDC dc = GetDC(control->Handle());
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(control->Handle(), dc);
    return color;
}

void Repaint(TWinControl* control) {
    // RDW_UPDATENOW paints before the call returns, and RDW_ALLCHILDREN takes in the child
    // controls, which matters when a whole dialog is passed. The pump afterwards handles whatever
    // the painting posted.
    RedrawWindow(control->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(PumpApplicationUntilIdle());
}

// Answers the next add-group-items dialog from a thread timer (posted calls
// were seen to stop in a modal loop under Wine): the step sees the dialog
// and answers OK (true) or Cancel. It gives up after a few seconds.
struct AddItemsAnswerer {
    // Runs inside the dialog's modal loop, while the test itself is still held in the call that
    // opened the dialog. It may therefore capture the test's locals by reference.
    std::function<bool(TfrmAddGroupItems*)> step;
    bool answered = false;
    // A GetTickCount value, compared by signed difference so that the wrap of the counter does no
    // harm.
    DWORD deadline = 0;
    UINT_PTR timer = 0;
};
// Global because a timer procedure without a window gets no pointer to data of its own.
AddItemsAnswerer g_answerer;

// Finds the dialog through the screen's form list, since it is created inside the tested code and
// the test has no pointer to it. Null while none is open.
TfrmAddGroupItems* OpenAddItemsDialog() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* dialog = dynamic_cast<TfrmAddGroupItems*>(Screen->Forms(i))) return dialog;
    return nullptr;
}

// Called every 20 ms. It waits until the dialog is modal and has no result yet, since an answer
// given before the modal loop runs could be lost. The timer is stopped after the answer or at the
// deadline, whichever comes first.
void CALLBACK AnswerAddItemsStep(HWND, UINT, UINT_PTR, DWORD) {
    AddItemsAnswerer& a = g_answerer;
    TfrmAddGroupItems* dialog = OpenAddItemsDialog();
    if (!a.answered && dialog && dialog->Modal() && dialog->ModalResult() == mrNone) {
        // Set before the step runs: if the step pumps messages, another tick can arrive, and it
        // must not answer a second time.
        a.answered = true;
        dialog->SetModalResult(a.step(dialog) ? mrOk : mrCancel);
    }
    // The unsigned difference read as signed is negative before the deadline, also across the
    // counter's wrap. With the deadline at 0x10 and the time at 0xFFFFFFF0 the difference is
    // 0xFFFFFFE0, that is -32, so it goes on waiting.
    if (a.answered || static_cast<int>(GetTickCount() - a.deadline) >= 0) {
        KillTimer(nullptr, a.timer);
        a.timer = 0;
    }
}

// Must be called before the command that opens the dialog, because that command returns only after
// the dialog has closed. A timer left by an earlier call is killed first; otherwise its ticks
// would work on the new answerer.
void AnswerAddItems(std::function<bool(TfrmAddGroupItems*)> step) {
    if (g_answerer.timer) KillTimer(nullptr, g_answerer.timer);
    g_answerer = AddItemsAnswerer{std::move(step), false, GetTickCount() + 5000, 0};
    // Without a window the requested id is ignored and a new one is returned. That returned id is
    // what KillTimer needs.
    g_answerer.timer = SetTimer(nullptr, 0, 20, AnswerAddItemsStep);
}

// ---------------------------------------------------------------------------
// Run time
// ---------------------------------------------------------------------------

TEST(DesignPages, AtRunTimeThePagesStayHiddenAndEmptyAndThePlaceholdersGo) {
    DesignForm f(false);
    auto* group = f.manager->AddGroup();
    // The manager has a group with a member, so the empty group list below shows that the page was
    // not filled, not that there was nothing to show.
    group->Add(f.Item(0));
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->tsCommands->TabVisible());
    EXPECT_FALSE(dialog->tsGroups->TabVisible());
    EXPECT_FALSE(dialog->TabSheet1->TabVisible());
    EXPECT_EQ(dialog->LAllCommands->Items()->Count(), 0);
    EXPECT_EQ(dialog->lbGroups->Items()->Count(), 0);
    EXPECT_EQ(dialog->CategoriesPopupButtonPlace, nullptr);
    EXPECT_EQ(dialog->CommandsPopupButtonPlace, nullptr);
    EXPECT_EQ(dialog->CategoriesPopupButton, nullptr);
    EXPECT_EQ(dialog->CommandsPopupButton, nullptr);
    // A null field alone would not prove that the placeholder is gone; the form must no longer own
    // a component of that name either.
    EXPECT_EQ(dialog->FindComponent(L"CategoriesPopupButtonPlace"), nullptr);
}

TEST(DesignPages, EveryListPostedForARefreshIsRefreshedOnce) {
    DesignForm f;
    f.manager->AddGroup();
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    int refills = 0;
    for (TListBox* list : {dialog->LAllCommands, dialog->lbGroups}) {
        // The entry is put straight into the control and matches nothing in the manager, so it
        // disappears only when the list is really refilled.
        list->Items()->Add(L"stale");
        auto previous = list->WindowProc();
        // Wraps the current procedure and passes each message on, so the refill still takes place
        // while it is counted.
        list->SetWindowProc([&refills, previous](TMessage& message) {
            if (message.Msg == DXM_REFILLLIST && message.WParam == 0) ++refills;
            previous(message);
        });
    }
    // Each list is posted twice, the two interleaved. Two refills for four posts show that a list
    // already waiting for one is not queued again, and that one list's post does not swallow the
    // other's.
    for (TListBox* list : {dialog->LAllCommands, dialog->lbGroups, dialog->LAllCommands, dialog->lbGroups})
        dialog->PostRefresh(list);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(refills, 2);
    EXPECT_EQ(dialog->LAllCommands->Items()->IndexOf(L"stale"), -1);
    EXPECT_EQ(dialog->lbGroups->Items()->IndexOf(L"stale"), -1);
    // Only the one group is left, so the refill replaced the contents and did not add to them.
    EXPECT_EQ(dialog->lbGroups->Items()->Count(), 1);
}

// The dialog's list helpers hook the lists' window procedures and give them
// back when they go: that must happen before the form frees its children,
// or the helpers write into freed lists. A procedure set over a helper's is
// dropped by that give-back, so it never sees the list's window go.
TEST(DesignPages, TheListHelpersLetTheirListsGoBeforeTheListsAreFreed) {
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "design time" : "run time");
        DesignForm f(designing);
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr);
        std::vector<TListBox*> lists = {dialog->BarListHelper()->ListControl(),
                                        dialog->CategoryListHelper()->ListControl(),
                                        dialog->ItemsListHelper()->ListControl()};
        // The design-time lists are added only when designing.
        if (designing) lists.insert(lists.end(), {dialog->LAllCommands, dialog->lbGroups, dialog->lbGroupItems});
        // Shared with the procedures set below, each of which keeps its own hold on the counter
        // for as long as a list keeps the procedure.
        auto destroyedUnderHelper = std::make_shared<int>(0);
        for (TListBox* list : lists) {
            auto previous = list->WindowProc();
            list->SetWindowProc([destroyedUnderHelper, previous](TMessage& message) {
                // This counts only if the procedure is still in place when the list's window is
                // destroyed, which means that the helper had not yet let the list go. Each such
                // list would add one.
                if (message.Msg == WM_DESTROY) ++*destroyedUnderHelper;
                previous(message);
            });
        }
        f.manager->SetCustomizing(false);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // Proves that the dialog really went. If it were still open, a count of 0 would say
        // nothing about the order.
        EXPECT_EQ(dxBarCustomizingForm(), nullptr);
        EXPECT_EQ(*destroyedUnderHelper, 0);
    }
}

// Handlers of the dialog can still run while it is freed, after its list
// helpers went: here its OnDestroy clicks and double-clicks every entry of
// each list, presses the lists' keys, and runs the toolbar, category,
// command and group commands; Add Category's name dialog runs a modal loop
// there, in which the refreshes posted to the dialog just before it was
// freed arrive. None of it reaches a helper: the selection, the toolbars,
// the commands and the groups stay as they were, and only the category
// named in that dialog is added.
TEST(DesignPages, WhileTheDialogIsFreedItsListsAndCommandsReachNoHelper) {
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "design time" : "run time");
        DesignForm f(designing);
        // Gives the group lists something to click on; with an empty list the clicking loop below
        // would test nothing.
        if (designing) f.manager->AddGroup()->Add(f.Item(0));
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr);
        std::vector<TListBox*> lists = {dialog->lbBarsList, dialog->lbCategories, dialog->lbItems};
        if (designing) lists.insert(lists.end(), {dialog->LAllCommands, dialog->lbGroups, dialog->lbGroupItems});
        // All toolbars, items and groups as plain pointers. They stay valid through the test
        // because nothing of these kinds may be freed; the counts check that.
        std::vector<TObject*> objects;
        for (int i = 0; i < f.manager->Bars()->Count(); ++i) objects.push_back(f.manager->Bars()->Items(i));
        for (int i = 0; i < f.manager->GetItemCount(); ++i) objects.push_back(f.manager->GetItems(i));
        for (int i = 0; i < f.manager->GetGroupCount(); ++i) objects.push_back(f.manager->GetGroups(i));
        // One flag per object, in the order of the vector above, so two snapshots can be compared
        // directly.
        auto selection = [&] {
            std::vector<bool> selected;
            for (TObject* object : objects) selected.push_back(f.manager->IsSelectedObject(object));
            return selected;
        };
        auto counts = [&] {
            return std::vector<int>{f.manager->Bars()->Count(), f.manager->GetItemCount(), f.manager->GetGroupCount(),
                                    f.manager->Categories()->Count()};
        };
        const std::vector<int> before = counts();
        // Only the last of the four counts, the categories, goes up: with "File" and "Edit" it
        // goes from 2 to 3.
        const std::vector<int> after{before[0], before[1], before[2], before[3] + 1};
        // Posted but deliberately not pumped. The messages stay queued until the name dialog's
        // modal loop inside OnDestroy fetches them, when the helpers are already gone.
        for (TListBox* list : lists) dialog->PostRefresh(list);
        bool ran = false;
        // Runs in the middle of freeing the dialog. It captures the test's locals by reference,
        // which holds because the dialog is closed and pumped away within the same pass of the
        // loop.
        dialog->OnDestroy = [&](TObject*) {
            ran = true;
            EXPECT_EQ(dialog->BarListHelper(), nullptr);
            // Taken before the clicks, and compared only after the name dialog, so that it covers
            // the clicks, the keys, the commands and the late refreshes.
            const std::vector<bool> selected = selection();
            for (TListBox* list : lists) {
                for (int i = 0; i < list->Items()->Count(); ++i) {
                    const TRect r = list->ItemRect(i);
                    // Four pixels in from the left edge and halfway down the row, so each click
                    // hits its own entry.
                    const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
                    // The message order of a real double-click: down, up, double-click, up. The
                    // button flag is left out of the ups because the button is no longer held
                    // then.
                    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
                        SendMessageW(list->Handle(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
                }
                for (WPARAM key : {VK_SPACE, VK_INSERT, VK_DELETE}) SendMessageW(list->Handle(), WM_KEYDOWN, key, 0);
            }
            const std::vector<std::function<void()>> commands = {
                [&] { dialog->aDeleteToolBarExecute(); },  [&] { dialog->aRenameToolBarExecute(); },
                [&] { dialog->aResetToolBarExecute(); },   [&] { dialog->CategoriesInsertClick(); },
                [&] { dialog->CategoriesRenameClick(); },  [&] { dialog->CategoriesDeleteClick(); },
                [&] { dialog->aDeleteItemExecute(); },     [&] { dialog->aClearItemListExecute(); },
                [&] { dialog->MoveSelected(1); },          [&] { dialog->aSubMenuEditorExecute(); },
                [&] { dialog->aDeleteGroupExecute(); },    [&] { dialog->aMoveGroupExecute(1); },
                [&] { dialog->aDeleteGroupItemExecute(); }, [&] { dialog->aMoveGroupItemExecute(1); },
                [&] { dialog->RefreshLists(); },           [&] { dialog->UpdateLook(); },
            };
            for (const auto& command : commands) command();
            // Checked before the category is added, so a change made by one of the commands is not
            // mixed up with the wanted one.
            EXPECT_EQ(counts(), before);
            // The answer has to be prepared first, since the next call does not return until the
            // name dialog is closed.
            AnswerNameDialog({Type(L"Added")}, nullptr);
            dialog->CategoriesAddClick();
            EXPECT_EQ(selection(), selected);
        };
        f.manager->SetCustomizing(false);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // The checks in the handler count for nothing if the handler was not called.
        EXPECT_TRUE(ran);
        EXPECT_EQ(dxBarCustomizingForm(), nullptr);
        EXPECT_EQ(counts(), after);
        // The new category stands at the end: with 3 categories afterwards it is index 2.
        EXPECT_EQ(f.manager->Categories()->Strings(after[3] - 1), L"Added");
    }
}

// ---------------------------------------------------------------------------
// All commands
// ---------------------------------------------------------------------------

TEST(AllCommands, ListsCategorisedItemsWithTheShortCutFilterAndMeasuresItsColumns) {
    DesignForm f;
    // Owned by the form, which frees it.
    auto* sub = new TdxBarSubItem(f.form.get());
    sub->SetName(L"SubMenu");
    // Given a category on purpose, so that only the shortcut filter can be the reason for leaving
    // it out.
    sub->SetCategory(1);
    f.Item(1)->SetShortCut(TextToShortCut(L"Ctrl+S"));
    f.Item(1)->SetCaption(L"A much longer caption");
    // This brings Button1 to two links, the "2 link(s)" that the third column is measured by
    // below.
    f.extra->ItemLinks()->AddItem(f.Item(1));
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->tsCommands->TabVisible());
    EXPECT_TRUE(dialog->tsGroups->TabVisible());
    EXPECT_FALSE(dialog->TabSheet1->TabVisible());
    TListBox* list = dialog->LAllCommands;
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_TRUE(dialog->CBShowCommandsWithShortCut->Checked());
    EXPECT_EQ(dialog->CBShowCommandsWithShortCut->Caption(), L"Show commands that may have a shortcut");
    const std::vector<std::wstring> buttons{L"Button0", L"Button1", L"Button2", L"Button3", L"Button4", L"Button5"};
    EXPECT_EQ(Entries(list), buttons) << "uncategorised items and a sub-item (no shortcut) left out";
    // The list is read right after this without pumping, so changing the box has to refill it at
    // once.
    dialog->CBShowCommandsWithShortCut->SetChecked(false);
    std::vector<std::wstring> all = buttons;
    all.push_back(L"SubMenu");
    EXPECT_EQ(Entries(list), all);

    // Each column as wide as its widest text; the extent their sum + 40.
    TCanvas* canvas = list->Canvas();
    // The canvas must measure with the list's font; with another font the expected widths would
    // not match those the dialog worked out.
    canvas->Font()->Assign(list->Font());
    const int* columns = dialog->AllCommandsColumns();
    // The filter is off by now, so "SubMenu" is in the list and has the widest name. The columns
    // are name, caption, links and shortcut, in that order.
    EXPECT_EQ(columns[0], canvas->TextWidth(L"SubMenu"));
    EXPECT_EQ(columns[1], canvas->TextWidth(L"A much longer caption"));
    EXPECT_EQ(columns[2], canvas->TextWidth(L"2 link(s)"));
    EXPECT_EQ(columns[3], canvas->TextWidth(ShortCutToText(TextToShortCut(L"Ctrl+S"))));
    const int extent = static_cast<int>(SendMessageW(list->Handle(), LB_GETHORIZONTALEXTENT, 0, 0));
    // The 40 equals four times the 10 pixels that the separator test adds to each column's text
    // width.
    EXPECT_EQ(extent, columns[0] + columns[1] + columns[2] + columns[3] + 40);
}

TEST(AllCommands, ColumnSeparatorsRunInTheFontColourAndBelowTheLastRowToTheBottom) {
    DesignForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    // The page must be the active one, because the pixels are read from the window as it shows.
    dialog->PageControl->SetActivePage(dialog->tsCommands);
    TListBox* list = dialog->LAllCommands;
    // Entry 1 becomes the selected row and entry 0 stays plain, so both ways of drawing a
    // separator can be seen.
    list->SetSelected(1, true);
    Repaint(list);
    const int* columns = dialog->AllCommandsColumns();
    // The line is the last pixel of the first column, which is its text width plus 10. With names
    // 50 wide the column covers 0 to 59 and the line is at 59.
    const int firstLine = columns[0] + 10 - 1;
    // Each further column moves the line by its width plus 10. With a first line at 59 and columns
    // of 30 and 40 the third line is at 59 + 40 + 50 = 149.
    const int lastLine = firstLine + columns[1] + 10 + columns[2] + 10;
    const TRect row0 = list->ItemRect(0);
    const TRect row1 = list->ItemRect(1);
    const TRect last = list->ItemRect(list->Items()->Count() - 1);
    // Halfway between the last row and the bottom of the list. This needs the rows to end above
    // the bottom, so it holds only while the list has few entries.
    const int below = (last.bottom + list->ClientHeight()) / 2;
    struct Case {
        const char* what;
        int x, y;
        TColor color;
    } cases[] = {
        {"first separator, plain row", firstLine, row0.top + 2, clWindowText},
        {"first separator, selected row", firstLine, row1.top + 2, clHighlightText},
        {"selected row's cell", firstLine - 2, row1.bottom - 1, clHighlight},
        {"third separator, plain row", lastLine, row0.top + 2, clWindowText},
        {"first separator below the last row", firstLine, below, clWindowText},
        {"third separator below the last row", lastLine, below, clWindowText},
        {"between separators below the last row", firstLine + 3, below, clWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PixelOf(list, c.x, c.y), ColorToRGB(c.color));
    }
}

TEST(AllCommands, AClickSelectsInTheDesignerAndDelFreesTheSelectedItems) {
    DesignForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TListBox* list = dialog->LAllCommands;
    SelectEntries(list, {L"Button2"});
    EXPECT_EQ(f.designer.Selected(), (std::vector<TObject*>{f.Item(2)}));
    SelectEntries(list, {L"Button1", L"Button2"});
    KeyDown(list, VK_DELETE, false);
    // The lookup finds no such name, so the items are gone from the manager and not only from the
    // list.
    EXPECT_EQ(f.Item(1), nullptr);
    EXPECT_EQ(f.Item(2), nullptr);
    EXPECT_NE(f.Item(3), nullptr);
    EXPECT_EQ(Entries(list), (std::vector<std::wstring>{L"Button0", L"Button3", L"Button4", L"Button5"}));
    // Entries 1 and 2 were removed, and Button3 moved up to index 1, where the first removed entry
    // had been.
    EXPECT_EQ(f.designer.Selected(), (std::vector<TObject*>{f.Item(3)})) << "the next entry is selected";
    // A new link changes a link count: a refresh is posted, which also
    // reads the designer's selection again.
    list->SetSelected(1, false);
    f.extra->ItemLinks()->AddItem(f.Item(0));
    // Still deselected right after the link was added: the refresh is posted and not run inside
    // the change.
    EXPECT_FALSE(list->Selected(1));
    EXPECT_TRUE(PumpApplicationUntil([&] { return list->Selected(1); })) << "the posted refresh did not select it again";
}

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

TEST(Groups, AddMoveAndDeleteGroupsWithTheirEnabledStates) {
    DesignForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TListBox* list = dialog->lbGroups;
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_EQ(dialog->aAddGroup->Caption(), L"Add Group");
    EXPECT_EQ(dialog->aAddGroup->Hint(), L"Add Group (Ins)");
    EXPECT_EQ(dialog->aDeleteGroup->Hint(), L"Delete Group (Del)");
    // Called by hand so that the enabled states are up to date when they are read. With no groups
    // yet, there is nothing to delete and nothing to add members to.
    dialog->UpdateGroupActions();
    EXPECT_TRUE(dialog->aAddGroup->Enabled());
    EXPECT_FALSE(dialog->aDeleteGroup->Enabled());
    EXPECT_FALSE(dialog->aAddGroupItem->Enabled());

    dialog->aAddGroup->Execute();
    ASSERT_EQ(f.manager->GetGroupCount(), 1);
    EXPECT_EQ(f.manager->GetGroups(0)->Name(), L"dxBarGroup1") << "named by the designer";
    EXPECT_EQ(f.designer.Selected(), (std::vector<TObject*>{f.manager->GetGroups(0)}));
    EXPECT_EQ(Entries(list), (std::vector<std::wstring>{L"dxBarGroup1"}));
    EXPECT_TRUE(list->Selected(0)) << "the list follows the designer";
    // Ins in the list adds the next.
    KeyDown(list, VK_INSERT, false);
    dialog->aAddGroup->Execute();
    const std::wstring g1 = L"dxBarGroup1", g2 = L"dxBarGroup2", g3 = L"dxBarGroup3";
    EXPECT_EQ(Entries(list), (std::vector<std::wstring>{g1, g2, g3}));

    // Each row starts from the order that the row before it left, so rows cannot be added, dropped
    // or swapped on their own. A direction is enabled when some selected group has an unselected
    // one on that side.
    struct Move {
        std::vector<std::wstring> selected;
        WORD key;
        std::vector<std::wstring> order;
        bool upEnabled, downEnabled;  // before the move
    } moves[] = {
        {{g3}, VK_UP, {g1, g3, g2}, true, false},
        {{g1, g2}, VK_DOWN, {g3, g1, g2}, true, true},
        {{g3, g2}, VK_DOWN, {g1, g3, g2}, true, true},
        {{g1, g3}, VK_UP, {g1, g3, g2}, false, true},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::PrintToString(m.order));
        SelectEntries(list, m.selected);
        EXPECT_EQ(dialog->aMoveUpGroup->Enabled(), m.upEnabled);
        EXPECT_EQ(dialog->aMoveDownGroup->Enabled(), m.downEnabled);
        // Ctrl with an arrow moves the groups. The key is sent even where the action is disabled,
        // as in the last row, and must then do nothing.
        KeyDown(list, m.key, true);
        EXPECT_EQ(Names(f.manager), m.order);
        EXPECT_EQ(Entries(list), m.order);
        for (int i = 0; i < list->Items()->Count(); ++i) {
            const bool wasSelected =
                std::find(m.selected.begin(), m.selected.end(), list->Items()->Strings(i)) != m.selected.end();
            EXPECT_EQ(list->Selected(i), wasSelected) << "the moved groups stay selected";
        }
    }
    // The plain arrow only moves the caret.
    SelectEntries(list, {g2});
    KeyDown(list, VK_UP, false);
    EXPECT_EQ(Names(f.manager), (std::vector<std::wstring>{g1, g3, g2}));

    SelectEntries(list, {g3});
    EXPECT_TRUE(dialog->aDeleteGroup->Enabled());
    KeyDown(list, VK_DELETE, false);
    EXPECT_EQ(Names(f.manager), (std::vector<std::wstring>{g1, g2}));
    EXPECT_EQ(Entries(list), (std::vector<std::wstring>{g1, g2}));
    // With g3 gone from the middle of g1, g3, g2, the group now in its place is g2, at index 1.
    EXPECT_EQ(f.designer.Selected(), (std::vector<TObject*>{f.manager->GetGroups(1)})) << "the next one";
}

TEST(Groups, MembersComeFromTheAddGroupItemsDialogAndLeaveWithoutBeingFreed) {
    DesignForm f;
    // A second group is needed for the dialog to show its groups section at all.
    TdxBarGroup* other = f.manager->AddGroup();
    other->SetName(L"Other");
    TdxBarGroup* group = f.manager->AddGroup();
    group->SetName(L"Target");
    group->Add(f.Item(4));
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    // The click on the group fills the member list, which shows component names, while the add
    // dialog shows captions such as "B4".
    SelectEntries(dialog->lbGroups, {L"Target"});
    EXPECT_EQ(Entries(dialog->lbGroupItems), (std::vector<std::wstring>{L"Button4"}));
    EXPECT_TRUE(dialog->aAddGroupItem->Enabled());

    std::vector<std::wstring> seen;
    AnswerAddItems([&](TfrmAddGroupItems* d) {
        seen = Entries(d->lbGroupItems);
        // Two of the four are headers, marked by the leading tilde. They can be selected like
        // other entries but stand for no component.
        SelectEntries(d->lbGroupItems, {L"Other", L"~File", L"B1", L"B3"});
        return true;
    });
    dialog->aAddGroupItem->Execute();
    // The target group is not offered to itself, whereas B4 is listed although it is already a
    // member.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"~< Groups >", L"Other", L"~File", L"B0", L"B1", L"B2", L"~Edit",
                                               L"B3", L"B4", L"B5"}));
    // The new members follow the old one in the order of the dialog's list, groups first.
    EXPECT_EQ(Members(group), (std::vector<std::wstring>{L"Button4", L"Other", L"Button1", L"Button3"}))
        << "headers add nothing";
    EXPECT_EQ(Entries(dialog->lbGroupItems), Members(group));
    // The three members just added are selected and the old one at index 0 is not, so they can be
    // moved or removed straight away.
    ASSERT_EQ(dialog->GroupItemSelection()->Count(), 3);
    EXPECT_EQ(dialog->GroupItemSelection()->Items(0), other);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog->lbGroupItems->Selected(i), i > 0);

    // Cancel adds nothing.
    AnswerAddItems([&](TfrmAddGroupItems* d) {
        SelectEntries(d->lbGroupItems, {L"B5"});
        return false;
    });
    dialog->aAddGroupItem->Execute();
    EXPECT_EQ(group->Count(), 4);

    // Ctrl+Up moves the selected members as a block.
    SelectEntries(dialog->lbGroupItems, {L"Button1", L"Button3"});
    // From Button4, Other, Button1, Button3 the two selected members pass Other together and keep
    // their own order.
    KeyDown(dialog->lbGroupItems, VK_UP, true);
    EXPECT_EQ(Members(group), (std::vector<std::wstring>{L"Button4", L"Button1", L"Button3", L"Other"}));
    EXPECT_TRUE(dialog->lbGroupItems->Selected(1) && dialog->lbGroupItems->Selected(2));

    // Del takes members out of the group; the items live on.
    SelectEntries(dialog->lbGroupItems, {L"Button4", L"Button1"});
    KeyDown(dialog->lbGroupItems, VK_DELETE, false);
    EXPECT_EQ(Members(group), (std::vector<std::wstring>{L"Button3", L"Other"}));
    // Found by name, so the items still belong to the manager although the group has let them go.
    EXPECT_NE(f.Item(4), nullptr);
    EXPECT_NE(f.Item(1), nullptr);
    EXPECT_EQ(Entries(dialog->lbGroupItems), Members(group));
    EXPECT_EQ(f.designer.Selected(), (std::vector<TObject*>{group})) << "the designer keeps the group";
}

TEST(Groups, AGroupHoldingTheTargetIsRefusedAndWhatJoinedBeforeItIsListed) {
    DesignForm f;
    TdxBarGroup* target = f.manager->AddGroup();
    target->SetName(L"Target");
    TdxBarGroup* fine = f.manager->AddGroup();
    fine->SetName(L"Fine");
    TdxBarGroup* outer = f.manager->AddGroup();
    outer->SetName(L"Outer");
    // Outer already holds Target, so adding Outer to Target would close a circle.
    outer->Add(target);
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    SelectEntries(dialog->lbGroups, {L"Target"});
    AnswerAddItems([&](TfrmAddGroupItems* d) {
        // The dialog lists Fine before Outer, and the groups before the commands. Fine is
        // therefore added, Outer raises the error, and B0 is not reached.
        SelectEntries(d->lbGroupItems, {L"Fine", L"Outer", L"B0"});
        return true;
    });
    std::wstring message;
    try {
        // The handler is called directly, and its exception is expected to come out to this test.
        dialog->aAddGroupItemExecute();
    } catch (const EdxException& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, L"You cannot create recursive groups");
    EXPECT_EQ(Members(target), std::vector<std::wstring>{L"Fine"}) << "the rest stops at Outer";
    EXPECT_EQ(Members(outer), std::vector<std::wstring>{L"Target"});
    // The member list is up to date although the command ended in an exception.
    EXPECT_EQ(Entries(dialog->lbGroupItems), Members(target));
    EXPECT_TRUE(dialog->lbGroupItems->Selected(0));
}

TEST(Groups, TheGroupsChangeEventIsChainedAndGivenBackOnClose) {
    DesignForm f;
    int calls = 0;
    // Set before the dialog opens, so the dialog finds a listener in place that it has to keep
    // calling.
    f.manager->GroupList()->OnListChanged = [&](TObject*, TComponent*, TcxCollectionAction) { ++calls; };
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TdxBarGroup* group = f.manager->AddGroup();
    EXPECT_GT(calls, 0) << "the earlier listener still hears";
    EXPECT_EQ(dialog->lbGroups->Items()->Count(), 1) << "and the list follows";
    f.manager->SetCustomizing(false);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_EQ(dxBarCustomizingForm(), nullptr);
    // Reset so that only the freeing below is counted. Exactly one call shows that the listener is
    // neither lost nor called twice.
    calls = 0;
    group->Free();
    EXPECT_EQ(calls, 1) << "the listener from before is back alone";
}

// ---------------------------------------------------------------------------
// Add-group-items dialog
// ---------------------------------------------------------------------------

TEST(AddGroupItemsDialog, EntriesWithOneGroupAndTheirPixels) {
    DesignForm f;
    TdxBarGroup* group = f.manager->AddGroup();
    group->Add(f.Item(1));
    // Made directly and shown without a modal loop, so the test can look at it without an
    // answerer.
    std::unique_ptr<TfrmAddGroupItems> dialog(TCustomForm::Make<TfrmAddGroupItems>(group));
    EXPECT_EQ(dialog->Caption(), L"Add Group Items");
    EXPECT_EQ(dialog->btnOk->Caption(), L"OK");
    EXPECT_EQ(dialog->btnCancel->Caption(), L"Cancel");
    TListBox* list = dialog->lbGroupItems;
    EXPECT_EQ(Entries(list), (std::vector<std::wstring>{L"~File", L"B0", L"B1", L"B2", L"~Edit", L"B3", L"B4", L"B5"}))
        << "no groups section with one group";
    EXPECT_EQ(list->Left(), 5);
    EXPECT_EQ(list->Top(), 5);
    // The right margin equals the left one, whatever width the dialog has.
    EXPECT_EQ(dialog->ClientWidth() - list->Left() - list->Width(), 5);
    dialog->Show();
    // A row is split at the middle of the list, so a change of width moves everything in it. The
    // class style has Windows repaint the whole list then.
    EXPECT_TRUE(GetClassLongPtrW(list->Handle(), GCL_STYLE) & CS_HREDRAW);
    // Entry 2 is B1, already a member, and entry 3 is B2, which is not. Both are selected, so the
    // checks below show that a member is drawn differently from an ordinary selected entry.
    list->SetSelected(2, true);
    list->SetSelected(3, true);
    Repaint(dialog.get());
    // A font's height may be negative, which means character height without the leading, so its
    // absolute value counts. A height of -11 gives rows of 13 pixels.
    const int height = std::abs(list->Font()->Height()) + 2;
    EXPECT_EQ(list->ItemRect(0).bottom - list->ItemRect(0).top, height);

    // Counts the pixels of a colour in a part of a row.
    auto count = [&](int index, bool leftHalf, TColor color) {
        const TRect r = list->ItemRect(index);
        const int half = (r.left + r.right) / 2;
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = leftHalf ? r.left : half + 1; x < (leftHalf ? half : r.right); ++x)
                if (PixelOf(list, x, y) == ColorToRGB(color)) ++n;
        return n;
    };
    const TRect header = list->ItemRect(0);
    // Taken close to the right end and the top edge, away from the header's text.
    EXPECT_EQ(PixelOf(list, header.right - 2, header.top + 1), ColorToRGB(clBtnFace)) << "header on button face";
    EXPECT_GT(count(0, true, clBtnText), 0) << "header text";
    EXPECT_GT(count(1, true, clWindowText), 0) << "a plain entry's caption";
    EXPECT_GT(count(1, false, clWindowText), 0) << "and its name";
    EXPECT_EQ(count(2, true, clWindowText), 0) << "a member is dimmed";
    EXPECT_GT(count(2, true, clBtnFace), 0);
    EXPECT_GT(count(3, true, clHighlightText), 0) << "a selected entry";
    const TRect selected = list->ItemRect(3);
    EXPECT_EQ(PixelOf(list, (selected.left + selected.right) / 2, selected.top + 1), ColorToRGB(clHighlightText))
        << "the line between caption and name on a selected row";
    const TRect plain = list->ItemRect(1);
    EXPECT_EQ(PixelOf(list, (plain.left + plain.right) / 2, plain.top + 1), ColorToRGB(clWindowText));
    const TRect last = list->ItemRect(list->Items()->Count() - 1);
    EXPECT_EQ(PixelOf(list, 10, (last.bottom + list->ClientHeight()) / 2), ColorToRGB(clBtnFace))
        << "below the last entry";
}

// ---------------------------------------------------------------------------
// Checkable buttons
// ---------------------------------------------------------------------------

// Steps run in turn from a thread timer, each until it answers true; a
// timer comes through every modal loop, also a menu's own.
std::vector<std::function<bool()>> g_script;
// The step to run next. It equals the size of the script when all steps are done, and the size
// plus one when the script gave up.
size_t g_scriptStep = 0;
UINT_PTR g_scriptTimer = 0;

// Used twice: first as the limit for the whole script, then, after the last step, as the end of a
// short wait for a menu that opens again.
DWORD g_scriptDeadline = 0;
// Tells the test that the script had to close a menu after the last step, since by the time the
// test looks that menu is no longer visible.
bool g_menuLeftOpen = false;

// Past the deadline the script gives up: Esc closes whatever menu is open,
// so that no loop outlives the test.
void CALLBACK RunScriptStep(HWND, UINT, UINT_PTR, DWORD) {
    if (g_scriptStep < g_script.size() && static_cast<int>(GetTickCount() - g_scriptDeadline) >= 0) {
        // One past the finished value, so the test's wait for the finished script fails and no
        // later branch here runs again.
        g_scriptStep = g_script.size() + 1;
        testsupport::SendKey(VK_ESCAPE, true);
        testsupport::SendKey(VK_ESCAPE, false);
        // A step may have pressed the button and not come to release it. The input is real, so it
        // would stay down for the tests that follow.
        if (GetAsyncKeyState(VK_LBUTTON) < 0) {
            INPUT up = testsupport::LeftButtonInput(false);
            SendInput(1, &up, sizeof(up));
        }
        return;
    }
    // A step that answers false is tried again at the next tick, so steps wait by polling and must
    // not block.
    if (g_scriptStep < g_script.size() && g_script[g_scriptStep]()) {
        // After the last step a menu gets 300 ms to open again before it is looked for.
        if (++g_scriptStep == g_script.size()) g_scriptDeadline = GetTickCount() + 300;
        return;
    }
    // After the last step a menu still open (or open again) is closed, so
    // that its loop ends, and noted.
    if (g_scriptStep == g_script.size() && static_cast<int>(GetTickCount() - g_scriptDeadline) >= 0 &&
        dxBarActiveControl) {
        g_menuLeftOpen = true;
        dxBarActiveControl->CloseUp(dxBarCloseUpWithoutChoice);
    }
}
// g_script must be filled before this. The limit of 6 seconds is shorter than the 8 seconds the
// tests wait, so a stuck menu is closed by the script and the waiting test gets control back.
void RunScript() {
    g_scriptStep = 0;
    g_menuLeftOpen = false;
    g_scriptDeadline = GetTickCount() + 6000;
    g_scriptTimer = SetTimer(nullptr, 0, 20, RunScriptStep);
}
// The steps hold references to the test's locals, so this has to run before those go out of scope.
// The timer is killed before the script is emptied, so no tick works on a cleared script.
void StopScript() {
    KillTimer(nullptr, g_scriptTimer);
    g_scriptTimer = 0;
    g_script.clear();
}

TEST(CheckableButton, APressOpensItsMenuAndThePressThatClosesItDoesNotReopenIt) {
    DesignForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->CategoriesPopupButtonPlace, nullptr);
    for (auto [button, menu] : {std::pair{dialog->CategoriesPopupButton, dialog->CategoriesPopupMenu},
                                std::pair{dialog->CommandsPopupButton, dialog->CommandsPopupMenu}}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Menu(), menu);
        EXPECT_EQ(button->Caption(), L"... modify");
        EXPECT_EQ(button->Parent(), dialog->tsItems);
    }
    dialog->PageControl->SetActivePage(dialog->tsItems);
    // Simulated keys go to the foreground window, so Esc would miss the menu if another window
    // were in front.
    SetForegroundWindow(dialog->Handle());
    EXPECT_TRUE(PumpApplicationUntil([&] { return GetForegroundWindow() == dialog->Handle(); }));
    TCheckableButton* button = dialog->CategoriesPopupButton;
    TdxBarPopupMenu* menu = dialog->CategoriesPopupMenu;
    const TPoint center = button->ClientToScreen(TPoint{button->Width() / 2, button->Height() / 2});
    // The button's lower left corner on the screen, where the menu's top left corner is expected.
    const TPoint corner = button->ClientToScreen(TPoint{0, button->Height()});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{center.x, center.y}));
    // A real click on the button. The script runs inside the menu's loop,
    // so the input is only queued there.
    auto press = [] {
        INPUT click[2] = {testsupport::LeftButtonInput(true), testsupport::LeftButtonInput(false)};
        SendInput(2, click, sizeof(INPUT));
    };
    // A press that comes while the menu is open passes the bars' mouse hook,
    // which closes the menu before the press goes on to the button; as a
    // hand's, the button comes up only after that.
    auto buttonGoes = [](bool down) {
        INPUT input = testsupport::LeftButtonInput(down);
        SendInput(1, &input, sizeof(input));
    };
    // GetAsyncKeyState sets the top bit while the button is down, which makes the value negative.
    const auto buttonUp = [] { return GetAsyncKeyState(VK_LBUTTON) >= 0; };

    for (bool byOwnPress : {true, false}) {
        SCOPED_TRACE(byOwnPress ? "closed by the press on the button" : "closed by Esc");
        // The menu runs its own message loop from the press: what happens
        // meanwhile comes from a thread timer.
        bool pressedWhileOpen = false, reopened = true;
        RECT menuRect{};
        g_script = {
            [&] {
                // Waits for the menu; the values below can be read only while it is open.
                if (!menu->PopupMenuVisible()) return false;
                pressedWhileOpen = button->Pressed();
                GetWindowRect(menu->GetSubMenuControl()->Handle(), &menuRect);
                if (byOwnPress) {
                    // Only the press is sent here. The release follows in the next step, after the
                    // menu has closed.
                    buttonGoes(true);
                } else {
                    testsupport::SendKey(VK_ESCAPE, true);
                    testsupport::SendKey(VK_ESCAPE, false);
                }
                return true;
            },
            [&] {
                if (menu->PopupMenuVisible()) return false;
                if (byOwnPress) buttonGoes(false);
                return true;
            },
        };
        // Started before the click, because the menu's loop, once running, holds the test's own
        // code until it ends.
        RunScript();
        press();
        EXPECT_TRUE(PumpApplicationUntil([] { return g_scriptStep == g_script.size(); }, 8000));
        EXPECT_TRUE(PumpApplicationUntil(buttonUp));
        // Time for the menu to open again from the press, were it to.
        PumpApplicationFor(500);
        // Two signs are needed: the menu is open now, or it had opened again and the script closed
        // it.
        reopened = menu->PopupMenuVisible() || g_menuLeftOpen;
        StopScript();
        EXPECT_TRUE(pressedWhileOpen);
        EXPECT_EQ(menuRect.top, corner.y) << "dropped down below the button";
        EXPECT_EQ(menuRect.left, corner.x);
        EXPECT_FALSE(reopened) << "the press that closed the menu did not open it again";
        EXPECT_FALSE(button->Pressed());
        // Leaves no open menu to the next round, even after a failure.
        if (menu->PopupMenuVisible()) menu->GetSubMenuControl()->CloseUpOnEscape();
    }
    // After either way of closing, the next press opens it again.
    bool openedAgain = false;
    g_script = {
        [&] {
            if (!menu->PopupMenuVisible()) return false;
            openedAgain = true;
            menu->GetSubMenuControl()->CloseUpOnEscape();
            return true;
        },
    };
    RunScript();
    press();
    EXPECT_TRUE(PumpApplicationUntil([] { return g_scriptStep == g_script.size(); }, 8000));
    StopScript();
    EXPECT_TRUE(openedAgain);
    EXPECT_FALSE(button->Pressed());
}

// ---------------------------------------------------------------------------
// Key-tips tree
// ---------------------------------------------------------------------------

class TKeyTipOwnerA : public TObject {
    // The tree shows a helper under its owner's class name, so each kind of owner gets a class of
    // its own to be told apart in the text.
    AE_CLASS(TKeyTipOwnerA, TObject)
};
class TKeyTipOwnerB : public TObject {
    AE_CLASS(TKeyTipOwnerB, TObject)
};
class TKeyTipOwnerC : public TObject {
    AE_CLASS(TKeyTipOwnerC, TObject)
};

// A helper tree of the test: selectable or not, the root answering key
// tips as asked.
class TTestKeyTipNode : public TdxBarAccessibilityHelper {
public:
    // keyTips matters only for the root, since a node with a parent leaves that question to the
    // base class.
    TTestKeyTipNode(TObject* owner, bool selectable, bool keyTips = false)
        : TdxBarAccessibilityHelper(owner), selectable_(selectable), keyTips_(keyTips) {}
    // The node keeps ownership and hands back a plain pointer, valid as long as the root lives, so
    // that calls can be chained to build the tree.
    TTestKeyTipNode* Add(TObject* owner, bool selectable) {
        children_.push_back(std::make_unique<TTestKeyTipNode>(owner, selectable));
        children_.back()->parent_ = this;
        return children_.back().get();
    }
    TcxAccessibilityHelper* ChildHelper(int index) override { return children_.at(index).get(); }
    int ChildHelperCount() override { return static_cast<int>(children_.size()); }
    int IndexOfChildHelper(TcxAccessibilityHelper* child) override {
        for (size_t i = 0; i < children_.size(); ++i)
            if (children_[i].get() == child) return static_cast<int>(i);
        return -1;
    }
    TcxAccessibilityHelper* ParentHelper() override { return parent_; }
    bool IsSelectable() override { return selectable_; }

protected:
    // The root answers with its own flag and offers no windows manager. The nodes below use the
    // inherited answer.
    bool DoSupportsKeyTips(IdxBarKeyTipWindowsManager*& manager) override {
        manager = nullptr;
        return parent_ ? TdxBarAccessibilityHelper::DoSupportsKeyTips(manager) : keyTips_;
    }

private:
    bool selectable_;
    bool keyTips_;
    // Points back without owning; null marks the root.
    TTestKeyTipNode* parent_ = nullptr;
    std::vector<std::unique_ptr<TTestKeyTipNode>> children_;
};

// Global because the hook is a plain function and carries no data.
TTestKeyTipNode* g_keyTipRoot = nullptr;
void SupplyKeyTipRoot(HWND, IdxBarAccessibilityHelper*& helper) {
    helper = g_keyTipRoot ? g_keyTipRoot->AsBarHelper() : nullptr;
}

// The tree as text: each node's text with its children in brackets.
std::wstring TreeText(TTreeNode* node) {
    // Recurses into the children: a node A with children B and C, where C has a child D, reads
    // A[B,C[D]].
    std::wstring text = node->Text();
    if (node->Count() == 0) return text;
    text += L"[";
    for (int i = 0; i < node->Count(); ++i) text += (i ? L"," : L"") + TreeText(node->Item(i));
    return text + L"]";
}

TEST(KeyTipsTree, SelectableHelpersNestAsTheTreeDoesUnderTheirOwnersClassNames) {
    // Declared outside the loop so that they outlive the helpers, which hold plain pointers to
    // them.
    TKeyTipOwnerA a;
    TKeyTipOwnerB b;
    TKeyTipOwnerC c;
    for (bool keyTips : {true, false}) {
        SCOPED_TRACE(keyTips ? "with key tips" : "without");
        DesignForm f;
        // Selectable too, but it does not appear in the tree; its children become the top nodes.
        TTestKeyTipNode root(nullptr, true, keyTips);
        TTestKeyTipNode* first = root.Add(&a, true);
        TTestKeyTipNode* hidden = first->Add(&c, false);  // passes its children on
        hidden->Add(&b, true);
        first->Add(&c, true);
        // The helper for b is not selectable, so its child moves up and becomes the second top
        // node, "TKeyTipOwnerC".
        root.Add(&b, false)->Add(&c, true);
        g_keyTipRoot = &root;
        // Set before the dialog opens, as the tree is already filled when Open returns.
        dxBarGetKeyTipContainerHook = SupplyKeyTipRoot;
        // Declared after the root, so it runs before the root is destroyed, also when the test
        // leaves through a failed assertion or the continue below.
        const TScopeGuard unhook([] {
            dxBarGetKeyTipContainerHook = nullptr;
            g_keyTipRoot = nullptr;
        });
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr);
        TTreeNodes* nodes = dialog->tvKeyTips->Items();
        if (!keyTips) {
            EXPECT_EQ(nodes->Count(), 0);
            continue;
        }
        ASSERT_EQ(nodes->RootCount(), 2);
        std::vector<std::wstring> roots;
        // The count covers nodes of all levels, so the top ones are picked out by having no
        // parent.
        for (int i = 0; i < nodes->Count(); ++i)
            if (!nodes->Item(i)->Parent()) roots.push_back(TreeText(nodes->Item(i)));
        EXPECT_EQ(roots, (std::vector<std::wstring>{L"TKeyTipOwnerA[TKeyTipOwnerB,TKeyTipOwnerC]", L"TKeyTipOwnerC"}));
        f.manager->SetCustomizing(false);
        EXPECT_TRUE(PumpApplicationUntilIdle());
    }
}

// ---------------------------------------------------------------------------
// Rounds
// ---------------------------------------------------------------------------

// In the designer a selected toolbar is framed around its client area: two
// pixels in the window-text colour while it is the only object selected,
// dotted while more are selected; a toolbar not selected, or one selected
// outside the designer, has no frame.
TEST(DesignFrame, AToolbarSelectedInTheDesignerIsFramedAsTheSelectionAsks) {
    enum class Frame { none, solid, dotted };
    const struct {
        const char* name;
        bool designing;
        bool selectTools;
        bool selectExtra;
        Frame expected;
    } cases[] = {
        {"not selected", true, false, true, Frame::none},
        {"the only selection", true, true, false, Frame::solid},
        {"one of two selected toolbars", true, true, true, Frame::dotted},
        {"selected at run time", false, true, false, Frame::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DesignForm f(c.designing);
        // The designer is there but the designing state is not, so this case shows that the state
        // decides and not the designer alone.
        if (!c.designing) f.manager->SetDesigner(&f.designer);
        if (c.selectTools) f.designer.Add(f.tools);
        if (c.selectExtra) f.designer.Add(f.extra);
        TCustomdxBarControl* window = f.tools->Control();
        ASSERT_NE(nullptr, window);
        testsupport::TDib dib(window->ClientWidth(), window->ClientHeight());
        // The window draws its client area into the bitmap, so nothing covering it on the screen
        // can change the result.
        SendMessageW(window->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT);
        // The top two rows of the client area, between the corners.
        int solid = 0;
        int dots = 0;
        int between = 0;
        const int width = window->ClientWidth();
        ASSERT_GT(width, 20);
        for (int y = 0; y < 2; ++y)
            for (int x = 2; x < width - 2; ++x) {
                const testsupport::TRgb p = dib.At(x, y);
                if (testsupport::Is(p, GetSysColor(COLOR_WINDOWTEXT))) ++solid;
                // A dotted frame has its dots where x + y is even, so the two rows are shifted
                // against each other by one pixel.
                if ((x + y) % 2 == 0)
                    dots += testsupport::Is(p, GetSysColor(COLOR_BTNTEXT)) ? 1 : 0;
                else
                    between += testsupport::Is(p, GetSysColor(COLOR_BTNTEXT)) ? 1 : 0;
            }
        // Two rows of width - 4 pixels each: a width of 100 gives 192, and 96 of them are dots.
        // Half is exact for odd widths too, since the rows complement each other.
        const int n = 2 * (width - 4);
        switch (c.expected) {
        case Frame::none:
            EXPECT_EQ(0, solid);
            EXPECT_EQ(0, dots);
            break;
        case Frame::solid:
            EXPECT_EQ(n, solid);
            break;
        case Frame::dotted:
            EXPECT_EQ(n / 2, dots);
            EXPECT_EQ(0, between);
            break;
        }
        // The designer drops its pointers to the toolbars while they still exist.
        f.designer.Clear();
    }
}

TEST(DesignLeaks, RoundsOfTheDesignPagesLeaveNoWindowsHandlesOrGroups) {
    // One form serves all rounds, so only what the dialog creates can add up.
    DesignForm f;
    auto cycle = [&] {
        auto* dialog = f.Open();
        if (!dialog) return;
        dialog->PageControl->SetActivePage(dialog->tsCommands);
        dialog->CBShowCommandsWithShortCut->SetChecked(!dialog->CBShowCommandsWithShortCut->Checked());
        dialog->PageControl->SetActivePage(dialog->tsGroups);
        dialog->aAddGroup->Execute();
        // Selects the group just added, the only one here, so that the delete below takes it away
        // and each round ends without groups.
        SelectEntries(dialog->lbGroups, {dialog->lbGroups->Items()->Strings(0)});
        dialog->aDeleteGroup->Execute();
        EXPECT_TRUE(PumpApplicationUntilIdle());
        dialog->Close();
        // Waits up to a second for the dialog to be gone, so that the next round does not start
        // with the old one.
        PumpApplicationUntil([] { return dxBarCustomizingForm() == nullptr; }, 1000);
    };
    // A first round before measuring, so that what is created once and kept is not taken for a
    // leak.
    cycle();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle, 25), 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    // The 25 rounds each added a group and deleted it again.
    EXPECT_EQ(f.manager->GetGroupCount(), 0);
}

}  // namespace customizedesign_test
