// The toolbars list and the in-place sub-item in the File menu of a shown
// form (containerfixture.h).
#include "containerfixture.h"

#include <gtest/gtest.h>

#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/barsext/items/dxBarInPlaceSubItem.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/core/cxClasses.h"

#include <string>
#include <vector>

namespace {

using containertest::LinkOf;
using containertest::TContainerForm;

// Reads the caption from each link's item, in link order, so a link that copies another or a
// second link to the same item shows up as a repeated caption. The result is a snapshot that stays
// valid after the links change, which lets tests compare the list before and after an expansion.
std::vector<std::wstring> Captions(TdxBarItemLinks* links) {
    std::vector<std::wstring> captions;
    for (int i = 0; i < links->Count(); ++i) captions.push_back(links->GetItem(i)->Item()->Caption());
    return captions;
}

// ---------------------------------------------------------------------------
// The toolbars list
// ---------------------------------------------------------------------------

struct TToolbarsListForm : TContainerForm {
    // The base constructor has already shown the form and filled the File menu, so the list's row
    // goes in after Exit. The extra bar is docked but never made visible, which gives the list one
    // shown and one hidden toolbar to report.
    TToolbarsListForm() {
        extra = manager->Bars()->AddBar();
        extra->SetCaption(L"Extra");
        extra->SetDockingStyle(dsTop);
        list = New<TdxBarToolbarsListItem>(L"Toolbars");
        file->ItemLinks()->AddItem(list);
    }
    // The list's menu, opened from its row in the open File menu.
    TCustomdxBarControl* OpenList() {
        // Reuses a File menu that is already open. A test that needs the list filled afresh closes
        // the menu first, and a test can also open the menu itself before changing the manager's
        // state.
        TdxBarSubMenuControl* menu = Menu() ? Menu() : OpenMenu();
        if (!menu) return nullptr;
        auto* row = dynamic_cast<TdxBarToolbarsListItemControl*>(LinkOf(file->ItemLinks(), list)->Control());
        if (!row) return nullptr;
        row->DoPress(true);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        // Null when the press opened no menu; the customizing test relies on that result.
        return list->ItemLinks()->BarControl();
    }
    // Caption and checked state of each entry.
    std::vector<std::pair<std::wstring, bool>> Entries() {
        std::vector<std::pair<std::wstring, bool>> entries;
        TdxBarItemLinks* links = list->ItemLinks();
        for (int i = 0; i < links->Count(); ++i) {
            // An entry whose item is not a button is reported as unchecked instead of failing the
            // cast.
            auto* button = dynamic_cast<TdxBarButton*>(links->GetItem(i)->Item());
            entries.emplace_back(links->GetItem(i)->Item()->Caption(), button && button->Down());
        }
        return entries;
    }
    TdxBar* extra = nullptr;
    TdxBarToolbarsListItem* list = nullptr;
};

TEST(ToolbarsList, EachOpeningListsTheCloseableToolbarsWithTheirVisibilityThenTheCustomizeCommand) {
    TToolbarsListForm f;
    EXPECT_TRUE(f.list->IsSameKind(f.New<TdxBarToolbarsListItem>(L"Other")));
    EXPECT_FALSE(f.list->IsSameKind(f.file));
    ASSERT_NE(nullptr, f.OpenList());
    // The expected caption comes from the same resource string, so the test does not depend on its
    // wording.
    const std::wstring customize = GetResString(dxSBAR_CUSTOMIZE);
    using Entries = std::vector<std::pair<std::wstring, bool>>;
    // The main menu bar cannot be closed, so it is not listed.
    EXPECT_EQ((Entries{{L"Tools", true}, {L"Extra", false}, {customize, false}}), f.Entries());
    // Index 2 is the customize command, which follows the two toolbars and is set apart from them
    // by a group.
    EXPECT_TRUE(f.list->ItemLinks()->GetItem(2)->BeginGroup());

    // Choosing an entry hides its toolbar; the next opening shows that.
    f.list->ItemLinks()->GetItem(0)->Item()->DirectClick();
    EXPECT_FALSE(f.bar->Visible());
    // Without this, OpenList would press the row in the menu that is still open, and the test
    // would not go through a whole new opening.
    f.CloseMenu();
    ASSERT_NE(nullptr, f.OpenList());
    EXPECT_EQ((Entries{{L"Tools", false}, {L"Extra", false}, {customize, false}}), f.Entries());
}

TEST(ToolbarsList, WhileTheManagerCustomizesTheListOpensNothing) {
    TToolbarsListForm f;
    ASSERT_NE(nullptr, f.OpenMenu());
    // The File menu is opened before the state is set, so that only the list's own opening is
    // tried while customizing.
    f.manager->SetComponentState(csDesigning);
    // Declared after the form, so it is destroyed first: the state is cleared before the fixture's
    // destructor closes the menu.
    const TScopeGuard design([&f] { f.manager->ClearComponentState(csDesigning); });
    EXPECT_EQ(nullptr, f.OpenList());
    EXPECT_EQ(0, f.list->ItemLinks()->Count());
}

// ---------------------------------------------------------------------------
// The in-place sub-item
// ---------------------------------------------------------------------------

// The File menu: Open, More (in place: Alpha, Beta, Gamma), Probe, Exit.
struct TInPlaceForm : TContainerForm {
    TInPlaceForm() {
        more = New<TdxBarInPlaceSubItem>(L"More");
        for (const wchar_t* caption : {L"Alpha", L"Beta", L"Gamma"})
            more->ItemLinks()->AddItem(New<TdxBarButton>(caption));
        // AddItem appends the link at index 3, behind Exit, and SetIndex then moves it to 1,
        // between Open and the probe. The link is kept because copies made on expansion name it as
        // their source.
        row = file->ItemLinks()->AddItem(more);
        row->SetIndex(1);
        // Both handlers capture this, so the form object has to stay where it was built for as
        // long as the item can fire them.
        more->OnAfterExpand = [this](TdxBarInPlaceSubItem*, TdxBarItemLink* link) { Log(L"expanded", link); };
        more->OnBeforeCollapse = [this](TdxBarInPlaceSubItem*, TdxBarItemLink* link) { Log(L"collapsing", link); };
    }
    // The event, the link's index in the File menu's links, the number of
    // those links and how often the menu was rebuilt by then.
    void Log(const wchar_t* event, TdxBarItemLink* link) {
        events.push_back(std::wstring(event) + L" " + std::to_wstring(link->Index()) + L" of " +
                         std::to_wstring(file->ItemLinks()->Count()) + L" after " +
                         std::to_wstring(menuProbe->ControlsMade) + L" rebuilds");
    }
    // Looks the control up on each call, because a rebuild replaces the menu's controls and a
    // pointer kept from before it would be stale. The nth argument picks among several links to
    // the same item; the result is null if there is no such link or its control is of another
    // type.
    TdxBarInPlaceSubItemControl* RowControl(int nth = 0) {
        TdxBarItemLink* link = LinkOf(file->ItemLinks(), more, nth);
        return link ? dynamic_cast<TdxBarInPlaceSubItemControl*>(link->Control()) : nullptr;
    }
    TdxBarInPlaceSubItem* more = nullptr;
    TdxBarItemLink* row = nullptr;
    std::vector<std::wstring> events;
};

// With two rows the menu goes from 5 links to 5 + 2 * 3 = 11, and the second row moves from index
// 4 to 7 because three copies now stand above it. Both "expanded" events already report 11 links
// and one rebuild, so neither fires between the two insertions; both "collapsing" events still see
// all 11.
TEST(InPlaceSubItem, ExpandingInsertsCopiesBelowEachRowAndRebuildsEachMenuOnce) {
    struct Case {
        const char* name;
        bool secondRow;
        std::vector<std::wstring> expanded;
        std::vector<std::wstring> events;
    };
    const std::vector<Case> cases{
        {"one row",
         false,
         {L"Open a rather long file name", L"More", L"Alpha", L"Beta", L"Gamma", L"Probe", L"Exit"},
         {L"expanded 1 of 7 after 1 rebuilds", L"collapsing 1 of 7 after 0 rebuilds"}},
        {"two rows in one menu",
         true,
         {L"Open a rather long file name", L"More", L"Alpha", L"Beta", L"Gamma", L"Probe", L"Exit", L"More",
          L"Alpha", L"Beta", L"Gamma"},
         {L"expanded 1 of 11 after 1 rebuilds", L"expanded 7 of 11 after 1 rebuilds",
          L"collapsing 1 of 11 after 0 rebuilds", L"collapsing 7 of 11 after 0 rebuilds"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TInPlaceForm f;
        // A second link to the same item, appended after Exit. One SetExpanded call then has to
        // act on both rows.
        if (c.secondRow) f.file->ItemLinks()->AddItem(f.more);
        const std::vector<std::wstring> collapsed = Captions(f.file->ItemLinks());
        TdxBarSubMenuControl* menu = f.OpenMenu();
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(collapsed, Captions(f.file->ItemLinks()));
        ASSERT_NE(nullptr, f.RowControl());
        EXPECT_TRUE(f.RowControl()->IsInPlaceInMenu());
        EXPECT_FALSE(f.RowControl()->HasSubMenu());

        // Opening the menu made probe controls too; zeroing the counter leaves only the rebuilds
        // caused by the next call.
        f.menuProbe->ControlsMade = 0;
        f.more->SetExpanded(true);
        EXPECT_EQ(c.expanded, Captions(f.file->ItemLinks()));
        EXPECT_EQ(1, f.menuProbe->ControlsMade) << "the menu is rebuilt once";
        // Indices 2 to 4 hold the copies of Alpha, Beta and Gamma. CopiedFrom gives the row they
        // were expanded from, not the link inside the sub-item.
        EXPECT_EQ(f.row, f.file->ItemLinks()->GetItem(2)->CopiedFrom());
        EXPECT_EQ(f.row, f.file->ItemLinks()->GetItem(4)->CopiedFrom());
        EXPECT_NE(nullptr, f.file->ItemLinks()->GetItem(3)->Control()) << "the copies are shown";
        EXPECT_FALSE(f.more->ExpandedChanging());

        f.menuProbe->ControlsMade = 0;
        f.more->SetExpanded(false);
        EXPECT_EQ(collapsed, Captions(f.file->ItemLinks()));
        EXPECT_EQ(1, f.menuProbe->ControlsMade);
        // The expansion runs after the menus were rebuilt, the collapse
        // before the content goes.
        EXPECT_EQ(c.events, f.events);

        // A closed menu shows the content of an expanded item when it opens,
        // and gives it back when it closes.
        f.CloseMenu();
        // With the menu closed only the state changes: the File links stay collapsed until the
        // menu opens. The events were compared before this point, so any fired from here on are
        // not checked.
        f.more->SetExpanded(true);
        EXPECT_EQ(collapsed, Captions(f.file->ItemLinks()));
        ASSERT_NE(nullptr, f.OpenMenu());
        EXPECT_EQ(c.expanded, Captions(f.file->ItemLinks()));
        f.CloseMenu();
        EXPECT_EQ(collapsed, Captions(f.file->ItemLinks()));
    }
}

TEST(InPlaceSubItem, TheCommandBelowAnExpandedBlockBeginsAGroupOnlyWhenAskedAndNotOnAToolbar) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        TInPlaceForm f;
        f.more->SetKeepBeginGroupWhileExpanded(keep);
        // Looked up once before expanding: the probe's link itself survives the insertion and
        // removal of the copies, only its index changes.
        TdxBarItemLink* probe = LinkOf(f.file->ItemLinks(), f.menuProbe);
        ASSERT_NE(nullptr, f.OpenMenu());
        f.more->SetExpanded(true);
        EXPECT_EQ(keep, probe->BeginGroup());
        // Exit is one further down, so it shows that only the link directly below the block is
        // affected.
        EXPECT_FALSE(LinkOf(f.file->ItemLinks(), f.exit)->BeginGroup());
        f.more->SetExpanded(false);
        EXPECT_FALSE(probe->BeginGroup());
    }
    TInPlaceForm f;
    f.more->SetKeepBeginGroupWhileExpanded(true);
    f.AddToToolbar(f.more);
    // The toolbar now holds the probe, the sub-item and this button, so this link stands directly
    // below the sub-item, where a menu would begin the group.
    TdxBarItemLink* after = f.AddToToolbar(f.New<TdxBarButton>(L"After"));
    f.more->SetExpanded(true);
    EXPECT_FALSE(after->BeginGroup());
    EXPECT_FALSE(f.bar->ItemLinks()->GetItem(0)->BeginGroup());
}

TEST(InPlaceSubItem, WhileLoadingExpandedIsOnlyStoredAndTheEventsStillFire) {
    TInPlaceForm f;
    ASSERT_NE(nullptr, f.OpenMenu());
    const std::vector<std::wstring> collapsed = Captions(f.file->ItemLinks());
    f.menuProbe->ControlsMade = 0;
    f.more->SetComponentState(csLoading);
    f.more->SetExpanded(true);
    // Three real changes of state, ending expanded, so one row logs three events although no link
    // was added and no control was made.
    f.more->SetExpanded(false);
    f.more->SetExpanded(true);
    f.more->ClearComponentState(csLoading);
    EXPECT_TRUE(f.more->Expanded());
    EXPECT_EQ(0, f.menuProbe->ControlsMade);
    EXPECT_EQ(collapsed, Captions(f.file->ItemLinks()));
    EXPECT_EQ(3u, f.events.size());
}

TEST(InPlaceSubItem, RightExpandsLeftCollapsesAndTheSelectionStaysOnTheRow) {
    TInPlaceForm f;
    TdxBarSubMenuControl* menu = f.OpenMenu();
    ASSERT_NE(nullptr, menu);
    // The keys go to the selected control, so the row has to be selected first.
    menu->SelectItemControl(f.RowControl());
    int clicks = 0;
    f.more->SetOnClick([&clicks](TObject*) { ++clicks; });
    struct Step {
        WORD key;
        // What SendKeyToSelectedControl returns: true only when the key toggles the row. Left on a
        // collapsed row and Right on an expanded one give false and leave the state alone.
        bool wanted;
        bool expanded;
    };
    for (const Step& step : {Step{VK_LEFT, false, false}, Step{VK_RIGHT, true, true}, Step{VK_RIGHT, false, true},
                             Step{VK_LEFT, true, false}}) {
        SCOPED_TRACE(step.key == VK_LEFT ? "Left" : "Right");
        WORD key = step.key;
        EXPECT_EQ(step.wanted, menu->SendKeyToSelectedControl(key, TShiftState{}));
        EXPECT_EQ(step.expanded, f.more->Expanded());
        ASSERT_NE(nullptr, menu->GetSelectedControl());
        // Compares links, not controls, because each toggle rebuilds the menu and gives the row a
        // new control.
        EXPECT_EQ(f.row, menu->GetSelectedControl()->ItemLink());
    }
    EXPECT_EQ(2, clicks) << "each toggle clicks the item";
}

TEST(InPlaceSubItem, ADoubleClickTogglesAnEnabledRow) {
    TInPlaceForm f;
    ASSERT_NE(nullptr, f.OpenMenu());
    f.RowControl()->DblClick();
    EXPECT_TRUE(f.more->Expanded());
    f.RowControl()->DblClick();
    EXPECT_FALSE(f.more->Expanded());
    // The row is collapsed here, so a double click that still worked would show as expanded.
    f.more->SetEnabled(false);
    ASSERT_NE(nullptr, f.RowControl());
    f.RowControl()->DblClick();
    EXPECT_FALSE(f.more->Expanded());
}

TEST(InPlaceSubItem, OnAToolbarTheItemDropsItsLinksDownAsASubMenu) {
    TInPlaceForm f;
    f.AddToToolbar(f.more);
    auto* control = f.OnToolbar<TdxBarInPlaceSubItemControl>(f.more);
    ASSERT_NE(nullptr, control);
    EXPECT_TRUE(control->OpensSubMenu());
    EXPECT_TRUE(control->HasSubMenu());
    EXPECT_FALSE(control->IsInPlaceInMenu());
    control->DoPress(true);
    TCustomdxBarControl* menu = f.more->ItemLinks()->BarControl();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(dxBarKindMenu, menu->GetBarKind());
    EXPECT_EQ((std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}), Captions(f.more->ItemLinks()));
    // The fixture's CloseMenu closes only the File menu, so this drop-down is closed here.
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(InPlaceSubItem, TheRowsAccessibilityHelperDropsDownByKeyboardInAMenuWithoutOpeningAnything) {
    TInPlaceForm f;
    ASSERT_NE(nullptr, f.OpenMenu());
    auto* helper = dynamic_cast<TdxBarInPlaceSubItemControlAccessibilityHelper*>(
        f.RowControl()->IAccessibilityHelper()->GetBarAccessibilityObject());
    ASSERT_NE(nullptr, helper);
    // The helper reports success although no window opens, which the next check confirms through
    // the missing bar control.
    EXPECT_TRUE(helper->DropDownByKeyboard());
    EXPECT_EQ(nullptr, f.more->ItemLinks()->BarControl());
}

TEST(InPlaceSubItem, TheMenuRowIsMeasuredAndPaintedWithItsArrow) {
    TInPlaceForm f;
    TdxBarSubMenuControl* menu = f.OpenMenu();
    ASSERT_NE(nullptr, menu);
    TdxBarInPlaceSubItemControl* control = f.RowControl();
    auto* params = dynamic_cast<TdxBarInPlaceSubItemControlDrawParams*>(control->DrawParams());
    ASSERT_NE(nullptr, params);
    EXPECT_EQ(menu->TextHeight(), params->TextSize);
    // The arrow takes a square as wide as the menu's text is high, so the row's width is the
    // caption shift, the caption's extent and TextSize added up.
    EXPECT_EQ(control->GetPainter()->GetInPlaceSubItemCaptionShift() + control->GetCaptionHeight() + params->TextSize,
              control->GetWidth());
    TdxBarItemControl* probe = LinkOf(f.file->ItemLinks(), f.menuProbe)->Control();
    EXPECT_EQ(probe->GetHeight() + 1, control->GetHeight()) << "a menu row is one pixel taller";

    // The painter draws the arrow pointing right while collapsed and down
    // while expanded: the two paintings of the row differ.
    auto rowPixels = [&] {
        // The rectangle is read from the current control on each call, since expanding replaces
        // it; the menu window stays the same.
        TRect r = LinkOf(f.file->ItemLinks(), f.more)->Control()->GetItemRect();
        auto dib = TContainerForm::Render(menu);
        // The rendered bitmap is freed when the lambda returns, so a copy is handed out.
        return std::make_pair(r, dib->Copy());
    };
    auto [collapsedRect, collapsed] = rowPixels();
    f.more->SetExpanded(true);
    EXPECT_TRUE(static_cast<TdxBarInPlaceSubItemControlDrawParams*>(f.RowControl()->DrawParams())->Expanded);
    auto [expandedRect, expanded] = rowPixels();
    // The copies go in below the row, so it keeps its place and size. The loop depends on this, as
    // it uses one rectangle to read both pictures.
    EXPECT_TRUE(testsupport::SameRect(collapsedRect, expandedRect));
    int differ = 0;
    for (int y = collapsedRect.top; y < collapsedRect.bottom; ++y)
        for (int x = collapsedRect.left; x < collapsedRect.right; ++x)
            if (!testsupport::Near(collapsed->At(x, y), expanded->At(x, y), 0)) ++differ;
    EXPECT_GT(differ, 4);
}

}  // namespace
