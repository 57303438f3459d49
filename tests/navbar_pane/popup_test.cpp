// The popup of a collapsed navigation pane: opened by a click on the collapse
// bar, placed beside the pane, its links clicked and rearranged, resized by
// its far edge and closed. The popup runs its own modal loop; the tests act
// inside it through steps posted to a message-only window, each run by that
// loop once the popup is open.
#include "tests/support/panetest.h"
#include "tests/support/stepper.h"

#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice12Views.h"
#include "ui/navbar/views/dxNavBarPopupControl.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include "platform/rtl/scopeguard.h"
#include "tests/support/realdrag.h"
#include "tests/support/handlescheck.h"
#include "tests/support/realinput.h"
#include "tests/support/screenpoints.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using inputtest::Text;
using panetest::Rgb;
using panetest::TStepper;
using testsupport::Is;
using testsupport::PumpUntil;

// The hit part the controller reports as dropped down while the popup is open. The same value
// later asks the pane for the collapse bar's accessibility helper.
constexpr TdxNavBarHitPart CollapseBarPart{nppCollapseBar, -1};
// The default value stands for no part at all. The tests compare it with the dropped-down part and
// the pressed part once the popup is closed.
constexpr TdxNavBarHitPart NoPart{};

// Two groups: "Mail" with eight links and "Calendar" with one; the pane
// collapsible and collapsed (its width to restore 200).
class PopupTest : public panetest::NavPaneTest {
protected:
    // MakePane already gives "Mail" its first link, so the loop adds the seven numbered 1 to 7.
    // The width is set to 200 before the pane collapses, because that is the width kept for
    // restoring and the one the popup's inner bar takes. Leaving align at alNone keeps the
    // alignment MakePane chose.
    TdxNavBar* MakeCollapsed(TAlign align = alNone) {
        TdxNavBar* bar = MakePane(400, 200, 2);
        for (int i = 1; i < 8; ++i) AddLink(bar, groups[0], L"Message " + std::to_wstring(i));
        if (align != alNone) bar->SetAlign(align);
        bar->SetWidth(200);
        Behavior(bar)->SetCollapsible(true);
        Behavior(bar)->SetCollapsed(true);
        bar->SetActiveGroup(groups[0]);
        bar->Update();
        return bar;
    }
    // The result may be null before a first opening, which is why PopupOpen tests it first. The
    // control outlives a closing, so tests may still ask it for its inner bar, width or size frame
    // after OpenAndRun.
    static TdxNavBarPopupControl* Popup(TdxNavBar* bar) { return Controller(bar)->PopupControl(); }
    static bool PopupOpen(TdxNavBar* bar) { return Popup(bar) && Popup(bar)->Visible() && Popup(bar)->IsOpen(); }
    static TPoint CollapseBarPoint(TdxNavBar* bar) {
        return testsupport::Centre(Pane(bar)->ItemPanelViewInfo()->CollapseBarRect);
    }
    // Opens the popup with a click on the collapse bar and runs the steps
    // queued with WhileOpen inside its loop; the last step must close it.
    // Whether the popup was open and is closed again.
    bool OpenAndRun(TdxNavBar* bar) {
        // The click does not return while the popup's modal loop runs, so the queued steps are
        // executed inside this call. Everything below it sees the state after the popup has
        // closed, or after a step failed to close it.
        Click(bar, CollapseBarPoint(bar));
        // A failed step leaves the popup open: close it so the test ends.
        if (PopupOpen(bar)) {
            ADD_FAILURE() << "the popup is still open after its steps";
            Popup(bar)->ClosePopup();
            return false;
        }
        // Both conditions are needed: ran shows that a step got hold of an open popup, and the
        // stepper shows that no queued step is left over.
        return ran && stepper.Done();
    }
    // Queues an action without running it, so it must be called before the click or key that opens
    // the popup. The actions capture the test's locals by reference; those locals must live until
    // the opening call has returned. Several calls queue several steps.
    void WhileOpen(TdxNavBar* bar, std::function<void()> action) {
        // The step waits for an open popup before it acts. The action is held by value because
        // this function returns long before the loop runs it.
        stepper.Add([bar] { return PopupOpen(bar); }, [this, action] {
            ran = true;
            action();
        });
    }
    // The pane collapsed with "Calendar" active, its group control 120
    // high and shown or not; with hosted, a view-16 bar fills the control,
    // as in the command panel: group "A" with two links at its top, group
    // "B" with one link at its bottom.
    TdxNavBar* MakeWithGroupControl(TAlign align, bool show = true, bool hosted = true) {
        // The group's control is fetched only after SetUseControl(true), and its height is set
        // before it is shown. The group becomes active last, when the control and the bar inside
        // it are complete, so a single Update lays out the finished pane.
        TdxNavBar* bar = MakeCollapsed(align);
        TdxNavBarGroup* group = groups[1];
        group->SetUseControl(true);
        control = group->Control();
        EXPECT_NE(control, nullptr);
        control->SetOriginalHeight(120);
        group->SetShowControl(show);
        // Reset on each call, so that a round without a hosted bar does not keep the pointer of
        // the round before.
        inside = nullptr;
        if (hosted) {
            inside = new TdxNavBar(form);
            inside->SetParent(control);
            inside->SetAlign(alClient);
            inside->SetView(16);
            TdxNavBarGroup* a = AddGroup(inside, L"A");
            AddLink(inside, a, L"A0");
            AddLink(inside, a, L"A1");
            TdxNavBarGroup* b = AddGroup(inside, L"B");
            // Alignment to the bottom puts the link B0 at the lower end of the control, where the
            // popup's grip will lie. The grip test needs a link beneath the grip and depends on
            // this.
            b->SetAlign(vaBottom);
            AddLink(inside, b, L"B0");
        }
        bar->SetActiveGroup(group);
        bar->Update();
        return bar;
    }
    // Captions come back in link order, so comparing two results checks the order, the number and
    // the content of the links at once.
    static std::vector<std::wstring> Captions(TdxNavBarGroup* group) {
        std::vector<std::wstring> result;
        for (int i = 0; i < group->LinkCount(); ++i) result.push_back(group->Link(i)->Item()->Caption());
        return result;
    }

    TStepper stepper;
    // Set by a step and never cleared by OpenAndRun. A test that opens the popup more than once
    // sets it back to false before each further opening; otherwise the earlier opening would count
    // for the later one.
    bool ran = false;
    // Both pointers belong to the latest MakeWithGroupControl call, and inside is null when
    // nothing was hosted.
    TdxNavBarGroupControl* control = nullptr;
    TdxNavBar* inside = nullptr;
};

// The thread's cursor, as the window under the real pointer sets it, becomes
// shape or turns from it.
bool CursorBecomes(TCursor shape) {
    // A window sets its cursor while it handles messages, so the queue has to be pumped until
    // GetCursor shows the change. The result is false if the limit of 3000 passes first.
    return PumpUntil([shape] { return ::GetCursor() == Screen->Cursors(shape); }, 3000);
}
bool CursorLeaves(TCursor shape) {
    // This holds at once if the cursor never had the shape. It therefore proves something only
    // after a spot where the shape was seen, and the callers order their spots accordingly.
    return PumpUntil([shape] { return ::GetCursor() != Screen->Cursors(shape); }, 3000);
}

// Whether the input the system queued for the thread has been read.
bool InputRead() {
    // The high word of GetQueueStatus tells what is in the queue now, while the low word tells
    // what arrived since the last call. Testing only the high word keeps input that has already
    // been read from counting as pending.
    return PumpUntil([] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0; });
}

// The real pointer to p of control, coming from the pixel above: a bar
// answers for the cursor from the last move it read.
bool Hover(inputtest::TRealDrag& pointer, TControl* control, const TPoint& p) {
    // Two moves guarantee a real change of position even if the pointer already stands on p, since
    // a pointer that does not move gives the window no new move to read. If the first move fails,
    // the second is not tried.
    return pointer.MoveTo(control, TPoint{p.x, p.y - 1}) && pointer.MoveTo(control, p);
}

// The black pixels of a render of width x height inside r.
int BlackIn(const testsupport::TDib& dib, int width, int height, const TRect& r) {
    // The rectangle is clipped to the bitmap, so no pixel outside it is read. Right and bottom are
    // exclusive, and an empty or wholly outside rectangle gives 0. Each match adds 1 through the
    // conversion from bool.
    int black = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x)
            black += Is(dib.At(x, y), RGB(0, 0, 0));
    return black;
}

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------

TEST_F(PopupTest, OpensBesideThePaneAtItsWidthAndTheCollapseBarDropsDown) {
    struct TCase {
        TAlign Align;
        int MoreLinks;  // beyond the eight
    };
    // Eight links leave the popup shorter than its limit, while 48 (the eight and 40 more) push it
    // to the limit. The two alignments cover both sides on which a popup can open.
    for (const TCase& c : {TCase{alLeft, 0}, TCase{alRight, 0}, TCase{alLeft, 40}}) {
        SCOPED_TRACE(std::to_string(c.Align) + " more links " + std::to_string(c.MoreLinks));
        form->SetClientWidth(700);
        TdxNavBar* bar = MakeCollapsed(c.Align);
        for (int i = 0; i < c.MoreLinks; ++i) AddLink(bar, groups[0], L"More " + std::to_wstring(i));
        bar->Update();
        TdxNavBarNavigationPaneViewInfo* pane = Pane(bar);
        ASSERT_EQ(bar->OriginalWidth(), 200);
        // The values are copied out inside the step and checked after the popup has closed. The
        // bounds and the dropped-down part have to be read while it is open, and an assertion that
        // stops a lambda would not stop the test itself.
        TRect popupBounds{}, innerBounds{};
        TdxNavBarHitPart dropped{};
        int maxHeight = 0, groupHeight = 0;
        WhileOpen(bar, [&] {
            TdxNavBarPopupControl* popup = Popup(bar);
            popupBounds = popup->BoundsRect();
            innerBounds = popup->InnerControl()->BoundsRect();
            dropped = Controller(bar)->DroppedDownPart();
            maxHeight = popup->ViewInfo()->GetMaxHeight();
            TdxNavBarGroupViewInfo* group = popup->InnerControl()->ViewInfo()->GetActiveGroupViewInfo();
            // A missing group view info gives height 0, so the later check for a positive height
            // reports it instead of a null pointer being followed.
            groupHeight = group ? group->Rect.bottom - group->Rect.top : 0;
            Press(VK_ESCAPE);
        });
        ASSERT_TRUE(OpenAndRun(bar));
        EXPECT_TRUE(dropped == CollapseBarPart) << "the collapse bar drops down while the popup is open";
        EXPECT_TRUE(Controller(bar)->DroppedDownPart() == NoPart) << "and comes up when it closes";

        const TPoint origin = bar->ClientToScreen(TPoint{0, 0});
        // The value is the header's height. Added to the bar's screen origin it gives the header's
        // bottom edge, and the popup starts one pixel above that, so that the two borders share a
        // row.
        const int headerBottom = pane->HeaderRect.bottom - pane->HeaderRect.top;
        EXPECT_EQ(popupBounds.top, origin.y + headerBottom - 1) << "one pixel above the header's bottom";
        // The inner bar is 200 wide and the popup has a border of 2 on each side, which makes 204.
        // The inner bounds checked further down, from 2 to 202, follow from the same sum.
        EXPECT_EQ(popupBounds.right - popupBounds.left, 200 + 4) << "the width to restore and the borders";
        // Right edges are exclusive, so a popup whose right equals the pane's left touches it
        // without overlapping. On the other side the popup starts one border width before the
        // pane's right edge and covers that border.
        if (c.Align == alRight)
            EXPECT_EQ(popupBounds.right, origin.x) << "left of a right-aligned pane";
        else
            EXPECT_EQ(popupBounds.left, origin.x + bar->Width() - pane->GetBorderWidth())
                << "over the pane's last border column";
        EXPECT_EQ(maxHeight, bar->ClientHeight() - 2 * pane->GetHeaderHeight());
        const int height = popupBounds.bottom - popupBounds.top;
        if (c.MoreLinks > 0)
            EXPECT_EQ(height, maxHeight) << "many links stop at the maximum height";
        else
            EXPECT_LT(height, maxHeight) << "eight links fit";
        EXPECT_GT(groupHeight, 0);
        EXPECT_EQ(Text(innerBounds), Text(TRect{2, 2, 2 + 200, height - 2})) << "the inner bar inside the borders";
        // The next round builds a new bar. The list still points at the groups of the freed one,
        // so it is emptied before MakeCollapsed reads groups[0] again.
        bar->Free();
        groups.clear();
    }
}

TEST_F(PopupTest, TheInnerBarMirrorsTheActiveGroupWithoutHeaderOrOverflowPanel) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    // Selecting links is allowed before an index is set, and the assertion below confirms that the
    // selection took. Without it the popup would have no selection to mirror.
    bar->SetAllowSelectLinks(true);
    groups[0]->SetSelectedLinkIndex(3);
    ASSERT_EQ(groups[0]->SelectedLinkIndex(), 3);
    std::vector<std::wstring> captions;
    std::vector<void*> data;
    // The start values all differ from the expected ones (-2 against 3, true against false, 0
    // against 15), so a step that never ran cannot pass for a correct popup.
    int selected = -2;
    bool header = true, overflow = true, popupInstance = false;
    int gripSize = 0;
    WhileOpen(bar, [&] {
        TdxNavBarPopupInnerControl* inner = Popup(bar)->InnerControl();
        TdxNavBarGroup* group = inner->ActiveGroup();
        captions = Captions(group);
        // Each link in the popup carries in Data a pointer to the pane's link it was copied from.
        // The loop after the closing compares these pointers one by one, since equal captions
        // alone would not prove the pairing.
        for (int i = 0; i < group->LinkCount(); ++i) data.push_back(group->Link(i)->Data);
        selected = group->SelectedLinkIndex();
        header = inner->OptionsView()->NavigationPane()->ShowHeader();
        overflow = inner->OptionsView()->NavigationPane()->ShowOverflowPanel();
        popupInstance = inner->IsPopupInstance();
        gripSize = static_cast<TdxNavBarNavigationPaneViewInfo*>(inner->ViewInfo())->GetSizeGripSize();
        Press(VK_ESCAPE);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_EQ(captions, Captions(groups[0]));
    ASSERT_EQ(data.size(), static_cast<size_t>(groups[0]->LinkCount()));
    for (int i = 0; i < groups[0]->LinkCount(); ++i) EXPECT_EQ(data[i], groups[0]->Link(i)) << "link " << i;
    EXPECT_EQ(selected, 3);
    EXPECT_FALSE(header);
    EXPECT_FALSE(overflow);
    EXPECT_TRUE(popupInstance);
    EXPECT_EQ(gripSize, 15);
    EXPECT_EQ(Pane(bar)->GetSizeGripSize(), 0) << "the pane itself has no grip";
}

TEST_F(PopupTest, NothingOpensWithoutAnActiveGroup) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    groups[0]->SetVisible(false);
    groups[1]->SetVisible(false);
    bar->Update();
    ASSERT_EQ(bar->ActiveGroup(), nullptr);
    // A plain click is used here because OpenAndRun succeeds only if a step ran inside an open
    // popup, and here no popup may appear.
    Click(bar, CollapseBarPoint(bar));
    EXPECT_FALSE(PopupOpen(bar));
    EXPECT_TRUE(Controller(bar)->DroppedDownPart() == NoPart);
}

TEST_F(PopupTest, AGroupControlMovesIntoThePopupAndBackWithItsShowControl) {
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        TdxNavBar* bar = MakeWithGroupControl(alLeft, show);
        TdxNavBarGroup* group = groups[1];
        ASSERT_NE(control, nullptr);
        TWinControl* parentInPopup = nullptr;
        // Starts as the opposite of the expected value, so that both rounds fail if the step does
        // not run.
        bool shownInPopup = !show;
        int height = 0, maxHeight = 0;
        WhileOpen(bar, [&] {
            TdxNavBarPopupControl* popup = Popup(bar);
            parentInPopup = control->Parent();
            // IsWindowVisible also looks at the parent windows, so a true result means that the
            // popup around the control is shown as well.
            shownInPopup = IsWindowVisible(control->Handle()) != 0;
            height = popup->Height();
            maxHeight = popup->ViewInfo()->GetMaxHeight();
            Press(VK_ESCAPE);
        });
        ASSERT_TRUE(OpenAndRun(bar));
        EXPECT_EQ(parentInPopup, Popup(bar)->InnerControl());
        EXPECT_EQ(shownInPopup, show) << "shown inside the popup as in the pane";
        if (show)
            EXPECT_EQ(height, maxHeight) << "a group showing its control takes the full height";
        else
            EXPECT_LT(height, maxHeight) << "a group showing its link";
        EXPECT_EQ(control->Parent(), bar) << "back on the pane";
        EXPECT_EQ(control->Group(), group);
        EXPECT_EQ(group->Control(), control);
        EXPECT_TRUE(group->UseControl());
        EXPECT_EQ(group->ShowControl(), show);
        // The hosted bar travels with the control through two changes of parent. It must still be
        // the control's child and must have a window at the end.
        EXPECT_EQ(inside->Parent(), control);
        EXPECT_TRUE(inside->HandleAllocated());
        // Only one group may hold the control at a time. Once the pane's group has it back, the
        // popup's group must have let go of both the control and its UseControl setting.
        TdxNavBarGroup* innerGroup = Popup(bar)->InnerControl()->ActiveGroup();
        EXPECT_EQ(innerGroup->Control(), nullptr) << "the popup's group lets it go";
        EXPECT_FALSE(innerGroup->UseControl());
        bar->Free();
        groups.clear();
    }
}

// The popup's size grip lies over its group control: drawn over the control
// and over a view-16 bar filling it, it shows the sizing cursor there, and a
// press on it resizes the popup rather than clicking what lies beneath.
TEST_F(PopupTest, TheGripOverAGroupControlIsDrawnShowsTheSizingCursorAndResizesThePopup) {
    for (bool hosted : {true, false}) {
        SCOPED_TRACE(hosted ? "over a view-16 bar" : "over the bare control");
        TdxNavBar* bar = MakeWithGroupControl(alLeft, true, hosted);
        // With this set, a resize of the popup also changes the pane's width to restore, which the
        // check for 200 + 40 at the end relies on.
        Behavior(bar)->SetAdjustWidthByPopup(true);
        // The bare control's own cursor, which comes back off the grip.
        control->SetCursor(crHandPoint);
        int linkClicks = 0;
        TdxNavBarGroup* b = nullptr;
        if (hosted) {
            inside->OnLinkClick = [&](TObject*, TdxNavBarItemLink*) { ++linkClicks; };
            b = inside->Groups()->Items(1);
        }
        bool inPopup = false, linkUnderGrip = false, sizeCursor = false, gripHot = false, cursorOff = false;
        bool pressed = false, sizing = false, released = false;
        TdxCustomNavBar* popupNavBar = nullptr;
        TdxCustomNavBar* innerControl = nullptr;
        TRect grip{};
        int black = 0, widthBefore = 0, widthAfter = 0;
        WhileOpen(bar, [&] {
            TdxNavBarPopupControl* popup = Popup(bar);
            // The topmost window at the grip receives the pointer: the hosted bar when it fills
            // the control, otherwise the control itself. The grip rectangle, the render and the
            // pointer positions are all taken in this window's coordinates.
            TWinControl* target = hosted ? static_cast<TWinControl*>(inside) : control;
            inPopup = control->IsInPopup();
            popupNavBar = control->PopupNavBar();
            innerControl = popup->InnerControl();
            grip = control->SizeGripRect(target);
            if (hosted) inside->Update();
            testsupport::TDib dib(target->Width(), target->Height());
            target->PaintTo(dib.DC(), 0, 0);
            black = BlackIn(dib, target->Width(), target->Height(), grip);

            // Over the bar, a point of the grip where its bottom link lies.
            TRect onLink = grip;
            // Without a hosted bar the point is the centre of the whole grip. With one, it is the
            // centre of the area that the grip shares with link B0, so that the press could be
            // taken by either of them.
            if (hosted)
                if (TdxNavBarLinkViewInfo* link = inside->ViewInfo()->GetLinkViewInfoByLink(b->Link(0)))
                    RectIntersect(onLink, grip, link->Rect);
            const TPoint p = testsupport::Centre(onLink);
            // Confirms that the bar itself finds its link at this point. Otherwise a count of zero
            // link clicks would say nothing about the grip taking the press first.
            if (hosted) linkUnderGrip = inside->ViewInfo()->GetLinkAtPos(p) == b->Link(0);
            inputtest::TRealDrag pointer;
            sizeCursor = Hover(pointer, target, p) && CursorBecomes(crSizeWE);
            // Read while the pointer still rests on the grip, as the next move takes it away. The
            // cast is valid only because the hosted bar uses view 16.
            if (hosted)
                gripHot = static_cast<TdxNavBarOffice11ExplorerBarController*>(inside->Controller())->SizeGripHot();
            // The grip is 15 pixels wide and high, so 40 pixels up and to the left is outside it
            // from any point within it.
            const TPoint off{p.x - 40, p.y - 40};
            // The bare control has a cursor chosen by the test and must show exactly that one
            // again. The hosted bar picks its own, so there it is enough that the sizing cursor
            // goes.
            cursorOff = Hover(pointer, target, off) && (hosted ? CursorLeaves(crSizeWE) : CursorBecomes(crHandPoint));

            widthBefore = popup->Width();
            pressed = Hover(pointer, target, p) && pointer.Press(target, p);
            // The press travels through the system's input queue, so the resize starts some time
            // later and has to be waited for. The drag goes on only when it has started.
            sizing = pressed && PumpUntil([&] { return popup->Sizing(); });
            if (sizing) {
                pointer.MoveTo(target, TPoint{p.x + 40, p.y});
                // Waits until the outline has followed the pointer by 40 pixels. A release before
                // that could end the resize at an earlier position.
                PumpUntil([&] {
                    return popup->SizeFrame() && popup->SizeFrame()->Width() == widthBefore + 40;
                });
            }
            // The release read before the clicks are counted.
            released = pointer.Release() && InputRead() && !popup->Sizing();
            widthAfter = popup->Width();
            // The resize has to be over by now, because an Escape during a resize cancels the
            // resize and leaves the popup open.
            Press(VK_ESCAPE);
        });
        ASSERT_TRUE(OpenAndRun(bar));
        EXPECT_TRUE(inPopup);
        EXPECT_EQ(popupNavBar, innerControl) << "the bar on the popup";
        EXPECT_EQ(grip.right - grip.left, 15);
        // The frame test asks for at least 3 pixels in the shortest line and more in each longer
        // one. Three such lines have at least 3 + 4 + 5 = 12 black pixels, the same number as this
        // limit.
        EXPECT_GE(black, 3 * 4) << "the grip's three lines drawn over the control at " << Text(grip);
        if (hosted) {
            EXPECT_TRUE(linkUnderGrip) << "a link of the view-16 bar lies under the grip";
            EXPECT_TRUE(gripHot);
        }
        EXPECT_TRUE(sizeCursor) << "crSizeWE over the grip";
        EXPECT_TRUE(cursorOff) << "off the grip the cursor is the control's again";
        EXPECT_TRUE(pressed && sizing) << "the press on the grip starts the popup's resize";
        EXPECT_TRUE(released);
        EXPECT_EQ(widthAfter, widthBefore + 40);
        // The outer width grows from 204 to 244 and the inner one from 200 to 240. The width to
        // restore follows the inner one.
        EXPECT_EQ(bar->OriginalWidth(), 200 + 40);
        if (hosted) {
            EXPECT_EQ(linkClicks, 0) << "the link under the grip is not clicked";
            EXPECT_TRUE(b->Expanded());
        }
        EXPECT_FALSE(control->IsInPopup()) << "back on the pane";
        // The grip belongs to the popup, so a control that is back on the pane reports an empty
        // rectangle for it.
        EXPECT_TRUE(RectIsEmpty(control->SizeGripRect(control)));
        bar->Free();
        groups.clear();
    }
}

// ---------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------

TEST_F(PopupTest, TheFrameTheFillAndTheGripOnTheExpandingSide) {
    for (TAlign align : {alLeft, alRight}) {
        SCOPED_TRACE(std::to_string(align));
        TdxNavBar* bar = MakeCollapsed(align);
        std::unique_ptr<testsupport::TDib> popupDib, innerDib;
        TRect grip{};
        int w = 0, h = 0, iw = 0, ih = 0;
        WhileOpen(bar, [&] {
            TdxNavBarPopupControl* popup = Popup(bar);
            popup->Update();
            w = popup->Width();
            h = popup->Height();
            popupDib = std::make_unique<testsupport::TDib>(w, h);
            popup->PaintTo(popupDib->DC(), 0, 0);
            TdxNavBarPopupInnerControl* inner = popup->InnerControl();
            // The inner bar is rendered by itself, so the grip is examined in the inner bar's
            // coordinates and the frame in those of the popup, which lie 2 pixels further out.
            innerDib = Render(inner);
            iw = inner->Width();
            ih = inner->Height();
            grip = static_cast<TdxNavBarNavigationPaneViewInfo*>(inner->ViewInfo())->SizeGripRect;
            Press(VK_ESCAPE);
        });
        ASSERT_TRUE(OpenAndRun(bar));
        ASSERT_TRUE(popupDib && innerDib);
        const COLORREF border = Rgb(Office11NavPaneBorderColor());
        const COLORREF fill = RGB(169, 198, 238);
        // The border is 2 pixels wide. The outermost ring is the frame line, the ring at distance
        // 1 is the fill, and the inner bar starts at distance 2. Corners and edge middles are
        // sampled for both rings.
        for (TPoint p : {TPoint{0, 0}, TPoint{w - 1, h - 1}, TPoint{w / 2, 0}, TPoint{0, h / 2}})
            EXPECT_TRUE(Is(popupDib->At(p.x, p.y), border)) << "frame at " << p.x << "," << p.y;
        for (TPoint p : {TPoint{1, 1}, TPoint{w - 2, h - 2}, TPoint{w / 2, 1}, TPoint{1, h / 2}})
            EXPECT_TRUE(Is(popupDib->At(p.x, p.y), fill)) << "fill at " << p.x << "," << p.y;

        EXPECT_EQ(grip.bottom, ih);
        EXPECT_EQ(grip.bottom - grip.top, 15);
        EXPECT_EQ(grip.right - grip.left, 15);
        if (align == alRight)
            EXPECT_EQ(grip.left, 0) << "bottom left for a pane opening to the left";
        else
            EXPECT_EQ(grip.right, iw) << "bottom right for a pane opening to the right";
        // The grip's three lines run across the corner: each black pixel's
        // distance from the corner (across plus up) is one of three values,
        // 4 apart, and the longer lines hold more pixels.
        const int cornerX = align == alRight ? grip.left : grip.right - 1;
        std::map<int, int> lines;  // distance -> pixels
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x)
                if (Is(innerDib->At(x, y), RGB(0, 0, 0))) {
                    // Pixels on one diagonal have the same sum. With an inner bar 200 wide and the
                    // grip at the right, cornerX is 199: x = 196 two rows above the bottom row
                    // gives 3 + 2 = 5, and x = 197 three rows above gives 2 + 3 = 5. The absolute
                    // value makes the sum work for a left corner too.
                    if (RectContainsPoint(grip, TPoint{x, y})) ++lines[std::abs(x - cornerX) + (grip.bottom - 1 - y)];
                }
        // One stray black pixel in the grip off these diagonals would add another key, so the
        // count also shows that nothing else black is drawn there.
        ASSERT_EQ(lines.size(), 3u) << "the grip's three lines";
        int previousDistance = -1, previousPixels = 0;
        // The map hands out its keys in ascending order, so the lines come from the corner
        // outwards and each can be compared with the one before. A previous distance of -1 marks
        // the first line, which has none before it.
        for (const auto& [distance, pixels] : lines) {
            if (previousDistance >= 0) {
                EXPECT_EQ(distance - previousDistance, 4) << "lines 4 apart";
                EXPECT_GT(pixels, previousPixels) << "a line further from the corner is longer";
            }
            EXPECT_GE(pixels, 3) << "line at " << distance;
            previousDistance = distance;
            previousPixels = pixels;
        }
        // The mirror image of the grip on the other bottom corner is empty.
        const TRect other = align == alRight ? TRect{iw - 15, ih - 15, iw, ih} : TRect{0, ih - 15, 15, ih};
        // The area is the same 15 by 15 square at the opposite end of the bottom edge, measured
        // from the inner bar's own size.
        int otherBlack = 0;
        for (int y = other.top; y < other.bottom; ++y)
            for (int x = other.left; x < other.right; ++x) otherBlack += Is(innerDib->At(x, y), RGB(0, 0, 0));
        EXPECT_EQ(otherBlack, 0) << "no grip on the other side";
        bar->Free();
        groups.clear();
    }
}

// A view-17 pane's popup takes the pane's own scheme, also after another
// Office12 bar set another scheme for the painters made next.
TEST_F(PopupTest, AnOffice12PanesPopupShowsThePanesSchemeNotTheOneSetLast) {
    if (!IsGdiPlusAvailable()) GTEST_SKIP() << "GDI+ is not available";
    Office12DefaultColorScheme() = L"Black";
    // The default scheme is shared by the whole process. The guard sets it back however the test
    // ends, also after a failed assertion, so the tests that follow do not inherit "Black" or
    // "Silver".
    const TScopeGuard restore([] { Office12DefaultColorScheme() = L"Blue"; });
    TdxNavBar* bar = MakeCollapsed();
    bar->SetView(17);
    bar->Update();
    // The change of view must leave the pane collapsed, as the click on the collapse bar opens a
    // popup only in that state.
    ASSERT_TRUE(Behavior(bar)->Collapsed());
    auto* painter = dynamic_cast<TdxNavBarOffice12NavPanePainter*>(bar->Painter());
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(painter->ColorSchemeName(), L"Black");
    // The other bar is made after the pane, and its scheme becomes the default for new painters.
    // When the popup opens, the default is "Silver" while the pane's painter still holds "Black",
    // so the two possible sources can be told apart.
    TdxNavBar* other = MakeNavBar(17, 400);
    static_cast<TdxNavBarOffice12NavPanePainter*>(other->Painter())->SetColorSchemeName(L"Silver");
    ASSERT_EQ(Office12DefaultColorScheme(), L"Silver");

    std::wstring scheme;
    // If the popup's painter were of another class, scheme would stay empty and the comparison
    // below would fail.
    WhileOpen(bar, [&] {
        TdxNavBarPopupInnerControl* inner = Popup(bar)->InnerControl();
        if (auto* innerPainter = dynamic_cast<TdxNavBarOffice12NavPanePainter*>(inner->Painter()))
            scheme = innerPainter->ColorSchemeName();
        Press(VK_ESCAPE);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_EQ(scheme, L"Black");
}

// ---------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------

TEST_F(PopupTest, AClickOnALinkClosesThePopupAndClicksThePanesOwnLink) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    std::vector<std::string> log;
    TdxNavBarItemLink* clicked = nullptr;
    // The sender is compared with the pane, so a click reported in the name of the popup's inner
    // bar would show in the log.
    bar->OnLinkClick = [&](TObject* sender, TdxNavBarItemLink* link) {
        log.push_back(sender == bar ? "pane link click" : "other bar's link click");
        clicked = link;
    };
    groups[0]->Link(2)->Item()->OnClick = [&](TObject*) { log.push_back("item click"); };
    // Link 2 has an item with its own OnClick and link 4 has not. The first must log only the
    // item's event and the second only the pane's, which also shows that a click is reported once.
    for (int index : {2, 4}) {
        SCOPED_TRACE(index);
        log.clear();
        clicked = nullptr;
        ran = false;
        bool closedOnClick = false;
        WhileOpen(bar, [&] {
            TdxNavBarPopupInnerControl* inner = Popup(bar)->InnerControl();
            TdxNavBarItemLink* link = inner->ActiveGroup()->Link(index);
            Click(inner, LinkPoint(inner, link));
            // The click itself has to close the popup. Escape is sent only if it did not, so that
            // the loop ends in either case.
            closedOnClick = !PopupOpen(bar);
            if (!closedOnClick) Press(VK_ESCAPE);
        });
        ASSERT_TRUE(OpenAndRun(bar));
        EXPECT_TRUE(closedOnClick);
        if (index == 2) {
            EXPECT_EQ(log, std::vector<std::string>{"item click"}) << "the item's OnClick, as on the pane";
        } else {
            EXPECT_EQ(log, std::vector<std::string>{"pane link click"});
            EXPECT_EQ(clicked, groups[0]->Link(4)) << "the pane's own link, not the popup's copy";
        }
    }
}

TEST_F(PopupTest, LinksReorderedOrDeletedInThePopupAreWrittenBack) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    std::vector<std::wstring> expected = Captions(groups[0]);
    // The popup's last link to the front, its third one deleted.
    std::rotate(expected.begin(), expected.end() - 1, expected.end());
    // In link numbers, the rotation turns 0 to 7 into 7, 0, 1, 2, 3, 4, 5, 6. Erasing position 2
    // then removes 1 and leaves 7, 0, 2, 3, 4, 5, 6.
    expected.erase(expected.begin() + 2);
    std::vector<std::wstring> inPopup;
    WhileOpen(bar, [&] {
        TdxNavBarGroup* group = Popup(bar)->InnerControl()->ActiveGroup();
        group->Link(group->LinkCount() - 1)->SetIndex(0);
        // The index counts in the new order, so the move to the front has to come first. The other
        // way round a different link would go.
        group->RemoveLink(2);
        inPopup = Captions(group);
        Press(VK_ESCAPE);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_EQ(inPopup, expected);
    EXPECT_EQ(Captions(groups[0]), expected);
    // A second opening mirrors the new order.
    std::vector<std::wstring> reopened;
    ran = false;
    WhileOpen(bar, [&] {
        reopened = Captions(Popup(bar)->InnerControl()->ActiveGroup());
        Press(VK_ESCAPE);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_EQ(reopened, expected);
}

TEST_F(PopupTest, ALinkDraggedInThePopupByThePointerKeepsItsNewPlaceInThePane) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    // The first link dropped on the lower half of the third.
    std::vector<std::wstring> expected = Captions(groups[0]);
    // Only the first three places change: 0, 1, 2 becomes 1, 2, 0, because a drop on the lower
    // half of a link puts the dragged one after it.
    std::rotate(expected.begin(), expected.begin() + 1, expected.begin() + 3);
    bool started = false, over = false, released = false;
    std::vector<std::wstring> inPopup;
    WhileOpen(bar, [&] {
        TdxNavBarPopupInnerControl* inner = Popup(bar)->InnerControl();
        TdxNavBarGroup* group = inner->ActiveGroup();
        // The rectangle is copied before the drag starts, so the target does not depend on any
        // layout change during the drag.
        const TRect r = inner->ViewInfo()->GetLinkViewInfoByLink(group->Link(2))->Rect;
        inputtest::TRealDrag drag;
        started = drag.Start(inner, LinkPoint(inner, group->Link(0)));
        // Two pixels above the link's bottom edge is well inside its lower half. Nearer to the
        // top, the drop would mean the place before the link.
        over = started && drag.Over(inner, TPoint{testsupport::Centre(r).x, r.bottom - 2});
        released = drag.Release();
        inPopup = Captions(group);
        Press(VK_ESCAPE);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_TRUE(started) << "the drag began";
    EXPECT_TRUE(over);
    EXPECT_TRUE(released);
    EXPECT_EQ(inPopup, expected);
    EXPECT_EQ(Captions(groups[0]), expected);
}

TEST_F(PopupTest, ALinkOfAPaneThatForbidsDraggingStaysWhereItIsInThePopup) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    bar->SetDragDropFlags(0);
    const std::vector<std::wstring> before = Captions(groups[0]);
    // Starts with all flags set, so the later check for 0 shows that the inner bar really took the
    // pane's setting.
    TdxNavBarDragDropFlags innerFlags = dxNavBarAllDragDropFlags;
    std::vector<std::wstring> inPopup;
    WhileOpen(bar, [&] {
        TdxNavBarPopupInnerControl* inner = Popup(bar)->InnerControl();
        innerFlags = inner->DragDropFlags();
        TdxNavBarGroup* group = inner->ActiveGroup();
        const TRect r = inner->ViewInfo()->GetLinkViewInfoByLink(group->Link(2))->Rect;
        inputtest::TRealDrag drag;
        // Whether the drag begins is left open, since a pane that forbids dragging may refuse it
        // at the start. What counts is the order afterwards.
        if (drag.Start(inner, LinkPoint(inner, group->Link(0)))) {
            drag.Over(inner, TPoint{testsupport::Centre(r).x, r.bottom - 2});
            drag.Release();
        }
        inPopup = Captions(group);
        Press(VK_ESCAPE);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_EQ(innerFlags, 0);
    EXPECT_EQ(inPopup, before);
    EXPECT_EQ(Captions(groups[0]), before);
}

TEST_F(PopupTest, ThePanesLinkAtAPointReachesIntoTheOpenPopup) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    TdxNavBarItemLink* found = nullptr;
    TdxNavBarItemLink* byTheBar = nullptr;
    // A value that is neither null nor a real link. It is never followed; it only makes the check
    // for null fail if the step did not run.
    TdxNavBarItemLink* beside = reinterpret_cast<TdxNavBarItemLink*>(1);
    WhileOpen(bar, [&] {
        TdxNavBarPopupInnerControl* inner = Popup(bar)->InnerControl();
        const TPoint inInner = LinkPoint(inner, inner->ActiveGroup()->Link(5));
        // The point goes through screen coordinates into those of the pane. As the popup stands
        // beside the pane, its x lies beyond the pane's own width, and the pane has to look into
        // the popup to answer.
        const TPoint inPane = bar->ScreenToClient(inner->ClientToScreen(inInner));
        found = Pane(bar)->GetLinkAtPos(inPane);
        // The inner bar answers as a bar, for the pane's coordinates.
        byTheBar = static_cast<TdxCustomNavBar*>(inner)->LinkAtPoint(inPane);
        // The popup is 204 pixels wide, so 300 pixels past the pane's right edge lies beyond its
        // far side and no link may be found.
        beside = Pane(bar)->GetLinkAtPos(TPoint{bar->Width() + 300, 5});
        Press(VK_ESCAPE);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_EQ(found, groups[0]->Link(5));
    EXPECT_EQ(byTheBar, groups[0]->Link(5));
    EXPECT_EQ(beside, nullptr);
    EXPECT_EQ(Pane(bar)->GetLinkAtPos(TPoint{bar->Width() + 30, 60}), nullptr) << "nothing once it is closed";
}

// ---------------------------------------------------------------------------
// Resizing
// ---------------------------------------------------------------------------

// Mouse messages to the popup at popup client points.
void SendToPopup(TControl* popup, UINT msg, WPARAM keys, TPoint p) {
    // SendMessage returns when the popup has handled the message, so the result can be read on the
    // next line without pumping. Points may be negative: a drag of 40 from the left edge ends at x
    // = -40, which the low 16 bits keep for a receiver that reads them as signed.
    SendMessageW(static_cast<TWinControl*>(popup)->Handle(), msg, keys, MAKELPARAM(p.x, p.y));
}

TEST_F(PopupTest, DraggingTheFarEdgeResizesThePopupAndWithAdjustTheWidthToRestore) {
    struct TCase {
        TAlign Align;
        bool Adjust;
        // Positive values widen the popup on either side. From an inner width of 200, a drag of 40
        // gives 240, while -190 would leave 10, which is refused, so 200 stays.
        int Drag;       // outwards
        int Expected;   // the popup's new inner width
    };
    const TCase cases[] = {
        {alLeft, true, 40, 240},
        {alLeft, false, 40, 240},
        {alRight, true, 40, 240},
        {alLeft, true, -190, 200},  // narrower than the minimum: the outline stays
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Align) + (c.Adjust ? " adjust " : " ") + std::to_string(c.Drag));
        TdxNavBar* bar = MakeCollapsed(c.Align);
        Behavior(bar)->SetAdjustWidthByPopup(c.Adjust);
        bool frameShown = false;
        TRect outline{};
        int widthAfter = 0;
        WhileOpen(bar, [&] {
            TdxNavBarPopupControl* popup = Popup(bar);
            const int w = popup->Width();
            const bool left = c.Align == alRight;
            const TPoint start{left ? 0 : w - 1, popup->Height() / 2};
            // Outwards means to the left when the pane is right-aligned. With a width of 204 and a
            // drag of 40, the end is at x = 243 on the right side and at x = -40 on the left.
            const TPoint end{left ? start.x - c.Drag : start.x + c.Drag, start.y};
            SendToPopup(popup, WM_MOUSEMOVE, 0, start);
            SendToPopup(popup, WM_LBUTTONDOWN, MK_LBUTTON, start);
            SendToPopup(popup, WM_MOUSEMOVE, MK_LBUTTON, end);
            // The size frame exists only during the drag, so it is examined between the last move
            // and the release. After the drag the popup must have dropped it.
            frameShown = popup->SizeFrame() && IsWindowVisible(popup->SizeFrame()->Handle());
            if (popup->SizeFrame()) outline = popup->SizeFrame()->BoundsRect();
            SendToPopup(popup, WM_LBUTTONUP, 0, end);
            widthAfter = popup->InnerControl()->Width();
            Press(VK_ESCAPE);
        });
        ASSERT_TRUE(OpenAndRun(bar));
        EXPECT_TRUE(frameShown) << "the size frame shows the outline";
        EXPECT_EQ(outline.right - outline.left, c.Expected + 4);
        EXPECT_EQ(widthAfter, c.Expected);
        EXPECT_EQ(Popup(bar)->PopupWidth(), c.Expected);
        // The popup keeps its new width in either case. Only with the adjust option does that
        // width also become the one the pane restores to.
        EXPECT_EQ(bar->OriginalWidth(), c.Adjust ? c.Expected : 200);
        EXPECT_EQ(Popup(bar)->SizeFrame(), nullptr) << "the frame goes after the drag";
        bar->Free();
        groups.clear();
    }
}

// A resize by the grip with the real pointer: once the popup has painted,
// the grip's lines stand on the display at the widened bar's new corner,
// and none is left where the grip was.
TEST_F(PopupTest, AfterAResizeByTheGripTheDisplayShowsTheGripOnlyAtTheNewCorner) {
    for (TAlign align : {alLeft, alRight}) {
        SCOPED_TRACE(std::to_string(align));
        TdxNavBar* bar = MakeCollapsed(align);
        TRect before{}, after{};
        int widthBefore = 0, widthAfter = 0, atNew = 0, atOld = 0;
        bool released = false;
        WhileOpen(bar, [&] {
            TdxNavBarPopupControl* popup = Popup(bar);
            TdxNavBarPopupInnerControl* inner = popup->InnerControl();
            const HWND wnd = inner->Handle();
            // GetUpdateRect tells whether a window still has an area waiting to be painted, and
            // FALSE keeps the query from erasing it. Both windows must have none, as the display
            // is copied afterwards.
            const auto painted = [&] {
                return PumpUntil([&] {
                    return !GetUpdateRect(wnd, nullptr, FALSE) && !GetUpdateRect(popup->Handle(), nullptr, FALSE);
                });
            };
            // The grip has to stand on the display at its old place before the resize starts.
            // Otherwise finding nothing there afterwards would prove nothing.
            painted();
            before = Pane(inner)->SizeGripRect;
            widthBefore = inner->Width();
            const TPoint p = testsupport::Centre(before);
            const int outwards = align == alRight ? -40 : 40;
            inputtest::TRealDrag pointer;
            if (Hover(pointer, inner, p) && pointer.Press(inner, p) && PumpUntil([&] { return popup->Sizing(); })) {
                pointer.MoveTo(inner, TPoint{p.x + outwards, p.y});
                // The popup keeps its old width during the drag and only the outline grows, so the
                // comparison is with the popup's current width.
                PumpUntil([&] { return popup->SizeFrame() && popup->SizeFrame()->Width() == popup->Width() + 40; });
                released = pointer.Release() && InputRead() && !popup->Sizing();
            }
            // The pointer off the grip, so that no hot state changes the lines.
            pointer.MoveTo(inner, TPoint{inner->Width() / 2, 5});
            painted();
            after = Pane(inner)->SizeGripRect;
            widthAfter = inner->Width();
            testsupport::TDib shown(inner->ClientWidth(), inner->ClientHeight());
            const HDC dc = GetDC(wnd);
            // The pixels are copied from the window and not rendered anew. PaintTo would draw a
            // fresh picture and hide any lines left over from the old position.
            BitBlt(shown.DC(), 0, 0, shown.Width(), shown.Height(), dc, 0, 0, SRCCOPY);
            ReleaseDC(wnd, dc);
            atNew = BlackIn(shown, shown.Width(), shown.Height(), after);
            // Where the grip was (a bar opening to the left keeps its grip
            // at its left corner, where the grip is now).
            atOld = BlackIn(shown, shown.Width(), shown.Height(), before);
            Press(VK_ESCAPE);
        });
        ASSERT_TRUE(OpenAndRun(bar));
        ASSERT_TRUE(released);
        ASSERT_EQ(widthAfter, widthBefore + 40);
        if (align == alRight)
            EXPECT_EQ(after.left, 0) << "the grip stays at the left corner";
        else
            EXPECT_EQ(after.right, widthAfter) << "the grip moves with the right corner";
        EXPECT_GE(atNew, 3 * 3) << "the grip's lines at " << Text(after);
        // Opening to the right, the grip moves from columns 185 to 200 to columns 225 to 240, so
        // the old place holds only leftovers. Opening to the left, both rectangles start at column
        // 0 and the old place rightly shows the grip.
        if (align != alRight) {
            EXPECT_EQ(atOld, 0) << "nothing left where the grip was, " << Text(before);
        }
        bar->Free();
        groups.clear();
    }
}

TEST_F(PopupTest, TheSizingCursorShowsOnlyOverTheSizingEdgeAndTheGrip) {
    for (TAlign align : {alLeft, alRight}) {
        SCOPED_TRACE(std::to_string(align));
        TdxNavBar* bar = MakeCollapsed(align);
        std::vector<std::string> wrong;
        WhileOpen(bar, [&] {
            TdxNavBarPopupControl* popup = Popup(bar);
            TdxNavBarPopupInnerControl* inner = popup->InnerControl();
            const int w = popup->Width();
            const int h = popup->Height();
            const bool leftEdge = align == alRight;
            // The other bottom corner is the mirror image of this point. In an inner bar 200 wide,
            // a grip centre at x = 192 is mirrored to 199 - 192 = 7.
            const TPoint grip = testsupport::Centre(Pane(inner)->SizeGripRect);
            struct TSpot {
                const char* Name;
                TControl* Control;
                TPoint Point;
                bool Sizing;
            };
            // Each spot after one of the other kind, so that the cursor must
            // change.
            const TSpot spots[] = {
                {"sizing edge", popup, TPoint{leftEdge ? 0 : w - 1, h / 2}, true},
                {"other edge", popup, TPoint{leftEdge ? w - 1 : 0, h / 2}, false},
                {"inner edge of the sizing border", popup, TPoint{leftEdge ? 1 : w - 2, h / 3}, true},
                {"other bottom corner", inner, TPoint{inner->Width() - 1 - grip.x, grip.y}, false},
                {"grip", inner, grip, true},
                {"middle", inner, TPoint{inner->Width() / 2, inner->Height() / 2}, false},
            };
            inputtest::TRealDrag pointer;
            // Every spot is tried even after a failure, and the names of the failed ones are
            // collected, so one run shows them all. Both columns of the 2 pixel border on the
            // sizing side count as its edge.
            for (const TSpot& spot : spots) {
                const bool shown = Hover(pointer, spot.Control, spot.Point) &&
                                   (spot.Sizing ? CursorBecomes(crSizeWE) : CursorLeaves(crSizeWE));
                if (!shown) wrong.push_back(spot.Name);
            }
            Press(VK_ESCAPE);
        });
        ASSERT_TRUE(OpenAndRun(bar));
        EXPECT_EQ(wrong, std::vector<std::string>{});
        bar->Free();
        groups.clear();
    }
}

TEST_F(PopupTest, EscapeCancelsAResizeAndASecondEscapeClosesThePopup) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    bool openAfterFirst = false, sizingAfterFirst = true;
    int widthAfterFirst = 0;
    WhileOpen(bar, [&] {
        TdxNavBarPopupControl* popup = Popup(bar);
        const TPoint start{popup->Width() - 1, 20};
        SendToPopup(popup, WM_LBUTTONDOWN, MK_LBUTTON, start);
        SendToPopup(popup, WM_MOUSEMOVE, MK_LBUTTON, TPoint{start.x + 50, 20});
        // The drag is still under way here, as no button release was sent. This Escape must end
        // only the resize; the three values read next show that the popup is still open at its old
        // width.
        Press(VK_ESCAPE);
        openAfterFirst = PopupOpen(bar);
        sizingAfterFirst = popup->Sizing();
        widthAfterFirst = popup->Width();
        Press(VK_ESCAPE);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_TRUE(openAfterFirst);
    EXPECT_FALSE(sizingAfterFirst);
    EXPECT_EQ(widthAfterFirst, 204) << "the resize was cancelled";
    EXPECT_EQ(bar->OriginalWidth(), 200);
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

TEST_F(PopupTest, ExpandingOrCollapsingByCodeClosesTheOpenPopupFirst) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    bool openWhenExpanded = true;
    // The event reads the state at the moment the pane reports itself expanded. Checking after the
    // loop alone would not show whether the popup closed before or after that.
    bar->OnNavigationPaneExpanded = [&](TObject*) { openWhenExpanded = PopupOpen(bar); };
    WhileOpen(bar, [&] {
        // No Escape follows, so the popup's loop can end only through this call. If the popup
        // stayed open, OpenAndRun would report it.
        Behavior(bar)->SetCollapsed(false);
        bar->Update();
    });
    ASSERT_TRUE(OpenAndRun(bar));
    EXPECT_FALSE(openWhenExpanded);
    EXPECT_FALSE(PopupOpen(bar));
}

TEST_F(PopupTest, AClickOutsideClosesThePopupAndThePaneIgnoresThatPress) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    int reopenings = 0;
    bool down = false, up = false;
    WhileOpen(bar, [&] {
        // Another opening would be the click reaching the collapse bar;
        // it is counted and closed again.
        Popup(bar)->OnAfterShow = [&](TObject*) {
            ++reopenings;
            // The step is added directly and not through WhileOpen, so that an unwanted opening
            // does not set ran.
            stepper.Add([bar] { return PopupOpen(bar); }, [bar] { Popup(bar)->ClosePopup(); });
        };
        // The click outside is aimed at the collapse bar itself, the one place where a press
        // passed on to the pane would open the popup again.
        const TPoint p = bar->ClientToScreen(CollapseBarPoint(bar));
        // A failed assertion here leaves only the lambda. The popup then stays open until
        // OpenAndRun closes it, and the flags down and up remain false.
        ASSERT_TRUE(testsupport::MovePointerTo(POINT{p.x, p.y}));
        down = testsupport::PressLeftButton(true);
        up = testsupport::PressLeftButton(false);
    });
    ASSERT_TRUE(OpenAndRun(bar));
    ASSERT_TRUE(down && up);
    // Real input may still be on its way when the loop ends. The queue is emptied first, so that a
    // press reaching the pane late would be seen by the checks below.
    ASSERT_TRUE(PumpUntil([] { return GetQueueStatus(QS_ALLINPUT) == 0; }));
    EXPECT_FALSE(PopupOpen(bar));
    EXPECT_EQ(reopenings, 0) << "the closing press does not click the collapse bar";
    EXPECT_TRUE(Controller(bar)->PressedPart() == NoPart);
    // The next press is the pane's again.
    ran = false;
    // Only the closing press may be swallowed. This opening shows that the pane answers the next
    // one as usual.
    WhileOpen(bar, [&] { Press(VK_ESCAPE); });
    EXPECT_TRUE(OpenAndRun(bar));
}

TEST_F(PopupTest, EnterOrSpaceOnTheMarkedCollapseBarOpensThePopup) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    bar->SetFocus();
    // The keys go to the focused window, so the focus has to have arrived before the first one is
    // pressed.
    ASSERT_TRUE(PumpUntil([&] { return bar->Focused(); }));
    for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_SPACE}}) {
        SCOPED_TRACE(key);
        ran = false;
        bar->SetFocusedObject(Pane(bar)->GetPartAccessibilityHelper(CollapseBarPart));
        WhileOpen(bar, [&] { Press(VK_ESCAPE); });
        // If the key opens the popup, this call returns only after the popup's loop has ended, so
        // the closing step has to be queued beforehand. If nothing opens, ran stays false.
        Press(key);
        EXPECT_TRUE(ran) << "the popup opened";
        EXPECT_FALSE(PopupOpen(bar));
    }
}

TEST_F(PopupTest, WindowsAndGraphicsHandlesAreTheSameAfterThirtyOpenings) {
    TdxNavBar* bar = MakeCollapsed(alLeft);
    auto round = [&] {
        ran = false;
        WhileOpen(bar, [&] { Press(VK_ESCAPE); });
        EXPECT_TRUE(OpenAndRun(bar));
    };
    // The first opening creates what is kept for later ones, such as the popup control itself.
    // Counting starts after it, so that this one-time growth is not taken for a leak.
    round();
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    // A single window or handle left behind by each opening would add up to 30. The counts must be
    // exactly equal, so a loss of handles would show as well.
    for (int i = 0; i < 30; ++i) round();
    EXPECT_EQ(testsupport::CountThreadWindows(), windows);
    EXPECT_EQ(testsupport::LiveHandles(), handles);
}

}  // namespace
