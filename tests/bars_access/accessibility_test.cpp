// The accessibility helpers of the bars: the base's key tips, arrow and Tab
// navigation on hand-made trees of fixed rectangles, and the helpers of real
// dock sites, toolbars (docked, vertical and floating with caption buttons),
// menus, links and item controls on the toolbar form, with a stand-in
// navigation controller that records the selection.
#include "ui/bars/access/dxBarAccessibility.h"

#include "../support/helpertree.h"
#include "../support/toolbarfixture.h"

#include "../support/barsenvironment.h"
#include "platform/rtl/shortcuts.h"
#include "ui/bars/manager/model/dxBarCaptionButtons.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/core/dxCore.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Exercises key tips, arrow and Tab navigation, selection, state and lifetime of accessibility
// helpers, first on trees built in memory and then on live bar windows. Tests that look at
// selection or keyboard mode install a recorder as the global navigation controller, drive a
// helper and then read back what it reported. Tests on real bars build a form fixture first and
// let the application go idle, or activate it, before asking for item controls, because helpers
// and rectangles are taken from the laid-out windows. The recorder is declared after the fixture,
// so it is removed before the form goes away. The final part swaps in a helper class that counts
// its constructions and destructions to prove that closing menus and freeing bars leaves none
// behind.
static const bool barsStarted = testsupport::AddBarsEnvironment();

using toolbar_fixture::Fixture;
using toolbar_fixture::PumpApplicationUntilIdle;
using toolbar_fixture::Window;

namespace {

// ---------------------------------------------------------------------------
// The stand-in navigation controller
// ---------------------------------------------------------------------------

// Keeps the selection as the helpers set it and forgets objects as the
// controller does: a forgotten object is no longer selected, and neither is
// the selected object when the forgotten one was its parent.
class TRecordingController : public IdxBarNavigationController {
public:
    // The old controller is read in the initialiser, before this object takes its place, and the
    // destructor puts it back. Recorders must therefore end in the reverse order of their
    // creation, which declaring them as locals guarantees.
    TRecordingController() : previous_(dxBarNavigationController()) { dxBarSetNavigationController(this); }
    ~TRecordingController() { dxBarSetNavigationController(previous_); }

    // Borrowed pointers, compared by the tests but not owned. They are kept as a pair:
    // SetSelection writes both, and ForgetObject clears both even when only one of them matches.
    IdxBarAccessibilityHelper* selected = nullptr;
    IdxBarAccessibilityHelper* parent = nullptr;
    // Grows with each ForgetObject call, whether or not the object was selected, so a test can ask
    // about an object after it is gone.
    std::vector<IdxBarAccessibilityHelper*> forgotten;
    int endedKeyboardMode = 0;
    // Doubles as the answer to KeyTipsShown, so a test can pretend that key tips are on screen by
    // storing any non-null helper here.
    IdxBarAccessibilityHelper* keyTipsShown = nullptr;
    bool keyTipsPending = false;

    IdxBarAccessibilityHelper* GetSelectedObject() override { return selected; }
    void SetSelection(IdxBarAccessibilityHelper* object, IdxBarAccessibilityHelper* objectParent) override {
        selected = object;
        parent = objectParent;
    }
    void ForgetObject(IdxBarAccessibilityHelper* object) override {
        forgotten.push_back(object);
        if (object == selected || object == parent) selected = parent = nullptr;
    }
    // The old object is unselected before the new one is selected, and is told which object
    // follows. oldObject may be null, while newObject is used without a test and must not be.
    void ChangeSelection(bool byTab, IdxBarAccessibilityHelper* newObject,
                         IdxBarAccessibilityHelper* oldObject) override {
        if (oldObject) oldObject->Unselect(newObject);
        newObject->Select(byTab);
    }
    void HandleKey(WORD, TShiftState, IdxBarAccessibilityHelper*, IdxBarAccessibilityHelper*) override {}
    void ShowKeyTips(IdxBarAccessibilityHelper* container, const std::wstring&) override { keyTipsShown = container; }
    void EndKeyboardMode() override { ++endedKeyboardMode; }
    bool IsKeyTipsPending() const override { return keyTipsPending; }
    bool KeyTipsShown() const override { return keyTipsShown != nullptr; }
    bool IsNavigatingBarWindow(TCustomdxBarControl*) override { return false; }
    void LeaveNavigationMode() override {}
    void StopKeyTipsWaiting(bool) override {}
    // Compares addresses only and does not touch the object, so the question stays valid for a
    // helper that has already been released.
    bool Forgot(IdxBarAccessibilityHelper* object) const {
        return std::find(forgotten.begin(), forgotten.end(), object) != forgotten.end();
    }

private:
    IdxBarNavigationController* previous_;
};

// ---------------------------------------------------------------------------
// Hand-made trees
// ---------------------------------------------------------------------------

// An object with a fixed screen rectangle, its own visibility and
// selectability, an assigned key tip and children it owns.
class TFakeHelper : public THelperTree<TFakeHelper> {
public:
    explicit TFakeHelper(const TRect& r, bool selectable = true, std::wstring keyTip = L"")
        : rect(r), selectable_(selectable), keyTip_(std::move(keyTip)) {}

    // The new child is owned by this object. The returned pointer is borrowed, and is valid as
    // long as the tree it was added to.
    TFakeHelper* Add(const TRect& r, bool selectable = true, std::wstring keyTip = L"") {
        return AddChild(std::make_unique<TFakeHelper>(r, selectable, std::move(keyTip)));
    }

    TRect rect;
    bool visible = true;

    // Visibility is inherited: an object is shown only if its own flag is set and its parent, when
    // it has one, is visible too. Clearing the flag on a group hides its leaves without changing
    // theirs.
    int ElementState(int) override {
        const bool shown = visible && (!parent_ || parent_->IsVisible());
        return shown ? 0 : STATE_SYSTEM_INVISIBLE;
    }
    TRect ElementScreenRect(int) override { return rect; }
    // An invisible object is not selectable whatever it was built with, so hiding a subtree also
    // takes its leaves out of arrow, Tab and default selection.
    bool IsSelectable() override { return selectable_ && IsVisible(); }
    std::wstring GetAssignedKeyTip() override { return keyTip_; }

private:
    bool selectable_;
    std::wstring keyTip_;
};

// Copies the texts out in list order, so a whole result can be compared with one expected vector.
std::vector<std::wstring> TextsOf(const std::vector<TdxBarKeyTipData*>& list) {
    std::vector<std::wstring> texts;
    for (TdxBarKeyTipData* data : list) texts.push_back(data->KeyTip);
    return texts;
}

// The lists hold raw pointers that the tests must delete. Clearing afterwards lets the same vector
// be used for another collection without leftover entries.
void FreeAll(std::vector<TdxBarKeyTipData*>& list) {
    for (TdxBarKeyTipData* data : list) delete data;
    list.clear();
}

// Turns a rectangle into an array that one EXPECT_EQ can compare and print, giving all four edges
// on a failure.
std::array<LONG, 4> Edges(const TRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TdxBarAccessibilityHelper* Of(IdxBarAccessibilityHelper* object) {
    return TdxBarAccessibilityHelper::BarHelperOf(object);
}

}  // namespace

// ---------------------------------------------------------------------------
// Key tips
// ---------------------------------------------------------------------------

TEST(BarKeyTips, MakeKeyTipsDistinctNumbersCollisionsAndPrefixes) {
    struct Case {
        const char* name;
        std::vector<std::wstring> tips;
        std::vector<std::wstring> expected;
    };
    std::vector<std::wstring> tenS(10, L"S");
    std::vector<std::wstring> tenNumbered;
    // With ten equal tips the numbers need two digits, hence S01 to S10. Unpadded, S1 would be a
    // prefix of S10 and could not be told apart while typing.
    for (int i = 1; i <= 10; ++i) tenNumbered.push_back(i < 10 ? L"S0" + std::to_wstring(i) : L"S10");
    // A tip that is the beginning of another is as ambiguous as an equal one. F begins F1, so F is
    // numbered to F1; that now equals the second tip, and numbering the pair again gives F11 and
    // F12. With two groups, A, B, A, B, each group counts from 1 and the list order is kept.
    const std::vector<Case> cases = {
        {"three equal tips", {L"S", L"S", L"S"}, {L"S1", L"S2", L"S3"}},
        {"ten equal tips are padded", tenS, tenNumbered},
        {"a lone prefix and then the collision it makes", {L"F", L"F1"}, {L"F11", L"F12"}},
        {"case matters", {L"f", L"F"}, {L"f", L"F"}},
        {"distinct tips stay", {L"A", L"B", L"CD"}, {L"A", L"B", L"CD"}},
        {"two collision groups", {L"A", L"B", L"A", L"B"}, {L"A1", L"B1", L"A2", L"B2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TdxBarKeyTipData*> list;
        for (const std::wstring& tip : c.tips) {
            list.push_back(new TdxBarKeyTipData);
            list.back()->KeyTip = tip;
        }
        // The tips are rewritten in place through the pointers, so the list keeps its length and
        // order and can be passed straight into the second run.
        dxBarMakeKeyTipsDistinct(list);
        EXPECT_EQ(c.expected, TextsOf(list));
        // A second run finds nothing to change.
        dxBarMakeKeyTipsDistinct(list);
        EXPECT_EQ(c.expected, TextsOf(list));
        FreeAll(list);
    }
}

// Expected order is that of the tree, depth first. ABCD is cut to ABC, the two S leaves in the
// group become S1 and S2, H is left out because its group is hidden, and the leaf without an
// assigned tip still gets an entry, which makes four.
TEST(BarKeyTips, CollectKeyTipsCutsToThreeCharactersAndSkipsInvisibleSubtrees) {
    TFakeHelper root(TRect{0, 0, 300, 100}, false);
    root.Add(TRect{0, 0, 10, 10}, true, L"ABCD");
    TFakeHelper* group = root.Add(TRect{0, 20, 100, 40}, false);
    group->Add(TRect{0, 20, 10, 40}, true, L"S");
    group->Add(TRect{10, 20, 20, 40}, true, L"S");
    TFakeHelper* hidden = root.Add(TRect{0, 50, 100, 60}, false);
    hidden->Add(TRect{0, 50, 10, 60}, true, L"H");
    // Only the group's flag is cleared; the leaf with tip H keeps its own flag set, so its absence
    // from the result shows that the state of the ancestors counts.
    hidden->visible = false;
    root.Add(TRect{20, 0, 30, 10}, true);  // no key tip of its own: the base's default is empty

    std::vector<TdxBarKeyTipData*> list;
    root.CollectKeyTips(list);
    EXPECT_EQ((std::vector<std::wstring>{L"ABC", L"S1", L"S2", L""}), TextsOf(list));
    for (TdxBarKeyTipData* data : list) EXPECT_TRUE(data->Visible);
    FreeAll(list);

    // Nothing is collected under an invisible root.
    root.visible = false;
    // The list was emptied by FreeAll, so an empty list here means that this call added nothing.
    root.CollectKeyTips(list);
    EXPECT_TRUE(list.empty());
}

TEST(BarKeyTips, KeyTipsEscapeShowsTheContainerAboveOrEndsKeyboardMode) {
    TRecordingController controller;
    TFakeHelper root(TRect{0, 0, 100, 100}, true);  // selectable: a key-tip container
    // Not selectable, so the search for a key-tip container passes over it and goes on up to root.
    TFakeHelper* middle = root.Add(TRect{0, 0, 50, 50}, false);
    TFakeHelper* leaf = middle->Add(TRect{0, 0, 10, 10});
    EXPECT_EQ(&root, leaf->FindKeyTipContainer());
    EXPECT_EQ(nullptr, root.FindKeyTipContainer());

    // A container exists above the leaf, so Escape selects the leaf and keyboard mode goes on. The
    // root has none above it, and there Escape ends keyboard mode instead.
    leaf->KeyTipsEscape();
    EXPECT_EQ(leaf->AsBarHelper(), controller.selected);
    EXPECT_EQ(0, controller.endedKeyboardMode);
    root.KeyTipsEscape();
    EXPECT_EQ(1, controller.endedKeyboardMode);
}

// The File menu opened by a click on its title on the menu bar; nil when
// it did not open.
TdxBarSubMenuControl* ClickFileMenuOpen(Fixture& f) {
    TdxBarControl* bar = Window(f.menu);
    const TRect title = f.LinkRect(f.menu, 0);
    // Aims at the centre of the title's rectangle, so the click lands on the link whatever width
    // its caption takes.
    if (!f.ClickAt(bar, TPoint{(title.left + title.right) / 2, (title.top + title.bottom) / 2})) return nullptr;
    // The cast gives null both when the links have no bar control and when it is of another class,
    // so callers need only the one null test.
    return dynamic_cast<TdxBarSubMenuControl*>(f.file->ItemLinks()->BarControl());
}

// Esc in the key tips of a menu opened from the menu bar closes the menu
// and shows the menu bar's key tips again.
TEST(BarKeyTips, KeyTipsEscapeInAMenuClosesItAndShowsItsOpenersContainer) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarControl* bar = Window(f.menu);
    TdxBarSubMenuControl* menu = ClickFileMenuOpen(f);
    ASSERT_NE(menu, nullptr) << "the File menu did not open";
    // Escape may free the menu as well as hide it. This watcher lets the wait below ask whether
    // the menu still exists before using the pointer.
    TcxObjectLife menuLife(menu);
    TdxBarAccessibilityHelper* helper = Of(menu->IAccessibilityHelper());
    // The opener is read from the menu bar's selected control while the menu is still open, and
    // its container is found before Escape can change that selection.
    TdxBarAccessibilityHelper* opener = Of(bar->GetSelectedControl()->IAccessibilityHelper());
    TdxBarAccessibilityHelper* container = opener->FindKeyTipContainer();
    ASSERT_NE(container, nullptr);
    // Installed only once the menu is open, so the recorder holds nothing from the opening click
    // and its values come from the Escape alone.
    TRecordingController controller;
    helper->KeyTipsEscape();
    // The life test must come first: if the menu has been freed, the short circuit keeps
    // menu->Handle() from being evaluated on a dead object.
    EXPECT_TRUE(toolbar_fixture::PumpApplicationUntil([&] { return !menuLife.Alive() || !IsWindowVisible(menu->Handle()); }))
        << "the menu stayed open";
    EXPECT_EQ(controller.keyTipsShown, container->AsBarHelper());
    EXPECT_EQ(controller.endedKeyboardMode, 0);
    // Closes a bar that is still active, so that an open menu is not carried into the next test.
    if (dxBarActiveControl) dxBarActiveControl->CloseUp(dxBarCloseUpWithoutChoice);
}

// A menu that scrolls ends keyboard mode while key tips wait or show, and
// leaves it alone otherwise.
TEST(BarKeyTips, AScrollingMenuEndsKeyboardModeWhileKeyTipsWaitOrShow) {
    Fixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarSubMenuControl* menu = ClickFileMenuOpen(f);
    ASSERT_NE(menu, nullptr) << "the File menu did not open";
    TdxBarAccessibilityHelper* helper = Of(menu->IAccessibilityHelper());
    struct Case {
        const char* name;
        bool pending, shown;
        int ended;
    } cases[] = {{"no key tips", false, false, 0}, {"key tips waiting", true, false, 1}, {"key tips shown", false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case starts the count at zero, and its destructor restores the
        // real controller before the next case.
        TRecordingController controller;
        controller.keyTipsPending = c.pending;
        controller.keyTipsShown = c.shown ? helper->AsBarHelper() : nullptr;
        // A distance of zero is enough: the cases expect keyboard mode to end because a scroll was
        // asked for, not because the rows moved.
        menu->ScrollBy(0);
        EXPECT_EQ(controller.endedKeyboardMode, c.ended);
    }
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(BarKeyTips, TheBaseAnswersNoKeyTipSupportAndRaisesForManagerAndSelectionRoot) {
    TFakeHelper root(TRect{0, 0, 100, 100});
    TFakeHelper* child = root.Add(TRect{0, 0, 10, 10});
    // Any non-null address will do as the starting value. It is never dereferenced; it only makes
    // visible that SupportsKeyTips overwrites its argument.
    IdxBarKeyTipWindowsManager* manager = reinterpret_cast<IdxBarKeyTipWindowsManager*>(&root);
    EXPECT_FALSE(child->SupportsKeyTips(manager));
    EXPECT_EQ(nullptr, manager) << "the out value is cleared";
    // Both calls go through the same try block. If one returns normally, ADD_FAILURE reports it,
    // and the loop still tries the other.
    for (auto call : std::vector<std::function<void()>>{[&] { child->GetBarManager(); },
                                                        [&] { child->GetSelectionRoot(); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const EdxException& e) {
            EXPECT_EQ(L"", e.Message());
        }
    }
}

// ---------------------------------------------------------------------------
// Arrow navigation by geometry
// ---------------------------------------------------------------------------

TEST(BarNavigateFrom, CandidatesMustLieWhollyOnTheSideAndOverlapAcross) {
    // The own object in the middle of a 300 x 300 root, others around it.
    struct Case {
        const char* name;
        TcxAccessibilityNavigationDirection direction;
        std::vector<TRect> others;
        int expected;  // index into others, -1: none
    };
    // All the cases are measured against these edges: above means a bottom of at most 100, below a
    // top of at least 130, and overlap across means sharing part of 100 to 200 horizontally.
    const TRect own{100, 100, 200, 130};
    // In the first case the rectangle from 210 lies right of 200 and does not overlap, the one
    // with top 120 starts above 130, and only the third, with top 200 and span 150 to 190,
    // qualifies. For up, a bottom of 101 misses the limit of 100 by one pixel. For right, the
    // candidate starting at 210 is nearer than the one at 260. For left, nothing lies on that
    // side, so the search wraps to the object at 250.
    const std::vector<Case> cases = {
        {"down: the one wholly below that overlaps horizontally", andDown,
         {TRect{210, 140, 260, 170}, TRect{120, 120, 180, 160}, TRect{150, 200, 190, 230}}, 2},
        {"down: touching the bottom edge counts", andDown, {TRect{100, 130, 200, 160}}, 0},
        {"down: nothing below overlaps", andDown, {TRect{0, 200, 100, 230}, TRect{200, 200, 260, 230}}, -1},
        {"up: wholly above only", andUp, {TRect{100, 80, 200, 101}, TRect{150, 40, 190, 70}}, 1},
        {"right: same row, nearest", andRight, {TRect{260, 100, 290, 130}, TRect{210, 105, 240, 125}}, 1},
        {"right: same left and right edges are never candidates", andRight, {TRect{100, 90, 200, 140}}, -1},
        {"left: wraps round to the far side of the row", andLeft, {TRect{250, 100, 280, 130}}, 0},
        {"previous: nothing", andPrev, {TRect{100, 200, 200, 230}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingController controller;
        TFakeHelper root(TRect{0, 0, 300, 300}, false);
        TFakeHelper* self = root.Add(own);
        for (const TRect& r : c.others) root.Add(r);
        // Starts as a non-null pointer that is not used as an object, so the cases without a
        // candidate prove that NavigateFrom sets the result to null and does not merely leave it
        // alone.
        IdxBarAccessibilityHelper* found = reinterpret_cast<IdxBarAccessibilityHelper*>(&root);
        self->NavigateFrom(c.direction, found);
        // Child 0 is the object the search starts from, so others[i] is child i + 1.
        EXPECT_EQ(c.expected < 0 ? nullptr : root.Child(c.expected + 1)->AsBarHelper(), found);

    }

    // The direction search of key tips on the same helpers, without the
    // overlap test: the nearer object below that does not overlap wins.
    TFakeHelper root(TRect{0, 0, 300, 300}, false);
    TFakeHelper* self = root.Add(own);
    // Its top of 140 is only 10 below the own bottom edge, against 70 for the other object, but
    // its left edge of 210 lies beyond the own right edge of 200. The key tip search accepts it,
    // and NavigateFrom does not.
    TFakeHelper* aside = root.Add(TRect{210, 140, 260, 170});
    TFakeHelper* below = root.Add(TRect{150, 200, 190, 230});
    EXPECT_EQ(static_cast<IdxBarKeyTipTarget*>(aside),
              dxBarGetNearestKeyTipTarget(self, {aside, below}, andDown, false));
    IdxBarAccessibilityHelper* found = nullptr;
    self->NavigateFrom(andDown, found);
    EXPECT_EQ(below->AsBarHelper(), found);
}

TEST(BarNavigateFrom, InvisibleSubtreesAreSkippedByArrowsAndTheDefaultSelection) {
    TFakeHelper root(TRect{0, 0, 300, 300}, false);
    TFakeHelper* self = root.Add(TRect{0, 0, 100, 30});
    TFakeHelper* hidden = root.Add(TRect{0, 40, 300, 80}, false);
    hidden->Add(TRect{0, 40, 100, 70});  // nearest below, but in a hidden group
    TFakeHelper* shown = root.Add(TRect{0, 100, 300, 130}, false);
    TFakeHelper* target = shown->Add(TRect{0, 100, 100, 130});
    IdxBarAccessibilityHelper* found = nullptr;

    // This first search shows that the group's child is a real candidate: its top is 10 below the
    // start, the target's 70. Without it, the search after hiding the group could pass for the
    // wrong reason.
    self->NavigateFrom(andDown, found);
    EXPECT_EQ(hidden->Child(0)->AsBarHelper(), found) << "visible, the group's child is nearest";

    hidden->visible = false;
    self->NavigateFrom(andDown, found);
    EXPECT_EQ(target->AsBarHelper(), found);

    // The default selection: the first selectable object of the subtree.
    EXPECT_EQ(nullptr, hidden->GetDefaultSelectableObject(andDown));
    EXPECT_EQ(target, shown->GetDefaultSelectableObject(andDown));
    EXPECT_EQ(self, root.GetDefaultSelectableObject(andDown));
    // With the first leaf hidden as well, the default selection has to pass two invisible branches
    // before it reaches the target in the last group.
    self->visible = false;
    EXPECT_EQ(target, root.GetDefaultSelectableObject(andDown));
}

// ---------------------------------------------------------------------------
// Tab order
// ---------------------------------------------------------------------------

TEST(BarTabOrder, TabWrapsRoundTheRootAndEndsWithNilWithoutSelectableObjects) {
    // root: a, group(b, c), d — a, b, c and d selectable, the group not.
    TFakeHelper root(TRect{0, 0, 400, 30}, false);
    TFakeHelper* a = root.Add(TRect{0, 0, 50, 30});
    TFakeHelper* group = root.Add(TRect{50, 0, 250, 30}, false);
    TFakeHelper* b = group->Add(TRect{50, 0, 100, 30});
    TFakeHelper* c = group->Add(TRect{100, 0, 150, 30});
    TFakeHelper* d = root.Add(TRect{300, 0, 350, 30});
    struct Case {
        const char* name;
        TFakeHelper* from;
        TShiftState shift;
        TFakeHelper* expected;
    };
    // The order is that of the tree walked depth first, and the unselectable group is passed
    // through but never stopped at. Going backwards from d therefore enters the group at its last
    // child, c, and going backwards from b leaves it for a.
    const std::vector<Case> cases = {
        {"Tab into a group", a, 0, b},
        {"Tab inside the group", b, 0, c},
        {"Tab out of the group", c, 0, d},
        {"Tab on the last wraps to the first", d, 0, a},
        {"Shift+Tab on the first wraps to the last", a, ssShift, d},
        {"Shift+Tab into the group from behind", d, ssShift, c},
        {"Shift+Tab out of the group", b, ssShift, a},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        IdxBarAccessibilityHelper* found = nullptr;
        cs.from->GetNextSelectableObject(cs.shift, found);
        EXPECT_EQ(cs.expected->AsBarHelper(), found);
    }

    // Three levels with nothing selectable: the search must go round the whole tree once and stop
    // instead of circling for ever.
    TFakeHelper empty(TRect{0, 0, 100, 30}, false);
    TFakeHelper* inner = empty.Add(TRect{0, 0, 50, 30}, false);
    inner->Add(TRect{0, 0, 10, 30}, false);
    empty.Add(TRect{50, 0, 100, 30}, false);
    for (TShiftState shift : {TShiftState{0}, TShiftState{ssShift}}) {
        // Preset to a non-null pointer, so the check shows that the search itself reports null in
        // both directions.
        IdxBarAccessibilityHelper* found = reinterpret_cast<IdxBarAccessibilityHelper*>(&empty);
        inner->GetNextSelectableObject(shift, found);
        EXPECT_EQ(nullptr, found);
    }
}

// Tab with Ctrl leaves the bar: the next selectable object is the next
// toolbar (Shift: the previous one) in the order of Ctrl+Tab, round the
// manager's bars; a lone toolbar has none.
TEST(BarTabOrder, CtrlLeavesTheBarForTheNextOrPreviousToolbar) {
    Fixture f;
    ASSERT_TRUE(PumpApplicationUntilIdle());
    // Starts at the bar's first item and not at the bar itself, as a user's Tab would. The item
    // must already have a control, which is why the test pumps until idle first.
    const auto next = [](TdxBar* bar, TShiftState shift) {
        IdxBarAccessibilityHelper* found = nullptr;
        Of(bar->ItemLinks()->GetItem(0)->Control()->IAccessibilityHelper())->GetNextSelectableObject(shift, found);
        return Of(found);
    };
    const auto helperOf = [](TdxBar* bar) { return Of(Window(bar)->IAccessibilityHelper()); };
    // Together the cases fix the order: large comes before effects, transport follows it, and the
    // step past transport wraps round to menu. The two wrapping cases cross that same boundary in
    // opposite directions.
    const struct {
        const char* name;
        TdxBar* from;
        TShiftState shift;
        TdxBar* to;
    } cases[] = {
        {"forward", f.effects, ssCtrl, f.transport},
        {"backward", f.effects, ssCtrl | ssShift, f.large},
        {"forward past the last bar", f.transport, ssCtrl, f.menu},
        {"backward past the first bar", f.menu, ssCtrl | ssShift, f.transport},
    };
    for (const auto& c : cases) EXPECT_EQ(next(c.from, c.shift), helperOf(c.to)) << c.name;
    EXPECT_EQ(next(f.effects, 0), Of(f.effects->ItemLinks()->GetItem(1)->Control()->IAccessibilityHelper()))
        << "without Ctrl Tab stays in the bar";

    // Hidden bars drop out of the round, so effects is left alone and Ctrl+Tab finds no other
    // toolbar to go to.
    for (TdxBar* bar : {f.menu, f.large, f.transport}) bar->SetVisible(false);
    ASSERT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(next(f.effects, ssCtrl), nullptr) << "a lone toolbar";
}

TEST(BarSelection, SelectAndUnselectKeepTheObjectAndItsParentInTheController) {
    TRecordingController controller;
    TFakeHelper root(TRect{0, 0, 100, 30}, false);
    TFakeHelper* child = root.Add(TRect{0, 0, 10, 10});
    // The parent is recorded along with the object even though the root itself cannot be selected.
    // This is the pair that lets the controller drop the selection when the parent goes away.
    child->Select(false);
    EXPECT_EQ(child->AsBarHelper(), controller.selected);
    EXPECT_EQ(root.AsBarHelper(), controller.parent);
    EXPECT_TRUE(child->IsCurrentSelection());
    EXPECT_FALSE(root.IsCurrentSelection());
    EXPECT_EQ(root.AsBarHelper(), child->GetRootNavigationObject());
    // Null says that no other object follows, and both halves of the pair must be cleared.
    child->Unselect(nullptr);
    EXPECT_EQ(nullptr, controller.selected);
    EXPECT_EQ(nullptr, controller.parent);
    EXPECT_FALSE(child->IsCurrentSelection());
}

// ---------------------------------------------------------------------------
// The helpers of real bars
// ---------------------------------------------------------------------------

namespace {

// The toolbar form with a floating toolbar of three buttons and two caption
// buttons, and a bottom site with rows of 2 and 3 toolbars.
struct AccessFixture : Fixture {
    AccessFixture() {
        // Keeps the floating toolbar on screen when the test's form is not the active window;
        // otherwise the visibility checks would depend on which window has the focus.
        manager->SetHideFloatingBarsWhenInactive(false);
        // Everything up to EndUpdate is one batch, so the bars are laid out once, with their rows,
        // positions and items already set.
        manager->BeginUpdate();
        floating = NewBar(0);
        floating->SetDockingStyle(dsNone);
        floating->SetFloatLeft(300);
        floating->SetFloatTop(300);
        for (int i = 0; i < 3; ++i) floating->ItemLinks()->AddItem(NewButton<TdxBarButton>(L"F"));
        for (int i = 0; i < 2; ++i) floating->CaptionButtons()->Add()->SetHint(L"caption " + IntToStr(i));
        // Row 0 gets two bars and row 1 gets three. Left positions of 0, 150 and 300 make the
        // column order equal the order of creation, which the index checks on the dock site rely
        // on.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < row + 2; ++i) {
                TdxBar* bar = manager->Bars()->AddBar();
                bar->SetCaption(L"Bottom " + IntToStr(row) + L"." + IntToStr(i));
                bar->SetDockingStyle(dsBottom);
                bar->SetRow(row);
                bar->SetDockedLeft(i * 150);
                bar->ItemLinks()->AddItem(NewButton<TdxBarButton>(L"R"));
                bottomBars.push_back(bar);
            }
        floating->SetVisible(true);
        for (TdxBar* bar : bottomBars) bar->SetVisible(true);
        manager->EndUpdate();
        // The site is looked up after EndUpdate, when the bars have been docked to it.
        bottom = manager->Bars()->GetDockControl(dsBottom);
        // No bar of the program lays caption buttons out: they get their
        // rectangles (window coordinates) from here.
        for (int i = 0; i < 2; ++i) floating->CaptionButtons()->Items(i)->SetRect(TRect{10 + 20 * i, 2, 26 + 20 * i, 14});
        EXPECT_TRUE(PumpApplicationUntilIdle());
    }

    TdxBar* floating = nullptr;
    std::vector<TdxBar*> bottomBars;
    TdxDockControl* bottom = nullptr;

    // The first form gives the helper of the toolbar's window, the second that of the control of
    // one link. The second needs a link whose control has been created, since it is used without a
    // null test.
    static TdxBarAccessibilityHelper* HelperOf(TdxBar* bar) { return Of(Window(bar)->IAccessibilityHelper()); }
    static TdxBarAccessibilityHelper* HelperOf(TdxBar* bar, int link) {
        return Of(bar->ItemLinks()->GetItem(link)->Control()->IAccessibilityHelper());
    }
};

}  // namespace

TEST(BarAccessibilityTree, ADockSiteCountsItsBarsRowByRow) {
    AccessFixture f;
    TdxBarAccessibilityHelper* dock = Of(f.bottom->IAccessibilityHelper());
    // The row and column counts are asserted first because the lines after them index into rows
    // and columns that would otherwise not exist.
    ASSERT_EQ(2, f.bottom->GetRowCount());
    ASSERT_EQ(2, f.bottom->GetRow(0)->GetColCount());
    ASSERT_EQ(3, f.bottom->GetRow(1)->GetColCount());
    EXPECT_EQ(5, dock->ChildHelperCount());
    TdxBarAccessibilityHelper* secondOfSecondRow = Of(f.bottom->GetRow(1)->GetCol(1)->BarControl->IAccessibilityHelper());
    // Children are numbered straight through the rows: the two bars of row 0 take 0 and 1, so
    // column 1 of row 1 is child 2 + 1 = 3.
    EXPECT_EQ(secondOfSecondRow, dock->ChildHelper(3));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(i, dock->IndexOfChildHelper(dock->ChildHelper(i)));
        EXPECT_EQ(dock, dock->ChildBarHelper(i)->ParentHelper()) << i;
    }
    // A toolbar docked at another site is not a child here, and the answer is -1 rather than an
    // error.
    EXPECT_EQ(-1, dock->IndexOfChildHelper(AccessFixture::HelperOf(f.effects)));
    EXPECT_EQ(f.manager, dock->GetBarManager());
    EXPECT_EQ(0, dock->ElementState(0));
    RECT r;
    GetWindowRect(f.bottom->Handle(), &r);
    EXPECT_EQ(Edges(TRect{r.left, r.top, r.right, r.bottom}), Edges(dock->ElementScreenRect(0)));
}

TEST(BarAccessibilityTree, AFloatingToolbarEnumeratesItsCaptionButtonsRightToLeftAfterItsControls) {
    AccessFixture f;
    TdxBarControl* window = Window(f.floating);
    ASSERT_TRUE(window && window->HandleAllocated());
    TdxBarAccessibilityHelper* bar = AccessFixture::HelperOf(f.floating);
    EXPECT_EQ(nullptr, bar->ParentHelper()) << "a floating toolbar has no dock site";
    EXPECT_EQ(bar, bar->GetSelectionRoot()->GetBarAccessibilityObject());
    // Three item controls plus one object that groups all the caption buttons. The buttons are
    // children of that group, not of the toolbar, so two buttons add one child and not two.
    ASSERT_EQ(4, bar->ChildHelperCount());
    TdxBarAccessibilityHelper* buttons = bar->ChildBarHelper(3);
    EXPECT_EQ(Of(f.floating->CaptionButtons()->IAccessibilityHelper()), buttons);
    EXPECT_EQ(3, bar->IndexOfChildHelper(buttons));
    EXPECT_EQ(bar, buttons->ParentHelper());
    ASSERT_EQ(2, buttons->ChildHelperCount());
    for (int i = 0; i < 2; ++i) {
        // The enumeration runs against the collection order: child 0 is Items(1) and child 1 is
        // Items(0).
        TdxBarCaptionButton* button = f.floating->CaptionButtons()->Items(1 - i);
        EXPECT_EQ(Of(button->IAccessibilityHelper()), buttons->ChildHelper(i)) << i;
        EXPECT_EQ(i, buttons->IndexOfChildHelper(buttons->ChildHelper(i)));
        EXPECT_EQ(buttons, buttons->ChildBarHelper(i)->ParentHelper());
        // Their rectangles on the screen, from the window's.
        RECT w;
        // Caption button rectangles count from the corner of the whole window, so its screen
        // position is added. With the window's left edge at 300, the span 10 to 26 of the first
        // button would become 310 to 326.
        GetWindowRect(window->Handle(), &w);
        const TRect screen = buttons->ChildHelper(i)->ElementScreenRect(0);
        EXPECT_EQ(Edges(TRect{button->Rect().left + w.left, button->Rect().top + w.top, button->Rect().right + w.left,
                              button->Rect().bottom + w.top}),
                  Edges(screen));
        EXPECT_EQ(0, buttons->ChildHelper(i)->ElementState(0));
    }
    for (int i = 0; i < 3; ++i) {
        TdxBarAccessibilityHelper* control = AccessFixture::HelperOf(f.floating, i);
        EXPECT_EQ(control, bar->ChildHelper(i));
        EXPECT_EQ(i, bar->IndexOfChildHelper(control));
        EXPECT_EQ(bar, control->ParentHelper());
        EXPECT_EQ(window->Handle(), control->OwnerWindow());
        EXPECT_TRUE(control->IsSelectable());
        const TRect item = f.LinkRect(f.floating, i);
        // Link rectangles count from the client area, unlike those of the caption buttons, so the
        // offset is the client origin on the screen and not the window's corner.
        const TPoint origin = window->ClientToScreen(TPoint{0, 0});
        EXPECT_EQ(Edges(TRect{item.left + origin.x, item.top + origin.y, item.right + origin.x, item.bottom + origin.y}),
                  Edges(control->ElementScreenRect(0)));
    }
}

TEST(BarAccessibilityTree, HelpersOfWindowsWithoutAHandleAreInvisibleWithEmptyBounds) {
    Fixture f;
    // Both windows are created without ever being shown, so neither has a handle, and the holders
    // free them when the test ends.
    TObjectPtr<TdxDockControl> dock{new TdxDockControl(nullptr)};
    auto* toolbar = TCustomdxBarControl::Make<TdxBarControl>(f.manager);
    TObjectPtr<TdxBarControl> toolbarHolder{toolbar};
    struct Case {
        const char* name;
        TdxBarAccessibilityHelper* helper;
    };
    const std::vector<Case> cases = {
        {"dock site", Of(dock->IAccessibilityHelper())},
        {"toolbar window", Of(toolbar->IAccessibilityHelper())},
        {"mark", Of(toolbar->MarkIAccessibilityHelper())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, c.helper->OwnerWindow());
        EXPECT_EQ(STATE_SYSTEM_INVISIBLE, c.helper->ElementState(0));
        EXPECT_EQ(Edges(TRect{}), Edges(c.helper->ElementScreenRect(0)));
        EXPECT_FALSE(c.helper->IsSelectable());
    }
    // Asking a VCL-style control for its handle creates the window on demand, so a helper has to
    // test HandleAllocated first. These checks would catch a question that created a window as a
    // side effect.
    EXPECT_FALSE(dock->HandleAllocated()) << "the questions made no window";
    EXPECT_FALSE(toolbar->HandleAllocated());
}

TEST(BarAccessibilityKeys, DefaultKeyTipsComeFromTheCtrlShortcutTheAcceleratorOrY) {
    struct Case {
        const char* name;
        std::wstring caption;
        TShortCut shortCut;
        std::wstring assigned;
        std::wstring expected;
    };
    // The sources are tried in a fixed order. An assigned tip comes first and is cut to three
    // characters, so ABCD gives ABC. Next comes the letter of a Ctrl shortcut, then the caption's
    // accelerator in upper case, so e&xit gives X. F5 without Ctrl and a caption without an
    // accelerator leave the fallback Y.
    const std::vector<Case> cases = {
        {"Ctrl+S", L"Save", ShortCut('S', ssCtrl), L"", L"S"},
        {"the accelerator wins over a shortcut without Ctrl", L"&Open", ShortCut('O', ssAlt), L"", L"O"},
        {"a lower-case accelerator is upper-cased", L"e&xit", 0, L"", L"X"},
        {"neither", L"Plain", ShortCut(VK_F5, 0), L"", L"Y"},
        {"an assigned key tip wins and is cut", L"&Open", ShortCut('S', ssCtrl), L"ABCD", L"ABC"},
    };
    Fixture f;
    TdxBarItemLink* link = f.effects->ItemLinks()->GetItem(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same item serves all the cases, so each one sets all three sources, and nothing from
        // the case before can decide the result.
        link->Item()->SetCaption(c.caption);
        link->Item()->SetShortCut(c.shortCut);
        link->Item()->SetKeyTip(c.assigned);
        // The link and its control have separate helpers, and both must give the same key tip.
        for (IdxBarAccessibilityHelper* helper : {link->IAccessibilityHelper(), link->Control()->IAccessibilityHelper()})
            EXPECT_EQ(c.expected, Of(helper)->GetKeyTip());
    }
}

TEST(BarAccessibilityKeys, InAVerticalToolbarDownMovesToTheNextItem) {
    Fixture f;
    f.manager->BeginUpdate();
    TdxBar* side = f.NewBar(0);
    side->SetDockingStyle(dsLeft);
    for (int i = 0; i < 3; ++i) side->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"V"));
    side->SetVisible(true);
    f.manager->EndUpdate();
    ASSERT_TRUE(f.Activate());
    TdxBarControl* window = Window(side);
    ASSERT_TRUE(window && window->IsVertical());
    TRecordingController controller;
    TdxBarAccessibilityHelper* first = AccessFixture::HelperOf(side, 0);
    // Selecting through the helper must also select the control in the bar window; the ASSERT
    // below checks this, because the key press starts from the window's selected control.
    first->Select(false);
    ASSERT_EQ(side->ItemLinks()->GetItem(0)->Control(), window->GetSelectedControl());
    WORD key = VK_DOWN;
    // The key is passed by reference and rewritten for the vertical layout, so the caller sees
    // VK_RIGHT afterwards. True means that the key has been dealt with.
    EXPECT_TRUE(first->ProcessNavigationKey(key, 0));
    EXPECT_EQ(VK_RIGHT, key) << "Down is turned into Right";
    EXPECT_EQ(side->ItemLinks()->GetItem(1)->Control(), window->GetSelectedControl());

    // Arrow navigation from a child runs along the column too.
    IdxBarAccessibilityHelper* next = nullptr;
    // In a vertical bar, right means onward in item order, so from item 1 the search gives item 2,
    // which lies below it.
    AccessFixture::HelperOf(side, 1)->NavigateFrom(andRight, next);
    EXPECT_EQ(AccessFixture::HelperOf(side, 2), Of(next));
    // Selecting an item put the window into focused mode; it is ended here while the bar and the
    // recorder still exist.
    window->LeaveFocusedMode();
}

TEST(BarAccessibilityKeys, DownOnTheLastShownRowOfACollapsedMenuExpandsItAndSelectsTheFirstNewRow) {
    Fixture f;
    f.manager->SetStyle(bmsOffice11);
    f.manager->SetMenusShowRecentItemsFirst(true);
    TdxBarSubItem* edit = f.NewSubItem(L"Edit", {L"Cut", L"Copy", L"Paste", L"Delete"});
    TdxBarItemLinks* links = edit->ItemLinks();
    links->SetUseRecentItems(true);
    // Only the first two items are given a high use count and a recent position, so the collapsed
    // menu shows Cut and Copy and hides Paste and Delete behind the mark.
    for (int i = 0; i < 2; ++i) {
        links->GetItem(i)->SetUseCount(100);
        links->GetItem(i)->SetRecentPosition(i);
    }
    links->CreateBarControl();
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(links->BarControl());
    ASSERT_TRUE(menu);
    menu->SetBounds(200, 150, menu->Width(), menu->Height());
    menu->ShowWindowNoActivate();
    menu->UpdateLayout();
    // Both checks confirm the collapsed state. Were all four rows already shown, Down would not
    // reach the expansion being tested.
    ASSERT_EQ(2, links->GetVisibleItemCount());
    ASSERT_TRUE(menu->IsMarkVisible());

    TRecordingController controller;
    TdxBarAccessibilityHelper* helper = Of(menu->IAccessibilityHelper());
    EXPECT_EQ(f.manager, helper->GetBarManager());
    // Row 1 is the last one shown, the only place from which Down expands the menu instead of
    // moving on. Item 2, the first that was hidden, is then expected to be selected.
    menu->SelectItemControl(links->GetVisibleItem(1)->Control());
    WORD key = VK_DOWN;
    EXPECT_TRUE(helper->ProcessNavigationKey(key, 0));
    ASSERT_EQ(menu, links->BarControl()) << "the menu stays open";
    EXPECT_EQ(4, links->GetVisibleItemCount());
    ASSERT_TRUE(menu->GetSelectedControl());
    EXPECT_EQ(links->GetItem(2), menu->GetSelectedControl()->ItemLink()) << "the first row shown by the expansion";
    EXPECT_EQ(Of(menu->GetSelectedControl()->IAccessibilityHelper())->AsBarHelper(), controller.selected);

    // Up from the first row wraps round to the last.
    menu->SelectItemControl(links->GetVisibleItem(0)->Control());
    // Set afresh, because ProcessNavigationKey takes the key by reference and may have changed it.
    key = VK_UP;
    EXPECT_TRUE(helper->ProcessNavigationKey(key, 0));
    EXPECT_EQ(links->GetVisibleItem(3)->Control(), menu->GetSelectedControl());
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    // The expansion is remembered outside this menu and its manager, so it is reset for later
    // tests that expect menus to open collapsed.
    dxBarSetMenusExpanded(false);
}

TEST(BarAccessibilityKeys, CaptionButtonsTakeEnterSpaceAndEscapeAndClickByKeyTip) {
    AccessFixture f;
    std::vector<int> clicks(2, 0);
    // Each handler captures its own index by value and the counters by reference, so a click on
    // the wrong button shows up in the other counter.
    for (int i = 0; i < 2; ++i) f.floating->CaptionButtons()->Items(i)->SetOnClick([&clicks, i](TObject*) { ++clicks[i]; });
    f.floating->CaptionButtons()->Items(0)->SetKeyTip(L"CL");
    TdxBarAccessibilityHelper* buttons = Of(f.floating->CaptionButtons()->IAccessibilityHelper());
    TdxBarAccessibilityHelper* first = buttons->ChildBarHelper(1);  // right to left: the first button is child 1
    ASSERT_EQ(Of(f.floating->CaptionButtons()->Items(0)->IAccessibilityHelper()), first);
    ASSERT_TRUE(first->IsVisible()) << "a floating toolbar shows its caption buttons";
    EXPECT_TRUE(first->IsSelectable());
    TRecordingController controller;
    struct Case {
        WORD key;
        bool handled;
        int clicks;
    };
    // Enter and Space click, Escape is handled without a click, and the other two are refused.
    // IsNavigationKeyFor must give the same answer as ProcessNavigationKey for each.
    for (const Case& c : std::vector<Case>{{VK_RETURN, true, 1}, {VK_SPACE, true, 1}, {VK_ESCAPE, true, 0},
                                           {VK_LEFT, false, 0}, {'A', false, 0}}) {
        SCOPED_TRACE(c.key);
        clicks.assign(2, 0);
        // Selected again in every round, because a handled key removes the selection.
        first->Select(false);
        EXPECT_EQ(c.handled, first->IsNavigationKeyFor(c.key));
        WORD key = c.key;
        EXPECT_EQ(c.handled, first->ProcessNavigationKey(key, 0));
        EXPECT_EQ(c.clicks, clicks[0]);
        EXPECT_EQ(0, clicks[1]);
        EXPECT_EQ(c.handled ? nullptr : first->AsBarHelper(), controller.selected) << "a handled key unselects";
    }

    // The key tip: the assigned one, centred over the button, enabled as the
    // button is; typing it ends keyboard mode and clicks the button.
    clicks.assign(2, 0);
    // The caller owns the data that CreateKeyTipData returns, hence the unique_ptr.
    std::unique_ptr<TdxBarKeyTipData> data{first->CreateKeyTipData()};
    EXPECT_EQ(L"CL", data->KeyTip);
    const TRect r = first->ElementScreenRect(0);
    EXPECT_EQ((r.left + r.right) / 2, data->BasePoint.x);
    EXPECT_EQ(2, data->HorzAlign);
    EXPECT_TRUE(data->Visible);
    EXPECT_TRUE(data->Enabled);
    data->OnExecute(nullptr);
    EXPECT_EQ(1, controller.endedKeyboardMode);
    EXPECT_EQ(1, clicks[0]);
    // The key tip data records the state at its creation, so a new one must be made to see that
    // the button is now disabled.
    f.floating->CaptionButtons()->Items(0)->SetEnabled(false);
    data.reset(first->CreateKeyTipData());
    EXPECT_FALSE(data->Enabled);
}

// A caption button selected by keyboard looks hot with the mouse elsewhere,
// and normal again once unselected; the other button stays normal.
TEST(BarAccessibilityKeys, ACaptionButtonReachedByKeyboardLooksHot) {
    AccessFixture f;
    TdxBarControl* window = dxBarToolbarWindow(f.floating);
    ASSERT_TRUE(window && window->HandleAllocated());
    const TRect bounds = window->GetWindowRect();
    // The pointer is parked 60 pixels beyond the bottom right corner, so a hot look can come only
    // from the keyboard selection and not from hovering.
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{bounds.right + 60, bounds.bottom + 60}));
    TdxBarCaptionButtons* buttons = f.floating->CaptionButtons();
    TdxBarAccessibilityHelper* first = Of(buttons->Items(0)->IAccessibilityHelper());
    TRecordingController controller;
    first->Select(false);
    EXPECT_EQ(buttons->Items(0)->State(), dxCaptionButtonHot);
    EXPECT_EQ(buttons->Items(1)->State(), dxCaptionButtonNormal);
    first->Unselect(nullptr);
    EXPECT_EQ(buttons->Items(0)->State(), dxCaptionButtonNormal);
}

TEST(BarAccessibilityKeys, AButtonsKeyTipClicksItWithUnclickAfterDoingClearedMeanwhile) {
    Fixture f;
    TRecordingController controller;
    TdxBarItemLink* link = f.effects->ItemLinks()->GetItem(1);
    link->Item()->SetUnclickAfterDoing(true);
    // Stays at -1 if the handler never runs, which keeps a missing click apart from a click that
    // saw the flag cleared, recorded as 0.
    int unclickSeenByClick = -1;
    int clickCount = 0;
    // The flag is read inside the handler because it is cleared only while the click runs; once
    // OnExecute has returned, it is set again.
    link->Item()->SetOnClick([&](TObject* sender) {
        ++clickCount;
        unclickSeenByClick = static_cast<TdxBarItem*>(sender)->UnclickAfterDoing() ? 1 : 0;
    });
    TdxBarAccessibilityHelper* control = Of(link->Control()->IAccessibilityHelper());
    std::unique_ptr<TdxBarKeyTipData> data{control->CreateKeyTipData()};
    EXPECT_TRUE(data->Visible);
    EXPECT_TRUE(data->Enabled);
    const TRect r = control->ElementScreenRect(0);
    EXPECT_EQ((r.left + r.right) / 2, data->BasePoint.x) << "the bar window places its children's key tips";
    EXPECT_EQ((r.top + r.bottom) / 2, data->BasePoint.y);
    data->OnExecute(nullptr);
    // At least one end of keyboard mode is required, not exactly one, since the click itself may
    // end it as well.
    EXPECT_LE(1, controller.endedKeyboardMode);
    EXPECT_EQ(0, unclickSeenByClick) << "the click by key tip runs with UnclickAfterDoing cleared";
    EXPECT_TRUE(link->Item()->UnclickAfterDoing()) << "and restored afterwards";
    EXPECT_EQ(1, clickCount);
}

TEST(BarAccessibilityLifetime, DestroyingTheSelectedObjectsParentClearsTheSelection) {
    AccessFixture f;
    TRecordingController controller;
    TdxBarAccessibilityHelper* control = AccessFixture::HelperOf(f.effects, 1);
    IdxBarAccessibilityHelper* bar = AccessFixture::HelperOf(f.effects)->AsBarHelper();
    control->Select(false);
    ASSERT_EQ(control->AsBarHelper(), controller.selected);
    ASSERT_EQ(bar, controller.parent);
    // A screen reader keeps the bar's object alive beyond its window.
    bar->AddRef();
    // Freeing the bar destroys its window and item controls. The bar's helper survives only
    // through the reference added above, and the controller must still be told to forget it.
    f.effects->Free();
    EXPECT_TRUE(controller.Forgot(bar));
    EXPECT_EQ(nullptr, controller.selected);
    EXPECT_EQ(nullptr, controller.parent);
    TdxBarAccessibilityHelper* orphan = Of(bar);
    // A helper that outlives its window has to answer from its own state: no owner, no children,
    // invisible. Reaching through to the freed bar here would be a use after free.
    EXPECT_FALSE(orphan->IsOwnerObjectLive());
    EXPECT_EQ(0, orphan->ChildHelperCount());
    EXPECT_EQ(STATE_SYSTEM_INVISIBLE, orphan->ElementState(0));
    // Balances the AddRef above; neither bar nor orphan may be used after this.
    bar->Release();
}

TEST(BarAccessibilityErrors, DropDownBarHelperAndRaiseUnsupportedRaiseWithAnEmptyMessage) {
    Fixture f;
    // The two calls below belong to the concrete helper class of toolbar windows, so the general
    // helper has to be cast down first.
    auto* bar = dynamic_cast<TdxBarControlAccessibilityHelper*>(Of(Window(f.effects)->IAccessibilityHelper()));
    ASSERT_TRUE(bar);
    for (auto call : std::vector<std::function<void()>>{[&] { bar->GetDropDownBarHelper(); },
                                                        [&] { bar->RaiseUnsupported(); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const EdxException& e) {
            EXPECT_EQ(L"", e.Message());
        }
    }
}

// ---------------------------------------------------------------------------
// Helpers made and freed
// ---------------------------------------------------------------------------

namespace {

// Plain globals, because the bars create the counting helpers themselves from a class value and
// the test has no instance to ask. The test resets both before use.
int helpersMade = 0;
int helpersFreed = 0;

class TCountingControlHelper : public TdxBarButtonControlAccessibilityHelper {
    AE_CLASS(TCountingControlHelper, TdxBarButtonControlAccessibilityHelper)
    AE_CONSTRUCTORS(TCountingControlHelper, TConstructorArgs<TObject*>)
public:
    // The counts are taken in the constructor and destructor, so they show when the object really
    // dies and not when someone drops a reference.
    explicit TCountingControlHelper(TObject* owner) : TdxBarButtonControlAccessibilityHelper(owner) { ++helpersMade; }
    ~TCountingControlHelper() override { ++helpersFreed; }
};

// A button whose control answers the counting helper.
class TCountedButton : public TdxBarButton {
    AE_CLASS(TCountedButton, TdxBarButton)
public:
    explicit TCountedButton(TComponent* owner) : TdxBarButton(owner) {}
};

// Registered as the control class of TCountedButton, it names the counting helper class, so each
// control made for such a button gets a counted helper when asked for one.
class TCountedButtonControl : public TdxBarButtonControl {
    AE_CLASS(TCountedButtonControl, TdxBarButtonControl)
    AE_CONSTRUCTORS(TCountedButtonControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TCountedButtonControl(TdxBarItemLink* link) : TdxBarButtonControl(link) {}
    TClass GetAccessibilityHelperClass() override { return TCountingControlHelper::StaticClass(); }
};

// Every helper of the tree below helper made, depth first.
int Walk(TdxBarAccessibilityHelper* helper) {
    // Starts at 1 for the helper itself, so a leaf counts as 1. Asking for each child is also what
    // brings its helper into being; without the walk there might be nothing to count. Null
    // children are skipped.
    int count = 1;
    for (int i = 0; i < helper->ChildHelperCount(); ++i)
        if (TdxBarAccessibilityHelper* child = helper->ChildBarHelper(i)) count += Walk(child);
    return count;
}

}  // namespace

TEST(BarAccessibilityLifetime, HelpersOfAHundredMenusAndToolbarsAreAllFreed) {
    // Registered before the fixture exists and unregistered after it is gone, so the control class
    // is known for as long as bars with such buttons may live.
    dxBarRegisterItem(TCountedButton::StaticClass(), TCountedButtonControl::StaticClass(), false);
    helpersMade = helpersFreed = 0;
    {
        Fixture f;
        for (int round = 0; round < 100; ++round) {
            f.manager->BeginUpdate();
            TdxBar* bar = f.NewBar(3);
            bar->ItemLinks()->AddItem(f.NewButton<TCountedButton>(L"T"));
            auto* sub = new TdxBarSubItem(f.form.get());
            sub->SetCaption(L"Menu");
            sub->ItemLinks()->AddItem(f.NewButton<TCountedButton>(L"M"));
            sub->ItemLinks()->AddItem(f.NewButton<TCountedButton>(L"N"));
            bar->ItemLinks()->AddItem(sub);
            bar->SetVisible(true);
            f.manager->EndUpdate();
            ASSERT_EQ(3, Walk(AccessFixture::HelperOf(bar))) << "the bar, its button and its sub-item";
            // Creates the menu's window directly instead of clicking, and it has to be laid out
            // before the walk can find controls for both entries.
            sub->ItemLinks()->CreateBarControl();
            auto* menu = dynamic_cast<TdxBarSubMenuControl*>(sub->ItemLinks()->BarControl());
            ASSERT_TRUE(menu);
            menu->ShowWindowNoActivate();
            menu->UpdateLayout();
            ASSERT_EQ(3, Walk(Of(menu->IAccessibilityHelper()))) << "the menu and its two entries";
            menu->CloseUp(dxBarCloseUpWithoutChoice);
            // The bar goes first, since one of its links refers to the sub-item that is freed
            // after it.
            bar->Free();
            sub->Free();
            // Checked in each round, so a helper left behind is reported with the number of the
            // round that caused it and not as a total at the end.
            ASSERT_EQ(helpersMade, helpersFreed) << "round " << round;
        }
        // Each round makes three counted helpers, one for the button on the bar and two for the
        // menu entries, so 100 rounds give 300. The bar, the menu and the sub-item have helpers of
        // other classes. This also rules out a pass in which nothing was ever made.
        EXPECT_EQ(300, helpersMade);
    }
    // Compared once more after the fixture has been destroyed, to cover whatever its teardown
    // makes or frees.
    EXPECT_EQ(helpersMade, helpersFreed);
    dxBarUnregisterItem(TCountedButton::StaticClass());
}
