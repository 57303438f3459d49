// Merging of toolbars on two forms with a manager each: the refusals in
// the order they are checked, what a merge and an unmerge do to links,
// visibility and the layout store, the release around customizing, the MDI
// state of a main form over a real MDICLIENT window with child forms, the
// system-menu entry built from a window's system menu, the MDI and close
// buttons of a main menu bar under the real pointer, and what a hundred
// merges leave behind.
#include "ui/bars/manager/model/dxBarMerging.h"

#include "../support/fadingpainter.h"
#include "../support/toolbarfixture.h"

#include "../support/handlescheck.h"
#include "platform/graphics/systemfacts.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/customize/dxBarCustomCustomizationForm.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/controls/dxFading.h"
#include "ui/bars/manager/windows/dxBarSystemMenuItemControl.h"
#include "platform/graphics/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs merges and unmerges between real managers, bars and windows and reads the result back from
// links, holders, visibility and events. Plain merge tests build their own ManagedForm objects, so
// no test inherits another's bars. The MDI tests use MDIFixture, which steers two child forms by
// messages to the client window and pumps the queue before state is read. The button tests move
// the actual pointer, so they depend on window positions and on the main form being in the
// foreground. The initializer below runs during static initialization, ahead of the test bodies.
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace bars_merge_test {

using namespace toolbar_fixture;

// A form with a manager, a main menu "<name> Menu" and the toolbars
// "<name> Tools" and "<name> Extra", each with buttons; nothing is shown
// unless a test shows it.
struct ManagedForm {
    // The form and the manager already exist here through their member initializers, so the body
    // can make bars at once. The three bars are made inside one update bracket, and the menu
    // becomes the main menu before that bracket closes.
    explicit ManagedForm(const std::wstring& name) : name(name) {
        form->SetBounds(40, 40, 500, 300);
        manager->BeginUpdate();
        menu = NewBar(L" Menu", 2);
        menu->SetIsMainMenu(true);
        tools = NewBar(L" Tools", 3);
        extra = NewBar(L" Extra", 1);
        manager->EndUpdate();
    }

    // The suffix has to begin with a space: the caption keeps it and the button name drops it. For
    // form "B" and suffix " Tools" the caption is "B Tools", and the first button gets the caption
    // "B Tools0" and the name "BTools0", which is a valid component name. The refusal texts quote
    // these bar captions.
    TdxBar* NewBar(const std::wstring& suffix, int buttons) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->SetCaption(name + suffix);
        bar->SetDockingStyle(dsTop);
        for (int i = 0; i < buttons; ++i) {
            // The button gets the form as its owner, so nothing here deletes it.
            auto* button = new TdxBarButton(form.get());
            button->SetCaption(name + suffix + IntToStr(i));
            // Named, so that the layout store writes its links.
            button->SetName(name + suffix.substr(1) + IntToStr(i));
            bar->ItemLinks()->AddItem(button);
        }
        return bar;
    }

    std::wstring name;
    // Has to stay declared before the manager, because members are initialized in declaration
    // order and the manager's initializer calls form.get().
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    // A raw pointer to an object owned by the form. Replacing the form leaves this pointer and the
    // three bar pointers stale until they are assigned again.
    TdxBarManager* manager = new TdxBarManager(form.get());
    TdxBar* menu = nullptr;
    TdxBar* tools = nullptr;
    TdxBar* extra = nullptr;
};

// Tells copies from a bar's own links by the bar recorded in the link, so links merged in from a
// third bar are not counted either.
int LinksMadeByMerging(TdxBar* holder, TdxBar* merged) {
    int n = 0;
    for (int i = 0; i < holder->ItemLinks()->Count(); ++i)
        if (holder->ItemLinks()->GetItem(i)->CreatedFromMergingWith() == merged) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------

TEST(Merge, RefusalsComeInTheirOrderBeforeAnythingChanges) {
    // State building and the refused call are separate functions so that a snapshot can be taken
    // between them.
    struct Case {
        const char* name;
        // Builds the state (on the two forms) and runs the refused call.
        std::function<void(ManagedForm& a, ManagedForm& b)> setup, call;
        std::wstring text;
    };
    // The second case breaks two rules at once, a target that is itself merged and a bar merged
    // into itself. The text it expects is that of the first rule, which pins the order of the
    // checks. The fifth case differs from moving a bar to a new holder, which is allowed: here the
    // holder is the same one.
    const Case cases[] = {
        {"target merged itself",
         [](ManagedForm& a, ManagedForm&) { a.menu->Merge(a.tools); },
         [](ManagedForm& a, ManagedForm& b) { a.tools->Merge(b.tools); },
         L"You cannot merge a toolbar with a toolbar that is already merged"},
        {"a merged target merged into itself names the earlier check",
         [](ManagedForm& a, ManagedForm&) { a.menu->Merge(a.tools); },
         [](ManagedForm& a, ManagedForm&) { a.tools->Merge(a.tools); },
         L"You cannot merge a toolbar with a toolbar that is already merged"},
        {"into itself", [](ManagedForm&, ManagedForm&) {},
         [](ManagedForm& a, ManagedForm&) { a.menu->Merge(a.menu); }, L"You cannot merge with the specified toolbar"},
        {"nil", [](ManagedForm&, ManagedForm&) {}, [](ManagedForm& a, ManagedForm&) { a.menu->Merge(nullptr); },
         L"You cannot merge with the specified toolbar"},
        {"already merged here",
         [](ManagedForm& a, ManagedForm& b) { a.menu->Merge(b.tools); },
         [](ManagedForm& a, ManagedForm& b) { a.menu->Merge(b.tools); },
         L"The 'B Tools' toolbar is already merged with the 'A Menu' toolbar"},
        {"holds merged bars",
         [](ManagedForm&, ManagedForm& b) { b.menu->Merge(b.tools); },
         [](ManagedForm& a, ManagedForm& b) { a.menu->Merge(b.menu); }, L"The 'B Menu' toolbar has merged toolbars"},
        {"unmerge itself",
         [](ManagedForm& a, ManagedForm& b) { a.menu->Merge(b.tools); },
         [](ManagedForm& a, ManagedForm&) { a.menu->Unmerge(a.menu); }, L"You cannot unmerge the specified toolbar"},
        {"unmerge a bar merged elsewhere",
         [](ManagedForm& a, ManagedForm& b) { b.menu->Merge(a.extra); },
         [](ManagedForm& a, ManagedForm&) { a.menu->Unmerge(a.extra); },
         L"The 'A Extra' toolbar is not merged with the 'A Menu' toolbar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New forms for each case, so merges left by one setup cannot influence the next.
        ManagedForm a(L"A"), b(L"B");
        // Stays outside the try block, so an exception from the setup is not taken for the
        // expected refusal.
        c.setup(a, b);
        // The snapshot runs through menu, tools and extra of A and then of B, which gives indices
        // 0 to 5. A failure reported as "links of 4" therefore means B's tools.
        std::vector<int> counts;
        std::vector<TdxBar*> holders;
        for (ManagedForm* f : {&a, &b})
            for (TdxBar* bar : {f->menu, f->tools, f->extra}) {
                counts.push_back(bar->ItemLinks()->Count());
                holders.push_back(bar->MergedWith());
            }
        try {
            c.call(a, b);
            // ADD_FAILURE records the failure and goes on, so the state comparison below still
            // runs when the call was accepted.
            ADD_FAILURE() << "no refusal";
        } catch (const EdxException& e) {
            EXPECT_EQ(e.Message(), c.text);
        }
        int i = 0;
        // Must walk the forms and bars in the same order as the snapshot above, because i is the
        // only connection between the two loops.
        for (ManagedForm* f : {&a, &b})
            for (TdxBar* bar : {f->menu, f->tools, f->extra}) {
                EXPECT_EQ(bar->ItemLinks()->Count(), counts[i]) << "links of " << i;
                EXPECT_EQ(bar->MergedWith(), holders[i]) << "holder of " << i;
                ++i;
            }
        // A refusal must not leave a bar behind as the one being merged, since that value is
        // global and would reach the next case.
        EXPECT_EQ(dxBarMergingBar(), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Merge and unmerge
// ---------------------------------------------------------------------------

TEST(Merge, MergeHidesAndCopiesWhileUnmergeFreesTheCopiesAndRestoresVisibility) {
    ManagedForm a(L"A"), b(L"B");
    b.tools->SetVisible(true);
    // The menu has 2 links of its own, so with the 3 copies from B's tools it holds 5 after the
    // merge and 2 again after the unmerge.
    const int own = a.menu->ItemLinks()->Count();
    a.menu->Merge(b.tools);
    EXPECT_FALSE(b.tools->Visible());
    // The bar is hidden by now, so the earlier visibility has to be kept apart from Visible(). The
    // unmerge below takes it from there.
    EXPECT_TRUE(b.tools->MergeData()->VisibleBeforeMerging);
    EXPECT_TRUE(a.menu->IsMerged());
    EXPECT_TRUE(b.tools->IsMerged());
    EXPECT_EQ(a.menu->ItemLinks()->Count(), own + 3);
    EXPECT_EQ(LinksMadeByMerging(a.menu, b.tools), 3);
    EXPECT_EQ(dxBarMergingBar(), nullptr) << "reset once the merge ends";

    a.menu->Unmerge(b.tools);
    EXPECT_TRUE(b.tools->Visible());
    EXPECT_EQ(a.menu->ItemLinks()->Count(), own);
    EXPECT_FALSE(a.menu->IsMerged());
    EXPECT_EQ(b.tools->MergedWith(), nullptr);
}

// Merging a bar that another holder has moves it instead of being refused. The bar is already
// hidden at the second merge, so saving its visibility afresh would store false and the final
// unmerge would leave it hidden.
TEST(Merge, AMergedBarMovesWithoutItsVisibilityAndKeepsTheFirstValue) {
    ManagedForm a(L"A"), b(L"B");
    b.tools->SetVisible(true);
    a.menu->Merge(b.tools);
    std::vector<TPersistent*> shown;
    // Installed after the first merge, so the hiding done by that merge is not recorded and the
    // list shows the move alone.
    b.manager->OnBarVisibleChange = [&](TdxBarManager*, TPersistent* bar) { shown.push_back(bar); };
    a.tools->Merge(b.tools);
    EXPECT_TRUE(shown.empty()) << "released at the first holder without being shown";
    EXPECT_EQ(b.tools->MergedWith(), a.tools);
    EXPECT_EQ(LinksMadeByMerging(a.menu, b.tools), 0);
    EXPECT_EQ(LinksMadeByMerging(a.tools, b.tools), 3);
    EXPECT_TRUE(b.tools->MergeData()->VisibleBeforeMerging) << "from the first merge, not the hidden state";
    a.tools->Unmerge(b.tools);
    EXPECT_TRUE(b.tools->Visible());
}

// The order is observed through the visibility events: tools was merged before extra, so extra has
// to reappear first. Both bars are shown beforehand, because a bar that was hidden before merging
// would give no event on release.
TEST(Merge, UnmergeOfAllReleasesTheLastMergedFirst) {
    ManagedForm a(L"A"), b(L"B");
    b.tools->SetVisible(true);
    b.extra->SetVisible(true);
    a.menu->Merge(b.tools);
    a.menu->Merge(b.extra);
    std::vector<TPersistent*> shown;
    b.manager->OnBarVisibleChange = [&](TdxBarManager*, TPersistent* bar) { shown.push_back(bar); };
    a.menu->Unmerge();
    EXPECT_EQ(shown, (std::vector<TPersistent*>{b.extra, b.tools}));
    EXPECT_EQ(a.menu->ItemLinks()->Count(), 2);
}

// A bar without a holder is accepted silently, while a bar held by a different toolbar is refused
// with an exception in the refusal test. The other bar merged into the same menu must stay
// untouched.
TEST(Merge, UnmergeOfABarMergedNowhereDoesNothing) {
    ManagedForm a(L"A"), b(L"B");
    a.menu->Merge(b.extra);
    b.tools->SetVisible(true);
    a.menu->Unmerge(b.tools);
    EXPECT_TRUE(b.tools->Visible());
    EXPECT_EQ(b.extra->MergedWith(), a.menu);
    EXPECT_EQ(LinksMadeByMerging(a.menu, b.extra), 1);
}

// At the time of writing the menu holds 2 + 3 + 1 = 6 links, and 2 must be stored. The tools bar
// is hidden by its merge, yet true must be stored, or loading the layout would make the temporary
// state permanent.
TEST(Merge, TheLayoutStoreWritesNeitherMergedLinksNorTheMergedState) {
    ManagedForm a(L"A"), b(L"B");
    a.tools->SetVisible(true);
    a.menu->Merge(a.tools);
    a.menu->Merge(b.extra);
    TMemIniFile ini(L"");
    a.menu->WriteToIni(&ini, L"Layout.", 0, false);
    a.tools->WriteToIni(&ini, L"Layout.", 1, false);
    const std::wstring menuSection = TdxBar::SectionName(L"Layout.", 0);
    const std::wstring toolsSection = TdxBar::SectionName(L"Layout.", 1);
    // The default of -1, like the false in the next check, differs from the expected value, so a
    // missing key fails the test instead of passing by accident.
    EXPECT_EQ(ini.ReadInteger(menuSection, L"ItemLinkCount", -1), 2) << "only the menu's own links";
    EXPECT_TRUE(ini.ReadBool(toolsSection, L"Visible", false)) << "the visibility from before the merge";
}

// The handler throws in the middle of the merge. The holder is registered by then and is not
// rolled back, but the merging bar must be reset and the update lock released on the way out, or
// the manager would stay locked.
TEST(Merge, AFailingLinkMergeLeavesTheBarMergedAndEndsTheBracket) {
    ManagedForm a(L"A"), b(L"B");
    a.manager->OnMergeItemLink = [](TdxBarManager*, TdxBarItemLinks*, TdxBarItemLinks*, TdxBarItemLink*,
                                    TdxBarItemMergeKind&, int&) { throw Exception(L"refused"); };
    EXPECT_THROW(a.menu->Merge(b.tools), Exception);
    EXPECT_EQ(dxBarMergingBar(), nullptr);
    EXPECT_FALSE(a.manager->IsUpdateLocked());
    EXPECT_EQ(b.tools->MergedWith(), a.menu) << "registered before the links were merged";
    // Removed before the cleanup. The unmerge then has to cope with a bar that is registered as
    // merged although its links were not all copied.
    a.manager->OnMergeItemLink = nullptr;
    a.menu->Unmerge();
    EXPECT_FALSE(a.menu->IsMerged());
}

TEST(Merge, ReadingAStoredBarReleasesItFromItsHolder) {
    ManagedForm a(L"A");
    a.menu->Merge(a.tools);
    TMemIniFile ini(L"");
    a.tools->WriteToIni(&ini, L"Layout.", 1, false);
    // Overwrites the stored value, because the bar was hidden before its merge. Visible afterwards
    // can then come from the store alone and not from the state saved at merging.
    ini.WriteBool(TdxBar::SectionName(L"Layout.", 1), L"Visible", true);
    a.tools->ReadFromIni(&ini, L"Layout.", 1, false, true);
    EXPECT_EQ(a.tools->MergedWith(), nullptr);
    EXPECT_FALSE(a.menu->IsMerged());
    EXPECT_EQ(LinksMadeByMerging(a.menu, a.tools), 0) << "the links the merge made go with it";
    EXPECT_TRUE(a.tools->Visible()) << "the stored visibility stands";
}

TEST(Merge, TheToolbarsListLeavesOutMergedBars) {
    ManagedForm a(L"A");
    a.menu->Merge(a.extra);
    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_NE(controller, nullptr);
    // The controller comes from a global function and outlives this test's manager, so the pointer
    // is cleared again at the end.
    controller->PopupManager = a.manager;
    auto* holder = new TdxBarSubItem(a.form.get());
    controller->BuildToolbarsPopup(holder->ItemLinks());
    std::vector<std::wstring> captions;
    // The built items carry their toolbar as a pointer in Tag. An item whose Tag is zero gives a
    // null pointer, for which dynamic_cast yields null, so it is skipped. The menu, which is the
    // holder here, is not among the expected captions either.
    for (int i = 0; i < holder->ItemLinks()->Count(); ++i)
        if (auto* bar = dynamic_cast<TdxBar*>(reinterpret_cast<TObject*>(holder->ItemLinks()->GetItem(i)->Item()->Tag())))
            captions.push_back(bar->Caption());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"A Tools"}));
    controller->FreeLinkItems(holder->ItemLinks());
    controller->PopupManager = nullptr;
}

// Covers both directions. Destroying the holder releases its merged bars and shows them again;
// destroying a merged bar removes the copies from the holder, so A's tools is back to its own 3
// links. The menu pointer is stale after Free and is not used again.
TEST(Merge, ABarThatGoesLeavesItsHolderAndGivesItsMergedBarsBack) {
    ManagedForm a(L"A"), b(L"B");
    b.tools->SetVisible(true);
    a.menu->Merge(b.tools);
    a.menu->Free();
    EXPECT_EQ(b.tools->MergedWith(), nullptr);
    EXPECT_TRUE(b.tools->Visible());

    a.tools->Merge(b.extra);
    b.extra->Free();
    EXPECT_FALSE(a.tools->IsMerged());
    EXPECT_EQ(a.tools->ItemLinks()->Count(), 3);
}

// ---------------------------------------------------------------------------
// Customizing
// ---------------------------------------------------------------------------

// Opening the Customize dialog releases the merged bars of the manager's
// bars; closing it merges them again.
TEST(Merge, CustomizingReleasesTheMergedBarsAndMergesThemAgain) {
    ManagedForm a(L"A"), b(L"B");
    a.extra->SetVisible(true);
    a.menu->Merge(b.menu);
    a.menu->Merge(a.extra);
    // Releases both merged bars but remembers them: the menu falls back to 2 links, while the
    // saved count of 2 keeps what has to be merged again on closing.
    a.manager->SetCustomizing(true);
    ASSERT_NE(dxBarCustomizingForm(), nullptr) << "the Customize dialog opened";
    EXPECT_FALSE(a.menu->IsMerged());
    EXPECT_EQ(a.menu->ItemLinks()->Count(), 2);
    EXPECT_TRUE(a.extra->Visible()) << "the manager's own bar shows for customizing";
    EXPECT_FALSE(b.menu->Visible()) << "another manager's bar stays hidden";
    EXPECT_EQ(a.menu->MergeData()->GetSavedMergedBarCount(), 2);

    a.manager->SetCustomizing(false);
    ASSERT_EQ(dxBarCustomizingForm(), nullptr) << "the Customize dialog closed";
    EXPECT_EQ(b.menu->MergedWith(), a.menu);
    EXPECT_EQ(a.extra->MergedWith(), a.menu);
    EXPECT_FALSE(a.extra->Visible());
    // The menu's 2 own links, 2 from B's menu and 1 from A's extra.
    EXPECT_EQ(a.menu->ItemLinks()->Count(), 2 + 2 + 1);
    // The saved list has to be emptied by merging again, otherwise a later round of customizing
    // would start with stale entries.
    EXPECT_EQ(a.menu->MergeData()->GetSavedMergedBarCount(), 0);
}

// Calls the release and the new merge directly, without opening the dialog. Between the two a
// saved bar is freed, so the saved list has to drop it at that moment, or the second step would
// work on a destroyed bar.
TEST(Merge, ASavedBarDestroyedWhileCustomizingIsNotMergedAgain) {
    ManagedForm a(L"A"), b(L"B");
    a.menu->Merge(b.menu);
    a.menu->Merge(b.tools);
    a.manager->UnmergeForCustomizing(nullptr, true);
    b.menu->Free();
    EXPECT_EQ(a.menu->MergeData()->GetSavedMergedBarCount(), 1);
    a.manager->RemergeAfterCustomizing();
    EXPECT_EQ(a.menu->MergeData()->MergedBars, (std::vector<TdxBar*>{b.tools}));
}

// The merge order B, C, B leaves a foreign bar between the two to be removed, so removal cannot
// rely on one unbroken run. What remains is 2 own links plus 3 from C's tools.
TEST(Merge, UnmergingTheBarsOfOneManagerLeavesTheOthers) {
    ManagedForm a(L"A"), b(L"B"), c(L"C");
    a.menu->Merge(b.tools);
    a.menu->Merge(c.tools);
    a.menu->Merge(b.extra);
    a.menu->UnmergeBarsOfManager(b.manager, true);
    EXPECT_EQ(a.menu->MergeData()->MergedBars, (std::vector<TdxBar*>{c.tools}));
    EXPECT_EQ(a.menu->ItemLinks()->Count(), 2 + 3);
}

// ---------------------------------------------------------------------------
// The system-menu entry
// ---------------------------------------------------------------------------

// A form that records the system commands it receives.
class TCommandForm : public TForm {
    AE_CLASS(TCommandForm, TForm)
public:
    explicit TCommandForm(TComponent* owner) : TForm(owner) {}
    std::vector<WPARAM> commands;

protected:
    // Records and swallows identifiers from 0x100 to 0x1FF, the range the test entries use. The
    // system's own commands start at 0xF000 and go on to the base class. The test identifiers are
    // multiples of 16 because Windows uses the low four bits of a WM_SYSCOMMAND parameter itself.
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_SYSCOMMAND && message.WParam >= 0x100 && message.WParam < 0x200) {
            commands.push_back(message.WParam);
            return;
        }
        TForm::WndProc(message);
    }
};

// The window's system menu replaced by entries.
void SetSystemMenu(HWND window, const std::function<void(HMENU)>& fill) {
    // With FALSE the call returns the window's own modifiable copy of the menu, so the edits below
    // stay with this window. Entries are deleted at position 0, since the rest move up after each
    // deletion.
    HMENU menu = GetSystemMenu(window, FALSE);
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    fill(menu);
}

// Inserting at the current count appends. InsertMenuItemW is used because one entry needs a bitmap
// and a text together, which AppendMenuW cannot set in a single call.
void AppendBitmapEntry(HMENU menu, UINT id, HBITMAP bitmap, const wchar_t* text) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_BITMAP | MIIM_STRING;
    info.wID = id;
    info.hbmpItem = bitmap;
    // The cast is needed because the structure's field is not const; inserting an entry only reads
    // the text.
    info.dwTypeData = const_cast<wchar_t*>(text);
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
}

TEST(SystemMenuItem, EntriesFollowTheWindowsSystemMenu) {
    ManagedForm a(L"A");
    TObjectPtr<TCommandForm> child(TCustomForm::Make<TCommandForm>(nullptr));
    child->HandleNeeded();
    SetSystemMenu(child->Handle(), [](HMENU menu) {
        AppendMenuW(menu, MF_STRING, 0x110, L"&Restore");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, 0x120, L"Close\tCtrl+F4");
        AppendMenuW(menu, MF_STRING | MF_GRAYED | MF_CHECKED, 0x130, L"Go\tCtrl+G\tx");
        AppendBitmapEntry(menu, 0x140, HBMMENU_POPUP_CLOSE, L"Shut");
        AppendBitmapEntry(menu, 0x150, HBMMENU_POPUP_MINIMIZE, L"Small");
    });
    auto* item = new TSystemMenuSubItem(a.form.get());
    item->SetChildWindow(child->Handle());
    // The links are filled by this click, not by setting the window, so the list is examined after
    // it.
    item->DirectClick();
    TdxBarItemLinks* links = item->ItemLinks();
    // Six entries were added, but the separator becomes no link of its own. It shows as BeginGroup
    // on the entry that follows it.
    ASSERT_EQ(links->Count(), 5);

    TBitmap closeGlyph, minimizeGlyph;
    closeGlyph.LoadFromResourceName(MainInstance(), L"DXBARCLOSE");
    minimizeGlyph.LoadFromResourceName(MainInstance(), L"DXBARMINIMIZE");
    struct Expected {
        std::wstring caption;
        bool beginGroup;
        TShortCut shortCut;
        bool enabled;
        bool down;
        TBitmap* glyph;
    };
    // The caption ends at the first tab and the whole remainder is taken as shortcut text. For
    // "Go\tCtrl+G\tx" that gives "Go" and "Ctrl+G\tx", second tab included. Grayed turns into a
    // disabled button, checked into a pressed one.
    const Expected expected[] = {
        {L"&Restore", false, 0, true, false, nullptr},
        {L"Close", true, TextToShortCut(L"Ctrl+F4"), true, false, nullptr},
        {L"Go", false, TextToShortCut(L"Ctrl+G\tx"), false, true, nullptr},
        {L"Shut", false, 0, true, false, &closeGlyph},
        {L"Small", false, 0, true, false, &minimizeGlyph},
    };
    // Guards the table: if this text gave 0, the shortcut comparison for Close could not be told
    // from having no shortcut at all.
    ASSERT_NE(TextToShortCut(L"Ctrl+F4"), 0);
    for (int i = 0; i < links->Count(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        TdxBarItemLink* link = links->GetItem(i);
        auto* button = dynamic_cast<TdxBarButton*>(link->Item());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Caption(), e.caption);
        EXPECT_EQ(link->BeginGroup(), e.beginGroup);
        EXPECT_EQ(button->ShortCut(), e.shortCut);
        EXPECT_EQ(button->Enabled(), e.enabled);
        EXPECT_EQ(button->Down(), e.down);
        if (e.glyph) {
            ASSERT_FALSE(e.glyph->Empty()) << "the resource is in the program";
            ASSERT_EQ(button->Glyph()->Width(), e.glyph->Width());
            // Compares pixel by pixel, because the button holds its own bitmap object and
            // comparing handles would say nothing about the image.
            for (int y = 0; y < e.glyph->Height(); ++y)
                for (int x = 0; x < e.glyph->Width(); ++x)
                    ASSERT_EQ(button->Glyph()->Canvas()->Pixels(x, y), e.glyph->Canvas()->Pixels(x, y));
        } else {
            EXPECT_TRUE(button->Glyph()->Empty());
        }
    }
    // If both resources looked alike, the comparisons above would pass even with the glyphs
    // swapped.
    EXPECT_NE(closeGlyph.Canvas()->Pixels(8, 8), minimizeGlyph.Canvas()->Pixels(8, 8)) << "two different glyphs";

    // A click sends the entry's command to the window.
    links->GetItem(1)->Item()->Click();
    // Index 1 is Close, because the separator has no link. Its identifier 0x120 has to arrive
    // exactly once.
    EXPECT_EQ(child->commands, (std::vector<WPARAM>{0x120}));

    // The next opening reads the menu as it is then; the first entries go.
    TcxObjectLife first(links->GetItem(0)->Item());
    SetSystemMenu(child->Handle(), [](HMENU menu) { AppendMenuW(menu, MF_STRING, 0x160, L"Only"); });
    item->DirectClick();
    EXPECT_FALSE(first.Alive());
    ASSERT_EQ(links->Count(), 1);
    EXPECT_EQ(links->GetItem(0)->Item()->Caption(), L"Only");
    item->Free();
}

TEST(SystemMenuItem, IsRegisteredWithItsControlAndAWindowWithoutSystemMenuGetsNone) {
    TRegItemRecord* record = nullptr;
    TdxBarItemList* registry = dxBarItemList();
    // Finds the record by comparing class references; record stays null when the class was not
    // registered, and the assertion below stops the test before it is used.
    for (int i = 0; i < registry->Count(); ++i)
        if (registry->Items(i)->RegisteredItemClass == TSystemMenuSubItem::StaticClass()) record = registry->Items(i);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->RegisteredControlClass, TSystemMenuSubItemControl::StaticClass());
    EXPECT_FALSE(record->ListedAtDesignTime);

    ManagedForm a(L"A");
    TObjectPtr<TForm> plain(TCustomForm::Make<TForm>(nullptr));
    // Without border icons the window is created without a system menu. The assertion below
    // confirms this, since the final check would prove nothing if a menu existed.
    plain->SetBorderIcons(0);
    plain->HandleNeeded();
    ASSERT_EQ(GetSystemMenu(plain->Handle(), FALSE), nullptr);
    a.manager->AddMDISystemMenuItem(plain->Handle());
    EXPECT_FALSE(a.manager->HasMDISystemMenuItems());
}

// ---------------------------------------------------------------------------
// The MDI state over a real MDI client
// ---------------------------------------------------------------------------

// A form made as a child window of an MDI client.
class TMDIChildTestForm : public TForm {
    AE_CLASS(TMDIChildTestForm, TForm)
public:
    TMDIChildTestForm(TComponent* owner, HWND client) : TForm(owner), client_(client) {}

protected:
    // The base fills the parameters first and they are adjusted afterwards. Style is replaced
    // outright, so that popup or top-level bits chosen by the base cannot remain, while the MDI
    // bit is added to ExStyle. The parent is the client window, so the client must exist before
    // the handle is made.
    void CreateParams(TCreateParams& params) override {
        TForm::CreateParams(params);
        params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_OVERLAPPEDWINDOW;
        params.ExStyle |= WS_EX_MDICHILD;
        params.WndParent = client_;
        params.X = params.Y = 10;
        params.Width = 200;
        params.Height = 150;
    }
    // The MDI client learns of the activation through the child's own
    // default handling.
    void WndProc(TMessage& message) override {
        // Masked because Windows uses the low four bits internally; without this a comparison with
        // SC_RESTORE could fail. The command is recorded and still carried out below.
        if (message.Msg == WM_SYSCOMMAND) commands.push_back(message.WParam & 0xFFF0);
        if (message.Msg == WM_CHILDACTIVATE || message.Msg == WM_SYSCOMMAND) {
            message.Result = DefMDIChildProcW(Handle(), message.Msg, message.WParam, message.LParam);
            return;
        }
        TForm::WndProc(message);
    }

public:
    std::vector<WPARAM> commands;

private:
    HWND client_;
};

// The main form A with an MDI client window and two child forms B and C,
// each with its manager and main menu.
struct MDIFixture {
    // The order matters: the client needs the main form's handle, the child forms need the client,
    // and their managers need the new forms. By the time the body runs, b and c have plain forms
    // from the base constructor, and these are replaced.
    MDIFixture() {
        mainBefore = Application->MainForm();
        Application->SetMainForm(a.form.get());
        a.form->Show();
        // No window menu is attached, and 0xFF00 is the identifier given to the first MDI child.
        CLIENTCREATESTRUCT ccs{nullptr, 0xFF00};
        client = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 60, 480, 200,
                                 a.form->Handle(), nullptr, GetModuleHandleW(nullptr), &ccs);
        for (ManagedForm* f : {&b, &c}) f->form.reset(TCustomForm::Make<TMDIChildTestForm>(nullptr, client));
        // The managers were made on the forms replaced above.
        b.Rebuild();
        c.Rebuild();
        // Keeps the events in order with the child's manager and the direction, so that tests can
        // check the sequence as well as the count.
        a.manager->OnMerge = [this](TdxBarManager*, TdxBarManager* child, bool add) {
            merges.push_back({child, add});
        };
    }
    // The child forms go before the client that is their windows' parent. The previous main form
    // is restored before member a is destroyed, so the application does not keep a pointer to a
    // dead form.
    ~MDIFixture() {
        for (ManagedForm* f : {&b, &c}) f->form.reset();
        if (client) DestroyWindow(client);
        Application->SetMainForm(mainBefore);
    }

    struct Child : ManagedForm {
        using ManagedForm::ManagedForm;
        // Makes a manager and the main menu anew on the replaced form. The tools and extra bars
        // are not made again, so tests on a Child must stay with menu and manager.
        void Rebuild() {
            manager = new TdxBarManager(form.get());
            manager->BeginUpdate();
            menu = NewBar(L" Menu", 2);
            menu->SetIsMainMenu(true);
            manager->EndUpdate();
            form->HandleNeeded();
        }
    };

    // Shows the child first and then asks the client to activate it. State may be read only after
    // the queue has been pumped, and pumping is part of the helper for that reason.
    void Activate(Child& f) {
        ShowWindow(f.form->Handle(), SW_SHOW);
        SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(f.form->Handle()), 0);
        EXPECT_TRUE(PumpApplicationUntilIdle());
    }
    void Maximize(Child& f) {
        SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(f.form->Handle()), 0);
        EXPECT_TRUE(PumpApplicationUntilIdle());
    }
    void Restore(Child& f) {
        SendMessageW(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(f.form->Handle()), 0);
        EXPECT_TRUE(PumpApplicationUntilIdle());
    }
    // The main menu shown over a maximized child B; its window.
    TdxBarControl* ShowMaximizedChild() {
        // The fixture leaves the menu hidden, so it is shown first: the button tests need a real
        // window to point at.
        a.menu->SetVisible(true);
        Activate(b);
        Maximize(b);
        return Window(a.menu);
    }
    // The merges (true) or unmerges (false) told so far.
    int Merges(bool add) const {
        int n = 0;
        // The comparison yields 0 or 1, so it adds one for each event with the wanted direction.
        for (const auto& m : merges) n += m.second == add;
        return n;
    }
    // Looks at the first link alone, which pins the position of the entry too: an entry placed
    // elsewhere in the menu would count as missing.
    TSystemMenuSubItem* SystemMenuItem() {
        TdxBarItemLinks* links = a.menu->ItemLinks();
        return links->Count() > 0 ? dynamic_cast<TSystemMenuSubItem*>(links->GetItem(0)->Item()) : nullptr;
    }

    TCustomForm* mainBefore = nullptr;
    ManagedForm a{L"A"};
    Child b{L"B"}, c{L"C"};
    HWND client = nullptr;
    std::vector<std::pair<TdxBarManager*, bool>> merges;
};

TEST(MDIState, WithoutAlwaysMergeTheMaximizedStateMerges) {
    MDIFixture f;
    ASSERT_NE(f.client, nullptr);
    f.Activate(f.b);
    ASSERT_EQ(dxBarActiveMDIChildWindow(), f.b.form->Handle()) << "the MDI client knows the child form";
    EXPECT_EQ(f.a.manager->LastActiveMDIChild(), f.b.form->Handle()) << "the hook told the main form's manager";
    EXPECT_FALSE(f.b.menu->IsMerged()) << "not maximized";
    EXPECT_EQ(f.Merges(true), 0);

    // Drops earlier events, so the equality below proves that maximizing gives exactly one merge
    // and nothing else.
    f.merges.clear();
    f.Maximize(f.b);
    ASSERT_TRUE(f.a.manager->IsMDIMaximized());
    EXPECT_EQ(f.b.menu->MergedWith(), f.a.menu);
    ASSERT_NE(f.SystemMenuItem(), nullptr);
    EXPECT_EQ(f.SystemMenuItem()->ChildWindow(), f.b.form->Handle());

    EXPECT_EQ(f.merges, (std::vector<std::pair<TdxBarManager*, bool>>{{f.b.manager, true}}));

    f.merges.clear();
    f.Restore(f.b);
    EXPECT_FALSE(f.b.menu->IsMerged());
    EXPECT_EQ(f.SystemMenuItem(), nullptr);
    EXPECT_FALSE(f.a.manager->HasMDISystemMenuItems());
    // Restoring must undo the merge with a single event, and the menu entry has to go with it.
    EXPECT_EQ(f.merges, (std::vector<std::pair<TdxBarManager*, bool>>{{f.b.manager, false}}));
}

// The walk over the managers of the main form takes a child form's manager
// only while that child is the active one: the other child's is skipped,
// and from a manager of an inactive child the walk answers that manager.
TEST(MDIState, TheWalkOverTheManagersOfTheMainFormSkipsAnInactiveChildsManager) {
    MDIFixture f;
    ASSERT_NE(f.client, nullptr);
    // The fixture makes MDI windows through CreateParams and leaves FormStyle as it was, so this
    // test sets the property itself.
    for (MDIFixture::Child* child : {&f.b, &f.c}) child->form->SetFormStyle(fsMDIChild);
    TdxBarManagerList* managers = dxBarManagerList();
    ASSERT_NE(managers, nullptr);
    const struct {
        MDIFixture::Child* active;
        MDIFixture::Child* inactive;
    } cases[] = {{&f.b, &f.c}, {&f.c, &f.b}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active == &f.b ? "B active" : "C active");
        f.Activate(*c.active);
        ASSERT_EQ(dxBarActiveMDIChildWindow(), c.active->form->Handle());
        // With B active, both values of the flag lead from A to B, and B leads back to A, so C is
        // not reached. The second round swaps the roles, which rules out a result that depends on
        // the order of creation.
        EXPECT_EQ(managers->GetNextManagerOnForm(f.a.manager, true), c.active->manager);
        EXPECT_EQ(managers->GetNextManagerOnForm(f.a.manager, false), c.active->manager);
        EXPECT_EQ(managers->GetNextManagerOnForm(c.active->manager, true), f.a.manager);
        EXPECT_EQ(managers->GetNextManagerOnForm(c.inactive->manager, true), c.inactive->manager);
    }
}

TEST(MDIState, AMaximizedChildThatGoesTakesItsMenuAndEntryAlong) {
    MDIFixture f;
    f.Activate(f.b);
    f.Maximize(f.b);
    ASSERT_EQ(f.b.menu->MergedWith(), f.a.menu);
    ASSERT_NE(f.SystemMenuItem(), nullptr);
    f.merges.clear();
    // Destroys the maximized child without restoring it first. The menu then holds 5 links: the
    // entry, 2 of its own and 2 copies. It has to drop to 2, with no copy left pointing at the
    // destroyed menu.
    f.b.form.reset();
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_FALSE(f.a.menu->IsMerged());
    EXPECT_EQ(f.a.menu->ItemLinks()->Count(), 2) << "no link of the child's menu stays";
    EXPECT_EQ(f.SystemMenuItem(), nullptr);
    EXPECT_FALSE(f.a.manager->HasMDISystemMenuItems());
}

// Here the menu follows activation and the system-menu entry follows maximizing. The count is
// taken over both steps, so a second merge on maximizing would make it 2 and fail.
TEST(MDIState, WithAlwaysMergeActivationMerges) {
    MDIFixture f;
    f.a.manager->SetAlwaysMerge(true);
    f.Activate(f.b);
    EXPECT_EQ(f.b.menu->MergedWith(), f.a.menu);
    EXPECT_EQ(f.SystemMenuItem(), nullptr) << "the entry follows the maximized state alone";
    f.Maximize(f.b);
    EXPECT_NE(f.SystemMenuItem(), nullptr);
    EXPECT_EQ(f.Merges(true), 1) << "maximizing changes nothing but the entry";
}

// Counts WM_SETREDRAW (False) sent to the main form.
struct RedrawCounter {
    // Subclasses the window for the lifetime of the object. The window procedure is static and
    // finds its counter through self, so two counters must not exist at the same time.
    explicit RedrawCounter(HWND window) : window(window) {
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RedrawCounter::Proc)));
        self = this;
    }
    ~RedrawCounter() {
        // Puts the previous procedure back before self is cleared, since Proc dereferences self.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        self = nullptr;
    }
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_SETREDRAW && !wParam) ++self->suspensions;
        // Passes each message on, the counted ones included, so the form behaves as it would
        // without the counter.
        return CallWindowProcW(self->previous, wnd, msg, wParam, lParam);
    }
    HWND window;
    WNDPROC previous = nullptr;
    int suspensions = 0;
    static inline RedrawCounter* self = nullptr;
};

TEST(MDIState, SwitchingMaximizedChildrenUnmergesTheOldBeforeMergingTheNew) {
    MDIFixture f;
    f.Activate(f.b);
    f.Maximize(f.b);
    ASSERT_EQ(f.b.menu->MergedWith(), f.a.menu);
    f.merges.clear();
    {
        // The MDI client maximizes the child it activates while the active
        // one is maximized.
        RedrawCounter counter(f.a.form->Handle());
        f.Activate(f.c);
        ASSERT_TRUE(IsZoomed(f.c.form->Handle()));
        // Unmerging the old menu and merging the new one must share one suspension; a separate one
        // for each step would count 2 and let the form repaint in between.
        EXPECT_EQ(counter.suspensions, 1) << "one suspension of the main form's redraw";
    }
    // The old child's menu goes (the MDI client restores it first, which
    // tells its own unmerge) before the new child's comes.
    ASSERT_GE(f.merges.size(), 2u);
    EXPECT_EQ(f.merges.back(), std::make_pair(static_cast<TdxBarManager*>(f.c.manager), true));
    for (std::size_t i = 0; i + 1 < f.merges.size(); ++i)
        EXPECT_EQ(f.merges[i], std::make_pair(static_cast<TdxBarManager*>(f.b.manager), false)) << i;
    EXPECT_FALSE(f.b.menu->IsMerged());
    EXPECT_EQ(f.c.menu->MergedWith(), f.a.menu);
    ASSERT_NE(f.SystemMenuItem(), nullptr);
    EXPECT_EQ(f.SystemMenuItem()->ChildWindow(), f.c.form->Handle());
    EXPECT_EQ(f.a.manager->MDISystemMenuItems()->Count(), 1) << "replaced, not added";
}

TEST(MDIState, HelperRulesByChangeKind) {
    ManagedForm a(L"A");
    TdxBarManagerMDIStateHelper* helper = a.manager->MDIStateHelper();
    ASSERT_NE(helper, nullptr);
    // Not maximized here.
    struct Case {
        TdxBarMDIStateChangeKind kind;
        // In the third row AlwaysMerge does not turn a deactivation into a merge. In the fourth, a
        // maximize change with neither AlwaysMerge nor a maximized child leaves just the unmerge.
        bool always, merge, unmerge;
    } cases[] = {
        {mdiActivated, false, false, false},     {mdiActivated, true, true, false},
        {mdiDeactivated, true, false, true},     {mdiMaximizedChanged, false, false, true},
        {mdiMaximizedChanged, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.always);
        EXPECT_EQ(helper->ShouldMerge(c.kind, c.always), c.merge);
        EXPECT_EQ(helper->ShouldUnmerge(c.kind), c.unmerge);
    }
    // With AlwaysMerge the maximized state never gives an operation; a nil
    // child never does.
    ManagedForm b(L"B");
    b.form->HandleNeeded();
    TdxBarMergeOperation operation = moMerge;
    TdxBarManager* childManager = nullptr;
    a.manager->SetAlwaysMerge(true);
    // The table's last row has both rules true for this pair, and still no operation may result.
    // The same child does give one when activated.
    EXPECT_FALSE(helper->GetMergeOperation(b.form->Handle(), mdiMaximizedChanged, operation, childManager));
    EXPECT_TRUE(helper->GetMergeOperation(b.form->Handle(), mdiActivated, operation, childManager));
    EXPECT_EQ(operation, moMerge);
    // The manager is found from the window handle alone; the variable was null before the call.
    EXPECT_EQ(childManager, b.manager);
    EXPECT_FALSE(helper->GetMergeOperation(nullptr, mdiActivated, operation, childManager));
}

// ---------------------------------------------------------------------------
// The close and MDI buttons of a main menu bar
// ---------------------------------------------------------------------------

TEST(MenuBarButtons, TheCloseButtonFiresOnlyForAReleaseInsideIt) {
    // One press is taken through all its phases: inside, outside, back inside, and released
    // outside. The draw state is read after each move, so the test also shows that the button is
    // remembered as pressed while the pointer is elsewhere.
    Fixture f;
    f.manager->SetShowCloseButton(true);
    int clicks = 0;
    f.manager->OnCloseButtonClick = [&](TObject*) { ++clicks; };
    f.manager->BeginUpdate();
    f.manager->EndUpdate();
    TdxBarControl* window = Window(f.menu);
    ASSERT_NE(window, nullptr);
    window->Rebuild();
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(window->HasMDIButtonsArea());
    // The area exists for the close button alone, without the buttons for minimizing and
    // restoring, which need a maximized child.
    EXPECT_FALSE(window->ShowsMDIButtons());
    TRect close{};
    window->GetMDIButtonRect(2, close);
    ASSERT_GT(close.right - close.left, 0);

    // Pressed, moved off, moved back, moved off and released outside.
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(close))));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(window->MDIButtonDrawState(2), 4);
    // Same height as the button but 40 pixels to its left, so the pointer leaves it sideways.
    const TPoint outside{close.left - 40, Centre(close).y};
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, outside)));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    // Pressed with the pointer elsewhere reads 3, pressed under the pointer 4, and at rest 0.
    EXPECT_EQ(window->MDIButtonDrawState(2), 3);
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(close))));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(window->MDIButtonDrawState(2), 4) << "pressed again under the cursor";
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, outside)));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(window->MDIButtonDrawState(2), 0);

    ASSERT_TRUE(f.ClickAt(window, Centre(close)));
    EXPECT_EQ(clicks, 1);
}

// Minimize and restore touch, and a gap of 2 pixels comes before close. If restore ends at x =
// 100, close begins at 102, on the same top edge.
TEST(MenuBarButtons, TheCloseMDIButtonLiesTwoPixelsFurtherThanRestore) {
    MDIFixture m;
    TdxBarControl* window = m.ShowMaximizedChild();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->ShowsMDIButtons());
    TRect minimize{}, restore{}, close{};
    window->GetMDIButtonRect(0, minimize);
    window->GetMDIButtonRect(1, restore);
    window->GetMDIButtonRect(2, close);
    EXPECT_EQ(restore.left, minimize.right);
    EXPECT_EQ(close.left, restore.right + 2);
    EXPECT_EQ(close.top, restore.top);
}

TEST(MenuBarButtons, AClickOnRestoreSendsTheCommandToTheActiveChild) {
    MDIFixture m;
    TdxBarControl* window = m.ShowMaximizedChild();
    ASSERT_NE(window, nullptr);
    auto* child = static_cast<TMDIChildTestForm*>(m.b.form.get());
    SetForegroundWindow(m.a.form->Handle());
    // Bringing a window to the front may take a moment, so the test waits for it; input sent
    // earlier could end up elsewhere.
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetForegroundWindow() == m.a.form->Handle(); }));
    TRect minimize{}, restore{};
    window->GetMDIButtonRect(0, minimize);
    window->GetMDIButtonRect(1, restore);

    // A press on minimize released over restore sends nothing.
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(minimize))));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(restore))));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    // Empty also shows that maximizing by message left no WM_SYSCOMMAND in the list, so the next
    // check sees the click alone.
    EXPECT_TRUE(child->commands.empty());

    // The pointer still rests over restore from the move above, so pressing and releasing here
    // makes a complete click on it.
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    ASSERT_TRUE(testsupport::PressLeftButton(false));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(child->commands, (std::vector<WPARAM>{SC_RESTORE}));
    EXPECT_FALSE(IsZoomed(child->Handle()));
    EXPECT_FALSE(m.b.menu->IsMerged()) << "the restore reached the main form's manager";
}

TEST(MenuBarButtons, InAWrappingMenuBarTheButtonsTakeTheBandOrTheLastRow) {
    MDIFixture m;
    TdxBarControl* window = m.ShowMaximizedChild();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->CanWrapItems());
    bool sawBand = false, sawLastRow = false;
    // Adds one link per round until both placements have been seen, so the test does not depend on
    // font or window width. The menu starts with 5 links: the entry, 2 of its own and 2 merged
    // ones. Rounds 3 to 5 therefore add nothing.
    for (int links = 3; links <= 24 && !(sawBand && sawLastRow); ++links) {
        SCOPED_TRACE(links);
        while (m.a.menu->ItemLinks()->Count() < links) {
            auto* button = new TdxBarButton(m.a.form.get());
            button->SetCaption(L"Entry " + IntToStr(links));
            m.a.menu->ItemLinks()->AddItem(button);
        }
        m.a.manager->BeginUpdate();
        m.a.manager->EndUpdate();
        window->Rebuild();
        EXPECT_TRUE(PumpApplicationUntilIdle());
        ASSERT_TRUE(window->ShowsMDIButtons());
        TdxBarItemLinks* all = m.a.menu->ItemLinks();
        const int across = window->ClientHeight();
        TRect close{};
        window->GetMDIButtonRect(2, close);
        const int t = close.bottom - close.top;
        // The last row: from the last link back to the one after a link
        // that ends a row.
        bool bandFree = true;
        int lastRowTop = across;
        for (int i = all->GetVisibleItemCount() - 1; i >= 0; --i) {
            TdxBarItemLink* link = all->GetVisibleItem(i);
            // Going backwards, a link that ends a row belongs to the row above, so the walk stops
            // there. The last link is exempt because it ends the very row being measured.
            if (i < all->GetVisibleItemCount() - 1 && link->Control() && link->Control()->LastInRow) break;
            // The band is as high as a button at the bottom edge. With a client height of 40 and a
            // button height of 16, a link in the last row may reach down to 24; one reaching 25
            // means the band is taken.
            bandFree = bandFree && link->ItemRect().bottom <= across - t;
            lastRowTop = std::min<int>(lastRowTop, link->ItemRect().top);
        }
        if (bandFree) {
            sawBand = true;
            EXPECT_EQ(close.bottom, across) << "in the band at the bottom edge";
        } else {
            sawLastRow = true;
            const int rowHeight = all->GetVisibleItem(all->GetVisibleItemCount() - 1)->RowHeight();
            // With a client height of 40, a row height of 22 and a button height of 16, the margin
            // is 3 and the top is 40 - 3 - 16 = 21.
            EXPECT_EQ(close.top, across - (rowHeight - t) / 2 - t) << "centred in the last row";
            EXPECT_GE(close.top, lastRowTop);
        }
    }
    // If 24 links did not produce both placements, the test fails here instead of passing with one
    // branch untried.
    EXPECT_TRUE(sawBand);
    EXPECT_TRUE(sawLastRow);
}

TEST(MenuBarButtons, HotTrackingTheMDIButtonsFadesThem) {
    TSystemFactsScope facts;
    // Menu animation and 32-bit colour are set for this scope, so that fading does not depend on
    // the settings of the machine. The scope is declared before the fixture and therefore outlasts
    // its windows.
    facts.SetSystemParameter(SPI_GETMENUANIMATION, {1, 0, 0, 0});
    facts.SetScreenBitsPerPixel(32);
    MDIFixture m;
    TdxBarControl* window = m.ShowMaximizedChild();
    ASSERT_NE(window, nullptr);
    itemcontrol_test::TFadingPainter painter;
    window->SetOwnPainter(&painter);
    // Takes the painter away again on each way out, failed assertions included. Being declared
    // after both the painter and the fixture, the guard runs before either is destroyed.
    const TScopeGuard ownPainter([window] { window->SetOwnPainter(nullptr); });
    SetForegroundWindow(m.a.form->Handle());
    ASSERT_TRUE(PumpApplicationUntil([&] { return GetForegroundWindow() == m.a.form->Handle(); }));
    ASSERT_TRUE(window->ShowsMDIButtons());
    ASSERT_TRUE(window->MDIButtonFadingHelper(0)->IsFadingPossible());
    TRect minimize{}, restore{};
    window->GetMDIButtonRect(0, minimize);
    window->GetMDIButtonRect(1, restore);
    TdxFader* fader = FaderInstance();
    ASSERT_NE(fader, nullptr);
    // Each fade makes one pair of images from the painter; the pointer
    // starts away from the buttons.
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, TPoint{2, window->ClientHeight() + 40})));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    // Reset after the pointer has settled off the buttons, so fades from setting up are not
    // counted.
    painter.imagePairs = 0;
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(minimize))));
    // Waits for state 2, the one a button shows under the pointer without a press.
    ASSERT_TRUE(PumpApplicationUntil([&] { return window->MDIButtonDrawState(0) == 2; }));
    EXPECT_EQ(painter.imagePairs, 1) << "the hot button fades in";
    ASSERT_TRUE(testsupport::MovePointerTo(ScreenOf(window, Centre(restore))));
    ASSERT_TRUE(PumpApplicationUntil([&] { return window->MDIButtonDrawState(1) == 2; }));
    EXPECT_EQ(window->MDIButtonDrawState(0), 0);
    // A lower bound, because the old button's fade-out may add a pair of its own to the one for
    // the new button.
    EXPECT_GE(painter.imagePairs, 2) << "the new hot button fades in (the old one fades out)";
    // Called while the window and the painter still exist, since the fader is shared and goes on
    // living after this test.
    fader->DropAll();
}

// ---------------------------------------------------------------------------
// What merging leaves behind
// ---------------------------------------------------------------------------

int CountLinks(std::initializer_list<TdxBar*> bars) {
    int n = 0;
    for (TdxBar* bar : bars) n += bar->ItemLinks()->Count();
    return n;
}

// Each cycle must end where it began, or the second merge of the same bar would be refused. A leak
// of one link, window or handle per cycle would show as a difference of 100.
TEST(Merge, AHundredMergesLeaveNoWindowsHandlesOrLinks) {
    ManagedForm a(L"A"), b(L"B");
    a.form->Show();
    for (TdxBar* bar : {a.menu, b.tools, b.extra}) bar->SetVisible(true);
    auto cycle = [&] {
        a.menu->Merge(b.tools);
        a.menu->Merge(b.extra);
        a.menu->Unmerge();
    };
    // One cycle before the baseline, so that whatever is made once on first use is counted there
    // and not taken for a leak.
    cycle();
    EXPECT_TRUE(PumpApplicationUntilIdle());
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    const int links = CountLinks({a.menu, b.tools, b.extra});
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    EXPECT_EQ(CountLinks({a.menu, b.tools, b.extra}), links);
}

}  // namespace bars_merge_test
