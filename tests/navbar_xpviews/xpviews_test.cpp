// The views 6, 7 and 11 on a shown form at 96 pixels per inch: renders into
// 32-bit bitmaps compared with the themed parts the test draws itself
// through the visual-styles interface and with the views they derive from,
// with themes on (Wine's light theme) and turned off through the
// system-facts seam; view 11 with the ExplorerBar theme, which Wine lacks,
// answered through the run-time binder's seam (its colours, fallbacks,
// signs, fonts and the shell style's bitmaps on screen); the alpha-blended
// sign; the views' registration.
#include "tests/support/inputtest.h"
#include "tests/support/viewstest.h"
#include "tests/navbar_xpviews/xptest.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBarScrollBar.h"
#include "ui/navbar/model/dxNavBarStyles.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarShellStyle.h"
#include "ui/navbar/views/dxNavBarXPViews.h"

#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxThemeManager.h"
#include "ui/foundation/graphics/dxUxTheme.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include "platform/graphics/systemfacts.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/navbarviews.h"
#include "tests/support/themerecorder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <memory>
#include <string>

namespace {

using testsupport::Near;
using testsupport::TDib;
using testsupport::TRgb;
using viewstest::Rgb;
using viewstest::TCanvasOnDib;

constexpr int TypeButton = 0, TypeScrollBar = 12, TypeTab = 16, TypeToolBar = 19;

// The test's own lookup from the numbers above to class names. A number without a case is read as
// TOOLBAR, so a further class needs a case here or its expected pictures would come from the wrong
// class.
const wchar_t* ThemeClass(int type) {
    switch (type) {
        case TypeButton: return L"BUTTON";
        case TypeScrollBar: return L"SCROLLBAR";
        case TypeTab: return L"TAB";
        default: return L"TOOLBAR";
    }
}

// The part drawn by the test itself through the visual-styles interface
// into a white bitmap of r's size, at r's place of a bitmap as large as the
// render.
std::unique_ptr<TDib> ThemedPart(int width, int height, const TRect& r, int type, int part, int state) {
    auto dib = std::make_unique<TDib>(width, height);
    // Opened directly and not through the cache the views use, so the expected picture does not
    // depend on the state of that cache.
    HTHEME theme = dxUxTheme::OpenThemeData(nullptr, ThemeClass(type));
    EXPECT_NE(theme, nullptr) << "Wine's light theme lists the class";
    // The failure is already recorded; the white bitmap lets the caller's comparison go on without
    // drawing on a null theme.
    if (!theme) return dib;
    const RECT rect = r;
    dxUxTheme::DrawThemeBackground(theme, dib->DC(), part, state, &rect, nullptr);
    dxUxTheme::CloseThemeData(theme);
    return dib;
}

// Whether the two bitmaps agree on every pixel of r.
::testing::AssertionResult SameArea(const TDib& a, const TDib& b, const TRect& r) {
    // Without this check an empty rectangle would run no comparison and succeed, and a button that
    // was never laid out would pass as drawn correctly.
    if (RectWidth(r) <= 0 || RectHeight(r) <= 0) return ::testing::AssertionFailure() << "an empty rectangle";
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            // The colours alone are compared, not the fourth byte of the pixel. The first
            // difference ends the search, and its place and both colours go into the message.
            const TRgb p = a.At(x, y), q = b.At(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b)
                return ::testing::AssertionFailure() << "differ at (" << x << ", " << y << "): (" << p.r << ", " << p.g
                                                     << ", " << p.b << ") against (" << q.r << ", " << q.g << ", "
                                                     << q.b << ")";
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameBytes(const TDib& a, const TDib& b) {
    // Stricter than SameArea: the whole bitmap counts, with the fourth byte of each pixel, so
    // drawing outside the expected rectangle is found too.
    if (a.Bytes() == b.Bytes()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the renders differ";
}

class XPViewsTest : public inputtest::NavBarInputTest {
protected:
    static std::unique_ptr<TDib> Render(TdxNavBar* bar) {
        // The bitmap has the bar's size and the bar is painted at its origin, so rectangles of the
        // view info can be used as places in the render without an offset.
        auto dib = std::make_unique<TDib>(bar->Width(), bar->Height());
        bar->PaintTo(dib->DC(), 0, 0);
        return dib;
    }
    static TdxNavBarGroupViewInfo* Info(TdxNavBar* bar, TdxNavBarGroup* group) {
        return bar->ViewInfo()->GetGroupViewInfoByGroup(group);
    }
    // Two groups without captions (so that nothing covers the caption
    // buttons), the first active with three links.
    static void FillBar(TdxNavBar* bar, int links = 3) {
        // The groups come first, then the active one is chosen, and the rebuild is last, because
        // the tests read rectangles from the view info right after this call.
        TdxNavBarGroup* first = AddGroup(bar, L"");
        for (int i = 0; i < links; ++i) AddLink(bar, first, L"");
        AddGroup(bar, L"");
        bar->SetActiveGroup(first);
        bar->RequestLayout(lcRebuild);
    }
};

// ---------------------------------------------------------------------------
// What the tests stand on
// ---------------------------------------------------------------------------

TEST_F(XPViewsTest, WinesLightThemeHasTheClassesOfViewsSixAndSevenAndNoExplorerBar) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    // The expected pictures of the tests below need these four classes. If one were missing, those
    // tests would fail for a reason that has nothing to do with the views, and this one names it.
    for (TdxThemedObjectType type : {totButton, totScrollBar, totTab, totToolBar})
        EXPECT_NE(OpenCachedTheme(type), nullptr) << type;
    EXPECT_EQ(OpenCachedTheme(totExplorerBar), nullptr) << "the explorer-bar branches would run: see the note";
    facts.SetThemesEnabled(false);
    EXPECT_EQ(OpenCachedTheme(totButton), nullptr) << "themes turned off close every class";
    TCanvasOnDib dib(10, 10);
    // With the class closed the call has to report that it drew nothing and leave the white bitmap
    // as it was.
    EXPECT_FALSE(TdxNavBarXPPainter::DrawThemePart(&dib.canvas, TRect{0, 0, 10, 10}, totButton, 1, 1));
    EXPECT_TRUE(Is(dib.At(5, 5), RGB(255, 255, 255))) << "nothing drawn";
}

// ---------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------

TEST_F(XPViewsTest, StartUpRegistersTheThreeViewsAndShutdownRemovesThem) {
    struct TCase {
        int ID;
        const wchar_t* Name;
        TClass Painter, ViewInfo, GroupViewInfo;
        bool Explorer;
    };
    // View 7 brings only a painter of its own: its view info is that of the Office1 view and its
    // group view info the common base class. Views 6 and 11 have their own in all three places.
    const TCase cases[] = {
        {6, L"XP1View", TdxNavBarXP1Painter::StaticClass(), TdxNavBarXP1ViewInfo::StaticClass(),
         TdxNavBarXP1GroupViewInfo::StaticClass(), false},
        {7, L"XP2View", TdxNavBarXP2Painter::StaticClass(), TdxNavBarOffice1ViewInfo::StaticClass(),
         TdxNavBarGroupViewInfo::StaticClass(), false},
        {11, L"XPExplorerBarView", TdxNavBarXPExplorerBarPainter::StaticClass(),
         TdxNavBarXPExplorerBarViewInfo::StaticClass(), TdxNavBarXPExplorerBarGroupViewInfo::StaticClass(), true},
    };
    TdxNavBarViewsFactory* factory = dxNavBarViewsFactory();
    for (const TCase& c : cases) {
        ASSERT_TRUE(testsupport::ViewRegisteredAs(c.ID, c.Name, c.Painter));
        TdxNavBar* bar = MakeNavBar(c.ID);
        AddGroup(bar);
        // The group was added after the bar was made, so the layout is built again before
        // Groups(0) is read.
        bar->RequestLayout(lcRebuild);
        EXPECT_EQ(bar->ViewInfo()->ClassType(), c.ViewInfo) << c.ID;
        EXPECT_EQ(bar->ViewInfo()->Groups(0)->ClassType(), c.GroupViewInfo) << c.ID;
        EXPECT_EQ(bar->Painter()->IsExplorerStyle(), c.Explorer) << c.ID;
        // Each bar goes before the views are unregistered below, so no bar is left standing on a
        // view that the factory no longer knows.
        bar->Free();
    }
    // The views are removed and registered again before the result is checked; gone carries it
    // across. Later tests need the three views in the factory, so the two calls have to stay a
    // pair.
    FinishNavBarXPViewsUnit();
    bool gone = true;
    for (const TCase& c : cases) gone = gone && factory->IndexOfID(c.ID) < 0;
    StartNavBarXPViewsUnit();
    EXPECT_TRUE(gone);
    for (const TCase& c : cases) EXPECT_GE(factory->IndexOfID(c.ID), 0) << c.ID;
}

TEST_F(XPViewsTest, TheScrollBarOfTheThreeViewsTakesTheNativeStyleAndNothingElse) {
    for (int view : {6, 7, 11}) {
        // The bar starts in another view, whose scroll bar is ultra flat and not native. The
        // switch can then be seen to turn on the native flag and to leave the kind and the empty
        // skin name alone.
        TdxNavBar* bar = MakeNavBar(8);
        TcxLookAndFeel* look = bar->ScrollBar()->GetLookAndFeel();
        ASSERT_EQ(look->GetKind(), lfUltraFlat);
        ASSERT_FALSE(look->GetNativeStyle());
        bar->SetView(view);
        EXPECT_TRUE(look->GetNativeStyle()) << view;
        EXPECT_EQ(look->GetKind(), lfUltraFlat) << view;
        EXPECT_EQ(look->GetSkinName(), L"") << view;
        bar->Free();
    }
}

// ---------------------------------------------------------------------------
// The element painters with themes off draw as their bases
// ---------------------------------------------------------------------------

TEST_F(XPViewsTest, WithThemesOffEveryXPPainterDrawsAsItsBase) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(false);
    // The rectangle lies inside the 50 by 70 bitmap with a margin on each side, so strokes outside
    // it are compared as well. The bottom scroll button is drawn 30 lower, from 33 to 57, and so
    // neither meets the top one, which ends at 27, nor leaves the bitmap.
    const TRect r{2, 3, 42, 27};
    using TDraw = std::function<void(TCanvas*, TdxNavBarObjectStates)>;
    const auto gradient = TdxBarStyleGradientMode::gmVertical;
    struct TCase {
        const char* Name;
        TDraw XP, Base;
    };
    // Each case pairs the same call on the XP painter and on the class it falls back to. The
    // arguments of the two must stay equal, or the comparison says nothing about the painters.
    const TCase cases[] = {
        {"background",
         [&](TCanvas* c, TdxNavBarObjectStates) {
             TdxNavBarXPBackgroundPainter::Instance()->DrawBackground(c, r, nullptr, true, clBtnFace, clRed, clBlue,
                                                                      255, 255, gradient);
         },
         [&](TCanvas* c, TdxNavBarObjectStates) {
             TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(c, r, nullptr, true, clBtnFace, clRed,
                                                                          clBlue, 255, 255, gradient);
         }},
        {"caption button",
         [&](TCanvas* c, TdxNavBarObjectStates s) {
             TdxNavBarXPButtonPainter::Instance()->DrawButton(c, r, nullptr, clBtnFace, clBtnFace, 255, 255, gradient,
                                                              clNone, s);
         },
         [&](TCanvas* c, TdxNavBarObjectStates s) {
             TdxNavBarOfficeButtonPainter::Instance()->DrawButton(c, r, nullptr, clBtnFace, clBtnFace, 255, 255,
                                                                  gradient, clNone, s);
         }},
        {"selection",
         [&](TCanvas* c, TdxNavBarObjectStates s) {
             TdxNavBarXPSelectionPainter::Instance()->DrawSelection(c, r, s, clBtnFace);
         },
         [&](TCanvas* c, TdxNavBarObjectStates s) {
             TdxNavBarBaseSelectionPainter::Instance()->DrawSelection(c, r, s, clBtnFace);
         }},
        {"scroll buttons",
         [&](TCanvas* c, TdxNavBarObjectStates s) {
             const auto* p = TdxNavBarXPScrollButtonsPainter::Instance();
             p->DrawTopButton(c, r, TdxNavBarFlatButtonPainter::Instance(), clBtnFace, clBtnFace, 255, 255, gradient,
                              clNone, s);
             p->DrawBottomButton(c, RectOffset(r, 0, 30), TdxNavBarFlatButtonPainter::Instance(), clBtnFace,
                                 clBtnFace, 255, 255, gradient, clNone, s);
         },
         [&](TCanvas* c, TdxNavBarObjectStates s) {
             const auto* p = TdxNavBarBaseScrollButtonsPainter::Instance();
             p->DrawTopButton(c, r, TdxNavBarFlatButtonPainter::Instance(), clBtnFace, clBtnFace, 255, 255, gradient,
                              clNone, s);
             p->DrawBottomButton(c, RectOffset(r, 0, 30), TdxNavBarFlatButtonPainter::Instance(), clBtnFace,
                                 clBtnFace, 255, 255, gradient, clNone, s);
         }},
    };
    // Pressed comes together with hot-tracked, and the first entry is the empty set, the normal
    // look.
    const TdxNavBarObjectStates states[] = {TdxNavBarObjectStates{}, StateBit(sHotTracked), StateBit(sPressed) | StateBit(sHotTracked),
                                            StateBit(sSelected), StateBit(sActive), StateBit(sDisabled)};
    for (const TCase& c : cases)
        for (TdxNavBarObjectStates state : states) {
            // A fresh pair for each state: what an earlier state drew could otherwise hide a
            // difference.
            TCanvasOnDib xp(50, 70), base(50, 70);
            c.XP(&xp.canvas, state);
            c.Base(&base.canvas, state);
            EXPECT_TRUE(SameBytes(xp.dib, base.dib)) << c.Name << ", state " << int(state.Bits());
        }
}

// ---------------------------------------------------------------------------
// The element painters with themes on draw the table's parts
// ---------------------------------------------------------------------------

TEST_F(XPViewsTest, WithThemesOnThePaintersDrawTheirPartsInTheStatesOfTheirTable) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    // The colours handed to the painters below are red and blue, so one that fell back to its base
    // drawing would not look like the themed part.
    const TRect r{2, 3, 42, 27};
    const auto mode = TdxBarStyleGradientMode::gmHorizontal;
    const auto* flat = TdxNavBarFlatButtonPainter::Instance();
    struct TCase {
        const char* Name;
        TdxNavBarObjectStates State;
        int Type, Part, ThemeState;
        std::function<void(TCanvas*, TdxNavBarObjectStates)> Draw;
    };
    const auto button = [&](TCanvas* c, TdxNavBarObjectStates s) {
        TdxNavBarXPButtonPainter::Instance()->DrawButton(c, r, nullptr, clRed, clRed, 255, 255, mode, clNone, s);
    };
    const auto selection = [&](TCanvas* c, TdxNavBarObjectStates s) {
        TdxNavBarXPSelectionPainter::Instance()->DrawSelection(c, r, s, clRed);
    };
    const auto top = [&](TCanvas* c, TdxNavBarObjectStates s) {
        TdxNavBarXPScrollButtonsPainter::Instance()->DrawTopButton(c, r, flat, clRed, clRed, 255, 255, mode, clNone,
                                                                   s);
    };
    const auto bottom = [&](TCanvas* c, TdxNavBarObjectStates s) {
        TdxNavBarXPScrollButtonsPainter::Instance()->DrawBottomButton(c, r, flat, clRed, clRed, 255, 255, mode,
                                                                      clNone, s);
    };
    const auto background = [&](TCanvas* c, TdxNavBarObjectStates) {
        TdxNavBarXPBackgroundPainter::Instance()->DrawBackground(c, r, nullptr, true, clRed, clRed, clBlue, 255, 255,
                                                                 mode);
    };
    const auto groupBackground = [&](TCanvas* c, TdxNavBarObjectStates) {
        TdxNavBarXPGroupBackgroundPainter::Instance()->DrawBackground(c, r, nullptr, clRed, clBlue, 255, 255, mode);
    };
    const TdxNavBarObjectStates hot = StateBit(sHotTracked), pressed = StateBit(sPressed) | hot;
    // Hot wins over active: both together give the button state 2, active alone 5. A selected link
    // looks like a pressed one, state 3. The two scroll buttons share part 1, and the states of
    // the down button are those of the up button plus 4: 1, 2, 3 become 5, 6, 7. The backgrounds
    // ignore the state.
    const TCase cases[] = {
        {"background", {}, TypeTab, 10, 0, background},
        {"group background", {}, TypeTab, 10, 0, groupBackground},
        {"button normal", {}, TypeButton, 1, 1, button},
        {"button hot", hot, TypeButton, 1, 2, button},
        {"button pressed", pressed, TypeButton, 1, 3, button},
        {"button active", StateBit(sActive), TypeButton, 1, 5, button},
        {"button active and hot", StateBit(sActive) | hot, TypeButton, 1, 2, button},
        {"selection normal", {}, TypeToolBar, 1, 1, selection},
        {"selection hot", hot, TypeToolBar, 1, 2, selection},
        {"selection pressed", pressed, TypeToolBar, 1, 3, selection},
        {"selection selected", StateBit(sSelected), TypeToolBar, 1, 3, selection},
        {"up normal", {}, TypeScrollBar, 1, 1, top},
        {"up hot", hot, TypeScrollBar, 1, 2, top},
        {"up pressed", pressed, TypeScrollBar, 1, 3, top},
        {"up disabled (no disabled look)", StateBit(sDisabled), TypeScrollBar, 1, 1, top},
        {"down normal", {}, TypeScrollBar, 1, 5, bottom},
        {"down hot", hot, TypeScrollBar, 1, 6, bottom},
        {"down pressed", pressed, TypeScrollBar, 1, 7, bottom},
    };
    for (const TCase& c : cases) {
        TCanvasOnDib drawn(50, 30);
        c.Draw(&drawn.canvas, c.State);
        const std::unique_ptr<TDib> expected = ThemedPart(50, 30, r, c.Type, c.Part, c.ThemeState);
        // The comparison takes in the whole 50 by 30 bitmap, so the painter must also have left
        // the white around r untouched.
        EXPECT_TRUE(SameBytes(drawn.dib, *expected)) << c.Name;
    }
}

TEST_F(XPViewsTest, AShapeDrawnAfterAThemedScrollButtonDoesNotCoverIt) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    const TRect r{2, 3, 22, 20};
    TCanvasOnDib drawn(30, 30);
    TdxNavBarXPScrollButtonsPainter::Instance()->DrawTopButton(&drawn.canvas, r, TdxNavBarFlatButtonPainter::Instance(),
                                                               clRed, clRed, 255, 255,
                                                               TdxBarStyleGradientMode::gmHorizontal, clNone, {});
    // The fill covers the whole bitmap, the button included, yet the button has to be there
    // afterwards: once drawn, its rectangle is kept from later drawing on the same canvas. The
    // point (25, 25) lies outside r, which ends at (22, 20), and proves that the fill did take
    // place.
    drawn.canvas.Brush()->SetColor(clLime);
    drawn.canvas.FillRect(TRect{0, 0, 30, 30});
    const std::unique_ptr<TDib> expected = ThemedPart(30, 30, r, TypeScrollBar, 1, 1);
    EXPECT_TRUE(SameArea(drawn.dib, *expected, r));
    EXPECT_TRUE(Is(drawn.At(25, 25), RGB(0, 255, 0))) << "the shape covers the rest";
}

// ---------------------------------------------------------------------------
// View 7
// ---------------------------------------------------------------------------

TEST_F(XPViewsTest, ViewSevenDrawsThemedPartsWhereTheOfficeViewDrawsItsOwn) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    TdxNavBar* bar = MakeNavBar(7, 160);
    FillBar(bar, 12);  // more links than fit: the bottom scroll button shows
    TdxNavBarViewInfo* v = bar->ViewInfo();
    TdxNavBarGroupViewInfo* active = v->Groups(0);
    TdxNavBarGroupViewInfo* other = v->Groups(1);
    // The table below takes this rectangle as a drawn button, so a layout in which the links fit
    // would make the case meaningless; the test stops here then.
    ASSERT_FALSE(RectIsEmpty(v->BottomScrollButtonRect)) << "the links scroll";
    const std::unique_ptr<TDib> render = Render(bar);
    // Copied out because the bar is freed before the second half, which uses w again. That relies
    // on both bars being made by the same call and so having the same width.
    const int w = bar->Width(), h = bar->Height();
    struct TCase {
        const char* Name;
        TRect Area;
        int Type, Part, State;
    };
    // The captions are empty and the parts cover their rectangles, so each area can be compared
    // pixel by pixel. State 5 means two things here: the active look for a push button, and the
    // normal down arrow for a scroll bar.
    const TCase cases[] = {
        {"the active group's caption", active->CaptionRect, TypeButton, 1, 5},
        {"another group's caption", other->CaptionRect, TypeButton, 1, 1},
        {"the bottom scroll button", v->BottomScrollButtonRect, TypeScrollBar, 1, 5},
    };
    for (const TCase& c : cases)
        EXPECT_TRUE(SameArea(*render, *ThemedPart(w, h, c.Area, c.Type, c.Part, c.State), c.Area)) << c.Name;
    bar->Free();

    // The background alone: a bar without groups.
    TdxNavBar* empty = MakeNavBar(7, 160);
    // Without groups nothing lies over the background, so the one tab part has to fill the client
    // area.
    const std::unique_ptr<TDib> background = Render(empty);
    const TRect client = empty->ClientRect();
    EXPECT_TRUE(SameArea(*background, *ThemedPart(w, 160, client, TypeTab, 10, 0), client));
    empty->Free();
}

TEST_F(XPViewsTest, WithThemesOffViewsSevenRendersLikeTheOfficeView) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(false);
    TdxNavBar* bar = MakeNavBar(7, 160);
    TdxNavBarGroup* first = AddGroup(bar, L"First");
    for (int i = 0; i < 12; ++i) AddLink(bar, first, L"Link " + std::to_wstring(i));
    AddGroup(bar, L"Second");
    bar->SetActiveGroup(first);
    // A hot-tracked link adds the selection to what is compared; the twelve links and two captions
    // bring in the other elements.
    bar->SetHotTrackedLink(first->Link(1));
    bar->RequestLayout(lcRebuild);
    const std::unique_ptr<TDib> xp = Render(bar);
    // The same bar is switched to the other view, so model, size and hot link are the same in both
    // renders and a difference can come only from the view.
    bar->SetView(2);
    bar->RequestLayout(lcRebuild);
    const std::unique_ptr<TDib> office = Render(bar);
    EXPECT_TRUE(SameBytes(*xp, *office));
    bar->Free();
}

// ---------------------------------------------------------------------------
// View 6
// ---------------------------------------------------------------------------

TEST_F(XPViewsTest, ViewSixPaintsInTheSystemCaptionColours) {
    TdxNavBar* empty = MakeNavBar(6, 100);
    EXPECT_TRUE(Is(Render(empty)->At(100, 50), Rgb(clAppWorkSpace))) << "the background";
    empty->Free();

    TdxNavBar* bar = MakeNavBar(6);
    TdxNavBarGroup* first = AddGroup(bar, L"First");
    TdxNavBarItemLink* link = AddLink(bar, first, L"Link");
    TdxNavBarItemLink* disabled = AddLink(bar, first, L"Off");
    disabled->Item()->SetEnabled(false);
    TdxNavBarGroup* second = AddGroup(bar, L"Second");
    bar->SetActiveGroup(first);
    // One group active and the other hot-tracked, so a single render shows both looks of a caption
    // button.
    bar->SetHotTrackedGroup(second);
    bar->RequestLayout(lcRebuild);
    TdxNavBarGroupViewInfo* a = Info(bar, first);
    TdxNavBarGroupViewInfo* b = Info(bar, second);
    const std::unique_ptr<TDib> render = Render(bar);

    // The active group's items: a horizontal gradient.
    const TRect& items = a->ItemsRect;
    const int y = items.bottom - 3;
    // The gradient runs from the faded colour at the left edge to the full colour at the right.
    // The tolerance of 3 leaves room for the rounding of its steps.
    EXPECT_TRUE(Near(render->At(items.left, y), testsupport::RgbOf(Rgb(FadeColor40(clInactiveCaption))), 3));
    EXPECT_TRUE(Near(render->At(items.right - 1, y), testsupport::RgbOf(Rgb(clInactiveCaption)), 3));
    // Two rows at the same column must agree exactly: a vertical or diagonal gradient would differ
    // between top and bottom.
    EXPECT_TRUE(Near(render->At(items.left, items.top + 2), render->At(items.left, y), 0)) << "horizontal";

    // The caption buttons: FadeColor40(C) to FadeColor80(C) when hot, to C
    // otherwise, in the flat frame of FadeColor40(C).
    const TColor c = clActiveCaption;
    // The second colours reported by the view info are not where the painted gradients end. The
    // hot caption reports c and is painted up to FadeColor80(c); the other reports ScaleColor60(c)
    // and is painted up to c. A change to one of the two does not show in the other.
    EXPECT_EQ(a->CaptionBackColor(), c);
    EXPECT_EQ(b->CaptionBackColor2(), c) << "the hot-tracked group's second colour";
    EXPECT_EQ(a->CaptionBackColor2(), ScaleColor60(c));
    struct TCase {
        const char* Name;
        TdxNavBarGroupViewInfo* Info;
        TColor End;
    };
    const TCase cases[] = {{"hot", b, FadeColor80(c)}, {"not hot", a, c}};
    const auto* flat = static_cast<const TdxNavBarFlatButtonPainter*>(TdxNavBarFlatButtonPainter::Instance());
    for (const TCase& k : cases) {
        const TRect& r = k.Info->CaptionRect;
        // Near the top and two pixels in from the ends: inside the frame, and away from the
        // centred text, which would spoil the samples.
        const int cy = r.top + 3;
        EXPECT_TRUE(Near(render->At(r.left + 2, cy), testsupport::RgbOf(Rgb(FadeColor40(c))), 4)) << k.Name;
        EXPECT_TRUE(Near(render->At(r.right - 3, cy), testsupport::RgbOf(Rgb(k.End)), 4)) << k.Name;
        // The expected frame depends on the group's state as well as on the colour, so it is
        // worked out for each group. Its sides are read at half the height, away from the corners;
        // the last column is right - 1, because right itself is outside the rectangle.
        const TdxNavBarButtonFrame frame = flat->GetFrame(FadeColor40(c), k.Info->GetState());
        EXPECT_TRUE(Is(render->At(r.left, r.top + RectHeight(r) / 2), Rgb(frame.OuterLeftTop))) << k.Name;
        EXPECT_TRUE(Is(render->At(r.right - 1, r.top + RectHeight(r) / 2), Rgb(frame.OuterRightBottom))) << k.Name;
        EXPECT_EQ(k.Info->CaptionFontColor(), clCaptionText) << k.Name;
        EXPECT_EQ(k.Info->CaptionHAlignment(), TdxBarStyleHAlignment::haCenter) << k.Name;
    }
    EXPECT_EQ(bar->ViewInfo()->GetLinkViewInfoByLink(link)->FontColor(), clBtnText);
    EXPECT_EQ(bar->ViewInfo()->GetLinkViewInfoByLink(disabled)->FontColor(), clBtnShadow);
    bar->Free();
}

TEST_F(XPViewsTest, ViewSixKeepsACustomBackgroundOnlyWhenItSetsBothColours) {
    TdxNavBar* bar = MakeNavBar(6);
    TdxNavBarGroup* group = AddGroup(bar, L"Group");
    AddLink(bar, group);
    TdxNavBarStyleItem* style = bar->OptionsStyle()->CustomStyleRepository()->Add();
    // Only the first of the two colours is set. The view then ignores the style's background as a
    // whole: not even the red is used, and the gradient is the view's own.
    style->Style()->SetBackColor(clRed);
    group->SetStyleBackground(style);
    bar->RequestLayout(lcRebuild);
    TdxNavBarGroupViewInfo* info = Info(bar, group);
    EXPECT_EQ(info->BgBackColor(), FadeColor40(clInactiveCaption)) << "BackColor2 left clNone";
    EXPECT_EQ(info->BgBackColor2(), clInactiveCaption);
    EXPECT_EQ(info->BgGradientMode(), TdxBarStyleGradientMode::gmHorizontal);
    // With both colours set the style counts, together with its gradient mode. The same view info
    // gives the new values without a layout requested by the test.
    style->Style()->SetBackColor2(clBlue);
    style->Style()->SetGradientMode(TdxBarStyleGradientMode::gmVertical);
    EXPECT_EQ(info->BgBackColor(), clRed);
    EXPECT_EQ(info->BgBackColor2(), clBlue);
    EXPECT_EQ(info->BgGradientMode(), TdxBarStyleGradientMode::gmVertical);
    bar->Free();
}

TEST_F(XPViewsTest, ViewSixDrawsThemedScrollButtonsAndSelectionAndTheFlatOnesWithoutThemes) {
    // Both passes build the same bar, so the theme switch is the one difference between the themed
    // and the flat drawing.
    for (bool themes : {true, false}) {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(themes);
        TdxNavBar* bar = MakeNavBar(6, 160);
        TdxNavBarGroup* first = AddGroup(bar, L"");
        for (int i = 0; i < 12; ++i) AddLink(bar, first, L"");
        bar->SetActiveGroup(first);
        bar->SetHotTrackedLink(first->Link(0));
        bar->RequestLayout(lcRebuild);
        TdxNavBarViewInfo* v = bar->ViewInfo();
        const TRect scroll = v->BottomScrollButtonRect;
        // Both branches sample the scroll button, so it has to be laid out; the twelve links in a
        // bar of height 160 see to that.
        ASSERT_FALSE(RectIsEmpty(scroll));
        const TRect selection = v->GetLinkViewInfoByLink(first->Link(0))->GetSelectionRect();
        // Made after the layout and just before the render, so that an empty list without themes
        // speaks of the render.
        testsupport::TThemeRecorder recorder;
        const std::unique_ptr<TDib> render = Render(bar);
        const int w = bar->Width(), h = bar->Height();
        if (themes) {
            EXPECT_TRUE(SameArea(*render, *ThemedPart(w, h, scroll, TypeScrollBar, 1, 5), scroll));
            // The toolbar button is translucent over the group's gradient:
            // the call itself is checked.
            bool drawn = false;
            // The search asks for state 2 and for the rectangle of the hot link, so the part
            // ThemedPart draws above, state 5 over the scroll button, cannot satisfy it.
            for (const testsupport::TThemeCall& call : recorder.Draws())
                drawn = drawn || (call.Part == 1 && call.State == 2 && call.HasRect &&
                                  testsupport::SameRect(call.Rect, selection));
            EXPECT_TRUE(drawn) << "the hot link's themed selection";
        } else {
            // With themes off the view must not make a single themed drawing call, not merely hide
            // one under its own drawing.
            EXPECT_TRUE(recorder.Draws().empty());
            // The triangle in black on the caption colour, and the raised
            // ring from the group's background colour.
            TPoint points[3];
            TdxNavBarBaseScrollButtonsPainter::GetArrowPoints(scroll, true, points);
            EXPECT_TRUE(Is(render->At(points[0].x, points[0].y), RGB(0, 0, 0)));
            TColor fill, outerLT, outerRB, innerLT, innerRB;
            // The ring's colours depend on the background under the link, so the view info's
            // colour goes in and the painter's own calculation gives the expected values. The two
            // sides are read one row below the top, where the corner pixels do not interfere.
            TdxNavBarBaseSelectionPainter::Instance()->GetColors(StateBit(sHotTracked),
                                                                 Info(bar, first)->BgBackColor(), fill, outerLT,
                                                                 outerRB, innerLT, innerRB);
            EXPECT_TRUE(Is(render->At(selection.left, selection.top + 1), Rgb(outerLT)));
            EXPECT_TRUE(Is(render->At(selection.right - 1, selection.top + 1), Rgb(outerRB)));
        }
        bar->Free();
    }
}

// ---------------------------------------------------------------------------
// View 11
// ---------------------------------------------------------------------------

class XPExplorerBarTest : public XPViewsTest {
protected:
    // One bar for every test of view 11: the special group expanded and active with a normal and a
    // disabled link, the second group collapsed and hot-tracked. Views 8 and 11 get the same model
    // this way, so their colours and renders can be compared. The caller frees the bar.
    TdxNavBar* MakeExplorerBar(int view) {
        TdxNavBar* bar = MakeNavBar(view);
        bar->SetShowSpecialGroup(true);
        TdxNavBarGroup* first = AddGroup(bar, L"Special");
        AddLink(bar, first, L"Link");
        AddLink(bar, first, L"Off")->Item()->SetEnabled(false);
        TdxNavBarGroup* second = AddGroup(bar, L"Collapsed");
        AddLink(bar, second, L"Hidden");
        second->SetExpanded(false);
        // Group 0 is thereby the expanded, not hot group and group 1 the collapsed, hot one; the
        // expectations on signs and fonts rest on this split.
        bar->SetActiveGroup(first);
        bar->SetHotTrackedGroup(second);
        bar->RequestLayout(lcRebuild);
        return bar;
    }
};

TEST_F(XPExplorerBarTest, WithoutTheShellStyleViewElevenRendersLikeTheExplorerBar) {
    for (bool themes : {true, false}) {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(themes);
        // Taken before the bar exists, because building view 11 already acquires the shell style.
        const int users = ShellStyleUserCount();
        TdxNavBar* bar = MakeExplorerBar(11);
        EXPECT_EQ(ShellStyleUserCount(), users + 1) << "the view info holds the shell style";
        TdxNavBarGroupViewInfo* info = bar->ViewInfo()->Groups(0);
        EXPECT_EQ(RectWidth(info->SignRect), 18) << themes;
        EXPECT_EQ(RectHeight(info->SignRect), 18) << themes;
        // The height is that of one line of the caption's font plus 12, so a line of 13 pixels
        // gives 25. The size of the sign does not enter.
        EXPECT_EQ(RectHeight(info->CaptionRect), MeasureFontLineHeight(info->CaptionFont()) + 12) << themes;
        const std::unique_ptr<TDib> xp = Render(bar);
        // Changing the view replaces the view info, and the old one gives back its hold on the
        // shell style. The render was taken before, since the rectangles and the painter change
        // here.
        bar->SetView(8);
        bar->RequestLayout(lcRebuild);
        EXPECT_EQ(ShellStyleUserCount(), users) << "given back with the view info";
        // It holds with themes on as well, because the light theme has no ExplorerBar class and
        // the themed branches are not reached.
        EXPECT_TRUE(SameBytes(*xp, *Render(bar))) << "themes " << themes;
        bar->Free();
    }
}

TEST_F(XPExplorerBarTest, WithTheShellStyleOnlyTheGroupBorderChangesWhileTheExplorerBarThemeIsMissing) {
    const std::unique_ptr<TRuntimeLibrary> module = xptest::LoadShellStyleModule();
    ASSERT_TRUE(module->Loaded());
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    // Set before the bar is made: the view info acquires the style while it is built, and an
    // instance given later would not be loaded without a refresh.
    facts.SetShellStyleInstance(module->Module());
    TdxNavBar* bar = MakeExplorerBar(11);
    ASSERT_TRUE(ShellStyleAvailable());
    const TColor border = xptest::Web(0x7B9EBD);
    TdxNavBarGroupViewInfo* info = bar->ViewInfo()->Groups(0);
    EXPECT_EQ(info->BorderColor(), border);
    // The module has signs of 22 by 22, but without the theme they are not used, and the rectangle
    // keeps its 18.
    EXPECT_EQ(RectWidth(info->SignRect), 18);
    const std::unique_ptr<TDib> xp = Render(bar);
    const TRect items = info->ItemsRect;
    EXPECT_TRUE(Is(xp->At(items.left, items.bottom - 2), border)) << "the group's border";
    bar->SetView(8);
    bar->RequestLayout(lcRebuild);
    const std::unique_ptr<TDib> explorer = Render(bar);
    // Every pixel that differs from the explorer bar is the border's.
    int differing = 0;
    for (int y = 0; y < bar->Height(); ++y)
        for (int x = 0; x < bar->Width(); ++x) {
            const TRgb p = xp->At(x, y), q = explorer->At(x, y);
            if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
            ++differing;
            // A pixel that differs must show the style's border colour in the render of view 11.
            // The assertion stops at the first stray one, so a wrong fill does not report each of
            // its pixels.
            ASSERT_TRUE(Is(p, border)) << "at (" << x << ", " << y << ")";
        }
    // Without this, two equal renders would pass the loop, even if the border had never been
    // painted.
    EXPECT_GT(differing, 0);
    bar->Free();
}

TEST_F(XPExplorerBarTest, TheCaptionBitmapOfTheSpecialGroupFallsBackAndTheSignsFollowTheState) {
    const std::unique_ptr<TRuntimeLibrary> module = xptest::LoadShellStyleModule();
    ASSERT_TRUE(module->Loaded());
    TSystemFactsScope facts;
    facts.SetShellStyleInstance(module->Module());
    // No bar is made in this test, so it holds the style itself for as long as it asks for
    // bitmaps, and gives it back at the end.
    AcquireShellStyle();
    const TdxNavBarObjectStates special = StateBit(sSpecial), expanded = StateBit(sExpanded),
                                hot = StateBit(sHotTracked);
    // The module has no caption bitmap for the special group, so both states must give the same
    // common one.
    EXPECT_EQ(TdxNavBarXPExplorerBarButtonPainter::GetCaptionBitmap(special), ShellStyleBitmap(ssbCaption));
    EXPECT_EQ(TdxNavBarXPExplorerBarButtonPainter::GetCaptionBitmap({}), ShellStyleBitmap(ssbCaption));
    struct TCase {
        TdxNavBarObjectStates State;
        TdxShellStyleBitmap Sign;
    };
    // The choice goes by expanded and hot alone. The last two cases add special: for want of
    // special signs in the module they give the same bitmaps as the normal group in the same
    // state.
    const TCase cases[] = {
        {expanded, ssbExpandedSign},           {expanded | hot, ssbExpandedSignHot},
        {{}, ssbCollapsedSign},                {hot, ssbCollapsedSignHot},
        {special | expanded, ssbExpandedSign}, {special | hot, ssbCollapsedSignHot},
    };
    for (const TCase& c : cases) {
        // Needed beside the comparison: if the sign were missing from the module, two null
        // pointers would compare equal and the case would pass.
        EXPECT_NE(ShellStyleBitmap(c.Sign), nullptr);
        EXPECT_EQ(TdxNavBarXPExplorerBarSignPainter::GetSignBitmap(c.State), ShellStyleBitmap(c.Sign)) << int(c.State.Bits());
    }
    ReleaseShellStyle();
}

// ---------------------------------------------------------------------------
// View 11 with the ExplorerBar theme
// ---------------------------------------------------------------------------

// While it exists, the visual-styles library answers the ExplorerBar class,
// which Wine's light theme lacks, with a handle of a class it has (so that
// closing it is the library's own business) and reads that handle's
// colours from a table: a colour the table lacks reads as failed. Every
// other call goes to the library unchanged. Made with themes on; the
// cached ExplorerBar handle is closed at both ends, so that no other test
// meets it. With answer false the class does not open, as on Wine.
class TExplorerBarThemeSeam {
public:
    struct TColorKey {
        int Part, State, Property;
        // The order the map needs: by part, then state, then property. Two keys are the same only
        // if all three agree, so a colour stored for state 0 is not found when state -1 is asked
        // for.
        bool operator<(const TColorKey& o) const {
            return std::tie(Part, State, Property) < std::tie(o.Part, o.State, o.Property);
        }
    };
    explicit TExplorerBarThemeSeam(std::map<TColorKey, COLORREF> colors, bool answer = true)
        : colors_(std::move(colors)), answer_(answer) {
        // Set before the entries are wrapped, because the replacement functions reach the object
        // only through this pointer. There is one pointer, so only one seam can exist at a time.
        current_ = this;
        script_.Wrap(L"uxtheme.dll", "OpenThemeData", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Open)),
                     &realOpen_);
        script_.Wrap(L"uxtheme.dll", "GetThemeColor", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Color)),
                     &realColor_);
        // Closed after the wrapping: a handle cached earlier would be used again and the request
        // would never reach Open.
        CloseCachedTheme(totExplorerBar);
    }
    ~TExplorerBarThemeSeam() {
        // Closed while the wrapped entries are still in place. The script, a member, is destroyed
        // only after this body; calls that arrive between find current_ null and go to the
        // library.
        CloseCachedTheme(totExplorerBar);
        current_ = nullptr;
    }
    // A copy would leave current_ pointing at one object while two of them held a script and
    // closed the cached handle.
    TExplorerBarThemeSeam(const TExplorerBarThemeSeam&) = delete;
    TExplorerBarThemeSeam& operator=(const TExplorerBarThemeSeam&) = delete;

private:
    using OpenProc = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using ColorProc = HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*);

    static HTHEME WINAPI Open(HWND window, LPCWSTR classList) {
        const auto real = reinterpret_cast<OpenProc>(reinterpret_cast<void*>(realOpen_));
        TExplorerBarThemeSeam* seam = current_;
        // The name is compared as a whole and in any case; a list of several classes is not taken
        // apart and goes to the library.
        if (!seam || !classList || _wcsicmp(classList, L"ExplorerBar") != 0) return real(window, classList);
        if (!seam->answer_) return nullptr;
        // A real handle, so that other theme calls on it work as well. It is remembered, because
        // Color knows the class it answers for only by this value.
        seam->handle_ = real(window, L"Button");
        return seam->handle_;
    }
    static HRESULT WINAPI Color(HTHEME theme, int part, int state, int property, COLORREF* color) {
        TExplorerBarThemeSeam* seam = current_;
        // The test for a null theme matters: handle_ is null until the class has been opened, and
        // a null theme would otherwise match it and be answered from the table.
        if (!seam || !theme || theme != seam->handle_)
            return reinterpret_cast<ColorProc>(reinterpret_cast<void*>(realColor_))(theme, part, state, property,
                                                                                     color);
        const auto found = seam->colors_.find(TColorKey{part, state, property});
        // An error and not a default colour: the views have to see that the property is missing
        // and turn to their next source.
        if (found == seam->colors_.end()) return E_FAIL;
        *color = found->second;
        return S_OK;
    }

    // The library calls the replacements as plain functions without an object, so the object and
    // the two real entries are kept in static members.
    static inline TExplorerBarThemeSeam* current_ = nullptr;
    static inline FARPROC realOpen_ = nullptr;
    static inline FARPROC realColor_ = nullptr;
    TBinderScript script_;
    std::map<TColorKey, COLORREF> colors_;
    bool answer_;
    HTHEME handle_ = nullptr;
};

// These numbers form the keys of the colour tables below and must equal what the view passes to
// GetThemeColor. A wrong one does not raise an error; the colour simply reads as missing.
constexpr int HeaderPart = 1, GroupBackgroundPart = 5, NormalHeadPart = 8, SpecialHeadPart = 12;
constexpr int BorderColorProperty = 3801, FillColorProperty = 3802, Gradient1Property = 3810,
              Gradient2Property = 3811;

// The values of one view's bar: the bar's background, the special (first)
// and the normal (second) group's colours.
struct TExplorerColours {
    // The expectations fill these fields by position, and they all have one type, so a changed
    // order compiles and must be carried into ColoursOf and into each table row.
    TColor Back, Back2, GroupBack, GroupBack2, Border, Special, Special2, Normal, Normal2;
};

TExplorerColours ColoursOf(TdxNavBar* bar) {
    TdxNavBarViewInfo* v = bar->ViewInfo();
    TdxNavBarGroupViewInfo* special = v->Groups(0);
    TdxNavBarGroupViewInfo* normal = v->Groups(1);
    return {v->BgBackColor(),          v->BgBackColor2(),           special->BgBackColor(),
            special->BgBackColor2(),   special->BorderColor(),      special->CaptionBackColor(),
            special->CaptionBackColor2(), normal->CaptionBackColor(), normal->CaptionBackColor2()};
}

TEST_F(XPExplorerBarTest, TheExplorerBarThemeGivesItsColoursSignsAndGradientsAndTheBaseWhatItCannotRead) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    // No shell style here: its border colour would otherwise take part, and the border is to come
    // from the theme or from the base view.
    facts.SetShellStyleInstance(nullptr);
    // The explorer bar's own values, for what the theme cannot give.
    TdxNavBar* base = MakeExplorerBar(8);
    const TExplorerColours inherited = ColoursOf(base);
    base->Free();
    // Twelve different colours, one for each role, so a value taken from the wrong part or
    // property is recognised by its number.
    const COLORREF a = RGB(10, 20, 30), b = RGB(40, 50, 60), c = RGB(70, 80, 90), d = RGB(100, 110, 120),
                   e = RGB(130, 140, 150), g = RGB(160, 170, 180), h = RGB(190, 200, 210), k = RGB(220, 230, 240),
                   m = RGB(1, 2, 3), n = RGB(4, 5, 6), p = RGB(7, 8, 9), q = RGB(11, 12, 13);
    using TKey = TExplorerBarThemeSeam::TColorKey;
    struct TCase {
        const char* Name;
        std::map<TKey, COLORREF> Colors;
        TExplorerColours Expected;
    };
    // In the first case the group background has the fill c beside the gradients m and n, and c is
    // expected for both of its colours; g and e do the same for the two captions. The header has
    // no fill, so its gradients a and b are used. In the second case the gradients count, and the
    // header's lone fill is ignored in favour of the inherited pair.
    const TCase cases[] = {
        {"fill colours win over the gradients",
         {{{HeaderPart, -1, Gradient1Property}, a},
          {{HeaderPart, -1, Gradient2Property}, b},
          {{GroupBackgroundPart, 0, FillColorProperty}, c},
          {{GroupBackgroundPart, 0, Gradient1Property}, m},
          {{GroupBackgroundPart, 0, Gradient2Property}, n},
          {{GroupBackgroundPart, 0, BorderColorProperty}, d},
          {{NormalHeadPart, 0, FillColorProperty}, e},
          {{NormalHeadPart, 0, Gradient1Property}, p},
          {{SpecialHeadPart, 0, FillColorProperty}, g},
          {{SpecialHeadPart, 0, Gradient2Property}, q}},
         {a, b, c, c, d, g, g, e, e}},
        {"the gradients without fill colours",
         {{{GroupBackgroundPart, 0, Gradient1Property}, m},
          {{GroupBackgroundPart, 0, Gradient2Property}, n},
          {{NormalHeadPart, 0, Gradient1Property}, p},
          {{NormalHeadPart, 0, Gradient2Property}, q},
          {{SpecialHeadPart, 0, Gradient1Property}, h},
          {{SpecialHeadPart, 0, Gradient2Property}, k},
          // The header's fill colour is not asked for.
          {{HeaderPart, -1, FillColorProperty}, a}},
         // (The explorer bar's own border follows the group's colours: it
         // is checked where they are its own.)
         {inherited.Back, inherited.Back2, m, n, clNone, h, k, p, q}},
        {"no colour can be read", {}, inherited},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        // Made before the bar, which opens the class while it is built, and destroyed at the end
        // of the round, after the bar has been freed, so each case starts with its own table and
        // no cached handle.
        TExplorerBarThemeSeam theme(t.Colors);
        TdxNavBar* bar = MakeExplorerBar(11);
        const TExplorerColours got = ColoursOf(bar);
        EXPECT_EQ(got.Back, t.Expected.Back);
        EXPECT_EQ(got.Back2, t.Expected.Back2);
        EXPECT_EQ(got.GroupBack, t.Expected.GroupBack);
        EXPECT_EQ(got.GroupBack2, t.Expected.GroupBack2);
        // clNone in the table means that this case says nothing about the border.
        if (t.Expected.Border != clNone) {
            EXPECT_EQ(got.Border, t.Expected.Border);
        }
        EXPECT_EQ(got.Special, t.Expected.Special);
        EXPECT_EQ(got.Special2, t.Expected.Special2);
        EXPECT_EQ(got.Normal, t.Expected.Normal);
        EXPECT_EQ(got.Normal2, t.Expected.Normal2);
        // Whatever the colours, the open theme sets the gradients, the
        // opacity and the 22-pixel signs.
        TdxNavBarViewInfo* v = bar->ViewInfo();
        // The bar's background runs vertically, the groups and captions horizontally, also in the
        // case where no colour could be read: that the theme opens is enough.
        EXPECT_EQ(v->BgGradientMode(), TdxBarStyleGradientMode::gmVertical);
        EXPECT_EQ(v->BgAlphaBlend(), 255);
        EXPECT_EQ(v->BgAlphaBlend2(), 255);
        for (int i = 0; i < 2; ++i) {
            TdxNavBarGroupViewInfo* group = v->Groups(i);
            EXPECT_EQ(group->BgGradientMode(), TdxBarStyleGradientMode::gmHorizontal) << i;
            EXPECT_EQ(group->CaptionGradientMode(), TdxBarStyleGradientMode::gmHorizontal) << i;
            EXPECT_EQ(group->BgAlphaBlend(), 255) << i;
            EXPECT_EQ(group->CaptionAlphaBlend2(), 255) << i;
            // The sign is 22 wide now instead of 18, while the caption keeps its line height plus
            // 12.
            EXPECT_EQ(RectWidth(group->SignRect), 22) << i;
            EXPECT_EQ(RectHeight(group->SignRect), 22) << i;
            EXPECT_EQ(RectHeight(group->CaptionRect), MeasureFontLineHeight(group->CaptionFont()) + 12) << i;
        }
        bar->Free();
    }
}

TEST_F(XPExplorerBarTest, WithTheThemeAndTheShellStyleTheCaptionsAndLinksTakeTheStylesFonts) {
    const std::unique_ptr<TRuntimeLibrary> module = xptest::LoadShellStyleModule();
    ASSERT_TRUE(module->Loaded());
    TSystemFactsScope facts;
    facts.SetThemesEnabled(true);
    facts.SetShellStyleInstance(module->Module());
    // An empty table: the class opens but gives no colour. The style's fonts depend on the open
    // theme, not on a colour read from it.
    TExplorerBarThemeSeam theme({});
    TdxNavBar* bar = MakeExplorerBar(11);
    TdxNavBarGroup* special = bar->Groups()->Items(0);
    TdxNavBarItemLink* link = special->Link(0);
    TdxNavBarItemLink* disabled = special->Link(1);
    // The first link is made hot and the second is disabled, so the two link looks with rules of
    // their own are both present.
    bar->SetHotTrackedLink(link);
    bar->RequestLayout(lcRebuild);
    TdxNavBarViewInfo* v = bar->ViewInfo();
    TdxNavBarGroupViewInfo* first = v->Groups(0);
    TdxNavBarGroupViewInfo* hot = v->Groups(1);
    // Size, colour and weight are expected as the style's font has them. The underline is passed
    // apart, because for the hot caption the view's font departs from the style there.
    const auto font = [](const char* name, TFont* got, TFont* style, bool underline) {
        return xptest::TFontCase{name, got, style->Size(), style->Color(), (style->Style() & fsBold) != 0,
                                 underline};
    };
    TdxNavBarLinkViewInfo* hotLink = v->GetLinkViewInfoByLink(link);
    TdxNavBarLinkViewInfo* offLink = v->GetLinkViewInfoByLink(disabled);
    xptest::ExpectFonts({
        font("the special group's caption", first->CaptionFont(), ShellStyleGroupCaptionFont(), false),
        // The style underlines the hot caption; the caption never is.
        font("the hot group's caption", hot->CaptionFont(), ShellStyleGroupCaptionHotFont(), false),
        font("the hot link", hotLink->Font(), ShellStyleLinkHotFont(), true),
        font("the disabled link", offLink->Font(), ShellStyleLinkFont(), false),
    });
    // The white comes from CaptionFontColor alone: the font itself still has the style's colour,
    // as the comparison above has shown. Code that draws the caption has to take this value and
    // not the colour of the font.
    EXPECT_EQ(first->CaptionFontColor(), clWhite) << "the special group, whatever the style says";
    EXPECT_EQ(hot->CaptionFontColor(), ShellStyleGroupCaptionHotFont()->Color());
    EXPECT_EQ(hotLink->FontColor(), ShellStyleLinkHotFont()->Color());
    // A disabled link has the normal link font, and its colour is faded from that font's colour
    // only when it is asked for.
    EXPECT_EQ(offLink->FontColor(), FadeColor80(ShellStyleLinkFont()->Color()));
    bar->Free();
}

// A pixel of a render, against a colour written 0xRRGGBB, one step apart at
// most (the blending adds one).
::testing::AssertionResult PixelIs(const TDib& dib, int x, int y, std::uint32_t rrggbb) {
    // The number has red in its high byte, as web colours are written, and is taken apart here. A
    // TColor made by Web() has red in the low byte and must not be passed in.
    return Near(dib.At(x, y), TRgb{static_cast<int>(rrggbb >> 16 & 0xFF), static_cast<int>(rrggbb >> 8 & 0xFF),
                                   static_cast<int>(rrggbb & 0xFF)},
                1);
}

TEST_F(XPExplorerBarTest, WithTheThemeTheStylesBitmapsDrawTheBackgroundCaptionsAndSignsAndWithoutItNone) {
    struct TCase {
        const char* Name;
        const wchar_t* Module;
        bool Themed;
        bool CaptionBitmaps;
    };
    // The third case has all the bitmaps but no open theme, and none of them may appear: the
    // bitmaps count only together with the theme. The second shows that signs are drawn even where
    // the captions have no bitmap.
    const TCase cases[] = {
        {"every bitmap, themed", L"navbar_xpshellstylefull.dll", true, true},
        {"the signs alone, themed", L"navbar_xpshellstylesigns.dll", true, false},
        {"every bitmap, not themed", L"navbar_xpshellstylefull.dll", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::wstring path = xptest::ShellStyleModulePath();
        // Exchanges the file name behind the last separator and keeps the folder, so the modules
        // are expected next to the test program.
        path.replace(path.find_last_of(L"\\/") + 1, std::wstring::npos, c.Module);
        TRuntimeLibrary module(path);
        ASSERT_TRUE(module.Loaded());
        TSystemFactsScope facts;
        // On in each case: whether view 11 is themed is decided by the answer of the seam alone,
        // not by themes being off altogether.
        facts.SetThemesEnabled(true);
        facts.SetShellStyleInstance(module.Module());
        TExplorerBarThemeSeam theme({}, c.Themed);
        TdxNavBar* bar = MakeExplorerBar(11);
        const std::unique_ptr<TDib> render = Render(bar);
        TdxNavBarGroupViewInfo* special = bar->ViewInfo()->Groups(0);
        TdxNavBarGroupViewInfo* normal = bar->ViewInfo()->Groups(1);
        const TRect specialSign = special->SignRect, normalSign = normal->SignRect;
        const int side = c.Themed ? 22 : 18;
        EXPECT_EQ(RectWidth(specialSign), side);
        EXPECT_EQ(RectHeight(normalSign), side);
        // The background bitmap below the groups; each caption's bitmap at
        // the caption's left end (the special group's own one).
        const int below = normal->CaptionRect.bottom + (bar->Height() - normal->CaptionRect.bottom) / 2;
        // Compared as a truth value in both directions: where no bitmap is expected, the pixel
        // must not have the bitmap's colour. The point is halfway between the last caption and the
        // bottom of the bar, clear of the groups.
        EXPECT_EQ(c.Themed && c.CaptionBitmaps, PixelIs(*render, bar->Width() / 2, below, 0x800080))
            << "the background";
        const int midSpecial = (special->CaptionRect.top + special->CaptionRect.bottom) / 2;
        const int midNormal = (normal->CaptionRect.top + normal->CaptionRect.bottom) / 2;
        // Two pixels in from the left end, where the bitmap is to be found and the caption's text
        // and sign are not in the way.
        EXPECT_EQ(c.Themed && c.CaptionBitmaps, PixelIs(*render, special->CaptionRect.left + 2, midSpecial, 0x4040C0))
            << "the special caption";
        EXPECT_EQ(c.Themed && c.CaptionBitmaps, PixelIs(*render, normal->CaptionRect.left + 2, midNormal, 0x008080))
            << "the normal caption";
        // The signs: the special group is expanded and not hot (104), the
        // normal one collapsed and hot (103). With caption bitmaps a sign
        // keeps its own size at the rectangle's corner, without them it is
        // stretched over the rectangle.
        const struct {
            const char* Name;
            TRect Sign;
            std::uint32_t Color;
        } signs[] = {{"special", specialSign, 0xFF8000}, {"normal", normalSign, 0xFFFF00}};
        for (const auto& sign : signs) {
            SCOPED_TRACE(sign.Name);
            // Two opposite corners and the middle: in a sign of 22 these are the offsets 1, 11 and
            // 20. All three must have the sign's colour, so a bitmap that covers only part of the
            // rectangle or sits off its corner fails.
            for (const TPoint p : {TPoint{sign.Sign.left + 1, sign.Sign.top + 1},
                                   TPoint{sign.Sign.left + 11, sign.Sign.top + 11},
                                   TPoint{sign.Sign.right - 2, sign.Sign.bottom - 2}})
                EXPECT_EQ(c.Themed, PixelIs(*render, p.x, p.y, sign.Color)) << p.x << ", " << p.y;
        }
        bar->Free();
    }
}

// ---------------------------------------------------------------------------
// The alpha-blended sign
// ---------------------------------------------------------------------------

// A 2 x 2 32-bit bitmap whose every pixel has alpha a and colour bytes s.
std::unique_ptr<TBitmap> SignOf(std::uint8_t a, std::uint8_t s) {
    auto bitmap = std::make_unique<TBitmap>(2, 2, pf32bit);
    // Alpha goes into the high byte and s into the three colour bytes: 128 and 200 give
    // 0x80C8C8C8. The colour is stored as given, not multiplied by the alpha beforehand.
    const std::uint32_t pixel = static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(s) << 16 |
                                static_cast<std::uint32_t>(s) << 8 | s;
    EXPECT_TRUE(WriteBitmapPixels(bitmap.get(), TdxPixels(4, pixel), true));
    return bitmap;
}

std::uint32_t QuadAt(const TDib& dib, int width, int x, int y) {
    const std::string bytes = dib.Bytes();
    std::uint32_t quad = 0;
    // Four bytes a pixel and no padding between rows: with a width of 8 the pixel (3, 2) starts at
    // byte (2 * 8 + 3) * 4 = 76. The bytes are copied out because a string's data need not be read
    // as a 32-bit number directly.
    std::memcpy(&quad, bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4, 4);
    return quad;
}

TEST_F(XPViewsTest, TheSignIsBlendedByItsAlphaAtItsPlaceAndNowhereElse) {
    struct TCase {
        std::uint8_t A, S, D, Result;
    };
    // The results fit ((A * S + (255 - A) * D) >> 8) + 1. For 128, 200, 100 that is (25600 +
    // 12700) >> 8 = 149, plus 1 = 150. The added one turns a fully transparent sign on black into
    // 1 and makes 255 come out as 255, since 65025 >> 8 is 254.
    const TCase cases[] = {{255, 255, 0, 255}, {0, 77, 0, 1}, {0, 200, 0, 1}, {0, 77, 255, 255}, {128, 200, 100, 150}};
    // The sign of 2 by 2 at (3, 2) leaves a margin of 3 columns on the left and right and of 2
    // rows above and below, so a shift or a wrong size in any direction touches pixels that must
    // stay.
    const int w = 8, h = 6, x0 = 3, y0 = 2;
    for (const TCase& c : cases) {
        TDib dib(w, h);
        const std::uint32_t background = 0xFF000000u | c.D << 16 | c.D << 8 | c.D;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixelV(dib.DC(), x, y, RGB(c.D, c.D, c.D));
        // GDI may still hold the pixels in its batch; the bitmap's memory is read directly next,
        // so they have to be written first.
        GdiFlush();
        // Read back and not assumed, because the fourth byte is whatever GDI left there. The check
        // below therefore covers the three colour bytes only, while the comparison after the blend
        // uses the whole value.
        const std::uint32_t outside = QuadAt(dib, w, 0, 0);
        ASSERT_EQ(outside & 0xFFFFFFu, background & 0xFFFFFFu);
        const std::unique_ptr<TBitmap> sign = SignOf(c.A, c.S);
        TdxNavBarXPExplorerBarSignPainter::AlphaBlendBitmap(x0, y0, sign.get(), dib.DC());
        const std::string name = "(" + std::to_string(c.A) + ", " + std::to_string(c.S) + ", " +
                                 std::to_string(c.D) + ")";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t quad = QuadAt(dib, w, x, y);
                const bool inside = x >= x0 && x < x0 + 2 && y >= y0 && y < y0 + 2;
                if (inside) {
                    // The fourth byte of a blended pixel becomes the alpha of the sign, also where
                    // the sign is fully transparent.
                    const std::uint32_t expected =
                        static_cast<std::uint32_t>(c.A) << 24 | c.Result << 16 | c.Result << 8 | c.Result;
                    EXPECT_EQ(quad, expected) << name << " at " << x << ", " << y;
                } else {
                    EXPECT_EQ(quad, outside) << name << " untouched at " << x << ", " << y;
                }
            }
    }
}

TEST_F(XPViewsTest, BlendingASignLeavesNoHandleBehind) {
    TDib dib(30, 30);
    const std::unique_ptr<TBitmap> sign = SignOf(128, 200);
    sign->Canvas();  // the bitmap's own DC, made once
    // The bitmap and the target exist before the count starts, so what is counted comes from the
    // blend alone: a DC or bitmap it made for itself and did not give back.
    EXPECT_EQ(testsupport::HandlesLeftBy(
                  [&] { TdxNavBarXPExplorerBarSignPainter::AlphaBlendBitmap(4, 5, sign.get(), dib.DC()); }),
              0);
}

}  // namespace
