// Edit and combo items on a docked toolbar under a real display: typing,
// Enter, Esc and a click elsewhere against the item's text and the focus; a
// click on the caption placing the caret, while a click on the edit box and
// the keyboard select the whole text; the frame round the edit box
// dragging the toolbar;
// MaxLength reaching every link's editor; a combo's list opened and closed
// by F4 and Alt+Down (never for a read-only combo), the entry stepped by Up
// and Down, the keys that do and do not reach the open list, a right
// release to a window holding the capture let through only while the list
// is open; the editor's
// colours from the painter; the list's size and where it opens; the editor
// after the toolbar floated and docked again; and the
// windows, GDI objects and subclassed window procedures left after 100
// rounds. Keys and clicks go through SendInput once an editor has the focus.
#include "ui/bars/manager/windows/dxBarEditControls.h"

#include "../support/dibprobe.h"
#include "../support/handlescheck.h"
#include "../support/realinput.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarDropDownListBox.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/painters/cxStyles.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/messages/cxWindowProcs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// The bar units are started around the whole program (edits_test.cpp).

namespace toolbaredit_test {

// Presses the keys together (the first ones held as modifiers) and lets go
// in reverse order; returns once the thread has handled them.
void Chord(const std::vector<WORD>& keys) {
    testsupport::PressKeys(keys);
    testsupport::PumpUntil([] { return GetQueueStatus(QS_KEY) == 0; }, 3000);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
}
void Type(const std::wstring& keys) {
    for (wchar_t vk : keys) Chord({static_cast<WORD>(vk)});
}

struct ToolbarWithEdits {
    // twoEditLinks: the edit shows a second time at the toolbar's end.
    explicit ToolbarWithEdits(int formTop = 100, bool twoEditLinks = false) {
        form->SetBounds(100, formTop, 700, 300);
        form->Show();
        bar = manager->Bars()->AddBar();
        edit = New<TdxBarEdit>();
        edit->SetCaption(L"Name");
        edit->SetShowCaption(true);
        edit->SetText(L"old");
        combo = New<TdxBarCombo>();
        combo->SetCaption(L"List");
        combo->SetShowCaption(true);
        for (int i = 0; i < 20; ++i) combo->Items()->Add(L"e" + std::to_wstring(100 + i));
        bar->ItemLinks()->AddItem(edit);
        bar->ItemLinks()->AddItem(combo);
        if (twoEditLinks) bar->ItemLinks()->AddItem(edit);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        focusTarget = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 20, 200, 80, 20, form->Handle(),
                                      nullptr, nullptr, nullptr);
        SetForegroundWindow(form->Handle());
        ::SetFocus(focusTarget);
        EXPECT_TRUE(testsupport::PumpUntil([&] {
            return GetForegroundWindow() == form->Handle() && GetFocus() == focusTarget;
        })) << "the form did not come to the front with the focus in its edit";
    }
    ~ToolbarWithEdits() { DestroyWindow(focusTarget); }

    template <class T>
    T* New() {
        auto* item = new T(form.get());
        item->SetCategory(0);
        return item;
    }
    TCustomdxBarControl* Window() { return dxBarToolbarWindow(bar); }
    template <class T = TdxBarEditControl>
    T* Control(TdxBarItem* item) {
        for (int i = 0; i < bar->ItemLinks()->Count(); ++i)
            if (bar->ItemLinks()->GetItem(i)->Item() == item)
                return dynamic_cast<T*>(bar->ItemLinks()->GetItem(i)->Control());
        return nullptr;
    }
    TdxBarComboControl* ComboControl() { return Control<TdxBarComboControl>(combo); }
    // Focuses the item's editor as a press on it does: the toolbar selects
    // and activates the control, which is clicked.
    bool Focus(TdxBarItem* item) {
        TdxBarEditControl* control = Control(item);
        if (!control || !Window()) return false;
        Window()->SelectAndActivateControl(control);
        control->Click(false, 0);
        return testsupport::PumpUntil([&] { return GetFocus() && GetFocus() == control->GetWindowHandle(); }, 3000);
    }
    bool ListShown() {
        HWND list = combo->ListBox()->HandleAllocated() ? combo->ListBox()->Handle() : nullptr;
        return list && IsWindowVisible(list);
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TdxBar* bar = nullptr;
    TdxBarEdit* edit = nullptr;
    TdxBarCombo* combo = nullptr;
    HWND focusTarget = nullptr;
};

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

TEST(ToolbarEdit, EnterStoresEscDropsAndAClickElsewhereStoresOnlyWithAlwaysSaveText) {
    enum Leave { ByEnter, ByEsc, ByClickElsewhere };
    const struct {
        Leave leave;
        bool alwaysSave;
        const wchar_t* expected;
    } cases[] = {
        {ByEnter, false, L"new"},
        {ByEsc, true, L"old"},
        {ByClickElsewhere, false, L"old"},
        {ByClickElsewhere, true, L"new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "way out " << c.leave << ", AlwaysSaveText " << c.alwaysSave);
        ToolbarWithEdits f;
        f.manager->SetAlwaysSaveText(c.alwaysSave);
        ASSERT_TRUE(f.Focus(f.edit));
        TdxBarEditControl* control = f.Control(f.edit);
        EXPECT_TRUE(control->Focused());
        // The focused edit draws its selection frame (the bar window's
        // option 2 is set).
        EXPECT_TRUE(control->CalcDrawSelected());
        Type(L"NEW");
        EXPECT_EQ(control->GetEditorText(), L"new");
        if (c.leave == ByEnter) {
            Chord({VK_RETURN});
        } else if (c.leave == ByEsc) {
            Chord({VK_ESCAPE});
        } else {
            RECT r;
            GetWindowRect(f.focusTarget, &r);
            ASSERT_TRUE(testsupport::MovePointerTo(POINT{r.left + 10, r.top + 5}));
            testsupport::PressLeftButton(true);
            testsupport::PressLeftButton(false);
            EXPECT_TRUE(testsupport::PumpUntilIdle());
        }
        EXPECT_FALSE(control->Focused());
        EXPECT_FALSE(IsWindowVisible(control->GetWindowHandle()));
        EXPECT_EQ(f.edit->Text(), c.expected);
        // The focus is back where it was before the editor took it.
        EXPECT_EQ(GetFocus(), f.focusTarget);
    }
}

TEST(ToolbarEdit, TabAndShiftTabStoreTheTextAndFocusTheNeighbouringEditor) {
    // The toolbar holds edit, combo, edit. Tab moves on from the first edit
    // to the combo, Shift+Tab back from the last edit to the combo; the text
    // typed into the editor left behind is stored either way.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "Shift+Tab from the last edit" : "Tab from the first edit");
        ToolbarWithEdits f(100, true);
        TdxBarItemLink* fromLink = f.bar->ItemLinks()->GetItem(backwards ? 2 : 0);
        auto* from = dynamic_cast<TdxBarEditControl*>(fromLink->Control());
        ASSERT_NE(from, nullptr);
        f.Window()->SelectAndActivateControl(from);
        from->Click(false, 0);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetFocus() == from->GetWindowHandle(); }, 3000));
        Type(L"NEW");
        EXPECT_EQ(from->GetEditorText(), L"new");
        if (backwards) Chord({VK_SHIFT, VK_TAB});
        else Chord({VK_TAB});
        TdxBarComboControl* next = f.ComboControl();
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return GetFocus() == next->GetWindowHandle(); }, 3000));
        EXPECT_TRUE(next->Focused());
        EXPECT_FALSE(from->Focused());
        EXPECT_EQ(f.edit->Text(), L"new");
        // The Tab reached the combo's editor as no character.
        EXPECT_EQ(next->GetEditorText().find(L'\t'), std::wstring::npos);
    }
}

TEST(ToolbarEdit, AnotherManagersMessagesPassOnlyWhileItsFormAndNotOursIsActive) {
    ToolbarWithEdits f;
    TObjectPtr<TForm> otherForm{TCustomForm::Make<TForm>(nullptr)};
    otherForm->SetBounds(300, 150, 300, 200);
    auto* otherManager = new TdxBarManager(otherForm.get());
    otherForm->Show();
    TObjectPtr<TForm> thirdForm{TCustomForm::Make<TForm>(nullptr)};
    thirdForm->SetBounds(400, 200, 200, 150);
    thirdForm->Show();
    TdxBarEditControl* control = f.Control(f.edit);
    ASSERT_NE(control, nullptr);
    enum Active { Ours, Other, Third };
    const struct {
        Active active;
        bool ownAllowed;
        bool otherAllowed;
    } cases[] = {
        {Ours, true, false},
        {Other, true, true},
        {Third, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "active form " << c.active);
        HWND target = c.active == Ours ? f.form->Handle() : c.active == Other ? otherForm->Handle() : thirdForm->Handle();
        SetForegroundWindow(target);
        SetActiveWindow(target);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == target; }, 3000));
        EXPECT_EQ(control->AllowsBarMessage(f.manager), c.ownAllowed);
        EXPECT_EQ(control->AllowsBarMessage(otherManager), c.otherAllowed);
    }
}

// The call-window-procedure hook asks the active chain before a manager
// hears an activation message: another manager whose form is not the
// active one cannot close our editor's chain, our own manager still can.
TEST(ToolbarEdit, AnotherManagersFormActivationLeavesTheFocusedEditorOpenAndOursClosesIt) {
    const struct {
        const char* name;
        bool ourForm;
        bool staysFocused;
    } cases[] = {
        {"another manager's form, ours active", false, true},
        {"our own form", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolbarWithEdits f;
        TObjectPtr<TForm> otherForm{TCustomForm::Make<TForm>(nullptr)};
        otherForm->SetBounds(300, 450, 300, 200);
        new TdxBarManager(otherForm.get());
        otherForm->Show();
        SetForegroundWindow(f.form->Handle());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetActiveWindow() == f.form->Handle(); }, 3000));
        // Late messages of the activation changes land first.
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        ASSERT_TRUE(f.Focus(f.edit));
        TdxBarEditControl* control = f.Control(f.edit);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        ASSERT_TRUE(control->Focused());
        // The form is told, as an MDI child would be, that it became active
        // and then inactive (a form's own activation handling would move the
        // focus itself): on the second its manager closes the active chain.
        const HWND target = c.ourForm ? f.form->Handle() : otherForm->Handle();
        SendMessageW(target, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(target));
        SendMessageW(target, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(target), 0);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(control->Focused(), c.staysFocused);
        EXPECT_EQ(GetFocus() == control->GetWindowHandle(), c.staysFocused);
    }
}

TEST(ToolbarEdit, TheThemedEditStateIsNormalWhileTheEditIsEnabledAndDisabledOtherwise) {
    ToolbarWithEdits f;
    ASSERT_NE(f.Control(f.edit), nullptr);
    EXPECT_EQ(dxBarThemedEditState(f.Control(f.edit)), 1);
    f.edit->SetEnabled(false);
    ASSERT_NE(f.Control(f.edit), nullptr);
    EXPECT_EQ(dxBarThemedEditState(f.Control(f.edit)), 4);
}

TEST(ToolbarEdit, TheEditWindowReportsItsChangesAndTakesThePaintersColours) {
    ToolbarWithEdits f;
    int changes = 0;
    f.edit->OnCurChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(f.Focus(f.edit));
    // Loading the text on focusing is no change of the user's.
    EXPECT_EQ(changes, 0);
    Type(L"AB");
    EXPECT_EQ(changes, 2);

    TdxBarEditControl* control = f.Control(f.edit);
    TColor text = clDefault;
    TColor back = clDefault;
    control->GetPainter()->GetEditColors(control, text, back);
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    for (UINT msg : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
        const LRESULT brush = SendMessageW(f.Window()->Handle(), msg, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(control->GetWindowHandle()));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), control->GetEditBrush());
        EXPECT_EQ(GetTextColor(dc), ColorToRGB(text));
        EXPECT_EQ(GetBkColor(dc), ColorToRGB(back));
    }
    // A window that is no editor of the toolbar's gets the default colours.
    EXPECT_NE(reinterpret_cast<HBRUSH>(SendMessageW(f.Window()->Handle(), WM_CTLCOLOREDIT,
                                                    reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(f.focusTarget))),
              control->GetEditBrush());
    DeleteDC(dc);
    // The base bar window asks for no second drawing.
    EXPECT_FALSE(control->BufferedPaintPending());
}

TEST(ToolbarEdit, MaxLengthReachesTheEditorOfEveryLinkAndLimitsTyping) {
    ToolbarWithEdits f(100, true);
    ASSERT_TRUE(f.Focus(f.edit));
    f.edit->SetMaxLength(3);
    int links = 0;
    for (int i = 0; i < f.bar->ItemLinks()->Count(); ++i) {
        if (f.bar->ItemLinks()->GetItem(i)->Item() != f.edit) continue;
        auto* control = dynamic_cast<TdxBarEditControl*>(f.bar->ItemLinks()->GetItem(i)->Control());
        ASSERT_NE(control, nullptr) << "link " << i;
        ++links;
        EXPECT_EQ(SendMessageW(control->GetWindowHandle(), EM_GETLIMITTEXT, 0, 0), 3);
    }
    EXPECT_EQ(links, 2);
    Type(L"ABCDE");
    EXPECT_EQ(f.Control(f.edit)->GetEditorText(), L"abc");
}

// Presses (and, with release, lets go) the left button over part of the
// control with the real pointer.
bool PressOnPart(TdxBarItemControl* control, int part, bool release) {
    const TRect r = control->PartRects()[static_cast<std::size_t>(part)];
    const TPoint p = control->BarWindow()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (!testsupport::MovePointerTo(POINT{p.x, p.y}) || !testsupport::PressLeftButton(true)) return false;
    if (release && !testsupport::PressLeftButton(false)) return false;
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    return true;
}

TEST(ToolbarEdit, AClickOnTheCaptionFocusesTheEditorWithTheCaretAtItsNearestPoint) {
    ToolbarWithEdits f;
    TdxBarEditControl* control = f.Control(f.edit);
    ASSERT_NE(control, nullptr);
    // The caption lies left of the editor: its nearest point is the start.
    ASSERT_LT(control->PartRects()[2].right, control->PartRects()[0].right);
    ASSERT_TRUE(PressOnPart(control, 2, true));
    ASSERT_EQ(GetFocus(), control->GetWindowHandle());
    DWORD start = 1;
    DWORD end = 1;
    SendMessageW(control->GetWindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    f.Window()->SelectItemControl(nullptr);
}

// How the editor opens decides what typing does: a click on the edit box
// or entering it by the keyboard selects the whole text, which the typed
// letter replaces; a click on the caption leaves the caret where that click
// put it (the start), so the letter goes in front of the text.
TEST(ToolbarEdit, TheEditBoxAndTheKeyboardSelectTheWholeTextWhileACaptionClickKeepsItsCaret) {
    enum class Way { EditBoxClick, CaptionClick, Keyboard };
    const struct {
        const char* what;
        Way way;
        DWORD selEnd;  // the selection runs from 0 to here
        const wchar_t* typed;
    } cases[] = {
        {"a click on the edit box", Way::EditBoxClick, 3, L"x"},
        {"a click on the caption", Way::CaptionClick, 0, L"xold"},
        {"the keyboard", Way::Keyboard, 3, L"x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolbarWithEdits f;
        TdxBarEditControl* control = f.Control(f.edit);
        ASSERT_NE(control, nullptr);
        if (c.way == Way::Keyboard) {
            // The toolbar's keyboard mode clicks the selected control by
            // Enter.
            f.Window()->SelectAndActivateControl(control);
            Chord({VK_RETURN});
        } else {
            ASSERT_TRUE(PressOnPart(control, c.way == Way::EditBoxClick ? 0 : 2, true));
        }
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetFocus() == control->GetWindowHandle(); }, 3000));
        DWORD start = 1;
        DWORD end = 1;
        SendMessageW(control->GetWindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, c.selEnd);
        Type(L"X");
        EXPECT_EQ(control->GetEditorText(), c.typed);
        f.Window()->SelectItemControl(nullptr);
    }
}

// On a toolbar the frame round the edit box belongs to the toolbar: the
// pointer over it makes the toolbar's hit test answer a drag, and a press and
// release there leaves the editor unfocused and the toolbar where it was;
// over the edit box and over the caption the control takes the press.
TEST(ToolbarEdit, TheFrameRoundTheEditBoxDragsTheToolbarWhileTheBoxAndCaptionTakeThePress) {
    ToolbarWithEdits f;
    TdxBarEditControl* control = f.Control(f.edit);
    ASSERT_NE(control, nullptr);
    auto* window = dynamic_cast<TdxBarControl*>(f.Window());
    ASSERT_NE(window, nullptr);
    const TRect box = control->PartRects()[0];
    const TRect caption = control->PartRects()[2];
    const int row = (box.top + box.bottom) / 2;
    struct Case {
        const char* where;
        TPoint point;
        bool drags;
    };
    const Case cases[] = {
        {"the frame above the box", TPoint{(box.left + box.right) / 2, box.top - 1}, true},
        {"the frame left of the box", TPoint{box.left - 1, row}, true},
        {"the edit box", TPoint{(box.left + box.right) / 2, row}, false},
        {"the caption", TPoint{(caption.left + caption.right) / 2, row}, false},
    };
    const TRect item = control->GetItemRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A drag lays the toolbar out again, which makes its controls anew.
        control = f.Control(f.edit);
        ASSERT_NE(control, nullptr);
        const POINT inItem{c.point.x, c.point.y};
        ASSERT_TRUE(PtInRect(&item, inItem)) << "the point lies outside the control";
        const TPoint screen = window->ClientToScreen(c.point);
        // Arrive from outside the toolbar, as a user's pointer does.
        const TPoint away = window->ClientToScreen(TPoint{item.left, item.bottom + 60});
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{screen.x, screen.y}));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(window->HitTest() == TdxBarControl::htDrag, c.drags);
        ASSERT_TRUE(testsupport::PressLeftButton(true) && testsupport::PressLeftButton(false));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        // The drag made the controls anew: the edit's control as it is now.
        control = f.Control(f.edit);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetFocus() == control->GetWindowHandle(), !c.drags);
        EXPECT_EQ(f.bar->DockingStyle(), dsTop);
        f.Window()->SelectItemControl(nullptr);
        ::SetFocus(f.focusTarget);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
}

TEST(ToolbarEdit, ResizingTheEditPartKeepsItsMinimumAndAnAcceptedWidthBecomesTheLinks) {
    const struct {
        int dx;  // the pointer moves by dx from the grip
        bool accept;
        int expectedUserWidth;  // -1: as far as the pointer went
    } cases[] = {
        {30, true, -1}, {30, false, 0}, {-1000, true, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << ", accept " << c.accept);
        ToolbarWithEdits f;
        TdxBarEditControl* control = f.Control(f.edit);
        ASSERT_NE(control, nullptr);
        const TRect r = control->GetItemRect();
        const int editWidth = control->GetEditWidth();
        const TPoint grip{r.right - 2, (r.top + r.bottom) / 2};
        ASSERT_TRUE(control->IsResizePoint(grip));
        EXPECT_FALSE(control->IsResizePoint(TPoint{(r.left + r.right) / 2, grip.y}));
        control->BeginResize(grip);
        control->ResizeTo(TPoint{grip.x + c.dx, grip.y});
        control->EndResize(c.accept);
        TdxBarItemLink* link = control->ItemLink();
        // The control's right edge goes to the pointer; the caption keeps
        // its width.
        const int followed = grip.x + c.dx - r.left - (r.right - r.left - editWidth);
        EXPECT_EQ(link->UserWidth(), c.expectedUserWidth < 0 ? followed : c.expectedUserWidth);
    }
}

// ---------------------------------------------------------------------------
// Combos
// ---------------------------------------------------------------------------

TEST(ToolbarCombo, PressingTheButtonOpensTheListAndAReleaseOutsideItClosesNothing) {
    ToolbarWithEdits f;
    TdxBarComboControl* control = f.ComboControl();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(PressOnPart(control, 3, false));
    EXPECT_TRUE(control->ListOpen());
    ASSERT_TRUE(f.ListShown());
    EXPECT_EQ(GetCapture(), f.combo->ListBox()->Handle());
    // Released over the form, away from the list.
    RECT list;
    GetWindowRect(f.combo->ListBox()->Handle(), &list);
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{list.right + 40, list.top + 10}));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(control->ListOpen());
    EXPECT_TRUE(f.ListShown());
    EXPECT_EQ(GetCapture(), nullptr);
    f.Window()->SelectItemControl(nullptr);
    EXPECT_FALSE(f.ListShown());
}

TEST(ToolbarCombo, F4AndAltDownToggleTheListAndAReadOnlyComboOpensNothing) {
    const struct {
        std::initializer_list<WORD> keys;
        bool readOnly;
    } cases[] = {
        {{VK_F4}, false},
        {{VK_MENU, VK_DOWN}, false},
        {{VK_MENU, VK_UP}, false},
        {{VK_F4}, true},
        {{VK_MENU, VK_DOWN}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first key " << *c.keys.begin() << ", read-only " << c.readOnly);
        ToolbarWithEdits f;
        f.combo->SetReadOnly(c.readOnly);
        ASSERT_TRUE(f.Focus(f.combo));
        Chord(c.keys);
        EXPECT_EQ(f.ComboControl()->ListOpen(), !c.readOnly);
        EXPECT_EQ(f.ListShown(), !c.readOnly);
        Chord(c.keys);
        EXPECT_FALSE(f.ComboControl()->ListOpen());
        EXPECT_FALSE(f.ListShown());
        // Alt released after Alt+Down leaves the toolbar and the editor as
        // they were.
        EXPECT_TRUE(f.ComboControl()->Focused());
    }
}

// A plain window of the form that counts the right-button releases reaching
// it.
int rightReleasesCaught = 0;
LRESULT CALLBACK CatchRightReleases(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_RBUTTONUP) ++rightReleasesCaught;
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// With the combo's editor focused (its toolbar the active bar window) and
// another window of the form holding the mouse capture, a right click goes
// to that window; the bars' mouse hook lets its release through while the
// combo's list is open, and swallows it, as a release outside the active
// bar window, while the list is closed.
TEST(ToolbarCombo, ARightReleaseToAWindowHoldingTheCapturePassesOnlyWhileTheListIsOpen) {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = CatchRightReleases;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ToolbarEditReleaseCatcher";
        return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "list open" : "list closed");
        ToolbarWithEdits f;
        ASSERT_TRUE(f.Focus(f.combo));
        if (open) Chord({VK_F4});
        ASSERT_EQ(f.ComboControl()->ListOpen(), open);
        ASSERT_EQ(dxBarActiveControl, f.Window());
        HWND catcher = CreateWindowExW(0, L"ToolbarEditReleaseCatcher", L"", WS_CHILD | WS_VISIBLE, 400, 200, 80,
                                       40, f.form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(catcher, nullptr);
        const TScopeGuard destroy([catcher] { DestroyWindow(catcher); });
        RECT r;
        GetWindowRect(catcher, &r);
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        SetCapture(catcher);
        rightReleasesCaught = 0;
        ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, true));
        ASSERT_TRUE(testsupport::PressButton(VK_RBUTTON, false));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(rightReleasesCaught, open ? 1 : 0);
        EXPECT_EQ(f.ComboControl()->ListOpen(), open);
        if (GetCapture() == catcher) ReleaseCapture();
        f.Window()->SelectItemControl(nullptr);
    }
}

TEST(ToolbarCombo, WithTheListClosedUpAndDownStepTheEntryAndStopAtTheEnds) {
    const struct {
        int itemIndex;
        WORD key;
        int expected;
    } cases[] = {
        {0, VK_UP, 0}, {19, VK_DOWN, 19}, {5, VK_DOWN, 6}, {5, VK_UP, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.itemIndex << ", key " << c.key);
        ToolbarWithEdits f;
        f.combo->SetItemIndex(c.itemIndex);
        ASSERT_TRUE(f.Focus(f.combo));
        EXPECT_EQ(f.ComboControl()->GetLocalItemIndex(), c.itemIndex);
        Chord({c.key});
        EXPECT_EQ(f.ComboControl()->GetLocalItemIndex(), c.expected);
        EXPECT_EQ(f.ComboControl()->GetEditorText(), f.combo->Items()->Strings(c.expected));
        EXPECT_FALSE(f.ComboControl()->ListOpen());
        // The item's entry changes only when the text is stored.
        EXPECT_EQ(f.combo->ItemIndex(), c.itemIndex);
    }
}

// Typing into a combo keeps the typed text; only the entry it stands for
// follows (the first entry sharing the longest beginning with it, none
// when no entry shares one).
TEST(ToolbarCombo, TypedTextStaysInTheEditorAndTheEntryFollowsIt) {
    const struct {
        const wchar_t* keys;
        const wchar_t* text;
        int entry;
    } cases[] = {
        {L"X", L"x", -1},
        {L"E11", L"e11", 10},
        {L"E1X", L"e1x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << testing::PrintToString(std::wstring(c.keys)));
        ToolbarWithEdits f;
        ASSERT_TRUE(f.Focus(f.combo));
        Type(c.keys);
        EXPECT_EQ(f.ComboControl()->GetEditorText(), c.text);
        EXPECT_EQ(f.ComboControl()->GetLocalItemIndex(), c.entry);
        EXPECT_FALSE(f.ComboControl()->ListOpen());
    }
}

// Counts the key messages that reach one window.
struct KeyCounter {
    static inline HWND target = nullptr;
    static inline int keys = 0;
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->hwnd == target && message->message >= WM_KEYFIRST &&
            message->message <= WM_KEYLAST)
            ++keys;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    explicit KeyCounter(HWND window) {
        target = window;
        keys = 0;
        hook = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    }
    ~KeyCounter() { UnhookWindowsHookEx(hook); }
    HHOOK hook;
};

TEST(ToolbarCombo, TheOpenListTakesPageDownButNeitherShiftDownNorTabEnterOrEsc) {
    const struct {
        std::initializer_list<WORD> keys;
        bool reachesList;
    } cases[] = {
        {{VK_NEXT}, true}, {{VK_SHIFT, VK_DOWN}, false}, {{VK_TAB}, false}, {{VK_RETURN}, false}, {{VK_ESCAPE}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "last key " << *std::rbegin(c.keys));
        ToolbarWithEdits f;
        f.combo->SetItemIndex(0);
        ASSERT_TRUE(f.Focus(f.combo));
        Chord({VK_F4});
        ASSERT_TRUE(f.ListShown());
        TdxBarDropDownListBox* list = f.combo->ListBox();
        const int before = list->ItemIndex();
        KeyCounter counter(list->Handle());
        Chord(c.keys);
        EXPECT_EQ(KeyCounter::keys > 0, c.reachesList);
        if (c.reachesList) {
            EXPECT_GT(list->ItemIndex(), before);
        } else if (f.ListShown()) {
            EXPECT_EQ(list->ItemIndex(), before);
        }
    }
}

TEST(ToolbarCombo, EightOfTwentyEntriesDropDownWithAScrollBarCountedInTheWidth) {
    ToolbarWithEdits f;
    ASSERT_TRUE(f.Focus(f.combo));
    f.ComboControl()->SetDroppedDown(true);
    ASSERT_TRUE(f.ListShown());
    TdxBarDropDownListBox* list = f.combo->ListBox();
    RECT window;
    GetWindowRect(list->Handle(), &window);
    const int border = f.ComboControl()->GetPainter()->GetDropDownListBorderWidth();
    int rowHeight = 0;
    f.combo->MeasureItemHeight(0, rowHeight);
    EXPECT_EQ(window.bottom - window.top, 8 * rowHeight + 2 * border);
    EXPECT_TRUE(GetWindowLongW(list->Handle(), GWL_STYLE) & WS_VSCROLL);
    // The entries are narrower than the combo's edit area (its Width of
    // 100, frame and drop-down button included), so the list, scroll bar and
    // all, is exactly as wide as that area; the text part alone is narrower.
    EXPECT_EQ(window.right - window.left, 100);
    const TRect text = f.ComboControl()->PartRects()[0];
    EXPECT_LT(text.right - text.left, 100 - 4);
}

TEST(ToolbarCombo, AnEntryWiderThanTheEditAreaWidensTheList) {
    ToolbarWithEdits f;
    f.combo->Items()->Add(L"an entry a good deal wider than the edit area of this combo");
    ASSERT_TRUE(f.Focus(f.combo));
    f.ComboControl()->SetDroppedDown(true);
    ASSERT_TRUE(f.ListShown());
    int widest = 0;
    f.combo->MeasureItemWidth(20, widest);
    ASSERT_GT(widest, 100);
    RECT window;
    GetWindowRect(f.combo->ListBox()->Handle(), &window);
    EXPECT_EQ(window.right - window.left, widest + 4 + GetSystemMetrics(SM_CXVSCROLL));
}

// A client-aligned combo stretched by its row (a whole-row toolbar) keeps
// its edit width at the right of its stretched rectangle; one that fills
// the bar's rest space (the bar's UseRestSpace) has all of it as its edit
// area.
TEST(ToolbarCombo, AClientAlignedComboKeepsItsEditWidthUnlessTheBarGivesItsRestSpace) {
    for (const bool restSpace : {false, true}) {
        SCOPED_TRACE(restSpace ? "rest space" : "stretched by the row");
        ToolbarWithEdits f;
        f.bar->SetWholeRow(true);
        f.bar->SetUseRestSpace(restSpace);
        f.combo->SetAlign(iaClient);
        TdxBarComboControl* control = f.ComboControl();
        ASSERT_NE(control, nullptr);
        const TRect item = control->ItemLink()->ItemRect();
        TRect area{};
        control->GetEditAreaRect(area);
        EXPECT_EQ(area.right, item.right);
        if (restSpace) {
            EXPECT_GT(area.right - area.left, 100);
        } else {
            ASSERT_GT(item.right - item.left, 300) << "the combo is not stretched";
            EXPECT_EQ(area.right - area.left, 100);
        }
        // The text part and the drop-down list follow the edit area.
        const TRect text = control->PartRects()[0];
        EXPECT_GE(text.left, area.left);
        ASSERT_TRUE(f.Focus(f.combo));
        control->SetDroppedDown(true);
        ASSERT_TRUE(f.ListShown());
        RECT window;
        GetWindowRect(f.combo->ListBox()->Handle(), &window);
        EXPECT_EQ(window.right - window.left, area.right - area.left);
    }
}

// The ink height of the text an edit shows while its editor is hidden,
// painted into a bitmap of the toolbar's size.
int EditInkHeight(TdxBarEditControl* control) {
    const TRect item = control->ItemLink()->ItemRect();
    testsupport::TDib dib(item.right + 4, item.bottom + 4);
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintDC(dib.DC());
    control->Paint(canvas, item, 0);
    canvas->EndPaint();
    const TRect text = control->PartRects()[0];
    const RECT ink = testsupport::BoxWhere(dib, text, [](testsupport::TRgb c) { return c.r + c.g + c.b < 200; });
    return ink.bottom > ink.top ? ink.bottom - ink.top : 0;
}

// Outside its editor an edit draws its text in the StyleEdit font, as the
// editor shows it.
TEST(ToolbarEdit, TheTextOutsideTheEditorIsDrawnInTheStyleEditFont) {
    ToolbarWithEdits f;
    const int plain = EditInkHeight(f.Control(f.edit));
    ASSERT_GT(plain, 4) << "no text drawn";
    TcxStyle style(nullptr);
    TFont big;
    big.SetName(L"Tahoma");
    big.SetSize(24);
    style.SetFont(&big);
    f.edit->SetStyleEdit(&style);
    const int styled = EditInkHeight(f.Control(f.edit));
    f.edit->SetStyleEdit(nullptr);
    // "old" in 24-point Tahoma stands some 20 pixels high, in the bar's
    // 8-point font some 9.
    EXPECT_GE(styled, plain + 8) << "plain " << plain;
}

// An edit is as high as the text of its StyleEdit font when the style gives
// one, else as the toolbar's edit text (with its caption shown, at least
// the toolbar's item height).
TEST(ToolbarEdit, AStyleEditFontSetsTheEditsHeight) {
    ToolbarWithEdits f;
    const int plain = f.Control(f.edit)->GetCalculatedHeight();
    ASSERT_GT(plain, 0);
    TcxStyle style(nullptr);
    TFont big;
    big.SetName(L"Tahoma");
    big.SetSize(24);
    style.SetFont(&big);
    f.edit->SetStyleEdit(&style);
    const TScopeGuard plainAgain([&] { f.edit->SetStyleEdit(nullptr); });
    TdxBarEditControl* control = f.Control(f.edit);
    ASSERT_NE(control, nullptr);
    // 24-point Tahoma is some 29 pixels high, the toolbar's 8-point font
    // some 13.
    EXPECT_GE(control->GetCalculatedHeight(), plain + 10);
    EXPECT_GE(control->GetCalculatedHeight(), 28);
}

// A text set into a combo that shows no editor repaints the control, whose
// edit part shows the text; with an editor, the editor shows it.
TEST(ToolbarCombo, ATextSetIntoAComboWithoutAnEditorRepaintsTheControl) {
    for (const bool showEditor : {false, true}) {
        SCOPED_TRACE(showEditor ? "editor" : "no editor");
        ToolbarWithEdits f;
        f.combo->SetShowEditor(showEditor);
        TdxBarComboControl* control = f.ComboControl();
        ASSERT_NE(control, nullptr);
        HWND bar = f.Window()->Handle();
        UpdateWindow(bar);
        RECT pending{};
        ASSERT_FALSE(GetUpdateRect(bar, &pending, FALSE));
        ValidateRect(bar, nullptr);
        control->SetEditorText(L"e105");
        const bool repainted = GetUpdateRect(bar, &pending, FALSE) != 0;
        EXPECT_EQ(repainted, !showEditor);
        if (repainted) {
            const TRect r = control->GetItemRect();
            RECT inter{};
            EXPECT_TRUE(IntersectRect(&inter, &pending, &r)) << "the control's rectangle is repainted";
        }
    }
}

// Outside its editor an edit shows its text in its edit part whether it is
// enabled or not: the part is filled with the painter's background colour
// and holds the text's ink.
TEST(ToolbarEdit, AnEnabledAndADisabledEditBothShowTheirTextInTheEditPart) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        ToolbarWithEdits f;
        f.edit->SetEnabled(enabled);
        TdxBarEditControl* control = f.Control(f.edit);
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(control->IsEnabled(), enabled);
        const TRect item = control->ItemLink()->ItemRect();
        testsupport::TDib dib(item.right + 4, item.bottom + 4);
        const RECT all{0, 0, dib.Width(), dib.Height()};
        const TBrushHandle marker(CreateSolidBrush(RGB(255, 0, 255)));
        FillRect(dib.DC(), &all, marker.Get());
        TcxPaintCanvas* canvas = cxPaintCanvas();
        canvas->BeginPaintDC(dib.DC());
        control->Paint(canvas, item, 0);
        canvas->EndPaint();
        TColor text = clDefault;
        TColor back = clDefault;
        control->GetPainter()->GetEditColors(control, text, back);
        const TRect part = control->PartRects()[0];
        ASSERT_FALSE(IsRectEmpty(&part));
        const RECT unpainted =
            testsupport::BoxWhere(dib, part, [](testsupport::TRgb c) { return c.r == 255 && c.g == 0 && c.b == 255; });
        EXPECT_TRUE(IsRectEmpty(&unpainted)) << "the edit part was left unpainted";
        const testsupport::TRgb background = testsupport::RgbOf(ColorToRGB(back));
        const RECT ink = testsupport::BoxWhere(dib, part, [&](testsupport::TRgb c) {
            return !testsupport::Near(c, background, 8) && !(c.r == 255 && c.g == 0 && c.b == 255);
        });
        EXPECT_GE(ink.bottom - ink.top, 5) << "no text drawn";
    }
}

// The editor a focused edit shows takes the StyleEdit font through
// WM_SETFONT; with no style font, the toolbar's edit font. A style font
// changed before the next focus reaches the next editor.
TEST(ToolbarEdit, TheEditorTakesTheStyleEditFont) {
    ToolbarWithEdits f;
    TcxStyle style(nullptr);
    TFont font;
    font.SetName(L"Arial");
    // The editor's font as it answers WM_GETFONT: face and height.
    const auto editorFont = [&] {
        TdxBarEditControl* control = f.Control(f.edit);
        LOGFONTW lf{};
        const HFONT shown = reinterpret_cast<HFONT>(SendMessageW(control->GetWindowHandle(), WM_GETFONT, 0, 0));
        if (!shown || !GetObjectW(shown, sizeof(lf), &lf)) return std::make_pair(std::wstring(L"(none)"), 0);
        return std::make_pair(std::wstring(lf.lfFaceName), static_cast<int>(lf.lfHeight));
    };
    const struct {
        const char* name;
        int size;  // points; 0: no style
        std::pair<std::wstring, int> expected;
    } cases[] = {
        {"no style: the toolbar's edit font", 0, {L"MS Shell Dlg", -11}},
        {"a style of 24-point Arial", 24, {L"Arial", -32}},
        {"the style's font changed to 14 points", 14, {L"Arial", -19}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.size) {
            font.SetSize(c.size);
            style.SetFont(&font);
            f.edit->SetStyleEdit(&style);
        }
        ASSERT_TRUE(f.Focus(f.edit));
        EXPECT_EQ(editorFont(), c.expected);
        ::SetFocus(f.focusTarget);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetFocus() == f.focusTarget; }));
    }
    f.edit->SetStyleEdit(nullptr);
}

// The brush the toolbar gives the focused editor for its background has the
// colour the painter answers at the time the toolbar is asked: a StyleEdit
// colour set after the editor was first shown, and changed again, reaches it.
TEST(ToolbarEdit, TheEditorsBackgroundBrushFollowsTheStyleEditColour) {
    ToolbarWithEdits f;
    TcxStyle style(nullptr);
    // The colour of the brush the toolbar answers WM_CTLCOLOREDIT with.
    const auto brushColor = [&] {
        TdxBarEditControl* control = f.Control(f.edit);
        HDC dc = CreateCompatibleDC(nullptr);
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(f.Window()->Handle(), WM_CTLCOLOREDIT,
                                                                 reinterpret_cast<WPARAM>(dc),
                                                                 reinterpret_cast<LPARAM>(control->GetWindowHandle())));
        DeleteDC(dc);
        LOGBRUSH lb{};
        return brush && GetObjectW(brush, sizeof(lb), &lb) ? lb.lbColor : CLR_INVALID;
    };
    const struct {
        const char* name;
        TColor color;  // clNone: no style
        COLORREF expected;
    } cases[] = {
        {"no style: the window colour", clNone, ColorToRGB(clWindow)},
        {"a style of yellow", clYellow, RGB(255, 255, 0)},
        {"the style changed to aqua", clAqua, RGB(0, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.color != clNone) {
            style.SetColor(c.color);
            f.edit->SetStyleEdit(&style);
        }
        ASSERT_TRUE(f.Focus(f.edit));
        EXPECT_EQ(brushColor(), c.expected);
        ::SetFocus(f.focusTarget);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return GetFocus() == f.focusTarget; }));
    }
    f.edit->SetStyleEdit(nullptr);
}

// A combo that shows no editor has no editor rectangle, so a press on its
// text is the control's; one with an editor has the text part.
TEST(ToolbarCombo, AComboWithoutAnEditorHasNoEditorRectangle) {
    for (const bool showEditor : {true, false}) {
        SCOPED_TRACE(showEditor ? "editor" : "no editor");
        ToolbarWithEdits f;
        f.combo->SetShowEditor(showEditor);
        TdxBarComboControl* control = f.ComboControl();
        ASSERT_NE(control, nullptr);
        RedrawWindow(f.Window()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const TRect editor = control->GetEditorRect();
        if (showEditor) {
            EXPECT_TRUE(testsupport::SameRect(editor, control->PartRects()[0]));
        } else {
            EXPECT_TRUE(IsRectEmpty(&editor));
        }
    }
}

// A combo that shows no editor takes no typed text: its editor, focused
// but hidden, is read-only.
TEST(ToolbarCombo, AComboWithoutAnEditorTakesNoTypedText) {
    for (const bool showEditor : {true, false}) {
        SCOPED_TRACE(showEditor ? "editor" : "no editor");
        ToolbarWithEdits f;
        f.combo->SetShowEditor(showEditor);
        ASSERT_TRUE(f.Focus(f.combo));
        TdxBarComboControl* control = f.ComboControl();
        const std::wstring loaded = control->GetEditorText();
        Type(L"X");
        EXPECT_EQ(control->GetEditorText(), showEditor ? L"x" : loaded);
        EXPECT_EQ((GetWindowLongW(control->GetWindowHandle(), GWL_STYLE) & ES_READONLY) != 0, !showEditor);
    }
}

TEST(ToolbarCombo, AListWithNoRoomBelowOpensAboveTheControl) {
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The toolbar ends some 60 pixels above the work area's bottom.
    ToolbarWithEdits f(work.bottom - 120);
    ASSERT_TRUE(f.Focus(f.combo));
    f.ComboControl()->SetDroppedDown(true);
    ASSERT_TRUE(f.ListShown());
    RECT list;
    GetWindowRect(f.combo->ListBox()->Handle(), &list);
    TRect control{};
    f.Window()->GetItemScreenRect(f.ComboControl(), control);
    ASSERT_GT(list.bottom - list.top, work.bottom - control.bottom);
    EXPECT_EQ(list.bottom, control.top);
}

// The list opens below the edit box on a horizontal toolbar and beside the
// control, level with its top, on a vertical one whose text does not turn
// (where the combo stays a combo).
TEST(ToolbarCombo, TheListOpensBelowTheEditBoxOnAHorizontalToolbarAndBesideTheComboOnAVerticalOne) {
    const struct {
        TdxBarDockingStyle dock;
        bool below;
    } cases[] = {{dsTop, true}, {dsLeft, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "docking style " << static_cast<int>(c.dock));
        ToolbarWithEdits f;
        f.bar->SetRotateWhenVertical(false);
        f.bar->SetDockingStyle(c.dock);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return f.Window() && f.Window()->HandleAllocated(); }));
        testsupport::PumpUntilIdle();
        TdxBarComboControl* control = f.ComboControl();
        ASSERT_NE(control, nullptr);
        ASSERT_FALSE(f.Window()->IsTextRotated());
        ASSERT_EQ(f.Window()->IsVertical(), !c.below);
        TRect item{};
        f.Window()->GetItemScreenRect(control, item);
        const TRect box = control->PartRects()[0];
        const TPoint boxOnScreen = f.Window()->ClientToScreen(TPoint{box.left, box.top});
        TPoint p{};
        control->GetDropDownPoint(p);
        if (c.below) {
            // The edit box's left edge, under the control.
            EXPECT_GT(p.x, item.left);
            EXPECT_LE(p.x, boxOnScreen.x);
            EXPECT_EQ(p.y, item.bottom);
        } else {
            EXPECT_EQ(p.x, item.right);
            EXPECT_EQ(p.y, item.top);
        }
    }
}

// ---------------------------------------------------------------------------
// Floating and docking again
// ---------------------------------------------------------------------------

// The toolbar's window is given up and made anew when it floats and when it
// docks again, whether a drag changes its docking or a double click
// toggles it; the edit's editor goes and comes with the window, edits as
// before in each place, and no subclassed window procedure is left on a
// window that is gone.
TEST(ToolbarEdit, FloatingAndDockingTheToolbarAgainKeepsItsEditorWorking) {
    enum How { ByDrag, ByDoubleClick };
    for (const How how : {ByDrag, ByDoubleClick}) {
        SCOPED_TRACE(how == ByDrag ? "by a drag" : "by a double click");
        ToolbarWithEdits f;
        f.manager->SetHideFloatingBarsWhenInactive(false);
        const int chains = cxWindowProcController()->ChainCount();
        // The form's windows (the application's own window may be made
        // on the way, so the thread's windows are not counted).
        const auto formWindows = [&] {
            int count = 0;
            EnumChildWindows(
                f.form->Handle(),
                [](HWND, LPARAM data) -> BOOL {
                    ++*reinterpret_cast<int*>(data);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&count));
            return count;
        };
        const int windows = formWindows();
        const HWND firstEditor = f.Control(f.edit)->GetWindowHandle();
        ASSERT_NE(firstEditor, nullptr);
        const auto move = [&](bool floating) {
            auto* window = static_cast<TdxBarControl*>(f.Window());
            ASSERT_NE(window, nullptr);
            if (how == ByDoubleClick)
                window->ToggleDocking();
            else
                window->ChangeDocking(floating ? dsNone : dsTop,
                                      floating ? nullptr : f.manager->Bars()->GetDockControl(dsTop));
            EXPECT_TRUE(testsupport::PumpUntilIdle());
            ASSERT_NE(f.Window(), nullptr);
            EXPECT_EQ(static_cast<TdxBarControl*>(f.Window())->IsDocked(), !floating);
        };
        // Types keys into the edit's editor and stores them with Enter.
        const auto edit = [&](const std::wstring& keys, const std::wstring& expected) {
            ASSERT_TRUE(f.Focus(f.edit));
            TdxBarEditControl* control = f.Control(f.edit);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(GetParent(control->GetWindowHandle()), f.Window()->Handle());
            Type(keys);
            EXPECT_EQ(control->GetEditorText(), expected);
            Chord({VK_RETURN});
            EXPECT_FALSE(control->Focused());
            EXPECT_EQ(f.edit->Text(), expected);
            EXPECT_EQ(GetFocus(), f.focusTarget);
        };
        move(true);
        EXPECT_TRUE(IsWindowVisible(f.Window()->Handle()));
        edit(L"AB", L"ab");
        move(false);
        edit(L"CD", L"cd");
        EXPECT_EQ(cxWindowProcController()->ChainCount(), chains);
        EXPECT_EQ(formWindows(), windows);
        EXPECT_FALSE(IsWindow(firstEditor));
    }
}

// ---------------------------------------------------------------------------
// Resources
// ---------------------------------------------------------------------------

// The edit window destroyed from outside while its editor has the focus
// and a repaint of it is pending: the control leaves the focus, clears the
// pending flag, ends the subclassing and lets go of the window without
// destroying it a second time.
TEST(ToolbarEdit, AnEditWindowDestroyedFromOutsideIsLetGoWithItsFocusAndPendingRepaint) {
    ToolbarWithEdits f;
    ASSERT_TRUE(f.Focus(f.edit));
    TdxBarEditControl* control = f.Control(f.edit);
    HWND editor = control->GetWindowHandle();
    control->SetBufferedPaintPending(true);
    const int handles = testsupport::LiveHandles();
    const int chains = cxWindowProcController()->ChainCount();
    ASSERT_TRUE(DestroyWindow(editor));
    EXPECT_FALSE(control->Focused());
    EXPECT_FALSE(control->BufferedPaintPending());
    EXPECT_EQ(control->GetWindowHandle(), nullptr) << "the control still holds the gone window";
    EXPECT_EQ(testsupport::LiveHandles(), handles - 1) << "the window is no longer counted as held";
    EXPECT_EQ(cxWindowProcController()->ChainCount(), chains - 1) << "the subclassing ended with the window";
    // The control goes with its toolbar without touching the window again.
    f.bar->ItemLinks()->GetItem(0)->SetVisible(false);
    EXPECT_EQ(f.Control(f.edit), nullptr);
}

TEST(ToolbarEdit, HundredRoundsOfEditingAndDroppingDownLeaveNoWindowHandleOrSubclassing) {
    ToolbarWithEdits f;
    const auto round = [&] {
        f.Focus(f.edit);
        SendMessageW(f.Control(f.edit)->GetWindowHandle(), WM_CHAR, L'x', 0);
        f.Window()->SelectItemControl(nullptr);
        f.Focus(f.combo);
        f.ComboControl()->SetDroppedDown(true);
        f.ComboControl()->SetDroppedDown(false);
        f.Window()->SelectItemControl(nullptr);
    };
    round();
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    const int chains = cxWindowProcController()->ChainCount();
    for (int i = 0; i < 100; ++i) round();
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(cxWindowProcController()->ChainCount(), chains);
    EXPECT_EQ(GetFocus(), f.focusTarget);
}

}  // namespace toolbaredit_test
