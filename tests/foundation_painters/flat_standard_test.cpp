// The Flat and Standard painters drawn into 32-bit DIB sections filled with a
// known colour and probed; their registration in the painters unit's
// registry. System colours come from the system-facts seam, set to distinct
// values so that every probe tells them apart. The system's own frame
// controls draw in the system's real colours, which those probes read from
// the system.
#include "platform/graphics/colors.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersImages.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersManager.h"
#include "ui/foundation/painters/cxLookAndFeelPaintersStandard.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "tests/support/canvasfixture.h"
#include "tests/foundation_painters/painterregistryscope.h"
#include "tests/support/dibprobe.h"
#include "tests/support/foundationenvironment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own: the program's test files are compiled together.
namespace flat_standard_tests {

// Dynamic initialisation of this namespace-scope constant makes the call before any test body
// runs, so the tests below can rely on the environment having been added without doing it
// themselves.
const bool flatStandardFoundationStarted = testsupport::AddFoundationEnvironment();

using testsupport::Fill;
using testsupport::Is;
using testsupport::Near;
using testsupport::TCanvasOnDib;
using testsupport::TRgb;

// The eight system colours and the three plain ones below differ from one another, and that is
// what gives a probe its meaning: a match names exactly one source. A new value has to keep this
// up. The sort-mark test, for one, adds up pixel counts by colour and would count a pixel twice if
// two of its colours were equal.
constexpr COLORREF FaceRgb = RGB(200, 190, 180);
constexpr COLORREF ShadowRgb = RGB(100, 90, 80);
constexpr COLORREF HighlightRgb = RGB(250, 240, 10);
constexpr COLORREF LightRgb = RGB(210, 220, 90);
constexpr COLORREF DkShadowRgb = RGB(60, 20, 90);
constexpr COLORREF BtnTextRgb = RGB(10, 20, 160);
constexpr COLORREF WindowRgb = RGB(230, 250, 220);
constexpr COLORREF WindowTextRgb = RGB(150, 10, 30);
constexpr COLORREF Black = RGB(0, 0, 0);
// The usual fill before a drawing. No substituted system colour equals it, so a probe that expects
// Green states that the painter left that pixel alone.
constexpr COLORREF Green = RGB(0, 255, 0);
constexpr COLORREF Yellow = RGB(255, 255, 0);

// A symbolic TColor is resolved at the moment of the call, so a test that compares with a
// substituted colour must construct its TDistinctColors before it calls this.
COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

// Distinct system colours for the lifetime of a test; the scroll-bar
// patterns follow them and are rebuilt from the real ones afterwards.
struct TDistinctColors {
    // Held in an optional so that the destructor can end the scope in the middle of its own body.
    // A plain member would be destroyed only after that body, too late for the rebuild there to
    // see the real colours.
    std::optional<TSystemFactsScope> facts{std::in_place};
    TDistinctColors() {
        const std::pair<int, COLORREF> colors[] = {
            {COLOR_BTNFACE, FaceRgb},         {COLOR_BTNSHADOW, ShadowRgb},   {COLOR_BTNHIGHLIGHT, HighlightRgb},
            {COLOR_3DLIGHT, LightRgb},        {COLOR_3DDKSHADOW, DkShadowRgb}, {COLOR_BTNTEXT, BtnTextRgb},
            {COLOR_WINDOW, WindowRgb},        {COLOR_WINDOWTEXT, WindowTextRgb}};
        for (const auto& [index, value] : colors) facts->SetSystemColor(index, value);
        // The scroll-bar patterns are built from the system colours ahead of painting, so setting
        // the colours is not enough. Without this call the page areas would still show the
        // patterns of the earlier colours.
        RebuildScrollBarPatterns();
    }
    ~TDistinctColors() {
        // The order matters: the scope ends first, then the patterns are rebuilt. The other way
        // round they would be rebuilt from the substituted values and carry them into the tests
        // that follow.
        facts.reset();
        RebuildScrollBarPatterns();
    }
};

// A pixel in canvas coordinates with (0, 0) at the top left, and the colour it must have once the
// drawing is done.
struct TProbe {
    int x, y;
    COLORREF expected;
};

// Every probe of a drawing, each failure naming the case and the pixel.
void ExpectProbes(const TCanvasOnDib& c, const std::vector<TProbe>& probes, const std::string& name) {
    // The check is a non-fatal EXPECT, so one wrong pixel does not hide the others: a single run
    // reports each mismatch of the case, which helps in telling a shifted ring from a wrong
    // colour.
    for (const TProbe& p : probes)
        EXPECT_TRUE(Is(c.dib.At(p.x, p.y), p.expected)) << name << " at (" << p.x << ", " << p.y << ")";
}

// Whether two canvases of width x height show the same pixels.
::testing::AssertionResult SamePixels(const TCanvasOnDib& a, const TCanvasOnDib& b, int width, int height) {
    // Compares row by row with a tolerance of 0 and stops at the first difference, so the position
    // reported is the topmost one, and the leftmost within that row. Both canvases must be at
    // least width x height. Two untouched canvases also compare equal, so a caller has to prove
    // separately that something was drawn.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!Near(a.dib.At(x, y), b.dib.At(x, y), 0))
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// The pixels of colour c inside rect.
std::set<std::pair<int, int>> PixelsOf(const TCanvasOnDib& canvas, const TRect& rect, COLORREF c) {
    // The rectangle is half open like a Windows RECT: right and bottom are left out, so {0, 0, 12,
    // 12} visits 144 pixels. Positions are kept in canvas coordinates and not made relative to the
    // rectangle, which lets sets from different canvases be compared directly.
    std::set<std::pair<int, int>> pixels;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (Is(canvas.dib.At(x, y), c)) pixels.insert({x, y});
    return pixels;
}

using TDraw = std::function<void(TcxCanvas*)>;

std::array<TcxCustomLookAndFeelPainter*, 2> Both(TcxFlatLookAndFeelPainter& flat,
                                                  TcxStandardLookAndFeelPainter& standard) {
    // The array points at the caller's own painters and owns nothing, so it may be used only while
    // both of them are alive.
    return {&flat, &standard};
}

std::string NameOf(TcxCustomLookAndFeelPainter* painter) {
    // Only the Flat id is tested; a painter with any other id is labelled "standard". That is
    // enough for failure messages about these two painters, but not for telling a third one apart.
    return painter->StyleId() == lfsFlat ? "flat" : "standard";
}

// ---------------------------------------------------------------------------
// Frames and rings
// ---------------------------------------------------------------------------

TEST(FlatStandardFrames, RingsOfEveryFrame) {
    // Declared first, so it is in force when the painters, canvases and expected colours below are
    // made, and it is destroyed after them.
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    // With a side of 20, coordinates 0 and 19 lie on the outermost ring, 1 and 18 on the second,
    // and 2 and 17 on the third. The canvas has the same size, so the rings run along its very
    // edge.
    const TRect r{0, 0, 20, 20};
    // Asked of the painter instead of being written down as a constant, since the flat check box
    // fills its second ring with whatever this method returns. It has to be resolved while the
    // distinct colours are set.
    const COLORREF checkFace = Rgb(flat.CheckBoxFaceColor(cxbsNormal, cbsChecked));
    struct TCase {
        const char* name;
        // The lambdas capture the painters and r by reference. That holds because the table and
        // the loop that runs it live in the same scope as those objects.
        TDraw draw;
        std::vector<TProbe> probes;
    };
    // The Green probe one step further in fixes the width of a frame. The standard default button,
    // for example, has black at 0, highlight and dark shadow at 1 and 18, light and shadow at 2
    // and 17, then Green at 3: three rings. A pressed flat button keeps its single ring and swaps
    // highlight with shadow. In the header cases the edge towards a neighbour is broken near its
    // ends: with one on the right, (19, 1) and (19, 18) are face while (19, 10) is shadow.
    const TCase cases[] = {
        {"flat default button", [&](TcxCanvas* c) { flat.DrawButtonFrame(c, r, cxbsDefault); },
         {{0, 0, Black}, {1, 1, HighlightRgb}, {18, 18, ShadowRgb}, {2, 2, Green}}},
        {"flat normal button", [&](TcxCanvas* c) { flat.DrawButtonFrame(c, r, cxbsNormal); },
         {{0, 0, HighlightRgb}, {19, 19, ShadowRgb}, {1, 1, Green}}},
        {"flat pressed button", [&](TcxCanvas* c) { flat.DrawButtonFrame(c, r, cxbsPressed); },
         {{0, 0, ShadowRgb}, {19, 19, HighlightRgb}, {1, 1, Green}}},
        {"standard normal button", [&](TcxCanvas* c) { standard.DrawButtonFrame(c, r, cxbsNormal); },
         {{0, 0, HighlightRgb}, {19, 19, DkShadowRgb}, {1, 1, LightRgb}, {18, 18, ShadowRgb}, {2, 2, Green}}},
        {"standard pressed button", [&](TcxCanvas* c) { standard.DrawButtonFrame(c, r, cxbsPressed); },
         {{0, 0, Black}, {1, 1, ShadowRgb}, {18, 18, ShadowRgb}, {2, 2, Green}}},
        {"standard default button", [&](TcxCanvas* c) { standard.DrawButtonFrame(c, r, cxbsDefault); },
         {{0, 0, Black}, {1, 1, HighlightRgb}, {18, 18, DkShadowRgb}, {2, 2, LightRgb}, {17, 17, ShadowRgb},
          {3, 3, Green}}},
        {"flat control frame", [&](TcxCanvas* c) { flat.DrawControlFrame(c, r); },
         {{0, 0, ShadowRgb}, {19, 19, HighlightRgb}, {1, 1, Green}}},
        {"standard control frame", [&](TcxCanvas* c) { standard.DrawControlFrame(c, r); },
         {{0, 0, ShadowRgb}, {19, 19, HighlightRgb}, {1, 1, DkShadowRgb}, {18, 18, LightRgb}, {2, 2, Green}}},
        {"flat header with a right neighbour", [&](TcxCanvas* c) { flat.DrawHeaderFrame(c, r, bRight, 0); },
         {{19, 0, HighlightRgb}, {19, 1, FaceRgb}, {19, 18, FaceRgb}, {19, 10, ShadowRgb}, {0, 1, HighlightRgb},
          {10, 19, ShadowRgb}, {10, 10, Green}}},
        {"flat header with a left neighbour", [&](TcxCanvas* c) { flat.DrawHeaderFrame(c, r, bLeft, 0); },
         {{0, 1, FaceRgb}, {0, 18, FaceRgb}, {0, 10, HighlightRgb}, {19, 1, ShadowRgb}, {19, 0, ShadowRgb}}},
        {"standard header draws the flat one's",
         [&](TcxCanvas* c) { standard.DrawHeaderFrame(c, r, bLeft | bRight, 0); },
         {{0, 1, FaceRgb}, {19, 0, HighlightRgb}, {19, 18, FaceRgb}, {19, 10, ShadowRgb}}},
        {"flat pressed section on its borders",
         [&](TcxCanvas* c) { flat.DrawSectionFrame(c, r, bLeft | bTop, cxbsPressed); },
         {{0, 10, ShadowRgb}, {10, 0, ShadowRgb}, {19, 10, Green}, {10, 19, Green}}},
        {"flat hot section", [&](TcxCanvas* c) { flat.DrawSectionFrame(c, r, cxBordersAll, cxbsHot); },
         {{0, 10, HighlightRgb}, {19, 10, ShadowRgb}}},
        {"standard pressed section", [&](TcxCanvas* c) { standard.DrawSectionFrame(c, r, cxBordersAll, cxbsPressed); },
         {{0, 10, ShadowRgb}, {19, 10, ShadowRgb}, {1, 10, Green}}},
        {"standard normal section on its borders",
         [&](TcxCanvas* c) { standard.DrawSectionFrame(c, r, bLeft | bRight, cxbsNormal); },
         {{0, 10, HighlightRgb}, {19, 10, DkShadowRgb}, {1, 10, LightRgb}, {18, 10, ShadowRgb}, {10, 0, Green}}},
        {"flat footer", [&](TcxCanvas* c) { flat.DrawFooterFrame(c, r); },
         {{0, 0, HighlightRgb}, {19, 19, ShadowRgb}, {1, 1, Green}}},
        {"standard footer cell", [&](TcxCanvas* c) { standard.DrawFooterCellFrame(c, r); },
         {{0, 0, ShadowRgb}, {19, 19, HighlightRgb}, {1, 1, Green}}},
        {"standard tab area on its borders",
         [&](TcxCanvas* c) { standard.DrawTabAreaFrame(c, r, bLeft | bBottom, false); },
         {{0, 10, HighlightRgb}, {10, 19, ShadowRgb}, {19, 10, Green}, {10, 0, Green}}},
        {"flat group box", [&](TcxCanvas* c) { flat.DrawGroupBoxBorder(c, r, true, 0, cxBordersAll); },
         {{0, 5, ShadowRgb}, {1, 5, HighlightRgb}, {18, 5, HighlightRgb}, {19, 5, ShadowRgb}, {5, 5, Green}}},
        {"standard group box", [&](TcxCanvas* c) { standard.DrawGroupBoxBorder(c, r, true, 0, cxBordersAll); },
         {{0, 5, ShadowRgb}, {18, 5, ShadowRgb}, {1, 5, HighlightRgb}, {19, 5, HighlightRgb}, {18, 1, ShadowRgb},
          {5, 5, Green}}},
        {"standard group box on its borders",
         [&](TcxCanvas* c) { standard.DrawGroupBoxBorder(c, r, false, 0, bTop); },
         {{5, 0, ShadowRgb}, {5, 1, HighlightRgb}, {0, 5, Green}, {18, 5, Green}}},
        {"flat check box", [&](TcxCanvas* c) { flat.DrawCheckBoxBorder(c, r, cxbsNormal); },
         {{0, 0, ShadowRgb}, {19, 19, HighlightRgb}, {1, 1, checkFace}, {18, 18, checkFace}, {2, 2, Green}}},
        {"standard check box", [&](TcxCanvas* c) { standard.DrawCheckBoxBorder(c, r, cxbsNormal); },
         {{0, 0, DkShadowRgb}, {19, 19, LightRgb}, {1, 1, ShadowRgb}, {18, 18, HighlightRgb}, {2, 2, Green}}},
        {"flat bevel", [&](TcxCanvas* c) { flat.DrawBevelBorder(c, r); },
         {{0, 0, ShadowRgb}, {19, 19, HighlightRgb}, {1, 1, FaceRgb}, {18, 18, FaceRgb}, {2, 2, Green}}},
        {"standard bevel", [&](TcxCanvas* c) { standard.DrawBevelBorder(c, r); },
         {{0, 0, ShadowRgb}, {19, 19, HighlightRgb}, {1, 1, DkShadowRgb}, {18, 18, LightRgb}, {2, 2, Green}}},
        {"flat raised bevel", [&](TcxCanvas* c) { flat.DrawRaisedBevelBorder(c, r); },
         {{0, 0, HighlightRgb}, {19, 19, ShadowRgb}, {1, 1, Green}}},
        {"standard raised bevel", [&](TcxCanvas* c) { standard.DrawRaisedBevelBorder(c, r); },
         {{0, 0, HighlightRgb}, {19, 19, DkShadowRgb}, {1, 1, LightRgb}, {18, 18, ShadowRgb}, {2, 2, Green}}},
        {"standard hot face pressed",
         [&](TcxCanvas* c) { standard.DrawHotButtonFace(c, r, cxbsPressed, false, false); },
         {{0, 0, ShadowRgb}, {19, 19, HighlightRgb}, {1, 1, Green}}},
        {"standard hot face hot", [&](TcxCanvas* c) { standard.DrawHotButtonFace(c, r, cxbsHot, true, true); },
         {{0, 0, HighlightRgb}, {19, 19, ShadowRgb}, {1, 1, Green}}},
        {"standard hot face normal", [&](TcxCanvas* c) { standard.DrawHotButtonFace(c, r, cxbsNormal, false, true); },
         {{0, 0, HighlightRgb}, {19, 19, ShadowRgb}}},
        {"standard hot face default draws nothing",
         [&](TcxCanvas* c) { standard.DrawHotButtonFace(c, r, cxbsDefault, false, false); },
         {{0, 0, Green}, {19, 19, Green}}},
        {"standard hot face disabled draws nothing",
         [&](TcxCanvas* c) { standard.DrawHotButtonFace(c, r, cxbsDisabled, false, false); },
         {{0, 0, Green}, {19, 19, Green}}},
        {"standard hot face of an empty rectangle draws nothing",
         [&](TcxCanvas* c) { standard.DrawHotButtonFace(c, TRect{5, 5, 5, 15}, cxbsPressed, false, false); },
         {{5, 5, Green}, {4, 5, Green}, {5, 14, Green}}},
    };
    for (const TCase& tc : cases) {
        // A new canvas for each case, filled completely, keeps one drawing's pixels from
        // satisfying the probes of the next.
        TCanvasOnDib c(20, 20);
        Fill(c, 20, 20, Green);
        tc.draw(&c.canvas);
        ExpectProbes(c, tc.probes, tc.name);
    }
}

TEST(FlatStandardFrames, FilterDropButtonRingFaceAndTriangle) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    struct TCase {
        TcxCustomLookAndFeelPainter* painter;
        TcxButtonState state;
        bool active;
        // leftTop and rightBottom are the colours at the two opposite corners of the ring,
        // triangle that of the glyph inside it.
        COLORREF leftTop, rightBottom, triangle;
    };
    // State and activity act independently. Pressing swaps the two ring colours, whereas being
    // active only turns the triangle from the button text colour to pure blue. The four rows mix
    // the two so that neither can be mistaken for the other. Both painters draw a single ring
    // here, although their ordinary button frames differ.
    const TCase cases[] = {{&flat, cxbsNormal, false, HighlightRgb, ShadowRgb, BtnTextRgb},
                           {&flat, cxbsPressed, true, ShadowRgb, HighlightRgb, RGB(0, 0, 255)},
                           {&standard, cxbsHot, true, HighlightRgb, ShadowRgb, RGB(0, 0, 255)},
                           {&standard, cxbsPressed, false, ShadowRgb, HighlightRgb, BtnTextRgb}};
    for (const TCase& tc : cases) {
        const std::string name = NameOf(tc.painter) + " state " +
                                 std::to_string(tc.state) + (tc.active ? " active" : "");
        TCanvasOnDib c(16, 16);
        Fill(c, 16, 16, Green);
        tc.painter->DrawFilterDropButton(&c.canvas, TRect{0, 0, 16, 16}, tc.state, tc.active);
        // Pixels (1, 1) and (14, 14) of the 16 x 16 button are already face, so the ring is
        // exactly one pixel wide at these corners.
        ExpectProbes(c, {{0, 0, tc.leftTop}, {15, 15, tc.rightBottom}, {1, 1, FaceRgb}, {14, 14, FaceRgb}}, name);
        // The search leaves out the ring and covers 1 to 14 in both directions. Asking for more
        // than three pixels shows that a glyph is there without tying the test to its exact shape
        // or place.
        EXPECT_GT(PixelsOf(c, TRect{1, 1, 15, 15}, tc.triangle).size(), 3u) << name;
    }
}

TEST(FlatStandardFrames, RaisedPanelLosesItsBottomRow) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TCanvasOnDib c(20, 20);
    Fill(c, 20, 20, Green);
    // Not const, because the call below takes the rectangle by reference and changes it.
    TRect r{0, 0, 20, 10};
    flat.DrawRaisedPanel(&c.canvas, r);
    // The bottom comes back as 9 instead of 10, so a caller that goes on drawing in r stays clear
    // of the last row.
    EXPECT_TRUE(testsupport::SameRect(r, TRect{0, 0, 20, 9}));
    // The shortened rectangle does not mean a shorter fill: row 9, which r has just lost, is still
    // painted in the face colour. Row 10, the first one below the original rectangle, stays green.
    ExpectProbes(c, {{10, 5, FaceRgb}, {10, 9, FaceRgb}, {10, 10, Green}}, "raised panel");
}

TEST(FlatStandardFrames, SortMarksInHighlightAndShadowAlikeInBoth) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    for (bool summary : {false, true})
        for (bool ascending : {false, true}) {
            // The same mark goes to two equal canvases, one for each painter, so that the results
            // can be compared pixel by pixel at the end.
            TCanvasOnDib a(12, 12), b(12, 12);
            Fill(a, 12, 12, Green);
            Fill(b, 12, 12, Green);
            if (summary) {
                flat.DrawSummarySortMark(&a.canvas, TRect{0, 0, 12, 12}, ascending);
                standard.DrawSummarySortMark(&b.canvas, TRect{0, 0, 12, 12}, ascending);
            } else {
                flat.DrawSortMark(&a.canvas, TRect{0, 0, 12, 12}, ascending);
                standard.DrawSortMark(&b.canvas, TRect{0, 0, 12, 12}, ascending);
            }
            const std::string name = std::string(summary ? "summary" : "sort") + (ascending ? " up" : " down");
            const TRect all{0, 0, 12, 12};
            const std::size_t light = PixelsOf(a, all, HighlightRgb).size(), dark = PixelsOf(a, all, ShadowRgb).size();
            EXPECT_GT(light, 0u) << name;
            EXPECT_GT(dark, 0u) << name;
            // The three colours differ, so no pixel is counted twice, and the 12 x 12 canvas holds
            // 144 of them. The sum therefore reaches 144 only if each pixel is highlight, shadow
            // or untouched green; a single blended or face-coloured pixel would lower it.
            EXPECT_EQ(light + dark + PixelsOf(a, all, Green).size(), 144u) << name << ": no other colour";
            // The counts above look at the Flat mark only. This comparison carries their result
            // over to the Standard one.
            EXPECT_TRUE(SamePixels(a, b, 12, 12)) << name;
        }
}

// ---------------------------------------------------------------------------
// Expand boxes
// ---------------------------------------------------------------------------

TEST(FlatStandardExpandBoxes, RaisedCrossedAndKeptOutOfLaterPainting) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    struct TCase {
        const char* name;
        TcxCustomLookAndFeelPainter* painter;
        // Used for the rectangle and again as the expected ExpandBoxSize: 11 for Flat and 12 for
        // Standard, whose right and bottom edges are one line thicker.
        int size;
        bool expanded;
        // The colour inside the box. With clDefault the probes find the button face there, and
        // with clYellow they find yellow; the ring and the sign keep their own colours either way.
        TColor color;
        std::vector<TProbe> probes;
    };
    // Two pixels tell the signs apart. (3, 5) lies on the horizontal stroke, which both have; (5,
    // 3) lies on the vertical one, so it has the text colour while the box is collapsed and the
    // fill colour once it is expanded. The sign is centred on (5, 5) for both sizes. In the
    // 12-pixel box the left and top have one line and the right and bottom two, which leaves 1 to
    // 9 as the inside, again with 5 in the middle.
    const TCase cases[] = {
        {"flat plus", &flat, 11, false, clDefault,
         {{0, 0, HighlightRgb}, {10, 10, ShadowRgb}, {2, 2, FaceRgb}, {5, 3, BtnTextRgb}, {3, 5, BtnTextRgb},
          {7, 5, BtnTextRgb}, {2, 5, FaceRgb}}},
        {"flat minus in yellow", &flat, 11, true, clYellow,
         {{0, 0, HighlightRgb}, {2, 2, Yellow}, {5, 3, Yellow}, {3, 5, BtnTextRgb}}},
        {"standard plus", &standard, 12, false, clDefault,
         {{0, 0, HighlightRgb}, {0, 10, HighlightRgb}, {11, 11, DkShadowRgb}, {0, 11, DkShadowRgb},
          {11, 0, DkShadowRgb}, {10, 10, ShadowRgb}, {10, 1, ShadowRgb}, {1, 1, FaceRgb}, {9, 9, FaceRgb},
          {5, 3, BtnTextRgb}, {3, 5, BtnTextRgb}, {7, 5, BtnTextRgb}, {2, 5, FaceRgb}}},
        {"standard minus in yellow", &standard, 12, true, clYellow,
         {{1, 1, Yellow}, {5, 3, Yellow}, {3, 5, BtnTextRgb}, {10, 10, ShadowRgb}}},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(20, 20);
        Fill(c, 20, 20, Green);
        tc.painter->DrawExpandBox(&c.canvas, TRect{0, 0, tc.size, tc.size}, tc.expanded, tc.color);
        ExpectProbes(c, tc.probes, tc.name);
        // The box is out of the clip region: a later fill leaves it alone.
        Fill(c, 20, 20, Green);
        // The same probes as before the second fill. If the painter did not exclude the box from
        // the clip region, the fill would have turned each of these pixels green.
        ExpectProbes(c, tc.probes, std::string(tc.name) + " after a fill");
        // The pixel diagonally beyond the lower right corner, (11, 11) for Flat and (12, 12) for
        // Standard, shows that the box does not spill over its rectangle there.
        EXPECT_TRUE(Is(c.dib.At(tc.size, tc.size), Green)) << tc.name;
        EXPECT_EQ(tc.painter->ExpandBoxSize(), tc.size) << tc.name;
    }
}

// ---------------------------------------------------------------------------
// Scroll-bar parts
// ---------------------------------------------------------------------------

TEST(FlatStandardScrollBar, DisabledThumbAndEmptyPartsDrawNothing) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    struct TCase {
        TcxScrollBarPart part;
        TcxButtonState state;
        TRect rect;
    };
    // Three separate reasons to draw nothing: a disabled thumb in a rectangle of full size, a
    // rectangle without width, and one without height. The empty ones use states and parts other
    // than the disabled thumb, so that only the emptiness can stop the drawing.
    const TCase cases[] = {{sbpThumbnail, cxbsDisabled, TRect{0, 0, 16, 16}},
                           {sbpLineUp, cxbsNormal, TRect{4, 4, 4, 16}},
                           {sbpPageDown, cxbsPressed, TRect{4, 4, 16, 4}}};
    for (TcxCustomLookAndFeelPainter* painter : Both(flat, standard))
        for (const TCase& tc : cases) {
            TCanvasOnDib c(16, 16);
            Fill(c, 16, 16, Green);
            painter->PaintScrollBarPart(&c.canvas, false, tc.rect, tc.part, tc.state);
            // The canvas has 16 x 16 = 256 pixels, so the count shows that not one was changed,
            // including those outside the empty rectangles.
            EXPECT_EQ(PixelsOf(c, TRect{0, 0, 16, 16}, Green).size(), 256u)
                << painter->StyleName() << " part " << tc.part;
        }
}

TEST(FlatStandardScrollBar, HotIsDrawnAsNormal) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    for (TcxCustomLookAndFeelPainter* painter : Both(flat, standard))
        for (bool horizontal : {false, true})
            for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown}) {
                // The hot and the normal drawing each get a canvas with the same fill, so any
                // difference between them can come only from the state.
                TCanvasOnDib hot(17, 17), normal(17, 17);
                Fill(hot, 17, 17, Green);
                Fill(normal, 17, 17, Green);
                painter->PaintScrollBarPart(&hot.canvas, horizontal, TRect{0, 0, 17, 17}, part, cxbsHot);
                painter->PaintScrollBarPart(&normal.canvas, horizontal, TRect{0, 0, 17, 17}, part, cxbsNormal);
                EXPECT_TRUE(SamePixels(hot, normal, 17, 17))
                    << painter->StyleName() << " part " << part << (horizontal ? " horizontal" : " vertical");
                // Keeps the comparison from passing on two canvases that were never painted: the
                // middle of the 17 x 17 part must have lost its green.
                EXPECT_FALSE(Is(normal.dib.At(8, 8), Green)) << painter->StyleName() << " part " << part;
            }
}

TEST(FlatStandardScrollBar, PageAreasTileThePatternsAndLeaveTheBrushSolid) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    struct TCase {
        TcxButtonState state;
        // The pattern's colours at its own pixels (0, 0) and (1, 0), independent of where the
        // painted rectangle starts.
        COLORREF at00, at10;
    };
    // The pressed pattern has a colour pair of its own, black with dark shadow, and does not just
    // swap the normal pair. These values hold only because TDistinctColors had the patterns
    // rebuilt.
    const TCase cases[] = {{cxbsNormal, FaceRgb, HighlightRgb}, {cxbsPressed, Black, DkShadowRgb}};
    for (TcxCustomLookAndFeelPainter* painter : Both(flat, standard))
        for (const TCase& tc : cases)
            for (TcxScrollBarPart part : {sbpPageUp, sbpPageDown}) {
                const std::string name = NameOf(painter) + " state " + std::to_string(tc.state);
                TCanvasOnDib c(16, 16);
                // The rectangle starts at x = 1 on purpose, to show where the tiling begins. This
                // canvas gets no green fill and keeps its initial white.
                painter->PaintScrollBarPart(&c.canvas, false, TRect{1, 0, 16, 16}, part, tc.state);
                // The pattern is aligned to the canvas and not to the rectangle. Pixel (1, 0), the
                // rectangle's first, therefore shows the pattern's second colour; a tiling that
                // began at the rectangle would show the first one there. (9, 0) repeats (1, 0)
                // eight pixels on, and (1, 1) shows the colours changing places in the next row.
                ExpectProbes(c, {{1, 0, tc.at10}, {2, 0, tc.at00}, {9, 0, tc.at10}, {1, 1, tc.at00}}, name);
                // Column 0 lies left of the rectangle and must still be white, so the tiling stays
                // within the area it was given.
                EXPECT_TRUE(testsupport::IsWhite(c.dib.At(0, 0))) << name;
                // Tiling goes through the canvas's own brush. Were the bitmap left in it, whoever
                // fills next with that brush would get the pattern instead of a plain colour, so
                // both the style and the bitmap have to be put back.
                EXPECT_EQ(c.canvas.GetBrush()->Style(), bsSolid) << name;
                EXPECT_EQ(c.canvas.GetBrush()->Bitmap(), nullptr) << name;
            }
}

TEST(FlatStandardScrollBar, ThumbsAreRaisedButtonsAndStayRaisedWhenPressed) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    struct TCase {
        const char* name;
        TcxCustomLookAndFeelPainter* painter;
        TcxButtonState state;
        std::vector<TProbe> probes;
    };
    // The two painters treat a pressed thumb differently. Flat swaps its ring, so (0, 0) goes from
    // highlight to shadow, while Standard shows the same edges in both states. The Standard thumb
    // also differs from its ordinary button frame: the outermost left and top line is face and the
    // highlight comes second, at (1, 1), where DrawButtonFrame has the highlight outside and the
    // light colour inside.
    const TCase cases[] = {
        {"flat normal", &flat, cxbsNormal, {{0, 0, HighlightRgb}, {16, 16, ShadowRgb}, {1, 1, FaceRgb}}},
        {"flat pressed", &flat, cxbsPressed, {{0, 0, ShadowRgb}, {16, 16, HighlightRgb}, {1, 1, FaceRgb}}},
        {"standard normal", &standard, cxbsNormal,
         {{0, 0, FaceRgb}, {16, 16, DkShadowRgb}, {1, 1, HighlightRgb}, {15, 15, ShadowRgb}, {2, 2, FaceRgb},
          {8, 8, FaceRgb}}},
        {"standard pressed", &standard, cxbsPressed,
         {{0, 0, FaceRgb}, {16, 16, DkShadowRgb}, {1, 1, HighlightRgb}, {15, 15, ShadowRgb}, {2, 2, FaceRgb}}},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(17, 17);
        Fill(c, 17, 17, Green);
        tc.painter->PaintScrollBarPart(&c.canvas, false, TRect{0, 0, 17, 17}, sbpThumbnail, tc.state);
        ExpectProbes(c, tc.probes, tc.name);
    }
}

// An arrow button of 17 x 17 on green in a 20 x 20 canvas; the glyph is the
// set of pixels in glyphColor inside the border.
struct TArrowButton {
    // Three pixels wider and higher than the button, so that rows and columns 17 to 19 stay free
    // to show anything painted beyond its edge.
    TCanvasOnDib c{20, 20};
    TArrowButton(TcxCustomLookAndFeelPainter* painter, bool horizontal, TcxScrollBarPart part,
                 TcxButtonState state) {
        Fill(c, 20, 20, Green);
        painter->PaintScrollBarPart(&c.canvas, horizontal, TRect{0, 0, 17, 17}, part, state);
    }
    std::set<std::pair<int, int>> Glyph(COLORREF glyphColor) const {
        // The window covers 2 to 14 and so leaves out two border pixels on each side of the
        // 17-pixel button. A pressed glyph, moved by one, has to fit in it as well; a window any
        // tighter could cut off its last row or column and make the comparison with the normal
        // glyph fail.
        return PixelsOf(c, TRect{2, 2, 15, 15}, glyphColor);
    }
};

std::set<std::pair<int, int>> Moved(const std::set<std::pair<int, int>>& pixels, int dx, int dy) {
    // Builds a new set and leaves the given one as it was. Nothing is clipped, so a pixel moved
    // out of the glyph window stays in the result and shows up as a difference.
    std::set<std::pair<int, int>> moved;
    for (const auto& [x, y] : pixels) moved.insert({x + dx, y + dy});
    return moved;
}

TEST(FlatStandardScrollBar, PressedArrowGlyphMovesOnePixelRightAndDown) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    // The Standard arrows are the system's frame controls, in its real colours.
    const COLORREF systemText = GetSysColor(COLOR_BTNTEXT);
    struct TCase {
        TcxCustomLookAndFeelPainter* painter;
        // For Flat this is the substituted text colour, for Standard the real one read from the
        // system, because the two glyphs are drawn from different sources.
        COLORREF glyph;
        // Given in the substituted colours for Standard too: only its arrow comes from the system,
        // while the border is the painter's own. Pressed, that border is a single shadow ring on
        // all sides with face directly inside it, unlike the black and shadow rings of a pressed
        // Standard button frame.
        std::vector<TProbe> pressedBorder;
    };
    const TCase cases[] = {
        {&flat, BtnTextRgb, {{0, 0, ShadowRgb}, {16, 16, HighlightRgb}}},
        {&standard, systemText, {{0, 0, ShadowRgb}, {16, 16, ShadowRgb}, {16, 0, ShadowRgb}, {1, 1, FaceRgb},
                                 {15, 15, FaceRgb}}},
    };
    for (const TCase& tc : cases)
        for (bool horizontal : {false, true})
            for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown}) {
                const std::string name = NameOf(tc.painter) + " part " + std::to_string(part) +
                                         (horizontal ? " horizontal" : " vertical");
                const TArrowButton normal(tc.painter, horizontal, part, cxbsNormal);
                const TArrowButton pressed(tc.painter, horizontal, part, cxbsPressed);
                const auto glyph = normal.Glyph(tc.glyph);
                // Two empty sets would satisfy the comparison below, so the normal glyph must
                // first be shown to exist.
                EXPECT_GT(glyph.size(), 3u) << name;
                // Comparing whole sets checks the shape as well as the shift: a pixel at (8, 6)
                // has to reappear at (9, 7), and the pressed glyph may have none to spare.
                EXPECT_EQ(pressed.Glyph(tc.glyph), Moved(glyph, 1, 1)) << name;
                ExpectProbes(pressed.c, tc.pressedBorder, name);
                // Nothing lands beside the button, though the pressed
                // frame control is drawn one pixel further right and down.
                for (int i = 0; i < 20; ++i) {
                    // The button covers 0 to 16, so 17 is the first column and row beyond it. Both
                    // are followed over the full 20 pixels, which includes the stretch past the
                    // button's corner.
                    EXPECT_TRUE(Is(pressed.c.dib.At(17, i), Green)) << name << " column 17, row " << i;
                    EXPECT_TRUE(Is(pressed.c.dib.At(i, 17), Green)) << name << " row 17, column " << i;
                }
            }
}

TEST(FlatStandardScrollBar, StandardArrowButtonsPointTheirPartsWay) {
    TDistinctColors colors;
    TcxStandardLookAndFeelPainter standard;
    // GetSysColor goes straight to the system and past the substituted colours, as the arrow glyph
    // itself does.
    const COLORREF systemText = GetSysColor(COLOR_BTNTEXT);
    struct TCase {
        bool horizontal;
        TcxScrollBarPart part;
        TcxArrowDirection direction;
    };
    // The part only says backwards or forwards along the bar; the orientation turns that into a
    // direction. The same sbpLineUp points up on a vertical bar and left on a horizontal one.
    const TCase cases[] = {{false, sbpLineUp, adUp},
                           {false, sbpLineDown, adDown},
                           {true, sbpLineUp, adLeft},
                           {true, sbpLineDown, adRight}};
    for (const TCase& tc : cases) {
        const TArrowButton button(&standard, tc.horizontal, tc.part, cxbsNormal);
        const auto glyph = button.Glyph(systemText);
        // Fatal, because an empty glyph would leave the bounds below at their starting values of
        // 99 and -1, and the row and column counts would then compare nothing with nothing.
        ASSERT_FALSE(glyph.empty()) << "direction " << tc.direction;
        // The point of the arrow is its narrowest line across it.
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        // Finds the glyph's bounding box. The starting values lie outside the 20 x 20 canvas, so
        // the first pixel replaces all four.
        for (const auto& [x, y] : glyph) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        auto countRow = [&](int y) {
            int n = 0;
            // Each comparison adds 1 or 0, which gives the number of glyph pixels in row y.
            for (const auto& p : glyph) n += p.second == y;
            return n;
        };
        auto countColumn = [&](int x) {
            int n = 0;
            for (const auto& p : glyph) n += p.first == x;
            return n;
        };
        // The two outermost lines across the arrow are compared. If an upward arrow had one pixel
        // in its top row and seven in its bottom row, 1 < 7 would hold, and the same glyph upside
        // down would fail. Only the order of the widths matters, so the test does not depend on
        // the size of the system's glyph.
        switch (tc.direction) {
        case adUp: EXPECT_LT(countRow(minY), countRow(maxY)); break;
        case adDown: EXPECT_GT(countRow(minY), countRow(maxY)); break;
        case adLeft: EXPECT_LT(countColumn(minX), countColumn(maxX)); break;
        case adRight: EXPECT_GT(countColumn(minX), countColumn(maxX)); break;
        }
        // A disabled button's arrow is greyed, not in the text colour.
        const TArrowButton disabled(&standard, tc.horizontal, tc.part, cxbsDisabled);
        EXPECT_TRUE(disabled.Glyph(systemText).empty()) << "direction " << tc.direction;
        // A disabled button keeps the raised border; only its arrow changes.
        ExpectProbes(disabled.c, {{0, 0, FaceRgb}, {16, 16, DkShadowRgb}, {1, 1, HighlightRgb}},
                     "disabled, direction " + std::to_string(tc.direction));
    }
}

// ---------------------------------------------------------------------------
// Bevel shapes, tab frames, splitters and headers with arrows
// ---------------------------------------------------------------------------

TEST(FlatStandardShapes, BevelShapeEdgesOfEachPainter) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    struct TCase {
        TcxCustomLookAndFeelPainter* painter;
        std::vector<TProbe> probes;
    };
    // The rectangle ends at x = 11, and yet (11, 10) is painted: the right edge of the shape lies
    // one pixel beyond the rectangle. Flat has a single shadow line there, so (10, 10) is still
    // yellow. Standard puts its dark shadow at 11 and a shadow line at 10, which makes its fill
    // end one pixel sooner.
    const TCase cases[] = {
        {&flat, {{0, 10, HighlightRgb}, {11, 10, ShadowRgb}, {10, 10, Yellow}, {5, 10, Yellow}}},
        {&standard, {{0, 10, HighlightRgb}, {10, 10, ShadowRgb}, {11, 10, DkShadowRgb}, {5, 10, Yellow}}},
    };
    for (const TCase& tc : cases) {
        // Larger than the shape, so that the edge drawn outside the rectangle still lands on the
        // canvas and can be probed.
        TCanvasOnDib c(16, 24);
        Fill(c, 16, 24, Green);
        tc.painter->DrawBevelShape(&c.canvas, TRect{0, 0, 11, 20}, clYellow, true, 0, cxbsNormal);
        ExpectProbes(c, tc.probes, NameOf(tc.painter));
    }
}

TEST(FlatStandardShapes, TabFrameStripsShortenedAtTheCorners) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    struct TCase {
        const char* name;
        TRect rect;
        TcxBorder side;
        // The borders that meet the strip at its ends. With some of them set, the strip is drawn
        // shorter at those ends.
        TcxBorders borders;
        bool vertical;
        std::vector<TProbe> probes;
    };
    // The strip is three pixels thick, and its outer two lines may be shorter than the middle one,
    // which rounds the corners. For the horizontal top strip the middle row runs from 0 to 19 and
    // the other two from 1 to 18. For the vertical left strip between top and bottom each line
    // loses one more pixel at both ends: the middle column runs from 1 to 18, the others from 2 to
    // 17. Only the side at the far end of the tabs is in shadow, the right one when horizontal and
    // the bottom one when vertical.
    const TCase cases[] = {
        {"horizontal top", TRect{0, 0, 20, 3}, bTop, 0, false,
         {{1, 0, HighlightRgb}, {18, 0, HighlightRgb}, {1, 2, HighlightRgb}, {18, 2, HighlightRgb},
          {0, 1, HighlightRgb}, {19, 1, HighlightRgb}, {0, 0, Green}, {19, 0, Green}, {0, 2, Green},
          {19, 2, Green}}},
        {"horizontal right", TRect{0, 0, 3, 20}, bRight, 0, false,
         {{0, 0, ShadowRgb}, {2, 19, ShadowRgb}}},
        {"horizontal left with top and bottom", TRect{0, 0, 3, 20}, bLeft, bTop | bBottom, false,
         {{0, 1, Green}, {0, 2, HighlightRgb}, {2, 18, HighlightRgb}, {2, 19, Green}}},
        {"horizontal bottom", TRect{0, 0, 20, 3}, bBottom, cxBordersAll, false,
         {{0, 0, HighlightRgb}, {19, 2, HighlightRgb}}},
        {"vertical left with top and bottom", TRect{0, 0, 3, 20}, bLeft, bTop | bBottom, true,
         {{0, 1, Green}, {0, 2, HighlightRgb}, {2, 17, HighlightRgb}, {0, 18, Green}, {1, 1, HighlightRgb},
          {1, 18, HighlightRgb}, {0, 19, Green}}},
        {"vertical left alone", TRect{0, 0, 3, 20}, bLeft, 0, true,
         {{1, 0, HighlightRgb}, {0, 0, Green}, {0, 1, HighlightRgb}, {0, 18, HighlightRgb}, {1, 19, HighlightRgb},
          {0, 19, Green}}},
        {"vertical bottom with left", TRect{0, 0, 20, 3}, bBottom, bLeft, true,
         {{0, 1, Green}, {1, 1, ShadowRgb}, {19, 2, ShadowRgb}}},
        {"vertical top", TRect{0, 0, 20, 3}, bTop, 0, true, {{0, 1, HighlightRgb}}},
        {"vertical right", TRect{0, 0, 3, 20}, bRight, cxBordersAll, true, {{0, 0, HighlightRgb}}},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib a(20, 20), b(20, 20);
        Fill(a, 20, 20, Green);
        Fill(b, 20, 20, Green);
        flat.DrawTabFrame(&a.canvas, tc.rect, tc.side, tc.borders, tc.vertical);
        standard.DrawTabFrame(&b.canvas, tc.rect, tc.side, tc.borders, tc.vertical);
        ExpectProbes(a, tc.probes, tc.name);
        // The probes were checked on the Flat canvas only; being equal to it, the Standard canvas
        // meets them too.
        EXPECT_TRUE(SamePixels(a, b, 20, 20)) << tc.name << ": the painters draw alike";
    }
}

TEST(FlatStandardShapes, SplitterBorderLinesAndBackground) {
    TDistinctColors colors;
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    // Value-initialised, so the fields that are not set afterwards hold zeros or nulls and nothing
    // indeterminate reaches the painter.
    ViewParams background{};
    background.Color = clYellow;
    struct TCase {
        const char* name;
        TcxCustomLookAndFeelPainter* painter;
        bool horizontal;
        // Beyond the border lines these also show how far the background reaches past the ends of
        // the splitter. Its rectangle starts at 2, and the Flat horizontal one is yellow at x = 1
        // but green at x = 0, while the Standard one is yellow at x = 0 as well: one pixel further
        // for Flat and two for Standard, the same as their frame widths.
        std::vector<TProbe> probes;
    };
    // The splitter is (2, 2, 22, 22) in a 24 x 24 canvas.
    const TCase cases[] = {
        {"flat horizontal", &flat, true,
         {{10, 2, HighlightRgb}, {10, 21, ShadowRgb}, {10, 10, Yellow}, {1, 10, Yellow}, {0, 10, Green},
          {10, 1, Green}}},
        {"flat vertical", &flat, false,
         {{2, 10, HighlightRgb}, {21, 10, ShadowRgb}, {10, 10, Yellow}, {10, 1, Yellow}, {10, 0, Green}}},
        {"standard horizontal", &standard, true,
         {{10, 2, FaceRgb}, {10, 21, DkShadowRgb}, {10, 3, HighlightRgb}, {10, 20, ShadowRgb}, {1, 3, HighlightRgb},
          {10, 10, Yellow}, {0, 10, Yellow}}},
        {"standard vertical", &standard, false,
         {{2, 10, FaceRgb}, {21, 10, DkShadowRgb}, {3, 10, HighlightRgb}, {20, 10, ShadowRgb}, {10, 10, Yellow}}},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(24, 24);
        Fill(c, 24, 24, Green);
        // The rectangle is set in by two pixels so that the overhang at its ends falls on the
        // canvas and can be seen.
        tc.painter->DrawSplitterBorder(&c.canvas, TRect{2, 2, 22, 22}, background, tc.horizontal);
        ExpectProbes(c, tc.probes, tc.name);
    }
}

TEST(FlatStandardShapes, StandardHeaderWithArrowsFramesTheSidesWithoutNeighbours) {
    TDistinctColors colors;
    TcxStandardLookAndFeelPainter standard;
    ViewParams view{};
    view.Color = clYellow;
    view.TextColor = clBlack;
    struct TCase {
        const char* name;
        // The sides on which another header adjoins. There the black frame line is left out and
        // the header's own ring moves out to the edge: with a right neighbour (39, 8) is shadow,
        // where a header standing alone has black at 39 and its shadow at 38. The top and bottom
        // lines stay black in these cases.
        TcxBorders neighbors;
        std::vector<TProbe> probes;
    };
    // Black frame outside, the header's raised ring inside it.
    const TCase cases[] = {
        {"alone", 0,
         {{0, 8, Black}, {39, 8, Black}, {20, 0, Black}, {20, 15, Black}, {1, 8, HighlightRgb},
          {38, 8, ShadowRgb}, {20, 1, HighlightRgb}, {20, 14, ShadowRgb}, {20, 8, Yellow}}},
        {"right neighbour", bRight,
         {{0, 8, Black}, {39, 8, ShadowRgb}, {20, 0, Black}, {1, 8, HighlightRgb}, {20, 8, Yellow}}},
        {"left neighbour", bLeft, {{0, 8, HighlightRgb}, {39, 8, Black}, {38, 8, ShadowRgb}}},
        {"both neighbours", bLeft | bRight,
         {{0, 8, HighlightRgb}, {39, 8, ShadowRgb}, {20, 0, Black}, {20, 15, Black}}},
    };
    for (const TCase& tc : cases) {
        TCanvasOnDib c(40, 16);
        Fill(c, 40, 16, Green);
        // An empty text and no arrows keep the middle free, so that (20, 8) shows the plain
        // background of the view.
        standard.DrawHeaderWithArrows(&c.canvas, TRect{0, 0, 40, 16}, std::wstring(), tc.neighbors, view, 0, 0,
                                      TcxCustomDrawCellEvent());
        ExpectProbes(c, tc.probes, tc.name);
    }
    // This canvas needs no fill, since only pixels in the window text colour are counted, and that
    // value comes from the substituted colours.
    TCanvasOnDib c(40, 16);
    standard.DrawHeaderWithArrows(&c.canvas, TRect{0, 0, 40, 16}, std::wstring(), 0, view,
                                  cxHeaderLeftArrow | cxHeaderRightArrow, 0, TcxCustomDrawCellEvent());
    // Each arrow is looked for in the 16 columns at its own end of the 40-pixel header. The eight
    // columns between, 16 to 23, must have none, so one arrow cannot be counted for both ends.
    EXPECT_GT(PixelsOf(c, TRect{0, 0, 16, 16}, WindowTextRgb).size(), 3u) << "the left arrow";
    EXPECT_GT(PixelsOf(c, TRect{24, 0, 40, 16}, WindowTextRgb).size(), 3u) << "the right arrow";
    EXPECT_TRUE(PixelsOf(c, TRect{16, 0, 24, 16}, WindowTextRgb).empty());
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TEST(FlatStandardValues, SizesWidthsAndColours) {
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    struct TCase {
        const char* name;
        // Takes the base class, so one function serves both painters and each call goes through
        // the virtual method, as it would for a caller that only knows the base.
        std::function<int(TcxCustomLookAndFeelPainter&)> value;
        int flatValue, standardValue;
    };
    // Packs a size into one int as width x 100 + height, so that 8 x 7 becomes 807 and fits the
    // table's integer columns. The packing is unambiguous while the height stays below 100.
    // Calling through the member pointer still dispatches virtually, so the painter's own override
    // answers.
    auto size = [](void (TcxCustomLookAndFeelPainter::*get)(TSize&)) {
        return [get](TcxCustomLookAndFeelPainter& p) {
            TSize s{};
            (p.*get)(s);
            return s.cx * 100 + s.cy;
        };
    };
    // The colours are compared as TColor values and not resolved, which is why this test does
    // without TDistinctColors. Where a painter is expected to keep the inherited splitter colour,
    // the expected value is asked of a temporary base painter instead of being written out, so a
    // change in the base does not break the row.
    const TCase cases[] = {
        {"style id", [](auto& p) { return p.StyleId(); }, 0, 1},
        {"frame width", [](auto& p) { return p.FrameWidth(); }, 1, 2},
        {"separator width", [](auto& p) { return p.SeparatorWidth(); }, 2, 2},
        {"default button frame", [](auto& p) { return p.ButtonFrameWidth(cxbsDefault); }, 2, 3},
        {"pressed button frame", [](auto& p) { return p.ButtonFrameWidth(cxbsPressed); }, 1, 2},
        {"text indent", [](auto& p) { return p.ButtonTextIndent(); }, 1, 1},
        {"pressed shift", [](auto& p) { return p.ButtonPressedShift(); }, 1, 1},
        {"buttons hot-track", [](auto& p) { return int(p.ButtonsHotTrack()); }, 0, 0},
        {"header frame", [](auto& p) { return p.HeaderFrameWidth(); }, 1, 1},
        {"pressed section frame", [](auto& p) { return p.SectionFrameWidth(cxbsPressed); }, 1, 1},
        {"normal section frame", [](auto& p) { return p.SectionFrameWidth(cxbsNormal); }, 1, 2},
        {"sort mark 8 x 7", size(&TcxCustomLookAndFeelPainter::SortMarkSize), 807, 807},
        {"summary sort mark 8 x 8", size(&TcxCustomLookAndFeelPainter::SummarySortMarkSize), 808, 808},
        {"footer frame", [](auto& p) { return p.FooterFrameWidth(); }, 1, 1},
        {"footer cell frame", [](auto& p) { return p.FooterCellFrameWidth(); }, 1, 1},
        {"footer cell spacing", [](auto& p) { return p.FooterCellSpacing(); }, 1, 1},
        {"tab frame", [](auto& p) { return p.TabFrameWidth(false); }, 1, 1},
        {"pale background", [](auto& p) { return int(p.DefaultPaleBackgroundColor()); }, 0xD5FFFF, int(clWindow)},
        {"highlighted splitter", [](auto& p) { return int(p.SplitterOuterColor(true)); }, int(cl3DDkShadow),
         int(TcxCustomLookAndFeelPainter().SplitterOuterColor(true))},
        {"splitter", [](auto& p) { return int(p.SplitterOuterColor(false)); },
         int(TcxCustomLookAndFeelPainter().SplitterOuterColor(false)),
         int(TcxCustomLookAndFeelPainter().SplitterOuterColor(false))},
    };
    for (const TCase& tc : cases) {
        EXPECT_EQ(tc.value(flat), tc.flatValue) << "flat " << tc.name;
        EXPECT_EQ(tc.value(standard), tc.standardValue) << "standard " << tc.name;
    }
    EXPECT_EQ(flat.StyleName(), L"Flat");
    EXPECT_EQ(standard.StyleName(), L"Standard");
}

// ---------------------------------------------------------------------------
// Registration and the group expand box
// ---------------------------------------------------------------------------

TEST(FlatStandardRegistration, RegisteredInNameOrderAndChosenByKind) {
    TcxLookAndFeelPaintersManager* registry = cxLookAndFeelPaintersManager();
    // Fatal, because the registry is dereferenced from here on.
    ASSERT_NE(registry, nullptr);
    // The native painter, when registered, sorts between them by its name.
    std::vector<std::wstring> names;
    for (int i = 0; i < registry->Count(); ++i)
        if (registry->Items(i)->StyleName() != L"Native") names.push_back(registry->Items(i)->StyleName());
    // The whole list is compared, so a painter registered additionally in this unit makes the test
    // fail until its name is put in at its sorted place.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Flat", L"Office11", L"Standard", L"UltraFlat"}));
    // Looked up in the registry itself and not in the filtered list: Flat comes first whether or
    // not the native painter is present.
    EXPECT_EQ(registry->Items(0)->StyleName(), L"Flat");
    // The cast checks the type of the object behind the id, which a comparison of names could not
    // do.
    EXPECT_NE(dynamic_cast<TcxFlatLookAndFeelPainter*>(registry->PainterByStyle(lfsFlat)), nullptr);
    TcxCustomLookAndFeelPainter* standard = registry->PainterByStyle(lfsStandard);
    // Fatal, because the pointer is dereferenced in the next line and compared with further down.
    ASSERT_NE(dynamic_cast<TcxStandardLookAndFeelPainter*>(standard), nullptr);
    EXPECT_EQ(standard->StyleName(), L"Standard");

    TcxLookAndFeel lf(nullptr);
    // Switched off so that the kind alone decides which painter is returned.
    lf.SetNativeStyle(false);
    lf.SetKind(lfFlat);
    // Compares addresses: the look and feel must hand out the registry's own object and not merely
    // another painter of the same type.
    EXPECT_EQ(lf.Painter(), registry->PainterByStyle(lfsFlat));
    lf.SetKind(lfStandard);
    EXPECT_EQ(lf.Painter(), standard);
}

TEST(FlatStandardRegistration, StandardGroupExpandBoxIsTheFlatOnesWhileOneIsRegistered) {
    TDistinctColors colors;
    const TRect box{0, 0, 15, 15};
    // Fills before it draws, so a canvas can be used again without traces of its earlier picture.
    // The second half of the test does this with asStandard.
    auto draw = [&](TcxCustomLookAndFeelPainter* painter, TCanvasOnDib& c) {
        Fill(c, 15, 15, Green);
        painter->DrawGroupExpandBox(&c.canvas, box, true, cxbsNormal);
    };
    TcxStandardLookAndFeelPainter standard;
    TCanvasOnDib asStandard(15, 15), asFlat(15, 15), asBase(15, 15);
    draw(&standard, asStandard);
    draw(cxLookAndFeelPaintersManager()->PainterByStyle(lfsFlat), asFlat);
    EXPECT_TRUE(SamePixels(asStandard, asFlat, 15, 15));
    // (0, 0) is highlight and (1, 1) already face, so there is one ring. The Standard painter's
    // own button would have the light colour at (1, 1).
    EXPECT_TRUE(Is(asStandard.dib.At(0, 0), HighlightRgb)) << "the flat button's single ring";
    EXPECT_TRUE(Is(asStandard.dib.At(1, 1), FaceRgb));

    // A registry of the test's own without the Flat painter: the base's box,
    // drawn with the Standard painter's own button.
    testsupport::TUnitPainterRegistryScope registry;
    // A second Standard painter, so that the registry is not empty. The one that draws is still
    // the local object, which is not registered itself.
    cxLookAndFeelPaintersManager()->Register(new TcxStandardLookAndFeelPainter);
    // The premise of what follows. With a Flat painter still registered, the drawing below would
    // be the flat box again.
    ASSERT_EQ(cxLookAndFeelPaintersManager()->PainterByStyle(lfsFlat), nullptr);
    // The same painter object as in the first half now draws a different box, so it must look for
    // the Flat painter at the time of drawing and not keep the one it found before.
    draw(&standard, asStandard);
    Fill(asBase, 15, 15, Green);
    // The qualified name calls the base's version directly and bypasses the Standard override. The
    // virtual calls made inside it still reach the Standard painter, which is how the base's box
    // comes to have a Standard button.
    standard.TcxCustomLookAndFeelPainter::DrawGroupExpandBox(&asBase.canvas, box, true, cxbsNormal);
    EXPECT_TRUE(SamePixels(asStandard, asBase, 15, 15));
    EXPECT_TRUE(Is(asStandard.dib.At(1, 1), LightRgb)) << "the standard button's inner ring";
}

// A painter registered under the Flat id whose group expand box is the
// Standard one: the Standard painter must not hand the box back and forth.
class TStandardUnderTheFlatId : public TcxStandardLookAndFeelPainter {
public:
    std::wstring StyleName() override { return L"Flat"; }
    // With this id a lookup for the Flat painter returns the very object that is drawing. An
    // override that handed the box over without noticing this would call itself without end.
    int StyleId() override { return lfsFlat; }
};

TEST(FlatStandardRegistration, AStandardPainterUnderTheFlatIdDrawsTheBaseBox) {
    TDistinctColors colors;
    testsupport::TUnitPainterRegistryScope registry;
    // The pointer is kept besides being registered, since the test draws through it directly. It
    // is not deleted here, and it is used only while the registry scope above lasts.
    auto* painter = new TStandardUnderTheFlatId;
    cxLookAndFeelPaintersManager()->Register(painter);
    TCanvasOnDib c(15, 15), expected(15, 15);
    painter->DrawGroupExpandBox(&c.canvas, TRect{0, 0, 15, 15}, false, cxbsNormal);
    // The qualified call leaves out the override and gives the picture that the override must
    // arrive at by itself.
    painter->TcxCustomLookAndFeelPainter::DrawGroupExpandBox(&expected.canvas, TRect{0, 0, 15, 15}, false,
                                                             cxbsNormal);
    EXPECT_TRUE(SamePixels(c, expected, 15, 15));
}

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

TEST(FlatStandardHandles, DrawingLeavesNoHandleBehind) {
    TcxFlatLookAndFeelPainter flat;
    TcxStandardLookAndFeelPainter standard;
    ViewParams background{};
    background.Color = clYellow;
    // Goes through the drawing methods of one painter on one canvas, in the five button states
    // where a method takes one, so that a handle lost in a rarely used branch is counted too.
    auto drawAll = [&](TcxCustomLookAndFeelPainter& p, TcxCanvas* c) {
        const TRect r{0, 0, 16, 16};
        for (TcxButtonState s : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
            p.DrawButtonFrame(c, r, s);
            p.DrawSectionFrame(c, r, cxBordersAll, s);
            // Active in the hot state only, which brings in both colours of the triangle without
            // doubling the number of calls.
            p.DrawFilterDropButton(c, r, s, s == cxbsHot);
            p.DrawCheckBoxBorder(c, r, s);
            p.DrawHotButtonFace(c, r, s, false, false);
            p.DrawGroupExpandBox(c, r, s == cxbsHot, s);
            for (TcxScrollBarPart part : {sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown})
                for (bool horizontal : {false, true}) p.PaintScrollBarPart(c, horizontal, r, part, s);
        }
        for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
            for (bool vertical : {false, true}) p.DrawTabFrame(c, r, side, cxBordersAll, vertical);
        p.DrawControlFrame(c, r);
        p.DrawHeaderFrame(c, r, bLeft | bRight, cxBordersAll);
        p.DrawSortMark(c, r, true);
        p.DrawSummarySortMark(c, r, false);
        p.DrawFooterFrame(c, r);
        p.DrawFooterCellFrame(c, r);
        p.DrawTabAreaFrame(c, r, cxBordersAll, false);
        p.DrawSplitterBorder(c, r, background, true);
        p.DrawSplitterBorder(c, r, background, false);
        // A copy, because DrawRaisedPanel shortens the rectangle it is given while r is const and
        // is needed unchanged by the calls after it.
        TRect panel = r;
        p.DrawRaisedPanel(c, panel);
        p.DrawGroupBoxBorder(c, r, true, 0, cxBordersAll);
        p.DrawBevelBorder(c, r);
        p.DrawBevelShape(c, r, clYellow, true, 0, cxbsNormal);
        p.DrawRaisedBevelBorder(c, r);
        p.DrawHeaderWithArrows(c, r, L"Ab", bLeft, background, cxHeaderLeftArrow, 0, TcxCustomDrawCellEvent());
        // Expand boxes take themselves out of the clip region: last.
        p.DrawExpandBox(c, r, true, clDefault);
    };
    auto drawBoth = [&] {
        for (TcxCustomLookAndFeelPainter* p : Both(flat, standard)) {
            // Created inside the measured function and destroyed at the end of each pass, so the
            // canvas's own handles are gone again before the final count.
            TCanvasOnDib c(16, 16);
            drawAll(*p, &c.canvas);
        }
    };
    // The painters are constructed outside the measured function, so the count covers what drawing
    // leaves behind and not what the construction of a painter may take.
    EXPECT_EQ(testsupport::HandlesLeftBy(drawBoth), 0);
}

}  // namespace flat_standard_tests
