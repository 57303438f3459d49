// Dragging commands in customizing mode on the toolbar test form: the drag
// of a link or an item to the toolbars and what each release does (deleting,
// regrouping, moving, copying, appending), the cursor and the insertion mark
// on the way, Esc, WM_QUIT and a target window that goes during the drag;
// the press that starts a drag only past the system's drag rectangle; the
// edit-width resizing of a selected edit; the quick popup's hide timer while
// dragging; and a hundred drags that leave nothing behind.
//
// A drag runs its own message loop, so the test drives it from inside: the
// steps of a script run on a timer (timer messages come only once the queue
// is empty, so each step sees the previous step's messages handled), move
// the pointer with SetCursorPos and post the mouse and key messages.
#include "../support/customizingfixture.h"
#include "../support/timerscript.h"
#include "../support/toolbarfixture.h"

#include "../support/barsenvironment.h"
#include "../support/realinput.h"
#include "platform/controls/forms.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarDragAndDrop.h"
#include "ui/bars/manager/windows/dxBarQuickCustomization.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/bars/manager/windows/dxBarViewInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dragdrop_test {

using namespace toolbar_fixture;

// The variable is there for its initializer: the call is made while the globals are set up, before
// the first test runs, and namespace scope allows a call only as part of a declaration.
static const bool barsStarted = testsupport::AddBarsEnvironment();

// The tests compare this handle with what GetCursor returns, so equality means the very same
// cursor from Screen's table, not one that merely looks alike.
HCURSOR CursorOf(int index) { return Screen->Cursors(index); }

// The toolbar form in customizing mode; the links of the two small toolbars
// are named a, b, c (effects) and x, y, z (transport) for the layouts.
struct DragFixture : customizing_fixture::NoCustomizeDialog, Fixture {
    // Customizing mode is switched on before a test gets the fixture. The names are given out in
    // link order, effects first, so the array fills as a, b, c and then x, y, z; both toolbars
    // must hold at least three links here.
    DragFixture() {
        manager->SetCustomizing(true);
        const char* names[] = {"a", "b", "c", "x", "y", "z"};
        int n = 0;
        for (TdxBar* bar : {effects, transport})
            for (int i = 0; i < 3; ++i) names_[bar->ItemLinks()->GetItem(i)->Item()] = names[n++];
    }
    // Runs before the base classes are destroyed, so manager is still usable. The selection is
    // dropped first, while customizing is still on, so that the controller holds no selected link
    // or item of this form when the mode ends; there may be no controller at all.
    ~DragFixture() {
        if (TdxBarDesignController* controller = dxBarDesignController()) controller->SetCurrentSelection(nullptr);
        manager->SetCustomizing(false);
    }

    // The links of bar by name, a group start marked with "|".
    std::string Layout(TdxBar* bar) {
        // With links a, b, c where b begins a group the result is "a |b c". An item that has no
        // name, such as an entry dragged out of a menu, appears as "?".
        std::string text;
        TdxBarItemLinks* links = bar->ItemLinks();
        for (int i = 0; i < links->Count(); ++i) {
            if (!text.empty()) text += ' ';
            // A group start on the first link is left out of the text, as there is nothing in
            // front of it to be separated from. A layout string therefore says nothing about that
            // flag on link 0.
            if (links->GetItem(i)->BeginGroup() && i > 0) text += '|';
            auto it = names_.find(links->GetItem(i)->Item());
            text += it == names_.end() ? "?" : it->second;
        }
        return text;
    }
    TdxBarItemLink* Link(TdxBar* bar, int index) { return bar->ItemLinks()->GetItem(index); }
    // The screen point at (fx, fy) of the way across link's rectangle.
    POINT At(TdxBar* bar, int index, double fx, double fy = 0.5) {
        // The offsets are cut to whole pixels: for a link from 10 to 33, fx 0.8 gives 10 + 18 =
        // 28. Fractions below 1 stay inside the rectangle, whose right and bottom are exclusive.
        // The tests use 0.2 for the first half of a link and 0.8 for the second, well away from
        // the middle where the side changes.
        const TRect r = LinkRect(bar, index);
        return ScreenOf(Window(bar), TPoint{r.left + static_cast<int>((r.right - r.left) * fx),
                                               r.top + static_cast<int>((r.bottom - r.top) * fy)});
    }
    // A fixed client point of the form that must stay clear of the docked bars. Tests that release
    // here expect the no-drop cursor and no target, so a layout that grew down to this point would
    // change what they test.
    POINT OffEveryBar() {
        const TPoint p = form->ClientToScreen(TPoint{400, 250});
        return POINT{p.x, p.y};
    }
    // The script steps ask for this as they run and do not keep a handle from when the script was
    // built: at that time DragItem has not been called yet and there is no drag window to post to.
    HWND Capture() { return manager->DragInfo()->CaptureWindow(); }
    // Script steps: the pointer to p and a move for the drag to see.
    TScript::Step MoveTo(std::function<POINT()> where) {
        // The target is worked out when the step runs, because a menu may have opened or a bar may
        // have moved since the script was written. The posted move carries 0 as its position, so
        // the drag has to take the place from the cursor, which is why SetCursorPos comes first.
        // Returning true lets the script go on to the next step.
        return [this, where] {
            const POINT p = where();
            SetCursorPos(p.x, p.y);
            PostMessageW(Capture(), WM_MOUSEMOVE, 0, 0);
            return true;
        };
    }
    TScript::Step Post(UINT msg, WPARAM wParam = 0) {
        // Posted rather than sent, so that the message passes through the queue and is picked up
        // by the drag's own message loop. For key messages wParam is the virtual key; lParam stays
        // 0, so a release carries no position either.
        return [this, msg, wParam] {
            PostMessageW(Capture(), msg, wParam, 0);
            return true;
        };
    }
    TScript::Step Note(std::function<void()> note) {
        // Turns a plain callback into a step that passes at the first try. Steps that have to wait
        // for something are written as lambdas returning bool instead, and are tried again as long
        // as they return false.
        return [note] {
            note();
            return true;
        };
    }

    // Keyed by item and not by link: a move or a copy may leave a different link on the target
    // toolbar, but the item behind it is the same, so its letter follows it from one toolbar to
    // the other.
    std::map<TdxBarItem*, std::string> names_;
};

// ---------------------------------------------------------------------------
// Dragging and dropping
// ---------------------------------------------------------------------------

TEST(DragAndDrop, EachPathEndsInItsLayoutWithItsCursor) {
    enum TEnd { release, escape };
    // One drag from a fresh form. The effects and transport strings are the layouts expected
    // afterwards, in the notation of Layout, so a row shows at once what was moved, copied or
    // regrouped and that the other toolbar was left as it was.
    struct Case {
        const char* name;
        std::function<void(DragFixture&)> setup;
        int dragged;  // the effects link dragged from its centre; -1: the item of link 0 without its link
        std::function<POINT(DragFixture&)> to;
        TEnd end;
        const char* effects;
        const char* transport;
        int cursor;  // the cursor at the last step before the end
    };
    const auto none = [](DragFixture&) {};
    // Every drag starts at the centre of its link, so for the dragged link itself dx is exactly
    // the distance travelled. That lets the table test the step between 3 px, which changes
    // nothing, and 4 px, which changes the group start.
    const auto centreOf = [](int index, int dx) {
        return [index, dx](DragFixture& f) {
            POINT p = f.At(f.effects, index, 0.5);
            p.x += dx;
            return p;
        };
    };
    // With this setup the effects read "a |b c", so a separator gap lies in front of b for the
    // rows that drop c into it or next to it.
    const auto groupAtB = [](DragFixture& f) { f.Link(f.effects, 1)->SetBeginGroup(true); };
    // A point in the group gap in front of b: near its start or its end.
    const auto gapBeforeB = [](bool nearStart) {
        return [nearStart](DragFixture& f) {
            // The gap is taken as the separator's width directly left of b. With b at 60 and a gap
            // of 6 it covers 54 to 59: the near start point is 55 and the near end point is 59,
            // one in each half.
            const TRect r = f.LinkRect(f.effects, 1);
            const int gap = Window(f.effects)->GetSeparatorSize();
            const int x = nearStart ? r.left - gap + 1 : r.left - 1;
            return ScreenOf(Window(f.effects), TPoint{x, (r.top + r.bottom) / 2});
        };
    };
    // The rows pair a drop place with its effect on the groups. Dropping c in the second half of
    // the gap before b, or in the first half of b, puts it inside the group and it takes over the
    // start: "a |c b". Dropped in the first half of the gap it ends the group before, and b keeps
    // its start: "a c |b". When b itself is deleted its start passes to c: "a |c".
    const Case cases[] = {
        {"off every bar the link goes and passes its group start on",
         [](DragFixture& f) { f.Link(f.effects, 1)->SetBeginGroup(true); }, 1,
         [](DragFixture& f) { return f.OffEveryBar(); }, release, "a |c", "x y z", crdxBarDragNoDrop},
        {"3 px right onto itself changes nothing", none, 1, centreOf(1, 3), release, "a b c", "x y z", crdxBarDrag},
        {"4 px right starts a group before it", none, 1, centreOf(1, 4), release, "a |b c", "x y z", crdxBarDrag},
        {"4 px left ends its group", [](DragFixture& f) { f.Link(f.effects, 1)->SetBeginGroup(true); }, 1,
         centreOf(1, -4), release, "a b c", "x y z", crdxBarDrag},
        {"the second half of the last link appends", none, 0,
         [](DragFixture& f) { return f.At(f.effects, 2, 0.8); }, release, "b c a", "x y z", crdxBarDrag},
        {"the first half of another toolbar's link inserts before it", none, 0,
         [](DragFixture& f) { return f.At(f.transport, 1, 0.2); }, release, "b c", "x a y z", crdxBarDrag},
        {"the second half of a group gap takes the group start", groupAtB, 2, gapBeforeB(false), release,
         "a |c b", "x y z", crdxBarDrag},
        {"the first half of a group gap ends the group before it", groupAtB, 2, gapBeforeB(true), release,
         "a c |b", "x y z", crdxBarDrag},
        {"the first half of a link that begins a group takes the group start", groupAtB, 2,
         [](DragFixture& f) { return f.At(f.effects, 1, 0.2); }, release, "a |c b", "x y z", crdxBarDrag},
        {"Esc cancels", none, 0, [](DragFixture& f) { return f.At(f.transport, 1, 0.2); }, escape, "a b c",
         "x y z", crdxBarDrag},
        {"an item without a link released off every bar changes nothing", none, -1,
         [](DragFixture& f) { return f.OffEveryBar(); }, release, "a b c", "x y z", crdxBarDragNoDrop},
        {"an item without a link is copied onto a toolbar", none, -1,
         [](DragFixture& f) { return f.At(f.transport, 0, 0.2); }, release, "a b c", "a x y z", crdxBarDragCopy},
    };
    // Each row gets its own form, since a drop changes the links and the next row counts on the
    // starting layout.
    for (const Case& c : cases) {
        DragFixture f;
        ASSERT_TRUE(f.Activate()) << c.name;
        c.setup(f);
        // A group start set by the row widens the bar. The queue is emptied first so that the
        // points measured below belong to the new layout and not to the old one.
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // For dragged -1 the link is null and only the item is handed to the drag, which is what
        // separates copying from moving in the last rows. The std::max turns -1 into index 0, so
        // the item and the starting point still come from the first link.
        TdxBarItemLink* link = c.dragged >= 0 ? f.Link(f.effects, c.dragged) : nullptr;
        TdxBarItem* item = f.Link(f.effects, std::max(c.dragged, 0))->Item();
        const POINT start = f.At(f.effects, std::max(c.dragged, 0), 0.5);
        SetCursorPos(start.x, start.y);
        HCURSOR seen = nullptr;
        HWND capture = nullptr;
        TScript script({f.MoveTo([&] { return c.to(f); }), f.Note([&] {
                            seen = GetCursor();
                            capture = f.Capture();
                        }),
                        f.Post(c.end == release ? WM_LBUTTONUP : WM_KEYDOWN, c.end == release ? 0 : VK_ESCAPE)});
        // The call returns only when the drag is over, so the script must exist before it and must
        // end with a step that finishes the drag. All checks below therefore see the state after
        // the drag; seen and capture were stored while it ran.
        f.manager->DragItem(item, link);
        EXPECT_TRUE(script.Done() && script.gaveUp.empty()) << c.name;
        EXPECT_EQ(seen, CursorOf(c.cursor)) << c.name;
        EXPECT_EQ(f.Layout(f.effects), c.effects) << c.name;
        EXPECT_EQ(f.Layout(f.transport), c.transport) << c.name;
        EXPECT_FALSE(f.manager->IsDragging()) << c.name;
        // The first check proves that the note ran during a drag with a capture window; without it
        // the next one could pass on a handle that was never set.
        EXPECT_NE(capture, nullptr) << c.name;
        EXPECT_NE(GetCapture(), capture) << c.name;
        if (c.end == escape) {
            EXPECT_EQ(GetCursor(), CursorOf(crDefault)) << c.name << ": the cursor of the start";
        }
    }
}

TEST(DragAndDrop, TheMarkOverTheLastLinksSecondHalfStandsAtThatLinksEnd) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    const POINT start = f.At(f.effects, 0, 0.5);
    SetCursorPos(start.x, start.y);
    // Each value starts as the opposite of what is expected, so a note that never ran makes the
    // checks fail instead of passing by chance.
    bool visible = false, atStart = true, across = true;
    TRect markRect{};
    TdxBarItemLink* last = f.Link(f.effects, 2);
    TScript script({f.MoveTo([&] { return f.At(f.effects, 2, 0.8); }), f.Note([&] {
                        TdxBarDragInfo* drag = f.manager->DragInfo();
                        visible = drag->MarkVisible();
                        atStart = drag->MarkAtStart();
                        across = drag->MarkAcrossBar();
                        markRect = drag->MarkRect();
                    }),
                    f.Post(WM_KEYDOWN, VK_ESCAPE)});
    f.manager->DragItem(f.Link(f.effects, 0)->Item(), f.Link(f.effects, 0));
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(visible);
    EXPECT_FALSE(atStart);
    EXPECT_FALSE(across) << "a horizontal toolbar's mark stands upright";
    // The mark's rectangle is that of the whole link, and MarkAtStart tells at which end of it the
    // line stands. Esc ended the drag without a drop, so the link has not moved since and its
    // rectangle can still be compared with the stored one.
    const TRect lastRect = last->ItemRect();
    EXPECT_TRUE(markRect.left == lastRect.left && markRect.right == lastRect.right && markRect.top == lastRect.top &&
                markRect.bottom == lastRect.bottom);
    EXPECT_FALSE(f.manager->DragInfo()->MarkVisible()) << "gone with the drag";
}

// A link that begins a group at the start of a toolbar's second row has its
// separator as a line across the bar above that row: a point anywhere on
// that line is in the link's group gap, at its start in the line's upper
// half and at its end in the lower half.
TEST(DragAndDrop, TheGroupLineAboveARowIsTheGapOfItsFirstLinkCrossedFromTopToBottom) {
    DragFixture f;
    // Wrapping needs the multi-line flag, and the narrow form below forces it: nine links cannot
    // stay in one row of a site this small.
    f.effects->SetMultiLine(true);
    f.effects->SetWholeRow(true);
    for (int i = 0; i < 6; ++i) f.effects->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"B"));
    // The site as narrow as the form goes: the links take two rows or more.
    f.form->SetClientWidth(40);
    f.top->UpdateDock();
    TdxBarControl* window = Window(f.effects);
    TdxBarItemLinks* links = f.effects->ItemLinks();
    TdxBarItemLink* c = nullptr;
    // Links are laid out in order, so the first one with a top above 0 opens the second row. The
    // loop starts at 1 because link 0 is always in the first row, and leaves c null if nothing
    // wrapped.
    for (int i = 1; i < links->Count() && !c; ++i)
        if (links->GetItem(i)->ItemRect().top > 0) c = links->GetItem(i);
    ASSERT_NE(c, nullptr) << "no second row";
    // The first link of the second row begins a group there.
    c->SetBeginGroup(true);
    // The new group start is only a flag until the dock is laid out again; the separator line and
    // the moved rectangles come from this call. The two checks after it make sure c still opens a
    // lower row, since wrapping could have come out differently.
    f.top->UpdateDock();
    ASSERT_GT(c->ItemRect().top, 0);
    ASSERT_EQ(c->ItemRect().left, 0);
    int index = -1;
    ASSERT_TRUE(window->BarViewInfo()->FindSeparatorOf(c->Control(), index));
    TRect line{};
    TdxBarSeparatorKind kind{};
    window->BarViewInfo()->GetSeparator(index, line, kind);
    ASSERT_EQ(kind, skHorizontal);
    // These are needs of the cases below, not results under test: a line one pixel high would have
    // no separate halves, and a line no wider than c could not show that a point beyond c's right
    // edge still belongs to c.
    ASSERT_GE(line.bottom - line.top, 2);
    ASSERT_GT(line.right - 4, c->ItemRect().right) << "the line reaches past c";
    // The rectangle's bottom is exclusive, so line.top is the first pixel row of the line and
    // line.bottom - 1 the last. Each half is tried both above c and past its right edge, which
    // shows that the horizontal position does not matter.
    struct Case {
        const char* name;
        TPoint point;
        bool atStart;
    } cases[] = {
        {"upper half, past c's right", {line.right - 4, line.top}, true},
        {"lower half, past c's right", {line.right - 4, line.bottom - 1}, false},
        {"upper half, above c", {c->ItemRect().left + 2, line.top}, true},
        {"lower half, above c", {c->ItemRect().left + 2, line.bottom - 1}, false},
    };
    for (const Case& k : cases) {
        TdxBarItemLink* link = nullptr;
        // The results start with values that differ from the expected ones where those are the
        // same in every case: inGroupGap is expected true and vertical false, as the gap is
        // crossed from top to bottom.
        bool inGroupGap = false, atStart = false, vertical = true;
        window->HitTestForDrop(k.point, link, inGroupGap, atStart, vertical);
        EXPECT_EQ(link, c) << k.name;
        EXPECT_TRUE(inGroupGap) << k.name;
        EXPECT_EQ(atStart, k.atStart) << k.name;
        EXPECT_FALSE(vertical) << k.name;
    }
}

TEST(DragAndDrop, CtrlSwitchesToTheCopyCursorAtOnceAndBack) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    const POINT start = f.At(f.effects, 0, 0.5);
    SetCursorPos(start.x, start.y);
    // Wine reads the modifiers from the display again at every pointer
    // event, so Ctrl goes down after the last move and is sent again until
    // the key state says so.
    const auto ctrl = [](bool down) {
        // The counter belongs to the lambda that is returned, so the press and the release count
        // for themselves. The key is sent on tries 0, 10, 20 and so on, which repeats a lost key
        // without flooding the queue, and the step passes only when the key state agrees with
        // down.
        int tries = 0;
        return [down, tries]() mutable {
            if (tries++ % 10 == 0) testsupport::SendKey(VK_CONTROL, down);
            return (GetAsyncKeyState(VK_CONTROL) < 0) == down;
        };
    };
    // The steps that set these two return the comparison itself, so the script waits on them until
    // the cursor has changed. No move is posted in between: the change must come from the key
    // alone.
    bool copySeen = false, moveSeenAgain = false;
    HCURSOR beforeCtrl = nullptr;
    TScript script({f.MoveTo([&] { return f.At(f.transport, 1, 0.2); }), f.Note([&] { beforeCtrl = GetCursor(); }),
                    ctrl(true), [&] { return copySeen = GetCursor() == CursorOf(crdxBarDragCopy); }, ctrl(false),
                    [&] { return moveSeenAgain = GetCursor() == CursorOf(crdxBarDrag); },
                    f.Post(WM_LBUTTONUP)});
    f.manager->DragItem(f.Link(f.effects, 0)->Item(), f.Link(f.effects, 0));
    // If the script gave up between the two key steps, Ctrl would still be down for the whole
    // desktop and would turn the moves of later tests into copies.
    if (GetAsyncKeyState(VK_CONTROL) < 0) testsupport::SendKey(VK_CONTROL, false);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(script.gaveUp.empty());
    EXPECT_EQ(beforeCtrl, CursorOf(crdxBarDrag));
    EXPECT_TRUE(copySeen) << "Ctrl without a move shows the copy cursor";
    EXPECT_TRUE(moveSeenAgain) << "releasing Ctrl shows the move cursor again";
    // Ctrl was up again before the button was released, so the drop is a move: a has left the
    // effects. A copy would have kept it there.
    EXPECT_EQ(f.Layout(f.effects), "b c");
    EXPECT_EQ(f.Layout(f.transport), "x a y z");
}

// A sub-item may not go into its own menu or into a menu it opens: over
// such a menu there is no mark and the no-drop cursor, Ctrl changes
// nothing, and the release leaves every link where it was. Another item
// goes into the same menu.
TEST(DragAndDrop, ASubItemOverItsOwnMenuOrAMenuBelowItCannotBeDropped) {
    struct Case {
        const char* name;
        bool fromMenuBar;  // the File link is dragged; else the File item from the command list
        bool nested;       // the target is the menu of a sub-item inside the File menu
        bool ctrl;         // Ctrl goes down over the target
        bool other;        // a toolbar link is dragged instead: the contrast
    };
    const Case cases[] = {
        {"the File link into its own menu", true, false, false, false},
        {"the File item from the command list into its own menu", false, false, false, false},
        {"the File link into its own menu with Ctrl", true, false, true, false},
        {"the File link into a menu below its own", true, true, false, false},
        {"a toolbar link into the File menu goes in", false, false, false, true},
    };
    for (const Case& c : cases) {
        DragFixture f;
        ASSERT_TRUE(f.Activate()) << c.name;
        TdxBarSubItem* more = nullptr;
        // The extra sub-item goes to the end of the File menu, so its index is fileCount - 1 once
        // the count is taken below. It has two entries, as the drop point later aims at entry 1 of
        // the target menu.
        if (c.nested) {
            more = f.NewSubItem(L"&More", {L"&One", L"&Two"});
            f.manager->BeginUpdate();
            f.file->ItemLinks()->AddItem(more);
            f.manager->EndUpdate();
        }
        const int fileCount = f.file->ItemLinks()->Count();
        TdxBarItemLink* fileLink = f.Link(f.menu, 0);
        // Three sources: a toolbar link as the contrast, the File link from the menu bar, or no
        // link at all, which is how an item from the command list arrives. In the last two the
        // item is f.file.
        TdxBarItemLink* dragged = c.other ? f.Link(f.effects, 0) : c.fromMenuBar ? fileLink : nullptr;
        TdxBarItem* item = c.other ? dragged->Item() : f.file;
        const POINT start =
            c.other ? f.At(f.effects, 0, 0.5) : ScreenOf(Window(f.menu), Centre(f.LinkRect(f.menu, 0)));
        SetCursorPos(start.x, start.y);

        // The shown menu window of links and the screen point at (0.5, fy)
        // of its entry index.
        const auto openMenu = [](TdxBarItemLinks* links) -> TCustomdxBarControl* {
            // A menu is found through the control of its first entry, which is there only while
            // the menu has a window. A null result means not open yet, so the waiting steps can
            // simply ask again.
            TdxBarItemLink* first = links->GetItem(0);
            TCustomdxBarControl* bar = first->Control() ? first->Control()->BarWindow() : nullptr;
            return bar && bar->HandleAllocated() && IsWindowVisible(bar->Handle()) ? bar : nullptr;
        };
        // Needs the menu of links to be open, because the result of openMenu is used without a
        // test. Each step that calls it is therefore placed after one that waits for that menu.
        const auto entryPoint = [&](TdxBarItemLinks* links, int index, double fy) {
            TCustomdxBarControl* bar = openMenu(links);
            const TRect r = links->GetItem(index)->ItemRect();
            const TPoint p =
                bar->ClientToScreen(TPoint{(r.left + r.right) / 2, r.top + static_cast<int>((r.bottom - r.top) * fy)});
            return POINT{p.x, p.y};
        };
        TdxBarItemLinks* target = c.nested ? more->ItemLinks() : f.file->ItemLinks();
        // The pointer goes 2 px beside the centre of File, because a drag of the File link starts
        // exactly on that centre and would otherwise not move at all. Hovering there opens the
        // menu, and the second step holds the script until it is visible.
        std::vector<TScript::Step> steps{
            f.MoveTo([&] {
                POINT p = ScreenOf(Window(f.menu), Centre(f.LinkRect(f.menu, 0)));
                p.x += 2;
                return p;
            }),
            [&] { return openMenu(f.file->ItemLinks()) != nullptr; }};
        if (c.nested) {
            steps.push_back(f.MoveTo([&] { return entryPoint(f.file->ItemLinks(), fileCount - 1, 0.5); }));
            steps.push_back([&] { return openMenu(more->ItemLinks()) != nullptr; });
        }
        // The second half of entry 1, the same place in every case. For the toolbar link it is a
        // valid insertion point, so a refusal in the other cases comes from the dragged item and
        // not from the place.
        steps.push_back(f.MoveTo([&] { return entryPoint(target, 1, 0.8); }));
        // Here Ctrl is only a message to the drag window, with no real key pressed, so nothing has
        // to be undone on the keyboard. It is released again before the drop, after the note has
        // read the state with Ctrl down.
        if (c.ctrl) steps.push_back(f.Post(WM_KEYDOWN, VK_CONTROL));
        TdxBarDropKind kind = dkNone;
        bool mark = false, refused = false;
        HCURSOR seen = nullptr;
        steps.push_back(f.Note([&] {
            TdxBarDragInfo* drag = f.manager->DragInfo();
            kind = drag->DropKind();
            mark = drag->MarkVisible();
            refused = drag->TargetRefusesItem();
            seen = GetCursor();
        }));
        if (c.ctrl) steps.push_back(f.Post(WM_KEYUP, VK_CONTROL));
        steps.push_back(f.Post(WM_LBUTTONUP));
        // The list of steps must be complete at this point, and the drag has to follow at once,
        // since the steps expect a running drag.
        TScript script(steps);
        EXPECT_NO_THROW(f.manager->DragItem(item, dragged)) << c.name;
        EXPECT_TRUE(script.Done() && script.gaveUp.empty()) << c.name;
        EXPECT_FALSE(f.manager->IsDragging()) << c.name;
        EXPECT_EQ(static_cast<int>(kind), c.other ? dkMove : dkRefused) << c.name;
        EXPECT_EQ(refused, !c.other) << c.name;
        EXPECT_EQ(mark, c.other) << c.name << ": the insertion mark";
        EXPECT_EQ(seen, CursorOf(c.other ? crdxBarDrag : crdxBarDragNoDrop)) << c.name;
        ASSERT_EQ(f.menu->ItemLinks()->Count(), 2) << c.name;
        // Comparing the link pointer, and not only the count, also rules out that the File link
        // was removed and a new one put in its place.
        EXPECT_EQ(f.Link(f.menu, 0), fileLink) << c.name << ": the File link stayed";
        EXPECT_EQ(fileLink->Item(), f.file) << c.name;
        EXPECT_EQ(f.file->ItemLinks()->Count(), fileCount + (c.other ? 1 : 0)) << c.name;
        if (more) {
            EXPECT_EQ(more->ItemLinks()->Count(), 2) << c.name;
        }
        EXPECT_EQ(f.Layout(f.effects), c.other ? "b c" : "a b c") << c.name;
        // The drag opened menus by hovering. They are closed here, while the form and its links
        // still exist, so that the next case starts with none open.
        f.manager->HideAll();
    }
}

// A link dragged onto a menu taller than the screen and left on its top
// scroll button scrolls the menu back to its first row, which then lies
// under the pointer; released there once the scrolling stopped by itself,
// without another move, it goes into the menu: the drop is judged again
// when the scrolling stops.
TEST(DragAndDrop, ALinkReleasedWhereAMenuStoppedScrollingGoesIntoTheMenu) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    f.manager->BeginUpdate();
    // One entry for every 10 pixels of screen height, so entries taller than 10 px cannot all fit:
    // a screen of 1080 lines gets 108 of them on top of those already there. The script checks
    // with HasRowsBelow that the menu really overflows.
    const int rows = GetSystemMetrics(SM_CYSCREEN) / 10;
    for (int i = 0; i < rows; ++i) f.file->ItemLinks()->AddItem(f.NewButton<TdxBarButton>(L"Entry"));
    f.manager->EndUpdate();
    const int fileCount = f.file->ItemLinks()->Count();
    TdxBarItemLink* dragged = f.Link(f.effects, 0);
    const POINT start = f.At(f.effects, 0, 0.5);
    SetCursorPos(start.x, start.y);
    // Looked up at each use and not kept, because the window exists only after the pointer has
    // opened the menu. Null stands for not shown yet, which the second step waits for; the steps
    // after it rely on the menu staying open.
    const auto fileMenu = [&]() -> TdxBarSubMenuControl* {
        auto* menu = dynamic_cast<TdxBarSubMenuControl*>(f.file->ItemLinks()->BarControl());
        return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()) ? menu : nullptr;
    };
    bool overFirstRow = false;
    TdxBarDropKind kind = dkNone;
    TScript script(
        {
            f.MoveTo([&] {
                POINT p = ScreenOf(Window(f.menu), Centre(f.LinkRect(f.menu, 0)));
                p.x += 2;
                return p;
            }),
            [&] { return fileMenu() != nullptr && fileMenu()->HasRowsBelow(); },
            [&] {
                // Scrolling down by three rows gives the top button something to do. Without it
                // the menu would already be at its first row, and the later wait for IsScrolling
                // would find nothing.
                fileMenu()->ScrollBy(3);
                return true;
            },
            f.MoveTo([&] {
                TdxBarSubMenuControl* menu = fileMenu();
                TRect button{};
                menu->GetPainter()->SubMenuGetScrollButtonRect(menu, false, button);
                return ScreenOf(menu, Centre(button));
            }),
            [&] { return fileMenu()->IsScrolling(); },
            // The menu scrolls back to its first row and stops by itself.
            [&] { return !fileMenu()->IsScrolling() && !fileMenu()->IsScrolled(); },
            f.Note([&] {
                // Read after the scrolling has ended and before the release, with no pointer move
                // since the one onto the button. The drop kind can therefore be right only if it
                // was worked out again when the rows stopped under the pointer.
                kind = f.manager->DragInfo()->DropKind();
                POINT c{};
                GetCursorPos(&c);
                const TPoint p = fileMenu()->ScreenToClient(TPoint{c.x, c.y});
                const TRect& first = f.file->ItemLinks()->GetVisibleItem(0)->ItemRect();
                overFirstRow = PtInRect(&first, POINT{p.x, p.y}) != 0;
            }),
            f.Post(WM_LBUTTONUP),
        },
        400);
    f.manager->DragItem(dragged->Item(), dragged);
    EXPECT_TRUE(script.Done() && script.gaveUp.empty());
    ASSERT_TRUE(overFirstRow) << "the first row lies under the pointer";
    EXPECT_EQ(static_cast<int>(kind), static_cast<int>(dkMove)) << "the drop kind once the scrolling stopped";
    EXPECT_EQ(f.file->ItemLinks()->Count(), fileCount + 1) << "the link went into the menu";
    EXPECT_EQ(f.Layout(f.effects), "b c");
    f.manager->HideAll();
}

// A split drop-down button that the pointer selects during a drag is not
// activated (no item accepts the dragged one there); outside a drag the
// same selection activates it.
TEST(DragAndDrop, ASplitDropDownSelectedByThePointerDuringADragIsNotActivated) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    auto* split = f.NewButton<TdxBarButton>(L"Split");
    split->SetButtonStyle(bsDropDown);
    f.transport->ItemLinks()->AddItem(split);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    TdxBarControl* window = Window(f.transport);
    // The control is asked for anew each time, since a rebuilt bar may have replaced it. Index 3
    // is the split button appended behind x, y and z.
    const auto splitControl = [&] { return f.Link(f.transport, 3)->Control(); };
    ASSERT_NE(splitControl(), nullptr);
    ASSERT_TRUE(splitControl()->HasSplitDropDown());
    // Set to the failing values, so that the checks cannot pass unless the note has run.
    bool activeInDrag = true;
    bool selectedInDrag = false;
    TdxBarItemLink* dragged = f.Link(f.effects, 0);
    const POINT start = f.At(f.effects, 0, 0.5);
    SetCursorPos(start.x, start.y);
    // The pointer is parked off the bars first. The selection made in the note is then the test's
    // own call, the same one as after the drag, and not a side effect of the pointer's place.
    TScript script({f.MoveTo([&] { return f.OffEveryBar(); }), f.Note([&] {
                        window->SelectItemControlByMouse(splitControl());
                        selectedInDrag = window->GetSelectedControl() == splitControl();
                        activeInDrag = splitControl()->ActiveState();
                    }),
                    f.Post(WM_KEYDOWN, VK_ESCAPE)});
    f.manager->DragItem(dragged->Item(), dragged);
    EXPECT_TRUE(script.Done() && script.gaveUp.empty());
    EXPECT_TRUE(selectedInDrag);
    EXPECT_FALSE(activeInDrag);
    // Selecting nothing first makes the next call a real change of selection; the button may still
    // be selected from the drag, and selecting it again need not activate it.
    window->SelectItemControlByMouse(nullptr);
    window->SelectItemControlByMouse(splitControl());
    EXPECT_TRUE(splitControl()->ActiveState()) << "outside a drag the selection activates it";
    f.manager->HideAll();
}

TEST(DragAndDrop, AQuitMessageEndsTheDragAndIsPostedAgain) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    const POINT start = f.At(f.effects, 0, 0.5);
    SetCursorPos(start.x, start.y);
    // No release and no Esc follows: the quit message alone has to end the drag, or DragItem would
    // not return here.
    TScript script({f.MoveTo([&] { return f.OffEveryBar(); }), f.Note([] { PostQuitMessage(7); })});
    f.manager->DragItem(f.Link(f.effects, 0)->Item(), f.Link(f.effects, 0));
    MSG msg{};
    // The filter takes the quit message alone, and PM_REMOVE clears it from the thread, where it
    // would otherwise end the message loop of a later test. Its wParam is the exit code given to
    // PostQuitMessage, so 7 shows that the same request was passed on.
    const bool quit = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    ASSERT_TRUE(quit) << "the quit message was swallowed";
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(f.Layout(f.effects), "a b c") << "nothing dropped";
    EXPECT_FALSE(f.manager->IsDragging());
}

TEST(DragAndDrop, ATargetWindowDestroyedDuringTheDragLeavesNoTarget) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    const POINT start = f.At(f.effects, 0, 0.5);
    SetCursorPos(start.x, start.y);
    TCustomdxBarControl* targetBefore = nullptr;
    // A value that is not null and is never followed as a pointer. The final check for null can
    // then succeed only if the note after the hiding step has run.
    TCustomdxBarControl* targetAfter = reinterpret_cast<TCustomdxBarControl*>(1);
    // Hiding the toolbar and reading the target are separate steps, so the messages caused by
    // hiding are handled in between. Esc then ends the drag, so both layouts must be unchanged.
    TScript script({f.MoveTo([&] { return f.At(f.transport, 1, 0.2); }),
                    f.Note([&] { targetBefore = f.manager->DragInfo()->TargetBarControl(); }),
                    f.Note([&] { f.transport->SetVisible(false); }),
                    f.Note([&] { targetAfter = f.manager->DragInfo()->TargetBarControl(); }),
                    f.Post(WM_KEYDOWN, VK_ESCAPE)});
    f.manager->DragItem(f.Link(f.effects, 0)->Item(), f.Link(f.effects, 0));
    ASSERT_TRUE(script.Done());
    EXPECT_NE(targetBefore, nullptr);
    EXPECT_EQ(targetAfter, nullptr);
    EXPECT_EQ(f.Layout(f.effects), "a b c");
    EXPECT_EQ(f.Layout(f.transport), "x y z");
}

TEST(DragAndDrop, TheQuickPopupGoesWhenALinkOtherThanItsOwnIsDragged) {
    for (const bool ownLink : {false, true}) {
        DragFixture f;
        ASSERT_TRUE(f.Activate());
        TdxBarDesignController* controller = dxBarDesignController();
        ASSERT_NE(controller, nullptr);
        controller->ShowQuickCustomization(Window(f.transport), TPoint{});
        TdxBarPopupControl* popup = controller->QuickPopup;
        ASSERT_NE(popup, nullptr);
        ASSERT_GT(popup->ItemLinks()->GetVisibleItemCount(), 0);
        // Either the first visible link of the popup itself or a link of another toolbar. The
        // start point is taken through the link's own bar window, so the same code serves both.
        TdxBarItemLink* link = ownLink ? popup->ItemLinks()->GetVisibleItem(0) : f.Link(f.effects, 0);
        const TRect r = link->ItemRect();
        const TPoint start = link->GetBarControl()->ClientToScreen(Centre(r));
        SetCursorPos(start.x, start.y);
        bool shownAfterTheTimer = false;
        // The script waits 400 ms with the pointer off every bar, to give the popup's hide timer
        // time to fire. The popup must outlast that only when the dragged link is its own, as the
        // drag would lose its source otherwise.
        const ULONGLONG until = GetTickCount64() + 400;
        TScript script({f.MoveTo([&] { return f.OffEveryBar(); }), [&] { return GetTickCount64() >= until; },
                        f.Note([&] { shownAfterTheTimer = controller->QuickPopup == popup; }),
                        f.Post(WM_KEYDOWN, VK_ESCAPE)});
        f.manager->DragItem(link->Item(), link);
        EXPECT_TRUE(script.gaveUp.empty()) << ownLink;
        EXPECT_EQ(shownAfterTheTimer, ownLink) << ownLink;
        // In the round with the popup's own link it is still open after Esc and is closed by hand;
        // in the other round the pointer is already null.
        if (controller->QuickPopup) controller->QuickPopup->HidePopup();
    }
}

// An entry of a menu opened from the menu bar can be selected and dragged
// out while customizing: the press on it keeps its menu open.
TEST(DragAndDrop, AnEntryOfAnOpenMenuIsSelectedByAPressAndDraggedOntoAToolbar) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    TdxBarItemLinks* entries = f.file->ItemLinks();
    ASSERT_TRUE(f.ClickAt(Window(f.menu), Centre(f.LinkRect(f.menu, 0))));
    TdxBarItemLink* open = entries->GetItem(1);
    ASSERT_TRUE(PumpUntil([&] { return open->Control() && open->Control()->BarWindow(); }, 2000))
        << "the File menu opened";
    TCustomdxBarControl* menuWindow = open->Control()->BarWindow();
    const TRect r = open->ItemRect();
    const TPoint c = menuWindow->ClientToScreen(Centre(r));
    // The press uses real mouse input, unlike the drags that call DragItem directly, so the
    // window's own handling of button and movement is what starts the drag. The screen point is
    // kept for the move that follows.
    const POINT press{c.x, c.y};

    ASSERT_TRUE(testsupport::MovePointerTo(press));
    ASSERT_TRUE(testsupport::PressLeftButton(true));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    // Asserted before the window is used again, because a menu closed by the press would leave
    // menuWindow pointing at nothing usable.
    ASSERT_TRUE(dxBarIsBarControlAlive(menuWindow)) << "the press kept the menu";
    EXPECT_TRUE(IsWindowVisible(menuWindow->Handle()));
    EXPECT_EQ(f.manager->GetSelectedLink(), open);
    EXPECT_TRUE(menuWindow->DragPending());

    bool dragged = false;
    {
        // The script exists before the drag does: its first step returns false until the manager
        // reports one, then notes whether the right link is being dragged. Only after that do the
        // moves have a capture window to post to.
        TScript script({[&] {
                            if (!f.manager->IsDragging()) return false;
                            dragged = f.manager->DragInfo()->Link() == open;
                            return true;
                        },
                        f.MoveTo([&] { return f.At(f.transport, 0, 0.2); }),
                        f.MoveTo([&] { return f.At(f.transport, 0, 0.25); }), f.Post(WM_LBUTTONUP)},
                       200);
        // 20 px both ways is meant to leave the system's drag rectangle. The drag then runs its
        // own loop inside PumpUntil, and the script drives it from there to the release.
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{press.x + 20, press.y + 20}));
        PumpUntil([&] { return script.Done(); }, 3000);
    }
    // The drag was ended by a posted WM_LBUTTONUP, which leaves the real button down. It is let go
    // here, or the next test would start with a pressed button.
    testsupport::PressLeftButton(false);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_TRUE(dragged);
    EXPECT_EQ(f.Layout(f.transport), "? x y z") << "the entry went to the front of the toolbar";
    EXPECT_EQ(entries->Count(), 1) << "and left its menu";
}

TEST(DragAndDrop, APressOnAToolbarAfterAnEntryOfAnOpenMenuClosesTheMenu) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(f.ClickAt(Window(f.menu), Centre(f.LinkRect(f.menu, 0))));
    TdxBarItemLink* open = f.file->ItemLinks()->GetItem(1);
    ASSERT_TRUE(PumpUntil([&] { return open->Control() && open->Control()->BarWindow(); }, 2000));
    TCustomdxBarControl* menuWindow = open->Control()->BarWindow();
    const TPoint c = menuWindow->ClientToScreen(Centre(open->ItemRect()));
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{c.x, c.y}));
    // Pressed and released on the same spot, so the entry is selected and no drag begins. The menu
    // stays open with its entry selected, which is the state the click on the toolbar has to end.
    ASSERT_TRUE(testsupport::PressLeftButton(true) && testsupport::PressLeftButton(false));
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_EQ(f.manager->GetSelectedLink(), open);

    ASSERT_TRUE(f.ClickAt(Window(f.effects), Centre(f.LinkRect(f.effects, 1))));
    EXPECT_EQ(f.manager->GetSelectedLink(), f.Link(f.effects, 1));
    // Closed can mean that the window object is gone or that it is only hidden; the liveness test
    // comes first so that Handle is not asked of a destroyed object.
    EXPECT_FALSE(dxBarIsBarControlAlive(menuWindow) && IsWindowVisible(menuWindow->Handle()))
        << "the File menu closed";
    EXPECT_EQ(f.file->ItemLinks()->Count(), 2);
}

// ---------------------------------------------------------------------------
// The press that starts a drag
// ---------------------------------------------------------------------------

// A menu that closes while one of its own entries is dragged leaves its
// window, hidden, to the drag until the drag ends; any other menu's window
// ends with the menu.
TEST(DragAndDrop, AMenuClosingDuringTheDragOfItsOwnEntryLeavesItsWindowUntilTheDragEnds) {
    struct Case {
        const char* name;
        bool ownEntry;  // else a toolbar link is dragged
        bool kept;
    };
    const Case cases[] = {{"its own entry", true, true}, {"a toolbar link", false, false}};
    for (const Case& c : cases) {
        DragFixture f;
        ASSERT_TRUE(f.Activate()) << c.name;
        ASSERT_TRUE(f.ClickAt(Window(f.menu), Centre(f.LinkRect(f.menu, 0)))) << c.name;
        TdxBarItemLink* entry = f.file->ItemLinks()->GetItem(1);
        ASSERT_TRUE(PumpUntil([&] { return entry->Control() && entry->Control()->BarWindow(); }, 2000)) << c.name;
        TCustomdxBarControl* menuWindow = entry->Control()->BarWindow();
        // The handle is kept by itself because the menu's control object is expected to go during
        // the drag. IsWindow and IsWindowVisible need only the handle.
        const HWND wnd = menuWindow->Handle();
        TdxBarItemLink* dragged = c.ownEntry ? entry : f.Link(f.effects, 0);
        const TPoint start = dragged->GetBarControl()->ClientToScreen(Centre(dragged->ItemRect()));
        SetCursorPos(start.x, start.y);

        bool menuGone = false, windowAlive = false, windowVisible = true;
        HWND detached = nullptr;
        // HideAll and the note are separate steps, so the messages of the closing are handled
        // before the state is read. For the menu's own entry the window must still exist, hidden,
        // and be the one held by the drag; for a toolbar link it must be gone and nothing held.
        TScript script({f.MoveTo([&] { return f.OffEveryBar(); }), f.Note([&] { f.manager->HideAll(); }),
                        f.Note([&] {
                            menuGone = !dxBarIsBarControlAlive(menuWindow);
                            windowAlive = IsWindow(wnd);
                            windowVisible = IsWindowVisible(wnd);
                            detached = f.manager->DragInfo()->DetachedMenuWindow();
                        }),
                        f.Post(WM_KEYDOWN, VK_ESCAPE)});
        f.manager->DragItem(dragged->Item(), dragged);
        ASSERT_TRUE(script.Done()) << c.name;
        EXPECT_TRUE(script.gaveUp.empty()) << c.name;
        EXPECT_TRUE(menuGone) << c.name << ": the menu closed during the drag";
        EXPECT_EQ(windowAlive, c.kept) << c.name;
        EXPECT_FALSE(windowVisible) << c.name;
        EXPECT_EQ(detached, c.kept ? wnd : nullptr) << c.name;
        // In both cases the window is gone by now: either it went with the menu or the end of the
        // drag destroyed it. The next check makes sure that the drag info does not keep the old
        // handle.
        EXPECT_FALSE(IsWindow(wnd)) << c.name << ": the window ends with the drag";
        EXPECT_EQ(f.manager->DragInfo()->DetachedMenuWindow(), nullptr) << c.name;
        EXPECT_EQ(f.file->ItemLinks()->Count(), 2) << c.name << ": Esc dropped nothing";
    }
}

TEST(DragThreshold, OnlyAPointerLeavingTheSystemsDragRectangleStartsTheDrag) {
    const int w = GetSystemMetrics(SM_CXDRAG);
    const int h = GetSystemMetrics(SM_CYDRAG);
    struct Case {
        int dx, dy;
        bool drags;
    };
    // The rectangle reaches w / 2 left and up of the press and w - w / 2 - 1
    // right and down of it.
    const Case cases[] = {
        {w - w / 2 - 1, 0, false}, {w - w / 2, 0, true},   {-(w / 2), 0, false}, {-(w / 2) - 1, 0, true},
        {0, h - h / 2 - 1, false}, {0, h - h / 2, true},   {0, -(h / 2), false}, {0, -(h / 2) - 1, true},
    };
    for (const Case& c : cases) {
        DragFixture f;
        ASSERT_TRUE(f.Activate());
        TdxBarControl* window = Window(f.effects);
        TdxBarItemLink* link = f.Link(f.effects, 1);
        const POINT press = f.At(f.effects, 1, 0.5);
        const std::string name = std::to_string(c.dx) + "," + std::to_string(c.dy);
        bool dragged = false;
        bool draggedItsLink = false;
        {
            // In the cases without a drag the first step keeps returning false, so the script
            // never finishes and Esc is never posted. In the others Esc ends the drag without a
            // drop, which is why the layout is the same for all cases.
            TScript script({[&] {
                                if (!f.manager->IsDragging()) return false;
                                dragged = true;
                                draggedItsLink = f.manager->DragInfo()->Link() == link;
                                return true;
                            },
                            f.Post(WM_KEYDOWN, VK_ESCAPE)},
                           c.drags ? 200 : 10);
            ASSERT_TRUE(testsupport::MovePointerTo(press)) << name;
            ASSERT_TRUE(testsupport::PressLeftButton(true)) << name;
            EXPECT_TRUE(PumpApplicationUntilIdle());
            // The press alone captures the mouse and marks the drag as pending, so that moves
            // outside the window still reach it. Both must be undone by the release, whether or
            // not a drag came of it.
            EXPECT_TRUE(window->DragPending()) << name << ": the press waits";
            EXPECT_EQ(GetCapture(), window->Handle()) << name;
            ASSERT_TRUE(testsupport::MovePointerTo(POINT{press.x + c.dx, press.y + c.dy})) << name;
            // Without a drag the script cannot be done, so the full 300 ms pass; that is the time
            // in which a wrongly started drag would show. With a drag, 3000 ms is only an upper
            // limit.
            PumpUntil([&] { return script.Done(); }, c.drags ? 3000 : 300);
            ASSERT_TRUE(testsupport::PressLeftButton(false)) << name;
            EXPECT_TRUE(PumpApplicationUntilIdle());
        }
        EXPECT_EQ(dragged, c.drags) << name;
        if (c.drags) {
            EXPECT_TRUE(draggedItsLink) << name;
        }
        EXPECT_FALSE(window->DragPending()) << name;
        EXPECT_EQ(f.manager->DraggingItem(), nullptr) << name << ": no item is held for a drag";
        EXPECT_EQ(f.manager->DraggingLink(), nullptr) << name;
        EXPECT_NE(GetCapture(), window->Handle()) << name << ": the release gave the mouse back";
        EXPECT_EQ(f.Layout(f.effects), "a b c") << name;
    }
}

// ---------------------------------------------------------------------------
// Resizing an edit
// ---------------------------------------------------------------------------

struct ResizeFixture : DragFixture {
    // The edit becomes the fourth link of the effects, index 3. The queue is emptied before its
    // control is used, so that the bar has been laid out with it, and it is selected because
    // resizing needs an edit that was selected before the press.
    ResizeFixture() {
        edit = customizing_fixture::AddEdit(*this, effects);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        link = effects->ItemLinks()->GetItem(3);
        window = Window(effects);
        window->SelectItemControl(link->Control());
    }
    TRect Rect() { return link->ItemRect(); }
    // Sent directly, so the window has handled the message when this returns. x is a client
    // coordinate and y the middle of the edit as it is now. MK_LBUTTON is left out for the
    // release, as the button is no longer down by then.
    void Send(UINT msg, int x) {
        const TRect r = Rect();
        SendMessageW(window->Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                     MAKELPARAM(x, (r.top + r.bottom) / 2));
    }
    TdxBarEdit* edit = nullptr;
    TdxBarItemLink* link = nullptr;
    TdxBarControl* window = nullptr;
};

TEST(EditResizing, TheSizingCursorShowsOnlyOverTheSevenPixelEdges) {
    ResizeFixture f;
    ASSERT_TRUE(f.Activate());
    ASSERT_NE(f.link->Control(), nullptr);
    ASSERT_EQ(f.manager->SelectedItemControl(), f.link->Control());
    const TRect r = f.Rect();
    const int y = (r.top + r.bottom) / 2;
    struct Case {
        int x;
        bool sizing;
    };
    // The right edge is exclusive: for an edit from 10 to 100 the sizing columns are 93 to 99 on
    // the right and 10 to 16 on the left, while 92 and 17 are already outside.
    const Case cases[] = {{r.right - 1, true}, {r.right - 7, true}, {r.right - 8, false},
                          {r.left, true},      {r.left + 6, true},  {r.left + 7, false}};
    for (const Case& c : cases) {
        const POINT p = ScreenOf(f.window, TPoint{c.x, y});
        SetCursorPos(p.x, p.y);
        // The default cursor is put back before each case, so a sizing cursor left by the case
        // before cannot be taken for an answer. WM_SETCURSOR is then sent by hand, with the hit
        // code and the mouse message in lParam, as the system does on a move.
        SetCursor(CursorOf(crDefault));
        SendMessageW(f.window->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.window->Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor() == CursorOf(crdxBarEditSizing), c.sizing) << c.x - r.left;
    }
}

// Only a press that leaves the selection as it was resizes: the first press
// on the edge of an edit selects it and waits for a drag of its link.
TEST(EditResizing, APressOnTheEdgeResizesOnlyAnEditSelectedBeforeThePress) {
    for (const bool selectedBefore : {true, false}) {
        ResizeFixture f;
        ASSERT_TRUE(f.Activate()) << selectedBefore;
        // Moves the selection to another link, so that the press finds the edit not selected. The
        // press must then select it and wait for a drag; only the round that keeps the fixture's
        // selection goes straight to resizing.
        if (!selectedBefore) f.window->SelectItemControl(f.Link(f.effects, 0)->Control());
        const int x = f.Rect().right - 2;
        f.Send(WM_LBUTTONDOWN, x);
        EXPECT_EQ(f.window->IsResizingItem(), selectedBefore) << selectedBefore;
        EXPECT_EQ(f.window->DragPending(), !selectedBefore) << selectedBefore;
        EXPECT_EQ(f.manager->SelectedItemControl(), f.link->Control()) << selectedBefore;
        EXPECT_EQ(GetCapture(), f.window->Handle()) << selectedBefore;
        f.Send(WM_LBUTTONUP, x);
        EXPECT_EQ(GetCapture(), nullptr) << selectedBefore;
        EXPECT_FALSE(f.window->IsResizingItem()) << selectedBefore;
    }
}

TEST(EditResizing, TheReleaseSetsTheUserWidthDownToTheMinimumAndALostCaptureNothing) {
    struct Case {
        const char* name;
        // The new width runs from the edit's left edge to the release point. Pressing 2 px inside
        // the right edge and moving by 30 turns a width of 100 into 100 - 2 + 30 = 128. A move by
        // -400 would give a negative width and ends at the minimum instead.
        int dx;  // from the press, 2 pixels inside the right edge
        bool loseCapture;
        bool changes;
    };
    const Case cases[] = {
        {"wider", 30, false, true},
        {"narrower than the minimum", -400, false, true},
        {"capture lost", 30, true, false},
    };
    for (const Case& c : cases) {
        ResizeFixture f;
        ASSERT_TRUE(f.Activate()) << c.name;
        auto* control = f.link->Control();
        const TRect before = f.Rect();
        const int minWidth = control->GetMinWidth();
        const int x = before.right - 2;
        const POINT p = ScreenOf(f.window, TPoint{x, before.top + 2});
        SetCursorPos(p.x, p.y);
        f.Send(WM_LBUTTONDOWN, x);
        EXPECT_EQ(GetCapture(), f.window->Handle()) << c.name;
        EXPECT_TRUE(f.window->IsResizingItem()) << c.name;
        f.Send(WM_MOUSEMOVE, x + c.dx);
        SetCursor(CursorOf(crDefault));
        SendMessageW(f.window->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.window->Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), CursorOf(crdxBarEditSizing)) << c.name << ": while resizing";
        // Losing the capture ends the resizing as a cancel: the width stays as it was and no user
        // width is recorded on the link, although the pointer had already moved 30 px.
        if (c.loseCapture)
            ReleaseCapture();
        else
            f.Send(WM_LBUTTONUP, x + c.dx);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_FALSE(f.window->IsResizingItem()) << c.name;
        EXPECT_EQ(f.link->HasUserDefine(udWidth), c.changes) << c.name;
        const int width = f.Rect().right - f.Rect().left;
        if (!c.changes)
            EXPECT_EQ(width, before.right - before.left) << c.name;
        else if (c.dx < 0)
            EXPECT_EQ(width, minWidth) << c.name;
        else
            EXPECT_EQ(width, before.right - before.left - 2 + c.dx) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Leaks
// ---------------------------------------------------------------------------

TEST(DragLeaks, AHundredDragsAndDropsLeaveNoWindowsHandlesOrLinks) {
    DragFixture f;
    ASSERT_TRUE(f.Activate());
    // One round moves the first effects link to the front of the transport and back to the end of
    // the effects. Both toolbars have three links again afterwards, but the effects are rotated:
    // "a b c" becomes "b c a". The leak checks therefore compare counts and not layouts.
    const auto round = [&f] {
        const POINT start = f.At(f.effects, 0, 0.5);
        SetCursorPos(start.x, start.y);
        TScript script({f.MoveTo([&] { return f.At(f.transport, 0, 0.2); }), f.Post(WM_LBUTTONUP)});
        f.manager->DragItem(f.Link(f.effects, 0)->Item(), f.Link(f.effects, 0));
        // And back: the first transport link to the end of the effects.
        const POINT back = f.At(f.transport, 0, 0.5);
        SetCursorPos(back.x, back.y);
        // Counted after the first drop, when the effects are one link short: with two left, last
        // is 1, and the second half of that link is where a drop appends.
        const int last = f.effects->ItemLinks()->Count() - 1;
        TScript script2({f.MoveTo([&] { return f.At(f.effects, last, 0.8); }), f.Post(WM_LBUTTONUP)});
        f.manager->DragItem(f.Link(f.transport, 0)->Item(), f.Link(f.transport, 0));
        EXPECT_TRUE(PumpApplicationUntilIdle());
    };
    // One round goes before the counts are taken, so that whatever is created on first use and
    // then kept does not look like a leak.
    round();
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const int items = f.manager->GetItemCount();
    for (int i = 0; i < 100; ++i) round();
    EXPECT_EQ(f.effects->ItemLinks()->Count(), 3);
    EXPECT_EQ(f.transport->ItemLinks()->Count(), 3);
    // The items must be as many as before, since a moved link goes on using its item. User objects
    // must match exactly, while GDI objects may also be fewer, as cached ones can be given up in
    // the meantime.
    EXPECT_EQ(f.manager->GetItemCount(), items);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user);
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi);
}

}  // namespace dragdrop_test
