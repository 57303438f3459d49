// The container item control: on a horizontal window a list or container
// item shows its caption plainly and opens a menu window of its own holding
// the links the item generates, which go again when the menu closes; in a
// menu the caption stands in parentheses when the item opens its content as
// a sub-menu, as a real menu shows the list's one row while customizing;
// while the manager customizes no menu opens.
#include "../support/itemfixture.h"

#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/windows/dxBarContainerItemControl.h"
#include "ui/foundation/core/cxClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace itemcontrol_test {

namespace {

// A container item whose content does not open as a sub-menu.
class TInlineContainerItem : public TdxBarContainerItem {
    AE_CLASS(TInlineContainerItem, TdxBarContainerItem)
public:
    explicit TInlineContainerItem(TComponent* owner) : TdxBarContainerItem(owner) {}
    bool UsesSubMenu() override { return false; }
};

// Adds builders for list and container items, plus one helper that shows an item and returns its
// control. The class registration made in the constructor lasts exactly as long as the fixture.
struct ContainerFixture : Fixture {
    ContainerFixture() {
        form->HandleNeeded();
        manager->SetMenuAnimations(maNone);
        // Ties the local test class to the container control, so that the cast in ShowOn finds
        // that control for it as well.
        dxBarRegisterItem(TInlineContainerItem::StaticClass(), TdxBarContainerItemControl::StaticClass(), false);
    }
    // Pairs with the registration in the constructor, so the next test's fixture can register the
    // class afresh.
    ~ContainerFixture() { dxBarUnregisterItem(TInlineContainerItem::StaticClass()); }

    TdxBarListItem* NewList(const std::wstring& caption, const std::vector<std::wstring>& entries) {
        auto* list = NewItem<TdxBarListItem>(caption);
        // The tests compare the menu's captions with the entries character for character, so
        // numbering is switched off.
        list->SetShowNumbers(false);
        for (const std::wstring& entry : entries) list->Items()->Add(entry);
        return list;
    }
    template <class T = TdxBarContainerItem>
    T* NewContainer(const std::wstring& caption, const std::vector<std::wstring>& entries) {
        auto* container = NewItem<T>(caption);
        // Each entry becomes an item linked right away, so a container has its links before a menu
        // ever opens. A list holds only strings until it is filled.
        for (const std::wstring& entry : entries) container->ItemLinks()->AddItem(NewItem(entry));
        return container;
    }
    // The control of item on a new window, shown and laid out.
    TdxBarContainerItemControl* ShowOn(TTestBar*& bar, bool menu, TdxBarItem* item) {
        // The new window goes back through bar and the caller must free it. The returned control
        // is null when the item got a control of another class, so callers assert on it first.
        bar = NewBar(menu);
        auto* control = dynamic_cast<TdxBarContainerItemControl*>(Show(bar, item));
        bar->SetBounds(40, 60, 160, 40);
        bar->Show();
        bar->Layout();
        return control;
    }
    // Walks the visible items rather than all links, so the result is what the menu shows, in row
    // order.
    static std::vector<std::wstring> VisibleCaptions(TdxBarItemLinks* links) {
        std::vector<std::wstring> captions;
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) captions.push_back(links->GetVisibleItem(i)->Caption());
        return captions;
    }
};

TEST(ContainerItemControl, IsTheControlOfListAndContainerItems) {
    ContainerFixture f;
    // The casts give both elements one type, which the braced list needs for its type to be
    // deduced.
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(f.NewList(L"Recent", {L"a.wav"})),
                             static_cast<TdxBarItem*>(f.NewContainer(L"Tools", {L"Trim"}))}) {
        SCOPED_TRACE(item->ClassName());
        EXPECT_EQ(TdxBarContainerItemControl::StaticClass(), item->GetItemControlClass());
    }
}

TEST(ContainerItemControl, OnAHorizontalWindowShowsItsCaptionPlainAndOpensAMenuWithItsGeneratedLinks) {
    ContainerFixture f;
    struct Case {
        const wchar_t* name;
        TCustomdxBarContainerItem* item;
        std::vector<std::wstring> shown;  // the menu's rows while it is open
        int linksAfterClose;              // the item's own links once it closed
    };
    // The list's three links exist only while its menu is open, so 0 remain afterwards. The
    // container's two links are its own and stay, so 2 remain.
    const std::vector<Case> cases = {
        {L"list", f.NewList(L"Recent", {L"a.wav", L"b.wav", L"c.wav"}), {L"a.wav", L"b.wav", L"c.wav"}, 0},
        {L"container", f.NewContainer(L"Tools", {L"Trim", L"Fade"}), {L"Trim", L"Fade"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestBar* bar = nullptr;
        TdxBarContainerItemControl* control = f.ShowOn(bar, false, c.item);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(c.item->Caption(), control->GetCaption());
        EXPECT_TRUE(control->HasSubMenu());

        // The call returns with the menu still open, so the checks below can inspect it and the
        // test closes it itself.
        control->DoPress(true);
        auto* menu = dynamic_cast<TContainerItemSubMenuControl*>(c.item->ItemLinks()->BarControl());
        ASSERT_NE(nullptr, menu);
        EXPECT_TRUE(IsWindowVisible(menu->Handle()));
        EXPECT_EQ(c.item->ItemLinks(), menu->ItemLinks());
        EXPECT_EQ(c.item, menu->ContainerItem());
        // The menu remembers the link it was opened from, not just the item behind it.
        EXPECT_EQ(control->ItemLink(), menu->ContainerLinkData()->ItemLink);
        EXPECT_EQ(c.shown, f.VisibleCaptions(menu->ItemLinks()));
        // The count is 1 while the menu is open and must be back at 0 after the close.
        EXPECT_EQ(1, c.item->OpenFillCount());
        EXPECT_FALSE(menu->IsCustomizing());

        // Has to be set up before CloseUp, because the close destroys the menu and the pointer may
        // not be used afterwards.
        TcxObjectLife menuLife(menu);
        menu->CloseUp(dxBarCloseUpWithoutChoice);
        EXPECT_FALSE(menuLife.Alive());
        EXPECT_EQ(nullptr, c.item->ItemLinks()->BarControl());
        EXPECT_EQ(c.linksAfterClose, c.item->ItemLinks()->Count()) << "the generated links went with the menu";
        EXPECT_EQ(0, c.item->OpenFillCount());
        // The second press starts with this flag set and must give the same rows, not doubled
        // ones: a.wav, b.wav and c.wav are three rows again, not six.
        EXPECT_TRUE(c.item->ClearPending());

        // Opened again, the item fills a new window.
        control->DoPress(true);
        ASSERT_NE(nullptr, c.item->ItemLinks()->BarControl());
        EXPECT_EQ(c.shown, f.VisibleCaptions(c.item->ItemLinks()));
        c.item->ItemLinks()->BarControl()->CloseUp(dxBarCloseUpWithoutChoice);
        bar->Free();
    }
}

TEST(ContainerItemControl, InAMenuTheCaptionOfAContainerOpeningASubMenuStandsInParentheses) {
    ContainerFixture f;
    struct Case {
        const wchar_t* name;
        bool menu;
        bool usesSubMenu;
        const wchar_t* caption;
    };
    // Only the row with both conditions true expects parentheses; the other three drop one
    // condition or both.
    const Case cases[] = {
        {L"menu, sub-menu", true, true, L"(Tools)"},
        {L"menu, in place", true, false, L"Tools"},
        {L"toolbar, sub-menu", false, true, L"Tools"},
        {L"toolbar, in place", false, false, L"Tools"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The container is empty in every case, so the caption cannot depend on there being links
        // to show.
        TCustomdxBarContainerItem* item = c.usesSubMenu
                                              ? static_cast<TCustomdxBarContainerItem*>(f.NewContainer(L"Tools", {}))
                                              : f.NewContainer<TInlineContainerItem>(L"Tools", {});
        TTestBar* bar = nullptr;
        TdxBarContainerItemControl* control = f.ShowOn(bar, c.menu, item);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(c.caption, control->GetCaption());
        bar->Free();
    }
}

TEST(ContainerItemControl, WhileCustomizingItOpensNoWindowAndHasNoSubMenu) {
    ContainerFixture f;
    TdxBarListItem* list = f.NewList(L"Recent", {L"a.wav", L"b.wav"});
    TTestBar* bar = nullptr;
    TdxBarContainerItemControl* control = f.ShowOn(bar, false, list);
    ASSERT_NE(nullptr, control);
    // Set after the control was made, so the control has to follow the manager's present state and
    // not the one it was created under.
    f.manager->SetCustomizing(true);
    {
        // The inner block ends customizing before the last check, which needs it off.
        const TScopeGuard stop([&] { f.manager->SetCustomizing(false); });
        EXPECT_FALSE(control->HasSubMenu());
        // Called directly although HasSubMenu is false, to show that DropDown itself refuses to
        // open.
        control->DropDown(false);
        EXPECT_EQ(nullptr, list->ItemLinks()->BarControl());
        EXPECT_EQ(0, list->ItemLinks()->Count()) << "nothing was generated";
        EXPECT_EQ(0, list->OpenFillCount());
    }
    // The same control offers its menu again without being made anew.
    EXPECT_TRUE(control->HasSubMenu());
    bar->Free();
}

TEST(ContainerItemControl, InARealMenuWhileCustomizingTheListStaysOneRowInParenthesesThatOpensNothing) {
    ContainerFixture f;
    auto* file = f.NewItem<TdxBarSubItem>(L"File");
    file->ItemLinks()->AddItem(f.NewItem(L"Open"));
    TdxBarListItem* list = f.NewList(L"Recent", {L"a.wav", L"b.wav"});
    // The link is kept because the list's control inside the File menu is reached through it.
    TdxBarItemLink* listLink = file->ItemLinks()->AddItem(list);
    TTestBar* bar = nullptr;
    f.ShowOn(bar, false, file);
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(bar->ItemLinks()->GetVisibleItem(0)->Control());
    ASSERT_NE(nullptr, opener);
    // Must come before DropDown, so that the menu gathers its rows while customizing.
    f.manager->SetCustomizing(true);
    // Declared after the fixture, so it runs once the menu and bar are gone but while the manager
    // still exists.
    const TScopeGuard stop([&] { f.manager->SetCustomizing(false); });
    opener->DropDown(false);
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(file->ItemLinks()->BarControl());
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->IsCustomizing());
    EXPECT_EQ((std::vector<std::wstring>{L"Open", L"Recent"}), f.VisibleCaptions(file->ItemLinks()))
        << "the list is not expanded while customizing";
    auto* control = dynamic_cast<TdxBarContainerItemControl*>(listLink->Control());
    ASSERT_NE(nullptr, control);
    // The parentheses stay although HasSubMenu is false, so the caption does not tell whether the
    // item can open just now.
    EXPECT_EQ(L"(Recent)", control->GetCaption());
    EXPECT_FALSE(control->HasSubMenu());
    control->DropDown(false);
    EXPECT_EQ(nullptr, list->ItemLinks()->BarControl());
    // The menu is closed before the bar it was opened from is freed.
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    bar->Free();
}

}  // namespace

}  // namespace itemcontrol_test
