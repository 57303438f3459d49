// The edit control in a popup menu under a real display: a click gives its
// editor the focus, typed text is stored by Enter (which closes the menu)
// and dropped by Esc, the focus goes back to the window that had it, the
// menu closes when the editor loses the keyboard to its window, the
// editor keeps MaxLength, and a long text reads back cut to 255 characters.
// Keys and clicks go through SendInput once the editor has the focus.
#include "ui/bars/manager/windows/dxBarEditControls.h"

#include "../support/barsenvironment.h"
#include "../support/realinput.h"
#include "../support/menudriver.h"

#include "platform/controls/forms.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The bar units are started around the whole program (edits_test.cpp).

namespace editcontrol_test {

constexpr DWORD GenerousBoundMs = 10000;

void TypeKey(WORD vk) { testsupport::PressKeys({vk}); }

struct MenuWithEdit {
    MenuWithEdit() {
        // Away from where the menu opens.
        form->SetBounds(500, 400, 200, 100);
        form->Show();
        manager->SetMenuAnimations(maNone);
        popup = new TdxBarPopupMenu(form.get());
        edit = new TdxBarEdit(form.get());
        edit->SetCategory(0);
        edit->SetCaption(L"&Name:");
        edit->SetText(L"old");
        link = popup->ItemLinks()->AddItem(edit);
        focusTarget = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, form->Handle(), nullptr,
                                      nullptr, nullptr);
        SetForegroundWindow(form->Handle());
        ::SetFocus(focusTarget);
    }
    ~MenuWithEdit() { DestroyWindow(focusTarget); }

    TdxBarEditControl* Control() const {
        return dynamic_cast<TdxBarEditControl*>(link->Control());
    }
    // The menu shows; step runs on a timer until it returns true, then the
    // menu is left to close by itself (closed by force after the bound).
    void PopupDriven(const std::function<bool(int& state)>& step) {
        int state = 0;
        if (testsupport::DriveShownMenu(popup, 200, 150, [&] { step(state); }, GenerousBoundMs)) timedOut = true;
    }
    // Clicks the middle of the control's edit part with the real pointer.
    bool ClickEditPart() {
        TdxBarEditControl* control = Control();
        if (!control || control->PartRects().empty()) return false;
        const TRect r = control->PartRects()[0];
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(control->BarWindow()->Handle(), &p);
        return testsupport::MovePointerTo(p) && testsupport::PressLeftButton(true) &&
               testsupport::PressLeftButton(false);
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    TdxBarPopupMenu* popup = nullptr;
    TdxBarEdit* edit = nullptr;
    TdxBarItemLink* link = nullptr;
    HWND focusTarget = nullptr;
    bool timedOut = false;
};

// Clicks the edit, waits for its editor to take the focus, then runs keys
// (typed once) and records what the editor showed.
struct EditRun {
    bool focusedByClick = false;
    bool drawnSelected = false;
    std::wstring editorText;
    // The last window seen with the focus before the editor took it.
    HWND focusBefore = nullptr;
    // The focus once the keys were handled, while the menu still showed.
    HWND focusAfterKeys = nullptr;
};

// keysDone tells when the keys have been handled (SendInput is delivered
// asynchronously); the menu is then closed if they left it open.
EditRun RunEdit(MenuWithEdit& f, const std::function<void()>& keys,
                const std::function<bool(TdxBarEditControl*)>& keysDone) {
    EditRun run;
    f.PopupDriven([&](int& state) {
        TdxBarEditControl* control = f.Control();
        if (!control) return false;
        switch (state) {
        case 0:
            // The pointer's wait runs messages, and this step with them.
            state = 1;
            run.focusBefore = GetFocus();
            if (!f.ClickEditPart()) state = 0;
            return false;
        case 1:
            if (GetFocus() != control->GetWindowHandle()) {
                run.focusBefore = GetFocus();
                return false;
            }
            run.focusedByClick = true;
            run.drawnSelected = control->CalcDrawSelected();
            state = 2;
            return false;
        case 2:
        case 3:
            // The click moved the activation to the menu; Wine hears of
            // that from the display only while the thread waits for
            // messages, and keys sent through SendInput do not pass the
            // display. Keys sent at once would overtake that news, and the
            // form's late focus-out would then cancel the menu's mode.
            // Between two ticks the thread has waited.
            if (++state == 4) keys();
            return false;
        default:
            if (state == 5 || !keysDone(control)) return true;
            state = 5;
            run.focusAfterKeys = GetFocus();
            if (control->GetWindowHandle()) run.editorText = control->GetEditorText();
            // A menu still open after the keys (Esc reselects the edit) closes.
            f.popup->GetSubMenuControl()->CloseUp(dxBarCloseUpEscape);
            return true;
        }
    });
    return run;
}

TEST(EditInMenu, TypingThenEnterStoresTheTextClosesTheMenuAndGivesTheFocusBack) {
    MenuWithEdit f;
    const EditRun run = RunEdit(f, [] {
        // The click selected the text, so typing replaces it.
        for (WORD vk : {WORD('N'), WORD('E'), WORD('W')}) TypeKey(vk);
        TypeKey(VK_RETURN);
    }, [](TdxBarEditControl*) { return false; });
    EXPECT_FALSE(f.timedOut);
    EXPECT_TRUE(run.focusedByClick);
    EXPECT_TRUE(run.drawnSelected);
    EXPECT_EQ(f.edit->Text(), L"new");
    EXPECT_FALSE(f.popup->PopupMenuVisible());
    EXPECT_NE(run.focusBefore, nullptr);
    EXPECT_EQ(GetFocus(), run.focusBefore);
}

TEST(EditInMenu, EscKeepsTheTextAndGivesTheFocusBack) {
    MenuWithEdit f;
    const EditRun run = RunEdit(f, [] {
        for (WORD vk : {WORD('X'), WORD('Y')}) TypeKey(vk);
        TypeKey(VK_ESCAPE);
    }, [](TdxBarEditControl* control) { return !control->Focused(); });
    EXPECT_TRUE(run.focusedByClick);
    EXPECT_FALSE(f.timedOut);
    EXPECT_EQ(f.edit->Text(), L"old");
    // The menu stays open with the edit selected, and the focus is back on
    // the window that had it before the click.
    EXPECT_NE(run.focusBefore, nullptr);
    EXPECT_EQ(run.focusAfterKeys, run.focusBefore);
}

TEST(EditInMenu, TabStoresTheTextAndFocusesTheNextEditor) {
    MenuWithEdit f;
    auto* second = new TdxBarEdit(f.form.get());
    second->SetCategory(0);
    second->SetCaption(L"&Other:");
    TdxBarItemLink* secondLink = f.popup->ItemLinks()->AddItem(second);
    bool secondFocused = false;
    const EditRun run = RunEdit(f, [] {
        for (WORD vk : {WORD('N'), WORD('E'), WORD('W')}) TypeKey(vk);
        TypeKey(VK_TAB);
    }, [&](TdxBarEditControl*) {
        auto* next = dynamic_cast<TdxBarEditControl*>(secondLink->Control());
        secondFocused = next && next->Focused() && GetFocus() == next->GetWindowHandle();
        return secondFocused;
    });
    EXPECT_TRUE(run.focusedByClick);
    EXPECT_FALSE(f.timedOut);
    EXPECT_TRUE(secondFocused);
    EXPECT_EQ(f.edit->Text(), L"new");
    // The Tab reached neither editor as a character.
    EXPECT_EQ(second->Text(), L"");
}

// The editor losing the keyboard while its control still counts as focused
// closes the menu, also when the window taking it is the menu window itself.
TEST(EditInMenu, TheEditorLosingTheKeyboardToTheMenuWindowClosesTheMenu) {
    MenuWithEdit f;
    HWND menuWindow = nullptr;
    const EditRun run = RunEdit(f, [&] {
        TdxBarSubMenuControl* menu = f.popup->GetSubMenuControl();
        menuWindow = menu->Handle();
        ::SetFocus(menuWindow);
    }, [&](TdxBarEditControl*) { return !f.popup->PopupMenuVisible(); });
    EXPECT_TRUE(run.focusedByClick);
    EXPECT_NE(menuWindow, nullptr);
    EXPECT_FALSE(f.timedOut);
    EXPECT_FALSE(f.popup->PopupMenuVisible());
    EXPECT_EQ(f.edit->Text(), L"old");
}

TEST(EditInMenu, MaxLengthLimitsTheEditorAndALongTextReadsBackCutTo255) {
    MenuWithEdit f;
    f.edit->SetMaxLength(5);
    const EditRun run = RunEdit(f, [] {
        for (int i = 0; i < 8; ++i) TypeKey('A');
        TypeKey('B');
    }, [](TdxBarEditControl* control) {
        // The last key was handled (or dropped by the limit) once the
        // pointer-free queue is empty and five characters stand.
        return control->GetEditorText().size() >= 5 && GetQueueStatus(QS_KEY) == 0;
    });
    ASSERT_TRUE(run.focusedByClick);
    EXPECT_EQ(run.editorText, L"aaaaa");

    // Without a limit the editor takes 300 characters; they read back cut.
    MenuWithEdit g;
    std::wstring readBack;
    g.PopupDriven([&](int& state) {
        TdxBarEditControl* control = g.Control();
        if (!control || !control->GetWindowHandle()) return false;
        if (state == 0) {
            SetWindowTextW(control->GetWindowHandle(), std::wstring(300, L'z').c_str());
            readBack = control->GetEditorText();
            state = 1;
            g.popup->GetSubMenuControl()->CloseUp(dxBarCloseUpEscape);
        }
        return true;
    });
    EXPECT_EQ(readBack, std::wstring(255, L'z'));
}

}  // namespace editcontrol_test
