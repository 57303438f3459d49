// The navigation bar's drag and drop by the real pointer: a drag starts only
// beyond 3 pixels from the press and only where the flags and the item
// allow; links move within their group and into another, Ctrl copies them;
// drops next to the dragged link or of a group on itself are refused unless
// OnDragOver accepts them; the activation timer opens a group under the
// drag; a drag ends cleanly wherever it is released; the navigation pane
// reorders its group buttons and takes links on the active group's button.
// Ctrl is set for this thread only (SetKeyboardState), after the drag's last
// move: the system reads the modifiers again from the display at each real
// pointer event.
#include "tests/support/inputtest.h"
#include "tests/support/realdrag.h"
#include "tests/support/commandpanel.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBarDragObject.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"

#include "ui/foundation/messages/cxTimers.h"

#include "platform/controls/dragdrop.h"
#include "platform/graphics/gdiholders.h"
#include "tests/support/dibprobe.h"
#include "tests/support/screenpoints.h"

#include <memory>

namespace {

using testsupport::Centre;
using inputtest::Near;
using inputtest::SetCtrl;
using inputtest::Text;
using inputtest::TRealDrag;
using testsupport::PumpUntil;

// A bar with groups "A" (active, links A0 to A3) and "B" (links B0, B1).
class NavBarDragTest : public inputtest::NavBarInputTest {
protected:
    void MakeBar(int view) {
        bar = MakeNavBar(view);
        a = AddGroup(bar, L"A");
        for (int i = 0; i < 4; ++i) AddLink(bar, a, L"A" + std::to_wstring(i));
        b = AddGroup(bar, L"B");
        for (int i = 0; i < 2; ++i) AddLink(bar, b, L"B" + std::to_wstring(i));
        bar->SetActiveGroup(a);
        bar->OnEndDrag = [this](TObject*, TObject* target, int, int) {
            ++ends;
            endTarget = target;
        };
    }
    TRect LinkRect(TdxNavBarItemLink* link) {
        TdxNavBarLinkViewInfo* info = bar->ViewInfo()->GetLinkViewInfoByLink(link);
        EXPECT_NE(info, nullptr);
        return info ? info->Rect : TRect{};
    }
    static std::wstring Captions(TdxNavBarGroup* group) {
        std::wstring text;
        for (int i = 0; i < group->LinkCount(); ++i)
            text += (i ? L" " : L"") + group->Link(i)->Item()->Caption();
        return text;
    }

    TdxNavBar* bar = nullptr;
    TdxNavBarGroup* a = nullptr;
    TdxNavBarGroup* b = nullptr;
    int ends = 0;
    TObject* endTarget = nullptr;
};

TEST_F(NavBarDragTest, ADragStartsOnlyBeyondThreePixelsFromThePressWithTheFlagAndAnEnabledItem) {
    MakeBar(0);
    TRealDrag drag;
    const TPoint p = LinkPoint(bar, a->Link(1));
    ASSERT_TRUE(drag.Press(bar, p));
    for (const TPoint d : {TPoint{3, 0}, TPoint{0, 3}, TPoint{-3, 3}}) {
        ASSERT_TRUE(drag.MoveTo(bar, TPoint{p.x + d.x, p.y + d.y}));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_FALSE(bar->IsDragging()) << d.x << ", " << d.y;
    }
    ASSERT_TRUE(drag.MoveTo(bar, TPoint{p.x, p.y + 4}));
    ASSERT_TRUE(PumpUntil([] { return CurrentDragObject() != nullptr; }));
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(bar->DragMode(), dmAutomatic);
    EXPECT_EQ(bar->DraggedLink(), a->Link(1));
    EXPECT_EQ(bar->HotTrackedLink(), nullptr);
    ASSERT_TRUE(drag.Release());

    // In X as well.
    ASSERT_TRUE(drag.Press(bar, p));
    ASSERT_TRUE(drag.MoveTo(bar, TPoint{p.x + 4, p.y}));
    EXPECT_TRUE(PumpUntil([] { return CurrentDragObject() != nullptr; }));
    ASSERT_TRUE(drag.Release());

    // No drag flag, or a disabled item: the press and moves start nothing.
    for (bool disabled : {false, true}) {
        if (disabled) {
            bar->SetDragDropFlags(dxNavBarAllDragDropFlags);
            a->Link(1)->Item()->SetEnabled(false);
        } else {
            bar->SetDragDropFlags(0);
        }
        ASSERT_TRUE(drag.Press(bar, p));
        ASSERT_TRUE(drag.MoveTo(bar, TPoint{p.x, p.y + 20}));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(CurrentDragObject(), nullptr) << disabled;
        EXPECT_FALSE(bar->IsDragging()) << disabled;
        ASSERT_TRUE(testsupport::PressLeftButton(false));
    }
}

struct TDropCase {
    const char* name;
    bool toOtherGroup;  // on B's caption (the top of B), else on the lower half of A2
    bool ctrl;
    const wchar_t* a;
    const wchar_t* b;
};

TEST_F(NavBarDragTest, LinksMoveWithinTheirGroupAndIntoAnotherAndCtrlCopiesThem) {
    const TDropCase cases[] = {
        {"within the group", false, false, L"A1 A2 A0 A3", L"B0 B1"},
        {"into another group", true, false, L"A1 A2 A3", L"A0 B0 B1"},
        {"copied into another group", true, true, L"A0 A1 A2 A3", L"A0 B0 B1"},
        {"copied within the group", false, true, L"A0 A1 A2 A0 A3", L"B0 B1"},
    };
    for (const TDropCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBar(0);
        ends = 0;
        bar->OptionsBehavior()->Common()->SetAllowSelectLinks(true);
        a->SetSelectedLinkIndex(1);
        TRealDrag drag;
        ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(0))));
        const TRect r = LinkRect(a->Link(2));
        const TPoint target = c.toOtherGroup ? CaptionPoint(bar, b) : TPoint{Centre(r).x, r.bottom - 2};
        ASSERT_TRUE(drag.Over(bar, target));
        EXPECT_EQ(bar->DropTargetGroup(), c.toOtherGroup ? b : a);
        EXPECT_EQ(bar->DropTargetIndex(), c.toOtherGroup ? 0 : 3);
        SetCtrl(c.ctrl);
        ASSERT_EQ(GetKeyState(VK_CONTROL) < 0, c.ctrl);
        EXPECT_EQ(bar->DraggedItem(), c.ctrl ? a->Link(0)->Item() : nullptr);
        EXPECT_EQ(CurrentDragObject()->GetDragCursor(true, target.x, target.y),
                  c.ctrl ? dxNavBarDragCopyCursor : dxNavBarDragCursor);
        ASSERT_TRUE(drag.Release());
        EXPECT_EQ(Captions(a), c.a);
        EXPECT_EQ(Captions(b), c.b);
        if (c.toOtherGroup && !c.ctrl) {
            EXPECT_EQ(a->SelectedLinkIndex(), -1);
        }
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(endTarget, bar);
        EXPECT_EQ(dxNavBarDragObject(), nullptr);
        EXPECT_FALSE(bar->IsDragging());
        EXPECT_EQ(bar->DragMode(), dmManual);
        TObject::Free(bar);
    }
}

TEST_F(NavBarDragTest, CtrlPressedAndReleasedDuringTheDragSwitchesBetweenCopyAndMove) {
    MakeBar(0);
    TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(0))));
    ASSERT_TRUE(drag.Over(bar, CaptionPoint(bar, b)));
    for (bool ctrl : {true, false, true, false}) {
        SetCtrl(ctrl);
        EXPECT_EQ(bar->DraggedItem(), ctrl ? a->Link(0)->Item() : nullptr) << ctrl;
        EXPECT_EQ(bar->DraggedLink(), a->Link(0));
    }
    ASSERT_TRUE(drag.Release());
    EXPECT_EQ(Captions(a), L"A1 A2 A3");
    EXPECT_EQ(Captions(b), L"A0 B0 B1");
}

TEST_F(NavBarDragTest, DropsNextToTheDraggedLinkAndAGroupOnItselfAreRefusedUnlessOnDragOverAccepts) {
    for (bool override : {false, true}) {
        SCOPED_TRACE(override ? "OnDragOver accepts" : "no OnDragOver");
        MakeBar(0);
        int drops = 0;
        bar->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
        if (override) bar->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
        TRealDrag drag;
        // A1 onto the upper half of A2: the gap right after A1.
        ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(1))));
        const TRect r = LinkRect(a->Link(2));
        ASSERT_TRUE(drag.Over(bar, TPoint{Centre(r).x, r.top + 2}));
        EXPECT_EQ(bar->DropTargetLinkBefore(), a->Link(1));
        ASSERT_TRUE(drag.Release());
        EXPECT_EQ(Captions(a), L"A0 A1 A2 A3");
        EXPECT_EQ(drops, override ? 1 : 0);
        EXPECT_EQ(endTarget, override ? bar : nullptr);

        // Group A's caption dragged and dropped on itself.
        ASSERT_TRUE(drag.Start(bar, CaptionPoint(bar, a)));
        ASSERT_TRUE(drag.Over(bar, CaptionPoint(bar, a)));
        EXPECT_EQ(bar->DraggedGroup(), a);
        EXPECT_EQ(bar->DropTargetGroup(), a);
        ASSERT_TRUE(drag.Release());
        EXPECT_EQ(drops, override ? 2 : 0);
        EXPECT_EQ(endTarget, override ? bar : nullptr);
        EXPECT_EQ(a->GetIndex(), 0);
        TObject::Free(bar);
    }
}

// Until the pointer is over a target the drag has none: no group and
// insertion index -1, whatever is dragged (an item, as the customization
// form drags them, a link or a group); a point outside every group keeps it
// so.
TEST_F(NavBarDragTest, ADragHasNoTargetUntilThePointerFindsOne) {
    MakeBar(0);
    const struct {
        const char* Name;
        TdxNavBarGroup* Group;
        TdxNavBarItemLink* Link;
        TdxNavBarItem* Item;
    } cases[] = {
        {"an item", nullptr, nullptr, a->Link(1)->Item()},
        {"a link", nullptr, a->Link(1), nullptr},
        {"a group", b, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SetdxNavBarDragObject(new TdxNavBarDragObject(bar, c.Group, c.Link, c.Item));
        EXPECT_EQ(bar->DropTargetGroup(), nullptr) << c.Name;
        EXPECT_EQ(bar->DropTargetIndex(), -1) << c.Name;
        bar->SetLastMousePoint(TPoint{-1, -1});
        dxNavBarDragObject()->UpdateTargets();
        EXPECT_EQ(bar->DropTargetGroup(), nullptr) << c.Name;
        EXPECT_EQ(bar->DropTargetIndex(), -1) << c.Name;
        bar->EndInternalDrag();
        EXPECT_EQ(dxNavBarDragObject(), nullptr);
    }
}

// A1 dragged by the real pointer within a group whose last two links are
// hidden (A0 to A3 shown, A4 and A5 not), or onto an empty group: the
// insertion index under the pointer, and the order once the hidden links
// show again. A drop after the last shown link goes before the hidden ones,
// where it was dropped.
TEST_F(NavBarDragTest, TheInsertionIndexAmongHiddenLinksKeepsTheDroppedLinkWhereItWasOnceTheyShow) {
    enum TWhere { LowerHalfOfA3, BelowEveryLink, UpperHalfOfA0, LowerHalfOfA2, RightOfTheLastIcon, EmptyGroup };
    const struct {
        const char* Name;
        TWhere Where;
        int Index;
        const wchar_t* A;  // once every link shows
        const wchar_t* E;
    } cases[] = {
        {"the lower half of the last shown link", LowerHalfOfA3, 4, L"A0 A2 A3 A1 A4 A5", L""},
        {"below every link", BelowEveryLink, 4, L"A0 A2 A3 A1 A4 A5", L""},
        {"above the first", UpperHalfOfA0, 0, L"A1 A0 A2 A3 A4 A5", L""},
        {"between two links", LowerHalfOfA2, 3, L"A0 A2 A1 A3 A4 A5", L""},
        {"icon view: right of the last shown icon", RightOfTheLastIcon, 4, L"A0 A2 A3 A1 A4 A5", L""},
        {"an empty group", EmptyGroup, 0, L"A0 A2 A3 A4 A5", L"A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bar = MakeNavBar(0);
        a = AddGroup(bar, L"A");
        for (int i = 0; i < 6; ++i) AddLink(bar, a, L"A" + std::to_wstring(i));
        TdxNavBarGroup* empty = AddGroup(bar, L"E");
        TdxNavBarItem* hidden[] = {a->Link(4)->Item(), a->Link(5)->Item()};
        for (TdxNavBarItem* item : hidden) item->SetVisible(false);
        a->SetShowAsIconView(c.Where == RightOfTheLastIcon);
        bar->SetActiveGroup(a);
        bar->Update();
        ASSERT_EQ(bar->ViewInfo()->GetGroupViewInfoByGroup(a)->LinkCount(), 4);
        TPoint target{};
        const TRect r3 = LinkRect(a->Link(3));
        switch (c.Where) {
        case LowerHalfOfA3: target = TPoint{Centre(r3).x, r3.bottom - 2}; break;
        case BelowEveryLink: target = TPoint{Centre(r3).x, r3.bottom + 20}; break;
        case UpperHalfOfA0: target = TPoint{Centre(LinkRect(a->Link(0))).x, LinkRect(a->Link(0)).top + 2}; break;
        case LowerHalfOfA2: target = TPoint{Centre(LinkRect(a->Link(2))).x, LinkRect(a->Link(2)).bottom - 2}; break;
        case RightOfTheLastIcon: target = TPoint{r3.right - 2, Centre(r3).y}; break;
        case EmptyGroup: target = CaptionPoint(bar, empty); break;
        }
        // A point of A1 that the bar selects it by: its icon in the icon
        // view, its caption in the list.
        TdxNavBarLinkViewInfo* a1 = bar->ViewInfo()->GetLinkViewInfoByLink(a->Link(1));
        ASSERT_NE(a1, nullptr);
        TPoint start{-1, -1};
        for (const TRect& r : {a1->CaptionRect, a1->ImageRect, a1->Rect})
            if (start.x < 0 && bar->ViewInfo()->GetLinkAtSelectedPos(Centre(r)) == a->Link(1)) start = Centre(r);
        ASSERT_GE(start.x, 0) << Text(a1->Rect) << " " << Text(a1->ImageRect) << " " << Text(a1->CaptionRect);
        TRealDrag drag;
        ASSERT_TRUE(drag.Start(bar, start));
        ASSERT_TRUE(drag.Over(bar, target)) << Text(r3) << " " << target.x << ", " << target.y;
        EXPECT_EQ(bar->DropTargetGroup(), c.Where == EmptyGroup ? empty : a);
        EXPECT_EQ(bar->DropTargetIndex(), c.Index);
        ASSERT_TRUE(drag.Release());
        for (TdxNavBarItem* item : hidden) item->SetVisible(true);
        bar->Update();
        EXPECT_EQ(Captions(a), c.A);
        EXPECT_EQ(Captions(empty), c.E);
        // The bar shows them in that order.
        std::wstring shown;
        TdxNavBarGroupViewInfo* info = bar->ViewInfo()->GetGroupViewInfoByGroup(a);
        for (int i = 0; i < info->LinkCount(); ++i)
            shown += (i ? L" " : L"") + info->Links(i)->Item()->Caption();
        EXPECT_EQ(shown, c.A);
        TObject::Free(bar);
    }
}

TEST_F(NavBarDragTest, AGroupDroppedOnAnotherTakesItsIndex) {
    MakeBar(0);
    TdxNavBarGroup* c = AddGroup(bar, L"C");
    TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, CaptionPoint(bar, c)));
    ASSERT_TRUE(drag.Over(bar, CaptionPoint(bar, a)));
    ASSERT_TRUE(drag.Release());
    EXPECT_EQ(c->GetIndex(), 0);
    EXPECT_EQ(a->GetIndex(), 1);
    EXPECT_EQ(endTarget, bar);
}

TEST_F(NavBarDragTest, AReleaseDuringTheDragIsIgnoredByTheBarAndACancelOutsideEndsTheDrag) {
    MakeBar(0);
    int clicks = 0;
    bar->OnLinkClick = [&](TObject*, TdxNavBarItemLink*) { ++clicks; };
    TRealDrag drag;
    const TPoint p = LinkPoint(bar, a->Link(0));
    ASSERT_TRUE(drag.Start(bar, p));
    Up(bar, p);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(bar->DraggedLink(), a->Link(0));
    EXPECT_EQ(clicks, 0);

    // Released outside the form: no target, the drag over.
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{20, 20}));
    ASSERT_TRUE(drag.Release());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endTarget, nullptr);
    EXPECT_EQ(dxNavBarDragObject(), nullptr);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(bar->DragMode(), dmManual);
    EXPECT_EQ(bar->DraggedLink(), nullptr);
    EXPECT_EQ(Captions(a), L"A0 A1 A2 A3");
    EXPECT_EQ(clicks, 0);
}

TEST_F(NavBarDragTest, AFreedBarEndsItsDragFirst) {
    MakeBar(0);
    TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(0))));
    TObject::Free(bar);
    EXPECT_EQ(CurrentDragObject(), nullptr);
    EXPECT_EQ(dxNavBarDragObject(), nullptr);
    EXPECT_EQ(ends, 1);
}

TEST_F(NavBarDragTest, HoveringOverACollapsedGroupsCaptionOpensItAtTheActivationTimersTick) {
    for (int view : {8, 0}) {
        SCOPED_TRACE(view);
        MakeBar(view);
        b->SetExpanded(false);
        TRealDrag drag;
        ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(0))));
        ASSERT_TRUE(drag.Over(bar, CaptionPoint(bar, b)));
        EXPECT_EQ(bar->DragHoverGroup(), b);
        EXPECT_TRUE(PumpUntil([&] { return view == 8 ? b->Expanded() : bar->ActiveGroup() == b; }));
        EXPECT_FALSE(bar->GroupActivationTimer()->Enabled());
        ASSERT_TRUE(drag.Release());
        TObject::Free(bar);
    }
}

TEST_F(NavBarDragTest, LeavingTheCaptionBeforeTheTickKeepsTheGroupClosed) {
    MakeBar(8);
    b->SetExpanded(false);
    TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(0))));
    ASSERT_TRUE(drag.Over(bar, CaptionPoint(bar, b)));
    ASSERT_TRUE(drag.Over(bar, LinkPoint(bar, a->Link(2))));
    ASSERT_TRUE(PumpUntil([&] { return !bar->GroupActivationTimer()->Enabled(); }));
    EXPECT_FALSE(b->Expanded());
    ASSERT_TRUE(drag.Release());
}

TEST_F(NavBarDragTest, TheBottomScrollButtonScrollsTheGroupOneLinkPerTickUnderADraggedLink) {
    bar = MakeNavBar(0, 140);
    a = AddGroup(bar, L"A");
    for (int i = 0; i < 12; ++i) AddLink(bar, a, L"A" + std::to_wstring(i));
    b = AddGroup(bar, L"B");
    bar->SetActiveGroup(a);
    ASSERT_TRUE(bar->ViewInfo()->IsBottomScrollButtonVisible());
    TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(0))));
    ASSERT_TRUE(drag.Over(bar, Centre(bar->ViewInfo()->BottomScrollButtonRect)));
    EXPECT_TRUE(bar->ScrollTimer()->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return a->TopVisibleLinkIndex() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return a->TopVisibleLinkIndex() == 2; }));
    ASSERT_TRUE(drag.Release());
}

TEST_F(NavBarDragTest, HandlesAreTheSameBeforeAndAfterFiftyDrags) {
    MakeBar(0);
    TRealDrag drag;
    const TPoint p = LinkPoint(bar, a->Link(0));
    const auto counts = [] {
        return std::pair{GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
                         GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)};
    };
    // One drag first: what is made once per program is made by then.
    ASSERT_TRUE(drag.Start(bar, p));
    ASSERT_TRUE(drag.Release());
    const auto before = counts();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(drag.Start(bar, p)) << i;
        ASSERT_TRUE(drag.Release()) << i;
    }
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(ends, 51);
}

TEST_F(NavBarDragTest, TheInsertionMarkAndTheTargetGroupsSelectionShowUnderTheDrag) {
    MakeBar(0);
    const auto render = [&] {
        bar->Update();
        auto dib = std::make_unique<testsupport::TDib>(bar->Width(), bar->Height());
        bar->PaintTo(dib->DC(), 0, 0);
        return dib;
    };
    TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(3))));
    // The lower half of A1: between A1 and A2.
    const TRect r = LinkRect(a->Link(1));
    ASSERT_TRUE(drag.Over(bar, TPoint{Centre(r).x, r.bottom - 2}));
    {
        const auto dib = render();
        const int right = bar->ViewInfo()->GetGroupViewInfoByGroup(a)->Rect.right;
        for (TPoint p : {TPoint{r.left + 1, r.bottom - 2}, TPoint{r.left + 1, r.bottom + 2}, TPoint{r.left + 10, r.bottom},
                         TPoint{(r.left + right) / 2, r.bottom}, TPoint{right - 2, r.bottom - 2}})
            EXPECT_TRUE(testsupport::Is(dib->At(p.x, p.y), RGB(0, 0, 0))) << p.x << ", " << p.y;
        EXPECT_FALSE(testsupport::Is(dib->At((r.left + right) / 2, r.bottom - 3), RGB(0, 0, 0)))
            << "the line is one pixel high between the arrow ends";
    }
    ASSERT_TRUE(drag.Release());

    // Group B over A's caption: the caption blended with clHighlight at 60.
    const TRect caption = bar->ViewInfo()->GetGroupViewInfoByGroup(a)->CaptionRect;
    const TPoint probe{caption.left + 3, caption.top + 3};
    const testsupport::TRgb before = render()->At(probe.x, probe.y);
    ASSERT_TRUE(drag.Start(bar, CaptionPoint(bar, b)));
    ASSERT_TRUE(drag.Over(bar, CaptionPoint(bar, a)));
    const COLORREF h = ColorToRGB(clHighlight);
    const auto blend = [](int over, int under) { return static_cast<BYTE>((over * 60 + under * 195) / 255); };
    const COLORREF mixed =
        RGB(blend(GetRValue(h), before.r), blend(GetGValue(h), before.g), blend(GetBValue(h), before.b));
    EXPECT_TRUE(testsupport::Near(render()->At(probe.x, probe.y), testsupport::RgbOf(mixed)));
    ASSERT_TRUE(drag.Release());
}

// The mark drawn under the drag goes from the screen when the drag leaves
// the bar for the form beside it.
TEST_F(NavBarDragTest, TheInsertionMarkGoesFromTheScreenWhenTheDragLeavesTheBar) {
    MakeBar(0);
    const int width = bar->Width(), height = bar->Height();
    // The bar's pixels on screen once the paint it asked for has run.
    const auto onScreen = [&] {
        PumpUntil([&] { return !GetUpdateRect(bar->Handle(), nullptr, FALSE); });
        auto dib = std::make_unique<testsupport::TDib>(width, height);
        const TWindowDC dc(bar->Handle());
        BitBlt(dib->DC(), 0, 0, width, height, dc.Get(), 0, 0, SRCCOPY);
        return dib;
    };
    TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(3))));
    const TRect r = LinkRect(a->Link(1));
    ASSERT_TRUE(drag.Over(bar, TPoint{Centre(r).x, r.bottom - 2}));
    const int right = bar->ViewInfo()->GetGroupViewInfoByGroup(a)->Rect.right;
    const TPoint mark[] = {TPoint{r.left + 10, r.bottom}, TPoint{(r.left + right) / 2, r.bottom}};
    {
        const auto dib = onScreen();
        for (TPoint p : mark) EXPECT_TRUE(testsupport::Is(dib->At(p.x, p.y), RGB(0, 0, 0))) << p.x << ", " << p.y;
    }
    ASSERT_TRUE(drag.MoveTo(form, TPoint{width + 60, Centre(r).y}));
    EXPECT_TRUE(PumpUntil([&] { return bar->LastMousePoint().x == -1 && bar->LastMousePoint().y == -1; }));
    {
        const auto dib = onScreen();
        for (TPoint p : mark) EXPECT_FALSE(testsupport::Is(dib->At(p.x, p.y), RGB(0, 0, 0))) << p.x << ", " << p.y;
    }
    ASSERT_TRUE(drag.Release());
    EXPECT_EQ(Captions(a), L"A0 A1 A2 A3") << "dropped outside the bar: nothing moved";
}

// The command panel: the navigation pane's buttons reorder its groups; the
// favorites bar (no drag-and-drop flags) starts no drag.
TEST(NavBarPaneDragTest, TheQuickEditButtonDroppedOnFavoritesBecomesGroupZeroAndFavoritesDoNotDrag) {
    ASSERT_TRUE(inputtest::unitsStarted);
    Application->Initialize();
    commandpanel::TCommandPanel panel;
    TdxNavBar* quick = panel.quick;
    ASSERT_TRUE(PumpUntil([&] { return quick->HandleAllocated() && quick->ViewInfo()->GroupCount() > 0; }));
    auto* viewInfo = static_cast<TdxNavBarNavigationPaneViewInfo*>(quick->ViewInfo());
    const auto buttonOf = [&](TdxNavBarGroup* group) {
        for (int i = viewInfo->FirstButtonIndex(); i < viewInfo->GroupCount(); ++i)
            if (viewInfo->Groups(i)->Group() == group) return viewInfo->Groups(i)->CaptionRect;
        ADD_FAILURE() << "no button";
        return TRect{};
    };
    TRealDrag drag;
    {
        TdxNavBar* favorites = panel.favorites;
        ASSERT_TRUE(PumpUntil([&] { return favorites->HandleAllocated() && favorites->ViewInfo()->GroupCount() > 0; }));
        TdxNavBarGroup* group = favorites->Groups()->Items(0);
        ASSERT_GT(group->LinkCount(), 0);
        const TPoint p = Centre(favorites->ViewInfo()->GetLinkViewInfoByLink(group->Link(0))->CaptionRect);
        ASSERT_TRUE(drag.Press(favorites, p));
        ASSERT_TRUE(drag.MoveTo(favorites, TPoint{p.x, p.y + 20}));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_EQ(CurrentDragObject(), nullptr);
        EXPECT_FALSE(favorites->IsDragging());
        ASSERT_TRUE(testsupport::PressLeftButton(false));
    }
    const TRect favoritesButton = buttonOf(panel.favoritesGroup);
    const TRect quickEditButton = buttonOf(panel.quickEditGroup);
    ASSERT_LT(favoritesButton.top, quickEditButton.top);
    ASSERT_TRUE(drag.Start(quick, Centre(quickEditButton)));
    // The insertion index of a group drag is the target group's index, and
    // -1 once no group is under the pointer.
    ASSERT_TRUE(PumpUntil([&] { return quick->DropTargetGroup() == panel.quickEditGroup; }));
    EXPECT_EQ(quick->DropTargetIndex(), 1);
    ASSERT_TRUE(drag.MoveTo(panel.form, TPoint{quick->Width() + 60, Centre(favoritesButton).y}));
    EXPECT_TRUE(PumpUntil([&] { return quick->LastMousePoint().x == -1; }));
    EXPECT_EQ(quick->DropTargetGroup(), nullptr);
    EXPECT_EQ(quick->DropTargetIndex(), -1);
    ASSERT_TRUE(drag.Over(quick, Centre(favoritesButton)));
    EXPECT_EQ(quick->DropTargetGroup(), panel.favoritesGroup);
    EXPECT_EQ(quick->DropTargetIndex(), 0);
    ASSERT_TRUE(drag.Release());
    EXPECT_EQ(panel.quickEditGroup->GetIndex(), 0);
    viewInfo = static_cast<TdxNavBarNavigationPaneViewInfo*>(quick->ViewInfo());
    EXPECT_LT(buttonOf(panel.quickEditGroup).top, buttonOf(panel.favoritesGroup).top);
}

// A view-13 pane whose groups hold links: a link dropped on the active
// group's button lands at the top of that group.
TEST_F(NavBarDragTest, ALinkDroppedOnThePanesActiveGroupButtonGoesToTheTopOfThatGroup) {
    MakeBar(13);
    auto* viewInfo = static_cast<TdxNavBarNavigationPaneViewInfo*>(bar->ViewInfo());
    ASSERT_EQ(viewInfo->FirstButtonIndex(), 1);
    TRect button{};
    for (int i = viewInfo->FirstButtonIndex(); i < viewInfo->GroupCount(); ++i)
        if (viewInfo->Groups(i)->Group() == a) button = viewInfo->Groups(i)->CaptionRect;
    ASSERT_FALSE(IsRectEmpty(&button));
    TRealDrag drag;
    ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, a->Link(2))));
    ASSERT_TRUE(drag.Over(bar, Centre(button)));
    EXPECT_EQ(bar->DropTargetGroup(), a);
    EXPECT_EQ(bar->DropTargetIndex(), 0);
    ASSERT_TRUE(drag.Release());
    EXPECT_EQ(Captions(a), L"A2 A0 A1 A3");
}

}  // namespace
