// Sub-items, list and container items and the design controller on forms
// built in code: the links a list item generates into a menu's collection
// through the fill protocol, its numbering, checked entry and clicks, the
// data fetched once for nested menus, the entry items as internal items,
// the detaching bar, the controller's internal items and its end with the
// bar unit, and the lifetime of many fills.
#include "ui/bars/manager/model/dxBarSubItems.h"

#include "../support/handlescheck.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/bars_units.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace bars_subitems_test {

// With no owner given, the form lives exactly as long as the pointer returned here.
TObjectPtr<TForm> NewForm() { return TObjectPtr<TForm>(TCustomForm::Make<TForm>(nullptr)); }

// The manager's initializer uses the form, so the form must stay declared first. The form owns the
// manager and the items made for it, which is why the tests hold those as plain pointers.
struct FormWithManager {
    TObjectPtr<TForm> form = NewForm();
    TdxBarManager* manager = new TdxBarManager(form.get());

    // The entries are added to Items as they stand. A "-" keeps its place and its index there, but
    // becomes a group start in a menu and not an entry.
    TdxBarListItem* NewList(const std::vector<std::wstring>& entries) {
        auto* list = new TdxBarListItem(form.get());
        list->SetCategory(0);
        for (const std::wstring& entry : entries) list->Items()->Add(entry);
        return list;
    }
    // The links have no owning item and belong to the returned pointer. Tests create the menu
    // after their FormWithManager, so it is destroyed before the manager it refers to.
    TObjectPtr<TdxBarItemLinks> NewMenu() {
        return TObjectPtr<TdxBarItemLinks>(new TdxBarSubMenuControlItemLinks(manager, nullptr));
    }
};

// Reads the caption of each link and not of its item, so a caption set on the link is the one
// returned. Hidden items are included, since it walks all links and not just the visible ones.
std::vector<std::wstring> Captions(TdxBarItemLinks* links) {
    std::vector<std::wstring> captions;
    for (int i = 0; i < links->Count(); ++i) captions.push_back(links->GetItem(i)->Caption());
    return captions;
}

// ---------------------------------------------------------------------------
// List items
// ---------------------------------------------------------------------------

TEST(ListItem, FillsOneNumberedEntryPerItemWithDashesStartingGroups) {
    FormWithManager f;
    TdxBarListItem* list = f.NewList({L"first.wav", L"-", L"second.wav"});
    auto menu = f.NewMenu();
    // The data keeps track of the links made by one fill, so that RemoveListedLinks can later take
    // out exactly those. Every fill needs its own, or one whose links have been removed.
    TdxBarContainerLinkData data;
    list->FillSubMenuLinks(menu.get(), &data, 0);
    ASSERT_EQ(Captions(menu.get()), (std::vector<std::wstring>{L"&1 first.wav", L"&2 second.wav"}));
    // The second link has Tag 2, not 1, because the dash occupies index 1 of Items.
    EXPECT_EQ(menu->GetItem(1)->Item()->Tag(), 2) << "an entry's Tag is its index in Items";
    EXPECT_TRUE(menu->GetItem(1)->BeginGroup()) << "the entry after \"-\" begins a group";
    EXPECT_EQ(data.LinkCount(), 2);
    // A fill counts as open until its links are removed, so the count goes to 1 here and back to 0
    // at the end.
    EXPECT_EQ(list->OpenFillCount(), 1);

    // Index 2 is "second.wav"; one dash stands before it, so its data index is 2 - 1 = 1.
    list->SetItemIndex(2);
    EXPECT_EQ(list->DataIndex(), 1);

    list->RemoveListedLinks(&data);
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_EQ(list->OpenFillCount(), 0);
}

TEST(ListItem, DataIndexCountsTheEntriesThatAreNotDashes) {
    // In the second row "b" is at index 2 behind one dash and reads 1; in the third "a" is at 1
    // behind a leading dash and reads 0. An index of -1, or 5 in a list of two, names no entry and
    // reads -1.
    const struct {
        std::vector<std::wstring> items;
        int itemIndex, dataIndex;
    } reads[] = {
        {{L"a", L"-", L"b"}, 0, 0}, {{L"a", L"-", L"b"}, 2, 1}, {{L"-", L"a"}, 1, 0},
        {{L"a", L"b"}, -1, -1},     {{L"a", L"b"}, 5, -1},
    };
    for (const auto& c : reads) {
        FormWithManager f;
        TdxBarListItem* list = f.NewList(c.items);
        list->SetItemIndex(c.itemIndex);
        EXPECT_EQ(list->DataIndex(), c.dataIndex) << "ItemIndex " << c.itemIndex;
    }
    // The reverse way skips dashes: data index 1 of a, -, b lands on 2. A value past the last
    // entry gives the number of items, so 7 in a list of two gives 2, while an empty list gives
    // -1.
    const struct {
        std::vector<std::wstring> items;
        int dataIndex, itemIndex;
    } writes[] = {
        {{L"a", L"-", L"b"}, 1, 2}, {{L"-", L"a", L"b"}, 0, 1}, {{L"a", L"b"}, 7, 2}, {{}, 0, -1},
    };
    for (const auto& c : writes) {
        FormWithManager f;
        TdxBarListItem* list = f.NewList(c.items);
        list->SetDataIndex(c.dataIndex);
        EXPECT_EQ(list->ItemIndex(), c.itemIndex) << "DataIndex " << c.dataIndex;
    }
}

TEST(ListItem, NumbersRunFromOneToNineThenOnInLetters) {
    FormWithManager f;
    std::vector<std::wstring> entries;
    // Eleven entries are enough to pass the change from digits to letters: the ninth gets 9, the
    // tenth A and the eleventh B.
    for (int i = 1; i <= 11; ++i) entries.push_back(L"take" + std::to_wstring(i));
    TdxBarListItem* list = f.NewList(entries);
    auto menu = f.NewMenu();
    TdxBarContainerLinkData data;
    list->FillSubMenuLinks(menu.get(), &data, 0);
    const auto captions = Captions(menu.get());
    ASSERT_EQ(captions.size(), 11u);
    EXPECT_EQ(captions[0], L"&1 take1");
    EXPECT_EQ(captions[8], L"&9 take9");
    EXPECT_EQ(captions[9], L"&A take10");
    EXPECT_EQ(captions[10], L"&B take11");
    list->RemoveListedLinks(&data);

    // The setting is changed between two fills, after the old links are gone, because the captions
    // are made when the menu is filled.
    list->SetShowNumbers(false);
    list->FillSubMenuLinks(menu.get(), &data, 0);
    EXPECT_EQ(menu->GetItem(0)->Caption(), L"take1") << "without numbers the text stands alone";
    list->RemoveListedLinks(&data);
}

TEST(ListItem, TheChosenEntryIsCheckedAndAClickChoosesAndClicksTheList) {
    FormWithManager f;
    TdxBarListItem* list = f.NewList({L"left", L"-", L"right"});
    // With ShowCheck on, only the chosen entry becomes a checked button, and it is down. The other
    // entries stay default buttons.
    list->SetShowCheck(true);
    list->SetItemIndex(0);
    std::vector<int> clicked;
    // The handler records ItemIndex at the moment it runs, so the list shows both how often it ran
    // and whether the new choice was already in place.
    list->SetOnClick([&](TObject*) { clicked.push_back(list->ItemIndex()); });
    auto menu = f.NewMenu();
    TdxBarContainerLinkData data;
    list->FillSubMenuLinks(menu.get(), &data, 0);
    // The entries are expected to be buttons; the assertions below stop the test before a failed
    // cast is dereferenced.
    auto* first = dynamic_cast<TdxBarButton*>(menu->GetItem(0)->Item());
    auto* second = dynamic_cast<TdxBarButton*>(menu->GetItem(1)->Item());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->ButtonStyle(), bsChecked);
    EXPECT_TRUE(first->Down());
    EXPECT_EQ(second->ButtonStyle(), bsDefault);
    EXPECT_FALSE(second->Down());
    EXPECT_TRUE(clicked.empty()) << "filling the menu clicks nothing";

    // The second link is "right", at index 2 of Items since the dash takes index 1. Clicking it
    // therefore moves the choice from 0 to 2 before the list's OnClick runs.
    second->ClickIfAllowed();
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicked, (std::vector<int>{2})) << "the list's OnClick runs once, after ItemIndex is set";
    list->ClickIfAllowed();
    EXPECT_EQ(clicked.size(), 1u) << "the list item itself only opens its menu";
    list->RemoveListedLinks(&data);

    // The next fill shows the new choice checked.
    list->FillSubMenuLinks(menu.get(), &data, 0);
    EXPECT_FALSE(dynamic_cast<TdxBarButton*>(menu->GetItem(0)->Item())->Down());
    EXPECT_TRUE(dynamic_cast<TdxBarButton*>(menu->GetItem(1)->Item())->Down());
    list->RemoveListedLinks(&data);
}

// A link that is given a control, as a bar window gives one, whose active
// state the test sets.
class TActiveControl : public TdxBarItemControl {
public:
    using TdxBarItemControl::TdxBarItemControl;
    void Activate(bool value) { SetActiveState(value); }
};

// The class is declared through AE_CLASS because dxBarSetItemLinkClass takes a class and the
// collection then creates the link itself, passing only the collection.
class TControlledLink : public TdxBarItemLink {
    AE_CLASS(TControlledLink, TdxBarItemLink)
public:
    explicit TControlledLink(TCollection* collection) : TdxBarItemLink(collection) {}
    // Attaches a control without any bar window. The control is handed to the link; the test keeps
    // the returned pointer only to switch the active state.
    TActiveControl* GiveControl() {
        auto* control = new TActiveControl(this);
        SetControl(control);
        return control;
    }
};

TEST(ListItem, DoesNotClickWhileItsMenuIsOpen) {
    FormWithManager f;
    TdxBarListItem* list = f.NewList({L"a"});
    int clicks = 0;
    list->SetOnClick([&](TObject*) { ++clicks; });
    // The link class is process-wide, so it is replaced just around the one AddItem and then set
    // back with null. The static_cast below is valid only because the link was made in between.
    dxBarSetItemLinkClass(TControlledLink::StaticClass());
    auto fileMenu = f.NewMenu();
    auto* link = static_cast<TControlledLink*>(fileMenu->AddItem(list));
    dxBarSetItemLinkClass(nullptr);
    TActiveControl* control = link->GiveControl();
    // With the control active, DirectClick runs no handler. Once it is inactive the same call runs
    // it once, which shows that the active state alone made the difference.
    control->Activate(true);
    list->DirectClick();
    EXPECT_EQ(clicks, 0) << "its link is active: the menu is being opened";
    control->Activate(false);
    list->DirectClick();
    EXPECT_EQ(clicks, 1);
}

TEST(ListItem, GetDataFiresOncePerOpenMenuAndTheEntriesFollowTheData) {
    FormWithManager f;
    TdxBarListItem* list = f.NewList({});
    int fetches = 0;
    // Each fetch replaces the entries with one named after its number, so a caption tells which
    // fetch it came from.
    list->OnGetData = [&](TObject*) {
        ++fetches;
        list->Items()->Clear();
        list->Items()->Add(L"fetch" + std::to_wstring(fetches));
    };
    // The list is still empty here; having the handler assigned is enough for it to claim content,
    // otherwise its menu would never be opened to fetch any.
    EXPECT_TRUE(list->IsContentAvailable()) << "the data comes when the menu opens";
    auto outer = f.NewMenu();
    auto nested = f.NewMenu();
    TdxBarContainerLinkData outerData, nestedData;
    list->FillSubMenuLinks(outer.get(), &outerData, 0);
    // The outer menu's fill is still open, so this one reuses the data and even the same entry
    // items instead of fetching again.
    list->FillSubMenuLinks(nested.get(), &nestedData, 0);
    EXPECT_EQ(fetches, 1) << "no second fetch while the first menu is open";
    EXPECT_EQ(Captions(nested.get()), (std::vector<std::wstring>{L"&1 fetch1"}));
    EXPECT_EQ(outer->GetItem(0)->Item(), nested->GetItem(0)->Item()) << "open menus share the entries";
    // Both fills must be closed before the data is fetched anew; the next fill then raises the
    // counter to 2.
    list->RemoveListedLinks(&nestedData);
    list->RemoveListedLinks(&outerData);

    list->FillSubMenuLinks(outer.get(), &outerData, 0);
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(Captions(outer.get()), (std::vector<std::wstring>{L"&1 fetch2"})) << "no entry of the old data";
    list->RemoveListedLinks(&outerData);
}

TEST(ListItem, EntryItemsAreInternalAndFreedWhenTheListClearsThem) {
    FormWithManager f;
    TdxBarListItem* list = f.NewList({L"a", L"b", L"c"});
    // Both counts are taken after the list exists and before the fill, so any difference comes
    // from the entries alone.
    const int managerItems = f.manager->GetItemCount();
    const int formComponents = f.form->ComponentCount();
    auto menu = f.NewMenu();
    TdxBarContainerLinkData data;
    list->FillSubMenuLinks(menu.get(), &data, 0);
    EXPECT_EQ(f.manager->GetItemCount(), managerItems) << "no entry is an item of the manager";
    EXPECT_EQ(list->EntryItems()->Count(), 3);
    EXPECT_EQ(f.form->ComponentCount(), formComponents + 3) << "the form owns the entries";

    // Clearing while a menu still shows the entries leaves all three in place, since the menu's
    // links refer to them. Only after the links are removed does the same call free them.
    list->ClearItemList();
    EXPECT_EQ(list->EntryItems()->Count(), 3) << "kept while a menu shows them";
    list->RemoveListedLinks(&data);
    list->ClearItemList();
    EXPECT_EQ(list->EntryItems()->Count(), 0);
    EXPECT_EQ(f.form->ComponentCount(), formComponents);
}

TEST(ListItem, ItsLinkJoinsTheMenuWhenItsEntriesArriveAndLeavesItWhenTheyGo) {
    FormWithManager f;
    TdxBarListItem* list = f.NewList({});
    auto menu = f.NewMenu();
    // The link is placed while the list is empty, so it exists in the menu but is not among the
    // visible items yet.
    TdxBarItemLink* link = menu->AddItem(list);
    // Looks for this very link among the menu's visible items, which is a different question from
    // whether the collection holds it.
    const auto shown = [&] {
        for (int i = 0; i < menu->GetVisibleItemCount(); ++i)
            if (menu->GetVisibleItem(i) == link) return true;
        return false;
    };
    EXPECT_FALSE(shown()) << "an empty list has nothing to show";
    // The test does not tell the menu about the change; adding to Items must itself bring the link
    // into view, just as clearing must take it out.
    list->Items()->Add(L"a.wav");
    EXPECT_TRUE(shown()) << "entries added after the link was placed";
    list->Items()->Add(L"b.wav");
    EXPECT_TRUE(shown());
    list->Items()->Clear();
    EXPECT_FALSE(shown());
}

TEST(ListItem, ManyFillsAndClearsLeaveNothingBehind) {
    FormWithManager f;
    std::vector<std::wstring> entries;
    // The dashes fall on 6 and 13, so each fill handles 18 entries and two group starts.
    for (int i = 0; i < 20; ++i) entries.push_back(i % 7 == 6 ? L"-" : L"entry" + std::to_wstring(i));
    TdxBarListItem* list = f.NewList(entries);
    auto menu = f.NewMenu();
    // The links go before the list is cleared, because ClearItemList keeps the entries while a
    // menu shows them.
    auto fillAndClear = [&] {
        TdxBarContainerLinkData data;
        list->FillSubMenuLinks(menu.get(), &data, 0);
        list->RemoveListedLinks(&data);
        list->ClearItemList();
    };
    // One round runs before the counts are taken, so that whatever is created once on first use
    // does not look like a leak. The hundred rounds after it must then leave every count
    // unchanged.
    fillAndClear();
    const int components = f.form->ComponentCount();
    const int managerItems = f.manager->GetItemCount();
    const int handles = testsupport::LiveHandles();
    for (int i = 0; i < 100; ++i) fillAndClear();
    EXPECT_EQ(f.form->ComponentCount(), components);
    EXPECT_EQ(f.manager->GetItemCount(), managerItems);
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
}

// ---------------------------------------------------------------------------
// Container items
// ---------------------------------------------------------------------------

TEST(ContainerItem, CopiesItsOwnLinksIntoTheMenuThatShowsIt) {
    FormWithManager f;
    auto* container = new TdxBarContainerItem(f.form.get());
    EXPECT_FALSE(container->HasVisibleLinks()) << "no links";
    auto* cut = new TdxBarButton(f.form.get());
    cut->SetCaption(L"Cu&t");
    auto* copy = new TdxBarButton(f.form.get());
    copy->SetCaption(L"&Copy");
    container->ItemLinks()->AddItem(cut);
    // This caption is set on the link, so the copy made in the menu must carry the link's own
    // caption and not the "&Copy" of the item.
    container->ItemLinks()->AddItem(copy)->SetUserCaption(L"Copy it");
    EXPECT_TRUE(container->HasVisibleLinks());
    cut->SetVisible(ivNever);
    copy->SetVisible(ivNever);
    EXPECT_FALSE(container->HasVisibleLinks()) << "every item hidden";
    // Only cut is shown again; copy stays hidden. The fill below still copies both links, as the
    // captions show.
    cut->SetVisible(ivAlways);

    auto menu = f.NewMenu();
    auto* before = new TdxBarButton(f.form.get());
    before->SetCaption(L"Before");
    menu->AddItem(before);
    TdxBarContainerLinkData data;
    // Position 1 puts the copies after "Before", and the first of them begins a group to set them
    // off from it.
    container->FillSubMenuLinks(menu.get(), &data, 1);
    EXPECT_EQ(Captions(menu.get()), (std::vector<std::wstring>{L"Before", L"Cu&t", L"Copy it"}));
    EXPECT_TRUE(menu->GetItem(1)->StoredBeginGroup()) << "the first copy begins a group";
    EXPECT_FALSE(menu->GetItem(2)->StoredBeginGroup());
    // Only the links listed in the data are removed, so the menu's own "Before" stays.
    container->RemoveListedLinks(&data);
    EXPECT_EQ(Captions(menu.get()), (std::vector<std::wstring>{L"Before"}));

    // Here source and destination are the same collection, and copying would add to the links
    // being read. The count stays at the two original links.
    container->FillSubMenuLinks(container->ItemLinks(), &data, 0);
    EXPECT_EQ(container->ItemLinks()->Count(), 2) << "nothing is copied into its own links";
    container->RemoveListedLinks(&data);
}

// A button that counts the questions about its content.
class TAskedButton : public TdxBarButton {
    AE_CLASS(TAskedButton, TdxBarButton)
public:
    explicit TAskedButton(TComponent* owner) : TdxBarButton(owner) {}
    // Answers true, so that a container reading this button by mistake would take it for content
    // while the counter gives the mistake away.
    bool IsContentAvailable() override {
        ++asked;
        return true;
    }
    int asked = 0;
};

// A link made in memory whose every word holds the address of a live item,
// as memory where a freed link lay may still hold its item: a field read
// before the link set it gives that item.
TdxBarItem* g_lingeringItem = nullptr;

// Raw memory for one link, aligned for any ordinary type because an object is constructed in it.
// The flag tells whether a link lives there.
struct LinkSlot {
    alignas(std::max_align_t) unsigned char memory[2048];
    bool used = false;
};
LinkSlot g_linkSlots[4];

class TLingeringLink : public TdxBarItemLink {
    AE_CLASS(TLingeringLink, TdxBarItemLink)
public:
    explicit TLingeringLink(TCollection* collection) : TdxBarItemLink(collection) {}
    // From a few slots of its own, the test makes one such link at a time.
    static void* operator new(std::size_t size) {
        // Takes the first free slot that is large enough. If none fits, the function throws as a
        // normal allocation would and does not return null.
        for (LinkSlot& slot : g_linkSlots) {
            if (slot.used || size > sizeof(slot.memory)) continue;
            slot.used = true;
            // Fills the memory the link will occupy word by word, before its constructor runs. A
            // field the constructor has not set yet thus reads as the lingering item and not as
            // null.
            auto* words = reinterpret_cast<TdxBarItem**>(slot.memory);
            for (std::size_t i = 0; i < size / sizeof(TdxBarItem*); ++i) words[i] = g_lingeringItem;
            return slot.memory;
        }
        throw std::bad_alloc();
    }
    static void operator delete(void* memory) {
        // Giving memory back only marks its slot free; the slot is found by address.
        for (LinkSlot& slot : g_linkSlots)
            if (slot.memory == memory) slot.used = false;
    }
};

// The collection hears of a new link before the link's fields are set; the
// container, which looks at its links' items when they change, hears of it
// only once it is whole, and still learns that it has content.
TEST(ContainerItem, ALinkIsReadOnlyOnceItIsWhole) {
    struct Case {
        const char* name;
        bool withItem;
    } cases[] = {{"no item", false}, {"an item", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormWithManager f;
        auto* container = new TdxBarContainerItem(f.form.get());
        container->SetCategory(0);
        auto* lingering = new TAskedButton(f.form.get());
        auto* content = new TdxBarButton(f.form.get());
        auto menu = f.NewMenu();
        // The container's link is placed before the container has any links, so its later
        // appearance in the menu shows that the container noticed its new link.
        TdxBarItemLink* shown = menu->AddItem(container);
        const auto listed = [&] {
            for (int i = 0; i < menu->GetVisibleItemCount(); ++i)
                if (menu->GetVisibleItem(i) == shown) return true;
            return false;
        };
        EXPECT_FALSE(listed()) << "without links the container has nothing to show";

        // The item is set before the link class, because operator new copies it into the memory of
        // each link made from then on.
        g_lingeringItem = lingering;
        dxBarSetItemLinkClass(TLingeringLink::StaticClass());
        // Puts the normal link class back even if the test leaves early. It runs before the form
        // is destroyed; links freed after that need only their slots, not the lingering item.
        const TScopeGuard restore([] {
            dxBarSetItemLinkClass(nullptr);
            g_lingeringItem = nullptr;
        });
        // Setting up the button may already have asked about its content, so the counter starts
        // again just before the new link is made.
        lingering->asked = 0;
        // Add gives a link without an item, which must read as null and not as the lingering
        // button. That link, too, is expected to make the container visible in the menu.
        TdxBarItemLink* link = c.withItem ? container->ItemLinks()->AddItem(content) : container->ItemLinks()->Add();
        EXPECT_EQ(lingering->asked, 0) << "the item of a link not yet whole was read";
        EXPECT_EQ(link->Item(), c.withItem ? content : nullptr);
        EXPECT_TRUE(listed()) << "its new link gives the container content";
        EXPECT_EQ(lingering->GetLinkCount(), 0);
    }
}

// ---------------------------------------------------------------------------
// Sub-items
// ---------------------------------------------------------------------------

// A sub-item that joins another manager takes its menu with it: the same
// links, now the new manager's.
TEST(SubItem, ItsMenusLinksFollowItToAnotherManager) {
    FormWithManager from, to;
    auto* sub = new TdxBarSubItem(from.form.get());
    sub->SetCategory(0);
    auto* open = new TdxBarButton(from.form.get());
    open->SetCaption(L"Open");
    auto* save = new TdxBarButton(from.form.get());
    save->SetCaption(L"Save");
    sub->ItemLinks()->AddItem(open);
    sub->ItemLinks()->AddItem(save)->SetBeginGroup(true);
    // The collection's address is kept to prove after the move that it is the same object and was
    // not rebuilt for the new manager.
    TdxBarItemLinks* links = sub->ItemLinks();
    ASSERT_EQ(links->BarManager(), from.manager);

    sub->SetParentComponent(to.manager);
    ASSERT_EQ(sub->BarManager(), to.manager);
    EXPECT_EQ(sub->ItemLinks(), links) << "the same collection";
    EXPECT_EQ(sub->ItemLinks()->BarManager(), to.manager);
    EXPECT_EQ(Captions(sub->ItemLinks()), (std::vector<std::wstring>{L"Open", L"Save"}));
    EXPECT_TRUE(sub->ItemLinks()->GetItem(1)->BeginGroup());
}

TEST(SubItem, DetachingBarNamesALiveBarOrNone) {
    FormWithManager f;
    // Three toolbars make 0 to 2 the valid indexes, so 3 in the cases is the first one past the
    // end.
    for (int i = 0; i < 3; ++i) f.manager->AddToolbar(false, false);
    auto* sub = new TdxBarSubItem(f.form.get());
    EXPECT_EQ(sub->DetachingBar(), -1);
    // The cases run on one sub-item in this order: 2 is accepted, -1 then clears it, and the last
    // one leaves bar 1 chosen for the step that destroys it. Values outside the range read back as
    // -1.
    const struct {
        int value, expected;
    } cases[] = {{5, -1}, {3, -1}, {-2, -1}, {2, 2}, {-1, -1}, {1, 1}};
    for (const auto& c : cases) {
        sub->SetDetachingBar(c.value);
        EXPECT_EQ(sub->DetachingBar(), c.expected) << "value " << c.value;
    }
    TdxBar* bar = f.manager->Bars()->Items(1);
    bar->Free();
    EXPECT_EQ(sub->DetachingBar(), -1) << "the destroyed bar is forgotten";
    EXPECT_EQ(sub->DetachingBarObject(), nullptr);

    // Two bars remain, so index 1 is valid again and now names the bar that used to be at 2.
    sub->SetDetachingBar(1);
    EXPECT_EQ(sub->DetachingBar(), 1);
    sub->Free();  // the bar forgets the sub-item; freeing the form must not tell it again

    auto* other = new TdxBarSubItem(f.form.get());
    // A negative size is taken as 0, while 12 is kept as given.
    other->SetBarSize(-3);
    EXPECT_EQ(other->BarSize(), 0);
    other->SetBarSize(12);
    EXPECT_EQ(other->BarSize(), 12);
}

TEST(SubItem, EventsFireOnlyWhenAssignedAndTheClickWaitsForTheMenu) {
    FormWithManager f;
    auto* sub = new TdxBarSubItem(f.form.get());
    // With no handlers assigned these calls must simply do nothing; the recording starts only
    // after them.
    sub->DoPopup();
    sub->DoCloseUp();
    sub->DoDetaching();
    std::vector<std::string> fired;
    sub->OnPopup = [&](TObject*) { fired.push_back("popup"); };
    sub->OnCloseUp = [&](TObject*) { fired.push_back("closeup"); };
    sub->OnDetaching = [&](TObject*) { fired.push_back("detaching"); };
    sub->SetOnClick([&](TObject*) { fired.push_back("click"); });
    // OnClick is assigned, yet "click" is missing from the expected list: clicking a sub-item does
    // not run its handler here.
    sub->ClickIfAllowed();
    sub->DoPopup();
    sub->DoDetaching();
    sub->DoCloseUp();
    EXPECT_EQ(fired, (std::vector<std::string>{"popup", "detaching", "closeup"}));
    std::wstring section;
    sub->SetName(L"FileMenu");
    // The section name is the given start, then the kind of item, an underscore and its name. The
    // two calls show that a sub-item and a button differ in the middle part.
    sub->GetLinksSectionName(L"Form1.BarManager1.", section);
    EXPECT_EQ(section, L"Form1.BarManager1.SubItem_FileMenu");
    auto* button = new TdxBarButton(f.form.get());
    button->SetName(L"OpenButton");
    button->GetLinksSectionName(L"Base.", section);
    EXPECT_EQ(section, L"Base.Button_OpenButton");
}

// ---------------------------------------------------------------------------
// The design controller
// ---------------------------------------------------------------------------

TEST(DesignController, KeepsInternalItemsOutOfTheManagersList) {
    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(dxBarDesignController(), controller) << "one controller for the process";

    FormWithManager f;
    // The button begins as an ordinary item of the manager at index 0, so the -1 after
    // AddInternalItem shows that it was taken out. The form still owns it, hence the component
    // count taken here.
    auto* entry = new TdxBarButton(f.form.get());
    const int components = f.form->ComponentCount();
    ASSERT_EQ(entry->GetIndexInManager(), 0);
    controller->AddInternalItem(entry);
    EXPECT_EQ(entry->GetIndexInManager(), -1);
    EXPECT_EQ(f.manager->GetItemCount(), 0);
    EXPECT_GE(controller->MenuItems()->IndexOf(entry), 0);
    controller->ClearInternalItems();
    EXPECT_EQ(controller->MenuItems()->Count(), 0);
    EXPECT_EQ(f.form->ComponentCount(), components - 1) << "the internal item is freed";

    // The list owns its content and is declared after the form, so it frees the button first,
    // while the form still exists. ClearInternalItems leaves it alone because it works on the
    // controller's own list.
    TComponentList own(true);
    auto* kept = new TdxBarButton(f.form.get());
    controller->AddInternalItem(kept, &own);
    EXPECT_EQ(own.Count(), 1);
    EXPECT_EQ(controller->MenuItems()->IndexOf(kept), -1) << "a list given is used instead";
    controller->ClearInternalItems();
    EXPECT_EQ(own.Count(), 1) << "other lists keep their items";

    auto menu = TObjectPtr<TdxBarItemLinks>(new TdxBarSubMenuControlItemLinks(f.manager, nullptr));
    for (int i = 0; i < 3; ++i) menu->AddItem(new TdxBarButton(f.form.get()));
    const int withEntries = f.form->ComponentCount();
    // Frees the items along with their links: the menu is empty afterwards and the form has lost
    // all three buttons.
    controller->FreeLinkItems(menu.get());
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_EQ(f.form->ComponentCount(), withEntries - 3);
}

// The count is kept outside the button, since it has to be read after the button is gone.
int g_countedFreed = 0;

class TCountedButton : public TdxBarButton {
    AE_CLASS(TCountedButton, TdxBarButton)
public:
    explicit TCountedButton(TComponent* owner) : TdxBarButton(owner) {}
    ~TCountedButton() override { ++g_countedFreed; }
};

TEST(DesignController, EndsWithTheBarUnitAndFreesItsInternalItems) {
    // No manager lives: the item belongs to none.
    g_countedFreed = 0;
    // Without an owner no form can free this button, so the one destruction counted must come from
    // the end of the unit. The pointer may not be used after FinishBars.
    auto* item = new TCountedButton(nullptr);
    ASSERT_EQ(item->BarManager(), nullptr);
    dxBarDesignController()->AddInternalItem(item);
    FinishBars();
    EXPECT_EQ(g_countedFreed, 1) << "the unit's end frees the internal items";
    EXPECT_EQ(dxBarDesignController(), nullptr) << "no controller once the end has begun";
    // The bar unit serves the whole process, so it is started again here for the tests that may
    // run after this one.
    StartBars();
    EXPECT_NE(dxBarDesignController(), nullptr) << "a new start makes one again";
}

}  // namespace bars_subitems_test
