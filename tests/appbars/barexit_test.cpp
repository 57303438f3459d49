// The bars' layout over the program's real end: the main window made as
// the program's main form, changed as a user changes it (a toolbar docked
// elsewhere, floated or hidden, the Customize dialog's options), ended as a
// user ends the program (File > Exit, the close box, Alt+F4, the session's
// end) through the program's own loop and end (RunMainForm), and started
// again in the same prefix: what was changed comes back. The store lives
// under the window's registry key in this test program's own prefix.
#include "tests/appshell/appshell_test_util.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

namespace {

const std::wstring kExitStorePath = L"\\Software\\vi20120118\\";

// The loop's guard: a way of ending that does not end the program would
// keep RunMainForm running for ever; after this long the loop is ended
// from a thread timer and the test fails.
bool g_loopGuardFired = false;
void CALLBACK EndLoopAfterGuard(HWND, UINT, UINT_PTR, DWORD) {
    g_loopGuardFired = true;
    Application->Terminate();
}

class BarExitTest : public MainWindowTest {
protected:
    // The window made and shown as the program's main form, under the
    // test's own title (so a second start keeps the first one's settings).
    void Start() {
        Make();
        Application->SetMainForm(form);
        form->Show();
        PumpMessages();
    }

    // Runs the program's loop and end (RunMainForm) with how run from the
    // loop, the exit question answered answer; the window is gone after it.
    // The message boxes shown on the way.
    std::vector<TMessageBoxRecord> EndThrough(const std::function<void()>& how, int answer = IDYES) {
        TDialogScript script;
        TShellScript shell;
        script.AnswerMessageBox(answer);
        PostCall(how);
        g_loopGuardFired = false;
        const UINT_PTR guard = SetTimer(nullptr, 0, 15000, EndLoopAfterGuard);
        RunMainForm();
        KillTimer(nullptr, guard);
        EXPECT_FALSE(g_loopGuardFired) << "the program did not end";
        EXPECT_EQ(Application->MainForm(), nullptr) << "the main form was not freed";
        form = nullptr;
        bookmarkForm = nullptr;
        regionForm = nullptr;
        return script.MessageBoxes();
    }

    // File > Exit: the File menu's "E&xit" entry clicked.
    void ClickFileExit() {
        TdxBarItemLink* exit = LinkOf(MenuLinks(L"&File"), L"E&xit");
        ASSERT_NE(exit, nullptr);
        exit->Item()->Click();
    }

    // The Customize dialog opened as "&Customize..." opens it, its Options
    // page shown, change run on it, and the dialog closed with Close.
    void Customize(const std::function<void(TdxBarCustomizationForm&)>& change) {
        bars().Manager()->SetCustomizing(true);
        ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog did not open";
        auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
        ASSERT_NE(dialog, nullptr);
        dialog->PageControl->SetActivePage(dialog->tsOptions);
        PumpMessages();
        change(*dialog);
        dialog->BClose->Click();
        ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() == nullptr; })) << "Close did not close it";
    }

    // A click on a check box of the dialog, as the user clicks it.
    static void ClickBox(TCheckBox* box, bool expected) {
        ASSERT_TRUE(box->Visible() && box->Enabled()) << UTF8Encode(box->Name());
        ClickControl(box);
        PumpMessages();
        ASSERT_EQ(box->Checked(), expected) << UTF8Encode(box->Name()) << " did not change";
    }

    static int StoredInteger(const std::wstring& section, const std::wstring& key) {
        TRegistryIniFile store(kExitStorePath);
        return store.ReadInteger(kExitStorePath + section, key, -1);
    }
};

// One change a user makes, and what the next start shows of it.
struct LayoutCase {
    const char* name;
    std::function<void(TBarChrome&)> change;
    std::function<void(TBarChrome&)> check;
};

TEST_F(BarExitTest, WhatTheUserChangedComesBackAfterFileExitAndANewStart) {
    // Where the floating case puts Transport, on the screen.
    const int floatLeft = 140, floatTop = 220;
    const std::vector<LayoutCase> cases = {
        {"Transport docked at the bottom",
         [](TBarChrome& b) { b.Bar(L"Transport")->SetDockingStyle(dsBottom); },
         [](TBarChrome& b) {
             EXPECT_EQ(b.Bar(L"Transport")->DockingStyle(), dsBottom);
             EXPECT_TRUE(b.Bar(L"Transport")->Visible());
             EXPECT_EQ(b.Bar(L"File")->DockingStyle(), dsTop);
         }},
        {"File docked at the left",
         [](TBarChrome& b) { b.Bar(L"File")->SetDockingStyle(dsLeft); },
         [](TBarChrome& b) {
             EXPECT_EQ(b.Bar(L"File")->DockingStyle(), dsLeft);
             TdxBarControl* window = dxBarToolbarWindow(b.Bar(L"File"));
             ASSERT_NE(window, nullptr);
             EXPECT_TRUE(window->IsVertical()) << "docked at the left, it stands upright";
         }},
        {"Transport floating",
         [=](TBarChrome& b) {
             TdxBar* transport = b.Bar(L"Transport");
             transport->SetFloatLeft(floatLeft);
             transport->SetFloatTop(floatTop);
             transport->SetDockingStyle(dsNone);
         },
         [=](TBarChrome& b) {
             TdxBar* transport = b.Bar(L"Transport");
             ASSERT_EQ(transport->DockingStyle(), dsNone) << "the new start docked it";
             EXPECT_TRUE(transport->Visible());
             EXPECT_EQ(transport->FloatLeft(), floatLeft);
             EXPECT_EQ(transport->FloatTop(), floatTop);
             TdxBarControl* window = dxBarToolbarWindow(transport);
             ASSERT_NE(window, nullptr);
             EXPECT_TRUE(IsWindowVisible(window->Handle())) << "the floating window shows";
         }},
        {"Effect hidden",
         [](TBarChrome& b) { b.Bar(L"Effect")->SetVisible(false); },
         [](TBarChrome& b) {
             EXPECT_FALSE(b.Bar(L"Effect")->Visible());
             EXPECT_TRUE(b.Bar(L"File")->Visible());
             EXPECT_TRUE(b.Bar(L"Transport")->Visible());
         }},
        {"Large icons",
         [this](TBarChrome&) {
             Customize([](TdxBarCustomizationForm& d) { ClickBox(d.CBLargeIconsEx, true); });
         },
         [](TBarChrome& b) {
             EXPECT_TRUE(b.Manager()->ImageOptions()->LargeIcons());
             TdxBarControl* window = dxBarToolbarWindow(b.Bar(L"Transport"));
             ASSERT_NE(window, nullptr);
             EXPECT_GE(window->ClientHeight(), 32) << "the toolbars show large buttons";
         }},
        {"The other options: slide animation, no tooltips, full menus at once",
         [this](TBarChrome&) {
             Customize([](TdxBarCustomizationForm& d) {
                 d.ComboBoxMenuAnimationsEx->SetItemIndex(maSlide);
                 d.ComboBoxMenuAnimationsEx->OnClick(d.ComboBoxMenuAnimationsEx);
                 ClickBox(d.CBHint2Ex, false);
                 ClickBox(d.CBHint1Ex, false);
                 ClickBox(d.CBShowFullMenusAfterDelay, false);
                 ClickBox(d.CBMenusShowRecentItemsFirst, false);
             });
         },
         [](TBarChrome& b) {
             TdxBarManager* m = b.Manager();
             EXPECT_EQ(m->MenuAnimations(), maSlide);
             EXPECT_FALSE(m->ShowHint());
             EXPECT_FALSE(m->ShowShortCutInHint());
             EXPECT_FALSE(m->MenusShowRecentItemsFirst());
             EXPECT_FALSE(m->ShowFullMenusAfterDelay());
             EXPECT_FALSE(m->ImageOptions()->LargeIcons()) << "an option left alone changed";
         }},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteBarStore();
        Start();
        c.change(bars());
        if (HasFatalFailure()) return;
        const std::vector<TMessageBoxRecord> asked = EndThrough([this] { ClickFileExit(); });
        ASSERT_EQ(asked.size(), 1u) << "only the exit question";
        EXPECT_EQ(asked[0].Text, L"Are you sure you want to exit " + title + L"?");
        ASSERT_EQ(StoredInteger(L"", L"BarCount"), 4) << "the exit left no layout in the registry";
        Start();
        c.check(bars());
        Free();
    }
}

// Every way a user ends the program stores the layout once the question is
// answered Yes; answered No, the program goes on and nothing is stored.
TEST_F(BarExitTest, EveryWayOfClosingTheWindowStoresTheLayout) {
    struct Way {
        const char* name;
        std::function<void()> end;
    };
    const std::vector<Way> ways = {
        {"File > Exit", [this] { ClickFileExit(); }},
        {"the close box", [this] { SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [this] { PressKey(VK_F4, ssAlt, form->Handle()); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        DeleteBarStore();
        Start();
        bars().Bar(L"Transport")->SetDockingStyle(dsBottom);
        // Answered No: the window stays and keeps its layout to itself.
        {
            TDialogScript script;
            script.AnswerMessageBox(IDNO);
            way.end();
            PumpMessages();
            ASSERT_EQ(script.MessageBoxes().size(), 1u) << "the exit question was not asked";
            EXPECT_TRUE(IsWindowVisible(form->Handle()));
            EXPECT_EQ(StoredInteger(L"", L"BarCount"), -1) << "a refused exit stored the layout";
        }
        const std::vector<TMessageBoxRecord> asked = EndThrough([this, &way] { way.end(); });
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(StoredInteger(L"Bar3", L"DockingStyle"), dsBottom) << "Transport's place was not stored";
        EXPECT_TRUE(FileExists(SettingsFile())) << "the window's own close handling did not run";
    }
}

// The session ending: the process may be stopped as soon as the end
// message returns, so the layout is in the registry by then, with the
// window's settings; the program then ends on its own, and the window's
// destruction does not store the layout a second time.
TEST_F(BarExitTest, TheSessionEndingStoresTheLayoutBeforeTheEndMessageReturnsAndOnlyOnce) {
    Start();
    bars().Bar(L"Transport")->SetDockingStyle(dsBottom);
    const HWND window = form->Handle();
    // Another program refuses the end: nothing is stored, the program goes on.
    {
        TDialogScript script;
        script.AnswerMessageBox(IDYES);
        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
        EXPECT_EQ(script.MessageBoxes().size(), 1u) << "the session end asks as the close box does";
        SendMessageW(window, WM_ENDSESSION, FALSE, 0);
        PumpMessages();
        EXPECT_EQ(StoredInteger(L"", L"BarCount"), -1);
        EXPECT_TRUE(IsWindowVisible(window));
    }
    // The question answered No refuses the end.
    {
        TDialogScript script;
        script.AnswerMessageBox(IDNO);
        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), FALSE);
    }
    LRESULT query = -1;
    int storedAtEnd = -1;
    bool settingsAtEnd = false;
    const std::vector<TMessageBoxRecord> asked = EndThrough([&] {
        query = SendMessageW(window, WM_QUERYENDSESSION, 0, 0);
        SendMessageW(window, WM_ENDSESSION, TRUE, 0);
        storedAtEnd = StoredInteger(L"Bar3", L"DockingStyle");
        settingsAtEnd = FileExists(SettingsFile());
        // A later store would write this place over the stored one.
        bars().Bar(L"Transport")->SetDockingStyle(dsLeft);
        // A second end message changes nothing.
        SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    });
    EXPECT_EQ(query, TRUE);
    EXPECT_EQ(asked.size(), 1u) << "only the session end's question";
    EXPECT_EQ(storedAtEnd, dsBottom) << "not stored when the end message returned";
    EXPECT_TRUE(settingsAtEnd) << "the window's settings were not written";
    EXPECT_EQ(StoredInteger(L"Bar3", L"DockingStyle"), dsBottom) << "the layout was stored a second time";
    Start();
    EXPECT_EQ(bars().Bar(L"Transport")->DockingStyle(), dsBottom);
}

// A store that cannot be written (a key the registry refuses) is reported
// with the application's error box, and the program still ends, with the
// window's settings written.
TEST_F(BarExitTest, AStoreThatFailsIsReportedAndTheProgramStillEnds) {
    Start();
    const std::wstring refused = L"\\Software\\" + std::wstring(400, L'x') + L"\\";
    bars().Manager()->SetRegistryPath(refused);
    const std::vector<TMessageBoxRecord> asked = EndThrough([this] { ClickFileExit(); });
    ASSERT_EQ(asked.size(), 2u) << "the exit question and the error";
    EXPECT_EQ(asked[1].Icon(), static_cast<UINT>(MB_ICONSTOP));
    EXPECT_NE(asked[1].Text.find(L"xxxx"), std::wstring::npos) << UTF8Encode(asked[1].Text);
    EXPECT_TRUE(FileExists(SettingsFile()));
    EXPECT_EQ(StoredInteger(L"", L"BarCount"), -1);
}

}  // namespace
