// The navigation bar's mouse input on bars of views 0 and 4: clicks and
// what they run, hot tracking, caption clicks, a handler that frees the
// bar, the scroll buttons with their timer, the wheel, focus and cursors.
#include "tests/support/inputtest.h"
#include "tests/support/screenpoints.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBarController.h"

#include "ui/foundation/messages/cxTimers.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/messages.h"

#include <functional>
#include <vector>

namespace {

using inputtest::NavBarInputTest;
using testsupport::PumpUntil;

// What a click ran, in order.
struct TRun {
    std::wstring What;
    // The object the handler was given as its sender: the item, the action or the bar, depending
    // on which handler ran.
    TObject* Sender;
    // The clicked link, which OnLinkClick alone passes on; nullptr for the item's and the action's
    // handlers.
    TObject* Object;
};

// ---------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------

TEST_F(NavBarInputTest, AClickOnALinkRunsExactlyOneOfItsHandlers) {
    // The cases show an order of precedence: the item's own OnClick, then its action, then the
    // bar's OnLinkClick. The bar's handler is set in every case, so it also shows that the first
    // two keep it from running.
    enum class TBinding { OnClick, Action, Neither, OnClickAndAction };
    struct TCase {
        TBinding Binding;
        const wchar_t* Expected;
    };
    for (int view : {0, 4})
        for (const TCase& c : {TCase{TBinding::OnClick, L"item"}, TCase{TBinding::Action, L"action"},
                               TCase{TBinding::Neither, L"bar"}, TCase{TBinding::OnClickAndAction, L"item"}}) {
            TdxNavBar* bar = MakeNavBar(view);
            TdxNavBarGroup* group = AddGroup(bar);
            // A link before the clicked one, so that a click taken for the wrong link would not go
            // unnoticed.
            AddLink(bar, group, L"First");
            TdxNavBarItemLink* link = AddLink(bar, group, L"Second");
            TdxNavBarItem* item = link->Item();
            std::vector<TRun> runs;
            auto* action = new TAction(form);
            action->SetCaption(L"Second");  // the item takes its caption
            action->OnExecute = [&](TObject* sender) { runs.push_back({L"action", sender, nullptr}); };
            // With both bound, the action is set first and OnClick after it, so the handler
            // assigned last is the item's own.
            if (c.Binding == TBinding::Action || c.Binding == TBinding::OnClickAndAction) item->SetAction(action);
            if (c.Binding == TBinding::OnClick || c.Binding == TBinding::OnClickAndAction)
                item->OnClick = [&](TObject* sender) { runs.push_back({L"item", sender, nullptr}); };
            bar->OnLinkClick = [&](TObject* sender, TdxNavBarItemLink* clicked) {
                runs.push_back({L"bar", sender, clicked});
            };

            Click(bar, LinkPoint(bar, link));
            // An ASSERT, because the lines below read runs[0], which must exist.
            ASSERT_EQ(runs.size(), 1u) << "view " << view << ", case " << static_cast<int>(c.Binding);
            EXPECT_EQ(runs[0].What, c.Expected);
            if (c.Binding == TBinding::OnClick) {
                EXPECT_EQ(runs[0].Sender, item);
            }
            if (c.Binding == TBinding::Action) {
                EXPECT_EQ(runs[0].Sender, action);
            }
            if (c.Binding == TBinding::Neither) {
                EXPECT_EQ(runs[0].Sender, bar);
                EXPECT_EQ(runs[0].Object, link);
            }
            EXPECT_EQ(bar->PressedLink(), nullptr) << "the press ends with the click";
            // The item lets go of the action before the action is freed. Both objects are made
            // anew for each case, so nothing piles up on the form.
            item->SetAction(nullptr);
            action->Free();
            bar->Free();
        }
}

TEST_F(NavBarInputTest, AReleaseAwayFromThePressedLinkClicksNothingAndAMoveBackPressesItAgain) {
    TdxNavBar* bar = MakeNavBar(0);
    // Moving away from the press would start a drag of the link otherwise.
    bar->SetDragDropFlags(0);
    TdxNavBarGroup* group = AddGroup(bar);
    TdxNavBarItemLink* first = AddLink(bar, group, L"First");
    TdxNavBarItemLink* second = AddLink(bar, group, L"Second");
    int clicks = 0;
    bar->OnLinkClick = [&](TObject*, TdxNavBarItemLink*) { ++clicks; };
    const TPoint onFirst = LinkPoint(bar, first);
    const TPoint onSecond = LinkPoint(bar, second);
    // Looks the link's view info up again on each call instead of keeping a pointer, which might
    // not survive a new layout.
    auto firstState = [&] { return bar->ViewInfo()->GetLinkViewInfoByLink(first)->GetState(); };

    MoveTo(bar, onFirst);
    Down(bar, onFirst);
    // The press belongs to the first link from here until the button goes up. Leaving the link
    // changes only how it is drawn, which is why moving back shows it pressed again.
    EXPECT_TRUE(HasObjectState(firstState(), sPressed));
    MoveTo(bar, EmptyPoint(bar));
    EXPECT_FALSE(HasObjectState(firstState(), sPressed)) << "drawn normal away from it";
    EXPECT_FALSE(HasObjectState(firstState(), sHotTracked));
    MoveTo(bar, onFirst);
    EXPECT_TRUE(HasObjectState(firstState(), sPressed)) << "drawn pressed again back over it";
    // The release below is over a link that was never pressed; a click needs the press and the
    // release on the same one.
    MoveTo(bar, onSecond);
    Up(bar, onSecond);
    EXPECT_EQ(clicks, 0) << "released over another link";
    EXPECT_EQ(bar->PressedLink(), nullptr);

    // An ordinary click afterwards shows that the abandoned press left nothing behind that would
    // block or double the next one.
    Click(bar, onSecond);
    EXPECT_EQ(clicks, 1) << "a press and release over one link";
}

TEST_F(NavBarInputTest, TheClickedLinkIsSelectedBeforeItsHandlerRunsOnlyWithAllowSelectLinks) {
    for (bool allow : {true, false}) {
        TdxNavBar* bar = MakeNavBar(0);
        bar->SetAllowSelectLinks(allow);
        TdxNavBarGroup* group = AddGroup(bar);
        AddLink(bar, group, L"First");
        TdxNavBarItemLink* link = AddLink(bar, group, L"Second");
        // Starts as the opposite of what is expected, so the check below cannot pass unless the
        // handler has written to it.
        bool selectedInHandler = !allow;
        int handled = 0;
        link->Item()->OnClick = [&](TObject*) {
            ++handled;
            selectedInHandler = link->IsSelected();
        };
        Click(bar, LinkPoint(bar, link));
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(selectedInHandler, allow) << "AllowSelectLinks " << allow;
        // The clicked link is the second, so its index is 1; -1 means that no link is selected.
        EXPECT_EQ(group->SelectedLinkIndex(), allow ? 1 : -1);
        bar->Free();
    }
}

TEST_F(NavBarInputTest, ADisabledItemsLinkNeitherPressesNorClicks) {
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* group = AddGroup(bar);
    TdxNavBarItemLink* link = AddLink(bar, group);
    // Taken while the item is still enabled, and used for the clicks both before and after the
    // change.
    const TPoint p = LinkPoint(bar, link);
    int presses = 0;
    int clicks = 0;
    bar->OnLinkPress = [&](TObject*, TdxNavBarItemLink*) { ++presses; };
    bar->OnLinkClick = [&](TObject*, TdxNavBarItemLink*) { ++clicks; };
    link->Item()->SetEnabled(false);

    Click(bar, p);
    // Besides the mouse, pressing and clicking from code must be refused as well, so the rule
    // cannot lie in the mouse handling alone.
    bar->PressLink(link);
    EXPECT_EQ(bar->PressedLink(), nullptr);
    bar->ClickLink(link);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(clicks, 0);

    link->Item()->SetEnabled(true);
    Click(bar, p);
    // The counters were not reset, so exactly 1 here also confirms that the disabled link added
    // nothing.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------------------
// Hot tracking and captions
// ---------------------------------------------------------------------------

TEST_F(NavBarInputTest, HotTrackingReportsTheObjectUnderTheMouseAndNothingAfterItLeaves) {
    for (int view : {0, 4}) {
        TdxNavBar* bar = MakeNavBar(view);
        TdxNavBarGroup* group = AddGroup(bar, L"Open");
        TdxNavBarGroup* other = AddGroup(bar, L"Other");
        TdxNavBarItemLink* link = AddLink(bar, group);
        std::vector<TObject*> hotLinks;
        std::vector<TObject*> hotGroups;
        bar->OnLinkHotTrack = [&](TObject* sender, TdxNavBarItemLink* l) {
            EXPECT_EQ(sender, bar);
            hotLinks.push_back(l);
        };
        bar->OnGroupHotTrack = [&](TObject* sender, TdxNavBarGroup* g) {
            EXPECT_EQ(sender, bar);
            hotGroups.push_back(g);
        };

        MoveTo(bar, LinkPoint(bar, link));
        EXPECT_EQ(bar->HotTrackedLink(), link);
        MoveTo(bar, CaptionPoint(bar, other));
        EXPECT_EQ(bar->HotTrackedGroup(), other);
        EXPECT_EQ(bar->HotTrackedLink(), nullptr);
        // Leaving the link is reported as a call with nullptr. The group list below holds just the
        // caption's group: no empty group is reported while the mouse is on the link.
        EXPECT_EQ(hotLinks, (std::vector<TObject*>{link, nullptr})) << "view " << view;
        EXPECT_EQ(hotGroups, (std::vector<TObject*>{other})) << "view " << view;

        // The real pointer on the link, then out of the bar: the bar hears
        // that the mouse left and nothing is hot any more.
        // The application's idle pass tells controls of the mouse entering
        // and leaving them.
        ASSERT_TRUE(PointerAt(bar, LinkPoint(bar, link)));
        // Waits until the link is hot under the real pointer; otherwise nothing might be hot and
        // the leave below would have nothing to clear.
        ASSERT_TRUE(PumpUntil([&] {
            Application->RunIdle();
            return bar->HotTrackedLink() == link;
        }));
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{0, 0}));
        EXPECT_TRUE(PumpUntil([&] {
            Application->RunIdle();
            return !bar->HotTrackedLink() && !bar->HotTrackedGroup();
        }));
        // An ASSERT, because back() must not be called on an empty vector.
        ASSERT_FALSE(hotLinks.empty());
        EXPECT_EQ(hotLinks.back(), nullptr) << "view " << view;
        EXPECT_EQ(hotGroups.back(), nullptr) << "view " << view;
        // A last mouse point of -1, -1 stands for no mouse on the bar.
        EXPECT_EQ(bar->LastMousePoint().x, -1);
        EXPECT_EQ(bar->LastMousePoint().y, -1);
        bar->Free();
    }
}

TEST_F(NavBarInputTest, ACaptionClickRunsTheGroupsHandlerAndThenOpensTheGroup) {
    // The group's own OnClick wins over the bar's OnGroupClick.
    for (bool ownHandler : {false, true}) {
        TdxNavBar* bar = MakeNavBar(0);
        TdxNavBarGroup* first = AddGroup(bar, L"First");
        TdxNavBarGroup* second = AddGroup(bar, L"Second");
        // The click must change something to be seen, so the second group may not be the active
        // one beforehand.
        ASSERT_EQ(bar->ActiveGroup(), first);
        std::vector<std::wstring> runs;
        bar->OnGroupPress = [&](TObject*, TdxNavBarGroup* g) { runs.push_back(g == second ? L"press" : L"?"); };
        bar->OnGroupClick = [&](TObject* sender, TdxNavBarGroup* g) {
            EXPECT_EQ(sender, bar);
            // The active group is examined inside the handler: it must still be the first one. Had
            // the group been opened before the handler ran, the entry would read "bar late" and
            // the comparison below would fail.
            runs.push_back(bar->ActiveGroup() == first && g == second ? L"bar" : L"bar late");
        };
        if (ownHandler)
            second->OnClick = [&](TObject* sender) {
                runs.push_back(bar->ActiveGroup() == first && sender == second ? L"group" : L"group late");
            };

        Click(bar, CaptionPoint(bar, second));
        // One press and one click entry: with the group's own handler set, the bar's handler must
        // not run in addition.
        EXPECT_EQ(runs, (std::vector<std::wstring>{L"press", ownHandler ? L"group" : L"bar"}));
        EXPECT_EQ(bar->ActiveGroup(), second);
        EXPECT_EQ(bar->PressedGroup(), nullptr);
        bar->Free();
    }
}

TEST_F(NavBarInputTest, AHandlerThatFreesTheFormEndsTheClick) {
    enum class TWhere { Link, Group };
    for (TWhere where : {TWhere::Link, TWhere::Group}) {
        TdxNavBar* bar = MakeNavBar(0);
        TdxNavBarGroup* group = AddGroup(bar, L"First");
        TdxNavBarGroup* other = AddGroup(bar, L"Second");
        TdxNavBarItemLink* link = AddLink(bar, group);
        const TPoint p = where == TWhere::Link ? LinkPoint(bar, link) : CaptionPoint(bar, other);
        // Kept as a plain window handle, because the bar can no longer be asked for it once the
        // form is freed.
        const HWND window = bar->Handle();
        int calls = 0;
        auto freeForm = [&] {
            ++calls;
            TObject::Free(form);
            // The fixture's pointer is cleared along with the form, so nothing later uses or frees
            // the destroyed one.
            form = nullptr;
        };
        // Both handlers are set in each pass, but p lies on just one of the two objects, so calls
        // must come to 1.
        link->Item()->OnClick = [&](TObject*) { freeForm(); };
        other->OnClick = [&](TObject*) { freeForm(); };

        Click(bar, p);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(form, nullptr);
        EXPECT_FALSE(IsWindow(window));
        // The next pass and the fixture's own clean-up find a form again, as if the test had not
        // destroyed it.
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        form->Show();
    }
}

// Every handler of a press, a hot track or a click that frees the form (and
// with it the bar and the handler itself) runs to its end: the handler's
// own captures are read after the free, which Wine's heap checks (freed
// blocks filled) turn into a fault when the bar called the handler in
// place instead of a copy of it.
TEST_F(NavBarInputTest, DISABLED_EveryHandlerThatFreesTheFormRunsToItsEnd) {
    // The DISABLED_ prefix keeps this test out of a normal run; the test after it starts it by
    // name under heap checks.
    enum class TEvent { LinkHotTrack, GroupHotTrack, LinkPress, GroupPress, LinkClick, GroupClick };
    for (TEvent event : {TEvent::LinkHotTrack, TEvent::GroupHotTrack, TEvent::LinkPress, TEvent::GroupPress,
                         TEvent::LinkClick, TEvent::GroupClick}) {
        TdxNavBar* bar = MakeNavBar(0);
        TdxNavBarGroup* group = AddGroup(bar, L"First");
        TdxNavBarGroup* other = AddGroup(bar, L"Second");
        TdxNavBarItemLink* link = AddLink(bar, group);
        const bool onLink = event == TEvent::LinkHotTrack || event == TEvent::LinkPress || event == TEvent::LinkClick;
        const TPoint p = onLink ? LinkPoint(bar, link) : CaptionPoint(bar, other);
        const HWND window = bar->Handle();
        int calls = 0;
        // The handler reads its captures (this, calls) after the free.
        const auto freeForm = [this, &calls](TObject*, auto*) {
            TObject::Free(form);
            form = nullptr;
            ++calls;
        };
        // The second parameter of freeForm is auto*, so the same lambda fits the handlers that
        // receive a link and those that receive a group.
        switch (event) {
            case TEvent::LinkHotTrack: bar->OnLinkHotTrack = freeForm; break;
            case TEvent::GroupHotTrack: bar->OnGroupHotTrack = freeForm; break;
            case TEvent::LinkPress: bar->OnLinkPress = freeForm; break;
            case TEvent::GroupPress: bar->OnGroupPress = freeForm; break;
            case TEvent::LinkClick: bar->OnLinkClick = freeForm; break;
            case TEvent::GroupClick: bar->OnGroupClick = freeForm; break;
        }

        // A hot track handler fires on the move, a press handler on the button down and a click
        // handler on the button up. After each step form tells whether the bar still exists; once
        // it is null, bar must not be touched.
        MoveTo(bar, p);
        if (form) Down(bar, p);
        if (form) Up(bar, p);
        EXPECT_EQ(calls, 1) << "event " << static_cast<int>(event);
        EXPECT_EQ(form, nullptr) << "event " << static_cast<int>(event);
        EXPECT_FALSE(IsWindow(window)) << "event " << static_cast<int>(event);
        EXPECT_TRUE(testsupport::HeapsValid()) << "event " << static_cast<int>(event);
        // Reached with a form only if the handler never ran; it is freed here so that the new one
        // does not leave it behind.
        if (form) TObject::Free(form);
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 500);
        form->Show();
    }
}

TEST_F(NavBarInputTest, EveryHandlerThatFreesTheFormRunsToItsEndUnderHeapChecks) {
    if (!testsupport::UnderWine()) GTEST_SKIP() << "Wine's heap checks";
    // The child finds its test by this string, so renaming the disabled test means changing the
    // name here too.
    EXPECT_TRUE(testsupport::RunWithHeapChecks("NavBarInputTest.DISABLED_EveryHandlerThatFreesTheFormRunsToItsEnd", 120))
        << "the child failed (a handler read its freed captures, or its checks), or hung and was stopped";
}

// ---------------------------------------------------------------------------
// Scroll buttons and the wheel
// ---------------------------------------------------------------------------

class NavBarScrollTest : public NavBarInputTest {
protected:
    // A view 0 bar too short for its 12 links; the scroll steps counted.
    void MakeScrollingBar() {
        // The bar is 160 pixels high, too low for the 12 links, so part of them stays below the
        // edge and the bottom scroll button appears.
        bar = MakeNavBar(0, 160);
        group = AddGroup(bar);
        for (int i = 0; i < 12; ++i) AddLink(bar, group, L"Link " + std::to_wstring(i));
        // Counts changes of the top link from whatever cause, including a call of
        // SetTopVisibleLinkIndex. Tests that set the index themselves reset steps afterwards.
        group->OnTopVisibleLinkChanged = [this](TObject*) { ++steps; };
        // An ASSERT in a helper leaves only the helper; the calling test goes on after it.
        ASSERT_TRUE(bar->ViewInfo()->IsBottomScrollButtonVisible());
    }
    bool BottomDisabled() { return HasObjectState(bar->ViewInfo()->GetBottomScrollButtonState(), sDisabled); }
    bool TopDisabled() { return HasObjectState(bar->ViewInfo()->GetTopScrollButtonState(), sDisabled); }
    int Wheel(int delta) {
        POINT cursor{};
        GetCursorPos(&cursor);
        // The delta goes into the high word as 16 bits, so -120 travels as 0xFF88, and the
        // position is in screen coordinates. The result is 1 when the bar scrolled and 0 when it
        // did not.
        return static_cast<int>(bar->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(cursor.x, cursor.y)));
    }

    TdxNavBar* bar = nullptr;
    TdxNavBarGroup* group = nullptr;
    int steps = 0;
};

TEST_F(NavBarScrollTest, AHeldBottomButtonScrollsALinkATickUntilItIsDisabled) {
    MakeScrollingBar();
    const TPoint button = testsupport::Centre(bar->ViewInfo()->BottomScrollButtonRect);
    // Both the real pointer and the mouse message are put on the button. The button has to count
    // as held under the mouse for as long as the timer runs.
    ASSERT_TRUE(PointerAt(bar, button));
    MoveTo(bar, button);
    Down(bar, button);
    EXPECT_EQ(group->TopVisibleLinkIndex(), 1) << "one row at once";
    EXPECT_TRUE(bar->BottomScrollButtonPressed());
    ASSERT_TRUE(bar->ScrollTimer()->Enabled());
    // The wait has a long limit because the end of the links is reached one tick at a time.
    EXPECT_TRUE(PumpUntil([&] { return !bar->ScrollTimer()->Enabled(); }, 30000))
        << "the timer stops once the button is disabled";
    EXPECT_TRUE(BottomDisabled());
    // The press itself moved the list to 1, so anything above 2 needs at least two further steps
    // from the timer.
    EXPECT_GT(group->TopVisibleLinkIndex(), 2) << "the ticks scrolled on";
    // The list started at 0, so the number of changes equals the index only if no step skipped a
    // link.
    EXPECT_EQ(steps, group->TopVisibleLinkIndex()) << "one link a step";
    Up(bar, button);
    EXPECT_FALSE(bar->BottomScrollButtonPressed());
}

TEST_F(NavBarScrollTest, TheTimerStopsWhenTheMouseLeavesTheButtonAndADisabledButtonDoesNothing) {
    MakeScrollingBar();
    const TPoint button = testsupport::Centre(bar->ViewInfo()->BottomScrollButtonRect);
    ASSERT_TRUE(PointerAt(bar, button));
    MoveTo(bar, button);
    Down(bar, button);
    ASSERT_EQ(group->TopVisibleLinkIndex(), 1);
    // The real pointer leaves as well as the simulated mouse, so the timer finds the button left
    // whichever of the two it goes by.
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{bar->ClientToScreen(EmptyPoint(bar)).x,
                                                 bar->ClientToScreen(EmptyPoint(bar)).y}));
    MoveTo(bar, EmptyPoint(bar));
    EXPECT_TRUE(PumpUntil([&] { return !bar->ScrollTimer()->Enabled(); }));
    EXPECT_EQ(group->TopVisibleLinkIndex(), 1) << "no step once the mouse is off the button";
    EXPECT_FALSE(bar->BottomScrollButtonPressed());
    Up(bar, EmptyPoint(bar));

    // With the first link on top there is nothing to scroll up to, which disables the top button.
    // Moving the list may itself count as a step, so steps is cleared before the press.
    group->SetTopVisibleLinkIndex(0);
    ASSERT_TRUE(TopDisabled());
    steps = 0;
    // Pressed from code rather than by the mouse: the disabled button must take no press, start no
    // timer and move no link.
    bar->PressTopScrollButton();
    EXPECT_FALSE(bar->TopScrollButtonPressed());
    EXPECT_FALSE(bar->ScrollTimer()->Enabled());
    EXPECT_EQ(steps, 0);
}

TEST_F(NavBarScrollTest, TheWheelScrollsOneStepWhateverTheDeltaAndOnlyUnderTheCursor) {
    MakeScrollingBar();
    // The bar compares the wheel with the cursor's position, so the real pointer has to be on the
    // bar before Wheel reads it.
    ASSERT_TRUE(PointerAt(bar, EmptyPoint(bar)));
    // A notch is 120, so this is a turn of three notches in one message.
    EXPECT_EQ(Wheel(-360), 1);
    EXPECT_EQ(group->TopVisibleLinkIndex(), 1) << "one step for three notches";
    EXPECT_EQ(Wheel(360), 1);
    EXPECT_EQ(group->TopVisibleLinkIndex(), 0);
    EXPECT_EQ(Wheel(120), 0) << "the top button is disabled";
    EXPECT_EQ(group->TopVisibleLinkIndex(), 0);

    int turns = 0;
    // One link is scrolled a turn and there are 12, so the end comes well within 20 turns. The
    // limit keeps the loop finite if the button never becomes disabled, and the ASSERT after it
    // reports that.
    while (!BottomDisabled() && turns < 20) {
        ASSERT_EQ(Wheel(-120), 1);
        ++turns;
    }
    ASSERT_TRUE(BottomDisabled());
    const int last = group->TopVisibleLinkIndex();
    EXPECT_EQ(Wheel(-120), 0) << "at the end of the links";
    EXPECT_EQ(group->TopVisibleLinkIndex(), last);

    ASSERT_TRUE(testsupport::MovePointerTo(POINT{0, 0}));
    steps = 0;
    // A delta of 360 would scroll up from the end of the list if the cursor were on the bar, so
    // the 0 comes from the cursor's place and not from a disabled button.
    EXPECT_EQ(Wheel(360), 0) << "the cursor is outside the bar";
    EXPECT_EQ(steps, 0);
}

// ---------------------------------------------------------------------------
// Focus and cursors
// ---------------------------------------------------------------------------

TEST_F(NavBarInputTest, AClickFocusesTheBarOnlyWithTabStopAndNotOnAScrollButton) {
    // A second bar holds the focus between the cases, so each one starts with the tested bar
    // unfocused.
    TdxNavBar* elsewhere = MakeNavBar(0, 50);
    elsewhere->SetTop(420);
    elsewhere->SetTabStop(true);
    TdxNavBar* bar = MakeNavBar(0, 160);
    TdxNavBarGroup* group = AddGroup(bar);
    for (int i = 0; i < 12; ++i) AddLink(bar, group);
    const TPoint link = LinkPoint(bar, group->Link(0));
    const TPoint button = testsupport::Centre(bar->ViewInfo()->BottomScrollButtonRect);
    struct TCase {
        bool TabStop;
        TPoint Point;
        bool Focused;
        const char* Name;
    };
    // The bar takes the focus only when it has a tab stop and the click is not on the scroll
    // button; each of the first three cases lacks at least one of these.
    for (const TCase& c : {TCase{false, link, false, "link, no tab stop"},
                           TCase{false, button, false, "button, no tab stop"},
                           TCase{true, button, false, "button"}, TCase{true, link, true, "link"}}) {
        bar->SetTabStop(c.TabStop);
        // A click on the button scrolls the list. Going back to the top keeps the link's point,
        // worked out once above, on a link for the next case.
        group->SetTopVisibleLinkIndex(0);
        elsewhere->SetFocus();
        ASSERT_TRUE(elsewhere->Focused());
        Click(bar, c.Point);
        EXPECT_EQ(bar->Focused(), c.Focused) << c.Name;
    }
}

TEST_F(NavBarInputTest, TheCursorIsTheLinksHandOverALinkAndTheDefaultOverACaption) {
    TdxNavBar* bar = MakeNavBar(0);
    TdxNavBarGroup* group = AddGroup(bar);
    TdxNavBarGroup* other = AddGroup(bar, L"Other");
    TdxNavBarItemLink* link = AddLink(bar, group);
    auto cursorAt = [&](const TPoint& p) {
        EXPECT_TRUE(PointerAt(bar, p));
        // The message is sent by hand, as the system sends it for a mouse move in the client area,
        // so the cursor is set at once and GetCursor can read it without pumping messages.
        SendMessageW(bar->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(bar->Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };

    const HCURSOR hand = Screen->Cursors(dxNavBarLinksCursor);
    ASSERT_NE(hand, Screen->Cursors(crDefault)) << "the program's resources hold the link cursor";
    EXPECT_EQ(cursorAt(LinkPoint(bar, link)), hand);
    EXPECT_EQ(bar->HotTrackedLink(), link);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(hand, &info));
    // GetIconInfo hands over copies of the bitmaps, which the caller must delete. The colour
    // bitmap is null for a monochrome cursor.
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    // FALSE marks a cursor rather than an icon; for an icon the hot spot fields would have no
    // meaning.
    EXPECT_EQ(info.fIcon, FALSE);
    EXPECT_EQ(info.xHotspot, 6u);
    EXPECT_EQ(info.yHotspot, 0u);

    EXPECT_EQ(cursorAt(CaptionPoint(bar, other)), Screen->Cursors(crDefault));
    EXPECT_EQ(bar->HotTrackedGroup(), other);
}

TEST_F(NavBarInputTest, TheUnitsEndDestroysTheThreeCursorsAndItsStartLoadsThemAgain) {
    const TCursor slots[] = {dxNavBarDragCursor, dxNavBarDragCopyCursor, dxNavBarLinksCursor};
    // In the order of slots: the two drag cursors point with their top left corner, the link
    // cursor with the point 6 pixels to the right of it.
    const POINT hotSpots[] = {{0, 0}, {0, 0}, {6, 0}};
    // The handles are kept so that they can be examined after the slots no longer hold them.
    HCURSOR loaded[3];
    for (int i = 0; i < 3; ++i) {
        loaded[i] = Screen->Cursors(slots[i]);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(loaded[i], &info)) << i;
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        EXPECT_EQ(info.xHotspot, static_cast<DWORD>(hotSpots[i].x)) << i;
        EXPECT_EQ(info.yHotspot, static_cast<DWORD>(hotSpots[i].y)) << i;
    }
    const int cursors = LiveHandleCount(THandleKind::Cursor);

    // This acts on the cursors of the whole program, not on one bar, so the start below has to
    // follow before any other test uses them.
    FinishNavBarUnit();
    EXPECT_EQ(LiveHandleCount(THandleKind::Cursor), cursors - 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(Screen->Cursors(slots[i]), loaded[i]) << "slot " << slots[i] << " is put back";
        ICONINFO info{};
        // GetIconInfo fails on a handle that no longer exists, so this shows the cursor is
        // destroyed and not merely taken out of its slot.
        EXPECT_FALSE(GetIconInfo(loaded[i], &info)) << "cursor " << i << " is destroyed";
    }

    StartNavBarUnit();
    // Back to the count before the end: three cursors are loaded again, and no more than three.
    EXPECT_EQ(LiveHandleCount(THandleKind::Cursor), cursors);
    for (TCursor slot : slots) EXPECT_NE(Screen->Cursors(slot), Screen->Cursors(crDefault));
}

}  // namespace
