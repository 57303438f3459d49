// The navigation bar's groups, items and links: links made, kept and taken
// away with their items and groups, the selected and the top visible link,
// the active group and what visibility does to it, the navigation pane's
// group counts, names and captions, items bound to actions, copies, and the
// layout each change asks of the bar.
#include "tests/support/navbartest.h"

#include "ui/navbar/model/dxNavBarCollns.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/controls.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using navbartest::g_layout;
using navbartest::NavBarTest;
using navbartest::TCountingPainter;
using navbartest::TViewSwap;
using testsupport::MessageOf;

// Drives navigation bars through their public calls and checks what the collections, the events
// and the layout counts show afterwards. Each test makes its own bar with MakeNavBar, fills it
// through the static helpers here, and then changes it; event handlers are lambdas that write into
// locals, so the order and number of events can be compared. Loading is played with
// TLoadingBracket, and values set inside it are checked both before and after Finish. The layout
// tests share the counters in g_layout, which have to be reset after the set-up and before the
// change under test.
class NavBarCollectionsTest : public NavBarTest {
protected:
    // count groups (or items) added to navBar's collection.
    static std::vector<TdxNavBarGroup*> AddGroups(TdxNavBar* navBar, int count) {
        std::vector<TdxNavBarGroup*> groups;
        for (int i = 0; i < count; ++i) groups.push_back(navBar->Groups()->Add());
        return groups;
    }
    static std::vector<TdxNavBarItem*> AddItems(TdxNavBar* navBar, int count) {
        std::vector<TdxNavBarItem*> items;
        for (int i = 0; i < count; ++i) items.push_back(navBar->Items()->Add());
        return items;
    }
    // A group of navBar with count links, one item each.
    static TdxNavBarGroup* GroupWithLinks(TdxNavBar* navBar, int count) {
        // Links are made in the order the items are, so Link(i) shows the i-th item made by this
        // call. That is not the item's index in the bar when the bar had items before.
        TdxNavBarGroup* group = navBar->Groups()->Add();
        for (TdxNavBarItem* item : AddItems(navBar, count)) group->CreateLink(item);
        return group;
    }
};

// ---------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------

TEST_F(NavBarCollectionsTest, AnItemLinkedTwiceHasTwoLinksAndTakesBothAwayWhenItGoes) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* group = navBar->Groups()->Add();
    TdxNavBarGroup* other = navBar->Groups()->Add();
    TdxNavBarItem* item = navBar->Items()->Add();
    TdxNavBarItem* kept = navBar->Items()->Add();

    // The links to the same item are put around the one to kept, at 0 and 2, so that taking them
    // away has to skip a link that stays in the middle.
    TdxNavBarItemLink* first = group->CreateLink(item);
    group->CreateLink(kept);
    TdxNavBarItemLink* second = group->CreateLink(item);
    other->CreateLink(item);
    ASSERT_EQ(group->LinkCount(), 3);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Item(), item);
    EXPECT_EQ(second->Item(), item);
    EXPECT_EQ(first->Group(), group);
    EXPECT_EQ(group->Link(2), second) << "a new link goes to the end";

    // Freeing the item reaches the links in both groups: group goes from three links to one, with
    // kept moving from place 1 to 0, and other goes from one link to none.
    item->Free();
    ASSERT_EQ(group->LinkCount(), 1);
    EXPECT_EQ(group->Link(0)->Item(), kept);
    EXPECT_EQ(other->LinkCount(), 0);
    EXPECT_EQ(navBar->Items()->Count(), 1);

    // The opposite direction: RemoveLinks goes by item, and takes the links away without touching
    // the item itself.
    group->RemoveLinks(kept);
    EXPECT_EQ(group->LinkCount(), 0);
    EXPECT_EQ(navBar->Items()->Count(), 1) << "the item stays";
}

TEST_F(NavBarCollectionsTest, ALinkToAnItemOfAnotherBarIsRefusedByName) {
    TdxNavBar* navBar = MakeNavBar(false);
    TdxNavBar* otherBar = MakeNavBar(false);
    navBar->SetName(L"Panel");
    otherBar->SetName(L"Other");
    TdxNavBarGroup* group = navBar->Groups()->Add();
    TdxNavBarItem* item = otherBar->Items()->Add();
    // Default names are built from the bar's name, the kind of object and a number. They are
    // pinned here because the message below quotes both of them.
    ASSERT_EQ(group->Name(), L"PanelGroup1");
    ASSERT_EQ(item->Name(), L"OtherItem1");

    // The refusal comes before anything is added, so the group's link count is still 0 afterwards.
    EXPECT_EQ(MessageOf<EdxException>([&] { group->CreateLink(item); }),
              L"You cannot create a link to the 'OtherItem1' item within the 'PanelGroup1' group because they "
              L"belong to different NavBar controls");
    EXPECT_EQ(group->LinkCount(), 0);
}

TEST_F(NavBarCollectionsTest, ClearingAndRemovingLinksKeepsTheItems) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* group = GroupWithLinks(navBar, 4);
    TdxNavBarItem* second = group->Link(1)->Item();
    group->RemoveLink(0);
    EXPECT_EQ(group->Link(0)->Item(), second);
    // After the first removal three links are left, at 0 to 2, so 3 is the first index out of
    // range. It was valid one call earlier.
    EXPECT_THROW(group->RemoveLink(3), EListError);
    group->ClearLinks();
    EXPECT_EQ(group->LinkCount(), 0);
    EXPECT_EQ(navBar->Items()->Count(), 4);
}

TEST_F(NavBarCollectionsTest, ALinkThatGoesIsForgottenByTheBar) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* group = GroupWithLinks(navBar, 3);
    TdxNavBarGroup* other = GroupWithLinks(navBar, 1);

    // Hot and pressed are set on different links, so that removing one shows the bar clearing that
    // reference without dropping the other.
    navBar->SetHotTrackedLink(group->Link(0));
    navBar->SetPressedLink(group->Link(1));
    group->RemoveLink(0);
    EXPECT_EQ(navBar->HotTrackedLink(), nullptr);
    EXPECT_NE(navBar->PressedLink(), nullptr) << "another link stays";

    // Also while the groups hold their reports back.
    navBar->Groups()->BeginUpdate();
    // The pressed link stood at 1 and moved to 0 when the first link went, so this removes exactly
    // the pressed one.
    group->RemoveLink(0);
    EXPECT_EQ(navBar->PressedLink(), nullptr) << "inside the groups' update bracket";
    navBar->Groups()->EndUpdate();
    // Two of the three links are gone by now. The new one joins the one left, so Link(0) below is
    // the third of the original links.
    group->CreateLink(navBar->Items()->Add());
    navBar->SetPressedLink(group->Link(0));

    // A group that goes takes its links without telling them one by one;
    // the bar lets go of them with the group.
    navBar->SetHotTrackedGroup(group);
    navBar->SetPressedGroup(other);
    // The references are split on purpose: the hot group and the pressed link belong to the group
    // about to go, the pressed group and the hot link to the one that stays. Freeing has to clear
    // the first pair and leave the second.
    navBar->SetHotTrackedLink(other->Link(0));
    group->Free();
    EXPECT_EQ(navBar->PressedLink(), nullptr);
    EXPECT_EQ(navBar->HotTrackedGroup(), nullptr);
    EXPECT_EQ(navBar->PressedGroup(), other);
    EXPECT_EQ(navBar->HotTrackedLink(), other->Link(0));
}

// ---------------------------------------------------------------------------
// The selected and the top visible link
// ---------------------------------------------------------------------------

TEST_F(NavBarCollectionsTest, TheSelectedLinkIndexIsClampedToTheLinks) {
    struct TCase {
        bool AllowSelectLinks;
        int Value, Expected;
    };
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* group = GroupWithLinks(navBar, 3);
    // With three links the index is held between -1 and 2: 99 becomes 2 and -5 becomes -1. The
    // rows run on one group, so each starts from the selection the one before left; -5 and -1 both
    // follow a real selection, which shows that they clear it. With selection not allowed, even
    // the valid index 1 ends as -1.
    for (const TCase& c : {TCase{true, 99, 2}, TCase{true, 1, 1}, TCase{true, -5, -1}, TCase{true, 0, 0},
                           TCase{true, -1, -1}, TCase{false, 1, -1}, TCase{false, 99, -1}}) {
        navBar->SetAllowSelectLinks(c.AllowSelectLinks);
        group->SetSelectedLinkIndex(c.Value);
        EXPECT_EQ(group->SelectedLinkIndex(), c.Expected) << c.AllowSelectLinks << " " << c.Value;
        EXPECT_EQ(group->SelectedLink(), c.Expected == -1 ? nullptr : group->Link(c.Expected));
    }
    TdxNavBarGroup* empty = navBar->Groups()->Add();
    navBar->SetAllowSelectLinks(true);
    // Without links the highest index is -1, so even 0 comes down to "nothing selected".
    empty->SetSelectedLinkIndex(0);
    EXPECT_EQ(empty->SelectedLinkIndex(), -1) << "a group without links selects nothing";
}

TEST_F(NavBarCollectionsTest, WithOneSelectionForTheBarSelectingInBClearsAFirst) {
    TdxNavBar* navBar = MakeNavBar();
    navBar->SetAllowSelectLinks(true);
    TdxNavBarGroup* a = GroupWithLinks(navBar, 2);
    TdxNavBarGroup* b = GroupWithLinks(navBar, 2);
    std::vector<std::wstring> events;
    // The handler reads the index at the moment of the event, so the recorded text also proves
    // that the new value is already in place when the event fires.
    a->OnSelectedLinkChanged = [&](TObject* sender) {
        EXPECT_EQ(sender, a);
        events.push_back(L"A " + std::to_wstring(a->SelectedLinkIndex()));
    };
    b->OnSelectedLinkChanged = [&](TObject*) { events.push_back(L"B " + std::to_wstring(b->SelectedLinkIndex())); };

    a->SetSelectedLinkIndex(1);
    b->SetSelectedLinkIndex(0);
    // The first call gives "A 1". The second gives two events, the old selection's end before the
    // new one: "A -1", then "B 0". A handler for B may therefore count on A being cleared already.
    EXPECT_EQ(events, (std::vector<std::wstring>{L"A 1", L"A -1", L"B 0"}));
    EXPECT_EQ(a->SelectedLink(), nullptr);
    EXPECT_TRUE(b->Link(0)->IsSelected());

    // With a selection per group both keep theirs.
    navBar->SetEachGroupHasSelectedLink(true);
    // B still has its 0 from before the switch, and selecting in A no longer takes it away.
    a->SetSelectedLinkIndex(1);
    EXPECT_EQ(b->SelectedLinkIndex(), 0);
    events.clear();
    // Selecting through the link itself has the same effect as setting the index on its group, and
    // A's selection stays out of it: one event, from B.
    b->Link(1)->SetSelected(true);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"B 1"}));

    // Switching selection off clears every group's.
    navBar->SetAllowSelectLinks(false);
    EXPECT_EQ(a->SelectedLinkIndex(), -1);
    EXPECT_EQ(b->SelectedLinkIndex(), -1);
}

TEST_F(NavBarCollectionsTest, ASelectedLinkThatGoesLeavesNoSelection) {
    TdxNavBar* navBar = MakeNavBar();
    navBar->SetAllowSelectLinks(true);
    TdxNavBarGroup* group = GroupWithLinks(navBar, 3);
    // The selection belongs to the link and not to the place, so removing the link at 0 has to
    // bring the index from 2 down to 1.
    group->SetSelectedLinkIndex(2);
    group->RemoveLink(0);
    EXPECT_EQ(group->SelectedLinkIndex(), 1) << "the same link, one place up";
    int changes = 0;
    // The handler is attached after the shift from 2 to 1, so the count covers just the loss of
    // the selected link.
    group->OnSelectedLinkChanged = [&](TObject*) { ++changes; };
    // Link(1) is the selected link by now. Its removal comes from the item's side, through Free,
    // and still has to report the change once.
    group->Link(1)->Item()->Free();
    EXPECT_EQ(group->SelectedLink(), nullptr);
    EXPECT_EQ(changes, 1);
}

// A group taken out of its bar keeps its links; with no bar to ask, a
// selected link that goes leaves no selection.
TEST_F(NavBarCollectionsTest, ADetachedGroupLosesItsSelectedLinkWithoutItsBar) {
    TdxNavBar* navBar = MakeNavBar();
    navBar->SetAllowSelectLinks(true);
    TdxNavBarGroup* group = GroupWithLinks(navBar, 3);
    group->SetSelectedLinkIndex(1);
    TdxNavBarItem* item = group->Link(1)->Item();
    // Taking the parent away detaches the group but does not free it: its links and the selected
    // index 1 are still there, as the next checks require before the real step.
    group->SetParentComponent(nullptr);
    ASSERT_EQ(group->NavBar(), nullptr);
    ASSERT_EQ(group->SelectedLinkIndex(), 1);
    // The bar normally has a part in clearing a selection. Here NavBar() is null, so the group has
    // to reach -1 by itself when its selected link goes.
    group->RemoveLinks(item);
    EXPECT_EQ(group->LinkCount(), 2);
    EXPECT_EQ(group->SelectedLinkIndex(), -1);
    // Two links are left, so 0 would be a valid index. It is refused because leave to select comes
    // from the bar.
    group->SetSelectedLinkIndex(0);
    EXPECT_EQ(group->SelectedLinkIndex(), -1) << "without a bar no link may be selected";
    // The group is no longer in the bar, so the test frees it itself instead of leaving it to go
    // with the bar.
    TObject::Free(group);
}

TEST_F(NavBarCollectionsTest, TheTopVisibleLinkIndexIsClampedOutsideLoading) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* empty = navBar->Groups()->Add();
    TdxNavBarGroup* four = GroupWithLinks(navBar, 4);
    int changes = 0;
    four->OnTopVisibleLinkChanged = [&](TObject*) { ++changes; };

    // With no links the index stays at 0, unlike the selected index, which goes to -1. The top
    // visible index has no value for "none" here.
    empty->SetTopVisibleLinkIndex(10);
    EXPECT_EQ(empty->TopVisibleLinkIndex(), 0);
    four->SetTopVisibleLinkIndex(10);
    EXPECT_EQ(four->TopVisibleLinkIndex(), 3);
    four->SetTopVisibleLinkIndex(-4);
    EXPECT_EQ(four->TopVisibleLinkIndex(), 0);
    four->SetTopVisibleLinkIndex(0);
    // The handler counts real changes after clamping: 10 gives 0 to 3, -4 gives 3 to 0, and the
    // last 0 changes nothing, which makes two.
    EXPECT_EQ(changes, 2);
    {
        TLoadingBracket loading(form);
        // This group has no links either, so outside loading 10 would come down to 0 as it did for
        // the empty group above. While loading, the links may still be to come, so the index must
        // not be cut.
        TdxNavBarGroup* loaded = navBar->Groups()->Add();
        loaded->SetTopVisibleLinkIndex(10);
        EXPECT_EQ(loaded->TopVisibleLinkIndex(), 10) << "taken as it is while loading";
    }
}

TEST_F(NavBarCollectionsTest, WhileLoadingTheSelectionAndTheActiveGroupWaitForLoaded) {
    TdxNavBar* navBar = nullptr;
    std::vector<TdxNavBarGroup*> groups;
    int changes = 0;
    {
        // A bar read with its groups, as from a stored form.
        TLoadingBracket loading(form);
        navBar = MakeNavBar(false);
        navBar->OnActiveGroupChanged = [&](TObject*) { ++changes; };
        navBar->SetAllowSelectLinks(true);
        groups = AddGroups(navBar, 3);
        for (TdxNavBarItem* item : AddItems(navBar, 3)) groups[1]->CreateLink(item);
        // While loading the index is just kept. The index getter gives back 2, but SelectedLink
        // gives null until loading is over, although the link already exists.
        groups[1]->SetSelectedLinkIndex(2);
        EXPECT_EQ(groups[1]->SelectedLinkIndex(), 2) << "read back as held";
        EXPECT_EQ(groups[1]->SelectedLink(), nullptr);
        // An index that no link can meet is accepted for now and dropped to -1 when loading ends,
        // which is checked below.
        groups[0]->SetSelectedLinkIndex(7);
        navBar->SetActiveGroupIndex(2);
        // Finish turns the held values into a real selection and a real active group, so the
        // checks outside the bracket depend on this call.
        loading.Finish();
    }
    EXPECT_EQ(groups[1]->SelectedLink(), groups[1]->Link(2));
    EXPECT_EQ(groups[0]->SelectedLinkIndex(), -1) << "no links to select";
    EXPECT_EQ(navBar->GetActiveGroupIndex(), 2);
    EXPECT_EQ(changes, 0) << "Loaded sets the active group without events";

    {
        // Now the bar itself is loading, with its three groups in place. Their indexes are 0 to 2,
        // so 3 fits none, and the group active before, at 2, stays active.
        TLoadingBracket loading(navBar);
        navBar->SetActiveGroupIndex(3);
        loading.Finish();
    }
    EXPECT_EQ(navBar->GetActiveGroupIndex(), 2) << "an index beyond the groups is dropped";
}

// ---------------------------------------------------------------------------
// The active group
// ---------------------------------------------------------------------------

TEST_F(NavBarCollectionsTest, TheActiveGroupFollowsTheReadRuleAndItsEvents) {
    // Assigning a fresh TLog in a case forgets the events of its set-up and also sets Allow back
    // to true.
    struct TLog {
        std::vector<TdxNavBarGroup*> Changing;
        int Changed = 0;
        bool Allow = true;
    };
    struct TCase {
        const char* Name;
        int Groups;
        // Acts on the bar and its groups; answers the group expected active.
        std::function<TdxNavBarGroup*(TdxNavBar*, std::vector<TdxNavBarGroup*>&, TLog&)> Act;
        std::vector<int> Changing;  // the new groups the changing event named (-1 nil)
        int Changed;
        int Index;  // GetActiveGroupIndex afterwards
    };
    // Each row gives the events expected after its last reset of the log, then the index. Rows
    // with an empty list and 0 are about the active group changing, or staying, without any event.
    const std::vector<TCase> cases{
        {"no groups", 0, [](TdxNavBar* n, auto&, TLog&) { return n->ActiveGroup(); }, {}, 0, -1},
        {"nothing stored: the first visible group, then stored", 3,
         [](TdxNavBar* n, auto& g, TLog& log) {
             g[0]->SetVisible(false);
             log = TLog{};
             // Read while g[0] is hidden, the bar answers g[1], the first visible one. Showing
             // g[0] again does not win the place back, so the index afterwards is 1 and not 0.
             TdxNavBarGroup* active = n->ActiveGroup();
             g[0]->SetVisible(true);
             return active;
         },
         {}, 0, 1},
        {"the stored group hidden", 3,
         [](TdxNavBar* n, auto& g, TLog& log) {
             n->SetActiveGroup(g[2]);
             log = TLog{};
             // The changing event names null and not the group that takes over. That one, g[0],
             // comes out when the active group is read afterwards.
             g[2]->SetVisible(false);
             return g[0];
         },
         {-1}, 1, 0},
        {"a veto keeps the group", 3,
         [](TdxNavBar* n, auto& g, TLog& log) {
             n->SetActiveGroup(g[1]);
             log = TLog{};
             // This must come after the reset, which would set Allow back to true. The changing
             // event is still seen once, naming g[2], but the changed event does not follow.
             log.Allow = false;
             n->SetActiveGroup(g[2]);
             return g[1];
         },
         {2}, 0, 1},
        {"the same group again", 3,
         [](TdxNavBar* n, auto& g, TLog& log) {
             n->SetActiveGroup(g[1]);
             log = TLog{};
             // The first call went by group and this one by index. Both mean g[1], so neither
             // event fires.
             n->SetActiveGroupIndex(1);
             return g[1];
         },
         {}, 0, 1},
        {"-1 and the group count change nothing", 3,
         [](TdxNavBar* n, auto& g, TLog& log) {
             n->SetActiveGroup(g[1]);
             log = TLog{};
             n->SetActiveGroupIndex(-1);
             // The indexes of three groups are 0 to 2, so 3 is the first one outside. It is
             // ignored and not clamped to 2.
             n->SetActiveGroupIndex(3);
             return g[1];
         },
         {}, 0, 1},
        {"an index makes its group active", 3,
         [](TdxNavBar* n, auto& g, TLog&) {
             n->SetActiveGroupIndex(2);
             return g[2];
         },
         {2}, 1, 2},
        {"the stored group deleted", 3,
         [](TdxNavBar* n, auto& g, TLog& log) {
             n->SetActiveGroup(g[1]);
             log = TLog{};
             g[1]->Free();
             // g is the test's own list and would keep the pointer to the freed group. Taking it
             // out keeps the positions equal to those in the bar. The active group falls back to
             // g[0] without events.
             g.erase(g.begin() + 1);
             return g[0];
         },
         {}, 0, 0},
        {"a group shown while none is visible becomes active", 2,
         [](TdxNavBar*, auto& g, TLog& log) {
             g[0]->SetVisible(false);
             g[1]->SetVisible(false);
             log = TLog{};
             // With both groups hidden there was no active group, so the first one shown takes the
             // place at once and with both events. Normally, showing a group does not make it
             // active.
             g[1]->SetVisible(true);
             return g[1];
         },
         {1}, 1, 1},
    };
    for (const TCase& c : cases) {
        TdxNavBar* navBar = MakeNavBar();
        std::vector<TdxNavBarGroup*> groups = AddGroups(navBar, c.Groups);
        TLog log;
        // allow comes in as true, so a handler that does not touch it agrees. Writing false is the
        // veto.
        navBar->OnActiveGroupChanging = [&](TObject* sender, TdxNavBarGroup* newGroup, bool& allow) {
            EXPECT_EQ(sender, navBar);
            EXPECT_TRUE(allow);
            log.Changing.push_back(newGroup);
            allow = log.Allow;
        };
        navBar->OnActiveGroupChanged = [&](TObject*) { ++log.Changed; };
        // The handlers are attached already, so set-up steps inside Act are logged too. That is
        // why the cases clear the log before the step they are about.
        TdxNavBarGroup* expected = c.Act(navBar, groups, log);
        std::vector<TdxNavBarGroup*> changing;
        // Positions are looked up after Act, in the list as Act left it.
        for (int index : c.Changing) changing.push_back(index == -1 ? nullptr : groups[index]);
        EXPECT_EQ(navBar->ActiveGroup(), expected) << c.Name;
        EXPECT_EQ(log.Changing, changing) << c.Name;
        EXPECT_EQ(log.Changed, c.Changed) << c.Name;
        EXPECT_EQ(navBar->GetActiveGroupIndex(), c.Index) << c.Name;
        navBar->Free();
    }
}

TEST_F(NavBarCollectionsTest, TheGroupCountsOfTheNavigationPane) {
    struct TCase {
        int MaxVisible;
        bool Loading;
        int Overflow;
        bool More, Fewer;
        int AfterMore, AfterFewer;
    };
    TdxNavBar* navBar = MakeNavBar();
    std::vector<TdxNavBarGroup*> groups = AddGroups(navBar, 5);
    // One of the five groups is hidden, so the numbers below are about four visible groups. Hidden
    // ones do not count towards the overflow.
    groups[3]->SetVisible(false);
    ASSERT_EQ(navBar->VisibleGroupCount(), 4);
    // The overflow is the visible groups beyond the limit: 4 - 3 = 1 and 4 - 2 = 2, none for -1,
    // which means no limit, and none while loading. More raises the limit by one, but 3 + 1
    // reaches the four visible groups and gives -1. Fewer counts down from the groups really
    // shown, so both -1 and 6 give 4 - 1 = 3.
    for (const TCase& c : {TCase{-1, false, 0, false, true, 0, 3}, TCase{3, false, 1, true, true, -1, 2},
                           TCase{2, false, 2, true, true, 3, 1}, TCase{4, false, 0, false, true, 5, 3},
                           TCase{6, false, 0, false, true, 7, 3}, TCase{2, true, 0, false, true, 3, 1}}) {
        // Sets the limit afresh before each operation, so that the result of ShowMoreButtons is
        // not the starting point of ShowFewerButtons. With a null operation it just sets the limit
        // for the reads that follow.
        const auto act = [&](void (TdxCustomNavBar::*operation)()) {
            navBar->SetNavigationPaneMaxVisibleGroups(c.MaxVisible);
            if (operation) (navBar->*operation)();
            return navBar->NavigationPaneMaxVisibleGroups();
        };
        TLoadingBracket loading(navBar);
        // The bracket is opened for each row and ended at once where the row is not about loading,
        // so both kinds go through the same code.
        if (!c.Loading) loading.Finish();
        act(nullptr);
        EXPECT_EQ(navBar->OverflowGroupCount(), c.Overflow) << c.MaxVisible << " " << c.Loading;
        EXPECT_EQ(navBar->CanShowMoreButtons(), c.More) << c.MaxVisible << " " << c.Loading;
        EXPECT_EQ(navBar->CanShowFewerButtons(), c.Fewer) << c.MaxVisible << " " << c.Loading;
        EXPECT_EQ(act(&TdxCustomNavBar::ShowMoreButtons), c.AfterMore) << c.MaxVisible << " " << c.Loading;
        EXPECT_EQ(act(&TdxCustomNavBar::ShowFewerButtons), c.AfterFewer) << c.MaxVisible << " " << c.Loading;
    }
    // A limit of 2 allowed both buttons above, so the missing group captions are what turns them
    // off here.
    navBar->SetShowGroupCaptions(false);
    navBar->SetNavigationPaneMaxVisibleGroups(2);
    EXPECT_FALSE(navBar->CanShowMoreButtons()) << "without group captions";
    EXPECT_FALSE(navBar->CanShowFewerButtons());
}

// ---------------------------------------------------------------------------
// The layout each change asks for
// ---------------------------------------------------------------------------

TEST_F(NavBarCollectionsTest, ASingleChangeLaysOutAgainAndAddingOrDeletingRebuilds) {
    struct TCase {
        const char* Name;
        int MaxVisible;
        std::function<void(TdxNavBar*, TdxNavBarGroup*, TdxNavBarItem*)> Act;
        bool Rebuild;
    };
    // The last row repeats the first with a group limit of 3 in place of -1: the same caption
    // change that just lays out again without a limit has to rebuild with one.
    const std::vector<TCase> cases{
        {"a group's caption", -1, [](auto*, auto* g, auto*) { g->SetCaption(L"Edit"); }, false},
        {"a group's images", -1, [](auto*, auto* g, auto*) { g->SetSmallImageIndex(3); }, false},
        {"a group's alignment", -1, [](auto*, auto* g, auto*) { g->SetAlign(vaBottom); }, true},
        {"an item's caption", -1, [](auto*, auto*, auto* i) { i->SetCaption(L"Cut"); }, false},
        {"an item disabled", -1, [](auto*, auto*, auto* i) { i->SetEnabled(false); }, false},
        {"an item hidden", -1, [](auto*, auto*, auto* i) { i->SetVisible(false); }, true},
        {"a group added", -1, [](auto* n, auto*, auto*) { n->Groups()->Add(); }, true},
        {"a group deleted", -1, [](auto*, auto* g, auto*) { g->Free(); }, true},
        {"an item added", -1, [](auto* n, auto*, auto*) { n->Items()->Add(); }, true},
        {"an item deleted", -1, [](auto*, auto*, auto* i) { i->Free(); }, true},
        {"a link made", -1, [](auto*, auto* g, auto* i) { g->CreateLink(i); }, true},
        {"a group moved", -1, [](auto*, auto* g, auto*) { g->SetIndex(5); }, true},
        {"a group's caption with a group limit", 3, [](auto*, auto* g, auto*) { g->SetCaption(L"Edit"); }, true},
    };
    for (const TCase& c : cases) {
        // The counting painter is put in before the bar is made, and the swap lives for one case,
        // so each case counts on a bar of its own.
        TViewSwap swap(0, TCountingPainter::StaticClass());
        TdxNavBar* navBar = MakeNavBar();
        navBar->SetNavigationPaneMaxVisibleGroups(c.MaxVisible);
        TdxNavBarGroup* group = GroupWithLinks(navBar, 1);
        // A second group gives the moved one somewhere to go: index 5 is clamped to 1, a real move
        // from 0.
        navBar->Groups()->Add();
        // This item has no link in any group, so the rows about an item's caption, enabling and
        // visibility show that the bar is asked for a layout even then.
        TdxNavBarItem* item = navBar->Items()->Add();
        // Making the groups, items and links asks for layouts as well. Without the reset those
        // would be counted as the change's own.
        g_layout.ResetCounts();
        c.Act(navBar, group, item);
        if (c.Rebuild) {
            // A rebuild may be asked for more than once by one change, so this is a lower bound.
            // The light case is exact: nothing created and one calculation.
            EXPECT_GE(g_layout.Creates, 1) << c.Name;
        } else {
            EXPECT_EQ(g_layout.Creates, 0) << c.Name;
            EXPECT_EQ(g_layout.Calculates, 1) << c.Name;
        }
        navBar->Free();
    }
}

TEST_F(NavBarCollectionsTest, ManyChangesInsideTheBarsBracketRebuildOnce) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    g_layout.ResetCounts();
    navBar->BeginUpdate();
    // Inside the bracket come one group, five items, five links and a caption, twelve changes in
    // all. They have to end in a single rebuild with a single calculation.
    TdxNavBarGroup* group = GroupWithLinks(navBar, 5);
    group->SetCaption(L"Quick Edit");
    navBar->EndUpdate();
    EXPECT_EQ(g_layout.Creates, 1);
    EXPECT_EQ(g_layout.Calculates, 1);
}

// ---------------------------------------------------------------------------
// Names, captions, lookups, positions
// ---------------------------------------------------------------------------

TEST_F(NavBarCollectionsTest, ACaptionEqualToTheNameFollowsARename) {
    TdxNavBar* navBar = MakeNavBar(false);
    navBar->SetName(L"Bar");
    TdxNavBarItem* item = navBar->Items()->Add();
    TdxNavBarGroup* group = navBar->Groups()->Add();
    EXPECT_EQ(item->Caption(), L"BarItem1") << "a new item is captioned with its name";
    EXPECT_EQ(group->Caption(), L"BarGroup1");

    // The caption still equals the old name here, so the rename carries it along. Once a caption
    // of its own is set, as for the group below, the name and the caption go separate ways.
    item->SetName(L"ItemCut");
    EXPECT_EQ(item->Caption(), L"ItemCut");
    group->SetCaption(L"Edit");
    group->SetName(L"GroupEdit");
    EXPECT_EQ(group->Caption(), L"Edit");
    {
        TLoadingBracket loading(item);
        // Caption and name are equal again at this point, so outside loading this rename would
        // change the caption too.
        item->SetName(L"ItemCopy");
    }
    EXPECT_EQ(item->Caption(), L"ItemCut") << "not while loading";
}

TEST_F(NavBarCollectionsTest, LookupsByNameAndCaptionAndClampedPositions) {
    TdxNavBar* navBar = MakeNavBar(false);
    std::vector<TdxNavBarGroup*> groups = AddGroups(navBar, 3);
    groups[1]->SetCaption(L"Edit");
    groups[2]->SetCaption(L"Edit");
    // Two groups have this caption, and the one with the lower index is found. The next check
    // shows that the case of the letters counts.
    EXPECT_EQ(navBar->Groups()->FindByCaption(L"Edit"), groups[1]);
    EXPECT_EQ(navBar->Groups()->FindByCaption(L"edit"), nullptr);
    EXPECT_EQ(navBar->Groups()->FindByName(groups[2]->Name()), groups[2]);
    EXPECT_EQ(navBar->Groups()->FindByName(L"None"), nullptr);

    // Three groups have indexes 0 to 2, so 99 ends at 2, and -3 at 0. The local list keeps its old
    // order, so groups[0] stays the same group while its index changes.
    groups[0]->SetIndex(99);
    EXPECT_EQ(groups[0]->GetIndex(), 2);
    groups[0]->SetIndex(-3);
    EXPECT_EQ(groups[0]->GetIndex(), 0);
    EXPECT_EQ(groups[0]->NavBar(), navBar);
    EXPECT_EQ(groups[0]->Owner(), form) << "groups belong to the bar's form";
}

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

TEST_F(NavBarCollectionsTest, AnItemTakesTheValuesOfItsActionAndFollowsItsChanges) {
    TdxNavBar* navBar = MakeNavBar(false);
    auto* action = new TAction(form);
    action->SetCaption(L"Cut");
    action->SetHint(L"Cut the selection");
    action->SetImageIndex(4);
    TdxNavBarItem* item = navBar->Items()->Add();
    // The action was filled before, so binding alone has to bring its values over. Its one image
    // index goes into both the large and the small image.
    item->SetAction(action);
    EXPECT_EQ(item->Action(), action);
    EXPECT_EQ(item->Caption(), L"Cut");
    EXPECT_EQ(item->Hint(), L"Cut the selection");
    EXPECT_EQ(item->LargeImageIndex(), 4);
    EXPECT_EQ(item->SmallImageIndex(), 4);

    action->SetCaption(L"Cut out");
    action->SetEnabled(false);
    action->SetHint(L"Cut");
    action->SetImageIndex(7);
    action->SetVisible(false);
    EXPECT_EQ(item->Caption(), L"Cut out");
    EXPECT_FALSE(item->Enabled());
    EXPECT_EQ(item->Hint(), L"Cut");
    EXPECT_EQ(item->LargeImageIndex(), 7);
    EXPECT_EQ(item->SmallImageIndex(), 7);
    EXPECT_FALSE(item->Visible());

    // Any change of the action puts all its values in again.
    item->SetCaption(L"Own");
    item->SetSmallImageIndex(1);
    // The checked state is not a value the item is tested for here. It serves as an unrelated
    // change that still overwrites the caption and the small image set just above.
    action->SetChecked(true);
    EXPECT_EQ(item->Caption(), L"Cut out");
    EXPECT_EQ(item->SmallImageIndex(), 7);

    // The item must let go of an action that is freed first, or Action() would give a dangling
    // pointer.
    action->Free();
    EXPECT_EQ(item->Action(), nullptr);
    EXPECT_EQ(item->Caption(), L"Cut out") << "the item keeps what it showed";
    item->SetAction(nullptr);
    EXPECT_EQ(item->ActionLink(), nullptr);
}

TEST_F(NavBarCollectionsTest, AtLoadedAnItemTakesOnlyTheActionValuesItHasNotSet) {
    TdxNavBar* navBar = MakeNavBar(false);
    TdxNavBarItem* own = nullptr;
    TdxNavBarItem* empty = nullptr;
    {
        TLoadingBracket loading(form);
        auto* action = new TAction(form);
        own = navBar->Items()->Add();
        empty = navBar->Items()->Add();
        // Both items are bound before the action has its caption and hint, so what they show in
        // the end depends on what happens when loading finishes.
        own->SetAction(action);
        empty->SetAction(action);
        action->SetCaption(L"Paste");
        action->SetHint(L"Paste it");
        own->SetCaption(L"Own");
        empty->SetCaption(L"");
        empty->SetHint(L"Mine");
        loading.Finish();
    }
    // The choice is made value by value and not for the item as a whole: the same item takes its
    // caption from the action and keeps its own hint.
    EXPECT_EQ(empty->Caption(), L"Paste");
    EXPECT_EQ(empty->Hint(), L"Mine");
    EXPECT_EQ(own->Caption(), L"Own");
}

TEST_F(NavBarCollectionsTest, InitiateActionUpdatesTheActionsOfLinkedItemsOnly) {
    TdxNavBar* navBar = MakeNavBar(false);
    auto* shown = new TAction(form);
    auto* unshown = new TAction(form);
    int shownUpdates = 0;
    int unshownUpdates = 0;
    shown->OnUpdate = [&](TObject*) { ++shownUpdates; };
    unshown->OnUpdate = [&](TObject*) { ++unshownUpdates; };
    TdxNavBarGroup* group = navBar->Groups()->Add();
    TdxNavBarItem* linked = navBar->Items()->Add();
    TdxNavBarItem* unlinked = navBar->Items()->Add();
    // Both items have an action, so the link made to the first is the one difference between them.
    linked->SetAction(shown);
    unlinked->SetAction(unshown);
    group->CreateLink(linked);

    navBar->InitiateAction();
    EXPECT_EQ(shownUpdates, 1);
    EXPECT_EQ(unshownUpdates, 0);
}

// ---------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------

TEST_F(NavBarCollectionsTest, CopiesOfItemsGroupsAndLinks) {
    TdxNavBar* navBar = MakeNavBar(false);
    auto* action = new TAction(form);
    action->SetCaption(L"Cut");
    TdxNavBarItem* source = navBar->Items()->Add();
    source->SetCaption(L"Cut");
    source->SetHint(L"hint");
    source->SetLargeImageIndex(2);
    source->SetSmallImageIndex(3);
    source->SetEnabled(false);
    int clicks = 0;
    source->OnClick = [&](TObject*) { ++clicks; };
    TdxNavBarItem* copy = navBar->Items()->Add();
    copy->Assign(source);
    EXPECT_EQ(copy->Caption(), L"Cut");
    EXPECT_EQ(copy->Hint(), L"hint");
    EXPECT_EQ(copy->LargeImageIndex(), 2);
    EXPECT_EQ(copy->SmallImageIndex(), 3);
    EXPECT_FALSE(copy->Enabled());
    // Event handlers are copied too: calling the copy's handler raises the counter that the
    // source's handler holds.
    copy->OnClick(copy);
    EXPECT_EQ(clicks, 1);
    // Binding puts the action's values into the source, its image index among them. The group's
    // image is therefore compared below with what the source has now and not with the 3 set
    // earlier.
    source->SetAction(action);
    copy->Assign(source);
    EXPECT_EQ(copy->Action(), action);

    // A group copies images and visibility only.
    TdxNavBarGroup* group = navBar->Groups()->Add();
    group->SetCaption(L"Group");
    // The source is an item and not a group. Assign works across the two classes for what they
    // share, while an object of an unrelated class ends in EConvertError.
    group->Assign(source);
    EXPECT_EQ(group->Caption(), L"Group");
    EXPECT_EQ(group->SmallImageIndex(), source->SmallImageIndex());
    EXPECT_THROW(group->Assign(navBar->GetDefaultStyles()), EConvertError);

    TdxNavBarItemLink* link = group->CreateLink(source);
    link->Data = &clicks;
    TdxNavBarItemLink* linkCopy = group->CreateLink(copy);
    // The second link was made for copy. Assign points it to the source's item and takes over the
    // Data pointer as it is.
    linkCopy->Assign(link);
    EXPECT_EQ(linkCopy->Item(), source);
    EXPECT_EQ(linkCopy->Data, &clicks);

    // A collection copy makes new items of the source's classes.
    TdxNavBar* other = MakeNavBar(false);
    other->Items()->Add();
    // The item already in the other bar has to go: the count afterwards is the source's two, not
    // three. The action is shared with the source by pointer, while the new items belong to the
    // other bar and are owned by the form.
    other->Items()->Assign(navBar->Items());
    ASSERT_EQ(other->Items()->Count(), 2);
    EXPECT_EQ(other->Items()->Items(0)->Caption(), L"Cut");
    EXPECT_EQ(other->Items()->Items(1)->Action(), action);
    EXPECT_EQ(other->Items()->Items(1)->NavBar(), other);
    EXPECT_EQ(other->Items()->Items(1)->Owner(), form);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST_F(NavBarCollectionsTest, AHundredBarsWithGroupsItemsAndLinksLeaveNothingBehind) {
    auto cycle = [&] {
        TdxNavBar* navBar = MakeNavBar();
        navBar->SetAllowSelectLinks(true);
        std::vector<TdxNavBarGroup*> groups = AddGroups(navBar, 3);
        std::vector<TdxNavBarItem*> items = AddItems(navBar, 10);
        // i % 3 deals the ten items out as four, three and three links, so the selected index 1 in
        // the second group is valid.
        for (int i = 0; i < 10; ++i) groups[i % 3]->CreateLink(items[i]);
        groups[1]->SetSelectedLinkIndex(1);
        navBar->SetActiveGroup(groups[2]);
        navBar->Free();
    };
    // One run before measuring, so that anything set up once on first use is not taken for
    // something left behind.
    cycle();
    const int windows = ThreadWindowCount();
    // The form owns the groups and items, so a cycle that left them would show here as thirteen
    // more components, even if no window or handle stayed.
    const int components = form->ComponentCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_EQ(form->ComponentCount(), components) << "the groups and items went with their bar";
}

}  // namespace
