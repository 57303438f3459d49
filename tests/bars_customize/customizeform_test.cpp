// The Customize dialog on a designed toolbar form drawn in the Office11
// style, with scripted message boxes: opening and closing it with the forms
// of every manager disabled meanwhile, its window (styles, vertical-only
// sizing), its pages, the toolbar list with its check boxes and the toolbar
// commands with the name dialog, the entry painters, and what a hundred
// rounds leave.
#include "ui/bars/customize/dxBarCustForm.h"

#include "../support/designedform.h"
#include "../support/namedialoganswerer.h"

#include "../support/barsenvironment.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "../support/menudriver.h"
#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/customize/dxBarNameEd.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/painter/dxBarCustomizationFormPainters.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/painters/dxBarXPPainter.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Opens the Customize dialog on real forms with their own bar managers, pumps the message queue,
// and checks window state, captions, pixels and handle counts. Tests that need the dialog mostly
// build a CustomizeForm, call Open and act on the result through actions, helpers or real input.
// The open dialog is found through the global dxBarCustomizingForm(), so waiting for a close means
// pumping until it returns null. Answers for name dialogs and message boxes have to be queued
// before the action that raises them, because those dialogs run inside that action. The static
// initializer here adds the bars environment without a test asking for it.
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace customizeform_test {

using namespace toolbar_fixture;

// The designed form (designedform.h) with the dialog's helpers.
struct CustomizeForm : DesignedForm {
    // Starts customizing and lets the queue run dry before handing out the dialog, so callers see
    // it after its queued work. The result is null when no dialog is open or it has another type,
    // which is why callers assert on it. The check inside is EXPECT and not ASSERT because a fatal
    // gtest assertion cannot be used in a function that returns a value.
    TdxBarCustomizationForm* Open() {
        manager->SetCustomizing(true);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        return dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    }
    // The captions of the toolbar list, in order.
    std::vector<std::wstring> Listed(TdxBarCustomizationForm* dialog) {
        // The captions are read from the list control anew on each call, so two calls around an
        // action show what the action changed in the dialog and not merely in the manager.
        std::vector<std::wstring> result;
        for (int i = 0; i < dialog->lbBarsList->Items()->Count(); ++i)
            result.push_back(dialog->lbBarsList->Items()->Strings(i));
        return result;
    }
    // Selects the entry of bar the way a click does.
    void SelectEntry(TdxBarCustomizationForm* dialog, TdxBar* bar) {
        // The entries carry their toolbar as the attached object, so the entry is found by pointer
        // and still matches after a rename. Setting the index moves the selection in the list; the
        // helper call then passes it on to the designer, and without it the two could differ.
        const int index = dialog->lbBarsList->Items()->IndexOfObject(bar);
        dialog->lbBarsList->SetItemIndex(index);
        dialog->BarListHelper()->SelectionToDesigner();
    }
};

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

TEST(Opening, CustomizeOpensTheDialogOnceAndDisablesEveryManagersFormUntilClose) {
    CustomizeForm f;
    // A second form with a manager of its own is alive throughout, to show that the disabling
    // reaches forms other than the one being customized.
    CustomizeForm second;
    TdxBarCustomizationForm* dialog = nullptr;
    int shown = 0, hidden = 0;
    // The handlers count through references to locals that end before f does, so the dialog has to
    // be closed inside the test, as it is below. Counting, unlike a flag, also shows a second,
    // unwanted notification.
    f.manager->OnShowCustomizingForm = [&](TObject*) { ++shown; };
    f.manager->OnHideCustomizingForm = [&](TObject*) { ++hidden; };
    // "&Customize..." of the toolbars menu.
    dxBarDesignController()->PopupManager = f.manager;
    // The click handler is given no manager, so the one to customize is put into PopupManager
    // beforehand.
    dxBarDesignController()->CustomizeEntryClick(nullptr);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog->Handle()));
    // A window owned by the form stays above it and is destroyed along with it, which a merely
    // unparented dialog would not be.
    EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), f.form->Handle()) << "owned by the manager's form";
    EXPECT_TRUE(f.manager->IsCustomizing());
    EXPECT_EQ(shown, 1);
    // Again while open: nothing new, and another manager cannot start.
    dxBarShowCustomizingForm(f.manager, true);
    // The refused manager must come out with its customizing state still off. If it kept the state
    // without having a dialog, nothing would later switch it back.
    second.manager->SetCustomizing(true);
    EXPECT_EQ(dxBarCustomizingForm(), dialog);
    EXPECT_FALSE(second.manager->IsCustomizing());
    EXPECT_EQ(shown, 1);
    // Both forms are disabled while the dialog itself stays enabled; were it disabled too, the
    // click on its Close button below could not work.
    EXPECT_FALSE(IsWindowEnabled(f.form->Handle()));
    EXPECT_FALSE(IsWindowEnabled(second.form->Handle()));
    EXPECT_TRUE(IsWindowEnabled(dialog->Handle()));
    EXPECT_EQ(f.manager->Designer(), dialog->SelectionController()) << "the run-time controller is the designer";
    EXPECT_EQ(f.manager->GetCaptureWindow(), dialog->Handle());

    // The close is waited for and not assumed to be finished when the click returns. The dialog
    // pointer is not used after this point, since the form it names is gone once the global one is
    // null.
    ClickControl(dialog->BClose);
    EXPECT_TRUE(PumpApplicationUntil([] { return dxBarCustomizingForm() == nullptr; }));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_FALSE(f.manager->IsCustomizing());
    EXPECT_TRUE(IsWindowEnabled(f.form->Handle()));
    EXPECT_TRUE(IsWindowEnabled(second.form->Handle()));
    EXPECT_EQ(f.manager->Designer(), nullptr);
    EXPECT_EQ(hidden, 1);
    // While customizing, the capture window was the dialog's. Now that the dialog is gone the
    // manager has to name some other window, and the check asks only that there is one.
    EXPECT_NE(f.manager->GetCaptureWindow(), nullptr);
}

TEST(Opening, LeavingCustomizingClosesTheDialogAndADoubleClickOnAnEmptyDockSiteOpensIt) {
    CustomizeForm f;
    TdxDockControl* bottom = f.manager->Bars()->GetDockControl(dsBottom);
    ASSERT_NE(bottom, nullptr);
    // The message is sent and not posted, so the dock site handles it before the call returns and
    // the dialog can be checked without pumping. The point (2, 2) is in client coordinates, near
    // the site's top left corner.
    SendMessageW(bottom->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    ASSERT_NE(dxBarCustomizingForm(), nullptr);
    // Leaving customizing from code takes the dialog down before the call returns, so the next
    // check needs no pumping, unlike a click on Close.
    f.manager->SetCustomizing(false);
    EXPECT_EQ(dxBarCustomizingForm(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(f.form->Handle()));
    f.manager->SetCanCustomize(false);
    // The same message at the same point now has to do nothing, so the permission set on the line
    // before is the one thing that differs between the two halves of the test.
    SendMessageW(bottom->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(dxBarCustomizingForm(), nullptr) << "not when the manager may not be customized";
}

TEST(Opening, TheSelectionBeforeOpeningComesBackAfterClosing) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(f.manager->IsSelectedObject(f.tools)) << "the first toolbar starts selected";
    TdxBarRunTimeSelectionController* controller = dialog->SelectionController();
    // A toolbar replaces the selected toolbar; an item joins it.
    controller->ChangeSelection(f.extra, 0);
    controller->ChangeSelection(f.extra->ItemLinks()->GetItem(0)->Item(), 2);
    // The selection starts as tools alone. After the first call it is extra, after the second
    // extra and its first item, and this third call, which names tools, must leave it out again.
    // The checks below look at the outcome of the whole sequence.
    controller->ChangeSelection(f.tools, 1);
    EXPECT_FALSE(f.manager->IsSelectedObject(f.tools));
    EXPECT_TRUE(f.manager->IsSelectedObject(f.extra));
    EXPECT_TRUE(f.manager->IsSelectedObject(f.extra->ItemLinks()->GetItem(0)->Item()));
    // The spare toolbar was named in none of the calls, so its state has to be the unselected 0.
    EXPECT_EQ(f.manager->SelectionStateOf(f.spare), 0);
    // The list has to stand on extra although the last call named tools, so it must follow the
    // resulting selection and not the latest argument.
    EXPECT_EQ(dialog->lbBarsList->ItemIndex(), dialog->lbBarsList->Items()->IndexOfObject(f.extra))
        << "the list follows the designer";
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

TEST(Window, StylesAndVerticalOnlySizing) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    const HWND wnd = dialog->Handle();
    // The upper half of the style word is compared, as the lower 16 bits have a meaning private to
    // each window class. WS_VISIBLE is masked out because the dialog is already shown and the bit
    // says nothing about how it was created.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE)) & 0xFFFF0000u & ~static_cast<DWORD>(WS_VISIBLE),
              0x84CC0000u);
    // Both bits of the mask have to be set, while other extended bits may come and go without
    // failing the test.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(wnd, GWL_EXSTYLE)) & 0x101u, 0x101u);
    // The whole low word is compared here, so an additional class style fails as well as a missing
    // one.
    EXPECT_EQ(GetClassLongW(wnd, GCL_STYLE) & 0xFFFFu, 0x820u);

    RECT r;
    GetWindowRect(wnd, &r);
    // WM_NCHITTEST takes screen coordinates, which is what GetWindowRect returns. The right and
    // bottom of a RECT lie one past the last pixel, so left + 1 and right - 2 are both the second
    // pixel in from their edge.
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    // Hit codes decide which drag the system starts. A side border that answers HTCLIENT cannot
    // start one, and a corner that answers HTTOP or HTBOTTOM in place of a diagonal code changes
    // the height alone, so the width stays fixed wherever the frame is grabbed.
    struct Case {
        const char* name;
        int x, y;
        LRESULT expected;
    } cases[] = {
        {"left border", r.left + 1, midY, HTCLIENT},      {"right border", r.right - 2, midY, HTCLIENT},
        {"top left corner", r.left + 1, r.top + 1, HTTOP}, {"top right corner", r.right - 2, r.top + 1, HTTOP},
        {"bottom left", r.left + 1, r.bottom - 2, HTBOTTOM}, {"bottom right", r.right - 2, r.bottom - 2, HTBOTTOM},
        {"bottom border", midX, r.bottom - 2, HTBOTTOM},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.expected) << c.name;

    // The height at opening is the lower limit. Asking for 80 less gives the old height back,
    // while 40 more is taken as asked, so the limit works in one direction.
    const int height = dialog->Height();
    EXPECT_EQ(dialog->DesignHeight(), height);
    dialog->SetBounds(dialog->Left(), dialog->Top(), dialog->Width(), height - 80);
    EXPECT_EQ(dialog->Height(), height) << "never below the design height";
    dialog->SetBounds(dialog->Left(), dialog->Top(), dialog->Width(), height + 40);
    EXPECT_EQ(dialog->Height(), height + 40);
}

TEST(Window, AtRunTimeOnlyTheToolbarsCommandsAndOptionsPagesHaveTabs) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::wstring> tabs;
    // Pages without a tab still exist in the page control and are counted by PageCount, so the
    // loop filters by TabVisible. The captions are compared with the blanks they have at both
    // ends.
    for (int i = 0; i < dialog->PageControl->PageCount(); ++i)
        if (dialog->PageControl->Pages(i)->TabVisible()) tabs.push_back(dialog->PageControl->Pages(i)->Caption());
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L" Toolbars ", L" Commands ", L" Options "}));
    EXPECT_EQ(dialog->PageControl->ActivePage(), dialog->tsToolbars);
    EXPECT_EQ(dialog->Caption(), L"Customize");
    EXPECT_EQ(dialog->BClose->Caption(), L"Close");
    EXPECT_FALSE(dialog->BHelp->Visible()) << "no help button by default";
}

TEST(Window, TheDialogsOwnManagerHoldsTheCategoryAndCommandItemsAndStoresOnlyOnDestroy) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TdxBarManager* own = dialog->BarManager1;
    ASSERT_NE(own, nullptr);
    // The dialog has a bar manager of its own for its menus, apart from the one being customized.
    // Its items must not be mistaken for items of the user's toolbars.
    EXPECT_EQ(own->Categories()->Count(), 2);
    EXPECT_EQ(own->Categories()->Strings(0), L"Categories");
    EXPECT_EQ(own->Categories()->Strings(1), L"Commands");
    // The menus: captions in order, group starts before Visible and Delete,
    // before Move Up and SubMenu Editor.
    auto entries = [](TdxBarPopupMenu* menu) {
        std::vector<std::wstring> result;
        for (int i = 0; i < menu->ItemLinks()->Count(); ++i) {
            TdxBarItemLink* link = menu->ItemLinks()->GetItem(i);
            // A link that begins a group gets a bar in front of its caption, so a single
            // comparison covers order, wording and separators. For example, Delete after a
            // separator reads "|Delete", and Delete without one reads "Delete".
            result.push_back((link->BeginGroup() ? L"|" : L"") + link->Item()->Caption());
        }
        return result;
    };
    EXPECT_EQ(entries(dialog->CategoriesPopupMenu),
              (std::vector<std::wstring>{L"Add...", L"Insert...", L"Rename...", L"|Visible", L"Items Visible:",
                                         L"|Delete"}));
    EXPECT_EQ(entries(dialog->CommandsPopupMenu), (std::vector<std::wstring>{L"Add...", L"Delete", L"Clear",
                                                                             L"|Move Up", L"Move Down",
                                                                             L"|SubMenu Editor..."}));
    EXPECT_EQ(dialog->CategoriesItemsVisible->Items()->Count(), 3);
    // The dialog's layout is not moved by the own manager's dock sites.
    EXPECT_EQ(dialog->PageControl->Top(), 0);
    // The page control starts at the top and, with the panel, fills the client height exactly. A
    // dock site taking up any height would break this sum or the check before it.
    EXPECT_EQ(dialog->PageControl->Height() + dialog->Panel1->Height(), dialog->ClientHeight());

    // WM_DESTROY stores the own manager's layout when a store is set.
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring ini = std::wstring(folder) + L"customizeform_test_own.ini";
    // A file left by an earlier run would satisfy the existence check without anything having been
    // stored, so it is removed first.
    DeleteFileW(ini.c_str());
    own->SetIniFileName(ini);
    own->SetStoreInIniFile(true);
    // From here on the test uses its own copy of the path and no longer the dialog's manager,
    // which does not outlive the dialog.
    dialog->Close();
    ASSERT_TRUE(PumpApplicationUntil([] { return dxBarCustomizingForm() == nullptr; }));
    EXPECT_NE(GetFileAttributesW(ini.c_str()), INVALID_FILE_ATTRIBUTES) << "stored as the dialog's window went";
    DeleteFileW(ini.c_str());
}

// The dialog's own manager (its menus) keeps its font when the system's
// menu font changes; the manager being customized follows it.
TEST(Window, TheDialogsOwnManagerIgnoresAChangeOfTheSystemsMenuFont) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TdxBarManager* own = dialog->BarManager1;
    TObjectPtr<TFont> font(new TFont());
    font->SetName(L"Courier New");
    TdxBarManager* const managers[] = {own, f.manager};
    // Both managers are brought to the same state: a font of their own, not the system's, still
    // scaled, with height -11. The different outcome below therefore comes from which manager it
    // is and not from a setting.
    for (TdxBarManager* m : managers) {
        m->SetFont(font.get());
        ASSERT_FALSE(m->UseSystemFont());
        ASSERT_TRUE(m->Scaled());
        m->Font()->SetHeight(-11);
    }
    // The real metrics are copied and one field is changed, so the rest stays plausible for other
    // code that reads them. The scripted parameter is passed as raw bytes, hence the copy into a
    // vector of exactly the structure's size.
    TdxNonClientMetrics metrics = dxSystemInfo()->NonClientMetrics();
    metrics.lfMenuFont.lfHeight = -37;
    std::vector<unsigned char> bytes(sizeof metrics);
    std::memcpy(bytes.data(), &metrics, sizeof metrics);
    // The guard is declared before the facts scope and so runs after it. The scripted metrics are
    // gone by the time the refresh reads them, and the cached values become the real ones again.
    // In the opposite order the refresh would read -37 once more and leave it for later tests.
    const TScopeGuard restore([] { dxSystemInfo()->RefreshParameter(SPI_SETNONCLIENTMETRICS); });
    TSystemFactsScope facts;
    facts.SetSystemParameter(SPI_GETNONCLIENTMETRICS, bytes);
    dxSystemInfo()->RefreshParameter(SPI_SETNONCLIENTMETRICS);
    // This confirms that the cache really took the scripted value. Otherwise the managers would be
    // told of a change that did not happen and the own manager's unchanged height would prove
    // nothing.
    ASSERT_EQ(dxSystemInfo()->NonClientMetrics().lfMenuFont.lfHeight, -37);
    // Each manager is notified directly through the listener interface, so it is certain that the
    // dialog's own manager received the notice and ignored it.
    for (TdxBarManager* m : managers) static_cast<IdxSystemInfoListener&>(*m).Changed(SPI_SETNONCLIENTMETRICS);
    EXPECT_EQ(own->Font()->Height(), -11) << "the dialog's own manager";
    EXPECT_EQ(f.manager->Font()->Height(), -37) << "the customized manager";
}

// The action images of the command buttons come from imgGroups: six small
// pictures, Move Up an arrow up, Move Down one down, Add Item a green plus,
// Delete Item a red cross, each on a transparent ground.
TEST(Window, TheCommandButtonsPicturesAreTheImagesOfTheirActions) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TImageList* images = dialog->imgGroups;
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->Count(), 6);
    EXPECT_EQ(images->Width(), 16);
    const TColor blue = RGB(0, 64, 192), green = RGB(0, 140, 40), red = RGB(200, 24, 24);
    // Each row names a point inside the picture's figure and one outside it. For Delete Item, (8,
    // 8) is where the arms of the cross meet and (8, 1) is the ground between the upper arms. For
    // the two arrows, the points near the top and bottom edge tell up from down.
    const struct {
        const char* name;
        TAction* action;
        int index;
        POINT on, off;
        TColor color;
    } cases[] = {
        {"Move Up", dialog->aMoveUpItem, 2, {8, 2}, {8, 14}, blue},
        {"Move Down", dialog->aMoveDownItem, 3, {8, 13}, {8, 1}, blue},
        {"Add Item", dialog->aAddItem, 4, {8, 8}, {1, 1}, green},
        {"Delete Item", dialog->aDeleteItem, 5, {8, 8}, {8, 1}, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.action->ImageIndex(), c.index);
        ASSERT_NE(c.action->ActionList(), nullptr);
        // An image index means something only together with its list, so both are checked before
        // the picture is drawn from imgGroups.
        EXPECT_EQ(c.action->ActionList()->Images(), images);
        TBitmap bitmap;
        bitmap.SetWidth(16);
        bitmap.SetHeight(16);
        // The bitmap is filled with white, which is none of the three figure colours. A
        // transparent pixel leaves the white in place, while an opaque ground would cover it.
        bitmap.Canvas()->Brush()->SetColor(clWhite);
        bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
        images->Draw(bitmap.Canvas(), 0, 0, c.index);
        HDC dc = bitmap.Canvas()->Handle();
        EXPECT_EQ(GetPixel(dc, c.on.x, c.on.y), static_cast<COLORREF>(c.color));
        EXPECT_EQ(GetPixel(dc, c.off.x, c.off.y), RGB(255, 255, 255)) << "the ground is transparent";
    }
}

// The "Items Visible:" editor of the dialog's category menu took the focus
// from the category list: as the menu closes the focus goes back to the
// list, with the design controller locked meanwhile.
TEST(Window, TheFocusGoingBackToTheDialogFromItsMenusEditorLocksTheDesignController) {
    CustomizeForm f;
    // The category is added before the dialog opens, so that the category list has an entry to
    // select.
    f.manager->Categories()->Add(L"Tools");
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    // The dialog opens on the toolbars page. The page with the category list has to be brought to
    // the front first, as a list on a hidden page is no use as a place for the focus.
    dialog->PageControl->SetActivePage(dialog->tsItems);
    ASSERT_TRUE(PumpApplicationUntilIdle());
    TListBox* list = dialog->lbCategories;
    ASSERT_GT(list->Items()->Count(), 0);
    list->SetItemIndex(0);
    SetForegroundWindow(dialog->Handle());
    ::SetFocus(list->Handle());
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetFocus() == list->Handle(); }));
    int focusedBack = 0;
    bool lockedAtFocus = false;
    // The list's window procedure is wrapped, because the lock is held only around the focus
    // change and has to be sampled at the moment WM_SETFOCUS arrives. Sampling after the menu
    // closed would find it released. Every message is still passed on, so the list behaves as
    // usual.
    TWndMethod listProc = list->WindowProc();
    list->SetWindowProc([&](TMessage& message) {
        if (message.Msg == WM_SETFOCUS) {
            ++focusedBack;
            lockedAtFocus = dxBarDesignController()->IsDesignerModifiedLocked();
        }
        listProc(message);
    });
    // The wrapper refers to locals of this test, so the original procedure is put back before they
    // end; the list itself lives longer than they do.
    const TScopeGuard restoreProc([&] { list->SetWindowProc(listProc); });

    TdxBarPopupMenu* menu = dialog->CategoriesPopupMenu;
    bool editorFocused = false;
    // The callback runs repeatedly while the menu is shown and advances one step at a time: 0
    // opens the editor, 1 waits until the editor's own window has the focus, 2 means the close has
    // been asked for and nothing more is done.
    int state = 0;
    const bool timedOut = testsupport::DriveShownMenu(menu, 300, 300, [&] {
        // Index 4 counts from zero through Add, Insert, Rename and Visible to the "Items Visible:"
        // editor. Inserting an entry ahead of it means changing this number.
        TdxBarItemLink* link = menu->ItemLinks()->GetItem(4);
        auto* control = dynamic_cast<TdxBarWinControl*>(link ? link->Control() : nullptr);
        TCustomdxBarControl* window = menu->GetSubMenuControl();
        // The link's control or the menu's window may not be there yet. Returning leaves the state
        // as it is, so the next call tries again.
        if (!control || !window) return;
        if (state == 0) {
            window->SelectAndActivateControl(control);
            control->Click(false, 0);
            state = 1;
        } else if (state == 1 && GetFocus() && GetFocus() == control->GetWindowHandle()) {
            editorFocused = true;
            // Focus messages from the setup are discarded here, so that the count of 1 expected
            // below stands for the return from the editor alone.
            focusedBack = 0;
            state = 2;
            window->CloseUp(dxBarCloseUpEscape);
        }
    });
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(editorFocused);
    EXPECT_TRUE(PumpApplicationUntil([&] { return GetFocus() == list->Handle(); }));
    EXPECT_EQ(focusedBack, 1);
    EXPECT_TRUE(lockedAtFocus) << "the focus came back with the controller unlocked";
    EXPECT_FALSE(dxBarDesignController()->IsDesignerModifiedLocked()) << "and it is unlocked afterwards";
}

// ---------------------------------------------------------------------------
// Toolbar list and commands
// ---------------------------------------------------------------------------

TEST(ToolbarList, ListsTheToolbarsThatAreNotHiddenWithTheirVisibilityAndSingleSelection) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    // The designed form has a fourth toolbar, Secret, which is absent here and appears in the list
    // in the designing state.
    EXPECT_EQ(f.Listed(dialog), (std::vector<std::wstring>{L"Tools", L"Extra", L"Spare"}));
    EXPECT_FALSE(dialog->lbBarsList->MultiSelect());
    TdxBarCustomizationFormBarListHelper* helper = dialog->BarListHelper();
    // The helper takes an index into the list, so 0 is Tools and 2 is Spare. Spare starts hidden,
    // which lets the test see the toggle work in both directions.
    helper->ToggleBarVisible(0);
    EXPECT_FALSE(f.tools->Visible());
    helper->ToggleBarVisible(2);
    EXPECT_TRUE(f.spare->Visible());
    helper->ToggleBarVisible(0);
    EXPECT_TRUE(f.tools->Visible());
}

TEST(ToolbarList, ARealClickOnACheckBoxHidesItsToolbarAndOneOnTheCaptionOnlySelects) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    // Real input goes to whatever window is in front, so the dialog has to be there before the
    // pointer is moved or a button pressed.
    SetForegroundWindow(dialog->Handle());
    EXPECT_TRUE(PumpApplicationUntil([&] { return GetForegroundWindow() == dialog->Handle(); }));
    TListBox* list = dialog->lbBarsList;
    // The check box is taken to sit in a square as wide as the entry is high. With an entry 16
    // pixels high starting at x = 0, the first point is x = 8, the middle of the box, and the
    // second is x = 36, which is 20 pixels past the square and on the caption.
    const TRect entry = list->ItemRect(1);
    const int height = entry.bottom - entry.top;
    const TPoint box = list->ClientToScreen(TPoint{entry.left + height / 2, (entry.top + entry.bottom) / 2});
    const TPoint caption = list->ClientToScreen(TPoint{entry.left + height + 20, (entry.top + entry.bottom) / 2});
    auto click = [](TPoint p) {
        return testsupport::MovePointerTo(POINT{p.x, p.y}) && testsupport::PressButton(VK_LBUTTON, true) &&
               testsupport::PressButton(VK_LBUTTON, false);
    };
    ASSERT_TRUE(click(box));
    EXPECT_TRUE(PumpApplicationUntil([&] { return !f.extra->Visible(); }));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(f.manager->IsSelectedObject(f.extra));
    // Windows' default double-click time is 500 ms, so a pause of 600 ms makes the next press a
    // click of its own.
    PumpApplicationFor(600);  // no double click with the next press
    ASSERT_TRUE(click(caption));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_FALSE(f.extra->Visible()) << "a single click on the caption does not toggle";
}

// Real keys in the focused toolbar list: Space toggles the selected
// toolbar's check box, Ins opens the name dialog for a new toolbar, Del asks
// before deleting a toolbar of the user's own (Cancel keeps it).
TEST(ToolbarList, RealSpaceInsAndDelKeysToggleAddAndDeleteToolbars) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    SetForegroundWindow(dialog->Handle());
    dialog->lbBarsList->SetFocus();
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetFocus() == dialog->lbBarsList->Handle(); }));
    f.SelectEntry(dialog, f.extra);

    testsupport::PressKeys({VK_SPACE});
    EXPECT_TRUE(PumpApplicationUntil([&] { return !f.extra->Visible(); }));
    testsupport::PressKeys({VK_SPACE});
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.extra->Visible(); }));

    std::vector<std::wstring> captions;
    // The answer is queued before the key is pressed, because the name dialog opens while the key
    // is being handled and the test gets no turn of its own until it closes.
    AnswerNameDialog({Type(L"Keyed")}, &captions);
    testsupport::PressKeys({VK_INSERT});
    ASSERT_TRUE(PumpApplicationUntil([&] { return f.manager->FindBarByCaption(L"Keyed") != nullptr; }));
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Add Toolbar"}));
    TdxBar* keyed = f.manager->FindBarByCaption(L"Keyed");
    EXPECT_EQ(dialog->GetBar(), keyed) << "the new toolbar is selected";
    EXPECT_EQ(f.Listed(dialog).back(), L"Keyed");

    TDialogScript script;
    script.AnswerMessageBox(IDCANCEL);
    // The name dialog took the focus away, so the list needs it back before the next real key;
    // otherwise Del would reach another window.
    SetForegroundWindow(dialog->Handle());
    dialog->lbBarsList->SetFocus();
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetFocus() == dialog->lbBarsList->Handle(); }));
    testsupport::PressKeys({VK_DELETE});
    ASSERT_TRUE(PumpApplicationUntil([&] { return script.MessageBoxes().size() == 1; }));
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Are you sure you want to delete the 'Keyed' toolbar?");
    // The pointer is compared and not just the caption, which shows that Cancel left the very same
    // toolbar in place and did not rebuild it.
    EXPECT_EQ(f.manager->FindBarByCaption(L"Keyed"), keyed);
    // The second answer is queued only once the first box has been counted, so the Cancel and the
    // OK cannot be mixed up.
    script.AnswerMessageBox(IDOK);
    testsupport::PressKeys({VK_DELETE});
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.manager->FindBarByCaption(L"Keyed") == nullptr; }));
    EXPECT_EQ(script.MessageBoxes().size(), 2u);
    EXPECT_EQ(f.Listed(dialog), (std::vector<std::wstring>{L"Tools", L"Extra", L"Spare"}));
}

TEST(ToolbarCommands, EnabledByTheSelectedToolbarsKind) {
    CustomizeForm f;
    // Resetting is allowed on the manager before the dialog opens, so the Reset button is already
    // visible when the first entry is selected.
    f.manager->SetAllowReset(true);
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    f.SelectEntry(dialog, f.tools);
    EXPECT_FALSE(dialog->aRenameToolBar->Enabled()) << "designed toolbars keep their names";
    EXPECT_FALSE(dialog->aDeleteToolBar->Enabled());
    EXPECT_TRUE(dialog->aResetToolBar->Enabled());
    EXPECT_TRUE(dialog->aNewToolBar->Enabled());
    EXPECT_TRUE(dialog->BBarReset->Visible());
    f.tools->SetAllowReset(false);
    // Going to another entry and back makes the dialog work out its actions for tools again, now
    // with the changed AllowReset of that one toolbar.
    f.SelectEntry(dialog, f.extra);
    f.SelectEntry(dialog, f.tools);
    EXPECT_FALSE(dialog->aResetToolBar->Enabled());
}

TEST(ToolbarCommands, NewRenameAndDeleteAToolbarOfTheUsersOwn) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TDialogScript script;
    std::vector<std::wstring> captions;
    // This starts as true so that the check below also fails when the handler never runs, and not
    // only when OK stays enabled for an empty name.
    bool okEnabledForEmpty = true;
    AnswerNameDialog({[&](TdxBarNameEd* d) {
                         EXPECT_EQ(d->EName->Text(), L"Custom 1") << "the proposed name";
                         d->EName->SetText(L"");
                         okEnabledForEmpty = d->BOK->Enabled();
                         d->EName->SetText(L"Custom 1");
                         // Returning true accepts the dialog with the text it holds then, so a
                         // valid name has to be put back after the empty one was tried.
                         return true;
                     }},
                     &captions);
    dialog->aNewToolBar->Execute();
    EXPECT_FALSE(okEnabledForEmpty);
    TdxBar* custom = f.manager->FindBarByCaption(L"Custom 1");
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->Visible());
    EXPECT_FALSE(custom->Predefined());
    EXPECT_EQ(f.Listed(dialog).back(), L"Custom 1");
    EXPECT_EQ(dialog->GetBar(), custom) << "the new toolbar is selected";
    EXPECT_TRUE(dialog->aRenameToolBar->Enabled());
    EXPECT_TRUE(dialog->aDeleteToolBar->Enabled());
    EXPECT_FALSE(dialog->aResetToolBar->Enabled());

    // Another toolbar's caption is refused and the dialog stays; its own
    // caption is accepted.
    AnswerNameDialog({Type(L"Tools"), Type(L"Custom 1")}, &captions);
    // One Execute uses up both queued answers: "Tools" raises the error box and leaves the dialog
    // open, then "Custom 1" closes it. Its own caption must not count as a duplicate, or a rename
    // could not be confirmed unchanged.
    dialog->aRenameToolBar->Execute();
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"A toolbar named 'Tools' already exists. Type another name.");
    EXPECT_EQ(script.MessageBoxes()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(custom->Caption(), L"Custom 1");
    AnswerNameDialog({Type(L"Mine")}, &captions);
    dialog->aRenameToolBar->Execute();
    EXPECT_EQ(custom->Caption(), L"Mine");
    EXPECT_EQ(f.Listed(dialog).back(), L"Mine");
    // One caption is recorded for each answer and not for each dialog opened. The add gives one,
    // the refused and the accepted answer of the first rename give two, and the second rename
    // gives one, which makes four.
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Add Toolbar", L"Rename Toolbar", L"Rename Toolbar",
                                                   L"Rename Toolbar"}));

    // Delete asks with the caption; Cancel keeps it, OK frees it.
    script.AnswerMessageBox(IDCANCEL);
    dialog->aDeleteToolBar->Execute();
    ASSERT_EQ(script.MessageBoxes().size(), 2u);
    EXPECT_EQ(script.MessageBoxes()[1].Text, L"Are you sure you want to delete the 'Mine' toolbar?");
    EXPECT_EQ(script.MessageBoxes()[1].Flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(f.manager->FindBarByCaption(L"Mine"), custom);
    script.AnswerMessageBox(IDOK);
    dialog->aDeleteToolBar->Execute();
    EXPECT_EQ(f.manager->FindBarByCaption(L"Mine"), nullptr);
    EXPECT_EQ(f.Listed(dialog), (std::vector<std::wstring>{L"Tools", L"Extra", L"Spare"}));
}

// A toolbar renamed elsewhere than by the dialog's own Rename (in code, or
// by the name dialog through the manager) shows its new caption in the open
// dialog's list at once, its entry still selected; a caption another
// toolbar has is refused and the list stays as it was.
TEST(ToolbarList, ARenameElsewhereShowsInTheOpenDialogsList) {
    // The rename is held as a function because every case gets a form and dialog of its own. The
    // second entry of the expected list doubles as the caption that the extra toolbar must end up
    // with.
    struct Case {
        const char* name;
        std::function<void(CustomizeForm&)> rename;
        std::vector<std::wstring> listed;
    };
    const Case cases[] = {
        {"in code", [](CustomizeForm& f) { f.extra->SetCaption(L"Renamed"); }, {L"Tools", L"Renamed", L"Spare"}},
        {"by the name dialog through the manager",
         [](CustomizeForm& f) {
             AnswerNameDialog({Type(L"Renamed")}, nullptr);
             f.manager->RenameToolBar(f.extra);
         },
         {L"Tools", L"Renamed", L"Spare"}},
        {"to another toolbar's caption", [](CustomizeForm& f) { f.extra->SetCaption(L"Tools"); },
         {L"Tools", L"Extra", L"Spare"}},
    };
    for (const Case& c : cases) {
        CustomizeForm f;
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr) << c.name;
        f.SelectEntry(dialog, f.extra);
        ASSERT_EQ(f.Listed(dialog), (std::vector<std::wstring>{L"Tools", L"Extra", L"Spare"})) << c.name;
        c.rename(f);
        // The list is compared before any messages are pumped, so the update has to happen within
        // the rename itself. The second comparison, after pumping, catches a queued refresh that
        // would put old captions back.
        EXPECT_EQ(f.Listed(dialog), c.listed) << c.name;
        EXPECT_EQ(f.extra->Caption(), c.listed[1]) << c.name;
        EXPECT_EQ(dialog->GetBar(), f.extra) << c.name << ": the entry stays selected";
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(f.Listed(dialog), c.listed) << c.name << ": and nothing queued undoes it";
    }
}

TEST(ToolbarCommands, CancelledNameDialogAddsNothing) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    const int count = f.manager->Bars()->Count();
    // The false makes the scripted answer cancel the dialog although a usable name was typed, so
    // the unchanged count shows that the cancel itself is respected.
    AnswerNameDialog({Type(L"Never", false)}, nullptr);
    dialog->aNewToolBar->Execute();
    EXPECT_EQ(f.manager->Bars()->Count(), count);
}

TEST(ToolbarCommands, WithTheDesigningStateTheListIsMultiSelectAndDeletesSeveralAtOnce) {
    CustomizeForm f;
    // The designing state is set before the dialog opens, since it decides how the dialog is
    // built: a list with multiple selection, the Secret toolbar included and no run-time
    // controller.
    f.manager->SetComponentState(csDesigning);
    f.manager->SetCustomizing(true);
    auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->lbBarsList->MultiSelect());
    EXPECT_EQ(f.Listed(dialog), (std::vector<std::wstring>{L"Tools", L"Extra", L"Spare", L"Secret"}));
    EXPECT_EQ(dialog->SelectionController(), nullptr) << "no run-time controller while designing";
    dialog->lbBarsList->SetSelected(0, true);
    dialog->lbBarsList->SetSelected(1, true);
    // The entries were selected from code, so the actions are brought up to date by hand before
    // their state is read.
    dialog->UpdateToolbarActions();
    EXPECT_TRUE(dialog->aDeleteToolBar->Enabled());
    TDialogScript script;
    script.AnswerMessageBox(IDCANCEL);
    dialog->aDeleteToolBarExecute();
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Are you sure you want to delete selected toolbars?");
    // Cancel has to keep all four toolbars, Tools, Extra, Spare and Secret. After OK the two
    // selected ones, at 0 and 1, are gone together and Spare and Secret remain.
    EXPECT_EQ(f.manager->Bars()->Count(), 4);
    script.AnswerMessageBox(IDOK);
    dialog->aDeleteToolBarExecute();
    EXPECT_EQ(f.Listed(dialog), (std::vector<std::wstring>{L"Spare", L"Secret"}));
    // Customizing ends while the designing state is still set, so the dialog is taken down in the
    // same state it was opened in.
    f.manager->SetCustomizing(false);
    f.manager->ClearComponentState(csDesigning);
}

// ---------------------------------------------------------------------------
// Name dialog
// ---------------------------------------------------------------------------

TEST(NameDialog, CaptionsByKindAndMode) {
    // A mode has its meaning only together with the kind: 1 renames a toolbar but inserts a
    // category, and renaming a category is 2. Callers cannot carry a mode over from one kind to
    // the other.
    struct Case {
        int kind, mode;
        const wchar_t* caption;
        const wchar_t* label;
    } cases[] = {
        {nkToolbar, 0, L"Add Toolbar", L"&Toolbar name:"},      {nkToolbar, 1, L"Rename Toolbar", L"&Toolbar name:"},
        {nkCategory, 0, L"Add Category", L"&Category name:"},  {nkCategory, 1, L"Insert Category", L"&Category name:"},
        {nkCategory, 2, L"Rename Category", L"&Category name:"},
    };
    for (const Case& c : cases) {
        // The dialog is built without a manager and never shown, so its captions must be set
        // during construction from kind and mode alone.
        std::unique_ptr<TdxBarNameEd> dialog(TCustomForm::Make<TdxBarNameEd>(c.kind, c.mode, nullptr, nullptr));
        EXPECT_EQ(dialog->Caption(), c.caption);
        EXPECT_EQ(dialog->LName->Caption(), c.label);
    }
    // OK returns the edited text; the category kind takes duplicates.
    CustomizeForm f;
    std::wstring name = L"Tools";
    AnswerNameDialog({Type(L"Tools")}, nullptr);
    // The name goes in as the proposal and comes back as the result. A toolbar called "Tools"
    // exists on this form, and the same text given for the toolbar kind is refused with a message
    // box.
    EXPECT_TRUE(dxBarEditName(name, nkCategory, 0, f.manager, nullptr));
    EXPECT_EQ(name, L"Tools");
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TEST(Painters, ChosenByTheManagersPainterWithTheirDropDownWidths) {
    CustomizeForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetPainterClass(), TdxBarCustomizationFormOffice11Painter::Class());
    EXPECT_STREQ(dialog->GetPainterClass()->ClassName(), L"TdxBarCustomizationFormOffice11Painter");
    struct Case {
        TClass barPainter;
        TdxBarCustomizationFormPainterClass expected;
        int dropDownWidth;
    } cases[] = {
        {TdxBarOffice11Painter::StaticClass(), TdxBarCustomizationFormOffice11Painter::Class(), 12},
        {TdxBarFlatPainter::StaticClass(), TdxBarCustomizationFormFlatPainter::Class(), 12},
        {TdxBarXPPainter::StaticClass(), TdxBarCustomizationFormXPPainter::Class(), 13},
        {TdxBarPainter::StaticClass(), TdxBarCustomizationFormStandardPainter::Class(), 12},
    };
    for (const Case& c : cases) {
        // The painter class is assigned directly, so the test covers the choice of the matching
        // form painter without switching the manager's whole style. The open dialog is not
        // expected to change.
        f.manager->painterClass = c.barPainter;
        EXPECT_EQ(dxBarCustomizationFormPainterFor(f.manager), c.expected) << c.barPainter->ClassName().c_str();
        EXPECT_EQ(c.expected->GetDropDownButtonWidth(), c.dropDownWidth);
    }
}

// A skin painter with colours of its own for the lists of the dialog.
class TListColourPainter : public TcxCustomLookAndFeelPainter {
public:
    std::wstring StyleName() override { return L"List colours"; }
    int StyleId() override { return lfsSkin; }
    // State 0 returns the colours the test looks for. Other states return plain red, and green for
    // the text, so a list that asks for the wrong state shows a clearly different colour.
    TColor StateColor(int state) override { return state == 0 ? TColor(0x204060) : TColor(0x0000FF); }
    TColor StateTextColor(int state) override { return state == 0 ? TColor(0xE0F0D0) : TColor(0x00FF00); }
};

// The toolbar and category lists take the look-and-feel painter's colours
// only when the bars use the look-and-feel style and the painter has them;
// the command list keeps its own colour.
TEST(Painters, TheToolbarAndCategoryListsTakeTheLookAndFeelPaintersColours) {
    // A function-local static is initialized once, so the painter is registered a single time even
    // when the test is repeated within one process.
    static const bool registered = cxLookAndFeelPaintersManager()->Register(new TListColourPainter);
    ASSERT_TRUE(registered);
    // The first three rows expect the window colours: two have a bar style other than
    // look-and-feel, and the third uses look-and-feel with a painter that has no list colours.
    // Only the last row meets both conditions and gets the painter's. The command list there stays
    // at the button face, so the painter's colours do not reach it.
    struct Case {
        const char* name;
        TdxBarManagerStyle style;
        TcxLookAndFeelKind kind;
        const wchar_t* skin;
        TColor color, textColor;
        // The command list: the window colour under a flat style (the
        // ultra-flat look-and-feel's too), else the button face.
        TColor commandColor;
    } cases[] = {
        {"Office11", bmsOffice11, lfStandard, L"", clWindow, clWindowText, clBtnFace},
        {"Flat", bmsFlat, lfStandard, L"", clWindow, clWindowText, clWindow},
        {"ultra-flat look-and-feel without colours", bmsUseLookAndFeel, lfUltraFlat, L"", clWindow, clWindowText,
         clWindow},
        {"standard look-and-feel with colours", bmsUseLookAndFeel, lfStandard, L"List colours", TColor(0x204060),
         TColor(0xE0F0D0), clBtnFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomizeForm f;
        // Native drawing is switched off and the kind, skin and style are all set before the
        // dialog opens, so it is opened under the settings of its row.
        f.manager->LookAndFeel()->SetNativeStyle(false);
        f.manager->LookAndFeel()->SetKind(c.kind);
        f.manager->LookAndFeel()->SetSkinName(c.skin);
        f.manager->SetStyle(c.style);
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr);
        for (TListBox* list : {dialog->lbBarsList, dialog->lbCategories}) {
            EXPECT_EQ(list->Color(), c.color) << UTF8Encode(list->Name());
            EXPECT_EQ(list->Font()->Color(), c.textColor) << UTF8Encode(list->Name());
        }
        EXPECT_EQ(dialog->lbItems->Color(), c.commandColor) << "the command list";
    }
}

// Draws entries into a bitmap with the base painter.
struct EntryCanvas {
    // The bitmap starts black and has the size of one entry, 200 by 22. A pixel that is still
    // black after drawing was not painted, which the tests below use to tell "filled" from "left
    // alone".
    EntryCanvas() {
        bitmap.SetWidth(200);
        bitmap.SetHeight(22);
        bitmap.Canvas()->Brush()->SetColor(clBlack);
        bitmap.Canvas()->FillRect(Rect(0, 0, 200, 22));
    }
    TColor Pixel(int x, int y) { return static_cast<TColor>(GetPixel(bitmap.Canvas()->Handle(), x, y)); }
    TBitmap bitmap;
};

TEST(Painters, ADropDownButtonEntryHasAThirteenPixelArrowAreaWithItsSplitPart) {
    CustomizeForm f;
    TdxBarCustomizationFormPainterClass painter = TdxBarCustomizationFormPainter::Class();
    // The buttons are created with the form as their owner, so the test does not delete them.
    auto* dropDown = new TdxBarButton(f.form.get());
    dropDown->SetButtonStyle(bsDropDown);
    auto* plain = new TdxBarButton(f.form.get());
    const TRect r = Rect(0, 0, 200, 22);
    TRect arrow, text, glyph;
    // For the entry of 200 by 22 the glyph takes a square as wide as the entry is high, 0 to 22.
    // The text starts 5 pixels later at 27 and ends where the arrow area begins, at 200 - 13 =
    // 187. A plain button has an empty arrow area and its text runs on to 200.
    painter->CalcButtonRects(dropDown, r, arrow, text, glyph);
    EXPECT_EQ(glyph.right, 22) << "the glyph square";
    EXPECT_EQ(text.left, 27);
    EXPECT_EQ(text.right, 187);
    EXPECT_EQ(arrow.left, 187);
    EXPECT_EQ(arrow.right, 200);
    painter->CalcButtonRects(plain, r, arrow, text, glyph);
    EXPECT_EQ(text.right, 200);
    EXPECT_EQ(arrow.left, arrow.right) << "no arrow area for a plain button";

    // Unselected, the split part's etched line stands at the arrow area's
    // left edge (moved one pixel left) in the shadow colour.
    EntryCanvas canvas;
    painter->DrawButton(canvas.bitmap.Canvas(), r, false, L"Drop", dropDown);
    EXPECT_EQ(canvas.Pixel(186, 11), ColorToRGB(clBtnShadow));
    // The point (193, 2) is inside the arrow area but near its top, away from the arrow in the
    // middle. On the black canvas the button face can only come from the fill.
    EXPECT_EQ(canvas.Pixel(193, 2), ColorToRGB(clBtnFace)) << "the split part is filled";
    EntryCanvas plainCanvas;
    painter->DrawButton(plainCanvas.bitmap.Canvas(), r, false, L"Plain", plain);
    EXPECT_EQ(plainCanvas.Pixel(186, 11), ColorToRGB(clBtnFace)) << "no split line without a drop-down";
}

// The drop-down button of an edit entry (a combo's) shows an arrow that
// points down in every style drawn without the theme: its figure is wider
// than high.
TEST(Painters, AnEditEntrysDropDownArrowPointsDown) {
    CustomizeForm f;
    auto* combo = new TdxBarButton(f.form.get());
    const TRect r = Rect(100, 0, 200, 22);
    for (TdxBarCustomizationFormPainterClass painter :
         {TdxBarCustomizationFormPainter::Class(), TdxBarCustomizationFormStandardPainter::Class(),
          TdxBarCustomizationFormFlatPainter::Class(), TdxBarCustomizationFormOffice11Painter::Class()}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(painter->ClassName())));
        EntryCanvas canvas;
        painter->DrawEditControl(canvas.bitmap.Canvas(), r, true, false, combo);
        // With a width of 12 the button starts at 200 - 12 = 188, so the search below covers x
        // from 190 to 197 and y from 2 to 19. The two pixels left out at each side keep the
        // button's edges out of the arrow's measurements.
        const int buttonLeft = r.right - painter->GetDropDownButtonWidth();
        // If the ground of the button had the text colour, the whole search area would count as
        // arrow, so this is ruled out before measuring.
        ASSERT_NE(canvas.Pixel(buttonLeft + 2, 3), ColorToRGB(clBtnText)) << "the button is filled";
        // The bounds start inside out, left at 200 and right at 0. When no pixel has the text
        // colour they stay that way and the left < right assertion fails, so a missing arrow is
        // not measured as one.
        int left = 200, right = 0, top = 22, bottom = 0;
        for (int y = 2; y < 20; ++y)
            for (int x = buttonLeft + 2; x < r.right - 2; ++x)
                if (canvas.Pixel(x, y) == ColorToRGB(clBtnText)) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        ASSERT_LT(left, right) << "no arrow drawn";
        // Right and bottom are one past the last pixel found, so the differences are true sizes.
        // An arrow with rows of 7, 5, 3 and 1 pixels measures 7 by 4 and passes; turned sideways
        // it would measure 4 by 7 and fail.
        EXPECT_GT(right - left, bottom - top) << "the arrow points sideways";
    }
}

TEST(Painters, ASelectedEntryWithAGlyphKeepsItsGlyphSquareInTheButtonFace) {
    CustomizeForm f;
    TdxBarCustomizationFormPainterClass painter = TdxBarCustomizationFormPainter::Class();
    auto* withGlyph = new TdxBarButton(f.form.get());
    TBitmap glyph;
    glyph.SetWidth(16);
    glyph.SetHeight(16);
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
    withGlyph->Glyph()->Assign(&glyph);
    auto* noGlyph = new TdxBarButton(f.form.get());
    const TRect r = Rect(0, 0, 200, 22);
    // The point (2, 2) lies in the 22-pixel glyph square but outside the red 16-pixel picture, so
    // it shows what the square was filled with. Without a glyph the highlight covers that square
    // too.
    struct Case {
        const char* name;
        TdxBarButton* item;
        TColor glyphCorner;
    } cases[] = {{"with a glyph", withGlyph, clBtnFace}, {"without a glyph", noGlyph, clHighlight}};
    for (const Case& c : cases) {
        EntryCanvas canvas;
        painter->DrawButton(canvas.bitmap.Canvas(), r, true, L"Entry", c.item);
        EXPECT_EQ(canvas.Pixel(2, 2), ColorToRGB(c.glyphCorner)) << c.name;
        EXPECT_EQ(canvas.Pixel(120, 2), ColorToRGB(clHighlight)) << c.name << ": the text area is highlighted";
    }
}

// The Office11 painter draws a command's glyph as the base painter does: a
// selected glyph gets the raised inner edge around its square.
TEST(Painters, TheOffice11GlyphOfASelectedCommandHasARaisedInnerEdge) {
    CustomizeForm f;
    auto* command = new TdxBarButton(f.form.get());
    // Light at the top left and shadow at the bottom right is what makes an edge look raised. The
    // unselected row expects black at both corners, the untouched ground of the canvas, so no edge
    // may be drawn there.
    const struct {
        const char* name;
        TdxBarCustomizationFormPainterClass painter;
        bool selected;
        TColor topLeft, bottomRight;
    } cases[] = {
        {"base, selected", TdxBarCustomizationFormPainter::Class(), true, clBtnHighlight, clBtnShadow},
        {"Office11, selected", TdxBarCustomizationFormOffice11Painter::Class(), true, clBtnHighlight, clBtnShadow},
        {"Office11, not selected", TdxBarCustomizationFormOffice11Painter::Class(), false, clBlack, clBlack},
    };
    for (const auto& c : cases) {
        EntryCanvas canvas;
        c.painter->DrawButtonGlyph(canvas.bitmap.Canvas(), Rect(0, 0, 22, 22), c.selected, command);
        // In a square of 22 pixels the corners (0, 0) and (21, 21) are the first and last pixel,
        // where the outermost line of the edge falls.
        EXPECT_EQ(canvas.Pixel(0, 0), ColorToRGB(c.topLeft)) << c.name;
        EXPECT_EQ(canvas.Pixel(21, 21), ColorToRGB(c.bottomRight)) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Leaks
// ---------------------------------------------------------------------------

TEST(Leaks, AHundredOpeningsAndClosingsLeaveNoWindowsOrHandles) {
    CustomizeForm f;
    auto cycle = [&] {
        f.manager->SetCustomizing(true);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // The round ends by closing the dialog and not by switching customizing off, so the final
        // checks also show that closing alone makes the manager leave customizing and enables its
        // form again.
        if (TdxBarCustomCustomizationForm* dialog = dxBarCustomizingForm()) dialog->Close();
        PumpApplicationUntil([] { return dxBarCustomizingForm() == nullptr; }, 1000);
    };
    // One round runs before anything is counted, so that windows and handles created once at first
    // use and then kept do not pass for leaks. The form lives through the whole test, which leaves
    // only what the rounds themselves fail to release.
    cycle();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle, 100), 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_FALSE(f.manager->IsCustomizing());
    EXPECT_TRUE(IsWindowEnabled(f.form->Handle()));
}

}  // namespace customizeform_test
