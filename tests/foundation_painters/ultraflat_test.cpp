// The ultra-flat painter drawn into 32-bit DIB sections and probed. System
// colours come from the system-facts seam, set to distinct values so that
// every probe tells them apart.
#include "platform/graphics/colors.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersUltraFlat.h"
#include "tests/support/canvasfixture.h"
#include "tests/support/dibprobe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

// A namespace of its own: the program's test files are compiled together.
namespace ultraflat_tests {

using testsupport::IsWhite;
using testsupport::HandlesLeftBy;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TRgb;
using testsupport::RgbOf;
using testsupport::Is;
using testsupport::SameRect;

// Each constant differs from the others and from white. Undrawn pixels of a fresh DIB read as
// white in these tests, so a system colour set to white could not be told from "nothing was drawn
// here". A new constant has to keep both properties.
constexpr COLORREF FaceRgb = RGB(200, 190, 180);
constexpr COLORREF ShadowRgb = RGB(100, 90, 80);
constexpr COLORREF BtnHighlightRgb = RGB(250, 240, 10);
constexpr COLORREF BtnTextRgb = RGB(10, 20, 160);
constexpr COLORREF WindowRgb = RGB(230, 250, 220);
constexpr COLORREF WindowTextRgb = RGB(150, 10, 30);
constexpr COLORREF WindowFrameRgb = RGB(40, 120, 40);
constexpr COLORREF SelectionRgb = RGB(20, 200, 40);
constexpr COLORREF SelectionTextRgb = RGB(240, 100, 200);
constexpr COLORREF DarkShadowRgb = RGB(60, 20, 90);
constexpr COLORREF MenuTextRgb = RGB(70, 80, 200);
// Green stands for no system colour. Tests pass it as a caller's own colour or fill, so a green
// pixel can only come from that argument.
constexpr COLORREF Green = RGB(0, 255, 0);

// Turns a TColor into the RGB value a probe can be compared with. Constants such as clHighlight
// name a system colour, so the answer depends on the colours in force at the moment of the call;
// expected values have to be worked out while the test's TDistinctColors is alive.
COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

// Distinct system colours for the lifetime of a test; the scroll-bar
// patterns follow them and are rebuilt from the real ones afterwards.
struct TDistinctColors {
    // Held in an optional so that the destructor body can end the scope itself. A plain member
    // would be destroyed after that body had run, and the patterns would then be rebuilt from the
    // test colours and carry them into later tests.
    std::optional<TSystemFactsScope> facts{std::in_place};
    TDistinctColors() {
        facts->SetSystemColor(COLOR_BTNFACE, FaceRgb);
        facts->SetSystemColor(COLOR_BTNSHADOW, ShadowRgb);
        facts->SetSystemColor(COLOR_BTNHIGHLIGHT, BtnHighlightRgb);
        facts->SetSystemColor(COLOR_BTNTEXT, BtnTextRgb);
        facts->SetSystemColor(COLOR_WINDOW, WindowRgb);
        facts->SetSystemColor(COLOR_WINDOWTEXT, WindowTextRgb);
        facts->SetSystemColor(COLOR_WINDOWFRAME, WindowFrameRgb);
        facts->SetSystemColor(COLOR_HIGHLIGHT, SelectionRgb);
        facts->SetSystemColor(COLOR_HIGHLIGHTTEXT, SelectionTextRgb);
        facts->SetSystemColor(COLOR_3DDKSHADOW, DarkShadowRgb);
        facts->SetSystemColor(COLOR_MENUTEXT, MenuTextRgb);
        // Comes last because the patterns are made from colours set above: the page-area test
        // finds the button face, the highlight and the dark shadow in them.
        RebuildScrollBarPatterns();
    }
    ~TDistinctColors() {
        // Reset first, rebuild second: in the other order the rebuild would still see the replaced
        // colours.
        facts.reset();
        RebuildScrollBarPatterns();
    }
};


// ---------------------------------------------------------------------------
// Buttons and frames
// ---------------------------------------------------------------------------

TEST(UltraFlatButtons, ButtonFrameColourAndRingsByState) {
    // Declared before the painter and the canvases, here and in the other tests, so it takes
    // effect first and, as locals are destroyed in reverse order, is undone last.
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    struct TCase {
        TcxButtonState state;
        COLORREF outer;
        // True when the frame is two pixels wide, so that pixel (1, 1) carries the outer colour as
        // well.
        bool secondRing;
    };
    // The default state alone has two rings and the window frame colour. Hot and pressed share the
    // selection colour, so this test does not tell these two apart; their faces do, in the face
    // colour test below.
    const TCase cases[] = {{cxbsDefault, WindowFrameRgb, true},
                           {cxbsNormal, BtnTextRgb, false},
                           {cxbsDisabled, ShadowRgb, false},
                           {cxbsHot, SelectionRgb, false},
                           {cxbsPressed, SelectionRgb, false}};
    for (const TCase& tc : cases) {
        // A new canvas for each case, because white has to mean "untouched by this state" and not
        // "left by the last one".
        TCanvasOnDib c(20, 20);
        // The right and bottom of a TRect lie outside it, so a rectangle of 0 to 20 has its last
        // pixel at 19, the far corner probed below.
        p.DrawButtonFrame(&c.canvas, TRect{0, 0, 20, 20}, tc.state);
        EXPECT_TRUE(Is(c.dib.At(0, 0), tc.outer)) << "state " << tc.state;
        EXPECT_TRUE(Is(c.dib.At(19, 19), tc.outer)) << "state " << tc.state;
        if (tc.secondRing)
            EXPECT_TRUE(Is(c.dib.At(1, 1), tc.outer)) << "state " << tc.state;
        else
            EXPECT_TRUE(IsWhite(c.dib.At(1, 1))) << "state " << tc.state;
        // Pixel (2, 2) is inside even the double frame. White there shows that the frame leaves
        // the interior alone and that the drawn width agrees with ButtonFrameWidth: 2 for the
        // default state, 1 for the rest.
        EXPECT_TRUE(IsWhite(c.dib.At(2, 2))) << "state " << tc.state;
        EXPECT_EQ(p.ButtonFrameWidth(tc.state), tc.secondRing ? 2 : 1);
    }
}

TEST(UltraFlatButtons, FocusBoundsAndGlyphState) {
    TcxUltraFlatLookAndFeelPainter p;
    TRect r;
    // The focus rectangle is the bounds moved in by 3 on each side, unless nothing would be left.
    // For a width of 5 the sides would cross (3 and 2), so the bounds come back unchanged. No
    // canvas is passed, so the result has to be found without one.
    p.ButtonFocusBounds(nullptr, TRect{0, 0, 5, 5}, r);
    EXPECT_TRUE(SameRect(r, TRect{0, 0, 5, 5})) << "too small to deflate";
    // 3 from the left and 10 - 3 = 7 from the right leave a rectangle 4 wide and 4 high.
    p.ButtonFocusBounds(nullptr, TRect{0, 0, 10, 10}, r);
    EXPECT_TRUE(SameRect(r, TRect{3, 3, 7, 7}));
    // The limit case: 6 - 3 = 3 makes left and right equal, and a width of zero counts as too
    // small although the height of 10 would still leave 4.
    p.ButtonFocusBounds(nullptr, TRect{0, 0, 6, 10}, r);
    EXPECT_TRUE(SameRect(r, TRect{0, 0, 6, 10})) << "an empty width keeps the rectangle";
    // Glyphs are taken in their normal form whatever the button's state; the state shows in the
    // colour that ButtonGlyphColor gives instead.
    for (TcxButtonState s : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled})
        EXPECT_EQ(p.ButtonGlyphState(s), cxbsNormal) << "state " << s;
}

TEST(UltraFlatButtons, ButtonFaceAndGlyphColours) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    // Values are compared as TColor and not as RGB, so the painter has to answer with the system
    // colour's name, such as clBtnFace, and not with the RGB value it has at the moment.
    EXPECT_EQ(p.ButtonFaceColor(cxbsHot), GetHotTrackColor());
    EXPECT_EQ(p.ButtonFaceColor(cxbsPressed), GetPressedTrackColor());
    EXPECT_EQ(p.ButtonFaceColor(cxbsNormal), clBtnFace);
    // The second argument is the caller's colour. It is kept in the normal state, while pressed
    // and disabled replace it; red is passed because neither replacement is red.
    EXPECT_EQ(p.ButtonGlyphColor(cxbsPressed, clRed), clHighlightText);
    EXPECT_EQ(p.ButtonGlyphColor(cxbsNormal, clRed), clRed);
    EXPECT_EQ(p.ButtonGlyphColor(cxbsDisabled, clRed), clBtnShadow);
}

// A painter whose highlight frame colour is its own, to show that the
// ultra-flat drawing asks for it rather than taking clHighlight itself.
class TRedHighlightPainter : public TcxUltraFlatLookAndFeelPainter {
public:
    // Red differs from SelectionRgb, so a hot frame drawn straight from clHighlight would fail the
    // test below.
    TColor FrameHighlightColor() override { return clRed; }
};

TEST(UltraFlatButtons, ButtonWithoutTextFramesHotInTheHighlightFrameColour) {
    TDistinctColors colors;
    TRedHighlightPainter p;
    struct TCase {
        TcxButtonState state;
        COLORREF frame;
    };
    // Normal and disabled frames take the colour handed to the call, clBlue, which is RGB(0, 0,
    // 255). Hot and pressed ignore that argument and use the override's red.
    const TCase cases[] = {{cxbsHot, RGB(255, 0, 0)},
                           {cxbsPressed, RGB(255, 0, 0)},
                           {cxbsNormal, RGB(0, 0, 255)},
                           {cxbsDisabled, RGB(0, 0, 255)}};
    for (const TCase& tc : cases) {
        TCanvasOnDib c(10, 10);
        p.DrawButtonNoText(&c.canvas, TRect{0, 0, 10, 10}, tc.state, clBlue);
        // The middle of the left edge shows the frame and the centre shows the face, which has to
        // match what ButtonFaceColor answers for the same state.
        EXPECT_TRUE(Is(c.dib.At(0, 5), tc.frame)) << "state " << tc.state;
        EXPECT_TRUE(Is(c.dib.At(5, 5), Rgb(p.ButtonFaceColor(tc.state)))) << "state " << tc.state;
    }
}

// ---------------------------------------------------------------------------
// Expand box and headers
// ---------------------------------------------------------------------------

TEST(UltraFlatExpandBox, FramedFilledCrossedAndKeptOutOfLaterPainting) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    TCanvasOnDib c(20, 20);
    // With an odd size of 11 the sign has a true middle at 5: the plus's column is x = 5 and its
    // bar is y = 5. The false argument asks for the plus, and clDefault leaves the choice of fill
    // to the painter, which takes the button face.
    p.DrawExpandBox(&c.canvas, TRect{0, 0, 11, 11}, false, clDefault);
    EXPECT_TRUE(Is(c.dib.At(0, 0), ShadowRgb));
    EXPECT_TRUE(Is(c.dib.At(10, 10), ShadowRgb));
    EXPECT_TRUE(Is(c.dib.At(2, 2), FaceRgb));
    EXPECT_TRUE(Is(c.dib.At(5, 3), BtnTextRgb)) << "the plus's column";
    EXPECT_TRUE(Is(c.dib.At(3, 5), BtnTextRgb)) << "the bar";
    // Fills the whole canvas after the box. The box's pixels must survive this, while (11, 11),
    // the first pixel past its corner, must turn green; that shows the excluded area is the box
    // and no more.
    Fill(c, 20, 20, Green);
    EXPECT_TRUE(Is(c.dib.At(0, 0), ShadowRgb)) << "the box is out of the clip region";
    EXPECT_TRUE(Is(c.dib.At(2, 2), FaceRgb));
    EXPECT_TRUE(Is(c.dib.At(11, 11), Green));
    EXPECT_EQ(p.ExpandBoxSize(), 11);
}

TEST(UltraFlatExpandBox, GivenColourFillsTheInside) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    TCanvasOnDib c(11, 11);
    // True asks for the minus. The point (5, 3), where the plus has its column, must then show the
    // fill, and the fill is the caller's yellow in place of the button face.
    p.DrawExpandBox(&c.canvas, TRect{0, 0, 11, 11}, true, clYellow);
    EXPECT_TRUE(Is(c.dib.At(2, 2), RGB(255, 255, 0)));
    EXPECT_TRUE(Is(c.dib.At(5, 3), RGB(255, 255, 0))) << "a minus has no column";
}

TEST(UltraFlatHeaders, FrameAlwaysHasRightAndBottomLines) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    struct TCase {
        TcxBorders borders;
        // Whether the left and the top line are expected. The right and bottom lines have no flag
        // because they are drawn for each set of borders, even an empty one.
        bool left, top;
    };
    // The borders argument can only add lines: bLeft gives left, right and bottom, and 0 still
    // gives right and bottom.
    const TCase cases[] = {{0, false, false}, {bLeft, true, false}, {bTop, false, true}, {cxBordersAll, true, true}};
    for (const TCase& tc : cases) {
        TCanvasOnDib c(20, 10);
        p.DrawHeaderFrame(&c.canvas, TRect{0, 0, 20, 10}, 0, tc.borders);
        // Probes sit in the middle of an edge, since a corner pixel belongs to two lines: (0, 9)
        // would be painted by the bottom line even with no left line.
        EXPECT_TRUE(Is(c.dib.At(19, 5), BtnTextRgb)) << "borders " << tc.borders;
        EXPECT_TRUE(Is(c.dib.At(10, 9), BtnTextRgb)) << "borders " << tc.borders;
        // Comparing the two booleans checks the absence of a line as well as its presence.
        EXPECT_EQ(Is(c.dib.At(0, 5), BtnTextRgb), tc.left) << "borders " << tc.borders;
        EXPECT_EQ(Is(c.dib.At(10, 0), BtnTextRgb), tc.top) << "borders " << tc.borders;
        EXPECT_TRUE(IsWhite(c.dib.At(10, 5)));
    }
}

// The argument names the sides on which the header has neighbours. A left or top neighbour takes
// that side away, as its own right or bottom line already separates the two headers.
TEST(UltraFlatHeaders, SidesDropThoseOfNeighbours) {
    TcxUltraFlatLookAndFeelPainter p;
    EXPECT_EQ(p.HeaderSides(0), cxBordersAll);
    EXPECT_EQ(p.HeaderSides(bLeft), static_cast<TcxBorders>(bTop | bRight | bBottom));
    EXPECT_EQ(p.HeaderSides(bTop), static_cast<TcxBorders>(bLeft | bRight | bBottom));
    // A right neighbour changes nothing: of left, top and right only left and top are dropped, so
    // right stays along with bottom.
    EXPECT_EQ(p.HeaderSides(bLeft | bTop | bRight), static_cast<TcxBorders>(bRight | bBottom));
}

TEST(UltraFlatHeaders, SectionFrameBlackOrShadowWhenDisabled) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    for (TcxButtonState s : {cxbsNormal, cxbsDisabled}) {
        TCanvasOnDib c(10, 10);
        p.DrawSectionFrame(&c.canvas, TRect{0, 0, 10, 10}, bLeft | bBottom, s);
        // The normal frame is plain black and not the button text colour, which TDistinctColors
        // sets to a blue so that the two can be told apart. Disabled falls back to the shadow
        // colour.
        const COLORREF expected = s == cxbsDisabled ? ShadowRgb : RGB(0, 0, 0);
        EXPECT_TRUE(Is(c.dib.At(0, 4), expected));
        EXPECT_TRUE(Is(c.dib.At(5, 9), expected));
        // Unlike DrawHeaderFrame, this frame draws just the sides it is given, so the missing
        // bRight leaves column 9 untouched.
        EXPECT_TRUE(IsWhite(c.dib.At(9, 4))) << "no right line";
    }
}

// ---------------------------------------------------------------------------
// Scroll-bar parts
// ---------------------------------------------------------------------------

TEST(UltraFlatScrollBar, DisabledThumbAndUnknownPartsDrawNothing) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    struct TCase {
        TcxScrollBarPart part;
        TcxButtonState state;
        TRect rect;
    };
    // Three separate reasons for drawing nothing: a disabled thumb, the part sbpNone, and an empty
    // rectangle, here with left and right both 4. The last one uses a part and state that do draw
    // when the rectangle has a size.
    const TCase cases[] = {{sbpThumbnail, cxbsDisabled, TRect{0, 0, 16, 16}},
                           {sbpNone, cxbsNormal, TRect{0, 0, 16, 16}},
                           {sbpLineUp, cxbsNormal, TRect{4, 4, 4, 16}}};
    for (const TCase& tc : cases) {
        TCanvasOnDib c(16, 16);
        p.PaintScrollBarPart(&c.canvas, false, tc.rect, tc.part, tc.state);
        // The whole canvas is scanned because a stray pixel could be anywhere, even outside the
        // part's rectangle. ASSERT stops at the first one instead of reporting up to 256.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_TRUE(IsWhite(c.dib.At(x, y))) << "part " << tc.part;
    }
}

TEST(UltraFlatScrollBar, PageAreasTileThePatternFromTheOriginAndLeaveTheBrushSolid) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    struct TCase {
        TcxButtonState state;
        // Expected colours at (0, 0) and (1, 0), two neighbouring pixels of the pattern that must
        // differ.
        COLORREF at00, at10;
    };
    // A normal page area mixes the button face with the highlight, a pressed one black with the
    // dark shadow. Both page parts are drawn alike, so each state is run for sbpPageUp and
    // sbpPageDown.
    const TCase cases[] = {{cxbsNormal, FaceRgb, BtnHighlightRgb}, {cxbsPressed, RGB(0, 0, 0), DarkShadowRgb}};
    for (const TCase& tc : cases)
        for (TcxScrollBarPart part : {sbpPageUp, sbpPageDown}) {
            TCanvasOnDib c(16, 16);
            p.PaintScrollBarPart(&c.canvas, true, TRect{0, 0, 16, 16}, part, tc.state);
            EXPECT_TRUE(Is(c.dib.At(0, 0), tc.at00)) << "state " << tc.state;
            EXPECT_TRUE(Is(c.dib.At(1, 0), tc.at10)) << "state " << tc.state;
            EXPECT_TRUE(Is(c.dib.At(8, 0), tc.at00)) << "the 8 by 8 pattern repeats";
            // The pattern is put on the canvas's own brush for the fill. If it stayed there, the
            // next fill made through that brush would come out patterned.
            EXPECT_EQ(c.canvas.GetBrush()->Style(), bsSolid);
            EXPECT_EQ(c.canvas.GetBrush()->Bitmap(), nullptr);
            // A part starting at an odd column still shows the pattern as it
            // lies on the device, not restarted at the part's corner.
            TCanvasOnDib odd(16, 16);
            // The part begins at column 1. A pattern restarted at its corner would show the (0, 0)
            // colour there, while one tied to the device shows the (1, 0) colour. Column 0 lies
            // outside the part and stays white.
            p.PaintScrollBarPart(&odd.canvas, true, TRect{1, 0, 16, 16}, part, tc.state);
            EXPECT_TRUE(Is(odd.dib.At(1, 0), tc.at10)) << "state " << tc.state;
            EXPECT_TRUE(IsWhite(odd.dib.At(0, 0)));
        }
}

TEST(UltraFlatScrollBar, ArrowButtonsAreFlatButtonsWithArrows) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    for (TcxButtonState s : {cxbsNormal, cxbsDisabled}) {
        // The expected picture is composed from the painter's own DrawButton and DrawScrollArrow
        // and compared pixel by pixel with a tolerance of 0. A change to either method is thus
        // followed by both pictures, and the probes after the comparison pin down colours on their
        // own.
        TCanvasOnDib c(17, 17), expected(17, 17);
        p.PaintScrollBarPart(&c.canvas, false, TRect{0, 0, 17, 17}, sbpLineDown, s);
        p.DrawButton(&expected.canvas, TRect{0, 0, 17, 17}, std::wstring(), s, true, clDefault, clDefault, false);
        p.DrawScrollArrow(&expected.canvas, TRect{0, 0, 17, 17}, adDown, s);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x) ASSERT_TRUE(Near(c.dib.At(x, y), expected.dib.At(x, y), 0)) << x << "," << y;
        // The flat frame of the state.
        EXPECT_TRUE(Is(c.dib.At(0, 0), s == cxbsDisabled ? ShadowRgb : BtnTextRgb));
        // Is answers with a bool, which adds 0 or 1. Both counts skip columns 0 and 16. The shadow
        // count also skips rows 0 and 16, because the disabled frame is itself drawn in the shadow
        // colour and would be counted as part of the arrow.
        int highlight = 0, shadow = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 1; x < 16; ++x) {
                highlight += Is(c.dib.At(x, y), BtnHighlightRgb);
                shadow += Is(c.dib.At(x, y), ShadowRgb) && y > 0 && y < 16;
            }
        // A disabled arrow is made of two copies, one in the highlight and one in the shadow
        // colour. An enabled arrow has one colour, so no highlight pixel may appear at all.
        if (s == cxbsDisabled) {
            EXPECT_GT(highlight, 0) << "an embossed arrow has a highlight copy";
            EXPECT_GT(shadow, 0);
        } else {
            EXPECT_EQ(highlight, 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Other drawing, one probe each
// ---------------------------------------------------------------------------

TEST(UltraFlatOthers, OneProbeEach) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    // The preview colour lies a third of the way from the button shadow to white, with the
    // division rounded down in each channel: 100 + 51, 90 + 55 and 80 + 58 give RGB(151, 145,
    // 138).
    const COLORREF previewRgb = RGB(100 + 155 / 3, 90 + 165 / 3, 80 + 175 / 3);
    struct TCase {
        const char* name;
        // Draws on the canvas it is given. The lambdas capture the painter by reference, so the
        // table must not outlive p.
        std::function<void(TcxCanvas*)> draw;
        int x, y;
        // Worked out when the table is built, so colours taken through Rgb already reflect the
        // replaced system colours.
        COLORREF expected;
    };
    // Entries often come in pairs that draw the same thing and probe two places, one with a line
    // and one without. The popup separator shows this: its gutter ends at 2, so the line starts at
    // 2 + 4 = 6; (6, 4) is shadow, while (5, 4) and the row below, (6, 5), stay white. Where a
    // call must draw nothing, the expected colour is the canvas's white. For split lines, index 1
    // and 2 give the selection colour, 0 and 3 the shadow colour.
    const TCase cases[] = {
        {"hot strip joining left: no left line",
         [&](TcxCanvas* c) { p.DrawHotButtonFace(c, TRect{0, 0, 10, 10}, cxbsHot, true, false); }, 0, 5,
         Rgb(GetHotTrackColor())},
        {"hot strip joining left: right line",
         [&](TcxCanvas* c) { p.DrawHotButtonFace(c, TRect{0, 0, 10, 10}, cxbsHot, true, false); }, 9, 5,
         SelectionRgb},
        {"hot strip joining right: left line",
         [&](TcxCanvas* c) { p.DrawHotButtonFace(c, TRect{0, 0, 10, 10}, cxbsHot, false, true); }, 0, 5,
         SelectionRgb},
        {"hot strip: no top line",
         [&](TcxCanvas* c) { p.DrawHotButtonFace(c, TRect{0, 0, 10, 10}, cxbsHot, false, false); }, 5, 0,
         Rgb(GetHotTrackColor())},
        {"disabled hot face draws nothing",
         [&](TcxCanvas* c) { p.DrawHotButtonFace(c, TRect{0, 0, 10, 10}, cxbsDisabled, false, false); }, 5, 5,
         RGB(255, 255, 255)},
        {"strip state 0: face without frame",
         [&](TcxCanvas* c) { p.UltraFlatDrawButtonStrip(c, TRect{0, 0, 10, 10}, cxbsDefault, cxBordersAll); },
         0, 0, FaceRgb},
        {"strip normal: shadow frame",
         [&](TcxCanvas* c) { p.UltraFlatDrawButtonStrip(c, TRect{0, 0, 10, 10}, cxbsNormal, cxBordersAll); }, 0,
         0, ShadowRgb},
        {"strip disabled: face without frame",
         [&](TcxCanvas* c) { p.UltraFlatDrawButtonStrip(c, TRect{0, 0, 10, 10}, cxbsDisabled, cxBordersAll); },
         0, 0, FaceRgb},
        {"toggle checked disabled: left line in no colour",
         [&](TcxCanvas* c) { p.DrawToggleButtonFace(c, TRect{0, 0, 10, 10}, true, cxbsDisabled); }, 0, 5,
         FaceRgb},
        {"toggle unchecked default draws nothing",
         [&](TcxCanvas* c) { p.DrawToggleButtonFace(c, TRect{0, 0, 10, 10}, false, cxbsDefault); }, 5, 5,
         RGB(255, 255, 255)},
        {"toggle unchecked hot: left line only",
         [&](TcxCanvas* c) { p.DrawToggleButtonFace(c, TRect{0, 0, 10, 10}, false, cxbsHot); }, 9, 5,
         Rgb(GetHotTrackColor())},
        {"split line index 0", [&](TcxCanvas* c) { p.DrawSplitLine(c, TRect{0, 0, 10, 10}, 0, bLeft); }, 0, 5,
         ShadowRgb},
        {"split line index 1", [&](TcxCanvas* c) { p.DrawSplitLine(c, TRect{0, 0, 10, 10}, 1, bLeft); }, 0, 5,
         SelectionRgb},
        {"split line index 2", [&](TcxCanvas* c) { p.DrawSplitLine(c, TRect{0, 0, 10, 10}, 2, bTop); }, 5, 0,
         SelectionRgb},
        {"split line index 3", [&](TcxCanvas* c) { p.DrawSplitLine(c, TRect{0, 0, 10, 10}, 3, bLeft); }, 0, 5,
         ShadowRgb},
        {"split line only on its sides", [&](TcxCanvas* c) { p.DrawSplitLine(c, TRect{0, 0, 10, 10}, 1, bLeft); },
         9, 5, RGB(255, 255, 255)},
        {"split line alt on the left", [&](TcxCanvas* c) { p.DrawSplitLineAlt(c, TRect{0, 0, 10, 10}, 1); }, 0, 5,
         SelectionRgb},
        {"preview background", [&](TcxCanvas* c) { p.FillPreviewBackground(c, TRect{0, 0, 10, 10}); }, 5, 5,
         previewRgb},
        {"separator line fills", [&](TcxCanvas* c) { p.DrawSeparatorLine(c, TRect{0, 0, 10, 2}); }, 9, 1,
         ShadowRgb},
        {"control frame", [&](TcxCanvas* c) { p.DrawControlFrame(c, TRect{0, 0, 10, 10}); }, 9, 9, ShadowRgb},
        {"list popup gutter", [&](TcxCanvas* c) { p.DrawListPopupGutter(c, TRect{0, 0, 10, 10}); }, 5, 5, FaceRgb},
        {"list popup selection fill",
         [&](TcxCanvas* c) { p.DrawListPopupSelection(c, TRect{0, 0, 10, 10}, TRect{0, 0, 2, 10}); }, 5, 5,
         Rgb(MixSystemColors(-2, 30, 72))},
        {"list popup selection frame",
         [&](TcxCanvas* c) { p.DrawListPopupSelection(c, TRect{0, 0, 10, 10}, TRect{0, 0, 2, 10}); }, 0, 0,
         SelectionRgb},
        {"list popup separator starts 4 right of the gutter",
         [&](TcxCanvas* c) { p.DrawListPopupSeparator(c, TRect{0, 0, 10, 10}, TRect{0, 0, 2, 10}); }, 6, 4,
         ShadowRgb},
        {"list popup separator not before",
         [&](TcxCanvas* c) { p.DrawListPopupSeparator(c, TRect{0, 0, 10, 10}, TRect{0, 0, 2, 10}); }, 5, 4,
         RGB(255, 255, 255)},
        {"list popup separator one pixel high",
         [&](TcxCanvas* c) { p.DrawListPopupSeparator(c, TRect{0, 0, 10, 10}, TRect{0, 0, 2, 10}); }, 6, 5,
         RGB(255, 255, 255)},
        {"list popup border raised outer",
         [&](TcxCanvas* c) { p.DrawListPopupBorder(c, TRect{0, 0, 10, 10}, true); }, 0, 5, ShadowRgb},
        {"list popup border raised inner",
         [&](TcxCanvas* c) { p.DrawListPopupBorder(c, TRect{0, 0, 10, 10}, true); }, 1, 5, BtnHighlightRgb},
        {"list popup border fill", [&](TcxCanvas* c) { p.DrawListPopupBorder(c, TRect{0, 0, 10, 10}, false); },
         0, 5, WindowRgb},
        {"footer panel on its borders",
         [&](TcxCanvas* c) { p.DrawFooterPanel(c, TRect{0, 0, 10, 10}, bLeft, ViewParams{}); }, 0, 5, ShadowRgb},
        {"highlight frame on", [&](TcxCanvas* c) { p.DrawHighlightFrame(c, TRect{0, 0, 10, 10}, true); }, 0, 0,
         SelectionRgb},
        {"highlight frame off", [&](TcxCanvas* c) { p.DrawHighlightFrame(c, TRect{0, 0, 10, 10}, false); }, 0, 0,
         ShadowRgb},
        {"group box enabled",
         [&](TcxCanvas* c) { p.DrawGroupBoxBorder(c, TRect{0, 0, 10, 10}, true, 0, bTop); }, 5, 0, SelectionRgb},
        {"group box disabled",
         [&](TcxCanvas* c) { p.DrawGroupBoxBorder(c, TRect{0, 0, 10, 10}, false, 0, bTop); }, 5, 0, ShadowRgb},
        {"group box only its borders",
         [&](TcxCanvas* c) { p.DrawGroupBoxBorder(c, TRect{0, 0, 10, 10}, true, 0, bTop); }, 0, 5,
         RGB(255, 255, 255)},
        {"check box outer", [&](TcxCanvas* c) { p.DrawCheckBoxBorder(c, TRect{0, 0, 10, 10}, cxbsNormal); }, 0, 0,
         BtnTextRgb},
        {"check box inner", [&](TcxCanvas* c) { p.DrawCheckBoxBorder(c, TRect{0, 0, 10, 10}, cxbsNormal); }, 1, 1,
         Rgb(p.CheckBoxFaceColor(cxbsNormal, cbsChecked))},
        {"bevel", [&](TcxCanvas* c) { p.DrawBevelBorder(c, TRect{0, 0, 10, 10}); }, 0, 0, WindowTextRgb},
        {"raised bevel", [&](TcxCanvas* c) { p.DrawRaisedBevelBorder(c, TRect{0, 0, 10, 10}); }, 9, 9,
         WindowTextRgb},
        {"footer frame right", [&](TcxCanvas* c) { p.DrawFooterFrame(c, TRect{0, 0, 10, 10}); }, 9, 5, ShadowRgb},
        {"footer frame no left", [&](TcxCanvas* c) { p.DrawFooterFrame(c, TRect{0, 0, 10, 10}); }, 0, 5,
         RGB(255, 255, 255)},
        {"footer cell frame", [&](TcxCanvas* c) { p.DrawFooterCellFrame(c, TRect{0, 0, 10, 10}); }, 0, 5,
         ShadowRgb},
        {"filter drop button frame normal",
         [&](TcxCanvas* c) { p.DrawFilterDropButton(c, TRect{0, 0, 10, 10}, cxbsNormal, false); }, 0, 0,
         ShadowRgb},
        {"filter drop button frame hot",
         [&](TcxCanvas* c) { p.DrawFilterDropButton(c, TRect{0, 0, 10, 10}, cxbsHot, false); }, 0, 0,
         SelectionRgb},
        {"filter drop button face",
         [&](TcxCanvas* c) { p.DrawFilterDropButton(c, TRect{0, 0, 10, 10}, cxbsNormal, false); }, 1, 1, FaceRgb},
        {"tab frame horizontal right",
         [&](TcxCanvas* c) { p.DrawTabFrame(c, TRect{0, 0, 10, 10}, bRight, 0, false); }, 5, 8, BtnTextRgb},
        {"tab frame horizontal right stops short",
         [&](TcxCanvas* c) { p.DrawTabFrame(c, TRect{0, 0, 10, 10}, bRight, 0, false); }, 5, 9,
         RGB(255, 255, 255)},
        {"tab frame vertical bottom",
         [&](TcxCanvas* c) { p.DrawTabFrame(c, TRect{0, 0, 10, 10}, bBottom, 0, true); }, 5, 9, BtnTextRgb},
        {"tab frame other side", [&](TcxCanvas* c) { p.DrawTabFrame(c, TRect{0, 0, 10, 10}, bLeft, 0, false); },
         5, 9, ShadowRgb},
        {"tab area frame", [&](TcxCanvas* c) { p.DrawTabAreaFrame(c, TRect{0, 0, 10, 10}, bRight, false); }, 9, 5,
         ShadowRgb},
        {"navigator button normal: no frame",
         [&](TcxCanvas* c) { p.DrawNavigatorButton(c, TRect{0, 0, 10, 10}, cxbsNormal); }, 0, 0, FaceRgb},
        {"navigator button hot: frame",
         [&](TcxCanvas* c) { p.DrawNavigatorButton(c, TRect{0, 0, 10, 10}, cxbsHot); }, 0, 0, SelectionRgb},
    };
    for (const TCase& tc : cases) {
        // Each entry gets its own canvas, so entries can be added, removed or reordered without
        // affecting one another.
        TCanvasOnDib c(10, 10);
        tc.draw(&c.canvas);
        EXPECT_TRUE(Is(c.dib.At(tc.x, tc.y), tc.expected)) << tc.name;
    }
}

TEST(UltraFlatOthers, SplitterBorderLinesAndBackground) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    ViewParams background{};
    background.Color = clYellow;
    {
        TCanvasOnDib c(10, 10);
        // With true the lines run along the top and bottom, and the background reaches the left
        // edge. With false, in the block below, the lines move to the left and right and the
        // background reaches the top.
        p.DrawSplitterBorder(&c.canvas, TRect{0, 0, 10, 10}, background, true);
        EXPECT_TRUE(Is(c.dib.At(5, 0), ShadowRgb));
        EXPECT_TRUE(Is(c.dib.At(5, 9), ShadowRgb));
        EXPECT_TRUE(Is(c.dib.At(0, 5), RGB(255, 255, 0)));
    }
    {
        TCanvasOnDib c(10, 10);
        p.DrawSplitterBorder(&c.canvas, TRect{0, 0, 10, 10}, background, false);
        EXPECT_TRUE(Is(c.dib.At(0, 5), ShadowRgb));
        EXPECT_TRUE(Is(c.dib.At(9, 5), ShadowRgb));
        EXPECT_TRUE(Is(c.dib.At(5, 0), RGB(255, 255, 0)));
    }
}

TEST(UltraFlatValues, ColoursAndSizes) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    EXPECT_EQ(p.StyleName(), L"UltraFlat");
    EXPECT_EQ(p.StyleId(), 2);
    // Normal is the one state with a shadow frame. Default and disabled answer clHighlight too,
    // yet the button strip draws no frame in these two states, as its probes in the table above
    // show.
    EXPECT_EQ(p.UltraFlatFrameColor(cxbsNormal), clBtnShadow);
    for (TcxButtonState s : {cxbsDefault, cxbsHot, cxbsPressed, cxbsDisabled})
        EXPECT_EQ(p.UltraFlatFrameColor(s), clHighlight) << "state " << s;
    // The window colour belongs to the normal state alone; default falls in with disabled and
    // gives the button face.
    EXPECT_EQ(p.RadioButtonFaceColor(cxbsNormal), clWindow);
    EXPECT_EQ(p.RadioButtonFaceColor(cxbsHot), GetHotTrackColor());
    EXPECT_EQ(p.RadioButtonFaceColor(cxbsPressed), GetPressedTrackColor());
    EXPECT_EQ(p.RadioButtonFaceColor(cxbsDisabled), clBtnFace);
    EXPECT_EQ(p.RadioButtonFaceColor(cxbsDefault), clBtnFace);
    EXPECT_EQ(p.SplitterOuterColor(true), clHighlight);
    EXPECT_EQ(p.SplitterOuterColor(false), clBtnShadow);
    EXPECT_EQ(p.ListPopupItemTextColor(true), clMenuText);
    TSize size;
    // The flag picks the long axis: true gives a grip 17 wide and 1 high, false swaps the two
    // numbers.
    p.SplitterGripSize(true, size);
    EXPECT_EQ(size.cy, 1);
    EXPECT_EQ(size.cx, 17);
    p.SplitterGripSize(false, size);
    EXPECT_EQ(size.cx, 1);
    EXPECT_EQ(size.cy, 17);
    p.AuxBorderSize(0, size);
    EXPECT_EQ(size.cx, 1);
    EXPECT_EQ(size.cy, 1);
    TPoint close;
    p.FilterCloseBoxSize(close);
    EXPECT_EQ(close.x, 16);
    EXPECT_EQ(close.y, 15);
    p.SortMarkSize(size);
    EXPECT_EQ(size.cx, 7);
    EXPECT_EQ(size.cy, 8);
    // Only the height is checked here. It was 8 after SortMarkSize, so a 9 can only have been
    // written by this call.
    p.SummarySortMarkSize(size);
    EXPECT_EQ(size.cy, 9);
    // The same two sides as in the footer frame probes above, which find a right line and no left
    // one.
    EXPECT_EQ(p.FooterBorders(), static_cast<TcxBorders>(bRight | bBottom));
    EXPECT_EQ(p.AuxBorderWidth(), 1);
    EXPECT_TRUE(p.UltraFlatStyleQuery());
    EXPECT_TRUE(p.UltraFlatBorderQuery());
}

TEST(UltraFlatHeaders, SortMarksDrawBothColoursInTheShadowColour) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    for (bool summary : {false, true})
        for (bool ascending : {false, true}) {
            TCanvasOnDib c(12, 12);
            if (summary)
                p.DrawSummarySortMark(&c.canvas, TRect{0, 0, 12, 12}, ascending);
            else
                p.DrawSortMark(&c.canvas, TRect{0, 0, 12, 12}, ascending);
            // The mark is judged by counting and not by its exact shape: pixels in the shadow
            // colour, and pixels that are neither shadow nor white.
            int shadow = 0, other = 0;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) {
                    const TRgb px = c.dib.At(x, y);
                    if (Is(px, ShadowRgb))
                        ++shadow;
                    else if (!IsWhite(px))
                        ++other;
                }
            // More than 4 shadow pixels show that a mark was really drawn and not just a dot or
            // two. No pixel in another colour shows that the mark has no separate light side, in
            // either direction and for both kinds of mark.
            EXPECT_GT(shadow, 4) << "summary " << summary << " ascending " << ascending;
            EXPECT_EQ(other, 0) << "summary " << summary << " ascending " << ascending;
        }
}

TEST(UltraFlatValues, EdgeColours) {
    TcxUltraFlatLookAndFeelPainter p;
    // Both start as clRed, which is neither expected answer, so the checks also prove that
    // EdgeColors writes both of its arguments.
    TColor dark = clRed, light = clRed;
    p.EdgeColors(dark, light);
    EXPECT_EQ(dark, clBtnShadow);
    EXPECT_EQ(light, clNone);
}

TEST(UltraFlatValues, GroupButtonOffsetsFollowTheScreenDpi) {
    struct TCase {
        int dpi;
        bool first, last;
        // The rectangle holds four distances from the edges (left, top, right, bottom) and not two
        // corners, so left equal to right does not mean empty here.
        TRect expected;
    };
    // At 96 dpi each offset is 3, the first button loses 1 on the left and the last loses 1 on the
    // right. At 192 dpi both numbers double: 6 all round, and 6 - 2 = 4 on the right for the last
    // button.
    const TCase cases[] = {{96, false, false, TRect{3, 3, 3, 3}},
                           {96, true, false, TRect{2, 3, 3, 3}},
                           {96, true, true, TRect{2, 3, 2, 3}},
                           {192, false, true, TRect{6, 6, 4, 6}}};
    for (const TCase& tc : cases) {
        // The scope is renewed for each case, and the dpi is set before the painter is built, so
        // the result is the same whether a painter reads it when constructed or when asked.
        TSystemFactsScope facts;
        facts.SetScreenDPI(tc.dpi);
        TcxUltraFlatLookAndFeelPainter p;
        TRect r;
        p.GroupButtonContentOffsets(tc.first, tc.last, r);
        EXPECT_TRUE(SameRect(r, tc.expected)) << "dpi " << tc.dpi;
    }
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(UltraFlatNavigator, ButtonFramedOnItsClosedSidesInTheStatesColour) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    // The arrow's rectangle covers columns 8 to 11 and rows 4 to 7, clear of all the frame probes
    // and of the face probe at (3, 3).
    const TRect bounds{0, 0, 20, 12}, arrow{8, 4, 12, 8};
    struct TCase {
        bool isNext;
        TcxButtonState state;
        // The hot state is the one with a shadow frame here; normal and pressed use the button
        // text colour.
        COLORREF frame;
    };
    const TCase cases[] = {{false, cxbsNormal, BtnTextRgb},
                           {false, cxbsHot, ShadowRgb},
                           {true, cxbsPressed, BtnTextRgb},
                           {true, cxbsHot, ShadowRgb}};
    for (const TCase& k : cases) {
        TCanvasOnDib c(20, 12);
        p.DrawNavigatorButtonContent(&c.canvas, bounds, arrow, k.isNext, k.state);
        // The side left open depends on the direction: the next button has no line on its right
        // (column 19), the other has none on its left (column 0). Top, bottom and the remaining
        // side are closed.
        const int openX = k.isNext ? 19 : 0, closedX = k.isNext ? 0 : 19;
        EXPECT_TRUE(Is(c.dib.At(5, 0), k.frame)) << k.isNext << " " << k.state;
        EXPECT_TRUE(Is(c.dib.At(5, 11), k.frame)) << k.isNext << " " << k.state;
        EXPECT_TRUE(Is(c.dib.At(closedX, 6), k.frame)) << k.isNext << " " << k.state;
        // The open edge shows the face itself. It is the plain button face in hot and pressed
        // states too, unlike the track colours that ButtonFaceColor gives for them.
        EXPECT_TRUE(Is(c.dib.At(openX, 6), FaceRgb)) << k.isNext << " " << k.state;
        EXPECT_TRUE(Is(c.dib.At(3, 3), FaceRgb)) << k.isNext << " " << k.state;
        // The arrow is drawn in the glyph colour of the state.
        bool arrowSeen = false;
        // One pixel in the glyph colour is enough, so the test does not depend on the arrow's
        // shape. For the pressed case the colour is the highlight text, which is found in neither
        // the frame nor the face.
        for (int y = arrow.top; y < arrow.bottom; ++y)
            for (int x = arrow.left; x < arrow.right; ++x)
                arrowSeen = arrowSeen || Is(c.dib.At(x, y), Rgb(p.ButtonGlyphColor(k.state, clDefault)));
        EXPECT_TRUE(arrowSeen) << k.isNext << " " << k.state;
    }
}

TEST(UltraFlatHeaders, HeaderContentUnderAFrameOnePixelInside) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    TCanvasOnDib c(20, 10);
    // The frame is drawn one pixel inside the bounds and the caller's green fills the rest. In a
    // 20 by 10 header the lines therefore lie at columns 1 and 18 and rows 1 and 8, not at the
    // outer edge as with a direct call to DrawHeaderFrame.
    p.DrawHeaderEx(&c.canvas, TRect{0, 0, 20, 10}, TRect{0, 0, 20, 10}, 0, cxBordersAll, cxbsNormal, taLeftJustify,
                   vaTop, false, false, std::wstring(), nullptr, clBlack, TColor(Green), TcxCustomDrawCellEvent());
    struct TProbe {
        int x, y;
        COLORREF expected;
    };
    // The first four points must show the fill: two corners, the outer edge and the middle. The
    // other four lie on the left, top, right and bottom lines.
    const TProbe probes[] = {{0, 0, Green},      {19, 9, Green},     {0, 5, Green},     {10, 5, Green},
                             {1, 5, BtnTextRgb}, {10, 1, BtnTextRgb}, {18, 5, BtnTextRgb}, {10, 8, BtnTextRgb}};
    for (const TProbe& pr : probes) EXPECT_TRUE(Is(c.dib.At(pr.x, pr.y), pr.expected)) << pr.x << "," << pr.y;
}

TEST(UltraFlatHeaders, SectionContentTakesTheButtonFaceAboveTheNormalState) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    struct TCase {
        TcxButtonState state;
        TColor expected;
    };
    // Default and normal keep the colour the caller passes. The other three states drop it for the
    // answer of ButtonFaceColor, so a green pixel there would mean the state was ignored.
    const TCase cases[] = {{cxbsDefault, TColor(Green)},
                           {cxbsNormal, TColor(Green)},
                           {cxbsHot, GetHotTrackColor()},
                           {cxbsPressed, GetPressedTrackColor()},
                           {cxbsDisabled, clBtnFace}};
    for (const TCase& k : cases) {
        TCanvasOnDib c(20, 10);
        p.DrawHeaderControlSectionContent(&c.canvas, TRect{0, 0, 20, 10}, TRect{0, 0, 20, 10}, k.state,
                                          taLeftJustify, vaTop, false, false, std::wstring(), nullptr, clBlack,
                                          TColor(Green));
        EXPECT_TRUE(Is(c.dib.At(10, 5), Rgb(k.expected))) << k.state;
    }
}

TEST(UltraFlatOthers, BevelShapeEdgesLeaveTheMiddleOutline) {
    TDistinctColors colors;
    TcxUltraFlatLookAndFeelPainter p;
    TCanvasOnDib c(10, 10);
    // Takes three outlines and draws the first and the third in the window text colour. The middle
    // one, at row 4, must stay white. The probes at column 4 keep clear of the line ends, where
    // GDI may leave out the last point.
    p.DrawBevelShapeEdges(&c.canvas, {TPoint{0, 1}, TPoint{8, 1}}, {TPoint{0, 4}, TPoint{8, 4}},
                          {TPoint{0, 7}, TPoint{8, 7}});
    EXPECT_TRUE(Is(c.dib.At(4, 1), WindowTextRgb));
    EXPECT_TRUE(IsWhite(c.dib.At(4, 4)));
    EXPECT_TRUE(Is(c.dib.At(4, 7), WindowTextRgb));
}

TEST(UltraFlatHandles, DrawingLeavesNoHandleBehind) {
    // No replaced colours are needed, since this test counts handles and looks at no pixels.
    TcxUltraFlatLookAndFeelPainter p;
    ViewParams background{};
    background.Color = clYellow;
    // Gathers the painter's drawing calls in one function so that they can be measured together. A
    // new drawing method should be added here too, or handles it leaves behind go unnoticed.
    auto drawAll = [&](TcxCanvas* c) {
        const TRect r{0, 0, 16, 16};
        // Methods that take a state run in all five, because frames, fills and glyphs differ by
        // state and each branch may create pens or brushes of its own.
        for (TcxButtonState s : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
            p.DrawButtonFrame(c, r, s);
            p.DrawButtonNoText(c, r, s, clBlue);
            p.DrawSectionFrame(c, r, cxBordersAll, s);
            p.DrawFilterDropButton(c, r, s, true);
            p.DrawNavigatorButton(c, r, s);
            p.DrawCheckBoxBorder(c, r, s);
            p.DrawHotButtonFace(c, r, s, false, false);
            p.DrawToggleButtonFace(c, r, true, s);
            p.UltraFlatDrawButtonStrip(c, r, s, cxBordersAll);
            // The direction is tied to the state, so one pass over the states covers both: hot
            // draws the next button, the rest draw the other.
            p.DrawNavigatorButtonContent(c, r, TRect{4, 4, 12, 12}, s == cxbsHot, s);
            // Real text is passed here and in the section content call, so that drawing text is
            // part of the measurement as well.
            p.DrawHeaderEx(c, r, r, 0, cxBordersAll, s, taCenter, vaCenter, false, true, L"Ab", nullptr, clBlack,
                           clYellow, TcxCustomDrawCellEvent());
            p.DrawHeaderControlSectionContent(c, r, r, s, taCenter, vaCenter, false, true, L"Ab", nullptr, clBlack,
                                              clYellow);
            for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown})
                p.PaintScrollBarPart(c, s == cxbsHot, r, part, s);
        }
        // The calls from here on take no button state, so one run of each is enough.
        p.DrawControlFrame(c, r);
        p.DrawSeparatorLine(c, r);
        p.DrawHeaderFrame(c, r, 0, cxBordersAll);
        p.DrawFooterFrame(c, r);
        p.DrawFooterCellFrame(c, r);
        p.DrawTabFrame(c, r, bRight, 0, false);
        p.DrawTabAreaFrame(c, r, cxBordersAll, false);
        p.DrawSplitterBorder(c, r, background, true);
        p.DrawHighlightFrame(c, r, true);
        p.DrawGroupBoxBorder(c, r, true, 0, cxBordersAll);
        p.DrawBevelBorder(c, r);
        p.DrawRaisedBevelBorder(c, r);
        p.FillPreviewBackground(c, r);
        p.DrawSplitLine(c, r, 1, cxBordersAll);
        p.DrawSplitLineAlt(c, r, 2);
        p.DrawListPopupGutter(c, r);
        p.DrawListPopupBorder(c, r, true);
        p.DrawListPopupSelection(c, r, TRect{0, 0, 2, 16});
        p.DrawListPopupSeparator(c, r, TRect{0, 0, 2, 16});
        p.DrawFooterPanel(c, r, cxBordersAll, background);
        p.DrawSortMark(c, r, true);
        p.DrawSummarySortMark(c, r, false);
        // This takes its box out of the clip region, so later calls on the same canvas no longer
        // change pixels inside it. The handle count does not depend on what becomes visible.
        p.DrawExpandBox(c, r, true, clDefault);
        p.DrawBevelShapeEdges(c, {TPoint{0, 1}, TPoint{8, 1}}, {TPoint{0, 4}, TPoint{8, 4}},
                              {TPoint{0, 7}, TPoint{8, 7}});
    };
    // Built before the measured call, so the handles that the canvas and its DIB take when
    // constructed are not part of the count.
    TCanvasOnDib c(16, 16);
    EXPECT_EQ(HandlesLeftBy([&] { drawAll(&c.canvas); }), 0);
}

}  // namespace ultraflat_tests
