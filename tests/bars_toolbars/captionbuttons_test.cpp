// Caption buttons of bars: finding the button at a point, the looks while
// the mouse moves and holds a button, the click on release, merging and
// unmerging another bar's buttons, the bounds, and the hint a hot button
// offers; the press is driven through the toolbar window of the
// docked-toolbar form, with the pointer placed for each posted step.

#include "ui/bars/manager/model/dxBarCaptionButtons.h"

#include "../support/toolbarfixture.h"

#include "../support/dibprobe.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/windows/dxBarHintWindow.h"
#include "ui/foundation/hints/dxScreenTip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks the caption buttons of a bar at two levels. The first tests work on collections alone,
// most built without an owner, and check rectangles, looks, merging and copying by direct calls.
// The later ones put two buttons on a real toolbar window and go through its messages, the
// manager's hint object and the pointer. A press runs its own message loop inside one sent
// message, so its later steps must be in the queue before it starts. The static below is
// initialised before the tests run, so the bars environment is registered by then.
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace captionbuttons_test {

using namespace toolbar_fixture;

// Two buttons of the effects toolbar over its first two links (window
// coordinates), each counting its clicks; every change of a button's look
// is recorded with whether the mouse was held by a caption button then.
struct ButtonsFixture : Fixture {
    // Link rectangles are in client coordinates and button rectangles in window coordinates, so
    // each is shifted by the client area's offset in the window.
    ButtonsFixture() {
        buttons = effects->CaptionButtons();
        window = Window(effects);
        const TRect client = window->GetClientRectInWindow();
        for (int i = 0; i < 2; ++i) {
            TdxBarCaptionButton* button = buttons->Add();
            TRect r = LinkRect(effects, i);
            OffsetRect(&r, client.left, client.top);
            button->SetRect(r);
            button->SetHint(L"Button " + std::to_wstring(i));
            // The index is captured by value because the loop variable is gone when the click
            // comes. The sender must be the button that now stands at that index.
            button->SetOnClick([this, i](TObject* sender) {
                ++buttonClicks[i];
                EXPECT_EQ(sender, buttons->Items(i));
            });
        }
        // Attached only after both buttons are set up, so looks starts empty and holds nothing
        // from the setup. A null item, or one of another class, fails the cast and is not
        // recorded.
        buttons->OnItemsChanged = [this](TObject*, TCollectionItem* item) {
            if (auto* button = dynamic_cast<TdxBarCaptionButton*>(item))
                looks.push_back({button->Index(), button->State(), dxBarCaptionButtonCaptured});
        };
    }
    // A test that frees the bar clears buttons with it.
    ~ButtonsFixture() {
        // The handler writes into looks, which is destroyed before the Fixture base is. It is
        // detached here so that a change during the base's teardown cannot reach a dead vector.
        if (buttons) buttons->OnItemsChanged = nullptr;
    }

    // The button, its new look, and whether the mouse was held for a
    // caption button then (keys are swallowed meanwhile); the pressed look
    // comes just before the mouse is taken.
    struct Look {
        int index;
        std::uint32_t state;
        bool captured;
        // Lets a whole recorded sequence be compared with an expected one in a single EXPECT_EQ,
        // order included.
        bool operator==(const Look&) const = default;
        // GoogleTest finds this function by argument lookup and uses it to show a failed sequence
        // as readable triples.
        friend void PrintTo(const Look& look, std::ostream* os) {
            *os << "{" << look.index << ", " << look.state << ", " << look.captured << "}";
        }
    };

    // The screen point at the centre of button index.
    POINT ButtonPoint(int index) {
        // Read anew on each call, so the point stays right if the window has moved since the
        // buttons were placed.
        const TRect window = this->window->GetWindowRect();
        const TPoint centre = Centre(buttons->Items(index)->Rect());
        return POINT{window.left + centre.x, window.top + centre.y};
    }
    // The mouse goes down at press and, inside the press, moves through
    // moves and is released at release: each posted step carries the
    // pointer position it was posted at.
    void Press(POINT press, const std::vector<POINT>& moves, POINT release) {
        // The posted messages carry 0 as their coordinates, so a step's place can come only from
        // the pointer position recorded with the message. That is why each SetCursorPos must stand
        // before its PostMessageW.
        const HWND wnd = window->Handle();
        for (POINT p : moves) {
            SetCursorPos(p.x, p.y);
            PostMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, 0);
        }
        SetCursorPos(release.x, release.y);
        PostMessageW(wnd, WM_LBUTTONUP, 0, 0);
        // Sent last, because the call returns only when the press is over. The press takes the
        // queued moves and the release from inside this call; a release posted after it would come
        // too late to end it. The point is in screen coordinates, as this message requires.
        SendMessageW(wnd, WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(press.x, press.y));
    }

    // Both pointers are borrowed from the effects bar and die with it; the fixture does not free
    // them.
    TdxBarCaptionButtons* buttons = nullptr;
    TdxBarControl* window = nullptr;
    int buttonClicks[2] = {0, 0};
    std::vector<Look> looks;
};

// ---------------------------------------------------------------------------
// The collection
// ---------------------------------------------------------------------------

TEST(CaptionButtons, TheButtonAtAPointIsTheFirstEnabledOneWhoseRectangleHoldsIt) {
    TdxBarCaptionButtons buttons(nullptr);
    struct Case {
        const char* name;
        std::vector<TRect> rects;
        std::vector<bool> enabled;
        TPoint point;
        int expected;
    };
    // Right and bottom edges are exclusive: {0, 0, 10, 10} holds x from 0 to 9, so x 10 misses.
    // For the same reason {4, 4, 4, 4} does not hold even its own corner. In the overlap cases x 7
    // lies in both 0 to 10 and 5 to 15, so only order and the enabled state decide.
    const Case cases[] = {
        {"inside the one button", {{0, 0, 10, 10}}, {true}, {5, 5}, 0},
        {"right edge is outside", {{0, 0, 10, 10}}, {true}, {10, 5}, -1},
        {"disabled button is never found", {{0, 0, 10, 10}}, {false}, {5, 5}, -1},
        {"overlap: the lower index wins", {{0, 0, 10, 10}, {5, 0, 15, 10}}, {true, true}, {7, 5}, 0},
        {"overlap, the first disabled", {{0, 0, 10, 10}, {5, 0, 15, 10}}, {false, true}, {7, 5}, 1},
        {"between two buttons", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {true, true}, {15, 5}, -1},
        {"empty rectangle", {{4, 4, 4, 4}}, {true}, {4, 4}, -1},
    };
    for (const Case& c : cases) {
        // One collection serves all the cases, so it is emptied first to make the indexes start at
        // 0 again.
        buttons.Clear();
        for (std::size_t i = 0; i < c.rects.size(); ++i) {
            TdxBarCaptionButton* button = buttons.Add();
            button->SetRect(c.rects[i]);
            button->SetEnabled(c.enabled[i]);
        }
        EXPECT_EQ(buttons.GetButtonAt(c.point), c.expected) << c.name;
    }
}

TEST(CaptionButtons, LooksFollowThePointAndADisabledButtonStaysDisabled) {
    TdxBarCaptionButtons buttons(nullptr);
    TdxBarCaptionButton* first = buttons.Add();
    TdxBarCaptionButton* disabled = buttons.Add();
    TdxBarCaptionButton* overlapping = buttons.Add();
    first->SetRect({0, 0, 10, 10});
    disabled->SetRect({0, 0, 10, 10});
    disabled->SetEnabled(false);
    overlapping->SetRect({5, 0, 15, 10});
    EXPECT_EQ(disabled->State(), dxCaptionButtonDisabled) << "disabling sets the look at once";
    struct Case {
        TPoint point;
        bool pressed;
        std::uint32_t first, disabled, overlapping;
    };
    // The rows run in order on the same buttons, so each also checks the change from the row
    // before. Unlike GetButtonAt, UpdateStates does not stop at the first hit: at x 7 both enabled
    // buttons change. At x 12 the first, which ends at 10, falls back to normal while the
    // overlapping one, 5 to 15, stays pressed.
    const Case cases[] = {
        {{2, 2}, false, dxCaptionButtonHot, dxCaptionButtonDisabled, dxCaptionButtonNormal},
        {{7, 2}, false, dxCaptionButtonHot, dxCaptionButtonDisabled, dxCaptionButtonHot},
        {{7, 2}, true, dxCaptionButtonPressed, dxCaptionButtonDisabled, dxCaptionButtonPressed},
        {{12, 2}, true, dxCaptionButtonNormal, dxCaptionButtonDisabled, dxCaptionButtonPressed},
        {{40, 2}, false, dxCaptionButtonNormal, dxCaptionButtonDisabled, dxCaptionButtonNormal},
    };
    for (const Case& c : cases) {
        buttons.UpdateStates(c.point, c.pressed);
        const std::string at = std::to_string(c.point.x) + (c.pressed ? " pressed" : "");
        EXPECT_EQ(first->State(), c.first) << at;
        EXPECT_EQ(disabled->State(), c.disabled) << at;
        EXPECT_EQ(overlapping->State(), c.overlapping) << at;
    }
    disabled->SetEnabled(true);
    EXPECT_EQ(disabled->State(), dxCaptionButtonNormal) << "enabling sets the normal look";
}

TEST(CaptionButtons, BoundsJoinTheNonEmptyRectanglesAndAreEmptyWithoutAny) {
    TdxBarCaptionButtons buttons(nullptr);
    // Starts as a non-empty rectangle, so the next check fails if GetBounds leaves its argument
    // untouched when there are no buttons.
    TRect bounds{1, 1, 2, 2};
    buttons.GetBounds(bounds);
    EXPECT_TRUE(IsRectEmpty(&bounds)) << "no buttons";
    // Six high but without width, so it counts as empty. If it were joined in later, the left edge
    // of the final bounds would be 3 instead of 20.
    buttons.Add()->SetRect({3, 3, 3, 9});
    buttons.Add()->SetRect({});
    buttons.GetBounds(bounds);
    // Compared with the zero rectangle and not just tested for emptiness, since {3, 3, 3, 9} would
    // pass an emptiness test too.
    EXPECT_TRUE(testsupport::SameRect(bounds, TRect{})) << "only empty rectangles";
    buttons.Add()->SetRect({20, 2, 30, 12});
    buttons.Add()->SetRect({40, 4, 50, 14});
    buttons.GetBounds(bounds);
    // Left 20 and top 2 come from the first of the two real rectangles, right 50 and bottom 14
    // from the second.
    EXPECT_TRUE(testsupport::SameRect(bounds, TRect{20, 2, 50, 14})) << "the empty ones are left out";
}

TEST(CaptionButtons, MergeAppendsCopiesAndUnmergeRemovesThemByOrigin) {
    Fixture f;
    TdxBarCaptionButtons* own = f.effects->CaptionButtons();
    TdxBarCaptionButtons* three = f.transport->CaptionButtons();
    TdxBarCaptionButtons* one = f.large->CaptionButtons();
    int clicks = 0;
    for (const wchar_t* hint : {L"own 0", L"own 1"}) own->Add()->SetHint(hint);
    for (const wchar_t* hint : {L"a", L"b", L"c"}) {
        TdxBarCaptionButton* button = three->Add();
        button->SetHint(hint);
        button->SetRect({0, 0, 8, 8});
        button->SetOnClick([&clicks](TObject*) { ++clicks; });
    }
    // The middle button is disabled so that its copy can be told from its neighbours: it lands at
    // index 3, after two own buttons and one copy.
    three->Items(1)->SetEnabled(false);
    one->Add()->SetHint(L"x");

    // Joins the hints in index order, so one comparison checks number, order and identity of the
    // buttons.
    const auto hints = [own] {
        std::wstring all;
        for (int i = 0; i < own->Count(); ++i) all += own->Items(i)->Hint() + L";";
        return all;
    };
    own->Merge(three);
    ASSERT_EQ(own->Count(), 5);
    EXPECT_EQ(hints(), L"own 0;own 1;a;b;c;");
    // Each copy remembers the collection it came from, and a bar's own buttons have null there.
    // Unmerge relies on this mark to choose what to remove.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(own->Items(i)->MergedFrom(), three) << i;
    EXPECT_EQ(own->Items(0)->MergedFrom(), nullptr);
    EXPECT_FALSE(own->Items(3)->Enabled()) << "a copy keeps the enabled state";
    EXPECT_TRUE(testsupport::SameRect(own->Items(4)->Rect(), TRect{0, 0, 8, 8}));
    own->Items(4)->Click();
    EXPECT_EQ(clicks, 1) << "a copy keeps the click handler";

    // The list is now own 0, own 1, a, b, c, x. Removing the copies of three therefore takes a run
    // out of the middle and must leave x behind it.
    own->Merge(one);
    own->Unmerge(three);
    EXPECT_EQ(hints(), L"own 0;own 1;x;") << "only the copies of that collection go";
    EXPECT_EQ(three->Count(), 3) << "the source keeps its buttons";

    // Copies from both sources are present again. Null here means every origin; it must not be
    // matched against the null mark of the bar's own buttons, which have to stay.
    own->Merge(three);
    own->Unmerge(nullptr);
    EXPECT_EQ(hints(), L"own 0;own 1;") << "nil removes every copy";
}

TEST(CaptionButtons, AssignCopiesAButtonAndAnotherSourceIsRefused) {
    TdxBarCaptionButtons buttons(nullptr);
    TdxBarCaptionButton* source = buttons.Add();
    source->SetHint(L"hint");
    source->SetKeyTip(L"K");
    source->SetRect({1, 2, 3, 4});
    source->SetEnabled(false);
    source->Glyph()->SetSize(5, 6);
    TdxBarCaptionButton* copy = buttons.Add();
    copy->Assign(source);
    EXPECT_EQ(copy->Hint(), L"hint");
    EXPECT_EQ(copy->KeyTip(), L"K");
    EXPECT_TRUE(testsupport::SameRect(copy->Rect(), TRect{1, 2, 3, 4}));
    // The look is checked instead of the flag, because copying the disabled state must set the
    // matching look as well.
    EXPECT_EQ(copy->State(), dxCaptionButtonDisabled);
    EXPECT_EQ(copy->Glyph()->Width(), 5);
    EXPECT_NE(copy->Glyph(), source->Glyph()) << "the glyph is copied, not shared";
    // A bitmap is no caption button, so Assign must raise an exception and not ignore the call.
    TBitmap other;
    EXPECT_THROW(copy->Assign(&other), Exception);
}

TEST(CaptionButtons, AScreenTipFreedElsewhereIsCleared) {
    TdxBarCaptionButtons buttons(nullptr);
    TdxBarCaptionButton* button = buttons.Add();
    // Created without an owner, so the test has to free it itself at the end.
    auto* repository = new TdxScreenTipRepository(nullptr);
    TdxScreenTip* tip = repository->Items()->AddTip();
    button->SetScreenTip(tip);
    EXPECT_EQ(button->ScreenTip(), tip);
    // The button only refers to the tip. It must drop the pointer when the tip is freed, or a
    // later hint would read freed memory.
    TObject::Free(tip);
    EXPECT_EQ(button->ScreenTip(), nullptr);
    TObject::Free(repository);
}

// ---------------------------------------------------------------------------
// Hints
// ---------------------------------------------------------------------------

TEST(CaptionButtonHints, TheHintIsOfferedOnlyWhileTheButtonIsHot) {
    ButtonsFixture f;
    TdxBarCaptionButton* button = f.buttons->Items(0);
    IdxBarHintClient* client = Supports<IdxBarHintClient>(static_cast<TObject*>(button));
    ASSERT_NE(client, nullptr);
    struct Case {
        std::uint32_t state;
        bool offered;
        bool enabled;
    };
    // The two answers differ: GetHintText offers text in the hot look alone, while IsHintEnabled
    // says no only for the disabled look.
    const Case cases[] = {
        {dxCaptionButtonNormal, false, true},
        {dxCaptionButtonHot, true, true},
        {dxCaptionButtonPressed, false, true},
        {dxCaptionButtonDisabled, false, false},
    };
    for (const Case& c : cases) {
        button->SetState(c.state);
        // The outputs start with values that are wrong for every case, so the checks prove that
        // the call writes all three even when it offers no hint.
        bool flag = true;
        std::wstring text = L"old", shortCut = L"old";
        EXPECT_EQ(client->GetHintText(flag, text, shortCut), c.offered) << c.state;
        EXPECT_EQ(text, c.offered ? L"Button 0" : L"") << c.state;
        EXPECT_EQ(shortCut, L"") << c.state;
        EXPECT_FALSE(flag);
        EXPECT_EQ(client->IsHintEnabled(), c.enabled) << c.state;
    }
}

TEST(CaptionButtonHints, BecomingHotShowsTheHintAndLeavingTheHotLookHidesIt) {
    ButtonsFixture f;
    TdxBarCaptionButton* button = f.buttons->Items(0);
    // The hint window is fetched on each call, as it may not exist yet or may have no handle; the
    // order of the tests keeps a null window or a missing handle from being used.
    const auto shown = [] {
        THintWindow* window = dxBarHintWindow();
        return window && window->HandleAllocated() && IsWindowVisible(window->Handle());
    };
    // The manager takes the button as its hint object at once, but the window appears only after a
    // pause, so messages are pumped for it. The checks for hiding do not pump, so hiding has to
    // happen within SetState itself.
    button->SetState(dxCaptionButtonHot);
    EXPECT_EQ(f.manager->HintObject(), button);
    ASSERT_TRUE(PumpApplicationUntil(shown)) << "the hint shows after the pause";
    button->SetState(dxCaptionButtonPressed);
    EXPECT_FALSE(shown()) << "pressed: the hint goes at once";
    button->SetState(dxCaptionButtonHot);
    ASSERT_TRUE(PumpApplicationUntil(shown));
    button->SetState(dxCaptionButtonNormal);
    EXPECT_FALSE(shown());
}

TEST(CaptionButtonHints, TheHintComesFromTheToolbarsPainterAndAFreedButtonIsForgotten) {
    ButtonsFixture f;
    TdxBarCaptionButton* button = f.buttons->Items(1);
    EXPECT_EQ(button->GetParent(), f.window);
    // The caller owns the returned object, hence the unique_ptr.
    std::unique_ptr<TdxBarCustomHintViewInfo> info(button->CreateHintViewInfo(L"Button 1", L""));
    EXPECT_NE(info, nullptr);
    const TPoint cursor{f.ButtonPoint(1).x, f.ButtonPoint(1).y};
    EXPECT_EQ(button->GetHintPosition(cursor, 20).x,
              f.window->CalcHintPositionFor(button->Rect(), cursor, 20).x);
    button->SetState(dxCaptionButtonHot);
    ASSERT_EQ(f.manager->HintObject(), button);
    // The button is deleted while it is the manager's current hint object, so the manager has to
    // let go of it or keep a dangling pointer.
    f.buttons->Delete(1);
    EXPECT_EQ(f.manager->HintObject(), nullptr);
}

// ---------------------------------------------------------------------------
// The press on the toolbar window
// ---------------------------------------------------------------------------

TEST(CaptionButtonPress, AReleaseOverThePressedButtonClicksItAndAnywhereElseNothing) {
    using Look = ButtonsFixture::Look;
    struct Case {
        const char* name;
        int press;
        std::vector<int> moves;  // button indexes, -1 below the toolbar
        int release;
        int clicked;             // index, -1 none
        std::vector<Look> looks;
    };
    // The first look of a press is recorded before the mouse is taken and the last one after a
    // click or a release over a button, so both show false; looks changed by moves between them
    // show true. In the second case button 1 takes look 4 while held over, yet gets no click,
    // because the release must be over the button that was pressed. In the last case the move off
    // has already reset button 0, so the release adds no entry.
    const Case cases[] = {
        {"press and release on one button", 0, {}, 0, 0, {{0, 4, false}, {0, 2, false}}},
        {"released over the other button", 0, {1}, 1, -1, {{0, 4, false}, {0, 0, true}, {1, 4, true}, {1, 2, false}}},
        {"moved off and back", 1, {-1, 1}, 1, 1, {{1, 4, false}, {1, 0, true}, {1, 4, true}, {1, 2, false}}},
        {"released off the toolbar", 0, {-1}, -1, -1, {{0, 4, false}, {0, 0, true}}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case gives fresh counters, an empty record and buttons in their
        // first look.
        ButtonsFixture f;
        const TRect below = f.window->GetWindowRect();
        const POINT off{below.left + 5, below.bottom + 30};
        const auto at = [&](int index) { return index < 0 ? off : f.ButtonPoint(index); };
        std::vector<POINT> moves;
        for (int index : c.moves) moves.push_back(at(index));
        f.Press(at(c.press), moves, at(c.release));
        EXPECT_EQ(f.buttonClicks[0], c.clicked == 0 ? 1 : 0) << c.name;
        EXPECT_EQ(f.buttonClicks[1], c.clicked == 1 ? 1 : 0) << c.name;
        EXPECT_EQ(f.looks, c.looks) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
        EXPECT_FALSE(dxBarCaptionButtonCaptured) << c.name;
    }
}

TEST(CaptionButtonPress, ADisabledButtonTakesNoPress) {
    ButtonsFixture f;
    f.buttons->Items(0)->SetEnabled(false);
    // Disabling has already changed the look and been recorded, so the record is emptied to show
    // only what the press does.
    f.looks.clear();
    const POINT p = f.ButtonPoint(0);
    SetCursorPos(p.x, p.y);
    // No release is queued here, so the call has to return without waiting for one.
    SendMessageW(f.window->Handle(), WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(f.looks.empty());
    EXPECT_EQ(f.buttonClicks[0], 0);
    EXPECT_EQ(f.buttons->Items(0)->State(), dxCaptionButtonDisabled);
}

TEST(CaptionButtonPress, AQuitMessageEndsThePressWithoutAClickAndIsPostedAgain) {
    ButtonsFixture f;
    const POINT p = f.ButtonPoint(0);
    SetCursorPos(p.x, p.y);
    // Queued before the press, so it is the press's own loop that meets the quit message.
    PostQuitMessage(7);
    SendMessageW(f.window->Handle(), WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(f.buttonClicks[0], 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_NE(f.buttons->Items(0)->State(), dxCaptionButtonPressed);
    MSG msg{};
    // The exit code 7 must survive the reposting, or the application's outer loop would end with
    // the wrong code. Removing the message also keeps it from ending the message loops of later
    // tests.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(CaptionButtonPress, AClickHandlerThatFreesTheBarEndsThePressSafely) {
    ButtonsFixture f;
    bool freed = false;
    // The bar, its buttons and its window go away while the press is still running further up the
    // stack, so after the click the press may touch none of them.
    f.buttons->Items(0)->SetOnClick([&](TObject*) {
        TObject::Free(f.effects);
        f.effects = nullptr;
        f.buttons = nullptr;
        freed = true;
    });
    // Detached by hand, because the fixture's destructor will find buttons null and skip this
    // step.
    f.buttons->OnItemsChanged = nullptr;
    // Worked out before the press, since ButtonPoint needs the buttons and the window, which are
    // gone afterwards.
    const POINT p = f.ButtonPoint(0);
    f.Press(p, {}, p);
    EXPECT_TRUE(freed);
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---------------------------------------------------------------------------
// Tracking under the real pointer
// ---------------------------------------------------------------------------

TEST(CaptionButtonTracking, TheButtonUnderThePointerIsHotAndLosesItWhenThePointerLeaves) {
    ButtonsFixture f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(testsupport::MovePointerTo(f.ButtonPoint(1)));
    // Nothing is posted or set by the test here: the look has to follow from the messages the real
    // pointer movement causes, so they are pumped until it does.
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.buttons->Items(1)->State() == dxCaptionButtonHot; }));
    EXPECT_EQ(f.buttons->Items(0)->State(), dxCaptionButtonNormal);
    const TRect window = f.window->GetWindowRect();
    // Forty pixels below the window, where it receives no more mouse moves, so the hot look has to
    // be ended by noticing that the pointer has left.
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{window.left + 5, window.bottom + 40}));
    EXPECT_TRUE(PumpApplicationUntil([&] { return f.buttons->Items(1)->State() == dxCaptionButtonNormal; }));
}

}  // namespace captionbuttons_test
