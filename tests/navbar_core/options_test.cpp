// The navigation bar's options: each setter's clamp and the refresh it asks
// for, the collapse options and the collapse bookkeeping they drive, the
// look-and-feel schemes, the image lists with their change links and free
// notification, the cursors, and Assign.
#include "tests/support/navbartest.h"

#include "ui/navbar/core/dxNavBarConsts.h"

#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/graphics/imglist.h"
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

// ---------------------------------------------------------------------------
// Setters and their refresh
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, EachOptionSetterClampsAndAsksForItsRefresh) {
    // Prepare runs before the counts are reset, Change is the step that is measured, and Holds
    // reads the stored value back. Creates and Calculates say how much layout the change may cost.
    struct TCase {
        const char* Name;
        std::function<void(TdxNavBar*)> Prepare;
        std::function<void(TdxNavBar*)> Change;
        std::function<bool(TdxNavBar*)> Holds;
        int Creates, Calculates;
    };
    const auto nothing = [](TdxNavBar*) {};
    // The clamp comes before the comparison with the held value. SpaceBetweenGroups therefore
    // starts from 4, where -5 becomes 0 and is a change; from 0 the same write would be none.
    // MaxVisibleGroups shows the other side: -7 becomes -1, which is the default, so no layout
    // follows. Options that add or remove parts of the view cost a build, while a new spacing is
    // content with a calculation.
    const std::vector<TCase> cases{
        {"SpaceBetweenGroups 4 -> -5 stores 0", [](TdxNavBar* n) { n->SetSpaceBetweenGroups(4); },
         [](TdxNavBar* n) { n->SetSpaceBetweenGroups(-5); }, [](TdxNavBar* n) { return n->SpaceBetweenGroups() == 0; },
         0, 1},
        {"SpaceBetweenGroups 0 -> 0", nothing, [](TdxNavBar* n) { n->SetSpaceBetweenGroups(0); },
         [](TdxNavBar* n) { return n->SpaceBetweenGroups() == 0; }, 0, 0},
        {"MaxVisibleGroups -1 -> -7 stores -1", nothing, [](TdxNavBar* n) { n->SetNavigationPaneMaxVisibleGroups(-7); },
         [](TdxNavBar* n) { return n->NavigationPaneMaxVisibleGroups() == -1; }, 0, 0},
        {"MaxVisibleGroups -1 -> 3", nothing, [](TdxNavBar* n) { n->SetNavigationPaneMaxVisibleGroups(3); },
         [](TdxNavBar* n) { return n->NavigationPaneMaxVisibleGroups() == 3; }, 1, 1},
        {"ShowGroupCaptions off", nothing, [](TdxNavBar* n) { n->SetShowGroupCaptions(false); },
         [](TdxNavBar* n) { return !n->ShowGroupCaptions(); }, 1, 1},
        {"ShowSpecialGroup on", nothing, [](TdxNavBar* n) { n->SetShowSpecialGroup(true); },
         [](TdxNavBar* n) { return n->ShowSpecialGroup(); }, 1, 1},
        {"OverflowPanelUseSmallImages off", nothing,
         [](TdxNavBar* n) { n->SetNavigationPaneOverflowPanelUseSmallImages(false); },
         [](TdxNavBar* n) { return !n->NavigationPaneOverflowPanelUseSmallImages(); }, 1, 1},
        {"ShowActiveGroupCaptionWhenCollapsed on", nothing,
         [](TdxNavBar* n) { n->OptionsView()->NavigationPane()->SetShowActiveGroupCaptionWhenCollapsed(true); },
         [](TdxNavBar* n) { return n->OptionsView()->NavigationPane()->ShowActiveGroupCaptionWhenCollapsed(); }, 0, 1},
        {"ShowHeader off", nothing, [](TdxNavBar* n) { n->OptionsView()->NavigationPane()->SetShowHeader(false); },
         [](TdxNavBar* n) { return !n->OptionsView()->NavigationPane()->ShowHeader(); }, 1, 1},
        {"ShowOverflowPanel off", nothing,
         [](TdxNavBar* n) { n->OptionsView()->NavigationPane()->SetShowOverflowPanel(false); },
         [](TdxNavBar* n) { return !n->OptionsView()->NavigationPane()->ShowOverflowPanel(); }, 1, 1},
        {"AllowSelectLinks on only repaints", nothing, [](TdxNavBar* n) { n->SetAllowSelectLinks(true); },
         [](TdxNavBar* n) { return n->AllowSelectLinks(); }, 0, 0},
        {"EachGroupHasSelectedLink through the side-bar options", nothing,
         [](TdxNavBar* n) { n->OptionsBehavior()->SideBar()->SetEachGroupHasSelectedLink(true); },
         [](TdxNavBar* n) { return n->EachGroupHasSelectedLink(); }, 0, 0},
        {"DragDropFlags are a plain store", nothing, [](TdxNavBar* n) { n->SetDragDropFlags(fAllowDragLink); },
         [](TdxNavBar* n) { return n->AllowDragLink() && !n->AllowDropLink() && !n->AllowDropGroup(); }, 0, 0},
        {"hint switches are plain stores", nothing,
         [](TdxNavBar* n) {
             // The three switches share a row because none of them asks for a layout. Each is
             // written with the opposite of its default, so Holds cannot pass on values that were
             // never stored.
             n->SetShowGroupsHint(true);
             n->SetShowLinksHint(true);
             n->SetShowNavigationPaneOverflowPanelHints(false);
         },
         [](TdxNavBar* n) {
             return n->ShowGroupsHint() && n->ShowLinksHint() && !n->ShowNavigationPaneOverflowPanelHints();
         },
         0, 0},
    };
    for (const TCase& c : cases) {
        TViewSwap swap(0, TCountingPainter::StaticClass());
        TdxNavBar* navBar = MakeNavBar();
        // The layout that Prepare causes, as in the move from 0 to 4, is cleared away by the reset
        // that follows.
        c.Prepare(navBar);
        g_layout.ResetCounts();
        c.Change(navBar);
        EXPECT_TRUE(c.Holds(navBar)) << c.Name;
        EXPECT_EQ(g_layout.Creates, c.Creates) << c.Name;
        EXPECT_EQ(g_layout.Calculates, c.Calculates) << c.Name;
        navBar->Free();
    }
}

TEST_F(NavBarTest, TheDefaultsOfTheOptions) {
    // These are the starting values the table above relies on when a row has nothing to prepare,
    // such as -1 for the visible groups.
    TdxNavBar* navBar = MakeNavBar(false);
    EXPECT_TRUE(navBar->ShowGroupCaptions());
    EXPECT_FALSE(navBar->ShowSpecialGroup());
    EXPECT_EQ(navBar->SpaceBetweenGroups(), 0);
    EXPECT_EQ(navBar->NavigationPaneMaxVisibleGroups(), -1);
    EXPECT_TRUE(navBar->NavigationPaneOverflowPanelUseSmallImages());
    EXPECT_TRUE(navBar->OptionsView()->NavigationPane()->ShowHeader());
    EXPECT_TRUE(navBar->OptionsView()->NavigationPane()->ShowOverflowPanel());
    EXPECT_FALSE(navBar->AllowSelectLinks());
    EXPECT_EQ(navBar->DragDropFlags(), dxNavBarAllDragDropFlags);
    EXPECT_FALSE(navBar->EachGroupHasSelectedLink());
    EXPECT_FALSE(navBar->ShowGroupsHint());
    EXPECT_FALSE(navBar->ShowLinksHint());
    const TdxNavBarNavigationPaneBehaviorOptions* pane = navBar->OptionsBehavior()->NavigationPane();
    EXPECT_FALSE(pane->AdjustWidthByPopup());
    EXPECT_TRUE(pane->AllowCustomizing());
    EXPECT_FALSE(pane->Collapsible());
    EXPECT_FALSE(pane->Collapsed());
    EXPECT_TRUE(pane->ShowOverflowPanelHints());
    TdxNavBarLookAndFeelSchemes* schemes = navBar->LookAndFeelSchemes();
    // The six numbers are compared as one list, so a failure prints them together. Skin names 15,
    // the number that the test of the view choice uses for a view that is not registered.
    EXPECT_EQ(std::vector<int>({schemes->Flat(), schemes->Standard(), schemes->UltraFlat(), schemes->Native(),
                                schemes->Office11(), schemes->Skin()}),
              std::vector<int>({1, 0, 1, 17, 13, 15}));
}

// ---------------------------------------------------------------------------
// Collapsing
// ---------------------------------------------------------------------------

// The counting view collapses to 30 pixels and below 100.
void AnswerAsACollapsingView() {
    // The default width of 150 lies above the minimum of 100, so a bar made by these tests does
    // not collapse just by being made collapsible; a test that wants this has to narrow it first.
    g_layout.CanCollapse = true;
    g_layout.CollapsedWidth = 30;
    g_layout.MinExpandedWidth = 100;
}

TEST_F(NavBarTest, CollapsedIsTakenOnlyWhenCollapsibleOrWhileLoading) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    AnswerAsACollapsingView();
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarNavigationPaneBehaviorOptions* pane = navBar->OptionsBehavior()->NavigationPane();

    // The refusal is silent: no exception, and both the option and the width stay as they were.
    pane->SetCollapsed(true);
    EXPECT_FALSE(pane->Collapsed()) << "refused while not collapsible";
    EXPECT_EQ(navBar->Width(), 150);
    {
        TLoadingBracket loading(navBar);
        // During loading the option is stored although Collapsible is still off, so it does not
        // depend on Collapsible having been given first.
        pane->SetCollapsed(true);
        navBar->SetOriginalWidth(150);  // as a stored form gives it with Collapsed
        EXPECT_TRUE(pane->Collapsed()) << "taken while loading";
        // Two things are told apart here. Collapsed() of the options is what was asked for, and
        // PaneCollapsed() of the bar is what has been carried out; while loading the first runs
        // ahead of the second.
        EXPECT_FALSE(navBar->PaneCollapsed());
        EXPECT_EQ(navBar->Width(), 150) << "the width waits for the end of loading";
        // Finish runs Loaded, which turns the stored option into the state and takes the width
        // from 150 to 30.
        loading.Finish();
    }
    EXPECT_TRUE(navBar->PaneCollapsed()) << "Loaded takes the state from the option";
    EXPECT_EQ(navBar->Width(), 30);
    // Collapsible is still off at this point, and expanding must work all the same, or the pane
    // could never leave the state that loading gave it. The width returns to the OriginalWidth of
    // 150.
    pane->SetCollapsed(false);
    EXPECT_FALSE(pane->Collapsed()) << "False is always taken";
    EXPECT_EQ(navBar->Width(), 150);
}

TEST_F(NavBarTest, ACollapsibleViewShrinksAndRestoresItsWidthWithOneEventEach) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    AnswerAsACollapsingView();
    TdxNavBar* navBar = MakeNavBar();
    // The three events write into one list, so their order is checked as well as their number: the
    // general change of state comes before the particular event.
    std::vector<std::string> events;
    navBar->OnNavigationPaneCollapsed = [&](TObject*) { events.push_back("collapsed"); };
    navBar->OnNavigationPaneExpanded = [&](TObject*) { events.push_back("expanded"); };
    navBar->OnCollapseStateChanged = [&](TObject*) { events.push_back("state"); };
    TdxNavBarNavigationPaneBehaviorOptions* pane = navBar->OptionsBehavior()->NavigationPane();

    // Switching this on compares the width with the view's minimum: 150 is not below 100, so the
    // pane stays open and no event is raised.
    pane->SetCollapsible(true);
    EXPECT_FALSE(pane->Collapsed()) << "150 is not narrower than 100";
    pane->SetCollapsed(true);
    // The width is remembered before the bar shrinks; this value is what brings it back to 150
    // below.
    EXPECT_EQ(navBar->OriginalWidth(), 150);
    EXPECT_EQ(navBar->Width(), 30);
    EXPECT_TRUE(navBar->PaneCollapsed());
    pane->SetCollapsed(false);
    EXPECT_EQ(navBar->Width(), 150);
    EXPECT_FALSE(navBar->PaneCollapsed());
    // Two changes of state give two events each. Making the pane collapsible added none.
    EXPECT_EQ(events, (std::vector<std::string>{"state", "collapsed", "state", "expanded"}));

    // Switched on for a pane narrower than its minimum, it collapses; off, it
    // expands again.
    events.clear();
    // Switched off first, so that switching it on again below is a real change. The pane is open
    // at this moment, so this raises no event.
    pane->SetCollapsible(false);
    // 80 lies below the minimum of 100, which is what makes the next call collapse the pane by
    // itself.
    navBar->SetWidth(80);
    pane->SetCollapsible(true);
    EXPECT_TRUE(pane->Collapsed());
    EXPECT_EQ(navBar->OriginalWidth(), 100) << "the larger of the width and the minimum";
    EXPECT_EQ(navBar->Width(), 30);
    pane->SetCollapsible(false);
    EXPECT_FALSE(pane->Collapsed());
    // The pane comes back at 100 and not at the 80 it had, because the remembered width was raised
    // to the minimum. Restored to 80 it would again be narrower than the view allows.
    EXPECT_EQ(navBar->Width(), 100);
    // The same four events as before, although here Collapsible caused both changes and Collapsed
    // was not written at all.
    EXPECT_EQ(events, (std::vector<std::string>{"state", "collapsed", "state", "expanded"}));
}

TEST_F(NavBarTest, AViewThatCannotCollapseKeepsWidthAndState) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    // The collapse answers are not given here, so the counting view says that it cannot collapse.
    TdxNavBar* navBar = MakeNavBar();
    int events = 0;
    navBar->OnNavigationPaneCollapsed = [&](TObject*) { ++events; };
    TdxNavBarNavigationPaneBehaviorOptions* pane = navBar->OptionsBehavior()->NavigationPane();
    pane->SetCollapsible(true);
    pane->SetCollapsed(true);
    // The option is stored because the pane is collapsible, but the view does not carry it out.
    // Code that needs the real state must ask PaneCollapsed(), which stays false.
    EXPECT_TRUE(pane->Collapsed());
    EXPECT_EQ(navBar->Width(), 150);
    EXPECT_FALSE(navBar->PaneCollapsed());
    EXPECT_EQ(events, 0);
}

// ---------------------------------------------------------------------------
// Look-and-feel schemes
// ---------------------------------------------------------------------------

// The look-and-feel's kind changed without the bar hearing of it, so that
// only the schemes make it choose its view again.
void ChangeKindQuietly(TdxNavBar* navBar, TcxLookAndFeelKind kind) {
    // The bar listens through OnChanged. With the handler taken away SetKind reaches nobody, and
    // ViewReal stays at the view of the old kind until something else makes the bar choose.
    TcxLookAndFeel* lookAndFeel = navBar->LookAndFeel();
    const TcxLookAndFeelChangedEvent handler = lookAndFeel->OnChanged;
    lookAndFeel->OnChanged = nullptr;
    lookAndFeel->SetKind(kind);
    // Without this the bar would miss later changes of its look-and-feel too.
    lookAndFeel->OnChanged = handler;
}

TEST_F(NavBarTest, TheSchemesChooseTheViewAgainOnAChangeAndOnEveryAssign) {
    TViewSwap swap(13, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    // With -1 the schemes decide: UltraFlat gives view 1. That number keeps its own class, so the
    // painter count speaks for view 13 alone.
    navBar->SetView(-1);
    ASSERT_EQ(navBar->ViewReal(), 1);
    TdxNavBarLookAndFeelSchemes* schemes = navBar->LookAndFeelSchemes();
    ChangeKindQuietly(navBar, lfOffice11);

    // 13 is already the default for Office11. Had the setter chosen again, the changed kind would
    // have shown as view 13, so the old 1 proves that it did nothing.
    schemes->SetOffice11(13);
    EXPECT_EQ(navBar->ViewReal(), 1) << "a write of the value held chooses nothing";
    EXPECT_EQ(g_layout.Painters, 0);

    // The other bar's schemes hold the same defaults as this one's, so no setter sees a new value;
    // the choice has to come from Assign itself.
    TdxNavBar* other = MakeNavBar(false);
    schemes->Assign(other->LookAndFeelSchemes());
    EXPECT_EQ(navBar->ViewReal(), 13) << "Assign chooses again although every value is the same";
    EXPECT_EQ(g_layout.Painters, 1);

    // The kind is Standard now, but the bar still shows 13. Writing 4 in place of the default 0 is
    // a real change and makes the bar choose by the new kind.
    ChangeKindQuietly(navBar, lfStandard);
    schemes->SetStandard(4);
    EXPECT_EQ(navBar->ViewReal(), 4) << "a write of another value chooses again";

    // The cursors are an options object of another class, which Assign must refuse with the usual
    // conversion error.
    EXPECT_THROW(schemes->Assign(navBar->Cursors()), EConvertError);
}

// ---------------------------------------------------------------------------
// Image lists
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, AnImageListChangeRebuildsOnlyWhenTheListChanges) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    // The form owns both lists, so the test does not free them.
    auto* first = new TCustomImageList(form, 16, 16);
    auto* second = new TCustomImageList(form, 16, 16);
    struct TCase {
        const char* Name;
        TCustomImageList* List;
        int Creates;
    };
    // The order of the rows matters, as each is compared with the list the row before has left:
    // the same list again and a second null are no change, while going from a list to none is one.
    for (const TCase& c : {TCase{"a first list", first, 1}, TCase{"the same list", first, 0},
                           TCase{"another list", second, 1}, TCase{"none", nullptr, 1}, TCase{"none again", nullptr, 0}}) {
        g_layout.ResetCounts();
        navBar->SetSmallImages(c.List);
        EXPECT_EQ(navBar->SmallImages(), c.List) << c.Name;
        EXPECT_EQ(g_layout.Creates, c.Creates) << c.Name;
    }

    // The small images are back at none by now, so the rebuild counted below can reach the bar
    // through the large images alone.
    navBar->SetLargeImages(first);
    g_layout.ResetCounts();
    TObjectPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetSize(16, 16);
    // The list is changed directly and no setter of the bar is called; the bar must hear of it
    // through its change link.
    first->Add(bitmap.get(), nullptr);
    EXPECT_EQ(g_layout.Creates, 1) << "a change of the list's images rebuilds";
}

TEST_F(NavBarTest, FreeingAListClearsEverySettingThatHoldsIt) {
    TdxNavBar* navBar = MakeNavBar();
    // This list has no owner, since the test frees it itself; the other one belongs to the form
    // and must survive.
    auto* list = new TCustomImageList(nullptr, 16, 16);
    auto* kept = new TCustomImageList(form, 16, 16);
    TdxNavBarImageOptions* images = navBar->OptionsImage();
    // One list sits in two settings, so its end has to clear both and leave the third alone. A
    // setting missed here would keep a pointer to a freed object.
    images->SetSmallImages(list);
    images->SetHotSmallImages(list);
    images->SetLargeImages(kept);

    list->Free();
    EXPECT_EQ(images->SmallImages(), nullptr);
    EXPECT_EQ(images->HotSmallImages(), nullptr);
    EXPECT_EQ(images->LargeImages(), kept);

    // The second round shows that the notification is asked for again with a new list and is not
    // used up by the first one freed.
    auto* again = new TCustomImageList(nullptr, 16, 16);
    images->SetSmallImages(again);
    again->Free();
    EXPECT_EQ(images->SmallImages(), nullptr) << "the watch goes on after a list was freed";
}

TEST_F(NavBarTest, AssigningImageOptionsCopiesTheSixLists) {
    TdxNavBar* source = MakeNavBar(false);
    TdxNavBar* target = MakeNavBar(false);
    std::vector<TCustomImageList*> lists;
    // Each kind gets a list of its own, so two settings swapped while copying would show in the
    // comparison below.
    for (int i = 0; i < dxNavBarImageListKindCount; ++i) {
        lists.push_back(new TCustomImageList(form, 16, 16));
        source->OptionsImage()->SetImages(static_cast<TdxNavBarImageListKind>(i), lists.back());
    }
    // The setter copies the settings into the target's own options, which then have to watch the
    // lists for themselves.
    target->SetOptionsImage(source->OptionsImage());
    for (int i = 0; i < dxNavBarImageListKindCount; ++i)
        EXPECT_EQ(target->OptionsImage()->Images(static_cast<TdxNavBarImageListKind>(i)), lists[i]) << i;

    // Index 2 is the kind of the hot small images. The list is freed under both bars, so the
    // target must have asked for the notice when it took the copy.
    lists[2]->Free();
    EXPECT_EQ(target->OptionsImage()->HotSmallImages(), nullptr) << "the copy watches the list too";
}

// ---------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, TheCursorsAreTheBarsOwnAndAssignCopiesAllFive) {
    TdxNavBar* navBar = MakeNavBar();
    // Bar and cursors object show the same settings from two sides: this write goes through the
    // object and is read from the control, and the one for the drag cursor goes the other way.
    navBar->Cursors()->SetCursor(crHandPoint);
    EXPECT_EQ(navBar->Cursor(), crHandPoint) << "the control's cursor changes at once";
    navBar->SetDragCursor(crDrag);
    EXPECT_EQ(navBar->Cursors()->DragCursor(), crDrag);
    // The three cursors not written so far must still hold their defaults.
    EXPECT_EQ(navBar->Cursors()->DragCopyCursor(), dxNavBarDragCopyCursor);
    EXPECT_EQ(navBar->Cursors()->HotTrackedGroupCursor(), crDefault);
    EXPECT_EQ(navBar->Cursors()->HotTrackedLinkCursor(), dxNavBarLinksCursor);

    TdxNavBar* target = MakeNavBar(false);
    // With these the bar holds five different cursors, so a value copied into the wrong place in
    // the target would be noticed.
    navBar->SetDragCopyCursor(crCross);
    navBar->SetHotTrackedGroupCursor(crIBeam);
    navBar->SetHotTrackedLinkCursor(crHelp);
    target->SetCursors(navBar->Cursors());
    // Copying must also change the cursor of the target control itself, as SetCursor does, and not
    // just the stored number.
    EXPECT_EQ(target->Cursor(), crHandPoint);
    EXPECT_EQ(target->DragCursor(), crDrag);
    EXPECT_EQ(target->DragCopyCursor(), crCross);
    EXPECT_EQ(target->HotTrackedGroupCursor(), crIBeam);
    EXPECT_EQ(target->HotTrackedLinkCursor(), crHelp);
}

// ---------------------------------------------------------------------------
// Assign
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, AssignCopiesOptionsThroughTheirSettersAndRefusesOtherClasses) {
    TdxNavBar* source = MakeNavBar(false);
    TdxNavBar* target = MakeNavBar(false);
    // Every value written to the source differs from its default, so an option that was not copied
    // would show in the target as the default.
    source->SetShowGroupCaptions(false);
    source->SetSpaceBetweenGroups(7);
    source->SetNavigationPaneMaxVisibleGroups(2);
    source->OptionsView()->NavigationPane()->SetShowHeader(false);
    source->SetAllowSelectLinks(true);
    source->SetDragDropFlags(fAllowDropGroup);
    source->SetShowLinksHint(true);
    source->OptionsBehavior()->NavigationPane()->SetAdjustWidthByPopup(true);
    source->OptionsBehavior()->NavigationPane()->SetAllowCustomizing(false);
    source->OptionsBehavior()->NavigationPane()->SetCollapsible(true);

    // View and behaviour options are copied by separate calls, and each takes its parts along,
    // such as the settings of the navigation pane below it.
    target->SetOptionsView(source->OptionsView());
    target->SetOptionsBehavior(source->OptionsBehavior());
    EXPECT_FALSE(target->ShowGroupCaptions());
    EXPECT_EQ(target->SpaceBetweenGroups(), 7);
    EXPECT_EQ(target->NavigationPaneMaxVisibleGroups(), 2);
    EXPECT_FALSE(target->OptionsView()->NavigationPane()->ShowHeader());
    EXPECT_TRUE(target->AllowSelectLinks());
    EXPECT_EQ(target->DragDropFlags(), fAllowDropGroup);
    EXPECT_TRUE(target->ShowLinksHint());
    EXPECT_TRUE(target->OptionsBehavior()->NavigationPane()->AdjustWidthByPopup());
    EXPECT_FALSE(target->OptionsBehavior()->NavigationPane()->AllowCustomizing());
    EXPECT_TRUE(target->OptionsBehavior()->NavigationPane()->Collapsible());

    // A part's setter with the part itself changes nothing.
    target->OptionsView()->SetCommon(target->OptionsView()->Common());
    // The value is still the copied false. Had the part been reset before being copied from
    // itself, the default true would be back.
    EXPECT_FALSE(target->ShowGroupCaptions());

    // Three sources are refused: options of another group, no object at all, and the style options
    // for the images. Null gets the same EConvertError as a wrong class.
    EXPECT_THROW(target->OptionsView()->Assign(source->OptionsBehavior()), EConvertError);
    EXPECT_THROW(target->OptionsBehavior()->Common()->Assign(nullptr), EConvertError);
    EXPECT_THROW(target->OptionsImage()->Assign(source->OptionsStyle()), EConvertError);
}

TEST_F(NavBarTest, AssignOfTheCollapseOptionsTakesCollapsedOnlyWhereItMay) {
    TdxNavBar* source = MakeNavBar(false);
    TdxNavBarNavigationPaneBehaviorOptions* from = source->OptionsBehavior()->NavigationPane();
    // Collapsible has to be switched on first, because outside loading SetCollapsed(true) is
    // refused without it.
    from->SetCollapsible(true);
    from->SetCollapsed(true);
    ASSERT_TRUE(from->Collapsed());

    TdxNavBar* target = MakeNavBar(false);
    TdxNavBarNavigationPaneBehaviorOptions* to = target->OptionsBehavior()->NavigationPane();
    // Collapsed is offered while the target still has Collapsible off and is refused; then
    // Collapsible is taken. The target ends with one of the two values, although the source has
    // both.
    to->Assign(from);
    EXPECT_TRUE(to->Collapsible());
    EXPECT_FALSE(to->Collapsed()) << "Collapsed comes before Collapsible and the target was not collapsible";

    // The same call now gives another result, because the first one left Collapsible on. A target
    // that has to take Collapsed in one pass must be collapsible beforehand or be loading.
    to->Assign(from);
    EXPECT_TRUE(to->Collapsed()) << "now it is";
}

TEST_F(NavBarTest, AssigningTheCustomDrawEventsCopiesThemAll) {
    TdxNavBar* source = MakeNavBar(false);
    TdxNavBar* target = MakeNavBar(false);
    // Both handlers raise the same counter, so 2 at the end means that each copied event was
    // called once.
    int calls = 0;
    source->OnCustomDrawBackground() = [&](TObject*, TCanvas*, TdxNavBarViewInfo*, bool&) { ++calls; };
    source->OnCustomDrawNavigationPaneOverflowPanelHint() = [&](TObject*, TCanvas*, TdxNavBarGroup*,
                                                                const std::wstring&, TRect, bool&) { ++calls; };
    // The events are assigned as a group; the two set above arrive together with those that are
    // empty.
    target->SetOnCustomDraw(source->OnCustomDraw());
    bool handled = false;
    // The copied events are called directly, without any painting. Null stands in for the canvas,
    // the view info and the group because these handlers use none of their arguments.
    target->OnCustomDrawBackground()(target, nullptr, nullptr, handled);
    target->OnCustomDrawNavigationPaneOverflowPanelHint()(target, nullptr, nullptr, L"", TRect{}, handled);
    EXPECT_EQ(calls, 2);
    // An event the source never had must stay empty in the target, so that a test for a handler
    // still answers no.
    EXPECT_FALSE(target->OnCustomDrawLink());
}

}  // namespace
