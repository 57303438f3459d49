// The shadow windows of bar windows, with the system drop-shadow setting
// forced on through the system facts (a default Wine prefix has it off): 2
// pixels without layered windows and 4 with them, part 0 only for a menu
// opened at a point, the joined shadow round a toolbar element and the menu
// below it, no join for a menu wider than the element to the right, a move
// that only moves part 0, no shadow while the menu animates or with the
// setting off, and nothing left behind by a hundred shadowed menus. The
// shadows are checked by their windows' rectangles and regions, not by the
// Z order (Wine keeps an owned popup above its owner).
#include "menufixture.h"

#include "../support/barsenvironment.h"
#include "../support/dropshadows.h"
#include "../support/handlescheck.h"
#include "../support/testsupport.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarAnimationThread.h"
#include "ui/bars/manager/windows/dxBarShadowWindows.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bars_animation_test {

namespace {

// The drop-shadow setting with a true-colour screen.
class DropShadows : public testsupport::TDropShadows {
public:
    explicit DropShadows(bool on) : testsupport::TDropShadows(on, true) {}
};

// A painter that gives windows a shadow joined to their opener.
class TShadowPainter : public TdxBarPainter {
    AE_CLASS(TShadowPainter, TdxBarPainter)
public:
    bool BarHasShadow(TCustomdxBarControl* /*barControl*/) override { return true; }
    bool BarShadowJoinsOwner(TCustomdxBarControl* /*barControl*/) override { return true; }
};

TRect WindowBounds(TWinControl* control) {
    RECT r{};
    GetWindowRect(control->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
}

// Whether the shadow window part covers the screen point (x, y).
bool Covers(TdxBarShadowPart* part, int x, int y) {
    return part && part->HandleAllocated() && testsupport::ShadowCovers(part->Handle(), x, y);
}

struct ShadowFixture : AnimationFixture {
    TShadowPainter painter;
    // A plainly shown menu of the given screen bounds, opened from opener
    // (nil: at a point) on the opener rectangle.
    TSizedMenu* ShowMenu(const TRect& bounds, TCustomdxBarControl* opener = nullptr, const TRect& openerRect = {}) {
        manager->SetMenuAnimations(maNone);
        TSizedMenu* menu = NewMenu(bounds.left, bounds.top);
        menu->Window = TSize{bounds.right - bounds.left, bounds.bottom - bounds.top};
        menu->SetOwnPainter(&painter);
        if (opener) {
            menu->SetParentBar(opener);
            menu->SetOpener(opener, openerRect);
        }
        menu->ShowWindowNoActivate();
        return menu;
    }
    // A floating toolbar of the manager, of one button, at (left, top).
    TdxBarControl* FloatingToolbar(int left, int top) {
        TdxBar* bar = manager->Bars()->AddBar();
        bar->ItemLinks()->AddItem(NewItem<TdxBarButton>(L"Open"));
        bar->SetDockingStyle(dsNone);
        bar->SetFloatLeft(left);
        bar->SetFloatTop(top);
        bar->SetVisible(true);
        return dxBarToolbarWindow(bar);
    }
    // A toolbar (the test bar) at bounds, hidden.
    TTestBar* NewToolbar(const TRect& bounds) {
        TTestBar* bar = NewBar();
        bar->SetOwnPainter(&painter);
        bar->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
        return bar;
    }
};

// ---------------------------------------------------------------------------
// Width and parts
// ---------------------------------------------------------------------------

TEST(BarShadow, TwoPixelsWithoutLayeredWindowsAndFourWithThemAndPartZeroOnlyForAContextMenu) {
    ShadowFixture f;
    DropShadows on(true);
    for (const bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "layered" : "opaque");
        std::optional<TBinderScript> script;
        if (!layered) {
            script.emplace();
            script->MakeMissing(L"user32.dll", "UpdateLayeredWindow");
        }
        const int d = layered ? 4 : 2;
        const TRect r{300, 200, 420, 300};
        TSizedMenu* menu = f.ShowMenu(r);
        const TScopeGuard close([menu] { menu->HideWindow(); });
        TdxBarShadow* shadow = menu->ShadowWindow();
        ASSERT_TRUE(shadow->Visible());
        EXPECT_EQ(d, shadow->GetShadowSize());
        TdxBarShadowPart* part = shadow->Part(0);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(nullptr, shadow->Part(1));
        EXPECT_EQ(layered, part->Transparent());
        const TRect bounds = WindowBounds(part);
        const TRect expected{r.left + d, r.top + d, r.right + d, r.bottom + d};
        EXPECT_TRUE(EqualRect(&bounds, &expected));
        const int midY = (r.top + r.bottom) / 2;
        const int midX = (r.left + r.right) / 2;
        // The rim right of and below the menu, d pixels wide.
        EXPECT_TRUE(Covers(part, r.right, midY));
        EXPECT_TRUE(Covers(part, r.right + d - 1, midY));
        EXPECT_FALSE(Covers(part, r.right - 1, midY));
        EXPECT_TRUE(Covers(part, midX, r.bottom + d - 1));
        EXPECT_FALSE(Covers(part, midX, r.bottom - 1));
        // Not beside the top d rows: the shadow starts d pixels down.
        EXPECT_FALSE(Covers(part, r.right, r.top + d - 1));
        EXPECT_TRUE(Covers(part, r.right, r.top + d));
    }
}

// ---------------------------------------------------------------------------
// Joined round a toolbar element
// ---------------------------------------------------------------------------

TEST(BarShadow, AMenuBelowAToolbarButtonCastsOneShadowRoundBoth) {
    ShadowFixture f;
    DropShadows on(true);
    TTestBar* toolbar = f.NewToolbar({90, 40, 420, 72});
    const TRect button{100, 50, 300, 72};
    const TRect r{100, 72, 250, 200};  // its right edge within the button's
    TSizedMenu* menu = f.ShowMenu(r, toolbar, button);
    const TScopeGuard close([menu] { menu->HideWindow(); });
    TdxBarShadow* shadow = menu->ShadowWindow();
    const int d = shadow->GetShadowSize();
    ASSERT_TRUE(EqualRect(&shadow->OwnerBounds(), &button));
    TdxBarShadowPart* menuPart = shadow->Part(0);
    TdxBarShadowPart* buttonPart = shadow->Part(1);
    ASSERT_NE(nullptr, menuPart);
    ASSERT_NE(nullptr, buttonPart);
    // The menu's right strip reaches up to the button's bottom edge.
    EXPECT_TRUE(Covers(menuPart, r.right, r.top));
    EXPECT_TRUE(Covers(menuPart, r.right + d - 1, r.top + 1));
    EXPECT_TRUE(Covers(menuPart, r.right, (r.top + r.bottom) / 2));
    EXPECT_TRUE(Covers(menuPart, (r.left + r.right) / 2, r.bottom + d - 1));
    EXPECT_FALSE(Covers(menuPart, r.right - 1, r.top + 1));
    // The button's shadow leaves out the menu and runs on right of it.
    EXPECT_FALSE(Covers(buttonPart, r.left + d + 1, button.bottom));
    EXPECT_FALSE(Covers(buttonPart, r.right - 1, button.bottom + d - 1));
    EXPECT_TRUE(Covers(buttonPart, r.right + 5, button.bottom));
    EXPECT_TRUE(Covers(buttonPart, button.right, button.top + d));
    EXPECT_FALSE(Covers(buttonPart, button.right - 1, button.top + d));
    // Together: the line right below the button's bottom edge is shaded
    // from the menu's right edge on, with no gap at the corner.
    for (int x = r.right; x < button.right + d; ++x)
        EXPECT_TRUE(Covers(menuPart, x, button.bottom) || Covers(buttonPart, x, button.bottom)) << x;
}

// A toolbar painter whose hot mark leaves the toolbar's background round
// an inner rectangle of its own colour; it records the mark states it is
// asked to draw.
class TMarkPainter : public TShadowPainter {
    AE_CLASS(TMarkPainter, TShadowPainter)
public:
    static constexpr TRect Inner{2, 3, 15, 20};  // of a 16 x 22 mark
    std::vector<int> States;
    void DrawMarkBackground(TdxBarControl* /*barControl*/, HDC dc, const TRect& r, int state, HBRUSH brush) override {
        States.push_back(state);
        FillRect(dc, &r, brush);
        const TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
        RECT inner{r.left + Inner.left, r.top + Inner.top, r.left + Inner.right, r.top + Inner.bottom};
        FillRect(dc, &inner, red.Get());
    }
};

// A menu hanging from a toolbar's pressed mark shadows the mark's own
// outline (where its hot look differs from the toolbar's background); from
// any other element of the toolbar it shadows the element's rectangle.
TEST(BarShadow, AMenuFromThePressedMarkShadowsTheMarksOutline) {
    for (const int markState : {2, 0}) {
        SCOPED_TRACE(markState);
        ShadowFixture f;
        DropShadows on(true);
        TMarkPainter markPainter;
        TdxBarControl* toolbar = f.FloatingToolbar(150, 40);
        ASSERT_NE(nullptr, toolbar);
        toolbar->SetOwnPainter(&markPainter);
        toolbar->SetMarkState(markState);
        const TScopeGuard unpress([toolbar] { toolbar->SetMarkState(0); });
        const TRect mark{300, 100, 316, 122};
        const TRect r{300, 122, 420, 220};  // wider than the mark: not joined
        TSizedMenu* menu = f.ShowMenu(r, toolbar, mark);
        const TScopeGuard close([menu] { menu->HideWindow(); });
        TdxBarShadow* shadow = menu->ShadowWindow();
        const int d = shadow->GetShadowSize();
        TdxBarShadowPart* markPart = shadow->Part(1);
        ASSERT_NE(nullptr, markPart);
        const bool pressed = markState == 2;
        EXPECT_EQ(pressed, !markPainter.States.empty());
        for (const int state : markPainter.States) EXPECT_EQ(1, state) << "the hot look gives the outline";
        EXPECT_EQ(markState, toolbar->GetMarkDrawState()) << "the toolbar's own state is left alone";
        // The shadow's right rim: beside the inner rectangle when pressed,
        // beside the whole mark otherwise.
        const TRect shape = pressed ? TRect{mark.left + TMarkPainter::Inner.left, mark.top + TMarkPainter::Inner.top,
                                            mark.left + TMarkPainter::Inner.right, mark.top + TMarkPainter::Inner.bottom}
                                    : mark;
        const int midY = (shape.top + shape.bottom) / 2 + d;
        EXPECT_TRUE(Covers(markPart, shape.right, midY));
        EXPECT_TRUE(Covers(markPart, shape.right + d - 1, midY));
        EXPECT_FALSE(Covers(markPart, shape.right + d, midY));
        EXPECT_FALSE(Covers(markPart, shape.right - 1, midY));
        // Its bottom rim, left of the menu's top edge.
        if (pressed) {
            EXPECT_TRUE(Covers(markPart, shape.left + d + 1, shape.bottom));
            EXPECT_FALSE(Covers(markPart, shape.left + d + 1, shape.bottom - 1));
        }
    }
}

TEST(BarShadow, AMenuWiderThanItsButtonToTheRightIsNotJoined) {
    ShadowFixture f;
    DropShadows on(true);
    TTestBar* toolbar = f.NewToolbar({90, 40, 420, 72});
    const TRect button{100, 50, 200, 72};
    const TRect r{100, 72, 300, 200};
    TSizedMenu* menu = f.ShowMenu(r, toolbar, button);
    const TScopeGuard close([menu] { menu->HideWindow(); });
    TdxBarShadow* shadow = menu->ShadowWindow();
    const int d = shadow->GetShadowSize();
    TdxBarShadowPart* menuPart = shadow->Part(0);
    TdxBarShadowPart* buttonPart = shadow->Part(1);
    ASSERT_NE(nullptr, menuPart);
    ASSERT_NE(nullptr, buttonPart);
    // Each casts a plain shadow.
    EXPECT_FALSE(Covers(menuPart, r.right, r.top + d - 1));
    EXPECT_TRUE(Covers(menuPart, r.right, r.top + d));
    EXPECT_TRUE(Covers(buttonPart, button.left + d + 1, button.bottom));
    EXPECT_TRUE(Covers(buttonPart, button.right, button.top + d));
}

// ---------------------------------------------------------------------------
// Moves, animation, the setting
// ---------------------------------------------------------------------------

TEST(BarShadow, MovingAFloatingBarKeepsItsShadowWindowsAndMovesPartZero) {
    ShadowFixture f;
    DropShadows on(true);
    TObjectPtr<TTestBar> bar(f.NewToolbar({300, 200, 420, 260}));
    bar->Show();
    TdxBarShadow* shadow = bar->ShadowWindow();
    ASSERT_TRUE(shadow->Visible());
    TdxBarShadowPart* part = shadow->Part(0);
    ASSERT_NE(nullptr, part);
    const HWND wnd = part->Handle();
    const int d = shadow->GetShadowSize();
    bar->SetBounds(350, 240, 120, 60);
    EXPECT_EQ(part, shadow->Part(0));
    EXPECT_EQ(wnd, part->Handle());
    const TRect moved = WindowBounds(part);
    const TRect expected{350 + d, 240 + d, 470 + d, 300 + d};
    EXPECT_TRUE(EqualRect(&moved, &expected));
    // A new size builds the shadow again.
    bar->SetBounds(350, 240, 150, 60);
    ASSERT_NE(nullptr, shadow->Part(0));
    const TRect resized = WindowBounds(shadow->Part(0));
    EXPECT_EQ(150, resized.right - resized.left);
    bar->Hide();
    EXPECT_FALSE(shadow->Visible());
}

TEST(BarShadow, AnAnimatingMenuCastsItsShadowOnlyOnceItIsThrough) {
    ShadowFixture f;
    DropShadows on(true);
    const int threads = TdxBarAnimationThread::LiveCount();
    FrameLog log(1);
    f.manager->SetMenuAnimations(maSlide);
    TSizedMenu* menu = f.NewMenu(300, 200);
    menu->Client = TSize{120, 170};
    menu->SetOwnPainter(&f.painter);
    menu->ShowAnimation = true;
    menu->ShowWindowNoActivate();
    const TScopeGuard close([menu] { menu->HideWindow(); });
    ASSERT_TRUE(log.WaitForHold());
    EXPECT_FALSE(menu->ShadowWindow()->Visible());
    SendMessageW(menu->Handle(), WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_EQ(threads, TdxBarAnimationThread::LiveCount());
    EXPECT_TRUE(menu->ShadowWindow()->Visible());
    ASSERT_NE(nullptr, menu->ShadowWindow()->Part(0));
    const TRect part = WindowBounds(menu->ShadowWindow()->Part(0));
    const TRect bounds = WindowBounds(menu);
    const int d = menu->ShadowWindow()->GetShadowSize();
    EXPECT_EQ(bounds.left + d, part.left);
    EXPECT_EQ(bounds.bottom + d, part.bottom);
}

TEST(BarShadow, WithTheSettingOffNoBarWindowHasAShadow) {
    ShadowFixture f;
    DropShadows off(false);
    TSizedMenu* menu = f.ShowMenu({300, 200, 420, 300});
    const TScopeGuard close([menu] { menu->HideWindow(); });
    EXPECT_FALSE(menu->ShadowWindow()->Visible());
    EXPECT_EQ(nullptr, menu->ShadowWindow()->Part(0));
    TObjectPtr<TTestBar> bar(f.NewToolbar({300, 320, 420, 360}));
    bar->Show();
    EXPECT_FALSE(bar->ShadowWindow()->Visible());
    EXPECT_EQ(nullptr, bar->ShadowWindow()->Part(0));
}

// The style painters' answers on real windows: Office11 gives menus a
// shadow and floating toolbars none; the flat style both.
TEST(BarShadow, Office11ShadowsMenusOnlyAndFlatEveryWindowThatIsNotDocked) {
    for (const TdxBarManagerStyle style : {bmsOffice11, bmsFlat}) {
        SCOPED_TRACE(style);
        ShadowFixture f;
        DropShadows on(true);
        f.manager->SetStyle(style);
        f.manager->SetMenuAnimations(maNone);
        TSizedMenu* menu = f.NewMenu(300, 200);
        menu->Window = TSize{120, 100};
        menu->ShowWindowNoActivate();
        const TScopeGuard close([menu] { menu->HideWindow(); });
        EXPECT_TRUE(menu->ShadowWindow()->Visible());
        TObjectPtr<TTestBar> bar(f.NewBar());
        bar->SetBounds(300, 340, 120, 40);
        bar->Show();
        EXPECT_EQ(style == bmsFlat, bar->ShadowWindow()->Visible()) << "a floating toolbar";
        bar->Hide();
    }
}

// A real floating toolbar of the manager: the flat style shadows it and
// the drag's moves only move part 0, a new size builds the shadow again,
// and docked it has none; the Office11 style never shadows it.
TEST(BarShadow, ARealFloatingToolbarCastsAFlatShadowThatFollowsItsMoves) {
    for (const TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
        SCOPED_TRACE(style);
        ShadowFixture f;
        DropShadows on(true);
        f.manager->SetStyle(style);
        // Floating toolbars show with their form.
        f.form->SetBounds(0, 0, 600, 400);
        f.form->Show();
        TdxBarControl* toolbar = f.FloatingToolbar(200, 150);
        ASSERT_NE(nullptr, toolbar);
        TdxBar* bar = toolbar->Bar();
        ASSERT_TRUE(IsWindowVisible(toolbar->Handle()));
        TdxBarShadow* shadow = toolbar->ShadowWindow();
        if (style == bmsOffice11) {
            EXPECT_FALSE(shadow->Visible());
            EXPECT_EQ(nullptr, shadow->Part(0));
            continue;
        }
        ASSERT_TRUE(shadow->Visible());
        TdxBarShadowPart* part = shadow->Part(0);
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(nullptr, shadow->Part(1));
        const int d = shadow->GetShadowSize();
        const HWND partWnd = part->Handle();
        // Moved as the drag moves it: same window, d down and right of the
        // toolbar, the rim right of it.
        TRect bounds = WindowBounds(toolbar);
        SetWindowPos(toolbar->Handle(), nullptr, bounds.left + 40, bounds.top + 30, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        bounds = WindowBounds(toolbar);
        EXPECT_EQ(part, shadow->Part(0));
        EXPECT_EQ(partWnd, part->Handle());
        const TRect moved = WindowBounds(part);
        EXPECT_EQ(bounds.left + d, moved.left);
        EXPECT_EQ(bounds.top + d, moved.top);
        EXPECT_EQ(bounds.right + d, moved.right);
        EXPECT_EQ(bounds.bottom + d, moved.bottom);
        const int midY = (bounds.top + bounds.bottom) / 2;
        EXPECT_TRUE(Covers(part, bounds.right, midY));
        EXPECT_FALSE(Covers(part, bounds.right - 1, midY));
        // A new size builds the shadow again at the new size.
        SetWindowPos(toolbar->Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left + 30,
                     bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_NE(nullptr, shadow->Part(0));
        const TRect resized = WindowBounds(shadow->Part(0));
        EXPECT_EQ(WindowBounds(toolbar).right + d, resized.right);
        // Docked, the toolbar's window casts none.
        bar->SetDockingStyle(dsTop);
        TdxBarControl* docked = dxBarToolbarWindow(bar);
        ASSERT_NE(nullptr, docked);
        ASSERT_TRUE(docked->IsDocked());
        EXPECT_FALSE(docked->ShadowWindow()->Visible());
        EXPECT_EQ(nullptr, docked->ShadowWindow()->Part(0));
    }
}

TEST(BarShadow, AHundredShadowedMenusLeaveNoWindowRegionOrGdiObjectBehind) {
    ShadowFixture f;
    DropShadows on(true);
    TTestBar* toolbar = f.NewToolbar({90, 40, 420, 72});
    auto openAndClose = [&] {
        TSizedMenu* menu = f.ShowMenu({100, 72, 250, 200}, toolbar, TRect{100, 50, 300, 72});
        ASSERT_NE(nullptr, menu->ShadowWindow()->Part(1));
        menu->HideWindow();
    };
    openAndClose();
    const int windows = testsupport::CountThreadWindows();
    const int handles = testsupport::LiveHandles();
    const int regions = LiveHandleCount(THandleKind::Region);
    for (int i = 0; i < 100 && !HasFatalFailure(); ++i) openAndClose();
    EXPECT_EQ(windows, testsupport::CountThreadWindows());
    EXPECT_EQ(handles, testsupport::LiveHandles());
    EXPECT_EQ(regions, LiveHandleCount(THandleKind::Region));
}

}  // namespace

}  // namespace bars_animation_test
