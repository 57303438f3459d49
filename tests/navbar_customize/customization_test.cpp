// The customization of a navigation bar with a test window class: which
// class is used, where the window shows and how it looks, that it is freed
// on closing, with the bar and through Visible, that it reopens where it was
// left, that its refreshes wait for its own updates and follow the bar's
// changes, and its link operations and drop hand-over.
#include "tests/support/inputtest.h"

#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/customize/dxNavBarCustomizeForm.h"
#include "ui/navbar/model/dxNavBarCustomization.h"

#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/scopeguard.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::PumpUntil;

// The log belongs to no particular window: SetUp empties it, and after that the windows of one
// test add to it in the order of the calls.
std::vector<std::string> g_calls;
// Counted in the destructor of the common test base, so a window of a derived class counts once
// too.
int g_freed = 0;

// Records what the customization asks of its window.
class TTestCustomizationForm : public TdxNavBarCustomCustomizationForm {
    AE_CLASS(TTestCustomizationForm, TdxNavBarCustomCustomizationForm)
public:
    explicit TTestCustomizationForm(TComponent* owner) : TdxNavBarCustomCustomizationForm(owner) {}
    ~TTestCustomizationForm() override { ++g_freed; }

    // Static, so that a test can switch it without a pointer to the window, and before one exists.
    static inline bool acceptDrop = false;
    static inline std::vector<std::pair<TObject*, TPoint>> drops;

protected:
    // These three overrides log and do nothing else, so the window stays empty and the log shows
    // the exact order in which the customization calls them.
    void PrepareControls() override { g_calls.push_back("PrepareControls"); }
    void LoadStrings() override { g_calls.push_back("LoadStrings"); }
    void RefreshInfo() override { g_calls.push_back("RefreshInfo"); }
    // The answer decides whether ProcessDropEnd follows, so with acceptDrop false the drops list
    // has to stay empty.
    bool CanProcessDropEnd(TObject*, int, int) override { return acceptDrop; }
    void ProcessDropEnd(TObject* target, int x, int y) override { drops.push_back({target, TPoint{x, y}}); }
};

// A second class, registered after the first.
class TOtherCustomizationForm : public TTestCustomizationForm {
    AE_CLASS(TOtherCustomizationForm, TTestCustomizationForm)
public:
    using TTestCustomizationForm::TTestCustomizationForm;
};

// Classes of their own for the tests that move the window or put it in a
// parent, so that where the metrics store keeps it does not reach the other
// tests' windows.
class TMovedCustomizationForm : public TTestCustomizationForm {
    AE_CLASS(TMovedCustomizationForm, TTestCustomizationForm)
public:
    using TTestCustomizationForm::TTestCustomizationForm;
};

class TChildCustomizationForm : public TTestCustomizationForm {
    AE_CLASS(TChildCustomizationForm, TTestCustomizationForm)
public:
    using TTestCustomizationForm::TTestCustomizationForm;
};

class CustomizationTest : public inputtest::NavBarInputTest {
protected:
    void SetUp() override {
        inputtest::NavBarInputTest::SetUp();
        // Registered before the bar is used, so that showing the customization creates the logging
        // window and not the default one.
        RegisterCustomizationFormClass(TTestCustomizationForm::StaticClass());
        g_calls.clear();
        g_freed = 0;
        TTestCustomizationForm::acceptDrop = false;
        TTestCustomizationForm::drops.clear();
        bar = MakeNavBar(8);
        // Gives groups A, B and C with three links each, captioned A0 to C2. The nine items stand
        // in the same order in the bar's item collection, which LinkOperations relies on when it
        // finds them by index.
        for (const wchar_t* caption : {L"A", L"B", L"C"}) {
            TdxNavBarGroup* group = AddGroup(bar, caption);
            for (int i = 0; i < 3; ++i) AddLink(bar, group, std::wstring(caption) + std::to_wstring(i));
        }
    }
    // Takes all three classes out whichever of them the test registered, so that a test that
    // stopped halfway leaves none behind for the next one.
    void TearDown() override {
        UnregisterCustomizationFormClass(TMovedCustomizationForm::StaticClass());
        UnregisterCustomizationFormClass(TOtherCustomizationForm::StaticClass());
        UnregisterCustomizationFormClass(TTestCustomizationForm::StaticClass());
        inputtest::NavBarInputTest::TearDown();
    }
    // Returns null when no window came up, which is what the test without a registered class
    // expects. The other callers check for null before they use the result.
    TdxNavBarCustomCustomizationForm* Show() {
        bar->Customization()->SetVisible(true);
        return bar->Customization()->Form();
    }
    TdxNavBarGroup* Group(int i) const { return bar->Groups()->Items(i); }
    // The captions in link order with a single space between them, such as "A0 A1 A2"; an empty
    // group gives an empty string.
    static std::wstring Captions(TdxNavBarGroup* group) {
        std::wstring text;
        for (int i = 0; i < group->LinkCount(); ++i) text += (i ? L" " : L"") + group->Link(i)->Item()->Caption();
        return text;
    }

    TdxNavBar* bar = nullptr;
};

TEST_F(CustomizationTest, TheLastRegisteredClassIsUsedAndNoneShowsNothing) {
    // SetUp has registered TTestCustomizationForm already, so this class is the later of the two
    // and wins.
    RegisterCustomizationFormClass(TOtherCustomizationForm::StaticClass());
    EXPECT_EQ(bar->Customization()->GetFormClass(), TOtherCustomizationForm::StaticClass());
    ASSERT_NE(Show(), nullptr);
    EXPECT_EQ(bar->Customization()->Form()->ClassType(), TOtherCustomizationForm::StaticClass());
    // Hiding through Visible frees the window before the call returns, so the count is checked at
    // once, without pumping messages as after Close.
    bar->Customization()->SetVisible(false);
    EXPECT_EQ(g_freed, 1);

    UnregisterCustomizationFormClass(TOtherCustomizationForm::StaticClass());
    EXPECT_EQ(bar->Customization()->GetFormClass(), TTestCustomizationForm::StaticClass());
    UnregisterCustomizationFormClass(TTestCustomizationForm::StaticClass());
    // The default class takes over once both test classes are gone, without this test having
    // registered it.
    EXPECT_EQ(bar->Customization()->GetFormClass(), TdxNavBarCustomizationForm::StaticClass()) << "the unit's";

    // With no class registered nothing shows.
    UnregisterCustomizationFormClass(TdxNavBarCustomizationForm::StaticClass());
    // The registration is shared by the whole process, so the guard restores it however the body
    // ends; later tests need the default window.
    const TScopeGuard registerAgain([] { RegisterCustomizationFormClass(TdxNavBarCustomizationForm::StaticClass()); });
    EXPECT_EQ(bar->Customization()->GetFormClass(), nullptr);
    EXPECT_EQ(Show(), nullptr);
    EXPECT_FALSE(bar->Customization()->Visible());
}

TEST_F(CustomizationTest, TheWindowShowsAtTheBarsCornerAsAToolWindowOfTheBar) {
    TRect r;
    // Asked before any window exists, so the size is the fallback of 100 by 150, laid out up and
    // to the left from the bar's corner.
    bar->Customization()->GetDefaultFormBounds(r);
    // The lower right corner of the client area in screen coordinates, which is where the window's
    // own lower right corner must lie.
    const TPoint corner = bar->ClientToScreen(TPoint{bar->ClientWidth(), bar->ClientHeight()});
    EXPECT_EQ(r.right, corner.x);
    EXPECT_EQ(r.bottom, corner.y);
    EXPECT_EQ(r.right - r.left, 100) << "without a window";
    EXPECT_EQ(r.bottom - r.top, 150);

    // Set before the window is created, so that the font check below can tell the bar's font from
    // a default one.
    bar->Font()->SetName(L"Courier New");
    TdxNavBarCustomCustomizationForm* form = Show();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(bar->Customization()->Visible());
    EXPECT_EQ(form->NavBar(), bar);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    // Compares the whole log, so a second refresh while the window is being shown would fail here
    // as well as a wrong order.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"PrepareControls", "LoadStrings", "RefreshInfo"}));
    // Left plus width is compared, not left alone, since the window may be larger than the 100 by
    // 150 asked for above.
    EXPECT_EQ(form->Left() + form->Width(), corner.x);
    EXPECT_EQ(form->Top() + form->Height(), corner.y);

    EXPECT_EQ(form->BorderStyle(), bsSizeToolWin);
    EXPECT_EQ(form->BorderIcons(), static_cast<TBorderIcons>(biSystemMenu));
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(form->Font()->Name(), L"Courier New");
    const LONG style = GetWindowLongW(form->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // The local variable form hides the fixture's member of the same name, hence this->: the owner
    // is the window that holds the bar.
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), this->form->Handle()) << "owned through the bar's window";

    // With FALSE the call returns the window's own copy of the system menu, changes included, and
    // does not reset it.
    HMENU menu = GetSystemMenu(form->Handle(), FALSE);
    ASSERT_NE(menu, nullptr);
    // GetMenuState returns -1 for a command the menu does not have, so these three must be gone
    // altogether and not just greyed.
    for (UINT command : {SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE})
        EXPECT_EQ(GetMenuState(menu, command, MF_BYCOMMAND), static_cast<UINT>(-1)) << command;
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(CustomizationTest, AWindowWithAParentIsABorderlessChildOfIt) {
    auto* host = new TPanel(form);
    host->SetParent(form);
    host->SetBounds(210, 0, 180, 300);
    // Created directly and not through the customization, so the class needs no registration and
    // no owner frees the window; the guard on the next line does, before the fixture takes the
    // panel down.
    auto* window = TCustomForm::Make<TChildCustomizationForm>(nullptr);
    const TScopeGuard freeWindow([window] { TObject::Free(window); });
    // The parent is set before the bar and before the first request for the handle, so the window
    // is created as a child from the start.
    window->SetParent(host);
    window->SetNavBar(bar);
    EXPECT_EQ(window->BorderStyle(), bsNone);
    EXPECT_TRUE(GetWindowLongW(window->Handle(), GWL_STYLE) & WS_CHILD);
    EXPECT_FALSE(GetWindowLongW(window->Handle(), GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(GetParent(window->Handle()), host->Handle());
}

TEST_F(CustomizationTest, ClosingFreesTheWindowWhichReopensWhereItWasLeft) {
    RegisterCustomizationFormClass(TMovedCustomizationForm::StaticClass());
    TdxNavBarCustomCustomizationForm* form = Show();
    ASSERT_NE(form, nullptr);
    // Bounds far from the default corner and size, so that a window reopened at its default place
    // would not pass.
    form->SetBounds(40, 50, 320, 380);
    // Close frees the window only once messages are handled, hence the pumping. From here the old
    // pointer must not be used until Show returns a new window.
    form->Close();
    ASSERT_TRUE(PumpUntil([] { return g_freed == 1; }));
    EXPECT_FALSE(bar->Customization()->Visible());
    EXPECT_EQ(bar->Customization()->Form(), nullptr);

    form = Show();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Top(), 50);
    EXPECT_EQ(form->Width(), 320);
    EXPECT_EQ(form->Height(), 380);

    // Hidden through Visible, then shown again and freed with the bar.
    bar->Customization()->SetVisible(false);
    EXPECT_EQ(g_freed, 2);
    ASSERT_NE(Show(), nullptr);
    TObject::Free(bar);
    // The bar is gone, so the fixture must not keep a pointer to it.
    bar = nullptr;
    EXPECT_EQ(g_freed, 3);
}

TEST_F(CustomizationTest, RefreshesWaitForTheWindowsOwnUpdatesAndFollowTheBarsChanges) {
    TdxNavBarCustomCustomizationForm* form = Show();
    ASSERT_NE(form, nullptr);
    // Counts entries in the log. The first showing has already logged one, so the checks compare
    // with an earlier count and not with zero.
    const auto refreshes = [] { return std::count(g_calls.begin(), g_calls.end(), "RefreshInfo"); };
    const auto before = refreshes();
    AddGroup(bar, L"D");
    // More than, not one more: adding a group may change the bar in several steps, each with its
    // own refresh.
    EXPECT_GT(refreshes(), before) << "a group added";
    auto now = refreshes();
    bar->Items()->Add();
    EXPECT_GT(refreshes(), now) << "an item added";

    // Two locks, so that the single EndUpdate below takes the count from 2 to 1 and must still
    // hold the refresh back.
    form->BeginUpdate();
    form->BeginUpdate();
    now = refreshes();
    // Both ways to a refresh are tried under the lock: a change of the bar and a direct call.
    AddGroup(bar, L"E");
    form->Refresh();
    form->EndUpdate();
    EXPECT_EQ(refreshes(), now) << "still inside the outer update";
    // Takes the last lock away and drops the refresh that was waiting, where EndUpdate would have
    // carried it out.
    form->CancelUpdate();
    EXPECT_EQ(refreshes(), now) << "cancelled: no refresh";
    EXPECT_EQ(form->LockCount(), 0);
    // A balanced pair gives exactly one refresh, even though nothing changed between the two
    // calls.
    form->BeginUpdate();
    form->EndUpdate();
    EXPECT_EQ(refreshes(), now + 1);
}

TEST_F(CustomizationTest, LinkOperations) {
    TdxNavBarCustomCustomizationForm* form = Show();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::wstring a, b;
    };
    // Indexes count from 0 and name the place the link ends up in. Moving A0 to 2 gives A1 A2 A0,
    // so the index holds for the list after the link was taken out. Inserting B2 leaves it in
    // group B as well, whereas moving A2 takes it out of A. The lambdas look their links up when
    // they run, because the loop below replaces the links before each case.
    const std::vector<Case> cases{
        {"an item inserted before link 1", [&] { form->InsertItemLink(Group(1)->Link(2)->Item(), Group(0), 1); },
         L"A0 B2 A1 A2", L"B0 B1 B2"},
        {"an item appended", [&] { form->InsertItemLink(Group(1)->Link(0)->Item(), Group(0), 3); },
         L"A0 A1 A2 B0", L"B0 B1 B2"},
        {"a link deleted", [&] { form->DeleteItemLink(Group(0)->Link(1)); }, L"A0 A2", L"B0 B1 B2"},
        {"a link moved within its group", [&] { form->MoveItemLink(Group(0)->Link(0), Group(0), 2); },
         L"A1 A2 A0", L"B0 B1 B2"},
        {"a link moved into another group", [&] { form->MoveItemLink(Group(0)->Link(2), Group(1), 1); },
         L"A0 A1", L"B0 A2 B1 B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bar as the fixture made it.
        for (int g = 0; g < 2; ++g) {
            while (Group(g)->LinkCount()) Group(g)->RemoveLink(0);
            // Item g * 3 + i is the one SetUp made for that link: group 1, link 2 is item 5,
            // captioned B2. Removing links leaves the items in the bar, so they can be linked
            // again.
            for (int i = 0; i < 3; ++i)
                Group(g)->CreateLink(bar->Items()->Items(g * 3 + i));
        }
        c.act();
        EXPECT_EQ(Captions(Group(0)), c.a);
        EXPECT_EQ(Captions(Group(1)), c.b);
    }
}

TEST_F(CustomizationTest, TheEndOfADragReachesTheWindowWhenItTakesTheDrop) {
    bar->Customization()->ProcessEndDrag(bar, 1, 2);  // no window: nothing
    ASSERT_NE(Show(), nullptr);
    // The window is open now but acceptDrop is still false, so the drop must be turned down.
    bar->Customization()->ProcessEndDrag(bar, 3, 4);
    EXPECT_TRUE(TTestCustomizationForm::drops.empty()) << "refused";
    TTestCustomizationForm::acceptDrop = true;
    bar->Customization()->ProcessEndDrag(bar, 5, 6);
    // An assertion that stops the test, since the lines below index the first entry.
    ASSERT_EQ(TTestCustomizationForm::drops.size(), 1u);
    EXPECT_EQ(TTestCustomizationForm::drops[0].first, bar);
    EXPECT_EQ(TTestCustomizationForm::drops[0].second.x, 5);
    EXPECT_EQ(TTestCustomizationForm::drops[0].second.y, 6);
}

TEST_F(CustomizationTest, ShowingAndClosingLeavesNoWindowOrHandle) {
    // The assertions inside leave the lambda and not the test, which is why it returns nothing.
    const auto round = [&] {
        TdxNavBarCustomCustomizationForm* form = Show();
        ASSERT_NE(form, nullptr);
        form->Close();
        ASSERT_TRUE(PumpUntil([&] { return !bar->Customization()->Visible(); }));
    };
    // One round before counting, so that what the first showing creates once and keeps is part of
    // the starting figure and not taken for a leak.
    round();
    const int windows = ThreadWindowCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(round, 30), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace
