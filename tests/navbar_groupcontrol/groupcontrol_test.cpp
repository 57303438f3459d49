// A group's control and its two option objects, on bars of three groups on
// a shown form: the panel's OriginalHeight against its real height, its
// placement by the view, its making, linking and freeing with its group,
// the parents it accepts, the expansion options with their events and the
// layout each change asks of the bar, and no window or handle left behind.
#include "tests/support/navbartest.h"

#include "ui/navbar/model/dxNavBarCollns.h"

#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The call runs while the program's statics are initialised, ahead of the first test body. The
// bool gives it a place at namespace scope, where a bare call could not stand.
const bool started = navbartest::AddUnitsAndProgramViews();

using navbartest::g_layout;
using navbartest::TCountingPainter;
using navbartest::TViewSwap;
using testsupport::MessageOf;

// Compared whole with the text of the thrown EdxException, so its wording must stay as it is, odd
// grammar included.
const wchar_t* const InvalidParent = L"Invalid the TdxNavBarGroupControl parent or group.";

// A rectangle as text, for comparisons with readable failures.
std::string Text(const TRect& r) {
    // The two last numbers are edges, not sizes: {5, 10, 185, 60} reads "(5, 10, 185, 60)" and is
    // 180 wide and 50 high.
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Hears of the end of every component it watches.
class TEndWatcher : public TComponent {
    AE_CLASS(TEndWatcher, TComponent)
public:
    // Made without an owner, so the form does not free it; TearDown does.
    TEndWatcher() : TComponent(nullptr) {}
    // FreeNotification makes the component call Notification below with opRemove when it is
    // destroyed, even though the watcher is not its owner.
    void Watch(TComponent* component) { component->FreeNotification(this); }
    // Compares addresses and never follows them, because a component asked about here may already
    // be gone.
    bool Ended(const TComponent* component) const {
        for (const TComponent* c : ended_)
            if (c == component) return true;
        return false;
    }
    // The base class handles the notice first. Insertions are passed over, since the list holds
    // ends alone.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove) ended_.push_back(component);
    }

private:
    // Addresses kept for comparison; what they pointed to is being destroyed when they are stored
    // and must not be read through them.
    std::vector<const TComponent*> ended_;
};

// A shown form; bars of three groups on it, each with its window. The bars'
// view leaves the panels where they are, so that the panel's own rules
// show (the placement by the layout is tested with the layout).
class GroupControlTest : public ::testing::Test {
protected:
    // The view is swapped before a bar is made, so the bars of each test get the counting painter
    // from the start. The form has to be shown, because IsWindowVisible is true for a panel only
    // if its parent windows are visible too.
    void SetUp() override {
        swap.emplace(0, TCountingPainter::StaticClass());
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        form->Show();
    }
    // The form goes first and takes the bars and panels it owns with it, while the watcher and the
    // fixture's view swap still exist.
    void TearDown() override {
        TObject::Free(form);
        TObject::Free(watcher);
        swap.reset();
    }

    // The form owns the bar, so a test may leave it to TearDown. Tests that go through a table
    // free it themselves, to start each case with a fresh one. The parent is set before
    // HandleNeeded, since a child window needs its parent's window.
    TdxNavBar* MakeNavBar() {
        auto* navBar = new TdxNavBar(form);
        navBar->SetParent(form);
        navBar->SetBounds(0, 0, 200, 400);
        navBar->HandleNeeded();
        for (int i = 0; i < 3; ++i) navBar->Groups()->Add();
        return navBar;
    }
    // A bar whose first group uses a control.
    TdxNavBarGroupControl* MakeControl(TdxNavBar*& navBar) {
        // navBar is filled for the caller, whose pointer may come in null. Turning UseControl on
        // is what makes the panel, so the returned pointer is the group's own control and ends
        // when the group stops using it or the bar is freed.
        navBar = MakeNavBar();
        TdxNavBarGroup* group = navBar->Groups()->Items(0);
        group->SetUseControl(true);
        return group->Control();
    }

    // Optional so that SetUp and TearDown decide when the swap begins and ends, rather than the
    // fixture's construction and destruction.
    std::optional<TViewSwap> swap;
    TCustomForm* form = nullptr;
    TEndWatcher* watcher = new TEndWatcher;
};

// ---------------------------------------------------------------------------
// Heights and placement
// ---------------------------------------------------------------------------

TEST_F(GroupControlTest, AnyHeightGivenOutsidePlacementBecomesTheOriginalHeight) {
    // One action on a fresh panel and the state it must leave. Act gets the bar as well, for the
    // cases that resize it.
    struct TCase {
        const char* Name;
        std::function<void(TdxNavBarGroupControl*, TdxNavBar*)> Act;
        int OriginalHeight;  // -1: the one the panel had before
        std::optional<TRect> Bounds;  // none: the ones it had before
        bool Visible;
    };
    // 50 high, a height no case expects as OriginalHeight, so a placement that wrongly stored its
    // height would show.
    const TRect placed{5, 10, 185, 60};
    // Three rules run through the table. A height set from outside is stored as OriginalHeight,
    // one given by PlaceInGroup is not. A hidden panel stores the new height but keeps its bounds.
    // An original height of 0 or less is ignored, leaving both the stored and the real height
    // alone.
    const std::vector<TCase> cases{
        {"Height 120 at run time", [](auto* c, auto*) { c->SetHeight(120); }, 120, TRect{0, 0, 185, 120}, true},
        {"Height 120 while placed at another height",
         [&](auto* c, auto*) {
             // Placement makes the real height 50 and leaves OriginalHeight alone. The 120 that
             // follows changes both and keeps the top edge, so the bottom becomes 10 + 120 = 130.
             c->PlaceInGroup(placed, true);
             c->SetHeight(120);
         },
         120, TRect{5, 10, 185, 130}, true},
        {"placed and shown", [&](auto* c, auto*) { c->PlaceInGroup(placed, true); }, -1, placed, true},
        {"placed while hidden and shown",
         [&](auto* c, auto*) {
             // Hidden first, so that the expected visibility can come from nothing but the
             // placement's second argument.
             c->Hide();
             c->PlaceInGroup(placed, true);
         },
         -1, placed, true},
        {"placed and hidden", [&](auto* c, auto*) { c->PlaceInGroup(placed, false); }, -1, placed, false},
        {"bounds given to a hidden panel",
         [](auto* c, auto*) {
             // Of the bounds given next, just the height 77 is taken, as OriginalHeight; position,
             // width and real height stay as they were.
             c->Hide();
             c->SetBounds(1, 2, 30, 77);
         },
         77, std::nullopt, false},
        {"original height 90", [](auto* c, auto*) { c->SetOriginalHeight(90); }, 90, TRect{0, 0, 185, 90}, true},
        {"original height 0", [](auto* c, auto*) { c->SetOriginalHeight(0); }, -1, std::nullopt, true},
        {"original height -5", [](auto* c, auto*) { c->SetOriginalHeight(-5); }, -1, std::nullopt, true},
        {"original height while loading",
         [](auto* c, auto*) {
             // While the panel is loading, the value is stored without resizing it. The bounds are
             // compared after the bracket's scope has ended, so its end must not resize the panel
             // either.
             TLoadingBracket loading(c);
             c->SetOriginalHeight(200);
         },
         200, std::nullopt, true},
        {"scaled by 2 / 1",
         [](auto* c, auto*) {
             // The visible panel takes 60 as its real height too. Once hidden, scaling by 2 / 1
             // turns the stored height into 60 * 2 / 1 = 120, while the bounds keep a height of
             // 60.
             c->SetOriginalHeight(60);
             c->Hide();
             c->ChangeScale(2, 1);
         },
         120, TRect{0, 0, 185, 60}, false},
        {"scaled by 2 / 1 while loading a form without a height",
         [](auto* c, auto*) {
             // The same steps as the case before, but the panel is loading when it is scaled, so
             // the stored 60 is not doubled.
             c->SetOriginalHeight(60);
             c->Hide();
             TLoadingBracket loading(c);
             c->ChangeScale(2, 1);
         },
         60, TRect{0, 0, 185, 60}, false},
        {"aligned to the client", [](auto* c, auto*) { c->SetAlign(alClient); }, -1, std::nullopt, true},
        {"aligned to the client, the bar resized",
         [](auto* c, auto* n) {
             // The alignment has no effect on the bounds: neither setting it nor growing the bar
             // from 200 x 400 to 250 x 450 moves or stretches the panel.
             c->SetAlign(alClient);
             n->SetBounds(0, 0, 250, 450);
         },
         -1, std::nullopt, true},
        {"anchored to four sides, the bar resized",
         [](auto* c, auto* n) {
             // Ordinary anchoring to four sides would add the bar's growth of 50 to the panel's
             // width and height; here the bounds must not change.
             c->SetAnchors(akLeft | akTop | akRight | akBottom);
             n->SetBounds(0, 0, 250, 450);
         },
         -1, std::nullopt, true},
    };
    for (const TCase& c : cases) {
        TdxNavBar* navBar = nullptr;
        TdxNavBarGroupControl* control = MakeControl(navBar);
        ASSERT_NE(control, nullptr);
        // Read before the action, because -1 and an empty Bounds mean these values and not fixed
        // numbers.
        const int originalHeight = control->OriginalHeight();
        const TRect bounds = control->BoundsRect();
        c.Act(control, navBar);
        EXPECT_EQ(control->OriginalHeight(), c.OriginalHeight == -1 ? originalHeight : c.OriginalHeight) << c.Name;
        EXPECT_EQ(Text(control->BoundsRect()), Text(c.Bounds.value_or(bounds))) << c.Name;
        EXPECT_EQ(control->Visible(), c.Visible) << c.Name;
        // Freeing the bar frees its panel as well, although the form owns the panel, so the next
        // case starts without leftovers.
        navBar->Free();
    }
}

TEST_F(GroupControlTest, ANewPanelKeepsItsFirstHeightAsOriginalHeight) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    EXPECT_EQ(control->OriginalHeight(), control->Height());
    EXPECT_GT(control->OriginalHeight(), 0);
    EXPECT_EQ(control->BevelOuter(), bvNone);
    EXPECT_EQ(control->Color(), clBtnFace);
    EXPECT_FALSE(control->ParentBackground());
    EXPECT_TRUE(control->DoubleBuffered());
}

TEST_F(GroupControlTest, MinHeightIsTheLeastHeightTheConstraintsLeave) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    EXPECT_EQ(control->MinHeight(), 0);
    // The constraint alone sets MinHeight. The 50 asked for next lies below it and is raised to
    // 120.
    control->Constraints()->SetMinHeight(120);
    control->SetHeight(50);
    EXPECT_EQ(control->MinHeight(), 120);
    EXPECT_EQ(control->Height(), 120);
}

TEST_F(GroupControlTest, AHeightOrVisibilityGivenOutsidePlacementRebuildsTheBarAndPlacementDoesNot) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    // Making the panel asks for layouts of its own, which must not be counted here.
    g_layout.ResetCounts();
    control->PlaceInGroup(TRect{0, 30, 200, 90}, true);
    // Leaves the panel hidden, so that the Show below is a real change of visibility.
    control->PlaceInGroup(TRect{0, 30, 200, 90}, false);
    EXPECT_EQ(g_layout.Creates, 0) << "placement";
    control->Show();
    // A lower bound, since one change may ask for more than one rebuild.
    EXPECT_GE(g_layout.Creates, 1) << "shown";
    // Clears what Show caused, so the new height is judged by itself.
    g_layout.ResetCounts();
    control->SetHeight(140);
    EXPECT_GE(g_layout.Creates, 1) << "a new height";
}

// ---------------------------------------------------------------------------
// Making, linking and freeing
// ---------------------------------------------------------------------------

TEST_F(GroupControlTest, UsingOrShowingAControlMakesOneNamedAfterTheGroup) {
    // Either setter alone must lead to the same result: a panel made, with UseControl and
    // ShowControl both on.
    struct TCase {
        const char* Name;
        std::function<void(TdxNavBarGroup*)> Act;
    };
    const std::vector<TCase> cases{
        {"ShowControl", [](auto* g) { g->SetShowControl(true); }},
        {"UseControl", [](auto* g) { g->SetUseControl(true); }},
    };
    for (const TCase& c : cases) {
        TdxNavBar* navBar = MakeNavBar();
        TdxNavBarGroup* group = navBar->Groups()->Items(1);
        c.Act(group);
        TdxNavBarGroupControl* control = group->Control();
        ASSERT_NE(control, nullptr) << c.Name;
        EXPECT_EQ(control->Name(), group->Name() + L"Control") << c.Name;
        // Owner and parent differ: the form owns the panel, which puts its name among the form's
        // components, and the bar is its parent window.
        EXPECT_EQ(control->Owner(), form) << c.Name;
        EXPECT_EQ(control->Parent(), navBar) << c.Name;
        EXPECT_EQ(control->Group(), group) << c.Name;
        EXPECT_TRUE(group->UseControl()) << c.Name;
        EXPECT_TRUE(group->ShowControl()) << c.Name;
        EXPECT_TRUE(IsWindowVisible(control->Handle())) << c.Name;
        navBar->Free();
    }
}

TEST_F(GroupControlTest, HidingTheControlKeepsItAndNotUsingItFreesItWithWhatItHolds) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    TdxNavBarGroup* group = control->Group();
    // Owned by the form but parented by the panel, so its end below comes from its parent being
    // destroyed and not from its owner.
    auto* inner = new TPanel(form);
    inner->SetParent(control);
    watcher->Watch(control);
    watcher->Watch(inner);

    // Turning ShowControl off leaves the panel and UseControl as they are; turning UseControl off
    // below ends the panel and clears ShowControl too.
    group->SetShowControl(false);
    EXPECT_EQ(group->Control(), control);
    EXPECT_TRUE(group->UseControl());

    group->SetUseControl(false);
    EXPECT_EQ(group->Control(), nullptr);
    EXPECT_FALSE(group->ShowControl());
    EXPECT_TRUE(watcher->Ended(control));
    EXPECT_TRUE(watcher->Ended(inner));
}

TEST_F(GroupControlTest, ASecondCreateControlKeepsTheControl) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    // A second panel made and then dropped from the group would still be owned by the form, and
    // this count would reveal it.
    const int components = form->ComponentCount();
    control->Group()->CreateControl();
    EXPECT_EQ(navBar->Groups()->Items(0)->Control(), control);
    EXPECT_EQ(form->ComponentCount(), components);
}

TEST_F(GroupControlTest, DetachingLeavesThePanelAndAttachingLinksBothWays) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    TdxNavBarGroup* first = navBar->Groups()->Items(0);
    TdxNavBarGroup* second = navBar->Groups()->Items(1);
    TdxNavBarGroup* third = navBar->Groups()->Items(2);
    watcher->Watch(control);

    // Clears the link on both sides and nothing else: the panel lives on, still a child of the
    // bar, and can be attached again.
    first->DetachControl();
    EXPECT_EQ(first->Control(), nullptr);
    EXPECT_EQ(control->Group(), nullptr);
    EXPECT_FALSE(watcher->Ended(control));
    EXPECT_EQ(control->Parent(), navBar);

    second->AttachControl(control);
    EXPECT_EQ(second->Control(), control);
    EXPECT_EQ(control->Group(), second);

    // Attached to another group, the panel leaves the one it had.
    third->AttachControl(control);
    EXPECT_EQ(third->Control(), control);
    EXPECT_EQ(second->Control(), nullptr);
    EXPECT_EQ(control->Group(), third);

    // A panel on another bar is not taken.
    TdxNavBar* other = MakeNavBar();
    // The refusal is silent: no exception, and the panel keeps the group it had.
    other->Groups()->Items(0)->AttachControl(control);
    EXPECT_EQ(other->Groups()->Items(0)->Control(), nullptr);
    EXPECT_EQ(control->Group(), third);
}

TEST_F(GroupControlTest, APanelFreedFromOutsideStopsItsGroupUsingAControl) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    TdxNavBarGroup* group = control->Group();
    // Freed without going through the group, which must drop its pointer and turn both options off
    // by itself.
    control->Free();
    EXPECT_EQ(group->Control(), nullptr);
    EXPECT_FALSE(group->UseControl());
    EXPECT_FALSE(group->ShowControl());

    // Nor does a group keep a panel it was only given.
    group->SetUseControl(true);
    TdxNavBarGroupControl* given = group->Control();
    group->DetachControl();
    // The panel is detached by now, so turning use off does not free it and given stays valid for
    // the lines below.
    group->SetUseControl(false);
    TdxNavBarGroup* other = navBar->Groups()->Items(1);
    other->AttachControl(given);
    ASSERT_EQ(other->Control(), given);
    given->Free();
    EXPECT_EQ(other->Control(), nullptr);
}

TEST_F(GroupControlTest, AControlWhoseNameIsTakenIsNotMade) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    TdxNavBarGroup* group = control->Group();
    // The detached panel stays on the form and keeps its name, made of the group's name and
    // "Control". CreateControl then asks for the same name under the same owner, which raises
    // EComponentError.
    group->DetachControl();
    // Counted after detaching, so it includes the old panel. The same count after the throw shows
    // that the half-made one was removed.
    const int components = form->ComponentCount();
    EXPECT_THROW(group->CreateControl(), EComponentError);
    EXPECT_EQ(group->Control(), nullptr);
    EXPECT_EQ(form->ComponentCount(), components);
}

TEST_F(GroupControlTest, TheControlHidesAndShowsWithItsGroup) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    TdxNavBarGroup* group = control->Group();
    group->SetVisible(false);
    EXPECT_FALSE(control->Visible());
    // The window is asked too, because the property could change without the window following.
    EXPECT_FALSE(IsWindowVisible(control->Handle()));
    group->SetVisible(true);
    EXPECT_TRUE(control->Visible());
    EXPECT_TRUE(IsWindowVisible(control->Handle()));
}

TEST_F(GroupControlTest, AGroupLoadedWithoutAControlNeitherUsesNorShowsOne) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* group = navBar->Groups()->Items(0);
    {
        // While the group loads, UseControl is just noted and no panel is made. When loading
        // finishes with no panel attached, the group takes the option back.
        TLoadingBracket loading(group);
        group->SetUseControl(true);
        EXPECT_TRUE(group->UseControl());
        EXPECT_EQ(group->Control(), nullptr) << "made while loading";
        loading.Finish();
    }
    EXPECT_FALSE(group->UseControl());
    EXPECT_FALSE(group->ShowControl());
    EXPECT_EQ(group->Control(), nullptr);
}

TEST_F(GroupControlTest, ControlOptionsAreCopiedThroughTheirSetters) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* source = navBar->Groups()->Items(0);
    TdxNavBarGroup* target = navBar->Groups()->Items(1);
    source->OptionsGroupControl()->SetAllowControlResizing(true);
    source->SetUseControl(true);
    // Copying UseControl through its setter makes the target a panel of its own, so the two groups
    // never share one.
    target->SetOptionsGroupControl(source->OptionsGroupControl());
    EXPECT_TRUE(target->OptionsGroupControl()->AllowControlResizing());
    EXPECT_TRUE(target->UseControl());
    EXPECT_TRUE(target->ShowControl());
    ASSERT_NE(target->Control(), nullptr) << "made by the setter";
    EXPECT_NE(target->Control(), source->Control());
}

// ---------------------------------------------------------------------------
// Parents
// ---------------------------------------------------------------------------

TEST_F(GroupControlTest, APanelTakesOnlyItsGroupsBarOrNoParent) {
    TdxNavBar* navBar = nullptr;
    TdxNavBarGroupControl* control = MakeControl(navBar);
    TdxNavBar* other = MakeNavBar();
    // The form is the bar's own parent and the other bar is of the right class, yet both are
    // refused: it has to be the bar that holds the panel's group.
    for (TWinControl* parent : std::vector<TWinControl*>{form, other}) {
        EXPECT_EQ(MessageOf<EdxException>([&] { control->SetParent(parent); }), InvalidParent);
        EXPECT_EQ(control->Parent(), navBar);
    }
    // Having no parent does not break the link to the group, which is why the same bar is accepted
    // again right after.
    control->SetParent(nullptr);
    EXPECT_EQ(control->Parent(), nullptr);
    control->SetParent(navBar);
    EXPECT_EQ(control->Parent(), navBar);

    // The parent is taken away while the panel still has its group. The bar accepted a moment ago
    // is then refused, because without a group there is no bar to match.
    control->SetParent(nullptr);
    control->Group()->DetachControl();
    EXPECT_EQ(MessageOf<EdxException>([&] { control->SetParent(navBar); }), InvalidParent) << "without a group";
    EXPECT_EQ(control->Parent(), nullptr);
}

// ---------------------------------------------------------------------------
// Expansion
// ---------------------------------------------------------------------------

TEST_F(GroupControlTest, ExpandingAndCollapsingFireTheirEventsOnChangesOnly) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* group = navBar->Groups()->Items(1);
    std::vector<std::string> events;
    group->OnCollapsed = [&](TObject* sender) { events.push_back(sender == group ? "collapsed" : "?"); };
    group->OnExpanded = [&](TObject* sender) { events.push_back(sender == group ? "expanded" : "?"); };
    // A new group is already expanded, so this changes nothing: no event fires and no group is
    // recorded as the last one expanded.
    group->SetExpanded(true);
    EXPECT_TRUE(events.empty()) << "the value held";
    EXPECT_EQ(navBar->Groups()->LastExpandedGroup(), nullptr);
    // Collapsing fires its event but does not record the group; the real expansion that follows
    // does.
    group->SetExpanded(false);
    EXPECT_EQ(navBar->Groups()->LastExpandedGroup(), nullptr);
    group->SetExpanded(true);
    EXPECT_EQ(events, (std::vector<std::string>{"collapsed", "expanded"}));
    EXPECT_EQ(navBar->Groups()->LastExpandedGroup(), group);
    group->SetExpanded(true);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(GroupControlTest, EachExpansionValueAsksTheLayoutItNeeds) {
    // What a change may ask of the layout. None means no create and no calculate, Recalculate
    // means no create and exactly one calculate, and Rebuild means at least one create, with
    // calculates left unchecked.
    enum TLayout { None, Recalculate, Rebuild };
    struct TCase {
        const char* Name;
        // The state the group is put in before Act. UseRestSpace needs it, as it asks for a
        // rebuild when the group is expanded and for nothing when it is collapsed.
        bool Expanded;
        std::function<void(TdxNavBarGroup*)> Act;
        TLayout Layout;
    };
    const std::vector<TCase> cases{
        {"Expandable", true, [](auto* g) { g->SetExpandable(false); }, None},
        {"ShowExpandButton", true, [](auto* g) { g->SetShowExpandButton(false); }, Recalculate},
        {"Expanded", true, [](auto* g) { g->SetExpanded(false); }, Rebuild},
        {"UseRestSpace, expanded", true, [](auto* g) { g->SetUseRestSpace(true); }, Rebuild},
        {"UseRestSpace, collapsed", false, [](auto* g) { g->SetUseRestSpace(true); }, None},
        {"AllowControlResizing", true, [](auto* g) { g->OptionsGroupControl()->SetAllowControlResizing(true); },
         Rebuild},
    };
    for (const TCase& c : cases) {
        TViewSwap swap(0, TCountingPainter::StaticClass());
        TdxNavBar* navBar = MakeNavBar();
        TdxNavBarGroup* group = navBar->Groups()->Items(2);
        group->SetExpanded(c.Expanded);
        // Comes after SetExpanded, whose own rebuild in the collapsed case would otherwise be
        // counted.
        g_layout.ResetCounts();
        c.Act(group);
        EXPECT_EQ(g_layout.Creates > 0, c.Layout == Rebuild) << c.Name;
        if (c.Layout != Rebuild) {
            EXPECT_EQ(g_layout.Calculates, c.Layout == Recalculate ? 1 : 0) << c.Name;
        }
        navBar->Free();
    }
}

TEST_F(GroupControlTest, ExpansionOptionsCopyExpandableDirectlyAndTheRestThroughTheirSetters) {
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarGroup* source = navBar->Groups()->Items(0);
    TdxNavBarGroup* target = navBar->Groups()->Items(1);
    // Each of the three is set to the opposite of what the target holds, so a value that is not
    // copied shows.
    source->SetExpandable(false);
    source->SetShowExpandButton(false);
    source->SetExpanded(false);
    // The target starts out expanded, so it has to collapse first for the expansion to count as a
    // change and make it the last expanded group.
    target->SetExpanded(false);
    target->SetExpanded(true);
    ASSERT_EQ(navBar->Groups()->LastExpandedGroup(), target);
    bool collapsed = false;
    // Set after the preparation, whose own collapse would otherwise raise the flag before the
    // copy.
    target->OnCollapsed = [&](TObject*) { collapsed = true; };

    target->SetOptionsExpansion(source->OptionsExpansion());
    EXPECT_FALSE(target->Expandable());
    EXPECT_FALSE(target->Expanded());
    EXPECT_FALSE(target->ShowExpandButton());
    EXPECT_TRUE(collapsed) << "Expanded through its setter";

    // Assigning a group its own options must not reset them before they are read.
    target->SetOptionsExpansion(target->OptionsExpansion());
    EXPECT_FALSE(target->Expanded()) << "its own options";
}

// ---------------------------------------------------------------------------
// Windows and handles
// ---------------------------------------------------------------------------

TEST_F(GroupControlTest, BarsWithGroupControlsLeaveNoWindowOrHandleBehind) {
    // One full life of a bar with three panels, placed at tops 0, 40 and 80 and 30 high each, so
    // they do not overlap.
    const auto makeAndFree = [&] {
        TdxNavBar* navBar = MakeNavBar();
        for (int i = 0; i < 3; ++i) {
            TdxNavBarGroup* group = navBar->Groups()->Items(i);
            group->SetUseControl(true);
            group->Control()->PlaceInGroup(TRect{0, 40 * i, 200, 40 * i + 30}, true);
        }
        // Lets the waiting messages be handled while the windows still exist, so the round covers
        // more than making and freeing.
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        navBar->Free();
    };
    // A first round before counting, so that what is made once and kept for later use is not taken
    // for a leak.
    makeAndFree();
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    // With a hundred rounds, even one handle lost in each would put the count off by 100.
    for (int i = 0; i < 100; ++i) makeAndFree();
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
    // The panels belong to the form, so a zero here shows that they went with their bars and did
    // not stay behind as components.
    EXPECT_EQ(form->ComponentCount(), 0);
}

}  // namespace
