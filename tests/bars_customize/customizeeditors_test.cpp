// The design-time editors the Customize dialog opens, on the designed
// toolbar form with the designing state set: the submenu editor (one at a
// time, its menu window kept under it, its size held, closed with its
// links' owner and with the dialog, a drag over it, rounds that leave
// nothing) and the add-item dialog (kinds, categories, proposed names, the
// new item, names it refuses).
#include "ui/bars/customize/dxBarItemAddEditor.h"
#include "ui/bars/customize/dxBarSubMenuEditor.h"

#include "../support/designedform.h"
#include "../support/timerscript.h"

#include "../support/handlescheck.h"
#include "../support/realinput.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/windows/dxBarDragAndDrop.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/cxClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace customizeeditors_test {

using namespace toolbar_fixture;

// The designed form being designed, with two sub-items ("Open" with three
// entries, "Recent" with two) and the categories "File", "Edit", "View".
struct DesigningForm : DesignedForm {
    // The categories get the indexes 0 "File", 1 "Edit" and 2 "View"; the add-item tests below
    // pass and expect these numbers, so the order matters. The designing state comes last, once
    // the sub-items and their entries are built.
    DesigningForm() {
        for (const wchar_t* category : {L"File", L"Edit", L"View"}) manager->Categories()->Add(category);
        open = NewSubItem(L"Open", 3);
        recent = NewSubItem(L"Recent", 2);
        manager->SetComponentState(csDesigning);
    }
    // Customizing ends while the manager still has the designing state, which is cleared after it.
    // The base part with the form and manager is destroyed only after this body, so both calls
    // still have a live manager. Neither sub-item is touched here, since a test may have freed
    // one.
    ~DesigningForm() {
        manager->SetCustomizing(false);
        manager->ClearComponentState(csDesigning);
    }

    // Opens the submenu editor for links the way the Customize dialog's
    // command does; the open editor.
    TdxBarSubMenuEditor* OpenEditor(TdxBarItemLinks* links) {
        dxBarShowSubMenuEditor(links);
        // The editor is read only after the message queue has run dry, so what callers get has
        // settled, and it may be null. EXPECT is used because ASSERT can't be used in a function
        // that returns a value.
        EXPECT_TRUE(PumpApplicationUntilIdle());
        return dxBarSubMenuEditor();
    }

    // The form is passed as owner of the sub-item and of its buttons, so no test has to delete
    // them. With the name "Open" and 3 entries the buttons are named OpenEntry0 to OpenEntry2 and
    // captioned "Open 0" to "Open 2"; the name leaves out the space because a component name must
    // be an identifier.
    TdxBarSubItem* NewSubItem(const std::wstring& name, int entries) {
        auto* item = new TdxBarSubItem(form.get());
        item->SetName(name);
        item->SetCaption(name);
        for (int i = 0; i < entries; ++i) {
            auto* button = new TdxBarButton(form.get());
            button->SetName(name + L"Entry" + IntToStr(i));
            button->SetCaption(name + L" " + IntToStr(i));
            item->ItemLinks()->AddItem(button);
        }
        return item;
    }

    // Plain pointers to items the form owns. A test that frees one early sets its pointer to null,
    // so that nothing later in the test uses the dead item.
    TdxBarSubItem* open = nullptr;
    TdxBarSubItem* recent = nullptr;
};

// Screen coordinates, so the rectangles of two separate windows can be compared directly. If the
// call fails the result is the empty rectangle the variable starts with.
TRect WindowRect(HWND wnd) {
    RECT r{};
    GetWindowRect(wnd, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// Checks that the menu window of links is open right under the editor's
// window, as wide as the editor.
void ExpectMenuUnderEditor(TdxBarSubMenuEditor* editor, TdxBarItemLinks* links) {
    // An ASSERT that fails in here leaves only this helper; the calling test is marked failed but
    // runs on.
    TCustomdxBarControl* menu = links->BarControl();
    ASSERT_NE(menu, nullptr) << "no menu window";
    ASSERT_TRUE(menu->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(menu->Handle()));
    const TRect e = WindowRect(editor->Handle());
    const TRect m = WindowRect(menu->Handle());
    EXPECT_EQ(m.left, e.left);
    // A window's bottom edge is exclusive, so equal values mean the two windows touch without gap
    // or overlap: an editor covering 100 to 130 has its menu start at 130.
    EXPECT_EQ(m.top, e.bottom);
    EXPECT_EQ(e.right - e.left, m.right - m.left) << "the editor takes the menu's width";
}

// ---------------------------------------------------------------------------
// Submenu editor
// ---------------------------------------------------------------------------

TEST(SubMenuEditor, OpensCustomizingOnTheCommandsPageWithTheMenuUnderTheEditor) {
    DesigningForm f;
    TdxBarSubMenuEditor* editor = f.OpenEditor(f.open->ItemLinks());
    // The fixture never turns customizing on, so a dialog found here was brought up by opening the
    // editor.
    auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr) << "customizing started with the dialog";
    EXPECT_TRUE(f.manager->IsCustomizing());
    EXPECT_EQ(dialog->PageControl->ActivePage(), dialog->tsItems);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Caption(), L"Varnholt SubMenu Editor");
    EXPECT_EQ(editor->ItemLinks(), f.open->ItemLinks());
    EXPECT_EQ(editor->EditedOwner(), f.open);
    EXPECT_TRUE(IsWindowVisible(editor->Handle()));
    // Visibility and the disabled bit change with the window's state and are masked out. All other
    // style bits must match exactly, so a sizing border or a minimize box, for example, would fail
    // the check.
    EXPECT_EQ(GetWindowLongW(editor->Handle(), GWL_STYLE) & ~(WS_VISIBLE | WS_DISABLED),
              static_cast<LONG>(WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU));
    // Only these two extended bits are compared; others may be set without failing the test.
    EXPECT_EQ(GetWindowLongW(editor->Handle(), GWL_EXSTYLE) & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE),
              WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
    EXPECT_EQ(GetWindow(editor->Handle(), GW_OWNER), GetWindow(dialog->Handle(), GW_OWNER))
        << "owned like the dialog";
    // With no client area the editor is just a caption and a frame, and the menu window touching
    // its lower edge takes the place of its content.
    EXPECT_EQ(editor->ClientHeight(), 0);
    ExpectMenuUnderEditor(editor, f.open->ItemLinks());
    EXPECT_EQ(editor->MenuWindowWidth(), f.open->ItemLinks()->BarControl()->Width());
}

TEST(SubMenuEditor, OpenedAgainTheEditorTakesTheNewLinksAndTheOldMenuCloses) {
    DesigningForm f;
    TdxBarSubMenuEditor* editor = f.OpenEditor(f.open->ItemLinks());
    ASSERT_NE(editor, nullptr);
    // Counted after the first opening, so the editor and the dialog are already included and any
    // growth means a second one was made.
    const int forms = Screen->FormCount();
    EXPECT_EQ(f.OpenEditor(f.recent->ItemLinks()), editor) << "the same editor";
    EXPECT_EQ(Screen->FormCount(), forms) << "no second editor or dialog";
    EXPECT_EQ(editor->ItemLinks(), f.recent->ItemLinks());
    EXPECT_EQ(editor->EditedOwner(), f.recent);
    EXPECT_EQ(f.open->ItemLinks()->BarControl(), nullptr) << "the old links' menu closed";
    ExpectMenuUnderEditor(editor, f.recent->ItemLinks());
    // The old owner is no longer watched: freeing it leaves the editor.
    f.open->Free();
    f.open = nullptr;
    // Running the queue gives a delayed close the chance to happen before the editor is checked.
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(dxBarSubMenuEditor(), editor);
}

TEST(SubMenuEditor, TheMenuFollowsAMoveOfTheEditor) {
    DesigningForm f;
    TdxBarSubMenuEditor* editor = f.OpenEditor(f.open->ItemLinks());
    ASSERT_NE(editor, nullptr);
    // One move is relative to where the editor opened and one goes to a fixed point, so the menu
    // has to follow more than once and can't pass by staying at its first place.
    const TPoint moves[] = {{editor->Left() + 40, editor->Top() + 30}, {120, 260}};
    for (const TPoint& to : moves) {
        SetWindowPos(editor->Handle(), nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // Shows that the editor really moved. Without this, a move that had no effect would leave
        // both windows in place and the check of the menu would still pass.
        EXPECT_EQ(WindowRect(editor->Handle()).left, to.x);
        ExpectMenuUnderEditor(editor, f.open->ItemLinks());
    }
}

TEST(SubMenuEditor, ItsHeightAndTheMenusWidthAreHeld) {
    DesigningForm f;
    TdxBarSubMenuEditor* editor = f.OpenEditor(f.open->ItemLinks());
    ASSERT_NE(editor, nullptr);
    // The limits start far apart, at 1 and 5000, so the checks hold only if the editor overwrites
    // them. Sending the message directly asks for the limits without a real resize.
    MINMAXINFO info{};
    info.ptMinTrackSize = {1, 1};
    info.ptMaxTrackSize = {5000, 5000};
    SendMessageW(editor->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const int menuWidth = f.open->ItemLinks()->BarControl()->Width();
    EXPECT_EQ(info.ptMinTrackSize.y, editor->Height());
    EXPECT_EQ(info.ptMaxTrackSize.y, editor->Height());
    // Minimum and maximum are the same number in both directions, which leaves no size to drag to.
    // The width comes from the menu, the height from the editor itself.
    EXPECT_EQ(info.ptMinTrackSize.x, menuWidth);
    EXPECT_EQ(info.ptMaxTrackSize.x, menuWidth);
}

TEST(SubMenuEditor, ClosingTheEditorClosesItsMenuAndActivationOpensItAgain) {
    DesigningForm f;
    TdxBarSubMenuEditor* editor = f.OpenEditor(f.open->ItemLinks());
    ASSERT_NE(editor, nullptr);
    // The menu closed alone comes back with the editor's activation (a drag
    // over the editor asks for it the same way).
    editor->CloseMenuWindow();
    ASSERT_EQ(f.open->ItemLinks()->BarControl(), nullptr);
    // The activation message is handed straight to the editor, so the result doesn't depend on
    // which window the system has active at the moment.
    editor->Perform(CM_ACTIVATE, 0, 0);
    ExpectMenuUnderEditor(editor, f.open->ItemLinks());
    // The watcher is set on the reopened menu, as the first one was closed above. It is needed
    // besides the null check on the links, because links that forgot their window would return
    // null even if the window object lived on.
    TcxObjectLife menu(f.open->ItemLinks()->BarControl());
    editor->Close();
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(dxBarSubMenuEditor(), nullptr);
    EXPECT_FALSE(menu.Alive()) << "the menu window went with the editor";
    EXPECT_EQ(f.open->ItemLinks()->BarControl(), nullptr);
}

TEST(SubMenuEditor, FreeingTheLinksOwnerClosesTheEditor) {
    DesigningForm f;
    ASSERT_NE(f.OpenEditor(f.open->ItemLinks()), nullptr);
    // The menu has to be picked up before the sub-item is freed, since it is reached through that
    // sub-item's links.
    TcxObjectLife menu(f.open->ItemLinks()->BarControl());
    f.open->Free();
    f.open = nullptr;
    // Checked before any message is processed: the editor must be gone as soon as the free
    // returns. The menu window is only checked after the queue has run, so it may go later.
    EXPECT_EQ(dxBarSubMenuEditor(), nullptr) << "no editor for links that are gone";
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_FALSE(menu.Alive()) << "no menu window left behind";
}

TEST(SubMenuEditor, LeavingCustomizingFreesTheEditorAndItsMenu) {
    DesigningForm f;
    ASSERT_NE(f.OpenEditor(f.open->ItemLinks()), nullptr);
    TcxObjectLife menu(f.open->ItemLinks()->BarControl());
    // Only the dialog is closed here. The editor and its menu are left alone, so their end has to
    // come from customizing being over.
    dxBarCustomizingForm()->Close();
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(dxBarCustomizingForm(), nullptr);
    EXPECT_EQ(dxBarSubMenuEditor(), nullptr);
    EXPECT_FALSE(menu.Alive());
}

TEST(SubMenuEditor, SelectingInAnotherWindowClosesTheMenuSelectingInItKeepsIt) {
    DesigningForm f;
    TdxBarItemLinks* links = f.open->ItemLinks();
    ASSERT_NE(f.OpenEditor(links), nullptr);
    ASSERT_NE(links->BarControl(), nullptr);
    TdxBarItemControl* first = links->GetItem(0)->Control();
    TdxBarItemControl* second = links->GetItem(1)->Control();
    ASSERT_TRUE(first && second);
    // Two selections in a row, so that the second one goes from one control to another inside the
    // same menu window, which is the change that must not close it.
    f.manager->SelectItemControl(first);
    f.manager->SelectItemControl(second);
    EXPECT_NE(links->BarControl(), nullptr) << "a selection inside the menu keeps it";
    TdxBarItemControl* onToolbar = f.tools->ItemLinks()->GetItem(0)->Control();
    ASSERT_NE(onToolbar, nullptr);
    // The control selected now sits on a toolbar, outside the edited menu. The checks after it
    // separate three things: the menu closes, the selection still arrives, and the editor remains
    // open without its menu.
    f.manager->SelectItemControl(onToolbar);
    EXPECT_EQ(links->BarControl(), nullptr) << "a selection on a toolbar closes the edited menu";
    EXPECT_EQ(f.manager->SelectedItemControl(), onToolbar);
    EXPECT_NE(dxBarSubMenuEditor(), nullptr) << "the editor itself stays";
}

TEST(SubMenuEditor, ShownInsideTheWorkArea) {
    DesigningForm f;
    TdxBarSubMenuEditor* editor = f.OpenEditor(f.open->ItemLinks());
    ASSERT_NE(editor, nullptr);
    // The position is set while the editor is hidden, so the correction is looked for when it is
    // shown again. The bounds of -400 and -300 are chosen to lie left of and above the primary
    // screen's origin.
    editor->Hide();
    editor->SetBounds(-400, -300, editor->Width(), editor->Height());
    editor->Show();
    EXPECT_TRUE(PumpApplicationUntil([&] { return IsWindowVisible(editor->Handle()); }));
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The corner is taken from the monitor's work area and not assumed to be 0, 0, because a
    // taskbar docked at the left or top shifts it. The structure size has to be filled in before
    // this call.
    GetMonitorInfoW(MonitorFromWindow(editor->Handle(), MONITOR_DEFAULTTONEAREST), &info);
    const TRect r = WindowRect(editor->Handle());
    EXPECT_EQ(r.left, info.rcWork.left);
    EXPECT_EQ(r.top, info.rcWork.top);
}

// A press on the editor's frame, sent as the system sends it. The system's
// own handling tracks the button until it is released: a helper thread
// posts a move and a release meanwhile, with the pointer parked far from
// the editor, so that the press leaves the close button and no close is
// carried out.
void PressOnFrame(HWND editor, WPARAM hitTest) {
    POINT away{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2};
    // This check comes before the thread is started. An ASSERT that returned later would destroy a
    // thread that is still joinable, which ends the program.
    ASSERT_TRUE(testsupport::MovePointerTo(away));
    // Mouse move and button messages carry client coordinates, while the press on the frame below
    // carries screen coordinates, so only this point is converted.
    ScreenToClient(editor, &away);
    std::atomic<bool> done{false};
    // A second thread is needed because the send below doesn't return while the system tracks the
    // button, so this thread can't release it itself. Posting works from any thread, and the flag
    // is atomic because both threads use it.
    std::thread releaser([&] {
        // The move and release are repeated in case the first pair comes before the tracking has
        // begun. 100 rounds of 20 ms limit the posting to roughly two seconds even if the flag is
        // never set.
        for (int i = 0; i < 100 && !done; ++i) {
            PostMessageW(editor, WM_MOUSEMOVE, 0, MAKELPARAM(away.x, away.y));
            PostMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(away.x, away.y));
            Sleep(20);
        }
    });
    RECT r{};
    GetWindowRect(editor, &r);
    // The hit-test value decides which part of the frame counts as pressed. The point stays the
    // same for each value, 8 pixels in from the top right corner.
    SendMessageW(editor, WM_NCLBUTTONDOWN, hitTest, MAKELPARAM(r.right - 8, r.top + 8));
    done = true;
    // The thread uses the flag and the point by reference, so it must have ended before they go
    // out of scope. Joining before the queue is pumped also means that no further messages arrive
    // after the leftover ones are drained.
    releaser.join();
    EXPECT_TRUE(PumpApplicationUntilIdle());
}

TEST(SubMenuEditor, APressOnTheCloseButtonClosesTheMenuAnyOtherActivatesTheEditor) {
    DesigningForm f;
    TdxBarItemLinks* links = f.open->ItemLinks();
    TdxBarSubMenuEditor* editor = f.OpenEditor(links);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(links->BarControl(), nullptr);
    PressOnFrame(editor->Handle(), HTCLOSE);
    EXPECT_EQ(links->BarControl(), nullptr) << "the press closed the menu";
    ASSERT_EQ(dxBarSubMenuEditor(), editor) << "released elsewhere: the editor stays";
    // Another window active, a press on the caption activates the editor,
    // which opens its menu again.
    SetActiveWindow(dxBarCustomizingForm()->Handle());
    EXPECT_TRUE(PumpApplicationUntil([] { return GetActiveWindow() == dxBarCustomizingForm()->Handle(); }));
    // Without this the activation check after the caption press would prove nothing, since the
    // editor might have been active all along.
    ASSERT_NE(GetActiveWindow(), editor->Handle());
    PressOnFrame(editor->Handle(), HTCAPTION);
    EXPECT_EQ(GetActiveWindow(), editor->Handle());
    ExpectMenuUnderEditor(editor, links);
}

TEST(SubMenuEditor, HiddenAndShownWithTheForm) {
    DesigningForm f;
    TdxBarSubMenuEditor* editor = f.OpenEditor(f.open->ItemLinks());
    ASSERT_NE(editor, nullptr);
    f.form->Hide();
    EXPECT_TRUE(PumpApplicationUntil([&] { return !IsWindowVisible(editor->Handle()); }));
    f.form->Show();
    EXPECT_TRUE(PumpApplicationUntil([&] { return IsWindowVisible(editor->Handle()); }));
    // The same editor object is still there, so hiding the form hid the editor and did not close
    // and remake it.
    EXPECT_EQ(dxBarSubMenuEditor(), editor);
}

// A drag passing over the editor's caption opens the edited menu for an
// item the menu may take, which can then be dropped into it; the sub-item
// itself may not go into its own menu, and the menu stays closed.
TEST(SubMenuEditor, ADragOverTheEditorOpensTheMenuForAnItemItTakes) {
    const struct {
        const char* name;
        bool ownSubItem;
        bool opens;
    } cases[] = {{"a toolbar's button", false, true}, {"the sub-item itself", true, false}};
    for (const auto& c : cases) {
        // Each case gets its own form, so the item dropped in the first case can't affect the
        // counts of the second.
        DesigningForm f;
        TdxBarItemLinks* links = f.open->ItemLinks();
        TdxBarSubMenuEditor* editor = f.OpenEditor(links);
        ASSERT_NE(editor, nullptr) << c.name;
        // The menu opens together with the editor, so it is closed first; otherwise finding it
        // open during the drag would say nothing.
        editor->CloseMenuWindow();
        ASSERT_EQ(links->BarControl(), nullptr) << c.name;
        TdxBarItem* item = c.ownSubItem ? f.open : f.tools->ItemLinks()->GetItem(0)->Item();
        const int count = links->Count();
        const TRect e = WindowRect(editor->Handle());
        const POINT overEditor{(e.left + e.right) / 2, (e.top + e.bottom) / 2};
        const POINT start = ScreenOf(Window(f.tools), Centre(f.tools->ItemLinks()->GetItem(0)->ItemRect()));
        SetCursorPos(start.x, start.y);
        // Builds a step that works out its target only when it runs, because the menu's position
        // isn't known until the drag has opened it. The function is captured by value, as the
        // parameter is gone once this returns.
        auto moveTo = [&f](std::function<POINT()> where) -> TScript::Step {
            return [&f, where] {
                const POINT p = where();
                SetCursorPos(p.x, p.y);
                // The message carries zero coordinates; the place of the move is given by setting
                // the cursor just before. The release further down is posted the same way.
                PostMessageW(f.manager->DragInfo()->CaptureWindow(), WM_MOUSEMOVE, 0, 0);
                return true;
            };
        };
        bool opened = false;
        TScript script({moveTo([&] { return overEditor; }),
                        [&] {
                            opened = links->BarControl() != nullptr;
                            return true;
                        },
                        moveTo([&] {
                            TCustomdxBarControl* menu = links->BarControl();
                            // When the menu stayed closed the pointer remains over the editor, so
                            // the release happens there and the links must keep their count.
                            if (!menu) return overEditor;
                            const TRect r = links->GetItem(0)->ItemRect();
                            // Two pixels below the top edge of the first entry, near its upper
                            // border, so that the drop goes before that entry and not after it.
                            const TPoint p = menu->ClientToScreen(TPoint{(r.left + r.right) / 2, r.top + 2});
                            return POINT{p.x, p.y};
                        }),
                        [&] {
                            PostMessageW(f.manager->DragInfo()->CaptureWindow(), WM_LBUTTONUP, 0, 0);
                            return true;
                        }});
        // The script has to exist before this call, because its steps, the release among them, are
        // carried out while the drag is running.
        f.manager->DragItem(item, nullptr);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // Matters most for the case that expects a closed menu: a script that never ran would
        // leave both the flag and the count unchanged, and the other checks would pass without a
        // drag.
        EXPECT_TRUE(script.Done() && script.gaveUp.empty()) << c.name;
        EXPECT_EQ(opened, c.opens) << c.name;
        if (c.opens) {
            // The menu starts with three entries, so an accepted drop makes four, with the dragged
            // item as entry 0.
            ASSERT_EQ(links->Count(), count + 1) << c.name << ": dropped into the menu";
            EXPECT_EQ(links->GetItem(0)->Item(), item) << c.name << ": before the first entry";
        } else {
            EXPECT_EQ(links->Count(), count) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Add-item dialog
// ---------------------------------------------------------------------------

// The add-item dialog open in a modal loop, or nil.
TdxBarItemAddEditor* OpenAddItemDialog() {
    // The dialog is created inside the call that shows it, so the tests have no pointer to it and
    // look for it among the application's open forms.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* dialog = dynamic_cast<TdxBarItemAddEditor*>(Screen->Forms(i))) return dialog;
    return nullptr;
}

// A script step for the add-item dialog: waits for it to be open and
// waiting in its modal loop, then runs step on it.
TScript::Step OnAddItemDialog(std::function<void(TdxBarItemAddEditor*)> step) {
    return [step] {
        TdxBarItemAddEditor* dialog = OpenAddItemDialog();
        // Returning false leaves the step to be tried again. The result check keeps a step away
        // from a dialog that is already on its way to closing: after an accepted OK the next step
        // must not act on it, while after a refused one the result is back to none and the step
        // runs.
        if (!dialog || !dialog->Modal() || dialog->ModalResult() != mrNone) return false;
        step(dialog);
        return true;
    };
}

// The last step of a script: cancels the dialog when it is still open.
TScript::Step CancelAddItemDialog() {
    return [] {
        // A dialog that already has a result is left alone, so a finished OK isn't turned into a
        // cancel. If the dialog is still waiting, this ends its modal loop; otherwise the call
        // that opened it would not return.
        if (TdxBarItemAddEditor* dialog = OpenAddItemDialog(); dialog && dialog->ModalResult() == mrNone)
            dialog->SetModalResult(mrCancel);
        return true;
    };
}

std::vector<std::wstring> Lines(TComboBox* combo) {
    std::vector<std::wstring> result;
    for (int i = 0; i < combo->Items()->Count(); ++i) result.push_back(combo->Items()->Strings(i));
    return result;
}

TEST(AddItem, ListsTheVisibleKindsAndTheCategoriesAndProposesTheKindsNextName) {
    DesigningForm f;
    // A name already taken moves the button's proposal on.
    auto* taken = new TdxBarButton(f.form.get());
    taken->SetName(L"dxBarButton1");
    // The dialog is built but not shown, so it can be examined directly, without a modal loop or a
    // script. The pointer deletes it at the end.
    std::unique_ptr<TdxBarItemAddEditor> dialog(TCustomForm::Make<TdxBarItemAddEditor>(f.manager));
    EXPECT_EQ(dialog->Caption(), L"Add New Varnholt Item");
    EXPECT_EQ(Lines(dialog->ComboBox2), (std::vector<std::wstring>{L"File", L"Edit", L"View"}));
    const std::vector<std::wstring> kinds = Lines(dialog->ComboBox1);
    // The visible kinds of the registry in its order, the hidden ones left out.
    std::vector<std::wstring> visible;
    for (int i = 0; i < dxBarItemList()->VisibleItemCount(); ++i)
        visible.push_back(dxBarItemList()->VisibleItemClasses(i)->ClassName());
    EXPECT_EQ(kinds, visible);
    // The comparison above takes both sides from the registry's notion of visible. The two lists
    // of names also pin down which kinds have to be on each side.
    for (const wchar_t* shown : {L"TdxBarButton", L"TdxBarLargeButton", L"TdxBarEdit", L"TCustomdxBarCombo",
                                 L"TdxBarCombo", L"TdxBarSubItem", L"TdxBarListItem", L"TdxBarContainerItem",
                                 L"TdxBarSeparator"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), shown), kinds.end()) << shown;
    for (const wchar_t* hidden : {L"TdxBarLabel", L"TdxBarQuickCustItem", L"TSystemMenuSubItem"})
        EXPECT_EQ(std::find(kinds.begin(), kinds.end(), hidden), kinds.end()) << hidden;
    EXPECT_EQ(dialog->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(dialog->Edit1->Text(), L"dxBarButton2") << "the first kind's proposal";
    EXPECT_EQ(dialog->Edit2->Text(), L"New Item");
    // The proposal is the class name without its leading T, followed by a number counted for each
    // kind: the sub-item and the large button start at 1, while the plain button, chosen again
    // last, is still at 2 because number 1 is taken.
    const struct {
        const wchar_t* kind;
        const wchar_t* proposal;
    } cases[] = {{L"TdxBarSubItem", L"dxBarSubItem1"}, {L"TdxBarLargeButton", L"dxBarLargeButton1"},
                 {L"TdxBarButton", L"dxBarButton2"}};
    for (const auto& c : cases) {
        const int index = dialog->ComboBox1->Items()->IndexOf(c.kind);
        ASSERT_GE(index, 0) << c.kind;
        dialog->ComboBox1->SetItemIndex(index);
        // The handler is called directly so that the proposal is refreshed whether or not setting
        // the index from code raises a change event.
        dialog->ComboBox1Change();
        EXPECT_EQ(dialog->Edit1->Text(), c.proposal) << c.kind;
    }
}

TEST(AddItem, TheCategoryAskedForIsSelectedAndOneOutOfRangeSelectsTheFirst) {
    DesigningForm f;
    // With three categories the valid indexes are 0 to 2. The last two cases are just below and
    // just above that range, and both fall back to 0.
    const struct {
        int asked, selected;
    } cases[] = {{1, 1}, {2, 2}, {-1, 0}, {3, 0}};
    for (const auto& c : cases) {
        // -2 is neither an index nor the -1 of an empty selection, so a step that never ran can't
        // look like a result.
        int selected = -2;
        TScript script({OnAddItemDialog([&](TdxBarItemAddEditor* dialog) { selected = dialog->ComboBox2->ItemIndex(); }),
                        CancelAddItemDialog()});
        EXPECT_EQ(dxBarAddItem(f.manager, c.asked), nullptr) << "cancelled";
        EXPECT_EQ(selected, c.selected) << c.asked;
    }
}

TEST(AddItem, OkCreatesTheItemWithItsNameCategoryAndCaption) {
    DesigningForm f;
    const int items = f.manager->ItemList()->Count();
    TScript script({OnAddItemDialog([](TdxBarItemAddEditor* dialog) {
                        dialog->ComboBox1->SetItemIndex(dialog->ComboBox1->Items()->IndexOf(L"TdxBarSubItem"));
                        dialog->ComboBox1Change();
                        // The call below asks for category 1 and the dialog is switched to 2; the
                        // item's category must follow the choice made in the dialog. The name
                        // field isn't touched, so the item takes the proposed name.
                        dialog->ComboBox2->SetItemIndex(2);
                        dialog->Edit2->SetText(L"Recent files");
                        dialog->BOk->Click();
                    }),
                    CancelAddItemDialog()});
    TdxBarItem* item = dxBarAddItem(f.manager, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(dynamic_cast<TdxBarSubItem*>(item)) << item->ClassName();
    EXPECT_EQ(item->Name(), L"dxBarSubItem1");
    EXPECT_EQ(item->Category(), 2);
    EXPECT_EQ(item->Caption(), L"Recent files");
    // Being owned by the form, the new item is freed with it and the test doesn't delete it.
    EXPECT_EQ(item->Owner(), f.form.get());
    EXPECT_EQ(f.manager->ItemList()->Count(), items + 1);
}

TEST(AddItem, ANameTheItemRefusesKeepsTheDialogOpenWithAFreshProposal) {
    DesigningForm f;
    // "1 bad" can't be an identifier, as it starts with a digit and contains a space. "Button0" is
    // well formed, so a check of the spelling alone would not refuse it.
    const struct {
        const wchar_t* name;
    } cases[] = {{L"1 bad"}, {L"Button0"}};
    for (const auto& c : cases) {
        const int items = f.manager->ItemList()->Count();
        // The form's components are counted besides the manager's list, since a refused item could
        // be missing from the list and still be owned by the form.
        const int components = f.form->ComponentCount();
        bool stayed = false;
        std::wstring proposal;
        TScript script({OnAddItemDialog([&](TdxBarItemAddEditor* dialog) {
                            dialog->Edit1->SetText(c.name);
                            dialog->BOk->Click();
                        }),
                        OnAddItemDialog([&](TdxBarItemAddEditor* dialog) {
                            // This step can run only while the dialog is open and has no result,
                            // so reaching it is the proof that the refused OK did not close it.
                            // The text read here must be a fresh proposal and not the refused
                            // name.
                            stayed = true;
                            proposal = dialog->Edit1->Text();
                        }),
                        CancelAddItemDialog()});
        TdxBarItem* item = dxBarAddItem(f.manager, 0);
        EXPECT_EQ(item, nullptr) << c.name;
        EXPECT_TRUE(stayed) << c.name << ": the dialog stayed open";
        EXPECT_EQ(proposal, L"dxBarButton1") << c.name;
        EXPECT_EQ(f.manager->ItemList()->Count(), items) << c.name << ": no item left behind";
        EXPECT_EQ(f.form->ComponentCount(), components) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Rounds
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// The Customize dialog's commands that open the editors
// ---------------------------------------------------------------------------

TEST(DialogCommands, AddItemMakesAnItemOfTheSelectedCategoryAndTheSubMenuEditorOpensOnTheSelectedSubItem) {
    DesigningForm f;
    f.open->SetCategory(1);
    f.manager->SetCustomizing(true);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
    ASSERT_NE(dialog, nullptr);
    dialog->PageControl->SetActivePage(dialog->tsItems);
    dialog->lbCategories->SetItemIndex(1);
    // The click handler is called by hand, so the item list is filled for category 1 without a
    // real mouse click. Only the "Open" sub-item was put in that category, hence the single entry
    // expected next.
    dialog->lbCategories->OnClick(dialog->lbCategories);
    ASSERT_EQ(dialog->lbItems->Items()->Count(), 1);

    int offered = -1;
    TScript script({OnAddItemDialog([&](TdxBarItemAddEditor* d) {
                        offered = d->ComboBox2->ItemIndex();
                        d->Edit2->SetText(L"Paste");
                        d->BOk->Click();
                    }),
                    CancelAddItemDialog()});
    // Runs the modal dialog and returns after the script has pressed OK, so the script is set up
    // first and its results are read afterwards.
    EXPECT_TRUE(dialog->aAddItem->Execute());
    EXPECT_TRUE(script.gaveUp.empty());
    EXPECT_EQ(offered, 1) << "the dialog starts on the selected category";
    std::vector<std::wstring> listed;
    for (int i = 0; i < dialog->lbItems->Items()->Count(); ++i) listed.push_back(dialog->lbItems->Items()->Strings(i));
    EXPECT_NE(std::find(listed.begin(), listed.end(), L"Paste"), listed.end()) << "the new item is listed";
    ASSERT_EQ(listed.size(), 2u);

    // The entry is looked up by caption again, because adding an item has changed the list and
    // "Open" need not be where it was.
    const int openEntry = dialog->lbItems->Items()->IndexOf(L"Open");
    ASSERT_GE(openEntry, 0);
    dialog->lbItems->SetItemIndex(openEntry);
    dialog->lbItems->OnClick(dialog->lbItems);
    // Refreshes the actions for the new selection right away, so the enabled check doesn't depend
    // on when the application next updates them.
    dialog->UpdateItemActions();
    ASSERT_TRUE(dialog->aSubMenuEditor->Enabled());
    EXPECT_TRUE(dialog->aSubMenuEditor->Execute());
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_NE(dxBarSubMenuEditor(), nullptr);
    EXPECT_EQ(dxBarSubMenuEditor()->ItemLinks(), f.open->ItemLinks());
}

TEST(EditorLeaks, TwentyRoundsOfEditingMenusLeaveNoWindowsOrHandles) {
    DesigningForm f;
    // The Customize dialog stays open; the editor comes and goes.
    auto cycle = [&] {
        f.OpenEditor(f.open->ItemLinks());
        if (TdxBarSubMenuEditor* editor = f.OpenEditor(f.recent->ItemLinks())) editor->Close();
        PumpApplicationUntil([] { return dxBarSubMenuEditor() == nullptr; }, 1000);
    };
    // One round runs before anything is counted, because the first opening also creates the
    // Customize dialog, which stays. Counting from here, 20 more rounds must add no window and no
    // handle.
    cycle();
    const int windows = testsupport::CountThreadWindows();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle, 20), 0);
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(f.open->ItemLinks()->BarControl(), nullptr);
    EXPECT_EQ(f.recent->ItemLinks()->BarControl(), nullptr);
}

}  // namespace customizeeditors_test
