// The base painter's check boxes, radio buttons, etched frames and expand
// boxes, and the painters' shared pictures (radio-button images, row
// indicators, scroll-bar patterns), drawn into 32-bit DIB sections and
// probed. Colours come from the system-facts seam, set to distinct values
// so that every probe tells them apart.
#include "platform/graphics/colors.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the program's test files are compiled together.
namespace checkbox_tests {

using testsupport::HandlesLeftBy;
using testsupport::LiveHandles;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TRgb;
using testsupport::RgbOf;
using testsupport::Is;

constexpr COLORREF FaceRgb = RGB(200, 190, 180);
constexpr COLORREF ShadowRgb = RGB(100, 90, 80);
constexpr COLORREF HighlightRgb = RGB(250, 240, 10);
constexpr COLORREF BtnTextRgb = RGB(10, 20, 160);
constexpr COLORREF WindowRgb = RGB(230, 250, 220);
constexpr COLORREF WindowTextRgb = RGB(150, 10, 30);
constexpr COLORREF GrayTextRgb = RGB(120, 130, 140);
constexpr COLORREF SelectionRgb = RGB(20, 200, 40);
constexpr COLORREF LightRgb = RGB(210, 220, 90);
constexpr COLORREF DarkShadowRgb = RGB(60, 20, 90);
// Not one of the system colours above: it is painted first as a background, so a pixel that is
// still Green was left alone by the drawing.
constexpr COLORREF Green = RGB(0, 255, 0);

// Resolves a system colour constant such as clBtnFace to its actual value first, since a pixel can
// only be compared with real colour components.
TRgb RgbOfColor(TColor c) { return RgbOf(static_cast<COLORREF>(ColorToRGB(c))); }

// Distinct system colours for the lifetime of a test.
struct TDistinctColors {
    TSystemFactsScope facts;
    TDistinctColors() {
        facts.SetSystemColor(COLOR_BTNFACE, FaceRgb);
        facts.SetSystemColor(COLOR_BTNSHADOW, ShadowRgb);
        facts.SetSystemColor(COLOR_BTNHIGHLIGHT, HighlightRgb);
        facts.SetSystemColor(COLOR_BTNTEXT, BtnTextRgb);
        facts.SetSystemColor(COLOR_WINDOW, WindowRgb);
        facts.SetSystemColor(COLOR_WINDOWTEXT, WindowTextRgb);
        facts.SetSystemColor(COLOR_GRAYTEXT, GrayTextRgb);
        facts.SetSystemColor(COLOR_HIGHLIGHT, SelectionRgb);
        facts.SetSystemColor(COLOR_3DLIGHT, LightRgb);
        facts.SetSystemColor(COLOR_3DDKSHADOW, DarkShadowRgb);
    }
};


// ---------------------------------------------------------------------------
// Expand boxes
// ---------------------------------------------------------------------------

TEST(PainterExpandBoxes, PlusMinusCrossIsAFivePixelBarWithAColumnForThePlus) {
    TcxCustomLookAndFeelPainter p;
    for (bool expanded : {true, false}) {
        TCanvasOnDib c(9, 9);
        // The centre of a 9 by 9 box is (4, 4) and the arms reach two pixels to each side, which
        // gives the range 2 to 6 in both directions.
        p.DrawPlusMinusCross(&c.canvas, TRect{0, 0, 9, 9}, expanded, clRed);
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(Is(c.dib.At(x, 4), RGB(255, 0, 0)), x >= 2 && x <= 6) << "row 4, x " << x;
        // Row 4 is skipped because (4, 4) belongs to the bar and is red for the minus too, where
        // the column must otherwise be empty.
        for (int y = 0; y < 9; ++y)
            if (y != 4) {
                EXPECT_EQ(Is(c.dib.At(4, y), RGB(255, 0, 0)), !expanded && y >= 2 && y <= 6)
                    << "column 4, y " << y << (expanded ? " (minus)" : " (plus)");
            }
        // A diagonal neighbour of the centre stays white only if both strokes are one pixel thick.
        EXPECT_TRUE(testsupport::IsWhite(c.dib.At(3, 3)));
    }
}

TEST(PainterExpandBoxes, SmallExpandBoxFramesFillsAndKeepsTheInsideForDefaultFace) {
    TDistinctColors colors;
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        TColor face;
        COLORREF inside;  // expected at (2, 2), away from the cross
    };
    const TCase cases[] = {{clYellow, RGB(255, 255, 0)}, {clDefault, Green}};
    for (const TCase& tc : cases) {
        TCanvasOnDib c(11, 11);
        Fill(c, 11, 11, Green);
        // Right and bottom are exclusive, so the frame lies on columns and rows 1 and 9. The
        // centre is (5, 5), and the probes at (5, 3) and (3, 5) are the ends of the arms. With
        // clDefault as the face the inside keeps its Green.
        p.DrawSmallExpandBox(&c.canvas, TRect{1, 1, 10, 10}, false, clBlue, tc.face);
        EXPECT_TRUE(Is(c.dib.At(1, 1), RGB(0, 0, 255)));
        EXPECT_TRUE(Is(c.dib.At(9, 5), RGB(0, 0, 255)));
        EXPECT_TRUE(Is(c.dib.At(5, 9), RGB(0, 0, 255)));
        EXPECT_TRUE(Is(c.dib.At(0, 0), Green)) << "outside the box";
        EXPECT_TRUE(Is(c.dib.At(2, 2), tc.inside));
        EXPECT_TRUE(Is(c.dib.At(5, 3), BtnTextRgb)) << "the plus's column";
        EXPECT_TRUE(Is(c.dib.At(3, 5), BtnTextRgb)) << "the bar";
    }
}

TEST(PainterExpandBoxes, GroupExpandMarkPointsUpWhenExpandedInTheGlyphColour) {
    TDistinctColors colors;
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        bool expanded;
        TcxButtonState state;
        COLORREF pen;
    };
    // Hot draws with the same colour as normal; disabled alone switches to the shadow colour,
    // whichever way the mark points.
    const TCase cases[] = {{true, cxbsNormal, BtnTextRgb},
                           {false, cxbsHot, BtnTextRgb},
                           {true, cxbsDisabled, ShadowRgb},
                           {false, cxbsDisabled, ShadowRgb}};
    for (const TCase& tc : cases) {
        TCanvasOnDib c(15, 15);
        p.DrawGroupExpandMark(&c.canvas, TRect{0, 0, 15, 15}, tc.expanded, tc.state);
        // Column 7 is the middle of the 15 pixel box, and rows 3 and 11 lie four above and four
        // below its centre row 7. The mark covers one of them and leaves the other white, which
        // gives its direction.
        const TRgb top = c.dib.At(7, 3), bottom = c.dib.At(7, 11);
        if (tc.expanded) {
            EXPECT_TRUE(Is(top, tc.pen));
            EXPECT_TRUE(testsupport::IsWhite(bottom));
        } else {
            EXPECT_TRUE(Is(bottom, tc.pen));
            EXPECT_TRUE(testsupport::IsWhite(top));
        }
    }
}

TEST(PainterExpandBoxes, GroupExpandBoxDrawsTheFaceThenTheMark) {
    TDistinctColors colors;
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(15, 15);
    p.DrawGroupExpandBox(&c.canvas, TRect{0, 0, 15, 15}, true, cxbsNormal);
    // (1, 1) lies away from the mark and shows the face; (7, 3) is the same top probe that an
    // expanded mark covers in the test above.
    EXPECT_TRUE(Is(c.dib.At(1, 1), FaceRgb));
    EXPECT_TRUE(Is(c.dib.At(7, 3), BtnTextRgb));
    TCanvasOnDib cell(15, 15);
    p.DrawCellExpandBox(&cell.canvas, TRect{0, 0, 15, 15}, true, cxbsNormal);
    // The cell form is held to the group form byte for byte, so a change to only one of them fails
    // here.
    EXPECT_EQ(cell.dib.Bytes(), c.dib.Bytes());
}

TEST(PainterExpandBoxes, RotatedGroupExpandBoxTurnsTheMark) {
    TDistinctColors colors;
    TcxCustomLookAndFeelPainter p;
    // The sides differ on purpose: with a square box, a quarter turn that forgot to swap width and
    // height would go unnoticed.
    const TRect rect{0, 0, 15, 21};
    for (int turn : {0, 1, 2, 3}) {
        TCanvasOnDib c(15, 21);
        p.DrawRotatedGroupExpandBox(&c.canvas, rect, turn, false, cxbsNormal);

        // The mark drawn unturned into a bitmap and turned.
        const bool quarter = turn == 1 || turn == 2;
        // For a quarter turn the bitmap starts as 21 by 15 and Rotate swaps its sides, so each
        // expected picture ends as 15 by 21, like the canvas.
        TcxBitmap expected(quarter ? 21 : 15, quarter ? 15 : 21);
        const TRect area = expected.GetBoundsRect();
        expected.GetcxCanvas()->FillRect(area, clBtnFace);
        p.DrawGroupExpandMark(expected.GetcxCanvas(), area, false, cxbsNormal);
        // Indexed by the turn number. Turn 2 is the opposite quarter turn and turn 3 the half
        // turn, so the order is not one of growing angles.
        static const TcxRotationAngle angles[4] = {ra0, raPlus90, raMinus90, ra180};
        expected.Rotate(angles[turn]);
        ASSERT_EQ(expected.GetWidth(), 15);

        int markPixels = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 15; ++x) {
                const TRgb want = RgbOf(static_cast<COLORREF>(expected.Canvas()->Pixels(x, y)));
                // A tolerance of 0 asks for an exact match. The assertion stops at the first wrong
                // pixel instead of reporting up to 15 * 21 = 315 of them.
                ASSERT_TRUE(Near(c.dib.At(x, y), want, 0)) << "turn " << turn << " at (" << x << ", " << y << ")";
                if (Is(want, BtnTextRgb)) ++markPixels;
            }
        // Guards the comparison itself: two pictures with a bare face and no mark would also be
        // equal.
        EXPECT_GT(markPixels, 10) << "turn " << turn;
    }
    // The turn changes the picture.
    TCanvasOnDib a(15, 21), b(15, 21);
    // Turns 1 and 2 are opposite quarter turns of the same size, so only the direction of the mark
    // can make the bytes differ.
    p.DrawGroupExpandBoxRotated(&a.canvas, rect, 1, false, cxbsNormal);
    p.DrawGroupExpandBoxRotated(&b.canvas, rect, 2, false, cxbsNormal);
    EXPECT_NE(a.dib.Bytes(), b.dib.Bytes());
}

TEST(PainterExpandBoxes, HitTestTakesLeftAndTopEdgesOnly) {
    TcxCustomLookAndFeelPainter p;
    // The rectangle is half open: x from 10 to 24 and y from 20 to 34 are inside. That makes (24,
    // 34) the last hit, while x = 25 or y = 35 already belongs to a neighbour.
    const TRect r{10, 20, 25, 35};
    struct TCase {
        TPoint point;
        bool inside;
    };
    const TCase cases[] = {{{10, 20}, true},  {{24, 34}, true},  {{25, 30}, false},
                           {{15, 35}, false}, {{9, 25}, false},  {{15, 19}, false}};
    for (const TCase& tc : cases)
        EXPECT_EQ(p.HitTestGroupExpandBox(r, tc.point), tc.inside) << tc.point.x << ", " << tc.point.y;
}

TEST(PainterExpandBoxes, AreaSizeGrowsToTheTouchMinimum) {
    // Overriding the size gives the test a known 11, below the touch minimum, so growth can be
    // seen.
    struct TSizedPainter : TcxCustomLookAndFeelPainter {
        int ExpandBoxSize() override { return 11; }
    } p;
    TSystemFactsScope facts;
    // The screen resolution is fixed so that the expected 27 does not depend on the machine that
    // runs the test.
    facts.SetScreenDPI(96);
    EXPECT_EQ(p.ExpandBoxAreaSize(), 11);
    LookAndFeelTouchMode = true;
    EXPECT_EQ(p.ExpandBoxAreaSize(), 27);
    // The flag is global and would change later tests if left on. The checks in between are
    // EXPECT, which carry on after a failure; an ASSERT would return from the test before this
    // line.
    LookAndFeelTouchMode = false;
    TcxCustomLookAndFeelPainter base;
    EXPECT_EQ(base.ExpandBoxAreaSize(), 0) << "a size of 0 stays 0";
}

// ---------------------------------------------------------------------------
// Check boxes
// ---------------------------------------------------------------------------

TEST(PainterCheckBoxes, FaceColourByStateAndCheckState) {
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        TcxButtonState state;
        TcxCheckBoxState check;
        TColor face;
    };
    // The grayed check is the case to watch: it takes the button face in the normal state but the
    // window colour in the default and hot states.
    const TCase cases[] = {
        {cxbsNormal, cbsUnchecked, clWindow}, {cxbsNormal, cbsChecked, clWindow},
        {cxbsNormal, cbsGrayed, clBtnFace},   {cxbsDefault, cbsGrayed, clWindow},
        {cxbsHot, cbsGrayed, clWindow},       {cxbsPressed, cbsUnchecked, clBtnFace},
        {cxbsDisabled, cbsChecked, clBtnFace},
    };
    for (const TCase& tc : cases)
        EXPECT_EQ(p.CheckBoxFaceColor(tc.state, tc.check), tc.face) << tc.state << " " << tc.check;
    // Indexed by the numeric value of the state, so the enum has to start at 0 with cxbsDefault
    // and end at 4 with cxbsDisabled. Another state between them would make the loop read past the
    // array.
    const TColor radioFaces[5] = {clWindow, clWindow, clWindow, clBtnFace, clBtnFace};
    for (int s = cxbsDefault; s <= cxbsDisabled; ++s)
        EXPECT_EQ(p.RadioButtonFaceColor(static_cast<TcxButtonState>(s)), radioFaces[s]) << "radio, state " << s;
}

// Pixels of the tick in (0, 0, 13, 13), and one of the face only.
const TPoint TickPixels[] = {{1, 5}, {4, 8}, {5, 9}, {5, 10}, {5, 11}};
const TPoint FacePixel{11, 11};

TEST(PainterCheckBoxes, CheckMarkDrawsFaceAndTick) {
    TDistinctColors colors;
    TcxCustomLookAndFeelPainter p;
    struct TCase {
        const char* name;
        TcxCheckBoxState check;
        bool clearBrush;
        bool tick;
        COLORREF face;  // at FacePixel
    };
    const TCase cases[] = {
        {"checked", cbsChecked, false, true, WindowRgb},
        {"checked, clear brush", cbsChecked, true, true, Green},
        {"unchecked", cbsUnchecked, false, false, WindowRgb},
        {"unchecked, clear brush", cbsUnchecked, true, false, Green},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(13, 13);
        Fill(c, 13, 13, Green);
        // The painter goes by the brush style it finds on the canvas. A clear brush leaves out the
        // face, so Green shows through at FacePixel, but the tick is still drawn.
        if (tc.clearBrush) c.canvas.GetBrush()->SetStyle(bsClear);
        p.DrawCheckMark(&c.canvas, TRect{0, 0, 13, 13}, cxbsNormal, tc.check, clRed);
        // The same pixels serve both ways: each must be red with a tick, and none may be red
        // without one.
        for (const TPoint& pt : TickPixels)
            EXPECT_EQ(Is(c.dib.At(pt.x, pt.y), RGB(255, 0, 0)), tc.tick) << tc.name << " (" << pt.x << ", " << pt.y << ")";
        EXPECT_TRUE(Is(c.dib.At(FacePixel.x, FacePixel.y), tc.face)) << tc.name;
    }
}

TEST(PainterCheckBoxes, CheckBoxMarkColourAndForwarders) {
    TDistinctColors colors;
    TcxCustomLookAndFeelPainter p;
    // The border is 2 wide: the mark's box is (2, 2, 15, 15).
    struct TCase {
        TcxCheckBoxState check;
        TcxButtonState state;
        COLORREF tick, face;
    };
    // A grayed check still has a tick, in the gray text colour. The disabled state turns a checked
    // box to that same pair of colours.
    const TCase cases[] = {{cbsGrayed, cxbsNormal, GrayTextRgb, FaceRgb},
                           {cbsChecked, cxbsNormal, BtnTextRgb, WindowRgb},
                           {cbsChecked, cxbsDisabled, GrayTextRgb, FaceRgb}};
    for (const TCase& tc : cases) {
        TCanvasOnDib c(17, 17);
        p.DrawCheckBox(&c.canvas, TRect{0, 0, 17, 17}, tc.check, tc.state);
        // The tick's pixels are given for a box at (0, 0), so they move by the border of 2: (1, 5)
        // is probed at (3, 7), and the face pixel (11, 11) at (13, 13).
        for (const TPoint& pt : TickPixels) EXPECT_TRUE(Is(c.dib.At(pt.x + 2, pt.y + 2), tc.tick));
        EXPECT_TRUE(Is(c.dib.At(FacePixel.x + 2, FacePixel.y + 2), tc.face));
        EXPECT_TRUE(testsupport::IsWhite(c.dib.At(1, 1))) << "the base draws no border";
    }
    // The Boolean forms give the same pixels as their check states.
    auto bytes = [&](const std::function<void(TcxCanvas*)>& draw) {
        // Each call draws on a new canvas, so the returned bytes depend on that one drawing and
        // can be compared directly.
        TCanvasOnDib c(17, 17);
        draw(&c.canvas);
        return c.dib.Bytes();
    };
    const TRect r{0, 0, 17, 17};
    const std::string checked = bytes([&](TcxCanvas* cv) { p.DrawCheckBox(cv, r, cbsChecked, cxbsHot); });
    const std::string unchecked = bytes([&](TcxCanvas* cv) { p.DrawCheckBox(cv, r, cbsUnchecked, cxbsHot); });
    // Without this difference, the equalities below would also hold for a painter that drew
    // nothing.
    EXPECT_NE(checked, unchecked);
    EXPECT_EQ(bytes([&](TcxCanvas* cv) { p.DrawCheckBoxForState(cv, r, true, cxbsHot); }), checked);
    EXPECT_EQ(bytes([&](TcxCanvas* cv) { p.DrawCheckBoxForState(cv, r, false, cxbsHot); }), unchecked);
    EXPECT_EQ(bytes([&](TcxCanvas* cv) { p.DrawFilterCheckBox(cv, r, cbsChecked, cxbsHot); }), checked);
    EXPECT_EQ(bytes([&](TcxCanvas* cv) { p.DrawFilterCheckBox(cv, r, cbsUnchecked, cxbsHot); }), unchecked);
    // The box less its border of 2. As the base painter draws no border, the mark alone in this
    // rectangle must give the whole check box picture.
    const TRect inner{2, 2, 15, 15};
    EXPECT_EQ(bytes([&](TcxCanvas* cv) { p.DrawCheckMarkForState(cv, inner, clBtnText, true, cxbsHot); }), checked);
}

TEST(PainterCheckBoxes, EtchedFrameDrawsTheSidesOfItsKind) {
    TDistinctColors colors;
    TcxCustomLookAndFeelPainter p;
    EXPECT_EQ(p.EtchedFrameWidth(), 2);
    struct TCase {
        int kind;
        TColor light, dark;
        COLORREF lightRgb, darkRgb;
    };
    // Kind 0 draws the top and bottom sides, kind 1 the left and right ones. clDefault falls back
    // to the highlight for the light side and to the shadow for the dark side, while given colours
    // are used as they are.
    const TCase cases[] = {{0, clDefault, clDefault, HighlightRgb, ShadowRgb},
                           {1, clDefault, clDefault, HighlightRgb, ShadowRgb},
                           {0, clRed, clBlue, RGB(255, 0, 0), RGB(0, 0, 255)}};
    for (const TCase& tc : cases) {
        TCanvasOnDib c(10, 10);
        p.DrawEtchedFrame(&c.canvas, TRect{0, 0, 10, 10}, tc.kind, tc.light, tc.dark);
        // The probes sit in the middle of each side, since a corner pixel could belong to either
        // of two sides.
        const TRgb top = c.dib.At(5, 0), bottom = c.dib.At(5, 9), left = c.dib.At(0, 5), right = c.dib.At(9, 5);
        if (tc.kind == 0) {
            EXPECT_TRUE(Is(top, tc.darkRgb));
            EXPECT_TRUE(Is(bottom, tc.lightRgb));
            EXPECT_TRUE(testsupport::IsWhite(left));
            EXPECT_TRUE(testsupport::IsWhite(right));
        } else {
            EXPECT_TRUE(Is(left, tc.darkRgb));
            EXPECT_TRUE(Is(right, tc.lightRgb));
            EXPECT_TRUE(testsupport::IsWhite(top));
            EXPECT_TRUE(testsupport::IsWhite(bottom));
        }
    }
}

// ---------------------------------------------------------------------------
// Radio buttons
// ---------------------------------------------------------------------------

// Distinct colours, the Office11 colours computed from them and the radio
// images rebuilt; on the way out both are made again from the real colours.
struct TRadioColors {
    // Held in an optional so that the destructor can end the test colours early. A plain member
    // would live until after the destructor's body, and the rebuild there would use the test
    // colours once more.
    std::optional<TDistinctColors> colors{std::in_place};
    TRadioColors() {
        // This has to come first, because the radio images are painted with the Office11 colours
        // as they stand at the time of the rebuild.
        ComputeOffice11Colors();
        RadioButtonImages()->Rebuild();
    }
    ~TRadioColors() {
        // The system colours must be back before the two steps that follow, or those would compute
        // from the test values again.
        colors.reset();
        ComputeOffice11Colors();
        RadioButtonImages()->Rebuild();
    }
};

TSize RadioSize() {
    TSize size{};
    RadioButtonImages()->ImageSize(size);
    return size;
}

TEST(PainterRadioImages, HoldsOneImageOfTheMeasuredSizePerKey) {
    TcxRadioButtonImageList* list = RadioButtonImages();
    // Two calls must give the same pointer, as the tests below rebuild the list through one call
    // and draw through another.
    ASSERT_EQ(RadioButtonImages(), list) << "one shared list";
    const TSize size = RadioSize();
    EXPECT_GT(size.cx, 4);
    EXPECT_GT(size.cy, 4);
    EXPECT_LE(size.cx, CheckBoxCellSize.cx);
    EXPECT_LE(size.cy, CheckBoxCellSize.cy);
    EXPECT_EQ(list->RadioRect().right - list->RadioRect().left, size.cx);
    // Four kinds, four states from normal to disabled, and two values each for checked, focused
    // and designing: 4 * 4 * 2 * 2 * 2 = 128.
    EXPECT_EQ(list->ImageCount(), 128);
    std::set<int> indexes;
    for (int kind = 0; kind < 4; ++kind)
        for (int s = cxbsNormal; s <= cxbsDisabled; ++s)
            for (bool checked : {false, true})
                for (bool focused : {false, true})
                    for (bool designing : {false, true}) {
                        const int index =
                            list->ImageIndexOf(kind, static_cast<TcxButtonState>(s), checked, focused, designing);
                        EXPECT_GE(index, 0);
                        EXPECT_LT(index, 128);
                        indexes.insert(index);
                    }
    // The indexes all lie from 0 to 127, and 128 different ones were found, so each image belongs
    // to exactly one key.
    EXPECT_EQ(indexes.size(), 128u);
    // Kind 4 is one past the last. The default state has no image of its own and also gives -1, so
    // a caller has to ask for the normal state instead.
    EXPECT_EQ(list->ImageIndexOf(4, cxbsNormal, false, false, false), -1);
    EXPECT_EQ(list->ImageIndexOf(0, cxbsDefault, false, false, false), -1);

    // Rebuilding twice shows that the old images are cleared: a rebuild that only added would
    // leave 256 after the first call and 384 after the second.
    list->Rebuild();
    list->Rebuild();
    EXPECT_EQ(list->ImageCount(), 128);
    list->BuildImages();
    EXPECT_EQ(list->ImageCount(), 128) << "building a full list adds nothing";
}

TEST(PainterRadioImages, PatternHasTheRingsTheBodyAndTheDot) {
    TcxRadioButtonImageList* list = RadioButtonImages();
    const TSize size = RadioSize();
    EXPECT_EQ(list->PatternAt(0, 0), 0) << "a corner lies outside the ellipse";
    const int top = list->PatternAt(size.cx / 2, 0);
    // The top of the ring is where its two halves meet, so either value is accepted there; the
    // bottom and the left are fixed.
    EXPECT_TRUE(top == 1 || top == 2) << top;
    EXPECT_EQ(list->PatternAt(size.cx / 2, size.cy - 1), 2) << "the lower half of the outer ring";
    EXPECT_EQ(list->PatternAt(0, size.cy / 2), 1) << "the left of the outer ring";
    EXPECT_EQ(list->PatternAt(size.cx / 2, size.cy / 2), 6) << "the dot at the centre";
    const TRect dot = list->CheckDotRect();
    EXPECT_GT(dot.right - dot.left, 0);
    EXPECT_GT(dot.bottom - dot.top, 0);
    // Scans the whole pattern, as the size is measured and not constant: each of the seven values
    // from 0 to 6 has to survive at the size in use. A set holds a value at most once, so the
    // count is 1 when it occurs anywhere.
    std::set<int> values;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) values.insert(list->PatternAt(x, y));
    for (int v = 0; v <= 6; ++v) EXPECT_EQ(values.count(v), 1u) << "pattern value " << v;
}

TEST(PainterRadioImages, DrawsMaskedOrOverTheBackgroundColour) {
    TRadioColors colors;
    TcxRadioButtonImageList* list = RadioButtonImages();
    const TSize size = RadioSize();
    for (TColor bk : {clDefault, clYellow}) {
        // The image goes to (2, 2) on a canvas four pixels larger, which leaves a margin all
        // round; (1, 1) is the margin pixel just before the image.
        TCanvasOnDib c(size.cx + 4, size.cy + 4);
        Fill(c, size.cx + 4, size.cy + 4, Green);
        list->DrawRadio(&c.canvas, 2, 2, bk, 1, cxbsNormal, false, false, false);
        // The image's first pixel lies outside the ellipse. With clDefault it is masked out and
        // the canvas shows through; a given colour fills it.
        EXPECT_TRUE(Is(c.dib.At(2, 2), bk == clDefault ? Green : RGB(255, 255, 0))) << "the corner";
        // Drawn unchecked, so the centre shows the body colour and not the dot.
        EXPECT_TRUE(Is(c.dib.At(2 + size.cx / 2, 2 + size.cy / 2), WindowRgb)) << "the body";
        EXPECT_TRUE(Is(c.dib.At(1, 1), Green)) << "outside the image";
    }
}

TEST(PainterRadioImages, ColoursOfTheOffice11RingAndOfTheDot) {
    TRadioColors colors;
    TcxRadioButtonImageList* list = RadioButtonImages();
    const TSize size = RadioSize();
    const TRgb hotFrame = RgbOfColor(Office11HotFrameColor());
    const TRgb disabledText = RgbOfColor(Office11DisabledTextColor());
    // If the two colours were equal, the rows for the normal and the focused ring below could not
    // be told apart, so the test stops here.
    ASSERT_FALSE(Near(hotFrame, RgbOf(BtnTextRgb), 0));
    // A hot body takes the face colour of the painter registered for the style.
    auto registeredHotBody = [](TcxLookAndFeelStyle style) {
        // Asked of the registered painter instead of written as a constant, because the painter
        // for a style may override the face colour.
        return RgbOfColor(cxLookAndFeelPaintersManager()->PainterByStyle(style)->RadioButtonFaceColor(cxbsHot));
    };
    struct TCase {
        const char* name;
        int kind;
        TcxButtonState state;
        bool checked, focused;
        TRgb ring, centre;
    };
    // The centre is the dot when checked and the body when not, so a checked normal button expects
    // the window text colour there and an unchecked focused one the window colour. Focus alone
    // gives the Office11 ring its hot colour.
    const TCase cases[] = {
        {"office11 normal", 3, cxbsNormal, true, false, RgbOf(BtnTextRgb), RgbOf(WindowTextRgb)},
        {"office11 focused", 3, cxbsNormal, false, true, hotFrame, RgbOf(WindowRgb)},
        {"office11 hot", 3, cxbsHot, false, false, hotFrame, registeredHotBody(lfsOffice11)},
        {"office11 disabled", 3, cxbsDisabled, true, false, disabledText, disabledText},
        {"standard disabled", 1, cxbsDisabled, true, false, RgbOf(ShadowRgb), RgbOf(ShadowRgb)},
        {"ultra-flat hot", 2, cxbsHot, false, false, RgbOf(SelectionRgb), registeredHotBody(lfsUltraFlat)},
        {"ultra-flat normal", 2, cxbsNormal, true, false, RgbOf(ShadowRgb), RgbOf(WindowTextRgb)},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(size.cx, size.cy);
        list->DrawRadio(&c.canvas, 0, 0, clDefault, tc.kind, tc.state, tc.checked, tc.focused, false);
        // The middle of the top row is always part of the outer ring, as the pattern test above
        // shows.
        EXPECT_TRUE(Near(c.dib.At(size.cx / 2, 0), tc.ring, 0)) << tc.name << ": ring";
        EXPECT_TRUE(Near(c.dib.At(size.cx / 2, size.cy / 2), tc.centre, 0)) << tc.name << ": centre";
    }
}

TEST(PainterRadioImages, PainterDrawsTheKindOfItsStyle) {
    TRadioColors colors;
    // Changes nothing but the style number, so a difference between two pictures can only come
    // from the kind chosen for it.
    struct TStylePainter : TcxCustomLookAndFeelPainter {
        int style = 1;
        int StyleId() override { return style; }
    };
    const TSize size = RadioSize();
    TSize glyph{};
    TStylePainter p;
    p.RadioGlyphSize(glyph);
    EXPECT_EQ(glyph.cx, size.cx);
    EXPECT_EQ(glyph.cy, size.cy);
    auto drawn = [&](const std::function<void(TcxCanvas*)>& draw) {
        TCanvasOnDib c(size.cx + 2, size.cy + 2);
        draw(&c.canvas);
        return c.dib.Bytes();
    };
    // Reference pictures drawn straight from the list, one per kind, at the same position and in
    // the same state as the painter's drawings below.
    std::string byKind[4];
    for (int kind = 0; kind < 4; ++kind)
        byKind[kind] = drawn([&](TcxCanvas* cv) {
            RadioButtonImages()->DrawRadio(cv, 1, 1, clDefault, kind, cxbsNormal, true, false, false);
        });
    struct TCase {
        int style, kind;
    };
    // Six styles share four kinds: 1 and 3 both use kind 1, and 2 and 5 both use kind 2, while
    // kind 3 belongs to style 4.
    const TCase cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 3}, {5, 2}};
    for (const TCase& tc : cases) {
        p.style = tc.style;
        EXPECT_EQ(drawn([&](TcxCanvas* cv) { p.DrawRadioButton(cv, 1, 1, cxbsNormal, true, false, clDefault, false); }),
                  byKind[tc.kind])
            << "style " << tc.style;
    }
    p.style = 4;
    // The list has no image for the default state, so the painter has to turn it into the normal
    // state before it looks one up.
    EXPECT_EQ(drawn([&](TcxCanvas* cv) { p.DrawRadioButton(cv, 1, 1, cxbsDefault, true, false, clDefault, false); }),
              byKind[3])
        << "the default state draws the normal image";
    // Kind 1 is compared with both 3 and 0: if these pictures were alike, a style mapped to the
    // wrong one of them would still have passed above.
    EXPECT_NE(byKind[1], byKind[3]) << "the kinds differ";
    EXPECT_NE(byKind[0], byKind[1]) << "the kinds differ";
}

// ---------------------------------------------------------------------------
// Row indicators and scroll-bar patterns
// ---------------------------------------------------------------------------

TEST(PainterSharedImages, IndicatorImagesInResourceOrderWithWhiteMaskedOut) {
    TImageList* list = IndicatorImages();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 6);
    EXPECT_EQ(list->Width(), 8);
    EXPECT_EQ(list->Height(), 9);
    // The position in this array is the image's index in the list, so the two orders must stay the
    // same.
    static const wchar_t* const names[] = {L"CX_ARROWBITMAP",    L"CX_EDITBITMAP",       L"CX_INSERTBITMAP",
                                           L"CX_MULTIDOTBITMAP", L"CX_MULTIARROWBITMAP", L"CX_FILTERBITMAP"};
    for (int i = 0; i < 6; ++i) {
        TBitmap source;
        // Loaded from the running program's own module, so the test program must have these
        // bitmaps linked in as resources.
        source.LoadFromResourceName(GetModuleHandleW(nullptr), names[i]);
        ASSERT_EQ(source.PixelFormat(), pf4bit);
        TCanvasOnDib c(8, 9);
        Fill(c, 8, 9, Green);
        list->Draw(c.canvas.NativeCanvas(), 0, 0, i, true);
        int black = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 8; ++x) {
                // White in the source must be transparent and leave the Green; the rest must come
                // out black.
                const bool white = ColorToRGB(source.Canvas()->Pixels(x, y)) == clWhite;
                if (!white) ++black;
                EXPECT_TRUE(Is(c.dib.At(x, y), white ? Green : RGB(0, 0, 0)))
                    << "image " << i << " at (" << x << ", " << y << ")";
            }
        // An all-white source would pass the pixel checks without anything being drawn, so at
        // least one black pixel is required.
        EXPECT_GT(black, 0) << "image " << i;
    }
}

TEST(PainterSharedImages, ScrollBarPatternsFollowTheSystemColours) {
    TDistinctColors colors;
    // Comes after the test colours are set, so that the patterns are made from them.
    RebuildScrollBarPatterns();
    struct TCase {
        int pattern;
        TPoint point;
        COLORREF color;
    };
    // At the probed points the patterns form a chequerboard: where x + y is even, as at (0, 0) and
    // (7, 7), pattern 0 has the face colour, and at (1, 0) the highlight. Pattern 1 does the same
    // with black and the dark shadow, the sum of 7 at (0, 7) being odd.
    const TCase cases[] = {{0, {0, 0}, FaceRgb},       {0, {1, 0}, HighlightRgb}, {0, {7, 7}, FaceRgb},
                           {1, {0, 0}, RGB(0, 0, 0)},  {1, {1, 0}, DarkShadowRgb}, {1, {0, 7}, DarkShadowRgb}};
    for (const TCase& tc : cases) {
        TBitmap* pattern = ScrollBarPattern(tc.pattern);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->GetWidth(), 8);
        EXPECT_EQ(pattern->GetHeight(), 8);
        EXPECT_EQ(static_cast<COLORREF>(pattern->Canvas()->Pixels(tc.point.x, tc.point.y)), tc.color)
            << "pattern " << tc.pattern << " at (" << tc.point.x << ", " << tc.point.y << ")";
    }
    // There are two patterns, 0 and 1; the next index gives null instead of failing.
    EXPECT_EQ(ScrollBarPattern(2), nullptr);
}

TEST(PainterSharedImages, ScrollBarPatternsAreMadeAgainWhenMissing) {
    FreeScrollBarBitmaps();
    // Asking for a pattern does not create it: after the bitmaps are freed the answer is null
    // until a rebuild.
    EXPECT_EQ(ScrollBarPattern(0), nullptr);
    RebuildScrollBarPatterns();
    ASSERT_NE(ScrollBarPattern(0), nullptr);
    ASSERT_NE(ScrollBarPattern(1), nullptr);
    EXPECT_EQ(ScrollBarPattern(1)->Canvas()->Pixels(0, 0), clBlack);
}

TEST(PainterSharedImages, UnitEndFreesThemAndItsStartMakesThemAgain) {
    // The radio images are made on first use, so they are requested before the count. Otherwise
    // the request near the end would add handles that the first count did not have.
    RadioButtonImages();
    const int before = LiveHandles();
    FinishLookAndFeelPaintersUnit();
    EXPECT_EQ(IndicatorImages(), nullptr);
    EXPECT_EQ(ScrollBarPattern(0), nullptr);
    EXPECT_EQ(ScrollBarPattern(1), nullptr);
    // Null pointers alone could hide a leak, so the handle count must have gone down as well.
    EXPECT_LT(LiveHandles(), before);
    // Later tests need the shared pictures too, so the unit has to be started again within this
    // test.
    StartLookAndFeelPaintersUnit();
    ASSERT_NE(IndicatorImages(), nullptr);
    EXPECT_EQ(IndicatorImages()->Count(), 6);
    EXPECT_NE(ScrollBarPattern(1), nullptr);
    EXPECT_EQ(RadioButtonImages()->ImageCount(), 128) << "made again on request";
    // Compared only after the radio images have been requested again, since the first count
    // included them.
    EXPECT_EQ(LiveHandles(), before);
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(PainterCheckBoxes, DrawingLeavesNoHandleBehind) {
    TcxCustomLookAndFeelPainter p;
    TCanvasOnDib c(40, 40);
    const TRect r{2, 2, 17, 17};
    // The list mixes states, clear and given colours, and turned boxes, because each can take its
    // own path through temporary brushes, pens or bitmaps. A new drawing method should get an
    // entry here.
    const std::vector<std::function<void()>> operations = {
        [&] { p.DrawPlusMinusCross(&c.canvas, r, false, clRed); },
        [&] { p.DrawSmallExpandBox(&c.canvas, r, true, clBlue, clYellow); },
        [&] { p.DrawGroupExpandMark(&c.canvas, r, true, cxbsHot); },
        [&] { p.DrawGroupExpandBox(&c.canvas, r, false, cxbsPressed); },
        [&] { p.DrawCellExpandBox(&c.canvas, r, true, cxbsNormal); },
        [&] { p.DrawRotatedGroupExpandBox(&c.canvas, TRect{0, 0, 15, 21}, 1, true, cxbsNormal); },
        [&] { p.DrawGroupExpandBoxRotated(&c.canvas, TRect{0, 0, 15, 21}, 3, false, cxbsHot); },
        [&] { p.DrawCheckMark(&c.canvas, r, cxbsNormal, cbsChecked, clRed); },
        [&] { p.DrawCheckBox(&c.canvas, r, cbsGrayed, cxbsHot); },
        [&] { p.DrawCheckBoxForState(&c.canvas, r, true, cxbsDisabled); },
        [&] { p.DrawCheckMarkForState(&c.canvas, r, clRed, true, cxbsNormal); },
        [&] { p.DrawFilterCheckBox(&c.canvas, r, cbsChecked, cxbsNormal); },
        [&] { p.DrawEtchedFrame(&c.canvas, r, 1, clDefault, clDefault); },
        [&] { p.DrawRadioButton(&c.canvas, 3, 3, cxbsHot, true, true, clDefault, false); },
        [&] { p.DrawRadioButton(&c.canvas, 3, 3, cxbsNormal, false, false, clYellow, true); },
        [&] { IndicatorImages()->Draw(c.canvas.NativeCanvas(), 0, 0, 5, true); },
        [] { RebuildScrollBarPatterns(); },
    };
    RadioButtonImages();  // made on first use
    // Image lists are also counted by themselves, so a lost list shows up as such and not only in
    // the overall number.
    const int imageListsBefore = LiveHandleCount(THandleKind::ImageList);
    EXPECT_EQ(HandlesLeftBy([&] {
                  for (const auto& operation : operations) operation();
                  // The rebuild is part of the measured run: the images it replaces must be
                  // released, and the list must end with the same 128.
                  RadioButtonImages()->Rebuild();
              }),
              0);
    EXPECT_EQ(LiveHandleCount(THandleKind::ImageList), imageListsBefore);
    EXPECT_EQ(RadioButtonImages()->ImageCount(), 128);
}

}  // namespace checkbox_tests
