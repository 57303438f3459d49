// The navigation bar's hints: the hint request as the class library makes
// it (CM_HINTSHOW with its record), and hints shown under the real pointer
// in the bar's own hint window, measured, placed, painted and hidden.
#include "tests/support/inputtest.h"
#include "tests/support/realdrag.h"

#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/model/dxNavBarPainter.h"

#include "platform/controls/hintwindow.h"
#include "platform/controls/messages.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"

namespace {

using inputtest::NavBarInputTest;
using testsupport::PumpUntil;

// The application's hint pauses shortened for the test and put back after.
class NavBarHintTest : public NavBarInputTest {
protected:
    // Held as a member, so its destructor puts the pauses back with the fixture, even when an
    // ASSERT leaves a test early.
    const inputtest::TShortHintPauses hintPauses;

    // A view 0 bar whose one group holds a link with hint.
    TdxNavBarItemLink* MakeBarWithLink(const std::wstring& hint) {
        bar = MakeNavBar(0);
        // A test that needs the link hints off has to switch them off after this call.
        bar->SetShowLinksHint(true);
        group = AddGroup(bar);
        return AddLink(bar, group, L"Link", hint);
    }
    // The request the class library makes with the mouse at p.
    int RequestHint(const TPoint& p, THintInfo& info) { return NavBarInputTest::RequestHint(bar, p, info); }
    // The hint window on the screen now, or nullptr.
    static THintWindow* ShownHint() {
        // The application can hold a hint window that is hidden at the moment, so having one is
        // not enough; it must also be showing.
        THintWindow* window = Application->HintWindow();
        return window && window->IsShowing() ? window : nullptr;
    }
    // text as the hint font measures it within width, wrapped.
    TRect Measure(const std::wstring& text, int width) {
        TRect r{0, 0, width, 0};
        const HDC dc = GetDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, bar->ViewInfo()->HintFont()->Handle());
        // DT_CALCRECT draws nothing and fits r to the text: with left and top at 0, right becomes
        // the width of the widest line and bottom the height of all lines. DT_NOPREFIX keeps an
        // ampersand in the text as a character of its own.
        DrawTextW(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        // The old font goes back before the DC is released, so the bar's hint font is not left
        // selected in it.
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return r;
    }
    static TRect WindowRect(THintWindow* window) {
        // Screen coordinates with the window's edge included, so the result can be compared with
        // GetCursorPos directly.
        RECT r{};
        GetWindowRect(window->Handle(), &r);
        return r;
    }

    // Null until MakeBarWithLink sets both. After bar->Free() they are stale, and MakeBarWithLink
    // must run again before Measure or RequestHint is used.
    TdxNavBar* bar = nullptr;
    TdxNavBarGroup* group = nullptr;
};

// ---------------------------------------------------------------------------
// The request
// ---------------------------------------------------------------------------

TEST_F(NavBarHintTest, TheRequestGivesTheShortHintOfTheObjectUnderTheMouse) {
    struct TCase {
        const wchar_t* Hint;
        bool OnCaption;
        bool ShowLinksHint;
        bool ShowGroupsHint;
        const wchar_t* Shown;  // nullptr: no hint
    };
    // The part before the bar character is the short hint; text without one is shown whole. The
    // switches work separately: the fourth case has group hints on and the last has link hints on,
    // yet neither gives a hint to the other kind of object.
    for (const TCase& c : {
             TCase{L"Open|Opens a file", false, true, false, L"Open"},
             TCase{L"Half Volume (Ctrl+H)  [Effect: 50]", false, true, false, L"Half Volume (Ctrl+H)  [Effect: 50]"},
             TCase{L"", false, true, true, nullptr},
             TCase{L"Open|Opens a file", false, false, true, nullptr},
             TCase{L"Tools|All the tools", true, false, true, L"Tools"},
             TCase{L"Tools|All the tools", true, true, false, nullptr},
         }) {
        // In the caption cases the link has no hint of its own, so the text in the record can only
        // have come from the group.
        TdxNavBarItemLink* link = MakeBarWithLink(c.OnCaption ? L"" : c.Hint);
        if (c.OnCaption) group->SetHint(c.Hint);
        bar->SetShowLinksHint(c.ShowLinksHint);
        bar->SetShowGroupsHint(c.ShowGroupsHint);
        const TPoint p = c.OnCaption ? CaptionPoint(bar, group) : LinkPoint(bar, link);
        THintInfo info;
        const int result = RequestHint(p, info);
        // The request answers 0 when a hint may be shown and 1 when it is refused.
        EXPECT_EQ(result, c.Shown ? 0 : 1) << testing::PrintToString(std::wstring(c.Hint));
        if (c.Shown) {
            EXPECT_EQ(info.HintStr, c.Shown);
            EXPECT_EQ(info.HintWindowClass, TdxNavBarHintWindow::StaticClass());
            EXPECT_EQ(info.HintData, &info) << "the record carries its own address";
            const TRect area = c.OnCaption ? bar->ViewInfo()->GetGroupViewInfoByGroup(group)->CaptionRect
                                           : bar->ViewInfo()->GetLinkViewInfoByLink(link)->Rect;
            EXPECT_TRUE(testsupport::SameRect(info.CursorRect, area)) << "the hint belongs to the object's area";
        }
        // The next pass builds a new bar, so neither the hints nor the switches of this case carry
        // over.
        bar->Free();
    }
}

TEST_F(NavBarHintTest, TheHintEventsChangeTheTextAndTheRectangle) {
    TdxNavBarItemLink* link = MakeBarWithLink(L"Plain");
    std::vector<TObject*> seen;
    bar->OnGetLinkHint = [&](TObject* sender, TdxNavBarItemLink* l, std::wstring& hint) {
        seen = {sender, l};
        // The handler receives the whole hint and may replace it. The split at the bar character
        // comes afterwards, which is why "Changed|long part" ends up as "Changed" in the record.
        EXPECT_EQ(hint, L"Plain");
        hint = L"Changed|long part";
    };
    bar->OnCalcLinkHintRect = [&](TObject* sender, TdxNavBarItemLink* l, TdxNavBarViewInfo* viewInfo, TRect& r) {
        EXPECT_EQ(sender, bar);
        EXPECT_EQ(l, link);
        EXPECT_EQ(viewInfo, bar->ViewInfo());
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        // The left edge is 5 rather than 0 to show that the bar's shift is added to the handler's
        // rectangle: 5 + 20 = 25 and 82 + 20 = 102, while top and bottom stay as they are.
        r = TRect{5, 0, 82, 33};
    };
    THintInfo info;
    ASSERT_EQ(RequestHint(LinkPoint(bar, link), info), 0);
    EXPECT_EQ(seen, (std::vector<TObject*>{bar, link}));
    EXPECT_EQ(info.HintStr, L"Changed");
    EXPECT_TRUE(testsupport::SameRect(bar->ViewInfo()->HintRect, TRect{25, 0, 102, 33}))
        << "the handler's rectangle, 20 pixels further right";

    // A record that asks for a window class of its own keeps it.
    THintInfo own;
    own.HintControl = bar;
    own.HintWindowClass = TcxBaseHintWindow::StaticClass();
    own.CursorPos = LinkPoint(bar, link);
    // Both handlers are still attached. If OnGetLinkHint runs again it expects "Plain", so the
    // text changed for the first request must not have been stored as the link's hint.
    bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&own));
    EXPECT_EQ(own.HintWindowClass, TcxBaseHintWindow::StaticClass());
}

// While the real pointer drags a link over another link with a hint, the
// hint request is refused before any hint text is asked for; once the drag
// has ended the same request gives the hint.
TEST_F(NavBarHintTest, NoHintIsGivenWhileALinkIsDragged) {
    TdxNavBarItemLink* target = MakeBarWithLink(L"Target|the long part");
    TdxNavBarItemLink* dragged = AddLink(bar, group, L"Dragged");
    bar->SetDragDropFlags(dxNavBarAllDragDropFlags);
    bar->Update();
    int asked = 0;
    bar->OnGetLinkHint = [&](TObject*, TdxNavBarItemLink*, std::wstring&) { ++asked; };
    const TPoint over = LinkPoint(bar, target);
    {
        // The block ends the drag helper's life before the second half of the test, which needs a
        // bar that is no longer dragging.
        inputtest::TRealDrag drag;
        ASSERT_TRUE(drag.Start(bar, LinkPoint(bar, dragged)));
        ASSERT_TRUE(drag.Over(bar, over));
        ASSERT_TRUE(bar->IsDragging());
        THintInfo info;
        // The pointer's way to the target may already have led to hint requests, so counting
        // starts again just before the one under test.
        asked = 0;
        EXPECT_EQ(RequestHint(over, info), 1) << "refused";
        EXPECT_EQ(info.HintStr, L"") << "no text";
        EXPECT_EQ(asked, 0) << "the hint text is not even asked for";
        ASSERT_TRUE(drag.Release());
    }
    ASSERT_FALSE(bar->IsDragging());
    THintInfo info;
    asked = 0;
    // The point is worked out afresh instead of reusing over, because the drop may have moved the
    // links.
    EXPECT_EQ(RequestHint(LinkPoint(bar, target), info), 0);
    EXPECT_EQ(info.HintStr, L"Target");
    EXPECT_EQ(asked, 1);
}

// ---------------------------------------------------------------------------
// Shown under the pointer
// ---------------------------------------------------------------------------

TEST_F(NavBarHintTest, ALinksHintShowsInTheBarsWindowSizedToItsTextAndGoesWhenTheMouseLeavesTheLink) {
    TdxNavBarItemLink* link = MakeBarWithLink(L"Open|Opens a file");
    ASSERT_TRUE(PointerAt(bar, LinkPoint(bar, link)));
    // The hint comes up only after the application's pause, so messages are pumped until the
    // window is there.
    ASSERT_TRUE(PumpUntil([] { return ShownHint() != nullptr; }));
    THintWindow* window = ShownHint();
    ASSERT_EQ(window->ClassType(), TdxNavBarHintWindow::StaticClass());
    // The cast is unchecked, so the ASSERT on the window's class has to come before it.
    EXPECT_EQ(static_cast<TdxNavBarHintWindow*>(window)->HintControl(), bar);
    EXPECT_EQ(window->Caption(), L"Open");

    const TRect text = Measure(L"Open", bar->ClientWidth());
    const TRect shown = WindowRect(window);
    // The window is 6 pixels larger than the text in both directions, whatever the font measures.
    EXPECT_EQ(shown.right - shown.left, text.right + 6);
    EXPECT_EQ(shown.bottom - shown.top, text.bottom + 6);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(shown.left, cursor.x + 20) << "20 pixels right of the hint position";

    // Still on the bar, off the link.
    ASSERT_TRUE(PointerAt(bar, EmptyPoint(bar)));
    // The empty point is outside the link's area, which the request gave as the hint's CursorRect.
    // Leaving that area hides the hint although the mouse is still on the same control.
    EXPECT_TRUE(PumpUntil([] { return ShownHint() == nullptr; }));
}

TEST_F(NavBarHintTest, AHintLongerThanTheBarWrapsWithinItsWidth) {
    const std::wstring hint = L"A hint far longer than the bar is wide, so that its words go onto several lines";
    TdxNavBarItemLink* link = MakeBarWithLink(hint);
    ASSERT_TRUE(PointerAt(bar, LinkPoint(bar, link)));
    ASSERT_TRUE(PumpUntil([] { return ShownHint() != nullptr; }));
    const TRect shown = WindowRect(ShownHint());
    const TRect oneLine = Measure(L"A", bar->ClientWidth());
    EXPECT_LE(shown.right - shown.left, bar->ClientWidth() + 6);
    EXPECT_GT(shown.bottom - shown.top, 2 * oneLine.bottom) << "several lines";
    const TRect text = Measure(hint, bar->ClientWidth());
    EXPECT_EQ(shown.bottom - shown.top, text.bottom + 6);
}

TEST_F(NavBarHintTest, TheHintWindowShowsInfoBackgroundInsideARaisedEdge) {
    TdxNavBarItemLink* link = MakeBarWithLink(L"Open");
    ASSERT_TRUE(PointerAt(bar, LinkPoint(bar, link)));
    ASSERT_TRUE(PumpUntil([] { return ShownHint() != nullptr; }));
    THintWindow* window = ShownHint();
    const int width = window->Width();
    const int height = window->Height();
    testsupport::TDib shown(width, height);
    window->PaintTo(shown.DC(), 0, 0);

    // The edge as the system draws it round that background.
    testsupport::TDib expected(width, height);
    RECT r{0, 0, width, height};
    const HBRUSH info = CreateSolidBrush(ColorToRGB(clInfoBk));
    FillRect(expected.DC(), &r, info);
    DeleteObject(info);
    // BDR_RAISEDOUTER with BF_RECT draws an edge one pixel wide, light at the left and top and
    // dark at the right and bottom. All four sides are therefore compared, with no tolerance.
    DrawEdge(expected.DC(), &r, BDR_RAISEDOUTER, BF_RECT);
    for (int x = 0; x < width; ++x)
        for (int y : {0, height - 1})
            ASSERT_TRUE(testsupport::Near(shown.At(x, y), expected.At(x, y), 0)) << x << ", " << y;
    for (int y = 0; y < height; ++y)
        for (int x : {0, width - 1})
            ASSERT_TRUE(testsupport::Near(shown.At(x, y), expected.At(x, y), 0)) << x << ", " << y;
    // These two corners are the first pixels inside the edge. The middle is not compared because
    // the hint's text is drawn there.
    EXPECT_TRUE(testsupport::Is(shown.At(1, 1), ColorToRGB(clInfoBk)));
    EXPECT_TRUE(testsupport::Is(shown.At(width - 2, height - 2), ColorToRGB(clInfoBk)));
}

// ---------------------------------------------------------------------------
// The window's life
// ---------------------------------------------------------------------------

TEST_F(NavBarHintTest, ShowingAndHidingHintsLeavesNoWindowHandleOrCursor) {
    TdxNavBarItemLink* link = MakeBarWithLink(L"Open|Opens a file");
    const TPoint p = LinkPoint(bar, link);
    // Made without an owner, so the test frees it itself, after the bar is gone.
    auto* window = new TdxNavBarHintWindow(nullptr);
    auto showAndHide = [&] {
        THintInfo info;
        ASSERT_EQ(RequestHint(p, info), 0);
        // HintData carries the record to the window, which is how it comes to know the bar it
        // shows a hint for.
        TRect r = window->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
        OffsetRect(&r, 200, 200);
        window->ActivateHint(r, info.HintStr);
        // Forces the painting now; without it the window could be hidden before it had painted,
        // and handles lost in painting would not be seen.
        UpdateWindow(window->Handle());
        ShowWindow(window->Handle(), SW_HIDE);
    };
    // The first round creates the window handle and whatever else is made on first use, so the
    // counts below start from a settled state.
    showAndHide();
    const int windows = ThreadWindowCount();
    const int cursors = LiveHandleCount(THandleKind::Cursor);
    EXPECT_EQ(testsupport::HandlesLeftBy(showAndHide), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
    EXPECT_EQ(LiveHandleCount(THandleKind::Cursor), cursors);

    // A window that outlives its bar paints as a plain hint window.
    EXPECT_EQ(window->HintControl(), bar);
    // The last record was a local of showAndHide and is gone, so the window answers HintControl
    // from what it kept. Freeing the bar must clear that, or the painting below would reach a
    // destroyed control.
    bar->Free();
    EXPECT_EQ(window->HintControl(), nullptr);
    testsupport::TDib dib(window->Width(), window->Height());
    window->PaintTo(dib.DC(), 0, 0);
    window->Free();
}

}  // namespace
