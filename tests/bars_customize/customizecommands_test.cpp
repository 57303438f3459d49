// The Commands page of the Customize dialog on a designed toolbar form in
// the Office11 style: the category list (visible categories only at run
// time), the command list of the selected category with its description,
// dragging a command onto a toolbar with the real pointer, and, with the
// designing state set on the test form, the category and command commands
// with their enabling rules and questions, and the drop of a command on
// the category list. A hundred rounds of page and category switching and
// dragging leave no window or handle behind.
#include "ui/bars/customize/dxBarCustForm.h"

#include "../support/designedform.h"
#include "../support/namedialoganswerer.h"

#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/painter/dxBarCustomizationFormPainters.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>


// The bars environment is added by customizeform_test.cpp.
namespace customizecommands_test {

using namespace toolbar_fixture;

// A designer for the designing cases: op 2 selects only the object, op 0
// adds it; it may refuse the deletion of one component.
class TListDesigner : public IdxBarDesigner {
public:
    // Offers no interface and clears the result, so the caller is not left with an old pointer.
    bool QueryInterface(const TGUID&, void*& obj) override {
        obj = nullptr;
        return false;
    }
    // Both counts are constant because nothing here is freed by reference: the designer lives as a
    // member of CommandsForm.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // With keep at its default of null, each real component may be deleted.
    bool MayDeleteComponent(TComponent* component) override { return component != keep; }
    // Adds to the caller's list without emptying it. The set is ordered by pointer, so the objects
    // do not come in the order they were picked.
    void FillSelection(TdxObjectList* list) override {
        for (TObject* object : selected) list->Add(object);
    }
    int SelectionStateOf(TObject* object) override { return selected.count(object) ? 1 : 0; }
    void ChangeSelection(TObject* object, int mode) override {
        // Mode 2 empties the set and then falls into the insertion below, while mode 1 just
        // removes. From {echo}, cut with mode 2 gives {cut}, copy with mode 0 gives {cut, copy},
        // and cut with mode 1 leaves {copy}.
        if (mode == 2) selected.clear();
        if (mode == 1)
            selected.erase(object);
        else
            selected.insert(object);
    }
    void ReplaceSelection(const std::vector<TObject*>& list) override {
        selected.clear();
        selected.insert(list.begin(), list.end());
    }
    void OpenEventHandler(TComponent* item) override { opened = item; }
    void MakeUniqueName(const std::wstring& base, std::wstring& name) override { name = base + L"1"; }

    std::set<TObject*> selected;
    TComponent* keep = nullptr;
    TComponent* opened = nullptr;
};

// The designed form with three categories: "File" (the toolbars' buttons
// B0..B8 and "Custom only", shown only while customizing), "Effect" (hidden
// from the dialog at run time) and "Edit" ("Cut", "Copy", "Paste", with
// an item the dialog never shows).
struct CommandsForm : DesignedForm {
    CommandsForm() {
        TdxBarManagerCategories* categories = manager->Categories();
        // The form was loaded without a category: its items' category 0
        // is named here.
        if (categories->Count() == 0)
            categories->Add(L"File");
        else
            categories->SetStrings(0, L"File");
        // Gathers the loaded items under "File" before the commands below are made with categories
        // of their own.
        for (int i = 0; i < manager->GetItemCount(); ++i) manager->GetItems(i)->SetCategory(0);
        // The order fixes the numbers used throughout the tests: "File" is 0, "Effect" 1 and
        // "Edit" 2.
        categories->Add(L"Effect");
        categories->Add(L"Edit");
        manager->SetCategoryVisible(1, false);
        customOnly = NewItem(L"Custom only", 0, L"");
        customOnly->SetVisible(ivInCustomizing);
        echo = NewItem(L"Echo", 1, L"Repeats the sound");
        cut = NewItem(L"Cut", 2, L"Removes the selection and keeps it");
        copy = NewItem(L"Copy", 2, L"");
        // Stands between Copy and Paste in the manager's order but not in the dialog. Paste is
        // therefore entry 2 of the list, yet the fourth item that ItemsOf(2) returns.
        never = NewItem(L"Never", 2, L"");
        never->SetVisible(ivNever);
        paste = NewItem(L"Paste", 2, L"Puts back what was kept");
    }
    ~CommandsForm() {
        // Undoes OpenDesigning. The designer is a member and is destroyed before the base part of
        // this object, so the manager has to let go of it here; customizing ends first, while the
        // designer is still set.
        if (designing) {
            manager->SetCustomizing(false);
            manager->SetDesigner(nullptr);
            manager->ClearComponentState(csDesigning);
        }
    }

    TdxBarButton* NewItem(const std::wstring& caption, int category, const std::wstring& description) {
        // The form is the owner and frees the item; the pointers kept in this struct own nothing.
        auto* item = new TdxBarButton(form.get());
        // The running number keeps the component names apart, even for equal captions.
        item->SetName(L"Command" + IntToStr(nextItem++));
        item->SetCaption(caption);
        item->SetCategory(category);
        item->SetDescription(description);
        return item;
    }
    TdxBarCustomizationForm* Open() {
        manager->SetCustomizing(true);
        // Lets the messages caused by the switch to customizing run out before the dialog is
        // looked up.
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // Gives null when no dialog of this class is open, which is why each caller asserts the
        // result first.
        auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
        if (dialog) dialog->PageControl->SetActivePage(dialog->tsItems);
        return dialog;
    }
    TdxBarCustomizationForm* OpenDesigning() {
        // Set before the dialog opens, so that the destructor cleans up even if opening fails.
        designing = true;
        manager->SetComponentState(csDesigning);
        // State and designer must both be set before Open, because the dialog offers other things
        // while designing: hidden categories are listed and several commands can be picked.
        manager->SetDesigner(&designer);
        return Open();
    }
    // Picks the category the way a click does.
    static void PickCategory(TdxBarCustomizationForm* dialog, const std::wstring& name) {
        dialog->lbCategories->SetItemIndex(dialog->lbCategories->Items()->IndexOf(name));
        // The index is set from code, so the handler is called by hand to make the dialog react.
        dialog->lbCategories->OnClick(dialog->lbCategories);
    }
    // Selects the commands of entries (one entry: the only one).
    static void PickCommands(TdxBarCustomizationForm* dialog, std::vector<int> entries) {
        TListBox* list = dialog->lbItems;
        // The list takes several entries while designing and one at run time; in the second case
        // only the first of the given entries counts.
        if (list->MultiSelect()) {
            // Entries picked earlier are dropped first, so the selection ends up as exactly the
            // given ones.
            for (int i = 0; i < list->Items()->Count(); ++i) list->SetSelected(i, false);
            for (int entry : entries) list->SetSelected(entry, true);
        } else {
            // No entries means index -1, nothing picked.
            list->SetItemIndex(entries.empty() ? -1 : entries.front());
        }
        list->OnClick(list);
        // Brings the actions up to date at once, so a test can read their enabled states without
        // pumping messages.
        dialog->UpdateItemActions();
    }
    static std::vector<std::wstring> Entries(TListBox* list) {
        std::vector<std::wstring> result;
        for (int i = 0; i < list->Items()->Count(); ++i) result.push_back(list->Items()->Strings(i));
        return result;
    }
    // The captions of the category's items in the manager's order.
    std::vector<std::wstring> ItemsOf(int category) {
        std::vector<std::wstring> result;
        // Walks the manager's items and not the dialog's list, so commands that are never shown
        // are included.
        for (int i = 0; i < manager->GetItemCount(); ++i)
            if (manager->GetItems(i)->Category() == category) result.push_back(manager->GetItems(i)->Caption());
        return result;
    }
    std::vector<std::wstring> Links(TdxBar* bar) {
        std::vector<std::wstring> result;
        for (int i = 0; i < bar->ItemLinks()->Count(); ++i)
            result.push_back(bar->ItemLinks()->GetItem(i)->Item()->Caption());
        return result;
    }
    // The screen point in entry index of list, at its left (x 30).
    static POINT EntryPoint(TListBox* list, int index) {
        const TRect r = list->ItemRect(index);
        // Half the height keeps the point clear of the neighbouring entries: for an entry from 44
        // to 66 it is y 55.
        const TPoint p = list->ClientToScreen(TPoint{r.left + 30, (r.top + r.bottom) / 2});
        return POINT{p.x, p.y};
    }
    // The screen point in the first quarter of the bar's link index.
    static POINT LinkPoint(TdxBar* bar, int index) {
        const TRect r = bar->ItemLinks()->GetItem(index)->ItemRect();
        // A quarter in lies within the half where a drop goes before the link: a link from 40 to
        // 140 gives x 65. The middle would be on the border between before and after.
        const TPoint p = bar->Control()->ClientToScreen(TPoint{r.left + (r.right - r.left) / 4, (r.top + r.bottom) / 2});
        return POINT{p.x, p.y};
    }
    // The dialog moved away from the toolbars and brought to the front.
    static void PlaceForDragging(TdxBarCustomizationForm* dialog) {
        // Only the place changes, the size is kept. The real pointer hits whatever window is on
        // top, so the dialog must not cover the toolbars that serve as targets.
        dialog->SetBounds(420, 220, dialog->Width(), dialog->Height());
        SetForegroundWindow(dialog->Handle());
        // Waits for the change to take effect, since the input that follows is real and depends on
        // the window order.
        EXPECT_TRUE(PumpApplicationUntil([&] { return GetForegroundWindow() == dialog->Handle(); }));
    }

    TListDesigner designer;
    bool designing = false;
    // These pointers are not cleared when a test deletes the command. What is needed afterwards,
    // such as a name, has to be read before.
    TdxBarButton* customOnly = nullptr;
    TdxBarButton* echo = nullptr;
    TdxBarButton* cut = nullptr;
    TdxBarButton* copy = nullptr;
    TdxBarButton* never = nullptr;
    TdxBarButton* paste = nullptr;
};

// "Custom only" comes last because the constructor makes it after the nine loaded buttons.
const std::vector<std::wstring> fileCommands{L"B0", L"B1", L"B2", L"B3", L"B4", L"B5", L"B6", L"B7", L"B8", L"Custom only"};

// ---------------------------------------------------------------------------
// The Commands page at run time
// ---------------------------------------------------------------------------

TEST(CommandsPage, ListsTheVisibleCategoriesAndTheCommandsOfTheSelectedOne) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(f.Entries(dialog->lbCategories), (std::vector<std::wstring>{L"File", L"Edit"}))
        << "the hidden category is not listed";
    EXPECT_EQ(dialog->lbCategories->ItemIndex(), 0);
    EXPECT_EQ(dialog->SelectedCategory(), 0);
    EXPECT_EQ(f.Entries(dialog->lbItems), fileCommands);
    // At run time a single command can be picked; the tests of clearing check the difference from
    // designing.
    EXPECT_FALSE(dialog->lbItems->MultiSelect());
    const TRect entry = dialog->lbItems->ItemRect(0);
    EXPECT_EQ(entry.bottom - entry.top, 22);

    // Entry 1 of the list stands for category 2, because "Effect" at index 1 is not listed. Taking
    // the list position for the category would show Echo here.
    CommandsForm::PickCategory(dialog, L"Edit");
    EXPECT_EQ(dialog->SelectedCategory(), 2) << "the manager's index of the second listed category";
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Cut", L"Copy", L"Paste"}))
        << "an item that is never shown is not listed";

    // A change of a listed command updates its entry; one that moves to
    // another category leaves the list; the list follows new commands.
    f.copy->SetCaption(L"Copy all");
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Cut", L"Copy all", L"Paste"}));
    // "Edit" is on show, so a command that moves to "File" has to disappear without any click in
    // the dialog.
    f.cut->SetCategory(0);
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Copy all", L"Paste"}));
    // NewItem sets the caption and category after the item is made, so the list has to follow
    // these changes and not just the creation.
    f.NewItem(L"Select all", 2, L"");
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Copy all", L"Paste", L"Select all"}));
    // A command that is never shown any more leaves; shown again, it is
    // back in its place.
    f.paste->SetVisible(ivNever);
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Copy all", L"Select all"}));
    f.paste->SetVisible(ivAlways);
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Copy all", L"Paste", L"Select all"}));
}

TEST(CommandsPage, SelectingACommandShowsItsDescriptionAndSelectsIt) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PickCategory(dialog, L"Edit");
    struct Case {
        int entry;
        TdxBarItem* item;
        const wchar_t* description;
    } cases[] = {
        {0, f.cut, L"Removes the selection and keeps it"},
        {1, f.copy, L""},
        {2, f.paste, L"Puts back what was kept"},
    };
    // Copy has no description and stands between two commands that have one, so text left over
    // from Cut would show up.
    for (const Case& c : cases) {
        CommandsForm::PickCommands(dialog, {c.entry});
        EXPECT_EQ(dialog->DescriptionLabel->Caption(), c.description) << c.entry;
        EXPECT_EQ(dialog->GetItem(), c.item);
        EXPECT_TRUE(f.manager->IsSelectedObject(c.item)) << "the run-time controller has it";
    }
    EXPECT_EQ(dialog->LabelDescription->Caption(), L"Description  ");
    // Paste was picked last and its description is on show, so the change of category has to blank
    // the label.
    CommandsForm::PickCategory(dialog, L"File");
    EXPECT_EQ(dialog->DescriptionLabel->Caption(), L"") << "no command selected in the new category";
}

// A command picked far down a long list stays picked and in view when the
// list is filled again, and when the selection comes from elsewhere.
TEST(CommandsPage, ThePickedCommandIsKeptAndScrolledIntoViewWhenTheListIsFilledAgain) {
    CommandsForm f;
    // Makes 40 entries with the ten of "File", enough to need scrolling.
    for (int i = 0; i < 30; ++i) f.NewItem(L"More " + IntToStr(i), 0, L"");
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TListBox* list = dialog->lbItems;
    // The division drops a partly visible last row, so an entry counts as in view when its whole
    // row fits.
    const int rows = list->ClientHeight() / list->ItemHeight();
    // With 10 rows and top index 0, entry 9 is in view and entry 10 is not.
    const auto inView = [&](int entry) { return entry >= list->TopIndex() && entry < list->TopIndex() + rows; };
    struct Case {
        const char* name;
        std::function<void(TdxBarItem* picked)> change;
    } cases[] = {
        {"a new command of the category", [&](TdxBarItem*) { f.NewItem(L"Newest", 0, L""); }},
        {"a command of another category", [&](TdxBarItem*) { f.NewItem(L"Elsewhere", 2, L""); }},
        {"the designer's selection", [&](TdxBarItem* picked) {
             // Mode 2 selects the given object alone: the pick goes to a command of another
             // category first and then comes back from outside the list.
             f.manager->ChangeSelection(f.cut, 2);
             f.manager->ChangeSelection(picked, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Third from the end: entry 37 of 40 in the first round, then 38, since "Newest" has made
        // the list one longer.
        const int entry = list->Items()->Count() - 3;
        ASSERT_GE(entry, rows) << "the list is not longer than its window";
        CommandsForm::PickCommands(dialog, {entry});
        // Remembered as an object, because its position may change when the list is filled again.
        TdxBarItem* picked = dialog->GetItem(entry);
        // Scrolls the pick out of sight on purpose; otherwise a list that did nothing at all would
        // pass.
        list->SetTopIndex(0);
        ASSERT_FALSE(inView(entry));
        c.change(picked);
        EXPECT_EQ(dialog->GetItem(), picked) << "the pick was dropped";
        EXPECT_TRUE(inView(list->ItemIndex())) << "top " << list->TopIndex() << ", entry " << list->ItemIndex();
    }
}

TEST(CommandsPage, OnlyTheAreaBelowTheLastEntryIsErasedInTheItemColour) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PickCategory(dialog, L"Edit");
    TListBox* list = dialog->lbItems;
    RECT client{};
    GetClientRect(list->Handle(), &client);
    const int below = list->ItemRect(2).bottom;
    // The samples are taken 2 pixels below the last entry and on the last line of the window, so
    // there must be free space between the two.
    ASSERT_LT(below + 4, client.bottom) << "room below the entries";
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen's DC, because a new memory DC holds a monochrome bitmap and one
    // matching it could not keep the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Fills the bitmap beforehand; a pixel that still has this colour afterwards was not touched
    // by the erasing.
    const COLORREF marker = RGB(1, 2, 3);
    HBRUSH brush = CreateSolidBrush(marker);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    // The message carries the DC to erase, so the list paints into the bitmap and the result can
    // be read without the screen.
    SendMessageW(list->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const COLORREF expected =
        ColorToRGB(dialog->GetPainterClass()->GetItemColor(false, f.paste));
    EXPECT_EQ(GetPixel(dc, 5, below + 2), expected) << "below the last entry";
    EXPECT_EQ(GetPixel(dc, 5, client.bottom - 1), expected);
    EXPECT_EQ(GetPixel(dc, 5, 3), marker) << "the entries are left to their own drawing";
    EXPECT_EQ(GetPixel(dc, 5, below - 2), marker);
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// Drags with the real pointer: the command list's press waits in the
// system's drag detection, then the bars' drag loop takes over.
TEST(CommandsPage, DraggingACommandOntoAToolbarAddsItThereAndReleasingOffEveryBarChangesNothing) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PickCategory(dialog, L"Edit");
    CommandsForm::PlaceForDragging(dialog);
    // Taken before the first drag, to compare both toolbars with their state before any drop.
    const std::vector<std::wstring> tools = f.Links(f.tools), extra = f.Links(f.extra);

    // Off every bar: onto the dialog's own description.
    const TPoint inDialog = dialog->DescriptionLabel->ClientToScreen(TPoint{10, 5});
    ASSERT_TRUE(testsupport::DragWithRealInputFromThread(CommandsForm::EntryPoint(dialog->lbItems, 0),
                                                         POINT{inDialog.x, inDialog.y}));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(f.Links(f.tools), tools);
    EXPECT_EQ(f.Links(f.extra), extra);
    // Looks beyond the two toolbars compared above: no link to Cut was made anywhere.
    EXPECT_EQ(f.cut->GetLinkCount(), 0);
    EXPECT_FALSE(f.manager->IsDragging());

    // Onto the first half of the Tools toolbar's second button.
    ASSERT_TRUE(testsupport::DragWithRealInputFromThread(CommandsForm::EntryPoint(dialog->lbItems, 2),
                                                         CommandsForm::LinkPoint(f.tools, 1),
                                                         f.manager->GetCaptureWindow()));
    // Pumps until the drop has made its link, instead of counting on it being there when the
    // gesture returns.
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.paste->GetLinkCount() == 1; }));
    std::vector<std::wstring> expected = tools;
    // The release in the first quarter of link 1 puts Paste before that link: from a, b, c it
    // makes a, Paste, b, c.
    expected.insert(expected.begin() + 1, L"Paste");
    EXPECT_EQ(f.Links(f.tools), expected);
    EXPECT_EQ(f.Links(f.extra), extra);
    EXPECT_TRUE(dxBarCustomizingForm() == dialog) << "the dialog stays open";
}

// A quick hand: the press, then the pointer to `to` and the release sent
// at once, so that the release already waits when the drag begins and no
// move comes after the one that started it. Whether the window thread took
// the press and the gesture ended with the button up and no capture.
bool QuickDrag(POINT from, POINT to) {
    // The pointer is in place before the gesture, so the press is the first thing the gesture
    // sends.
    if (!testsupport::MovePointerTo(from)) return false;
    testsupport::TGestureFromThread gesture;
    // The input comes from another thread because the window thread must stay free to handle the
    // press and run the drag.
    return gesture.Run([&](testsupport::TGestureFromThread& g) {
        if (!g.Press()) return false;
        INPUT input = testsupport::PointerMoveInput(to);
        // Queued without waiting for the window to handle it; a pause between move and release
        // would take away the very situation under test.
        SendInput(1, &input, sizeof(input));
        g.Release();
        return true;
    });
}

// A command from the list (which waits in the system's drag detection) and
// a toolbar's button (whose window starts the drag on the move) land where
// the pointer is released.
TEST(CommandsPage, AQuickDragDropsWhereThePointerIsReleased) {
    struct Case {
        const char* name;
        bool fromList;  // else the first button of Tools
    };
    // Each case gets a form of its own, as the drop changes the toolbars.
    for (const Case& c : {Case{"a command from the list", true}, Case{"a toolbar's button", false}}) {
        CommandsForm f;
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr) << c.name;
        CommandsForm::PickCategory(dialog, L"Edit");
        CommandsForm::PlaceForDragging(dialog);
        std::vector<std::wstring> tools = f.Links(f.tools), extra = f.Links(f.extra);
        const POINT from = c.fromList ? CommandsForm::EntryPoint(dialog->lbItems, 2) : CommandsForm::LinkPoint(f.tools, 0);
        const std::wstring moved = c.fromList ? L"Paste" : tools.front();
        // A toolbar's button is moved and leaves Tools, while a command from the list leaves Tools
        // as it was.
        if (!c.fromList) tools.erase(tools.begin());
        // The release falls in the first quarter of Extra's first link, so the dropped command
        // becomes the first.
        extra.insert(extra.begin(), moved);
        ASSERT_TRUE(QuickDrag(from, CommandsForm::LinkPoint(f.extra, 0))) << c.name;
        EXPECT_TRUE(PumpApplicationUntil([&] { return f.Links(f.extra) == extra; })) << c.name;
        // Compares again after the wait, so that a failure prints both lists and not just a false
        // condition.
        EXPECT_EQ(f.Links(f.extra), extra) << c.name << ": dropped before the button under the release";
        EXPECT_EQ(f.Links(f.tools), tools) << c.name;
        EXPECT_FALSE(f.manager->IsDragging()) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Designing: the category commands
// ---------------------------------------------------------------------------

TEST(CategoryCommands, DeleteIsOfferedWithMoreThanOneCategoryAndDeletableCommandsOnly) {
    struct Case {
        const char* name;
        bool oneCategory;
        bool refuseOne;
        bool expected;
    } cases[] = {
        {"three categories", false, false, true},
        {"one category", true, false, false},
        {"a command the designer keeps", false, true, false},
    };
    for (const Case& c : cases) {
        CommandsForm f;
        if (c.oneCategory) {
            // From the back, because deleting category 1 first would move "Edit" down to 1.
            f.manager->Categories()->Delete(2);
            f.manager->Categories()->Delete(1);
        }
        // The manager's first item belongs to "File", the category selected when the dialog opens.
        if (c.refuseOne) f.designer.keep = f.manager->GetItems(0);
        TdxBarCustomizationForm* dialog = f.OpenDesigning();
        ASSERT_NE(dialog, nullptr) << c.name;
        // Called as the menu does on opening, which brings the enabled states up to date.
        dialog->CategoriesPopupMenuPopup();
        EXPECT_EQ(dialog->CategoriesDelete->Enabled(), c.expected) << c.name;
        EXPECT_EQ(dialog->CanDeleteCategory(), c.expected) << c.name;
        EXPECT_TRUE(dialog->CategoriesInsert->Enabled()) << c.name;
        TDialogScript script;
        script.AnswerMessageBox(IDOK);
        const int count = f.manager->Categories()->Count();
        // Called directly even where the command is disabled: then it must neither ask nor delete,
        // although OK stands ready as the answer.
        dialog->CategoriesDeleteClick();
        EXPECT_EQ(script.MessageBoxes().size(), c.expected ? 1u : 0u) << c.name;
        EXPECT_EQ(f.manager->Categories()->Count(), c.expected ? count - 1 : count) << c.name;
    }
}

TEST(CategoryCommands, DeleteAsksWithTheNameAndTakesTheCommandsWithIt) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(f.Entries(dialog->lbCategories), (std::vector<std::wstring>{L"File", L"Effect", L"Edit"}))
        << "every category while designing";
    CommandsForm::PickCategory(dialog, L"Edit");
    TDialogScript script;
    // Cancel comes first, so the unchanged counts can be checked before the category really goes.
    script.AnswerMessageBox(IDCANCEL);
    dialog->CategoriesDeleteClick();
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Are you sure you want to delete the 'Edit' category?");
    EXPECT_EQ(script.MessageBoxes()[0].Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(f.manager->Categories()->Count(), 3);
    // Four and not three, since Never belongs to the category too.
    EXPECT_EQ(f.ItemsOf(2).size(), 4u);

    // The last category goes: the one before it is selected and listed.
    TdxBarItem* tools0 = f.tools->ItemLinks()->GetItem(0)->Item();
    // Gives the designer a selection outside the doomed category, so its replacement by the
    // manager can be seen.
    f.designer.selected = {tools0};
    // Read now, because the item behind the pointer is gone after the deletion.
    const std::wstring pasteName = f.paste->Name();
    script.AnswerMessageBox(IDOK);
    dialog->CategoriesDeleteClick();
    EXPECT_EQ(f.Entries(dialog->lbCategories), (std::vector<std::wstring>{L"File", L"Effect"}));
    EXPECT_EQ(f.manager->GetItemByName(pasteName), nullptr) << "the category's commands are freed";
    // Place 2 no longer exists with two categories left, so the selection drops to 1, "Effect".
    EXPECT_EQ(dialog->lbCategories->ItemIndex(), 1);
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Echo"}));
    EXPECT_EQ(f.designer.selected, (std::set<TObject*>{f.manager})) << "the manager is selected instead";

    // A category in the middle goes: the same place is selected.
    f.manager->Categories()->Add(L"Last");
    // The category was added to the manager directly; this makes the dialog list it before it is
    // picked or counted on.
    dialog->RefreshLists();
    CommandsForm::PickCategory(dialog, L"Effect");
    script.AnswerMessageBox(IDOK);
    dialog->CategoriesDeleteClick();
    EXPECT_EQ(f.Entries(dialog->lbCategories), (std::vector<std::wstring>{L"File", L"Last"}));
    // "File", "Effect", "Last" becomes "File", "Last": place 1 stays selected and now holds
    // "Last".
    EXPECT_EQ(dialog->lbCategories->ItemIndex(), 1);
}

TEST(CategoryCommands, AddInsertAndRenameGoThroughTheNameDialog) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    // Collects the title of each name dialog in turn, to be compared in one go at the end.
    std::vector<std::wstring> captions;
    CommandsForm::PickCategory(dialog, L"Effect");
    // The answer is prepared before the click that opens the dialog. "Effect" is selected, yet the
    // new category goes to the end.
    AnswerNameDialog({Type(L"Tools")}, &captions);
    dialog->CategoriesAddClick();
    EXPECT_EQ(f.Entries(dialog->lbCategories), (std::vector<std::wstring>{L"File", L"Effect", L"Edit", L"Tools"}));
    EXPECT_EQ(dialog->SelectedCategory(), 3) << "the new category is selected";
    EXPECT_TRUE(f.Entries(dialog->lbItems).empty());

    CommandsForm::PickCategory(dialog, L"Edit");
    AnswerNameDialog({Type(L"Misc")}, &captions);
    // Unlike adding, inserting takes the selected place: "Misc" becomes 2 and "Edit" moves from 2
    // to 3.
    dialog->CategoriesInsertClick();
    EXPECT_EQ(f.Entries(dialog->lbCategories),
              (std::vector<std::wstring>{L"File", L"Effect", L"Misc", L"Edit", L"Tools"}));
    EXPECT_EQ(dialog->SelectedCategory(), 2);
    // The number stored with the command has to move along from 2 to 3, or Cut would end up in
    // "Misc".
    EXPECT_EQ(f.cut->Category(), 3) << "the commands stay with their category";

    CommandsForm::PickCategory(dialog, L"Edit");
    AnswerNameDialog({[](TdxBarNameEd* d) {
                         // Checked inside the answer, since the proposed text can be seen only
                         // while the dialog is open.
                         EXPECT_EQ(d->EName->Text(), L"Edit") << "the name proposed for a rename";
                         d->EName->SetText(L"Editing");
                         return true;
                     }},
                     &captions);
    dialog->CategoriesRenameClick();
    EXPECT_EQ(f.manager->Categories()->Strings(3), L"Editing");
    EXPECT_EQ(f.Entries(dialog->lbCategories)[3], L"Editing");
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Cut", L"Copy", L"Paste"}));

    AnswerNameDialog({Type(L"Never", false)}, &captions);
    dialog->CategoriesAddClick();
    EXPECT_EQ(f.manager->Categories()->Count(), 5) << "Cancel adds nothing";
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Add Category", L"Insert Category", L"Rename Category",
                                                   L"Add Category"}));
}

TEST(CategoryCommands, ThePopupShowsAndSetsTheCategorysVisibility) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const wchar_t* category;
        bool visible;
    } cases[] = {{L"Effect", false}, {L"Edit", true}};
    for (const Case& c : cases) {
        CommandsForm::PickCategory(dialog, c.category);
        dialog->CategoriesPopupMenuPopup();
        EXPECT_EQ(dialog->CategoriesVisible->Down(), c.visible) << c.category;
        EXPECT_TRUE(dialog->CategoriesItemsVisible->Enabled());
        // The visibility of the category itself and that of its items are separate: "Effect" is
        // hidden, yet its items still count as always visible.
        EXPECT_EQ(dialog->CategoriesItemsVisible->ItemIndex(), static_cast<int>(ivAlways));
    }
    // Edit is selected: hide it, and show its items only while customizing.
    dialog->CategoriesVisible->SetDown(false);
    // The handler takes the new state from the button, so SetDown has to come first.
    dialog->CategoriesVisibleClick();
    EXPECT_FALSE(f.manager->GetCategoryVisible(2));
    // The entries stand in the order of the visibility values, as the cast of ivAlways above
    // relies on; entry 1 is ivInCustomizing.
    dialog->CategoriesItemsVisible->SetItemIndex(1);
    dialog->CategoriesItemsVisibleChange();
    EXPECT_EQ(f.manager->GetCategoryItemsVisible(2), ivInCustomizing);
    EXPECT_TRUE(f.manager->GetCategoryVisible(1) == false && f.manager->GetCategoryItemsVisible(1) == ivAlways)
        << "the other category is untouched";
}

// ---------------------------------------------------------------------------
// Designing: the command commands
// ---------------------------------------------------------------------------

// Designing the list selects many entries, at run time one: Clear takes
// every command of the category either way.
TEST(ItemCommands, ClearAsksOnceAndDeletesEveryCommandOfTheCategory) {
    for (const bool designing : {true, false}) {
        SCOPED_TRACE(designing ? "designing" : "at run time");
        CommandsForm f;
        TdxBarCustomizationForm* dialog = designing ? f.OpenDesigning() : f.Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lbItems->MultiSelect(), designing);
        // A single picked command must not narrow the clearing down to that one.
        if (!designing) CommandsForm::PickCommands(dialog, {2});
        dialog->UpdateItemActions();
        EXPECT_TRUE(dialog->aClearItemList->Enabled());
        TDialogScript script;
        script.AnswerMessageBox(IDCANCEL);
        dialog->aClearItemList->Execute();
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        EXPECT_EQ(script.MessageBoxes()[0].Text,
                  L"Are you sure you want to delete all commands in the 'File' category?");
        EXPECT_EQ(script.MessageBoxes()[0].Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
        // After Cancel all ten commands are still there.
        EXPECT_EQ(f.ItemsOf(0).size(), fileCommands.size());

        script.AnswerMessageBox(IDOK);
        dialog->aClearItemList->Execute();
        // The script keeps the earlier question as well, so two in total means one for this run.
        EXPECT_EQ(script.MessageBoxes().size(), 2u) << "one question for all the commands";
        EXPECT_TRUE(f.ItemsOf(0).empty());
        EXPECT_TRUE(f.Entries(dialog->lbItems).empty());
        // The buttons on Tools belong to "File", so clearing that category empties the toolbar.
        EXPECT_EQ(f.tools->ItemLinks()->Count(), 0) << "their links went with them";
        EXPECT_EQ(f.ItemsOf(2), (std::vector<std::wstring>{L"Cut", L"Copy", L"Never", L"Paste"}));
        EXPECT_FALSE(dialog->aClearItemList->Enabled()) << "nothing left to clear";
    }
}

// At run time the picked command is in the run-time selection: freed, it
// leaves that selection while it is partly gone already, and the list's
// selection follows. No entry of a command being freed is drawn then, be
// it cleared with its category or freed by code.
TEST(ItemCommands, NoEntryIsDrawnForACommandBeingFreed) {
    struct Case {
        const char* name;
        void (*free)(TdxBarCustomizationForm* dialog);
        std::size_t entriesLeft;
    } cases[] = {
        {"cleared",
         [](TdxBarCustomizationForm* dialog) {
             TDialogScript script;
             script.AnswerMessageBox(IDOK);
             dialog->aClearItemList->Execute();
         },
         0},
        {"freed by code",
         [](TdxBarCustomizationForm* dialog) {
             // The list's entries carry the commands themselves. Freeing one here goes past the
             // dialog's actions, so the dialog learns of it only through the manager.
             static_cast<TdxBarItem*>(dialog->lbItems->Items()->Objects(dialog->lbItems->ItemIndex()))->Free();
         },
         fileCommands.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandsForm f;
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr);
        CommandsForm::PickCommands(dialog, {2});
        TListBox* list = dialog->lbItems;
        // A copy of the dialog's own handler: the wrapper calls it for ordinary entries and the
        // guard puts it back.
        const auto draw = list->OnDrawItem;
        int drawnWhileFreed = 0;
        list->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
            auto* command = static_cast<TComponent*>(list->Items()->Objects(index));
            // A command has this state while it is being destroyed. Its entry is counted and left
            // undrawn, because the real handler would read a half-destroyed object.
            if (command && command->HasState(csDestroying)) {
                ++drawnWhileFreed;
                return;
            }
            draw(control, index, rect, state);
        };
        // The wrapper refers to locals of this round. Declared after them and after the form, the
        // guard runs first and takes the wrapper out while they still exist.
        const TScopeGuard restore([&] { list->OnDrawItem = draw; });
        c.free(dialog);
        EXPECT_EQ(drawnWhileFreed, 0);
        // The list must not let the pick slide on to the command that moves up into the free
        // place.
        EXPECT_EQ(list->ItemIndex(), -1) << "the freed command is no longer picked";
        EXPECT_EQ(f.Entries(list).size(), c.entriesLeft);
    }
}

TEST(ItemCommands, EnabledStatesFollowTheSelection) {
    CommandsForm f;
    // Made after the form's own commands, so it is the last entry of "Edit", number 3, and the one
    // with a submenu to edit.
    auto* sub = new TdxBarSubItem(f.form.get());
    sub->SetCaption(L"More");
    sub->SetCategory(2);
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PickCategory(dialog, L"Edit");
    ASSERT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Cut", L"Copy", L"Paste", L"More"}));
    // Moving is offered when at least one picked command can move: {0, 2} goes up because of entry
    // 2, although entry 0 is at the top. {2, 3} fills the end and cannot go down. The submenu
    // editor needs the submenu as the single pick, so {3} has it and {2, 3} does not.
    struct Case {
        std::vector<int> entries;
        bool up, down, remove, subMenu;
    } cases[] = {
        {{}, false, false, false, false},      {{0}, false, true, true, false},
        {{3}, true, false, true, true},        {{0, 1}, false, true, true, false},
        {{2, 3}, true, false, true, false},    {{0, 2}, true, true, true, false},
        {{1}, true, true, true, false},
    };
    for (const Case& c : cases) {
        CommandsForm::PickCommands(dialog, c.entries);
        const std::string name = "entries " + std::to_string(c.entries.size()) +
                                 (c.entries.empty() ? "" : " from " + std::to_string(c.entries.front()));
        EXPECT_EQ(dialog->aMoveUpItem->Enabled(), c.up) << name;
        EXPECT_EQ(dialog->aMoveDownItem->Enabled(), c.down) << name;
        EXPECT_EQ(dialog->aDeleteItem->Enabled(), c.remove) << name;
        EXPECT_EQ(dialog->aSubMenuEditor->Enabled(), c.subMenu) << name;
        EXPECT_TRUE(dialog->aAddItem->Enabled()) << name;
    }
    // The designer keeps Copy: it cannot be deleted, nor the list cleared.
    f.designer.keep = f.copy;
    CommandsForm::PickCommands(dialog, {0, 1});
    // Cut alone could go, but one command that must stay blocks the deletion of the whole
    // selection.
    EXPECT_FALSE(dialog->aDeleteItem->Enabled());
    EXPECT_FALSE(dialog->aClearItemList->Enabled());
    // The popup's entries take the actions' states.
    dialog->CommandsPopupMenuPopup();
    EXPECT_FALSE(dialog->CommandsDelete->Enabled());
    // Entries 0 and 1 are at the top already, so only the way down is open.
    EXPECT_FALSE(dialog->CommandsMoveUp->Enabled());
    EXPECT_TRUE(dialog->CommandsMoveDown->Enabled());
}

TEST(ItemCommands, MovingKeepsTheSelectedCommandsTogetherAmongTheListedOnes) {
    struct Case {
        const char* name;
        std::vector<int> entries;
        // -1 moves towards the start of the list, 1 towards its end.
        int direction;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"the last one up", {2}, -1, {L"Cut", L"Paste", L"Copy"}},
        {"the first one up stays", {0}, -1, {L"Cut", L"Copy", L"Paste"}},
        {"the first one down", {0}, 1, {L"Copy", L"Cut", L"Paste"}},
        {"two apart up", {0, 2}, -1, {L"Cut", L"Paste", L"Copy"}},
        {"two apart down", {0, 2}, 1, {L"Copy", L"Cut", L"Paste"}},
        {"two at the end down stay", {1, 2}, 1, {L"Cut", L"Copy", L"Paste"}},
    };
    for (const Case& c : cases) {
        CommandsForm f;
        TdxBarCustomizationForm* dialog = f.OpenDesigning();
        ASSERT_NE(dialog, nullptr) << c.name;
        // An item of another category stands between Cut and Copy in the
        // manager's list; it keeps its place.
        f.manager->ItemList()->Move(f.echo->GetIndexInManager(), f.copy->GetIndexInManager());
        // Taken after the rearrangement, as the place that the moves must leave alone.
        const int echoIndex = f.echo->GetIndexInManager();
        CommandsForm::PickCategory(dialog, L"Edit");
        CommandsForm::PickCommands(dialog, c.entries);
        // With {0, 2} up, Cut is first and stays while Paste passes Copy, giving Cut, Paste, Copy.
        // With {0, 2} down, Paste is last and stays while Cut passes Copy, giving Copy, Cut,
        // Paste.
        dialog->MoveSelected(c.direction);
        std::vector<std::wstring> edit = f.ItemsOf(2);
        // ItemsOf includes the command the dialog does not list, so it is taken out before
        // comparing.
        edit.erase(std::find(edit.begin(), edit.end(), L"Never"));
        EXPECT_EQ(edit, c.expected) << c.name;
        EXPECT_EQ(f.Entries(dialog->lbItems), c.expected) << c.name << ": the list follows";
        EXPECT_EQ(f.echo->GetIndexInManager(), echoIndex) << c.name;
    }
}

TEST(ItemCommands, DeleteFreesTheSelectedCommandsAndSelectsTheNextOne) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PickCategory(dialog, L"Edit");
    CommandsForm::PickCommands(dialog, {0, 1});
    dialog->aDeleteItem->Execute();
    EXPECT_EQ(f.ItemsOf(2), (std::vector<std::wstring>{L"Never", L"Paste"}));
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Paste"}));
    // Paste has moved up to place 0, where the first deleted command stood.
    EXPECT_TRUE(dialog->lbItems->Selected(0)) << "the next command is selected";
    EXPECT_EQ(f.designer.selected.count(f.paste), 1u) << "and handed to the designer";
}

// The commands picked in the list reach the designer as one list that
// replaces its selection; picking none selects the manager.
TEST(ItemCommands, ThePickedCommandsReplaceTheDesignersSelectionAndNoneSelectsTheManager) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PickCategory(dialog, L"Edit");
    // A selection from another category, which a mere addition of the picked commands would leave
    // in the set.
    f.designer.selected = {f.echo};
    CommandsForm::PickCommands(dialog, {0, 2});
    EXPECT_EQ(f.designer.selected, (std::set<TObject*>{f.cut, f.paste}));
    CommandsForm::PickCommands(dialog, {1});
    EXPECT_EQ(f.designer.selected, (std::set<TObject*>{f.copy}));
    // With nothing picked the selection does not become empty: the manager takes the commands'
    // place.
    CommandsForm::PickCommands(dialog, {});
    EXPECT_EQ(f.designer.selected, (std::set<TObject*>{f.manager}));
}

// At design time a command dragged from the list onto another category's
// entry moves to that category.
TEST(ItemCommands, DroppingACommandOnTheCategoryListMovesItThere) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PickCategory(dialog, L"Edit");
    CommandsForm::PlaceForDragging(dialog);
    // While designing each category is listed, so entry 1 is also the manager's category 1,
    // "Effect".
    ASSERT_TRUE(testsupport::DragWithRealInputFromThread(CommandsForm::EntryPoint(dialog->lbItems, 0),
                                                         CommandsForm::EntryPoint(dialog->lbCategories, 1)));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(f.cut->Category(), 1);
    // A drop on the category list must not be taken for one on a toolbar.
    EXPECT_EQ(f.cut->GetLinkCount(), 0) << "no link made";
    EXPECT_EQ(dialog->SelectedCategory(), 1) << "the list shows the command's new category";
    // Echo was made before Cut, and the list keeps the manager's order.
    EXPECT_EQ(f.Entries(dialog->lbItems), (std::vector<std::wstring>{L"Echo", L"Cut"}));

    // Released over the empty part of the category list: nothing changes.
    const TRect last = dialog->lbCategories->ItemRect(2);
    // 30 pixels below the last entry the point is still meant for the list but for no category.
    const TPoint empty = dialog->lbCategories->ClientToScreen(TPoint{20, last.bottom + 30});
    ASSERT_TRUE(testsupport::DragWithRealInputFromThread(CommandsForm::EntryPoint(dialog->lbItems, 0),
                                                         POINT{empty.x, empty.y}));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    // The list now shows "Effect", so entry 0, the one dragged this time, is Echo.
    EXPECT_EQ(f.echo->Category(), 1);
    EXPECT_EQ(dialog->SelectedCategory(), 1);
}

// Real keys while designing: Ctrl+Down and Ctrl+Up move the selected
// command, Del deletes it; Del in the category list asks about the
// category.
TEST(ItemCommands, RealKeysMoveAndDeleteCommandsAndAskAboutTheCategory) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PickCategory(dialog, L"Edit");
    CommandsForm::PickCommands(dialog, {0});
    SetForegroundWindow(dialog->Handle());
    // Real keys go to the focused window, so the test waits for the focus to arrive before
    // pressing any.
    dialog->lbItems->SetFocus();
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetFocus() == dialog->lbItems->Handle(); }));
    // Cut changes places with Copy, the next listed command, and Never keeps its third place in
    // the manager.
    testsupport::PressKeys({VK_CONTROL, VK_DOWN});
    EXPECT_TRUE(PumpApplicationUntil(
        [&] { return f.ItemsOf(2) == std::vector<std::wstring>{L"Copy", L"Cut", L"Never", L"Paste"}; }));
    EXPECT_TRUE(dialog->lbItems->Selected(1)) << "the moved command stays selected";
    testsupport::PressKeys({VK_CONTROL, VK_UP});
    EXPECT_TRUE(PumpApplicationUntil(
        [&] { return f.ItemsOf(2) == std::vector<std::wstring>{L"Cut", L"Copy", L"Never", L"Paste"}; }));
    // Relies on Cut still being selected after both moves; no entry is picked again in between.
    testsupport::PressKeys({VK_DELETE});
    EXPECT_TRUE(PumpApplicationUntil(
        [&] { return f.ItemsOf(2) == std::vector<std::wstring>{L"Copy", L"Never", L"Paste"}; }));

    TDialogScript script;
    script.AnswerMessageBox(IDCANCEL);
    // The same key acts on the category once the focus is in the other list.
    dialog->lbCategories->SetFocus();
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetFocus() == dialog->lbCategories->Handle(); }));
    testsupport::PressKeys({VK_DELETE});
    // The key is handled while messages are pumped, so the test waits for the question to have
    // been asked before reading its text.
    ASSERT_TRUE(PumpApplicationUntil([&] { return script.MessageBoxes().size() == 1; }));
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Are you sure you want to delete the 'Edit' category?");
    EXPECT_EQ(f.manager->Categories()->Count(), 3);
}

// While designing a category dragged in the list moves there, its
// commands with it.
TEST(CategoryCommands, DraggingACategoryInTheListReordersTheCategories) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.OpenDesigning();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PlaceForDragging(dialog);
    // From the last entry to the first, so that each category changes its number: "Edit" goes from
    // 2 to 0, "File" from 0 to 1 and "Effect" from 1 to 2.
    ASSERT_TRUE(testsupport::DragWithRealInputFromThread(CommandsForm::EntryPoint(dialog->lbCategories, 2),
                                                         CommandsForm::EntryPoint(dialog->lbCategories, 0)));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(f.Entries(dialog->lbCategories), (std::vector<std::wstring>{L"Edit", L"File", L"Effect"}));
    EXPECT_EQ(f.manager->Categories()->Strings(0), L"Edit");
    EXPECT_EQ(f.cut->Category(), 0) << "the commands go with their category";
    // Echo was not dragged, but its category moved one place down.
    EXPECT_EQ(f.echo->Category(), 2);
    EXPECT_EQ(dialog->lbCategories->ItemIndex(), 0) << "the dragged category stays selected";
    // A list left in another drag mode would take the next press in it for a drag.
    EXPECT_EQ(dialog->lbCategories->DragMode(), dmManual) << "dragging is over";
}

// ---------------------------------------------------------------------------
// Leaks
// ---------------------------------------------------------------------------

TEST(Leaks, AHundredRoundsOfSwitchingAndDraggingLeaveNoWindowOrHandle) {
    CommandsForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    CommandsForm::PlaceForDragging(dialog);
    // The dialog's own description serves as the target, off every toolbar, so the rounds do not
    // change the toolbars.
    const TPoint inDialog = dialog->DescriptionLabel->ClientToScreen(TPoint{10, 5});
    int round = 0;
    const auto switchAndDrag = [&] {
            ++round;
            // The Commands page comes last, because the picking and dragging below need its lists
            // on show.
            for (TTabSheet* page : {dialog->tsToolbars, dialog->tsOptions, dialog->tsItems}) {
                dialog->PageControl->SetActivePage(page);
                EXPECT_TRUE(PumpApplicationUntilIdle());
            }
            // Odd rounds pick "Edit" and even ones "File", so the command list is filled anew each
            // time.
            CommandsForm::PickCategory(dialog, round % 2 ? L"Edit" : L"File");
            // Paints the refilled list right away, so that the drawing of its entries is part of
            // each round.
            UpdateWindow(dialog->lbItems->Handle());
            return testsupport::DragWithRealInputFromThread(CommandsForm::EntryPoint(dialog->lbItems, 0),
                                                            POINT{inDialog.x, inDialog.y});
    };
    // Both categories once before counting: each makes what later rounds
    // share.
    ASSERT_TRUE(switchAndDrag());
    EXPECT_TRUE(testsupport::RoundsLeaveNoWindowOrHandle(switchAndDrag, 100));
    // The toolbar still has its six links, so no round dropped a command on it.
    EXPECT_EQ(f.Links(f.tools).size(), 6u);
}

}  // namespace customizecommands_test
