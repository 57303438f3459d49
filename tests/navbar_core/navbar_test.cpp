// The navigation bar control: what construction gives, the choice of the
// view from a number or the look-and-feel, the refresh cycle (requests
// marked and carried out once, with a window and outside update brackets),
// theme and system-colour changes, the frame, painting, and the handles it
// leaves (none).
#include "tests/support/navbartest.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/model/dxNavBarCustomization.h"

#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/messages/cxTimers.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/graphics/systemfacts.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/testsupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using navbartest::g_layout;
using navbartest::NavBarTest;
using navbartest::TCountingPainter;
using navbartest::TViewSwap;

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, ConstructionGivesTheDefaultsOfTheControl) {
    // The argument false leaves the bar without a window, so what is read here comes from
    // construction alone, before any layout has run.
    TdxNavBar* navBar = MakeNavBar(false);

    EXPECT_FALSE(navBar->TabStop());
    EXPECT_EQ(navBar->Width(), 150);
    EXPECT_EQ(navBar->Height(), 300);
    EXPECT_TRUE(navBar->ShowHint());
    EXPECT_EQ(navBar->Color(), clWindow);
    EXPECT_EQ(navBar->BorderStyle(), bsNone);
    // ControlStyle is a set of bits, so each flag is tested through a mask; the first must be on
    // and the next two off.
    EXPECT_TRUE(navBar->ControlStyle() & csActionClient);
    EXPECT_FALSE(navBar->ControlStyle() & csAcceptsControls);
    EXPECT_FALSE(navBar->ControlStyle() & csSetCaption);
    EXPECT_EQ(navBar->Keys(), static_cast<TcxKeys>(kArrows));
    // For a view chosen by number both values agree. They part when View is -1 and the
    // look-and-feel decides, as the table of view choices further down shows.
    EXPECT_EQ(navBar->View(), 0);
    EXPECT_EQ(navBar->ViewReal(), 0);
    EXPECT_EQ(navBar->Cursor(), crDefault);
    EXPECT_EQ(navBar->DragCursor(), dxNavBarDragCursor);
    EXPECT_EQ(navBar->HotTrackedLinkCursor(), dxNavBarLinksCursor);
    // Both timers must start disabled, so that a bar nobody has touched does not tick; they share
    // the 300 ms interval.
    for (TcxTimer* timer : {navBar->GroupActivationTimer(), navBar->ScrollTimer()}) {
        EXPECT_EQ(timer->Interval(), 300u);
        EXPECT_FALSE(timer->Enabled());
    }
    EXPECT_FALSE(navBar->Customization()->Visible());
}

TEST_F(NavBarTest, ThePainterWithItsViewInfoAndControllerIsOneObjectSetForTheBar) {
    TdxNavBar* navBar = MakeNavBar(false);

    // The pointer from the first request is the reference for the checks below, so a Painter()
    // that built a new object on each call would fail here.
    TdxNavBarPainter* painter = navBar->Painter();
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(navBar->ViewInfo(), nullptr);
    ASSERT_NE(navBar->Controller(), nullptr);
    EXPECT_EQ(navBar->Painter(), painter) << "a second request gives the same painter";
    EXPECT_EQ(navBar->ViewStyle(), painter);
    EXPECT_EQ(navBar->ViewInfo(), painter->ViewInfo());
    EXPECT_EQ(navBar->Controller(), painter->Controller());
    EXPECT_EQ(painter->NavBar(), navBar);
    EXPECT_EQ(painter->GetOwner(), navBar);
    EXPECT_EQ(navBar->ViewInfo()->NavBar(), navBar);
    EXPECT_EQ(navBar->ViewInfo()->Painter(), painter);
    EXPECT_EQ(navBar->Controller()->NavBar(), navBar);
    // A part of {-1, -1} stands for nothing being hot, the state before any mouse input.
    EXPECT_EQ(navBar->Controller()->HotPart(), (TdxNavBarHitPart{-1, -1}));
}

TEST_F(NavBarTest, TheViewInfoScalesByTheScreensPixelsPerInchButNeverBelowOne) {
    // Scaled10 is what ScaleValue must return for 10 at this DPI.
    struct TCase {
        int Dpi;
        double Factor;
        int Scaled10;
    };
    // The factor is the DPI divided by 96, held at 1 or more: 144 / 96 gives 1.5 and turns 10 into
    // 15, while 72 / 96 would give 0.75 and is raised to 1, so 10 stays 10.
    for (const TCase& c : {TCase{96, 1.0, 10}, TCase{120, 1.25, 12}, TCase{72, 1.0, 10}, TCase{144, 1.5, 15}}) {
        // The DPI is set before the bar is made, so the view info finds this case's value whether
        // it reads it at construction or at first use.
        TSystemFactsScope facts;
        facts.SetScreenDPI(c.Dpi);
        TdxNavBar* navBar = MakeNavBar(false);
        EXPECT_DOUBLE_EQ(navBar->ViewInfo()->ScaleFactor(), c.Factor) << c.Dpi << " dpi";
        // 10 x 1.25 is 12.5, which goes to the even neighbour.
        EXPECT_EQ(navBar->ViewInfo()->ScaleValue(10), c.Scaled10) << c.Dpi << " dpi";
        // Freed while the scope is still open, so no bar outlives the DPI it was built for.
        navBar->Free();
    }
}

// ---------------------------------------------------------------------------
// View choice
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, TheViewComesFromItsNumberOrFromTheLookAndFeelThroughTheSchemes) {
    // View is the number written and the three expected values are read back. ViewReal is the
    // number that was chosen and EffectiveViewID the view really shown; they differ when a scheme
    // names a view that is not registered, as in the last row, where ViewReal keeps 15 and the bar
    // shows 19. A number written directly is replaced earlier: 14 already reads back from View as
    // 19.
    struct TCase {
        const char* Name;
        int View;
        std::function<void(TdxNavBar*)> Look;
        int ExpectedView, ExpectedViewReal, ExpectedEffective;
    };
    const auto none = [](TdxNavBar*) {};
    // With -1 the kind of the look-and-feel picks an entry of the schemes, whose defaults are 1
    // for Flat and UltraFlat, 0 for Standard, 13 for Office11 and 17 for Native. The rows with a
    // number of their own leave the look alone.
    const std::vector<TCase> cases{
        {"a registered ID", 13, none, 13, 13, 13},
        {"14 is not registered", 14, none, 19, 19, 19},
        {"nor is 99", 99, none, 19, 19, 19},
        {"nor is -5", -5, none, 19, 19, 19},
        {"-1, UltraFlat (the root's kind)", -1, none, -1, 1, 1},
        {"-1, Office11", -1, [](TdxNavBar* n) { n->LookAndFeel()->SetKind(lfOffice11); }, -1, 13, 13},
        {"-1, Standard", -1, [](TdxNavBar* n) { n->LookAndFeel()->SetKind(lfStandard); }, -1, 0, 0},
        {"-1, Flat", -1, [](TdxNavBar* n) { n->LookAndFeel()->SetKind(lfFlat); }, -1, 1, 1},
        {"-1, native with visual styles", -1, [](TdxNavBar* n) { n->LookAndFeel()->SetNativeStyle(true); }, -1,
         17, 17},
        {"-1, a scheme naming an unregistered view", -1,
         [](TdxNavBar* n) { n->LookAndFeelSchemes()->SetUltraFlat(15); }, -1, 15, 19},
    };
    // Visual styles are reported as on for the whole table, since the native row names them as its
    // condition.
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    for (const TCase& c : cases) {
        TdxNavBar* navBar = MakeNavBar(false);
        // The look is changed while the bar still holds view 0, so SetView(-1) has to read the
        // state it finds. The next test covers the other order, a look that changes after -1 was
        // set.
        c.Look(navBar);
        navBar->SetView(c.View);
        EXPECT_EQ(navBar->View(), c.ExpectedView) << c.Name;
        EXPECT_EQ(navBar->ViewReal(), c.ExpectedViewReal) << c.Name;
        EXPECT_EQ(navBar->EffectiveViewID(), c.ExpectedEffective) << c.Name;
        navBar->Free();
    }
}

TEST_F(NavBarTest, ThePainterIsTheClassRegisteredForTheView) {
    // Puts the counting class behind number 13 for this scope, which makes view 13 recognisable by
    // its class and its painters countable.
    TViewSwap swap(13, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar(false);
    EXPECT_EQ(navBar->Painter()->ClassType(), TdxNavBarPainter::StaticClass());

    navBar->SetView(13);
    EXPECT_EQ(navBar->Painter()->ClassType(), TCountingPainter::StaticClass());
    navBar->SetView(-1);
    EXPECT_EQ(navBar->Painter()->ClassType(), TdxNavBarPainter::StaticClass()) << "UltraFlat shows view 1";
    // No SetView follows: View is still -1, so the bar must hear of the new kind itself and move
    // from view 1 to the scheme's 13.
    navBar->LookAndFeel()->SetKind(lfOffice11);
    EXPECT_EQ(navBar->ViewReal(), 13);
    EXPECT_EQ(navBar->Painter()->ClassType(), TCountingPainter::StaticClass()) << "the look-and-feel chose view 13";
    // One counting painter for SetView(13) and one for the Office11 change; the plain painters
    // made in between are not counted.
    EXPECT_EQ(g_layout.Painters, 2);
}

TEST_F(NavBarTest, SettingTheViewItHoldsKeepsThePainter) {
    TViewSwap swap(13, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    navBar->SetView(13);
    TdxNavBarPainter* painter = navBar->Painter();
    // Reset after the first painter for view 13 exists, so the zeros below speak for the second
    // SetView(13) alone.
    g_layout.ResetCounts();

    navBar->SetView(13);
    EXPECT_EQ(navBar->Painter(), painter);
    EXPECT_EQ(g_layout.Painters, 0);
    EXPECT_EQ(g_layout.Creates, 0);

    // 14 is not registered and is stored as 19. The second write must therefore be resolved to 19
    // before it is compared with the held value; comparing the raw 14 with 19 would build a
    // needless painter.
    navBar->SetView(14);
    TdxNavBarPainter* highest = navBar->Painter();
    navBar->SetView(14);
    EXPECT_EQ(navBar->Painter(), highest) << "14 again is the 19 the bar already shows";
}

TEST_F(NavBarTest, ARunTimeViewChangeReplacesTheViewAndLaysItOut) {
    // Old and new view both use the counting class, so a layout run by either of them would show
    // in the counts.
    TViewSwap swap0(0, TCountingPainter::StaticClass());
    TViewSwap swap3(3, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    // These three pointers serve as addresses to compare with; after the view change they are not
    // used as objects any more.
    TdxNavBarPainter* painter = navBar->Painter();
    TdxNavBarViewInfo* viewInfo = navBar->ViewInfo();
    TdxNavBarController* controller = navBar->Controller();
    g_layout.ResetCounts();

    navBar->SetView(3);
    EXPECT_NE(navBar->Painter(), painter);
    EXPECT_NE(navBar->ViewInfo(), viewInfo);
    EXPECT_NE(navBar->Controller(), controller);
    EXPECT_EQ(navBar->ViewInfo()->Painter(), navBar->Painter());
    // A bar that has its window goes the whole way in one call: one painter, one build, one
    // calculation. The next test makes the same kind of change while loading and gets the painter
    // without the layout.
    EXPECT_EQ(g_layout.Painters, 1);
    EXPECT_EQ(g_layout.Creates, 1) << "the new view is built";
    EXPECT_EQ(g_layout.Calculates, 1);
}

TEST_F(NavBarTest, WhileLoadingAViewChangeOnlyInstallsThePainter) {
    TViewSwap swap0(0, TCountingPainter::StaticClass());
    TViewSwap swap3(3, TCountingPainter::StaticClass());
    TViewSwap swap5(5, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarPainter* painter = navBar->Painter();
    g_layout.ResetCounts();
    {
        TLoadingBracket loading(navBar);
        navBar->SetView(3);
        EXPECT_NE(navBar->Painter(), painter);
        EXPECT_EQ(navBar->ViewReal(), 3);
        // Writing ViewReal also puts View back to -1, because a stored ViewReal belongs to a bar
        // that followed its look-and-feel. It installs the painter of view 5, the second after
        // that of view 3.
        navBar->SetViewReal(5);
        EXPECT_EQ(navBar->View(), -1) << "a stored ViewReal means the view followed the look-and-feel";
        EXPECT_EQ(navBar->ViewReal(), 5);
        EXPECT_EQ(g_layout.Painters, 2);
        EXPECT_EQ(g_layout.Creates + g_layout.Calculates, 0) << "no layout while loading";
        // Finish ends the loading and runs Loaded, which does the postponed layout. A bracket left
        // without it, as in the request table below, lays nothing out.
        loading.Finish();
    }
    // Two views were installed during loading, yet there is a single layout, for the view that
    // remained.
    EXPECT_EQ(g_layout.Creates, 1) << "Loaded lays the new view out once";
    EXPECT_EQ(g_layout.Calculates, 1);

    // Outside loading the write is dropped without an error, so 5 stays.
    navBar->SetViewReal(7);
    EXPECT_EQ(navBar->ViewReal(), 5) << "ViewReal is set only while loading";
}

TEST_F(NavBarTest, SettingTheViewStyleTakesANewPainterAndIgnoresNoneAndTheSame) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarPainter* painter = navBar->Painter();
    g_layout.ResetCounts();

    // Neither call may touch the view: null would leave the bar with nothing to draw it, and its
    // own painter is no change.
    navBar->SetViewStyle(nullptr);
    navBar->SetViewStyle(painter);
    EXPECT_EQ(navBar->Painter(), painter);
    EXPECT_EQ(g_layout.Creates + g_layout.Calculates, 0);

    // The replacement has the same class as the painter it replaces, so the bar must compare
    // objects and not classes. It is made for this bar, and a painter's owner is its bar, so the
    // test does not free it.
    auto* replacement = TCountingPainter::StaticClass()->New<TdxNavBarPainter, TdxCustomNavBar*>(navBar);
    navBar->SetViewStyle(replacement);
    EXPECT_EQ(navBar->Painter(), replacement);
    EXPECT_EQ(g_layout.Creates, 1);
}

// ---------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, TheFirstWindowBuildsTheLayoutThatWaitedForIt) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar(false);
    TdxNavBarPainter* painter = navBar->Painter();
    // The requests come in mixed order and end with the weakest one, so a later repaint must not
    // lower the rebuild that is already waiting.
    for (TdxNavBarLayoutChange change : {lcRebuild, lcRecalculate, lcRebuild, lcRepaint})
        navBar->RequestLayout(change);
    EXPECT_EQ(g_layout.Creates + g_layout.Calculates, 0) << "nothing is laid out without a window";
    EXPECT_FALSE(painter->IsViewInfoValid());

    // Creating the window carries out the four waiting requests together, as one build and one
    // calculation.
    navBar->HandleNeeded();
    EXPECT_EQ(g_layout.Creates, 1);
    EXPECT_EQ(g_layout.Calculates, 1);
    EXPECT_TRUE(painter->IsViewInfoValid());
}

TEST_F(NavBarTest, ABarWhoseWindowComesFirstMakesItsViewThenAndLaysItOut) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    // Painter() is not called before the window exists here, unlike in the test above, so creating
    // the window has to make the painter as well.
    TdxNavBar* navBar = MakeNavBar();
    EXPECT_EQ(g_layout.Painters, 1);
    EXPECT_EQ(g_layout.Creates, 1);
    EXPECT_EQ(g_layout.Calculates, 1);
    EXPECT_TRUE(navBar->Painter()->IsViewInfoValid());
}

TEST_F(NavBarTest, RequestsAreCarriedOutAsAsked) {
    // Creates counts builds of the view and Calculates counts calculations. A build is followed by
    // a calculation, so a rebuild reads 1, 1, a recalculation 0, 1 and a repaint 0, 0.
    struct TCase {
        const char* Name;
        std::function<void(TdxNavBar*)> Act;
        int Creates, Calculates;
    };
    const std::vector<TCase> cases{
        {"rebuild", [](TdxNavBar* n) { n->RequestLayout(lcRebuild); }, 1, 1},
        {"recalculate", [](TdxNavBar* n) { n->RequestLayout(lcRecalculate); }, 0, 1},
        {"repaint", [](TdxNavBar* n) { n->RequestLayout(lcRepaint); }, 0, 0},
        {"two brackets, many requests: one rebuild at the end",
         [](TdxNavBar* n) {
             // The brackets nest, so the inner EndUpdate must do nothing. The two requests merge
             // into the stronger one: a separate recalculation beside the rebuild would make the
             // second count 2.
             n->BeginUpdate();
             n->BeginUpdate();
             n->RequestLayout(lcRecalculate);
             n->RequestLayout(lcRebuild);
             n->EndUpdate();
             EXPECT_EQ(g_layout.Creates + g_layout.Calculates, 0) << "the outer bracket is still open";
             n->EndUpdate();
         },
         1, 1},
        {"a bracket ended without layout",
         [](TdxNavBar* n) {
             n->BeginUpdate();
             n->EndUpdateNoLayout();
         },
         0, 0},
        {"while loading",
         [](TdxNavBar* n) {
             // The bracket closes without Finish, so Loaded does not run and the two requests are
             // not carried out at its end either.
             TLoadingBracket loading(n);
             n->RequestLayout(lcRebuild);
             n->RequestLayout(lcRecalculate);
         },
         0, 0},
        {"while being destroyed",
         [](TdxNavBar* n) {
             // Destroying() puts the bar into the state of being destroyed while it can still be
             // called; the Free at the end of the loop then really removes it.
             n->Destroying();
             n->RequestLayout(lcRebuild);
         },
         0, 0},
        {"a resize that the view lays out again",
         [](TdxNavBar* n) { n->SetWidth(n->Width() + 20); }, 0, 1},
        {"a resize that the view builds anew",
         [](TdxNavBar* n) {
             // Makes the counting view answer that a new size needs a build, where the row above
             // is content with a calculation.
             g_layout.RecalculateOnResize = false;
             n->SetHeight(n->Height() - 20);
         },
         1, 1},
        {"the texts changed", [](TdxNavBar* n) { n->ResourceStringsChanged(); }, 1, 1},
    };
    for (const TCase& c : cases) {
        TViewSwap swap(0, TCountingPainter::StaticClass());
        TdxNavBar* navBar = MakeNavBar();
        // The window's first layout has already been counted here and must not be added to that of
        // the case.
        g_layout.ResetCounts();
        c.Act(navBar);
        EXPECT_EQ(g_layout.Creates, c.Creates) << c.Name;
        EXPECT_EQ(g_layout.Calculates, c.Calculates) << c.Name;
        navBar->Free();
    }
}

// The bar answers IdxNavBarRepaintNotify; the call repaints and lays
// nothing out.
TEST_F(NavBarTest, TheRepaintNotifyInterfaceRepaintsTheBar) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    // The interface is reached by two routes, Supports from the root object and QueryInterface by
    // its IID, and both must give the same pointer.
    IdxNavBarRepaintNotify* notify = Supports<IdxNavBarRepaintNotify>(static_cast<TObject*>(navBar));
    ASSERT_NE(notify, nullptr);
    void* obj = nullptr;
    ASSERT_TRUE(navBar->QueryInterface(IdxNavBarRepaintNotify::IID, obj));
    EXPECT_EQ(obj, static_cast<void*>(notify));

    // A hidden window gathers no update region, so the form has to be shown first. UpdateWindow
    // then paints what is pending and ValidateRect removes the rest, which lets the later check
    // see the notification alone.
    form->Show();
    UpdateWindow(navBar->Handle());
    ValidateRect(navBar->Handle(), nullptr);
    // With a null rectangle and FALSE, GetUpdateRect merely tells whether an update region exists
    // and erases nothing.
    ASSERT_FALSE(GetUpdateRect(navBar->Handle(), nullptr, FALSE));
    g_layout.ResetCounts();
    notify->RepaintNotify();
    EXPECT_TRUE(GetUpdateRect(navBar->Handle(), nullptr, FALSE));
    EXPECT_EQ(g_layout.Creates + g_layout.Calculates, 0);
}

TEST_F(NavBarTest, ASystemColourChangeRefreshesTheColoursAndOnlyRepaints) {
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    g_layout.ResetCounts();
    navBar->Perform(WM_SYSCOLORCHANGE);
    // New colours do not move anything, so the view reads them again and keeps its layout.
    EXPECT_EQ(g_layout.ColorRefreshes, 1);
    EXPECT_EQ(g_layout.Creates + g_layout.Calculates, 0);
}

TEST_F(NavBarTest, AThemeChangeRefreshesTheColoursOrMakesANewPainterAsTheViewAsks) {
    ASSERT_NE(ThemeChangedReceiverWindow(), nullptr) << "the theme manager relays theme changes";
    TViewSwap swap(0, TCountingPainter::StaticClass());
    TdxNavBar* navBar = MakeNavBar();
    TdxNavBarPainter* painter = navBar->Painter();
    g_layout.ResetCounts();

    // The message goes to the theme manager's window and not to the bar. SendMessageW returns
    // after it was handled, so the results can be read at once.
    SendMessageW(ThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(navBar->Painter(), painter);
    EXPECT_EQ(g_layout.ColorRefreshes, 1);
    EXPECT_EQ(g_layout.Creates, 1) << "the view is built with its new colours";

    // The counting view now asks for a new painter on a theme change. That takes the place of the
    // colour refresh, whose count must stay 0.
    g_layout.RecreateOnThemeChanged = true;
    g_layout.ResetCounts();
    SendMessageW(ThemeChangedReceiverWindow(), WM_THEMECHANGED, 0, 0);
    EXPECT_NE(navBar->Painter(), painter);
    EXPECT_EQ(g_layout.Painters, 1);
    EXPECT_EQ(g_layout.ColorRefreshes, 0);
}

// ---------------------------------------------------------------------------
// The window and painting
// ---------------------------------------------------------------------------

TEST_F(NavBarTest, TheBorderStyleAndCtl3DMakeTheFrame) {
    // At most one of the two frames is expected: bsSingle gives the sunken client edge with Ctl3D
    // and the plain border without it, and bsNone gives neither, whatever Ctl3D says.
    struct TCase {
        TBorderStyle Border;
        bool Ctl3D;
        bool ClientEdge, Border1;
    };
    TdxNavBar* navBar = MakeNavBar();
    // One bar runs through the five cases, so each also tests the way from the one before, such as
    // the edge coming back after bsNone and going away while Ctl3D stays on.
    for (const TCase& c : {TCase{bsSingle, true, true, false}, TCase{bsSingle, false, false, true},
                           TCase{bsNone, false, false, false}, TCase{bsSingle, true, true, false},
                           TCase{bsNone, true, false, false}}) {
        navBar->SetBorderStyle(c.Border);
        navBar->SetCtl3D(c.Ctl3D);
        // Waiting messages run before the styles are read. The handle is asked for anew in each
        // case, so a window recreated for its new style is the one examined.
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        const LONG_PTR style = GetWindowLongPtrW(navBar->Handle(), GWL_STYLE);
        const LONG_PTR exStyle = GetWindowLongPtrW(navBar->Handle(), GWL_EXSTYLE);
        EXPECT_EQ((exStyle & WS_EX_CLIENTEDGE) != 0, c.ClientEdge) << c.Border << " " << c.Ctl3D;
        EXPECT_EQ((style & WS_BORDER) != 0, c.Border1) << c.Border << " " << c.Ctl3D;
    }
    // With either of these class styles Windows would invalidate the whole client area on a change
    // of size.
    EXPECT_EQ(GetClassLongPtrW(navBar->Handle(), GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW), 0u);
}

TEST_F(NavBarTest, ThePainterDrawsTheBackgroundEventOutsideUpdateBrackets) {
    TdxNavBar* navBar = MakeNavBar();
    int draws = 0;
    navBar->OnCustomDrawBackground() = [&](TObject* sender, TCanvas* canvas, TdxNavBarViewInfo* viewInfo,
                                           bool& handled) {
        ++draws;
        EXPECT_EQ(sender, navBar);
        EXPECT_EQ(viewInfo, navBar->ViewInfo());
        // The rectangle covers the default size of the bar, so the black pixel looked for in the
        // middle proves that the handler's drawing reached the target.
        const TRect all{0, 0, 150, 300};
        FillRect(canvas->Handle(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Reports that the handler has drawn the background itself.
        handled = true;
    };
    testsupport::TDib dib(150, 300);
    navBar->PaintTo(dib.DC(), 0, 0);
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(testsupport::Is(dib.At(75, 150), RGB(0, 0, 0)));

    dib.Clear();
    // PaintTo is called directly and not through a paint message, so the open bracket itself has
    // to stop the drawing; the count staying at 1 shows it.
    navBar->BeginUpdate();
    navBar->PaintTo(dib.DC(), 0, 0);
    navBar->EndUpdateNoLayout();
    EXPECT_EQ(draws, 1) << "nothing is drawn inside an update bracket";
}

TEST_F(NavBarTest, AHundredBarsLeaveNoWindowOrHandleBehind) {
    // A cycle goes through what takes handles: a window, a second view, a frame and a painting.
    // The bar is freed inside it, and the bitmap goes at the end of the scope.
    auto cycle = [&] {
        TdxNavBar* navBar = MakeNavBar();
        navBar->SetView(13);
        navBar->SetBorderStyle(bsSingle);
        testsupport::TDib dib(150, 300);
        navBar->PaintTo(dib.DC(), 0, 0);
        navBar->Free();
    };
    // A first run lets whatever is created once and then kept come into being before the baseline
    // is taken; otherwise it would count as left behind.
    cycle();
    const int windows = ThreadWindowCount();
    EXPECT_EQ(testsupport::HandlesLeftBy(cycle), 0);
    EXPECT_EQ(ThreadWindowCount(), windows);
}

}  // namespace
