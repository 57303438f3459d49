// The keyboard hook with real keys on an activated form: a shortcut of a
// closed popup menu runs its item once and nothing else (not the form's
// action with the same shortcut, not the focused control); a disabled
// item's shortcut lets the key pass on; a key that an open menu took is
// swallowed on its way up as well, also after the menu closed; with a form
// inside another, each form's shortcuts work from the other, its own
// manager's first; while a caption button holds the mouse every key is
// swallowed.
#include "hooksfixture.h"

#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/input/dxBarHooks.h"
#include "ui/bars/manager/model/dxBarPopupMenuLinks.h"
#include "ui/bars/manager/model/dxBars.h"

namespace hooks_test {

namespace {

const TShortCut CtrlO = ShortCut('O', ssCtrl);

// A form's action with a shortcut that counts its runs.
TAction* NewAction(TForm* form, TShortCut shortCut, int& runs) {
    auto* list = new TActionList(form);
    auto* action = new TAction(form);
    action->SetActionList(list);
    action->SetShortCut(shortCut);
    action->OnExecute = [&runs](TObject*) { ++runs; };
    return action;
}

}  // namespace

TEST(BarKeyboardHook, AShortcutOfAClosedPopupMenuRunsItsItemOnceAndNothingElse) {
    FormFixture f;
    std::vector<int> clicks;
    TdxBarPopupMenu* popup = f.NewPopup({L"&Open", L"&Save"}, clicks);
    f.ItemOf(popup, 0)->SetShortCut(CtrlO);
    int actionRuns = 0;
    NewAction(f.form.get(), CtrlO, actionRuns);
    ASSERT_TRUE(f.Activate());

    ASSERT_TRUE(f.Press({VK_CONTROL, 'O'}));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 0);
    EXPECT_EQ(actionRuns, 0);
    // Neither the key-down nor its key-up reached the focused control.
    EXPECT_EQ(f.target->KeyDowns('O'), 0);
    EXPECT_EQ(f.target->KeyUps('O'), 0);
    EXPECT_EQ(f.target->chars, 0);
    EXPECT_FALSE(dxBarHasEatenKey());

    // A disabled item runs nothing and the key passes on: the form's
    // action takes it.
    f.ItemOf(popup, 0)->SetEnabled(false);
    ASSERT_TRUE(f.Press({VK_CONTROL, 'O'}));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(actionRuns, 1);
    EXPECT_EQ(f.target->KeyUps('O'), 1);
}

TEST(BarKeyboardHook, AKeyAnOpenMenuTookIsSwallowedOnItsWayUpAlsoAfterTheMenuClosed) {
    FormFixture f;
    std::vector<int> clicks;
    TdxBarPopupMenu* popup = f.NewPopup({L"&Cut", L"C&opy"}, clicks);
    ASSERT_TRUE(f.Activate());
    bool sent = false;
    const DWORD start = GetTickCount();
    {
        TTicker ticker([&] {
            TdxBarSubMenuControl* menu = popup->GetSubMenuControl();
            if (!sent && menu && popup->PopupMenuVisible()) {
                // The accelerator of "Cut" goes down: the menu runs the
                // entry and closes while the key is still held.
                SendKey('C', true);
                sent = true;
            } else if (GetTickCount() - start > 10000 && menu) {
                menu->CloseUp(dxBarCloseUpWithoutChoice);
            }
        });
        popup->Popup(150, 150);
    }
    ASSERT_TRUE(sent);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_FALSE(popup->PopupMenuVisible());
    EXPECT_EQ(dxBarActiveControl, nullptr);
    EXPECT_TRUE(dxBarHasEatenKey());
    EXPECT_EQ(dxBarEatenKey(), 'C');

    SendKey('C', false);
    ASSERT_TRUE(f.Press({}));
    EXPECT_FALSE(dxBarHasEatenKey());
    EXPECT_EQ(f.target->KeyDowns('C'), 0);
    EXPECT_EQ(f.target->KeyUps('C'), 0);
    EXPECT_EQ(f.target->chars, 0);
}

TEST(BarKeyboardHook, ShortcutsOfAFormInsideAnotherWorkFromBothTheOwnManagersFirst) {
    FormFixture outer;
    FormFixture inner(outer.form.get(), TRect{10, 120, 380, 280});
    std::vector<int> outerClicks, innerClicks;
    TdxBarPopupMenu* outerPopup = outer.NewPopup({L"Outer", L"Both"}, outerClicks);
    TdxBarPopupMenu* innerPopup = inner.NewPopup({L"Inner", L"Both"}, innerClicks);
    outer.ItemOf(outerPopup, 0)->SetShortCut(ShortCut('O', ssCtrl));
    inner.ItemOf(innerPopup, 0)->SetShortCut(ShortCut('I', ssCtrl));
    outer.ItemOf(outerPopup, 1)->SetShortCut(ShortCut('B', ssCtrl));
    inner.ItemOf(innerPopup, 1)->SetShortCut(ShortCut('B', ssCtrl));

    struct TCase {
        const char* Name;
        FormFixture* Focus;
        WORD Key;
        std::vector<int> OuterClicks, InnerClicks;
    };
    const TCase cases[] = {
        {"in the inner form, the outer form's shortcut", &inner, 'O', {1, 0}, {0, 0}},
        {"in the inner form, a shortcut of both", &inner, 'B', {0, 0}, {0, 1}},
        {"in the outer form, the inner form's shortcut", &outer, 'I', {0, 0}, {1, 0}},
        {"in the outer form, a shortcut of both", &outer, 'B', {0, 1}, {0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::fill(outerClicks.begin(), outerClicks.end(), 0);
        std::fill(innerClicks.begin(), innerClicks.end(), 0);
        ASSERT_TRUE(c.Focus->Activate());
        ASSERT_TRUE(c.Focus->Press({VK_CONTROL, c.Key}));
        EXPECT_EQ(outerClicks, c.OuterClicks);
        EXPECT_EQ(innerClicks, c.InnerClicks);
        EXPECT_EQ(c.Focus->target->KeyDowns(c.Key), 0);
    }
}

TEST(BarKeyboardHook, ThePopupMenusLinkedToTheFocusedControlAreSearchedFirst) {
    FormFixture f;
    // Both menus take Ctrl+L; the one joined first would win a search in
    // the manager's list of popup menus.
    std::vector<int> otherClicks, targetClicks;
    TdxBarPopupMenu* otherPopup = f.NewPopup({L"Other"}, otherClicks);
    TdxBarPopupMenu* targetPopup = f.NewPopup({L"Target"}, targetClicks);
    f.ItemOf(otherPopup, 0)->SetShortCut(ShortCut('L', ssCtrl));
    f.ItemOf(targetPopup, 0)->SetShortCut(ShortCut('L', ssCtrl));
    TdxBarPopupMenuLink* otherLink = f.manager->PopupMenuLinks()->Add();
    otherLink->SetControl(f.other);
    otherLink->SetPopupMenu(otherPopup);
    TdxBarPopupMenuLink* targetLink = f.manager->PopupMenuLinks()->Add();
    targetLink->SetControl(f.target);
    targetLink->SetPopupMenu(targetPopup);

    struct TCase {
        const char* Name;
        TRecordingControl* Focus;
        int OtherClicks, TargetClicks;
    };
    for (const TCase& c : {TCase{"focus on the target", f.target, 0, 1}, TCase{"focus on the other", f.other, 1, 0}}) {
        SCOPED_TRACE(c.Name);
        otherClicks[0] = targetClicks[0] = 0;
        ASSERT_TRUE(f.Activate(c.Focus));
        ASSERT_TRUE(f.Press({VK_CONTROL, 'L'}, c.Focus));
        EXPECT_EQ(otherClicks[0], c.OtherClicks);
        EXPECT_EQ(targetClicks[0], c.TargetClicks);
    }
}

TEST(BarKeyboardHook, AltWithAKeyThatNoBarTakesPassesOn) {
    FormFixture f;
    std::vector<int> clicks;
    TdxBarPopupMenu* popup = f.NewPopup({L"&Quit"}, clicks);
    f.ItemOf(popup, 0)->SetShortCut(ShortCut('W', ssAlt));
    ASSERT_TRUE(f.Activate());
    // A popup menu's item accelerator is no shortcut: the key passes.
    ASSERT_TRUE(f.Press({VK_MENU, 'Q'}));
    EXPECT_EQ(f.target->KeyDowns('Q'), 1);
    EXPECT_EQ(clicks[0], 0);
    EXPECT_FALSE(dxBarHasEatenKey());
    // Its Alt shortcut runs it.
    ASSERT_TRUE(f.Press({VK_MENU, 'W'}));
    EXPECT_EQ(f.target->KeyDowns('W'), 0);
    EXPECT_EQ(clicks[0], 1);
}

// A toolbar's shortcut works while the toolbar shows, and while it waits
// to be shown again after its window went with a window made anew; a
// hidden toolbar's does not.
TEST(BarKeyboardHook, AToolbarsShortcutWorksWhileItShowsOrWaitsToBeRestored) {
    enum class State { Shown, Hidden, WaitingToRestore };
    for (const State state : {State::Shown, State::Hidden, State::WaitingToRestore}) {
        SCOPED_TRACE(state == State::Shown ? "shown" : state == State::Hidden ? "hidden" : "waiting to be restored");
        FormFixture f;
        TdxBar* bar = f.manager->Bars()->AddBar();
        bar->SetDockingStyle(dsTop);
        int clicks = 0;
        auto* item = new TdxBarButton(f.form.get());
        item->SetCaption(L"Repeat");
        item->SetShortCut(ShortCut('R', ssCtrl));
        item->SetOnClick([&clicks](TObject*) { ++clicks; });
        bar->ItemLinks()->AddItem(item);
        bar->SetVisible(state == State::Shown);
        if (state == State::WaitingToRestore) {
            f.manager->BeginRestoringBars();
            f.manager->AddBarToRestore(bar);
        }
        ASSERT_TRUE(f.Activate());
        ASSERT_TRUE(f.Press({VK_CONTROL, 'R'}));
        EXPECT_EQ(clicks, state == State::Hidden ? 0 : 1);
        EXPECT_EQ(f.target->KeyDowns('R'), state == State::Hidden ? 1 : 0);
        if (state == State::WaitingToRestore) f.manager->RemoveBarFromRestore(bar);
    }
}

TEST(BarKeyboardHook, EveryKeyIsSwallowedWhileACaptionButtonHoldsTheMouse) {
    FormFixture f;
    ASSERT_TRUE(f.Activate());
    dxBarCaptionButtonCaptured = true;
    SendKey('A', true);
    SendKey('A', false);
    // F9 goes down last: once the hook has swallowed it, it has seen A.
    SendKey(VK_F9, true);
    const bool seen = testsupport::PumpUntil([] { return dxBarHasEatenKey() && dxBarEatenKey() == VK_F9; }, 5000);
    dxBarCaptionButtonCaptured = false;
    ASSERT_TRUE(seen);
    SendKey(VK_F9, false);
    ASSERT_TRUE(f.Press({}));
    EXPECT_EQ(f.target->KeyDowns('A'), 0);
    EXPECT_EQ(f.target->KeyUps('A'), 0);
    EXPECT_EQ(f.target->KeyDowns(VK_F9), 1);
}

}  // namespace hooks_test
