// The base look-and-feel painter: its values, the arrows and buttons drawn
// into 32-bit DIB sections and probed, and the painters unit's routines.
// System colours, the Windows version and the DPI are set through the
// system-facts seam; the button colours are set to distinct values so that
// every probe tells them apart from the white background.
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/graphics/dxGDIPlusClasses.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/skins/dxSkinsCore.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A namespace-scope initialiser runs before the tests start, so the foundation environment is
// registered in time. The bool exists to give that call a place to run; nothing in this file reads
// it.
const bool foundationStarted = testsupport::AddFoundationEnvironment();

using testsupport::HandlesLeftBy;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TRgb;
using testsupport::RgbOf;
using testsupport::Is;
using testsupport::SameRect;

// The channels differ within each colour as well as between the four, so exchanging red and blue
// would change a probe's result. None of them equals the pure red, lime or blue that the tests
// pass in as colours of their own.
constexpr COLORREF FaceRgb = RGB(200, 190, 180);
constexpr COLORREF ShadowRgb = RGB(100, 90, 80);
constexpr COLORREF HighlightRgb = RGB(250, 240, 10);
constexpr COLORREF TextRgb = RGB(10, 20, 160);

::testing::AssertionResult SamePoint(const TPoint& a, const TPoint& b) {
    // An AssertionResult rather than a bool lets a failed EXPECT_TRUE print both points instead of
    // just "false".
    if (a.x == b.x && a.y == b.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}


// Button colours of their own for the lifetime of a test.
struct TButtonColors {
    // A member, so the overrides last as long as the struct itself. The Office palette test also
    // reaches through it to switch themes off on top of these colours.
    TSystemFactsScope facts;
    TButtonColors() {
        // The painters name their colours symbolically, as clBtnFace or clBtnShadow, and these
        // settings decide what the symbols resolve to while drawing. The struct therefore has to
        // be created before the drawing it is meant to influence.
        facts.SetSystemColor(COLOR_BTNFACE, FaceRgb);
        facts.SetSystemColor(COLOR_BTNSHADOW, ShadowRgb);
        facts.SetSystemColor(COLOR_BTNHIGHLIGHT, HighlightRgb);
        facts.SetSystemColor(COLOR_BTNTEXT, TextRgb);
    }
};

// ---------------------------------------------------------------------------
// Base values
// ---------------------------------------------------------------------------

TEST(PainterValues, BaseValuesOfEachFamily) {
    TcxCustomLookAndFeelPainter p;
    // Both values are long long so that integers, booleans, border sets and colours share one
    // table. A boolean answer becomes 0 or 1.
    struct TCase {
        const char* name;
        long long actual, expected;
    };
    // Answers that come back through out parameters are fetched before the table is built, because
    // the table copies plain numbers at the moment it is initialised.
    TPoint filterBox{};
    p.FilterCloseBoxSize(filterBox);
    TSize closeButton{}, commandLink{}, aux{}, plus{};
    p.SmallCloseButtonSize(closeButton);
    p.CommandLinkGlyphSize(commandLink);
    p.AuxBorderSize(0, aux);
    p.PlusButtonSize(plus);
    TRect margins{};
    p.CommandLinkMargins(margins);
    // Colour literals follow the COLORREF layout with red in the low byte: 0xD5FFFF is red 255,
    // green 255, blue 213. System colours are compared as symbols and not as resolved RGB values,
    // so this table needs no system-facts scope.
    const TCase cases[] = {
        {"GroupExpandBoxSize", p.GroupExpandBoxSize(), 15},
        {"SmallExpandBoxSize", p.SmallExpandBoxSize(), 9},
        {"FilterCloseBoxSize.x", filterBox.x, 16},
        {"FilterCloseBoxSize.y", filterBox.y, 14},
        {"SmallCloseButtonSize.cx", closeButton.cx, 14},
        {"SmallCloseButtonSize.cy", closeButton.cy, 15},
        {"CommandLinkGlyphSize.cx", commandLink.cx, 20},
        {"CommandLinkGlyphSize.cy", commandLink.cy, 20},
        {"CommandLinkMargins.top", margins.top, 10},
        {"PlusButtonSize.cx", plus.cx, 15},
        {"AuxBorderSize.cx", aux.cx, 2},
        {"AuxBorderSize.cy", aux.cy, 2},
        {"DefaultControlBorderColor", p.DefaultControlBorderColor(), 0x9D9DA1},
        {"DefaultPaleBackgroundColor", p.DefaultPaleBackgroundColor(), 0xD5FFFF},
        {"StyleId", p.StyleId(), 1},
        {"DefaultTextColor", p.DefaultTextColor(), clBtnText},
        {"DefaultSizeGripAreaColor", p.DefaultSizeGripAreaColor(), clBtnFace},
        {"DefaultRaisedPanelColor", p.DefaultRaisedPanelColor(), clBtnFace},
        {"DefaultShadowColor", p.DefaultShadowColor(), clBtnShadow},
        {"DefaultPanelColor", p.DefaultPanelColor(), clBtnFace},
        {"DefaultHotColor", p.DefaultHotColor(), clHighlight},
        {"DefaultColor48", p.DefaultColor48(), clBtnShadow},
        {"DefaultColor52", p.DefaultColor52(), 0x000000},
        {"DefaultColor58", p.DefaultColor58(), clWindow},
        {"DefaultColor74 0", p.DefaultColor74(0), clWindow},
        {"DefaultColor74 1", p.DefaultColor74(1), 0xFFFFFF},
        {"DefaultColor107 3", p.DefaultColor107(3), clHighlightText},
        {"DefaultColor107 4", p.DefaultColor107(4), clInactiveCaptionText},
        {"DefaultColor107 0", p.DefaultColor107(0), clWindowText},
        {"DefaultColor108 true", p.DefaultColor108(true), clHighlight},
        {"DefaultColor109 false", p.DefaultColor109(false), clBtnText},
        {"HotTextColor false", p.HotTextColor(false), clBtnText},
        {"ButtonGlyphColor disabled", p.ButtonGlyphColor(cxbsDisabled, clRed), clBtnShadow},
        {"ButtonGlyphColor default", p.ButtonGlyphColor(cxbsHot, clDefault), clBtnText},
        {"ButtonGlyphColor given", p.ButtonGlyphColor(cxbsHot, clRed), clRed},
        {"DropArrowColor pressed", p.DropArrowColor(cxbsPressed), clBtnText},
        {"PanelCornerRadius", p.PanelCornerRadius(), 0},
        {"TextColor379", p.TextColor379(), clBtnText},
    };
    // EXPECT rather than ASSERT, so one wrong value does not hide the ones after it; the name is
    // the only thing that tells the rows apart in the output.
    for (const TCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
    // The base has no style name of its own. TNamedPainter further down supplies one in order to
    // test the style details.
    EXPECT_TRUE(p.StyleName().empty());
}

TEST(PainterValues, ValuesByStyleKindAndDirection) {
    TcxCustomLookAndFeelPainter p;
    // Both arrays are indexed by the style number, so their order is part of the expectation:
    // style 2 has a border 4 wide with an indent of 2.
    const int widths[] = {0, 1, 4, 2}, indents[] = {0, 2, 2, 1};
    for (int style = 0; style < 4; ++style) {
        EXPECT_EQ(p.PopupBorderWidth(style), widths[style]) << style;
        EXPECT_EQ(p.PopupBorderIndent(style), indents[style]) << style;
    }
    const int colorOfKind[] = {0, 1, 2, 2, 2, 1, 1};
    for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(p.EditButtonColorOfKind(kind), colorOfKind[kind]) << kind;
    // Styles and kinds beyond the tables answer 0 instead of reading past them.
    EXPECT_EQ(p.PopupBorderWidth(4), 0);
    // The lower end is tried here with -1. The calls around it use 4 for the styles and 7 for the
    // kinds, the first numbers past tables of four and seven entries.
    EXPECT_EQ(p.PopupBorderIndent(-1), 0);
    EXPECT_EQ(p.EditButtonColorOfKind(7), 0);

    // The two directions mirror each other. The previous button has its 2 on the right, {0, 6, 2,
    // 6}, and the next button has it on the left, {2, 6, 0, 6}; the top and bottom stay at 6.
    for (const bool isNext : {false, true}) {
        TRect borders{};
        bool hasTextArea = false;
        TSize arrow{};
        p.NavigationButtonSizes(isNext, borders, hasTextArea, arrow);
        EXPECT_TRUE(SameRect(borders, isNext ? TRect{2, 6, 0, 6} : TRect{0, 6, 2, 6})) << isNext;
        EXPECT_TRUE(hasTextArea);
        EXPECT_EQ(arrow.cx, 7);
        EXPECT_EQ(arrow.cy, 7);
        // A disabled button ignores the colour it is given and uses the shadow colour, while a hot
        // one keeps the caller's red.
        EXPECT_EQ(p.NavigationButtonTextColor(isNext, cxbsDisabled, clRed), clBtnShadow);
        EXPECT_EQ(p.NavigationButtonTextColor(isNext, cxbsHot, clRed), clRed);
    }

    // The edit button's minimum starts at 1 x 1 because its expected answer is zero: starting from
    // zero would not show whether the call wrote anything.
    TSize clock{}, editMin{1, 1};
    p.ClockFaceSize(clock);
    p.EditButtonMinSize(editMin);
    TRect progress{};
    p.ProgressBarOffsets(progress);
    EXPECT_EQ(clock.cx, 130);
    EXPECT_EQ(clock.cy, 130);
    EXPECT_EQ(editMin.cx, 0);
    EXPECT_EQ(editMin.cy, 0);
    EXPECT_TRUE(SameRect(progress, TRect{2, 2, 2, 2}));
    EXPECT_EQ(p.ScreenTipSeparatorHeight(), 3);
    EXPECT_EQ(p.ContainerBorderColor(true), clBtnText);
    EXPECT_EQ(p.WindowContentTextColor(), clBtnText);
    EXPECT_EQ(p.PopupBorderColor(), clDefault);
    EXPECT_TRUE(p.PopupHasShadow());
}

TEST(PainterValues, FilterSizesAndPanel) {
    TcxCustomLookAndFeelPainter p;
    TPoint activate{}, drop{};
    TSize smartTag{};
    p.FilterActivateBoxSize(activate);
    p.FilterSmartTagSize(smartTag);
    EXPECT_TRUE(SamePoint(activate, TPoint{13, 13}));
    EXPECT_EQ(smartTag.cx, 10);
    EXPECT_EQ(smartTag.cy, 10);
    TSystemFactsScope facts;
    // The touch minimum depends on the DPI, so it is pinned before the drop button is measured.
    // The same call then answers 15 without touch mode and 27 with it, 27 being the minimum that
    // TouchMinimumSize expects at 96 DPI. The zero in y stays zero, as that test also expects of
    // empty sizes.
    facts.SetScreenDPI(96);
    p.FilterDropButtonSize(drop);
    EXPECT_TRUE(SamePoint(drop, TPoint{15, 0}));
    LookAndFeelTouchMode = true;
    p.FilterDropButtonSize(drop);
    // The touch flag is a plain global outside the system-facts scope, so it is put back by hand
    // right after the call. Left on, it would enlarge sizes measured by later tests.
    LookAndFeelTouchMode = false;
    EXPECT_TRUE(SamePoint(drop, TPoint{27, 0}));
    // The panel fills like the background: a colour unless transparent.
    TCanvasOnDib c(20, 10);
    // The two halves of one bitmap receive the same colour and differ only in the last argument.
    // The opaque half turns red at (5, 5), and the transparent half is still white at (15, 5).
    p.FillFilterPanel(&c.canvas, TRect{0, 0, 10, 10}, nullptr, clRed, false);
    p.FillFilterPanel(&c.canvas, TRect{10, 0, 20, 10}, nullptr, clRed, true);
    EXPECT_TRUE(Is(c.dib.At(5, 5), RGB(255, 0, 0)));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(15, 5)));
}

// Names a colour the base does not use here, clBtnShadow being its own answer. Red in the bitmap
// thus proves that DrawFooterSeparator asks the virtual method instead of fixing the colour
// itself.
struct TSeparatorPainter : TcxCustomLookAndFeelPainter {
    TColor FooterSeparatorColor() override { return clRed; }
};

TEST(PainterValues, FooterValuesAndSeparator) {
    TcxCustomLookAndFeelPainter p;
    EXPECT_EQ(p.FooterBorders(), cxBordersAll);
    EXPECT_EQ(p.FooterFrameWidth(), 0);
    EXPECT_EQ(p.FooterCellSpacing(), 0);
    EXPECT_TRUE(p.FooterCellsDrawnFirst());
    EXPECT_EQ(p.FooterSeparatorColor(), clBtnShadow);
    EXPECT_EQ(p.FooterSeparatorSize(), 1);
    // The separator fills with the colour the painter names.
    TSeparatorPainter red;
    TCanvasOnDib c(10, 4);
    // The right and bottom edges are exclusive: a rectangle from 0 to 2 fills rows 0 and 1, so the
    // probe in row 1 is red and the one in row 2 is still white.
    red.DrawFooterSeparator(&c.canvas, TRect{0, 0, 10, 2});
    EXPECT_TRUE(Is(c.dib.At(5, 1), RGB(255, 0, 0)));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(5, 2)));
}

TEST(PainterValues, HintAndWindowFills) {
    TcxCustomLookAndFeelPainter p;
    TSystemFactsScope facts;
    // The hint background gets a colour different from the button face, so the strip filled
    // through clDefault cannot be confused with the window-content strip.
    facts.SetSystemColor(COLOR_INFOBK, RGB(250, 250, 200));
    facts.SetSystemColor(COLOR_BTNFACE, FaceRgb);
    TCanvasOnDib c(30, 10);
    // Three strips share one bitmap. clDefault resolves to the system's hint background, an
    // explicit red is used as it stands, and the window content takes the button face. The last
    // strip stops at 29, which leaves column 29 white as proof that the fill kept to its
    // rectangle.
    p.FillHintBackground(&c.canvas, TRect{0, 0, 10, 10}, clDefault);
    p.FillHintBackground(&c.canvas, TRect{10, 0, 20, 10}, clRed);
    p.FillWindowContent(&c.canvas, TRect{20, 0, 29, 10});
    EXPECT_TRUE(Is(c.dib.At(5, 5), RGB(250, 250, 200)));
    EXPECT_TRUE(Is(c.dib.At(15, 5), RGB(255, 0, 0)));
    EXPECT_TRUE(Is(c.dib.At(25, 5), FaceRgb));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(29, 5)));
}

TEST(PainterValues, HotTrackTextColorFollowsTheWindowsVersion) {
    TcxCustomLookAndFeelPainter p;
    {
        // The inner block ends the scope for version 6.0 before the second one sets 5.1, so the
        // two settings do not overlap.
        TSystemFactsScope facts;
        facts.SetWindowsVersion(6, 0);
        // With red in the low byte, 0xCC6600 is red 0, green 102, blue 204. HotTextColor(true) is
        // expected to give the same colour, whereas HotTextColor(false) gives clBtnText in the
        // value table above. Under 5.1 the hot-track colour is the symbolic clHighlightText
        // instead.
        EXPECT_EQ(p.HotTrackTextColor(), static_cast<TColor>(0xCC6600));
        EXPECT_EQ(p.HotTextColor(true), static_cast<TColor>(0xCC6600));
    }
    TSystemFactsScope facts;
    facts.SetWindowsVersion(5, 1);
    EXPECT_EQ(p.HotTrackTextColor(), clHighlightText);
}

TEST(PainterValues, GroupButtonContentOffsetsAndButtonFocusBounds) {
    TcxCustomLookAndFeelPainter p;
    {
        TSystemFactsScope facts;
        // The DPI is fixed so that the expected offset of 3 on each side does not depend on the
        // screen of the machine running the test.
        facts.SetScreenDPI(96);
        TRect offsets{};
        p.GroupButtonContentOffsets(true, false, offsets);
        EXPECT_TRUE(SameRect(offsets, TRect{3, 3, 3, 3}));
    }
    TRect focus{};
    // The focus rectangle lies 4 pixels inside the button. At a height of 10 that leaves rows 4 to
    // 6. At a height of 8, as in the second call, top and bottom would both be 4 and nothing would
    // remain, so the whole button rectangle is returned.
    p.ButtonFocusBounds(nullptr, TRect{0, 0, 20, 10}, focus);
    EXPECT_TRUE(SameRect(focus, TRect{4, 4, 16, 6}));
    p.ButtonFocusBounds(nullptr, TRect{0, 0, 20, 8}, focus);
    EXPECT_TRUE(SameRect(focus, TRect{0, 0, 20, 8}));
}

// ---------------------------------------------------------------------------
// Arrows
// ---------------------------------------------------------------------------

TEST(PainterArrows, ComputeArrowPoints) {
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        TRect rect;
        TcxArrowDirection direction;
        // When set, the arrow is laid out in the centred square of the rectangle instead of the
        // rectangle itself.
        bool proportional;
        TPoint expected[3];
    };
    // The apex is the middle point in each direction, and the other two are the ends of the base.
    // A 16 x 16 rectangle gives size 4, whose base spans 2 * (4 - 1) = 6 pixels and whose depth is
    // 3: from (10, 6) over (7, 9) to (4, 6). The proportional 20 x 10 case and the plain (5, 0,
    // 15, 10) case must agree, which shows that trimming to the square happens before the points
    // are computed.
    const TCase cases[] = {
        {{0, 0, 16, 16}, adUp, false, {{4, 9}, {7, 6}, {10, 9}}},
        {{0, 0, 16, 16}, adDown, false, {{10, 6}, {7, 9}, {4, 6}}},
        {{0, 0, 16, 16}, adLeft, false, {{9, 11}, {6, 8}, {9, 5}}},
        {{0, 0, 16, 16}, adRight, false, {{6, 5}, {9, 8}, {6, 11}}},
        // 20 x 10 proportional is (5, 0, 15, 10) first.
        {{0, 0, 20, 10}, adDown, true, {{11, 4}, {9, 6}, {7, 4}}},
        {{5, 0, 15, 10}, adDown, false, {{11, 4}, {9, 6}, {7, 4}}},
        {{0, 0, 10, 20}, adRight, true, {{3, 8}, {5, 10}, {3, 12}}},
    };
    for (const TCase& c : cases) {
        TcxArrowPoints points{};
        // Size is both input and output. Zero asks the painter to derive it from the rectangle, so
        // it has to be reset for each case; a value left from the previous row would be taken as
        // an explicit size.
        int size = 0;
        p.ComputeArrowPoints(c.rect, points, c.direction, c.proportional, size);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(SamePoint(points[i], c.expected[i])) << "direction " << c.direction << " point " << i;
    }
    TcxArrowPoints points{};
    int size = 0;
    p.ComputeArrowPoints(TRect{0, 0, 16, 16}, points, adDown, false, size);
    // The derived size is handed back to the caller: 4 for a 16 x 16 rectangle.
    EXPECT_EQ(size, 4);
    // An explicit size is kept whatever the rectangle.
    size = 2;
    p.ComputeArrowPoints(TRect{0, 0, 40, 40}, points, adDown, false, size);
    EXPECT_EQ(size, 2);
    // Size 2 gives a base of 2 * (2 - 1) = 2 pixels and a depth of 1, even though the rectangle is
    // 40 x 40.
    EXPECT_EQ(points[0].x - points[2].x, 2);
    EXPECT_EQ(points[1].y - points[2].y, 1);
}

TEST(PainterArrows, PaintArrowAndTriangleColourExactlyTheirPixels) {
    TcxCustomLookAndFeelPainter p;
    {
        TCanvasOnDib c(16, 16);
        // This is the 16 x 16 downward arrow of the previous test. Its three corners must be
        // coloured, and the pixels just outside them, left and right of the base and below the
        // apex, must stay white.
        p.PaintArrow(&c.canvas, TRect{0, 0, 16, 16}, clRed, adDown);
        for (const TPoint on : {TPoint{4, 6}, TPoint{10, 6}, TPoint{7, 9}})
            EXPECT_TRUE(Is(c.dib.At(on.x, on.y), RGB(255, 0, 0))) << on.x << "," << on.y;
        for (const TPoint off : {TPoint{3, 6}, TPoint{11, 6}, TPoint{7, 10}})
            EXPECT_TRUE(testsupport::IsWhite(c.dib.At(off.x, off.y))) << off.x << "," << off.y;
    }
    TCanvasOnDib c(10, 10);
    p.DrawButtonTriangle(&c.canvas, TRect{0, 0, 10, 10}, clRed);
    // Comparing the probe with the range condition checks both sides at once: columns 2 to 6 of
    // row 4 are red and the others are not. The triangle then narrows over three rows to its apex
    // at (4, 6).
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Is(c.dib.At(x, 4), RGB(255, 0, 0)), x >= 2 && x <= 6) << x;
    EXPECT_TRUE(Is(c.dib.At(4, 6), RGB(255, 0, 0)));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(4, 7)));
}

TEST(PainterArrows, DisabledScrollArrowIsEmbossed) {
    TButtonColors colors;
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(16, 16);
    // A disabled arrow is drawn twice, the highlight copy one pixel right and down of the shadow
    // copy. The shadow apex (7, 9) becomes (8, 10) and the base end (10, 6) becomes (11, 7). Pixel
    // (7, 9) also lies on the left edge of the highlight copy, so finding shadow there shows that
    // the shadow copy ends up on top.
    p.DrawScrollArrow(&c.canvas, TRect{0, 0, 16, 16}, adDown, cxbsDisabled);
    EXPECT_TRUE(Is(c.dib.At(7, 9), ShadowRgb));
    EXPECT_TRUE(Is(c.dib.At(4, 6), ShadowRgb));
    EXPECT_TRUE(Is(c.dib.At(8, 10), HighlightRgb));
    EXPECT_TRUE(Is(c.dib.At(11, 7), HighlightRgb));

    TCanvasOnDib enabled(16, 16);
    p.DrawScrollArrow(&enabled.canvas, TRect{0, 0, 16, 16}, adDown, cxbsNormal);
    EXPECT_TRUE(Is(enabled.dib.At(7, 9), TextRgb));
    // The place where the highlight apex would fall stays white, so an enabled arrow has one copy
    // only.
    EXPECT_TRUE(testsupport::IsWhite(enabled.dib.At(8, 10)));
}

// ---------------------------------------------------------------------------
// Small and zoom buttons
// ---------------------------------------------------------------------------

TEST(PainterButtons, FilterCloseBoxDrawsATwoPixelCross) {
    TButtonColors colors;
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(16, 14);
    // The bitmap has the size FilterCloseBoxSize answers, 16 x 14. The cross covers columns 4 to
    // 11 and rows 3 to 9. One diagonal starts with the pair (4, 3) and (5, 3) and moves one column
    // per row, which puts its last pair at (10, 9) and (11, 9).
    p.DrawFilterCloseBox(&c.canvas, TRect{0, 0, 16, 14}, cxbsNormal);
    for (const TPoint on : {TPoint{4, 3}, TPoint{11, 9}, TPoint{4, 9}, TPoint{11, 3}, TPoint{5, 3}})
        EXPECT_TRUE(Is(c.dib.At(on.x, on.y), TextRgb)) << on.x << "," << on.y;
    for (const TPoint off : {TPoint{3, 3}, TPoint{12, 10}, TPoint{0, 0}})
        EXPECT_TRUE(Is(c.dib.At(off.x, off.y), FaceRgb)) << off.x << "," << off.y;
}

TEST(PainterButtons, MinusAndPlusStrokes) {
    TButtonColors colors;
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib minus(15, 15), plus(15, 15);
    p.DrawMinusButton(&minus.canvas, TRect{0, 0, 15, 15}, cxbsNormal);
    p.DrawPlusButton(&plus.canvas, TRect{0, 0, 15, 15}, cxbsNormal);
    for (int i = 0; i < 15; ++i) {
        // The strokes are nine pixels long, from 3 to 11, centred on pixel 7 of the 15 x 15
        // button.
        const bool inStroke = i >= 3 && i <= 11;
        EXPECT_EQ(Is(minus.dib.At(i, 7), TextRgb), inStroke) << i;
        EXPECT_EQ(Is(plus.dib.At(i, 7), TextRgb), inStroke) << i;
        EXPECT_EQ(Is(plus.dib.At(7, i), TextRgb), inStroke) << i;
        // Pixel (7, 7) belongs to the horizontal stroke of the minus as well. It is left out when
        // checking that the minus has no vertical stroke.
        if (i != 7) {
            EXPECT_FALSE(Is(minus.dib.At(7, i), TextRgb)) << i;
        }
    }
    EXPECT_TRUE(Is(minus.dib.At(1, 1), FaceRgb));
    TCanvasOnDib disabled(15, 15);
    p.DrawMinusButton(&disabled.canvas, TRect{0, 0, 15, 15}, cxbsDisabled);
    // A disabled stroke changes colour only; unlike the scroll arrow it is probed for the shadow
    // colour alone.
    EXPECT_TRUE(Is(disabled.dib.At(7, 7), ShadowRgb));
}

// ---------------------------------------------------------------------------
// The names reach the base rules
// ---------------------------------------------------------------------------

struct TRaisedPanelPainter : TcxCustomLookAndFeelPainter {
    TColor DefaultRaisedPanelColor() override { return clRed; }
};
// DrawButton is expected to take its fill from ButtonFaceColor, so overriding that one method is
// enough to recolour the whole face.
struct TFacePainter : TcxCustomLookAndFeelPainter {
    TColor ButtonFaceColor(TcxButtonState) override { return clLime; }
};
struct TRoundPainter : TcxCustomLookAndFeelPainter {
    // The base answers 0, which gives square corners. Ten is large enough for the corner pixel to
    // fall clearly outside the curve.
    int PanelCornerRadius() override { return 10; }
};
struct TShiftPainter : TcxCustomLookAndFeelPainter {
    // Used by the pressed-text test below, where the caption must move one pixel right and down.
    int ButtonPressedShift() override { return 1; }
};

TEST(PainterWiring, OverriddenNamesChangeTheDrawing) {
    TButtonColors colors;
    {
        TRaisedPanelPainter p;
        TCanvasOnDib c(20, 20);
        TRect r{0, 0, 20, 20};
        // The rectangle is passed by reference and comes back reduced by the border: {0, 0, 20,
        // 20} becomes {1, 1, 19, 19}. Callers can go on drawing inside it, but one that still
        // needs the outer bounds has to keep a copy.
        p.DrawRaisedPanel(&c.canvas, r);
        EXPECT_TRUE(Is(c.dib.At(10, 10), RGB(255, 0, 0)));
        EXPECT_TRUE(SameRect(r, TRect{1, 1, 19, 19}));
    }
    {
        TFacePainter p;
        TCanvasOnDib c(20, 20);
        p.DrawButton(&c.canvas, TRect{0, 0, 20, 20}, L"", cxbsNormal);
        EXPECT_TRUE(Is(c.dib.At(10, 10), RGB(0, 255, 0)));
    }
    for (const bool round : {false, true}) {
        TRoundPainter roundPainter;
        TcxCustomLookAndFeelPainter plain;
        // The call goes through a base reference, so the same code runs for both painters and only
        // the virtual radius differs.
        TcxCustomLookAndFeelPainter& p = round ? roundPainter : plain;
        TCanvasOnDib c(30, 20);
        // The outline takes the pen the canvas already has, so the colour must be set before the
        // call. With radius 0 the corner (0, 0) is part of the red outline. With radius 10 it lies
        // outside the curve and shows the face colour rather than the bitmap's white, so the fill
        // reaches the corners too.
        c.canvas.GetPen()->SetColor(clRed);
        p.DrawRoundedPanel(&c.canvas, TRect{0, 0, 30, 20});
        EXPECT_TRUE(Is(c.dib.At(0, 0), round ? FaceRgb : RGB(255, 0, 0))) << round;
        EXPECT_TRUE(Is(c.dib.At(15, 0), RGB(255, 0, 0))) << round;
        EXPECT_TRUE(Is(c.dib.At(15, 10), FaceRgb)) << round;
    }
}

// ---------------------------------------------------------------------------
// Buttons with text
// ---------------------------------------------------------------------------

// The pixels of a rectangle as bytes, for comparing two drawings.
std::string Pixels(const testsupport::TDib& dib, int width, int height) {
    // Three bytes per pixel, row after row from the top left. The caller's width and height choose
    // the area, so two strings are comparable only when both were taken with the same dimensions.
    std::string bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TRgb p = dib.At(x, y);
            bytes += static_cast<char>(p.r);
            bytes += static_cast<char>(p.g);
            bytes += static_cast<char>(p.b);
        }
    return bytes;
}

TEST(PainterButtons, DrawButtonTextLandsWhereTheAdjustedRectanglePutsIt) {
    TButtonColors colors;
    struct TCase {
        int height;
        TRect textRect;  // the rectangle the text is laid out in
        bool wordWrap;
    };
    // The text rectangle is not simply the button's. At a height of 23 it loses its last row and
    // ends at 22. At a height of 17 it keeps its height but moves up by one, from -1 to 16. The
    // third row repeats the first with word wrap, which changes the flags and not the rectangle.
    const TCase cases[] = {
        {23, {0, 0, 40, 22}, false},
        {17, {0, -1, 40, 16}, false},
        {23, {0, 0, 40, 22}, true},
    };
    TcxCustomLookAndFeelPainter p;
    for (const TCase& tc : cases) {
        TCanvasOnDib button(40, tc.height), direct(40, tc.height);
        p.DrawButton(&button.canvas, TRect{0, 0, 40, tc.height}, L"&Ab", cxbsNormal, false, clDefault, clDefault,
                     tc.wordWrap);
        // The expected picture is built by hand with canvas calls: the face first, then the
        // caption over it. Comparing whole bitmaps avoids any assumption about the shape of the
        // letters in the font.
        direct.canvas.FillRect(TRect{0, 0, 40, tc.height}, clBtnFace);
        direct.canvas.GetFont()->SetColor(clBtnText);
        // A clear brush keeps the text output from painting a background box behind the letters.
        direct.canvas.GetBrush()->SetStyle(bsClear);
        // The prefix flag makes the ampersand mark the following letter instead of being drawn.
        // Word break and single line exclude each other, so the case picks one of them.
        const TcxTextFlags flags = tfHCenter | tfVCenter | tfShowPrefix | (tc.wordWrap ? tfWordBreak : tfSingleLine);
        direct.canvas.DrawText(L"&Ab", tc.textRect, flags);
        EXPECT_EQ(Pixels(button.dib, 40, tc.height), Pixels(direct.dib, 40, tc.height)) << tc.height;
        TCanvasOnDib face(40, tc.height);
        face.canvas.FillRect(TRect{0, 0, 40, tc.height}, clBtnFace);
        // Guards the comparison above: two bitmaps without any text would also match each other,
        // so the button must differ from a plain face.
        EXPECT_NE(Pixels(button.dib, 40, tc.height), Pixels(face.dib, 40, tc.height));
    }
}

TEST(PainterButtons, PressedShiftMovesTheTextAndDisabledTextIsEmbossed) {
    TButtonColors colors;
    TShiftPainter p;
    TCanvasOnDib normal(40, 24), pressed(40, 24), shiftedBack(40, 24), disabled(40, 24);
    p.DrawButton(&normal.canvas, TRect{0, 0, 40, 24}, L"Ab", cxbsNormal, false);
    p.DrawButton(&pressed.canvas, TRect{0, 0, 40, 24}, L"Ab", cxbsPressed, false);
    // The pressed drawing moved back by (1, 1) matches the normal one.
    BitBlt(shiftedBack.dib.DC(), 0, 0, 39, 23, pressed.dib.DC(), 1, 1, SRCCOPY);
    EXPECT_EQ(Pixels(shiftedBack.dib, 39, 23), Pixels(normal.dib, 39, 23));
    // Without this check a painter that ignored the shift could go unnoticed wherever the
    // comparison above happened to see uniform face colour.
    EXPECT_NE(Pixels(pressed.dib, 40, 24), Pixels(normal.dib, 40, 24));

    p.DrawButton(&disabled.canvas, TRect{0, 0, 40, 24}, L"Ab", cxbsDisabled, false);
    // The position of the letters depends on the font, so the whole bitmap is scanned for the
    // colours. An embossed caption contains both highlight and shadow and no pixel of the normal
    // text colour.
    bool highlight = false, shadow = false, text = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            highlight |= Is(disabled.dib.At(x, y), HighlightRgb);
            shadow |= Is(disabled.dib.At(x, y), ShadowRgb);
            text |= Is(disabled.dib.At(x, y), TextRgb);
        }
    EXPECT_TRUE(highlight);
    EXPECT_TRUE(shadow);
    EXPECT_FALSE(text);
}

TEST(PainterButtons, HotAndToggleFaces) {
    TButtonColors colors;
    TcxCustomLookAndFeelPainter p;
    for (const TcxButtonState state : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
        TCanvasOnDib hot(10, 10), toggle(10, 10);
        p.DrawHotButtonFace(&hot.canvas, TRect{0, 0, 10, 10}, state, false, false);
        // A hot-style face stays invisible in the default and disabled states. The other three
        // states fill it, and the bitmap is still white wherever nothing was drawn.
        const bool drawn = state != cxbsDefault && state != cxbsDisabled;
        EXPECT_EQ(Is(hot.dib.At(5, 5), FaceRgb), drawn) << state;
        EXPECT_EQ(testsupport::IsWhite(hot.dib.At(5, 5)), !drawn) << state;
        // The toggle face, called here with true, is expected in all five states, including the
        // two where the hot face is left out.
        p.DrawToggleButtonFace(&toggle.canvas, TRect{0, 0, 10, 10}, true, state);
        EXPECT_TRUE(Is(toggle.dib.At(5, 5), FaceRgb)) << state;
    }
}

// ---------------------------------------------------------------------------
// Unit routines
// ---------------------------------------------------------------------------

TEST(PainterUnit, Polygons) {
    TPoint diamond[4];
    BuildDiamondPolygon(TRect{0, 0, 9, 12}, diamond);
    // The points run left, top, right, bottom. The rectangle is 9 wide, so the diamond takes a
    // half-width of 4 and the centre (4, 5), and reaches from row 1 to row 9 rather than over the
    // full height of 12. The 10 x 10 case that follows gives a half-width of 5 and fills its
    // rectangle.
    const TPoint expectedDiamond[4] = {{0, 5}, {4, 1}, {8, 5}, {4, 9}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(SamePoint(diamond[i], expectedDiamond[i])) << i;
    BuildDiamondPolygon(TRect{10, 0, 20, 10}, diamond);
    const TPoint square[4] = {{10, 5}, {15, 0}, {20, 5}, {15, 10}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(SamePoint(diamond[i], square[i])) << i;

    TPoint notch[6];
    BuildNotchPolygon(TRect{0, 0, 20, 10}, notch);
    // The right side is the last column inside the rectangle, 19. The middle row is 5 and the arms
    // are 3 high, from row 2 to row 8. The inner points lie 3 columns in, at 3 and 16, which makes
    // the slanted edges run at 45 degrees.
    const TPoint expectedNotch[6] = {{0, 2}, {19, 2}, {19, 8}, {16, 5}, {3, 5}, {0, 8}};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(SamePoint(notch[i], expectedNotch[i])) << i;
}

TEST(PainterUnit, TouchMinimumSize) {
    struct TCase {
        bool touch;
        int dpi, size, expected;
    };
    // The minimum is 27 pixels at 96 DPI. At 144 DPI it is 27 * 1.5 = 40.5, rounded up to 41. A
    // size of 30 is already large enough and is kept, and zero and negative sizes pass through
    // unchanged even in touch mode.
    const TCase cases[] = {
        {false, 96, 10, 10}, {false, 144, 10, 10}, {true, 96, 10, 27}, {true, 144, 10, 41},
        {true, 96, 30, 30},  {true, 96, 0, 0},     {true, 96, -5, -5},
    };
    for (const TCase& c : cases) {
        // A fresh scope in each pass keeps one case's DPI from leaking into the next.
        TSystemFactsScope facts;
        facts.SetScreenDPI(c.dpi);
        LookAndFeelTouchMode = c.touch;
        int size = c.size;
        ApplyTouchMinSize(size);
        EXPECT_EQ(size, c.expected) << c.touch << " " << c.dpi << " " << c.size;
        // Width and height are raised independently. The fixed height of 12 becomes 27 or 41 in
        // touch mode even in the rows where the width is zero, negative or already large enough.
        TSize both{c.size, 12};
        ApplyTouchMinSizeXY(both);
        EXPECT_EQ(both.cx, c.expected);
        EXPECT_EQ(both.cy, c.touch ? (c.dpi == 96 ? 27 : 41) : 12);
    }
    LookAndFeelTouchMode = false;
}

// Measured by the unit's start, and again by a direct call.
TEST(PainterUnit, CheckBoxCellIsAQuarterByAThirdOfTheSystemBitmap) {
    // A null instance asks Windows for one of its own stock bitmaps. The expected cell size is
    // taken from that bitmap at run time, so the test does not depend on a particular Windows
    // theme or version.
    HBITMAP bitmap = LoadBitmapW(nullptr, MAKEINTRESOURCEW(32759));  // OBM_CHECKBOXES
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    // GetObjectW has already copied the dimensions into info, so the bitmap can be released here
    // and its size still used below.
    DeleteObject(bitmap);
    // Zero dimensions would let the comparisons below pass without proving anything, so the test
    // stops here in that case.
    ASSERT_GT(info.bmWidth / 4, 0);
    EXPECT_EQ(CheckBoxCellSize.cx, info.bmWidth / 4);
    EXPECT_EQ(CheckBoxCellSize.cy, info.bmHeight / 3);
    // Cleared first, so that a correct size afterwards can only come from the direct call. The
    // measured value is the same as before, which leaves the global as the other tests expect it.
    CheckBoxCellSize = TSize{0, 0};
    MeasureCheckBoxGlyph();
    EXPECT_EQ(CheckBoxCellSize.cx, info.bmWidth / 4);
    EXPECT_EQ(CheckBoxCellSize.cy, info.bmHeight / 3);
    TcxCustomLookAndFeelPainter p;
    TSize size{};
    p.CheckBoxSize(size);
    EXPECT_EQ(size.cx, info.bmWidth / 4);
    EXPECT_EQ(size.cy, info.bmHeight / 3);
    EXPECT_EQ(p.CheckBoxBorderSize(), 2);
}

// The check-button area is the check box raised to the touch minimum.
TEST(PainterUnit, CheckButtonAreaFollowsTouchMode) {
    TcxCustomLookAndFeelPainter p;
    TSystemFactsScope facts;
    facts.SetScreenDPI(96);
    // CheckBoxCellSize is a global shared by the whole program, so the measured value is kept and
    // restored once the two queries are done.
    const TSize saved = CheckBoxCellSize;
    // A known cell with unequal sides: a painter that swapped width and height would answer 12 x
    // 13. Both sides are also below 27, so touch mode has to raise each of them.
    CheckBoxCellSize = TSize{13, 12};
    TSize area{};
    p.CheckButtonAreaSize(area);
    EXPECT_EQ(area.cx, 13);
    EXPECT_EQ(area.cy, 12);
    LookAndFeelTouchMode = true;
    p.CheckButtonAreaSize(area);
    // Both globals are put back before the results are checked, so the later expectations run with
    // the normal state already restored.
    LookAndFeelTouchMode = false;
    CheckBoxCellSize = saved;
    EXPECT_EQ(area.cx, 27);
    EXPECT_EQ(area.cy, 27);
}

TEST(PainterUnit, EllipseInRectStaysInsideItsRectangle) {
    TCanvasOnDib c(12, 10);
    // The routine receives only the native canvas and a rectangle, so its colours come from the
    // pen and brush set here. With both red, outline and fill cannot be told apart, and just the
    // extent of the shape is tested.
    c.canvas.GetPen()->SetColor(clRed);
    c.canvas.SetBrushColor(clRed);
    DrawEllipseInRect(c.canvas.NativeCanvas(), TRect{1, 1, 11, 9});
    EXPECT_TRUE(Is(c.dib.At(6, 5), RGB(255, 0, 0)));
    // (1, 1) is inside the rectangle but outside the curve, so white here shows that an ellipse
    // and not a rectangle was filled. Column 11 is the first one to the right of the rectangle and
    // must be white in each row.
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(1, 1)));
    for (int y = 0; y < 10; ++y) EXPECT_TRUE(testsupport::IsWhite(c.dib.At(11, y))) << y;
}

// ---------------------------------------------------------------------------
// The remaining families: values, forwarding slots and plain fills
// ---------------------------------------------------------------------------

TEST(PainterValues, BaseValuesOfTheRemainingFamilies) {
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        const char* name;
        long long actual, expected;
    };
    // These are the answers of the base without overrides. TForwardingPainter later changes some
    // of them, such as IsHeaderHotTrack and GroupBoxCaptionColor, to show which entries are
    // computed from others: IsHotTrack176 is 1 here and follows the override there.
    const TCase cases[] = {
        {"ExpandButtonDrawnFirst", p.ExpandButtonDrawnFirst(), 1},
        {"ButtonsHotTrack", p.ButtonsHotTrack(), 0},
        {"HeaderSides", p.HeaderSides(bLeft), cxBordersAll},
        {"HeaderFrameWidth", p.HeaderFrameWidth(), 0},
        {"IsHeaderHotTrack", p.IsHeaderHotTrack(), 1},
        {"SectionFrameWidth", p.SectionFrameWidth(cxbsPressed), 1},
        {"IsHeaderHotTrackThemed", p.IsHeaderHotTrackThemed(), 0},
        {"UltraFlatStyleQuery", p.UltraFlatStyleQuery(), 0},
        {"DefaultColor173 true", p.DefaultColor173(true), clWindow},
        {"IsHotTrack176", p.IsHotTrack176(), 1},
        {"DefaultColor177", p.DefaultColor177(), clBtnShadow},
        {"DefaultColor178", p.DefaultColor178(), clBtnFace},
        {"CellOffset", p.CellOffset(), 0},
        {"ChartBorderSize", p.ChartBorderSize(), 1},
        {"DrawsTabsItself", p.DrawsTabsItself(true), 0},
        {"TabsHotTrack", p.TabsHotTrack(false), 0},
        {"TabFrameWidth", p.TabFrameWidth(true), 0},
        {"IndicatorHotTrack", p.IndicatorHotTrack(), 1},
        {"ScrollBarMinimalThumbSize vertical", p.ScrollBarMinimalThumbSize(true), 8},
        {"ScrollBarMinimalThumbSize horizontal", p.ScrollBarMinimalThumbSize(false), 8},
        {"UltraFlatBorderQuery", p.UltraFlatBorderQuery(), 0},
        {"AuxBorderWidth", p.AuxBorderWidth(), 0},
        {"ProgressBarTextColor", p.ProgressBarTextColor(), clWindowText},
        {"ProgressBarTextColorFor overlapped", p.ProgressBarTextColorFor(true), clDefault},
        {"ProgressBarTextColorFor normal", p.ProgressBarTextColorFor(false), clWindowText},
        {"GroupBoxCaptionTail", p.GroupBoxCaptionTail(2), 0},
        {"GroupBoxCaptionColor enabled", p.GroupBoxCaptionColor(true, 1), clWindowText},
        {"GroupBoxCaptionColor disabled", p.GroupBoxCaptionColor(false, 1), clBtnShadow},
        {"GroupBoxCaptionOverBorder", p.GroupBoxCaptionOverBorder(3), 1},
        {"GroupBoxTransparent", p.GroupBoxTransparent(true, 0), 0},
        {"PanelCaptionColor", p.PanelCaptionColor(), clWindowText},
        {"DefaultColor328", p.DefaultColor328(), clDefault},
        {"Value329", p.Value329(), 0},
        {"SplitterInnerColor", p.SplitterInnerColor(true), 0xFFFFFF},
        {"SplitterOuterColor", p.SplitterOuterColor(false), clBtnShadow},
        {"PanelBackgroundColor", p.PanelBackgroundColor(), clBtnFace},
        {"DefaultSecondaryFaceColor", p.DefaultSecondaryFaceColor(), clBtnFace},
        {"DefaultColor343", p.DefaultColor343(), clBtnFace},
        {"GroupButtonSeparatorSize", p.GroupButtonSeparatorSize(), 2},
        {"Value349", p.Value349(), 0},
        {"ListPopupBorderSize", p.ListPopupBorderSize(), 3},
        {"ListPopupItemTextColor selected", p.ListPopupItemTextColor(true), clHighlightText},
        {"ListPopupItemTextColor", p.ListPopupItemTextColor(false), clMenuText},
        {"DefaultColor385", p.DefaultColor385(), clDefault},
        {"DefaultColor386", p.DefaultColor386(), clWindowText},
        {"DefaultColor387", p.DefaultColor387(), clGrayText},
        {"DefaultColor388", p.DefaultColor388(), clBtnShadow},
        {"Value391", p.Value391(), 0},
        {"DefaultColor394", p.DefaultColor394(), 0xE2E4E6},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Rectangles, sizes and points answered through out parameters; each starts
// from a value the answer must replace (sizes and points as (0, 0, cx, cy)).
TEST(PainterValues, RectanglesAndSizesOfTheRemainingFamilies) {
    TcxCustomLookAndFeelPainter p;
    const TRect junk{9, 9, 9, 9};
    // Sizes are returned as a rectangle from (0, 0), so that sizes and rectangles fit into the
    // same table and the same comparison. Starting at 9 x 9 makes a query that writes nothing show
    // up as a failure where zero is expected.
    auto size = [](const std::function<void(TSize&)>& query) {
        TSize s{9, 9};
        query(s);
        return TRect{0, 0, s.cx, s.cy};
    };
    // Captures junk by reference and starts from it, for the same reason as the sizes: an
    // untouched {9, 9, 9, 9} matches none of the expected rectangles.
    auto rect = [&](const std::function<void(TRect&)>& query) {
        TRect r = junk;
        query(r);
        return r;
    };
    // The only answer given as a point. It is fetched ahead of the table and entered there as {0,
    // 0, x, y}, since neither helper takes a TPoint.
    TPoint offset{9, 9};
    p.Offset283(offset);
    // The table is filled by running the queries while it is initialised, so p, junk and offset
    // have to exist first. Queries that take an input rectangle get junk there too; an expected
    // {0, 0, 0, 0} therefore also shows that the input is not copied to the output.
    const struct {
        const char* name;
        TRect actual, expected;
    } cases[] = {
        {"SortMarkSize", size([&](TSize& s) { p.SortMarkSize(s); }), {0, 0, 0, 0}},
        {"SummarySortMarkSize", size([&](TSize& s) { p.SummarySortMarkSize(s); }), {0, 0, 0, 0}},
        {"GetCellContentRect", rect([&](TRect& r) { p.GetCellContentRect(junk, r); }), {0, 0, 0, 0}},
        {"GetCellTextRect", rect([&](TRect& r) { p.GetCellTextRect(junk, r); }), {0, 0, 0, 0}},
        {"Margins281", rect([&](TRect& r) { p.Margins281(r); }), {3, 4, 3, 4}},
        {"GlyphSize282", size([&](TSize& s) { p.GlyphSize282(s); }), {0, 0, 11, 11}},
        {"Offset283", {0, 0, offset.x, offset.y}, {0, 0, 1, 1}},
        {"GlyphSize284", size([&](TSize& s) { p.GlyphSize284(s); }), {0, 0, 17, 19}},
        {"ProgressBarTextRect", rect([&](TRect& r) { p.ProgressBarTextRect(junk, r); }), {0, 0, 0, 0}},
        {"GroupBoxBorderWidths", rect([&](TRect& r) { p.GroupBoxBorderWidths(true, 0, r); }), {0, 0, 0, 0}},
        {"PanelContentOffsets", rect([&](TRect& r) { p.PanelContentOffsets(r); }), {0, 0, 0, 0}},
        {"BevelShapeSize", size([&](TSize& s) { p.BevelShapeSize(1, s); }), {0, 0, 0, 0}},
        {"SplitterGripSize horizontal", size([&](TSize& s) { p.SplitterGripSize(true, s); }), {0, 0, 17, 2}},
        {"SplitterGripSize vertical", size([&](TSize& s) { p.SplitterGripSize(false, s); }), {0, 0, 2, 17}},
        {"Offsets337", rect([&](TRect& r) { p.Offsets337(r); }), {2, 2, 4, 4}},
        {"Borders344", rect([&](TRect& r) { p.Borders344(r); }), {1, 1, 1, 1}},
        {"Size353", size([&](TSize& s) { p.Size353(s); }), {0, 0, 0, 0}},
        {"Borders354", rect([&](TRect& r) { p.Borders354(r); }), {1, 1, 1, 1}},
        {"Margins384", rect([&](TRect& r) { p.Margins384(r); }), {7, 2, 7, 2}},
    };
    for (const auto& c : cases) EXPECT_TRUE(SameRect(c.actual, c.expected)) << c.name;

    // The text of a pressed section moves by one pixel; the content keeps
    // clear of the section's frame.
    for (const TcxButtonState state : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
        TRect text{}, content{};
        p.HeaderControlSectionTextRect(TRect{2, 3, 20, 10}, state, text);
        p.HeaderControlSectionContentRect(TRect{2, 3, 20, 10}, state, content);
        // A move and not a resize: {2, 3, 20, 10} becomes {3, 4, 21, 11}, with the right and
        // bottom edges following.
        EXPECT_TRUE(SameRect(text, state == cxbsPressed ? TRect{3, 4, 21, 11} : TRect{2, 3, 20, 10})) << state;
        // The content is the section reduced by a frame of 1 on each side, giving {3, 4, 19, 9}.
        // It does not move when pressed, unlike the text.
        EXPECT_TRUE(SameRect(content, TRect{3, 4, 19, 9})) << state;
    }
}

TEST(PainterValues, ScaledSlotsFollowTheScreenDpi) {
    TcxCustomLookAndFeelPainter p;
    // The 96 DPI row holds the unscaled values and the 144 DPI row holds 1.5 times as much, so 16
    // becomes 24, 2 becomes 3 and 8 becomes 12. Values that scale to a half are the ones that
    // reveal the rounding rule.
    const struct {
        int dpi, size350;
        TRect offsets352, imageOffsets, textOffsets;
        int separator;
    } cases[] = {
        {96, 16, {4, 4, 4, 4}, {5, 3, 5, 3}, {5, 2, 5, 2}, 8},
        // Halves round away from zero: 4.5 is 5 and 7.5 is 8.
        {144, 24, {6, 6, 6, 6}, {8, 5, 8, 5}, {8, 3, 8, 3}, 12},
    };
    for (const auto& c : cases) {
        TSystemFactsScope facts;
        facts.SetScreenDPI(c.dpi);
        TRect offsets{}, image{}, text{};
        p.Offsets352(offsets);
        p.ListPopupImageOffsets(image);
        p.ListPopupTextOffsets(text);
        EXPECT_EQ(p.ScaledSize350(), c.size350) << c.dpi;
        EXPECT_TRUE(SameRect(offsets, c.offsets352)) << c.dpi;
        EXPECT_TRUE(SameRect(image, c.imageOffsets)) << c.dpi;
        EXPECT_TRUE(SameRect(text, c.textOffsets)) << c.dpi;
        EXPECT_EQ(p.ListPopupSeparatorSize(), c.separator) << c.dpi;
    }
}

// Three header colours come from the Office 2003 palette: 63, 65 and 64.
TEST(PainterValues, HeaderColoursFromTheOfficePalette) {
    TcxCustomLookAndFeelPainter p;
    {
        TSystemFactsScope facts;
        facts.SetThemesEnabled(true);
        facts.SetThemeName(L"LUNA.MSSTYLES", L"NormalColor");
        facts.SetWindowsVersion(5, 1);
        // The palette is computed from the system facts and then kept, so this call must come
        // after the theme and version are set. Without it the painter would answer from whatever
        // palette was computed last.
        ComputeOffice11Colors();
        // The expectations below hold for this scheme only, so the test stops here if the facts
        // did not select it.
        ASSERT_EQ(Office11Scheme(), 1);
        EXPECT_EQ(p.DefaultColor173(false), static_cast<TColor>(0xC9EEFD));
        EXPECT_EQ(p.DefaultColor174(), Office11SchemeColor(1, 11));
        EXPECT_EQ(p.DefaultColor175(), Office11SchemeColor(1, 36));
        // Guards against both slots reading the same palette entry, which the two comparisons
        // above would miss if entries 11 and 36 happened to be equal.
        EXPECT_NE(p.DefaultColor174(), p.DefaultColor175());
        // The true variant stays clWindow under a themed palette as well, matching the value
        // table.
        EXPECT_EQ(p.DefaultColor173(true), clWindow);
    }
    {
        // Distinct button colours are in force for the unthemed palette, because its header
        // colours are expected to be the face and the shadow.
        TButtonColors colors;
        colors.facts.SetThemesEnabled(false);
        ComputeOffice11Colors();
        ASSERT_EQ(Office11Scheme(), 0);
        // ColorToRGB turns a symbolic system colour into its current RGB value, so the check holds
        // whether the palette keeps the symbol or the resolved colour.
        EXPECT_EQ(ColorToRGB(p.DefaultColor173(false)), static_cast<TColor>(FaceRgb));
        EXPECT_EQ(ColorToRGB(p.DefaultColor174()), static_cast<TColor>(ShadowRgb));
    }
    // Both scopes have ended by now. Computing once more replaces the palette built from the
    // test's facts, which later tests would otherwise still see.
    ComputeOffice11Colors();
}

// A painter that answers its own values and records what the base passes on.
struct TForwardingPainter : TcxCustomLookAndFeelPainter {
    // One entry per recorded call, in order. Checking the last entry shows where a slot leads, and
    // the total shows that it leads there once.
    std::vector<std::string> calls;
    // The rectangles start at -1 because one of the forwarded calls is expected to pass {0, 0, 0,
    // 0}; starting from zero would hide a call that recorded nothing.
    TRect lastRect{-1, -1, -1, -1}, lastRect2{-1, -1, -1, -1};
    TWinControl* lastControl = nullptr;
    bool lastFlag = false;

    // The opposite of the base answer, so a slot that returned a fixed true instead of asking here
    // would be noticed.
    bool IsHeaderHotTrack() override { return false; }
    TColor DefaultDarkEdgeColor() override { return clRed; }
    TColor DefaultBlendFaceColor() override { return clLime; }
    TColor GroupBoxCaptionColor(bool enabled, int position) override {
        // Blue is given only for an enabled caption at position 0. A caller that ends up with blue
        // has therefore passed both of those arguments, and not merely reached the method.
        return enabled && position == 0 ? clBlue : clYellow;
    }
    // The two answers differ, so navy from ProgressBarTextColor shows that it asks for the text
    // that is not overlapped.
    TColor ProgressBarTextColorFor(bool overlapped) override { return overlapped ? clYellow : clNavy; }
    // The width depends on the state, so the content rectangle shows whether the state is handed
    // through.
    int SectionFrameWidth(TcxButtonState state) override { return state == cxbsHot ? 3 : 2; }
    TColor PanelBackgroundColor() override { return clRed; }
    void FillBackground(TcxCanvas*, const TRect& rect, TBitmap*, TColor color, bool transparent) override {
        // Transparency and colour go into the text of the entry, so a single string comparison
        // checks that both arguments arrived unchanged.
        calls.push_back(std::string("FillBackground ") + (transparent ? "transparent" : "opaque") +
                        (color == clRed ? " red" : ""));
        lastRect = rect;
    }
    void DrawControlFrame(TcxCanvas*, const TRect& rect) override {
        calls.push_back("DrawControlFrame");
        lastRect = rect;
    }
    void DrawContentPanelBody(TcxCanvas*, const TRect& rect, const TRect& rect2) override {
        calls.push_back("DrawContentPanelBody");
        lastRect = rect;
        lastRect2 = rect2;
    }
    void Reserved292(TcxCanvas*, TWinControl* control, bool flag, const TRect& rect) override {
        calls.push_back("Reserved292");
        lastControl = control;
        lastFlag = flag;
        lastRect = rect;
    }
};

TEST(PainterWiring, ForwardingSlotsReachTheirNamedOperations) {
    TForwardingPainter p;
    EXPECT_FALSE(p.IsHotTrack176());
    EXPECT_EQ(p.DefaultColor177(), clRed);
    EXPECT_EQ(p.DefaultColor178(), clLime);
    EXPECT_EQ(p.PanelCaptionColor(), clBlue);
    EXPECT_EQ(p.ProgressBarTextColor(), clNavy);
    TRect content{};
    p.HeaderControlSectionContentRect(TRect{0, 0, 20, 20}, cxbsHot, content);
    // The hot state has a frame of 3, so {0, 0, 20, 20} shrinks to {3, 3, 17, 17}. The normal
    // state below has a frame of 2 and gives {2, 2, 18, 18}.
    EXPECT_TRUE(SameRect(content, TRect{3, 3, 17, 17}));
    p.HeaderControlSectionContentRect(TRect{0, 0, 20, 20}, cxbsNormal, content);
    EXPECT_TRUE(SameRect(content, TRect{2, 2, 18, 18}));

    TCanvasOnDib c(20, 20);
    // Four different edges in the rectangle reveal any that were swapped on the way. The
    // transparent flag is true here because the recorder turns it into text; nothing is drawn.
    p.FillHeaderBackground(&c.canvas, TRect{1, 2, 3, 4}, nullptr, clRed, true);
    // An ASSERT, since calls.back() on an empty vector would be undefined behaviour.
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_EQ(p.calls.back(), "FillBackground transparent red");
    EXPECT_TRUE(SameRect(p.lastRect, TRect{1, 2, 3, 4}));

    p.DrawPanelBorder(&c.canvas, TRect{2, 3, 4, 5});
    EXPECT_EQ(p.calls.back(), "DrawControlFrame");
    EXPECT_TRUE(SameRect(p.lastRect, TRect{2, 3, 4, 5}));

    // The body receives the panel's rectangle twice; the control and the
    // colours stay with the painters that read them.
    p.DrawContentPanel(&c.canvas, nullptr, TRect{1, 1, 9, 8}, clRed, clBlue);
    EXPECT_EQ(p.calls.back(), "DrawContentPanelBody");
    EXPECT_TRUE(SameRect(p.lastRect, TRect{1, 1, 9, 8}));
    EXPECT_TRUE(SameRect(p.lastRect2, TRect{1, 1, 9, 8}));

    auto* marker = reinterpret_cast<TWinControl*>(&p);  // compared only, never used
    p.DrawEmptyPanel(&c.canvas, marker, true);
    EXPECT_EQ(p.calls.back(), "Reserved292");
    EXPECT_EQ(p.lastControl, marker);
    EXPECT_TRUE(p.lastFlag);
    // DrawEmptyPanel takes no rectangle, so the base supplies an empty one. The -1 starting value
    // confirms that it was really passed.
    EXPECT_TRUE(SameRect(p.lastRect, TRect{0, 0, 0, 0}));
    // Four slots were drawn through and four calls were recorded, so none of them reached a
    // recorded method twice or drew through another one as well. The fill below comes after this
    // count.
    EXPECT_EQ(p.calls.size(), 4u);

    // The panel background fills with the colour the painter names.
    p.FillPanelBackground(&c.canvas, TRect{0, 0, 10, 10});
    EXPECT_TRUE(Is(c.dib.At(5, 5), RGB(255, 0, 0)));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(15, 15)));
}

TEST(PainterFills, EachFillUsesItsColourAndStaysInItsRectangle) {
    TButtonColors colors;
    TcxCustomLookAndFeelPainter p;
    // One pixel of white is left on each side of the 10 x 10 bitmap. The fills cover pixels 1 to
    // 8, so (1, 1) and (8, 8) are the first and last filled corners, and (0, 0) and (9, 9) lie
    // just outside.
    const TRect r{1, 1, 9, 9};
    const struct {
        const char* name;
        std::function<void(TcxCanvas*)> fill;
        COLORREF expected;
    } cases[] = {
        {"FillPanel", [&](TcxCanvas* c) { p.FillPanel(c, r, false); }, FaceRgb},
        {"FillPanelBackground", [&](TcxCanvas* c) { p.FillPanelBackground(c, r); }, FaceRgb},
        {"FillColorRect", [&](TcxCanvas* c) { p.FillColorRect(c, r, clRed); }, RGB(255, 0, 0)},
        {"FillPreviewBackground", [&](TcxCanvas* c) { p.FillPreviewBackground(c, r); }, ShadowRgb},
        {"FillGrayArea364", [&](TcxCanvas* c) { p.FillGrayArea364(c, r); }, RGB(0xA4, 0xA8, 0xAA)},
    };
    for (const auto& tc : cases) {
        // A new bitmap for each fill, because the colour of an earlier one would pass for the
        // result of a fill that does nothing.
        TCanvasOnDib c(10, 10);
        tc.fill(&c.canvas);
        EXPECT_TRUE(Is(c.dib.At(1, 1), tc.expected)) << tc.name;
        EXPECT_TRUE(Is(c.dib.At(8, 8), tc.expected)) << tc.name;
        EXPECT_TRUE(testsupport::IsWhite(c.dib.At(0, 0))) << tc.name;
        EXPECT_TRUE(testsupport::IsWhite(c.dib.At(9, 9))) << tc.name;
    }
}

// Operations whose base leaves the drawing to the style painters.
TEST(PainterFills, OperationsOfTheStylePaintersDrawNothingInTheBase) {
    TButtonColors colors;
    TcxCustomLookAndFeelPainter p;
    // The rectangle covers the whole bitmap, so a stroke anywhere inside it would be seen by the
    // scan below.
    const TRect r{0, 0, 16, 16};
    // Needed by DrawSplitterBorder alone. Its colours are red, which would stand out against the
    // white background if the base used them.
    const ViewParams params{nullptr, clRed, nullptr, clRed};
    const std::vector<std::pair<const char*, std::function<void(TcxCanvas*)>>> cases = {
        {"DrawExpandBox", [&](TcxCanvas* c) { p.DrawExpandBox(c, r, true, clRed); }},
        {"DrawHeaderFrame", [&](TcxCanvas* c) { p.DrawHeaderFrame(c, r, bLeft, cxBordersAll); }},
        {"DrawSectionFrame", [&](TcxCanvas* c) { p.DrawSectionFrame(c, r, cxBordersAll, cxbsPressed); }},
        {"DrawSortMark", [&](TcxCanvas* c) { p.DrawSortMark(c, r, true); }},
        {"DrawSummarySortMark", [&](TcxCanvas* c) { p.DrawSummarySortMark(c, r, false); }},
        {"DrawTab", [&](TcxCanvas* c) { p.DrawTab(c, r, L"Ab", cxbsHot, bLeft, false); }},
        {"DrawTabFrame", [&](TcxCanvas* c) { p.DrawTabFrame(c, r, bTop, cxBordersAll, false); }},
        {"DrawTabAreaFrame", [&](TcxCanvas* c) { p.DrawTabAreaFrame(c, r, cxBordersAll, true); }},
        {"PaintScrollBarPart", [&](TcxCanvas* c) { p.PaintScrollBarPart(c, true, r, sbpThumbnail, cxbsHot); }},
        {"DrawPanelBorder", [&](TcxCanvas* c) { p.DrawPanelBorder(c, r); }},
        {"DrawSplitterBorder", [&](TcxCanvas* c) { p.DrawSplitterBorder(c, r, params, true); }},
        {"DrawHighlightFrame", [&](TcxCanvas* c) { p.DrawHighlightFrame(c, r, true); }},
        {"DrawContentPanel", [&](TcxCanvas* c) { p.DrawContentPanel(c, nullptr, r, clRed, clBlue); }},
        {"DrawEmptyPanel", [&](TcxCanvas* c) { p.DrawEmptyPanel(c, nullptr, true); }},
        {"DrawGroupBoxBorder", [&](TcxCanvas* c) { p.DrawGroupBoxBorder(c, r, true, 0, cxBordersAll); }},
        {"DrawCheckBoxBorder", [&](TcxCanvas* c) { p.DrawCheckBoxBorder(c, r, cxbsNormal); }},
        {"DrawPanelFrame", [&](TcxCanvas* c) { p.DrawPanelFrame(c, r); }},
        {"DrawBevelBorder", [&](TcxCanvas* c) { p.DrawBevelBorder(c, r); }},
        {"DrawRaisedBevelBorder", [&](TcxCanvas* c) { p.DrawRaisedBevelBorder(c, r); }},
        {"DrawSplitLineAlt", [&](TcxCanvas* c) { p.DrawSplitLineAlt(c, r, 1); }},
        {"Reserved365", [&](TcxCanvas* c) { p.Reserved365(c, r); }},
        {"DrawListPopupGutter", [&](TcxCanvas* c) { p.DrawListPopupGutter(c, r); }},
    };
    for (const auto& [name, draw] : cases) {
        TCanvasOnDib c(16, 16);
        draw(&c.canvas);
        // Starts true and is cleared by the first pixel that is not white. One result per
        // operation is reported instead of up to 256 for a bitmap that was filled.
        bool untouched = true;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) untouched &= testsupport::IsWhite(c.dib.At(x, y));
        EXPECT_TRUE(untouched) << name;
    }
}

// ---------------------------------------------------------------------------
// Buttons without text and label boxes
// ---------------------------------------------------------------------------

// A button frame of its own, two pixels wide, in red.
struct TFramedPainter : TcxCustomLookAndFeelPainter {
    // Must agree with the width DrawButtonFrame paints: the face is expected to begin where this
    // width ends, so a mismatch would leave a gap or cover part of the frame.
    int ButtonFrameWidth(TcxButtonState) override { return 2; }
    void DrawButtonFrame(TcxCanvas* canvas, const TRect& rect, TcxButtonState) override {
        canvas->DrawFrame(rect, clRed, 2);
    }
    // The face depends on the state, so the test can tell that the state reaches this method as
    // well as the frame.
    TColor ButtonFaceColor(TcxButtonState state) override { return state == cxbsHot ? clLime : clBtnFace; }
};

TEST(PainterButtons, NavigatorButtonAndButtonWithoutTextDrawTheFramedFace) {
    TButtonColors colors;
    TFramedPainter p;
    const std::vector<std::pair<const char*, std::function<void(TcxCanvas*, TcxButtonState)>>> cases = {
        {"DrawNavigatorButton", [&](TcxCanvas* c, TcxButtonState s) { p.DrawNavigatorButton(c, TRect{0, 0, 20, 20}, s); }},
        // The colour is for the style painters' frames; the base does not read it.
        {"DrawButtonNoText", [&](TcxCanvas* c, TcxButtonState s) { p.DrawButtonNoText(c, TRect{0, 0, 20, 20}, s, clBlue); }},
    };
    for (const auto& [name, draw] : cases)
        for (const TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed}) {
            // The bitmap is two pixels larger than the button in both directions, which leaves
            // room to check that nothing spills over. Pixels 0 and 1 belong to the frame, 2 to 17
            // to the face, 18 and 19 to the frame again, and 20 lies outside.
            TCanvasOnDib c(22, 22);
            draw(&c.canvas, state);
            const COLORREF face = state == cxbsHot ? RGB(0, 255, 0) : FaceRgb;
            EXPECT_TRUE(Is(c.dib.At(0, 0), RGB(255, 0, 0))) << name << " " << state;
            EXPECT_TRUE(Is(c.dib.At(1, 10), RGB(255, 0, 0))) << name << " " << state;
            EXPECT_TRUE(Is(c.dib.At(2, 2), face)) << name << " " << state;
            EXPECT_TRUE(Is(c.dib.At(17, 17), face)) << name << " " << state;
            EXPECT_TRUE(Is(c.dib.At(19, 19), RGB(255, 0, 0))) << name << " " << state;
            EXPECT_TRUE(testsupport::IsWhite(c.dib.At(20, 20))) << name << " " << state;
            // DrawButtonNoText is given blue, a colour nothing else here uses. Scanning the whole
            // bitmap proves that the argument has no visible effect.
            bool blue = false;
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 22; ++x) blue |= Is(c.dib.At(x, y), RGB(0, 0, 255));
            EXPECT_FALSE(blue) << name << " " << state;
        }
}

TEST(PainterLabelBox, FramedFillAndCentredCaption) {
    TButtonColors colors;
    TcxCustomLookAndFeelPainter p;
    const TRect box{0, 0, 40, 20};
    // clNone takes the panel colour; the caption lands where a centred single
    // line puts it inside the frame.
    TCanvasOnDib label(40, 20), direct(40, 20);
    label.canvas.GetFont()->SetColor(clBlack);
    // A null font leaves the canvas with the one it has, so the black set just above is the
    // caption's colour.
    p.DrawLabelBox(&label.canvas, box, clNone, nullptr, L"Ab");
    direct.canvas.DrawFrame(box, clBtnShadow);
    // The frame is one pixel wide, so the fill and the caption both use the box reduced by one on
    // each side, (1, 1, 39, 19).
    direct.canvas.FillRect(TRect{1, 1, 39, 19}, clBtnFace);
    direct.canvas.GetFont()->SetColor(clBlack);
    direct.canvas.GetBrush()->SetStyle(bsClear);
    direct.canvas.DrawText(L"Ab", TRect{1, 1, 39, 19}, tfHCenter | tfVCenter | tfSingleLine);
    EXPECT_EQ(Pixels(label.dib, 40, 20), Pixels(direct.dib, 40, 20));
    EXPECT_TRUE(Is(label.dib.At(0, 0), ShadowRgb));
    EXPECT_TRUE(Is(label.dib.At(39, 19), ShadowRgb));
    EXPECT_TRUE(Is(label.dib.At(1, 1), FaceRgb));
    // The frame left the clip region: a fill of everything spares it.
    label.canvas.FillRect(box, clBlue);
    // White or blue here would mean that the later fill reached the frame. Two frame pixels are
    // probed, a corner and one on the bottom edge, and the inside must have turned blue to show
    // that the fill took place.
    EXPECT_TRUE(Is(label.dib.At(0, 0), ShadowRgb));
    EXPECT_TRUE(Is(label.dib.At(20, 19), ShadowRgb));
    EXPECT_TRUE(Is(label.dib.At(1, 1), RGB(0, 0, 255)));

    // A colour of its own and a font that becomes the canvas's.
    TFont font;
    font.SetColor(clLime);
    TCanvasOnDib coloured(40, 20);
    p.DrawLabelBox(&coloured.canvas, box, clRed, &font, L"Ab");
    EXPECT_TRUE(Is(coloured.dib.At(1, 1), RGB(255, 0, 0)));
    // The font passed in stays selected in the canvas after the call, so a caller that needs the
    // previous font has to set it again.
    EXPECT_EQ(coloured.canvas.GetFont()->Color(), clLime);
    int captionPixels = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) captionPixels += Is(coloured.dib.At(x, y), RGB(0, 255, 0)) ? 1 : 0;
    // Only the presence of lime is checked and not a number of pixels, since that depends on the
    // font.
    EXPECT_GT(captionPixels, 0);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(PainterHandles, DrawingLeavesNoHandleBehind) {
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(40, 24);
    const TRect r{0, 0, 40, 24};
    // Created outside the operations, like the painter and the canvas, so that its own handle is
    // not part of what the operations are measured by. It has to stay alive while they run because
    // its address is passed to DrawLabelBox.
    TFont labelFont;
    // Drawing routines with different GDI needs are listed, several in more than one state or
    // direction, because a disabled or pressed variant can create pens and brushes that the normal
    // one does not.
    const std::vector<std::function<void()>> operations = {
        [&] { p.PaintArrow(&c.canvas, r, clRed, adLeft); },
        [&] { p.DrawArrowButton(&c.canvas, r, true, adUp, cxbsHot); },
        [&] { p.DrawArrowButton(&c.canvas, r, false, adDown, cxbsNormal); },
        [&] { p.DrawCollapseArrows(&c.canvas, r, 2, clRed); },
        [&] { p.DrawScrollArrow(&c.canvas, r, adRight, cxbsDisabled); },
        [&] { p.DrawButtonTriangle(&c.canvas, r, clRed); },
        [&] { p.DrawSeparatorLine(&c.canvas, r); },
        [&] { p.DrawButton(&c.canvas, r, L"Ab", cxbsDisabled, true); },
        [&] { p.DrawButtonFace(&c.canvas, r, clDefault, cxbsHot); },
        [&] { p.DrawFilterCloseBox(&c.canvas, r, cxbsPressed); },
        [&] { p.DrawSmallCloseButton(&c.canvas, r, cxbsNormal); },
        [&] { p.DrawPlusButton(&c.canvas, r, cxbsNormal); },
        [&] {
            // DrawRaisedPanel shrinks the rectangle it receives, so it gets a copy; r is const and
            // shared with the other operations.
            TRect panel = r;
            p.DrawRaisedPanel(&c.canvas, panel);
        },
        [&] { p.DrawSplitLine(&c.canvas, r, 0, cxBordersAll); },
        [&] { p.DrawToggleButtonFace(&c.canvas, r, true, cxbsHot); },
        [&] { p.DrawDropDownGlyph(&c.canvas, r, false, cxbsHot); },
        [&] { p.DrawDropArrow(&c.canvas, r, cxbsNormal); },
        [&] { p.DrawRoundedPanel(&c.canvas, r); },
        [&] {
            // Runs through kinds 0 to 5, with the flag set for kind 1 only, so that the different
            // glyph branches are all part of the measurement.
            for (int kind = 0; kind < 6; ++kind) p.DrawGlyphButton(&c.canvas, r, kind == 1, kind, cxbsNormal);
        },
        [&] { p.DrawPinGlyph(&c.canvas, r, false, clRed); },
        [&] { p.DrawShadowFrame(&c.canvas, r); },
        [&] { p.DrawBackButton(&c.canvas, TRect{0, 0, 24, 24}, cxbsPressed); },
        [&] { p.FillHintBackground(&c.canvas, r, clDefault); },
        [&] { p.FillWindowContent(&c.canvas, r); },
        [&] { p.DrawCommandLinkGlyph(&c.canvas, TPoint{2, 2}, cxbsHot); },
        [&] { p.DrawNavigatorButton(&c.canvas, r, cxbsPressed); },
        [&] { p.DrawButtonNoText(&c.canvas, r, cxbsHot, clRed); },
        [&] { p.FillPanel(&c.canvas, r, false); },
        [&] { p.FillPanelBackground(&c.canvas, r); },
        [&] { p.FillColorRect(&c.canvas, r, clRed); },
        [&] { p.FillPreviewBackground(&c.canvas, r); },
        [&] { p.FillGrayArea364(&c.canvas, r); },
        [&] { p.FillHeaderBackground(&c.canvas, r, nullptr, clRed, false); },
        [&] { p.DrawLabelBox(&c.canvas, r, clNone, &labelFont, L"Ab"); },
        [] { MeasureCheckBoxGlyph(); },
    };
    // GDI handles are limited per process, and painters run for each repaint, so even one handle
    // left behind per call would add up until drawing fails.
    EXPECT_EQ(HandlesLeftBy(operations), 0);
}

// ---------------------------------------------------------------------------
// Glyph buttons and the pin
// ---------------------------------------------------------------------------

TEST(PainterButtons, GlyphButtonDrawsTheGlyphOfItsKind) {
    TButtonColors colors;
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        int kind;
        TPoint on;   // a pixel of the glyph
        TPoint off;  // a pixel of the face only
    };
    // 16 x 16 button, glyph area (3, 3, 13, 13).
    const TCase cases[] = {
        {0, {4, 4}, {8, 3}},    // the cross
        {2, {7, 9}, {7, 10}},   // arrow down: apex (7, 9)
        {3, {6, 8}, {5, 8}},    // arrow left: apex (6, 8)
        {4, {8, 8}, {9, 8}},    // arrow right: apex (8, 8)
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(16, 16);
        p.DrawGlyphButton(&c.canvas, TRect{0, 0, 16, 16}, false, tc.kind, cxbsNormal);
        EXPECT_TRUE(Is(c.dib.At(tc.on.x, tc.on.y), TextRgb)) << tc.kind;
        EXPECT_TRUE(Is(c.dib.At(tc.off.x, tc.off.y), FaceRgb)) << tc.kind;
    }
    TCanvasOnDib none(16, 16);
    // An unknown kind still draws the button but no glyph, so all pixels must show the face.
    p.DrawGlyphButton(&none.canvas, TRect{0, 0, 16, 16}, false, 7, cxbsNormal);
    // ASSERT ends the test at the first wrong pixel; with EXPECT a wrongly drawn glyph would
    // report each of its pixels.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_TRUE(Is(none.dib.At(x, y), FaceRgb)) << x << "," << y;
}

TEST(PainterButtons, PinGlyphPieces) {
    TcxCustomLookAndFeelPainter p;
    // Vertical in (0, 0, 10, 20): head 5 wide (columns 2..6) on rows 0..9,
    // its frame and columns 4..6 filled; collar 9 wide (0..8) on rows 9..10;
    // needle 1 wide (column 4) on rows 10..19.
    TCanvasOnDib c(10, 20);
    // The probes take the pieces near their edges and then a pixel just beyond, so a piece that is
    // one pixel too wide or shifted is caught. An asymmetric head, open on the left and filled on
    // the right, also reveals a mirrored glyph.
    p.DrawPinGlyph(&c.canvas, TRect{0, 0, 10, 20}, true, clRed);
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_TRUE(Is(c.dib.At(2, 0), red));
    EXPECT_TRUE(Is(c.dib.At(6, 5), red));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(1, 5)));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(3, 4)));  // left half of the head stays open
    EXPECT_TRUE(Is(c.dib.At(4, 4), red));               // right half is filled
    EXPECT_TRUE(Is(c.dib.At(0, 10), red));              // collar spans 9 columns
    EXPECT_TRUE(Is(c.dib.At(8, 9), red));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(9, 9)));
    EXPECT_TRUE(Is(c.dib.At(4, 19), red));  // needle
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(3, 15)));
    EXPECT_TRUE(testsupport::IsWhite(c.dib.At(5, 15)));
}

// ---------------------------------------------------------------------------
// Style details, the back button and the command-link glyph
// ---------------------------------------------------------------------------

struct TNamedPainter : TcxCustomLookAndFeelPainter {
    // Counts how often the details are built, which is how the test sees that the painter keeps
    // the first result.
    int created = 0;
    std::wstring StyleName() override { return L"Flat"; }
    TdxSkinDetails* CreateStyleDetails() override {
        ++created;
        // The base still does the work, so the override adds the count without changing the
        // details under test.
        return TcxCustomLookAndFeelPainter::CreateStyleDetails();
    }
};

// The disc colours of the back button's four stacked pictures and the
// command link's two arrows, as the asset script draws them.
constexpr COLORREF BackColours[4] = {RGB(0x2F, 0x5F, 0xA8), RGB(0x3F, 0x8F, 0xE0), RGB(0x1C, 0x3A, 0x70),
                                     RGB(0xA0, 0xA0, 0xA0)};
// Indexed by the picture number: 0 is the ordinary arrow and 1 the hot one.
constexpr COLORREF LinkColours[2] = {RGB(0x1E, 0x7A, 0x3C), RGB(0x2E, 0xC0, 0x5E)};


TEST(PainterStyleDetails, MadeOnceNamedAfterTheStyleWithItsIcons) {
    TNamedPainter p;
    TdxSkinDetails* details = p.GetStyleDetails();
    ASSERT_NE(details, nullptr);
    // The second request and GetDetails below must both return the pointer from the first request.
    // The counter then confirms a single creation, so the shared object is the painter's and the
    // test does not delete it.
    EXPECT_EQ(p.GetStyleDetails(), details);
    TdxSkinDetails* viaGetDetails = nullptr;
    EXPECT_TRUE(p.GetDetails(viaGetDetails));
    EXPECT_EQ(viaGetDetails, details);
    EXPECT_EQ(p.created, 1);
    EXPECT_EQ(details->Name(), L"Flat");
    EXPECT_EQ(details->DisplayName(), L"Flat");
    // The doubled ampersand is part of the stored name. In text drawn with prefix handling it
    // appears as a single one.
    EXPECT_EQ(details->GroupName(), L"Built-In Look && Feel Styles");
    // The icons are the style's own or, without them, the skins' defaults: sizes as named.
    EXPECT_EQ(details->Icons(0).ImageSize().cx, 16);
    // Index 0 is the small icon and index 1 the large one, 16 and 48 pixels wide, so swapped icons
    // would fail both checks.
    EXPECT_EQ(details->Icons(1).ImageSize().cx, 48);
}

TEST(PainterBackButton, SizeIsAQuarterOfTheStripAndEachStateDrawsItsPicture) {
    TcxCustomLookAndFeelPainter p;
    TdxSmartImage strip;
    // The strip is loaded from the executable's own resources, so the painter's answer is compared
    // with the picture itself and not only with a fixed number.
    strip.ImportResource(GetModuleHandleW(nullptr), L"CX_BACKBUTTON", L"PNG");
    TSize size{};
    p.BackButtonSize(size);
    EXPECT_EQ(size.cx, strip.ImageSize().cx);
    EXPECT_EQ(size.cy, strip.ImageSize().cy / 4);
    // The probes below use fixed positions inside a 24 x 24 picture, so the test stops here if the
    // picture has another size.
    ASSERT_EQ(size.cx, 24);
    ASSERT_EQ(size.cy, 24);
    const struct {
        TcxButtonState state;
        int picture;
    } cases[] = {{cxbsDefault, 0}, {cxbsNormal, 0}, {cxbsHot, 1}, {cxbsPressed, 2}, {cxbsDisabled, 3}};
    // Five states share four pictures: default and normal both use the first one.
    for (const auto& c : cases) {
        TCanvasOnDib dib(30, 30);
        // The target is 24 x 24, the same size as one picture, so no scaling is needed. It is
        // offset by (3, 2) to show that the position is respected.
        p.DrawBackButton(&dib.canvas, TRect{3, 2, 27, 26}, c.state);
        // (12, 4) lies on the disc above the arrow, where the colour identifies the picture. A
        // tolerance of 2 allows for rounding when the image is decoded and blended.
        EXPECT_TRUE(Near(dib.dib.At(3 + 12, 2 + 4), RgbOf(BackColours[c.picture]), 2)) << c.state;
        EXPECT_TRUE(Near(dib.dib.At(3 + 14, 2 + 11), TRgb{255, 255, 255}, 2)) << c.state;  // the arrow's shaft
        EXPECT_TRUE(testsupport::IsWhite(dib.dib.At(3 + 12, 2 + 25))) << c.state;          // below the rectangle
    }
}

TEST(PainterCommandLink, HotDrawsTheSecondPictureAtThePosition) {
    TcxCustomLookAndFeelPainter p;
    const struct {
        TcxButtonState state;
        int picture;
    } cases[] = {{cxbsNormal, 0}, {cxbsHot, 1}, {cxbsPressed, 0}, {cxbsDisabled, 0}};
    for (const auto& c : cases) {
        // High enough to show a second picture below the first. The glyph starts at row 3 and is
        // 20 high, so painting the whole strip would reach down to row 42.
        TCanvasOnDib dib(30, 45);
        p.DrawCommandLinkGlyph(&dib.canvas, TPoint{5, 3}, c.state);
        // Only the hot state changes the picture; pressed goes back to the first one, unlike the
        // back button, which has a picture of its own for it.
        EXPECT_TRUE(Near(dib.dib.At(5 + 8, 3 + 9), RgbOf(LinkColours[c.picture]), 2)) << c.state;
        EXPECT_TRUE(testsupport::IsWhite(dib.dib.At(5 + 8, 3 + 2))) << c.state;   // transparent above the shaft
        // Row 29 is row 9 of a second 20-row picture, the same height at which the probe above
        // finds the arrow. It would be coloured if the strip were drawn whole.
        EXPECT_TRUE(testsupport::IsWhite(dib.dib.At(5 + 8, 3 + 29))) << c.state;  // where the second picture would follow
    }
}

}  // namespace
